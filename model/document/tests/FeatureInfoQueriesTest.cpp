#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"

#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>

namespace {

using Ref = HevKrRefPtr<HevKrFeatureInfo>;

// Callers dereference the result without a check, so it has to be non-null even when it stands for
// nothing. Some tests pass a null object on purpose to get such a reference.
Ref FeatureInfoQueriesWhole(const CRhinoObject* object) { return HevKrFeatureInfo::FromObject(object); }

// The index goes through unchecked, because several tests hand in negative or too large ones and
// expect a reference whose IsValid is false rather than a null pointer.
Ref Component(const CRhinoObject* object, ON_COMPONENT_INDEX::TYPE type, int index) {
    return HevKrFeatureInfo::FromComponent(object, ON_COMPONENT_INDEX(type, index));
}

// The coordinates are copied unchanged, so a DistanceTo of exactly 0.0 between converted points
// means that the two points are equal, not merely close.
ON_3dPoint On(const Krx3DPoint& p) { return ON_3dPoint(p.GetX(), p.GetY(), p.GetZ()); }

// Gives a borrowed pointer: it is valid only while some reference keeps the object alive. An empty
// reference and an object of another kind both give null.
HevKrTopBody* AsBody(const HevKrRefPtr<HevKrTopObject>& object) { return dynamic_cast<HevKrTopBody*>(object.Get()); }

// Distance from p to the infinite line through a along the unit vector d.
double DistanceToLine(const ON_3dPoint& p, const ON_3dPoint& a, const ON_3dVector& d) {
    // Takes away the part of w that runs along d and measures what is left. For p = (50, 0, -0.3),
    // a at the zero point and d = (1, 0, 0), along is (50, 0, 0) and the result 0.3. The formula
    // holds for unit d only; a d of length 2 would make along four times too long. Points behind a
    // count as well, since the line has no start.
    const ON_3dVector w = p - a;
    const ON_3dVector along = d * (w.x * d.x + w.y * d.y + w.z * d.z);
    return (w - along).Length();
}

// Neither checks nor normalises its input, so NaN and infinite values reach the pick calls just as
// a test wrote them.
Krx3DLine Ray(const ON_3dPoint& origin, const ON_3dVector& direction) {
    return Krx3DLine(Krx3DPoint(origin.x, origin.y, origin.z), Krx3DVector(direction.x, direction.y, direction.z));
}

// The test box spans [0, 2] x [0, 1.5] x [0, 1].
constexpr double kBoxX = 2.0, kBoxY = 1.5, kBoxZ = 1.0;

class FeatureInfoQueriesTest : public StandInDocumentTest {
protected:
    // A prepared result waits for the next matching host call. One left over from a test that
    // stopped early would otherwise be handed to a pick in a later test.
    void TearDown() override { zh::ClearPreparedResults(); }
};

// ---- picking along a ray

TEST_F(FeatureInfoQueriesTest, PickCurveFindsTheNearestCurvePointAtAnyDistance) {
    // A line across the ray's path at distance D ahead, passing h below it.
    struct Case {
        double ahead;
        double height;
        double tolerance;
        bool picked;
    };
    // The reach around the ray grows with the tolerance, not with the distance ahead: 0.01 allows
    // 0.01 x 100 = 1, so a height of 0.3 is picked and 2.0 is not, while 0.001 allows only 0.1 and
    // loses the same 0.3.
    const Case cases[] = {
        {50.0, 0.3, 0.01, true},
        {1000.0, 0.3, 0.01, true},     // beyond the old fixed reach of 100
        {1.0e5, 0.3, 0.01, true},
        {-50.0, 0.3, 0.01, false},     // behind the origin
        {1000.0, 2.0, 0.01, false},    // outside tolerance x 100
        {1000.0, 0.3, 0.001, false},
    };
    const ON_3dPoint origin(0, 0, 0.0);
    const ON_3dVector direction(1, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ahead " << c.ahead << " height " << c.height << " tol " << c.tolerance);
        // The line runs across the ray in y and is centred under it, so the true nearest point is
        // (ahead, 0, -height), at exactly the distance height from the ray.
        const ON_3dPoint a(c.ahead, -1, -c.height), b(c.ahead, 1, -c.height);
        Ref line = FeatureInfoQueriesWhole(AddLine(a, b));
        // A marker that no case can produce: a failed pick must leave it as it is.
        Krx3DPoint hit(-7, -7, -7);
        ASSERT_EQ(line->PickPoint(Ray(origin, direction), hit, true, c.tolerance), c.picked);
        // One old entry is in the list beforehand. A successful pick must add behind it, giving
        // size 2, and a failed one must leave size 1. This call also passes false where PickPoint
        // got true, and a curve has to give the same point either way.
        std::vector<Krx3DPoint> hits(1, Krx3DPoint(9, 9, 9));
        EXPECT_EQ(line->PickPoints(Ray(origin, direction), hits, false, c.tolerance), c.picked);
        if (!c.picked) {
            EXPECT_EQ(On(hit).DistanceTo(ON_3dPoint(-7, -7, -7)), 0.0);
            EXPECT_EQ(hits.size(), 1u);
            continue;
        }
        ASSERT_EQ(hits.size(), 2u);
        EXPECT_EQ(On(hits[1]).DistanceTo(On(hit)), 0.0);
        // The hit lies on the curve; its distance to the ray is near the true
        // minimum h (the search samples the curve).
        const ON_3dPoint p = On(hit);
        // The allowed error grows with the coordinate, since doubles lose absolute precision far
        // out: at 1.0e5 it is about 1e-4, at 50 about 5e-8.
        EXPECT_NEAR(p.x, c.ahead, 1e-9 * (1 + std::fabs(c.ahead)));
        EXPECT_NEAR(p.z, -c.height, 1e-9);
        EXPECT_LE(std::fabs(p.y), 1.0 + 1e-12);
        const double d = DistanceToLine(p, origin, direction);
        EXPECT_GE(d, c.height - 1e-9);
        // Leaves room for sampling along the curve. At height 0.3 the limit is 0.31, so the point
        // found may be off centre in y by up to sqrt(0.31 * 0.31 - 0.3 * 0.3), about 0.078.
        EXPECT_LT(d, c.height + 0.01);
    }
}

TEST_F(FeatureInfoQueriesTest, PickThroughEdgesHitsTheFacesOfTheNearestEdge) {
    CRhinoObject* box = AddBox();
    ASSERT_NE(box, nullptr);
    Ref r = FeatureInfoQueriesWhole(box);
    // A ray that grazes the edge between the top face (z = 1) and the right
    // face (x = 2) from above: it meets the top face just inside the edge and
    // leaves through the right face just below it. No other edge comes near.
    const double e = 0.05;
    // Scaled to unit length, as DistanceToLine requires and so that back below is a true distance.
    const ON_3dVector direction = ON_3dVector(1, 0, -1) * std::sqrt(0.5);
    const ON_3dPoint top(kBoxX - e, 0.75, kBoxZ);
    // top is (1.95, 0.75, 1) and right is (2, 0.75, 0.95). They differ by (0.05, 0, -0.05), a
    // multiple of the direction, so both lie on one ray, which passes the edge at a distance of
    // about 0.035.
    const ON_3dPoint right(kBoxX, 0.75, kBoxZ - e);
    // The origin backs off along the ray: from close by to far beyond the
    // reach of fixed 10- and 100-unit probes.
    for (double back : {2.0, 50.0, 500.0, 5000.0}) {
        SCOPED_TRACE(testing::Message() << "origin " << back << " units back");
        const ON_3dPoint origin = top - direction * back;
        std::vector<Krx3DPoint> hits;
        ASSERT_TRUE(r->PickPoints(Ray(origin, direction), hits, true, 0.001));
        ASSERT_EQ(hits.size(), 2u);
        // Grows with the distance of the origin, but even at 5000 units it is about 0.005, far
        // below the 0.07 between the two expected points, so one can't be taken for the other.
        const double tol = 1e-6 * (1.0 + back);
        const double toTop0 = On(hits[0]).DistanceTo(top), toTop1 = On(hits[1]).DistanceTo(top);
        // The order of the two hits is left open: whichever is nearer to top is matched with it,
        // and the other must then be the point on the right face.
        const ON_3dPoint other = toTop0 < toTop1 ? On(hits[1]) : On(hits[0]);
        EXPECT_LT(std::min(toTop0, toTop1), tol);
        EXPECT_LT(other.DistanceTo(right), tol);
        for (const Krx3DPoint& hit : hits) {
            EXPECT_LT(DistanceToLine(On(hit), origin, direction), tol);
        }
        Krx3DPoint one;
        ASSERT_TRUE(r->PickPoint(Ray(origin, direction), one, true, 0.001));
        // The single pick has to agree exactly with the last entry of the list, so a change to the
        // order in PickPoints must be matched in PickPoint.
        EXPECT_EQ(On(one).DistanceTo(On(hits.back())), 0.0);
    }
}

TEST_F(FeatureInfoQueriesTest, PickFallsBackToTheProjection) {
    CRhinoObject* box = AddBox();
    Ref r = FeatureInfoQueriesWhole(box);
    // Pointing away from the box: no edge comes near.
    const ON_3dPoint origin(-10, -10, -10);
    const ON_3dVector direction(-1, 0, 0);
    Krx3DPoint hit(1, 2, 3);
    // The projection along that line misses the box: the pick fails and says so.
    EXPECT_FALSE(r->PickPoint(Ray(origin, direction), hit, true, 0.001));
    // The same call without the edge search must fail too, and after both failures the point still
    // holds (1, 2, 3).
    EXPECT_FALSE(r->PickPoint(Ray(origin, direction), hit, false, 0.001));
    EXPECT_EQ(On(hit).DistanceTo(ON_3dPoint(1, 2, 3)), 0.0);

    // With projected points: the one farthest from the origin; all of them
    // for PickPoints. The one B-rep handed over is the object's.
    const ON_3dPoint projected[3] = {{0, 0.5, 0.5}, {2, 0.5, 0.5}, {1, 0, 0.5}};
    // Prepares one answer for the next projection call only, so it has to run again before every
    // pick that should see these points. Each point gets its own 0 in indices[0], which keeps the
    // two arrays equally long.
    auto prepare = [&]() {
        zh::PreparedResult result;
        result.value = 1;
        for (const ON_3dPoint& p : projected) {
            result.points.Append(p);
            result.indices[0].Append(0);
        }
        // Runs when the projection is called and sees the inputs the pick passed. Comparing
        // pointers shows that the object's own B-rep is handed over and not a copy.
        result.inspect_breps = [box](ON_SimpleArray<ON_Brep*>& inputs) {
            ASSERT_EQ(inputs.Count(), 1);
            EXPECT_EQ(inputs[0], ON_Brep::Cast(box->Geometry()));
        };
        zh::PrepareNextResult(zh::HostOp::ProjectPointsToBreps, std::move(result));
    };
    // The counter may already include the two failed picks above, so the check compares with its
    // value at this point and not with zero.
    const int callsBefore = zh::CallCount(zh::HostOp::ProjectPointsToBreps);
    prepare();
    ASSERT_TRUE(r->PickPoint(Ray(origin, direction), hit, true, 0.001));
    EXPECT_EQ(zh::CallCount(zh::HostOp::ProjectPointsToBreps), callsBefore + 1);
    // The squared distances from (-10, -10, -10) are 320.5, 364.5 and 331.25, so the middle point
    // wins. A pick that simply took the first or the last point would fail here.
    int farthest = 0;
    for (int i = 1; i < 3; ++i) {
        if (projected[i].DistanceTo(origin) > projected[farthest].DistanceTo(origin)) {
            farthest = i;
        }
    }
    EXPECT_EQ(On(hit).DistanceTo(projected[farthest]), 0.0);

    prepare();
    std::vector<Krx3DPoint> hits;
    ASSERT_TRUE(r->PickPoints(Ray(origin, direction), hits, false, 0.001));
    ASSERT_EQ(hits.size(), 3u);
    // PickPoints keeps the order in which the projection returned the points; they are not sorted
    // by distance.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(On(hits[static_cast<size_t>(i)]).DistanceTo(projected[i]), 0.0);
    }
}

