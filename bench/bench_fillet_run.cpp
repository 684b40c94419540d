// The whole fillet run of the operator (segments, fitting, gaps, improver,
// trims, assembly, join with the trimmed supports) against OpenCASCADE's
// BRepFilletAPI_MakeFillet, in two kinds of rows.
//
// Analytic peer (the peer's supports built on their own: the post's from an
// analytic plane and cylinder): radius 5 on two 100 x 100 planes meeting at 90
// degrees, a post of radius 30 standing in a floor holed at its foot (a closed
// ring), two bicubic patches meeting at 70 to 110 degrees; then the run on the
// planes split into n strip faces across the fillet (n = 4, 16, 64), to see how
// the time grows with the face count. Prints both times, their ratio, how far
// our fillet faces lie off the rolling ball's surface (over 50 x 10 samples:
// the distance to the closed-form centre line or circle minus r; on the
// patches, where there is no closed form, the same to the centre of the ball
// of radius r touching both patches found from OpenCASCADE's distances, and how
// far the faces' normals turn from the ball's), the largest distance from those
// samples to the peer's fillet (on the patches from those where that ball
// touches both), and the run's fitting deviation.
//
// B-spline peer (supports built twice through testing/breps: the same B-spline
// faces as the stand-in supports and sewn into one OpenCASCADE shell, so that
// the comparison is of the algorithms): folds at 60, 90 and 120 degrees; a post
// of radius 12 in a holed floor at radii 1, 4 and 10, and with the ring in 4 and
// 16 faces at radius 4; a sphere of radius 20 on a floor, its band ending at
// the parallels of 80, 60, 50 and 45 degrees (a cap near the pole to a zone whose
// top ring lies just above the contact), at radii 1, 4 and 10; a bicubic pair on an S-shaped edge at radii 1, 3 and 7; the inside of a box
// corner (two edges) at radii 1, 4 and 10; the convex corner of three edges in two
// runs (corner3) at radii 1, 4 and 10, on other box sizes, with the upright's radius below the top's and, at
// curvature continuity, above it (against the peer's circular sections); a fold cut into 1, 4, 16 and 64 strips (an
// open chain) at radius 6. Each row: ours and the peer in turn, 7 runs each, in a
// process pinned to one core, min and median of both and their ratios; then the
// faces and free boundary of our joined result against the peer's shape, how far
// our fillet and the peer's lie off the rolling ball's surface (the pair's closed
// form where it has one, else the ball touching both supports found from
// OpenCASCADE's distances, with how far the normals turn from the ball's), and
// BRepCheck_Analyzer's verdict on both; last the growth
// from 1 to 4 and 16 edges along the chain and round the ring, and from 16 to 64
// along the chain (where work per edge over the whole chain would show), ours
// beside the peer's.
//
// bench_fillet_run [group]: see main for the groups.
#include <benchmark/benchmark.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/fillets/tests/FilletPeer.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/fillet/tests/FilletTwinRuns.h"
#include "bench/BenchPeer.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "testing/breps/OrvaneFilletSupports.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

constexpr double kRadius = 5.0;
constexpr double kSide = 100.0;

// The floor z = 0 (y in [0, 100]) or the wall y = 0 (z in [0, 100]) as n
// faces, each 100 / n along x, joined into one body.
HevKrRefPtr<HevKrTopBody> Support(bool wall, int n) {
    std::vector<HevKrRefPtr<HevKrTopObject>> strips;
    for (int k = 0; k < n; ++k) {
        const double o[3] = {kSide * k / n, 0, 0}, du[3] = {1, 0, 0};
        const double floorDir[3] = {0, 1, 0}, wallDir[3] = {0, 0, 1};
        strips.push_back(HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(
            fillet_test::MakePlane(o, du, wall ? wallDir : floorDir, 0.0, kSide / n, 0.0, kSide))));
    }
    if (n == 1) return HevKrRefPtr<HevKrTopBody>(strips[0]);
    HevKrTopAssembleOperator assemble(strips, nullptr);
    assemble.SetTolerances(0.01, 0.001);
    assemble.Execute();
    HevKrRefPtr<HevKrTopObject> joined;
    int count = 0;
    assemble.GetResultInfo(joined, count);
    return HevKrRefPtr<HevKrTopBody>(joined);
}

struct Outcome {
    bool done = false;
    int trimmed = 0;
    double deviation = -1.0;
    double radiusError = -1.0;
};

