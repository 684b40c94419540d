// Cross-section functions of the held-curve fillets: closed-form sections
// (a held line against a plane, two held lines in a right-angle corner),
// analytic Jacobians and the tangent and curvature of the solution curve
// against differences, classification, point comparison, failures.
#include "kernel/fillets/KrxHoldCurveFunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/fillets/tests/FilletTestSupports.h"

namespace {

using SurfaceRef = HevKrRefPtr<KrxNurbsDiPar>;
using PCurveRef = HevKrRefPtr<KrxNurbsPCurve>;

// A 2-D Bezier curve through the given (u, v) control points on [0, 1],
// held on the surface.
// The plane z = 0: (u, v) -> (u, v, 0) over [0, 10]^2.
SurfaceRef Floor() { return fillet_test::FirstHalfPlane(10.0, 10.0); }
// The plane y = 0: (u, v) -> (u, 0, v) over [0, 10]^2.
SurfaceRef Wall() { return fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0); }

void Bounds(KrxFilletSnapperFunc& f) {
    f.SetFirstBounds(0, 10, 0, 10, -10, 20, -10, 20);
    f.SetSecondBounds(0, 10, 0, 10, -10, 20, -10, 20);
}

// The hold-curve function with the held line y = p on the floor (normal +z)
// against the wall (normal +y), the held curve first or second.
struct HoldCurveFuncHeldLine {
    SurfaceRef floor = Floor();
    SurfaceRef wall = Wall();
    PCurveRef line;
    HevKrRefPtr<KrxFilletSnapperFunc> f = KrxFilletSnapperFunc::Create(2);
    HoldCurveFuncHeldLine(double p, bool heldFirst) : line(fillet_test::CurveOn(floor.Get(), {0.0, p, 10.0, p})) {
        if (heldFirst) {
            f->SetFirstHoldCurve(line.Get(), fillet_test::Keep(*floor, 0, 0, 1));
            f->SetSecondSurface(wall.Get(), fillet_test::Keep(*wall, 0, 1, 0));
        } else {
            f->SetFirstSurface(wall.Get(), fillet_test::Keep(*wall, 0, 1, 0));
            f->SetSecondHoldCurve(line.Get(), fillet_test::Keep(*floor, 0, 0, 1));
        }
        Bounds(*f);
        f->CreateSnappingSolver(false);
        f->SetTolerance(1e-6);
    }
};

// Differences of the residuals against the analytic Jacobian of the
// snapping solver.
void ExpectSolverJacobian(KrxFilletSnapperFunc& f, const double* x, int n, double h, double tol) {
    KrxFullMatrix j(3, n);
    f.Evaluate(x, &j, nullptr, nullptr, nullptr, nullptr, nullptr);
    const int m = j.GetRowCount();
    for (int c = 0; c < n; ++c) {
        std::vector<double> xp(x, x + n), xm(x, x + n), fp(4), fm(4);
        xp[c] += h;
        xm[c] -= h;
        f.EvaluateResiduals(xp.data(), fp.data());
        f.EvaluateResiduals(xm.data(), fm.data());
        for (int r = 0; r < m; ++r) {
            const double fd = (fp[r] - fm[r]) / (2 * h);
            EXPECT_NEAR(j.Get(r, c), fd, tol * (1 + std::fabs(fd))) << r << " " << c;
        }
    }
}

