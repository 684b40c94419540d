// The quick analyses drawn on a running command's result, played headless
// from testing/macros/quick-analyses.zhm on post-on-floor.zh3dm with
// "QuickCurvatureLocalSwitch", "QuickGeoInfoLocalSwitch" and
// "QuickIsolinesLocalSwitch" written into the run's settings file before the
// plug-in loads: the fillet started, both supports picked, the picture taken
// while the command runs, the command cancelled. The run is a child process:
// the plug-in loads once per process, and reads its settings as it loads.
//
// Without goldens, from the recorded draw calls at the picture: the
// spans/order labels drawn are exactly those the NURBS forms of the result's
// faces give (the order for one span, else spans/order, per direction); the
// curvature spikes are drawn with the comb's display scale (the longest
// 87.5 long), those standing on the post's circles horizontal, radial and
// all of one length (a cylinder's curvature is 1/R everywhere); the same
// macro without the switches draws neither. The macro logs
// nothing and the cancel leaves the model's objects as they were (ids and
// bytes). The text golden is testing/golden/headless/quick-analyses.txt.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QProcess>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReadFile;
using orvane_e2e::E2eReport;
using orvane_e2e::E2eToolsPlugIn;

// One draw record of a screenshot's text: its kind, colour, text and points.
struct QarRecord {
    std::string kind;
    std::string color;
    std::string text;
    std::vector<ON_3dPoint> points;
};

// The records of the first pass (channel 512) of the recorded frame.
std::vector<QarRecord> QarFirstPassRecords(const std::string& shot)
{
    std::vector<QarRecord> records;
    std::istringstream lines(shot);
    std::string line;
    QarRecord* last = nullptr;
    while (std::getline(lines, line)) {
        if (line.rfind("  points ", 0) == 0) {
            if (!last) continue;
            std::istringstream words(line.substr(9));
            int n = 0;
            words >> n;
            for (int i = 0; i < n; ++i) {
                double x = 0, y = 0, z = 0;
                words >> x >> y >> z;
                last->points.emplace_back(x, y, z);
            }
            continue;
        }
        last = nullptr;
        if (line.find(" channel=512 ") == std::string::npos) continue;
        std::istringstream words(line);
        QarRecord record;
        std::string index;
        words >> index >> record.kind;
        const size_t color = line.find(" color=");
        if (color != std::string::npos) record.color = line.substr(color + 7, line.find(' ', color + 7) - color - 7);
        const size_t text = line.find(" text=\"");
        if (text != std::string::npos) record.text = line.substr(text + 7, line.find('"', text + 7) - text - 7);
        records.push_back(record);
        last = &records.back();
    }
    return records;
}

// The spans/order label of one parameter direction of a face's surface,
// from its NURBS form: the order alone for one span, else spans/order.
std::string QarSpansOrderLabel(const ON_NurbsSurface& nurbs, int dir)
{
    const int spans = nurbs.SpanCount(dir);
    const int order = nurbs.Order(dir);
    return std::string(dir == 0 ? " U" : " V") +
           (spans == 1 ? std::to_string(order) : std::to_string(spans) + "/" + std::to_string(order));
}

