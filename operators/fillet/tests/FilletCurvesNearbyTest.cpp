// Whether a point lies within a reach of a set of curves, with the curves'
// boxes kept sorted along one axis: the answer is that of the walk over every
// curve (each searched for its closest point), and agrees with a dense
// sampling of the curves away from the reach itself. Sets of many short
// curves in a chain (along x, along y, slanted), with long curves and circles
// among them; points at random about them and points just inside and just
// outside the reach past a curve's end along the sorted axis, where a bound
// drawn tighter than the boxes allow would miss the curve.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "operators/fillet/HevKrFilletCurvesNearby.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"

namespace fillet_curves_nearby_test {

// The distance from the point to the curve by plain evaluation: the nearest of
// dense samples, refined by golden section about it.
double DenseDistance(const ON_Curve& c, const ON_3dPoint& p) {
    const ON_Interval d = c.Domain();
    const int n = 400;
    int best = 0;
    double nearest = HUGE_VAL;
    for (int i = 0; i <= n; ++i) {
        const double dist = c.PointAt(d.ParameterAt(double(i) / n)).DistanceTo(p);
        if (dist < nearest) nearest = dist, best = i;
    }
    double a = d.ParameterAt(std::max(0, best - 1) / double(n)), b = d.ParameterAt(std::min(n, best + 1) / double(n));
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int it = 0; it < 60; ++it) {
        const double x1 = b - g * (b - a), x2 = a + g * (b - a);
        if (c.PointAt(x1).DistanceTo(p) < c.PointAt(x2).DistanceTo(p)) b = x2;
        else a = x1;
    }
    return std::min(nearest, c.PointAt(0.5 * (a + b)).DistanceTo(p));
}

// The walk over every curve, no box consulted.
bool EveryCurveWalked(const std::vector<std::unique_ptr<ON_Curve>>& curves, const ON_3dPoint& q, double reach) {
    for (const auto& c : curves) {
        double t = 0.0;
        if (c->GetClosestPoint(q, &t) && c->PointAt(t).DistanceTo(q) <= reach) return true;
    }
    return false;
}

struct Set {
    const char* name;
    std::vector<std::unique_ptr<ON_Curve>> curves;
};

ON_NurbsCurve* Wave(const ON_3dPoint& a, const ON_3dVector& along, const ON_3dVector& up, int cvs) {
    auto* c = new ON_NurbsCurve(3, false, 4, cvs);
    for (int i = 0; i < cvs; ++i) c->SetCV(i, a + along * (double(i) / (cvs - 1)) + up * ((i % 2) ? 0.7 : -0.4));
    c->MakeClampedUniformKnotVector(1.0);
    return c;
}

std::vector<Set> Sets() {
    std::vector<Set> sets;
    {
        Set s{"64 segments along x", {}};
        for (int i = 0; i < 64; ++i)
            s.curves.emplace_back(new ON_LineCurve(ON_3dPoint(1.5 * i, 0, 0), ON_3dPoint(1.5 * (i + 1), 0, 0)));
        sets.push_back(std::move(s));
    }
    {
        Set s{"two rails along y with a long diagonal and circles", {}};
        for (int i = 0; i < 40; ++i) {
            s.curves.emplace_back(new ON_LineCurve(ON_3dPoint(0, 2.0 * i, 0), ON_3dPoint(0, 2.0 * (i + 1), 0)));
            s.curves.emplace_back(new ON_LineCurve(ON_3dPoint(5, 2.0 * i, 1), ON_3dPoint(5, 2.0 * (i + 1), 1)));
        }
        s.curves.emplace_back(new ON_LineCurve(ON_3dPoint(-3, 0, -2), ON_3dPoint(8, 80, 3)));
        for (int i = 0; i < 5; ++i) s.curves.emplace_back(new ON_ArcCurve(ON_Circle(ON_3dPoint(2.5, 16.0 * i + 3, 0), 1.2)));
        sets.push_back(std::move(s));
    }
    {
        Set s{"slanted chain of waves", {}};
        const ON_3dVector along(3, 2, 1), up(0, -0.5, 1);
        for (int i = 0; i < 32; ++i) s.curves.emplace_back(Wave(ON_3dPoint(0, 0, 0) + along * i, along, up, 6));
        sets.push_back(std::move(s));
    }
    return sets;
}

