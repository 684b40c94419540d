// The open ends of a fillet run: a floor z = 0 against the wall of a half
// cylinder of radius R about the z axis (x >= 0, exact rational form),
// outside and inside, where the wall ends at the plane x = 0 and the floor
// runs on. The ball that rolls on both touches the wall only while its
// contact lies on the wall, so the fillet ends in the wall's end plane at
// 90 degrees about the axis on either side, whatever the boundary mode:
// the fillet must neither run on above the floor alone nor end short. The
// end curves lie on their fitted surface, meet both contacts and, on this
// surface of revolution, lie in the end plane. Where an end curve is needed
// to cut back a fillet that runs past one support and none can be made, the
// run hands out nothing and says which end failed.
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

constexpr double kWallRadius = 10.0;

// The wall: half a circle from (0, -R) through (R, 0) to (0, R), along u,
// straight up along v = z.
HevKrRefPtr<KrxNurbsDiPar> HalfWall(double R, double h) {
    using namespace fillet_test;
    const double w = std::sqrt(0.5);
    const double arc[5][3] = {{0, -R, 1}, {R, -R, w}, {R, 0, 1}, {R, R, w}, {0, R, 1}};
    std::vector<double> net;
    for (const auto& p : arc) {
        for (double z : {0.0, h}) net.insert(net.end(), {p[2] * p[0], p[2] * p[1], p[2] * z, p[2]});
    }
    const double knots[3] = {0.0, 0.5, 1.0};
    const int mult[3] = {3, 2, 3};
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, KrxKnotVector(3, 3, knots, mult), BezierKnots(2, 0.0, h), 4, true));
}

// The floor over [-30, 30]^2 keeps its upper side; the wall keeps the side
// away from the axis (outside) or towards it (inside).
fillet_pairs::Supports HalfCylinderOnFloor(bool outside) {
    using namespace fillet_test;
    fillet_pairs::Supports p;
    p.name = outside ? "outside of the half cylinder" : "inside of the half cylinder";
    const double half = 30.0, h = 20.0;
    const double o[3] = {-half, -half, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    p.s1 = MakePlane(o, du, dv, 0.0, 2 * half, 0.0, 2 * half);
    p.s2 = HalfWall(kWallRadius, h);
    const double up[3] = {0, 0, 1}, out[3] = {outside ? 1.0 : -1.0, 0, 0};
    p.sign1 = KeepsSide(*p.s1, half, half, up) ? 1 : -1;
    p.sign2 = KeepsSide(*p.s2, 0.5, 0.5 * h, out) ? 1 : -1;
    return p;
}

// The boundary mode as the feature passes it to both ends.
void SetBoundaryMode(HevKrTopFilletOperator& op, int mode) {
    op.SetBoundaryConditions(mode >= 0, std::max(mode, 0), false, mode >= 0, std::max(mode, 0), false, 1.0);
    op.SetTrimOptions(1, 1, 0);
    op.SetContinuity(1, 1, 1);
}

// Points on the body as trimmed: the nodes of a fine mesh of its faces and
// 60 points along each of its edges.
std::vector<gp_Pnt> PointsOnBody(const HevKrTopFilletOperator::ObjectHolder& object, std::string& why) {
    std::vector<gp_Pnt> points;
    const TopoDS_Shape shape = fillet_peer::ShapeOfBody(object, why);
    if (shape.IsNull()) return points;
    BRepMesh_IncrementalMesh mesh(shape, 0.02);
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location);
        if (t.IsNull()) continue;
        for (int i = 1; i <= t->NbNodes(); ++i) points.push_back(t->Node(i).Transformed(location.Transformation()));
    }
    HevKrRefPtr<HevKrTopBody> body(object);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    if (body) body->GetEdges(edges);
    for (auto& edge : edges) {
        double t0 = 0.0, t1 = 0.0;
        edge->GetDomain(t0, t1);
        for (int k = 0; k < 60; ++k) {
            Krx3DPoint p;
            edge->Evaluate(t0 + (t1 - t0) * k / 59.0, p);
            points.emplace_back(p[0], p[1], p[2]);
        }
    }
    return points;
}

// Angle about the z axis from the +x direction, 0 to 180 degrees.
double AngleAboutAxis(const gp_Pnt& p) { return std::atan2(std::fabs(p.Y()), p.X()) * 180.0 / M_PI; }

