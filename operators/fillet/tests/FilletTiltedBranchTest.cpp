// A branch pipe on a main pipe, the branch off the main axis and tilted: the
// main pipe of radius Rm about the x axis over x in [-30, 30] (one closed
// face, or two half pipes joined along its seam line and the line opposite;
// the seam on the top line, through the branch's foot, or turned), the
// branch of radius rb about the line through (0, y0, 0) leaning from z
// towards +x (or across, towards +y) by the tilt, from that point 30 along
// its axis, its seam turned too; both normals outwards. The fillet is one
// ring round the branch's foot, outside both pipes. Run as the fillet
// feature sets the operator up, tangent and curvature-continuous.
//
// A result is one valid shell with both pipes trimmed, whose free boundary
// is both main ends and the branch's top circle (4 pi Rm + 2 pi rb) with
// every free edge on them, and whose faces meet along every shared edge
// within the tolerance where they are widest apart (400 samples an edge);
// with the main seam or join across the ring it is the ring the member gets
// with the one-face main pipe's seam on its bottom line, which no ring
// reaches. A refusal names its reason and leaves both pipes as they were.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/fillet/tests/FilletTiltedBranchAxes.h"
#include "topology/HevKrTopBody.h"

namespace tilted_branch {
namespace {

using fillet_feature::ErrorsSaid;

using Holder = HevKrTopFilletOperator::ObjectHolder;
using fillet_feature::FeatureRun;
using fillet_feature::SideOf;
using fillet_figures::Figures;
using fillet_figures::FiguresOf;
using fillet_figures::WidestSeam;

struct Member {
    double mainRadius, branchRadius, offset, tiltDegrees, r;
    int continuity;
    bool halves = false;
    bool sideways = false;  // leaning from z towards +y (across the main pipe) instead of +x
    // The main pipe's seam (and joins) turned from its top line towards -y,
    // the branch's from its first direction towards its second, in degrees.
    double mainSeam = 0.0, branchSeam = 0.0;
};

std::string NameOf(const Member& m) {
    char name[160];
    std::snprintf(name, sizeof name, "main %g, branch %g off %g tilted %g%s, r %g, c%d%s, seams %g/%g",
                  m.mainRadius, m.branchRadius, m.offset, m.tiltDegrees, m.sideways ? " sideways" : "", m.r,
                  m.continuity, m.halves ? ", main in halves" : "", m.mainSeam, m.branchSeam);
    return name;
}

Krx3DVector BranchAxis(const Member& m) { return tilted_branch_axes::Axis(m.tiltDegrees, m.sideways); }
tilted_branch_axes::Ring RingOf(const Member& m) {
    return {m.mainRadius, m.branchRadius, m.offset, m.tiltDegrees, m.r, m.sideways};
}

// The branch's seam direction and the direction a quarter turn on from it,
// both square to its axis.
Krx3DVector BranchFirst(const Member& m) { return tilted_branch_axes::First(m.tiltDegrees, m.sideways); }
Krx3DVector BranchSecond(const Member& m) { return tilted_branch_axes::Second(m.tiltDegrees, m.sideways); }
Krx3DVector BranchSeamFirst(const Member& m) {
    const double b = m.branchSeam * M_PI / 180.0;
    return BranchFirst(m) * std::cos(b) + BranchSecond(m) * std::sin(b);
}
Krx3DVector BranchSeamSecond(const Member& m) {
    const double b = m.branchSeam * M_PI / 180.0;
    return BranchSecond(m) * std::cos(b) - BranchFirst(m) * std::sin(b);
}

struct Pipes {
    Holder main, branch;
};

Pipes PipesOf(const Member& m) {
    Pipes p;
    const double a = m.mainSeam * M_PI / 180.0;
    HevKrRefPtr<KrxNurbsDiPar> main = fillet_pairs::WholeCylinder(
        Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, -std::sin(a), std::cos(a)),
        Krx3DVector(0, -std::cos(a), -std::sin(a)), m.mainRadius, -30.0, 30.0);
    KrxNurbsDiPar* first = nullptr;
    if (m.halves && main->Split(0.5, true, 0, &first) && first != nullptr) {
        p.main = fillet_pairs::JoinedFaces({HevKrRefPtr<KrxNurbsDiPar>::Adopt(first), main});
    } else if (!m.halves) {
        p.main = Holder(UtilityTest::SurfaceBody(main));
    }
    p.branch = Holder(UtilityTest::SurfaceBody(fillet_pairs::WholeCylinder(
        Krx3DPoint(0, m.offset, 0), BranchAxis(m), BranchSeamFirst(m), BranchSeamSecond(m), m.branchRadius, 0.0,
        30.0)));
    return p;
}

FeatureRun RunMember(const Member& m, const Pipes& p) {
    const Krx3DVector along = BranchAxis(m);
    const Krx3DPoint onBranch = Krx3DPoint(0, m.offset, 0) + along * 20.0 + BranchSecond(m) * m.branchRadius;
    return fillet_feature::RunAsTheFeature(p.main, p.branch,
                                           SideOf(p.main, Krx3DPoint(-20, 0, m.mainRadius), Krx3DVector(0, 0, 1)),
                                           SideOf(p.branch, onBranch, BranchSecond(m)), m.r, m.continuity);
}

// The areas of the faces on the main pipe, on the branch and of the rest
// (the fillet's).
struct Sorted {
    double main = 0.0, branch = 0.0, fillet = 0.0;
};

Sorted SortedAreas(const Figures& f, const Member& m) {
    const Krx3DVector along = BranchAxis(m);
    Sorted s;
    for (size_t k = 0; k < f.areas.size(); ++k) {
        const gp_Pnt& p = f.points[k];
        const double alongBranch = p.X() * along[0] + (p.Y() - m.offset) * along[1] + p.Z() * along[2];
        const double dx = p.X() - along[0] * alongBranch, dy = p.Y() - m.offset - along[1] * alongBranch,
                     dz = p.Z() - along[2] * alongBranch;
        if (std::fabs(std::hypot(p.Y(), p.Z()) - m.mainRadius) < 1e-5) {
            s.main += f.areas[k];
        } else if (std::fabs(std::sqrt(dx * dx + dy * dy + dz * dz) - m.branchRadius) < 1e-5) {
            s.branch += f.areas[k];
        } else {
            s.fillet += f.areas[k];
        }
    }
    return s;
}

// Which of the model's surfaces a face of the result lies on.
const char* KindOf(const TopoDS_Face& face, const Member& m) {
    if (face.IsNull()) return "none";
    const gp_Pnt p = fillet_figures::PointInside(face);
    const Krx3DVector along = BranchAxis(m);
    const double h = p.X() * along[0] + (p.Y() - m.offset) * along[1] + p.Z() * along[2];
    const double dx = p.X() - along[0] * h, dy = p.Y() - m.offset - along[1] * h, dz = p.Z() - along[2] * h;
    if (std::fabs(std::hypot(p.Y(), p.Z()) - m.mainRadius) < 1e-5) return "main";
    if (std::fabs(std::sqrt(dx * dx + dy * dy + dz * dz) - m.branchRadius) < 1e-5) return "branch";
    return "fillet";
}

struct Outcome {
    bool built = false;
    Sorted areas;
    std::string said;
    double turn = 0.0;  // the widest normals turn across its shared edges, radians
    gp_Pnt turnedAt;
    TopoDS_Shape shape;  // the fillet's result as measured
};

// One member: built whole or refused with both pipes as they were.
Outcome ExpectMember(const Member& m, double tolerance = 0.01) {
    const std::string name = NameOf(m);
    SCOPED_TRACE(name);
    const Pipes p = PipesOf(m);
    EXPECT_TRUE(p.main && p.branch);
    if (!p.main || !p.branch) return {};
    const Figures mainBefore = FiguresOf(p.main), branchBefore = FiguresOf(p.branch);
    const FeatureRun run = RunMember(m, p);
    Outcome out;
    out.said = ErrorsSaid();
    if (!run.ran) {
        std::printf("%-64s refused (%s)\n", name.c_str(), out.said.c_str());
        EXPECT_FALSE(out.said.empty()) << "a refusal says why";
        EXPECT_EQ(run.trimmed, 0);
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_FALSE(run.op->support1Trimmed);
        EXPECT_FALSE(run.op->support2Trimmed);
        EXPECT_EQ(FiguresOf(p.main).areas, mainBefore.areas);
        EXPECT_EQ(FiguresOf(p.branch).areas, branchBefore.areas);
        return out;
    }
    out.built = true;
    const Figures f = FiguresOf(run.op->filletResult);
    EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
    if (!f.converted) return out;
    gp_Pnt where;
    const double seam = WidestSeam(f.shape, where);
    gp_Pnt turnedAt;
    TopoDS_Face turned0, turned1;
    double share = 0.0;
    out.turn = fillet_figures::WidestNormalTurn(f.shape, turnedAt, &turned0, &turned1, &share);
    out.turnedAt = turnedAt;
    std::printf("%-64s normals turn %.4f deg at (%.3f, %.3f, %.3f), between %s and %s, %.3f along the edge\n",
                name.c_str(), out.turn * 180.0 / M_PI, turnedAt.X(), turnedAt.Y(), turnedAt.Z(),
                KindOf(turned0, m), KindOf(turned1, m), share);
    out.areas = SortedAreas(f, m);
    out.shape = f.shape;
    const double freeBoundary = 4.0 * M_PI * m.mainRadius + 2.0 * M_PI * m.branchRadius;
    std::printf("%-64s built, main %.3f, branch %.3f, fillet %.3f, free %.3f (%.3f), seam %.1e\n", name.c_str(),
                out.areas.main, out.areas.branch, out.areas.fillet, f.freeBoundary, freeBoundary, seam);
    EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3 * freeBoundary);
    // Every free edge on the model's limits: the main pipe's ends, the
    // branch's top.
    const Krx3DVector along = BranchAxis(m);
    for (const gp_Pnt& q : f.freeMiddles) {
        const double h = q.X() * along[0] + (q.Y() - m.offset) * along[1] + q.Z() * along[2];
        EXPECT_TRUE(std::fabs(std::fabs(q.X()) - 30.0) < 1e-4 || std::fabs(h - 30.0) < 1e-4)
            << "a free edge inside the model at (" << q.X() << ", " << q.Y() << ", " << q.Z() << ")";
    }
    EXPECT_LT(seam, tolerance) << "faces apart at (" << where.X() << ", " << where.Y() << ", " << where.Z() << ")";
    return out;
}

