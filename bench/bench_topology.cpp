// The topology layer's hot paths, each against a reference:
//  1. face evaluation through HevKrTopFace on the kernel path against
//     KrxNurbsDiPar::EvaluateRaw on the same surface (point; point with first
//     derivatives), at the same pre-generated (u, v) points of the bicubic
//     face with two holes; goal: the handle at most 1.2 times the raw call;
//  2. HevKrTopFace::ClosestPoint on that trimmed face against OpenCASCADE's
//     BRepExtrema_DistShapeShape from a vertex to the face's twin, at the
//     same pre-generated points around the face; goal: at most 0.2 times the
//     peer. The table also gives how many distances differ by more than 1e-6;
//  3. SamplePointGrid of 501 x 501 points over the parameter box of the face
//     with four holes (kernel path, one point-on-face test per point); goal:
//     under 0.5 s on one core;
//  4. GetFaceChain over strips and rings of 10, 100 and 1,000 faces (planar
//     bilinear faces sharing their edges), to show how it grows; goal: the
//     time at 1,000 faces at most 12 times the time at 100.
// One iteration of 1 and 2 handles every point; the time per point is
// reported. A table after the runs gives the times and ratios.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrFaceChains.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopFace.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Sets both how many pairs the fixture stores and the divisor for the time per point. The
// benchmark loops run over the stored vector, so the two agree only while the fixture is filled
// from this constant.
constexpr int kEvaluationPoints = 4096;
constexpr int kClosestPoints = 64;
// Points per direction, both ends of the box included: 501 points make 500 steps, and 501 x 501 is
// 251,001 grid positions.
constexpr int kGridPoints = 501;
// The kernel path: evaluations run on the face's cached kernel surface.
constexpr int kKernelSurfaceMode = 2;

// What one test face needs for both sides of a comparison. The members hang together: face is made
// from brep, surface is the one face hands out, and uv and near are drawn from that surface's
// parameter box.
struct FaceFixture {
    OrvaneTestBreps::Twins twins;
    GeometryRef<ON_Brep> brep;
    HevKrRefPtr<HevKrTopFace> face;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    std::vector<double> uv;  // pairs in the parameter box
    std::vector<Krx3DPoint> near;  // points around the face
};

// Returns null when the face or its kernel surface cannot be had, so callers check before use. The
// points are drawn here once, outside the timed loops, and both sides of a comparison read the
// same ones.
std::unique_ptr<FaceFixture> MakeFaceFixture(OrvaneTestBreps::Kind kind) {
    auto f = std::make_unique<FaceFixture>();
    f->twins = OrvaneTestBreps::Make(kind);
    // Ownership moves out of twins here, so twins.brep is empty afterwards and the brep has one
    // owner. The peer's faces in twins stay in place and are used later.
    f->brep = GeometryRef<ON_Brep>::Owning(f->twins.brep.release());
    f->face = MakeFaceFromBrepFace(GeometryRef<ON_BrepFace>::Share(f->brep->Face(0), f->brep));
    if (!f->face) {
        return nullptr;
    }
    f->face->SetSurfaceMode(kKernelSurfaceMode);
    // The raw benchmarks evaluate this very surface, so the handle and the raw call are compared
    // on the same data.
    if (!f->face->GetCachedSurface(f->surface)) {
        return nullptr;
    }
    Krx2DBox box;
    f->face->GetParameterBox(box);
    double u0, u1, v0, v1;
    box.Get(u0, u1, v0, v1);
    // The fixed seed repeats the same sequence in each run of the program, which keeps timings
    // comparable from run to run. Adding or moving a draw changes the points after it.
    std::mt19937 gen(1234);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < kEvaluationPoints; ++i) {
        // Pairs are stored flat, u then v, because the raw benchmarks pass the address of the u
        // entry as a two-element array.
        f->uv.push_back(u0 + unit(gen) * (u1 - u0));
        f->uv.push_back(v0 + unit(gen) * (v1 - v0));
    }
    // Points up to 2 units off the surface, over and beside the face.
    std::normal_distribution<double> offset(0.0, 1.0);
    for (int i = 0; i < kClosestPoints; ++i) {
        // Stretches the unit draw to the range -0.1 to 1.1 of the box, so some positions fall
        // beside it. A draw of 0.5 stays at 0.5, while 0.95 gives 1.04, which is past the upper
        // end.
        const double uvp[2] = {u0 + (unit(gen) * 1.2 - 0.1) * (u1 - u0), v0 + (unit(gen) * 1.2 - 0.1) * (v1 - v0)};
        // The surface is evaluated inside its box only: a position of 1.04 is pulled back to the
        // upper bound. About one draw in six per direction ends on a border this way, which puts
        // extra points near the face's outer edge.
        const double clamped[2] = {std::min(std::max(uvp[0], u0), u1), std::min(std::max(uvp[1], v0), v1)};
        double S[3];
        f->surface->EvaluateRaw(clamped, false, false, S);
        f->near.emplace_back(S[0] + offset(gen), S[1] + offset(gen), S[2] + offset(gen));
    }
    return f;
}

