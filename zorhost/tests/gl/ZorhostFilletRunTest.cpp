// zorhost's window code and the plug-in in this process play the fillet macro
// (testing/macros/fillet-highlights.zhm) on post-on-floor.zh3dm, as a person
// would: under xvfb-run with Mesa's software renderer, a 1024 x 768 window.
// The script's screenshot items (fillet, stripes50, stripes25) are compared
// with the goldens in testing/golden/. In that view the fillet is a band a
// few pixels wide, too narrow to tell one stripe from the next, so at each
// screenshot the test also looks closer, as a designer judging stripes
// would: the same camera direction moved towards the fillet's near side (a
// "close-<name>" picture, the view's camera restored after it). There the
// stripes are counted along screen lines across the fillet, found by
// projecting its spine with that camera. The document is checked directly
// after the run's save and reopen: the objects with their ids and bytes as
// saved, all valid; the plug-in's feature manager with its one fillet
// definition, and its explorer listing the fillet's result on its layer with
// the two supports as its parents (the headless run's checks, run in the
// plug-in zorhost loaded through a probe module, see ZorhostFeatureProbe.cpp);
// then the reopened fillet is edited as a person does it,
// double-click editing switched on in the plug-in's menu and a double click
// on the fillet (the pixel taken from the view), radius 8 and OK in one undo
// step, one Undo giving back the radius-5 bytes. The run works with
// parametric features, as the headless run does. Without a display it
// fails.
//
// Goldens are written only by hand (scripts/update-goldens.sh sets
// ORVANE_UPDATE_GOLDENS=1); a failed comparison writes the actual picture and
// the difference into ORVANE_GOLDEN_OUT and names them.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QMenuBar>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ZorhostWindowRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/OrvaneGoldenImage.h"
#include "testing/OrvaneQtTestSettings.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"
#include "zorhost/tests/gl/ZorhostFeatureProbe.h"

