// The trim that writes its result into its input, as the construction macro
// makes it on post-on-floor.zh3dm: the floor cut by a circle of radius 30
// about the post's axis, the outer piece kept, in the "Freeform" mode - the
// command, its controller, the dialog model (headless), the transactions,
// the undo records and the replacement of the floor's geometry - against
// RynTrimOperator's build and its replacement step alone on the same floor
// and circle, in one undo record of their own. Goal: the command path within
// 1.5 times the bare run.
//
// The plug-in is linked in and loaded in process, as the end-to-end runs do.
// Each command path is undone (not timed) and followed by a bare run, also
// undone, so that the two see the same load of a shared machine. Best and
// median of the runs, in milliseconds, and the command path by macro item.
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchCommandMacro.h"
#include "features/other/RynTrimOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/ui/zh_input.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "topology/HevKrJournal.h"

namespace {

using bench::BenchClock;
using bench::Milliseconds;
using bench::Play;
using bench::Summarise;

const char* const kTrimMacro =
    "!ZorTrim\npick Floor face 0 at 70,70,0\nenter\nset CreateFeature=2\nset Reference=pick\npick Circle30\nenter\n"
    "dialog OK\n";

__attribute__((noinline)) bool TrimThroughCommand() { return Play(kTrimMacro); }

// Whether the floor is one face with a hole.
bool FloorHasHole()
{
    const CRhinoObject* floor = zh::FindMacroObject("Floor");
    const ON_Brep* brep = floor ? ON_Brep::Cast(floor->Geometry()) : nullptr;
    return brep && brep->m_F.Count() == 1 && brep->m_L.Count() == 2;
}

// The trim operator alone: the floor picked at (70, 70, 0), the circle as
// reference, free-form; its build and its replacement of the floor in one
// undo record. The time of both, or a negative number when it failed.
double BareTrim()
{
    const CRhinoObject* floor = zh::FindMacroObject("Floor");
    const CRhinoObject* circle = zh::FindMacroObject("Circle30");
    if (!floor || !circle) return -1.0;
    const BenchClock::time_point t0 = BenchClock::now();
    auto op = HevKrMakeRef<RynTrimOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    HevKrFeatureInput* surface = HevKrFindFeatureInput(list.Get(), u"Surface");
    HevKrFeatureInput* reference = HevKrFindFeatureInput(list.Get(), u"Reference");
    if (!surface || !reference) return -1.0;
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(
        HevKrFeatureInfo::FromComponent(floor, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 0)).Get());
    surface->AddBRepAccess(item.Get());
    surface->SetItemPickPoint(Krx3DPoint(70, 70, 0), 0);
    reference->SetFeatureInfos({HevKrFeatureInfo::FromObject(circle)});
    list->SetInt(HevKrWString(u"CreateFeature"), 2);
    if (op->Execute(1) != 0 || !op->RemovesInput()) return -1.0;
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    document->BeginUndoRecord(HevKrWString(u"Modify Input"), false);
    op->ReplaceInputObjects();
    document->EndUndoRecord();
    const double ms = Milliseconds(t0, BenchClock::now());
    return FloorHasHole() ? ms : -1.0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path work = bench::PrepareCommandRun("trim-replacing");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    bench::BenchPlugIn plugIn;
    if (!bench::LoadWithParametricFeatures(plugIn, ORVANE_BENCH_RESOURCES)) return 1;
    // Free-form results: the trim replaces its input.
    if (HevKrRefPtr<HevKrParUIValue> mode =
            HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"))) {
        mode->SetInt(0);
    }
    CRhinoDoc* doc = bench::OpenWrittenModel(work, "post-on-floor.zh3dm", orvane_demo::WritePostOnFloorModel);
    if (doc == nullptr) return 1;
    if (!zh::FindMacroObject("Floor")) {
        std::fprintf(stderr, "the model opens without its floor\n");
        return 1;
    }
    ON_3dmObjectAttributes attributes;
    attributes.SetName(ON_wString("Circle30"), true);
    doc->AddCurveObject(ON_ArcCurve(ON_Circle(ON_3dPoint(0, 0, 0), 30.0)), &attributes);

    std::vector<double> command, bare, ratios;
    bench::MacroItemTimes itemTimes;
    for (int i = 0; i < runs; ++i) {
        double ms = 0.0;
        const bool ok = bench::TimeMacroByItem(TrimThroughCommand, ms, itemTimes);
        if (!ok || !FloorHasHole()) {
            std::fprintf(stderr, "the command path did not trim the floor\n");
            return 1;
        }
        command.push_back(ms);
        if (!Play("!_Undo\n") || FloorHasHole()) {
            std::fprintf(stderr, "the command's trim is not undone\n");
            return 1;
        }
        const double runMs = BareTrim();
        if (runMs < 0.0) {
            std::fprintf(stderr, "the bare trim failed\n");
            return 1;
        }
        bare.push_back(runMs);
        ratios.push_back(ms / runMs);
        if (!Play("!_Undo\n") || FloorHasHole()) {
            std::fprintf(stderr, "the bare trim is not undone\n");
            return 1;
        }
    }
    const bench::Figures c = Summarise(command), b = Summarise(bare), r = Summarise(ratios);
    std::printf("trim replacing its input, %d runs (ms)\n", runs);
    std::printf("  command path  best %8.1f  median %8.1f\n", c.best, c.median);
    std::printf("  bare run      best %8.1f  median %8.1f\n", b.best, b.median);
    std::printf("  ratio         best %8.2f  median %8.2f  (goal at most 1.5)\n", r.best, r.median);
    bench::PrintMacroItemTimes(itemTimes);
    return 0;
}
