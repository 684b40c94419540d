// Which kernel fillet computes a face pair, and the radius and model sizes
// the face-pair searches are scaled by.
#include <algorithm>
#include <cmath>

#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/fillets/KrxHold2CurvesFillet.h"
#include "kernel/fillets/KrxHoldCurveFillet.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrTopFilletOperator.h"

HevKrRefPtr<KrxGeoFillet>& HevKrTopFilletOperator::CreateKernelFillet(HevKrRefPtr<KrxGeoFillet>& out, int kind,
                                                                     double radius,
                                                                     const HevKrRefPtr<KrxNurbsBlendLaw>& law) const {
    out = nullptr;
    if (kind >= 4) {
        if (holdCurve1 && holdCurve2) {
            out = HevKrRefPtr<KrxGeoFillet>(HevKrMakeRef<KrxHold2CurvesFillet>());
        } else {
            out = HevKrRefPtr<KrxGeoFillet>(HevKrMakeRef<KrxHoldCurveFillet>());
        }
        return out;
    }
    HevKrRefPtr<KrxRadiusOrChordFillet> fillet = HevKrMakeRef<KrxRadiusOrChordFillet>();
    // A ball that reaches into a support by more than the approximation
    // tolerance makes no fillet.
    fillet->SetClearanceTolerance(approxTolerance);
    fillet->SetLoopCutting(cutTraceLoops > 0);
    fillet->SetLoopFanning(cutTraceLoops == 3);
    // Curvature-continuous sections bulge beyond the circle, so they are
    // given a larger radius to stay within the same strip.
    const bool scaled = support1Continuity > 1 && support2Continuity > 1;
    switch (kind) {
        case 0:
            fillet->SetRadius(GetKernelRadius(radius));
            break;
        case 1: {
            std::vector<double> values = radiusLawValues;
            if (scaled) {
                for (double& v : values) {
                    v *= radiusRatio;
                }
            }
            fillet->SetVariableRadius(law.Get(), values);
            break;
        }
        case 2:
            fillet->SetChord(radius);
            break;
        case 3:
            fillet->SetVariableChord(law.Get(), radiusLawValues);
            break;
        default:
            break;
    }
    out = HevKrRefPtr<KrxGeoFillet>(fillet);
    return out;
}

double HevKrTopFilletOperator::GetKernelRadius(double radius) const {
    return support1Continuity > 1 && support2Continuity > 1 ? radius * radiusRatio : radius;
}

double HevKrTopFilletOperator::GetMaxRadius() const {
    double r = std::max(startRadius, endRadius);
    for (double v : radiusLawValues) {
        r = std::max(r, v);
    }
    return r;
}

double HevKrTopFilletOperator::GetMinRadius() const {
    double r = std::min(startRadius, endRadius);
    for (double v : radiusLawValues) {
        r = std::min(r, v);
    }
    return r;
}

namespace {

// Diagonal of the bounding box of the surface's control points.
double ControlBoxDiagonal(const KrxNurbsDiPar& surface) {
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    const int nu = surface.GetNumberOfControlPointsU();
    const int nv = surface.GetNumberOfControlPointsV();
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            Krx3DPoint p;
            surface.GetControlPoint(i, j, p);
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
    }
    if (nu <= 0 || nv <= 0) {
        return 0.0;
    }
    return std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                     (hi[2] - lo[2]) * (hi[2] - lo[2]));
}

}  // namespace

double HevKrTopFilletOperator::GetModelSize() {
    if (modelSize >= 0.0) {
        return modelSize;
    }
    const std::size_t count1 = support1FaceSurfaces.size();
    const std::size_t count2 = support2FaceSurfaces.size();
    double size = -1.0;
    if (count1 > 0 && count2 > 0) {
        const double exponent = 1.0 / static_cast<double>(count1 + count2);
        size = 1.0;
        for (const auto* list : {&support1FaceSurfaces, &support2FaceSurfaces}) {
            for (const auto& surface : *list) {
                size *= surface ? std::pow(ControlBoxDiagonal(*surface), exponent) : 0.0;
            }
        }
    }
    // A flat control box (or a missing surface) makes the mean no length;
    // every search sized by it would then have cells of length 0.
    if (!(size > 0.0) || !std::isfinite(size)) {
        size = 10.0 * GetMaxRadius();
    }
    modelSize = size;
    return modelSize;
}
