// The stored adapter from start to end, played headless from
// testing/macros/adapter-reopen.zhm on adapter.zh3dm (two planes meeting
// along x, the two fillet features' rounds of radius 5 and 8 along their
// edge, and an adapter over both stored before it was ever built): opened,
// the adapter recreated from its stored definition by the plug-in's feature
// creator; updated, the adapter built through its topology operator in one
// undo step; saved and reopened as built. The plug-in is linked into the
// program, so the checks read the document and the feature manager directly.
// The run is a child process: the plug-in loads once per process.
//
// The built adapter is measured against the closed forms of its neighbours
// (E2eAdapterFill.h): the fill between the cuts meets both rounds and both
// planes within the adapter's approximation and normal tolerances. Then a
// stored adapter whose wall is gone: its update answers "InconsistentData"
// and keeps the earlier result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "features/surface/RynAdapterOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eAdapterFill.h"
#include "testing/e2e/E2eFeatureDefinitions.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::E2eDefinitionsOfType;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLiveObjects;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReadFile;
using orvane_e2e::E2eReport;
using orvane_e2e::E2eResultObject;
using orvane_e2e::E2eToolsPlugIn;

// The one adapter definition, recreated as the adapter operator with its
// stored tolerances; null (a fault) otherwise.
HevKrFeatureDefinition* AdrAdapter(const std::string& when, E2eReport& report)
{
    const std::vector<HevKrFeatureDefinition*> adapters = E2eDefinitionsOfType(u"HevKrAdapter");
    report.Check(HevKrFeatureManager::Instance().GetDefinitions().size() == 3,
                 when + ": " + std::to_string(HevKrFeatureManager::Instance().GetDefinitions().size()) + " definitions");
    report.Check(E2eDefinitionsOfType(u"HevKrXFillet").size() == 2, when + ": not two fillet definitions");
    report.Check(adapters.size() == 1, when + ": " + std::to_string(adapters.size()) + " adapter definitions");
    if (adapters.size() != 1) return nullptr;
    HevKrFeatureDefinition* d = adapters[0];
    report.Check(d->GetOperator() && HevKrIsA<RynAdapterOperator>(d->GetOperator().Get()),
                 when + ": the adapter is not recreated as the adapter operator");
    HevKrParList* list = d->GetParameterList();
    report.Check(list != nullptr, when + ": the adapter has no parameters");
    if (list) {
        report.Check(std::fabs(list->GetDouble(HevKrWString(u"ApproxTolerance")) - orvane_e2e::kAdrFit) <= 1e-12,
                     when + ": ApproxTolerance " + std::to_string(list->GetDouble(HevKrWString(u"ApproxTolerance"))));
        report.Check(std::fabs(list->GetDouble(HevKrWString(u"NewNormalTolerance")) - orvane_e2e::kAdrNormal) <= 1e-10,
                     when + ": NewNormalTolerance " +
                         std::to_string(list->GetDouble(HevKrWString(u"NewNormalTolerance"))));
    }
    return d;
}

// The built adapter: status 0, a valid body whose fill meets its neighbours.
void AdrCheckBuilt(HevKrFeatureDefinition* d, const std::string& when, E2eReport& report, std::string& figures)
{
    if (!d) return;
    report.Check(d->GetStatus() == 0, when + ": the adapter's status is " + std::to_string(d->GetStatus()));
    const CRhinoObject* result = E2eResultObject(d);
    const ON_Brep* body = result ? ON_Brep::Cast(result->Geometry()) : nullptr;
    report.Check(body && body->IsValid(), when + ": the adapter has no valid result body");
    if (!body) return;
    const orvane_e2e::AdrFigures m = orvane_e2e::MeasureAdapterFill(*body);
    figures += orvane_e2e::AdrFigureLine(m, when);
    for (const std::string& fault : orvane_e2e::AdrFaults(m, when)) report.Check(false, fault);
}

const CRhinoObject* AdrNamed(const CRhinoDoc& doc, const char* name)
{
    for (const CRhinoObject* o : E2eLiveObjects(doc)) {
        if (o->Attributes().Name().ToUtf8() == name) return o;
    }
    return nullptr;
}

