// Fillets at the tolerances a new fillet takes in the dialog from the
// global options: the position tolerance 0.001 and the normal tolerance
// 0.1 degrees (also the initial angle tolerance), the smoothing 0.1, the
// segment tolerance 1.0 and the curvature tolerance 1.0. The fit then works
// a tenth of the tolerance the family tests use; a fit held within it at
// its sections may still leave the supports by more between them (its
// rails one and a half to three times the tolerance off on a tilted
// branch's ring), and the run, measuring its contact seams along all of
// them, refused the ring as parting from the pipe.
//
// A branch pipe on a main pipe, the branch off the main axis and tilted
// across it: the main pipe of radius Rm about the x axis over x in [-25, 25]
// (one closed face, its seam turned from its top line), the branch of
// radius rb about the line through (0, y0, 0) leaning from z towards +y
// (or towards +x) by the tilt, 25 along its axis; both normals outwards.
// Each member is one valid shell with both pipes trimmed, its free
// boundary both main ends and the branch's top circle, every shared edge
// within the tolerance where it is widest apart (400 samples an edge, in
// OpenCASCADE), and the faces on each support and the fillet of the areas
// the same member gets with the main seam on its bottom line. The run's
// angle figure is within the normal tolerance, so the dialog warns of
// nothing, and it is the largest turn across the contacts measured densely
// on the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/fillet/tests/FilletTiltedBranchAxes.h"
#include "platform/host/document/rhinoSdk.h"
#include "topology/HevKrTopBody.h"

