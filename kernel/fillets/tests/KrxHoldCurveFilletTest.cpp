// The fillet held on one curve: a held line on the floor against the wall,
// whose sections are known in closed form (radius 5 for the line y = 5).
#include "kernel/fillets/KrxHoldCurveFillet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/fitting/KrxInterpol.h"

namespace {

using PCurveRef = HevKrRefPtr<KrxNurbsPCurve>;

// Runs the held-curve fillet on plane pairs whose sections can be worked out by hand and compares
// its tables, rails, contacts and boundary crossings with those values. The fixture below sets up
// the common case, a line held on the floor against an upright wall, with the held side first or
// second; tests that need other supports build them in place. Supports, kept sides and tolerance
// go in first, then Compute fills segments, and each segment's table is read row by row. In a row,
// entries 3 to 5 are the first contact, 6 to 8 the second, 9 to 11 the centre and 12 the radius.
// Failure shows in two ways, a false result or an exception, and both must leave zero segments.
struct HeldLine {
    HevKrRefPtr<KrxNurbsDiPar> floor = fillet_test::FirstHalfPlane(10.0, 10.0);
    HevKrRefPtr<KrxNurbsDiPar> wall = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    // Must stay declared after floor: members are initialised in declaration order, and the
    // constructor builds this curve from floor.
    PCurveRef line;
    HevKrRefPtr<KrxHoldCurveFillet> f = HevKrRefPtr<KrxHoldCurveFillet>::Adopt(new KrxHoldCurveFillet());
    int up, out;
    HeldLine(double y, double x0, double x1, bool heldFirst) : line(fillet_test::CurveOn(floor.Get(), {x0, y, x1, y})) {
        const double z[3] = {0, 0, 1}, n[3] = {0, 1, 0};
        // The side is passed as a sign. The floor keeps the side towards +z and the wall the side
        // towards +y, so the centre lies inside the corner.
        up = fillet_test::KeepsSide(*floor, 5, 5, z) ? 1 : -1;
        out = fillet_test::KeepsSide(*wall, 5, 5, n) ? 1 : -1;
        if (heldFirst) {
            f->SetFirstHoldCurve(line.Get(), up);
            f->SetSecondSurface(wall.Get(), out);
        } else {
            // The mirrored set-up swaps the roles completely: the wall becomes the first support
            // and the line the second, each with its own sign.
            f->SetFirstSurface(wall.Get(), out);
            f->SetSecondHoldCurve(line.Get(), up);
        }
        f->SetTolerance(1e-5);
    }
};

}  // namespace

