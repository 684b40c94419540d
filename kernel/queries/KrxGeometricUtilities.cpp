/*
 * Measures curvature, angles, spacing and needed orders, cuts curves with planes, and builds
 * planes and frame changes. The functions share no variables; only the curvature null value comes
 * from outside, as a global option. The comparisons of two curvatures put their thresholds in two
 * helpers, one for bare magnitudes and one that keeps sign or direction. Both plane section
 * functions go through SectionPoint, which solves, clamps and evaluates, and they differ in which
 * distances they accept. Several tests are written as negated comparisons, which sends a NaN down
 * the same branch as a degenerate input.
 */
#include "kernel/queries/KrxGeometricUtilities.h"

#include "framework/HevKrGlobalOptions.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxMathSectionPlaneCurve.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDefaultCurvatureNull = 1e-6;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

double CurvatureNullValue() {
    double value = kDefaultCurvatureNull;
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    // When the options or the entry are missing the constant is returned rather than value, so the
    // result does not depend on what a failed read left in it.
    if (!options || !options->GetDouble(u"QuickConnectCurvatureNullValue", value)) {
        return kDefaultCurvatureNull;
    }
    return value;
}

double ControlPolygonEndCurvature(const Krx3DPoint& p0, const Krx3DPoint& p1, const Krx3DPoint& p2,
                                  const Krx3DVector& n, int m) {
    if (m < 3) {
        return 0.0;
    }
    const double length = n.Length();
    const double leg = p0.SquaredDistanceTo(p1);
    // A NaN length or leg fails both comparisons and ends here as well, before the two divisions.
    if (!(length > 0.0) || !(leg > 0.0)) {
        return 0.0;
    }
    // Signed distance of P2 from the plane through P0 with normal n.
    const double height = (p2 - p0).Dot(n) / length;
    // Example: m = 4, P1 two units from P0 (leg = 4) and P2 three units above the plane give (2 /
    // 3) * 3 / 4 = 0.5.
    return (static_cast<double>(m - 2) / static_cast<double>(m - 1)) * height / leg;
}

double BezierEndCurvature(const Krx3DPoint& p0, const Krx3DPoint& p1, const Krx3DPoint& p2, int m, bool /*atStart*/) {
    if (m < 3) {
        return 0.0;
    }
    const double n = static_cast<double>(m - 1);
    const Krx3DVector d1 = (p1 - p0) * n;
    const Krx3DVector d2 = ((p2 - p1) - (p1 - p0)) * (n * (n - 1.0));
    const double speed2 = d1.Dot(d1);
    if (!(speed2 >= 1e-15)) {
        return 0.0;
    }
    // Example: m = 3 with (0,0), (1,0), (2,1) gives d1 = (2,0), d2 = (0,2), a cross product of 4
    // and speed2 = 4, so 4 / (4 * 2) = 0.5.
    return d1.Cross(d2).Length() / (speed2 * std::sqrt(speed2));
}

double CurvatureDifference(double k1, double k2, double nullValue, double* difference) {
    if (difference != nullptr) {
        *difference = 0.0;
    }
    const double a = std::fabs(k1);
    const double b = std::fabs(k2);
    const double larger = std::max(a, b);
    const double gap = std::fabs(a - b);
    // Signs are already gone here: 0.5 against -0.4 has a gap of 0.1 and returns 0.1 / 0.5 = 0.2.
    if (larger > nullValue && gap > nullValue) {
        if (difference != nullptr) {
            *difference = gap;
        }
        return gap / larger;
    }
    return 0.0;
}

double CurvatureDifference(double k1, double k2, double* difference) {
    return CurvatureDifference(k1, k2, CurvatureNullValue(), difference);
}

double CurvatureDifference(double k1, double k2) { return CurvatureDifference(k1, k2, nullptr); }

namespace {

// The caller supplies the larger size and the gap, so one threshold rule serves both signed
// numbers and vectors. The absolute gap is stored before the null test and is therefore valid in
// every outcome, while relative stays 0 unless both values exceed nullValue.
KrxCurvatureJump CurvatureJumpOf(double larger, double gap, double nullValue) {
    KrxCurvatureJump jump;
    jump.absolute = gap;
    jump.belowNull = !(larger > nullValue);
    if (!jump.belowNull && gap > nullValue) {
        jump.relative = gap / larger;
    }
    return jump;
}

}  // namespace