[[noreturn]] void QarRunChild(bool switchesOn)
{
    E2eReport report;
    const fs::path work = fs::temp_directory_path() /
                          ("orvane-e2e-quick-analyses-" + std::to_string(::getpid()) + (switchesOn ? "-on" : "-off"));
    fs::remove_all(work);
    orvane_e2e::E2eRemoveAtFinish(work);
    fs::create_directories(work / "appdata" / "ZorSettings");
    fs::create_directories(work / "shots");
    {
        std::ofstream settings(work / "appdata" / "ZorSettings" / "GlobalOptions.settings", std::ios::binary);
        settings << "HevKrFeatureCreationMode=\"2\"\r\n";
        if (switchesOn) {
            settings << "QuickCurvatureLocalSwitch=\"1\"\r\nQuickGeoInfoLocalSwitch=\"1\"\r\n"
                        "QuickIsolinesLocalSwitch=\"3\"\r\n";
        }
    }
    orvane_e2e::E2eKeepSettingsIn(work);
    ::unsetenv("ORVANE_LIGHT");
    fs::current_path(work);
    const fs::path model = work / "post-on-floor.zh3dm";
    {
        QProcess writer;
        writer.start(ORVANE_WRITE_DEMO, {"--post-on-floor", QString::fromStdString(model.string())});
        const bool finished = writer.waitForFinished(120000);
        report.Check(finished && writer.exitCode() == 0,
                     "the model writer failed: " + QString::fromUtf8(writer.readAllStandardError()).toStdString());
    }
    if (!report.text.empty()) E2eFinish(report);
    E2eToolsPlugIn plugIn;
    const zh::LoadedPlugIn& loaded = zh::LoadPlugIn(plugIn);
    report.Check(loaded.loaded, "the plug-in did not load: " + loaded.error);
    SetNlsFolder(HevKrWString((fs::path(ORVANE_E2E_RESOURCES) / "NlsFiles" / "english").u16string().c_str()));
    zh::DocumentFileReport openReport;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(model.u16string(), &openReport);
    report.Check(doc != nullptr && openReport.messages.empty(), "the model did not open cleanly");
    if (!doc) E2eFinish(report);
    zh::SetScreenshotFolder((work / "shots").string());
    const std::map<std::string, std::string> opened = orvane_test::ObjectBytes(*doc);
    const size_t logStart = zh::InputLog().size();
    const std::string macro = E2eReadFile(ORVANE_E2E_QUICK_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    // The running command's result at the picture: the labels its faces'
    // NURBS forms give.
    std::set<std::string> faceLabels;
    bool resultSeen = false;
    const bool clean = E2ePlay(macro, "quick-analyses.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d || zh::WriteMacroItem(item) != "screenshot quick-analyses") return;
        for (const CRhinoObject* o : orvane_e2e::E2eLiveObjects(*d)) {
            const std::string name = o->Attributes().Name().ToUtf8();
            if (name == "Floor" || name == "Post") continue;
            const ON_Brep* brep = ON_Brep::Cast(o->Geometry());
            if (!brep) continue;
            resultSeen = true;
            for (int f = 0; f < brep->m_F.Count(); ++f) {
                ON_NurbsSurface nurbs;
                const ON_Surface* surface = brep->m_F[f].SurfaceOf();
                if (surface && surface->GetNurbForm(nurbs)) {
                    faceLabels.insert(QarSpansOrderLabel(nurbs, 0));
                    faceLabels.insert(QarSpansOrderLabel(nurbs, 1));
                }
            }
        }
    });
    report.Check(clean, "the macro logged messages:\n" + E2eLogSince(logStart));
    CRhinoDoc* after = RhinoApp().ActiveDoc();
    report.Check(after != nullptr && orvane_test::ObjectBytes(*after) == opened,
                 "the cancelled command changed the model's objects");
    const std::string shot = E2eReadFile(work / "shots" / "quick-analyses.txt");
    report.Check(!shot.empty(), "no screenshot quick-analyses");
    const std::vector<QarRecord> records = QarFirstPassRecords(shot);
    std::set<std::string> drawnLabels;
    for (const QarRecord& r : records) {
        if (r.kind == "string" && (r.text.rfind(" U", 0) == 0 || r.text.rfind(" V", 0) == 0)) drawnLabels.insert(r.text);
    }
    // The curvature spikes, drawn with the comb's display scale: the longest
    // spike of the picture is 87.5 long, every other in proportion to its
    // curvature. Those standing on the post (a cylinder of radius R about z,
    // 0 <= z <= H) are horizontal, radial and, the post's curvature being
    // 1/R everywhere, all of one length on all its circles (the length of
    // the first spike found on it).
    constexpr double kR = orvane_demo::PostOnFloorLayout::kPostRadius;
    constexpr double kH = orvane_demo::PostOnFloorLayout::kPostHeight;
    constexpr double kLongest = 87.5;
    double longest = 0.0;
    double closedForm = -1.0;
    for (const QarRecord& r : records) {
        if (r.kind != "polyline" || r.points.size() != 2) continue;
        const double length = r.points[0].DistanceTo(r.points[1]);
        longest = std::max(longest, length);
        const ON_3dPoint& base = r.points[0];
        if (closedForm < 0.0 && length > 1e-9 && std::fabs(std::hypot(base.x, base.y) - kR) <= 1e-6 &&
            std::fabs(base.z - kH) <= 1e-9) {
            closedForm = length;
        }
    }
    std::map<long long, std::pair<int, int>> spikesByHeight;  // height in 1e-6: (spikes, closed-form spikes)
    for (const QarRecord& r : records) {
        if (r.kind != "polyline" || r.points.size() != 2) continue;
        const ON_3dPoint& base = r.points[0];
        const ON_3dPoint& tip = r.points[1];
        const double radius = std::hypot(base.x, base.y);
        if (std::fabs(radius - kR) > 1e-6 || base.z < -1e-9 || base.z > kH + 1e-9) continue;
        const ON_3dVector spike = tip - base;
        if (spike.Length() < 1e-9) continue;  // along the post's straight lines
        const ON_3dVector outward(base.x / radius, base.y / radius, 0.0);
        const bool exact = std::fabs(spike.Length() - closedForm) <= 1e-6 * closedForm &&
                           (spike - spike.Length() * outward).Length() <= 1e-6 * closedForm;
        auto& count = spikesByHeight[std::llround(base.z * 1e6)];
        ++count.first;
        if (exact) ++count.second;
    }
    if (switchesOn) {
        report.Check(resultSeen, "no command result in the document at the picture");
        std::string missing;
        for (const std::string& label : faceLabels) {
            if (drawnLabels.count(label) == 0) missing += " \"" + label + "\"";
        }
        std::string extra;
        for (const std::string& label : drawnLabels) {
            if (faceLabels.count(label) == 0) extra += " \"" + label + "\"";
        }
        report.Check(!faceLabels.empty() && missing.empty() && extra.empty(),
                     "the spans/order labels differ from the result's faces: missing" + missing + ", extra" + extra);
        // The post's circles: the heights with many spikes (a few at the
        // fillet's edge on the post belong to the fillet).
        int circles = 0;
        for (const auto& [height, count] : spikesByHeight) {
            if (count.first < 20) continue;
            ++circles;
            report.Check(count.second == count.first,
                         std::to_string(count.first - count.second) + " of " + std::to_string(count.first) +
                             " spikes on the post at z = " + std::to_string(height * 1e-6) +
                             " are not radial of the post's one length " + std::to_string(closedForm));
        }
        report.Check(circles >= 1, "no curvature spikes along a circle of the post");
        report.Check(closedForm > 0.0 && closedForm <= kLongest, "no spike on the post's top circle");
        report.Check(std::fabs(longest - kLongest) <= 1e-6 * kLongest,
                     "the longest spike is " + std::to_string(longest) + " long, not the display scale's 87.5");
    } else {
        report.Check(drawnLabels.empty() && spikesByHeight.empty(),
                     "without the switches the picture holds " + std::to_string(drawnLabels.size()) +
                         " spans/order labels and spikes on the post at " + std::to_string(spikesByHeight.size()) +
                         " heights");
    }
    if (switchesOn) {
        orvane_e2e::E2eCheckTextGoldens({"quick-analyses"}, work / "shots", ORVANE_E2E_GOLDEN_DIR,
                                        fs::path(ORVANE_E2E_OUT_DIR) / "quick-analyses", report);
    }
    E2eFinish(report);
}

TEST(QuickAnalysesRun, TheSwitchedOnAnalysesAreDrawnOnTheRunningCommandsResult)
{
    EXPECT_EXIT(QarRunChild(true), ::testing::ExitedWithCode(0), "");
}

TEST(QuickAnalysesRun, WithoutTheSwitchesNothingOfTheAnalysesIsDrawn)
{
    EXPECT_EXIT(QarRunChild(false), ::testing::ExitedWithCode(0), "");
}

}  // namespace
