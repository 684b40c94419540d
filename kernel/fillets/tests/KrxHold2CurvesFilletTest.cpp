// The fillet held on two curves: two held lines in a right-angle corner,
// whose sections are known in closed form, with and without a spine.
#include "kernel/fillets/KrxHold2CurvesFillet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/fitting/KrxInterpol.h"

namespace {

using PCurveRef = HevKrRefPtr<KrxNurbsPCurve>;

// The held line y = p on the floor z = 0 from x = x0 to x1 and the held
// line z = q on the wall y = 0 from x = x2 to x3, normals into the corner.
struct Corner {
    HevKrRefPtr<KrxNurbsDiPar> floor = fillet_test::FirstHalfPlane(10.0, 10.0);
    HevKrRefPtr<KrxNurbsDiPar> wall = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    PCurveRef first, second;
    HevKrRefPtr<KrxHold2CurvesFillet> f = HevKrRefPtr<KrxHold2CurvesFillet>::Adopt(new KrxHold2CurvesFillet());
    Corner(double p, double q, double x0, double x1, double x2, double x3)
        : first(fillet_test::CurveOn(floor.Get(), {x0, p, x1, p})), second(fillet_test::CurveOn(wall.Get(), {x2, q, x3, q})) {
        const double up[3] = {0, 0, 1}, out[3] = {0, 1, 0};
        f->SetFirstHoldCurve(first.Get(), fillet_test::KeepsSide(*floor, 5, 5, up) ? 1 : -1);
        f->SetSecondHoldCurve(second.Get(), fillet_test::KeepsSide(*wall, 5, 5, out) ? 1 : -1);
        f->SetTolerance(1e-5);
    }
};

}  // namespace

TEST(KrxHold2CurvesFillet, TwoHeldLinesInACorner) {
    struct Case {
        double p, q;
    } cases[] = {{5, 5}, {2, 7}, {6, 1.5}};
    for (const Case& c : cases) {
        Corner w(c.p, c.q, 1.0, 9.0, 2.0, 8.0);
        ASSERT_TRUE(w.f->Compute()) << c.p << " " << c.q;
        ASSERT_EQ(w.f->GetSegmentCount(), 1);
        EXPECT_EQ(w.f->GetFirstRailOffset(), 4);
        EXPECT_EQ(w.f->GetSecondRailOffset(), 7);
        EXPECT_EQ(w.f->GetCenterOffset(), 10);
        KrxInterpol* table = w.f->GetSegmentInterpol(0);
        ASSERT_EQ(table->GetDimension(), 13);
        for (int i = 0; i < table->GetCount(); ++i) {
            const double* row = table->GetRow(i);
            EXPECT_NEAR(row[2], c.q, 1e-7);  // a
            EXPECT_NEAR(row[3], c.p, 1e-7);  // b
            EXPECT_NEAR(row[10], row[4], 1e-7);
            EXPECT_NEAR(row[11], c.p, 1e-7);
            EXPECT_NEAR(row[12], c.q, 1e-7);
        }
        double a, b;
        w.f->GetDomain(&a, &b);
        const double t = 0.5 * (a + b);
        EXPECT_EQ(w.f->GetRadius(t), -1.0);
        EXPECT_NEAR(w.f->GetChord(t), std::hypot(c.p, c.q), 1e-7);
        // Every end lies inside its surface: the trace passes the four ends,
        // crossings 8 (x = 1), 9 (x = 9), 10 (x = 2) and 11 (x = 8), sorted
        // by parameter with the first at 0 and spaced as the ends along x.
        ASSERT_EQ(w.f->GetBoundaryCrossingCount(), 4);
        std::map<int, double> at;
        double previous = -std::numeric_limits<double>::infinity();
        for (int k = 0; k < 4; ++k) {
            int code = -1;
            double parameter = 0.0;
            w.f->GetBoundaryCrossing(k, &code, &parameter);
            EXPECT_GE(parameter, previous);
            previous = parameter;
            if (k == 0) {
                EXPECT_EQ(parameter, 0.0);
            }
            at[code] = parameter;
        }
        ASSERT_EQ(at.size(), 4u);
        const double ends[4] = {1, 9, 2, 8};
        for (int code = 8; code <= 11; ++code) {
            ASSERT_EQ(at.count(code), 1u) << code;
            EXPECT_NEAR(std::fabs(at[code] - at[8]), std::fabs(ends[code - 8] - 1.0), 1e-6) << code;
            // The rails pass the ends there.
            double p1[3], p2[3];
            w.f->EvaluateFirstRail(at[code], p1, nullptr, nullptr);
            w.f->EvaluateSecondRail(at[code], p2, nullptr, nullptr);
            EXPECT_NEAR(p1[0], ends[code - 8], 1e-6);
        }
        // Contacts on the surfaces through the curves, with the chain rule.
        double uv[2], d1[2], d2[2], p1[3], r1[3];
        w.f->EvaluateFirstContact(t, uv, d1, d2);
        w.f->EvaluateFirstRail(t, p1, r1, nullptr);
        EXPECT_NEAR(uv[0], p1[0], 1e-9);
        EXPECT_NEAR(uv[1], c.p, 1e-9);
        EXPECT_NEAR(d1[0], r1[0], 1e-9);
        EXPECT_NEAR(d2[0], 0.0, 1e-9);
    }
}

