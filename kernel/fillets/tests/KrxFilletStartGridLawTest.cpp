// Start grids with the size along a law on a spine: the spine polyline's
// nearest-parameter search, the spine parameter's derivative at a node, and
// edge starts that the four-unknown end section converges from.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxFilletStartGrid.h"
#include "kernel/fillets/KrxRadiusOrChordEdgeFunc.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "testing/KrxTestCurves.h"

namespace {

HevKrRefPtr<KrxWire> MakeSpine(HevKrRefPtr<KrxNurbsMonoForm>& keep, bool curved) {
    keep = curved ? KrxTestCurves::Polynomial({0, 0.7, 0.4, 5, 1.6, -0.3, 10, 0.5, 0.9}, 3)
                  : KrxTestCurves::Polynomial({0, 0.7, 0.4, 10, 0.7, 0.4}, 2);
    auto spine = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(std::vector<KrxCurve*>{keep.Get()}));
    spine->BuildFullParametrisation(false, false);
    return spine;
}

// Spine parameter of the nearest point of the spine to p: the nearest of
// dense samples, then Newton on (S(s) - p) . S'(s) = 0 kept on the spine.
double ExactFoot(KrxWire& spine, const double* p) {
    const double L = spine.GetEndParameter();
    double best = 0.0, bestD = 1e300;
    for (int k = 0; k <= 4000; ++k) {
        const double s = L * k / 4000.0;
        double q[3];
        spine.EvaluateSided(s, 1, q);
        const double d = (q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]);
        if (d < bestD) {
            bestD = d;
            best = s;
        }
    }
    for (int it = 0; it < 30; ++it) {
        double q[3], t[3], tt[3];
        spine.EvaluateSided(best, 1, q, t, tt);
        double f = 0.0, fd = 0.0;
        for (int c = 0; c < 3; ++c) {
            f += (q[c] - p[c]) * t[c];
            fd += t[c] * t[c] + (q[c] - p[c]) * tt[c];
        }
        best = std::min(std::max(best - f / fd, 0.0), L);
    }
    return best;
}

}  // namespace

TEST(KrxFilletStartGridLaw, SpineParameterOfPointAgreesWithTheNearestFoot) {
    HevKrRefPtr<KrxNurbsMonoForm> keep;
    HevKrRefPtr<KrxWire> spine = MakeSpine(keep, true);
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::FirstHalfPlane(10.0, 10.0);
    KrxNurbsBlendLaw law(0.0, spine->GetEndParameter());
    const double values[2] = {1.0, 2.0};
    KrxFilletStartSurfGrid grid(a.Get(), 1);
    grid.SetVariableRadius(&law, values);
    grid.SetSpine(spine.Get());
    grid.Build();
    grid.ComputeNodeSpineParameters();
    // Points scattered about the spine, including beyond its ends.
    const double L = spine->GetEndParameter();
    for (int k = 0; k < 40; ++k) {
        const double s = L * (k + 0.37) / 40.0;
        double q[3];
        spine->EvaluateSided(s, 1, q);
        const double p[3] = {q[0] + 0.3 * std::sin(3.1 * k), q[1] + 0.4 * std::cos(1.7 * k), q[2] + 0.2 * std::sin(k)};
        const double exact = ExactFoot(*spine, p);
        EXPECT_NEAR(grid.GetSpineParameterOfPoint(p), exact, 0.01 * L) << k;
    }
    const double before[3] = {-2.0, 0.7, 0.4};
    EXPECT_NEAR(grid.GetSpineParameterOfPoint(before), 0.0, 1e-12);
    // Every node carries the parameter of its own point.
    for (int i = 0; i < grid.GetRowCount(); i += 2) {
        for (int j = 0; j < grid.GetColumnCount(); j += 2) {
            double p[3], n[3];
            grid.GetNodePointNormal(i, j, p, n);
            EXPECT_DOUBLE_EQ(grid.GetNodeSpineParameter(i, j), grid.GetSpineParameterOfPoint(p));
        }
    }
}

