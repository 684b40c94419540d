// The distance, plane creation, boundary and intersection point commands
// started as a host command starts them, through the command starter, over
// their real operators, on the recording factory or the headless window:
// what each makes (operator, title, dialog, controller, group, buttons),
// the 3D tools of their builders read back from the element tree, that the
// distance leaves no analysis definition however it ends, and that editing
// a plane takes its operator over but starts with "CreateFeature" 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynBoundaryOperator.h"
#include "features/other/RynIntersectionPointOperator.h"
#include "features/other/RynPlaneCreationOperator.h"
#include "features/other/RynRulerOperator.h"
#include "host/services/HevKrParSettingsImpl.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIBoundaryCtrl.h"
#include "interaction/controllers/RynUIDistanceCtrl.h"
#include "interaction/controllers/RynUIIntersectionPointCtrl.h"
#include "interaction/controllers/RynUIPlaneCreationCtrl.h"
#include "interaction/dialogs/RynBoundaryCmd.h"
#include "interaction/dialogs/RynDistanceCmd.h"
#include "interaction/dialogs/RynFilletDlg.h"
#include "interaction/dialogs/RynIntersectionPointCmd.h"
#include "interaction/dialogs/RynPlaneCreationCmd.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrParSettings.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParUI.h"
#include "model/document/HevKrFeatureInfo.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

HevKrWString MsW(const char16_t* text) { return HevKrWString(text); }

// What one command is expected to make, as one row. Tests address rows by position (the first is
// the distance, index 1 the plane, index 2 the boundary), and the listing of tools and the German
// titles run parallel to the rows, so a new command goes at the end and needs an entry in both.
struct MsCase {
    const char* what;
    const char16_t* commandName;
    const char16_t* featureType;  // empty: no feature type
    const char* dialogName;
    const char* messageTable;
    const char* qtName;
    const char* icon;
    const char16_t* groupName;
    int buttons;
    // Takes the dialog factory as an argument so that one row serves both ways of starting: with
    // the recording factory, or with null for a run on the headless window.
    std::function<HevKrRefPtr<HevKrCommand>(std::shared_ptr<HevKrUiDlgFactory>)> make;
    // The two checks take base pointers so that every row can name its own concrete class. A
    // dynamic_cast of null gives null, so a dialog without a controller fails the expectation
    // instead of crashing the test.
    std::function<bool(HevKrUIControl*)> isController;
    std::function<bool(HevKrBuildOperator*)> isOperator;
};

// The temporary reference made here lives until the end of the return expression, so the command
// is still held while the base-typed reference is built from its raw pointer.
template <class Command>
HevKrRefPtr<HevKrCommand> MsMake(std::shared_ptr<HevKrUiDlgFactory> f) {
    return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<Command>(f).Get());
}

