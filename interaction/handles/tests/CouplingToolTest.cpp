// The coupling tool: its action line joins the stored positions of its two
// handles (a typed value and a scripted drag in the top view), each marker
// is found by the host's hit test at its handle's point, and the two
// context menus follow a copy with their names and items onto the copy's own
// handles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DLineHandleReps.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DCouplingTool.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

// The test host side, recording the menu a handle gives it.
class MenuRecordingHost : public TestHandleHost {
public:
    // Only the pointer is recorded, without a reference, so it is valid just as long as somebody
    // else holds the menu.
    void SetContextMenu(HevKrUIContextMenu* menu) override { this->menu = menu; }
    HevKrUIContextMenu* menu = nullptr;
};

// Uses the stored length and yields a std::string, so comparisons go by content and a failure
// prints readable text.
std::string CouplingText(const HevKrString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

class CouplingTool : public ::testing::Test {
protected:
    // Builds the dialog that the tools bind to: two point parameters at the origin and a bool for
    // the action. The recording host maker is set after the view has started and before a tool is
    // made, so that it is the one the tools' handles use. The parameter names must match those in
    // Make, as the handles find their parameters by name.
    void SetUp() override {
        view = StartTopViewWithTestHandles();
        ASSERT_NE(view, nullptr);
        HevKrUI3DHandle::SetHostMaker([](HevKrUI3DToolContHost*, const HevKrString&, HevKrUI3DHandleRepHost*, int,
                                         int, int) { return HevKrRefPtr<HevKrUI3DHandleHost>::Adopt(new MenuRecordingHost()); });
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Blend"));
        for (const char16_t* name : {u"CouplingSupport1", u"CouplingSupport2"}) {
            auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), HevKrParKindPoint);
            value->SetDoubles({0, 0, 0});
            group->AddParameter(value);
            supports.push_back(value);
        }
        action = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"CouplingAction"), HevKrParKindBool);
        group->AddParameter(action);
        root->SetParameter(group.Get());
    }
    // Tools are disconnected before their references are dropped, then the root list, and the test
    // view is stopped last, while nothing connected is left to use it.
    void TearDown() override {
        for (auto& t : tools) {
            t->Disconnect();
        }
        tools.clear();
        root->Disconnect();
        StopTestHandles();
    }
    // The fixture keeps a reference, so the returned raw pointer stays valid until TearDown, which
    // also disconnects the tool. A null parent is used for the prototype that is cloned.
    HevKrUI3DCouplingTool* Make(HevKrUIList* parent, const char* name) {
        auto tool = HevKrMakeRef<HevKrUI3DCouplingTool>(parent, HevKrString(name), HevKrWString(u"CouplingSupport1"),
                                                        HevKrWString(u"CouplingSupport2"),
                                                        HevKrWString(u"CouplingAction"));
        tools.push_back(tool);
        return tool.Get();
    }
    void ScreenOf(const Krx3DPoint& p, int& x, int& y) const {
        host_test::PixelOf(*view, p, x, y);
    }
    // The view looks along world Z, so the transform settles x and y of a pixel at any depth; z is
    // supplied by the caller.
    Krx3DPoint WorldOf(int x, int y, double z) const {
        ON_Xform s2w;
        view->ActiveViewport().VP().GetXform(ON::screen_cs, ON::world_cs, s2w);
        const ON_3dPoint p = s2w * ON_3dPoint(x, y, 0);
        return Krx3DPoint(p.x, p.y, z);
    }
    static std::string Item(const char* action, int x, int y) {
        return host_test::LeftMouseItem(action, x, y);
    }
    // The local reference ends with the call. The result stays usable because the action handle
    // still holds its rep, and it is null if the rep is not a move line.
    static const HevKrUI3DMoveLineHandleRep* Line(HevKrUI3DCouplingTool* tool) {
        HevKrRefPtr<HevKrUI3DHandleRep> rep;
        tool->GetActionHandle()->GetRep(rep);
        return dynamic_cast<const HevKrUI3DMoveLineHandleRep*>(rep.Get());
    }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrParList> group;
    std::vector<HevKrRefPtr<HevKrParUIValue>> supports;
    HevKrRefPtr<HevKrParUIValue> action;
    const HevKrRefPtr<HevKrUIList> root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    std::vector<HevKrRefPtr<HevKrUI3DCouplingTool>> tools;
};

}  // namespace

