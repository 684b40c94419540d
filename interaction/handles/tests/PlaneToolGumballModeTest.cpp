// The plane tool without its gumball: the rotate handles, the move along
// the normal and the moves in the coordinate planes stay hidden while the
// moves in the plane remain, the tool's own plane context frame goes, and
// switching the mode on again shows the tool as before.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/handles/HevKrUI3DHandle.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

using PT = HevKrUI3DPlaneTool;

// Each test starts with a plane tool bound to one frame setting in a dialog list and shown in a
// top view. Tests read handle visibility through Shown() and compare snapshots taken before and
// after a mode change.
class PlaneToolGumballMode : public ::testing::Test {
protected:
    void SetUp() override {
        view = StartTopViewWithTestHandles();
        ASSERT_NE(view, nullptr);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        frame = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Position"), HevKrParKindFrame, true, false, false, 0);
        // Nine numbers in the order normal, X axis, origin: here the world XY plane at the world
        // origin.
        frame->SetDoubles({0, 0, 1, 1, 0, 0, 0, 0, 0});
        group->AddParameter(frame);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        root->SetParameter(group.Get());
        tool = HevKrMakeRef<PT>(root.Get(), HevKrString("Position"), HevKrWString(u"Position"), 1.0, false, true, false,
                                false, 1, 0);
        tool->InitFromParameter();
        tool->SetZAxisSwitch(true);
        tool->Show(true);
    }
    void TearDown() override {
        // TearDown also runs when the assertion in SetUp has failed, so the tool and the list may
        // still be null here.
        if (tool) {
            tool->Disconnect();
            tool.Reset();
        }
        if (root) root->Disconnect();
        StopTestHandles();
    }
    // A handle the tool does not have gets no entry, so comparing two maps tells a missing handle
    // from a hidden one.
    std::map<int, bool> Shown() const {
        std::map<int, bool> shown;
        for (int i = 0; i < PT::kHandleCount; ++i) {
            if (HevKrUI3DHandle* handle = tool->GetHandle(i)) shown[i] = handle->IsHandleVisible();
        }
        return shown;
    }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrParUIValue> frame;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<PT> tool;
};

TEST_F(PlaneToolGumballMode, OffHidesTheTurnsAndTheMovesOutOfThePlaneAndDropsTheContextFrame) {
    EXPECT_TRUE(tool->IsGumballMode());
    const std::map<int, bool> before = Shown();
    const std::vector<int> hidden = {PT::kRotateX, PT::kRotateY, PT::kRotateZ, PT::kSphere, PT::kMoveZ,
                                     PT::kMoveZNormalView, PT::kPlaneYZ, PT::kPlaneXZ, PT::kPlaneXY};
    int shownBefore = 0;
    for (int i : hidden) shownBefore += before.count(i) != 0 && before.at(i) ? 1 : 0;
    // If none of these were visible beforehand, the checks after switching off would pass without
    // proving anything.
    ASSERT_GT(shownBefore, 0) << "the full gumball shows some of them";
    ASSERT_TRUE(before.at(PT::kPosition));

    tool->SetGumballMode(false);
    EXPECT_FALSE(tool->IsGumballMode());
    const std::map<int, bool> off = Shown();
    for (int i : hidden) {
        // A handle that is gone altogether counts as hidden too.
        if (off.count(i) != 0) {
            EXPECT_FALSE(off.at(i)) << i;
        }
    }
    for (int i : {PT::kPosition, PT::kMoveX, PT::kMoveY}) {
        // Unlike the hidden ones, these must still exist; stopping here also keeps at() from
        // throwing.
        ASSERT_EQ(off.count(i), 1u) << i;
        EXPECT_EQ(off.at(i), before.at(i)) << i;
    }
    EXPECT_EQ(tool->GetContextFrame(), nullptr);

    tool->SetGumballMode(true);
    // Compares the whole map, so handles named in neither list must return to their earlier state
    // as well.
    EXPECT_EQ(Shown(), before);
}

}  // namespace
