/*
 * Drives a HevKrDisplayManager with curve analysis results and checks what reaches the host's
 * display. The tests build results over line bodies and hand them to the manager, which answers a
 * display id and keeps a drawable in its conduit; a frame of the active view is then drawn and its
 * recorded calls are filtered by colour. Colour thus identifies a drawing, so results that must be
 * told apart need different colours. The conduit comes from a creator function shared by the whole
 * process, which must be set before a manager is constructed.
 */
#include "model/document/HevKrDisplayManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrDisplayServices.h"
#include "model/document/tests/StandInDocument.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactory.h"

namespace {

// The comma expression registers the creator during static initialisation and then yields true
// whatever the call did. SetUp registers again, because a test may have changed the creator in the
// meantime.
const bool kConduitRegistered = (HevKrDisplayRHN::SetCreator(&HevKrHostDisplayRHN::Make), true);

using TopList = HevKrAnalysisResultCurve::TopObjectList;

// The curve is allocated here and handed over through Owning, so the caller deletes nothing and
// keeps only the wrapped body.
HevKrRefPtr<HevKrTopObject> LineObject(const ON_3dPoint& a, const ON_3dPoint& b) {
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateBodyImplFromHolder(nullptr, impl, GeometryRef<ON_Curve>::Owning(new ON_LineCurve(a, b)));
    return HevKrTopFactory::Instance()->WrapBody(impl.Get());
}

HevKrRefPtr<HevKrTopObject> PointObject(const ON_3dPoint& p) {
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    CreateBodyImplFromHolder(nullptr, impl, GeometryRef<ON_Point>::Owning(new ON_Point(p)));
    return HevKrTopFactory::Instance()->WrapBody(impl.Get());
}

// Distance from p to the segment a-b, computed directly.
double DistanceToSegment(const ON_3dPoint& p, const ON_3dPoint& a, const ON_3dPoint& b) {
    // t is the place of the perpendicular foot along a-b, clamped to the segment. For a = (0,0,0),
    // b = (10,0,0) and p = (12,3,0), t is 120 / 100 = 1.2, clamped to 1, so the distance is
    // measured to b. The ends must differ, since d * d is the divisor.
    const ON_3dVector d = b - a;
    double t = ((p - a) * d) / (d * d);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return p.DistanceTo(a + d * t);
}

class AnalysisDisplayManagerTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        ASSERT_TRUE(kConduitRegistered);
        // Must come before the manager is made: a manager gets its conduit when it is constructed,
        // and setting the creator later does not supply one.
        HevKrDisplayRHN::SetCreator(&HevKrHostDisplayRHN::Make);
        m_manager = HevKrMakeRef<HevKrDisplayManager>();
        // Conduit() is null both without a conduit and with one of another class. A fatal failure
        // in SetUp keeps the test body from running, so the tests can use Conduit() without
        // checking it again.
        ASSERT_NE(Conduit(), nullptr);
    }

    HevKrDisplayManager& Manager() { return *m_manager; }
    // The pointer is borrowed from the manager and must not be kept beyond it.
    HevKrHostDisplayRHN* Conduit() {
        return dynamic_cast<HevKrHostDisplayRHN*>(m_manager->GetImpl().GetConduit());
    }

    // A curve result over lines, drawn in its own colour.
    static HevKrRefPtr<HevKrAnalysisResultCurve> CurveResult(const std::vector<ON_Line>& lines,
                                                              const HevKrColor& color, int width = 1) {
        // New bodies are made on each call, so two results over the same line share no object and
        // can be followed separately.
        HevKrRefPtr<HevKrAnalysisResultCurve> result = HevKrMakeRef<HevKrAnalysisResultCurve>();
        TopList objects;
        for (const ON_Line& line : lines) {
            objects.push_back(LineObject(line.from, line.to));
        }
        result->AddTopObjects(objects);
        // This is an explicit colour. A test that calls SetColorIndex afterwards switches the
        // result over to the palette entry.
        result->SetColor(color);
        result->SetLineWidth(width);
        return result;
    }

    // The calls of one frame of the active view in the colour.
    std::vector<zh::DrawCall> Frame(const ON_Color& color) {
        // The pipeline lives for this call only, so the calls read back from it belong to one
        // frame and do not add up over several Frame calls.
        CRhinoDisplayPipeline pipeline(RhinoApp().ActiveView()->ActiveViewport());
        zh::DrawViewFrame(*RhinoApp().ActiveView(), pipeline);
        std::vector<zh::DrawCall> calls;
        for (const zh::DrawCall& call : zh::DrawCalls(pipeline)) {
            // Calls of other kinds are dropped even when the colour matches. The remaining ones
            // keep their recorded order, on which the order checks of the tests rest.
            if (call.color == color &&
                (call.kind == zh::DrawCall::curve || call.kind == zh::DrawCall::line ||
                 call.kind == zh::DrawCall::polyline || call.kind == zh::DrawCall::point)) {
                calls.push_back(call);
            }
        }
        return calls;
    }

    // Every recorded point of a curve call lies on the segment.
    static void ExpectCurveOnSegment(const zh::DrawCall& call, const ON_Line& line) {
        // A fatal check here leaves this helper only; the calling test goes on with its next
        // statement.
        ASSERT_EQ(call.kind, zh::DrawCall::curve);
        ASSERT_FALSE(call.points.empty());
        // The ends are compared as well because nearness to the segment alone would also accept a
        // shortened or reversed curve.
        EXPECT_LT(call.points.front().DistanceTo(line.from), 1e-12);
        EXPECT_LT(call.points.back().DistanceTo(line.to), 1e-12);
        for (const ON_3dPoint& p : call.points) {
            EXPECT_LT(DistanceToSegment(p, line.from, line.to), 1e-12);
        }
    }

    // The test framework builds a new fixture for each test, so ids and drawables do not carry
    // over from one test to the next.
    HevKrRefPtr<HevKrDisplayManager> m_manager;
};

