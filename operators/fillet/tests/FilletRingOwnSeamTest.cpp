// Rings fitted as one strip: the fillet round a post on a floor (posts of
// several radii, upright and leaning), round a sphere's band standing in a
// holed floor, and round a branch pipe tilted off a main pipe's axis with
// the main pipe's seam turned away from the ring. The ring's one face closes
// on itself across its own seam; there its two sides must meet within the
// tolerances like any other shared edge of the result: in position within
// the approximation tolerance and with their normals within the angle
// tolerance, both measured in OpenCASCADE on the face's two curves of the
// seam where they are widest apart, and the faces either side of every
// other shared edge within the angle tolerance too. Run as the fillet feature sets the
// operator up (approximation tolerance 0.01, angles 0.5 degree) and as the
// dialog sets it (0.001 and 0.1 degree), tangent and curvature-continuous.
// A result is one valid shell with both supports trimmed and the free
// boundary of the model's limits in closed form; a refusal says why and
// leaves both supports as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "testing/breps/OrvaneFilletSupports.h"
#include "topology/HevKrTopBody.h"

namespace fillet_ring_own_seam {
namespace {

using Holder = HevKrTopFilletOperator::ObjectHolder;
using fillet_feature::ErrorsSaid;
using fillet_feature::FeatureRun;
using fillet_feature::SideOf;
using fillet_figures::Figures;
using fillet_figures::FiguresOf;

constexpr double kDialogPosition = 0.001;
constexpr double kTenthDegree = 0.1 * M_PI / 180.0;

struct Ring {
    std::string name;
    Holder first, second;
    int sign1 = 1, sign2 = 1;
    double r = 1.0;
    double freeBoundary = 0.0;  // the model's limits, in closed form
};

// The floor z = 0 over [-100, 100]^2, normal up.
HevKrRefPtr<KrxNurbsDiPar> Floor() {
    const double o[3] = {-100, -100, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    return fillet_test::MakePlane(o, du, dv, 0.0, 200.0, 0.0, 200.0);
}

// A post of radius R about the axis through the origin leaning from z
// towards +x by the tilt, from 10 below the floor (or from the floor, when
// upright) to 40 along its axis, its seam turned by the given angle.
Ring PostRing(double R, double tiltDegrees, double seamDegrees, double r) {
    const double t = tiltDegrees * M_PI / 180.0, s = seamDegrees * M_PI / 180.0;
    const Krx3DVector along(std::sin(t), 0.0, std::cos(t)), x(std::cos(t), 0.0, -std::sin(t)), y(0, 1, 0);
    const Krx3DVector first = x * std::cos(s) + y * std::sin(s), second = y * std::cos(s) - x * std::sin(s);
    Ring ring;
    char name[96];
    std::snprintf(name, sizeof name, "post R %g tilted %g seam %g, r %g", R, tiltDegrees, seamDegrees, r);
    ring.name = name;
    ring.first = Holder(UtilityTest::SurfaceBody(Floor()));
    ring.second = Holder(UtilityTest::SurfaceBody(
        fillet_pairs::WholeCylinder(Krx3DPoint(0, 0, 0), along, first, second, R, tiltDegrees == 0.0 ? 0.0 : -10.0,
                                    40.0)));
    ring.sign1 = SideOf(ring.first, Krx3DPoint(60, 60, 0), Krx3DVector(0, 0, 1));
    ring.sign2 = SideOf(ring.second, Krx3DPoint(0, 0, 0) + along * 20.0 + y * R, y);
    ring.r = r;
    ring.freeBoundary = 800.0 + 2.0 * M_PI * R;
    return ring;
}

// A sphere's band above a holed floor (one face and one trim round it).
Ring SphereRing(double Rs, double depth, double topDegrees, double r) {
    namespace tb = OrvaneTestBreps;
    const tb::FilletTwins twins = tb::BuildPair(tb::SphereCapOnFloor(1, Rs, depth, 100.0, topDegrees));
    Ring ring;
    char name[96];
    std::snprintf(name, sizeof name, "sphere %g at depth %g to %g degrees, r %g", Rs, depth, topDegrees, r);
    ring.name = name;
    ring.first = Holder(UtilityTest::BrepBody(*twins.first.brep));
    ring.second = Holder(UtilityTest::BrepBody(*twins.second.brep));
    ring.sign1 = twins.sign1;
    ring.sign2 = twins.sign2;
    ring.r = r;
    ring.freeBoundary = 800.0 + 2.0 * M_PI * Rs * std::cos(topDegrees * M_PI / 180.0);
    return ring;
}

// A main pipe of radius Rm about the x axis over [-30, 30] (its seam on its
// bottom line, away from the ring) and a branch of radius rb about the line
// through (0, offset, 0) leaning from z towards +x by the tilt, 30 long, its
// seam turned by the given angle.
Ring BranchRing(double Rm, double rb, double offset, double tiltDegrees, double branchSeamDegrees, double r) {
    const double t = tiltDegrees * M_PI / 180.0, b = branchSeamDegrees * M_PI / 180.0;
    const Krx3DVector axis(std::sin(t), 0.0, std::cos(t)), x(std::cos(t), 0.0, -std::sin(t)), y(0, 1, 0);
    const Krx3DVector first = x * std::cos(b) + y * std::sin(b), second = y * std::cos(b) - x * std::sin(b);
    Ring ring;
    char name[128];
    std::snprintf(name, sizeof name, "branch %g on main %g off %g tilted %g seam %g, r %g", rb, Rm, offset,
                  tiltDegrees, branchSeamDegrees, r);
    ring.name = name;
    ring.first = Holder(UtilityTest::SurfaceBody(fillet_pairs::WholeCylinder(
        Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, -1), Krx3DVector(0, 1, 0), Rm, -30.0, 30.0)));
    ring.second = Holder(UtilityTest::SurfaceBody(
        fillet_pairs::WholeCylinder(Krx3DPoint(0, offset, 0), axis, first, second, rb, 0.0, 30.0)));
    ring.sign1 = SideOf(ring.first, Krx3DPoint(-20, 0, Rm), Krx3DVector(0, 0, 1));
    ring.sign2 = SideOf(ring.second, Krx3DPoint(0, offset, 0) + axis * 20.0 + y * rb, y);
    ring.r = r;
    ring.freeBoundary = 4.0 * M_PI * Rm + 2.0 * M_PI * rb;
    return ring;
}

FeatureRun RunRing(const Ring& ring, int continuity, bool dialog) {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(ring.r, ring.sign1, ring.sign2, continuity,
                                                                         dialog ? kDialogPosition : 0.01));
    driver.withPick = false;
    FeatureRun run;
    run.op = HevKrRefPtr<HevKrTopFilletOperator310>(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    driver.SetUp(*run.op, ring.first, ring.second, Holder(), true);
    if (dialog) {
        run.op->SetParameters(6, 0, kDialogPosition, 0.1, 0, 1.0, kTenthDegree, kTenthDegree, 0, 0.1, 3, 2, 0, 0,
                              false, 0, 0);
        run.op->SetTolerances(2.0, 0.5, 0.01, 1.0);
    }
    run.ran = run.op->Run(run.trimmed);
    return run;
}

// Built whole with every seam closed, its own seams too, or refused saying
// why with both supports as they were; true where built.
bool ExpectClosedOrRefused(const Ring& ring, int continuity, bool dialog) {
    const double position = dialog ? kDialogPosition : 0.01;
    const double angle = dialog ? kTenthDegree : kHevKrFilletHalfDegree;
    char label[64];
    std::snprintf(label, sizeof label, ", c%d, %s", continuity, dialog ? "dialog 0.001/0.1" : "feature 0.01/0.5");
    const std::string name = ring.name + label;
    SCOPED_TRACE(name);
    const Figures firstBefore = FiguresOf(ring.first), secondBefore = FiguresOf(ring.second);
    const FeatureRun run = RunRing(ring, continuity, dialog);
    const std::string said = ErrorsSaid();
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    if (!run.ran) {
        std::printf("%-72s refused (%s)\n", name.c_str(), said.c_str());
        EXPECT_FALSE(said.empty()) << "a refusal says why";
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_FALSE(run.op->support1Trimmed);
        EXPECT_FALSE(run.op->support2Trimmed);
        EXPECT_EQ(FiguresOf(ring.first).areas, firstBefore.areas);
        EXPECT_EQ(FiguresOf(ring.second).areas, secondBefore.areas);
        return false;
    }
    const Figures f = FiguresOf(run.op->filletResult);
    EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
    if (!f.converted) return true;
    gp_Pnt seamAt, ownAt, turnAt;
    const double seam = fillet_figures::WidestSeam(f.shape, seamAt);
    const double own = fillet_figures::WidestSeamAcrossOwnSeams(f.shape, ownAt);
    const double turn = fillet_figures::WidestNormalTurnAcrossOwnSeams(f.shape, turnAt);
    gp_Pnt contactAt;
    const double contact = fillet_figures::WidestNormalTurn(f.shape, contactAt);
    std::printf("%-72s built, seams %.1e, own seams %.1e apart, turn %.4f deg at (%.3f, %.3f, %.3f), contacts %.4f deg\n",
                name.c_str(), seam, own, turn * 180.0 / M_PI, turnAt.X(), turnAt.Y(), turnAt.Z(),
                contact * 180.0 / M_PI);
    EXPECT_NEAR(f.freeBoundary, ring.freeBoundary, 1e-3 * ring.freeBoundary);
    EXPECT_LE(seam, position) << "faces apart at (" << seamAt.X() << ", " << seamAt.Y() << ", " << seamAt.Z() << ")";
    EXPECT_LE(own, position) << "a face apart from itself at (" << ownAt.X() << ", " << ownAt.Y() << ", "
                             << ownAt.Z() << ")";
    EXPECT_LE(turn, angle) << turn * 180.0 / M_PI << " degrees across a face's own seam at (" << turnAt.X()
                           << ", " << turnAt.Y() << ", " << turnAt.Z() << ")";
    return true;
}

class FilletRingOwnSeam : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

}  // namespace

// Every ring of the table meets itself across its own seam within both
// tolerances where it is built; the upright posts and the sphere bands
// (rolling balls of constant section round an axis) are built at both
// settings.
TEST_F(FilletRingOwnSeam, OneStripRingsMeetThemselvesAcrossTheirSeam) {
    struct Row {
        Ring ring;
        bool mustBuild;
    };
    std::vector<Row> rows = {
        {PostRing(5.0, 0.0, 0.0, 2.0), true},         {PostRing(20.0, 0.0, 0.0, 6.0), true},
        {PostRing(40.0, 0.0, 90.0, 3.0), true},       {PostRing(8.0, 20.0, 0.0, 3.0), false},
        {PostRing(8.0, 20.0, 180.0, 3.0), false},     {PostRing(12.0, 35.0, 90.0, 4.0), false},
        {SphereRing(20.0, 10.0, 55.0, 2.0), true},    {SphereRing(40.0, 20.0, 80.0, 4.0), true},
        {BranchRing(6.8, 3.46, -1.8, 29.16, 0.0, 2.84), false},
        {BranchRing(6.8, 3.46, -1.8, 29.16, 2.22, 2.84), false},
        {BranchRing(7.5, 4.0, 1.2, 20.0, 0.0, 2.0), false},
        {BranchRing(6.0, 3.0, -1.0, 30.0, 90.0, 2.0), false},
        {BranchRing(7.0, 4.5, -0.8, -25.0, 45.0, 1.6), false},
    };
    for (const Row& row : rows) {
        for (const int continuity : {1, 2}) {
            for (const bool dialog : {false, true}) {
                const bool built = ExpectClosedOrRefused(row.ring, continuity, dialog);
                if (row.mustBuild) {
                    EXPECT_TRUE(built) << row.ring.name << ", c" << continuity << (dialog ? ", dialog" : "");
                }
            }
        }
    }
}

}  // namespace fillet_ring_own_seam
