// The view controller over the host: its switches and their defaults, the
// settings file across a restart, the UI commands bound to the switches, the
// enabled states in a foreign display mode, and what opening a document and
// showing a kind of result do to the switches.
#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/display/HevKrAnalysisDisplay.h"
#include "analysis/display/HevKrDisplayRHNImpl.h"
#include "host/services/HevKrParSettingsImpl.h"
#include "host/services/tests/ViewControllerTestSupport.h"
#include "interaction/commands/HevKrViewController.h"
#include "interaction/commands/HevKrViewControllerImpl.h"
#include "model/document/HevKrDisplayGlobalAttributes.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"

namespace {

namespace fs = std::filesystem;

class ViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of each test's own: the settings read at a controller's
        // start are kept per file for the process's life, so a file another
        // test wrote under the same name would answer in its place (this
        // test's own, too, when the program runs its tests again).
        static int run = 0;
        dir = fs::temp_directory_path() /
              ("zh_view_controller_" + std::to_string(getpid()) + "_" + std::to_string(++run) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        setenv("APPDATA", dir.c_str(), 1);
        HevKrInstallParSettings();
        zh::App::NewDocument();
        host_test::ForgetViewControllerCommands();
    }
    void TearDown() override {
        unsetenv("APPDATA");
        fs::remove_all(dir);
    }
    static HevKrRefPtr<HevKrParValue> Value(const HevKrViewController& c, const char16_t* name) {
        return c.GetParameterList()->GetValue(HevKrWString(name));
    }
    static HevKrRefPtr<HevKrParUIValue> UIValue(const HevKrViewController& c, const char16_t* name) {
        return c.GetParameterList()->GetUIValue(HevKrWString(name));
    }
    // Shows the system's wireframe (1) or shaded (2) mode, or the host's own
    // wireframe mode (0), in the active view.
    static void ShowMode(int modeClass) {
        HevKrDisplayManagerAttributes::GetInstance().SetUpDisplayModes();
        const ON_UUID id = modeClass == 1   ? HevKrDisplayManagerAttributes::GetWireframeModeId()
                           : modeClass == 2 ? HevKrDisplayManagerAttributes::GetShadedModeId()
                                            : CRhinoDisplayAttrsMgr::WireframeModeId();
        RhinoApp().ActiveView()->ActiveViewport().SetDisplayModeId(id);
    }
    fs::path dir;
};

// The switches as the product defines them: name, int (else bool), default.
struct Expected {
    const char16_t* name;
    bool isInt;
    int value;
};
const Expected kTable[] = {
    {u"Grid", false, 0},           {u"ViewNavigator", false, 1},     {u"Symmetry", false, 0},
    {u"SymmetryMode", true, 1},    {u"SymmetryPlaneType", true, 2},  {u"Features", false, 0},
    {u"LightTool", false, 1},      {u"Surfaces", false, 1},          {u"SurfacesEdges", false, 1},
    {u"SurfacesIsolines", false, 0}, {u"SurfacesCVs", false, 0},     {u"SurfacesFaceCVs", false, 0},
    {u"Curves", false, 1},         {u"CurvesEnds", false, 1},        {u"CurvesCVs", false, 0},
    {u"Meshes", false, 1},         {u"MeshesEdges", false, 1},       {u"MeshesVertices", false, 0},
    {u"MeshesShading", false, 0},  {u"Feedback", false, 0},          {u"ShowReferences", false, 0},
    {u"SelectedCVs", false, 1},    {u"IndividualColors", false, 1},  {u"IndividualMaterials", false, 0},
    {u"Ghosted", false, 1},        {u"ShowSpans", false, 0},         {u"ShowUV", false, 0},
    {u"UVTypes", true, 1},         {u"Hidden", false, 0},            {u"Curvatures", false, 0},
    {u"ConnectChecker", false, 0}, {u"ConnectCheckerCont", true, 1},
};

