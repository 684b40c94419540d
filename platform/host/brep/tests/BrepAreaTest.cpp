// Areas and centroids of trimmed faces against closed forms and independent quadrature.
#include "platform/host/brep/tests/BrepTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Gauss-Legendre nodes and weights on [0, 1] from Newton's method on P_n.
void GaussLegendre01(int n, std::vector<double>& x, std::vector<double>& w)
{
    x.assign(static_cast<size_t>(n), 0.0);
    w.assign(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        // This guess falls close to the i-th root, counting down from 1, so each Newton run
        // settles on its own root. With n = 40 and i = 0 it starts at about 0.9983.
        double z = std::cos(ON_PI * (i + 0.75) / (n + 0.5)), dp = 0.0;
        for (int it = 0; it < 100; ++it) {
            // Three-term recurrence: after the loop p1 holds P_n(z) and p0 holds P_{n-1}(z), the
            // two values the derivative formula below needs.
            double p0 = 1.0, p1 = z;
            for (int k = 2; k <= n; ++k) {
                const double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            // The division is sound because the roots of P_n lie strictly inside (-1, 1), so z * z
            // - 1 does not vanish there.
            dp = n * (z * p1 - p0) / (z * z - 1.0);
            const double dz = p1 / dp;
            z -= dz;
            if (std::fabs(dz) < 1e-16) break;
        }
        // Maps [-1, 1] onto [0, 1]. The roots come in descending order, so 1 - z makes the nodes
        // ascend. The interval is half as long, so the weight is half the usual 2 / ((1 - z^2)
        // P_n'^2) and the weights sum to 1.
        x[static_cast<size_t>(i)] = 0.5 * (1.0 - z);
        w[static_cast<size_t>(i)] = 1.0 / ((1.0 - z * z) * dp * dp);
    }
}

// Integral of g over the disk of radius r at (cu, cv) in (u, v): Gauss in the radius,
// the trapezoid rule (spectral for periodic integrands) in the angle.
double DiskIntegral(const std::function<double(double, double)>& g, double cu, double cv, double r)
{
    std::vector<double> x, w;
    GaussLegendre01(40, x, w);
    const int na = 160;
    double sum = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double rho = r * x[i];
        double ring = 0.0;
        // The angle 2 pi is left out because it repeats k = 0; on a closed ring all samples weigh
        // the same.
        for (int k = 0; k < na; ++k) {
            const double a = 2.0 * ON_PI * k / na;
            ring += g(cu + rho * std::cos(a), cv + rho * std::sin(a));
        }
        // rho is the Jacobian of polar coordinates, and the r in the return value scales the
        // radial nodes from [0, 1] to [0, r]. For g = 1 the sum is r * 2 pi * r * 1/2 = pi r^2.
        sum += w[i] * rho * ring * (2.0 * ON_PI / na);
    }
    return sum * r;
}

// Tensor-product Gauss rule over the unit square, 40 by 40 points. It gives a whole patch's area
// only if the patch's domain is [0, 1] in both directions.
double SquareIntegral(const std::function<double(double, double)>& g)
{
    std::vector<double> x, w;
    GaussLegendre01(40, x, w);
    double sum = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
        for (size_t j = 0; j < x.size(); ++j) sum += w[i] * w[j] * g(x[i], x[j]);
    return sum;
}

