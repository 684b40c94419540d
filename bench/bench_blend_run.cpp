// The blend operator's whole run (side preparation, coupling, sections,
// fitting, finishing, trims and assembly) against OpenCASCADE's
// BRepFill_Filling on the same four-sided region: the rail edges as G1
// constraints on their support faces, the two lateral lines between the
// rails' ends as G0 constraints.
//
// Three cases: the blend between two plates whose near edges run parallel
// 20 apart, one tilted by 30 degrees (one patch), and chains of 4 and 16
// patches along curved rails: a flat ring strip inside the arc of radius 100
// and a cone strip rising at 30 degrees outside the arc of radius 120, both
// cut into faces of 15 degrees each. The goals: at most the peer's time for
// one patch; from 4 to 16 patches a growth of at most n log n.
//
// Per run, the run's own timing lines (switched on by the operator's time
// measurement) give the shares of coupling, sections, fitting, finishing
// and trim/assembly, reported as counters (fractions of the run).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepFill_Filling.hxx>
#include <BRep_Tool.hxx>
#include <GeomAbs_Shape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Pnt.hxx>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxCurve.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

constexpr double kBenchPi = 3.14159265358979323846;
using Holder = HevKrRefPtr<HevKrTopObject>;

struct BlendRegion {
    OrvaneTestBreps::Twins support1, support2;
    Holder body1, body2, rail1, rail2;
    // The rails' edges on the OpenCASCADE faces, with their faces, and the
    // rails' end points.
    std::vector<std::pair<TopoDS_Edge, TopoDS_Face>> peerRail1, peerRail2;
    gp_Pnt start1, end1, start2, end2;
};

// A rational quadratic arc strip over the angles [a0, a1] between the two
// (radius, height) rings; V = 0 on the first ring.
OrvaneTestBreps::Surface BenchRingStrip(double a0, double a1, double r0, double z0, double r1, double z1) {
    OrvaneTestBreps::Surface s;
    s.degreeU = 2;
    s.degreeV = 1;
    s.countU = 3;
    s.countV = 2;
    s.knotsU = {0, 0, 0, 1, 1, 1};
    s.knotsV = {0, 0, 1, 1};
    const double half = 0.5 * (a1 - a0);
    const double w = std::cos(half);
    const double angles[3] = {a0, 0.5 * (a0 + a1), a1};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double r = (j == 0 ? r0 : r1) / (i == 1 ? w : 1.0);
            s.poles.push_back({r * std::cos(angles[i]), r * std::sin(angles[i]), j == 0 ? z0 : z1});
            s.weights.push_back(i == 1 ? w : 1.0);
        }
    }
    return s;
}

OrvaneTestBreps::Twins BenchBuild(const std::string& name, const std::vector<OrvaneTestBreps::Surface>& surfaces) {
    OrvaneTestBreps::Description d;
    d.name = name;
    for (const OrvaneTestBreps::Surface& s : surfaces) {
        d.faces.push_back({s, {OrvaneTestBreps::DomainLoop(0, 0, 1, 1)}});
    }
    return OrvaneTestBreps::Build(d);
}

// The support's edges on V = 0 of each face (its rail), in face order: the
// kernel curves chained into a rail body, the OpenCASCADE edges with their
// faces.
void BenchRail(const OrvaneTestBreps::Twins& twins, Holder& rail,
               std::vector<std::pair<TopoDS_Edge, TopoDS_Face>>& peer) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*twins.brep);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    for (std::size_t f = 0; f < twins.faces.size(); ++f) {
        Handle(Geom_Surface) surface = BRep_Tool::Surface(twins.faces[f]);
        const gp_Pnt middle = surface->Value(0.5, 0.0);
        HevKrRefPtr<HevKrTopEdge> best;
        double bestDistance = 1e300;
        for (const HevKrRefPtr<HevKrTopEdge>& e : edges) {
            Krx3DPoint p;
            e->GetMidPointAndTangent(p);
            const double d = middle.Distance(gp_Pnt(p[0], p[1], p[2]));
            if (d < bestDistance) {
                bestDistance = d;
                best = e;
            }
        }
        HevKrRefPtr<KrxCurve> curve;
        if (best) best->GetKernelCurve(curve, true);
        if (curve) curves.push_back(curve);
        for (TopExp_Explorer x(twins.faces[f], TopAbs_EDGE); x.More(); x.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(x.Current());
            BRepAdaptor_Curve c(edge);
            if (c.Value(0.5 * (c.FirstParameter() + c.LastParameter())).Distance(middle) < 1e-6) {
                peer.emplace_back(edge, twins.faces[f]);
            }
        }
    }
    rail = Holder(UtilityTest::WireBody(curves));
}