namespace dialog_tolerances {
namespace {

using fillet_feature::ErrorsSaid;
using fillet_feature::FeatureRun;
using fillet_feature::SideOf;
using fillet_figures::Figures;
using fillet_figures::FiguresOf;
using Holder = HevKrTopFilletOperator::ObjectHolder;

constexpr double kPosition = 0.001;
constexpr double kTenthDegree = 0.1 * M_PI / 180.0;
constexpr double kHalf = 25.0, kBranchLength = 25.0;
// How far below the dense measure of the turn across the contacts the run's
// figure may stay: the two measure a rail point against its support through
// different feet (the closest point, the edge's curve on the face).
constexpr double kFigureSlack = 0.003 * M_PI / 180.0;

struct Member {
    double mainRadius, branchRadius, offset, tiltDegrees, r;
    int continuity;
    bool sideways;      // leaning towards +y, across the main pipe, instead of +x
    double mainSeam;    // turned from the top line towards +y, degrees
};

std::string NameOf(const Member& m) {
    char name[160];
    std::snprintf(name, sizeof name, "main %g, branch %g off %g tilted %g%s, r %g, c%d, main seam %g", m.mainRadius,
                  m.branchRadius, m.offset, m.tiltDegrees, m.sideways ? " sideways" : "", m.r, m.continuity,
                  m.mainSeam);
    return name;
}

Krx3DVector AxisOf(const Member& m) { return tilted_branch_axes::Axis(m.tiltDegrees, m.sideways); }
Krx3DVector FirstOf(const Member& m) { return tilted_branch_axes::First(m.tiltDegrees, m.sideways); }
Krx3DVector SecondOf(const Member& m) { return tilted_branch_axes::Second(m.tiltDegrees, m.sideways); }

struct Pipes {
    Holder main, branch;
};

Pipes PipesOf(const Member& m) {
    const double a = m.mainSeam * M_PI / 180.0;
    Pipes p;
    p.main = Holder(UtilityTest::SurfaceBody(
        fillet_pairs::WholeCylinder(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, std::sin(a), std::cos(a)),
                                    Krx3DVector(0, -std::cos(a), std::sin(a)), m.mainRadius, -kHalf, kHalf)));
    p.branch = Holder(UtilityTest::SurfaceBody(fillet_pairs::WholeCylinder(
        Krx3DPoint(0, m.offset, 0), AxisOf(m), FirstOf(m), SecondOf(m), m.branchRadius, 0.0, kBranchLength)));
    return p;
}

// The run as the dialog sets a new fillet up: the feature's set-up with
// the global options' tolerances in place of the family tests' ones. The
// second support takes `continuity2` where it is given (the dialog's
// individual continuity), else the first's.
FeatureRun RunAsTheDialog(const Holder& first, const Holder& second, int sign1, int sign2, double r,
                          int continuity, double position = kPosition, int continuity2 = -1) {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    fillet_feature::Settings settings = fillet_feature::ConstantRadiusSettings(r, sign1, sign2, continuity, position);
    if (continuity2 >= 0) settings.continuity2 = continuity2;
    fillet_feature::Driver driver(settings);
    driver.withPick = false;
    FeatureRun run;
    run.op = HevKrRefPtr<HevKrTopFilletOperator310>(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    driver.SetUp(*run.op, first, second, Holder(), true);
    run.op->SetParameters(6, 0, position, 0.1, 0, 1.0, kTenthDegree, kTenthDegree, 0, 0.1, 3, 2, 0, 0, false, 0, 0);
    run.op->SetTolerances(2.0, 0.5, 0.01, 1.0);
    run.ran = run.op->Run(run.trimmed);
    return run;
}

// With `asTheHost` the run is also set up as the host's dialog sets it up
// (fillet_feature::AsTheHostsDialog).
FeatureRun RunAsTheDialog(const Member& m, const Pipes& p, bool asTheHost = false) {
    const Krx3DPoint onBranch = Krx3DPoint(0, m.offset, 0) + AxisOf(m) * 20.0 + SecondOf(m) * m.branchRadius;
    const int sign1 = SideOf(p.main, Krx3DPoint(-20, 0, m.mainRadius), Krx3DVector(0, 0, 1));
    const int sign2 = SideOf(p.branch, onBranch, SecondOf(m));
    if (asTheHost) return fillet_feature::RunAsTheHostsDialog(p.main, p.branch, sign1, sign2, m.r, m.continuity, true);
    return RunAsTheDialog(p.main, p.branch, sign1, sign2, m.r, m.continuity);
}

struct Outcome {
    bool built = false;
    double main = 0.0, branch = 0.0, fillet = 0.0;
};

Outcome ExpectBuilt(const Member& m, bool asTheHost = false) {
    SCOPED_TRACE(NameOf(m) + (asTheHost ? ", as the host's dialog sets the run up" : ""));
    const Pipes p = PipesOf(m);
    const FeatureRun run = RunAsTheDialog(m, p, asTheHost);
    Outcome out;
    EXPECT_TRUE(run.ran) << "refused: " << ErrorsSaid();
    if (!run.ran) return out;
    const Figures f = FiguresOf(run.op->filletResult);
    EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
    if (!f.converted) return out;
    out.built = true;
    gp_Pnt where, turnedAt;
    const double seam = fillet_figures::WidestSeam(f.shape, where);
    const double turn = fillet_figures::WidestNormalTurn(f.shape, turnedAt);
    const double freeBoundary = 4.0 * M_PI * m.mainRadius + 2.0 * M_PI * m.branchRadius;
    const Krx3DVector along = AxisOf(m);
    for (size_t k = 0; k < f.areas.size(); ++k) {
        const gp_Pnt& q = f.points[k];
        const double h = q.X() * along[0] + (q.Y() - m.offset) * along[1] + q.Z() * along[2];
        const double dx = q.X() - along[0] * h, dy = q.Y() - m.offset - along[1] * h, dz = q.Z() - along[2] * h;
        if (std::fabs(std::hypot(q.Y(), q.Z()) - m.mainRadius) < 1e-5) {
            out.main += f.areas[k];
        } else if (std::fabs(std::sqrt(dx * dx + dy * dy + dz * dz) - m.branchRadius) < 1e-5) {
            out.branch += f.areas[k];
        } else {
            out.fillet += f.areas[k];
        }
    }
    std::printf("%-66s seam %.1e, normals %.3f deg (run says %.3f, %.3f between strips), areas %.3f / %.3f / %.3f\n",
                NameOf(m).c_str(), seam, turn * 180.0 / M_PI, run.op->resultAngleDeviation * 180.0 / M_PI,
                run.op->resultInternalNormalDeviation * 180.0 / M_PI, out.main, out.branch, out.fillet);
    EXPECT_LT(seam, kPosition) << "faces apart at (" << where.X() << ", " << where.Y() << ", " << where.Z() << ")";
    EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3 * freeBoundary);
    // A tangent ring's sections are the ball's arcs: the ring within the
    // position tolerance of the rolling ball's fillet.
    if (m.continuity == 1) {
        const double off = tilted_branch_axes::OffTheBall(
            {m.mainRadius, m.branchRadius, m.offset, m.tiltDegrees, m.r, m.sideways}, f.shape, where);
        std::printf("%-66s off the ball %.5f at (%.3f, %.3f, %.3f)\n", NameOf(m).c_str(), off, where.X(), where.Y(),
                    where.Z());
        EXPECT_LE(off, kPosition) << "at (" << where.X() << ", " << where.Y() << ", " << where.Z() << ")";
    }
    for (const gp_Pnt& q : f.freeMiddles) {
        const double h = q.X() * along[0] + (q.Y() - m.offset) * along[1] + q.Z() * along[2];
        EXPECT_TRUE(std::fabs(std::fabs(q.X()) - kHalf) < 1e-4 || std::fabs(h - kBranchLength) < 1e-4)
            << "a free edge inside the model at (" << q.X() << ", " << q.Y() << ", " << q.Z() << ")";
    }
    EXPECT_LE(run.op->resultAngleDeviation, kTenthDegree) << "the dialog would warn of the normals";
    EXPECT_LE(run.op->resultInternalNormalDeviation, kTenthDegree)
        << "the dialog would warn of the normals of neighbouring fillet surfaces";
    // The run's own figures (against the supports, between its strips), on
    // which the dialog's warnings hang, find the largest turn the dense
    // measure finds (to its sampling).
    EXPECT_GE(std::max(run.op->resultAngleDeviation, run.op->resultInternalNormalDeviation), turn - kFigureSlack)
        << "the run misses the turn at (" << turnedAt.X() << ", " << turnedAt.Y() << ", " << turnedAt.Z() << ")";
    return out;
}

const Member kShapes[] = {
    {8.0, 4.5, 1.0, 20.0, 1.5, 2, true, 0.0}, {8.0, 4.5, 1.0, 20.0, 5.0, 2, true, 0.0},
    {8.0, 4.5, 1.0, 20.0, 1.5, 1, true, 0.0}, {8.0, 4.5, 1.0, 20.0, 5.0, 1, true, 0.0},
    {7.5, 4.0, 1.2, 20.0, 2.0, 2, false, 0.0}, {6.0, 3.0, -1.0, 30.0, 2.0, 2, false, 0.0},
    {8.0, 5.0, 0.0, 15.0, 3.0, 2, false, 0.0}, {6.5, 3.2, 2.0, 30.0, 2.2, 1, true, 0.0},
};

// Each shape with the main seam on its bottom line (which no ring reaches)
// and turned to each of the given angles: every member built whole, each
// support and the fillet of the areas of the seam below.
void ExpectTheRingOfTheSeamBelow(std::initializer_list<double> seams) {
    for (const Member& shape : kShapes) {
        Member reference = shape;
        reference.mainSeam = 180.0;
        const Outcome first = ExpectBuilt(reference);
        if (!first.built) continue;
        for (const double seam : seams) {
            Member m = shape;
            m.mainSeam = seam;
            const Outcome got = ExpectBuilt(m);
            if (!got.built) continue;
            SCOPED_TRACE(NameOf(m));
            EXPECT_NEAR(got.main, first.main, 1e-4 * first.main);
            EXPECT_NEAR(got.branch, first.branch, 1e-3 * first.branch);
            EXPECT_NEAR(got.fillet, first.fillet, 1e-3 * first.fillet);
        }
    }
}

// A run built whole at the dialog's tenth of a degree and the position
// tolerance: both supports trimmed, one valid shell, its faces within that
// tolerance along every shared edge where they are widest apart, the run's
// figures within the tenth of a degree and as large as the largest turn
// across its edges measured densely on the result.
void ExpectBuiltWithinTheTolerances(const char* name, const FeatureRun& run, double position) {
    EXPECT_TRUE(run.ran) << "refused: " << ErrorsSaid();
    if (!run.ran) return;
    const Figures f = FiguresOf(run.op->filletResult);
    EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
    if (!f.converted) return;
    gp_Pnt where, turnedAt;
    const double seam = fillet_figures::WidestSeam(f.shape, where);
    const double turn = fillet_figures::WidestNormalTurn(f.shape, turnedAt);
    std::printf("%-40s seam %.1e, normals %.3f deg (run says %.3f, %.3f between strips)\n", name, seam,
                turn * 180.0 / M_PI, run.op->resultAngleDeviation * 180.0 / M_PI,
                run.op->resultInternalNormalDeviation * 180.0 / M_PI);
    EXPECT_LT(seam, position) << "faces apart at (" << where.X() << ", " << where.Y() << ", " << where.Z() << ")";
    EXPECT_LE(run.op->resultAngleDeviation, kTenthDegree);
    EXPECT_LE(run.op->resultInternalNormalDeviation, kTenthDegree);
    EXPECT_GE(std::max(run.op->resultAngleDeviation, run.op->resultInternalNormalDeviation), turn - kFigureSlack)
        << "the run misses the turn at (" << turnedAt.X() << ", " << turnedAt.Y() << ", " << turnedAt.Z() << ")";
}

// The pipe ruled between the plane's circle and the same circle moved
// `length` along the plane's normal, as the host's demo writes it (one
// closed face of rational quarters, its seam where the plane's x axis
// points, its normal out of the pipe).
Holder RuledPipe(const ON_Plane& plane, double radius, double length) {
    const ON_Circle start(plane, radius);
    ON_Plane endPlane = plane;
    endPlane.SetOrigin(plane.origin + plane.zaxis * length);
    const ON_Circle end(endPlane, radius);
    const ON_ArcCurve from(start), to(end);
    ON_NurbsSurface* wall = ON_NurbsSurface::CreateRuledSurface(from, to);
    if (wall == nullptr) return Holder();
    ON_Brep pipe;
    pipe.NewFace(*wall);
    delete wall;
    return Holder(UtilityTest::BrepBody(pipe));
}

// Of every edge two different faces share, the largest angle between the
// faces' normals (as lines) at `steps` + 1 points an edge, each through
// the face's own curve of the edge; points where a face has no normal left
// out, and those within `band` of `point` (where the fillet's section
// shrinks to a point: each face there degenerates and its normal is none).
double DenseNormalTurn(const TopoDS_Shape& shape, int steps, gp_Pnt& where, const gp_Pnt& point, double band) {
    double widest = 0.0;
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        if (f0.IsSame(f1)) return;
        const BRepAdaptor_Curve curve(edge);
        const BRepAdaptor_Surface s0(f0), s1(f1);
        const BRepAdaptor_Curve2d c0(edge, f0), c1(edge, f1);
        const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
        for (int i = 0; i <= steps; ++i) {
            const double t = t0 + (t1 - t0) * i / double(steps);
            if (curve.Value(t).Distance(point) < band) continue;
            const gp_Pnt2d a = c0.Value(t), b = c1.Value(t);
            gp_Pnt p, q;
            gp_Dir n0, n1;
            if (!fillet_figures::FaceNormal(s0, f0, a.X(), a.Y(), p, n0) ||
                !fillet_figures::FaceNormal(s1, f1, b.X(), b.Y(), q, n1)) {
                continue;
            }
            const double turn = std::acos(std::min(1.0, std::fabs(n0.Dot(n1))));
            if (turn > widest) widest = turn, where = curve.Value(t);
        }
    });
    return widest;
}