namespace {

// The model and the macro: a post of radius 20 standing on the floor at
// z = 0, a fillet of radius 5 between them. At the default continuity the
// fillet meets the floor at R + 1.5 r and the post at 1.5 r above the floor,
// and the rolling ball's centre - the spine - runs on the circle of radius
// R + r at height r.
constexpr double kZfrPostRadius = 20.0;
constexpr double kZfrRadius = 5.0;
constexpr double kZfrContactRatio = 1.5;
constexpr double kZfrPi = 3.14159265358979323846;

ON_3dPoint ZfrOnCircle(double radius, double height, double angle)
{
    return ON_3dPoint(radius * std::cos(angle), radius * std::sin(angle), height);
}

// What the view looked like when a picture was taken.
struct ZfrShot {
    ON_Xform worldToClip;
    ON_3dPoint camera;
    bool ok = false;
};

ZfrShot ZfrNoteShot(const ON_Viewport& vp)
{
    ZfrShot shot;
    shot.ok = vp.GetXform(ON::world_cs, ON::clip_cs, shot.worldToClip);
    shot.camera = vp.CameraLocation();
    return shot;
}

// The fillet's near side: the spine's point on the camera's side of the post.
double ZfrFacingAngle(const ON_3dPoint& camera) { return std::atan2(camera.y, camera.x); }

// The camera moved along its own direction until the view's smaller side
// spans about 4 units at the spine's near point, which it then looks at:
// about half the fillet's section (some 10 units) fills the view, so that a
// stripe at density 50 is several pixels wide.
bool ZfrCloseUp(const ON_Viewport& from, ON_Viewport& close)
{
    close = from;
    double l, r, b, t, n, f;
    if (!from.IsPerspectiveProjection() || !from.GetFrustum(&l, &r, &b, &t, &n, &f)) return false;
    ON_3dVector dir = from.CameraDirection();
    if (!dir.Unitize()) return false;
    const ON_3dPoint target = ZfrOnCircle(kZfrPostRadius + kZfrRadius, kZfrRadius, ZfrFacingAngle(from.CameraLocation()));
    const double halfMin = std::min(r - l, t - b) / 2.0;
    const double distance = 2.0 * n / halfMin;
    // A near plane beyond a quarter of the way would cut into the fillet.
    const double near = std::min(n, distance / 4.0);
    const double s = near / n;
    return close.SetCameraLocation(target - distance * dir) &&
           close.SetFrustum(l * s, r * s, b * s, t * s, near, std::max(f, 4.0 * distance));
}

// A world point as a pixel of a picture of the view (x right, y down), as the
// views draw: clip coordinates onto the whole picture.
bool ZfrPixel(const ON_Xform& w2c, const ON_3dPoint& p, const QSize& size, double& x, double& y)
{
    const double* r0 = w2c[0];
    const double* r1 = w2c[1];
    const double* r3 = w2c[3];
    const double w = r3[0] * p.x + r3[1] * p.y + r3[2] * p.z + r3[3];
    if (!(std::fabs(w) > 1e-12)) return false;
    const double cx = (r0[0] * p.x + r0[1] * p.y + r0[2] * p.z + r0[3]) / w;
    const double cy = (r1[0] * p.x + r1[1] * p.y + r1[2] * p.z + r1[3]) / w;
    x = (cx + 1.0) * 0.5 * size.width();
    y = (1.0 - cy) * 0.5 * size.height();
    return true;
}

// A screen line across the fillet at one angle round the post: through the
// spine's projection, square to the projected spine, from the side of the
// post's contact line to the side of the floor's (the part inside the
// picture is used).
struct ZfrCrossing {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double Length() const { return std::hypot(x1 - x0, y1 - y0); }
};

bool ZfrCrossingAt(const ZfrShot& shot, const QSize& size, double angle, ZfrCrossing& line)
{
    const double r = kZfrRadius;
    const double R = kZfrPostRadius;
    double sx, sy, ax, ay, bx, by, px, py, fx, fy;
    const double step = 1e-3;
    if (!ZfrPixel(shot.worldToClip, ZfrOnCircle(R + r, r, angle), size, sx, sy) ||
        !ZfrPixel(shot.worldToClip, ZfrOnCircle(R + r, r, angle - step), size, ax, ay) ||
        !ZfrPixel(shot.worldToClip, ZfrOnCircle(R + r, r, angle + step), size, bx, by) ||
        !ZfrPixel(shot.worldToClip, ZfrOnCircle(R, kZfrContactRatio * r, angle), size, px, py) ||
        !ZfrPixel(shot.worldToClip, ZfrOnCircle(R + kZfrContactRatio * r, 0.0, angle), size, fx, fy)) {
        return false;
    }
    const double tx = bx - ax, ty = by - ay;
    const double tl = std::hypot(tx, ty);
    if (tl < 1e-9) return false;
    // Square to the spine on the screen.
    const double nx = -ty / tl, ny = tx / tl;
    const double toPost = (px - sx) * nx + (py - sy) * ny;
    const double toFloor = (fx - sx) * nx + (fy - sy) * ny;
    line.x0 = sx + nx * toPost;
    line.y0 = sy + ny * toPost;
    line.x1 = sx + nx * toFloor;
    line.y1 = sy + ny * toFloor;
    return true;
}

// The grey values of the picture along the line, one a pixel, where it runs
// inside the picture (4 pixels off its border).
std::vector<int> ZfrGreysAlong(const QImage& image, const ZfrCrossing& line)
{
    std::vector<int> greys;
    const int n = static_cast<int>(std::ceil(line.Length()));
    for (int i = 0; i <= n; ++i) {
        const double t = n > 0 ? static_cast<double>(i) / n : 0.0;
        const int x = static_cast<int>(std::lround(line.x0 + t * (line.x1 - line.x0)));
        const int y = static_cast<int>(std::lround(line.y0 + t * (line.y1 - line.y0)));
        if (x < 4 || y < 4 || x >= image.width() - 4 || y >= image.height() - 4) continue;
        greys.push_back(qGray(image.pixel(x, y)));
    }
    return greys;
}

// Dark-light alternations along the greys: changes between clearly dark and
// clearly light (below a third or above two thirds of the way from the
// darkest to the lightest of all the lines), what lies between counting as
// neither, so that smooth shading and anti-aliased edges add none.
int ZfrAlternations(const std::vector<int>& greys, int darkest, int lightest)
{
    const double low = darkest + (lightest - darkest) / 3.0;
    const double high = darkest + 2.0 * (lightest - darkest) / 3.0;
    int state = 0;  // -1 dark, +1 light
    int changes = 0;
    for (int g : greys) {
        const int now = g < low ? -1 : (g > high ? 1 : 0);
        if (now == 0) continue;
        if (state != 0 && now != state) ++changes;
        state = now;
    }
    return changes;
}

// Angles round the post near the side facing the camera, 1.5 degrees apart.
std::vector<double> ZfrFacingAngles(const ZfrShot& shot)
{
    const double facing = ZfrFacingAngle(shot.camera);
    std::vector<double> angles;
    for (int k = -3; k <= 3; ++k) angles.push_back(facing + k * kZfrPi / 120.0);
    return angles;
}

struct ZfrRunResult {
    int exitCode = -1;
    std::map<std::string, ZfrShot> shots;
    std::vector<std::string> documentFaults;
    std::string documentPath;
    int objects = 0;
    // What the feature manager's checks after the reopen found.
    std::vector<std::string> featureFaults;
    bool featuresChecked = false;
    // What the edit after the reopen found, in order.
    std::vector<std::string> editFaults;
    bool edited = false;
};

using ZfrFeatureProbe = zorhost_test::ZwrProbe<decltype(&ZfpCheckReopened)>;

// The plug-in's feature manager after the reopen, through the probe: its one
// fillet definition and its explorer; the checks must have run in the
// plug-in zorhost loaded, and leave no dialog of theirs taking macro items.
void ZfrCheckFeatures(const ZfrFeatureProbe& probe, ZfrRunResult& result)
{
    result.featuresChecked = true;
    if (!probe.check) {
        result.featureFaults.push_back(probe.fault);
        return;
    }
    const zh::DialogTarget* innermost = zh::InnermostDialogTarget();
    ZfpFeatureCheck check;
    probe.check(kZfrRadius, check);
    std::istringstream lines(check.faults);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) result.featureFaults.push_back(line);
    }
    Dl_info info{};
    if (check.managerCode == nullptr || dladdr(check.managerCode, &info) == 0 || info.dli_fbase != probe.plugInBase)
        result.featureFaults.push_back("the checks did not read the feature manager of the plug-in zorhost loaded");
    if (zh::InnermostDialogTarget() != innermost)
        result.featureFaults.push_back("the explorer's check left its dialog taking the macro's items");
}

