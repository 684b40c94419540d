// zorhost's window code and the plug-in in this process play the blend
// macro (testing/macros/blend.zhm) on blend-supports.zh3dm (two plates 30
// degrees apart) as a person would: under xvfb-run with Mesa's software
// renderer, a 1024 x 768 window. The blend is made through ZorBlend and its
// Qt dialog CmdDlgBlend, undone and redone, judged with highlight stripes,
// saved, reopened, and edited by a double click on it (double-click editing
// switched on in the plug-in's menu), "TensionFactorA1" 1.5 and OK, judged
// with the stripes again (the highlights dialog cancelled), then undone. The
// run works with parametric features, as the headless run does.
//
// Checked: the command's blend is the body the bare blend operator made
// between the same plates (blend-plates.zh3dm, every control point within
// 1e-9); one undo gives back the bytes before the command, one redo the
// blend's ids and bytes; in the pictures blend-stripes and blend-edited the
// stripes meet across both rails (the colour 2 pixels before the rail is the
// colour 2 pixels after it); after the reopen the plug-in's feature manager
// holds the one blend definition as the run left it (through the blend
// probe, see ZorhostBlendProbe.cpp); the edit's dialog is titled with the
// feature's name; one undo gives back the bytes before the edit. The
// screenshots are compared with the goldens in testing/golden/ (written only
// by hand: scripts/update-goldens.sh sets ORVANE_UPDATE_GOLDENS=1). Without
// a display it fails.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ZorhostMacroRun.h"
#include "ZorhostWindowRun.h"
#include "ZorhostRailStripes.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/OrvaneGoldenImage.h"
#include "testing/OrvaneQtTestSettings.h"
#include "testing/e2e/E2eSurfaceCompare.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"
#include "zorhost/tests/gl/ZorhostBlendProbe.h"

namespace {

using zorhost_test::ZrsCheckRail;
using zorhost_test::ZrsProjection;
using zorhost_test::ZrsRailCheck;

// The plates: rail 1 is x = 0, z = 0 (Plate1's near edge), rail 2 x = 20,
// z = 0 (Plate2's), both along y over [0, 60].
constexpr double kZbcWidth = 60.0;
constexpr double kZbcGap = 20.0;

struct ZbcRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::map<std::string, ZrsProjection> shots;
    std::unique_ptr<ON_Brep> blend;  // the command's blend, at the screenshot "blend"
    bool reopened = false;
    bool edited = false;
};

using ZbcProbe = zorhost_test::ZwrProbe<decltype(&ZbpCheckBlend)>;

// The plug-in's blend definition through the probe, its faults added to the
// run's; answers the probe's check.
ZbpBlendCheck ZbcCheckBlend(const ZbcProbe& probe, double tensionA1, const std::string& when, ZbcRun& run)
{
    ZbpBlendCheck check;
    if (!probe.check) {
        run.faults.push_back(probe.fault);
        return check;
    }
    probe.check(tensionA1, when.c_str(), check);
    std::istringstream lines(check.faults);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) run.faults.push_back(line);
    }
    Dl_info info{};
    if (check.managerCode == nullptr || dladdr(check.managerCode, &info) == 0 || info.dli_fbase != probe.plugInBase)
        run.faults.push_back(when + ": the checks did not read the feature manager of the plug-in zorhost loaded");
    return check;
}

std::string ZbcUtf8(const ON_wString& text)
{
    return QString::fromUtf16(text.Array(), text.Length()).toStdString();
}

// The live object of the document that is neither plate (null unless one).
const CRhinoObject* ZbcMadeObject(const CRhinoDoc& doc)
{
    const CRhinoObject* made = nullptr;
    int count = 0;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (o->IsDeleted()) continue;
        const ON_wString& n = o->Attributes().Name();
        if (n == ON_wString(u"Plate1") || n == ON_wString(u"Plate2")) continue;
        made = o;
        ++count;
    }
    return count == 1 ? made : nullptr;
}

// A pixel of the active view, as macro items give it, where the blend lies:
// the middle between the rails. The view looks down onto the blend, which
// spans the rails, so the blend is what that pixel shows. False when it falls
// outside the view.
bool ZbcBlendPixel(const ON_Viewport& vp, int& x, int& y)
{
    return zorhost_test::ZwrViewPixel(vp, ON_3dPoint(0.5 * kZbcGap, 0.5 * kZbcWidth, 0.0), x, y);
}

