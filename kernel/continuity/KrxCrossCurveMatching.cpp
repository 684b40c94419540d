/*
 * Cuts iso-curves off one side of a surface and moves their first control points until the curve
 * start meets a given point, tangent plane, normal curvature and curvature derivative. The
 * matching works from the start inwards: the second to fourth control points are each computed
 * from the ones placed before, so their order cannot be changed. Curves and knot vectors are both
 * turned to begin on the side, and a surface refitted from them is turned back by undoing those
 * steps. Nothing is kept between calls; results go into the curve, surface or reference arguments
 * passed in.
 */
#include "kernel/continuity/KrxCrossCurveMatching.h"

#include "kernel/continuity/KrxCurveStartMatching.h"
#include "kernel/continuity/KrxEndControlPoints.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <vector>

namespace {

// The surface parameters of the point at t along the side.
void CrossCurveSidePoint(const KrxNurbsDiPar& surface, int side, double t, double uv[2]) {
    // The default branch answers for side 3 but would take any other number as well, so callers
    // test the side with CrossCurveValidSide first.
    switch (side) {
    case 0:
        uv[0] = surface.GetStartU();
        uv[1] = t;
        break;
    case 1:
        uv[0] = t;
        uv[1] = surface.GetStartV();
        break;
    case 2:
        uv[0] = t;
        uv[1] = surface.GetEndV();
        break;
    default:
        uv[0] = surface.GetEndU();
        uv[1] = t;
        break;
    }
}

bool CrossCurveValidSide(int side) { return side >= 0 && side <= 3; }

// The point where the line through `point` along `direction` meets the plane
// (origin, normal); the point itself when the line runs parallel to it.
Krx3DPoint CrossCurveLineOnPlane(const Krx3DPoint& point, const Krx3DVector& direction, const Krx3DPoint& origin,
                                 const Krx3DVector& normal) {
    // Neither vector needs unit length, since their lengths cancel. With normal (0, 0, 1), origin
    // at height 0, a point at height 2 and direction (1, 0, -1), s is -2 / -1 = 2, and the point
    // moves 2 along x to land at height 0.
    const double along = normal.Dot(direction);
    if (along == 0.0) {
        return point;
    }
    const double s = normal.Dot(origin - point) / along;
    return point + direction * s;
}

// Orthogonal projection onto the plane (origin, normal); normal of any
// length, the point itself for a zero normal.
Krx3DPoint CrossCurveProjectOnPlane(const Krx3DPoint& point, const Krx3DPoint& origin, const Krx3DVector& normal) {
    const double nn = normal.SquaredLength();
    if (nn == 0.0) {
        return point;
    }
    return point - normal * (normal.Dot(point - origin) / nn);
}

// (t[p + 2] - t[p]) / (t[p + 1] - t[p]) of a curve clamped at its start
// (degree p, flat knots t): the start curvature of a multi-span curve is
// that much smaller, for the same height of its third control point, than a
// single span's. 1 when the knots give no such ratio.
double CrossCurveStartSpanRatio(const KrxKnotVector& knots) {
    const int count = knots.GetNumberOfKnots();
    if (count < 2) {
        return 1.0;
    }
    const double start = knots.GetKnot(0);
    const double first = knots.GetKnot(1) - start;
    // A second knot of multiplicity 2 or more makes both distances equal, and a missing third knot
    // is treated the same way, so the ratio is 1. Distinct knots 0, 1, 3 with a simple knot 1 give
    // 3 / 1 = 3.
    const double second = knots.GetMultiplicity(1) >= 2 || count < 3 ? first : knots.GetKnot(2) - start;
    return first > 0.0 && second > 0.0 ? second / first : 1.0;
}

// Distances from a clamped curve's start to the next three knots of its
// expanded knot sequence: the curvature derivative at the start of a curve of
// several spans weighs its fourth control point by them.
void CrossCurveStartSpans(const KrxKnotVector& knots, double spans[3]) {
    const double start = knots.GetNumberOfKnots() > 0 ? knots.GetKnot(0) : 0.0;
    int filled = 0;
    for (int i = 1; i < knots.GetNumberOfKnots() && filled < 3; ++i) {
        // A knot counts as often as its multiplicity: after a start at 0, a simple knot 1 and a
        // clamped end at 3 give the distances 1, 3, 3.
        for (int m = 0; m < knots.GetMultiplicity(i) && filled < 3; ++m) {
            spans[filled++] = knots.GetKnot(i) - start;
        }
    }
    // Knots that run out early repeat the last distance, or 1.0 when there was none, so all three
    // entries are set.
    for (; filled < 3; ++filled) {
        spans[filled] = filled > 0 ? spans[filled - 1] : 1.0;
    }
}

}  // namespace