// Of every edge two different faces share with an end within `reach` of
// `point`, the largest distance at one parameter between the edge's curve
// and each face's point on its own curve of the edge, and between the two
// faces' points: `steps` + 1 even points an edge and, towards either end,
// points halving the last step twenty times (where a fillet's section
// closes to a point, its rail may turn within the last thousandth).
double DenseSeamNear(const TopoDS_Shape& shape, int steps, const gp_Pnt& point, double reach, gp_Pnt& where) {
    double widest = 0.0;
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        if (f0.IsSame(f1)) return;
        const BRepAdaptor_Curve curve(edge);
        const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
        if (!(curve.Value(t0).Distance(point) < reach) && !(curve.Value(t1).Distance(point) < reach)) return;
        const BRepAdaptor_Surface s0(f0), s1(f1);
        const BRepAdaptor_Curve2d c0(edge, f0), c1(edge, f1);
        std::vector<double> at;
        for (int i = 0; i <= steps; ++i) at.push_back(double(i) / steps);
        for (int m = 1; m <= 20; ++m) {
            at.push_back(std::ldexp(1.0 / steps, -m));
            at.push_back(1.0 - std::ldexp(1.0 / steps, -m));
        }
        for (const double share : at) {
            const double t = t0 + (t1 - t0) * share;
            const gp_Pnt2d a = c0.Value(t), b = c1.Value(t);
            const gp_Pnt e = curve.Value(t), p = s0.Value(a.X(), a.Y()), q = s1.Value(b.X(), b.Y());
            const double apart = std::max({p.Distance(q), p.Distance(e), q.Distance(e)});
            if (apart > widest) widest = apart, where = e;
        }
    });
    return widest;
}

class FilletDialogTolerances : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

}  // namespace

// A branch tilted across the main pipe and off its axis, at the dialog's
// own tolerances, the main seam turned anywhere the ring does not reach
// (its bottom, its sides, between): each member is built whole, its seams
// within the thousandth, and the ring is the one of the seam on the
// bottom line.
TEST_F(FilletDialogTolerances, TiltedBranchesAreBuiltWithinTheDialogsTolerances) {
    ExpectTheRingOfTheSeamBelow({90.0, 137.0, 250.0});
}


