// The four-sided fill against OpenCASCADE on the same boundaries, in one
// process pinned to one core, the two sides alternating: position only
// against GeomFill_ConstrainedFilling(8, 2) over the hole of a dome split
// 3 x 3 and over four free cubics bowed out of their chords; tangent to the
// dome's supports against BRepOffsetAPI_MakeFilling. Prints, per row, ours /
// peer as min and median, and every patch's largest distance from its
// boundaries (dense samples, each projected onto the patch).
#include <benchmark/benchmark.h>

#include <GeomAdaptor_Curve.hxx>
#include <GeomFill_ConstrainedFilling.hxx>
#include <GeomFill_SimpleBound.hxx>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "bench/BenchPeer.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "operators/segments/tests/HFillFreeBoundaries.h"
#include "operators/segments/tests/HFillPeers.h"

namespace {

using namespace HFillTest;

// The hole is built on the first call and kept for the life of the process. Our fill, the peer and
// the deviation checks therefore all read the same object, and repeated calls cost no rebuild.
const DomeHole& Hole() {
    static const DomeHole hole = MakeDomeHole();
    return hole;
}

// Four cubics head to tail from corner to corner, each bowed out of its
// chord: sideways away from the middle of the quadrilateral and up or down.
struct BowedPatch {
    // The two lists run in step: `bodies[i]` is made from `curves[i]`. The fill takes the bodies,
    // while `BowedTwins` converts the curves, so a change to one list must be matched in the other
    // or the two sides no longer solve the same problem.
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> curves;
    Handles bodies;
};

const BowedPatch& Bowed() {
    static const BowedPatch patch = [] {
        const Krx3DPoint c[4] = {Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 6), Krx3DPoint(110, 80, -4),
                                 Krx3DPoint(-5, 75, 9)};
        // Height added at the two inner points of each side, indexed by side and then by `k - 1`.
        // The corners get none, so neighbouring sides still meet.
        const double lift[4][2] = {{4, -2}, {-3, 5}, {6, 1}, {-2, -5}};
        // The average of the corners in x and y, here (51.25, 38.75). Its z stays 0 because only
        // the sideways direction is derived from it.
        const Krx3DPoint middle((c[0][0] + c[1][0] + c[2][0] + c[3][0]) / 4, (c[0][1] + c[1][1] + c[2][1] + c[3][1]) / 4, 0);
        BowedPatch out;
        for (int s = 0; s < 4; ++s) {
            const Krx3DPoint& a = c[s];
            const Krx3DPoint& b = c[(s + 1) % 4];
            // Direction from the middle to the chord's midpoint. For side 0 the midpoint is (50,
            // 0), which gives (-1.25, -38.75) with length about 38.77. Dividing by that length
            // later makes the bow a plain distance.
            double away[2] = {0.5 * (a[0] + b[0]) - middle[0], 0.5 * (a[1] + b[1]) - middle[1]};
            const double n = std::hypot(away[0], away[1]);
            std::vector<double> points{a[0], a[1], a[2]};
            for (int k = 1; k <= 2; ++k) {
                // The bow is 12 on even sides and 9.6 on odd ones at the first inner point, and
                // 0.7 of that at the second, so no side is symmetric. Side 0 with k = 1 has chord
                // point (33.33, 0, 2), which moves by about (-0.39, -11.99) sideways and 4 up, to
                // (32.95, -11.99, 6).
                const double t = k / 3.0, bow = 0.12 * (s % 2 ? 80.0 : 100.0) * (k == 1 ? 1.0 : 0.7);
                points.insert(points.end(), {a[0] + t * (b[0] - a[0]) + bow * away[0] / n,
                                             a[1] + t * (b[1] - a[1]) + bow * away[1] / n,
                                             a[2] + t * (b[2] - a[2]) + lift[s][k - 1]});
            }
            // The end is copied from the next corner, not computed, so it equals the next side's
            // start exactly. The modulo brings side 3 back to corner 0 and closes the loop.
            points.insert(points.end(), {b[0], b[1], b[2]});
            out.curves.push_back(KrxTestCurves::Polynomial(points, 4));
            out.bodies.push_back(CurveBody(out.curves.back()));
        }
        return out;
    }();
    return patch;
}