// Built on the first call and kept until the program ends. Benchmarks call it ahead of their
// loops, so the construction is not timed. A null result is kept too, so a failed build is not
// tried again.
FaceFixture* TwoHoles() {
    static std::unique_ptr<FaceFixture> f = MakeFaceFixture(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    return f.get();
}

FaceFixture* FourHoles() {
    static std::unique_ptr<FaceFixture> f = MakeFaceFixture(OrvaneTestBreps::Kind::FaceWithFourHoles);
    return f.get();
}

// SkipWithError only marks the run as failed and does not leave the function, so the caller has to
// return on false before it touches f.
bool Ready(benchmark::State& state, FaceFixture* f) {
    if (f == nullptr) {
        state.SkipWithError("the face or its kernel surface could not be made");
        return false;
    }
    return true;
}

// ---- 1. evaluation

void BM_FacePoint(benchmark::State& state) {
    FaceFixture* f = TwoHoles();
    if (!Ready(state, f)) return;
    // Declared outside the loop so that the vector's storage can be reused from one point to the
    // next.
    std::vector<double> P;
    for (auto _ : state) {
        for (std::size_t i = 0; i < f->uv.size(); i += 2) {
            f->face->EvaluatePoint(f->uv[i], f->uv[i + 1], P);
            benchmark::DoNotOptimize(P.data());
        }
    }
    // One iteration covers the whole point set, so the library's items per second counts points,
    // not passes.
    state.SetItemsProcessed(state.iterations() * kEvaluationPoints);
}

void BM_RawPoint(benchmark::State& state) {
    FaceFixture* f = TwoHoles();
    if (!Ready(state, f)) return;
    double S[4];
    for (auto _ : state) {
        for (std::size_t i = 0; i < f->uv.size(); i += 2) {
            // Reads u and v directly from the flat array, without copying the pair.
            f->surface->EvaluateRaw(&f->uv[i], false, false, S);
            benchmark::DoNotOptimize(S);
        }
    }
    state.SetItemsProcessed(state.iterations() * kEvaluationPoints);
}

void BM_FaceFirst(benchmark::State& state) {
    FaceFixture* f = TwoHoles();
    if (!Ready(state, f)) return;
    std::vector<double> P, Du, Dv;
    for (auto _ : state) {
        for (std::size_t i = 0; i < f->uv.size(); i += 2) {
            f->face->EvaluateFirst(f->uv[i], f->uv[i + 1], P, Du, Dv);
            benchmark::DoNotOptimize(Dv.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kEvaluationPoints);
}

void BM_RawFirst(benchmark::State& state) {
    FaceFixture* f = TwoHoles();
    if (!Ready(state, f)) return;
    double S[4], Su[4], Sv[4];
    for (auto _ : state) {
        for (std::size_t i = 0; i < f->uv.size(); i += 2) {
            f->surface->EvaluateRaw(&f->uv[i], false, false, S, Su, Sv);
            benchmark::DoNotOptimize(Sv);
        }
    }
    state.SetItemsProcessed(state.iterations() * kEvaluationPoints);
}

// ---- 2. closest point

void BM_FaceClosestPoint(benchmark::State& state) {
    FaceFixture* f = TwoHoles();
    if (!Ready(state, f)) return;
    for (auto _ : state) {
        for (const Krx3DPoint& p : f->near) {
            benchmark::DoNotOptimize(f->face->ClosestPoint(p));
        }
    }
}

void BM_OcctClosestPoint(benchmark::State& state) {
    FaceFixture* f = TwoHoles();
    if (!Ready(state, f)) return;
    const TopoDS_Face& twin = f->twins.faces[0];
    for (auto _ : state) {
        for (const Krx3DPoint& p : f->near) {
            // The vertex and the solver are made anew for each point, so the peer's time includes
            // their construction. The -1.0 stands for a search that did not finish.
            BRepExtrema_DistShapeShape extrema(BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])).Vertex(), twin);
            benchmark::DoNotOptimize(extrema.IsDone() ? extrema.Value() : -1.0);
        }
    }
}

