// The joined body a chain's run hands out, read by OpenCASCADE: on folds cut
// into strips, the post's ring in several faces and the bicubic pair, one
// valid shell with the peer's faces, every seam of it (fillet beside
// support, strip beside strip, support beside support) closed within the
// run's tolerance and every edge's faces tangent within its angle, at 400
// samples an edge; on the folds and the ring the ball's radius at the
// fillet's faces (their closed forms), and on the ring the area and free
// boundary in closed form (the floor and the post less the annulus and the
// foot the ball cuts away, plus the quarter torus).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletTwinRuns.h"

namespace {

namespace tb = OrvaneTestBreps;

class FilletChainJoinedSeams : public UtilityTest::FreshFactoryTest {};

struct Outcome {
    bool done = false;
    fillet_figures::Figures joined;
    double filletArea = 0.0;
    int filletFaces = 0;
    double radiusError = -1.0;
};

Outcome RunOn(const tb::FilletPair& pair, const tb::FilletTwins& twins, double r, bool heldEnds) {
    Outcome out;
    HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_twins::TwinOperator(twins, r, heldEnds);
    int trimmed = 0;
    out.done = op->Run(trimmed);
    if (!out.done) return out;
    HevKrTopFilletOperator::ObjectHolder assembled;
    op->GetAssembledResult(assembled);
    out.joined = fillet_figures::FiguresOf(assembled);
    const fillet_figures::Figures fillet = fillet_figures::FiguresOf(op->resultCopy);
    for (double a : fillet.areas) out.filletArea += a;
    out.filletFaces = static_cast<int>(fillet.areas.size());
    if (fillet.converted) out.radiusError = fillet_twins::RadiusError(fillet_twins::FacesOf(fillet.shape), pair, twins, r);
    return out;
}

double Sum(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x;
    return s;
}

// What every result must show, as OpenCASCADE reads it: one valid shell of
// `faces` faces, seams within the run's tolerance (0.01), the faces tangent
// across every edge within the run's angle (half a degree), the ball's
// radius at the fillet's faces.
void ExpectWhole(const Outcome& o, int faces, bool radius = true) {
    ASSERT_TRUE(o.done);
    ASSERT_TRUE(o.joined.converted);
    EXPECT_TRUE(o.joined.valid);
    EXPECT_EQ(o.joined.shells, 1);
    EXPECT_EQ(static_cast<int>(o.joined.areas.size()), faces);
    gp_Pnt where;
    const double seam = fillet_figures::WidestSeam(o.joined.shape, where);
    EXPECT_LE(seam, 0.01) << "at (" << where.X() << ", " << where.Y() << ", " << where.Z() << ")";
    const double turn = fillet_figures::WidestNormalTurn(o.joined.shape, where);
    EXPECT_LE(turn, 0.5 * M_PI / 180.0) << "at (" << where.X() << ", " << where.Y() << ", " << where.Z() << ")";
    if (!radius) return;
    EXPECT_GE(o.radiusError, 0.0);
    EXPECT_LE(o.radiusError, 0.01);
}

// Folds at angles and in strip counts beside the bench's.
TEST_F(FilletChainJoinedSeams, AFoldsJoinedBodyIsClosedAndTangentAlongEverySeam) {
    struct Case {
        double angle, r;
        int strips;
    };
    for (const Case c : {Case{90.0, 6.0, 4}, Case{90.0, 6.0, 16}, Case{60.0, 4.0, 9}, Case{120.0, 9.0, 5}}) {
        const tb::FilletPair pair = tb::Fold(c.angle, c.strips);
        SCOPED_TRACE(testing::Message() << pair.name << ", r " << c.r);
        const tb::FilletTwins twins = tb::BuildPair(pair);
        const Outcome o = RunOn(pair, twins, c.r, false);
        ExpectWhole(o, 3 * c.strips);
        EXPECT_EQ(o.filletFaces, c.strips);
    }
}

// The post of radius R and height h in the holed floor of half-width `half`:
// the floor loses the annulus out to R + r, the post its foot up to r, and
// the quarter torus of the ball comes in; the free boundary is the floor's
// square and the post's top.
TEST_F(FilletChainJoinedSeams, APostsRingIsTheClosedFormWhateverTheFacesItComesIn) {
    const double R = 12.0, h = 60.0, half = 100.0, r = 4.0;
    const double torus = 2.0 * M_PI * r * (0.5 * M_PI * (R + r) - r);
    const double area = 4.0 * half * half - M_PI * (R + r) * (R + r) + 2.0 * M_PI * R * (h - r) + torus;
    const double boundary = 8.0 * half + 2.0 * M_PI * R;
    for (int faces : {1, 4, 16}) {
        const tb::FilletPair pair = tb::PostInHoledFloor(faces, R, h, half);
        SCOPED_TRACE(testing::Message() << pair.name << ", r " << r);
        const tb::FilletTwins twins = tb::BuildPair(pair);
        const Outcome o = RunOn(pair, twins, r, false);
        const fillet_twins::PeerFillet peer = fillet_twins::PeerFilletOf(twins, r, true);
        ASSERT_TRUE(peer.done) << peer.error;
        ExpectWhole(o, fillet_twins::CountOf(peer.shape).faces);
        if (!o.done) continue;
        EXPECT_NEAR(o.filletArea, torus, 1e-4 * torus);
        EXPECT_NEAR(Sum(o.joined.areas), area, 1e-5 * area);
        EXPECT_NEAR(o.joined.freeBoundary, boundary, 1e-5 * boundary);
    }
}

// The bicubic pair, its ends held by the supports' ends (where the peer ends
// its fillet its own way, so areas and boundaries differ by the ends): the
// peer's faces, its seams and tangency. Its radius is left to the bench's
// figures (the ball measured against OpenCASCADE's distances, no closed form).
TEST_F(FilletChainJoinedSeams, TheBicubicPairsJoinedBodyIsClosedAndTangentAlongEverySeam) {
    const tb::FilletPair pair = tb::BicubicOnSEdge();
    const tb::FilletTwins twins = tb::BuildPair(pair);
    for (double r : {1.0, 3.0, 7.0}) {
        SCOPED_TRACE(testing::Message() << pair.name << ", r " << r);
        const Outcome o = RunOn(pair, twins, r, true);
        const fillet_twins::PeerFillet peer = fillet_twins::PeerFilletOf(twins, r, true);
        ASSERT_TRUE(peer.done) << peer.error;
        ExpectWhole(o, fillet_twins::CountOf(peer.shape).faces, false);
    }
}

}  // namespace
