// The selection runs' host getters: the rubber band of the point getter,
// the object getter's refusal of items already held and of kinds the
// display filter hides, its highlights, and components drawn as polylines
// that lie on the B-rep's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "host/services/HevKrSelectionGettersRHN.h"
#include "analysis/display/HevKrDisplayPrimitives.h"
#include "model/document/HevKrDisplayGlobalAttributes.h"
#include "model/document/HevKrDisplayServices.h"
#include "model/document/HevKrFeatureInfo.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/ui/zh_input.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

// Tests the getters that pick points, objects and rectangles by calling their callbacks directly
// or by queueing macro text for them to read. The fixture gives each test a new document with a
// box and a free curve, one selection input and one display conduit. Point and object getters
// receive the conduit by pointer, draw into it and take their items out again when they are
// destroyed, so many checks compare its item count before and after. The display filter and the
// candidate mark are global state, so their values outlast a single getter.
const HevKrDisplayRHN_Polyline* PolylineAt(const HevKrDisplayRHN& conduit, int position) {
    return dynamic_cast<const HevKrDisplayRHN_Polyline*>(conduit.GetAt(position));
}

// Getters are locals of the test bodies, so they are destroyed before the fixture's conduit, which
// they still need while removing their feedback.
class Getters : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests use box, brep and curve
    // without checking them for null again.
    void SetUp() override {
        zh::App::NewDocument();
        doc = RhinoApp().ActiveDoc();
        twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
        box = doc->AddBrepObject(*twins.brep);
        ASSERT_NE(box, nullptr);
        // Faces and edges are taken from the geometry the document object holds, not from the twin
        // it was added from, so the component pointers handed to the filter belong to the object
        // passed with them.
        brep = dynamic_cast<const ON_Brep*>(box->Geometry());
        ASSERT_NE(brep, nullptr);
        const ON_LineCurve line(ON_3dPoint(0, 0, 5), ON_3dPoint(3, 0, 5));
        curve = doc->AddCurveObject(line);
        ASSERT_NE(curve, nullptr);
        input = HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(u"Faces"), 0, false);
    }
    // The filter is a singleton that outlives the document. Without this reset, kinds hidden by
    // one test would stay refused in the tests that run after it in the same process.
    void TearDown() override {
        HevKrDisplayGlobalAttributes& filter = HevKrDisplayGlobalAttributes::GetInstance();
        filter.SetSurfacesShown(true);
        filter.SetSurfaceEdgesShown(true);
        filter.SetCurvesShown(true);
        filter.SetFilterActive(false);
    }
    // Builds a held item for a selection input. A null component stands for the whole object, a
    // component index for that one face or edge.
    HevKrRefPtr<HevKrFeatureInfo> Item(const CRhinoObject* object, const ON_COMPONENT_INDEX* component) {
        auto impl = HevKrMakeRef<HevKrFeatureInfoImpl>();
        impl->SetObject(object, component);
        return HevKrMakeRef<HevKrFeatureInfo>(impl);
    }

    CRhinoDoc* doc = nullptr;
    OrvaneTestBreps::Twins twins;
    const CRhinoObject* box = nullptr;
    const CRhinoObject* curve = nullptr;
    const ON_Brep* brep = nullptr;
    HevKrRefPtr<HevKrParUISelInfo> input;
    HevKrHostDisplayRHN conduit;
};

