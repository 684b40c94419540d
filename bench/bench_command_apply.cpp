// One Apply step of a running command (a transaction begun, the operator's
// build, the result saved over the previous one in one host undo record, the
// transaction closed) on documents of 100 and 10,000 unrelated objects. The
// step works on the command's own feature and must not walk the document:
// the goal is a growth under 1.5x from 100 to 10,000 objects.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"
#include "framework/HevKrEventsCmd.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrModelAccess.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "testing/OrvaneTestFeatures.h"

#include <cstdio>
#include <memory>

namespace {

// The stub tool: the copy operator's feature with a plain dialog.
class StubCommand : public HevKrCommand {
    HEVKR_DECLARE_CLASS_NAMED(StubCommand, HevKrCommand, "BenchStubCommand")
public:
    // The command's list cell and its dialog take the parameter list of the operator that builds,
    // so a value set through the command's list is the one the operator holds. Connect comes last,
    // once operator, list and dialog are in place.
    explicit StubCommand(const HevKrRefPtr<FeatureTreeTest::CopyOperator>& op) : HevKrCommand(HevKrWString(u"Stub")) {
        SetBuildOperator(op);
        ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
        DialogCell() = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(op->GetParameterList()));
        Connect();
    }
};

class Creator : public HevKrCommandCreator {
public:
    explicit Creator(HevKrRefPtr<FeatureTreeTest::CopyOperator> op)
        : HevKrCommandCreator(HevKrWString(u"Stub"), HevKrWString(u"Command")), m_op(std::move(op)) {}
    // A command made here shares the creator's operator, so the input set on it before the start
    // is already there.
    HevKrRefPtr<HevKrCommand> Create() override { return HevKrMakeRef<StubCommand>(m_op); }

private:
    HevKrRefPtr<FeatureTreeTest::CopyOperator> m_op;
};

// A fresh document with `count` unrelated lines and the command running on
// one more line.
struct Session {
    HevKrRefPtr<HevKrCommand> command;

    explicit Session(int count) {
        // The model access is one shared instance, so it is released before the new document is
        // made, and again when the session ends.
        HevKrModelAccess::ReleaseInstance();
        CRhinoDoc* doc = zh::App::NewDocument();
        // Line i runs from (i, 2) to (i, 3), while the input lies on y = 0 from x = 0 to 1, so
        // none of them touches it.
        for (int i = 0; i < count; ++i) {
            doc->AddCurveObject(ON_LineCurve(ON_3dPoint(i, 2, 0), ON_3dPoint(i, 3, 0)));
        }
        CRhinoObject* input = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
        auto op = HevKrMakeRef<FeatureTreeTest::CopyOperator>("bench");
        op->input->SetSingleFeatureInfo(HevKrFeatureInfo::FromObject(input).Get());
        // The starter takes over the creator. The command is then looked up by the name both
        // constructors pass, and a null result is left for the caller to test.
        HevKrCommandStarter::Instance().Start(std::make_unique<Creator>(op));
        command = HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub"));
    }
    // The command is ended while the session still holds it, then idle work runs, and only then
    // are the reference and the model access dropped. A command that never started skips the end.
    ~Session() {
        if (command) {
            command->End(true);
        }
        zh::App::RunIdle();
        command.Reset();
        HevKrModelAccess::ReleaseInstance();
    }
};

void BM_ApplyStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Session session(count);
    if (!session.command) {
        state.SkipWithError("the command did not start");
        return;
    }
    HevKrParList* list = session.command->GetParameterList();
    double offset = 0.0;
    int failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The offset goes 1, 2, 3 and so on, so no Apply repeats the value of the one before.
        // Setting it and making the event are untimed; the event's destruction at the end of the
        // loop body is timed.
        offset += 1.0;
        list->SetDouble(HevKrWString(u"Offset"), offset);
        HevKrUIApplyEvent event;
        state.ResumeTiming();
        const bool applied = session.command->Apply(event, false, false);
        // A failed step does not stop the loop; one failure is enough to mark the whole run as an
        // error afterwards.
        failures += applied ? 0 : 1;
    }
    if (failures > 0) {
        state.SkipWithError("an Apply step failed");
    }
    state.counters["objects"] = count;
}
BENCHMARK(BM_ApplyStep)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Table : public BenchTableReporter {
public:
    Table() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\n%-44s %12s\n", "case (times in us)", "time");
        Row("Apply step, 100 objects", "BM_ApplyStep/100");
        Row("Apply step, 10,000 objects", "BM_ApplyStep/10000");
        // Either time is null when its run gave none, for instance when filtered out, and the
        // growth is then a dash. Times of 40 and 50 us give 1.25x, met; exactly 1.5x counts as
        // missed.
        const double* a = TimeOf("BM_ApplyStep/100");
        const double* b = TimeOf("BM_ApplyStep/10000");
        std::printf("%-44s ", "growth 100 -> 10,000 (goal: under 1.5x)");
        if (a == nullptr || b == nullptr || *a <= 0.0) {
            std::printf("%12s\n", "-");
        } else {
            std::printf("%11.2fx %s\n", *b / *a, *b / *a < 1.5 ? "met" : "MISSED");
        }
    }

private:
    void Row(const char* label, const char* run) const {
        const double* time = TimeOf(run);
        std::printf("%-44s ", label);
        if (time == nullptr) {
            std::printf("%12s\n", "-");
        } else {
            std::printf("%12.2f\n", *time);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    Table table;
    return RunBenchmarksWithTable(argc, argv, table);
}