// At a snapped point x of n unknowns (values v per level): the residuals stay
// 0 along the tangent to second order with the curvature, the middle curve
// runs at unit speed with M'' normal to M', and the data's derivatives
// match differences of the data along the curve.
void ExpectCurveJet(KrxFilletSnapperFunc& f, const double* x, int n, int v, bool fullResiduals, double h,
                    double tol) {
    std::vector<double> tangent(n), curvature(n), data(v - n), d1(v - n), d2(v - n);
    f.Evaluate(x, nullptr, tangent.data(), curvature.data(), data.data(), d1.data(), d2.data());
    auto at = [&](double s) {
        std::vector<double> y(n);
        for (int k = 0; k < n; ++k) {
            y[k] = x[k] + s * tangent[k] + 0.5 * s * s * curvature[k];
        }
        return y;
    };
    auto residuals = [&](const std::vector<double>& y) {
        std::vector<double> r(4, 0.0);
        if (fullResiduals) {
            f.EvaluateResidualsFull(y.data(), r.data());
        } else {
            f.EvaluateResiduals(y.data(), r.data());
        }
        return r;
    };
    auto values = [&](const std::vector<double>& y) {
        std::vector<double> out(v - n);
        f.Evaluate(y.data(), nullptr, nullptr, nullptr, out.data(), nullptr, nullptr);
        return out;
    };
    const std::vector<double> r0 = residuals(at(0.0)), rp = residuals(at(h)), rm = residuals(at(-h));
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(r0[i], 0.0, 1e-8) << i;
        // First and second derivative of the residuals along the curve.
        EXPECT_NEAR((rp[i] - rm[i]) / (2 * h), 0.0, tol) << i;
        EXPECT_NEAR((rp[i] + rm[i] - 2 * r0[i]) / (h * h), 0.0, tol) << i;
    }
    const std::vector<double> vp = values(at(h)), vm = values(at(-h));
    for (int i = 0; i < v - n; ++i) {
        EXPECT_NEAR((vp[i] - vm[i]) / (2 * h), d1[i], tol) << "first derivative of value " << n + i;
        EXPECT_NEAR((vp[i] + vm[i] - 2 * data[i]) / (h * h), d2[i], tol) << "second derivative of value " << n + i;
    }
    double Mp[3], Ms[3];
    for (int i = 0; i < 3; ++i) {
        Mp[i] = 0.5 * (d1[i] + d1[3 + i]);
        Ms[i] = 0.5 * (d2[i] + d2[3 + i]);
    }
    EXPECT_NEAR(std::sqrt(Mp[0] * Mp[0] + Mp[1] * Mp[1] + Mp[2] * Mp[2]), 1.0, 1e-12);
    EXPECT_NEAR(Mp[0] * Ms[0] + Mp[1] * Ms[1] + Mp[2] * Ms[2], 0.0, 1e-9);
}

}  // namespace

TEST(KrxHoldCurveFunc, HeldLineAgainstAPlane) {
    // The held line y = 5 on the floor against the wall: r = 5,
    // P2 = (x, 0, 5), C = (x, 5, 5), and the middle curve runs along
    // n1 x n2 at unit speed.
    for (bool heldFirst : {true, false}) {
        HoldCurveFuncHeldLine h(5.0, heldFirst);
        EXPECT_EQ(h.f->GetKind(), 2);
        EXPECT_EQ(h.f->GetValueCount(), 13);
        EXPECT_EQ(h.f->GetUnknownCount(), 3);
        for (double t : {0.0, 0.3, 0.85}) {
            // Start away from the section; the snap moves only (u, v).
            double values[13], d1[13], d2[13];
            if (heldFirst) {
                values[0] = t, values[1] = 10 * t + 0.7, values[2] = 3.9;
            } else {
                values[0] = 10 * t - 0.4, values[1] = 6.2, values[2] = t;
            }
            ASSERT_TRUE(h.f->SnapAndEvaluate(values, d1, d2)) << t;
            EXPECT_EQ(values[heldFirst ? 0 : 2], t);
            EXPECT_TRUE(h.f->IsSnapped());
            const double x = 10 * t;
            const double* P1 = values + 3;
            const double* P2 = values + 6;
            const double* C = values + 9;
            const double held[3] = {x, 5, 0}, free[3] = {x, 0, 5}, centre[3] = {x, 5, 5};
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR((heldFirst ? P1 : P2)[i], held[i], 1e-9);
                EXPECT_NEAR((heldFirst ? P2 : P1)[i], free[i], 1e-9);
                EXPECT_NEAR(C[i], centre[i], 1e-9);
            }
            EXPECT_NEAR(values[12], 5.0, 1e-9);
            EXPECT_NEAR(h.f->GetLengthScale(), 5.0, 1e-9);
            // n1 x n2 is -x with the floor first, +x with the wall first.
            const double direction = heldFirst ? -1.0 : 1.0;
            EXPECT_NEAR(d1[3], direction, 1e-9);
            EXPECT_NEAR(d1[6], direction, 1e-9);
            EXPECT_NEAR(d1[9], direction, 1e-9);
            EXPECT_NEAR(d1[12], 0.0, 1e-9);
            for (int i = 3; i < 13; ++i) {
                EXPECT_NEAR(d2[i], 0.0, 1e-9) << i;
            }
        }
    }
}

