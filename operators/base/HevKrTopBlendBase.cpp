// The base blend between the rails. Until its pairing is built, every
// operation here hands back nothing: no base blend, orientation +1.
#include "operators/base/HevKrTopBlendOperator.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopFace.h"

HevKrTopBlendOperator::ObjectHolder& HevKrTopBlendOperator::BuildBaseBlend(
    ObjectHolder& out, const ObjectHolder&, const HevKrRefPtr<KrxWire>&, int, int, int, const ObjectHolder&,
    const HevKrRefPtr<KrxWire>&, int, int, int, CouplingList&, int&, int&, const CouplingList&) {
    out.Reset();
    return out;
}

void HevKrTopBlendOperator::BuildBaseSurface(const CurveList&, const CurveList&, ObjectHolder& out) { out.Reset(); }

int HevKrTopBlendOperator::OrientFacesAlongRail(const HevKrRefPtr<KrxCurve>&, int, FaceList&, SurfaceList&,
                                                std::vector<int>&, std::vector<int>&, std::vector<int>&) {
    return 1;
}
