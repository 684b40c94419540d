// The one-call shells: a wire cut at a point, a body cut by a plane and the
// projection of curves along a direction onto a body.
#include "operators/profile/HevKrTopProjectOperator.h"
#include "operators/profile/HevKrTopTrimBodyAtPlane.h"
#include "operators/profile/HevKrTopTrimWireAtPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kernel/primitives/Krx3DBox.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"

namespace {

// Distance from p to the polyline through the points.
double DistanceToPolyline(const std::vector<Krx3DPoint>& pts, const Krx3DPoint& p) {
    double best = 1e300;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Krx3DVector d = pts[i + 1] - pts[i];
        double t = (p - pts[i]).Dot(d) / d.Dot(d);
        t = std::max(0.0, std::min(1.0, t));
        const Krx3DPoint q = pts[i] + d * t;
        best = std::min(best, q.DistanceTo(p));
    }
    return best;
}

// Points of the body's wire at `n` + 1 evenly spaced wire parameters.
std::vector<Krx3DPoint> Samples(const HevKrTopBody& body, int n) {
    HevKrRefPtr<KrxWire> wire;
    body.GetOrientedEdgeWire(wire);
    std::vector<Krx3DPoint> out;
    if (!wire) return out;
    for (KrxCurve* c : wire->GetCurves()) {
        const double a = c->GetStartParameter();
        const double b = c->GetEndParameter();
        for (int i = 0; i <= n; ++i) {
            double p[3];
            c->Evaluate(a + (b - a) * i / n, p);
            out.emplace_back(p[0], p[1], p[2]);
        }
    }
    return out;
}

struct Ends {
    Krx3DPoint start, end;
};

Ends EndsOf(const HevKrTopObject* object) {
    Ends e;
    static_cast<const HevKrTopBody*>(object)->GetEndPoints(e.start, e.end);
    return e;
}

const std::vector<Krx3DPoint> kPath = {Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0), Krx3DPoint(10, 10, 0)};

}  // namespace

TEST(TrimWireAtPoint, KeepsTheRequestedPartOfAWire) {
    struct Case {
        const char* name;
        bool keepStart;
        bool second;
        Krx3DPoint start, end;
    };
    const Krx3DPoint cut(10.0, 4.0, 0.0);
    const Case cases[] = {
        {"keep start", true, false, kPath.front(), cut},
        {"keep end", false, false, cut, kPath.back()},
        {"between two points, keep-start set", true, true, Krx3DPoint(5, 0, 0), cut},
        {"between two points, keep-start clear", false, true, Krx3DPoint(5, 0, 0), cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<HevKrTopBody> body = UtilityTest::PolylineBody(kPath);
        ASSERT_TRUE(body);
        HevKrTopTrimWireAtPoint op(body.Get(), c.second ? Krx3DPoint(5, 0, 0) : cut, c.keepStart, nullptr);
        if (c.second) op.SetSecondPoint(cut);
        ASSERT_TRUE(op.Execute());
        HevKrRefPtr<HevKrTopObject> result;
        op.GetResult(result);
        ASSERT_TRUE(result);
        const Ends e = EndsOf(result.Get());
        EXPECT_LT(e.start.DistanceTo(c.start), 1e-6);
        EXPECT_LT(e.end.DistanceTo(c.end), 1e-6);
        // Every point of the result lies on the input path.
        for (const Krx3DPoint& p : Samples(*static_cast<HevKrTopBody*>(result.Get()), 8))
            EXPECT_LT(DistanceToPolyline(kPath, p), 1e-9);
        // The input keeps its whole path.
        const Ends whole = EndsOf(body.Get());
        EXPECT_LT(whole.start.DistanceTo(kPath.front()), 1e-9);
        EXPECT_LT(whole.end.DistanceTo(kPath.back()), 1e-9);
    }
}

TEST(TrimWireAtPoint, ACutOnTheKeptEndFailsAndLeavesNoResult) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::PolylineBody(kPath);
    // Within the point tolerance (0.001) of the kept start / end.
    HevKrTopTrimWireAtPoint atStart(body.Get(), Krx3DPoint(0.0009, 0, 0), true, nullptr);
    EXPECT_FALSE(atStart.Execute());
    HevKrRefPtr<HevKrTopObject> result = UtilityTest::PolylineBody(kPath);
    atStart.GetResult(result);
    EXPECT_FALSE(result);
    HevKrTopTrimWireAtPoint atEnd(body.Get(), Krx3DPoint(10, 9.9995, 0), false, nullptr);
    EXPECT_FALSE(atEnd.Execute());
    // Farther off the cut is made; a point tolerance wider than that distance
    // refuses it again.
    HevKrTopTrimWireAtPoint beyond(body.Get(), Krx3DPoint(0.5, 0, 0), true, nullptr);
    EXPECT_TRUE(beyond.Execute());
    HevKrTopTrimWireAtPoint wider(body.Get(), Krx3DPoint(0.5, 0, 0), true, nullptr);
    wider.SetTolerances(0.6, 0.02);
    EXPECT_FALSE(wider.Execute());
}