// Builds a new vector on every call. Callers that need one row copy it out, since a reference into
// the temporary vector would be left dangling.
std::vector<MsCase> MsCases() {
    return {
        {"distance", u"Distance", u"", "ZorDistance", "ZorDistanceDlgWnd", "CmdDlgDistance",
         ":/icons/commands/Distance.svg", u"RynDistance", 0x01, MsMake<RynDistanceCmd>,
         [](HevKrUIControl* c) { return dynamic_cast<RynUIDistanceCtrl*>(c) != nullptr; },
         [](HevKrBuildOperator* op) { return HevKrIsA<RynDistanceOperator>(op); }},
        {"plane creation", u"PlaneCreation", u"HevKrXPlane", "ZorPlaneCreation", "ZorPlaneCreationDlgWnd",
         "CmdDlgPlaneCreation", ":/icons/commands/PlaneCreation.svg", u"RynPlaneCreationCmd", 0x07,
         MsMake<RynPlaneCreationCmd>,
         [](HevKrUIControl* c) { return dynamic_cast<RynUIPlaneCreationCtrl*>(c) != nullptr; },
         [](HevKrBuildOperator* op) { return HevKrIsA<RynPlaneCreationOperator>(op); }},
        {"boundary", u"Boundary", u"HevKrXBoundary", "ZorBoundary", "ZorBoundaryDlgWnd", "CmdDlgBoundary",
         ":/icons/commands/Boundary.svg", u"RynBoundaryCmd", 0x67, MsMake<RynBoundaryCmd>,
         [](HevKrUIControl* c) { return dynamic_cast<RynUIBoundaryCtrl*>(c) != nullptr; },
         [](HevKrBuildOperator* op) { return HevKrIsA<RynBoundaryOperator>(op); }},
        {"intersection point", u"IntersectionPoint", u"HevKrIntersectionPoint", "ZorIntersectionPoint",
         "ZorIntersectionPointDlgWnd", "CmdDlgIntersectionPoint", ":/icons/commands/IntersectionPoint.svg",
         u"RynIntersectionPoint", 0x67, MsMake<RynIntersectionPointCmd>,
         [](HevKrUIControl* c) { return dynamic_cast<RynUIIntersectionPointCtrl*>(c) != nullptr; },
         [](HevKrBuildOperator* op) { return HevKrIsA<RynIntersectionPointOperator>(op); }},
    };
}

// The creator of the plug-in's rows for the boundary and the intersection
// point (the plane has none: planes are never stored as features).
HevKrRefPtr<HevKrFeatureCreator> MsCreator() {
    using FeatureCommandTest::MakeOperator;
    return HevKrMakeRef<FeatureCommandTest::TypesCreator>(std::vector<FeatureCommandTest::TypeRow>{
        {u"HevKrXBoundary", 23, nullptr, MakeOperator<RynBoundaryOperator>},
        {u"HevKrIntersectionPoint", 25, nullptr, MakeOperator<RynIntersectionPointOperator>},
    });
}

// Adds to the shared fixture what these commands depend on: the English texts, the creator for the
// two stored feature types and an analysis manager without entries. These are process-wide, so
// each test sets them anew instead of relying on the test before it.
class MeasureCommandsTest : public FeatureCommandTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        SetNlsFolder(FeatureCommandTest::Messages("english"));
        HevKrFeatureManager::Instance().SetFeatureCreator(MsCreator());
        // Entries left by another test would spoil the count of zero that the distance test
        // expects, so the manager is emptied both before and after.
        HevKrAnalysisManager::Instance().Clear();
    }
    void TearDown() override {
        HevKrAnalysisManager::Instance().Clear();
        Fixture::TearDown();
    }
    // Hands the window a dialog item directly, then lets the idle work run, after which the
    // command may be over. The answer is therefore taken before the idle pass, and callers do not
    // use the window again after a press.
    static bool Press(HevKrUiDlgHeadless* window, const std::string& name) {
        zh::InputItem item;
        item.kind = zh::InputKind::Dialog;
        item.name = name;
        const bool taken = window->OnDialogItem(item);
        zh::App::RunIdle();
        return taken;
    }
    // Looks through the direct children of the dialog's root and returns the first with that name.
    // A tool nested deeper is not found, and null means there is no such child.
    static HevKrUIBase* ToolNamed(HevKrUIDialogModel* dialog, const char* name) {
        HevKrUIList* root = dialog->GetElements();
        for (int i = 0; i < root->GetChildCount(); ++i) {
            HevKrUIBase* child = root->GetChildAt(i);
            if (child != nullptr && child->GetName() == HevKrString(name)) return child;
        }
        return nullptr;
    }
};

