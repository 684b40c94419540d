// Whether the intersection curve is complete, over a table of pairs with a
// closed form or a peer: the torus and its bitangent planes (two circles of
// radius R crossing where the plane touches the torus) turned anywhere about
// the axis, crossing cylinders, a cylinder cut by planes ever closer to its
// tangent plane, tangent and separated pairs, and two bicubic patches whose
// intersection leaves one patch's edge.
//
// Oracles: closed-form points on every branch (checked on both surfaces
// first) or the points of OpenCASCADE's GeomAPI_IntSS, and the distance from
// both surfaces by OpenCASCADE's projection. A result must hold every oracle
// point within the tolerance, lie on both surfaces, have as many separate
// pieces as there are branches where the branches do not meet, end on a
// surface's boundary wherever it ends, and report as "Deviation" the larger
// of its distance from the surfaces and of the oracle points' distance from
// it (within 1 %, never below). A refusal says why: the surfaces only touch,
// are apart, or the result would miss the tolerance.
#include "features/other/RynIntersectionOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/ConstructionShapes.h"
#include "features/other/tests/OperatorTestFixture.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "testing/OrvaneDenseOracle.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

#include <GeomAPI_IntSS.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace intersection_completeness_test {

using namespace construction_shapes;
using construction_curves::AsBody;
using construction_curves::Posted;
using construction_curves::PostedKeys;
namespace oracle = OrvaneDenseOracle;

constexpr double kPi = 3.14159265358979323846;

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// The edges of a result.
class DenseResult {
public:
    explicit DenseResult(HevKrTopBody& body) { body.GetEdges(m_edges); }
    const std::vector<HevKrRefPtr<HevKrTopEdge>>& Edges() const { return m_edges; }

private:
    std::vector<HevKrRefPtr<HevKrTopEdge>> m_edges;
};

// How many separate pieces a set of curves forms: curves are one piece
// where their ends meet within the gap.
int PiecesOf(const std::vector<std::pair<Krx3DPoint, Krx3DPoint>>& ends, double gap) {
    const std::size_t n = ends.size();
    std::vector<std::size_t> parent(n);
    for (std::size_t i = 0; i < n; ++i) parent[i] = i;
    std::function<std::size_t(std::size_t)> root = [&](std::size_t i) { return parent[i] == i ? i : parent[i] = root(parent[i]); };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const auto& a = ends[i];
            const auto& b = ends[j];
            if (a.first.DistanceTo(b.first) <= gap || a.first.DistanceTo(b.second) <= gap ||
                a.second.DistanceTo(b.first) <= gap || a.second.DistanceTo(b.second) <= gap)
                parent[root(i)] = root(j);
        }
    int pieces = 0;
    for (std::size_t i = 0; i < n; ++i) pieces += root(i) == i ? 1 : 0;
    return pieces;
}

// Distance from a polyline (dense points of a closed-form branch): the
// nearest vertex by a coarse stride, then the segments around it.
double FromPolyline(const std::vector<Krx3DPoint>& line, const Krx3DPoint& p) {
    auto segment = [&](std::size_t i) {
        const Krx3DPoint& a = line[i];
        const Krx3DPoint& b = line[i + 1];
        const Krx3DVector ab = b - a;
        const double len2 = ab.Dot(ab);
        const double t = len2 > 0.0 ? std::min(std::max((p - a).Dot(ab) / len2, 0.0), 1.0) : 0.0;
        return (a + ab * t).DistanceTo(p);
    };
    constexpr std::size_t stride = 25;
    double best = 1e300;
    std::vector<std::size_t> near;
    double coarse = 1e300;
    for (std::size_t i = 0; i < line.size(); i += stride) coarse = std::min(coarse, line[i].DistanceTo(p));
    for (std::size_t i = 0; i < line.size(); i += stride)
        if (line[i].DistanceTo(p) <= coarse + 2.0 * stride * line[0].DistanceTo(line[1]) + 1e-9) near.push_back(i);
    for (std::size_t c : near) {
        const std::size_t from = c >= stride ? c - stride : 0, to = std::min(line.size() - 1, c + stride);
        for (std::size_t i = from; i < to; ++i) best = std::min(best, segment(i));
    }
    return best;
}