class FilletTiltedBranch : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

}  // namespace

namespace {

// A row of a table of members: the pipes, the ball, the seams, whether the
// main pipe is in halves; the continuity is the table's.
struct Row {
    double main, branch, offset, tilt, r;
    bool sideways;
    double mainSeam, branchSeam;
    bool halves;
};

Member MemberOf(const Row& row, int continuity) {
    Member m{row.main, row.branch, row.offset, row.tilt, row.r, continuity, row.halves};
    m.sideways = row.sideways;
    m.mainSeam = row.mainSeam;
    m.branchSeam = row.branchSeam;
    return m;
}

// The member with the main pipe one face, its seam on the bottom line (which
// no ring of these members reaches).
Member ReferenceOf(const Member& m) {
    Member reference = m;
    reference.halves = false;
    reference.mainSeam = 180.0;
    return reference;
}

// A reference member, built and checked once per program: the members of
// a table that differ in the main pipe's seam or halves alone share it. A
// reference that failed its checks where it was made fails every test that
// takes it again.
const Outcome& ExpectReference(const Member& reference) {
    struct Made {
        Outcome outcome;
        bool failed = false;
    };
    static std::map<std::tuple<double, double, double, double, double, int, bool, bool, double, double>, Made> made;
    const auto key = std::make_tuple(reference.mainRadius, reference.branchRadius, reference.offset,
                                     reference.tiltDegrees, reference.r, reference.continuity, reference.halves,
                                     reference.sideways, reference.mainSeam, reference.branchSeam);
    const auto found = made.find(key);
    if (found != made.end()) {
        EXPECT_FALSE(found->second.failed) << "the reference " << NameOf(reference) << " failed its checks";
        return found->second.outcome;
    }
    const bool before = testing::Test::HasNonfatalFailure();
    Made m;
    m.outcome = ExpectMember(reference);
    m.failed = !before && testing::Test::HasNonfatalFailure();
    return made.emplace(key, std::move(m)).first->second.outcome;
}

// A member built as its reference is: each support keeps what it keeps in
// the reference, the fillet has the reference's area.
void ExpectTheReferencesRing(const Member& m) {
    SCOPED_TRACE(NameOf(m));
    const Outcome& reference = ExpectReference(ReferenceOf(m));
    ASSERT_TRUE(reference.built) << "the reference is refused: " << reference.said;
    const Outcome got = ExpectMember(m);
    EXPECT_TRUE(got.built) << "refused: " << got.said;
    if (!got.built) return;
    EXPECT_NEAR(got.areas.main, reference.areas.main, 1e-4 * reference.areas.main);
    EXPECT_NEAR(got.areas.branch, reference.areas.branch, 1e-3 * reference.areas.branch);
    EXPECT_NEAR(got.areas.fillet, reference.areas.fillet, 1e-3 * reference.areas.fillet);
}

}  // namespace