// Two cursor positions are needed: the first shows that a band is drawn, the second that it
// replaces the earlier one instead of adding to it. Storing a polyline then drops the anchor, and
// the drawing no longer depends on the cursor.
TEST_F(Getters, RubberBandRunsFromTheCursorToTheAnchorAndAStoredPolylineStaysPut) {
    {
        HevKrRhinoGetPoint getter(&conduit);
        CRhinoViewport& vp = RhinoApp().ActiveView()->ActiveViewport();
        getter.SetAnchor(ON_3dPoint(1, 2, 3));
        for (const ON_3dPoint& cursor : {ON_3dPoint(4, 0, 0), ON_3dPoint(-2, 5, 1)}) {
            getter.OnMouseMove(vp, 0, cursor, nullptr);
            ASSERT_EQ(conduit.GetCount(), 1);  // the previous band is gone
            const auto* band = PolylineAt(conduit, 0);
            ASSERT_NE(band, nullptr);
            ASSERT_EQ(band->GetPolyline().Count(), 2);
            // The band's order is cursor first, anchor second, so for the first move it runs from
            // (4,0,0) to (1,2,3).
            EXPECT_EQ(band->GetPolyline()[0], cursor);
            EXPECT_EQ(band->GetPolyline()[1], ON_3dPoint(1, 2, 3));
            EXPECT_EQ(band->GetColor(), ON_Color(255, 255, 0));
        }
        ON_Polyline stored;
        stored.Append(ON_3dPoint(0, 0, 0));
        stored.Append(ON_3dPoint(1, 0, 0));
        getter.SetPolyline(stored);
        EXPECT_FALSE(getter.HasAnchor());
        getter.AppendPoint(ON_3dPoint(1, 1, 0));
        // The cursor is far from the stored points, so it would be noticed if it were joined to
        // the polyline: the count would be 4 instead of 3.
        getter.OnMouseMove(vp, 0, ON_3dPoint(9, 9, 9), nullptr);
        ASSERT_EQ(conduit.GetCount(), 1);
        const ON_Polyline& drawn = PolylineAt(conduit, 0)->GetPolyline();
        ASSERT_EQ(drawn.Count(), 3);
        EXPECT_EQ(drawn[2], ON_3dPoint(1, 1, 0));  // the cursor is not connected
        for (int i = 0; i < drawn.Count(); ++i) {
            EXPECT_NE(drawn[i], ON_3dPoint(9, 9, 9));
        }
    }
    EXPECT_EQ(conduit.GetCount(), 0);  // the getter took its feedback along

    HevKrRhinoGetPoint silent;  // no conduit: nothing drawn, nothing breaks
    silent.SetAnchor(ON_3dPoint(0, 0, 0));
    silent.UpdateFeedback(ON_3dPoint(1, 1, 1));
    // -1 is the id for "nothing drawn"; ids of drawn items are 0 or more.
    EXPECT_EQ(silent.GetFeedbackId(), -1);
}

TEST_F(Getters, HeldItemsAreRefusedAsAWholeOrByComponent) {
    // The test holds face 0 and offers face 1, so a brep with a single face could not tell the two
    // cases apart.
    ASSERT_GE(brep->m_F.Count(), 2);
    const ON_COMPONENT_INDEX face0(ON_COMPONENT_INDEX::brep_face, 0);
    const ON_COMPONENT_INDEX face1(ON_COMPONENT_INDEX::brep_face, 1);
    const ON_COMPONENT_INDEX edge0(ON_COMPONENT_INDEX::brep_edge, 0);
    HevKrRhinoGetObject getter(&conduit);
    getter.SetSelectionInput(input);

    // Holding one face refuses just that face. Another face, an edge of the same box and a
    // different object stay selectable.
    input->SetFeatureInfos({Item(box, &face0)});
    EXPECT_FALSE(getter.CustomGeometryFilter(box, &brep->m_F[0], face0));
    EXPECT_TRUE(getter.CustomGeometryFilter(box, &brep->m_F[1], face1));
    EXPECT_TRUE(getter.CustomGeometryFilter(box, &brep->m_E[0], edge0));
    EXPECT_TRUE(getter.CustomGeometryFilter(curve, curve->Geometry(), ON_COMPONENT_INDEX()));

    // SetFeatureInfos replaces the earlier list. With the whole object held, each of its faces,
    // its edge 0 and the brep itself are refused.
    input->SetFeatureInfos({Item(box, nullptr)});  // the whole box
    for (int f = 0; f < brep->m_F.Count(); ++f) {
        EXPECT_FALSE(getter.CustomGeometryFilter(box, &brep->m_F[f], ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, f)));
    }
    EXPECT_FALSE(getter.CustomGeometryFilter(box, &brep->m_E[0], edge0));
    EXPECT_FALSE(getter.CustomGeometryFilter(box, brep, ON_COMPONENT_INDEX()));

    // Items of linked inputs count as held too.
    input->SetFeatureInfos({});
    const auto linked = HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(u"Other"), 0, false);
    linked->SetFeatureInfos({Item(box, &face1)});
    getter.ExcludeLinkedInputs({linked});
    EXPECT_FALSE(getter.CustomGeometryFilter(box, &brep->m_F[1], face1));
    EXPECT_TRUE(getter.CustomGeometryFilter(box, &brep->m_F[0], face0));
    // The linked input still holds face 1 afterwards; only the getter's exclusion is dropped,
    // which is enough for the face to be accepted again.
    getter.ClearExclusions();
    EXPECT_TRUE(getter.CustomGeometryFilter(box, &brep->m_F[1], face1));
}

