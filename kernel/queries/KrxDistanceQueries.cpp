// Distance queries: the normal projections for points on curves and
// surfaces, the distance solvers for boundaries and curve pairs, and the
// contacts of two wires.
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/primitives/KrxVec3.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/queries/KrxCurvePairNearest.h"
#include "kernel/queries/KrxDistanceSolvers.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

double Clamp01(double x) { return std::min(std::max(x, 0.0), 1.0); }

double MapToRange(const double* range, double x) { return range[0] + x * (range[1] - range[0]); }

// The normalised parameter of t in the range (0 for an empty range).
double MapFromRange(const double* range, double t) {
    const double length = range[1] - range[0];
    return length != 0.0 ? (t - range[0]) / length : 0.0;
}

Krx3DPoint CurvePoint(const KrxCurve& curve, double t) {
    std::vector<double> p(static_cast<std::size_t>(std::max(3, curve.GetDimension())), 0.0);
    curve.Evaluate(t, p.data());
    return Krx3DPoint(p.data());
}

Krx3DPoint SurfacePoint(const KrxNurbsDiPar& surface, const double* uv) {
    std::vector<double> p(static_cast<std::size_t>(std::max(3, surface.GetDimension())), 0.0);
    surface.EvaluateRaw(uv, true, true, p.data());
    return Krx3DPoint(p.data());
}

// After the curve-pair solve: x[k] beyond its range while the other lies
// inside. The point of curve k at the exceeded range end is projected onto
// the other curve from its current parameter, which gives the other x anew.
void ProjectExceededEnd(KrxCurve& curve, KrxCurve& other,
                        const double* range, const double* otherRange, double x, double& otherX) {
    const double end = x < 0.0 ? range[0] : range[1];
    const Krx3DPoint P = CurvePoint(curve, end);
    double t = MapToRange(otherRange, otherX);
    KrxNormalProjOnCrv projector(&other);
    projector.ProjectPointFrom(P, t);
    otherX = MapFromRange(otherRange, t);
}

bool Inside01(double x) { return x >= 0.0 && x <= 1.0; }

// The global minimum of the distance between the curves over the two ranges;
// x receives the normalised parameters, t the parameters themselves (which
// the normalised ones give back only up to rounding: at a knot of a curve
// with a kink, the next double on can lie on the other polynomial). False
// when there is none (curves or ranges that are not finite, an exhausted work
// bound).
bool SearchCurvePair(const KrxCurve& curve1, const KrxCurve& curve2, const double* range1, const double* range2,
                     double* x, double* t) {
    const KrxCurvePairNearestAnswer answer =
        FindCurvePairNearest(curve1, std::min(range1[0], range1[1]), std::max(range1[0], range1[1]), curve2,
                             std::min(range2[0], range2[1]), std::max(range2[0], range2[1]));
    if (!answer.found || answer.exhausted) {
        return false;
    }
    t[0] = answer.t1;
    t[1] = answer.t2;
    x[0] = MapFromRange(range1, answer.t1);
    x[1] = MapFromRange(range2, answer.t2);
    return std::isfinite(x[0]) && std::isfinite(x[1]);
}

