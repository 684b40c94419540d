// The control net of a surface seen as a family of curves along one
// direction, the form in which knot and order edits are done: direction 1
// gives one curve along V per U index (on the V knot vector), any other value
// one curve along U per V index (on the U knot vector). The family carries the
// surface's storage dimension and rational flag; the surface is rebuilt from
// an edited family by KrxNurbsDiPar(family, otherKnots, direction).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

inline HevKrRefPtr<KrxNurbsMonoForm> MakeSurfaceCurveFamily(const KrxNurbsDiPar& surface, int direction) {
    const bool alongV = direction == 1;
    // Family nets are indexed (control point, curve, coordinate): the
    // surface's (U index, V index, coordinate) as it is for curves along U,
    // with the first two indices exchanged for curves along V.
    Krx3AxesArray net(surface.GetControlArray());
    if (alongV) {
        net.PermuteAxes213();
    }
    const KrxKnotVector& knots = alongV ? surface.GetKnotVectorV() : surface.GetKnotVectorU();
    const int forms = alongV ? surface.GetNumberOfControlPointsU() : surface.GetNumberOfControlPointsV();
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(net, knots, surface.GetStorageDimension(), forms, surface.IsRational()));
}
