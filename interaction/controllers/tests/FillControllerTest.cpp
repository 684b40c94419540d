// The fill controller over a parameter list made here from the fill
// operator's parameter table, in a headless dialog: the group and its
// input, the per-side values kept aligned with the picked curves (handle
// positions at the curves' middles, the common continuity), stepping and
// removing sides, and when Preview, OK and an undo step follow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIFillCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "interaction/controllers/tests/FillOperatorTable.h"
#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Tests how the controller keeps four fixed slots of side values in step with a list of curves
// whose length varies. Make assembles the dialog without opening it, Open posts the opening event,
// and the helpers then write values into the group and post the change that makes the controller
// react. Writing and posting are separate steps on purpose, so several values can be set before a
// single reaction. Results are read from the group, from the wanted states of Preview and OK, and
// from a count of the undo steps.
HevKrWString FillT(const char16_t* text) { return HevKrWString(text); }
std::string FillN(const char16_t* text) { return std::string(text, text + std::char_traits<char16_t>::length(text)); }

// Counts the undo steps and passes each call on to the real controller, so its behaviour stays the
// same. Tests compare the count with an earlier reading, since picking curves already marks steps.
class CountingFillCtrl : public RynUIFillCtrl {
public:
    using RynUIFillCtrl::RynUIFillCtrl;
    void MarkUndoStep(const char* key) override {
        ++steps;
        RynUIFillCtrl::MarkUndoStep(key);
    }
    int steps = 0;
};

class FillControllerTest : public StandInDocumentTest {
protected:
    void TearDown() override {
        if (m_dialog) {
            m_dialog->Disconnect();
        }
        StandInDocumentTest::TearDown();
    }
    // Prepares the dialog but does not open it, which lets a test put side values into the group
    // before Open. The continuity goes into the operator's list before the controller is made from
    // it, as a value stored earlier would. Assemble gets no operator here, so all that is tested
    // comes from the controller and the list.
    void Make(int storedContinuity = 0, bool editFlag = false) {
        m_list = fill_test::MakeFillOperatorList();
        ASSERT_TRUE(m_list);
        m_list->SetInt(FillT(u"Continuity"), storedContinuity);
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorFill"), FillT(u"Fill"), editFlag);
        m_control = HevKrMakeRef<CountingFillCtrl>(m_list.Get(), editFlag);
        m_control->SetMessageGroup(HevKrString("ZorFillDlgWnd"));
        controller_dialog_test::Assemble(*m_dialog, *m_control, nullptr);
    }
    void Open() { controller_dialog_test::PostSetUp(Group()); }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(FillT(name)).Get());
    }
    HevKrParUISelInfo* Curves() const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(FillT(u"Curves")).Get());
    }
    int I(const char16_t* name) const { return Group()->GetInt(FillT(name)); }
    // Posts a change for the value as it stands. SetInt and Click write first and then come here;
    // SetSides does not, so a test has to follow it with a change of its own.
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(FillT(name));
        ASSERT_TRUE(parameter) << FillN(name);
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    void SetInt(const char16_t* name, int value) {
        Group()->SetInt(FillT(name), value);
        Change(name);
    }
    // Flips the boolean instead of setting it to true, so each click is a real change of value,
    // even when the same button is clicked several times in a row.
    void Click(const char16_t* name) {
        Group()->SetBool(FillT(name), !Group()->GetBool(FillT(name)));
        Change(name);
    }
    // A straight curve from a to b picked into "Curves" (no change sent).
    void AddCurve(const ON_3dPoint& a, const ON_3dPoint& b) {
        const CRhinoObject* object = AddLine(a, b);
        ASSERT_NE(object, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        Curves()->AddBRepAccess(item.Get());
    }
    // The sides of a square loop, the i-th from corner i to corner i+1.
    void PickSides(int count) {
        // The fifth corner repeats the first, so the fourth side closes the square; count may
        // therefore be at most 4. The change is posted once after the last curve, and the
        // controller sees the whole selection together. With a count of 2 the sides run from
        // (0,0,0) to (10,0,0) and on to (10,10,0).
        const ON_3dPoint corners[5] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
        for (int i = 0; i < count; ++i) {
            AddCurve(corners[i], corners[i + 1]);
        }
        Change(u"Curves");
    }
    // Sides are numbered from 1 to 4 as in the parameter names, hence the index side - 1. Another
    // number would read outside the array.
    Krx3DPoint Support(int side) const {
        const char16_t* names[] = {u"ContinuitySupport1", u"ContinuitySupport2", u"ContinuitySupport3",
                                   u"ContinuitySupport4"};
        Krx3DPoint p;
        HevKrParValueAccess(Group(), FillT(names[side - 1])).GetPoint(p);
        return p;
    }
    bool SupportVisible(int side) const {
        const char16_t* names[] = {u"ContinuitySupport1", u"ContinuitySupport2", u"ContinuitySupport3",
                                   u"ContinuitySupport4"};
        return Value(names[side - 1])->IsVisible();
    }
    // Fills the slots from side 1 on and leaves the rest alone: {1, 1, 2} does not touch
    // Continuity4. It takes up to four values and posts no change.
    void SetSides(std::vector<int> values) {
        const char16_t* names[] = {u"Continuity1", u"Continuity2", u"Continuity3", u"Continuity4"};
        for (std::size_t i = 0; i < values.size(); ++i) {
            Group()->SetInt(FillT(names[i]), values[i]);
        }
    }
    std::vector<int> Sides() const {
        return {I(u"Continuity1"), I(u"Continuity2"), I(u"Continuity3"), I(u"Continuity4")};
    }

    // Held so that a test can compare the group's values with the operator's own, from which they
    // were linked.
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<CountingFillCtrl> m_control;
};

