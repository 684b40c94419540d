// The control-point modelling and matching commands started as a host
// command starts them: through the command starter with a recording dialog
// factory. Checks the fixed values of both variants against a listing of
// their own, which operator an edit takes over, that neither makes a
// feature, the confirmation before a cancel (modelling only), which tools
// each variant's builders make, that an empty list of results shown for the
// edit keeps every result as it is, and the run on the headless window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/surface/RynFlangeOperator.h"
#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cptools/HevKrUI3DMeshArray.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/cptools/HevKrUI3DPolyArray.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "interaction/dialogs/RynCommandTables.h"
#include "interaction/dialogs/RynModelingCmdCmd.h"
#include "interaction/dialogs/RynModelingCmdDlg.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUIArray.h"
#include "interaction/tools/HevKrUIContextMenuEntry.h"
#include "interaction/tools/HevKrUIContextMenuImpl.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/HevKrModelAccess.h"
#include "model/document/HevKrObjectStatus.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

namespace {

// Finds the message folder from the parent of the test data folder, or from the working directory
// if the variable is not set, and goes three levels up from there. With "/src/a/b/c/tests/data"
// the result leads to "/src/a/Resources/NlsFiles/english". The variable must not end in a slash,
// as parent_path would then strip just the slash and the path would start one level too deep.
std::filesystem::path ModelingMessages(const char* language) {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::current_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / language;
}

// The answers the scripted user gives when a command asks whether to cancel.
constexpr int kYes = 3;
constexpr int kNo = 4;

// Starts the commands through the process-wide starter, which holds the running commands and the
// edited definition. TearDown therefore clears both, or the next test would find a command running
// or start in edit mode.
class ModelingCmdCommandTest : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        SetNlsFolder(ModelingMessages("english"));
        // No Qt dialog name is given to it. The requests are still recorded, but none is expected
        // to be made into a dialog, and the commands then run on the headless window.
        m_factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{});
    }
    void TearDown() override {
        {
            // A cancel that asks is answered Yes: nothing outlives the test.
            std::vector<std::u16string> asked;
            DialogTest::ScopedUser user(kYes, &asked);
            // Both names are ended whichever of them the test had started, so a test may stop at a
            // failed ASSERT without cleaning up itself.
            for (const char16_t* name : {u"Modeling", u"Matching"}) {
                HevKrCommandStarter::Instance().EndCommand(HevKrWString(name), true);
            }
            zh::App::RunIdle();
        }
        // A definition left in the starter would turn the next start into an edit.
        HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
        CommandFixture::TearDown();
    }
    // Starts a command through the starter and gives it back with its own type, which the starter
    // itself does not return. The creator's function stores the new object in the local variable
    // on its way, so it has to run before Start returns. The result is empty if the creator was
    // not run, which is why callers assert it.
    template <class Command>
    HevKrRefPtr<Command> Start(const char16_t* name, std::shared_ptr<HevKrUiDlgFactory> factory) {
        HevKrRefPtr<Command> made;
        auto creator = std::make_unique<CommandTest::StubCreator>(name, [&made, factory] {
            made = HevKrMakeRef<Command>(factory);
            return HevKrRefPtr<HevKrCommand>(made.Get());
        });
        // An EXPECT because an ASSERT needs a function that returns nothing.
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }
    // Gives null for a null command, for a command without a dialog and for a dialog of another
    // class alike, so one check by the caller covers all three.
    static RynModelingCmdDlg* DialogOf(HevKrCommand* command) {
        return command != nullptr ? dynamic_cast<RynModelingCmdDlg*>(command->GetDialog()) : nullptr;
    }
    // The pointer returned outlives the local reference, so it is valid as long as the group keeps
    // the parameter. A parameter of another kind gives null.
    static HevKrParUIValue* GroupValue(RynModelingCmdDlg& dialog, const char16_t* name) {
        HevKrRefPtr<HevKrParBase> found = dialog.GetGroup()->FindParameter(HevKrWString(name), -1);
        return dynamic_cast<HevKrParUIValue*>(found.Get());
    }
    static bool Running(const char16_t* name) {
        return static_cast<bool>(HevKrCommandStarter::Instance().FindCommand(HevKrWString(name)));
    }
    // The choices of the first radio group of a menu, separators left out:
    // (text key, value) in menu order.
    static std::vector<std::pair<std::string, int>> RadioOf(HevKrUIContextMenu* menu) {
        std::vector<std::pair<std::string, int>> choices;
        // A null menu skips the loop and gives an empty list, so a menu that was not built fails
        // the comparison with the expected choices instead of crashing.
        for (int f = 0; menu != nullptr && f < menu->GetFrameCount(); ++f) {
            for (const auto& entry : menu->GetFrame(f)->GetEntries()) {
                auto* radio = dynamic_cast<HevKrUIContextMenuRadio*>(entry->element.Get());
                if (radio == nullptr) {
                    continue;
                }
                // Texts, separator marks and values share one index, and a separator takes up a
                // place in each. Leaving one out therefore does not shift the values: with "G0", a
                // separator and "G1", the value of "G1" is read at index 2. The checked access
                // throws if the values are fewer than the texts.
                for (size_t i = 0; i < entry->choiceTexts.size(); ++i) {
                    if (!entry->choiceIsSeparator[i]) {
                        const HevKrWString& text = entry->choiceTexts[i];
                        choices.emplace_back(ToUtf8StdString(text), radio->GetValues().at(i));
                    }
                }
                return choices;
            }
        }
        return choices;
    }

    // Collects requests over all starts of a test. A test that counts them has to clear them
    // before each command.
    std::shared_ptr<DialogTest::RecordingDialogFactory> m_factory;
};

// The two variants as a user of the tools sees them, written out by hand.
struct Variant {
    const char* commandClass;
    // The name the starter knows the command by. It may differ from the identifier in the command
    // table: the modelling command is started as "Modeling" but listed as "ModelingCmd", while
    // matching uses "Matching" for both.
    const char16_t* startName;
    const char16_t* commandId;
    const char16_t* featureType;
    const char* dialogName;
    const char* messageTable;
    const char* titleKey;
    // Does three jobs: the dialog must report it, the controller must have it as its mode code,
    // and the tests use it to tell the variants apart, 7 being modelling.
    int dialogType;
    const char* qtDialog;
    const char* icon;
    // Compared as a whole, so an additional flag fails as well as one left out. Matching has 135,
    // which is the 7 of modelling plus 128.
    int flags;
};

