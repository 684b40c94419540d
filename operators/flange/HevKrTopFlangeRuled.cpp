// The exact strip of a flange that leaves an iso-curve of its support along
// the support's normal at one length: the ruled surface between the curve
// c(t) and the rail c(t) + L n(t). The curve is the support's iso-line, a
// B-spline already, so the base row is that line itself; only the rail is
// approximated, by interpolation at known parameters, with the normal from
// the line's tangent and the support's derivative across it. The strip's
// point at (w, v) lies v times the rail's gap from the flange's point there,
// which bounds its departure from the flange: the departure (both ways, the
// strip's points from the flange and the flange's points from the strip) is
// computed at known parameters, by local steps only, where that bound says
// it may be largest.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/flange/HevKrTopFlangeFitInternal.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "operators/flange/HevKrTopFlangeSegment.h"
#include "operators/base/HevKrMeasuredDeviation.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

// Rounding allowance of a parameter taken from a foot search.
constexpr double kRuledParameterSlack = 1e-7;
// Knot spans shorter than this on [0, 1] are not split further (the knot
// vectors keep 0.001 between knots).
constexpr double kRuledSmallestSplit = 0.0025;
constexpr int kRuledRefineRounds = 8;
// The strip is kept within this fraction of the approximation tolerance
// of the law's flange.
constexpr double kRuledRailShare = 0.1;

Krx3DPoint RuledCurvePoint(const KrxNurbsMonoForm& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p);
    return Krx3DPoint(p);
}

// The distinct knots of a vector.
std::vector<double> RuledDistinctKnots(const KrxKnotVector& knots) {
    std::vector<double> out;
    for (int i = 0; i < knots.GetNumberOfKnots(); ++i) out.push_back(knots.GetKnot(i));
    return out;
}

// The support's iso-line that a curve follows: the fixed parameter, which
// one is fixed, and the affine map from the curve's parameter to the free
// one (s = alpha t + beta).
struct RuledIsoLine {
    bool fixedU = false;
    double fixed = 0.0;
    double alpha = 0.0, beta = 0.0;

    void At(double t, double uv[2]) const {
        const double s = alpha * t + beta;
        uv[0] = fixedU ? fixed : s;
        uv[1] = fixedU ? s : fixed;
    }
};

// A parameter within the slack of a knot of the vector becomes that knot.
double RuledSnapToKnot(double s, const KrxKnotVector& knots) {
    for (int i = 0; i < knots.GetNumberOfKnots(); ++i) {
        if (std::fabs(knots.GetKnot(i) - s) <= kRuledParameterSlack) return knots.GetKnot(i);
    }
    return s;
}

// The surface's iso-line through the rows' support parameters, if they
// keep one parameter: which, its value, and the map from the curve's
// parameter to the other through the end rows.
bool RuledFindIsoLine(const KrxNurbsDiPar& surface, const std::vector<double>& supportParameters,
                      const std::vector<double>& raw, RuledIsoLine& line) {
    const std::size_t n = raw.size();
    if (n < 2 || supportParameters.size() < 2 * n) return false;
    double spreadU = 0.0, spreadV = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        spreadU = std::max(spreadU, std::fabs(supportParameters[2 * i] - supportParameters[0]));
        spreadV = std::max(spreadV, std::fabs(supportParameters[2 * i + 1] - supportParameters[1]));
    }
    if (spreadV <= kRuledParameterSlack && spreadU > kRuledParameterSlack) {
        line.fixedU = false;
    } else if (spreadU <= kRuledParameterSlack && spreadV > kRuledParameterSlack) {
        line.fixedU = true;
    } else {
        return false;
    }
    const KrxKnotVector& fixedKnots = line.fixedU ? surface.GetKnotVectorU() : surface.GetKnotVectorV();
    const KrxKnotVector& freeKnots = line.fixedU ? surface.GetKnotVectorV() : surface.GetKnotVectorU();
    line.fixed = RuledSnapToKnot(supportParameters[line.fixedU ? 0 : 1], fixedKnots);
    const int freeIndex = line.fixedU ? 1 : 0;
    // The map through the curve's ends: their feet, snapped to the
    // surface's knots where a piece was cut there.
    const double t0 = raw.front(), t1 = raw.back();
    if (!(std::fabs(t1 - t0) > 0.0)) return false;
    double s0 = supportParameters[freeIndex], s1 = supportParameters[2 * (n - 1) + freeIndex];
    s0 = RuledSnapToKnot(s0, freeKnots);
    s1 = RuledSnapToKnot(s1, freeKnots);
    line.alpha = (s1 - s0) / (t1 - t0);
    line.beta = s0 - line.alpha * t0;
    return std::fabs(line.alpha) > 0.0 && std::isfinite(line.alpha);
}

