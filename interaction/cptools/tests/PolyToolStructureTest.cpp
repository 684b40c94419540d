// The poly tool as built, shown and copied: its labels and options, the
// colours of a joined polygon, visibility without a parent, the parameter
// names of the copies, the curve access and the entry states.
#include <string>

#include "PolyToolTestSupport.h"
#include "PolyToolEntryTestSupport.h"
#include "framework/HevKrGlobalOptions.h"
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"

namespace poly_tool_test {
namespace structure_cases {

// Checks a poly tool's state as built, shown, copied and left without a curve, mostly through its
// getters and the enabled state of its entries. The tests differ mainly in how the tool is made:
// bound or unbound, joined or not, with or without a curve list, and once without a parent. Where
// one test needs several tools it runs the fixture's TearDown and SetUp between them. The colour
// test also changes a process-wide option, which it saves first and writes back at the end.
std::vector<std::string> Options(HevKrUI3DOptionHandle* h) {
    std::vector<std::string> out;
    // Reading the texts moves the selection, so the index is kept and set again after the loop.
    const int keep = h->GetCurrentIndex();
    for (int i = 0; i < h->GetOptionCount(); ++i) {
        h->SetCurrentOption(i);
        out.emplace_back(h->GetCurrentText()->GetData());
    }
    h->SetCurrentOption(keep);
    return out;
}

// The format must take exactly one int. "%2d" pads to two places, so 4 gives " 4" and 16 gives
// "16"; longer results are cut to 15 characters.
std::string Expected(const char* format, int k) {
    char text[16];
    std::snprintf(text, sizeof text, format, k);
    return text;
}

class PolyToolStructure : public PolyToolFixture {};

TEST_F(PolyToolStructure, FreshToolOffersOrdersTwoToSixteenAndSeventeenFixCounts) {
    MakeTool();
    // Until a curve selects an option every label reads "2".
    for (HevKrUI3DOptionHandle* h : {tool->GetOrderHandle(), tool->GetFixMinHandle(), tool->GetFixMaxHandle()}) {
        EXPECT_FALSE(h->IsHandleVisible());
        HevKrRefPtr<HevKrUI3DHandleRep> rep;
        h->GetRep(rep);
        // Only a text drawable has a main text to compare, so any other kind fails the assertion
        // below instead of being read.
        auto* text = dynamic_cast<HevKrUI3DTextHandleRep*>(rep.Get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text->GetMainText().GetData()), "2");
    }
    const std::vector<std::string> orders = Options(tool->GetOrderHandle());
    ASSERT_EQ(orders.size(), 15u);
    for (int k = 2; k <= 16; ++k) {
        // Option 0 is order 2, hence k - 2: order 16 is the last of the 15, at index 14.
        EXPECT_EQ(orders[static_cast<size_t>(k - 2)], Expected("%2d", k));
    }
    EXPECT_EQ(orders.front(), " 2");
    EXPECT_EQ(orders.back(), "16");
    for (HevKrUI3DOptionHandle* fix : {tool->GetFixMinHandle(), tool->GetFixMaxHandle()}) {
        const std::vector<std::string> texts = Options(fix);
        // Counts 0 to 16 make 17 options. This is the range before any points are set; later the
        // point count narrows it.
        ASSERT_EQ(texts.size(), 17u);
        EXPECT_EQ(texts.front(), "Fix 0");
        EXPECT_EQ(texts.back(), "Fix16");
    }
    for (int end : {0, 1}) {
        ASSERT_NE(tool->GetExtrapolHandle(end), nullptr);
        EXPECT_TRUE(tool->GetExtrapolHandle(end)->IsHandleVisible());
    }
    // The ends are numbered 0 and 1, and another index gives null.
    EXPECT_EQ(tool->GetExtrapolHandle(2), nullptr);
    EXPECT_EQ(tool->GetMinOrder(), 2);
    // Making the tool loads no points, even with a curve list at hand.
    EXPECT_EQ(tool->GetPointCount(), 0);
    EXPECT_EQ(tool->GetPolyHandle()->GetName(), HevKrString("PolyHandle"));
    EXPECT_TRUE(tool->GetPolyHandle()->GetElementParameterName() == HevKrWString(u"NurbsCrvCtrlPoints"));
    EXPECT_EQ(tool->GetKind(), 24);
}

TEST_F(PolyToolStructure, UnboundToolNamesNoParameterAndDisablesCurveEntries) {
    MakeTool(false, false);
    // Without a binding the point handle has an empty parameter name, where the bound tool names
    // the curve's control points.
    EXPECT_EQ(tool->GetPolyHandle()->GetElementParameterName().GetLength(), 0);
    for (const char16_t* entry : {u"Harmonize", u"MatchPt", u"MatchPtTan", u"MatchPtBoth", u"MatchPtTanBoth",
                                  u"PolyForce2D", u"HarmonizeAngles", u"MonotoneCurvature"}) {
        EXPECT_FALSE(PolyEntryEnabled(*tool, entry));
    }
    // Checked and enabled are separate states: this entry is disabled in the loop above and still
    // reads as checked.
    EXPECT_TRUE(PolyForce2DChecked(*tool));
    EXPECT_EQ(PolyFrameMarkerSymbol(*tool), 11);
    EXPECT_FALSE(tool->EditsCurveList());
    Krx3DPoint a, b;
    // With no curve bound, reading the ends and writing a polygon both report failure through
    // their return value.
    EXPECT_FALSE(tool->GetStoredEndPoints(a, b));
    EXPECT_FALSE(tool->WritePolygonPoints({Krx3DPoint(), Krx3DPoint(1, 0, 0)}, false, true, false));
}

TEST_F(PolyToolStructure, JoinedPolygonIsBlueWhileArrowsKeepTheOptionColour) {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    ASSERT_TRUE(options);
    // The option may be absent. The tests then expect the fallback colour 0, 255, 0 instead of the
    // values set below.
    const HevKrRefPtr<HevKrParUIValue> colour = options->GetOption(HevKrWString(u"GlobalColorControlPoints"));
    std::vector<std::int32_t> before;
    if (colour) {
        before = colour->GetInts();
        // Three different values, so that swapped colour channels would show. They are set before
        // the tools are made.
        colour->SetInts(std::vector<std::int32_t>{10, 20, 30});
    }
    const int expected[3] = {colour ? 10 : 0, colour ? 20 : 255, colour ? 30 : 0};
    for (bool joined : {false, true}) {
        SCOPED_TRACE(joined);
        MakeTool(false, joined);
        // Starting from -1, which no expected colour contains, shows up a getter that leaves its
        // outputs alone.
        int r = -1, g = -1, b = -1;
        tool->GetPolygonColor(r, g, b);
        if (joined) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(g, 0);
            EXPECT_EQ(b, 255);
        } else {
            EXPECT_EQ(r, expected[0]);
            EXPECT_EQ(g, expected[1]);
            EXPECT_EQ(b, expected[2]);
        }
        // Checked for both kinds of tool: joining turns the polygon blue but must not reach the
        // arrows.
        tool->GetArrowColor(r, g, b);
        EXPECT_EQ(r, expected[0]);
        EXPECT_EQ(g, expected[1]);
        EXPECT_EQ(b, expected[2]);
        HevKrRefPtr<HevKrUI3DHandleRep> rep;
        tool->GetExtrapolHandle(1)->GetRep(rep);
        ASSERT_TRUE(rep);
        // The drawable's own attributes are compared only where it has an implementation object;
        // the getters above are checked either way.
        if (rep->GetImpl() != nullptr) {
            rep->GetImpl()->GetAttributes().GetColor(r, g, b);
            EXPECT_EQ(r, expected[0]);
            EXPECT_EQ(g, expected[1]);
            EXPECT_EQ(b, expected[2]);
        }
        // Gives each round a new tool. The last SetUp is matched by the framework's TearDown.
        TearDown();
        SetUp();
    }
    if (colour) {
        // The options instance is shared by the whole process, so the old colour is put back for
        // the tests that follow.
        colour->SetInts(before);
    }
}

