// The three edges of a box corner rounded in two runs at tangent continuity,
// the upright edge between the sides x = a and y = b at ru, then the top
// z = c against that result at rt, with the radii equal or nearly so: at
// equal radii the top's ball stands on the upright fillet's axis while it
// turns round the corner, and its patch is the ball's own octant closing
// over a pole on the top. Measured on the OpenCASCADE twin of the result:
// one valid shell, the planar faces and the free boundary against their
// closed forms (at equal radii the whole area too: the quarter cylinders and
// the sphere's octant), and every edge two faces share, densely up to its
// ends, within the position tolerance and the normal tolerance; the run's
// own figures for the angles between its faces and against its supports are
// the largest the dense measure finds, and within the normal tolerance.
#include <gtest/gtest.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "kernel/fillets/tests/FilletTestSupports.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "topology/HevKrTopBody.h"

namespace {

using Holder = HevKrTopFilletOperator::ObjectHolder;

class FilletStandingBallCorner : public UtilityTest::FreshFactoryTest {};

struct SeamMeasure {
    double gap = 0.0;    // largest distance between the faces' points
    double angle = 0.0;  // largest normal angle, radians
    gp_Pnt where;        // where the angle is largest
    // Over the edges between a face of the fillet and a face of its supports
    // alone: the largest normal angle and where.
    double supportAngle = 0.0;
    gp_Pnt supportWhere;
};

// Every edge two faces of the shape share, at 201 points from end to end:
// the point of each face's curve on it and the face normals there.
SeamMeasure MeasureSeams(const TopoDS_Shape& shape,
                         const std::function<bool(const TopoDS_Face&)>& isSupport = nullptr) {
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, owners);
    SeamMeasure m;
    for (int i = 1; i <= owners.Extent(); ++i) {
        if (owners(i).Extent() != 2) continue;
        const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(i));
        if (BRep_Tool::Degenerated(edge)) continue;
        const TopoDS_Face a = TopoDS::Face(owners(i).First()), b = TopoDS::Face(owners(i).Last());
        double fa, la, fb, lb;
        const Handle(Geom2d_Curve) ca = BRep_Tool::CurveOnSurface(edge, a, fa, la);
        const Handle(Geom2d_Curve) cb = BRep_Tool::CurveOnSurface(edge, b, fb, lb);
        if (ca.IsNull() || cb.IsNull()) continue;
        const BRepAdaptor_Surface sa(a), sb(b);
        const bool filletToSupport = isSupport && isSupport(a) != isSupport(b);
        for (int k = 0; k <= 200; ++k) {
            const gp_Pnt2d pa = ca->Value(fa + (la - fa) * k / 200.0), pb = cb->Value(fb + (lb - fb) * k / 200.0);
            gp_Pnt p, q;
            gp_Dir na, nb;
            const bool normals = fillet_figures::FaceNormal(sa, a, pa.X(), pa.Y(), p, na) &&
                                 fillet_figures::FaceNormal(sb, b, pb.X(), pb.Y(), q, nb);
            if (!normals) {
                p = sa.Value(pa.X(), pa.Y());
                q = sb.Value(pb.X(), pb.Y());
            }
            m.gap = std::max(m.gap, p.Distance(q));
            if (!normals) continue;
            const double angle = std::acos(std::min(1.0, std::fabs(na.Dot(nb))));
            if (angle > m.angle) m.angle = angle, m.where = p;
            if (filletToSupport && angle > m.supportAngle) m.supportAngle = angle, m.supportWhere = p;
        }
    }
    return m;
}

