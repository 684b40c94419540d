// The stored construction features from start to end, played headless from
// testing/macros/construction-update.zhm on construction-features.zh3dm:
// one stored feature of each construction operator, with its inputs, stored
// before it was ever built. Opened, every feature is recreated from its
// stored definition by the plug-in's creator; updated, all are built in one
// undo step; saved and reopened as built, and a second save writes the
// file's bytes again. The plug-in is linked into the program, so the checks
// read the document and the feature manager directly. The run is a child
// process: the plug-in loads once per process.
//
// Every result is measured apart from the operators (E2eConstructionFeatures.h:
// closed forms on the host's evaluation, OpenCASCADE's areas and validity);
// the converted patches besides by the kernel's global closest point on the
// input surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "host/plugin/RynCreators.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eConstructionFeatures.h"
#include "testing/e2e/E2eFeatureDefinitions.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRun.h"
#include "topology/HevKrONConversions.h"

namespace {

namespace fs = std::filesystem;

using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLiveObjects;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReadFile;
using orvane_e2e::E2eReport;
using orvane_e2e::E2eResultObject;
using orvane_e2e::E2eToolsPlugIn;

std::vector<orvane_demo::ConstructionFeatureTile> CurTiles()
{
    int count = 0;
    const orvane_demo::ConstructionFeatureTile* tiles = orvane_demo::ConstructionFeatureTiles(&count);
    return std::vector<orvane_demo::ConstructionFeatureTile>(tiles, tiles + count);
}

HevKrFeatureDefinition* CurDefinition(const orvane_demo::ConstructionFeatureTile& t)
{
    for (const auto& d : HevKrFeatureManager::Instance().GetDefinitions()) {
        if (d && d->GetTypeName() == HevKrWString(t.type)) return d.Get();
    }
    return nullptr;
}

// Every stored feature: its type and code the creator's, recreated as the
// creator's operator for that type; built (status 0, its result the one
// object of its tile) or waiting for its first update.
void CurCheckDefinitions(const CRhinoDoc& doc, bool built, const std::string& when, E2eReport& report)
{
    const std::vector<orvane_demo::ConstructionFeatureTile> tiles = CurTiles();
    report.Check(HevKrFeatureManager::Instance().GetDefinitions().size() == tiles.size(),
                 when + ": " + std::to_string(HevKrFeatureManager::Instance().GetDefinitions().size()) + " definitions");
    const std::map<std::string, std::vector<const CRhinoObject*>> results = orvane_e2e::CfmResults(doc);
    RynFeatureCreator creator;
    for (const auto& t : tiles) {
        const std::string at = when + ": " + t.name;
        HevKrFeatureDefinition* d = CurDefinition(t);
        report.Check(d != nullptr, at + " has no definition");
        if (!d) continue;
        report.Check(d->GetTypeName() == HevKrWString(t.type), at + " is stored with another type");
        report.Check(creator.GetTypeCode(HevKrWString(t.type)) == t.code, at + ": the creator's code differs");
        const HevKrRefPtr<HevKrBuildOperator> fresh = creator.CreateOperator(HevKrWString(t.type));
        report.Check(fresh && d->GetOperator() && d->GetOperator()->GetTypeDescriptor() == fresh->GetTypeDescriptor(),
                     at + " is not recreated as its creator's operator");
        if (built) {
            report.Check(d->GetStatus() == 0, at + ": status " + std::to_string(d->GetStatus()));
            const auto found = results.find(t.name);
            report.Check(found != results.end() && found->second.size() == 1 &&
                             found->second.front() == E2eResultObject(d),
                         at + ": the result is not the one object of its tile");
        } else {
            report.Check(d->GetStatus() == 1, at + " is not waiting for its update");
            report.Check(E2eResultObject(d) == nullptr, at + " has a result before it was built");
        }
    }
}

// The converted patches on the input surface: the largest distance of 9 x 9
// samples of each patch by the kernel's global closest point.
double CurConvertOff(const CRhinoDoc& doc)
{
    const ON_NurbsSurface* input = nullptr;
    for (const CRhinoObject* o : E2eLiveObjects(doc)) {
        if (o->Attributes().Name().ToUtf8() != "Convert.Sheet") continue;
        const ON_Brep* b = ON_Brep::Cast(o->Geometry());
        if (b && b->FaceCount() == 1) input = ON_NurbsSurface::Cast(b->Face(0)->SurfaceOf());
    }
    const auto results = orvane_e2e::CfmResults(doc);
    const auto found = results.find("Convert");
    if (!input || found == results.end() || found->second.size() != 1) return 1e300;
    const ON_Brep* brep = ON_Brep::Cast(found->second.front()->Geometry());
    if (!brep) return 1e300;
    HevKrRefPtr<KrxNurbsDiPar> source(ONNurbsSurfaceToDiPar(input));
    if (!source) return 1e300;
    double worst = 0.0;
    for (int f = 0; f < brep->FaceCount(); ++f) {
        const ON_Surface* s = brep->Face(f)->SurfaceOf();
        if (!s) return 1e300;
        const ON_Interval u = s->Domain(0), v = s->Domain(1);
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
                const ON_3dPoint p = s->PointAt(u[0] + (u[1] - u[0]) * i / 8, v[0] + (v[1] - v[0]) * j / 8);
                double foot[2] = {0.0, 0.0};
                worst = std::max(worst, source->ClosestPoint(Krx3DPoint(p.x, p.y, p.z), foot, false));
            }
    }
    return worst;
}

