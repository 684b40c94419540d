// A fillet's contacts read between the sections it was fitted through, on
// every way its strips are fitted: one by one, joined into one grid (the
// global fit), or a closed ring as one surface. A fitted surface is held to
// its sections; between two of them its rails may run along a support away
// from the contact, which no distance from the support shows. Each contact
// edge of the result is read densely against the ball that rolls between
// the supports, independently of the run: at a point on one support the
// ball of the contact radius (the radius at tangent continuity; for the
// curvature-continuous sections, whose contacts are a larger ball's, the
// radius times the ratio the feature gives, 1.5) stands along that
// support's normal, and its distance from the
// other support is the radius exactly where the point lies on the contact.
// A point slid by d across the contact moves that distance by about
// d sin(angle between the supports), to first order, while its distance
// from its own support stays nil.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletPointToShape.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/fillet/tests/FilletTiltedBranchAxes.h"
#include "testing/breps/OrvaneFilletSupports.h"

namespace rails_between_sections {
namespace {

using fillet_feature::FeatureRun;
using fillet_feature::Holder;
using fillet_feature::SideOf;

// A support as the measure sees it: a point's distance from it and, at a
// point on it, its unit normal towards the ball.
struct Support {
    std::function<double(const gp_Pnt&)> off;
    std::function<gp_Vec(const gp_Pnt&)> normal;
};

Support Floor() {
    return {[](const gp_Pnt& p) { return std::fabs(p.Z()); }, [](const gp_Pnt&) { return gp_Vec(0, 0, 1); }};
}

// The cylinder of radius R about the line through `origin` along the unit
// `axis`, the ball outside it.
Support Cylinder(const gp_Pnt& origin, const gp_Vec& axis, double R) {
    const auto radial = [origin, axis](const gp_Pnt& p) {
        const gp_Vec q(origin, p);
        return q - axis * q.Dot(axis);
    };
    return {[radial, R](const gp_Pnt& p) { return std::fabs(radial(p).Magnitude() - R); },
            [radial](const gp_Pnt& p) { return radial(p).Normalized(); }};
}

// The plane through the x axis rising at `angle` degrees from the floor,
// the ball on the side of (0, sin a, -cos a).
Support Wall(double angle) {
    const double a = angle * M_PI / 180.0;
    const gp_Vec n(0, std::sin(a), -std::cos(a));
    return {[n](const gp_Pnt& p) { return std::fabs(gp_Vec(p.XYZ()).Dot(n)); }, [n](const gp_Pnt&) { return n; }};
}

// A support of B-spline faces measured by OpenCASCADE: the distance from
// their compound, the normal of the face the foot lies in (faces oriented
// with their normals towards the ball).
Support FacesOf(const std::vector<TopoDS_Face>& faces) {
    TopoDS_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const TopoDS_Face& f : faces) builder.Add(compound, f);
    auto toFaces = std::make_shared<fillet_figures::PointToShape>(compound);
    // Where the foot lies on a face's boundary the ball would not touch the
    // support there: no distance (-1).
    const auto off = [toFaces](const gp_Pnt& p) {
        if (!toFaces->Perform(p)) return -1.0;
        return toFaces->SupportType() == BRepExtrema_IsInFace ? toFaces->Value() : -1.0;
    };
    const auto normal = [toFaces](const gp_Pnt& p) {
        if (!toFaces->Perform(p) || toFaces->SupportType() != BRepExtrema_IsInFace) return gp_Vec(0, 0, 0);
        const TopoDS_Face face = TopoDS::Face(toFaces->Support());
        double u = 0.0, v = 0.0;
        toFaces->ParOnFace(u, v);
        gp_Pnt q;
        gp_Dir n;
        if (!fillet_figures::FaceNormal(BRepAdaptor_Surface(face), face, u, v, q, n)) return gp_Vec(0, 0, 0);
        return gp_Vec(n);
    };
    return {off, normal};
}

struct Member {
    std::string name;
    Holder first, second;
    Support s1, s2;
    int sign1 = 1, sign2 = 1;
    double r = 1.0;
    int continuity = 1;
    double tolerance = 0.01;
    bool global = false;  // the strips fitted together as one grid
    bool asTheFeature = false;  // set up as the fillet feature does, not as the host's dialog
    bool oneSurface = false;  // a closed ring fitted as one surface: built, its fillet one face
    // At tangent continuity, where the ball's fillet has a closed form: a
    // point's distance from it.
    std::function<double(const gp_Pnt&)> offBallsFillet;
};

// How far the result's contacts lie off the contact ball, where farthest.
struct ContactMiss {
    double miss = 0.0;
    gp_Pnt at;
    int points = 0;
};

ContactMiss ContactsOffTheBall(const TopoDS_Shape& shape, const Member& m) {
    ContactMiss out;
    const double rho = m.continuity > 1 ? 1.5 * m.r : m.r;
    const auto onEither = [&](const gp_Pnt& p) {
        const double a = m.s1.off(p), b = m.s2.off(p);
        return (a >= 0.0 && a < 1e-5) || (b >= 0.0 && b < 1e-5);
    };
    BRepMesh_IncrementalMesh mesh(shape, 0.05, false, 0.2);
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        const TopoDS_Face face = TopoDS::Face(f.Current());
        if (onEither(fillet_figures::PointInside(face))) continue;
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(e.Current());
            if (BRep_Tool::Degenerated(edge)) continue;
            const BRepAdaptor_Curve curve(edge);
            const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
            for (int side = 0; side < 2; ++side) {
                const Support& own = side == 0 ? m.s1 : m.s2;
                const Support& other = side == 0 ? m.s2 : m.s1;
                bool on = true;
                int onIt = 0;
                for (int i = 0; i <= 8; ++i) {
                    const double d = own.off(curve.Value(t0 + (t1 - t0) * i / 8.0));
                    if (d > std::max(1e-4, m.tolerance)) on = false;
                    if (d >= 0.0) ++onIt;
                }
                on = on && onIt > 4;
                if (!on) continue;
                for (int i = 0; i <= 400; ++i) {
                    const gp_Pnt p = curve.Value(t0 + (t1 - t0) * i / 400.0);
                    const gp_Vec n = own.normal(p);
                    if (!(n.Magnitude() > 0.5)) continue;
                    const double apart = other.off(p.Translated(n * rho));
                    if (apart < 0.0) continue;
                    const double miss = std::fabs(apart - rho);
                    ++out.points;
                    if (miss > out.miss) out.miss = miss, out.at = p;
                }
                break;
            }
        }
    }
    return out;
}