// Distances of ours and the peer's that differ by more than 1e-6, and the
// largest difference.
void CompareClosestPoints(int& misses, double& largest) {
    misses = 0;
    largest = 0.0;
    FaceFixture* f = TwoHoles();
    if (f == nullptr) return;
    for (const Krx3DPoint& p : f->near) {
        const double ours = f->face->ClosestPoint(p);
        BRepExtrema_DistShapeShape extrema(BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])).Vertex(),
                                           f->twins.faces[0]);
        // A failed peer search becomes -1.0, so against a distance of zero or more the difference
        // is at least 1 and the point counts as a miss instead of being dropped.
        const double peer = extrema.IsDone() ? extrema.Value() : -1.0;
        const double difference = std::fabs(ours - peer);
        largest = std::max(largest, difference);
        // The comparison adds 1 or 0. A NaN difference would add 0.
        misses += difference > 1e-6;
    }
}

// ---- 3. point grid

void BM_SamplePointGrid(benchmark::State& state) {
    FaceFixture* f = FourHoles();
    if (!Ready(state, f)) return;
    Krx2DBox box;
    f->face->GetParameterBox(box);
    double u0, u1, v0, v1;
    box.Get(u0, u1, v0, v1);
    // Divides by the number of steps, not points: a box 10 wide gives 10 / 500 = 0.02.
    const double stepU = (u1 - u0) / (kGridPoints - 1);
    const double stepV = (v1 - v0) / (kGridPoints - 1);
    std::vector<double> out;
    std::size_t kept = 0;
    for (auto _ : state) {
        f->face->SamplePointGrid(box, stepU, stepV, out, 3);
        // The output is flat with three numbers per point, hence the division. The value left
        // after the loop is the last iteration's.
        kept = out.size() / 3;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["kept"] = static_cast<double>(kept);
}

// ---- 4. face chains

// n planar bilinear faces side by side: a strip along x, or a ring of
// radius large enough that neighbouring faces meet at a small angle.
GeometryRef<ON_Brep> MakeChain(int n, bool ring) {
    OrvaneTestBreps::Description description;
    description.name = ring ? "ring" : "strip";
    // Makes the circumference n, so ring faces are about as wide as the strip's unit faces. For n
    // = 10 the radius is 1.59, the chord 0.98 and neighbours meet at 36 degrees; for n = 1000 the
    // angle is 0.36 degrees.
    const double radius = ring ? n / (2.0 * M_PI) : 0.0;
    auto corner = [&](int i, double z) -> std::array<double, 3> {
        if (!ring) return {static_cast<double>(i), z, 0.0};
        // The modulo sends corner n back to corner 0, so the last face ends on exactly the
        // coordinates where the first begins. Without it, the sine of 2 pi would come out slightly
        // off zero.
        const double angle = 2.0 * M_PI * (i % n) / n;
        return {radius * std::cos(angle), radius * std::sin(angle), z};
    };
    for (int i = 0; i < n; ++i) {
        OrvaneTestBreps::Face face;
        OrvaneTestBreps::Surface& s = face.surface;
        s.degreeU = s.degreeV = 1;
        s.countU = s.countV = 2;
        // Four knots for two poles of degree 1 (2 + 1 + 1), clamped at both ends, so the domain is
        // the unit square that the trims below run around.
        s.knotsU = s.knotsV = {0.0, 0.0, 1.0, 1.0};
        // The first two corners are the side at i, the last two the side at i + 1. The last two of
        // one face are therefore the first two of the next, with identical coordinates.
        s.poles = {corner(i, 0.0), corner(i, 1.0), corner(i + 1, 0.0), corner(i + 1, 1.0)};
        OrvaneTestBreps::Loop loop;
        loop.outer = true;
        // Four lines counter-clockwise around the unit square, each starting where the one before
        // ends, so the face covers its whole surface.
        loop.trims = {OrvaneTestBreps::Line2d(0, 0, 1, 0), OrvaneTestBreps::Line2d(1, 0, 1, 1),
                      OrvaneTestBreps::Line2d(1, 1, 0, 1), OrvaneTestBreps::Line2d(0, 1, 0, 0)};
        face.loops.push_back(loop);
        description.faces.push_back(face);
    }
    return GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Build(description).brep.release());
}

