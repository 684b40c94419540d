// Fillets whose supports must each be trimmed along the contact: a plane
// reaching past both ends of a crowned bicubic hood (the contact on the
// plane stops where the hood ends and is run on to the plane's boundary),
// and a cylinder lying on a plane (the supports tangent along a line, two
// fillets, one each side: the plane keeps both outer pieces, the cylinder
// its top). Run as the fillet feature sets the operator up, measured on the
// result converted to OpenCASCADE against closed forms and a quadrature of
// the region beyond the contact computed here from the rolling ball. A run
// that answers true has trimmed both supports; one that cannot answers
// false, says which, and hands out nothing.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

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
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/fillet/tests/FilletWholeOrRefused.h"
#include "topology/HevKrTopBody.h"

namespace {

using Holder = HevKrTopFilletOperator::ObjectHolder;
using fillet_figures::AreaWhere;
using fillet_figures::Figures;
using fillet_figures::FiguresOf;
using fillet_feature::FeatureRun;
using fillet_feature::RunAsTheFeature;
using fillet_feature::SideOf;

struct JoinedFiguresBefore {
    Figures first, second;
};

HevKrRefPtr<KrxNurbsDiPar> WholeHood() {
    return fillet_pairs::BicubicPatch([](double u, double v) {
        return Krx3DPoint(100 * u, 60 * v, 8 * std::sin(M_PI * u) * (1 - 0.3 * v) + 3 * v * v);
    });
}

// The plane y = 45 + slope z over x in [-over, 100 + over], z in [z0, z1],
// as a face of its own (u along x, v up the slope).
struct WholeSlopedPlane {
    double slope = 0.176, z0 = -20.0, z1 = 30.0, over = 0.0;
    double Stretch() const { return std::hypot(1.0, slope); }
    HevKrRefPtr<KrxNurbsDiPar> Surface() const {
        const double o[3] = {-over, 45.0 + slope * z0, z0}, du[3] = {1, 0, 0},
                     dv[3] = {0, slope / Stretch(), 1 / Stretch()};
        return fillet_test::MakePlane(o, du, dv, 0, 100 + 2 * over, 0, (z1 - z0) * Stretch());
    }
    double DistanceTo(const gp_Pnt& p) const { return std::fabs(p.Y() - 45.0 - slope * p.Z()) / Stretch(); }
};

// The plane's area beyond the contact of the ball of radius r rolling on the
// hood (up) and in front of the plane (towards the hood), computed apart
// from the run: at each x the height z of the plane's contact point, where
// the ball's centre (that point moved r along the plane's normal) lies r
// above the hood (its foot found by OpenCASCADE's projection, bisection in
// z); the contact ends where the foot reaches the hood's ends u = 0 and 1
// and runs on straight to the plane's ends. The area is the plane's stretch
// times the integral of z1 - z over x (trapezoids, 0.02 apart).
struct WholeContact {
    std::vector<double> xs, zs, us;  // x, the contact's height, the hood foot's u (0 to 1)
};

WholeContact WholeContactOnPlane(const Handle(Geom_Surface) & hood, const WholeSlopedPlane& plane, double r,
                                 double from, double to, double h) {
    const gp_Vec n = gp_Vec(0, -1, plane.slope) / plane.Stretch();
    double u0, u1, v0, v1;
    hood->Bounds(u0, u1, v0, v1);
    GeomAPI_ProjectPointOnSurf projection;
    projection.Init(hood, u0, u1, v0, v1);
    // How far the centre of the ball touching the plane at height z lies
    // above the hood, less r; NaN where it has no foot on the hood.
    auto above = [&](double x, double z, double& u) {
        const gp_Pnt c = gp_Pnt(x, 45.0 + plane.slope * z, z).Translated(n * r);
        projection.Perform(c);
        if (!projection.IsDone() || projection.NbPoints() == 0) return std::nan("");
        double v;
        projection.LowerDistanceParameters(u, v);
        gp_Pnt foot;
        gp_Vec du, dv;
        hood->D1(u, v, foot, du, dv);
        return gp_Vec(foot, c).Dot(du.Crossed(dv).Normalized()) - r;
    };
    WholeContact contact;
    double guess = -1.0;  // the last contact's height: the next one starts there
    for (double x = from; x <= to + 1e-9; x += h) {
        double u = 0.0, za = 0.0, zb = 0.0, fa = 0.0, fb = 0.0;
        if (guess >= 0.0) {
            za = guess - 0.05;
            zb = guess + 0.05;
            fa = above(x, za, u);
            fb = above(x, zb, u);
        }
        if (guess < 0.0 || !std::isfinite(fa) || !std::isfinite(fb)) {
            // Bisection in z over [0, z1].
            double lo = 0.0, hi = plane.z1;
            if (!(above(x, hi, u) > 0.0)) continue;
            bool found = true;
            for (int k = 0; k < 20 && found; ++k) {
                const double mid = 0.5 * (lo + hi);
                const double f = above(x, mid, u);
                found = std::isfinite(f);
                (f > 0.0 ? hi : lo) = mid;
            }
            if (!found) continue;
            za = lo;
            zb = hi;
            fa = above(x, za, u);
            fb = above(x, zb, u);
        }
        // Secant steps.
        for (int k = 0; k < 8 && std::isfinite(fa) && std::isfinite(fb) && fb != fa && std::fabs(fb) > 1e-11; ++k) {
            const double zc = zb - fb * (zb - za) / (fb - fa);
            za = zb;
            fa = fb;
            zb = zc;
            fb = above(x, zb, u);
        }
        if (!std::isfinite(fb) || std::fabs(fb) > 1e-9 || !(u > u0 + 1e-9 && u < u1 - 1e-9)) {
            guess = -1.0;
            continue;
        }
        guess = zb;
        contact.xs.push_back(x);
        contact.zs.push_back(zb);
        contact.us.push_back((u - u0) / (u1 - u0));
    }
    return contact;
}

// The plane's area beyond the contact of the ball of radius r rolling on the
// hood (up) and in front of the plane (towards the hood), computed apart
// from the run: at each x the height z of the plane's contact point, where
// the ball's centre (that point moved r along the plane's normal) lies r
// above the hood (its foot by OpenCASCADE's projection; bisection, then
// secant steps in z); the contact ends where the foot reaches the hood's
// ends u = 0 and 1 and runs on straight to the plane's ends. The area is the
// plane's stretch times the integral of z1 - z over x (trapezoids).
double WholeAreaBeyondContact(const WholeContact& contact, const WholeSlopedPlane& plane, double h) {
    const auto& xs = contact.xs;
    const auto& zs = contact.zs;
    if (xs.size() < 10) return -1.0;
    auto heightAt = [&](double x) {
        if (x >= xs.front() && x <= xs.back()) {
            const size_t k = std::min(xs.size() - 2, static_cast<size_t>((x - xs.front()) / h));
            return zs[k] + (zs[k + 1] - zs[k]) * (x - xs[k]) / (xs[k + 1] - xs[k]);
        }
        // Past the last contact point (where the foot reaches the hood's
        // end), straight on along the contact's slope there.
        const bool start = x < xs.front();
        const size_t a = start ? 0 : xs.size() - 1, b = start ? 1 : xs.size() - 2;
        const double slope = (zs[b] - zs[a]) / (xs[b] - xs[a]);
        return zs[a] + slope * (x - xs[a]);
    };
    double area = 0.0;
    const int steps = static_cast<int>(std::lround((100.0 + 2 * plane.over) / h));
    for (int k = 0; k < steps; ++k) {
        const double x0 = -plane.over + k * h, x1 = x0 + h;
        area += 0.5 * h * ((plane.z1 - heightAt(x0)) + (plane.z1 - heightAt(x1)));
    }
    return area * plane.Stretch();
}

class FilletWholeTrim : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

}  // namespace

