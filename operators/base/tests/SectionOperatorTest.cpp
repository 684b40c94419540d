/*
 * Runs the section operator in its two modes, a plane against a body and a body against a body,
 * and checks the points or curves it finds. A test builds the operator, calls Execute, and then
 * reads the section with GetResult, which gives null after a failed run. Plane sections of a
 * surface body go through replaceable section services, so some tests install a double and put the
 * previous set back afterwards. That set is shared by the whole process, and a double left behind
 * would reach later tests.
 */
#include "operators/base/HevKrTopSectionOperator.h"
#include "operators/base/tests/OperatorTestSupport.h"

#include "operators/base/HevKrSectionServices.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopFactory.h"

#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

HevKrRefPtr<HevKrTopBody> PolylineBody(const std::vector<ON_3dPoint>& points) {
    ON_3dPointArray array;
    for (const ON_3dPoint& p : points) array.Append(p);
    return OperatorTest::BodyOver(new ON_PolylineCurve(array));
}

// Collects the point objects stored in the body. Anything without a body gives an empty list, and
// objects that are not points are skipped, so the size counts the section points alone.
std::vector<ON_3dPoint> PointsOf(const HevKrTopObject* result) {
    std::vector<ON_3dPoint> points;
    if (const HevKrTopBodyImpl* body = OperatorTest::ImplOf(result)) {
        for (const auto& object : body->GetObjects()) {
            if (const ON_Point* p = ON_Point::Cast(object.object)) points.push_back(p->point);
        }
    }
    return points;
}

// The axes along x and y give a normal along z, so the height alone places the plane.
KrxMatPlane PlaneXY(double height) {
    return KrxMatPlane(Krx3DPoint(0, 0, height), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
}

TEST(SectionOperator, LineThroughAPlaneGivesOnePoint) {
    // The line climbs from z = -1 to z = 3. The plane at 0.5 is 1.5 of those 4 units up, a
    // fraction of 0.375, which gives x = 1 + 2 * 0.375 = 1.75 and y = 2 + 4 * 0.375 = 3.5.
    auto line = OperatorTest::LineBody(ON_3dPoint(1, 2, -1), ON_3dPoint(3, 6, 3));
    HevKrTopSectionOperator op(PlaneXY(0.5), line, nullptr);
    ASSERT_TRUE(op.Execute());
    EXPECT_EQ(op.GetStatus(), 0);
    HevKrRefPtr<HevKrTopObject> result;
    op.GetResult(result);
    const auto points = PointsOf(result.Get());
    ASSERT_EQ(points.size(), 1u);
    // On the plane and on the line, three eighths of the way along.
    EXPECT_NEAR(points[0].z, 0.5, 1e-9);
    EXPECT_LT(points[0].DistanceTo(ON_3dPoint(1.75, 3.5, 0.5)), 1e-9);
    // A body of points has dimension kind 0; a body of curves has 1.
    EXPECT_EQ(dynamic_cast<HevKrTopBody*>(result.Get())->GetDimensionKind(), 0);
}

TEST(SectionOperator, LineParallelToThePlaneGivesNothing) {
    auto line = OperatorTest::LineBody(ON_3dPoint(0, 0, 1), ON_3dPoint(4, 1, 1));
    HevKrTopSectionOperator op(PlaneXY(0.0), line, nullptr);
    EXPECT_FALSE(op.Execute());
    // The holder starts with the line, so null afterwards shows that GetResult clears it when
    // there is no section.
    HevKrRefPtr<HevKrTopObject> result = line;
    op.GetResult(result);
    EXPECT_EQ(result, nullptr);
}

// A roof-shaped polyline crossing a line twice; a line passing 0.002 above
// the roof's top meets nothing.
TEST(SectionOperator, TwoCurvesMeetWhereTheyCross) {
    // The legs are y = x and y = 2 - x, so the line at y = 0.5 meets them at x = 0.5 and x = 1.5.
    auto roof = PolylineBody({ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 0), ON_3dPoint(2, 0, 0)});
    auto line = OperatorTest::LineBody(ON_3dPoint(-1, 0.5, 0), ON_3dPoint(3, 0.5, 0));
    HevKrTopSectionOperator op(line, roof, nullptr);
    ASSERT_TRUE(op.Execute());
    HevKrRefPtr<HevKrTopObject> result;
    op.GetResult(result);
    auto points = PointsOf(result.Get());
    ASSERT_EQ(points.size(), 2u);
    // The test does not rely on the order in which the crossings are found.
    std::sort(points.begin(), points.end(), [](const ON_3dPoint& a, const ON_3dPoint& b) { return a.x < b.x; });
    EXPECT_LT(points[0].DistanceTo(ON_3dPoint(0.5, 0.5, 0)), 1e-6);
    EXPECT_LT(points[1].DistanceTo(ON_3dPoint(1.5, 0.5, 0)), 1e-6);

    // A second run gives the same points, not twice as many.
    ASSERT_TRUE(op.Execute());
    op.GetResult(result);
    EXPECT_EQ(PointsOf(result.Get()).size(), 2u);

    // The miss is only 0.002 wide, so a looser meeting tolerance in the operator would turn it
    // into a hit.
    auto above = OperatorTest::LineBody(ON_3dPoint(-1, 1.002, 0), ON_3dPoint(3, 1.002, 0));
    HevKrTopSectionOperator apart(above, roof, nullptr);
    EXPECT_FALSE(apart.Execute());
    HevKrRefPtr<HevKrTopObject> none;
    apart.GetResult(none);
    EXPECT_EQ(none, nullptr);
}