Outcome RunOurs(int n, bool measure) {
    Outcome out;
    HevKrRefPtr<HevKrTopFilletOperator> op = CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>());
    HevKrTopFilletOperator310& run = static_cast<HevKrTopFilletOperator310&>(*op);
    run.SetRadii(kRadius, kRadius, 1.5, 0);
    run.support1 = HevKrRefPtr<HevKrTopObject>(Support(false, n));
    run.support2 = HevKrRefPtr<HevKrTopObject>(Support(true, n));
    // The floor's faces face up (+z), the wall's -y (x cross z): the fillet
    // lies above the floor and in front of the wall.
    run.support1Orientation = 1;
    run.support2Orientation = -1;
    run.firstAttempt = true;
    run.SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
    run.SetTrimOptions(1, 1, 0);
    out.done = run.Run(out.trimmed);
    out.deviation = run.resultDeviation;
    if (!out.done || !measure || !run.resultCopy) return out;
    TopoDS_Shape shape;
    const ON_Brep* brep = OperatorTest::BrepOf(run.resultCopy.Get());
    if (brep == nullptr || !zh::ToShape(*brep, 1e-6, shape)) return out;
    out.radiusError = 0.0;
    fillet_peer::SampleShapeFaces(shape, 50, 10, [&](const gp_Pnt& p) {
        out.radiusError = std::max(out.radiusError, std::fabs(std::hypot(p.Y() - kRadius, p.Z() - kRadius) - kRadius));
    });
    return out;
}

// ---- the ring and the patches ----

constexpr double kPostR = 30.0, kPostH = 60.0, kFloorHalf = 100.0;

enum class Pair { Post, Bicubic };

struct CaseOutcome {
    bool done = false;
    int trimmed = 0;
    double deviation = -1.0;
    double radiusError = -1.0;
    double normalOff = -1.0;  // degrees, where measured
    double toPeer = -1.0;
};

// The supports of a case as the run gets them: on the post the floor comes
// already holed at the post's foot. The hole is cut once, outside the timed
// runs, as the peer's shell is built once outside its own.
struct CaseInput {
    fillet_pairs::Supports supports;
    HevKrRefPtr<HevKrTopBody> holedFloor;
};

CaseInput CaseSupports(Pair pair) {
    CaseInput in;
    in.supports =
        pair == Pair::Post ? fillet_pairs::PostOnFloor(kPostR, kPostH, kFloorHalf) : fillet_pairs::BicubicPatches();
    if (pair == Pair::Post) in.holedFloor = fillet_pairs::HoledFloor(in.supports, kPostR);
    return in;
}

HevKrRefPtr<HevKrTopFilletOperator310> CaseOperator(Pair pair, const CaseInput& in) {
    HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(in.supports, kRadius);
    if (pair == Pair::Post) {
        op->support1 = HevKrRefPtr<HevKrTopObject>(in.holedFloor);
        op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
    } else {
        op->SetBoundaryConditions(true, 1, false, true, 1, false, 1.0);
    }
    op->SetTrimOptions(1, 1, 0);
    return op;
}

fillet_peer::Shell CaseShell(Pair pair, const fillet_pairs::Supports& supports) {
    return pair == Pair::Post ? fillet_peer::PostInHoledFloor(kPostR, kPostH, kFloorHalf)
                              : fillet_peer::Sew(fillet_peer::BicubicFace(*supports.s1),
                                                 fillet_peer::BicubicFace(*supports.s2));
}

CaseOutcome RunCase(Pair pair, const CaseInput& in, const fillet_peer::Fillet* peer) {
    CaseOutcome out;
    if (pair == Pair::Post && !in.holedFloor) return out;
    HevKrRefPtr<HevKrTopFilletOperator310> op = CaseOperator(pair, in);
    out.done = op->Run(out.trimmed);
    out.deviation = op->resultDeviation;
    if (!out.done || peer == nullptr || !op->resultCopy) return out;
    TopoDS_Shape shape;
    const ON_Brep* brep = OperatorTest::BrepOf(op->resultCopy.Get());
    if (brep == nullptr || !zh::ToShape(*brep, 1e-6, shape)) return out;
    out.radiusError = 0.0;
    const auto toPeer = [&](const gp_Pnt& p) {
        if (peer->error.empty()) out.toPeer = std::max(out.toPeer, fillet_peer::DistanceToFilletFaces(*peer, p));
    };
    if (pair == Pair::Post) {
        fillet_peer::SampleShapeFaces(shape, 50, 10, [&](const gp_Pnt& p) {
            toPeer(p);
            const double rho = std::hypot(p.X(), p.Y());
            out.radiusError =
                std::max(out.radiusError, std::fabs(std::hypot(rho - (kPostR + kRadius), p.Z() - kRadius) - kRadius));
        });
        return out;
    }
    // No closed form on the patches: our faces against the ball rolling between
    // them, and against the peer only where that ball touches both (near the
    // held ends it would hang over a patch's border: there each system ends
    // the fillet its own way).
    const fillet_twins::BallDeviation ball =
        fillet_twins::OffTheBall(fillet_twins::FacesOf(shape), {fillet_peer::BicubicFace(*in.supports.s1)},
                                 {fillet_peer::BicubicFace(*in.supports.s2)}, kRadius, 50, 10, toPeer);
    out.radiusError = ball.position;
    out.normalOff = ball.normal * 180.0 / M_PI;
    return out;
}

void BM_OurCase(benchmark::State& state) {
    GetBoundTopFactory(nullptr);
    const Pair pair = static_cast<Pair>(state.range(0));
    const CaseInput in = CaseSupports(pair);
    CaseOutcome out;
    for (auto _ : state) {
        out = RunCase(pair, in, nullptr);
        benchmark::DoNotOptimize(out.done);
    }
    if (!out.done) state.SkipWithError("the run gave no result");
}