TEST(KrxHoldCurveFunc, TraceKeepsTheClosedForm) {
    HoldCurveFuncHeldLine h(5.0, true);
    h.f->SetTolerance(1e-5);
    KrxInterpol table;
    const double start[3] = {0.5, 5.0, 5.0};
    ASSERT_TRUE(table.TraceFunction(*h.f, 2.0, start, 20, 10));
    ASSERT_GT(table.GetCount(), 3);
    bool beforeStart = false, afterEnd = false;
    for (int i = 0; i < table.GetCount(); ++i) {
        const double* row = table.GetRow(i);
        const double x = row[3];
        EXPECT_NEAR(row[4], 5.0, 1e-9);
        EXPECT_NEAR(row[5], 0.0, 1e-9);
        EXPECT_NEAR(row[6], x, 1e-8);
        EXPECT_NEAR(row[7], 0.0, 1e-9);
        EXPECT_NEAR(row[8], 5.0, 1e-8);
        EXPECT_NEAR(row[9], x, 1e-8);
        EXPECT_NEAR(row[10], 5.0, 1e-8);
        EXPECT_NEAR(row[11], 5.0, 1e-8);
        EXPECT_NEAR(row[12], 5.0, 1e-8);
        beforeStart = beforeStart || x < 0.0;
        afterEnd = afterEnd || x > 10.0;
    }
    // The trace leaves the supports at both ends of the held line.
    EXPECT_TRUE(beforeStart);
    EXPECT_TRUE(afterEnd);
}

TEST(KrxHoldCurveFunc, HeldLineInTheCornerFails) {
    // The held line y = 0 lies on the wall: the only section has radius 0.
    HoldCurveFuncHeldLine h(0.0, true);
    double values[13] = {0.5, 4.0, 1.0}, d1[13], d2[13];
    EXPECT_FALSE(h.f->SnapAndEvaluate(values, d1, d2));
    EXPECT_FALSE(h.f->IsSnapped());
    EXPECT_EQ(h.f->ClassifyPoint(values), 3);
    // The evaluation at the corner itself finds no section either.
    h.f->CreateSnappingSolver(false);
    const double corner[3] = {0.5, 5.0, 0.0};
    double data[10];
    h.f->Evaluate(corner, nullptr, nullptr, nullptr, data, nullptr, nullptr);
    EXPECT_EQ(h.f->GetLastSnapCode(), 0);
}