// The surface's derivative across the iso-line, as a curve along it: at
// every control point of the line, the blend of the net's control points
// by the derivatives of the cross basis at the fixed parameter.
HevKrRefPtr<KrxNurbsMonoForm> RuledCrossDerivative(const KrxNurbsDiPar& surface, const RuledIsoLine& line) {
    const KrxKnotVector& across = line.fixedU ? surface.GetKnotVectorU() : surface.GetKnotVectorV();
    const KrxKnotVector& along = line.fixedU ? surface.GetKnotVectorV() : surface.GetKnotVectorU();
    const int order = across.GetOrder();
    if (order < 2 || order > 16) return nullptr;
    double basis[16], slope[16];
    const int first = across.EvaluateSpanBasis(line.fixed, false, basis, slope, nullptr);
    if (first < 0 || first + order > across.GetNumberOfControlPoints()) return nullptr;
    const int count = along.GetNumberOfControlPoints();
    std::vector<double> values(static_cast<std::size_t>(count) * 3, 0.0);
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < order; ++k) {
            Krx3DPoint p;
            if (line.fixedU)
                surface.GetControlPoint(first + k, i, p);
            else
                surface.GetControlPoint(i, first + k, p);
            for (int d = 0; d < 3; ++d) values[static_cast<std::size_t>(i) * 3 + d] += slope[k] * p[d];
        }
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, along, 3, 1, false);
}

// A curve along the iso-line (on the line's free parameter) cut to the
// curve's ends, run the curve's way and laid onto [0, 1] as the curve is.
bool RuledCutToCurve(HevKrRefPtr<KrxNurbsMonoForm>& piece, const RuledIsoLine& line, double a, double b) {
    const double s0 = line.alpha * a + line.beta, s1 = line.alpha * b + line.beta;
    const double lo = std::min(s0, s1), hi = std::max(s0, s1);
    if (hi < piece->GetEndParameter() - 1e-12) {
        KrxCurve* rest = nullptr;
        piece->Split(hi, false, rest);
        HevKrRefPtr<KrxCurve>::Adopt(rest);
    }
    if (lo > piece->GetStartParameter() + 1e-12) {
        KrxCurve* rest = nullptr;
        piece->Split(lo, false, rest);
        piece = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(dynamic_cast<KrxNurbsMonoForm*>(rest));
        if (!piece) return false;
    }
    if (!(std::fabs(piece->GetStartParameter() - lo) <= 1e-12) || !(std::fabs(piece->GetEndParameter() - hi) <= 1e-12))
        return false;
    if (line.alpha < 0.0) piece->Reverse();
    return piece->SetDomainChecked(0.0, 1.0);
}

// The surface's iso-line that the curve follows and the derivative across
// it, both as the curve runs: c(a + (b - a) w) for w in [0, 1]. False where
// they cannot be had so or the line differs from the curve.
bool RuledIsoBase(const KrxNurbsDiPar& surface, const RuledIsoLine& line, const KrxNurbsMonoForm& curve, int order,
                  double scale, HevKrRefPtr<KrxNurbsMonoForm>& base, HevKrRefPtr<KrxNurbsMonoForm>& cross) {
    base = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface.GetIsoCurve(line.fixed, line.fixedU));
    cross = RuledCrossDerivative(surface, line);
    if (!base || !cross || base->IsRational() || base->GetOrder() != order) return false;
    const double a = curve.GetStartParameter(), b = curve.GetEndParameter();
    if (!RuledCutToCurve(base, line, a, b) || !RuledCutToCurve(cross, line, a, b)) return false;
    // Both are polynomials between the breakpoints of either; agreeing at
    // more points than their degree on each such interval, they are one
    // curve.
    std::vector<double> breaks = RuledDistinctKnots(base->GetKnotVectorConst());
    for (double t : RuledDistinctKnots(curve.GetKnotVectorConst())) breaks.push_back((t - a) / (b - a));
    std::sort(breaks.begin(), breaks.end());
    const int samples = std::max(base->GetOrder(), curve.GetOrder()) + 1;
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
        const double lo = breaks[k], hi = breaks[k + 1];
        if (!(hi - lo > 1e-12)) continue;
        for (int j = 0; j < samples; ++j) {
            const double w = lo + (hi - lo) * (j + 0.5) / samples;
            if (!(RuledCurvePoint(*base, w).DistanceTo(RuledCurvePoint(curve, a + (b - a) * w)) <= 1e-8 * scale))
                return false;
        }
    }
    return true;
}

