// Free-knot fitting of a pair of curves (KrxFreeParamCrvFitting) as the
// four-sided blend uses it: two space curves sampled with section
// directions and shared parameters, cubic, fitted to the tolerance 0.001
// with free interior knots. Sizes: the number of points per curve, starting
// without interior knots (three passes) and with three (two passes), and
// with one knot held on a plane. There is no fair peer for this objective,
// so the table gives our own figures only: the knots reached, the largest
// distance of a point from its fitted curve (measured independently by
// dense sampling of the result) and the time of one whole run.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxFreeParamCrvFitting.h"
#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/primitives/KrxVec3.h"
#include "testing/KrxCurveBruteForce.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 0.001;

struct Case {
    int points;
    int interiorKnots;
    bool constraint;
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (int interior : {0, 3}) {
        for (int n : {20, 50, 100, 200, 400}) {
            cases.push_back({n, interior, false});
        }
    }
    cases.push_back({100, 3, true});
    return cases;
}

std::string CaseName(const Case& c) {
    char text[64];
    std::snprintf(text, sizeof(text), "/n%d/knots%d%s", c.points, c.interiorKnots, c.constraint ? "/plane" : "");
    return text;
}

// Two boundary-like curves: space arcs turning by about 2 and 2.5 radians
// with a small wave across, which a single cubic span cannot follow within
// the tolerance.
void CurvePoint(int curve, double s, double* p, double* d) {
    const double a = 2.0 + 0.5 * curve;
    p[0] = std::sin(a * s) / a;
    p[1] = (1.0 - std::cos(a * s)) / a + 0.3 * curve;
    p[2] = 0.15 * s * s + 0.02 * std::sin(6.0 * s) + 0.5 * curve;
    d[0] = std::cos(a * s);
    d[1] = std::sin(a * s);
    d[2] = 0.3 * s + 0.12 * std::cos(6.0 * s);
}

struct Data {
    Krx2AxesArray points[2];
    Krx2AxesArray directions[2];
    std::vector<double> parameters;
    double length[2] = {0.0, 0.0};
};

void MakeData(Data& data, int n) {
    data.parameters.resize(static_cast<size_t>(n));
    for (int c = 0; c < 2; ++c) {
        data.points[c].Resize(n, 3, false);
        data.directions[c].Resize(n, 3, false);
        data.length[c] = 0.0;
        for (int i = 0; i < n; ++i) {
            const double s = static_cast<double>(i) / (n - 1);
            double p[3], d[3];
            CurvePoint(c, s, p, d);
            data.points[c].SetRow(p, i);
            data.directions[c].SetRow(d, i);
            if (i > 0) {
                data.length[c] += Vec3Distance(data.points[c].GetRowPointer(i - 1), p);
            }
            data.parameters[static_cast<size_t>(i)] = s;
        }
    }
}

KrxKnotVector StartKnots(int interior) {
    std::vector<double> knots{0.0};
    std::vector<int> mults{4};
    for (int i = 1; i <= interior; ++i) {
        knots.push_back(static_cast<double>(i) / (interior + 1));
        mults.push_back(1);
    }
    knots.push_back(1.0);
    mults.push_back(4);
    return KrxKnotVector(4, static_cast<int>(knots.size()), knots.data(), mults.data());
}

struct Outcome {
    bool ok = false;
    int knots = 0;
    double deviation = -1.0;
};

// One whole fit of the pair; directions are normalised in place by the
// fitting, so every run gets fresh data.
bool Fit(const Case& c, Data& data, KrxNurbsMonoForm* out) {
    KrxFreeParamCrvFitting fitting(2, 1, 1.0, true);
    fitting.tolerance = kTolerance;
    fitting.maxPassCount = c.interiorKnots == 0 ? 3 : 2;
    const KrxKnotVector knots = StartKnots(c.interiorKnots);
    for (int curve = 0; curve < 2; ++curve) {
        fitting.currentCurve = curve;
        fitting.currentSegment = curve;
        if (!fitting.SetKnotVector(knots, 0)) {
            return false;
        }
        fitting.SetPointsWithParameters(&data.points[curve], &data.directions[curve], data.parameters,
                                        data.length[curve], nullptr);
        if (c.constraint) {
            const double q[3] = {0.35, 0.0, 0.0}, n[3] = {1.0, 0.0, 0.0};
            fitting.AddKnotConstraint(2, q, n, false);
        }
    }
    return fitting.Run(out);
}

std::map<std::string, Outcome> g_outcomes;

void BM_FreeKnotFit(benchmark::State& state, Case c) {
    Data data;
    for (auto _ : state) {
        state.PauseTiming();
        MakeData(data, c.points);
        KrxNurbsMonoForm out[2];
        state.ResumeTiming();
        const bool ok = Fit(c, data, out);
        benchmark::DoNotOptimize(ok);
    }
    // The figures of one run, measured apart from the timing.
    MakeData(data, c.points);
    KrxNurbsMonoForm out[2];
    Outcome o;
    o.ok = Fit(c, data, out);
    if (o.ok) {
        o.knots = out[0].GetKnotVectorConst().GetNumberOfKnots() - 2;
        double worst = 0.0;
        for (int curve = 0; curve < 2; ++curve) {
            for (int i = 0; i < c.points; ++i) {
                const double* p = data.points[curve].GetRowPointer(i);
                const Krx3DPoint q(p[0], p[1], p[2]);
                const double d = KrxCurveBruteForce::BruteMinimum(
                    [&](double t) { return KrxCurveBruteForce::Distance(out[curve], q, t); },
                    out[curve].GetStartParameter(), out[curve].GetEndParameter(), 600);
                worst = std::max(worst, d);
            }
        }
        o.deviation = worst;
    }
    g_outcomes[CaseName(c)] = o;
}

void RegisterAll() {
    for (const Case& c : AllCases()) {
        benchmark::RegisterBenchmark(("BM_FreeKnotFit" + CaseName(c)).c_str(), BM_FreeKnotFit, c)
            ->Unit(benchmark::kMillisecond);
    }
}

class FreeKnotReporter : public BenchTableReporter {
public:
    FreeKnotReporter() : BenchTableReporter(Clock::Cpu, true) {}

    void PrintTable() const override {
        std::printf("\nfree-knot fit of two cubic curves with section directions, tolerance %.0e\n", kTolerance);
        std::printf("(no peer; deviation: largest point distance from its result curve, by dense sampling)\n");
        std::printf("  %7s %11s %6s %8s %12s %12s\n", "points", "start knots", "plane", "knots", "deviation",
                    "time ms");
        for (const Case& c : AllCases()) {
            const std::string name = CaseName(c);
            const auto it = g_outcomes.find(name);
            const double* time = TimeOf("BM_FreeKnotFit" + name);
            if (it == g_outcomes.end() || time == nullptr) {
                continue;
            }
            const Outcome& o = it->second;
            if (!o.ok) {
                std::printf("  %7d %11d %6s %8s %12s %12.2f\n", c.points, c.interiorKnots, c.constraint ? "yes" : "no",
                            "failed", "-", *time);
                continue;
            }
            std::printf("  %7d %11d %6s %8d %12.2e %12.2f\n", c.points, c.interiorKnots, c.constraint ? "yes" : "no",
                        o.knots, o.deviation, *time);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    FreeKnotReporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
