// The solve of the matching solver: boundary placement (stage A), the
// conditions on the cross iso-curves (stage B), the surface fit through
// their control points with its order passes (stage C), the rows restored
// far from the side and the orientation back.
//
// The solve works on a copy of the start surface turned so that the matched
// side is its V start row: U then runs along the side (in the side's own
// direction) and every cross iso-curve is a V iso-curve starting on the
// side.
#include "operators/surfaces/HevKrMatchingOperatorImpl316.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "kernel/continuity/KrxCrossCurveMatching.h"
#include "kernel/continuity/KrxEndControlPoints.h"
#include "kernel/continuity/KrxMatchOperator.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxLengthOp.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "operators/profile/HevKrCouplingImpl120.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

constexpr double kSolver316HalfPi = 1.57079632679489661923;
// Highest order the order choice along the side may give.
constexpr int kSolver316MaxOrder = 16;
// Length tolerance of the coupling between the boundary and the reference.
constexpr double kSolver316CouplingTolerance = 1e-5;

// Brings a surface into the solve's layout: the side becomes the V start row,
// U running along it.
void Solver316ToSideFrame(KrxNurbsDiPar& surface, int side) {
    switch (side) {
        case 0:
            surface.SwapUV();
            break;
        case 2:
            surface.ReverseV();
            break;
        case 3:
            surface.ReverseU();
            surface.SwapUV();
            break;
        default:
            break;
    }
}

HevKrTopBody* Solver316Body(HevKrTopObject* object) {
    return HevKrIsA<HevKrTopBody>(object) ? static_cast<HevKrTopBody*>(object) : nullptr;
}

Krx3DPoint Solver316ControlPoint(const KrxNurbsMonoForm& curve, int index) {
    Krx3DPoint p;
    curve.GetControlPoint(0, index, p);
    return p;
}

// Moves control point `index` of the cross curve to the position; with a
// positive blend option the following control points follow by a falling
// share (the last `blendOption` stay), otherwise only this one moves.
void Solver316MoveControlPoint(KrxNurbsMonoForm& curve, int index, const Krx3DPoint& position, int blendOption) {
    if (blendOption > 0) {
        PropagateControlPointMove(&curve, index, position, blendOption, false, false);
    }
    curve.SetControlPoint(0, index, position);
}

// Derivatives 1 to 3 of the curve at its start.
void Solver316StartDerivatives(const KrxNurbsMonoForm& curve, Krx3DVector& d1, Krx3DVector& d2, Krx3DVector& d3) {
    double p[3], a[3], b[3], c[3];
    curve.Evaluate(curve.GetStartParameter(), p, a, b, c);
    d1 = Krx3DVector(a[0], a[1], a[2]);
    d2 = Krx3DVector(b[0], b[1], b[2]);
    d3 = Krx3DVector(c[0], c[1], c[2]);
}

// How much the start derivative of the given order grows along `direction`
// per unit move of control point `index` along it: the start derivatives are
// linear in the control points, so one trial move measures it exactly.
double Solver316Sensitivity(KrxNurbsMonoForm& curve, int index, int derivative, const Krx3DVector& direction) {
    Krx3DVector before[3], after[3];
    Solver316StartDerivatives(curve, before[0], before[1], before[2]);
    const Krx3DPoint p = Solver316ControlPoint(curve, index);
    curve.SetControlPoint(0, index, p + direction);
    Solver316StartDerivatives(curve, after[0], after[1], after[2]);
    curve.SetControlPoint(0, index, p);
    return (after[derivative - 1] - before[derivative - 1]).Dot(direction);
}

// Third control point so that the cross curve's normal curvature along the
// unit normal m at its start is kappa (the tangent is not touched). It moves
// along m, or along the given direction when that leaves the tangent plane.
void Solver316PlaceCurvature(KrxNurbsMonoForm& curve, const Krx3DVector& m, double kappa, int blendOption,
                             const Krx3DVector* direction = nullptr) {
    if (curve.GetOrder() < 3 || curve.GetNumberOfControlPoints() < 3) {
        return;
    }
    Krx3DVector d1, d2, d3;
    Solver316StartDerivatives(curve, d1, d2, d3);
    Krx3DVector move = m;
    if (direction != nullptr && std::fabs(direction->Dot(m)) > 1e-6 * direction->Length()) {
        move = *direction;
    }
    // The height over the tangent plane per unit move along `move`.
    const double sensitivity = Solver316Sensitivity(curve, 2, 2, m) * move.Dot(m);
    if (std::fabs(sensitivity) < 1e-14) {
        return;
    }
    const double speed2 = d1.Dot(d1);
    const double delta = (kappa * speed2 - d2.Dot(m)) / sensitivity;
    Solver316MoveControlPoint(curve, 2, Solver316ControlPoint(curve, 2) + move * delta, blendOption);
}

// Fourth control point so that the arc-length derivative of the curvature
// in the plane of the tangent and m is kappaPrime at the start.
void Solver316PlaceCurvatureDerivative(KrxNurbsMonoForm& curve, const Krx3DVector& m, double kappaPrime,
                                       int blendOption) {
    if (curve.GetOrder() < 4 || curve.GetNumberOfControlPoints() < 4) {
        return;
    }
    Krx3DVector d1, d2, d3;
    Solver316StartDerivatives(curve, d1, d2, d3);
    const double speed = d1.Length();
    if (speed < 1e-12) {
        return;
    }
    const Krx3DVector t = d1 * (1.0 / speed);
    const double sensitivity = Solver316Sensitivity(curve, 3, 3, m);
    if (std::fabs(sensitivity) < 1e-14) {
        return;
    }
    // With x along the tangent and z along m (z' = 0 at the start):
    // dk/ds = z''' / x'^3 - 3 z'' x'' / x'^4.
    const double x2 = d2.Dot(t), z2 = d2.Dot(m);
    const double target = kappaPrime * speed * speed * speed + 3.0 * z2 * x2 / speed;
    const double delta = (target - d3.Dot(m)) / sensitivity;
    Solver316MoveControlPoint(curve, 3, Solver316ControlPoint(curve, 3) + m * delta, blendOption);
}