TEST(TrimWireAtPoint, MissingOrUnsuitableInputFails) {
    HevKrTopTrimWireAtPoint none(nullptr, Krx3DPoint(1, 0, 0), true, nullptr);
    EXPECT_FALSE(none.Execute());
    // Points and tolerances that are not numbers cut nothing (the wire must
    // not come back whole as if it had been cut).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    HevKrRefPtr<HevKrTopBody> path = UtilityTest::PolylineBody(kPath);
    HevKrTopTrimWireAtPoint nanPoint(path.Get(), Krx3DPoint(nan, 0, 0), true, nullptr);
    EXPECT_FALSE(nanPoint.Execute());
    HevKrTopTrimWireAtPoint nanSecond(path.Get(), Krx3DPoint(5, 0, 0), true, nullptr);
    nanSecond.SetSecondPoint(Krx3DPoint(10, nan, 0));
    EXPECT_FALSE(nanSecond.Execute());
    HevKrTopTrimWireAtPoint nanTolerance(path.Get(), Krx3DPoint(5, 0, 0), true, nullptr);
    nanTolerance.SetTolerances(nan, 0.02);
    EXPECT_FALSE(nanTolerance.Execute());
    HevKrRefPtr<HevKrTopObject> none2;
    nanTolerance.GetResult(none2);
    EXPECT_FALSE(none2);
    // A surface body has no edge wire to cut.
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    HevKrRefPtr<HevKrTopBody> brep = UtilityTest::BrepBody(*box.brep);
    HevKrTopTrimWireAtPoint onBrep(brep.Get(), Krx3DPoint(1, 0, 0), true, nullptr);
    HevKrRefPtr<HevKrTopObject> result;
    if (!onBrep.Execute()) {
        onBrep.GetResult(result);
        EXPECT_FALSE(result);
    }
}

TEST(TrimBodyAtPlane, ThePatchIsExactlyTheShadowOfTheBox) {
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);  // [0,2]x[0,1.5]x[0,1]
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*box.brep);
    ASSERT_TRUE(body);
    Krx3DBox bodyBox;
    body->GetBoundingBox(bodyBox);
    double lo[3], hi[3];
    bodyBox.GetCorners(lo, hi);
    // A plane at half height whose axes are turned by 45 degrees about z:
    // u = (x + y) / sqrt 2, v = (y - x) / sqrt 2 over the box's corners.
    const double s = std::sqrt(0.5);
    const KrxMatPlane plane(Krx3DPoint(0, 0, 0.5), Krx3DVector(s, s, 0), Krx3DVector(-s, s, 0));
    HevKrTopTrimBodyAtPlane op(body.Get(), plane);
    op.Execute();
    ASSERT_TRUE(op.GetCutter());
    Krx3DBox cut;
    op.GetCutter()->GetBoundingBox(cut);
    double clo[3], chi[3];
    cut.GetCorners(clo, chi);
    // The shadow's corners in the plane, mapped back to space: its x and y
    // extents follow from the extreme u and v by hand.
    const double umin = (lo[0] + lo[1]) * s, umax = (hi[0] + hi[1]) * s;
    const double vmin = (lo[1] - hi[0]) * s, vmax = (hi[1] - lo[0]) * s;
    const double xs[4] = {(umin - vmin) * s, (umax - vmin) * s, (umax - vmax) * s, (umin - vmax) * s};
    const double ys[4] = {(umin + vmin) * s, (umax + vmin) * s, (umax + vmax) * s, (umin + vmax) * s};
    EXPECT_NEAR(clo[0], *std::min_element(xs, xs + 4), 1e-9);
    EXPECT_NEAR(chi[0], *std::max_element(xs, xs + 4), 1e-9);
    EXPECT_NEAR(clo[1], *std::min_element(ys, ys + 4), 1e-9);
    EXPECT_NEAR(chi[1], *std::max_element(ys, ys + 4), 1e-9);
    EXPECT_NEAR(clo[2], 0.5, 1e-9);
    EXPECT_NEAR(chi[2], 0.5, 1e-9);
}

