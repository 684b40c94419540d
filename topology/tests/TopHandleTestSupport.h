// Helpers for the handle tests: the shared test B-reps under counted host
// references, implementations and handles over their pieces.
#pragma once

#include "topology/HevKrONObjectHolder.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopVertex.h"
#include "topology/HevKrTopVertexImpl.h"

#include "platform/host/brep/opennurbs_brep.h"

#include "testing/breps/OrvaneTestBreps.h"

#include <utility>

namespace TopHandleTestSupport {

// One of the shared B-reps under an owning host reference, with its
// OpenCASCADE twin kept for independent checks.
struct SharedBrep {
    OrvaneTestBreps::Twins twins;
    GeometryRef<ON_Brep> brep;
};

inline SharedBrep MakeSharedBrep(OrvaneTestBreps::Kind kind) {
    SharedBrep shared;
    shared.twins = OrvaneTestBreps::Make(kind);
    shared.brep = GeometryRef<ON_Brep>::Owning(shared.twins.brep.release());
    return shared;
}

inline HevKrRefPtr<HevKrTopFaceImpl> FaceImplOf(const GeometryRef<ON_Brep>& brep, int index) {
    GeometryRef<ON_BrepFace> face = GeometryRef<ON_BrepFace>::Share(brep->Face(index), brep);
    return HevKrMakeRef<HevKrTopFaceImpl>(std::move(face));
}

inline HevKrRefPtr<HevKrTopFace> FaceHandleOf(const GeometryRef<ON_Brep>& brep, int index) {
    return HevKrMakeRef<HevKrTopFace>(FaceImplOf(brep, index));
}

inline HevKrRefPtr<HevKrTopEdgeImpl> EdgeImplOver(const GeometryRef<ON_Object>& object) {
    return HevKrMakeRef<HevKrTopEdgeImpl>(object);
}

// A body whose implementation holds the object (a counted reference of its
// own is taken).
inline HevKrRefPtr<HevKrTopBody> BodyOver(const GeometryRef<ON_Object>& object) {
    GeometryRef<ON_Object> copy = object;
    HevKrRefPtr<HevKrTopBodyImpl> impl = HevKrMakeRef<HevKrTopBodyImpl>(std::move(copy));
    return HevKrMakeRef<HevKrTopBody>(impl.Get());
}

}  // namespace TopHandleTestSupport