void BM_PeerCase(benchmark::State& state) {
    const Pair pair = static_cast<Pair>(state.range(0));
    const fillet_peer::Shell shell = CaseShell(pair, CaseSupports(pair).supports);
    if (!shell.error.empty()) {
        state.SkipWithError(shell.error.c_str());
        return;
    }
    for (auto _ : state) {
        const fillet_peer::Fillet f = fillet_peer::MakeFillet(shell, kRadius);
        benchmark::DoNotOptimize(f.faces.size());
    }
}

void BM_OurRun(benchmark::State& state) {
    GetBoundTopFactory(nullptr);
    const int n = static_cast<int>(state.range(0));
    Outcome out;
    for (auto _ : state) {
        out = RunOurs(n, false);
        benchmark::DoNotOptimize(out.done);
    }
    if (!out.done) state.SkipWithError("the run gave no result");
}

void BM_Peer(benchmark::State& state) {
    const fillet_peer::Shell shell = fillet_peer::Wedge(kSide);
    if (!shell.error.empty()) {
        state.SkipWithError(shell.error.c_str());
        return;
    }
    for (auto _ : state) {
        const fillet_peer::Fillet f = fillet_peer::MakeFillet(shell, kRadius);
        benchmark::DoNotOptimize(f.faces.size());
    }
}

BENCHMARK(BM_OurRun)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer)->Unit(benchmark::kMillisecond);
// 0: the post in the holed floor, 1: the bicubic patches.
BENCHMARK(BM_OurCase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerCase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

template <class F>
double BestMilliseconds(F call) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int batch = 0; batch < 5; ++batch) {
        const Clock::time_point start = Clock::now();
        call();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

// The rows on the planes, the post and the patches whose peer shells are built on
// their own (the post's from an analytic plane and cylinder).
void PrintAnalyticRows() {
    GetBoundTopFactory(nullptr);
    const fillet_peer::Shell shell = fillet_peer::Wedge(kSide);
    const double tPeer = BestMilliseconds([&] {
        const fillet_peer::Fillet f = fillet_peer::MakeFillet(shell, kRadius);
        benchmark::DoNotOptimize(f.faces.size());
    });
    std::printf("\nFillet run, two planes at 90 degrees, radius %g, both supports trimmed and joined, analytic peer\n"
                "(best of 5 runs, ms; peer: BRepFilletAPI_MakeFillet on the common edge)\n",
                kRadius);
    std::printf("  %-10s %10s %10s %9s %14s %12s\n", "faces", "ours", "peer", "ratio", "radius error", "deviation");
    double first = -1.0;
    for (int n : {1, 4, 16, 64}) {
        const Outcome out = RunOurs(n, true);
        if (!out.done) {
            std::printf("  %-10d the run gave no result\n", n);
            continue;
        }
        const double t = BestMilliseconds([&] { benchmark::DoNotOptimize(RunOurs(n, false).done); });
        if (first < 0.0) first = t;
        std::printf("  %-10d %10.2f %10.2f %9.2f %14.2e %12.2e   time / (n log2(2n)) of n = 1: %.2f%s\n", n, t,
                    tPeer, t / tPeer, out.radiusError, out.deviation, t / (first * n * std::log2(2.0 * n)),
                    n == 1 && t > 2.0 * tPeer ? "  (above the goal of 2)" : "");
    }
    std::printf("\nThe ring and the patches, radius %g, analytic peer (best of 5 runs, ms)\n", kRadius);
    std::printf("  %-24s %8s %8s %9s %7s %14s %11s %14s %12s\n", "case", "ours", "peer", "ratio", "trimmed",
                "off the ball", "normal off", "to the peer", "deviation");
    for (Pair pair : {Pair::Post, Pair::Bicubic}) {
        const char* name = pair == Pair::Post ? "post 30 in a holed floor" : "bicubic patches";
        const CaseInput in = CaseSupports(pair);
        const fillet_peer::Shell caseShell = CaseShell(pair, in.supports);
        const fillet_peer::Fillet peer = fillet_peer::MakeFillet(caseShell, kRadius);
        const CaseOutcome out = RunCase(pair, in, &peer);
        if (!out.done) {
            std::printf("  %-24s the run gave no result\n", name);
            continue;
        }
        const double t = BestMilliseconds([&] { benchmark::DoNotOptimize(RunCase(pair, in, nullptr).done); });
        char normalOff[32] = "-";
        if (out.normalOff >= 0.0) std::snprintf(normalOff, sizeof normalOff, "%.3f deg", out.normalOff);
        if (!peer.error.empty()) {
            std::printf("  %-24s %8.2f %8s %9s %7d %14.2e %11s %14s %12.2e   (peer: %s)\n", name, t, "-", "-",
                        out.trimmed, out.radiusError, normalOff, "-", out.deviation, peer.error.c_str());
            continue;
        }
        const double tp = BestMilliseconds([&] {
            const fillet_peer::Fillet f = fillet_peer::MakeFillet(caseShell, kRadius);
            benchmark::DoNotOptimize(f.faces.size());
        });
        std::printf("  %-24s %8.2f %8.2f %9.2f %7d %14.2e %11s %14.2e %12.2e%s\n", name, t, tp, t / tp, out.trimmed,
                    out.radiusError, normalOff, out.toPeer, out.deviation, t > 2.0 * tp ? "  (above the goal of 2)" : "");
    }
}

// ---- supports built twice: the same B-spline faces on both sides ----

using OrvaneTestBreps::FilletPair;
using OrvaneTestBreps::FilletTwins;

struct TwinRow {
    std::string label;
    FilletPair pair;
    double radius = kRadius;
    // The fillet's ends held as on the bicubic patches above (both supports end
    // across the edge there).
    bool heldEnds = false;
};

// A second bicubic pair, to tell what the S-edge pair's figures owe to its own
// shape: a floor on a cubic edge arching once in the plane and rising at its
// far end, bumped otherwise than the S pair's, and a wall over the edge
// leaning back from it (about 100 degrees between them).
FilletPair BicubicOnArchedEdge() {
    namespace tb = OrvaneTestBreps;
    const double edge[4][3] = {{0, 0, 0}, {9, 6, 0.3}, {19, 6, 0.9}, {28, 0, 1.5}};
    tb::Surface floor, wall;
    floor.degreeU = floor.degreeV = wall.degreeU = wall.degreeV = 3;
    floor.countU = floor.countV = wall.countU = wall.countV = 4;
    floor.knotsU = floor.knotsV = wall.knotsU = wall.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    // The floor: u away from the edge towards -y, v along it (normal +z).
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double bump = i == 0 ? 0.0 : 0.4 * std::cos(0.8 * j + 1.1 * i);
            floor.poles.push_back({edge[j][0], edge[j][1] - 5.0 * i, edge[j][2] + bump});
        }
    }
    // The wall: u along the edge, v up and back (normal towards -y, the floor's side).
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double lean = j == 0 ? 0.0 : 0.3 * std::sin(1.2 * i + 0.6 * j);
            wall.poles.push_back({edge[i][0] + lean, edge[i][1] + 0.9 * j + 0.2 * lean, edge[i][2] + 5.0 * j});
        }
    }
    const auto face = [](const tb::Surface& surface) {
        tb::Face f;
        f.surface = surface;
        f.loops.push_back(tb::DomainLoop(0.0, 0.0, 1.0, 1.0));
        return f;
    };
    FilletPair p;
    p.name = "bicubic pair on an arched edge";
    p.first.name = "arched bicubic floor";
    p.first.faces.push_back(face(floor));
    p.second.name = "arched bicubic wall";
    p.second.faces.push_back(face(wall));
    p.firstToward = {0, 0, 1};
    p.secondToward = {0, -1, 0};
    p.chainEdges = 1;
    return p;
}

