// A pipe lying through a plane: the plane z = 0 over [-30, 30]^2 (normal up,
// one face or two joined along x = 0) and a pipe of radius 10 about the line
// y = 0, z = zA along x, x in [-30, 30] (one closed face, normal out, its
// seam turned anywhere round it). The fillet between them is two strips, one
// each side of the pipe, each contact on the pipe running from one end of
// the pipe to the other: the pipe keeps the band between the contacts, away
// from the plane, and the plane what lies beyond them (outside the pipe, in
// two pieces) or between them (inside it). Run as the fillet feature sets the
// operator up, with the domain indicator at 0 and at 1 as the dialog holds
// it (one domain kept, the one nearest the pick), in either order of the
// supports, at both continuities.
//
// In closed form, with the ball's centre r above the plane at R' = 10 + r
// (outside) or 10 - r (inside) from the axis, d = r - zA above it: the
// plane's contacts lie at |y| = c = sqrt(R'^2 - d^2), the pipe's contacts at
// the angle beta = atan2(c, d) either side of its top, so the band covers
// theta = 2 beta (area 10 theta 60); each strip's circular section spans
// alpha = acos(+-d / R') (area 60 r alpha); the plane keeps 60^2 - 120 c
// (outside) or 120 c (inside); the free boundary is the plane's border
// beyond (or between) the contacts, the strips' four end arcs r alpha and
// the band's two end arcs 10 theta.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "platform/host/document/rhinoSdk.h"
#include "topology/HevKrTopBody.h"