// The objects of the document that are neither the floor nor the post.
std::vector<const CRhinoObject*> ZfrMadeObjects(const CRhinoDoc& doc)
{
    std::vector<const CRhinoObject*> out;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (o->IsDeleted()) continue;
        const ON_wString& n = o->Attributes().Name();
        if (n == ON_wString(u"Floor") || n == ON_wString(u"Post")) continue;
        out.push_back(o);
    }
    return out;
}

std::string ZfrUtf8(const ON_wString& text)
{
    return QString::fromUtf16(text.Array(), text.Length()).toStdString();
}

// A pixel of the active view, as macro items give it, on the fillet's near
// side: on the section's diagonal, between the corner of the floor and the
// post and the chord of the fillet's contacts, where the fillet faces the
// camera. False when it falls outside the view.
bool ZfrFilletPixel(const ON_Viewport& vp, int& x, int& y)
{
    const double d = 0.4 * kZfrRadius;
    const ON_3dPoint onFillet = ZfrOnCircle(kZfrPostRadius + d, d, ZfrFacingAngle(vp.CameraLocation()));
    return zorhost_test::ZwrViewPixel(vp, onFillet, x, y);
}

// The run: zorhost's Host with the plug-in, the model, the macro and a
// screenshot folder; each screenshot also notes the view's camera. The
// document is looked at once the script has ended, before zorhost shuts
// down.
ZfrRunResult ZfrRunTheMacro(const QString& folder)
{
    ZfrRunResult result;
    // The macro, then the edit of the reopened fillet (written once the
    // view is there: the double click's pixel is the view's).
    const zorhost::HostOptions options =
        zorhost_test::ZwrRunOptions(folder, "post-on-floor.zh3dm", (folder + "/run.zhm").toStdString());
    zorhost::Host host(*qApp, options);
    if (!host.Start()) {
        result.exitCode = host.ExitCode();
        return result;
    }
    // Loaded after zorhost's load of the plug-in.
    const ZfrFeatureProbe probe = zorhost_test::ZwrLoadProbe<decltype(&ZfpCheckReopened)>(
        ZH_FEATURE_PROBE, kZfpCheckReopenedName, "the feature probe");
    // The edit: a double click on the reopened fillet with double-click
    // editing on, radius 8 and OK, then Undo. The reopened document shows
    // the camera the model was saved with, the one seen now.
    int px = 0, py = 0;
    const CRhinoView* firstView = RhinoApp().ActiveView();
    const bool editable = firstView && ZfrFilletPixel(firstView->ActiveViewport().VP(), px, py) && host.Window() &&
                          zorhost_test::ZwrSwitchDoubleClickEditingOn(*host.Window());
    if (!editable) result.editFaults.push_back("no pixel of the fillet, or no double-click editing to switch on");
    {
        std::ifstream in(ZH_FILLET_MACRO, std::ios::binary);
        std::string script(std::istreambuf_iterator<char>(in), {});
        if (editable) {
            const std::string at = std::to_string(px) + " " + std::to_string(py);
            script += "\n# 4. The reopened fillet edited by a double click on it.\nmouse dbl left " + at +
                      "\nmouse up left " + at + "\nset Radius=8\ndialog OK\n!_Undo\n";
        }
        std::ofstream(options.script, std::ios::binary) << script;
    }
    // The document at the save, after the reopen and around the edit.
    std::map<std::string, std::string> beforeSave, radius5;
    bool reopened = false;
    int steps = 0;
    zh::SetMacroItemListener([&](const zh::InputItem& item) {
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        const std::string what = zh::WriteMacroItem(item);
        auto fault = [&result](const std::string& text) { result.editFaults.push_back(text); };
        if (doc == nullptr) return;
        if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*doc);
        } else if (what.rfind("!_Open", 0) == 0) {
            reopened = true;
        } else if (reopened && what.rfind("mouse dbl", 0) == 0) {
            // After the reopen: the objects with their ids and bytes, valid.
            const std::map<std::string, std::string> now = orvane_test::ObjectBytes(*doc);
            if (now.size() != 3 || now != beforeSave) fault("the reopened objects' ids or bytes differ from the saved ones");
            for (const CRhinoObject* o : doc->ObjectTable()) {
                if (!o->IsDeleted() && (!o->Geometry() || !o->Geometry()->IsValid()))
                    fault(ZfrUtf8(o->Attributes().Name()) + " is not valid after the reopen");
            }
            // The plug-in's feature manager: the fillet still a feature, and
            // its explorer showing it with its supports.
            ZfrCheckFeatures(probe, result);
            int x = 0, y = 0;
            if (!RhinoApp().ActiveView() || !ZfrFilletPixel(RhinoApp().ActiveView()->ActiveViewport().VP(), x, y) ||
                x != px || y != py) {
                fault("the reopened view does not show the fillet where the saved one did");
            }
        } else if (reopened && item.kind == zh::InputKind::Set && item.name == "Radius") {
            // The double click started the stored fillet's edit: its dialog
            // under "Orvane " and the fillet's name, showing radius 5.
            result.edited = true;
            const std::vector<const CRhinoObject*> made = ZfrMadeObjects(*doc);
            const std::string title =
                made.size() == 1 ? "Orvane " + ZfrUtf8(made.front()->Attributes().Name()) : std::string("?");
            QWidget* dialog = zorhost_test::ZwrShownDialog("CmdDlgFillet");
            if (!dialog) {
                fault("the double click started no fillet dialog");
            } else {
                if (dialog->windowTitle().toStdString() != title)
                    fault("the edit is titled \"" + dialog->windowTitle().toStdString() + "\", not \"" + title + "\"");
                auto* radius = dialog->findChild<QDoubleSpinBox*>("doubleSpinBoxLength1");
                if (!radius || std::fabs(radius->value() - kZfrRadius) > 1e-9)
                    fault("the edit does not show the stored radius 5");
            }
            radius5 = orvane_test::ObjectBytes(*doc);
            steps = doc->UndoRecordCount();
        } else if (reopened && result.edited && what == "!_Undo") {
            if (doc->UndoRecordCount() != steps + 1)
                fault("the edit left " + std::to_string(doc->UndoRecordCount() - steps) + " undo steps");
            if (orvane_test::ObjectBytes(*doc) == radius5) fault("the edit to radius 8 changed no object");
            if (zorhost_test::ZwrShownDialog("CmdDlgFillet")) fault("the edit's dialog stays after OK");
        }
    });
    zh::SetScreenshotHandler([&host, &result](const std::string& name, std::string& why) {
        CRhinoView* view = RhinoApp().ActiveView();
        if (view == nullptr) {
            why = "no active view";
            return false;
        }
        const ON_Viewport seen = view->ActiveViewport().VP();
        result.shots[name] = ZfrNoteShot(seen);
        if (!host.TakeViewScreenshot(name, why)) return false;
        ON_Viewport close;
        std::string closeWhy;
        if (ZfrCloseUp(seen, close) && view->ActiveViewport().SetVP(close, true)) {
            result.shots["close-" + name] = ZfrNoteShot(view->ActiveViewport().VP());
            if (!host.TakeViewScreenshot("close-" + name, closeWhy)) result.shots.erase("close-" + name);
        }
        view->ActiveViewport().SetVP(seen, true);
        return true;
    });
    result.exitCode = host.Exec();
    zh::SetMacroItemListener(nullptr);
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        if (result.edited && orvane_test::ObjectBytes(*doc) != radius5)
            result.editFaults.push_back("one undo does not give back the radius-5 bytes");
    }
    if (const CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        const ON_wString& path = doc->GetPathName();
        result.documentPath = QString::fromUtf16(path.Array(), path.Length()).toStdString();
        for (const CRhinoObject* o : doc->ObjectTable()) {
            if (o->IsDeleted()) continue;
            ++result.objects;
            const ON_Geometry* g = o->Geometry();
            if (g == nullptr || !g->IsValid()) {
                const ON_wString& n = o->Attributes().Name();
                result.documentFaults.push_back("object \"" + QString::fromUtf16(n.Array(), n.Length()).toStdString() +
                                                "\" is not valid");
            }
        }
    }
    host.Shutdown();
    return result;
}