// joins and closed are written by the benchmark and read by the table after the runs, which is why
// they are kept beside the brep.
struct ChainFixture {
    GeometryRef<ON_Brep> brep;
    int joins = 0;
    bool closed = false;
};

ChainFixture& Chain(int n, bool ring) {
    static std::map<std::pair<int, bool>, ChainFixture> chains;
    // The lookup inserts an empty entry for a new key, and the test below then builds its brep
    // once. References into a std::map survive later insertions, so callers may hold on to the
    // result.
    ChainFixture& c = chains[{n, ring}];
    if (!c.brep) {
        c.brep = MakeChain(n, ring);
    }
    return c;
}

void BM_GetFaceChain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool ring = state.range(1) != 0;
    // Fetched ahead of the loop, so building the chain stays out of the timing.
    ChainFixture& c = Chain(n, ring);
    const std::vector<GeometryRef<ON_BrepFace>> all;
    std::vector<GeometryRef<ON_BrepFace>> faces;
    std::vector<GeometryRef<ON_Surface>> surfaces;
    std::vector<int> orientations, classes, directions, iso;
    for (auto _ : state) {
        bool closed = false;
        GetFaceChain(c.brep, all, faces, surfaces, orientations, classes, directions, closed, iso, false, 0.001,
                     0.01, 0.1, 0, 0);
        // Overwritten in each iteration, so the table shows the last one's count.
        c.joins = static_cast<int>(classes.size());
        c.closed = closed;
        benchmark::DoNotOptimize(faces.data());
    }
    state.counters["faces"] = static_cast<double>(faces.size());
    state.counters["joins"] = static_cast<double>(c.joins);
}

// The runs registered without a unit report in nanoseconds, the library's default, which is what
// the table's headings for them say.
BENCHMARK(BM_FacePoint);
BENCHMARK(BM_RawPoint);
BENCHMARK(BM_FaceFirst);
BENCHMARK(BM_RawFirst);
BENCHMARK(BM_FaceClosestPoint);
BENCHMARK(BM_OcctClosestPoint);
BENCHMARK(BM_SamplePointGrid)->Unit(benchmark::kMillisecond);
// Six runs, three sizes times strip and ring. The argument names become part of the run name, such
// as BM_GetFaceChain/faces:100/ring:1, and PrintTable rebuilds these strings to find the times, so
// both places must change together.
BENCHMARK(BM_GetFaceChain)
    ->ArgsProduct({{10, 100, 1000}, {0, 1}})
    ->ArgNames({"faces", "ring"})
    ->Unit(benchmark::kMillisecond);

class TopologyTable : public BenchTableReporter {
public:
    TopologyTable() : BenchTableReporter(Clock::Cpu, true) {}

