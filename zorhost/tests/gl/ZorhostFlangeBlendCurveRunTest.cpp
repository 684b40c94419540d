// zorhost's window code and the plug-in in this process play the flange and
// blend-curve macro (testing/macros/flange-blendcurve.zhm) on flange.zh3dm
// as a person would: under xvfb-run with Mesa's software renderer, a
// 1024 x 768 window. The flange is picked on the plate's edge, its support
// through a click on the Qt dialog's support box, set to length 20 upright
// on the plate and made; undone and redone. The blend curve is picked on
// both lines into its Qt dialog, set to curvature continuity at both ends
// and made. The model is saved and reopened, the flange edited by a double
// click on it (double-click editing switched on in the plug-in's menu, the
// pixel taken from the view) to length 30, and the edit taken back by one
// Undo. The document is read directly: the flange against the upright strip
// of its width, the blend curve against the lines (its ends on theirs
// within 1e-9, tangent, curvature 0), figures printed; the bytes around
// every undo, redo, the reopen and the edit; the pictures against
// testing/golden/flange.png and blendcurve.png. The headless run of the same
// macro checks the feature definitions. Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZorhostMacroRun.h"
#include "ZorhostWindowRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/e2e/E2eBlendCurveEnds.h"
#include "testing/e2e/E2eFacingPixel.h"
#include "testing/e2e/E2eFlangeStrip.h"
#include "zorhost/Host.h"

namespace {

struct ZfbRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
    bool flanged = false, blended = false, reopened = false, edited = false, undone = false;
};

// The live curves besides the model's two lines.
std::vector<const CRhinoObject*> ZfbBlendCurves(const CRhinoDoc& doc)
{
    std::vector<const CRhinoObject*> out;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (o->IsDeleted() || !ON_Curve::Cast(o->Geometry())) continue;
        const std::string name = o->Attributes().Name().ToUtf8();
        if (name != "CurveA" && name != "CurveB") out.push_back(o);
    }
    return out;
}

// The one blend curve, valid and joining the lines' ends as the closed form
// says.
void ZfbCheckBlendCurve(const CRhinoDoc& doc, const std::string& when, ZfbRun& run)
{
    const std::vector<const CRhinoObject*> curves = ZfbBlendCurves(doc);
    const ON_Curve* curve = curves.size() == 1 ? ON_Curve::Cast(curves[0]->Geometry()) : nullptr;
    if (!curve || !curve->IsValid()) {
        run.faults.push_back(when + ": no one valid blend curve (" + std::to_string(curves.size()) + " new curves)");
        return;
    }
    const orvane_e2e::BceFigures m = orvane_e2e::MeasureBlendCurve(*curve);
    for (const std::string& fault : orvane_e2e::BceFaults(m, when)) run.faults.push_back(fault);
    run.figures += orvane_e2e::BceFigureLine(m, when);
}

// The live breps besides the plate: the flange.
std::vector<const CRhinoObject*> ZfbFlanges(const CRhinoDoc& doc)
{
    std::vector<const CRhinoObject*> out;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (o->IsDeleted() || !ON_Brep::Cast(o->Geometry())) continue;
        if (o->Attributes().Name() != ON_wString(u"Plate")) out.push_back(o);
    }
    return out;
}

// The one flange, valid and the upright strip of that width.
void ZfbCheckFlange(const CRhinoDoc& doc, double length, const std::string& when, ZfbRun& run)
{
    const std::vector<const CRhinoObject*> flanges = ZfbFlanges(doc);
    const ON_Brep* body = flanges.size() == 1 ? ON_Brep::Cast(flanges[0]->Geometry()) : nullptr;
    if (!body || !body->IsValid()) {
        run.faults.push_back(when + ": no one valid flange (" + std::to_string(flanges.size()) + " new bodies)");
        return;
    }
    const orvane_e2e::FlsFigures m = orvane_e2e::MeasureFlangeStrip(*body);
    for (const std::string& fault : orvane_e2e::FlsFaults(m, length, when)) run.faults.push_back(fault);
    run.figures += orvane_e2e::FlsFigureLine(m, when);
}

// A pixel of the active view on the flange, its face turned to the camera
// best.
bool ZfbFlangePixel(const CRhinoView& view, const CRhinoObject& flange, int& x, int& y)
{
    const ON_Viewport& vp = view.ActiveViewport().VP();
    const ON_Brep* brep = ON_Brep::Cast(flange.Geometry());
    if (!brep) return false;
    return orvane_e2e::E2eFacingPixel(
        vp, *brep, [](const ON_Surface&) { return true; },
        [&](const ON_3dPoint& p, int& px, int& py) { return zorhost_test::ZwrViewPixel(vp, p, px, py); }, x, y);
}

