// A macro's "action <path>" items while the plug-in is loaded: its handler
// executes the UI command of the path as a click on its menu entry does,
// refuses what is no command (the macro goes on), gives way to a handler put
// in place for a while (the workbench's) and comes back after it; the load
// installs it and the unload puts back what was there before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorCreateUiCommands.h"
#include "host/plugin/ZorMacroActions.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorToolCommandStart.h"
#include "host/plugin/ZorUiCommands.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/zh_input.h"
#include "PlugInTestSupport.h"

namespace {

const char* const kMacroActionsCount = "zorTestMacro/actions/Count";
const char* const kMacroActionsGreyed = "zorTestMacro/actions/Greyed";

class MacroActions : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("ORVANE_LIGHT");
        SetPlugInUuid(kZorPlugInGuid);
        RegisterCommands();
        ZorCreateUiCommandsZorPlugin::GetInstance();
        zh::App::NewDocument();
        zh::HeadlessQueue().Clear();
        zh::ClearInputLog();
        SetToolCommandLauncher([this](const std::u16string& name, const HevKrWString&,
                                      const std::shared_ptr<HevKrUiDlgFactory>&) {
            started.push_back(name);
            return true;
        });
        HevKrUiCommandList& registry = HevKrUiCommandList::GetInstance();
        registry.AddCommand(kMacroActionsCount,
                            HevKrMakeRef<HevKrUiCommandFunct>("Count", "", [this] { ++executed; }));
        const HevKrRefPtr<HevKrUiCommand> greyed =
            HevKrMakeRef<HevKrUiCommandFunct>("Greyed", "", [this] { ++executed; });
        greyed->SetEnabled(false);
        registry.AddCommand(kMacroActionsGreyed, greyed);
        // What the host had before the plug-in: a handler of the test's.
        zh::SetActionHandler([this](const std::string& path, std::string&) {
            seen.push_back("host:" + path);
            return true;
        });
        ZorInstallMacroActionHandler();
    }
    void TearDown() override {
        ZorRemoveMacroActionHandler();
        zh::SetActionHandler(nullptr);
        HevKrUiCommandList::GetInstance().RemoveCommand(kMacroActionsCount);
        HevKrUiCommandList::GetInstance().RemoveCommand(kMacroActionsGreyed);
        SetToolCommandLauncher(nullptr);
        zh::HeadlessQueue().Clear();
        zh::ClearInputLog();
    }
    std::vector<std::u16string> started;
    std::vector<std::string> seen;
    int executed = 0;
};

TEST_F(MacroActions, AnActionExecutesTheUiCommandOfThePath) {
    EXPECT_TRUE(zh::RunMacro("action zorTestMacro/actions/Count\naction zorCmd/surfaces/Fillet\n", "t"));
    EXPECT_EQ(executed, 1);
    // The fillet's entry starts the fillet, as its menu entry does.
    EXPECT_EQ(started, (std::vector<std::u16string>{u"Fillet"}));
    EXPECT_TRUE(zh::InputLog().empty());
    EXPECT_TRUE(seen.empty()) << "the host's handler before the plug-in is not asked";
}

TEST_F(MacroActions, WhatIsNoCommandIsRefusedWithItsLineAndTheMacroGoesOn) {
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"zorTestMacro/actions/None", "t:1: action zorTestMacro/actions/None: no UI command \"zorTestMacro/actions/None\""},
        // A command group is no command; nor is a path that differs in case.
        {"zorTestMacro/actions", "t:1: action zorTestMacro/actions: no UI command \"zorTestMacro/actions\""},
        {"zortestmacro/actions/count", "t:1: action zortestmacro/actions/count: no UI command \"zortestmacro/actions/count\""},
        {"zorTestMacro/actions/Greyed",
         "t:1: action zorTestMacro/actions/Greyed: the UI command \"zorTestMacro/actions/Greyed\" is disabled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        zh::ClearInputLog();
        EXPECT_FALSE(zh::RunMacro(std::string("action ") + c.path + "\naction zorTestMacro/actions/Count\n", "t"));
        ASSERT_EQ(zh::InputLog().size(), 1u);
        EXPECT_EQ(zh::InputLog()[0], c.message);
    }
    // Only the item after each refused one ran.
    EXPECT_EQ(executed, 4);
    EXPECT_TRUE(started.empty());
}

TEST_F(MacroActions, AReplacedHandlerGetsThePathAndRestoringGivesThePlugInsBack) {
    {
        const zh::ActionHandlerScope workbench([this](const std::string& path, std::string&) {
            seen.push_back("workbench:" + path);
            return true;
        });
        EXPECT_TRUE(zh::RunMacro("action zorTestMacro/actions/Count\naction document/undo\n", "t"));
        EXPECT_EQ(executed, 0);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"workbench:zorTestMacro/actions/Count", "workbench:document/undo"}));
    EXPECT_TRUE(zh::RunMacro("action zorTestMacro/actions/Count\n", "t"));
    EXPECT_EQ(executed, 1);
    // The removal gives back the host's handler from before.
    ZorRemoveMacroActionHandler();
    EXPECT_TRUE(zh::RunMacro("action zorTestMacro/actions/Count\n", "t"));
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(seen.back(), "host:zorTestMacro/actions/Count");
}

[[noreturn]] void MacroActionsLoadChild() {
    const std::filesystem::path folder = PlugInTest::FreshFolder("zplug-macro-actions");
    ::setenv("APPDATA", (folder / "appdata").c_str(), 1);
    std::filesystem::create_directories(folder / "appdata" / "ZorSettings");
    ::unsetenv("ZOR_SRC_DIR");
    ::unsetenv("ORVANE_LIGHT");
    ::unsetenv("START_ORVANE_UI");
    std::string report;
    const auto check = [&report](bool ok, const std::string& what) {
        if (!ok) {
            report += what + "\n";
        }
    };
    zh::SetActionHandler(nullptr);
    int executed = 0;
    ZorPlugIn plugIn;
    check(zh::LoadPlugIn(plugIn).loadResult == 1, "load result");
    HevKrUiCommandList::GetInstance().AddCommand(
        kMacroActionsCount, HevKrMakeRef<HevKrUiCommandFunct>("Count", "", [&executed] { ++executed; }));
    zh::ClearInputLog();
    check(zh::RunMacro("action zorTestMacro/actions/Count\n", "t") && executed == 1, "action after the load");
    zh::UnloadPlugIns();
    check(!zh::RunMacro("action zorTestMacro/actions/Count\n", "t") && executed == 1, "action after the unload");
    check(!zh::InputLog().empty() && zh::InputLog().back().find("nothing takes actions") != std::string::npos,
          "message after the unload");
    PlugInTest::FinishChild(report);
}

TEST(MacroActionsLoad, TheLoadInstallsTheHandlerAndTheUnloadRemovesIt) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(MacroActionsLoadChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
