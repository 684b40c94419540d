#include "kernel/continuity/KrxEndControlPoints.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/KrxMatPlane.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Below this leg length the tangent line gives no usable frame.
constexpr double kShortLeg = 0.001;

// Factor (o - 1) / (o - 2) of the curvature height of a Bezier end.
double CurvatureFactor(int order) {
    return (order - 1.0) / (order - 2.0);
}

// Height of P3 above the tangent line that gives the arc-length derivative
// kappaPrime of the curvature at the start of a Bezier end of order o, with P2
// at height h2 and at the signed offset b2 from P1 along the tangent.
double CurvatureDerivativeHeight(double kappaPrime, int order, double a, double h2, double b2) {
    const double o = order;
    return 3.0 * h2 + kappaPrime * a * a * a * (o - 1.0) * (o - 1.0) / ((o - 2.0) * (o - 3.0)) -
           3.0 * ((o - 2.0) / (o - 3.0)) * (h2 / a) * (a - b2);
}

// The same height for the start of a B-spline of order o whose next three
// knots of the expanded sequence lie spans[0..2] beyond its start (one Bezier
// span: all three equal). The start derivatives then weigh the legs by those
// distances: x' = p a / d1, x'' = p (p - 1)(b2 / d2 - a / d1) / d1 and
// z'' = p (p - 1) h2 / (d1 d2) (p = o - 1); the height of P3 follows from
// z''' = kappaPrime x'^3 + 3 z'' x'' / x', the third derivative across that
// gives the arc-length derivative kappaPrime of the curvature where z' = 0.
double CurvatureDerivativeHeightOnSpans(double kappaPrime, int order, double a, double h2, double b2,
                                        const double spans[3]) {
    const double d1 = spans[0], d2 = spans[1], d3 = spans[2];
    if (!(d1 > 0.0) || !(d2 > 0.0) || !(d3 > 0.0)) {
        return CurvatureDerivativeHeight(kappaPrime, order, a, h2, b2);
    }
    const double p = order - 1.0;
    const double x1 = p * a / d1;
    const double x2 = p * (p - 1.0) * (b2 / d2 - a / d1) / d1;
    const double z2 = p * (p - 1.0) * h2 / (d1 * d2);
    const double z3 = kappaPrime * x1 * x1 * x1 + 3.0 * z2 * x2 / x1;
    return h2 + d2 * d3 * (z3 * d1 / (p * (p - 1.0) * (p - 2.0)) + h2 / (d2 * d2) + h2 / (d1 * d2));
}

// The point where the line through `point` along `direction` meets the plane
// through `origin` with the given normal; `point` itself when the line runs
// parallel to the plane.
Krx3DPoint AlongDirectionToPlane(const Krx3DPoint& point, const Krx3DVector& direction, const Krx3DPoint& origin,
                                 const Krx3DVector& normal) {
    const KrxMatPlane plane(origin, normal);
    const Krx3DLine line(point, direction);
    double t = 0.0;
    double u = 0.0;
    double v = 0.0;
    if (plane.IntersectLine(line, t, u, v) != 1) {
        t = 0.0;
    }
    Krx3DPoint out;
    line.PointAt(t, out);
    return out;
}

}  // namespace

void GetCartesianControlPoint(const KrxNurbsMonoForm& curve, int index, Krx3DPoint& point) {
    point = Krx3DPoint();
    if (index < 0 || index >= curve.GetNumberOfControlPoints()) {
        return;
    }
    std::vector<double> stored;
    curve.GetControlPoint(0, index, stored);
    const int g = std::min(curve.GetDimension(), 3);
    double w = 1.0;
    if (curve.IsRational() && !stored.empty()) {
        w = stored.back();
        if (!(w > 0.0)) {
            w = 1.0;
        }
    }
    for (int c = 0; c < g && c < static_cast<int>(stored.size()); ++c) {
        point[c] = stored[static_cast<std::size_t>(c)] / w;
    }
}

void SetCartesianControlPoint(KrxNurbsMonoForm& curve, int index, const Krx3DPoint& point) {
    if (index < 0 || index >= curve.GetNumberOfControlPoints()) {
        return;
    }
    std::vector<double> stored;
    curve.GetControlPoint(0, index, stored);
    const int g = std::min(curve.GetDimension(), 3);
    const double w = curve.IsRational() && !stored.empty() ? stored.back() : 1.0;
    for (int c = 0; c < g && c < static_cast<int>(stored.size()); ++c) {
        stored[static_cast<std::size_t>(c)] = point[c] * w;
    }
    curve.SetControlPoint(0, index, stored);
}

