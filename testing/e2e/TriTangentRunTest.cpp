// The full round on top of a rib from start to end, as a designer makes it,
// played headless from testing/macros/tritangent-fillet.zhm on rib.zh3dm
// (two walls tapering along y and the top between them): the fillet picked
// on both walls, the top picked into the dialog's third-surface box, undone
// and redone, saved, reopened and edited by a double click; then the stored
// round whose top is gone updated. The plug-in is linked into the program,
// so the checks read the document and the feature manager directly. The run
// is a child process: the plug-in loads once per process.
//
// The definition is checked input by input ("Surface1" WallA, "Surface2"
// WallB, "Surface3" Top), with its status and its continuities; the bytes
// of every object around the undo, the redo, the reopen and the edit. The
// result is measured against the balls that touch all three planes (see
// E2eRibRound.h) and the figures are printed with the run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QProcess>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/dialogs/RynFilletCmd.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "testing/e2e/E2eFacingPixel.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRibRound.h"
#include "testing/e2e/E2eRun.h"
#include "testing/e2e/checks/E2eFeatureChecks.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::E2eFacingPixel;
using orvane_e2e::E2eFilletObject;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLiveObjects;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2eMessageRecorder;
using orvane_e2e::E2eOnlyDefinition;
using orvane_e2e::E2eOutFolder;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReadFile;
using orvane_e2e::E2eReport;
using orvane_e2e::E2eRunningFillet;
using orvane_e2e::E2eToolsPlugIn;
using orvane_e2e::OnPlane;
using orvane_e2e::RibPlane;
using orvane_e2e::RibPlanes;

// The result against the balls: a valid fillet whose samples lie on the
// balls' envelope and reach the top with its normal, joined with both
// walls trimmed along their contact lines, the top not part of it. The
// figures are reported beside the run.
void CheckRound(const CRhinoObject& object, const std::string& when, E2eReport& report, std::string& figures)
{
    report.Check(object.Geometry() && object.Geometry()->IsValid(), when + ": the result is not valid");
    const orvane_e2e::RoundFigures m = orvane_e2e::MeasureRound(object);
    report.Check(m.points >= 100, when + ": only " + std::to_string(m.points) + " samples on the fillet");
    figures += orvane_e2e::RoundFigureLine(m, when);
    for (const std::string& fault : orvane_e2e::RoundFaults(m, when)) report.Check(false, fault);
}

// The name of the object each item of the definition's input references.
std::vector<std::string> InputNames(HevKrFeatureDefinition& d, const char16_t* input)
{
    std::vector<std::string> out;
    HevKrParList* list = d.GetParameterList();
    if (!list) return out;
    auto* in = dynamic_cast<HevKrFeatureInput*>(list->FindParameter(HevKrWString(input)).Get());
    if (!in) return out;
    for (const HevKrRefPtr<HevKrBRepAccess>& item : in->GetItems()) {
        const HevKrFeatureInfo* info = item ? item->GetFeatureInfo() : nullptr;
        const CRhinoObject* o = info ? info->GetObject() : nullptr;
        out.push_back(o ? o->Attributes().Name().ToUtf8() : std::string("?"));
    }
    return out;
}

// The one definition: a "HevKrXFillet" of status 0, continuity 1 on both
// sides, "Surface1" WallA, "Surface2" WallB, "Surface3" Top.
void CheckRoundDefinition(const std::string& when, E2eReport& report)
{
    HevKrFeatureDefinition* d = orvane_e2e::E2eOnlyFilletDefinition(when, report);
    if (!d) return;
    const std::pair<const char16_t*, const char*> inputs[] = {
        {u"Surface1", "WallA"}, {u"Surface2", "WallB"}, {u"Surface3", "Top"}};
    for (const auto& [input, name] : inputs) {
        const std::vector<std::string> names = InputNames(*d, input);
        std::string all;
        for (const std::string& n : names) all += "[" + n + "]";
        report.Check(names.size() == 1 && names[0] == name,
                     when + ": " + zh::Utf16ToUtf8(input) + " holds " + all + ", not " + name);
    }
    if (HevKrParList* list = d->GetParameterList()) {
        for (const char16_t* c : {u"Continuity", u"Continuity2"}) {
            report.Check(list->GetInt(HevKrWString(c)) == 1,
                         when + ": " + zh::Utf16ToUtf8(c) + " " + std::to_string(list->GetInt(HevKrWString(c))));
        }
    }
}

