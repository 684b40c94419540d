// The curvature figure of a curvature-continuous fillet against an
// independent dense scan: the normal curvature across each contact on both
// sides, from the second fundamental form of OpenCASCADE's evaluation of the
// result and of the supports (or their closed form), 401 points a contact
// edge, normals oriented alike. Where a curvature lies above the figure's
// floor the figure is the relative difference; where both lie below it the
// absolute difference (1/length) is kept apart. Supports: a post on a floor
// (both curvatures across zero), a cylinder lying across a half plane (the
// cylinder's across curvature 1/R, the plane's zero), the crowned hood and
// its side (the side ruled across the contact).
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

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
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "topology/HevKrTopBody.h"

namespace {

using Holder = HevKrTopFilletOperator::ObjectHolder;

// The normal curvature of a surface at (u, v) in the 3-D tangent direction
// w, from its first and second fundamental forms; the normal is Su x Sv
// (turned for a reversed face).
double FloorCurvatureAcross(const BRepAdaptor_Surface& s, bool reversed, double u, double v, const gp_Vec& w,
                            gp_Dir& normal) {
    BRepLProp_SLProps p(s, u, v, 2, 1e-12);
    const gp_Vec su = p.D1U(), sv = p.D1V();
    gp_Vec n = su.Crossed(sv);
    n.Normalize();
    if (reversed) n.Reverse();
    normal = gp_Dir(n);
    const double E = su.Dot(su), F = su.Dot(sv), G = sv.Dot(sv);
    const double det = E * G - F * F;
    const double a = (G * w.Dot(su) - F * w.Dot(sv)) / det, b = (E * w.Dot(sv) - F * w.Dot(su)) / det;
    const double L = n.Dot(p.D2U()), M = n.Dot(p.DUV()), N = n.Dot(p.D2V());
    return (L * a * a + 2 * M * a * b + N * b * b) / (E * a * a + 2 * F * a * b + G * b * b);
}

// A support for the scan: its distance from a point, and its curvature
// across in a direction at the point's foot, with its normal there.
struct FloorSupport {
    std::function<double(const gp_Pnt&)> distance;
    std::function<double(const gp_Pnt&, const gp_Vec&, gp_Dir&)> curvature;
};

FloorSupport FloorPlane(double z) {
    return {[z](const gp_Pnt& p) { return std::fabs(p.Z() - z); },
            [](const gp_Pnt&, const gp_Vec&, gp_Dir& n) {
                n = gp_Dir(0, 0, 1);
                return 0.0;
            }};
}

// A cylinder of radius R about the line through c along the unit a, normal
// out: the curvature in the unit tangent w is -(w . e)^2 / R, e the
// direction round the axis.
FloorSupport FloorCylinder(const gp_Pnt& c, const gp_Dir& a, double R) {
    auto radial = [c, a](const gp_Pnt& p) {
        gp_Vec d(c, p);
        return d - gp_Vec(a) * d.Dot(gp_Vec(a));
    };
    return {[radial, R](const gp_Pnt& p) { return std::fabs(radial(p).Magnitude() - R); },
            [radial, a, R](const gp_Pnt& p, const gp_Vec& w, gp_Dir& n) {
                n = gp_Dir(radial(p));
                const gp_Vec e = gp_Vec(a).Crossed(gp_Vec(n));
                const double we = w.Normalized().Dot(e);
                return -we * we / R;
            }};
}

// A free-form support: OpenCASCADE's face of it, the foot by projection.
FloorSupport FloorFreeForm(const Holder& support) {
    std::string why;
    const TopoDS_Shape shape = fillet_peer::ShapeOfBody(support, why);
    TopoDS_Face face;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) face = TopoDS::Face(it.Current());
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    auto foot = [surface](const gp_Pnt& p, double& u, double& v) {
        GeomAPI_ProjectPointOnSurf projection(p, surface);
        if (projection.NbPoints() == 0) return 1e9;
        projection.LowerDistanceParameters(u, v);
        return projection.LowerDistance();
    };
    return {[foot](const gp_Pnt& p) {
                double u, v;
                return foot(p, u, v);
            },
            [foot, face](const gp_Pnt& p, const gp_Vec& w, gp_Dir& n) {
                double u, v;
                foot(p, u, v);
                return FloorCurvatureAcross(BRepAdaptor_Surface(face), face.Orientation() == TopAbs_REVERSED, u, v,
                                            w, n);
            }};
}

