// The host's commands that hide, show and select objects and maximise a
// view, headless: each change of visibility one undo step that undo takes
// back, selections judged against the fixture's own geometry (a rectangle
// on the top view is a rectangle in x and y), chains against curves built
// to meet or not, with the continuity each joint has by construction.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/tests/UiTestSupport.h"

namespace {

class HostObjectCommands : public UiTest::Fixture {
protected:
    static bool Run(const std::string& script) { return RhinoApp().RunScript(zh::Utf8ToUtf16(script).c_str()); }
    static bool Printed(const std::string& part)
    {
        for (const std::u16string& t : zh::App::PrintedTexts()) {
            if (zh::Utf16ToUtf8(t).find(part) != std::string::npos) return true;
        }
        return false;
    }
    // Which of the fixture's objects are shown (Plate, Rail, Pin).
    std::string Shown() const
    {
        std::string s;
        for (const CRhinoObject* o : {plateObject, railObject, pinObject}) s += o->IsVisible() ? '1' : '0';
        return s;
    }
    std::string Selected() const
    {
        std::string s;
        for (const CRhinoObject* o : {plateObject, railObject, pinObject}) s += o->IsSelected() ? '1' : '0';
        return s;
    }
    CRhinoObject* AddCurve(const ON_Curve& curve, const char* name)
    {
        const ON_3dmObjectAttributes a = UiTest::Named(name);
        return doc->AddCurveObject(curve, &a);
    }
};

TEST_F(HostObjectCommands, HideShowSwapAndIsolateAreOneUndoStepEach)
{
    const int steps = doc->UndoRecordCount();
    railObject->Select(true);
    ASSERT_TRUE(Run("_Hide"));
    EXPECT_EQ(Shown(), "101");
    EXPECT_EQ(doc->UndoRecordCount(), steps + 1);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Shown(), "111");
    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(Shown(), "101");

    // Nothing selected: the objects are picked.
    doc->UnselectAll();
    Queue("pick Pin\nenter");
    ASSERT_TRUE(Run("!_Hide"));
    EXPECT_EQ(Shown(), "100");

    // Swap: the hidden two shown, the plate hidden; taken back whole.
    ASSERT_TRUE(Run("!_HideSwap"));
    EXPECT_EQ(Shown(), "011");
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Shown(), "100");

    // Show: every hidden object, selected alone.
    ASSERT_TRUE(Run("!_Show"));
    EXPECT_EQ(Shown(), "111");
    EXPECT_EQ(Selected(), "011");
    zh::App::ClearPrintedTexts();
    EXPECT_TRUE(Run("!_Show"));
    EXPECT_TRUE(Printed("Show: no object is hidden"));

    // Isolate the plate; Unisolate shows exactly what Isolate hid (the pin
    // hidden before stays hidden).
    doc->UnselectAll();
    pinObject->Select(true);
    ASSERT_TRUE(Run("!_Hide"));
    plateObject->Select(true);
    const int before = doc->UndoRecordCount();
    ASSERT_TRUE(Run("!_Isolate"));
    EXPECT_EQ(Shown(), "100");
    ASSERT_TRUE(Run("!_Unisolate"));
    EXPECT_EQ(Shown(), "110");
    EXPECT_EQ(doc->UndoRecordCount(), before + 2);
    zh::App::ClearPrintedTexts();
    EXPECT_TRUE(Run("!_Unisolate"));
    EXPECT_TRUE(Printed("Unisolate: no object hidden by Isolate"));
    EXPECT_EQ(doc->UndoRecordCount(), before + 2);
}

TEST_F(HostObjectCommands, SelAllSelectsWhatCanBeSelected)
{
    pinObject->Select(true);
    ASSERT_TRUE(Run("!_Hide"));
    ASSERT_TRUE(Run("'_SelAll"));
    EXPECT_EQ(Selected(), "110");
    EXPECT_EQ(Shown(), "110");
}

// On the top view (looking down z) the fence is the rectangle of its two
// corners in x and y: the rail runs on y = 0 for x in [0, 5], the plate
// covers [0, 10] x [0, 10] with its edge on y = 0, the pin stands at (1, 2).
TEST_F(HostObjectCommands, SelFenceSelectsWhatTheRectangleTouches)
{
    ASSERT_TRUE(Run("_SetActiveViewport Top"));
    ASSERT_TRUE(Run("_Zoom _Extents"));
    struct Case {
        const char* corners;
        const char* selected;
    };
    const Case cases[] = {
        {"point 4,-1,0\npoint 6,1,0", "110"},      // across the rail's end and the plate's edge
        {"point 4,4,0\npoint 6,6,0", "100"},       // inside the plate: the face seen through it
        {"point 0.5,1.5,0\npoint 1.5,2.5,0", "101"},  // around the pin, on the plate
        {"point 6,-2,0\npoint 8,-1,0", "000"},     // beside everything
        {"point 12,12,0\npoint 9,-3,0", "100"},    // corners in any order: the plate's edge at x = 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corners);
        doc->UnselectAll();
        Queue(c.corners);
        ASSERT_TRUE(Run("'_SelFence"));
        EXPECT_EQ(Selected(), c.selected);
    }
    // One corner only: cancelled, nothing selected.
    doc->UnselectAll();
    Queue("point 4,-1,0");
    Run("'_SelFence");
    EXPECT_EQ(Selected(), "000");
}

