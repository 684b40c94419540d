// The light gizmo of the shaded view and a tool's context menu, as a designer
// uses them, played headless from testing/macros/light-and-menus.zhm on the
// fillet model post-on-floor.zh3dm: the display options enabled in the run's
// global options, the view shaded, the light turned by dragging the gizmo's
// sphere, dimmed and brightened by Shift drags, then the highlights
// dialog's plane tool set to an orientation from its context menu, which
// opens through the context-menu window on a right click on its origin.
//
// The macro's pixels are those of zorhost's active view at --size 1024x768
// (511 x 314 pixels, 295 x 314 while the highlights dialog sits in its panel
// beside the views); this run gives its view those sizes and the frustum
// zorhost fits to them, so that the same pixels land on the same handles. The
// hover before each drag and the right click must be on the intended handle,
// so a moved gizmo fails here instead of dragging nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QProcess>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorQtServices.h"
#include "host/plugin/ZorToolCommands.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/zh_draw_text.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/document/zh_view_backend.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/OrvaneViewLight.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRun.h"
#include "testing/e2e/checks/E2eLightMenuChecks.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::E2eFinish;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReport;

class LamPlugIn : public ZorPlugIn {
public:
    int OnLoadPlugIn() override
    {
        ZorInstallQtServices();
        ZorInstallToolCommands();
        return ZorPlugIn::OnLoadPlugIn();
    }
};

std::string LamReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string LamLogSince(size_t from)
{
    std::string out;
    for (size_t i = from; i < zh::InputLog().size(); ++i) out += "  log: " + zh::InputLog()[i] + "\n";
    return out;
}

std::string LamText(const double v[3])
{
    std::ostringstream s;
    s << "(" << v[0] << ", " << v[1] << ", " << v[2] << ")";
    return s.str();
}

