// The deviation and curvature tools started through the starter with a
// recording dialog factory: the operator, dialog, controller and Qt dialog
// each makes and asks for; the names their confirmed analyses are stored
// under in the analysis manager, a second one with the next number; a
// cancelled new one stores nothing; and the edit of a stored analysis,
// which takes the stored operator over and puts its values back on
// cancel, while an edit with a tool of another class stores a new one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "features/other/RynCurvatureOperator.h"
#include "features/other/RynDeviationOperator.h"
#include "framework/HevKrEventsCmd.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUICurvatureCtrl.h"
#include "interaction/controllers/RynUIDeviationCtrl.h"
#include "interaction/dialogs/RynCurvatureCmd.h"
#include "interaction/dialogs/RynDeviationCmd.h"
#include "interaction/dialogs/tests/RecordedCommandFixture.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParUI.h"

namespace {

std::filesystem::path CombCommandMessages() {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::current_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / "english";
}

HevKrWString CombCommandW(const char16_t* text) { return HevKrWString(text); }
std::string CombCommandN(const HevKrWString& text) {
    return std::string(text.GetData(), text.GetData() + text.GetLength());
}

// The base name of the stored analyses: the feature type's message text.
HevKrWString CombBaseName(const char* typeName) {
    HevKrWString text;
    GetNlsText("HevKrFeatureNLS", typeName, text);
    return text;
}

// Names the edit command of every stored analysis "ZorC2EditAnalysis"; the
// test's UI command of that name starts what the test asks for.
class CombEditCreator : public HevKrAnalysisCreator {
    HEVKR_DECLARE_CLASS(CombEditCreator, HevKrAnalysisCreator)
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString&) override { return nullptr; }
    int GetTypeCode(const HevKrWString&) override { return 0; }
    HevKrWString GetCommandName(const HevKrWString&) override { return HevKrWString(u"ZorC2EditAnalysis"); }
    HevKrWString GetTypeName(int) override { return HevKrWString(); }
    int GetFlag(const HevKrWString&) override { return 1; }
};

class CombEditUiCommand : public HevKrUiCommand {
    HEVKR_DECLARE_CLASS_NAMED(CombEditUiCommand, HevKrUiCommand, "CombEditUiCommand")
public:
    bool DoExecute() override {
        if (action) {
            action();
        }
        return true;
    }
    std::function<void()> action;
};

class DeviationCurvatureCommandTest : public RecordedCommandTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        SetNlsFolder(CombCommandMessages());
        HevKrAnalysisManager::Instance().Clear();
        RecordDialogs({"CmdDlgDeviation", "CmdDlgCurvature"});
    }
    void TearDown() override {
        Fixture::TearDown();
        HevKrAnalysisManager::Instance().Clear();
        HevKrAnalysisManager::Instance().SetAnalysisCreator(HevKrRefPtr<HevKrAnalysisCreator>());
        EditCommand()->action = nullptr;
    }
    static void Press(HevKrCommand& command, bool ok) {
        HevKrRefPtr<HevKrCommand> held(&command);
        if (ok) {
            command.GetDialog()->Publish(HevKrUIOKEvent(), 0);
        } else {
            command.GetDialog()->Publish(HevKrUICancelEvent(), 0);
        }
        zh::App::RunIdle();
    }
    static std::vector<std::string> StoredNames() {
        std::vector<std::string> names;
        for (const auto& definition : HevKrAnalysisManager::Instance().GetAnalyses()) {
            names.push_back(CombCommandN(definition->GetName()));
        }
        return names;
    }
    // The test's edit command, registered once per process.
    static CombEditUiCommand* EditCommand() {
        static const HevKrRefPtr<CombEditUiCommand> command = [] {
            auto made = HevKrMakeRef<CombEditUiCommand>();
            HevKrUiCommandList::GetInstance().AddCommand("zorCmd/test/C2EditAnalysis", made);
            return made;
        }();
        return command.Get();
    }
};

