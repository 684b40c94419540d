// Start grids of the fillet solvers and the end cross-section on a face
// boundary (the edge function).
#include "kernel/fillets/KrxFilletStartGrid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/fillets/KrxRadiusOrChordEdgeFunc.h"
#include "kernel/fillets/tests/FilletTestSupports.h"

// Checks the start grids that sample a surface into nodes, the finite differences and small
// bounded solves they use, and the edge function that refines a start into an exact section. The
// grids work in pairs: each is told its partner and the ball's radius or chord, then Build lays
// out the nodes with a density that depends on the partner's size. FindEdgeStart turns a boundary
// node of the partner into three unknowns, and KrxRadiusOrChordEdgeFunc::Solve converges from
// them. Simple planes and cylinders keep the expected numbers checkable by hand.
TEST(KrxFilletStartGrid, FlatRectangleExtentsAndGridSize) {
    const double o[3] = {0, 0, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    HevKrRefPtr<KrxNurbsDiPar> plane = fillet_test::MakePlane(o, du, dv, 0.0, 6.0, 0.0, 2.0);
    KrxFilletStartSurfGrid grid(plane.Get(), 1);
    EXPECT_NEAR(grid.GetUExtent(), 6.0, 1e-12);
    EXPECT_NEAR(grid.GetVExtent(), 2.0, 1e-12);
    EXPECT_NEAR(grid.GetCharacteristicSize(), 2.0, 1e-12);
    // The partner's size exceeds both extents: density 1, so 1 + 2/3 + 4.
    HevKrRefPtr<KrxNurbsDiPar> big = fillet_test::MakePlane(o, du, dv, 0.0, 50.0, 0.0, 50.0);
    KrxFilletStartSurfGrid partner(big.Get(), -1);
    grid.SetPartnerAsSecond(&partner);
    grid.Build();
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(grid.GetColumnCount(), 5);
    EXPECT_DOUBLE_EQ(grid.GetRowParameter(4), 6.0);
    double p[3], n[3];
    // Five rows over 6 and five columns over 2 give spacings of 1.5 and 0.5, so node (2, 3) lies
    // at x = 2 * 1.5 = 3 and y = 3 * 0.5 = 1.5.
    grid.GetNodePointNormal(2, 3, p, n);
    EXPECT_NEAR(p[0], 3.0, 1e-12);
    EXPECT_NEAR(p[1], 1.5, 1e-12);
    EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-12);
    // The big grid against a size of 2: density int(sqrt(2 * 50 / 2)) = 7.
    partner.SetPartnerAsFirst(&grid);
    partner.Build();
    EXPECT_EQ(partner.GetRowCount(), 7 + 0 + 4);
    // The reversed grid's normals point the other way.
    double q[3], m[3];
    partner.GetNodePointNormal(0, 0, q, m);
    // The plane's normal is constant, so node (0, 0) here may be compared with node (2, 3) of the
    // other grid; only the -1 passed to the constructor makes the sign differ.
    EXPECT_NEAR(m[2], -n[2], 1e-12);
}

TEST(KrxFilletStartGrid, NodeDerivativesAndBoxes) {
    // A parabolic cylinder z = x^2 / 4: differences over three nodes are
    // exact for it, also one-sided at the first and last columns.
    std::vector<double> net;
    // Quadratic Bezier in u for x in [0, 4]: z control 0, 0, 4.
    const double xs[3] = {0, 2, 4}, zs[3] = {0, 0, 4};
    // The net runs with u outside and v inside, three coordinates per point. The evenly spaced x
    // controls make x equal to u on [0, 4], so the derivative by u is exactly (1, 0, x / 2).
    for (int i = 0; i < 3; ++i) {
        for (double y : {0.0, 3.0}) {
            net.insert(net.end(), {xs[i], y, zs[i]});
        }
    }
    HevKrRefPtr<KrxNurbsDiPar> s = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, fillet_test::BezierKnots(3, 0.0, 4.0), fillet_test::BezierKnots(2, 0.0, 3.0), 3, false));
    KrxFilletStartSurfGrid grid(s.Get(), 1);
    grid.Build();
    const int rows = grid.GetRowCount();
    // The mirrored end parameters below read rows 4 and rows - 5, which exist only with at least
    // five rows.
    ASSERT_GE(rows, 5);
    for (int i : {0, 1, rows - 1}) {
        double p[3], px[3], n[3], nx[3], sp, sd, prev, node, next;
        grid.GetNodeDerivatives(i, 1, 0, p, px, n, nx, &sp, &sd, &prev, &node, &next);
        const double x = grid.GetRowParameter(i);
        EXPECT_NEAR(px[0], 1.0, 1e-12) << i;
        EXPECT_NEAR(px[2], x / 2, 1e-12) << i;
        EXPECT_EQ(sp, 0.0);
        EXPECT_DOUBLE_EQ(node, x);
        if (i == 0) {
            // The first row has no predecessor, so row 4 is reflected about it. With rows 0, 1, 2,
            // 3, 4 this would give -4, and the last row's next parameter would likewise be 2 * 4 -
            // 0 = 8.
            EXPECT_DOUBLE_EQ(prev, 2 * grid.GetRowParameter(0) - grid.GetRowParameter(4));
            EXPECT_DOUBLE_EQ(next, grid.GetRowParameter(1));
        } else if (i == rows - 1) {
            EXPECT_DOUBLE_EQ(prev, grid.GetRowParameter(rows - 2));
            EXPECT_DOUBLE_EQ(next, 2 * x - grid.GetRowParameter(rows - 5));
        }
    }
    double wp, wn;
    // The two arguments are signed offsets from the node. Weights exact for quadratics are -1.5
    // and 1/6 here: -0.375 + 1.0417 + 1.3333 = 2. The node's own weight is minus the sum of both,
    // so that constants differentiate to zero.
    KrxFilletStartSurfGrid::FiniteDifferenceWeights(-0.5, 1.5, &wp, &wn);
    // f = x^2 about 1: f(0.5) = 0.25, f(2.5) = 6.25, f(1) = 1: derivative 2.
    EXPECT_NEAR(wp * 0.25 + wn * 6.25 - (wp + wn) * 1.0, 2.0, 1e-12);
}