// A branch off the main axis and tilted (main 6.80, branch 3.46 at -1.80,
// tilted 29.16 degrees, r 2.84) with the main pipe's seam crossing the ring
// on the branch's acute side or beside it, and the branch's seam turned
// there or away: tangent and curvature-continuous, each the ring the same
// member gets with the main seam on the bottom line. Curvature-continuous
// strips fitted apart either side of the seam met there with curvatures
// apart across their joint ("FilletJointCurvatureApart") or with sections
// crossing ("FilletRadiusTooLarge") where the one strip through the seam
// meets itself smoothly.
TEST_F(FilletTiltedBranch, TheMainSeamAcrossTheRingGivesTheRingOfTheSeamTurnedAway) {
    for (const int continuity : {2, 1}) {
        for (const double mainSeam : {51.82, 0.0, 308.18, 20.0}) {
            for (const double branchSeam : {2.22, 0.0, 180.0}) {
                Member m{6.80, 3.46, -1.80, 29.16, 2.84, continuity};
                m.mainSeam = mainSeam;
                m.branchSeam = branchSeam;
                ExpectTheReferencesRing(m);
            }
        }
    }
}

// Neighbours: other main and branch radii, offsets either side, tilts along
// the main pipe and across it, the main seam on its top line (through the
// branch's foot) or turned to the acute side; and the main pipe of two half
// pipes joined along that line and the line opposite (main 6.3, branch 5.11,
// tilted 24.8 degrees, r 2.67, the join through the branch's foot).
TEST_F(FilletTiltedBranch, TiltedBranchesOfOtherSizesGetTheRingOfTheOneFaceMainPipe) {
    const Row rows[] = {
        {7.5, 4.0, 1.2, 20.0, 2.0, false, 0.0, 0.0, false},     {6.0, 3.0, -1.0, 30.0, 2.0, false, 0.0, 90.0, false},
        {8.0, 5.0, 0.0, 15.0, 3.0, false, 30.0, 0.0, false},    {6.8, 3.46, 1.8, 29.16, 2.84, true, 0.0, 2.22, false},
        {7.0, 4.5, -0.8, -25.0, 1.6, false, 330.0, 45.0, false}, {6.5, 3.2, 2.0, 30.0, 2.2, true, 40.0, 0.0, false},
        {6.3, 5.11, 0.0, 24.8, 2.67, false, 0.0, 0.0, true},    {6.3, 5.11, 0.0, -24.8, 2.67, false, 0.0, 0.0, true},
        {6.3, 5.11, 0.0, 24.8, 2.67, true, 0.0, 0.0, true},     {6.3, 5.11, 0.0, 24.8, 2.67, false, 30.0, 90.0, true},
        {7.0, 4.0, 1.5, 28.0, 2.4, false, 20.0, 180.0, true},
    };
    for (const Row& row : rows) {
        for (const int continuity : {2, 1}) ExpectTheReferencesRing(MemberOf(row, continuity));
    }
}