// The point bodies do not need the global factory to have been bound by an
// earlier caller.
TEST(SectionOperator, PointsDoNotDependOnAnEarlierFactoryBinding) {
    // A binding left by an earlier test would hide the dependency, so the shared factory is
    // dropped first and the assertion confirms that the new one is unbound.
    HevKrTopFactory::ReleaseInstance();
    ASSERT_FALSE(HevKrTopFactory::Instance()->IsBound());
    auto line = OperatorTest::LineBody(ON_3dPoint(0, 0, -1), ON_3dPoint(0, 0, 1));
    HevKrTopSectionOperator op(PlaneXY(0.0), line, nullptr);
    ASSERT_TRUE(op.Execute());
    HevKrRefPtr<HevKrTopObject> result;
    op.GetResult(result);
    EXPECT_EQ(PointsOf(result.Get()).size(), 1u);
}

// A double for the plane sections of a cylinder of radius 1 about the z axis,
// 0 <= z <= 2: a horizontal plane gives one closed polyline, a vertical plane
// through the axis two lines.
class CylinderSections : public testing::Test {
protected:
    void SetUp() override {
        HevKrSectionServices services;
        // The provider captures the fixture to count its calls, so it must be uninstalled before
        // the fixture is gone; TearDown does that.
        services.planeSections = [this](HevKrTopObjectList& pieces, const HevKrTopObjectList& objects,
                                         const KrxMatPlane& plane) {
            ++calls;
            // A fatal assertion in here leaves only this provider, not the test that triggered it.
            ASSERT_EQ(objects.size(), 1u);
            Krx3DVector n;
            plane.GetNormal(n);
            Krx3DPoint o;
            plane.GetOrigin(o);
            // The absolute value accepts a normal pointing up or down.
            if (std::fabs(n.GetNormalized().Dot(Krx3DVector(0, 0, 1))) > 0.999) {
                std::vector<ON_3dPoint> ring;
                for (int i = 0; i <= 32; ++i) {
                    // The remainder sends the last step back to angle 0, so point 32 equals point
                    // 0 exactly and the ring closes without a rounding gap: 33 points, 32
                    // segments.
                    const double a = 2.0 * M_PI * (i % 32) / 32.0;
                    ring.emplace_back(std::cos(a), std::sin(a), o.GetZ());
                }
                pieces.push_back(PolylineBody(ring));
            } else {
                // Through the axis: the lines where the plane meets the mantle.
                Krx3DVector along = n.Cross(Krx3DVector(0, 0, 1)).GetNormalized();
                for (const double side : {-1.0, 1.0}) {
                    const ON_3dPoint base(side * along.GetX(), side * along.GetY(), 0.0);
                    pieces.push_back(PolylineBody({base, base + ON_3dVector(0, 0, 1), base + ON_3dVector(0, 0, 2)}));
                }
            }
        };
        services.fitSectionCurves = [](HevKrTopObjectList& curves, const HevKrTopObject* section,
                                       const HevKrTopObject*, const KrxMatPlane&, double tolerance, int order) {
            // These are the tolerance and order that ComputeFittedSection is expected to pass on.
            EXPECT_DOUBLE_EQ(tolerance, 0.01);
            EXPECT_EQ(order, 6);
            // A straight refit of every polyline of the section.
            const HevKrTopBodyImpl* body = OperatorTest::ImplOf(section);
            ASSERT_NE(body, nullptr);
            for (const auto& wire : body->GetWires()) {
                for (const auto& curve : wire->GetCurves()) {
                    ON_SimpleArray<ON_3dPoint> vertices;
                    curve->IsPolyline(&vertices);
                    // Each pair of neighbouring vertices becomes a body of its own, so the 33
                    // points of the ring give 32 separate lines.
                    for (int i = 1; i < vertices.Count(); ++i) {
                        curves.push_back(OperatorTest::LineBody(vertices[i - 1], vertices[i]));
                    }
                }
            }
        };
        previous = HevKrInstallSectionServices(std::move(services));
    }
    void TearDown() override { HevKrInstallSectionServices(std::move(previous)); }