// Without edges near the ray the host's projection finds the faces: a ray
// straight down through the box's top meets the top (z = kBoxZ) and the
// bottom (z = 0) on the ray; the single pick is the one farther from the
// origin.
TEST_F(FeatureInfoQueriesTest, PickByProjectionFindsTheFacesOnTheRay) {
    Ref r = FeatureInfoQueriesWhole(AddBox());
    const ON_3dPoint origin(0.7, 0.6, 5.0);
    const ON_3dVector down(0, 0, -1);
    // The ray stays at least 0.6 away from the box's edges. With true the edge search therefore
    // finds nothing and the projection must still answer, giving the same points as with false.
    for (bool throughEdges : {false, true}) {
        SCOPED_TRACE(throughEdges);
        std::vector<Krx3DPoint> hits;
        ASSERT_TRUE(r->PickPoints(Ray(origin, down), hits, throughEdges, 0.001));
        ASSERT_EQ(hits.size(), 2u);
        std::vector<double> heights;
        for (const Krx3DPoint& hit : hits) {
            EXPECT_LT(DistanceToLine(On(hit), origin, down), 1e-9);
            heights.push_back(On(hit).z);
        }
        // Sorted because the test does not fix the order of the two hits.
        std::sort(heights.begin(), heights.end());
        EXPECT_NEAR(heights[0], 0.0, 1e-7);
        EXPECT_NEAR(heights[1], kBoxZ, 1e-7);
        Krx3DPoint one;
        ASSERT_TRUE(r->PickPoint(Ray(origin, down), one, throughEdges, 0.001));
        // The top is 4 units from the origin at z = 5 and the bottom 5 units, so the expected
        // single pick is the bottom point.
        EXPECT_NEAR(On(one).DistanceTo(ON_3dPoint(0.7, 0.6, 0.0)), 0.0, 1e-7);
    }
}

