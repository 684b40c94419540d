/*
 * Checks HevKrFeatureInfo, a reference that names a host object and, if wanted, one component of
 * it, against what the host object itself reports. Tests mostly add objects through the fixture,
 * wrap them with the two factory helpers below, and then ask for identity, type codes, topology,
 * visibility, marks or names. Where sharing matters, a test takes the implementation out with
 * GetImpl and changes it there, so that the handle is seen to follow. Topology is compared by
 * distance: a body passes through a point when ClosestPoint gives about zero. Host pointers stay
 * in use after a replacement or deletion, because a reference keeps denoting the same object
 * instance.
 */
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/document/tests/StandInDocument.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "model/features/HevKrPartDocument.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopVertex.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Ref = HevKrRefPtr<HevKrFeatureInfo>;

// Gives a reference with no component: its component index reads -1 and MakeTopCell has nothing to
// hand out. A null object is accepted and yields an empty reference, which the first test uses as
// filler.
Ref FeatureInfoWhole(const CRhinoObject* object) { return HevKrFeatureInfo::FromObject(object); }

// The index is not checked against the object here. Face 99 of a six-face box still gives a
// reference, and the mistake shows only when MakeTopCell returns false.
Ref FeatureInfoComponent(const CRhinoObject* object, ON_COMPONENT_INDEX::TYPE type, int index) {
    return HevKrFeatureInfo::FromComponent(object, ON_COMPONENT_INDEX(type, index));
}

// Host and kernel points are unrelated types, and ClosestPoint takes the kernel one, so host
// points pass through here first.
Krx3DPoint K(const ON_3dPoint& p) { return Krx3DPoint(p.x, p.y, p.z); }

double Distance(const Krx3DPoint& a, const ON_3dPoint& b) {
    return std::sqrt((a.GetX() - b.x) * (a.GetX() - b.x) + (a.GetY() - b.y) * (a.GetY() - b.y) +
                     (a.GetZ() - b.z) * (a.GetZ() - b.z));
}

// Gives null both for an empty result and for an object that is no body, so one null check covers
// both. The pointer is borrowed: the reference passed in must outlive its use.
HevKrTopBody* FeatureInfoAsBody(const HevKrRefPtr<HevKrTopObject>& object) { return dynamic_cast<HevKrTopBody*>(object.Get()); }

// Takes the middle of the surface's parameter ranges and does not look at the trims. That is a
// point of the face on the box used here, but on a face with a hole in the middle it would lie in
// the hole.
ON_3dPoint FaceMidPoint(const ON_Brep& brep, int faceIndex) {
    const ON_BrepFace* face = brep.Face(faceIndex);
    return face->PointAt(face->Domain(0).Mid(), face->Domain(1).Mid());
}

// The location a point body holds; false when the body holds no point.
bool PointOfBody(const HevKrRefPtr<HevKrTopObject>& body, ON_3dPoint& location) {
    // Kept in a local because the cast below only views the object and takes no share in it; the
    // point must be read while this reference is held.
    GeometryRef<ON_Object> object = GetONObjectOf(body.Get());
    const ON_Point* point = ON_Point::Cast(object.Get());
    if (point == nullptr) {
        return false;
    }
    location = point->point;
    return true;
}

class FeatureInfoTest : public StandInDocumentTest {};

TEST_F(FeatureInfoTest, EmptyReferencesAnswerNeutralValues) {
    HevKrFeatureInfo a;
    HevKrFeatureInfo b;
    EXPECT_TRUE(a == b);
    // Equality and sameness differ for empty references: two of them compare equal, yet
    // IsSameObject is false since there is no object for them to share.
    EXPECT_FALSE(a.IsSameObject(&b));
    EXPECT_FALSE(a.IsSameObject(nullptr));
    EXPECT_FALSE(a.IsValid());
    EXPECT_TRUE(a.IsDeleted());

    // The cast selects the constructor from a raw implementation pointer and makes a second sort
    // of empty reference, one with no implementation at all. It equals its own sort but not a
    // default-constructed one, so code must not take "empty" to be a single state.
    HevKrFeatureInfo none(static_cast<HevKrFeatureInfoImpl*>(nullptr));
    HevKrFeatureInfo none2(static_cast<HevKrFeatureInfoImpl*>(nullptr));
    EXPECT_TRUE(none == none2);
    EXPECT_FALSE(none == a);
    EXPECT_TRUE(none.IsDeleted());
    EXPECT_FALSE(none.IsSameObject(&a));
    none = a;  // needs an implementation on both sides: nothing happens
    EXPECT_EQ(none.GetImplPtr(), nullptr);

    // Both sorts of empty reference must give the same neutral answers, so callers can query them
    // without a check beforehand. Note that an empty reference counts as visible and as deleted at
    // once.
    for (const HevKrFeatureInfo* r : {&a, &none}) {
        EXPECT_EQ(r->GetObjectType(), -1);
        EXPECT_EQ(r->GetKindCode(), 0);
        // No object reads as -1 here, while the OrZero form folds that case into 0. An object that
        // was never added to a document reads 0 from this method, so only -1 means that there is
        // no object.
        EXPECT_EQ(r->GetRuntimeSerialNumber(), -1);
        EXPECT_EQ(r->GetRuntimeSerialNumberOrZero(), 0);
        EXPECT_EQ(r->GetComponentIndex(), -1);
        EXPECT_EQ(r->GetLayerIndex(), -1);
        EXPECT_TRUE(r->IsVisible());
        EXPECT_FALSE(r->IsTrim());
        EXPECT_FALSE(r->IsPlaneSurface());
        EXPECT_EQ(r->GetTopObject(), nullptr);
        HevKrRefPtr<HevKrTopCell> cell;
        EXPECT_FALSE(r->MakeTopCell(cell));
        EXPECT_FALSE(r->GetDisplayName().hasComponentNumber);
        EXPECT_EQ(r->GetDisplayName().text.GetLength(), 0);
        // Seeded with one entry so that the check below proves GetSubInfos empties the list; an
        // empty vector would pass even if the call did nothing.
        std::vector<Ref> subs{FeatureInfoWhole(nullptr)};
        r->GetSubInfos(subs);
        EXPECT_TRUE(subs.empty());
    }
    // Changes without object do nothing.
    a.SetVisible(false);
    a.DeleteObject();
    a.SetFeatureHidden(true);
    EXPECT_FALSE(a.IsHiddenBySystem());
    EXPECT_FALSE(a.SetLayerIndex(0));
}