// The distance at the foot the projector finds from t (see PointCurveDistance).
double MeasureFromProjector(KrxNormalProjOnCrv& projector, KrxCurve* curve, const Krx3DPoint& point, double& t,
                            bool useStart, double margin) {
    // The projection's own success flag is not reported: the distance is
    // measured wherever it leaves t.
    const double given = t;
    const bool projected = useStart ? projector.ProjectPointFrom(point, t) : projector.ProjectPoint(point, t);
    if (!useStart || !std::isfinite(t)) {
        // Without a start the answer is already the nearest point of the
        // searched range (on a bound too); no foot at all answers -1.
        if (projector.GetFootKind() == kFootNotFound || !std::isfinite(t)) {
            t = given;
            return -1.0;
        }
    } else if (!projected) {
        // A failed projection stops before a search bound (the distance still
        // falling outward) and leaves t at its last iterate, possibly far from
        // the nearest point: the bounds (the domain when none were set) are
        // taken instead when they lie nearer.
        double low = projector.GetLowBound();
        double high = projector.GetHighBound();
        if (!(low <= high)) {
            low = curve->GetStartParameter();
            high = curve->GetEndParameter();
        }
        double best = point.DistanceTo(CurvePoint(*curve, t));
        for (const double bound : {low, high}) {
            const double d = point.DistanceTo(CurvePoint(*curve, bound));
            if (d < best) {
                best = d;
                t = bound;
            }
        }
    }
    if (margin < 0.001) {
        t = std::min(std::max(t, curve->GetStartParameter()), curve->GetEndParameter());
    }
    return point.DistanceTo(CurvePoint(*curve, t));
}

}  // namespace

double PointCurveDistance(KrxCurve* curve, const Krx3DPoint& point, double& t, bool useStart, double margin) {
    if (curve == nullptr || !std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2])) {
        return -1.0;
    }
    KrxNormalProjOnCrv projector(point, curve);
    if (margin > 0.001) {
        projector.SetSearchMargin(margin);
    }
    return MeasureFromProjector(projector, curve, point, t, useStart, margin);
}

double PointCurveDistance(KrxNormalProjOnCrv& projector, KrxCurve* curve, const Krx3DPoint& point, double& t,
                          bool useStart) {
    if (curve == nullptr || !std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2])) {
        return -1.0;
    }
    return MeasureFromProjector(projector, curve, point, t, useStart, 0.0);
}

double PointSurfaceDistance(KrxNurbsDiPar* surface, const Krx3DPoint& point, double* uv, bool useStart) {
    if (surface == nullptr || uv == nullptr) {
        return -1.0;
    }
    KrxNormalProjOnSurf projector(point, surface);
    if (useStart) {
        projector.ProjectPointFrom(point, uv);
    } else {
        projector.Project(uv);
    }
    // No answer (a point or control point that is not finite, a surface
    // without usable spans, or a search out of work): -1, uv as it was.
    if (projector.GetFootKind() == kFootNotFound &&
        (!useStart || !std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]) ||
         !std::isfinite(uv[0]) || !std::isfinite(uv[1]))) {
        return -1.0;
    }
    double startU = 0.0, endU = 0.0, startV = 0.0, endV = 0.0;
    surface->GetDomain(startU, endU, startV, endV);
    if (uv[0] < startU || uv[0] > endU || uv[1] < startV || uv[1] > endV) {
        double best = -1.0;
        double bestUV[2] = {uv[0], uv[1]};
        for (int side = 0; side < 4; ++side) {
            double sideUV[2] = {0.0, 0.0};
            const double d = PointBoundaryDistance(side, surface, point, sideUV, 1);
            if (d >= 0.0 && (best < 0.0 || d < best)) {
                best = d;
                bestUV[0] = sideUV[0];
                bestUV[1] = sideUV[1];
            }
        }
        uv[0] = bestUV[0];
        uv[1] = bestUV[1];
    }
    return point.DistanceTo(SurfacePoint(*surface, uv));
}

