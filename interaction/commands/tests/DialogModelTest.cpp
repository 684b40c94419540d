// The dialog model between its group, its controller, its presenter and the
// command: action buttons pressed by macro items, implicit actions, set-up,
// show and enable, settings, questions and the group going away first.
#include "model/features/HevKrSelectionRequest.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/tests/DialogTestSupport.h"
#include "model/features/HevKrParSettings.h"
#include "platform/host/ui/zh_input.h"

namespace {

bool RunMacro(const std::string& macro) { return zh::RunMacro(macro, "dialog-model"); }

// Settings that count their reads and writes.
struct SettingsLog {
    int reads = 0;
    int writes = 0;
};
class CountingSettings : public HevKrParSettings {
public:
    CountingSettings(HevKrParList* list, SettingsLog* log) : HevKrParSettings(list), m_log(log) {}
    bool LoadVariant(const HevKrWString&) override { return false; }
    bool ReadAll() override { return ++m_log->reads, true; }
    bool WriteAll() override { return ++m_log->writes, true; }

private:
    SettingsLog* m_log;
};
class ScopedSettings {
public:
    explicit ScopedSettings(SettingsLog* log) {
        HevKrParSettings::SetMaker(
            [log](HevKrParList* list) { return HevKrRefPtr<HevKrParSettings>(HevKrMakeRef<CountingSettings>(list, log)); });
    }
    ~ScopedSettings() { HevKrParSettings::SetMaker(nullptr); }
};

}  // namespace

TEST(DialogModel, MacroButtonsReachTheControllerBeforeTheCommand) {
    DialogTest::TestDialog d;
    d.dialog->Setup(false, nullptr, false);
    d.control->calls.clear();
    d.command->heard.clear();
    // Apply: the controller sees -2 first, then the command hears the Apply
    // with the mode and second flag cleared.
    ASSERT_TRUE(RunMacro("dialog Apply\n"));
    ASSERT_EQ(d.control->calls.size(), 1u);
    EXPECT_EQ(d.control->calls[0].id, -2);
    const auto applies = d.command->Of("HevKrUIApplyEvent");
    ASSERT_EQ(applies.size(), 1u);
    EXPECT_EQ(applies[0].mode, 0);
    EXPECT_FALSE(applies[0].secondFlag);
    EXPECT_EQ(applies[0].buildKind, 2);
    // Preview is an action too; Cancel is passed on untouched.
    d.control->calls.clear();
    ASSERT_TRUE(RunMacro("dialog Preview\ndialog Cancel\n"));
    ASSERT_EQ(d.control->calls.size(), 1u);
    EXPECT_EQ(d.control->calls[0].id, -2);
    EXPECT_EQ(d.command->Of("HevKrUIPreviewEvent").size(), 1u);
    EXPECT_EQ(d.command->Of("HevKrUICancelEvent").size(), 1u);
}

TEST(DialogModel, OkBuildsOnlyWhatIsLeftToApply) {
    struct Case {
        bool unapplied;
        bool variants;
        int buildKind;
    };
    const Case cases[] = {{false, false, 0}, {true, false, 2}, {false, true, 2}, {true, true, 2}};
    for (const Case& c : cases) {
        DialogTest::TestDialog d;
        d.dialog->Setup(false, nullptr, false);
        d.Group()->needsApply = c.unapplied;
        d.Group()->SetBool(HevKrWString(u"UseVariants"), c.variants);
        d.command->heard.clear();
        d.control->calls.clear();
        ASSERT_TRUE(RunMacro("dialog OK\n"));
        const auto oks = d.command->Of("HevKrUIOKEvent");
        ASSERT_EQ(oks.size(), 1u);
        EXPECT_EQ(oks[0].buildKind, c.buildKind) << c.unapplied << c.variants;
        EXPECT_TRUE(oks[0].firstFlag);
        ASSERT_EQ(d.control->calls.size(), 1u);
        EXPECT_EQ(d.control->calls[0].id, -3);
        // OK ends the use of variants.
        EXPECT_FALSE(d.Group()->GetBool(HevKrWString(u"UseVariants")));
    }
}