// The run as the host's dialog sets the operator up, at the feature's
// tolerances (0.01, half a degree) or the dialog's own (0.001, a tenth of a
// degree), the strips fitted one by one or together.
FeatureRun RunMember(const Member& m) {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    fillet_feature::Settings settings =
        fillet_feature::ConstantRadiusSettings(m.r, m.sign1, m.sign2, m.continuity, m.tolerance);
    if (!m.asTheFeature) fillet_feature::AsTheHostsDialog(settings);
    fillet_feature::Driver driver(settings);
    driver.withPick = false;
    FeatureRun run;
    run.op = HevKrRefPtr<HevKrTopFilletOperator310>(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    driver.SetUp(*run.op, m.first, m.second, Holder(), true);
    if (m.tolerance < 0.005 && !m.asTheFeature) {
        const double tenth = 0.1 * M_PI / 180.0;
        run.op->SetParameters(6, 0, m.tolerance, 0.1, 0, 1.0, tenth, tenth, 0, 0.1, 3, 2, 0, 0, false, 0, 0);
        run.op->SetTolerances(2.0, 0.5, 0.01, 1.0);
    }
    if (!m.asTheFeature) fillet_feature::AsTheHostsDialog(*run.op);
    run.op->globalFitting = m.global ? 1 : 0;
    run.ran = run.op->Run(run.trimmed);
    return run;
}

// Built, the contacts lie on the ball within the figure the run reports
// (plus a tenth of the tolerance for the trims' and the join's moves) and
// within the tolerance; refused, a cause is named and nothing is handed out.
// How far the fitted surfaces' own rails lie off the contact ball, where
// farthest: each face of the fillet alone (before the join) read along its
// surface's two parameter ends across the whole surface, 4,001 points each,
// the larger of the ball's miss and the point's distance from its support.
double SurfaceRailsOffTheBall(const TopoDS_Shape& shape, const Member& m, gp_Pnt& at) {
    const double rho = m.continuity > 1 ? 1.5 * m.r : m.r;
    double worst = 0.0;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        const TopoDS_Face face = TopoDS::Face(f.Current());
        const BRepAdaptor_Surface surface(face, false);
        const double u0 = surface.FirstUParameter(), u1 = surface.LastUParameter(), v0 = surface.FirstVParameter(),
                     v1 = surface.LastVParameter();
        for (const double v : {v0, v1}) {
            for (int side = 0; side < 2; ++side) {
                const Support& own = side == 0 ? m.s1 : m.s2;
                const Support& other = side == 0 ? m.s2 : m.s1;
                bool on = true;
                for (int i = 0; i <= 8 && on; ++i) {
                    const double d = own.off(surface.Value(u0 + (u1 - u0) * i / 8.0, v));
                    on = d >= 0.0 && d < 0.05;
                }
                if (!on) continue;
                for (int i = 0; i <= 4000; ++i) {
                    const gp_Pnt p = surface.Value(u0 + (u1 - u0) * i / 4000.0, v);
                    const double apart = other.off(p.Translated(own.normal(p) * rho));
                    if (apart < 0.0) continue;
                    const double miss = std::max(std::fabs(apart - rho), own.off(p));
                    if (miss > worst) worst = miss, at = p;
                }
            }
        }
    }
    return worst;
}

