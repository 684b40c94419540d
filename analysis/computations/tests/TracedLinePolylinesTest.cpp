// Traced lines as display polylines: 40 points per edge on the edge itself,
// one polyline per body in input order, mirrored copies after the originals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/computations/HevKrTracedLinePolylines.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"

namespace {

// A line from the origin to (10, 0, 0), then a quarter circle of radius 5
// about (10, 5, 0) up to (15, 5, 0), as one chain of two edges.
HevKrRefPtr<HevKrTopBody> TlLineAndArc(double z = 0.0) {
    auto* chain = new ON_PolyCurve();
    chain->Append(new ON_LineCurve(ON_3dPoint(0, 0, z), ON_3dPoint(10, 0, z)));
    auto* arc = new ON_NurbsCurve(3, true, 3, 3);
    const double knots[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        arc->SetKnot(i, knots[i]);
    }
    const double w = std::sqrt(0.5);
    arc->SetCV(0, ON_4dPoint(10, 0, z, 1));
    arc->SetCV(1, ON_4dPoint(15 * w, 0, z * w, w));
    arc->SetCV(2, ON_4dPoint(15, 5, z, 1));
    chain->Append(arc);
    return MakeBodyFromObject(GeometryRef<ON_Object>::Owning(chain));
}

std::vector<ON_3dPoint> TlPoints(const HevKrRefPtr<HevKrTopObject>& body) {
    std::vector<ON_3dPoint> out;
    const GeometryRef<ON_PolylineCurve> c = CastGeometryRef<ON_PolylineCurve>(GetONObjectOf(body.Get()));
    for (int i = 0; c && i < c->PointCount(); ++i) {
        out.push_back(c->Point(i));
    }
    return out;
}

}  // namespace

TEST(TracedLinePolylines, TwoEdgesGiveEightyPointsEachOnItsEdge) {
    HevKrTopObjectList out;
    ASSERT_TRUE(TracedLinesToBodies({TlLineAndArc()}, false, KrxMatPlane(), out));
    ASSERT_EQ(out.size(), 1u);
    const std::vector<ON_3dPoint> p = TlPoints(out[0]);
    ASSERT_EQ(p.size(), 80u);
    for (int k = 0; k < 40; ++k) {
        // The line's parameter is its x: evenly spaced along it.
        EXPECT_NEAR(p[k].x, 10.0 * k / 39.0, 1e-12) << k;
        EXPECT_EQ(p[k].y, 0.0);
        // On the circle of radius 5 about (10, 5), within the quarter.
        const ON_3dPoint q = p[40 + k];
        EXPECT_NEAR(std::hypot(q.x - 10.0, q.y - 5.0), 5.0, 1e-12) << k;
        EXPECT_GE(q.x, 10.0 - 1e-12);
        EXPECT_LE(q.y, 5.0 + 1e-12);
    }
    // The joint appears twice; the ends are the chain's ends.
    EXPECT_NEAR(p[39].DistanceTo(p[40]), 0.0, 1e-12);
    EXPECT_NEAR(p[79].DistanceTo(ON_3dPoint(15, 5, 0)), 0.0, 1e-12);
}

TEST(TracedLinePolylines, OrderMirrorAndEmptyInputs) {
    // Three bodies (one empty handle skipped) keep their order; mirrored at
    // z = 1 the copies follow in the same order.
    const std::vector<HevKrRefPtr<HevKrTopBody>> bodies{TlLineAndArc(0.0), HevKrRefPtr<HevKrTopBody>(),
                                                        TlLineAndArc(2.0), TlLineAndArc(4.0)};
    HevKrTopObjectList plain, mirrored;
    ASSERT_TRUE(TracedLinesToBodies(bodies, false, KrxMatPlane(), plain));
    const KrxMatPlane mirror(Krx3DPoint(0, 0, 1), Krx3DVector(0, 0, 1));
    ASSERT_TRUE(TracedLinesToBodies(bodies, true, mirror, mirrored));
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(mirrored.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto original = TlPoints(mirrored[i]);
        const auto copy = TlPoints(mirrored[i + 3]);
        ASSERT_EQ(original.size(), 80u);
        ASSERT_EQ(copy.size(), 80u);
        EXPECT_EQ(original[0].z, 2.0 * i);
        for (std::size_t k = 0; k < 80; ++k) {
            EXPECT_NEAR(copy[k].z, 2.0 - original[k].z, 1e-12);
            EXPECT_NEAR(copy[k].x, original[k].x, 1e-12);
        }
    }
    // Nothing in, nothing out; the caller's list is appended to.
    HevKrTopObjectList none;
    EXPECT_FALSE(TracedLinesToBodies({}, true, mirror, none));
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(TracedLinesToBodies({}, false, mirror, plain));
    EXPECT_EQ(plain.size(), 3u);
    // A body without edges still gives a polyline (without points).
    SharedPolylineList polylines;
    EXPECT_TRUE(SampleTracedLines(
        {MakeBodyFromObject(GeometryRef<ON_Object>::Owning(new ON_Point(ON_3dPoint(1, 2, 3))))}, polylines));
    ASSERT_EQ(polylines.size(), 1u);
    ASSERT_TRUE(polylines[0]);
    EXPECT_EQ(polylines[0]->PointCount(), 0);
}