TEST_F(ViewControllerTest, DefaultsAndGridSurvivesARestart) {
    {
        HevKrViewController controller;
        const HevKrRefPtr<HevKrParUI> group = controller.GetParameterList();
        ASSERT_TRUE(group);
        ASSERT_EQ(group->GetChildCount(), static_cast<int>(std::size(kTable)));
        for (int i = 0; i < static_cast<int>(std::size(kTable)); ++i) {
            const Expected& e = kTable[i];
            SCOPED_TRACE(std::string(e.name, e.name + std::char_traits<char16_t>::length(e.name)));
            const HevKrRefPtr<HevKrParValue> v = Value(controller, e.name);
            ASSERT_TRUE(v);
            EXPECT_EQ(v->GetKind(), e.isInt ? HevKrParKindInt : HevKrParKindBool);
            EXPECT_EQ(e.isInt ? v->GetInt() : static_cast<int>(v->GetBool()), e.value);
        }
        // Switched on through its command, as a menu would.
        const HevKrRefPtr<HevKrUiCommand> grid = HevKrUiCommandList::GetInstance().FindCommand("ViewController/Grid");
        ASSERT_TRUE(grid);
        EXPECT_TRUE(grid->Execute());
        EXPECT_TRUE(Value(controller, u"Grid")->GetBool());
        EXPECT_TRUE(RhinoApp().ActiveDoc() != nullptr);
    }
    EXPECT_TRUE(fs::exists(dir / "ZorSettings" / "ViewController.settings"));
    HevKrViewController restarted;
    EXPECT_TRUE(Value(restarted, u"Grid")->GetBool());
    EXPECT_FALSE(Value(restarted, u"Features")->GetBool());
}

// A settings file that is not one (noise, a cut line, values of the wrong
// kind, a huge line): the switches keep their defaults, nothing breaks, and
// the next save writes a file a restart reads again.
TEST_F(ViewControllerTest, AGarbledSettingsFileGivesTheDefaults) {
    fs::create_directories(dir / "ZorSettings");
    const fs::path file = dir / "ZorSettings" / "ViewController.settings";
    std::string garbage = "\xFF\xFE\x00\x01 junk\n[ViewController\nGrid=\"\x80\x81\nSymmetryMode=abc\nUVTypes=1e999\n";
    garbage += std::string(100000, 'x') + "\n=\n==\nFeatures\n";
    {
        std::ofstream(file, std::ios::binary) << garbage;
    }
    {
        HevKrViewController controller;
        for (const Expected& e : kTable) {
            SCOPED_TRACE(std::string(e.name, e.name + std::char_traits<char16_t>::length(e.name)));
            const HevKrRefPtr<HevKrParValue> v = Value(controller, e.name);
            ASSERT_TRUE(v);
            EXPECT_EQ(e.isInt ? v->GetInt() : static_cast<int>(v->GetBool()), e.value);
        }
        Value(controller, u"Grid")->SetBool(true);
        controller.SaveSettings();
    }
    HevKrViewController restarted;
    EXPECT_TRUE(Value(restarted, u"Grid")->GetBool());
    EXPECT_EQ(Value(restarted, u"SymmetryMode")->GetInt(), 1);
}

TEST_F(ViewControllerTest, CommandsToggleTheirSwitchAndFollowItsEnabledState) {
    ShowMode(1);
    HevKrViewController controller;
    HevKrUiCommandList& root = HevKrUiCommandList::GetInstance();
    const HevKrUiCommandList* list = root.FindChildList("ViewController");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCaption(), "Display Options");
    for (const char* none : {"UVTypes", "SymmetryMode", "SymmetryPlaneType", "ConnectCheckerCont"}) {
        EXPECT_FALSE(root.FindCommand(std::string("ViewController/") + none)) << none;
    }

    // Twice returns the grid to where it was, and the display mode follows.
    const HevKrRefPtr<HevKrUiCommand> grid = root.FindCommand("ViewController/Grid");
    ASSERT_TRUE(grid);
    const DisplayAttrsMgrListDesc* desc =
        CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(HevKrDisplayManagerAttributes::GetWireframeModeId());
    ASSERT_NE(desc, nullptr);
    const bool first = Value(controller, u"Grid")->GetBool();
    grid->Execute();
    EXPECT_EQ(Value(controller, u"Grid")->GetBool(), !first);
    EXPECT_EQ(desc->m_pAttrs->m_bShowGrid, !first);
    grid->Execute();
    EXPECT_EQ(Value(controller, u"Grid")->GetBool(), first);
    EXPECT_EQ(desc->m_pAttrs->m_bShowGrid, first);

    // A foreign display mode disables the object switches and their
    // commands; the view-wide switches stay.
    auto* curves = dynamic_cast<HevKrUiCommandParBase*>(root.FindCommand("ViewController/Curves").Get());
    ASSERT_NE(curves, nullptr);
    EXPECT_TRUE(curves->IsEnabled());
    ShowMode(0);
    controller.GetImpl()->ApplyViewState(std::string());
    for (const char16_t* name : {u"Surfaces", u"Curves", u"Meshes", u"Feedback", u"Hidden", u"Features", u"LightTool"}) {
        EXPECT_FALSE(UIValue(controller, name)->IsEnabled());
    }
    for (const char16_t* name : {u"Grid", u"SymmetryMode", u"SymmetryPlaneType", u"IndividualColors"}) {
        EXPECT_TRUE(UIValue(controller, name)->IsEnabled());
    }
    EXPECT_FALSE(curves->IsEnabled());
    EXPECT_FALSE(curves->IsExecutable());
    ShowMode(1);
    controller.GetImpl()->ApplyViewState(std::string());
    EXPECT_TRUE(curves->IsEnabled());
}