TEST_F(FeatureInfoQueriesTest, PickRefusesOtherObjectsAndBadRays) {
    const ON_3dPoint origin(0.5, 0.5, 5);
    const ON_3dVector down(0, 0, -1);
    Krx3DPoint hit;
    std::vector<Krx3DPoint> hits;
    // Meshes and points are not picked along a ray.
    EXPECT_FALSE(FeatureInfoQueriesWhole(AddMesh())->PickPoint(Ray(origin, down), hit, true, 0.01));
    EXPECT_FALSE(FeatureInfoQueriesWhole(AddPoint(0.5, 0.5, 0))->PickPoints(Ray(origin, down), hits, true, 0.01));
    // Constructed directly and never given an object; a pick on it must return false.
    HevKrFeatureInfo empty;
    EXPECT_FALSE(empty.PickPoint(Ray(origin, down), hit, true, 0.01));

    // Non-finite or degenerate input is refused, nothing appended.
    Ref line = FeatureInfoQueriesWhole(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 0)));
    Ref box = FeatureInfoQueriesWhole(AddBox());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The origin coordinates and directions are bad in one place each, so a check of only the
    // point or only the direction would not be enough. In the last ray both points coincide and
    // leave a direction of length zero.
    const Krx3DLine rays[] = {
        Ray(ON_3dPoint(nan, 0, 5), down),
        Ray(ON_3dPoint(0.5, 0.5, 5), ON_3dVector(0, nan, -1)),
        Ray(ON_3dPoint(inf, 0, 5), down),
        Krx3DLine(Krx3DPoint(0.5, 0.5, 5), Krx3DPoint(0.5, 0.5, 5)),  // no direction
    };
    for (const Krx3DLine& ray : rays) {
        for (const Ref& r : {line, box}) {
            EXPECT_FALSE(r->PickPoint(ray, hit, true, 0.01));
            EXPECT_FALSE(r->PickPoints(ray, hits, true, 0.01));
        }
    }
    // This ray is a good one: it goes through the line at (0.5, 0.5, 0) and through the box. Only
    // the tolerance can cause the refusal. It needs a check of its own, since comparisons with NaN
    // are false and an infinite tolerance would accept any distance.
    for (double tolerance : {nan, inf}) {
        EXPECT_FALSE(line->PickPoint(Ray(origin, down), hit, true, tolerance));
        EXPECT_FALSE(box->PickPoints(Ray(origin, down), hits, true, tolerance));
    }
    // Covers the earlier PickPoints calls too, as the list is never cleared in between.
    EXPECT_TRUE(hits.empty());
}

// ---- mesh data and middle points

