// The radius-or-chord fillet with its size along a law on a spine: two half
// planes at a right angle with a straight spine along their edge, and a
// plane with a quarter cylinder standing on it with a circular spine around
// its base. Every stored row must be the section of the law's size at the
// row's spine parameter.
#include "kernel/fillets/KrxRadiusOrChordFillet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "testing/KrxTestCurves.h"

namespace {

double RadiusOrChordFilletLawDist(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

HevKrRefPtr<KrxWire> WireOf(KrxCurve* curve) {
    auto spine = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(std::vector<KrxCurve*>{curve}));
    spine->BuildFullParametrisation(false, false);
    return spine;
}

// Quarter circle of radius r about the z axis in the plane z = 0, from the
// x axis to the y axis (rational quadratic).
HevKrRefPtr<KrxNurbsMonoForm> QuarterArc(double r) {
    const double h = std::sqrt(0.5);
    const std::vector<double> values = {r, 0, 0, 1, h * r, h * r, 0, h, 0, r, 0, 1};
    const std::vector<double> knots = {0.0, 1.0};
    const std::vector<int> mult = {3, 3};
    KrxKnotVector kv(3, 2, knots.data(), mult.data());
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(values, kv, 4, 1, true));
}

}  // namespace

TEST(KrxRadiusOrChordFilletLaw, WedgeRowsFollowTheLaw) {
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::FirstHalfPlane(10.0, 10.0);
    HevKrRefPtr<KrxNurbsDiPar> b = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    HevKrRefPtr<KrxNurbsMonoForm> line = KrxTestCurves::Polynomial({0, 0.7, 0.4, 10, 0.7, 0.4}, 2);
    HevKrRefPtr<KrxWire> spine = WireOf(line.Get());
    KrxNurbsBlendLaw law(0.0, 10.0);
    const double n1[3] = {0, 0, 1}, n2[3] = {0, 1, 0};
    // Spine modes: 0 (the plane of the two normals), 1 (the spine's normal
    // plane), 1 with the normals projected into it.
    const struct {
        int mode;
        bool useSpine;
    } modes[] = {{0, false}, {1, false}, {1, true}};
    for (bool chord : {false, true}) {
        for (const auto& m : modes) {
            const bool useSpine = m.useSpine;
            auto f = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
            f->SetFirstSurface(a.Get(), fillet_test::KeepsSide(*a, 5, 5, n1) ? 1 : -1);
            f->SetSecondSurface(b.Get(), fillet_test::KeepsSide(*b, 5, 5, n2) ? 1 : -1);
            // Size 1 + w / 10 at the spine parameter w (= x).
            if (chord) {
                f->SetVariableChord(&law, 1.0, 2.0);
            } else {
                f->SetVariableRadius(&law, 1.0, 2.0);
            }
            f->SetSpine(spine.Get(), m.mode);
            f->SetUseSpine(useSpine);
            f->SetTolerance(1e-5);
            ASSERT_TRUE(f->Compute()) << chord << m.mode << useSpine;
            ASSERT_EQ(f->GetSegmentCount(), 1);
            EXPECT_TRUE(f->IsVariable());
            // The trace crosses a u end of each support at each end of the
            // edge, the first crossing at 0 and the last at the length of
            // the middle curve (x, r / 2, r / 2), r growing by dr per unit.
            ASSERT_EQ(f->GetBoundaryCrossingCount(), 4);
            int code = -1;
            double first = -1.0, last = -1.0;
            f->GetBoundaryCrossing(0, &code, &first);
            f->GetBoundaryCrossing(3, &code, &last);
            EXPECT_EQ(first, 0.0);
            const double dr = chord ? 0.1 / std::sqrt(2.0) : 0.1;
            EXPECT_NEAR(last, 10.0 * std::sqrt(1.0 + 2.0 * (dr / 2) * (dr / 2)), 1e-4);
            KrxInterpol* table = f->GetSegmentInterpol(0);
            ASSERT_GT(table->GetCount(), 2);
            double wMin = 1e9, wMax = -1e9;
            for (int i = 0; i < table->GetCount(); ++i) {
                const double* row = table->GetRow(i);
                const double w = row[4];
                const double size = 1.0 + w / 10.0;
                const double r = chord ? size / std::sqrt(2.0) : size;
                const double* c = row + 11;
                // The centre at r from both planes, in the spine's normal
                // plane at w; the rails at r from the centre.
                EXPECT_NEAR(c[2], r, 1e-5) << i;
                EXPECT_NEAR(c[1], r, 1e-5) << i;
                EXPECT_NEAR(c[0], w, 1e-5) << i;
                EXPECT_NEAR(RadiusOrChordFilletLawDist(c, row + 5), r, 1e-5) << i;
                EXPECT_NEAR(RadiusOrChordFilletLawDist(c, row + 8), r, 1e-5) << i;
                EXPECT_NEAR(chord ? row[15] : row[14], r, 1e-5) << i;
                if (chord) {
                    EXPECT_NEAR(row[14], size, 1e-9) << i;
                }
                wMin = std::min(wMin, w);
                wMax = std::max(wMax, w);
            }
            // The trace covers the whole edge.
            EXPECT_LT(wMin, 1e-4);
            EXPECT_GT(wMax, 10.0 - 1e-4);
            double t = -1.0;
            ASSERT_TRUE(f->FindSpineParameter(4.0, &t));
            EXPECT_NEAR(f->GetSpineParameter(t), 4.0, 1e-3);
            const double r4 = chord ? 1.4 / std::sqrt(2.0) : 1.4;
            EXPECT_NEAR(f->GetRadius(t), r4, 1e-4);
            if (chord) {
                EXPECT_NEAR(f->GetChord(t), 1.4, 1e-4);
            }
            EXPECT_FALSE(f->FindSpineParameter(1e3, &t));
        }
    }
}