// The rows of a group, in the order printed.
std::vector<TwinRow> TwinRows(const std::string& group) {
    namespace tb = OrvaneTestBreps;
    std::vector<TwinRow> rows;
    if (group == "folds") {
        for (double angle : {60.0, 90.0, 120.0}) {
            const FilletPair fold = tb::Fold(angle, 1);
            rows.push_back({fold.name, fold, kRadius});
        }
    } else if (group == "ring") {
        for (double r : {1.0, 4.0, 10.0}) rows.push_back({"post R 12 in a holed floor", tb::PostInHoledFloor(1, 12.0), r});
        for (int n : {4, 16}) {
            rows.push_back({"post R 12, ring in " + std::to_string(n) + " faces", tb::PostInHoledFloor(n, 12.0), 4.0});
        }
    } else if (group == "cap") {
        // The sphere's band from the floor (30 degrees of latitude) up to a parallel
        // from near the pole (a cap) down to just above the contact of the largest
        // radius (41.8 degrees at r 10): a zone whose top ring lies concentric
        // beside the cut.
        for (double top : {80.0, 60.0, 50.0, 45.0}) {
            char label[64];
            std::snprintf(label, sizeof label, "sphere R 20 band to %g deg on a floor", top);
            for (double r : {1.0, 4.0, 10.0}) rows.push_back({label, tb::SphereCapOnFloor(1, 20.0, 10.0, 100.0, top), r});
        }
    } else if (group == "bicubic") {
        for (double r : {1.0, 3.0, 7.0}) rows.push_back({"bicubic pair on an S-shaped edge", tb::BicubicOnSEdge(), r, true});
    } else if (group == "bicubicradii") {
        // Whether the bicubic pairs' figures depend on the radius: the S pair at the
        // radii between and beside the group above's, and a second pair.
        for (double r : {2.0, 4.0, 5.0, 6.0, 8.0}) {
            rows.push_back({"bicubic pair on an S-shaped edge", tb::BicubicOnSEdge(), r, true});
        }
        for (double r : {1.0, 3.0, 5.0, 7.0}) rows.push_back({"bicubic pair on an arched edge", BicubicOnArchedEdge(), r, true});
    } else if (group == "corner") {
        for (double r : {1.0, 4.0, 10.0}) rows.push_back({"box corner, two edges", tb::BoxCorner(), r});
    } else if (group == "chain") {
        for (int n : {1, 4, 16, 64}) {
            const FilletPair fold = tb::Fold(90.0, n);
            rows.push_back({fold.name, fold, 6.0});
        }
    }
    return rows;
}

