// The curve offset, projection and intersection commands started as a host
// command starts them, over the real operators the installed creator makes:
// what each command creates, its title and dialog request; and what the
// dialog definitions of these three, of the fill and of the profile build
// as 3D tools, read back from the dialog's element tree against listings
// written from their tables.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynCrvOffsetOperator.h"
#include "features/other/RynFillOperator.h"
#include "features/other/RynIntersectionOperator.h"
#include "features/other/RynProfileOperator.h"
#include "features/other/RynProjectionOperator.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUICrvOffsetCtrl.h"
#include "interaction/controllers/RynUIIntersectionCtrl.h"
#include "interaction/controllers/RynUIProjectionCtrl.h"
#include "interaction/dialogs/RynCrvOffsetCmd.h"
#include "interaction/dialogs/RynFillCmd.h"
#include "interaction/dialogs/RynIntersectionCmd.h"
#include "interaction/dialogs/RynProfileCmd.h"
#include "interaction/dialogs/RynProjectionCmd.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/handles/HevKrUI3DLengthHandle.h"
#include "interaction/handles/HevKrUI3DSelectionHandle.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "interaction/tools/HevKrUIContextMenuEntry.h"
#include "interaction/tools/HevKrUIDlgGeoSelectionTools.h"
#include "framework/HevKrTranslator.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Starts five modelling commands by name and compares the command, operator, dialog and tools each
// one makes with values written out here. A test first installs a feature creator, then starts the
// command, inspects it through raw pointers and ends it under the same name. The offset,
// projection and intersection commands come from one table of rows, which two tests loop over and
// the builder tests read by index; the fill and the profile set up their own creators. Tools are
// found by name in the dialog's element tree and cast to the expected class, so a wrong name and a
// wrong class both show up as null.
HevKrWString CtW(const char16_t* text) { return HevKrWString(text); }

// The creator of the one feature type of a row.
struct CtCase {
    // Printed by SCOPED_TRACE so that a failure inside a loop tells which row it came from.
    const char* what;
    // The name the command is started and ended under. It need not equal the feature type: the
    // projection starts as "RynProjection" but its feature type is "HevKrXProjection".
    const char16_t* commandName;
    // Makes the command with the given dialog factory. The edit test passes null, as it looks at
    // no dialog.
    std::function<HevKrRefPtr<HevKrCommand>(std::shared_ptr<HevKrUiDlgFactory>)> make;
    // A function rather than a stored creator, so that each call gives a new one. The edit test
    // calls it twice per row: once to install a creator and once to make the stored operator.
    std::function<HevKrRefPtr<HevKrFeatureCreator>()> creator;
    // The expected values of a newly started command. Its feature type also serves as input, since
    // the edit test creates the stored operator from it.
    FeatureCommandTest::FreshCommand fresh;
    // The key expected back from GetFeatureTypeNames, written out separately because it can differ
    // from both other names: the curve offset has "RynXCrvOffset" for those and "HevKrCrvOffset"
    // here.
    const char* nameKey;
};

// Wraps the making of one command class in a common function type, so that rows for unrelated
// classes fit in one table.
template <class Command>
std::function<HevKrRefPtr<HevKrCommand>(std::shared_ptr<HevKrUiDlgFactory>)> CtMaker() {
    return [](std::shared_ptr<HevKrUiDlgFactory> factory) {
        // The typed reference is a temporary that lives to the end of the expression, so the base
        // reference already holds the command when the temporary lets go.
        return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<Command>(factory).Get());
    };
}

// Gives a function that makes a creator for the one operator class. The lambda keeps the two text
// pointers, not copies of the texts, so callers must pass text that outlives it, such as the
// literals in the table.
template <class Operator>
std::function<HevKrRefPtr<HevKrFeatureCreator>()> CtCreator(const char16_t* type, int code, const char16_t* name) {
    return [type, code, name] {
        return HevKrRefPtr<HevKrFeatureCreator>(
            HevKrMakeRef<FeatureCommandTest::OneTypeCreator<Operator>>(type, code, name).Get());
    };
}