TEST(KrxHold2CurvesFillet, SpineAddsAComponent) {
    Corner w(3.0, 4.0, 1.0, 9.0, 1.5, 8.5);
    // Asking for a spine that is not there changes nothing.
    w.f->SetUseSpine(true);
    EXPECT_FALSE(w.f->IsUsingSpine());
    const double s0[3] = {-5, 0, 0}, s1[3] = {15, 0, 0};
    std::vector<double> cp(s0, s0 + 3);
    cp.insert(cp.end(), s1, s1 + 3);
    auto line = HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(cp, fillet_test::BezierKnots(2, 0.0, 1.0), 3, 1, false));
    KrxWire spine(line);
    spine.BuildFullParametrisation(false, false);
    w.f->SetSpine(&spine, 0);
    EXPECT_TRUE(w.f->IsUsingSpine());
    ASSERT_TRUE(w.f->Compute());
    EXPECT_EQ(w.f->GetFirstRailOffset(), 5);
    EXPECT_EQ(w.f->GetSecondRailOffset(), 8);
    EXPECT_EQ(w.f->GetCenterOffset(), 11);
    KrxInterpol* table = w.f->GetSegmentInterpol(0);
    ASSERT_EQ(table->GetDimension(), 14);
    for (int i = 0; i < table->GetCount(); ++i) {
        const double* row = table->GetRow(i);
        // The section lies in the spine's normal plane at w (the spine runs
        // along x from x = -5 at w = 0).
        EXPECT_NEAR(row[4] - 5.0, row[5], 1e-7);
        EXPECT_NEAR(row[5], row[8], 1e-7);
        EXPECT_NEAR(row[11], row[5], 1e-7);
        EXPECT_NEAR(row[12], 3.0, 1e-7);
        EXPECT_NEAR(row[13], 4.0, 1e-7);
    }
    double a, b;
    w.f->GetDomain(&a, &b);
    double p1[3];
    w.f->EvaluateFirstRail(0.5 * (a + b), p1, nullptr, nullptr);
    EXPECT_NEAR(w.f->GetSpineParameter(0.5 * (a + b)), p1[0] + 5.0, 1e-6);
    EXPECT_EQ(w.f->GetRadius(a), -1.0);
    // Switching the spine off again.
    w.f->SetUseSpine(false);
    ASSERT_TRUE(w.f->Compute());
    EXPECT_EQ(w.f->GetSegmentInterpol(0)->GetDimension(), 13);
}

TEST(KrxHold2CurvesFillet, BadInputGivesNoSegment) {
    Corner w(3.0, 4.0, 1.0, 9.0, 2.0, 8.0);
    for (double tol : {0.0, -1e-4, std::nan("")}) {
        w.f->SetTolerance(tol);
        EXPECT_FALSE(w.f->Compute()) << tol;
        EXPECT_EQ(w.f->GetSegmentCount(), 0);
    }
    w.f->SetTolerance(1e-5);
    w.f->SetDomainExtension(-1.0);
    EXPECT_FALSE(w.f->Compute());
    w.f->SetDomainExtension(1.0);
    ASSERT_TRUE(w.f->Compute());
    // Only one curve.
    HevKrRefPtr<KrxHold2CurvesFillet> one = HevKrRefPtr<KrxHold2CurvesFillet>::Adopt(new KrxHold2CurvesFillet());
    one->SetFirstHoldCurve(w.first.Get(), 1);
    EXPECT_FALSE(one->Compute());
    EXPECT_EQ(one->GetSegmentCount(), 0);
    EXPECT_EQ(one->GetFirstHoldCurve(), nullptr);
    // Held lines whose normals never meet in front of both: no section.
    Corner behind(3.0, -4.0, 1.0, 9.0, 2.0, 8.0);
    EXPECT_FALSE(behind.f->Compute());
    EXPECT_EQ(behind.f->GetSegmentCount(), 0);
}

TEST(KrxHold2CurvesFillet, ScaledCorner) {
    for (double scale : {1e-3, 1e3}) {
        HevKrRefPtr<KrxNurbsDiPar> floor = fillet_test::FirstHalfPlane(10.0 * scale, 10.0 * scale);
        HevKrRefPtr<KrxNurbsDiPar> wall = fillet_test::SecondHalfPlane(M_PI / 2, 10.0 * scale, 10.0 * scale);
        PCurveRef first = fillet_test::CurveOn(floor.Get(), {1.0 * scale, 2.0 * scale, 9.0 * scale, 2.0 * scale});
        PCurveRef second = fillet_test::CurveOn(wall.Get(), {2.0 * scale, 7.0 * scale, 8.0 * scale, 7.0 * scale});
        const double up[3] = {0, 0, 1}, out[3] = {0, 1, 0};
        auto f = HevKrRefPtr<KrxHold2CurvesFillet>::Adopt(new KrxHold2CurvesFillet());
        f->SetFirstHoldCurve(first.Get(), fillet_test::KeepsSide(*floor, 5 * scale, 5 * scale, up) ? 1 : -1);
        f->SetSecondHoldCurve(second.Get(), fillet_test::KeepsSide(*wall, 5 * scale, 5 * scale, out) ? 1 : -1);
        f->SetTolerance(1e-5 * scale);
        ASSERT_TRUE(f->Compute()) << scale;
        KrxInterpol* table = f->GetSegmentInterpol(0);
        for (int i = 0; i < table->GetCount(); ++i) {
            const double* row = table->GetRow(i);
            EXPECT_NEAR(row[2], 7.0 * scale, 1e-6 * scale) << scale;
            EXPECT_NEAR(row[3], 2.0 * scale, 1e-6 * scale) << scale;
        }
    }
}
