// The points where the curve a handle moves along meets the visible model:
// crossings with the faces and edges of a box (0 <= x <= 2, 0 <= y <= 1.5,
// 0 <= z <= 1) and with curve objects, each checked against the crossing
// worked out by hand for straight segments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/services/HevKrUI3DGeoFilterImpl.h"
#include "kernel/curves/KrxWire.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_3dm_attributes.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "testing/KrxTestCurves.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

class IntersectionPoints : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        doc = RhinoApp().ActiveDoc();
        ASSERT_NE(doc, nullptr);
        points = HevKrMakeRef<HevKrUI3DIntersectionPointsImpl>();
    }
    void TearDown() override { zh::App::NewDocument(); }

    CRhinoObject* AddBox(bool hidden = false) {
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
        ON_3dmObjectAttributes attributes;
        attributes.SetVisible(!hidden);
        return doc->AddBrepObject(*twins.brep, &attributes);
    }
    // A wire of one straight segment a -> b on [0, 1].
    static HevKrRefPtr<KrxWire> SegmentWire(const Krx3DPoint& a, const Krx3DPoint& b) {
        auto wire = HevKrMakeRef<KrxWire>();
        wire->AddCurve(HevKrRefPtr<KrxCurve>(
            KrxTestCurves::Polynomial({a.GetX(), a.GetY(), a.GetZ(), b.GetX(), b.GetY(), b.GetZ()}, 2).Get()));
        return wire;
    }
    // Everything in the document so far takes part; the mode asks for
    // intersections.
    void Start(const HevKrRefPtr<KrxWire>& wire) {
        points->SetWire(wire);
        points->SetSerialLimit(CRhinoObject::NextRuntimeObjectSerialNumber());
        points->SetMode(4);
        points->Recompute();
    }
    struct Found {
        Krx3DPoint point;
        double parameter;
    };
    std::vector<Found> Results() const {
        std::vector<Krx3DPoint> p;
        std::vector<double> t;
        points->GetResults(p, t);
        EXPECT_EQ(p.size(), t.size());
        std::vector<Found> out;
        for (size_t i = 0; i < p.size() && i < t.size(); ++i) {
            out.push_back({p[i], t[i]});
        }
        std::sort(out.begin(), out.end(), [](const Found& l, const Found& r) { return l.parameter < r.parameter; });
        return out;
    }

    CRhinoDoc* doc = nullptr;
    HevKrRefPtr<HevKrUI3DIntersectionPointsImpl> points;
};

TEST_F(IntersectionPoints, ASegmentThroughTheTopFaceOnceGivesThatPointAndItsParameter) {
    ASSERT_NE(AddBox(), nullptr);
    // From (0.5, 0.4, 2) to (0.7, 0.8, 0.5): z = 2 - 1.5 t meets z = 1 at
    // t = 2/3, at (0.5 + 0.2 t, 0.4 + 0.4 t, 1); it ends inside the box.
    Start(SegmentWire(Krx3DPoint(0.5, 0.4, 2), Krx3DPoint(0.7, 0.8, 0.5)));
    const auto found = Results();
    ASSERT_EQ(found.size(), 1u);
    const double t = 2.0 / 3.0;
    EXPECT_NEAR(found[0].parameter, t, 1e-9);
    EXPECT_NEAR(found[0].point.DistanceTo(Krx3DPoint(0.5 + 0.2 * t, 0.4 + 0.4 * t, 1.0)), 0.0, 1e-9);
}

TEST_F(IntersectionPoints, TwoFacesAndACurveObjectGiveEveryCrossing) {
    ASSERT_NE(AddBox(), nullptr);
    // A line of the document at height 1.5 across the segment's path.
    ON_LineCurve across(ON_3dPoint(-1, 0.4, 1.5), ON_3dPoint(2, 0.4, 1.5));
    ASSERT_NE(doc->AddCurveObject(across), nullptr);
    // Straight down through (0.5, 0.4): z = 2 - 3 t meets z = 1.5, the top
    // (z = 1) and the bottom (z = 0) at t = 1/6, 1/3 and 2/3.
    Start(SegmentWire(Krx3DPoint(0.5, 0.4, 2), Krx3DPoint(0.5, 0.4, -1)));
    const auto found = Results();
    ASSERT_EQ(found.size(), 3u);
    const double t[3] = {1.0 / 6.0, 1.0 / 3.0, 2.0 / 3.0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(found[i].parameter, t[i], 1e-9);
        EXPECT_NEAR(found[i].point.DistanceTo(Krx3DPoint(0.5, 0.4, 2 - 3 * t[i])), 0.0, 1e-9);
    }
}

