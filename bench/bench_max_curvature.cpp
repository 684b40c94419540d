// The largest-curvature searches as their callers use them: a curve family
// span by span (the sweep's spine check, 16 samples a span), over the whole
// domain (the fillet's chord trial, 64; the wire check, 0), each on a C2 and
// on a C1 spine of 40 control points, and a surface along iso-lines (factor
// 1). Prints the time per call and the value found; run the builds to be
// compared one after the other in the same session (taskset -c N).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// A wavy spine of 40 cubic control points; inner knots of multiplicity
// `inner` (1: C2, 2: C1).
KrxNurbsMonoForm Spine(int inner) {
    const int order = 4;
    std::vector<double> knots = {0.0};
    std::vector<int> mult = {order};
    int count = order;
    double t = 0.0;
    while (count + inner <= 40) {
        t += 1.0 + 0.3 * std::sin(3.1 * t);
        knots.push_back(t);
        mult.push_back(inner);
        count += inner;
    }
    knots.push_back(t + 1.0);
    mult.push_back(order);
    const KrxKnotVector kv(order, static_cast<int>(knots.size()), knots.data(), mult.data());
    std::vector<double> values;
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        values.insert(values.end(), {10.0 * i, 8.0 * std::sin(0.7 * i), 3.0 * std::cos(0.45 * i)});
    }
    return KrxNurbsMonoForm(values, kv, 3, 1, false);
}

KrxNurbsDiPar Patch() {
    std::vector<double> net;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            net.insert(net.end(), {12.0 * i, 10.0 * j, 5.0 * std::sin(0.9 * i + 0.4 * j) + 0.2 * i * j});
        }
    }
    const double knots[6] = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0};
    const int mult[6] = {4, 1, 1, 1, 1, 4};
    const KrxKnotVector k(4, 6, knots, mult);
    return KrxNurbsDiPar(net, k, k, 3, false);
}

template <class F>
double MicrosPerCall(F&& f, int calls, int repeats) {
    double best = 1e300;
    for (int r = 0; r < repeats; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) f(i);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best * 1e6 / calls;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    double sink = 0.0;
    for (int inner : {1, 2}) {
        const KrxNurbsMonoForm spine = Spine(inner);
        const struct {
            const char* name;
            int samples;
            bool perSpan;
        } uses[] = {{"per span, 16", 16, true}, {"domain, 64", 64, false}, {"domain, 0", 0, false}};
        for (const auto& use : uses) {
            Krx3DPoint point;
            double t = 0.0;
            const double value = spine.FindMaxCurvaturePoint(point, use.samples, &t, use.perSpan);
            const double us = MicrosPerCall(
                [&](int) { sink += spine.FindMaxCurvaturePoint(point, use.samples, nullptr, use.perSpan); }, 200,
                repeats);
            std::printf("curve %s  %-13s %9.2f us per call   largest %.12f at %.9f\n", inner == 1 ? "C2" : "C1",
                        use.name, us, value, t);
        }
    }
    const KrxNurbsDiPar patch = Patch();
    Krx3DPoint point;
    double uv[2];
    double largest = 0.0;
    for (int i = 0; i <= 20; ++i) largest = std::max(largest, patch.FindMaxCurvaturePoint(i / 20.0, 0, point, uv, 1));
    const double us =
        MicrosPerCall([&](int i) { sink += patch.FindMaxCurvaturePoint((i % 21) / 20.0, 0, point, uv, 1); }, 210,
                      repeats);
    std::printf("surface iso-lines, factor 1 %9.2f us per call   largest over 21 lines %.12f\n", us, largest);
    std::printf("(checksum %.6g)\n", sink);
    return 0;
}
