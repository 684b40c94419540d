// The four-sided fill's status codes over built inputs, and the run's rules
// that decide them: a planar quadrilateral of four lines gives a bilinear
// patch; pieces that do not join give 2 (8 with a mesh); three inputs give
// 5; a failing compute with the searches off gives 9; fewer than four side
// wires give 2 with no result.
#include <gtest/gtest.h>

#include <functional>

#include "operators/segments/tests/HFillTestSupport.h"

using namespace HFillTest;

namespace {


// Distance of p from the segment a b.
double SegmentDistance(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DPoint& b) {
    const Krx3DVector ab(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    const Krx3DVector ap(p[0] - a[0], p[1] - a[1], p[2] - a[2]);
    const double t = std::clamp(ab.Dot(ap) / ab.Dot(ab), 0.0, 1.0);
    const Krx3DPoint f(a[0] + t * ab[0], a[1] + t * ab[1], a[2] + t * ab[2]);
    return p.DistanceTo(f);
}

TEST(HFillStatus, PlanarQuadrilateralGivesBilinearPatch) {
    auto fill = MakeFill(QuadBoundary(kA, kB, kC, kD), {0, 0, 0, 0});
    EXPECT_EQ(fill->Run(), 0);
    EXPECT_EQ(fill->GetStatus(), 0);
    HevKrRefPtr<KrxNurbsDiPar> s = ResultSurface(*fill);
    ASSERT_TRUE(s);
    double u0, u1, v0, v1;
    s->GetDomain(u0, u1, v0, v1);
    // Every boundary sample lies on one of the four lines, and the whole
    // patch is the bilinear one through the corners (in the plane, and the
    // interior point at (s, t) the bilinear mix of the corners).
    const Krx3DPoint corners[4] = {At(*s, u0, v0), At(*s, u1, v0), At(*s, u1, v1), At(*s, u0, v1)};
    const Krx3DPoint quad[4] = {kA, kB, kC, kD};
    for (const Krx3DPoint& c : corners) {
        double nearest = 1e300;
        for (const Krx3DPoint& q : quad) nearest = std::min(nearest, c.DistanceTo(q));
        EXPECT_LT(nearest, 1e-9);
    }
    for (int k = 0; k <= 40; ++k) {
        const double t = k / 40.0;
        const Krx3DPoint border[4] = {At(*s, u0 + t * (u1 - u0), v0), At(*s, u1, v0 + t * (v1 - v0)),
                                      At(*s, u0 + t * (u1 - u0), v1), At(*s, u0, v0 + t * (v1 - v0))};
        for (const Krx3DPoint& p : border) {
            double nearest = 1e300;
            for (int e = 0; e < 4; ++e) nearest = std::min(nearest, SegmentDistance(p, quad[e], quad[(e + 1) % 4]));
            EXPECT_LT(nearest, 1e-9);
        }
        for (int m = 0; m <= 10; ++m) {
            const double w = m / 10.0;
            const Krx3DPoint p = At(*s, u0 + t * (u1 - u0), v0 + w * (v1 - v0));
            Krx3DPoint b;
            for (int c = 0; c < 3; ++c) {
                b[c] = (1 - t) * (1 - w) * corners[0][c] + t * (1 - w) * corners[1][c] + t * w * corners[2][c] +
                       (1 - t) * w * corners[3][c];
            }
            EXPECT_LT(p.DistanceTo(b), 1e-9);
        }
    }
}

// A multi-edge input: the line a b as two edges in one body.
Obj TwoEdgeBody(const Krx3DPoint& a, const Krx3DPoint& b) {
    const Krx3DPoint m(0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2]));
    HevKrRefPtr<HevKrTopBody> body(dynamic_cast<HevKrTopBody*>(LineBody(a, m).Get()));
    HevKrRefPtr<HevKrTopBody> second(dynamic_cast<HevKrTopBody*>(LineBody(m, b).Get()));
    body->Append(second.Get());
    return Obj(body.Get());
}

KrxNurbsDiPar Plane(const Krx3DPoint& o, const Krx3DPoint& du, const Krx3DPoint& dv) {
    std::vector<double> net;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int c = 0; c < 3; ++c) net.push_back(o[c] + i * du[c] + j * dv[c]);
    const KrxKnotVector k = PCurveTestSupport::Knots(2, {0, 1}, {2, 2});
    return KrxNurbsDiPar(net, k, k, 3, false);
}

struct StatusCase {
    const char* name;
    int status;
    bool result;
    std::function<HevKrRefPtr<HevKrHFillTopOperator>()> make;
};

