// The options controller's synchronisation with the global options and its
// change handling: edits reach the global option before OK, Cancel gives
// back what was there before the dialog opened, changes made elsewhere reach
// the dialog, no value is clamped, the dependents, the ordered navigation
// bounds, the automatic-update mode and the restoring of a tab's defaults.
#include "interaction/controllers/tests/OptionsControllerTestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "model/document/HevKrDisplayManagerAttributes.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"

namespace {

using namespace options_test;

// The 21 general options: dialog value, global option, kind (0 bool, 1 int,
// 3 double) and a value to set that differs from the default.
struct GeneralOption {
    // Several options go by another name in the dialog than in the global options, such as
    // ToleranceG0 for PointTolerance, so a row has to give both.
    const char16_t* dialog;
    const char16_t* global;
    int kind;
    // Held as a double whatever the kind: a bool is 0 or 1, and an int is cast back when it is
    // set.
    double edited;
};

// The order of the rows matters: the defaults in the test of RestoreDefaults are matched to them
// by position. MinimumWidth is row 5 counted from 0, and its default 1 is entry 5 there. A row
// added here needs its default at the same place.
const GeneralOption kGeneral[] = {
    {u"WorkingMethod", u"HevKrFeatureCreationMode", 1, 2},
    {u"ToleranceG0", u"PointTolerance", 3, 0.005},
    {u"ToleranceG1", u"NewNormalTolerance", 3, 0.01},
    {u"ToleranceG2", u"CurvatureContTolerance", 3, 2.5},
    {u"ToleranceG3", u"G3ContTolerance", 3, 0.05},
    {u"MinimumWidth", u"Width", 3, 3.0},
    {u"BezierMode", u"CreateBezier", 0, 1},
    {u"Disassemble", u"DisassembleDatum", 0, 0},
    {u"UpdateAutomatic", u"UpdateAutomatic", 0, 0},
    {u"DynamicUpdate", u"DynamicUpdate", 0, 0},
    {u"MultipleSelection", u"MultipleSelection", 0, 0},
    {u"UpdateAlert", u"UpdateAlert", 0, 0},
    {u"AlertMode", u"AlertMode", 1, 2},
    {u"Fading", u"Fading", 0, 1},
    {u"FadingMinimum", u"FadingMinimum", 3, 0.7},
    {u"GumballSize", u"GumballSize", 3, 40.0},
    {u"AllApply", u"AllApply", 0, 1},
    {u"DynamicNavigation", u"DynamicNavigation", 0, 1},
    {u"DynamicNavigationMin", u"DynamicNavigationMin", 3, 0.05},
    {u"DynamicNavigationMax", u"DynamicNavigationMax", 3, 3.0},
    {u"DynamicNavigationRange", u"DynamicNavigationRange", 3, 55.0},
};

// Brings the three kinds to one type so that a single loop can compare them. An int fits a double
// exactly and a double passes through unchanged, so the tests may compare with EXPECT_EQ.
double Read(const HevKrParValue* value, int kind) {
    switch (kind) {
        case 0:
            return value->GetBool() ? 1.0 : 0.0;
        case 1:
            return value->GetInt();
        default:
            return value->GetDouble();
    }
}

class OptionsControllerTest : public OptionsFixture {
protected:
    // Takes the way of a user's edit: the fixture's setters store the value in the dialog's group
    // and then post the change, which is what makes the controller act.
    void Set(const GeneralOption& o, double v) {
        switch (o.kind) {
            case 0:
                SetBool(o.dialog, v != 0.0);
                break;
            case 1:
                SetInt(o.dialog, static_cast<int>(v));
                break;
            default:
                SetDouble(o.dialog, v);
                break;
        }
    }
    // Touches the global option alone and posts nothing to the dialog, so a dialog value that
    // follows can only have come through the controller.
    static void SetGlobal(const GeneralOption& o, double v) {
        HevKrRefPtr<HevKrParUIValue> g = Global(o.global);
        if (o.kind == 0) {
            g->SetBool(v != 0.0);
        } else if (o.kind == 1) {
            g->SetInt(static_cast<int>(v));
        } else {
            g->SetDouble(v);
        }
    }
};

TEST_F(OptionsControllerTest, EveryGeneralOptionFollowsTheDialogAndCancelGivesTheOldValueBack) {
    Make();
    for (const GeneralOption& o : kGeneral) {
        SCOPED_TRACE(N(o.dialog));
        const double before = Read(Global(o.global).Get(), o.kind);
        // If the edited value equalled the starting one, the checks below would hold even with
        // nothing written.
        ASSERT_NE(before, o.edited);
        EXPECT_EQ(Read(Value(o.dialog), o.kind), before);
        Set(o, o.edited);
        // Before OK, at once.
        EXPECT_EQ(Read(Global(o.global).Get(), o.kind), o.edited);
        // The undo runs once for each option on the same controller, so it also has to work after
        // earlier undos and give back the old value on both sides.
        m_control->RestoreUndoValues();
        EXPECT_EQ(Read(Global(o.global).Get(), o.kind), before);
        EXPECT_EQ(Read(Value(o.dialog), o.kind), before);
    }
}

TEST_F(OptionsControllerTest, AChangeMadeElsewhereReachesTheDialogAndCancelKeepsIt) {
    Make();
    for (const GeneralOption& o : kGeneral) {
        SCOPED_TRACE(N(o.dialog));
        SetGlobal(o, o.edited);
        EXPECT_EQ(Read(Value(o.dialog), o.kind), o.edited);
        // Unlike an edit in the dialog, a change from outside becomes the value that the undo
        // returns to: GumballSize set to 40 from elsewhere stays 40.
        m_control->RestoreUndoValues();
        EXPECT_EQ(Read(Global(o.global).Get(), o.kind), o.edited);
        EXPECT_EQ(Read(Value(o.dialog), o.kind), o.edited);
    }
}

TEST_F(OptionsControllerTest, NoValueIsClampedToItsRange) {
    // Set before Make, so the dialog opens on a value below its minimum: 5 has to be shown as 5
    // and not raised to 10.
    Global(u"GumballSize")->SetDouble(5.0);
    Make();
    EXPECT_EQ(Value(u"GumballSize")->GetDouble(), 5.0);
    EXPECT_EQ(Value(u"GumballSize")->GetMinimum(), 10.0);
    EXPECT_EQ(Value(u"GumballSize")->GetMaximum(), 100.0);
    // The other direction: an edit in the dialog arrives in the global option as it was entered.
    SetDouble(u"ToleranceG0", 50.0);
    EXPECT_EQ(Global(u"PointTolerance")->GetDouble(), 50.0);
}

TEST_F(OptionsControllerTest, BeforeTheInitialisationOnlyTheColoursAreSynchronised) {
    // Leaves out the initialising event, so the controller is seen as it is right after the dialog
    // was assembled.
    Make(false);
    EXPECT_EQ(m_control->GetSynchronizerCount(), 26u);
    EXPECT_EQ(m_control->FindSynchronizer(W(u"ToleranceG0")), nullptr);
    controller_dialog_test::PostSetUp(Group());
    // The tabs below hold 21 + 26 + 6 + 3 synchronisers, which is the same 56. A new synchronised
    // option changes both the total and the count of its tab.
    EXPECT_EQ(m_control->GetSynchronizerCount(), 26u + 30u);
    EXPECT_EQ(m_control->GetTabSynchronizers(0).size(), 21u);
    EXPECT_EQ(m_control->GetTabSynchronizers(1).size(), 26u);
    EXPECT_EQ(m_control->GetTabSynchronizers(2).size(), 6u);
    EXPECT_EQ(m_control->GetTabSynchronizers(3).size(), 3u);
    EXPECT_TRUE(m_control->UpdateGlobalByName(W(u"GumballSize")));
    EXPECT_FALSE(m_control->UpdateGlobalByName(W(u"OptionsCategory")));
}

TEST_F(OptionsControllerTest, DependentsAreEnabledExactlyWhenTheirMasterIsOn) {
    Make();
    struct Row {
        const char16_t* master;
        std::vector<const char16_t*> on;
        std::vector<const char16_t*> unaffected;
    };
    // DynamicNavigationMax stays enabled while navigation is off, although the minimum and the
    // range are disabled with it.
    const Row rows[] = {
        {u"UpdateAutomatic", {u"AutomaticMode", u"DynamicUpdate"}, {}},
        {u"UpdateAlert", {u"AlertMode"}, {}},
        {u"Fading", {u"FadingMinimum"}, {}},
        {u"DynamicNavigation", {u"DynamicNavigationMin", u"DynamicNavigationRange"}, {u"DynamicNavigationMax"}},
        {u"RadialMenuStartHidden", {u"RadialMenuDrawDelay"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(N(row.master));
        // Passes through both transitions and ends with the master on, so switching
        // UpdateAutomatic off after the loop is a real change.
        for (bool state : {true, false, true}) {
            SetBool(row.master, state);
            for (const char16_t* name : row.on) {
                EXPECT_EQ(Value(name)->IsEnabled(), state) << N(name);
            }
            for (const char16_t* name : row.unaffected) {
                EXPECT_TRUE(Value(name)->IsEnabled()) << N(name);
            }
        }
    }
    // A master switched from elsewhere moves its dependents too.
    Global(u"UpdateAutomatic")->SetBool(false);
    // No change was posted for the dialog here, so the disabling has to follow from the global
    // option alone.
    EXPECT_FALSE(Value(u"AutomaticMode")->IsEnabled());
}

TEST_F(OptionsControllerTest, TheNavigationBoundsStayOrderedInTheDialogAndTheGlobalOptions) {
    Make();
    struct Row {
        // The pair the row starts from; the bound named in changed is then set to value.
        double minimum, maximum;
        const char16_t* changed;
        double value;
        double wantMin, wantMax;
    };
    // The bound being edited wins and the other one follows. With 1 to 2, a minimum of 5 lifts the
    // maximum to 5; with 5 to 6, a maximum of 0.5 pulls the minimum down to 0.5. Equal bounds are
    // allowed, and in the last row 1.5 is still above 1, so the minimum stays.
    const Row rows[] = {
        {1.0, 2.0, u"DynamicNavigationMin", 5.0, 5.0, 5.0},
        {5.0, 6.0, u"DynamicNavigationMax", 0.5, 0.5, 0.5},
        {1.0, 2.0, u"DynamicNavigationMin", 2.0, 2.0, 2.0},
        {1.0, 2.0, u"DynamicNavigationMax", 1.5, 1.0, 1.5},
    };
    for (const Row& row : rows) {
        // These edits pass through the ordering rule as well. Setting the minimum first and the
        // maximum second ends on the row's pair whatever the last row left: from 0.5 and 0.5, a
        // minimum of 1 lifts the maximum to 1, and the next line makes it 2.
        SetDouble(u"DynamicNavigationMin", row.minimum);
        SetDouble(u"DynamicNavigationMax", row.maximum);
        SetDouble(row.changed, row.value);
        EXPECT_EQ(Value(u"DynamicNavigationMin")->GetDouble(), row.wantMin);
        EXPECT_EQ(Value(u"DynamicNavigationMax")->GetDouble(), row.wantMax);
        EXPECT_EQ(Global(u"DynamicNavigationMin")->GetDouble(), row.wantMin);
        EXPECT_EQ(Global(u"DynamicNavigationMax")->GetDouble(), row.wantMax);
    }
}

TEST_F(OptionsControllerTest, AutomaticModeWritesUpdateAllAtOnceAndCancelLeavesIt) {
    Global(u"UpdateAll")->SetBool(true);
    Make();
    // The mode is the global bool shown as a number: 1 for UpdateAll on, 0 for off.
    EXPECT_EQ(Value(u"AutomaticMode")->GetInt(), 1);
    SetInt(u"AutomaticMode", 0);
    EXPECT_FALSE(Global(u"UpdateAll")->GetBool());
    // UpdateAll was on when the dialog opened and still stays off after the undo, so the mode is
    // not among the values that RestoreUndoValues gives back.
    m_control->RestoreUndoValues();
    EXPECT_FALSE(Global(u"UpdateAll")->GetBool());
    SetInt(u"AutomaticMode", 1);
    EXPECT_TRUE(Global(u"UpdateAll")->GetBool());
}

TEST_F(OptionsControllerTest, RestoreDefaultsOnTheGeneralTabAnsweredOkOrCancel) {
    Global(u"UpdateAll")->SetBool(true);
    Make();
    for (const GeneralOption& o : kGeneral) {
        Set(o, o.edited);
    }
    // Options of the other tabs, edited too.
    const options_test::ScopedUiCommands commands({"a", "b", "c", "d"});
    // The fixture has setters for bool, int and double only, so a list is set on the value itself
    // and its change posted by hand.
    Value(u"RadialMenuCommands")->SetStdStrings({"a", "b", "c", "d"});
    Changed(u"RadialMenuCommands");
    Group()->SetInt(W(u"ActionObject"), 0);
    // Entry 0 is the wireframe background, packed as red * 65536 + green * 256 + blue, so 0x102030
    // stands for 16, 32, 48.
    Value(u"UIColorValues")->SetIntAt(0x102030, 0);
    Changed(u"UIColorValues");
    // Copies taken after the edits: restoring the general tab has to leave the other tabs at these
    // edited values, not at their defaults.
    const std::vector<std::string> menu = Global(u"RadialMenuCommands1")->GetStdStrings();
    const std::vector<std::int32_t> colour = Global(u"GlobalColorBackgroundWireFrame")->GetInts();
    // Shows that the edit reached the global menu, which holds 8 entries otherwise. Without this
    // the later comparison could pass with nothing edited.
    ASSERT_EQ(menu.size(), 4u);
    std::vector<std::u16string> asked;
    {
        // Answers the question with 2, for Cancel, and adds its text to the list. The list is
        // shared with the second block, so sizes of 1 and then 2 mean one question for each press.
        DialogTest::ScopedUser cancel(2, &asked);
        Press(u"RestoreDefaults");
    }
    ASSERT_EQ(asked.size(), 1u);
    for (const GeneralOption& o : kGeneral) {
        EXPECT_EQ(Read(Global(o.global).Get(), o.kind), o.edited) << N(o.dialog);
    }
    EXPECT_TRUE(Global(u"UpdateAll")->GetBool());
    {
        DialogTest::ScopedUser ok(1, &asked);
        Press(u"RestoreDefaults");
    }
    ASSERT_EQ(asked.size(), 2u);
    // Back to the defaults of the global options, written out here.
    const double defaults[] = {0, 0.001, 0.0017453292519943296, 1, 0.017453292519943295, 1, 0, 1, 1, 1, 1,
                               1, 1, 0, 0.2, 25, 0, 0, 0.1, 2, 20};
    // Pairs row i with default i; both lists have 21 entries.
    for (std::size_t i = 0; i < std::size(kGeneral); ++i) {
        const GeneralOption& o = kGeneral[i];
        // Two of the defaults are angles in radians, 0.1 and 1 degree, so a difference in the last
        // digits of the conversion is let through.
        EXPECT_NEAR(Read(Global(o.global).Get(), o.kind), defaults[i], 1e-15) << N(o.dialog);
        EXPECT_NEAR(Read(Value(o.dialog), o.kind), defaults[i], 1e-15) << N(o.dialog);
    }
    // UpdateAll has no row in the table but is reset along with the general tab: it was on at the
    // start and its default is off.
    EXPECT_FALSE(Global(u"UpdateAll")->GetBool());
    EXPECT_EQ(Value(u"AutomaticMode")->GetInt(), 0);
    EXPECT_EQ(Global(u"RadialMenuCommands1")->GetStdStrings(), menu);
    EXPECT_EQ(Global(u"GlobalColorBackgroundWireFrame")->GetInts(), colour);
    // Cancel of the command: every option as before the dialog.
    m_control->RestoreUndoValues();
    // The undo must not bring back what was edited before the defaults were restored, such as 40
    // for GumballSize.
    for (const GeneralOption& o : kGeneral) {
        EXPECT_NE(Read(Global(o.global).Get(), o.kind), o.edited) << N(o.dialog);
    }
    // The undo reaches further than RestoreDefaults: the menu and the colour of the other tabs go
    // back as well.
    EXPECT_EQ(Global(u"RadialMenuCommands1")->GetStdStrings().size(), 8u);
    EXPECT_EQ(Global(u"GlobalColorBackgroundWireFrame")->GetInts(), (std::vector<std::int32_t>{60, 60, 60}));
}

TEST_F(OptionsControllerTest, ResetActionAndUndoStepEventsLeaveTheDialogAlone) {
    Make();
    SetDouble(u"GumballSize", 33.0);
    // Called on the controller directly, in place of events from the dialog. A false flag is
    // passed over even with the id of a real value, and so are the codes -2 and -3 with a true
    // flag. The count of 56 below shows that no synchroniser was made a second time.
    m_control->OnParameterChanged(false, Value(u"GumballSize")->GetFirstId());
    m_control->OnParameterChanged(true, -2);
    m_control->OnParameterChanged(true, -3);
    m_control->OnParameterChanged(false, 0);
    EXPECT_EQ(Value(u"GumballSize")->GetDouble(), 33.0);
    EXPECT_EQ(Global(u"GumballSize")->GetDouble(), 33.0);
    EXPECT_EQ(m_control->GetSynchronizerCount(), 56u);
}

TEST_F(OptionsControllerTest, OperatorTemplateAndItsAngles) {
    HevKrRefPtr<HevKrParList> list;
    RynOptionsOperator op;
    op.CreateParameterList(list);
    ASSERT_TRUE(list);
    EXPECT_TRUE(op.HasRequiredInputs());
    EXPECT_TRUE(op.GetFeatureType() == W(u"RynOptions"));
    EXPECT_FALSE(list->FindParameter(W(u"FeatureVisible")));
    // A name the controller links to has to exist in the operator's list, so a new linked option
    // needs its parameter in the operator too.
    for (const char16_t* name : RynUIOptionsCtrl::GetLinkedNames()) {
        EXPECT_TRUE(list->FindParameter(W(name))) << N(name);
    }
    // The template starts at 0.5 degrees, while the global default is 0.1 degrees. What an
    // initialised dialog shows is the global value.
    EXPECT_NEAR(list->GetDouble(W(u"ToleranceG1")) * 180.0 / M_PI, 0.5, 1e-12);
    EXPECT_NEAR(list->GetDouble(W(u"ToleranceG3")) * 180.0 / M_PI, 1.0, 1e-12);
}

// The display services start once a process, and bind a mode's background
// only where the mode exists when they start. A case in a process whose
// earlier cases started them cannot show that: it runs in a process of its
// own, the display services not started before the modes are made.
class OptionsBackgroundTest : public OptionsFixture {
protected:
    // The checks run in a child process, whose outcome reaches the test as an exit code only. A
    // failure is therefore printed and remembered, and the later checks still run. The result is
    // returned so that a caller can guard a pointer with it.
    bool Expect(bool holds, const char* what) {
        if (!holds) {
            std::fprintf(stderr, "failed: %s\n", what);
        }
        m_ok = m_ok && holds;
        return holds;
    }
    [[noreturn]] void ShowsTheHostsBackgrounds() {
        // The two display modes exist in the host before the display
        // services start, with backgrounds of their own.
        const std::pair<ON_UUID, ON_Color> modes[] = {
            {HevKrDisplayManagerAttributes::GetWireframeModeId(), ON_Color(10, 20, 30)},
            {HevKrDisplayManagerAttributes::GetShadedModeId(), ON_Color(40, 50, 60)},
        };
        for (const auto& [id, colour] : modes) {
            // The host's profile may hold them already.
            DisplayAttrsMgrListDesc* desc = CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(id);
            if (desc == nullptr) {
                desc = CRhinoDisplayAttrsMgr::AppendNewEntry();
            }
            if (Expect(desc != nullptr, "a display mode entry")) {
                // A new entry becomes the wanted mode only through this id; for an entry that was
                // found it changes nothing.
                desc->m_pAttrs->SetUuid(id);
                desc->m_pAttrs->m_SolidColor = colour;
            }
        }
        // Has to stay below the loop, because the modes must exist by now, and above Make, because
        // the dialog reads its colours from the global options.
        HevKrDisplayManagerAttributes::GetInstance();
        Make();
        using Ints = std::vector<std::int32_t>;
        Expect(Global(u"GlobalColorBackgroundWireFrame")->GetInts() == Ints{10, 20, 30},
               "the wireframe background in the global option");
        Expect(Global(u"GlobalColorBackgroundShading")->GetInts() == Ints{40, 50, 60},
               "the shaded background in the global option");
        Expect(Value(u"ColorBackgroundShading")->GetInts() == Ints{40, 50, 60},
               "the shaded background in the dialog");
        // The same colour packed into one number: 10 * 65536 + 20 * 256 + 30 = 660510.
        Expect(Value(u"UIColorValues")->GetIntAt(0) == 10 * 65536 + 20 * 256 + 30,
               "the wireframe background in the dialog's colour list");
        Expect(!Value(u"UIColorResetList")->GetBoolAt(0), "no reset marked");
        // Colours without a host counterpart keep theirs.
        Expect(Global(u"GlobalColorControlPoints")->GetInts() == Ints{220, 220, 220},
               "the control points' colour");
        std::fflush(stderr);
        // Ends the child at once, without destructors or exit handlers, so that nothing run at
        // shutdown can alter the exit code. Output still held in a buffer could be lost this way,
        // hence the flush before it.
        std::_Exit(m_ok ? 0 : 1);
    }
    bool m_ok = true;
};

TEST_F(OptionsBackgroundTest, TheDialogShowsTheHostsBackgroundColours) {
    // In this style the child starts the test program anew and runs only this test, instead of
    // carrying on from a fork of a process in which earlier cases ran. It has to be set before
    // EXPECT_EXIT.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Make runs in the child only, so the parent's TearDown finds no dialog and just puts the
    // saved options back.
    EXPECT_EXIT(ShowsTheHostsBackgrounds(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