// Both orders must give the same geometry; just the places of the two contacts in a row change.
TEST(KrxHoldCurveFillet, HeldLineAgainstTheWall) {
    for (bool heldFirst : {true, false}) {
        HeldLine w(5.0, 1.0, 9.0, heldFirst);
        ASSERT_TRUE(w.f->Compute()) << heldFirst;
        // One segment is required because the table is read at index 0 and the later queries name
        // no segment.
        ASSERT_EQ(w.f->GetSegmentCount(), 1);
        KrxInterpol* table = w.f->GetSegmentInterpol(0);
        // Offsets of the contact points in a row. With the line held second, the held point starts
        // at entry 6 and the wall contact at 3.
        const int held = heldFirst ? 3 : 6, free = heldFirst ? 6 : 3;
        for (int i = 0; i < table->GetCount(); ++i) {
            const double* row = table->GetRow(i);
            EXPECT_NEAR(row[held + 1], 5.0, 1e-8);
            EXPECT_NEAR(row[held + 2], 0.0, 1e-8);
            // Equal x on both contacts and the centre means that the section stands square to the
            // line. At x = 4 the row holds (4, 5, 0), (4, 0, 5), centre (4, 5, 5) and radius 5.
            EXPECT_NEAR(row[free], row[held], 1e-7);
            EXPECT_NEAR(row[free + 1], 0.0, 1e-8);
            EXPECT_NEAR(row[free + 2], 5.0, 1e-7);
            EXPECT_NEAR(row[9], row[held], 1e-7);
            EXPECT_NEAR(row[10], 5.0, 1e-7);
            EXPECT_NEAR(row[11], 5.0, 1e-7);
            EXPECT_NEAR(row[12], 5.0, 1e-7);
        }
        double a, b;
        w.f->GetDomain(&a, &b);
        EXPECT_NEAR(w.f->GetRadius(0.5 * (a + b)), 5.0, 1e-7);
        // The chord joins the contacts (x, 5, 0) and (x, 0, 5), so its length is sqrt(25 + 25),
        // about 7.07.
        EXPECT_NEAR(w.f->GetChord(0.5 * (a + b)), 5.0 * std::sqrt(2.0), 1e-7);
        // Crossings sorted, the first at 0; the held line's start (8) and end
        // (9) where the held rail passes x = 1 and x = 9.
        std::map<int, double> at;
        // Lower than any expected parameter, so the first crossing passes the order check.
        double previous = -1e300;
        for (int k = 0; k < w.f->GetBoundaryCrossingCount(); ++k) {
            int code = -1;
            double t = 0.0;
            w.f->GetBoundaryCrossing(k, &code, &t);
            EXPECT_GE(t, previous);
            previous = t;
            if (k == 0) {
                EXPECT_EQ(t, 0.0);
            }
            at[code] = t;
        }
        // Presence is asserted before the lookups because operator[] on a map would insert 0 for a
        // missing code and hide the gap.
        ASSERT_EQ(at.count(8), 1u);
        ASSERT_EQ(at.count(9), 1u);
        // The parameter advances by length along the trace, so x = 1 to x = 9 spans 8. The
        // absolute value leaves open which end comes first.
        EXPECT_NEAR(std::fabs(at[9] - at[8]), 8.0, 1e-6);
        double p[3];
        if (heldFirst) {
            w.f->EvaluateFirstRail(at[8], p, nullptr, nullptr);
        } else {
            w.f->EvaluateSecondRail(at[8], p, nullptr, nullptr);
        }
        EXPECT_NEAR(p[0], 1.0, 1e-6);
        // Held and free contacts on their surfaces.
        double uv[2];
        (heldFirst ? w.f->EvaluateFirstContact(at[8], uv, nullptr, nullptr)
                   : w.f->EvaluateSecondContact(at[8], uv, nullptr, nullptr));
        // On the floor (u, v) is (x, y), giving (1, 5) for the held contact. On the wall it is (x,
        // z), which gives (1, 5) again for the free contact.
        EXPECT_NEAR(uv[0], 1.0, 1e-6);
        EXPECT_NEAR(uv[1], 5.0, 1e-9);
        (heldFirst ? w.f->EvaluateSecondContact(at[8], uv, nullptr, nullptr)
                   : w.f->EvaluateFirstContact(at[8], uv, nullptr, nullptr));
        EXPECT_NEAR(uv[0], 1.0, 1e-6);
        EXPECT_NEAR(uv[1], 5.0, 1e-7);
        EXPECT_EQ(heldFirst ? w.f->GetFirstHoldCurve() : w.f->GetSecondHoldCurve(), w.line.Get());
    }
}

TEST(KrxHoldCurveFillet, HeldLineInTheCornerGivesNoFillet) {
    // At y = 0 the held line lies in the wall itself, so the section shrinks to radius 0. That is
    // reported as false, not as an exception.
    HeldLine w(0.0, 1.0, 9.0, true);
    EXPECT_FALSE(w.f->Compute());
    EXPECT_EQ(w.f->GetSegmentCount(), 0);
}

TEST(KrxHoldCurveFillet, MissingOrMisplacedSupportsAndBadTolerances) {
    HeldLine w(5.0, 1.0, 9.0, true);
    // A surface on the same side as the curve replaces it: no curve left.
    w.f->SetFirstSurface(w.floor.Get(), w.up);
    // Two surfaces are now set and no held curve, so there is nothing to hold the fillet on and
    // Compute returns false.
    EXPECT_FALSE(w.f->Compute());
    EXPECT_EQ(w.f->GetFirstHoldCurve(), nullptr);
    HevKrRefPtr<KrxHoldCurveFillet> empty = HevKrRefPtr<KrxHoldCurveFillet>::Adopt(new KrxHoldCurveFillet());
    EXPECT_FALSE(empty->Compute());
    HeldLine v(5.0, 1.0, 9.0, false);
    // NaN needs its own case: it compares false with every number, so a plain "tol <= 0" test
    // would let it through.
    for (double tol : {0.0, -1.0, std::nan("")}) {
        v.f->SetTolerance(tol);
        EXPECT_FALSE(v.f->Compute()) << tol;
        EXPECT_EQ(v.f->GetSegmentCount(), 0);
    }
}

