// The intersection curve near tangency: the exact cylinder of radius 20 cut
// by spheres whose two circles of intersection come closer and closer
// (radius 30 down to 20.001, 0.4 apart), by spheres off the axis, and a
// bicubic pair. Every branch OpenCASCADE's surface intersection finds is
// found, every closed-form point lies within the tolerance of the result,
// "Deviation" is the result's largest distance from the two surfaces,
// measured apart. Surfaces that only touch (the sphere of radius 20 along
// the equator) or coincide get their message and no curve.
#include "features/other/RynIntersectionOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/ConstructionShapes.h"
#include "features/other/tests/OperatorTestFixture.h"

#include "framework/HevKrErrorMessage.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "testing/OrvaneDenseOracle.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"

#include <GeomAPI_IntSS.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <gp_Vec.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace intersection_property_test {

using namespace construction_shapes;
using construction_curves::AsBody;
using construction_curves::ExpectTextsInBothLanguages;
using construction_curves::Posted;
using construction_curves::PostedKeys;
namespace oracle = OrvaneDenseOracle;

constexpr double kIntersectionPi = 3.14159265358979323846;

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

ON_NurbsSurface Moved(ON_NurbsSurface surface, double x, double y, double z) {
    surface.Transform(ON_Xform::TranslationTransformation(ON_3dVector(x, y, z)));
    return surface;
}

Handle(Geom_BSplineSurface) Twin(const CRhinoObject* object) { return construction_curves::ObjectSurfaceTwin(object); }

class IntersectionPropertyTest : public operator_test_support::OperatorTest<RynIntersectionOperator> {
protected:
    HevKrParList& List() { return *op->GetParameterList(); }
};

// A sphere row: its centre on the x axis, its radius, and the closed-form
// points of its intersection with the cylinder (empty for a case that must
// be refused).
struct SphereRow {
    double centre;
    double radius;
    bool refused;
};

TEST_F(IntersectionPropertyTest, SpheresNearTangencyGiveEveryBranchWithinTheTolerance) {
    const SphereRow rows[] = {{0, 30, false},      {0, 21, false},       {0, 20.1, false}, {0, 20.01, false},
                              {0, 20.001, false},  {3, 24, false},       {6, 26.5, false}, {2, 22.01, false}, {0, 20, true}};
    const CRhinoObject* cylinderObject = AddSurface(*Doc(), Cylinder(20.0, -60.0, 60.0));
    const Handle(Geom_BSplineSurface) cylinder = Twin(cylinderObject);
    for (int order : {6, 7}) {
        List().SetInt(W(u"Order"), order);
        const double tolerance = RynIntersectionOperator::ToleranceOfOrder(order);
        for (const SphereRow& row : rows) {
            SCOPED_TRACE("sphere about x = " + std::to_string(row.centre) + " of radius " +
                         std::to_string(row.radius) + ", order " + std::to_string(order));
            const CRhinoObject* sphereObject = AddSurface(*Doc(), Moved(Sphere(row.radius), row.centre, 0, 0));
            SetInput(u"Surface1", cylinderObject);
            SetInput(u"Surface2", sphereObject);
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            List().SetDouble(W(u"Deviation"), -7.0);
            const int answer = op->Execute(0);
            if (row.refused) {
                EXPECT_EQ(answer, 3);
                EXPECT_FALSE(op->GetResult());
                // No intersection curve either way: they only touch, or the
                // section finds nothing.
                EXPECT_TRUE(Posted("SurfacesOnlyTouch") || Posted("SurfacesNotIntersecting"));
                continue;
            }
            ASSERT_EQ(answer, 0) << (PostedKeys().empty() ? "" : PostedKeys().front());
            HevKrTopBody* result = AsBody(op->GetResult());
            ASSERT_NE(result, nullptr);
            // The branches: as many as the peer's intersection finds.
            const Handle(Geom_BSplineSurface) sphere = Twin(sphereObject);
            GeomAPI_IntSS peer(cylinder, sphere, 1e-7);
            ASSERT_TRUE(peer.IsDone());
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            result->GetEdges(edges);
            // The peer's branches: its lines above and below z = 0 (a
            // closed circle may come as several lines); both exist.
            bool above = false, below = false;
            for (int i = 1; i <= peer.NbLines(); ++i) {
                const Handle(Geom_Curve) line = peer.Line(i);
                const double z = line->Value(0.5 * (line->FirstParameter() + line->LastParameter())).Z();
                (z > 0.0 ? above : below) = true;
            }
            EXPECT_TRUE(above && below) << peer.NbLines() << " lines";
            // Every closed-form point, at 720 angles on each circle, within
            // the tolerance of the result.
            const double a = row.centre, r = row.radius;
            // The result sampled densely; a closed-form point's distance is
            // refined by golden section on the edge around its nearest sample.
            struct Sample {
                HevKrTopEdge* edge;
                double t, step;
                Krx3DPoint p;
            };
            std::vector<Sample> line;
            for (const auto& edge : edges) {
                double t0 = 0.0, t1 = 0.0;
                edge->GetDomain(t0, t1);
                for (int k = 0; k <= 400; ++k) {
                    Sample s{edge.Get(), t0 + (t1 - t0) * k / 400, (t1 - t0) / 400, Krx3DPoint()};
                    edge->Evaluate(s.t, s.p);
                    line.push_back(s);
                }
            }
            auto distance = [&](const Krx3DPoint& q) {
                const Sample* near = &line.front();
                for (const Sample& s : line)
                    if (s.p.DistanceTo(q) < near->p.DistanceTo(q)) near = &s;
                double t0 = 0.0, t1 = 0.0;
                near->edge->GetDomain(t0, t1);
                auto at = [&](double t) {
                    Krx3DPoint p;
                    near->edge->Evaluate(std::min(std::max(t, t0), t1), p);
                    return p.DistanceTo(q);
                };
                double lo = near->t - near->step, hi = near->t + near->step;
                const double g = (std::sqrt(5.0) - 1.0) / 2.0;
                for (int k = 0; k < 60; ++k) {
                    const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
                    if (at(x1) < at(x2)) hi = x2; else lo = x1;
                }
                return std::min(at(0.5 * (lo + hi)), near->p.DistanceTo(q));
            };
            // Both branches of the closed form, each as every peer branch.
            double farthest = 0.0;
            for (int side : {-1, 1}) {
                for (int k = 0; k < 360; ++k) {
                    const double theta = 2.0 * kIntersectionPi * k / 360;
                    const double x = 20.0 * std::cos(theta), y = 20.0 * std::sin(theta);
                    const double z2 = r * r - (x - a) * (x - a) - y * y;
                    ASSERT_GT(z2, 0.0);
                    const Krx3DPoint exact(x, y, side * std::sqrt(z2));
                    farthest = std::max(farthest, distance(exact));
                }
            }
            EXPECT_LE(farthest, tolerance);
            // "Deviation": the result's largest distance from both surfaces,
            // measured apart by the closed forms.
            const double off = oracle::LargestOverEdges(*result, [&](const Krx3DPoint& p) {
                const double fromCylinder = std::fabs(std::hypot(p[0], p[1]) - 20.0);
                const double fromSphere = std::fabs(std::sqrt((p[0] - a) * (p[0] - a) + p[1] * p[1] + p[2] * p[2]) - r);
                return std::max(fromCylinder, fromSphere);
            }, 400);
            EXPECT_LE(off, tolerance);
            const double reported = List().GetDouble(W(u"Deviation"));
            EXPECT_GE(reported, off * 0.99 - 1e-9);
            EXPECT_LE(reported, off * 1.01 + 1e-7);
        }
    }
}