// Normal curvature of the surface at (u, v) along the 3-D direction, with
// its derivative per arc length along it; against the unit normal m.
void Solver316NormalCurvature(const KrxNurbsDiPar& surface, const Krx2DPoint& uv, const Krx3DVector& direction,
                              const Krx3DVector& m, double& curvature, double& slope) {
    const double at[2] = {uv[0], uv[1]};
    Krx2DDirection parameterDirection;
    surface.ParameterDirectionOfTangent(at, direction, parameterDirection);
    double perParameter = 0.0, perArcLength = 0.0;
    curvature = surface.NormalCurvatureInDirection(at, parameterDirection, &perParameter, &perArcLength);
    slope = perArcLength;
    double S[3], Su[3], Sv[3];
    surface.EvaluateRaw(at, true, true, S, Su, Sv);
    const Krx3DVector n = Krx3DVector(Su[0], Su[1], Su[2]).Cross(Krx3DVector(Sv[0], Sv[1], Sv[2]));
    if (n.Dot(m) < 0.0) {
        curvature = -curvature;
        slope = -slope;
    }
}

// The leg from a cross curve's first control point to its second turned
// about the side into the tangent plane with unit normal m: its part along
// the side stays, its part across the side keeps its length and lies in the
// plane, on the side of the plane's across direction it pointed to. Without
// a usable side direction the leg is projected onto the plane.
Krx3DVector Solver316LegInTangentPlane(const Krx3DVector& leg, const Krx3DVector& m, const Krx3DVector& side) {
    Krx3DVector t = side - m * side.Dot(m);
    if (t.Length() < 1e-12 * std::max(1.0, side.Length())) {
        return leg - m * leg.Dot(m);
    }
    t.Normalize();
    const Krx3DVector across = m.Cross(t);
    const Krx3DVector transverse = leg - t * leg.Dot(t);
    const double sense = transverse.Dot(across) < 0.0 ? -1.0 : 1.0;
    return t * leg.Dot(t) + across * (sense * transverse.Length());
}

// The leg moved along the direction d into the tangent plane with unit
// normal m; false (leg unchanged) when d runs within the plane.
bool Solver316LegAlongDirection(Krx3DVector& leg, const Krx3DVector& m, const Krx3DVector& d) {
    const double across = d.Dot(m);
    if (!(std::fabs(across) > 1e-6 * d.Length())) {
        return false;
    }
    leg = leg - d * (leg.Dot(m) / across);
    return true;
}

// Turns v about the unit axis by the angle.
Krx3DVector Solver316Rotate(const Krx3DVector& v, const Krx3DVector& axis, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0 - c));
}

int Solver316Level(const KrxEdgeConditionData& condition) {
    int level = 0, mode = 0;
    condition.GetContinuityAndMode(level, mode);
    return level;
}

// Inflections of a cross curve: sign changes of its curvature about the
// binormal that dominates along it, at dense samples, where the curvature on
// both sides is measurably off zero (a straight curve has none).
int Solver316Inflections(const KrxNurbsMonoForm& curve) {
    constexpr int kSamples = 200;
    const double a = curve.GetStartParameter();
    const double b = curve.GetEndParameter();
    std::vector<Krx3DVector> binormals;
    double largest = 0.0;
    double length = 0.0;
    Krx3DPoint previous;
    for (int k = 0; k <= kSamples; ++k) {
        double p[3], d1[3], d2[3];
        curve.Evaluate(a + (b - a) * k / kSamples, p, d1, d2);
        const Krx3DPoint at(p[0], p[1], p[2]);
        if (k > 0) {
            length += at.DistanceTo(previous);
        }
        previous = at;
        const Krx3DVector first(d1[0], d1[1], d1[2]);
        const Krx3DVector second(d2[0], d2[1], d2[2]);
        const double speed = first.Length();
        const Krx3DVector binormal = speed > 0.0 ? first.Cross(second) * (1.0 / (speed * speed * speed))
                                                 : Krx3DVector(0.0, 0.0, 0.0);
        binormals.push_back(binormal);
        largest = std::max(largest, binormal.Length());
    }
    Krx3DVector dominant(0.0, 0.0, 0.0);
    for (const Krx3DVector& binormal : binormals) {
        dominant = dominant + (binormal.Dot(dominant) < 0.0 ? -binormal : binormal);
    }
    if (!(dominant.Length() > 0.0) || !(largest > 0.0)) {
        return 0;
    }
    dominant.Normalize();
    // Curvature that bends the curve by less than a millionth of its length
    // is rounding, not a bend.
    const double floor = std::max(1e-3 * largest, length > 0.0 ? 1e-6 / length : 0.0);
    int changes = 0;
    int sign = 0;
    for (const Krx3DVector& binormal : binormals) {
        const double k = binormal.Dot(dominant);
        if (std::fabs(k) <= floor) {
            continue;
        }
        const int now = k > 0.0 ? 1 : -1;
        if (sign != 0 && now != sign) {
            ++changes;
        }
        sign = now;
    }
    return changes;
}

// The direction across the side a free corner's leg takes: where the corner's
// own cross curve (an unmatched boundary of the surface) lies in a plane, the
// line that plane cuts from the tangent plane, so that the boundary stays in
// it; otherwise the reference's direction across the side there. Null when
// neither gives one.
Krx3DVector Solver316FreeCornerDirection(const KrxNurbsMonoForm& corner, const Krx3DVector& m,
                                         const Krx3DVector& referenceCross, double tolerance) {
    const int n = corner.GetNumberOfControlPoints();
    Krx3DVector none(0.0, 0.0, 0.0);
    if (n < 2) {
        return referenceCross;
    }
    Krx3DPoint p0;
    Krx3DPoint p1;
    corner.GetControlPoint(0, 0, p0);
    corner.GetControlPoint(0, 1, p1);
    const Krx3DVector leg = p1 - p0;
    if (!(leg.Length() > 0.0)) {
        return referenceCross;
    }
    // The control point farthest from the first leg's line spans the plane.
    Krx3DVector farthest = none;
    double farDistance = 0.0;
    for (int k = 2; k < n; ++k) {
        Krx3DPoint q;
        corner.GetControlPoint(0, k, q);
        const Krx3DVector w = q - p0;
        const double d = w.Cross(leg).Length() / leg.Length();
        if (d > farDistance) {
            farDistance = d;
            farthest = w;
        }
    }
    if (farDistance > tolerance) {
        Krx3DVector normal = leg.Cross(farthest);
        normal.Normalize();
        bool planar = true;
        for (int k = 2; k < n && planar; ++k) {
            Krx3DPoint q;
            corner.GetControlPoint(0, k, q);
            planar = std::fabs((q - p0).Dot(normal)) <= tolerance;
        }
        const Krx3DVector cut = normal.Cross(m);
        if (planar && cut.Length() > 1e-6) {
            return cut.GetNormalized();
        }
    }
    return referenceCross.Length() > 0.0 ? referenceCross.GetNormalized() : none;
}

