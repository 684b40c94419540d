// The dialog controller base: initialisation once, change dispatch and id
// mapping, the Shift rule of implicit applies, the creation mode, the
// replace-feature and domain switches, and questions with placeholders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrCommandServices.h"
#include "interaction/commands/HevKrUiController.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/tools/HevKrKeyboardEventHandler.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "platform/win/win_api.h"
#include "testing/OrvaneModelAccessSupport.h"


namespace {

// Windows virtual-key code of Shift (VK_SHIFT), as passed to zh::SetKeyDown through ScopedKey.
constexpr int kShift = 0x10;

// Looks a parameter up by name and gives its first id. A missing name gives -1000, well away from
// the -1 and -3 that the controller receives for initialisation and OK, so a lookup that failed
// cannot pass for one of those calls.
int IdOf(HevKrParUI* group, const char16_t* name) {
    const HevKrRefPtr<HevKrParBase> parameter = group->FindParameter(HevKrWString(name), -1);
    return parameter ? parameter->GetFirstId() : -1000;
}

// Sets a global option for the scope and puts the old value back.
class ScopedCreationMode {
public:
    // Reads the old value before writing the new one, since the destructor has nothing else to
    // restore from. The tests declare this object ahead of their dialog: the mode is then in force
    // while the dialog is built, and it is put back after the dialog is gone.
    explicit ScopedCreationMode(int mode) {
        m_option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
        if (m_option) {
            m_old = m_option->GetInt();
            m_option->SetInt(mode);
        }
    }
    // Does nothing when the option was not found, matching the constructor, which then changed
    // nothing either.
    ~ScopedCreationMode() {
        if (m_option) {
            m_option->SetInt(m_old);
        }
    }
    // Lets a test stop early when the option is missing; without that check the dialog would run
    // under whatever mode happens to be set, and the expectations would fail for a misleading
    // reason.
    bool Exists() const { return static_cast<bool>(m_option); }

private:
    HevKrRefPtr<HevKrParUIValue> m_option;
    int m_old = 0;
};

// Holds a key down in the host's key state for one scope. The destructor releases it even when a
// fatal assertion leaves the test early, so later tests do not start with the key pressed. It sets
// the key to up rather than to an earlier state, so two of these for the same key must not be
// nested.
class ScopedKey {
public:
    explicit ScopedKey(int key) : m_key(key) { zh::SetKeyDown(key, true); }
    ~ScopedKey() { zh::SetKeyDown(m_key, false); }

private:
    int m_key;
};

}  // namespace

// Id -1 is the controller's initialisation call. The test follows the order a dialog goes through:
// a change that comes too early, the first show, a repeated show, a change that counts, and Apply.
TEST(UIControl, InitialisesOnceAndIgnoresChangesBeforeIt) {
    DialogTest::TestDialog d;
    d.ChangeFromUI(u"Radius");
    EXPECT_TRUE(d.control->calls.empty()) << "a change before the first -1 is ignored";
    EXPECT_FALSE(d.control->IsInitialised());

    // The first Setup delivers the single -1 call. The early change must not be queued and
    // replayed here, which is why exactly one call is expected.
    d.dialog->Setup(false, nullptr, false);
    ASSERT_EQ(d.control->calls.size(), 1u);
    EXPECT_EQ(d.control->calls[0].id, -1);
    EXPECT_TRUE(d.control->IsHiddenFeatureUpdateNeeded());
    EXPECT_FALSE(d.Group()->GetBool(HevKrWString(u"InitFromRecover")));
    // "RemoveMorphing" follows "MorphingFeature" (off here).
    EXPECT_FALSE(d.Group()->GetUIValue(HevKrWString(u"RemoveMorphing"))->IsEnabled());
    // The count is kept so that the repeated show below can be compared with it: initialisation
    // marks one undo step, and a second one would give the user an extra step that undoes nothing.
    const size_t undoSteps = d.command->Of("HevKrUIUndoStepEvent").size();
    EXPECT_EQ(undoSteps, 1u);

    // A second -1 does nothing.
    d.dialog->RefreshAndShow();
    EXPECT_EQ(d.control->calls.size(), 1u);
    EXPECT_EQ(d.command->Of("HevKrUIUndoStepEvent").size(), undoSteps);

    // Now changes arrive, marked as unapplied; Apply clears the mark.
    d.Group()->needsApply = false;
    // The second argument is the change mode; the controller keeps it and hands it out through
    // GetChangeMode while or after it handles the change.
    d.ChangeFromUI(u"Radius", 1);
    ASSERT_EQ(d.control->calls.size(), 2u);
    EXPECT_TRUE(d.control->calls[1].changed);
    EXPECT_EQ(d.control->calls[1].id, IdOf(d.Group(), u"Radius"));
    EXPECT_EQ(d.control->GetChangeMode(), 1);
    EXPECT_TRUE(d.Group()->needsApply);
    // Apply runs through the command macro rather than by a direct call, so the way from the typed
    // command to the group's flag is covered as well.
    ASSERT_TRUE(zh::RunMacro("dialog Apply\n", "control"));
    EXPECT_FALSE(d.Group()->needsApply);
}