void PropagateControlPointMove(KrxNurbsMonoForm* curve, int index, const Krx3DPoint& position, int mode,
                               bool greville, bool rigid) {
    if (curve == nullptr) {
        return;
    }
    // The count of one form: the moves act on form 0 only.
    const int n = curve->GetNumberOfControlPoints();
    if (index < 0 || index > n - 2) {
        return;
    }
    Krx3DPoint current;
    GetCartesianControlPoint(*curve, index, current);
    const Krx3DVector delta = position - current;

    int count = 0;
    int law = 0;
    if (mode >= 10) {
        count = mode / 10;
        law = mode % 10;
    } else if (mode > 0) {
        count = mode;
    }
    rigid = rigid || count == 0;

    double g0 = 0.0;
    double span = 0.0;
    if (greville && !rigid) {
        g0 = curve->GetGrevilleAbscissa(index);
        span = curve->GetGrevilleAbscissa(std::max(n - std::max(count, 1), 0)) - g0;
        // Coinciding abscissae (repeated knots) give no measure along the
        // curve: the fall is then counted by index.
        if (!(std::fabs(span) > 1e-12)) {
            greville = false;
        }
    }

    for (int i = index + 1; i <= n - count - 1; ++i) {
        double w = 1.0;
        if (!rigid) {
            if (greville) {
                w = (span - (curve->GetGrevilleAbscissa(i) - g0)) / span;
            } else {
                w = static_cast<double>((n - count) - i) / static_cast<double>((n - index) - count);
            }
            w = std::min(std::max(w, 0.0), 1.0);
            if (law == 1) {
                w = w * w;
            } else if (law == 2) {
                w = std::sqrt(w);
            } else if (law == 3) {
                w = (1.0 - std::cos(kPi * w)) * 0.5;
            }
        }
        Krx3DPoint p;
        GetCartesianControlPoint(*curve, i, p);
        SetCartesianControlPoint(*curve, i, p + delta * w);
    }
}

void PlaceCurvatureControlPoint(const Krx3DVector& n, double kappa, int order, const Krx3DPoint& P0,
                                const Krx3DPoint& P1, Krx3DPoint& P2) {
    if (order < 3) {
        return;
    }
    const Krx3DVector leg = P1 - P0;
    const Krx3DLine tangentLine(P0, leg);
    Krx3DPoint foot;
    tangentLine.ClosestPoint(P2, foot);
    P2 = foot + n.GetNormalized() * (CurvatureFactor(order) * kappa * leg.SquaredLength());
}

void PlaceCurvatureDerivativeControlPoint(const Krx3DVector& n, const Krx3DVector& t, double /*kappa*/,
                                          double kappaPrime, int order, const Krx3DPoint& P0, const Krx3DPoint& P1,
                                          const Krx3DPoint& P2, Krx3DPoint& P3) {
    if (order < 4) {
        return;
    }
    const Krx3DVector v = P1 - P0;
    const double a = v.Length();
    if (a < kShortLeg) {
        return;
    }
    // A tangent running against the curve measures arc length the other way.
    if (v.Dot(t) < 0.0) {
        kappaPrime = -kappaPrime;
    }
    const Krx3DLine tangentLine(P0, v);
    Krx3DPoint F2;
    tangentLine.ClosestPoint(P2, F2);
    const double h2 = (P2 - F2).Length();
    // The height formula works on the side where P2 lies (the curve bends
    // there): with P2 opposite to n the frame is mirrored, which turns the
    // derivative of the signed curvature round and puts P3 on that side too.
    double side = 1.0;
    if (n.Dot(F2 - P2) > 0.0) {
        kappaPrime = -kappaPrime;
        side = -1.0;
    }
    double b2 = (P1 - F2).Length();
    if ((F2 - P1).Dot(v) < 0.0) {
        b2 = -b2;
    }
    Krx3DPoint F3;
    tangentLine.ClosestPoint(P3, F3);
    const double h3 = CurvatureDerivativeHeight(kappaPrime, order, a, h2, b2);
    P3 = F3 + n.GetNormalized() * (side * h3);
}