TEST_F(ViewControllerTest, WireframeSurfacesBringTheirEdgesAndControlPointsBringSurfaces) {
    ShowMode(1);
    HevKrViewController controller;
    HevKrUiCommandList& root = HevKrUiCommandList::GetInstance();
    for (const char16_t* name : {u"Surfaces", u"SurfacesEdges", u"SurfacesIsolines", u"SurfacesCVs", u"SurfacesFaceCVs"}) {
        Value(controller, name)->SetBool(false);
    }
    controller.GetImpl()->ApplySwitches(true);
    root.FindCommand("ViewController/Surfaces")->Execute();
    EXPECT_TRUE(Value(controller, u"Surfaces")->GetBool());
    EXPECT_TRUE(Value(controller, u"SurfacesEdges")->GetBool());
    EXPECT_TRUE(CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(HevKrDisplayManagerAttributes::GetWireframeModeId())
                    ->m_pAttrs->m_bShowSurfaceEdges);

    Value(controller, u"Surfaces")->SetBool(false);
    controller.GetImpl()->ApplySwitches(true);
    root.FindCommand("ViewController/SurfacesCVs")->Execute();
    EXPECT_TRUE(Value(controller, u"Surfaces")->GetBool());
}

// The surface-edge and isoline switches are the system's own modes'
// settings: in the host's standard modes, whatever the switches say, a view
// event or applying every switch leaves the mode's edges and isocurves as the
// host has them (its wireframe shows isocurves); in the system's wireframe
// mode the switches still set them.
TEST_F(ViewControllerTest, EdgeAndIsolineSwitchesLeaveTheHostsOwnModesAsTheyAre) {
    struct Switches {
        bool edges, isolines;
    };
    const Switches table[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const bool shaded : {false, true}) {
        for (const Switches& k : table) {
            SCOPED_TRACE(testing::Message() << (shaded ? "host shaded" : "host wireframe") << ", edges " << k.edges
                                            << ", isolines " << k.isolines);
            HevKrDisplayManagerAttributes::GetInstance().SetUpDisplayModes();
            const ON_UUID id = shaded ? CRhinoDisplayAttrsMgr::ShadedModeId() : CRhinoDisplayAttrsMgr::WireframeModeId();
            const CDisplayPipelineAttributes& attrs = *CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(id)->m_pAttrs;
            const bool edgesBefore = attrs.m_bShowSurfaceEdges, isosBefore = attrs.m_bShowIsocurves;
            EXPECT_EQ(isosBefore, !shaded);
            RhinoApp().ActiveView()->ActiveViewport().SetDisplayModeId(id);
            HevKrViewController controller;
            HevKrViewControllerImpl& impl = *controller.GetImpl();
            HevKrEventSender sender;
            HevKrEndOpenDocumentEvent open;
            impl.OnEndOpenDocument(open, sender, 0);
            Value(controller, u"SurfacesEdges")->SetBool(k.edges);
            Value(controller, u"SurfacesIsolines")->SetBool(k.isolines);
            HevKrViewEventImpl change;
            change.SetDisplayModeChanged();
            impl.OnViewEvent(change, sender, 0);
            impl.ApplySwitches(true);
            EXPECT_EQ(attrs.m_bShowSurfaceEdges, edgesBefore);
            EXPECT_EQ(attrs.m_bShowIsocurves, isosBefore);

            // The system's wireframe takes them (with neither, it shows its
            // surfaces by their edges).
            ShowMode(1);
            impl.OnViewEvent(change, sender, 0);
            Value(controller, u"SurfacesEdges")->SetBool(k.edges);
            Value(controller, u"SurfacesIsolines")->SetBool(k.isolines);
            impl.ApplySwitches(true);
            const CDisplayPipelineAttributes& own =
                *CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(HevKrDisplayManagerAttributes::GetWireframeModeId())->m_pAttrs;
            EXPECT_EQ(own.m_bShowSurfaceEdges, k.edges || !k.isolines);
            EXPECT_EQ(own.m_bShowIsocurves, k.isolines);
            EXPECT_EQ(attrs.m_bShowIsocurves, isosBefore);
        }
    }
}

