// zorhost's window code and the plug-in in this process play the macro
// testing/macros/fill-trimcrv-untrim.zhm on construction.zh3dm as a person
// would: under xvfb-run with Mesa's software renderer, a 1024 x 768 window.
// The plate is trimmed by the cubic "CutCurve" (rebuilt as one untrimmed
// face), the four sides are filled in the fill's Qt dialog, the two crossing
// curves trimmed at each other, the plate with the hole untrimmed; each
// undone and redone; the model saved and reopened, and the reopened fill
// edited by a double click on it ("Tolerance" 0.005, OK) and the edit undone.
// Checked from the document:
//   - one undo gives back every object's bytes from before each command, one
//     redo those after it;
//   - the untrimmed "HolePlate" is one face with one loop, of area 10000 as
//     OpenCASCADE measures it;
//   - the reopened objects have the ids and bytes of the save, and writing
//     the reopened document again gives the saved file's bytes;
//   - the fill's edit is one undo step, and that undo gives back the bytes
//     from before it;
//   - the whole macro plays without a logged message.
// Every screenshot against its golden testing/golden/<name>.png (the
// pictures' rule is testing/OrvaneGoldenImage.h); no command dialog shows at
// them. The Qt dialogs of the fill, the curve trim and the untrim
// ("CmdDlgFill", "CmdDlgTrimCrv", "CmdDlgUntrim") show once their inputs are
// picked. The headless run of the same macro measures the trim, the fill and
// the curve trim and reads the features' values. Goldens are written only
// by hand (see ZorhostWindowRun.h). Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <cmath>
#include <cstdio>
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
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eFacingPixel.h"
#include "testing/e2e/E2eOcctFaceArea.h"
#include "testing/e2e/E2ePipeRun.h"
#include "zorhost/Host.h"

namespace {

const char* const kZftSaved = "construction-filled.zh3dm";

struct ZftShot {
    std::string name, dialog;
};

struct ZftRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::vector<ZftShot> shots;
    std::vector<std::string> pickedDialogs;
    std::string figures;
    bool untrimmed = false, reopened = false, edited = false, undone = false;
};

const CRhinoObject* ZftNamed(const CRhinoDoc& doc, const char16_t* name)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name() == ON_wString(name)) return o;
    }
    return nullptr;
}

// The fill's object: the live surface named after its feature.
const CRhinoObject* ZftFill(const CRhinoDoc& doc)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name().ToUtf8().find("Fill.") != std::string::npos &&
            ON_Brep::Cast(o->Geometry()))
            return o;
    }
    return nullptr;
}

// The untrimmed plate: one face with one loop, of area 10000.
void ZftCheckUntrim(const CRhinoDoc& doc, const std::string& when, ZftRun& run)
{
    const CRhinoObject* o = ZftNamed(doc, u"HolePlate");
    const ON_Brep* b = o ? ON_Brep::Cast(o->Geometry()) : nullptr;
    if (!b || b->m_F.Count() != 1) {
        run.faults.push_back(when + ": HolePlate is not one face");
        return;
    }
    std::string why;
    const double area = orvane_e2e::E2eOcctFaceArea(*b, 0, &why);
    char line[120];
    std::snprintf(line, sizeof line, "%s: HolePlate %d loops, area %.9f\n", when.c_str(), b->m_L.Count(), area);
    run.figures += line;
    if (b->m_L.Count() != 1 || !(std::fabs(area - 10000.0) <= 1e-6 * 10000.0))
        run.faults.push_back(when + ": HolePlate is not the whole square (" + std::to_string(b->m_L.Count()) +
                             " loops, area " + std::to_string(area) + ") " + why);
}