// Example: 0.5 against -0.5 gives absolute 1 and relative 2, where CurvatureDifference would
// report 0 for the same pair.
KrxCurvatureJump CompareSignedCurvatures(double k1, double k2, double nullValue) {
    return CurvatureJumpOf(std::max(std::fabs(k1), std::fabs(k2)), std::fabs(k1 - k2), nullValue);
}

KrxCurvatureJump CompareCurvatureVectors(const Krx3DVector& k1, const Krx3DVector& k2, double nullValue) {
    return CurvatureJumpOf(std::max(k1.Length(), k2.Length()), (k1 - k2).Length(), nullValue);
}

double AcuteAngleBetweenSlopes(double s1, double s2) {
    const Krx2DVector a(1.0, 10000.0 * s1);
    const Krx2DVector b(1.0, 10000.0 * s2);
    // atan2 gives 0 to pi after fabs, and the next line folds an obtuse angle back. Example:
    // slopes 0.0001 and 0 become (1,1) and (1,0), an angle of pi/4.
    const double e = std::fabs(std::atan2(a.Cross(b), a.Dot(b)));
    return std::min(e, kPi - e);
}

int ClassifyBoundarySide(double us, double vs, double ue, double ve, double a0, double b0, double a1, double b1,
                         int& iso, int& side, double t) {
    iso = 1;
    side = -1;
    // The extents are signed, so the box must come with a0 <= a1 and b0 <= b1; a reversed interval
    // reads as no width. A box without extent in both directions is settled here, because u is
    // tested first.
    if (a1 - a0 < t) {
        if (std::fabs(a1 - ue) < t) {
            side = 1;
        } else if (std::fabs(a0 - us) < t) {
            side = 0;
        }
        return 0;
    }
    if (b1 - b0 < t) {
        if (std::fabs(b1 - ve) < t) {
            side = 1;
        } else if (std::fabs(b0 - vs) < t) {
            side = 0;
        }
        return 1;
    }
    iso = 0;
    // (b1 - b0) / (ve - vs) > (a1 - a0) / (ue - us), multiplied out so that a
    // reference box without extent divides nothing by zero.
    const double relativeV = (b1 - b0) * std::fabs(ue - us);
    const double relativeU = (a1 - a0) * std::fabs(ve - vs);
    // Example: a box 1 wide and 2 high in a reference of 10 by 4 compares 2 * 10 = 20 with 1 * 4 =
    // 4 and returns 0. A tie returns 1.
    return relativeV > relativeU ? 0 : 1;
}

int RequiredMonoFormOrder(const KrxNurbsMonoForm* curve) {
    if (curve == nullptr) {
        return 4;
    }
    const int order = curve->GetOrder();
    // A rational curve of order 4 gives 7, one of order 9 keeps 9.
    return curve->IsRational() ? std::max(order, 7) : order;
}

int RequiredCurveOrder(const KrxCurve* curve) {
    return RequiredMonoFormOrder(dynamic_cast<const KrxNurbsMonoForm*>(curve));
}

int RequiredSurfaceOrder(int direction, const KrxNurbsDiPar* surface, int* spanCount, int minimumOrder) {
    if (spanCount != nullptr) {
        *spanCount = 0;
    }
    if (surface == nullptr) {
        return minimumOrder;
    }
    const bool alongU = direction == 1;
    const KrxKnotVector knots(alongU ? surface->GetKnotVectorU() : surface->GetKnotVectorV());
    int order = knots.GetOrder();
    if (spanCount != nullptr) {
        *spanCount = knots.GetNumberOfKnots() - 1;
    }
    if (surface->IsRational()) {
        // The control row along the asked direction on the start boundary of
        // the other direction.
        const HevKrRefPtr<KrxNurbsMonoForm> row =
            HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetControlRowCurve(0, !alongU));
        // Without the row the weights cannot be inspected, so the surface is treated as if they
        // varied.
        if (!row) {
            order = 7;
        } else if (row->IsRational()) {
            const int weightIndex = row->GetDimension();
            // A raw control point carries its coordinates first and the weight right behind them,
            // so the buffer needs one slot more than the dimension.
            std::vector<double> values(static_cast<std::size_t>(weightIndex + 1));
            double smallest = 0.0;
            double largest = 0.0;
            const int count = row->GetNumberOfControlPoints();
            for (int i = 0; i < count; ++i) {
                row->GetControlPointRaw(0, i, values.data());
                const double w = values[static_cast<std::size_t>(weightIndex)];
                smallest = i == 0 ? w : std::min(smallest, w);
                largest = i == 0 ? w : std::max(largest, w);
            }
            // Weights 1, 0.9995, 1 spread by 0.0005 and leave the order alone. The spread is
            // absolute, not relative to the size of the weights.
            if (!(largest - smallest < 0.001)) {
                order = 7;
            }
        }
    }
    return std::max(order, minimumOrder);
}