TEST_F(FilletStandingBallCorner, EqualAndNearlyEqualRadiiMeetAcrossEverySeamWithinTheTolerances) {
    struct Case {
        double a, b, c, ru, rt;
    };
    const Case cases[] = {{40, 40, 40, 2, 2},   {40, 40, 40, 3, 3},   {40, 40, 40, 4, 4},
                          {40, 40, 40, 5, 5},   {40, 40, 40, 6, 6},   {40, 40, 40, 8, 8},
                          {15, 15, 15, 6, 6},   {60, 45, 35, 5, 5},   {30, 50, 25, 8, 8},
                          {40, 40, 40, 6, 5.9}, {40, 40, 40, 6, 6.1}, {25, 35, 30, 6, 5.9},
                          {25, 35, 30, 6, 6.1}};
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
    const double pi = 3.14159265358979323846;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                        << ", top " << k.rt);
        const double topOrigin[3] = {0, 0, k.c}, yOrigin[3] = {0, k.b, 0}, xOrigin[3] = {k.a, 0, 0};
        const Holder top(UtilityTest::SurfaceBody(fillet_test::MakePlane(topOrigin, ux, uy, 0, k.a, 0, k.b)));
        const Holder sideY(UtilityTest::SurfaceBody(fillet_test::MakePlane(yOrigin, uz, ux, 0, k.c, 0, k.a)));
        const Holder sideX(UtilityTest::SurfaceBody(fillet_test::MakePlane(xOrigin, uy, uz, 0, k.b, 0, k.c)));
        using fillet_feature::SideOf;
        const fillet_feature::FeatureRun upright = fillet_feature::RunAsTheFeature(
            sideX, sideY, SideOf(sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0)),
            SideOf(sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0)), k.ru, 1);
        ASSERT_TRUE(upright.ran);
        ASSERT_EQ(upright.trimmed, 3);
        const Holder sides = upright.op->filletResult;
        const fillet_feature::FeatureRun run = fillet_feature::RunAsTheFeature(
            top, sides, SideOf(top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1)),
            SideOf(sides, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0)), k.rt, 1);
        const fillet_figures::Figures f = fillet_figures::FiguresOf(run.op->filletResult);
        ASSERT_TRUE(fillet_feature::OneWholeShell(run, f));

        // The planar faces and the free boundary (on x = 0, y = 0, z = 0).
        const double d = std::max(0.0, k.ru - k.rt);
        const double topArea = (k.a - k.rt) * (k.b - k.rt) - d * d * (1.0 - pi / 4.0);
        const double xArea = (k.b - k.ru) * (k.c - k.rt), yArea = (k.a - k.ru) * (k.c - k.rt);
        const double freeBoundary = (k.b - k.rt) + (k.c - k.rt) + (k.a - k.rt) + (k.c - k.rt) + pi * k.rt +
                                    (k.a - k.ru) + (k.b - k.ru) + pi * k.ru / 2.0;
        const auto onTop = [&](const gp_Pnt& p) { return std::fabs(p.Z() - k.c) < 1e-6; };
        const auto onX = [&](const gp_Pnt& p) { return std::fabs(p.X() - k.a) < 1e-6; };
        const auto onY = [&](const gp_Pnt& p) { return std::fabs(p.Y() - k.b) < 1e-6; };
        EXPECT_NEAR(fillet_figures::AreaWhere(f, onTop), topArea, 1e-3 * topArea);
        EXPECT_NEAR(fillet_figures::AreaWhere(f, onX), xArea, 1e-3 * xArea);
        EXPECT_NEAR(fillet_figures::AreaWhere(f, onY), yArea, 1e-3 * yArea);
        EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3 * freeBoundary);
        for (const gp_Pnt& m : f.freeMiddles) {
            EXPECT_TRUE(std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3)
                << "a free edge at " << m.X() << " " << m.Y() << " " << m.Z();
        }
        double total = 0.0;
        for (const double area : f.areas) total += area;
        if (k.ru == k.rt) {
            // Quarter cylinders along the top's two edges and the upright
            // edge, the ball's octant at the corner.
            const double r = k.rt;
            const double rounds = pi * r / 2.0 * ((k.a - r) + (k.b - r) + (k.c - r)) + pi * r * r / 2.0;
            const double whole = topArea + xArea + yArea + rounds;
            EXPECT_NEAR(total, whole, 1e-3 * whole);
        }

        // Every seam, up to its ends.
        // The supports: the three planes and the upright quarter cylinder
        // about x = a - ru, y = b - ru.
        const auto isSupport = [&](const TopoDS_Face& face) {
            const gp_Pnt p = fillet_figures::PointInside(face);
            const double axis = std::hypot(p.X() - (k.a - k.ru), p.Y() - (k.b - k.ru));
            return onTop(p) || onX(p) || onY(p) ||
                   (std::fabs(axis - k.ru) < 1e-6 && p.X() > k.a - k.ru - 1e-9 && p.Y() > k.b - k.ru - 1e-9);
        };
        const SeamMeasure seams = MeasureSeams(f.shape, isSupport);
        std::printf("box %g x %g x %g, upright %g, top %g: %zu faces; seams gap %.5f, angle %.4f deg at %.3f %.3f "
                    "%.3f; the run's figure between its faces %.4f deg; against the supports %.4f deg dense, %.4f "
                    "deg the run's\n",
                    k.a, k.b, k.c, k.ru, k.rt, f.areas.size(), seams.gap, seams.angle * 180.0 / pi, seams.where.X(),
                    seams.where.Y(), seams.where.Z(), run.op->resultInternalNormalDeviation * 180.0 / pi,
                    seams.supportAngle * 180.0 / pi, run.op->resultAngleDeviation * 180.0 / pi);
        EXPECT_LE(seams.gap, 0.01);
        EXPECT_LE(seams.angle, kHevKrFilletHalfDegree);
        EXPECT_LE(run.op->resultInternalNormalDeviation, kHevKrFilletHalfDegree);
        EXPECT_LE(run.op->resultAngleDeviation, kHevKrFilletHalfDegree);
        // The run's figure against the supports is the dense one: not that of
        // a fit the sphere replaced (0.46 deg at 6/6 against 0.05 deg), nor
        // much below it. The run measures along the rails; where a face's
        // trim leaves its rail at a vertex of four faces (r 3 / 3 at the
        // corner of the upright fillet's top) the dense measure finds up to
        // 0.025 deg there that the rails do not reach.
        const double degree = pi / 180.0;
        EXPECT_LE(run.op->resultAngleDeviation, seams.supportAngle + 0.01 * degree);
        EXPECT_GE(run.op->resultAngleDeviation, seams.supportAngle - kHevKrFilletHalfDegree / 20.0);
    }
}

}  // namespace
