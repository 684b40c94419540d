// The tri-tangent fillet implementation against closed forms: for three
// planes with unit normals n_i towards the ball and offsets d_i (n_i . x =
// d_i on plane i), the ball of radius r touching all three has its centre at
// c(r) = N^-1 (d + r (1, 1, 1)); with parallel walls N is singular and the
// centres lie on a line at depth r = width / 2. The test solves those
// systems itself and measures the result face against the envelope of the
// balls; a curved top is measured with the kernel's global closest point.
#include "operators/profile/HevKrTopTriTangentFilletOperatorImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

using UtilityTest::Bilinear;
using UtilityTest::SurfaceBody;



// A plane as the test knows it: unit normal towards the ball side and the
// offset d with n . x = d.
struct Plane {
    Krx3DVector n;
    double d = 0.0;
    double Height(const Krx3DPoint& p) const { return n.Dot(p - Krx3DPoint(0, 0, 0)) - d; }
};

Plane PlaneThrough(const Krx3DPoint& p, Krx3DVector n) {
    n = n * (1.0 / n.Length());
    return {n, n.Dot(p - Krx3DPoint(0, 0, 0))};
}

// The test's own 3 x 3 solve (Gaussian elimination with pivoting); false
// when the matrix is singular.
bool SolveLinear(double a[3][3], double b[3], double x[3]) {
    for (int c = 0; c < 3; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 3; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        if (std::fabs(a[pivot][c]) < 1e-9) return false;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (int r = c + 1; r < 3; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < 3; ++k) a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    for (int c = 2; c >= 0; --c) {
        double s = b[c];
        for (int k = c + 1; k < 3; ++k) s -= a[c][k] * x[k];
        x[c] = s / a[c][c];
    }
    return true;
}

// c(r) = N^-1 (d + r (1, 1, 1)); false for a singular N.
bool ClosedFormCentre(const Plane planes[3], double r, Krx3DPoint& c) {
    double a[3][3], b[3], x[3];
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) a[i][k] = planes[i].n[k];
        b[i] = planes[i].d + r;
    }
    if (!SolveLinear(a, b, x)) return false;
    c = Krx3DPoint(x[0], x[1], x[2]);
    return true;
}

// The oriented side of a surface body towards a point: +1 when the point
// lies on the side its face normal points to.
int SideTowards(const HevKrRefPtr<HevKrTopBody>& body, const Krx3DPoint& inside) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    double u = 0, v = 0;
    faces[0]->ClosestPoint(inside, &u, &v);
    Krx3DPoint p;
    Krx3DVector n;
    faces[0]->EvaluatePointAndNormal(u, v, p, n);
    return n.Dot(inside - p) > 0.0 ? 1 : -1;
}

// Minimum over s in [lo, hi] of f(s): dense search, then golden section
// around the best sample.
double MinimumOver(const std::function<double(double)>& f, double lo, double hi) {
    constexpr int kDense = 400;
    int best = 0;
    double bestValue = 1e300;
    for (int i = 0; i <= kDense; ++i) {
        const double value = f(lo + (hi - lo) * i / kDense);
        if (value < bestValue) {
            bestValue = value;
            best = i;
        }
    }
    double a = lo + (hi - lo) * std::max(0, best - 1) / kDense;
    double b = lo + (hi - lo) * std::min(kDense, best + 1) / kDense;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = f(x1), f2 = f(x2);
    for (int k = 0; k < 60; ++k) {
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - g * (b - a);
            f1 = f(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + g * (b - a);
            f2 = f(x2);
        }
    }
    return std::min(bestValue, std::min(f1, f2));
}

// The smallest (sign -1) or largest (+1) y of any foot point.
double FootExtent(const std::vector<HevKrTriTangentBall>& balls, double sign) {
    double best = -1e300;
    for (const HevKrTriTangentBall& ball : balls)
        for (const Krx3DPoint& f : ball.feet) best = std::max(best, sign * f[1]);
    return sign * best;
}