// On a failure, the run's pictures (the close-ups among them) are kept in
// the failure folder beside the actual and difference pictures.
struct ZfrKeepPicturesOnFailure {
    QString shots;
    ~ZfrKeepPicturesOnFailure()
    {
        if (!::testing::Test::HasFailure()) return;
        const QString out = orvane_golden::FailureFolder();
        for (const QString& file : QDir(shots).entryList({"*.png"}, QDir::Files)) {
            QFile::remove(out + "/zorhost-run-" + file);
            QFile::copy(shots + "/" + file, out + "/zorhost-run-" + file);
        }
        std::printf("the run's pictures are in %s (zorhost-run-*.png)\n", out.toUtf8().constData());
    }
};

QImage ZfrShotImage(const QString& folder, const char* name)
{
    return QImage(folder + "/shots/" + name + ".png").convertToFormat(QImage::Format_RGB32);
}

TEST(ZorhostFilletRun, TheMacroPlaysInZorhostAndItsPicturesHoldTheStripes)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_TRUE(QDir().mkpath(folder + "/shots"));
    ASSERT_TRUE(QDir().mkpath(folder + "/appdata"));
    const ZfrKeepPicturesOnFailure keep{folder + "/shots"};
    qputenv("APPDATA", (folder + "/appdata").toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder + "/config").toUtf8());
    // The designer works with parametric features, as the headless run does:
    // the creation mode stored from an earlier session makes every new
    // result a feature that can be edited.
    ASSERT_TRUE(QDir().mkpath(folder + "/appdata/ZorSettings"));
    std::ofstream(QString(folder + "/appdata/ZorSettings/GlobalOptions.settings").toStdString(), std::ios::binary)
        << "HevKrFeatureCreationMode=\"2\"\r\n";
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--post-on-floor", "post-on-floor.zh3dm"));
    // The macro's save and open name files relative to where the run starts.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    const ZfrRunResult run = ZfrRunTheMacro(folder);
    QDir::setCurrent(before);
    ASSERT_EQ(run.exitCode, 0) << "the script failed or zorhost did not start (see the output above)";

    // The document after the save and the reopen.
    EXPECT_TRUE(QFile::exists(folder + "/post-on-floor-fillet.zh3dm")) << "the macro's save";
    EXPECT_NE(run.documentPath.find("post-on-floor-fillet.zh3dm"), std::string::npos) << run.documentPath;
    EXPECT_GE(run.objects, 3) << "the floor, the post and the fillet";
    for (const std::string& fault : run.documentFaults) ADD_FAILURE() << fault;
    // The plug-in's feature manager after the reopen.
    EXPECT_TRUE(run.featuresChecked) << "the feature manager was not checked after the reopen";
    for (const std::string& fault : run.featureFaults) ADD_FAILURE() << fault;
    // The reopened fillet edited through its dialog, undone in one step.
    EXPECT_TRUE(run.edited) << "the edit after the reopen did not run";
    for (const std::string& fault : run.editFaults) ADD_FAILURE() << fault;

    // The pictures against their goldens.
    std::map<std::string, QImage> images;
    for (const char* name : {"fillet", "stripes50", "stripes25"}) {
        const QImage image = ZfrShotImage(folder, name);
        ASSERT_FALSE(image.isNull()) << "no picture " << name;
        ASSERT_TRUE(run.shots.count(name) && run.shots.at(name).ok) << "no camera noted for " << name;
        images[name] = image;
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(image, name));
    }
    const QSize size = images["fillet"].size();
    ASSERT_EQ(images["stripes50"].size(), size);
    ASSERT_EQ(images["stripes25"].size(), size);

    // The close-ups, and the lines across the fillet in them.
    std::map<std::string, QImage> close;
    for (const char* name : {"close-fillet", "close-stripes50", "close-stripes25"}) {
        close[name] = ZfrShotImage(folder, name);
        ASSERT_FALSE(close[name].isNull()) << "no close-up " << name;
        ASSERT_TRUE(run.shots.count(name) && run.shots.at(name).ok) << "no camera noted for " << name;
    }
    const QSize closeSize = close["close-fillet"].size();
    std::map<std::string, std::vector<std::vector<int>>> greys;
    int darkest = 255, lightest = 0;
    double shortest = 1e9;
    for (const char* name : {"close-fillet", "close-stripes50", "close-stripes25"}) {
        ASSERT_EQ(close[name].size(), closeSize);
        const ZfrShot& shot = run.shots.at(name);
        for (double angle : ZfrFacingAngles(shot)) {
            ZfrCrossing line;
            ASSERT_TRUE(ZfrCrossingAt(shot, closeSize, angle, line)) << name << " at " << angle;
            const std::vector<int> g = ZfrGreysAlong(close[name], line);
            shortest = std::min(shortest, static_cast<double>(g.size()));
            if (std::string(name) != "close-fillet") {
                for (int v : g) {
                    darkest = std::min(darkest, v);
                    lightest = std::max(lightest, v);
                }
            }
            greys[name].push_back(g);
        }
    }
    ASSERT_GE(shortest, 150.0) << "a line across the fillet has only " << shortest << " pixels in the close-up";
    ASSERT_GE(lightest - darkest, 60) << "no stripes: the greys along the lines span " << darkest << " to "
                                      << lightest;
    int at50 = 0, at25 = 0;
    for (const auto& g : greys["close-stripes50"]) at50 += ZfrAlternations(g, darkest, lightest);
    for (const auto& g : greys["close-stripes25"]) at25 += ZfrAlternations(g, darkest, lightest);
    std::printf("alternations across the fillet on %zu lines of %.0f pixels or more: %d at density 50, %d at 25\n",
                greys["close-stripes50"].size(), shortest, at50, at25);
    ASSERT_GT(at25, 0) << "no dark-light alternation across the fillet at density 25";
    const double ratio = static_cast<double>(at50) / at25;
    EXPECT_NEAR(ratio, 2.0, 0.4) << at50 << " alternations at density 50, " << at25 << " at 25";

    // The stripes change the fillet's region of the picture.
    long long onLines = 0, changed = 0;
    for (size_t i = 0; i < greys["close-fillet"].size() && i < greys["close-stripes50"].size(); ++i) {
        const auto& a = greys["close-fillet"][i];
        const auto& b = greys["close-stripes50"][i];
        for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
            ++onLines;
            changed += std::abs(a[k] - b[k]) > 24;
        }
    }
    ASSERT_GT(onLines, 0);
    EXPECT_GT(static_cast<double>(changed) / onLines, 0.25)
        << changed << " of " << onLines << " pixels across the fillet differ between fillet and stripes50";
    // And the whole picture: the stripes cover the floor, the post and the fillet.
    const orvane_golden::ImageDifference whole = orvane_golden::CompareImages(images["fillet"], images["stripes50"]);
    EXPECT_LT(whole.shareWithin, 0.9) << "stripes50 looks like fillet";
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
