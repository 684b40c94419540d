#include "kernel/continuity/KrxCurveStartMatching.h"

#include "kernel/continuity/KrxEndControlPoints.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxCurvatureMatching.h"
#include "kernel/linalg/KrxFunctionNM.h"
#include "kernel/linalg/KrxLMMinimize.h"
#include "kernel/linalg/KrxNDVector.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The minimiser from 0; the last iterate whatever the outcome.
double SolveFromZero(KrxFunctionNM& function) {
    KrxLMMinimize minimizer(&function);
    KrxNDVector x(1, 0.0);
    minimizer.Minimize(x);
    return std::isfinite(x[0]) ? x[0] : 0.0;
}

// The (u, v) of a 2-D parameter curve as (u, v, 0): a three-dimensional family
// on a copy of its knot vector. A rational curve stays rational (its weights
// move to the fourth coordinate), so that an unmatched curve comes back
// unchanged.
HevKrRefPtr<KrxNurbsMonoForm> LiftParameterCurve(const KrxNurbsMonoForm& planar) {
    const bool rational = planar.IsRational();
    const int n = planar.GetNumberOfControlPoints();
    const int liftedDimension = rational ? 4 : 3;
    std::vector<double> values(static_cast<std::size_t>(n * liftedDimension), 0.0);
    std::vector<double> stored;
    for (int i = 0; i < n; ++i) {
        planar.GetControlPoint(0, i, stored);
        double* row = values.data() + static_cast<std::size_t>(i * liftedDimension);
        row[0] = stored.size() > 0 ? stored[0] : 0.0;
        row[1] = stored.size() > 1 ? stored[1] : 0.0;
        if (rational) {
            row[3] = stored.size() > 2 ? stored[2] : 1.0;
        }
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(values, planar.GetKnotVectorConst(), liftedDimension, 1, rational));
}

// The inverse of LiftParameterCurve: the third coordinate dropped.
HevKrRefPtr<KrxNurbsMonoForm> DropThirdCoordinate(const KrxNurbsMonoForm& lifted) {
    const bool rational = lifted.IsRational();
    const int n = lifted.GetNumberOfControlPoints();
    const int planarDimension = rational ? 3 : 2;
    std::vector<double> values(static_cast<std::size_t>(n * planarDimension), 0.0);
    std::vector<double> stored;
    for (int i = 0; i < n; ++i) {
        lifted.GetControlPoint(0, i, stored);
        double* row = values.data() + static_cast<std::size_t>(i * planarDimension);
        row[0] = stored[0];
        row[1] = stored[1];
        if (rational) {
            row[2] = stored[3];
        }
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(values, lifted.GetKnotVectorConst(), planarDimension, 1, rational));
}

}  // namespace

void MatchNurbsCurveStart(int continuity, int mode, KrxNurbsMonoForm* curve, const Krx3DPoint& P, Krx3DVector& n,
                          const Krx3DVector& t, double kappa, double kappaPrime, bool greville, bool keepCurvature) {
    if (curve == nullptr || curve->GetNumberOfControlPoints() < 2) {
        return;
    }
    // Raise the first interior knot to the continuity level, so that the
    // placed control points act on a Bezier-like first span.
    const KrxKnotVector& knots = curve->GetKnotVectorConst();
    if (knots.GetNumberOfKnots() > 2) {
        const int missing = continuity - knots.GetMultiplicity(1);
        if (missing > 0) {
            curve->InsertKnot(knots.GetKnot(1), missing);
        }
    }
    const int order = curve->GetOrder();
    const auto place = [&](int index, const Krx3DPoint& target) {
        if (mode >= 0) {
            PropagateControlPointMove(curve, index, target, mode, greville, false);
        }
        SetCartesianControlPoint(*curve, index, target);
    };

    if (continuity >= 0) {
        place(0, P);
    }

    Krx3DPoint Q1;
    GetCartesianControlPoint(*curve, 1, Q1);
    Krx3DPoint Q1new;
    Krx3DLine(P, t).ClosestPoint(Q1, Q1new);
    if (continuity >= 1) {
        place(1, Q1new);
    }

    Krx3DPoint Q2new;
    if (continuity >= 2 && order > 2) {
        if (keepCurvature) {
            const double start = curve->GetStartParameter();
            kappa = curve->CurvatureAt(start, 0);
            curve->GetFormPrincipalNormal(start, 0, n);
            GetCartesianControlPoint(*curve, 2, Q2new);
        } else {
            GetCartesianControlPoint(*curve, 2, Q2new);
            PlaceCurvatureControlPoint(n, kappa, order, P, Q1new, Q2new);
            place(2, Q2new);
        }
    }

    if (continuity >= 3 && order > 3) {
        Krx3DPoint Q3new;
        GetCartesianControlPoint(*curve, 3, Q3new);
        PlaceCurvatureDerivativeControlPoint(n, t, kappa, kappaPrime, order, P, Q1new, Q2new, Q3new);
        place(3, Q3new);
    }
}