// One rib: two walls along y in [0, 80], z in [0, 30], and a top.
struct Rib {
    std::string name;
    Krx3DPoint wallB0, wallB1;  // wall B's feet at y = 0 and y = 80 (z = 0)
    double tilt = 0.0;          // the top's tilt about the y axis, degrees
};

class TriTangentFilletImplTest : public ::testing::TestWithParam<Rib> {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrJournal> journal = HevKrMakeRef<HevKrJournal>();
};

struct RibModel {
    HevKrRefPtr<HevKrTopBody> wallA, wallB, top;
    Plane planes[3];
    int sides[3] = {1, 1, 1};
};

RibModel MakeRib(const Rib& rib) {
    RibModel m;
    const double h = 30.0;
    m.wallA = SurfaceBody(Bilinear({0, 0, 0}, {0, 80, 0}, {0, 0, h}, {0, 80, h}));
    const Krx3DPoint b0 = rib.wallB0, b1 = rib.wallB1;
    m.wallB = SurfaceBody(Bilinear(b0, b1, b0 + Krx3DVector(0, 0, h), b1 + Krx3DVector(0, 0, h)));
    // The top through (8, y, 30), tilted about the y axis, over the rib's
    // width and a little beyond.
    const double t = std::tan(rib.tilt * kPi / 180.0);
    const auto z = [&](double x) { return h + t * (x - 8.0); };
    m.top = SurfaceBody(Bilinear({-2, 0, z(-2)}, {20, 0, z(20)}, {-2, 80, z(-2)}, {20, 80, z(20)}));
    const Krx3DPoint inside(0.5 * (b0[0] + b1[0]) * 0.5, 40, 0.5 * h);
    m.sides[0] = SideTowards(m.wallA, inside);
    m.sides[1] = SideTowards(m.wallB, inside);
    m.sides[2] = SideTowards(m.top, inside);
    m.planes[0] = PlaneThrough({0, 0, 0}, Krx3DVector(1, 0, 0));
    const Krx3DVector along = b1 - b0;
    Krx3DVector nB = Krx3DVector(0, 0, 1).Cross(along);
    if (nB.Dot(inside - b0) < 0) nB = -nB;
    m.planes[1] = PlaneThrough(b0, nB);
    m.planes[2] = PlaneThrough({8, 0, h}, Krx3DVector(t, 0, -1));
    return m;
}

HevKrRefPtr<HevKrTopTriTangentFilletOperatorImpl> RunOn(const RibModel& m, HevKrConfig* config,
                                                       HevKrJournal* journal, HevKrTopObject* third = nullptr,
                                                       int thirdSide = 0) {
    auto impl = HevKrRefPtr<HevKrTopTriTangentFilletOperatorImpl>::Adopt(new HevKrTopTriTangentFilletOperatorImpl(config));
    impl->SetInputs(m.wallA.Get(), m.sides[0], m.wallB.Get(), m.sides[1], third ? third : m.top.Get(),
                    third ? thirdSide : m.sides[2]);
    impl->SetJournal(journal);
    return impl;
}

