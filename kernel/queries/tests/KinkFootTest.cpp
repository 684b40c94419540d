// Answers whose foot lies on a knot: where a curve kinks (a knot of
// multiplicity order - 1) or a surface creases, the distance a query answers
// must be the distance at the parameters it answers, as any evaluator that
// takes the span holding them gives it. Every answer is measured again at its
// parameters by two evaluators that share nothing with ours, the host
// stand-in's (ON_NurbsCurve / ON_NurbsSurface::Evaluate) and OpenCASCADE's
// (Geom_BSplineCurve / Geom_BSplineSurface::D0), and compared with the
// brute-force minimum. Points are placed so that their true foot lies on a
// kink or crease (inside the wedge of normals there), on a C1 knot (along the
// normal there), and at random.
#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/KrxCurveBruteForce.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "RandomCurves.h"

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Asks the distance queries for a distance and its parameters, then evaluates the geometry at
// those parameters with two other libraries and compares. The peer structs copy one curve or
// surface into both libraries, translating knots and weights to their conventions. The point
// generators use the one-sided derivatives at a knot to place points whose nearest spot should be
// that knot. A brute-force minimum then catches answers that agree with themselves but sit on the
// wrong local minimum. The generators are seeded with fixed values and shared by reference, so an
// added or removed draw changes the cases after it.
constexpr double kAgreement = 1e-12;  // relative: answered against re-measured

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const double* a, const double* b, double* c) {
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}

// The vector must not be zero: the division would turn it into NaN, which the wedge tests further
// down reject.
void Unit(double* a) {
    const double l = std::sqrt(Dot(a, a));
    for (int c = 0; c < 3; ++c) {
        a[c] /= l;
    }
}

double Gap(const double* a, const double* b) {
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(Dot(d, d));
}

// The host's knot list: every knot repeated by its multiplicity, one copy
// fewer at each end.
std::vector<double> HostKnots(const KrxKnotVector& kv) {
    std::vector<double> out;
    const int n = kv.GetNumberOfKnots();
    for (int i = 0; i < n; ++i) {
        // For order 4 with knots 0, 0.5, 1 of multiplicity 4, 1, 4 the copies are 3, 1, 3. That
        // makes 7 entries, which is the 5 control points plus order minus 2, the length openNURBS
        // expects.
        const int m = kv.GetMultiplicity(i) - (i == 0 || i == n - 1 ? 1 : 0);
        out.insert(out.end(), static_cast<std::size_t>(m), kv.GetKnot(i));
    }
    return out;
}

TColStd_Array1OfReal PeerKnots(const KrxKnotVector& kv) {
    // OpenCASCADE arrays count from 1 here, hence i + 1. It takes distinct knots and keeps the
    // multiplicities in a separate array, so nothing is repeated.
    TColStd_Array1OfReal knots(1, kv.GetNumberOfKnots());
    for (int i = 0; i < kv.GetNumberOfKnots(); ++i) {
        knots.SetValue(i + 1, kv.GetKnot(i));
    }
    return knots;
}

TColStd_Array1OfInteger PeerMults(const KrxKnotVector& kv) {
    // Must match PeerKnots entry by entry. The end multiplicities stay whole, unlike in HostKnots.
    TColStd_Array1OfInteger mults(1, kv.GetNumberOfKnots());
    for (int i = 0; i < kv.GetNumberOfKnots(); ++i) {
        mults.SetValue(i + 1, kv.GetMultiplicity(i));
    }
    return mults;
}

// A family (3-D, one form) seen by both independent evaluators.
struct CurvePeers {
    ON_NurbsCurve host;
    Handle(Geom_BSplineCurve) peer;