// The plane y = 45 + 0.176 z standing on the crowned hood, reaching past
// both of its ends by 0 to 10, r = 4, circular sections: one valid shell of
// the hood, the fillet and the plane, the plane keeping what lies beyond the
// contact run on to its ends (against the quadrature within 0.1 %), the
// hood as with no overhang.
TEST_F(FilletWholeTrim, APlaneReachingPastTheHoodIsCutAlongTheContactRunOnToItsEnds) {
    double hoodArea = -1.0;
    WholeContact contact;
    for (double over : {10.0, 0.0, 1.0, 3.0, 5.0}) {
        SCOPED_TRACE(testing::Message() << "overhang " << over);
        WholeSlopedPlane sloped;
        sloped.over = over;
        const HevKrRefPtr<KrxNurbsDiPar> hood = WholeHood();
        const Holder first(UtilityTest::SurfaceBody(hood)), second(UtilityTest::SurfaceBody(sloped.Surface()));
        std::string why;
        TopoDS_Face hoodFace;
        for (TopExp_Explorer it(fillet_peer::ShapeOfBody(first, why), TopAbs_FACE); it.More(); it.Next()) {
            hoodFace = TopoDS::Face(it.Current());
        }
        ASSERT_FALSE(hoodFace.IsNull()) << why;
        // The contact does not depend on how far the plane reaches: found
        // once over the widest plane.
        if (contact.xs.empty()) contact = WholeContactOnPlane(BRep_Tool::Surface(hoodFace), sloped, 4.0, -10, 110, 0.05);
        const double beyond = WholeAreaBeyondContact(contact, sloped, 0.05);
        const FeatureRun run = RunAsTheFeature(
            first, second, 1, SideOf(second, Krx3DPoint(50, 45, 0), Krx3DVector(0, -1, 0)), 4.0, 1);
        const fillet_figures::Figures f = FiguresOf(run.op->filletResult);
        // Faces told by all their mesh nodes: the fillet's own point inside
        // it may lie within 0.02 of a support beside its contact.
        const double planeHas =
            fillet_figures::AreaWhereAllNodes(f, [&](const gp_Pnt& p) { return sloped.DistanceTo(p) < 0.02; });
        const double hoodHas = fillet_figures::AreaWhereAllNodes(f, [&](const gp_Pnt& p) {
            GeomAPI_ProjectPointOnSurf projection(p, BRep_Tool::Surface(hoodFace));
            return projection.NbPoints() > 0 && projection.LowerDistance() < 0.02;
        });
        std::printf("overhang %4.1f: run %d, trimmed %d, %zu faces, %d shell(s), valid %d; plane %.3f (beyond the "
                    "contact %.3f), hood %.3f, free %.3f\n",
                    over, int(run.ran), run.trimmed, f.areas.size(), f.shells, int(f.valid), planeHas, beyond, hoodHas,
                    f.freeBoundary);
        ASSERT_TRUE(run.ran);
        EXPECT_EQ(run.trimmed, 3);
        EXPECT_TRUE(f.valid);
        EXPECT_EQ(f.shells, 1);
        EXPECT_EQ(f.areas.size(), 3u);
        ASSERT_GT(beyond, 0.0);
        EXPECT_NEAR(planeHas, beyond, 0.001 * beyond);
        // The hood's cut does not depend on how far the plane reaches past
        // it (flush, the fillet ends where the plane's contact leaves it).
        if (over == 0.0) continue;
        if (hoodArea < 0.0) hoodArea = hoodHas;
        EXPECT_NEAR(hoodHas, hoodArea, 0.001 * hoodArea);
    }
}