const char* const kTwinGroups[] = {"folds", "ring", "cap", "bicubic", "corner", "chain"};

// What our run gives, measured: the radius error of the fillet faces, the joined
// result's faces and free boundary, BRepCheck_Analyzer's verdict on it.
struct TwinOutcome {
    bool done = false;
    double radiusError = -1.0;
    double normalOff = -1.0;  // degrees; measured where the pair has no closed form
    fillet_twins::JoinedCount count;
    const char* valid = "-";
};

// How far fillet faces lie off the rolling ball's surface (the closed form
// where the pair has one), and where it has none also how far their normals
// turn from the ball's (degrees; -1 otherwise). Position and normal apart, as
// a fit is held to both: the ball's centre taken r along the face's normal
// would add r times the normal's angle to the position.
void TwinFilletOffTheBall(const std::vector<TopoDS_Face>& faces, const TwinRow& row, const FilletTwins& t,
                          double& position, double& normal) {
    normal = -1.0;
    if (row.pair.centreDistance) {
        position = fillet_twins::RadiusError(faces, row.pair, t, row.radius);
        return;
    }
    const fillet_twins::BallDeviation ball = fillet_twins::OffTheBall(faces, t.firstFaces, t.secondFaces, row.radius);
    position = ball.position;
    normal = ball.normal * 180.0 / M_PI;
}

TwinOutcome RunTwin(const TwinRow& row, const FilletTwins& t) {
    TwinOutcome out;
    HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(t, row.radius, row.heldEnds);
    int trimmed = 0;
    out.done = op->Run(trimmed);
    if (!out.done) return out;
    TopoDS_Shape shape;
    const ON_Brep* fillet = op->resultCopy ? OperatorTest::BrepOf(op->resultCopy.Get()) : nullptr;
    if (fillet != nullptr && zh::ToShape(*fillet, 1e-6, shape)) {
        TwinFilletOffTheBall(fillet_twins::FacesOf(shape), row, t, out.radiusError, out.normalOff);
    }
    HevKrTopFilletOperator::ObjectHolder assembled;
    op->GetAssembledResult(assembled);
    const ON_Brep* joined = assembled ? OperatorTest::BrepOf(assembled.Get()) : nullptr;
    TopoDS_Shape joinedShape;
    if (joined == nullptr) {
        out.valid = "none";
    } else if (!zh::ToShape(*joined, 1e-6, joinedShape)) {
        out.valid = "unconv";
    } else {
        out.valid = BRepCheck_Analyzer(joinedShape).IsValid() ? "yes" : "NO";
        out.count = fillet_twins::CountOf(joinedShape);
    }
    return out;
}

constexpr int kTwinRuns = 7;

// One table of rows built twice; the times by row for the growth lines.
void PrintTwinGroup(const std::string& group, std::map<std::string, benchpeer::Row>& times) {
    for (const TwinRow& row : TwinRows(group)) {
        char label[96];
        std::snprintf(label, sizeof label, "%s, r %g", row.label.c_str(), row.radius);
        FilletTwins twins;
        try {
            twins = OrvaneTestBreps::BuildPair(row.pair);
        } catch (const std::exception& e) {
            std::printf("  %-44s the supports were not built: %s\n", label, e.what());
            continue;
        }
        const TwinOutcome ours = RunTwin(row, twins);
        const fillet_twins::PeerFillet peer = fillet_twins::PeerFilletOf(twins, row.radius, true);
        if (!ours.done || !peer.done) {
            std::printf("  %-44s %s%s\n", label, ours.done ? "" : "our run gave no result  ",
                        peer.done ? "" : ("peer: " + peer.error).c_str());
            continue;
        }
        const benchpeer::Side oursSide{[&] {
            int trimmed = 0;
            return fillet_twins::TwinOperator(twins, row.radius, row.heldEnds)->Run(trimmed);
        }, nullptr};
        const benchpeer::Side peerSide{[&] { return fillet_twins::PeerFilletOf(twins, row.radius, false).done; },
                                       nullptr};
        const benchpeer::Row timed = benchpeer::Compare(label, oursSide, peerSide, kTwinRuns, 0.02);
        times[row.label + "@" + std::to_string(row.radius)] = timed;
        benchpeer::Print(timed);
        double peerError = -1.0, peerNormal = -1.0;
        TwinFilletOffTheBall(peer.faces, row, twins, peerError, peerNormal);
        char normals[64] = "";
        if (ours.normalOff >= 0.0 && peerNormal >= 0.0) {
            std::snprintf(normals, sizeof normals, ", normal off %.3f / %.3f deg", ours.normalOff, peerNormal);
        }
        const fillet_twins::JoinedCount peerCount = fillet_twins::CountOf(peer.shape);
        const double boundaryOff = peerCount.freeBoundary > 0.0
                                       ? 100.0 * (ours.count.freeBoundary - peerCount.freeBoundary) / peerCount.freeBoundary
                                       : 0.0;
        std::printf("  %-44s faces %d / %d, free boundary %.3f / %.3f (%+.2f %%), off the ball %.2e / %.2e%s, "
                    "valid %s / %s\n",
                    "", ours.count.faces, peerCount.faces, ours.count.freeBoundary, peerCount.freeBoundary,
                    boundaryOff, ours.radiusError, peerError, normals, ours.valid,
                    BRepCheck_Analyzer(peer.shape).IsValid() ? "yes" : "NO");
        std::fflush(stdout);
    }
}

