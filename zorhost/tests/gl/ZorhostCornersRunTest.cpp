// zorhost's window code and the plug-in in this process play the corner
// macro (testing/macros/fillet-corners.zhm) as a person would: under
// xvfb-run with Mesa's software renderer, a 1024 x 768 window. The box's
// corner is filleted, undone and redone, judged with stripes, saved and
// reopened; the reopened fillet is edited by a double click on it (double
// click editing switched on in the plug-in's menu, the pixel taken from the
// view), set to radius 4 and taken back by one Undo; then the plates are
// filleted with the adapter picked into the dialog's "Adapter" selection.
// The screenshots (box-corner, box-corner-stripes, adapter) are compared
// with the goldens in testing/golden/. After each OK the document is read
// directly: one result object whose brep is one closed body, every free
// edge of it on the model's outer limits (none at the corner, none at the
// adapter's gap). The headless run of the same macro checks the feature
// definitions and measures the bodies with OpenCASCADE. Without a display
// it fails.
//
// Goldens are written only by hand (scripts/update-goldens.sh sets
// ORVANE_UPDATE_GOLDENS=1); a failed comparison writes the actual picture
// and the difference into ORVANE_GOLDEN_OUT and names them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ZorhostMacroRun.h"
#include "ZorhostWindowRun.h"
#include "platform/host/brep/opennurbs_brep.h"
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

namespace {

constexpr double kZcrFit = 0.01;
constexpr double kZcrBox = 40.0;  // the box corner's side
constexpr double kZcrPlate = 100.0, kZcrWidth = 60.0;

struct ZcrRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::vector<std::string> checked;  // the checks that ran, in order
};

// The live objects of the document.
std::vector<const CRhinoObject*> ZcrLive(const CRhinoDoc& doc)
{
    std::vector<const CRhinoObject*> out;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted()) out.push_back(o);
    }
    return out;
}

// The result object of a fillet: the one live, visible object besides the
// supports the fillet hid (its body holds the trimmed supports).
const CRhinoObject* ZcrResult(const CRhinoDoc& doc)
{
    const CRhinoObject* result = nullptr;
    int count = 0;
    for (const CRhinoObject* o : ZcrLive(doc)) {
        if (!o->IsVisible() || o->IsHidden()) continue;
        const ON_Brep* brep = ON_Brep::Cast(o->Geometry());
        if (brep && brep->m_F.Count() > 1 && o->Attributes().Name() != ON_wString(u"Sides")) {
            result = o;
            ++count;
        }
    }
    return count == 1 ? result : nullptr;
}

// The result as one closed body: valid, every edge held by one face (a free
// edge) lying on the model's outer limits at 11 points.
void ZcrCheckBody(const CRhinoDoc& doc, const std::string& label,
                  const std::function<bool(const ON_3dPoint&)>& onLimits, ZcrRun& run)
{
    run.checked.push_back(label);
    const CRhinoObject* result = ZcrResult(doc);
    if (!result) {
        run.faults.push_back(label + ": no one result object");
        return;
    }
    const ON_Brep& brep = *ON_Brep::Cast(result->Geometry());
    if (!brep.IsValid()) run.faults.push_back(label + ": the result is not valid");
    int freeEdges = 0;
    for (int e = 0; e < brep.m_E.Count(); ++e) {
        const ON_BrepEdge& edge = brep.m_E[e];
        if (edge.m_ti.Count() != 1) continue;
        ++freeEdges;
        const ON_Interval d = edge.Domain();
        for (int k = 0; k <= 10; ++k) {
            const ON_3dPoint p = edge.PointAt(d.ParameterAt(k / 10.0));
            if (!onLimits(p)) {
                char text[160];
                std::snprintf(text, sizeof text, "%s: a free edge inside the model at %.3g, %.3g, %.3g", label.c_str(),
                              p.x, p.y, p.z);
                run.faults.push_back(text);
                break;
            }
        }
    }
    if (freeEdges == 0) run.faults.push_back(label + ": no free edge at all");
}

bool ZcrOnBoxLimits(const ON_3dPoint& p)
{
    return std::fabs(p.x) <= kZcrFit || std::fabs(p.y) <= kZcrFit || std::fabs(p.z) <= kZcrFit;
}

bool ZcrOnPlateLimits(const ON_3dPoint& p)
{
    const bool adapter = std::fabs(p.y) <= kZcrFit && p.x >= 40.0 - kZcrFit && p.x <= 60.0 + kZcrFit &&
                         p.z >= 2.0 - kZcrFit && p.z <= 8.0 + kZcrFit &&
                         (std::fabs(p.x - 40.0) <= kZcrFit || std::fabs(p.x - 60.0) <= kZcrFit ||
                          std::fabs(p.z - 2.0) <= kZcrFit || std::fabs(p.z - 8.0) <= kZcrFit);
    return adapter || std::fabs(p.x) <= kZcrFit || std::fabs(p.x - kZcrPlate) <= kZcrFit ||
           std::fabs(p.y - kZcrWidth) <= kZcrFit || std::fabs(p.z - kZcrWidth) <= kZcrFit;
}