[[noreturn]] void AdapterReopenRunChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    orvane_e2e::E2eStartForStoredModel(plugIn, report, "orvane-adapter-reopen-", "--adapter", "adapter.zh3dm");

    std::map<std::string, std::string> stored, beforeSave;
    std::string figures, resultId;
    int steps = 0, filletTrim = -100, supportTrim = -100;
    CRhinoDoc* opened = nullptr;
    CRhinoDoc* reopened = nullptr;
    const size_t logStart = zh::InputLog().size();
    const std::string macro = E2eReadFile(ORVANE_E2E_ADAPTER_REOPEN_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    const bool clean = E2ePlay(macro, "adapter-reopen.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        const std::string what = zh::WriteMacroItem(item);
        if (what == "!_Open adapter.zh3dm") {
            opened = d;
            stored = orvane_test::ObjectBytes(*d);
            steps = d->UndoRecordCount();
            report.Check(stored.size() == 4, "the stored model holds " + std::to_string(stored.size()) + " objects");
            for (const char* name : {"Floor", "Wall", "Fillet.1", "Fillet.2"})
                report.Check(AdrNamed(*d, name) != nullptr, std::string("the stored model holds no ") + name);
            HevKrFeatureDefinition* adapter = AdrAdapter("after the open", report);
            report.Check(adapter && adapter->GetStatus() == 1, "the stored adapter is not waiting for its update");
            report.Check(E2eResultObject(adapter) == nullptr, "the stored adapter has a result before it was built");
        } else if (what == "!ZorUpdateAll") {
            orvane_e2e::E2eCheckUpdateInOneStep(*d, opened, steps, report);
            HevKrFeatureDefinition* adapter = AdrAdapter("after the update", report);
            AdrCheckBuilt(adapter, "after the update", report, figures);
            for (HevKrFeatureDefinition* fillet : E2eDefinitionsOfType(u"HevKrXFillet"))
                report.Check(fillet->GetStatus() == 0, "a fillet is not up to date after the update");
            if (const CRhinoObject* result = E2eResultObject(adapter))
                resultId = orvane_test::IdText(result->ModelObjectId());
            if (HevKrParList* list = adapter ? adapter->GetParameterList() : nullptr) {
                filletTrim = list->GetInt(HevKrWString(u"AdapterFilletTrimDone"));
                supportTrim = list->GetInt(HevKrWString(u"AdapterSuppTrimDone"));
            }
            const std::string queued = orvane_e2e::E2eQueuedMessageIds();
            report.Check(queued.find("[InconsistentData]") == std::string::npos &&
                             queued.find("[InternalError]") == std::string::npos,
                         "the update posted an error: " + queued);
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*d);
        } else if (what.rfind("!_Open adapter-updated", 0) == 0) {
            reopened = d;
        }
    });
    orvane_e2e::E2eCheckPlayedAndReopened(clean, logStart, opened, reopened, report);

    // The reopened adapter: as saved, built, with its result and its trim
    // reports; a second save writes the file's bytes again.
    report.Check(orvane_test::ObjectBytes(*reopened) == beforeSave, "the reopened objects' ids or bytes differ");
    HevKrFeatureDefinition* adapter = AdrAdapter("after the reopen", report);
    AdrCheckBuilt(adapter, "after the reopen", report, figures);
    const CRhinoObject* result = E2eResultObject(adapter);
    report.Check(result && orvane_test::IdText(result->ModelObjectId()) == resultId, "the adapter's result id changed");
    if (HevKrParList* list = adapter ? adapter->GetParameterList() : nullptr) {
        report.Check(list->GetInt(HevKrWString(u"AdapterFilletTrimDone")) == filletTrim &&
                         list->GetInt(HevKrWString(u"AdapterSuppTrimDone")) == supportTrim,
                     "the trim reports read back otherwise than the update left them");
    }
    orvane_e2e::E2eCheckWritesTheSavedFile(*reopened, fs::current_path() / "adapter-updated.zh3dm", report);

    // A stored adapter whose wall is gone: deleted while nobody watched the
    // document, so that the stored reference still names it, and the file
    // saved. Reopened, the update answers "InconsistentData" and keeps the
    // earlier result.
    {
        const CRhinoObject* wall = AdrNamed(*reopened, "Wall");
        report.Check(wall != nullptr, "no wall to delete");
        if (wall) {
            HevKrDocumentEventWatcher::Instance().Stop();
            const bool deleted = reopened->DeleteObject(CRhinoObjRef(wall));
            HevKrDocumentEventWatcher::Instance().Start();
            HevKrFeatureManager::Instance().SubscribeToWatcher();
            report.Check(deleted, "the wall could not be deleted");
        }
        const size_t from = zh::InputLog().size();
        report.Check(E2ePlay("!_SaveAs adapter-no-wall.zh3dm\n!_Open adapter-no-wall.zh3dm\n", "no-wall.zhm", nullptr),
                     "the save and reopen without the wall logged:\n" + E2eLogSince(from));
        CRhinoDoc* last = RhinoApp().ActiveDoc();
        const std::vector<HevKrFeatureDefinition*> adapters = E2eDefinitionsOfType(u"HevKrAdapter");
        HevKrFeatureDefinition* d = adapters.size() == 1 ? adapters[0] : nullptr;
        report.Check(last && E2eResultObject(d), "no stored adapter without the wall");
        if (last && E2eResultObject(d)) {
            report.Check(AdrNamed(*last, "Wall") == nullptr, "the wall came back");
            const ON_UUID kept = E2eResultObject(d)->ModelObjectId();
            const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*last);
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            d->SetStatus(1);
            HevKrFeatureManager::Instance().UpdateFeature(d);
            const std::string queued = orvane_e2e::E2eQueuedMessageIds();
            report.Check(queued.find("[InconsistentData]") != std::string::npos,
                         "the update without the wall posted no InconsistentData: " + queued);
            report.Check(d->GetStatus() != 0, "the update without the wall answers status 0");
            report.Check(E2eResultObject(d) && E2eResultObject(d)->ModelObjectId() == kept,
                         "the earlier result is gone after the failed update");
            report.Check(orvane_test::ObjectBytes(*last) == before, "the failed update changed the document");
        }
    }
    std::fprintf(stderr, "%s", figures.c_str());
    orvane_e2e::E2eCheckTextGoldens({"adapter-stored", "adapter-updated"}, fs::current_path() / "shots",
                                    ORVANE_E2E_GOLDEN_DIR, orvane_e2e::E2eOutFolder(), report);
    E2eFinish(report);
}

TEST(AdapterReopenRun, TheStoredAdapterIsRecreatedBuiltByTheUpdateSavedAndReopened)
{
    EXPECT_EXIT(AdapterReopenRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