// Linking a plane value also creates a companion input named after it with "_Sel" added. The two
// have different ids, but a pick in the dialog is meant as a change of the plane, so the
// controller has to be told the plane's id.
TEST(UIControl, SelectionInputChangesFromTheUIReachTheirValue) {
    const DialogTest::GroupFiller fill = [](DialogTest::TestControl& control, HevKrParUI&, HevKrParList& op) {
        // The value has to be in the operator's list before the link, because LinkParameter finds
        // it there by name.
        op.AddParameter(HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Plane"), 3, true, false, false, 8));
        control.LinkParameter(&op, HevKrWString(u"Plane"));
    };
    DialogTest::TestDialog d(false, fill);
    d.dialog->Setup(false, nullptr, true);
    const int planeId = IdOf(d.Group(), u"Plane");
    const int selectionId = IdOf(d.Group(), u"Plane_Sel");
    ASSERT_GE(planeId, 0);
    ASSERT_GE(selectionId, 0);
    ASSERT_NE(planeId, selectionId);
    // Drops the -1 call made by Setup, so that index 0 below is the change under test.
    d.control->calls.clear();
    d.ChangeFromUI(u"Plane_Sel");
    ASSERT_EQ(d.control->calls.size(), 1u);
    EXPECT_EQ(d.control->calls[0].id, planeId);
    // The same input changed on the parameter side keeps its own id.
    HevKrRefPtr<HevKrParUI> group(d.Group());
    // With false as the second argument the change counts as coming from the parameter side: the
    // controller gets changed == false, and the id is passed on without being mapped to the plane.
    group->UpdateDependencies(selectionId, false);
    ASSERT_EQ(d.control->calls.size(), 2u);
    EXPECT_FALSE(d.control->calls[1].changed);
    EXPECT_EQ(d.control->calls[1].id, selectionId);
}

// Without Shift, each change is applied at once. With Shift held, a change is applied only when
// its mode is not 2 and the change before it had mode 2, that is, when a run of intermediate
// changes ends.
TEST(UIControl, ShiftHeldCollectsChangesUntilAnIntermediateSeriesEnds) {
    struct Case {
        bool shift;
        std::vector<int> modes;
        std::vector<int> applied;  // indices of the changes that were applied
    };
    // Second row traced: 0 and 0 have no mode 2 before them, both 2s are still inside the run, 3
    // at index 4 ends it and is applied, and the last 0 follows a 3, so nothing happens. In the
    // third row the 0 at index 1 ends the run just as a 3 would. In the last row the 3 has no run
    // to end, so nothing is applied.
    const Case cases[] = {
        {false, {0, 0, 2, 2, 3, 0}, {0, 1, 2, 3, 4, 5}},
        {true, {0, 0, 2, 2, 3, 0}, {4}},
        {true, {2, 0, 0}, {1}},
        {true, {0, 3}, {}},
    };
    for (const Case& c : cases) {
        DialogTest::TestDialog d;
        d.dialog->Setup(false, nullptr, false);
        // An implicit apply needs OK to be enabled; the next test covers the other case.
        d.Group()->SetOkEnabled(true, true);
        // Answers a real parameter change by marking an undo step, the situation in which an
        // implicit apply is due. Negative ids such as -1 are dialog events, not parameters, and
        // are left out.
        d.control->reaction = [&](bool changed, int id, HevKrParBase*) {
            if (changed && id >= 0) {
                d.control->MarkUndoStep();
            }
        };
        // Pressed only after Setup, so initialisation runs without Shift in all rows. The pointer
        // lives inside the loop body, which releases the key before the next row starts.
        std::unique_ptr<ScopedKey> shift;
        if (c.shift) {
            shift = std::make_unique<ScopedKey>(kShift);
        }
        std::vector<int> applied;
        for (size_t i = 0; i < c.modes.size(); ++i) {
            // Emptied before each change, so that an apply event found afterwards belongs to
            // change i and to no earlier one.
            d.command->heard.clear();
            d.ChangeFromUI(u"Radius", c.modes[i]);
            if (!d.command->Of("HevKrUIApplyEvent").empty()) {
                applied.push_back(static_cast<int>(i));
            }
        }
        EXPECT_EQ(applied, c.applied) << "shift " << c.shift;
    }
}

// The same reaction and the same kind of change without Shift led to an apply in the test above.
// The one difference here is the disabled OK, so an empty event list shows that this state alone
// blocks the apply.
TEST(UIControl, NoImplicitApplyWhileOkIsDisabled) {
    DialogTest::TestDialog d;
    d.dialog->Setup(false, nullptr, false);
    d.Group()->SetOkEnabled(false, true);
    d.control->reaction = [&](bool changed, int id, HevKrParBase*) {
        if (changed && id >= 0) {
            d.control->MarkUndoStep();
        }
    };
    d.command->heard.clear();
    d.ChangeFromUI(u"Radius");
    EXPECT_TRUE(d.command->Of("HevKrUIApplyEvent").empty());
}

TEST(UIControl, CreateFeatureFollowsTheGlobalCreationMode) {
    struct Case {
        int mode;
        int createFeature;
        bool switchesHidden;
    };
    // "CreateFeature" starts at the mode plus 2: 0 gives 2, 1 gives 3, 2 gives 4. Mode 0 is the
    // one that hides the switches, and the visibility of the "CreateFeature" value must agree with
    // what HidesFeatureSwitches reports.
    const Case cases[] = {{0, 2, true}, {1, 3, false}, {2, 4, false}};
    for (const Case& c : cases) {
        // Set before the dialog is built, since the expectations below are checked without a Setup
        // call: the mode has to be taken over during construction.
        ScopedCreationMode mode(c.mode);
        ASSERT_TRUE(mode.Exists());
        DialogTest::TestDialog d;
        EXPECT_EQ(d.Group()->GetInt(HevKrWString(u"CreateFeature")), c.createFeature) << c.mode;
        EXPECT_EQ(d.control->HidesFeatureSwitches(), c.switchesHidden) << c.mode;
        EXPECT_EQ(d.Group()->GetUIValue(HevKrWString(u"CreateFeature"))->IsVisible(), !c.switchesHidden);
    }
    // Mode 0 with a parametric "CreateFeature" shows the switches.
    ScopedCreationMode mode(0);
    DialogTest::TestDialog d;
    // 4 is the value that mode 2 would have given. With mode 0 still in force, the switches appear
    // because of the value of "CreateFeature", so hiding does not depend on the mode alone.
    d.control->SetCreateFeature(4);
    EXPECT_FALSE(d.control->HidesFeatureSwitches());
}

// Mode 2 and a "CreateFeature" of 4 would each show the switches, as the test above establishes.
// Hidden switches can therefore come only from "ParametricEnabled" being off.
TEST(UIControl, ParametricOffHidesTheSwitchesWhateverTheMode) {
    const HevKrRefPtr<HevKrParValue> parametric =
        HevKrUiController::GetInstance().GetValue(HevKrWString(u"ParametricEnabled"));
    ASSERT_TRUE(parametric);
    // The value belongs to the shared UI controller and outlives this test, so its old state is
    // kept and written back at the end. The check in between is a non-fatal EXPECT, so a failure
    // there still reaches the restoring line.
    const bool old = parametric->GetBool();
    parametric->SetBool(false);
    ScopedCreationMode mode(2);
    DialogTest::TestDialog d;
    d.control->SetCreateFeature(4);
    EXPECT_TRUE(d.control->HidesFeatureSwitches());
    parametric->SetBool(old);
}

TEST(UIControl, MultipleDomainsSwitchSetsTheResultDomains) {
    DialogTest::TestDialog d;
    d.dialog->Setup(false, nullptr, false);
    // On gives "MaxResultDomains" 0 and off gives 1. The third round switches on again, which
    // shows that the limit set by the off state is taken back and not just left at its starting
    // value.
    for (const bool on : {true, false, true}) {
        d.Group()->SetBool(HevKrWString(u"CreateMultipleDomains"), on);
        // Writing the switch does not dispatch anything by itself in this test; the reported
        // change is what makes the controller bring "MaxResultDomains" into line.
        d.ChangeFromUI(u"CreateMultipleDomains");
        EXPECT_EQ(d.Group()->GetInt(HevKrWString(u"MaxResultDomains")), on ? 0 : 1);
    }
}

// "ReplaceInput" is a hidden input that joins the selection request only while "ReplaceFeature" is
// on. Each step checks both the switch and the registration, because they have to change together.
TEST(UIControl, ReplaceFeatureRegistersItsInputAndFallsBackWhenEmpty) {
    DialogTest::TestDialog d;
    d.dialog->Setup(false, nullptr, true);
    HevKrParUISelReq* request = d.control->GetSelectionRequest();
    const HevKrRefPtr<HevKrParBase> found = d.Group()->FindParameter(HevKrWString(u"ReplaceInput"), -1);
    // The cast gives a plain pointer that owns nothing; the reference held in found keeps the
    // input alive for the rest of the test.
    auto* input = dynamic_cast<HevKrParUISelInfo*>(found.Get());
    ASSERT_NE(input, nullptr);
    // A negative index means that the request does not know the input.
    EXPECT_LT(request->IndexOfInput(input), 0);

    d.Group()->SetBool(HevKrWString(u"ReplaceFeature"), true);
    d.ChangeFromUI(u"ReplaceFeature");
    EXPECT_GE(request->IndexOfInput(input), 0);
    EXPECT_EQ(input->GetPrompt(), HevKrWString(u"ReplaceFeature"));
    EXPECT_TRUE(d.Group()->GetBool(HevKrWString(u"ReplaceFeature")));

    // Another value changes while the replaced feature is not picked yet.
    d.ChangeFromUI(u"Radius");
    EXPECT_FALSE(d.Group()->GetBool(HevKrWString(u"ReplaceFeature")));
    EXPECT_LT(request->IndexOfInput(input), 0);
}

// OK clears "UseVariants" and reaches the controller as a call with id -3, the counterpart of the
// -1 at the start.
TEST(UIControl, OkEndsVariantsAndReportsToTheController) {
    DialogTest::TestDialog d;
    d.dialog->Setup(false, nullptr, false);
    d.Group()->SetBool(HevKrWString(u"UseVariants"), true);
    // Removes the initialisation call, so the single call counted below is the one made by OK.
    d.control->calls.clear();
    ASSERT_TRUE(zh::RunMacro("dialog OK\n", "control"));
    EXPECT_FALSE(d.Group()->GetBool(HevKrWString(u"UseVariants")));
    ASSERT_EQ(d.control->calls.size(), 1u);
    EXPECT_EQ(d.control->calls[0].id, -3);
}

namespace {
// Adds nothing to the fixture and just gives these tests a suite name of their own; the document
// and the helpers for features and lines come from the base class.
class UIControlReplace : public ModelAccessTest::ModelAccessFixture {};
}  // namespace

// Runs OK twice with the same two picked objects, once with "ReplaceFeature" on and once with it
// off, and reads the outcome from the feature's representation in the model access.
TEST_F(UIControlReplace, OkWithReplaceFeatureHandsTheFirstReferencedObjectToTheOperator) {
    for (const bool replace : {true, false}) {
        HevKrRefPtr<ModelAccessTest::ModelOperator> op;
        HevKrRefPtr<HevKrFeature> feature = MakeFeature(u"HevKrXReplaceTest", op);
        HevKrRefPtr<HevKrModelAccess> access = HevKrModelAccess::GetInstanceForDocument(m_document);
        ASSERT_TRUE(access);
        // The representation and the operator are tied together in both directions: the
        // representation gets the operator and its parameter list, the operator gets the feature.
        // OK acts on the operator, while the test reads the result from the representation, so the
        // two must belong to the same feature.
        HevKrRefPtr<HevKrFeatureRep> rep = access->GetFeatureRep(feature);
        rep->SetParameterList(op->GetParameterList());
        rep->SetOperator(op.Get());
        op->SetFeature(feature);
        CRhinoObject* first = AddLine(ON_3dPoint(0, 4, 0), ON_3dPoint(6, 4, 0));
        CRhinoObject* second = AddLine(ON_3dPoint(0, 8, 0), ON_3dPoint(2, 8, 0));
        // The id is taken before OK runs, because the result is later compared by object id and
        // not by pointer. The two lines differ in position and length, and the second is there to
        // show that it is not the one chosen.
        const ON_UUID firstId = first->ModelObjectId();

        DialogTest::TestDialog d;
        // Setup takes the address of a reference to the base operator type, so the derived
        // operator needs this second reference; both point to the same object.
        HevKrRefPtr<HevKrBuildOperator> base(op.Get());
        d.dialog->Setup(false, &base, false);
        const HevKrRefPtr<HevKrParBase> found = d.Group()->FindParameter(HevKrWString(u"ReplaceInput"), -1);
        auto* input = dynamic_cast<HevKrParUISelInfo*>(found.Get());
        ASSERT_NE(input, nullptr);
        // The order matters: the object at the front of this list is the one that OK is expected
        // to take over.
        input->SetFeatureInfos({HevKrFeatureInfo::FromObject(first), HevKrFeatureInfo::FromObject(second)});
        ASSERT_EQ(input->GetBRepAccessCount(), 2);
        d.Group()->SetBool(HevKrWString(u"ReplaceFeature"), replace);
        d.Group()->SetBool(HevKrWString(u"UseVariants"), true);
        ASSERT_TRUE(zh::RunMacro("dialog OK\n", "control"));

        const HevKrRefPtr<HevKrFeatureInfo> result = rep->GetResultInfo();
        if (replace) {
            ASSERT_TRUE(result && result->GetObject());
            // ON_UuidCompare gives 0 for equal ids, so the expected value 0 means a match.
            const ON_UUID resultId = result->GetObject()->ModelObjectId();
            EXPECT_EQ(ON_UuidCompare(resultId, firstId), 0) << "the first reference's object is taken over";
        } else {
            EXPECT_FALSE(result) << "without \"ReplaceFeature\" nothing is taken over";
        }
        EXPECT_FALSE(d.Group()->GetBool(HevKrWString(u"UseVariants")));
        // Removes this round's representation, so that the next round starts without it in the
        // document's model access.
        access->RemoveFeatureRep(rep);
    }
}

// Question texts come from a message file in the language folder. The test writes a small one,
// points the program to it and checks which texts really reach the user.
TEST(UIControl, QuestionsFillTheirPlaceholderAndSkipKeysWithoutText) {
    const std::filesystem::path oldFolder = GetNlsFolder();
    // The process id in the name keeps test runs that happen at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("orvane-dlg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        // Binary mode keeps the \r\n line ends exactly as written; text mode on Windows would turn
        // each \n into \r\n and double the \r.
        std::ofstream file(folder / "ZorDlgQuestionTest.ZorNls", std::ios::binary);
        file << "CountQuestion=\"Delete /P01 objects?\"\r\nPlainQuestion=\"Go on?\"\r\n";
    }
    // The folder is a program-wide setting. It has to be changed before the message group is
    // named, and it is put back before the temporary folder is deleted, so that it never points to
    // a folder that is gone.
    SetNlsFolder(folder);
    DialogTest::TestDialog d;
    d.control->SetMessageGroup(HevKrString("ZorDlgQuestionTest"));
    std::vector<std::u16string> asked;
    {
        // Stands in for the user within this block: it answers 1 to a question and records the
        // text shown.
        DialogTest::ScopedUser user(1, &asked);
        // The 3 takes the place of /P01, which turns "Delete /P01 objects?" into "Delete 3
        // objects?".
        EXPECT_EQ(d.control->AskQuestion("CountQuestion", 2, 3, false), 1);
        EXPECT_EQ(d.control->AskQuestion("PlainQuestion", 0, 0, true), 1);
        // An unknown key, a null key and an empty key all give 0. The simulated user would have
        // answered 1, so 0 shows that no question was put, and the recorded list below confirms it
        // with just two texts.
        EXPECT_EQ(d.control->AskQuestion("NoSuchQuestion", 0, 0, true), 0);
        EXPECT_EQ(d.control->AskQuestion(nullptr, 0, 0, false), 0);
        EXPECT_EQ(d.control->AskQuestion("", 0, 0, false), 0);
    }
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"Delete 3 objects?", u"Go on?"}));
    SetNlsFolder(oldFolder);
    std::filesystem::remove_all(folder);
}


