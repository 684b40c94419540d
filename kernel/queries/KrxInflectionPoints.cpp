#include "kernel/queries/KrxInflectionPoints.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxPlaneFromPoints.h"

#include <algorithm>
#include <cmath>

namespace {

// Samples per span and order: a span's signed curvature is a polynomial (a
// rational span's numerator is one) of a degree that grows with the order.
constexpr int kSamplesPerOrder = 8;
constexpr int kMinimumSamples = 16;
// A signed curvature whose magnitude times the curve's size lies below this
// (scaled by how far the curve lies from the origin, which sets the rounding
// of its derivatives) counts as zero: the curve is straight there.
constexpr double kStraight = 1e-10;
// Bisection and dip searches stop at this width relative to the parameter's
// magnitude.
constexpr double kParameterResolution = 1e-14;
constexpr int kMaximumHalvings = 200;
constexpr double kGolden = 0.6180339887498949;
// A curve whose control points lie within this share of its polygon's
// length of their plane is planar.
constexpr double kPlanarShare = 1e-9;
// At an inflection of a curve that is not planar its 3-D curvature vanishes:
// a sign change of the curvature in the best-fit plane counts there only
// when the 3-D curvature times the curve's size lies below this. Elsewhere
// the sign change is the projection's, not the curve's (a twisted cubic
// bends to one side all along).
constexpr double kSpaceStraight = 1e-6;

struct InflectionSample {
    double t;
    double g;  // (C' x C'') . n
    int sign;  // +1, -1, or 0 where the curve is straight
};

class SignedCurvature {
public:
    SignedCurvature(const KrxNurbsMonoForm& curve, const Krx3DVector& normal, double zeroScale)
        : m_curve(curve), m_normal(normal), m_zeroScale(zeroScale) {}

    // side set: the limit from the left of a knot.
    InflectionSample At(double t, bool side) const {
        double p[3] = {0.0, 0.0, 0.0}, d1[3] = {0.0, 0.0, 0.0}, d2[3] = {0.0, 0.0, 0.0};
        m_curve.EvaluateFormRaw(t, side, 0, p, d1, d2);
        const Krx3DVector a(d1[0], d1[1], d1[2]);
        const Krx3DVector b(d2[0], d2[1], d2[2]);
        InflectionSample s{t, a.Cross(b).Dot(m_normal), 0};
        // The speed of the planar image.
        const double speed = (a - m_normal * a.Dot(m_normal)).Length();
        const double bend = std::fabs(s.g);
        if (std::isfinite(s.g) && speed > 0.0 && bend > m_zeroScale * speed * speed * speed) {
            s.sign = s.g > 0.0 ? 1 : -1;
        }
        return s;
    }

    double Value(double t) const { return At(t, true).g; }

    // The parameter in (a, b) where the raw sign leaves sa (a sample of
    // sign sa at a, the other sign at b).
    double Crossing(double a, double b, int sa) const {
        for (int i = 0; i < kMaximumHalvings; ++i) {
            if (b - a <= kParameterResolution * std::max({1.0, std::fabs(a), std::fabs(b)})) {
                break;
            }
            const double m = 0.5 * (a + b);
            if (!(m > a && m < b)) {
                break;
            }
            (Value(m) * sa > 0.0 ? a : b) = m;
        }
        return 0.5 * (a + b);
    }