// The same plane and hood as the host's dialog sets the run up, its ends cut
// at the supports' limits, tangent to them: past the hood's ends the fillet
// runs on over the plane's overhang, each end a curve across it from the
// end of its contact on the hood (on the hood's end) to the end of its
// contact on the plane (on the plane's end), leaving each support along its
// limit. Overhangs 0 to 10, r = 4, circular sections. The faces are told by
// where all their mesh nodes lie (within 0.02 of the plane in closed form, of
// the hood by OpenCASCADE's projection). The plane keeps what lies beyond
// the contact (the quadrature, within 0.1 %), the hood what the plain run
// leaves it (within 0.1 %); every mesh node of the fillet lies the radius
// from the ball's centre path (the quadrature's contacts moved the radius
// off the plane) within the tolerance, but where the path has no points,
// past the hood's ends; every free edge lies on a support's limit or is
// one of the two end curves.
TEST_F(FilletWholeTrim, APlaneReachingPastTheHoodAsTheHostsDialogSetsTheRunUpEndsTheFilletFromLimitToLimit) {
    const double r = 4.0, tolerance = 0.01, angleTolerance = 0.5 * M_PI / 180.0;
    WholeContact contact;
    for (double over : {10.0, 0.0, 1.0, 3.0, 5.0}) {
        SCOPED_TRACE(testing::Message() << "overhang " << over);
        WholeSlopedPlane sloped;
        sloped.over = over;
        const HevKrRefPtr<KrxNurbsDiPar> hood = WholeHood();
        const Holder first(UtilityTest::SurfaceBody(hood)), second(UtilityTest::SurfaceBody(sloped.Surface()));
        std::string why;
        TopoDS_Face hoodFace;
        for (TopExp_Explorer it(fillet_peer::ShapeOfBody(first, why), TopAbs_FACE); it.More(); it.Next()) {
            hoodFace = TopoDS::Face(it.Current());
        }
        ASSERT_FALSE(hoodFace.IsNull()) << why;
        const Handle(Geom_Surface) hoodSurface = BRep_Tool::Surface(hoodFace);
        double hu0, hu1, hv0, hv1;
        hoodSurface->Bounds(hu0, hu1, hv0, hv1);
        if (contact.xs.empty()) contact = WholeContactOnPlane(hoodSurface, sloped, r, -10, 110, 0.05);
        const double beyond = WholeAreaBeyondContact(contact, sloped, 0.05);
        const int planeSign = SideOf(second, Krx3DPoint(50, 45, 0), Krx3DVector(0, -1, 0));
        const FeatureRun plain = RunAsTheFeature(first, second, 1, planeSign, r, 1);
        const FeatureRun run = fillet_feature::RunAsTheHostsDialog(first, second, 1, planeSign, r, 1, false);
        const fillet_figures::Figures f = FiguresOf(run.op->filletResult), g = FiguresOf(plain.op->filletResult);
        ASSERT_TRUE(fillet_feature::OneWholeShell(run, f)) << fillet_feature::ErrorsSaid();
        ASSERT_TRUE(plain.ran);
        GeomAPI_ProjectPointOnSurf projection;
        projection.Init(hoodSurface, hu0, hu1, hv0, hv1);
        const auto onPlane = [&](const gp_Pnt& p) { return sloped.DistanceTo(p) < 0.02; };
        const auto onHood = [&](const gp_Pnt& p) {
            projection.Perform(p);
            return projection.NbPoints() > 0 && projection.LowerDistance() < 0.02;
        };
        // Faces by their mesh nodes; the rest are the fillet's.
        std::vector<TopoDS_Face> fillets;
        const double planeHas = fillet_figures::AreaWhereAllNodes(f, onPlane),
                     hoodHas = fillet_figures::AreaWhereAllNodes(f, onHood);
        const double hoodPlain = fillet_figures::AreaWhereAllNodes(g, onHood);
        fillet_figures::AreaWhereAllNodes(f, [&](const gp_Pnt& p) { return onPlane(p) || onHood(p); }, &fillets);
        EXPECT_FALSE(fillets.empty());
        // The ball at every node of the fillet: its distance from the path
        // of the ball's centre (the plane's contact moved the radius along
        // the plane's normal, as the quadrature found it, a polyline 0.05
        // apart along x) less the radius. Past the hood's ends the path
        // has no points: nodes whose nearest centre is the path's end are
        // counted apart.
        const gp_Vec towards = gp_Vec(0, -1, sloped.slope) / sloped.Stretch();
        std::vector<gp_Pnt> centres;
        for (size_t k = 0; k < contact.xs.size(); ++k) {
            centres.push_back(gp_Pnt(contact.xs[k], 45.0 + sloped.slope * contact.zs[k], contact.zs[k]).Translated(towards * r));
        }
        ASSERT_GT(centres.size(), 100u);
        double offBall = 0.0;
        gp_Pnt offAt;
        int pastHood = 0, nodes = 0;
        for (const TopoDS_Face& face : fillets) {
            TopLoc_Location location;
            const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(face, location);
            ASSERT_FALSE(t.IsNull());
            for (int n = 1; n <= t->NbNodes(); ++n) {
                const gp_Pnt p = t->Node(n).Transformed(location.Transformation());
                ++nodes;
                double nearest = 1e300;
                bool atEnd = false;
                for (size_t k = 0; k + 1 < centres.size(); ++k) {
                    const gp_Vec along(centres[k], centres[k + 1]);
                    const double share = gp_Vec(centres[k], p).Dot(along) / along.SquareMagnitude();
                    const gp_Pnt foot = centres[k].Translated(along * std::clamp(share, 0.0, 1.0));
                    const double d = p.Distance(foot);
                    if (d < nearest) {
                        nearest = d;
                        atEnd = (k == 0 && share < 0.0) || (k + 2 == centres.size() && share > 1.0);
                    }
                }
                if (atEnd) {
                    ++pastHood;
                    continue;
                }
                if (std::fabs(nearest - r) > offBall) offBall = std::fabs(nearest - r), offAt = p;
            }
        }
        std::printf("overhang %4.1f: run %d, trimmed %d, %zu faces; plane %.3f (beyond the contact %.3f), hood %.3f (plain "
                    "run %.3f), off the ball %.5f at (%.2f, %.2f, %.2f) (%d of %d nodes past the hood's ends), free %.3f\n",
                    over, int(run.ran), run.trimmed, f.areas.size(), planeHas, beyond, hoodHas, hoodPlain, offBall,
                    offAt.X(), offAt.Y(), offAt.Z(), pastHood, nodes, f.freeBoundary);
        EXPECT_EQ(f.areas.size(), 3u);
        EXPECT_NEAR(planeHas, beyond, 0.001 * beyond);
        EXPECT_NEAR(hoodHas, hoodPlain, 0.001 * hoodPlain);
        EXPECT_LT(offBall, tolerance);
        // Free edges.
        const auto onLimits = [&](const gp_Pnt& p) {
            if (onPlane(p) && (std::fabs(p.X() + over) < 1e-6 || std::fabs(p.X() - 100.0 - over) < 1e-6 ||
                               std::fabs(p.Z() - sloped.z1) < 1e-6)) {
                return true;
            }
            return onHood(p) && (std::fabs(p.X()) < 1e-6 || std::fabs(p.X() - 100.0) < 1e-6 || std::fabs(p.Y()) < 1e-6);
        };
        const auto endCurve = [&](gp_Pnt& p, gp_Vec& dp, gp_Pnt& q, gp_Vec& dq) {
            if (sloped.DistanceTo(p) < sloped.DistanceTo(q)) std::swap(p, q), std::swap(dp, dq);
            // p on the hood's end, q on the plane's.
            const bool low = p.X() < 50.0;
            EXPECT_LT(std::fabs(p.X() - (low ? 0.0 : 100.0)), tolerance) << "G at " << p.X() << ", " << p.Y();
            projection.Perform(p);
            ASSERT_GT(projection.NbPoints(), 0);
            EXPECT_LT(projection.LowerDistance(), tolerance);
            double u = 0.0, v = 0.0;
            projection.LowerDistanceParameters(u, v);
            gp_Pnt foot;
            gp_Vec du, dv;
            hoodSurface->D1(u, v, foot, du, dv);
            EXPECT_LT(std::fabs(q.X() - (low ? -over : 100.0 + over)), tolerance) << "H at " << q.X();
            EXPECT_LT(sloped.DistanceTo(q), tolerance);
            const gp_Vec planeEnd(0.0, sloped.slope, 1.0);
            const auto lineAngle = [](const gp_Vec& x, const gp_Vec& y) {
                const double angle = x.Angle(y);
                return std::min(angle, M_PI - angle);
            };
            EXPECT_LT(lineAngle(dp, dv), angleTolerance) << "the end curve leaves the hood across its end";
            EXPECT_LT(lineAngle(dq, planeEnd), angleTolerance) << "the end curve leaves the plane across its end";
        };
        const int endCurves = fillet_figures::ForEachEndCurve(f.shape, onLimits, endCurve);
        EXPECT_EQ(endCurves, 2);
    }
}

