// The face-handle side of the flat points store (kept apart so that the
// stored-form reader needs nothing of the topology layer).
#include "operators/base/HevKrTopFlatPoints.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"

// A null pointer, an object that is not a face and an invalid handle all end in -1, because
// dynamic_cast answers null for the first two.
int HevKrTopFlatPoints::FaceKey(const HevKrTopObject* face) {
    const auto* handle = dynamic_cast<const HevKrTopFace*>(face);
    if (handle == nullptr || !handle->IsValid()) {
        return -1;
    }
    const HevKrTopFaceImpl* impl = handle->GetFaceImpl();
    const ON_BrepFace* brepFace = impl != nullptr ? impl->GetFace().object : nullptr;
    return brepFace != nullptr && brepFace->m_face_index >= 0 ? brepFace->m_face_index : -1;
}

bool HevKrTopFlatPoints::SelectFace(const HevKrTopObject* face, bool mark, int pointCount) {
    // Key -1 fails the key check, so a face without an index creates no record and leaves the
    // current one in place.
    return SelectKey(FaceKey(face), mark, pointCount);
}

void HevKrTopFlatPoints::ResetFace(const HevKrTopObject* face) {
    // For a face without an index the lookup finds nothing, and the current record is dropped.
    ResetKey(FaceKey(face));
}

bool HevKrTopFlatPoints::GetFacePoints(const HevKrTopObject* face, std::vector<double>& coordinates,
                                       std::vector<int>& indices, std::vector<double>& values) const {
    // Received only to satisfy GetFaceData; callers that need the count call that method with the
    // key.
    int count = 0;
    return GetFaceData(FaceKey(face), coordinates, count, indices, values);
}