void ExpectContactsWithinTheReportedFigure(const Member& m) {
    SCOPED_TRACE(m.name);
    const FeatureRun run = RunMember(m);
    if (m.oneSurface) {
        EXPECT_TRUE(run.ran) << "refused: " << fillet_feature::ErrorsSaid();
    }
    if (!run.ran) {
        std::printf("%-96s refused: %s\n", m.name.c_str(), fillet_feature::ErrorsSaid().c_str());
        EXPECT_FALSE(fillet_feature::ErrorsSaid().empty()) << "refused without a cause";
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_FALSE(run.op->support1Trimmed);
        EXPECT_FALSE(run.op->support2Trimmed);
        return;
    }
    EXPECT_EQ(run.trimmed, 3);
    std::string why;
    const TopoDS_Shape shape = fillet_peer::ShapeOfBody(run.op->filletResult, why);
    ASSERT_FALSE(shape.IsNull()) << why;
    double d[8];
    int n[10];
    run.op->GetResultStatistics(d[0], d[1], d[2], d[3], d[4], d[5], n[0], n[1], n[2], n[3], d[6], d[7], n[4], n[5],
                                n[6], n[7], n[8], n[9]);
    const double reported = d[0];
    const ContactMiss c = ContactsOffTheBall(shape, m);
    std::printf("%-96s contacts off the ball %.6f at (%.3f, %.3f, %.3f), %d points, reported %.6f\n", m.name.c_str(),
                c.miss, c.at.X(), c.at.Y(), c.at.Z(), c.points, reported);
    EXPECT_GT(c.points, 400);
    EXPECT_LE(c.miss, m.tolerance) << "a contact off the ball at " << c.at.X() << ", " << c.at.Y() << ", " << c.at.Z();
    EXPECT_LE(c.miss, reported + 0.1 * m.tolerance)
        << "the run reported less than its contacts lie off the ball, at " << c.at.X() << ", " << c.at.Y() << ", "
        << c.at.Z();
    // The fit's own rails, before the trims and the join move the contacts.
    ASSERT_TRUE(run.op->resultCopy);
    const TopoDS_Shape fillet = fillet_peer::ShapeOfBody(run.op->resultCopy, why);
    ASSERT_FALSE(fillet.IsNull()) << why;
    if (m.oneSurface) {
        int faces = 0;
        for (TopExp_Explorer f(fillet, TopAbs_FACE); f.More(); f.Next()) ++faces;
        EXPECT_EQ(faces, 1) << "the ring was not fitted as one surface";
    }
    gp_Pnt railAt;
    const double rails = SurfaceRailsOffTheBall(fillet, m, railAt);
    EXPECT_LE(rails, reported + 0.05 * m.tolerance)
        << "the run reported less than its fitted rails lie off the ball, at " << railAt.X() << ", " << railAt.Y()
        << ", " << railAt.Z() << ": " << rails;
    if (m.offBallsFillet) {
        gp_Pnt where;
        const double widest = fillet_figures::FarthestOverFreeFaces(
            shape, 80,
            [&](const gp_Pnt& p) {
                const double a = m.s1.off(p), b = m.s2.off(p);
                return (a >= 0.0 && a < 1e-5) || (b >= 0.0 && b < 1e-5);
            },
            m.offBallsFillet, where);
        EXPECT_LE(widest, reported + 0.1 * m.tolerance)
            << "the run reported less than its fillet lies off the ball's, at " << where.X() << ", " << where.Y()
            << ", " << where.Z() << ": " << widest;
    }
}