// The table is built on the first call and kept for the whole run. Its order matters: the builder
// tests take row 0 as the curve offset, row 1 as the projection and row 2 as the intersection, so
// a new row belongs at the end.
const std::vector<CtCase>& CtCases() {
    static const std::vector<CtCase> cases = {
        {"curve offset", u"RynXCrvOffset", CtMaker<RynCrvOffsetCmd>(),
         CtCreator<RynCrvOffsetOperator>(u"RynXCrvOffset", 15, u"ZorCrvOffset"),
         {u"RynXCrvOffset", "ZorCrvOffset", "ZorCrvOffsetDlgWnd", "CmdDlgOffsetCurve",
          ":/icons/commands/CrvOffset.svg", u"RynCrvOffset"},
         "HevKrCrvOffset"},
        {"projection", u"RynProjection", CtMaker<RynProjectionCmd>(),
         CtCreator<RynProjectionOperator>(u"HevKrXProjection", 17, u"ZorProjection"),
         {u"HevKrXProjection", "ZorProjection", "ZorProjectionDlgWnd", "CmdDlgProjection",
          ":/icons/commands/Projection.svg", u"RynProfile"},
         "HevKrProjection"},
        {"intersection", u"HevKrIntersection", CtMaker<RynIntersectionCmd>(),
         CtCreator<RynIntersectionOperator>(u"HevKrIntersection", 16, u"ZorIntersection"),
         {u"HevKrIntersection", "ZorIntersection", "ZorIntersectionDlgWnd", "CmdDlgIntersection",
          ":/icons/commands/Intersection.svg", u"RynIntersection"},
         "HevKrIntersection"},
    };
    return cases;
}

// A translator that answers "<context>:<source>" and counts its calls.
class CtContextTranslator : public HevKrTranslator {
public:
    // With the context "RynFillDlg" and the source "G0" the answer is "RynFillDlg:G0", which lets
    // a test see from a label alone which context it was translated in.
    void Translate(HevKrString& out, const char* context, const char* source, const char*, int count) override {
        out = HevKrString((std::string(context) + ":" + source).c_str());
        counts.push_back(count);
    }
    // One entry per call in call order, so its size is also the number of translations asked for.
    std::vector<int> counts;
};

// Shared helpers for starting a row and for reading a dialog's element tree.
class CurveToolsCommandTest : public FeatureCommandTest::FeatureResultFixture {
protected:
    // Has to run before the command is started, because the command gets its operator from the
    // creator installed here.
    void Use(const CtCase& c) { SetUpFeatures(c.creator()); }
    // Replaces the inherited set-up with nothing: each test chooses its own creator, and a looping
    // test installs another one for each row.
    void SetUp() override {}

    // The child of the dialog's element tree of that name; null when none.
    static HevKrUIBase* Child(HevKrUIDialogModel* dialog, const char* name) {
        HevKrUIList* root = dialog->GetElements();
        for (int i = 0; i < root->GetChildCount(); ++i) {
            HevKrUIBase* child = root->GetChildAt(i);
            // Compares the text, not the pointers, and returns the first match, so a second child
            // of the same name would never be seen.
            if (child != nullptr && std::string(child->GetName().GetData()) == name) return child;
        }
        return nullptr;
    }
    // Keeps the order of the tree and leaves out null children. Comparing the result with a full
    // list therefore checks order and completeness, not just presence.
    static std::vector<std::string> ChildNames(HevKrUIDialogModel* dialog) {
        std::vector<std::string> names;
        HevKrUIList* root = dialog->GetElements();
        for (int i = 0; i < root->GetChildCount(); ++i) {
            if (HevKrUIBase* child = root->GetChildAt(i)) names.emplace_back(child->GetName().GetData());
        }
        return names;
    }
    template <class Tool>
    static Tool* ToolOf(HevKrUIDialogModel* dialog, const char* name) {
        // A missing child and a child of another class both give null, since a dynamic_cast of
        // null is null.
        return dynamic_cast<Tool*>(Child(dialog, name));
    }
};