    explicit CurvePeers(const KrxNurbsMonoForm& c) {
        const bool rational = c.IsRational();
        const KrxKnotVector& kv = c.GetKnotVectorConst();
        const int n = kv.GetNumberOfControlPoints();
        // Create sizes the knot and control point arrays, so it comes before SetKnot and SetCV.
        host.Create(3, rational, kv.GetOrder(), n);
        const std::vector<double> k = HostKnots(kv);
        for (int i = 0; i < static_cast<int>(k.size()); ++i) {
            host.SetKnot(i, k[static_cast<std::size_t>(i)]);
        }
        TColgp_Array1OfPnt poles(1, n);
        TColStd_Array1OfReal weights(1, n);
        for (int i = 0; i < n; ++i) {
            // The weight is preset to 1 for a non-rational curve, whose raw control point has no
            // fourth value.
            double cv[4] = {0.0, 0.0, 0.0, 1.0};
            c.GetControlPointRaw(0, i, cv);
            // The host takes the homogeneous values as they are stored, with the weight already
            // multiplied in.
            host.SetCV(i, rational ? ON::homogeneous_rational : ON::not_rational, cv);
            const double w = rational ? cv[3] : 1.0;
            // OpenCASCADE wants the plain point and the weight apart. A raw (2, 0, 0, 2) becomes
            // the pole (1, 0, 0) with weight 2.
            poles.SetValue(i + 1, gp_Pnt(cv[0] / w, cv[1] / w, cv[2] / w));
            weights.SetValue(i + 1, w);
        }
        if (rational) {
            // The constructor takes the degree, one less than the order. The last flag turns off
            // the check for equal weights, so the curve stays rational even if its weights happen
            // to agree.
            peer = new Geom_BSplineCurve(poles, weights, PeerKnots(kv), PeerMults(kv), kv.GetOrder() - 1,
                                         Standard_False, Standard_False);
        } else {
            peer = new Geom_BSplineCurve(poles, PeerKnots(kv), PeerMults(kv), kv.GetOrder() - 1);
        }
    }

    // The distance from P to the curve point at t, by each evaluator.
    void Measure(const double* P, double t, double& byHost, double& byPeer) const {
        double h[3];
        // Zero derivatives with a stride of 3: only the point is written, which fits h.
        host.Evaluate(t, 0, 3, h);
        byHost = Gap(h, P);
        const gp_Pnt q = peer->Value(t);
        const double o[3] = {q.X(), q.Y(), q.Z()};
        byPeer = Gap(o, P);
    }
};

// A surface seen by both independent evaluators.
struct SurfacePeers {
    ON_NurbsSurface host;
    Handle(Geom_BSplineSurface) peer;

    explicit SurfacePeers(const KrxNurbsDiPar& s) {
        // There is no separate rational flag here; a fourth stored coordinate is the weight.
        const bool rational = s.GetStorageDimension() == 4;
        const int nU = s.GetNumberOfControlPointsU();
        const int nV = s.GetNumberOfControlPointsV();
        host.Create(3, rational, s.GetOrderU(), s.GetOrderV(), nU, nV);
        for (int dir = 0; dir < 2; ++dir) {
            // Direction 0 is U and 1 is V, in the host's numbering as well as in this loop.
            const std::vector<double> k = HostKnots(dir == 0 ? s.GetKnotVectorU() : s.GetKnotVectorV());
            for (int i = 0; i < static_cast<int>(k.size()); ++i) {
                host.SetKnot(dir, i, k[static_cast<std::size_t>(i)]);
            }
        }
        TColgp_Array2OfPnt poles(1, nU, 1, nV);
        TColStd_Array2OfReal weights(1, nU, 1, nV);
        for (int i = 0; i < nU; ++i) {
            for (int j = 0; j < nV; ++j) {
                double cv[4] = {0.0, 0.0, 0.0, 1.0};
                // Handled as in CurvePeers: homogeneous for the host, divided by the weight for
                // the peer.
                s.GetControlPointRaw(i, j, cv);
                host.SetCV(i, j, rational ? ON::homogeneous_rational : ON::not_rational, cv);
                const double w = rational ? cv[3] : 1.0;
                poles.SetValue(i + 1, j + 1, gp_Pnt(cv[0] / w, cv[1] / w, cv[2] / w));
                weights.SetValue(i + 1, j + 1, w);
            }
        }
        const KrxKnotVector& ku = s.GetKnotVectorU();
        const KrxKnotVector& kv = s.GetKnotVectorV();
        if (rational) {
            // Both knot arrays come first, then both multiplicity arrays, then both degrees, with
            // U before V in each pair.
            peer = new Geom_BSplineSurface(poles, weights, PeerKnots(ku), PeerKnots(kv), PeerMults(ku), PeerMults(kv),
                                           ku.GetOrder() - 1, kv.GetOrder() - 1);
        } else {
            peer = new Geom_BSplineSurface(poles, PeerKnots(ku), PeerKnots(kv), PeerMults(ku), PeerMults(kv),
                                           ku.GetOrder() - 1, kv.GetOrder() - 1);
        }
    }

