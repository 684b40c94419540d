/*
 * Offsets a body's brep on the host and wraps the first resulting brep as a new body, using a
 * factory created from the input. The host fills three arrays of raw pointers that have to be
 * freed here, on failure as well, so the kept brep is taken out of its array before DeleteAll
 * runs.
 */
#include "operators/profile/HevKrOffsetBodyWithHost.h"

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactoryImpl.h"

namespace {

void DeleteAll(ON_SimpleArray<ON_Brep*>& breps) {
    for (int i = 0; i < breps.Count(); ++i) {
        delete breps[i];
        breps[i] = nullptr;
    }
    breps.Empty();
}

}  // namespace

void OffsetBodyWithHost(HevKrRefPtr<HevKrTopBodyImpl>& out, HevKrTopBodyImpl* input, double distance,
                        double tolerance) {
    out.Reset();
    if (input == nullptr) return;
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(input, false);
    GeometryRef<ON_Brep> brep = CastGeometryRef<ON_Brep>(input->GetONObject());
    if (!factory || !brep) return;
    ON_SimpleArray<ON_Brep*> breps;
    ON_SimpleArray<ON_Brep*> blends;
    ON_SimpleArray<ON_Brep*> walls;
    const bool ok = RhinoOffsetBrep(*brep, distance, tolerance, false, true, breps, blends, walls);
    if (ok && breps.Count() > 0 && breps[0] != nullptr) {
        GeometryRef<ON_Brep> first = GeometryRef<ON_Brep>::Owning(breps[0]);
        // Clearing the slot keeps DeleteAll from freeing the brep that `first` now owns; deleting
        // null does nothing.
        breps[0] = nullptr;
        CreateBodyImplFromHolder(factory.Get(), out, first);
    }
    DeleteAll(breps);
    DeleteAll(blends);
    DeleteAll(walls);
}