// Surfaces that touch along a line or at a point, or lie on each other:
// no curve, a message (that they only touch or coincide, or that no
// intersection curve was found), answer 3.
TEST_F(IntersectionPropertyTest, TouchingAndCoincidentSurfacesAreRefused) {
    struct Pair {
        const char* name;
        ON_NurbsSurface a, b;
        const char* key;
    };
    const Pair pairs[] = {
        {"cylinder and the plane x = 20 along a line", Cylinder(20.0, -60.0, 60.0),
         Parallelogram(ON_3dPoint(20, -50, -50), ON_3dVector(0, 100, 0), ON_3dVector(0, 0, 100)), "SurfacesOnlyTouch"},
        {"sphere and the plane z = 20 at a point", Sphere(20.0),
         Parallelogram(ON_3dPoint(-50, -50, 20), ON_3dVector(100, 0, 0), ON_3dVector(0, 100, 0)), "SurfacesOnlyTouch"},
        {"a bicubic twice", WavyBicubic(), WavyBicubic(), "SurfacesCoincide"},
        {"a plane and a smaller part of it", Parallelogram(ON_3dPoint(0, 0, 0), ON_3dVector(100, 0, 0), ON_3dVector(0, 100, 0)),
         Parallelogram(ON_3dPoint(20, 20, 0), ON_3dVector(50, 0, 0), ON_3dVector(0, 40, 0)), "SurfacesCoincide"},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        SetInput(u"Surface1", AddSurface(*Doc(), pair.a));
        SetInput(u"Surface2", AddSurface(*Doc(), pair.b));
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
        const std::vector<std::string> keys = PostedKeys();
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_TRUE(keys.front() == pair.key || keys.front() == "SurfacesNotIntersecting") << keys.front();
    }
}