    void Measure(const double* P, const double* uv, double& byHost, double& byPeer) const {
        double h[3];
        // uv holds U first. As for curves, no derivatives are asked for, so three values come
        // back.
        host.Evaluate(uv[0], uv[1], 0, 3, h);
        byHost = Gap(h, P);
        const gp_Pnt q = peer->Value(uv[0], uv[1]);
        const double o[3] = {q.X(), q.Y(), q.Z()};
        byPeer = Gap(o, P);
    }
};

// The answered distance agrees with both re-measured ones.
void ExpectAgreement(double answered, double byHost, double byPeer, const std::string& label) {
    // The bound scales with the answer: 0.5 leaves room for 5e-13, while an answer of exactly zero
    // would need an exact match. The generated points stand off the geometry, so the answers are
    // not expected to be zero.
    EXPECT_LE(std::fabs(byHost - answered), kAgreement * answered) << label << " host " << byHost << " answered "
                                                                    << answered;
    EXPECT_LE(std::fabs(byPeer - answered), kAgreement * answered) << label << " peer " << byPeer << " answered "
                                                                    << answered;
}

// Points near the curve's inner knots whose foot lies on the knot: at a kink
// inside the wedge of normals of its two spans, at a C1 knot along a normal;
// and points anywhere.
std::vector<Krx3DPoint> PointsOnKnots(std::mt19937& rng, const KrxNurbsMonoForm& curve, int perKnot) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Krx3DPoint> points;
    const KrxKnotVector& kv = curve.GetKnotVectorConst();
    // Only inner knots have a span on both sides. A curve with a single span skips the loop and
    // gets just the random point at the end.
    for (int i = 1; i + 1 < kv.GetNumberOfKnots(); ++i) {
        const double knot = kv.GetKnot(i);
        double C[3], before[3], C2[3], after[3];
        // The flag picks the side: true gives the derivative of the span that ends at the knot,
        // false that of the span that starts there. The point is the same from both, so C2 is not
        // used further.
        curve.EvaluateFormRaw(knot, true, 0, C, before);
        curve.EvaluateFormRaw(knot, false, 0, C2, after);
        Unit(before);
        Unit(after);
        // At this multiplicity the spans share the point but need not share a tangent. For order 4
        // that means 3 or more; for order 2 a simple knot is enough.
        const bool kink = kv.GetMultiplicity(i) >= kv.GetOrder() - 1;
        for (int k = 0; k < perKnot; ++k) {
            // Between 0.01 and 0.51 from the knot: clear of zero, yet mostly near enough that no
            // other part of the curve comes closer.
            const double h = 0.01 + 0.5 * unit(rng);
            double n[3];
            const double r[3] = {unit(rng) - 0.5, unit(rng) - 0.5, unit(rng) - 0.5};
            if (kink) {
                // The distance falls towards the knot from both sides.
                const double lambda = 0.2 + 0.6 * unit(rng);
                for (int c = 0; c < 3; ++c) {
                    // Leans along the incoming tangent and against the outgoing one, which points
                    // out of the corner. With before (1, 0, 0), after (0, 1, 0), lambda 0.5 and r
                    // zero, n is (0.5, -0.5, 0): its products are 0.5 and -0.5, so it passes the
                    // test below.
                    n[c] = lambda * before[c] - (1.0 - lambda) * after[c] + 0.3 * r[c];
                }
                // The random part can push n out of the wedge, and then the knot is no longer a
                // local minimum. Such points are dropped, so a knot may get fewer than perKnot.
                // Written as a negation, the test also drops NaN.
                if (!(Dot(n, before) > 0.0 && Dot(n, after) < 0.0)) {
                    continue;
                }
            } else {
                // A vector normal to the tangent makes the knot a stationary point of the
                // distance; r only turns it around the curve.
                Cross(before, r, n);
            }
            Unit(n);
            // n has unit length, so the point is exactly h from the knot, up to rounding.
            points.emplace_back(C[0] + h * n[0], C[1] + h * n[1], C[2] + h * n[2]);
        }
    }
    std::uniform_real_distribution<double> far(-6.0, 6.0);
    points.emplace_back(far(rng), far(rng), far(rng));
    return points;
}