// An operator whose end curves can never be made.
class NoEndCurves : public HevKrTopFilletOperator310 {
public:
    using HevKrTopFilletOperator310::HevKrTopFilletOperator310;
    HevKrRefPtr<HevKrTopBody> CreateEndBoundaryCurve(HevKrRefPtr<HevKrTopBody>& body, HevKrTopFactory*,
                                                     HevKrTopFilletSegment310*, HevKrRefPtr<KrxNurbsDiPar>&, bool,
                                                     int, int, Krx3DPoint&, Krx3DVector&) override {
        body.Reset();
        return body;
    }
};

HevKrRefPtr<HevKrTopFilletOperator310> MakeNoEndCurvesOperator(const fillet_pairs::Supports& p, double radius) {
    HevKrRefPtr<HevKrTopFilletOperator310> op =
        HevKrRefPtr<HevKrTopFilletOperator310>::Adopt(new NoEndCurves(HevKrMakeRef<HevKrConfig>()));
    fillet_pairs::PlaceOnPair(*op, p, radius);
    return op;
}

// A floor z = 0 over x in [0, 40] and a wall y = 0 over x in [-shift, 40]:
// at x = 0 the floor ends while the wall runs on, so the fitted surface is
// continued along the wall for the end curve to cut it back.
fillet_pairs::Supports StaggeredPlanes(double shift) {
    using namespace fillet_test;
    fillet_pairs::Supports p;
    p.name = "staggered planes";
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    p.s1 = MakePlane(o, x, y, 0.0, 40.0, 0.0, 20.0);
    p.s2 = MakePlane(o, x, z, -shift, 40.0, 0.0, 20.0);
    p.sign1 = KeepsSide(*p.s1, 10, 10, z) ? 1 : -1;
    p.sign2 = KeepsSide(*p.s2, 10, 10, y) ? 1 : -1;
    return p;
}

