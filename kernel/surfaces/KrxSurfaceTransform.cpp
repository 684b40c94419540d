// Affine placement of kernel surfaces.
#include "kernel/surfaces/KrxSurfaceTransform.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DTransformation.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

void TransformSurface(const Krx3DTransformation& transformation, const HevKrRefPtr<KrxNurbsDiPar>& surface) {
    KrxNurbsDiPar* target = surface.Get();
    // Points of other dimensions are neither read nor written by the 3-D
    // control-point access, so such a surface is left alone.
    if (target == nullptr || target->GetDimension() != 3) {
        return;
    }
    const int nU = target->GetNumberOfControlPointsU();
    const int nV = target->GetNumberOfControlPointsV();
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            Krx3DPoint p;
            target->GetControlPoint(i, j, p);
            transformation.TransformPoint(p);
            target->SetControlPoint(i, j, p);
        }
    }
}