TEST_F(FeatureInfoTest, IdentityIsObjectInstanceAndComponent) {
    CRhinoObject* box = AddBox();
    CRhinoObject* point = AddPoint(1, 2, 3);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(point, nullptr);

    Ref whole1 = FeatureInfoWhole(box), whole2 = FeatureInfoWhole(box);
    EXPECT_TRUE(*whole1 == *whole2);
    EXPECT_TRUE(whole1->IsSameObject(whole2.Get()));
    EXPECT_TRUE(whole1->IsValid());
    EXPECT_FALSE(whole1->IsDeleted());
    // The host's serial number is converted because the reference reports it as a signed int, with
    // -1 kept for the case of no object.
    EXPECT_EQ(whole1->GetRuntimeSerialNumber(), static_cast<int>(box->RuntimeSerialNumber()));

    Ref face0 = FeatureInfoComponent(box, ON_COMPONENT_INDEX::brep_face, 0);
    Ref face0b = FeatureInfoComponent(box, ON_COMPONENT_INDEX::brep_face, 0);
    Ref face1 = FeatureInfoComponent(box, ON_COMPONENT_INDEX::brep_face, 1);
    // The same object is not enough for equality: the whole box has component index -1 and the
    // face has 0, so the two differ.
    EXPECT_FALSE(*whole1 == *face0);
    EXPECT_TRUE(*face0 == *face0b);
    EXPECT_FALSE(*face0 == *face1);
    EXPECT_EQ(face1->GetComponentIndex(), 1);
    EXPECT_EQ(whole1->GetComponentIndex(), -1);
    EXPECT_FALSE(*whole1 == *FeatureInfoWhole(point));

    // Copies are independent, shared implementations are not.
    HevKrFeatureInfo copy(*face0);
    EXPECT_TRUE(copy == *face0);
    // The copy constructor makes an implementation of its own with equal content. Moving the copy
    // to face 1 therefore leaves face0 at index 0; assignment is checked for the same independence
    // just after.
    EXPECT_NE(copy.GetImplPtr(), face0->GetImplPtr());
    copy.CopyComponentIndex(face1.Get());
    EXPECT_EQ(copy.GetComponentIndex(), 1);
    EXPECT_EQ(face0->GetComponentIndex(), 0);

    HevKrFeatureInfo assigned;
    assigned = *face1;
    EXPECT_TRUE(assigned == *face1);
    assigned.CopyComponentIndex(whole1.Get());
    EXPECT_EQ(face1->GetComponentIndex(), 1);

    HevKrRefPtr<HevKrFeatureInfoImpl> impl;
    face0->GetImpl(impl);
    // Built from the implementation itself, this handle shares it with face0. Moving one moves
    // both, so from the next line on face0 names face 1 in spite of its variable name.
    HevKrFeatureInfo shared(impl);
    shared.CopyComponentIndex(face1.Get());
    EXPECT_EQ(face0->GetComponentIndex(), 1);
    EXPECT_TRUE(shared == *face0);
}

TEST_F(FeatureInfoTest, ReplacedObjectKeepsItsOwnIdentity) {
    CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    ASSERT_NE(line, nullptr);
    Ref old = FeatureInfoWhole(line);
    // The replacement is a new object instance under the same model id. The test goes on reading
    // the old pointer, which stays usable as a deleted object; only the id leads to the new one.
    CRhinoObject* replacement = Doc()->ReplaceObject(CRhinoObjRef(line), ON_LineCurve(ON_3dPoint(0, 0, 0),
                                                                                      ON_3dPoint(2, 0, 0)));
    ASSERT_NE(replacement, nullptr);
    ASSERT_TRUE(ON_UuidCompare(replacement->ModelObjectId(), line->ModelObjectId()) == 0);

    // The old reference still denotes the old (now deleted) object.
    EXPECT_TRUE(old->IsDeleted());
    // IsValid tells that the reference has an object, and IsDeleted tells that object's state, so
    // both can be true. Code that needs a live object has to ask both.
    EXPECT_TRUE(old->IsValid());
    EXPECT_EQ(old->GetRuntimeSerialNumber(), static_cast<int>(line->RuntimeSerialNumber()));
    EXPECT_EQ(old->GetTopObject(), nullptr);
    EXPECT_TRUE(*old == *FeatureInfoWhole(line));

    // Found again by its model id, the reference denotes the new object.
    const CRhinoObject* found = CRhinoObject::FromId(Doc()->RuntimeSerialNumber(), line->ModelObjectId());
    ASSERT_EQ(found, replacement);
    Ref restored = FeatureInfoWhole(found);
    EXPECT_FALSE(*restored == *old);
    EXPECT_FALSE(restored->IsSameObject(old.Get()));
    EXPECT_FALSE(restored->IsDeleted());
    HevKrRefPtr<HevKrTopObject> body = restored->GetTopObject();
    ASSERT_NE(FeatureInfoAsBody(body), nullptr);
    Krx3DPoint foot;
    // The new line ends at x = 2, so the distance is 0. The old one ended at x = 1 and would give
    // 1, which makes this point tell the two bodies apart.
    EXPECT_NEAR(FeatureInfoAsBody(body)->ClosestPoint(Krx3DPoint(2, 0, 0), &foot, nullptr, 0.0), 0.0, 1e-9);
}