Krx3DPoint K(const gp_Pnt& p) { return Krx3DPoint(p.X(), p.Y(), p.Z()); }

enum class Expect { Curves, Touch, Apart };

struct Row {
    std::string name;
    ON_NurbsSurface a, b;
    Expect expect;
    // Closed-form points of each branch, dense enough to stand for it as a
    // polyline (empty: the peer's lines are the oracle); each point must
    // satisfy `onBoth` (the closed forms' own check).
    std::vector<std::vector<Krx3DPoint>> branches;
    std::function<double(const Krx3DPoint&)> onBoth;
    // The number of separate pieces (-1: branches meet, not counted).
    int pieces = -1;
    // A refusal for being outside the tolerance is acceptable (the
    // branches cross where the surfaces are tangent).
    bool mayRefuse = false;
    // How far above the measurement the figure may lie: where branches
    // cross at a point of tangency the result's distance from the
    // intersection is taken from the branch its foot settles on, which near
    // the crossing may be the farther one.
    double figureMargin = 1.01;
};

// The torus R 40, r 10 and its bitangent plane whose normal leans by
// asin(r/R) towards the azimuth theta: the two circles of radius R about
// (0, +-r, 0) turned by theta.
Row TorusRow(double thetaDegrees) {
    const double R = 40.0, r = 10.0, s = r / R, c = std::sqrt(1.0 - s * s);
    const double theta = thetaDegrees * kPi / 180.0;
    const ON_3dVector n(s * std::cos(theta), s * std::sin(theta), c);
    Row row{"torus x bitangent plane at " + std::to_string(thetaDegrees) + " deg", Torus(R, r),
            PlaneThroughOrigin(n, 70.0), Expect::Curves, {}, nullptr, -1, true, 1.05};
    // The plane's axes: e2 along the turned y axis (in the plane), e1 = e2 x n.
    const Krx3DVector e2(-std::sin(theta), std::cos(theta), 0.0);
    const Krx3DVector nn(n.x, n.y, n.z);
    const Krx3DVector e1 = e2.Cross(nn);
    for (int side : {-1, 1}) {
        std::vector<Krx3DPoint> circle;
        const Krx3DPoint centre = Krx3DPoint(0, 0, 0) + e2 * (side * r);
        for (int k = 0; k <= 20000; ++k) {
            const double t = 2.0 * kPi * k / 20000;
            circle.push_back(centre + e1 * (R * std::cos(t)) + e2 * (R * std::sin(t)));
        }
        row.branches.push_back(circle);
    }
    row.onBoth = [=](const Krx3DPoint& p) {
        const double toTorus = std::fabs(std::hypot(std::hypot(p[0], p[1]) - R, p[2]) - r);
        const double toPlane = std::fabs(p[0] * n.x + p[1] * n.y + p[2] * n.z);
        return std::max(toTorus, toPlane);
    };
    return row;
}

// The cylinder r 20 about z and the plane at distance d from its axis,
// normal at azimuth phi: two lines (d < 20), one (touching) or none.
Row PlaneRow(double d, double phiDegrees, Expect expect) {
    const double phi = phiDegrees * kPi / 180.0;
    const ON_3dVector n(std::cos(phi), std::sin(phi), 0.0), t(-std::sin(phi), std::cos(phi), 0.0), z(0, 0, 1);
    const ON_3dPoint corner = ON_3dPoint(0, 0, 0) + d * n - 70.0 * t - 50.0 * z;
    Row row{"cylinder x plane at " + std::to_string(d) + ", " + std::to_string(phiDegrees) + " deg",
            Cylinder(20.0, -60.0, 60.0), Parallelogram(corner, 140.0 * t, 100.0 * z), expect, {}, nullptr, 2};
    // Lines closer than about a unit may come from the host as one: the
    // result is then refused as incomplete, never passed off as complete.
    row.mayRefuse = d > 19.95;
    if (expect == Expect::Curves) {
        const double w = std::sqrt(400.0 - d * d);
        for (int side : {-1, 1}) {
            std::vector<Krx3DPoint> line;
            for (int k = 0; k <= 4000; ++k) {
                const ON_3dVector p = d * n + (side * w) * t + (-50.0 + 100.0 * k / 4000) * z;
                line.emplace_back(p.x, p.y, p.z);
            }
            row.branches.push_back(line);
        }
        row.onBoth = [=](const Krx3DPoint& p) {
            return std::max(std::fabs(std::hypot(p[0], p[1]) - 20.0), std::fabs(p[0] * n.x + p[1] * n.y - d));
        };
    }
    return row;
}

