// Whether a body's boundary comes within a distance of a point: on the supports a
// fillet run trimmed and on those it was given (a holed floor with a sphere's band
// or a post standing in it, the band ending near the pole and just above the
// contact, the post's ring in one and in four faces; a fold in four strips; two
// bicubic patches on an S-shaped edge), at points beside every
// boundary edge of the other bodies (concentric rings beside the cut included) and
// at distances on both sides of the one asked. Against a dense sampling of each
// edge refined about its nearest samples, and against the body's own distance to
// its boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/HevKrFilletBoundaryReach.h"
#include "operators/fillet/tests/FilletTwinRuns.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace fillet_boundary_reach_test {

class FilletBoundaryReach : public UtilityTest::FreshFactoryTest {};

std::vector<HevKrTopEdge*> BoundaryEdges(const HevKrTopBody& body, std::vector<HevKrRefPtr<HevKrTopCell>>& cells) {
    body.GetBoundaryCells(1, cells);
    std::vector<HevKrTopEdge*> edges;
    for (const HevKrRefPtr<HevKrTopCell>& cell : cells) {
        if (HevKrTopEdge* edge = dynamic_cast<HevKrTopEdge*>(cell.Get())) edges.push_back(edge);
    }
    return edges;
}

// The distance from a point to an edge by brute force: the nearest of 500
// samples laid once along the edge, then around each of the three nearest 40
// more between its neighbours, four times over; with the chord between
// neighbouring finest samples (the distance found is at most half of it above
// the true one, and at least the true one).
struct Dense {
    double distance = 1e300;
    double slack = 0.0;
};

class DenseEdge {
public:
    explicit DenseEdge(HevKrTopEdge& edge) : m_edge(edge) {
        edge.GetDomain(m_t0, m_t1);
        for (int i = 0; i <= kCoarse; ++i) {
            const double t = m_t0 + (m_t1 - m_t0) * i / kCoarse;
            Krx3DPoint q;
            edge.Evaluate(t, q);
            if (i > 0) m_chord = std::max(m_chord, q.DistanceTo(m_points.back()));
            m_points.push_back(q);
        }
    }
    // The coarse samples' distance less their longest chord: no point of the
    // edge is nearer.
    double Below(const Krx3DPoint& p) const {
        double d = 1e300;
        for (const Krx3DPoint& q : m_points) d = std::min(d, q.DistanceTo(p));
        return d - m_chord;
    }
    Dense Distance(const Krx3DPoint& p) const {
        struct Sample {
            double d, t;
        };
        std::vector<Sample> best;
        for (int i = 0; i <= kCoarse; ++i) {
            best.push_back({m_points[static_cast<std::size_t>(i)].DistanceTo(p), m_t0 + (m_t1 - m_t0) * i / kCoarse});
        }
        Dense out;
        double step = (m_t1 - m_t0) / kCoarse;
        for (int level = 0; level < 4; ++level) {
            std::sort(best.begin(), best.end(), [](const Sample& x, const Sample& y) { return x.d < y.d; });
            for (const Sample& s : best) out.distance = std::min(out.distance, s.d);
            std::vector<Sample> next;
            for (std::size_t k = 0; k < 3 && k < best.size(); ++k) {
                const double a = std::max(m_t0, best[k].t - step), b = std::min(m_t1, best[k].t + step);
                for (int i = 0; i <= kFine; ++i) {
                    const double t = a + (b - a) * i / kFine;
                    Krx3DPoint q;
                    m_edge.Evaluate(t, q);
                    next.push_back({q.DistanceTo(p), t});
                }
            }
            best = next;
            step *= 2.0 / kFine;
        }
        for (const Sample& s : best) out.distance = std::min(out.distance, s.d);
        const double t = std::min(m_t1 - step, std::max(m_t0, best.front().t));
        Krx3DPoint a, b;
        m_edge.Evaluate(t, a);
        m_edge.Evaluate(t + step, b);
        out.slack = a.DistanceTo(b);
        return out;
    }

private:
    static constexpr int kCoarse = 500, kFine = 40;
    HevKrTopEdge& m_edge;
    double m_t0 = 0.0, m_t1 = 0.0, m_chord = 0.0;
    std::vector<Krx3DPoint> m_points;
};

