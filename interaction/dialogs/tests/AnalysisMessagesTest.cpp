// The shipped message texts of the analysis tools, read by the tools
// themselves: each of the nine tools (and the shaded analyses) started
// through the starter in English
// and in German gets a non-empty title from its table, every selection
// prompt of its dialog group (and every prompt a plane or direction pick
// switches to) has a text in the table the prompt is looked up in, and the
// seven stored analyses are named from their base name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynConnectCheckerOperator.h"
#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIControl.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/tests/ReflectionsTestOperator.h"
#include "interaction/dialogs/RynConnectCheckerCmd.h"
#include "interaction/dialogs/RynCurvatureCmd.h"
#include "interaction/dialogs/RynDeviationCmd.h"
#include "interaction/dialogs/RynHighlightsCmd.h"
#include "interaction/dialogs/RynInflectionsCmd.h"
#include "interaction/dialogs/RynReflectionsCmd.h"
#include "interaction/dialogs/RynSectionCmd.h"
#include "interaction/dialogs/RynSplitlinesCmd.h"
#include "interaction/dialogs/RynTopologyCmd.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "testing/OrvaneMessageLines.h"

namespace {

// The prompts a linked plane or direction value's pick may show, whichever
// plane mode its 3D tool is in.
const char* const kAnMsgPlanePrompts[] = {"PlaneLineSelection", "PlaneSelection", "PointForPlaneSelection",
                                          "PlaneOrPointSelection"};

// Every selection input below the list, nested lists included.
void AnMsgCollectInputs(HevKrParList* list, std::vector<HevKrParUISelInfo*>& inputs) {
    if (list == nullptr) {
        return;
    }
    for (int i = 0; i < list->GetChildCount(); ++i) {
        HevKrParBase* child = list->GetChildAt(i);
        if (auto* input = dynamic_cast<HevKrParUISelInfo*>(child)) {
            inputs.push_back(input);
        } else if (auto* sub = dynamic_cast<HevKrParList*>(child)) {
            AnMsgCollectInputs(sub, inputs);
        }
    }
}

class AnalysisMessagesTest : public CommandTest::CommandFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        m_savedFolder = GetNlsFolder();
        SetNlsFolder(orvane_test::NlsFolder() / GetParam());
        Manager().Clear();
        m_savedCreator = Manager().GetAnalysisCreator();
        Manager().SetAnalysisCreator(HevKrMakeRef<reflections_test::ReflectionsTestCreator>());
        m_factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{
            "CmdDlgSection", "CmdDlgDynSection", "CmdDlgDeviation", "CmdDlgCurvature", "CmdDlgConnectChecker",
            "CmdDlgTopology", "CmdDlgSplitlines", "CmdDlgInflections", "CmdDlgReflections", "CmdDlgHighlights"});
    }
    void TearDown() override {
        CommandFixture::TearDown();
        Manager().Clear();
        Manager().SetAnalysisCreator(m_savedCreator);
        SetNlsFolder(m_savedFolder);
    }
    static HevKrAnalysisManager& Manager() { return HevKrAnalysisManager::Instance(); }