// The host's dialog sets the run up otherwise than the feature's defaults
// (the ends cut at the supports' limits, one domain kept, no boundary
// conditions inside, sharp edges from half a degree): a ring has no ends,
// and each shape, its main seam below the ring or where the ring crosses
// it, is built as the plain set-up builds it, by the same checks (seams,
// normals, the free boundary in closed form, a tangent ring on the
// rolling ball), each support and the fillet of the plain run's areas.
TEST_F(FilletDialogTolerances, TiltedBranchesAreBuiltAsTheHostsDialogSetsTheRunUp) {
    for (const Member& shape : kShapes) {
        for (const double seam : {180.0, 0.0}) {
            Member m = shape;
            m.mainSeam = seam;
            const Outcome plain = ExpectBuilt(m);
            if (!plain.built) continue;
            const Outcome host = ExpectBuilt(m, true);
            SCOPED_TRACE(NameOf(m));
            ASSERT_TRUE(host.built);
            EXPECT_NEAR(host.main, plain.main, 1e-3 * plain.main);
            EXPECT_NEAR(host.branch, plain.branch, 1e-3 * plain.branch);
            EXPECT_NEAR(host.fillet, plain.fillet, 1e-3 * plain.fillet);
        }
    }
}

// The main seam where the ring crosses it (on the top line through the
// branch's foot, and turned a little either way): the faces either side of
// the seam split the ring into strips of their own, which must still meet
// each other within the normal tolerance, and the result is the one of the
// seam on the bottom line.
TEST_F(FilletDialogTolerances, TiltedBranchesAcrossTheMainSeamMeetWithinTheDialogsTolerances) {
    ExpectTheRingOfTheSeamBelow({0.0, 12.0, 345.0});
}

// Other pairs at the dialog's tolerances: a post on a floor, folds of two
// planes at several angles, a cylinder on a plane, the bicubic pair and a
// pipe lying through a plane (a strip either side of it),
// circular and curvature-continuous. Each is built whole, its faces within
// the thousandth along every shared edge where they are widest apart, and
// the run's figures within the tenth of a degree and as large as the
// largest turn across its edges measured densely on the result.
TEST_F(FilletDialogTolerances, OtherPairsAreBuiltWithinTheDialogsTolerances) {
    struct Pair {
        std::string name;
        Holder first, second;
        int sign1, sign2;
    };
    std::vector<Pair> pairs;
    const fillet_pairs::Supports post = fillet_pairs::PostOnFloor(20.0, 60.0, 100.0);
    pairs.push_back({"post on floor", Holder(UtilityTest::SurfaceBody(post.s1)),
                     Holder(UtilityTest::SurfaceBody(post.s2)), post.sign1, post.sign2});
    const fillet_pairs::Supports standing = fillet_pairs::CylinderOnPlane();
    pairs.push_back({"cylinder on plane", Holder(UtilityTest::SurfaceBody(standing.s1)),
                     Holder(UtilityTest::SurfaceBody(standing.s2)), standing.sign1, standing.sign2});
    const fillet_pairs::Supports bicubic = fillet_pairs::BicubicPatches();
    pairs.push_back({"bicubic patches", Holder(UtilityTest::SurfaceBody(bicubic.s1)),
                     Holder(UtilityTest::SurfaceBody(bicubic.s2)), bicubic.sign1, bicubic.sign2});
    for (const double degrees : {60.0, 90.0, 135.0}) {
        // z = 0 and the plane through the x axis turned from it by the angle,
        // the ball inside the wedge.
        const double t = degrees * M_PI / 180.0;
        const double o[3] = {0, 0, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
        const double turned[3] = {0, std::cos(t), std::sin(t)};
        const Holder floor(UtilityTest::SurfaceBody(fillet_test::MakePlane(o, du, dv, 0.0, 40.0, 0.0, 40.0)));
        const Holder wall(UtilityTest::SurfaceBody(fillet_test::MakePlane(o, du, turned, 0.0, 40.0, 0.0, 40.0)));
        pairs.push_back({"fold at " + std::to_string(int(degrees)) + " degrees", floor, wall,
                         SideOf(floor, Krx3DPoint(20, 20, 0), Krx3DVector(0, 0, 1)),
                         SideOf(wall, Krx3DPoint(20, 20 * turned[1], 20 * turned[2]),
                                Krx3DVector(0, std::sin(t), -std::cos(t)))});
    }
    for (const double zA : {0.0, 3.0}) {
        for (const double seamDegrees : {0.0, 100.0}) {
            // A pipe of radius 10 along x through the plane z = 0, its axis
            // at height zA, its seam turned from its top line: two strips,
            // one either side of the pipe, above the plane.
            const double a = seamDegrees * M_PI / 180.0;
            const double o[3] = {-30, -30, 0}, ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0};
            const Holder plane(UtilityTest::SurfaceBody(fillet_test::MakePlane(o, ux, uy, 0, 60, 0, 60)));
            const Holder pipe(UtilityTest::SurfaceBody(fillet_pairs::WholeCylinder(
                Krx3DPoint(0, 0, zA), Krx3DVector(1, 0, 0), Krx3DVector(0, std::sin(a), std::cos(a)),
                Krx3DVector(0, -std::cos(a), std::sin(a)), 10.0, -30.0, 30.0)));
            char name[80];
            std::snprintf(name, sizeof name, "pipe at %g through a plane, seam %g", zA, seamDegrees);
            pairs.push_back({name, plane, pipe, SideOf(plane, Krx3DPoint(0, 20, 0), Krx3DVector(0, 0, 1)),
                             SideOf(pipe, Krx3DPoint(0, 0, zA + 10.0), Krx3DVector(0, 0, 1))});
        }
    }
    for (const Pair& pair : pairs) {
        for (const double r : {1.5, 5.0}) {
            for (const int continuity : {1, 2}) {
                char name[120];
                std::snprintf(name, sizeof name, "%s, r %g, c%d", pair.name.c_str(), r, continuity);
                SCOPED_TRACE(name);
                ExpectBuiltWithinTheTolerances(
                    name, RunAsTheDialog(pair.first, pair.second, pair.sign1, pair.sign2, r, continuity), kPosition);
            }
        }
    }
}

