// The global option controller: the feature manager's update flags after
// creation and option changes, and the radial menus rebuilt one by one.
#include <gtest/gtest.h>

#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrGlobalOptionController.h"
#include "model/document/HevKrFeatureManager.h"

namespace {

HevKrRefPtr<HevKrParUIValue> Option(const char16_t* name) {
    return HevKrGlobalOptions::Instance()->GetOption(HevKrWString(name));
}

TEST(GlobalOptionController, UpdateFlagsFollowTheOptions) {
    HevKrGlobalOptions::Instance()->GetRootList()->ResetToDefault(false);
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    manager.SetAutomaticUpdate(false);
    manager.SetUpdateLevel(0);
    HevKrGlobalOptionController controller;
    // Defaults: automatic update, one pass per update.
    EXPECT_TRUE(manager.IsAutomaticUpdate());
    EXPECT_EQ(manager.GetUpdateLevel(), 1);
    EXPECT_EQ(manager.IsDynamicUpdate(), Option(u"DynamicUpdate")->GetBool());

    // Off only clears the automatic flag.
    Option(u"UpdateAutomatic")->SetBool(false);
    EXPECT_FALSE(manager.IsAutomaticUpdate());
    EXPECT_EQ(manager.GetUpdateLevel(), 1);
    // "UpdateAll" alone changes nothing until automatic update is written.
    Option(u"UpdateAll")->SetBool(true);
    EXPECT_EQ(manager.GetUpdateLevel(), 1);
    Option(u"UpdateAutomatic")->SetBool(true);
    EXPECT_TRUE(manager.IsAutomaticUpdate());
    EXPECT_EQ(manager.GetUpdateLevel(), 0);

    Option(u"DynamicUpdate")->SetBool(!manager.IsDynamicUpdate());
    EXPECT_EQ(manager.IsDynamicUpdate(), Option(u"DynamicUpdate")->GetBool());
}

TEST(GlobalOptionController, WritingOneRadialMenuRebuildsOnlyThatMenu) {
    HevKrGlobalOptions::Instance()->GetRootList()->ResetToDefault(false);
    std::vector<int> rebuilt;
    std::vector<std::string> paths;
    HevKrGlobalOptionController::SetRadialMenuCommands(
        [&](int menu, const std::vector<HevKrRefPtr<HevKrUiCommand>>& commands) {
            rebuilt.push_back(menu);
            paths.clear();
            for (const auto& c : commands) paths.push_back(c->GetPath());
        });
    auto known = HevKrMakeRef<HevKrUiCommand>("Known");
    HevKrUiCommandList::GetInstance().AddCommand("testRadial/known", known);
    auto repeat = HevKrMakeRef<HevKrUiCommand>("Repeat");
    HevKrUiCommandList::GetInstance().AddCommand("zorCmd/repeatLastCommand", repeat);
    {
        HevKrGlobalOptionController controller;
        EXPECT_EQ(rebuilt, (std::vector<int>{1, 2, 3}));
        rebuilt.clear();
        Option(u"RadialMenuCommands2")->SetStdStrings({"testRadial/known", "no/such/command"});
        EXPECT_EQ(rebuilt, (std::vector<int>{2}));
        // Unknown paths are left out; the centre is the menu maker's.
        EXPECT_EQ(paths, (std::vector<std::string>{"testRadial/known"}));
    }
    // Gone with its controller: writing the option rebuilds nothing.
    rebuilt.clear();
    Option(u"RadialMenuCommands1")->SetStdStrings({"testRadial/known"});
    EXPECT_TRUE(rebuilt.empty());
    HevKrGlobalOptionController::SetRadialMenuCommands(nullptr);
}

}  // namespace