TEST(KrxHoldCurveFillet, DegenerateSectionsRaiseWithNoSegmentLeft) {
    // Held on the floor against a parallel plane above it: the normals
    // coincide, no finite section exists.
    HevKrRefPtr<KrxNurbsDiPar> floor = fillet_test::FirstHalfPlane(10.0, 10.0);
    const double o[3] = {0, 0, 3}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    HevKrRefPtr<KrxNurbsDiPar> ceiling = fillet_test::MakePlane(o, du, dv, 0, 10, 0, 10);
    PCurveRef line = fillet_test::CurveOn(floor.Get(), {1.0, 5.0, 9.0, 5.0});
    const double z[3] = {0, 0, 1};
    auto f = HevKrRefPtr<KrxHoldCurveFillet>::Adopt(new KrxHoldCurveFillet());
    f->SetFirstHoldCurve(line.Get(), fillet_test::KeepsSide(*floor, 5, 5, z) ? 1 : -1);
    // Both supports keep the side towards +z. A centre at distance r from each would need r = 3 +
    // r, which no finite r satisfies.
    f->SetSecondSurface(ceiling.Get(), fillet_test::KeepsSide(*ceiling, 5, 5, z) ? 1 : -1);
    EXPECT_THROW(f->Compute(), HevKrException);
    // The exception must not leave a half-built result: the count is back at 0 and no segment is
    // current.
    EXPECT_EQ(f->GetSegmentCount(), 0);
    EXPECT_EQ(f->GetCurrentSegment(), -1);
}

TEST(KrxHoldCurveFillet, ScaledSupportsAndRepeatedComputes) {
    // The same corner scaled: the closed form scales with it.
    for (double scale : {1e-3, 1.0, 1e3}) {
        HevKrRefPtr<KrxNurbsDiPar> floor = fillet_test::FirstHalfPlane(10.0 * scale, 10.0 * scale);
        HevKrRefPtr<KrxNurbsDiPar> wall = fillet_test::SecondHalfPlane(M_PI / 2, 10.0 * scale, 10.0 * scale);
        PCurveRef line = fillet_test::CurveOn(floor.Get(), {1.0 * scale, 5.0 * scale, 9.0 * scale, 5.0 * scale});
        const double z[3] = {0, 0, 1}, n[3] = {0, 1, 0};
        auto f = HevKrRefPtr<KrxHoldCurveFillet>::Adopt(new KrxHoldCurveFillet());
        f->SetFirstHoldCurve(line.Get(), fillet_test::KeepsSide(*floor, 5 * scale, 5 * scale, z) ? 1 : -1);
        f->SetSecondSurface(wall.Get(), fillet_test::KeepsSide(*wall, 5 * scale, 5 * scale, n) ? 1 : -1);
        // The tolerance is a length, so it scales with the model; a fixed 1e-5 would be coarse for
        // a corner of radius 0.005.
        f->SetTolerance(1e-5 * scale);
        ASSERT_TRUE(f->Compute()) << scale;
        std::vector<double> before;
        for (int s = 0; s < f->GetSegmentCount(); ++s) {
            KrxInterpol* table = f->GetSegmentInterpol(s);
            for (int i = 0; i < table->GetCount(); ++i) {
                const double* row = table->GetRow(i);
                for (int k = 0; k < table->GetRowLength(); ++k) {
                    // Checked before the tables are compared, since a NaN would differ even from
                    // itself in the equality test at the end.
                    ASSERT_TRUE(std::isfinite(row[k])) << scale;
                }
                EXPECT_NEAR(row[12], 5.0 * scale, 1e-6 * scale) << scale;
                // The values are copied out because the next Compute on the same object builds its
                // tables again.
                before.insert(before.end(), row, row + table->GetRowLength());
            }
        }
        // A second Compute gives the same table.
        ASSERT_TRUE(f->Compute());
        std::vector<double> after;
        for (int s = 0; s < f->GetSegmentCount(); ++s) {
            KrxInterpol* table = f->GetSegmentInterpol(s);
            for (int i = 0; i < table->GetCount(); ++i) {
                after.insert(after.end(), table->GetRow(i), table->GetRow(i) + table->GetRowLength());
            }
        }
        // Exact equality is intended: a repeated run must not depend on anything left over from
        // the first.
        EXPECT_EQ(before, after) << scale;
    }
}