TEST_F(FeatureInfoTest, TypeAndKindCodesByHostObject) {
    struct Case {
        const char* name;
        CRhinoObject* object;
        int type;
        int kind;
        bool plane;
    };
    // The objects are added while the table is filled, so all six stand in the document together.
    // A failed addition appears as a null pointer, caught by the assertion at the top of the loop.
    const Case cases[] = {
        {"point", AddPoint(0, 0, 0), 0, 0, false},
        {"line", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 1)), 1, 0, false},
        {"polyline", AddPolyline(), 1, 0, false},
        {"plane surface", AddPlaneSurface(TiltedPlane()), 2, 0, true},
        {"brep", AddBox(), 2, 5, false},
        {"mesh", AddMesh(), 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.object, nullptr);
        Ref r = FeatureInfoWhole(c.object);
        EXPECT_EQ(r->GetObjectType(), c.type);
        EXPECT_EQ(r->GetKindCode(), c.kind);
        EXPECT_EQ(r->IsPlaneSurface(), c.plane);
        EXPECT_EQ(r->IsPoint(), c.type == 0);
        EXPECT_EQ(r->IsMesh(), c.object->ObjectType() == ON::mesh_object);
        // Refresh has to succeed on a live object and leave the answer as it was; the type is read
        // again to show that the first reading did not depend on when it was made.
        EXPECT_TRUE(r->Refresh());
        EXPECT_EQ(r->GetObjectType(), c.type);
    }

    // A point cloud is none of the coarse kinds.
    ON_PointCloud cloud;
    cloud.AppendPoint(ON_3dPoint(0, 0, 0));
    cloud.AppendPoint(ON_3dPoint(1, 0, 0));
    CRhinoObject* cloudObject = Doc()->AddPointCloudObject(cloud);
    ASSERT_NE(cloudObject, nullptr);
    // The type -1 is also what an empty reference answers, so it does not prove that the object is
    // missing. IsValid has to be asked for that.
    EXPECT_EQ(FeatureInfoWhole(cloudObject)->GetObjectType(), -1);
    EXPECT_EQ(FeatureInfoWhole(cloudObject)->GetKindCode(), 0);
}

TEST_F(FeatureInfoTest, PointingAtAnotherObjectKeepsComponentAndResetsKind) {
    CRhinoObject* box = AddBox();
    CRhinoObject* point = AddPoint(0, 0, 0);
    Ref face = FeatureInfoComponent(box, ON_COMPONENT_INDEX::brep_face, 2);
    // The codes describe the object, not the component: a reference to one face answers with the 2
    // and 5 of the whole B-rep.
    EXPECT_EQ(face->GetObjectType(), 2);
    EXPECT_EQ(face->GetKindCode(), 5);

    HevKrRefPtr<HevKrFeatureInfoImpl> impl;
    face->GetImpl(impl);
    HevKrRefPtr<HevKrFeatureInfoImpl> pointImpl;
    FeatureInfoWhole(point)->GetImpl(pointImpl);
    // The implementation is shared with the face handle, so the handle now denotes the point. Type
    // and kind are worked out anew, but component index 2 is carried over although a point has no
    // faces; whoever repoints a reference has to deal with the component separately.
    impl->SetObjectFrom(*pointImpl);
    EXPECT_EQ(face->GetComponentIndex(), 2);
    EXPECT_EQ(face->GetObjectType(), 0);
    EXPECT_EQ(face->GetKindCode(), 0);
    EXPECT_EQ(face->GetRuntimeSerialNumber(), static_cast<int>(point->RuntimeSerialNumber()));
}