std::string NameOf(const std::string& what, double r, int continuity, double tolerance, bool global) {
    char name[200];
    std::snprintf(name, sizeof name, "%s, r %g, c%d, at %g, %s", what.c_str(), r, continuity, tolerance,
                  global ? "fitted together" : "one by one");
    return name;
}

class FilletRailsBetweenSections : public UtilityTest::FreshFactoryTest {};


// The post of radius 12 standing in a holed floor, its wall and the hole
// in `faces` faces (a closed ring of that many strips).
Member PostMember(int faces, double r, int continuity, double tolerance, bool global, double R = 12.0) {
    namespace tb = OrvaneTestBreps;
    const tb::FilletPair pair = tb::PostInHoledFloor(faces, R);
    const tb::FilletTwins t = tb::BuildPair(pair);
    Member m;
    m.name = NameOf(pair.name, r, continuity, tolerance, global);
    m.first = Holder(UtilityTest::BrepBody(*t.first.brep));
    m.second = Holder(UtilityTest::BrepBody(*t.second.brep));
    m.sign1 = t.sign1, m.sign2 = t.sign2;
    m.s1 = Floor();
    m.s2 = Cylinder(gp_Pnt(0, 0, 0), gp_Vec(0, 0, 1), R);
    m.r = r, m.continuity = continuity, m.tolerance = tolerance, m.global = global;
    if (continuity == 1) {
        m.offBallsFillet = [r, R](const gp_Pnt& p) {
            return std::fabs(std::hypot(std::hypot(p.X(), p.Y()) - (R + r), p.Z() - r) - r);
        };
    }
    return m;
}

// The post of radius R standing on a whole floor (one face each, the post's
// seam at (R, 0)), as the host's demo model has them: the floor is cut
// along the ring's contact.
Member PostOnFloorMember(double R, double r, int continuity, double tolerance) {
    const fillet_pairs::Supports pair = fillet_pairs::PostOnFloor(R);
    Member m;
    char what[80];
    std::snprintf(what, sizeof what, "post %g on a whole floor", R);
    m.name = NameOf(what, r, continuity, tolerance, false);
    m.first = Holder(UtilityTest::SurfaceBody(pair.s1));
    m.second = Holder(UtilityTest::SurfaceBody(pair.s2));
    m.sign1 = pair.sign1, m.sign2 = pair.sign2;
    m.s1 = Floor();
    m.s2 = Cylinder(gp_Pnt(0, 0, 0), gp_Vec(0, 0, 1), R);
    m.r = r, m.continuity = continuity, m.tolerance = tolerance;
    if (continuity == 1) {
        m.offBallsFillet = [r, R](const gp_Pnt& p) {
            return std::fabs(std::hypot(std::hypot(p.X(), p.Y()) - (R + r), p.Z() - r) - r);
        };
    }
    return m;
}

// The floor and a wall at `angle` degrees over 100 along x, cut across the
// edge into `strips` faces (an open chain).
Member FoldMember(double angle, int strips, double r, int continuity, double tolerance, bool global) {
    namespace tb = OrvaneTestBreps;
    const tb::FilletPair pair = tb::Fold(angle, strips);
    const tb::FilletTwins t = tb::BuildPair(pair);
    Member m;
    m.name = NameOf(pair.name, r, continuity, tolerance, global);
    m.first = Holder(UtilityTest::BrepBody(*t.first.brep));
    m.second = Holder(UtilityTest::BrepBody(*t.second.brep));
    m.sign1 = t.sign1, m.sign2 = t.sign2;
    m.s1 = Floor();
    m.s2 = Wall(angle);
    m.r = r, m.continuity = continuity, m.tolerance = tolerance, m.global = global;
    if (continuity == 1) {
        const auto centre = pair.centreDistance;
        m.offBallsFillet = [centre, r](const gp_Pnt& p) { return std::fabs(centre({p.X(), p.Y(), p.Z()}, r) - r); };
    }
    return m;
}

