// The profile operator's whole run (extraction, guide preparation, frames,
// families, the segment solve and fit, the result body) against
// OpenCASCADE's BRepOffsetAPI_MakePipeShell sweeping the same profile along
// the same spine.
//
// The spine is a planar cubic curve in the XY plane waving along X, cut to
// its first 1, 4 and 16 spans, so that every span carries the same shape.
// The profile is a circle of radius 2 about the spine start, standing
// across the spine's start tangent with its first axis along Z. With one
// guide (argument 1) the guide is the spine lifted by the radius along Z:
// the circle's start point runs along it. The peer sweeps the same profile
// and spine, keeping Z as its binormal alone, and with the guide as its
// auxiliary curve. The goals: at most three times the peer's time, and time
// linear in the spans.
//
// Per case, after the timed runs, the result's faces are counted and its
// deviation from the exact tube (every sampled point at distance 2 from the
// spine) is measured at 41 x 41 parameters per face ("deviation"; the
// approximation tolerance is 0.005), and again from the tube about the
// spine the run swept along ("ownSpineDeviation": the run takes the spine
// refitted to its spine order, within the tolerance of the input). Two copies of each scene, one lifted
// along Z, are swept in turn, so no timed run starts from the curves the
// run before it has just placed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include "BenchTable.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/profile/tests/ProfileSweepTestSupport.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "testing/OrvaneOcctTwins.h"

namespace {

constexpr double kBenchSweepRadius = 2.0;
constexpr double kBenchSweepTolerance = 0.005;

// A planar cubic curve of the given spans on [0, spans]: control points
// every 10 along X, waving in Y.
HevKrRefPtr<KrxNurbsMonoForm> BenchSweepSpine(int spans) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(k);
        mults.push_back(k == 0 || k == spans ? 4 : 1);
    }
    const KrxKnotVector kv(4, static_cast<int>(knots.size()), knots.data(), mults.data());
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        points.push_back(Krx3DPoint(10.0 * i, 6.0 * std::sin(0.8 * i), 0.0));
    }
    return ProfileSweepTest::Curve(4, knots, mults, points);
}

// The peer's twin of a kernel curve, weights kept (the profile circle is
// rational).
Handle(Geom_BSplineCurve) BenchSweepPeerCurve(const KrxNurbsMonoForm& curve) { return OrvaneOcctTwins::CurveTwin(curve); }

TopoDS_Wire BenchSweepPeerWire(const KrxNurbsMonoForm& curve) {
    return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(BenchSweepPeerCurve(curve)).Edge()).Wire();
}

struct BenchSweepScene {
    HevKrRefPtr<KrxNurbsMonoForm> spine, profile, guide;
    ProfileSweepTest::Sweep sweep;
    TopoDS_Wire peerSpine, peerProfile, peerGuide;

    // lift moves the whole scene along Z (the same sweep elsewhere).
    BenchSweepScene(int spans, bool withGuide, double lift = 0.0) {
        spine = BenchSweepSpine(spans);
        if (lift != 0.0) spine->Transform(Krx3x3Matrix(), Krx3DVector(0, 0, lift));
        double p[3], d[3];
        spine->EvaluateFormRaw(spine->GetStartParameter(), false, 0, p, d);
        Krx3DVector tangent(d[0], d[1], d[2]);
        tangent.Normalize();
        const Krx3DVector z(0, 0, 1);
        Krx3DVector across = tangent.Cross(z);
        across.Normalize();
        profile = ProfileSweepTest::Circle(Krx3DPoint(p), kBenchSweepRadius, z, across);
        sweep.spine = ProfileSweepTest::CurveBody(spine);
        sweep.profile = ProfileSweepTest::CurveBody(profile);
        sweep.approxTolerance = kBenchSweepTolerance;
        peerSpine = BenchSweepPeerWire(*spine);
        peerProfile = BenchSweepPeerWire(*profile);
        if (withGuide) {
            guide = HevKrMakeRef<KrxNurbsMonoForm>(*spine);
            guide->Transform(Krx3x3Matrix(), Krx3DVector(0, 0, kBenchSweepRadius));
            sweep.guide = ProfileSweepTest::CurveBody(guide);
            peerGuide = BenchSweepPeerWire(*guide);
        }
    }