// The main pipe in two half pipes whose join runs through the foot of a
// branch tilted and off the axis, at curvature continuity. The strips
// either side of the join lie on faces of their own; fitted apart, they met
// across the join on the acute side with curvatures too far apart (most
// where the branch's seam splits the ring beside the join), and the ring
// was refused. Fitted as one grid cut back at the junctions, they meet by
// construction; the grid closing on itself at the junction where the
// sections change least (not at the acute side, where the branch 3.46 with
// its seam beside the join had its two ends fitted apart), each member gets
// the one-face main pipe's ring.
TEST_F(FilletTiltedBranch, HalvesJoinedThroughTheFootGiveTheOneFaceRing) {
    std::vector<Member> rows;
    for (const double branchSeam : {0.0, 180.0, 270.0}) {
        for (const Member& m : {Member{7.0, 4.0, -1.5, 28.0, 2.4, 2, true}, Member{6.8, 3.46, -1.8, 29.16, 2.84, 2, true},
                                Member{6.3, 5.11, 1.0, 24.8, 2.67, 2, true}}) {
            rows.push_back(m);
            rows.back().branchSeam = branchSeam;
        }
    }
    for (const Member& m : rows) {
        SCOPED_TRACE(NameOf(m));
        const Outcome got = ExpectMember(m);
        EXPECT_TRUE(got.built) << "refused: " << got.said;
        if (!got.built) continue;
        const Outcome& reference = ExpectReference(ReferenceOf(m));
        ASSERT_TRUE(reference.built) << reference.said;
        EXPECT_NEAR(got.areas.main, reference.areas.main, 1e-4 * reference.areas.main);
        EXPECT_NEAR(got.areas.branch, reference.areas.branch, 1e-3 * reference.areas.branch);
        EXPECT_NEAR(got.areas.fillet, reference.areas.fillet, 1e-3 * reference.areas.fillet);
    }
}