TEST(KrxFilletStartGridLaw, NodeSpineDerivativeFollowsTheFoot) {
    HevKrRefPtr<KrxNurbsMonoForm> keep;
    HevKrRefPtr<KrxWire> spine = MakeSpine(keep, true);
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::FirstHalfPlane(10.0, 10.0);
    KrxNurbsBlendLaw law(0.0, spine->GetEndParameter());
    const double values[2] = {1.0, 2.0};
    KrxFilletStartSurfGrid grid(a.Get(), 1);
    grid.SetVariableRadius(&law, values);
    grid.SetSpine(spine.Get());
    grid.Build();
    // The plane is bilinear, so the node's point derivative is exact and
    // the spine derivative is that of the exact foot of S(u, v).
    for (int i = 1; i + 1 < grid.GetRowCount(); i += 2) {
        for (int j = 1; j + 1 < grid.GetColumnCount(); j += 3) {
            for (int dir : {0, 1}) {
                double p[3], px[3], n[3], nx[3], s, sx, prev, node, next;
                grid.GetNodeDerivatives(i, j, dir, p, px, n, nx, &s, &sx, &prev, &node, &next);
                const double h = 1e-4;
                const double pp[3] = {p[0] + h * px[0], p[1] + h * px[1], p[2] + h * px[2]};
                const double pm[3] = {p[0] - h * px[0], p[1] - h * px[1], p[2] - h * px[2]};
                // The node's own foot stands in for the polyline estimate;
                // their difference enters only through the curvature term.
                const double fd = (ExactFoot(*spine, pp) - ExactFoot(*spine, pm)) / (2 * h);
                EXPECT_NEAR(sx, fd, 0.02 * (1.0 + std::fabs(fd))) << i << " " << j << " " << dir;
            }
        }
    }
}

TEST(KrxFilletStartGridLaw, EdgeStartsSeedTheLawSection) {
    // Two half planes at a right angle, a straight spine along their common
    // edge, a radius (or chord) 1 + s / 10: every edge start converges onto
    // the section of the law at the node's x.
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::FirstHalfPlane(10.0, 10.0);
    HevKrRefPtr<KrxNurbsDiPar> b = fillet_test::SecondHalfPlane(M_PI / 2, 10.0, 10.0);
    HevKrRefPtr<KrxNurbsMonoForm> keep;
    HevKrRefPtr<KrxWire> spine = MakeSpine(keep, false);
    KrxNurbsBlendLaw law(0.0, 10.0);
    const double values[2] = {1.0, 2.0};
    const double n1[3] = {0, 0, 1}, n2[3] = {0, 1, 0};
    for (bool chord : {false, true}) {
        for (bool projection : {false, true}) {
            KrxFilletStartSurfGrid g1(a.Get(), fillet_test::KeepsSide(*a, 5, 5, n1) ? 1 : -1);
            KrxFilletStartSurfGrid g2(b.Get(), fillet_test::KeepsSide(*b, 5, 5, n2) ? 1 : -1);
            for (KrxFilletStartSurfGrid* g : {&g1, &g2}) {
                if (chord) {
                    g->SetVariableChord(&law, values);
                } else {
                    g->SetVariableRadius(&law, values);
                }
                g->SetSpine(spine.Get());
                g->SetSpinePlaneProjection(projection);
            }
            g1.SetPartnerAsSecond(&g2);
            g2.SetPartnerAsFirst(&g1);
            g1.Build();
            g2.Build();
            // Nodes of the first grid on its ends u = 0 and u = 10, moving
            // along v: the section there lies in the plane x = u.
            for (int end : {0, g1.GetRowCount() - 1}) {
                const double u0 = g1.GetRowParameter(end);
                int solved = 0;
                for (int j = 0; j < g1.GetColumnCount(); ++j) {
                    double x[4];
                    if (!g2.FindEdgeStart(end, j, true, x)) {
                        continue;
                    }
                    x[3] = g2.GetBestSpineParameter();
                    const double size = 1.0 + u0 / 10.0;
                    const double r = chord ? size / std::sqrt(2.0) : size;
                    if (std::fabs(g1.GetColumnParameter(j) - r) < 1.0) {
                        // The node next to the section's contact: its start's
                        // spine parameter within a grid spacing.
                        EXPECT_NEAR(x[3], u0, 2.5);
                    }
                    KrxRadiusOrChordEdgeFunc edge(4);
                    edge.SetFirstSurface(a.Get(), fillet_test::KeepsSide(*a, 5, 5, n1));
                    edge.SetSecondSurface(b.Get(), fillet_test::KeepsSide(*b, 5, 5, n2));
                    edge.SetFirstDomain(-5, 15, -5, 15);
                    edge.SetSecondDomain(-5, 15, -5, 15);
                    if (chord) {
                        edge.SetVariableChord(&law, values);
                    } else {
                        edge.SetVariableRadius(&law, values);
                    }
                    edge.SetSpine(spine.Get(), true);
                    edge.SetSpinePlaneProjection(projection);
                    // Unknowns (v1, u2, v2, s) with u1 fixed at the end.
                    edge.SetFirstSurfaceEdge(true, u0, 0.0, 10.0);
                    edge.iterationCounter = 0;
                    if (edge.Solve(x) != 1) {
                        continue;
                    }
                    ++solved;
                    EXPECT_NEAR(x[0], r, 1e-7);
                    EXPECT_NEAR(x[1], u0, 1e-7);
                    EXPECT_NEAR(x[2], r, 1e-7);
                    EXPECT_NEAR(x[3], u0, 1e-7);
                    EXPECT_NEAR(edge.GetRadius(), r, 1e-7);
                }
                EXPECT_GT(solved, 0) << chord << projection << end;
            }
        }
    }
}