void BenchFinish(BlendRegion& r) {
    r.body1 = Holder(UtilityTest::BrepBody(*r.support1.brep));
    r.body2 = Holder(UtilityTest::BrepBody(*r.support2.brep));
    BenchRail(r.support1, r.rail1, r.peerRail1);
    BenchRail(r.support2, r.rail2, r.peerRail2);
    auto ends = [](const std::vector<std::pair<TopoDS_Edge, TopoDS_Face>>& rail, gp_Pnt& a, gp_Pnt& b) {
        Handle(Geom_Surface) first = BRep_Tool::Surface(rail.front().second);
        Handle(Geom_Surface) last = BRep_Tool::Surface(rail.back().second);
        a = first->Value(0.0, 0.0);
        b = last->Value(1.0, 0.0);
    };
    ends(r.peerRail1, r.start1, r.end1);
    ends(r.peerRail2, r.start2, r.end2);
}

BlendRegion BenchPlates() {
    const double a = 30.0 * kBenchPi / 180.0;
    BlendRegion r;
    // V = 0 on the near edges: the rails along y.
    r.support1 = BenchBuild("Plate1", {OrvaneTestBreps::Bilinear({0, 0, 0}, {0, 60, 0}, {-40, 0, 0})});
    r.support2 = BenchBuild("Plate2", {OrvaneTestBreps::Bilinear({20, 0, 0}, {0, 60, 0},
                                                                 {40.0 * std::cos(a), 0, 40.0 * std::sin(a)})});
    BenchFinish(r);
    return r;
}

BlendRegion BenchCurvedChain(int patches) {
    const double step = 15.0 * kBenchPi / 180.0;
    const double a = 30.0 * kBenchPi / 180.0;
    std::vector<OrvaneTestBreps::Surface> inner, outer;
    for (int k = 0; k < patches; ++k) {
        inner.push_back(BenchRingStrip(k * step, (k + 1) * step, 100.0, 0.0, 60.0, 0.0));
        outer.push_back(BenchRingStrip(k * step, (k + 1) * step, 120.0, 0.0, 120.0 + 40.0 * std::cos(a), 40.0 * std::sin(a)));
    }
    BlendRegion r;
    r.support1 = BenchBuild("Ring", inner);
    r.support2 = BenchBuild("Cone", outer);
    BenchFinish(r);
    return r;
}

// The blend feature's settings, continuities (1, 1), both supports
// trimmed, the run's timing lines on.
HevKrRefPtr<HevKrTopBlendOperator> BenchOperator(const BlendRegion& r) {
    HevKrRefPtr<HevKrTopBlendOperator> op;
    CreateTopBlendOperator(HevKrMakeRef<HevKrConfig>(3, 10), op);
    op->SetInputs(r.rail1, r.rail2, r.body1, r.body2, Holder(), Holder(), HevKrRefPtr<HevKrJournal>());
    op->SetApproximationParameters(4, 0, 0.01, 0.001, 4, 0, 0.1, 0.6, 0.00872664626, 1, 0, 0, 0, true, false, true);
    op->SetOvercrowning(0.0, 0.0, 0);
    op->SetBlendParameters(1, 1, 2, 2, 2, 2, false, false, KrxMatPlane(), KrxMatPlane(), 0, 1, 1, 0, false, true, 0,
                           0, 1, 1, 0.0, 1.2, 2, 0.0872664626, 0.001745329252, 0, 0, 0.0);
    op->SetClosing(-1, 1.0, 1.0);
    op->SetTrimSupports(1, 1);
    op->SetInversions(1, 1, 1);
    op->SetTensionFactors(1.0, 1.0, 1.0, 1.0);
    op->SetCurvatureFactors(1.0, 1.0, 1.0, 1.0);
    op->SetTimeMeasurement(true);
    op->SetResultOrientation(0, Holder());
    op->SetEdgeExtension(false, false, 10.0, 10.0);
    op->SetBoundaryOffsets(0, 0.0, 0, 0.0, false);
    op->SetCrossAngles(false, 0.0, 0.0, 0.0, 0.0);
    return op;
}