ZftRun ZftRunTheMacro(const QString& folder)
{
    ZftRun run;
    const zorhost::HostOptions options =
        zorhost_test::ZwrRunOptions(folder, "construction.zh3dm", (folder + "/run.zhm").toStdString());
    // After the reopen the run double-clicks the fill where the view shows
    // it (found then, on the reopened document), then the edit's items.
    zorhost_test::ZmrWriteScriptWithTail(
        ZH_FILL_TRIMCRV_UNTRIM_MACRO, options.script,
        "\n# The edit of the reopened fill, after the run's double click on it.\nidle\n"
        "set Tolerance=0.005\ndialog OK\n!_Undo\n");
    const std::unique_ptr<zorhost::Host> host = zorhost_test::ZwrStartHost(options, run.exitCode);
    if (!host) return run;
    if (!host->Window() || !zorhost_test::ZwrSwitchDoubleClickEditingOn(*host->Window()))
        run.faults.push_back("no double-click editing to switch on");
    std::map<std::string, std::string> before, after, beforeSave, beforeEdit, edited;
    bool started = false;
    int editSteps = 0;
    std::function<void(CRhinoDoc&)> pending;
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        if (!started) {
            started = true;
            before = orvane_test::ObjectBytes(*doc);
        }
        // The fill runs in its Qt dialog, shown once its curves are picked;
        // the curve trim and the untrim have none yet.
        if (what == "pick \"FillSide4\"" || what == "pick \"CrossB\" at 174.9,227.34,0" ||
            what == "pick \"HolePlate\" face 0") {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            const std::vector<QWidget*> dialogs = zorhost_test::ZmrShownCommandDialogs();
            const std::string shown = dialogs.empty() ? std::string() : dialogs.front()->objectName().toStdString();
            run.figures += "after " + what + ": " + (shown.empty() ? "no command dialog" : shown) + "\n";
            run.pickedDialogs.push_back(shown);
        }
        if (item.kind == zh::InputKind::Screenshot) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            ZftShot shot{item.name, std::string()};
            const std::vector<QWidget*> dialogs = zorhost_test::ZmrShownCommandDialogs();
            if (!dialogs.empty()) shot.dialog = dialogs.front()->objectName().toStdString();
            run.figures += "screenshot " + item.name + (shot.dialog.empty() ? "" : " with " + shot.dialog) + "\n";
            run.shots.push_back(shot);
        }
        if (run.reopened && !run.edited && item.kind == zh::InputKind::Idle) {
            // The double click on the reopened fill, as a person makes it
            // after zooming in on it.
            const CRhinoObject* fill = ZftFill(*doc);
            CRhinoView* view = RhinoApp().ActiveView();
            int x = 0, y = 0;
            bool seen = fill && view && orvane_e2e::E2eZoomInOn(*view, fill->Geometry()->BoundingBox(), 300.0);
            if (seen) {
                const ON_Viewport& vp = view->ActiveViewport().VP();
                seen = orvane_e2e::E2eFacingPixel(
                    vp, *ON_Brep::Cast(fill->Geometry()), [](const ON_Surface&) { return true; },
                    [&](const ON_3dPoint& p, int& px, int& py) { return zorhost_test::ZwrViewPixel(vp, p, px, py); },
                    x, y);
            }
            if (!seen) {
                run.faults.push_back("no pixel of the view shows the reopened fill");
                return;
            }
            doc->UnselectAll();
            beforeEdit = orvane_test::ObjectBytes(*doc);
            editSteps = doc->UndoRecordCount();
            zorhost_test::ZmrDoubleClickAt(x, y);
            run.edited = true;
            return;
        }
        if (run.edited && !run.undone && what == "!_Undo") {
            run.undone = true;
            if (doc->UndoRecordCount() != editSteps + 1)
                run.faults.push_back("the fill's edit left " + std::to_string(doc->UndoRecordCount() - editSteps) +
                                     " undo steps");
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != beforeEdit)
                    run.faults.push_back("one undo does not give back the bytes before the fill's edit");
            };
            return;
        }
        if (what == "screenshot hole-plate-untrimmed") {
            run.untrimmed = true;
            ZftCheckUntrim(*doc, "after the untrim", run);
        }
        if (what == "screenshot plate-cut-by-curve" || what == "screenshot fill-four-sides" ||
            what == "screenshot crossing-curves-trimmed" || what == "screenshot hole-plate-untrimmed") {
            after = orvane_test::ObjectBytes(*doc);
            if (after == before) run.faults.push_back(item.name + ": the command changed no object");
        } else if (what == "!_Undo") {
            pending = zorhost_test::ZmrUndoCheck(before, item.line, run.faults);
        } else if (what == "!_Redo") {
            pending = zorhost_test::ZmrRedoCheck(before, after, item.line, run.faults);
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*doc);
        } else if (what == std::string("!_Open ") + kZftSaved) {
            pending = zorhost_test::ZmrReopenCheck(*doc, beforeSave, kZftSaved, run.reopened, run.faults,
                                                   [&](CRhinoDoc& d) { ZftCheckUntrim(d, "after the reopen", run); });
        }
    });
    const std::size_t logged = zh::InputLog().size();
    run.exitCode = zorhost_test::ZmrPlayToEnd(*host, pending, logged,
                                              [&](const std::string& fault) { run.faults.push_back(fault); });
    if (!run.untrimmed) run.faults.push_back("the untrim was not made");
    if (!run.reopened) run.faults.push_back("the macro did not reopen the model");
    if (!run.edited || !run.undone) run.faults.push_back("the edit after the reopen did not run");
    host->Shutdown();
    return run;
}

TEST(ZorhostFillTrimCrvUntrimRun, TheMacroPlaysInZorhostAndItsPicturesAreAsInTheGoldens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--construction", "construction.zh3dm"));
    ZftRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZftRunTheMacro, run));
    const std::vector<std::string> expected = {"plate-cut-by-curve", "fill-four-sides", "crossing-curves-trimmed",
                                               "hole-plate-untrimmed", "fill-trimcrv-untrim-reopened"};
    const std::vector<std::string> dialogs = {"CmdDlgFill", "CmdDlgTrimCrv", "CmdDlgUntrim"};
    EXPECT_EQ(run.pickedDialogs, dialogs) << "the fill, curve trim and untrim did not show their dialogs as expected";
    std::vector<std::string> taken;
    for (const ZftShot& shot : run.shots) taken.push_back(shot.name);
    EXPECT_EQ(taken, expected) << "the run did not take the macro's screenshots in its order";
    for (const ZftShot& shot : run.shots) {
        EXPECT_EQ(shot.dialog, std::string()) << "a command dialog shows at " << shot.name;
        const QImage picture =
            QImage(folder + "/shots/" + QString::fromStdString(shot.name) + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull()) << "no picture " << shot.name;
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(picture, shot.name.c_str()));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
