// Wire repairs at junctions: trimming at a junction point, curvature repair
// at inflections and at junctions of very different curvature, junction
// levels above 1, and projection after scaling and transforming a wire.
#include "kernel/curves/KrxWire.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/tests/WireTestSupport.h"
#include "kernel/primitives/Krx3x3Matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const KrxNurbsMonoForm& Family(const KrxWire& wire, int index) {
    return static_cast<const KrxNurbsMonoForm&>(*wire.GetCurves()[static_cast<std::size_t>(index)]);
}

// Point, first and second derivative of curve index at its start or end.
void Jet(const KrxWire& wire, int index, bool atEnd, Krx3DPoint& p, Krx3DVector& d1, Krx3DVector& d2) {
    const KrxCurve& c = *wire.GetCurves()[static_cast<std::size_t>(index)];
    wire.EvaluateCurveAt(atEnd ? c.GetEndParameter() : c.GetStartParameter(), index, p, &d1, &d2);
}

// The curvature vector (d2 - (d2.T) T) / |d1|^2 with T = d1 / |d1|.
Krx3DVector CurvatureVector(const Krx3DVector& d1, const Krx3DVector& d2) {
    const double speed2 = d1.Dot(d1);
    const Krx3DVector T = d1 * (1.0 / std::sqrt(speed2));
    return (d2 - T * d2.Dot(T)) * (1.0 / speed2);
}

Krx3DVector CurvatureVectorAt(const KrxWire& wire, int index, bool atEnd) {
    Krx3DPoint p;
    Krx3DVector d1;
    Krx3DVector d2;
    Jet(wire, index, atEnd, p, d1, d2);
    return CurvatureVector(d1, d2);
}

Krx3DPoint PointOf(const KrxWire& wire, int index, double t) {
    Krx3DPoint p;
    wire.EvaluateCurveAt(t, index, p);
    return p;
}

TEST(WireRepairJunction, TrimWithAPointOnAJunctionRemovesTheCurveItCannotCut) {
    HevKrRefPtr<KrxWire> wire = WireTestSupport::Chain();
    HevKrRefPtr<KrxWire> reference = WireTestSupport::Chain();
    const KrxNurbsMonoForm third = Family(*reference, 2);
    const Krx3DPoint A(4, 0, 0);
    const double tP = 0.55;
    const Krx3DPoint footP = PointOf(*reference, 3, tP);
    const Krx3DPoint P = footP + Krx3DVector(0, 0, 0.05);
    wire->BuildFullParametrisation(false, true);
    wire->Trim(P, A, nullptr, 0.001);
    // The curve ending at A refuses the cut at its end and goes; the curve
    // starting at A is kept whole and the fourth is cut at P's foot.
    ASSERT_EQ(wire->GetCurveCount(), 2);
    Krx3DPoint start;
    wire->GetStartPointAndTangent(start, nullptr);
    EXPECT_NEAR(start.DistanceTo(A), 0.0, 1e-9);
    EXPECT_TRUE(Family(*wire, 0) == third);
    Krx3DPoint end;
    wire->GetEndPointAndTangent(end, nullptr);
    EXPECT_NEAR(end.DistanceTo(footP), 0.0, 1e-7);
    EXPECT_TRUE(wire->IsParametrised());
    double p[3];
    wire->Evaluate(0.0, p);
    EXPECT_NEAR(Krx3DPoint(p).DistanceTo(A), 0.0, 1e-9);
}

// Two cubics meeting at (2, 0, 0): the first bowed by bowA along +y, the
// second (towards (4, -0.3, 0)) by bowB along +y. Bows of opposite sign make
// an inflection at the junction.
HevKrRefPtr<KrxWire> Junction(double bowA, double bowB) {
    return WireTestSupport::MakeWire({WireTestSupport::Cubic(Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0), Krx3DVector(0, 1, 0), bowA),
                     WireTestSupport::Cubic(Krx3DPoint(2, 0, 0), Krx3DPoint(4, -0.3, 0), Krx3DVector(0, 1, 0), bowB)});
}

