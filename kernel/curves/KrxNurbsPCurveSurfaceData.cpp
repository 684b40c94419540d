// Surface data along a curve on surface: the space point and the curve
// derivatives together with the surface's unit normal and curvature blocks
// at the curve point, in one surface evaluation. The blocks are passed on as
// the surface gives them.
#include "kernel/curves/KrxNurbsPCurve.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// The shared body of the four evaluators. `adjustSides` chooses the surface
// side flags by the curve's direction at surface knots; otherwise both are
// true. `extended` evaluates through the extended surface data (block8, d3).
bool EvaluateAlongCurve(const KrxNurbsPCurve& curve, double t, bool side, bool adjustSides, bool extended,
                        double* point, double* normal, double* block6, double* block8, double* d1, double* d2,
                        double* d3) {
    const KrxNurbsDiPar* surface = curve.GetSurfacePtr();
    if (surface == nullptr || curve.GetParameterCurvePtr() == nullptr) {
        return false;
    }
    const bool wantD1 = d1 != nullptr;
    const bool wantD2 = wantD1 && d2 != nullptr;
    const bool wantD3 = extended && wantD1 && d3 != nullptr;

    // The first derivative is always taken: the side flags at a surface knot
    // depend on the direction in which the curve crosses it.
    double uv[2];
    double duv[2] = {0.0, 0.0};
    double d2uv[2] = {0.0, 0.0};
    double d3uv[2] = {0.0, 0.0};
    curve.EvaluateParameterCurve(t, side, uv, duv, (wantD2 || wantD3) ? d2uv : nullptr, wantD3 ? d3uv : nullptr);
    bool sideU = true;
    bool sideV = true;
    if (adjustSides) {
        curve.GetSurfaceSides(uv, duv, side, sideU, sideV);
    }

    double Su[3];
    double Sv[3];
    double Suu[3];
    double Suv[3];
    double Svv[3];
    const bool second = wantD2 || wantD3;
    bool ok = false;
    if (extended) {
        ok = surface->EvaluateNormalDataExtended(uv, sideU, sideV, point, normal, block6, block8,
                                                 wantD1 ? Su : nullptr, wantD1 ? Sv : nullptr,
                                                 second ? Suu : nullptr, second ? Suv : nullptr,
                                                 second ? Svv : nullptr);
    } else {
        ok = surface->EvaluateNormalData(uv, sideU, sideV, point, normal, block6, wantD1 ? Su : nullptr,
                                         wantD1 ? Sv : nullptr, second ? Suu : nullptr, second ? Suv : nullptr,
                                         second ? Svv : nullptr);
    }
    if (!ok || !wantD1) {
        return ok;
    }

    // The normal data carry no third partial derivatives: take them from a
    // plain evaluation at the same parameters and sides.
    double third[4][3];
    if (wantD3) {
        double S[3];
        double first[2][3];
        double secondDerivatives[3][3];
        surface->EvaluateRaw(uv, sideU, sideV, S, first[0], first[1], secondDerivatives[0], secondDerivatives[1],
                             secondDerivatives[2], third[0], third[1], third[2], third[3]);
    }
    ComposeCurveOnSurfaceDerivatives(d1, duv, Su, Sv, wantD2 ? d2 : nullptr, d2uv, Suu, Suv, Svv,
                                     wantD3 ? d3 : nullptr, d3uv, third[0], third[1], third[2], third[3]);
    return true;
}

}  // namespace

bool KrxNurbsPCurve::EvaluateSurfaceData(double t, bool side, double* point, double* normal, double* block6,
                                         double* d1, double* d2) const {
    return EvaluateAlongCurve(*this, t, side, true, false, point, normal, block6, nullptr, d1, d2, nullptr);
}

bool KrxNurbsPCurve::EvaluateSurfaceDataRight(double t, double* point, double* normal, double* block6, double* d1,
                                              double* d2) const {
    return EvaluateAlongCurve(*this, t, true, false, false, point, normal, block6, nullptr, d1, d2, nullptr);
}

bool KrxNurbsPCurve::EvaluateSurfaceDataExtended(double t, bool side, double* point, double* normal,
                                                 double* block6, double* block8, double* d1, double* d2,
                                                 double* d3) const {
    return EvaluateAlongCurve(*this, t, side, true, true, point, normal, block6, block8, d1, d2, d3);
}

bool KrxNurbsPCurve::EvaluateSurfaceDataExtendedRight(double t, double* point, double* normal, double* block6,
                                                      double* block8, double* d1, double* d2, double* d3) const {
    return EvaluateAlongCurve(*this, t, true, false, true, point, normal, block6, block8, d1, d2, d3);
}