TEST(KinkFoot, CurveAnswersAreTheCurvesDistanceAtTheirParameters) {
    std::mt19937 rng(4417);
    int queries = 0;
    int onKnot = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const int order = 2 + trial % 5;
        // Switches after each run of five trials, so the rational runs go through the orders 2 to
        // 6 too. Trial 7 is order 4, rational, continuity 1.
        const bool rational = (trial / 5) % 3 == 1;
        const int continuity = (trial / 2) % 2;  // 0: kinks, 1: C1 knots
        auto curve = RandomCurve(rng, order, 2 + trial % 3, rational, continuity);
        const CurvePeers peers(*curve);
        const KrxKnotVector& kv = curve->GetKnotVectorConst();
        const std::string label = "order " + std::to_string(order) + (rational ? " rational" : "") + " continuity " +
                                  std::to_string(continuity);
        for (const Krx3DPoint& p : PointsOnKnots(rng, *curve, 5)) {
            const double reference = KrxCurveBruteForce::BruteDistance(*curve, p, 0.0, 1.0);
            double t = 0.5;
            const double d = PointCurveDistance(curve.Get(), p, t, false, 0.0);
            // The second route to an answer, with its own start value, so that it does not profit
            // from the first.
            double s = 0.5;
            curve->ClosestParameter(p, s);
            for (const double at : {t, s}) {
                double byHost = 0.0, byPeer = 0.0;
                peers.Measure(p.GetData(), at, byHost, byPeer);
                // ClosestParameter gives only a parameter, so its distance is measured at s. If s
                // equals t, the distance d is checked both times.
                ExpectAgreement(at == t ? d : KrxCurveBruteForce::Distance(*curve, p, at), byHost, byPeer, label);
                // Agreement alone would accept a wrong local minimum; this compares the
                // independently measured distance with the global one.
                EXPECT_FALSE(KrxCurveBruteForce::IsMiss(byPeer, reference)) << label << " " << byPeer << " against "
                                                                             << reference;
            }
            // The comparison adds 0 or 1.
            onKnot += kv.FindKnotNear(t, 1e-9) > 0;
            ++queries;
        }
    }
    // The placement works: many feet do lie on a knot.
    EXPECT_GT(onKnot, queries / 3) << "of " << queries;
}

// Points near the surface's inner knot lines whose foot lies on the line: at
// a crease inside the wedge of the normals of its two sides, at a C1 line
// along the normal.
std::vector<Krx3DPoint> PointsOnKnotLines(std::mt19937& rng, const KrxNurbsDiPar& s, int perLine) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Krx3DPoint> points;
    for (int dir = 0; dir < 2; ++dir) {
        const KrxKnotVector& kv = dir == 0 ? s.GetKnotVectorU() : s.GetKnotVectorV();
        const KrxKnotVector& other = dir == 0 ? s.GetKnotVectorV() : s.GetKnotVectorU();
        for (int i = 1; i + 1 < kv.GetNumberOfKnots(); ++i) {
            const bool crease = kv.GetMultiplicity(i) >= kv.GetOrder() - 1;
            for (int k = 0; k < perLine; ++k) {
                // Stays 5 percent away from both ends of the other direction, so the foot does not
                // slip to the border of the surface. A range of 0 to 1 gives 0.05 to 0.95.
                const double along = other.GetFirstKnot() + other.GetLength() * (0.05 + 0.9 * unit(rng));
                double uv[2];
                // Indexing by dir serves both directions: for dir 1 the knot goes into V and the
                // free value into U.
                uv[dir] = kv.GetKnot(i);
                uv[1 - dir] = along;
                double S[3], D[2][3], S2[3], E[2][3];
                s.EvaluateRaw(uv, true, true, S, D[0], D[1]);
                // Only the direction across the line changes side: (false, true) for a U knot,
                // (true, false) for a V knot. The other parameter keeps the side used for D, so
                // the two results differ only by the crease.
                s.EvaluateRaw(uv, dir != 0, dir == 0, S2, E[0], E[1]);
                // Across the line: the derivative below (D) and above (E).
                double n1[3], n2[3], n[3];
                // Both normals are formed as across times along, so they point to the same side of
                // the surface and their blend below does not cancel out.
                Cross(D[dir], D[1 - dir], n1);
                Cross(E[dir], E[1 - dir], n2);
                Unit(n1);
                Unit(n2);
                const double h = 0.01 + 0.5 * unit(rng);
                if (crease) {
                    const double lambda = 0.1 + 0.8 * unit(rng);
                    for (int c = 0; c < 3; ++c) {
                        // The two sides share the derivative along the line, and both normals are
                        // perpendicular to it. So is any blend of them, which keeps the foot from
                        // sliding along the line.
                        n[c] = (1.0 - lambda) * n1[c] + lambda * n2[c];
                    }
                    // The distance must fall towards the line from below and rise beyond it. Which
                    // way the crease opens is not known, so n may need to be turned: products of
                    // -0.3 and 0.2 become 0.3 and -0.2.
                    if (!(Dot(n, D[dir]) > 0.0 && Dot(n, E[dir]) < 0.0)) {
                        for (double& c : n) {
                            c = -c;
                        }
                    }
                    // For a blend of the two normals the products have opposite signs at a real
                    // crease, so one turn is enough. What is still rejected is a flat or
                    // degenerate place, where a product is zero or NaN.
                    if (!(Dot(n, D[dir]) > 0.0 && Dot(n, E[dir]) < 0.0)) {
                        continue;
                    }
                } else {
                    // On a smooth line either side of the surface will do, so the side is drawn at
                    // random.
                    const double sign = unit(rng) < 0.5 ? -1.0 : 1.0;
                    for (int c = 0; c < 3; ++c) {
                        n[c] = sign * n1[c];
                    }
                }
                Unit(n);
                points.emplace_back(S[0] + h * n[0], S[1] + h * n[1], S[2] + h * n[2]);
            }
        }
    }
    return points;
}

