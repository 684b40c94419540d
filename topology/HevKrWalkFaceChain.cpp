/*
 * Reduces a brep's face chain to parallel lists with one entry per kept face. GetFaceChain does
 * the walk; the loop after it filters the faces and narrows the orientations to +1 or -1 and the
 * direction flags to 0 or 1. The surfaces, continuity classes and iso flags are received only
 * because that call returns them.
 */
#include "topology/HevKrWalkFaceChain.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrFaceChains.h"

void WalkFaceChain(const GeometryRef<ON_Brep>& brep, const std::vector<GeometryRef<ON_BrepFace>>& listedFaces,
                   std::vector<GeometryRef<ON_BrepFace>>& faces, std::vector<int>& orientations,
                   std::vector<int>& indices, std::vector<int>& sideKinds, bool& closed, double distanceTolerance,
                   double angleTolerance, double gapTolerance) {
    faces.clear();
    orientations.clear();
    indices.clear();
    sideKinds.clear();
    closed = false;
    if (!brep) {
        return;
    }
    std::vector<GeometryRef<ON_Surface>> surfaces;
    std::vector<int> continuityClasses;
    std::vector<int> directionFlags;
    std::vector<int> isoFlags;
    std::vector<GeometryRef<ON_BrepFace>> chain;
    std::vector<int> chainOrientations;
    GetFaceChain(brep, listedFaces, chain, surfaces, chainOrientations, continuityClasses, directionFlags, closed,
                 isoFlags, false, distanceTolerance, angleTolerance, gapTolerance, 0, 0);
    // The chain runs over every face joined to the listed ones: keep only
    // the listed faces, in chain order; a chain with a face left out is no
    // longer closed.
    auto listed = [&](const ON_BrepFace* face) {
        if (listedFaces.empty()) {
            return true;
        }
        for (const GeometryRef<ON_BrepFace>& candidate : listedFaces) {
            // Faces are matched by address, so a face of a copied brep does not count as listed.
            if (candidate.Get() == face) {
                return true;
            }
        }
        return false;
    };
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const ON_BrepFace* face = chain[i].Get();
        if (face == nullptr || !listed(face)) {
            if (face != nullptr) {
                // A closed chain of four faces with three of them listed gives three entries and
                // closed false; a null entry is dropped without touching the flag.
                closed = false;
            }
            continue;
        }
        faces.push_back(chain[i]);
        // A missing or zero orientation counts as +1.
        orientations.push_back(i < chainOrientations.size() && chainOrientations[i] < 0 ? -1 : 1);
        indices.push_back(face->m_face_index);
        sideKinds.push_back(i < directionFlags.size() && directionFlags[i] != 0 ? 1 : 0);
    }
}