    // The least of s g on [a, b] by golden sections (s g is taken as one dip).
    InflectionSample Lowest(double a, double b, int s) const {
        double x1 = b - kGolden * (b - a), x2 = a + kGolden * (b - a);
        double f1 = s * Value(x1), f2 = s * Value(x2);
        for (int i = 0; i < kMaximumHalvings; ++i) {
            if (b - a <= kParameterResolution * std::max({1.0, std::fabs(a), std::fabs(b)}) || f1 < 0.0 ||
                f2 < 0.0) {
                break;
            }
            if (f1 < f2) {
                b = x2;
                x2 = x1;
                f2 = f1;
                x1 = b - kGolden * (b - a);
                f1 = s * Value(x1);
            } else {
                a = x1;
                x1 = x2;
                f1 = f2;
                x2 = a + kGolden * (b - a);
                f2 = s * Value(x2);
            }
        }
        return f1 < f2 ? At(x1, true) : At(x2, true);
    }

private:
    const KrxNurbsMonoForm& m_curve;
    const Krx3DVector m_normal;
    const double m_zeroScale;
};

// The normal of the plane the curve is judged in: the best-fit plane of
// the control points; for a plane curve given in two coordinates the z axis.
// False when the control points span no plane that the fit can find.
bool InflectionPlaneNormal(const KrxNurbsMonoForm& curve, const std::vector<Krx3DPoint>& points,
                           Krx3DVector& normal) {
    if (curve.GetDimension() == 2) {
        normal = Krx3DVector(0.0, 0.0, 1.0);
        return true;
    }
    KrxPlaneFromPoints fit(points);
    if (points.size() < 3 || !fit.Execute()) {
        return false;
    }
    fit.plane.GetNormal(normal);
    const double length = normal.Length();
    if (!(length > 0.0) || !std::isfinite(length)) {
        return false;
    }
    normal = normal * (1.0 / length);
    return true;
}

// Whether the curve lies in the plane through `origin` with unit `normal`:
// a rational curve lies in the plane of its control points.
bool InflectionCurveIsPlanar(const std::vector<Krx3DPoint>& points, const Krx3DVector& normal, double size) {
    if (points.empty()) {
        return true;
    }
    const Krx3DPoint& origin = points.front();
    double farthest = 0.0;
    for (const Krx3DPoint& p : points) {
        farthest = std::max(farthest, std::fabs((p - origin).Dot(normal)));
    }
    return farthest <= kPlanarShare * size;
}

// The 3-D curvature |C' x C''| / |C'|^3 at t.
double InflectionSpaceCurvature(const KrxNurbsMonoForm& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0}, d1[3] = {0.0, 0.0, 0.0}, d2[3] = {0.0, 0.0, 0.0};
    curve.EvaluateFormRaw(t, true, 0, p, d1, d2);
    const Krx3DVector a(d1[0], d1[1], d1[2]);
    const Krx3DVector b(d2[0], d2[1], d2[2]);
    const double speed = a.Length();
    if (!(speed > 0.0)) {
        return 0.0;
    }
    return a.Cross(b).Length() / (speed * speed * speed);
}

// Without a fitted plane: the binormal where the curve bends most, so that
// the sign says on which side of it the curve bends.
Krx3DVector InflectionBinormalNormal(const KrxNurbsMonoForm& curve) {
    const double t0 = curve.GetStartParameter(), t1 = curve.GetEndParameter();
    Krx3DVector best(0.0, 0.0, 1.0);
    double largest = 0.0;
    constexpr int kProbes = 64;
    for (int i = 0; i <= kProbes; ++i) {
        double p[3] = {0.0, 0.0, 0.0}, d1[3] = {0.0, 0.0, 0.0}, d2[3] = {0.0, 0.0, 0.0};
        curve.EvaluateFormRaw(t0 + (t1 - t0) * i / kProbes, true, 0, p, d1, d2);
        const Krx3DVector b = Krx3DVector(d1[0], d1[1], d1[2]).Cross(Krx3DVector(d2[0], d2[1], d2[2]));
        const double length = b.Length();
        if (std::isfinite(length) && length > largest) {
            largest = length;
            best = b * (1.0 / length);
        }
    }
    return best;
}

}  // namespace