TEST_F(CouplingTool, TheActionLineJoinsTheStoredPositionsOfTypedValuesAndDrags) {
    // The points are set before the tool exists, so the line can have these ends only if
    // connecting and initialising read them from the parameters.
    supports[0]->SetDoubles({1, 2, 0});
    supports[1]->SetDoubles({-3, 1, 0});
    HevKrUI3DCouplingTool* tool = Make(root.Get(), "ClosingTool");
    tool->Connect(group.Get());
    tool->InitFromParameter();
    tool->Show(true);
    const HevKrUI3DMoveLineHandleRep* line = Line(tool);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetStart(), Krx3DPoint(1, 2, 0));
    EXPECT_EQ(line->GetEnd(), Krx3DPoint(-3, 1, 0));

    // A typed first position moves that end only.
    supports[0]->SetDoubles({2, 2, 0});
    // The new value is passed to the handle directly, in place of the dialog's own notification.
    tool->GetFirstHandle()->UpdateFromValue(supports[0].Get());
    EXPECT_EQ(line->GetStart(), Krx3DPoint(2, 2, 0));
    EXPECT_EQ(line->GetEnd(), Krx3DPoint(-3, 1, 0));

    // A drag of the second handle in the top view: right by 40 px and up by
    // 25 px, in the plane of the handle.
    int x0, y0;
    ScreenOf(Krx3DPoint(-3, 1, 0), x0, y0);
    // Screen y grows downwards, so y0 - 25 is up. The intermediate move makes it a real drag of
    // two steps, and the far move after the button is released must no longer change the point.
    ASSERT_TRUE(zh::RunMacro(Item("move", x0, y0) + Item("down", x0, y0) + Item("move", x0 + 20, y0 - 10) +
                                 Item("move", x0 + 40, y0 - 25) + Item("up", x0 + 40, y0 - 25) +
                                 Item("move", x0 + 400, y0 + 400),
                             "coupling"));
    // The handle moved by the world offset of those pixels (the screen to
    // world transform of the view, applied to both pixels).
    const Krx3DPoint expected =
        Krx3DPoint(-3, 1, 0) + (WorldOf(x0 + 40, y0 - 25, 0.0) - WorldOf(x0, y0, 0.0));
    // The expected point adds the offset between two pixels to the true start. Using the world
    // point of the end pixel alone would bring in the rounding of the start to a whole pixel.
    const std::vector<double> v = supports[1]->GetDoubles();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NEAR((Krx3DPoint(v[0], v[1], v[2]) - expected).Length(), 0.0, 1e-9);
    // Guards the comparison above: if the offset were almost nothing, a handle that never moved
    // would pass as well.
    EXPECT_GT((expected - Krx3DPoint(-3, 1, 0)).Length(), 0.5);
    EXPECT_NEAR((line->GetEnd() - expected).Length(), 0.0, 1e-9);
    EXPECT_EQ(line->GetStart(), Krx3DPoint(2, 2, 0));
}

// Whether the marker of a position handle, as the host draws it, answers the
// host's own hit test (10 pixels) for the line of sight of the top view
// through a world point.
bool CouplingMarkerAnswersAt(HevKrUI3DCouplingSupportHandle* handle, const Krx3DPoint& p) {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    handle->GetRep(rep);
    // The hit test belongs to the host side of the rep, so a marker without one cannot be asked.
    const auto* impl = rep ? dynamic_cast<const HevKrUI3DHandleRepImpl*>(rep->GetImpl()) : nullptr;
    if (impl == nullptr) {
        // Returning false alone would satisfy the EXPECT_FALSE checks, so the missing host side is
        // recorded as a failure of its own.
        ADD_FAILURE() << "the marker has no host side";
        return false;
    }
    // The line runs parallel to Z through the point: for (6, 4, 0) from (6, 4, 100) to (6, 4,
    // -100). Only the yes or no of the pick is used; the closest point and the score are dropped.
    const Krx3DLine line(p + Krx3DVector(0, 0, 100), p - Krx3DVector(0, 0, 100));
    Krx3DPoint closest;
    double score = 1e30;
    return impl->Pick(line, 10.0, closest, score);
}

// Both points lie well away from the origin and from each other. A marker drawn without its
// handle's position would answer at the origin, and mixed-up handles would answer at the wrong
// point.
TEST_F(CouplingTool, EachMarkerAnswersTheCursorAtItsHandlesPointNotAtTheOrigin) {
    supports[0]->SetDoubles({6, 4, 0});
    supports[1]->SetDoubles({-5, -3, 0});
    HevKrUI3DCouplingTool* tool = Make(root.Get(), "CouplingTool");
    tool->Connect(group.Get());
    tool->InitFromParameter();
    tool->Show(true);
    EXPECT_TRUE(CouplingMarkerAnswersAt(tool->GetFirstHandle(), Krx3DPoint(6, 4, 0)));
    EXPECT_TRUE(CouplingMarkerAnswersAt(tool->GetSecondHandle(), Krx3DPoint(-5, -3, 0)));
    EXPECT_FALSE(CouplingMarkerAnswersAt(tool->GetFirstHandle(), Krx3DPoint(0, 0, 0)));
    EXPECT_FALSE(CouplingMarkerAnswersAt(tool->GetSecondHandle(), Krx3DPoint(0, 0, 0)));

    // A typed position moves that marker along, and only that one.
    supports[0]->SetDoubles({2, -7, 0});
    tool->GetFirstHandle()->UpdateFromValue(supports[0].Get());
    EXPECT_TRUE(CouplingMarkerAnswersAt(tool->GetFirstHandle(), Krx3DPoint(2, -7, 0)));
    // The old place must no longer answer, which shows that the marker was moved and not drawn a
    // second time.
    EXPECT_FALSE(CouplingMarkerAnswersAt(tool->GetFirstHandle(), Krx3DPoint(6, 4, 0)));
    EXPECT_TRUE(CouplingMarkerAnswersAt(tool->GetSecondHandle(), Krx3DPoint(-5, -3, 0)));
}

