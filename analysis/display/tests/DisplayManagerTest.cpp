// The analysis display manager on its host-side implementation: results and
// displayables become primitives of its own conduit, drawn in the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "analysis/display/HevKrAnalysisDisplay.h"
#include "analysis/display/HevKrDisplayManagerImpl.h"
#include "analysis/display/HevKrDisplayPrimitives.h"
#include "analysis/display/HevKrDisplayRHNImpl.h"
#include "analysis/display/tests/AnalysisDisplayFixture.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrDisplayManager.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrONObjectHolder.h"
#include "topology/HevKrTopBody.h"

namespace {

using TopList = HevKrAnalysisResultCurve::TopObjectList;
using Calls = std::vector<zh::DrawCall>;

// The raw curve goes straight into an owning GeometryRef, so it has an owner before
// MakeBodyFromObject sees it and the tests free nothing by hand.
HevKrRefPtr<HevKrTopBody> LineBody(const ON_Line& line) {
    return MakeBodyFromObject(GeometryRef<ON_Object>::Owning(new ON_LineCurve(line.from, line.to)));
}

// Returns the point's body under its base class. The returned reference is built from body.Get()
// while the local reference still holds the object, so the count does not reach zero when the
// local one is released on return.
HevKrRefPtr<HevKrTopObject> PointObject(const ON_3dPoint& p) {
    HevKrRefPtr<HevKrTopBody> body = MakeBodyFromObject(GeometryRef<ON_Object>::Owning(new ON_Point(p)));
    return HevKrRefPtr<HevKrTopObject>(body.Get());
}

// Reads the palette when called, so the tests compare with the colour the attributes hold at that
// moment and not with RGB values written down here.
ON_Color DisplayManagerGlobal(int index) { return HevKrDisplayManagerAttributes::GetInstance().GetColor(index); }

// Distance from p to the segment a-b, computed directly.
double DistanceToSegment(const ON_3dPoint& p, const ON_3dPoint& a, const ON_3dPoint& b) {
    const ON_3dVector d = b - a;
    double t = ((p - a) * d) / (d * d);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return p.DistanceTo(a + d * t);
}

// The top view is the active one.
class DisplayManager : public AnalysisDisplayFixture {
protected:
    DisplayManager() : AnalysisDisplayFixture(1) {}

    // Gives each test a manager of its own. The ASSERT stops the set-up when no implementation was
    // made, because Conduit() dereferences GetImpl() without a check.
    void SetUp() override {
        AnalysisDisplayFixture::SetUp();
        m_manager = HevKrMakeRef<HevKrDisplayManager>();
        ASSERT_NE(m_manager->GetImpl(), nullptr);
    }

    HevKrDisplayManager& Manager() { return *m_manager; }
    // The cast is unchecked: it holds as long as the implementation maker in force when the
    // manager was created is HevKrDisplayManagerImpl's. A test that installs another maker must
    // not call this on a manager made with it.
    HevKrDisplayRHNImpl& Conduit() {
        return static_cast<HevKrDisplayManagerImpl*>(m_manager->GetImpl())->GetConduit();
    }

    // A curve result over lines, drawn in its own colour.
    static HevKrRefPtr<HevKrAnalysisResultCurve> CurveResult(const std::vector<ON_Line>& lines,
                                                              const HevKrColor& color, int width = 1) {
        HevKrRefPtr<HevKrAnalysisResultCurve> result = HevKrMakeRef<HevKrAnalysisResultCurve>();
        TopList objects;
        for (const ON_Line& line : lines) {
            objects.push_back(HevKrRefPtr<HevKrTopObject>(LineBody(line).Get()));
        }
        result->AddTopObjects(objects);
        result->SetColor(color);
        result->SetLineWidth(width);
        return result;
    }

    // The qualified name is needed: the Frame(color) overload below hides the base class's Frame()
    // without arguments.
    Calls AllCalls() { return AnalysisDisplayFixture::Frame(); }

    // The drawing calls of one frame of the active view in the colour.
    Calls Frame(const ON_Color& color) {
        Calls calls;
        for (const zh::DrawCall& call : AllCalls()) {
            if (call.color == color &&
                (call.kind == zh::DrawCall::curve || call.kind == zh::DrawCall::line ||
                 call.kind == zh::DrawCall::polyline || call.kind == zh::DrawCall::point ||
                 call.kind == zh::DrawCall::dot_2d || call.kind == zh::DrawCall::string_2d)) {
                calls.push_back(call);
            }
        }
        return calls;
    }

    // Every recorded point of the call lies on the segment, ends on its ends.
    static void ExpectOnSegment(const zh::DrawCall& call, const ON_Line& line) {
        ASSERT_EQ(call.kind, zh::DrawCall::polyline);
        ASSERT_FALSE(call.points.empty());
        EXPECT_LT(call.points.front().DistanceTo(line.from), 1e-12);
        EXPECT_LT(call.points.back().DistanceTo(line.to), 1e-12);
        for (const ON_3dPoint& p : call.points) {
            EXPECT_LT(DistanceToSegment(p, line.from, line.to), 1e-12);
        }
    }