// The cylinder r 20 about z and the cylinder of radius a about x: two closed
// loops x = +-sqrt(400 - a^2 cos^2 t), (y, z) = a (cos t, sin t).
Row CylindersRow(double a) {
    ON_NurbsSurface across = Cylinder(a, -60.0, 60.0);
    across.Transform(ON_Xform::RotationTransformation(0.5 * kPi, ON_3dVector(0, 1, 0), ON_3dPoint(0, 0, 0)));
    Row row{"cylinder r 20 x cylinder r " + std::to_string(a) + " across", Cylinder(20.0, -60.0, 60.0), across,
            Expect::Curves, {}, nullptr, 2};
    for (int side : {-1, 1}) {
        std::vector<Krx3DPoint> loop;
        for (int k = 0; k <= 20000; ++k) {
            const double t = 2.0 * kPi * k / 20000;
            const double y = a * std::cos(t), z = a * std::sin(t);
            loop.emplace_back(side * std::sqrt(400.0 - y * y), y, z);
        }
        row.branches.push_back(loop);
    }
    row.onBoth = [=](const Krx3DPoint& p) {
        return std::max(std::fabs(std::hypot(p[0], p[1]) - 20.0), std::fabs(std::hypot(p[1], p[2]) - a));
    };
    return row;
}

// The hood and the side wall of the case the patches come from, the side
// lifted by `lift`: bicubic 6 x 6 nets through the closed forms.
ON_NurbsSurface Hood() {
    return BicubicOnNet(3, [](double u, double v) {
        return ON_3dPoint(100.0 * u, 60.0 * v, 8.0 * std::sin(kPi * u) * (1.0 - 0.3 * v) + 3.0 * v * v);
    });
}
ON_NurbsSurface Side(double lift) {
    return BicubicOnNet(3, [lift](double u, double v) {
        return ON_3dPoint(100.0 * (1.0 - u), 50.0 + 6.0 * std::sin(kPi * u) + 12.0 * v, 20.0 - 40.0 * v + lift);
    });
}

class IntersectionCompletenessTest : public operator_test_support::OperatorTest<RynIntersectionOperator> {
protected:
    HevKrParList& List() { return *op->GetParameterList(); }