TEST(TrimBodyAtPlane, CutsAFaceAtThePlane) {
    OrvaneTestBreps::Twins face = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*face.brep);
    Krx3DBox before;
    body->GetBoundingBox(before);
    double blo[3], bhi[3];
    before.GetCorners(blo, bhi);
    const double xCut = 0.5 * (blo[0] + bhi[0]);
    // The plane x = xCut, its normal +x (X axis y, Y axis z).
    HevKrTopTrimBodyAtPlane op(body.Get(), KrxMatPlane(Krx3DPoint(xCut, 0, 0), Krx3DVector(0, 1, 0),
                                                       Krx3DVector(0, 0, 1)));
    ASSERT_TRUE(op.Execute());
    HevKrRefPtr<HevKrTopObject> result;
    op.GetResult(result);
    ASSERT_TRUE(result);
    // The x range of the faces' boundaries (the surface's box would not
    // show a trim), before and after.
    const auto edgeRangeX = [](const ON_Brep& brep, double& lo, double& hi) {
        lo = 1e300;
        hi = -1e300;
        for (int i = 0; i < brep.m_C3.Count(); ++i) {
            const ON_Curve* c = brep.m_C3[i];
            if (c == nullptr) continue;
            const ON_Interval d = c->Domain();
            for (int k = 0; k <= 50; ++k) {
                const ON_3dPoint p = c->PointAt(d.ParameterAt(k / 50.0));
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
            }
        }
    };
    GeometryRef<ON_Brep> cutBrep = GetONBrepOf(result.Get());
    ASSERT_TRUE(cutBrep);
    double inLo = 0, inHi = 0, lo = 0, hi = 0;
    edgeRangeX(*face.brep, inLo, inHi);
    edgeRangeX(*cutBrep.Get(), lo, hi);
    // One side of the plane is kept, reaching from the plane to the face's far side.
    const bool below = std::fabs(hi - xCut) < 1e-3 && std::fabs(lo - inLo) < 1e-3;
    const bool above = std::fabs(lo - xCut) < 1e-3 && std::fabs(hi - inHi) < 1e-3;
    EXPECT_TRUE(below || above) << lo << " " << hi << " cut at " << xCut;
    // The input body is not changed.
    Krx3DBox after;
    body->GetBoundingBox(after);
    double alo[3], ahi[3];
    after.GetCorners(alo, ahi);
    EXPECT_EQ(alo[0], blo[0]);
    EXPECT_EQ(ahi[0], bhi[0]);
}

TEST(TrimBodyAtPlane, WithoutABodyFailsAndLeavesTheSlot) {
    HevKrTopTrimBodyAtPlane op(nullptr, KrxMatPlane());
    EXPECT_FALSE(op.Execute());
    // A plane off the finite numbers has no place: it cuts nothing.
    OrvaneTestBreps::Twins face = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::BrepBody(*face.brep);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    HevKrTopTrimBodyAtPlane nowhere(body.Get(), KrxMatPlane(Krx3DPoint(nan, 0, 0), Krx3DVector(0, 1, 0),
                                                            Krx3DVector(0, 0, 1)));
    EXPECT_FALSE(nowhere.Execute());
    HevKrRefPtr<HevKrTopObject> keep = UtilityTest::PolylineBody(kPath);
    HevKrTopObject* before = keep.Get();
    op.GetResult(keep);
    EXPECT_EQ(keep.Get(), before);
}

namespace {

// A flat square face on z = 0 over [-5, 15] x [-5, 15].
HevKrRefPtr<HevKrTopBody> FlatSupport() {
    return UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(-5, -5, 0), Krx3DPoint(15, -5, 0),
                                                          Krx3DPoint(-5, 15, 0), Krx3DPoint(15, 15, 0)));
}

}  // namespace