// The flags are switched off one at a time while the same candidates are offered, so each refusal
// can be traced to one flag. A brep edge follows the surface edge flag, a free curve the curve
// flag.
TEST_F(Getters, TheDisplayFilterRefusesHiddenKinds) {
    HevKrDisplayGlobalAttributes& filter = HevKrDisplayGlobalAttributes::GetInstance();
    filter.SetFilterActive(true);
    filter.SetSurfacesShown(true);
    filter.SetSurfaceEdgesShown(false);
    HevKrRhinoGetObject getter;
    const ON_COMPONENT_INDEX edge0(ON_COMPONENT_INDEX::brep_edge, 0);
    const ON_COMPONENT_INDEX face0(ON_COMPONENT_INDEX::brep_face, 0);
    EXPECT_FALSE(getter.CustomGeometryFilter(box, &brep->m_E[0], edge0));  // surface edges hidden
    EXPECT_TRUE(getter.CustomGeometryFilter(box, &brep->m_F[0], face0));
    EXPECT_TRUE(getter.CustomGeometryFilter(curve, curve->Geometry(), ON_COMPONENT_INDEX()));  // free curve
    filter.SetSurfacesShown(false);
    EXPECT_FALSE(getter.CustomGeometryFilter(box, &brep->m_F[0], face0));
    // The whole brep follows the surface flag, as its faces do.
    EXPECT_FALSE(getter.CustomGeometryFilter(box, brep, ON_COMPONENT_INDEX()));
    filter.SetCurvesShown(false);
    EXPECT_FALSE(getter.CustomGeometryFilter(curve, curve->Geometry(), ON_COMPONENT_INDEX()));
    // The curve flag is still off here, so the acceptance below shows that the flags have no
    // effect while the filter is inactive.
    filter.SetFilterActive(false);
    EXPECT_TRUE(getter.CustomGeometryFilter(curve, curve->Geometry(), ON_COMPONENT_INDEX()));
}

TEST_F(Getters, TheCandidateMarkFollowsAcceptanceAndTheGettersLife) {
    // Set by hand first, so that the false read after construction shows that the constructor
    // clears the mark.
    HevKrSetCandidateAccepted(true);
    auto getter = std::make_unique<HevKrRhinoGetObject>();
    EXPECT_FALSE(HevKrIsCandidateAccepted());
    EXPECT_TRUE(getter->CustomGeometryFilter(nullptr, nullptr, ON_COMPONENT_INDEX()));
    EXPECT_FALSE(HevKrIsCandidateAccepted());  // no object: no mark
    EXPECT_TRUE(getter->CustomGeometryFilter(curve, curve->Geometry(), ON_COMPONENT_INDEX()));
    EXPECT_TRUE(HevKrIsCandidateAccepted());
    // The getter is held by a unique_ptr so that it can be ended here, with the mark set, and the
    // mark read afterwards.
    getter.reset();
    EXPECT_FALSE(HevKrIsCandidateAccepted());
}

TEST_F(Getters, ComponentsAreDrawnOnTheEdgesAndFacesOnlyWhenSelected) {
    const ON_Color red(255, 0, 0);
    // An edge: 30 points on the edge curve, the ends at its ends.
    const int edgeId = HevKrDrawComponent(&conduit, box, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 3), red, true);
    // The edge is drawn although the box is not selected and onlyWhenSelected is true; that flag
    // holds back faces, as checked further down.
    ASSERT_GE(edgeId, 0);
    const auto* edge = PolylineAt(conduit, conduit.GetCount() - 1);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->GetLineWidth(), 2);
    EXPECT_EQ(edge->GetColor(), red);
    const ON_Polyline& points = edge->GetPolyline();
    ASSERT_EQ(points.Count(), 30);
    const ON_BrepEdge& e3 = brep->m_E[3];
    EXPECT_LT(points[0].DistanceTo(e3.PointAtStart()), 1e-9);
    EXPECT_LT(points[29].DistanceTo(e3.PointAtEnd()), 1e-9);
    // Matching ends do not prove that the points between them follow the edge. Each sample is
    // projected to its closest point on the edge and must lie within 1e-7 of it.
    for (int i = 0; i < points.Count(); ++i) {
        double t = 0;
        ASSERT_TRUE(e3.GetClosestPoint(points[i], &t));
        EXPECT_LT(points[i].DistanceTo(e3.PointAt(t)), 1e-7);
    }

    // A face of an unselected box: nothing with onlyWhenSelected, its
    // boundary otherwise (one polyline per trim with an edge).
    const ON_COMPONENT_INDEX face0(ON_COMPONENT_INDEX::brep_face, 0);
    const int before = conduit.GetCount();
    EXPECT_EQ(HevKrDrawComponent(&conduit, box, face0, red, true), -1);
    EXPECT_EQ(conduit.GetCount(), before);
    EXPECT_GE(HevKrDrawComponent(&conduit, box, face0, red, false), 0);
    // The expected number of polylines is counted from the brep. A trim with a negative m_ei has
    // no edge and adds nothing, so a face with one loop of four edged trims gives 4.
    int trims = 0;
    const ON_BrepFace& f0 = brep->m_F[0];
    for (int l = 0; l < f0.LoopCount(); ++l) {
        for (int t = 0; t < f0.Loop(l)->TrimCount(); ++t) {
            trims += f0.Loop(l)->Trim(t)->m_ei >= 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(conduit.GetCount() - before, trims);
    // Face boundaries are drawn with width 1, the single edge above with width 2.
    EXPECT_EQ(PolylineAt(conduit, conduit.GetCount() - 1)->GetLineWidth(), 1);

    // Nothing for the whole object, without a conduit or outside the brep.
    EXPECT_EQ(HevKrDrawComponent(&conduit, box, ON_COMPONENT_INDEX(), red, false), -1);
    EXPECT_EQ(HevKrDrawComponent(nullptr, box, face0, red, false), -1);
    EXPECT_EQ(HevKrDrawComponent(&conduit, box, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 999), red, false), -1);

    // Highlights go with ClearHighlights.
    const int count = conduit.GetCount();
    {
        // The inner scope ends the getter's life. The test does not call ClearHighlights itself,
        // so the count can only fall back to its earlier value through the getter's destruction.
        HevKrRhinoGetObject getter(&conduit);
        getter.SetHighlightCandidates(true);
        EXPECT_TRUE(getter.CustomGeometryFilter(box, &brep->m_E[0], ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 0)));
        EXPECT_EQ(getter.GetHighlightIds().size(), 1u);
        EXPECT_EQ(conduit.GetCount(), count + 1);
    }
    EXPECT_EQ(conduit.GetCount(), count);
}