// A cylinder of radius R lying on the plane z = 0 over [-30, 30]^2 (axis
// along x at height R, x in [-30, 30], normal out), fillets of radius r on
// both sides at once, circular sections, the cylinder's seam turned
// anywhere round its axis (on the contact line with the plane too). The
// ball's centre runs at height r, R + r from
// the axis: the contacts on the plane lie at y = +-2 sqrt(R r), on the
// cylinder at the angle phi = atan2(2 sqrt(R r), R - r) from its bottom
// line. The plane keeps both outer pieces, 60 (60 - 4 sqrt(R r)), the
// cylinder 60 R (2 pi - 2 phi), each fillet 60 r (pi - phi), and every free
// edge lies on x = +-30 or y = +-30: 4 (30 - 2 sqrt(R r)) + 120 + 2 R
// (2 pi - 2 phi) + 4 r (pi - phi) of them.
TEST_F(FilletWholeTrim, ACylinderLyingOnAPlaneLeavesThePlaneBothOuterPieces) {
    const double c30 = std::cos(M_PI / 6), s30 = 0.5;
    struct Case {
        double R, r;
        Krx3DVector seam, towards;  // the seam's direction from the axis, and on round
    } cases[] = {{10, 2, Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)},
                 {10, 2, Krx3DVector(0, -1, 0), Krx3DVector(0, 0, -1)},
                 {10, 2, Krx3DVector(0, c30, s30), Krx3DVector(0, -s30, c30)},
                 {10, 2, Krx3DVector(0, 0, -1), Krx3DVector(0, 1, 0)},
                 {10, 1, Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)},
                 {8, 3, Krx3DVector(0, -1, 0), Krx3DVector(0, 0, -1)},
                 {6, 2, Krx3DVector(0, -c30, -s30), Krx3DVector(0, s30, -c30)},
                 // The seam straight up puts the cylinder's parameter middle
                 // on its line of contact with the plane, where the plane's
                 // middle lies too.
                 {10, 2, Krx3DVector(0, 0, 1), Krx3DVector(0, -1, 0)},
                 {10, 2, Krx3DVector(0, 0, 1), Krx3DVector(0, 1, 0)},
                 {6, 2, Krx3DVector(0, 0, 1), Krx3DVector(0, 1, 0)},
                 {10, 3, Krx3DVector(0, 0, 1), Krx3DVector(0, -1, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "R " << c.R << ", r " << c.r << ", seam towards (" << c.seam[1] << ", "
                                        << c.seam[2] << ")");
        const double o[3] = {-30, -30, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
        const Holder plane(UtilityTest::SurfaceBody(fillet_test::MakePlane(o, du, dv, 0, 60, 0, 60)));
        const Holder cylinder(UtilityTest::SurfaceBody(fillet_pairs::WholeCylinder(
            Krx3DPoint(-30, 0, c.R), Krx3DVector(1, 0, 0), c.seam, c.towards, c.R, 0, 60)));
        const JoinedFiguresBefore before{FiguresOf(plane), FiguresOf(cylinder)};
        const FeatureRun run = RunAsTheFeature(
            plane, cylinder, SideOf(plane, Krx3DPoint(0, 20, 0), Krx3DVector(0, 0, 1)),
            SideOf(cylinder, Krx3DPoint(0, c.R, c.R), Krx3DVector(0, 1, 0)), c.r, 1);
        const fillet_figures::Figures f = FiguresOf(run.op->filletResult);
        const double reach = 2.0 * std::sqrt(c.R * c.r), phi = std::atan2(reach, c.R - c.r);
        const double planeHas = AreaWhere(f, [](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6; });
        const double cylinderHas = AreaWhere(f, [&](const gp_Pnt& p) {
            return std::fabs(std::hypot(p.Y(), p.Z() - c.R) - c.R) < 0.02;
        });
        const double filletsHave = AreaWhere(f, [&](const gp_Pnt& p) {
            return std::fabs(p.Z()) > 1e-6 && std::fabs(std::hypot(p.Y(), p.Z() - c.R) - c.R) >= 0.02;
        });
        const double freeBoundary = 4.0 * (30.0 - reach) + 120.0 + 2.0 * c.R * (2.0 * M_PI - 2.0 * phi) +
                                    4.0 * c.r * (M_PI - phi);
        std::printf("R %4.1f, r %3.1f, seam (%2.0f, %2.0f): run %d, trimmed %d, %zu faces, %d shell(s); plane %.3f / "
                    "%.3f, cylinder %.3f / %.3f, fillets %.3f / %.3f, free %.3f / %.3f\n",
                    c.R, c.r, c.seam[1], c.seam[2], int(run.ran), run.trimmed, f.areas.size(), f.shells, planeHas,
                    60.0 * (60.0 - 2.0 * reach), cylinderHas, 60.0 * c.R * (2.0 * M_PI - 2.0 * phi), filletsHave,
                    2.0 * 60.0 * c.r * (M_PI - phi), f.freeBoundary, freeBoundary);
        if (!run.ran) {
            // No whole result: nothing is handed out, the reason is said,
            // the supports are as they were.
            EXPECT_EQ(run.trimmed, 0);
            EXPECT_FALSE(run.op->filletResult);
            EXPECT_FALSE(run.op->support1Trimmed);
            EXPECT_FALSE(run.op->support2Trimmed);
            EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetLastMessage(HevKrMessageError).Get() != nullptr, true);
            EXPECT_EQ(FiguresOf(plane).areas, before.first.areas);
            EXPECT_EQ(FiguresOf(cylinder).areas, before.second.areas);
            ADD_FAILURE() << "the fillet is not built";
            continue;
        }
        // A run that answers true has trimmed both supports.
        EXPECT_EQ(run.trimmed, 3);
        EXPECT_TRUE(f.valid);
        EXPECT_EQ(f.shells, 1);
        // Each contact lies within the fit's tolerance (0.01) of the true
        // one: a support's area within 2 x 60 x 0.01, the free boundary
        // within 0.01 at each of the contacts' eight ends.
        EXPECT_NEAR(planeHas, 60.0 * (60.0 - 2.0 * reach), 1.2);
        EXPECT_NEAR(cylinderHas, 60.0 * c.R * (2.0 * M_PI - 2.0 * phi), 1.2);
        EXPECT_NEAR(filletsHave, 2.0 * 60.0 * c.r * (M_PI - phi), 2.4);
        EXPECT_NEAR(f.freeBoundary, freeBoundary, 0.08);
        for (const gp_Pnt& m : f.freeMiddles) {
            EXPECT_TRUE(std::fabs(std::fabs(m.X()) - 30.0) < 1e-3 || std::fabs(std::fabs(m.Y()) - 30.0) < 1e-3)
                << "free edge at " << m.X() << " " << m.Y() << " " << m.Z();
        }
    }
}