TEST(TopProjectOperator, ProjectsAlongTheDirectionOntoTheSupport) {
    HevKrRefPtr<HevKrTopBody> support = FlatSupport();
    // A path lifted off the plane and leaning, so that a wrong direction shows.
    const std::vector<Krx3DPoint> lifted = {Krx3DPoint(0, 0, 3), Krx3DPoint(10, 0, 5), Krx3DPoint(10, 10, 7)};
    HevKrRefPtr<HevKrTopBody> curves = UtilityTest::PolylineBody(lifted);
    const Krx3DVector dir(0.2, 0.1, -1.0);
    HevKrTopProjectOperator op(curves.Get(), support.Get(), nullptr, false, Krx3DDirection(dir));
    EXPECT_EQ(op.GetStatus(), 1);
    ASSERT_TRUE(op.Execute());
    EXPECT_EQ(op.GetStatus(), 0);
    ASSERT_GE(op.GetResultCount(), 1);
    int checked = 0;
    for (int i = 0; i < op.GetResultCount(); ++i) {
        HevKrRefPtr<HevKrTopObject> piece;
        op.GetResultAt(i, piece);
        ASSERT_TRUE(piece);
        for (const Krx3DPoint& p : Samples(*static_cast<HevKrTopBody*>(piece.Get()), 10)) {
            EXPECT_LT(std::fabs(p[2]), 0.01);
            // Back along the direction the point meets the input path: the
            // line p + s dir reaches the path's height at its own point.
            double best = 1e300;
            for (int k = 0; k <= 400; ++k) {
                const double sParam = -10.0 * k / 400.0;
                best = std::min(best, DistanceToPolyline(lifted, p + dir * sParam));
            }
            EXPECT_LT(best, 0.05);
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    HevKrRefPtr<HevKrTopObject> out;
    op.GetResultAt(op.GetResultCount(), out);
    EXPECT_FALSE(out);
    // The single result is never filled, nor is a distance measured.
    op.GetResult(out);
    EXPECT_FALSE(out);
    out = support;
    EXPECT_EQ(op.GetResultAndDistance(out), 1e30);
    EXPECT_FALSE(out);
}

TEST(TopProjectOperator, FailingModesKeepStatusOne) {
    HevKrRefPtr<HevKrTopBody> support = FlatSupport();
    HevKrRefPtr<HevKrTopBody> curves = UtilityTest::PolylineBody(kPath);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        HevKrTopObject* curves;
        HevKrTopObject* support;
        bool normal;
        Krx3DVector dir;
    };
    const Case cases[] = {
        {"normal projection", curves.Get(), support.Get(), true, Krx3DVector(0, 0, -1)},
        {"no curves", nullptr, support.Get(), false, Krx3DVector(0, 0, -1)},
        {"no support", curves.Get(), nullptr, false, Krx3DVector(0, 0, -1)},
        {"direction not finite", curves.Get(), support.Get(), false, Krx3DVector(nan, 0, -1)},
        {"infinite direction", curves.Get(), support.Get(), false,
         Krx3DVector(0, 0, std::numeric_limits<double>::infinity())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrTopProjectOperator op(c.curves, c.support, nullptr, c.normal, Krx3DDirection(c.dir));
        EXPECT_FALSE(op.Execute());
        EXPECT_EQ(op.GetStatus(), 1);
        EXPECT_EQ(op.GetResultCount(), 0);
    }
    // The point mode has no projection behind it.
    HevKrTopProjectOperator point(Krx3DPoint(1, 1, 1), support.Get(), nullptr, false, Krx3DDirection(0, 0, -1));
    point.SetPoint(Krx3DPoint(2, 2, 2));
    EXPECT_FALSE(point.Execute());
    EXPECT_EQ(point.GetStatus(), 1);
    HevKrRefPtr<HevKrTopObject> foot;
    EXPECT_FALSE(point.GetFootObject(foot));
    Krx3DPoint projected(9, 9, 9);
    point.GetProjectedPoint(projected);
    EXPECT_EQ(projected.DistanceTo(Krx3DPoint(0, 0, 0)), 0.0);
}
