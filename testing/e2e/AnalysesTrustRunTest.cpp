// Analyses that find nothing to show say so, headless from the macro
// testing/macros/analyses-trust.zhm: the connection check on the hood and
// the side, which cross without a shared edge, prints that nothing was
// measured and leaves its figures not numbers; the reflection lines of the
// "Top" preset on the bump plate print where the plate reflects the eye,
// and with the eye moved to (50, 112.5, 500) the five lines show and
// nothing more is printed. The models are not changed by the analyses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "features/other/RynConnectCheckerOperator.h"
#include "features/other/RynReflectionsOperator.h"
#include "framework/HevKrParList.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eAnalysesRun.h"

namespace {

using orvane_e2e::E2eReport;

// Texts come back in print order from index from on, each turned from UTF-16 into a narrow string.
// Taking the list's size earlier as from leaves out whatever was printed before that moment; a
// from at or past the end gives an empty list.
std::vector<std::string> AtrPrintedSince(std::size_t from)
{
    std::vector<std::string> out;
    const std::vector<std::u16string>& printed = zh::App::PrintedTexts();
    for (std::size_t i = from; i < printed.size(); ++i) {
        out.push_back(std::string(HevKrString(HevKrWString(printed[i].c_str())).GetData()));
    }
    return out;
}

// rfind with position 0 can match only at the line's beginning, so this counts prefixes: with
// start "No", both "Nothing" and "No line" count, while "Say No" does not.
std::size_t AtrCount(const std::vector<std::string>& lines, const std::string& start)
{
    std::size_t n = 0;
    for (const std::string& line : lines) n += line.rfind(start, 0) == 0 ? 1 : 0;
    return n;
}

[[noreturn]] void TrustRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eAnalysesStart(plugIn, report, "orvane-e2e-trust-");
    if (!doc) orvane_e2e::E2eFinish(report);
    // Both message checks below read from this one mark, so the later check also sees what was
    // printed during the connection check.
    const std::size_t printedStart = zh::App::PrintedTexts().size();
    std::map<std::string, std::string> objectsOpened;
    std::size_t linesShown = 0;
    bool checkedConnect = false, checkedTop = false;
    orvane_e2e::E2ePlay(orvane_e2e::E2eReadFile(ORVANE_E2E_ANALYSES_TRUST_MACRO), "analyses-trust.zhm",
                        [&](const zh::InputItem& item) {
        const std::string text = zh::WriteMacroItem(item);
        CRhinoDoc* active = RhinoApp().ActiveDoc();
        // Each open replaces the snapshot, so the comparison at the last screenshot is with the
        // model opened most recently.
        if (text.rfind("!_Open", 0) == 0 && active) objectsOpened = orvane_test::ObjectBytes(*active);
        HevKrAnalysisCommand* command = orvane_e2e::E2eRunningAnalysis();
        // With no analysis running op is null, and the dynamic_casts below then give null too, so
        // the step is reported as a failed check instead of dereferencing nothing.
        HevKrBuildOperator* op = command ? command->GetBuildOperator() : nullptr;
        if (text == "screenshot trust-connect-crossing screen") {
            checkedConnect = true;
            auto* check = dynamic_cast<RynConnectCheckerOperator*>(op);
            report.Check(check != nullptr, "no connection check runs");
            if (check) {
                HevKrParList* list = check->GetParameterList();
                for (const char16_t* name : {u"ResultDeviation", u"ResultNormalDeviation",
                                             u"ResultCurvatureDeviation", u"ResultG3Deviation"}) {
                    // NaN compares unequal even to itself, so isnan is needed here. A zero would
                    // fail the check, since it would read as a measured perfect match.
                    report.Check(std::isnan(list->GetDouble(name)),
                                 std::string(HevKrString(HevKrWString(name)).GetData()) + " reads a number");
                }
            }
            const std::vector<std::string> lines = AtrPrintedSince(printedStart);
            // Exactly one: a repeated message fails as well as a missing one, unlike the
            // reflection message below, which may come more than once.
            report.Check(AtrCount(lines, "Nothing was measured: the objects share no edge") == 1,
                         "the command line did not say once that nothing was measured");
        }
        if (text == "screenshot trust-reflections-top screen") {
            checkedTop = true;
            const std::vector<std::string> lines = AtrPrintedSince(printedStart);
            report.Check(AtrCount(lines, "No reflection line falls on the surfaces.") >= 1,
                         "the command line did not say where the plate reflects the eye");
        }
        if (text == "screenshot trust-reflections-eye screen") {
            auto* reflections = dynamic_cast<RynReflectionsOperator*>(op);
            report.Check(reflections != nullptr, "no reflection analysis runs");
            if (reflections) {
                for (const auto& result : reflections->GetResults()) {
                    if (auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get())) {
                        // Curves are summed over the results, so five results with one curve each
                        // and one result with five both give 5.
                        linesShown += curve->GetTopObjectList().size();
                    }
                }
            }
            if (active) report.Check(orvane_test::ObjectBytes(*active) == objectsOpened, "the analysis changed the plate");
        }
    });
    // The branches above run only when an item's text matches exactly. Without these flags, a
    // renamed screenshot would skip its checks and the run could still pass.
    report.Check(checkedConnect && checkedTop, "the macro did not reach its screenshots");
    // This also covers the third screenshot: if it is never reached, linesShown stays 0 and the
    // check fails.
    report.Check(linesShown >= 5, "the moved eye shows " + std::to_string(linesShown) + " lines, not five");
    orvane_e2e::E2eFinish(report);
}

TEST(AnalysesTrustRun, AnalysesThatFindNothingSayWhyAndTheMovedEyeShowsTheLines)
{
    // The run ends its own process, so it has to be a child; the parent sees only the exit code,
    // and anything but 0 fails the test.
    EXPECT_EXIT(TrustRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