// Modelling comes first and matching second. The cancel test and the check of the shared dialog
// definition address the rows by these positions.
const Variant kVariants[] = {
    {"RynModelingCmdCmd", u"Modeling", u"ModelingCmd", u"HevKrXModelingCmd", "ZorModelingCmd",
     "ZorModelingCmdDlgWnd", "RynControlPoints", 7, "CmdDlgControlPoints", ":/icons/commands/Modeling.svg", 7},
    {"RynMatchingCmd", u"Matching", u"Matching", u"HevKrXMatching", "ZorMatching", "ZorMatchingDlgWnd", "Command", 8,
     "CmdDlgMatching", ":/icons/commands/Matching.svg", 135},
};

}  // namespace

class ModelingCmdVariants : public ModelingCmdCommandTest {
protected:
    // Type 7 starts the modelling command and any other type the matching command, so a third
    // variant would need a branch here. Both are given back as the base type, since the tests
    // treat them alike.
    HevKrRefPtr<HevKrCommand> StartVariant(const Variant& variant, std::shared_ptr<HevKrUiDlgFactory> factory) {
        if (variant.dialogType == 7) {
            return HevKrRefPtr<HevKrCommand>(Start<RynModelingCmdCmd>(variant.startName, factory).Get());
        }
        return HevKrRefPtr<HevKrCommand>(Start<RynMatchingCmd>(variant.startName, factory).Get());
    }
    // Cancels the command and answers Yes if it asks, so that the command ends whatever the test
    // has set on it. The scripted user has to live through the idle pass as well. What was asked
    // is dropped; tests that care about the question end the command themselves.
    void EndVariant(const Variant& variant) {
        std::vector<std::u16string> asked;
        DialogTest::ScopedUser user(kYes, &asked);
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(variant.startName), true);
        zh::App::RunIdle();
    }
};

// Compares each started command with the handwritten row, and then the row with the command table,
// so a wrong entry shows up even if the command and the table agree with each other.
TEST_F(ModelingCmdVariants, TheFixedValuesOfBothCommands) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.commandClass);
        // The factory is shared by both rounds. Without this the second command would find two
        // requests and the first one would be read from the previous command.
        m_factory->requests.clear();
        HevKrRefPtr<HevKrCommand> command = StartVariant(v, m_factory);
        ASSERT_TRUE(command);
        EXPECT_EQ(std::string(command->GetTypeDescriptor()->name), v.commandClass);
        EXPECT_TRUE(command->IsAnalysisCommand());
        HevKrWString typeName;
        std::string key;
        EXPECT_TRUE(command->GetFeatureTypeNames(typeName, key));
        EXPECT_EQ(typeName, HevKrWString(v.featureType));
        EXPECT_EQ(HevKrWString(key.c_str()), HevKrWString(v.featureType));
        // No feature: the list says so and the command creates in mode 0.
        ASSERT_NE(command->GetParameterList(), nullptr);
        // The mode is held in three places: the list, the command and the dialog's group. Each
        // must say 0, since a feature could otherwise still be asked for by the one that differs.
        EXPECT_EQ(command->GetParameterList()->GetInt(HevKrWString(u"CreateFeature")), 0);
        EXPECT_EQ(command->GetCreationMode(), 0);
        EXPECT_EQ(DialogOf(command.Get())->GetGroup()->GetInt(HevKrWString(u"CreateFeature")), 0);
        EXPECT_TRUE(HevKrIsA<RynModelingCmdOperator>(command->GetBuildOperator()));
        EXPECT_EQ(command->GetParameterList(), command->GetBuildOperator()->GetParameterList());
        EXPECT_FALSE(command->IsEditMode());
        EXPECT_FALSE(DialogOf(command.Get())->GetEditFlag());
        // The title is the default key translated in the dialog's table.
        HevKrWString title;
        // The expected title is read from the same message file, so the test pins down the table
        // and the key and not the wording. A change of the text alone does not break it.
        ASSERT_TRUE(GetNlsText(v.messageTable, v.titleKey, title));
        EXPECT_EQ(command->GetTitle(), title);

        RynModelingCmdDlg* dialog = DialogOf(command.Get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetDialogType(), v.dialogType);
        EXPECT_EQ(dialog->GetDialogName(), HevKrString(v.dialogName));
        ASSERT_NE(dialog->GetModelingController(), nullptr);
        EXPECT_EQ(dialog->GetModelingController()->GetModeCode(), v.dialogType);
        ASSERT_EQ(m_factory->requests.size(), 1u);
        const DialogTest::DialogRequest& request = m_factory->requests.front();
        EXPECT_EQ(request.qtName, v.qtDialog);
        EXPECT_EQ(request.name, v.dialogName);
        EXPECT_EQ(request.messageTable, v.messageTable);
        EXPECT_EQ(request.iconPath, v.icon);
        EXPECT_EQ(request.buttons, v.flags);
        // Compared as plain addresses: the request must come from this very dialog and not just
        // from one of the same name.
        EXPECT_EQ(request.dialog, static_cast<const void*>(dialog));
        EXPECT_EQ(request.title, std::u16string(title.GetData(), title.GetLength()));
        // No Qt dialog of either name exists yet: the command runs headless.
        EXPECT_FALSE(request.made);
        EXPECT_FALSE(dialog->HasQtDialog());

        // The command table says the same.
        const RynCommandClassRow* row = RynFindCommandClass(v.commandClass);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(HevKrWString(row->identifier), HevKrWString(v.commandId));
        EXPECT_EQ(HevKrWString(row->featureTypeName), HevKrWString(v.featureType));
        EXPECT_EQ(std::string(row->dialogName), v.dialogName);
        EXPECT_EQ(RynMessageTableOf(*row), v.messageTable);
        EXPECT_EQ(row->dialogType, v.dialogType);
        EXPECT_TRUE(row->creationOff);
        EXPECT_TRUE(RynIsCommandClassAvailable(v.commandClass));
        EndVariant(v);
        // Shows that the command is really over before the next variant starts.
        EXPECT_FALSE(Running(v.startName));
    }
    // One definition row serves both variants: its plain fields belong to modelling and those
    // marked as second to matching. Swapping them would give each command the other's window, icon
    // and buttons.
    const RynDialogDefinitionRow* dialogRow = RynFindDialogDefinition("RynModelingCmdDlg");
    ASSERT_NE(dialogRow, nullptr);
    EXPECT_TRUE(RynIsDialogDefinitionAvailable("RynModelingCmdDlg"));
    EXPECT_EQ(std::string(dialogRow->qtDialog), kVariants[0].qtDialog);
    EXPECT_EQ(dialogRow->buttonFlags, kVariants[0].flags);
    EXPECT_EQ(RynIconPathOf(dialogRow->icon), kVariants[0].icon);
    EXPECT_EQ(std::string(dialogRow->secondQtDialog), kVariants[1].qtDialog);
    EXPECT_EQ(dialogRow->secondButtonFlags, kVariants[1].flags);
    EXPECT_EQ(RynIconPathOf(dialogRow->secondIcon), kVariants[1].icon);
}