// Per sample of stage B: the cross iso-curve and the reference data.
struct Solver316Sample {
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    Krx3DPoint point;
    Krx3DVector normal;
    Krx3DVector along;
    Krx3DVector cross;
    Krx3DVector alongSecond;
    Krx3DVector crossSecond;
    Krx3DVector boundaryTangent;
    Krx3DVector boundarySecond;
    Krx2DPoint uv;
    HevKrRefPtr<KrxNurbsDiPar> surface;
};

}  // namespace

HevKrMatchingOperatorImpl316::HevKrMatchingOperatorImpl316(HevKrConfig* config) : HevKrMatchingOperatorImpl(config) {}

HevKrMatchingOperatorImpl316::~HevKrMatchingOperatorImpl316() = default;

bool HevKrMatchingOperatorImpl316::RunInside() { return false; }

bool HevKrMatchingOperatorImpl316::Solve(HevKrTopObject* referenceEdge) {
    HevKrTopBody* body = Solver316Body(SurfaceBody.Get());
    if (body == nullptr) {
        return false;
    }
    // Settings no solve can honour: nothing is changed.
    if (!(DistanceTolerance > 0.0) || !(AngleTolerance > 0.0) || !(CurvatureTolerance > 0.0) ||
        !(G3Tolerance > 0.0) || Continuity < 0 || Continuity > 3) {
        return false;
    }
    HevKrRefPtr<KrxNurbsDiPar> start;
    if (UseResult && Result) {
        start = Result;
    } else {
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        body->GetSurfaces(surfaces);
        if (!surfaces.empty()) {
            start = surfaces.front();
        }
    }
    if (!start || start->GetDimension() != 3 || start->IsRational()) {
        return false;
    }
    const ReferenceWalkScope walk(*this);

    HevKrRefPtr<KrxWire> wire;
    HevKrTopObject* edgeObject = (ReferenceBody || SurfaceBody) ? referenceEdge : nullptr;
    if (HevKrTopBody* edgeBody = Solver316Body(edgeObject)) {
        edgeBody->GetOrientedEdgeWire(wire);
    }
    PerCurveFlags.assign(static_cast<std::size_t>(wire ? std::max(1, wire->GetCurveCount()) : 1), 0);
    if (!MatchingEdge || !wire || wire->GetCurveCount() == 0) {
        return false;
    }

    const int side = NearestSideOfEdge(start.Get(), MatchingEdge.Get());
    if (side < 0 || side > 3) {
        return false;
    }
    MatchedSide = side;
    auto boundary = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(start->GetBoundaryCurve(side));
    if (!boundary) {
        return false;
    }
    int orientation = 1;
    RelativeOrientation(boundary.Get(), referenceEdge, orientation);
    m_lastOrientation = orientation;
    auto coupling = HevKrRefPtr<HevKrCouplingImpl>::Adopt(
        CreateCurveWireCoupling(boundary.Get(), wire.Get(), orientation, kSolver316CouplingTolerance));

    // The surface the cross curves are cut from, and a copy of it with the
    // side as its V start row.
    auto surface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*start));
    auto work = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*start));
    Solver316ToSideFrame(*work, side);
    const KrxKnotVector initialAlong(boundary->GetKnotVectorConst());
    HevKrRefPtr<KrxKnotVector> crossKnots = CrossKnotVectorForSide(surface.Get(), side);
    if (!crossKnots) {
        return false;
    }
    KrxKnotVector across(*crossKnots);
    KrxKnotVector along(initialAlong);
    switch (LongOrderMode) {
        case 1:
            if (AddMaxLongOrder >= 1) {
                along.SetOrder(std::min(AddMaxLongOrder, kSolver316MaxOrder));
            }
            break;
        case 2: {
            int largest = 0;
            if (HevKrTopBody* referenceBody = Solver316Body(ReferenceBody.Get())) {
                std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
                referenceBody->GetSurfaces(surfaces);
                for (const auto& s : surfaces) {
                    if (s) largest = std::max({largest, s->GetOrderU(), s->GetKnotVectorV().GetOrder()});
                }
            }
            if (largest > along.GetOrder()) along.SetOrder(std::min(largest, kSolver316MaxOrder));
            break;
        }
        case 4:
            along.SetOrder(std::min(along.GetOrder() + std::max(0, AddMaxLongOrder), kSolver316MaxOrder));
            break;
        default:
            break;
    }
    m_lastLongOrder = along.GetOrder();

    std::vector<double> parameters;
    if (ToleranceMode == 1) {
        along.GetSampleParameters(parameters, 2, true, 0, 40);
    } else {
        along.GetSampleParameters(parameters, 1, true, 0, 0);
    }
    const int n = static_cast<int>(parameters.size());
    m_lastSampleCount = n;
    m_lastFitCount = 0;
    if (n < 2) {
        return false;
    }
    HevKrTopBody* referenceBody = Solver316Body(ReferenceBody.Get());

    // ---- stage A: the boundary onto the reference
    bool boundaryPlaced = false;
    if (ParamFlag > 0) {
        std::vector<double> points, cumulative;
        std::vector<Krx2DPoint> uvs;
        int kind = ParamFlag == 2 ? 1 : 2;
        bool everyUv = true;
        HevKrRefPtr<HevKrTopFace> firstFace;
        double previousWire = 0.0;
        Krx2DPoint previousUv;
        for (int i = 0; i < n; ++i) {
            double w = 0.0;
            int j = 0;
            coupling->Map(parameters[static_cast<std::size_t>(i)], 0, w, j);
            Krx3DPoint R;
            Krx3DVector normal, cross;
            double k = 0.0, k1 = 0.0, k2 = 0.0;
            HevKrRefPtr<HevKrTopFace> face;
            Krx2DPoint uv;
            EvaluateReferenceEdge(nullptr, w, j, wire.Get(), R, normal, cross, k, k1, k2, face, uv);
            if (!face) {
                kind = 1;
            }
            const double chained = wire->CurveToWireParameter(j, w);
            if (i == 0) {
                cumulative.push_back(0.0);
                firstFace = face;
            } else if (kind == 2) {
                cumulative.push_back(cumulative.back() + uv.DistanceTo(previousUv));
            } else {
                cumulative.push_back(cumulative.back() + std::fabs(chained - previousWire));
            }
            previousWire = chained;
            previousUv = uv;
            points.insert(points.end(), R.GetData(), R.GetData() + 3);
            if (kind == 2 && face && firstFace && (face.Get() == firstFace.Get() || face->IsEqual(firstFace.Get()))) {
                uvs.push_back(uv);
            } else {
                everyUv = false;
            }
        }
        if (kind == 2 && everyUv && firstFace && static_cast<int>(uvs.size()) == n) {
            Krx2DBox box;
            firstFace->GetParameterBox(box);
            double a0 = uvs[0][0], a1 = a0, b0 = uvs[0][1], b1 = b0;
            for (const Krx2DPoint& p : uvs) {
                a0 = std::min(a0, p[0]);
                a1 = std::max(a1, p[0]);
                b0 = std::min(b0, p[1]);
                b1 = std::max(b1, p[1]);
            }
            int iso = 0, isoSide = 0;
            const int runsAlong = ClassifyBoundarySide(box.GetMin()[0], box.GetMin()[1], box.GetMax()[0],
                                                       box.GetMax()[1], a0, b0, a1, b1, iso, isoSide, 0.001);
            const int coordinate = runsAlong == 1 ? 0 : 1;
            for (int i = 1; i < n; ++i) {
                const auto k = static_cast<std::size_t>(i);
                cumulative[k] = cumulative[k - 1] + std::fabs(uvs[k][coordinate] - uvs[k - 1][coordinate]);
            }
        }
        const double first = along.GetFirstKnot(), last = along.GetLastKnot();
        if (cumulative.back() - cumulative.front() < 0.001) {
            for (int i = 0; i < n; ++i) {
                cumulative[static_cast<std::size_t>(i)] = first + (last - first) * i / (n - 1);
            }
        } else {
            RescaleParameterVector(cumulative, first, last);
        }
        HevKrRefPtr<KrxNurbsMonoForm> fitted;
        auto fitBoundary = [&](const KrxKnotVector& knots) {
            auto fitting = HevKrRefPtr<KrxMonoFormFitting>::Adopt(
                new KrxMonoFormFitting(knots, 3, 1, n, cumulative, points, 1));
            double deviation = -1.0;
            fitted.Reset();
            if (fitting->Solve()) fitting->GetResult(fitted, &deviation);
            return deviation;
        };
        if (LongOrderMode == 4) {
            const int passes = std::max(0, std::min(AddMaxLongOrder, kSolver316MaxOrder - initialAlong.GetOrder()));
            for (int k = 0; k <= passes; ++k) {
                KrxKnotVector raised(initialAlong);
                raised.SetOrder(std::min(initialAlong.GetOrder() + k, kSolver316MaxOrder));
                const double deviation = fitBoundary(raised);
                if (fitted && deviation >= 0.0 && deviation < DistanceTolerance) break;
            }
        } else {
            fitBoundary(along);
        }
        if (!fitted) {
            return false;
        }
        // The surface carries the fitted curve as its boundary row: refitted
        // along the side first when it has fewer control points there.
        if (fitted->CheckControlPoints(true, nullptr)) {
            const bool alongU = side == 1 || side == 2;
            const int count = alongU ? surface->GetNumberOfControlPointsU() : surface->GetNumberOfControlPointsV();
            auto carrier = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*surface));
            if (count < fitted->GetNumberOfControlPoints()) {
                double deviation = 0.0;
                carrier->RefitOnKnotVector(fitted->GetKnotVectorConst(), deviation, alongU ? 0 : 1, 0);
            }
            KrxMatchOperator placement(HevKrRefPtr<KrxNurbsDiPar>(carrier.Get()).Detach(), side,
                                       HevKrRefPtr<KrxNurbsMonoForm>(fitted.Get()).Detach(), BlendOption);
            HevKrRefPtr<KrxNurbsDiPar> changed;
            if (placement.Run()) changed = placement.GetResult();
            if (changed) {
                if (Continuity == 0) {
                    Result = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*changed));
                    return true;
                }
                surface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*changed));
                work = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*changed));
                Solver316ToSideFrame(*work, side);
                boundary = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetBoundaryCurve(side));
                if (!boundary) {
                    return false;
                }
                coupling->SetSourceCurve(boundary.Get());
                boundaryPlaced = true;
            }
        }
    }

    // ---- stage B: conditions on the cross iso-curves
    std::vector<Solver316Sample> samples;
    samples.reserve(static_cast<std::size_t>(n));
    int faceChoice = -1;
    HevKrRefPtr<HevKrTopFace> face;
    const bool planeMatching = PlaneMatchingActivated != 0;
    const double planeTurn = PlaneMatchAngle - kSolver316HalfPi;
    // Inside modes 1 and 4 hand the inside direction to the conditions.
    const bool insideAlong =
        !planeMatching && (InsideMode == 1 || InsideMode == 4) && InsideDirection.Length() > 1e-12;
    for (int i = 0; i < n; ++i) {
        const double u = parameters[static_cast<std::size_t>(i)];
        Solver316Sample sample;
        sample.curve = CrossCurveAtSide(u, surface.Get(), side, &sample.boundaryTangent, &sample.boundarySecond);
        if (!sample.curve) {
            return false;
        }
        if (CrossOrderMode == 1 || CrossOrderMode == 3) {
            const int wanted = CrossOrderMode == 1 ? AddCrossOrder : 2 * Continuity + 2;
            const int raise = std::min(wanted, kSolver316MaxOrder) - sample.curve->GetOrder();
            if (raise > 0) sample.curve->ElevateOrder(raise);
            if (i == 0) across = sample.curve->GetKnotVectorConst();
        }
        double w = 0.0;
        int j = 0;
        coupling->Map(u, 0, w, j);
        Krx3DVector startLeg = Solver316ControlPoint(*sample.curve, 1) - Solver316ControlPoint(*sample.curve, 0);
        // Each sample looks for its own face of the reference body (a face
        // handed in is kept, so a body's face is searched afresh); a change
        // of face decides the face choice again.
        HevKrRefPtr<HevKrTopFace> previous = face;
        if (referenceBody != nullptr) face.Reset();
        if (!EvaluateReferenceAt(w, j, wire.Get(), startLeg, faceChoice, face, sample.point, sample.normal,
                                 sample.along, sample.cross, sample.alongSecond, sample.crossSecond, sample.uv)) {
            return false;
        }
        if (referenceBody != nullptr && previous && face && !face->IsEqual(previous.Get())) {
            faceChoice = -1;
            EvaluateReferenceAt(w, j, wire.Get(), startLeg, faceChoice, face, sample.point, sample.normal,
                                sample.along, sample.cross, sample.alongSecond, sample.crossSecond, sample.uv);
        }
        if (face) face->GetSurfaceCached(sample.surface, true);

        // Curvature pass with a moved reference point: toward the iso-curve's
        // start by the offset, or by the offset as arc length along the
        // reference's iso-line, away from the nearer end of its domain.
        if (TwoStageMode == 3 && TwoStageValue >= 0.0) {
            const Krx3DPoint isoStart = Solver316ControlPoint(*sample.curve, 0);
            if (TwoStageOption == 1) {
                const Krx3DVector toStart = isoStart - sample.point;
                if (toStart.Length() > 1e-12) sample.point = sample.point + toStart.GetNormalized() * TwoStageValue;
            } else if (TwoStageOption == 2 && face) {
                HevKrRefPtr<KrxNurbsDiPar> trimmed;
                face->GetTrimmedSurfaceCached(trimmed, true);
                if (!trimmed) trimmed = sample.surface;
                if (trimmed) {
                    const int direction = faceChoice == 1 ? 0 : 1;
                    const double fixed = direction == 1 ? sample.uv[0] : sample.uv[1];
                    const double running = direction == 1 ? sample.uv[1] : sample.uv[0];
                    auto length = HevKrRefPtr<KrxIsoCurveLength>::Adopt(
                        new KrxIsoCurveLength(trimmed.Get(), fixed, direction, 0, 0.001));
                    const double a = length->GetStartParameter(), b = length->GetEndParameter();
                    const double sign = running - a < b - running ? 1.0 : -1.0;
                    const double moved = length->ParameterAtLength(running, sign * TwoStageValue);
                    const double at[2] = {direction == 1 ? fixed : moved, direction == 1 ? moved : fixed};
                    trimmed->EvaluatePointNormalTo(at, sample.point, sample.normal);
                    sample.uv = Krx2DPoint(at[0], at[1]);
                }
            }
        }

        // Curvature pass, sub-mode 0: the side stays where it is and its
        // tangent plane is the one through the side's tangent and the
        // direction to the reference point.
        if (TwoStageMode > 0 && TwoStageOption == 0) {
            Krx3DVector toward, difference;
            if (InPlaneDirection(sample.point, Solver316ControlPoint(*sample.curve, 0), sample.boundaryTangent, toward,
                                 difference) > 0.001 &&
                std::fabs(toward.Length() - 1.0) < 1e-9) {
                sample.normal = toward.Dot(sample.normal) < 0.0 ? -toward : toward;
            }
        }

        // The normal the conditions hold: with plane matching the plane's
        // normal turned about the along vector, and the surface's own normal
        // then lies across it.
        // A target direction across the side, when one is asked: the face's
        // cross vector (inside mode 2), the direction in the face across the
        // wire (inside mode 3), or under plane matching with both edge
        // conditions set the turned normal.
        Krx3DVector conditionNormal = sample.normal;
        bool hasTarget = false;
        Krx3DVector target;
        if (planeMatching) {
            Krx3DVector axis = sample.along.GetNormalized();
            Krx3DVector turned = std::fabs(planeTurn) > 0.001 ? Solver316Rotate(sample.normal, axis, planeTurn)
                                                               : sample.normal;
            const Krx3DVector product = sample.along.Cross(turned);
            if (product.Length() > 0.001) conditionNormal = product.GetNormalized();
            if (Solver316Level(StartCondition) > 0 && Solver316Level(EndCondition) > 0) {
                target = turned;
                hasTarget = true;
            }
        } else if (InsideMode == 2) {
            target = sample.cross;
            hasTarget = true;
        } else if (InsideMode == 3) {
            target = sample.along.Cross(sample.normal);
            if (target.Dot(sample.cross) < 0.0) target = -target;
            hasTarget = true;
        }
        sample.normal = conditionNormal;

        if (i >= 2) {
            const Solver316Sample& before = samples.back();
            if (sample.along.Dot(before.along) < 0.0) sample.along = -sample.along;
            if (sample.normal.Dot(before.normal) < 0.0) sample.normal = -sample.normal;
        }

        KrxNurbsMonoForm& curve = *sample.curve;
        const int controlPoints = curve.GetNumberOfControlPoints();
        const Krx3DPoint start0 = Solver316ControlPoint(curve, 0);
        const Krx3DVector startLeg1 = controlPoints >= 2 ? Solver316ControlPoint(curve, 1) - start0 : Krx3DVector();
        const Krx3DVector startLeg2 = controlPoints >= 3 ? Solver316ControlPoint(curve, 2) - start0 : Krx3DVector();
        const bool position = !KeepPosition && TwoStageMode <= 0;
        if (position) {
            Solver316MoveControlPoint(curve, 0, sample.point, BlendOption);
        }
        if (!KeepTangent && Continuity >= 1 && controlPoints >= 2) {
            // The conditions shape the cross curve's start as it was before
            // its first point moved: moving only that point would leave the
            // leg to the second one pointing back over the side wherever the
            // point travels farther than the leg is long (a fold, whose
            // normal turns freely between the samples), or lying almost
            // along the side wherever it slides along it.
            const Krx3DPoint P0 = Solver316ControlPoint(curve, 0);
            if (hasTarget && target.Length() > 1e-12) {
                // The leg along the target direction, its length along it kept.
                const Krx3DVector t = target.GetNormalized();
                Solver316MoveControlPoint(curve, 1, P0 + t * startLeg1.Dot(t), BlendOption);
            } else {
                // Inside modes 1 and 4 move the leg along the inside
                // direction into the tangent plane.
                Krx3DVector leg = startLeg1;
                if (!(insideAlong && Solver316LegAlongDirection(leg, sample.normal, InsideDirection))) {
                    // About the side where it now runs: the reference's along
                    // direction, or its own tangent where it stayed.
                    leg = Solver316LegInTangentPlane(startLeg1, sample.normal,
                                                     position ? sample.along : sample.boundaryTangent);
                }
                Solver316MoveControlPoint(curve, 1, P0 + leg, BlendOption);
            }
            // Within the reach of a curvature condition the third point keeps
            // its place relative to the first; the curvature step then sets
            // its height over the tangent plane.
            if (Continuity >= 2 && controlPoints >= 3) {
                Solver316MoveControlPoint(curve, 2, P0 + startLeg2, BlendOption);
            }
        }
        samples.push_back(sample);
    }

    // A curvature derivative needs a fourth control point across the side.
    if (Continuity >= 3 && across.GetOrder() < 4) {
        return false;
    }
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> sections;
    Vectors boundaryTangents, referenceTangents, referenceNormals, referenceSeconds, referenceMixed,
        boundarySeconds;
    for (const Solver316Sample& s : samples) {
        sections.push_back(s.curve);
        boundaryTangents.push_back(s.boundaryTangent);
        referenceTangents.push_back(s.cross);
        referenceNormals.push_back(s.normal);
        referenceSeconds.push_back(s.crossSecond);
        referenceMixed.push_back(s.alongSecond);
        boundarySeconds.push_back(s.boundarySecond);
    }
    // Edge conditions at the ends of the side: the tangent across the side
    // at the corner is the condition's own (mode 0), under plane matching the
    // end sample's turned normal, otherwise the reference face's cross
    // direction at the end sample.
    // Mode 2 (outside a curvature pass) takes the start tangent of the
    // projection of the surface's own iso-curve at that end onto the
    // reference, the reference face's cross direction when that fails.
    auto edgeTangent = [&](const KrxEdgeConditionData& condition, const Solver316Sample& end, double at) {
        int level = 0, mode = 0;
        condition.GetContinuityAndMode(level, mode);
        Krx3DVector tangent = end.cross;
        if (planeMatching) {
            tangent = end.normal.Cross(end.along).Cross(end.normal);
        } else if (mode == 0) {
            condition.GetTangent(tangent);
        } else if (mode == 2 && TwoStageMode <= 0 && end.surface) {
            HevKrRefPtr<KrxNurbsMonoForm> iso = CrossCurveAtSide(at, surface.Get(), side, nullptr);
            Krx3DVector projected;
            if (iso && ProjectFirstIsoCurve(*iso, *end.surface, end.uv, projected)) {
                tangent = projected;
            }
        }
        if (TwoStageMode > 0) {
            // A curvature pass holds its own tangent plane at each sample
            // (in sub-mode 0 the one through the side and the reference
            // point, whose normal the in-plane direction's cross product
            // gave): the corner tangent is rebuilt into the end sample's
            // plane, m x (t x m), so that the corner keeps it. Where the
            // tangent stands on that plane, the direction in it across the
            // side, m x b, turned like the cross curve's leg.
            const Krx3DVector m = end.normal.GetNormalized();
            Krx3DVector rebuilt = m.Cross(tangent.Cross(m));
            if (!(rebuilt.Length() > 1e-9 * std::max(1.0, tangent.Length()))) {
                rebuilt = m.Cross(end.boundaryTangent);
                const Krx3DVector leg = Solver316ControlPoint(*end.curve, 1) - Solver316ControlPoint(*end.curve, 0);
                if (rebuilt.Dot(leg) < 0.0) rebuilt = -rebuilt;
            }
            if (rebuilt.Length() > 1e-12) tangent = rebuilt;
        }
        return tangent.GetNormalized();
    };
    // In a tangent matching a corner without edge condition keeps the
    // unmatched boundary that ends there in its plane (or runs it on along
    // the reference's across direction): turning the corner leg about the
    // side alone would push that boundary out along the side wherever the
    // side meets it askew. (A curvature matching keeps the legs as turned
    // about the side: its curvature rows follow them.)
    const bool freeCorners = Continuity == 1 && !KeepTangent && !planeMatching && !insideAlong && InsideMode != 2 &&
                             InsideMode != 3 && TwoStageMode <= 0;
    for (int end = 0; end < 2; ++end) {
        const KrxEdgeConditionData& condition = end == 0 ? StartCondition : EndCondition;
        const Solver316Sample& corner = end == 0 ? samples.front() : samples.back();
        const double at = end == 0 ? parameters.front() : parameters.back();
        if (Solver316Level(condition) > 0 && Continuity >= 1) {
            ApplyEdgeTangent(end == 0, edgeTangent(condition, corner, at), parameters, boundaryTangents,
                             referenceNormals, sections);
        } else if (freeCorners && Solver316Level(condition) == 0) {
            HevKrRefPtr<KrxNurbsMonoForm> own = CrossCurveAtSide(at, surface.Get(), side, nullptr);
            const Krx3DVector direction =
                own ? Solver316FreeCornerDirection(*own, corner.normal.GetNormalized(), corner.cross, DistanceTolerance)
                    : corner.cross;
            if (direction.Length() > 0.0) {
                // Only the legs turn: the rows beyond stay where a drag rule
                // does not move them.
                const int blendOption = BlendOption;
                BlendOption = -1;
                ApplyEdgeTangent(end == 0, direction, parameters, boundaryTangents, referenceNormals, sections);
                BlendOption = blendOption;
            }
        }
    }
    // A tangent condition that turns a cross curve's leg while its further
    // rows stay gives it a turn back where the leg meets them: an inflection
    // the curve did not have. Then the move of the leg is carried on to the
    // rows beyond it with a share falling linearly to none at the far
    // boundary row, which stays, at every sample alike.
    m_draggedAcross = false;
    if (Continuity == 1 && !KeepTangent && BlendOption < 0) {
        bool gained = false;
        std::vector<HevKrRefPtr<KrxNurbsMonoForm>> originals;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            originals.push_back(CrossCurveAtSide(parameters[i], surface.Get(), side, nullptr));
            const HevKrRefPtr<KrxNurbsMonoForm>& original = originals.back();
            if (original && original->GetNumberOfControlPoints() == samples[i].curve->GetNumberOfControlPoints() &&
                Solver316Inflections(*samples[i].curve) > Solver316Inflections(*original)) {
                gained = true;
            }
        }
        for (std::size_t i = 0; gained && i < samples.size(); ++i) {
            KrxNurbsMonoForm& curve = *samples[i].curve;
            const HevKrRefPtr<KrxNurbsMonoForm>& original = originals[i];
            const int count = curve.GetNumberOfControlPoints();
            if (!original || original->GetNumberOfControlPoints() != count || count < 4) {
                continue;
            }
            const Krx3DVector moved = Solver316ControlPoint(curve, 1) - Solver316ControlPoint(*original, 1);
            for (int k = 2; k < count - 1; ++k) {
                const double share = static_cast<double>(count - 1 - k) / (count - 2);
                curve.SetControlPoint(0, k, Solver316ControlPoint(*original, k) + moved * share);
            }
            m_draggedAcross = true;
        }
    }
    if (ExactG1 > 0 && !planeMatching && Continuity >= 1 && (!MatchMaxContinuity || Continuity == 1)) {
        ExactG1Pass(ExactG1, FactorMode, BlendOption, parameters, boundaryTangents, referenceTangents, sections);
    }

    // G2 and G3: the normal curvature across the side and its slope, those
    // of the reference along each cross curve's own start direction.
    const bool bothEdgesCurved = Solver316Level(StartCondition) >= 2 && Solver316Level(EndCondition) >= 2;
    const bool curvatureStep = Continuity >= 2 && (!planeMatching || bothEdgesCurved);
    if (curvatureStep) {
        std::vector<double> slopes(samples.size(), 0.0);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            Solver316Sample& s = samples[i];
            KrxNurbsMonoForm& curve = *s.curve;
            Krx3DVector d1, d2, d3;
            Solver316StartDerivatives(curve, d1, d2, d3);
            if (KeepTangent) {
                // The tangent stayed: the normal is the one of the plane the
                // cross curve's leg and the reference's along vector span.
                Krx3DVector normal = d1.Cross(s.along);
                if (normal.Length() > 1e-12) {
                    normal.Normalize();
                    s.normal = normal.Dot(s.normal) < 0.0 ? -normal : normal;
                }
            }
            double kappa = 0.0, slope = 0.0;
            if (TwoStageMode > 0 && TwoStageOption == 0) {
                kappa = 0.0;
            } else if (planeMatching) {
                // Against a plane the surface keeps its own curvature across.
                Krx3DVector ownNormal;
                kappa = NormalCurvatureAcrossSide(parameters[i], start.Get(), side, &ownNormal);
                if (ownNormal.Dot(s.normal) < 0.0) kappa = -kappa;
            } else if (s.surface) {
                Solver316NormalCurvature(*s.surface, s.uv, d1.GetNormalized(), s.normal, kappa, slope);
            }
            slopes[i] = slope;
            Solver316PlaceCurvature(curve, s.normal, kappa, BlendOption, insideAlong ? &InsideDirection : nullptr);
        }
        // The edge conditions of level 2 and above: the corner's cross curve
        // bends within the tangent plane as the condition asks (mode 0 its
        // own curvature and direction; under plane matching none, about the
        // side's tangent; otherwise as the reference face's parameter line
        // most transversal to the side bends there).
        for (int end = 0; end < 2; ++end) {
            const KrxEdgeConditionData& condition = end == 0 ? StartCondition : EndCondition;
            int level = 0, mode = 0;
            condition.GetContinuityAndMode(level, mode);
            if (level <= 1) continue;
            const Solver316Sample& s = end == 0 ? samples.front() : samples.back();
            double factor = 0.0;
            Krx3DVector direction = s.boundaryTangent;
            if (planeMatching) {
                factor = 0.0;
            } else if (mode == 0) {
                factor = condition.GetCurvature(direction);
            } else if (s.surface) {
                int choice = 0;
                Krx3DVector first, second, third;
                GetPartialDerivatives(s.surface.Get(), s.uv, s.boundaryTangent, choice, first, second, third);
                PerpendicularComponent(first, second, s.normal, factor, direction);
            }
            ApplyEdgeCurvature(end == 0, factor, direction, parameters, boundaryTangents, referenceNormals, sections,
                               BlendOption);
        }
        if (ExactG2 > 0 && !planeMatching) {
            ExactG2Pass(ExactG2, FactorMode, BlendOption, parameters, referenceTangents, boundaryTangents,
                        referenceSeconds, referenceMixed, boundarySeconds, sections);
        }
        if (Continuity >= 3) {
            for (std::size_t i = 0; i < samples.size(); ++i) {
                Solver316PlaceCurvatureDerivative(*samples[i].curve, samples[i].normal, slopes[i], BlendOption);
            }
        }
    }

    // ---- stage C: the surface through the control points of the iso-curves
    const int forms = across.GetNumberOfControlPoints();
    std::vector<double> coordinates;
    coordinates.reserve(static_cast<std::size_t>(n * forms * 3));
    // Rows across that no condition moved at any sample: where the surface
    // keeps its knots along the side they stay exactly the start's rows.
    std::vector<bool> rowUntouched(static_cast<std::size_t>(forms), work->GetNumberOfControlPointsV() == forms);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Solver316Sample& s = samples[i];
        if (s.curve->GetNumberOfControlPoints() != forms) {
            return false;
        }
        HevKrRefPtr<KrxNurbsMonoForm> original = CrossCurveAtSide(parameters[i], surface.Get(), side, nullptr);
        for (int f = 0; f < forms; ++f) {
            const Krx3DPoint p = Solver316ControlPoint(*s.curve, f);
            coordinates.insert(coordinates.end(), p.GetData(), p.GetData() + 3);
            if (!original || original->GetNumberOfControlPoints() != forms ||
                !(Solver316ControlPoint(*original, f) == p)) {
                rowUntouched[static_cast<std::size_t>(f)] = false;
            }
        }
    }
    if (LongOrderMode == 2 && faceChoice != -1) {
        along = initialAlong;
        int order = 4;
        if (samples.front().surface) {
            order = faceChoice == 1 ? samples.front().surface->GetOrderU()
                                    : samples.front().surface->GetKnotVectorV().GetOrder();
        }
        if (order > along.GetOrder()) along.SetOrder(std::min(order, kSolver316MaxOrder));
    }
    const double smoothing = ParamFlag == 0 ? FittingTolerance : 1e-5;
    // One fit on the knot vector along the side: a plain solve, or with
    // tolerance mode 1 a fit to the distance tolerance with parameter
    // correction, the samples' normals as end conditions of their rows.
    std::vector<double> endNormals;
    for (const Solver316Sample& s : samples) {
        endNormals.insert(endNormals.end(), s.normal.GetData(), s.normal.GetData() + 3);
    }
    auto fitOnce = [&](const KrxKnotVector& knots, HevKrRefPtr<KrxNurbsDiPar>& out, bool iterate) {
        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, knots, across, 3, forms, n, parameters, coordinates, &Config);
        out.Reset();
        if (!fitting) return;
        fitting->SetSmoothing(smoothing, 0, 4);
        ++m_lastFitCount;
        if (!iterate) {
            if (fitting->Solve()) fitting->GetResultSurface(out);
            return;
        }
        if (Continuity > 0) fitting->SetEndTangents(1, n, endNormals.data());
        fitting->SetParameterCorrectionMode(1);
        if (fitting->FitSurface(DistanceTolerance, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0,
                                AngleTolerance, 0.1, 0.0, 0)) {
            fitting->GetResultSurface(out);
        }
    };
    HevKrRefPtr<KrxNurbsDiPar> fitted;
    if (LongOrderMode == 4) {
        // Orders above the highest are never tried, so the passes end there.
        const int passes = std::max(0, std::min(AddMaxLongOrder, kSolver316MaxOrder - initialAlong.GetOrder()));
        for (int k = 0; k <= passes; ++k) {
            KrxKnotVector raised(initialAlong);
            raised.SetOrder(std::min(initialAlong.GetOrder() + k, kSolver316MaxOrder));
            HevKrRefPtr<KrxNurbsDiPar> candidate;
            fitOnce(raised, candidate, false);
            if (!candidate) {
                break;  // the previous order's surface stands
            }
            fitted = candidate;
            along = raised;
            if (k == passes) break;
            auto oriented = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*candidate));
            RestoreSideOrientation(oriented.Get(), side);
            double d = -1.0, a = -1.0, c = -1.0, g = -1.0;
            MeasureResult(referenceEdge, oriented.Get(), d, a, c, g);
            if (d >= 0.0 && d < DistanceTolerance) break;
        }
    }
    if (ToleranceMode == 1) {
        HevKrRefPtr<KrxNurbsDiPar> iterated;
        fitOnce(along, iterated, true);
        if (iterated) fitted = iterated;
    } else if (LongOrderMode != 4) {
        fitOnce(along, fitted, false);
    }
    if (!fitted) {
        return false;
    }
    if (boundaryPlaced && fitted->GetNumberOfControlPointsU() == boundary->GetNumberOfControlPoints()) {
        for (int i = 0; i < fitted->GetNumberOfControlPointsU(); ++i) {
            fitted->SetControlPoint(i, 0, Solver316ControlPoint(*boundary, i));
        }
    }
    if (fitted->GetKnotVectorU().IsEqual(work->GetKnotVectorU()) && fitted->GetNumberOfControlPointsV() == forms) {
        for (int f = 0; f < forms; ++f) {
            if (!rowUntouched[static_cast<std::size_t>(f)]) continue;
            for (int i = 0; i < fitted->GetNumberOfControlPointsU(); ++i) {
                Krx3DPoint p;
                work->GetControlPoint(i, f, p);
                fitted->SetControlPoint(i, f, p);
            }
        }
    }
    HevKrRefPtr<KrxNurbsDiPar> previousResult = Result;
    Result = fitted;
    if (ParamFlag == 0) {
        RestoreFarRows(start.Get(), std::max(Solver316Level(StartCondition), Solver316Level(EndCondition)));
    }
    if (MatchMaxContinuity) {
        AdjustToMaxContinuity(start.Get(), Continuity);
    }
    if (!Result) {
        Result = previousResult;
        return false;
    }
    RestoreSideOrientation(Result.Get(), side);
    return true;
}

