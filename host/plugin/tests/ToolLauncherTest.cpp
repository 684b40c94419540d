// A host tool command reaches its tool through the command starter, and the
// starter's events reach the command's UI wrapper.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/plugin/ZorBaseCommand.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorToolLauncher.h"
#include "host/plugin/ZorUiCommands.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "PlugInTestSupport.h"

namespace {

// Walks the registered commands and returns the first whose English name matches exactly, or null
// when none does, so callers test the pointer before using it.
ZorBaseCommand* CommandNamed(const std::u16string& english) {
    for (ZorBaseCommand* command : ZorCommandList()) {
        if (command->EnglishName() == english) return command;
    }
    return nullptr;
}

// Counts the printed lines that contain the text, not its occurrences: each line adds 0 or 1. The
// printed texts are not cleared in this test, so counts run up over the whole child.
int PrintedCount(const std::string& text) {
    int count = 0;
    for (const std::u16string& line : zh::App::PrintedTexts()) {
        count += zh::Utf16ToUtf8(line).find(text) != std::string::npos;
    }
    return count;
}

// Makes no command: enough to see the starter reached.
class NullCreator : public HevKrCommandCreator {
public:
    // The counter belongs to the caller and is only pointed at, so it must outlive the creator.
    NullCreator(const HevKrWString& label, int* creates) : HevKrCommandCreator(HevKrWString(u"Fillet"), label), m_creates(creates) {}
    HevKrRefPtr<HevKrCommand> Create() override {
        // The count goes up before the null command is returned. The launch below still has to
        // answer success, so a null command is no failure there.
        ++*m_creates;
        return HevKrRefPtr<HevKrCommand>();
    }

private:
    int* m_creates;
};

void PublishFromStarter(bool started, const char* name) {
    HevKrCommandStarter& starter = HevKrCommandStarter::Instance();
    if (started) {
        starter.Publish(HevKrCommandStarter::CommandStarted(HevKrString(name)), 0);
    } else {
        starter.Publish(HevKrCommandStarter::CommandStoped(HevKrString(name)), 0);
    }
}

// Runs as the body of a child process and never returns: each way out goes through FinishChild.
// Failed checks are gathered in one report, so one run shows all of them; only a missing plug-in
// or Fillet command ends it early.
[[noreturn]] void LauncherChild() {
    const std::filesystem::path folder = PlugInTest::FreshFolder("zplug-launcher");
    ::setenv("APPDATA", (folder / "appdata").c_str(), 1);
    std::filesystem::create_directories(folder / "appdata" / "ZorSettings");
    ::unsetenv("ORVANE_LIGHT");
    ::unsetenv("ZOR_SRC_DIR");
    std::string report;
    const auto check = [&report](bool ok, const std::string& what) {
        if (!ok) report += what + "\n";
    };
    ZorPlugIn plugIn;
    if (!zh::LoadPlugIn(plugIn).loaded) PlugInTest::FinishChild("load failed");
    ZorBaseCommand* fillet = CommandNamed(u"Fillet");
    if (fillet == nullptr) PlugInTest::FinishChild("no Fillet command");

    // No tool offered: the command says so and fails.
    check(fillet->ExecuteCommand(CRhinoCommandContext()) == CRhinoCommand::failure, "failure without the tool");
    check(PrintedCount("Fillet: not available yet") == 1, "message without the tool");

    // A tool offered: its creator goes to the starter with the command's
    // dialog factory, and the command succeeds.
    int makes = 0;
    // Both counters are changed through references held by the registered lambda and its creator.
    // Makes counts creators built, creates counts commands asked of them.
    int creates = 0;
    bool sameFactory = false;
    check(RegisterToolCreator(u"Fillet", [&](const HevKrWString& label, const std::shared_ptr<HevKrUiDlgFactory>& f) {
              ++makes;
              sameFactory = f == GetCommandDialogFactory();
              return std::make_unique<NullCreator>(label, &creates);
          }),
          "registered");
    check(!RegisterToolCreator(u"Fillet", [](const HevKrWString&, const std::shared_ptr<HevKrUiDlgFactory>&) {
              return std::unique_ptr<HevKrCommandCreator>();
          }),
          "a second offer under the name is refused");
    check(fillet->ExecuteCommand(CRhinoCommandContext()) == CRhinoCommand::success, "success with the tool");
    check(makes == 1 && creates == 1 && sameFactory, "creator made and started once");
    // The count is still the 1 from the first run without a tool; a 2 would mean that the
    // successful run printed the message as well.
    check(PrintedCount("Fillet: not available yet") == 1, "no second message");
    // Another tool is still missing.
    ZorBaseCommand* other = nullptr;
    // Picks the first category 3 command other than Fillet that has no creator. If each one has a
    // tool, other stays null and this step is skipped.
    for (ZorBaseCommand* c : ZorCommandList()) {
        if (c != fillet && c->CommandCategory() == 3 && !HasToolCreator(c->EnglishName())) {
            other = c;
            break;
        }
    }
    if (other != nullptr) {
        other->ExecuteCommand(CRhinoCommandContext());
        check(PrintedCount(zh::Utf16ToUtf8(other->EnglishName()) + ": not available yet") == 1, "other tool missing");
    }

    // The starter's events check and uncheck the command's UI wrapper.
    auto* wrapper = dynamic_cast<ZorCheckableUiCommand*>(
        HevKrUiCommandList::GetInstance().FindCommand(fillet->CategoryPath()).Get());
    check(wrapper != nullptr && !wrapper->IsChecked(), "wrapper unchecked");
    if (wrapper != nullptr) {
        PublishFromStarter(true, "Fillet");
        check(wrapper->IsChecked(), "checked while the tool runs");
        // Start and stop are both sent for Blend while Fillet is checked: a wrapper that ignored
        // the name would be unchecked by the stop.
        PublishFromStarter(true, "Blend");
        PublishFromStarter(false, "Blend");
        check(wrapper->IsChecked(), "another tool's events leave it");
        PublishFromStarter(false, "Fillet");
        check(!wrapper->IsChecked(), "unchecked once stopped");
    }

    // Unloaded: the launcher and the event bridge are gone.
    zh::UnloadPlugIns();
    // The Fillet creator is still registered here, so the failure comes from the unloading and not
    // from a missing tool.
    check(fillet->ExecuteCommand(CRhinoCommandContext()) == CRhinoCommand::failure, "failure after unload");
    if (wrapper != nullptr) {
        PublishFromStarter(true, "Fillet");
        // The wrapper was left unchecked above, so a start event that still got through would show
        // as checked.
        check(!wrapper->IsChecked(), "no events after unload");
    }
    // The registered lambda refers to local variables of this function, so it is withdrawn before
    // the child finishes.
    UnregisterToolCreator(u"Fillet");
    PlugInTest::FinishChild(report);
}

TEST(ToolLauncher, ToolCommandsStartThroughTheStarterAndFollowItsEvents) {
    PlugInTest::UseFreshChildren();
    // The environment changes, the loaded plug-in and the registered tool stay inside the child
    // and cannot reach other tests.
    EXPECT_EXIT(LauncherChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
