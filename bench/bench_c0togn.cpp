// Continuity raising of C0 bicubic patch nets of 2 x 2, 4 x 4, 8 x 8 and
// 16 x 16 patches (49, 169, 625 and 2,401 control points; normals jumping by
// a few degrees across every inner knot line).
// Reported per net: control points, time of one raising and per pass, the
// growth exponent of the time per pass against the control-point count
// between neighbouring sizes (goal: at most 1, linear growth), the entries
// of the system, those the solve works on (non-zero, in the columns of the
// interior control points, which alone move) and the time per such entry and
// pass, and the largest
// angle between the normals of the two sides of every inner line at 41
// samples, before and after. No peer.
#include <benchmark/benchmark.h>

#include "kernel/continuity/KrxC0ToGn.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPatches[] = {2, 4, 8, 16};

KrxKnotVector C0Knots(int order, int patches) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int k = 0; k <= patches; ++k) {
        knots.push_back(k);
        mults.push_back(k == 0 || k == patches ? order : order - 1);
    }
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// A saddle (exact at the regular control positions) whose interior points
// before every joint are lifted, away from the border rows.
KrxNurbsDiPar Net(int patches) {
    const KrxKnotVector k = C0Knots(4, patches);
    const int n = k.GetNumberOfControlPoints();
    std::vector<double> values;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = 3.0 * i / (n - 1) * patches / 2.0;
            const double y = 2.0 * j / (n - 1) * patches / 2.0;
            double z = 0.1 + 0.2 * x - 0.1 * y + 0.08 * x * y / patches;
            const bool interior = i > 1 && i < n - 2 && j > 1 && j < n - 2;
            if (interior && i % 3 == 2) {
                z += 0.05 * (1.0 + 0.3 * std::sin(2.0 * j));
            }
            if (interior && j % 3 == 2) {
                z -= 0.04 * (1.0 + 0.2 * std::cos(3.0 * i));
            }
            values.insert(values.end(), {x, y, z});
        }
    }
    return KrxNurbsDiPar(values, k, k, 3, false);
}

// Largest angle between the left and right normals along every inner line.
double SeamAngle(const KrxNurbsDiPar& s) {
    double largest = 0.0;
    const KrxKnotVector& k = s.GetKnotVectorU();
    for (int direction = 0; direction < 2; ++direction) {
        for (int line = 1; line + 1 < k.GetNumberOfKnots(); ++line) {
            const double t = k.GetKnot(line);
            for (int m = 0; m <= 40; ++m) {
                const double a = k.GetFirstKnot() + (k.GetLastKnot() - k.GetFirstKnot()) * m / 40.0;
                const double uv[2] = {direction == 0 ? t : a, direction == 0 ? a : t};
                double n[2][3];
                for (int side = 0; side < 2; ++side) {
                    double S[3], Su[3], Sv[3];
                    s.EvaluateRaw(uv, direction == 0 ? side == 0 : true, direction == 1 ? side == 0 : true, S, Su, Sv);
                    const double c[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2],
                                         Su[0] * Sv[1] - Su[1] * Sv[0]};
                    const double len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
                    for (int e = 0; e < 3; ++e) {
                        n[side][e] = c[e] / len;
                    }
                }
                const double dot = n[0][0] * n[1][0] + n[0][1] * n[1][1] + n[0][2] * n[1][2];
                largest = std::max(largest, std::acos(std::clamp(dot, -1.0, 1.0)));
            }
        }
    }
    return largest;
}

void RaiseNet(benchmark::State& state) {
    const int patches = static_cast<int>(state.range(0));
    const KrxNurbsDiPar input = Net(patches);
    int code = 0;
    for (auto _ : state) {
        KrxNurbsDiPar surface(input);
        KrxC0ToGn op;
        code = op.Compute(&surface, 1000.0, 0.0, 1000.0, 0.0, nullptr, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(code);
    }
    state.counters["code"] = code;
}

BENCHMARK(RaiseNet)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

// Rows of the table: as the callers run it, and with every solve forced to
// its 15 iterations (no stop on tolerance or condition), which separates the
// growth of the work per iteration from the number of iterations the solver
// needs.
void PrintTable(bool forced) {
    std::printf("\n%s\n", forced ? "every solve forced to 15 iterations:" : "as run by the callers:");
    std::printf("patches  control points  entries  solved entries  code  passes  ms/raise  ms/pass  growth  ns/solved entry/pass  angle before  angle after\n");
    double previousTime = 0.0, previousCount = 0.0;
    for (int patches : kPatches) {
        const KrxNurbsDiPar input = Net(patches);
        KrxNurbsDiPar surface(input);
        KrxC0ToGn op;
        if (forced) {
            op.solveOverride = [](KrxSparseMatrix& A, const double* b, int* mask, double* x, const double* w) {
                return A.SolveSelected(b, mask, x, w, 0.1, false, 0.0, 1e300, 15);
            };
        }
        const int repeats = patches >= 16 ? 2 : patches >= 8 ? 3 : 10;
        double best = 1e30;
        int code = 0;
        for (int r = 0; r < repeats; ++r) {
            surface = input;
            const auto start = std::chrono::steady_clock::now();
            code = op.Compute(&surface, 1000.0, 0.0, 1000.0, 0.0, nullptr, nullptr, nullptr, nullptr);
            const auto end = std::chrono::steady_clock::now();
            best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
        }
        const int passes = std::max(op.GetPassCount(), 1);
        const double perPass = best / passes;
        const double count = double(input.GetNumberOfControlPointsU()) * input.GetNumberOfControlPointsV();
        char growth[32] = "-";
        if (previousTime > 0.0) {
            std::snprintf(growth, sizeof growth, "%.2f", std::log(perPass / previousTime) / std::log(count / previousCount));
        }
        long entries = 0;
        long solved = 0;
        const KrxSparseMatrix& system = op.GetSystem();
        const int nU = input.GetNumberOfControlPointsU();
        const int nV = input.GetNumberOfControlPointsV();
        for (int r = 0; r < system.GetRowCount(); ++r) {
            entries += system.GetRowEntryCount(r);
            for (int k = 0; k < system.GetRowEntryCount(r); ++k) {
                const int point = system.GetRowColumns(r)[k] / 3;
                const int i = point / nV;
                const int j = point % nV;
                solved += system.GetRowValues(r)[k] != 0.0 && i > 0 && i < nU - 1 && j > 0 && j < nV - 1;
            }
        }
        std::printf("%dx%d    %6.0f          %8ld  %8ld        %3d   %d       %8.2f  %7.3f  %6s  %8.2f              %.5f       %.6f\n",
                    patches, patches, count, entries, solved, code, op.GetPassCount(), best, perPass, growth,
                    perPass * 1e6 / double(solved), SeamAngle(input), SeamAngle(surface));
        previousTime = perPass;
        previousCount = count;
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintTable(false);
    PrintTable(true);
    benchmark::Shutdown();
    return 0;
}
