// Parametric features that follow their inputs, played headless from
// testing/macros/parametric-features.zhm on parametric-inputs.zh3dm: ten
// feature commands on the hood, the side, the saddle's parabolas and the
// rail; the hood moved in place (the features on it follow at the next idle
// call, the curve offset on their intersection waits for the update); the
// offset edited through the explorer, undone and redone; the model saved and
// reopened and the extrapolation edited after the reopen; the side and a
// parabola deleted through the explorer and the deletions undone. At each
// checkpoint every feature is measured against its inputs apart from the
// operators (E2eParametricFeatures.h), and the feature tree, the command
// line and the explorer's lists are read back.
//
// The second run works with "UpdateAutomatic" off: a moved input moves
// nothing until the update command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/dialogs/RynFeatureManagerCmd.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eParametricFeatures.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;
using orvane_e2e::E2eReport;

// The features of the macro by their result's name.
const char* const kPfrFeatures[] = {"HevKrOffset.1",      "HevKrTransformation.1", "HevKrIntersection.1",
                                    "RynXCrvOffset.1",    "HevKrIsoCurve.1",       "HevKrXProjection.1",
                                    "HevKrSymmetry.1",    "HevKrXExtrapolation.1", "HevKrTrim.1",
                                    "HevKrXHFill.1",      "HevKrMorphing.1"};

// Goes from the name to the object in the document, from there to the feature info the object
// carries, and asks the manager for the definition behind it. The answer is null when no object
// has the name, so callers test it before they read a status or an input.
HevKrFeatureDefinition* PfrFeature(const CRhinoDoc& doc, const char* name)
{
    const CRhinoObject* object = orvane_e2e::PfNamed(doc, name);
    return object ? HevKrFeatureManager::Instance().FindFeature(HevKrFeatureInfo::FromObject(object).Get()) : nullptr;
}

// The object's bytes as the document stores them, by the object's name.
std::string PfrBytes(CRhinoDoc& doc, const char* name)
{
    const CRhinoObject* object = orvane_e2e::PfNamed(doc, name);
    if (object == nullptr) return "missing";
    // ObjectBytes answers the whole document as one map by object id, so the one object wanted is
    // picked out by its key below.
    const std::map<std::string, std::string> all = orvane_test::ObjectBytes(doc);
    std::string key;
    // The map's keys are the ids in lower case without dashes, so the id's text is brought to that
    // form first: "3F-B2" would become "3fb2". A key left in the other form would find nothing and
    // read as "missing".
    for (char c : orvane_test::IdText(object->ModelObjectId())) {
        if (c == '-') continue;
        key += static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    }
    const auto found = all.find(key);
    return found != all.end() ? found->second : "missing";
}

// Each feature's status and creation mode, "status/mode".
std::string PfrState(const CRhinoDoc& doc, const char* name)
{
    const HevKrFeatureDefinition* d = PfrFeature(doc, name);
    // A missing feature gives a text that can equal no "status/mode" pair, so a comparison with
    // the wanted state fails and the message names the reason, with no null to handle in the
    // callers.
    return d ? std::to_string(d->GetStatus()) + "/" + std::to_string(d->GetCreateFeatureMode()) : "no feature";
}

// Holds every name in kPfrFeatures to "0/4", status 0 in mode 4, save those listed in `unlike`,
// which carry their own wanted pair. With {"RynXCrvOffset.1", "1/4"} that curve offset must have
// status 1 and the other ten must still be "0/4"; an empty map asks "0/4" of all eleven.
void PfrExpectStates(const CRhinoDoc& doc, const std::string& when, const std::map<std::string, std::string>& unlike,
                     E2eReport& report)
{
    for (const char* name : kPfrFeatures) {
        const auto special = unlike.find(name);
        const std::string wanted = special != unlike.end() ? special->second : "0/4";
        report.Check(PfrState(doc, name) == wanted,
                     when + ": " + name + " is " + PfrState(doc, name) + " (status/mode), not " + wanted);
    }
}