// The commands run one after another, and each is ended before the next starts. A failed ASSERT
// leaves the whole test, so the rows after it are not tried in that run.
TEST_F(MeasureCommandsTest, AFreshCommandMakesItsOperatorDialogTitleAndButtons) {
    for (const MsCase& c : MsCases()) {
        SCOPED_TRACE(c.what);
        // A new factory for every row, so that the request of one command cannot count for the
        // next.
        auto factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{c.qtName});
        HevKrRefPtr<HevKrCommand> command = Start(c, factory);
        ASSERT_TRUE(command);
        HevKrBuildOperator* op = command->GetBuildOperator();
        ASSERT_NE(op, nullptr);
        EXPECT_TRUE(c.isOperator(op));
        // The list is compared by address, here and again for the group's linked list below.
        // Command, operator and dialog must share one list; with a copy in between, values entered
        // in the dialog would not reach the operator.
        EXPECT_EQ(command->GetParameterList(), op->GetParameterList());
        FeatureCommandTest::ExpectTitle(command, c.messageTable);
        ASSERT_TRUE(FeatureCommandTest::ExpectOneRequest(*factory, c.qtName, c.dialogName, c.messageTable,
                                                          c.icon, c.buttons));
        HevKrUIDialogModel* dialog = DialogOf(command);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(c.isController(dialog->GetController()));
        EXPECT_EQ(dialog->GetGroup()->GetName(), MsW(c.groupName));
        EXPECT_EQ(dialog->GetGroup()->GetLinkedList(), op->GetParameterList());
        HevKrWString typeName;
        std::string key;
        const bool named = command->GetFeatureTypeNames(typeName, key);
        // The distance is the row with the empty type: its length is 0, so the command must answer
        // false, and the name it may have written is not looked at. The other three must answer
        // true and give their own type.
        EXPECT_EQ(named, MsW(c.featureType).GetLength() > 0);
        if (named) {
            EXPECT_EQ(typeName, MsW(c.featureType));
        }
        // The label is turned into a std::string because comparing two const char pointers would
        // compare addresses, not text.
        EXPECT_EQ(command->IsAnalysisCommand(), std::string(c.what) == "distance");
        End(c);
    }
}