class FilletOpenEndsRun : public UtilityTest::FreshFactoryTest {
protected:
    void SetUp() override {
        UtilityTest::FreshFactoryTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

}  // namespace

TEST_F(FilletOpenEndsRun, TheFilletEndsInTheWallsEndPlaneInEveryBoundaryMode) {
    for (bool outside : {true, false}) {
        for (double r : {3.0, 6.0}) {
            for (int mode : {-1, 0, 1, 2}) {
                const fillet_pairs::Supports pair = HalfCylinderOnFloor(outside);
                SCOPED_TRACE(std::string(pair.name) + ", r " + std::to_string(r) + ", mode " + std::to_string(mode));
                HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(pair, r);
                SetBoundaryMode(*op, mode);
                int trimmed = -1;
                ASSERT_TRUE(op->Run(trimmed));
                // The wall is cut along the fillet; the floor's contact is an
                // arc ending inside the floor, and the floor is cut along it
                // run on to its boundary.
                EXPECT_EQ(trimmed, 3);
                std::string why;
                const std::vector<gp_Pnt> points = PointsOnBody(op->resultCopy, why);
                ASSERT_FALSE(points.empty()) << why;
                const double tol = op->approxTolerance;
                // The ball's centre runs on the circle of radius R + r (or
                // R - r inside) at height r.
                const double centre = outside ? kWallRadius + r : kWallRadius - r;
                double largestAngle = 0.0, pastEndPlane = 0.0, offBall = 0.0, reachedPlus = 0.0, reachedMinus = 0.0;
                for (const gp_Pnt& p : points) {
                    largestAngle = std::max(largestAngle, AngleAboutAxis(p));
                    pastEndPlane = std::max(pastEndPlane, -p.X());
                    offBall = std::max(offBall, std::fabs(std::hypot(std::hypot(p.X(), p.Y()) - centre, p.Z() - r) - r));
                    (p.Y() > 0.0 ? reachedPlus : reachedMinus) = std::max(p.Y() > 0.0 ? reachedPlus : reachedMinus,
                                                                          AngleAboutAxis(p));
                }
                std::printf("%s, r %g, mode %d: largest angle %.4f deg, past the end plane %.2e, off the ball %.2e\n",
                            pair.name, r, mode, largestAngle, pastEndPlane, offBall);
                EXPECT_LE(pastEndPlane, tol);
                // tol at the rail nearest the axis (the wall's outside, the
                // floor's inside), in degrees.
                const double angleTol = tol / (outside ? kWallRadius : kWallRadius - r) * 180.0 / M_PI;
                EXPECT_LE(largestAngle, 90.0 + angleTol);
                EXPECT_LE(offBall, tol);
                // Not cut short either: both ends reach the end plane.
                EXPECT_GE(reachedPlus, 90.0 - angleTol);
                EXPECT_GE(reachedMinus, 90.0 - angleTol);
            }
        }
    }
}

TEST_F(FilletOpenEndsRun, TheFeaturesSurfaceFilletEndsInTheWallsEndPlane) {
    // A surface fillet as the feature stores it, with its default end
    // boundaries (mode 2 at both ends).
    for (bool outside : {true, false}) {
        const fillet_pairs::Supports pair = HalfCylinderOnFloor(outside);
        SCOPED_TRACE(pair.name);
        fillet_feature::Settings settings;
        settings.commandKind = 0;
        settings.radius = settings.radius2 = 3.0;
        settings.lawParameters = {0.0, 1.0};
        settings.lawValues = {3.0, 3.0};
        settings.continuity = settings.continuity2 = 1;
        settings.orientation1 = pair.sign1;
        settings.orientation2 = pair.sign2;
        settings.boundaryMode = settings.boundaryMode2 = 2;
        settings.extrapolation2 = true;
        settings.approxTolerance = 0.01;
        fillet_feature::Driver driver(settings);
        driver.withPick = false;
        HevKrRefPtr<HevKrTopFilletOperator310> op(
            dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
        ASSERT_TRUE(op);
        driver.SetUp(*op, HevKrTopFilletOperator::ObjectHolder(UtilityTest::SurfaceBody(pair.s1)),
                     HevKrTopFilletOperator::ObjectHolder(UtilityTest::SurfaceBody(pair.s2)),
                     HevKrTopFilletOperator::ObjectHolder(), true);
        int trimmed = -1;
        ASSERT_TRUE(op->Run(trimmed));
        std::string why;
        const std::vector<gp_Pnt> points = PointsOnBody(op->resultCopy, why);
        ASSERT_FALSE(points.empty()) << why;
        double largestAngle = 0.0, pastEndPlane = 0.0;
        for (const gp_Pnt& p : points) {
            largestAngle = std::max(largestAngle, AngleAboutAxis(p));
            pastEndPlane = std::max(pastEndPlane, -p.X());
        }
        EXPECT_LE(pastEndPlane, op->approxTolerance);
        EXPECT_NEAR(largestAngle, 90.0, op->approxTolerance / (outside ? kWallRadius : kWallRadius - 3.0) * 180.0 / M_PI);
    }
}

TEST_F(FilletOpenEndsRun, TheEndCurvesLieOnTheFittedSurfaceAndMeetBothContacts) {
    // Modes 1, 2 and 3 ask for end curves of levels 0, 1 and 2.
    for (bool outside : {true, false}) {
        for (double r : {3.0, 6.0}) {
            for (int mode : {1, 2, 3}) {
                const fillet_pairs::Supports pair = HalfCylinderOnFloor(outside);
                SCOPED_TRACE(std::string(pair.name) + ", r " + std::to_string(r) + ", mode " + std::to_string(mode));
                HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(pair, r);
                SetBoundaryMode(*op, mode);
                HevKrTopFilletOperator310::RunLists lists;
                ASSERT_NO_FATAL_FAILURE(fillet_pairs::ComputeAndFit(*op, lists, false));
                ASSERT_FALSE(lists.surfaces.empty());
                op->AddEndBoundaries(lists);
                EXPECT_TRUE(lists.failedEnds.empty());
                ASSERT_EQ(lists.boundaries.size(), 2u);
                const double tol = op->approxTolerance;
                const double floorRadius = outside ? kWallRadius + r : kWallRadius - r;
                for (const auto& boundary : lists.boundaries) {
                    ASSERT_TRUE(boundary.body);
                    ASSERT_GE(boundary.index, 0);
                    ASSERT_LT(boundary.index, static_cast<int>(lists.surfaces.size()));
                    HevKrRefPtr<HevKrTopBody> surface(UtilityTest::SurfaceBody(lists.surfaces[size_t(boundary.index)]));
                    Krx3DPoint start, end;
                    boundary.body->GetEndPoints(start, end);
                    // One end on the wall at height r, the other on the floor
                    // at the ball's foot, both in the end plane x = 0.
                    const Krx3DPoint& onFloor = start[2] < end[2] ? start : end;
                    const Krx3DPoint& onWall = start[2] < end[2] ? end : start;
                    const double side = onWall[1] > 0.0 ? 1.0 : -1.0;
                    EXPECT_LE(onFloor.DistanceTo(Krx3DPoint(0.0, side * floorRadius, 0.0)), tol);
                    EXPECT_LE(onWall.DistanceTo(Krx3DPoint(0.0, side * kWallRadius, r)), tol);
                    // On the fitted surface and, on this surface of revolution,
                    // in the end plane all the way.
                    std::string why;
                    double offSurface = 0.0, offPlane = 0.0;
                    for (const gp_Pnt& p : PointsOnBody(HevKrTopFilletOperator::ObjectHolder(boundary.body), why)) {
                        offSurface = std::max(offSurface, fillet_pairs::FaceDistance(surface, Krx3DPoint(p.X(), p.Y(), p.Z())));
                        offPlane = std::max(offPlane, std::fabs(p.X()));
                    }
                    EXPECT_LE(offSurface, tol);
                    EXPECT_LE(offPlane, tol);
                }
            }
        }
    }
}

TEST_F(FilletOpenEndsRun, AnEndThatRunsPastASupportWithoutItsCurveEndsOnBothSupports) {
    // The floor ends 2 before the wall: the fitted surface runs on along the
    // wall, and only the end curve brings the fillet back onto the floor.
    for (int mode : {1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        const fillet_pairs::Supports pair = StaggeredPlanes(2.0);
        {
            // With its end curves the fillet's floor rail stays on the floor
            // and its wall rail runs on to the wall's end.
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(pair, 3.0);
            SetBoundaryMode(*op, mode);
            int trimmed = -1;
            ASSERT_TRUE(op->Run(trimmed));
            std::string why;
            double floorRail = 1e9, wallRail = 1e9;
            for (const gp_Pnt& p : PointsOnBody(op->resultCopy, why)) {
                if (std::fabs(p.Z()) < 1e-6) floorRail = std::min(floorRail, p.X());
                if (std::fabs(p.Y()) < 1e-6) wallRail = std::min(wallRail, p.X());
            }
            EXPECT_GE(floorRail, -op->approxTolerance) << why;
            EXPECT_NEAR(wallRail, -2.0, op->approxTolerance) << why;
            EXPECT_FALSE(fillet_pairs::Posted("GeometricEndBoundaryFailed") ||
                         fillet_pairs::Posted("GeometricStartBoundaryFailed"));
        }
        // Without them the fillet is limited to where both contacts lie on
        // their faces: it ends at the floor's end, x = 0, on both supports.
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrRefPtr<HevKrTopFilletOperator310> op = MakeNoEndCurvesOperator(pair, 3.0);
        SetBoundaryMode(*op, mode);
        int trimmed = -1;
        ASSERT_TRUE(op->Run(trimmed));
        EXPECT_TRUE(fillet_pairs::Posted("GeometricEndBoundaryFailed") ||
                    fillet_pairs::Posted("GeometricStartBoundaryFailed"));
        std::string why;
        const std::vector<gp_Pnt> points = PointsOnBody(op->resultCopy, why);
        ASSERT_FALSE(points.empty()) << why;
        double lowest = 1e9, highest = -1e9;
        for (const gp_Pnt& p : points) {
            lowest = std::min(lowest, p.X());
            highest = std::max(highest, p.X());
        }
        EXPECT_NEAR(lowest, 0.0, op->approxTolerance);
        EXPECT_NEAR(highest, 40.0, op->approxTolerance);
    }
    // Where the fitted surface ends with the supports, an end curve that
    // cannot be made takes nothing away: the fillet still ends in the
    // wall's end plane, and nothing is said.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    const fillet_pairs::Supports pair = HalfCylinderOnFloor(true);
    HevKrRefPtr<HevKrTopFilletOperator310> op = MakeNoEndCurvesOperator(pair, 3.0);
    SetBoundaryMode(*op, 2);
    int trimmed = -1;
    ASSERT_TRUE(op->Run(trimmed));
    EXPECT_FALSE(fillet_pairs::Posted("GeometricEndBoundaryFailed") ||
                         fillet_pairs::Posted("GeometricStartBoundaryFailed"));
    std::string why;
    double pastEndPlane = 0.0;
    for (const gp_Pnt& p : PointsOnBody(op->resultCopy, why)) pastEndPlane = std::max(pastEndPlane, -p.X());
    EXPECT_LE(pastEndPlane, op->approxTolerance) << why;
}