// The dense distance to the nearest of the edges: only those that may come
// nearer than the nearest coarse sample are refined.
Dense DenseDistance(const std::vector<DenseEdge>& edges, const Krx3DPoint& p) {
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t i = 0; i < edges.size(); ++i) order.emplace_back(edges[i].Below(p), i);
    std::sort(order.begin(), order.end());
    Dense out;
    for (const auto& [below, i] : order) {
        if (below > out.distance) break;
        const Dense d = edges[i].Distance(p);
        if (d.distance < out.distance) out = d;
    }
    return out;
}

TEST_F(FilletBoundaryReach, WithinAgreesWithADenseDistanceToTheBoundary) {
    namespace tb = OrvaneTestBreps;
    struct Case {
        tb::FilletPair pair;
        double r;
        bool heldEnds = false;
    };
    const std::vector<Case> cases = {
        {tb::SphereCapOnFloor(1, 20.0, 10.0, 100.0, 80.0), 1.0},
        {tb::SphereCapOnFloor(1, 20.0, 10.0, 100.0, 45.0), 10.0},
        {tb::SphereCapOnFloor(1, 20.0, 2.0, 100.0, 36.0), 3.0},
        {tb::PostInHoledFloor(1, 12.0), 4.0},
        {tb::PostInHoledFloor(4, 12.0, 5.0, 60.0), 4.5},
        // Plane strips joined into one body, and bicubic patches.
        {tb::Fold(90.0, 4), 6.0},
        {tb::BicubicOnSEdge(), 3.0, true},
    };
    std::mt19937 random(20270103);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int near = 0, far = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pair.name << " (" << c.pair.second.name << "), r " << c.r);
        const tb::FilletTwins twins = tb::BuildPair(c.pair);
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(twins, c.r, c.heldEnds);
        int trimmed = 0;
        ASSERT_TRUE(op->Run(trimmed));
        std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
        for (const HevKrTopFilletOperator::ObjectHolder& held :
             {op->support1Trimmed, op->support2Trimmed, op->support1, op->support2}) {
            HevKrRefPtr<HevKrTopBody> body(held);
            ASSERT_TRUE(body);
            bodies.push_back(body);
        }
        for (std::size_t target = 0; target < bodies.size(); ++target) {
            std::vector<HevKrRefPtr<HevKrTopCell>> targetCells;
            std::vector<DenseEdge> targetEdges;
            for (HevKrTopEdge* edge : BoundaryEdges(*bodies[target], targetCells)) targetEdges.emplace_back(*edge);
            ASSERT_FALSE(targetEdges.empty());
            const HevKrFilletBoundaryReach reach(*bodies[target]);
            // Points beside the boundary of every body, the target's own too.
            for (std::size_t source = 0; source < bodies.size(); ++source) {
                std::vector<HevKrRefPtr<HevKrTopCell>> cells;
                for (HevKrTopEdge* edge : BoundaryEdges(*bodies[source], cells)) {
                    double t0 = 0.0, t1 = 0.0;
                    edge->GetDomain(t0, t1);
                    for (int i = 0; i < 1; ++i) {
                        const double t = t0 + (t1 - t0) * (0.5 + 0.5 * unit(random));
                        Krx3DPoint q;
                        Krx3DVector tangent;
                        edge->Evaluate(t, q, &tangent);
                        Krx3DVector off(unit(random), unit(random), unit(random));
                        if (tangent.Length() > 0.0) off = off - tangent * (off.Dot(tangent) / tangent.Dot(tangent));
                        if (!(off.Length() > 1e-6)) continue;
                        off.Normalize();
                        for (double within : {1e-4, 0.3}) {
                            for (double s : {0.0, 0.5, 0.999, 1.001, 2.0, 30.0}) {
                                const Krx3DPoint p = q + off * (s * within);
                                const Dense dense = DenseDistance(targetEdges, p);
                                const bool answer = reach.Within(p, within);
                                SCOPED_TRACE(testing::Message() << "body " << target << " from " << source
                                                                << ", within " << within << ", dense "
                                                                << dense.distance << " (slack " << dense.slack << ")");
                                // The body's own measure decides as before.
                                EXPECT_EQ(answer, bodies[target]->DistanceToPoint(p, 0.0) <= within);
                                const double margin = 1e-7 * (1.0 + within);
                                if (dense.distance <= within - margin) {
                                    EXPECT_TRUE(answer);
                                    ++near;
                                } else if (dense.distance - dense.slack > within + margin) {
                                    EXPECT_FALSE(answer);
                                    ++far;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(near, 100);
    EXPECT_GT(far, 100);
}

// Long chains and rings, whose boundaries hold many edges side by side along
// one axis (the reach looks only at boxes whose extent on that axis comes near
// the point): folds of 60 and 120 degrees in 16 strips, the post's ring in 16
// faces and a bicubic pair. Points just inside and just outside the distance
// asked, past the ends of edges along their tangents and beside them, against
// the body's own distance and a dense one; and with an edge left out.
TEST_F(FilletBoundaryReach, OnLongChainsWithinAgreesWithTheBodysDistance) {
    namespace tb = OrvaneTestBreps;
    const std::vector<std::pair<tb::FilletPair, double>> cases = {
        {tb::Fold(60.0, 16), 4.0}, {tb::Fold(120.0, 16), 5.0}, {tb::PostInHoledFloor(16, 12.0), 4.0}};
    int near = 0, far = 0;
    for (const auto& [pair, r] : cases) {
        SCOPED_TRACE(testing::Message() << pair.name << ", r " << r);
        const tb::FilletTwins twins = tb::BuildPair(pair);
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(twins, r, false);
        int trimmed = 0;
        ASSERT_TRUE(op->Run(trimmed));
        for (const HevKrTopFilletOperator::ObjectHolder& held : {op->support1Trimmed, op->support2}) {
            HevKrRefPtr<HevKrTopBody> body(held);
            ASSERT_TRUE(body);
            std::vector<HevKrRefPtr<HevKrTopCell>> cells;
            const std::vector<HevKrTopEdge*> edges = BoundaryEdges(*body, cells);
            ASSERT_GE(edges.size(), 16u);
            std::vector<DenseEdge> dense;
            for (HevKrTopEdge* edge : edges) dense.emplace_back(*edge);
            const HevKrFilletBoundaryReach reach(*body);
            const HevKrFilletBoundaryReach reachBut(*body, cells);
            for (std::size_t e = 0; e < edges.size(); ++e) {
                HevKrTopEdge* edge = edges[e];
                double t0 = 0.0, t1 = 0.0;
                edge->GetDomain(t0, t1);
                for (const double t : {t0, t1, 0.5 * (t0 + t1)}) {
                    Krx3DPoint q;
                    Krx3DVector tangent;
                    edge->Evaluate(t, q, &tangent);
                    if (!(tangent.Length() > 0.0)) continue;
                    tangent.Normalize();
                    // Out of the edge's end along its tangent, or across it
                    // in the plane of the tangent and the axis z.
                    Krx3DVector off = t == t0 ? tangent * -1.0 : tangent;
                    if (t != t0 && t != t1) {
                        off = tangent.Cross(Krx3DVector(0.0, 0.0, 1.0));
                        if (!(off.Length() > 1e-6)) off = tangent.Cross(Krx3DVector(1.0, 0.0, 0.0));
                        off.Normalize();
                    }
                    for (const double within : {1e-3, 0.5}) {
                        for (const double s : {0.999, 1.001}) {
                            const Krx3DPoint p = q + off * (s * within);
                            const bool answer = reach.Within(p, within);
                            EXPECT_EQ(answer, body->DistanceToPoint(p, 0.0) <= within)
                                << "edge " << e << ", within " << within << ", at " << s;
                            const Dense d = DenseDistance(dense, p);
                            const double margin = 1e-7 * (1.0 + within);
                            if (d.distance <= within - margin) {
                                EXPECT_TRUE(answer);
                                ++near;
                            } else if (d.distance - d.slack > within + margin) {
                                EXPECT_FALSE(answer);
                                ++far;
                            }
                            // Left out, the edge counts no more: the answer is
                            // the dense distance to the others.
                            if (s == 0.999 && within == 0.5) {
                                std::vector<DenseEdge> others;
                                for (std::size_t k = 0; k < dense.size(); ++k) {
                                    if (k != e) others.push_back(dense[k]);
                                }
                                const Dense o = DenseDistance(others, p);
                                const bool but = reachBut.Within(p, within, edge);
                                if (o.distance <= within - margin) {
                                    EXPECT_TRUE(but);
                                } else if (o.distance - o.slack > within + margin) {
                                    EXPECT_FALSE(but);
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(near, 100);
    EXPECT_GT(far, 100);
}

}  // namespace fillet_boundary_reach_test