TEST(KrxHoldCurveFunc, ParallelNormalsAndMissingSupportsRaise) {
    // Held on the floor against a parallel floor: the normals coincide.
    SurfaceRef floor = Floor();
    const double o[3] = {0, 0, 3}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    SurfaceRef ceiling = fillet_test::MakePlane(o, du, dv, 0, 10, 0, 10);
    PCurveRef line = fillet_test::CurveOn(floor.Get(), {0.0, 5.0, 10.0, 5.0});
    HevKrRefPtr<KrxFilletSnapperFunc> f = KrxFilletSnapperFunc::Create(2);
    f->SetFirstHoldCurve(line.Get(), fillet_test::Keep(*floor, 0, 0, 1));
    f->SetSecondSurface(ceiling.Get(), fillet_test::Keep(*ceiling, 0, 0, 1));
    Bounds(*f);
    f->CreateSnappingSolver(false);
    double values[13] = {0.5, 5, 5}, d1[13], d2[13], r[3];
    EXPECT_THROW(f->SnapAndEvaluate(values, d1, d2), HevKrException);
    EXPECT_THROW(f->EvaluateResidualsFull(values, r), HevKrException);
    // Only a curve: no free surface.
    HevKrRefPtr<KrxFilletSnapperFunc> g = KrxFilletSnapperFunc::Create(2);
    g->SetFirstHoldCurve(line.Get(), true);
    g->CreateSnappingSolver(false);
    EXPECT_THROW(g->EvaluateResidualsFull(values, r), HevKrException);
    HevKrRefPtr<KrxFilletSnapperFunc> two = KrxFilletSnapperFunc::Create(3);
    two->SetFirstHoldCurve(line.Get(), true);
    two->CreateSnappingSolver(false);
    double x[4] = {0.5, 0.5, 1, 1}, f4[4];
    EXPECT_THROW(two->EvaluateResiduals(x, f4), HevKrException);
}

TEST(KrxHoldCurveFunc, SettersKeepOneSurfaceAndOneCurveOnOppositeSides) {
    SurfaceRef floor = Floor(), wall = Wall();
    PCurveRef line = fillet_test::CurveOn(floor.Get(), {0.0, 5.0, 10.0, 5.0});
    const bool up = fillet_test::Keep(*floor, 0, 0, 1), out = fillet_test::Keep(*wall, 0, 1, 0);
    KrxHoldCurveFunc f;
    f.SetFirstSurface(wall.Get(), out);
    f.SetSecondHoldCurve(line.Get(), up);
    EXPECT_FALSE(f.IsHeldFirst());
    // The held curve moves to the first side: the first surface goes.
    f.SetFirstHoldCurve(line.Get(), up);
    EXPECT_TRUE(f.IsHeldFirst());
    f.SetSecondSurface(wall.Get(), out);
    Bounds(f);
    f.CreateSnappingSolver(false);
    double values[13] = {0.4, 3.0, 4.0}, d1[13], d2[13];
    ASSERT_TRUE(f.SnapAndEvaluate(values, d1, d2));
    EXPECT_NEAR(values[3], 4.0, 1e-9);  // the held point first
}

TEST(KrxHoldCurveFunc, JacobiansAndCurveDerivativesOnCurvedSupports) {
    SurfaceRef floor = Floor(), wall = fillet_test::WavyWall();
    PCurveRef curve = fillet_test::CurveOn(floor.Get(), {0.0, 4.0, 5.0, 7.0, 10.0, 5.0});
    for (bool projection : {false, true}) {
        for (bool heldFirst : {true, false}) {
            HevKrRefPtr<KrxFilletSnapperFunc> f = KrxFilletSnapperFunc::Create(2);
            if (heldFirst) {
                f->SetFirstHoldCurve(curve.Get(), fillet_test::Keep(*floor, 0, 0, 1));
                f->SetSecondSurface(wall.Get(), fillet_test::Keep(*wall, 0, 1, 0));
            } else {
                f->SetFirstSurface(wall.Get(), fillet_test::Keep(*wall, 0, 1, 0));
                f->SetSecondHoldCurve(curve.Get(), fillet_test::Keep(*floor, 0, 0, 1));
            }
            f->SetSpinePlaneProjection(projection);
            Bounds(*f);
            f->CreateSnappingSolver(false);
            for (double t : {0.25, 0.6}) {
                double x[3];
                if (heldFirst) {
                    x[0] = t, x[1] = 10 * t, x[2] = 5.0;
                } else {
                    x[0] = 10 * t, x[1] = 5.0, x[2] = t;
                }
                double* uv = heldFirst ? x + 1 : x;
                // The snapping solver's Jacobian at the held point of t,
                // away from the solution and at it.
                double r[3];
                f->EvaluateResidualsFull(x, r);
                ExpectSolverJacobian(*f, uv, 2, 1e-6, 1e-6);
                f->Snap(x);
                ASSERT_EQ(f->GetLastSnapCode(), 1) << projection << heldFirst << t;
                f->EvaluateResidualsFull(x, r);
                ExpectSolverJacobian(*f, uv, 2, 1e-6, 1e-6);
                ExpectCurveJet(*f, x, 3, 13, true, 1e-4, 2e-5);
            }
        }
    }
}

