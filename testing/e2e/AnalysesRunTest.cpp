// The analyses' macro as a whole: it plays through its three models without
// a message, and the analysis model comes back from its save with the
// objects it had then (the curves and points the analyses made among them).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eAnalysesRun.h"

namespace {

using orvane_e2e::E2eReport;

[[noreturn]] void AnalysesWholeRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eAnalysesStart(plugIn, report, "orvane-e2e-analyses-");
    if (!doc) orvane_e2e::E2eFinish(report);
    const unsigned int serial = doc->RuntimeSerialNumber();
    std::map<std::string, std::string> beforeSave;
    bool checkedReopen = false;
    const size_t logStart = zh::InputLog().size();
    const bool clean = orvane_e2e::E2ePlayAnalyses([&](const std::string& item, CRhinoDoc* d) {
        if (!d) return;
        if (item.rfind("!_SaveAs", 0) == 0) beforeSave = orvane_test::ObjectBytes(*d);
        if (item == "screenshot reopened") {
            orvane_e2e::E2eCheckReopened(serial, beforeSave, beforeSave, report);
            checkedReopen = true;
        }
    });
    report.Check(clean, "the macro logged messages:\n" + orvane_e2e::E2eLogSince(logStart));
    report.Check(checkedReopen, "the macro did not reach the reopened model");
    orvane_e2e::E2eFinish(report);
}

TEST(AnalysesRun, TheMacroPlaysThroughItsThreeModelsAndTheAnalysisModelComesBackWhole)
{
    EXPECT_EXIT(AnalysesWholeRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
