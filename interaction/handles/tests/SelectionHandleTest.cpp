// The selection tool's handle on point objects of a document: where it puts
// its tool for the selection it is routed, and the restart of a selection
// by a drag started on it (scripted mouse items in a top view).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/handles/HevKrUI3DSelectionHandle.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"

namespace {

// The dialog's parameters: it counts the dependency updates that reach it.
class SelectionHandleGroup : public HevKrParList {
    HEVKR_DECLARE_CLASS(SelectionHandleGroup, HevKrParList)
    SelectionHandleGroup() : HevKrParList(HevKrWString(u"Dialog")) {}
    void UpdateDependencies(int firstId, bool fromUI) override {
        updates.push_back(firstId);
        froms.push_back(fromUI);
        HevKrParList::UpdateDependencies(firstId, fromUI);
    }
    std::vector<int> updates;
    std::vector<bool> froms;
};

// Select events published on the dialog's parameters.
class SelectionHandleListener : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(SelectionHandleListener, HevKrEventSubscriber)
    void Listen(HevKrEventSubscriber* group) {
        Subscribe(group, HevKrSelectEvent(), &SelectionHandleListener::OnSelect, 0);
    }
    void OnSelect(HevKrSelectEvent& event, HevKrEventSender&, int) { ids.push_back(event.parameterId); }
    std::vector<int> ids;
};

class SelectionHandle : public ::testing::Test {
protected:
    void SetUp() override {
        view = StartTopViewWithTestHandles();
        ASSERT_NE(view, nullptr);
        group = HevKrMakeRef<SelectionHandleGroup>();
        selection = HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(u"Surface1"), HevKrParKindFeatureInput, true);
        group->AddParameter(selection);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
        tool = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString("SelectSurface1"), HevKrWString(u"Surface1"));
        root->AddChild(tool.Get());
        root->Connect(group.Get());
        root->InitFromParameter();
        handle = tool->GetSelectionHandle();
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override {
        selection->RemoveAllBRepAccesses();
        root->Disconnect();
        StopTestHandles();
    }
    // An item referring to a new point object of the document.
    HevKrRefPtr<HevKrBRepAccess> PointItem(double x, double y, double z) {
        const CRhinoObject* object = RhinoApp().ActiveDoc()->AddPointObject(ON_3dPoint(x, y, z));
        const auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        return item;
    }
    // Where the tool's drawing is placed.
    Krx3DPoint Placed() const {
        HevKrRefPtr<HevKrUI3DToolCont> container;
        tool->GetContainer(container);
        Krx3DPoint world;
        container->ToWorld(Krx3DPoint(0, 0, 0), world);
        return world;
    }
    void Route() { root->RouteParModify(selection.Get()); }
    void DragAtOrigin() {
        ON_Xform w2s;
        view->ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s);
        const ON_3dPoint s = w2s * ON_3dPoint(0, 0, 0);
        const int x = static_cast<int>(std::lround(s.x)), y = static_cast<int>(std::lround(s.y));
        auto item = [](const char* action, int px, int py) {
            return std::string("mouse ") + action + " left " + std::to_string(px) + " " + std::to_string(py) + "\n";
        };
        ASSERT_TRUE(zh::RunMacro(item("move", x, y) + item("down", x, y) + item("move", x, y - 20) +
                                     item("move", x, y - 40) + item("up", x, y - 40) + item("move", x + 400, y + 300),
                                 "selection handle"));
    }

    CRhinoView* view = nullptr;
    HevKrRefPtr<SelectionHandleGroup> group;
    HevKrRefPtr<HevKrParUISelInfo> selection;
    HevKrRefPtr<HevKrUIList> root;
    HevKrRefPtr<HevKrUI3DSelectionTool> tool;
    HevKrUI3DSelectionHandle* handle = nullptr;
};

}  // namespace

