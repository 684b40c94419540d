// The flange operator's whole run (curve preparation, flange curves, flange
// points, fitting, corners, shaping and assembly) against OpenCASCADE's
// BRepOffsetAPI_MakePipeShell sweeping the same line profile along the same
// curve, the support face as its surface mode (the profile keeps its angle
// to the support's normal all along).
//
// The support is one bicubic panel of 16 spans along U (x from 0 to 160)
// and one span across (y from -20 to 20), waving along x and bent across y.
// The flange curves are its iso-curve at V = 0.5 over its first 1, 4 and 16
// spans, so that every span of every curve carries the same shape: handed
// to the flange as one curve (argument 0) or as a wire of its Bezier pieces
// (argument 1); the peer sweeps along the one curve. The flange leaves the
// curve along the support's normal (angle 0) with length 10 and continuity
// 0, driven the way the flange build operator drives it. The goals: at
// most twice the peer's time, and time linear in the spans.
//
// Per case, after the timed runs, one run more with the operator's time
// measurement gives the shares of its stages (counters, fractions of the
// run) and the number of rows (flange-point sections) it fitted, and both
// results are measured against the exact flange (the base point plus the
// length along the support's normal) at 101 stations along the curve, at
// half and full length ("deviation"; the tolerance is 0.01).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>

#include "BenchTable.h"
#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "testing/OrvaneOcctTwins.h"

namespace {

using Holder = HevKrRefPtr<HevKrTopObject>;

constexpr int kBenchFlangePanelSpans = 16;
constexpr double kBenchFlangeLength = 10.0;
constexpr double kBenchFlangeTolerance = 0.01;
constexpr double kBenchFlangeIsoV = 0.5;

// The panel: U order 4 with 16 uniform spans over [0, 1], V order 4 with one
// span; the control points over x in [0, 160], y in [-20, 20].
HevKrRefPtr<KrxNurbsDiPar> BenchFlangePanel() {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int k = 0; k <= kBenchFlangePanelSpans; ++k) {
        knots.push_back(static_cast<double>(k) / kBenchFlangePanelSpans);
        mults.push_back(k == 0 || k == kBenchFlangePanelSpans ? 4 : 1);
    }
    const KrxKnotVector u(4, static_cast<int>(knots.size()), knots.data(), mults.data());
    auto panel = HevKrMakeRef<KrxNurbsDiPar>(u, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false);
    const int count = u.GetNumberOfControlPoints();
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = 160.0 * i / (count - 1), y = -20.0 + 40.0 * j / 3.0;
            const double z = 3.0 * std::sin(0.9 * i) + 0.01 * y * y + 0.05 * x;
            panel->SetControlPoint(i, j, Krx3DPoint(x, y, z));
        }
    }
    return panel;
}

// The same curve as an OpenCASCADE B-spline.
Handle(Geom_BSplineCurve) BenchFlangePeerCurve(const KrxNurbsMonoForm& curve) { return OrvaneOcctTwins::CurveTwin(curve); }

struct BenchFlangeScene {
    HevKrRefPtr<KrxNurbsDiPar> panel;
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    Holder support, curveBody;
    TopoDS_Face peerSupport;
    TopoDS_Wire peerSpine, peerProfile;
    bool ok = false;

