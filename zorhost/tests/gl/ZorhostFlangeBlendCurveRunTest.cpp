// zorhost's window code and the plug-in in this process play the flange and
// blend-curve macro (testing/macros/flange-blendcurve.zhm) on flange.zh3dm
// as a person would: under xvfb-run with Mesa's software renderer, a
// 1024 x 768 window. The blend curve is picked on both lines into its Qt
// dialog, set to curvature continuity at both ends and made; undone and
// redone; the model saved and reopened. The document is read directly: the
// blend curve against the lines (its ends on theirs within 1e-9, tangent,
// curvature 0, figures printed), the bytes around every undo, redo and the
// reopen, and the picture against testing/golden/blendcurve.png. The
// headless run of the same macro checks the feature definitions. Without a
// display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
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
#include "testing/e2e/E2eBlendCurveEnds.h"
#include "zorhost/Host.h"

namespace {

struct ZfbRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
    bool blended = false, reopened = false;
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

ZfbRun ZfbRunTheMacro(const QString& folder)
{
    ZfbRun run;
    const zorhost::HostOptions options =
        zorhost_test::ZwrRunOptions(folder, "flange.zh3dm", ZH_FLANGE_BLENDCURVE_MACRO);
    zorhost::Host host(*qApp, options);
    if (!host.Start()) {
        run.exitCode = host.Exec();
        return run;
    }
    std::map<std::string, std::string> opened, afterBlend, beforeSave;
    bool saved = false;
    std::function<void(CRhinoDoc&)> pending;
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem&, const std::string& what) {
        if (opened.empty()) opened = orvane_test::ObjectBytes(*doc);
        if (what == "screenshot blendcurve") {
            run.blended = true;
            if (zorhost_test::ZwrShownDialog("CmdDlgBlendCurve")) run.faults.push_back("the blend-curve dialog stays after OK");
            afterBlend = orvane_test::ObjectBytes(*doc);
            if (afterBlend.size() != opened.size() + 1)
                run.faults.push_back("the blend curve left " + std::to_string(afterBlend.size()) + " objects");
            for (const auto& [id, bytes] : opened) {
                const auto now = afterBlend.find(id);
                if (now == afterBlend.end() || now->second != bytes)
                    run.faults.push_back("an input changed with the blend curve");
            }
            ZfbCheckBlendCurve(*doc, "after OK", run);
        } else if (what == "!_Undo" && !saved) {
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != opened)
                    run.faults.push_back("one undo does not give back every object's bytes from before the command");
            };
        } else if (what == "!_Redo") {
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != afterBlend)
                    run.faults.push_back("one redo does not bring back the blend curve's ids and bytes");
                ZfbCheckBlendCurve(d, "after the redo", run);
            };
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            saved = true;
            beforeSave = orvane_test::ObjectBytes(*doc);
        } else if (what.rfind("!_Open", 0) == 0) {
            pending = [&](CRhinoDoc& d) {
                run.reopened = true;
                if (orvane_test::ObjectBytes(d) != beforeSave)
                    run.faults.push_back("the reopened objects' ids or bytes differ from the saved ones");
                ZfbCheckBlendCurve(d, "after the reopen", run);
            };
        }
    });
    run.exitCode = host.Exec();
    zorhost_test::ZmrStopListening(pending);
    if (!run.blended) run.faults.push_back("the blend curve was not made");
    if (!run.reopened) run.faults.push_back("the macro did not reopen the model");
    host.Shutdown();
    return run;
}

TEST(ZorhostFlangeBlendCurveRun, TheBlendCurveMacroPlaysInZorhostThroughItsDialog)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // Parametric features, as scripts/run.sh --demo writes them.
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_EQ(std::system((std::string(ZH_WRITE_DEMO) + " --flange '" + (folder + "/flange.zh3dm").toStdString() +
                           "' >/dev/null")
                              .c_str()),
              0);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    const ZfbRun run = ZfbRunTheMacro(folder);
    QDir::setCurrent(before);
    EXPECT_EQ(run.exitCode, 0) << "the script failed or zorhost did not start (see the output above)";
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    std::printf("%s", run.figures.c_str());
    for (const char* name : {"blendcurve"}) {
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