// What each tool makes and asks the factory for.
TEST_F(DeviationCurvatureCommandTest, EachToolMakesItsOperatorDialogAndController) {
    struct Row {
        const char* tool;
        std::function<HevKrRefPtr<HevKrAnalysisCommand>()> start;
        std::function<bool(HevKrBuildOperator*)> isOperator;
        std::function<bool(HevKrUIControl*)> isController;
        std::function<bool(HevKrCommand*)> isDialog;
        const char16_t* typeName;
        const char* qtName;
        const char* name;
        const char* table;
        const char* icon;
        const char16_t* group;
    };
    const Row rows[] = {
        {"deviation",
         [this] { return HevKrRefPtr<HevKrAnalysisCommand>(StartCommand<RynDeviationCmd>(u"Deviation").Get()); },
         [](HevKrBuildOperator* op) { return dynamic_cast<RynDeviationOperator*>(op) != nullptr; },
         [](HevKrUIControl* c) { return dynamic_cast<RynUIDeviationCtrl*>(c) != nullptr; },
         [](HevKrCommand* c) { return dynamic_cast<RynDeviationDlg*>(c->GetDialog()) != nullptr; },
         u"HevKrDeviation", "CmdDlgDeviation", "ZorDeviation", "ZorDeviationDlgWnd",
         ":/icons/commands/Deviation.svg", u"RynDeviation"},
        {"curvature",
         [this] { return HevKrRefPtr<HevKrAnalysisCommand>(StartCommand<RynCurvatureCmd>(u"Curvature").Get()); },
         [](HevKrBuildOperator* op) { return dynamic_cast<RynCurvatureOperator*>(op) != nullptr; },
         [](HevKrUIControl* c) { return dynamic_cast<RynUICurvatureCtrl*>(c) != nullptr; },
         [](HevKrCommand* c) { return dynamic_cast<RynCurvatureDlg*>(c->GetDialog()) != nullptr; },
         u"HevKrCurvature", "CmdDlgCurvature", "ZorCurvature", "ZorCurvatureDlgWnd",
         ":/icons/commands/Curvature.svg", u"RynCurvature"},
    };
    for (const Row& row : rows) {
        m_factory->requests.clear();
        HevKrRefPtr<HevKrAnalysisCommand> command = row.start();
        ASSERT_TRUE(command) << row.tool;
        EXPECT_TRUE(command->IsAnalysisCommand()) << row.tool;
        EXPECT_TRUE(command->KeepsAnalysis()) << row.tool;
        EXPECT_FALSE(command->GetAnalysisDefinition()) << row.tool;
        EXPECT_TRUE(row.isOperator(command->GetBuildOperator())) << row.tool;
        EXPECT_EQ(command->GetParameterList(), command->GetBuildOperator()->GetParameterList()) << row.tool;
        HevKrWString typeName;
        std::string key;
        EXPECT_TRUE(command->GetFeatureTypeNames(typeName, key)) << row.tool;
        EXPECT_EQ(typeName, CombCommandW(row.typeName)) << row.tool;
        EXPECT_EQ(HevKrWString(key.c_str()), CombCommandW(row.typeName)) << row.tool;
        // A new analysis is titled with the "Command" text of its table.
        EXPECT_EQ(command->GetTitle(), HevKrCommand::TranslateText(row.table, "Command")) << row.tool;
        EXPECT_GT(command->GetTitle().GetLength(), 0) << row.tool << ": the shipped table has the title";
        ASSERT_EQ(m_factory->requests.size(), 1u) << row.tool;
        const DialogTest::DialogRequest& request = m_factory->requests[0];
        EXPECT_EQ(request.qtName, row.qtName) << row.tool;
        EXPECT_EQ(request.name, row.name) << row.tool;
        EXPECT_EQ(request.messageTable, row.table) << row.tool;
        EXPECT_EQ(request.iconPath, row.icon) << row.tool;
        EXPECT_EQ(request.buttons, 0x07) << row.tool << ": OK, Cancel and Apply";
        EXPECT_TRUE(request.made) << row.tool;
        EXPECT_TRUE(row.isDialog(command.Get())) << row.tool;
        auto* dialog = dynamic_cast<HevKrUIDialogModel*>(command->GetDialog());
        ASSERT_NE(dialog, nullptr) << row.tool;
        EXPECT_TRUE(row.isController(dialog->GetController())) << row.tool;
        ASSERT_NE(dialog->GetGroup(), nullptr) << row.tool;
        EXPECT_EQ(dialog->GetGroup()->GetName(), CombCommandW(row.group)) << row.tool;
        EXPECT_EQ(dialog->GetGroup()->GetLinkedList(), command->GetParameterList()) << row.tool;
        command->End(true);
        zh::App::RunIdle();
    }
    EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), 0);
}

// The names of confirmed deviations: the base name, "#" and the number of
// points, then the first free number.
TEST_F(DeviationCurvatureCommandTest, AConfirmedDeviationIsStoredUnderItsName) {
    const std::string base = CombCommandN(CombBaseName("HevKrDeviation"));
    ASSERT_FALSE(base.empty());
    struct Case {
        int points;
        const char* expected;  // after the base name
    };
    const Case cases[] = {{10, "#10.1"}, {10, "#10.2"}, {25, "#25.1"}};
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        HevKrRefPtr<RynDeviationCmd> command = StartCommand<RynDeviationCmd>(u"Deviation");
        ASSERT_TRUE(command);
        command->GetParameterList()->SetInt(CombCommandW(u"NumberPoints"), c.points);
        Press(*command, true);
        expected.push_back(base + c.expected);
        EXPECT_EQ(StoredNames(), expected);
    }
    // A cancelled new one stores nothing.
    HevKrRefPtr<RynDeviationCmd> cancelled = StartCommand<RynDeviationCmd>(u"Deviation");
    ASSERT_TRUE(cancelled);
    Press(*cancelled, false);
    EXPECT_EQ(StoredNames(), expected);
}