TEST_F(FeatureInfoTest, ComponentReferencesGiveTheirTopology) {
    CRhinoObject* box = AddBox();
    ASSERT_NE(box, nullptr);
    const ON_Brep* brep = ON_Brep::Cast(box->Geometry());
    ASSERT_NE(brep, nullptr);
    // The loop over the other faces and the count for the whole object below both rely on exactly
    // six faces.
    ASSERT_EQ(brep->m_F.Count(), 6);

    // Face 2 alone: the body passes through face 2's middle, not through the
    // middles of the other faces.
    Ref face = FeatureInfoComponent(box, ON_COMPONENT_INDEX::brep_face, 2);
    HevKrRefPtr<HevKrTopObject> faceBody = face->GetTopObject();
    ASSERT_NE(FeatureInfoAsBody(faceBody), nullptr);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    FeatureInfoAsBody(faceBody)->GetFaces(faces);
    EXPECT_EQ(faces.size(), 1u);
    // ClosestPoint returns the distance, so a value within 1e-7 of zero means the point lies on
    // the body. The foot point is not wanted here and its pointer is null.
    EXPECT_NEAR(FeatureInfoAsBody(faceBody)->ClosestPoint(K(FaceMidPoint(*brep, 2)), nullptr, nullptr, 0.0), 0.0, 1e-7);
    for (int other = 0; other < 6; ++other) {
        if (other == 2) {
            continue;
        }
        const ON_3dPoint mid = FaceMidPoint(*brep, other);
        // Faces that meet face 2 share an edge with it but not their middle.
        EXPECT_GT(FeatureInfoAsBody(faceBody)->ClosestPoint(K(mid), nullptr, nullptr, 0.0), 1e-3) << other;
    }
    HevKrRefPtr<HevKrTopCell> cell;
    ASSERT_TRUE(face->MakeTopCell(cell));
    EXPECT_NE(dynamic_cast<HevKrTopFace*>(cell.Get()), nullptr);
    EXPECT_FALSE(face->IsTrim());

    // The whole object: all six faces.
    HevKrRefPtr<HevKrTopObject> whole = FeatureInfoWhole(box)->GetTopObject();
    ASSERT_NE(FeatureInfoAsBody(whole), nullptr);
    // Emptied first, so that the count of six cannot include the single face left from the check
    // above.
    faces.clear();
    FeatureInfoAsBody(whole)->GetFaces(faces);
    EXPECT_EQ(faces.size(), 6u);
    // A fresh variable is needed: the one used above still holds a face handle, and the null check
    // could not show that the refused call left its output empty.
    HevKrRefPtr<HevKrTopCell> untouched;
    EXPECT_FALSE(FeatureInfoWhole(box)->MakeTopCell(untouched));
    EXPECT_EQ(untouched, nullptr);

    // An edge: a curve body through both of the edge's ends.
    const ON_BrepEdge* edge = brep->Edge(0);
    Ref edgeRef = FeatureInfoComponent(box, ON_COMPONENT_INDEX::brep_edge, 0);
    HevKrRefPtr<HevKrTopObject> edgeBody = edgeRef->GetTopObject();
    ASSERT_NE(FeatureInfoAsBody(edgeBody), nullptr);
    // The dimension kind is 1 for a body made of a curve and 0 for the point body of a vertex
    // further down.
    EXPECT_EQ(FeatureInfoAsBody(edgeBody)->GetDimensionKind(), 1);
    EXPECT_NEAR(FeatureInfoAsBody(edgeBody)->ClosestPoint(K(edge->PointAtStart()), nullptr, nullptr, 0.0), 0.0, 1e-7);
    EXPECT_NEAR(FeatureInfoAsBody(edgeBody)->ClosestPoint(K(edge->PointAtEnd()), nullptr, nullptr, 0.0), 0.0, 1e-7);
    ASSERT_TRUE(edgeRef->MakeTopCell(cell));
    EXPECT_NE(dynamic_cast<HevKrTopEdge*>(cell.Get()), nullptr);

    // A trim: answers IsTrim, gives an edge handle.
    Ref trim = FeatureInfoComponent(box, ON_COMPONENT_INDEX::brep_trim, 0);
    EXPECT_TRUE(trim->IsTrim());
    EXPECT_FALSE(edgeRef->IsTrim());
    // Moved off the trim (and recomputed), it answers for its new component.
    HevKrRefPtr<HevKrFeatureInfoImpl> trimImpl;
    trim->GetImpl(trimImpl);
    trimImpl->SetObject(box, &ON_COMPONENT_INDEX::UnsetComponentIndex);
    EXPECT_FALSE(trim->IsTrim());
    const ON_COMPONENT_INDEX trim0(ON_COMPONENT_INDEX::brep_trim, 0);
    // Puts trim 0 back before the cell is asked for; left on the whole object, the reference would
    // have no cell to give and the assertion below would fail.
    trimImpl->SetObject(box, &trim0);
    EXPECT_TRUE(trim->IsTrim());
    ASSERT_TRUE(trim->MakeTopCell(cell));
    EXPECT_NE(dynamic_cast<HevKrTopEdge*>(cell.Get()), nullptr);

    // A vertex: a point body at the vertex.
    const ON_BrepVertex* vertex = brep->Vertex(0);
    Ref vertexRef = FeatureInfoComponent(box, ON_COMPONENT_INDEX::brep_vertex, 0);
    HevKrRefPtr<HevKrTopObject> vertexBody = vertexRef->GetTopObject();
    ASSERT_NE(FeatureInfoAsBody(vertexBody), nullptr);
    EXPECT_EQ(FeatureInfoAsBody(vertexBody)->GetDimensionKind(), 0);
    ON_3dPoint location;
    ASSERT_TRUE(PointOfBody(vertexBody, location));
    // Compared with exact zero because the vertex location is expected to come through unchanged,
    // with no arithmetic that could round it.
    EXPECT_EQ(location.DistanceTo(vertex->point), 0.0);
    ASSERT_TRUE(vertexRef->MakeTopCell(cell));
    EXPECT_NE(dynamic_cast<HevKrTopVertex*>(cell.Get()), nullptr);

    // Indices that name nothing give nothing.
    Ref missing = FeatureInfoComponent(box, ON_COMPONENT_INDEX::brep_face, 99);
    HevKrRefPtr<HevKrTopCell> kept;
    EXPECT_FALSE(missing->MakeTopCell(kept));
    EXPECT_EQ(kept, nullptr);
}