TEST_F(FeatureInfoQueriesTest, MeshDataDescribesTheFacesFromOne) {
    // A quad over [0,1]^2 and a triangle beside it: area 1 + 0.5.
    ON_Mesh mesh(2, 5, false, false);
    mesh.SetVertex(0, ON_3dPoint(0, 0, 0));
    mesh.SetVertex(1, ON_3dPoint(1, 0, 0));
    mesh.SetVertex(2, ON_3dPoint(1, 1, 0));
    mesh.SetVertex(3, ON_3dPoint(0, 1, 0));
    mesh.SetVertex(4, ON_3dPoint(2, 0, 0));
    mesh.SetQuad(0, 0, 1, 2, 3);
    mesh.SetTriangle(1, 1, 4, 2);
    CRhinoObject* object = Doc()->AddMeshObject(mesh);
    ASSERT_NE(object, nullptr);

    int faceCount = -1, vertexCount = -1;
    // The 42 and the old point below are markers: both lists must be appended to, while the two
    // counts are overwritten.
    std::vector<int> data{42};
    std::vector<Krx3DPoint> points{Krx3DPoint(7, 7, 7)};
    ASSERT_TRUE(FeatureInfoQueriesWhole(object)->GetMeshData(faceCount, data, vertexCount, points));
    EXPECT_EQ(faceCount, 2);
    EXPECT_EQ(vertexCount, 5);
    ASSERT_EQ(points.size(), 6u);  // appended after what the list held
    ASSERT_EQ(data.front(), 42);
    // Walk the groups: a corner count, then that many numbers from 1.
    double area = 0.0;
    std::vector<int> corners;
    // Starts behind the marker. With the corners in mesh order the rest reads 4, 1, 2, 3, 4 and
    // then 3, 2, 5, 3.
    size_t i = 1;
    while (i < data.size()) {
        const int n = data[i++];
        corners.push_back(n);
        // Stops before the inner loop could read past the end if a group claimed more corners than
        // the list holds.
        ASSERT_LE(i + static_cast<size_t>(n), data.size());
        std::vector<ON_3dPoint> polygon;
        for (int k = 0; k < n; ++k) {
            const int number = data[i++];
            ASSERT_GE(number, 1);
            ASSERT_LE(number, vertexCount);
            polygon.push_back(On(points[static_cast<size_t>(number)]));  // points[0] is the old entry
        }
        // Splits the polygon into triangles that share its first corner, which is correct for
        // convex faces. The quad gives 0.5 + 0.5 and the triangle 0.5, so a wrong vertex number
        // would show up as a wrong sum.
        for (size_t k = 1; k + 1 < polygon.size(); ++k) {
            area += 0.5 * ON_CrossProduct(polygon[k] - polygon[0], polygon[k + 1] - polygon[0]).Length();
        }
    }
    EXPECT_EQ(corners, (std::vector<int>{4, 3}));
    EXPECT_NEAR(area, 1.5, 1e-12);

    // Not a mesh: false, nothing touched.
    EXPECT_FALSE(FeatureInfoQueriesWhole(AddBox())->GetMeshData(faceCount, data, vertexCount, points));
    EXPECT_EQ(points.size(), 6u);

    // A face naming a vertex the mesh does not have: refused whole.
    ON_Mesh broken(mesh);
    // The vertex indexes run from 0 to 4, so 9 does not exist. The last two corners are kept equal
    // because openNURBS marks a triangle that way. Face 0 is still good, so writing faces out
    // before checking all of them would change the size of data.
    broken.m_F[1].vi[1] = 9;
    broken.m_F[1].vi[2] = 9;
    broken.m_F[1].vi[3] = 9;
    CRhinoObject loose(&broken);
    const size_t before = data.size();
    EXPECT_FALSE(FeatureInfoQueriesWhole(&loose)->GetMeshData(faceCount, data, vertexCount, points));
    EXPECT_EQ(data.size(), before);
    EXPECT_EQ(points.size(), 6u);
}

TEST_F(FeatureInfoQueriesTest, MidPointLiesOnTheReferencedFace) {
    CRhinoObject* box = AddBox();
    // Face 2 is the front face, y = 0.
    Krx3DPoint mid(5, 5, 5);
    // The limits below are strict in x and z: the point must lie inside the face and not on its
    // border.
    ASSERT_TRUE(Component(box, ON_COMPONENT_INDEX::brep_face, 2)->GetMidPoint(mid));
    EXPECT_NEAR(mid.GetY(), 0.0, 1e-9);
    EXPECT_GT(mid.GetX(), 0.0);
    EXPECT_LT(mid.GetX(), kBoxX);
    EXPECT_GT(mid.GetZ(), 0.0);
    EXPECT_LT(mid.GetZ(), kBoxZ);

    // The whole box: a point on its boundary.
    Krx3DPoint whole(5, 5, 5);
    ASSERT_TRUE(FeatureInfoQueriesWhole(box)->GetMidPoint(whole));
    // Signed distances to the six planes of the box. None may be negative beyond rounding, which
    // keeps the point within the box, and the smallest must be zero, which puts it on a face. For
    // (1, 0, 0.5) they are 1, 1, 0, 1.5, 0.5 and 0.5.
    const double gaps[6] = {whole.GetX(), kBoxX - whole.GetX(), whole.GetY(),
                            kBoxY - whole.GetY(), whole.GetZ(), kBoxZ - whole.GetZ()};
    double nearest = 1e300;
    for (double g : gaps) {
        EXPECT_GT(g, -1e-9);
        nearest = std::min(nearest, std::fabs(g));
    }
    EXPECT_LT(nearest, 1e-9);

    // No topology: the point stays.
    Krx3DPoint kept(5, 5, 5);
    EXPECT_FALSE(Component(box, ON_COMPONENT_INDEX::brep_face, 17)->GetMidPoint(kept));
    HevKrFeatureInfo empty;
    EXPECT_FALSE(empty.GetMidPoint(kept));
    EXPECT_EQ(On(kept).DistanceTo(ON_3dPoint(5, 5, 5)), 0.0);
}

// ---- components and validity