TEST(KrxHoldCurveFunc, SpinePlaneProjectionKeepsSectionsNormalToTheHeldCurve) {
    // The free plane tilts along the held line (normal (0.3, 1, 0)).
    SurfaceRef floor = Floor();
    const double len = std::sqrt(1.09);
    const double o[3] = {0, 0, 0}, du[3] = {1 / len, -0.3 / len, 0}, dv[3] = {0, 0, 1};
    SurfaceRef tilted = fillet_test::MakePlane(o, du, dv, -5, 15, 0, 10);
    PCurveRef line = fillet_test::CurveOn(floor.Get(), {0.0, 5.0, 10.0, 5.0});
    for (bool projection : {false, true}) {
        HevKrRefPtr<KrxFilletSnapperFunc> f = KrxFilletSnapperFunc::Create(2);
        f->SetFirstHoldCurve(line.Get(), fillet_test::Keep(*floor, 0, 0, 1));
        const double towards[3] = {0.3, 1, 0};
        f->SetSecondSurface(tilted.Get(), fillet_test::KeepsSide(*tilted, 5, 5, towards));
        f->SetSpinePlaneProjection(projection);
        f->SetFirstBounds(0, 10, 0, 10, -10, 20, -10, 20);
        f->SetSecondBounds(-5, 15, 0, 10, -25, 35, -10, 20);
        f->CreateSnappingSolver(false);
        double values[13] = {0.5, 5.0, 5.0}, d1[13], d2[13];
        ASSERT_TRUE(f->SnapAndEvaluate(values, d1, d2));
        const double gap = std::fabs(values[6] - values[3]);
        if (projection) {
            EXPECT_NEAR(gap, 0.0, 1e-9);
            EXPECT_NEAR(values[9], values[3], 1e-9);
        } else {
            EXPECT_GT(gap, 0.1);
        }
    }
}

TEST(KrxHoldCurveFunc, ClassificationTable) {
    HoldCurveFuncHeldLine h(5.0, true);
    double values[13] = {0.5, 5.0, 5.0}, d1[13], d2[13];
    ASSERT_TRUE(h.f->SnapAndEvaluate(values, d1, d2));
    struct Case {
        double t, u, v;
        int expected;
    } cases[] = {
        {0.5, 5, 5, 0},    // both inside
        {-0.2, 5, 5, 0},   // only the held contact outside
        {0.5, -3, 5, 0},   // only the free contact outside
        {-0.2, -3, 5, 1},  // both outside their domains
        {0.5, 5, 20, 0},   // on the extended bound counts as inside ...
        {0.5, 5, 20.5, 2}, // ... beyond it not
        {2.5, 5, 5, 2},    // the held contact beyond its extended domain (u = 25)
    };
    for (const Case& c : cases) {
        const double x[3] = {c.t, c.u, c.v};
        EXPECT_EQ(h.f->ClassifyPoint(x), c.expected) << c.t << " " << c.u << " " << c.v;
    }
}

TEST(KrxHoldCurveFunc, SamePointComparesEveryLevel) {
    HoldCurveFuncHeldLine h(5.0, true);
    h.f->SetTolerance(1e-3);
    std::vector<double> a(39, 0.0);
    for (int i = 0; i < 39; ++i) {
        a[i] = 0.1 * i;
    }
    std::vector<double> b = a;
    // The unknowns and the radius are not compared.
    b[0] += 1.0;
    b[12] += 1.0;
    EXPECT_TRUE(h.f->IsSamePoint(a.data(), b.data()));
    for (int level = 0; level < 3; ++level) {
        for (int block = 0; block < 3; ++block) {
            std::vector<double> c = a;
            c[level * 13 + 3 + 3 * block + 1] += 2e-3;
            EXPECT_FALSE(h.f->IsSamePoint(a.data(), c.data())) << level << " " << block;
            c[level * 13 + 3 + 3 * block + 1] = a[level * 13 + 3 + 3 * block + 1] + 0.5e-3;
            EXPECT_TRUE(h.f->IsSamePoint(a.data(), c.data())) << level << " " << block;
        }
    }
}