// The same four curves in OpenCASCADE form, in the same order as `Bowed().curves`. They are
// converted once and cached, so later peer runs do not pay for the conversion.
const std::vector<Handle(Geom_BSplineCurve)>& BowedTwins() {
    static const std::vector<Handle(Geom_BSplineCurve)> twins = [] {
        std::vector<Handle(Geom_BSplineCurve)> out;
        for (const auto& c : Bowed().curves) out.push_back(OrvaneOcctTwins::CurveTwin(*c));
        return out;
    }();
    return twins;
}

// One continuity value is applied to all four sides: 0 for position only, 1 for tangency, where
// the callers also pass the supports. A new fill is built on each call, so a timed run includes
// its setup. The tolerances must be set before `Run`. The result may be null, and callers test for
// that.
HevKrRefPtr<KrxNurbsDiPar> RunFill(const Handles& boundaries, int continuity, const Handles& supports = {}) {
    auto fill = MakeFill(boundaries, {continuity, continuity, continuity, continuity}, supports);
    fill->SetTolerances(0.001, NewNormalTolerance(), 0.1, 0.1);
    fill->Run();
    return ResultSurface(*fill);
}

// Needs four sides, ordered head to tail; the indices are not checked. The bounds and adaptors are
// handed to OpenCASCADE handles, which free them by reference count.
Handle(Geom_BSplineSurface) ConstrainedFilling(const std::vector<Handle(Geom_BSplineCurve)>& sides) {
    auto bound = [](const Handle(Geom_BSplineCurve) & c) {
        return Handle(GeomFill_SimpleBound)(new GeomFill_SimpleBound(new GeomAdaptor_Curve(c), 1e-5, 1e-4));
    };
    // The arguments cap the result at degree 8 and two segments.
    GeomFill_ConstrainedFilling filling(8, 2);
    filling.Init(bound(sides[0]), bound(sides[1]), bound(sides[2]), bound(sides[3]));
    return filling.Surface();
}

// The largest distance of 200 samples per side from the surface (each
// projected onto it by OpenCASCADE, for both results alike).
double BoundaryDeviation(const std::vector<Handle(Geom_BSplineCurve)>& sides, const Handle(Geom_Surface) & surface) {
    // A missing surface gives -1, which no real distance can equal, so a failed fill stands out in
    // the printed table.
    if (surface.IsNull()) return -1.0;
    double largest = 0.0;
    for (const Handle(Geom_BSplineCurve)& c : sides) {
        for (int i = 0; i <= 200; ++i) {
            // Both ends are included, which makes 201 points per side. On a parameter range of 0
            // to 1, i = 50 samples 0.25.
            const double t = c->FirstParameter() + (c->LastParameter() - c->FirstParameter()) * i / 200.0;
            GeomAPI_ProjectPointOnSurf foot(c->Value(t), surface);
            // `LowerDistance` throws when no projection was found, so the count is tested first.
            // Such a sample counts as 1e300 and dominates the maximum instead of passing
            // unnoticed.
            largest = std::max(largest, foot.NbPoints() > 0 ? foot.LowerDistance() : 1e300);
        }
    }
    return largest;
}

void BM_FillBowedG0(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(RunFill(Bowed().bodies, 0).Get());
}
void BM_ConstrainedFillingBowed(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ConstrainedFilling(BowedTwins()).get());
}
void BM_FillG0(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(RunFill(Hole().boundaries, 0).Get());
}
void BM_ConstrainedFillingG0(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(HFillPeers::ConstrainedFilling(Hole()).get());
}
void BM_FillG1(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(RunFill(Hole().boundaries, 1, Hole().supports).Get());
}
void BM_MakeFillingG1(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(HFillPeers::MakeFilling(Hole()).IsNull());
}

BENCHMARK(BM_FillBowedG0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstrainedFillingBowed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillG0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstrainedFillingG0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillG1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeFillingG1)->Unit(benchmark::kMillisecond);