void PrintGrowth(const char* what, const std::map<std::string, benchpeer::Row>& times, const std::string& one,
                 const std::string& sixteen) {
    const auto a = times.find(one), b = times.find(sixteen);
    if (a == times.end() || b == times.end() || !a->second.ok || !b->second.ok) return;
    const benchpeer::Row &x = a->second, &y = b->second;
    const double ours = y.ours.min / x.ours.min, peer = y.peer.min / x.peer.min;
    std::printf("  growth %-36s ours %5.2fx / %5.2fx, peer %5.2fx / %5.2fx (min / median)%s\n", what, ours,
                y.ours.median / x.ours.median, peer, y.peer.median / x.peer.median,
                ours > 2.0 * peer ? "  (above twice the peer's)" : "");
}

void PrintTwinRows(const std::vector<std::string>& groups) {
    GetBoundTopFactory(nullptr);
    benchpeer::PrintHeader("Fillet run on supports built twice against BRepFilletAPI_MakeFillet on the same B-spline\n"
                           "faces sewn into one shell (the run on fresh copies of the supports, both trimmed and joined;\n"
                           "below each row ours / the peer's: faces and free boundary of the joined shape, the fillet\n"
                           "faces off the rolling ball's surface (and their normals off the ball's), BRepCheck_Analyzer)",
                           kTwinRuns);
    std::map<std::string, benchpeer::Row> times;
    for (const std::string& group : groups) PrintTwinGroup(group, times);
    const auto chainKey = [](int n) { return OrvaneTestBreps::Fold(90.0, n).name + "@" + std::to_string(6.0); };
    PrintGrowth("along the open chain, 4 / 1 strips:", times, chainKey(1), chainKey(4));
    PrintGrowth("along the open chain, 16 / 1 strips:", times, chainKey(1), chainKey(16));
    PrintGrowth("along the open chain, 64 / 16 strips:", times, chainKey(16), chainKey(64));
    const auto ringKey = [](int n) {
        return std::string(n == 1 ? "post R 12 in a holed floor" : "post R 12, ring in " + std::to_string(n) + " faces") +
               "@" + std::to_string(4.0);
    };
    PrintGrowth("round the closed ring, 4 / 1 faces:", times, ringKey(1), ringKey(4));
    PrintGrowth("round the closed ring, 16 / 1 faces:", times, ringKey(1), ringKey(16));
    std::printf("  (goals: ours / peer at most 1.0 on every row, the chain's growth at most twice the peer's)\n");
}

// ---- the three-edge box corner in two runs ----

// The convex corner (a, b, c) of the box [0, a] x [0, b] x [0, c] filleted as a
// designer does it: run 1 the upright edge between the sides x = a and y = b at
// ru, run 2 the top z = c against run 1's result at rt; the peer fillets the three
// edges of the same faces sewn into one shell at once.
struct Corner3Row {
    double a, b, c, ru, rt;
    // 2: both runs curvature-continuous, set up as the fillet feature sets
    // them up; the peer's fillet has circular sections of the same radii.
    int continuity = 1;
};

std::vector<Corner3Row> Corner3Rows() {
    std::vector<Corner3Row> rows;
    for (double r : {1.0, 4.0, 10.0}) rows.push_back({40, 40, 40, r, r});
    rows.push_back({100, 100, 100, 4, 4});
    rows.push_back({40, 70, 25, 3, 3});
    // The upright fillet tighter than the top's ball.
    rows.push_back({40, 40, 40, 2, 6});
    rows.push_back({40, 70, 25, 1, 10});
    // Curvature continuity, the upright wider than the top: the top's strips
    // close over the upright strip with a four-sided corner patch.
    rows.push_back({40, 40, 40, 8.4, 7, 2});
    rows.push_back({40, 40, 40, 3.6, 3, 2});
    return rows;
}

struct Corner3Faces {
    HevKrRefPtr<KrxNurbsDiPar> top, sideX, sideY;
};

Corner3Faces Corner3Surfaces(const Corner3Row& k) {
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
    const double topOrigin[3] = {0, 0, k.c}, yOrigin[3] = {0, k.b, 0}, xOrigin[3] = {k.a, 0, 0};
    return {fillet_test::MakePlane(topOrigin, ux, uy, 0, k.a, 0, k.b),
            fillet_test::MakePlane(xOrigin, uy, uz, 0, k.b, 0, k.c),
            fillet_test::MakePlane(yOrigin, uz, ux, 0, k.c, 0, k.a)};
}