TEST(KinkFoot, SurfaceAnswersAreTheSurfacesDistanceAtTheirParameters) {
    std::mt19937 rng(8123);
    int queries = 0;
    int onLine = 0;
    for (int trial = 0; trial < 24; ++trial) {
        KrxSurfaceBruteForce::RandomSurfaceSpec spec;
        spec.orderU = 2 + trial % 5;
        // The shift by trial / 5 pairs the orders differently in each run of five. Trials 0 to 4
        // have equal orders, trial 7 is 4 by 5, and no pair repeats within the 24 trials.
        spec.orderV = 2 + (trial / 5 + trial) % 5;
        spec.spansU = 3;
        spec.spansV = 2 + trial % 2;
        spec.kink = trial % 2 == 0 ? 2 : 1;  // creases, C1 lines
        // Trials 2, 3, 8, 9 and so on are rational. They come in neighbouring pairs, so creases
        // and smooth lines both get rational cases.
        spec.rational = (trial / 2) % 3 == 1;
        KrxNurbsDiPar s = KrxSurfaceBruteForce::RandomSurface(rng, spec);
        const SurfacePeers peers(s);
        // The order is both U limits, then both V limits.
        const double rect[4] = {s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV()};
        const std::string label = "orders " + std::to_string(spec.orderU) + "x" + std::to_string(spec.orderV) +
                                  (spec.rational ? " rational" : "") + " kink " + std::to_string(spec.kink);
        for (const Krx3DPoint& p : PointsOnKnotLines(rng, s, 3)) {
            const double reference = KrxSurfaceBruteForce::NearestDistance(s, p.GetData(), rect);
            double uv[2] = {0.0, 0.0};
            const double d = PointSurfaceDistance(&s, p, uv, false);
            double uvClosest[2] = {0.0, 0.0};
            // The surface's own search is asked separately, with its own parameters.
            const double dClosest = s.ClosestPoint(p, uvClosest, false);
            double byHost = 0.0, byPeer = 0.0;
            peers.Measure(p.GetData(), uv, byHost, byPeer);
            ExpectAgreement(d, byHost, byPeer, label);
            EXPECT_FALSE(KrxSurfaceBruteForce::IsMiss(byPeer, reference)) << label << " " << byPeer << " against "
                                                                           << reference;
            // Overwrites the two measured values, so the checks of the first answer have to stand
            // before this line.
            peers.Measure(p.GetData(), uvClosest, byHost, byPeer);
            ExpectAgreement(dClosest, byHost, byPeer, label + " (closest point)");
            // A foot on a knot line of either direction counts.
            onLine += s.GetKnotVectorU().FindKnotNear(uv[0], 1e-9) > 0 || s.GetKnotVectorV().FindKnotNear(uv[1], 1e-9) > 0;
            ++queries;
        }
    }
    // Guards the test itself: if the placement stopped reaching the lines, the checks above could
    // pass without touching a crease.
    EXPECT_GT(onLine, queries / 3) << "of " << queries;
}