    HevKrRefPtr<HevKrDisplayManager> m_manager;
};

// Three lines without a common end point, so ExpectOnSegment on one of them fails for a drawing of
// another.
const ON_Line kA(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
const ON_Line kB(ON_3dPoint(0, 5, 0), ON_3dPoint(0, 5, 8));
const ON_Line kC(ON_3dPoint(-3, -3, 1), ON_3dPoint(4, 2, 1));

// ---- the records

TEST(Displayables, ColourIndexAndRGBExcludeEachOther) {
    HevKrDisplayablePoint point;
    EXPECT_EQ(point.GetKind(), 1);
    EXPECT_EQ(point.GetId(), -1);
    // A negative id is ignored, which leaves -1 as the one value here that means "no id".
    point.SetId(-4);
    EXPECT_EQ(point.GetId(), -1);
    point.SetId(3);
    EXPECT_EQ(point.GetId(), 3);
    HevKrColor c;
    // The return value tells whether an RGB colour is in use. It is false for a new record,
    // although c reads as yellow after the call, so callers have to look at the result and not at
    // the colour.
    EXPECT_FALSE(point.GetColor(c));
    EXPECT_EQ(c, HevKrColor(255, 255, 0));
    EXPECT_EQ(point.GetColorIndex(), -1);
    EXPECT_EQ(point.GetWidth(), 1);
    EXPECT_TRUE(point.GetFlag());
    EXPECT_EQ(point.GetDepthMode(), 0);

    // Walks through the switch between the two colour sources: index 7 is set, the RGB colour
    // resets the index to -1, the invalid index -2 changes nothing, and index 4 takes over from
    // the RGB colour again.
    point.SetColorIndex(7);
    EXPECT_EQ(point.GetColorIndex(), 7);
    point.SetColor(HevKrColor(1, 2, 3));
    EXPECT_TRUE(point.GetColor(c));
    EXPECT_EQ(c, HevKrColor(1, 2, 3));
    EXPECT_EQ(point.GetColorIndex(), -1);
    point.SetColorIndex(-2);  // ignored: the RGB colour stays in use
    EXPECT_TRUE(point.UsesRGB());
    point.SetColorIndex(4);
    EXPECT_FALSE(point.UsesRGB());
    EXPECT_EQ(point.GetColorIndex(), 4);

    HevKrDisplayableText text;
    EXPECT_EQ(text.GetKind(), 2);
    EXPECT_FALSE(text.HasLeaderLine());
    EXPECT_FALSE(text.IsPlainText());

    HevKrDisplayableAnalysisGraph graph;
    EXPECT_EQ(graph.GetKind(), 5);
    EXPECT_FALSE(graph.HasComb());
    EXPECT_TRUE(graph.GetShowCombBase());
    EXPECT_TRUE(graph.GetShowCombTips());
    EXPECT_FALSE(graph.GetFlipComb());
    EXPECT_EQ(graph.GetManagerValue(), 1);
    // Zero, negative and NaN scales leave the scale at 1. NaN needs care in the setter, because a
    // comparison such as "value <= 0" is false for it and would let it through.
    for (double bad : {0.0, -1.0, std::nan("")}) {
        graph.SetCombScale(bad);
        EXPECT_EQ(graph.GetCombScale(), 1.0);
    }
    graph.SetCombScale(2.5);
    EXPECT_EQ(graph.GetCombScale(), 2.5);

    // Copies share the bodies.
    HevKrRefPtr<HevKrTopBody> body = LineBody(kA);
    // Measured before SetCurves. The graph's list then holds one reference and the copy's list
    // another, so a count of n becomes n + 2; a deep copy of the body would have left it at n + 1.
    const int before = body->GetRefCount();
    graph.SetCurves({body});
    HevKrDisplayableAnalysisGraph copy(graph);
    EXPECT_EQ(copy.GetCurves()[0].Get(), body.Get());
    EXPECT_EQ(body->GetRefCount(), before + 2);
}

// ---- the implementation's own cases

TEST_F(DisplayManager, APointIsWhiteWhateverItsColour) {
    // The record asks for a colour, a width and depth mode 1. The primitive keeps the position but
    // is drawn white and in the foreground pass, so neither the colour nor the depth mode of the
    // record reaches the drawing.
    HevKrDisplayablePoint point(Krx3DPoint(1, 2, 3));
    point.SetColor(HevKrColor(200, 10, 10));
    point.SetWidth(5);
    point.SetDepthMode(1);
    const int id = Manager().AddDisplayable(&point);
    ASSERT_GE(id, 0);
    EXPECT_TRUE(Manager().ContainsDisplayable(id));
    EXPECT_EQ(Frame(ON_Color(200, 10, 10)).size(), 0u);
    const Calls white = Frame(ON_Color(255, 255, 255));
    ASSERT_EQ(white.size(), 1u);
    EXPECT_EQ(white[0].kind, zh::DrawCall::point);
    EXPECT_EQ(white[0].points[0], ON_3dPoint(1, 2, 3));
    // Depth mode 0 of the primitive: the overlay pass.
    EXPECT_EQ(white[0].channel, static_cast<unsigned int>(CRhinoDisplayConduit::SC_DRAWFOREGROUND));
}

TEST_F(DisplayManager, OnlyAnRGBColourChangesATextsColour) {
    struct Case {
        bool rgb;
        ON_Color textColor;
    };
    for (const Case& c : {Case{false, ON_Color(255, 0, 0)}, Case{true, ON_Color(0, 0, 250)}}) {
        SCOPED_TRACE(c.rgb);
        // A new manager for each case, so its conduit holds one primitive and GetAt(0) is the text
        // just added.
        HevKrRefPtr<HevKrDisplayManager> manager = HevKrMakeRef<HevKrDisplayManager>();
        HevKrDisplayableText text(Krx3DPoint(1, 0, 0), "G2");
        text.SetWidth(9);
        // Index 3 is set in both cases. Without an RGB colour the text stays red (255, 0, 0), so
        // the index has no effect on it; with one, the later SetColor replaces the index and
        // reaches the text. The width of 9 is dropped as well: the primitive's line width stays 1.
        text.SetColorIndex(3);
        if (c.rgb) {
            text.SetColor(HevKrColor(0, 0, 250));
        }
        text.SetScreenOffset(4, -6);
        text.SetLeaderLine(true);
        ASSERT_GE(manager->AddDisplayable(&text), 0);
        const auto& conduit = static_cast<HevKrDisplayManagerImpl*>(manager->GetImpl())->GetConduit();
        ASSERT_EQ(conduit.GetCount(), 1);
        const auto* primitive = dynamic_cast<const HevKrDisplayRHN_Text*>(conduit.GetAt(0));
        ASSERT_NE(primitive, nullptr);
        EXPECT_TRUE(primitive->GetText() == ON_wString(u"G2"));
        EXPECT_EQ(primitive->GetTextColor(), c.textColor);
        EXPECT_EQ(primitive->GetLineWidth(), 1);
        EXPECT_EQ(primitive->GetScreenOffsetX(), 4);
        EXPECT_EQ(primitive->GetScreenOffsetY(), -6);
        EXPECT_TRUE(primitive->HasLeaderLine());
        EXPECT_FALSE(primitive->IsPlainText());
    }
    // Plain text is recorded as a string_2d call, whose call.color is the text colour, so Frame()
    // can find it by the colour set here.
    HevKrDisplayableText plain(Krx3DPoint(0, 0, 0), "P");
    plain.SetPlainText(true);
    plain.SetColor(HevKrColor(3, 4, 5));
    ASSERT_GE(Manager().AddDisplayable(&plain), 0);
    const Calls strings = Frame(ON_Color(3, 4, 5));
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0].kind, zh::DrawCall::string_2d);
}