// The side of a support body for a ball on the side the direction points to.
int Corner3Side(const HevKrRefPtr<HevKrTopObject>& support, const Krx3DPoint& point, const Krx3DVector& towardsBall) {
    Krx3DPoint foot;
    Krx3DVector normal;
    HevKrRefPtr<HevKrTopBody>(support)->ClosestPoint(point, &foot, &normal, 0.0);
    return normal.Dot(towardsBall) > 0.0 ? 1 : -1;
}

HevKrRefPtr<HevKrTopFilletOperator310> Corner3Operator(const HevKrRefPtr<HevKrTopObject>& first, int sign1,
                                                       const HevKrRefPtr<HevKrTopObject>& second, int sign2, double r,
                                                       int continuity = 1) {
    HevKrRefPtr<HevKrTopFilletOperator310> op(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    if (continuity == 2) {
        fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(r, sign1, sign2, 2, 0.01));
        driver.withPick = false;
        driver.SetUp(*op, first, second, fillet_feature::Holder(), true);
        return op;
    }
    op->SetRadii(r, r, 1.5, 0);
    op->support1 = first;
    op->support2 = second;
    op->support1Orientation = sign1;
    op->support2Orientation = sign2;
    op->firstAttempt = true;
    op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
    op->SetTrimOptions(1, 1, 0);
    return op;
}

// Both runs on fresh bodies of the faces; the second run's operator, or none when
// a run gave no result.
HevKrRefPtr<HevKrTopFilletOperator310> RunCorner3(const Corner3Row& k, const Corner3Faces& faces) {
    const HevKrRefPtr<HevKrTopObject> sideX(UtilityTest::SurfaceBody(faces.sideX));
    const HevKrRefPtr<HevKrTopObject> sideY(UtilityTest::SurfaceBody(faces.sideY));
    const HevKrRefPtr<HevKrTopObject> top(UtilityTest::SurfaceBody(faces.top));
    HevKrRefPtr<HevKrTopFilletOperator310> upright =
        Corner3Operator(sideX, Corner3Side(sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0)), sideY,
                        Corner3Side(sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0)), k.ru,
                        k.continuity);
    int trimmed = 0;
    if (!upright->Run(trimmed) || !upright->filletResult) return {};
    const HevKrRefPtr<HevKrTopObject> sides(upright->filletResult);
    HevKrRefPtr<HevKrTopFilletOperator310> run =
        Corner3Operator(top, Corner3Side(top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1)), sides,
                        Corner3Side(sides, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0)), k.rt,
                        k.continuity);
    if (!run->Run(trimmed)) return {};
    return run;
}

// The peer's fillet of the three edges of the sewn faces; a null shape when it fails.
TopoDS_Shape PeerCorner3(const Corner3Row& k) {
    using fillet_peer::Plane;
    const gp_Vec ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
    try {
        BRepBuilderAPI_Sewing sewing(1e-6);
        sewing.Add(BRepBuilderAPI_MakeFace(Plane(gp_Pnt(0, 0, k.c), ex, ey, 0, k.a, 0, k.b), 1e-7));
        sewing.Add(BRepBuilderAPI_MakeFace(Plane(gp_Pnt(k.a, 0, 0), ey, ez, 0, k.b, 0, k.c), 1e-7));
        sewing.Add(BRepBuilderAPI_MakeFace(Plane(gp_Pnt(0, k.b, 0), ez, ex, 0, k.c, 0, k.a), 1e-7));
        sewing.Perform();
        const TopoDS_Shape shell = sewing.SewedShape();
        BRepFilletAPI_MakeFillet fillet(shell);
        TopTools_IndexedDataMapOfShapeListOfShape owners;
        TopExp::MapShapesAndAncestors(shell, TopAbs_EDGE, TopAbs_FACE, owners);
        for (int i = 1; i <= owners.Extent(); ++i) {
            if (owners(i).Extent() != 2) continue;
            const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(i));
            const BRepAdaptor_Curve curve(edge);
            const gp_Pnt m = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
            fillet.Add(std::fabs(m.Z() - k.c) < 1e-6 ? k.rt : k.ru, edge);
        }
        fillet.Build();
        if (!fillet.IsDone()) return {};
        return fillet.Shape();
    } catch (const Standard_Failure&) {
        return {};
    }
}