TEST(KrxHoldCurveFunc, StepLengthOnTheMiddleCurve) {
    HoldCurveFuncHeldLine h(5.0, true);
    std::vector<double> a(39, 0.0), b(39, 0.0);
    // Middle points (0, 2.5, 2.5) and (3, 2.5, 2.5), tangents along +x.
    for (std::vector<double>* p : {&a, &b}) {
        const double x = p == &a ? 0.0 : 3.0;
        (*p)[3] = x, (*p)[4] = 5, (*p)[5] = 0;
        (*p)[6] = x, (*p)[7] = 0, (*p)[8] = 5;
        (*p)[13 + 3] = 1, (*p)[13 + 6] = 1;
    }
    EXPECT_NEAR(h.f->GetStepLength(a.data(), b.data()), 3.0, 1e-12);
    EXPECT_NEAR(h.f->GetStepLength(b.data(), a.data()), -3.0, 1e-12);
    // Middle curves running against each other: no step.
    b[13 + 3] = -1, b[13 + 6] = -1;
    EXPECT_EQ(h.f->GetStepLength(a.data(), b.data()), 0.0);
}

// ---------------------------------------------------------------------------

namespace {

// Held lines y = p on the floor (normal +z) and z = q on the wall (normal
// +y).
struct TwoLines {
    SurfaceRef floor = Floor();
    SurfaceRef wall = Wall();
    PCurveRef first, second;
    HevKrRefPtr<KrxFilletSnapperFunc> f = KrxFilletSnapperFunc::Create(3);
    TwoLines(double p, double q)
        : first(fillet_test::CurveOn(floor.Get(), {0.0, p, 10.0, p})), second(fillet_test::CurveOn(wall.Get(), {0.0, q, 10.0, q})) {
        f->SetFirstHoldCurve(first.Get(), fillet_test::Keep(*floor, 0, 0, 1));
        f->SetSecondHoldCurve(second.Get(), fillet_test::Keep(*wall, 0, 1, 0));
        Bounds(*f);
    }
};

}  // namespace

TEST(KrxHold2CurvesFunc, TwoHeldLinesInACorner) {
    struct Case {
        double p, q;
    } cases[] = {{5, 5}, {2, 7}, {6, 1.5}};
    for (const Case& c : cases) {
        TwoLines w(c.p, c.q);
        w.f->CreateSnappingSolver(false);
        w.f->SetTolerance(1e-6);
        EXPECT_EQ(w.f->GetKind(), 3);
        EXPECT_EQ(w.f->GetValueCount(), 13);
        EXPECT_EQ(w.f->GetUnknownCount(), 4);
        double values[13] = {0.4, 0.43, 1.0, 1.0}, d1[13], d2[13];
        ASSERT_TRUE(w.f->SnapAndEvaluate(values, d1, d2));
        EXPECT_NEAR(values[2], c.q, 1e-9);  // a
        EXPECT_NEAR(values[3], c.p, 1e-9);  // b
        EXPECT_NEAR(values[0], values[1], 1e-9);
        const double x = 10 * values[0];
        EXPECT_NEAR(values[10], x, 1e-9);
        EXPECT_NEAR(values[11], c.p, 1e-9);
        EXPECT_NEAR(values[12], c.q, 1e-9);
        // Along n1 x n2 = -x at unit speed; a and b do not change.
        EXPECT_NEAR(d1[4], -1.0, 1e-9);
        EXPECT_NEAR(d1[7], -1.0, 1e-9);
        EXPECT_NEAR(d1[2], 0.0, 1e-9);
        EXPECT_NEAR(d1[3], 0.0, 1e-9);
        // A trace keeps the closed form on every row.
        KrxInterpol table;
        const double start[4] = {0.5, 0.5, c.q, c.p};
        ASSERT_TRUE(table.TraceFunction(*w.f, 2.0, start, 20, 10));
        ASSERT_GT(table.GetCount(), 3);
        for (int i = 0; i < table.GetCount(); ++i) {
            const double* row = table.GetRow(i);
            EXPECT_NEAR(row[2], c.q, 1e-8);
            EXPECT_NEAR(row[3], c.p, 1e-8);
            EXPECT_NEAR(row[11], c.p, 1e-8);
            EXPECT_NEAR(row[12], c.q, 1e-8);
            EXPECT_NEAR(row[10], row[4], 1e-8);
        }
    }
}

