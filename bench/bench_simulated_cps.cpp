// The substitute (Bezier 4 x 4) control net of bicubic surfaces of 10 x 10,
// 40 x 40 and 100 x 100 control points:
// - the transfer of one edit of the substitute onto the surface's net
//   (TransferNetEdit: difference, T_U dQ T_V^T, added to the net), against
//   Eigen's dense products of the same matrices with the same addition
//   (goal: at most 1.5 x Eigen);
// - ApplySurface (the same with the copy of the surface it returns);
// - the set-up: the fit and the two transfer solves (goal at 40 x 40: under
//   50 ms).
#include <benchmark/benchmark.h>

#include "kernel/continuity/KrxSimulatedCPS.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <Eigen/Dense>

#include <cmath>
#include <vector>

namespace {

KrxKnotVector SimBenchKnots(int controlPoints) {
    const int spans = controlPoints - 3;
    std::vector<double> k;
    std::vector<int> m;
    for (int i = 0; i <= spans; ++i) {
        k.push_back(static_cast<double>(i) / spans);
        m.push_back(i == 0 || i == spans ? 4 : 1);
    }
    return KrxKnotVector(4, static_cast<int>(k.size()), k.data(), m.data());
}

HevKrRefPtr<KrxNurbsDiPar> SimBenchSurface(int n) {
    const KrxKnotVector ku = SimBenchKnots(n), kv = SimBenchKnots(n);
    std::vector<double> values;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            values.push_back(i);
            values.push_back(j);
            values.push_back(std::sin(0.3 * i) * std::cos(0.2 * j));
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, ku, kv, 3, false);
}

struct SimBenchSetup {
    HevKrRefPtr<KrxNurbsDiPar> surface, substitute, edited, result;
    KrxSimulatedCPS cps;
    explicit SimBenchSetup(int n) : surface(SimBenchSurface(n)) {
        cps.SetupSurface(*surface, 4, 4, substitute);
        edited = HevKrMakeRef<KrxNurbsDiPar>(*substitute);
        double p[3];
        edited->GetControlPointRaw(1, 2, p);
        p[2] += 0.5;
        edited->SetControlPointRaw(1, 2, p);
        cps.ApplySurface(*surface, *substitute, *edited, result);
    }
};

void TransferNetEdit(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SimBenchSetup s(n);
    const Krx3AxesArray before = s.substitute->GetControlArray();
    for (auto _ : state) {
        s.cps.GetNetCopy() = before;
        s.cps.TransferNetEdit();
        benchmark::DoNotOptimize(s.result->GetControlArray().GetData());
    }
    state.counters["points"] = n * n;
}

void ApplySurface(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SimBenchSetup s(n);
    for (auto _ : state) {
        HevKrRefPtr<KrxNurbsDiPar> result;
        s.cps.ApplySurface(*s.surface, *s.substitute, *s.edited, result);
        benchmark::DoNotOptimize(result.Get());
    }
    state.counters["points"] = n * n;
}

// The same transfer by Eigen: per coordinate P_c += T_U dQ_c T_V^T, the
// difference and the net in row-major interleaved storage as above.
void EigenTransfer(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SimBenchSetup s(n);
    using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
    const KrxFullMatrix& tu = s.cps.GetTransferU();
    const KrxFullMatrix& tv = s.cps.GetTransferV();
    const RowMatrix TU = Eigen::Map<const RowMatrix>(tu.GetData(), tu.GetRowCount(), tu.GetColumnCount());
    const RowMatrix TV = Eigen::Map<const RowMatrix>(tv.GetData(), tv.GetRowCount(), tv.GetColumnCount());
    const int m = static_cast<int>(TU.cols());
    const double* before = s.substitute->GetControlArray().GetData();
    const double* edited = s.edited->GetControlArray().GetData();
    std::vector<double> net(s.surface->GetControlArray().GetData(),
                            s.surface->GetControlArray().GetData() + 3 * n * n);
    RowMatrix dq(m, m), dp(n, n);
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < m; ++i) {
                for (int j = 0; j < m; ++j) dq(i, j) = edited[(i * m + j) * 3 + c] - before[(i * m + j) * 3 + c];
            }
            dp.noalias() = TU * dq * TV.transpose();
            Eigen::Map<RowMatrix, 0, Eigen::Stride<Eigen::Dynamic, 3>> target(net.data() + c, n, n,
                                                                               Eigen::Stride<Eigen::Dynamic, 3>(3 * n, 3));
            target += dp;
        }
        benchmark::DoNotOptimize(net.data());
    }
    state.counters["points"] = n * n;
}

void SetupSurface(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto surface = SimBenchSurface(n);
    for (auto _ : state) {
        KrxSimulatedCPS cps;
        HevKrRefPtr<KrxNurbsDiPar> substitute;
        benchmark::DoNotOptimize(cps.SetupSurface(*surface, 4, 4, substitute));
    }
    state.counters["points"] = n * n;
}

}  // namespace

BENCHMARK(TransferNetEdit)->Arg(10)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(EigenTransfer)->Arg(10)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(ApplySurface)->Arg(10)->Arg(40)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(SetupSurface)->Arg(10)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