// A record whose class does not match its kind.
class WrongKind : public HevKrDisplayableBaseObject {
public:
    explicit WrongKind(int kind) : HevKrDisplayableBaseObject(kind) {}
};

TEST_F(DisplayManager, UnknownKindsAndMismatchedRecordsAreRefused) {
    for (int kind : {0, 1, 2, 3, 5, 6, -1}) {
        SCOPED_TRACE(kind);
        WrongKind record(kind);
        record.SetColor(HevKrColor(1, 1, 1));
        EXPECT_EQ(Manager().AddDisplayable(&record), -1);
    }
    EXPECT_EQ(Manager().AddDisplayable(nullptr), -1);
    // A refused record leaves no trace: nothing is added to the conduit, and it is not switched on
    // for an empty drawing.
    EXPECT_EQ(Conduit().GetCount(), 0);
    EXPECT_FALSE(Conduit().IsEnabled());
}

TEST_F(DisplayManager, AGraphWithACombShowsOnlyTheComb) {
    // Base points on kA, tips above them; the comb base in c, the tips in
    // global colour 8 (no RGB), the teeth in global colour 9.
    HevKrDisplayableAnalysisGraph graph({LineBody(kA)});
    // Colour 3 and width 2 are expected on the comb base, not on kA: once there is a comb, its
    // base line takes over the curve's attributes.
    graph.SetColorIndex(3);
    graph.SetWidth(2);
    const std::vector<ON_3dPoint> base = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
    const std::vector<ON_3dPoint> tips = {{0, 0, 1}, {5, 0, 3}, {10, 0, 2}};
    ON_Polyline basePl;
    ON_Polyline tipPl;
    for (std::size_t i = 0; i < base.size(); ++i) {
        basePl.Append(base[i]);
        tipPl.Append(tips[i]);
    }
    auto body = [](const ON_Polyline& pl) {
        return MakeBodyFromObject(GeometryRef<ON_Object>::Owning(new ON_PolylineCurve(pl)));
    };
    graph.SetComb({body(basePl)}, {body(tipPl)});
    // Scales the offset from base to tip, not the tip's position. For the middle pair, (5,0,0) and
    // (5,0,3), scale 3 puts the drawn tip at (5,0,9).
    graph.SetCombScale(3.0);
    const int id = Manager().AddDisplayable(&graph);
    ASSERT_GE(id, 0);

    const Calls all = AllCalls();
    int baseCalls = 0;
    int tipCalls = 0;
    int teethCalls = 0;
    for (const zh::DrawCall& call : all) {
        if (call.kind != zh::DrawCall::polyline) {
            continue;
        }
        // The three parts are told apart by colour alone, so global colours 3, 8 and 9 must
        // differ. If 3 equalled 8, the tip line would be counted as a base line and fail the point
        // comparison.
        if (call.color == DisplayManagerGlobal(3)) {
            ++baseCalls;
            ASSERT_EQ(call.points.size(), 3u);
            EXPECT_EQ(call.size, 2);
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_LT(call.points[i].DistanceTo(base[i]), 1e-12);
            }
        } else if (call.color == DisplayManagerGlobal(8)) {
            ++tipCalls;
            ASSERT_EQ(call.points.size(), 3u);
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_LT(call.points[i].DistanceTo(base[i] + (tips[i] - base[i]) * 3.0), 1e-12);
            }
        } else if (call.color == DisplayManagerGlobal(9)) {
            ++teethCalls;
        }
    }
    EXPECT_EQ(baseCalls, 1);  // the comb base only: kA itself is not drawn
    EXPECT_EQ(tipCalls, 1);
    EXPECT_EQ(teethCalls, 1);

    // With an RGB colour the tips take it too.
    graph.SetColor(HevKrColor(9, 99, 199));
    // The first drawing is removed before the graph is added again, so the frame holds a single
    // comb. The expected two calls are the base line and the tip line; the teeth do not take the
    // RGB colour.
    Manager().RemoveDisplayable(id);
    ASSERT_GE(Manager().AddDisplayable(&graph), 0);
    EXPECT_EQ(Frame(ON_Color(9, 99, 199)).size(), 2u);
}

