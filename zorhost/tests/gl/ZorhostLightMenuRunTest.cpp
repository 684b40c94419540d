// zorhost's window code and the plug-in in this process play the light and
// context-menu macro (testing/macros/light-and-menus.zhm) on
// post-on-floor.zh3dm, as a person would: under xvfb-run with Mesa's
// software renderer, a 1024 x 768 window, the display options enabled in
// the run's global options as a person leaves them from an earlier session.
// The view is shaded, the light gizmo's sphere dragged, the light dimmed and
// brightened by Shift drags, then the highlights dialog's plane tool set to
// an orientation from its context menu, opened by a right click through the
// context-menu window and answered by the macro's "menu" item.
//
// The pictures light-tool and light-turned are compared with the goldens in
// testing/golden/. Besides the goldens: the hover before each drag and the
// right click lie on the intended handle; after the drag the light travels
// along -Z of the sphere handle's frame; the Shift drags change the
// intensity by what 300 pixels a unit give; the floor's mean grey changes
// the way the Lambert term of the two light directions predicts; after the
// menu's choice the plane tool's frame is the chosen orientation; the model
// is unchanged and nothing is left to undo. The handles and dialogs are read
// through a probe module linked against the plug-in zorhost loaded
// (ZorhostLightMenuProbe.cpp). Without a display it fails.
//
// Goldens are written only by hand (scripts/update-goldens.sh sets
// ORVANE_UPDATE_GOLDENS=1).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ZorhostWindowRun.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/OrvaneGoldenImage.h"
#include "testing/OrvaneQtTestSettings.h"
#include "testing/OrvaneViewLight.h"
#include "zorhost/Host.h"
#include "zorhost/tests/gl/ZorhostLightMenuProbe.h"