void MatchCurveStart(int continuity, int mode, HevKrRefPtr<KrxCurve>& curve, const Krx3DPoint& P, Krx3DVector& n,
                     const Krx3DVector& t, double kappa, double kappaPrime, bool greville, bool keepCurvature) {
    if (curve.IsNull()) {
        return;
    }
    if (curve->GetKind() == KrxCurve::kMonoForm) {
        MatchNurbsCurveStart(continuity, mode, static_cast<KrxNurbsMonoForm*>(curve.Get()), P, n, t, kappa,
                             kappaPrime, greville, keepCurvature);
        return;
    }
    if (curve->GetKind() != KrxCurve::kPCurve) {
        return;
    }
    HevKrRefPtr<KrxNurbsPCurve> onSurface(static_cast<KrxNurbsPCurve*>(curve.Get()));
    const HevKrRefPtr<KrxNurbsMonoForm> planar = onSurface->GetParameterCurve();
    if (planar.IsNull() || planar->GetDimension() != 2 || planar->GetNumberOfForms() != 1) {
        return;
    }
    const bool positionOnly = n.Length() < 1e-15 && t.Length() < 1e-15;
    const int level = positionOnly ? 0 : std::min(continuity, 1);

    HevKrRefPtr<KrxNurbsMonoForm> lifted = LiftParameterCurve(*planar);
    MatchNurbsCurveStart(level, mode, lifted.Get(), P, n, t, kappa, kappaPrime, greville, false);

    const HevKrRefPtr<KrxNurbsDiPar> surface = onSurface->GetSurface();
    if (!surface.IsNull()) {
        const HevKrRefPtr<KrxNurbsMonoForm> matched = DropThirdCoordinate(*lifted);
        onSurface = HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(matched.Get(), surface.Get()));
    }
    if (positionOnly) {
        curve = onSurface;
        return;
    }
    const Krx2DDirection direction(n.GetX(), n.GetY());
    if (continuity >= 2 && !keepCurvature) {
        MatchCurveOnSurfaceCurvature(onSurface, direction, kappa);
    }
    if (continuity >= 3) {
        MatchCurveOnSurfaceCurvatureDerivative(onSurface, direction, kappaPrime);
    }
    curve = onSurface;
}

void MatchCurveOnSurfaceCurvature(HevKrRefPtr<KrxNurbsPCurve>& curve, const Krx2DDirection& direction,
                                  double kappa) {
    if (curve.IsNull()) {
        return;
    }
    KrxMatchCurvature solve(curve.Get(), 1, direction, kappa);
    const double x = SolveFromZero(solve);
    solve.ApplyTo(x, curve);
}

void MatchCurveOnSurfaceCurvatureDerivative(HevKrRefPtr<KrxNurbsPCurve>& curve, const Krx2DDirection& direction,
                                            double kappaPrime) {
    if (curve.IsNull()) {
        return;
    }
    KrxMatchG3 solve(curve.Get(), 1, direction, kappaPrime);
    const double x = SolveFromZero(solve);
    const HevKrRefPtr<KrxNurbsPCurve> result = solve.GetResult(x);
    if (!result.IsNull()) {
        curve = result;
    }
}
