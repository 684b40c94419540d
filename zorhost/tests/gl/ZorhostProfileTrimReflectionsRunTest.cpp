// zorhost's window code and the plug-in in this process play the
// construction macro (testing/macros/profile-trim-reflections.zhm) as a
// person would: under xvfb-run with Mesa's software renderer, a 1024 x 768
// window. Every object of analysis-patches.zh3dm is exported into an
// exchange file and imported into a new document; then on
// construction.zh3dm a pipe is swept along the straight spine, the plate
// trimmed by the cutting line
// (the side picked at x = 70 kept), the bicubic patch extrapolated to 1.5
// times its length along its first parameter, reflection lines shown on the
// extrapolated patch; each feature undone and redone; the model saved and
// reopened. Checked from the document:
//   - the import brings back as many objects as the model's and exported
//     again they write the exchange file's bytes; one undo removes them all;
//   - one undo gives back every object's bytes from before the feature, one
//     redo those after it; the reflection analysis changes no object;
//   - the trim's new body has one face of area 6000 (60 x 100) as
//     OpenCASCADE measures it;
//   - the reopened objects have the ids and bytes of the save, and writing
//     the reopened document again gives the saved file's bytes;
//   - the reopened pipe, edited by a double click on its flank (double-click
//     editing switched on in the plug-in's menu, the view zoomed in on the
//     pipe, the pixel taken from the view) to "ProfileRadiusB" 8, lies 8
//     from its spine on OpenCASCADE's faces; one undo gives back the
//     radius-5 bytes;
//   - the whole macro plays without a logged message.
// Every screenshot against its golden testing/golden/<name>.png, and the
// command dialog shown at a screenshot, grabbed, against <name>-dialog.png
// (the pictures' rule is testing/OrvaneGoldenImage.h). The headless run of
// the same macro checks the feature definitions, the extrapolated patch and
// the law of reflection. Goldens are written only by hand (see
// ZorhostWindowRun.h). Without a display it fails.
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
#include <set>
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
#include "testing/e2e/E2eOcctFaceArea.h"
#include "testing/e2e/E2ePipeRun.h"
#include "zorhost/Host.h"

namespace {

const char* const kZptSaved = "construction-featured.zh3dm";

// The macro's screenshots as the run took them, with the command dialog
// shown at each (empty when none).
struct ZptShot {
    std::string name, dialog;
};

struct ZptRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::vector<ZptShot> shots;
    std::string figures;
    bool trimmed = false, reopened = false, edited = false, undone = false;
};

// The trim's body: the live object named after the feature (the plate is
// kept hidden as its input); its one face of area 6000.
void ZptCheckTrimArea(const CRhinoDoc& doc, const std::string& when, ZptRun& run)
{
    std::vector<const ON_Brep*> bodies;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (o->IsDeleted() || o->Attributes().Name() != ON_wString(u"HevKrTrim.1")) continue;
        if (const ON_Brep* b = ON_Brep::Cast(o->Geometry())) bodies.push_back(b);
    }
    if (bodies.size() != 1 || bodies[0]->m_F.Count() != 1) {
        run.faults.push_back(when + ": not one one-face body HevKrTrim.1 (" + std::to_string(bodies.size()) + ")");
        return;
    }
    std::string why;
    const double area = orvane_e2e::E2eOcctFaceArea(*bodies[0], 0, &why);
    char line[120];
    std::snprintf(line, sizeof line, "%s: trim area %.9f\n", when.c_str(), area);
    run.figures += line;
    if (!(std::fabs(area - 6000.0) <= 1e-6 * 6000.0))
        run.faults.push_back(when + ": the kept area is " + std::to_string(area) + ", not 6000 " + why);
}

// The pipe's object (named after its feature) and its body.
const CRhinoObject* ZptPipe(const CRhinoDoc& doc)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name() == ON_wString(u"HevKrXProfile.1") && ON_Brep::Cast(o->Geometry()))
            return o;
    }
    return nullptr;
}

// The pipe lies at the radius from its spine, within the profile's
// approximation tolerance (at most 1e-3).
void ZptCheckPipe(const CRhinoDoc& doc, double radius, const std::string& when, ZptRun& run)
{
    const CRhinoObject* pipe = ZptPipe(doc);
    if (!pipe) {
        run.faults.push_back(when + ": no pipe");
        return;
    }
    const orvane_e2e::E2ePipeRadii m = orvane_e2e::E2eMeasurePipe(*ON_Brep::Cast(pipe->Geometry()), 1e-3);
    char line[160];
    std::snprintf(line, sizeof line, "%s: pipe radius in [%.9f, %.9f] over %d samples\n", when.c_str(), m.least,
                  m.most, m.samples);
    run.figures += line;
    if (m.samples < 100 || std::fabs(m.least - radius) > 1e-3 || std::fabs(m.most - radius) > 1e-3)
        run.faults.push_back(when + ": the pipe does not lie " + std::to_string(radius) + " from its spine " + m.why);
}

