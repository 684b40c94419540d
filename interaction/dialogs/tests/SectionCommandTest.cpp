// The section and dynamic-section commands started through the starter with
// a recording dialog factory: what they make and ask for, the names stored
// sections get from their plane layout, an edited section taken over (and
// one of another kind not), and a dynamic section that never stores
// anything, not even when it is cancelled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "features/other/RynCurvatureOperator.h"
#include "features/other/RynSectionOperator.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUIDynSectionCtrl.h"
#include "interaction/controllers/RynUISectionCtrl.h"
#include "interaction/dialogs/RynCommandTables.h"
#include "interaction/dialogs/RynFilletDlg.h"
#include "interaction/dialogs/RynSectionCmd.h"
#include "interaction/dialogs/tests/RecordedCommandFixture.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrClipPlaneFeature.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Starts the section and dynamic-section commands by name and compares their operators, dialogs,
// titles and stored results with fixed expectations and with the command tables. The fixture loads
// the English messages, empties the shared analysis manager and registers both Qt dialogs; a test
// then starts a command, changes its parameter list or group, ends it and runs the idle queue
// before it looks at the manager. A section confirmed with End(false) is added to the manager
// under a generated name, while a dynamic one leaves the count at zero. Editing takes a longer
// way, from the manager through a registered UI command back to the starter.
std::filesystem::path SectionCommandMessages() {
    // The message folder is found from the tests folder, three levels up: /r/a/b/tests/data in the
    // variable gives /r/a/b/tests and from there /r/Resources/NlsFiles/english. Without the
    // variable the current folder has to be the tests folder. A trailing slash in the variable
    // would make parent_path keep the data folder, one level too deep.
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::current_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / "english";
}

HevKrWString SectionCmdW(const char16_t* text) { return HevKrWString(text); }

// The descriptor's name is read with its stored length. A null descriptor gives an empty string,
// so a comparison with a class name fails instead of crashing.
std::string SectionCmdClassName(const HevKrTypeDescriptor* type) {
    return type != nullptr ? std::string(type->name, static_cast<std::size_t>(type->length)) : std::string();
}

// Knows the section type and the command that edits it.
class SectionOnlyCreator : public HevKrAnalysisCreator {
public:
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString&) override {
        return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynSectionOperator>().Get());
    }
    // The type passed in is ignored here and in the other answers, so the curvature analysis of
    // the edit test is also sent to the section's command.
    int GetTypeCode(const HevKrWString&) override { return 1; }
    // EditAnalysis has to get from this name to the UI command registered as
    // "zorCmd/SectionEditTest", so the two names must be changed together.
    HevKrWString GetCommandName(const HevKrWString&) override { return HevKrWString(u"ZorSectionEditTest"); }
    HevKrWString GetTypeName(int) override { return HevKrWString(u"HevKrSection"); }
    int GetFlag(const HevKrWString&) override { return 1; }
};

// The UI command the edit runs: it starts the section command.
class StartsSection : public HevKrUiCommand {
public:
    // The result of the function becomes the result of the command, so a start that made nothing
    // is reported as a failed run.
    explicit StartsSection(std::function<bool()> start) : m_start(std::move(start)) {}
    bool DoExecute() override { return m_start(); }

private:
    std::function<bool()> m_start;
};

class SectionCommandTest : public RecordedCommandTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        SetNlsFolder(SectionCommandMessages());
        // The manager is one object for the whole process. It is emptied here and again in
        // TearDown, because the tests compare absolute counts and the generated names depend on
        // what is already stored.
        Manager().SubscribeToWatcher();
        Manager().Clear();
        // Read after the message folder is set: the expected names are built around this text and
        // follow the messages instead of repeating them.
        GetNlsText("HevKrFeatureNLS", "HevKrSection", m_base);
        // StartCommand copies the factory pointer when it is called, so the factory has to exist
        // before the first start.
        RecordDialogs({"CmdDlgSection", "CmdDlgDynSection"});
    }
    void TearDown() override {
        Fixture::TearDown();
        Manager().Clear();
    }
    static HevKrAnalysisManager& Manager() { return HevKrAnalysisManager::Instance(); }

    std::string Named(const std::string& before, const std::string& after) const {
        return before + ToUtf8StdString(m_base) + after;
    }

    HevKrWString m_base;
};

}  // namespace