// The bicubic patches curvature-continuous at r 2 with the dialog's tenth
// of a degree and the position tolerance at the dialog's thousandth, three
// thousandths and the hundredth: built whole at every one (both supports
// trimmed, one valid shell), its faces within that tolerance along every
// shared edge where they are widest apart, the run's figures within the
// tenth of a degree and as large as the largest turn across its edges
// measured densely on the result.
TEST_F(FilletDialogTolerances, TheBicubicPatchesCurvatureContinuousAtRadiusTwoAreBuiltAtEveryPositionTolerance) {
    const fillet_pairs::Supports bicubic = fillet_pairs::BicubicPatches();
    const Holder first(UtilityTest::SurfaceBody(bicubic.s1)), second(UtilityTest::SurfaceBody(bicubic.s2));
    for (const double position : {0.001, 0.003, 0.01}) {
        SCOPED_TRACE(testing::Message() << "position tolerance " << position);
        char name[40];
        std::snprintf(name, sizeof name, "position %.3f:", position);
        ExpectBuiltWithinTheTolerances(
            name, RunAsTheDialog(first, second, bicubic.sign1, bicubic.sign2, 2.0, 2, position), position);
    }
}

// A box's corner in two runs at the dialog's tolerances, as a designer
// makes it: the upright edge between the sides x = 40 and y = 40 of the
// cube [0, 40]^3 at ru, then the top z = 40 against that result at rt.
// Each run is built whole within the thousandth and its figures find the
// largest turn across its edges.
TEST_F(FilletDialogTolerances, BoxCornersAreBuiltWithinTheDialogsTolerances) {
    const double side = 40.0;
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
    const double topOrigin[3] = {0, 0, side}, yOrigin[3] = {0, side, 0}, xOrigin[3] = {side, 0, 0};
    const std::pair<double, double> radii[] = {{2, 2}, {4, 4}, {6, 2}, {10, 3}};
    for (const int continuity : {1, 2}) {
        for (const auto& [ru, rt] : radii) {
            char name[120];
            std::snprintf(name, sizeof name, "box corner, upright %g, top %g, c%d", ru, rt, continuity);
            SCOPED_TRACE(name);
            const Holder top(UtilityTest::SurfaceBody(fillet_test::MakePlane(topOrigin, ux, uy, 0, side, 0, side)));
            const Holder sideY(UtilityTest::SurfaceBody(fillet_test::MakePlane(yOrigin, uz, ux, 0, side, 0, side)));
            const Holder sideX(UtilityTest::SurfaceBody(fillet_test::MakePlane(xOrigin, uy, uz, 0, side, 0, side)));
            const FeatureRun upright =
                RunAsTheDialog(sideX, sideY, SideOf(sideX, Krx3DPoint(side, 20, 20), Krx3DVector(-1, 0, 0)),
                               SideOf(sideY, Krx3DPoint(20, side, 20), Krx3DVector(0, -1, 0)), ru, continuity);
            ASSERT_TRUE(upright.ran) << "refused: " << ErrorsSaid();
            EXPECT_LE(upright.op->resultAngleDeviation, kTenthDegree);
            EXPECT_LE(upright.op->resultInternalNormalDeviation, kTenthDegree);
            const Holder sides = upright.op->filletResult;
            const FeatureRun run =
                RunAsTheDialog(top, sides, SideOf(top, Krx3DPoint(20, 20, side), Krx3DVector(0, 0, -1)),
                               SideOf(sides, Krx3DPoint(side, 12, 20), Krx3DVector(-1, 0, 0)), rt, continuity);
            EXPECT_TRUE(run.ran) << "refused: " << ErrorsSaid();
            if (!run.ran) continue;
            const Figures f = FiguresOf(run.op->filletResult);
            EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
            if (!f.converted) continue;
            gp_Pnt where, turnedAt;
            const double seam = fillet_figures::WidestSeam(f.shape, where);
            const double turn = fillet_figures::WidestNormalTurn(f.shape, turnedAt);
            std::printf("%-40s seam %.1e, normals %.3f deg (run says %.3f, %.3f between strips)\n", name, seam,
                        turn * 180.0 / M_PI, run.op->resultAngleDeviation * 180.0 / M_PI,
                        run.op->resultInternalNormalDeviation * 180.0 / M_PI);
            EXPECT_LT(seam, kPosition) << "faces apart at (" << where.X() << ", " << where.Y() << ", " << where.Z()
                                       << ")";
            EXPECT_LE(run.op->resultAngleDeviation, kTenthDegree);
            EXPECT_LE(run.op->resultInternalNormalDeviation, kTenthDegree);
            EXPECT_LE(turn, kTenthDegree + kFigureSlack)
                << "normals apart at (" << turnedAt.X() << ", " << turnedAt.Y() << ", " << turnedAt.Z() << ")";
        }
    }
}

