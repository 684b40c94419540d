/*
 * Rebuilds a body out of untrimmed surfaces and works through fallbacks for each changed face:
 * first the converter's basic surface, then a four-sided patch, then, if asked for, the trimmed
 * face itself. Each attempt reports failure through an empty handle, which sends control on to the
 * next one. The resulting one-face bodies are collected and joined by the assemble operator only
 * when no face was lost. The patch set-up can also be called alone, giving a blend that is ready
 * to compute.
 */
#include "operators/base/HevKrUntrimmedReplacement.h"

#include <cmath>

#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrBoundaryLoopOrdering.h"
#include "operators/base/HevKrConvertToBasicFaceTopOperator.h"
#include "operators/base/HevKrFaceBoundaryQueries.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

double GetBasicSurfaceOfFace(const HevKrRefPtr<HevKrTopFace>& face, HevKrRefPtr<KrxNurbsDiPar>& surface,
                             HevKrConfig* config) {
    surface.Reset();
    if (!face) return 0.0;
    HevKrRefPtr<HevKrConvertToBasicFaceTopOperator> converter;
    CreateConvertToBasicFaceTopOperator(converter, config);
    if (!converter) return 0.0;
    converter->SetInput(face.Get());
    converter->SetOptions(false, false, 1.0);
    HevKrRefPtr<HevKrTopFace> converted;
    // An exception from the converter counts as an ordinary failed conversion, so the caller can
    // still try the four-sided patch.
    try {
        if (!converter->Execute()) return 0.0;
    } catch (const HevKrException&) {
        return 0.0;
    }
    converter->GetResult(converted);
    if (!converted) return 0.0;
    HevKrRefPtr<KrxNurbsDiPar> trimmed;
    converted->GetTrimmedSurface(trimmed, true);
    if (!trimmed) return 0.0;
    surface = trimmed;
    // A run that succeeded has measured its fit.
    const double deviation = converter->GetDeviation();
    // A deviation that is not finite becomes 0, the same value as for a failure. Callers must
    // therefore test `surface`, not the returned number, to learn whether the conversion worked.
    return std::isfinite(deviation) ? deviation : 0.0;
}

bool SetUpUntrimmedFourSidedPatch(const HevKrRefPtr<HevKrTopFace>& face, HevKrConfig* config,
                                  HevKrUntrimmedPatchSetUp& setUp) {
    setUp = HevKrUntrimmedPatchSetUp();
    if (!face) return false;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(face.Get());
    HevKrRefPtr<HevKrTopBody> copy = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(face.Get()), 1);
    if (!copy) return false;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    copy->GetOuterLoopEdges(edges);
    if (edges.size() != 4) return false;
    // The edges are the copy's: its own face tells whether each runs along
    // the boundary of the surface's domain.
    std::vector<HevKrRefPtr<HevKrTopFace>> copyFaces;
    copy->GetFaces(copyFaces);
    // Unless the copy has exactly one face there is no clear owner for the edges, and all four
    // flags stay false.
    HevKrTopFace* onFace = copyFaces.size() == 1 ? copyFaces[0].Get() : nullptr;
    std::vector<HevKrRefPtr<HevKrTopBody>> edgeBodies;
    HevKrUntrimmedPatchSetUp made;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i]) return false;
        edgeBodies.push_back(CreateBodyFromFaceDefault(HevKrRefPtr<HevKrTopCell>(edges[i].Get())));
        made.onBoundary[i] = onFace != nullptr && onFace->IsEdgeOnDomainBoundary(edges[i].Get());
    }
    std::vector<int> noValues;
    OrderBoundaryLoop(kUntrimmedLoopTolerance, edgeBodies, made.wires, noValues);
    // The ordering may return another number of wires than it was given edges, and the indices 0
    // to 3 used below need all four.
    if (made.wires.size() != 4) return false;
    for (const HevKrRefPtr<KrxWire>& wire : made.wires) {
        if (!wire) return false;
    }
    // Sides 0 and 1 of the patch face each other, as do sides 2 and 3: the
    // loop's wires 1st, 3rd, 2nd, 4th.
    static constexpr int kSideOfWire[4] = {0, 2, 1, 3};
    // For wires W0, W1, W2, W3 around the loop the blend receives W0, W2, W1, W3, so that W0 faces
    // W2 and W1 faces W3. Passing them in loop order would pair neighbours as opposite sides.
    made.blend = HevKrRefPtr<Krx4SideBlend>::Adopt(new Krx4SideBlend(
        made.wires[kSideOfWire[0]].Get(), made.wires[kSideOfWire[1]].Get(), made.wires[kSideOfWire[2]].Get(),
        made.wires[kSideOfWire[3]].Get(), config));
    // The flags go through the same table as the wires; a change to one order must be made in the
    // other too, or a flag would describe the wrong side.
    made.blend->SetKeepExact(made.onBoundary[kSideOfWire[0]], made.onBoundary[kSideOfWire[1]],
                             made.onBoundary[kSideOfWire[2]], made.onBoundary[kSideOfWire[3]], false, false);
    made.blend->SetTolerances(kUntrimmedPatchTolerances[0], kUntrimmedPatchTolerances[1],
                              kUntrimmedPatchTolerances[2], kUntrimmedPatchTolerances[3],
                              kUntrimmedPatchTolerances[4], kUntrimmedPatchTolerances[5]);
    // Assigned only after every check has passed, so a failure leaves the caller's set-up empty.
    // The wires are handed over together with the blend because it was built from plain pointers
    // to them.
    setUp = made;
    return true;
}

