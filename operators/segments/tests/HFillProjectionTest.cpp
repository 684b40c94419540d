// The fill's boundaries onto their supports: a boundary off its support
// face, with tangent continuity asked, is replaced by its projection onto
// that face; one that is an edge of the face, or asks only for position,
// is kept as given.
#include <gtest/gtest.h>

#include "operators/segments/tests/HFillTestSupport.h"

using namespace HFillTest;

namespace {

// The edges of a body, sampled at n + 1 evenly spaced parameters each.
std::vector<Krx3DPoint> Samples(const Obj& body, int n) {
    std::vector<Krx3DPoint> out;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    dynamic_cast<HevKrTopBody*>(body.Get())->GetEdges(edges);
    for (const auto& e : edges) {
        double a = 0, b = 0;
        e->GetDomain(a, b);
        for (int i = 0; i <= n; ++i) {
            Krx3DPoint p;
            e->Evaluate(a + (b - a) * i / n, p);
            out.push_back(p);
        }
    }
    return out;
}

// A bilinear patch through four corners, as a face body.
KrxNurbsDiPar Bilinear(const Krx3DPoint& c00, const Krx3DPoint& c10, const Krx3DPoint& c01, const Krx3DPoint& c11) {
    const std::vector<double> net = {c00[0], c00[1], c00[2], c01[0], c01[1], c01[2],
                                     c10[0], c10[1], c10[2], c11[0], c11[1], c11[2]};
    const KrxKnotVector k = PCurveTestSupport::Knots(2, {0, 1}, {2, 2});
    return KrxNurbsDiPar(net, k, k, 3, false);
}

TEST(HFillProjection, BoundaryOffItsSupportIsProjectedOntoIt) {
    // The plane z = 0 over [-20, 40] x [-20, 20]; the dome piece for a
    // curved support.
    const KrxNurbsDiPar plane =
        Bilinear(Krx3DPoint(-20, -20, 0), Krx3DPoint(40, -20, 0), Krx3DPoint(-20, 20, 0), Krx3DPoint(40, 20, 0));
    const DomeHole hole = MakeDomeHole();
    const KrxNurbsDiPar& dome = hole.neighbours[0];
    // A line across the dome piece, lifted 1.5 along z above it.
    const Krx3DPoint d0 = At(dome, 0.2, 0.5), d1 = At(dome, 0.8, 0.5);
    const struct {
        const char* name;
        const KrxNurbsDiPar* support;
        Krx3DPoint a, b;  // the boundary, a straight line
        bool footBelow;   // the projection runs straight below the line
    } cases[] = {
        {"line 1 above a plane", &plane, Krx3DPoint(0, 0, 1), Krx3DPoint(20, 5, 1), true},
        {"line 3 below a plane, slanted", &plane, Krx3DPoint(-5, 3, -3), Krx3DPoint(25, -4, -1), true},
        {"line over a curved support", &dome, Krx3DPoint(d0[0], d0[1], d0[2] + 1.5),
         Krx3DPoint(d1[0], d1[1], d1[2] + 1.5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Obj boundary = LineBody(c.a, c.b);
        Obj support = SurfaceBody(*c.support);
        auto fill = MakeFill({boundary}, {1}, {support});
        ASSERT_EQ(fill->GetInputs().size(), 1u);
        const Obj& projected = fill->GetInputs()[0];
        ASSERT_TRUE(projected);
        ASSERT_NE(projected.Get(), boundary.Get());
        // The support entry stays the given one.
        EXPECT_EQ(fill->GetSupports()[0].Get(), support.Get());
        const std::vector<Krx3DPoint> samples = Samples(projected, 40);
        ASSERT_FALSE(samples.empty());
        for (const Krx3DPoint& p : samples) {
            // On the support (the test's own closest point search).
            EXPECT_LT(ClosestPoint(*c.support, p), 1e-6);
            // A plane's normal projection of a line is the line's shadow
            // along z: the foot of each sample lies on the line's xy trace.
            if (c.footBelow) {
                const double t = ((p[0] - c.a[0]) * (c.b[0] - c.a[0]) + (p[1] - c.a[1]) * (c.b[1] - c.a[1])) /
                                 ((c.b[0] - c.a[0]) * (c.b[0] - c.a[0]) + (c.b[1] - c.a[1]) * (c.b[1] - c.a[1]));
                EXPECT_GT(t, -1e-6);
                EXPECT_LT(t, 1 + 1e-6);
                EXPECT_NEAR(p[0], c.a[0] + t * (c.b[0] - c.a[0]), 1e-6);
                EXPECT_NEAR(p[1], c.a[1] + t * (c.b[1] - c.a[1]), 1e-6);
            }
        }
        if (c.footBelow) {
            // The projection spans the whole line: its ends lie below the
            // line's ends.
            const Krx3DPoint below[2] = {Krx3DPoint(c.a[0], c.a[1], 0), Krx3DPoint(c.b[0], c.b[1], 0)};
            for (const Krx3DPoint& q : below) {
                double nearest = 1e300;
                for (const Krx3DPoint& p : samples) nearest = std::min(nearest, p.DistanceTo(q));
                EXPECT_LT(nearest, 1e-6);
            }
        }
    }
}

TEST(HFillProjection, QuadLiftedOffItsPlaneIsFilledInThePlane) {
    // Four sides lifted 1 above the plane z = 0, which supports each side
    // with tangent continuity: the sides come down onto the plane first,
    // so the patch is the plane's quadrilateral (z = 0 everywhere, area of
    // the quadrilateral A B C D by the shoelace formula).
    const KrxNurbsDiPar plane =
        Bilinear(Krx3DPoint(-20, -20, 0), Krx3DPoint(40, -20, 0), Krx3DPoint(-20, 20, 0), Krx3DPoint(40, 20, 0));
    const Krx3DVector up(0, 0, 1);
    Handles supports(4, SurfaceBody(plane));
    auto fill = MakeFill(QuadBoundary(kA + up, kB + up, kC + up, kD + up), {1, 1, 1, 1}, supports);
    fill->SetTolerances(0.001, 0.00872664626, 0.1, 0.1);
    ASSERT_EQ(fill->Run(), 0);
    HevKrRefPtr<KrxNurbsDiPar> patch = ResultSurface(*fill);
    ASSERT_TRUE(patch);
    double u0, u1, v0, v1;
    patch->GetDomain(u0, u1, v0, v1);
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const Krx3DPoint p = At(*patch, u0 + (u1 - u0) * i / 10, v0 + (v1 - v0) * j / 10);
            EXPECT_NEAR(p[2], 0.0, 1e-6) << i << " " << j;
        }
    }
    // The patch's corners are the quadrilateral's corners on the plane.
    const Krx3DPoint corners[4] = {At(*patch, u0, v0), At(*patch, u1, v0), At(*patch, u1, v1), At(*patch, u0, v1)};
    for (const Krx3DPoint& q : {kA, kB, kC, kD}) {
        double nearest = 1e300;
        for (const Krx3DPoint& p : corners) nearest = std::min(nearest, p.DistanceTo(q));
        EXPECT_LT(nearest, 1e-3);
    }
}

TEST(HFillProjection, BoundaryKeptWhenOnItsSupportOrAskingOnlyPosition) {
    const DomeHole hole = MakeDomeHole();
    const Obj& support = hole.supports[0];
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    dynamic_cast<HevKrTopBody*>(support.Get())->GetEdges(edges);
    ASSERT_FALSE(edges.empty());
    const Obj ownEdge(
        GetBoundTopFactory(nullptr)->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(edges[0].Get()), 1));
    const Krx3DPoint d0 = At(hole.neighbours[0], 0.2, 0.5), d1 = At(hole.neighbours[0], 0.8, 0.5);
    const Obj lifted = LineBody(Krx3DPoint(d0[0], d0[1], d0[2] + 2), Krx3DPoint(d1[0], d1[1], d1[2] + 2));
    const struct {
        const char* name;
        Obj boundary;
        int continuity;
    } cases[] = {
        {"an edge of the support, tangent", ownEdge, 1},
        {"an edge of the support, curvature", ownEdge, 2},
        {"off the support, position only", lifted, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto fill = MakeFill({c.boundary}, {c.continuity}, {support});
        ASSERT_EQ(fill->GetInputs().size(), 1u);
        EXPECT_EQ(fill->GetInputs()[0].Get(), c.boundary.Get());
    }
    // The same lifted line with tangent continuity is projected.
    auto fill = MakeFill({lifted}, {1}, {support});
    EXPECT_NE(fill->GetInputs()[0].Get(), lifted.Get());
}

}  // namespace