    // Largest distance of a sampled result point from the tube of the
    // radius about the spine; -1 without a face.
    double Deviation(const HevKrRefPtr<HevKrTopObject>& result) const { return Deviation(result, *spine); }
    double Deviation(const HevKrRefPtr<HevKrTopObject>& result, const KrxNurbsMonoForm& axis) const {
        HevKrRefPtr<HevKrTopBody> body(result);
        if (!body) return -1.0;
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        double worst = faces.empty() ? -1.0 : 0.0;
        KrxNormalProjOnCrv projector(const_cast<KrxNurbsMonoForm*>(&axis));
        for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            if (!face || !face->GetTrimmedSurface(surface, true) || !surface) continue;
            double u0, u1, v0, v1;
            surface->GetDomain(u0, u1, v0, v1);
            for (int i = 0; i <= 40; ++i) {
                for (int j = 0; j <= 40; ++j) {
                    const double uv[2] = {u0 + (u1 - u0) * i / 40.0, v0 + (v1 - v0) * j / 40.0};
                    Krx3DPoint q;
                    Krx3DVector n;
                    surface->EvaluatePointNormalTo(uv, q, n);
                    double t = 0.0;
                    if (!projector.ProjectPoint(q, t)) continue;
                    double s[3];
                    axis.EvaluateFormRaw(t, false, 0, s);
                    worst = std::max(worst, std::fabs(q.DistanceTo(Krx3DPoint(s)) - kBenchSweepRadius));
                }
            }
        }
        return worst;
    }
};

void BM_ProfileSweep(benchmark::State& state) {
    const int spans = static_cast<int>(state.range(0));
    const bool withGuide = state.range(1) != 0;
    HevKrTopFactory::ReleaseInstance();
    GetBoundTopFactory(nullptr);
    // Two copies of the scene, one lifted, swept in turn: a run may keep
    // what it found for curves it has just seen, and each timed run is to
    // start from curves other than the last run's.
    const BenchSweepScene scenes[2] = {BenchSweepScene(spans, withGuide), BenchSweepScene(spans, withGuide, 1.0)};
    const BenchSweepScene& scene = scenes[0];
    bool made = true;
    HevKrRefPtr<HevKrTopObject> results[2];
    int errorCode = 0;
    int turn = 0;
    KrxNurbsMonoForm runSpine;
    for (auto _ : state) {
        HevKrRefPtr<HevKrProfileTopOperator320> op = scenes[turn].sweep.Make();
        results[turn] = scenes[turn].sweep.Run(*op);
        errorCode = op->errorCode;
        if (turn == 0 && op->spineCurve) runSpine = *op->spineCurve;
        made = made && static_cast<bool>(results[turn]);
        benchmark::DoNotOptimize(results[turn].Get());
        turn = 1 - turn;
    }
    const HevKrRefPtr<HevKrTopObject>& result = results[0];
    state.counters["spans"] = spans;
    if (!made) {
        state.SkipWithError(("the profile run made no result, errorCode " + std::to_string(errorCode)).c_str());
        return;
    }
    HevKrRefPtr<HevKrTopBody> body(result);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body) body->GetFaces(faces);
    state.counters["faces"] = static_cast<double>(faces.size());
    state.counters["deviation"] = scene.Deviation(result);
    state.counters["ownSpineDeviation"] = scene.Deviation(result, runSpine);
}

void BM_PipeShellPeer(benchmark::State& state) {
    const int spans = static_cast<int>(state.range(0));
    const bool withGuide = state.range(1) != 0;
    const BenchSweepScene scene(spans, withGuide);
    bool made = true;
    TopoDS_Shape shape;
    for (auto _ : state) {
        BRepOffsetAPI_MakePipeShell pipe(scene.peerSpine);
        if (withGuide) {
            pipe.SetMode(scene.peerGuide, false);
        } else {
            pipe.SetMode(gp_Dir(0.0, 0.0, 1.0));
        }
        pipe.SetTolerance(kBenchSweepTolerance, kBenchSweepTolerance, 0.00872664626);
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
}

// Ours and the peer, alone and with the guide, their ratios and ours per
// span, for 1, 4 and 16 spans.
class BenchSweepTable : public BenchTableReporter {
public:
    BenchSweepTable() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\nProfile sweep against the pipe shell (ms, medians)\n");
        std::printf("%6s %6s %12s %12s %10s %12s\n", "spans", "guide", "ours", "peer", "ours/peer", "ours/span");
        for (int guide : {0, 1}) {
            for (int spans : {1, 4, 16}) {
                const std::string arg = std::to_string(spans) + "/" + std::to_string(guide);
                const double* ours = TimeOf("BM_ProfileSweep/" + arg);
                const double* peer = TimeOf("BM_PipeShellPeer/" + arg);
                std::printf("%6d %6d", spans, guide);
                for (const double* t : {ours, peer}) {
                    if (t != nullptr) {
                        std::printf(" %12.3f", *t);
                    } else {
                        std::printf(" %12s", "-");
                    }
                }
                if (ours != nullptr && peer != nullptr && *peer > 0.0) {
                    std::printf(" %10.2f", *ours / *peer);
                } else {
                    std::printf(" %10s", "-");
                }
                if (ours != nullptr) {
                    std::printf(" %12.3f\n", *ours / spans);
                } else {
                    std::printf(" %12s\n", "-");
                }
            }
        }
    }
};

}  // namespace

BENCHMARK(BM_ProfileSweep)->ArgsProduct({{1, 4, 16}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipeShellPeer)->ArgsProduct({{1, 4, 16}, {0, 1}})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    BenchSweepTable reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