// Solves the collocation system of the B-spline basis at the parameters
// (one per control point) for the points: banded, totally positive at the
// Greville abscissae, so eliminated without pivoting.
bool RuledInterpolate(const KrxKnotVector& knots, const std::vector<double>& parameters, const std::vector<Krx3DPoint>& points,
                      std::vector<Krx3DPoint>& out) {
    const int n = knots.GetNumberOfControlPoints();
    const int k = knots.GetOrder();
    if (static_cast<int>(parameters.size()) != n || static_cast<int>(points.size()) != n || k < 2 || k > 16) return false;
    // Row r holds columns r - (k - 1) to r + (k - 1): the band of the
    // collocation matrix and of its factors.
    const int width = 2 * k - 1;
    std::vector<double> a(static_cast<std::size_t>(n) * width, 0.0);
    auto at = [&](int r, int c) -> double& { return a[static_cast<std::size_t>(r) * width + (c - r + k - 1)]; };
    std::vector<double> rhs(static_cast<std::size_t>(n) * 3);
    double basis[16];
    for (int r = 0; r < n; ++r) {
        const int first = knots.EvaluateSpanBasis(parameters[static_cast<std::size_t>(r)], false, basis, nullptr, nullptr);
        if (first < 0 || first + k > n || first < r - (k - 1) || first + k - 1 > r + (k - 1)) return false;
        for (int c = 0; c < k; ++c) at(r, first + c) = basis[c];
        for (int d = 0; d < 3; ++d) rhs[static_cast<std::size_t>(r) * 3 + d] = points[static_cast<std::size_t>(r)][d];
    }
    for (int j = 0; j < n; ++j) {
        const double pivot = at(j, j);
        if (!(std::fabs(pivot) > 1e-12)) return false;
        const int last = std::min(n, j + k);
        for (int r = j + 1; r < last; ++r) {
            const double f = at(r, j) / pivot;
            if (f == 0.0) continue;
            for (int c = j; c < last; ++c) at(r, c) -= f * at(j, c);
            for (int d = 0; d < 3; ++d) rhs[static_cast<std::size_t>(r) * 3 + d] -= f * rhs[static_cast<std::size_t>(j) * 3 + d];
        }
    }
    out.assign(static_cast<std::size_t>(n), Krx3DPoint());
    for (int j = n - 1; j >= 0; --j) {
        double v[3] = {rhs[static_cast<std::size_t>(j) * 3], rhs[static_cast<std::size_t>(j) * 3 + 1],
                       rhs[static_cast<std::size_t>(j) * 3 + 2]};
        const int last = std::min(n, j + k);
        for (int c = j + 1; c < last; ++c) {
            const double e = at(j, c);
            for (int d = 0; d < 3; ++d) v[d] -= e * out[static_cast<std::size_t>(c)][d];
        }
        const double pivot = at(j, j);
        out[static_cast<std::size_t>(j)] = Krx3DPoint(v[0] / pivot, v[1] / pivot, v[2] / pivot);
    }
    return true;
}

// The flange's free edge and the strip's rail over the base curve on [0, 1]:
// the support's normal from the line's tangent and the derivative across
// it (one curve evaluation each, no surface evaluation).
struct RuledRail {
    const KrxNurbsMonoForm* base = nullptr;   // on [0, 1]
    const KrxNurbsMonoForm* cross = nullptr;  // on [0, 1]
    bool fixedU = false;
    // Turns tangent x cross into the support's normal.
    double normalSign = 1.0;
    double signedLength = 0.0;

    // The support's unit normal and the base point at w.
    bool Normal(double w, Krx3DPoint& point, Krx3DVector& normal) const {
        double p[3], d1[3], q[3];
        base->Evaluate(w, p, d1);
        cross->Evaluate(w, q);
        const Krx3DVector tangent(d1[0], d1[1], d1[2]), across(q[0], q[1], q[2]);
        normal = (fixedU ? across.Cross(tangent) : tangent.Cross(across)) * normalSign;
        const double l = normal.Length();
        if (!(l > 1e-12 * (1.0 + tangent.Length() * across.Length()))) return false;
        normal = normal / l;
        point = Krx3DPoint(p);
        return true;
    }
    bool At(double w, Krx3DPoint& out) const {
        Krx3DPoint p;
        Krx3DVector normal;
        if (!Normal(w, p, normal)) return false;
        out = p + normal * signedLength;
        return true;
    }
};

