// A curve projected onto a scanned triangle mesh, as a designer does it on
// kernel-periphery.zh3dm, played headless from
// testing/macros/kernel-periphery.zhm: the guide projected onto the scan
// along the z axis through the projection command and its dialog, undone
// and redone, saved and reopened, and the reopened projection edited again
// (its dialog opens with the stored values) and confirmed. The plug-in is
// linked into the program, so the checks read the document and the feature
// manager directly. The run is a child process: the plug-in loads once per
// process.
//
// Measured apart from the projection's code: the result holds two pieces,
// every one of 40 samples of each within the projection's approximation
// tolerance plus the scan's chord error of the mesh (nearest points over
// every triangle), one piece ending and the other starting within 0.001 of
// the hole's rim seen along z. Every object's bytes around each undo and
// redo; one undo step per command and per edit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "operators/base/HevKrSTLOperatorSet.h"
#include "features/other/RynProjectionOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/KrxMeshBruteForce.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/demo/OrvaneKernelPeripheryModel.h"
#include "testing/e2e/E2eFeatureDefinitions.h"
#include "testing/e2e/E2eFilletRun.h"
#include "testing/e2e/E2eGolden.h"
#include "testing/e2e/E2eRun.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

using orvane_e2e::E2eDefinitionsOf;
using orvane_e2e::E2eFinish;
using orvane_e2e::E2eLogSince;
using orvane_e2e::E2ePlay;
using orvane_e2e::E2eReport;

// The scan of the document as the kernel's mesh; null without one.
HevKrRefPtr<KrxSTLModel> KpScan(const CRhinoDoc& doc)
{
    for (const CRhinoObject* o : orvane_e2e::E2eLiveObjects(doc)) {
        if (o->Attributes().Name().ToUtf8() != "Scan") continue;
        if (const ON_Mesh* mesh = ON_Mesh::Cast(o->Geometry())) return MakeSTLModelFromMesh(*mesh);
    }
    return HevKrRefPtr<KrxSTLModel>();
}

// The one projection, its two pieces on the scan and ending at the rim.
void KpCheckPieces(const CRhinoDoc& doc, const std::string& when, E2eReport& report, std::string& figures)
{
    HevKrFeatureDefinition* d =
        orvane_e2e::E2eOneUpToDate(E2eDefinitionsOf<RynProjectionOperator>(), "projection", when, report);
    if (!d || !d->GetResult()) {
        report.Check(false, when + ": the projection has no result");
        return;
    }
    const HevKrRefPtr<KrxSTLModel> scan = KpScan(doc);
    report.Check(static_cast<bool>(scan), when + ": no scan");
    HevKrRefPtr<HevKrTopObject> result = d->GetResult()->GetTopObject();
    auto* body = dynamic_cast<HevKrTopBody*>(result.Get());
    report.Check(body != nullptr, when + ": the projection's result is no body");
    if (!body || !scan) return;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    report.Check(edges.size() == 2, when + ": " + std::to_string(edges.size()) + " pieces, not 2");
    const ScanCylinder::Shape shape = orvane_demo::KernelPeripheryScanShape();
    const double tolerance = d->GetParameterList()->GetDouble(HevKrWString(u"ApproxTolerance"));
    const double bound = tolerance + ScanCylinder::ChordError(shape) + 1e-5;
    const ScanCylinder::Box rim = ScanCylinder::HoleBox(shape);
    double worst = 0.0;
    int rimEnds = 0;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) continue;
        double a = 0.0, b = 1.0;
        edge->GetDomain(a, b);
        for (int i = 0; i <= 40; ++i) {
            Krx3DPoint p, foot;
            edge->Evaluate(a + (b - a) * i / 40, p);
            worst = std::fmax(worst, MeshBruteForce::Nearest(*scan, p, foot));
        }
        Krx3DPoint s, e;
        edge->GetEndPoints(s, e);
        for (const Krx3DPoint& q : {s, e}) rimEnds += ScanCylinder::DistanceToRim(rim, q[0], q[1]) <= 0.001 ? 1 : 0;
    }
    report.Check(worst <= bound, when + ": a piece strays " + std::to_string(worst) + " from the scan");
    report.Check(rimEnds == 2, when + ": " + std::to_string(rimEnds) + " piece ends on the hole's rim, not 2");
    char line[160];
    std::snprintf(line, sizeof line, "%s: %zu pieces, largest distance from the scan %.6f (bound %.6f)\n", when.c_str(),
                  edges.size(), worst, bound);
    figures += line;
}

