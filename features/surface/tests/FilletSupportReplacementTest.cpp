// The trimmed supports of a fillet replacing the host objects its support
// inputs reference: untouched faces joined back, a trimmed support split over
// several host objects, one replacement for an object both supports come
// from, and the untouched faces a feature's result keeps.
#include "features/surface/RynFilletOperator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/host/geometry/opennurbs_planesurface.h"

namespace {

class ReplacementFillet : public RynFilletOperator220 {
    HEVKR_DECLARE_CLASS(ReplacementFillet, RynFilletOperator220)

public:
    ReplacementFillet() : RynFilletOperator220(0) {
        HevKrRefPtr<HevKrParList> list;
        CreateParameterList(list);
        SetParameterList(list);
        SetJournal(HevKrMakeRef<HevKrJournal>());
        CreateTopOperator();
    }
    void SetTrimmed(const HevKrRefPtr<HevKrTopObject>& first, const HevKrRefPtr<HevKrTopObject>& second) {
        m_topOperator->support1Trimmed = first;
        m_topOperator->support2Trimmed = second;
    }
};

int Faces(const HevKrRefPtr<HevKrTopObject>& object) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    return body != nullptr ? body->GetNumberOfFaces() : 0;
}

// The largest distance of a face middle of the object to the other object.
double FacesOffBy(const HevKrRefPtr<HevKrTopObject>& object, const HevKrRefPtr<HevKrTopObject>& on) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    auto* target = dynamic_cast<HevKrTopBody*>(on.Get());
    if (body == nullptr || target == nullptr) {
        return 1e9;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    double worst = 0.0;
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        Krx3DPoint middle;
        face->GetMidPoint(middle, true);
        worst = std::max(worst, target->ClosestPoint(middle, nullptr, nullptr, 0.0));
    }
    return worst;
}

// The smallest distance of the point to the object.
double DistanceTo(const HevKrRefPtr<HevKrTopObject>& object, const Krx3DPoint& point) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    Krx3DPoint at = point;
    return body != nullptr ? body->ClosestPoint(at, nullptr, nullptr, 0.0) : 1e9;
}

// The edges two faces of the object share.
int JoinedEdges(const HevKrRefPtr<HevKrTopObject>& object) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    if (body == nullptr) {
        return 0;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    int joined = 0;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFacesOfEdge(edge.Get(), faces);
        joined += faces.size() == 2 ? 1 : 0;
    }
    return joined;
}

// A rectangle of the plane over [u0, u1] x [v0, v1].
struct Rectangle {
    ON_Plane plane;
    double u0, u1, v0, v1;
};

// The demo's L: floor z = 0 over [0, 30] x [0, 20], wall y = 0 and back
// panel y = 20 over x in [0, 30], z in [0, 15]; a fillet reaching 4.5 on
// the floor and the wall leaves them trimmed from there on.
const ON_Plane kFloorPlane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0));
const ON_Plane kWallPlane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 0, 1));
const ON_Plane kBackPlane(ON_3dPoint(0, 20, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 0, 1));
const Rectangle kFloor{kFloorPlane, 0, 30, 0, 20};
const Rectangle kWall{kWallPlane, 0, 30, 0, 15};
const Rectangle kBack{kBackPlane, 0, 30, 0, 15};
const Rectangle kTrimmedFloor{kFloorPlane, 0, 30, 4.5, 20};
const Rectangle kTrimmedWall{kWallPlane, 0, 30, 4.5, 15};