// Two planes crossing through each other's middles (an X seen along the
// line they share): each middle lies on the other plane, as where a
// cylinder touches a plane, yet they are no coinciding faces. The fillet of
// radius r in the wedge of angle theta between the floor's +x half and the
// wall's upper half is the round of angle pi - theta about the line at
// r / tan(theta / 2) from the crossing, 60 long: 60 r (pi - theta).
TEST_F(FilletWholeTrim, PlanesCrossingThroughTheirMiddlesGetTheFilletInTheirWedge) {
    for (const double degrees : {60.0, 90.0, 120.0}) {
        for (const double r : {2.0, 5.0}) {
            SCOPED_TRACE(testing::Message() << "wedge " << degrees << " degrees, r " << r);
            const double theta = degrees * M_PI / 180.0;
            const double d[3] = {std::cos(theta), 0, std::sin(theta)}, y[3] = {0, 1, 0}, x[3] = {1, 0, 0};
            const double floorOrigin[3] = {-30, -30, 0}, wallOrigin[3] = {-30 * d[0], -30, -30 * d[2]};
            const Holder floor(UtilityTest::SurfaceBody(fillet_test::MakePlane(floorOrigin, x, y, 0, 60, 0, 60)));
            const Holder wall(UtilityTest::SurfaceBody(fillet_test::MakePlane(wallOrigin, d, y, 0, 60, 0, 60)));
            const Krx3DVector into(std::sin(theta), 0, -std::cos(theta));
            const FeatureRun run =
                RunAsTheFeature(floor, wall, SideOf(floor, Krx3DPoint(15, 0, 0), Krx3DVector(0, 0, 1)),
                                SideOf(wall, Krx3DPoint(15 * d[0], 0, 15 * d[2]), into), r, 1);
            ASSERT_TRUE(run.ran) << "no fillet between the crossing planes";
            const fillet_figures::Figures f = FiguresOf(run.op->filletResult);
            // The round's axis: at r from both planes, inside the wedge.
            const double along = r / std::tan(theta / 2.0);
            const gp_Pnt axis(along, 0, r);
            const double roundHas = AreaWhere(f, [&](const gp_Pnt& p) {
                return std::fabs(std::hypot(p.X() - axis.X(), p.Z() - axis.Z()) - r) < 0.02 && std::fabs(p.Z()) > 1e-6 &&
                       std::fabs(p.X() * d[2] - p.Z() * d[0]) > 1e-6;
            });
            EXPECT_NEAR(roundHas, 60.0 * r * (M_PI - theta), 0.002 * 60.0 * r * (M_PI - theta));
        }
    }
}