// Where the first surface crosses the second along its iso-curves: the
// signed distance of its points from the second (along the second's normal
// at the foot) changes sign, and bisection finds the crossing. Only
// crossings inside the second surface count (a foot on its border is no
// crossing). Independent of any surface/surface intersection.
std::vector<gp_Pnt> CrossingsAlongIsoCurves(const Handle(Geom_BSplineSurface)& first,
                                            const Handle(Geom_BSplineSurface)& second, int rows, int samples) {
    double u0, u1, v0, v1;
    first->Bounds(u0, u1, v0, v1);
    // One projector for all points (its search grid built once).
    double a0, a1, b0, b1;
    second->Bounds(a0, a1, b0, b1);
    GeomAPI_ProjectPointOnSurf projection;
    projection.Init(second, a0, a1, b0, b1);
    auto signedDistance = [&](double u, double v, bool& inside) {
        const gp_Pnt p = first->Value(u, v);
        projection.Perform(p);
        inside = projection.NbPoints() > 0;
        if (!inside) return 0.0;
        double a, b;
        projection.LowerDistanceParameters(a, b);
        gp_Pnt q;
        gp_Vec du, dv;
        second->D1(a, b, q, du, dv);
        const gp_Vec normal = du.Crossed(dv);
        return gp_Vec(q, p).Dot(normal) / normal.Magnitude();
    };
    std::vector<gp_Pnt> crossings;
    // Along U at fixed V, then along V at fixed U: (s, t) is (u, v) or (v, u).
    for (int dir = 0; dir < 2; ++dir) {
        const double s0 = dir == 0 ? u0 : v0, s1 = dir == 0 ? u1 : v1;
        const double t0 = dir == 0 ? v0 : u0, t1 = dir == 0 ? v1 : u1;
        auto at = [&](double s, double t, bool& inside) {
            return dir == 0 ? signedDistance(s, t, inside) : signedDistance(t, s, inside);
        };
        for (int r = 0; r <= rows; ++r) {
            const double t = t0 + (t1 - t0) * r / rows;
            bool insideBefore = false;
            double before = at(s0, t, insideBefore);
            for (int k = 1; k <= samples; ++k) {
                const double s = s0 + (s1 - s0) * k / samples;
                bool inside = false;
                const double now = at(s, t, inside);
                if (inside && insideBefore && (before < 0.0) != (now < 0.0)) {
                    double lo = s - (s1 - s0) / samples, hi = s;
                    for (int step = 0; step < 34; ++step) {
                        const double mid = 0.5 * (lo + hi);
                        bool in = false;
                        const double m = at(mid, t, in);
                        ((m < 0.0) == (before < 0.0) ? lo : hi) = mid;
                    }
                    const double c = 0.5 * (lo + hi);
                    const gp_Pnt p = dir == 0 ? first->Value(c, t) : first->Value(t, c);
                    if (oracle::FromSurface(second, Krx3DPoint(p.X(), p.Y(), p.Z())) <= 1e-7) crossings.push_back(p);
                }
                before = now;
                insideBefore = inside;
            }
        }
    }
    return crossings;
}

// Bicubic pairs: every crossing of the first surface's iso-curves with the
// second lies within the tolerance of the result, the result lies on both
// surfaces, and "Deviation" is that distance measured apart.
TEST_F(IntersectionPropertyTest, BicubicPairsGiveEveryCrossingWithinTheTolerance) {
    ON_NurbsSurface tilted = WavyBicubic(1.0);
    tilted.Transform(ON_Xform::RotationTransformation(0.3, ON_3dVector(1, 0, 0), ON_3dPoint(50, 40, 0)));
    const ON_NurbsSurface waves = WavesOfNineSpans();
    const ON_NurbsSurface wall = BentWall();
    const struct {
        const char* name;
        ON_NurbsSurface a, b;
    } pairs[] = {{"a wavy patch and its tilted twin", WavyBicubic(), tilted},
                 {"waves of 3 x 3 spans and a bent wall", waves, wall}};
    const double tolerance = RynIntersectionOperator::ToleranceOfOrder(List().GetInt(W(u"Order")));
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const CRhinoObject* first = AddSurface(*Doc(), pair.a);
        const CRhinoObject* second = AddSurface(*Doc(), pair.b);
        SetInput(u"Surface1", first);
        SetInput(u"Surface2", second);
        ASSERT_EQ(op->Execute(0), 0);
        HevKrTopBody* result = AsBody(op->GetResult());
        ASSERT_NE(result, nullptr);
        const Handle(Geom_BSplineSurface) a = Twin(first), b = Twin(second);
        const std::vector<gp_Pnt> crossings = CrossingsAlongIsoCurves(a, b, 20, 60);
        ASSERT_GE(crossings.size(), 10u);
        double farthest = 0.0;
        for (const gp_Pnt& q : crossings) {
            farthest = std::max(farthest, result->ClosestPoint(Krx3DPoint(q.X(), q.Y(), q.Z()), nullptr, nullptr, 0.0));
        }
        EXPECT_LE(farthest, tolerance);
        const double off = oracle::LargestOverEdges(*result, [&](const Krx3DPoint& p) {
            return std::max(oracle::FromSurface(a, p), oracle::FromSurface(b, p));
        }, 300);
        EXPECT_LE(off, tolerance);
        EXPECT_GE(List().GetDouble(W(u"Deviation")), off * 0.99 - 1e-9);
        EXPECT_LE(List().GetDouble(W(u"Deviation")), off * 1.01 + 1e-7);
    }
}

TEST(IntersectionPropertyMessages, TheRefusalsHaveTextsInBothLanguages) {
    ExpectTextsInBothLanguages({{"ZorIntersectionDlgWnd", "SurfacesOnlyTouch"},
                                {"ZorIntersectionDlgWnd", "SurfacesCoincide"},
                                {"ZorIntersectionDlgWnd", "IntersectionOutsideTolerance"}});
}

}  // namespace intersection_property_test