class FilletReplacementTest : public StandInDocumentTest {
protected:
    const CRhinoObject* AddRectangles(const std::vector<Rectangle>& rectangles) {
        ON_Brep brep;
        for (const Rectangle& r : rectangles) {
            ON_PlaneSurface surface(r.plane);
            surface.SetExtents(0, ON_Interval(r.u0, r.u1), true);
            surface.SetExtents(1, ON_Interval(r.v0, r.v1), true);
            brep.NewFace(surface);
        }
        return Doc()->AddBrepObject(brep);
    }
    // The rectangles as a body (of an object no support references).
    HevKrRefPtr<HevKrTopObject> Body(const std::vector<Rectangle>& rectangles) {
        HevKrRefPtr<HevKrTopObject> body;
        HevKrFeatureInfo::FromObject(AddRectangles(rectangles))->MakeTopObject(body);
        return body;
    }
    static HevKrRefPtr<HevKrFeatureInfo> Face(const CRhinoObject* object, int face) {
        return HevKrFeatureInfo::FromComponent(object, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, face));
    }
    const CRhinoObject* AddPlanes(const std::vector<ON_Plane>& planes) {
        ON_Brep brep;
        for (const ON_Plane& plane : planes) {
            ON_PlaneSurface surface(plane);
            surface.SetExtents(0, ON_Interval(-10, 10), true);
            surface.SetExtents(1, ON_Interval(-10, 10), true);
            brep.NewFace(surface);
        }
        return Doc()->AddBrepObject(brep);
    }
    static HevKrRefPtr<HevKrTopObject> Topology(const CRhinoObject* object) {
        return HevKrFeatureInfo::FromObject(object)->GetTopObject();
    }
    static void Reference(RynFilletOperator& op, const char16_t* name,
                          const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& infos) {
        op.FindInput(name)->SetFeatureInfos(infos);
    }
};

TEST_F(FilletReplacementTest, OneFaceOfASeveralFaceObjectJoinsTheOthersBack) {
    const CRhinoObject* box = AddBox();
    ReplacementFillet op;
    Reference(op, u"Surface1",
              {HevKrFeatureInfo::FromComponent(box, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 0))});
    HevKrRefPtr<HevKrTopObject> used = op.InputObject(u"Surface1");
    ASSERT_EQ(Faces(used), 1);
    // The trimmed support stands for the fillet's trim of that face.
    op.SetTrimmed(used, HevKrRefPtr<HevKrTopObject>());
    HevKrBuildOperator::InfoList infos1, infos2;
    HevKrBuildOperator::TopObjectList objects1, objects2;
    op.GetSupportInputs(infos1, objects1, infos2, objects2);
    ASSERT_EQ(infos1.size(), 1u);
    ASSERT_EQ(objects1.size(), 1u);
    EXPECT_EQ(Faces(objects1[0]), 6);
    EXPECT_LT(FacesOffBy(objects1[0], Topology(box)), 1e-6);
    EXPECT_TRUE(infos2.empty());
    EXPECT_TRUE(objects2.empty());
}

TEST_F(FilletReplacementTest, ASingleFaceObjectTakesTheTrimmedSupportItself) {
    const CRhinoObject* plane = AddPlanes({ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))});
    ReplacementFillet op;
    Reference(op, u"Surface1", {HevKrFeatureInfo::FromObject(plane)});
    HevKrRefPtr<HevKrTopObject> trimmed = Topology(AddPlanes({ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))}));
    op.SetTrimmed(trimmed, HevKrRefPtr<HevKrTopObject>());
    HevKrBuildOperator::InfoList infos1, infos2;
    HevKrBuildOperator::TopObjectList objects1, objects2;
    op.GetSupportInputs(infos1, objects1, infos2, objects2);
    ASSERT_EQ(objects1.size(), 1u);
    EXPECT_EQ(objects1[0].Get(), trimmed.Get());
}

TEST_F(FilletReplacementTest, SeveralObjectsEachGetTheirTrimmedFaces) {
    const ON_Plane left(ON_3dPoint(-30, 0, 0), ON_3dVector(0, 0, 1));
    const ON_Plane right(ON_3dPoint(30, 0, 0), ON_3dVector(0, 0, 1));
    const CRhinoObject* a = AddPlanes({left});
    const CRhinoObject* b = AddPlanes({right});
    struct Case {
        const char* what;
        std::vector<ON_Plane> trimmedFaces;
        std::size_t replacements;
    } cases[] = {{"one face per object", {right, left}, 2},
                 {"three faces for two objects", {left, right, ON_Plane(ON_3dPoint(0, 0, 50), ON_3dVector(0, 0, 1))}, 0}};
    const CRhinoObject* c1 = AddPlanes({ON_Plane(ON_3dPoint(0, 0, 40), ON_3dVector(0, 0, 1))});
    const CRhinoObject* c2 = AddPlanes({ON_Plane(ON_3dPoint(0, 0, 80), ON_3dVector(0, 0, 1))});
    for (const Case& c : cases) {
        ReplacementFillet op;
        Reference(op, u"Surface1", {HevKrFeatureInfo::FromObject(a), HevKrFeatureInfo::FromObject(b)});
        // The second support over two objects: one replacement, paired with
        // its first object.
        Reference(op, u"Surface2", {HevKrFeatureInfo::FromObject(c1), HevKrFeatureInfo::FromObject(c2)});
        HevKrRefPtr<HevKrTopObject> trimmed = Topology(AddPlanes(c.trimmedFaces));
        op.SetTrimmed(trimmed, Topology(c1));
        HevKrBuildOperator::InfoList infos1, infos2;
        HevKrBuildOperator::TopObjectList objects1, objects2;
        op.GetSupportInputs(infos1, objects1, infos2, objects2);
        EXPECT_EQ(infos1.size(), 2u) << c.what;
        ASSERT_EQ(objects1.size(), c.replacements) << c.what;
        if (c.replacements == 2) {
            EXPECT_EQ(Faces(objects1[0]), 1);
            EXPECT_EQ(Faces(objects1[1]), 1);
            EXPECT_LT(FacesOffBy(objects1[0], Topology(a)), 1e-6);
            EXPECT_LT(FacesOffBy(objects1[1], Topology(b)), 1e-6);
        }
        EXPECT_EQ(infos2.size(), 2u);
        ASSERT_EQ(objects2.size(), 1u);
        EXPECT_TRUE(objects2[0]);
    }
}