// Each variant is started twice: first with a stored control-point operator, which it must go on
// with, then with a flange operator, which it must leave alone. The local references hold all the
// old operators and lists to the end of the round, so a new object cannot get the address of an
// old one and pass or fail by chance.
TEST_F(ModelingCmdVariants, AnEditedModellingFeatureKeepsItsOperatorAnyOtherGetsAFreshOne) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.commandClass);
        // A control-point feature: its operator and list go on.
        auto stored = HevKrMakeRef<RynModelingCmdOperator>();
        HevKrRefPtr<HevKrParList> list;
        // Hands the new list back through its reference argument. It is then set on the operator,
        // so that this is the list the command is expected to take over.
        stored->CreateParameterList(list);
        stored->SetParameterList(list);
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(HevKrRefPtr<HevKrBuildOperator>(stored.Get()), HevKrRefPtr<HevKrFeatureInfo>(),
                         HevKrWString(u"Freeform 3"), HevKrWString(v.featureType));
        // Has to be set before the start: the starter passes it to the command it creates.
        HevKrCommandStarter::Instance().SetEditedDefinition(definition);
        HevKrRefPtr<HevKrCommand> reused = StartVariant(v, m_factory);
        ASSERT_TRUE(reused);
        // Identity matters here. An equal copy would let the edit run, but the changes would miss
        // the stored feature.
        EXPECT_EQ(reused->GetBuildOperator(), stored.Get());
        EXPECT_EQ(reused->GetParameterList(), list.Get());
        EXPECT_EQ(reused->GetEditedDefinition().Get(), definition.Get());
        EXPECT_TRUE(reused->IsEditMode());
        // The definition is made outside edit mode; connecting the command
        // hands its edit mode on.
        ASSERT_NE(DialogOf(reused.Get()), nullptr);
        EXPECT_TRUE(DialogOf(reused.Get())->GetEditFlag());
        // Read from the list kept by the test, which is the very list the command uses, so the
        // mode is 0 for an edited feature as well.
        EXPECT_EQ(list->GetInt(HevKrWString(u"CreateFeature")), 0);
        EndVariant(v);

        // A flange is not edited by these commands: a new operator and list.
        auto flange = HevKrMakeRef<RynFlangeOperator>();
        HevKrRefPtr<HevKrParList> flangeList;
        flange->CreateParameterList(flangeList);
        flange->SetParameterList(flangeList);
        auto other = HevKrMakeRef<HevKrFeatureDefinition>();
        other->Init(HevKrRefPtr<HevKrBuildOperator>(flange.Get()), HevKrRefPtr<HevKrFeatureInfo>(),
                    HevKrWString(u"Flange 1"), HevKrWString(u"HevKrFlange"));
        // Replaces the definition of the first half, so the second start sees the flange alone.
        HevKrCommandStarter::Instance().SetEditedDefinition(other);
        HevKrRefPtr<HevKrCommand> fresh = StartVariant(v, m_factory);
        ASSERT_TRUE(fresh);
        EXPECT_TRUE(HevKrIsA<RynModelingCmdOperator>(fresh->GetBuildOperator()));
        EXPECT_NE(fresh->GetBuildOperator(), static_cast<HevKrBuildOperator*>(stored.Get()));
        // Neither old list may turn up again: not the flange's, whose parameters belong to another
        // operator, and not the one from the first half, which would mean that state had been kept
        // between two starts.
        EXPECT_NE(fresh->GetParameterList(), flangeList.Get());
        EXPECT_NE(fresh->GetParameterList(), list.Get());
        EXPECT_EQ(fresh->GetParameterList(), fresh->GetBuildOperator()->GetParameterList());
        EndVariant(v);
        // The starter keeps the definition until it is told otherwise, so it is taken out at the
        // end of each round.
        HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
    }
}