TEST(KrxHoldCurveFillet, HeldCurveCrossingItsSurfaceBoundary) {
    // The held line runs beyond the floor at both ends (x from -2 to 12 on
    // a floor over x in [0, 10]): its crossings of u = 0 and u = 10 are
    // boundary solutions of the held side, passed by the trace (codes 0
    // and 1), as are the wall's edges there (codes 4 and 5).
    HeldLine w(5.0, -2.0, 12.0, true);
    ASSERT_TRUE(w.f->Compute());
    std::map<int, double> at;
    for (int s = 0; s < w.f->GetSegmentCount(); ++s) {
        // Crossings and rails are read from the current segment, so t has meaning just while this
        // segment is selected.
        w.f->SetCurrentSegment(s);
        for (int k = 0; k < w.f->GetBoundaryCrossingCount(); ++k) {
            int code = -1;
            double t = 0.0;
            w.f->GetBoundaryCrossing(k, &code, &t);
            double p[3];
            w.f->EvaluateFirstRail(t, p, nullptr, nullptr);
            // Stores the x position on the held rail instead of the parameter, so crossings from
            // different segments can be compared directly.
            at[code] = p[0];
        }
    }
    ASSERT_EQ(at.count(0), 1u);
    ASSERT_EQ(at.count(1), 1u);
    EXPECT_NEAR(at[0], 0.0, 1e-6);
    EXPECT_NEAR(at[1], 10.0, 1e-6);
    ASSERT_EQ(at.count(4), 1u);
    ASSERT_EQ(at.count(5), 1u);
    EXPECT_NEAR(at[4], 0.0, 1e-6);
    EXPECT_NEAR(at[5], 10.0, 1e-6);
}

TEST(KrxHoldCurveFillet, SectionsNormalToTheHeldCurve) {
    // The free plane tilts along the held line: with the spine-plane
    // projection every section lies in a plane x = const.
    HevKrRefPtr<KrxNurbsDiPar> floor = fillet_test::FirstHalfPlane(10.0, 10.0);
    const double len = std::sqrt(1.09);
    // The tilted plane is 0.3x + y = 0, upright but turned against the line; at x = 5 it stands at
    // y = -1.5. Dividing by len makes du a unit vector, so u measures true length.
    const double o[3] = {0, 0, 0}, du[3] = {1 / len, -0.3 / len, 0}, dv[3] = {0, 0, 1};
    HevKrRefPtr<KrxNurbsDiPar> tilted = fillet_test::MakePlane(o, du, dv, -5, 15, 0, 10);
    PCurveRef line = fillet_test::CurveOn(floor.Get(), {1.0, 5.0, 9.0, 5.0});
    const double z[3] = {0, 0, 1}, towards[3] = {0.3, 1, 0};
    auto f = HevKrRefPtr<KrxHoldCurveFillet>::Adopt(new KrxHoldCurveFillet());
    f->SetFirstHoldCurve(line.Get(), fillet_test::KeepsSide(*floor, 5, 5, z) ? 1 : -1);
    f->SetSecondSurface(tilted.Get(), fillet_test::KeepsSide(*tilted, 5, 5, towards) ? 1 : -1);
    // No spine curve is given; the section planes are taken square to the held line. Without this
    // switch the x part of the plane's normal would pull the free contact out of the plane x =
    // const.
    f->SetUseSpine(true);
    f->SetTolerance(1e-5);
    ASSERT_TRUE(f->Compute());
    KrxInterpol* table = f->GetSegmentInterpol(0);
    // Guards the loop below, which would pass without checking anything on an empty table.
    ASSERT_GT(table->GetCount(), 2);
    for (int i = 0; i < table->GetCount(); ++i) {
        const double* row = table->GetRow(i);
        EXPECT_NEAR(row[6], row[3], 1e-7) << i;
        EXPECT_NEAR(row[9], row[3], 1e-7) << i;
        EXPECT_NEAR(row[4], 5.0, 1e-9);
    }
}