TEST_F(FilletReplacementTest, UntouchedFacesThatDoNotMeetTheTrimmedSupportStandBesideIt) {
    // The host's second face lies far from the first: a join of it with the
    // trimmed support fails, and the face must not be lost for that.
    const CRhinoObject* host = AddRectangles({kFloor, {kFloorPlane, 100, 130, 0, 20}});
    ReplacementFillet op;
    Reference(op, u"Surface1", {Face(host, 0)});
    HevKrRefPtr<HevKrTopObject> trimmed = Body({kTrimmedFloor});
    op.SetTrimmed(trimmed, HevKrRefPtr<HevKrTopObject>());
    HevKrBuildOperator::InfoList infos1, infos2;
    HevKrBuildOperator::TopObjectList objects1, objects2;
    op.GetSupportInputs(infos1, objects1, infos2, objects2);
    ASSERT_EQ(objects1.size(), 1u);
    EXPECT_EQ(Faces(objects1[0]), 2);
    EXPECT_LT(DistanceTo(objects1[0], Krx3DPoint(115, 10, 0)), 1e-6);
    EXPECT_LT(FacesOffBy(trimmed, objects1[0]), 1e-6);
    EXPECT_GT(DistanceTo(objects1[0], Krx3DPoint(15, 2, 0)), 2.0) << "the trimmed-off strip is back";
}