// The hidden state values must exist as soon as the dialog is built, even without Setup, because
// the other tests and the controller address them by name.
TEST(UIControl, CommandStateSwitchesStartOffWithoutATemplate) {
    DialogTest::TestDialog d;
    for (const char16_t* name : {u"ReplaceFeature", u"UseVariants", u"StartFromInterrupt", u"CompassEdit",
                                 u"CreateMultipleDomains", u"HiddenFeatureUpdateNeeded"}) {
        ASSERT_TRUE(d.Group()->GetUIValue(HevKrWString(name))) << "missing hidden value";
        EXPECT_FALSE(d.Group()->GetBool(HevKrWString(name)));
    }
    // The group is closed once the common values are in.
    EXPECT_FALSE(d.Group()->AddParameter(DialogTest::MakeValue(u"Late", 0)));
    EXPECT_FALSE(d.control->AddDialogParameter(DialogTest::MakeValue(u"Late", 0)));
}

namespace {
// Turns the "AllApply" option on for one scope and restores it afterwards, in the same way as
// ScopedCreationMode. It must exist before the dialog, since GetApplyEveryChange is expected to be
// true right after construction.
class ScopedAllApply {
public:
    ScopedAllApply() {
        m_option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"AllApply"));
        if (m_option) {
            m_old = m_option->GetBool();
            m_option->SetBool(true);
        }
    }
    ~ScopedAllApply() {
        if (m_option) {
            m_option->SetBool(m_old);
        }
    }
    bool Exists() const { return static_cast<bool>(m_option); }