// Runs all rows in one test body. A failing ASSERT returns from that body, so the rows after it
// are then not run.
TEST_F(CurveToolsCommandTest, EachFreshCommandMakesItsOperatorTitleDialogAndController) {
    for (const CtCase& c : CtCases()) {
        SCOPED_TRACE(c.what);
        Use(c);
        // A new factory for each row keeps the requests recorded for one row out of the checks of
        // the next.
        auto factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{c.fresh.qtName});
        HevKrRefPtr<HevKrCommand> command = StartNamed(c.commandName, [&] { return c.make(factory); });
        ASSERT_TRUE(command);
        HevKrUIDialogModel* dialog = FeatureCommandTest::ExpectFreshCommand(command, c.fresh, *factory);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(command->IsEditMode());
        EXPECT_EQ(dialog->GetController()->GetMessageGroup(), HevKrString(c.fresh.messageTable));
        EXPECT_EQ(dialog->GetController()->GetKindCode(), 4);
        HevKrWString typeName;
        std::string key;
        ASSERT_TRUE(command->GetFeatureTypeNames(typeName, key));
        EXPECT_EQ(key, c.nameKey);
        EndNamed(c.commandName);
        // Called by hand because the next round installs another creator. The test framework calls
        // TearDown once more after the body, so it has to bear being run again.
        FeatureResultFixture::TearDown();
    }
}

TEST_F(CurveToolsCommandTest, EditingAStoredFeatureTakesOverItsOperator) {
    for (const CtCase& c : CtCases()) {
        SCOPED_TRACE(c.what);
        Use(c);
        // Made by a creator of its own, apart from the installed one, so that finding this very
        // object in the command later can only mean it was taken over.
        HevKrRefPtr<HevKrBuildOperator> stored = c.creator()->CreateOperator(HevKrWString(c.fresh.featureType));
        ASSERT_TRUE(stored);
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        // The feature info stays empty: the definition has an operator, a name and a type, but no
        // built feature behind it.
        definition->Init(stored, HevKrRefPtr<HevKrFeatureInfo>(), CtW(u"Stored 1"), stored->GetFeatureType());
        // Must come before the start, as the command looks for an edited definition while it is
        // being started.
        HevKrCommandStarter::Instance().SetEditedDefinition(definition);
        HevKrRefPtr<HevKrCommand> command = StartNamed(c.commandName, [&] { return c.make(nullptr); });
        ASSERT_TRUE(command);
        // Compares addresses. A copy with equal values would fail, because an edit has to work on
        // the stored operator and its own parameter list.
        EXPECT_EQ(command->GetBuildOperator(), stored.Get());
        EXPECT_EQ(command->GetParameterList(), stored->GetParameterList());
        EXPECT_TRUE(command->IsEditMode());
        EndNamed(c.commandName);
        FeatureResultFixture::TearDown();
    }
}

// ---------------------------------------------------------------- builders