// Curves end to end, some reversed: the chain does not care which way a
// curve runs. A joint the curves meet at with a kink passes for position
// only; a line into an arc that leaves it tangentially passes for tangency
// but not for curvature.
TEST_F(HostObjectCommands, SelChainFollowsTheJointsTheContinuityAllows)
{
    doc->DeleteObject(CRhinoObjRef(plateObject), true, true);
    doc->DeleteObject(CRhinoObjRef(railObject), true, true);
    CRhinoObject* a = AddCurve(ON_LineCurve(ON_3dPoint(-2, 0, 0), ON_3dPoint(-1, 0, 0)), "A");
    CRhinoObject* b = AddCurve(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(-1, 0, 0)), "B");  // reversed
    // A quarter circle of radius 1 about (0, 1, 0), leaving the origin along +x.
    ON_Circle circle(ON_3dPoint(0, 1, 0), 1.0);
    CRhinoObject* arc = AddCurve(ON_ArcCurve(ON_Arc(circle, ON_Interval(-M_PI / 2, 0.0))), "Arc");
    // The arc arrives at (1, 1) going +y; this line leaves it along +x.
    CRhinoObject* kink = AddCurve(ON_LineCurve(ON_3dPoint(2, 1, 0), ON_3dPoint(1, 1, 0)), "Kink");
    CRhinoObject* far = AddCurve(ON_LineCurve(ON_3dPoint(5, 5, 0), ON_3dPoint(6, 5, 0)), "Far");
    const std::vector<CRhinoObject*> all = {a, b, arc, kink, far};
    const auto chained = [&] {
        std::string s;
        for (const CRhinoObject* o : all) s += o->IsSelected() ? '1' : '0';
        return s;
    };
    struct Case {
        const char* options;
        const char* pick;
        const char* selected;
    };
    const Case cases[] = {
        {"", "pick A", "11110"},
        {"_ChainContinuity=_Position", "pick Kink", "11110"},
        {"_ChainContinuity=_Tangency _AutoChain=_Yes", "pick A", "11100"},
        {"_ChainContinuity=_Tangency", "pick Kink", "00010"},
        {"_ChainContinuity=_Curvature", "pick A", "11000"},
        {"_ChainContinuity=_Curvature", "pick Arc", "00100"},
        {"", "pick Far", "00001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.options) + " " + c.pick);
        doc->UnselectAll();
        Queue(c.pick);
        ASSERT_TRUE(Run(std::string("'_SelChain ") + c.options));
        EXPECT_EQ(chained(), c.selected);
    }

    // A branch: a second line leaves the joint of A and B. Chosen
    // automatically the chain takes the straighter way on; without, it
    // stops at the branch.
    CRhinoObject* branch = AddCurve(ON_LineCurve(ON_3dPoint(-1, 0, 0), ON_3dPoint(-1, 1, 0)), "Branch");
    doc->UnselectAll();
    Queue("pick A");
    ASSERT_TRUE(Run("'_SelChain _AutoChain=_Yes"));
    EXPECT_EQ(chained(), "11110");
    EXPECT_FALSE(branch->IsSelected());
    doc->UnselectAll();
    Queue("pick A");
    ASSERT_TRUE(Run("'_SelChain _AutoChain=_No"));
    EXPECT_EQ(chained(), "10000");

    zh::App::ClearPrintedTexts();
    doc->UnselectAll();
    Run("'_SelChain _ChainContinuity=_Sideways");
    EXPECT_TRUE(Printed("SelChain: unknown option \"ChainContinuity=_Sideways\""));
    EXPECT_EQ(chained(), "00000");
}

// The edges of the plate meet at right angles: by position the chain runs
// round the whole boundary, by tangency it is the picked edge alone; the
// edges are selected as components of the plate.
TEST_F(HostObjectCommands, SelChainOfAnEdgeSelectsTheEdgesAsComponents)
{
    doc->DeleteObject(CRhinoObjRef(railObject), true, true);
    Queue("pick Plate edge 0");
    ASSERT_TRUE(Run("'_SelChain _ChainContinuity=_Position"));
    ON_SimpleArray<ON_COMPONENT_INDEX> components;
    EXPECT_EQ(plateObject->GetSelectedSubObjects(components), 4);
    EXPECT_FALSE(plateObject->IsSelected()) << "the edges, not the plate";
    doc->UnselectAll();
    Queue("pick Plate edge 0");
    ASSERT_TRUE(Run("'_SelChain _ChainContinuity=_Tangency"));
    EXPECT_EQ(plateObject->GetSelectedSubObjects(components), 1);
}

TEST_F(HostObjectCommands, MaxViewportShowsTheActiveViewAloneAndBackAgain)
{
    ON_SimpleArray<CRhinoView*> views;
    ASSERT_EQ(doc->GetViewList(views), 4);
    const auto hidden = [&] {
        std::string s;
        for (int i = 0; i < views.Count(); ++i) s += views[i]->IsHidden() ? '1' : '0';
        return s;
    };
    ASSERT_TRUE(Run("_SetActiveViewport Front"));
    ASSERT_TRUE(Run("_MaxViewport"));
    EXPECT_EQ(hidden(), "1101");
    ASSERT_TRUE(Run("_MaxViewport"));
    EXPECT_EQ(hidden(), "0000");
    // Another view made active while one is maximised: it is the one shown.
    ASSERT_TRUE(Run("_MaxViewport"));
    ASSERT_TRUE(Run("_SetActiveViewport Right"));
    ASSERT_TRUE(Run("_MaxViewport"));
    EXPECT_EQ(hidden(), "1110");
}

}  // namespace
