// The join controller (both types) and the disassemble controller over the
// parameter lists of the real join and disassemble operators, in headless
// dialogs: the groups, their selection inputs against a listing written
// out by hand, the names they look up, OK and Preview, the undo step of the
// first valid pick, and the coupling of "RemoveInput" with the result mode.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "features/other/RynJoinOperator.h"
#include "features/other/RynUntrimOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "interaction/controllers/RynUIJoinCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString JdW(const char16_t* text) { return HevKrWString(text); }

template <class Control>
using JdCountingCtrl = controller_test::StepCounting<Control>;

// Which controller: the join of a type, or the disassembly.
enum class JdKind { SurfaceJoin, CurveJoin, Disassemble };

class JoinDisassembleControllerTest : public StandInDocumentTest {
protected:
    void TearDown() override {
        if (m_listener) m_listener->UnsubscribeAll();
        if (m_dialog) m_dialog->Disconnect();
        StandInDocumentTest::TearDown();
    }
    void Make(JdKind kind) {
        if (kind == JdKind::Disassemble) {
            m_op = HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynDisassembleOperator>().Get());
        } else {
            m_op = HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynJoinOperator>(kind == JdKind::CurveJoin ? 1 : 0).Get());
        }
        m_op->CreateParameterList(m_list);
        ASSERT_TRUE(m_list);
        m_op->SetParameterList(m_list);
        if (kind == JdKind::Disassemble) {
            auto control = HevKrMakeRef<JdCountingCtrl<RynUIDisassembleCtrl>>(m_list.Get());
            m_disassemble = control.Get();
            m_control = HevKrRefPtr<HevKrUIControl>(control.Get());
        } else {
            auto control = HevKrMakeRef<JdCountingCtrl<RynUIJoinCtrl>>(m_list.Get(), kind == JdKind::CurveJoin ? 1 : 0);
            m_join = control.Get();
            m_control = HevKrRefPtr<HevKrUIControl>(control.Get());
        }
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorJoin"), JdW(u"Join"), false);
        controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        m_listener = HevKrMakeRef<DialogTest::CommandListener>();
        m_listener->Listen(m_dialog.Get());
        controller_dialog_test::PostSetUp(Group());
    }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParUISelInfo* Input(const char16_t* name) const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(JdW(name)).Get());
    }
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(JdW(name));
        ASSERT_TRUE(parameter);
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    void Pick(const char16_t* input, const CRhinoObject* object) {
        ASSERT_NE(object, nullptr);
        ASSERT_NE(Input(input), nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        Input(input)->AddBRepAccess(item.Get());
        Change(input);
    }
    CRhinoObject* AddSquare() { return AddPlaneSurface(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))); }

    HevKrRefPtr<HevKrBuildOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<HevKrUIControl> m_control;
    JdCountingCtrl<RynUIJoinCtrl>* m_join = nullptr;
    JdCountingCtrl<RynUIDisassembleCtrl>* m_disassemble = nullptr;
    HevKrRefPtr<DialogTest::CommandListener> m_listener;
};

// The selection inputs as the controllers' description lists them: the
// input, its prompt key, the selection mode (minimum, maximum, count report,
// pick mode, assemble, multiple pick), the accepted types (3 takes 2 along,
// 6 takes 5 and 13), the types refused, highlighted, and the input of the
// other join that stays unregistered.
struct JdSelectionRow {
    JdKind kind;
    const char* what;
    const char16_t* group;
    const char16_t* input;
    const char16_t* prompt;
    std::vector<int> accepted;
    std::vector<int> refused;
    bool highlighted;
    const char16_t* unregistered;
};

const JdSelectionRow kJdSelections[] = {
    {JdKind::SurfaceJoin, "surface join", u"RynJoin", u"Surfaces", u"SelectSurfaces", {6, 5, 13}, {1, 2, 3, 4, 11},
     true, u"Curves"},
    {JdKind::CurveJoin, "curve join", u"RynJoin", u"Curves", u"SelectCurves", {3, 2, 4}, {1, 5, 6, 11, 13}, true,
     u"Surfaces"},
    {JdKind::Disassemble, "disassemble", u"RynDisassemble", u"Input", u"SelectSurface", {6, 5, 13, 3, 2}, {1, 4, 11},
     false, nullptr},
};