TEST_F(FillControllerTest, TheGroupLinksTheOperatorsValuesAndHoldsTheSideValues) {
    ASSERT_NO_FATAL_FAILURE(Make());
    EXPECT_EQ(Group()->GetName(), FillT(u"RynFill"));
    EXPECT_TRUE(Group()->storeSettings);
    EXPECT_TRUE(Group()->optionSettings);
    EXPECT_EQ(m_control->GetKindCode(), 4);
    for (const char16_t* name : RynUIFillCtrl::GetLinkedNames()) {
        HevKrRefPtr<HevKrParBase> source = m_list->FindParameter(FillT(name));
        ASSERT_TRUE(source) << "the operator has no value named " << FillN(name);
        HevKrRefPtr<HevKrParBase> linked = Group()->FindParameter(FillT(name));
        ASSERT_TRUE(linked) << FillN(name);
        // A link has to keep the kind of its source, since the group's value stands for the
        // operator's.
        EXPECT_EQ(linked->GetKind(), source->GetKind()) << FillN(name);
    }
    ExpectLookedUpNamesIn(*Group(), RynUIFillCtrl::GetLookedUpNames());
    EXPECT_DOUBLE_EQ(Value(u"Continuity")->GetMaximum(), 2);
    EXPECT_EQ(Value(u"Continuity")->GetDisplayHint(), 2);
    EXPECT_DOUBLE_EQ(Value(u"Tolerance")->GetStepSize(), 0.001);
    EXPECT_DOUBLE_EQ(Value(u"Tolerance")->GetMinimum(), 0.0001);
    for (int side = 1; side <= 4; ++side) {
        EXPECT_FALSE(SupportVisible(side)) << side;
    }
    HevKrParUISelInfo* curves = Curves();
    ASSERT_NE(curves, nullptr);
    EXPECT_EQ(curves->GetPrompt(), FillT(u"SelectCurves"));
    EXPECT_EQ(curves->GetMinimumCount(), 2);
    // No most: sides in pieces make more curves than sides; Enter ends.
    EXPECT_EQ(curves->GetMaximumCount(), 0);
    EXPECT_EQ(curves->GetSelectionKind(), 0);
    for (int type : {2, 3, 4}) {
        EXPECT_TRUE(curves->IsAllowedType(type)) << type;
    }
    EXPECT_FALSE(curves->IsAllowedType(5));
    EXPECT_EQ(curves->GetSelectionRequest(), m_control->GetSelectionRequest());
}

