// The function keys of the host's own window while the plug-in is loaded:
// a key the options bind to a UI command runs it when the key reaches the
// views (as a macro's "key" item), an unbound key stays the host's, and
// after the unload no key runs anything of the plug-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/services/HevKrUIHostServices.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "PlugInTestSupport.h"

namespace {

class FunctionKeyTestCommand : public HevKrUiCommand {
public:
    FunctionKeyTestCommand() : HevKrUiCommand("Function key test", "") {}
    bool DoExecute() override {
        ++runs;
        return true;
    }
    int runs = 0;
};

[[noreturn]] void FunctionKeyChild() {
    const std::filesystem::path folder = PlugInTest::FreshFolder("zplug-function-keys");
    ::setenv("APPDATA", (folder / "appdata").c_str(), 1);
    std::filesystem::create_directories(folder / "appdata" / "ZorSettings");
    ::unsetenv("ZOR_SRC_DIR");
    ::unsetenv("ORVANE_LIGHT");
    ::unsetenv("START_ORVANE_UI");
    std::string report;
    const auto check = [&report](bool ok, const std::string& what) {
        if (!ok) report += what + "\n";
    };
    ZorPlugIn plugIn;
    check(zh::LoadPlugIn(plugIn).loadResult == 1, "load result");
    zh::App::NewDocument();
    // The views' message filter, as the plug-in's Qt services install it.
    HevKrInstallUIHostServices();
    const auto command = HevKrMakeRef<FunctionKeyTestCommand>();
    HevKrUiCommandList::GetInstance().AddCommand("functionKeyTest/run", command);
    // F5 (code 4, virtual key 116) bound as the options page stores it.
    const HevKrRefPtr<HevKrParUIValue> keys =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"KeyboardCommandsModifierNone"));
    check(bool(keys), "no key list");
    if (keys) {
        std::vector<std::string> paths = keys->GetStdStrings();
        paths.resize(57);
        paths[4] = "functionKeyTest/run";
        keys->SetStdStrings(paths);
    }
    check(zh::RunMacro("key 116\n", "function-keys"), "key 116 was refused");
    check(command->runs == 1, "F5 ran its command " + std::to_string(command->runs) + " times");
    // F9 has no command: nothing runs; Ctrl+F5 is not F5.
    zh::RunMacro("key 120\n", "function-keys");
    zh::InputItem ctrlF5;
    ctrlF5.kind = zh::InputKind::Key;
    ctrlF5.key = 116;
    ctrlF5.ctrl = true;
    zh::DeliverInputMessage(ctrlF5);
    check(command->runs == 1, "another key ran the command");

    zh::UnloadPlugIns();
    zh::ResetInputState();
    zh::DeliverInputMessage(ctrlF5);
    zh::RunMacro("key 116\n", "function-keys");
    check(command->runs == 1, "F5 still ran the command after the unload");
    HevKrRemoveUIHostServices();
    HevKrUiCommandList::GetInstance().RemoveCommand("functionKeyTest/run");
    PlugInTest::FinishChild(report);
}

}  // namespace

TEST(PlugInFunctionKeys, AFunctionKeyBoundInTheOptionsRunsItsCommandInTheHostWindow) {
    PlugInTest::UseFreshChildren();
    EXPECT_EXIT(FunctionKeyChild(), ::testing::ExitedWithCode(0), "");
}