TEST_F(FeatureInfoTest, PolycurveSegmentAndOtherObjectsGiveTheirTopology) {
    CRhinoObject* poly = AddPolyline();
    ASSERT_NE(poly, nullptr);
    Ref segment = FeatureInfoComponent(poly, ON_COMPONENT_INDEX::polycurve_segment, 1);
    HevKrRefPtr<HevKrTopObject> body = segment->GetTopObject();
    ASSERT_NE(FeatureInfoAsBody(body), nullptr);
    // Segment 1 runs from (1,0,0) to (1,1,0): it does not reach (0,0,0).
    EXPECT_NEAR(FeatureInfoAsBody(body)->ClosestPoint(Krx3DPoint(1, 0.5, 0), nullptr, nullptr, 0.0), 0.0, 1e-9);
    // The nearest point of the segment to the origin is its start (1,0,0), so the distance is 1.
    // The whole polyline does pass through the origin and gives 0 below, which shows that only the
    // segment was taken.
    EXPECT_NEAR(FeatureInfoAsBody(body)->ClosestPoint(Krx3DPoint(0, 0, 0), nullptr, nullptr, 0.0), 1.0, 1e-9);
    // The polyline has three segments, numbered 0 to 2, so index 3 is the first one past the end.
    // It must give an empty body and not the whole curve.
    EXPECT_EQ(FeatureInfoComponent(poly, ON_COMPONENT_INDEX::polycurve_segment, 3)->GetTopObject(), nullptr);
    Ref wholePoly = FeatureInfoWhole(poly);
    EXPECT_NEAR(FeatureInfoAsBody(wholePoly->GetTopObject())->ClosestPoint(Krx3DPoint(0, 0, 0), nullptr, nullptr, 0.0), 0.0,
                1e-9);

    Ref mesh = FeatureInfoWhole(AddMesh());
    ASSERT_NE(FeatureInfoAsBody(mesh->GetTopObject()), nullptr);
    Ref point = FeatureInfoWhole(AddPoint(4, 5, 6));
    HevKrRefPtr<HevKrTopObject> pointBody = point->GetTopObject();
    ASSERT_NE(FeatureInfoAsBody(pointBody), nullptr);
    ON_3dPoint location;
    ASSERT_TRUE(PointOfBody(pointBody, location));
    EXPECT_EQ(location.DistanceTo(ON_3dPoint(4, 5, 6)), 0.0);
}

TEST_F(FeatureInfoTest, ExtrusionAndSubDObjects) {
    // An extrusion is none of the coarse kinds, but gives its B-rep form: a
    // wall through the profile and its swept copy.
    const ON_ArcCurve profile(ON_Arc(ON_Circle(ON_3dPoint(0, 0, 0), 1.0), 0.5 * ON_PI));
    std::unique_ptr<ON_Extrusion> extrusion(ON_Extrusion::Create(profile, 3.0, false));
    ASSERT_NE(extrusion, nullptr);
    const ON_3dVector path = extrusion->PathVector();
    auto extrusionObject = std::make_unique<CRhinoObject>(extrusion.get());
    ASSERT_TRUE(Doc()->AddObject(extrusionObject.get()));
    // The document has taken the object over by now, so the unique pointer lets go of it.
    // Releasing before the addition is known to have succeeded would leak the object on failure.
    const CRhinoObject* added = extrusionObject.release();
    Ref r = FeatureInfoWhole(added);
    EXPECT_EQ(r->GetObjectType(), -1);
    HevKrRefPtr<HevKrTopObject> body = r->GetTopObject();
    ASSERT_NE(FeatureInfoAsBody(body), nullptr);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    FeatureInfoAsBody(body)->GetFaces(faces);
    EXPECT_EQ(faces.size(), 1u);
    // The middle of the arc, about (0.707, 0.707, 0), moved half way along the path, that is by
    // 1.5. It lies on neither the profile nor its copy, so only the swept wall can reach it.
    const ON_3dPoint swept = ON_3dPoint(std::sqrt(0.5), std::sqrt(0.5), 0) + path * 0.5;
    EXPECT_NEAR(FeatureInfoAsBody(body)->ClosestPoint(K(swept), nullptr, nullptr, 0.0), 0.0, 1e-7);

    // A SubD object is a surface-like kind; whether a body can hold it is the
    // topology's matter, but asking must be safe.
    ON_SubD subd;
    auto subdObject = std::make_unique<CRhinoObject>(&subd);
    // Either answer from the document is accepted. If it takes the object, ownership passes to it;
    // if not, the unique pointer still deletes it at the end. The type is 2 in both cases, since
    // it comes from the geometry, but an object outside the document has no body.
    if (Doc()->AddObject(subdObject.get())) {
        const CRhinoObject* subdAdded = subdObject.release();
        EXPECT_EQ(FeatureInfoWhole(subdAdded)->GetObjectType(), 2);
        FeatureInfoWhole(subdAdded)->GetTopObject();
    } else {
        EXPECT_EQ(FeatureInfoWhole(subdObject.get())->GetObjectType(), 2);
        EXPECT_EQ(FeatureInfoWhole(subdObject.get())->GetTopObject(), nullptr);
    }
}