// Works in two stages against one handwritten listing: first the builder's static rows, then the
// tools the started dialog really holds. An error in the table shows in the first stage, a tool
// that is not made or sits under the wrong parent in the second.
TEST_F(MeasureCommandsTest, TheBuildersMakeTheirToolsUnderTheDialog) {
    // The listing of the tools: class, name, bound values, settings.
    struct Tool {
        const char* cls;
        const char* name;
        std::vector<std::u16string> bound;
        // Words that must occur somewhere in the row's settings text. The row may hold more than
        // these, and a word also matches as part of a longer one: "size 10.0" would be found in
        // "size 10.05".
        std::vector<const char*> settings;
    };
    // In the order of MsCases(), which the loop confirms by comparing the labels. A null from rows
    // means there is no builder table to compare, and the check is then that the dialog has no
    // tools.
    const struct {
        const char* what;
        std::vector<Tool> tools;
        std::function<const std::vector<RynBuilderElement>*()> rows;
    } listing[] = {
        {"distance", {}, [] { return static_cast<const std::vector<RynBuilderElement>*>(nullptr); }},
        {"plane creation",
         {{"HevKrUI3DPlaneTool", "DirectionTool", {u"Direction"}, {"size 20.0", "options 0, 1, 0, 0, 0, 0"}}},
         [] { return &RynPlaneCreationDlg::GetBuilderElements(); }},
        {"boundary", {}, [] { return static_cast<const std::vector<RynBuilderElement>*>(nullptr); }},
        {"intersection point",
         {{"HevKrUI3DActionTool", "InversionTool1", {u"Invert1", u"Offset1"}, {"arrow shown", "size 10.0", "highlighted"}},
          {"HevKrUI3DActionTool", "InversionTool2", {u"Invert2", u"Offset2"}, {"arrow shown", "size 10.0", "highlighted"}},
          {"HevKrUI3DSelectionTool", "SelectionCurve", {u"Curve"}, {"label SelectionCurve"}},
          {"HevKrUI3DSelectionTool", "SelectionReference", {u"Reference"}, {"label SelectionReference"}}},
         [] { return &RynIntersectionPointDlg::GetBuilderElements(); }},
    };
    const std::vector<MsCase> cases = MsCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const MsCase& c = cases[i];
        SCOPED_TRACE(c.what);
        ASSERT_EQ(std::string(listing[i].what), c.what);
        // The builder's rows against the listing, in order.
        if (const std::vector<RynBuilderElement>* rows = listing[i].rows()) {
            // The sizes are asserted, not just expected, because the loops below index both sides
            // with one counter and would run past the shorter one. The same holds for the bound
            // values.
            ASSERT_EQ(rows->size(), listing[i].tools.size());
            for (size_t k = 0; k < rows->size(); ++k) {
                const RynBuilderElement& row = (*rows)[k];
                const Tool& t = listing[i].tools[k];
                EXPECT_EQ(std::string(row.elementClass), t.cls);
                EXPECT_EQ(std::string(row.name), t.name);
                ASSERT_EQ(row.boundValues.size(), t.bound.size());
                for (size_t b = 0; b < t.bound.size(); ++b) EXPECT_EQ(std::u16string(row.boundValues[b]), t.bound[b]);
                for (const char* word : t.settings) EXPECT_NE(std::string(row.settings).find(word), std::string::npos) << word;
            }
        }
        // What the dialog made: those tools, read back from its element tree.
        HevKrRefPtr<HevKrCommand> command = Start(c, nullptr);
        HevKrUIDialogModel* dialog = DialogOf(command);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(WindowOf(dialog), nullptr) << "no Qt dialog yet: the headless window";
        // Together with the search by name below this allows no extra tool: the intersection point
        // must have exactly four children and each of the four names must be found. For the
        // distance and the boundary the number is 0.
        EXPECT_EQ(dialog->GetElements()->GetChildCount(), static_cast<int>(listing[i].tools.size()));
        for (const Tool& t : listing[i].tools) {
            SCOPED_TRACE(t.name);
            HevKrUIBase* tool = ToolNamed(dialog, t.name);
            ASSERT_NE(tool, nullptr);
            EXPECT_EQ(tool->GetParent(), dialog->GetElements());
            const std::string cls = t.cls;
            if (cls == "HevKrUI3DPlaneTool") {
                EXPECT_NE(dynamic_cast<HevKrUI3DPlaneTool*>(tool), nullptr);
                // The unchecked cast holds because the plane creation is the one row that lists a
                // plane tool. If another command gets one, this branch has to tell the dialogs
                // apart first.
                EXPECT_EQ(tool, static_cast<RynPlaneCreationDlg*>(dialog)->GetDirectionTool());
            } else if (cls == "HevKrUI3DActionTool") {
                auto* action = dynamic_cast<HevKrUI3DActionTool*>(tool);
                ASSERT_NE(action, nullptr);
                EXPECT_TRUE(action->IsStartHighlighted()) << "the inversion tools start highlighted";
                EXPECT_FALSE(action->IsReverseArrow());
            } else {
                // Any class that is neither a plane nor an action tool is taken for a selection
                // tool here, so a new kind of tool needs a branch of its own.
                EXPECT_NE(dynamic_cast<HevKrUI3DSelectionTool*>(tool), nullptr);
            }
        }
        End(c);
    }
}

TEST_F(MeasureCommandsTest, TheDistanceLeavesNoAnalysisDefinitionWithOkOrCancel) {
    // A copy of the row, which stays valid after the temporary vector is gone.
    const MsCase distance = MsCases().front();
    // Both ways out are tried, each with a command of its own, because the first press already
    // ends the command it is sent to.
    for (const char* button : {"OK", "Cancel"}) {
        SCOPED_TRACE(button);
        HevKrRefPtr<HevKrCommand> command = Start(distance, nullptr);
        ASSERT_TRUE(command);
        HevKrUiDlgHeadless* window = WindowOf(DialogOf(command));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(Press(window, button));
        // Asks the starter, not the local reference: that reference still holds the command
        // object, so its being alive says nothing about whether the command is still running.
        EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(MsW(u"Distance"))) << "the command ended";
        EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), 0);
    }
}