namespace {

// The four-sided patch of the face, computed; null when the set-up or the
// computation fails (any status but 1).
HevKrRefPtr<KrxNurbsDiPar> UntrimmedFourSidedPatch(const HevKrRefPtr<HevKrTopFace>& face, HevKrConfig* config) {
    // Must stay alive until Compute has returned, since it holds the wires that the blend refers
    // to.
    HevKrUntrimmedPatchSetUp setUp;
    if (!SetUpUntrimmedFourSidedPatch(face, config, setUp)) return {};
    auto patch = HevKrMakeRef<KrxNurbsDiPar>();
    int detail = 0;
    try {
        if (setUp.blend->Compute(*patch, &detail) != 1) return {};
    } catch (const HevKrException&) {
        return {};
    }
    return patch;
}

}  // namespace

void ReplaceChangedFacesByUntrimmedSurfaces(const HevKrRefPtr<HevKrTopBody>& result,
                                            const HevKrRefPtr<HevKrTopBody>& reference, HevKrRefPtr<HevKrTopBody>& out,
                                            std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, HevKrConfig* config,
                                            HevKrJournal* journal, bool keepTrimmed) {
    surfaces.clear();
    if (!result) return;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> integers;
    result->GetFaces(faces, &integers);
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(result.Get());
    std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
    std::size_t faceCount = 0;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const HevKrRefPtr<HevKrTopFace>& face = faces[i];
        if (!face) continue;
        // Counts only faces that exist, so a null entry in the list does not block the final join.
        ++faceCount;
        // Falls back to mode 1 when the body gave fewer integers than faces.
        const int mode = i < integers.size() ? integers[i] : 1;
        HevKrRefPtr<HevKrTopBody> piece;
        if (!IsFaceChanged(face, reference)) {
            piece = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(face.Get()), mode);
        } else {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            GetBasicSurfaceOfFace(face, surface, config);
            if (surface) {
                piece = factory->CreateBodyFromSurface(config, surface, mode);
                if (piece) surfaces.push_back(surface);
            }
            // Tests the piece and not the surface, so a basic surface from which no body could be
            // made also leads to the patch.
            if (!piece) {
                HevKrRefPtr<KrxNurbsDiPar> patch = UntrimmedFourSidedPatch(face, config);
                if (patch) piece = factory->CreateBodyFromSurface(config, patch, 1);
                // The piece was empty on entering this block, so it can only be set here if the
                // patch exists; no null patch gets into the list.
                if (piece) surfaces.push_back(patch);
            }
            // A face kept this way adds nothing to `surfaces`, so that list can be shorter than
            // the number of changed faces.
            if (!piece && keepTrimmed) piece = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(face.Get()), mode);
        }
        if (piece) pieces.emplace_back(piece);
    }
    // All or nothing: with six faces and five pieces the function stops here, because joining
    // would give a body that lacks a face.
    if (pieces.size() != faceCount || pieces.empty()) return;
    HevKrTopAssembleOperator assemble(pieces, journal);
    assemble.Execute();
    HevKrRefPtr<HevKrTopObject> joined;
    int count = 0;
    assemble.GetResultInfo(joined, count);
    HevKrRefPtr<HevKrTopBody> body;
    body = joined;
    // Written as the last step, so `out` may be the same handle as `result` or `reference`.
    if (body) out = body;
}
