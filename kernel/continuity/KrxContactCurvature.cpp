/*
 * Measures how much the normal curvature of two surfaces differs across a shared contact line.
 * Position and partial derivatives at a parameter pair become a curvature along a given direction,
 * two such curvatures become a jump, and a scan along the contact keeps the largest jumps with
 * their places. The scan sees the surfaces only through a sampler callback, which answers false
 * where nothing can be measured. For a V side of a surface the sampler projects each point onto
 * the second surface and carries the last accepted foot from call to call, so evaluation order
 * affects its starting guesses.
 */
#include "kernel/continuity/KrxContactCurvature.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxSurfaceDifferentials.h"

namespace {

constexpr int kMinimumScan = 201;
constexpr int kPointsPerSpan = 24;
constexpr int kLargestScan = 4001;
constexpr int kRefinedMaxima = 3;
// Each golden-section step costs one sampler call and keeps about 0.618 of the bracket, so 20
// steps shrink it to roughly 0.00007 of its width.
constexpr int kGoldenSteps = 20;

bool AllFinite(const double* v, int n) {
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(v[i])) return false;
    }
    return true;
}

}  // namespace

// Slots 0 to 5 hold the point, Su, Sv, Suu, Suv and Svv, and 6 to 9 the third derivatives, zeroed
// when not requested. The finiteness test covers just the evaluated part: 6 vectors make 18
// numbers, 10 make 30. The jet is already overwritten when that test fails.
bool KrxEvaluateJet(const KrxNurbsDiPar& surface, const double* uv, bool sideU, bool sideV, bool third,
                    KrxSurfaceJet& jet) {
    if (surface.GetDimension() != 3) return false;
    double(&d)[10][3] = jet.d;
    jet.third = third;
    if (third) {
        surface.EvaluateRaw(uv, sideU, sideV, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9]);
    } else {
        surface.EvaluateRaw(uv, sideU, sideV, d[0], d[1], d[2], d[3], d[4], d[5]);
        for (int i = 6; i < 10; ++i) d[i][0] = d[i][1] = d[i][2] = 0.0;
    }
    return AllFinite(&d[0][0], third ? 30 : 18);
}

bool KrxCurvatureAcrossFromJet(const KrxSurfaceJet& jet, const Krx3DVector& across, KrxCurvatureAcross& out) {
    const Krx3DVector su = jet.Su(), sv = jet.Sv();
    // Written as a negated comparison so that a NaN length is refused too; parallel or vanishing
    // derivatives give no normal to divide by below.
    if (!(su.Cross(sv).Length() > 1e-12)) return false;
    Krx2DDirection direction;
    ParameterDirectionFromDerivatives(su, sv, across, direction);
    double a = 0.0, b = 0.0;
    direction.Get(a, b);
    const double(&d)[10][3] = jet.d;
    out.point = jet.Point();
    if (!jet.third) {
        // The curvature alone: n . D2 / D1 . D1, no derivatives of the normal.
        Krx3DVector n = su.Cross(sv);
        n = n * (1.0 / n.Length());
        const Krx3DVector D1 = su * a + sv * b;
        // Second derivative along (a, b) in the parameter plane; with a = 0.6 and b = 0.8 the
        // weights are 0.36, 0.96 and 0.64.
        const Krx3DVector D2 = Krx3DVector(d[3]) * (a * a) + Krx3DVector(d[4]) * (2.0 * a * b) +
                               Krx3DVector(d[5]) * (b * b);
        const double w = D1.Dot(D1);
        out.normal = n;
        // Dividing by D1 . D1 cancels the length of (a, b): doubling it multiplies both numerator
        // and denominator by 4.
        out.curvature = w > 1e-15 ? n.Dot(D2) / w : 0.0;
        out.slope = 0.0;
        return std::isfinite(out.curvature);
    }
    double perParameter = 0.0, thirdOrder = 0.0;
    out.curvature = NormalCurvatureDerivativesFromDerivatives(
        Krx2DVector(a, b), su, sv, Krx3DVector(d[3]), Krx3DVector(d[4]), Krx3DVector(d[5]), Krx3DVector(d[6]),
        Krx3DVector(d[7]), Krx3DVector(d[8]), Krx3DVector(d[9]), out.normal, perParameter, out.slope, thirdOrder);
    return std::isfinite(out.curvature) && std::isfinite(out.slope);
}