TEST(KrxHold2CurvesFunc, SpineAddsTheSpineParameter) {
    TwoLines w(3.0, 4.0);
    // A spine along the corner, slanted so that its normal planes are not
    // those of the held lines' direction alone.
    const double s0[3] = {-5, 1, 1}, s1[3] = {15, 2, 0.5};
    std::vector<double> cp(s0, s0 + 3);
    cp.insert(cp.end(), s1, s1 + 3);
    auto spineCurve = HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(cp, fillet_test::BezierKnots(2, 0.0, 1.0), 3, 1, false));
    KrxWire spine(spineCurve);
    w.f->SetSpine(&spine, 0);
    {
        // Without its parametrisation the spine gives no point.
        w.f->CreateSnappingSolver(false);
        const double x[5] = {0.4, 0.45, 4.0, 3.0, 9.0};
        double f4[4];
        EXPECT_THROW(w.f->EvaluateResiduals(x, f4), HevKrException);
    }
    spine.BuildFullParametrisation(false, false);
    w.f->CreateSnappingSolver(false);
    w.f->SetTolerance(1e-6);
    EXPECT_EQ(w.f->GetValueCount(), 14);
    EXPECT_EQ(w.f->GetUnknownCount(), 5);
    double values[14] = {0.4, 0.45, 4.0, 3.0, 9.0}, d1[14], d2[14];
    ASSERT_TRUE(w.f->SnapAndEvaluate(values, d1, d2));
    // The middle of the contacts lies in the spine's normal plane at w.
    double S[3], S1[3];
    spine.Evaluate(values[4], S, S1);
    double dot = 0.0;
    for (int i = 0; i < 3; ++i) {
        dot += S1[i] * (S[i] - 0.5 * (values[5 + i] + values[8 + i]));
    }
    EXPECT_NEAR(dot, 0.0, 1e-9);
    // The section (both contacts and the centre) lies in that plane too.
    for (int p = 0; p < 3; ++p) {
        double along = 0.0;
        for (int i = 0; i < 3; ++i) {
            along += S1[i] * (S[i] - values[5 + 3 * p + i]);
        }
        EXPECT_NEAR(along, 0.0, 1e-8) << p;
    }
    ExpectSolverJacobian(*w.f, values, 5, 1e-6, 1e-6);
    ExpectCurveJet(*w.f, values, 5, 14, false, 1e-4, 2e-5);
    // SetUseSpine's counterpart: switching the projection off drops w.
    w.f->SetSpinePlaneProjection(false);
    EXPECT_EQ(w.f->GetValueCount(), 13);
}