// The dome hole's sides as OpenCASCADE curves (the middle piece's border,
// head to tail).
std::vector<Handle(Geom_BSplineCurve)> HoleSides() {
    // Both the surface and its border curves are created anew on each call. The reversals below
    // work in place, so caching these curves and reversing them again would break the order.
    Handle(Geom_BSplineSurface) middle = OrvaneOcctTwins::SurfaceTwin(Hole().middle);
    std::vector<Handle(Geom_BSplineCurve)> sides{Handle(Geom_BSplineCurve)::DownCast(middle->VIso(0.0)),
                                                 Handle(Geom_BSplineCurve)::DownCast(middle->UIso(1.0)),
                                                 Handle(Geom_BSplineCurve)::DownCast(middle->VIso(1.0)),
                                                 Handle(Geom_BSplineCurve)::DownCast(middle->UIso(0.0))};
    // Both of these curves run from parameter 0 to 1, as their opposite sides do. Reversing them
    // gives the loop (0,0), (1,0), (1,1), (0,1), (0,0) in (u, v).
    sides[2]->Reverse();
    sides[3]->Reverse();
    return sides;
}

void Table() {
    const int runs = 7;
    benchpeer::PrintHeader("Four-sided fill against OpenCASCADE (tolerances 0.001, 0.1 deg)", runs);
    using benchpeer::Side;
    // The first member of a `Side` is the work to time, returning whether it produced a result.
    // The second is a hook, empty here and used further down to switch a flag. The lambdas capture
    // nothing because their inputs are function statics.
    const Side bowed{[] { return RunFill(Bowed().bodies, 0).Get() != nullptr; }, {}};
    const Side bowedPeer{[] { return !ConstrainedFilling(BowedTwins()).IsNull(); }, {}};
    const Side dome{[] { return RunFill(Hole().boundaries, 0).Get() != nullptr; }, {}};
    const Side domePeer{[] { return !HFillPeers::ConstrainedFilling(Hole()).IsNull(); }, {}};
    const Side tangent{[] { return RunFill(Hole().boundaries, 1, Hole().supports).Get() != nullptr; }, {}};
    const Side tangentPeer{[] { return !HFillPeers::MakeFilling(Hole()).IsNull(); }, {}};
    benchpeer::Print(benchpeer::Compare("bowed cubics, C0 / ConstrainedFilling(8, 2)", bowed, bowedPeer, runs));
    benchpeer::Print(benchpeer::Compare("dome hole, C0 / ConstrainedFilling(8, 2)", dome, domePeer, runs));
    benchpeer::Print(benchpeer::Compare("dome hole, G1 / MakeFilling", tangent, tangentPeer, runs));

    // The position-only family against ConstrainedFilling(8, 2): free cubics
    // of several bows, the dome hole, and waved boundaries of 1, 4 and 16
    // spans. A row is timed only where both patches meet the boundaries
    // within the tolerance (brute force, both ways, on the border curves):
    // a patch that misses them is no answer to time against.
    std::printf("\nFamily, C0 / ConstrainedFilling(8, 2), where both meet the boundaries within 0.001:\n");
    // The same four corners as in `Bowed`, flattened to x, y, z triples.
    const std::vector<double> corners{0, 0, 0, 100, 0, 6, 110, 80, -4, -5, 75, 9};
    struct Member {
        std::string name;
        HFillFree::Boundary boundary;
    };
    std::vector<Member> family;
    for (double bow : {0.04, 0.12, 0.24}) {
        char name[64];
        std::snprintf(name, sizeof name, "bowed cubics, bow %.2f", bow);
        family.push_back({name, HFillFree::MakeBoundary(bow, 1, 0.0, corners)});
    }
    for (int spans : {1, 4, 16}) {
        family.push_back({"waved, " + std::to_string(spans) + " span" + (spans > 1 ? "s" : ""),
                          HFillFree::MakeBoundary(0.1, spans, 1.5, corners)});
    }
    std::vector<benchpeer::Row> rows;
    // Matched to `rows` by index, so each case must add exactly one entry to both lists, including
    // a case that is not timed.
    std::vector<std::pair<double, double>> misses;
    for (const Member& m : family) {
        const HFillTest::Handles& bodies = m.boundary.bodies;
        const std::vector<Handle(Geom_BSplineCurve)>& twins = m.boundary.twins;
        const double ours = HFillFree::BorderMiss(twins, HFillFree::Twin(RunFill(bodies, 0)));
        const double peer = HFillFree::BorderMiss(twins, ConstrainedFilling(twins));
        misses.emplace_back(ours, peer);
        // The limit equals the position tolerance set in `RunFill`. With ours at 4e-4 and the peer
        // at 3e-3, for example, the row is skipped although our side passes.
        if (ours <= 0.001 && peer <= 0.001) {
            // The lambdas hold references into `family`, which must not grow or shrink from here
            // on.
            rows.push_back(benchpeer::Compare(m.name, Side{[&bodies] { return RunFill(bodies, 0).Get() != nullptr; }, {}},
                                              Side{[&twins] { return !ConstrainedFilling(twins).IsNull(); }, {}}, runs));
        } else {
            benchpeer::Row skipped;
            skipped.name = m.name;
            rows.push_back(skipped);
        }
    }
    {
        // The dome hole comes after the six family members, so it takes index 6 in both lists. It
        // reuses the closures of the headline rows.
        const std::vector<Handle(Geom_BSplineCurve)> sides = HoleSides();
        const double ours = HFillFree::BorderMiss(sides, HFillFree::Twin(RunFill(Hole().boundaries, 0)));
        const double peer = HFillFree::BorderMiss(sides, HFillPeers::ConstrainedFilling(Hole()));
        misses.emplace_back(ours, peer);
        rows.push_back(ours <= 0.001 && peer <= 0.001 ? benchpeer::Compare("dome hole", dome, domePeer, runs)
                                                      : benchpeer::Row{"dome hole", {}, {}, false});
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].ok) {
            benchpeer::Print(rows[i]);
        } else {
            std::printf("  %-44s not compared\n", rows[i].name.c_str());
        }
        // Printed for skipped rows too, so the reader can see which side exceeded the limit.
        std::printf("  %-44s boundary miss: ours %.2e, peer %.2e\n", "", misses[i].first, misses[i].second);
    }
    // The same runs with and without the figures (the blend's and the
    // operator's measurement of the patch), alternating in this process.
    std::printf("\nThe measurement's cost: with figures / without:\n");
    // The flag is a static shared by all fills in the process, and the two sides alternate, so
    // each side carries a hook that sets its own value. `figures` is captured by value because the
    // parameter is gone once this lambda returns.
    auto with = [](bool figures, std::function<bool()> call) {
        return Side{call, [figures] { Krx4SideBlend::benchmarkWithoutFigures = !figures; }};
    };
    const std::pair<const char*, Side> measured[] = {{"bowed cubics, C0", bowed}, {"dome hole, C0", dome}, {"dome hole, G1", tangent}};
    for (const auto& [name, side] : measured) {
        benchpeer::Print(benchpeer::Compare(name, with(true, side.call), with(false, side.call), runs));
    }
    // The hooks can leave the flag set. It is cleared so that the fills measured below run with
    // the figures on.
    Krx4SideBlend::benchmarkWithoutFigures = false;
    std::printf("\nLargest boundary distance (201 samples per side, projected onto the patch):\n");
    auto twin = [](const HevKrRefPtr<KrxNurbsDiPar>& s) {
        // A null fill becomes a null handle, which `BoundaryDeviation` reports as -1.
        return s ? Handle(Geom_Surface)(OrvaneOcctTwins::SurfaceTwin(*s)) : Handle(Geom_Surface)();
    };
    std::printf("  bowed cubics: ours %.2e, peer %.2e\n", BoundaryDeviation(BowedTwins(), twin(RunFill(Bowed().bodies, 0))),
                BoundaryDeviation(BowedTwins(), ConstrainedFilling(BowedTwins())));
    std::printf("  dome hole C0: ours %.2e, peer %.2e\n", BoundaryDeviation(HoleSides(), twin(RunFill(Hole().boundaries, 0))),
                BoundaryDeviation(HoleSides(), HFillPeers::ConstrainedFilling(Hole())));
    // Tangency needs two figures, distance and angle, so this case uses `Measure` instead of
    // `BoundaryDeviation`. The peer's result first goes through `SurfaceOf` to obtain a surface.
    const HFillPeers::Deviations g1 = HFillPeers::Measure(Hole(), twin(RunFill(Hole().boundaries, 1, Hole().supports)));
    const HFillPeers::Deviations g1Peer = HFillPeers::Measure(Hole(), HFillPeers::SurfaceOf(HFillPeers::MakeFilling(Hole())));
    std::printf("  dome hole G1: ours %.2e / %.2e rad, peer %.2e / %.2e rad (45 samples per side)\n", g1.position,
                g1.angle, g1Peer.position, g1Peer.angle);
}

}  // namespace

int main(int argc, char** argv) { return benchpeer::RunPinned(argc, argv, Table); }
