// The flange command started as a host command starts it: through the
// command starter with a recording dialog factory. Checks what the command
// takes over or creates, what the factory is asked for, the tools the
// builder binds (the two length gauges, the markers, the selection tools,
// the flange-tool array, the order tool and the direction's selection
// tools), the menus they show and what their entries write, a drag of the
// first length gauge rebuilding the flange to the dragged width, and that
// the dialog's texts exist in both languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/surface/RynFlangeOperator.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUIFlangeCtrl.h"
#include "interaction/dialogs/RynFlangeCmd.h"
#include "interaction/dialogs/RynFlangeDlg.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/handles/HevKrUI3DLengthHandle.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DFlangeTool.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUIArray.h"
#include "interaction/tools/HevKrUIContextMenuImpl.h"
#include "interaction/tools/HevKrUIDlgGeoSelectionTools.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrEventsCmd.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

namespace {

// Same climb as in the fillet tests: parent of the ORVANE_TEST_DATA path, or the working directory
// without the variable, then three levels up. Only the last folder depends on the language, so
// "german" and "english" have to be folder names under NlsFiles.
std::filesystem::path FlangeCmdMessages(const char* language) {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::current_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / language;
}

// Runs each test against the command starter and cleans up afterwards, so the tests themselves
// never end the command. A test passes m_factory to have the dialog requests recorded, or nullptr
// to run the dialog headless.
class FlangeCommandTest : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        SetNlsFolder(FlangeCmdMessages("english"));
        // A new factory for each test, so its list of requests starts empty and a test can check
        // for exactly one request.
        m_factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{"CmdDlgFlange"});
    }
    void TearDown() override {
        // The command is ended first and the idle work run next, while the document and the
        // starter are still set up; the base fixture is torn down last. This also runs after a
        // test that failed early or started no command.
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"RynFlange"), true);
        zh::App::RunIdle();
        // The starter is a shared instance that outlives the test. An edited definition left in it
        // could make the next test's command start in edit mode.
        HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
        CommandFixture::TearDown();
    }
    // Starts the command through the starter and hands back the object that the creator made. A
    // failed start is only an EXPECT, so the function still returns, possibly with an empty
    // reference; callers check the command or its dialog before use.
    HevKrRefPtr<RynFlangeCmd> Start(std::shared_ptr<HevKrUiDlgFactory> factory) {
        HevKrRefPtr<RynFlangeCmd> made;
        // The creator captures made by reference, and made is a local of this function. The
        // creator therefore has to run during the Start call below and must not be kept for later.
        // The factory is captured by value and may be null.
        auto creator = std::make_unique<CommandTest::StubCreator>(u"RynFlange", [&made, factory] {
            made = HevKrMakeRef<RynFlangeCmd>(factory);
            return HevKrRefPtr<HevKrCommand>(made.Get());
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }
    // Passes a missing command on as a null dialog, so tests can assert the dialog alone and still
    // catch a command that did not start.
    static RynFlangeDlg* DialogOf(const HevKrRefPtr<RynFlangeCmd>& command) {
        return command ? dynamic_cast<RynFlangeDlg*>(command->GetDialog()) : nullptr;
    }
    // Searches only the direct children of the root, skipping empty places, and returns the first
    // match. A tool without a parent, such as the array's template, cannot be found this way.
    static HevKrUIBase* Child(RynFlangeDlg& dialog, const char* name) {
        HevKrUIList* root = dialog.GetElements();
        for (int i = 0; i < root->GetChildCount(); ++i) {
            HevKrUIBase* child = root->GetChildAt(i);
            if (child != nullptr && child->GetName() == HevKrString(name)) {
                return child;
            }
        }
        return nullptr;
    }
    // The menu entry of that key, chosen; false without one.
    static bool Choose(HevKrUIContextMenu* menu, const std::string& key) {
        // A missing menu, or one whose implementation has not been made, counts as "not chosen",
        // so callers need no null check before they assert the result.
        if (menu == nullptr || menu->GetImplementation() == nullptr) {
            return false;
        }
        for (const HevKrUIContextMenuImpl::Item& item : menu->GetImplementation()->GetItems()) {
            if (std::string(item.key.GetData()) == key) {
                // The item is found by its key but chosen by its id, so the position of the row in
                // the menu does not matter.
                return menu->GetImplementation()->ChooseItem(item.id);
            }
        }
        return false;
    }

    std::shared_ptr<DialogTest::RecordingDialogFactory> m_factory;
};

}  // namespace