private:
    HevKrRefPtr<HevKrParUIValue> m_option;
    bool m_old = false;
};
// A controller that takes the key "Q" and records every key it is offered.
class KeyControl : public DialogTest::TestControl {
public:
    using DialogTest::TestControl::TestControl;
    // The key is recorded before the answer is worked out, so refused keys show up in offered as
    // well. That lets a test tell "heard but not taken" from "never heard".
    bool OnKeyPressed(int character, bool alt, bool ctrl) override {
        offered.push_back({character, alt, ctrl});
        return !refuseAll && character == 'Q';
    }
    // Makes the controller refuse even "Q", so that two controllers can give different answers to
    // the same key.
    bool refuseAll = false;
    struct Key {
        int character;
        bool alt;
        bool ctrl;
        // Needed for comparing whole vectors of keys with EXPECT_EQ, which checks their order and
        // number along with the contents.
        bool operator==(const Key& o) const { return character == o.character && alt == o.alt && ctrl == o.ctrl; }
    };
    std::vector<Key> offered;
};

// Key presses from the host's keyboard hook reach the controller's
// OnKeyPressed with the Alt and Ctrl states; its answer is what the hook
// gets back. System keys arrive the same way. A released controller takes
// no keys.
TEST(UIControl, KeyPressesReachTheControllerAndReturnItsAnswer) {
    // No dialog and no Setup are involved: a controller takes part in key dispatch from its
    // construction on.
    HevKrRefPtr<HevKrParList> operatorList = DialogTest::MakeOperatorList();
    auto control = HevKrMakeRef<KeyControl>(operatorList.Get());
    HevKrKeyboardEventHandler* keyboard = HevKrKeyboardEventHandler::Instance();
    // The second row holds all three modifiers and "Q" is still taken, so modifiers do not change
    // this controller's answer. "W" and F5 are offered but refused.
    const struct {
        int key;
        bool alt;
        bool shift;
        bool ctrl;
        bool taken;
    } cases[] = {
        {'Q', false, false, false, true},
        {'Q', true, true, true, true},
        {'W', false, false, true, false},
        {0x74 /* F5 */, false, true, false, false},
    };
    std::vector<KeyControl::Key> expected;
    for (const auto& c : cases) {
        // The event takes Alt, Shift and Ctrl in that order. Shift is not handed to OnKeyPressed,
        // so the expected entry leaves it out: the F5 row, sent with Shift, is recorded with both
        // flags false.
        HevKrKeyboardEvent event(c.key, c.alt, c.shift, c.ctrl);
        EXPECT_EQ(keyboard->Dispatch(event), c.taken) << c.key;
        expected.push_back({c.key, c.alt, c.ctrl});
    }
    HevKrKeyboardSysKeyEvent system('Q', true, false, false, 12);
    EXPECT_TRUE(keyboard->Dispatch(system));
    expected.push_back({'Q', true, false});
    // Five entries in order, four plain keys and one system key; a key delivered twice or lost
    // would change the length.
    EXPECT_EQ(control->offered, expected);

    // Drops the test's reference to the controller. It has to be out of the dispatch from then on,
    // since a listener left behind would be called after its end; "Q", which it used to take, now
    // comes back as not taken.
    control.Reset();
    HevKrKeyboardEvent late('Q', false, false, false);
    EXPECT_FALSE(keyboard->Dispatch(late));
}

// Two controllers listen, the inner one (started last, so heard first)
// taking "Q" and the outer one taking no key: a key the inner one took stays
// taken after the outer one has heard it too; a key neither takes stays free.
TEST(UIControl, AKeyOneControllerTookStaysTakenAfterAnotherHearsIt) {
    HevKrRefPtr<HevKrParList> outerList = DialogTest::MakeOperatorList();
    auto outer = HevKrMakeRef<KeyControl>(outerList.Get());
    // The outer controller has to refuse "Q": if it took the key too, the test could not tell
    // whether the inner one's answer had survived.
    outer->refuseAll = true;
    HevKrRefPtr<HevKrParList> innerList = DialogTest::MakeOperatorList();
    auto inner = HevKrMakeRef<KeyControl>(innerList.Get());
    HevKrKeyboardEventHandler* keyboard = HevKrKeyboardEventHandler::Instance();
    const struct {
        int key;
        bool taken;
    } cases[] = {{'Q', true}, {'W', false}};
    // For "Q" the inner controller says true and the outer one then says false, and Dispatch must
    // still give true. If the last answer simply replaced the earlier one, the host would handle a
    // key that has already been used.
    for (const auto& c : cases) {
        outer->offered.clear();
        inner->offered.clear();
        HevKrKeyboardEvent event(c.key, false, false, false);
        EXPECT_EQ(keyboard->Dispatch(event), c.taken) << c.key;
        // One entry each shows that taking a key does not stop its delivery, and also that no
        // controller hears it twice.
        EXPECT_EQ(inner->offered.size(), 1u) << c.key;
        EXPECT_EQ(outer->offered.size(), 1u) << "the outer controller still hears " << c.key;
    }
}

}  // namespace

// With "AllApply" on, a change is applied without the controller marking an undo step; no reaction
// is set here. An operator built as a datum is the exception.
TEST(UIControl, ApplyEveryChangeAppliesFeatureChangesButNotDatumChanges) {
    ScopedAllApply allApply;
    ASSERT_TRUE(allApply.Exists());
    struct Case {
        bool datum;
        size_t applies;
    };
    // Two changes are sent per round, one with the default mode and one with mode 3, so an
    // ordinary operator gives 2 applies and a datum operator 0.
    const Case cases[] = {{false, 2}, {true, 0}};
    for (const Case& c : cases) {
        DialogTest::TestDialog d;
        EXPECT_TRUE(d.control->GetApplyEveryChange());
        HevKrRefPtr<HevKrBuildOperator> op(HevKrMakeRef<ModelAccessTest::ModelOperator>(c.datum));
        // The operator is handed over here, and the controller must know it before the first
        // change, because whether to apply depends on the kind of operator.
        d.dialog->Setup(false, &op, false);
        EXPECT_EQ(d.control->GetBuildOperator(), op.Get());
        d.Group()->SetOkEnabled(true, true);
        // Forgets the events heard during Setup, so that the count covers the two changes alone.
        d.command->heard.clear();
        d.ChangeFromUI(u"Radius");
        d.ChangeFromUI(u"Radius", 3);
        const auto applies = d.command->Of("HevKrUIApplyEvent");
        ASSERT_EQ(applies.size(), c.applies) << "datum " << c.datum;
        for (const auto& apply : applies) {
            // These applies carry the second flag and a name that is not empty; both are checked
            // on each event, so the mode 3 change must bring them as well.
            EXPECT_TRUE(apply.secondFlag);
            EXPECT_FALSE(apply.name.empty());
        }
    }
}