TEST(FilletCurvesNearby, AnswersAsTheWalkOverEveryCurveAndAsDenseSampling) {
    std::mt19937 random(115);
    for (const Set& set : Sets()) {
        SCOPED_TRACE(set.name);
        HevKrFilletCurvesNearby nearby;
        ON_BoundingBox all;
        for (const auto& c : set.curves) {
            nearby.Add(*c);
            all.Union(c->BoundingBox());
        }
        const ON_3dVector size = all.m_max - all.m_min;
        std::uniform_real_distribution<double> unit(-0.1, 1.1), offset(-2.0, 2.0);
        std::uniform_int_distribution<std::size_t> pick(0, set.curves.size() - 1);
        int nearCount = 0, farCount = 0;
        for (int k = 0; k < 300; ++k) {
            // Half anywhere in the set's box, half beside a point of a curve.
            ON_3dPoint q(all.m_min.x + unit(random) * size.x, all.m_min.y + unit(random) * size.y,
                         all.m_min.z + unit(random) * size.z);
            if (k % 2 == 1) {
                const ON_Curve& c = *set.curves[pick(random)];
                q = c.PointAt(c.Domain().ParameterAt(0.5 * (1.0 + 0.5 * offset(random)))) +
                    ON_3dVector(offset(random), offset(random), offset(random));
            }
            // The dense distance to the curves whose boxes (which hold them)
            // come within the largest reach asked.
            double dense = HUGE_VAL;
            for (const auto& c : set.curves) {
                if (c->BoundingBox().MinimumDistanceTo(q) <= 3.0) dense = std::min(dense, DenseDistance(*c, q));
            }
            for (const double reach : {0.05, 0.6, 2.5}) {
                const bool near = nearby.Near(q, reach);
                ASSERT_EQ(near, EveryCurveWalked(set.curves, q, reach)) << "at (" << q.x << ", " << q.y << ", " << q.z
                                                                        << "), reach " << reach;
                if (dense < 0.99 * reach) {
                    EXPECT_TRUE(near);
                    ++nearCount;
                } else if (dense > 1.01 * reach) {
                    EXPECT_FALSE(near);
                    ++farCount;
                }
            }
        }
        // Both answers were asked for.
        EXPECT_GT(nearCount, 20);
        EXPECT_GT(farCount, 20);
    }
}

// Past each end of each curve, on the line the curve leaves its end by, at a
// distance a hair inside and a hair outside the reach: inside is near, outside
// is not (unless another curve is nearer). A filter on the sorted axis drawn
// tighter than the boxes' extent, or one that forgets the longest box, fails
// here.
TEST(FilletCurvesNearby, PointsJustWithinTheReachPastACurvesEndAreNear) {
    for (const Set& set : Sets()) {
        SCOPED_TRACE(set.name);
        HevKrFilletCurvesNearby nearby;
        for (const auto& c : set.curves) nearby.Add(*c);
        for (const double reach : {0.01, 0.3, 1.0}) {
            for (const auto& c : set.curves) {
                for (int end = 0; end < 2; ++end) {
                    const ON_Interval d = c->Domain();
                    const double t = end == 0 ? d[0] : d[1];
                    ON_3dVector out = c->TangentAt(t);
                    if (end == 0) out = -out;
                    const ON_3dPoint p = c->PointAt(t);
                    const ON_3dPoint inside = p + out * (reach * (1.0 - 1e-9));
                    const ON_3dPoint outside = p + out * (reach * (1.0 + 1e-6));
                    EXPECT_TRUE(nearby.Near(inside, reach)) << "end " << end << ", reach " << reach;
                    EXPECT_EQ(nearby.Near(outside, reach), EveryCurveWalked(set.curves, outside, reach));
                }
            }
        }
    }
}

// Points asked for in runs along the curves, as a trimmed body's free edges
// are walked (each point beside the one before, then a jump to another curve
// or back along the same one), at reaches from a hair to several units: a
// curve that answered a point before is asked again from where it did, and
// the answers stay those of the walk over every curve searched whole, and of
// dense sampling away from the reach itself. The waves' bends give the
// search from the last foot other minima to settle in.
TEST(FilletCurvesNearby, RunsOfPointsAlongTheCurvesAnswerAsTheWalkOverEveryCurve) {
    std::mt19937 random(20270103);
    for (const Set& set : Sets()) {
        SCOPED_TRACE(set.name);
        HevKrFilletCurvesNearby nearby;
        for (const auto& c : set.curves) nearby.Add(*c);
        std::uniform_real_distribution<double> unit(0.0, 1.0), offset(-1.0, 1.0);
        std::uniform_int_distribution<std::size_t> pick(0, set.curves.size() - 1);
        int nearCount = 0, farCount = 0;
        for (int run = 0; run < 40; ++run) {
            const ON_Curve& c = *set.curves[pick(random)];
            const double lift = 2.0 * unit(random);
            const ON_3dVector off(offset(random), offset(random), offset(random));
            const bool back = run % 2 == 1;
            for (int k = 1; k <= 9; ++k) {
                const double f = back ? 1.0 - k / 10.0 : k / 10.0;
                const ON_3dPoint q = c.PointAt(c.Domain().ParameterAt(f)) + off * lift;
                double dense = HUGE_VAL;
                for (const auto& other : set.curves) {
                    if (other->BoundingBox().MinimumDistanceTo(q) <= 3.0) dense = std::min(dense, DenseDistance(*other, q));
                }
                for (const double reach : {1e-3, 0.3, 1.2, 2.5}) {
                    const bool near = nearby.Near(q, reach);
                    ASSERT_EQ(near, EveryCurveWalked(set.curves, q, reach))
                        << "run " << run << ", point " << k << ", reach " << reach;
                    if (dense < 0.99 * reach) {
                        EXPECT_TRUE(near);
                        ++nearCount;
                    } else if (dense > 1.01 * reach) {
                        EXPECT_FALSE(near);
                        ++farCount;
                    }
                }
            }
        }
        EXPECT_GT(nearCount, 20);
        EXPECT_GT(farCount, 20);
    }
}

}  // namespace fillet_curves_nearby_test