namespace {

// The macro's pixels are those of this view size; while the highlights
// dialog sits in its panel beside the views, they are this much narrower.
constexpr int kZlmViewWidth = 511;
constexpr int kZlmViewHeight = 314;
constexpr int kZlmViewWidthBesideHighlights = 295;
constexpr double kZlmPostRadius = 20.0;

std::string ZlmText(const double v[3])
{
    std::ostringstream s;
    s << "(" << v[0] << ", " << v[1] << ", " << v[2] << ")";
    return s.str();
}

// What the view looked like when a picture was taken.
struct ZlmShot {
    ON_Xform worldToClip;
    ON_3dPoint camera;
    double travel[3] = {0, 0, 0};
    bool ok = false;
};

// A world point as a pixel of a picture of the view (x right, y down).
bool ZlmPixel(const ON_Xform& w2c, const ON_3dPoint& p, const QSize& size, double& x, double& y)
{
    const double w = w2c[3][0] * p.x + w2c[3][1] * p.y + w2c[3][2] * p.z + w2c[3][3];
    if (!(std::fabs(w) > 1e-12)) return false;
    const double cx = (w2c[0][0] * p.x + w2c[0][1] * p.y + w2c[0][2] * p.z + w2c[0][3]) / w;
    const double cy = (w2c[1][0] * p.x + w2c[1][1] * p.y + w2c[1][2] * p.z + w2c[1][3]) / w;
    x = (cx + 1.0) * 0.5 * size.width();
    y = (1.0 - cy) * 0.5 * size.height();
    return true;
}

// The mean grey of the floor in a picture: points of the floor on the
// camera's side of the post (none hidden behind it), outside the disc the
// light gizmo may cover.
double ZlmFloorGrey(const QImage& image, const ZlmShot& shot, double gizmoX, double gizmoY, double gizmoRadius,
                    int& samples)
{
    double sum = 0.0;
    samples = 0;
    const double cl = std::hypot(shot.camera.x, shot.camera.y);
    for (int i = -19; i <= 19; ++i) {
        for (int j = -19; j <= 19; ++j) {
            const ON_3dPoint p(5.0 * i, 5.0 * j, 0.0);
            if (std::hypot(p.x, p.y) < 2.0 * kZlmPostRadius) continue;
            if (cl > 0.0 && (p.x * shot.camera.x + p.y * shot.camera.y) / cl < kZlmPostRadius) continue;
            double x = 0, y = 0;
            if (!ZlmPixel(shot.worldToClip, p, image.size(), x, y)) continue;
            if (std::hypot(x - gizmoX, y - gizmoY) < gizmoRadius) continue;
            const int px = static_cast<int>(std::lround(x)), py = static_cast<int>(std::lround(y));
            if (px < 2 || py < 2 || px >= image.width() - 2 || py >= image.height() - 2) continue;
            sum += qGray(image.pixel(px, py));
            ++samples;
        }
    }
    return samples > 0 ? sum / samples : 0.0;
}

// The probe, loaded once zorhost has loaded the plug-in (it needs
// ZorPlugin.so, and the plug-in already loaded is what its calls bind to).
ZlpProbe ZlmLoadProbe(std::string& fault)
{
    ZlpProbe probe;
    void* plugIn = dlopen(ZH_ORVANE_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    if (plugIn == nullptr) {
        fault = "zorhost has not loaded the plug-in " ZH_ORVANE_PLUGIN;
        return probe;
    }
    dlclose(plugIn);
    void* module = dlopen(ZH_LIGHT_PROBE, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        fault = std::string("the light probe does not load: ") + (why ? why : "?");
        return probe;
    }
    auto get = reinterpret_cast<decltype(&ZlpGetProbe)>(dlsym(module, kZlpGetProbeName));
    if (get == nullptr) {
        fault = std::string("the light probe exports no ") + kZlpGetProbeName;
        return probe;
    }
    get(probe);
    return probe;
}

struct ZlmRunResult {
    int exitCode = -1;
    std::map<std::string, ZlmShot> shots;
    std::vector<std::string> faults;
    // The sphere handle's pixel at each screenshot, and the gizmo's centre.
    double gizmoX = 0, gizmoY = 0, gizmoRadius = 0;
    double before[3] = {0, 0, 0}, after[3] = {0, 0, 0};
    int shiftDrags = 0;
    bool turned = false, menuChosen = false;
};

ZlmRunResult ZlmRunTheMacro(const QString& folder)
{
    ZlmRunResult result;
    const zorhost::HostOptions options =
        zorhost_test::ZwrRunOptions(folder, "post-on-floor.zh3dm", ZH_LIGHT_MACRO);
    zorhost::Host host(*qApp, options);
    if (!host.Start()) {
        result.exitCode = host.ExitCode();
        return result;
    }
    auto fault = [&result](const std::string& text) { result.faults.push_back(text); };
    std::string probeFault;
    const ZlpProbe probe = ZlmLoadProbe(probeFault);
    if (!probe.hoveredHandle) fault(probeFault);
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    const std::map<std::string, std::string> objects = doc ? orvane_test::ObjectBytes(*doc) : std::map<std::string, std::string>();
    const int undoSteps = doc ? doc->UndoRecordCount() : 0;
    if (const CRhinoView* view = RhinoApp().ActiveView()) {
        int l = 0, r = 0, b = 0, t = 0;
        view->ActiveViewport().VP().GetScreenPort(&l, &r, &b, &t);
        if (r - l != kZlmViewWidth || std::abs(b - t) != kZlmViewHeight)
            fault("the active view is " + std::to_string(r - l) + " x " + std::to_string(std::abs(b - t)) +
                  " pixels, not the macro's 511 x 314");
    }
    std::string hovered;
    double startIntensity = -1.0;
    // What each item left, read when the next one is handed out (zorhost
    // tells its listener before an item), the last one after the run.
    auto afterItem = [&](const zh::InputItem& item) {
        CRhinoView* v = RhinoApp().ActiveView();
        if (v == nullptr || !probe.hoveredHandle) return;
        const std::string what = zh::WriteMacroItem(item);
        double travel[3] = {0, 0, 0}, intensity = 0.0;
        const bool lit = orvane_test::ViewLightTravel(*v, travel, intensity);
        if (item.kind == zh::InputKind::Mouse && item.mouseAction == zh::MouseAction::Move) {
            char name[128];
            probe.hoveredHandle(name, sizeof name);
            hovered = name;
        } else if (what == "screenshot light-tool") {
            if (!probe.lightToolShown()) fault("the light tool does not show in the shaded view");
            if (!lit) fault("no light in the shaded view");
            std::copy(travel, travel + 3, result.before);
        } else if (item.kind == zh::InputKind::Mouse && item.mouseAction == zh::MouseAction::Down) {
            const std::string intended = item.mouseButton == zh::MouseButton::Right ? "PositionHandle" : "RotateSphereHandle";
            if (hovered != intended) fault(what + ": the cursor is over \"" + hovered + "\", not over " + intended);
            if (item.shift) startIntensity = intensity;
            if (item.mouseButton == zh::MouseButton::Right) {
                int l = 0, r = 0, b = 0, t = 0;
                v->ActiveViewport().VP().GetScreenPort(&l, &r, &b, &t);
                if (r - l != kZlmViewWidthBesideHighlights || std::abs(b - t) != kZlmViewHeight)
                    fault(what + ": beside the highlights dialog the view is " + std::to_string(r - l) + " x " +
                          std::to_string(std::abs(b - t)) + " pixels, not the macro's 295 x 314");
                // "SetX": the axes become the world's (Y, Z, X).
                double o[3], x[3], y[3], z[3];
                const bool found = probe.planeToolFrame(o, x, y, z);
                if (!found) fault("no plane tool in the highlights dialog");
                const double want[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
                const double* got[3] = {x, y, z};
                for (int a = 0; found && a < 3; ++a) {
                    for (int k = 0; k < 3; ++k) {
                        if (std::fabs(got[a][k] - want[a][k]) > 1e-9)
                            fault("after the menu's choice the plane tool's axis " + std::to_string(a) + " is " +
                                  ZlmText(got[a]));
                    }
                }
                result.menuChosen = found;
            }
        } else if (item.kind == zh::InputKind::Mouse && item.mouseAction == zh::MouseAction::Up &&
                   item.mouseButton == zh::MouseButton::Left) {
            double o[3], z[3];
            const bool sphere = probe.lightSphereFrame(o, z);
            if (!sphere) fault("no sphere handle of the light tool");
            if (!item.shift) {
                if (!lit) fault("after the drag the view has no light");
                for (int k = 0; sphere && k < 3; ++k) {
                    if (std::fabs(travel[k] + z[k]) > 1e-6)
                        fault("the light travels along " + ZlmText(travel) + ", the sphere's Z is " + ZlmText(z));
                }
                std::copy(travel, travel + 3, result.after);
                result.turned = true;
            } else {
                const double expected = result.shiftDrags == 0 ? -0.5 : 0.5;
                if (std::fabs(intensity - startIntensity - expected) > 0.01)
                    fault("a Shift drag changed the intensity from " + std::to_string(startIntensity) + " to " +
                          std::to_string(intensity) + ", not by " + std::to_string(expected));
                ++result.shiftDrags;
            }
        }
    };
    bool pending = false;
    zh::InputItem last;
    zh::SetMacroItemListener([&](const zh::InputItem& item) {
        if (pending) afterItem(last);
        last = item;
        pending = true;
    });
    zh::SetScreenshotHandler([&](const std::string& name, std::string& why) {
        CRhinoView* view = RhinoApp().ActiveView();
        if (view == nullptr) {
            why = "no active view";
            return false;
        }
        ZlmShot shot;
        const ON_Viewport& vp = view->ActiveViewport().VP();
        shot.ok = vp.GetXform(ON::world_cs, ON::clip_cs, shot.worldToClip);
        shot.camera = vp.CameraLocation();
        double intensity = 0.0;
        shot.ok = shot.ok && orvane_test::ViewLightTravel(*view, shot.travel, intensity);
        // The gizmo's disc: 90 pixels about its centre's pixel hold the
        // light symbol wherever the macro's drags leave it.
        const QSize size(kZlmViewWidth, kZlmViewHeight);
        if (ZlmPixel(shot.worldToClip, ON_3dPoint(0, 0, 0), size, result.gizmoX, result.gizmoY)) result.gizmoRadius = 90.0;
        result.shots[name] = shot;
        return host.TakeViewScreenshot(name, why);
    });
    result.exitCode = host.Exec();
    zh::SetMacroItemListener(nullptr);
    if (pending) afterItem(last);
    if (CRhinoDoc* now = RhinoApp().ActiveDoc()) {
        // The light is no object of the model.
        if (orvane_test::ObjectBytes(*now) != objects) fault("the run changed the model's objects");
        if (now->UndoRecordCount() != undoSteps)
            fault("the run left " + std::to_string(now->UndoRecordCount() - undoSteps) + " undo steps");
    }
    host.Shutdown();
    return result;
}

QImage ZlmShotImage(const QString& folder, const char* name)
{
    return QImage(folder + "/shots/" + name + ".png").convertToFormat(QImage::Format_RGB32);
}

TEST(ZorhostLightMenuRun, TheGizmoTurnsTheLightAndTheMenuSetsThePlaneTool)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // The display options enabled in an earlier session, as scripts/run.sh
    // --demo writes the creation mode.
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "CadSystemUiEnableDisplayOptions=\"1\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--post-on-floor", "post-on-floor.zh3dm"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    const ZlmRunResult run = ZlmRunTheMacro(folder);
    QDir::setCurrent(before);
    ASSERT_EQ(run.exitCode, 0) << "the script failed or zorhost did not start (see the output above)";
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    EXPECT_TRUE(run.turned) << "the light was not turned";
    EXPECT_EQ(run.shiftDrags, 2);
    EXPECT_TRUE(run.menuChosen) << "the plane tool's context menu was not used";

    // The pictures against their goldens.
    std::map<std::string, QImage> images;
    for (const char* name : {"light-tool", "light-turned"}) {
        const QImage image = ZlmShotImage(folder, name);
        ASSERT_FALSE(image.isNull()) << "no picture " << name;
        ASSERT_TRUE(run.shots.count(name) && run.shots.at(name).ok) << "no camera or light noted for " << name;
        images[name] = image;
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(image, name));
    }

    // The floor (normal +Z, seen from above) against the Lambert term of the
    // two lights: max(0, -travel.z).
    const ZlmShot& lightTool = run.shots.at("light-tool");
    const ZlmShot& lightTurned = run.shots.at("light-turned");
    const double lambertBefore = std::max(0.0, -lightTool.travel[2]);
    const double lambertAfter = std::max(0.0, -lightTurned.travel[2]);
    ASSERT_GT(std::fabs(lambertAfter - lambertBefore), 0.05)
        << "the drag barely turns the light against the floor: " << ZlmText(lightTool.travel) << " to "
        << ZlmText(lightTurned.travel);
    int n0 = 0, n1 = 0;
    const double grey0 = ZlmFloorGrey(images["light-tool"], lightTool, run.gizmoX, run.gizmoY, run.gizmoRadius, n0);
    const double grey1 = ZlmFloorGrey(images["light-turned"], lightTurned, run.gizmoX, run.gizmoY, run.gizmoRadius, n1);
    ASSERT_GE(n0, 50) << "too few floor pixels";
    ASSERT_EQ(n0, n1);
    std::printf("floor mean grey %.1f with the light %s (Lambert %.3f), %.1f with %s (Lambert %.3f), %d pixels\n",
                grey0, ZlmText(lightTool.travel).c_str(), lambertBefore, grey1, ZlmText(lightTurned.travel).c_str(),
                lambertAfter, n0);
    EXPECT_GT((grey1 - grey0) * (lambertAfter - lambertBefore), 0.0)
        << "the floor's grey moves from " << grey0 << " to " << grey1 << " against the Lambert term's "
        << lambertBefore << " to " << lambertAfter;
    EXPECT_GT(std::fabs(grey1 - grey0), 3.0) << "the floor's grey barely changes";
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
