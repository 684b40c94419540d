// Single-span fitting of one face at fixed orders 4 to 8 in both directions:
// a bicubic face of 4 x 3 spans replaced by one fitted patch (rows along U,
// then their control points across V, then the new face on the fitted
// surface). The least-squares systems grow with the order, the samples with
// the order's density class (2 per knot span up to order 7, 3 at order 8), so
// the time should grow no faster than the square of the order. The table
// gives the time, its ratio to order 4 against (order / 4)^2, and the
// deviation the fit reports next to one measured independently (a dense grid
// of the fitted patch, each point by the source's global closest point).
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kOrders[] = {4, 5, 6, 7, 8};

KrxKnotVector UniformKnots(int order, int spans) {
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        multiplicities.push_back(k == 0 || k == spans ? order : 1);
    }
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
}

HevKrRefPtr<KrxNurbsDiPar> Source() {
    const KrxKnotVector ku = UniformKnots(4, 4);
    const KrxKnotVector kv = UniformKnots(4, 3);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, 3, false);
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            const double x = ku.GetGrevilleAbscissa(i), y = kv.GetGrevilleAbscissa(j);
            s->SetControlPoint(i, j, Krx3DPoint(20.0 * x, 15.0 * y, 3.0 * std::sin(3.0 * x) * std::cos(2.0 * y)));
        }
    }
    return s;
}

struct Figures {
    double reported = -1.0;
    double independent = -1.0;
};

std::map<int, Figures>& FiguresByOrder() {
    static std::map<int, Figures> figures;
    return figures;
}

double Independent(const KrxNurbsDiPar& fitted, KrxNurbsDiPar& source) {
    double ua, ub, va, vb;
    fitted.GetDomain(ua, ub, va, vb);
    double worst = 0.0;
    const int n = 40;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            std::vector<double> p;
            const double uv[2] = {ua + (ub - ua) * i / n, va + (vb - va) * j / n};
            fitted.EvaluatePoint(uv, p);
            double foot[2];
            worst = std::max(worst, source.ClosestPoint(Krx3DPoint(p[0], p[1], p[2]), foot, false));
        }
    }
    return worst;
}

void BM_SingleSpanFit(benchmark::State& state) {
    const int order = static_cast<int>(state.range(0));
    HevKrRefPtr<KrxNurbsDiPar> source = Source();
    HevKrRefPtr<KrxNurbsDiPar> surface = source;
    HevKrRefPtr<HevKrConvertBezierTopOperator> op;
    CreateConvertBezierTopOperator(op, nullptr);
    op->splitFlag = false;
    op->fixedOrder = true;
    op->orderU = op->orderV = order;
    HevKrRefPtr<KrxNurbsDiPar> fitted;
    double combined = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(op->FitSurface(*surface, nullptr, fitted, combined));
    }
    if (fitted) {
        Figures& figures = FiguresByOrder()[order];
        figures.reported = combined;
        figures.independent = Independent(*fitted, *source);
    }
}

// The same with the new face made on the fitted surface (the source face
// lends its trims).
void BM_SingleSpanFace(benchmark::State& state) {
    const int order = static_cast<int>(state.range(0));
    HevKrRefPtr<KrxNurbsDiPar> source = Source();
    HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, source, 1);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    if (faces.size() != 1) {
        state.SkipWithError("no face");
        return;
    }
    HevKrRefPtr<KrxNurbsDiPar> surface;
    faces.front()->GetSurface(surface, true);
    HevKrRefPtr<HevKrConvertBezierTopOperator> op;
    CreateConvertBezierTopOperator(op, nullptr);
    op->splitFlag = false;
    op->fixedOrder = true;
    op->orderU = op->orderV = order;
    op->factory = GetTopFactoryFor(body.Get());
    std::vector<HevKrRefPtr<HevKrTopFace>> made;
    for (auto _ : state) {
        made.clear();
        benchmark::DoNotOptimize(op->FitFace(faces.front(), surface, nullptr, nullptr, made));
    }
    if (made.size() != 1) {
        state.SkipWithError("no face made");
    }
}

class SingleSpanReporter : public BenchTableReporter {
public:
    SingleSpanReporter() : BenchTableReporter(Clock::Cpu, true) {}

    void PrintTable() const override {
        const double* base = TimeOf("BM_SingleSpanFit/4");
        std::printf("\nSingle-span fit of a 4 x 3-span bicubic surface, fixed order n x n (times in us;\n"
                    "face: the fit plus the new face on the fitted surface)\n");
        std::printf("%6s %12s %10s %12s %14s %14s %12s\n", "order", "fit", "ratio", "(n/4)^2", "reported dev",
                    "measured dev", "face");
        for (int order : kOrders) {
            const double* time = TimeOf("BM_SingleSpanFit/" + std::to_string(order));
            const auto it = FiguresByOrder().find(order);
            const Figures figures = it != FiguresByOrder().end() ? it->second : Figures{};
            const double bound = (order / 4.0) * (order / 4.0);
            const double* face = TimeOf("BM_SingleSpanFace/" + std::to_string(order));
            if (time != nullptr && base != nullptr && *base > 0.0) {
                std::printf("%6d %12.1f %10.2f %12.2f %14.3g %14.3g %12.1f%s\n", order, *time, *time / *base, bound,
                            figures.reported, figures.independent, face != nullptr ? *face : -1.0,
                            *time / *base > bound ? "  (above)" : "");
            } else {
                std::printf("%6d %12s %10s %12.2f\n", order, "-", "-", bound);
            }
        }
    }
};

}  // namespace

BENCHMARK(BM_SingleSpanFit)->DenseRange(4, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SingleSpanFace)->DenseRange(4, 8)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    SingleSpanReporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