TEST(WireRepairJunction, CurvatureRepairLetsTheMoreCurvedSideFollow) {
    struct Case {
        const char* name;
        double bowA;
        double bowB;
        bool inflection;
    };
    const Case cases[] = {
        {"inflection, first more curved", 0.9, -0.25, true},
        {"inflection, second more curved", 0.2, -0.9, true},
        {"same side, first much more curved", 1.2, 0.02, false},
        {"same side, second much more curved", 0.02, 1.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<KrxWire> wire = Junction(c.bowA, c.bowB);
        Krx3DPoint p;
        Krx3DVector da;
        Krx3DVector ha;
        Krx3DVector db;
        Krx3DVector hb;
        Jet(*wire, 0, true, p, da, ha);
        Jet(*wire, 1, false, p, db, hb);
        const Krx3DVector Ka = CurvatureVector(da, ha);
        const Krx3DVector Kb = CurvatureVector(db, hb);
        const double ka = Ka.Length();
        const double kb = Kb.Length();
        // The case is what it claims: both curved, and either bending to
        // opposite sides or of widely different curvature.
        ASSERT_GT(std::min(ka, kb), 1e-3);
        if (c.inflection) {
            ASSERT_LT(Ka.Dot(Kb), 0.0);
        } else {
            ASSERT_GT(Ka.Dot(Kb), 0.0);
            ASSERT_LT(std::min(ka, kb) / std::max(ka, kb), 0.1);
        }
        const bool firstLeads = ka < kb;
        const KrxNurbsMonoForm leaderBefore = Family(*wire, firstLeads ? 0 : 1);
        const Krx3DVector leaderCurvature = firstLeads ? Ka : Kb;

        EXPECT_TRUE(wire->MakeTangentContinuous(0.01, 1e-4, false, true));

        // The flatter curve stays as it was; the other one is raised to order
        // 6 and takes its point, tangent and curvature vector.
        EXPECT_TRUE(Family(*wire, firstLeads ? 0 : 1) == leaderBefore);
        EXPECT_EQ(Family(*wire, firstLeads ? 1 : 0).GetOrder(), 6);
        EXPECT_EQ(Family(*wire, firstLeads ? 0 : 1).GetOrder(), 4);
        Krx3DPoint pa;
        Krx3DPoint pb;
        Jet(*wire, 0, true, pa, da, ha);
        Jet(*wire, 1, false, pb, db, hb);
        EXPECT_LT(pa.DistanceTo(pb), 1e-12);
        EXPECT_LT(da.AngleTo(db), 1e-9);
        const Krx3DVector follower = CurvatureVectorAt(*wire, firstLeads ? 1 : 0, !firstLeads);
        EXPECT_LT((follower - leaderCurvature).Length(), 1e-7 * (1.0 + leaderCurvature.Length()))
            << "follower " << follower[0] << " " << follower[1] << " " << follower[2] << " leader "
            << leaderCurvature[0] << " " << leaderCurvature[1] << " " << leaderCurvature[2] << " other "
            << (firstLeads ? Kb : Ka)[1] << " ka " << ka << " kb " << kb;
    }
}

TEST(WireRepairJunction, JunctionLevelTwoActsAsLevelOne) {
    const Krx3DPoint P(4.05, 0.1, 0.02);
    const Krx3DVector T(1.0, 0.3, 0.1);
    HevKrRefPtr<KrxWire> levelOne = WireTestSupport::Chain();
    HevKrRefPtr<KrxWire> levelTwo = WireTestSupport::Chain();
    levelOne->SetJunction(2, 1, P, T, true, 2, 0, nullptr);
    levelTwo->SetJunction(2, 2, P, T, true, 2, 0, nullptr);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Family(*levelTwo, i) == Family(*levelOne, i)) << i;
    }
    // Point and tangent direction are imposed on both sides.
    Krx3DPoint pa;
    Krx3DPoint pb;
    Krx3DVector da;
    Krx3DVector db;
    Krx3DVector ha;
    Krx3DVector hb;
    Jet(*levelTwo, 1, true, pa, da, ha);
    Jet(*levelTwo, 2, false, pb, db, hb);
    EXPECT_LT(pa.DistanceTo(P), 1e-12);
    EXPECT_LT(pb.DistanceTo(P), 1e-12);
    EXPECT_LT(std::min(da.AngleTo(T), da.AngleTo(-T)), 1e-9);
    EXPECT_LT(std::min(db.AngleTo(T), db.AngleTo(-T)), 1e-9);
}

