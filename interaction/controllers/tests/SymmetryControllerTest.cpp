// The symmetry controller over the symmetry operator's list in a headless
// dialog: OK and Preview follow the objects to mirror (the plane is
// optional), the selection moves on to the plane and ends once it is
// picked, and the construction plane referenced at the start is shown for
// the command and hidden again at OK only when it was hidden before.
#include <gtest/gtest.h>

#include <vector>

#include "features/other/RynSymmetryOperator.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/controllers/RynUISymmetryCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString SymT(const char16_t* text) { return HevKrWString(text); }

class SymmetryControllerTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        auto op = HevKrMakeRef<RynSymmetryOperator>();
        op->CreateParameterList(m_list);
        ASSERT_TRUE(m_list);
    }
    void TearDown() override {
        if (m_dialog) m_dialog->Disconnect();
        for (int index : m_planes) HevKrCPlanesManagerImpl::Instance().Remove(index);
        StandInDocumentTest::TearDown();
    }
    void Make() {
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorSymmetry"), SymT(u"Symmetry"), false);
        m_control = HevKrMakeRef<RynUISymmetryCtrl>(m_list.Get());
        m_control->SetMessageGroup(HevKrString("ZorSymmetryDlgWnd"));
        controller_dialog_test::Assemble(*m_dialog, *m_control, nullptr);
        controller_dialog_test::PostSetUp(Group());
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParUISelInfo* Input(const char16_t* name) const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(SymT(name)).Get());
    }
    void PickObject(const CRhinoObject* object) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        Input(u"Surface")->AddBRepAccess(item.Get());
        controller_dialog_test::PostChange(Group(), Input(u"Surface"));
    }
    static HevKrRefPtr<HevKrBRepAccess> PlaneItem(int index) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetPickPoint(Krx3DPoint(), false, false, index);
        return item;
    }
    int NamedPlane(double x, bool visible) {
        HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
        const int index = manager.AddPlane(KrxMatPlane(Krx3DPoint(x, 0, 0), Krx3DVector(1, 0, 0)));
        std::vector<bool> visibility;
        int views = 0;
        manager.ListPlanes(visibility, views);
        manager.SetVisible(index, visible);
        m_planes.push_back(index);
        return index;
    }
    static std::vector<bool> Visibilities() { return HevKrCPlanesManagerImpl::Instance().GetVisibilities(); }

    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUISymmetryCtrl> m_control;
    std::vector<int> m_planes;
};

TEST_F(SymmetryControllerTest, TheObjectsAloneEnableOkAndThePlaneEndsTheSelection) {
    Make();
    EXPECT_FALSE(Group()->okEnabled);
    EXPECT_FALSE(Group()->previewEnabled);
    HevKrParUISelReq* request = m_control->GetSelectionRequest();
    ASSERT_NE(request, nullptr);
    ASSERT_EQ(request->GetInputCount(), 2);
    EXPECT_EQ(request->GetInput(0), Input(u"Surface"));
    EXPECT_EQ(request->GetInput(1), Input(u"Plane"));
    request->ActivateFirst(false);
    ASSERT_EQ(request->GetCurrentInput(), Input(u"Surface"));

    PickObject(AddLine(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 5, 0)));
    EXPECT_TRUE(Group()->okEnabled);
    EXPECT_TRUE(Group()->previewEnabled);

    // The plane picked while it collects picks: the dispatch moves on to
    // the first input again, and the controller ends that selection at once.
    const int index = NamedPlane(3.0, true);
    ASSERT_TRUE(request->RequestCurrent(Input(u"Plane")));
    Input(u"Plane")->SetActive(true);
    // (the agent would make the next input active when it asks for picks)
    Input(u"Surface")->SetActive(true);
    Input(u"Plane")->SetBRepAccess(PlaneItem(index).Get());
    controller_dialog_test::PostChange(Group(), Input(u"Plane"));
    HevKrParUISelInfo* current = request->GetCurrentInput();
    EXPECT_TRUE(current == nullptr || !current->IsActive());
    EXPECT_FALSE(Input(u"Surface")->IsActive());
    EXPECT_TRUE(Group()->okEnabled);
}

TEST_F(SymmetryControllerTest, WithoutAPlaneOkChangesNoVisibility) {
    NamedPlane(3.0, false);
    NamedPlane(4.0, true);
    const std::vector<bool> before = Visibilities();
    Make();
    EXPECT_EQ(m_control->GetPlaneIndex(), -1);
    m_control->OnActionEvent();
    m_control->OnOKEvent();
    EXPECT_EQ(Visibilities(), before);
}

TEST_F(SymmetryControllerTest, APlaneShownForTheCommandIsHiddenAtOkButNotAtApply) {
    struct Case {
        bool visibleBefore;
        bool visibleAfterOk;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        const int index = NamedPlane(3.0, c.visibleBefore);
        HevKrFindFeatureInput(m_list.Get(), u"Plane")->SetBRepAccess(PlaneItem(index).Get());
        HevKrFindFeatureInput(m_list.Get(), u"Surface")
            ->SetFeatureInfos({HevKrFeatureInfo::FromObject(AddLine(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 5, 0)))});
        Make();
        EXPECT_EQ(m_control->GetPlaneIndex(), index);
        EXPECT_TRUE(Group()->okEnabled) << "objects referenced at the start";
        EXPECT_TRUE(Visibilities()[index]);
        m_control->OnActionEvent();
        EXPECT_TRUE(Visibilities()[index]);
        // A plane picked later does not change which one is hidden at OK.
        const int other = NamedPlane(8.0, false);
        Input(u"Plane")->SetBRepAccess(PlaneItem(other).Get());
        controller_dialog_test::PostChange(Group(), Input(u"Plane"));
        m_control->OnOKEvent();
        EXPECT_EQ(Visibilities()[index], c.visibleAfterOk) << c.visibleBefore;
        m_dialog->Disconnect();
        m_dialog.Reset();
    }
}

TEST_F(SymmetryControllerTest, TheReferencedPlaneTakesItsCurrentNameAtTheStart) {
    const int index = NamedPlane(3.0, true);
    HevKrFindFeatureInput(m_list.Get(), u"Plane")->SetBRepAccess(PlaneItem(index).Get());
    HevKrCPlanesManagerImpl::Instance().Rename(index, SymT(u"Mirror"));
    Make();
    ASSERT_EQ(Input(u"Plane")->GetBRepAccessCount(), 1);
    EXPECT_TRUE(Input(u"Plane")->GetBRepAccess(0)->GetName() == SymT(u"Mirror"));
}

}  // namespace
