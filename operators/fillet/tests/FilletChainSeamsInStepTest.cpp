// A chain's joints and contacts as a reader takes them: every edge two faces
// share, of the fillet alone and of the joined result, sampled at 400 points
// by OpenCASCADE (the edge's curve against each face's point on its own curve
// of the edge, and the two faces' points against each other), closed within
// the run's tolerance, the faces across it tangent within the run's angle,
// and the fillet's area in closed form. The joints between strips are where
// the run lays seams on the surfaces' crossing or leaves them (strips meeting
// tangent), and the contacts where it takes the fillet's own trims back after
// the join: folds, the floor with a cylindrical wall and the post's ring, in
// strip and face counts the run was not tuned on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/tests/FilletChainPairs.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletTwinRuns.h"

namespace fillet_chain_seams_in_step_test {

namespace tb = OrvaneTestBreps;

class FilletChainSeamsInStep : public UtilityTest::FreshFactoryTest {};

struct Case {
    tb::FilletPair pair;
    double r;
    int strips;         // fillet faces at least
    double filletArea;  // closed form
};

double Sum(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x;
    return s;
}

// The ball of radius r between the floor z = 0 and the inside of the cylinder
// of radius R about the line y = R, z = 0, rolled along x over `length`: its
// centre at height r and R - r from the axis, its arc from straight down to
// the direction away from the axis, an angle whose cosine is -r / (R - r).
double CylinderWallFilletArea(double R, double r, double length) {
    return r * std::acos(-r / (R - r)) * length;
}

// A fold at `angle` degrees over a side of 100: the arc of pi less the angle.
double FoldFilletArea(double angle, double r) { return (M_PI - angle * M_PI / 180.0) * r * 100.0; }

// The post of radius 12 in the holed floor: the quarter torus of the ball.
double RingFilletArea(double R, double r) { return 2.0 * M_PI * r * (0.5 * M_PI * (R + r) - r); }

void ExpectInStep(const fillet_figures::Figures& f, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(f.converted);
    EXPECT_TRUE(f.valid);
    EXPECT_EQ(f.shells, 1);
    gp_Pnt where;
    const double seam = fillet_figures::WidestSeam(f.shape, where);
    EXPECT_LE(seam, 0.01) << "at (" << where.X() << ", " << where.Y() << ", " << where.Z() << ")";
    const double turn = fillet_figures::WidestNormalTurn(f.shape, where);
    EXPECT_LE(turn, 0.5 * M_PI / 180.0) << "at (" << where.X() << ", " << where.Y() << ", " << where.Z() << ")";
}

// The case's fillet run on its whole supports: both supports trimmed, the
// fillet alone and joined to them in step, at least the case's strips, its
// area; `fillet` its figures (not converted where the run failed).
void ExpectChainInStep(const Case& c, fillet_figures::Figures& fillet) {
    const tb::FilletTwins twins = tb::BuildPair(c.pair);
    HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(twins, c.r, false);
    int trimmed = 0;
    ASSERT_TRUE(op->Run(trimmed)) << "the fillet along the chain is not built";
    EXPECT_EQ(trimmed, 3);
    HevKrTopFilletOperator::ObjectHolder assembled;
    op->GetAssembledResult(assembled);
    const fillet_figures::Figures joined = fillet_figures::FiguresOf(assembled);
    fillet = fillet_figures::FiguresOf(op->resultCopy);
    ExpectInStep(fillet, "the fillet alone");
    ExpectInStep(joined, "the joined result");
    EXPECT_GE(static_cast<int>(fillet.areas.size()), c.strips);
    EXPECT_NEAR(Sum(fillet.areas), c.filletArea, 1e-4 * c.filletArea);
}

TEST_F(FilletChainSeamsInStep, EveryJointAndContactOfAChainIsClosedAndTangentAsARunOnItsWholeSupports) {
    using fillet_chain_pairs::FloorAndCylinderWall;
    using fillet_chain_pairs::PairInStrips;
    const double R = 12.0;
    const std::vector<Case> cases = {
        {tb::Fold(90.0, 2), 6.0, 2, FoldFilletArea(90.0, 6.0)},
        {tb::Fold(60.0, 3), 5.0, 3, FoldFilletArea(60.0, 5.0)},
        {tb::Fold(105.0, 13), 4.0, 13, FoldFilletArea(105.0, 4.0)},
        {tb::Fold(135.0, 16), 7.0, 16, FoldFilletArea(135.0, 7.0)},
        {FloorAndCylinderWall(40.0), 6.0, 1, CylinderWallFilletArea(40.0, 6.0, 60.0)},
        {PairInStrips(FloorAndCylinderWall(40.0), 3), 6.0, 3, CylinderWallFilletArea(40.0, 6.0, 60.0)},
        {PairInStrips(FloorAndCylinderWall(25.0), 8), 3.0, 8, CylinderWallFilletArea(25.0, 3.0, 60.0)},
        {tb::PostInHoledFloor(5, R), 4.0, 5, RingFilletArea(R, 4.0)},
        {tb::PostInHoledFloor(12, R), 2.0, 12, RingFilletArea(R, 2.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pair.name << ", r " << c.r);
        fillet_figures::Figures fillet;
        ExpectChainInStep(c, fillet);
    }
}

// Chains of many strips and rings of many faces, as a run on its whole
// supports: each strip's stages see their own strip among many others (the
// segments ordered, the contacts cut where the supports' faces part, the
// normals taken across every contact and joint). The same seams, normals and
// closed-form area as on the supports in one piece. The bicubic pair has no
// closed form: split, its fillet lies on the ball rolling on both supports
// (found from OpenCASCADE's distances) and has the area of the fillet on the
// pair in one piece.
TEST_F(FilletChainSeamsInStep, AChainOfManyStripsOrARingOfManyFacesIsTheFilletOfItsWholeSupports) {
    using fillet_chain_pairs::FloorAndCylinderWall;
    using fillet_chain_pairs::PairInStrips;
    const double R = 12.0, bicubicRadius = 3.0;
    double bicubicArea = -1.0;
    const tb::FilletTwins whole = tb::BuildPair(tb::BicubicOnSEdge());
    {
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(whole, bicubicRadius, false);
        int trimmed = 0;
        ASSERT_TRUE(op->Run(trimmed)) << "the fillet on the bicubic pair in one piece is not built";
        bicubicArea = Sum(fillet_figures::FiguresOf(op->resultCopy).areas);
    }
    const std::vector<Case> cases = {
        {tb::Fold(75.0, 40), 5.0, 40, FoldFilletArea(75.0, 5.0)},
        {tb::Fold(90.0, 64), 6.0, 64, FoldFilletArea(90.0, 6.0)},
        {tb::Fold(120.0, 24), 8.0, 24, FoldFilletArea(120.0, 8.0)},
        {PairInStrips(FloorAndCylinderWall(30.0), 24), 4.0, 24, CylinderWallFilletArea(30.0, 4.0, 60.0)},
        {tb::PostInHoledFloor(1, R), 4.0, 1, RingFilletArea(R, 4.0)},
        {tb::PostInHoledFloor(4, R), 4.0, 4, RingFilletArea(R, 4.0)},
        {tb::PostInHoledFloor(16, R), 4.0, 16, RingFilletArea(R, 4.0)},
        {PairInStrips(tb::BicubicOnSEdge(), 5), bicubicRadius, 5, bicubicArea},
        {PairInStrips(tb::BicubicOnSEdge(), 12), bicubicRadius, 12, bicubicArea},
        {PairInStrips(tb::BicubicOnSEdge(), 16), bicubicRadius, 16, bicubicArea},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pair.name << ", r " << c.r);
        fillet_figures::Figures fillet;
        ExpectChainInStep(c, fillet);
        if (c.filletArea == bicubicArea) {
            const fillet_twins::BallDeviation ball = fillet_twins::OffTheBall(
                fillet_twins::FacesOf(fillet.shape), whole.firstFaces, whole.secondFaces, c.r, 12, 5);
            EXPECT_GT(ball.samples, 0);
            EXPECT_LE(ball.position, 0.01);
            EXPECT_LE(ball.normal, 0.5 * M_PI / 180.0);
        }
    }
}

}  // namespace fillet_chain_seams_in_step_test