// The first two rows meet all three conditions and differ in the answer: No keeps the command, Yes
// ends it. The next three each drop one condition (the check, the steps, the cancel) and must end
// without a question. The last three show that matching does not ask, even with all conditions
// met. The silent rows would answer No, so a question asked by mistake would also leave the
// command running.
TEST_F(ModelingCmdVariants, OnlyModellingAsksBeforeACancelAndStaysOnNo) {
    // (variant, "LocSecurityCheck", transactions above 1, cancelled, answer)
    // -> asked, still running afterwards.
    const struct {
        int variant;
        bool securityCheck;
        bool steps;
        bool cancelled;
        int answer;
        bool asked;
        bool running;
    } cases[] = {
        {0, true, true, true, kNo, true, true},     {0, true, true, true, kYes, true, false},
        {0, false, true, true, kNo, false, false},  {0, true, false, true, kNo, false, false},
        {0, true, true, false, kNo, false, false},  {1, true, true, true, kNo, false, false},
        {1, true, true, false, kNo, false, false},  {1, false, false, true, kNo, false, false},
    };
    for (const auto& c : cases) {
        const Variant& v = kVariants[c.variant];
        SCOPED_TRACE(std::string(v.commandClass) + (c.securityCheck ? " check" : " no check") +
                     (c.steps ? " steps" : " no steps") + (c.cancelled ? " cancel" : " ok") +
                     (c.answer == kYes ? " yes" : " no"));
        HevKrRefPtr<HevKrCommand> command = StartVariant(v, nullptr);
        ASSERT_TRUE(command);
        RynModelingCmdDlg* dialog = DialogOf(command.Get());
        ASSERT_NE(dialog, nullptr);
        HevKrParUIValue* check = GroupValue(*dialog, u"LocSecurityCheck");
        ASSERT_NE(check, nullptr);
        // Set on the dialog's own value after the start, because the security check is off by
        // default and the test needs both states.
        check->SetBool(c.securityCheck);
        HevKrModelAccess* access = command->GetModelAccess();
        ASSERT_NE(access, nullptr) << "the running command keeps a model access";
        if (c.steps) {
            // Runs empty steps until the transaction number is above 1, which is the condition for
            // asking. The loop does not assume which number a new command starts with.
            while (access->GetCurrentTan() <= 1) {
                const int tan = access->BeginTransaction(1, HevKrWString(u"step"), false);
                // Also stops the loop: if no transaction could be begun, the number would not rise
                // and the loop would not end.
                ASSERT_GE(tan, 1);
                ASSERT_TRUE(access->EndTransaction(tan, true));
            }
        }
        // Checks the other direction as well. If a command just started already stood above 1, the
        // rows without steps would not test what they say.
        ASSERT_EQ(access->GetCurrentTan() > 1, c.steps);
        std::vector<std::u16string> asked;
        {
            // The answer is in force for the end and the idle pass alike, so a question asked late
            // would still be caught and recorded.
            DialogTest::ScopedUser user(c.answer, &asked);
            command->End(c.cancelled);
            zh::App::RunIdle();
        }
        if (c.asked) {
            ASSERT_EQ(asked.size(), 1u);
            HevKrWString expected;
            // Builds the question as the command should show it, with "1" as the number filled
            // into the text. Comparing the whole sentence checks the table, the key and the number
            // at once.
            FormatNlsText("ZorModelingCmdDlgWnd", "CancelQuestion", std::vector<HevKrWString>{HevKrWString(u"1")},
                          expected);
            EXPECT_EQ(asked.front(), std::u16string(expected.GetData(), expected.GetLength()));
            EXPECT_EQ(asked.front().find(u"/P01"), std::u16string::npos) << "the number fills the placeholder";
        } else {
            EXPECT_TRUE(asked.empty());
        }
        EXPECT_EQ(Running(v.startName), c.running);
        if (c.running) {
            // Still usable: a second cancel answered Yes ends it.
            EXPECT_EQ(command->GetDialog(), static_cast<HevKrUIDialog*>(dialog));
            // The user who answers No is out of scope by now; this call brings its own, who
            // answers Yes.
            EndVariant(v);
            EXPECT_FALSE(Running(v.startName));
        }
    }
}

