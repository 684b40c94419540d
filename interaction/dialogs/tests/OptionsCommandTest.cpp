// The options command started as a host command starts it, through the
// command starter, on the headless dialog window: what it makes (a new
// options operator every time, the title, the dialog asked of the factory,
// the controller and its group), and what its end does with the options:
// Cancel gives every edited option back, OK keeps it, and no analysis is
// left in the analysis manager.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "features/other/RynOptionsOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIOptionsCtrl.h"
#include "interaction/dialogs/RynOptionsCmd.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Runs the options command through the command starter, once with a recording factory to see what
// it asks for and then on a headless window to see what its buttons do to the global options.
// Input goes in through Press as window items, while results are read back from the
// HevKrGlobalOptions singleton and not from the dialog. That singleton outlives a single command,
// so values kept by one run are the starting values of the next.
HevKrWString OptCmdW(const char16_t* text) { return HevKrWString(text); }

// Looks the option up anew at each call. The callers dereference the result at once, so the name
// has to be an existing option.
HevKrRefPtr<HevKrParUIValue> OptCmdGlobal(const char16_t* name) {
    return HevKrGlobalOptions::Instance()->GetOption(OptCmdW(name));
}

class OptionsCommandTest : public FeatureCommandTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        SetNlsFolder(FeatureCommandTest::Messages("english"));
    }
    // The factory is captured by value, so the creator holds its own share of it. It may be null,
    // as in the Cancel and OK test.
    HevKrRefPtr<HevKrCommand> StartOptions(const std::shared_ptr<HevKrUiDlgFactory>& factory) {
        return StartNamed(u"Options", [factory] { return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynOptionsCmd>(factory).Get()); });
    }
    // The kind "set" writes value into the field called name; any other kind is sent as a dialog
    // item, such as a button, with value left empty. The returned flag is the window's own answer,
    // taken before the idle work runs, but that work is finished when the caller goes on.
    static bool Press(HevKrUiDlgHeadless* window, const char* kind, const std::string& name,
                      const std::string& value = std::string()) {
        zh::InputItem item;
        item.kind = std::string(kind) == "set" ? zh::InputKind::Set : zh::InputKind::Dialog;
        item.name = name;
        item.value = value;
        const bool taken = window->OnDialogItem(item);
        zh::App::RunIdle();
        return taken;
    }
    bool IsRunning() const { return static_cast<bool>(HevKrCommandStarter::Instance().FindCommand(OptCmdW(u"Options"))); }
};

TEST_F(OptionsCommandTest, AFreshCommandMakesItsOperatorTitleDialogAndController) {
    // The set names the forms this factory knows, here the one the command is going to ask for.
    auto factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{"ZorOptions"});
    HevKrRefPtr<HevKrCommand> command = StartOptions(factory);
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->IsAnalysisCommand());
    auto* op = dynamic_cast<RynOptionsOperator*>(command->GetBuildOperator());
    ASSERT_NE(op, nullptr);
    // Compared as pointers: the command must expose the operator's own list, not an equal copy.
    EXPECT_EQ(command->GetParameterList(), op->GetParameterList());
    EXPECT_EQ(command->GetTitle(), OptCmdW(u"Options"));
    ASSERT_EQ(factory->requests.size(), 1u);
    const DialogTest::DialogRequest& request = factory->requests.front();
    EXPECT_EQ(request.qtName, "ZorOptions");
    EXPECT_EQ(request.name, "ZorOptions");
    EXPECT_EQ(request.messageTable, "ZorOptionsDlgWnd");
    EXPECT_EQ(request.iconPath, ":/icons/commands/Options.svg");
    EXPECT_EQ(request.buttons, 0x03);
    HevKrUIDialogModel* dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    auto* controller = dynamic_cast<RynUIOptionsCtrl*>(dialog->GetController());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetMessageGroup(), HevKrString("ZorOptionsDlgWnd"));
    EXPECT_EQ(dialog->GetGroup()->GetName(), OptCmdW(u"RynOptions"));
    EXPECT_EQ(dialog->GetGroup()->GetLinkedList(), op->GetParameterList());
    EndNamed(u"Options");
    // A second run makes a new operator.
    auto again = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{"ZorOptions"});
    HevKrRefPtr<HevKrCommand> second = StartOptions(again);
    ASSERT_TRUE(second);
    // The first operator is only compared by address here, after its command has ended; it is not
    // dereferenced any more.
    EXPECT_NE(second->GetBuildOperator(), op);
    EndNamed(u"Options");
}

TEST_F(OptionsCommandTest, CancelGivesTheOptionsBackAndOkKeepsThem) {
    // Both baselines are read before the first run, so the test does not depend on what they
    // happen to be. GumballSize has no such baseline and is expected to start at 25.
    const double tolerance = OptCmdGlobal(u"PointTolerance")->GetDouble();
    const int analyses = HevKrAnalysisManager::Instance().GetAnalysisCount();
    struct Run {
        const char* button;
        bool kept;
    };
    // Cancel has to come first. After an OK run PointTolerance stays at 0.005, so a following
    // Cancel would give back 0.005 and not the tolerance read above.
    for (const Run& run : {Run{"Cancel", false}, Run{"OK", true}}) {
        SCOPED_TRACE(run.button);
        HevKrRefPtr<HevKrCommand> command = StartOptions(nullptr);
        ASSERT_TRUE(command);
        HevKrUiDlgHeadless* window = WindowOf(DialogOf(command));
        ASSERT_NE(window, nullptr);
        // The field is called ToleranceG0 while the option it edits is PointTolerance.
        EXPECT_TRUE(Press(window, "set", "ToleranceG0", "0.005"));
        EXPECT_TRUE(Press(window, "set", "GumballSize", "40"));
        // At once, before the dialog closes.
        EXPECT_EQ(OptCmdGlobal(u"PointTolerance")->GetDouble(), 0.005);
        EXPECT_EQ(OptCmdGlobal(u"GumballSize")->GetDouble(), 40.0);
        EXPECT_TRUE(Press(window, "dialog", run.button));
        // The button itself must have ended the command, which is why this test makes no EndNamed
        // call.
        EXPECT_FALSE(IsRunning());
        EXPECT_EQ(OptCmdGlobal(u"PointTolerance")->GetDouble(), run.kept ? 0.005 : tolerance);
        EXPECT_EQ(OptCmdGlobal(u"GumballSize")->GetDouble(), run.kept ? 40.0 : 25.0);
        EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), analyses);
    }
}

}  // namespace
