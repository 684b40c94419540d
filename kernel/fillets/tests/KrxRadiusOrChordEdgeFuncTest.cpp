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