// Two values are planted in the stored list, and they must fare differently: "ViewNormal" has to
// survive the takeover, while "CreateFeature" has to be reset. Checking just one could not tell a
// list taken over and adjusted from one that was left alone or made new.
TEST_F(MeasureCommandsTest, EditingAPlaneTakesItsOperatorOverButStartsWithCreationOff) {
    const MsCase plane = MsCases()[1];
    auto stored = HevKrMakeRef<RynPlaneCreationOperator>();
    HevKrRefPtr<HevKrParList> list;
    // The list comes back through the reference argument and is then given to the operator, so the
    // values set on it below are those the operator is edited with.
    stored->CreateParameterList(list);
    stored->SetParameterList(list);
    // Any value but 0 would do: it makes the 0 read after the start the command's own doing and
    // not a leftover.
    list->SetInt(MsW(u"CreateFeature"), 3);
    list->SetBool(MsW(u"ViewNormal"), true);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(stored.Get()), HevKrRefPtr<HevKrFeatureInfo>(), MsW(u"P"),
                     MsW(u"HevKrXPlane"));
    // Must come before the start, because the command picks up the edited definition while it is
    // being started.
    HevKrCommandStarter::Instance().SetEditedDefinition(definition);
    HevKrRefPtr<HevKrCommand> edit = Start(plane, nullptr);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->GetBuildOperator(), stored.Get()) << "the edited operator is taken over";
    EXPECT_TRUE(edit->GetParameterList()->GetBool(MsW(u"ViewNormal"))) << "with its parameters";
    EXPECT_EQ(edit->GetParameterList()->GetInt(MsW(u"CreateFeature")), 0);
    // The dialog's group keeps a value of its own beside the list, so both are read. A reset that
    // reached just one of them would show here.
    EXPECT_EQ(DialogOf(edit)->GetGroup()->GetInt(MsW(u"CreateFeature")), 0);
    End(plane);
    // A fresh plane too.
    HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
    HevKrRefPtr<HevKrCommand> fresh = Start(plane, nullptr);
    ASSERT_TRUE(fresh);
    // The stored operator is still held by the local reference, so its address cannot have been
    // given to the new one and the comparison is reliable.
    EXPECT_NE(fresh->GetBuildOperator(), stored.Get());
    EXPECT_EQ(DialogOf(fresh)->GetGroup()->GetInt(MsW(u"CreateFeature")), 0);
    End(plane);
}

TEST_F(MeasureCommandsTest, TheTitlesAreTheCommandTextsInGermanToo) {
    // Switched before the commands start, so that their titles come from the German files. SetUp
    // sets English again for the next test.
    SetNlsFolder(FeatureCommandTest::Messages("german"));
    // Matched to the commands by position. The label in each pair is for the reader and is not
    // compared, so the order has to follow MsCases().
    const std::vector<std::pair<const char*, std::u16string>> titles = {
        {"distance", u"Abstand"}, {"plane creation", u"Ebene erzeugen"},
        {"boundary", u"Randkurven"}, {"intersection point", u"Schnittpunkt"}};
    const std::vector<MsCase> cases = MsCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        HevKrRefPtr<HevKrCommand> command = Start(cases[i], nullptr);
        ASSERT_TRUE(command);
        EXPECT_EQ(command->GetTitle(), HevKrWString(titles[i].second.c_str()));
        End(cases[i]);
    }
}