// Neighbours of the halves joined through the foot at curvature continuity:
// the branch's seam anywhere round it, other sizes, offsets either side and
// the tilt the other way; each the ring of the one-face main pipe.
TEST_F(FilletTiltedBranch, HalvesJoinedThroughTheFootWithTheBranchSeamAnywhereGiveTheOneFaceRing) {
    for (const double branchSeam : {45.0, 90.0, 135.0, 315.0}) {
        for (const Member& q : {Member{6.8, 3.46, -1.8, 29.16, 2.84, 2, true}, Member{7.0, 4.0, 1.5, 28.0, 2.4, 2, true},
                                Member{6.0, 3.0, -1.0, 25.0, 2.5, 2, true}, Member{6.3, 5.11, 0.0, -24.8, 2.67, 2, true}}) {
            Member m = q;
            m.branchSeam = branchSeam;
            ExpectTheReferencesRing(m);
            HevKrErrorMsgHandler::Instance()->ClearMessages();
        }
    }
}

// The halves joined through the foot at curvature continuity: the fillet's
// strips either side of the join, as read back, keep their normals within
// the run's normal tolerance across their joint, measured independently on
// the result converted (each face's normal through its own curve of the
// edge). Fitted apart and improved, these members' strips met at an end of
// their joint in the join's plane (on the main pipe at (-2.802, 0, 7) or
// (14.074, 0, 7), on the branch at (-11.167, 0, 11.985)) 0.51-0.69 degrees
// apart, the improver's own figure the same, and the run answered success;
// now such a result is refused and the ring tried again as one grid cut back
// at its junctions, whose strips meet by construction.
TEST_F(FilletTiltedBranch, HalvesJoinedThroughTheFootKeepTheStripsNormalsTogether) {
    std::vector<Member> rows;
    for (const double branchSeam : {270.0, 45.0, 90.0}) {
        rows.push_back(Member{7.0, 4.0, -1.5, 28.0, 2.4, 2, true});
        rows.back().branchSeam = branchSeam;
        rows.push_back(Member{7.0, 4.0, 1.5, 28.0, 2.4, 2, true});
        rows.back().branchSeam = branchSeam;
    }
    rows.push_back(Member{6.3, 5.11, 0.0, -24.8, 2.67, 2, true});
    rows.back().branchSeam = 315.0;
    for (const Member& m : rows) {
        SCOPED_TRACE(NameOf(m));
        const Outcome got = ExpectMember(m);
        EXPECT_TRUE(got.built) << "refused: " << got.said;
        if (!got.built) continue;
        EXPECT_LE(got.turn, kHevKrFilletHalfDegree)
            << got.turn * 180.0 / M_PI << " degrees at (" << got.turnedAt.X() << ", " << got.turnedAt.Y() << ", "
            << got.turnedAt.Z() << ")";
    }
}