TEST_F(DisplayManager, NullBodiesAndUnevenCombArraysDrawNothing) {
    // The null body stands before the real one, so the graph must skip it and carry on; stopping
    // at the first null would lose kA.
    HevKrDisplayableAnalysisGraph graph({HevKrRefPtr<HevKrTopBody>(), LineBody(kA)});
    graph.SetColor(HevKrColor(7, 70, 170));
    graph.SetComb({LineBody(kA)}, {});  // one base body, no tip body
    const int id = Manager().AddDisplayable(&graph);
    ASSERT_GE(id, 0);
    const auto* primitive = dynamic_cast<const HevKrDisplayRHN_AnalysisGraph*>(Conduit().GetAt(0));
    ASSERT_NE(primitive, nullptr);
    // One base against no tips cannot be paired, so no comb is built at all. The graph then falls
    // back to its curves, which a comb would otherwise have replaced on screen.
    EXPECT_TRUE(primitive->GetCombBasePolylines().empty());
    // No comb was built: the curves that exist are drawn.
    const Calls calls = Frame(ON_Color(7, 70, 170));
    ASSERT_EQ(calls.size(), 1u);
    ExpectOnSegment(calls[0], kA);
}

TEST_F(DisplayManager, UpdateKeepsTheIdAndRefusesOtherKinds) {
    HevKrDisplayableAnalysisGraph first({LineBody(kA)});
    first.SetColor(HevKrColor(10, 0, 0));
    const int id = Manager().AddDisplayable(&first);
    ASSERT_GE(id, 0);
    // Two updates in a row under the same id. The second uses the colour of the first, so finding
    // exactly one call in that colour shows that kB's drawing was replaced and not added to.
    for (const ON_Line& next : {kB, kC}) {
        HevKrDisplayableAnalysisGraph graph({LineBody(next)});
        graph.SetColor(HevKrColor(20, 0, 0));
        Manager().GetImpl()->UpdateDisplayable(id, &graph);
        EXPECT_TRUE(Manager().ContainsDisplayable(id));
        EXPECT_EQ(Frame(ON_Color(10, 0, 0)).size(), 0u);
        const Calls calls = Frame(ON_Color(20, 0, 0));
        ASSERT_EQ(calls.size(), 1u);
        ExpectOnSegment(calls[0], next);
        // The box has to follow an update: the end of kB, (0,5,8), lies outside the box of kA,
        // which the id showed first.
        EXPECT_TRUE(Conduit().GetBoundingBox().IsPointIn(next.to));
    }
    HevKrDisplayableText text(Krx3DPoint(0, 0, 0), "x");
    text.SetColor(HevKrColor(30, 0, 0));
    // The id belongs to a graph, so a text record is refused. The last graph, kC, stays on screen
    // and no second primitive appears.
    Manager().GetImpl()->UpdateDisplayable(id, &text);
    EXPECT_EQ(Frame(ON_Color(30, 0, 0)).size(), 0u);
    ASSERT_EQ(Frame(ON_Color(20, 0, 0)).size(), 1u);
    EXPECT_EQ(Conduit().GetCount(), 1);
}

// ---- the manager's operations on the implementation

// A result drawn "Overlay" (style 0) comes over the scene; one drawn
// "Regular" (the results' default style 2) with the scene's objects.
TEST_F(DisplayManager, AddedCurveResultIsDrawnWithTheSceneOrOverItByItsStyle) {
    HevKrRefPtr<HevKrAnalysisResultCurve> result = CurveResult({kA, kB}, HevKrColor(10, 200, 30), 3);
    result->SetDisplayStyle(0);
    // A result has display id -1 until it is shown. Adding it writes the new id back into the
    // result and switches on the conduit, which was off while there was nothing to draw.
    EXPECT_EQ(result->GetDisplayId(), -1);
    EXPECT_FALSE(Conduit().IsEnabled());
    const int id = Manager().AddAnalysisCurve(result.Get());
    ASSERT_GE(id, 0);
    EXPECT_EQ(result->GetDisplayId(), id);
    EXPECT_TRUE(Manager().ContainsDisplayable(id));
    EXPECT_TRUE(Conduit().IsEnabled());
    const ON_BoundingBox& box = Conduit().GetBoundingBox();
    for (const ON_Line& l : {kA, kB}) {
        EXPECT_TRUE(box.IsPointIn(l.from));
        EXPECT_TRUE(box.IsPointIn(l.to));
    }
    const Calls calls = Frame(ON_Color(10, 200, 30));
    // One result is one displayable with one id, yet each of its curves is a drawing call of its
    // own, in the order of the top objects.
    ASSERT_EQ(calls.size(), 2u);
    ExpectOnSegment(calls[0], kA);
    ExpectOnSegment(calls[1], kB);
    for (const zh::DrawCall& call : calls) {
        EXPECT_EQ(call.size, 3);
        EXPECT_EQ(call.channel, static_cast<unsigned int>(CRhinoDisplayConduit::SC_DRAWFOREGROUND));
    }
    // The overlay drawing is taken off first, because the next result has the same colour and
    // Frame() would return both.
    Manager().RemoveDisplayable(id);
    HevKrRefPtr<HevKrAnalysisResultCurve> regular = CurveResult({kA}, HevKrColor(10, 200, 30), 3);
    ASSERT_GE(Manager().AddAnalysisCurve(regular.Get()), 0);
    const Calls scene = Frame(ON_Color(10, 200, 30));
    ASSERT_EQ(scene.size(), 1u);
    ExpectOnSegment(scene[0], kA);
    EXPECT_EQ(scene[0].channel, static_cast<unsigned int>(CRhinoDisplayConduit::SC_POSTDRAWOBJECTS));
}