// The cross lines on which the strip is measured: a quarter to the full
// width.
constexpr double kRuledCrossLines[4] = {0.25, 0.5, 0.75, 1.0};

// A sample along the strip: the strip's point at (w, v) lies v e from the
// law's point there (e the gap between the free row and the rail); of
// that, the part along the cross line's tangent slides along both
// surfaces and the rest is the departure to first order. With a margin
// for the second order, the bound on the departure per cross line.
struct RuledSample {
    double w = 0.0;
    double bound[4] = {0.0, 0.0, 0.0, 0.0};
    double gap = 0.0;
};

bool RuledSampleAt(const RuledRail& rail, const KrxNurbsMonoForm& free, double w, RuledSample& out) {
    Krx3DPoint onRail;
    if (!rail.At(w, onRail)) return false;
    double b[3], b1[3], f[3], f1[3];
    rail.base->Evaluate(w, b, b1);
    free.Evaluate(w, f, f1);
    const Krx3DVector gap = Krx3DPoint(f) - onRail;
    out.w = w;
    out.gap = gap.Length();
    for (int k = 0; k < 4; ++k) {
        const double v = kRuledCrossLines[k];
        Krx3DVector tangent(b1[0] + v * (f1[0] - b1[0]), b1[1] + v * (f1[1] - b1[1]), b1[2] + v * (f1[2] - b1[2]));
        const double l = tangent.Length();
        if (!(l > 0.0)) return false;
        tangent = tangent / l;
        const Krx3DVector across = gap - tangent * gap.Dot(tangent);
        out.bound[k] = v * (1.1 * across.Length() + 0.1 * out.gap * out.gap / l) + 1e-12;
    }
    return true;
}

// Distance of a point of the strip's free row from the law's flange: its
// foot on the curve followed from the row's own parameter (Newton steps on
// the curve, the law's sections standing in the curve's normal planes),
// then its distance from that section, the segment from the curve along
// the normal to the law's length (the end sections beyond the curve's
// ends). Negative when the normal cannot be evaluated.
double RuledSectionDistance(const RuledRail& rail, const Krx3DPoint& point, double w) {
    for (int it = 0; it < 8; ++it) {
        double p[3], d1[3], d2[3];
        rail.base->Evaluate(w, p, d1, d2);
        const Krx3DVector away = point - Krx3DPoint(p);
        const Krx3DVector tangent(d1[0], d1[1], d1[2]), bend(d2[0], d2[1], d2[2]);
        const double f = away.Dot(tangent);
        const double slope = away.Dot(bend) - tangent.Dot(tangent);
        if (!(slope < 0.0)) break;
        const double next = std::min(1.0, std::max(0.0, w - f / slope));
        const bool settled = std::fabs(next - w) <= 1e-11;
        w = next;
        if (settled) break;
    }
    Krx3DPoint base;
    Krx3DVector normal;
    if (!rail.Normal(w, base, normal)) return -1.0;
    const Krx3DVector direction = normal * (rail.signedLength >= 0.0 ? 1.0 : -1.0);
    const double along = std::min(std::max((point - base).Dot(direction), 0.0), std::fabs(rail.signedLength));
    return point.DistanceTo(base + direction * along);
}

// Distance of the law's point at (w, s) from the strip: its foot on the
// strip followed from (w, s) by Gauss-Newton steps along the strip, the
// fraction across taken exactly on each ruling (clamped to the strip's
// width, so that a law point beyond the free edge is measured to it).
double RuledLawToStrip(const RuledRail& rail, const KrxNurbsMonoForm& free, double w, double s) {
    Krx3DPoint onCurve;
    Krx3DVector normal;
    if (!rail.Normal(w, onCurve, normal)) return -1.0;
    const Krx3DPoint point = onCurve + normal * (s * rail.signedLength);
    double distance = -1.0;
    for (int it = 0; it < 8; ++it) {
        double b[3], b1[3], f[3], f1[3];
        rail.base->Evaluate(w, b, b1);
        free.Evaluate(w, f, f1);
        const Krx3DVector across(f[0] - b[0], f[1] - b[1], f[2] - b[2]);
        const Krx3DVector acrossRate(f1[0] - b1[0], f1[1] - b1[1], f1[2] - b1[2]);
        const Krx3DVector away = point - Krx3DPoint(b);
        const double width = across.Dot(across);
        if (!(width > 0.0)) return -1.0;
        const double v = std::min(1.0, std::max(0.0, away.Dot(across) / width));
        const Krx3DVector miss = away - across * v;
        distance = miss.Length();
        const Krx3DVector along = Krx3DVector(b1[0], b1[1], b1[2]) + acrossRate * v;
        const double speed = along.Dot(along);
        if (!(speed > 0.0)) break;
        const double next = std::min(1.0, std::max(0.0, w + miss.Dot(along) / speed));
        const bool settled = std::fabs(next - w) <= 1e-11;
        w = next;
        if (settled) break;
    }
    return distance;
}