TEST_F(FeatureInfoTest, SubReferencesOnePerFaceOrSegment) {
    CRhinoObject* box = AddBox();
    std::vector<Ref> subs;
    FeatureInfoWhole(box)->GetSubInfos(subs);
    ASSERT_EQ(subs.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        // Sub-references come in face order: entry i names face i, so a position in the list can
        // be used as a component index.
        EXPECT_TRUE(*subs[static_cast<size_t>(i)] == *FeatureInfoComponent(box, ON_COMPONENT_INDEX::brep_face, i));
    }
    // The list still holds the six faces. Getting 3 and not 9 shows that the call replaces the
    // contents and does not append. A single face or a point then leaves the list empty.
    FeatureInfoWhole(AddPolyline())->GetSubInfos(subs);
    EXPECT_EQ(subs.size(), 3u);
    FeatureInfoComponent(box, ON_COMPONENT_INDEX::brep_face, 0)->GetSubInfos(subs);
    EXPECT_TRUE(subs.empty());
    FeatureInfoWhole(AddPoint(0, 0, 0))->GetSubInfos(subs);
    EXPECT_TRUE(subs.empty());
}

TEST_F(FeatureInfoTest, SubReferencesCountFacesNotSurfaces) {
    // A one-face B-rep that also carries a surface no face uses.
    ON_NurbsSurface* first = OrvaneTestBreps::ToOnSurface(
        OrvaneTestBreps::Describe(OrvaneTestBreps::Kind::FaceWithTwoHoles).faces[0].surface);
    ON_Surface* surface = first;
    std::unique_ptr<ON_Brep> brep(ON_Brep::Create(surface));
    ASSERT_NE(brep, nullptr);
    // The B-rep owns the surfaces in this array and deletes them, so the new one needs no other
    // owner. There are now two surfaces and one face: counting surfaces would give two
    // sub-references, the second naming no face.
    brep->m_S.Append(new ON_PlaneSurface(ON_Plane::World_xy));
    ASSERT_EQ(brep->m_S.Count(), 2);
    CRhinoObject* object = Doc()->AddBrepObject(*brep);
    if (object == nullptr) {
        // Without such an object there is nothing to check, so the test is skipped and not failed.
        GTEST_SKIP() << "the document refuses a B-rep with an unused surface";
    }
    const ON_Brep* stored = ON_Brep::Cast(object->Geometry());
    // Counted again on the stored geometry, because the test means something only while the
    // surface and face counts still differ there.
    ASSERT_EQ(stored->m_S.Count(), 2);
    ASSERT_EQ(stored->m_F.Count(), 1);
    std::vector<Ref> subs;
    FeatureInfoWhole(object)->GetSubInfos(subs);
    ASSERT_EQ(static_cast<int>(subs.size()), stored->m_F.Count());
    for (const Ref& sub : subs) {
        HevKrRefPtr<HevKrTopCell> cell;
        EXPECT_TRUE(sub->MakeTopCell(cell));
    }
}

TEST_F(FeatureInfoTest, ObjectsOutsideTheDocumentGiveNoTopology) {
    // Never added: serial number 0.
    ON_Point geometry(1, 1, 1);
    CRhinoObject loose(&geometry);
    Ref neverAdded = FeatureInfoWhole(&loose);
    EXPECT_TRUE(neverAdded->IsValid());
    EXPECT_EQ(neverAdded->GetRuntimeSerialNumber(), 0);
    EXPECT_EQ(neverAdded->GetTopObject(), nullptr);
    EXPECT_TRUE(neverAdded->IsVisible());
    neverAdded->SetVisible(false);  // no document: nothing happens
    // Deleting through a reference empties it when the object goes from its document. Here there
    // is no document, so the reference has to keep its object, as the next line checks.
    neverAdded->DeleteObject();
    EXPECT_TRUE(neverAdded->IsValid());

    // Deleted: identity still works, topology is empty.
    CRhinoObject* box = AddBox();
    Ref face = FeatureInfoComponent(box, ON_COMPONENT_INDEX::brep_face, 1);
    Ref whole = FeatureInfoWhole(box);
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(box)));
    EXPECT_TRUE(face->IsDeleted());
    EXPECT_EQ(face->GetTopObject(), nullptr);
    EXPECT_EQ(whole->GetTopObject(), nullptr);
    HevKrRefPtr<HevKrTopCell> cell;
    EXPECT_FALSE(face->MakeTopCell(cell));
    // Equality uses the object instance and the component, not the topology, so it still holds
    // after the deletion, even for a reference made only now.
    EXPECT_TRUE(*face == *FeatureInfoComponent(box, ON_COMPONENT_INDEX::brep_face, 1));
    EXPECT_TRUE(whole->IsSameObject(FeatureInfoWhole(box).Get()));
    // A deleted object reads as not visible, unlike the never-added object above and unlike an
    // empty reference, which both read as visible.
    EXPECT_FALSE(whole->IsVisible());
}