ZptRun ZptRunTheMacro(const QString& folder)
{
    ZptRun run;
    const zorhost::HostOptions options =
        zorhost_test::ZwrRunOptions(folder, "analysis-patches.zh3dm", (folder + "/run.zhm").toStdString());
    // After the reopen the run double-clicks the pipe where the view shows
    // it (found then, on the reopened document), then the edit's items.
    zorhost_test::ZmrWriteScriptWithTail(
        ZH_PROFILE_TRIM_REFLECTIONS_MACRO, options.script,
        "\n# The edit of the reopened pipe, after the run's double click on it.\nidle\n"
        "set ProfileRadiusB=8\ndialog OK\n!_Undo\n");
    const std::unique_ptr<zorhost::Host> host = zorhost_test::ZwrStartHost(options, run.exitCode);
    if (!host) return run;
    if (!host->Window() || !zorhost_test::ZwrSwitchDoubleClickEditingOn(*host->Window()))
        run.faults.push_back("no double-click editing to switch on");
    std::map<std::string, std::string> beforeEdit;
    std::map<std::string, std::string> before, after, beforeSave;
    bool started = false, construction = false;
    std::size_t modelObjects = 0;
    std::function<void(CRhinoDoc&)> pending;
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        if (!started) {
            started = true;
            modelObjects = orvane_test::ObjectBytes(*doc).size();
        }
        if (item.kind == zh::InputKind::Screenshot) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            ZptShot shot{item.name, std::string()};
            const std::vector<QWidget*> dialogs = zorhost_test::ZmrShownCommandDialogs();
            if (dialogs.size() > 1) run.faults.push_back("at " + item.name + " more than one command dialog shows");
            if (!dialogs.empty()) {
                shot.dialog = dialogs.front()->objectName().toStdString();
                const QString file = folder + "/shots/" + QString::fromStdString(item.name) + "-dialog.png";
                if (!dialogs.front()->grab().save(file, "PNG")) run.faults.push_back("cannot write " + file.toStdString());
            }
            run.figures += "screenshot " + item.name + (shot.dialog.empty() ? "" : " with " + shot.dialog) + "\n";
            run.shots.push_back(shot);
        }
        if (run.reopened && !run.edited && item.kind == zh::InputKind::Idle) {
            // The double click on the reopened pipe's flank, as a person
            // makes it after zooming in on it.
            const CRhinoObject* pipe = ZptPipe(*doc);
            CRhinoView* view = RhinoApp().ActiveView();
            int x = 0, y = 0;
            bool seen = pipe && view && orvane_e2e::E2eZoomInOn(*view, pipe->Geometry()->BoundingBox(), 80.0);
            if (seen) {
                const ON_Viewport& vp = view->ActiveViewport().VP();
                seen = orvane_e2e::E2eObliquePixel(
                    vp, *ON_Brep::Cast(pipe->Geometry()),
                    [&](const ON_3dPoint& p, int& px, int& py) { return zorhost_test::ZwrViewPixel(vp, p, px, py); }, x,
                    y);
            }
            if (!seen) {
                run.faults.push_back("no pixel of the view shows the reopened pipe");
                return;
            }
            doc->UnselectAll();
            beforeEdit = orvane_test::ObjectBytes(*doc);
            zorhost_test::ZmrDoubleClickAt(x, y);
            run.edited = true;
            return;
        }
        if (run.edited && !run.undone && what == "!_Undo") {
            run.undone = true;
            ZptCheckPipe(*doc, 8.0, "after the edit", run);
            pending = [&](CRhinoDoc& d) {
                if (orvane_test::ObjectBytes(d) != beforeEdit)
                    run.faults.push_back("one undo does not give back the radius-5 bytes");
                ZptCheckPipe(d, 5.0, "after the undo of the edit", run);
            };
            return;
        }
        if (what == "screenshot construction-profile") ZptCheckPipe(*doc, 5.0, "after the profile", run);
        if (what == "screenshot edf-imported") {
            // The faces of a body come back one object each.
            const std::size_t imported = orvane_test::ObjectBytes(*doc).size();
            run.figures += "imported " + std::to_string(imported) + " objects of the model's " +
                           std::to_string(modelObjects) + "\n";
            if (imported < modelObjects) run.faults.push_back("the import brought fewer objects back than the model's");
        } else if (what == "screenshot edf-import-undone") {
            std::ifstream a("patches.edf", std::ios::binary), b("patches-again.edf", std::ios::binary);
            const std::string first((std::istreambuf_iterator<char>(a)), {}), again((std::istreambuf_iterator<char>(b)), {});
            if (first.empty() || first != again)
                run.faults.push_back("the imported objects exported again do not give the exchange file's bytes");
        } else if (what == "!_Open construction.zh3dm") {
            construction = true;
            pending = [&](CRhinoDoc& d) { before = orvane_test::ObjectBytes(d); };
        }
        if (what == "screenshot construction-trim") {
            run.trimmed = true;
            ZptCheckTrimArea(*doc, "after the trim", run);
        }
        if (what == "screenshot construction-profile" || what == "screenshot construction-trim" ||
            what == "screenshot construction-extrapolation") {
            after = orvane_test::ObjectBytes(*doc);
            if (after == before) run.faults.push_back(item.name + ": the feature changed no object");
        } else if (what == "!_Undo" && !construction) {
            pending = [&](CRhinoDoc& d) {
                if (!orvane_test::ObjectBytes(d).empty()) run.faults.push_back("one undo leaves imported objects");
            };
        } else if (what == "!_Undo") {
            pending = zorhost_test::ZmrUndoCheck(before, item.line, run.faults);
        } else if (what == "!_Redo") {
            pending = zorhost_test::ZmrRedoCheck(before, after, item.line, run.faults);
        } else if (what == "screenshot construction-reflections") {
            if (orvane_test::ObjectBytes(*doc) != before) run.faults.push_back("the reflection analysis changed the objects");
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*doc);
        } else if (what == std::string("!_Open ") + kZptSaved) {
            pending = zorhost_test::ZmrReopenCheck(*doc, beforeSave, kZptSaved, run.reopened, run.faults);
        }
    });
    const std::size_t logged = zh::InputLog().size();
    run.exitCode = zorhost_test::ZmrPlayToEnd(*host, pending, logged,
                                              [&](const std::string& fault) { run.faults.push_back(fault); });
    if (!run.trimmed) run.faults.push_back("the trim was not made");
    if (!run.reopened) run.faults.push_back("the macro did not reopen the model");
    if (!run.edited || !run.undone) run.faults.push_back("the edit after the reopen did not run");
    host->Shutdown();
    return run;
}