void PlaceCurvatureControlPointInPlane(const Krx3DVector& n, double kappa, int order, const Krx3DPoint& P0,
                                       const Krx3DPoint& P1, Krx3DPoint& P2, const KrxMatPlane* constraint,
                                       const Krx3DVector* direction) {
    if (order < 3) {
        return;
    }
    const double h = (P0 - P1).SquaredLength() * kappa * CurvatureFactor(order);
    if (direction != nullptr) {
        P2 = AlongDirectionToPlane(P2, *direction, P0 + n * h, n);
        return;
    }
    ProjectPointOnPlane(n, P0, P2);
    P2 = P2 + n * h;
    if (constraint != nullptr) {
        const KrxMatPlane target(P2, n);
        Krx3DLine meet;
        if (target.IntersectPlane(*constraint, meet) == 1) {
            Krx3DPoint foot;
            meet.ClosestPoint(P2, foot);
            P2 = foot;
        }
    }
}

void PlaceCurvatureControlPointInPlaneRaw(const Krx3DVector& n, double kappa, int order, const double* P0,
                                          const double* P1, double* P2, const KrxMatPlane* constraint,
                                          const Krx3DVector* direction) {
    if (P0 == nullptr || P1 == nullptr || P2 == nullptr) {
        return;
    }
    Krx3DPoint p2(P2);
    PlaceCurvatureControlPointInPlane(n, kappa, order, Krx3DPoint(P0), Krx3DPoint(P1), p2, constraint, direction);
    p2.Get(P2[0], P2[1], P2[2]);
}

void PlaceCurvatureDerivativeControlPointInPlane(const Krx3DVector& n, const Krx3DVector& b, double kappaPrime,
                                                 int order, const Krx3DPoint& P0, const Krx3DPoint& P1,
                                                 const Krx3DPoint& P2, Krx3DPoint& P3, const Krx3DVector* direction,
                                                 const double* startSpans) {
    if (order < 4) {
        return;
    }
    const Krx3DVector v = P1 - P0;
    const double a = v.Length();
    if (a < kShortLeg) {
        return;
    }
    const Krx3DLine tangentLine(P0, v);
    Krx3DPoint F2;
    tangentLine.ClosestPoint(P2, F2);
    Krx3DPoint G2 = P2;
    ProjectPointOnPlane(n, P0, G2);
    const double h2 = (P2 - G2).Length();
    // As for the tangent-line placement: the height is built on P2's side.
    double side = 1.0;
    if (n.Dot(G2 - P2) > 0.0) {
        kappaPrime = -kappaPrime;
        side = -1.0;
    }
    double b2 = KrxMatPlane(P1, n, b).DistanceTo(P2);
    if ((F2 - P1).Dot(v) < 0.0) {
        b2 = -b2;
    }
    const double h3 = startSpans != nullptr ? CurvatureDerivativeHeightOnSpans(kappaPrime, order, a, h2, b2, startSpans)
                                            : CurvatureDerivativeHeight(kappaPrime, order, a, h2, b2);
    const Krx3DVector lift = n.GetNormalized() * (side * h3);
    if (direction != nullptr) {
        P3 = AlongDirectionToPlane(P3, *direction, P0 + lift, n);
        return;
    }
    ProjectPointOnPlane(n, P0, P3);
    P3 = P3 + lift;
}

void PlaceCurvatureDerivativeControlPointInPlaneRaw(const Krx3DVector& n, const Krx3DVector& b, double kappaPrime,
                                                    int order, const double* P0, const double* P1, const double* P2,
                                                    double* P3, const Krx3DVector* direction) {
    if (P0 == nullptr || P1 == nullptr || P2 == nullptr || P3 == nullptr) {
        return;
    }
    Krx3DPoint p3(P3);
    PlaceCurvatureDerivativeControlPointInPlane(n, b, kappaPrime, order, Krx3DPoint(P0), Krx3DPoint(P1),
                                                Krx3DPoint(P2), p3, direction);
    p3.Get(P3[0], P3[1], P3[2]);
}

void ProjectPointOnPlane(const Krx3DVector& normal, const Krx3DPoint& origin, Krx3DPoint& point) {
    const KrxMatPlane plane(origin, normal);
    Krx3DPoint projected;
    plane.ProjectPoint(point, projected);
    point = projected;
}

void ProjectPointOnPlaneRaw(const Krx3DVector& normal, const double* origin, double* point) {
    if (origin == nullptr || point == nullptr) {
        return;
    }
    Krx3DPoint p(point);
    ProjectPointOnPlane(normal, Krx3DPoint(origin), p);
    p.Get(point[0], point[1], point[2]);
}