TEST_F(JoinDisassembleControllerTest, TheSelectionInputsAreSetUpAsListed) {
    for (const JdSelectionRow& row : kJdSelections) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(Make(row.kind));
        EXPECT_EQ(Group()->GetName(), JdW(row.group));
        EXPECT_EQ(m_control->GetKindCode(), 4);
        EXPECT_TRUE(Group()->storeSettings);
        HevKrParUISelInfo* input = Input(row.input);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->GetPrompt(), JdW(row.prompt));
        EXPECT_EQ(input->GetMinimumCount(), 1);
        EXPECT_EQ(input->GetMaximumCount(), 0) << "no limit";
        EXPECT_FALSE(input->GetCountReportFlag());
        EXPECT_EQ(input->GetSelectionKind(), 0);
        EXPECT_FALSE(input->IsMultiplePick());
        for (int type : row.accepted) EXPECT_TRUE(input->IsAllowedType(type)) << type;
        for (int type : row.refused) EXPECT_FALSE(input->IsAllowedType(type)) << type;
        EXPECT_EQ(input->IsHighlighted(), row.highlighted);
        HevKrParUISelReq* request = m_control->GetSelectionRequest();
        ASSERT_NE(request, nullptr);
        request->RequestCurrent(input);
        EXPECT_EQ(request->GetCurrentInput(), input) << "registered";
        if (row.unregistered != nullptr) {
            HevKrParUISelInfo* other = Input(row.unregistered);
            ASSERT_NE(other, nullptr) << "linked all the same";
            EXPECT_NE(m_join->GetActiveInput(), other);
            EXPECT_EQ(m_join->GetActiveInput(), input);
            request->RequestCurrent(other);
            EXPECT_NE(request->GetCurrentInput(), other) << "never asked for";
        }
        EXPECT_FALSE(Group()->okEnabledWanted);
        EXPECT_FALSE(Group()->previewEnabledWanted);
    }
}

// Every name the controllers reach by name is in their groups, with the
// kind they use it as, over the operators' own lists.
TEST_F(JoinDisassembleControllerTest, EveryLookedUpNameIsInTheOperatorsList) {
    for (JdKind kind : {JdKind::SurfaceJoin, JdKind::CurveJoin, JdKind::Disassemble}) {
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(Make(kind));
        const bool join = kind != JdKind::Disassemble;
        const std::vector<const char16_t*>& linked =
            join ? RynUIJoinCtrl::GetLinkedNames() : RynUIDisassembleCtrl::GetLinkedNames();
        for (const char16_t* name : linked) {
            HevKrRefPtr<HevKrParBase> source = m_list->FindParameter(JdW(name));
            ASSERT_TRUE(source) << "the operator's list lacks a linked name";
            HevKrRefPtr<HevKrParBase> mirrored = Group()->FindParameter(JdW(name));
            ASSERT_TRUE(mirrored);
            EXPECT_EQ(mirrored->GetKind(), source->GetKind());
        }
        ExpectLookedUpNamesIn(*Group(),
                              join ? RynUIJoinCtrl::GetLookedUpNames() : RynUIDisassembleCtrl::GetLookedUpNames());
    }
}

// The first valid pick ends the selection, marks an undo step (OK is
// offered by then: every selection change refreshes OK and Preview first)
// and offers Preview and OK; an emptied selection takes them back.
TEST_F(JoinDisassembleControllerTest, TheFirstValidJoinPickEndsTheSelectionAndOffersPreviewAndOk) {
    for (JdKind kind : {JdKind::SurfaceJoin, JdKind::CurveJoin}) {
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(Make(kind));
        const bool curves = kind == JdKind::CurveJoin;
        HevKrParUISelInfo* input = m_join->GetActiveInput();
        ASSERT_NE(input, nullptr);
        HevKrParUISelReq* request = m_control->GetSelectionRequest();
        request->RequestCurrent(input);
        ASSERT_NO_FATAL_FAILURE(Pick(curves ? u"Curves" : u"Surfaces",
                                     curves ? AddLine({0, 0, 0}, {1, 0, 0}) : AddSquare()));
        EXPECT_EQ(request->GetCurrentInput(), nullptr) << "the pick ends the selection";
        EXPECT_EQ(m_join->steps, 1);
        EXPECT_EQ(m_join->stepsWhileOk, 1) << "the step is marked while OK is offered";
        EXPECT_TRUE(Group()->previewEnabledWanted);
        EXPECT_TRUE(Group()->okEnabledWanted);
        EXPECT_TRUE(Group()->needsApply);
        input->RemoveAllBRepAccesses();
        Change(curves ? u"Curves" : u"Surfaces");
        EXPECT_FALSE(Group()->okEnabledWanted);
        EXPECT_FALSE(Group()->previewEnabledWanted);
        EXPECT_EQ(m_join->steps, 1) << "an invalid selection marks nothing";
    }
}