ZfbRun ZfbRunTheMacro(const QString& folder)
{
    ZfbRun run;
    const zorhost::HostOptions options =
        zorhost_test::ZwrRunOptions(folder, "flange.zh3dm", (folder + "/run.zhm").toStdString());
    const auto host = zorhost_test::ZwrStartHost(options, run.exitCode);
    if (!host) return run;
    if (!host->Window() || !zorhost_test::ZwrSwitchDoubleClickEditingOn(*host->Window()))
        run.faults.push_back("no double-click editing to switch on");
    // After the reopen the run double-clicks the flange where the view shows
    // it (found then, on the reopened document), then the edit's items.
    {
        std::ifstream in(ZH_FLANGE_BLENDCURVE_MACRO, std::ios::binary);
        std::string script(std::istreambuf_iterator<char>(in), {});
        script += "\n# The edit of the reopened flange, after the run's double click on it.\nidle\nset Length1=30\n"
                  "dialog OK\n!_Undo\n";
        std::ofstream(options.script, std::ios::binary) << script;
    }
    std::map<std::string, std::string> opened, afterFlange, afterBlend, beforeSave, beforeEdit;
    bool saved = false;
    std::function<void(CRhinoDoc&)> pending;
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        if (opened.empty()) opened = orvane_test::ObjectBytes(*doc);
        if (what == "screenshot flange") {
            run.flanged = true;
            if (zorhost_test::ZwrShownDialog("CmdDlgFlange")) run.faults.push_back("the flange dialog stays after OK");
            afterFlange = orvane_test::ObjectBytes(*doc);
            if (afterFlange.size() != opened.size() + 1)
                run.faults.push_back("the flange left " + std::to_string(afterFlange.size()) + " objects");
            ZfbCheckFlange(*doc, 20.0, "after OK", run);
        } else if (what == "screenshot blendcurve") {
            run.blended = true;
            if (zorhost_test::ZwrShownDialog("CmdDlgBlendCurve")) run.faults.push_back("the blend-curve dialog stays after OK");
            afterBlend = orvane_test::ObjectBytes(*doc);
            if (afterBlend.size() != afterFlange.size() + 1)
                run.faults.push_back("the blend curve left " + std::to_string(afterBlend.size()) + " objects");
            for (const auto& [id, bytes] : afterFlange) {
                const auto now = afterBlend.find(id);
                if (now == afterBlend.end() || now->second != bytes)
                    run.faults.push_back("an object changed with the blend curve");
            }
            ZfbCheckBlendCurve(*doc, "after OK", run);
        } else if (what == "!_Undo" && !saved) {
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != opened)
                    run.faults.push_back("one undo does not give back every object's bytes from before the command");
            };
        } else if (what == "!_Redo") {
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != afterFlange)
                    run.faults.push_back("one redo does not bring back the flange's ids and bytes");
                ZfbCheckFlange(d, 20.0, "after the redo", run);
            };
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            saved = true;
            beforeSave = orvane_test::ObjectBytes(*doc);
        } else if (what.rfind("!_Open", 0) == 0) {
            pending = [&](CRhinoDoc& d) {
                run.reopened = true;
                if (orvane_test::ObjectBytes(d) != beforeSave)
                    run.faults.push_back("the reopened objects' ids or bytes differ from the saved ones");
                ZfbCheckFlange(d, 20.0, "after the reopen", run);
                ZfbCheckBlendCurve(d, "after the reopen", run);
            };
        } else if (run.reopened && !run.edited && item.kind == zh::InputKind::Idle) {
            // The double click on the reopened flange, as a person makes it.
            const std::vector<const CRhinoObject*> flanges = ZfbFlanges(*doc);
            int x = 0, y = 0;
            if (flanges.size() != 1 || !RhinoApp().ActiveView() ||
                !ZfbFlangePixel(*RhinoApp().ActiveView(), *flanges[0], x, y)) {
                run.faults.push_back("no pixel of the view shows the reopened flange");
                return;
            }
            doc->UnselectAll();
            beforeEdit = orvane_test::ObjectBytes(*doc);
            zorhost_test::ZmrDoubleClickAt(x, y);
            run.edited = zorhost_test::ZwrShownDialog("CmdDlgFlange") != nullptr;
            if (!run.edited) run.faults.push_back("the double click started no flange dialog");
        } else if (run.edited && !run.undone && what == "!_Undo") {
            run.undone = true;
            if (zorhost_test::ZwrShownDialog("CmdDlgFlange")) run.faults.push_back("the edit's dialog stays after OK");
            ZfbCheckFlange(*doc, 30.0, "after the edit", run);
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != beforeEdit)
                    run.faults.push_back("one undo does not give back the length-20 bytes");
                ZfbCheckFlange(d, 20.0, "after the undo of the edit", run);
            };
        }
    });
    run.exitCode = host->Exec();
    zorhost_test::ZmrStopListening(pending);
    if (!run.flanged) run.faults.push_back("the flange was not made");
    if (!run.blended) run.faults.push_back("the blend curve was not made");
    if (!run.edited || !run.undone) run.faults.push_back("the edit after the reopen did not run");
    if (!run.reopened) run.faults.push_back("the macro did not reopen the model");
    host->Shutdown();
    return run;
}

TEST(ZorhostFlangeBlendCurveRun, TheFlangeAndBlendCurveMacroPlaysInZorhostThroughTheirDialogs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // Parametric features, as scripts/run.sh --demo writes them.
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--flange", "flange.zh3dm"));
    ZfbRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZfbRunTheMacro, run));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGoldens(folder, {"flange", "blendcurve"}));
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