TEST_F(FeatureInfoQueriesTest, FaceOfAThreeFaceBrepIsAOneFaceBody) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const int picked[3] = {0, 1, 2};  // bottom, top, front
    // SubBrep returns a new B-rep that the caller must delete, hence the unique_ptr. Its faces are
    // numbered anew from 0, so index 2 below means the third one picked, the front face.
    std::unique_ptr<ON_Brep> three(twins.brep->SubBrep(3, picked));
    ASSERT_NE(three, nullptr);
    ASSERT_EQ(three->m_F.Count(), 3);
    CRhinoObject* object = Doc()->AddBrepObject(*three);
    ASSERT_NE(object, nullptr);

    HevKrRefPtr<HevKrTopObject> top = Component(object, ON_COMPONENT_INDEX::brep_face, 2)->GetTopObject();
    ASSERT_NE(AsBody(top), nullptr);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    AsBody(top)->GetFaces(faces);
    EXPECT_EQ(faces.size(), 1u);
    // The front face's middle is on it; the bottom's and top's are not.
    EXPECT_NEAR(AsBody(top)->ClosestPoint(Krx3DPoint(1, 0, 0.5), nullptr, nullptr, 0.0), 0.0, 1e-9);
    // The front face lies in y = 0, so this point at y = 0.75 is 0.75 away from it. If the bottom
    // face were still part of the body, the distance would be 0.
    EXPECT_GT(AsBody(top)->ClosestPoint(Krx3DPoint(1, 0.75, 0), nullptr, nullptr, 0.0), 0.5);
    EXPECT_GT(AsBody(top)->ClosestPoint(Krx3DPoint(1, 0.75, 1), nullptr, nullptr, 0.0), 0.5);
    // The whole object has all three.
    faces.clear();
    // The temporary reference lives until the end of this statement, which keeps the body behind
    // the borrowed pointer alive during the call.
    AsBody(FeatureInfoQueriesWhole(object)->GetTopObject())->GetFaces(faces);
    EXPECT_EQ(faces.size(), 3u);
}

TEST_F(FeatureInfoQueriesTest, ComponentsOutOfRangeMakeInvalidReferences) {
    CRhinoObject* box = AddBox();
    CRhinoObject* poly = AddPolyline();
    CRhinoObject* point = AddPoint(1, 1, 1);
    const ON_Brep* brep = ON_Brep::Cast(box->Geometry());
    ASSERT_NE(brep, nullptr);
    using T = ON_COMPONENT_INDEX;
    struct Case {
        const char* name;
        const CRhinoObject* object;
        T::TYPE type;
        int index;
        bool valid;
    };
    // Limits come from the B-rep's own counts, so a valid index is count - 1 and the first invalid
    // one is the count. A component type that does not fit the geometry is as invalid as a bad
    // index, even with index 0.
    const Case cases[] = {
        {"last face", box, T::brep_face, brep->m_F.Count() - 1, true},
        {"face past the end", box, T::brep_face, brep->m_F.Count(), false},
        {"negative face", box, T::brep_face, -1, false},
        {"last edge", box, T::brep_edge, brep->m_E.Count() - 1, true},
        {"edge past the end", box, T::brep_edge, brep->m_E.Count() + 90, false},
        {"last vertex", box, T::brep_vertex, brep->m_V.Count() - 1, true},
        {"vertex past the end", box, T::brep_vertex, brep->m_V.Count(), false},
        {"last trim", box, T::brep_trim, brep->m_T.Count() - 1, true},
        {"trim past the end", box, T::brep_trim, brep->m_T.Count(), false},
        {"loop past the end", box, T::brep_loop, brep->m_L.Count(), false},
        {"segment of a brep", box, T::polycurve_segment, 0, false},
        {"last segment", poly, T::polycurve_segment, 2, true},
        {"segment past the end", poly, T::polycurve_segment, 3, false},
        {"face of a curve", poly, T::brep_face, 0, false},
        {"face of a point", point, T::brep_face, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref r = Component(c.object, c.type, c.index);
        EXPECT_EQ(r->IsValid(), c.valid);
        // Invalid and deleted are separate answers: a reference to a component that does not exist
        // is not reported as deleted.
        EXPECT_FALSE(r->IsDeleted());
        if (c.valid) {
            continue;
        }
        EXPECT_EQ(r->GetTopObject(), nullptr);
        HevKrRefPtr<HevKrTopCell> cell;
        // The calls that build topology must fail quietly for such a reference, returning false
        // and leaving the output null.
        EXPECT_FALSE(r->MakeTopCell(cell));
        HevKrRefPtr<HevKrTopObject> kept;
        EXPECT_FALSE(r->MakeTopObject(kept));
        EXPECT_EQ(kept, nullptr);
        EXPECT_TRUE(r->GetText().GetLength() == 0);
    }
    // The whole objects stay valid.
    for (const CRhinoObject* object : {static_cast<const CRhinoObject*>(box), static_cast<const CRhinoObject*>(poly),
                                       static_cast<const CRhinoObject*>(point)}) {
        EXPECT_TRUE(FeatureInfoQueriesWhole(object)->IsValid());
    }
}

TEST_F(FeatureInfoQueriesTest, SubAccessesShareTheObjectAndNameEachFace) {
    CRhinoObject* box = AddBox();
    Ref whole = FeatureInfoQueriesWhole(box);
    // One entry is there beforehand, so the access for face i is found at i + 1.
    std::vector<HevKrRefPtr<HevKrBRepAccess>> items{HevKrMakeRef<HevKrBRepAccess>()};
    whole->GetSubAccesses(items);
    const ON_Brep* brep = ON_Brep::Cast(box->Geometry());
    ASSERT_EQ(static_cast<int>(items.size()), 1 + brep->m_F.Count());  // appended, not cleared
    for (int i = 0; i < brep->m_F.Count(); ++i) {
        const HevKrBRepAccess& item = *items[static_cast<size_t>(i) + 1];
        ASSERT_NE(item.GetFeatureInfo(), nullptr);
        // Each access keeps two references: GetFeatureInfo shares the whole object, and
        // GetReplacementInfo names the single face. Equality of the second is by value, since
        // Component makes a new reference here.
        EXPECT_EQ(item.GetFeatureInfo()->GetImplPtr(), whole->GetImplPtr());
        ASSERT_NE(item.GetReplacementInfo(), nullptr);
        EXPECT_TRUE(*item.GetReplacementInfo() == *Component(box, ON_COMPONENT_INDEX::brep_face, i));
        ASSERT_NE(item.GetPath(), nullptr);
        // The item resolves to face i: a face cell whose surface holds the
        // face's middle.
        HevKrRefPtr<HevKrTopObject> object;
        HevKrRefPtr<HevKrTopCell> cell;
        item.GetTopObjects(object, cell);
        ASSERT_NE(AsBody(object), nullptr);
        const ON_BrepFace* face = brep->Face(i);
        const ON_3dPoint mid = face->PointAt(face->Domain(0).Mid(), face->Domain(1).Mid());
        EXPECT_NEAR(AsBody(object)->ClosestPoint(Krx3DPoint(mid.x, mid.y, mid.z), nullptr, nullptr, 0.0), 0.0, 1e-9);
        EXPECT_NE(dynamic_cast<HevKrTopFace*>(cell.Get()), nullptr);
    }
    // Nothing for a point, nor for a reference to a face.
    FeatureInfoQueriesWhole(AddPoint(0, 0, 0))->GetSubAccesses(items);
    Component(box, ON_COMPONENT_INDEX::brep_face, 0)->GetSubAccesses(items);
    EXPECT_EQ(static_cast<int>(items.size()), 1 + brep->m_F.Count());
}

// ---- kind answers and display names

TEST_F(FeatureInfoQueriesTest, NurbsFormByGeometry) {
    // A NURBS curve: the straight line (0,0,0) -> (3,0,0) as a degree-1 curve.
    ON_NurbsCurve nurbs(3, false, 2, 2);
    nurbs.SetCV(0, ON_3dPoint(0, 0, 0));
    nurbs.SetCV(1, ON_3dPoint(3, 0, 0));
    // openNURBS stores order + control point count - 2 knots, here 2 + 2 - 2 = 2, and leaves out
    // the extra knot at each end. The curve's domain becomes [0, 1].
    nurbs.SetKnot(0, 0.0);
    nurbs.SetKnot(1, 1.0);
    struct Case {
        const char* name;
        CRhinoObject* object;
        bool nurbs;
    };
    // The answer follows the way geometry is stored and not its shape: a straight line is false as
    // a line curve but true as a NURBS curve, and a polycurve is true even when made of lines
    // alone.
    const Case cases[] = {
        {"line curve", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)), false},
        {"nurbs curve", Doc()->AddCurveObject(nurbs), true},
        {"poly curve of lines", AddPolyline(), true},
        {"brep of nurbs faces", AddBox(), true},
        {"plane surface", AddPlaneSurface(TiltedPlane()), false},
        {"point", AddPoint(0, 0, 0), false},
        {"mesh", AddMesh(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.object, nullptr);
        EXPECT_EQ(FeatureInfoQueriesWhole(c.object)->IsNurbs(), c.nurbs);
    }
}