    HevKrSectionServices previous;
    int calls = 0;
    // The shape has no influence on the sections, since the double looks only at the number of
    // objects and at the plane.
    HevKrRefPtr<HevKrTopBody> cylinder = OperatorTest::BodyOver(OperatorTest::PlanarFace(
        ON_3dPoint(-1, -1, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 2, 2));  // any surface body
};

TEST_F(CylinderSections, ThroughTheAxisTwoLinesAcrossOneClosedCurve) {
    HevKrTopSectionOperator along(KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)),
                                  cylinder, nullptr);
    ASSERT_TRUE(along.Execute());
    HevKrRefPtr<HevKrTopObject> result;
    along.GetResult(result);
    ASSERT_NE(OperatorTest::ImplOf(result.Get()), nullptr);
    // The two lines do not touch, so they stay separate wires.
    EXPECT_EQ(OperatorTest::ImplOf(result.Get())->GetNumberOfWires(), 2);

    HevKrTopSectionOperator across(PlaneXY(1.0), cylinder, nullptr);
    ASSERT_TRUE(across.Execute());
    across.GetResult(result);
    ASSERT_NE(OperatorTest::ImplOf(result.Get()), nullptr);
    EXPECT_EQ(OperatorTest::ImplOf(result.Get())->GetNumberOfWires(), 1);
    // One call for each Execute; reading the result does not ask the provider again.
    EXPECT_EQ(calls, 2);

    // The refit joins the refitted pieces again.
    HevKrRefPtr<HevKrTopObject> fitted;
    // Works on the section that Execute left in this operator, so it has to come after it.
    across.ComputeFittedSection(fitted);
    ASSERT_NE(OperatorTest::ImplOf(fitted.Get()), nullptr);
    EXPECT_EQ(OperatorTest::ImplOf(fitted.Get())->GetNumberOfWires(), 1);
    // The 32 loose lines come back as one wire, still with one curve for each line.
    EXPECT_EQ(OperatorTest::ImplOf(fitted.Get())->GetWires()[0]->GetCurves().size(), 32u);
}

// Object mode has no plane: a surface body as cut object gives nothing.
TEST_F(CylinderSections, ObjectModeWithASurfaceGivesNothing) {
    auto line = OperatorTest::LineBody(ON_3dPoint(0, 0, -1), ON_3dPoint(0, 0, 3));
    HevKrTopSectionOperator op(line, cylinder, nullptr);
    EXPECT_FALSE(op.Execute());
    // The run fails before the provider is asked.
    EXPECT_EQ(calls, 0);
}

TEST(SectionOperator, WithoutSectionsNothingIsFound) {
    auto face = OperatorTest::BodyOver(OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1, 1));
    // A plane beside the face: no section.
    HevKrTopSectionOperator op(KrxMatPlane(Krx3DPoint(5.0, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)), face,
                               nullptr);
    EXPECT_FALSE(op.Execute());
    HevKrRefPtr<HevKrTopObject> slot = face;
    // Unlike GetResult, this leaves the caller's holder as it was when there is no section.
    op.ComputeFittedSection(slot);
    EXPECT_EQ(slot.Get(), face.Get());
}

TEST(SectionOperator, CurveSurfacePointNeedsACurveAndASurface) {
    auto a = OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    auto b = OperatorTest::LineBody(ON_3dPoint(0, 1, 0), ON_3dPoint(1, 1, 0));
    HevKrTopSectionOperator curves(a, b, nullptr);
    // Odd starting values make it visible that a failed call leaves the point alone.
    Krx3DPoint point(5, 5, 5);
    EXPECT_FALSE(curves.GetCurveSurfacePoint(point));
    EXPECT_EQ(point.GetX(), 5.0);

    HevKrSectionServices services;
    services.intersectCurveWithBody = [](const HevKrTopObject*, const HevKrTopObject*, Krx3DPoint& p) {
        p = Krx3DPoint(0.5, 0.5, 0.0);
        return true;
    };
    // From here to the restoring call the checks are non-fatal on purpose of order: a fatal one
    // would return early and leave the double installed.
    HevKrSectionServices previous = HevKrInstallSectionServices(std::move(services));
    auto face = OperatorTest::BodyOver(OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1, 1));
    auto vertical = OperatorTest::LineBody(ON_3dPoint(0.5, 0.5, -1), ON_3dPoint(0.5, 0.5, 1));
    HevKrTopSectionOperator mixed(vertical, face, nullptr);
    EXPECT_TRUE(mixed.GetCurveSurfacePoint(point));
    EXPECT_EQ(point.GetX(), 0.5);
    HevKrInstallSectionServices(std::move(previous));
}