TEST(KrxRadiusOrChordFilletLaw, PlaneAndCylinderRowsFollowTheLaw) {
    const double R = 3.0;
    HevKrRefPtr<KrxNurbsDiPar> cylinder = fillet_test::QuarterCylinder(R, 6.0);
    const double o[3] = {-10, -10, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    HevKrRefPtr<KrxNurbsDiPar> plane = fillet_test::MakePlane(o, du, dv, 0.0, 20.0, 0.0, 20.0);
    HevKrRefPtr<KrxNurbsMonoForm> arc = QuarterArc(R);
    HevKrRefPtr<KrxWire> spine = WireOf(arc.Get());
    const double L = spine->GetEndParameter();
    ASSERT_NEAR(L, M_PI * R / 2, 1e-6);
    KrxNurbsBlendLaw law(0.0, L);
    const double up[3] = {0, 0, 1}, out[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
    auto f = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
    f->SetFirstSurface(plane.Get(), fillet_test::KeepsSide(*plane, 10, 10, up) ? 1 : -1);
    f->SetSecondSurface(cylinder.Get(), fillet_test::KeepsSide(*cylinder, 0.5, 1.0, out) ? 1 : -1);
    // Radius 0.5 at the x axis growing linearly to 1 at the y axis.
    f->SetVariableRadius(&law, 0.5, 1.0);
    f->SetSpine(spine.Get(), 1);
    f->SetUseSpine(true);
    f->SetTolerance(1e-5);
    // Past the arc's ends the spine runs on straight while the cylinder
    // turns away: a short extension keeps the trace where sections exist.
    f->SetDomainExtension(0.2);
    ASSERT_TRUE(f->Compute());
    ASSERT_GE(f->GetSegmentCount(), 1);
    KrxInterpol* table = f->GetSegmentInterpol(0);
    ASSERT_GT(table->GetCount(), 2);
    int inside = 0;
    for (int i = 0; i < table->GetCount(); ++i) {
        const double* row = table->GetRow(i);
        const double w = row[4];
        const double r = 0.5 + 0.5 * w / L;
        const double* c = row + 11;
        // Every row: a ball of the law's radius touching both supports.
        EXPECT_NEAR(c[2], r, 1e-4) << i;
        EXPECT_NEAR(RadiusOrChordFilletLawDist(c, row + 5), r, 1e-4) << i;
        EXPECT_NEAR(RadiusOrChordFilletLawDist(c, row + 8), r, 1e-4) << i;
        EXPECT_NEAR(row[14], r, 1e-4) << i;
        if (w >= 0.0 && w <= L) {
            // Along the arc: the centre at R + r from the axis, in the
            // radial plane at the spine's angle w / R (beyond its ends the
            // spine runs on straight and the planes are no longer radial).
            EXPECT_NEAR(std::hypot(c[0], c[1]), R + r, 1e-4) << i;
            EXPECT_NEAR(std::atan2(c[1], c[0]), w / R, 1e-4) << i;
            ++inside;
        }
    }
    EXPECT_GT(inside, 2);
}

TEST(KrxRadiusOrChordFilletLaw, SegmentBeyondAnOpenSpinesEndIsDropped) {
    // The wedge runs over x in [20, 30]; the spine covers x in [0, 10] and
    // is continued straight, so every section's law parameter lies beyond
    // the spine's end. The consistency check drops that segment; without
    // the check it is kept.
    const double o[3] = {20, 0, 0}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::MakePlane(o, ex, ey, 0.0, 10.0, 0.0, 10.0);
    HevKrRefPtr<KrxNurbsDiPar> b = fillet_test::MakePlane(o, ex, ez, 0.0, 10.0, 0.0, 10.0);
    HevKrRefPtr<KrxNurbsMonoForm> line = KrxTestCurves::Polynomial({0, 0.7, 0.4, 10, 0.7, 0.4}, 2);
    HevKrRefPtr<KrxWire> spine = WireOf(line.Get());
    KrxNurbsBlendLaw law(0.0, 10.0);
    const double n1[3] = {0, 0, 1}, n2[3] = {0, 1, 0};
    for (bool option : {true, false}) {
        auto f = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
        f->SetFirstSurface(a.Get(), fillet_test::KeepsSide(*a, 5, 5, n1) ? 1 : -1);
        f->SetSecondSurface(b.Get(), fillet_test::KeepsSide(*b, 5, 5, n2) ? 1 : -1);
        f->SetVariableRadius(&law, 1.0, 1.0);
        f->SetSpine(spine.Get(), 1);
        f->SetUseSpine(true);
        f->SetOption(option);
        f->SetTolerance(1e-5);
        const bool ok = f->Compute();
        if (option) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(f->GetSegmentCount(), 0);
        } else {
            ASSERT_TRUE(ok);
            ASSERT_EQ(f->GetSegmentCount(), 1);
            KrxInterpol* table = f->GetSegmentInterpol(0);
            for (int i = 0; i < table->GetCount(); ++i) {
                const double* row = table->GetRow(i);
                EXPECT_GT(row[4], 10.0) << i;
                EXPECT_NEAR(row[4], row[11], 1e-5) << i;
            }
        }
    }
}

TEST(KrxRadiusOrChordFilletLaw, UnusableLawGivesNoFillet) {
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::FirstHalfPlane(10.0, 10.0);
    HevKrRefPtr<KrxNurbsDiPar> b = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    HevKrRefPtr<KrxNurbsMonoForm> line = KrxTestCurves::Polynomial({0, 0.7, 0.4, 10, 0.7, 0.4}, 2);
    HevKrRefPtr<KrxWire> spine = WireOf(line.Get());
    KrxNurbsBlendLaw law(0.0, 10.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<double> values;
        bool withSpine;
    } cases[] = {
        {"values missing", {1.0}, true},
        {"no values", {}, true},
        {"zero value", {1.0, 0.0}, true},
        {"negative value", {-1.0, 2.0}, true},
        {"not a number", {1.0, nan}, true},
        {"no spine", {1.0, 2.0}, false},
    };
    const double n1[3] = {0, 0, 1}, n2[3] = {0, 1, 0};
    for (const Case& c : cases) {
        for (bool chord : {false, true}) {
            auto f = HevKrRefPtr<KrxRadiusOrChordFillet>::Adopt(new KrxRadiusOrChordFillet());
            f->SetFirstSurface(a.Get(), fillet_test::KeepsSide(*a, 5, 5, n1) ? 1 : -1);
            f->SetSecondSurface(b.Get(), fillet_test::KeepsSide(*b, 5, 5, n2) ? 1 : -1);
            if (chord) {
                f->SetVariableChord(&law, c.values);
            } else {
                f->SetVariableRadius(&law, c.values);
            }
            if (c.withSpine) {
                f->SetSpine(spine.Get(), 1);
            }
            EXPECT_FALSE(f->Compute()) << c.what << " " << chord;
            EXPECT_EQ(f->GetSegmentCount(), 0) << c.what;
            EXPECT_EQ(f->GetBoundaryCrossingCount(), 0) << c.what;
        }
    }
}