// Segments against random curves (orders 2 to 6, a third rational, kinks and
// C1 knots), some of them through a kink: the squared distance answered is
// that of the parameters answered, by both evaluators, and no pair misses the
// brute-force minimum.
TEST(KinkFoot, SegmentCurvePairsAreMeasuredAtTheirParameters) {
    std::mt19937 rng(9090);
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int misses = 0;
    for (int k = 0; k < 300; ++k) {
        const int order = 2 + k % 5;
        auto curve = RandomCurve(rng, order, 1 + k % 4, k % 3 == 1, (k / 3) % 2);
        const CurvePeers peers(*curve);
        double a[3], b[3];
        for (int c = 0; c < 3; ++c) {
            a[c] = coordinate(rng);
            b[c] = coordinate(rng);
        }
        const KrxKnotVector& kv = curve->GetKnotVectorConst();
        // Every fourth pair, and only if an inner knot exists: with more than two knots, index 1
        // is one.
        if (k % 4 == 3 && kv.GetNumberOfKnots() > 2) {
            // Through a point off the kink, on the side the kink faces.
            double C[3], before[3], C2[3], after[3];
            curve->EvaluateFormRaw(kv.GetKnot(1), true, 0, C, before);
            curve->EvaluateFormRaw(kv.GetKnot(1), false, 0, C2, after);
            Unit(before);
            Unit(after);
            const double h = 0.05 + 0.3 * unit(rng);
            for (int c = 0; c < 3; ++c) {
                // The even blend of the wedge above, without a random part; b stays where it was
                // drawn. At a smooth knot the tangents are equal, the shift vanishes and the
                // segment starts on the curve itself.
                a[c] = C[c] + h * (before[c] - after[c]);
            }
        }
        const Krx3DLine line{Krx3DPoint(a), Krx3DPoint(b)};
        // Both start outside the valid range, so a t1 left unset fails the check below.
        double t1 = -1.0, t2 = -1.0;
        const double squared = LineCurveDistance(line, curve.Get(), t1, t2, false, 0.0);
        // The result is a squared distance. Negative or NaN stops the test before the square root
        // is taken.
        ASSERT_GE(squared, 0.0);
        ASSERT_GE(t1, 0.0);
        ASSERT_LE(t1, 1.0);
        // t1 is the fraction of the way from a to b, not a length.
        const double onSegment[3] = {a[0] + t1 * (b[0] - a[0]), a[1] + t1 * (b[1] - a[1]), a[2] + t1 * (b[2] - a[2])};
        double byHost = 0.0, byPeer = 0.0;
        peers.Measure(onSegment, t2, byHost, byPeer);
        const double d = std::sqrt(squared);
        // One is added to the scale because a segment may touch the curve. With d near zero a
        // purely relative bound would ask for an exact match.
        EXPECT_LE(std::fabs(byHost - d), kAgreement * (1.0 + d)) << "pair " << k << " host " << byHost << " answered "
                                                                  << d;
        EXPECT_LE(std::fabs(byPeer - d), kAgreement * (1.0 + d)) << "pair " << k << " peer " << byPeer << " answered "
                                                                  << d;
        const double knots[2] = {0.0, 1.0};
        const int mult[2] = {2, 2};
        const std::vector<double> ends = {a[0], a[1], a[2], b[0], b[1], b[2]};
        // The segment as an order 2 curve: knots 0 and 1, both double, leave 2 + 2 - 2 = 2 control
        // points, the ends. Its parameter then runs as t1 does, and the pair search can treat both
        // sides as curves.
        auto segment = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
            new KrxNurbsMonoForm(ends, KrxKnotVector(2, 2, knots, mult), 3, 1, false));
        const double reference = KrxCurveBruteForce::BrutePairDistance(*segment, 0.0, 1.0, *curve, 0.0, 1.0);
        if (KrxCurveBruteForce::IsMiss(byPeer, reference)) {
            ++misses;
            // Reported without stopping, so one run lists the missing pairs with their order.
            ADD_FAILURE() << "pair " << k << " order " << order << ": " << byPeer << " above the minimum " << reference;
        }
    }
    EXPECT_EQ(misses, 0);
}

}  // namespace
