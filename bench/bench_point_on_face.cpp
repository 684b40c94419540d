// Point-on-face classification: the host stand-in's RhinoIsPointOnFace against
// OpenCASCADE's BRepClass_FaceClassifier on the shared test face with four holes
// (a bicubic surface about 10 by 8 model units over the parameter square, one
// circle-free hole and three rational circles), at the same pre-generated random
// (u, v) points over the domain grown by 5 % on each side. Both get the
// tolerance 0.01 that the callers pass (ours measures it in 3-D, the peer in the
// parameter plane). One iteration classifies every point; the time per point is
// reported. After the runs a table gives the times and the ratio ours / peer, the
// one-off cost of our first call on a face (its trim polylines are built then and
// kept), and how many points the two classify differently with tolerances too small
// to matter.
//
// Then the lookup of a face's kept polylines among many: 10, 100 and 1,000 plane
// faces with a square hole each (translated copies, so each has its own polylines),
// asked one point each in turn, round and round, as a drawing pass over a model asks
// them; the time per point should not grow with the number of faces.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "testing/breps/OrvaneTestBreps.h"

#include <BRepClass_FaceClassifier.hxx>
#include <gp_Pnt2d.hxx>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kPointCount = 4096;
constexpr double kTolerance = 0.01;

struct Fixture {
    OrvaneTestBreps::Twins twins;
    std::vector<gp_Pnt2d> points;
};

const Fixture& TheFixture()
{
    static const Fixture f = [] {
        Fixture x;
        x.twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithFourHoles);
        std::mt19937 gen(4096);
        std::uniform_real_distribution<double> d(-0.05, 1.05);
        for (int i = 0; i < kPointCount; ++i) x.points.emplace_back(d(gen), d(gen));
        return x;
    }();
    return f;
}

void RunOurs(benchmark::State& state, bool boundaryCounts)
{
    const Fixture& f = TheFixture();
    const ON_BrepFace& face = f.twins.brep->m_F[0];
    for (auto _ : state) {
        int inside = 0;
        for (const gp_Pnt2d& p : f.points) inside += RhinoIsPointOnFace(face, kTolerance, boundaryCounts, p.X(), p.Y());
        benchmark::DoNotOptimize(inside);
    }
}

void RunPeer(benchmark::State& state)
{
    const Fixture& f = TheFixture();
    const TopoDS_Face& face = f.twins.faces[0];
    for (auto _ : state) {
        int inside = 0;
        for (const gp_Pnt2d& p : f.points) {
            BRepClass_FaceClassifier classifier;
            classifier.Perform(face, p, kTolerance);
            inside += classifier.State() != TopAbs_OUT;
        }
        benchmark::DoNotOptimize(inside);
    }
}

constexpr int kManyFaces[] = {10, 100, 1000};

// n plane faces of 1 x 1, each with a square hole over its middle third, side by side.
const std::vector<std::unique_ptr<ON_Brep>>& ManyFaces(int n)
{
    static std::vector<std::vector<std::unique_ptr<ON_Brep>>> sets(3);
    const int slot = n == kManyFaces[0] ? 0 : (n == kManyFaces[1] ? 1 : 2);
    std::vector<std::unique_ptr<ON_Brep>>& set = sets[static_cast<std::size_t>(slot)];
    if (!set.empty()) return set;
    for (int i = 0; i < n; ++i) {
        auto brep = std::make_unique<ON_Brep>();
        ON_PlaneSurface plane(ON_Plane(ON_3dPoint(1.5 * i, 0.0, 0.0), ON_3dVector(0, 0, 1)));
        plane.SetExtents(0, ON_Interval(0.0, 1.0), true);
        plane.SetExtents(1, ON_Interval(0.0, 1.0), true);
        if (brep->NewFace(plane) == nullptr) std::abort();
        const ON_3dPoint c[4] = {ON_3dPoint(1.5 * i + 1.0 / 3, 1.0 / 3, 0), ON_3dPoint(1.5 * i + 2.0 / 3, 1.0 / 3, 0),
                                 ON_3dPoint(1.5 * i + 2.0 / 3, 2.0 / 3, 0), ON_3dPoint(1.5 * i + 1.0 / 3, 2.0 / 3, 0)};
        ON_LineCurve sides[4] = {ON_LineCurve(c[0], c[1]), ON_LineCurve(c[1], c[2]), ON_LineCurve(c[2], c[3]),
                                 ON_LineCurve(c[3], c[0])};
        ON_SimpleArray<ON_Curve*> boundary;
        for (ON_LineCurve& side : sides) boundary.Append(&side);
        if (!brep->NewPlanarFaceLoop(0, ON_BrepLoop::inner, boundary, true)) std::abort();
        set.push_back(std::move(brep));
    }
    return set;
}