void InsertSortedUnique(std::vector<double>& values, double x, double tolerance) {
    // A NaN is close to nothing, so it would pass the tolerance test below and then break the
    // ascending order that upper_bound relies on.
    if (std::isnan(x)) {
        return;
    }
    for (double e : values) {
        if (std::fabs(x - e) < tolerance) {
            return;
        }
    }
    // Example: with 0, 0.5, 1 and tolerance 0.001, the value 0.5005 was dropped above, while 0.6
    // goes in between 0.5 and 1.
    values.insert(std::upper_bound(values.begin(), values.end(), x), x);
}

namespace {

// One curve's section point: true with the point and its plane distance when
// the curve gives a finite point.
bool SectionPoint(KrxCurve& curve, const KrxMatPlane& plane, Krx3DPoint& point, double& distance) {
    KrxMathSectionPlaneCurve section(plane, &curve);
    double x = 0.0;
    section.FindStartValue(x, 1);
    const double start = x;
    section.Solve(&x);
    // A solve that ran off to a non-finite value falls back to the sampled start. If the start is
    // not finite either, it slips through the clamp below and is caught by the final test on the
    // distance.
    if (!std::isfinite(x)) {
        x = start;
    }
    double a = 0.0;
    double b = 0.0;
    curve.GetDomain(a, b);
    if (x > b) {
        x = b;
    } else if (x < a) {
        x = a;
    }
    // At least three zeroed slots, so that p[2] exists for a planar curve too; the width of the
    // evaluation can be larger than the dimension.
    std::vector<double> p(static_cast<std::size_t>(std::max(KrxCurveEvaluationWidth(curve), 3)), 0.0);
    curve.Evaluate(x, p.data());
    point = Krx3DPoint(p[0], p[1], curve.GetDimension() < 3 ? 0.0 : p[2]);
    distance = plane.DistanceTo(point);
    return std::isfinite(distance);
}

}  // namespace

double CurvePlaneSectionPoint(KrxCurve* curve, const KrxMatPlane& plane, std::vector<Krx3DPoint>& points) {
    if (curve == nullptr) {
        return -1.0;
    }
    Krx3DPoint point;
    double distance = -1.0;
    if (!SectionPoint(*curve, plane, point, distance)) {
        return -1.0;
    }
    points.push_back(point);
    return distance;
}

bool WirePlaneSectionPoints(KrxWire* wire, const KrxMatPlane& plane, std::vector<Krx3DPoint>& points) {
    points.clear();
    if (wire == nullptr) {
        return false;
    }
    for (int i = 0; i < wire->GetCurveCount(); ++i) {
        HevKrRefPtr<KrxCurve> curve;
        wire->GetCurve(curve, i);
        if (!curve) {
            continue;
        }
        Krx3DPoint point;
        double distance = 0.0;
        // Each curve is judged alone and nothing is merged, so a joint of two curves that lies on
        // the plane can be listed twice.
        if (SectionPoint(*curve, plane, point, distance) && distance < 0.001) {
            points.push_back(point);
        }
    }
    return !points.empty();
}

namespace {

bool FinitePoint(const Krx3DPoint& p) {
    return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ());
}