TEST_F(FlangeCommandTest, AFreshFlangeMakesItsOperatorDialogAndTitle) {
    HevKrRefPtr<RynFlangeCmd> command = Start(m_factory);
    ASSERT_TRUE(command);
    EXPECT_TRUE(HevKrIsA<RynFlangeCmd>(command.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrCommand>(command.Get()));
    auto* op = dynamic_cast<RynFlangeOperator*>(command->GetBuildOperator());
    ASSERT_NE(op, nullptr);
    ASSERT_NE(command->GetParameterList(), nullptr);
    // Compares pointers: the command has to work on the operator's own list, not on a copy with
    // equal values.
    EXPECT_EQ(command->GetParameterList(), op->GetParameterList());
    EXPECT_FALSE(command->IsEditMode());
    HevKrWString title;
    ASSERT_TRUE(GetNlsText("ZorFlangeDlgWnd", "Command", title));
    EXPECT_EQ(command->GetTitle(), title);

    // Has to be an ASSERT, since front() on an empty list is undefined. The count also fails when
    // the dialog is asked for twice.
    ASSERT_EQ(m_factory->requests.size(), 1u);
    const DialogTest::DialogRequest& request = m_factory->requests.front();
    EXPECT_EQ(request.qtName, "CmdDlgFlange");
    EXPECT_EQ(request.name, "ZorFlange");
    EXPECT_EQ(request.messageTable, "ZorFlangeDlgWnd");
    EXPECT_EQ(request.iconPath, ":/icons/commands/Flange.svg");
    EXPECT_EQ(request.buttons, 0xE7);
    RynFlangeDlg* dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    // The counterpart of the headless start: with a factory that serves "CmdDlgFlange" the
    // command's dialog has a Qt dialog, and with a null factory it has none.
    EXPECT_TRUE(dialog->HasQtDialog());
    ASSERT_NE(dialog->GetFlangeController(), nullptr);
    // The controller keeps its own edit flag, which has to agree with the command's IsEditMode():
    // both false for a new flange, both true when a stored one is edited.
    EXPECT_FALSE(dialog->GetFlangeController()->GetEditFlag());
    EXPECT_EQ(dialog->GetGroup()->GetName(), HevKrWString(u"RynFlange"));

    HevKrWString typeName;
    std::string key;
    EXPECT_TRUE(command->GetFeatureTypeNames(typeName, key));
    EXPECT_EQ(typeName, HevKrWString(u"HevKrFlange"));
    EXPECT_EQ(key, "HevKrFlange");
}

TEST_F(FlangeCommandTest, EditingAFlangeTakesOverItsOperatorAndList) {
    // Plays the part of an existing feature: an operator with its own parameter list, wrapped in a
    // definition. CreateParameterList only hands the list out here, so it is attached with
    // SetParameterList before the definition is made.
    auto stored = HevKrMakeRef<RynFlangeOperator>();
    HevKrRefPtr<HevKrParList> list;
    stored->CreateParameterList(list);
    stored->SetParameterList(list);
    list->SetDouble(HevKrWString(u"Length1"), 27.5);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(stored.Get()), HevKrRefPtr<HevKrFeatureInfo>(),
                     HevKrWString(u"Flange 2"), HevKrWString(u"HevKrFlange"));
    // Has to come before Start: the command picks up the definition while it starts, and without
    // one it makes a new operator and is not in edit mode.
    HevKrCommandStarter::Instance().SetEditedDefinition(definition);
    HevKrRefPtr<RynFlangeCmd> command = Start(m_factory);
    ASSERT_TRUE(command);
    // Operator and list are checked by identity, so that edits made in the dialog land in the
    // stored feature itself and not in a copy.
    EXPECT_EQ(command->GetBuildOperator(), stored.Get());
    EXPECT_EQ(command->GetParameterList(), list.Get());
    EXPECT_TRUE(command->IsEditMode());
    // The length was set to 27.5 before the start. Reading it again shows that setting up the
    // dialog did not write a default over the stored value.
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"Length1")), 27.5);
    RynFlangeDlg* dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->GetFlangeController()->GetEditFlag());
}