// The two menus differ in name, number of entries and parameter names, so a copy that mixed up
// first and second would be noticed. Copies are compared by content but must be objects of their
// own.
TEST_F(CouplingTool, ACopyGetsMenusOfThePrototypesNamesAndItemsOnItsOwnHandles) {
    HevKrUI3DCouplingTool* prototype = Make(nullptr, "CouplingTool");
    auto first = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString("CouplingFirstContextMenu"));
    first->AddCheckEntry(HevKrString("Fix"), HevKrWString(u"CouplingFix1"));
    first->AddCommandEntry(HevKrString("Remove"), HevKrWString(u"CouplingRemove"));
    auto second = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString("CouplingSecondContextMenu"));
    second->AddCheckEntry(HevKrString("Fix"), HevKrWString(u"CouplingFix2"));
    prototype->SetFirstContextMenu(first.Get());
    prototype->SetSecondContextMenu(second.Get());
    // A null menu changes nothing.
    prototype->SetFirstContextMenu(nullptr);
    EXPECT_EQ(prototype->GetFirstMenu(), first.Get());

    HevKrRefPtr<HevKrUIBase> made;
    prototype->Clone(made);
    auto copy = HevKrRefPtr<HevKrUI3DCouplingTool>(dynamic_cast<HevKrUI3DCouplingTool*>(made.Get()));
    ASSERT_TRUE(copy);
    // Adding the copy to the list lets TearDown disconnect it like the tools from Make.
    tools.push_back(copy);
    struct Pair {
        HevKrUIContextMenu* source;
        HevKrUIContextMenu* copied;
        HevKrUI3DCouplingSupportHandle* handle;
        const char* name;
    };
    for (const Pair& p : {Pair{first.Get(), copy->GetFirstMenu(), copy->GetFirstHandle(), "CouplingFirstContextMenu"},
                          Pair{second.Get(), copy->GetSecondMenu(), copy->GetSecondHandle(),
                               "CouplingSecondContextMenu"}}) {
        ASSERT_NE(p.copied, nullptr) << p.name;
        EXPECT_NE(p.copied, p.source);
        EXPECT_EQ(CouplingText(p.copied->GetName()), p.name);
        // Frame and entry counts are asserted, not just expected, because the loops below index
        // the copy by the source's counts.
        ASSERT_EQ(p.copied->GetFrameCount(), p.source->GetFrameCount());
        for (int f = 0; f < p.source->GetFrameCount(); ++f) {
            const auto& a = p.source->GetFrame(f)->GetEntries();
            const auto& b = p.copied->GetFrame(f)->GetEntries();
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(CouplingText(b[i]->name), CouplingText(a[i]->name));
                EXPECT_EQ(b[i]->parameterName, a[i]->parameterName);
                // The ids must be carried over unchanged too, not numbered anew for the copy.
                EXPECT_EQ(b[i]->firstId, a[i]->firstId);
            }
        }
        // The copy's own handle opens the copy's menu.
        auto* host = dynamic_cast<MenuRecordingHost*>(p.handle->GetHost());
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->menu, p.copied);
    }
    EXPECT_NE(copy->GetFirstHandle(), prototype->GetFirstHandle());
    // Cloning must not take the menu away from the prototype: its own handle still has the first
    // menu.
    EXPECT_EQ(dynamic_cast<MenuRecordingHost*>(prototype->GetFirstHandle()->GetHost())->menu, first.Get());
}

// The default name is the tool's name plus a fixed ending, so ClosingTool gives
// ClosingToolFirstContextMenu and ClosingToolSecondContextMenu.
TEST_F(CouplingTool, AMenuWithoutANameIsNamedAfterTheTool) {
    HevKrUI3DCouplingTool* tool = Make(root.Get(), "ClosingTool");
    HevKrRefPtr<HevKrUIContextMenu> first, again, second;
    tool->GetFirstContextMenu(first, HevKrString());
    ASSERT_TRUE(first);
    EXPECT_EQ(CouplingText(first->GetName()), "ClosingToolFirstContextMenu");
    // Once made, the menu stays whatever name a later call passes.
    tool->GetFirstContextMenu(again, HevKrString("Other"));
    EXPECT_EQ(again.Get(), first.Get());
    tool->GetSecondContextMenu(second, HevKrString());
    EXPECT_EQ(CouplingText(second->GetName()), "ClosingToolSecondContextMenu");
    // Asking for a menu also attaches it: each handle's host must hold the menu of its own side,
    // though no setter was called.
    EXPECT_EQ(dynamic_cast<MenuRecordingHost*>(tool->GetFirstHandle()->GetHost())->menu, first.Get());
    EXPECT_EQ(dynamic_cast<MenuRecordingHost*>(tool->GetSecondHandle()->GetHost())->menu, second.Get());
}