    // Runs the row at the order and checks everything the row promises.
    void Check(const Row& row, int order) {
        SCOPED_TRACE(row.name + ", order " + std::to_string(order));
        List().SetInt(W(u"Order"), order);
        const double tolerance = RynIntersectionOperator::ToleranceOfOrder(order);
        const CRhinoObject* first = AddSurface(*Doc(), row.a);
        const CRhinoObject* second = AddSurface(*Doc(), row.b);
        SetInput(u"Surface1", first);
        SetInput(u"Surface2", second);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        List().SetDouble(W(u"Deviation"), -7.0);
        const int answer = op->Execute(0);
        const std::vector<std::string> keys = PostedKeys();
        if (row.expect == Expect::Touch || row.expect == Expect::Apart) {
            EXPECT_EQ(answer, 3);
            EXPECT_FALSE(op->GetResult());
            ASSERT_EQ(keys.size(), 1u);
            EXPECT_EQ(keys.front(), row.expect == Expect::Touch ? "SurfacesOnlyTouch" : "SurfacesNotIntersecting");
            return;
        }
        // Surfaces that cross are never said to touch or to be apart.
        EXPECT_FALSE(Posted("SurfacesOnlyTouch"));
        EXPECT_FALSE(Posted("SurfacesNotIntersecting"));
        if (answer != 0) {
            EXPECT_TRUE(row.mayRefuse) << (keys.empty() ? "no message" : keys.front());
            EXPECT_EQ(answer, 3);
            EXPECT_FALSE(op->GetResult());
            ASSERT_EQ(keys.size(), 1u);
            EXPECT_TRUE(keys.front() == "IntersectionOutsideTolerance" || keys.front() == "IntersectionNotTraced")
                << keys.front();
            std::vector<HevKrRefPtr<HevKrErrorMessage>> all;
            HevKrErrorMsgHandler::Instance()->CollectMessages(0, all);
            const std::string figure = !all.empty() && all.front()->GetArgumentCount() > 0
                                           ? ToUtf8StdString(all.front()->GetArgumentList().front())
                                           : std::string();
            std::fprintf(stderr, "  %s, order %d: refused (%s %s)\n", row.name.c_str(), order, keys.front().c_str(),
                         figure.c_str());
            return;
        }
        HevKrTopBody* result = AsBody(op->GetResult());
        ASSERT_NE(result, nullptr);
        const Handle(Geom_BSplineSurface) a = construction_curves::ObjectSurfaceTwin(first);
        const Handle(Geom_BSplineSurface) b = construction_curves::ObjectSurfaceTwin(second);
        // The oracle's points: the closed form (each checked on both
        // surfaces), else the peer's lines.
        std::vector<Krx3DPoint> truth;
        std::vector<std::pair<Krx3DPoint, Krx3DPoint>> branchEnds;
        std::vector<Handle(Geom_Curve)> peerLines;
        if (!row.branches.empty()) {
            for (const auto& branch : row.branches) {
                for (std::size_t k = 0; k < branch.size(); k += 20) {
                    ASSERT_LE(row.onBoth(branch[k]), 1e-9);
                    truth.push_back(branch[k]);
                }
            }
        } else {
            GeomAPI_IntSS peer(a, b, 1e-7);
            ASSERT_TRUE(peer.IsDone());
            for (int i = 1; i <= peer.NbLines(); ++i) {
                const Handle(Geom_Curve) line = peer.Line(i);
                peerLines.push_back(line);
                const double t0 = line->FirstParameter(), t1 = line->LastParameter();
                for (int k = 0; k <= 300; ++k) truth.push_back(K(line->Value(t0 + (t1 - t0) * k / 300)));
                branchEnds.emplace_back(K(line->Value(t0)), K(line->Value(t1)));
            }
            ASSERT_FALSE(truth.empty());
        }
        // The result's curves as OpenCASCADE twins: a truth point's distance
        // from the result is its projection's.
        const DenseResult dense(*result);
        std::vector<Handle(Geom_Curve)> twins;
        for (const auto& edge : dense.Edges()) {
            HevKrRefPtr<KrxCurve> curve;
            edge->GetKernelCurve(curve, true);
            auto* mono = dynamic_cast<KrxNurbsMonoForm*>(curve.Get());
            ASSERT_NE(mono, nullptr);
            twins.push_back(OrvaneOcctTwins::CurveTwin(*mono));
        }
        // Dense samples of the twins refined by golden section (OpenCASCADE's
        // projection misses a foot now and then on curves of many spans).
        struct TwinSample {
            std::size_t twin;
            double t;
            Krx3DPoint p;
        };
        std::vector<TwinSample> samples;
        for (std::size_t i = 0; i < twins.size(); ++i) {
            const double t0 = twins[i]->FirstParameter(), t1 = twins[i]->LastParameter();
            for (int k = 0; k <= 20000; ++k) {
                const double t = t0 + (t1 - t0) * k / 20000;
                samples.push_back({i, t, K(twins[i]->Value(t))});
            }
        }
        auto fromResult = [&](const Krx3DPoint& p) {
            double best = 1e300;
            // The nearest sample: every 20th first, then around the few
            // coarse ones that could be nearest.
            std::size_t near = 0;
            double coarse = 1e300;
            double spacing = 0.0;
            for (std::size_t k = 0; k + 1 < samples.size(); k += 20) {
                coarse = std::min(coarse, samples[k].p.DistanceTo(p));
                if (samples[k + 1].twin == samples[k].twin) spacing = std::max(spacing, samples[k].p.DistanceTo(samples[k + 1].p));
            }
            for (std::size_t k = 0; k < samples.size(); k += 20) {
                if (samples[k].p.DistanceTo(p) > coarse + 40.0 * spacing) continue;
                const std::size_t from = k >= 20 ? k - 20 : 0, to = std::min(samples.size(), k + 21);
                for (std::size_t j = from; j < to; ++j)
                    if (samples[j].p.DistanceTo(p) < samples[near].p.DistanceTo(p)) near = j;
            }
            const Handle(Geom_Curve)& twin = twins[samples[near].twin];
            const double step = (twin->LastParameter() - twin->FirstParameter()) / 20000;
            auto at = [&](double t) {
                return K(twin->Value(std::min(std::max(t, twin->FirstParameter()), twin->LastParameter()))).DistanceTo(p);
            };
            double lo = samples[near].t - step, hi = samples[near].t + step;
            const double g = (std::sqrt(5.0) - 1.0) / 2.0;
            for (int k = 0; k < 50; ++k) {
                const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
                if (at(x1) < at(x2)) hi = x2; else lo = x1;
            }
            return std::min({best, at(0.5 * (lo + hi)), samples[near].p.DistanceTo(p)});
        };
        double missing = 0.0;
        Krx3DPoint worst;
        for (const Krx3DPoint& p : truth) {
            const double d = fromResult(p);
            if (d > missing) {
                missing = d;
                worst = p;
            }
        }
        if (missing > tolerance) std::fprintf(stderr, "  missing the most at %g %g %g\n", worst[0], worst[1], worst[2]);
        EXPECT_LE(missing, tolerance);
        // The result's distance from both surfaces, and from the true
        // intersection (the closed-form branches or the peer's lines).
        const double off = oracle::LargestOverEdges(*result, [&](const Krx3DPoint& p) {
            return std::max(oracle::FromSurface(a, p), oracle::FromSurface(b, p));
        }, 400);
        EXPECT_LE(off, tolerance);
        const double away = oracle::LargestOverEdges(*result, [&](const Krx3DPoint& p) {
            double best = 1e300;
            for (const auto& branch : row.branches) best = std::min(best, FromPolyline(branch, p));
            for (const Handle(Geom_Curve)& line : peerLines) best = std::min(best, oracle::FromCurve(line, p));
            return best;
        }, 400);
        EXPECT_LE(away, tolerance);
        // The figure: the largest of these, within 1 %, never below.
        const double measured = std::max({off, missing, away});
        const double reported = List().GetDouble(W(u"Deviation"));
        // (A millionth absolute: the closed forms stand as polylines.)
        EXPECT_GE(reported, 0.99 * measured - 1e-6);
        EXPECT_LE(reported, row.figureMargin * measured + 1e-6);
        // Separate pieces as many as the branches, each ending on a
        // boundary of one of the surfaces where it ends.
        std::vector<std::pair<Krx3DPoint, Krx3DPoint>> resultEnds;
        for (const auto& edge : dense.Edges()) {
            double t0 = 0.0, t1 = 0.0;
            edge->GetDomain(t0, t1);
            Krx3DPoint p0, p1;
            edge->Evaluate(t0, p0);
            edge->Evaluate(t1, p1);
            resultEnds.emplace_back(p0, p1);
        }
        const int expectedPieces = row.pieces >= 0 ? row.pieces : (branchEnds.empty() ? -1 : PiecesOf(branchEnds, 1e-3));
        if (expectedPieces >= 0) {
            EXPECT_EQ(PiecesOf(resultEnds, tolerance), expectedPieces);
        }
        auto onABoundary = [&](const Krx3DPoint& p) {
            for (const Handle(Geom_BSplineSurface)& s : {a, b}) {
                double u0, u1, v0, v1;
                s->Bounds(u0, u1, v0, v1);
                for (const Handle(Geom_Curve)& side : {s->UIso(u0), s->UIso(u1), s->VIso(v0), s->VIso(v1)})
                    if (oracle::FromCurve(side, p) <= tolerance) return true;
            }
            return false;
        };
        for (std::size_t i = 0; i < resultEnds.size(); ++i) {
            for (const Krx3DPoint& end : {resultEnds[i].first, resultEnds[i].second}) {
                bool meets = resultEnds[i].first.DistanceTo(resultEnds[i].second) <= tolerance;
                for (std::size_t j = 0; j < resultEnds.size() && !meets; ++j)
                    meets = j != i && (end.DistanceTo(resultEnds[j].first) <= tolerance ||
                                       end.DistanceTo(resultEnds[j].second) <= tolerance);
                if (!meets) {
                    EXPECT_TRUE(onABoundary(end)) << end[0] << " " << end[1] << " " << end[2];
                }
            }
        }
        std::fprintf(stderr, "  %s, order %d: %zu edges, deviation %.3g (measured %.3g: off %.3g, missing %.3g, away %.3g)\n",
                    row.name.c_str(), order, resultEnds.size(), reported, measured, off, missing, away);
    }
};