namespace pipe_through_plane {
namespace {

using fillet_feature::ErrorsSaid;

using Holder = HevKrTopFilletOperator::ObjectHolder;
using fillet_feature::FeatureRun;
using fillet_feature::SideOf;
using fillet_figures::Figures;
using fillet_figures::FiguresOf;
using fillet_figures::WidestSeam;

struct Member {
    double seam;      // degrees from the pipe's top line towards +y
    double zA;        // the pipe's axis height
    double r;
    int continuity;
    bool pipeFirst;   // the pipe as the first support
    bool split;       // the plane two faces joined along x = 0
    int indicator;    // the domain indicator (1 as the dialog holds it, with a pick)
    bool inside = false;  // the ball inside the pipe
    bool hostPipe = false;  // the pipe ruled between two circles, as the host makes it
    double tolerance = 0.01;
    bool halves = false;    // the pipe two half pipes joined along its seam line and the line across
    double pipeRadius = 10.0;
};

// The closed form of a member, or none (`exists` false) where no ball
// touches both on those sides.
struct ClosedForm {
    bool exists = false;
    double c = 0.0, theta = 0.0, alpha = 0.0;
    double plane = 0.0, pipe = 0.0, fillet = 0.0, freeBoundary = 0.0;
};

// The closed form of the ball of radius `ball` (the member's radius unless
// said otherwise).
ClosedForm ClosedFormOf(const Member& m, double ball) {
    ClosedForm f;
    const double P = m.pipeRadius;
    const double R = m.inside ? P - ball : P + ball, d = ball - m.zA;
    if (!(R > std::fabs(d) + 1e-9)) return f;
    f.c = std::sqrt(R * R - d * d);
    if (!(f.c < 30.0)) return f;
    f.exists = true;
    f.theta = 2.0 * std::atan2(f.c, d);
    f.alpha = std::acos((m.inside ? -d : d) / R);
    f.pipe = P * f.theta * 60.0;
    f.fillet = 2.0 * 60.0 * ball * f.alpha;
    f.plane = m.inside ? 120.0 * f.c : 3600.0 - 120.0 * f.c;
    f.freeBoundary = (m.inside ? 4.0 * f.c : 2.0 * (60.0 + 2.0 * (30.0 - f.c))) + 4.0 * ball * f.alpha +
                     2.0 * P * f.theta;
    return f;
}

ClosedForm ClosedFormOf(const Member& m) { return ClosedFormOf(m, m.r); }

// A curvature-continuous section bulges beyond the circle of the radius, so
// the strip of radius r is laid between the contacts of the ball of radius
// 1.5 r (the section's curvature ratio as the feature sets it up): it needs
// that ball's room between the supports, and each support keeps what it
// keeps beyond that ball's contacts.
constexpr double kCurvatureRatio = 1.5;
double StripBallRadius(const Member& m) { return m.continuity >= 2 ? kCurvatureRatio * m.r : m.r; }

// The pipe ruled between the plane's circle and the same circle moved
// `length` along the plane's normal, as the host makes it.
Holder HostPipe(const ON_Plane& plane, double radius, double length) {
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

struct Supports {
    Holder plane, pipe;
};

Supports SupportsOf(const Member& m) {
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, o[3] = {-30, -30, 0}, oRight[3] = {0, -30, 0};
    Supports s;
    s.plane = m.split ? fillet_pairs::JoinedFaces({fillet_test::MakePlane(o, ux, uy, 0, 30, 0, 60),
                                                   fillet_test::MakePlane(oRight, ux, uy, 0, 30, 0, 60)})
                      : Holder(UtilityTest::SurfaceBody(fillet_test::MakePlane(o, ux, uy, 0, 60, 0, 60)));
    const double a = m.seam * M_PI / 180.0;
    if (m.hostPipe) {
        s.pipe = HostPipe(ON_Plane(ON_3dPoint(-30.0, 0.0, m.zA), ON_3dVector(0.0, std::sin(a), std::cos(a)),
                                   ON_3dVector(0.0, -std::cos(a), std::sin(a))),
                          m.pipeRadius, 60.0);
    } else {
        HevKrRefPtr<KrxNurbsDiPar> whole = fillet_pairs::WholeCylinder(
            Krx3DPoint(0, 0, m.zA), Krx3DVector(1, 0, 0), Krx3DVector(0, std::sin(a), std::cos(a)),
            Krx3DVector(0, -std::cos(a), std::sin(a)), m.pipeRadius, -30.0, 30.0);
        KrxNurbsDiPar* first = nullptr;
        if (m.halves && whole->Split(0.5, true, 0, &first) && first != nullptr) {
            s.pipe = fillet_pairs::JoinedFaces({HevKrRefPtr<KrxNurbsDiPar>::Adopt(first), whole});
        } else if (!m.halves) {
            s.pipe = Holder(UtilityTest::SurfaceBody(whole));
        }
    }
    return s;
}

// The run as the feature sets it up; with indicator 1 the pick lies on the
// plane beside the strip at +y, as a designer picks the plane.
FeatureRun RunMember(const Member& m, const Supports& s) {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    const int plane = SideOf(s.plane, Krx3DPoint(0, 20, 0), Krx3DVector(0, 0, 1));
    const int pipe =
        SideOf(s.pipe, Krx3DPoint(0, 0, m.zA + m.pipeRadius), Krx3DVector(0, 0, m.inside ? -1 : 1));
    fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(
        m.r, m.pipeFirst ? pipe : plane, m.pipeFirst ? plane : pipe, m.continuity, m.tolerance));
    driver.s.domainIndicator = m.indicator;
    driver.withPick = m.indicator > 0;
    driver.pick = Krx3DPoint(5, 20, 0);
    FeatureRun run;
    run.op = HevKrRefPtr<HevKrTopFilletOperator310>(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    driver.SetUp(*run.op, m.pipeFirst ? s.pipe : s.plane, m.pipeFirst ? s.plane : s.pipe, Holder(), true);
    run.ran = run.op->Run(run.trimmed);
    return run;
}

// Where a point of a face lies: on the plane, on the pipe, or neither (the
// fillet's).
struct Sorted {
    double plane = 0.0, pipe = 0.0, fillet = 0.0;
};

Sorted SortedAreas(const Figures& f, double zA, double pipeRadius) {
    Sorted s;
    for (size_t k = 0; k < f.areas.size(); ++k) {
        const gp_Pnt& p = f.points[k];
        if (std::fabs(p.Z()) < 1e-6) {
            s.plane += f.areas[k];
        } else if (std::fabs(std::hypot(p.Y(), p.Z() - zA) - pipeRadius) < 1e-5) {
            s.pipe += f.areas[k];
        } else {
            s.fillet += f.areas[k];
        }
    }
    return s;
}

std::string NameOf(const Member& m) {
    char name[160];
    std::snprintf(name, sizeof name, "seam %g, axis at %g, r %g, c%d, %s first%s, indicator %d%s%s%s, tol %g",
                  m.seam, m.zA, m.r, m.continuity, m.pipeFirst ? "pipe" : "plane", m.split ? ", plane in two" : "",
                  m.indicator, m.inside ? ", inside" : "", m.hostPipe ? ", host pipe" : "",
                  m.halves ? ", pipe in halves" : "", m.tolerance);
    if (m.pipeRadius == 10.0) return name;
    return std::string(name) + ", pipe radius " + std::to_string(m.pipeRadius).substr(0, 5);
}

struct Built {
    Sorted areas;
    double freeBoundary = 0.0;
};

Built ExpectMember(const Member& m);

// Curvature-continuous sections are no circles: such a member gives what
// the same member gives with its seam on the pipe's bottom line, the plane
// one face and first, and no domain kept alone.
Built ReferenceOf(const Member& m) {
    Member reference = m;
    reference.seam = 180.0;
    reference.pipeFirst = false;
    reference.split = false;
    reference.indicator = 0;
    reference.hostPipe = false;
    reference.halves = false;
    return ExpectMember(reference);
}

bool IsReference(const Member& m) {
    return m.seam == 180.0 && !m.pipeFirst && !m.split && m.indicator == 0 && !m.hostPipe && !m.halves;
}

// One member: built as one valid shell with both supports trimmed, every
// face against the closed form (circular sections) or the reference
// member (curvature-continuous ones), every free edge on the model's
// limits, the seams within the tolerance; or, where no ball touches both
// on those sides, refused saying why with both supports as they were. The
// figures built, for a peer to compare.
Built ExpectMember(const Member& m) {
    const std::string name = NameOf(m);
    SCOPED_TRACE(name);
    const Supports s = SupportsOf(m);
    EXPECT_TRUE(s.plane && s.pipe);
    if (!s.plane || !s.pipe) return {};
    const Figures planeBefore = FiguresOf(s.plane), pipeBefore = FiguresOf(s.pipe);
    const FeatureRun run = RunMember(m, s);
    const ClosedForm expected = ClosedFormOf(m);
    const ClosedForm room = ClosedFormOf(m, StripBallRadius(m));
    const std::string said = ErrorsSaid();
    if (!run.ran) {
        std::printf("%-96s refused (%s)\n", name.c_str(), said.c_str());
        EXPECT_FALSE(room.exists) << "refused: " << said;
        EXPECT_FALSE(said.empty()) << "a refusal says why";
        EXPECT_EQ(run.trimmed, 0);
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_FALSE(run.op->support1Trimmed);
        EXPECT_FALSE(run.op->support2Trimmed);
        EXPECT_EQ(FiguresOf(s.plane).areas, planeBefore.areas);
        EXPECT_EQ(FiguresOf(s.pipe).areas, pipeBefore.areas);
        return {};
    }
    EXPECT_TRUE(room.exists) << "built where no ball fits";
    EXPECT_EQ(run.trimmed, 3);
    const Figures f = FiguresOf(run.op->filletResult);
    EXPECT_TRUE(f.converted);
    if (!f.converted) return {};
    gp_Pnt where;
    const double seam = WidestSeam(f.shape, where);
    const Sorted areas = SortedAreas(f, m.zA, m.pipeRadius);
    std::printf("%-96s built, plane %.3f (%.3f), pipe %.3f (%.3f), fillet %.3f (%.3f), free %.3f (%.3f), seam %.1e\n",
                name.c_str(), areas.plane, expected.plane, areas.pipe, expected.pipe, areas.fillet, expected.fillet,
                f.freeBoundary, expected.freeBoundary, seam);
    EXPECT_TRUE(f.valid);
    EXPECT_EQ(f.shells, 1);
    if (m.continuity == 1) {
        EXPECT_NEAR(areas.plane, expected.plane, 1e-3 * expected.plane);
        EXPECT_NEAR(areas.pipe, expected.pipe, 1e-3 * expected.pipe);
        EXPECT_NEAR(areas.fillet, expected.fillet, 2e-3 * expected.fillet);
        EXPECT_NEAR(f.freeBoundary, expected.freeBoundary, 1e-3 * expected.freeBoundary);
    } else if (!IsReference(m)) {
        const Built reference = ReferenceOf(m);
        EXPECT_NEAR(areas.plane, reference.areas.plane, 1e-3 * reference.areas.plane);
        EXPECT_NEAR(areas.pipe, reference.areas.pipe, 1e-3 * reference.areas.pipe);
        EXPECT_NEAR(areas.fillet, reference.areas.fillet, 1e-3 * reference.areas.fillet);
        EXPECT_NEAR(f.freeBoundary, reference.freeBoundary, 1e-3 * reference.freeBoundary);
        // Wider than the circle of the radius, within the plane's border.
        EXPECT_GT(areas.fillet, expected.fillet);
        EXPECT_LT(areas.plane, expected.plane);
    }
    if (m.continuity >= 2) {
        // The supports keep what lies beyond the wider ball's contacts.
        EXPECT_NEAR(areas.plane, room.plane, 1e-3 * room.plane);
        EXPECT_NEAR(areas.pipe, room.pipe, 1e-3 * room.pipe);
    }
    // Every free edge lies on the model's limits: the plane's border, the
    // pipe's and the strips' ends at x = +-30.
    for (const gp_Pnt& p : f.freeMiddles) {
        EXPECT_TRUE(std::fabs(std::fabs(p.X()) - 30.0) < 1e-4 || std::fabs(std::fabs(p.Y()) - 30.0) < 1e-4)
            << "a free edge inside the model at (" << p.X() << ", " << p.Y() << ", " << p.Z() << ")";
    }
    EXPECT_LT(seam, m.tolerance) << "faces apart at (" << where.X() << ", " << where.Y() << ", " << where.Z() << ")";
    return {areas, f.freeBoundary};
}

// The contact angle of a member in degrees: where its pipe's contact at +y
// lies, turned from the top.
double ContactDegrees(double zA, double r, bool inside) {
    const double R = inside ? 10.0 - r : 10.0 + r, d = r - zA;
    return std::atan2(std::sqrt(R * R - d * d), d) * 180.0 / M_PI;
}

class FilletPipeThroughPlane : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

}  // namespace

// The case a designer met: the axis in the plane, the seam turned 200
// degrees, r 2 and 3, the domain indicator at 1 as the dialog holds it,
// either order of the supports, both continuities, the pipe made as the
// host makes it. One strip alone bounds no region of the pipe (its contact
// runs from one end of the pipe to the other): the run keeps both strips.
TEST_F(FilletPipeThroughPlane, BothStripsAreBuiltWhereTheDomainIndicatorKeepsOne) {
    for (const double r : {2.0, 3.0}) {
        for (const int continuity : {1, 2}) {
            for (const bool pipeFirst : {false, true}) {
                for (const bool hostPipe : {false, true}) {
                    Member m{200.0, 0.0, r, continuity, pipeFirst, false, 1};
                    m.hostPipe = hostPipe;
                    ExpectMember(m);
                }
            }
        }
    }
}

// The family: the seam every 15 degrees round the pipe (one step further
// for each member, so that the table takes every seam at several heights
// and radii), the axis at 0, -3, +3 and +7, radii 1 to 4, both
// continuities, both orders, the plane one face or two, the indicator at 0
// and at 1; the seam exactly on either contact line and inside the kept
// band's middle; the ball inside the pipe where one fits (and refused,
// supports unchanged, where none does); the pipe two joined halves; the
// dialog's finer tolerance.
TEST_F(FilletPipeThroughPlane, EveryMemberOfTheFamilyGetsTheClosedForm) {
    std::vector<Member> members;
    int k = 0;
    for (const double zA : {0.0, -3.0, 3.0, 7.0}) {
        for (const double r : {1.0, 2.0, 3.0, 4.0}) {
            for (const int continuity : {1, 2}) {
                members.push_back({15.0 * ((7 * k) % 24), zA, r, continuity, k % 3 == 1, k % 4 == 2, (k / 2) % 2});
                ++k;
            }
        }
    }
    // The seam on a contact line, on the other one, and in the middle of
    // the band (the top).
    for (const double zA : {0.0, 7.0}) {
        const double beta = ContactDegrees(zA, 2.0, false);
        members.push_back({beta, zA, 2.0, 1, false, false, 1});
        members.push_back({360.0 - beta, zA, 2.0, 1, true, true, 1});
        members.push_back({0.0, zA, 2.0, 1, true, false, 0});
    }
    // Inside the pipe: the band over the plane's strip between the
    // contacts; no ball of radius 4 between the plane 3 above the axis' foot
    // and the pipe's top 7 above it.
    members.push_back({200.0, 0.0, 2.0, 1, false, false, 1, true});
    members.push_back({ContactDegrees(3.0, 2.0, true), 3.0, 2.0, 2, true, true, 1, true});
    members.push_back({90.0, 7.0, 1.0, 1, false, true, 0, true});
    members.push_back({45.0, -3.0, 4.0, 1, false, false, 1, true});
    // The pipe two half pipes joined, the joins turned with the seam: one
    // strip alone cuts only the half it runs over, and the other half would
    // be kept running on through the plane.
    for (const double seam : {0.0, 90.0, 200.0, 300.0}) {
        for (const int continuity : {1, 2}) {
            Member m{seam, seam == 90.0 ? 3.0 : 0.0, seam == 300.0 ? 1.0 : 2.0, continuity, seam == 200.0,
                     seam == 0.0, continuity == 1 ? 1 : (seam == 90.0 ? 0 : 1)};
            m.halves = true;
            members.push_back(m);
        }
    }
    // At the dialog's finer tolerance.
    for (const double zA : {0.0, 3.0}) {
        for (const int continuity : {1, 2}) {
            Member m{zA == 0.0 ? 200.0 : 45.0, zA, 3.0, continuity, zA > 0.0, continuity == 2, 1};
            m.tolerance = 0.001;
            members.push_back(m);
        }
    }
    for (const Member& m : members) ExpectMember(m);
}

// Inside pipes of radius 5 to 15 whose axis lies below the plane, radii 1
// to 3.6, tangent and curvature-continuous. The tangent strip is built
// wherever a ball of the radius touches the plane and the pipe from inside
// (its centre r above the plane, R - r from the axis: r - zA < R - r); the
// curvature-continuous one wherever the wider ball of 1.5 r does, and where
// only the narrower fits it is refused, both supports unchanged: its two
// strips would cross over the plane's middle. Members whose ball just
// touches the plane's middle line are left out.
TEST_F(FilletPipeThroughPlane, InsidePipesOfEveryRadiusGetTheRoomOfTheirBall) {
    const double radii[] = {1.0, 1.8, 2.7, 3.6};
    int k = 0;
    for (const double P : {5.0, 6.5, 8.5, 11.0, 13.5, 15.0}) {
        for (const double zA : {-0.4, -1.3, -2.6, -4.2}) {
            for (const double r : {radii[k % 4], radii[(k + 2) % 4]}) {
                for (const int continuity : {1, 2}) {
                    // Every third member turned and ordered otherwise.
                    const bool varied = k % 3 == 1;
                    Member m{varied ? 15.0 * ((7 * k) % 24) : 180.0, zA, r, continuity, varied, false, 0, true};
                    m.pipeRadius = P;
                    const double ball = StripBallRadius(m);
                    if (std::fabs((P - ball) - std::fabs(ball - zA)) < 0.02) continue;
                    ExpectMember(m);
                }
            }
            ++k;
        }
    }
}

namespace {

// OpenCASCADE's fillet of the same supports as solids: outside the pipe,
// the plane the top of a box below it fused with the pipe's solid, the two
// lines where the pipe leaves the box's top rounded; inside, the pipe's
// solid above the plane, its two lines along the plane rounded. The areas
// of the faces on the plane, on the pipe and of the rest (the box's other
// faces and the pipe's end discs left out).
Sorted PeerAreas(double zA, double r, bool inside) {
    BRepPrimAPI_MakeCylinder pipe(gp_Ax2(gp_Pnt(-30, 0, zA), gp_Dir(1, 0, 0)), 10.0, 60.0);
    TopoDS_Shape solid;
    if (inside) {
        BRepPrimAPI_MakeBox above(gp_Pnt(-30, -30, 0), gp_Pnt(30, 30, 20));
        BRepAlgoAPI_Common common(pipe.Shape(), above.Shape());
        if (!common.IsDone()) return {};
        solid = common.Shape();
    } else {
        BRepPrimAPI_MakeBox below(gp_Pnt(-30, -30, -15), gp_Pnt(30, 30, 0));
        BRepAlgoAPI_Fuse fused(below.Shape(), pipe.Shape());
        if (!fused.IsDone()) return {};
        solid = fused.Shape();
    }
    // The lines along x where a face on the plane meets one on the pipe.
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(solid, TopAbs_EDGE, TopAbs_FACE, owners);
    BRepFilletAPI_MakeFillet peer(solid);
    int edges = 0;
    for (int k = 1; k <= owners.Extent(); ++k) {
        if (owners.FindFromIndex(k).Extent() != 2) continue;
        const BRepAdaptor_Surface a(TopoDS::Face(owners.FindFromIndex(k).First()));
        const BRepAdaptor_Surface b(TopoDS::Face(owners.FindFromIndex(k).Last()));
        const bool planeAndPipe = (a.GetType() == GeomAbs_Plane && b.GetType() == GeomAbs_Cylinder) ||
                                  (a.GetType() == GeomAbs_Cylinder && b.GetType() == GeomAbs_Plane);
        const BRepAdaptor_Surface& plane = a.GetType() == GeomAbs_Plane ? a : b;
        if (!planeAndPipe || std::fabs(plane.Plane().Axis().Direction().Z()) < 0.5) continue;
        if (std::fabs(plane.Plane().Location().Z()) > 1e-9) continue;
        peer.Add(r, TopoDS::Edge(owners.FindKey(k)));
        ++edges;
    }
    if (edges != 2) return {};
    peer.Build();
    if (!peer.IsDone() || !BRepCheck_Analyzer(peer.Shape()).IsValid()) return {};
    const Figures f = fillet_figures::FiguresOfShape(peer.Shape());
    Sorted s;
    for (size_t k = 0; k < f.areas.size(); ++k) {
        const gp_Pnt& p = f.points[k];
        const bool limit = std::fabs(std::fabs(p.X()) - 30.0) < 1e-6 || std::fabs(std::fabs(p.Y()) - 30.0) < 1e-6 ||
                           std::fabs(p.Z() + 15.0) < 1e-6 || std::fabs(p.Z() - 20.0) < 1e-6;
        if (limit) continue;
        if (std::fabs(p.Z()) < 1e-6) {
            s.plane += f.areas[k];
        } else if (std::fabs(std::hypot(p.Y(), p.Z() - zA) - 10.0) < 1e-5) {
            s.pipe += f.areas[k];
        } else {
            s.fillet += f.areas[k];
        }
    }
    return s;
}

}  // namespace

// Against OpenCASCADE's fillet of the supports as solids (circular
// sections): the axis in the plane and 3 above it, r 2 and 3, outside the
// pipe and inside it; ours with the seam turned 200 degrees and the
// indicator at 1. The faces on each support and the fillet's within 0.5 %.
TEST_F(FilletPipeThroughPlane, TheFacesAreOpenCascadesFillet) {
    const struct {
        double zA, r;
        bool inside;
    } cases[] = {{0.0, 2.0, false}, {0.0, 3.0, false}, {3.0, 2.0, false}, {3.0, 3.0, false}, {0.0, 2.0, true}};
    for (const auto& c : cases) {
        Member m{200.0, c.zA, c.r, 1, false, false, 1, c.inside};
        SCOPED_TRACE(NameOf(m));
        const Sorted peer = PeerAreas(c.zA, c.r, c.inside);
        ASSERT_GT(peer.fillet, 0.0) << "OpenCASCADE built no fillet";
        const Sorted ours = ExpectMember(m).areas;
        std::printf("OpenCASCADE: plane %.3f, pipe %.3f, fillet %.3f\n", peer.plane, peer.pipe, peer.fillet);
        EXPECT_NEAR(ours.plane, peer.plane, 5e-3 * peer.plane);
        EXPECT_NEAR(ours.pipe, peer.pipe, 5e-3 * peer.pipe);
        EXPECT_NEAR(ours.fillet, peer.fillet, 5e-3 * peer.fillet);
    }
}

// The pipe in two halves with their joins a hair off a contact line: the
// seam turned to the contact angle and a fraction of a degree either way,
// so that the contact runs along a join (0.01 to 0.2 beside it) and leaves
// a sliver of a half between them, on the band's side or on the plane's;
// at several heights, radii and both domain indicators (one strip alone
// would cut the half it runs over along the contact and keep the other half
// beyond the join: the support torn open there). Every member gets the
// closed form: both strips, the band, the plane's pieces, the free
// boundary on the model's limits.
TEST_F(FilletPipeThroughPlane, APipeInHalvesJoinedBesideAContactGetsTheClosedForm) {
    const struct {
        double zA, r;
        bool inside;
        double off;  // degrees from the contact at +y (positive: towards the plane)
        int indicator;
        bool pipeFirst, minus, split;
    } rows[] = {
        {-7.66, 1.14, false, 1.0, 1, true, false, false},  {-5.44, 3.22, false, 0.19, 1, false, false, false},
        {1.39, 1.83, false, 0.6, 1, false, false, true},    {8.84, 3.36, false, 0.85, 1, true, false, false},
        {6.75, 2.81, true, 0.5, 1, false, false, true},     {-4.37, 1.3, false, -0.14, 0, true, true, false},
        {7.63, 3.24, false, -0.19, 0, true, true, false},   {-0.7, 1.09, false, -0.23, 1, false, true, false},
        {8.34, 1.3, false, -0.12, 1, false, true, false},   {2.0, 2.0, false, 0.3, 1, false, false, false},
        {2.0, 2.0, false, -0.3, 1, false, false, false},    {-3.0, 2.5, false, 0.4, 0, true, false, true},
        {-3.0, 2.5, false, -0.4, 1, false, true, false},    {5.0, 1.5, true, -0.2, 0, false, true, false},
        {5.0, 1.5, true, 0.2, 1, true, false, false},       {0.0, 3.0, false, 0.05, 1, false, true, false},
        // The contact inside a half 0.012 to 0.018 from its join: within
        // the cut's tolerance of the join, beyond the approximation
        // tolerance.
        {-3.0, 2.5, false, 0.1, 0, true, false, true},      {-3.0, 2.5, false, -0.1, 1, false, true, false},
        {4.0, 1.0, false, 0.09, 0, false, false, false},    {4.0, 1.0, false, -0.09, 1, true, true, true},
        // The same where the contact ends on the half's ends that near the
        // corner with its join, whichever way the contact runs.
        {-6.0, 2.0, false, -0.07, 0, false, false, false},  {-6.0, 2.0, false, 0.09, 0, false, true, false},
        {3.0, 2.0, true, 0.07, 0, false, true, false},      {3.0, 2.0, true, 0.1, 1, true, true, false},
        {-7.0, 3.0, false, -0.075, 1, true, false, true},   {0.0, 3.0, true, 0.1, 0, true, true, false},
        {5.0, 1.5, true, -0.075, 0, false, false, false},   {2.5, 1.5, true, 0.075, 1, false, true, true},
    };
    for (const auto& row : rows) {
        const double beta = ContactDegrees(row.zA, row.r, row.inside);
        const double at = row.minus ? 360.0 - beta - row.off : beta + row.off;
        Member m{std::fmod(at + 360.0, 360.0), row.zA, row.r, 1, row.pipeFirst, row.split, row.indicator, row.inside};
        m.halves = true;
        ExpectMember(m);
    }
}

// The contact inside a half 0.01 to 0.02 from its join: were the cut
// beside the join not made, the sliver between them would leave the fillet
// off the pipe by more than the tolerance. Such a member is built with the
// closed form or refused naming the seam apart, nothing handed out and both
// supports as they were; never built with the seam open.
TEST_F(FilletPipeThroughPlane, APipeInHalvesJoinedJustBesideAContactIsBuiltClosedOrRefusedSayingWhere) {
    const struct {
        double zA, r;
        bool inside;
        double off;
        bool minus;
    } rows[] = {{-6.0, 2.0, false, -0.07, false}, {-6.0, 2.0, false, -0.11, false}, {3.0, 2.0, true, 0.07, true},
                {3.0, 2.0, true, 0.1, true},       {-6.0, 2.0, false, 0.09, true}};
    for (const auto& row : rows) {
        const double beta = ContactDegrees(row.zA, row.r, row.inside);
        const double at = row.minus ? 360.0 - beta - row.off : beta + row.off;
        Member m{std::fmod(at + 360.0, 360.0), row.zA, row.r, 1, false, false, 0, row.inside};
        m.halves = true;
        SCOPED_TRACE(NameOf(m));
        const Supports s = SupportsOf(m);
        ASSERT_TRUE(s.plane && s.pipe);
        const Figures planeBefore = FiguresOf(s.plane), pipeBefore = FiguresOf(s.pipe);
        const FeatureRun run = RunMember(m, s);
        if (run.ran) {
            ExpectMember(m);
            continue;
        }
        const std::string said = ErrorsSaid();
        std::printf("%-96s refused (%s)\n", NameOf(m).c_str(), said.c_str());
        EXPECT_NE(said.find("FilletSeamApart"), std::string::npos) << said;
        EXPECT_EQ(run.trimmed, 0);
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_FALSE(run.op->support1Trimmed);
        EXPECT_FALSE(run.op->support2Trimmed);
        EXPECT_EQ(FiguresOf(s.plane).areas, planeBefore.areas);
        EXPECT_EQ(FiguresOf(s.pipe).areas, pipeBefore.areas);
    }
}

}  // namespace pipe_through_plane

