// The whole fillet run inside a cup: the floor z = 0 and the inside of a
// cylinder wall of radius R = 10 (the half x >= 0, and the whole circle),
// constant radius, tangent continuity. Below R the fillet is the closed
// form's (the ball's centre on the circle of radius R - r at height r), up
// to close to R; above R no ball fits and the run refuses with the
// supports as they were. Outside the wall (a post on the floor) nothing is
// refused.
#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/fillets/tests/FilletCupSupports.h"
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

constexpr double kCupRunR = 10.0, kCupRunH = 30.0, kCupRunHalf = 15.0;

fillet_pairs::Supports CupRunSupports(bool whole, bool inside, double half) {
    fillet_pairs::Supports p;
    p.name = inside ? "cup" : "post";
    p.s1 = fillet_cup::Floor(half);
    p.s2 = fillet_cup::Wall(kCupRunR, kCupRunH, whole);
    p.sign1 = fillet_cup::FloorSign(*p.s1, half);
    p.sign2 = fillet_cup::WallSign(*p.s2, kCupRunH, whole, inside);
    return p;
}

// Samples of the body's faces, 200 x 10 over each face's parameter box.
std::vector<Krx3DPoint> CupRunSamples(const HevKrTopFilletOperator::ObjectHolder& object, std::string& why) {
    std::vector<Krx3DPoint> points;
    const TopoDS_Shape shape = fillet_peer::ShapeOfBody(object, why);
    if (shape.IsNull()) return points;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        const BRepAdaptor_Surface surface(face, false);
        for (int i = 0; i < 200; ++i) {
            for (int j = 0; j < 10; ++j) {
                const gp_Pnt p = surface.Value(u0 + (u1 - u0) * i / 199.0, v0 + (v1 - v0) * j / 9.0);
                points.emplace_back(p.X(), p.Y(), p.Z());
            }
        }
    }
    return points;
}

// Face count and a few points of a support body, to see it unchanged.
struct CupRunPrint {
    int faces = 0;
    std::vector<double> distances;
    bool operator==(const CupRunPrint& o) const { return faces == o.faces && distances == o.distances; }
};

CupRunPrint CupRunPrintOf(const HevKrTopFilletOperator::ObjectHolder& object) {
    CupRunPrint print;
    HevKrRefPtr<HevKrTopBody> body(object);
    if (!body) return print;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    print.faces = static_cast<int>(faces.size());
    for (const Krx3DPoint& p : {Krx3DPoint(0, 0, 0), Krx3DPoint(9.9, 0, 0.1), Krx3DPoint(3, -9, 2),
                                Krx3DPoint(0, 9.95, 0.05), Krx3DPoint(-12, 12, 0)}) {
        print.distances.push_back(fillet_pairs::FaceDistance(body, p));
    }
    return print;
}

class FilletCup : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST_F(FilletCup, BallsSmallerThanTheWallGiveTheClosedFormFillet) {
    for (bool whole : {false, true}) {
        for (double ratio : {0.3, 0.7, 0.75, 0.8, 0.95}) {
            const double r = ratio * kCupRunR;
            SCOPED_TRACE(testing::Message() << (whole ? "whole" : "half") << " wall, r / R = " << ratio);
            const fillet_pairs::Supports p = CupRunSupports(whole, true, kCupRunHalf);
            HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(p, r);
            int trimmed = -1;
            ASSERT_TRUE(op->Run(trimmed));
            EXPECT_FALSE(op->ballNotClear);
            const double tol = op->approxTolerance;
            std::string why;
            const std::vector<Krx3DPoint> samples = CupRunSamples(op->resultCopy, why);
            ASSERT_FALSE(samples.empty()) << why;
            // Where the fillet runs on past the half wall's ends is the end
            // boundary's matter: measured here is the fillet over the wall,
            // which must reach both of its ends.
            double radiusError = 0.0, farthest = 0.0, lowest = 1e9, lowestAngle = 1e9, highestAngle = -1e9;
            for (const Krx3DPoint& q : samples) {
                if (!whole && q[0] < 0.0) continue;
                const double angle = std::atan2(q[1], q[0]);
                lowestAngle = std::min(lowestAngle, angle);
                highestAngle = std::max(highestAngle, angle);
                const double xyz[3] = {q[0], q[1], q[2]};
                radiusError = std::max(radiusError, std::fabs(fillet_cup::FromCentreCircle(xyz, kCupRunR, r, true) - r));
                farthest = std::max(farthest, std::hypot(q[0], q[1]));
                lowest = std::min(lowest, q[2]);
            }
            // The fit meets the tolerance at the points it samples; between
            // them, on this dense grid, it may exceed it by a sliver.
            EXPECT_LE(radiusError, 1.05 * tol);
            EXPECT_LE(farthest, kCupRunR + tol);
            EXPECT_GE(lowest, -tol);
            EXPECT_LE(lowestAngle, (whole ? -M_PI : -M_PI / 2) + 0.05);
            EXPECT_GE(highestAngle, (whole ? M_PI : M_PI / 2) - 0.05);
        }
    }
}

TEST_F(FilletCup, BallsLargerThanTheWallAreRefusedWithTheSupportsUnchanged) {
    for (bool whole : {false, true}) {
        for (double ratio : {1.05, 1.2}) {
            SCOPED_TRACE(testing::Message() << (whole ? "whole" : "half") << " wall, r / R = " << ratio);
            const fillet_pairs::Supports p = CupRunSupports(whole, true, kCupRunHalf);
            HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(p, ratio * kCupRunR);
            const CupRunPrint floor = CupRunPrintOf(op->support1), wall = CupRunPrintOf(op->support2);
            int trimmed = -1;
            EXPECT_FALSE(op->Run(trimmed));
            EXPECT_EQ(trimmed, 0);
            EXPECT_TRUE(op->ballNotClear);
            EXPECT_FALSE(op->filletResult);
            EXPECT_FALSE(op->support1Trimmed);
            EXPECT_FALSE(op->support2Trimmed);
            EXPECT_TRUE(CupRunPrintOf(op->support1) == floor);
            EXPECT_TRUE(CupRunPrintOf(op->support2) == wall);
        }
    }
}

TEST_F(FilletCup, OutsideTheWallTheBallIsNeverRefused) {
    for (bool whole : {false, true}) {
        for (double r : {3.0, 10.5, 12.0}) {
            SCOPED_TRACE(testing::Message() << (whole ? "whole" : "half") << " post, r = " << r);
            const fillet_pairs::Supports p = CupRunSupports(whole, false, 40.0);
            HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(p, r);
            int trimmed = -1;
            ASSERT_TRUE(op->Run(trimmed));
            EXPECT_FALSE(op->ballNotClear);
            std::string why;
            const std::vector<Krx3DPoint> samples = CupRunSamples(op->resultCopy, why);
            ASSERT_FALSE(samples.empty()) << why;
            double radiusError = 0.0;
            for (const Krx3DPoint& q : samples) {
                if (!whole && q[0] < 0.0) continue;
                const double xyz[3] = {q[0], q[1], q[2]};
                radiusError = std::max(radiusError, std::fabs(fillet_cup::FromCentreCircle(xyz, kCupRunR, r, false) - r));
            }
            EXPECT_LE(radiusError, op->approxTolerance);
        }
    }
}