TEST_F(Getters, AWaitingPointGetterDrawsTheBandAtTheGivenPoint) {
    // The queue is shared by the whole process, so input left by an earlier test would be read
    // before this test's macro.
    zh::HeadlessQueue().Clear();
    HevKrRhinoGetPoint getter(&conduit);
    getter.SetAnchor(ON_3dPoint(0, 0, 0));
    // The point has to be queued before GetPoint runs, because GetPoint takes its answer from the
    // queue. The band is still in the conduit after it returns, since the getter is alive.
    zh::HeadlessQueue().AppendMacro("point 4,5,6\n", "test");
    ASSERT_EQ(getter.GetPoint(), CRhinoGet::point);
    ASSERT_EQ(conduit.GetCount(), 1);
    EXPECT_EQ(PolylineAt(conduit, 0)->GetPolyline()[0], ON_3dPoint(4, 5, 6));
    EXPECT_EQ(PolylineAt(conduit, 0)->GetPolyline()[1], ON_3dPoint(0, 0, 0));
}

TEST_F(Getters, TheRectangleCornersMapBackToTheDraggedPixels) {
    zh::HeadlessQueue().Clear();
    CRhinoView* view = RhinoApp().ActiveView();
    ASSERT_NE(view, nullptr);
    // Screen y grows downwards, so the drag from (10,20) to (110,80) starts at the upper left
    // corner and ends at the lower right one.
    zh::HeadlessQueue().AppendMacro("mouse down left 10 20\nmouse up left 110 80\n", "test");
    HevKrRhinoGetRectangle getter;
    Krx3DPoint lowerRight, upperLeft;
    getter.GetRectangle(lowerRight, upperLeft);
    ON_Xform w2s;
    // GetRectangle answers in world coordinates. Mapping them back with the viewport's own
    // world-to-screen transform makes the check independent of the camera, and 1e-6 pixel leaves
    // room for rounding.
    view->ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
    const ON_3dPoint lr = w2s * ON_3dPoint(lowerRight.GetX(), lowerRight.GetY(), lowerRight.GetZ());
    const ON_3dPoint ul = w2s * ON_3dPoint(upperLeft.GetX(), upperLeft.GetY(), upperLeft.GetZ());
    EXPECT_NEAR(lr.x, 110, 1e-6);
    EXPECT_NEAR(lr.y, 80, 1e-6);
    EXPECT_NEAR(ul.x, 10, 1e-6);
    EXPECT_NEAR(ul.y, 20, 1e-6);
    EXPECT_GT(lowerRight.DistanceTo(upperLeft), 0.0);

    // A cancelled rectangle (nothing queued) answers the origin twice.
    HevKrRhinoGetRectangle cancelled;
    // The macro was used up by the first getter. The same two variables are passed again, so the
    // corners from the drag must be overwritten with zeros, not left in place.
    cancelled.GetRectangle(lowerRight, upperLeft);
    EXPECT_EQ(lowerRight.GetX(), 0.0);
    EXPECT_EQ(upperLeft.GetY(), 0.0);
}

}  // namespace