TEST_P(TriTangentFilletImplTest, TheFullRoundLiesOnTheEnvelopeOfTheClosedFormBalls) {
    const RibModel m = MakeRib(GetParam());
    auto impl = RunOn(m, config.Get(), journal.Get());
    ASSERT_TRUE(impl->Run());
    EXPECT_EQ(impl->GetStatus(), 0);
    const double tol = impl->GetDistanceTolerance();
    HevKrRefPtr<HevKrTopObject> result;
    impl->GetResult(result);
    auto* body = dynamic_cast<HevKrTopBody*>(result.Get());
    ASSERT_NE(body, nullptr);

    // Balls: the closed-form centre of their radius (or, with parallel walls,
    // the line at depth width / 2), feet at c - r n_i.
    Krx3DPoint probe;
    const bool singular = !ClosedFormCentre(m.planes, 1.0, probe);
    const std::vector<HevKrTriTangentBall>& balls = impl->GetBalls();
    ASSERT_GE(balls.size(), 3u);
    double yLo = 1e300, yHi = -1e300, rLo = 1e300, rHi = -1e300;
    for (const HevKrTriTangentBall& ball : balls) {
        yLo = std::min(yLo, ball.centre[1]);
        yHi = std::max(yHi, ball.centre[1]);
        rLo = std::min(rLo, ball.radius);
        rHi = std::max(rHi, ball.radius);
        if (singular) {
            const double width = m.planes[0].d + m.planes[1].d;  // facing walls: n_B = -n_A
            EXPECT_NEAR(ball.radius, std::fabs(width) / 2.0, tol);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.planes[i].Height(ball.centre), ball.radius, tol);
        } else {
            Krx3DPoint c;
            ASSERT_TRUE(ClosedFormCentre(m.planes, ball.radius, c));
            EXPECT_LT(ball.centre.DistanceTo(c), tol);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_LT(ball.feet[i].DistanceTo(ball.centre - m.planes[i].n * ball.radius), tol) << "support " << i;
        }
    }
    // The trace runs until a foot leaves its face: at both ends of the rib.
    EXPECT_LT(FootExtent(balls, -1.0), tol);
    EXPECT_GT(FootExtent(balls, 1.0), 80.0 - tol);

    // The first loop holds an edge on each wall.
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetOuterLoopEdges(edges);
    ASSERT_EQ(edges.size(), 4u);
    const auto onWall = [&](const HevKrRefPtr<HevKrTopBody>& wall) {
        for (const auto& e : edges) {
            Krx3DPoint mid;
            e->GetMidPointAndTangent(mid);
            if (wall->ClosestPoint(mid, nullptr, nullptr, 0.0) < tol) return true;
        }
        return false;
    };
    EXPECT_TRUE(onWall(m.wallA));
    EXPECT_TRUE(onWall(m.wallB));
    Krx3DPoint firstMid;
    edges[0]->GetMidPointAndTangent(firstMid);
    EXPECT_LT(m.wallA->ClosestPoint(firstMid, nullptr, nullptr, 0.0), tol) << "the first edge runs on the first input";

    // 400 points of the face on the envelope of the balls.
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    faces[0]->GetSurface(surface, true);
    ASSERT_TRUE(surface);
    const auto envelopeGap = [&](const Krx3DPoint& p) {
        if (singular) {
            const double r = std::fabs(m.planes[0].d + m.planes[1].d) / 2.0;
            return MinimumOver(
                [&](double y) {
                    // The centre line: at height r from all three planes.
                    Krx3DPoint c(r, y, 0.0);
                    const Krx3DVector n = m.planes[2].n;
                    const double z = (m.planes[2].d + r - n[0] * c[0] - n[1] * c[1]) / n[2];
                    c = Krx3DPoint(c[0], c[1], z);
                    return std::fabs(p.DistanceTo(c) - r);
                },
                yLo - 1.0, yHi + 1.0);
        }
        return MinimumOver(
            [&](double r) {
                Krx3DPoint c;
                ClosedFormCentre(m.planes, r, c);
                return std::fabs(p.DistanceTo(c) - r);
            },
            std::max(0.0, rLo - 1.0), rHi + 1.0);
    };
    double worst = 0.0;
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            const double uv[2] = {surface->GetStartU() + (surface->GetEndU() - surface->GetStartU()) * i / 19.0,
                                  surface->GetStartV() + (surface->GetEndV() - surface->GetStartV()) * j / 19.0};
            Krx3DPoint p;
            surface->EvaluatePointTo(uv, p);
            worst = std::max(worst, envelopeGap(p));
        }
    }
    EXPECT_LT(worst, tol);
    // Every section reaches the top and never crosses it; where it is
    // highest its normal is the top's.
    const double newNormalTolerance = 0.0017453292519943296;
    for (int i = 0; i < 20; ++i) {
        const double u = surface->GetStartU() + (surface->GetEndU() - surface->GetStartU()) * i / 19.0;
        const auto height = [&](double v) {
            const double uv[2] = {u, v};
            Krx3DPoint p;
            surface->EvaluatePointTo(uv, p);
            return m.planes[2].Height(p);
        };
        const double lowest = MinimumOver(height, surface->GetStartV(), surface->GetEndV());
        EXPECT_NEAR(lowest, 0.0, tol) << "section " << i;
        // The top point of the section: where the height is least.
        double vBest = surface->GetStartV(), hBest = 1e300;
        for (int k = 0; k <= 2000; ++k) {
            const double v = surface->GetStartV() + (surface->GetEndV() - surface->GetStartV()) * k / 2000.0;
            if (height(v) < hBest) {
                hBest = height(v);
                vBest = v;
            }
        }
        const double uv[2] = {u, vBest};
        Krx3DVector normal;
        surface->EvaluateNormal(uv, normal);
        const double cosine = std::fabs(normal.Dot(m.planes[2].n)) / normal.Length();
        EXPECT_LT(std::acos(std::min(1.0, cosine)), newNormalTolerance) << "section " << i;
    }

    // The side results: the contact curves on the walls with their starts.
    HevKrRefPtr<HevKrTopObject> sideA, sideB;
    Krx3DPoint pA, pB;
    Krx3DVector tA, tB;
    impl->GetSideResults(&sideA, &sideB, &pA, &tA, &pB, &tB);
    ASSERT_TRUE(sideA);
    ASSERT_TRUE(sideB);
    EXPECT_LT(std::fabs(m.planes[0].Height(pA)), tol);
    EXPECT_LT(std::fabs(m.planes[1].Height(pB)), tol);
    EXPECT_NEAR(tA.Length(), 1.0, 1e-9);
    EXPECT_LT(std::fabs(tA.Dot(m.planes[0].n)), 1e-3);
    EXPECT_LT(std::fabs(tB.Dot(m.planes[1].n)), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Ribs, TriTangentFilletImplTest,
                         ::testing::Values(Rib{"Tapered", {16, 0, 0}, {8, 80, 0}, 0.0},
                                           Rib{"ConstantWidth", {10, 0, 0}, {10, 80, 0}, 0.0},
                                           Rib{"TiltedTop", {16, 0, 0}, {8, 80, 0}, 10.0}),
                         [](const ::testing::TestParamInfo<Rib>& info) { return info.param.name; });

