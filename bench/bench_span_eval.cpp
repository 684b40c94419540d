// Evaluation at many parameters along curves and over surfaces, as
// tessellation, sampling and marching do it: ours against OpenCASCADE's
// Geom_BSplineCurve and Geom_BSplineSurface (which keep the polynomial of the
// last span) on the same B-splines. Curves: orders 4 and 6, polynomial and
// rational, 20 and 200 spans, 64 increasing parameters per span. Surfaces:
// orders 4 x 4 and 6 x 6, polynomial and rational, 8 x 8 spans, a grid of
// 16 x 16 parameters per span pair walked row by row. Point, point and first
// derivatives, point and two derivatives. The same parameters again in a
// random order (random access: nearly every point in another span than the
// one before). Pinned to one core, ours and the
// peer alternating after an untimed first run, 7 runs a side: ours / peer
// as min and median, per member, in microseconds per call over all
// parameters of the member.
#include "bench/BenchPeer.h"

#include "kernel/curves/tests/PeerCurveSupport.h"
#include "kernel/surfaces/tests/PeerSurfaceSupport.h"

#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Goes both to Compare and to PrintHeader, so the heading states the number of runs that were
// made.
constexpr int kRuns = 7;

// One B-spline in both libraries' forms, with the parameters to evaluate it at. The shuffled list
// is a permutation of the ascending one, so both tables do the same evaluations and differ in
// their order alone.
struct CurveMember {
    KrxNurbsMonoForm ours;
    Handle(Geom_BSplineCurve) peer;
    std::vector<double> parameters;
    std::vector<double> shuffled;
};

// The seed is built from the arguments alone, so a member comes out the same however often and in
// whatever order the table asks for it. Order 4 with 20 spans gives 11500 + 4020 = 15520, and its
// rational twin 15527. The eight combinations used by the table all get different seeds.
std::unique_ptr<CurveMember> MakeCurveMember(int order, int spans, bool rational) {
    std::mt19937 gen(11500u + static_cast<unsigned>(order * 1000 + spans) + (rational ? 7u : 0u));
    PeerCurves::RandomCurveOptions o;
    o.order = order;
    // Inner knots separate the spans, so there is one fewer of them: 20 spans need 19.
    o.innerKnots = spans - 1;
    o.forcedMultiplicity = -1;
    o.rational = rational;
    o.minGap = 0.5;
    o.maxGap = 1.5;
    const PeerCurves::CurveData data = PeerCurves::MakeRandomCurve(gen, o);
    // Our curve has to exist first, because the peer is built from the same data together with our
    // knot vector. The handle and both lists start empty and are filled below.
    auto m = std::make_unique<CurveMember>(CurveMember{PeerCurves::MakeOurs(data), {}, {}, {}});
    m->peer = PeerCurves::MakePeer(data, m->ours.GetKnotVectorConst(), 0);
    const KrxKnotVector& kv = m->ours.GetKnotVectorConst();
    // Each pair of neighbouring knots bounds one span. The test on i + 1 keeps GetKnot(i + 1) in
    // range and adds nothing when there are fewer than two knots.
    for (int i = 0; i + 1 < kv.GetNumberOfKnots(); ++i) {
        const double a = kv.GetKnot(i);
        const double b = kv.GetKnot(i + 1);
        for (int j = 0; j < 64; ++j) {
            // The half step puts the samples at the middles of 64 equal cells, strictly inside the
            // span. On a span from 0 to 1 they run from 1/128 to 127/128, so no sample falls on a
            // knot, where two spans meet, and the list keeps increasing from span to span.
            m->parameters.push_back(a + (b - a) * (j + 0.5) / 64.0);
        }
    }
    m->shuffled = m->parameters;
    // The generator is used here after the curve has been drawn from it, so changing the shuffle
    // leaves the curve as it is.
    std::shuffle(m->shuffled.begin(), m->shuffled.end(), gen);
    return m;
}

// Keeps the two parameter directions apart for the ordered walk, which the table expands into
// pairs, and holds the random walk ready made.
struct SurfaceMember {
    KrxNurbsDiPar ours;
    Handle(Geom_BSplineSurface) peer;
    std::vector<double> u;
    std::vector<double> v;
    // The grid's pairs in a random order.
    std::vector<std::pair<double, double>> shuffled;
};