    void PrintTable() const override {
        std::printf("\n%-34s %14s %10s\n", "face evaluation (per point)", "time [ns]", "x raw");
        Row("point, handle", "BM_FacePoint", "BM_RawPoint", kEvaluationPoints);
        // A row measured against itself gives the reference line, with a ratio of 1.
        Row("point, EvaluateRaw", "BM_RawPoint", "BM_RawPoint", kEvaluationPoints);
        Row("first derivatives, handle", "BM_FaceFirst", "BM_RawFirst", kEvaluationPoints);
        Row("first derivatives, EvaluateRaw", "BM_RawFirst", "BM_RawFirst", kEvaluationPoints);

        std::printf("\n%-34s %14s %10s\n", "closest point (per point)", "time [ns]", "x peer");
        Row("HevKrTopFace::ClosestPoint", "BM_FaceClosestPoint", "BM_OcctClosestPoint", kClosestPoints);
        Row("BRepExtrema_DistShapeShape", "BM_OcctClosestPoint", "BM_OcctClosestPoint", kClosestPoints);
        int misses = 0;
        double largest = 0.0;
        // Runs after the benchmarks and outside their timing, even if the closest-point runs were
        // not selected.
        CompareClosestPoints(misses, largest);
        std::printf("distances differing by more than 1e-6: %d of %d (largest difference %.3g)\n", misses,
                    kClosestPoints, largest);

        std::printf("\n%-34s %14s\n", "SamplePointGrid 501 x 501", "time [ms]");
        if (const double* t = TimeOf("BM_SamplePointGrid")) {
            std::printf("%-34s %14.1f\n", "four holes, kernel path", *t);
        }

        std::printf("\n%-34s %14s\n", "GetFaceChain", "time [ms]");
        for (int ring = 0; ring <= 1; ++ring) {
            for (int n : {10, 100, 1000}) {
                const std::string name =
                    "BM_GetFaceChain/faces:" + std::to_string(n) + "/ring:" + std::to_string(ring);
                const double* t = TimeOf(name);
                // Sizes without a time are passed over before Chain is called, so no brep is built
                // just for the table.
                if (t == nullptr) continue;
                const ChainFixture& c = Chain(n, ring != 0);
                const std::string label = std::string(ring ? "ring" : "strip") + " of " + std::to_string(n) +
                                          " (" + std::to_string(c.joins) + " joins" +
                                          (c.closed ? ", closed)" : ")");
                std::printf("%-34s %14.3f\n", label.c_str(), *t);
            }
        }
        std::printf("\n%-34s %14s\n", "GetFaceChain growth", "x");
        for (int ring = 0; ring <= 1; ++ring) {
            const std::string suffix = "/ring:" + std::to_string(ring);
            const double* t100 = TimeOf("BM_GetFaceChain/faces:100" + suffix);
            const double* t1000 = TimeOf("BM_GetFaceChain/faces:1000" + suffix);
            const std::string label = std::string(ring ? "ring" : "strip") + ", 1,000 / 100 faces";
            // Both sizes are needed for a ratio, and the zero test guards the division. Linear
            // growth would give about 10 and quadratic about 100: times of 0.5 and 5.5 ms print
            // 11.0, within the goal of 12.
            if (t100 != nullptr && t1000 != nullptr && *t100 > 0.0) {
                std::printf("%-34s %14.1f\n", label.c_str(), *t1000 / *t100);
            } else {
                std::printf("%-34s %14s\n", label.c_str(), "-");
            }
        }
    }

private:
    void Row(const char* label, const std::string& name, const std::string& base, int perIteration) const {
        const double* time = TimeOf(name);
        const double* baseTime = TimeOf(base);
        std::printf("%-34s", label);
        // A row needs its base as well: if either run is absent, the figures are left to the null
        // case, even when the row's own time is known.
        if (time == nullptr || baseTime == nullptr) {
            PrintTimeAndRatio(nullptr, 0.0);
            return;
        }
        // Turns the time of a pass into the time of one point: 409,600 ns over 4,096 points is 100
        // ns. The base is divided by the same count, so both runs must handle equally many points
        // per iteration.
        const double perPoint = *time / perIteration;
        PrintTimeAndRatio(&perPoint, *baseTime / perIteration);
    }
};

}  // namespace

int main(int argc, char** argv) {
    TopologyTable table;
    return RunBenchmarksWithTable(argc, argv, table);
}