TEST_F(SectionCommandTest, BothCommandsMakeTheirOperatorDialogControllerAndPlaneTool) {
    struct Expected {
        const char* what;
        // Returns the common base class, so that one loop can run both commands although
        // StartCommand is a template on the concrete class.
        std::function<HevKrRefPtr<HevKrAnalysisCommand>()> start;
        const char* qtName;
        const char* icon;
        const char* table;
    };
    const Expected cases[] = {
        {"section", [&] { return HevKrRefPtr<HevKrAnalysisCommand>(StartCommand<RynSectionCmd>(u"Section").Get()); },
         "CmdDlgSection", ":/icons/commands/Section.svg", "ZorSectionDlgWnd"},
        {"dynamic section",
         [&] { return HevKrRefPtr<HevKrAnalysisCommand>(StartCommand<RynDynSectionCmd>(u"DynSection").Get()); },
         "CmdDlgDynSection", ":/icons/commands/DynSection.svg", "ZorDynSectionDlgWnd"},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.what);
        // Leaves only the request of this round, so the size check below also catches a dialog
        // asked for twice.
        m_factory->requests.clear();
        HevKrRefPtr<HevKrAnalysisCommand> command = e.start();
        ASSERT_TRUE(command);
        EXPECT_TRUE(command->IsAnalysisCommand());
        EXPECT_FALSE(command->UsesTransactions()) << "an analysis makes no undo record";
        EXPECT_NE(dynamic_cast<RynSectionOperator*>(command->GetBuildOperator()), nullptr);
        // The title is the table's "Command" text.
        HevKrWString title;
        EXPECT_TRUE(GetNlsText(e.table, "Command", title));
        EXPECT_GT(title.GetLength(), 0);
        EXPECT_EQ(command->GetTitle(), title);
        ASSERT_EQ(m_factory->requests.size(), 1u);
        const DialogTest::DialogRequest& request = m_factory->requests[0];
        EXPECT_EQ(request.qtName, e.qtName);
        EXPECT_EQ(request.iconPath, e.icon);
        EXPECT_EQ(request.messageTable, e.table);
        EXPECT_EQ(request.buttons, 0x07) << "OK, Cancel, Apply";
        HevKrUIDialogModel* dialog = dynamic_cast<HevKrUIDialogModel*>(command->GetDialog());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetGroup()->GetName(), SectionCmdW(u"RynSection"));
        // Stays null when the dialog is of neither class, and the ASSERT on the plane tool then
        // ends the test.
        HevKrUIBase* tool = nullptr;
        if (auto* section = dynamic_cast<RynSectionDlg*>(dialog)) {
            EXPECT_TRUE(section->HasQtDialog());
            EXPECT_NE(section->GetSectionController(), nullptr);
            tool = section->GetPlaneTool();
        } else if (auto* dynamic = dynamic_cast<RynDynSectionDlg*>(dialog)) {
            EXPECT_TRUE(dynamic->HasQtDialog());
            EXPECT_NE(dynamic->GetDynSectionController(), nullptr);
            tool = dynamic->GetPlaneTool();
        } else {
            ADD_FAILURE() << "not a section dialog";
        }
        auto* plane = dynamic_cast<HevKrUI3DPlaneTool*>(tool);
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(std::string(plane->GetName().GetData()), "DirectionTool");
        EXPECT_FALSE(plane->IsPositionOnly());
        // The rows of the plain section dialog are used for both rounds, so the dynamic section's
        // group must hold the parameters bound there as well.
        for (const RynBuilderElement& row : RynSectionDlg::GetBuilderElements()) {
            for (const char16_t* bound : row.boundValues) {
                EXPECT_TRUE(dialog->GetGroup()->FindParameter(SectionCmdW(bound))) << row.name;
            }
        }
        // Ends this round's command as cancelled and lets queued work finish before the next
        // command starts.
        command->End(true);
        zh::App::RunIdle();
    }
    HevKrWString typeName;
    std::string key;
    auto section = StartCommand<RynSectionCmd>(u"Section");
    ASSERT_TRUE(section);
    // Fills both arguments: the type name that goes with the analysis and the key as a narrow
    // string. Here they have the same text.
    EXPECT_TRUE(section->GetFeatureTypeNames(typeName, key));
    EXPECT_EQ(typeName, SectionCmdW(u"HevKrSection"));
    EXPECT_EQ(key, "HevKrSection");
    section->End(true);
}