// Both supports from one object (picked in either order), alone or with a
// face neither touches, or the second support on an object of its own with
// that face: every object is replaced once, by its trimmed supports and its
// untouched faces, joined where they meet, and nothing of what the fillet
// consumed comes back.
TEST_F(FilletReplacementTest, AnObjectBothSupportsComeFromIsReplacedOnceByAllItKeeps) {
    struct Case {
        const char* what;
        std::vector<std::vector<Rectangle>> objects;  // the document's objects
        int object1, face1, object2, face2;           // the supports' references
        bool backPanel;
    } cases[] = {
        {"the L, floor first", {{kFloor, kWall}}, 0, 0, 0, 1, false},
        {"the L, wall first", {{kFloor, kWall}}, 0, 1, 0, 0, false},
        {"the L with its back panel", {{kFloor, kWall, kBack}}, 0, 0, 0, 1, true},
        {"the L with its back panel, wall first", {{kWall, kBack, kFloor}}, 0, 0, 0, 2, true},
        {"floor and back panel, wall apart", {{kFloor, kBack}, {kWall}}, 0, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<const CRhinoObject*> objects;
        for (const auto& faces : c.objects) {
            objects.push_back(AddRectangles(faces));
        }
        ReplacementFillet op;
        Reference(op, u"Surface1", {Face(objects[static_cast<std::size_t>(c.object1)], c.face1)});
        Reference(op, u"Surface2", {Face(objects[static_cast<std::size_t>(c.object2)], c.face2)});
        const Rectangle& support1 = c.objects[static_cast<std::size_t>(c.object1)][static_cast<std::size_t>(c.face1)];
        const bool floorFirst = support1.plane.zaxis.z != 0.0;
        HevKrRefPtr<HevKrTopObject> floor = Body({kTrimmedFloor});
        HevKrRefPtr<HevKrTopObject> wall = Body({kTrimmedWall});
        op.SetTrimmed(floorFirst ? floor : wall, floorFirst ? wall : floor);
        HevKrBuildOperator::InfoList infos1, infos2;
        HevKrBuildOperator::TopObjectList objects1, objects2;
        op.GetSupportInputs(infos1, objects1, infos2, objects2);
        ASSERT_EQ(objects1.size(), 1u);
        ASSERT_EQ(objects2.size(), 1u);
        ASSERT_TRUE(objects1[0]);
        // What each object keeps, together: the trimmed floor and wall, the
        // back panel whole.
        HevKrBuildOperator::TopObjectList kept = {objects1[0]};
        if (c.object1 == c.object2) {
            EXPECT_FALSE(objects2[0]) << "replaced twice";
        } else {
            ASSERT_TRUE(objects2[0]);
            kept.push_back(objects2[0]);
        }
        int faces = 0;
        int joined = 0;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            faces += Faces(kept[i]);
            joined += JoinedEdges(kept[i]);
            const CRhinoObject* host = objects[static_cast<std::size_t>(i == 0 ? c.object1 : c.object2)];
            EXPECT_LT(FacesOffBy(kept[i], Topology(host)), 1e-6) << "a face off its object";
        }
        EXPECT_EQ(faces, c.backPanel ? 3 : 2);
        EXPECT_EQ(joined, c.backPanel ? 1 : 0) << "the floor meets the back panel";
        auto nearest = [&kept](const Krx3DPoint& p) {
            double d = 1e9;
            for (const HevKrRefPtr<HevKrTopObject>& object : kept) {
                d = std::min(d, DistanceTo(object, p));
            }
            return d;
        };
        EXPECT_LT(nearest(Krx3DPoint(15, 12, 0)), 1e-6) << "the trimmed floor";
        EXPECT_LT(nearest(Krx3DPoint(15, 0, 10)), 1e-6) << "the trimmed wall";
        if (c.backPanel) {
            EXPECT_LT(nearest(Krx3DPoint(15, 20, 14.9)), 1e-6) << "the back panel";
        }
        EXPECT_GT(nearest(Krx3DPoint(15, 1, 0.5)), 2.0) << "what the fillet consumed";
    }
}

TEST_F(FilletReplacementTest, AFeatureResultKeepsTheFacesNoSupportWasMadeFrom) {
    // The feature's result holds the fillet with both trimmed supports; the
    // back panel of the supports' object, hidden with its input, joins it.
    const CRhinoObject* l = AddRectangles({kFloor, kWall, kBack});
    ReplacementFillet op;
    Reference(op, u"Surface1", {Face(l, 0)});
    Reference(op, u"Surface2", {Face(l, 1)});
    HevKrRefPtr<HevKrTopObject> result = Body({kTrimmedFloor, kTrimmedWall});
    HevKrRefPtr<HevKrTopObject> kept = op.WithUntouchedFaces(result);
    EXPECT_EQ(Faces(kept), 3);
    EXPECT_EQ(JoinedEdges(kept), 1);
    EXPECT_LT(DistanceTo(kept, Krx3DPoint(15, 20, 14.9)), 1e-6);
    EXPECT_LT(FacesOffBy(result, kept), 1e-6);
    // Supports that are whole objects leave nothing to add.
    ReplacementFillet whole;
    const CRhinoObject* floor = AddRectangles({kFloor});
    const CRhinoObject* wall = AddRectangles({kWall});
    Reference(whole, u"Surface1", {HevKrFeatureInfo::FromObject(floor)});
    Reference(whole, u"Surface2", {HevKrFeatureInfo::FromObject(wall)});
    EXPECT_EQ(whole.WithUntouchedFaces(result).Get(), result.Get());
}

TEST_F(FilletReplacementTest, MissingTrimmedSupportsGiveEmptyReplacements) {
    const CRhinoObject* plane = AddPlanes({ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))});
    ReplacementFillet op;
    Reference(op, u"Surface1", {HevKrFeatureInfo::FromObject(plane)});
    HevKrBuildOperator::InfoList infos1, infos2;
    HevKrBuildOperator::TopObjectList objects1, objects2;
    op.GetSupportInputs(infos1, objects1, infos2, objects2);
    ASSERT_EQ(objects1.size(), 1u);
    EXPECT_FALSE(objects1[0]);
}

}  // namespace
