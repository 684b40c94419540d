// The whole fillet run of the operator (segments, fitting, gaps, improver,
// trims, assembly, join with the trimmed supports) against OpenCASCADE's
// BRepFilletAPI_MakeFillet, in two kinds of rows.
//
// Analytic peer (the peer's supports built on their own: the post's from an
// analytic plane and cylinder): radius 5 on two 100 x 100 planes meeting at 90
// degrees, a post of radius 30 standing in a floor holed at its foot (a closed
// ring), two bicubic patches meeting at 70 to 110 degrees; then the run on the
// planes split into n strip faces across the fillet (n = 4, 16, 64), to see how
// the time grows with the face count. Prints both times, their ratio, the radius
// error of our fillet faces (over 50 x 10 samples: the distance to the
// closed-form centre line or circle minus r; on the patches, where there is no
// closed form, how far the ball of radius r resting on the floor at our floor
// contact is from touching the wall), the largest distance from those samples
// to the peer's fillet, and the run's fitting deviation.
//
// B-spline peer (supports built twice through testing/breps: the same B-spline
// faces as the stand-in supports and sewn into one OpenCASCADE shell, so that
// the comparison is of the algorithms): folds at 60, 90 and 120 degrees; a post
// in a holed floor with the ring in 1, 4 and 16 faces; a sphere cap on a floor;
// a bicubic pair on an S-shaped edge at radii 1, 3 and 7; the inside of a box
// corner (two edges); a fold cut into 1, 4 and 16 strips (an open chain). Each
// row: both times, their ratio, the radius error of our fillet and of the
// peer's (the pair's closed form where it has one, else the ball on the fillet's
// normal against OpenCASCADE's distance to both supports), and
// BRepCheck_Analyzer's verdict on our joined result and on the peer's shape;
// then the growth from 1 to 16 edges along the chain and around the ring.
//
// bench_fillet_run [group]: see main for the groups.
#include <benchmark/benchmark.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepTools.hxx>
#include <Standard_Failure.hxx>
#include <TopTools_ListIteratorOfListOfShape.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <tuple>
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
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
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
    HevKrRefPtr<HevKrTopBody> floor(op->support1), wall(op->support2);
    out.radiusError = 0.0;
    // On the patches only where both lie, and the ball from the floor's
    // contacts (the first row of every face).
    int sample = 0;
    fillet_peer::SampleShapeFaces(shape, 50, 10, [&](const gp_Pnt& p) {
        const bool floorContact = sample++ % 10 == 0;
        if (pair == Pair::Bicubic && (p.X() < 1.0 || p.X() > 19.0)) return;
        if (peer->error.empty()) out.toPeer = std::max(out.toPeer, fillet_peer::DistanceToFilletFaces(*peer, p));
        if (pair == Pair::Post) {
            const double rho = std::hypot(p.X(), p.Y());
            out.radiusError =
                std::max(out.radiusError, std::fabs(std::hypot(rho - (kPostR + kRadius), p.Z() - kRadius) - kRadius));
            return;
        }
        if (!floorContact || !floor || !wall) return;
        Krx3DPoint foot;
        Krx3DVector normal;
        if (floor->ClosestPoint(Krx3DPoint(p.X(), p.Y(), p.Z()), &foot, &normal, 0.0) < 0.0) return;
        const double up = normal[2] > 0.0 ? kRadius : -kRadius;
        const Krx3DPoint centre(foot[0] + up * normal[0], foot[1] + up * normal[1], foot[2] + up * normal[2]);
        const double toWall = wall->ClosestPoint(centre, nullptr, nullptr, 0.0);
        if (toWall >= 0.0) out.radiusError = std::max(out.radiusError, std::fabs(toWall - kRadius));
    });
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