// The filler runs while the dialog is being built, when the group still accepts parameters. Three
// kinds of links are made there: a sub-list into a given target, an input into the group, and a
// name that does not exist.
TEST(UIControl, LinkingMirrorsValuesSubListsAndInputsIntoTheTarget) {
    HevKrRefPtr<HevKrParList> target;
    const DialogTest::GroupFiller fill = [&](DialogTest::TestControl& control, HevKrParUI& group, HevKrParList& op) {
        auto sub = HevKrMakeRef<HevKrParList>(HevKrWString(u"Ends"));
        auto first = DialogTest::MakeValue(u"StartLength", 3);
        first->SetDouble(1.5);
        sub->AddParameter(first);
        sub->AddParameter(DialogTest::MakeValue(u"EndLength", 3));
        op.AddParameter(sub);
        op.AddParameter(HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Curves"), 25, 0, false, true));
        // The target list joins the group before it is filled, so the linked values become part of
        // the dialog through it.
        target = HevKrUIControl::CreateList(HevKrWString(u"Extra"));
        group.AddParameter(target);
        control.LinkParameter(&op, HevKrWString(u"Ends"), target.Get());
        control.LinkParameter(&op, HevKrWString(u"Curves"));
        // A name the operator's list does not have must be passed over without disturbing the
        // links made before it.
        control.LinkParameter(&op, HevKrWString(u"NoSuchName"));
    };
    DialogTest::TestDialog d(false, fill);
    // The sub-list's values went into the given list, not the group itself.
    HevKrRefPtr<HevKrParBase> own;
    // FindChild leaves its output reference empty when nothing matches, so own staying empty shows
    // that the value was not put directly into the group.
    d.Group()->FindChild(HevKrWString(u"StartLength"), own);
    EXPECT_FALSE(own);
    ASSERT_TRUE(target->GetUIValue(HevKrWString(u"StartLength")));
    EXPECT_DOUBLE_EQ(target->GetDouble(HevKrWString(u"StartLength")), 1.5);
    EXPECT_TRUE(target->GetUIValue(HevKrWString(u"EndLength")));
    // An input becomes a selection input of the same id.
    const HevKrRefPtr<HevKrParBase> curves = d.Group()->FindParameter(HevKrWString(u"Curves"), -1);
    ASSERT_TRUE(curves);
    // The operator side holds a HevKrFeatureInput, the dialog side a HevKrParUISelInfo. The equal
    // id below is what ties the two together.
    EXPECT_TRUE(HevKrIsA<HevKrParUISelInfo>(curves.Get()));
    HevKrRefPtr<HevKrParBase> source;
    d.operatorList->FindChild(HevKrWString(u"Curves"), source);
    EXPECT_EQ(curves->GetFirstId(), source->GetFirstId());
}

// A linked sub-list is the operator list's dialog copy: same name and id,
// kind 26, the children as dialog values with their values, closed for
// additions. A linked array has its own prototype (a clone), the source's
// id and the source's elements and values, and stays bound to the source.
TEST(UIControl, LinkedSubListsAndArraysMirrorTheOperatorsAndKeepTheirIds) {
    // These references are declared outside the filler, so that sources and copies can still be
    // compared once the dialog exists.
    HevKrRefPtr<HevKrParList> sourceList;
    HevKrRefPtr<HevKrParArray> sourceArray;
    HevKrRefPtr<HevKrParList> linkedList;
    HevKrRefPtr<HevKrParArray> linkedArray;
    const double radii[] = {2.0, 3.25};
    const DialogTest::GroupFiller fill = [&](DialogTest::TestControl& control, HevKrParUI&, HevKrParList& op) {
        sourceList = HevKrMakeRef<HevKrParList>(u"Ends", 4, 26, 1);
        auto start = DialogTest::MakeValue(u"StartLength", 3);
        start->SetDouble(1.5);
        sourceList->AddParameter(start);
        sourceList->AddParameter(DialogTest::MakeValue(u"EndLength", 3));
        op.AddParameter(sourceList);
        auto prototype = HevKrMakeRef<HevKrParList>(HevKrWString(u"Section"));
        prototype->AddParameter(DialogTest::MakeValue(u"SectionRadius", 3));
        sourceArray = HevKrMakeRef<HevKrParArray>(HevKrWString(u"Sections"), HevKrRefPtr<HevKrParBase>(prototype), true);
        // Gives the two elements different radii, 2.0 and 3.25, so that a copy that repeated one
        // element or swapped them would be noticed. An ASSERT in here leaves only the filler; the
        // links would then stay empty, which the checks after construction catch.
        for (int i = 0; i < 2; ++i) {
            sourceArray->AddElement(-1, i, false);
            HevKrRefPtr<HevKrParList> element;
            ASSERT_TRUE(sourceArray->GetElement(i, element));
            element->SetDouble(HevKrWString(u"SectionRadius"), radii[i]);
        }
        op.AddParameter(sourceArray);
        // Linked after the values were set, because the copies are expected to start with 1.5, 2.0
        // and 3.25. A null source gives back an empty reference in both functions.
        linkedList = control.LinkSubList(sourceList.Get());
        linkedArray = control.LinkArray(sourceArray.Get());
        EXPECT_FALSE(control.LinkSubList(nullptr));
        EXPECT_FALSE(control.LinkArray(nullptr));
    };
    DialogTest::TestDialog d(false, fill);

    ASSERT_TRUE(linkedList);
    EXPECT_NE(linkedList.Get(), sourceList.Get());
    EXPECT_EQ(linkedList->GetName(), HevKrWString(u"Ends"));
    EXPECT_EQ(linkedList->GetKind(), 26);
    EXPECT_EQ(linkedList->GetFirstId(), sourceList->GetFirstId());
    EXPECT_EQ(linkedList->GetParent(), d.Group());
    ASSERT_TRUE(linkedList->GetUIValue(HevKrWString(u"StartLength")));
    EXPECT_DOUBLE_EQ(linkedList->GetDouble(HevKrWString(u"StartLength")), 1.5);
    EXPECT_TRUE(linkedList->GetUIValue(HevKrWString(u"EndLength")));
    // A linked list is closed: a value added on the dialog side alone would have no partner in the
    // operator's list.
    EXPECT_TRUE(linkedList->IsLocked());
    EXPECT_FALSE(linkedList->AddParameter(DialogTest::MakeValue(u"Late", 3)));

    ASSERT_TRUE(linkedArray);
    EXPECT_EQ(linkedArray->GetName(), HevKrWString(u"Sections"));
    EXPECT_EQ(linkedArray->GetFirstId(), sourceArray->GetFirstId());
    EXPECT_EQ(linkedArray->GetParent(), d.Group());
    ASSERT_NE(linkedArray->GetPrototypeParameter(), nullptr);
    // The copy needs a prototype of its own. With a shared one, a change made to it for the dialog
    // would reach into the operator's array.
    EXPECT_NE(linkedArray->GetPrototypeParameter(), sourceArray->GetPrototypeParameter());
    ASSERT_EQ(linkedArray->GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        HevKrRefPtr<HevKrParList> element;
        ASSERT_TRUE(linkedArray->GetElement(i, element));
        EXPECT_DOUBLE_EQ(element->GetDouble(HevKrWString(u"SectionRadius")), radii[i]);
    }
    // Same ids: a change of the dialog's copy reaches the operator's element
    // through the group's binding to the operator list.
    HevKrRefPtr<HevKrParList> first;
    ASSERT_TRUE(linkedArray->GetElement(0, first));
    // The operator's element starts at 2.0. Writing 9.0 into the dialog's element must make the
    // operator's read 9.0 although they are different objects, so the value travelled through the
    // binding and not through shared storage.
    first->SetDouble(HevKrWString(u"SectionRadius"), 9.0);
    HevKrRefPtr<HevKrParList> original;
    ASSERT_TRUE(sourceArray->GetElement(0, original));
    EXPECT_NE(first.Get(), original.Get());
    EXPECT_DOUBLE_EQ(original->GetDouble(HevKrWString(u"SectionRadius")), 9.0);
}

// Orientation and plane exchange their normal and X direction, in the
// direction asked; any other pair of names changes nothing.
TEST(UIControl, CopyOrientationBetweenPlaneAndOrientationOnly) {
    // All four vectors differ, so each result shows which value it came from and a mix-up of
    // normal and X direction cannot go unnoticed.
    const std::vector<double> planeNormal{0, 0, 1}, planeX{1, 0, 0}, oriNormal{0, 1, 0}, oriX{0, 0, -1};
    struct Case {
        const char16_t* name;
        const char16_t* other;
        bool toPlane;
        bool planeChanged;
        bool orientationChanged;
    };
    // The flag toPlane alone sets the direction: the first two rows swap the names and give the
    // same result. The third row turns the copy round. The last row uses "Orientation" twice,
    // which is not a pair, so nothing changes even with the flag set.
    const Case cases[] = {
        {u"Orientation", u"Plane", false, false, true},
        {u"Plane", u"Orientation", false, false, true},
        {u"Orientation", u"Plane", true, true, false},
        {u"Radius", u"Plane", false, false, false},
        {u"Orientation", u"Orientation", true, false, false},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<HevKrParList> plane;
        HevKrRefPtr<HevKrParList> orientation;
        // Builds both lists anew for each row, so that a copy made in one row cannot affect the
        // next.
        const DialogTest::GroupFiller fill = [&](DialogTest::TestControl&, HevKrParUI& group, HevKrParList&) {
            plane = HevKrUIControl::CreateList(HevKrWString(u"Plane"));
            orientation = HevKrUIControl::CreateList(HevKrWString(u"Orientation"));
            const std::pair<const char16_t*, const std::vector<double>*> planeValues[] = {
                {u"PlaneNormal", &planeNormal}, {u"PlaneXDir", &planeX}};
            const std::pair<const char16_t*, const std::vector<double>*> oriValues[] = {{u"OriNormal", &oriNormal},
                                                                                        {u"OriXDir", &oriX}};
            for (const auto& [name, value] : planeValues) {
                auto made = DialogTest::MakeValue(name, HevKrParKindDirection);
                made->SetDoubles(*value);
                plane->AddParameter(made);
            }
            for (const auto& [name, value] : oriValues) {
                auto made = DialogTest::MakeValue(name, HevKrParKindDirection);
                made->SetDoubles(*value);
                orientation->AddParameter(made);
            }
            group.AddParameter(plane);
            group.AddParameter(orientation);
        };
        DialogTest::TestDialog d(false, fill);
        d.control->CopyOrientation(HevKrWString(c.name), HevKrWString(c.other), c.toPlane);
        // A value that is not found gives an empty vector, which then fails the comparison instead
        // of ending the test with a null access.
        auto doubles = [](HevKrParList* list, const char16_t* name) {
            HevKrRefPtr<HevKrParValue> value;
            list->FindValue(HevKrWString(name), value, -1);
            return value ? value->GetDoubles() : std::vector<double>();
        };
        // Labels a failure with the direction and the expected changes, for example "to plane p-"
        // for the third row.
        SCOPED_TRACE(std::string(c.toPlane ? "to plane " : "to orientation ") + (c.planeChanged ? "p" : "-") +
                     (c.orientationChanged ? "o" : "-"));
        EXPECT_EQ(doubles(plane.Get(), u"PlaneNormal"), c.planeChanged ? oriNormal : planeNormal);
        EXPECT_EQ(doubles(plane.Get(), u"PlaneXDir"), c.planeChanged ? oriX : planeX);
        EXPECT_EQ(doubles(orientation.Get(), u"OriNormal"), c.orientationChanged ? planeNormal : oriNormal);
        EXPECT_EQ(doubles(orientation.Get(), u"OriXDir"), c.orientationChanged ? planeX : oriX);
    }
}

// The first replacement object's sub-references are one per face of the
// B-rep, each on the same host object; an empty input gives none.
TEST(UIControl, ReplacementSubReferencesAreTheFirstObjectsFaces) {
    CRhinoDoc* doc = zh::App::NewDocument();
    const OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const CRhinoObject* object = doc->AddBrepObject(*box.brep);
    ASSERT_NE(object, nullptr);
    // A second object with the same geometry. Its faces cannot be told apart by shape, so the
    // pointer comparison at the end is what shows that the first object was used.
    const CRhinoObject* other = doc->AddBrepObject(*box.brep);
    // The hidden "ReplaceInput" every dialog group has.
    DialogTest::TestDialog d;
    HevKrRefPtr<HevKrFeatureInput> replace(
        dynamic_cast<HevKrFeatureInput*>(d.Group()->FindParameter(HevKrWString(u"ReplaceInput"), -1).Get()));
    ASSERT_TRUE(replace);
    // Starts with an entry on purpose: with nothing picked the function has to empty the list, not
    // just add nothing to it.
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> subs{HevKrFeatureInfo::FromObject(other)};
    d.control->GetReplacementSubInfos(subs);
    EXPECT_TRUE(subs.empty());

    replace->SetFeatureInfos({HevKrFeatureInfo::FromObject(object), HevKrFeatureInfo::FromObject(other)});
    d.control->GetReplacementSubInfos(subs);
    // Two objects are picked, but the size matches the face count of one B-rep, so the second
    // contributes nothing.
    ASSERT_EQ(subs.size(), static_cast<std::size_t>(box.brep->m_F.Count()));
    for (const auto& sub : subs) {
        ASSERT_TRUE(sub);
        EXPECT_EQ(sub->GetObject(), object);
    }
}

namespace CPlanesTestSupport {
// Gives the index of the construction plane with this name after a reload; the test below treats a
// negative result as not found.
int ReloadAndFind(const HevKrWString& name);
}

// Items picked on a named construction plane show the plane's name as it
// is now; items on no plane keep theirs.
TEST(UIControl, ConstructionPlaneNamesFollowTheirPlanes) {
    CRhinoDoc* doc = zh::App::NewDocument();
    ON_3dmConstructionPlane named;
    named.m_name = ON_wString(u"Front A");
    const int namedIndex = doc->Properties().AddNamedConstructionPlane(named);
    ASSERT_GE(namedIndex, 0);
    // Two indices are in play and must not be mixed: namedIndex is the place in the document's
    // table of named planes, while this one is what the picked items store.
    const int index = CPlanesTestSupport::ReloadAndFind(HevKrWString(u"Front A"));
    ASSERT_GE(index, 0);

    const CRhinoObject* first = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    const CRhinoObject* second = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 1, 0), ON_3dPoint(1, 1, 0)));
    HevKrRefPtr<HevKrFeatureInput> input;
    const DialogTest::GroupFiller fill = [&](DialogTest::TestControl&, HevKrParUI& group, HevKrParList&) {
        input = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Points"), 25, 0, false, true);
        group.AddParameter(input);
    };
    DialogTest::TestDialog d(false, fill);
    input->SetFeatureInfos({HevKrFeatureInfo::FromObject(first), HevKrFeatureInfo::FromObject(second)});
    ASSERT_EQ(input->GetItems().size(), 2u);
    // The first item is tied to the plane by its index, the second gets -1 for no plane. The first
    // takes the name "Front A" straight away.
    input->GetItems()[0]->SetPickPoint(Krx3DPoint(1, 2, 3), true, false, index);
    input->GetItems()[1]->SetPickPoint(Krx3DPoint(4, 5, 6), false, false, -1);
    const HevKrWString looseName = input->GetItems()[1]->GetName();
    EXPECT_EQ(input->GetItems()[0]->GetName(), HevKrWString(u"Front A"));

    named.m_name = ON_wString(u"Front B");
    ASSERT_TRUE(doc->Properties().ModifyNamedConstructionPlane(namedIndex, named));
    // The index has to survive renaming, because the item refers to its plane by index; the reload
    // makes the new name known before the items are refreshed.
    ASSERT_EQ(CPlanesTestSupport::ReloadAndFind(HevKrWString(u"Front B")), index);
    d.control->RefreshCPlaneNames();
    EXPECT_EQ(input->GetItems()[0]->GetName(), HevKrWString(u"Front B"));
    EXPECT_EQ(input->GetItems()[1]->GetName(), looseName);
    // Both flags start as the opposite of what is expected, so the test passes only if
    // GetPickPoint writes them. Refreshing names must leave the point and the two key states as
    // they were set.
    Krx3DPoint point;
    bool control = false;
    bool shift = true;
    ASSERT_TRUE(input->GetItems()[0]->GetPickPoint(point, control, shift));
    EXPECT_EQ(point.DistanceTo(Krx3DPoint(1, 2, 3)), 0.0);
    EXPECT_TRUE(control);
    EXPECT_FALSE(shift);
}