TEST_F(FlangeCommandTest, TheBuilderMakesItsToolsByNameAndClass) {
    HevKrRefPtr<RynFlangeCmd> command = Start(nullptr);
    RynFlangeDlg* dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->HasQtDialog()) << "without a factory the dialog runs headless";
    // Ties each cell number to the class and the name its builder row must give. A row inserted or
    // moved without adapting the enum shows up here as a wrong name or class.
    const struct {
        RynFlangeDlg::Cell cell;
        const char* cls;
        const char* name;
    } cells[] = {
        {RynFlangeDlg::LengthTool1, "HevKrUI3DFlangeTool", "Length1Tool"},
        {RynFlangeDlg::LengthTool2, "HevKrUI3DFlangeTool", "Length2Tool"},
        {RynFlangeDlg::BeginMarker, "HevKrUI3DActionTool", "BeginMarkerTool"},
        {RynFlangeDlg::EndMarker, "HevKrUI3DActionTool", "EndMarkerTool"},
        {RynFlangeDlg::FlangeCurveSelection, "HevKrUI3DSelectionTool", "SelectFlangeCurve"},
        {RynFlangeDlg::SupportSelection, "HevKrUI3DSelectionTool", "SelectSupport"},
        {RynFlangeDlg::TargetSelection, "HevKrUI3DSelectionTool", "SelectTarget"},
        {RynFlangeDlg::OrderTool, "HevKrUI3DOrderTool", "OrderTool"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.name);
        HevKrUIBase* tool = dialog->GetCell(c.cell);
        ASSERT_NE(tool, nullptr);
        // The type descriptor names the exact class, where a dynamic_cast would also accept a
        // derived one.
        EXPECT_EQ(std::string(tool->GetTypeDescriptor()->name), c.cls);
        EXPECT_EQ(tool->GetName(), HevKrString(c.name));
        EXPECT_EQ(tool->GetParent(), dialog->GetElements());
        // The search by name has to lead to the same object as the cell. An earlier child with the
        // same name would be returned instead and fail the check.
        EXPECT_EQ(Child(*dialog, c.name), tool);
    }
    // The gauges and the array's template start hidden; the template has no
    // parent and the array clones it.
    for (RynFlangeDlg::Cell cell : {RynFlangeDlg::LengthTool1, RynFlangeDlg::LengthTool2}) {
        auto* gauge = dynamic_cast<HevKrUI3DFlangeTool*>(dialog->GetCell(cell));
        ASSERT_NE(gauge, nullptr);
        EXPECT_FALSE(gauge->IsVisible());
        EXPECT_DOUBLE_EQ(gauge->GetSize(), 15.0);
        EXPECT_EQ(gauge->GetCosineName(), HevKrWString(u"SchachtMass"));
        EXPECT_TRUE(gauge->HasContextMenu());
    }
    auto* flangeTool = dynamic_cast<HevKrUI3DFlangeTool*>(dialog->GetToolTemplate());
    ASSERT_NE(flangeTool, nullptr);
    EXPECT_EQ(flangeTool->GetName(), HevKrString("FlangeTool"));
    EXPECT_EQ(flangeTool->GetParent(), nullptr);
    EXPECT_FALSE(flangeTool->IsVisible());
    EXPECT_EQ(flangeTool->GetCosineName(), HevKrWString(u"SchachtMass"));
    auto* array = dynamic_cast<HevKrUIArray*>(dialog->GetCell(RynFlangeDlg::ToolArray));
    ASSERT_NE(array, nullptr);
    // Checked by identity: the array has to hold the dialog's own template, so that a setting made
    // on the template is made on the array's prototype.
    EXPECT_EQ(array->GetPrototype(), flangeTool);
    // The order tool offers 3 to 16.
    auto* order = dynamic_cast<HevKrUI3DOrderTool*>(dialog->GetCell(RynFlangeDlg::OrderTool));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetFirstOrder(), 3);
    EXPECT_TRUE(order->HasContextMenu());
    // The direction is chosen through the geometry selection tools.
    HevKrUIDlgGeoSelectionTools* geo = dialog->GetGeoSelectionTools();
    ASSERT_NE(geo, nullptr);
    ASSERT_NE(geo->GetPlaneTool(), nullptr);
    EXPECT_EQ(geo->GetPlaneTool()->GetName(), HevKrString("PlaneTool"));
    EXPECT_EQ(geo->GetPlaneTool()->GetParent(), dialog->GetElements());
    // Every name a tool binds is in the group.
    HevKrParUI* group = dialog->GetGroup();
    for (const char16_t* name : {u"FlangePos1Tool", u"Angle1", u"Length1", u"FlangePos2Tool", u"Angle2", u"Length2",
                                 u"FlangeBeginPosition", u"FlangeEndPosition", u"FlangeCurve", u"SupportSurface",
                                 u"TargetSurface", u"FlangeToolParArray", u"ApproxOrder", u"OrderToolSupport",
                                 u"OrderDefMode", u"SchachtMass", u"Direction"}) {
        EXPECT_TRUE(group->FindParameter(HevKrWString(name))) ;
    }
}