TEST_F(FeatureInfoTest, HighlightOfObjectAndComponent) {
    CRhinoObject* box = AddBox();
    Ref whole = FeatureInfoWhole(box);
    HevKrRefPtr<HevKrFeatureInfoImpl> impl;
    whole->GetImpl(impl);
    impl->SetHighlight(true);
    EXPECT_EQ(box->IsHighlighted(), 1);
    impl->RemoveHighlight();
    EXPECT_EQ(box->IsHighlighted(), 0);

    const ON_COMPONENT_INDEX f1(ON_COMPONENT_INDEX::brep_face, 1);
    const ON_COMPONENT_INDEX f3(ON_COMPONENT_INDEX::brep_face, 3);
    HevKrRefPtr<HevKrFeatureInfoImpl> face1, face3;
    // The handle is a temporary and is gone after this statement; the implementation lives on
    // through the reference that GetImpl filled.
    HevKrFeatureInfo::FromComponent(box, f1)->GetImpl(face1);
    HevKrFeatureInfo::FromComponent(box, f3)->GetImpl(face3);
    face1->SetComponentHighlight(true);
    face3->SetComponentHighlight(true);
    EXPECT_TRUE(box->IsSubObjectHighlighted(f1));
    EXPECT_TRUE(box->IsSubObjectHighlighted(f3));
    face1->RemoveComponentHighlight();
    EXPECT_FALSE(box->IsSubObjectHighlighted(f1));
    EXPECT_TRUE(box->IsSubObjectHighlighted(f3));
    // A whole-object reference has no component to highlight.
    impl->SetComponentHighlight(true);
    ON_SimpleArray<ON_COMPONENT_INDEX> highlighted;
    // Only face 3 is left, face 1 having been cleared above. A count of 2 would mean that the call
    // on the whole-object reference had marked something.
    EXPECT_EQ(box->GetHighlightedSubObjects(highlighted), 1);
}

TEST_F(FeatureInfoTest, HideShowAndTheHiddenByFeatureMark) {
    CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 1, 0));
    Ref r = FeatureInfoWhole(line);
    EXPECT_TRUE(r->IsVisible());
    r->SetVisible(false);
    EXPECT_FALSE(line->IsVisible());
    EXPECT_FALSE(line->Attributes().IsVisible());
    EXPECT_FALSE(r->IsVisible());
    EXPECT_FALSE(r->IsNotHidden());

    r->SetFeatureHidden(true);
    EXPECT_TRUE(r->IsHiddenBySystem());
    r->SetVisible(true);
    EXPECT_TRUE(line->IsVisible());
    EXPECT_TRUE(r->IsVisible());
    EXPECT_FALSE(r->IsHiddenBySystem());  // showing clears the mark

    // With the alert shown, showing keeps the mark.
    r->SetFeatureHidden(true);
    // Works on a copy and stores it back through the reference. The mark has to be set just
    // before: showing the object has cleared it, and without status data the lookup gives null,
    // which must not be dereferenced.
    HevKrFeatureStatusData data = *GetObjectFeatureStatusData(line);
    data.alertShown = true;
    r->SetFeatureStatusData(data);
    r->SetVisible(false);
    r->SetVisible(true);
    EXPECT_TRUE(r->IsHiddenBySystem());

    r->SetAttributeVisible(false);
    EXPECT_FALSE(line->Attributes().IsVisible());
    EXPECT_FALSE(r->IsVisible());
    r->SetAttributeVisible(true);
    EXPECT_TRUE(r->IsVisible());
}

TEST_F(FeatureInfoTest, HiddenLayerIsNotHidingTheObjectItself) {
    ON_Layer layer;
    layer.SetVisible(false);
    const int index = Doc()->LayerTable().AddLayer(layer);
    ASSERT_GE(index, 0);
    // The object's own attributes say visible; only its layer is off. IsVisible takes the layer
    // into account, while IsNotHidden looks at the object alone, so the two answers differ below.
    const ON_3dmObjectAttributes attributes = Attributes(true, index);
    Ref r = FeatureInfoWhole(AddPoint(0, 0, 0, &attributes));
    EXPECT_FALSE(r->IsVisible());
    EXPECT_TRUE(r->IsNotHidden());
    EXPECT_EQ(r->GetLayerIndex(), index);
    // The result tells whether the layer changed: false for the layer the object is already on,
    // true for the move to layer 0, which also makes it visible again.
    EXPECT_FALSE(r->SetLayerIndex(index));
    EXPECT_TRUE(r->SetLayerIndex(0));
    EXPECT_EQ(r->GetLayerIndex(), 0);
    EXPECT_TRUE(r->IsVisible());
}

TEST_F(FeatureInfoTest, UpdateAlertShowsAndHides) {
    HevKrRefPtr<HevKrParUIValue> option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"UpdateAlert"));
    ASSERT_NE(option, nullptr);
    // The option belongs to a global instance shared with other tests, so its value is restored at
    // the end. The checks in between are EXPECTs, which do not return early; an ASSERT among them
    // could skip the restore.
    const bool before = option->GetBool();

    CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 0));
    Ref r = FeatureInfoWhole(line);
    r->SetVisible(false);
    r->SetFeatureHidden(true);

    option->SetBool(false);
    r->SetUpdateAlert(true);  // option off: nothing
    EXPECT_FALSE(r->IsVisible());
    EXPECT_FALSE(r->IsUpdateAlert());

    option->SetBool(true);
    r->SetUpdateAlert(true);
    EXPECT_TRUE(r->IsVisible());
    EXPECT_TRUE(r->IsUpdateAlert());
    // Showing for the alert keeps the hidden-by-feature mark, in line with the rule checked in the
    // test before last, so the object can be hidden again when the alert ends.
    EXPECT_TRUE(r->IsHiddenBySystem());

    option->SetBool(false);
    r->SetUpdateAlert(false);  // hides even with the option off
    EXPECT_FALSE(r->IsVisible());
    EXPECT_FALSE(r->IsUpdateAlert());
    option->SetBool(before);
}