TEST(ZorhostProfileTrimReflectionsRun, TheConstructionMacroPlaysInZorhostAndItsPicturesAreAsInTheGoldens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--analysis-patches", "analysis-patches.zh3dm"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--construction", "construction.zh3dm"));
    ZptRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZptRunTheMacro, run));
    const std::vector<std::string> expected = {"edf-exported", "edf-import", "edf-imported", "edf-import-undone",
                                               "construction-profile", "construction-trim", "construction-extrapolation",
                                               "construction-reflections-set", "construction-reflections",
                                               "construction-reopened"};
    std::vector<std::string> taken;
    for (const ZptShot& shot : run.shots) taken.push_back(shot.name);
    EXPECT_EQ(taken, expected) << "the run did not take the macro's screenshots in its order";
    for (const ZptShot& shot : run.shots) {
        const QImage picture =
            QImage(folder + "/shots/" + QString::fromStdString(shot.name) + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull()) << "no picture " << shot.name;
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(picture, shot.name.c_str()));
        if (shot.dialog.empty()) continue;
        const QImage dialog = QImage(folder + "/shots/" + QString::fromStdString(shot.name) + "-dialog.png")
                                  .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(dialog.isNull()) << "no grab of " << shot.dialog << " at " << shot.name;
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(dialog, (shot.name + "-dialog").c_str()));
    }
    // The two exchange dialogs and the reflection lines' dialog show (and
    // are judged) before their OK.
    const std::map<std::string, std::string> dialogs = {{"edf-exported", "CmdDlgExportEDF"},
                                                        {"edf-import", "CmdDlgImportEDF"},
                                                        {"construction-reflections-set", "CmdDlgReflections"}};
    for (const ZptShot& shot : run.shots) {
        const auto expectedDialog = dialogs.find(shot.name);
        EXPECT_EQ(shot.dialog, expectedDialog == dialogs.end() ? std::string() : expectedDialog->second)
            << "at " << shot.name;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