// The parameter standing for p: a domain end when p lies within 0.001 of the
// nearer end control point, else the foot point's parameter.
double TrimParameter(KrxNurbsMonoForm& curve, const Krx3DPoint& p, const Krx3DPoint& e0, const Krx3DPoint& e1,
                     double s, double e) {
    const double d0 = p.DistanceTo(e0);
    const double d1 = p.DistanceTo(e1);
    // Snapping to the domain end avoids a foot point search next to an end, which could leave a
    // sliver. With equal distances, as on a closed curve, the end e is taken.
    if (std::min(d0, d1) < 0.001) {
        return d0 < d1 ? s : e;
    }
    double t = s;
    curve.ClosestParameter(p, t);
    return t;
}

}  // namespace

void TrimCurveBetweenPoints(KrxNurbsMonoForm* curve, const Krx3DPoint& a, const Krx3DPoint& b, bool reverse) {
    if (curve == nullptr || !FinitePoint(a) || !FinitePoint(b)) {
        return;
    }
    Krx3DPoint e0;
    Krx3DPoint e1;
    curve->GetEndControlPoints(e0, e1);
    double s = 0.0;
    double e = 0.0;
    curve->GetDomain(s, e);
    // Both parameters are found before any cut, since Split changes the curve and its domain.
    const double tA = TrimParameter(*curve, a, e0, e1, s, e);
    const double tB = TrimParameter(*curve, b, e0, e1, s, e);
    if (!std::isfinite(tA) || !std::isfinite(tB)) {
        return;
    }
    const double lo = std::min(tA, tB);
    const double hi = std::max(tA, tB);
    if (hi - lo > 0.001) {
        KrxCurve* rest = nullptr;
        // Example: on the domain [0, 1] with lo = 0.2 and hi = 0.9995 only the front is cut,
        // because hi is not below 0.999.
        if (lo > s + 0.001) {
            curve->Split(lo, true, rest);
        }
        if (hi < e - 0.001) {
            curve->Split(hi, false, rest);
        }
        if (rest != nullptr) {
            rest->Release();
        }
    }
    // The order of the original parameters decides, so the reversal also takes place when nothing
    // was cut.
    if (tA > tB && reverse) {
        curve->Reverse();
    }
}

void FrameToFrameTransform(Krx3DVector& translation, Krx3x3Matrix& rotation, Krx3DPoint& targetOrigin,
                           const KrxMatPlane& source, const KrxMatPlane& target) {
    auto frame = [](const KrxMatPlane& plane) {
        Krx3DVector x;
        Krx3DVector y;
        plane.GetAxes(x, y);
        Krx3x3Matrix f;
        f.SetColumn1(x);
        f.SetColumn2(y);
        f.SetColumn3(x.Cross(y));
        return f;
    };
    const Krx3x3Matrix fs = frame(source);
    Krx3x3Matrix inverse;
    // Parallel or null axes make the source matrix singular; the default matrix then stands in,
    // and the rotation becomes the target frame itself.
    if (!fs.Invert(inverse)) {
        inverse = Krx3x3Matrix();
    }
    rotation = frame(target);
    rotation *= inverse;
    Krx3DPoint sourceOrigin;
    source.GetOrigin(sourceOrigin);
    target.GetOrigin(targetOrigin);
    // The rotation turns about the coordinate origin, so a point p is carried over as targetOrigin
    // + rotation * (p - sourceOrigin). Adding this translation to rotation * p agrees with that
    // only when the rotation leaves the source origin in place.
    translation = targetOrigin - sourceOrigin;
}

bool PlaneFromPointList(const std::vector<Krx3DPoint>& points, KrxMatPlane& plane) {
    const std::size_t n = points.size();
    if (n < 3) {
        return false;
    }
    for (const Krx3DPoint& p : points) {
        if (!FinitePoint(p)) {
            return false;
        }
    }
    Krx3DVector centroid;
    // The first and last points are left out, hence the division by n - 2; with three points the
    // centroid is the middle point.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        centroid += points[i] - Krx3DPoint();
    }
    centroid /= static_cast<double>(n - 2);
    const Krx3DPoint& first = points.front();
    const Krx3DVector x = points.back() - first;
    const Krx3DVector y = (Krx3DPoint() + centroid) - first;
    // Work happens on a copy, so that rejected axes leave the caller's plane as it was.
    KrxMatPlane result(plane);
    result.SetOrigin(first);
    if (!result.SetAxes(x, y)) {
        return false;
    }
    plane = result;
    return true;
}