// Modelling and matching share one dialog class, and the variant decides which tools are built.
// The first part runs through the tools that belong to modelling alone and wants each either
// complete or entirely absent; the second part holds for both variants.
TEST_F(ModelingCmdVariants, ModellingBuildsTheSplitSmoothingScaleAndTransformationToolsMatchingDoesNot) {
    // The arrays by the class and name of the template they clone.
    const struct {
        RynModelingCmdDlg::Cell cell;
        const char* cls;
        const char* name;
    } modellingOnly[] = {
        {RynModelingCmdDlg::TransformationPlane, "HevKrUI3DPlaneTool", "TransformationPlane"},
        {RynModelingCmdDlg::ScaleCenter, "HevKrUI3DPosTool", "ScaleCenter"},
        {RynModelingCmdDlg::SplitPositionArray, "HevKrUI3DPlaneTool", "Position"},
        {RynModelingCmdDlg::SplitDirectionArray, "HevKrUI3DActionTool", "SplitDirSwitchTool"},
        {RynModelingCmdDlg::SplitActionArray, "HevKrUI3DActionTool", "SplitActionTool"},
        {RynModelingCmdDlg::TrimActionArray, "HevKrUI3DActionTool", "TrimActionTool"},
        {RynModelingCmdDlg::SmoothingArray, "HevKrUI3DActionTool", "SmoothAction"},
    };
    // Single tools, not templates, that both variants must have directly under the dialog's root.
    const char* const matchingTools[] = {"MatchingPartlyPositionTool1", "MatchingPartlyPositionTool2", "EdgeTool1",
                                         "EdgeTool2", "DynamicMatchingTool1", "DynamicMatchingTool2"};
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.commandClass);
        HevKrRefPtr<HevKrCommand> command = StartVariant(v, nullptr);
        RynModelingCmdDlg* dialog = DialogOf(command.Get());
        ASSERT_NE(dialog, nullptr);
        const bool modelling = v.dialogType == 7;
        for (const auto& m : modellingOnly) {
            SCOPED_TRACE(m.name);
            HevKrUIBase* cell = dialog->GetCell(m.cell);
            if (!modelling) {
                // Both the cell and the search by name must come back empty, so a tool that was
                // built but not entered in its cell would be noticed too.
                EXPECT_EQ(cell, nullptr);
                EXPECT_EQ(dialog->FindTool(m.name), nullptr);
                continue;
            }
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->GetParent(), dialog->GetElements());
            HevKrUIBase* tool = cell;
            // Some cells hold the tool itself, such as the transformation plane, and others hold
            // an array that clones a template. For an array the template is what is compared, so
            // the class and name in the listing are the template's, not the array's.
            if (auto* array = dynamic_cast<HevKrUIArray*>(cell)) {
                tool = array->GetPrototype();
                ASSERT_NE(tool, nullptr);
                // Templates are hidden and belong to no dialog.
                EXPECT_EQ(tool->GetParent(), nullptr);
                EXPECT_FALSE(tool->IsVisible());
            }
            EXPECT_EQ(std::string(tool->GetTypeDescriptor()->name), m.cls);
            EXPECT_EQ(tool->GetName(), HevKrString(m.name));
        }
        for (const char* menu : {"SplitContextMenu", "ProjectOnCompass"}) {
            // One comparison covers both variants: modelling must have the menu and matching must
            // not.
            EXPECT_EQ(dialog->FindMenu(menu) != nullptr, modelling) << menu;
        }
        if (modelling) {
            // The split and trim actions point backwards and carry their
            // own menus; the transformation plane's handles may switch to
            // the normal, the scale centre's may not.
            for (RynModelingCmdDlg::Cell cell :
                 {RynModelingCmdDlg::SplitActionArray, RynModelingCmdDlg::TrimActionArray}) {
                auto* array = dynamic_cast<HevKrUIArray*>(dialog->GetCell(cell));
                ASSERT_NE(array, nullptr);
                auto* action = dynamic_cast<HevKrUI3DActionTool*>(array->GetPrototype());
                ASSERT_NE(action, nullptr);
                EXPECT_TRUE(action->IsReverseArrow());
                EXPECT_TRUE(action->HasContextMenu());
            }
            auto* plane = dynamic_cast<HevKrUI3DPlaneTool*>(dialog->GetCell(RynModelingCmdDlg::TransformationPlane));
            ASSERT_NE(plane, nullptr);
            EXPECT_FALSE(plane->IsNormalSwitchForbidden());
            EXPECT_TRUE(plane->HasContextMenu());
            auto* scale = dynamic_cast<HevKrUI3DTool*>(dialog->GetCell(RynModelingCmdDlg::ScaleCenter));
            ASSERT_NE(scale, nullptr);
            // A plain position tool is checked through the common base class, since the switch to
            // the normal belongs to all of these tools and not to the plane tool alone.
            EXPECT_TRUE(scale->IsNormalSwitchForbidden());
            auto* position = dynamic_cast<HevKrUI3DPlaneTool*>(
                dynamic_cast<HevKrUIArray*>(dialog->GetCell(RynModelingCmdDlg::SplitPositionArray))->GetPrototype());
            ASSERT_NE(position, nullptr);
            EXPECT_FALSE(position->IsZAxisOn()) << "the split position shows no gumball";
        }
        // Both have the matching array and every matching tool.
        auto* matching = dynamic_cast<HevKrUIArray*>(dialog->GetCell(RynModelingCmdDlg::MatchingArray));
        ASSERT_NE(matching, nullptr);
        ASSERT_NE(matching->GetPrototype(), nullptr);
        EXPECT_EQ(std::string(matching->GetPrototype()->GetTypeDescriptor()->name), "HevKrUI3DMatchingTool");
        EXPECT_EQ(matching->GetPrototype()->GetName(), HevKrString("MatchingTool"));
        // In contrast to the templates above, these are real children of the dialog, so their
        // parent must be the root and not null.
        for (const char* name : matchingTools) {
            HevKrUIBase* tool = dialog->FindTool(name);
            ASSERT_NE(tool, nullptr) << name;
            EXPECT_EQ(tool->GetParent(), dialog->GetElements()) << name;
        }
        for (const char* menu : {"MatchingContextMenu", "EdgeContextMenu", "DynamicMatchingContextMenu"}) {
            EXPECT_NE(dialog->FindMenu(menu), nullptr) << menu;
        }
        ASSERT_NE(dialog->GetGeoSelectionTools(), nullptr);
        // Both have the control-net array over "ControlPtNurbsSurfaces",
        // its template "Mesh" without a parent and with the net tool's
        // bindings; and the control-polygon array over "ControlPtNurbsCurves"
        // with its template "Polygon", also without a parent.
        auto* nets = dynamic_cast<HevKrUI3DMeshArray*>(dialog->GetCell(RynModelingCmdDlg::ControlNetArray));
        ASSERT_NE(nets, nullptr);
        EXPECT_EQ(nets->GetParent(), dialog->GetElements());
        auto* mesh = dynamic_cast<HevKrUI3DMeshTool*>(nets->GetPrototype());
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetName(), HevKrString("Mesh"));
        EXPECT_EQ(mesh->GetParent(), nullptr);
        // The first and the last attribute are named here outright; the full table follows below.
        EXPECT_EQ(mesh->GetAttributeName(0), HevKrWString(u"MeshSymmetry"));
        EXPECT_EQ(mesh->GetAttributeName(22), HevKrWString(u"PreHighlight"));
        // Every attribute under its own parameter (the net's visibility left
        // unbound, so that the edited nets stay shown), each with its
        // support handle.
        const char16_t* const attributeParameters[] = {
            u"MeshSymmetry", u"MeshSymmetryPlaneXYZ", u"MeshSymmetryExplicit", u"MeshCoorModelMode",
            u"FixAreaVisible", u"ExtrapolVisible", u"ExtrapolMode", u"MeshEdgeCondition", u"MeshAlignMode",
            u"MeshAlignOptionBlend", u"MeshAlignOptionIntersect", u"MeshMarkerSymbol", u"MeshRotateMode",
            u"ImplicitFixOnPlane", u"EdgeModeling", u"EdgeModelingSmoothingFactor", u"EdgeModelingMaxDistance",
            u"EdgeModelingExtrapolFactor", nullptr, u"ExtrapolFaceMode", u"OvercrowningType",
            u"OvercrowningLength", u"PreHighlight"};
        // The position in the table is the attribute's number, so the order matters and the table
        // needs as many entries as the tool has attributes. The null at index 18 is the net's
        // visibility: it must have an empty name and no support handle. Every other index needs
        // both, e.g. index 14 has "EdgeModeling" and a handle.
        for (int k = 0; k < HevKrUI3DMeshTool::kAttributeCount; ++k) {
            const char16_t* expected = attributeParameters[k];
            EXPECT_EQ(mesh->GetAttributeName(k), expected ? HevKrWString(expected) : HevKrWString()) << k;
            EXPECT_EQ(mesh->GetAttributeSupportHandle(k) != nullptr, expected != nullptr) << k;
        }
        auto* polygons = dynamic_cast<HevKrUI3DPolyArray*>(dialog->GetCell(RynModelingCmdDlg::ControlPolygonArray));
        ASSERT_NE(polygons, nullptr);
        EXPECT_EQ(polygons->GetParent(), dialog->GetElements());
        auto* polygon = dynamic_cast<HevKrUI3DPolyTool*>(polygons->GetPrototype());
        ASSERT_NE(polygon, nullptr);
        EXPECT_EQ(polygon->GetName(), HevKrString("Polygon"));
        EXPECT_EQ(polygon->GetParent(), nullptr);
        // The template must be bound to a curve, as the array runs over the control curves and
        // each clone shows one of them.
        EXPECT_TRUE(polygon->IsCurveBound());
        EXPECT_EQ(polygon->GetAttributeParameterName(HevKrUI3DPolyTool::kPolyMode), HevKrWString(u"MeshModeAlong"));
        EXPECT_EQ(polygon->GetAttributeParameterName(HevKrUI3DPolyTool::kUsePreHighlight),
                  HevKrWString(u"PreHighlight"));
        // Not every attribute of the polygon is bound. An empty name is what an unbound one gives.
        EXPECT_EQ(polygon->GetAttributeParameterName(HevKrUI3DPolyTool::kPlanarMode), HevKrWString());
        EndVariant(v);
    }
}