TEST_F(PolyToolStructure, ToolWithoutParentShowsNothing) {
    // Made directly so that it has no parent list yet; the test adds it to the root further down.
    tool = HevKrMakeRef<HevKrUI3DPolyTool>(nullptr, HevKrString("Polygon"), true, false);
    tool->Show(true);
    // IsVisible keeps what Show asked for, while IsShownNow also needs the tool to be attached.
    EXPECT_TRUE(tool->IsVisible());
    EXPECT_FALSE(tool->IsAttached());
    EXPECT_FALSE(tool->IsShownNow());

    root->AddChild(tool.Get());
    tool->Show(true);
    EXPECT_TRUE(tool->IsShownNow());
    // Suppression hides the tool without dropping the request: lifting it shows the tool again
    // with no new call to Show.
    tool->SetDisplaySuppressed(true);
    EXPECT_FALSE(tool->IsShownNow());
    tool->SetDisplaySuppressed(false);
    EXPECT_TRUE(tool->IsShownNow());
    tool->Show(false);
    EXPECT_FALSE(tool->IsShownNow());
}

TEST_F(PolyToolStructure, ClonesAreBoundToTheSameParameterNames) {
    MakeTool();
    // The position in this array is the attribute number that GetAttributeParameterName takes, so
    // the names must stay in step with the Bind calls below.
    const char16_t* names[HevKrUI3DPolyTool::kAttributeCount] = {
        u"PolyMode",   u"PolyOrderVisible", u"PolyCoorMode",  u"SymSwitch",   u"SymPlane",
        u"CoorModel",  u"FixVisible",       u"ExtraVisible",  u"ExtraMode",   u"Planar",
        u"AlignPlane", u"Marker",           u"Rotate",        u"PreHighlight"};
    tool->BindPolyMode(HevKrWString(names[0]));
    tool->BindOrder(HevKrWString(names[1]));
    tool->BindCoorMode(HevKrWString(names[2]));
    tool->BindSymmetrySwitch(HevKrWString(names[3]));
    tool->BindSymmetryPlane(HevKrWString(names[4]));
    tool->BindCoorModelMode(HevKrWString(names[5]));
    tool->BindFixAreaVisible(HevKrWString(names[6]));
    tool->BindExtrapolVisible(HevKrWString(names[7]));
    tool->BindExtrapolMode(HevKrWString(names[8]));
    tool->BindPlanarMode(HevKrWString(names[9]));
    tool->BindAlignPlaneTypeMode(HevKrWString(names[10]));
    tool->BindMarkerSymbol(HevKrWString(names[11]));
    tool->BindRotateMode(HevKrWString(names[12]));
    tool->BindUsePreHighlight(HevKrWString(names[13]));
    tool->SetCursorContextMode(3);

    HevKrRefPtr<HevKrUIBase> cloned;
    tool->Clone(cloned);
    // Clone hands back the base type, so the cast also proves that the copy is a poly tool.
    auto* copy = dynamic_cast<HevKrUI3DPolyTool*>(cloned.Get());
    ASSERT_NE(copy, nullptr);
    HevKrRefPtr<HevKrUI3DPolyTool> unbound;
    // With true the copy loses its curve binding and becomes a joined polygon, yet it keeps all
    // the attribute names and the cursor mode.
    tool->CloneTool(unbound, true);
    ASSERT_TRUE(unbound);
    for (int k = 0; k < HevKrUI3DPolyTool::kAttributeCount; ++k) {
        EXPECT_TRUE(copy->GetAttributeParameterName(k) == HevKrWString(names[k])) << k;
        EXPECT_TRUE(unbound->GetAttributeParameterName(k) == HevKrWString(names[k])) << k;
    }
    EXPECT_TRUE(copy->IsCurveBound());
    EXPECT_FALSE(copy->IsJoinedPolygon());
    EXPECT_FALSE(unbound->IsCurveBound());
    EXPECT_TRUE(unbound->IsJoinedPolygon());
    EXPECT_EQ(copy->GetCursorContextMode(), 3);
    EXPECT_EQ(unbound->GetCursorContextMode(), 3);
    // The unbound copy is attached and shown as the original.
    tool->Show(true);
    HevKrRefPtr<HevKrUI3DPolyTool> shown;
    tool->CloneTool(shown, false);
    EXPECT_TRUE(shown->IsAttached());
    EXPECT_TRUE(shown->IsShownNow());
    EXPECT_TRUE(copy->GetAttributeParameterName(-1).GetLength() == 0);
    // The valid numbers are 0 to 13. One below and one past the range both give an empty name.
    EXPECT_TRUE(copy->GetAttributeParameterName(14).GetLength() == 0);
    // The copies belong to this test and not to the fixture, so they are disconnected here.
    copy->Disconnect();
    unbound->Disconnect();
    shown->Disconnect();
}

TEST_F(PolyToolStructure, CurveAccessNeedsTheCurveList) {
    MakeTool(true, false, false);
    EXPECT_EQ(tool->EnsureCurveAccess(), nullptr);
    // Filled, and planar set to true, so that the checks below can see the failed load clear both.
    std::vector<Krx3DPoint> polygon = {Krx3DPoint(1, 2, 3)};
    bool planar = true;
    EXPECT_FALSE(tool->LoadPoints(polygon, true, planar));
    EXPECT_TRUE(polygon.empty());
    EXPECT_FALSE(planar);
    // Edits and writes without a curve change nothing and do not fail.
    tool->WritePoints({Krx3DPoint(), Krx3DPoint(1, 0, 0)}, false, true, false);
    tool->InsertPoint();
    tool->Invert();
    tool->InsertKnotAt(0);
    tool->UpdateOrderHandle();
    tool->PlaceAuxHandles(false);
    // The minimum order keeps its starting value of 2, since there is no curve to raise it.
    EXPECT_EQ(tool->GetMinOrder(), 2);
}

}  // namespace structure_cases
}  // namespace poly_tool_test