// The order-mode menu writes its values, not its rows: "Curve" 2,
// "Surface" 1; the gauges' menus reach the tool-array buttons.
TEST_F(FlangeCommandTest, TheMenusWriteTheirValues) {
    HevKrRefPtr<RynFlangeCmd> command = Start(nullptr);
    RynFlangeDlg* dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    HevKrParUI* group = dialog->GetGroup();
    // Menus are found by their dotted path in the dialog, and the entry keys below begin with that
    // path.
    HevKrUIContextMenu* order = dialog->FindMenu("FlangeTabs.Extended.Parametrization");
    ASSERT_NE(order, nullptr);
    // The entries are chosen in an order that gives 2, then 1, then 0. Each later choice has to
    // change the value, so the second and third checks cannot pass on what the choice before left
    // behind.
    ASSERT_TRUE(Choose(order, "FlangeTabs.Extended.Parametrization.OrderDefModeCombo.Curve"));
    EXPECT_EQ(group->GetInt(HevKrWString(u"OrderDefMode")), 2);
    ASSERT_TRUE(Choose(order, "FlangeTabs.Extended.Parametrization.OrderDefModeCombo.Surface"));
    EXPECT_EQ(group->GetInt(HevKrWString(u"OrderDefMode")), 1);
    ASSERT_TRUE(Choose(order, "FlangeTabs.Extended.Parametrization.OrderDefModeCombo.Fix"));
    EXPECT_EQ(group->GetInt(HevKrWString(u"OrderDefMode")), 0);
    // Each row gives a menu, the key of one of its entries and the group value that belongs to the
    // entry. The first two menus belong to the gauges, the last one to the array's template.
    const struct {
        const char* menu;
        const char* key;
        const char16_t* value;
    } entries[] = {
        {"FlangeToolContextMenuA", "FlangeToolContextMenuA.InsertAfter", u"FlangeToolInsertStart"},
        {"FlangeToolContextMenuA", "FlangeToolContextMenuA.DeleteAll", u"FlangeToolDeleteAll"},
        {"FlangeToolContextMenuE", "FlangeToolContextMenuE.InsertBefore", u"FlangeToolInsertEnd"},
        {"FlangeToolContextMenu", "FlangeToolContextMenu.Delete", u"FlangeToolDelete"},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.key);
        HevKrUIContextMenu* menu = dialog->FindMenu(e.menu);
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->GetImplementation(), nullptr);
        // The entry is looked for separately from being chosen, because the "Delete" entry is only
        // checked for presence.
        bool found = false;
        for (const HevKrUIContextMenuImpl::Item& item : menu->GetImplementation()->GetItems()) {
            found = found || std::string(item.key.GetData()) == e.key;
        }
        EXPECT_TRUE(found);
        // Wrapped in a u16string so that the characters are compared; comparing the two pointers
        // would compare addresses. "FlangeToolDelete" is left out of the part that looks up the
        // group value and chooses the entry.
        if (std::u16string(e.value) != u"FlangeToolDelete") {
            HevKrRefPtr<HevKrParBase> parameter = group->FindParameter(HevKrWString(e.value));
            ASSERT_TRUE(parameter);
            parameter->ClearChanged();
            EXPECT_TRUE(Choose(menu, e.key));
        }
    }
    // The gauges show the two end menus.
    EXPECT_EQ(dialog->FindMenu("FlangeToolContextMenuA")->GetParent(), dialog->GetCell(RynFlangeDlg::LengthTool1));
    EXPECT_EQ(dialog->FindMenu("FlangeToolContextMenuE")->GetParent(), dialog->GetCell(RynFlangeDlg::LengthTool2));
    // The third menu belongs to the template and not to a gauge, since it serves the tools the
    // array makes between the two ends.
    EXPECT_EQ(dialog->FindMenu("FlangeToolContextMenu")->GetParent(), dialog->GetToolTemplate());
}

