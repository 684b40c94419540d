// The global option controller: the feature manager's update flags after
// creation and option changes, the update it runs when made, and the radial
// menus rebuilt one by one.
#include <gtest/gtest.h>

#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrGlobalOptionController.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrPartDocument.h"
#include "topology/HevKrTopObject.h"
#include "model/document/HevKrFeatureManager.h"

namespace {

HevKrRefPtr<HevKrParUIValue> Option(const char16_t* name) {
    return HevKrGlobalOptions::Instance()->GetOption(HevKrWString(name));
}

// The options and the feature manager's update flags are the process's. The
// tests here reset the options to start from their defaults, which turns on
// every option that keeps no stored default ("SkipWarningsActive" among
// them, so later tests lost their warnings); each test puts back the values
// and flags it found.
class KeptGlobalOptions {
public:
    KeptGlobalOptions()
        : m_automatic(HevKrFeatureManager::Instance().IsAutomaticUpdate()),
          m_level(HevKrFeatureManager::Instance().GetUpdateLevel()),
          m_dynamic(HevKrFeatureManager::Instance().IsDynamicUpdate()) {
        HevKrGlobalOptions::Instance()->GetRootList()->Clone(m_options, 0);
    }
    ~KeptGlobalOptions() {
        HevKrGlobalOptions::Instance()->GetRootList()->CopyValueFrom(m_options.Get(), true);
        HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
        manager.SetAutomaticUpdate(m_automatic);
        manager.SetUpdateLevel(m_level);
        manager.SetDynamicUpdate(m_dynamic);
    }
    KeptGlobalOptions(const KeptGlobalOptions&) = delete;
    KeptGlobalOptions& operator=(const KeptGlobalOptions&) = delete;

private:
    HevKrRefPtr<HevKrParBase> m_options;
    bool m_automatic;
    int m_level;
    bool m_dynamic;
};

class GlobalOptionController : public ::testing::Test {
    KeptGlobalOptions m_kept;
};

TEST_F(GlobalOptionController, UpdateFlagsFollowTheOptions) {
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

TEST_F(GlobalOptionController, WritingOneRadialMenuRebuildsOnlyThatMenu) {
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


namespace CommandTest {
namespace {

// Made with automatic update on (the options' default), the controller runs
// the feature update once, one pass, for the reason the automatic update
// gives its builds (3): a feature left waiting while automatic update was
// off is rebuilt then; with automatic update off nothing is.
class OptionControllerUpdate : public CommandFixture {
    KeptGlobalOptions m_kept;
};

TEST_F(OptionControllerUpdate, CreationRunsTheUpdateOnceWithReasonThree) {
    HevKrGlobalOptions::Instance()->GetRootList()->ResetToDefault(false);
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        manager.RemoveAllFeatures(false);
        HevKrRefPtr<StubCommand> creating = Start();
        ASSERT_TRUE(creating);
        creating->dialog->PressOK();
        zh::App::RunIdle();
        ASSERT_EQ(manager.GetFeatureCount(), 1);
        const HevKrRefPtr<HevKrFeatureDefinition> definition = manager.GetDefinitions().front();
        auto* op = static_cast<FeatureTreeTest::CopyOperator*>(definition->GetOperator().Get());
        ASSERT_NE(op, nullptr);

        // The input moves while nothing updates: the feature waits.
        manager.SetAutomaticUpdate(false);
        CRhinoObject* moved = AddLine(ON_3dPoint(0, 0, 1), ON_3dPoint(1, 0, 1));
        HevKrRefPtr<HevKrTopObject> body = HevKrFeatureInfo::FromObject(moved)->GetTopObject();
        ASSERT_TRUE(body);
        HevKrRefPtr<HevKrFeatureInfo> cell = HevKrFeatureInfo::FromObject(m_input);
        ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(body.Get(), cell, 0, HevKrWString(u"Move")));
        m_input = const_cast<CRhinoObject*>(cell->GetObject());
        ASSERT_EQ(definition->GetStatus(), 1);
        FeatureTreeTest::BuildLog().clear();
        op->lastMode = -1;

        Option(u"UpdateAutomatic")->SetBool(automatic);
        manager.SetAutomaticUpdate(false);
        manager.SetUpdateLevel(0);
        {
            HevKrGlobalOptionController controller;
            EXPECT_EQ(manager.IsAutomaticUpdate(), automatic);
        }
        if (automatic) {
            EXPECT_EQ(manager.GetUpdateLevel(), 1);
            EXPECT_EQ(FeatureTreeTest::BuildLog().size(), 1u);
            EXPECT_EQ(manager.GetLastPassCount(), 1);
            EXPECT_EQ(op->lastMode, 3);
            EXPECT_EQ(definition->GetStatus(), 0);
        } else {
            EXPECT_TRUE(FeatureTreeTest::BuildLog().empty());
            EXPECT_EQ(definition->GetStatus(), 1);
        }
    }
}

}  // namespace
}  // namespace CommandTest