TEST(UIControl, CopyValuesBetweenLists) {
    auto from = HevKrUIControl::CreateList(HevKrWString(u"From"));
    auto to = HevKrUIControl::CreateList(HevKrWString(u"To"));
    // The second argument of MakeValue is the kind of value: in this test 0 holds a bool, 1 an
    // int, 3 a double and 23 a list of strings.
    auto flag = DialogTest::MakeValue(u"Flag", 0);
    flag->SetBool(true);
    auto count = DialogTest::MakeValue(u"Count", 1);
    count->SetInt(7);
    auto size = DialogTest::MakeValue(u"Size", 3);
    size->SetDouble(2.25);
    auto names = DialogTest::MakeValue(u"Names", 23);
    // The entry "b;c" has to arrive as one entry; a copy that joined and split the list at
    // semicolons would give three.
    names->SetStdStrings({"a", "b;c"});
    for (auto v : {flag, count, size, names}) {
        from->AddParameter(v);
    }
    // The targets have other names than the sources, so each copy has to use both names it is
    // given.
    for (auto v : {DialogTest::MakeValue(u"Flag2", 0), DialogTest::MakeValue(u"Count2", 1), DialogTest::MakeValue(u"Size2", 3), DialogTest::MakeValue(u"Names2", 23)}) {
        to->AddParameter(v);
    }
    HevKrUIControl::CopyBoolValue(from.Get(), HevKrWString(u"Flag"), to.Get(), HevKrWString(u"Flag2"));
    HevKrUIControl::CopyIntValue(from.Get(), HevKrWString(u"Count"), to.Get(), HevKrWString(u"Count2"));
    HevKrUIControl::CopyDoubleValue(from.Get(), HevKrWString(u"Size"), to.Get(), HevKrWString(u"Size2"));
    HevKrUIControl::CopyStringListValue(from.Get(), HevKrWString(u"Names"), to.Get(), HevKrWString(u"Names2"));
    EXPECT_TRUE(to->GetBool(HevKrWString(u"Flag2")));
    EXPECT_EQ(to->GetInt(HevKrWString(u"Count2")), 7);
    EXPECT_DOUBLE_EQ(to->GetDouble(HevKrWString(u"Size2")), 2.25);
    EXPECT_EQ(to->GetValue(HevKrWString(u"Names2"))->GetStdStrings(), (std::vector<std::string>{"a", "b;c"}));
    // Missing source or target: nothing happens.
    HevKrUIControl::CopyIntValue(from.Get(), HevKrWString(u"Missing"), to.Get(), HevKrWString(u"Count2"));
    HevKrUIControl::CopyIntValue(nullptr, HevKrWString(u"Count"), to.Get(), HevKrWString(u"Count2"));
    HevKrUIControl::CopyIntValue(from.Get(), HevKrWString(u"Count"), nullptr, HevKrWString(u"Count2"));
    // Still 7 from the copy above: a missing source value must not write a 0 over the target.
    EXPECT_EQ(to->GetInt(HevKrWString(u"Count2")), 7);
}