TEST_F(ViewControllerTest, OpeningResetsTheShownKindsAndShowCurvesSwitchesOn) {
    ShowMode(2);
    HevKrViewController controller;
    Value(controller, u"Surfaces")->SetBool(false);
    Value(controller, u"Curves")->SetBool(false);
    Value(controller, u"Symmetry")->SetBool(true);
    HevKrEndOpenDocumentEvent open;
    HevKrEventSender sender;
    controller.GetImpl()->OnEndOpenDocument(open, sender, 0);
    EXPECT_TRUE(controller.GetImpl()->IsDocumentReady());
    EXPECT_TRUE(Value(controller, u"Surfaces")->GetBool());
    EXPECT_TRUE(Value(controller, u"Curves")->GetBool());
    EXPECT_FALSE(Value(controller, u"Symmetry")->GetBool());

    // Curve ends would bring the curves back on in a system mode.
    Value(controller, u"CurvesEnds")->SetBool(false);
    Value(controller, u"Curves")->SetBool(false);
    controller.GetImpl()->ApplySwitches(true);
    EXPECT_FALSE(HevKrDisplayGlobalAttributes::GetInstance().IsCurvesShown());
    controller.ShowCurves();
    EXPECT_TRUE(Value(controller, u"Curves")->GetBool());
    EXPECT_TRUE(HevKrDisplayGlobalAttributes::GetInstance().IsCurvesShown());
}

}  // namespace

namespace {

TEST_F(ViewControllerTest, ViewEventsWaitForADocumentAndASaveShowsHiddenCurves) {
    ShowMode(1);
    HevKrViewController controller;
    HevKrViewControllerImpl& impl = *controller.GetImpl();
    HevKrEventSender sender;
    const CRhinoObject* curve =
        RhinoApp().ActiveDoc()->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 3)));
    ASSERT_NE(curve, nullptr);

    // Before a document is ready a display-mode change is ignored.
    const std::string before = impl.GetDisplayModeId();
    HevKrViewEventImpl change;
    change.SetDisplayModeChanged();
    ShowMode(0);
    impl.OnViewEvent(change, sender, 0);
    EXPECT_EQ(impl.GetDisplayModeId(), before);
    ShowMode(1);

    HevKrEndOpenDocumentEvent open;
    impl.OnEndOpenDocument(open, sender, 0);
    ShowMode(0);
    impl.OnViewEvent(change, sender, 0);
    EXPECT_FALSE(UIValue(controller, u"Curves")->IsEnabled());
    ShowMode(1);
    impl.OnViewEvent(change, sender, 0);
    EXPECT_TRUE(UIValue(controller, u"Curves")->IsEnabled());

    // Curves hidden by the switch are shown for the save and hidden again.
    Value(controller, u"CurvesEnds")->SetBool(false);
    Value(controller, u"CurvesCVs")->SetBool(false);
    Value(controller, u"Curves")->SetBool(false);
    impl.ApplySwitches(true);
    ASSERT_FALSE(curve->IsVisible());
    HevKrBeginSaveDocumentEvent saving;
    impl.OnBeginSaveDocument(saving, sender, 0);
    EXPECT_TRUE(curve->IsVisible());
    HevKrEndSaveDocumentEvent saved;
    impl.OnEndSaveDocument(saved, sender, 0);
    EXPECT_FALSE(curve->IsVisible());
}

// The drawing conduit takes the switches: what a frame of a mesh shows in
// the system's wireframe mode follows the mesh switches, and the feedback
// decorations are off while "Feedback" is.
struct ViewControllerMeshCounts {
    int wires = 0;
    int vertices = 0;
    int shaded = 0;
};

ViewControllerMeshCounts ViewControllerDrawMeshFrame() {
    const CRhinoView* view = RhinoApp().ActiveView();
    CRhinoDisplayPipeline pipeline(view->ActiveViewport());
    zh::DrawViewFrame(*view, pipeline);
    ViewControllerMeshCounts counts;
    for (const zh::DrawCall& call : zh::DrawCalls(pipeline)) {
        counts.wires += call.kind == zh::DrawCall::wire_mesh;
        counts.vertices += call.kind == zh::DrawCall::mesh_vertices;
        counts.shaded += call.kind == zh::DrawCall::shaded_mesh;
    }
    return counts;
}