ZbcRun ZbcRunTheMacro(const QString& folder)
{
    ZbcRun run;
    // The macro, then the edit of the reopened blend (written once the view
    // is there: the double click's pixel is the view's).
    const zorhost::HostOptions options =
        zorhost_test::ZwrRunOptions(folder, "blend-supports.zh3dm", (folder + "/run.zhm").toStdString());
    zorhost::Host host(*qApp, options);
    if (!host.Start()) {
        run.exitCode = host.ExitCode();
        return run;
    }
    // Loaded after zorhost's load of the plug-in.
    const ZbcProbe probe =
        zorhost_test::ZwrLoadProbe<decltype(&ZbpCheckBlend)>(ZH_BLEND_PROBE, kZbpCheckBlendName, "the blend probe");
    // The reopened document shows the camera the model was saved with, the
    // one seen now.
    int px = 0, py = 0;
    const CRhinoView* firstView = RhinoApp().ActiveView();
    const bool editable = firstView && ZbcBlendPixel(firstView->ActiveViewport().VP(), px, py) && host.Window() &&
                          zorhost_test::ZwrSwitchDoubleClickEditingOn(*host.Window());
    if (!editable) run.faults.push_back("no pixel of the blend, or no double-click editing to switch on");
    {
        std::ifstream in(ZH_BLEND_RUN_MACRO, std::ios::binary);
        std::string script(std::istreambuf_iterator<char>(in), {});
        if (editable) {
            const std::string at = std::to_string(px) + " " + std::to_string(py);
            script += "\n# 5. The reopened blend edited by a double click on it.\nmouse dbl left " + at +
                      "\nmouse up left " + at +
                      "\nset TensionFactorA1=1.5\ndialog OK\nselect Plate1\nselect Plate2\n!ZorHighlights\n"
                      "screenshot blend-edited\ndialog Cancel\n!_Undo\n";
        }
        std::ofstream(options.script, std::ios::binary) << script;
    }
    std::map<std::string, std::string> beforeBlend, afterBlend, beforeSave, beforeEdit;
    int trimDone = -100;
    std::function<void(CRhinoDoc&)> pending;
    bool undone = false;
    // Outlives the listener's calls: the pending checks call it later.
    const auto fault = [&run](const std::string& text) { run.faults.push_back(text); };
    // What the previous item left, seen now that it has run.
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        if (what == "!ZorBlend" && beforeBlend.empty()) {
            beforeBlend = orvane_test::ObjectBytes(*doc);
        } else if (what.rfind("screenshot ", 0) == 0) {
            if (const CRhinoView* view = RhinoApp().ActiveView()) {
                run.shots[item.name] = zorhost_test::ZrsNoteProjection(view->ActiveViewport().VP());
            }
            if (what == "screenshot blend") {
                afterBlend = orvane_test::ObjectBytes(*doc);
                if (afterBlend.size() != 3) fault("after the blend: " + std::to_string(afterBlend.size()) + " objects");
                const CRhinoObject* made = ZbcMadeObject(*doc);
                const ON_Brep* brep = made ? ON_Brep::Cast(made->Geometry()) : nullptr;
                if (brep) run.blend.reset(new ON_Brep(*brep));
                trimDone = ZbcCheckBlend(probe, 1.0, "after the blend", run).trimDone;
            }
        } else if (what == "!_Undo" && !undone) {
            undone = true;
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != beforeBlend) fault("one undo does not give back the bytes before the blend");
            };
        } else if (what == "!_Redo") {
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != afterBlend) fault("one redo does not bring back the blend's ids and bytes");
            };
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*doc);
        } else if (what.rfind("!_Open", 0) == 0) {
            run.reopened = true;
        } else if (run.reopened && what.rfind("mouse dbl", 0) == 0) {
            // After the reopen: the objects with their ids and bytes, valid,
            // the one definition as stored.
            const std::map<std::string, std::string> now = orvane_test::ObjectBytes(*doc);
            if (now.size() != 3 || now != beforeSave) fault("the reopened objects' ids or bytes differ from the saved ones");
            for (const CRhinoObject* o : doc->ObjectTable()) {
                if (!o->IsDeleted() && (!o->Geometry() || !o->Geometry()->IsValid()))
                    fault(ZbcUtf8(o->Attributes().Name()) + " is not valid after the reopen");
            }
            const ZbpBlendCheck stored = ZbcCheckBlend(probe, 1.0, "after the reopen", run);
            if (stored.trimDone != trimDone) {
                fault("\"ResultTrimDone\" " + std::to_string(stored.trimDone) + " after the reopen, " +
                      std::to_string(trimDone) + " after the run");
            }
            beforeEdit = now;
            // The double click starts the edit: seen when the next item is
            // handed out.
            pending = [&, name = stored.featureName](CRhinoDoc&) {
                QWidget* dialog = zorhost_test::ZwrShownDialog("CmdDlgBlend");
                if (!dialog) {
                    fault("the double click opened no blend dialog");
                    return;
                }
                run.edited = true;
                const std::string title = "Orvane " + name;
                if (dialog->windowTitle().toStdString() != title)
                    fault("the edit is titled \"" + dialog->windowTitle().toStdString() + "\", not \"" + title + "\"");
            };
        } else if (run.edited && what == "select Plate1") {
            ZbcCheckBlend(probe, 1.5, "after the edit", run);
            if (orvane_test::ObjectBytes(*doc) == beforeEdit) fault("the edit changed no object");
            if (zorhost_test::ZwrShownDialog("CmdDlgBlend")) fault("the edit's dialog stays after OK");
        } else if (run.edited && what == "!_Undo") {
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != beforeEdit) fault("one undo does not give back the bytes before the edit");
            };
        }
    });
    run.exitCode = host.Exec();
    zorhost_test::ZmrStopListening(pending);
    if (!run.reopened) run.faults.push_back("the macro did not reopen the model");
    host.Shutdown();
    return run;
}