TEST(UIControl, PlaneSelectionPromptFollowsThePlaneMode) {
    // Installed before the dialog links the plane value, because the test sets the plane mode
    // through the value's tool attribute and so needs it to exist.
    HevKrInstallParUIAttrMaker();
    struct Case {
        int planeMode;
        const char16_t* prompt;
        int kind;
    };
    // Mode 0 comes last, so the test also covers the way back to the prompt the input started
    // with, after two other prompts have been set.
    const Case cases[] = {{1, u"PointForPlaneSelection", 4}, {2, u"PlaneOrPointSelection", 3}, {0, u"PlaneSelection", 2}};
    const DialogTest::GroupFiller fill = [](DialogTest::TestControl& control, HevKrParUI&, HevKrParList& op) {
        op.AddParameter(HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Plane"), 3, true, true, false, 8));
        control.LinkParameter(&op, HevKrWString(u"Plane"), nullptr, true);
    };
    DialogTest::TestDialog d(false, fill);
    const HevKrRefPtr<HevKrParUIValue> plane = d.Group()->GetUIValue(HevKrWString(u"Plane"));
    ASSERT_TRUE(plane);
    ASSERT_NE(plane->GetToolAttr(), nullptr);
    const HevKrRefPtr<HevKrParBase> found = d.Group()->FindParameter(HevKrWString(u"Plane_Sel"), -1);
    auto* input = dynamic_cast<HevKrParUISelInfo*>(found.Get());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetPrompt(), HevKrWString(u"PlaneSelection"));
    for (const Case& c : cases) {
        // Setting the mode changes only the attribute; the call that follows carries it over to
        // the prompt and the selection kind. In all three modes exactly one pick is asked for, as
        // the minimum and maximum of 1 show.
        plane->GetToolAttr()->SetPlaneSelectionMode(c.planeMode);
        d.control->UpdatePlaneSelectionPrompt(plane.Get());
        EXPECT_EQ(input->GetPrompt(), HevKrWString(c.prompt)) << c.planeMode;
        EXPECT_EQ(input->GetSelectionKind(), c.kind) << c.planeMode;
        EXPECT_EQ(input->GetMinimumCount(), 1);
        EXPECT_EQ(input->GetMaximumCount(), 1);
    }
    // A value without its selection input changes nothing.
    d.control->UpdatePlaneSelectionPrompt(d.Group()->GetUIValue(HevKrWString(u"Radius")).Get());
    // A null value is accepted and ignored, so callers may pass on a lookup that found nothing.
    d.control->UpdatePlaneSelectionPrompt(nullptr);
}

TEST(UIControl, RestoreDefaultsResetsConnectedValuesAndReportsTheChanged) {
    HevKrRefPtr<HevKrParUIValue> connected;
    HevKrRefPtr<HevKrParUIValue> loose;
    const DialogTest::GroupFiller fill = [&](DialogTest::TestControl&, HevKrParUI& group, HevKrParList&) {
        connected = DialogTest::MakeValue(u"Connected", 3);
        connected->SetDefaultDouble(1.0);
        loose = DialogTest::MakeValue(u"Loose", 3);
        loose->SetDefaultDouble(1.0);
        group.AddParameter(connected);
        group.AddParameter(loose);
    };
    DialogTest::TestDialog d(false, fill);
    d.dialog->Setup(false, nullptr, false);
    // These two status steps make the value count as bound. The other value has the same default,
    // 1.0, and is set to the same 4.0, so the status is the only difference between them.
    connected->SetStatus(1);
    connected->SetStatus(2);
    connected->SetDouble(4.0);
    loose->SetDouble(4.0);
    d.control->calls.clear();
    HevKrUIRestoreDefaultsEvent event;
    // The event goes out through the global options and not to this dialog directly; the dialog's
    // group hears it as a listener.
    HevKrGlobalOptions::Instance()->Publish(event, 0);
    EXPECT_DOUBLE_EQ(connected->GetDouble(), 1.0);
    EXPECT_DOUBLE_EQ(loose->GetDouble(), 4.0) << "only values a widget or tool is bound to";
    // One value went from 4.0 back to 1.0, so the controller gets one call, marked as changed. The
    // loose value is neither reset nor reported.
    ASSERT_EQ(d.control->calls.size(), 1u);
    EXPECT_TRUE(d.control->calls[0].changed);
    EXPECT_EQ(d.control->calls[0].id, connected->GetFirstId());
}

