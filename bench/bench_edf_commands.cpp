// The EDF exchange through its tools against the EDF operators run bare, on
// a document of 1,000 surfaces (bicubic patches of two by two spans): the
// export command (started through the starter, its controller and dialog
// model set up, the name set in the group, OK pressed: transaction, undo
// record, build, end) against RynExportEDFOperator::Execute on the same
// document, and the import command into a fresh document against
// RynImportEDFOperator::Execute. Goal: the commands at most 1.5x the bare
// runs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchTable.h"
#include "features/edf/HevKrEDFEntity.h"
#include "features/edf/HevKrEDFReader.h"
#include "features/edf/operators/RynExportEDFOperator.h"
#include "features/edf/operators/RynImportEDFOperator.h"
#include "framework/HevKrParList.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUIControl.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "interaction/dialogs/RynEDFCmd.h"
#include "interaction/tools/HevKrUiDlgBase.h"
#include "model/document/HevKrModelAccess.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

namespace fs = std::filesystem;

// The heading in PrintTable spells out this number as text, so the two have to be changed
// together.
constexpr int kSurfaces = 1000;

// The process id keeps two benchmark processes running at once from writing into each other's
// files. The folder is created on the first call and removed at the end of main.
fs::path BenchFolder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("bench-edf-commands-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

HevKrWString Wide(const fs::path& path) {
    return Utf8ToWString(path.string());
}

// The text of one bicubic patch of 2 x 2 spans (5 x 5 points) at (x, y).
std::string PatchRecord(double x, double y) {
    // These ten leading numbers and the 25 points of three coordinates below make up the 85 reals
    // that the record announces.
    std::string nr = "0 2 0 2 0 1 2 0 1 2 ";
    for (int v = 0; v < 5; ++v) {
        for (int u = 0; u < 5; ++u) {
            // The height follows (u * v) % 3, so the patch is not flat: u = 2, v = 1 gives 0.2,
            // while u = 2, v = 2 gives 4 % 3 = 1 and so 0.1.
            nr += std::to_string(x + u) + " " + std::to_string(y + v) + " " + std::to_string(0.1 * ((u * v) % 3)) + " ";
        }
    }
    // The counts are fixed text and must match what follows them: one value after NS, 14 after NI
    // and 85 after NR. A change to the patch size has to update them.
    return "ENT CP\nNS=1\n4 \nNI=14\n4 4 2 2 3 3 5 5 4 1 4 4 1 4 \nNR=85\n" + nr + "\n";
}

// Written once and then reused, so the export documents and both imports start from the same
// surfaces.
const fs::path& SourceFile() {
    static const fs::path file = [] {
        std::string text = "HEA EDF Version XXXX.X.X.XXX\n";
        // Forty patches a row, 10 apart and 4 wide, so neighbours do not touch. Patch 40 starts
        // the second row at (0, 10) and patch 999 lies at (390, 240).
        for (int i = 0; i < kSurfaces; ++i) text += PatchRecord(10.0 * (i % 40), 10.0 * (i / 40));
        const fs::path p = BenchFolder() / "source.edf";
        FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return p;
    }();
    return file;
}

// The model access instance is released before the new document is made, so that no instance tied
// to the previous document is carried over.
CRhinoDoc* FreshDocument() {
    HevKrModelAccess::ReleaseInstance();
    return zh::App::NewDocument();
}

// CreateDocumentObjects is given no document, so FreshDocument has to be called first to provide
// the one to fill.
void FillDocument() {
    HevKrEDFContent content;
    HevKrEDFReadStatus status;
    ReadEdfFile(SourceFile(), content, status);
    content.CreateDocumentObjects();
}

int LiveObjects(CRhinoDoc* doc) {
    int n = 0;
    // The table can still list objects marked as deleted, so they are left out of the count.
    for (const CRhinoObject* o : doc->ObjectTable()) n += o->IsDeleted() ? 0 : 1;
    return n;
}

// Starts the tool, names the file, presses OK and lets the end run.
template <class Command>
bool RunTool(const char16_t* name, const fs::path& file) {
    // The starter takes ownership of the creator, so this reference, filled in by Create, is how
    // the function gets hold of the typed command afterwards.
    HevKrRefPtr<Command> made;
    class Creator : public HevKrCommandCreator {
    public:
        Creator(const char16_t* n, HevKrRefPtr<Command>* out)
            : HevKrCommandCreator(HevKrWString(n), HevKrWString(u"Command")), m_out(out) {}
        HevKrRefPtr<HevKrCommand> Create() override {
            *m_out = HevKrMakeRef<Command>(std::shared_ptr<HevKrUiDlgFactory>());
            return HevKrRefPtr<HevKrCommand>(m_out->Get());
        }

    private:
        // Points at a local variable of RunTool, so Create has to run before RunTool returns.
        HevKrRefPtr<Command>* m_out;
    };
    // Testing the reference as well covers a start that reports success without having called the
    // creator.
    if (!HevKrCommandStarter::Instance().Start(std::make_unique<Creator>(name, &made)) || !made) return false;
    auto* dialog = dynamic_cast<HevKrUIDialogModel*>(made->GetDialog());
    if (dialog == nullptr || dialog->GetPresenter() == nullptr) return false;
    dialog->GetGroup()->SetWString(HevKrWString(u"FileName"), Wide(file));
    // Setting the value in the group is followed by telling the controller which parameter
    // changed, as an edit in the dialog would; this has to come before OK.
    dialog->GetController()->OnParameterChanged(
        true, dialog->GetGroup()->FindParameter(HevKrWString(u"FileName"))->GetFirstId());
    dialog->GetPresenter()->PostButton(HevKrUiDlgButton::OK);
    // Lets the posted work run, so that the end of the command falls inside the measured time.
    zh::App::RunIdle();
    // True means that no tool is left running; a command still waiting in its dialog gives false.
    return HevKrCommandStarter::Instance().GetRunningNames().empty();
}

void BM_ExportBare(benchmark::State& state) {
    FreshDocument();
    FillDocument();
    auto op = HevKrMakeRef<RynExportEDFOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    list->SetWString(HevKrWString(u"FileName"), Wide(BenchFolder() / "bare.edf"));
    for (auto _ : state) {
        if (op->Execute(0) != 0) state.SkipWithError("the export failed");
    }
    // The operator reports its count in the same list that carried the file name, so this is read
    // only after the runs.
    state.counters["surfaces"] = std::stoi(ToUtf8StdString(list->GetWString(HevKrWString(u"ExportedSurfaces"))));
}

void BM_ExportCommand(benchmark::State& state) {
    FreshDocument();
    FillDocument();
    // The document is filled once and exported again in each iteration, overwriting the same file.
    for (auto _ : state) {
        if (!RunTool<RynExportEDFCmd>(u"ExportEDF", BenchFolder() / "command.edf")) {
            state.SkipWithError("the export command did not end");
            break;
        }
    }
}

void BM_ImportBare(benchmark::State& state) {
    int objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // An import adds objects, so each iteration needs an empty document. Making it, setting up
        // the operator and counting the objects happen while the clock is stopped.
        CRhinoDoc* doc = FreshDocument();
        auto op = HevKrMakeRef<RynImportEDFOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        list->SetWString(HevKrWString(u"FileName"), Wide(SourceFile()));
        state.ResumeTiming();
        if (op->Execute(0) != 0) state.SkipWithError("the import failed");
        state.PauseTiming();
        objects = LiveObjects(doc);
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
}

void BM_ImportCommand(benchmark::State& state) {
    int objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CRhinoDoc* doc = FreshDocument();
        // Timing resumes before the tool starts, because starting it and setting up its dialog
        // belong to the overhead being compared with the bare run.
        state.ResumeTiming();
        if (!RunTool<RynImportEDFCmd>(u"ImportEDF", SourceFile())) {
            state.SkipWithError("the import command did not end");
            break;
        }
        state.PauseTiming();
        objects = LiveObjects(doc);
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
}

BENCHMARK(BM_ExportBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCommand)->Unit(benchmark::kMillisecond);

class Table : public BenchTableReporter {
public:
    Table() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\n%-44s %12s %12s %10s\n", "1,000 surfaces (times in ms)", "command", "bare", "ratio");
        // The names must match the registered benchmark functions, or the row shows only a dash.
        Row("export", "BM_ExportCommand", "BM_ExportBare");
        Row("import", "BM_ImportCommand", "BM_ImportBare");
    }

private:
    void Row(const char* label, const char* command, const char* bare) const {
        const double* c = TimeOf(command);
        const double* b = TimeOf(bare);
        std::printf("%-44s ", label);
        // A run left out by a filter has no time, and a zero time cannot be a divisor; both print
        // a dash.
        if (c == nullptr || b == nullptr || *b <= 0.0) {
            std::printf("%12s\n", "-");
            return;
        }
        // A command of 36 ms against 24 ms bare is exactly 1.5 and still meets the goal.
        std::printf("%12.2f %12.2f %9.2fx %s\n", *c, *b, *c / *b, *c / *b <= 1.5 ? "met (goal 1.5x)" : "MISSED (goal 1.5x)");
    }
};

}  // namespace

int main(int argc, char** argv) {
    Table table;
    const int answer = RunBenchmarksWithTable(argc, argv, table);
    std::error_code ignored;
    // The error code overload reports a failed removal without throwing, so the leftover folder
    // does not change the exit code of the benchmarks.
    fs::remove_all(BenchFolder(), ignored);
    return answer;
}