TEST_F(SelectionHandle, OneObjectShowsTheToolThereAndAnyOtherCountHidesIt) {
    const auto first = PointItem(1, 2, 3);
    const auto second = PointItem(-4, 5, 6);
    ASSERT_TRUE(selection->AddBRepAccess(first.Get()));
    Route();
    EXPECT_TRUE(tool->IsVisible());
    EXPECT_EQ(Placed(), Krx3DPoint(1, 2, 3));
    EXPECT_EQ(handle->GetObjectPoint(), Krx3DPoint(1, 2, 3));
    ASSERT_TRUE(selection->AddBRepAccess(second.Get()));
    Route();
    EXPECT_FALSE(tool->IsVisible());
    // One left: shown at that object.
    ASSERT_TRUE(selection->RemoveBRepAccess(first.Get()));
    Route();
    EXPECT_TRUE(tool->IsVisible());
    EXPECT_EQ(Placed(), Krx3DPoint(-4, 5, 6));
    // A replacement reference wins over the first one.
    second->SetReplacementInfo(HevKrFeatureInfo::FromObject(
                                   RhinoApp().ActiveDoc()->AddPointObject(ON_3dPoint(7, 8, 9)))
                                   .Get());
    Route();
    EXPECT_EQ(Placed(), Krx3DPoint(7, 8, 9));
    // An item without a reference, and no item, hide the tool.
    selection->RemoveAllBRepAccesses();
    ASSERT_TRUE(selection->AddBRepAccess(HevKrMakeRef<HevKrBRepAccess>().Get()));
    Route();
    EXPECT_FALSE(tool->IsVisible());
    selection->RemoveAllBRepAccesses();
    tool->Show(true);
    Route();
    EXPECT_FALSE(tool->IsVisible());
    // A parameter of another class places and shows nothing.
    tool->Show(true);
    const auto other = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Surface1"), HevKrParKindPoint);
    handle->UpdateFromPar(other.Get());
    EXPECT_TRUE(tool->IsVisible());
    // The selection's visible flag shows and hides the tool.
    selection->SetVisible(false);
    handle->UpdateVisible(selection.Get());
    EXPECT_FALSE(tool->IsVisible());
    selection->SetVisible(true);
    handle->UpdateVisible(selection.Get());
    EXPECT_TRUE(tool->IsVisible());
}

TEST_F(SelectionHandle, ADragStartClearsTheSelectionAndAsksForANewOneOnce) {
    const auto request = HevKrMakeRef<HevKrParUISelReq>();
    request->AddInput(selection.Get());
    SelectionHandleListener listener;
    listener.Listen(group.Get());
    tool->Show(true);
    ASSERT_NE(dynamic_cast<TestHandleHost*>(handle->GetHost()), nullptr);
    // An empty selection is left alone (the drag did reach the handle: its
    // host side moved the frame).
    DragAtOrigin();
    Krx3DAxis dragged;
    handle->GetAxis(dragged);
    Krx3DPoint moved;
    dragged.GetOrigin(moved);
    EXPECT_GT(moved.GetY(), 0.0);
    EXPECT_TRUE(listener.ids.empty());
    EXPECT_TRUE(group->updates.empty());
    // With an object (the tool is shown only for one): cleared, one select
    // request and one dependency update from the user interface, for this
    // parameter.
    ASSERT_TRUE(selection->AddBRepAccess(PointItem(0, 0, 0).Get()));
    Route();
    ASSERT_TRUE(tool->IsVisible());
    // The test's host side moved the fixed handle's frame with the pointer.
    dynamic_cast<TestHandleHost*>(handle->GetHost())->ResetFrame();
    DragAtOrigin();
    EXPECT_EQ(selection->GetBRepAccessCount(), 0);
    EXPECT_EQ(listener.ids, std::vector<int>{selection->GetFirstId()});
    EXPECT_EQ(group->updates, std::vector<int>{selection->GetFirstId()});
    EXPECT_EQ(group->froms, std::vector<bool>{true});
    EXPECT_EQ(request->GetCurrentInput(), selection.Get());
    request->ClearRequest();
}