TEST_F(IntersectionPoints, AnEdgeCrossingIsFoundOnTheEdgeCurves) {
    ASSERT_NE(AddBox(), nullptr);
    // Across the box's top front edge (y = 0, z = 1) at x = 1: the segment
    // from (1, -1, 2) to (1, 0.8, 0.2), y = -1 + 1.8 t and z = 2 - 1.8 t,
    // passes y = 0, z = 1 at t = 5/9 and ends inside the box. That point
    // lies on the top and the front face and on their common edge, which
    // both faces' trims reach: every way of meeting it gives the same point.
    Start(SegmentWire(Krx3DPoint(1, -1, 2), Krx3DPoint(1, 0.8, 0.2)));
    const auto found = Results();
    ASSERT_FALSE(found.empty());
    for (const Found& f : found) {
        EXPECT_NEAR(f.parameter, 5.0 / 9.0, 1e-6);
        EXPECT_NEAR(f.point.DistanceTo(Krx3DPoint(1, 0, 1)), 0.0, 1e-6);
    }
}

TEST_F(IntersectionPoints, ACrossingInAHoleOfATrimmedFaceIsNoPoint) {
    // A curved face over (u, v) in [0, 1]^2 with a round hole of radius 0.14
    // around (0.33, 0.5); its surface is a graph over x and y.
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    ASSERT_NE(doc->AddBrepObject(*twins.brep), nullptr);
    const ON_BrepFace& face = twins.brep->m_F[0];
    const double top = 5.0, bottom = -5.0;
    struct Case {
        double u, v;
        bool onTheFace;
    };
    for (const Case& c : {Case{0.33, 0.5, false}, Case{0.5, 0.25, true}}) {
        SCOPED_TRACE(c.onTheFace);
        const ON_3dPoint q = face.PointAt(c.u, c.v);
        // Straight down through q: z = top - (top - bottom) t.
        Start(SegmentWire(Krx3DPoint(q.x, q.y, top), Krx3DPoint(q.x, q.y, bottom)));
        const auto found = Results();
        if (!c.onTheFace) {
            EXPECT_TRUE(found.empty());  // the surface goes on there, the face does not
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(found[0].parameter, (top - q.z) / (top - bottom), 1e-9);
        EXPECT_NEAR(found[0].point.DistanceTo(Krx3DPoint(q.x, q.y, q.z)), 0.0, 1e-7);
    }
}

TEST_F(IntersectionPoints, HiddenLaterAndUnderlyingObjectsGiveNone) {
    const auto down = SegmentWire(Krx3DPoint(0.5, 0.4, 2), Krx3DPoint(0.5, 0.4, -1));
    // Hidden.
    ASSERT_NE(AddBox(true), nullptr);
    Start(down);
    EXPECT_TRUE(Results().empty());
    // Made after the limit was set.
    zh::App::NewDocument();
    doc = RhinoApp().ActiveDoc();
    points->SetSerialLimit(CRhinoObject::NextRuntimeObjectSerialNumber());
    ASSERT_NE(AddBox(), nullptr);
    points->Recompute();
    EXPECT_TRUE(Results().empty());
    // A segment lying on the top face inside its edges: an overlap, no point.
    Start(SegmentWire(Krx3DPoint(0.5, 0.5, 1), Krx3DPoint(1.5, 1.0, 1)));
    EXPECT_TRUE(Results().empty());
    // Outside every object's box: nothing.
    Start(SegmentWire(Krx3DPoint(5, 5, 5), Krx3DPoint(6, 5, 5)));
    EXPECT_TRUE(Results().empty());
    // A curve that is not finite: nothing, and no harm.
    const double nan = std::nan("");
    Start(SegmentWire(Krx3DPoint(0.5, 0.4, nan), Krx3DPoint(0.5, 0.4, -1)));
    EXPECT_TRUE(Results().empty());
    // No wire at all.
    points->Clear();
    points->Recompute();
    EXPECT_TRUE(Results().empty());
}

TEST_F(IntersectionPoints, TheModeDecidesAndABrepTargetGivesNone) {
    ASSERT_NE(AddBox(), nullptr);
    const auto down = SegmentWire(Krx3DPoint(0.5, 0.4, 2), Krx3DPoint(0.5, 0.4, -1));
    Start(down);
    ASSERT_EQ(Results().size(), 2u);
    points->SetMode(4);  // the same mode: kept
    EXPECT_EQ(Results().size(), 2u);
    points->SetMode(0);  // changed: emptied
    EXPECT_TRUE(Results().empty());
    points->Recompute();  // and without the value 4 nothing is computed
    EXPECT_TRUE(Results().empty());
    points->SetMode(1 | 4);
    points->Recompute();
    EXPECT_EQ(Results().size(), 2u);
    // A B-rep as target releases the wire: nothing is computed for it.
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    points->SetBrep(twins.brep.get());
    points->Recompute();
    EXPECT_TRUE(Results().empty());
    EXPECT_TRUE(points->HasTarget());
    points->Clear();
    EXPECT_FALSE(points->HasTarget());
}

}  // namespace
