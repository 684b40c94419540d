// A supplier's EDF file of a thousand surfaces imported through the import
// command and its dialog while a macro runs, headless: nobody is asked to
// wait, the progress goes to the command history as lines (reading, then
// creating, each tenth once, rising to 100 %), every record becomes one
// object in one undo step, which one undo takes back whole. The plug-in is
// linked into the program; the run is a child process (the plug-in loads
// once per process).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/e2e/E2eRun.h"

namespace {

using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReport;

constexpr int kEdfRunPatches = 1000;

// n bicubic patches of two by two spans, tiled.
void EdfRunWritePatches(const std::filesystem::path& path, int n)
{
    std::ofstream out(path, std::ios::binary);
    out << "HEA EDF Version XXXX.X.X.XXX\n";
    for (int i = 0; i < n; ++i) {
        out << "ENT CP\nNS=1\n4 \nNI=14\n4 4 2 2 3 3 5 5 4 1 4 4 1 4 \nNR=85\n0 2 0 2 0 1 2 0 1 2 ";
        for (int v = 0; v < 5; ++v)
            for (int u = 0; u < 5; ++u)
                out << 3.0 * (i % 40) + 0.5 * u << ' ' << 3.0 * (i / 40) + 0.5 * v << ' ' << 0.01 * ((u * v + i) % 7)
                    << ' ';
        out << "\n";
    }
}

// The percentages of the history lines that begin with the head, in order.
std::vector<int> EdfRunPercents(const std::vector<std::string>& lines, const std::string& head)
{
    std::vector<int> out;
    for (const std::string& line : lines) {
        if (line.rfind(head, 0) != 0) continue;
        int percent = -1;
        if (std::sscanf(line.c_str() + head.size(), " %d %%", &percent) == 1) out.push_back(percent);
    }
    return out;
}

[[noreturn]] void EdfImportRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    const std::filesystem::path work = orvane_e2e::E2eFreshFolder("orvane-e2e-edf-import-");
    orvane_e2e::E2eLoadPlugIn(plugIn, report);
    const std::filesystem::path file = work / "patches.edf";
    EdfRunWritePatches(file, kEdfRunPatches);
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    report.Check(doc != nullptr, "no document");
    if (!doc) E2eFinish(report);
    const int records = doc->UndoRecordCount();
    const std::size_t logStart = zh::InputLog().size();
    RhinoApp().CaptureCommandWindowPrint(true);
    const bool clean = E2ePlay("!ZorImportEDF\nset FileName=\"" + file.string() + "\"\ndialog OK\n", "edf-import.zhm",
                               nullptr);
    report.Check(clean, "the import logged:\n" + E2eLogSince(logStart));
    ON_ClassArray<ON_wString> printed;
    RhinoApp().CommandWindowCapturedStrings(printed);
    RhinoApp().CaptureCommandWindowPrint(false);
    std::vector<std::string> lines;
    std::string history;
    for (int i = 0; i < printed.Count(); ++i) {
        lines.push_back(printed[i].ToUtf8());
        history += "  " + lines.back();
    }
    const std::vector<int> reading = EdfRunPercents(lines, "EDF Import: Reading " + file.string());
    const std::vector<int> creating = EdfRunPercents(lines, "EDF Import: Creating objects from " + file.string());
    report.Check(!reading.empty() && reading.front() == 0, "no reading line from 0 %:\n" + history);
    report.Check(!creating.empty() && creating.back() == 100, "no creating line up to 100 %:\n" + history);
    // Under one label each line a tenth above the one before; the creating
    // lines go on from where reading ended.
    for (const std::vector<int>* stage : {&reading, &creating})
        for (std::size_t i = 1; i < stage->size(); ++i)
            report.Check((*stage)[i] / 10 > (*stage)[i - 1] / 10, "the progress lines do not rise a tenth each:\n" + history);
    report.Check(!reading.empty() && !creating.empty() && creating.front() >= reading.back(),
                 "the creating lines do not go on from the reading ones:\n" + history);
    int live = static_cast<int>(orvane_e2e::E2eLiveObjects(*doc).size());
    report.Check(live == kEdfRunPatches, std::to_string(live) + " objects imported, not " +
                                             std::to_string(kEdfRunPatches));
    report.Check(doc->UndoRecordCount() == records + 1,
                 "the import left " + std::to_string(doc->UndoRecordCount() - records) + " undo steps");
    report.Check(E2ePlay("!_Undo\n", "edf-import.zhm", nullptr), "the undo logged");
    live = static_cast<int>(orvane_e2e::E2eLiveObjects(*doc).size());
    report.Check(live == 0, "one undo left " + std::to_string(live) + " objects");
    E2eFinish(report);
}

TEST(EdfImportRun, AMacroImportWritesItsProgressLinesAndIsOneUndoStep)
{
    EXPECT_EXIT(EdfImportRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