// Runs with standard output caught in a file; the printed text.
std::string BenchRunCaught(HevKrTopBlendOperator& op, bool& made) {
    std::fflush(stdout);
    char path[] = "/tmp/bench_blend_run_XXXXXX";
    const int file = ::mkstemp(path);
    const int saved = ::dup(1);
    ::dup2(file, 1);
    Holder out;
    op.Run(out, 0);
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    ::close(file);
    made = static_cast<bool>(out);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    ::unlink(path);
    return text;
}

// The seconds since the previous line of each timing line, summed by the
// stage it closes.
std::map<std::string, double> BenchShares(const std::string& text) {
    std::map<std::string, double> stage;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t colon = line.find(':');
        const std::size_t comma = line.find(',', colon == std::string::npos ? 0 : colon);
        if (colon == std::string::npos || comma == std::string::npos) continue;
        const double since = std::atof(line.c_str() + comma + 1);
        std::istringstream head(line.substr(0, colon));
        std::string label;
        int number = 0;
        head >> label;
        if (label == "End") {
            stage["trim"] += since;  // " End  Run   4": trims, assembly, orientation
        } else if (label == "Base") {
            std::string second;
            head >> second >> number;
            stage[number == 2 ? "coupling" : "other"] += since;
        } else if (label == "Approx120") {
            head >> number;
            stage[number <= 6 ? "sections" : "finishing"] += since;
        } else if (label == "Fitter120") {
            stage["fitting"] += since;
        } else if (label == "Improver") {
            stage["finishing"] += since;
        }
    }
    // The approximator's lines fall inside " Base Appr  3": what remains of
    // it is the rest of the approximation and the joining.
    const double inside = stage["sections"] + stage["fitting"] + stage["finishing"];
    stage["other"] = std::max(0.0, stage["other"] - inside);
    return stage;
}

BlendRegion BenchRegion(int patches) { return patches == 1 ? BenchPlates() : BenchCurvedChain(patches); }

void BM_BlendRun(benchmark::State& state) {
    const int patches = static_cast<int>(state.range(0));
    HevKrTopFactory::ReleaseInstance();
    GetBoundTopFactory(nullptr);
    const BlendRegion region = BenchRegion(patches);
    std::map<std::string, double> total;
    bool made = true;
    for (auto _ : state) {
        HevKrRefPtr<HevKrTopBlendOperator> op = BenchOperator(region);
        bool one = false;
        const std::string text = BenchRunCaught(*op, one);
        made = made && one;
        for (const auto& entry : BenchShares(text)) total[entry.first] += entry.second;
    }
    double sum = 0.0;
    for (const auto& entry : total) sum += entry.second;
    for (const char* name : {"coupling", "sections", "fitting", "finishing", "trim", "other"}) {
        state.counters[name] = sum > 0.0 ? total[name] / sum : 0.0;
    }
    state.counters["patches"] = patches;
    if (!made) state.SkipWithError("the blend run made no result");
}

void BM_FillingPeer(benchmark::State& state) {
    const int patches = static_cast<int>(state.range(0));
    HevKrTopFactory::ReleaseInstance();
    GetBoundTopFactory(nullptr);
    const BlendRegion region = BenchRegion(patches);
    const TopoDS_Edge lateral1 = BRepBuilderAPI_MakeEdge(region.start1, region.start2).Edge();
    const TopoDS_Edge lateral2 = BRepBuilderAPI_MakeEdge(region.end1, region.end2).Edge();
    bool made = true;
    for (auto _ : state) {
        BRepFill_Filling filling;
        for (const auto& e : region.peerRail1) filling.Add(e.first, e.second, GeomAbs_G1, true);
        filling.Add(lateral2, GeomAbs_C0, true);
        for (auto it = region.peerRail2.rbegin(); it != region.peerRail2.rend(); ++it) {
            filling.Add(it->first, it->second, GeomAbs_G1, true);
        }
        filling.Add(lateral1, GeomAbs_C0, true);
        filling.Build();
        made = made && filling.IsDone();
        benchmark::DoNotOptimize(filling.Face());
    }
    state.counters["patches"] = patches;
    if (!made) state.SkipWithError("BRepFill_Filling failed");
}

}  // namespace

BENCHMARK(BM_BlendRun)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillingPeer)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