TEST(KrxHold2CurvesFunc, JacobiansAndCurveDerivativesOnCurvedSupports) {
    SurfaceRef floor = Floor(), wall = fillet_test::WavyWall();
    PCurveRef c1 = fillet_test::CurveOn(floor.Get(), {0.0, 4.0, 5.0, 7.0, 10.0, 5.0});
    PCurveRef c2 = fillet_test::CurveOn(wall.Get(), {0.0, 5.0, 5.0, 3.0, 10.0, 6.0});
    HevKrRefPtr<KrxFilletSnapperFunc> f = KrxFilletSnapperFunc::Create(3);
    f->SetFirstHoldCurve(c1.Get(), fillet_test::Keep(*floor, 0, 0, 1));
    f->SetSecondHoldCurve(c2.Get(), fillet_test::Keep(*wall, 0, 1, 0));
    Bounds(*f);
    f->CreateSnappingSolver(false);
    for (double t : {0.3, 0.55}) {
        double x[4] = {t, t + 0.03, 5.0, 5.0};
        ExpectSolverJacobian(*f, x, 4, 1e-6, 1e-6);
        f->Snap(x);
        ASSERT_EQ(f->GetLastSnapCode(), 1) << t;
        ExpectSolverJacobian(*f, x, 4, 1e-6, 1e-6);
        ExpectCurveJet(*f, x, 4, 13, false, 1e-4, 2e-5);
    }
}

TEST(KrxHold2CurvesFunc, SmallDistancesStopTheSnap) {
    TwoLines w(5.0, 5.0);
    w.f->CreateSnappingSolver(false);
    const double x[4] = {0.5, 0.5, 5.0, 1e-6};
    KrxFullMatrix j(3, 4);
    w.f->Evaluate(x, &j, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(w.f->IsStopRequested());
    // Held lines that would need a negative distance give no section.
    TwoLines behind(5.0, -2.0);
    behind.f->CreateSnappingSolver(false);
    double values[13] = {0.5, 0.5, 1.0, 1.0}, d1[13], d2[13];
    for (int i = 4; i < 13; ++i) {
        values[i] = -7.0;
    }
    EXPECT_FALSE(behind.f->SnapAndEvaluate(values, d1, d2));
    EXPECT_FALSE(behind.f->IsSnapped());
    EXPECT_EQ(behind.f->ClassifyPoint(values), 3);
    for (int i = 4; i < 13; ++i) {
        EXPECT_EQ(values[i], -7.0) << i;  // nothing written
    }
}

TEST(KrxHoldCurveFunc, BothTracerEntriesGiveTheSameTable) {
    SurfaceRef floor = Floor(), wall = fillet_test::WavyWall();
    PCurveRef curve = fillet_test::CurveOn(floor.Get(), {0.0, 4.0, 5.0, 7.0, 10.0, 5.0});
    for (int kind : {2, 3}) {
        HevKrRefPtr<KrxFilletSnapperFunc> f = KrxFilletSnapperFunc::Create(kind);
        PCurveRef other = fillet_test::CurveOn(wall.Get(), {0.0, 5.0, 5.0, 3.0, 10.0, 6.0});
        f->SetFirstHoldCurve(curve.Get(), fillet_test::Keep(*floor, 0, 0, 1));
        if (kind == 2) {
            f->SetSecondSurface(wall.Get(), fillet_test::Keep(*wall, 0, 1, 0));
        } else {
            f->SetSecondHoldCurve(other.Get(), fillet_test::Keep(*wall, 0, 1, 0));
        }
        Bounds(*f);
        f->CreateSnappingSolver(false);
        f->SetTolerance(1e-5);
        const double start[4] = {0.5, kind == 2 ? 5.0 : 0.5, 5.0, 5.0};
        KrxInterpol viaBase, viaFillet;
        ASSERT_TRUE(viaBase.TraceFunction(static_cast<KrxFunctionM1&>(*f), 1.0, start, 10, 5));
        ASSERT_TRUE(viaFillet.TraceFunction(static_cast<KrxFilletSnapperFunc&>(*f), 1.0, start, 10, 5));
        ASSERT_GT(viaBase.GetCount(), 3);
        ASSERT_EQ(viaBase.GetCount(), viaFillet.GetCount());
        for (int i = 0; i < viaBase.GetCount(); ++i) {
            EXPECT_EQ(viaBase.GetParameter(i), viaFillet.GetParameter(i));
            for (int k = 0; k < viaBase.GetRowLength(); ++k) {
                EXPECT_EQ(viaBase.GetRow(i)[k], viaFillet.GetRow(i)[k]) << kind << " " << i << " " << k;
            }
        }
    }
}