// The best times of two calls run in turn, so that both meet the same load of a
// shared machine: at least 5 rounds, more (up to 25) while the first call has had
// less than 200 ms in all.
template <class A, class B>
std::pair<double, double> BestMillisecondsInTurn(A first, B second) {
    using Clock = std::chrono::steady_clock;
    auto time = [](auto& call) {
        const Clock::time_point start = Clock::now();
        call();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    double bestFirst = 1e300, bestSecond = 1e300, total = 0.0;
    for (int round = 0; round < 25 && (round < 5 || total < 200.0); ++round) {
        const double t = time(first);
        total += t;
        bestFirst = std::min(bestFirst, t);
        bestSecond = std::min(bestSecond, time(second));
    }
    return {bestFirst, bestSecond};
}

// ---- supports built twice: the same B-spline faces on both sides ----

using OrvaneTestBreps::FilletPair;
using OrvaneTestBreps::FilletTwins;

struct TwinRow {
    FilletPair pair;
    double radius = kRadius;
    // The fillet's ends held as on the bicubic patches above (both supports end
    // across the edge there).
    bool patchEnds = false;
};

// The rows of a group, in the order printed.
std::vector<TwinRow> TwinRows(const std::string& group) {
    namespace tb = OrvaneTestBreps;
    std::vector<TwinRow> rows;
    if (group == "folds") {
        for (double angle : {60.0, 90.0, 120.0}) rows.push_back({tb::Fold(angle, 1), kRadius});
    } else if (group == "ring") {
        for (int n : {1, 4, 16}) rows.push_back({tb::PostInHoledFloor(n), kRadius});
    } else if (group == "cap") {
        rows.push_back({tb::SphereCapOnFloor(1), kRadius});
    } else if (group == "bicubic") {
        for (double r : {1.0, 3.0, 7.0}) rows.push_back({tb::BicubicOnSEdge(), r, true});
    } else if (group == "corner") {
        rows.push_back({tb::BoxCorner(), kRadius});
    } else if (group == "chain") {
        for (int n : {1, 4, 16}) rows.push_back({tb::Fold(90.0, n), kRadius});
    }
    return rows;
}

const char* const kTwinGroups[] = {"folds", "ring", "cap", "bicubic", "corner", "chain"};

// The run on fresh copies of the supports (as the peer starts from its shell), with
// the settings of the rows above.
HevKrRefPtr<HevKrTopFilletOperator310> TwinOperator(const FilletTwins& t, double r, bool patchEnds) {
    HevKrRefPtr<HevKrTopFilletOperator310> op(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    op->SetRadii(r, r, 1.5, 0);
    op->support1 = HevKrRefPtr<HevKrTopObject>(UtilityTest::BrepBody(*t.first.brep));
    op->support2 = HevKrRefPtr<HevKrTopObject>(UtilityTest::BrepBody(*t.second.brep));
    op->support1Orientation = t.sign1;
    op->support2Orientation = t.sign2;
    op->firstAttempt = true;
    if (patchEnds) {
        op->SetBoundaryConditions(true, 1, false, true, 1, false, 1.0);
    } else {
        op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
    }
    op->SetTrimOptions(1, 1, 0);
    return op;
}

TopoDS_Compound CompoundOf(const std::vector<TopoDS_Face>& faces) {
    TopoDS_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const TopoDS_Face& f : faces) builder.Add(compound, f);
    return compound;
}

// The largest radius error over 50 x 10 samples of every face (those inside its trims): with the pair's closed
// form, |distance to the ball's centre curve - r|; without one, the ball of radius r
// touching the face at the sample (its centre r along the face's normal, on whichever
// side fits better) against the supports: the larger of |distance to each support - r|
// (OpenCASCADE's distance to the peer's support faces), where the nearest points lie
// inside the supports' faces. On the box corner, away from the corner patch.
double RadiusError(const std::vector<TopoDS_Face>& faces, const FilletPair& pair, const FilletTwins& t, double r) {
    const TopoDS_Compound first = CompoundOf(t.firstFaces), second = CompoundOf(t.secondFaces);
    // The distance to the support, or -1 when its nearest point is not inside a face
    // (the ball hangs over the support's border there: no fillet of the run's reaches).
    auto toSupport = [](const TopoDS_Shape& support, const gp_Pnt& p) {
        BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(p).Vertex(), support);
        if (!d.IsDone() || d.NbSolution() < 1 || d.SupportTypeShape2(1) != BRepExtrema_IsInFace) return -1.0;
        return d.Value();
    };
    double worst = 0.0;
    for (const TopoDS_Face& face : faces) {
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        const BRepAdaptor_Surface surface(face, false);
        for (int i = 0; i < 50; ++i) {
            for (int j = 0; j < 10; ++j) {
                const double u = u0 + (u1 - u0) * i / 49.0, v = v0 + (v1 - v0) * j / 9.0;
                if (BRepClass_FaceClassifier(face, gp_Pnt2d(u, v), 1e-7).State() == TopAbs_OUT) continue;
                gp_Pnt p;
                gp_Vec du, dv;
                surface.D1(u, v, p, du, dv);
                if (pair.centreDistance) {
                    if (pair.centreDistanceHolds && !pair.centreDistanceHolds({p.X(), p.Y(), p.Z()}, r)) continue;
                    worst = std::max(worst, std::fabs(pair.centreDistance({p.X(), p.Y(), p.Z()}, r) - r));
                    continue;
                }
                gp_Vec n = du.Crossed(dv);
                if (n.Magnitude() < 1e-12) continue;
                n.Normalize();
                double best = -1.0;
                for (double side : {1.0, -1.0}) {
                    const gp_Pnt c = p.Translated(side * r * n);
                    const double d1 = toSupport(first, c), d2 = toSupport(second, c);
                    if (d1 < 0.0 || d2 < 0.0) continue;
                    const double e = std::max(std::fabs(d1 - r), std::fabs(d2 - r));
                    if (best < 0.0 || e < best) best = e;
                }
                if (best >= 0.0) worst = std::max(worst, best);
            }
        }
    }
    return worst;
}