bool HevKrMatchingOperatorImpl316::ProjectFirstIsoCurve(const KrxNurbsMonoForm& isoCurve,
                                                        const KrxNurbsDiPar& referenceSurface, const Krx2DPoint& uv,
                                                        Krx3DVector& tangent) const {
    const double a = isoCurve.GetStartParameter(), b = isoCurve.GetEndParameter();
    if (!(b > a) || isoCurve.GetDimension() != 3) {
        return false;
    }
    double c0[3], c1[3], d0[3];
    isoCurve.Evaluate(a, c0, d0);
    isoCurve.Evaluate(a + 1e-4 * (b - a), c1);
    const Krx3DVector start(d0[0], d0[1], d0[2]);
    // A copy: the projection switches the extension of its surface on.
    KrxNurbsDiPar surface(referenceSurface);
    double su, eu, sv, ev;
    surface.GetDomain(su, eu, sv, ev);
    KrxNormalProjOnSurf projector(&surface);
    projector.SetSearchMargin(0.5 * std::max(eu - su, ev - sv));
    double at0[2] = {uv[0], uv[1]};
    if (!projector.ProjectPointFrom(Krx3DPoint(c0[0], c0[1], c0[2]), at0)) {
        return false;
    }
    double at1[2] = {at0[0], at0[1]};
    if (!projector.ProjectPointFrom(Krx3DPoint(c1[0], c1[1], c1[2]), at1)) {
        return false;
    }
    Krx3DPoint f0, f1;
    surface.EvaluatePointTo(at0, f0);
    surface.EvaluatePointTo(at1, f1);
    Krx3DVector projected = f1 - f0;
    const double step = (Krx3DPoint(c1[0], c1[1], c1[2]) - Krx3DPoint(c0[0], c0[1], c0[2])).Length();
    if (!(projected.Length() > 1e-6 * step)) {
        return false;
    }
    projected.Normalize();
    tangent = projected.Dot(start) < 0.0 ? -projected : projected;
    return true;
}