TEST(DialogModel, ImplicitApplyDuringAnApplyIsNotForwarded) {
    DialogTest::TestDialog d;
    d.dialog->Setup(false, nullptr, false);
    d.Group()->SetOkEnabled(true, true);
    // The controller asks for an implicit apply while it handles the Apply.
    d.control->reaction = [&](bool, int id, HevKrParBase*) {
        if (id == -2) {
            d.control->MarkUndoStep();
        }
    };
    d.command->heard.clear();
    ASSERT_TRUE(RunMacro("dialog Apply\n"));
    const auto applies = d.command->Of("HevKrUIApplyEvent");
    ASSERT_EQ(applies.size(), 1u);
    EXPECT_FALSE(applies[0].secondFlag) << "only the button's own Apply reaches the command";
    // Outside an action the same request reaches the command as an implicit
    // Apply, with the change's mode.
    d.control->reaction = [&](bool changed, int id, HevKrParBase*) {
        if (changed && id >= 0) {
            d.control->MarkUndoStep();
        }
    };
    d.command->heard.clear();
    d.ChangeFromUI(u"Radius", 3);
    const auto implicit = d.command->Of("HevKrUIApplyEvent");
    ASSERT_EQ(implicit.size(), 1u);
    EXPECT_TRUE(implicit[0].secondFlag);
    EXPECT_EQ(implicit[0].mode, 3);
    EXPECT_EQ(implicit[0].buildKind, 2);
    EXPECT_FALSE(implicit[0].name.empty());
}

TEST(DialogModel, SetupStartsTheSelectionOnlyOutsideEditMode) {
    struct Case {
        bool edit;
        bool selectNone;
        int selects;
        int code;
    };
    const Case cases[] = {{false, false, 1, 0}, {false, true, 1, -1}, {true, false, 0, 0}, {true, true, 0, 0}};
    for (const Case& c : cases) {
        DialogTest::TestDialog d(c.edit);
        d.command->heard.clear();
        d.dialog->Setup(false, nullptr, c.selectNone);
        const auto selects = d.command->Of("HevKrUIDlgSelectEvent");
        ASSERT_EQ(static_cast<int>(selects.size()), c.selects) << c.edit << c.selectNone;
        if (!selects.empty()) {
            EXPECT_EQ(selects[0].code, c.code);
        }
        // Either way the controller was initialised once and asked for the
        // first undo step.
        EXPECT_TRUE(d.control->IsInitialised());
        EXPECT_EQ(d.command->Of("HevKrUIUndoStepEvent").size(), 1u);
    }
}

TEST(DialogModel, ASelectionTheControllersInitialisationRanIsNotStartedAgain) {
    // A controller that starts its first input's selection while it is
    // initialised (the user then picks, or ends the pick with Escape): the
    // set-up does not ask for the first input a second time. A pick that
    // ended before the set-up does not count.
    struct Case {
        bool pickInInit;
        bool pickedBefore;
        int selects;
    };
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 0}, Case{false, true, 1}, Case{true, true, 1}}) {
        SCOPED_TRACE(testing::Message() << "pick in init " << c.pickInInit << ", picked before " << c.pickedBefore);
        DialogTest::TestDialog d;
        HevKrParUISelReq* request = d.control->GetSelectionRequest();
        ASSERT_NE(request, nullptr);
        if (c.pickedBefore) request->MarkPickCompleted();
        d.control->reaction = [&](bool, int id, HevKrParBase*) {
            if (id == -1 && c.pickInInit) request->MarkPickCompleted();
        };
        d.command->heard.clear();
        d.dialog->Setup(false, nullptr, false);
        EXPECT_EQ(static_cast<int>(d.command->Of("HevKrUIDlgSelectEvent").size()), c.selects);
        EXPECT_TRUE(d.control->IsInitialised());
    }
}

TEST(DialogModel, AClosedDialogIgnoresSetup) {
    DialogTest::TestDialog d;
    d.dialog->Disconnect();
    d.command->heard.clear();
    d.dialog->Setup(false, nullptr, false);
    EXPECT_TRUE(d.command->heard.empty());
    EXPECT_TRUE(d.dialog->IsClosed());
    EXPECT_EQ(d.dialog->GetParameterList(), nullptr);
    EXPECT_EQ(d.dialog->GetController(), nullptr);
}

