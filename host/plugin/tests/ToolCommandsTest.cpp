// The built tools reach the host commands: "Fillet", "EdgeFillet",
// "Highlights", "Blend", "BlendCrv", "Flange", "Modeling" and "Matching" are offered to
// the tool launcher and start their command objects through the starter;
// every other tool stays "not available" and starts nothing.
#include <gtest/gtest.h>

#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorHostCommands.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorToolCommands.h"
#include "host/plugin/ZorToolLauncher.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/dialogs/RynBlendCmd.h"
#include "interaction/dialogs/RynBlendCrvCmd.h"
#include "interaction/dialogs/RynCommandTables.h"
#include "interaction/dialogs/RynFilletCmd.h"
#include "interaction/dialogs/RynFlangeCmd.h"
#include "interaction/dialogs/RynHighlightsCmd.h"
#include "interaction/dialogs/RynModelingCmdCmd.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "PlugInTestSupport.h"

namespace {

class ToolCommandsTest : public CommandTest::CommandFixture {
protected:
    void TearDown() override {
        CommandFixture::TearDown();
        for (const char16_t* name :
             {u"Fillet", u"EdgeFillet", u"Highlights", u"Blend", u"BlendCrv", u"Flange", u"Modeling", u"Matching"}) {
            UnregisterToolCreator(name);
        }
        // The highlight tool left its entry in the shading state.
        HevKrGlobalShadingInfo::DestroyInstance();
    }
};

TEST_F(ToolCommandsTest, TheBuiltToolsStartTheirCommandObjects) {
    const std::vector<std::u16string> offered = ZorRegisterToolCommands();
    EXPECT_EQ(offered, (std::vector<std::u16string>{u"Fillet", u"EdgeFillet", u"Highlights", u"Blend", u"BlendCrv",
                                                    u"Flange", u"Modeling", u"Matching"}));
    // Offering twice keeps the first offers.
    EXPECT_TRUE(ZorRegisterToolCommands().empty());

    const struct {
        const char16_t* name;
        bool (*isRight)(const HevKrCommand*);
    } tools[] = {
        {u"Fillet", [](const HevKrCommand* c) { return HevKrIsA<RynFilletCmd>(c); }},
        {u"EdgeFillet", [](const HevKrCommand* c) { return HevKrIsA<RynEdgeFilletCmd>(c); }},
        {u"Highlights", [](const HevKrCommand* c) { return HevKrIsA<RynHighlightsCmd>(c); }},
        {u"Blend", [](const HevKrCommand* c) { return HevKrIsA<RynBlendCmd>(c); }},
        {u"BlendCrv", [](const HevKrCommand* c) { return HevKrIsA<RynBlendCrvCmd>(c); }},
        {u"Flange", [](const HevKrCommand* c) { return HevKrIsA<RynFlangeCmd>(c); }},
        {u"Modeling", [](const HevKrCommand* c) { return HevKrIsA<RynModelingCmdCmd>(c); }},
        {u"Matching", [](const HevKrCommand* c) { return HevKrIsA<RynMatchingCmd>(c); }},
    };
    for (const auto& tool : tools) {
        ASSERT_TRUE(ZorLaunchTool(tool.name, HevKrWString(u"label"), nullptr));
        const HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(HevKrWString(tool.name));
        ASSERT_TRUE(running);
        EXPECT_TRUE(tool.isRight(running.Get()));
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(tool.name), true);
        zh::App::RunIdle();
    }
}

TEST_F(ToolCommandsTest, EveryOtherRowIsNotAvailable) {
    ZorRegisterToolCommands();
    for (const RynCommandClassRow& row : RynCommandClassTable()) {
        const std::string dialog(row.dialogName);
        if (RynIsCommandClassAvailable(row.className) || dialog.size() <= 3) {
            continue;
        }
        // The tool's English name is its dialog name without "Zor".
        const std::u16string english(dialog.begin() + 3, dialog.end());
        EXPECT_FALSE(HasToolCreator(english)) << row.className;
        EXPECT_FALSE(ZorLaunchTool(english, HevKrWString(u"label"), nullptr)) << row.className;
    }
    EXPECT_TRUE(HevKrCommandStarter::Instance().GetRunningNames().empty());
}

TEST_F(ToolCommandsTest, ZorModelingAndZorMatchingStartTheirCommands) {
    SetPlugInUuid(kZorPlugInGuid);
    RegisterCommands();
    ZorRegisterToolCommands();
    ZorInstallToolLauncher();
    const struct {
        const char16_t* command;
        const char16_t* name;
        bool (*isRight)(const HevKrCommand*);
    } commands[] = {
        {u"ZorModeling", u"Modeling", [](const HevKrCommand* c) { return HevKrIsA<RynModelingCmdCmd>(c); }},
        {u"ZorMatching", u"Matching", [](const HevKrCommand* c) { return HevKrIsA<RynMatchingCmd>(c); }},
    };
    for (const auto& c : commands) {
        zh::App::ClearPrintedTexts();
        EXPECT_EQ(zh::RunCommandByName(c.command), CRhinoCommand::success);
        const HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(HevKrWString(c.name));
        ASSERT_TRUE(running);
        EXPECT_TRUE(c.isRight(running.Get()));
        for (const std::u16string& printed : zh::App::PrintedTexts()) {
            EXPECT_EQ(printed.find(u"not available yet"), std::u16string::npos)
                << std::string(printed.begin(), printed.end());
        }
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(c.name), true);
        zh::App::RunIdle();
    }
    ZorRemoveToolLauncher();
}

}  // namespace