class TriTangentFilletImplCases : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }

    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    HevKrRefPtr<HevKrJournal> journal = HevKrMakeRef<HevKrJournal>();
};

// A cylindrical top of radius 40 along y: every ball is at its radius from
// all three supports, each measured by the kernel's global closest point.
TEST_F(TriTangentFilletImplCases, UnderACylindricalTopEveryBallTouchesAllThreeSupports) {
    RibModel m = MakeRib(Rib{"Tapered", {16, 0, 0}, {8, 80, 0}, 0.0});
    // The arc of radius 40 about (8, y, -10) over x in [-4, 20], as the
    // kernel's order-6 polygon, swept along y.
    const double zEdge = -10.0 + std::sqrt(1600.0 - 144.0);
    const double p0[3] = {20, 0, zEdge}, p1[3] = {8, 0, 30}, p2[3] = {-4, 0, zEdge};
    KrxCircle arc(p0, p1, p2, false);
    double polygon[18];
    ASSERT_TRUE(arc.GetOrder6ControlPoints(polygon, polygon + 3, polygon + 6, polygon + 9, polygon + 12, polygon + 15));
    auto cylinder = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(6, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001),
                                                3, false);
    for (int i = 0; i < 6; ++i) {
        const Krx3DPoint q(polygon + 3 * i);
        cylinder->SetControlPoint(i, 0, q);
        cylinder->SetControlPoint(i, 1, q + Krx3DVector(0, 80, 0));
    }
    m.top = SurfaceBody(cylinder);
    m.sides[2] = SideTowards(m.top, Krx3DPoint(8, 40, 15));
    auto impl = RunOn(m, config.Get(), journal.Get());
    ASSERT_TRUE(impl->Run());
    EXPECT_EQ(impl->GetStatus(), 0);
    const double tol = impl->GetDistanceTolerance();
    ASSERT_GE(impl->GetBalls().size(), 3u);
    HevKrRefPtr<KrxNurbsDiPar> supports[3];
    const HevKrRefPtr<HevKrTopBody> bodies[3] = {m.wallA, m.wallB, m.top};
    for (int i = 0; i < 3; ++i) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        bodies[i]->GetFaces(faces);
        faces[0]->GetSurface(supports[i], true);
        ASSERT_TRUE(supports[i]);
    }
    double yLo = 1e300, yHi = -1e300;
    for (const HevKrTriTangentBall& ball : impl->GetBalls()) {
        for (int i = 0; i < 3; ++i) {
            double uv[2] = {0, 0};
            EXPECT_NEAR(supports[i]->ClosestPoint(ball.centre, uv, false), ball.radius, tol) << "support " << i;
        }
        // Below the cylinder, so closer to the axis than 40 - r.
        const double dx = ball.centre[0] - 8, dz = ball.centre[2] + 10;
        EXPECT_NEAR(std::sqrt(dx * dx + dz * dz) + ball.radius, 40.0, 0.05);
        yLo = std::min(yLo, ball.centre[1]);
        yHi = std::max(yHi, ball.centre[1]);
    }
    EXPECT_LT(FootExtent(impl->GetBalls(), -1.0), tol);
    EXPECT_GT(FootExtent(impl->GetBalls(), 1.0), 80.0 - tol);
    (void)yLo;
    (void)yHi;
}

