// zorhost's window code and the plug-in in this process play the analyses
// macro (testing/macros/analyses.zhm) as a designer would: under xvfb-run
// with Mesa's software renderer, a 1024 x 768 window, on the three models the
// model writer puts into the run's folder (analysis-patches.zh3dm opened
// first, then post-on-floor.zh3dm and flat-middle.zh3dm as the macro opens
// them).
//
// The test follows the macro: it reads the names of the macro's screenshots
// from the macro itself, so a screenshot added to the macro is judged without
// a change here.
//   - Every screenshot against its golden testing/golden/analyses/<name>.png.
//   - Every command dialog shown when a screenshot is taken, grabbed with
//     QWidget::grab as it shows, against testing/golden/analyses/<name>-dialog.png.
//     At most one command dialog shows at a time.
//   - Pictures by the rule of every OpenGL test (testing/OrvaneGoldenImage.h);
//     a failed comparison leaves zorhost-analyses-<name>.actual.png and .diff.png
//     in ORVANE_GOLDEN_OUT. A golden in testing/golden/analyses/ that no
//     screenshot (or no dialog shown at one) of the macro matches fails too.
//   - The reopen: every model the macro saves and opens again holds its
//     objects with the ids and bytes they had at the save and its view draws
//     as it did just before the save (the stored analyses come back as they
//     showed); the analysis model must be among them.
//   - An undo leaves the objects as they were (analyses make no undo record).
//   - The whole macro plays without a logged message.
//
// Goldens are written only by hand, after a change meant to change the
// pictures (CI never writes them): from the build folder
//   ORVANE_UPDATE_GOLDENS=1 xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96"
//       zorhost/tests/zorhost_e2e_analyses_tests     (one command line)
// (or scripts/update-goldens.sh) writes every picture as its golden and
// removes the goldens of screenshots the macro no longer takes. Look at the
// new pictures and review the diff before committing them. Without a display
// the test fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ZorhostMacroRun.h"
#include "ZorhostWindowRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/OrvaneGoldenImage.h"
#include "zorhost/Host.h"

namespace {

const char* const kZanSaveAs = "!_SaveAs ";
const char* const kZanOpen = "!_Open ";

// A screenshot of the macro as the run took it: its name and the object
// name of the command dialog shown then (empty when none showed).
struct ZanShot {
    std::string name;
    std::string dialog;
};

struct ZanRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::vector<ZanShot> shots;
    std::string figures;
};

// The names of the macro's screenshots in the order it takes them; a line the
// reader rejects is a fault.
std::vector<std::string> ZanMacroScreenshots(std::vector<std::string>& faults)
{
    std::ifstream in(ZH_ANALYSES_MACRO, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) faults.push_back("cannot read the macro " ZH_ANALYSES_MACRO);
    const zh::MacroParseResult parsed = zh::ParseMacro(text.str(), "analyses.zhm");
    for (const std::string& message : parsed.messages) faults.push_back("the macro: " + message);
    std::vector<std::string> names;
    for (const zh::InputItem& item : parsed.items) {
        if (item.kind == zh::InputKind::Screenshot) names.push_back(item.name);
    }
    return names;
}

// The command dialogs (the plug-in's Qt dialogs, object names "CmdDlg...")
// showing now.
std::vector<QWidget*> ZanShownCommandDialogs()
{
    std::vector<QWidget*> shown;
    for (QWidget* w : QApplication::allWidgets()) {
        if (qobject_cast<QDialog*>(w) != nullptr && w->isVisible() && w->objectName().startsWith(QStringLiteral("CmdDlg"))) shown.push_back(w);
    }
    return shown;
}

QString ZanGoldenFolder()
{
    return QStringLiteral(ORVANE_GOLDEN_PNG_DIR "/analyses");
}

bool ZanUpdatingGoldens()
{
    return qEnvironmentVariableIntValue("ORVANE_UPDATE_GOLDENS") == 1;
}