// A held line on the floor under a parallel ceiling 10 above: the supports'
// normals are parallel, every section is the half circle of radius 5 across
// the line, centre at height 5 above the line, free contact straight above.
TEST(KrxHoldCurveFillet, HeldLineUnderAParallelCeiling) {
    for (bool heldFirst : {true, false}) {
        SCOPED_TRACE(heldFirst ? "held first" : "held second");
        HevKrRefPtr<KrxNurbsDiPar> floor = fillet_test::FirstHalfPlane(10.0, 10.0);
        const double o[3] = {0, 0, 10}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
        HevKrRefPtr<KrxNurbsDiPar> ceiling = fillet_test::MakePlane(o, du, dv, 0, 10, 0, 10);
        PCurveRef line = fillet_test::CurveOn(floor.Get(), {1.0, 5.0, 9.0, 5.0});
        const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
        const int floorSide = fillet_test::KeepsSide(*floor, 5, 5, up) ? 1 : -1;
        // The ceiling keeps the side towards -z, opposite to the floor. The centre height then
        // satisfies r = 10 - r, so r = 5, and a section exists although the planes are parallel.
        const int ceilingSide = fillet_test::KeepsSide(*ceiling, 5, 5, down) ? 1 : -1;
        auto f = HevKrRefPtr<KrxHoldCurveFillet>::Adopt(new KrxHoldCurveFillet());
        if (heldFirst) {
            f->SetFirstHoldCurve(line.Get(), floorSide);
            f->SetSecondSurface(ceiling.Get(), ceilingSide);
        } else {
            f->SetFirstSurface(ceiling.Get(), ceilingSide);
            f->SetSecondHoldCurve(line.Get(), floorSide);
        }
        f->SetTolerance(1e-5);
        ASSERT_TRUE(f->Compute());
        ASSERT_EQ(f->GetSegmentCount(), 1);
        KrxInterpol* table = f->GetSegmentInterpol(0);
        ASSERT_GE(table->GetCount(), 2);
        const int held = heldFirst ? 3 : 6, free = heldFirst ? 6 : 3;
        // Start values outside the model, so the first row sets both limits.
        double xLo = 1e300, xHi = -1e300;
        for (int i = 0; i < table->GetCount(); ++i) {
            const double* row = table->GetRow(i);
            EXPECT_NEAR(row[held + 1], 5.0, 1e-8);
            EXPECT_NEAR(row[held + 2], 0.0, 1e-8);
            EXPECT_NEAR(row[free], row[held], 1e-7);
            EXPECT_NEAR(row[free + 1], 5.0, 1e-7);
            EXPECT_NEAR(row[free + 2], 10.0, 1e-8);
            EXPECT_NEAR(row[9], row[held], 1e-7);
            EXPECT_NEAR(row[10], 5.0, 1e-7);
            EXPECT_NEAR(row[11], 5.0, 1e-7);
            EXPECT_NEAR(row[12], 5.0, 1e-7);
            xLo = std::min(xLo, row[held]);
            xHi = std::max(xHi, row[held]);
        }
        // The whole held line is traced, its ends among the crossings.
        EXPECT_LE(xLo, 1.0 + 1e-6);
        EXPECT_GE(xHi, 9.0 - 1e-6);
        std::map<int, double> at;
        for (int k = 0; k < f->GetBoundaryCrossingCount(); ++k) {
            int code = -1;
            double t = 0.0;
            f->GetBoundaryCrossing(k, &code, &t);
            at[code] = t;
        }
        ASSERT_EQ(at.count(8), 1u);
        ASSERT_EQ(at.count(9), 1u);
        // The centre and both contacts move parallel to the line, so the parameter distance
        // between its ends is again 9 - 1 = 8.
        EXPECT_NEAR(std::fabs(at[9] - at[8]), 8.0, 1e-6);
    }
}