// A pixel of the active view on the fillet's result: the middle of the
// trimmed top, which the result holds. False outside the view.
bool ZcrResultPixel(const ON_Viewport& vp, int& x, int& y)
{
    return zorhost_test::ZwrViewPixel(vp, ON_3dPoint(0.4 * kZcrBox, 0.4 * kZcrBox, kZcrBox), x, y);
}

ZcrRun ZcrRunTheMacro(const QString& folder)
{
    ZcrRun run;
    const zorhost::HostOptions options =
        zorhost_test::ZwrRunOptions(folder, "box-corner.zh3dm", (folder + "/run.zhm").toStdString());
    const auto host = zorhost_test::ZwrStartHost(options, run.exitCode);
    if (!host) return run;
    // The edit after the reopen: a double click on the result where the
    // view shows it (the reopened model keeps the camera seen now).
    int px = 0, py = 0;
    const CRhinoView* firstView = RhinoApp().ActiveView();
    const bool editable = firstView && ZcrResultPixel(firstView->ActiveViewport().VP(), px, py) && host->Window() &&
                          zorhost_test::ZwrSwitchDoubleClickEditingOn(*host->Window());
    if (!editable) run.faults.push_back("no pixel of the result, or no double-click editing to switch on");
    {
        std::ifstream in(ZH_CORNERS_MACRO, std::ios::binary);
        std::string script(std::istreambuf_iterator<char>(in), {});
        const std::string reopen = "!_Open box-corner-fillet.zh3dm\n";
        const size_t at = script.find(reopen);
        if (at == std::string::npos) run.faults.push_back("the macro does not reopen the box fillet");
        if (editable && at != std::string::npos) {
            const std::string pixel = std::to_string(px) + " " + std::to_string(py);
            script.insert(at + reopen.size(), "mouse dbl left " + pixel + "\nmouse up left " + pixel +
                                                  "\nset Radius=4\ndialog OK\n!_Undo\n");
        }
        std::ofstream(options.script, std::ios::binary) << script;
    }
    std::map<std::string, std::string> beforeFillet, afterFillet, radius5;
    bool reopened = false, edited = false, undone = false;
    // The listener hears each item before it runs: what an item did is
    // looked at when the next one comes (or when the run has ended).
    std::function<void(CRhinoDoc&)> pending;
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        if (what == "!_Open box-corner.zh3dm") {
            pending = [&](CRhinoDoc& d) { beforeFillet = orvane_test::ObjectBytes(d); };
        } else if (what == "screenshot box-corner") {
            afterFillet = orvane_test::ObjectBytes(*doc);
            ZcrCheckBody(*doc, "the box fillet", ZcrOnBoxLimits, run);
        } else if (what == "!_Undo" && !reopened) {
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != beforeFillet)
                    run.faults.push_back("one undo does not give back the bytes before the fillet");
            };
        } else if (what == "!_Redo") {
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != afterFillet)
                    run.faults.push_back("one redo does not bring back the fillet's ids and bytes");
            };
        } else if (what == "!_Open box-corner-fillet.zh3dm") {
            reopened = true;
        } else if (reopened && !edited && item.kind == zh::InputKind::Set && item.name == "Radius") {
            // The double click has started the edit of the stored fillet.
            edited = true;
            if (!zorhost_test::ZwrShownDialog("CmdDlgFillet"))
                run.faults.push_back("the double click started no fillet dialog");
            radius5 = orvane_test::ObjectBytes(*doc);
        } else if (edited && !undone && what == "dialog OK") {
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) == radius5) run.faults.push_back("the edit to radius 4 changed nothing");
                ZcrCheckBody(d, "the box fillet at radius 4", ZcrOnBoxLimits, run);
            };
        } else if (edited && !undone && what == "!_Undo") {
            undone = true;
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != radius5)
                    run.faults.push_back("one undo does not give back the radius-5 bytes");
            };
        } else if (what == "screenshot adapter") {
            ZcrCheckBody(*doc, "the adapter fillet", ZcrOnPlateLimits, run);
        }
    });
    run.exitCode = host->Exec();
    zorhost_test::ZmrStopListening(pending);
    if (!edited || !undone) run.faults.push_back("the edit after the reopen did not run");
    host->Shutdown();
    return run;
}

TEST(ZorhostCornersRun, TheCornerMacroPlaysInZorhostAndClosesEveryCorner)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // Parametric features, as in the headless run: the creation mode stored
    // from an earlier session.
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    for (const char* model : {"box-corner", "adapter-plates"}) {
        ASSERT_EQ(std::system((std::string(ZH_WRITE_DEMO) + " --" + model + " '" +
                               (folder + "/" + model + ".zh3dm").toStdString() + "' >/dev/null")
                                  .c_str()),
                  0)
            << model;
    }
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    const ZcrRun run = ZcrRunTheMacro(folder);
    QDir::setCurrent(before);
    EXPECT_EQ(run.exitCode, 0) << "the script failed or zorhost did not start (see the output above)";
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(run.checked.size(), 3u) << "the bodies after the three OKs were not all checked";

    for (const char* name : {"box-corner", "box-corner-stripes", "adapter"}) {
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