// The names of the table, each stored with its unique number.
TEST_F(SectionCommandTest, AStoredSectionIsNamedAfterItsPlaneLayout) {
    // The rows depend on their order, since each section stays stored for the rows after it. Each
    // sets only what differs from a new command's defaults.
    struct Case {
        const char* what;
        std::function<void(HevKrParList&)> set;
        std::string name;
    };
    const Case cases[] = {
        {"one plane at 99.6 across X",
         [](HevKrParList& l) {
             // No axis is set and the name still begins with X, so XType is on by default; the
             // rows for other axes have to switch it off. The position is rounded to a whole
             // number, 99.6 to 100.
             l.SetInt(SectionCmdW(u"SectionType"), 2);
             l.SetDouble(SectionCmdW(u"Position"), 99.6);
         },
         Named("X-", "@100.1")},
        {"the same again", [](HevKrParList& l) {
             // The name without its number is the one just stored, so the number goes on to 2. A
             // different stem, as in the next row, starts at 1 again.
             l.SetInt(SectionCmdW(u"SectionType"), 2);
             l.SetDouble(SectionCmdW(u"Position"), 99.6);
         },
         Named("X-", "@100.2")},
        {"the free plane, whatever the axes say",
         [](HevKrParList& l) {
             // Two axes are on now, X by default and Y from the next line, yet neither letter
             // appears in the name.
             l.SetInt(SectionCmdW(u"SectionType"), 3);
             l.SetBool(SectionCmdW(u"YType"), true);
         },
         Named("Plane", ".1")},
        {"four planes across Y",
         [](HevKrParList& l) {
             // The section type is left at its default, and the name carries the number of planes
             // after "#" in place of a position.
             l.SetBool(SectionCmdW(u"XType"), false);
             l.SetBool(SectionCmdW(u"YType"), true);
             l.SetInt(SectionCmdW(u"Number"), 4);
         },
         Named("Y-", "#4.1")},
        {"every 37.5 across Z",
         [](HevKrParList& l) {
             // The spacing comes from XDistance although the planes lie across Z. It is rounded
             // for the name as the positions are, 37.5 to 38.
             l.SetBool(SectionCmdW(u"XType"), false);
             l.SetBool(SectionCmdW(u"ZType"), true);
             l.SetInt(SectionCmdW(u"SectionType"), 1);
             l.SetDouble(SectionCmdW(u"XDistance"), 37.5);
         },
         Named("Z-", "38mm.1")},
        {"one plane at -99.5 across X", [](HevKrParList& l) {
             // A half on the negative side: -99.5 becomes -100. Adding 0.5 and rounding down would
             // give -99, and cutting off the fraction would too.
             l.SetInt(SectionCmdW(u"SectionType"), 2);
             l.SetDouble(SectionCmdW(u"Position"), -99.5);
         },
         Named("X-", "@-100.1")},
        {"one plane without an axis",
         [](HevKrParList& l) {
             // With all three axes off, the letter is missing but the dash stays. A whole position
             // needs no rounding, so 5 is written as 5.
             l.SetBool(SectionCmdW(u"XType"), false);
             l.SetInt(SectionCmdW(u"SectionType"), 2);
             l.SetDouble(SectionCmdW(u"Position"), 5);
         },
         Named("-", "@5.1")},
    };
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HevKrRefPtr<RynSectionCmd> command = StartCommand<RynSectionCmd>(u"Section");
        ASSERT_TRUE(command);
        // The parameters must be set before End(false), because the section is named and stored as
        // part of that end.
        c.set(*command->GetParameterList());
        command->End(false);
        zh::App::RunIdle();
        // Exactly one more per round: a section that repeats an earlier layout is added beside it
        // and does not replace it.
        ASSERT_EQ(Manager().GetAnalysisCount(), ++stored);
        const HevKrAnalysisDefinition* definition = Manager().GetAnalyses().back().Get();
        EXPECT_EQ(ToUtf8StdString(definition->GetName()), c.name);
        // The definition holds the very operator the command worked on, not a copy. The local
        // reference keeps the command alive after its end, so it can still be asked.
        EXPECT_EQ(definition->GetOperator().Get(), command->GetBuildOperator());
    }
}