// The strip's departure from the law's flange at (w, v) both ways: the
// strip's point from the flange and the flange's point from the strip.
double RuledStripDistance(const RuledRail& rail, const KrxNurbsMonoForm& free, double w, double v) {
    const Krx3DPoint p = RuledCurvePoint(*rail.base, w), q = RuledCurvePoint(free, w);
    const double fromLaw = RuledSectionDistance(rail, p + (q - p) * v, w);
    const double toStrip = RuledLawToStrip(rail, free, w, v);
    if (fromLaw < 0.0 || toStrip < 0.0) return -1.0;
    return std::max(fromLaw, toStrip);
}

// Golden-section search for the largest of f on [x0, x1]; negative when f
// fails.
template <class F>
double RuledGoldenLargest(F f, double x0, double x1, double& at) {
    const double ratio = 0.5 * (std::sqrt(5.0) - 1.0);
    double c = x1 - ratio * (x1 - x0), d = x0 + ratio * (x1 - x0);
    double fc = f(c), fd = f(d);
    for (int it = 0; it < 10 && fc >= 0.0 && fd >= 0.0; ++it) {
        if (fc > fd) {
            x1 = d;
            d = c;
            fd = fc;
            c = x1 - ratio * (x1 - x0);
            fc = f(c);
        } else {
            x0 = c;
            c = d;
            fc = fd;
            d = x0 + ratio * (x1 - x0);
            fd = f(d);
        }
    }
    if (fc < 0.0 || fd < 0.0) return -1.0;
    at = fc > fd ? c : d;
    return std::max(fc, fd);
}

// The largest departure of the strip from the law's flange, from the
// samples along it: computed both ways on the cross lines, in the order of
// the samples' bounds, until no bound exceeds the largest found; that one
// refined by golden section along the strip between its neighbouring
// samples and across it. Negative on failure.
double RuledLargestDistance(const RuledRail& rail, const KrxNurbsMonoForm& free, std::vector<RuledSample> samples) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end(), [](const RuledSample& x, const RuledSample& y) { return x.w < y.w; });
    struct Candidate {
        std::size_t sample;
        int line;
        double bound;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < samples.size(); ++i)
        for (int k = 0; k < 4; ++k) candidates.push_back({i, k, samples[i].bound[k]});
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& x, const Candidate& y) { return x.bound > y.bound; });
    double best = 0.0, bestV = 1.0;
    std::size_t bestIndex = candidates.front().sample;
    for (const Candidate& c : candidates) {
        if (c.bound <= best) break;
        const double d = RuledStripDistance(rail, free, samples[c.sample].w, kRuledCrossLines[c.line]);
        if (d < 0.0) return -1.0;
        if (d > best) {
            best = d;
            bestIndex = c.sample;
            bestV = kRuledCrossLines[c.line];
        }
    }
    double w = samples[bestIndex].w, v = bestV;
    const double w0 = samples[bestIndex > 0 ? bestIndex - 1 : 0].w;
    const double w1 = samples[std::min(bestIndex + 1, samples.size() - 1)].w;
    double at = w;
    const double along =
        RuledGoldenLargest([&](double x) { return RuledStripDistance(rail, free, x, v); }, w0, w1, at);
    if (along < 0.0) return -1.0;
    if (along > best) best = along, w = at;
    if (v < 1.0) {
        at = v;
        const double across = RuledGoldenLargest([&](double y) { return RuledStripDistance(rail, free, w, y); },
                                                 v - 0.25, std::min(1.0, v + 0.25), at);
        if (across < 0.0) return -1.0;
        best = std::max(best, across);
    }
    return best;
}

// What the strip of a curve needs, and whether it is the flange asked for:
// the curve an iso-line of the face's surface, the rows (base and flange
// point at each parameter, six values a row) on the curve and at the law's
// length along the support's normal, on one side all along.
struct RuledSetup {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    HevKrRefPtr<KrxNurbsMonoForm> base, cross;
    RuledRail rail;
};