// The start points of the three lines are more than 4 units apart, far beyond the 1e-12 tolerance,
// so a curve that passes for one line cannot pass for another.
const ON_Line kA(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
const ON_Line kB(ON_3dPoint(0, 5, 0), ON_3dPoint(0, 5, 8));
const ON_Line kC(ON_3dPoint(-3, -3, 1), ON_3dPoint(4, 2, 1));

TEST_F(AnalysisDisplayManagerTest, AddedCurveResultIsDrawnAfterTheObjects) {
    HevKrRefPtr<HevKrAnalysisResultCurve> result = CurveResult({kA, kB}, HevKrColor(10, 200, 30), 3);
    // An id of -1 marks a result that is not displayed. The conduit starts disabled and is
    // switched on by the first successful add.
    EXPECT_EQ(result->GetDisplayId(), -1);
    EXPECT_FALSE(Conduit()->IsEnabled());
    const int id = Manager().AddAnalysisCurve(result.Get());
    ASSERT_GE(id, 0);
    EXPECT_EQ(result->GetDisplayId(), id);
    EXPECT_TRUE(Manager().ContainsDisplayable(id));
    EXPECT_TRUE(Conduit()->IsEnabled());
    // The conduit's box holds both lines.
    const ON_BoundingBox& box = Conduit()->GetBoundingBox();
    // Testing the ends is enough: a box is convex, so a segment whose ends are inside lies inside
    // as a whole.
    for (const ON_Line& l : {kA, kB}) {
        EXPECT_TRUE(box.IsPointIn(l.from));
        EXPECT_TRUE(box.IsPointIn(l.to));
    }

    const std::vector<zh::DrawCall> calls = Frame(ON_Color(10, 200, 30));
    // One id covers the whole result, while each of its lines makes a curve call of its own, in
    // the order of the object list.
    ASSERT_EQ(calls.size(), 2u);
    ExpectCurveOnSegment(calls[0], kA);
    ExpectCurveOnSegment(calls[1], kB);
    for (const zh::DrawCall& call : calls) {
        EXPECT_EQ(call.size, 3);
        EXPECT_EQ(call.channel, static_cast<unsigned int>(CRhinoDisplayConduit::SC_POSTDRAWOBJECTS));
    }
}

TEST_F(AnalysisDisplayManagerTest, AttributesOfTheResultReachTheDrawable) {
    struct Case {
        bool explicitColor;
        int style;
        int expectedStyle;
    };
    // Styles 1 and 2 pass through unchanged, whereas 7 and -1 arrive as 0. The colour kinds are
    // mixed in so that both appear with an accepted and a refused style.
    const std::vector<Case> cases = {{true, 1, 1}, {false, 2, 2}, {false, 7, 0}, {true, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        HevKrRefPtr<HevKrAnalysisResultCurve> result = CurveResult({kA}, HevKrColor(1, 2, 3), 2);
        if (!c.explicitColor) {
            // CurveResult has already set an explicit colour, so this also checks that a later
            // palette index takes its place.
            result->SetColorIndex(4);
            result->SetSecondColorIndex(5);
        }
        result->SetDisplayStyle(c.style);
        result->SetFirstDisplayFlag(false);
        result->SetSecondDisplayFlag(true);
        // The drawable is made without going through Manager(), so it can be inspected without
        // being shown.
        std::unique_ptr<HevKrDisplayableAnalysisGraph> drawable = HevKrDisplayManager::MakeCurveDrawable(result.Get());
        ASSERT_NE(drawable, nullptr);
        EXPECT_EQ(drawable->GetObjects().size(), 1u);
        // Compared by pointer: the drawable refers to the very object of the result, not to a
        // copy.
        EXPECT_EQ(drawable->GetObjects()[0].Get(), result->GetTopObjectList()[0].Get());
        if (c.explicitColor) {
            EXPECT_EQ(drawable->GetColor(), ON_Color(1, 2, 3));
            // With an explicit colour the palette index is -1, which tells the two colour sources
            // apart.
            EXPECT_EQ(drawable->GetColorIndex(), -1);
        } else {
            EXPECT_EQ(drawable->GetColorIndex(), 4);
        }
        EXPECT_EQ(drawable->GetLineWidth(), 2);
        EXPECT_EQ(drawable->GetDisplayStyle(), c.expectedStyle);
        // The two flags were given opposite values, so exchanging them on the way to the drawable
        // would be noticed.
        EXPECT_FALSE(drawable->GetFirstDisplayFlag());
        EXPECT_TRUE(drawable->GetSecondDisplayFlag());
        EXPECT_FALSE(drawable->HasGraph());
    }
}

TEST_F(AnalysisDisplayManagerTest, GraphShownOnlyForListsOfEqualNonZeroLength) {
    const std::vector<ON_3dPoint> base = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
    const std::vector<ON_3dPoint> tips = {{0, 0, 1}, {5, 0, 3}, {10, 0, 2}};
    TopList curvePoints;
    TopList graphPoints;
    for (std::size_t i = 0; i < base.size(); ++i) {
        curvePoints.push_back(PointObject(base[i]));
        graphPoints.push_back(PointObject(tips[i]));
    }
    HevKrRefPtr<HevKrAnalysisResultCurve> result = CurveResult({kA}, HevKrColor(0, 0, 0));
    // The curve and the graph get different indices, so a drawable that used the first index for
    // its graph would fail the check for 6 below.
    result->SetColorIndex(3);
    result->SetSecondColorIndex(6);
    result->AddGraph(curvePoints, graphPoints);
    result->SetGraphScale(2.0);
    result->SetGraphSetting(true);
    const int id = Manager().AddAnalysisCurve(result.Get());
    ASSERT_GE(id, 0);
    // Position 0 is the first drawable of this fixture's new conduit; positions count from the
    // start of its list and are not display ids.
    const auto* drawable = dynamic_cast<const HevKrDisplayableAnalysisGraph*>(Conduit()->GetAt(0));
    ASSERT_NE(drawable, nullptr);
    ASSERT_TRUE(drawable->HasGraph());
    EXPECT_EQ(drawable->GetGraphScale(), 2.0);
    EXPECT_TRUE(drawable->GetGraphSetting());
    EXPECT_EQ(drawable->GetSecondColorIndex(), 6);

    // One line per curve point towards its graph point, twice the offset,
    // then the polyline through the line ends.
    const std::vector<HevKrColor>& palette = HevKrColor::GetStandardColors();
    const ON_Color graphColor(palette[6].GetRed(), palette[6].GetGreen(), palette[6].GetBlue());
    std::vector<zh::DrawCall> calls = Frame(graphColor);
    std::vector<ON_3dPoint> ends;
    for (const zh::DrawCall& call : calls) {
        // The polyline through the ends has the same colour and is left out here, so that only the
        // offset lines supply end points.
        if (call.kind == zh::DrawCall::line) {
            ASSERT_EQ(call.points.size(), 2u);
            ends.push_back(call.points[1]);
        }
    }
    ASSERT_EQ(ends.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // For i = 1 the offset from (5,0,0) to (5,0,3) is 3 along z, doubled by the scale, so the
        // line must end at (5,0,6). The other two end at heights 2 and 4.
        const ON_3dPoint expected = base[i] + (tips[i] - base[i]) * 2.0;
        EXPECT_LT(ends[i].DistanceTo(expected), 1e-12);
    }

    // Lists of 3 and 4 points: shown without a graph.
    HevKrRefPtr<HevKrAnalysisResultCurve> uneven = CurveResult({kB}, HevKrColor(9, 9, 9));
    // A copy, so the three graph points used by the first result stay as they are.
    TopList four = graphPoints;
    four.push_back(PointObject(ON_3dPoint(1, 1, 1)));
    uneven->AddGraph(curvePoints, four);
    const int unevenId = Manager().AddAnalysisCurve(uneven.Get());
    ASSERT_GE(unevenId, 0);
    const auto* plain = dynamic_cast<const HevKrDisplayableAnalysisGraph*>(Conduit()->GetAt(1));
    ASSERT_NE(plain, nullptr);
    // Unequal lists cost the result its graph but not its place in the display: the drawable
    // exists and still draws the line.
    EXPECT_FALSE(plain->HasGraph());
    calls = Frame(ON_Color(9, 9, 9));
    ASSERT_EQ(calls.size(), 1u);
    ExpectCurveOnSegment(calls[0], kB);
}

TEST_F(AnalysisDisplayManagerTest, RefusedResultsAreNotDisplayed) {
    HevKrRefPtr<HevKrAnalysisResultCurve> empty = HevKrMakeRef<HevKrAnalysisResultCurve>();
    // A result without objects has nothing to draw. It is refused with -1 and its own id stays
    // untouched.
    EXPECT_EQ(Manager().AddAnalysisCurve(empty.Get()), -1);
    EXPECT_EQ(empty->GetDisplayId(), -1);
    // A result of another class is accepted by the parameter type, so the manager has to turn it
    // away at run time.
    HevKrRefPtr<HevKrAnalysisResultDistance> foreign = HevKrMakeRef<HevKrAnalysisResultDistance>();
    EXPECT_EQ(Manager().AddAnalysisCurve(foreign.Get()), -1);
    EXPECT_EQ(foreign->GetDisplayId(), -1);
    EXPECT_EQ(Manager().AddAnalysisCurve(nullptr), -1);
    EXPECT_EQ(Manager().AddDisplayable(nullptr), -1);
    // None of the refusals may leave a trace: the conduit is neither filled nor switched on.
    EXPECT_EQ(Conduit()->GetCount(), 0);
    EXPECT_FALSE(Conduit()->IsEnabled());
}

TEST_F(AnalysisDisplayManagerTest, UpdateReplaceAndRemoveKeepTheOthersInOrder) {
    // All three share one colour, so a single frame shows them together and in drawing order.
    HevKrRefPtr<HevKrAnalysisResultCurve> a = CurveResult({kA}, HevKrColor(200, 0, 0));
    HevKrRefPtr<HevKrAnalysisResultCurve> b = CurveResult({kB}, HevKrColor(200, 0, 0));
    HevKrRefPtr<HevKrAnalysisResultCurve> c = CurveResult({kC}, HevKrColor(200, 0, 0));
    const int ia = Manager().AddAnalysisCurve(a.Get());
    const int ib = Manager().AddAnalysisCurve(b.Get());
    const int ic = Manager().AddAnalysisCurve(c.Get());
    ASSERT_NE(ia, ib);
    ASSERT_NE(ib, ic);

    // Recomputed: the middle result now shows kC in another colour, in place.
    HevKrRefPtr<HevKrAnalysisResultCurve> b2 = CurveResult({kC}, HevKrColor(0, 0, 200));
    // The update keeps both the id and position 1. kC is now drawn twice, blue from the middle and
    // red from the last result, and only the colour separates the two.
    Manager().UpdateAnalysisCurve(ib, b2.Get());
    EXPECT_TRUE(Manager().ContainsDisplayable(ib));
    EXPECT_EQ(Conduit()->GetCount(), 3);
    std::vector<zh::DrawCall> red = Frame(ON_Color(200, 0, 0));
    ASSERT_EQ(red.size(), 2u);
    ExpectCurveOnSegment(red[0], kA);
    ExpectCurveOnSegment(red[1], kC);
    std::vector<zh::DrawCall> blue = Frame(ON_Color(0, 0, 200));
    ASSERT_EQ(blue.size(), 1u);
    ExpectCurveOnSegment(blue[0], kC);
    EXPECT_EQ(Conduit()->GetAt(1)->GetDisplayId(), ib);

    // A result that cannot be drawn leaves the shown one alone.
    Manager().UpdateAnalysisCurve(ib, HevKrMakeRef<HevKrAnalysisResultCurve>().Get());
    EXPECT_EQ(Frame(ON_Color(0, 0, 200)).size(), 1u);

    // Removing the middle one keeps the first and the last in order.
    Manager().RemoveDisplayable(ib);
    EXPECT_FALSE(Manager().ContainsDisplayable(ib));
    EXPECT_EQ(Frame(ON_Color(0, 0, 200)).size(), 0u);
    red = Frame(ON_Color(200, 0, 0));
    ASSERT_EQ(red.size(), 2u);
    ExpectCurveOnSegment(red[0], kA);
    ExpectCurveOnSegment(red[1], kC);

    // Updating the removed id does nothing.
    Manager().UpdateAnalysisCurve(ib, b2.Get());
    EXPECT_EQ(Conduit()->GetCount(), 2);
    EXPECT_EQ(Frame(ON_Color(0, 0, 200)).size(), 0u);
    Manager().ReplaceDisplayable(ib, HevKrDisplayManager::MakeCurveDrawable(b2.Get()));
    EXPECT_EQ(Conduit()->GetCount(), 2);
    EXPECT_EQ(Frame(ON_Color(0, 0, 200)).size(), 0u);

    // A displayable of another kind replaces the first result's drawing.
    auto square = std::make_unique<HevKrDisplayRHN_WorkPlane>(ON_Plane(), 2.0);
    // The colour is set before the move below, after which square no longer holds the drawable.
    square->SetColor(ON_Color(0, 150, 0));
    Manager().ReplaceDisplayable(ia, std::move(square));
    EXPECT_TRUE(Manager().ContainsDisplayable(ia));
    EXPECT_EQ(Frame(ON_Color(0, 150, 0)).size(), 1u);
    red = Frame(ON_Color(200, 0, 0));
    ASSERT_EQ(red.size(), 1u);
    ExpectCurveOnSegment(red[0], kC);
}

TEST_F(AnalysisDisplayManagerTest, IdsStayUniqueAfterARemoval) {
    HevKrRefPtr<HevKrAnalysisResultCurve> a = CurveResult({kA}, HevKrColor(1, 100, 1));
    HevKrRefPtr<HevKrAnalysisResultCurve> b = CurveResult({kB}, HevKrColor(1, 100, 1));
    HevKrRefPtr<HevKrAnalysisResultCurve> c = CurveResult({kC}, HevKrColor(1, 100, 1));
    Manager().AddAnalysisCurve(a.Get());
    Manager().AddAnalysisCurve(b.Get());
    const int ic = Manager().AddAnalysisCurve(c.Get());
    // Two drawables are left. If ids simply followed the count, the first three would be 0, 1 and
    // 2 and the next one 2 again, which already belongs to c.
    Manager().RemoveDisplayable(a->GetDisplayId());

    HevKrRefPtr<HevKrAnalysisResultCurve> d = CurveResult({kA}, HevKrColor(1, 100, 1));
    const int id = Manager().AddAnalysisCurve(d.Get());
    ASSERT_GE(id, 0);
    EXPECT_NE(id, ic);
    EXPECT_NE(id, b->GetDisplayId());
    EXPECT_EQ(d->GetDisplayId(), id);
    std::set<int> ids;
    for (int i = 0; i < Conduit()->GetCount(); ++i) {
        ids.insert(Conduit()->GetAt(i)->GetDisplayId());
    }
    // The set drops duplicates, so three entries for three drawables prove that no id is shared.
    EXPECT_EQ(ids.size(), 3u);

    // Updating and removing the new result reach its own drawing only.
    HevKrRefPtr<HevKrAnalysisResultCurve> d2 = CurveResult({kB}, HevKrColor(90, 90, 0));
    // d2 is never added itself; it only supplies the new drawing for the id under which d is
    // shown.
    Manager().UpdateAnalysisCurve(id, d2.Get());
    std::vector<zh::DrawCall> green = Frame(ON_Color(1, 100, 1));
    ASSERT_EQ(green.size(), 2u);
    ExpectCurveOnSegment(green[0], kB);
    ExpectCurveOnSegment(green[1], kC);
    Manager().RemoveDisplayable(id);
    EXPECT_TRUE(Manager().ContainsDisplayable(ic));
    EXPECT_EQ(Frame(ON_Color(90, 90, 0)).size(), 0u);
    EXPECT_EQ(Frame(ON_Color(1, 100, 1)).size(), 2u);
}

TEST_F(AnalysisDisplayManagerTest, ClearForgetsEveryIdAndDisablesTheConduit) {
    std::vector<int> ids;
    for (const ON_Line& l : {kA, kB, kC}) {
        // The local reference ends with each pass, yet the frame below still draws all three
        // lines.
        HevKrRefPtr<HevKrAnalysisResultCurve> r = CurveResult({l}, HevKrColor(50, 60, 70));
        ids.push_back(Manager().AddAnalysisCurve(r.Get()));
    }
    ASSERT_EQ(Frame(ON_Color(50, 60, 70)).size(), 3u);
    Manager().ClearDisplay();
    for (int id : ids) {
        EXPECT_FALSE(Manager().ContainsDisplayable(id));
    }
    EXPECT_FALSE(Conduit()->IsEnabled());
    // The box is reset as well and does not keep the extent of the removed lines.
    EXPECT_FALSE(Conduit()->GetBoundingBox().IsValid());
    EXPECT_EQ(Frame(ON_Color(50, 60, 70)).size(), 0u);

    // Adding again shows the new drawing only.
    HevKrRefPtr<HevKrAnalysisResultCurve> again = CurveResult({kB}, HevKrColor(50, 60, 70));
    EXPECT_GE(Manager().AddAnalysisCurve(again.Get()), 0);
    EXPECT_TRUE(Conduit()->IsEnabled());
    const std::vector<zh::DrawCall> calls = Frame(ON_Color(50, 60, 70));
    ASSERT_EQ(calls.size(), 1u);
    ExpectCurveOnSegment(calls[0], kB);
}

TEST_F(AnalysisDisplayManagerTest, RedrawAsksTheActiveDocument) {
    // Requests are recorded for the whole application, so earlier ones are dropped to make the
    // count below exact.
    zh::App::ClearRedrawRequests();
    Manager().RedrawDisplay();
    ASSERT_EQ(zh::App::RedrawRequests().size(), 1u);
    EXPECT_EQ(zh::App::RedrawRequests()[0], "DeferredRedraw");
}

TEST_F(AnalysisDisplayManagerTest, WithoutAConduitNothingIsShown) {
    HevKrDisplayRHN::SetCreator(nullptr);
    HevKrRefPtr<HevKrDisplayManager> bare = HevKrMakeRef<HevKrDisplayManager>();
    // Restored at once, before any check can end the test. The manager made in between stays
    // without a conduit.
    HevKrDisplayRHN::SetCreator(&HevKrHostDisplayRHN::Make);
    EXPECT_EQ(bare->GetImpl().GetConduit(), nullptr);
    HevKrRefPtr<HevKrAnalysisResultCurve> r = CurveResult({kA}, HevKrColor(77, 0, 77));
    EXPECT_EQ(bare->AddAnalysisCurve(r.Get()), -1);
    EXPECT_EQ(r->GetDisplayId(), -1);
    // With no conduit the calls for id 0 must pass without effect. The last frame goes through the
    // view, where the fixture's own manager has nothing in this colour either.
    EXPECT_FALSE(bare->ContainsDisplayable(0));
    bare->UpdateAnalysisCurve(0, r.Get());
    bare->RemoveDisplayable(0);
    bare->ClearDisplay();
    EXPECT_EQ(Frame(ON_Color(77, 0, 77)).size(), 0u);
}

}  // namespace