// The same cell middles as for the curves, for one direction. With 16 per span, a span from 0 to 1
// is sampled from 1/32 to 31/32, and 8 spans give 128 values in ascending order.
std::vector<double> SpanGrid(const KrxKnotVector& kv, int perSpan) {
    std::vector<double> t;
    for (int i = 0; i + 1 < kv.GetNumberOfKnots(); ++i) {
        const double a = kv.GetKnot(i);
        const double b = kv.GetKnot(i + 1);
        for (int j = 0; j < perSpan; ++j) {
            t.push_back(a + (b - a) * (j + 0.5) / perSpan);
        }
    }
    return t;
}

std::unique_ptr<SurfaceMember> MakeSurfaceMember(int order, bool rational) {
    std::mt19937 gen(11510u + static_cast<unsigned>(order) + (rational ? 7u : 0u));
    PeerSurfaces::RandomSurfaceOptions o;
    o.orderU = order;
    o.orderV = order;
    // Seven inner knots make 8 spans in each direction, hence 128 x 128 = 16384 pairs in the grid.
    o.innerKnotsU = 7;
    o.innerKnotsV = 7;
    o.simpleKnots = true;
    o.rational = rational;
    o.minGap = 0.5;
    o.maxGap = 1.5;
    const PeerSurfaces::SurfaceData data = PeerSurfaces::MakeRandomSurface(gen, o);
    auto m = std::make_unique<SurfaceMember>(SurfaceMember{PeerSurfaces::MakeOurs(data), {}, {}, {}, {}});
    m->peer = PeerSurfaces::MakePeer(data, m->ours);
    m->u = SpanGrid(m->ours.GetKnotVectorU(), 16);
    m->v = SpanGrid(m->ours.GetKnotVectorV(), 16);
    // Whole pairs are shuffled, not the u and v lists on their own: shuffling the lists would
    // still leave runs of 128 points sharing one u.
    for (double u : m->u) {
        for (double v : m->v) {
            m->shuffled.emplace_back(u, v);
        }
    }
    std::shuffle(m->shuffled.begin(), m->shuffled.end(), gen);
    return m;
}

// A write to a volatile is a side effect the compiler must keep. Without it the sums would be
// unused, and the evaluations behind them could be optimised away.
volatile double g_sink = 0.0;

// The caller picks the order by passing one of the member's two lists. Both lambdas capture by
// reference, so the member and the list must outlive the Compare call, as they do here.
benchpeer::Row CompareCurve(const std::string& name, const CurveMember& m, const std::vector<double>& parameters,
                            int derivatives) {
    const KrxCurve& ours = m.ours;
    const Geom_BSplineCurve& peer = *m.peer;
    benchpeer::Side a{[&] {
                          double p[3], d1[3], d2[3];
                          double sum = 0.0;
                          for (double t : parameters) {
                              // Derivatives that were not asked for are passed as null: for one
                              // derivative, d1 is given and d2 is null. The peer has a separate
                              // method for each case.
                              ours.Evaluate(t, p, derivatives >= 1 ? d1 : nullptr, derivatives >= 2 ? d2 : nullptr);
                              sum += p[0];
                          }
                          // The sum is stored once per pass, which keeps the volatile write out of
                          // the loop being measured.
                          g_sink = sum;
                          return true;
                      },
                      {}};
    benchpeer::Side b{[&] {
                          gp_Pnt p;
                          gp_Vec d1, d2;
                          double sum = 0.0;
                          for (double t : parameters) {
                              if (derivatives == 0) {
                                  peer.D0(t, p);
                              } else if (derivatives == 1) {
                                  peer.D1(t, p, d1);
                              } else {
                                  peer.D2(t, p, d1, d2);
                              }
                              sum += p.X();
                          }
                          g_sink = sum;
                          return true;
                      },
                      {}};
    // Each side goes through all the parameters once before Compare, so first-touch costs do not
    // count against whichever side is measured first.
    a.call();
    b.call();
    return benchpeer::Compare(name, a, b, kRuns, 0.05);
}