TEST_F(IntersectionCompletenessTest, TorusAndItsBitangentPlanesTurnedAnywhere) {
    for (double theta : {17.0, 0.0, 45.0, 90.0, 133.0, 251.0}) {
        for (int order : {6, 8}) Check(TorusRow(theta), order);
    }
}

TEST_F(IntersectionCompletenessTest, CrossingCylinders) {
    for (double a : {12.0, 17.5}) {
        for (int order : {6, 7}) Check(CylindersRow(a), order);
    }
}

TEST_F(IntersectionCompletenessTest, PlanesNearTheTangentPlaneOfACylinder) {
    const struct {
        double d, phi;
        Expect expect;
    } rows[] = {{19.0, 37.0, Expect::Curves},  {19.9, 37.0, Expect::Curves}, {19.99, 110.0, Expect::Curves}, {19.99, 37.0, Expect::Curves},
                {20.0, 37.0, Expect::Touch},   {20.0, 110.0, Expect::Touch}, {20.0, 0.0, Expect::Touch},
                {20.05, 37.0, Expect::Apart},  {25.0, 200.0, Expect::Apart}};
    for (const auto& r : rows) {
        for (int order : {6, 7}) Check(PlaneRow(r.d, r.phi, r.expect), order);
    }
}

TEST_F(IntersectionCompletenessTest, SpheresTouchingPlanesAndApart) {
    const double R = 20.0;
    for (const ON_3dVector& dir : {ON_3dVector(0, 0, 1), ON_3dVector(0.6, 0.0, 0.8), ON_3dVector(0.48, 0.64, 0.6)}) {
        const ON_3dVector t = ON_CrossProduct(dir, std::fabs(dir.z) < 0.9 ? ON_3dVector(0, 0, 1) : ON_3dVector(1, 0, 0));
        ON_3dVector u = t;
        u.Unitize();
        const ON_3dVector w = ON_CrossProduct(dir, u);
        for (const double d : {R, R + 0.5}) {
            const ON_3dPoint corner = ON_3dPoint(0, 0, 0) + d * dir - 50.0 * u - 50.0 * w;
            Row row{"sphere x plane at " + std::to_string(d) + " towards (" + std::to_string(dir.x) + ", " +
                        std::to_string(dir.y) + ", " + std::to_string(dir.z) + ")",
                    Sphere(R), Parallelogram(corner, 100.0 * u, 100.0 * w), d == R ? Expect::Touch : Expect::Apart,
                    {}, nullptr, -1};
            Check(row, 6);
        }
    }
}

// The hood and the side wall lifted by several heights: their intersection
// runs off the hood's edge y = 60 and comes back; each branch is its own
// piece ending on that edge, never bridged along it.
TEST_F(IntersectionCompletenessTest, PatchesWhoseIntersectionLeavesAnEdge) {
    for (double lift : {5.0, 3.0, 7.0, 0.0}) {
        Row row{"hood x side lifted by " + std::to_string(lift), Hood(), Side(lift), Expect::Curves, {}, nullptr, -1};
        for (int order : {6, 7}) Check(row, order);
    }
}

TEST(IntersectionCompletenessMessages, TheRefusalsHaveTextsInBothLanguages) {
    construction_curves::ExpectTextsInBothLanguages(
        {{"ZorIntersectionDlgWnd", "IntersectionNotTraced"}, {"ZorIntersectionDlgWnd", "IntersectionOutsideTolerance"}});
}

}  // namespace intersection_completeness_test