void RunOursManyFaces(benchmark::State& state, int n)
{
    const Fixture& f = TheFixture();
    const std::vector<std::unique_ptr<ON_Brep>>& faces = ManyFaces(n);
    std::size_t k = 0;
    for (auto _ : state) {
        int inside = 0;
        for (const auto& b : faces) {
            const gp_Pnt2d& p = f.points[k++ % f.points.size()];
            inside += RhinoIsPointOnFace(b->m_F[0], kTolerance, true, p.X(), p.Y());
        }
        benchmark::DoNotOptimize(inside);
    }
}

// Time of the first call on a fresh copy of the face (polylines built), in microseconds.
double FirstCallMicroseconds()
{
    const Fixture& f = TheFixture();
    ON_Brep copy(*f.twins.brep);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(RhinoIsPointOnFace(copy.m_F[0], kTolerance, true, 0.5, 0.5));
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(stop - start).count();
}

int Disagreements()
{
    const Fixture& f = TheFixture();
    int n = 0;
    for (const gp_Pnt2d& p : f.points) {
        BRepClass_FaceClassifier classifier(f.twins.faces[0], p, 1e-9);
        const bool peer = classifier.State() == TopAbs_IN;
        n += RhinoIsPointOnFace(f.twins.brep->m_F[0], 1e-9, false, p.X(), p.Y()) != peer;
    }
    return n;
}

class RatioReporter : public BenchTableReporter {
public:
    RatioReporter() : BenchTableReporter(Clock::Cpu, true) {}

    void PrintTable() const override {
        const double* peer = TimeOf("BM_PeerFaceClassifier");
        const double scale = 1000.0 / kPointCount;  // microseconds per iteration -> ns per point
        std::printf("\nface with four holes, %d points, tolerance %g\n", kPointCount, kTolerance);
        std::printf("%-36s %14s %10s\n", "classifier", "ns per point", "ratio");
        const char* const names[3] = {"BM_OursBoundaryCounts", "BM_OursBoundaryExcluded", "BM_PeerFaceClassifier"};
        const char* const labels[3] = {"RhinoIsPointOnFace (flag true)", "RhinoIsPointOnFace (flag false)",
                                       "BRepClass_FaceClassifier"};
        for (int i = 0; i < 3; ++i) {
            const double* t = TimeOf(names[i]);
            std::printf("%-36s", labels[i]);
            if (t != nullptr && peer != nullptr && *peer > 0.0) {
                std::printf(" %14.1f %10.3f\n", *t * scale, *t / *peer);
            } else {
                std::printf(" %14s %10s\n", "-", "-");
            }
        }
        std::printf("\nplane faces with a square hole, one point each in turn\n");
        std::printf("%-36s %14s\n", "faces", "ns per point");
        for (int n : kManyFaces) {
            const double* t = TimeOf(("BM_OursManyFaces" + std::to_string(n)).c_str());
            if (t != nullptr) std::printf("%-36d %14.1f\n", n, *t * 1000.0 / n);
        }
        std::printf("first call on a face (polylines built): %.1f us\n", FirstCallMicroseconds());
        std::printf("points classified differently (tolerances 1e-9): %d of %d\n", Disagreements(), kPointCount);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_OursBoundaryCounts", [](benchmark::State& s) { RunOurs(s, true); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_OursBoundaryExcluded", [](benchmark::State& s) { RunOurs(s, false); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_PeerFaceClassifier", RunPeer)->Unit(benchmark::kMicrosecond);
    for (int n : kManyFaces) {
        benchmark::RegisterBenchmark(("BM_OursManyFaces" + std::to_string(n)).c_str(),
                                     [n](benchmark::State& s) { RunOursManyFaces(s, n); })
            ->Unit(benchmark::kMicrosecond);
    }
    RatioReporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