void PrintCorner3Group() {
    GetBoundTopFactory(nullptr);
    benchpeer::PrintHeader("The three-edge box corner in two runs (the upright edge, then the top against that result)\n"
                           "against BRepFilletAPI_MakeFillet of the three edges of the same faces sewn into one shell\n"
                           "(below each row ours / the peer's: faces and free boundary of the joined shape,\n"
                           "BRepCheck_Analyzer)",
                           kTwinRuns);
    for (const Corner3Row& k : Corner3Rows()) {
        char label[96];
        std::snprintf(label, sizeof label, "box %gx%gx%g corner, r %g / %g%s", k.a, k.b, k.c, k.ru, k.rt,
                      k.continuity == 2 ? ", c2" : "");
        const Corner3Faces faces = Corner3Surfaces(k);
        HevKrRefPtr<HevKrTopFilletOperator310> ours = RunCorner3(k, faces);
        const TopoDS_Shape peer = PeerCorner3(k);
        if (!ours || peer.IsNull()) {
            std::printf("  %-44s %s%s\n", label, ours ? "" : "our runs gave no result  ", peer.IsNull() ? "the peer failed" : "");
            continue;
        }
        const benchpeer::Side oursSide{[&] { return static_cast<bool>(RunCorner3(k, faces)); }, nullptr};
        const benchpeer::Side peerSide{[&] { return !PeerCorner3(k).IsNull(); }, nullptr};
        benchpeer::Print(benchpeer::Compare(label, oursSide, peerSide, kTwinRuns, 0.02));
        HevKrTopFilletOperator::ObjectHolder assembled;
        ours->GetAssembledResult(assembled);
        const ON_Brep* joined = assembled ? OperatorTest::BrepOf(assembled.Get()) : nullptr;
        TopoDS_Shape joinedShape;
        const char* valid = "none";
        fillet_twins::JoinedCount count;
        if (joined != nullptr && zh::ToShape(*joined, 1e-6, joinedShape)) {
            valid = BRepCheck_Analyzer(joinedShape).IsValid() ? "yes" : "NO";
            count = fillet_twins::CountOf(joinedShape);
        }
        const fillet_twins::JoinedCount peerCount = fillet_twins::CountOf(peer);
        std::printf("  %-44s faces %d / %d, free boundary %.3f / %.3f, valid %s / %s\n", "", count.faces,
                    peerCount.faces, count.freeBoundary, peerCount.freeBoundary, valid,
                    BRepCheck_Analyzer(peer).IsValid() ? "yes" : "NO");
        std::fflush(stdout);
    }
    std::printf("  (goal: ours / peer at most 1.0 on every row)\n");
}

int RunCorner3OursOnly(int only, int runs) {
    GetBoundTopFactory(nullptr);
    const std::vector<Corner3Row> rows = Corner3Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (only >= 0 && static_cast<std::size_t>(only) != i) continue;
        const Corner3Faces faces = Corner3Surfaces(rows[i]);
        for (int k = 0; k < runs; ++k) benchmark::DoNotOptimize(static_cast<bool>(RunCorner3(rows[i], faces)));
    }
    return 0;
}

// Our side of a group's rows alone (or of its row `only`, counted from 0), `runs`
// runs of each, nothing printed: for a profiler. 2 for an unknown group.
int RunOursOnly(const std::string& group, int only, int runs) {
    GetBoundTopFactory(nullptr);
    const std::vector<TwinRow> rows = TwinRows(group);
    if (rows.empty()) {
        std::fprintf(stderr, "unknown row group \"%s\"\n", group.c_str());
        return 2;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (only >= 0 && static_cast<std::size_t>(only) != i) continue;
        const TwinRow& row = rows[i];
        const FilletTwins twins = OrvaneTestBreps::BuildPair(row.pair);
        for (int k = 0; k < runs; ++k) {
            int trimmed = 0;
            benchmark::DoNotOptimize(fillet_twins::TwinOperator(twins, row.radius, row.heldEnds)->Run(trimmed));
        }
    }
    return 0;
}

}  // namespace

// bench_fillet_run [group] [benchmark flags]: without a group, everything; "analytic",
// the registered benchmarks and the rows with the analytic peer; "bspline", all rows
// built twice; or one group of them: folds, ring, cap, bicubic, corner, chain, corner3
// (the three-edge corner in two runs); or bicubicradii (the bicubic pairs at more radii,
// only by name);
// "GROUP ours [ROW [RUNS]]" runs only our side of that group's rows (or of the row
// counted from 0), 20 times each (or RUNS times), for a profiler.
int main(int argc, char** argv) {
    benchpeer::PinToOneCore();
    std::string group;
    bool oursOnly = false;
    int only = -1;
    int runs = 20;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-' && group.empty()) {
            group = argv[i];
        } else if (std::strcmp(argv[i], "ours") == 0 && !group.empty()) {
            oursOnly = true;
        } else if (oursOnly && only < 0 && std::isdigit(static_cast<unsigned char>(argv[i][0])) != 0) {
            only = std::atoi(argv[i]);
        } else if (oursOnly && only >= 0 && std::isdigit(static_cast<unsigned char>(argv[i][0])) != 0) {
            runs = std::max(1, std::atoi(argv[i]));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (oursOnly) return group == "corner3" ? RunCorner3OursOnly(only, runs) : RunOursOnly(group, only, runs);
    if (group == "corner3") {
        PrintCorner3Group();
        return 0;
    }
    std::vector<std::string> twinGroups;
    if (group.empty() || group == "bspline") {
        twinGroups.assign(std::begin(kTwinGroups), std::end(kTwinGroups));
    } else if (group != "analytic") {
        if (TwinRows(group).empty()) {
            std::fprintf(stderr, "unknown row group \"%s\" (analytic, bspline, folds, ring, cap, bicubic, corner, chain, corner3, "
                         "bicubicradii)\n",
                         group.c_str());
            return 2;
        }
        twinGroups.push_back(group);
    }
    if (group.empty() || group == "analytic") {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        PrintAnalyticRows();
    }
    if (!twinGroups.empty()) PrintTwinRows(twinGroups);
    if (group.empty() || group == "bspline") PrintCorner3Group();
    return 0;
}