bool RuledPrepare(const HevKrTopFlangeOperator& op, const KrxNurbsMonoForm& curveRef, int order, HevKrTopFace* face,
                  const std::vector<double>& supportParameters, const std::vector<double>& raw,
                  const std::vector<double>& rows, RuledSetup& setup) {
    const KrxNurbsMonoForm* curve = &curveRef;
    if (curve->IsRational() || curve->GetDimension() != 3 || curve->GetOrder() != order) return false;
    const std::size_t n = rows.size() / 6;
    if (n < 2 || raw.size() != n) return false;
    // Rows that keep neither support parameter follow no iso-line.
    if (supportParameters.size() < 2 * n) return false;
    bool keepsU = true, keepsV = true;
    for (std::size_t i = 1; i < n && (keepsU || keepsV); ++i) {
        keepsU = keepsU && std::fabs(supportParameters[2 * i] - supportParameters[0]) <= kRuledParameterSlack;
        keepsV = keepsV && std::fabs(supportParameters[2 * i + 1] - supportParameters[1]) <= kRuledParameterSlack;
    }
    if (!keepsU && !keepsV) return false;
    HevKrRefPtr<KrxNurbsDiPar>& surface = setup.surface;
    if (face == nullptr || !face->GetSurfaceCached(surface, true) || !surface || surface->IsRational()) return false;

    const double length = std::fabs(op.lengths.front());
    Krx3DPoint lo, hi;
    surface->ComputeBoundingBox().GetMin(lo);
    surface->ComputeBoundingBox().GetMax(hi);
    const double scale = 1.0 + lo.DistanceTo(hi) + length;
    RuledIsoLine line;
    if (!RuledFindIsoLine(*surface, supportParameters, raw, line)) return false;

    // The base row: the support's iso-line itself on [0, 1], with the
    // support's knots (a curve joined from pieces keeps a full knot at
    // every joint, which would split the strip there), and the support's
    // derivative across it, for the normal.
    const double a = curve->GetStartParameter(), b = curve->GetEndParameter();
    HevKrRefPtr<KrxNurbsMonoForm>& base = setup.base;
    HevKrRefPtr<KrxNurbsMonoForm>& cross = setup.cross;
    if (!RuledIsoBase(*surface, line, *curve, order, scale, base, cross)) return false;
    RuledRail& rail = setup.rail;
    rail.base = base.Get();
    rail.cross = cross.Get();
    rail.fixedU = line.fixedU;
    {
        double uv[2];
        line.At(raw.front(), uv);
        Krx3DPoint p, q;
        Krx3DVector normal, fast;
        surface->EvaluatePointNormalTo(uv, p, normal);
        if (!(std::fabs(normal.Length() - 1.0) < 1e-6) || !rail.Normal((raw.front() - a) / (b - a), q, fast))
            return false;
        rail.normalSign = fast.Dot(normal) >= 0.0 ? 1.0 : -1.0;
        if (!((fast * rail.normalSign - normal).Length() <= 1e-7)) return false;
    }

    // The rows the run computed stand on the curve and reach the law's
    // length along the support's normal, one side all along: the flange
    // asked for is this strip.
    const double rowSlack = 1e-8 * scale;
    double side = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Krx3DPoint onBase(rows[6 * i], rows[6 * i + 1], rows[6 * i + 2]);
        const Krx3DPoint onFree(rows[6 * i + 3], rows[6 * i + 4], rows[6 * i + 5]);
        Krx3DPoint p;
        Krx3DVector normal;
        if (!rail.Normal((raw[i] - a) / (b - a), p, normal)) return false;
        if (i == 0) side = (onFree - onBase).Dot(normal) >= 0.0 ? 1.0 : -1.0;
        const Krx3DPoint onCurve = RuledCurvePoint(*curve, raw[i]);
        if (!(onBase.DistanceTo(onCurve) <= rowSlack) || !(p.DistanceTo(onCurve) <= rowSlack) ||
            !(onFree.DistanceTo(onCurve + normal * (side * length)) <= rowSlack))
            return false;
    }
    rail.signedLength = side * length;
    return true;
}

}  // namespace

bool HevKrFlangeRuledApplies(const HevKrTopFlangeOperator& op) {
    if (!op.support || op.target || op.tangentMode != 0 || op.specialRotation != 0 || op.normalSmoothingFactor > 0.0 ||
        op.lengths.empty() || op.angles.empty())
        return false;
    for (double l : op.lengths)
        if (!(std::fabs(l - op.lengths.front()) <= 1e-12)) return false;
    for (double angle : op.angles)
        if (!(std::fabs(angle) <= 1e-12)) return false;
    return std::fabs(op.lengths.front()) > 0.0;
}

