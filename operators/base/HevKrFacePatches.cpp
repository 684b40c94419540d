#include "operators/base/HevKrFacePatches.h"

#include <memory>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/curves/KrxWire.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrBrepTools.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopFace.h"

namespace {

// The host's trim at 0.02 leaves loops of the cut patches open in (u, v)
// where a loop crosses a patch side (the cut is then refused and the patch
// kept untrimmed); at 0.001 the loops close.
constexpr double kPatchTrimTolerance = 0.001;
constexpr double kPatchJoinTolerance = 0.02;
constexpr double kPatchFenceHeight = 1.0;

}  // namespace

void SplitFaceIntoPatches(const HevKrRefPtr<HevKrTopFace>& face, std::vector<HevKrRefPtr<HevKrTopFace>>& patches) {
    patches.clear();
    if (!face) {
        return;
    }
    HevKrRefPtr<KrxNurbsDiPar> whole;
    face->GetSurface(whole, true);
    const GeometryRef<ON_BrepFace> hostFace = GetONBrepFaceOf(face.Get());
    if (!whole || !hostFace) {
        return;
    }
    // The cuts work on a copy: the face's cached surface stays as it is.
    HevKrRefPtr<KrxNurbsDiPar> rest = HevKrMakeRef<KrxNurbsDiPar>(*whole);
    const KrxKnotVector knotsU(whole->GetKnotVectorU());
    const KrxKnotVector knotsV(whole->GetKnotVectorV());

    // Strips along U: each cut keeps the part before the knot and hands out
    // the part after it.
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> strips;
    for (int i = knotsU.GetNumberOfKnots() - 2; i >= 1; --i) {
        KrxNurbsDiPar* after = nullptr;
        if (rest->Split(knotsU.GetKnot(i), false, 0, &after) && after != nullptr) {
            strips.push_back(HevKrRefPtr<KrxNurbsDiPar>::Adopt(after));
        }
    }
    strips.push_back(rest);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> pieces;
    for (const HevKrRefPtr<KrxNurbsDiPar>& strip : strips) {
        for (int j = knotsV.GetNumberOfKnots() - 2; j >= 1; --j) {
            KrxNurbsDiPar* after = nullptr;
            if (strip->Split(knotsV.GetKnot(j), false, 1, &after) && after != nullptr) {
                pieces.push_back(HevKrRefPtr<KrxNurbsDiPar>::Adopt(after));
            }
        }
        pieces.push_back(strip);
    }

    std::vector<HevKrRefPtr<KrxWire>> wires;
    for (int li = 0; li < hostFace->LoopCount(); ++li) {
        HevKrRefPtr<KrxWire> wire;
        LoopToWire(hostFace->Loop(li), wire);
        if (wire) {
            wires.push_back(wire);
        }
    }

    for (const HevKrRefPtr<KrxNurbsDiPar>& piece : pieces) {
        const GeometryRef<ON_NurbsSurface> surface = DiParToONNurbsSurface(piece.Get());
        if (!surface) {
            continue;
        }
        std::unique_ptr<ON_Brep> made(ON_Brep::New());
        if (made->NewFace(*surface) == nullptr) {
            continue;
        }
        GeometryRef<ON_Brep> current = GeometryRef<ON_Brep>::Owning(made.release());
        for (const HevKrRefPtr<KrxWire>& wire : wires) {
            GeometryRef<ON_Brep> trimmed;
            TrimBrepByWire(current.Get(), wire.Get(), trimmed, kPatchTrimTolerance, kPatchJoinTolerance,
                           kPatchFenceHeight);
            if (trimmed && trimmed.Get() != current.Get()) {
                current = trimmed;
            }
        }
        if (current->m_F.Count() < 1) {
            continue;
        }
        HevKrRefPtr<HevKrTopFace> patch =
            MakeFaceFromBrepFace(GeometryRef<ON_BrepFace>::Share(current->Face(0), current));
        if (patch) {
            patches.push_back(patch);
        }
    }
}