void HevKrMatchingOperatorImpl316::RestoreFarRows(const KrxNurbsDiPar* startSurface, int level) {
    if (startSurface == nullptr || !Result || MatchedSide < 0) {
        return;
    }
    KrxNurbsDiPar start(*startSurface);
    Solver316ToSideFrame(start, MatchedSide);
    double deviation = 0.0;
    if (start.GetNumberOfControlPointsU() < Result->GetNumberOfControlPointsU()) {
        start.RefitOnKnotVector(Result->GetKnotVectorU(), deviation, 0, 0);
    }
    if (start.GetNumberOfControlPointsV() < Result->GetNumberOfControlPointsV()) {
        start.RefitOnKnotVector(Result->GetKnotVectorV(), deviation, 1, 0);
    }
    if (start.GetNumberOfControlPointsU() != Result->GetNumberOfControlPointsU()) {
        return;
    }
    const int crossResult = Result->GetNumberOfControlPointsV();
    const int crossStart = start.GetNumberOfControlPointsV();
    int rows = 0;
    if (BlendOption < 0 && !m_draggedAcross) {
        rows = crossResult - std::max(level, Continuity) - 1;
    } else if (BlendOption > 0 || m_draggedAcross) {
        // Only the far boundary row: the rows between were carried along.
        rows = 1;
    }
    if (crossResult != crossStart && rows > 0) {
        rows = 1;
    }
    rows = std::min(rows, std::min(crossResult, crossStart));
    for (int k = 0; k < rows; ++k) {
        for (int i = 0; i < Result->GetNumberOfControlPointsU(); ++i) {
            Krx3DPoint p;
            start.GetControlPoint(i, crossStart - 1 - k, p);
            Result->SetControlPoint(i, crossResult - 1 - k, p);
        }
    }
}

void CreateMatchingOperatorImpl316(HevKrRefPtr<HevKrMatchingOperatorImpl>& out, HevKrConfig* config) {
    out = HevKrRefPtr<HevKrMatchingOperatorImpl>::Adopt(new (std::nothrow) HevKrMatchingOperatorImpl316(config));
}
