// zorhost's window code and the plug-in in this process play the analyses'
// survival macro (testing/macros/analyses-survive.zhm) on
// parametric-inputs.zh3dm: a fillet, six analyses on it, undo, redo, a save
// and a reopen, a picture of the view after each step. The run must log
// nothing, and the pictures after the redo and after the reopen must show
// what the picture of the analyses made shows (the analyses and the
// highlight lines drawn again on the fillet), within the golden
// comparison's tolerance, the undone one not; the headless run
// (testing/e2e/AnalysesSurviveRunTest.cpp) measures the stored analyses'
// results and the highlight shading after the reopen. Without a display it
// fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

#include "ZorhostMacroRun.h"
#include "ZorhostWindowRun.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneGoldenImage.h"
#include "zorhost/Host.h"

namespace {

struct ZasRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::string figures;
};

ZasRun ZasRunTheMacro(const QString& folder)
{
    ZasRun run;
    const auto host = zorhost_test::ZwrStartHost(
        zorhost_test::ZwrRunOptions(folder, "parametric-inputs.zh3dm", ZH_ANALYSES_SURVIVE_MACRO), run.exitCode);
    if (!host) return run;
    std::function<void(CRhinoDoc&)> pending;
    const std::size_t logged = zh::InputLog().size();
    zorhost_test::ZmrListen(pending, [](CRhinoDoc*, const zh::InputItem&, const std::string&) {});
    run.exitCode = zorhost_test::ZmrPlayToEnd(*host, pending, logged,
                                              [&run](const std::string& fault) { run.faults.push_back(fault); });
    host->Shutdown();
    const auto shot = [&folder](const char* name) {
        return QImage(folder + "/shots/" + name + ".png").convertToFormat(QImage::Format_RGB32);
    };
    const QImage made = shot("analyses-made");
    if (made.isNull()) {
        run.faults.push_back("no picture of the analyses made");
        return run;
    }
    for (const char* name : {"analyses-redone", "analyses-reopened"}) {
        if (shot(name).isNull()) {
            run.faults.push_back(std::string("no picture ") + name);
            continue;
        }
        const orvane_golden::ImageDifference d = orvane_golden::CompareImages(shot(name), made);
        run.figures += std::string(name) + ": " + std::to_string(d.shareWithin * 100.0) + " % of the pixels as made\n";
        if (!d.PassesRule()) run.faults.push_back(std::string(name) + " differs from the picture of the analyses made");
    }
    if (orvane_golden::CompareImages(shot("analyses-undone"), made).PassesRule())
        run.faults.push_back("the undone fillet still shows its analyses");
    return run;
}

TEST(ZorhostAnalysesSurviveRun, TheAnalysesOfAFilletComeBackWithItsRedoAndAfterAReopenInZorhost)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--parametric-inputs", "parametric-inputs.zh3dm"));
    ZasRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZasRunTheMacro, run));
    const QString keep = qEnvironmentVariable("ORVANE_GOLDEN_OUT");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep + "/analyses-survive");
        for (const QString& picture : QDir(folder + "/shots").entryList({"*.png"})) {
            QFile::remove(keep + "/analyses-survive/" + picture);
            QFile::copy(folder + "/shots/" + picture, keep + "/analyses-survive/" + picture);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