HevKrRefPtr<KrxNurbsMonoForm> CrossCurveAtSide(double t, const KrxNurbsDiPar* surface, int side,
                                               Krx3DVector* boundaryTangent, Krx3DVector* secondDerivative) {
    if (surface == nullptr || !CrossCurveValidSide(side)) {
        return nullptr;
    }
    // On sides 1 and 2 the parameter t is a u value, so the curve leading inwards runs along V; on
    // sides 0 and 3 it is the other way round.
    const bool alongV = side == 1 || side == 2;
    HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetIsoCurve(t, alongV));
    if (curve.IsNull()) {
        return nullptr;
    }
    if (side == 2 || side == 3) {
        curve->Reverse();
    }
    double uv[2];
    CrossCurveSidePoint(*surface, side, t, uv);
    std::vector<double> S, Su, Sv, Suu, Suv, Svv;
    surface->EvaluateUpToSecond(uv, S, Su, Sv, Suu, Suv, Svv);
    // With fewer than three coordinates the vectors below would read past the data; the curve is
    // still returned, but both outputs stay unwritten.
    if (Su.size() < 3) {
        return curve;
    }
    const Krx3DVector su(Su.data()), sv(Sv.data());
    // On the flat surface (u, v, 0), side 0 has tangent (0, 1, 0) and inward direction (1, 0, 0),
    // side 1 has (-1, 0, 0) and (0, 1, 0); tangent x inward is (0, 0, -1) for both, and for sides
    // 2 and 3 too.
    if (boundaryTangent != nullptr) {
        switch (side) {
        case 0: *boundaryTangent = sv; break;
        case 1: *boundaryTangent = -su; break;
        case 2: *boundaryTangent = su; break;
        default: *boundaryTangent = -sv; break;
        }
    }
    // No sign is applied here: walking the side the other way turns the first derivative round but
    // leaves the second as it is.
    if (secondDerivative != nullptr) {
        *secondDerivative = alongV ? Krx3DVector(Suu.data()) : Krx3DVector(Svv.data());
    }
    return curve;
}

// N must have unit length, because the height of the third control point is applied as N * h.
void MatchCrossCurve(const bool flags[4], int mode, int propagationKind, KrxNurbsMonoForm* crossCurve,
                     const Krx3DVector& boundaryTangent, const Krx3DPoint& P, Krx3DVector& N,
                     const Krx3DVector& /*referenceCrossDerivative*/, double kappa, double kappaPrime,
                     const Krx3DVector* moveDirection, bool greville) {
    if (crossCurve == nullptr || flags == nullptr || crossCurve->GetNumberOfControlPoints() < 2) {
        return;
    }
    const int n = crossCurve->GetNumberOfControlPoints();
    const int order = crossCurve->GetOrder();
    const bool rigid = propagationKind == 2;
    // The propagation is called before the point itself is written, so it still finds the old
    // position at this index.
    const auto place = [&](int index, const Krx3DPoint& target) {
        if (mode >= 0) {
            PropagateControlPointMove(crossCurve, index, target, mode, greville, rigid);
        }
        SetCartesianControlPoint(*crossCurve, index, target);
    };

    // The second and third control points are placed from where they lay
    // relative to the first before it moved: left where they were, they
    // would point back over the side wherever the first point travels
    // across it farther than they lie from it (a fold), or along the side
    // wherever it slides along it.
    Krx3DPoint start0, start1, start2;
    GetCartesianControlPoint(*crossCurve, 0, start0);
    GetCartesianControlPoint(*crossCurve, 1, start1);
    if (n > 2) {
        GetCartesianControlPoint(*crossCurve, 2, start2);
    }
    Krx3DPoint P0 = start0;
    if (flags[0]) {
        place(0, P);
        P0 = P;
    }
    // Zero when flags[0] is not set, since P0 is then the old first point.
    const Krx3DVector shift = P0 - start0;

    // Built from the position saved before any move, so what the propagation did to this point in
    // between does not count. With the first two points at x = 0 and 1 and P at x = 5, it starts
    // from x = 6 instead of lying 4 behind the new start. It is computed even without flags[1], as
    // the steps for the next two points read it.
    const Krx3DPoint Q1 = start1 + shift;
    const Krx3DPoint Q1new = moveDirection != nullptr ? CrossCurveLineOnPlane(Q1, *moveDirection, P0, N)
                                                      : CrossCurveProjectOnPlane(Q1, P0, N);
    if (flags[1]) {
        place(1, Q1new);
    }

    Krx3DPoint Q2new;
    if (n > 2) {
        GetCartesianControlPoint(*crossCurve, 2, Q2new);
    }
    if (flags[2] && order > 2 && n > 2) {
        // This solves the start curvature of a clamped curve for the height of its third control
        // point; the order test above keeps the divisor from being 0. A distance of 2 between the
        // first two points, kappa 0.5 and order 4 give 4 * 0.5 * 3 / 2 = 3 on a single span, and
        // three times that with a span ratio of 3.
        const double h = (Q1new - P0).SquaredLength() * kappa * (order - 1) / (order - 2) *
                         CrossCurveStartSpanRatio(crossCurve->GetKnotVectorConst());
        const Krx3DPoint raised = P0 + N * h;
        Krx3DPoint Q2 = start2 + shift;
        Q2new = moveDirection != nullptr ? CrossCurveLineOnPlane(Q2, *moveDirection, raised, N)
                                         : CrossCurveProjectOnPlane(Q2, P0, N) + N * h;
        place(2, Q2new);
    }

    if (flags[2] && flags[3] && order > 3 && n > 3) {
        // Measured only now, with the third control point in place, so the sign is that of the
        // matched start. Turning N and kappaPrime together leaves their product unchanged.
        const double k = crossCurve->CurvatureAt(crossCurve->GetStartParameter(), 0);
        if (k * kappa < 0.0) {
            N = -N;
            kappaPrime = -kappaPrime;
        }
        Krx3DPoint Q3new;
        // Unlike the second and third points, this one is read after the earlier moves and so
        // includes whatever their propagation did to it.
        GetCartesianControlPoint(*crossCurve, 3, Q3new);
        double spans[3];
        CrossCurveStartSpans(crossCurve->GetKnotVectorConst(), spans);
        PlaceCurvatureDerivativeControlPointInPlane(N, boundaryTangent, kappaPrime, order, P0, Q1new, Q2new, Q3new,
                                                    moveDirection, spans);
        place(3, Q3new);
    }
}

