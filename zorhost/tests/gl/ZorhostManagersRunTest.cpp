// zorhost's window code and the plug-in in this process play the macro
// testing/macros/managers.zhm on post-on-floor.zh3dm as a person would:
// under xvfb-run with Mesa's software renderer, a 1024 x 768 window. The
// options cancelled, kept and exported in their Qt dialog, a display list
// and a named view kept with the camera a right drag of the view navigation
// gave, a material assigned, the construction planes shown by their tools
// and one turned into the view from its context menu, the analyses listed
// and edited, the post mirrored (the symmetry on the headless dialog
// window), the explorer, the model saved and reopened and the display list
// shown again; then the reopened symmetry edited by a double click on it.
// Checked from the document and the settings folder, not from the goldens:
//   - the global options file holds the gumball size 40 once zorhost has
//     ended, and still does after a second start of zorhost on the same
//     settings folder; the options were exported;
//   - the reopened objects have the ids and bytes of the save (the post's
//     material among them), the named construction planes are as saved, and
//     writing the reopened document again gives the saved file's bytes;
//   - the reopened symmetry edited to "PlaneOffset" 70 moves the mirrored
//     post by 20 in x (its object's box);
//   - the display list shown after the reopen turns the view back to the
//     camera it was captured from: the floor's and the post's lines of its
//     first picture are where they were (showing a list hides nothing made
//     after it, so the sections and the mirrored post show beside them);
//   - the whole macro plays without a logged message.
// Every screenshot against its golden testing/golden/<name>.png (the
// pictures' rule is testing/OrvaneGoldenImage.h). The headless run of the
// same macro reads the managers and the options directly. Goldens are
// written only by hand (see ZorhostWindowRun.h). Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZorhostMacroRun.h"
#include "ZorhostWindowRun.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/OrvaneGoldenImage.h"
#include "testing/e2e/E2eFacingPixel.h"
#include "testing/e2e/E2ePipeRun.h"
#include "zorhost/Host.h"

namespace {

const char* const kZmgSaved = "managers.zh3dm";
const double kZmgPostRadius = 20.0;

struct ZmgRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::vector<std::string> shots;
    std::string figures;
    bool reopened = false, edited = false;
    int namedPlanes = -1;
};

// The symmetry's object: the live surface named after its feature.
const CRhinoObject* ZmgSymmetry(const CRhinoDoc& doc)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name().ToUtf8().find("Symmetry") != std::string::npos &&
            ON_Brep::Cast(o->Geometry()))
            return o;
    }
    return nullptr;
}

// The mirrored post: the post's box reflected about x = offset.
void ZmgCheckMirrored(const CRhinoDoc& doc, double offset, const std::string& when, ZmgRun& run)
{
    const CRhinoObject* o = ZmgSymmetry(doc);
    if (!o) {
        run.faults.push_back(when + ": no symmetry object");
        return;
    }
    const ON_BoundingBox box = o->Geometry()->BoundingBox();
    char line[200];
    std::snprintf(line, sizeof line, "%s: the mirrored post's x %.9g..%.9g\n", when.c_str(), box.m_min.x, box.m_max.x);
    run.figures += line;
    const double c = 2.0 * offset;
    if (!(std::fabs(box.m_min.x - (c - kZmgPostRadius)) < 1e-6 && std::fabs(box.m_max.x - (c + kZmgPostRadius)) < 1e-6))
        run.faults.push_back(when + ": the symmetry's box is not the post's mirrored about x = " + std::to_string(offset) +
                             " (" + line + ")");
}

// The gumball size the global options file of the settings folder holds;
// empty when it holds none.
std::string ZmgStoredGumballSize(const QString& folder)
{
    QFile file(folder + "/appdata/ZorSettings/GlobalOptions.settings");
    if (!file.open(QIODevice::ReadOnly)) return std::string();
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.startsWith("GumballSize=")) continue;
        bool number = false;
        const double size = QString::fromUtf8(trimmed.mid(12)).remove('"').toDouble(&number);
        return number ? QString::number(size).toStdString() : trimmed.mid(12).toStdString();
    }
    return std::string();
}