// The running explorer's rows: name to (status text, update marker).
std::map<std::string, std::pair<std::string, bool>> PfrExplorerRows()
{
    std::map<std::string, std::pair<std::string, bool>> rows;
    // The explorer is found among the running commands by its type; a command of another type, or
    // an explorer without a dialog, gives a null group and is passed over. With no explorer
    // running the map comes back empty.
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(name);
        auto* explorer = dynamic_cast<RynFeatureManagerCmd*>(running.Get());
        HevKrParList* group = explorer && explorer->GetDialog() ? explorer->GetDialog()->GetParameterList() : nullptr;
        if (group == nullptr) continue;
        const auto value = [group](const char16_t* key) {
            return dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(key)).Get());
        };
        HevKrParUIValue* names = value(u"ObjectNameList");
        HevKrParUIValue* statuses = value(u"ObjectStatusList");
        HevKrParUIValue* updates = value(u"ObjectUpdatePushList");
        if (!names || !statuses || !updates) continue;
        const std::vector<HevKrWString> n = names->GetWStrings(), s = statuses->GetWStrings();
        const std::vector<bool> u = updates->GetBools();
        for (std::size_t i = 0; i < n.size(); ++i) {
            // The three lists belong together by index. Where the status or the update list is
            // shorter than the names, the row gets an empty text or a false marker rather than a
            // read past the end; two rows of one name leave the later one.
            rows[ToUtf8StdString(n[i])] = {i < s.size() ? ToUtf8StdString(s[i]) : "", i < u.size() && u[i]};
        }
    }
    return rows;
}

bool PfrPrinted(const std::u16string& text)
{
    // The text may stand anywhere within a printed line, and in any line printed since the texts
    // were last cleared, not just since the last checkpoint.
    for (const std::u16string& printed : zh::App::PrintedTexts()) {
        if (printed.find(text) != std::u16string::npos) return true;
    }
    return false;
}

// Turns one measurement into the run's two outputs: the figures are gathered in the caller's
// string whether or not they pass, and each fault becomes a failed check. A failed measurement
// therefore does not stop the run, and later checkpoints are still measured.
void PfrReportFigures(const orvane_e2e::PfReport& measured, E2eReport& report, std::string& figures)
{
    figures += measured.figures;
    for (const std::string& fault : measured.faults) report.Check(false, fault);
}

