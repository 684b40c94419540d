/*
 * Turns a curve on a support surface into a grid of points and fits a surface to it. The wanted
 * knot vector supplies the sample parameters; at each sample the support gives the boundary point
 * and the derivative across the curve, and the rows are spaced along that derivative. End
 * directions, when given, become end conditions for the fit, and in some modes also steer a refit
 * of the boundary parameters. The fit works with the curve in U, so the result is swapped before
 * it is handed out. A HevKrException ends in an empty result.
 */
#include "operators/base/HevKrBoundaryStrip.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/fitting/KrxFreeParamFitting.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

const double kEndDirectionThreshold = 1e-6;
const double kSolveTolerance = 0.001;
const double kAngleTolerance = 0.00872664626;

// G = (D x T) x D: the part of the tangent across the direction.
Krx3DVector EndCondition(const Krx3DVector& d, const Krx3DVector& t) { return d.Cross(t).Cross(d); }

}  // namespace

HevKrRefPtr<KrxNurbsDiPar>& FitStripAlongCurveOnSurface(HevKrRefPtr<KrxNurbsDiPar>& out,
                                                        const HevKrRefPtr<KrxNurbsPCurve>& curve, int direction,
                                                        int rows, const KrxKnotVector& knots, int crossMode,
                                                        const Krx3DVector* startDirection,
                                                        const Krx3DVector* endDirection, double& deviation) {
    out.Reset();
    if (!curve || !curve->GetParameterCurvePtr() || !curve->GetSurfacePtr() || rows < 2) return out;
    const KrxNurbsDiPar& support = *curve->GetSurfacePtr();
    if (support.GetDimension() != 3) return out;
    try {
        const double t0 = curve->GetStartParameter();
        const double t1 = curve->GetEndParameter();

        // 1. The cross direction and its sign.
        double a[2], b[2];
        curve->EvaluateParameterCurve(t0, false, a);
        curve->EvaluateParameterCurve(t1, true, b);
        double us, ue, vs, ve;
        support.GetDomain(us, ue, vs, ve);
        const double relU = std::fabs(a[0] - b[0]) / std::max(ue - us, 1e-300);
        const double relV = std::fabs(a[1] - b[1]) / std::max(ve - vs, 1e-300);
        // Changes are compared relative to the domain, since U and V may be scaled differently. On
        // a domain of 0..10 by 0..2, a curve from (0,0) to (1,2) has relU 0.1 and relV 1, so it
        // runs along V and is crossed in U.
        const bool crossInU = relV > relU;
        bool negate;
        if (crossInU) {
            const double u = std::max(a[0], b[0]);
            // The derivative points towards growing u, which leads out of the domain when the
            // curve lies on the upper end. At u = 10 of 0..10 the distances are 0 and 10, so it is
            // negated; at u = 1 they are 9 and 1 and it is kept.
            negate = std::fabs(ue - u) < std::fabs(u - us);
        } else {
            const double v = std::max(a[1], b[1]);
            negate = std::fabs(ve - v) < std::fabs(v - vs);
        }

        // Sample parameters of the knot vector mapped onto the curve.
        std::vector<double> samples;
        knots.GetSampleParameters(samples, crossMode != 0 ? 3 : 1, true, 0, 0);
        const int n = static_cast<int>(samples.size());
        if (n < 2) return out;
        const double k0 = samples.front(), k1 = samples.back();
        if (!(k1 > k0)) return out;

        // 2. The rows.
        std::vector<double> coordinates;
        coordinates.reserve(static_cast<std::size_t>(n * rows * 3));
        std::vector<double> rowPoints;
        std::vector<double> crossVectors;
        Krx3DVector startCondition, endCondition;
        bool startValid = false, endValid = false;
        for (int i = 0; i < n; ++i) {
            // Maps the knot range onto the curve's own range: samples from 2 to 6 put 3 at f =
            // 0.25, which on a curve over 0..8 is t = 2 forwards and t = 6 backwards.
            const double f = (samples[i] - k0) / (k1 - k0);
            const double t = direction == -1 ? t1 - f * (t1 - t0) : t0 + f * (t1 - t0);
            double uv[2];
            curve->EvaluateParameterCurve(t, i == n - 1, uv);
            double p[3], su[3], sv[3];
            support.EvaluateRaw(uv, false, false, p, su, sv);
            Krx3DVector d1 = crossInU ? Krx3DVector(su[0], su[1], su[2]) : Krx3DVector(sv[0], sv[1], sv[2]);
            if (negate) d1 = -d1;

            const Krx3DVector* given = nullptr;
            if (i == 0 && startDirection != nullptr) given = startDirection;
            if (i == n - 1 && endDirection != nullptr) given = endDirection;
            if (given != nullptr) {
                double q[3], dq[3];
                curve->Evaluate(t, q, dq);
                Krx3DVector tangent(dq[0], dq[1], dq[2]);
                if (direction == -1) tangent = -tangent;
                // Removes the part of the tangent along the given direction: (0,1,0) with tangent
                // (1,1,0) gives (1,0,0). The length falls to zero when the two are parallel, and
                // the condition is then marked unusable.
                const Krx3DVector g = EndCondition(*given, tangent);
                if (i == 0) {
                    startCondition = g;
                    startValid = g.Length() > kEndDirectionThreshold;
                } else {
                    endCondition = g;
                    endValid = g.Length() > kEndDirectionThreshold;
                }
            }
            if (crossMode != 0) {
                Krx3DVector normal;
                support.EvaluateNormal(uv, normal);
                Krx3DVector cross = normal;
                if (given != nullptr) {
                    cross = *given;
                    // A direction given with the opposite sense is turned to the normal's side, so
                    // its sign does not matter for the cross vector.
                    if (cross.Dot(normal) < 0.0) cross = -cross;
                    cross.Normalize();
                }
                for (int k = 0; k < 3; ++k) crossVectors.push_back(cross[k]);
            }
            for (int k = 0; k < 3; ++k) rowPoints.push_back(p[k]);
            for (int r = 0; r < rows; ++r) {
                // With two rows s is 0 and 1, so the second point is displaced by the full
                // derivative, whose length thus sets the strip's width.
                const double s = r == 0 ? 0.0 : static_cast<double>(r) / (rows - 1);
                for (int k = 0; k < 3; ++k) coordinates.push_back(p[k] + s * d1[k]);
            }
        }
        // A direction that was not passed leaves its flag false, so one end alone sets no
        // condition.
        const bool bothEnds = startValid && endValid;

        // 3. Free-parameter refit of the boundary row.
        KrxKnotVector alongKnots(knots);
        // Sample parameters and `alongKnots` belong together, so a usable refit replaces both, and
        // a failed one leaves both as they are.
        std::vector<double> parameters = samples;
        if (crossMode >= 2 && knots.GetOrder() == 4 && bothEnds && n >= 3) {
            const Krx3DDirection tangents[2] = {Krx3DDirection(startCondition.GetNormalized()),
                                                Krx3DDirection(endCondition.GetNormalized())};
            KrxFreeParamFitting refit(rowPoints, tangents, 4);
            if (refit.Fit()) {
                const std::vector<double>& fitted = refit.GetParameters();
                const std::size_t inner = static_cast<std::size_t>(n - 2);
                if (fitted.size() == inner || fitted.size() == static_cast<std::size_t>(n)) {
                    // The refit may answer the inner parameters alone or all n. For n = 5, three
                    // values fill parameters[1] from fitted[0], five values from fitted[1]; the
                    // ends are set to 0 and 1 either way.
                    const std::size_t offset = fitted.size() == inner ? 0 : 1;
                    parameters.assign(static_cast<std::size_t>(n), 0.0);
                    for (std::size_t i = 1; i + 1 < static_cast<std::size_t>(n); ++i)
                        parameters[i] = fitted[i - 1 + offset];
                    parameters.back() = 1.0;
                    // The refitted boundary is one Bezier span on [0, 1].
                    alongKnots = KrxKnotVector(4, 0.0, 1.0, 0.001);
                }
            }
        }

        // 4. The surface fit: along the curve in U, across in V.
        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, alongKnots, KrxKnotVector(rows, 0.0, 1.0, 0.001), 3, rows, n, parameters,
                           coordinates, nullptr);
        if (!fitting) return out;
        fitting->SetSmoothing(0.1, 0, 4);
        if (bothEnds) {
            const double conditions[6] = {startCondition[0], startCondition[1], startCondition[2],
                                          endCondition[0],   endCondition[1],   endCondition[2]};
            fitting->SetEndCondition1(conditions);
        }

        // 5. The solve.
        if (crossMode != 0) {
            if (static_cast<int>(crossVectors.size()) == 3 * n) fitting->SetEndTangents(1, n, crossVectors.data());
            fitting->SetSkipCheck(1);
            fitting->SetParameterCorrectionMode(0);
            fitting->FitSurface(kSolveTolerance, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 0,
                                kAngleTolerance, 0.1, 0.0, 0);
        } else if (!fitting->Solve()) {
            return out;
        }

        // 6. The strip, U across and V along.
        HevKrRefPtr<KrxNurbsDiPar> strip;
        double fitDeviation = 0.0;
        fitting->GetResultSurface(strip, &fitDeviation);
        if (!strip) return out;
        strip->SwapUV();
        // Written on success alone; the earlier returns leave the caller's value untouched.
        deviation = fitDeviation;
        out = strip;
    } catch (const HevKrException&) {
        out.Reset();
    }
    return out;
}