TEST_F(SectionCommandTest, MakeSectionAnalysisNameIsUniqueAmongTheStoredSections) {
    auto op = HevKrMakeRef<RynSectionOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    // Written to the list after the operator has taken it, and still seen by the naming, so the
    // operator shares the list and does not copy it.
    list->SetInt(SectionCmdW(u"SectionType"), 3);
    HevKrWString name;
    // The name is returned and also written to the argument, which is what Init uses below. Making
    // a name reserves nothing; the number moves from .1 to .2 only once the definition has been
    // added to the manager.
    EXPECT_EQ(ToUtf8StdString(MakeSectionAnalysisName(name, *op)), Named("Plane", ".1"));
    auto definition = HevKrMakeRef<HevKrAnalysisDefinition>();
    definition->Init(op, name, list->GetName());
    Manager().AddAnalysis(definition.Get());
    EXPECT_EQ(ToUtf8StdString(MakeSectionAnalysisName(name, *op)), Named("Plane", ".2"));
}

// Cancelling a dynamic section ends it as a normal end and stores nothing;
// nor does OK. Each start works on a new operator.
TEST_F(SectionCommandTest, ADynamicSectionIsNeverStored) {
    // Holding the last operator keeps its memory in use, so the new one cannot get the same
    // address by chance and the comparison means something. It is null in the first round, where
    // the check only shows that there is an operator.
    HevKrRefPtr<HevKrBuildOperator> previous;
    HevKrCommandStack* stack = HevKrCommandStack::Instance();
    ASSERT_NE(stack, nullptr);
    for (bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "confirmed");
        HevKrRefPtr<RynDynSectionCmd> command = StartCommand<RynDynSectionCmd>(u"DynSection");
        ASSERT_TRUE(command);
        EXPECT_NE(command->GetBuildOperator(), previous.Get());
        previous = HevKrRefPtr<HevKrBuildOperator>(command->GetBuildOperator());
        EXPECT_FALSE(command->KeepsAnalysis());
        // The end is recorded on the command stack's entry of the command.
        stack->StartCommand(HevKrString("DynSection"), HevKrCommandStack::StartNew, true);
        // The mark is set to the opposite of this end. For a cancel it starts as false and must
        // not be raised; for a confirm it starts as true and End has to clear it. A mark that was
        // already right would let an End that never touches it pass.
        stack->SetTopCancelled(!cancelled);
        command->End(cancelled);
        EXPECT_FALSE(stack->IsTopCancelled()) << "a plain end, even for a cancel";
        // Takes the entry made by the test off the shared stack before the next round adds its
        // own.
        stack->EndCommand(true, false);
        zh::App::RunIdle();
        EXPECT_EQ(Manager().GetAnalysisCount(), 0);
        EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(SectionCmdW(u"DynSection")));
    }
}