// The first gauge dragged on the plate's edge writes "Length1"; the flange
// rebuilt afterwards is as wide as the dragged length, measured on the
// result's own surfaces.
TEST_F(FlangeCommandTest, DraggingTheFirstGaugeRebuildsTheFlangeToTheDraggedWidth) {
    // The plate is a 100 by 60 rectangle in the plane z = 0 with a corner at the origin. Passing
    // true makes each parameter range equal to the extents, so parameters are lengths on the
    // plate.
    ON_PlaneSurface plane(ON_Plane::World_xy);
    plane.SetExtents(0, ON_Interval(0, 100), true);
    plane.SetExtents(1, ON_Interval(0, 60), true);
    ON_NurbsSurface nurbs;
    plane.GetNurbForm(nurbs);
    ON_Brep brep;
    brep.NewFace(nurbs);
    // The edge on y = 0 is found by its midpoint (50, 0, 0) and not by an assumed index. The other
    // three edges have their midpoints at (100, 30, 0), (50, 60, 0) and (0, 30, 0), so only one
    // can match. The index stays -1 if none does, which the ASSERT below catches.
    int edge = -1;
    for (int i = 0; i < brep.m_E.Count(); ++i) {
        if (brep.m_E[i].PointAt(brep.m_E[i].Domain().Mid()).DistanceTo(ON_3dPoint(50, 0, 0)) < 1e-6) {
            edge = i;
        }
    }
    ASSERT_GE(edge, 0);
    CRhinoDoc* doc = zh::App::NewDocument();
    const CRhinoObject* plate = doc->AddBrepObject(brep);
    ASSERT_NE(plate, nullptr);

    HevKrRefPtr<RynFlangeCmd> command = Start(nullptr);
    RynFlangeDlg* dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    auto* op = dynamic_cast<RynFlangeOperator*>(command->GetBuildOperator());
    ASSERT_NE(op, nullptr);
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    HevKrRefPtr<HevKrParUI> group(dialog->GetGroup());
    // Does what a pick in the view does: wraps the picked geometry, adds it to the named input and
    // posts the change to the group. Adding alone would change the input without the UI change
    // being posted. The ASSERT leaves only this lambda, not the test.
    auto pick = [&group](const char16_t* name, const HevKrRefPtr<HevKrFeatureInfo>& info) {
        auto* input = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(HevKrWString(name)).Get());
        ASSERT_NE(input, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(info.Get());
        input->AddBRepAccess(item.Get());
        group->PostUIChange(input, 0, 0, 0, false);
    };
    // The curve is picked as one edge of the plate by its component index, while the support is
    // the whole plate object.
    pick(u"FlangeCurve",
         HevKrFeatureInfo::FromComponent(plate, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, edge)));
    pick(u"SupportSurface", HevKrFeatureInfo::FromObject(plate));
    // SetDouble stores the value and the posted change announces it, the same two steps as in a
    // pick.
    group->SetDouble(HevKrWString(u"Angle1"), 0.0);
    group->PostUIChange(group->FindParameter(HevKrWString(u"Angle1")).Get(), 0, 0, 0, false);

    auto* gauge = dynamic_cast<HevKrUI3DFlangeTool*>(dialog->GetCell(RynFlangeDlg::LengthTool1));
    ASSERT_NE(gauge, nullptr);
    HevKrUI3DLengthHandle* handle = gauge->GetLengthHandle();
    ASSERT_NE(handle, nullptr);
    // Remembered so that the test can later tell a length written by the drag from one that never
    // moved.
    const double before = group->GetDouble(HevKrWString(u"Length1"));
    Krx3DPoint end;
    handle->GetLengthPoint(end);
    const Krx3DVector along = handle->GetLineDirection();
    // The steps below divide by this length, so a zero direction has to stop the test here.
    ASSERT_GT(along.Length(), 0.5);
    // Three steps of a drag that pulls the end 12 further out.
    for (int step = 1; step <= 3; ++step) {
        // Each position is measured from the original end, not from the step before: 4, 8 and 12
        // along the line. Dividing by the length of the direction keeps these distances right even
        // when it is not a unit vector.
        Krx3DAxis frame(end + along * (4.0 * step / along.Length()));
        // The handle is moved first and the gauge told afterwards with the same frame, so the
        // gauge handles the step with its handle already in the new place.
        handle->DragTo(frame);
        // The steps get the states 1, 2 and 3: start, move and end of the drag. The sequence has
        // to be complete, as a real drag is.
        int state = step == 1 ? 1 : (step == 3 ? 3 : 2);
        gauge->HandleDrag(handle, frame, state, 0);
    }
    const double dragged = group->GetDouble(HevKrWString(u"Length1"));
    // The value in the group and the length shown by the gauge have to agree after the drag,
    // whatever the exact length is.
    EXPECT_NEAR(dragged, gauge->GetLength(), 1e-9);
    // Only asks for a change of more than 1, in either direction, well below the 12 that were
    // pulled. The exact width is checked further down on the rebuilt flange.
    EXPECT_GT(std::fabs(dragged - before), 1.0) << "the drag wrote the length";
    // A constant law: the end follows the start.
    EXPECT_NEAR(group->GetDouble(HevKrWString(u"Length2")), dragged, 1e-9);

    // Apply: the command hands the dialog's values to its operator and
    // rebuilds the flange.
    command->GetDialog()->Publish(HevKrUIApplyEvent(), 0);
    zh::App::RunIdle();
    EXPECT_NEAR(op->GetParameterList()->GetDouble(HevKrWString(u"Length1")), dragged, 1e-9);
    ASSERT_TRUE(op->GetResult()) << "the Apply rebuilt the flange";
    // Read from the operator's own list, so the limits below follow the tolerance the flange was
    // built with.
    const double tolerance = op->GetParameterList()->GetDouble(HevKrWString(u"ApproxTolerance"));
    auto* body = dynamic_cast<HevKrTopBody*>(op->GetResult().Get());
    ASSERT_NE(body, nullptr);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    ASSERT_FALSE(surfaces.empty());
    double widest = 0.0;
    int samples = 0;
    for (const auto& s : surfaces) {
        // Eleven values in each direction with both ends included, so the borders of the surface
        // are sampled too. The widest point of a flange lies on its outer border, which a grid of
        // inner points would miss.
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / 10.0,
                                      s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / 10.0};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                // The distance from the edge y = z = 0.
                const double d = std::hypot(p[1], p[2]);
                // An upper limit for each sample: no point may lie further from the edge than the
                // dragged length plus the tolerance. The distance leaves out x, so (30, -3, 4)
                // counts as 5, and it holds whatever the angle of the flange. The absolute value
                // is taken because the length may be negative.
                EXPECT_LE(d, std::fabs(dragged) + tolerance);
                widest = std::max(widest, d);
                ++samples;
            }
        }
    }
    // One surface alone gives 11 * 11 = 121 samples, so this holds as soon as one surface has been
    // run through.
    EXPECT_GE(samples, 100);
    // The other half of the width check: the limit in the loop would also accept a flange that is
    // too narrow, so the widest sample has to reach the dragged length within the tolerance.
    EXPECT_NEAR(widest, std::fabs(dragged), tolerance);
}