TEST(SectionOperator, EmptyCutObjectGivesNothing) {
    HevKrTopSectionOperator op(PlaneXY(0.0), HevKrRefPtr<HevKrTopObject>(), nullptr);
    EXPECT_FALSE(op.Execute());
    HevKrTopSectionOperator objects(HevKrRefPtr<HevKrTopObject>(), HevKrRefPtr<HevKrTopObject>(), nullptr);
    EXPECT_FALSE(objects.Execute());
    EXPECT_TRUE(op.IsA(HevKrTopOperator::StaticTypeDescriptor()));
}

}  // namespace

#include "operators/base/HevKrTopDistMinOperator.h"

namespace {

// Curves of zero length, against a plane and against each other: a clean
// answer, never an exception.
TEST(SectionOperator, ZeroLengthCurvesAnswerCleanly) {
    // The point (1, 1, 0) lies in the plane z = 0 and halfway along the line, so both sections
    // meet a curve that has no direction to divide by.
    auto dot = OperatorTest::LineBody(ON_3dPoint(1, 1, 0), ON_3dPoint(1, 1, 0));
    auto line = OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(2, 2, 0));
    // Whether a section is found is left open; the distance is read only after a successful run.
    EXPECT_NO_THROW({
        HevKrTopSectionOperator byPlane(PlaneXY(0.0), dot, nullptr);
        byPlane.Execute();
        HevKrTopSectionOperator byCurve(line, dot, nullptr);
        byCurve.Execute();
        HevKrTopDistMinOperator distance(line, dot, nullptr);
        if (distance.Execute()) {
            EXPECT_GE(distance.GetDistance(), 0.0);
        }
    });
}

}  // namespace

// Two surface bodies in object mode give the curve where they cross; two
// faces apart give nothing.
TEST(SectionOperator, TwoSurfaceBodiesGiveTheCurveWhereTheyCross) {
    auto floor = OperatorTest::BodyOver(
        OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 2, 2));
    // The plane x + z = 1 over y in [0, 2], crossing the floor along x = 1.
    auto slope = OperatorTest::BodyOver(OperatorTest::PlanarFace(
        ON_3dPoint(2, 0, -1), ON_3dVector(-std::sqrt(0.5), 0, std::sqrt(0.5)), ON_3dVector(0, 1, 0), 3, 2));
    // The slope descends to z = 0 at x = 1, inside the floor's x range of 0 to 2, so the common
    // curve runs across the full width from y = 0 to y = 2.
    HevKrTopSectionOperator op(slope, floor, nullptr);
    ASSERT_TRUE(op.Execute());
    HevKrRefPtr<HevKrTopObject> result;
    op.GetResult(result);
    auto* body = dynamic_cast<HevKrTopBody*>(result.Get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetDimensionKind(), 1);
    Krx3DPoint start, end;
    body->GetEndPoints(start, end);
    // The curve may run either way, so its ends are put in order of y first.
    if (start.GetY() > end.GetY()) std::swap(start, end);
    EXPECT_LT(start.DistanceTo(Krx3DPoint(1, 0, 0)), 1e-6);
    EXPECT_LT(end.DistanceTo(Krx3DPoint(1, 2, 0)), 1e-6);
    // Correct ends alone would also fit a bent curve; eleven samples at steps of 0.2 in y show
    // that it stays on x = 1.
    for (int k = 0; k <= 10; ++k) {
        Krx3DPoint foot;
        const Krx3DPoint p(1.0, 0.2 * k, 0.0);
        EXPECT_LT(body->ClosestPoint(p, &foot, nullptr, 0.0), 1e-6) << k;
    }

    // This face is parallel to the floor and 5 above it.
    auto apart = OperatorTest::BodyOver(
        OperatorTest::PlanarFace(ON_3dPoint(0, 0, 5), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 2, 2));
    HevKrTopSectionOperator none(apart, floor, nullptr);
    EXPECT_FALSE(none.Execute());
}