TEST_F(CurveToolsCommandTest, TheCurveOffsetBuildsItsSelectionAndOffsetToolsAndOwnsItsGeometryTools) {
    Use(CtCases()[0]);
    HevKrRefPtr<HevKrCommand> command = StartNamed(u"RynXCrvOffset", [] {
        return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynCrvOffsetCmd>(nullptr).Get());
    });
    ASSERT_TRUE(command);
    // The cast to the concrete dialog is needed for its geometry tools, which are read further
    // down.
    auto* dialog = dynamic_cast<RynCrvOffsetDlg*>(DialogOf(command));
    ASSERT_NE(dialog, nullptr);
    const struct {
        const char* name;
        const char16_t* parameter;
    } selections[] = {{"SelectionCurve", u"InputCurve"},
                      {"SelectionSupport", u"Support"},
                      {"SelectionPoint1", u"ReferencePoint1"},
                      {"SelectionPoint2", u"ReferencePoint2"}};
    // Runs on through both loops: the four selection tools take positions 0 to 3 and the two
    // offset tools 4 and 5. The order of the rows is therefore part of what is checked.
    int index = 0;
    for (const auto& row : selections) {
        auto* tool = ToolOf<HevKrUI3DSelectionTool>(dialog, row.name);
        ASSERT_NE(tool, nullptr) << row.name;
        // The tree and the dialog's tool array have to refer to the same object, not to two tools
        // of the same name.
        EXPECT_EQ(dialog->GetTool(index++), tool) << row.name;
        EXPECT_EQ(tool->GetSelectionHandle()->GetElementParameterName(), CtW(row.parameter)) << row.name;
    }
    const struct {
        const char* name;
        const char16_t* value;
    } offsets[] = {{"OffsetTool1", u"OffsetValue1"}, {"OffsetTool2", u"OffsetValue2"}};
    for (const auto& row : offsets) {
        auto* tool = ToolOf<HevKrUI3DTensionTool>(dialog, row.name);
        ASSERT_NE(tool, nullptr) << row.name;
        EXPECT_EQ(dialog->GetTool(index++), tool) << row.name;
        ASSERT_NE(tool->GetLengthHandle(), nullptr);
        EXPECT_EQ(tool->GetLengthHandle()->GetElementParameterName(), CtW(row.value)) << row.name;
        // Both invert handles switch the one side value.
        ASSERT_NE(tool->GetInvertHandle(), nullptr) << row.name;
        EXPECT_EQ(tool->GetInvertHandle()->GetElementParameterName(), CtW(u"OtherSide")) << row.name;
    }
    // The geometry selection tools of "InputDirection": a plane tool in the
    // dialog's tree, held by this dialog alone.
    HevKrUIDlgGeoSelectionTools* geo = dialog->GetGeoSelectionTools();
    ASSERT_NE(geo, nullptr);
    ASSERT_NE(geo->GetPlaneTool(), nullptr);
    // Read before the test takes a reference of its own on the next line, which would raise the
    // count to 2. The raw pointer does not count.
    EXPECT_EQ(geo->GetRefCount(), 1);
    HevKrRefPtr<HevKrUIDlgGeoSelectionTools> watched(geo);
    // Stands for the dialog's tools in general: position 0 is "SelectionCurve". Holding it keeps
    // it readable after the dialog has gone.
    HevKrRefPtr<HevKrUIBase> firstTool(dialog->GetTool(0));
    EndNamed(u"RynXCrvOffset");
    // Ending the command leaves this reference, which would still keep the command and its dialog
    // alive. After the reset the raw dialog and tool pointers must not be used, only the two held
    // references.
    command.Reset();
    // Once the dialog is gone the pair has no other holder than this test,
    // and the tools were given up.
    EXPECT_EQ(watched->GetRefCount(), 1);
    EXPECT_EQ(firstTool->GetRefCount(), 1);
}

// Checks two commands in one body, so the first is ended and its features torn down before the
// second creator is installed.
TEST_F(CurveToolsCommandTest, TheProjectionAndIntersectionLabelTheirSelectionTools) {
    Use(CtCases()[1]);
    HevKrRefPtr<HevKrCommand> projection = StartNamed(u"RynProjection", [] {
        return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynProjectionCmd>(nullptr).Get());
    });
    ASSERT_TRUE(projection);
    auto* pd = dynamic_cast<RynProjectionDlg*>(DialogOf(projection));
    ASSERT_NE(pd, nullptr);
    auto* curve = ToolOf<HevKrUI3DSelectionTool>(pd, "SelectCurve");
    auto* support = ToolOf<HevKrUI3DSelectionTool>(pd, "SelectSurface");
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(support, nullptr);
    // The dialog's own accessors must give the same objects as the tree, since code may reach a
    // tool by either way.
    EXPECT_EQ(curve, pd->GetCurveTool());
    EXPECT_EQ(support, pd->GetSupportTool());
    EXPECT_EQ(curve->GetSelectionHandle()->GetElementParameterName(), CtW(u"InputCurve"));
    EXPECT_EQ(support->GetSelectionHandle()->GetElementParameterName(), CtW(u"Support"));
    ASSERT_NE(pd->GetGeoSelectionTools(), nullptr);
    EXPECT_EQ(pd->GetGeoSelectionTools()->GetRefCount(), 1);
    EndNamed(u"RynProjection");
    FeatureResultFixture::TearDown();

    Use(CtCases()[2]);
    HevKrRefPtr<HevKrCommand> intersection = StartNamed(u"HevKrIntersection", [] {
        return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynIntersectionCmd>(nullptr).Get());
    });
    ASSERT_TRUE(intersection);
    auto* id = dynamic_cast<RynIntersectionDlg*>(DialogOf(intersection));
    ASSERT_NE(id, nullptr);
    // Compares the whole list, so an additional tool or a swapped order fails as well as a missing
    // one.
    EXPECT_EQ(ChildNames(id), (std::vector<std::string>{"SelectionSurface1", "SelectionSurface2"}));
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(id->GetSurfaceTool(i), nullptr);
        EXPECT_EQ(id->GetSurfaceTool(i)->GetSelectionHandle()->GetElementParameterName(),
                  CtW(i == 0 ? u"Surface1" : u"Surface2"));
    }
    EndNamed(u"HevKrIntersection");
}