// The ring of one strip round the branch's foot (both pipes one face each,
// the main seam on its bottom line, the branch's seam turned or not), closed
// on itself: its own seam, as read back, keeps the normals of its two sides
// within the run's normal tolerance (measured independently on the result
// converted, the face's normal on each of its two curves of the seam).
// The strip is fitted as one surface from its closing section round to the
// same section; fitted with its two ends apart, these members' rings met
// themselves 0.72 degrees (tangent and curvature-continuous, seams 180/0),
// 3.25 and 4.68 degrees (tangent, seams 180/0 and 180/2.22) apart at their
// seams beside the acute side (about (10, -1.2, 8.3)), answered success.
// Each is built, its two sides within the tolerance in position too.
TEST_F(FilletTiltedBranch, TheOneStripRingMeetsItselfAcrossItsSeamWithinTheNormalTolerance) {
    const struct {
        int continuity;
        double branchSeam;
    } rows[] = {{1, 0.0}, {1, 2.22}, {2, 0.0}};
    for (const auto& row : rows) {
        Member m{6.80, 3.46, -1.80, 29.16, 2.84, row.continuity};
        m.mainSeam = 180.0;
        m.branchSeam = row.branchSeam;
        SCOPED_TRACE(NameOf(m));
        const Pipes p = PipesOf(m);
        ASSERT_TRUE(p.main && p.branch);
        const FeatureRun run = RunMember(m, p);
        const std::string said = ErrorsSaid();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        // Closed across its seam, the ring is built.
        EXPECT_TRUE(run.ran) << "refused: " << said;
        if (!run.ran) continue;
        const Figures f = FiguresOf(run.op->filletResult);
        ASSERT_TRUE(f.converted);
        gp_Pnt at;
        const double turn = fillet_figures::WidestNormalTurnAcrossOwnSeams(f.shape, at);
        gp_Pnt apartAt;
        const double apart = fillet_figures::WidestSeamAcrossOwnSeams(f.shape, apartAt);
        EXPECT_LE(apart, 0.01) << "apart at (" << apartAt.X() << ", " << apartAt.Y() << ", " << apartAt.Z() << ")";
        std::printf("%-64s own seams turn %.4f deg at (%.3f, %.3f, %.3f)\n", NameOf(m).c_str(), turn * 180.0 / M_PI,
                    at.X(), at.Y(), at.Z());
        EXPECT_LE(turn, kHevKrFilletHalfDegree)
            << turn * 180.0 / M_PI << " degrees at (" << at.X() << ", " << at.Y() << ", " << at.Z() << ")";
    }
}

