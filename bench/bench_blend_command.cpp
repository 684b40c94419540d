// The macro's blend on blend-supports.zh3dm (two plates 30 degrees apart,
// both sides at curvature continuity) made through the command path - the
// command, its controller, the dialog model and the Qt dialog (offscreen),
// the previews, the transactions and the undo records - against
// HevKrTopBlendOperator310's run alone on the same two plates with the
// settings a new blend feature sends (the model writer's blend). Goal: the
// command path within 1.5 times the bare run.
//
// Then the plug-in's data block with 10 and 100 blend features (each over a
// pair of plates, its edges and supports as inputs) written and read back
// into emptied managers (the feature creator recreating every blend
// operator with its list). Goal: time linear in the number of features
// (about 10x from 10 to 100).
//
// The plug-in is linked in and loaded in process, as the end-to-end test
// does, with parametric features on (the creation mode 2): the command makes
// a feature. Each command path is followed by a bare run, so that the two
// see the same load of a shared machine. Best and median of the runs, in
// milliseconds. The command path is also broken down by macro item (the time
// from handing out one item to handing out the next), to show where its
// time goes.
#include <QApplication>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchCommandMacro.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/plugin/RynCreators.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorQtServices.h"
#include "host/plugin/ZorToolCommands.h"
#include "model/document/HevKrArchiveReader.h"
#include "model/document/HevKrArchiveWriter.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/tests/PlugInStreamFeatures.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace {

using bench::BenchClock;
using bench::Figures;
using bench::Milliseconds;
using bench::Play;
using bench::Summarise;

// Step 1 of testing/macros/blend.zhm, without its screenshot.
const char* const kBlendMacro =
    "!ZorBlend\npick Plate1 edge 1 at 0,30,0\nenter\nset Support1Input=pick\npick Plate1 face 0\nenter\n"
    "set Edge2Input=pick\npick Plate2 edge 3 at 20,30,0\nenter\nset Support2Input=pick\npick Plate2 face 0\nenter\n"
    "set Edge1Continuity=2\nset Edge2Continuity=2\nset Invert2=1\ndialog OK\n";

// The command path of one run, apart so that a profiler can be told to count
// it alone.
__attribute__((noinline)) bool BlendThroughCommand() { return Play(kBlendMacro); }

// ---- the data block with n blend features

// A plate of the blend model, moved along y by the offset.
const CRhinoObject* AddPlate(CRhinoDoc& doc, const ON_Brep& plate, double offset)
{
    ON_Brep moved(plate);
    moved.Transform(ON_Xform::TranslationTransformation(ON_3dVector(0.0, offset, 0.0)));
    return doc.AddBrepObject(moved);
}

// n blends, each between its own pair of the model's plates (edge 1 of the
// first, edge 3 of the second, their faces as supports), with the
// continuities of the macro's blend. No build: the block holds the
// definitions and their lists.
bool BuildBlendFeatures(int n, const ON_Brep& plate1, const ON_Brep& plate2)
{
    zh::App::NewDocument();
    PlugInStreamTest::ResetStoredManagers();
    HevKrFeatureManager::Instance().SetFeatureCreator(HevKrMakeRef<RynFeatureCreator>());
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr) return false;
    RynFeatureCreator creator;
    for (int i = 0; i < n; ++i) {
        const double offset = 100.0 * i;
        const CRhinoObject* p1 = AddPlate(*doc, plate1, offset);
        const CRhinoObject* p2 = AddPlate(*doc, plate2, offset);
        HevKrRefPtr<HevKrBuildOperator> op = creator.CreateOperator(HevKrWString(u"HevKrXBlend"));
        if (!op || !p1 || !p2) return false;
        auto input = [&op](const char16_t* name) -> HevKrFeatureInput* {
            HevKrRefPtr<HevKrParBase> child;
            op->GetParameterList()->FindChild(HevKrWString(name), child);
            return dynamic_cast<HevKrFeatureInput*>(child.Get());
        };
        HevKrFeatureInput* e1 = input(u"Edge1Input");
        HevKrFeatureInput* s1 = input(u"Support1Input");
        HevKrFeatureInput* e2 = input(u"Edge2Input");
        HevKrFeatureInput* s2 = input(u"Support2Input");
        if (!e1 || !s1 || !e2 || !s2) return false;
        e1->SetFeatureInfos({HevKrFeatureInfo::FromComponent(p1, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 1))});
        s1->SetFeatureInfos({HevKrFeatureInfo::FromObject(p1)});
        e2->SetFeatureInfos({HevKrFeatureInfo::FromComponent(p2, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 3))});
        s2->SetFeatureInfos({HevKrFeatureInfo::FromObject(p2)});
        op->GetParameterList()->SetInt(HevKrWString(u"Edge1Continuity"), 2);
        op->GetParameterList()->SetInt(HevKrWString(u"Edge2Continuity"), 2);
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(op, nullptr, HevKrWString(u"Blend"), HevKrWString(u"HevKrXBlend"));
        HevKrFeatureManager::Instance().AddFeature(definition.Get());
    }
    return HevKrFeatureManager::Instance().GetFeatureCount() == n;
}