void CurCheckResults(const CRhinoDoc& doc, const std::string& when, E2eReport& report, std::string& figures)
{
    orvane_e2e::CfmReport measured;
    orvane_e2e::CfmCheckResults(doc, when, measured);
    const double off = CurConvertOff(doc);
    measured.Figure(when, "Convert", "off the input surface", off);
    report.Check(off < 1e-9, when + ": a converted patch leaves the input surface by " + std::to_string(off));
    for (const std::string& fault : measured.faults) report.Check(false, fault);
    figures += measured.figures;
}

[[noreturn]] void ConstructionUpdateRunChild()
{
    E2eReport report;
    E2eToolsPlugIn plugIn;
    orvane_e2e::E2eStartForStoredModel(plugIn, report, "orvane-construction-update-", "--construction-features",
                                       "construction-features.zh3dm");

    std::map<std::string, std::string> beforeSave;
    std::string figures;
    int steps = 0;
    size_t storedObjects = 0;
    CRhinoDoc* opened = nullptr;
    CRhinoDoc* reopened = nullptr;
    const size_t logStart = zh::InputLog().size();
    const std::string macro = E2eReadFile(ORVANE_E2E_CONSTRUCTION_UPDATE_MACRO);
    report.Check(!macro.empty(), "the macro cannot be read");
    const bool clean = E2ePlay(macro, "construction-update.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        if (!d) return;
        const std::string what = zh::WriteMacroItem(item);
        if (what == "!_Open construction-features.zh3dm") {
            opened = d;
            steps = d->UndoRecordCount();
            storedObjects = E2eLiveObjects(*d).size();
            for (const CRhinoObject* o : E2eLiveObjects(*d))
                report.Check(orvane_e2e::CfmIsInput(*o), "the stored model holds an object that is no input");
            CurCheckDefinitions(*d, false, "after the open", report);
        } else if (what == "!ZorUpdateAll") {
            orvane_e2e::E2eCheckUpdateInOneStep(*d, opened, steps, report);
            report.Check(E2eLiveObjects(*d).size() == storedObjects + CurTiles().size(),
                         "the update left " + std::to_string(E2eLiveObjects(*d).size()) + " objects");
            CurCheckDefinitions(*d, true, "after the update", report);
            CurCheckResults(*d, "after the update", report, figures);
            const std::string queued = orvane_e2e::E2eQueuedMessageIds();
            report.Check(queued.find("Error") == std::string::npos && queued.find("Inconsistent") == std::string::npos,
                         "the update posted an error: " + queued);
        } else if (what.rfind("!_SaveAs", 0) == 0) {
            beforeSave = orvane_test::ObjectBytes(*d);
        } else if (what.rfind("!_Open construction-features-updated", 0) == 0) {
            reopened = d;
        }
    });
    orvane_e2e::E2eCheckPlayedAndReopened(clean, logStart, opened, reopened, report);

    // The reopened features: as saved, built, with their results; a second
    // save writes the file's bytes again.
    report.Check(orvane_test::ObjectBytes(*reopened) == beforeSave, "the reopened objects' ids or bytes differ");
    CurCheckDefinitions(*reopened, true, "after the reopen", report);
    CurCheckResults(*reopened, "after the reopen", report, figures);
    orvane_e2e::E2eCheckWritesTheSavedFile(*reopened, fs::current_path() / "construction-features-updated.zh3dm",
                                           report);
    std::fprintf(stderr, "%s", figures.c_str());
    orvane_e2e::E2eCheckTextGoldens({"construction-features-updated"}, fs::current_path() / "shots", ORVANE_E2E_GOLDEN_DIR,
                                    orvane_e2e::E2eOutFolder(), report);
    E2eFinish(report);
}

TEST(ConstructionUpdateRun, TheStoredConstructionFeaturesAreBuiltByTheUpdateSavedAndReopened)
{
    EXPECT_EXIT(ConstructionUpdateRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