TEST_F(DisplayManager, AttributesOfTheResultReachTheDisplayable) {
    // A style outside 0 to 2 keeps the defaults (manager value 1, drawn
    // over the scene).
    struct Case {
        bool explicitColor;
        int style;
        int expectedValue;
        int expectedDepth;
    };
    // Styles 0, 1 and 2 set both the manager value and the depth mode to the style's number.
    // Styles 7 and -1 leave the record at value 1 and depth 0. Style 1 also gives value 1, so the
    // depth is what tells it from an ignored style.
    const std::vector<Case> cases = {
        {true, 1, 1, 1}, {false, 2, 2, 2}, {false, 7, 1, 0}, {true, -1, 1, 0}, {false, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        HevKrRefPtr<HevKrAnalysisResultCurve> result = CurveResult({kA}, HevKrColor(1, 2, 3), 2);
        if (!c.explicitColor) {
            // CurveResult has already set an RGB colour; the index set afterwards replaces it, so
            // GetColor() on the record returns false.
            result->SetColorIndex(4);
        }
        result->SetDisplayStyle(c.style);
        result->SetFirstDisplayFlag(false);
        // Builds the record without adding it to a manager, so this can be tested without a
        // display. The caller owns what is returned.
        std::unique_ptr<HevKrDisplayableAnalysisGraph> graph = HevKrDisplayManager::MakeCurveDrawable(result.Get());
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(graph->GetCurves().size(), 1u);
        // The graph refers to the result's own body, not to a copy. The cast brings both pointers
        // to the base class so that they can be compared.
        EXPECT_EQ(static_cast<HevKrTopObject*>(graph->GetCurves()[0].Get()), result->GetTopObjectList()[0].Get());
        HevKrColor color;
        EXPECT_EQ(graph->GetColor(color), c.explicitColor);
        if (c.explicitColor) {
            EXPECT_EQ(color, HevKrColor(1, 2, 3));
            EXPECT_EQ(graph->GetColorIndex(), -1);
        } else {
            EXPECT_EQ(graph->GetColorIndex(), 4);
        }
        EXPECT_EQ(graph->GetWidth(), 2);
        EXPECT_EQ(graph->GetManagerValue(), c.expectedValue);
        EXPECT_EQ(graph->GetDepthMode(), c.expectedDepth);
        EXPECT_FALSE(graph->GetFlag());
        EXPECT_FALSE(graph->HasComb());
    }
    // A palette result is drawn in the global colour of its index.
    HevKrRefPtr<HevKrAnalysisResultCurve> indexed = CurveResult({kC}, HevKrColor(0, 0, 0));
    indexed->SetColorIndex(5);
    ASSERT_GE(Manager().AddAnalysisCurve(indexed.Get()), 0);
    const Calls calls = Frame(DisplayManagerGlobal(5));
    ASSERT_EQ(calls.size(), 1u);
    ExpectOnSegment(calls[0], kC);
}

TEST_F(DisplayManager, GraphShownAsACombOnlyForListsOfEqualNonZeroLength) {
    const std::vector<ON_3dPoint> base = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
    const std::vector<ON_3dPoint> tips = {{0, 0, 1}, {5, 0, 3}, {10, 0, 2}};
    TopList curvePoints;
    TopList graphPoints;
    // The two lists run in parallel: entry i of graphPoints is the tip for entry i of curvePoints.
    // Given as single points, the three pairs make one comb with a three-point tip line, not three
    // combs.
    for (std::size_t i = 0; i < base.size(); ++i) {
        curvePoints.push_back(PointObject(base[i]));
        graphPoints.push_back(PointObject(tips[i]));
    }
    HevKrRefPtr<HevKrAnalysisResultCurve> result = CurveResult({kA}, HevKrColor(0, 0, 0));
    result->SetColorIndex(3);
    result->AddGraph(curvePoints, graphPoints);
    // With scale 2 the middle tip, (5,0,3) over (5,0,0), is expected at (5,0,6).
    result->SetGraphScale(2.0);
    ASSERT_GE(Manager().AddAnalysisCurve(result.Get()), 0);
    const auto* primitive = dynamic_cast<const HevKrDisplayRHN_AnalysisGraph*>(Conduit().GetAt(0));
    ASSERT_NE(primitive, nullptr);
    ASSERT_EQ(primitive->GetCombTipPolylines().size(), 1u);

    // The tips lie at twice the offset from each curve point, in global
    // colour 8.
    const Calls calls = Frame(DisplayManagerGlobal(8));
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].points.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_LT(calls[0].points[i].DistanceTo(base[i] + (tips[i] - base[i]) * 2.0), 1e-12);
    }

    // Lists of 3 and 4 points: shown without a comb.
    HevKrRefPtr<HevKrAnalysisResultCurve> uneven = CurveResult({kB}, HevKrColor(9, 9, 9));
    // Three curve points against four graph points leave one tip without a base. The comb is
    // dropped as a whole instead of being cut to three pairs, and the curve itself is drawn.
    TopList four = graphPoints;
    four.push_back(PointObject(ON_3dPoint(1, 1, 1)));
    uneven->AddGraph(curvePoints, four);
    ASSERT_GE(Manager().AddAnalysisCurve(uneven.Get()), 0);
    // Index 1, because the first result is still shown and the conduit keeps its primitives in the
    // order they were added.
    const auto* plain = dynamic_cast<const HevKrDisplayRHN_AnalysisGraph*>(Conduit().GetAt(1));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->GetCombBasePolylines().empty());
    const Calls plainCalls = Frame(ON_Color(9, 9, 9));
    ASSERT_EQ(plainCalls.size(), 1u);
    ExpectOnSegment(plainCalls[0], kB);
}