// -1 is the common value for sides that differ. With no curves picked there are no sides to
// differ, so opening turns it into 0 and writes 0 over the 2, 1, 2, 1 set beforehand, in all four
// slots.
TEST_F(FillControllerTest, OpeningWithoutCurvesResetsAStoredMixedContinuityAndGivesItToEverySide) {
    ASSERT_NO_FATAL_FAILURE(Make(-1));
    SetSides({2, 1, 2, 1});
    Open();
    EXPECT_EQ(I(u"Continuity"), 0);
    EXPECT_EQ(Sides(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_FALSE(Group()->previewEnabledWanted);
    EXPECT_FALSE(Group()->okEnabledWanted);
}

// The positions sit at the middles of the curves, measured here from the
// curves' own end points; only the sides that have a curve are shown.
TEST_F(FillControllerTest, EachSidesHandleSitsAtTheMiddleOfItsCurveAndOnlyExistingSidesShow) {
    ASSERT_NO_FATAL_FAILURE(Make());
    Open();
    ASSERT_NO_FATAL_FAILURE(PickSides(3));
    // Worked out from the square's corners: side 1 runs from (0,0,0) to (10,0,0), so its middle is
    // (5,0,0), and side 3 from (10,10,0) to (0,10,0) gives (5,10,0).
    const Krx3DPoint middles[3] = {Krx3DPoint(5, 0, 0), Krx3DPoint(10, 5, 0), Krx3DPoint(5, 10, 0)};
    for (int side = 1; side <= 3; ++side) {
        EXPECT_LT(Support(side).DistanceTo(middles[side - 1]), 1e-9) << side;
        EXPECT_TRUE(SupportVisible(side)) << side;
    }
    EXPECT_FALSE(SupportVisible(4));
    EXPECT_TRUE(Group()->previewEnabledWanted);
    EXPECT_TRUE(Group()->okEnabledWanted);
    EXPECT_GE(m_control->steps, 1);
}

TEST_F(FillControllerTest, SidesThatDifferMakeTheCommonContinuityMinusOneAndSettingItGivesItToAll) {
    ASSERT_NO_FATAL_FAILURE(Make());
    Open();
    ASSERT_NO_FATAL_FAILURE(PickSides(3));
    // The change is posted for side 1 alone, yet the result has to take in all three sides: 1, 1
    // and 2 are not equal, so the common value becomes -1.
    SetSides({1, 1, 2});
    Change(u"Continuity1");
    EXPECT_EQ(I(u"Continuity"), -1);
    SetInt(u"Continuity", 2);
    // The common value is written to all four slots although three curves are picked, so a curve
    // added later starts with the same continuity.
    EXPECT_EQ(Sides(), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(I(u"Continuity"), 2);
    // A fourth side that differs does not count while only three curves
    // are there.
    SetSides({1, 1, 1, 0});
    Change(u"Continuity1");
    EXPECT_EQ(I(u"Continuity"), 1);
}

TEST_F(FillControllerTest, StepsStopAtG2UpAndAtG0DownWithCtrl) {
    ASSERT_NO_FATAL_FAILURE(Make());
    Open();
    ASSERT_NO_FATAL_FAILURE(PickSides(2));
    const struct {
        int start;
        bool ctrl;
        int expected;
    } cases[] = {{0, false, 1}, {1, false, 2}, {2, false, 2}, {2, true, 1}, {1, true, 0}, {0, true, 0}};
    // Each case sets the start value without posting it and clicks once, so the result is that of
    // a single step. Starting at 2 without Ctrl stays at 2 and starting at 0 with Ctrl stays at 0:
    // the step stops at the ends and does not wrap round.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.ctrl ? " with Ctrl" : ""));
        Group()->SetInt(FillT(u"Continuity2"), c.start);
        // The keys count as held while this object lives, so it has to be created before the
        // click; it ends with the loop pass and does not affect the next case.
        controller_test::HeldKeys keys(false, c.ctrl);
        Click(u"ContinuityAction2");
        EXPECT_EQ(I(u"Continuity2"), c.expected);
    }
}

// Removing side n moves the values behind it one slot forward, and the fourth slot keeps what it
// had. From {0, 1, 2, 1} without side 2, slot 2 takes the 2, slot 3 takes the 1 and slot 4 stays
// at 1, giving {0, 2, 1, 1}. Removing side 4 has nothing behind it to move, so the values stay.
TEST_F(FillControllerTest, RemovingASideShiftsTheLaterContinuitiesDownAndKeepsTheFourth) {
    const struct {
        int curves;
        int removed;
        std::vector<int> before;
        int curvesAfter;
        std::vector<int> after;
    } cases[] = {
        {4, 2, {0, 1, 2, 1}, 3, {0, 2, 1, 1}},
        {4, 1, {0, 1, 2, 1}, 3, {1, 2, 1, 1}},
        {4, 4, {0, 1, 2, 1}, 3, {0, 1, 2, 1}},
        {3, 4, {0, 1, 2, 1}, 3, {0, 1, 2, 1}},  // no side 4: nothing removed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "remove side " << c.removed << " of " << c.curves);
        ASSERT_NO_FATAL_FAILURE(Make());
        Open();
        ASSERT_NO_FATAL_FAILURE(PickSides(c.curves));
        SetSides(c.before);
        // Read after the picking, which marks steps of its own, so the comparison below covers the
        // click alone.
        const int steps = m_control->steps;
        const char16_t* names[] = {u"RemoveCurve1", u"RemoveCurve2", u"RemoveCurve3", u"RemoveCurve4"};
        Click(names[c.removed - 1]);
        EXPECT_EQ(Curves()->GetBRepAccessCount(), c.curvesAfter);
        EXPECT_EQ(Sides(), c.after);
        EXPECT_EQ(SupportVisible(4), c.curvesAfter >= 4);
        EXPECT_TRUE(Group()->okEnabledWanted);
        // This holds for the last case too: nothing is removed there, but three curves are still a
        // valid selection, so the click marks a step.
        EXPECT_EQ(m_control->steps, steps + 1) << "a valid selection marks an undo step";
        // The next pass replaces the dialog, so this one is disconnected here; TearDown sees only
        // the last.
        m_dialog->Disconnect();
    }
}

// Two curves are the least the input accepts. Removing one leaves the selection too small, so
// Preview and OK go off and the count of undo steps must not move. The remaining curve becomes
// side 1, which is why its handle stays visible and that of side 2 disappears.
TEST_F(FillControllerTest, ARemovalThatLeavesOneCurveDisablesPreviewAndOkWithoutAnUndoStep) {
    ASSERT_NO_FATAL_FAILURE(Make());
    Open();
    ASSERT_NO_FATAL_FAILURE(PickSides(2));
    ASSERT_TRUE(Group()->okEnabledWanted);
    const int steps = m_control->steps;
    Click(u"RemoveCurve1");
    EXPECT_EQ(Curves()->GetBRepAccessCount(), 1);
    EXPECT_FALSE(Group()->previewEnabledWanted);
    EXPECT_FALSE(Group()->okEnabledWanted);
    EXPECT_EQ(m_control->steps, steps);
    EXPECT_TRUE(SupportVisible(1));
    EXPECT_FALSE(SupportVisible(2));
}

}  // namespace