// Two bicubic patches on an S-shaped edge, measured by OpenCASCADE.
Member BicubicMember(double r, int continuity, double tolerance, bool global) {
    namespace tb = OrvaneTestBreps;
    const tb::FilletPair pair = tb::BicubicOnSEdge();
    const tb::FilletTwins t = tb::BuildPair(pair);
    Member m;
    m.name = NameOf(pair.name, r, continuity, tolerance, global);
    m.first = Holder(UtilityTest::BrepBody(*t.first.brep));
    m.second = Holder(UtilityTest::BrepBody(*t.second.brep));
    m.sign1 = t.sign1, m.sign2 = t.sign2;
    m.s1 = FacesOf(t.firstFaces);
    m.s2 = FacesOf(t.secondFaces);
    m.r = r, m.continuity = continuity, m.tolerance = tolerance, m.global = global;
    return m;
}

// A main pipe of radius `main` about the x axis over x in [-30, 30] (one
// closed face, its seam turned `mainSeam` degrees from the top line, or two
// halves joined along the top and bottom lines) and a branch of radius
// `branch` about the line through (0, offset, 0) leaning from z towards +x
// by `tilt` degrees, its seam turned `branchSeam` from its first direction;
// normals outwards.
struct Pipes {
    double main, branch, offset, tilt, mainSeam;
    bool halves;
    double branchSeam;
};

Member PipesMember(const Pipes& c, double r, int continuity, double tolerance, bool global, bool asTheFeature) {
    Member m;
    const double a = c.mainSeam * M_PI / 180.0;
    HevKrRefPtr<KrxNurbsDiPar> main =
        fillet_pairs::WholeCylinder(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, -std::sin(a), std::cos(a)),
                                    Krx3DVector(0, -std::cos(a), -std::sin(a)), c.main, -30.0, 30.0);
    KrxNurbsDiPar* firstHalf = nullptr;
    if (c.halves && main->Split(0.5, true, 0, &firstHalf) && firstHalf != nullptr) {
        m.first = fillet_pairs::JoinedFaces({HevKrRefPtr<KrxNurbsDiPar>::Adopt(firstHalf), main});
    } else {
        m.first = Holder(UtilityTest::SurfaceBody(main));
    }
    const Krx3DVector axis = tilted_branch_axes::Axis(c.tilt, false), f1 = tilted_branch_axes::First(c.tilt, false),
                      f2 = tilted_branch_axes::Second(c.tilt, false);
    const double b = c.branchSeam * M_PI / 180.0;
    m.second = Holder(UtilityTest::SurfaceBody(
        fillet_pairs::WholeCylinder(Krx3DPoint(0, c.offset, 0), axis, f1 * std::cos(b) + f2 * std::sin(b),
                                    f2 * std::cos(b) - f1 * std::sin(b), c.branch, 0.0, 30.0)));
    m.sign1 = SideOf(m.first, Krx3DPoint(-20, 0, c.main), Krx3DVector(0, 0, 1));
    m.sign2 = SideOf(m.second, Krx3DPoint(0, c.offset, 0) + axis * 20.0 + f2 * c.branch, f2);
    m.s1 = Cylinder(gp_Pnt(0, 0, 0), gp_Vec(1, 0, 0), c.main);
    m.s2 = Cylinder(gp_Pnt(0, c.offset, 0), gp_Vec(axis[0], axis[1], axis[2]), c.branch);
    char what[200];
    std::snprintf(what, sizeof what, "main %g%s seam %g, branch %g off %g tilted %g seam %g, %s", c.main,
                  c.halves ? " in halves" : "", c.mainSeam, c.branch, c.offset, c.tilt, c.branchSeam,
                  asTheFeature ? "as the feature" : "as the host's dialog");
    m.name = NameOf(what, r, continuity, tolerance, global);
    m.r = r, m.continuity = continuity, m.tolerance = tolerance, m.global = global;
    m.asTheFeature = asTheFeature;
    if (continuity == 1) {
        const tilted_branch_axes::Ring ring{c.main, c.branch, c.offset, c.tilt, r, false};
        auto centre = std::make_shared<tilted_branch_axes::CentrePath>(ring);
        auto path = std::make_shared<std::vector<double>>(3 * 1440);
        for (int i = 0; i < 1440; ++i) centre->At(2.0 * M_PI * i / 1440, &(*path)[size_t(3 * i)]);
        m.offBallsFillet = [centre, path, r](const gp_Pnt& p) {
            const double q[3] = {p.X(), p.Y(), p.Z()};
            return std::fabs(tilted_branch_axes::DistanceFromCentrePath(*centre, *path, q) - r);
        };
    }
    return m;
}

}  // namespace

