// The radius-or-chord cross-section function on supports whose fillets are
// known in closed form: two half planes at 60, 90 and 120 degrees, and a
// plane with a cylinder standing on it.
#include "kernel/fillets/KrxRadiusOrChordFunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/fitting/KrxInterpol.h"

namespace {

double RadiusOrChordFuncDist(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Configures a function of kind 1 between two surfaces with wanted normal
// directions at given parameters, bounds widened by 0.5.
HevKrRefPtr<KrxRadiusOrChordFunc> MakeFunction(KrxNurbsDiPar& first, const double* uv1, const double* n1,
                                               KrxNurbsDiPar& second, const double* uv2, const double* n2,
                                               bool chord, double size) {
    HevKrRefPtr<KrxFilletSnapperFunc> base = KrxFilletSnapperFunc::Create(1);
    HevKrRefPtr<KrxRadiusOrChordFunc> f(static_cast<KrxRadiusOrChordFunc*>(base.Get()));
    f->SetFirstSurface(&first, fillet_test::KeepsSide(first, uv1[0], uv1[1], n1));
    f->SetSecondSurface(&second, fillet_test::KeepsSide(second, uv2[0], uv2[1], n2));
    double b[8];
    KrxFilletSnapperFunc::GetSurfaceFilletBounds(first, b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, 0.5);
    f->SetFirstBounds(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
    KrxFilletSnapperFunc::GetSurfaceFilletBounds(second, b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, 0.5);
    f->SetSecondBounds(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
    if (chord) {
        f->SetChord(size);
    } else {
        f->SetRadius(size);
    }
    f->CreateSnappingSolver(false);
    f->SetTolerance(1e-6);
    return f;
}

struct RadiusOrChordFuncWedge {
    double angle;
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::FirstHalfPlane(10.0, 10.0);
    HevKrRefPtr<KrxNurbsDiPar> b;
    explicit RadiusOrChordFuncWedge(double degrees) : angle(degrees * M_PI / 180.0), b(fillet_test::SecondHalfPlane(angle, 10.0, 10.0)) {}
    // Oriented normals: into the wedge.
    void Normals(double* n1, double* n2) const {
        n1[0] = 0, n1[1] = 0, n1[2] = 1;
        n2[0] = 0, n2[1] = std::sin(angle), n2[2] = -std::cos(angle);
    }
    // Distance of a point from each plane (signed into the wedge).
    double FromA(const double* p) const { return p[2]; }
    double FromB(const double* p) const { return std::sin(angle) * p[1] - std::cos(angle) * p[2]; }
    double FromEdge(const double* p) const { return std::hypot(p[1], p[2]); }
};

}  // namespace

TEST(KrxRadiusOrChordFunc, SnapsOntoTheClosedFormSectionOfTwoPlanes) {
    for (double degrees : {60.0, 90.0, 120.0}) {
        for (bool chordMode : {false, true}) {
            for (double size : {0.5, 2.0}) {
                RadiusOrChordFuncWedge w(degrees);
                double n1[3], n2[3];
                w.Normals(n1, n2);
                const double uv[2] = {5.0, 5.0};
                HevKrRefPtr<KrxRadiusOrChordFunc> f = MakeFunction(*w.a, uv, n1, *w.b, uv, n2, chordMode, size);
                // Radius of the section: the chord over |N1 - N2|.
                const double r = chordMode ? size / std::sqrt(2.0 * (1.0 + std::cos(w.angle))) : size;
                const double contact = r / std::tan(w.angle / 2.0);
                const int v = f->GetValueCount();
                ASSERT_EQ(v, chordMode ? 14 : 13);
                std::vector<double> row(3 * v, 0.0);
                row[0] = 4.0;
                row[1] = contact + 0.3;
                row[2] = 4.4;
                row[3] = contact - 0.2;
                ASSERT_TRUE(f->SnapAndEvaluate(row.data(), row.data() + v, row.data() + 2 * v));
                EXPECT_EQ(f->GetLastSnapCode(), 1);
                EXPECT_EQ(f->ClassifyPoint(row.data()), 0);
                const double* p1 = row.data() + 4;
                const double* p2 = row.data() + 7;
                const double* c = row.data() + 10;
                const double tol = 1e-7;
                EXPECT_NEAR(w.FromEdge(p1), contact, tol) << degrees;
                EXPECT_NEAR(w.FromEdge(p2), contact, tol) << degrees;
                EXPECT_NEAR(w.FromA(c), r, tol) << degrees;
                EXPECT_NEAR(w.FromB(c), r, tol) << degrees;
                EXPECT_NEAR(RadiusOrChordFuncDist(c, p1), r, tol);
                EXPECT_NEAR(RadiusOrChordFuncDist(c, p2), r, tol);
                // A section plane: both contacts and the centre at one x.
                EXPECT_NEAR(p1[0], p2[0], tol);
                EXPECT_NEAR(c[0], p1[0], tol);
                if (chordMode) {
                    EXPECT_NEAR(row[13], r, 1e-12);
                    EXPECT_NEAR(RadiusOrChordFuncDist(p1, p2), size, tol);
                }
                // Along the straight edge the rails run parallel at one
                // speed, and the middle curve at unit speed.
                double ratio[2];
                f->GetDirectionRatio(ratio);
                EXPECT_NEAR(ratio[0], 1.0, 1e-9);
                EXPECT_EQ(ratio[1], 0.0);
                const double* t1 = row.data() + v + 4;
                const double* t2 = row.data() + v + 7;
                EXPECT_NEAR(std::fabs(t1[0]), 1.0, 1e-9);
                EXPECT_NEAR(std::fabs(t2[0]), 1.0, 1e-9);
                EXPECT_NEAR(f->GetLengthScale(), chordMode ? size : r, 1e-12);
            }
        }
    }
}

namespace {

// Plane z = 0 and the quarter cylinder of radius R about z: the fillet
// around the base (outside) or, with the plane as a cap at z = h, around
// the rim (inside).
struct PlaneCylinder {
    double R = 3.0, h = 6.0;
    HevKrRefPtr<KrxNurbsDiPar> cylinder = fillet_test::QuarterCylinder(R, h);
    HevKrRefPtr<KrxNurbsDiPar> plane;
    bool rim;
    explicit PlaneCylinder(bool atRim) : rim(atRim) {
        const double o[3] = {-10, -10, atRim ? h : 0.0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
        plane = fillet_test::MakePlane(o, du, dv, 0.0, 20.0, 0.0, 20.0);
    }
    HevKrRefPtr<KrxRadiusOrChordFunc> Function(bool chord, double size) {
        const double uvc[2] = {0.5, 1.0};
        const double uvp[2] = {10.0, 10.0};
        // Cylinder normal at u = 0.5: the direction (1, 1, 0); outwards for
        // the base, inwards for the rim. The plane's: up, or down at the cap.
        const double out[3] = {std::sqrt(0.5), std::sqrt(0.5), 0.0};
        const double in[3] = {-out[0], -out[1], 0.0};
        const double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
        return MakeFunction(*plane, uvp, rim ? down : up, *cylinder, uvc, rim ? in : out, chord, size);
    }
    // Start values near the section at the angle phi of the cylinder.
    void Start(double r, double phi, double* x) const {
        const double rho = rim ? R - r : R + r;
        x[0] = rho * std::cos(phi) + 10.0 + 0.05;
        x[1] = rho * std::sin(phi) + 10.0 - 0.04;
        // Roughly the arc's parameter at phi (the snap corrects it).
        x[2] = phi / (M_PI / 2);
        x[3] = rim ? h - r + 0.03 : r - 0.02;
    }
};

}  // namespace

TEST(KrxRadiusOrChordFunc, PlaneAndCylinderSectionsTouchBothAtTheRadius) {
    for (bool rim : {false, true}) {
        for (double r : {0.4, 1.2}) {
            PlaneCylinder pc(rim);
            HevKrRefPtr<KrxRadiusOrChordFunc> f = pc.Function(false, r);
            const int v = f->GetValueCount();
            std::vector<double> row(3 * v, 0.0);
            pc.Start(r, M_PI / 4, row.data());
            ASSERT_TRUE(f->SnapAndEvaluate(row.data(), row.data() + v, row.data() + 2 * v)) << rim;
            const double* p1 = row.data() + 4;
            const double* p2 = row.data() + 7;
            const double* c = row.data() + 10;
            const double rho = rim ? pc.R - r : pc.R + r;
            EXPECT_NEAR(std::hypot(c[0], c[1]), rho, 1e-7) << rim << " " << r;
            EXPECT_NEAR(c[2], rim ? pc.h - r : r, 1e-7);
            EXPECT_NEAR(RadiusOrChordFuncDist(c, p1), r, 1e-7);
            EXPECT_NEAR(RadiusOrChordFuncDist(c, p2), r, 1e-7);
            EXPECT_NEAR(std::hypot(p2[0], p2[1]), pc.R, 1e-9);
            EXPECT_NEAR(p1[2], rim ? pc.h : 0.0, 1e-12);
        }
    }
}

TEST(KrxRadiusOrChordFunc, JacobianAgreesWithCentralDifferences) {
    for (bool chord : {false, true}) {
        for (bool rim : {false, true}) {
            PlaneCylinder pc(rim);
            HevKrRefPtr<KrxRadiusOrChordFunc> f = pc.Function(chord, 0.8);
            // A point off the solution curve, on a curved part.
            double x[4];
            pc.Start(0.8, 0.9, x);
            x[0] += 0.2;
            x[3] += 0.15;
            KrxFullMatrix j;
            f->Evaluate(x, &j, nullptr, nullptr, nullptr, nullptr, nullptr);
            ASSERT_EQ(j.GetRowCount(), 3);
            const double h = 1e-6;
            for (int c = 0; c < 4; ++c) {
                double xp[4], xm[4], fp[3], fm[3];
                std::copy(x, x + 4, xp);
                std::copy(x, x + 4, xm);
                xp[c] += h;
                xm[c] -= h;
                f->EvaluateResiduals(xp, fp);
                f->EvaluateResiduals(xm, fm);
                for (int r = 0; r < 3; ++r) {
                    EXPECT_NEAR(j.Get(r, c), (fp[r] - fm[r]) / (2 * h), 1e-6) << chord << rim << r << c;
                }
            }
        }
    }
}

TEST(KrxRadiusOrChordFunc, TangentAndCurvatureFollowTheSolutionCurve) {
    for (bool chord : {false, true}) {
        PlaneCylinder pc(false);
        HevKrRefPtr<KrxRadiusOrChordFunc> f = pc.Function(chord, 0.8);
        const int v = f->GetValueCount();
        std::vector<double> row(3 * v, 0.0);
        pc.Start(chord ? 0.8 / std::sqrt(2.0) : 0.8, 0.7, row.data());
        ASSERT_TRUE(f->SnapAndEvaluate(row.data(), row.data() + v, row.data() + 2 * v));
        // Neighbours on the curve at +-h along the tangent, snapped back.
        const double h = 1e-3;
        std::vector<double> plus(3 * v), minus(3 * v);
        for (int i = 0; i < 4; ++i) {
            plus[i] = row[i] + h * row[v + i];
            minus[i] = row[i] - h * row[v + i];
        }
        ASSERT_TRUE(f->SnapAndEvaluate(plus.data(), plus.data() + v, plus.data() + 2 * v));
        ASSERT_TRUE(f->SnapAndEvaluate(minus.data(), minus.data() + v, minus.data() + 2 * v));
        // The arc length between them on the middle curve, as measured.
        const double sp = f->GetStepLength(row.data(), plus.data());
        const double sm = f->GetStepLength(row.data(), minus.data());
        EXPECT_GT(sp, 0.0);
        EXPECT_LT(sm, 0.0);
        // Unit speed of the middle curve.
        double mid[3];
        for (int i = 0; i < 3; ++i) {
            mid[i] = (row[v + 4 + i] + row[v + 7 + i]) / 2;
        }
        EXPECT_NEAR(std::sqrt(mid[0] * mid[0] + mid[1] * mid[1] + mid[2] * mid[2]), 1.0, 1e-12);
        // Every value's first and second derivative against differences of
        // the snapped neighbours over their measured parameters.
        for (int k = 0; k < v; ++k) {
            const double d1 = (plus[k] - minus[k]) / (sp - sm);
            EXPECT_NEAR(row[v + k], d1, 2e-5) << chord << " d1 " << k;
            const double d2 = 2.0 * ((plus[k] - row[k]) / sp - (row[k] - minus[k]) / -sm) / (sp - sm);
            EXPECT_NEAR(row[2 * v + k], d2, 2e-3) << chord << " d2 " << k;
        }
    }
}

TEST(KrxRadiusOrChordFunc, ClassifiesAgainstTheRealAndExtendedDomains) {
    RadiusOrChordFuncWedge w(90.0);
    double n1[3], n2[3];
    w.Normals(n1, n2);
    const double uv[2] = {5.0, 5.0};
    HevKrRefPtr<KrxRadiusOrChordFunc> f = MakeFunction(*w.a, uv, n1, *w.b, uv, n2, false, 1.0);
    f->SetFirstBounds(0, 10, 0, 10, -1, 11, -1, 11);
    f->SetSecondBounds(0, 10, 0, 10, -2, 12, -2, 12);
    struct Case {
        double x[4];
        int want;
    } cases[] = {
        {{5, 5, 5, 5}, 0},        // both inside
        {{10.5, 5, 5, 5}, 0},     // first outside only
        {{5, 5, 5, -0.5}, 0},     // second outside only
        {{10.5, 5, 11.5, 5}, 1},  // both outside, inside the extended
        {{11.5, 5, 5, 5}, 2},     // first beyond its extended domain
        {{5, 5, 5, -2.5}, 2},     // second beyond its extended domain
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f->ClassifyPoint(c.x), c.want) << c.x[0] << " " << c.x[1] << " " << c.x[2] << " " << c.x[3];
    }
}

TEST(KrxRadiusOrChordFunc, CoincidentNormalsInChordModeDoNotSnap) {
    // Two parallel planes with the same oriented normal: no finite radius.
    const double o1[3] = {0, 0, 0}, o2[3] = {0, 0, 1}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::MakePlane(o1, du, dv, 0, 10, 0, 10);
    HevKrRefPtr<KrxNurbsDiPar> b = fillet_test::MakePlane(o2, du, dv, 0, 10, 0, 10);
    const double up[3] = {0, 0, 1};
    const double uv[2] = {5, 5};
    HevKrRefPtr<KrxRadiusOrChordFunc> f = MakeFunction(*a, uv, up, *b, uv, up, true, 1.0);
    std::vector<double> row(3 * 14, 0.0);
    row[0] = 5;
    row[1] = 5;
    row[2] = 5.2;
    row[3] = 4.9;
    EXPECT_FALSE(f->SnapAndEvaluate(row.data(), row.data() + 14, row.data() + 28));
    EXPECT_FALSE(f->IsSnapped());
    EXPECT_EQ(f->ClassifyPoint(row.data()), 3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(row[i]));
    }
}

TEST(KrxRadiusOrChordFunc, SamePointComparesRailsAndCentreOnEveryLevel) {
    RadiusOrChordFuncWedge w(90.0);
    double n1[3], n2[3];
    w.Normals(n1, n2);
    const double uv[2] = {5.0, 5.0};
    HevKrRefPtr<KrxRadiusOrChordFunc> f = MakeFunction(*w.a, uv, n1, *w.b, uv, n2, false, 1.0);
    f->SetTolerance(1e-3);
    std::vector<double> a(39, 0.0);
    for (int i = 0; i < 39; ++i) {
        a[i] = 0.1 * i;
    }
    EXPECT_TRUE(f->IsSamePoint(a.data(), a.data()));
    for (int level = 0; level < 3; ++level) {
        for (int k = 4; k < 13; ++k) {
            std::vector<double> b = a;
            b[13 * level + k] += 2e-3;
            EXPECT_FALSE(f->IsSamePoint(a.data(), b.data())) << level << " " << k;
            b[13 * level + k] = a[13 * level + k] + 0.5e-3;
            EXPECT_TRUE(f->IsSamePoint(a.data(), b.data())) << level << " " << k;
        }
        // The unknowns themselves are not compared.
        std::vector<double> b = a;
        b[13 * level] += 1.0;
        EXPECT_TRUE(f->IsSamePoint(a.data(), b.data()));
    }
}

TEST(KrxRadiusOrChordFunc, CountsEvaluationsWhileCounting) {
    RadiusOrChordFuncWedge w(90.0);
    double n1[3], n2[3];
    w.Normals(n1, n2);
    const double uv[2] = {5.0, 5.0};
    HevKrRefPtr<KrxRadiusOrChordFunc> f = MakeFunction(*w.a, uv, n1, *w.b, uv, n2, false, 1.0);
    double x[4] = {5, 1.2, 5, 0.9};
    f->StartCounting();
    double res[3];
    f->EvaluateResiduals(x, res);
    f->EvaluateResiduals(x, res);
    f->Evaluate(x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(f->GetResidualCount(), 2);
    // Reading a counter switches counting off.
    f->Evaluate(x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(f->GetEvaluationCount(), 1);
}

TEST(KrxRadiusOrChordFunc, MissingSupportRaisesTheKernelException) {
    HevKrRefPtr<KrxFilletSnapperFunc> f = KrxFilletSnapperFunc::Create(1);
    f->SetRadius(1.0);
    f->CreateSnappingSolver(false);
    double x[4] = {0, 0, 0, 0}, r[3];
    EXPECT_THROW(f->EvaluateResiduals(x, r), HevKrException);
}

TEST(KrxRadiusOrChordFunc, TraceAlongTheRightAngleEdge) {
    RadiusOrChordFuncWedge w(90.0);
    double n1[3], n2[3];
    w.Normals(n1, n2);
    const double uv[2] = {5.0, 5.0};
    const double r = 1.5;
    HevKrRefPtr<KrxRadiusOrChordFunc> f = MakeFunction(*w.a, uv, n1, *w.b, uv, n2, false, r);
    f->SetTolerance(1e-5);
    const double start[4] = {5.0, 1.7, 5.2, 1.4};
    KrxInterpol viaBase, viaFillet;
    ASSERT_TRUE(viaBase.TraceFunction(static_cast<KrxFunctionM1&>(*f), 1.0, start, 10, 5));
    ASSERT_TRUE(viaFillet.TraceFunction(static_cast<KrxFilletSnapperFunc&>(*f), 1.0, start, 10, 5));
    ASSERT_GT(viaBase.GetCount(), 3);
    ASSERT_EQ(viaBase.GetCount(), viaFillet.GetCount());
    const int len = viaBase.GetRowLength();
    ASSERT_EQ(len, viaFillet.GetRowLength());
    for (int i = 0; i < viaBase.GetCount(); ++i) {
        EXPECT_EQ(viaBase.GetParameter(i), viaFillet.GetParameter(i));
        for (int k = 0; k < len; ++k) {
            EXPECT_EQ(viaBase.GetRow(i)[k], viaFillet.GetRow(i)[k]) << i << " " << k;
        }
    }
    // Every row is a section of radius r; the table spans the whole edge
    // (the trace runs on into the extended domains).
    double low = 1e9, high = -1e9;
    for (int i = 0; i < viaBase.GetCount(); ++i) {
        const double* row = viaBase.GetRow(i);
        const double* c = row + 10;
        EXPECT_NEAR(w.FromEdge(row + 4), r, 1e-5) << i;
        EXPECT_NEAR(w.FromEdge(row + 7), r, 1e-5) << i;
        EXPECT_NEAR(w.FromA(c), r, 1e-5) << i;
        EXPECT_NEAR(w.FromB(c), r, 1e-5) << i;
        low = std::min(low, row[4]);
        high = std::max(high, row[4]);
        // The parameter is the arc length of the middle curve from the start.
        if (i > 0) {
            EXPECT_NEAR(std::fabs(viaBase.GetRow(i)[4] - viaBase.GetRow(i - 1)[4]),
                        viaBase.GetParameter(i) - viaBase.GetParameter(i - 1), 1e-6);
        }
    }
    EXPECT_LE(low, 0.0);
    EXPECT_GE(high, 10.0);
}