std::vector<TopoDS_Face> FacesOf(const TopoDS_Shape& shape) {
    std::vector<TopoDS_Face> faces;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) faces.push_back(TopoDS::Face(it.Current()));
    return faces;
}

struct TwinOutcome {
    bool done = false;
    int trimmed = 0;
    double radiusError = -1.0;
    const char* valid = "-";
};

TwinOutcome RunTwin(const TwinRow& row, const FilletTwins& t, bool measure) {
    TwinOutcome out;
    HevKrRefPtr<HevKrTopFilletOperator310> op = TwinOperator(t, row.radius, row.patchEnds);
    out.done = op->Run(out.trimmed);
    if (!out.done || !measure) return out;
    TopoDS_Shape shape;
    const ON_Brep* fillet = op->resultCopy ? OperatorTest::BrepOf(op->resultCopy.Get()) : nullptr;
    if (fillet != nullptr && zh::ToShape(*fillet, 1e-6, shape)) {
        out.radiusError = RadiusError(FacesOf(shape), row.pair, t, row.radius);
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
    }
    return out;
}

struct PeerOutcome {
    bool done = false;
    std::string error;
    std::vector<TopoDS_Face> faces;
    const char* valid = "-";
};

// BRepFilletAPI_MakeFillet on the pair's chain (an edge tangent to one already added
// comes in with it).
PeerOutcome RunTwinPeer(const FilletTwins& t, double r, bool measure) {
    PeerOutcome out;
    try {
        BRepFilletAPI_MakeFillet mk(t.shell);
        for (const TopoDS_Edge& e : t.chain) {
            if (mk.Contour(e) == 0) mk.Add(r, e);
        }
        mk.Build();
        out.done = mk.IsDone();
        if (!out.done) {
            out.error = "not done";
            return out;
        }
        if (!measure) return out;
        for (int i = 1; i <= mk.NbSurfaces(); ++i) {
            for (TopTools_ListIteratorOfListOfShape it(mk.NewFaces(i)); it.More(); it.Next()) {
                out.faces.push_back(TopoDS::Face(it.Value()));
            }
        }
        out.valid = BRepCheck_Analyzer(mk.Shape()).IsValid() ? "yes" : "NO";
    } catch (const Standard_Failure& e) {
        out.done = false;
        out.error = std::string("raised ") + e.GetMessageString();
    }
    return out;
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
    std::printf("  %-24s %8s %8s %9s %7s %14s %14s %12s\n", "case", "ours", "peer", "ratio", "trimmed", "radius error",
                "to the peer", "deviation");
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
        if (!peer.error.empty()) {
            std::printf("  %-24s %8.2f %8s %9s %7d %14.2e %14s %12.2e   (peer: %s)\n", name, t, "-", "-", out.trimmed,
                        out.radiusError, "-", out.deviation, peer.error.c_str());
            continue;
        }
        const double tp = BestMilliseconds([&] {
            const fillet_peer::Fillet f = fillet_peer::MakeFillet(caseShell, kRadius);
            benchmark::DoNotOptimize(f.faces.size());
        });
        std::printf("  %-24s %8.2f %8.2f %9.2f %7d %14.2e %14.2e %12.2e%s\n", name, t, tp, t / tp, out.trimmed,
                    out.radiusError, out.toPeer, out.deviation, t > 2.0 * tp ? "  (above the goal of 2)" : "");
    }
}