// Plays the macro and does the checking in the callback, where a screenshot item's name serves as
// the checkpoint's name. What a checkpoint leaves in `bytes` and `offsetSamples` is what later
// ones are compared with, so the macro's order matters: "made" comes before "moved", "extended"
// before the deletions. Both ways out end in E2eFinish, as the function must not return.
[[noreturn]] void PfrRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-parametric-features-",
                                                      "parametric-inputs.zh3dm", "--parametric-inputs");
    if (!opened) orvane_e2e::E2eFinish(report);
    orvane_e2e::E2eSetCreationMode(2, report);
    const std::string macro = orvane_e2e::E2eReadFile(ORVANE_E2E_PARAMETRIC_FEATURES_MACRO);
    report.Check(!macro.empty(), "no macro parametric-features.zhm");
    // Starts the command line's record afresh, so that the messages looked for at "deleted" can
    // only come from the macro.
    zh::App::ClearPrintedTexts();
    std::string figures;
    // By checkpoint, then by object name. Reading a checkpoint that has not been played creates
    // empty texts instead of failing, which is why the names reached are checked after the run.
    std::map<std::string, std::map<std::string, std::string>> bytes;
    std::map<std::string, std::string> beforeSave;
    int movedRecords = 0;
    std::vector<std::string> checkpoints;
    std::map<std::string, std::vector<ON_3dPoint>> offsetSamples;
    // Marks where the input log stands before the macro, so that a failure quotes only the lines
    // logged from here on.
    const std::size_t from = zh::InputLog().size();
    const bool clean = orvane_e2e::E2ePlay(macro, "parametric-features.zhm", [&](const zh::InputItem& item) {
        if (item.kind != zh::InputKind::Screenshot) return;
        // Asked anew for each item: the macro saves and reopens the model, after which the
        // document opened at the start need no longer be the active one.
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        if (doc == nullptr) return;
        const std::string& when = item.name;
        checkpoints.push_back(when);
        // These checkpoints only read the explorer's rows. They leave before the bytes, the
        // measurements and the offset samples are taken, so they add nothing that a later
        // comparison could use.
        if (when.rfind("explorer-", 0) == 0) {
            const auto rows = PfrExplorerRows();
            for (const char* name : kPfrFeatures) {
                const auto row = rows.find(name);
                if (row == rows.end()) continue;
                const HevKrFeatureDefinition* d = PfrFeature(*doc, name);
                // The marker must be set exactly when the status is not 0. A curve offset with
                // status 1 needs it, a feature with status 0 must not have it. Names without a row
                // are skipped here; where a row is required, rowSays reports its absence.
                report.Check(d != nullptr && row->second.second == (d->GetStatus() != 0),
                             when + ": the update marker of " + name + " does not say its status");
            }
            const auto rowSays = [&](const char* name, const std::string& text) {
                const auto row = rows.find(name);
                report.Check(row != rows.end() && row->second.first == text,
                             when + ": the explorer's status of " + name + " is \"" +
                                 (row != rows.end() ? row->second.first : std::string("no row")) + "\", not \"" +
                                 text + "\"");
            };
            if (when == "explorer-moved") rowSays("RynXCrvOffset.1", "Needs update");
            if (when == "explorer-reopened") {
                for (const char* name : kPfrFeatures) rowSays(name, "Up to date");
            }
            if (when == "explorer-side-deleted") {
                for (const char* name : {"HevKrIntersection.1", "HevKrTrim.1", "HevKrMorphing.1"})
                    rowSays(name, "No longer parametric: Side was deleted");
            }
            if (when == "explorer-curve-deleted") {
                rowSays("HevKrTransformation.1", "Rebuilt without SaddleY0");
                rowSays("HevKrXHFill.1", "No longer parametric: SaddleY0 was deleted");
            }
            return;
        }
        for (const char* name : kPfrFeatures) bytes[when][name] = PfrBytes(*doc, name);
        bytes[when]["Hood"] = PfrBytes(*doc, "Hood");
        // The number of undo steps once the hood has moved and its features have followed, kept as
        // the base for the two checkpoints after it.
        if (when == "moved") movedRecords = doc->UndoRecordCount();
        orvane_e2e::PfReport measured;
        orvane_e2e::PfCheck(*doc, when, measured);
        PfrReportFigures(measured, report, figures);
        if (when == "move-undone" || when == "move-redone") {
            // One step: the move and the features that followed it.
            const bool undone = when == "move-undone";
            // With 14 steps after the move, the undo must leave 13 and the redo 14 again. Had the
            // following features recorded a step of their own, a single undo would not bring both
            // them and the hood back, and the comparison of bytes below would show it.
            report.Check(doc->UndoRecordCount() == movedRecords + (undone ? -1 : 0),
                         when + ": " + std::to_string(doc->UndoRecordCount()) + " undo steps, the move left " +
                             std::to_string(movedRecords));
            const char* like = undone ? "made" : "moved";
            // The loop walks one checkpoint's map while the lookup may add to another's; std::map
            // keeps references valid through that. The hood's own bytes are among those compared,
            // so the input must return along with its features.
            for (const auto& [name, kept] : bytes[when]) {
                report.Check(kept == bytes[like][name], when + ": " + name + " is not as " + like);
            }
            PfrExpectStates(*doc, when, undone ? std::map<std::string, std::string>{}
                                               : std::map<std::string, std::string>{{"RynXCrvOffset.1", "1/4"}},
                            report);
        }
        if (when == "made" || when == "updated" || when == "edited" || when == "edit-undone" ||
            when == "edit-redone" || when == "extended" || when == "side-back") {
            PfrExpectStates(*doc, when, {}, report);
        }
        // The deletions are undone last first, so the curve is back before the side. The three
        // features that lost the side are still in mode 3, while the fill and the transformation,
        // which lost only SaddleY0, must be "0/4" again.
        if (when == "curve-back") {
            // The side is still deleted.
            PfrExpectStates(*doc, when,
                            {{"HevKrIntersection.1", "0/3"}, {"HevKrTrim.1", "0/3"}, {"HevKrMorphing.1", "0/3"}},
                            report);
        }
        offsetSamples[when] = orvane_e2e::PfFaceSamples(orvane_e2e::PfNamed(*doc, "HevKrOffset.1"));
        if (when == "moved") {
            // A hood moved 5 up gives the offset of the hood moved 5 up.
            const std::vector<ON_3dPoint>& a = offsetSamples["made"];
            const std::vector<ON_3dPoint>& b = offsetSamples["moved"];
            // Starts at 0 only when both sample sets are filled and equally long. Otherwise it
            // starts at 1e300, which the maximum below keeps, so samples that cannot be paired
            // never pass for a perfect fit. A sample first at (1, 2, 3) belongs at (1, 2, 8) after
            // the move.
            double worst = a.size() == b.size() && !a.empty() ? 0.0 : 1e300;
            for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
                worst = std::max(worst, b[i].DistanceTo(a[i] + ON_3dVector(0, 0, 5)));
            }
            orvane_e2e::PfReport moved;
            moved.Figure(when, "offset: largest distance from the first offset moved 5 up", worst, 1e-9);
            PfrReportFigures(moved, report, figures);
            // The features on the hood followed it; the curve offset waits
            // for its parent (one pass: "UpdateAll" is off).
            PfrExpectStates(*doc, when, {{"RynXCrvOffset.1", "1/4"}}, report);
            report.Check(bytes["moved"]["RynXCrvOffset.1"] == bytes["made"]["RynXCrvOffset.1"],
                         "moved: the waiting curve offset changed");
            // Changed bytes show only that a feature was rebuilt; whether it was rebuilt correctly
            // is for PfCheck above. Besides the waiting curve offset, the transformation and the
            // fill are left out of this list.
            for (const char* name : {"HevKrOffset.1", "HevKrIntersection.1", "HevKrIsoCurve.1", "HevKrXProjection.1",
                                     "HevKrSymmetry.1", "HevKrXExtrapolation.1", "HevKrTrim.1", "HevKrMorphing.1"}) {
                report.Check(bytes["moved"][name] != bytes["made"][name], std::string("moved: ") + name + " stayed");
            }
        }
        // Taken at the last checkpoint before "reopened", so the macro must change no object
        // between this one and the save. The maps are keyed by id, hence an object that returned
        // with the same bytes under a new id would fail too.
        if (when == "edit-redone") beforeSave = orvane_test::ObjectBytes(*doc);
        if (when == "reopened") {
            report.Check(orvane_test::ObjectBytes(*doc) == beforeSave, "reopened: the objects' ids or bytes differ");
            PfrExpectStates(*doc, when, {}, report);
            // The manager is one for the whole process and not part of the document. The count
            // therefore catches definitions that were lost in the reopen as well as any left over
            // from the closed model.
            report.Check(HevKrFeatureManager::Instance().GetDefinitions().size() == std::size(kPfrFeatures),
                         "reopened: " + std::to_string(HevKrFeatureManager::Instance().GetDefinitions().size()) +
                             " features");
            // The iso-curve's pick went into its position: no point is
            // picked, and the curve passes through the position.
            if (HevKrFeatureDefinition* iso = PfrFeature(*doc, "HevKrIsoCurve.1")) {
                const HevKrFeatureInput* point = HevKrFindFeatureInput(iso->GetParameterList(), u"Point");
                report.Check(point != nullptr && point->GetBRepAccessCount() == 0,
                             "reopened: the iso-curve still holds a picked point");
            }
        }
        if (when == "deleted") {
            // Four features lost an input they cannot do without and go to mode 3 with status 0:
            // nothing waits for an update. The transformation is not among them, as it is rebuilt
            // from its remaining inputs and stays "0/4".
            PfrExpectStates(*doc, when,
                            {{"HevKrIntersection.1", "0/3"}, {"HevKrTrim.1", "0/3"}, {"HevKrMorphing.1", "0/3"},
                             {"HevKrXHFill.1", "0/3"}},
                            report);
            // HevKrTransformation.1 is missing from this list on purpose of the case: it was
            // rebuilt without SaddleY0, so its bytes may differ from those at "extended".
            for (const char* name : {"HevKrIntersection.1", "HevKrTrim.1", "HevKrMorphing.1", "HevKrXHFill.1",
                                     "HevKrOffset.1", "RynXCrvOffset.1", "HevKrIsoCurve.1", "HevKrXProjection.1",
                                     "HevKrSymmetry.1", "HevKrXExtrapolation.1"}) {
                report.Check(bytes["deleted"][name] == bytes["extended"][name],
                             std::string("deleted: ") + name + " did not keep its geometry");
            }
            for (const char16_t* text :
                 {u"HevKrIntersection.1 is no longer parametric: Side was deleted. It keeps its geometry.",
                  u"HevKrTrim.1 is no longer parametric: Side was deleted. It keeps its geometry.",
                  u"HevKrMorphing.1 is no longer parametric: Side was deleted. It keeps its geometry.",
                  u"HevKrXHFill.1 is no longer parametric: SaddleY0 was deleted. It keeps its geometry.",
                  u"HevKrTransformation.1 was rebuilt without SaddleY0."}) {
                report.Check(PfrPrinted(text), "deleted: the command line does not say \"" +
                                                   ToUtf8StdString(HevKrWString(text)) + "\"");
            }
        }
        if (when == "curve-back" || when == "side-back") {
            report.Check(orvane_e2e::PfNamed(*doc, "SaddleY0") != nullptr, when + ": SaddleY0 did not come back");
            report.Check(bytes[when]["HevKrXHFill.1"] == bytes["extended"]["HevKrXHFill.1"],
                         when + ": the fill changed");
        }
        if (when == "side-back") {
            report.Check(orvane_e2e::PfNamed(*doc, "Side") != nullptr, "side-back: the side did not come back");
            // Here all eleven are compared, the transformation included: with both inputs back it
            // must have the very bytes it had before it was rebuilt without the curve.
            for (const char* name : kPfrFeatures) {
                report.Check(bytes["side-back"][name] == bytes["extended"][name],
                             std::string("side-back: ") + name + " is not as before the deletions");
            }
        }
    });
    report.Check(clean, "the macro logged:\n" + orvane_e2e::E2eLogSince(from));
    // The checks above hang on the names in the macro. If it stopped early or a screenshot were
    // renamed, they would simply not run, so a checkpoint from this list that was not reached is
    // itself a failure.
    for (const char* when : {"made", "moved", "move-undone", "move-redone", "updated", "edited", "edit-undone",
                             "edit-redone", "reopened", "extended", "deleted", "curve-back", "side-back"}) {
        report.Check(std::find(checkpoints.begin(), checkpoints.end(), when) != checkpoints.end(),
                     std::string("the macro never reached ") + when);
    }
    std::fprintf(stderr, "%s", figures.c_str());
    orvane_e2e::E2eFinish(report);
}