// The picture against its golden <name>.png in testing/golden/analyses/;
// with ORVANE_UPDATE_GOLDENS=1 the picture is first written as the golden.
// Fatal failures (callers wrap the call in ASSERT_NO_FATAL_FAILURE).
void ZanCheckGolden(const QImage& image, const std::string& name)
{
    const QString golden = ZanGoldenFolder() + "/" + QString::fromStdString(name) + ".png";
    if (ZanUpdatingGoldens()) {
        ASSERT_TRUE(QDir().mkpath(ZanGoldenFolder()));
        ASSERT_TRUE(image.save(golden, "PNG")) << golden.toStdString();
        std::printf("golden written to %s\n", golden.toUtf8().constData());
    }
    const std::string mismatch =
        orvane_golden::CheckAgainstGolden(image, golden, QString::fromStdString("zorhost-analyses-" + name));
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

// A model the macro saved: the file, the document saved, its objects then,
// and whether the macro opened the file again.
struct ZanSave {
    std::string file;
    unsigned int serial = 0;
    std::map<std::string, std::string> objects;
    bool reopened = false;
};

// The test's own pictures of the view around the k-th save (not goldens).
QString ZanViewPicture(const QString& folder, std::size_t k, const char* when)
{
    return folder + "/shots/zan-view-" + when + "-" + QString::number(k) + ".png";
}

// The view just before the save against the reopened model's view, by the
// golden rule.
void ZanCompareViews(const QString& folder, std::size_t k, const std::string& file, ZanRun& run)
{
    const QImage before = QImage(ZanViewPicture(folder, k, "before-save")).convertToFormat(QImage::Format_RGB32);
    const QImage after = QImage(ZanViewPicture(folder, k, "after-reopen")).convertToFormat(QImage::Format_RGB32);
    if (before.isNull() || after.isNull()) {
        run.faults.push_back("no picture of the view before the save of " + file + " or after its reopen");
        return;
    }
    const orvane_golden::ImageDifference d = orvane_golden::CompareImages(before, after);
    if (d.PassesRule()) return;
    const QString out = orvane_golden::FailureFolder() + "/zorhost-analyses-reopened-view-" + QString::number(k);
    before.save(out + ".before-save.png");
    after.save(out + ".after-reopen.png");
    std::ostringstream s;
    s << "the reopened " << file << " draws otherwise than before its save: " << d.shareWithin * 100.0
      << " % of the pixels within " << orvane_golden::kChannelTolerance << ", mean difference " << d.mean
      << " (pictures " << out.toStdString() << ".*.png)";
    run.faults.push_back(s.str());
}

// Plays the macro. Every model it saves and opens again must come back with
// the objects' ids and bytes of the save and draw as before the save, the
// analysis model (opened first) among them; an undo leaves the objects as
// they were (analyses make no undo record).
ZanRun ZanRunTheMacro(const QString& folder)
{
    ZanRun run;
    const zorhost::HostOptions options =
        zorhost_test::ZwrRunOptions(folder, "analysis-patches.zh3dm", ZH_ANALYSES_MACRO);
    const std::unique_ptr<zorhost::Host> host = zorhost_test::ZwrStartHost(options, run.exitCode);
    if (!host) return run;
    bool sawDocument = false;
    bool madeCurves = false;
    unsigned int openedSerial = 0;
    std::vector<ZanSave> saves;
    std::function<void(CRhinoDoc&)> pending;
    auto takeView = [&](const QString& file) {
        std::string why;
        const QString name = QFileInfo(file).completeBaseName();
        if (!host->TakeViewScreenshot(name.toStdString(), why)) run.faults.push_back(name.toStdString() + ": " + why);
    };
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        if (!sawDocument) {
            sawDocument = true;
            openedSerial = doc->RuntimeSerialNumber();
        }
        if (item.kind == zh::InputKind::Screenshot) {
            ZanShot shot{item.name, std::string()};
            // What the items before changed is laid out and painted, as a
            // person would see it; clicks and keys stay out.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            const std::vector<QWidget*> dialogs = ZanShownCommandDialogs();
            if (dialogs.size() > 1) run.faults.push_back("at " + item.name + " more than one command dialog shows");
            if (!dialogs.empty()) {
                shot.dialog = dialogs.front()->objectName().toStdString();
                const QString file = folder + "/shots/" + QString::fromStdString(item.name) + "-dialog.png";
                if (!dialogs.front()->grab().save(file, "PNG"))
                    run.faults.push_back("cannot write " + file.toStdString());
            }
            run.figures += "screenshot " + item.name + (shot.dialog.empty() ? "" : " with " + shot.dialog) + "\n";
            run.shots.push_back(shot);
        } else if (what.rfind(kZanSaveAs, 0) == 0) {
            ZanSave save;
            save.file = what.substr(std::string(kZanSaveAs).size());
            save.serial = doc->RuntimeSerialNumber();
            save.objects = orvane_test::ObjectBytes(*doc);
            takeView(ZanViewPicture(folder, saves.size(), "before-save"));
            saves.push_back(save);
        } else if (what.rfind("set CreateCurves=", 0) == 0) {
            madeCurves = what != "set CreateCurves=false";
        } else if (what == "!_Undo") {
            // Analyses make no undo record: the undo leaves the objects,
            // unless it takes away the curves or points an analysis made.
            if (!madeCurves) {
                pending = [&, before = orvane_test::ObjectBytes(*doc), line = item.line](CRhinoDoc& after) {
                    if (orvane_test::ObjectBytes(after) != before)
                        run.faults.push_back("the undo of line " + std::to_string(line) + " changed the objects");
                };
            }
            madeCurves = false;
        } else if (what.rfind(kZanOpen, 0) == 0) {
            const std::string file = what.substr(std::string(kZanOpen).size());
            for (std::size_t k = saves.size(); k-- > 0;) {
                if (saves[k].file != file || saves[k].reopened) continue;
                saves[k].reopened = true;
                pending = [&, k](CRhinoDoc& reopened) {
                    if (reopened.RuntimeSerialNumber() == saves[k].serial) {
                        run.faults.push_back(saves[k].file + " was not opened as a new document");
                        return;
                    }
                    if (orvane_test::ObjectBytes(reopened) != saves[k].objects)
                        run.faults.push_back("the reopened " + saves[k].file + ": the objects' ids or bytes differ");
                    takeView(ZanViewPicture(folder, k, "after-reopen"));
                };
                break;
            }
        }
    });
    const std::size_t logged = zh::InputLog().size();
    run.exitCode = zorhost_test::ZmrPlayToEnd(*host, pending, logged,
                                              [&](const std::string& fault) { run.faults.push_back(fault); });
    if (!sawDocument) run.faults.push_back("no document while the macro played");
    bool analysisModelReopened = false;
    for (std::size_t k = 0; k < saves.size(); ++k) {
        if (!saves[k].reopened) {
            run.faults.push_back("the macro did not reopen " + saves[k].file);
            continue;
        }
        // The stored analyses draw again on the reopened analysis model; a
        // shading analysis is no part of the document and shows again only
        // when its command runs (the flat spots' section does so).
        if (saves[k].serial != openedSerial) continue;
        analysisModelReopened = true;
        ZanCompareViews(folder, k, saves[k].file, run);
    }
    if (!analysisModelReopened) run.faults.push_back("the macro did not save and reopen the analysis model");
    host->Shutdown();
    return run;
}

