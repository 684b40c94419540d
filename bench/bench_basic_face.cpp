// The basic-face converter on a trimmed bicubic face: a bicubic patch about
// 10 x 10 with a bulge of 2, trimmed by the iso lines v = 0.15 and v = 0.85
// and by two free cubic curves across. Each iteration takes fresh face and
// edge handles from the body (so the edges' kernel curves are fitted again,
// as in the trim's rebuild) and runs the converter with the trim's options
// (no four-sides flag, tolerance 1) and with its defaults (four sides,
// tolerance 0.05). Goal: under 20 ms a run. The table gives the time, the
// deviation the converter reports, and the largest distance of the old
// edges (200 samples each) to the new face's boundary measured apart by the
// kernel's global closest point.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrConvertToBasicFaceTopOperator.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactoryImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <BRepAdaptor_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

OrvaneTestBreps::Surface Bicubic() {
    OrvaneTestBreps::Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = s.countV = 4;
    s.knotsU = s.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double z = (i == 1 || i == 2) && (j == 1 || j == 2) ? 2.0 : (i == 1 || i == 2 || j == 1 || j == 2) ? 0.8 : 0.0;
            s.poles.push_back({10.0 * i / 3.0, 10.0 * j / 3.0, z});
        }
    }
    return s;
}

OrvaneTestBreps::Curve2d Cubic2d(std::array<double, 2> a, std::array<double, 2> b, std::array<double, 2> c,
                                 std::array<double, 2> d) {
    OrvaneTestBreps::Curve2d curve;
    curve.degree = 3;
    curve.knots = {0, 0, 0, 0, 1, 1, 1, 1};
    curve.poles = {a, b, c, d};
    return curve;
}

struct Model {
    OrvaneTestBreps::Twins twins;
    HevKrRefPtr<HevKrTopBody> body;
};

Model& TheModel() {
    static Model model = [] {
        OrvaneTestBreps::Description d;
        d.name = "trimmed bicubic";
        OrvaneTestBreps::Loop loop;
        loop.trims.push_back(OrvaneTestBreps::Line2d(0.1, 0.15, 0.85, 0.15));
        loop.trims.push_back(Cubic2d({0.85, 0.15}, {0.95, 0.4}, {0.8, 0.6}, {0.9, 0.85}));
        loop.trims.push_back(OrvaneTestBreps::Line2d(0.9, 0.85, 0.15, 0.85));
        loop.trims.push_back(Cubic2d({0.15, 0.85}, {0.05, 0.6}, {0.2, 0.4}, {0.1, 0.15}));
        d.faces.push_back({Bicubic(), {loop}});
        Model m;
        m.twins = OrvaneTestBreps::Build(d);
        HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
        HevKrRefPtr<HevKrTopBodyImpl> impl;
        CreateBodyImplFromHolder(factory->GetImpl(), impl, GeometryRef<ON_Brep>::Owning(new ON_Brep(*m.twins.brep)));
        m.body = impl ? factory->WrapBody(impl.Get()) : nullptr;
        return m;
    }();
    return model;
}

struct Figures {
    bool converted = false;
    double reported = -1.0;
    double measured = -1.0;
};

std::map<std::string, Figures>& AllFigures() {
    static std::map<std::string, Figures> figures;
    return figures;
}

HevKrRefPtr<HevKrTopFace> FreshFace() {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    TheModel().body->GetFaces(faces);
    return faces.size() == 1 ? faces[0] : nullptr;
}

// The old edges against the boundary curves of the new face's surface.
double MeasuredDeviation(const HevKrRefPtr<HevKrTopFace>& result) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    result->GetSurface(surface, true);
    if (!surface) return -1.0;
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> sides;
    for (int side = 0; side < 4; ++side) sides.push_back(HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetBoundaryCurve(side)));
    double worst = 0.0;
    for (TopExp_Explorer it(TheModel().twins.faces[0], TopAbs_EDGE); it.More(); it.Next()) {
        BRepAdaptor_Curve edge(TopoDS::Edge(it.Current()));
        for (int i = 0; i <= 200; ++i) {
            const gp_Pnt g = edge.Value(edge.FirstParameter() + (edge.LastParameter() - edge.FirstParameter()) * i / 200.0);
            double nearest = 1e300;
            for (const auto& side : sides) {
                double t = 0.0;
                const double d = side ? PointCurveDistance(side.Get(), Krx3DPoint(g.X(), g.Y(), g.Z()), t, false, 0.0) : -1.0;
                if (d >= 0.0) nearest = std::min(nearest, d);
            }
            worst = std::max(worst, nearest);
        }
    }
    return worst;
}

void Convert(benchmark::State& state, const char* name, bool fourSides, double tolerance) {
    Figures figures;
    for (auto _ : state) {
        HevKrRefPtr<HevKrTopFace> face = FreshFace();
        HevKrRefPtr<HevKrConvertToBasicFaceTopOperator> op;
        CreateConvertToBasicFaceTopOperator(op, nullptr);
        op->SetOptions(fourSides, false, tolerance);
        op->SetFace(face.Get());
        figures.converted = op->Run();
        benchmark::DoNotOptimize(figures.converted);
        if (figures.converted && figures.measured < 0.0) {
            state.PauseTiming();
            HevKrRefPtr<HevKrTopFace> result;
            op->GetResult(result);
            figures.reported = op->GetDeviation();
            figures.measured = result ? MeasuredDeviation(result) : -1.0;
            state.ResumeTiming();
        }
    }
    AllFigures()[name] = figures;
    if (!figures.converted) state.SkipWithError("the face did not convert");
}

void BM_BasicFace_TrimOptions(benchmark::State& state) { Convert(state, "trim's options (tolerance 1)", false, 1.0); }
void BM_BasicFace_Defaults(benchmark::State& state) { Convert(state, "defaults (four sides, 0.05)", true, 0.05); }

BENCHMARK(BM_BasicFace_TrimOptions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BasicFace_Defaults)->Unit(benchmark::kMillisecond);

void PrintTable() {
    std::printf("\nBasic-face conversion of a trimmed bicubic face (goal: under 20 ms a run):\n");
    std::printf("  %-30s %10s %12s %12s\n", "options", "converted", "reported", "measured");
    for (const auto& [name, f] : AllFigures()) {
        std::printf("  %-30s %10s %12.3e %12.3e\n", name.c_str(), f.converted ? "yes" : "no", f.reported,
                    f.measured);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return 0;
}