// Branches tilted and off the main pipe's axis, the ring round the foot
// with its strips fitted together (the global fit: one grid, cut back at
// the junctions), or strip by strip where the main pipe is in halves,
// tangent and curvature-continuous, at the feature's tolerance and the
// dialog's. The fit's rails ran off the traced contact between its
// sections, and the figure read at the sections was below what the
// result's contacts lay off the ball: fitted together, the main pipe 6.8
// with the branch 3.46 at -1.8 tilted 29.16, seam 270, r 2.84 (0.00418
// off with 0.00166 reported); 7 / 4 at -1.5 tilted 28, seam 270, r 2.4 at
// a thousandth (0.00018 with 0.00001), c2 as the feature sets it up
// (0.00741 with 0.00259); 6.8 / 3.46 seam 0, c2 (0.00412 with 0.00269);
// 6.3 / 5.11 at 1 tilted 24.8, the main pipe in halves, at a thousandth
// (0.00029 with 0.00008). Strips fitted together were not read, and the
// pairs of sections beside those moved onto the pipes' knot lines were
// left out of the reading everywhere. Each member's contacts, its fitted
// rails and (tangent) its whole fillet lie on the ball within its
// reported figure, or it is refused saying why with nothing handed out.
TEST_F(FilletRailsBetweenSections, TiltedBranchRingsLieOnTheBallWithinTheirReportedFigure) {
    const struct {
        Pipes pipes;
        double r;
        int continuity;
        double tolerance;
        bool global, asTheFeature;
    } members[] = {
        {{6.8, 3.46, -1.8, 29.16, 180, false, 270}, 2.84, 1, 0.01, true, true},
        {{6.8, 3.46, -1.8, 29.16, 180, false, 270}, 2.84, 1, 0.01, true, false},
        {{7, 4, -1.5, 28, 180, false, 270}, 2.4, 1, 0.001, true, false},
        {{6.8, 3.46, -1.8, 29.16, 180, false, 270}, 2.84, 1, 0.001, true, false},
        {{6.3, 5.11, 1, 24.8, 0, true, 0}, 2.67, 1, 0.001, true, false},
        {{7, 4, -1.5, 28, 180, false, 270}, 2.4, 2, 0.01, true, true},
        {{7, 4, -1.5, 28, 180, false, 270}, 2.4, 2, 0.01, true, false},
        {{6.8, 3.46, -1.8, 29.16, 180, false, 0}, 2.84, 2, 0.01, true, false},
        {{6.8, 3.46, -1.8, 29.16, 180, false, 270}, 2.84, 2, 0.01, true, false},
        {{6, 3, -1, 25, 180, false, 270}, 2.5, 2, 0.01, true, false},
        // Beside them: halves joined through the foot, fitted together or
        // strip by strip, other seams.
        {{6.8, 3.46, -1.8, 29.16, 0, true, 0}, 2.84, 2, 0.01, true, true},
        {{6, 3, -1, 25, 0, true, 270}, 2.5, 2, 0.001, true, false},
        {{6.3, 5.11, 1, 24.8, 0, true, 270}, 2.67, 1, 0.01, false, false},
        {{7, 4, -1.5, 28, 0, true, 270}, 2.4, 2, 0.01, false, true},
        {{6.8, 3.46, -1.8, 29.16, 0, true, 0}, 2.84, 2, 0.01, false, false},
    };
    for (const auto& e : members) {
        ExpectContactsWithinTheReportedFigure(
            PipesMember(e.pipes, e.r, e.continuity, e.tolerance, e.global, e.asTheFeature));
    }
}

