// zorhost's window code and the plug-in in this process play the full-round
// macro (testing/macros/tritangent-fillet.zhm) on rib.zh3dm as a person
// would: under xvfb-run with Mesa's software renderer, a 1024 x 768 window.
// Both walls are picked, then the top into the fillet dialog's third-surface
// box, clicked by the macro's "box Surface3" (the click brings the box's
// "Options" page to the front and starts its selection); the full round is
// built, undone and redone, saved and reopened; the reopened round is edited
// by a double click on it (double-click editing switched on in the plug-in's
// menu, the pixel taken from the view), continuity 2 answered with the
// warning that a full round is tangent only, and taken back by one Undo.
// The document is read directly: the bytes around every undo and redo, the
// reopen and the edit, and the result against the balls touching the rib's
// three planes (figures printed), and the picture of the full round
// against testing/golden/fullround.png. The headless run of the same macro
// checks the feature definition. Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTabWidget>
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
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eFacingPixel.h"
#include "testing/e2e/E2eRibRound.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"

namespace {

struct ZtrRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
    bool boxClicked = false, edited = false, undone = false;
};

// The result object of the full round: the one live object besides the
// rib's three faces.
const CRhinoObject* ZtrResult(const CRhinoDoc& doc)
{
    const CRhinoObject* result = nullptr;
    int count = 0;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (o->IsDeleted()) continue;
        const ON_wString& name = o->Attributes().Name();
        if (name == ON_wString(u"WallA") || name == ON_wString(u"WallB") || name == ON_wString(u"Top")) continue;
        result = o;
        ++count;
    }
    return count == 1 ? result : nullptr;
}

// The result valid, on the balls' envelope, up to the top with its normal
// and joined with both walls trimmed along their contact lines (each fault
// of the figures is one), its figures noted.
void ZtrCheckRound(const CRhinoDoc& doc, const std::string& when, ZtrRun& run)
{
    const CRhinoObject* result = ZtrResult(doc);
    if (!result || !result->Geometry() || !result->Geometry()->IsValid()) {
        run.faults.push_back(when + ": no one valid result object");
        return;
    }
    const orvane_e2e::RoundFigures m = orvane_e2e::MeasureRound(*result);
    for (const std::string& fault : orvane_e2e::RoundFaults(m, when)) run.faults.push_back(fault);
    run.figures += orvane_e2e::RoundFigureLine(m, when);
}

// A pixel of the active view on a curved face of the result, facing the
// camera best.
bool ZtrRoundPixel(const CRhinoView& view, const CRhinoObject& round, int& x, int& y)
{
    const ON_Viewport& vp = view.ActiveViewport().VP();
    const ON_Brep* brep = ON_Brep::Cast(round.Geometry());
    if (!brep) return false;
    const std::vector<orvane_e2e::RibPlane> planes = orvane_e2e::RibPlanes();
    return orvane_e2e::E2eFacingPixel(
        vp, *brep,
        [&](const ON_Surface& s) {
            return !orvane_e2e::OnPlane(s, planes[0]) && !orvane_e2e::OnPlane(s, planes[1]) &&
                   !orvane_e2e::OnPlane(s, planes[2]);
        },
        [&](const ON_3dPoint& p, int& px, int& py) { return zorhost_test::ZwrViewPixel(vp, p, px, py); }, x, y);
}