namespace {

// The ball's centre path of a member, in closed form.
Krx3DVector CentreAt(const Member& m, double phi) { return tilted_branch_axes::CentreAt(RingOf(m), phi); }

// How far the ball's circular sections reach towards the axis about which
// its centre path turns: the largest, over the path and over each section's
// arc between its two contacts, of r kappa (N . d), with kappa and N the
// path's curvature and principal normal and d the unit direction from the
// centre to the arc's point. A sweep of circles in the path's normal planes
// has dX/dphi . T = |c'| (1 - r kappa N . d): at 1 the sections reach the
// path's curvature axis and neighbouring ones cross, the surface folds.
double CircularSectionsReach(const Member& m) {
    const int n = 3600;
    const double h = 2.0 * M_PI / n;
    double reach = -1e9;
    const Krx3DVector a = BranchAxis(m), foot(0, m.offset, 0);
    for (int i = 0; i < n; ++i) {
        const double phi = i * h;
        const Krx3DVector c0 = CentreAt(m, phi - h), c = CentreAt(m, phi), c2 = CentreAt(m, phi + h);
        const Krx3DVector d1 = (c2 - c0) * (0.5 / h), d2 = (c2 - c * 2.0 + c0) * (1.0 / (h * h));
        const double speed = d1.Length();
        const double kappa = d1.Cross(d2).Length() / (speed * speed * speed);
        const Krx3DVector t = d1 * (1.0 / speed);
        Krx3DVector normal = d2 - t * d2.Dot(t);
        normal.Normalize();
        // From the centre to its contact on the main pipe and on the branch.
        Krx3DVector toMain(0.0, -c[1], -c[2]);
        toMain.Normalize();
        Krx3DVector radial = c - foot;
        radial = radial - a * radial.Dot(a);
        Krx3DVector toBranch = radial * -1.0;
        toBranch.Normalize();
        const double angle = std::acos(std::clamp(toMain.Dot(toBranch), -1.0, 1.0));
        for (int j = 0; j <= 60; ++j) {
            const double w = j / 60.0;
            const Krx3DVector d =
                (toMain * std::sin((1.0 - w) * angle) + toBranch * std::sin(w * angle)) * (1.0 / std::sin(angle));
            reach = std::max(reach, m.r * kappa * normal.Dot(d));
        }
    }
    return reach;
}

}  // namespace

// Where the ball's sections fold. A branch tilted further towards the main
// pipe turns the ball's centre path on the acute side tighter, a larger
// ball reaches further towards the axis it turns about: where the circular
// sections reach it (measured above, in closed form) no tangent ring exists,
// and the tangent run is refused "FilletRadiusTooLarge", both pipes as they
// were; short of it the ring is built. Members within 3% of the fold are
// not judged. A curvature-continuous section between the same contacts
// bulges further towards the pipes' corner than the arc, so it folds
// wherever the arc does, and before (main 6, branch 3 off -1 tilted 35
// degrees, r 2.5: the arc reaches 0.82 of the way, the curvature-continuous
// sections already cross); those members are refused saying so or built
// whole.
TEST_F(FilletTiltedBranch, SectionsFoldWhereTheBallsCentrePathTurnsTighterThanTheBall) {
    struct Row {
        double main, branch, offset, tilt, r;
        bool sideways;
    };
    const Row rows[] = {
        {6.0, 3.0, -1.0, 35.0, 1.0, false},  {6.0, 3.0, -1.0, 35.0, 2.5, false},  {6.0, 3.0, -1.0, 35.0, 3.0, false},
        {6.0, 3.0, -1.0, 35.0, 3.3, false},  {6.0, 3.0, -1.0, 35.0, 4.2, false},  {6.0, 3.0, -1.0, 35.0, 4.5, false},
        {6.0, 3.0, -1.0, 25.0, 2.5, false},  {6.0, 3.0, -1.0, 40.0, 2.5, false},  {6.0, 3.0, -1.0, 50.0, 2.5, false},
        {6.0, 3.0, -1.0, 55.0, 2.5, false},  {6.0, 3.0, 1.0, -42.0, 2.5, false},  {7.0, 4.0, 1.5, 28.0, 2.4, false},
        {7.0, 4.0, 1.5, 28.0, 5.0, false},   {6.8, 3.46, 1.8, 29.16, 2.84, true}, {6.8, 3.46, 1.8, 45.0, 3.5, true},
        {5.0, 2.0, 0.5, 40.0, 2.0, false},   {5.0, 2.0, 0.5, 50.0, 2.0, false},
    };
    int folded = 0, clear = 0;
    for (const Row& row : rows) {
        Member m{row.main, row.branch, row.offset, row.tilt, row.r, 1};
        m.sideways = row.sideways;
        m.mainSeam = 180.0;
        const double reach = CircularSectionsReach(m);
        std::printf("%-64s sections reach %.4f\n", NameOf(m).c_str(), reach);
        if (std::fabs(reach - 1.0) < 0.03) continue;
        for (const int continuity : {1, 2}) {
            m.continuity = continuity;
            SCOPED_TRACE(NameOf(m) + ", reach " + std::to_string(reach));
            const Outcome got = ExpectMember(m);
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            if (reach > 1.0) {
                EXPECT_FALSE(got.built) << "built though its sections fold";
                if (!got.built) { EXPECT_EQ(got.said, "FilletRadiusTooLarge"); }
            } else if (continuity == 1) {
                EXPECT_TRUE(got.built) << "refused though its sections do not fold: " << got.said;
            } else if (!got.built) {
                EXPECT_EQ(got.said, "FilletRadiusTooLarge");
            }
        }
        (reach > 1.0 ? folded : clear) += 1;
    }
    // The table spans both sides of the fold.
    EXPECT_GE(folded, 3);
    EXPECT_GE(clear, 3);
}

}  // namespace tilted_branch