struct FloorScan {
    double relative = -1.0;  // the largest relative difference above the floor
    double absolute = -1.0;  // the largest absolute one where both lie below it
    int points = 0;
};

// Every edge of the fillet faces that lies on a support (its middle within
// 0.02), 401 points each.
FloorScan FloorScanContacts(const Holder& fillet, const std::vector<FloorSupport>& supports, double floor) {
    FloorScan scan;
    std::string why;
    const TopoDS_Shape shape = fillet_peer::ShapeOfBody(fillet, why);
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        const TopoDS_Face face = TopoDS::Face(f.Current());
        const BRepAdaptor_Surface surface(face);
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(e.Current());
            if (BRep_Tool::Degenerated(edge)) continue;
            const BRepAdaptor_Curve curve(edge);
            const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
            const gp_Pnt middle = curve.Value(0.5 * (t0 + t1));
            const FloorSupport* on = nullptr;
            for (const FloorSupport& s : supports) {
                if (s.distance(middle) < 0.02) on = &s;
            }
            if (on == nullptr) continue;
            double f0, f1;
            const Handle(Geom2d_Curve) uv = BRep_Tool::CurveOnSurface(edge, face, f0, f1);
            if (uv.IsNull()) continue;
            for (int i = 0; i <= 400; ++i) {
                const double t = t0 + (t1 - t0) * i / 400.0;
                gp_Pnt p;
                gp_Vec tangent;
                curve.D1(t, p, tangent);
                if (on->distance(p) > 0.02 || tangent.Magnitude() < 1e-12) continue;
                const gp_Pnt2d q = uv->Value(f0 + (f1 - f0) * (t - t0) / (t1 - t0));
                gp_Dir n1, n2;
                BRepLProp_SLProps probe(surface, q.X(), q.Y(), 1, 1e-12);
                if (!probe.IsNormalDefined()) continue;
                const gp_Vec across = gp_Vec(probe.Normal()).Crossed(tangent).Normalized();
                const double k1 = FloorCurvatureAcross(surface, face.Orientation() == TopAbs_REVERSED, q.X(), q.Y(),
                                                       across, n1);
                double k2 = on->curvature(p, across, n2);
                if (gp_Vec(n1).Dot(gp_Vec(n2)) < 0.0) k2 = -k2;
                ++scan.points;
                const double larger = std::max(std::fabs(k1), std::fabs(k2)), jump = std::fabs(k1 - k2);
                // Curvatures both below the floor are compared absolutely;
                // a difference within the null value is none.
                if (larger > floor) {
                    if (jump > 1e-6) scan.relative = std::max(scan.relative, jump / larger);
                } else {
                    scan.absolute = std::max(scan.absolute, jump);
                }
            }
        }
    }
    return scan;
}

class FilletCurvatureFloor : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

}  // namespace