bool HasSpacingJump(const std::vector<Krx3DPoint>& points, double factor) {
    const std::size_t n = points.size();
    if (n < 3) return false;
    std::vector<double> gaps(n - 1);
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        gaps[i] = points[i].DistanceTo(points[i + 1]);
        sum += gaps[i];
    }
    // The mean includes the jump itself, so one gap can be at most n - 1 times the mean. A factor
    // of 3 thus needs at least five points to trigger. Example: gaps 1, 1, 1, 5 have mean 2, and
    // factor 2 reports the 5.
    const double mean = sum / static_cast<double>(n - 1);
    for (std::size_t i = 1; i < gaps.size(); ++i) {
        if (gaps[i] > factor * mean) return true;
    }
    return false;
}

double LargestFootDistance(KrxCurve* curve, const std::vector<double>& parameters,
                           const std::vector<Krx3DPoint>& points) {
    if (curve == nullptr) return 0.0;
    KrxNormalProjOnCrv projector(curve);
    const double a = curve->GetStartParameter();
    const double b = curve->GetEndParameter();
    double largest = 0.0;
    for (std::size_t i = 0; i < points.size() && i < parameters.size(); ++i) {
        double t = std::min(b, std::max(a, parameters[i]));
        // A failed local search may have moved t, so the start is restored before the projection
        // without a start. Points beyond the end of the parameter list are not measured.
        if (!projector.ProjectPointFrom(points[i], t)) {
            t = std::min(b, std::max(a, parameters[i]));
            projector.ProjectPoint(points[i], t);
        }
        if (!std::isfinite(t)) t = std::min(b, std::max(a, parameters[i]));
        double q[3];
        curve->Evaluate(std::min(b, std::max(a, t)), q);
        largest = std::max(largest, points[i].DistanceTo(Krx3DPoint(q[0], q[1], q[2])));
    }
    return largest;
}

double RefineLargestValue(const std::function<double(double)>& f, double x0, double f0, double x1, double f1,
                          double x2, double f2, int steps) {
    // When x1 sits on an end of the bracket, that side has no extent and its value is replaced by
    // f1, so that a meaningless f0 or f2 cannot count as the largest.
    if (!(x0 < x1)) f0 = f1;
    if (!(x2 > x1)) f2 = f1;
    double largest = std::max(f1, std::max(f0, f2));
    for (int step = 0; step < steps && x2 > x0; ++step) {
        const double p = (x1 - x0) * (f1 - f2), q = (x1 - x2) * (f1 - f0);
        const double den = p - q;
        // Vertex of the parabola through the three points. Example: values 1.75, 3.75, 1.75 at 0,
        // 1, 3 give p = 2, q = -4, den = 6 and x = 1 + 0.5 = 1.5.
        double x = den != 0.0 ? x1 - 0.5 * ((x1 - x0) * p - (x1 - x2) * q) / den : x1;
        const double tiny = 1e-9 * (x2 - x0);
        // Odd steps, and parabola steps that leave the bracket or repeat x1, use the golden
        // section instead. Example: 0, 1, 3 has its larger part on the right, so x = 1 + 0.381966
        // * 2 = 1.763932.
        if (step % 2 == 1 || !std::isfinite(x) || x <= x0 + tiny || x >= x2 - tiny || std::fabs(x - x1) < tiny) {
            x = (x1 - x0 > x2 - x1) ? x1 - 0.381966 * (x1 - x0) : x1 + 0.381966 * (x2 - x1);
        }
        const double fx = f(x);
        // The search ends at a value that is not finite and keeps the largest one found so far.
        if (!std::isfinite(fx)) {
            break;
        }
        largest = std::max(largest, fx);
        // The best point stays in the middle: a higher value becomes the new x1 and the old one an
        // end, a lower or equal value only pulls in the end on its side.
        if (fx > f1) {
            if (x < x1) {
                x2 = x1, f2 = f1;
            } else {
                x0 = x1, f0 = f1;
            }
            x1 = x, f1 = fx;
        } else if (x < x1) {
            x0 = x, f0 = fx;
        } else {
            x2 = x, f2 = fx;
        }
    }
    return largest;
}