bool ZbcWrite(const char* flag, const QString& model)
{
    return std::system((std::string(ZH_WRITE_DEMO) + " " + flag + " '" + model.toStdString() + "' >/dev/null").c_str()) == 0;
}

// The blend the bare operator made between the plates: blend-plates.zh3dm's.
std::unique_ptr<ON_Brep> ZbcBareBlend(const QString& folder)
{
    const QString model = folder + "/blend-plates.zh3dm";
    if (!ZbcWrite("--blend-plates", model)) return nullptr;
    zh::DocumentFileReport report;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(model.toStdU16String(), &report);
    if (!doc) return nullptr;
    for (const CRhinoObject* o : doc->ObjectTable()) {
        const ON_Brep* brep = ON_Brep::Cast(o->Geometry());
        if (!o->IsDeleted() && brep && o->Attributes().Name() == ON_wString(u"Blend")) {
            return std::unique_ptr<ON_Brep>(new ON_Brep(*brep));
        }
    }
    return nullptr;
}

TEST(ZorhostBlendCommandRun, TheMacroMakesJudgesSavesReopensAndEditsTheBlend)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_TRUE(QDir().mkpath(folder + "/shots") && QDir().mkpath(folder + "/appdata/ZorSettings"));
    qputenv("APPDATA", (folder + "/appdata").toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder + "/config").toUtf8());
    // The designer works with parametric features: the global options'
    // settings file with the creation mode 2.
    std::ofstream(QString(folder + "/appdata/ZorSettings/GlobalOptions.settings").toStdString(), std::ios::binary)
        << "HevKrFeatureCreationMode=\"2\"\r\n";
    ASSERT_TRUE(ZbcWrite("--blend-supports", folder + "/blend-supports.zh3dm")) << "the model writer failed";
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    ZbcRun run = ZbcRunTheMacro(folder);
    QDir::setCurrent(before);
    EXPECT_EQ(run.exitCode, 0) << "the script failed or zorhost did not start (see the output above)";
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    EXPECT_TRUE(run.edited) << "the edit after the reopen did not run";
    // The command's blend against the bare operator's.
    const std::unique_ptr<ON_Brep> bare = ZbcBareBlend(folder);
    ASSERT_TRUE(bare) << "no blend in blend-plates.zh3dm";
    ASSERT_TRUE(run.blend) << "no blend at the screenshot \"blend\"";
    EXPECT_EQ(orvane_e2e::E2eSurfaceDifference(*run.blend, *bare, 1e-9), "");
    // Facing the plates' way, as the model's blend does.
    EXPECT_EQ(orvane_e2e::E2eFaceOrientationDifference(*run.blend, *bare), "");
    // The stripes across both rails.
    for (const char* name : {"blend-stripes", "blend-edited"}) {
        const QImage stripes = QImage(folder + "/shots/" + name + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(stripes.isNull()) << "no picture " << name;
        ASSERT_TRUE(run.shots.count(name) && run.shots[name].projected) << "no view at the screenshot " << name;
        for (const double x : {0.0, kZbcGap}) {
            const ZrsRailCheck check = ZrsCheckRail(stripes, run.shots[name], x, kZbcWidth);
            EXPECT_GE(check.lines, 5) << name << ": too few crossing lines clear of the tools at x = " << x;
            EXPECT_EQ(check.unmatched, 0) << name << ": " << check.unmatched << " of " << check.lines
                                          << " crossing lines break the stripes at the rail x = " << x;
        }
    }
    for (const char* name : {"blend", "blend-stripes", "blend-edited"}) {
        const QImage image = QImage(folder + "/shots/" + name + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull()) << "no picture " << name;
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(image, name));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