void MatchCrossCurveCurvatureDerivative(int mode, KrxNurbsMonoForm* crossCurve, const Krx3DVector& boundaryTangent,
                                        Krx3DVector& N, double kappa, double kappaPrime, int planar) {
    if (crossCurve == nullptr || crossCurve->GetOrder() < 4 || crossCurve->GetNumberOfControlPoints() < 4) {
        return;
    }
    Krx3DPoint Q0, Q1, Q2, Q3;
    GetCartesianControlPoint(*crossCurve, 0, Q0);
    GetCartesianControlPoint(*crossCurve, 1, Q1);
    GetCartesianControlPoint(*crossCurve, 2, Q2);
    GetCartesianControlPoint(*crossCurve, 3, Q3);
    const double k = crossCurve->CurvatureAt(crossCurve->GetStartParameter(), 0);
    if (k * kappa < 0.0) {
        N = -N;
        kappaPrime = -kappaPrime;
    }
    if (planar > 0) {
        // The plane is the one the curve starts in. If the first two control points coincide, this
        // normal is zero and the projection leaves Q3 where it is.
        const Krx3DVector planeNormal = N.Cross(Q1 - Q0);
        Q3 = CrossCurveProjectOnPlane(Q3, Q0, planeNormal);
    }
    double spans[3];
    CrossCurveStartSpans(crossCurve->GetKnotVectorConst(), spans);
    PlaceCurvatureDerivativeControlPointInPlane(N, boundaryTangent, kappaPrime, crossCurve->GetOrder(), Q0, Q1, Q2,
                                                Q3, nullptr, spans);
    if (mode >= 0) {
        PropagateControlPointMove(crossCurve, 3, Q3, mode, false, false);
    }
    SetCartesianControlPoint(*crossCurve, 3, Q3);
}

HevKrRefPtr<KrxKnotVector> CrossKnotVectorForSide(const KrxNurbsDiPar* surface, int side) {
    if (surface == nullptr || !CrossCurveValidSide(side)) {
        return nullptr;
    }
    if (side == 1 || side == 2) {
        // The reversal for side 2 mirrors the one in CrossCurveAtSide, so knots and cross curves
        // run the same way: spans of 1 and then 3 along V become 3 and then 1.
        return HevKrRefPtr<KrxKnotVector>::Adopt(new KrxKnotVector(surface->GetKnotVectorV(), side == 2));
    }
    return HevKrRefPtr<KrxKnotVector>::Adopt(new KrxKnotVector(surface->GetKnotVectorU(), side == 3));
}

void RestoreSideOrientation(KrxNurbsDiPar* surface, int side) {
    if (surface == nullptr) {
        return;
    }
    switch (side) {
    case 0:
        surface->SwapUV();
        break;
    case 2:
        surface->ReverseV();
        break;
    case 3:
        // The swap must come first: it makes the cross direction U, which ReverseU then turns.
        // Reversed before the swap, U would still be the direction along the side.
        surface->SwapUV();
        surface->ReverseU();
        break;
    default:
        break;
    }
}

double NormalCurvatureAcrossSide(double t, const KrxNurbsDiPar* surface, int side, Krx3DVector* normal) {
    if (surface == nullptr || !CrossCurveValidSide(side)) {
        return 0.0;
    }
    double uv[2];
    CrossCurveSidePoint(*surface, side, t, uv);
    // The direction is that of the iso-curve leading inwards, which need not be perpendicular to
    // the side.
    const Krx2DVector direction = (side == 0 || side == 3) ? Krx2DVector(1.0, 0.0) : Krx2DVector(0.0, 1.0);
    const double kappa = surface->NormalCurvatureInDirection(uv, direction);
    if (normal != nullptr) {
        Krx3DPoint point;
        surface->EvaluatePointNormalTo(uv, point, *normal);
    }
    return kappa;
}

void ApplySectionContinuity(int continuity, int blendOption, KrxNurbsMonoForm* section, const Krx3DPoint& P,
                            Krx3DVector& n, const Krx3DVector& t, double kappa, double kappaPrime, bool greville,
                            bool keepCurvature) {
    MatchNurbsCurveStart(continuity, blendOption, section, P, n, t, kappa, kappaPrime, greville, keepCurvature);
}