bool KrxEvaluateCurvatureAcross(const KrxNurbsDiPar& surface, const double* uv, const Krx3DVector& across,
                                bool withSlope, KrxCurvatureAcross& out) {
    KrxSurfaceJet jet;
    return KrxEvaluateJet(surface, uv, true, true, withSlope, jet) && KrxCurvatureAcrossFromJet(jet, across, out);
}

KrxCurvatureJump KrxCompareAcross(const KrxCurvatureAcross& first, const KrxCurvatureAcross& second,
                                  double nullValue) {
    // Opposed normals flip the sign of the curvature for the same bend, so 0.5 against -0.5 is
    // then compared as 0.5 against 0.5.
    const double k2 = first.normal.Dot(second.normal) < 0.0 ? -second.curvature : second.curvature;
    return CompareSignedCurvatures(first.curvature, k2, nullValue);
}

void KrxContactCurvature::Merge(const KrxContactCurvature& other) {
    measured += other.measured;
    // Strict comparison: on a tie the place already held stays. The parameter taken over belongs
    // to the other scan's own range.
    if (other.relative > relative) {
        relative = other.relative;
        relativeAt = other.relativeAt;
        relativeParameter = other.relativeParameter;
    }
    if (other.absolute > absolute) {
        absolute = other.absolute;
        absoluteAt = other.absoluteAt;
    }
}

void KrxContactCurvature::Add(double t, const KrxContactSample& sample) {
    ++measured;
    // A sample feeds one figure only: the absolute one when its jump is below null, otherwise the
    // relative one.
    if (sample.jump.belowNull) {
        if (sample.jump.absolute > absolute) {
            absolute = sample.jump.absolute;
            absoluteAt = sample.point;
        }
    } else if (sample.jump.relative > relative) {
        relative = sample.jump.relative;
        relativeAt = sample.point;
        relativeParameter = t;
    }
}

int KrxContactScanCount(int spans) {
    // Examples: 5 spans give 121, raised to 201; 10 spans give 241; 167 spans give 4009, cut to
    // 4001.
    return std::min(kLargestScan, std::max(kMinimumScan, kPointsPerSpan * std::max(spans, 1) + 1));
}

KrxContactCurvature KrxScanContactCurvature(const KrxContactSampler& sampler, double t0, double t1, int count) {
    KrxContactCurvature result;
    if (!sampler || !std::isfinite(t0) || !std::isfinite(t1)) return result;
    // At least two points, since the step below divides by count - 1.
    count = std::max(count, 2);
    // The relative figure of every scan point, -1 where it is not taken.
    std::vector<double> relative(static_cast<std::size_t>(count), -1.0);
    std::vector<double> at(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The last point is t1 itself, so rounding cannot push it past the end of the range.
        const double t = i + 1 == count ? t1 : t0 + (t1 - t0) * i / (count - 1);
        at[static_cast<std::size_t>(i)] = t;
        KrxContactSample sample;
        if (!sampler(t, sample)) continue;
        result.Add(t, sample);
        if (!sample.jump.belowNull) relative[static_cast<std::size_t>(i)] = sample.jump.relative;
    }
    // The local maxima, largest first; each refined between its neighbours.
    std::vector<int> maxima;
    for (int i = 0; i < count; ++i) {
        const double r = relative[static_cast<std::size_t>(i)];
        if (!(r > 0.0)) continue;
        const bool left = i == 0 || r >= relative[static_cast<std::size_t>(i - 1)];
        // The uneven comparisons pick one point of a plateau, its last: in 0.2, 0.5, 0.5, 0.1 only
        // the second 0.5 passes.
        const bool right = i + 1 == count || r > relative[static_cast<std::size_t>(i + 1)];
        if (left && right) maxima.push_back(i);
    }
    std::sort(maxima.begin(), maxima.end(), [&](int a, int b) {
        return relative[static_cast<std::size_t>(a)] > relative[static_cast<std::size_t>(b)];
    });
    if (maxima.size() > static_cast<std::size_t>(kRefinedMaxima)) maxima.resize(kRefinedMaxima);
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int i : maxima) {
        double lo = at[static_cast<std::size_t>(std::max(i - 1, 0))];
        double hi = at[static_cast<std::size_t>(std::min(i + 1, count - 1))];
        // The figure at a parameter, -1 where it is not taken; every point
        // measured on the way counts.
        auto figure = [&](double t) {
            KrxContactSample sample;
            if (!sampler(t, sample)) return -1.0;
            result.Add(t, sample);
            return sample.jump.belowNull ? -1.0 : sample.jump.relative;
        };
        // The ratio satisfies g * g = 1 - g, which lets one inner point be reused per step. On [0,
        // 1] the points are 0.382 and 0.618; if the left one wins, the bracket becomes [0, 0.618],
        // 0.382 turns into its right point and only 0.236 is new.
        double c = hi - g * (hi - lo), d = lo + g * (hi - lo);
        double fc = figure(c), fd = figure(d);
        for (int step = 0; step < kGoldenSteps; ++step) {
            // An unmeasured point counts as -1 and loses to a measured one, so the bracket closes
            // in on the measurable part.
            if (fc >= fd) {
                hi = d;
                d = c;
                fd = fc;
                c = hi - g * (hi - lo);
                fc = figure(c);
            } else {
                lo = c;
                c = d;
                fc = fd;
                d = lo + g * (hi - lo);
                fd = figure(d);
            }
        }
    }
    return result;
}