    BenchFlangeScene(int spans, bool chain) {
        panel = BenchFlangePanel();
        curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(panel->GetIsoCurve(kBenchFlangeIsoV, false));
        if (!curve) return;
        if (spans < kBenchFlangePanelSpans) {
            KrxCurve* rest = nullptr;
            curve->Split(static_cast<double>(spans) / kBenchFlangePanelSpans, false, rest);
            HevKrRefPtr<KrxCurve>::Adopt(rest);
        }
        support = Holder(GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, panel, 1));
        if (chain) {
            // The same curve cut at its inner knots: a wire of Bezier pieces.
            HevKrRefPtr<KrxCurve> copy;
            {
                KrxCurve* clone = nullptr;
                curve->Clone(clone);
                copy = HevKrRefPtr<KrxCurve>::Adopt(clone);
            }
            std::vector<HevKrRefPtr<KrxCurve>> pieces;
            for (int k = 1; k < spans; ++k) {
                KrxCurve* rest = nullptr;
                copy->Split(static_cast<double>(k) / kBenchFlangePanelSpans, false, rest);
                pieces.push_back(copy);
                copy = HevKrRefPtr<KrxCurve>::Adopt(rest);
                if (!copy) return;
            }
            pieces.push_back(copy);
            auto wire = HevKrMakeRef<KrxWire>(pieces);
            curveBody = Holder(GetBoundTopFactory(nullptr)->CreateBodyFromWire(nullptr, wire, true, 0.001, 0.001));
        } else {
            curveBody =
                Holder(GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(curve), false));
        }

        // The support's border twin, the spine and the line profile along
        // the support's normal at the curve's start.
        const ON_Brep* brep = OperatorTest::BrepOf(support.Get());
        TopoDS_Shape shape;
        std::string why;
        if (brep == nullptr || !zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) return;
        TopExp_Explorer faces(shape, TopAbs_FACE);
        if (!faces.More()) return;
        peerSupport = TopoDS::Face(faces.Current());
        peerSpine = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(BenchFlangePeerCurve(*curve)).Edge()).Wire();
        Krx3DPoint p, q;
        ExactAt(0.0, 1.0, p);
        ExactAt(0.0, 0.0, q);
        peerProfile = BRepBuilderAPI_MakeWire(
                          BRepBuilderAPI_MakeEdge(gp_Pnt(q[0], q[1], q[2]), gp_Pnt(p[0], p[1], p[2])).Edge())
                          .Wire();
        ok = true;
    }

    // The exact flange at relative position t along the curve and fraction
    // s of the length: the base point plus s times the length along the
    // support's unit normal.
    void ExactAt(double t, double s, Krx3DPoint& out) const {
        const double u = curve->GetStartParameter() + (curve->GetEndParameter() - curve->GetStartParameter()) * t;
        const double uv[2] = {u, kBenchFlangeIsoV};
        Krx3DPoint base;
        Krx3DVector normal;
        panel->EvaluatePointNormalTo(uv, base, normal);
        out = base + normal * (s * kBenchFlangeLength);
    }

    // Largest distance of the exact flange's points (101 stations, at half
    // and full length) from the shape; -1 when the shape is empty.
    double Deviation(const TopoDS_Shape& shape) const {
        if (shape.IsNull()) return -1.0;
        double worst = 0.0;
        for (int k = 0; k <= 100; ++k) {
            for (double s : {0.5, 1.0}) {
                Krx3DPoint p;
                ExactAt(k / 100.0, s, p);
                BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])).Vertex(),
                                                    shape);
                if (!distance.IsDone()) return -1.0;
                worst = std::max(worst, distance.Value());
            }
        }
        return worst;
    }
};

// The flange build operator's protocol: inputs, over-crowning, circular,
// configuration, approximation, laws, flange parameters, extension,
// one-sided flag, segmentation, display, fixed support normal, both sides,
// normal smoothing, then the run.
HevKrRefPtr<HevKrTopFlangeOperator> BenchFlangeOperator(const BenchFlangeScene& scene, bool timing) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    CreateTopFlangeOperator(op, config);
    op->SetInputs(scene.curveBody, scene.support, nullptr, nullptr);
    op->SetOvercrowning(0.0, 0.0, 0, 0);
    op->SetCircular(false, 0.0, 0);
    op->SetConfiguration(config);
    op->timeMeasurement = timing;
    op->SetApproximation(4, 0, kBenchFlangeTolerance, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, 0, true);
    op->orderDefinitionOverflow = 0;
    op->parametrisationOverflow = 0;
    op->SetLaws({0.0, 1.0}, {kBenchFlangeLength, kBenchFlangeLength}, {0.0, 0.0});
    op->SetFlangeParameters(2.0, 0.5, 2, false, Krx3DVector(0.0, 0.0, 1.0), Krx3DPoint(), true, 1, 0, 0, 0, 0, 0, 1,
                            0, false, 0.6, true);
    op->SetEdgeExtension(false, false, 0.0, 0.0);
    op->UpdateOneSidedFlag();
    op->SetSegmentationMode(0);
    op->displayFlangePoints = 0;
    op->SetUseFixSupportNormal(true);
    op->SetBothSides(0, 1, 1.0);
    op->SetNormalSmoothingFactor(0.0);
    return op;
}