namespace {

// The host demo's crossing pipes (the main pipe of radius 10 about the x
// axis over x in [-30, 30], its seam on its top line; the branch of radius
// `branch` about x = 0, y = `y` along z over z in [0, 30], its seam turned
// from +x towards +y by `seamDegrees`, both ruled between exact circles) at
// the dialog's tolerances, the fillet at r with the continuity given. Built,
// it is one valid shell, its free edges on the pipes' ends (their length in
// closed form while the branch's foot lies inside the main pipe), its faces
// within the thousandth along every shared edge, the normals across every
// edge within the tenth of a degree at 4,000 points an edge, and the run's
// figures (on which the dialog's warnings hang) within it too: no warning
// of normals the result does not have. Refused, it says why and leaves both
// pipes as they were.
void ExpectTheDemosPipesBuiltOrRefused(double branch, double y, double r, int continuity, double seamDegrees,
                                       bool built = false, int continuity2 = -1) {
    char name[120];
    char sides[16];
    if (continuity2 >= 0 && continuity2 != continuity) {
        std::snprintf(sides, sizeof sides, "c%d/%d", continuity, continuity2);
    } else {
        std::snprintf(sides, sizeof sides, "c%d", continuity);
    }
    std::snprintf(name, sizeof name, "demo pipes, branch %g at y %g, seam %g, r %g, %s", branch, y, seamDegrees, r,
                  sides);
    SCOPED_TRACE(name);
    const double b = seamDegrees * M_PI / 180.0;
    const ON_Plane mainPlane(ON_3dPoint(-30.0, 0.0, 0.0), ON_3dVector(0.0, 0.0, 1.0), ON_3dVector(0.0, -1.0, 0.0));
    const ON_Plane branchPlane(ON_3dPoint(0.0, y, 0.0), ON_3dVector(std::cos(b), std::sin(b), 0.0),
                               ON_3dVector(-std::sin(b), std::cos(b), 0.0));
    const Holder main = RuledPipe(mainPlane, 10.0, 60.0);
    const Holder pipe = RuledPipe(branchPlane, branch, 30.0);
    ASSERT_TRUE(main && pipe);
    const Figures mainBefore = FiguresOf(main), branchBefore = FiguresOf(pipe);
    const FeatureRun run = RunAsTheDialog(main, pipe, SideOf(main, Krx3DPoint(-20, 0, 10), Krx3DVector(0, 0, 1)),
                                          SideOf(pipe, Krx3DPoint(0, y - branch, 20), Krx3DVector(0, -1, 0)), r,
                                          continuity, kPosition, continuity2);
    if (!run.ran) {
        const std::string said = ErrorsSaid();
        std::printf("%-58s refused: %s\n", name, said.c_str());
        EXPECT_FALSE(built) << "refused: " << said;
        EXPECT_FALSE(said.empty()) << "refused without a reason";
        const Figures mainAfter = FiguresOf(main), branchAfter = FiguresOf(pipe);
        EXPECT_EQ(mainAfter.areas.size(), mainBefore.areas.size());
        EXPECT_EQ(branchAfter.areas.size(), branchBefore.areas.size());
        EXPECT_NEAR(mainAfter.freeBoundary, mainBefore.freeBoundary, 1e-9 * mainBefore.freeBoundary);
        EXPECT_NEAR(branchAfter.freeBoundary, branchBefore.freeBoundary, 1e-9 * branchBefore.freeBoundary);
        return;
    }
    const Figures f = FiguresOf(run.op->filletResult);
    EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
    if (!f.converted) return;
    gp_Pnt where, turnedAt;
    const double seam = fillet_figures::WidestSeam(f.shape, where);
    // Where the branch touches the main pipe the fillet's section closes to
    // a point: within twice the tolerance of it no tangent plane is held
    // (the run's own check leaves it out too).
    const bool touching = std::fabs(y + branch - 10.0) < 1e-9;
    const double turn = DenseNormalTurn(f.shape, 4000, turnedAt, gp_Pnt(0, 10, 0), touching ? 2.0 * kPosition : 0.0);
    std::printf("%-58s seam %.1e, normals %.4f deg at (%.3f, %.3f, %.3f) (run says %.4f, %.4f between strips)\n", name,
                seam, turn * 180.0 / M_PI, turnedAt.X(), turnedAt.Y(), turnedAt.Z(),
                run.op->resultAngleDeviation * 180.0 / M_PI, run.op->resultInternalNormalDeviation * 180.0 / M_PI);
    EXPECT_LT(seam, kPosition) << "faces apart at (" << where.X() << ", " << where.Y() << ", " << where.Z() << ")";
    if (touching) {
        // The seams into the touching point, densely and up to it.
        gp_Pnt nearAt;
        const double near = DenseSeamNear(f.shape, 20000, gp_Pnt(0, 10, 0), 0.5, nearAt);
        EXPECT_LT(near, kPosition) << "faces apart at (" << nearAt.X() << ", " << nearAt.Y() << ", " << nearAt.Z()
                                   << ") beside the touching point";
    }
    EXPECT_LE(turn, kTenthDegree) << "normals apart at (" << turnedAt.X() << ", " << turnedAt.Y() << ", "
                                  << turnedAt.Z() << ")";
    EXPECT_LE(run.op->resultAngleDeviation, kTenthDegree) << "the dialog would warn of the normals";
    EXPECT_LE(run.op->resultInternalNormalDeviation, kTenthDegree)
        << "the dialog would warn of the normals of neighbouring fillet surfaces";
    EXPECT_GE(std::max(run.op->resultAngleDeviation, run.op->resultInternalNormalDeviation), turn - kFigureSlack)
        << "the run misses the turn at (" << turnedAt.X() << ", " << turnedAt.Y() << ", " << turnedAt.Z() << ")";
    for (const gp_Pnt& q : f.freeMiddles) {
        EXPECT_TRUE(std::fabs(std::fabs(q.X()) - 30.0) < 1e-4 || std::fabs(q.Z() - 30.0) < 1e-4 ||
                    std::fabs(q.Z()) < 1e-4)
            << "a free edge inside the model at (" << q.X() << ", " << q.Y() << ", " << q.Z() << ")";
    }
    if (y + branch <= 10.0 + 1e-9) {
        const double freeBoundary = 4.0 * M_PI * 10.0 + 2.0 * M_PI * branch;
        EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-4 * freeBoundary);
    }
}

// The run as the dialog sets it up, with the strips as fitted (before the
// joints' improver bends any of them) kept for the test to measure.
class StripsKept : public HevKrTopFilletOperator310 {
public:
    StripsKept() : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()) {}
    void ImproveJoints(RunLists& lists) override {
        fitted.clear();
        for (const auto& s : lists.surfaces) {
            if (s) fitted.push_back(*s);
        }
        HevKrTopFilletOperator310::ImproveJoints(lists);
    }
    std::vector<KrxNurbsDiPar> fitted;
};