bool HevKrFlangeRuledSegment(const HevKrTopFlangeOperator& op, const HevKrTopFlangeSegment& segment,
                             const std::vector<double>& raw, HevKrFlangeSegmentFit& fit) {
    fit = HevKrFlangeSegmentFit();
    const HevKrRefPtr<KrxNurbsMonoForm>& curveHolder = segment.GetCurve();
    const HevKrRefPtr<KrxKnotVector>& segmentKnots = segment.GetKnotVector();
    if (!curveHolder || !segmentKnots) return false;
    bool useSupport = false, useTarget = false;
    std::vector<double> supportParameters, targetParameters;
    int direction = -1;
    HevKrRefPtr<HevKrTopObject> faceObject, body, targetFace;
    segment.GetSupportData(useSupport, supportParameters, direction, faceObject, body, useTarget, targetParameters,
                           targetFace);
    RuledSetup setup;
    if (!RuledPrepare(op, *curveHolder, segmentKnots->GetOrder(), dynamic_cast<HevKrTopFace*>(faceObject.Get()),
                      supportParameters, raw, segment.GetRows(), setup))
        return false;
    HevKrRefPtr<KrxNurbsMonoForm>& base = setup.base;
    const RuledRail& rail = setup.rail;
    const KrxNurbsMonoForm* curve = curveHolder.Get();

    const double target = kRuledRailShare * op.approximationTolerance;
    HevKrRefPtr<KrxNurbsMonoForm> free;
    std::vector<RuledSample> samples;
    for (int round = 0; round < kRuledRefineRounds; ++round) {
        const KrxKnotVector& knots = base->GetKnotVectorConst();
        const int count = knots.GetNumberOfControlPoints();
        std::vector<double> at(static_cast<std::size_t>(count));
        std::vector<Krx3DPoint> points(static_cast<std::size_t>(count));
        for (int j = 0; j < count; ++j) {
            at[static_cast<std::size_t>(j)] = std::min(1.0, std::max(0.0, knots.GetGrevilleAbscissa(j)));
            if (!rail.At(at[static_cast<std::size_t>(j)], points[static_cast<std::size_t>(j)])) return false;
        }
        std::vector<Krx3DPoint> controls;
        if (!RuledInterpolate(knots, at, points, controls)) return false;
        free = HevKrMakeRef<KrxNurbsMonoForm>(*base);
        for (int j = 0; j < count; ++j) free->SetControlPoint(0, j, controls[static_cast<std::size_t>(j)]);
        // Spans whose departure may exceed the share are halved, in the
        // base too (exactly), and the rail interpolated again.
        std::vector<double> splits;
        samples.clear();
        const std::vector<double> breaks = RuledDistinctKnots(knots);
        const int perSpan = 2 * knots.GetOrder() + 2;
        for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
            double largest = 0.0;
            for (int j = 0; j < perSpan; ++j) {
                RuledSample sample;
                if (!RuledSampleAt(rail, *free, breaks[k] + (breaks[k + 1] - breaks[k]) * j / perSpan, sample))
                    return false;
                samples.push_back(sample);
                for (double bound : sample.bound) largest = std::max(largest, bound);
            }
            if (largest > target && breaks[k + 1] - breaks[k] > kRuledSmallestSplit)
                splits.push_back(0.5 * (breaks[k] + breaks[k + 1]));
        }
        if (splits.empty()) break;
        for (double w : splits) base->InsertKnot(w, 1);
        free = nullptr;
    }
    if (!free) return false;

    // The free row's distance from the law's flange where it is largest
    // (the base row is the curve itself, the end cross lines the law's end
    // sections: the rail is met at the ends).
    const double deviation = RuledLargestDistance(rail, *free, samples);
    if (deviation < 0.0) return false;
    // A rail the knots cannot follow closely enough is left to the fit.
    if (!(deviation <= op.approximationTolerance)) return false;

    auto strip = HevKrMakeRef<KrxNurbsDiPar>(base->GetKnotVectorConst(), KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
    for (int j = 0; j < base->GetNumberOfControlPoints(); ++j) {
        Krx3DPoint p, q;
        base->GetControlPoint(0, j, p);
        free->GetControlPoint(0, j, q);
        strip->SetControlPoint(j, 0, p);
        strip->SetControlPoint(j, 1, q);
    }
    int flaws = 0;
    bool polygonsPass = strip->CheckControlPolygons(
        0, &flaws, true, false, nullptr, nullptr, std::min(std::max(strip->GetOrderU() + 3, 8), 16));
    if (!polygonsPass) {
        int curveFlaws = 0;
        if (!curve->CheckControlPolygon(&curveFlaws) && curveFlaws >= flaws) polygonsPass = true;
    }
    fit.surface = strip;
    fit.measured = true;
    fit.polygonFailed = !polygonsPass;
    fit.fittingDeviation = deviation;
    fit.supportPointDeviation = deviation;
    fit.angleDeviation = 0.0;
    return true;
}