double PointBoundaryDistance(int side, KrxNurbsDiPar* surface, const Krx3DPoint& point, double* uv, int factor) {
    if (surface == nullptr || uv == nullptr || side < 0 || side > 3) {
        return -1.0;
    }
    (void)factor;
    if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2])) {
        return -1.0;
    }
    double startU = 0.0, endU = 0.0, startV = 0.0, endV = 0.0;
    surface->GetDomain(startU, endU, startV, endV);
    // The side as a curve: the exact iso-curve at the side's fixed parameter,
    // on the surface's own parameters along the side.
    const bool fixedU = side == 1 || side == 3;
    const double fixed = side == 0 ? startV : side == 1 ? startU : side == 2 ? endV : endU;
    KrxNurbsMonoForm* boundary = surface->GetIsoCurve(fixed, fixedU);
    if (boundary == nullptr) {
        return -1.0;
    }
    double t = fixedU ? startV : startU;
    KrxNormalProjOnCrv projector(boundary);
    projector.ProjectPoint(point, t);
    const bool found = projector.GetFootKind() != kFootNotFound && std::isfinite(t);
    boundary->Release();
    if (!found) {
        return -1.0;
    }
    const double low = fixedU ? startV : startU;
    const double high = fixedU ? endV : endU;
    t = std::min(std::max(t, low), high);
    double at[2] = {fixedU ? fixed : t, fixedU ? t : fixed};
    const double result = point.SquaredDistanceTo(SurfacePoint(*surface, at));
    if (!std::isfinite(result)) {
        return -1.0;
    }
    uv[0] = at[0];
    uv[1] = at[1];
    return result;
}

double CurveCurveDistance(KrxCurve* curve1, KrxCurve* curve2, double& t1, double& t2, bool endCheck,
                          double endTolerance, int factor, double startExtension, double endExtension, int factor2) {
    double result = -1.0;
    if (curve1 == nullptr || curve2 == nullptr) {
        return result;
    }
    KrxMathSpecialSolverCurveDistMin solver(curve1, curve2);
    double range1[2];
    double range2[2];
    solver.GetSolution(range1, range2);
    if (startExtension > 0.0 || endExtension > 0.0) {
        for (double* range : {range1, range2}) {
            const double length = range[1] - range[0];
            if (startExtension > 0.0) {
                range[0] -= length * startExtension;
            }
            if (endExtension > 0.0) {
                range[1] += length * endExtension;
            }
        }
        solver.SetInput(range1, range2);
    }
    double x[2] = {0.0, 0.0};
    if (endCheck) {
        static const double kEndPairs[4][2] = {{1.0, 0.0}, {1.0, 1.0}, {0.0, 0.0}, {0.0, 1.0}};
        for (const auto& pair : kEndPairs) {
            const double d = std::sqrt(solver.DistanceAt(pair));
            result = d;
            if (d < endTolerance) {
                t1 = MapToRange(range1, pair[0]);
                t2 = MapToRange(range2, pair[1]);
                return d;
            }
        }
    }
    // The minimum over the whole (widened) ranges: the global search over
    // the two curves' Bezier pieces replaces a sampled start and a local
    // solve, which can settle in a local minimum. The sample factors are not
    // needed for it.
    (void)factor;
    (void)factor2;
    double found[2] = {0.0, 0.0};
    if (!SearchCurvePair(*curve1, *curve2, range1, range2, x, found)) {
        return std::isfinite(result) ? result : -1.0;  // never a NaN for a distance
    }
    const double searched[2] = {x[0], x[1]};
    if (endCheck) {
        if (!Inside01(x[0]) && Inside01(x[1])) {
            ProjectExceededEnd(*curve1, *curve2, range1, range2, x[0], x[1]);
        } else if (!Inside01(x[1]) && Inside01(x[0])) {
            ProjectExceededEnd(*curve2, *curve1, range2, range1, x[1], x[0]);
        }
    }
    x[0] = Clamp01(x[0]);
    x[1] = Clamp01(x[1]);
    // Parameters the steps above left alone are the searched ones exactly.
    const double u1 = x[0] == searched[0] ? found[0] : MapToRange(range1, x[0]);
    const double u2 = x[1] == searched[1] ? found[1] : MapToRange(range2, x[1]);
    result = Vec3SquaredDistance(CurvePoint(*curve1, u1).GetData(), CurvePoint(*curve2, u2).GetData());
    if (!std::isfinite(result)) {
        return -1.0;
    }
    t1 = u1;
    t2 = u2;
    return result;
}