// Editing a stored section restarts its command on the stored operator;
// Cancel restores the parameters. An edited analysis of another kind is
// not taken over: the run stores a new section beside it.
TEST_F(SectionCommandTest, AnEditedSectionIsTakenOverAndRestoredOnCancel) {
    // The creator belongs to the shared manager, so the old one is kept and put back at the end of
    // the test.
    const HevKrRefPtr<HevKrAnalysisCreator> previousCreator = Manager().GetAnalysisCreator();
    Manager().SetAnalysisCreator(HevKrMakeRef<SectionOnlyCreator>());
    HevKrRefPtr<RynSectionCmd> started;
    // The lambda refers to locals of this test. The UI command must therefore be removed from the
    // global list before the test returns, which the last lines do.
    auto run = HevKrMakeRef<StartsSection>([&] {
        started = StartCommand<RynSectionCmd>(u"Section");
        return static_cast<bool>(started);
    });
    HevKrUiCommandList::GetInstance().AddCommand("zorCmd/SectionEditTest", run);

    auto op = HevKrMakeRef<RynSectionOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    list->SetInt(SectionCmdW(u"Number"), 7);
    auto edited = HevKrMakeRef<HevKrAnalysisDefinition>();
    edited->Init(op, SectionCmdW(u"Kept.1"), list->GetName());
    Manager().AddAnalysis(edited.Get());
    // The whole chain runs inside this call: the creator names the command, the UI command runs
    // the lambda, and the lambda fills started. That is why started can be checked on the next
    // line.
    ASSERT_TRUE(Manager().EditAnalysis(edited.Get()));
    ASSERT_TRUE(started);
    // The same object and not an equal one, so the edit works directly on the stored analysis.
    EXPECT_EQ(started->GetBuildOperator(), op.Get());
    EXPECT_EQ(started->GetAnalysisDefinition(), edited.Get());
    EXPECT_EQ(started->GetTitle(), SectionCmdW(u"Orvane Kept.1"));
    started->GetParameterList()->SetInt(SectionCmdW(u"Number"), 12);
    started->End(true);
    zh::App::RunIdle();
    // The command had written 12 into the parameters, and the cancel puts the 7 back. The count of
    // 1 shows that no second analysis was left behind.
    EXPECT_EQ(edited->GetParameterList()->GetInt(SectionCmdW(u"Number")), 7);
    EXPECT_EQ(Manager().GetAnalysisCount(), 1);

    // A curvature analysis under the section's command.
    auto other = HevKrMakeRef<RynCurvatureOperator>();
    HevKrRefPtr<HevKrParList> otherList;
    other->CreateParameterList(otherList);
    other->SetParameterList(otherList);
    auto foreign = HevKrMakeRef<HevKrAnalysisDefinition>();
    foreign->Init(other, SectionCmdW(u"Foreign.1"), otherList->GetName());
    Manager().AddAnalysis(foreign.Get());
    // Emptied so that the check after the edit cannot be met by the command of the first half.
    started.Reset();
    ASSERT_TRUE(Manager().EditAnalysis(foreign.Get()));
    ASSERT_TRUE(started);
    EXPECT_NE(dynamic_cast<RynSectionOperator*>(started->GetBuildOperator()), nullptr);
    // With no definition taken over, the confirmed end has nothing to update and adds one. The
    // title still carries the name of the analysis that was to be edited.
    EXPECT_EQ(started->GetAnalysisDefinition(), nullptr);
    EXPECT_EQ(started->GetTitle(), SectionCmdW(u"Orvane Foreign.1"));
    started->End(false);
    zh::App::RunIdle();
    // The kept section, the curvature analysis and the section stored just now.
    EXPECT_EQ(Manager().GetAnalysisCount(), 3) << "a new section beside the curvature";

    HevKrUiCommandList::GetInstance().RemoveCommand("zorCmd/SectionEditTest");
    Manager().SetAnalysisCreator(previousCreator);
}