TEST_F(CurveToolsCommandTest, TheFillBuildsOneContinuityToolAndMenuPerSide) {
    SetUpFeatures(HevKrMakeRef<FeatureCommandTest::OneTypeCreator<RynFillOperator>>(u"HevKrXHFill", 11, u"ZorFill"));
    // The option labels are translated in the dialog definition's context.
    CtContextTranslator translator;
    // Set before the start because the option labels are translated while the dialog builds its
    // tools.
    SetTranslator(&translator);
    HevKrRefPtr<HevKrCommand> command =
        StartNamed(u"RynFill", [] { return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynFillCmd>(nullptr).Get()); });
    // The translator is a local object, so it is taken out before the first ASSERT that could
    // leave the test. The labels already hold their translated text, and the recorded counts stay
    // readable.
    SetTranslator(nullptr);
    ASSERT_TRUE(command);
    HevKrUIDialogModel* dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ChildNames(dialog), (std::vector<std::string>{"Tool1", "Tool2", "Tool3", "Tool4"}));
    // Sides count from 1, as the number is part of the names: side 3 has "Tool3",
    // "ContinuityAction3", "Continuity3" and "RemoveCurve3".
    for (int side = 1; side <= 4; ++side) {
        const std::string n = std::to_string(side);
        SCOPED_TRACE("side " + n);
        auto* tool = ToolOf<HevKrUI3DActionOptionTool>(dialog, ("Tool" + n).c_str());
        ASSERT_NE(tool, nullptr);
        ASSERT_NE(tool->GetActionHandle(), nullptr);
        EXPECT_EQ(tool->GetActionHandle()->GetElementParameterName(),
                  HevKrWString(HevKrString(("ContinuityAction" + n).c_str())));
        // The values match those of the menu's radio group below, so that the tool and the menu
        // mean the same continuity by the same number.
        EXPECT_EQ(tool->GetOptionValues(), (std::vector<int>{0, 1, 2}));
        ASSERT_EQ(tool->GetOptionTexts().size(), 3u);
        EXPECT_EQ(std::string(tool->GetOptionTexts()[0].GetData()), "RynFillDlg:G0");
        EXPECT_EQ(std::string(tool->GetOptionTexts()[2].GetData()), "RynFillDlg:G2");
        HevKrRefPtr<HevKrUIContextMenu> menu;
        tool->GetContextMenu(menu, HevKrString());
        ASSERT_TRUE(menu);
        EXPECT_EQ(std::string(menu->GetName().GetData()), "Context");
        ASSERT_EQ(menu->GetFrameCount(), 1);
        HevKrUIContextMenuFrame* frame = menu->GetFrame(0);
        // The menu takes its texts from the message table "ZorFillDlgWnd", whereas the option
        // labels above use the context "RynFillDlg".
        EXPECT_EQ(std::string(frame->GetMessageTable().GetData()), "ZorFillDlgWnd");
        const auto& entries = frame->GetEntries();
        ASSERT_EQ(entries.size(), 2u);
        // The menu switches "Continuity1" to "Continuity4" directly, while the tool's handle is
        // bound to the separate "ContinuityAction" parameter of that side.
        EXPECT_EQ(entries[0]->parameterName, HevKrWString(HevKrString(("Continuity" + n).c_str())));
        auto* radio = dynamic_cast<HevKrUIContextMenuRadio*>(entries[0]->element.Get());
        ASSERT_NE(radio, nullptr);
        // G0, G1, G2 and the separator that closes the group.
        EXPECT_EQ(radio->GetValues(), (std::vector<int>{0, 1, 2, -1}));
        EXPECT_TRUE(entries[1]->command);
        EXPECT_EQ(entries[1]->parameterName, HevKrWString(HevKrString(("RemoveCurve" + n).c_str())));
        // The frame puts its own prefix before an entry's key, so "Remove" is looked up as
        // "Context.Remove".
        EXPECT_EQ(std::string(frame->EntryKey(HevKrString("Remove")).GetData()), "Context.Remove");
    }
    // Four sides with three labels each make 12 calls. It is a lower bound, so further translated
    // texts do not break the test.
    EXPECT_GE(translator.counts.size(), 12u);
    for (int count : translator.counts) EXPECT_EQ(count, -1);
    // "G2" of the third side's menu: "Continuity3" 2, the value of the third
    // option of the third tool.
    auto* third = ToolOf<HevKrUI3DActionOptionTool>(dialog, "Tool3");
    ASSERT_NE(third, nullptr);
    HevKrRefPtr<HevKrUIContextMenu> menu;
    third->GetContextMenu(menu, HevKrString());
    auto* radio = dynamic_cast<HevKrUIContextMenuRadio*>(menu->GetFrame(0)->GetEntries()[0]->element.Get());
    ASSERT_NE(radio, nullptr);
    // Establishes the starting value, so that the 2 read afterwards is known to come from the
    // choice made here.
    ASSERT_EQ(dialog->GetGroup()->GetInt(CtW(u"Continuity3")), 0);
    // In {0, 1, 2, -1} the entry at position 2 also has the value 2, so "Continuity3" goes from 0
    // to 2.
    EXPECT_TRUE(radio->SelectChoice(2));
    EXPECT_EQ(dialog->GetGroup()->GetInt(CtW(u"Continuity3")), 2);
    EXPECT_EQ(dialog->GetGroup()->GetInt(CtW(u"Continuity3")), third->GetOptionValues()[2]);
    // The neighbouring side must keep its value, which shows that each menu is bound to its own
    // side.
    EXPECT_EQ(dialog->GetGroup()->GetInt(CtW(u"Continuity2")), 0);
    EndNamed(u"RynFill");
}