KrxContactCurvature KrxIsoSideContactCurvature(const KrxNurbsDiPar& first, bool atEndV, KrxNurbsDiPar& second,
                                               double nullValue, double maximumDistance, double floor) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    first.GetDomain(u0, u1, v0, v1);
    const double v = atEndV ? v1 : v0;
    double foot[2] = {0.0, 0.0};
    bool footKnown = false;
    auto sampler = [&](double u, KrxContactSample& sample) {
        const double uv[2] = {u, v};
        double p[3], su[3], sv[3];
        first.EvaluateRaw(uv, true, atEndV, p, su, sv);
        if (!AllFinite(p, 3) || !AllFinite(su, 3) || !AllFinite(sv, 3)) return false;
        const Krx3DVector tangent(su), normal = Krx3DVector(su).Cross(Krx3DVector(sv));
        double onSecond[2] = {foot[0], foot[1]};
        const Krx3DPoint point(p[0], p[1], p[2]);
        double distance = second.ClosestPoint(point, onSecond, footKnown);
        if (footKnown && !(distance >= 0.0 && distance <= maximumDistance)) {
            // From the last foot the search can stall at a boundary it left
            // behind: once more over the whole surface.
            onSecond[0] = foot[0];
            onSecond[1] = foot[1];
            distance = second.ClosestPoint(point, onSecond, false);
        }
        if (!(distance >= 0.0 && distance <= maximumDistance)) return false;
        // The foot moves only after an accepted distance, so a rejected point leaves the next
        // search starting from the last good one.
        foot[0] = onSecond[0];
        foot[1] = onSecond[1];
        footKnown = true;
        // Lies in the tangent plane, perpendicular to the side: Su = (1, 0, 0) and Sv = (0, 1, 0)
        // give (0, -1, 0). Both surfaces get this same vector, so their curvatures refer to one
        // direction.
        const Krx3DVector across = tangent.Cross(normal);
        KrxCurvatureAcross a, b;
        if (!KrxEvaluateCurvatureAcross(first, uv, across, false, a) ||
            !KrxEvaluateCurvatureAcross(second, onSecond, across, false, b)) {
            return false;
        }
        sample.point = a.point;
        sample.jump = KrxCompareAcross(a, b, nullValue);
        // Applies only when floor exceeds nullValue. With floor 0.01, curvatures 0.008 and 0.004
        // lose their relative figure and count towards the absolute one, while 0.02 and 0.004 are
        // left as compared.
        if (floor > nullValue && !(std::max(std::fabs(a.curvature), std::fabs(b.curvature)) > floor)) {
            sample.jump.belowNull = true;
            sample.jump.relative = 0.0;
        }
        return true;
    };
    return KrxScanContactCurvature(sampler, u0, u1, KrxContactScanCount(first.GetKnotVectorU().GetNumberOfSpans()));
}