// Rings round a post in a holed floor in 1, 4 and 16 faces, open chains on
// folds of 1 and 4 strips, a bicubic pair on an S-shaped edge and crossing
// pipes touching at a point (main 10, branch 9.5 at y 0.5, the main seam
// through the ring or away: the figure read 8 % under the fit's deviation
// near the pinch once), strip by strip and fitted together, at both
// continuities and both tolerances, as the host's dialog sets them up:
// each result's contacts, fitted rails and (tangent, in closed form) whole
// fillet lie on the ball within its reported figure. None of these missed
// on the code before (the largest excess, a ring of 16 faces fitted
// together at curvature continuity at a thousandth, 0.000496 off with
// 0.000453 reported, lies in the join's move): a guard.
TEST_F(FilletRailsBetweenSections, PostsFoldsBicubicsAndTouchingPipesLieOnTheBallWithinTheirReportedFigure) {
    for (const bool global : {false, true}) {
        for (const int c : {1, 2}) {
            for (const double tolerance : {0.01, 0.001}) {
                for (const int faces : {1, 4, 16}) {
                    ExpectContactsWithinTheReportedFigure(PostMember(faces, faces == 4 ? 1.0 : 4.0, c, tolerance, global));
                }
                ExpectContactsWithinTheReportedFigure(PostMember(1, 5.0, c, tolerance, global, 20.0));
                ExpectContactsWithinTheReportedFigure(FoldMember(c == 1 ? 60.0 : 90.0, 4, 6.0, c, tolerance, global));
                ExpectContactsWithinTheReportedFigure(BicubicMember(c == 1 ? 3.0 : 1.0, c, tolerance, global));
                for (const double seam : {90.0, 180.0}) {
                    ExpectContactsWithinTheReportedFigure(
                        PipesMember({10.0, 9.5, 0.5, 0.0, seam, false, 0.0}, 1.0, c, tolerance, global, false));
                }
            }
        }
    }
}

// Closed rings fitted strip by strip as one surface (the ring one segment,
// neither support split across it): crossing pipes on a main pipe of one
// face with its seam below the ring or turned, branches tilted and off the
// main pipe's axis, and posts on a whole floor, at both continuities and
// both tolerances, as the host's dialog sets them up. Such a ring was read
// at its sections only: round the main pipe 6.8 with the branch 3.46 at
// -1.8 tilted 29.16, r 2.84 at the feature's tolerance, its contacts lay
// 0.00418 off the ball with 0.00166 reported, and at a thousandth c2 0.00089
// with 0.00023. Sections moved onto the pipes' knot lines, their two ends
// slid along the contacts by their own amounts, left the pairs beside them
// unread where the rails lay furthest (the crossing pipes at a thousandth,
// 0.00088 off with 0.00075 reported). Each ring is built as one surface;
// its contacts, its fitted rails and (tangent) its whole fillet lie on the
// ball within its reported figure and the tolerance.
TEST_F(FilletRailsBetweenSections, RingsFittedAsOneSurfaceLieOnTheBallWithinTheirReportedFigure) {
    const struct {
        Pipes pipes;
        double r;
        int continuity;
        double tolerance;
    } pipes[] = {
        // The crossing pipes, the main pipe's seam below the ring.
        {{10, 9, 0.5, 0, 180, false, 0}, 2, 1, 0.01},
        {{10, 9, 0.5, 0, 180, false, 0}, 2, 1, 0.001},
        {{10, 9, 0.5, 0, 180, false, 0}, 2, 2, 0.001},
        {{10, 9, 0.5, 0, 180, false, 90}, 1.5, 2, 0.01},
        {{10, 8, 1, 0, 150, false, 90}, 1.5, 1, 0.001},
        {{10, 6, -2, 0, 200, false, 45}, 3, 2, 0.01},
        // Tilted branches.
        {{6.8, 3.46, -1.8, 29.16, 180, false, 270}, 2.84, 1, 0.01},
        {{6.8, 3.46, -1.8, 29.16, 180, false, 270}, 2.84, 2, 0.001},
        {{7, 4, -1.5, 28, 180, false, 90}, 2.4, 1, 0.001},
        {{6, 3, -1, 25, 160, false, 0}, 2.5, 2, 0.01},
        {{8, 5, 0.7, 15, 200, false, 180}, 2, 1, 0.01},
        {{6.3, 5.11, 1, 24.8, 180, false, 0}, 2.67, 1, 0.001},
    };
    for (const auto& e : pipes) {
        Member m = PipesMember(e.pipes, e.r, e.continuity, e.tolerance, false, false);
        m.oneSurface = true;
        ExpectContactsWithinTheReportedFigure(m);
    }
    const struct {
        double R, r;
        int continuity;
        double tolerance;
    } posts[] = {
        {20, 5, 2, 0.001}, {20, 5, 1, 0.01}, {15, 3, 2, 0.01}, {30, 8, 1, 0.001}, {12, 4, 2, 0.001},
    };
    for (const auto& e : posts) {
        Member m = PostOnFloorMember(e.R, e.r, e.continuity, e.tolerance);
        m.oneSurface = true;
        ExpectContactsWithinTheReportedFigure(m);
    }
}

}  // namespace rails_between_sections
