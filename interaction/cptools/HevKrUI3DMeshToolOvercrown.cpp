// Overcrowning of the control-net tool's surface: the surface is brought to
// a quadratic (or, for an arc, an order-6) form across the bent direction,
// each control line is lifted there in closed form, and the change between
// the reduced and the lifted surface is passed on to the original surface,
// so that its own shape in the other direction is kept.
#include <cmath>

#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "kernel/continuity/KrxDiParMorphing.h"
#include "kernel/curves/KrxArcApproximation.h"

namespace {

bool CrownChangeOrder(KrxNurbsDiPar& surface, bool inU, int count) {
    if (count == 0) return true;
    return inU ? surface.ElevateOrderU(count) : surface.ElevateOrderV(count);
}

}  // namespace

bool HevKrUI3DMeshTool::ComputeOvercrown(HevKrRefPtr<KrxNurbsDiPar>& surface, bool alongRow, int type, double length) {
    if (!surface || !std::isfinite(length)) {
        return false;
    }
    const bool bentU = !alongRow;
    const HevKrRefPtr<KrxNurbsDiPar> backup = HevKrMakeRef<KrxNurbsDiPar>(*surface);
    const int orderU = backup->GetOrderU();
    const int orderV = backup->GetOrderV();
    const int orderW = bentU ? orderU : orderV;
    Krx3DPoint backupMiddle;
    backup->GetMidPoint(backupMiddle);

    // Down to order 2 and up again: 3 for a parabola, 6 for an arc.
    const HevKrRefPtr<KrxNurbsDiPar> moved = HevKrMakeRef<KrxNurbsDiPar>(*surface);
    if (!CrownChangeOrder(*moved, bentU, 2 - orderW) || !CrownChangeOrder(*moved, bentU, type == 2 ? 4 : 1)) {
        surface = backup;
        return false;
    }
    const HevKrRefPtr<KrxNurbsDiPar> reference = HevKrMakeRef<KrxNurbsDiPar>(*moved);
    Krx3DPoint referenceMiddle;
    Krx3DVector referenceNormal;
    reference->GetMidPoint(referenceMiddle, &referenceNormal);
    // The crown goes to the side on which the surface bulges away from its
    // reduced form.
    const double sign = referenceNormal.Dot(backupMiddle - referenceMiddle) < 0.0 ? -1.0 : 1.0;

    const int nU = moved->GetNumberOfControlPointsU();
    const int nV = moved->GetNumberOfControlPointsV();
    const int countW = bentU ? nU : nV;
    const int countC = bentU ? nV : nU;
    const KrxKnotVector& knotsU = moved->GetKnotVectorU();
    const KrxKnotVector& knotsV = moved->GetKnotVectorV();
    auto at = [bentU](int w, int c, int& i, int& j) {
        i = bentU ? w : c;
        j = bentU ? c : w;
    };

    bool anyMoved = false;
    for (int c = 0; c < countC && countW >= 3; ++c) {
        int i0 = 0, j0 = 0, i1 = 0, j1 = 0, iLast = 0, jLast = 0;
        at(0, c, i0, j0);
        at(1, c, i1, j1);
        at(countW - 1, c, iLast, jLast);
        Krx3DPoint a, b;
        moved->GetControlPoint(i0, j0, a);
        moved->GetControlPoint(iLast, jLast, b);
        const double uv[2] = {knotsU.GetGrevilleAbscissa(i1), knotsV.GetGrevilleAbscissa(j1)};
        Krx3DPoint foot;
        Krx3DVector n;
        reference->EvaluatePointNormalTo(uv, foot, n);
        n = n * sign;
        const double chord = (b - a).Length();
        if (type == 2) {
            const double r = length;
            // A radius not above half the chord spans no arc between the ends.
            const double rest = r * r - 0.25 * chord * chord;
            if (!(r > 0.0) || !(rest > 0.0) || countW < 6) {
                continue;
            }
            const Krx3DPoint middle = (a + b) * 0.5;
            const Krx3DPoint centre = middle - n * std::sqrt(rest);
            const Krx3DVector tangent = ((b - a).Cross(n)).Cross(centre - a);
            Krx3DPoint p1 = a + tangent, p2, p3, p4;
            try {
                KrxOrder6Circle arc;
                arc.ComputeControlPoints(a, p1, p2, p3, p4, b);
            } catch (const HevKrException&) {
                continue;
            }
            const Krx3DPoint inner[4] = {p1, p2, p3, p4};
            for (int w = 1; w <= 4; ++w) {
                int i = 0, j = 0;
                at(w, c, i, j);
                moved->SetControlPoint(i, j, inner[w - 1]);
            }
            anyMoved = true;
        } else {
            const double h = type == 1 ? 2.0 * length * chord : 2.0 * length;
            Krx3DPoint p;
            moved->GetControlPoint(i1, j1, p);
            moved->SetControlPoint(i1, j1, p + n * h);
            anyMoved = true;
        }
    }
    if (!anyMoved) {
        surface = backup;
        return false;
    }

    // Back to the orders of the surface where the reduction lowered them.
    const int raiseU = orderU - moved->GetOrderU();
    const int raiseV = orderV - moved->GetOrderV();
    if (raiseU > 0) {
        moved->ElevateOrderU(raiseU);
        reference->ElevateOrderU(raiseU);
    }
    if (raiseV > 0) {
        moved->ElevateOrderV(raiseV);
        reference->ElevateOrderV(raiseV);
    }
    if (orderW <= 2) {
        surface = moved;
        return true;
    }
    HevKrRefPtr<KrxDiParMorphing> morphing;
    CreateDiParMorphing(morphing, HevKrMakeRef<HevKrConfig>());
    if (!morphing) {
        surface = backup;
        return false;
    }
    morphing->SetSurfaces(reference.Get(), moved.Get(), backup.Get(), false);
    morphing->Run();
    const HevKrRefPtr<KrxNurbsDiPar> result = morphing->GetResultSurface();
    if (!result) {
        surface = backup;
        return false;
    }
    surface = result;
    return true;
}