TEST_F(ViewControllerTest, TheDrawingConduitDrawsMeshesAsTheSwitchesSay) {
    HevKrInstallAnalysisDisplay();
    ShowMode(1);
    ON_Mesh mesh;
    mesh.SetVertex(0, ON_3dPoint(0, 0, 0));
    mesh.SetVertex(1, ON_3dPoint(1, 0, 0));
    mesh.SetVertex(2, ON_3dPoint(0, 1, 0));
    mesh.SetTriangle(0, 0, 1, 2);
    ASSERT_NE(RhinoApp().ActiveDoc()->AddMeshObject(mesh), nullptr);
    {
        HevKrViewController controller;
        HevKrViewControllerImpl& impl = *controller.GetImpl();
        auto* display = dynamic_cast<HevKrDisplayRHNImpl*>(impl.GetDisplay());
        ASSERT_NE(display, nullptr);
        EXPECT_TRUE(display->IsEnabled());
        HevKrEventSender sender;
        HevKrEndOpenDocumentEvent open;
        impl.OnEndOpenDocument(open, sender, 0);

        // A decoration switched on brings the meshes back with it.
        struct Row {
            bool meshes, edges, vertices, shading;
            int wires, points, shaded;
            bool meshesAfter;
        };
        const Row rows[] = {
            {true, true, false, false, 1, 0, 0, true},
            {true, false, true, true, 0, 1, 1, true},
            {false, false, false, false, 0, 0, 0, false},
            {false, true, false, false, 1, 0, 0, true},
        };
        for (const Row& row : rows) {
            Value(controller, u"Meshes")->SetBool(row.meshes);
            Value(controller, u"MeshesEdges")->SetBool(row.edges);
            Value(controller, u"MeshesVertices")->SetBool(row.vertices);
            Value(controller, u"MeshesShading")->SetBool(row.shading);
            // Applied with the other switches, as the group's update does.
            impl.ApplySwitches(true);
            const ViewControllerMeshCounts counts = ViewControllerDrawMeshFrame();
            SCOPED_TRACE(testing::Message() << row.meshes << row.edges << row.vertices << row.shading);
            EXPECT_EQ(counts.wires, row.wires);
            EXPECT_EQ(counts.vertices, row.points);
            EXPECT_EQ(counts.shaded, row.shaded);
            EXPECT_EQ(Value(controller, u"Meshes")->GetBool(), row.meshesAfter);
        }
        // Meshes switched on through its command with no decoration on
        // brings the edges with it.
        Value(controller, u"Meshes")->SetBool(false);
        for (const char16_t* name : {u"MeshesEdges", u"MeshesVertices", u"MeshesShading"}) {
            Value(controller, name)->SetBool(false);
        }
        impl.ApplySwitches(true);
        ASSERT_TRUE(HevKrUiCommandList::GetInstance().FindCommand("ViewController/Meshes")->Execute());
        EXPECT_TRUE(Value(controller, u"MeshesEdges")->GetBool());
        EXPECT_EQ(ViewControllerDrawMeshFrame().wires, 1);

        // Feedback gates its decorations; an unknown U/V code changes nothing.
        Value(controller, u"Ghosted")->SetBool(true);
        Value(controller, u"ShowSpans")->SetBool(true);
        Value(controller, u"Feedback")->SetBool(false);
        Value(controller, u"UVTypes")->SetInt(2);
        impl.ApplySwitches(true);
        EXPECT_EQ(display->m_ghostMode, 2);
        EXPECT_FALSE(display->m_settings.showSpans);
        EXPECT_EQ(display->m_settings.uvTypes, 2);
        Value(controller, u"Feedback")->SetBool(true);
        Value(controller, u"UVTypes")->SetInt(7);
        impl.ApplySwitches(true);
        EXPECT_EQ(display->m_ghostMode, 1);
        EXPECT_TRUE(display->m_settings.showSpans);
        EXPECT_EQ(display->m_settings.uvTypes, 2);

        controller.SetUpdateAlert(true, 1);
        EXPECT_TRUE(display->m_settings.updateAlert);
        EXPECT_EQ(display->m_settings.alertMode, 1);
    }
    HevKrUninstallAnalysisDisplay();
}

}  // namespace