TEST_F(FeatureInfoQueriesTest, DisplayNamesOfSingleFaceBreps) {
    // An untrimmed one-face B-rep is a surface; one with holes is a face.
    const OrvaneTestBreps::Description holes = OrvaneTestBreps::Describe(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    // Uses the surface of the same kind of B-rep as the trimmed object, so the difference in the
    // names comes from the holes and not from the surface.
    ON_Surface* untrimmed = OrvaneTestBreps::ToOnSurface(holes.faces[0].surface);
    std::unique_ptr<ON_Brep> plain(ON_Brep::Create(untrimmed));
    ASSERT_NE(plain, nullptr);
    CRhinoObject* surface = Doc()->AddBrepObject(*plain);
    CRhinoObject* trimmed = Doc()->AddBrepObject(*OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles).brep);
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(trimmed, nullptr);
    EXPECT_TRUE(FeatureInfoQueriesWhole(surface)->GetDisplayName().text == u"Surface");
    EXPECT_TRUE(FeatureInfoQueriesWhole(trimmed)->GetDisplayName().text == u"Face");

    // Named: the one face of a one-face B-rep carries no number.
    Ref face0 = Component(trimmed, ON_COMPONENT_INDEX::brep_face, 0);
    face0->SetName(HevKrWString(u"Panel"));
    HevKrFeatureInfoName name = face0->GetDisplayName();
    EXPECT_TRUE(name.text == u"Panel");
    EXPECT_FALSE(name.hasComponentNumber);
    // An edge of it does.
    name = Component(trimmed, ON_COMPONENT_INDEX::brep_edge, 1)->GetDisplayName();
    EXPECT_TRUE(name.hasComponentNumber);
    // The number is the component index as it stands, counted from 0, unlike the vertex numbers in
    // the mesh data.
    EXPECT_EQ(name.componentNumber, 1);
}

// ---- selection marks and fixed answers

