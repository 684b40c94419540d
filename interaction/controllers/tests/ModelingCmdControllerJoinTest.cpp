// The control-point modelling controller with a join in the feature tree:
// a picked join result gives way to its piece, which is shown while the
// result is hidden, and both come back as they were when the joins are
// restored; with Ctrl held the pick stays as it is.
#include <gtest/gtest.h>

#include "features/surface/RynModelingCmdOperator.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/win/win_api.h"

namespace {

class ModelingCmdJoinTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeFixture::SetUp();
        zh::ResetInputState();
        m_op = HevKrMakeRef<RynModelingCmdOperator>();
        m_op->CreateParameterList(m_list);
        m_op->SetParameterList(m_list);
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorModeling"), HevKrWString(u"ModelingCmd"), false);
        m_control = HevKrMakeRef<RynUIModelingCmdCtrl>(m_list.Get(), 7);
        m_control->SetMessageGroup(HevKrString("ZorModelingCmdDlgWnd"));
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        controller_dialog_test::PostSetUp(m_control->GetParameterList().Get());
        // The piece at x = 0 is hidden by the join whose result is at x = 5.
        m_piece = AddSegment(0);
        m_result = AddSegment(5);
        m_join = MakeFeature("J", m_piece, m_result, true, u"HevKrJoin");
    }
    void TearDown() override {
        zh::ResetInputState();
        m_control->RestoreJoinFeatures(false);
        m_dialog->Disconnect();
        FeatureTreeFixture::TearDown();
    }
    void PickResult() {
        HevKrParUISelInfo* datums = m_control->GetDatumInput();
        ASSERT_NE(datums, nullptr);
        datums->RemoveAllBRepAccesses();
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(Ref(m_result).Get());
        datums->AddBRepAccess(item.Get());
    }
    const CRhinoObject* Datum(int index) const {
        HevKrRefPtr<HevKrBRepAccess> item = m_control->GetDatumInput()->GetBRepAccess(index);
        return item && item->GetFeatureInfo() != nullptr ? item->GetFeatureInfo()->GetObject() : nullptr;
    }

    HevKrRefPtr<RynModelingCmdOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUIModelingCmdCtrl> m_control;
    CRhinoObject* m_piece = nullptr;
    CRhinoObject* m_result = nullptr;
    HevKrRefPtr<HevKrFeatureDefinition> m_join;
};

}  // namespace

TEST_F(ModelingCmdJoinTest, APickedJoinResultGivesWayToItsPieces) {
    ASSERT_FALSE(Ref(m_piece)->IsVisible());
    ASSERT_TRUE(m_join->IsResultVisible());
    PickResult();
    m_control->ShowJoinPieces(m_control->GetDatumInput(), false);
    ASSERT_EQ(m_control->GetDatumInput()->GetBRepAccessCount(), 1);
    EXPECT_EQ(Datum(0), m_piece);
    EXPECT_TRUE(Ref(m_piece)->IsVisible());
    EXPECT_FALSE(m_join->IsResultVisible());
    ASSERT_EQ(m_control->GetJoinFeatures().size(), 1u);
    EXPECT_EQ(m_control->GetJoinFeatures()[0].Get(), m_join.Get());
    // Restoring shows the result again and hides the piece.
    m_control->RestoreJoinFeatures(true);
    EXPECT_TRUE(m_join->IsResultVisible());
    EXPECT_FALSE(Ref(m_piece)->IsVisible());
    EXPECT_TRUE(m_control->GetJoinFeatures().empty());
}

TEST_F(ModelingCmdJoinTest, WithCtrlHeldTheJoinResultStaysPicked) {
    PickResult();
    zh::SetKeyDown(0x11, true);
    m_control->ShowJoinPieces(m_control->GetDatumInput(), false);
    zh::SetKeyDown(0x11, false);
    ASSERT_EQ(m_control->GetDatumInput()->GetBRepAccessCount(), 1);
    EXPECT_EQ(Datum(0), m_result);
    EXPECT_FALSE(Ref(m_piece)->IsVisible());
    EXPECT_TRUE(m_join->IsResultVisible());
    EXPECT_TRUE(m_control->GetJoinFeatures().empty());
}

// The controller's end shows the join result again.
TEST_F(ModelingCmdJoinTest, DestroyingTheControllerRestoresTheJoins) {
    PickResult();
    m_control->ShowJoinPieces(m_control->GetDatumInput(), false);
    ASSERT_FALSE(m_join->IsResultVisible());
    m_dialog->Disconnect();
    m_dialog.Reset();
    m_control.Reset();
    EXPECT_TRUE(m_join->IsResultVisible());
    EXPECT_FALSE(Ref(m_piece)->IsVisible());
    // TearDown needs a controller.
    m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorModeling"), HevKrWString(u"ModelingCmd"), false);
    m_control = HevKrMakeRef<RynUIModelingCmdCtrl>(m_list.Get(), 7);
}