// The numbers matter because a choice is stored by its value and not by its place in the menu.
// Renumbering an entry would give an existing setting another meaning.
TEST_F(ModelingCmdVariants, TheMenusNumberTheirChoicesAsListed) {
    HevKrRefPtr<RynModelingCmdCmd> command = Start<RynModelingCmdCmd>(u"Modeling", nullptr);
    RynModelingCmdDlg* dialog = DialogOf(command.Get());
    ASSERT_NE(dialog, nullptr);
    // Continuity by position; the edge modes with "Align" second and 5.
    using Choices = std::vector<std::pair<std::string, int>>;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Here value and position agree.
    EXPECT_EQ(RadioOf(dialog->FindMenu("MatchingContextMenu")), (Choices{{"G0", 0}, {"G1", 1}, {"G2", 2}, {"G3", 3}}));
    // Here they do not agree: "Align" stands second but has the value 5, so "FixG0" in third place
    // has 1 and every later entry a value two below its index.
    EXPECT_EQ(RadioOf(dialog->FindMenu("EdgeContextMenu")),
              (Choices{{"Off", 0}, {"Align", 5}, {"FixG0", 1}, {"FixG1", 2}, {"FixG2", 3}, {"FixG3", 4}}));
    // This menu counts from 1, so a 0 matches none of its choices.
    EXPECT_EQ(RadioOf(dialog->FindMenu("ProjectOnCompass")),
              (Choices{{"X", 1}, {"Y", 2}, {"Z", 3}, {"Plane", 4}, {"AlignGumball", 5}, {"CreatePlane", 6}}));
    EXPECT_EQ(RadioOf(dialog->FindMenu("DynamicMatchingContextMenu")),
              (Choices{{"Constant", 0}, {"Linear", 1}, {"Concave", 2}, {"Convex", 3}, {"SType", 4}}));
    // The edge tools offer the same modes under their short texts, in value order.
    auto* edgeTool = dynamic_cast<HevKrUI3DActionOptionTool*>(dialog->FindTool("EdgeTool1"));
    ASSERT_NE(edgeTool, nullptr);
    // The tool lists the same modes sorted by value, so value and index agree again and the text
    // at index 5 belongs to value 5.
    EXPECT_EQ(edgeTool->GetOptionValues(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Asserted, because the next line reads index 5 and would otherwise go past the end of a
    // shorter list.
    ASSERT_EQ(edgeTool->GetOptionTexts().size(), 6u);
    EXPECT_EQ(edgeTool->GetOptionTexts()[5], HevKrString("Align"));
    // Every item's text exists in both languages.
    for (const char* language : {"english", "german"}) {
        // Changed while the command is running. The loop then looks up every key itself, so a text
        // absent from just one language is reported with that language's name.
        SetNlsFolder(ModelingMessages(language));
        for (const auto& menu : dialog->GetMenus()) {
            for (const HevKrUIContextMenuImpl::Item& item : menu->GetImplementation()->GetItems()) {
                // An item with a text of its own or without a key needs nothing from the message
                // files, so there is nothing to look up.
                if (item.hasText || item.key.GetLength() == 0) {
                    continue;
                }
                HevKrWString text;
                EXPECT_TRUE(GetNlsText(item.messageTable.GetData(), item.key, text))
                    << language << " " << item.key.GetData();
            }
        }
        for (const char* key : {"RynControlPoints", "CancelQuestion", "TrimActionTool", "SplitActionTool"}) {
            HevKrWString text;
            EXPECT_TRUE(GetNlsText("ZorModelingCmdDlgWnd", key, text)) << language << " " << key;
        }
        HevKrWString title;
        EXPECT_TRUE(GetNlsText("ZorMatchingDlgWnd", "Command", title)) << language;
        // The selection prompts read in each command's own message context.
        for (const char* context : {"ZorModelingCmdDlgWnd", "ZorMatchingDlgWnd"}) {
            for (const char* key : {"SurfaceSelection", "SelectSymmetryPlane", "SelectRegion", "SelectSplitCenter",
                                    "SelectMatchSurface", "SelectMatchReference"}) {
                HevKrWString text;
                EXPECT_TRUE(GetNlsText(context, key, text)) << language << " " << context << " " << key;
            }
        }
    }
    SetNlsFolder(ModelingMessages("english"));
}

// The counterpart of the next test: the command remembers its result as hidden, but no object was
// listed as shown for the edit, so nothing may be hidden when it restores.
TEST_F(ModelingCmdVariants, AnEmptyListOfShownResultsKeepsEveryResultAsItIs) {
    // A flat square patch with corners at (0,0), (10,0), (0,10) and (10,10): two points of order 2
    // each way, the smallest surface there can be. The constructor leaves knots and points unset,
    // so both knot vectors and all four points must be filled before a face is made of it.
    ON_NurbsSurface nurbs(3, false, 2, 2, 2, 2);
    nurbs.MakeClampedUniformKnotVector(0, 1.0);
    nurbs.MakeClampedUniformKnotVector(1, 1.0);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            nurbs.SetCV(i, j, ON_3dPoint(10.0 * i, 10.0 * j, 0.0));
        }
    }
    ON_Brep brep;
    brep.NewFace(nurbs);
    CRhinoDoc* doc = zh::App::NewDocument();
    const CRhinoObject* plate = doc->AddBrepObject(brep);
    ASSERT_NE(plate, nullptr);
    HevKrRefPtr<HevKrFeatureInfo> result = HevKrFeatureInfo::FromObject(plate);
    ASSERT_TRUE(result);

    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.commandClass);
        auto stored = HevKrMakeRef<RynModelingCmdOperator>();
        HevKrRefPtr<HevKrParList> list;
        stored->CreateParameterList(list);
        stored->SetParameterList(list);
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        // This definition carries a real object as its result, unlike those of the operator test,
        // because the visibility of that object is what is checked here.
        definition->Init(HevKrRefPtr<HevKrBuildOperator>(stored.Get()), result, HevKrWString(u"Freeform 1"),
                         HevKrWString(v.featureType));
        HevKrCommandStarter::Instance().SetEditedDefinition(definition);
        HevKrRefPtr<HevKrCommand> command = StartVariant(v, nullptr);
        ASSERT_TRUE(command);
        // The starting point of the test. If an earlier test had left the list filled, the restore
        // below would rightly hide something.
        ASSERT_FALSE(HevKrFeatureManager::Instance().HasShownObjects());

        // The edited result was hidden when the command began, then shown.
        result->SetVisible(false);
        // Called while the object is hidden, so the hidden state is there to be remembered and a
        // wrong restore would have something to apply.
        command->RememberResultHidden();
        result->SetVisible(true);
        // Must leave the object alone although it was hidden when the command looked, because the
        // list of shown objects decides.
        command->RestoreResultHidden();
        EXPECT_TRUE(result->IsVisible()) << "nothing was listed: nothing is hidden";
        // Both variants use the same object. Showing it again keeps a failure in the first round
        // from carrying over to the second.
        result->SetVisible(true);
        EndVariant(v);
        HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
    }
}