// Picking into the other join's input changes nothing.
TEST_F(JoinDisassembleControllerTest, APickIntoTheOtherInputOffersNothing) {
    ASSERT_NO_FATAL_FAILURE(Make(JdKind::CurveJoin));
    ASSERT_NO_FATAL_FAILURE(Pick(u"Surfaces", AddSquare()));
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_EQ(m_join->steps, 0);
    controller_dialog_test::PostSetUp(Group());
    EXPECT_FALSE(Group()->okEnabledWanted) << "the surface join's input does not count for the curve join";
}

// "RemoveInput" and the result mode ("CreateFeature": 2 free-form, 3
// reusable, 4 feature) as a table: the change made, the values before it,
// and what both hold after.
TEST_F(JoinDisassembleControllerTest, RemovingTheInputsNeedsAFreeFormResult) {
    const struct {
        const char* what;
        const char16_t* changed;
        int modeBefore;
        bool removeBefore;
        int setMode;       // the new mode when the mode changes
        bool setRemove;    // the new switch when the switch changes
        int modeAfter;
        bool removeAfter;
    } cases[] = {
        {"remove on in mode 3", u"RemoveInput", 3, false, 0, true, 2, true},
        {"remove on in mode 4", u"RemoveInput", 4, false, 0, true, 2, true},
        {"remove on in mode 2", u"RemoveInput", 2, false, 0, true, 2, true},
        {"remove off in mode 2", u"RemoveInput", 2, true, 0, false, 2, false},
        {"mode 3 with remove on", u"CreateFeature", 2, true, 3, false, 3, false},
        {"mode 4 with remove on", u"CreateFeature", 2, true, 4, false, 4, false},
        {"mode 2 with remove on", u"CreateFeature", 3, true, 2, false, 2, true},
        {"mode 2 with remove off", u"CreateFeature", 4, false, 2, false, 2, false},
    };
    ASSERT_NO_FATAL_FAILURE(Make(JdKind::SurfaceJoin));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Group()->SetInt(JdW(u"CreateFeature"), c.modeBefore);
        Group()->SetBool(JdW(u"RemoveInput"), c.removeBefore);
        if (HevKrWString(c.changed) == JdW(u"RemoveInput")) {
            Group()->SetBool(JdW(u"RemoveInput"), c.setRemove);
        } else {
            Group()->SetInt(JdW(u"CreateFeature"), c.setMode);
        }
        Change(c.changed);
        EXPECT_EQ(Group()->GetInt(JdW(u"CreateFeature")), c.modeAfter);
        EXPECT_EQ(Group()->GetBool(JdW(u"RemoveInput")), c.removeAfter);
        EXPECT_EQ(m_list->GetBool(JdW(u"RemoveInput")), c.removeAfter) << "written through to the operator";
    }
}

// The disassembly: OK follows the selection at initialisation, a pick ends
// the selection, and Preview is never offered.
TEST_F(JoinDisassembleControllerTest, TheDisassemblyOffersOkForASelectionAndNeverPreview) {
    ASSERT_NO_FATAL_FAILURE(Make(JdKind::Disassemble));
    EXPECT_FALSE(Group()->okEnabledWanted);
    HevKrParUISelReq* request = m_control->GetSelectionRequest();
    request->RequestCurrent(Input(u"Input"));
    ASSERT_NO_FATAL_FAILURE(Pick(u"Input", AddBox()));
    EXPECT_EQ(request->GetCurrentInput(), nullptr) << "the pick ends the selection";
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_FALSE(Group()->previewEnabledWanted);
    EXPECT_FALSE(Group()->previewEnabled) << "nor published";
    EXPECT_EQ(m_disassemble->steps, 0);
    Input(u"Input")->RemoveAllBRepAccesses();
    Change(u"Input");
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_FALSE(Group()->previewEnabledWanted);
}

}  // namespace