double LineCurveDistance(const Krx3DLine& line, KrxCurve* curve, double& t1, double& t2, bool endCheck,
                         double endTolerance) {
    if (curve == nullptr) {
        return -1.0;
    }
    Krx3DPoint start;
    Krx3DVector direction;
    line.GetPoint(start);
    line.GetDirection(direction);
    KrxLine segment(start, direction, line.GetLength());
    KrxNurbsMonoForm chord(segment);
    return CurveCurveDistance(&chord, curve, t1, t2, endCheck, endTolerance, 2, 0.0, 0.0, 2);
}

double BoundaryBoundaryDistance(int side1, KrxNurbsDiPar* surface1, int side2, KrxNurbsDiPar* surface2, double* uv1,
                                double* uv2) {
    if (surface1 == nullptr || surface2 == nullptr || uv1 == nullptr || uv2 == nullptr || side1 < 0 || side1 > 3 ||
        side2 < 0 || side2 > 3) {
        return -1.0;
    }
    KrxMathSpecialSolverTraceDistMin solver(side1, surface1, side2, surface2);
    double range1[2];
    double range2[2];
    solver.GetSolution(range1, range2);
    // Each side as its exact iso-curve on the surface's own parameter along
    // the side, searched globally over the two sides' ranges.
    auto isoCurve = [](int side, const KrxNurbsDiPar& surface) {
        double startU = 0.0, endU = 0.0, startV = 0.0, endV = 0.0;
        surface.GetDomain(startU, endU, startV, endV);
        const bool fixedU = side == 1 || side == 3;
        const double fixed = side == 0 ? startV : side == 1 ? startU : side == 2 ? endV : endU;
        return surface.GetIsoCurve(fixed, fixedU);
    };
    KrxNurbsMonoForm* boundary1 = isoCurve(side1, *surface1);
    KrxNurbsMonoForm* boundary2 = isoCurve(side2, *surface2);
    double x[2] = {0.0, 0.0};
    double t[2] = {0.0, 0.0};
    const bool found = boundary1 != nullptr && boundary2 != nullptr &&
                       SearchCurvePair(*boundary1, *boundary2, range1, range2, x, t);
    if (boundary1 != nullptr) {
        boundary1->Release();
    }
    if (boundary2 != nullptr) {
        boundary2->Release();
    }
    if (!found) {
        return -1.0;
    }
    // The boundary points at the searched parameters (inside the sides'
    // ranges, which the search does not leave).
    double at1[2], at2[2];
    solver.GetSurfaceParameters(1, 0.0, at1);
    solver.GetSurfaceParameters(2, 0.0, at2);
    at1[solver.GetVaryingIndex(1)] = std::min(std::max(t[0], range1[0]), range1[1]);
    at2[solver.GetVaryingIndex(2)] = std::min(std::max(t[1], range2[0]), range2[1]);
    const double result =
        Vec3SquaredDistance(SurfacePoint(*surface1, at1).GetData(), SurfacePoint(*surface2, at2).GetData());
    if (!std::isfinite(result)) {
        return -1.0;
    }
    uv1[0] = at1[0];
    uv1[1] = at1[1];
    uv2[0] = at2[0];
    uv2[1] = at2[1];
    return result;
}

