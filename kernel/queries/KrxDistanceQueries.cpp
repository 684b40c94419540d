// Distance queries: the normal projections for points on curves and
// surfaces, the distance solvers for boundaries and curve pairs.
#include "kernel/queries/KrxDistanceQueries.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/queries/KrxDistanceSolvers.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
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

}  // namespace

double PointCurveDistance(KrxCurve* curve, const Krx3DPoint& point, double& t, bool useStart, double margin) {
    if (curve == nullptr) {
        return -1.0;
    }
    KrxNormalProjOnCrv projector(point, curve);
    if (margin > 0.001) {
        projector.SetSearchMargin(margin);
    }
    // The projection's own success flag is not reported: the distance is
    // measured wherever it leaves t.
    const bool projected = useStart ? projector.ProjectPointFrom(point, t) : projector.ProjectPoint(point, t);
    if (!projected) {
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
    KrxMathSpecialSolverDistPointToTrace solver(side, surface, point);
    double x = 0.0;
    solver.Solve(&x, factor);
    if (!SolveDistanceFunction(solver, &x)) {
        return -1.0;
    }
    x = Clamp01(x);
    const double result = solver.DistanceAt(&x);
    solver.GetSurfaceParameters(x, uv);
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
    solver.Solve(x, factor, factor2);
    if (!SolveDistanceFunction(solver, x)) {
        return result;
    }
    if (endCheck) {
        if (!Inside01(x[0]) && Inside01(x[1])) {
            ProjectExceededEnd(*curve1, *curve2, range1, range2, x[0], x[1]);
        } else if (!Inside01(x[1]) && Inside01(x[0])) {
            ProjectExceededEnd(*curve2, *curve1, range2, range1, x[1], x[0]);
        }
    }
    x[0] = Clamp01(x[0]);
    x[1] = Clamp01(x[1]);
    result = solver.DistanceAt(x);
    t1 = MapToRange(range1, x[0]);
    t2 = MapToRange(range2, x[1]);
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