// A face on srf whose outer loop is a circle in (u, v) (or, with hole, the untrimmed
// face with that circle as a hole), its edges made from the trims.
std::unique_ptr<ON_Brep> DiskFace(const ON_Surface& srf, double cu, double cv, double r, bool hole)
{
    auto b = std::make_unique<ON_Brep>();
    ON_BrepFace* f = nullptr;
    if (hole) {
        f = b->NewFace(srf);
    } else {
        // Adds a face with no loops, so that the circle can become its outer loop. The brep owns
        // its surfaces, hence the duplicate.
        f = &b->NewFace(b->AddSurface(srf.Duplicate()));
    }
    if (!f) return nullptr;
    ON_BrepLoop& loop = b->NewLoop(hole ? ON_BrepLoop::inner : ON_BrepLoop::outer, *f);
    ON_Curve* c2 = new ON_ArcCurve(ON_Circle(ON_3dPoint(cu, cv, 0.0), r));
    // The circle runs counter-clockwise, as an outer loop must; a hole has to run clockwise in (u,
    // v).
    if (hole) c2->Reverse();
    c2->ChangeDimension(2);
    const int c2i = b->AddTrimCurve(c2);
    const ON_3dPoint uv = c2->PointAtStart();
    ON_BrepVertex& v = b->NewVertex(srf.PointAt(uv.x, uv.y), 0.0);
    // A placeholder with both ends at the one vertex. It only gives the trim an edge to refer to,
    // until RebuildEdges puts the surface's image of the circle in its place.
    ON_NurbsCurve* guess = new ON_NurbsCurve(3, false, 2, 2);
    guess->SetKnot(0, 0.0);
    guess->SetKnot(1, 1.0);
    guess->SetCV(0, v.Point());
    guess->SetCV(1, v.Point());
    ON_BrepEdge& e = b->NewEdge(v, v, b->AddEdgeCurve(guess));
    b->NewTrim(e, false, loop, c2i);
    // The edge tolerance of 1e-8 is well below the 1e-6 relative tolerance of the area checks.
    if (!b->RebuildEdges(*f, 1e-8, true, true)) return nullptr;
    return b;
}

}  // namespace

TEST(BrepArea, SquareWithCircularHoleMatchesClosedForm)
{
    struct Case {
        double a, r, cx, cy;
    };
    // Each hole stays inside its square, as the closed form needs: the last reaches x = 1.2 + 1.0
    // = 2.2 of 3.
    const Case cases[] = {{2.0, 0.5, 0.0, 0.0}, {1.0, 0.9, 0.0, 0.0}, {3.0, 1.0, 1.2, -0.7}};
    for (const Case& c : cases) {
        ON_Brep b;
        const int si = b.AddSurface(brep_test::WorldPlane(-c.a, c.a, -c.a, c.a));
        b.NewFace(si);
        ON_SimpleArray<ON_Curve*> outer = brep_test::Polygon({{-c.a, -c.a}, {c.a, -c.a}, {c.a, c.a}, {-c.a, c.a}});
        ON_SimpleArray<ON_Curve*> inner;
        inner.Append(brep_test::Circle(c.cx, c.cy, c.r));
        ASSERT_TRUE(b.NewPlanarFaceLoop(0, ON_BrepLoop::outer, outer));
        ASSERT_TRUE(b.NewPlanarFaceLoop(0, ON_BrepLoop::inner, inner));
        // NewPlanarFaceLoop duplicated the curves, so the test still has to delete its own.
        brep_test::DeleteCurves(outer);
        brep_test::DeleteCurves(inner);
        ON_MassProperties mp;
        ASSERT_TRUE(b.m_F[0].AreaMassProperties(mp));
        const double side = 2.0 * c.a, hole = ON_PI * c.r * c.r;
        const double area = side * side - hole;
        EXPECT_NEAR(mp.Area(), area, 1e-6 * area);
        // Centroid: the square's minus the hole's, weighted by area.
        ASSERT_TRUE(mp.m_bValidCentroid);
        // The square is centred on the origin and adds no moment. For the last case the area is 36
        // - pi = 32.858, so the centroid is near (-0.1147, 0.0669), away from the hole.
        EXPECT_NEAR(mp.m_x0, -hole * c.cx / area, 1e-6 * c.a);
        EXPECT_NEAR(mp.m_y0, -hole * c.cy / area, 1e-6 * c.a);
        EXPECT_NEAR(mp.m_z0, 0.0, 1e-12);
    }
}