namespace {

// Parameters within this of a curve end count as at that end.
constexpr double kEndMargin = 0.001;
constexpr double kHalfPi = 1.57079632679489661923;

// Where a closest-point parameter sits on its curve and wire.
struct EndState {
    bool curveEnd;  // at either end of its curve
    bool wireEnd;   // at the start of the wire's first curve or the end of its last
};

EndState ClassifyEnd(double t, double start, double end, int index, int count) {
    const bool atStart = t < start + kEndMargin;
    const bool atEnd = t > end - kEndMargin;
    return {atStart || atEnd, (atStart && index == 0) || (atEnd && index == count - 1)};
}

// The angle between the lines of the two vectors, in [0, pi/2]; pi/2 when
// either vanishes (a zero vector is normal to every direction).
double LineAngle(const double* a, const double* b) {
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (!(la > 0.0) || !(lb > 0.0)) {
        return kHalfPi;
    }
    const double c = std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
    return std::acos(std::min(c, 1.0));
}

// A pair that is not below the tolerance still counts as a contact when both
// closest points are outer wire ends, or when on each side the connecting
// vector is normal to the curve (or the point sits at a curve end, the
// vector nearly normal to the other curve).
bool IsContactAway(const KrxCurve& c1, const KrxCurve& c2, double t1, double t2, const EndState& e1,
                   const EndState& e2, double angleTolerance) {
    if (e1.wireEnd && e2.wireEnd) {
        return true;
    }
    double P1[3], P2[3], D1[3], D2[3], V[3];
    EvaluateCurve3(c1, t1, P1, D1);
    EvaluateCurve3(c2, t2, P2, D2);
    for (int k = 0; k < 3; ++k) {
        V[k] = P1[k] - P2[k];
    }
    const double v1 = std::fabs(Vec3Dot(V, D1));
    const double v2 = std::fabs(Vec3Dot(V, D2));
    const bool side1 = e1.wireEnd || std::fabs(LineAngle(V, D1) - kHalfPi) < angleTolerance ||
                       (e1.curveEnd && v1 < 1.0 && v2 < 0.001);
    const bool side2 = e2.wireEnd || std::fabs(LineAngle(V, D2) - kHalfPi) < angleTolerance ||
                       (e2.curveEnd && v2 < 1.0 && v1 < 0.001);
    return side1 && side2;
}

void EraseContact(KrxWireContacts& contacts, std::vector<Krx3DPoint>& points, std::size_t k) {
    const auto at = static_cast<std::ptrdiff_t>(k);
    contacts.curves1.erase(contacts.curves1.begin() + at);
    contacts.parameters1.erase(contacts.parameters1.begin() + at);
    contacts.curves2.erase(contacts.curves2.begin() + at);
    contacts.parameters2.erase(contacts.parameters2.begin() + at);
    contacts.measures.erase(contacts.measures.begin() + at);
    if (!contacts.normalised1.empty()) {
        contacts.normalised1.erase(contacts.normalised1.begin() + at);
        contacts.normalised2.erase(contacts.normalised2.begin() + at);
    }
    points.erase(points.begin() + at);
}

// Records a contact with its point on wire 1: a recorded contact within the
// tolerance of the point (the first in list order) is replaced when the new
// measure is smaller, else the new one is dropped. The lists stay sorted by
// measure (a new contact goes before equal measures).
void RecordContact(KrxWireContacts& contacts, std::vector<Krx3DPoint>& points, const KrxCurve& c1,
                   const KrxCurve& c2, int i, double t1, int j, double t2, double m, bool normalised,
                   double tolerance) {
    const Krx3DPoint P = CurvePoint(c1, t1);
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (points[k].DistanceTo(P) < tolerance) {
            if (!(m < contacts.measures[k])) {
                return;
            }
            EraseContact(contacts, points, k);
            break;
        }
    }
    const auto place = std::lower_bound(contacts.measures.begin(), contacts.measures.end(), m);
    const auto at = place - contacts.measures.begin();
    contacts.measures.insert(place, m);
    contacts.curves1.insert(contacts.curves1.begin() + at, i);
    contacts.parameters1.insert(contacts.parameters1.begin() + at, t1);
    contacts.curves2.insert(contacts.curves2.begin() + at, j);
    contacts.parameters2.insert(contacts.parameters2.begin() + at, t2);
    if (normalised) {
        contacts.normalised1.insert(contacts.normalised1.begin() + at, c1.NormalizeParameter(t1));
        contacts.normalised2.insert(contacts.normalised2.begin() + at, c2.NormalizeParameter(t2));
    }
    points.insert(points.begin() + at, P);
}

}  // namespace