// Inputs no ball can touch, or that are no surfaces: false, status -1 and
// no result.
TEST_F(TriTangentFilletImplCases, InputsWithoutABallGiveNoResult) {
    const RibModel m = MakeRib(Rib{"Tapered", {16, 0, 0}, {8, 80, 0}, 0.0});
    struct Case {
        const char* name;
        HevKrRefPtr<HevKrTopObject> inputs[3];
        int sides[3];
    };
    const HevKrRefPtr<HevKrTopObject> a(m.wallA.Get()), b(m.wallB.Get()), top(m.top.Get());
    // A plane 200 above the rib, facing up: the balls touching it are far
    // above the walls' faces.
    HevKrRefPtr<HevKrTopBody> high = SurfaceBody(Bilinear({-2, 0, 230}, {20, 0, 230}, {-2, 80, 230}, {20, 80, 230}));
    const HevKrRefPtr<HevKrTopObject> highUp(high.Get());
    const int highSide = SideTowards(high, Krx3DPoint(8, 40, 300));
    // Three parallel planes.
    HevKrRefPtr<HevKrTopBody> p1 = SurfaceBody(Bilinear({0, 0, 0}, {50, 0, 0}, {0, 50, 0}, {50, 50, 0}));
    HevKrRefPtr<HevKrTopBody> p2 = SurfaceBody(Bilinear({0, 0, 10}, {50, 0, 10}, {0, 50, 10}, {50, 50, 10}));
    HevKrRefPtr<HevKrTopBody> p3 = SurfaceBody(Bilinear({0, 0, 20}, {50, 0, 20}, {0, 50, 20}, {50, 50, 20}));
    // A third plane behind both walls (x = -5), the ball on its far side.
    HevKrRefPtr<HevKrTopBody> behind = SurfaceBody(Bilinear({-5, 0, 0}, {-5, 80, 0}, {-5, 0, 30}, {-5, 80, 30}));
    const int behindSide = SideTowards(behind, Krx3DPoint(-10, 40, 15));
    // Curves.
    HevKrRefPtr<HevKrTopBody> line1 = UtilityTest::PolylineBody({{0, 0, 0}, {0, 80, 0}});
    HevKrRefPtr<HevKrTopBody> line2 = UtilityTest::PolylineBody({{16, 0, 0}, {8, 80, 0}});
    HevKrRefPtr<HevKrTopBody> line3 = UtilityTest::PolylineBody({{0, 0, 30}, {16, 0, 30}});
    const Case cases[] = {
        {"high plane facing up", {a, b, highUp}, {m.sides[0], m.sides[1], highSide}},
        {"third equal to first", {a, b, a}, {m.sides[0], m.sides[1], m.sides[0]}},
        {"three parallel planes",
         {HevKrRefPtr<HevKrTopObject>(p1.Get()), HevKrRefPtr<HevKrTopObject>(p2.Get()),
          HevKrRefPtr<HevKrTopObject>(p3.Get())},
         {SideTowards(p1, {25, 25, 5}), SideTowards(p2, {25, 25, 5}), SideTowards(p3, {25, 25, 5})}},
        {"third behind both walls", {a, b, HevKrRefPtr<HevKrTopObject>(behind.Get())},
         {m.sides[0], m.sides[1], behindSide}},
        {"ball outside the first wall", {a, b, top}, {-m.sides[0], m.sides[1], m.sides[2]}},
        {"ball outside both walls", {a, b, top}, {-m.sides[0], -m.sides[1], m.sides[2]}},
        {"curves",
         {HevKrRefPtr<HevKrTopObject>(line1.Get()), HevKrRefPtr<HevKrTopObject>(line2.Get()),
          HevKrRefPtr<HevKrTopObject>(line3.Get())},
         {1, 1, 1}},
        {"a missing input", {a, HevKrRefPtr<HevKrTopObject>(), top}, {m.sides[0], m.sides[1], m.sides[2]}},
        {"a side that is no sign", {a, b, top}, {0, m.sides[1], m.sides[2]}},
    };
    for (const Case& c : cases) {
        auto impl = HevKrRefPtr<HevKrTopTriTangentFilletOperatorImpl>::Adopt(
            new HevKrTopTriTangentFilletOperatorImpl(config.Get()));
        impl->SetInputs(c.inputs[0].Get(), c.sides[0], c.inputs[1].Get(), c.sides[1], c.inputs[2].Get(), c.sides[2]);
        impl->SetJournal(journal.Get());
        EXPECT_FALSE(impl->Run()) << c.name;
        EXPECT_EQ(impl->GetStatus(), -1) << c.name;
        HevKrRefPtr<HevKrTopObject> out;
        impl->GetResult(out);
        EXPECT_FALSE(out) << c.name;
        HevKrRefPtr<HevKrTopObject> sideA;
        impl->GetSideResults(&sideA, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_FALSE(sideA) << c.name;
    }
}

// A failed run after a successful one leaves nothing of the earlier result.
TEST_F(TriTangentFilletImplCases, ARunThatFailsEmptiesTheEarlierResult) {
    const RibModel m = MakeRib(Rib{"ConstantWidth", {10, 0, 0}, {10, 80, 0}, 0.0});
    auto impl = RunOn(m, config.Get(), journal.Get());
    ASSERT_TRUE(impl->Run());
    impl->SetInputs(m.wallA.Get(), m.sides[0], m.wallB.Get(), m.sides[1], m.wallA.Get(), m.sides[0]);
    EXPECT_FALSE(impl->Run());
    EXPECT_EQ(impl->GetStatus(), -1);
    HevKrRefPtr<HevKrTopObject> out;
    impl->GetResult(out);
    EXPECT_FALSE(out);
    EXPECT_TRUE(impl->GetBalls().empty());
}

// The installer gives every shell this implementation.
TEST_F(TriTangentFilletImplCases, TheInstalledMakerGivesTheShellThisImplementation) {
    HevKrInstallTriTangentFilletImplementation();
    HevKrTopTriTangentFilletOperator shell(config);
    EXPECT_TRUE(shell.HasImplementation());
    const RibModel m = MakeRib(Rib{"Tapered", {16, 0, 0}, {8, 80, 0}, 0.0});
    shell.SetInput(HevKrRefPtr<HevKrTopObject>(m.wallA.Get()), m.sides[0], HevKrRefPtr<HevKrTopObject>(m.wallB.Get()),
                   m.sides[1], HevKrRefPtr<HevKrTopObject>(m.top.Get()), m.sides[2]);
    shell.SetJournal(journal);
    EXPECT_TRUE(shell.Execute());
    EXPECT_EQ(shell.GetStatus(), 0);
    HevKrRefPtr<HevKrTopObject> out;
    shell.GetResult(out);
    EXPECT_TRUE(out);
    InstallTriTangentFilletImplementationMaker(nullptr);
}

}  // namespace