ZtrRun ZtrRunTheMacro(const QString& folder)
{
    ZtrRun run;
    const zorhost::HostOptions options =
        zorhost_test::ZwrRunOptions(folder, "rib.zh3dm", (folder + "/run.zhm").toStdString());
    const auto host = zorhost_test::ZwrStartHost(options, run.exitCode);
    if (!host) return run;
    if (!host->Window() || !zorhost_test::ZwrSwitchDoubleClickEditingOn(*host->Window()))
        run.faults.push_back("no double-click editing to switch on");
    // After the reopen the run double-clicks the round where the view shows
    // it (found then, on the reopened document), then the edit's items.
    {
        std::ifstream in(ZH_TRITANGENT_MACRO, std::ios::binary);
        std::string script(std::istreambuf_iterator<char>(in), {});
        script += "\n# The edit of the reopened round, after the run's double click on it.\nidle\nset Continuity=2\n"
                  "dialog OK\nanswer OK\n!_Undo\n";
        std::ofstream(options.script, std::ios::binary) << script;
    }
    std::map<std::string, std::string> opened, afterRound, beforeSave, beforeEdit;
    bool reopened = false;
    std::function<void(CRhinoDoc&)> pending;
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        if (opened.empty()) opened = orvane_test::ObjectBytes(*doc);
        if (what == "dialog OK" && !reopened) {
            // "box Surface3" clicked the Qt dialog's box: its page, "Options",
            // came to the front, and the top was picked into it.
            QWidget* dialog = zorhost_test::ZwrShownDialog("CmdDlgFillet");
            auto* tabs = dialog ? dialog->findChild<QTabWidget*>("tabWidget") : nullptr;
            run.boxClicked = tabs && tabs->currentIndex() == 1;
            if (!run.boxClicked) run.faults.push_back("\"box Surface3\" did not click the dialog's third-surface box");
        } else if (what == "screenshot fullround") {
            afterRound = orvane_test::ObjectBytes(*doc);
            ZtrCheckRound(*doc, "after OK", run);
            // Both trim options are on: the top the round replaces is hidden.
            bool topShown = false;
            for (const CRhinoObject* o : doc->ObjectTable()) {
                topShown = topShown || (!o->IsDeleted() && o->Attributes().Name() == ON_wString(u"Top") && o->IsVisible());
            }
            if (topShown) run.faults.push_back("the top is not hidden after OK");
        } else if (what == "!_Undo" && !reopened) {
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != opened)
                    run.faults.push_back("one undo does not give back every object's bytes from before the command");
            };
        } else if (what == "!_Redo") {
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != afterRound)
                    run.faults.push_back("one redo does not bring back the round's ids and bytes");
            };
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*doc);
        } else if (what.rfind("!_Open", 0) == 0) {
            reopened = true;
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != beforeSave)
                    run.faults.push_back("the reopened objects' ids or bytes differ from the saved ones");
            };
        } else if (reopened && !run.edited && item.kind == zh::InputKind::Idle) {
            // The double click on the reopened round, as a person makes it.
            const CRhinoObject* round = ZtrResult(*doc);
            int x = 0, y = 0;
            if (!round || !RhinoApp().ActiveView() || !ZtrRoundPixel(*RhinoApp().ActiveView(), *round, x, y)) {
                run.faults.push_back("no pixel of the view shows the reopened round");
                return;
            }
            beforeEdit = orvane_test::ObjectBytes(*doc);
            zorhost_test::ZmrDoubleClickAt(x, y);
            run.edited = zorhost_test::ZwrShownDialog("CmdDlgFillet") != nullptr;
            if (!run.edited) run.faults.push_back("the double click started no fillet dialog");
        } else if (run.edited && !run.undone && what == "!_Undo") {
            run.undone = true;
            if (zorhost_test::ZwrShownDialog("CmdDlgFillet")) run.faults.push_back("the edit's dialog stays after OK");
            ZtrCheckRound(*doc, "after the edit", run);
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != beforeEdit)
                    run.faults.push_back("one undo does not give back the bytes before the edit");
            };
        }
    });
    run.exitCode = host->Exec();
    zorhost_test::ZmrStopListening(pending);
    if (!run.edited || !run.undone) run.faults.push_back("the edit after the reopen did not run");
    host->Shutdown();
    return run;
}

TEST(ZorhostTriTangentRun, TheFullRoundMacroPlaysInZorhostThroughTheThirdSurfaceBox)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // Parametric features, as scripts/run.sh --demo writes them.
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_EQ(std::system((std::string(ZH_WRITE_DEMO) + " --rib '" + (folder + "/rib.zh3dm").toStdString() +
                           "' >/dev/null")
                              .c_str()),
              0);
    ZtrRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZtrRunTheMacro, run));
    EXPECT_TRUE(run.boxClicked);
    // The picture of the full round against its golden.
    const QImage image = QImage(folder + "/shots/fullround.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull()) << "no picture fullround";
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(image, "fullround"));
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