std::vector<std::uint8_t> WriteBlock()
{
    zh::MemoryArchive archive;
    HevKrArchiveWriter adapter(RhinoApp().ActiveDoc(), archive);
    HevKrDocumentWriter writer(adapter);
    writer.Write();
    return archive.Buffer();
}

bool ReadBlock(const std::vector<std::uint8_t>& bytes, int n)
{
    zh::MemoryArchive archive = zh::MemoryArchive::View(bytes.data(), bytes.size());
    HevKrArchiveReader adapter(RhinoApp().ActiveDoc(), archive);
    HevKrDocumentReader reader(adapter);
    return reader.Read() && HevKrFeatureManager::Instance().GetFeatureCount() == n;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path work = bench::PrepareCommandRun("blend");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    bench::BenchPlugIn plugIn;
    if (!bench::LoadWithParametricFeatures(plugIn, ORVANE_BENCH_RESOURCES)) return 1;
    const std::string model = (work / "blend-supports.zh3dm").string();
    std::string error;
    if (!orvane_demo::WriteBlendSupportsModel(model, &error)) {
        std::fprintf(stderr, "the model cannot be written: %s\n", error.c_str());
        return 1;
    }
    CRhinoDoc* doc = zh::App::OpenDocumentFile(std::filesystem::path(model).u16string());
    const CRhinoObject* plate1 = doc ? zh::FindMacroObject("Plate1") : nullptr;
    const CRhinoObject* plate2 = doc ? zh::FindMacroObject("Plate2") : nullptr;
    const ON_Brep* brep1 = plate1 ? ON_Brep::Cast(plate1->Geometry()) : nullptr;
    const ON_Brep* brep2 = plate2 ? ON_Brep::Cast(plate2->Geometry()) : nullptr;
    if (brep1 == nullptr || brep2 == nullptr) {
        std::fprintf(stderr, "the model does not open with its two plates\n");
        return 1;
    }
    const ON_Brep plateCopy1(*brep1), plateCopy2(*brep2);

    // Each run: the command path, the whole blend as the macro makes it,
    // undone (the undo not timed); then the bare run right after it.
    // A command path that fails is told, and the block's figures still
    // follow.
    std::vector<double> command, bare, ratios;
    bench::MacroItemTimes itemTimes;
    bool commandOk = true;
    // The operator's run alone on copies of the plates, timed into `bare`.
    auto bareRun = [&](double& runMs) {
        ON_Brep blend;
        if (!orvane_demo::MakeBlendBetweenPlates(plateCopy1, plateCopy2, 2, 2, blend, &error, &runMs)) {
            std::fprintf(stderr, "the bare run failed: %s\n", error.c_str());
            return false;
        }
        bare.push_back(runMs);
        return true;
    };
    for (int i = 0; i < runs && commandOk; ++i) {
        double ms = 0.0;
        const bool ok = bench::TimeMacroByItem(BlendThroughCommand, ms, itemTimes);
        const auto& definitions = HevKrFeatureManager::Instance().GetDefinitions();
        if (!ok || definitions.size() != 1) {
            std::fprintf(stderr, "the command path made no blend feature (%zu definitions)\n", definitions.size());
            commandOk = false;
            break;
        }
        command.push_back(ms);
        if (!Play("!_Undo\n")) {
            commandOk = false;
            break;
        }

        double runMs = 0.0;
        if (!bareRun(runMs)) return 1;
        ratios.push_back(ms / runMs);
    }

    // Without the command path the bare run is still timed.
    for (int i = 0; i < runs && !commandOk; ++i) {
        double runMs = 0.0;
        if (!bareRun(runMs)) return 1;
    }

    // The data block with 10 and 100 blend features, written and read back.
    const int sizes[2] = {10, 100};
    Figures save[2], reopen[2];
    size_t bytes[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        const int n = sizes[s];
        if (!BuildBlendFeatures(n, plateCopy1, plateCopy2)) {
            std::fprintf(stderr, "%d blend features cannot be made\n", n);
            return 1;
        }
        std::vector<double> w, r;
        std::vector<std::uint8_t> block;
        for (int i = 0; i < runs; ++i) {
            const BenchClock::time_point t0 = BenchClock::now();
            block = WriteBlock();
            w.push_back(Milliseconds(t0, BenchClock::now()));
        }
        bytes[s] = block.size();
        for (int i = 0; i < runs; ++i) {
            PlugInStreamTest::ResetStoredManagers();
            const BenchClock::time_point t0 = BenchClock::now();
            const bool ok = ReadBlock(block, n);
            r.push_back(Milliseconds(t0, BenchClock::now()));
            if (!ok) {
                std::fprintf(stderr, "the block of %d blend features does not read back\n", n);
                return 1;
            }
        }
        save[s] = Summarise(w);
        reopen[s] = Summarise(r);
        PlugInStreamTest::ResetStoredManagers();
    }

    const Figures c = Summarise(command), b = Summarise(bare), r = Summarise(ratios);
    if (!commandOk) {
        std::printf("The command path made no blend: no figures for it.\n");
        std::printf("  %-58s best %8.1f  median %8.1f\n", "HevKrTopBlendOperator310 run alone", b.best, b.median);
    }
    if (commandOk) {
    std::printf("Blend at curvature continuity between the plates of blend-supports.zh3dm, %d runs (ms)\n", runs);
    std::printf("  %-58s best %8.1f  median %8.1f\n", "command path (macro: command, picks, sets, OK)", c.best, c.median);
    std::printf("  %-58s best %8.1f  median %8.1f\n", "HevKrTopBlendOperator310 run alone", b.best, b.median);
    std::printf("  command path / bare run: %.2f (best), %.2f (median); goal at most 1.5\n", c.best / b.best,
                c.median / b.median);
    std::printf("  each run's command path / the bare run right after it: best %.2f, median %.2f\n", r.best, r.median);
    bench::PrintMacroItemTimes(itemTimes);
    }
    std::printf("Blend features in the plug-in's data block, %d runs (ms, median; best in brackets)\n", runs);
    std::printf("  %-10s %18s %18s %10s\n", "features", "save", "reopen", "bytes");
    for (int s = 0; s < 2; ++s) {
        std::printf("  %-10d %9.3f (%6.3f) %9.3f (%6.3f) %10zu\n", sizes[s], save[s].median, save[s].best,
                    reopen[s].median, reopen[s].best, bytes[s]);
    }
    std::printf("  100 / 10: save %.1fx, reopen %.1fx (linear: 10x)\n", save[1].median / save[0].median,
                reopen[1].median / reopen[0].median);
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    // The plug-in's state outlives main's objects in a real host too: leave
    // without running the static destructors over a loaded plug-in.
    std::_Exit(0);
}