// The analyses' combs come as one base and one tip polyline per curve or
// iso-curve: each pair is a comb of its own, its teeth reaching
// P + (Q - P) x scale (the other way when the graph setting inverts it), its
// base drawn by the first display flag, its tips by the second.
TEST_F(DisplayManager, GraphsOfPolylinePairsAreACombEach) {
    const auto polylineBody = [](const std::vector<ON_3dPoint>& points) {
        ON_Polyline line;
        for (const ON_3dPoint& p : points) line.Append(p);
        HevKrRefPtr<HevKrTopBody> body =
            MakeBodyFromObject(GeometryRef<ON_Object>::Owning(new ON_PolylineCurve(line)));
        return HevKrRefPtr<HevKrTopObject>(body.Get());
    };
    // The pairs have 3 and 4 points, so joining them into one comb or swapping them shows up in
    // the point counts below.
    const std::vector<std::vector<ON_3dPoint>> bases = {{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}},
                                                        {{0, 20, 0}, {4, 20, 0}, {8, 20, 0}, {12, 20, 0}}};
    const std::vector<std::vector<ON_3dPoint>> tips = {{{0, 0, 1}, {5, 0, 3}, {10, 0, 2}},
                                                       {{0, 20, 1}, {4, 20, 1}, {8, 20, 2}, {12, 20, 1}}};
    struct Case {
        bool invert, showBase, showTips;
    };
    for (const Case c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, true}}) {
        // Empties the display between cases, so GetAt(0) is the new result and the frame holds no
        // calls of the case before, which used the same colour.
        Manager().ClearDisplay();
        HevKrRefPtr<HevKrAnalysisResultCurve> result = CurveResult({kA}, HevKrColor(250, 10, 10));
        TopList baseList, tipList;
        for (std::size_t k = 0; k < bases.size(); ++k) {
            baseList.push_back(polylineBody(bases[k]));
            tipList.push_back(polylineBody(tips[k]));
        }
        result->AddGraph(baseList, tipList);
        result->SetGraphScale(2.0);
        result->SetGraphSetting(c.invert);
        result->SetFirstDisplayFlag(c.showBase);
        result->SetSecondDisplayFlag(c.showTips);
        ASSERT_GE(Manager().AddAnalysisCurve(result.Get()), 0);
        const auto* primitive = dynamic_cast<const HevKrDisplayRHN_AnalysisGraph*>(Conduit().GetAt(0));
        ASSERT_NE(primitive, nullptr);
        // Both tip polylines are built even in the case that hides the tips. The flags decide what
        // is drawn, not what the primitive holds.
        ASSERT_EQ(primitive->GetCombTipPolylines().size(), bases.size());
        // Inverting the graph negates the scale. The tip (5,0,3) over (5,0,0) goes to (5,0,6)
        // normally and to (5,0,-6) inverted.
        const double s = c.invert ? -2.0 : 2.0;
        for (std::size_t k = 0; k < bases.size(); ++k) {
            const ON_Polyline& tip = primitive->GetCombTipPolylines()[k];
            ASSERT_EQ(tip.Count(), static_cast<int>(bases[k].size()));
            for (int i = 0; i < tip.Count(); ++i) {
                const ON_3dPoint expected = bases[k][i] + (tips[k][i] - bases[k][i]) * s;
                EXPECT_LT(tip[i].DistanceTo(expected), 1e-12);
            }
        }
        // The frame: teeth always, the bases and tips as the flags say, in
        // the result's colour.
        std::size_t drawnBase = 0, drawnTips = 0;
        // Bases and tips share the result's colour, so the line width separates them: size 2
        // counts as a tip, and the bases keep the width of 1 that CurveResult gives by default. A
        // result made with width 2 would break this count.
        for (const zh::DrawCall& call : Frame(ON_Color(250, 10, 10))) {
            if (call.kind != zh::DrawCall::polyline) continue;
            (call.size == 2 ? drawnTips : drawnBase) += 1;
        }
        EXPECT_EQ(drawnBase, c.showBase ? bases.size() : 0u);
        EXPECT_EQ(drawnTips, c.showTips ? bases.size() : 0u);
    }
}

TEST_F(DisplayManager, RefusedResultsAreNotDisplayed) {
    // Three kinds of refusal with the same outcome, -1 and no display id: a result without
    // objects, a result of another class, and null.
    HevKrRefPtr<HevKrAnalysisResultCurve> empty = HevKrMakeRef<HevKrAnalysisResultCurve>();
    EXPECT_EQ(Manager().AddAnalysisCurve(empty.Get()), -1);
    EXPECT_EQ(empty->GetDisplayId(), -1);
    HevKrRefPtr<HevKrAnalysisResultDistance> foreign = HevKrMakeRef<HevKrAnalysisResultDistance>();
    EXPECT_EQ(Manager().AddAnalysisCurve(foreign.Get()), -1);
    EXPECT_EQ(foreign->GetDisplayId(), -1);
    EXPECT_EQ(Manager().AddAnalysisCurve(nullptr), -1);
    EXPECT_EQ(Manager().AddDisplayable(nullptr), -1);
    EXPECT_EQ(Conduit().GetCount(), 0);
    EXPECT_FALSE(Conduit().IsEnabled());
}