TEST(KrxFilletStartGrid, BoundedSolves) {
    const double c1[2] = {2, 0}, c2[2] = {0, 1};
    double x[2], raw[2];
    const double y[2] = {1, 0.5};
    // The vectors are the columns of the system x0 * c1 + x1 * c2 = y, so 2 * x0 = 1 and x1 = 0.5.
    // Both lie inside [-1, 1] and no bound acts.
    KrxFilletStartSurfGrid::SolveBoundedPair(c1, c2, -1, 1, -1, 1, y, x, raw);
    EXPECT_DOUBLE_EQ(x[0], 0.5);
    EXPECT_DOUBLE_EQ(x[1], 0.5);
    const double s1[2] = {1, 1}, s2[2] = {2, 2};
    // Parallel columns have no unique solution, so each unknown falls back to the middle of its
    // box: (0 + 1) / 2 = 0.5 and (2 + 4) / 2 = 3. The unbounded result is zeroed rather than left
    // undefined.
    KrxFilletStartSurfGrid::SolveBoundedPair(s1, s2, 0, 1, 2, 4, y, x, raw);
    EXPECT_DOUBLE_EQ(x[0], 0.5);
    EXPECT_DOUBLE_EQ(x[1], 3.0);
    EXPECT_EQ(raw[0], 0.0);
    // A solution outside the first box: clamped there, the second solved.
    const double y2[2] = {6, 0.5};
    // The raw output keeps the unbounded 6 / 2 = 3 while x holds the value clamped to 1, so a
    // caller can tell how far the bound cut in.
    KrxFilletStartSurfGrid::SolveBoundedPair(c1, c2, -1, 1, -1, 1, y2, x, raw);
    EXPECT_DOUBLE_EQ(raw[0], 3.0);
    EXPECT_DOUBLE_EQ(x[0], 1.0);
    EXPECT_DOUBLE_EQ(x[1], 0.5);
    // Triple: inside the boxes the plain solution; outside, bounded and
    // never worse than the box corner it is clamped towards.
    const double a[3] = {1, 0, 0}, b[3] = {0, 2, 0}, c[3] = {0, 0, 4};
    const double boxes[6] = {-1, 1, -1, 1, -1, 1};
    const double yy[3] = {0.5, 1.0, -2.0};
    double d[3];
    EXPECT_TRUE(KrxFilletStartSurfGrid::SolveBoundedTriple(a, b, c, boxes, yy, d));
    EXPECT_NEAR(d[0], 0.5, 1e-12);
    EXPECT_NEAR(d[1], 0.5, 1e-12);
    EXPECT_NEAR(d[2], -0.5, 1e-12);
    const double far[3] = {3.0, 1.0, 8.0};
    // The plain solution is (3, 0.5, 2). The columns are perpendicular, so clamping one unknown
    // does not shift the others, and the best bounded answer is simply (1, 0.5, 1).
    KrxFilletStartSurfGrid::SolveBoundedTriple(a, b, c, boxes, far, d);
    EXPECT_NEAR(d[0], 1.0, 1e-12);
    EXPECT_NEAR(d[1], 0.5, 1e-12);
    EXPECT_NEAR(d[2], 1.0, 1e-12);
    // Rank deficient: reported, and the answer stays finite.
    const double same[3] = {1, 0, 0};
    EXPECT_FALSE(KrxFilletStartSurfGrid::SolveBoundedTriple(a, same, c, boxes, yy, d));
    for (double v : d) {
        EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(KrxFilletStartGrid, EdgeStartsOnTwoPlanes) {
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::FirstHalfPlane(10.0, 10.0);
    HevKrRefPtr<KrxNurbsDiPar> b = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    const double n1[3] = {0, 0, 1}, n2[3] = {0, 1, 0};
    // KeepsSide decides the orientation from the wanted normal at (5, 5), so that both normals
    // point into the corner where the ball lies, whatever the natural normal of each patch.
    KrxFilletStartSurfGrid g1(a.Get(), fillet_test::KeepsSide(*a, 5, 5, n1) ? 1 : -1);
    KrxFilletStartSurfGrid g2(b.Get(), fillet_test::KeepsSide(*b, 5, 5, n2) ? 1 : -1);
    g1.SetPartnerAsSecond(&g2);
    g2.SetPartnerAsFirst(&g1);
    for (bool chord : {false, true}) {
        for (KrxFilletStartSurfGrid* g : {&g1, &g2}) {
            if (chord) {
                // At a right angle a ball of radius 2 touches the planes at (0, 2, 0) and (0, 0,
                // 2), which are 2 * sqrt(2) apart. This chord therefore describes the same
                // section, and both modes share the expectations below.
                g->SetChord(2.0 * std::sqrt(2.0));
            } else {
                g->SetRadius(2.0);
            }
        }
        g1.Build();
        g2.Build();
        // A node of the first grid on its u = 0 boundary, moving along v:
        // the start (v1, u2, v2) comes within a grid spacing (2.5) of the
        // section of radius 2 at x = 0.
        double x[3];
        ASSERT_TRUE(g2.FindEdgeStart(0, 2, true, x)) << chord;
        EXPECT_NEAR(x[0], 2.0, 2.5);
        EXPECT_NEAR(x[1], 0.0, 2.5);
        EXPECT_NEAR(x[2], 2.0, 2.5);
        // The edge function converges from it onto the exact section.
        KrxRadiusOrChordEdgeFunc edge(3);
        edge.SetFirstSurface(a.Get(), fillet_test::KeepsSide(*a, 5, 5, n1));
        edge.SetSecondSurface(b.Get(), fillet_test::KeepsSide(*b, 5, 5, n2));
        // The domains reach 10 beyond the patches on each side, so the iteration has room to step
        // outside while it converges.
        edge.SetFirstDomain(-10, 20, -10, 20);
        edge.SetSecondDomain(-10, 20, -10, 20);
        if (chord) {
            edge.SetChord(2.0 * std::sqrt(2.0));
        } else {
            edge.SetRadius(2.0);
        }
        // The flag fixes u, here at 0, and leaves v free between 0 and 10. The first unknown is
        // that v, the other two are u and v on the second surface.
        edge.SetFirstSurfaceEdge(true, 0.0, 0.0, 10.0);
        edge.iterationCounter = 0;
        ASSERT_EQ(edge.Solve(x), 1);
        EXPECT_NEAR(x[0], 2.0, 1e-7);
        EXPECT_NEAR(x[1], 0.0, 1e-7);
        EXPECT_NEAR(x[2], 2.0, 1e-7);
        // The midpoint of the contacts (0, 2, 0) and (0, 0, 2).
        const double* mid = edge.GetContactMidPoint();
        EXPECT_NEAR(mid[0], 0.0, 1e-7);
        EXPECT_NEAR(mid[1], 1.0, 1e-7);
        EXPECT_NEAR(mid[2], 1.0, 1e-7);
    }
    // Sizes that no ball can have: no start.
    g1.SetRadius(1e-5);
    g2.SetRadius(1e-5);
    double x[3];
    EXPECT_FALSE(g2.FindEdgeStart(0, 2, true, x));
}

// The contacts of a ball differ by radius * (n2 - n1). Equal normals make that zero for every
// radius, so no radius yields a chord of 1 and the search has to refuse instead of dividing by
// zero.
TEST(KrxFilletStartGrid, EqualNormalsInChordModeGiveNoStart) {
    const double o1[3] = {0, 0, 0}, o2[3] = {0, 0, 1}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::MakePlane(o1, du, dv, 0, 10, 0, 10);
    HevKrRefPtr<KrxNurbsDiPar> b = fillet_test::MakePlane(o2, du, dv, 0, 10, 0, 10);
    KrxFilletStartSurfGrid g1(a.Get(), 1), g2(b.Get(), 1);
    g1.SetPartnerAsSecond(&g2);
    g2.SetPartnerAsFirst(&g1);
    g1.SetChord(1.0);
    g2.SetChord(1.0);
    g1.Build();
    g2.Build();
    double x[3];
    EXPECT_FALSE(g2.FindEdgeStart(0, 1, true, x));
}

// Runs both size modes with the edge on either surface and with either parameter fixed, since each
// combination takes its derivatives from different terms. Rows of the matrix are residuals and
// columns are unknowns.
TEST(KrxRadiusOrChordEdgeFunc, JacobianAgreesWithCentralDifferences) {
    HevKrRefPtr<KrxNurbsDiPar> cylinder = fillet_test::QuarterCylinder(3.0, 6.0);
    const double o[3] = {-10, -10, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    HevKrRefPtr<KrxNurbsDiPar> plane = fillet_test::MakePlane(o, du, dv, 0.0, 20.0, 0.0, 20.0);
    for (bool chord : {false, true}) {
        for (bool onSecond : {false, true}) {
            for (bool alongU : {false, true}) {
                KrxRadiusOrChordEdgeFunc edge(3);
                edge.SetFirstSurface(plane.Get(), true);
                edge.SetSecondSurface(cylinder.Get(), false);
                if (chord) {
                    edge.SetChord(1.0);
                } else {
                    edge.SetRadius(0.7);
                }
                if (onSecond) {
                    edge.SetSecondSurfaceEdge(alongU, alongU ? 0.0 : 0.5, 0.0, 1.0);
                } else {
                    edge.SetFirstSurfaceEdge(alongU, 10.0, 0.0, 20.0);
                }
                const double x[3] = {13.1, 12.4, onSecond ? 0.9 : 0.35};
                KrxFullMatrix j(3, 3);
                edge.ComputeJacobian(x, j);
                const double h = 1e-6;
                for (int c = 0; c < 3; ++c) {
                    double xp[3] = {x[0], x[1], x[2]}, xm[3] = {x[0], x[1], x[2]}, fp[3], fm[3];
                    xp[c] += h;
                    xm[c] -= h;
                    edge.Evaluate(xp, fp);
                    edge.Evaluate(xm, fm);
                    for (int r = 0; r < 3; ++r) {
                        EXPECT_NEAR(j.Get(r, c), (fp[r] - fm[r]) / (2 * h), 1e-6) << chord << onSecond << alongU;
                    }
                }
                double f[3];
                // The last difference step left the function evaluated at a shifted x[2].
                // Evaluating at x again is needed because the edge parameter is compared exactly;
                // it is the third unknown for an edge on the second surface and the first
                // otherwise.
                edge.Evaluate(x, f);
                EXPECT_EQ(edge.GetEdgeParameterIndex(), onSecond ? 2 : 0);
                EXPECT_EQ(edge.GetEdgeParameter(), onSecond ? x[2] : x[0]);
            }
        }
    }
}

// IsDone judges the most recently evaluated point together with iterationCounter, so each check
// first evaluates and then sets the counter by hand. The allowed overshoot shrinks tenfold per
// iteration, which tolerates early detours but not late ones.
TEST(KrxRadiusOrChordEdgeFunc, StopsWhenWanderingOrSlow) {
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::FirstHalfPlane(10.0, 10.0);
    HevKrRefPtr<KrxNurbsDiPar> b = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    KrxRadiusOrChordEdgeFunc edge(3);
    const double n1[3] = {0, 0, 1}, n2[3] = {0, 1, 0};
    edge.SetFirstSurface(a.Get(), fillet_test::KeepsSide(*a, 5, 5, n1));
    edge.SetSecondSurface(b.Get(), fillet_test::KeepsSide(*b, 5, 5, n2));
    edge.SetFirstDomain(0, 10, 0, 10);
    edge.SetSecondDomain(0, 10, 0, 10);
    edge.SetRadius(1.0);
    edge.SetFirstSurfaceEdge(true, 0.0, 0.0, 10.0);
    double f[3];
    // Edge parameter 12: 2 beyond the range of 10.
    const double x[3] = {12.0, 0.0, 1.0};
    edge.Evaluate(x, f);
    // Counter 1: margin 10 * 0.1 * 10 = 10, inside; counter 3: 0.1, out.
    edge.iterationCounter = 1;
    EXPECT_FALSE(edge.IsDone());
    edge.iterationCounter = 3;
    EXPECT_TRUE(edge.IsDone());
    const double inside[3] = {1.0, 0.0, 1.0};
    // This point is the exact section for radius 1, with contacts (0, 1, 0) and (0, 0, 1). IsDone
    // still answers false for it at counter 12, so it signals giving up and not convergence.
    edge.Evaluate(inside, f);
    // Inside and converging: only the iteration limit stops it.
    edge.iterationCounter = 12;
    EXPECT_FALSE(edge.IsDone());
    edge.iterationCounter = 13;
    EXPECT_TRUE(edge.IsDone());
}