// Two inputs of the same kind are linked and only one is highlighted, so the highlight alone
// explains the different results.
TEST(UIControl, OnlyHighlightedInputsAskForAHiddenFeatureUpdate) {
    const DialogTest::GroupFiller fill = [](DialogTest::TestControl& control, HevKrParUI&, HevKrParList& op) {
        op.AddParameter(HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Shown"), 25, 0, false, true));
        op.AddParameter(HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Plain"), 25, 0, false, true));
        control.LinkParameter(&op, HevKrWString(u"Shown"));
        control.LinkParameter(&op, HevKrWString(u"Plain"));
    };
    DialogTest::TestDialog d(false, fill);
    d.dialog->Setup(false, nullptr, true);
    const HevKrRefPtr<HevKrParBase> shown = d.Group()->FindParameter(HevKrWString(u"Shown"), -1);
    auto* input = dynamic_cast<HevKrFeatureInput*>(shown.Get());
    ASSERT_NE(input, nullptr);
    input->SetHighlighted(true);
    ASSERT_TRUE(input->IsHighlighted());

    // Initialisation leaves this request switched on, so it is cleared before the changes are
    // tried.
    d.control->SetHiddenFeatureUpdateNeeded(false);
    d.ChangeFromUI(u"Plain");
    EXPECT_FALSE(d.control->IsHiddenFeatureUpdateNeeded());
    d.ChangeFromUI(u"Shown");
    EXPECT_TRUE(d.control->IsHiddenFeatureUpdateNeeded());

    // The first parameter-side change collects the highlights, once.
    EXPECT_FALSE(d.control->AreHighlightsCollected());
    HevKrRefPtr<HevKrParUI> group(d.Group());
    group->UpdateDependencies(IdOf(d.Group(), u"Radius"), false);
    EXPECT_TRUE(d.control->AreHighlightsCollected());
}

namespace {

// The resolved prompt is the key's text in the controller's message group;
// a key the group lacks, or no key, leaves the prompt as it was.
TEST(UIControl, SelectionPromptTakesTheTextOfItsKey) {
    const std::filesystem::path oldFolder = GetNlsFolder();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("orvane-prompt-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream file(folder / "ZorDlgPromptTest.ZorNls", std::ios::binary);
        // The bytes C3 A4 are the UTF-8 form of U+00E4, so the text also checks that the file is
        // read as UTF-8: two bytes must become one character.
        file << "PickCurve=\"Pick a curve \xC3\xA4\"\r\n";
    }
    SetNlsFolder(folder);
    DialogTest::TestDialog d;
    auto input = HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(u"Picked"), 25, true);
    // The group is chosen first, since SetSelectionPrompt looks the key up in the group that is
    // current for the controller.
    d.control->SetMessageGroup(HevKrString("ZorDlgPromptTest"));
    d.control->SetSelectionPrompt(input.Get(), "PickCurve");
    EXPECT_TRUE(input->GetPromptText() == HevKrWString(u"Pick a curve \u00e4"));
    // An unknown key, a null key, an empty key and a null input follow one another; the text set
    // before must still be there after all four, not blanked and not replaced by the key.
    d.control->SetSelectionPrompt(input.Get(), "NoSuchKeyInTheGroup");
    d.control->SetSelectionPrompt(input.Get(), nullptr);
    d.control->SetSelectionPrompt(input.Get(), "");
    d.control->SetSelectionPrompt(nullptr, "PickCurve");
    EXPECT_TRUE(input->GetPromptText() == HevKrWString(u"Pick a curve \u00e4"));
    SetNlsFolder(oldFolder);
    std::filesystem::remove_all(folder);
}

// Visibility of host objects as a host would keep it: hidden objects by
// their serial, with every SetVisible recorded.
struct HiddenObjects {
    std::vector<int> hidden;
    // Gets an entry for each SetVisible(true), even if the object was not hidden, so a needless
    // call is visible to the test as well.
    std::vector<int> shown;
};

class DisplayDouble : public HevKrFeatDispPropertiesImpl {
public:
    // The state is shared by all doubles and not owned, so it has to outlive them; the serial
    // tells which object this one speaks for.
    DisplayDouble(HiddenObjects* state, int serial) : m_state(state), m_serial(serial) {}
    bool IsVisible(bool& visible, int) override {
        // An object counts as visible unless its serial is in the hidden list, so a test needs to
        // list just the hidden ones.
        visible = std::find(m_state->hidden.begin(), m_state->hidden.end(), m_serial) == m_state->hidden.end();
        return true;
    }
    void SetVisible(bool visible) override {
        if (visible) {
            m_state->hidden.erase(std::remove(m_state->hidden.begin(), m_state->hidden.end(), m_serial),
                                  m_state->hidden.end());
            m_state->shown.push_back(m_serial);
        }
    }

private:
    HiddenObjects* m_state;
    int m_serial;
};

// A change of an input with the hide flag shows its hidden objects again and
// records them once; a highlighted input ignores the flag; objects picked by
// the user are left alone.
TEST(UIControl, HiddenInputsRevealTheirHiddenObjects) {
    CRhinoDoc* doc = zh::App::NewDocument();
    const ON_LineCurve first(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    const ON_LineCurve second(ON_3dPoint(0, 1, 0), ON_3dPoint(1, 1, 0));
    const CRhinoObject* a = doc->AddCurveObject(first);
    const CRhinoObject* b = doc->AddCurveObject(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    HiddenObjects state;
    // The maker is a global setting: from here on, display properties made for a reference are
    // doubles that work on the local state. A null reference gets the serial -1.
    HevKrFeatDispProperties::SetMaker([&state](const HevKrRefPtr<HevKrFeatureInfo>& reference) {
        return std::unique_ptr<HevKrFeatDispPropertiesImpl>(
            new DisplayDouble(&state, reference ? reference->GetRuntimeSerialNumber() : -1));
    });
    const HevKrRefPtr<HevKrFeatureInfo> infoA = HevKrFeatureInfo::FromObject(a);
    const HevKrRefPtr<HevKrFeatureInfo> infoB = HevKrFeatureInfo::FromObject(b);
    state.hidden = {infoA->GetRuntimeSerialNumber()};

    DialogTest::TestDialog d;
    auto input = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Hidden"), 25, 1, false, true);
    input->SetFeatureInfos({infoA, infoB});
    input->SetHiddenFlag(true);
    // Called directly with true for "changed", so no Setup or change from the dialog is needed.
    d.control->HandleCommonParameter(true, input.Get());
    // Both objects are in the input, but only the first was hidden. The second must not appear
    // here, since it was visible all along.
    EXPECT_EQ(state.shown, std::vector<int>{infoA->GetRuntimeSerialNumber()});
    ASSERT_EQ(input->GetRevealedObjects().size(), 1u);
    EXPECT_TRUE(input->GetRevealedObjects().front()->IsSameObject(infoA.Get()));
    // Hidden again and changed again: still recorded once.
    state.hidden = {infoA->GetRuntimeSerialNumber()};
    d.control->HandleCommonParameter(true, input.Get());
    EXPECT_EQ(input->GetRevealedObjects().size(), 1u);
    // Without a change nothing is shown.
    state.hidden = {infoB->GetRuntimeSerialNumber()};
    // Cleared because the two earlier calls have left entries; an empty list afterwards then
    // speaks for the unchanged call alone.
    state.shown.clear();
    d.control->HandleCommonParameter(false, input.Get());
    EXPECT_TRUE(state.shown.empty());

    // The hide flag is ignored while an input is highlighted.
    auto highlighted = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Shown"), 25, 1, true, true);
    // The highlight has to be set before the flag here, because the check is that SetHiddenFlag is
    // refused on an input that is already highlighted.
    highlighted->SetHighlighted(true);
    highlighted->SetHiddenFlag(true);
    EXPECT_FALSE(highlighted->GetHiddenFlag());
    // Without the flag an input records nothing.
    auto plain = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Plain"), 25, 1, false, true);
    // The list is handed over directly, yet it stays empty: without the hide flag the input does
    // not accept revealed objects.
    plain->SetRevealedObjects({infoA});
    EXPECT_TRUE(plain->GetRevealedObjects().empty());

    // A selection whose objects the user picked keeps them hidden.
    auto picked = HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(u"Picked"), 25, true);
    picked->SetFeatureInfos({infoB});
    picked->SetHiddenFlag(true);
    // The second object is still hidden from the step before, so an empty shown list means that it
    // was left alone and not that it was visible anyway.
    picked->NotifySelectionDone(true, false, false, false, false);
    d.control->HandleCommonParameter(true, picked.Get());
    EXPECT_TRUE(state.shown.empty());
    EXPECT_TRUE(picked->GetRevealedObjects().empty());
    // The maker's lambda refers to the local state, so it is taken out before that state goes out
    // of scope.
    HevKrFeatDispProperties::SetMaker(nullptr);
}

}  // namespace