// Through the command: a new dynamic section cuts all objects through the
// centre of their box, and its clipping goes when the command has ended.
TEST_F(SectionCommandTest, ADynamicSectionStartsAtTheCentreAndTakesItsClippingAlong) {
    // Two rectangles of 40 by 20 at z = 0 and z = 10 give the box [0, 40] x [0, 20] x [0, 10], and
    // its middle (20, 10, 5) is the origin expected below.
    for (double z : {0.0, 10.0}) {
        ON_PlaneSurface surface(ON_Plane(ON_3dPoint(0, 0, z), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
        surface.SetExtents(0, ON_Interval(0, 40), true);
        surface.SetExtents(1, ON_Interval(0, 20), true);
        ON_Brep brep;
        brep.NewFace(surface);
        ASSERT_NE(Doc()->AddBrepObject(brep), nullptr);
    }
    // The clip plane feature is shared by the process; clipping left on by an earlier test would
    // blur the counts below.
    HevKrClipPlaneFeature::Instance().Disable();
    HevKrRefPtr<RynDynSectionCmd> command = StartCommand<RynDynSectionCmd>(u"DynSection");
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynDynSectionDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    HevKrParUI* group = dialog->GetGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->GetBool(SectionCmdW(u"InputAll")));
    Krx3DPoint origin;
    HevKrParValueAccess(group, SectionCmdW(u"Direction")).GetPlane().GetOrigin(origin);
    EXPECT_NEAR(origin[0], 20, 1e-9);
    EXPECT_NEAR(origin[1], 10, 1e-9);
    EXPECT_NEAR(origin[2], 5, 1e-9);
    group->SetBool(SectionCmdW(u"Clipping"), true);
    HevKrRefPtr<HevKrParUI> hold(group);
    // SetBool only changes the value; this call reports the change, and the clipping is looked for
    // after it. hold keeps the group alive while the handlers run.
    hold->PostUIChange(group->FindParameter(SectionCmdW(u"Clipping")).Get(), 0, 0, 0, false);
    const ON_UUID& id = HevKrClipPlaneFeature::Instance().GetImpl().GetClipId();
    // Counts the clipping planes with the feature's id over the views of the document, page views
    // included. One plane can be found in several viewports, so the test asks for more than zero
    // and not for an exact number.
    const auto records = [this, &id] {
        ON_SimpleArray<CRhinoView*> views;
        const int n = Doc()->GetViewList(views, true, true);
        int count = 0;
        for (int i = 0; i < n; ++i) {
            const auto& planes = views[i]->ActiveViewport().ClippingPlanes();
            for (int k = 0; k < planes.Count(); ++k) count += planes[k].m_plane_id == id;
        }
        return count;
    };
    EXPECT_GT(records(), 0);
    // Both references of the test, this one and command, are given up before the last count, so
    // the clipping is not judged while the test itself still holds the dialog's group or the
    // command.
    hold.Reset();
    command->End(true);
    command.Reset();
    zh::App::RunIdle();
    EXPECT_EQ(records(), 0);
}

// The two commands and their dialogs agree with their rows in the command
// and dialog tables.
TEST_F(SectionCommandTest, TheClassesAgreeWithTheirTableRows) {
    // Each start must fit its class name, because the name alone leads to the table row and,
    // through the row's dialogDefinition, to the dialog row the rest is compared with.
    const struct {
        const char* className;
        std::function<HevKrRefPtr<HevKrAnalysisCommand>()> start;
    } cases[] = {
        {"RynSectionCmd", [&] { return HevKrRefPtr<HevKrAnalysisCommand>(StartCommand<RynSectionCmd>(u"Section").Get()); }},
        {"RynDynSectionCmd",
         [&] { return HevKrRefPtr<HevKrAnalysisCommand>(StartCommand<RynDynSectionCmd>(u"DynSection").Get()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        const RynCommandClassRow* row = RynFindCommandClass(c.className);
        ASSERT_NE(row, nullptr);
        const RynDialogDefinitionRow* dialogRow = RynFindDialogDefinition(row->dialogDefinition);
        ASSERT_NE(dialogRow, nullptr);
        m_factory->requests.clear();
        HevKrRefPtr<HevKrAnalysisCommand> command = c.start();
        ASSERT_TRUE(command);
        EXPECT_EQ(SectionCmdClassName(command->GetTypeDescriptor()), row->className);
        EXPECT_EQ(std::string(row->baseClass), "HevKrAnalysisCommand");
        HevKrWString typeName;
        std::string key;
        const bool named = command->GetFeatureTypeNames(typeName, key);
        // An empty type name in the row stands for a command that gives none, so the answer of
        // GetFeatureTypeNames must match whether the text is empty; the name itself is compared
        // only when there is one.
        EXPECT_EQ(named, std::u16string(row->featureTypeName).size() > 0);
        if (named) {
            EXPECT_EQ(typeName, SectionCmdW(row->featureTypeName));
        }
        // Ties the behaviour to the table: a command keeps its analysis exactly when its row says
        // Analysis, and the never-stored test expects false for the dynamic section.
        EXPECT_EQ(command->KeepsAnalysis(), row->reuse == RynOperatorReuse::Analysis);
        ASSERT_EQ(m_factory->requests.size(), 1u);
        const DialogTest::DialogRequest& request = m_factory->requests[0];
        EXPECT_EQ(request.name, row->dialogName);
        EXPECT_EQ(request.messageTable, RynMessageTableOf(*row));
        EXPECT_EQ(request.qtName, dialogRow->qtDialog);
        EXPECT_EQ(request.iconPath, RynIconPathOf(dialogRow->icon));
        EXPECT_EQ(request.buttons, dialogRow->buttonFlags);
        auto* dialog = dynamic_cast<HevKrUIDialogModel*>(command->GetDialog());
        ASSERT_NE(dialog, nullptr);
        // Compares the runtime class names of the dialog and, below, its controller with the
        // tables, so renaming a class without its row shows up here.
        EXPECT_EQ(SectionCmdClassName(dialog->GetTypeDescriptor()), row->dialogDefinition);
        ASSERT_NE(dialog->GetController(), nullptr);
        EXPECT_EQ(SectionCmdClassName(dialog->GetController()->GetTypeDescriptor()), dialogRow->controller);
        command->End(true);
        zh::App::RunIdle();
    }
}