TEST_F(FeatureInfoTest, StatusMarksThroughTheReference) {
    CRhinoObject* point = AddPoint(0, 0, 0);
    Ref r = FeatureInfoWhole(point);
    r->SetCreationMode(3);
    r->SetUpstreamState(2);
    // Setting the status also resets the upstream state, from 2 to 0, but leaves the creation mode
    // at 3. An upstream state that should last has to be set after the status.
    r->SetFeatureStatus(0);
    const HevKrFeatureStatusData* data = GetObjectFeatureStatusData(point);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->creationMode, 3);
    EXPECT_EQ(data->status, 0);
    EXPECT_EQ(data->upstreamState, 0);
    r->RemoveFeatureStatus();
    // Looked up again and not read through the earlier pointer, which pointed at the data just
    // removed.
    EXPECT_EQ(GetObjectFeatureStatusData(point), nullptr);

    r->SetSelectionMark(true, 7);
    EXPECT_TRUE(r->IsSelectionMarked());
    EXPECT_EQ(GetObjectSelectionStatusData(point)->value, 7);
    r->SetSelectionMark(false, 7);
    EXPECT_FALSE(r->IsSelectionMarked());

    EXPECT_FALSE(r->IsWorkingObject());
    r->SetWorkingObject(true);
    EXPECT_TRUE(r->IsWorkingObject());
    r->RemoveWorkingObjectStatus();
    EXPECT_FALSE(r->IsWorkingObject());
}

TEST_F(FeatureInfoTest, DeleteObjectShowsDeletesAndEmpties) {
    const ON_3dmObjectAttributes hidden = Attributes(false);
    CRhinoObject* box = AddBox(&hidden);
    Ref r = FeatureInfoComponent(box, ON_COMPONENT_INDEX::brep_face, 4);
    // Deleting through a face reference deletes the whole box. The object is made visible first,
    // as its attributes show afterwards, and the reference then drops its object but keeps
    // component index 4.
    r->DeleteObject();
    EXPECT_TRUE(box->IsDeleted());
    EXPECT_TRUE(box->Attributes().IsVisible());
    EXPECT_FALSE(r->IsValid());
    EXPECT_EQ(r->GetComponentIndexValue().m_index, 4);
    EXPECT_EQ(CRhinoObject::FromId(Doc()->RuntimeSerialNumber(), box->ModelObjectId()), nullptr);
    r->DeleteObject();  // an empty reference: nothing happens

    // A locked object is not deleted, and the reference keeps it.
    const ON_3dmObjectAttributes locked = Attributes(true, 0, ON::locked_object);
    CRhinoObject* kept = AddPoint(1, 1, 1, &locked);
    Ref lockedRef = FeatureInfoWhole(kept);
    lockedRef->DeleteObject();
    EXPECT_FALSE(kept->IsDeleted());
    EXPECT_TRUE(lockedRef->IsValid());
    EXPECT_EQ(lockedRef->GetObject(), kept);
}

TEST_F(FeatureInfoTest, GeometryCopiesAndDisplayNames) {
    Krx3DLine line;
    ASSERT_TRUE(FeatureInfoWhole(AddLine(ON_3dPoint(1, 2, 3), ON_3dPoint(4, 6, 3)))->GetLine(line));
    // The ends differ by (3, 4, 0), so the length is 5. A polyline is refused by GetLine just
    // below, even though it is a curve too.
    EXPECT_NEAR(line.GetLength(), 5.0, 1e-12);
    EXPECT_FALSE(FeatureInfoWhole(AddPolyline())->GetLine(line));

    const ON_Plane plane = TiltedPlane();
    KrxMatPlane kernelPlane;
    ASSERT_TRUE(FeatureInfoWhole(AddPlaneSurface(plane))->GetPlane(kernelPlane));
    Krx3DPoint origin;
    kernelPlane.GetOrigin(origin);
    EXPECT_NEAR(Distance(origin, plane.origin), 0.0, 1e-12);

    CRhinoObject* box = AddBox();
    // With no name set, the text comes from the kind of geometry. Once a name is set it takes that
    // place, and a component reference adds its index as a separate number, 2 for the face below,
    // and not as part of the text.
    EXPECT_TRUE(FeatureInfoWhole(box)->GetDisplayName().text == u"BRep");
    EXPECT_TRUE(FeatureInfoWhole(AddPoint(0, 0, 0))->GetDisplayName().text == u"Point");
    Ref face2 = FeatureInfoComponent(box, ON_COMPONENT_INDEX::brep_face, 2);
    face2->SetName(HevKrWString(u"Box"));
    HevKrFeatureInfoName name = face2->GetDisplayName();
    EXPECT_TRUE(name.text == u"Box");
    EXPECT_TRUE(name.hasComponentNumber);
    EXPECT_EQ(name.componentNumber, 2);
}

TEST_F(FeatureInfoTest, PartDocumentOfTheObject) {
    Ref r = FeatureInfoWhole(AddPoint(0, 0, 0));
    HevKrRefPtr<HevKrPartDocument> document;
    r->GetPartDocument(document);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetImpl(), nullptr);
    EXPECT_EQ(document->GetImpl()->GetDocument(), Doc());
    EXPECT_TRUE(document->IsSameDocument(HevKrPartDocument::GetCurrent().Get()));

    HevKrFeatureInfo empty;
    // The variable still holds the document from above. An empty reference replaces it with a
    // document handle that has no implementation, and not with null, so callers have to test
    // GetImpl as well.
    empty.GetPartDocument(document);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetImpl(), nullptr);
}

}  // namespace