ZmgRun ZmgRunTheMacro(const QString& folder)
{
    ZmgRun run;
    const zorhost::HostOptions options =
        zorhost_test::ZwrRunOptions(folder, "post-on-floor.zh3dm", (folder + "/run.zhm").toStdString());
    // After the reopen the run double-clicks the mirrored post where the view
    // shows it, then the edit's items.
    zorhost_test::ZmrWriteScriptWithTail(
        ZH_MANAGERS_MACRO, options.script,
        "\n# Every object shown again from the explorer; the edit of the reopened\n"
        "# symmetry, after the run's double click on it.\n"
        "!ZorFeatureManager\nset ShowAllObjects=1\ndialog Close\nidle\n"
        "set PlaneOffset=70\ndialog OK\n");
    const std::unique_ptr<zorhost::Host> host = zorhost_test::ZwrStartHost(options, run.exitCode);
    if (!host) return run;
    if (!host->Window() || !zorhost_test::ZwrSwitchDoubleClickEditingOn(*host->Window()))
        run.faults.push_back("no double-click editing to switch on");
    std::map<std::string, std::string> beforeSave;
    std::function<void(CRhinoDoc&)> pending;
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        if (item.kind == zh::InputKind::Screenshot) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            run.shots.push_back(item.name);
        }
        if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*doc);
            run.namedPlanes = doc->Properties().NamedConstructionPlaneCount();
            ZmgCheckMirrored(*doc, 60.0, "before the save", run);
        } else if (what == std::string("!_Open ") + kZmgSaved) {
            pending = zorhost_test::ZmrReopenCheck(*doc, beforeSave, kZmgSaved, run.reopened, run.faults,
                                                   [&](CRhinoDoc& d) {
                                                       if (d.Properties().NamedConstructionPlaneCount() != run.namedPlanes)
                                                           run.faults.push_back("the named construction planes differ after the reopen");
                                                       ZmgCheckMirrored(d, 60.0, "after the reopen", run);
                                                   });
        } else if (run.reopened && !run.edited && item.kind == zh::InputKind::Idle) {
            // The double click on the reopened mirrored post, as a person
            // makes it after zooming in on it.
            const CRhinoObject* mirrored = ZmgSymmetry(*doc);
            CRhinoView* view = RhinoApp().ActiveView();
            int x = 0, y = 0;
            bool seen = mirrored && view && orvane_e2e::E2eZoomInOn(*view, mirrored->Geometry()->BoundingBox(), 300.0);
            if (seen) {
                const ON_Viewport& vp = view->ActiveViewport().VP();
                seen = orvane_e2e::E2eFacingPixel(
                    vp, *ON_Brep::Cast(mirrored->Geometry()), [](const ON_Surface&) { return true; },
                    [&](const ON_3dPoint& p, int& px, int& py) { return zorhost_test::ZwrViewPixel(vp, p, px, py); },
                    x, y);
            }
            if (!seen) {
                run.faults.push_back("no pixel of the view shows the reopened mirrored post");
                return;
            }
            doc->UnselectAll();
            zorhost_test::ZmrDoubleClickAt(x, y);
            run.edited = true;
        }
    });
    const std::size_t logged = zh::InputLog().size();
    run.exitCode = zorhost_test::ZmrPlayToEnd(*host, pending, logged,
                                              [&](const std::string& fault) { run.faults.push_back(fault); });
    if (!run.reopened) run.faults.push_back("the macro did not reopen the model");
    if (!run.edited) run.faults.push_back("the edit after the reopen did not run");
    if (RhinoApp().ActiveDoc()) ZmgCheckMirrored(*RhinoApp().ActiveDoc(), 70.0, "after the edit", run);
    host->Shutdown();
    return run;
}

TEST(ZorhostManagersRun, TheMacroPlaysInZorhostAndItsPicturesAreAsInTheGoldens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--post-on-floor", "post-on-floor.zh3dm"));
    ZmgRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZmgRunTheMacro, run));
    const std::vector<std::string> expected = {"displaylist", "view",     "material",
                                               "cplanes",     "symmetry", "displaylist-reopened"};
    EXPECT_EQ(run.shots, expected) << "the run did not take the macro's screenshots in its order";
    // The options as the first start left them, and as a second start on
    // the same settings folder leaves them.
    EXPECT_EQ(ZmgStoredGumballSize(folder), "40") << "the gumball size 40 was not kept";
    EXPECT_TRUE(QFile::exists(folder + "/options.txt")) << "the options were not exported";
    QFile second(folder + "/second.zhm");
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    second.write("!ZorOptions\ndialog OK\n");
    second.close();
    QProcess zorhost;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("APPDATA", folder + "/appdata");
    zorhost.setProcessEnvironment(env);
    zorhost.setWorkingDirectory(folder);
    zorhost.start(ZH_ZORHOST_EXE, {"--plugin", ZH_ORVANE_PLUGIN, "--script", folder + "/second.zhm",
                                   "--exit-after-script", folder + "/post-on-floor.zh3dm"});
    ASSERT_TRUE(zorhost.waitForFinished(120000));
    EXPECT_EQ(zorhost.exitCode(), 0) << zorhost.readAllStandardError().toStdString();
    EXPECT_EQ(ZmgStoredGumballSize(folder), "40") << "a second start lost the gumball size 40";

    for (const std::string& name : run.shots) {
        const QImage picture =
            QImage(folder + "/shots/" + QString::fromStdString(name) + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull()) << "no picture " << name;
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(picture, name.c_str()));
    }
    // The list shown again after the reopen turns the view back to the
    // camera it was captured from: the post and the floor where they were
    // (the sections and the mirrored post, made later, show beside them).
    // The reopened model shows its stored stripes, under which the objects
    // draw their edges but not their isocurves: those lines of the first
    // picture are the ones not dark again.
    const QImage shown = QImage(folder + "/shots/displaylist.png").convertToFormat(QImage::Format_RGB32);
    const QImage again = QImage(folder + "/shots/displaylist-reopened.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), again.size());
    int lines = 0, kept = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (qGray(shown.pixel(x, y)) > 60) continue;
            ++lines;
            kept += qGray(again.pixel(x, y)) <= 60;
        }
    }
    EXPECT_GT(lines, 500);
    EXPECT_GE(kept, lines * 90 / 100) << "of the " << lines << " dark pixels of the list's first picture " << kept
                                      << " are dark again after the reopen";
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
