// The built tools reach the host commands: "Fillet", "EdgeFillet",
// "Highlights", "Blend", "BlendCrv", "Flange" and "Modeling" are offered to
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
             {u"Fillet", u"EdgeFillet", u"Highlights", u"Blend", u"BlendCrv", u"Flange", u"Modeling"}) {
            UnregisterToolCreator(name);
        }
        // The highlight tool left its entry in the shading state.
        HevKrGlobalShadingInfo::DestroyInstance();
    }
};

TEST_F(ToolCommandsTest, TheBuiltToolsStartTheirCommandObjects) {
    const std::vector<std::u16string> offered = ZorRegisterToolCommands();
    EXPECT_EQ(offered, (std::vector<std::u16string>{u"Fillet", u"EdgeFillet", u"Highlights", u"Blend", u"BlendCrv",
                                                    u"Flange", u"Modeling"}));
    // Matching is built but waits for the joined nets: not offered.
    EXPECT_FALSE(HasToolCreator(u"Matching"));
    EXPECT_FALSE(ZorLaunchTool(u"Matching", HevKrWString(u"label"), nullptr));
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

TEST_F(ToolCommandsTest, ZorModelingStartsTheModellingCommandAndZorMatchingIsNotAvailableYet) {
    SetPlugInUuid(kZorPlugInGuid);
    RegisterCommands();
    ZorRegisterToolCommands();
    ZorInstallToolLauncher();
    zh::App::ClearPrintedTexts();
    EXPECT_EQ(zh::RunCommandByName(u"ZorModeling"), CRhinoCommand::success);
    const HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Modeling"));
    ASSERT_TRUE(running);
    EXPECT_TRUE(HevKrIsA<RynModelingCmdCmd>(running.Get()));
    for (const std::u16string& printed : zh::App::PrintedTexts()) {
        EXPECT_EQ(printed.find(u"not available yet"), std::u16string::npos) << std::string(printed.begin(), printed.end());
    }
    HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Modeling"), true);
    zh::App::RunIdle();

    zh::App::ClearPrintedTexts();
    EXPECT_EQ(zh::RunCommandByName(u"ZorMatching"), CRhinoCommand::failure);
    ASSERT_EQ(zh::App::PrintedTexts().size(), 1u);
    EXPECT_EQ(zh::App::PrintedTexts()[0], u"Matching: not available yet\n");
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Matching")));
    ZorRemoveToolLauncher();
}

}  // namespace