// Here the object is shown by the feature manager and thereby listed, not by setting its
// visibility by hand. That list is what makes the command hide it again afterwards.
TEST_F(ModelingCmdVariants, ResultsShownForTheEditAreHiddenAgain) {
    ON_NurbsSurface nurbs(3, false, 2, 2, 2, 2);
    nurbs.MakeClampedUniformKnotVector(0, 1.0);
    nurbs.MakeClampedUniformKnotVector(1, 1.0);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            nurbs.SetCV(i, j, ON_3dPoint(10.0 * i, 10.0 * j, 0.0));
        }
    }
    ON_Brep brep;
    brep.NewFace(nurbs);
    CRhinoDoc* doc = zh::App::NewDocument();
    const CRhinoObject* plate = doc->AddBrepObject(brep);
    ASSERT_NE(plate, nullptr);
    HevKrRefPtr<HevKrFeatureInfo> object = HevKrFeatureInfo::FromObject(plate);
    // Hidden before the edit starts, since an object that is already visible need not be shown for
    // it.
    object->SetVisible(false);
    // A freeform edit of the hidden object shows it and lists it.
    HevKrFeatureManager::Instance().EditObject(object);
    // Both are conditions for the rest: the object has to be listed and really visible, or finding
    // it hidden at the end would prove nothing.
    ASSERT_TRUE(HevKrFeatureManager::Instance().HasShownObjects());
    ASSERT_TRUE(object->IsVisible());

    HevKrRefPtr<RynModelingCmdCmd> command = Start<RynModelingCmdCmd>(u"Modeling", nullptr);
    ASSERT_TRUE(command);
    // Has to come before the restore, which hides again what was noted here.
    command->RememberResultHidden();
    EXPECT_TRUE(command->WereResultsHidden());
    command->RestoreResultHidden();
    EXPECT_FALSE(object->IsVisible());
    // Hidden is not enough: the object must also be marked as hidden by the system and not by the
    // user.
    EXPECT_TRUE(object->IsHiddenBySystem());
    EXPECT_FALSE(HevKrFeatureManager::Instance().HasShownObjects()) << "the list is emptied and inactive";
}

// The same command is cancelled twice through a macro, first in its default state, then with the
// check on and steps recorded. Just the second cancel may ask.
TEST_F(ModelingCmdVariants, TheCommandRunsOnTheHeadlessWindowAndDialogCancelEndsIt) {
    HevKrRefPtr<RynModelingCmdCmd> command = Start<RynModelingCmdCmd>(u"Modeling", nullptr);
    ASSERT_TRUE(command);
    RynModelingCmdDlg* dialog = DialogOf(command.Get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->HasQtDialog());
    ASSERT_NE(dialog->GetPresenter(), nullptr);
    EXPECT_NE(dynamic_cast<HevKrUiDlgHeadless*>(dialog->GetPresenter()->GetInterface()), nullptr);
    // The security check is off by default: the cancel ends at once.
    HevKrParUIValue* check = GroupValue(*dialog, u"LocSecurityCheck");
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->GetBool());
    std::vector<std::u16string> asked;
    // Lives to the end of the test and answers No in both halves. A question asked by mistake in
    // the first half would therefore keep the command running and be noticed twice, by the running
    // command and by the recorded text.
    DialogTest::ScopedUser user(kNo, &asked);
    EXPECT_TRUE(zh::RunMacro("dialog Cancel\n", "modeling"));
    zh::App::RunIdle();
    EXPECT_FALSE(Running(u"Modeling"));
    EXPECT_TRUE(asked.empty());

    // With the check on and recorded steps the macro's cancel asks; No keeps it.
    HevKrRefPtr<RynModelingCmdCmd> again = Start<RynModelingCmdCmd>(u"Modeling", nullptr);
    ASSERT_TRUE(again);
    // The second command has a dialog of its own, so the check has to be set on that one.
    GroupValue(*DialogOf(again.Get()), u"LocSecurityCheck")->SetBool(true);
    HevKrModelAccess* access = again->GetModelAccess();
    ASSERT_NE(access, nullptr);
    // The check alone does not make the command ask; a transaction number above 1 is needed too.
    while (access->GetCurrentTan() <= 1) {
        const int tan = access->BeginTransaction(1, HevKrWString(u"step"), false);
        ASSERT_TRUE(access->EndTransaction(tan, true));
    }
    EXPECT_TRUE(zh::RunMacro("dialog Cancel\n", "modeling"));
    zh::App::RunIdle();
    // The first half left the record empty, so the one entry is from this cancel.
    EXPECT_EQ(asked.size(), 1u);
    // The command stays open here on purpose. TearDown cancels it with a user who answers Yes.
    EXPECT_TRUE(Running(u"Modeling"));
}

