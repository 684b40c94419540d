// zorhost's window code and the plug-in in this process play the
// construction macro (testing/macros/construction.zhm) on post-on-floor.zh3dm
// as a person would: under xvfb-run with Mesa's software renderer, a
// 1024 x 768 window. The commands run on the headless dialog window (their
// Qt dialogs come later); the ruler is measured with the mouse and driven
// from its context menu. Checked from the document and the window:
//   - the trim writes into the floor: it keeps its UUID, the document holds
//     no extra object, one undo gives back every object's bytes;
//   - while the ruler's measuring handle is dragged, the view's frame shows
//     the distance from the ruler's origin (the middle of the model,
//     (0, 0, 30)) and the three coordinates along the view's axes, worked
//     out here with OpenCASCADE from the drag's pixels;
//   - "Hide" after "Model" keeps "Ruler3DType" true in the ruler's settings
//     file;
//   - the reopened objects have the ids and bytes of the save;
//   - the whole macro plays without a logged message.
// Every screenshot against its golden testing/golden/<name>.png. The
// headless run of the same macro measures the circles and the line. Without
// a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZorhostMacroRun.h"
#include "ZorhostWindowRun.h"
#include "host/services/tests/HostRulerMeasure.h"
#include "platform/host/display/zh_draw_text.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "zorhost/Host.h"

namespace {

const char* const kZcrSaved = "construction-saved.zh3dm";

struct ZcrRun {
    int exitCode = -1;
    std::vector<std::string> faults;
    std::vector<std::string> shots;
    std::string figures;
    bool measured = false, reopened = false;
};

std::size_t ZcrLiveCount(const CRhinoDoc& doc)
{
    std::size_t count = 0;
    for (const CRhinoObject* o : doc.ObjectTable()) count += o->IsDeleted() ? 0 : 1;
    return count;
}

bool ZcrHasId(const CRhinoDoc& doc, const ON_UUID& id)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->ModelObjectId() == id) return true;
    }
    return false;
}

// The numbers of the frame's "<number>mm" labels (the ruler's ticks read
// "<number> mm", with a space, and are not taken).
std::vector<double> ZcrMillimetreLabels(const std::string& frame)
{
    std::vector<double> out;
    for (std::size_t at = frame.find("mm"); at != std::string::npos; at = frame.find("mm", at + 2)) {
        std::size_t start = at;
        while (start > 0 && (std::isdigit(static_cast<unsigned char>(frame[start - 1])) || frame[start - 1] == '.' ||
                             frame[start - 1] == '-'))
            --start;
        if (start < at) out.push_back(std::atof(frame.substr(start, at - start).c_str()));
    }
    return out;
}

// The drag's pixels in the macro: the press on the ruler's vertical line and
// the last move, as the macro gives them.
constexpr int kZcrPressX = 256, kZcrPressY = 60, kZcrLastX = 279, kZcrLastY = 124;

void ZcrCheckMeasure(ZcrRun& run)
{
    CRhinoView* view = RhinoApp().ActiveView();
    if (!view) {
        run.faults.push_back("no view at the ruler's drag");
        return;
    }
    std::array<double, 4> expected{};
    if (!host_test::ExpectedRulerMeasure(*view, Krx3DPoint(0, 0, 30), kZcrPressX, kZcrPressY, kZcrLastX, kZcrLastY,
                                         expected)) {
        run.faults.push_back("the drag's cursor lines give no measurement");
        return;
    }
    const std::vector<double> shown = ZcrMillimetreLabels(zh::ViewFrameText(*view));
    char line[200];
    std::snprintf(line, sizeof line, "ruler: expected %.3f, %.3f, %.3f, %.3f; %zu labels shown\n", expected[0],
                  expected[1], expected[2], expected[3], shown.size());
    run.figures += line;
    for (double want : expected) {
        bool found = false;
        for (double value : shown) found = found || std::fabs(value - want) <= 0.005 + 1e-9;
        if (!found) run.faults.push_back("the ruler shows no label for " + std::to_string(want) + ": " + line);
    }
    run.measured = true;
}