// A run that answers false says why, whatever stopped it, and hands out
// nothing: supports far apart (the cylinder lifted 100 off the plane), a
// support missing.
TEST_F(FilletWholeTrim, ARunThatAnswersFalseSaysWhy) {
    const double o[3] = {-30, -30, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    const Holder plane(UtilityTest::SurfaceBody(fillet_test::MakePlane(o, du, dv, 0, 60, 0, 60)));
    const Holder lifted(UtilityTest::SurfaceBody(fillet_pairs::WholeCylinder(
        Krx3DPoint(-30, 0, 110), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1), 10, 0, 60)));
    struct Case {
        const char* name;
        Holder second;
        const char* message;
    } cases[] = {{"supports apart", lifted, "FilletNoBallBetweenSupports"},
                 {"no second support", Holder(), "FilletSupportMissing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(2.0, 1, 1, 1, 0.01));
        driver.withPick = false;
        HevKrRefPtr<HevKrTopFilletOperator310> op(
            dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
        driver.SetUp(*op, plane, c.second, Holder(), true);
        int trimmed = -1;
        EXPECT_FALSE(op->Run(trimmed));
        EXPECT_EQ(trimmed, 0);
        EXPECT_FALSE(op->filletResult);
        EXPECT_FALSE(op->support1Trimmed);
        EXPECT_FALSE(op->support2Trimmed);
        const HevKrRefPtr<HevKrErrorMessage> last = HevKrErrorMsgHandler::Instance()->GetLastMessage(HevKrMessageError);
        ASSERT_TRUE(last);
        EXPECT_STREQ(last->GetId(), c.message);
    }
}

// A cylinder of radius 10 lying on the plane (axis along x at z = 10), the
// dialog keeping the piece of the fillet nearest the pick: one strip alone
// bounds no region of the cylinder (its contact is one open line from end to
// end of the closed face), so the run builds both strips, whichever side is
// picked and wherever the seam lies. The ball's centre runs 2 above the
// plane at 12 from the axis: the plane's contacts at y = +-sqrt(80), each
// strip's section alpha = acos(-8 / 12); the plane keeps its two outer
// pieces 60 (60 - 2 sqrt(80)), the cylinder the band over its top
// 2 pi 10 60 - 2 (pi - alpha) 10 60, each strip 60 2 alpha; every free edge
// lies on the plane's border or the ends x = +-30.
TEST_F(FilletWholeTrim, BothSidesOfACylinderLyingOnAPlaneAreBuiltWhereTheDialogKeepsOne) {
    const double alpha = std::acos(-8.0 / 12.0), c = std::sqrt(80.0);
    const double planeArea = 60.0 * (60.0 - 2.0 * c);
    const double cylinderArea = 2.0 * M_PI * 10.0 * 60.0 - 2.0 * (M_PI - alpha) * 10.0 * 60.0;
    const double filletArea = 2.0 * 60.0 * 2.0 * alpha;
    for (double side : {1.0, -1.0}) {
        for (const Krx3DVector& seam : {Krx3DVector(0, 1, 0), Krx3DVector(0, -1, 0)}) {
            SCOPED_TRACE(testing::Message() << "side " << side << ", seam " << seam[1]);
            const double o[3] = {-30, -30, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
            const Holder plane(UtilityTest::SurfaceBody(fillet_test::MakePlane(o, du, dv, 0, 60, 0, 60)));
            const Holder cylinder(UtilityTest::SurfaceBody(fillet_pairs::WholeCylinder(
                Krx3DPoint(-30, 0, 10), Krx3DVector(1, 0, 0), seam, Krx3DVector(0, 0, seam[1]), 10, 0, 60)));
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            fillet_feature::Settings settings = fillet_feature::ConstantRadiusSettings(
                2.0, SideOf(plane, Krx3DPoint(0, 20, 0), Krx3DVector(0, 0, 1)),
                SideOf(cylinder, Krx3DPoint(0, 10, 10), Krx3DVector(0, 1, 0)), 1, 0.01);
            settings.domainIndicator = 1;
            fillet_feature::Driver driver(settings);
            driver.pick = Krx3DPoint(0, 20 * side, 0);
            HevKrRefPtr<HevKrTopFilletOperator310> op(
                dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
            driver.SetUp(*op, plane, cylinder, Holder(), true);
            int trimmed = -1;
            const bool ran = op->Run(trimmed);
            ASSERT_TRUE(ran);
            EXPECT_EQ(trimmed, 3);
            EXPECT_EQ(op->resultDomains, 2);
            const Figures f = FiguresOf(op->filletResult);
            ASSERT_TRUE(f.converted);
            EXPECT_TRUE(f.valid);
            EXPECT_EQ(f.shells, 1);
            const auto onPlane = [](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6; };
            const auto onCylinder = [](const gp_Pnt& p) {
                return std::fabs(std::hypot(p.Y(), p.Z() - 10.0) - 10.0) < 1e-5;
            };
            EXPECT_NEAR(AreaWhere(f, onPlane), planeArea, 1e-3 * planeArea);
            EXPECT_NEAR(AreaWhere(f, onCylinder), cylinderArea, 1e-3 * cylinderArea);
            EXPECT_NEAR(AreaWhere(f, [&](const gp_Pnt& p) { return !onPlane(p) && !onCylinder(p); }), filletArea,
                        2e-3 * filletArea);
            for (const gp_Pnt& p : f.freeMiddles) {
                EXPECT_TRUE(std::fabs(std::fabs(p.X()) - 30.0) < 1e-4 || std::fabs(std::fabs(p.Y()) - 30.0) < 1e-4)
                    << p.X() << ", " << p.Y() << ", " << p.Z();
            }
        }
    }
}