// Of the fitted strips of the demo's pipes (as above) at the dialog's
// set-up, the farthest a rail (the strip's first or last section
// parameter's iso-line) lies from the support it runs on: the main pipe's
// cylinder or the branch's in closed form, whichever its middle lies on,
// at 4,000 points a rail; with the point. Negative where the run fitted
// no strip.
double FarthestRailOffItsSupport(double branch, double y, double r, int continuity, double seamDegrees,
                                 Krx3DPoint& at) {
    const double b = seamDegrees * M_PI / 180.0;
    const ON_Plane mainPlane(ON_3dPoint(-30.0, 0.0, 0.0), ON_3dVector(0.0, 0.0, 1.0), ON_3dVector(0.0, -1.0, 0.0));
    const ON_Plane branchPlane(ON_3dPoint(0.0, y, 0.0), ON_3dVector(std::cos(b), std::sin(b), 0.0),
                               ON_3dVector(-std::sin(b), std::cos(b), 0.0));
    const Holder main = RuledPipe(mainPlane, 10.0, 60.0);
    const Holder pipe = RuledPipe(branchPlane, branch, 30.0);
    if (!main || !pipe) return -1.0;
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(
        r, SideOf(main, Krx3DPoint(-20, 0, 10), Krx3DVector(0, 0, 1)),
        SideOf(pipe, Krx3DPoint(0, y - branch, 20), Krx3DVector(0, -1, 0)), continuity, kPosition));
    driver.withPick = false;
    const HevKrRefPtr<StripsKept> op = HevKrMakeRef<StripsKept>();
    driver.SetUp(*op, main, pipe, Holder(), true);
    op->SetParameters(6, 0, kPosition, 0.1, 0, 1.0, kTenthDegree, kTenthDegree, 0, 0.1, 3, 2, 0, 0, false, 0, 0);
    op->SetTolerances(2.0, 0.5, 0.01, 1.0);
    int trimmed = 0;
    op->Run(trimmed);
    if (op->fitted.empty()) return -1.0;
    const auto offMain = [](const Krx3DPoint& p) { return std::fabs(std::hypot(p[1], p[2]) - 10.0); };
    const auto offBranch = [&](const Krx3DPoint& p) { return std::fabs(std::hypot(p[0], p[1] - y) - branch); };
    double farthest = 0.0;
    for (const KrxNurbsDiPar& strip : op->fitted) {
        double u0, u1, v0, v1;
        strip.GetDomain(u0, u1, v0, v1);
        for (const double v : {v0, v1}) {
            Krx3DPoint middle;
            const double mid[2] = {0.5 * (u0 + u1), v};
            strip.EvaluatePointTo(mid, middle);
            const bool onMain = offMain(middle) < offBranch(middle);
            for (int i = 0; i <= 4000; ++i) {
                const double uv[2] = {u0 + (u1 - u0) * i / 4000.0, v};
                Krx3DPoint p;
                strip.EvaluatePointTo(uv, p);
                const double off = onMain ? offMain(p) : offBranch(p);
                if (off > farthest) farthest = off, at = p;
            }
        }
    }
    return farthest;
}

// A member of the demo's pipes: the branch's radius and offset, the
// fillet's radius and continuity, the branch's seam in degrees, and the
// branch's own continuity where the dialog keeps the sides apart.
struct DemoPipesMember {
    double branch, y, r;
    int continuity;
    double seam;
    int continuity2 = -1;  // the branch's own, where it differs
};

}  // namespace

// The demo's pipes with the branch widened from 9.3 (clear of the main
// pipe's side) through 9.5 (touching it at (0, 10, 0), where the ball's
// section closes to a point) to 9.6 (reaching past it), at y 0.5 with the
// branch's seam at +x: each built within the dialog's tolerances or
// refused saying why.
TEST_F(FilletDialogTolerances, TheDemosCrossingPipesWithTheBranchWidenedAreBuiltWithinTheTolerancesOrRefused) {
    for (const double branch : {9.3, 9.4, 9.5, 9.6}) {
        for (const double r : {2.0, 3.0}) {
            for (const int continuity : {1, 2}) ExpectTheDemosPipesBuiltOrRefused(branch, 0.5, r, continuity, 0.0);
        }
    }
}

// The same pipes touching at the point and near it, as a designer widens or
// moves the branch: branches 9.45 to 9.55, its axis a little either side of
// touching, fillet radii 1.5 to 3.5, the branch's seam turned off +x (so
// that the ring crosses it elsewhere, or not beside the main seam). Where
// the seam is at +x the ring crosses it a third of a unit from the main
// seam, and in the dialog's set-up (its segment tolerance 1) the piece
// between the two seams, traced the other way round from both its
// neighbours, is joined to one: built or refused, never built wrong.
TEST_F(FilletDialogTolerances, TheDemosPipesTouchingOrNearlyAreBuiltWithinTheTolerancesOrRefused) {
    const DemoPipesMember cases[] = {
        {9.5, 0.5, 1.5, 1, 0.0},   {9.5, 0.5, 2.5, 1, 0.0},  {9.5, 0.5, 3.5, 2, 0.0},  {9.5, 0.5, 3.0, 1, 40.0},
        {9.5, 0.5, 2.0, 2, 200.0}, {9.45, 0.55, 3.0, 1, 0.0}, {9.55, 0.45, 2.0, 1, 0.0}, {9.5, 0.49, 3.0, 1, 0.0},
        {9.45, 0.5, 2.5, 2, 0.0},  {9.55, 0.4, 3.0, 1, 15.0},
    };
    for (const DemoPipesMember& c : cases) ExpectTheDemosPipesBuiltOrRefused(c.branch, c.y, c.r, c.continuity, c.seam);
}