// "UpdateAutomatic" off: the moved input moves nothing until the update.
[[noreturn]] void PfrManualChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-parametric-manual-",
                                                      "parametric-inputs.zh3dm", "--parametric-inputs");
    if (!opened) orvane_e2e::E2eFinish(report);
    orvane_e2e::E2eSetCreationMode(2, report);
    const HevKrRefPtr<HevKrParUIValue> automatic =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"UpdateAutomatic"));
    report.Check(static_cast<bool>(automatic), "no option UpdateAutomatic");
    // Switched off before the macro is played, so that the move in it already meets the manual
    // mode. The next line asks the manager itself, since a changed option helps only if the
    // manager goes by it.
    if (automatic) automatic->SetBool(false);
    report.Check(!HevKrFeatureManager::Instance().IsAutomaticUpdate(), "the manager still updates automatically");
    const std::string macro = orvane_e2e::E2eReadFile(ORVANE_E2E_PARAMETRIC_MANUAL_MACRO);
    std::map<std::string, std::string> offsets;
    std::string figures;
    const std::size_t from = zh::InputLog().size();
    const bool clean = orvane_e2e::E2ePlay(macro, "parametric-manual-update.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        if (doc == nullptr) return;
        // This test stands before the screenshot filter because the state before the move is taken
        // at a script item, the one that calls ZorTransformation; after the filter it would never
        // be reached.
        if (item.kind == zh::InputKind::Script && item.text.find("ZorTransformation") != std::string::npos) {
            offsets["before"] = PfrBytes(*doc, "HevKrOffset.1");
        }
        if (item.kind != zh::InputKind::Screenshot) return;
        offsets[item.name] = PfrBytes(*doc, "HevKrOffset.1");
        const HevKrFeatureDefinition* d = PfrFeature(*doc, "HevKrOffset.1");
        if (item.name == "manual-moved") {
            // Status 1 is the waiting state. Together with the unchanged bytes checked after the
            // run, it shows that the move was noticed though nothing was rebuilt.
            report.Check(d != nullptr && d->GetStatus() == 1, "manual-moved: the offset is not waiting for the update");
        }
        if (item.name == "manual-updated") {
            report.Check(d != nullptr && d->GetStatus() == 0, "manual-updated: the offset is not up to date");
            // Measured as the main run measures it after the move.
            const Handle(Geom_BSplineSurface) hood = orvane_e2e::PfNetTwin(orvane_demo::ParametricHoodPoint, 5.0);
            double worst = 0.0;
            for (const ON_3dPoint& p : orvane_e2e::PfFaceSamples(orvane_e2e::PfNamed(*doc, "HevKrOffset.1"))) {
                // The error counts in both directions: a sample 5.1 or 4.9 from the hood is 0.1
                // off, within the 0.15 given below.
                worst = std::max(worst, std::fabs(orvane_e2e::PfDistance(p, hood) - 5.0));
            }
            orvane_e2e::PfReport measured;
            measured.Figure("manual-updated", "offset: largest error of the distance 5 to the moved hood", worst, 0.15);
            PfrReportFigures(measured, report, figures);
        }
    });
    report.Check(clean, "the macro logged:\n" + orvane_e2e::E2eLogSince(from));
    // If the macro never called ZorTransformation, "before" is empty and the first condition
    // fails; if "manual-moved" was never reached, its empty entry does not equal the filled one.
    report.Check(!offsets["before"].empty() && offsets["manual-moved"] == offsets["before"],
                 "the offset moved before the update");
    report.Check(offsets["manual-updated"] != offsets["before"], "the update left the offset where it was");
    std::fprintf(stderr, "%s", figures.c_str());
    orvane_e2e::E2eFinish(report);
}

// The run takes place in a child process and passes only if that exits with code 0. The feature
// manager, the options and the printed texts are shared by a whole process, so what this run
// leaves in them does not reach the other test.
TEST(ParametricFeaturesRun, FeaturesFollowMovedEditedAndDeletedInputsThroughUndoAndAReopen)
{
    EXPECT_EXIT(PfrRunChild(), ::testing::ExitedWithCode(0), "");
}

// Needs a child of its own, as it switches an option that the first run relies on being left
// alone.
TEST(ParametricFeaturesRun, WithoutAutomaticUpdateAMovedInputMovesNothingUntilTheUpdate)
{
    EXPECT_EXIT(PfrManualChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