TEST(DialogModel, ShowHideAndEnableReachPresenterAndTools) {
    DialogTest::TestDialog d;
    // Finishing set-up leaves the dialog hidden, its tools suppressed.
    EXPECT_FALSE(d.window->IsVisible());
    EXPECT_TRUE(d.tool->IsSuppressed());
    d.dialog->Show(true);
    EXPECT_TRUE(d.window->IsVisible());
    EXPECT_TRUE(d.dialog->IsShown());
    EXPECT_FALSE(d.tool->IsSuppressed());
    // Disabling disables window and tools, and does not hide.
    d.dialog->Enable(false);
    EXPECT_FALSE(d.window->IsEnabled());
    EXPECT_FALSE(d.tool->IsEnabled());
    EXPECT_TRUE(d.window->IsVisible());
    EXPECT_FALSE(d.tool->IsSuppressed());
    d.dialog->Enable(true);
    EXPECT_TRUE(d.tool->IsEnabled());
    d.dialog->Raise();
    EXPECT_EQ(d.window->GetRaiseCount(), 1);
    d.dialog->Show(false);
    EXPECT_TRUE(d.tool->IsSuppressed());
    EXPECT_EQ(d.window->GetRecord().back(), "hide");
}

TEST(DialogModel, SettingsAreReadOutsideEditModeAndWrittenOnlyWhenRemembered) {
    struct Case {
        bool edit;
        bool remember;
        int reads;
        int writes;
    };
    const Case cases[] = {{false, true, 1, 1}, {true, true, 0, 1}, {false, false, 0, 0}, {true, false, 0, 0}};
    for (const Case& c : cases) {
        SettingsLog log;
        ScopedSettings scoped(&log);
        DialogTest::TestDialog d(c.edit, nullptr, [&](HevKrParUI& group) { group.storeSettings = c.remember; });
        EXPECT_EQ(log.reads, c.reads) << c.edit << c.remember;
        d.dialog->SaveSettings();
        EXPECT_EQ(log.writes, c.writes) << c.edit << c.remember;
    }
}

TEST(DialogModel, GroupGoingFirstClosesTheDialog) {
    DialogTest::TestDialog d;
    HevKrRefPtr<HevKrParUI> group(d.Group());
    group->Invalidate();
    EXPECT_TRUE(d.dialog->IsClosed());
    EXPECT_EQ(d.dialog->GetParameterList(), nullptr);
    // Later calls see no group and do nothing.
    d.command->heard.clear();
    d.dialog->RefreshAndShow();
    d.dialog->SaveSettings();
    EXPECT_TRUE(d.dialog->ValidateSelection());
    EXPECT_EQ(d.dialog->AskQuestion("CancelQuestion", 0, 1), 0);
    EXPECT_TRUE(d.command->heard.empty());
}

TEST(DialogModel, QuestionsGoToTheInstalledUserOrAnswerZero) {
    DialogTest::TestDialog d;
    int answer = -7;
    EXPECT_EQ(HevKrUIDialogModel::AskUserQuestion(HevKrWString(u"Go on?"), 2, answer), 0);
    EXPECT_EQ(answer, 0);
    // A question the controller asks without a service is answered 0 too.
    EXPECT_EQ(d.dialog->AskQuestion("CancelQuestion", 0, 0), 0);

    std::vector<std::u16string> asked;
    DialogTest::ScopedUser user(2, &asked);
    EXPECT_EQ(HevKrUIDialogModel::AskUserQuestion(HevKrWString(u"Go on?"), 2, answer), 2);
    EXPECT_EQ(answer, 2);
    // Through the group: the answer comes back to the controller.
    EXPECT_EQ(d.dialog->AskQuestion("CancelQuestion", 0, 0), 2);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], u"Go on?");
    EXPECT_FALSE(asked[1].empty());
}

TEST(DialogModel, DispatchOffRefusesButtonsAndNotesTheMiss) {
    DialogTest::TestDialog d;
    d.dialog->GetElements()->SetDispatching(false);
    d.command->heard.clear();
    EXPECT_FALSE(d.presenter->PostButton(HevKrUiDlgButton::OK));
    EXPECT_TRUE(d.dialog->GetElements()->HasMissedEvent());
    EXPECT_TRUE(d.command->heard.empty());
    EXPECT_TRUE(d.control->calls.empty());
}

TEST(DialogModel, SameDialogMeansSameListName) {
    DialogTest::TestDialog d;
    auto same = HevKrMakeRef<HevKrUIList>(HevKrString("ZorDialogTest"));
    auto other = HevKrMakeRef<HevKrUIList>(HevKrString("ZorBlend"));
    EXPECT_TRUE(d.dialog->IsSameDialog(same.Get()));
    EXPECT_FALSE(d.dialog->IsSameDialog(other.Get()));
    EXPECT_FALSE(d.dialog->IsSameDialog(nullptr));
}