// The curvature's name: the prefix of its directions, the base name, "#"
// and the number of graphs.
TEST_F(DeviationCurvatureCommandTest, AConfirmedCurvatureAnalysisIsStoredUnderItsName) {
    const std::string base = CombCommandN(CombBaseName("HevKrCurvature"));
    ASSERT_FALSE(base.empty());
    struct Case {
        bool u, v;
        int graphs;
        std::string expected;
    };
    const Case cases[] = {
        {true, false, 3, "U-" + base + "#3.1"},
        {true, true, 3, "UV-" + base + "#3.1"},
        {false, true, 7, "V-" + base + "#7.1"},
        {true, true, 3, "UV-" + base + "#3.2"},
        // Both off cannot come from the dialog; the list read as it is.
        {false, false, 4, base + "#4.1"},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<RynCurvatureCmd> command = StartCommand<RynCurvatureCmd>(u"Curvature");
        ASSERT_TRUE(command);
        HevKrParList* list = command->GetParameterList();
        list->SetBool(CombCommandW(u"DirectionU"), c.u);
        list->SetBool(CombCommandW(u"DirectionV"), c.v);
        list->SetInt(CombCommandW(u"NumberGraphs"), c.graphs);
        HevKrWString name;
        command->GetAnalysisName(name);
        EXPECT_EQ(CombCommandN(name) + c.expected.substr(c.expected.rfind('.')), c.expected);
        Press(*command, true);
        ASSERT_FALSE(StoredNames().empty());
        EXPECT_EQ(StoredNames().back(), c.expected);
    }
}

// Editing a stored deviation takes its operator over and titles the
// command with its name; cancel puts its values back, and nothing new is
// stored. An edit by a tool of another class leaves the stored one alone
// and stores a new analysis beside it.
TEST_F(DeviationCurvatureCommandTest, AnEditTakesTheStoredAnalysisOverAndCancelRestoresIt) {
    HevKrAnalysisManager& manager = HevKrAnalysisManager::Instance();
    manager.SetAnalysisCreator(HevKrMakeRef<CombEditCreator>());
    HevKrRefPtr<RynDeviationCmd> first = StartCommand<RynDeviationCmd>(u"Deviation");
    ASSERT_TRUE(first);
    first->GetParameterList()->SetInt(CombCommandW(u"NumberPoints"), 20);
    Press(*first, true);
    ASSERT_EQ(manager.GetAnalysisCount(), 1);
    HevKrRefPtr<HevKrAnalysisDefinition> stored = manager.GetAnalyses()[0];
    const HevKrWString storedName = stored->GetName();

    HevKrRefPtr<RynDeviationCmd> edit;
    EditCommand()->action = [this, &edit] { edit = StartCommand<RynDeviationCmd>(u"Deviation"); };
    ASSERT_TRUE(manager.EditAnalysis(stored.Get()));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->GetAnalysisDefinition(), stored.Get());
    EXPECT_EQ(edit->GetBuildOperator(), static_cast<HevKrBuildOperator*>(stored->GetOperator().Get()));
    EXPECT_EQ(edit->GetParameterList(), stored->GetParameterList());
    EXPECT_EQ(edit->GetTitle(), HevKrWString(u"Orvane ") + storedName);
    edit->GetParameterList()->SetInt(CombCommandW(u"NumberPoints"), 30);
    Press(*edit, false);
    EXPECT_EQ(manager.GetAnalysisCount(), 1);
    ASSERT_NE(stored->GetParameterList(), nullptr);
    EXPECT_EQ(stored->GetParameterList()->GetInt(CombCommandW(u"NumberPoints")), 20);

    HevKrRefPtr<RynCurvatureCmd> other;
    EditCommand()->action = [this, &other] { other = StartCommand<RynCurvatureCmd>(u"Curvature"); };
    ASSERT_TRUE(manager.EditAnalysis(stored.Get()));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->GetAnalysisDefinition());
    EXPECT_NE(dynamic_cast<RynCurvatureOperator*>(other->GetBuildOperator()), nullptr);
    EXPECT_EQ(other->GetTitle(), HevKrWString(u"Orvane ") + storedName);
    Press(*other, true);
    ASSERT_EQ(manager.GetAnalysisCount(), 2);
    EXPECT_EQ(manager.GetAnalyses()[0], stored);
    EXPECT_EQ(stored->GetParameterList()->GetInt(CombCommandW(u"NumberPoints")), 20);
    EXPECT_NE(dynamic_cast<RynCurvatureOperator*>(manager.GetAnalyses()[1]->GetOperator().Get()), nullptr);
}