TEST_F(ModelingCmdVariants, DialogOkEndsTheCommandWithoutMakingAFeature) {
    // The manager is process-wide and may hold features already, so the count is compared with its
    // earlier value and not with 0.
    const int featuresBefore = HevKrFeatureManager::Instance().GetFeatureCount();
    HevKrRefPtr<RynModelingCmdCmd> command = Start<RynModelingCmdCmd>(u"Modeling", nullptr);
    ASSERT_TRUE(command);
    std::vector<std::u16string> asked;
    DialogTest::ScopedUser user(kYes, &asked);
    EXPECT_TRUE(zh::RunMacro("dialog OK\n", "modeling"));
    zh::App::RunIdle();
    EXPECT_FALSE(Running(u"Modeling"));
    EXPECT_TRUE(asked.empty()) << "only a cancel asks";
    // The local reference keeps the command object alive after the command has ended, so its mode
    // can still be read.
    EXPECT_EQ(command->GetCreationMode(), 0);
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), featuresBefore);
}

// Picking a surface builds its net at once, shown by one tool of the net
// array; the datum's highlight lasts while the command runs and goes with OK.
TEST_F(ModelingCmdVariants, PickedSurfacesShowTheirNetsAndLoseTheirHighlightWhenTheCommandEnds) {
    // Four points of order 4 each way make a single cubic patch with a net of 16 points.
    ON_NurbsSurface nurbs(3, false, 4, 4, 4, 4);
    nurbs.MakeClampedUniformKnotVector(0, 1.0);
    nurbs.MakeClampedUniformKnotVector(1, 1.0);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Raises the four inner points, where i and j are both 1 or 2, to a height of 5 and
            // leaves the border at 0. All 16 points differ, so a net with rows and columns swapped
            // is noticed: (1,2) lies at (10,20,5), but (2,1) at (20,10,5).
            nurbs.SetCV(i, j, ON_3dPoint(10.0 * i, 10.0 * j, (i % 3 != 0 && j % 3 != 0) ? 5.0 : 0.0));
        }
    }
    ON_Brep brep;
    brep.NewFace(nurbs);
    ON_3dmObjectAttributes attributes;
    // The name is how the object is found again later, since the pointer may no longer be the
    // current object once the command has worked on it.
    attributes.m_name = ON_wString(u"Plate");
    CRhinoDoc* doc = zh::App::NewDocument();
    const CRhinoObject* plate = doc->AddBrepObject(brep, &attributes);
    ASSERT_NE(plate, nullptr);

    HevKrRefPtr<RynModelingCmdCmd> command = Start<RynModelingCmdCmd>(u"Modeling", nullptr);
    ASSERT_TRUE(command);
    RynModelingCmdDlg* dialog = DialogOf(command.Get());
    ASSERT_NE(dialog, nullptr);
    auto* nets = dynamic_cast<HevKrUI3DMeshArray*>(dialog->GetCell(RynModelingCmdDlg::ControlNetArray));
    ASSERT_NE(nets, nullptr);
    // Shows that the net counted later comes from the pick and was not there from the start.
    EXPECT_EQ(nets->GetItemCount(), 0);
    // The plate picked into the datum input, as the selection loop hands it in.
    HevKrParUI* group = dialog->GetGroup();
    ASSERT_NE(group, nullptr);
    auto* datums = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(HevKrWString(u"SelectedDatums"), -1).Get());
    ASSERT_NE(datums, nullptr);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(plate).Get());
    datums->AddBRepAccess(item.Get());
    {
        // A reference of its own keeps the group alive while the change is passed on. It is given
        // up before the idle pass, where the net is expected to be built.
        HevKrRefPtr<HevKrParUI> hold(group);
        hold->PostUIChange(datums, 0, 0, 0, false);
    }
    zh::App::RunIdle();
    ASSERT_EQ(nets->GetItemCount(), 1) << "the picked surface has a net tool";
    HevKrUI3DMeshTool* tool = nets->GetItemTool(0);
    ASSERT_NE(tool, nullptr);
    std::vector<Krx3DPoint> shown;
    tool->GetMeshHandle()->GetNetPoints(shown);
    // Asserted before the loops, which read all 16 places by index.
    ASSERT_EQ(shown.size(), 16u);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // For i = 1 and j = 2 the net's point is at index 1 * 4 + 2 = 6 and must be (10,20,5).
            ON_3dPoint cv;
            nurbs.GetCV(i, j, cv);
            // The net lists its points row by row, a row along V.
            const Krx3DPoint& p = shown[static_cast<size_t>(i * 4 + j)];
            EXPECT_NEAR(p[0], cv.x, 1e-12);
            EXPECT_NEAR(p[1], cv.y, 1e-12);
            EXPECT_NEAR(p[2], cv.z, 1e-12);
        }
    }
    // The live object named "Plate" (the command may have replaced it).
    auto livePlate = [doc]() -> const CRhinoObject* {
        // Deleted objects are passed over even if they bear the name, so a plate that was replaced
        // is not mistaken for the current one.
        for (const CRhinoObject* o : doc->ObjectTable()) {
            if (!o->IsDeleted() && o->Attributes().Name() == ON_wString(u"Plate")) return o;
        }
        return nullptr;
    };
    const CRhinoObject* live = livePlate();
    ASSERT_NE(live, nullptr);
    const HevKrSelectionStatusData* mark = GetObjectSelectionStatusData(live);
    ASSERT_NE(mark, nullptr) << "the datum is highlighted while the command runs";
    // The mark has to be set by the command itself, as the test has done nothing to the plate but
    // hand it in as a datum.
    EXPECT_EQ(mark->state, 1);
    EXPECT_EQ(mark->value, 16);

    EXPECT_TRUE(zh::RunMacro("dialog OK\n", "modeling"));
    zh::App::RunIdle();
    EXPECT_FALSE(Running(u"Modeling"));
    // Looked up once more, because OK may have put a new object in place of the one found before,
    // and the mark has to be read from the one in use.
    live = livePlate();
    ASSERT_NE(live, nullptr);
    mark = GetObjectSelectionStatusData(live);
    // Having no data at all and having data with state 0 both count as not highlighted. The null
    // test comes first, so the state is read just when there is data.
    EXPECT_TRUE(mark == nullptr || mark->state == 0) << "the highlight outlives the command";
}