double WireWireDistance(KrxWire* wire1, KrxWire* wire2, KrxWireContacts& contacts, double tolerance,
                        bool normalisedParameters, double startExtension, double endExtension,
                        double angleTolerance) {
    return WireWireDistance(wire1, wire2, contacts, tolerance, normalisedParameters, startExtension, endExtension,
                            angleTolerance, std::function<bool(int, int)>());
}

double WireWireDistance(KrxWire* wire1, KrxWire* wire2, KrxWireContacts& contacts, double tolerance,
                        bool normalisedParameters, double startExtension, double endExtension,
                        double angleTolerance, const std::function<bool(int, int)>& searchPair) {
    double result = -1.0;
    if (wire1 == nullptr || wire2 == nullptr) {
        return result;
    }
    contacts = KrxWireContacts();
    std::vector<Krx3DPoint> points;  // each contact's point on wire 1, for merging
    const std::vector<KrxCurve*>& curves1 = wire1->GetCurves();
    const std::vector<KrxCurve*>& curves2 = wire2->GetCurves();
    const int count1 = static_cast<int>(curves1.size());
    const int count2 = static_cast<int>(curves2.size());
    for (int i = 0; i < count1; ++i) {
        KrxCurve* c1 = curves1[static_cast<std::size_t>(i)];
        if (c1 == nullptr) {
            continue;
        }
        double s1 = 0.0, e1 = 0.0;
        c1->GetDomain(s1, e1);
        for (int j = 0; j < count2; ++j) {
            KrxCurve* c2 = curves2[static_cast<std::size_t>(j)];
            if (c2 == nullptr || (searchPair && !searchPair(i, j))) {
                continue;
            }
            double s2 = 0.0, e2 = 0.0;
            c2->GetDomain(s2, e2);
            for (int attempt = 0; attempt < 2; ++attempt) {
                // A solve that fails leaves the parameters unwritten: start
                // them at the curve starts so nothing stale is read.
                double t1 = s1;
                double t2 = s2;
                const double m = CurveCurveDistance(c1, c2, t1, t2, true, tolerance, attempt == 0 ? 2 : 5,
                                                    startExtension, endExtension, -1);
                if (m < 0.0) {
                    break;  // no measure at all: never a contact
                }
                if (result < 0.0 || m < result) {
                    result = m;
                }
                const EndState end1 = ClassifyEnd(t1, s1, e1, i, count1);
                const EndState end2 = ClassifyEnd(t2, s2, e2, j, count2);
                const bool contact =
                    m < tolerance || IsContactAway(*c1, *c2, t1, t2, end1, end2, angleTolerance);
                if (contact) {
                    RecordContact(contacts, points, *c1, *c2, i, t1, j, t2, m, normalisedParameters, tolerance);
                    break;
                }
                if (end1.curveEnd || end2.curveEnd) {
                    break;
                }
            }
        }
    }
    return result;
}

#include "kernel/queries/KrxDirProjOnSurf.h"

double PointSurfaceDirectionalDistance(KrxNurbsDiPar* surface, const Krx3DPoint& point,
                                       const Krx3DVector& direction, double* uv, bool useStart, bool unbounded) {
    if (surface == nullptr || uv == nullptr) {
        return -1.0;
    }
    KrxDirProjOnSurf projector(surface, unbounded);
    projector.SetDirection(direction);
    double foot[2] = {uv[0], uv[1]};
    const bool found = useStart ? projector.ProjectFrom(point, foot) : projector.Project(point, foot) > 0;
    if (!found) {
        return -1.0;
    }
    uv[0] = foot[0];
    uv[1] = foot[1];
    Krx3DPoint s;
    surface->EvaluatePointTo(uv, s);
    return point.DistanceTo(s);
}