// Where the ring crosses the branch's seam a third of a unit from the main
// seam (the branch's seam at +x), the piece between the two seams is
// shorter than the dialog's segment tolerance and is joined to its
// neighbour; beside two pipes touching at a point it was traced the other
// way round from that neighbour. Joined so, its sections ran back over its
// stretch in the strip's parameters, and the fit of the strip left both
// pipes there by more than ten times the tolerance (the join then failed,
// or the run was refused for the joint beside it). Each strip as fitted
// lies on its supports within the tolerance along both its rails, measured
// against the pipes' cylinders in closed form, whatever the run makes of
// the strips afterwards.
TEST_F(FilletDialogTolerances, TheDemosPipesStripsAsFittedLieOnThePipesBesideTheBranchsSeam) {
    const DemoPipesMember cases[] = {
        {9.5, 0.5, 3.0, 1, 0.0}, {9.5, 0.5, 2.0, 2, 0.0}, {9.5, 0.5, 2.5, 1, 0.0},
        {9.45, 0.55, 3.0, 1, 0.0}, {9.5, 0.5, 3.0, 1, 40.0}, {9.4, 0.5, 3.0, 1, 0.0},
    };
    for (const DemoPipesMember& c : cases) {
        SCOPED_TRACE(testing::Message() << "branch " << c.branch << " at y " << c.y << ", seam " << c.seam << ", r "
                                        << c.r << ", c" << c.continuity);
        Krx3DPoint at;
        const double off = FarthestRailOffItsSupport(c.branch, c.y, c.r, c.continuity, c.seam, at);
        EXPECT_GE(off, 0.0) << "no strip fitted";
        EXPECT_LT(off, kPosition) << "a rail leaves its pipe at (" << at[0] << ", " << at[1] << ", " << at[2] << ")";
    }
}

// Where the branch touches the main pipe, the fillet's section closes to a
// point and each strip's rail on the branch may curl in its last hundredth
// into that point (turning by some 7 degrees within 0.002 of it). The
// contact edge and the branch's trim, laid through the rail with even
// spans, bulged off it there by 2e-3 in the last span whatever the number
// of spans, and the run was refused for its seams. Each member is built
// whole within the dialog's tolerances, its seams into the point measured
// densely up to it in OpenCASCADE's reading; the branch's seam and the
// fillet's radius varied, the branch a little narrower or wider.
TEST_F(FilletDialogTolerances, TheDemosPipesTouchingAtAPointAreBuiltWhereTheRailsCurlIntoIt) {
    const DemoPipesMember cases[] = {
        {9.5, 0.5, 3.0, 1, 0.0},    {9.5, 0.5, 2.0, 2, 0.0},    {9.5, 0.5, 2.5, 2, 0.0},   {9.5, 0.5, 3.0, 1, 40.0},
        {9.5, 0.5, 3.5, 1, 40.0},   {9.5, 0.5, 2.5, 2, 120.0},  {9.5, 0.5, 3.5, 1, 200.0}, {9.5, 0.5, 2.5, 2, 300.0},
        {9.45, 0.55, 3.0, 1, 0.0},  {9.55, 10.0 - 9.55, 2.0, 1, 40.0},
    };
    for (const DemoPipesMember& c : cases) ExpectTheDemosPipesBuiltOrRefused(c.branch, c.y, c.r, c.continuity, c.seam, true);
}

// The dialog keeps each support's continuity apart (its individual
// continuity) when it opens on stored settings whose two continuities
// differ; setting the first then leaves the second as it was. So a fillet
// the designer sets to c2 may run at c2 on the main pipe and c1 on the
// branch. The demo's pipes clear of each other, touching at a point and
// nearly, with the branch's seam at +x and turned off it, each support at
// its own continuity (either way round): built within the dialog's
// tolerances or refused saying why, the pipes unchanged.
TEST_F(FilletDialogTolerances, TheDemosPipesWithEachSupportAtItsOwnContinuityAreBuiltWithinTheTolerancesOrRefused) {
    const DemoPipesMember cases[] = {
        {9.3, 0.5, 2.0, 2, 0.0, 1},   {9.3, 0.5, 3.0, 1, 0.0, 2},   {9.4, 0.5, 2.5, 2, 0.0, 1},
        {9.5, 0.5, 2.0, 2, 0.0, 1},   {9.5, 0.5, 2.5, 2, 0.0, 1},   {9.5, 0.5, 3.0, 2, 0.0, 1},
        {9.5, 0.5, 3.5, 2, 0.0, 1},   {9.5, 0.5, 2.5, 1, 0.0, 2},   {9.5, 0.5, 2.5, 2, 40.0, 1},
        {9.5, 0.5, 2.5, 2, 200.0, 1}, {9.5, 0.5, 3.0, 1, 120.0, 2}, {9.45, 0.55, 2.5, 2, 0.0, 1},
        {9.5, 0.5, 3.0, 2, 300.0, 1}, {9.45, 0.55, 3.0, 2, 0.0, 1},
    };
    for (const DemoPipesMember& c : cases) {
        ExpectTheDemosPipesBuiltOrRefused(c.branch, c.y, c.r, c.continuity, c.seam, false, c.continuity2);
    }
}

// Where the branch touches the main pipe and each support is held at its
// own continuity (c2 on the main pipe, c1 on the branch, as the dialog
// keeps them from stored settings whose two continuities differ), a
// strip's rail may curl into the point and leave the fit's figure, by which
// the dialog warns, beyond the angle tolerance while the result's contacts
// meet it (measured where the section is wider than twice the tolerance):
// the run is made with closer fits first, the first run standing where
// they fail. Each member is built whole within the dialog's tolerances, its
// figures within them too (no warning of normals the result does not
// have).
TEST_F(FilletDialogTolerances, TheDemosPipesTouchingAtAPointAtMixedContinuityAreFittedCloserWhereTheFitsFigureIsBeyond) {
    const DemoPipesMember cases[] = {
        {9.55, 0.45, 2.5, 2, 0.0, 1},
        {9.5, 0.5, 2.5, 2, 120.0, 1},
    };
    for (const DemoPipesMember& c : cases) {
        ExpectTheDemosPipesBuiltOrRefused(c.branch, c.y, c.r, c.continuity, c.seam, true, c.continuity2);
    }
}

}  // namespace dialog_tolerances