ZcrRun ZcrRunTheMacro(const QString& folder)
{
    ZcrRun run;
    const std::unique_ptr<zorhost::Host> host = zorhost_test::ZwrStartHost(
        zorhost_test::ZwrRunOptions(folder, "post-on-floor.zh3dm", ZH_CONSTRUCTION_MACRO), run.exitCode);
    if (!host) return run;
    std::map<std::string, std::string> beforeTrim, afterTrim, beforeSave;
    std::size_t objectsBeforeTrim = 0;
    ON_UUID floorId = ON_nil_uuid;
    bool inTrim = false;
    std::function<void(CRhinoDoc&)> pending;
    zorhost_test::ZmrListen(pending, [&](CRhinoDoc* doc, const zh::InputItem& item, const std::string& what) {
        if (item.kind == zh::InputKind::Screenshot) run.shots.push_back(item.name);
        if (what == "!ZorTrim") {
            inTrim = true;
            beforeTrim = orvane_test::ObjectBytes(*doc);
            objectsBeforeTrim = ZcrLiveCount(*doc);
            for (const CRhinoObject* o : doc->ObjectTable()) {
                if (!o->IsDeleted() && o->Attributes().Name() == ON_wString(u"Floor")) floorId = o->ModelObjectId();
            }
        } else if (inTrim && what == "screenshot construction-floor-trimmed") {
            afterTrim = orvane_test::ObjectBytes(*doc);
            if (!ZcrHasId(*doc, floorId)) run.faults.push_back("the trimmed floor lost its UUID");
            if (ZcrLiveCount(*doc) != objectsBeforeTrim)
                run.faults.push_back("the trim left " + std::to_string(ZcrLiveCount(*doc)) + " objects, not " +
                                     std::to_string(objectsBeforeTrim));
            if (afterTrim == beforeTrim) run.faults.push_back("the trim changed no object");
        } else if (inTrim && what == "!_Undo") {
            pending = zorhost_test::ZmrUndoCheck(beforeTrim, item.line, run.faults);
        } else if (inTrim && what == "!_Redo") {
            pending = zorhost_test::ZmrRedoCheck(beforeTrim, afterTrim, item.line, run.faults);
            inTrim = false;
        } else if (what == "screenshot construction-ruler-measure") {
            ZcrCheckMeasure(run);
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*doc);
        } else if (what == std::string("!_Open ") + kZcrSaved) {
            pending = zorhost_test::ZmrReopenCheck(*doc, beforeSave, kZcrSaved, run.reopened, run.faults,
                                                   [](CRhinoDoc&) {});
        }
    });
    const std::size_t logged = zh::InputLog().size();
    run.exitCode = zorhost_test::ZmrPlayToEnd(*host, pending, logged,
                                              [&](const std::string& fault) { run.faults.push_back(fault); });
    if (!run.measured) run.faults.push_back("the ruler's drag was not checked");
    if (!run.reopened) run.faults.push_back("the macro did not reopen the model");
    host->Shutdown();
    return run;
}

TEST(ZorhostConstructionRun, TheMacroPlaysInZorhostAndItsPicturesAreAsInTheGoldens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--post-on-floor", "post-on-floor.zh3dm"));
    ZcrRun run;
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPlayInFolder(folder, ZcrRunTheMacro, run));
    std::fprintf(stderr, "%s", run.figures.c_str());
    // The ruler's type is kept where the settings live (the run's folder).
    QFile settings(folder + "/appdata/ZorSettings/RynRuler.settings");
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << "no ruler settings file";
    EXPECT_NE(settings.readAll().toStdString().find("Ruler3DType=\"1\""), std::string::npos)
        << "the ruler's settings file does not keep the model type";
    const std::vector<std::string> expected = {"construction-offset",        "construction-floor-trimmed",
                                               "construction-ruler",         "construction-ruler-measure",
                                               "construction-ruler-model",   "construction-distance",
                                               "construction-saved-reopened"};
    EXPECT_EQ(run.shots, expected) << "the run did not take the macro's screenshots in its order";
    for (const std::string& shot : run.shots) {
        const QImage picture =
            QImage(folder + "/shots/" + QString::fromStdString(shot) + ".png").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull()) << "no picture " << shot;
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrCheckGolden(picture, shot.c_str()));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