public:
    template <class Command>
    HevKrRefPtr<HevKrCommand> Start(const char16_t* name) {
        HevKrRefPtr<HevKrCommand> made;
        auto factory = m_factory;
        auto creator = std::make_unique<CommandTest::StubCreator>(name, [&made, factory] {
            made = HevKrRefPtr<HevKrCommand>(HevKrMakeRef<Command>(factory).Get());
            return made;
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }

protected:
    std::shared_ptr<DialogTest::RecordingDialogFactory> m_factory;
    HevKrRefPtr<HevKrAnalysisCreator> m_savedCreator;
    std::filesystem::path m_savedFolder;
};

struct AnMsgTool {
    const char* table;
    const char* featureType;  // nullptr: the tool stores nothing under a base name of this table
    std::function<HevKrRefPtr<HevKrCommand>(AnalysisMessagesTest&)> start;
    // The inputs the user picks; empty: every selection input of the group.
    std::set<std::string> picked = {};
};

TEST_P(AnalysisMessagesTest, EachToolFindsItsTitlePromptsAndBaseName) {
    const std::vector<AnMsgTool> tools = {
        {"ZorSectionDlgWnd", "HevKrSection", [](AnalysisMessagesTest& t) { return t.Start<RynSectionCmd>(u"Section"); }},
        {"ZorDynSectionDlgWnd", nullptr,
         [](AnalysisMessagesTest& t) { return t.Start<RynDynSectionCmd>(u"DynSection"); }},
        {"ZorDeviationDlgWnd", "HevKrDeviation",
         [](AnalysisMessagesTest& t) { return t.Start<RynDeviationCmd>(u"Deviation"); }},
        {"ZorCurvatureDlgWnd", "HevKrCurvature",
         [](AnalysisMessagesTest& t) { return t.Start<RynCurvatureCmd>(u"Curvature"); }},
        {"ZorConnectCheckerDlgWnd", "HevKrConnectChecker",
         [](AnalysisMessagesTest& t) { return t.Start<RynConnectCheckerCmd>(u"ConnectChecker"); }},
        {"ZorTopologyDlgWnd", nullptr, [](AnalysisMessagesTest& t) { return t.Start<RynTopologyCmd>(u"Topology"); }},
        {"ZorSplitlinesDlgWnd", "HevKrSplitlines",
         [](AnalysisMessagesTest& t) { return t.Start<RynSplitlinesCmd>(u"Splitlines"); }},
        {"ZorInflectionsDlgWnd", "HevKrInflections",
         [](AnalysisMessagesTest& t) { return t.Start<RynInflectionsCmd>(u"Inflections"); }},
        {"ZorReflectionsDlgWnd", "HevKrReflections",
         [](AnalysisMessagesTest& t) { return t.Start<RynReflectionsCmd>(u"Reflections"); }},
        // The shaded analyses (the flat-spot task among them) prompt from their own table.
        // Its other inputs mirror the operator's list and are never picked.
        {"ZorHighlightsDlgWnd", nullptr,
         [](AnalysisMessagesTest& t) { return t.Start<RynHighlightsCmd>(u"Highlights"); },
         {"Input", "SplitlinesReference"}},
    };
    for (const AnMsgTool& tool : tools) {
        SCOPED_TRACE(tool.table);
        const HevKrRefPtr<HevKrCommand> command = tool.start(*this);
        ASSERT_TRUE(command);
        HevKrWString title;
        ASSERT_TRUE(GetNlsText(tool.table, "Command", title));
        EXPECT_GT(title.GetLength(), 0);
        EXPECT_EQ(command->GetTitle(), title);

        auto* dialog = dynamic_cast<HevKrUIDialogModel*>(command->GetDialog());
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetController(), nullptr);
        EXPECT_EQ(dialog->GetController()->GetMessageGroup().ToStdString(), std::string(tool.table));
        std::vector<HevKrParUISelInfo*> inputs;
        AnMsgCollectInputs(dialog->GetGroup(), inputs);
        int checked = 0;
        for (HevKrParUISelInfo* input : inputs) {
            const std::string key = ToUtf8StdString(input->GetPrompt());
            const std::string name = ToUtf8StdString(input->GetName());
            // The command-state inputs every list carries are picked only
            // by tools that replace or swap features, with prompts of their own.
            if (name == "ReplaceInput" || name == "SwapInput") {
                continue;
            }
            if (!tool.picked.empty() && tool.picked.count(name) == 0) {
                continue;
            }
            ++checked;
            EXPECT_EQ(input->GetPromptTable(), std::string(tool.table)) << name;
            HevKrWString text;
            EXPECT_TRUE(GetNlsText(input->GetPromptTable().c_str(), key.c_str(), text)) << name << ": " << key;
            EXPECT_GT(text.GetLength(), 0) << name << ": " << key;
            bool planePick = false;
            for (const char* plane : kAnMsgPlanePrompts) {
                planePick = planePick || key == plane;
            }
            if (planePick) {
                for (const char* plane : kAnMsgPlanePrompts) {
                    EXPECT_TRUE(GetNlsText(tool.table, plane, text)) << name << ": " << plane;
                }
            }
        }

        EXPECT_GE(checked, tool.picked.empty() ? 1 : static_cast<int>(tool.picked.size()));
        if (tool.featureType != nullptr) {
            HevKrWString base;
            ASSERT_TRUE(GetNlsText("HevKrFeatureNLS", tool.featureType, base));
            EXPECT_GT(base.GetLength(), 0);
            auto* analysis = dynamic_cast<HevKrAnalysisCommand*>(command.Get());
            ASSERT_NE(analysis, nullptr);
            HevKrWString name;
            analysis->GetAnalysisName(name);
            EXPECT_NE(ToUtf8StdString(name).find(ToUtf8StdString(base)), std::string::npos)
                << ToUtf8StdString(name) << " holds no " << ToUtf8StdString(base);
        }
        command->End(true);
        zh::App::RunIdle();
    }
    EXPECT_EQ(Manager().GetAnalysisCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, AnalysisMessagesTest, ::testing::Values("english", "german"));

}  // namespace