// The run in one child: a fresh folder, the display options enabled in the
// global options the plug-in reads at load, the model opened, the view
// sized as zorhost's, the macro played with its checks.
[[noreturn]] void LamRunChild()
{
    E2eReport report;
    const fs::path work = fs::temp_directory_path() / ("orvane-e2e-light-" + std::to_string(::getpid()));
    fs::remove_all(work);
    orvane_e2e::E2eRemoveAtFinish(work);
    fs::create_directories(work / "appdata" / "ZorSettings");
    fs::create_directories(work / "shots");
    orvane_e2e::E2eKeepSettingsIn(work);
    ::unsetenv("ORVANE_LIGHT");
    fs::current_path(work);
    // As scripts/run.sh --demo writes the creation mode: the designer has
    // enabled the display options in the plug-in's menu in an earlier
    // session.
    std::ofstream(work / "appdata" / "ZorSettings" / "GlobalOptions.settings", std::ios::binary)
        << "CadSystemUiEnableDisplayOptions=\"1\"\r\n";
    const fs::path model = work / "post-on-floor.zh3dm";
    {
        QProcess writer;
        writer.start(ORVANE_WRITE_DEMO, {"--post-on-floor", QString::fromStdString(model.string())});
        report.Check(writer.waitForFinished(60000) && writer.exitCode() == 0, "the model writer failed");
    }
    LamPlugIn plugIn;
    const zh::LoadedPlugIn& loaded = zh::LoadPlugIn(plugIn);
    report.Check(loaded.loaded, "the plug-in did not load: " + loaded.error);
    SetNlsFolder(HevKrWString((fs::path(ORVANE_E2E_RESOURCES) / "NlsFiles" / "english").u16string().c_str()));
    zh::DocumentFileReport opened;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(model.u16string(), &opened);
    report.Check(doc != nullptr && opened.messages.empty(), "the model did not open cleanly");
    CRhinoView* view = doc ? doc->ActiveView() : nullptr;
    report.Check(view && orvane_e2e::E2eFitViewAsZorhost(*view), "the view cannot take zorhost's size");
    if (!report.text.empty()) E2eFinish(report);
    zh::SetScreenshotFolder((work / "shots").string());

    const std::map<std::string, std::string> objects = orvane_test::ObjectBytes(*doc);
    const int undoSteps = doc->UndoRecordCount();
    std::string hovered;  // after the last move without a button
    double before[3] = {0, 0, 0}, after[3] = {0, 0, 0};
    double startIntensity = -1.0;
    int shiftDrags = 0;
    bool turned = false, menuChosen = false;
    const char* const kSphere = "RotateSphereHandle";

    // The popups a scripted run shows take the macro's "menu" choice, as
    // zh::RunMacro's do.
    zh::ScriptedMenuPresenter menus;
    zh::SetMenuPresenter(&menus);
    const size_t logStart = zh::InputLog().size();
    const std::string macro = LamReadFile(ORVANE_E2E_LIGHT_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    const bool clean = E2ePlay(macro, "light-and-menus.zhm", [&](const zh::InputItem& item) {
        CRhinoView* v = RhinoApp().ActiveView();
        if (v == nullptr) return;
        const std::string what = zh::WriteMacroItem(item);
        // The highlights dialog's panel narrows zorhost's views while it
        // shows; they get their width back when it ends.
        if (what == "!ZorHighlights" || what == "dialog Cancel") {
            const int width = what == "!ZorHighlights" ? orvane_e2e::kE2eZorhostViewWidthBesideHighlights
                                                       : orvane_e2e::kE2eZorhostViewWidth;
            report.Check(orvane_e2e::E2eFitViewAsZorhost(*v, width), what + ": the view cannot take zorhost's size");
        }
        double travel[3] = {0, 0, 0}, intensity = 0.0;
        const bool lit = orvane_test::ViewLightTravel(*v, travel, intensity);
        if (item.kind == zh::InputKind::Mouse && item.mouseAction == zh::MouseAction::Move) {
            char name[128];
            orvane_e2e::E2eHoveredHandle(name, sizeof name);
            hovered = name;
        } else if (what == "screenshot light-tool") {
            report.Check(orvane_e2e::E2eLightToolShown(), "the light tool does not show in the shaded view");
            report.Check(lit, "no light in the shaded view");
            std::copy(travel, travel + 3, before);
        } else if (item.kind == zh::InputKind::Mouse && item.mouseAction == zh::MouseAction::Down) {
            const std::string intended = item.mouseButton == zh::MouseButton::Right ? "PositionHandle" : kSphere;
            report.Check(hovered == intended, what + ": the cursor is over \"" + hovered + "\", not over " + intended);
            if (item.shift) startIntensity = intensity;
            if (item.mouseButton == zh::MouseButton::Right) {
                // The chosen entry, "SetX", turns the frame onto the world
                // axes (Y, Z, X) and keeps its origin.
                double o[3], x[3], y[3], z[3];
                const bool found = orvane_e2e::E2ePlaneToolFrame(o, x, y, z);
                report.Check(found, "no plane tool in the highlights dialog");
                const double want[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
                const double* got[3] = {x, y, z};
                for (int a = 0; found && a < 3; ++a) {
                    for (int k = 0; k < 3; ++k) {
                        report.Check(std::fabs(got[a][k] - want[a][k]) < 1e-9,
                                     "after the menu's choice the plane tool's axis " + std::to_string(a) + " is " +
                                         LamText(got[a]));
                    }
                }
                menuChosen = found;
            }
        } else if (item.kind == zh::InputKind::Mouse && item.mouseAction == zh::MouseAction::Up &&
                   item.mouseButton == zh::MouseButton::Left) {
            double o[3], z[3];
            const bool sphere = orvane_e2e::E2eLightSphereFrame(o, z);
            report.Check(sphere, "no sphere handle of the light tool");
            if (!item.shift) {
                // The light shines towards the gizmo's centre: it travels
                // along -Z of the sphere handle's frame, fixed in the world.
                report.Check(lit, "after the drag the view has no light");
                for (int k = 0; sphere && k < 3; ++k) {
                    report.Check(std::fabs(travel[k] + z[k]) < 1e-6,
                                 "the light travels along " + LamText(travel) + ", the sphere's Z is " + LamText(z));
                }
                std::copy(travel, travel + 3, after);
                turned = true;
            } else {
                // Down by 150 pixels takes 0.5 off, up by 150 adds it again
                // (300 pixels a unit).
                const double expected = shiftDrags == 0 ? -0.5 : 0.5;
                report.Check(std::fabs(intensity - startIntensity - expected) <= 0.01,
                             "a Shift drag changed the intensity from " + std::to_string(startIntensity) + " to " +
                                 std::to_string(intensity) + ", not by " + std::to_string(expected));
                ++shiftDrags;
            }
        }
    });
    report.Check(clean, "the macro logged messages:\n" + LamLogSince(logStart));
    report.Check(turned, "the light was not turned");
    report.Check(shiftDrags == 2, std::to_string(shiftDrags) + " Shift drags, not 2");
    report.Check(menuChosen, "the plane tool's context menu was not used");
    double turn = 0.0;
    for (int k = 0; k < 3; ++k) turn += before[k] * after[k];
    report.Check(turn < 0.999, "the drag did not turn the light");
    // The light is no object of the model: nothing changed, nothing to undo.
    report.Check(orvane_test::ObjectBytes(*doc) == objects, "the run changed the model's objects");
    report.Check(doc->UndoRecordCount() == undoSteps,
                 "the run left " + std::to_string(doc->UndoRecordCount() - undoSteps) + " undo steps");

    // The screenshots against their goldens; new goldens only by hand
    // (scripts/update-goldens.sh sets ORVANE_UPDATE_GOLDENS).
    const bool update = std::getenv("ORVANE_UPDATE_GOLDENS") != nullptr;
    for (const char* name : {"light-tool", "light-turned"}) {
        const fs::path shot = work / "shots" / (std::string(name) + ".txt");
        const fs::path golden = fs::path(ORVANE_E2E_GOLDEN_DIR) / (std::string(name) + ".txt");
        const std::string actual = LamReadFile(shot);
        report.Check(!actual.empty(), std::string("no screenshot ") + name);
        if (update) {
            std::ofstream(golden, std::ios::binary) << actual;
            continue;
        }
        const std::string difference = orvane_e2e::E2eGoldenTextDifference(actual, LamReadFile(golden));
        if (!difference.empty()) {
            const fs::path out(ORVANE_E2E_OUT_DIR);
            fs::create_directories(out);
            const fs::path kept = out / (std::string(name) + ".actual.txt");
            std::ofstream(kept, std::ios::binary) << actual;
            report.Check(false, std::string(name) + " differs from " + golden.string() + " at " + difference +
                                    "; the actual text is " + kept.string());
        }
    }
    E2eFinish(report);
}

TEST(LightAndMenusRun, TheGizmoTurnsAndDimsTheLightAndTheMenuSetsThePlaneTool)
{
    EXPECT_EXIT(LamRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