// Runs with standard output caught in a file; the printed text.
std::string BenchFlangeRunCaught(HevKrTopFlangeOperator& op, Holder& result) {
    std::fflush(stdout);
    char path[] = "/tmp/bench_flange_run_XXXXXX";
    const int file = ::mkstemp(path);
    const int saved = ::dup(1);
    ::dup2(file, 1);
    op.Run(result);
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    ::close(file);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    ::unlink(path);
    return text;
}

// The run's timing lines (seconds since the run's start) turned into the
// seconds of each stage: preparation and curve pieces up to the flange
// curves, the flange curves, the raw data (flange points), the fitting,
// the corners and trims, the transitions (shaping) and the assembly; the
// flange-point total comes on a line of its own.
std::map<std::string, double> BenchFlangeShares(const std::string& text) {
    static const std::pair<const char*, const char*> kMarks[] = {
        {"Befor ComputeFlangeCurves", "prepare"}, {"After ComputeFlangeCurves", "curves"},
        {"After ComputeRawData", "rawdata"},      {"Befor Fitting  ", "other"},
        {"After Fitting", "fitting"},             {"After Trim", "trim"},
        {"After Transition", "shaping"},          {"After MaxTolAssemble", "assembly"}};
    std::map<std::string, double> stage;
    std::istringstream lines(text);
    std::string line;
    double before = 0.0;
    while (std::getline(lines, line)) {
        const std::size_t colon = line.rfind(':');
        if (colon == std::string::npos) continue;
        const double at = std::atof(line.c_str() + colon + 1);
        const std::size_t rows = line.find("Npts:");
        if (rows != std::string::npos) {
            stage["rows"] += std::atof(line.c_str() + rows + 5);
        }
        if (line.find("Compute Flange Point     :") != std::string::npos) {
            stage["points"] += at;
            continue;
        }
        for (const auto& mark : kMarks) {
            if (line.find(mark.first) != std::string::npos) {
                stage[mark.second] += at - before;
                before = at;
                break;
            }
        }
    }
    stage["total"] = before;
    return stage;
}

void BM_FlangeRun(benchmark::State& state) {
    const int spans = static_cast<int>(state.range(0));
    const bool chain = state.range(1) != 0;
    HevKrTopFactory::ReleaseInstance();
    GetBoundTopFactory(nullptr);
    const BenchFlangeScene scene(spans, chain);
    if (!scene.ok) {
        state.SkipWithError("no scene");
        return;
    }
    bool made = true;
    for (auto _ : state) {
        HevKrRefPtr<HevKrTopFlangeOperator> op = BenchFlangeOperator(scene, false);
        Holder result;
        op->Run(result);
        made = made && static_cast<bool>(result);
        benchmark::DoNotOptimize(result.Get());
    }
    state.counters["spans"] = spans;
    if (!made) {
        state.SkipWithError("the flange run made no result");
        return;
    }
    // One run more with the timing lines, for the stage shares and the
    // result's faces and deviation.
    HevKrRefPtr<HevKrTopFlangeOperator> op = BenchFlangeOperator(scene, true);
    Holder result;
    const std::string caught = BenchFlangeRunCaught(*op, result);
    const std::map<std::string, double> shares = BenchFlangeShares(caught);
    const auto total = shares.find("total");
    if (total != shares.end() && total->second > 0.0) {
        for (const char* name : {"prepare", "curves", "rawdata", "fitting", "trim", "shaping", "assembly", "points"}) {
            const auto it = shares.find(name);
            state.counters[name] = it == shares.end() ? 0.0 : it->second / total->second;
        }
    }
    const auto rows = shares.find("rows");
    state.counters["rows"] = rows == shares.end() ? 0.0 : rows->second;
    state.counters["faces"] = op->faceCount;
    state.counters["segments"] = op->segmentCount;
    TopoDS_Shape shape;
    std::string why;
    const ON_Brep* brep = OperatorTest::BrepOf(result.Get());
    state.counters["deviation"] =
        brep != nullptr && zh::ToShape(*brep, 1e-6, shape, nullptr, &why) ? scene.Deviation(shape) : -1.0;
}