TEST_F(FeatureInfoQueriesTest, ComponentSelectionMarks) {
    CRhinoObject* box = AddBox();
    Ref face1 = Component(box, ON_COMPONENT_INDEX::brep_face, 1);
    Ref face3 = Component(box, ON_COMPONENT_INDEX::brep_face, 3);
    Ref whole = FeatureInfoQueriesWhole(box);
    const ON_COMPONENT_INDEX f1(ON_COMPONENT_INDEX::brep_face, 1), f3(ON_COMPONENT_INDEX::brep_face, 3);

    // Unmarking or clearing without a record attaches nothing.
    face1->UnmarkComponentSelection();
    whole->ClearWholeObjectSelection();
    EXPECT_EQ(GetObjectSelectionStatusData(box), nullptr);

    // The marks go into one record on the object, not into the reference. That is why whole
    // reports a selection below although only faces were marked. The list keeps the order of
    // marking and the last value wins: 5, then 6.
    face1->MarkComponentSelection(1, true, 5);
    face3->MarkComponentSelection(1, true, 6);
    face1->MarkComponentSelection(1, true, 6);  // listed once
    const HevKrSelectionStatusData* data = GetObjectSelectionStatusData(box);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->components, (std::vector<ON_COMPONENT_INDEX>{f1, f3}));
    EXPECT_EQ(data->value, 6);
    EXPECT_FALSE(data->wholeObject);
    EXPECT_TRUE(whole->IsSelectionMarked());

    face1->UnmarkComponentSelection();
    // Fetched again after each change, so the check does not depend on the earlier pointer still
    // being valid.
    data = GetObjectSelectionStatusData(box);
    EXPECT_EQ(data->components, (std::vector<ON_COMPONENT_INDEX>{f3}));
    EXPECT_EQ(data->state, 1);
    // The last component gone and no whole-object mark: not selected.
    face3->UnmarkComponentSelection();
    // The record stays attached after the last mark is gone; only its state falls back to 0. A
    // missing record and one with state 0 both mean not selected.
    EXPECT_EQ(GetObjectSelectionStatusData(box)->state, 0);
    EXPECT_FALSE(whole->IsSelectionMarked());

    // The whole object: the flag holds the state until it is cleared.
    whole->MarkComponentSelection(1, false, 2);
    face1->MarkComponentSelection(1, true, 2);
    face1->UnmarkComponentSelection();
    EXPECT_TRUE(whole->IsSelectionMarked());
    EXPECT_TRUE(GetObjectSelectionStatusData(box)->wholeObject);
    whole->ClearWholeObjectSelection();
    EXPECT_FALSE(whole->IsSelectionMarked());
    EXPECT_FALSE(GetObjectSelectionStatusData(box)->wholeObject);

    // A whole-object reference lists no component.
    whole->MarkComponentSelection(1, true, 0);
    EXPECT_TRUE(GetObjectSelectionStatusData(box)->components.empty());
}

TEST_F(FeatureInfoQueriesTest, StatusAttributeObjectsHoldFreshRecords) {
    HevKrFeatureStatusAttributeImpl feature;
    HevKrSelectionStatusAttributeImpl selection;
    HevKrWorkingObjectStatusAttributeImpl working;
    const HevKrBaseUnknown* all[3] = {&feature, &selection, &working};
    // The three kinds share one base but must not pass for each other, which the checks after this
    // loop show.
    for (const HevKrBaseUnknown* a : all) {
        EXPECT_TRUE(HevKrIsA<HevKrFeatureAttributeImpl>(a));
    }
    EXPECT_TRUE(HevKrIsA<HevKrFeatureStatusAttributeImpl>(&feature));
    EXPECT_FALSE(HevKrIsA<HevKrFeatureStatusAttributeImpl>(&selection));
    EXPECT_FALSE(HevKrIsA<HevKrSelectionStatusAttributeImpl>(&working));
    EXPECT_TRUE(feature.GetData() == HevKrFeatureStatusData());
    // Unset creation mode and status are -1 and not 0, so 0 stays free as a real value, while the
    // upstream state starts at 0.
    EXPECT_EQ(feature.GetCreationMode(), -1);
    EXPECT_EQ(feature.GetStatus(), -1);
    EXPECT_EQ(feature.GetUpstreamState(), 0);
    EXPECT_FALSE(feature.IsInputHidden());
    // openNURBS finds user data on an object by this id, so each record must carry the id of its
    // own class.
    EXPECT_TRUE(feature.GetRecord().m_userdata_uuid == ON_FeatureStatusUserData::Id());
    EXPECT_TRUE(selection.GetData() == HevKrSelectionStatusData());
    EXPECT_TRUE(selection.GetRecord().m_userdata_uuid == ON_SelectionStatusUserData::Id());
    EXPECT_EQ(working.GetFlag(), 0);
    EXPECT_TRUE(working.GetRecord().m_userdata_uuid == ON_WorkingObjectStatusUserData::Id());
}

TEST_F(FeatureInfoQueriesTest, HostElementsThisHostDoesNotHave) {
    Ref r = FeatureInfoQueriesWhole(AddBox());
    HevKrWString typeName(u"x");
    r->GetHostTypeName(typeName);
    EXPECT_TRUE(typeName.GetLength() == 0);
    // Starts with an entry to show that GetElements clears the list, unlike PickPoints and
    // GetSubAccesses, which append.
    std::vector<Ref> list{FeatureInfoQueriesWhole(nullptr)};
    r->GetElements(list);
    EXPECT_TRUE(list.empty());
    r->GetLinkedInfos(list, 0, true, 0);
    EXPECT_TRUE(list.empty());
    Ref cell = FeatureInfoQueriesWhole(nullptr);
    r->GetParentInfo(cell);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetImplPtr(), nullptr);
    // Starts as r, so the null pointer checked below shows that the output is overwritten even
    // though the call returns false. Callers get an empty reference, not a null one.
    Ref owner = r;
    EXPECT_FALSE(r->GetOwnerInfo(owner));
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->GetImplPtr(), nullptr);
    EXPECT_FALSE(r->HasOwner());
    EXPECT_FALSE(r->IsOutOfDate());
    EXPECT_FALSE(r->IsFeatureElement());
    EXPECT_FALSE(r->HasQuickAnalysis());
    EXPECT_TRUE(r->IsSupported());
    EXPECT_EQ(r->GetQuickAnalysisType(), -1);
    EXPECT_EQ(r->GetQuickAnalysisFlags(), 0);
    EXPECT_FALSE(r->SetQuickAnalysis(3));

    // No feature has the box as its result.
    EXPECT_TRUE(r->GetText().GetLength() == 0);
    // Filled beforehand to show that the list is cleared even when no feature is found.
    std::vector<Ref> inputs{r};
    r->GetFeatureInputsOfKind(2, inputs);
    EXPECT_TRUE(inputs.empty());
}

