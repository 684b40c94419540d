// The end cross-section function with the size along a law: two half planes
// at a right angle, a spine running along their common edge, and a radius
// (or chord) growing linearly along it.
#include "kernel/fillets/KrxRadiusOrChordEdgeFunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "testing/KrxTestCurves.h"

namespace {

struct LawEdge {
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::FirstHalfPlane(10.0, 10.0);
    HevKrRefPtr<KrxNurbsDiPar> b = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    HevKrRefPtr<KrxWire> spine;
    KrxNurbsBlendLaw law{0.0, 10.0};
    KrxRadiusOrChordEdgeFunc edge{4};
    const double values[2] = {1.0, 2.0};

    // mode 0: normals' plane, 1: spine tangent plane, 2: the same with the
    // normals projected into the spine's normal plane.
    LawEdge(bool chord, int mode, bool curved) {
        curve = curved ? KrxTestCurves::Polynomial({0, 0.7, 0.4, 5, 1.6, -0.3, 10, 0.5, 0.9}, 3)
                       : KrxTestCurves::Polynomial({0, 0.7, 0.4, 10, 0.7, 0.4}, 2);
        spine = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(std::vector<KrxCurve*>{curve.Get()}));
        spine->BuildFullParametrisation(false, false);
        const double n1[3] = {0, 0, 1}, n2[3] = {0, 1, 0};
        edge.SetFirstSurface(a.Get(), fillet_test::KeepsSide(*a, 5, 5, n1));
        edge.SetSecondSurface(b.Get(), fillet_test::KeepsSide(*b, 5, 5, n2));
        edge.SetFirstDomain(-5, 15, -5, 15);
        edge.SetSecondDomain(-5, 15, -5, 15);
        if (chord) {
            edge.SetVariableChord(&law, values);
        } else {
            edge.SetVariableRadius(&law, values);
        }
        edge.SetSpine(spine.Get(), mode >= 1);
        edge.SetSpinePlaneProjection(mode == 2);
    }
};

}  // namespace

TEST(KrxRadiusOrChordEdgeFunc, LawJacobianAgreesWithCentralDifferences) {
    const double points[3][4] = {{1.2, 3.1, 1.4, 3.3}, {0.8, 5.6, 1.7, 5.2}, {2.1, 6.9, 1.1, 7.4}};
    for (bool chord : {false, true}) {
        for (int mode : {0, 1, 2}) {
            for (bool firstEdge : {true, false}) {
                LawEdge w(chord, mode, true);
                if (firstEdge) {
                    w.edge.SetFirstSurfaceEdge(true, 3.0, 0.0, 10.0);
                } else {
                    w.edge.SetSecondSurfaceEdge(false, 1.5, 0.0, 10.0);
                }
                for (const auto& p : points) {
                    double x[4] = {p[0], p[1], p[2], p[3]};
                    KrxFullMatrix j(4, 4);
                    w.edge.ComputeJacobian(x, j);
                    const double h = 1e-6;
                    for (int k = 0; k < 4; ++k) {
                        double xp[4], xm[4], fp[4], fm[4];
                        std::copy(x, x + 4, xp);
                        std::copy(x, x + 4, xm);
                        xp[k] += h;
                        xm[k] -= h;
                        w.edge.Evaluate(xp, fp);
                        w.edge.Evaluate(xm, fm);
                        for (int r = 0; r < 4; ++r) {
                            const double fd = (fp[r] - fm[r]) / (2 * h);
                            EXPECT_NEAR(j.Get(r, k), fd, 1e-5 * (1.0 + std::fabs(fd)))
                                << chord << " mode " << mode << " first " << firstEdge << " row " << r << " col "
                                << k;
                        }
                    }
                }
            }
        }
    }
}

TEST(KrxRadiusOrChordEdgeFunc, LawSolveReachesTheSectionOfTheLaw) {
    // Straight spine along x: the section at the fixed u = x0 has the size
    // of the law at s = x0; radius r(s) = 1 + s / 10, or the chord c(s)
    // giving r = c / sqrt(2) at a right angle.
    for (bool chord : {false, true}) {
        for (int mode : {0, 1, 2}) {
            for (double x0 : {0.0, 3.0, 7.5}) {
                LawEdge w(chord, mode, false);
                w.edge.SetFirstSurfaceEdge(true, x0, 0.0, 10.0);
                double x[4] = {1.0, x0 + 0.4, 1.6, x0 - 0.3};
                w.edge.iterationCounter = 0;
                ASSERT_EQ(w.edge.Solve(x), 1) << chord << mode << x0;
                const double size = 1.0 + x0 / 10.0;
                const double r = chord ? size / std::sqrt(2.0) : size;
                EXPECT_NEAR(x[0], r, 1e-7);
                EXPECT_NEAR(x[1], x0, 1e-7);
                EXPECT_NEAR(x[2], r, 1e-7);
                EXPECT_NEAR(x[3], x0, 1e-7);
                EXPECT_NEAR(w.edge.GetRadius(), r, 1e-7);
                const double* mid = w.edge.GetContactMidPoint();
                EXPECT_NEAR(mid[0], x0, 1e-7);
                EXPECT_NEAR(mid[1], r / 2, 1e-7);
                EXPECT_NEAR(mid[2], r / 2, 1e-7);
            }
        }
    }
}