TEST_F(CurveToolsCommandTest, TheProfileBuildsItsFourteenToolsWithHiddenColouredDirections) {
    SetUpFeatures(
        HevKrMakeRef<FeatureCommandTest::OneTypeCreator<RynProfileOperator>>(u"HevKrXProfile", 5, u"ZorProfile"));
    HevKrRefPtr<HevKrCommand> command = StartNamed(
        u"RynXProfile", [] { return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynProfileCmd>(nullptr).Get()); });
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynProfileDlg*>(DialogOf(command));
    ASSERT_NE(dialog, nullptr);
    // Position i is the name expected of GetTool(i), so a reordering in the dialog needs the same
    // reordering here. The list must have at least kToolCount names, since the loop reads it
    // without a bounds check.
    const std::vector<std::string> names = {
        "ProfileOrientTool", "ProfileOrientToolEnd", "SpineOrientTool",   "SpineEndOrientTool",
        "BeginMarkerTool",   "EndMarkerTool",        "StartStrongDirTool", "StartWeakDirTool",
        "EndStrongDirTool",  "EndWeakDirTool",       "SelectProfile1",     "SelectProfile2",
        "SelectGuide1",      "SelectGuide2"};
    for (int i = 0; i < RynProfileDlg::kToolCount; ++i) {
        ASSERT_NE(dialog->GetTool(i), nullptr) << i;
        EXPECT_EQ(std::string(dialog->GetTool(i)->GetName().GetData()), names[static_cast<size_t>(i)]);
        EXPECT_EQ(Child(dialog, names[static_cast<size_t>(i)].c_str()), dialog->GetTool(i));
    }
    // The profile's orientation tools keep their rotate handles, the spine's
    // show none.
    for (const char* name : {"ProfileOrientTool", "ProfileOrientToolEnd"}) {
        auto* plane = ToolOf<HevKrUI3DPlaneTool>(dialog, name);
        ASSERT_NE(plane, nullptr) << name;
        EXPECT_TRUE(plane->IsGumballMode()) << name;
    }
    for (const char* name : {"SpineOrientTool", "SpineEndOrientTool"}) {
        auto* plane = ToolOf<HevKrUI3DPlaneTool>(dialog, name);
        ASSERT_NE(plane, nullptr) << name;
        EXPECT_FALSE(plane->IsGumballMode()) << name;
        // Shown first, so that a rotate handle found invisible is hidden for its own sake and not
        // merely because the whole tool is.
        plane->Show(true);
        for (int handle : {HevKrUI3DPlaneTool::kRotateX, HevKrUI3DPlaneTool::kRotateY, HevKrUI3DPlaneTool::kRotateZ}) {
            // A plane tool without such a handle passes too: it shows none either way.
            if (plane->GetHandle(handle) != nullptr) {
                EXPECT_FALSE(plane->GetHandle(handle)->IsHandleVisible()) << name;
            }
        }
    }
    const struct {
        const char* name;
        const char16_t* axis;
        // The strong directions are red and the weak ones yellow, with the same two colours at the
        // start and the end of the profile.
        HevKrUI3DRgb colour;
    } directions[] = {{"StartStrongDirTool", u"ProfileStrongDirStart", {220, 0, 0}},
                      {"StartWeakDirTool", u"ProfileWeakDirStart", {200, 200, 0}},
                      {"EndStrongDirTool", u"ProfileStrongDirEnd", {220, 0, 0}},
                      {"EndWeakDirTool", u"ProfileWeakDirEnd", {200, 200, 0}}};
    for (const auto& row : directions) {
        auto* tool = ToolOf<HevKrUI3DActionTool>(dialog, row.name);
        ASSERT_NE(tool, nullptr) << row.name;
        EXPECT_FALSE(tool->IsVisible()) << row.name;
        // No action value: the tool only shows the direction.
        if (tool->GetActionHandle() != nullptr) {
            // A handle may exist, but its parameter name has to be empty, so that using it changes
            // no value.
            EXPECT_EQ(tool->GetActionHandle()->GetElementParameterName(), HevKrWString()) << row.name;
        }
        HevKrUI3DRgb colour;
        // Fills the three components through its arguments, so the colour can then be compared as
        // a whole.
        tool->GetHandleColor(colour.red, colour.green, colour.blue);
        EXPECT_EQ(colour, row.colour) << row.name;
    }
    // Only the first row names the pair type, and the braced rows after it take theirs from it.
    // The parameter names are spelled out because they follow no common number pattern:
    // "GuideInput" goes with "Guide2Input", but "ProfileInput" with "ProfileInputEnd".
    for (const auto& [name, input] : {std::pair<const char*, const char16_t*>{"SelectProfile1", u"ProfileInput"},
                                      {"SelectProfile2", u"ProfileInputEnd"},
                                      {"SelectGuide1", u"GuideInput"},
                                      {"SelectGuide2", u"Guide2Input"}}) {
        auto* tool = ToolOf<HevKrUI3DSelectionTool>(dialog, name);
        ASSERT_NE(tool, nullptr) << name;
        EXPECT_EQ(tool->GetSelectionHandle()->GetElementParameterName(), CtW(input)) << name;
    }
    EndNamed(u"RynXProfile");
}

}  // namespace