TEST_F(DisplayManager, UpdateReplaceAndRemoveKeepTheOthersInOrder) {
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
    // The update keeps both the id and the place in the drawing order: b stays at index 1 between
    // a and c, although its geometry and colour are new.
    Manager().UpdateAnalysisCurve(ib, b2.Get());
    EXPECT_TRUE(Manager().ContainsDisplayable(ib));
    EXPECT_EQ(Conduit().GetCount(), 3);
    Calls red = Frame(ON_Color(200, 0, 0));
    ASSERT_EQ(red.size(), 2u);
    ExpectOnSegment(red[0], kA);
    ExpectOnSegment(red[1], kC);
    Calls blue = Frame(ON_Color(0, 0, 200));
    ASSERT_EQ(blue.size(), 1u);
    ExpectOnSegment(blue[0], kC);
    EXPECT_EQ(Conduit().GetAt(1)->GetDisplayId(), ib);

    // A result that cannot be drawn leaves the shown one alone.
    Manager().UpdateAnalysisCurve(ib, HevKrMakeRef<HevKrAnalysisResultCurve>().Get());
    EXPECT_EQ(Frame(ON_Color(0, 0, 200)).size(), 1u);

    // Removing the middle one keeps the first and the last in order.
    Manager().RemoveDisplayable(ib);
    EXPECT_FALSE(Manager().ContainsDisplayable(ib));
    EXPECT_EQ(Frame(ON_Color(0, 0, 200)).size(), 0u);
    red = Frame(ON_Color(200, 0, 0));
    ASSERT_EQ(red.size(), 2u);
    ExpectOnSegment(red[0], kA);
    ExpectOnSegment(red[1], kC);

    // Updating or replacing the removed id does nothing.
    Manager().UpdateAnalysisCurve(ib, b2.Get());
    EXPECT_EQ(Conduit().GetCount(), 2);
    EXPECT_EQ(Frame(ON_Color(0, 0, 200)).size(), 0u);
    std::unique_ptr<HevKrDisplayableAnalysisGraph> graph = HevKrDisplayManager::MakeCurveDrawable(b2.Get());
    // The manager gets a plain pointer; the record still belongs to the unique_ptr and is freed at
    // the end of the test.
    Manager().ReplaceDisplayable(ib, graph.get());
    EXPECT_EQ(Conduit().GetCount(), 2);
    EXPECT_EQ(Frame(ON_Color(0, 0, 200)).size(), 0u);

    // Another graph replaces the first result's drawing.
    HevKrDisplayableAnalysisGraph green({LineBody(kB)});
    green.SetColor(HevKrColor(0, 150, 0));
    // The green graph takes over the id of the first result, so of the two red drawings only c's
    // is left.
    Manager().ReplaceDisplayable(ia, &green);
    EXPECT_TRUE(Manager().ContainsDisplayable(ia));
    EXPECT_EQ(Frame(ON_Color(0, 150, 0)).size(), 1u);
    red = Frame(ON_Color(200, 0, 0));
    ASSERT_EQ(red.size(), 1u);
    ExpectOnSegment(red[0], kC);
}

TEST_F(DisplayManager, IdsStayUniqueAfterARemoval) {
    HevKrRefPtr<HevKrAnalysisResultCurve> a = CurveResult({kA}, HevKrColor(1, 100, 1));
    HevKrRefPtr<HevKrAnalysisResultCurve> b = CurveResult({kB}, HevKrColor(1, 100, 1));
    HevKrRefPtr<HevKrAnalysisResultCurve> c = CurveResult({kC}, HevKrColor(1, 100, 1));
    Manager().AddAnalysisCurve(a.Get());
    Manager().AddAnalysisCurve(b.Get());
    const int ic = Manager().AddAnalysisCurve(c.Get());
    // Removes the oldest of three. Ids derived from the number of primitives would now clash: with
    // ids 0, 1 and 2, removing 0 leaves two primitives, and the next id would be 2 again, which c
    // still has.
    Manager().RemoveDisplayable(a->GetDisplayId());

    HevKrRefPtr<HevKrAnalysisResultCurve> d = CurveResult({kA}, HevKrColor(1, 100, 1));
    const int id = Manager().AddAnalysisCurve(d.Get());
    ASSERT_GE(id, 0);
    EXPECT_NE(id, ic);
    EXPECT_NE(id, b->GetDisplayId());
    EXPECT_EQ(d->GetDisplayId(), id);
    std::set<int> ids;
    for (int i = 0; i < Conduit().GetCount(); ++i) {
        ids.insert(Conduit().GetAt(i)->GetDisplayId());
    }
    EXPECT_EQ(ids.size(), 3u);

    // Updating and removing the new result reach its own drawing only.
    HevKrRefPtr<HevKrAnalysisResultCurve> d2 = CurveResult({kB}, HevKrColor(90, 90, 0));
    Manager().UpdateAnalysisCurve(id, d2.Get());
    Calls green = Frame(ON_Color(1, 100, 1));
    ASSERT_EQ(green.size(), 2u);
    ExpectOnSegment(green[0], kB);
    ExpectOnSegment(green[1], kC);
    Manager().RemoveDisplayable(id);
    EXPECT_TRUE(Manager().ContainsDisplayable(ic));
    EXPECT_EQ(Frame(ON_Color(90, 90, 0)).size(), 0u);
    EXPECT_EQ(Frame(ON_Color(1, 100, 1)).size(), 2u);
}

TEST_F(DisplayManager, ClearForgetsEveryIdAndDisablesTheConduit) {
    std::vector<int> ids;
    for (const ON_Line& l : {kA, kB, kC}) {
        // The test drops its reference to each result at the end of the loop body. Three calls are
        // still expected afterwards, so what is shown does not depend on the caller keeping the
        // result.
        HevKrRefPtr<HevKrAnalysisResultCurve> r = CurveResult({l}, HevKrColor(50, 60, 70));
        ids.push_back(Manager().AddAnalysisCurve(r.Get()));
    }
    ASSERT_EQ(Frame(ON_Color(50, 60, 70)).size(), 3u);
    Manager().ClearDisplay();
    for (int id : ids) {
        EXPECT_FALSE(Manager().ContainsDisplayable(id));
    }
    EXPECT_FALSE(Conduit().IsEnabled());
    // Clearing resets the box to the invalid, empty state, so the extent of the removed lines does
    // not linger into the next drawing.
    EXPECT_FALSE(Conduit().GetBoundingBox().IsValid());
    EXPECT_EQ(Frame(ON_Color(50, 60, 70)).size(), 0u);

    // Clearing is not final: the next result switches the conduit on again and is drawn alone.
    HevKrRefPtr<HevKrAnalysisResultCurve> again = CurveResult({kB}, HevKrColor(50, 60, 70));
    EXPECT_GE(Manager().AddAnalysisCurve(again.Get()), 0);
    EXPECT_TRUE(Conduit().IsEnabled());
    const Calls calls = Frame(ON_Color(50, 60, 70));
    ASSERT_EQ(calls.size(), 1u);
    ExpectOnSegment(calls[0], kB);
}