TEST(ZorhostAnalysesRun, EveryScreenshotAndEveryShownDialogIsAsInItsGoldenAndTheAnalysedModelReopens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--analysis-patches", "analysis-patches.zh3dm"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--post-on-floor", "post-on-floor.zh3dm"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--flat-middle", "flat-middle.zh3dm"));
    std::vector<std::string> macroFaults;
    const std::vector<std::string> names = ZanMacroScreenshots(macroFaults);
    for (const std::string& fault : macroFaults) ADD_FAILURE() << fault;
    ASSERT_FALSE(names.empty()) << "the macro takes no screenshot";

    ZanRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZanRunTheMacro, run));

    std::vector<std::string> taken;
    for (const ZanShot& shot : run.shots) taken.push_back(shot.name);
    EXPECT_EQ(taken, names) << "the run did not take the macro's screenshots in its order";
    std::set<QString> judged;
    for (const ZanShot& shot : run.shots) {
        const QString name = QString::fromStdString(shot.name);
        const QImage picture = QImage(folder + "/shots/" + name + ".png").convertToFormat(QImage::Format_RGB32);
        EXPECT_FALSE(picture.isNull()) << "no picture " << shot.name;
        if (!picture.isNull()) {
            ASSERT_NO_FATAL_FAILURE(ZanCheckGolden(picture, shot.name));
        }
        judged.insert(name + ".png");
        if (shot.dialog.empty()) continue;
        const QImage dialog = QImage(folder + "/shots/" + name + "-dialog.png").convertToFormat(QImage::Format_RGB32);
        EXPECT_FALSE(dialog.isNull()) << "no grab of " << shot.dialog << " at " << shot.name;
        if (!dialog.isNull()) {
            ASSERT_NO_FATAL_FAILURE(ZanCheckGolden(dialog, shot.name + "-dialog"));
        }
        judged.insert(name + "-dialog.png");
    }
    // Goldens of screenshots the macro no longer takes, or of dialogs no
    // longer shown at them: removed when the goldens are written anew, a
    // failure otherwise.
    const QStringList goldens = QDir(ZanGoldenFolder()).entryList({QStringLiteral("*.png")}, QDir::Files);
    for (const QString& golden : goldens) {
        if (judged.count(golden)) continue;
        if (ZanUpdatingGoldens()) {
            EXPECT_TRUE(QFile::remove(ZanGoldenFolder() + "/" + golden)) << golden.toStdString();
            std::printf("golden removed: %s\n", golden.toUtf8().constData());
        } else {
            ADD_FAILURE() << "the golden analyses/" << golden.toStdString()
                          << " belongs to no screenshot of the macro (or to no dialog shown at it)";
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