// The nearest point of the wire to q by plain evaluation: a dense scan of
// every curve, each sampled local minimum refined by golden-section search
// on the distance.
double BruteForceDistance(const KrxWire& wire, const Krx3DPoint& q) {
    double best = std::numeric_limits<double>::infinity();
    const int n = 400;
    for (int i = 0; i < wire.GetCurveCount(); ++i) {
        const KrxCurve& c = *wire.GetCurves()[static_cast<std::size_t>(i)];
        const double a = c.GetStartParameter();
        const double b = c.GetEndParameter();
        const auto dist = [&](double t) { return PointOf(wire, i, t).DistanceTo(q); };
        std::vector<double> d(static_cast<std::size_t>(n + 1));
        for (int k = 0; k <= n; ++k) {
            d[static_cast<std::size_t>(k)] = dist(a + (b - a) * k / n);
            best = std::min(best, d[static_cast<std::size_t>(k)]);
        }
        for (int k = 0; k <= n; ++k) {
            const double here = d[static_cast<std::size_t>(k)];
            if ((k > 0 && d[static_cast<std::size_t>(k - 1)] < here) ||
                (k < n && d[static_cast<std::size_t>(k + 1)] < here)) {
                continue;
            }
            double lo = a + (b - a) * std::max(k - 1, 0) / n;
            double hi = a + (b - a) * std::min(k + 1, n) / n;
            const double g = 0.5 * (std::sqrt(5.0) - 1.0);
            for (int it = 0; it < 100 && hi - lo > 1e-15; ++it) {
                const double x1 = hi - g * (hi - lo);
                const double x2 = lo + g * (hi - lo);
                if (dist(x1) < dist(x2)) {
                    hi = x2;
                } else {
                    lo = x1;
                }
            }
            best = std::min(best, dist(0.5 * (lo + hi)));
        }
    }
    return best;
}

TEST(WireRepairJunction, ProjectionAfterScaleAndTransformFindsTheNearestFoot) {
    const Krx3x3Matrix rotation(0, -1, 0, 1, 0, 0, 0, 0, 1);
    const Krx3DVector shift(1, 2, 3);
    for (int operation = 0; operation < 3; ++operation) {
        SCOPED_TRACE(operation);
        HevKrRefPtr<KrxWire> wire = WireTestSupport::Chain();
        wire->BuildFullParametrisation(false, true);
        wire->BuildProjectors(0.0, false);
        // Use the projectors once, so that they hold whatever they keep of
        // the curves.
        double t = 0.0;
        int index = -1;
        for (int k = 0; k <= 10; ++k) {
            const double q[3] = {static_cast<double>(k), 0.3, 0.1};
            wire->ProjectPoint(q, t, index, 0, -1);
        }
        if (operation == 0) {
            wire->Scale(Krx3DPoint(0, 0, 0), 3.0, Krx3DVector());
        } else if (operation == 1) {
            wire->Scale(Krx3DPoint(5, 0, 0), 0.2, Krx3DVector(1, 0, 0));
        } else {
            wire->Transform(rotation, shift);
        }
        int misses = 0;
        for (int k = 0; k <= 40; ++k) {
            // Points along and around the changed wire.
            const double w = wire->GetEndParameter() * k / 40.0;
            double at[3];
            wire->Evaluate(w, at);
            const Krx3DPoint q = Krx3DPoint(at) + Krx3DVector(0.05 * std::sin(k), 0.07 * std::cos(k), 0.04);
            ASSERT_TRUE(wire->ProjectPoint(q.GetData(), t, index, 0, -1)) << k;
            ASSERT_GE(index, 0);
            const double found = PointOf(*wire, index, t).DistanceTo(q);
            const double reference = BruteForceDistance(*wire, q);
            if (found > reference + std::max(1e-9 * reference, 1e-12)) {
                ++misses;
            }
        }
        EXPECT_EQ(misses, 0);
    }
}

}  // namespace
