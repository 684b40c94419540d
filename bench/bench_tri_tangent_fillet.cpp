// The full round of a tapered rib (walls x = 0 and through (16, 0)-(8, 80),
// top z = 30): the tri-tangent step (the implementation's trace, fit and
// face, then the hold curve joined from it) followed by the ordinary fillet
// held to that curve, against the ordinary fillet of the same walls with the
// same hold curve and direction given. Goal: at most twice the time.
//
// Prints both medians and their ratio after the benchmark table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "framework/HevKrConfig.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/HevKrTopTriTangentFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/TriTangentRibFillet.h"
#include "operators/profile/HevKrTopTriTangentFilletOperatorImpl.h"
#include "operators/profile/tests/TriTangentRibs.h"
#include "topology/HevKrTopFactory.h"

namespace {

using namespace tri_tangent_ribs;

struct Scene {
    RibModel rib = MakeRib(Rib{"Tapered", {16, 0, 0}, {8, 80, 0}, 0.0});
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
};

// The ordinary fillet of the walls held to the curve (kind 4).
bool HeldFillet(const Scene& s, const HevKrRefPtr<HevKrTopFilletOperator310>& op, const fillet_feature::Driver& driver,
                const HevKrRefPtr<HevKrTopObject>& hold) {
    fillet_feature::Driver d = driver;
    SetUpHeldRibFillet(*op, d, s.rib, hold);
    int trimmed = -1;
    return op->Run(trimmed) && op->filletResult;
}

// The tri-tangent step and the fillet after it; false when either fails.
bool TriTangentThenFillet(const Scene& s, HevKrRefPtr<HevKrTopObject>* holdOut = nullptr,
                          Krx3DVector* directionOut = nullptr) {
    fillet_feature::Driver driver(RibFilletSettings(s.rib));
    driver.withPick = false;
    HevKrRefPtr<HevKrTopFilletOperator310> op = RibFilletOperator(s.config);
    const HevKrTriTangentFilletInputs inputs =
        RibTriTangentInputs(s.rib, s.rib.top.Get(), s.rib.sides[2], driver.s.approxTolerance);
    int c1 = 1, c2 = 1;
    HevKrRefPtr<HevKrTopObject> hold;
    if (!op || !RunTriTangentFillet(s.config, driver.journal, inputs, c1, c2, op.Get(), hold)) return false;
    if (holdOut != nullptr) *holdOut = hold;
    if (directionOut != nullptr) *directionOut = op->triTangentDirection;
    return HeldFillet(s, op, driver, hold);
}

// The ordinary fillet with the hold curve and direction given.
bool GivenHoldCurve(const Scene& s, const HevKrRefPtr<HevKrTopObject>& hold, const Krx3DVector& direction) {
    fillet_feature::Driver driver(RibFilletSettings(s.rib));
    driver.withPick = false;
    HevKrRefPtr<HevKrTopFilletOperator310> op = RibFilletOperator(s.config);
    if (!op) return false;
    op->triTangentDirection = direction;
    return HeldFillet(s, op, driver, hold);
}

Scene& TheScene() {
    static Scene* scene = [] {
        HevKrInstallTriTangentFilletImplementation();
        return new Scene();
    }();
    return *scene;
}

struct Given {
    HevKrRefPtr<HevKrTopObject> hold;
    Krx3DVector direction;
};

Given& TheGiven() {
    static Given* given = [] {
        auto* g = new Given();
        TriTangentThenFillet(TheScene(), &g->hold, &g->direction);
        return g;
    }();
    return *given;
}

void BM_TriTangentThenFillet(benchmark::State& state) {
    const Scene& s = TheScene();
    for (auto _ : state) {
        const bool ok = TriTangentThenFillet(s);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("the tri-tangent fillet failed");
    }
}
BENCHMARK(BM_TriTangentThenFillet)->Unit(benchmark::kMillisecond);

void BM_FilletWithTheHoldCurveGiven(benchmark::State& state) {
    const Scene& s = TheScene();
    const Given& g = TheGiven();
    for (auto _ : state) {
        const bool ok = g.hold && GivenHoldCurve(s, g.hold, g.direction);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("the held fillet failed");
    }
}
BENCHMARK(BM_FilletWithTheHoldCurveGiven)->Unit(benchmark::kMillisecond);

template <class F>
double MedianMilliseconds(F&& f, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const Scene& s = TheScene();
    const Given& g = TheGiven();
    if (!g.hold) {
        std::printf("tri-tangent fillet: no hold curve\n");
        return 1;
    }
    const double tri = MedianMilliseconds([&] { TriTangentThenFillet(s); }, 11);
    const double given = MedianMilliseconds([&] { GivenHoldCurve(s, g.hold, g.direction); }, 11);
    std::printf("tri-tangent step + fillet: %.2f ms; fillet with the hold curve given: %.2f ms; ratio %.2f (goal <= 2)\n",
                tri, given, given > 0.0 ? tri / given : 0.0);
    return 0;
}