void BM_PipeShellPeer(benchmark::State& state) {
    const int spans = static_cast<int>(state.range(0));
    HevKrTopFactory::ReleaseInstance();
    GetBoundTopFactory(nullptr);
    const BenchFlangeScene scene(spans, false);
    if (!scene.ok) {
        state.SkipWithError("no scene");
        return;
    }
    bool made = true;
    TopoDS_Shape shape;
    for (auto _ : state) {
        BRepOffsetAPI_MakePipeShell pipe(scene.peerSpine);
        pipe.SetMode(scene.peerSupport);
        pipe.SetTolerance(kBenchFlangeTolerance, kBenchFlangeTolerance, 0.00872664626);
        pipe.Add(scene.peerProfile);
        pipe.Build();
        made = made && pipe.IsDone();
        if (pipe.IsDone()) shape = pipe.Shape();
        benchmark::DoNotOptimize(shape);
    }
    state.counters["spans"] = spans;
    if (!made) {
        state.SkipWithError("BRepOffsetAPI_MakePipeShell failed");
        return;
    }
    int faces = 0;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) ++faces;
    state.counters["faces"] = faces;
    state.counters["deviation"] = scene.Deviation(shape);
}

// Ours (the single curve and the chain of pieces), the peer, the ratios and
// ours per span, for 1, 4 and 16 spans.
class BenchFlangeTable : public BenchTableReporter {
public:
    BenchFlangeTable() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\nFlange run against the pipe shell (ms, medians)\n");
        std::printf("%6s %12s %12s %12s %10s %10s %12s %12s\n", "spans", "ours curve", "ours chain", "peer",
                    "curve/peer", "chain/peer", "curve/span", "chain/span");
        for (int spans : {1, 4, 16}) {
            const std::string arg = std::to_string(spans);
            const double* curve = TimeOf("BM_FlangeRun/" + arg + "/0");
            const double* chain = TimeOf("BM_FlangeRun/" + arg + "/1");
            const double* peer = TimeOf("BM_PipeShellPeer/" + arg);
            std::printf("%6d", spans);
            for (const double* t : {curve, chain, peer}) {
                if (t != nullptr) {
                    std::printf(" %12.3f", *t);
                } else {
                    std::printf(" %12s", "-");
                }
            }
            for (const double* t : {curve, chain}) {
                if (t != nullptr && peer != nullptr && *peer > 0.0) {
                    std::printf(" %10.2f", *t / *peer);
                } else {
                    std::printf(" %10s", "-");
                }
            }
            for (const double* t : {curve, chain}) {
                if (t != nullptr) {
                    std::printf(" %12.3f", *t / spans);
                } else {
                    std::printf(" %12s", "-");
                }
            }
            std::printf("\n");
        }
    }
};

}  // namespace

BENCHMARK(BM_FlangeRun)->ArgsProduct({{1, 4, 16}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipeShellPeer)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    BenchFlangeTable reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