// One table of rows built twice; the times by name for the growth lines.
void PrintTwinGroup(const std::string& group, std::map<std::string, std::pair<double, double>>& times) {
    for (const TwinRow& row : TwinRows(group)) {
        const char* label = row.pair.name.c_str();
        FilletTwins twins;
        try {
            twins = OrvaneTestBreps::BuildPair(row.pair);
        } catch (const std::exception& e) {
            std::printf("  %-44s %5g  the supports were not built: %s\n", label, row.radius, e.what());
            continue;
        }
        const TwinOutcome ours = RunTwin(row, twins, true);
        const PeerOutcome peer = RunTwinPeer(twins, row.radius, true);
        const auto runOurs = [&] { benchmark::DoNotOptimize(RunTwin(row, twins, false).done); };
        const auto runPeer = [&] { benchmark::DoNotOptimize(RunTwinPeer(twins, row.radius, false).done); };
        double t = -1.0, tp = -1.0;
        if (ours.done && peer.done) {
            std::tie(t, tp) = BestMillisecondsInTurn(runOurs, runPeer);
        } else if (ours.done) {
            t = BestMilliseconds(runOurs);
        } else if (peer.done) {
            tp = BestMilliseconds(runPeer);
        }
        const double peerError = peer.done ? RadiusError(peer.faces, row.pair, twins, row.radius) : -1.0;
        times[row.pair.name + "@" + std::to_string(row.radius)] = {t, tp};
        char tOurs[16] = "-", tPeer[16] = "-", ratio[16] = "-", eOurs[16] = "-", ePeer[16] = "-";
        if (ours.done) std::snprintf(tOurs, sizeof tOurs, "%.2f", t);
        if (peer.done) std::snprintf(tPeer, sizeof tPeer, "%.2f", tp);
        if (ours.done && peer.done) std::snprintf(ratio, sizeof ratio, "%.2f", t / tp);
        if (ours.radiusError >= 0.0) std::snprintf(eOurs, sizeof eOurs, "%.2e", ours.radiusError);
        if (peerError >= 0.0) std::snprintf(ePeer, sizeof ePeer, "%.2e", peerError);
        std::printf("  %-44s %5g %9s %9s %7s %7s %12s %12s %6s/%-6s%s%s%s\n", label, row.radius, tOurs, tPeer, ratio,
                    ours.done ? std::to_string(ours.trimmed).c_str() : "-", eOurs, ePeer, ours.valid, peer.valid,
                    ours.done ? "" : "  (our run gave no result)", peer.done ? "" : "  (peer: ",
                    peer.done ? "" : (peer.error + ")").c_str());
        std::fflush(stdout);
    }
}

void PrintGrowth(const char* what, const std::map<std::string, std::pair<double, double>>& times,
                 const std::string& one, const std::string& sixteen) {
    const auto a = times.find(one), b = times.find(sixteen);
    if (a == times.end() || b == times.end()) return;
    const auto ratio = [](double x, double y) { return x > 0.0 && y > 0.0 ? y / x : -1.0; };
    const double ours = ratio(a->second.first, b->second.first), peer = ratio(a->second.second, b->second.second);
    std::printf("  growth %-38s ours %6.2fx, peer %6.2fx%s\n", what, ours, peer,
                ours > 16.0 ? "  (above the goal of 16x)" : "");
}

void PrintTwinRows(const std::vector<std::string>& groups) {
    GetBoundTopFactory(nullptr);
    std::printf("\nFillet run on supports built twice, B-spline peer: BRepFilletAPI_MakeFillet on the same B-spline\n"
                "faces sewn into one shell (ms, best of 5 to 25 runs of each in turn; the run on fresh copies of the supports, strips,\n"
                "supports trimmed and joined; radius error of the fillet faces, ours and the peer's; valid:\n"
                "BRepCheck_Analyzer on our joined result converted / on the peer's shape)\n");
    std::printf("  %-44s %5s %9s %9s %7s %7s %12s %12s %13s\n", "case", "r", "ours", "peer", "ratio", "trimmed",
                "radius error", "peer r. err", "valid");
    std::map<std::string, std::pair<double, double>> times;
    for (const std::string& group : groups) PrintTwinGroup(group, times);
    const std::string r5 = "@" + std::to_string(kRadius);
    PrintGrowth("along the open chain, 16 / 1 strips:", times, OrvaneTestBreps::Fold(90.0, 1).name + r5,
                OrvaneTestBreps::Fold(90.0, 16).name + r5);
    PrintGrowth("around the ring, 16 / 1 faces:", times, OrvaneTestBreps::PostInHoledFloor(1).name + r5,
                OrvaneTestBreps::PostInHoledFloor(16).name + r5);
    std::printf("  (goals: ratio at most 1.0 on every row, growth at most 16x)\n");
}

}  // namespace

// bench_fillet_run [group] [benchmark flags]: without a group, everything; "analytic",
// the registered benchmarks and the rows with the analytic peer; "bspline", all rows
// built twice; or one group of them: folds, ring, cap, bicubic, corner, chain.
int main(int argc, char** argv) {
    std::string group;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-' && group.empty()) {
            group = argv[i];
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    std::vector<std::string> twinGroups;
    if (group.empty() || group == "bspline") {
        twinGroups.assign(std::begin(kTwinGroups), std::end(kTwinGroups));
    } else if (group != "analytic") {
        if (TwinRows(group).empty()) {
            std::fprintf(stderr, "unknown row group \"%s\" (analytic, bspline, folds, ring, cap, bicubic, corner, chain)\n",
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
    return 0;
}