// A disk trimmed out of a bilinear (saddle) patch, against the area element written out
// from the bilinear form.
TEST(BrepArea, DiskOnBilinearPatchMatchesIndependentIntegral)
{
    const ON_3dPoint P00(0, 0, 0), P10(2, 0, 0.3), P01(0, 1.5, -0.2), P11(2.2, 1.7, 1.4);
    std::unique_ptr<ON_NurbsSurface> s(brep_test::MakeSurface(2, 2, 2, 2, [&](int i, int j) {
        return i == 0 ? (j == 0 ? P00 : P01) : (j == 0 ? P10 : P11);
    }));
    auto g = [&](double u, double v) {
        const ON_3dVector Su = (P10 - P00) * (1 - v) + (P11 - P01) * v;
        const ON_3dVector Sv = (P01 - P00) * (1 - u) + (P11 - P10) * u;
        return ON_CrossProduct(Su, Sv).Length();
    };
    for (bool hole : {false, true}) {
        SCOPED_TRACE(hole ? "hole" : "disk");
        // The circle covers u from 0.10 to 0.80 and v from 0.20 to 0.90, inside the unit square,
        // so the hole's case may subtract the whole disk. DiskIntegral below must get the same
        // centre and radius.
        auto b = DiskFace(*s, 0.45, 0.55, 0.35, hole);
        ASSERT_TRUE(b);
        ON_TextLog log;
        EXPECT_TRUE(b->IsValid(&log)) << log.Text();
        const double disk = DiskIntegral(g, 0.45, 0.55, 0.35);
        const double expect = hole ? SquareIntegral(g) - disk : disk;
        ON_MassProperties mp;
        ASSERT_TRUE(b->m_F[0].AreaMassProperties(mp));
        EXPECT_NEAR(mp.Area(), expect, 1e-6 * expect);
    }
}

// The same on a curved bicubic patch, the area element from plain surface evaluation.
TEST(BrepArea, DiskOnCurvedPatchMatchesIndependentIntegral)
{
    // Four control points at order four make a single span each way, so no interior knot breaks
    // the smoothness that the Gauss rule relies on.
    std::unique_ptr<ON_NurbsSurface> s(brep_test::MakeSurface(4, 4, 4, 4, [](int i, int j) {
        return ON_3dPoint(i * 0.8 + 0.1 * j * j, j * 0.7 - 0.05 * i, 0.4 * std::cos(1.1 * i - 0.6 * j));
    }));
    auto g = [&](double u, double v) {
        ON_3dPoint P;
        ON_3dVector Su, Sv;
        s->Ev1Der(u, v, P, Su, Sv);
        return ON_CrossProduct(Su, Sv).Length();
    };
    for (bool hole : {false, true}) {
        SCOPED_TRACE(hole ? "hole" : "disk");
        auto b = DiskFace(*s, 0.5, 0.4, 0.3, hole);
        ASSERT_TRUE(b);
        const double disk = DiskIntegral(g, 0.5, 0.4, 0.3);
        const double expect = hole ? SquareIntegral(g) - disk : disk;
        ON_MassProperties mp;
        ASSERT_TRUE(b->m_F[0].AreaMassProperties(mp));
        EXPECT_NEAR(mp.Area(), expect, 1e-6 * expect);
    }
}

TEST(BrepArea, FaceWithoutLoopsOrSurfaceHasNoArea)
{
    ON_Brep b;
    // This face has a surface but no loop: it is not taken as untrimmed, and the call fails with
    // the area left at zero.
    b.NewFace(b.AddSurface(brep_test::WorldPlane(0, 1, 0, 1)));
    ON_MassProperties mp;
    EXPECT_FALSE(b.m_F[0].AreaMassProperties(mp));
    EXPECT_EQ(mp.Area(), 0.0);
    // A face outside any brep, with neither surface nor loops, must fail too.
    ON_BrepFace lone;
    EXPECT_FALSE(lone.AreaMassProperties(mp));
}