// The Jacobian asked right after the residuals at the same parameters (as the
// solve asks it) is the one a fresh function computes there, to the bit, and
// agrees with central differences; asked at other parameters, after the
// residuals elsewhere or after a surface was changed, it is computed afresh.
// On a rational quarter cylinder against a wavy biquadratic wall, a constant
// radius and a chord, the boundary on either surface, and with the size along
// a law (the normals projected into the spine's plane too).
TEST(KrxRadiusOrChordEdgeFunc, JacobianAfterTheResidualsEqualsAFreshOne) {
    const HevKrRefPtr<KrxNurbsDiPar> cylinder = fillet_test::QuarterCylinder(4.0, 10.0);
    const HevKrRefPtr<KrxNurbsDiPar> wall = fillet_test::WavyWall();
    const HevKrRefPtr<KrxNurbsDiPar> plane = fillet_test::FirstHalfPlane(10.0, 10.0);
    const auto configure = [&](KrxRadiusOrChordEdgeFunc& f, KrxNurbsDiPar* first, bool chord, bool firstEdge) {
        f.SetFirstSurface(first, true);
        f.SetSecondSurface(wall.Get(), false);
        f.SetFirstDomain(0, 1, 0, 10);
        f.SetSecondDomain(0, 10, 0, 10);
        if (chord) {
            f.SetChord(1.5);
        } else {
            f.SetRadius(1.2);
        }
        if (firstEdge) {
            f.SetFirstSurfaceEdge(true, 0.3, 0.0, 10.0);
        } else {
            f.SetSecondSurfaceEdge(false, 4.0, 0.0, 10.0);
        }
    };
    const auto same = [](const KrxFullMatrix& a, const KrxFullMatrix& b) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                if (!(a.Get(r, c) == b.Get(r, c))) return false;
            }
        }
        return true;
    };
    const double points[3][3] = {{2.0, 0.4, 3.0}, {6.5, 0.7, 7.2}, {0.35, 5.1, 2.4}};
    for (bool chord : {false, true}) {
        for (bool firstEdge : {true, false}) {
            SCOPED_TRACE(testing::Message() << "chord " << chord << ", boundary on the first " << firstEdge);
            KrxRadiusOrChordEdgeFunc used(3);
            configure(used, cylinder.Get(), chord, firstEdge);
            for (int k = 0; k < 3; ++k) {
                // The free parameters: (v1, u2, v2) with u1 fixed, or (u1, v1, u2).
                double x[3] = {points[k][0], points[k][1], points[k][2]};
                if (firstEdge) {
                    x[0] = 2.0 + k;
                } else {
                    x[0] = 0.2 + 0.3 * k;
                }
                KrxRadiusOrChordEdgeFunc fresh(3);
                configure(fresh, cylinder.Get(), chord, firstEdge);
                KrxFullMatrix expected(3, 3), got(3, 3);
                fresh.ComputeJacobian(x, expected);
                double f[3];
                used.Evaluate(x, f);
                used.ComputeJacobian(x, got);
                EXPECT_TRUE(same(got, expected)) << "point " << k;
                const double h = 1e-6;
                for (int c = 0; c < 3; ++c) {
                    double xp[3], xm[3], fp[3], fm[3];
                    std::copy(x, x + 3, xp);
                    std::copy(x, x + 3, xm);
                    xp[c] += h;
                    xm[c] -= h;
                    fresh.Evaluate(xp, fp);
                    fresh.Evaluate(xm, fm);
                    for (int r = 0; r < 3; ++r) {
                        const double fd = (fp[r] - fm[r]) / (2 * h);
                        EXPECT_NEAR(got.Get(r, c), fd, 1e-5 * (1.0 + std::fabs(fd))) << "row " << r << " col " << c;
                    }
                }
                // The residuals elsewhere, then the Jacobian here.
                double y[3] = {x[0], x[1] + 0.25, x[2] - 0.5};
                used.Evaluate(y, f);
                used.ComputeJacobian(x, got);
                EXPECT_TRUE(same(got, expected)) << "point " << k << " after another point";
                // The first surface replaced between the residuals and the Jacobian.
                used.Evaluate(x, f);
                used.SetFirstSurface(plane.Get(), true);
                if (firstEdge) {
                    used.SetFirstSurfaceEdge(true, 0.3, 0.0, 10.0);
                } else {
                    used.SetSecondSurfaceEdge(false, 4.0, 0.0, 10.0);
                }
                KrxRadiusOrChordEdgeFunc onPlane(3);
                configure(onPlane, plane.Get(), chord, firstEdge);
                KrxFullMatrix planeExpected(3, 3);
                onPlane.ComputeJacobian(x, planeExpected);
                used.ComputeJacobian(x, got);
                EXPECT_TRUE(same(got, planeExpected)) << "point " << k << " after the surface changed";
                configure(used, cylinder.Get(), chord, firstEdge);
            }
        }
    }
    // Along a law, with the normals projected into the spine's plane as well.
    for (int mode : {0, 2}) {
        LawEdge used(false, mode, true), fresh(false, mode, true);
        used.edge.SetFirstSurfaceEdge(true, 3.0, 0.0, 10.0);
        fresh.edge.SetFirstSurfaceEdge(true, 3.0, 0.0, 10.0);
        double x[4] = {3.1, 1.4, 3.3, 3.0};
        KrxFullMatrix expected(4, 4), got(4, 4);
        fresh.edge.ComputeJacobian(x, expected);
        double f[4];
        used.edge.Evaluate(x, f);
        used.edge.ComputeJacobian(x, got);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) EXPECT_EQ(got.Get(r, c), expected.Get(r, c)) << "mode " << mode;
        }
    }
}