// Each round ends one command with its values and starts a second, which must show the same values
// without being given them. The settings live in a folder of the test's own, reached through
// APPDATA, so the user's own settings are neither read nor changed.
TEST_F(MeasureCommandsTest, TheBoundaryBringsBackItsPropagationAndTolerancesFromThePreviousRun) {
    namespace fs = std::filesystem;
    // The process number keeps test programs that run at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("measure_boundary_" + std::to_string(getpid()));
    // A folder left by an earlier process with the same number would bring in values this test
    // never stored.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The text is copied at once because setenv may invalidate the pointer from getenv. From then
    // on the pointer serves just to tell whether the variable was set at all.
    const char* before = std::getenv("APPDATA");
    const std::string saved = before != nullptr ? before : "";
    setenv("APPDATA", dir.c_str(), 1);
    // Installed after APPDATA points at the test folder, so that the settings do not start out
    // from the user's folder.
    HevKrInstallParSettings();
    const MsCase boundary = MsCases()[2];
    // The second round changes all three values (1 to 2, 0.5 to 0.25, 0.05 to 0.1). Values that
    // stuck from the first round would pass there and fail here.
    const struct {
        const char* button;
        int propagation;
        double gap, angle;
    } runs[] = {{"OK", 1, 0.5, 0.05}, {"OK", 2, 0.25, 0.1}};
    // A face with holes: a boundary to take, so that OK finishes the run.
    OrvaneTestBreps::Twins face = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const CRhinoObject* plate = Doc()->AddBrepObject(*face.brep);
    ASSERT_NE(plate, nullptr);
    for (const auto& run : runs) {
        SCOPED_TRACE(run.button);
        HevKrRefPtr<HevKrCommand> first = Start(boundary, nullptr);
        ASSERT_TRUE(first);
        HevKrParUI* group = DialogOf(first)->GetGroup();
        group->SetInt(MsW(u"Propagation"), run.propagation);
        group->SetDouble(MsW(u"GapTolerance"), run.gap);
        group->SetDouble(MsW(u"AngleTolerance"), run.angle);
        // The reference returned by the search ends with this statement, so the raw pointer relies
        // on the group continuing to hold the parameter.
        auto* input = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(MsW(u"BoundarySelection")).Get());
        ASSERT_NE(input, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(plate).Get());
        item->RestoreBRep();
        input->AddBRepAccess(item.Get());
        // The face was put into the input by code and not picked, so the change is posted by hand.
        // The idle pass that follows comes before the OK state is read.
        HevKrRefPtr<HevKrParUI>(group)->PostUIChange(input, 0, 0, 0, false);
        zh::App::RunIdle();
        EXPECT_TRUE(group->okEnabledWanted);
        EXPECT_TRUE(Press(WindowOf(DialogOf(first)), run.button));
        EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(MsW(u"Boundary")));
        // The first command is over by now, as the line above has checked, so the values read from
        // this one must come from the settings and not from a dialog that is still open.
        HevKrRefPtr<HevKrCommand> second = Start(boundary, nullptr);
        ASSERT_TRUE(second);
        HevKrParUI* again = DialogOf(second)->GetGroup();
        EXPECT_EQ(again->GetInt(MsW(u"Propagation")), run.propagation);
        EXPECT_DOUBLE_EQ(again->GetDouble(MsW(u"GapTolerance")), run.gap);
        EXPECT_DOUBLE_EQ(again->GetDouble(MsW(u"AngleTolerance")), run.angle);
        End(boundary);
    }
    // Takes the settings maker out again before the variable is restored, so that later tests in
    // this process do not go on with the one installed here.
    HevKrParSettings::SetMaker(nullptr);
    // Unset and empty are different states. If the variable was not set, the saved text is "", and
    // writing that back would leave an empty variable where there was none.
    if (before != nullptr) {
        setenv("APPDATA", saved.c_str(), 1);
    } else {
        unsetenv("APPDATA");
    }
    // With an error code the removal reports a failure instead of throwing, so a file that cannot
    // be deleted does not fail a test that has passed.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

}  // namespace