TEST(HFillStatus, CodesOverBuiltInputs) {
    const auto gapped = [] {
        // The last side lies 2 above its place (the join tolerance is
        // 1.0): the pieces make two chains.
        return Handles{LineBody(kA, kB), LineBody(kB, kC), LineBody(kC, kD),
                       LineBody(Krx3DPoint(kD[0], kD[1], 2.0), Krx3DPoint(kA[0], kA[1], 2.0))};
    };
    const std::vector<StatusCase> cases = {
        {"planar quadrilateral", 0, true, [] { return MakeFill(QuadBoundary(kA, kB, kC, kD), {0, 0, 0, 0}); }},
        {"gap above the join tolerance", 2, false, [&] { return MakeFill(gapped(), {0, 0, 0, 0}); }},
        {"gap with a mesh", 8, false,
         [&] {
             auto f = MakeFill(gapped(), {0, 0, 0, 0});
             f->SetMeshes({MeshOf(Plane(Krx3DPoint(-5, -5, 0), Krx3DPoint(20, 0, 0), Krx3DPoint(0, 20, 0)), 2)});
             return f;
         }},
        {"three inputs", 5, false,
         [] { return MakeFill({LineBody(kA, kB), LineBody(kB, kC), LineBody(kC, kA)}, {0, 0, 0}); }},
        {"five inputs", 5, false,
         [] {
             const Krx3DPoint e(4, 12, 0);
             return MakeFill({LineBody(kA, kB), LineBody(kB, kC), LineBody(kC, e), LineBody(e, kD), LineBody(kD, kA)},
                             {0, 0, 0, 0, 0});
         }},
        {"searches off, compute fails", 9, false,
         [] {
             auto f = MakeFill(QuadBoundary(kA, kB, kC, kD), {0, 0, 0, 0});
             f->SetControlPointCounts(4, 40);
             return f;
         }},
        {"counts beyond the blend's reach", 9, false,
         [] {
             auto f = MakeFill(QuadBoundary(kA, kB, kC, kD), {0, 0, 0, 0});
             f->SetControlPointCounts(500, 500);
             return f;
         }},
        {"tangency out of reach", 3, true,
         [] {
             DomeHole hole = MakeDomeHole();
             auto f = MakeFill(hole.boundaries, {1, 1, 1, 1}, hole.supports);
             f->SetTolerances(0.001, 1e-9, 0.1, 0.1);
             f->SetControlPointCounts(4, 4);
             return f;
         }},
        // Where two supports contradict each other at a corner no patch is
        // tangent to both there: the tangency is met away from the corner.
        {"supports disagree at a corner", 0, true,
         [] {
             const KrxNurbsDiPar flat = Plane(Krx3DPoint(-5, -5, 0), Krx3DPoint(20, 0, 0), Krx3DPoint(0, 20, 0));
             const KrxNurbsDiPar tilted = Plane(Krx3DPoint(5, -5, -5), Krx3DPoint(0, 20, 0), Krx3DPoint(10, 0, 10));
             const Krx3DPoint p0(0, 0, 0), p1(10, 0, 0), p2(10, 10, 0), p3(0, 10, 0);
             return MakeFill(QuadBoundary(p0, p1, p2, p3), {1, 1, 1, 1},
                             {SurfaceBody(flat), SurfaceBody(tilted), SurfaceBody(flat), SurfaceBody(flat)});
         }},
        // ... and missed there too: the blend's second kind of miss.
        {"supports disagree at a corner, tangency out of reach", 4, true,
         [] {
             const KrxNurbsDiPar flat = Plane(Krx3DPoint(-5, -5, 0), Krx3DPoint(20, 0, 0), Krx3DPoint(0, 20, 0));
             const KrxNurbsDiPar tilted = Plane(Krx3DPoint(5, -5, -5), Krx3DPoint(0, 20, 0), Krx3DPoint(10, 0, 10));
             const Krx3DPoint p0(0, 0, 0), p1(10, 0, 0), p2(10, 10, 0), p3(0, 10, 0);
             auto f = MakeFill(QuadBoundary(p0, p1, p2, p3), {1, 1, 1, 1},
                               {SurfaceBody(flat), SurfaceBody(tilted), SurfaceBody(flat), SurfaceBody(flat)});
             f->SetTolerances(0.001, 1e-9, 0.1, 0.1);
             f->SetControlPointCounts(4, 4);
             return f;
         }},
        {"fewer than four side wires", 2, false,
         [] {
             // Relimit mode: the two-edge input meets both neighbours but is
             // not cut, so its side has no wire.
             auto f = MakeFill({LineBody(kA, kB), TwoEdgeBody(kB, kC), LineBody(kC, kD), LineBody(kD, kA)},
                               {0, 0, 0, 0});
             f->relimitMode = true;
             return f;
         }},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto fill = c.make();
        EXPECT_EQ(fill->Run(), c.status);
        EXPECT_EQ(fill->GetStatus(), c.status);
        Obj result;
        fill->GetResult(result);
        EXPECT_EQ(static_cast<bool>(result), c.result);
        int su = -1, sv = -1;
        fill->GetSpanCounts(&su, &sv);
        if (c.status == 9) {
            EXPECT_EQ(su, 0);
            EXPECT_EQ(sv, 0);
        }
        if (c.result) EXPECT_TRUE(ResultSurface(*fill));
    }
}

}  // namespace

namespace {

TEST(HFillStatus, RunAgainReplacesTheResults) {
    // A second run on the same object starts from the stored inputs: a
    // failing setting gives 9 and drops the first result, restoring the
    // setting gives the patch back.
    auto fill = MakeFill(QuadBoundary(kA, kB, kC, kD), {0, 0, 0, 0});
    ASSERT_EQ(fill->Run(), 0);
    Obj first;
    fill->GetResult(first);
    ASSERT_TRUE(first);
    fill->SetControlPointCounts(4, 40);
    EXPECT_EQ(fill->Run(), 9);
    Obj none;
    fill->GetResult(none);
    EXPECT_FALSE(none);
    EXPECT_EQ(fill->GetResultSurface(), nullptr);
    fill->SetControlPointCounts(6, 6);
    EXPECT_EQ(fill->Run(), 0);
    Obj again;
    fill->GetResult(again);
    ASSERT_TRUE(again);
    EXPECT_NE(again.Get(), first.Get());
}

}  // namespace