// The tool driven as a macro drives it, through its headless window: the
// values set reach the controller's rules, a value outside its range is
// refused, and "dialog OK" stores the analysis under the name of the values.
TEST_F(DeviationCurvatureCommandTest, AMacroSetsTheValuesAndConfirms) {
    HevKrRefPtr<RynCurvatureCmd> command;
    auto creator = std::make_unique<CommandTest::StubCreator>(u"Curvature", [&command] {
        command = HevKrMakeRef<RynCurvatureCmd>(std::shared_ptr<HevKrUiDlgFactory>());
        return HevKrRefPtr<HevKrCommand>(command.Get());
    });
    ASSERT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynCurvatureDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->HasQtDialog());
    struct Item {
        zh::InputKind kind;
        const char* name;
        const char* value;
        bool taken;
    };
    const Item items[] = {
        {zh::InputKind::Set, "DirectionV", "on", true},
        {zh::InputKind::Set, "DirectionU", "off", true},
        {zh::InputKind::Set, "DirectionV", "off", true},  // U comes back on
        {zh::InputKind::Set, "NumberGraphs", "5", true},
        {zh::InputKind::Set, "NumberGraphs", "0", false},
        {zh::InputKind::Set, "NumberPoints", "1000000000", false},
        {zh::InputKind::Set, "DirectionV", "on", true},
        {zh::InputKind::Dialog, "OK", "", true},
    };
    HevKrRefPtr<RynCurvatureCmd> held = command;
    int line = 0;
    for (const Item& i : items) {
        zh::InputItem item;
        item.kind = i.kind;
        item.source = "curvature-macro";
        item.line = ++line;
        item.name = i.name;
        item.value = i.value;
        EXPECT_EQ(zh::DeliverDialogItem(item), i.taken) << i.name << "=" << i.value;
    }
    zh::App::RunIdle();
    EXPECT_EQ(held->GetParameterList()->GetInt(CombCommandW(u"NumberGraphs")), 5);
    EXPECT_EQ(StoredNames(),
              std::vector<std::string>{"UV-" + CombCommandN(CombBaseName("HevKrCurvature")) + "#5.1"});
}

// A reference deleted while its deviation is shown: the shown result goes
// with it, the analysis runs on and is stored.
TEST_F(DeviationCurvatureCommandTest, AReferenceDeletedWhileShownTakesItsResultAlong) {
    const CRhinoObject* line = AddLine(ON_3dPoint(-3, 0, 2), ON_3dPoint(3, 0, 2));
    ON_Plane plane = ON_Plane::World_xy;
    auto* surface = new ON_PlaneSurface(plane);
    surface->SetExtents(0, ON_Interval(-5, 5), true);
    surface->SetExtents(1, ON_Interval(-5, 5), true);
    ON_Surface* handed = surface;
    std::unique_ptr<ON_Brep> brep(ON_Brep::Create(handed));
    const CRhinoObject* face = Doc()->AddBrepObject(*brep);
    ASSERT_NE(face, nullptr);
    HevKrRefPtr<RynDeviationCmd> command = StartCommand<RynDeviationCmd>(u"Deviation");
    ASSERT_TRUE(command);
    auto* op = dynamic_cast<RynDeviationOperator*>(command->GetBuildOperator());
    ASSERT_NE(op, nullptr);
    HevKrParList* list = command->GetParameterList();
    for (const auto& [name, object] : {std::pair<const char16_t*, const CRhinoObject*>{u"Input", line},
                                       std::pair<const char16_t*, const CRhinoObject*>{u"Reference", face}}) {
        auto* input = dynamic_cast<HevKrFeatureInput*>(list->FindParameter(CombCommandW(name)).Get());
        ASSERT_NE(input, nullptr);
        input->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
        input->RestoreBReps();
    }
    list->SetBool(CombCommandW(u"ShowMax"), true);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    ASSERT_FALSE(op->GetLabels().empty());
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(face)));
    zh::App::RunIdle();
    EXPECT_TRUE(op->GetResults().empty());
    EXPECT_TRUE(op->GetLabels().empty());
    EXPECT_TRUE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Deviation")));
    Press(*command, true);
    EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), 1);
}

}  // namespace