TEST_F(DisplayManager, RedrawAsksTheActiveDocument) {
    // The request list belongs to the application and not to this test, so it is emptied before
    // each count. One redraw must leave one request, whether it goes through the manager or
    // straight to its implementation.
    zh::App::ClearRedrawRequests();
    Manager().RedrawDisplay();
    ASSERT_EQ(zh::App::RedrawRequests().size(), 1u);
    EXPECT_EQ(zh::App::RedrawRequests()[0], "DeferredRedraw");
    zh::App::ClearRedrawRequests();
    Manager().GetImpl()->Redraw();
    EXPECT_EQ(zh::App::RedrawRequests().size(), 1u);
}

TEST_F(DisplayManager, WithoutAnImplementationNothingIsShown) {
    // The maker is shared by all managers, and a manager takes its implementation when it is
    // created. It is therefore put back right after bare is made, before any check: left at null,
    // it would make SetUp fail in the tests that follow. Restoring it does not give bare an
    // implementation.
    HevKrDisplayManager::SetImplMaker(nullptr);
    HevKrRefPtr<HevKrDisplayManager> bare = HevKrMakeRef<HevKrDisplayManager>();
    HevKrDisplayManager::SetImplMaker(&HevKrDisplayManagerImpl::Make);
    EXPECT_EQ(bare->GetImpl(), nullptr);
    HevKrRefPtr<HevKrAnalysisResultCurve> r = CurveResult({kA}, HevKrColor(77, 0, 77));
    EXPECT_EQ(bare->AddAnalysisCurve(r.Get()), -1);
    EXPECT_EQ(r->GetDisplayId(), -1);
    EXPECT_FALSE(bare->ContainsDisplayable(0));
    HevKrDisplayablePoint point;
    EXPECT_EQ(bare->AddDisplayable(&point), -1);
    // These calls have nothing to check but that they return: without an implementation they must
    // do nothing and not dereference the null pointer.
    bare->UpdateAnalysisCurve(0, r.Get());
    bare->RemoveDisplayable(0);
    bare->ClearDisplay();
    EXPECT_EQ(Frame(ON_Color(77, 0, 77)).size(), 0u);
}

}  // namespace

namespace {

// The contrast ratio of two colours from their sRGB relative luminances, as
// the web's accessibility guidelines define it, computed here on its own.
double TextContrast(const ON_Color& a, const ON_Color& b) {
    auto lum = [](const ON_Color& c) {
        const int channels[3] = {c.Red(), c.Green(), c.Blue()};
        const double weights[3] = {0.2126, 0.7152, 0.0722};
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double v = channels[i] / 255.0;
            // Undoes the sRGB encoding before weighting: dark channel values follow the straight
            // part, the others the power curve. Averaging the encoded values instead would
            // misjudge mid-tones.
            sum += weights[i] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

}  // namespace

TEST_F(DisplayManager, AnalysisTextsOfAnyColourStandOnABackingTheyReadOn) {
    // Plain texts and dots, in colours from black to white through the
    // analyses' own (greens, reds, blues, greys, yellow, the mid-grey of the
    // view's background): every text is drawn on a filled box, the text at
    // least 4.5 : 1 against it.
    const ON_Color colours[] = {{0, 0, 0},       {255, 255, 255}, {22, 233, 55},  {233, 23, 33},
                                {0, 128, 192},   {223, 223, 223}, {255, 255, 0},  {0, 255, 0},
                                {160, 160, 160}, {118, 118, 118}, {0, 0, 250},    {128, 0, 128}};
    for (const ON_Color& colour : colours) {
        for (const bool plain : {true, false}) {
            SCOPED_TRACE(testing::Message() << "colour " << colour.Red() << "," << colour.Green() << ","
                                            << colour.Blue() << (plain ? " plain" : " dot"));
            // Lives for one pass of the loop. The single text expected in each frame also shows
            // that the text of the previous manager is gone.
            HevKrRefPtr<HevKrDisplayManager> manager = HevKrMakeRef<HevKrDisplayManager>();
            HevKrDisplayableText text(Krx3DPoint(1, 2, 0), "0.013 mm");
            text.SetColor(HevKrColor(colour.Red(), colour.Green(), colour.Blue()));
            text.SetPlainText(plain);
            ASSERT_GE(manager->AddDisplayable(&text), 0);
            int texts = 0;
            // Goes through all calls and not Frame(colour), which would miss the dots, as their
            // call.color is the backing.
            for (const zh::DrawCall& call : AllCalls()) {
                if (call.kind != zh::DrawCall::string_2d && call.kind != zh::DrawCall::dot_2d) continue;
                ++texts;
                const bool dot = call.kind == zh::DrawCall::dot_2d;
                EXPECT_TRUE(dot || call.backed);
                // The two kinds of call store their colours the other way round: a dot has its
                // fill in color and its text in second_color, a string its text in color and its
                // box in second_color. A string also needs the backed flag, without which no box
                // is drawn.
                const ON_Color textColour = dot ? call.second_color : call.color;
                const ON_Color backing = dot ? call.color : call.second_color;
                EXPECT_EQ(textColour, colour);
                EXPECT_GE(TextContrast(textColour, backing), 4.5);
            }
            // Keeps the checks above from passing unseen: with no text in the frame, the loop
            // would have compared nothing.
            EXPECT_EQ(texts, 1);
        }
    }
}
