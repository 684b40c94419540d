// The face strip of a body: the face chain walk over its brep, kept whole
// (the join that closes a ring included) and handed out as face handles and
// kernel surfaces.
#include "topology/HevKrTopBody.h"

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrFaceChains.h"
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopFactory.h"

#include "platform/host/brep/opennurbs_brep.h"

void HevKrTopBody::GetFaceStrip(std::vector<HevKrRefPtr<HevKrTopFace>>& faces,
                                std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, std::vector<int>& senses,
                                std::vector<int>& directionFlags, std::vector<int>& junctionCodes,
                                bool& closed) const {
    faces.clear();
    surfaces.clear();
    senses.clear();
    directionFlags.clear();
    junctionCodes.clear();
    closed = false;
    HevKrTopBodyImpl* impl = GetBodyImpl();
    if (impl == nullptr) {
        return;
    }
    const GeometryRef<ON_Brep> brep = impl->GetBrep();
    if (!brep) {
        return;
    }
    std::vector<GeometryRef<ON_BrepFace>> chainFaces;
    std::vector<GeometryRef<ON_Surface>> chainSurfaces;
    std::vector<int> orientations;
    std::vector<int> classes;
    std::vector<int> directions;
    std::vector<int> isoFlags;
    bool chainClosed = false;
    GetFaceChain(brep, {}, chainFaces, chainSurfaces, orientations, classes, directions, chainClosed, isoFlags, false,
                 0.001, 0.01, 0.1, 0, 0);
    // The walk keeps its lists parallel (faces, surfaces, orientations and
    // direction flags one per face); a shorter list would be a broken walk,
    // and a strip that is not whole is no strip.
    const std::size_t count = chainFaces.size();
    if (count == 0 || chainSurfaces.size() != count || orientations.size() != count || directions.size() != count) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopFaceImpl>> impls;
    impls.reserve(count);
    for (const GeometryRef<ON_BrepFace>& face : chainFaces) {
        impls.push_back(HevKrMakeRef<HevKrTopFaceImpl>(GeometryRef<ON_BrepFace>(face)));
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(this);
    if (!factory) {
        return;
    }
    factory->WrapFaces(impls, faces);
    if (faces.size() != count) {
        faces.clear();
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        HevKrRefPtr<KrxNurbsDiPar> converted;
        if (chainSurfaces[i]) {
            ONSurfaceToDiPar(chainSurfaces[i].object, converted, nullptr, nullptr, true, false);
        }
        surfaces.push_back(std::move(converted));
    }
    senses = orientations;
    directionFlags = directions;
    junctionCodes = classes;
    closed = chainClosed;
}