bool GetInflectionPoints(KrxCurve* curve, std::vector<double>& parameters) {
    parameters.clear();
    const auto* nurbs = dynamic_cast<const KrxNurbsMonoForm*>(curve);
    if (nurbs == nullptr || (nurbs->GetDimension() != 2 && nurbs->GetDimension() != 3) ||
        nurbs->GetNumberOfForms() < 1 || nurbs->GetNumberOfControlPoints() < 2) {
        return false;
    }
    std::vector<Krx3DPoint> points;
    nurbs->GetControlPointList(0, points);
    double size = 0.0, reach = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Krx3DPoint& p = points[i];
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
            return false;
        }
        reach = std::max(reach, Krx3DVector(p[0], p[1], p[2]).Length());
        if (i > 0) {
            size += points[i].DistanceTo(points[i - 1]);
        }
    }
    if (!(size > 0.0)) {
        return false;
    }
    Krx3DVector normal;
    bool planar = true;
    if (!InflectionPlaneNormal(*nurbs, points, normal)) {
        normal = InflectionBinormalNormal(*nurbs);
    } else if (nurbs->GetDimension() == 3) {
        planar = InflectionCurveIsPlanar(points, normal, size);
    }
    // |g| <= zero |C'_plane|^3 is a curvature below kStraight / size (scaled).
    const double zero = kStraight * std::max(1.0, reach / size) / size;
    const SignedCurvature signedCurvature(*nurbs, normal, zero);

    // The samples in parameter order, each inner knot twice: from the left
    // and from the right.
    const KrxKnotVector& knots = nurbs->GetKnotVectorConst();
    const double start = nurbs->GetStartParameter(), end = nurbs->GetEndParameter();
    if (!(end > start)) {
        return false;
    }
    std::vector<double> breaks = {start};
    for (int i = 0; i < knots.GetNumberOfKnots(); ++i) {
        const double k = knots.GetKnot(i);
        if (k > start && k < end) {
            breaks.push_back(k);
        }
    }
    breaks.push_back(end);
    const int perSpan = std::max(kMinimumSamples, kSamplesPerOrder * nurbs->GetOrder());
    std::vector<InflectionSample> samples;
    samples.reserve((breaks.size() - 1) * static_cast<std::size_t>(perSpan + 1));
    std::vector<std::size_t> spanOf;
    for (std::size_t s = 0; s + 1 < breaks.size(); ++s) {
        const double a = breaks[s], b = breaks[s + 1];
        for (int j = 0; j <= perSpan; ++j) {
            const double t = j == perSpan ? b : a + (b - a) * j / perSpan;
            samples.push_back(signedCurvature.At(t, j == perSpan));
            spanOf.push_back(s);
        }
    }

    int lastSign = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const InflectionSample& s = samples[i];
        if (s.sign == 0) {
            continue;
        }
        if (lastSign != 0 && s.sign != lastSign) {
            const double a = samples[last].t;
            parameters.push_back(a < s.t ? signedCurvature.Crossing(a, s.t, lastSign) : s.t);
        } else if (lastSign != 0 && last + 1 == i && i + 1 < samples.size() && spanOf[last] == spanOf[i + 1] &&
                   samples[i + 1].sign == s.sign && s.sign * s.g < s.sign * samples[last].g &&
                   s.sign * s.g <= s.sign * samples[i + 1].g) {
            // A dip of the signed curvature between samples of one sign: two
            // sign changes may hide in it.
            const InflectionSample low = signedCurvature.Lowest(samples[last].t, samples[i + 1].t, s.sign);
            if (low.sign == -s.sign) {
                parameters.push_back(signedCurvature.Crossing(samples[last].t, low.t, s.sign));
                parameters.push_back(signedCurvature.Crossing(low.t, samples[i + 1].t, -s.sign));
            }
        }
        lastSign = s.sign;
        last = i;
    }
    if (!planar) {
        // A space curve inflects only where it is straight for an instant.
        const double straight = kSpaceStraight * std::max(1.0, reach / size) / size;
        parameters.erase(std::remove_if(parameters.begin(), parameters.end(),
                                        [&](double t) {
                                            const double k = InflectionSpaceCurvature(*nurbs, t);
                                            return !(k <= straight);
                                        }),
                         parameters.end());
    }
    std::sort(parameters.begin(), parameters.end());
    parameters.erase(std::unique(parameters.begin(), parameters.end()), parameters.end());
    return !parameters.empty();
}