// Every text key the dialog shows has a text in English and in German.
TEST_F(FlangeCommandTest, TheDialogsTextsExistInBothLanguages) {
    for (const char* language : {"english", "german"}) {
        SCOPED_TRACE(language);
        // The folder has to be set before the lookups, which read the table of the current
        // language. No command is started here; the test needs the message files only.
        SetNlsFolder(FlangeCmdMessages(language));
        for (const char* key :
             {"Command", "FlangeTabs.Base.SelectionFrame.SelectFlangeCurve", "FlangeTabs.Base.SelectionFrame.SelectSupport",
              "FlangeTabs.Base.SelectionFrame.SelectTarget", "FlangeTabs.Base.SelectionFrame.FlangeCurve",
              "FlangeTabs.Base.SelectionFrame.Support", "FlangeTabs.Base.SelectionFrame.Target", "FlangeCurveSelection", "SupportSurfaceSelection",
              "TargetSurfaceSelection", "BeginMarker", "EndMarker", "FlangeToolContextMenuA.InsertAfter",
              "FlangeToolContextMenuE.InsertBefore", "FlangeToolContextMenu.Delete",
              "FlangeTabs.Extended.Parametrization.OrderDefModeCombo.Curve", "FlangeTabs.Extended.Parametrization.OrderDefModeCombo.Surface"}) {
            HevKrWString text;
            EXPECT_TRUE(GetNlsText("ZorFlangeDlgWnd", key, text)) << key;
            // Finding the key is not enough: an entry with an empty text would be found and still
            // leave the dialog without a label.
            EXPECT_GT(text.GetLength(), 0) << key;
        }
    }
}