TEST_F(FilletCurvatureFloor, TheFigureIsRelativeOnlyAboveTheFloorAndMatchesADenseScan) {
    struct Case {
        const char* name;
        Holder first, second;
        int sign1, sign2;
        double radius, partSize;
        std::vector<FloorSupport> supports;
    };
    std::vector<Case> cases;
    {
        const fillet_pairs::Supports post = fillet_pairs::PostOnFloor(8.0, 30.0, 30.0);
        const Holder floor(UtilityTest::SurfaceBody(post.s1)), cylinder(UtilityTest::SurfaceBody(post.s2));
        cases.push_back({"post on a floor", floor, cylinder, post.sign1, post.sign2, 2.0, 60.0 * std::sqrt(2.0),
                         {FloorPlane(0.0), FloorCylinder(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), 8.0)}});
    }
    {
        const double o[3] = {-30, 0, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
        const Holder plane(UtilityTest::SurfaceBody(fillet_test::MakePlane(o, du, dv, 0, 60, 0, 30)));
        const Holder cylinder(UtilityTest::SurfaceBody(fillet_pairs::WholeCylinder(
            Krx3DPoint(-30, 0, 5), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1), Krx3DVector(0, -1, 0), 10, 0, 60)));
        cases.push_back({"cylinder across a half plane", plane, cylinder,
                         fillet_feature::SideOf(plane, Krx3DPoint(0, 20, 0), Krx3DVector(0, 0, 1)),
                         fillet_feature::SideOf(cylinder, Krx3DPoint(0, 10, 5), Krx3DVector(0, 1, 0)), 2.0, 67.1,
                         {FloorPlane(0.0), FloorCylinder(gp_Pnt(0, 0, 5), gp_Dir(1, 0, 0), 10.0)}});
    }
    {
        const Holder hood(UtilityTest::SurfaceBody(fillet_pairs::BicubicPatch([](double u, double v) {
            return Krx3DPoint(100 * u, 60 * v, 8 * std::sin(M_PI * u) * (1 - 0.3 * v) + 3 * v * v);
        })));
        const Holder side(UtilityTest::SurfaceBody(fillet_pairs::BicubicPatch([](double u, double v) {
            return Krx3DPoint(100 * (1 - u), 50 + 6 * std::sin(M_PI * u) + 12 * v, 20 - 40 * v);
        })));
        cases.push_back({"hood and side", hood, side, 1, 1, 4.0, 117.0, {FloorFreeForm(hood), FloorFreeForm(side)}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(c.radius, c.sign1, c.sign2, 2, 0.01));
        driver.withPick = false;
        HevKrRefPtr<HevKrTopFilletOperator310> op(
            dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
        driver.SetUp(*op, c.first, c.second, Holder(), true);
        // The fillet alone: its curvature, not the supports' trims, is judged.
        op->SetTrimOptions(0, 0, 0);
        int trimmed = -1;
        ASSERT_TRUE(op->Run(trimmed));
        double deviation = 0, angle = 0, curvature = 0, internal = 0, minimumRadius = 0, chord = 0, base1 = 0,
               base2 = 0;
        int faces = 0, segments = 0, points = 0, polygons = 0, g = 0, h = 0, violations = 0, patches = 0, twists = 0,
            domains = 0;
        op->GetResultStatistics(deviation, angle, curvature, internal, minimumRadius, chord, faces, segments, points,
                                polygons, base1, base2, g, h, violations, patches, twists, domains);
        // The floor: a radius far larger than the part (between ten and a
        // thousand times its size), never below the null value.
        const double floor = op->curvatureFloor;
        EXPECT_GE(floor, 1e-6);
        EXPECT_GE(1.0 / floor, 10.0 * c.partSize);
        EXPECT_LE(1.0 / floor, 1000.0 * c.partSize);
        const FloorScan scan = FloorScanContacts(op->filletResult, c.supports, floor);
        std::printf("%s: floor %.3g 1/mm (radius %.0f m); figure %.3f %% (scan %.3f %%), below the floor %.3g 1/mm "
                    "(scan %.3g), %d points\n",
                    c.name, floor, 1e-3 / floor, curvature, 100.0 * scan.relative, op->resultCurvatureDifference,
                    scan.absolute, scan.points);
        ASSERT_GT(scan.points, 400);
        // The figure is the scan's largest, found where it is largest (the
        // operator refines its peaks, the scan does not: a little above).
        const double expected = 100.0 * std::max(scan.relative, 0.0);
        EXPECT_GE(curvature, expected - 0.05 - 0.05 * expected);
        EXPECT_LE(curvature, expected + 0.1 + 0.2 * expected);
        // Curvature-continuous within a fraction of a percent where the
        // curvature shows; no share of flat curvatures rules the figure.
        EXPECT_LT(curvature, 1.0);
        if (scan.absolute >= 0.0) {
            EXPECT_LE(op->resultCurvatureDifference, 1.5 * scan.absolute + 1e-6);
            EXPECT_GE(op->resultCurvatureDifference, 0.5 * scan.absolute - 1e-6);
        }
    }
}