bool HevKrFlangeSameSurface(const KrxNurbsDiPar& x, const KrxNurbsDiPar& y) {
    if (x.IsRational() != y.IsRational() || !x.GetKnotVectorU().IsEqualWithTolerance(y.GetKnotVectorU(), 1e-12) ||
        !x.GetKnotVectorV().IsEqualWithTolerance(y.GetKnotVectorV(), 1e-12) ||
        x.GetNumberOfControlPointsU() != y.GetNumberOfControlPointsU() ||
        x.GetNumberOfControlPointsV() != y.GetNumberOfControlPointsV())
        return false;
    for (int i = 0; i < x.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < x.GetNumberOfControlPointsV(); ++j) {
            std::vector<double> p, q;
            x.GetControlPoint(i, j, p);
            y.GetControlPoint(i, j, q);
            if (p.size() != q.size()) return false;
            for (std::size_t d = 0; d < p.size(); ++d)
                if (!(std::fabs(p[d] - q[d]) <= 1e-12 * (1.0 + std::fabs(p[d])))) return false;
        }
    }
    return true;
}

bool HevKrFlangeRuledFigure(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& strips, const std::vector<double>& gaps,
                            const HevKrTopBody& result, const std::vector<HevKrRefPtr<KrxCurve>>& lawCurves,
                            HevKrMeasuredDeviation& out) {
    out = HevKrMeasuredDeviation();
    if (strips.empty() || gaps.size() != strips.size() || lawCurves.empty() || !lawCurves.front() ||
        !lawCurves.back())
        return false;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    result.GetSurfaces(surfaces);
    if (surfaces.size() != strips.size()) return false;
    std::vector<bool> taken(strips.size(), false);
    for (const auto& surface : surfaces) {
        if (!surface) return false;
        bool found = false;
        for (std::size_t k = 0; k < strips.size() && !found; ++k) {
            if (!taken[k] && strips[k] && HevKrFlangeSameSurface(*surface, *strips[k])) {
                taken[k] = true;
                found = true;
            }
        }
        if (!found) return false;
    }
    auto lawPoint = [](const KrxCurve& curve, bool end) {
        double p[3] = {0.0, 0.0, 0.0};
        curve.Evaluate(end ? curve.GetEndParameter() : curve.GetStartParameter(), p);
        return Krx3DPoint(p);
    };
    auto basePoint = [](const KrxNurbsDiPar& strip, bool end) {
        const double uv[2] = {end ? strip.GetEndU() : strip.GetStartU(), strip.GetStartV()};
        Krx3DPoint p;
        strip.EvaluatePointTo(uv, p);
        return p;
    };
    Krx3DPoint at = lawPoint(*lawCurves.front(), false);
    const Krx3DPoint last = lawPoint(*lawCurves.back(), true);
    const double meet = 1e-7 * (1.0 + at.DistanceTo(last) + basePoint(*strips.front(), true).DistanceTo(at));
    double largest = 0.0;
    for (std::size_t k = 0; k < strips.size(); ++k) {
        if (!(basePoint(*strips[k], false).DistanceTo(at) <= meet) || !(gaps[k] >= 0.0)) return false;
        at = basePoint(*strips[k], true);
        largest = std::max(largest, gaps[k]);
    }
    if (!(at.DistanceTo(last) <= meet)) return false;
    out.valid = true;
    out.deviation = largest;
    return true;
}

bool HevKrFlangeRuledSections(const HevKrTopFlangeOperator& op, const KrxNurbsMonoForm& curve, int order,
                              HevKrTopFace* face, const std::vector<double>& parameters,
                              const std::vector<double>& supportParameters, const std::vector<double>& rows) {
    RuledSetup setup;
    return HevKrFlangeRuledApplies(op) && RuledPrepare(op, curve, order, face, supportParameters, parameters, rows, setup);
}