namespace tilted_branch {

// Tangent rings on the rolling ball. Where the main pipe's seam (or join)
// or the branch's splits the ring beside the acute side, the strips either
// side were fitted with their end sections turned apart, and the joints'
// improver moved one 0.011-0.017 to meet its neighbour: the ring was handed
// out that far off the ball at a tolerance of 0.01, with its areas still
// within a thousandth of the seam-turned ring's. Each member, built, lies
// within the tolerance of the ball's fillet (measured in closed form)
// besides being whole; refused, it names why and leaves both pipes.
TEST_F(FilletTiltedBranch, TangentRingsSplitBesideTheAcuteSideLieOnTheRollingBall) {
    const Row rows[] = {
        {6.8, 3.46, -1.8, 29.16, 2.84, false, 51.82, 2.22, false}, {6.8, 3.46, -1.8, 29.16, 2.84, false, 51.82, 0.0, false},
        {6.8, 3.46, -1.8, 29.16, 2.84, false, 45.0, 2.22, false},  {6.8, 3.46, -1.8, 29.16, 2.84, false, 60.0, 90.0, false},
        {6.8, 3.46, -1.8, 29.16, 2.84, false, 51.82, 2.22, true},  {6.8, 3.46, -1.8, 29.16, 2.5, false, 51.82, 2.22, false},
        {6.0, 3.0, -1.0, 30.0, 2.0, false, 0.0, 90.0, false},      {6.0, 3.0, -1.0, 30.0, 2.0, false, 0.0, 60.0, false},
        {6.0, 3.0, -1.0, 30.0, 2.0, false, 0.0, 120.0, false},     {6.0, 3.0, -1.0, 30.0, 2.0, false, 10.0, 90.0, false},
        {6.0, 3.0, -1.0, 30.0, 2.0, false, 0.0, 90.0, true},       {6.0, 3.0, -1.0, 32.0, 2.2, false, 0.0, 90.0, false},
        {6.0, 3.0, 1.0, -30.0, 2.0, false, 0.0, 270.0, false},     {6.0, 3.0, -1.0, 30.0, 2.0, true, 0.0, 90.0, false},
        {7.0, 4.0, -1.5, 28.0, 2.4, false, 45.0, 0.0, false},      {6.5, 3.2, -1.5, 31.0, 2.6, false, 30.0, 45.0, false},
    };
    for (const Row& row : rows) {
        const Member m = MemberOf(row, 1);
        SCOPED_TRACE(NameOf(m));
        const Outcome got = ExpectMember(m);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        if (!got.built) continue;
        gp_Pnt where;
        const double off = tilted_branch_axes::OffTheBall(RingOf(m), got.shape, where);
        std::printf("%-64s off the ball %.5f at (%.3f, %.3f, %.3f)\n", NameOf(m).c_str(), off, where.X(), where.Y(),
                    where.Z());
        EXPECT_LE(off, 0.01) << "at (" << where.X() << ", " << where.Y() << ", " << where.Z() << ")";
    }
}

}  // namespace tilted_branch