// Builds nothing; only its list matters here.
class ListOnlyOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(ListOnlyOperator, HevKrBuildOperator)
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override { out.Reset(); }
    int Execute(int) override { return 3; }
    bool HasRequiredInputs() override { return true; }
};

// Knows one feature type, "TestLoft".
class OneTypeCreator : public HevKrFeatureCreator {
public:
    // An unknown type gives null here, and 0 or an empty string from the lookups below, so the
    // caller can tell that the type does not exist.
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        return Known(typeName) ? HevKrMakeRef<ListOnlyOperator>() : nullptr;
    }
    int GetTypeCode(const HevKrWString& typeName) override { return Known(typeName) ? 7 : 0; }
    HevKrWString GetCommandName(const HevKrWString&) override { return HevKrWString(); }
    HevKrWString GetModelingCommandName() override { return HevKrWString(); }
    // The reverse of GetTypeCode: "TestLoft" gives 7 and 7 gives "TestLoft" back. Any other code,
    // including the 0 for unknown names, gives an empty string.
    HevKrWString GetTypeName(int code) override { return code == 7 ? HevKrWString(u"TestLoft") : HevKrWString(); }
    int GetFlag(const HevKrWString& typeName) override { return Known(typeName) ? 1 : 0; }

private:
    // The lookups by name that know a type all ask here. The string must stay equal to the one in
    // GetTypeName and to the type name the test gives the definition.
    static bool Known(const HevKrWString& typeName) { return typeName == HevKrWString(u"TestLoft"); }
};

TEST_F(FeatureInfoQueriesTest, TextAndInputsOfTheFeatureWhoseResultItIs) {
    CRhinoObject* result = AddBox();
    CRhinoObject* curveA = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    CRhinoObject* point = AddPoint(3, 3, 3);
    CRhinoObject* curveB = AddPolyline();

    // An operator whose one input holds two curves and a point.
    auto op = HevKrMakeRef<ListOnlyOperator>();
    auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"TestLoft"));
    auto input = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Sections"), HevKrParKindFeatureInput, 1, false, true);
    // The point stands between the two curves, so the filter by kind has to skip an entry and
    // still keep the curves in their order.
    for (const CRhinoObject* object : {static_cast<const CRhinoObject*>(curveA),
                                       static_cast<const CRhinoObject*>(point),
                                       static_cast<const CRhinoObject*>(curveB)}) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        // Both this call and the one below pass raw pointers from references that end with the
        // iteration. The receivers need a hold of their own for the inputs to be readable later.
        item->SetFeatureInfo(FeatureInfoQueriesWhole(object).Get());
        ASSERT_TRUE(input->AddBRepAccess(item.Get()));
    }
    ASSERT_TRUE(list->AddChild(input));
    op->SetParameterList(list);

    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    // The manager is a singleton and lives on after the test, so the creator in place is kept here
    // to be put back at the end.
    const HevKrRefPtr<HevKrFeatureCreator> before = manager.GetFeatureCreator();
    manager.SetFeatureCreator(HevKrMakeRef<OneTypeCreator>());
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    // The operator already has its parameter list at this point. Of the two strings, GetText later
    // returns the type name "TestLoft" and not "Loft".
    definition->Init(op, FeatureInfoQueriesWhole(result), HevKrWString(u"Loft"), HevKrWString(u"TestLoft"));
    ASSERT_TRUE(manager.AddFeature(definition.Get()));

    // Found through any reference equal to the result.
    Ref r = FeatureInfoQueriesWhole(result);
    EXPECT_TRUE(r->GetText() == u"TestLoft");
    // The entry r must disappear: the list is cleared before the matches go in. Kind 1 selects
    // curves, and the polyline counts as one.
    std::vector<Ref> curves{r};
    r->GetFeatureInputsOfKind(1, curves);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0]->GetObject(), curveA);
    EXPECT_EQ(curves[1]->GetObject(), curveB);
    std::vector<Ref> points;
    // Kind 0 selects points. Kind 2 below finds nothing, as none of the three inputs is a surface,
    // and still clears its list.
    r->GetFeatureInputsOfKind(0, points);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->GetObject(), point);
    std::vector<Ref> surfaces{r};
    r->GetFeatureInputsOfKind(2, surfaces);
    EXPECT_TRUE(surfaces.empty());

    // A face of the result, or an input, is not the result.
    EXPECT_EQ(Component(result, ON_COMPONENT_INDEX::brep_face, 0)->GetText().GetLength(), 0);
    EXPECT_EQ(FeatureInfoQueriesWhole(curveA)->GetText().GetLength(), 0);

    ASSERT_TRUE(manager.RemoveFeature(definition.Get(), false, false));
    // The same r that gave "TestLoft" now gives an empty text, so the feature is looked up at each
    // call and not remembered in the reference.
    EXPECT_EQ(r->GetText().GetLength(), 0);
    // Leave the manager empty for the tests that follow.
    HevKrCloseDocumentEvent close(0);
    HevKrEventSender sender;
    manager.OnCloseDocument(close, sender, 0);
    // Comes last, so that closing still runs with the creator under which the feature was added.
    manager.SetFeatureCreator(before);
}

}  // namespace