[[noreturn]] void KernelPeripheryRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* opened = orvane_e2e::E2eStartWithModel(plugIn, report, "orvane-e2e-kernel-periphery-",
                                                      "kernel-periphery.zh3dm", "--kernel-periphery");
    if (!opened) E2eFinish(report);
    orvane_e2e::E2eParametricFeatures(report);
    std::string figures;
    std::map<std::string, std::string> before = orvane_test::ObjectBytes(*opened), after, beforeSave;
    const int records = opened->UndoRecordCount();
    const unsigned int openedSerial = opened->RuntimeSerialNumber();
    const std::size_t logStart = zh::InputLog().size();
    const std::string macro = orvane_e2e::E2eReadFile(ORVANE_E2E_KERNEL_PERIPHERY_MACRO);
    report.Check(!macro.empty(), "the macro kernel-periphery.zhm cannot be read");
    const bool clean = E2ePlay(macro, "kernel-periphery.zhm", [&](const zh::InputItem& item) {
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        if (!doc) return;
        const std::string said = zh::WriteMacroItem(item);
        if (said == "dialog OK") {
            after = orvane_test::ObjectBytes(*doc);
            report.Check(doc->UndoRecordCount() == records + 1,
                         "the projection left " + std::to_string(doc->UndoRecordCount() - records) + " undo steps");
            report.Check(after != before, "the projection changed no object");
            KpCheckPieces(*doc, "after the projection", report, figures);
        } else if (said == "!_Undo") {
            report.Check(orvane_test::ObjectBytes(*doc) == before,
                         "one undo of the projection does not give back every object's bytes");
        } else if (said == "!_Redo") {
            report.Check(orvane_test::ObjectBytes(*doc) == after,
                         "one redo of the projection does not bring back the ids and bytes");
            KpCheckPieces(*doc, "after the redo", report, figures);
            beforeSave = orvane_test::ObjectBytes(*doc);
        }
    });
    report.Check(clean, "the macro kernel-periphery.zhm logged:\n" + E2eLogSince(logStart));
    report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(), "a command still runs after the macro");
    CRhinoDoc* reopened = RhinoApp().ActiveDoc();
    report.Check(reopened != nullptr && reopened->RuntimeSerialNumber() != openedSerial, "no reopened document");
    if (!report.text.empty() || reopened == nullptr) {
        std::fprintf(stderr, "%s", figures.c_str());
        E2eFinish(report);
    }
    report.Check(orvane_test::ObjectBytes(*reopened) == beforeSave, "the reopened objects' ids or bytes differ");
    KpCheckPieces(*reopened, "after the reopen", report, figures);

    // The reopened projection edited again: its dialog opens with the stored
    // values, OK builds the same two pieces in one undo step, which one
    // undo takes back and one redo brings again.
    HevKrFeatureDefinition* stored = orvane_e2e::E2eOneUpToDate(E2eDefinitionsOf<RynProjectionOperator>(),
                                                                "projection", "after the reopen", report);
    if (stored) {
        const std::map<std::string, std::string> beforeEdit = orvane_test::ObjectBytes(*reopened);
        const int editRecords = reopened->UndoRecordCount();
        report.Check(HevKrFeatureManager::Instance().EditFeature(stored, false), "the projection's edit did not start");
        const std::size_t editLog = zh::InputLog().size();
        report.Check(E2ePlay("dialog OK\n", "kernel-periphery-edit.zhm", nullptr),
                     "the edit logged:\n" + E2eLogSince(editLog));
        report.Check(HevKrCommandStarter::Instance().GetRunningNames().empty(), "the edit still runs after OK");
        KpCheckPieces(*reopened, "after the edit", report, figures);
        const std::map<std::string, std::string> afterEdit = orvane_test::ObjectBytes(*reopened);
        report.Check(reopened->UndoRecordCount() <= editRecords + 1,
                     "the edit left " + std::to_string(reopened->UndoRecordCount() - editRecords) + " undo steps");
        if (reopened->UndoRecordCount() == editRecords + 1) {
            report.Check(E2ePlay("!_Undo\n", "kernel-periphery-edit.zhm", nullptr), "the undo of the edit logged");
            report.Check(orvane_test::ObjectBytes(*reopened) == beforeEdit,
                         "one undo does not give back the bytes before the edit");
            report.Check(E2ePlay("!_Redo\n", "kernel-periphery-edit.zhm", nullptr), "the redo of the edit logged");
            report.Check(orvane_test::ObjectBytes(*reopened) == afterEdit,
                         "one redo does not bring back the bytes after the edit");
        }
    }
    std::fprintf(stderr, "%s", figures.c_str());
    orvane_e2e::E2eCheckTextGoldens({"mesh-projection"}, std::filesystem::current_path() / "shots",
                                    ORVANE_E2E_GOLDEN_DIR, orvane_e2e::E2eOutFolder(), report);
    E2eFinish(report);
}

TEST(KernelPeripheryRun, GuideProjectedOntoTheScanGivesTwoPiecesEndingAtTheHoleUndoReopenAndEdit)
{
    EXPECT_EXIT(KernelPeripheryRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