// A pixel of the active view showing a curved face of the fillet, facing
// the camera best.
bool RoundPixel(const CRhinoView& view, const CRhinoObject& fillet, int& x, int& y)
{
    const ON_Viewport& vp = view.ActiveViewport().VP();
    const orvane_e2e::E2eViewPixels pixels(vp);
    const ON_Brep* brep = ON_Brep::Cast(fillet.Geometry());
    if (!pixels.projects || !brep) return false;
    const std::vector<RibPlane> planes = RibPlanes();
    return E2eFacingPixel(
        vp, *brep,
        [&](const ON_Surface& s) { return !OnPlane(s, planes[0]) && !OnPlane(s, planes[1]) && !OnPlane(s, planes[2]); },
        [&](const ON_3dPoint& p, int& px, int& py) { return pixels.Pixel(p, px, py); }, x, y);
}

const CRhinoObject* RibNamed(const CRhinoDoc& doc, const char* name)
{
    for (const CRhinoObject* o : E2eLiveObjects(doc)) {
        if (o->Attributes().Name().ToUtf8() == name) return o;
    }
    return nullptr;
}

// The whole run in one child: the rib written into a fresh folder, the
// plug-in loaded with parametric features, the macro played with the checks
// after its items, the double-click edit after the reopen, then the stored
// fillet whose third surface is gone.
[[noreturn]] void TriTangentRunChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-rib-", "rib.zh3dm", "--rib");
    if (!opened) E2eFinish(report);
    orvane_e2e::E2eParametricFeaturesWithDoubleClick(report);
    if (!report.text.empty()) E2eFinish(report);
    E2eMessageRecorder messages;

    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened);
    std::map<std::string, std::string> afterRound, beforeSave;
    std::string figures, roundId;
    const size_t logStart = zh::InputLog().size();
    const std::string macro = E2eReadFile(ORVANE_E2E_TRITANGENT_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    const int stepsBefore = opened->UndoRecordCount();
    CRhinoDoc* reopened = nullptr;
    const bool clean = E2ePlay(macro, "tritangent-fillet.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        const std::string what = zh::WriteMacroItem(item);
        if (what == "screenshot fullround") {
            afterRound = orvane_test::ObjectBytes(*d);
            report.Check(d->UndoRecordCount() == stepsBefore + 1,
                         "the full round left " + std::to_string(d->UndoRecordCount() - stepsBefore) + " undo steps");
            CheckRoundDefinition("after OK", report);
            report.Check(messages.Count("TriTangentFilletNotPossible") == 0, "the full round was not possible");
            // Both trim options are on: the top the round replaces is hidden.
            const CRhinoObject* top = RibNamed(*d, "Top");
            report.Check(top != nullptr, "no top after OK");
            report.Check(!top || !top->IsVisible(), "the top is not hidden after OK");
            const CRhinoObject* round = E2eFilletObject();
            report.Check(round != nullptr, "after OK: no result object");
            if (round) {
                roundId = orvane_test::IdText(round->ModelObjectId());
                CheckRound(*round, "after OK", report, figures);
            }
        } else if (what == "!_Undo") {
            report.Check(orvane_test::ObjectBytes(*d) == before,
                         "one undo does not give back every object's bytes from before the command");
            report.Check(HevKrFeatureManager::Instance().GetDefinitions().empty(),
                         "one undo leaves a definition in the feature manager");
            for (const char* name : {"WallA", "WallB", "Top"}) {
                const CRhinoObject* o = RibNamed(*d, name);
                report.Check(o && o->IsVisible(), std::string(name) + " is not shown after the undo");
            }
        } else if (what == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*d) == afterRound, "one redo does not bring back the ids and bytes");
            CheckRoundDefinition("after the redo", report);
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*d);
        } else if (what.rfind("!_Open", 0) == 0) {
            reopened = d;
        }
    });
    orvane_e2e::E2eCheckPlayedAndReopened(clean, logStart, opened, reopened, report);

    // The reopened full round: as saved, and editable by a double click.
    report.Check(orvane_test::ObjectBytes(*reopened) == beforeSave, "the reopened objects' ids or bytes differ");
    CheckRoundDefinition("after the reopen", report);
    const CRhinoObject* round = E2eFilletObject();
    report.Check(round && orvane_test::IdText(round->ModelObjectId()) == roundId, "the full round's id changed");
    if (round) {
        reopened->UnselectAll();
        int x = 0, y = 0;
        report.Check(RoundPixel(*reopened->ActiveView(), *round, x, y), "no pixel of the view shows the full round");
        orvane_e2e::E2eDoubleClickStartsAnEdit(x, y, report);
        const std::map<std::string, std::string> beforeEdit = orvane_test::ObjectBytes(*reopened);
        const int steps = reopened->UndoRecordCount();
        const int warned = messages.Count("TriTangentFilletWrongContinuity");
        size_t from = zh::InputLog().size();
        report.Check(E2ePlay("set Continuity=2\ndialog OK\nanswer OK\n", "edit.zhm", nullptr),
                     "the edit logged:\n" + E2eLogSince(from));
        report.Check(messages.Count("TriTangentFilletWrongContinuity") > warned,
                     "continuity 2 on a full round gave no warning");
        CheckRoundDefinition("after the edit", report);
        report.Check(reopened->UndoRecordCount() == steps + 1,
                     "the edit left " + std::to_string(reopened->UndoRecordCount() - steps) + " undo steps");
        if (const CRhinoObject* edited = E2eFilletObject()) CheckRound(*edited, "after the edit", report, figures);
        report.Check(E2ePlay("!_Undo\n", "edit.zhm", nullptr), "the undo of the edit logged");
        report.Check(orvane_test::ObjectBytes(*reopened) == beforeEdit, "one undo does not give back the bytes before the edit");
    }

    // A stored full round whose third surface is gone: the top deleted while
    // nobody watched the document, so the stored reference still names it,
    // and the file saved. Reopened, the update answers an internal error and
    // keeps the old result.
    {
        const CRhinoObject* top = RibNamed(*reopened, "Top");
        report.Check(top != nullptr, "no top to delete");
        if (top) {
            HevKrDocumentEventWatcher::Instance().Stop();
            const bool deleted = reopened->DeleteObject(CRhinoObjRef(top));
            HevKrDocumentEventWatcher::Instance().Start();
            HevKrFeatureManager::Instance().SubscribeToWatcher();
            report.Check(deleted, "the top could not be deleted");
        }
        const size_t from = zh::InputLog().size();
        report.Check(E2ePlay("!_SaveAs rib-no-top.zh3dm\n!_Open rib-no-top.zh3dm\n", "no-top.zhm", nullptr),
                     "the save and reopen without the top logged:\n" + E2eLogSince(from));
        CRhinoDoc* last = RhinoApp().ActiveDoc();
        HevKrFeatureDefinition* d = E2eOnlyDefinition();
        report.Check(last && d && d->GetResult() && d->GetResult()->GetObject(), "no stored full round without the top");
        if (last && d && d->GetResult() && d->GetResult()->GetObject()) {
            report.Check(RibNamed(*last, "Top") == nullptr, "the top came back");
            const ON_UUID kept = d->GetResult()->GetObject()->ModelObjectId();
            const std::map<std::string, std::string> stored = orvane_test::ObjectBytes(*last);
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            d->SetStatus(1);
            HevKrFeatureManager::Instance().UpdateFeature(d);
            bool internal = false;
            std::string queued;
            for (int i = 0; i < HevKrErrorMsgHandler::Instance()->GetMessageCount(); ++i) {
                const std::string id = HevKrErrorMsgHandler::Instance()->GetMessage(i)->GetId();
                internal = internal || id == "InternalError";
                queued += "[" + id + "]";
            }
            report.Check(internal, "the update without the top is no internal error: " + queued);
            report.Check(d->GetStatus() != 0, "the update without the top answers status 0");
            bool keptLive = false;
            for (const CRhinoObject* o : E2eLiveObjects(*last)) keptLive = keptLive || o->ModelObjectId() == kept;
            report.Check(keptLive, "the old result is gone after the failed update");
            report.Check(orvane_test::ObjectBytes(*last) == stored, "the failed update changed the document");
        }
    }
    std::fprintf(stderr, "%s", figures.c_str());
    // The picture of the full round against its golden.
    orvane_e2e::E2eCheckTextGoldens({"fullround"}, fs::current_path() / "shots", ORVANE_E2E_GOLDEN_DIR, E2eOutFolder(),
                                    report);
    E2eFinish(report);
}

TEST(TriTangentRun, TheMacroMakesTheFullRoundUndoesSavesReopensAndEditsIt)
{
    EXPECT_EXIT(TriTangentRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