// Takes a flat list of pairs for both walks, so the loop is the same for grid and random order and
// only the memory contents differ.
benchpeer::Row CompareSurface(const std::string& name, const SurfaceMember& m,
                              const std::vector<std::pair<double, double>>& pairs, int derivatives) {
    const KrxNurbsDiPar& ours = m.ours;
    const Geom_BSplineSurface& peer = *m.peer;
    benchpeer::Side a{[&] {
                          double S[4], Su[4], Sv[4], Suu[4], Suv[4], Svv[4];
                          double sum = 0.0;
                          for (const auto& [u, v] : pairs) {
                              const double uv[2] = {u, v};
                              if (derivatives == 0) {
                                  ours.EvaluateRaw(uv, true, true, S);
                              } else if (derivatives == 1) {
                                  ours.EvaluateRaw(uv, true, true, S, Su, Sv);
                              } else {
                                  ours.EvaluateRaw(uv, true, true, S, Su, Sv, Suu, Suv, Svv);
                              }
                              sum += S[0];
                          }
                          g_sink = sum;
                          return true;
                      },
                      {}};
    benchpeer::Side b{[&] {
                          gp_Pnt p;
                          gp_Vec du, dv, duu, dvv, duv;
                          double sum = 0.0;
                          for (const auto& [u, v] : pairs) {
                              if (derivatives == 0) {
                                  peer.D0(u, v, p);
                              } else if (derivatives == 1) {
                                  peer.D1(u, v, p, du, dv);
                              } else {
                                  // The peer's argument list puts the mixed derivative last, after
                                  // both pure second derivatives. The sum uses only the point, so
                                  // a mix-up here would not show in it.
                                  peer.D2(u, v, p, du, dv, duu, dvv, duv);
                              }
                              sum += p.X();
                          }
                          g_sink = sum;
                          return true;
                      },
                      {}};
    a.call();
    b.call();
    return benchpeer::Compare(name, a, b, kRuns, 0.05);
}

// Members are rebuilt for the random pass. Their fixed seeds give the same curves and surfaces
// again, so matching rows of the two tables can be compared directly.
void Table() {
    for (bool random : {false, true}) {
        benchpeer::PrintHeader(random ? "Curves: the same parameters in a random order"
                                      : "Curves: 64 parameters a span, along the curve",
                               kRuns);
        for (bool rational : {false, true}) {
            for (int order : {4, 6}) {
                for (int spans : {20, 200}) {
                    const std::unique_ptr<CurveMember> m = MakeCurveMember(order, spans, rational);
                    for (int d = 0; d <= 2; ++d) {
                        char name[96];
                        std::snprintf(name, sizeof name, "order %d, %d spans%s, D%d", order, spans,
                                      rational ? ", rational" : "", d);
                        benchpeer::Print(CompareCurve(name, *m, random ? m->shuffled : m->parameters, d));
                    }
                }
            }
        }
    }
    for (bool random : {false, true}) {
        benchpeer::PrintHeader(random ? "Surfaces: the same parameter pairs in a random order"
                                      : "Surfaces: 8 x 8 spans, 16 x 16 parameters a span pair, row by row",
                               kRuns);
        for (bool rational : {false, true}) {
            for (int order : {4, 6}) {
                const std::unique_ptr<SurfaceMember> m = MakeSurfaceMember(order, rational);
                // Built once per member, outside the measured calls. With v innermost, the v span
                // changes every 16 points, while the u span changes only after 16 rows, or 2048
                // points.
                std::vector<std::pair<double, double>> rows;
                for (double u : m->u) {
                    for (double v : m->v) {
                        rows.emplace_back(u, v);
                    }
                }
                for (int d = 0; d <= 2; ++d) {
                    char name[96];
                    std::snprintf(name, sizeof name, "orders %d x %d%s, D%d", order, order,
                                  rational ? ", rational" : "", d);
                    benchpeer::Print(CompareSurface(name, *m, random ? m->shuffled : rows, d));
                }
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return benchpeer::RunPinned(argc, argv, Table); }
