// A feature's result cut and the cut undone: the document is exactly as
// before the cut (the result back and shown, the inputs the feature hid
// hidden again, every object's bytes as they were), and redo cuts it again
// with the inputs shown: a fillet of the hood and the side of
// parametric-inputs.zh3dm in feature mode (its supports are hidden inputs).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eRun.h"

namespace {

using orvane_e2e::E2eReport;

// Returns the first live object whose UTF-8 name equals the argument exactly, or null. The caller
// only tests the pointer for null and doesn't keep it across a macro, which may replace the
// object.
const CRhinoObject* FcuNamed(const CRhinoDoc& doc, const std::string& name)
{
    for (const CRhinoObject* o : orvane_e2e::E2eLiveObjects(doc)) {
        if (o->Attributes().Name().ToUtf8() == name) return o;
    }
    return nullptr;
}

// Each live object's name and whether it is shown.
std::map<std::string, bool> FcuShown(const CRhinoDoc& doc)
{
    // Keyed by name, so live objects that share a name collapse into one entry and the last one
    // visited decides its flag. Comparing two of these maps tells objects apart only as far as
    // their names differ.
    std::map<std::string, bool> shown;
    for (const CRhinoObject* o : orvane_e2e::E2eLiveObjects(doc)) {
        shown[o->Attributes().Name().ToUtf8()] = o->IsVisible();
    }
    return shown;
}

// Each entry brings its own leading space, so callers append the text straight after a word or
// colon: {Hood: false, Side: true} gives " Hood (hidden) Side".
std::string FcuText(const std::map<std::string, bool>& shown)
{
    std::string out;
    for (const auto& entry : shown) out += " " + entry.first + (entry.second ? "" : " (hidden)");
    return out;
}

// Each way out goes through E2eFinish, which must not return: the null checks below rely on it to
// keep a null document from being used.
[[noreturn]] void FcuRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-feature-cut-",
                                                      "parametric-inputs.zh3dm", "--parametric-inputs");
    if (!opened) orvane_e2e::E2eFinish(report);
    orvane_e2e::E2eSetCreationMode(2, report);
    const std::size_t from = zh::InputLog().size();
    const bool made = orvane_e2e::E2ePlay("!ZorFillet\npick Hood face 0 at 50,20,7\nenter\n"
                                          "pick Side face 0 at 50,52,15\nenter\nset Radius=4\ndialog OK\n",
                                          "feature-cut.zhm", nullptr);
    report.Check(made, "the features logged:\n" + orvane_e2e::E2eLogSince(from));
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    report.Check(doc != nullptr, "no document");
    if (!doc) orvane_e2e::E2eFinish(report);
    // One row per feature to cut. A row with a single input leaves the second slot null, and the
    // loops skip it.
    const struct {
        const char* result;
        const char* inputs[2];
        bool inputsHidden;
    } cases[] = {{"HevKrXFillet.1", {"Hood", "Side"}, true}};
    for (const auto& c : cases) {
        const std::string result = c.result;
        report.Check(FcuNamed(*doc, result) != nullptr, "no " + result + " to cut");
        for (const char* input : c.inputs) {
            if (input == nullptr) continue;
            const std::map<std::string, bool> shown = FcuShown(*doc);
            const auto found = shown.find(input);
            // With inputsHidden true the flag must equal false, so Hood has to be present and
            // hidden; a missing input fails as well.
            report.Check(found != shown.end() && found->second == !c.inputsHidden,
                         result + ": the input " + input + " is not as the feature leaves it:" + FcuText(shown));
        }
        // Both snapshots have to be taken before the cut, as they are the reference for the undo
        // checks.
        const std::map<std::string, std::string> beforeBytes = orvane_test::ObjectBytes(*doc);
        const std::map<std::string, bool> beforeShown = FcuShown(*doc);
        const std::size_t at = zh::InputLog().size();
        const bool cut = orvane_e2e::E2ePlay("select " + result + "\n!_Cut\n", "feature-cut.zhm", nullptr);
        report.Check(cut, result + ": the cut logged:\n" + orvane_e2e::E2eLogSince(at));
        const std::map<std::string, bool> cutShown = FcuShown(*doc);
        // The map holds live objects whether shown or hidden, so a count of 0 means the result is
        // gone, not merely hidden.
        report.Check(cutShown.count(result) == 0, result + ": still there after the cut");
        for (const char* input : c.inputs) {
            if (input == nullptr) continue;
            // count comes first because at() throws on a missing name.
            report.Check(cutShown.count(input) && cutShown.at(input),
                         result + ": the cut does not show its input " + input + ":" + FcuText(cutShown));
        }
        const bool undone = orvane_e2e::E2ePlay("!_Undo\n", "feature-cut.zhm", nullptr);
        // Still reads from the position before the cut, so the message carries the cut's log lines
        // too.
        report.Check(undone, result + ": the undo logged:\n" + orvane_e2e::E2eLogSince(at));
        report.Check(FcuShown(*doc) == beforeShown,
                     result + ": after the undo" + FcuText(FcuShown(*doc)) + "\ninstead of" + FcuText(beforeShown));
        report.Check(orvane_test::ObjectBytes(*doc) == beforeBytes,
                     result + ": after the undo the objects are not as before the cut");
        const bool redone = orvane_e2e::E2ePlay("!_Redo\n", "feature-cut.zhm", nullptr);
        // cutShown, taken after the first cut, is the reference here: names and visibility must
        // match it.
        report.Check(redone && FcuShown(*doc) == cutShown,
                     result + ": after the redo" + FcuText(FcuShown(*doc)) + "\ninstead of" + FcuText(cutShown));
        // Takes the redone cut back, so a further row would start from the uncut model; the byte
        // comparison judges whether this undo worked.
        orvane_e2e::E2ePlay("!_Undo\n", "feature-cut.zhm", nullptr);
        report.Check(orvane_test::ObjectBytes(*doc) == beforeBytes,
                     result + ": after the second undo the objects are not as before the cut");
    }
    orvane_e2e::E2eFinish(report);
}

TEST(FeatureCutRun, UndoingTheCutOfAFeaturesResultGivesBackTheModelAsItWas)
{
    // The body runs in a child process, whose exit code carries the verdict back to the test.
    EXPECT_EXIT(FcuRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
