// How far the fitted fillet turns away from its supports, as the run reports
// it (the angle deviation of its statistics), against a brute-force maximum:
// two crossing pipes, a main pipe of radius 10 about the x axis and a branch
// of radius 8 standing on it, its axis 2 beside the main axis, so that the
// fillet round the branch runs out nearly flat where the branch's side comes
// close to the main pipe's. The fit meets its sections' normals, but between
// them the surface turns further; the largest angle must be found wherever
// it lies. The supports are cylinders: the normal at a point's closest point
// is the direction from the axis to the point, in closed form.
//
// Then the measure itself on surfaces of known form lying on the plane
// z = 0, against an independent dense measure on their OpenCASCADE twins:
// a circular section tangent to the plane along its rail, the same section
// tilted about its rail (the rail leaves the plane's normal by the tilt),
// and a sphere's octant standing on the plane on its pole, its rail
// collapsed to that point: exactly, with the rounding a fit leaves in the
// pole's control points, and tilted about the pole. The dense measure takes
// the twin's normals just inside the rail (v a thousandth and two
// thousandths of the span in) at 401 points of u and extrapolates them to
// the rail: the normal a designer sees there, whether the rail collapses
// or not. And the box's three-edge corner at equal radii, whose corner
// patch closes over a pole on the top, without a false deviation.
#include <gtest/gtest.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/fillet/tests/FilletWholeOrRefused.h"
#include "framework/HevKrConfig.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

// A cylinder of the radius about the axis (origin, along); `first` and
// `second` span its circle.
struct TangencyAxis {
    Krx3DPoint origin;
    Krx3DVector along, first, second;  // unit, right-handed
    double radius;
};

// The whole cylinder about the axis over [h0, h1] along it, its seam in
// the direction `first`; its normal points away from the axis.
HevKrRefPtr<KrxNurbsDiPar> TangencyPipe(const TangencyAxis& a, double h0, double h1) {
    return fillet_pairs::WholeCylinder(a.origin, a.along, a.first, a.second, a.radius, h0, h1);
}

// The cylinder's normal line at the closest point of p, and p's distance
// from the cylinder.
Krx3DVector TangencyNormal(const TangencyAxis& a, const Krx3DPoint& p, double* off) {
    const Krx3DVector d = p - a.origin;
    const Krx3DVector radial = d - a.along * d.Dot(a.along);
    if (off != nullptr) *off = std::fabs(radial.Length() - a.radius);
    return radial;
}

// The run, keeping the surfaces it fitted as the trims take them.
class TangencyRun : public HevKrTopFilletOperator310 {
public:
    TangencyRun() : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()) {}
    void TrimSupportsAlongContacts(RunLists& lists) override {
        fitted = lists.surfaces;
        HevKrTopFilletOperator310::TrimSupportsAlongContacts(lists);
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> fitted;
};

// The largest angle between the surface's normal along its two rails (v at
// its domain's ends) and the normal of the support the rail lies on, over n
// equal steps of u; points off that support are not measured.
double TangencyBruteForce(const KrxNurbsDiPar& s, const TangencyAxis pipes[2], int n, double reach) {
    double u0, u1, v0, v1;
    s.GetDomain(u0, u1, v0, v1);
    double largest = 0.0;
    for (double v : {v0, v1}) {
        for (int i = 0; i <= n; ++i) {
            const double uv[2] = {u0 + (u1 - u0) * i / n, v};
            std::vector<double> S, Su, Sv;
            s.EvaluateFirst(uv, S, Su, Sv);
            const Krx3DPoint p(S[0], S[1], S[2]);
            const Krx3DVector normal = Krx3DVector(Su[0], Su[1], Su[2]).Cross(Krx3DVector(Sv[0], Sv[1], Sv[2]));
            // The rail at v start lies on the first support, the one at v
            // end on the second: where the supports touch, a rail point
            // lies on both.
            const TangencyAxis& own = pipes[v == v0 ? 0 : 1];
            double off = 0.0;
            const Krx3DVector n = TangencyNormal(own, p, &off);
            if (off > reach) continue;
            largest = std::max(largest, normal.LineAngleTo(n));
        }
    }
    return largest;
}

class FilletSupportTangency : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST_F(FilletSupportTangency, TheReportedAngleIsTheLargestAlongTheRails) {
    const TangencyAxis main{Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, -1), Krx3DVector(0, 1, 0),
                            10.0};
    const HevKrRefPtr<KrxNurbsDiPar> mainPipe = TangencyPipe(main, -30.0, 30.0);
    // The branch beside the main axis, and, for a fillet of nearly even
    // width, a branch whose axis crosses the main one.
    const struct {
        const char* what;
        double offset;
        int continuity;
    } cases[] = {{"branch 2 beside the axis, tangent ends", 2.0, 1},
                 {"branch 2 beside the axis, curvature-continuous ends", 2.0, 2},
                 {"axes crossing, curvature-continuous ends", 0.0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TangencyAxis pipes[2] = {
            main, {Krx3DPoint(0, c.offset, 0), Krx3DVector(0, 0, 1), Krx3DVector(0, -1, 0), Krx3DVector(1, 0, 0), 8.0}};
        const HevKrRefPtr<KrxNurbsDiPar> branch = TangencyPipe(pipes[1], 0.0, 30.0);
        HevKrRefPtr<TangencyRun> op = HevKrMakeRef<TangencyRun>();
        op->support1 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(mainPipe));
        op->support2 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(branch));
        // Both normals point out of their pipes: the fillet lies outside.
        const double up[3] = {0, 0, 1}, side[3] = {0, -1, 0};
        op->support1Orientation = fillet_test::KeepsSide(*mainPipe, 0.5, 0.0, up) ? 1 : -1;
        op->support2Orientation = fillet_test::KeepsSide(*branch, 0.0, 15.0, side) ? 1 : -1;
        op->firstAttempt = true;
        // The fillet feature's defaults, radius 2.
        op->SetRadii(2.0, 2.0, 1.5, 0);
        op->SetContinuity(c.continuity, c.continuity, 1);
        op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
        op->SetTrimOptions(1, 1, 0);
        op->SetParameters(6, 0, 0.01, 0.1, 0, 0.1, kHevKrFilletHalfDegree, 0.001745329252, 0, 0.1, 3, 2, 0, 0, false,
                          0, 0);
        op->SetTolerances(2.0, 0.5, 0.01, 0.1);
        int trimmed = -1;
        ASSERT_TRUE(fillet_whole::RunWholeOrWithoutTrims(*op, trimmed));
        ASSERT_FALSE(op->fitted.empty());
        double largest = 0.0;
        for (const auto& s : op->fitted) largest = std::max(largest, TangencyBruteForce(*s, pipes, 20000, 0.05));
        std::printf("%s: reported %.4f deg, largest along the rails %.4f deg\n", c.what,
                    op->resultAngleDeviation * 180.0 / M_PI, largest * 180.0 / M_PI);
        // Not below the largest angle anywhere along the rails (by more than
        // a thousandth of a degree), and not above it.
        EXPECT_GE(op->resultAngleDeviation, largest - 2e-5);
        EXPECT_LE(op->resultAngleDeviation, largest + 2e-5);
        // The normals across the joined result's shared edges, as read.
        const fillet_figures::Figures f = fillet_figures::FiguresOf(op->filletResult);
        if (f.converted) {
            gp_Pnt at;
            const double turn = fillet_figures::WidestNormalTurn(f.shape, at);
            std::printf("%s: normals turn across the result's edges %.4f deg at (%.3f, %.3f, %.3f)\n", c.what,
                        turn * 180.0 / M_PI, at.X(), at.Y(), at.Z());
        }
    }
}

// The touching pipes (the branch 2 beside the main axis, where its side
// touches the main pipe at (0, 10, 0) and the fillet's section shrinks to a
// point): the exact rolling-ball fillet meets both pipes with the ball's own
// normals, so the angle the fit leaves against them near that point is the
// fit's, not the body's. The run fits such a strip again through denser
// sections where its rails turn away from the supports by more than the
// normal tolerance: at every approximation tolerance the largest angle
// along the rails (brute force, as above) is within the normal tolerance,
// and the tightest tolerance leaves less of it than the loosest.
TEST_F(FilletSupportTangency, TheAngleWhereThePipesTouchIsWithinTheNormalToleranceAtEveryFitTolerance) {
    const TangencyAxis main{Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, -1), Krx3DVector(0, 1, 0),
                            10.0};
    const TangencyAxis pipes[2] = {
        main, {Krx3DPoint(0, 2, 0), Krx3DVector(0, 0, 1), Krx3DVector(0, -1, 0), Krx3DVector(1, 0, 0), 8.0}};
    const HevKrRefPtr<KrxNurbsDiPar> mainPipe = TangencyPipe(main, -30.0, 30.0);
    const HevKrRefPtr<KrxNurbsDiPar> branch = TangencyPipe(pipes[1], 0.0, 30.0);
    double loosest = -1.0;
    for (const double tolerance : {0.01, 0.003, 0.001}) {
        SCOPED_TRACE(testing::Message() << "approximation tolerance " << tolerance);
        HevKrRefPtr<TangencyRun> op = HevKrMakeRef<TangencyRun>();
        op->support1 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(mainPipe));
        op->support2 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(branch));
        const double up[3] = {0, 0, 1}, side[3] = {0, -1, 0};
        op->support1Orientation = fillet_test::KeepsSide(*mainPipe, 0.5, 0.0, up) ? 1 : -1;
        op->support2Orientation = fillet_test::KeepsSide(*branch, 0.0, 15.0, side) ? 1 : -1;
        op->firstAttempt = true;
        op->SetRadii(2.0, 2.0, 1.5, 0);
        op->SetContinuity(1, 1, 1);
        op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
        op->SetTrimOptions(1, 1, 0);
        op->SetParameters(6, 0, tolerance, 0.1, 0, 0.1, kHevKrFilletHalfDegree, 0.001745329252, 0, 0.1, 3, 2, 0, 0,
                          false, 0, 0);
        op->SetTolerances(2.0, 0.5, tolerance, 0.1);
        int trimmed = -1;
        ASSERT_TRUE(fillet_whole::RunWholeOrWithoutTrims(*op, trimmed));
        ASSERT_FALSE(op->fitted.empty());
        double largest = 0.0;
        for (const auto& s : op->fitted) largest = std::max(largest, TangencyBruteForce(*s, pipes, 20000, 0.05));
        std::printf("touching pipes, tolerance %g: reported %.4f deg, largest along the rails %.4f deg\n", tolerance,
                    op->resultAngleDeviation * 180.0 / M_PI, largest * 180.0 / M_PI);
        EXPECT_LT(largest, kHevKrFilletHalfDegree);
        if (loosest < 0.0) {
            loosest = largest;
        } else if (tolerance == 0.001) {
            EXPECT_LT(largest, loosest);
        }
    }
}

namespace {

using RailHolder = HevKrTopFilletOperator::ObjectHolder;

// A control point of a rational net: the Cartesian point and its weight.
struct RailPole {
    double x, y, z, w;
};

// The point turned by the angle about the x axis.
RailPole TurnedAboutX(const RailPole& p, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {p.x, c * p.y - s * p.z, s * p.y + c * p.z, p.w};
}

// A rational biquadratic Bezier patch over [0, 1]^2 from its 3 x 3 poles
// (u index first).
HevKrRefPtr<KrxNurbsDiPar> RailPatch(const RailPole poles[3][3]) {
    std::vector<double> net;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const RailPole& p = poles[i][j];
            net.insert(net.end(), {p.w * p.x, p.w * p.y, p.w * p.z, p.w});
        }
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(net, fillet_test::BezierKnots(3, 0.0, 1.0),
                                                               fillet_test::BezierKnots(3, 0.0, 1.0), 4, true));
}

// A fillet's circular section of radius r swept along the x axis over
// [0, 20]: its rail v = 0 on the x axis, leaving it along +y (tangent to
// the plane z = 0), the whole section turned about the x axis by `tilt`.
HevKrRefPtr<KrxNurbsDiPar> SectionSweep(double r, double tilt) {
    const double w = std::sqrt(0.5);
    RailPole poles[3][3];
    for (int i = 0; i < 3; ++i) {
        const double x = 10.0 * i;
        const RailPole section[3] = {{x, 0, 0, 1}, {x, r, 0, w}, {x, r, r, 1}};
        for (int j = 0; j < 3; ++j) poles[i][j] = TurnedAboutX(section[j], tilt);
    }
    return RailPatch(poles);
}

// The octant of the sphere of radius R standing on the plane z = 0 on its
// pole at the origin: u round the pole (a quarter turn), v down the
// meridian from the pole (v = 0, the rail, collapsed to the pole) to the
// equator. `rounding` moves the pole's three control points apart by that
// much, across the plane too, as a fit leaves them; `tilt` turns the octant about
// the x axis through the pole.
HevKrRefPtr<KrxNurbsDiPar> PoleOctant(double R, double rounding, double tilt) {
    const double w = std::sqrt(0.5);
    const double around[3][3] = {{1, 0, 1}, {1, 1, w}, {0, 1, 1}};     // x, y, weight
    const double meridian[3][3] = {{0, 0, 1}, {R, 0, w}, {R, R, 1}};   // radius, z, weight
    RailPole poles[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            RailPole p{meridian[j][0] * around[i][0], meridian[j][0] * around[i][1], meridian[j][1],
                       around[i][2] * meridian[j][2]};
            if (j == 0) {
                p.x += rounding * (i - 1);
                p.z += rounding * (i - 1);
            }
            poles[i][j] = TurnedAboutX(p, tilt);
        }
    }
    return RailPatch(poles);
}

// The line angle between the twin's normal at (u, v) and the z axis; -1
// where the twin has no normal there.
double TwinAngleToZ(const Handle(Geom_BSplineSurface)& twin, double u, double v) {
    GeomLProp_SLProps props(twin, u, v, 1, 1e-12);
    if (!props.IsNormalDefined()) return -1.0;
    return std::acos(std::min(1.0, std::fabs(props.Normal().Z())));
}

// The largest angle between the twin's normal along its rail v = v0 and the
// plane's normal: at 401 points of u, the normals a thousandth and two
// thousandths of the v span inside the rail extrapolated to it.
double DenseRailAngle(const KrxNurbsDiPar& surface) {
    const Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(surface);
    double u0, u1, v0, v1;
    twin->Bounds(u0, u1, v0, v1);
    const double h = 1e-3 * (v1 - v0);
    double largest = -1.0;
    for (int i = 0; i <= 400; ++i) {
        const double u = u0 + (u1 - u0) * i / 400.0;
        const double near = TwinAngleToZ(twin, u, v0 + h), far = TwinAngleToZ(twin, u, v0 + 2.0 * h);
        if (near < 0.0 || far < 0.0) continue;
        largest = std::max(largest, std::max(0.0, 2.0 * near - far));
    }
    return largest;
}

class FilletRailNormal : public UtilityTest::FreshFactoryTest {};

}  // namespace

// The run's measure along the rail on the plane against the dense measure
// on the twins: equal within a ten-thousandth of a radian, below the
// normal tolerance where the surface is tangent to the plane (the pole's
// rounding turning no normal a designer sees) and above it, by the tilt,
// where the rail truly leaves the plane's normal, collapsed or not.
TEST_F(FilletRailNormal, TheMeasureAlongARailIsTheNormalDeviationADenseMeasureFinds) {
    const double degree = M_PI / 180.0;
    struct Case {
        const char* what;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        double tilt;  // the true deviation along the rail
    };
    const Case cases[] = {
        {"section tangent to the plane", SectionSweep(2.0, 0.0), 0.0},
        {"section tilted 3 degrees", SectionSweep(2.0, 3.0 * degree), 3.0 * degree},
        {"section tilted 0.8 degrees", SectionSweep(5.0, 0.8 * degree), 0.8 * degree},
        {"pole on the plane", PoleOctant(2.0, 0.0, 0.0), 0.0},
        {"pole on the plane, its rail rounded", PoleOctant(2.0, 1e-7, 0.0), 0.0},
        {"pole on the plane, its rail rounded more", PoleOctant(4.0, 3e-7, 0.0), 0.0},
        {"pole tilted 2 degrees", PoleOctant(2.0, 0.0, 2.0 * degree), 2.0 * degree},
        {"pole tilted 2 degrees, its rail rounded", PoleOctant(2.0, 1e-7, 2.0 * degree), 2.0 * degree},
        {"pole tilted 0.7 degrees, its rail rounded", PoleOctant(6.0, 1e-7, 0.7 * degree), 0.7 * degree},
    };
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, origin[3] = {-30, -30, 0};
    const RailHolder plane(UtilityTest::SurfaceBody(fillet_test::MakePlane(origin, ux, uy, 0, 60, 0, 60)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HevKrRefPtr<HevKrTopFilletOperator310> op = HevKrMakeRef<HevKrTopFilletOperator310>(HevKrMakeRef<HevKrConfig>());
        op->support1 = plane;
        Krx3DPoint worst;
        const double measured = op->MeasureRailNormalDeviation(*c.surface, false, 12, {}, worst);
        const double dense = DenseRailAngle(*c.surface);
        std::printf("%s: measured %.6f deg, dense %.6f deg, true %.6f deg\n", c.what, measured / degree,
                    dense / degree, c.tilt / degree);
        ASSERT_GE(dense, 0.0);
        EXPECT_NEAR(measured, dense, 1e-4);
        EXPECT_NEAR(measured, c.tilt, 1e-4);
        EXPECT_EQ(measured > kHevKrFilletHalfDegree, c.tilt > kHevKrFilletHalfDegree);
        EXPECT_LT(std::fabs(worst[2]), 1e-6) << "the rail point measured lies on the plane";
    }
}

// Measured again at joints (near the rail's ends, along the rail as a curve
// of its own), the measure finds the same deviation as the measure over the
// whole rail through the surface's evaluation and as the dense measure, on
// rails of constant tilt, collapsed or not, whichever end joints are given.
TEST_F(FilletRailNormal, TheMeasureAtJointsFindsTheDeviationOfTheWholeRail) {
    const double degree = M_PI / 180.0;
    struct Case {
        const char* what;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        double tilt;
    };
    const Case cases[] = {
        {"section tangent to the plane", SectionSweep(2.0, 0.0), 0.0},
        {"section tilted 1.7 degrees", SectionSweep(3.0, 1.7 * degree), 1.7 * degree},
        {"section tilted 0.3 degrees", SectionSweep(7.0, 0.3 * degree), 0.3 * degree},
        {"pole tilted 1.2 degrees", PoleOctant(3.0, 0.0, 1.2 * degree), 1.2 * degree},
        {"pole tilted 2.5 degrees, its rail rounded", PoleOctant(2.0, 2e-7, 2.5 * degree), 2.5 * degree},
    };
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, origin[3] = {-30, -30, 0};
    const RailHolder plane(UtilityTest::SurfaceBody(fillet_test::MakePlane(origin, ux, uy, 0, 60, 0, 60)));
    for (const Case& c : cases) {
        HevKrRefPtr<HevKrTopFilletOperator310> op = HevKrMakeRef<HevKrTopFilletOperator310>(HevKrMakeRef<HevKrConfig>());
        op->support1 = plane;
        Krx3DPoint worst;
        const double whole = op->MeasureRailNormalDeviation(*c.surface, false, 12, {}, worst);
        const double dense = DenseRailAngle(*c.surface);
        for (int joints : {1, 2, 3}) {
            SCOPED_TRACE(std::string(c.what) + ", joints " + std::to_string(joints));
            Krx3DPoint at(1e9, 1e9, 1e9);
            const double measured = op->MeasureRailNormalDeviation(*c.surface, false, 12, {}, at, joints);
            EXPECT_NEAR(measured, whole, 1e-6);
            EXPECT_NEAR(measured, dense, 1e-4);
            EXPECT_NEAR(measured, c.tilt, 1e-4);
            EXPECT_LT(std::fabs(at[2]), 1e-6) << "the rail point measured lies on the plane";
        }
    }
}

namespace {

// A polynomial sweep (cubic in u over even spans of [0, 70], quadratic in
// v over [0, 1]) whose rail v = 0 runs along the x axis on the plane z = 0:
// its rows of control points at v = 0, 1/2 of the way and v = 1 are
// (x_i, 0, 0), (x_i, 1, tan a_i) and (x_i, 2, 2 tan a_i), so that along the
// rail the surface's normal is (0, -z(u), 1) with z the spline of the tan
// a_i: it turns from the plane's by atan |z(u)|, which peaks between the
// control points' places, not at them.
HevKrRefPtr<KrxNurbsDiPar> TiltedRailSweep(const std::vector<double>& tilts) {
    const int count = static_cast<int>(tilts.size());
    std::vector<double> knots;
    std::vector<int> mult;
    const int spans = count - 3;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(70.0 * k / spans);
        mult.push_back(k == 0 || k == spans ? 4 : 1);
    }
    const KrxKnotVector u(4, spans + 1, knots.data(), mult.data());
    std::vector<double> net;
    for (int i = 0; i < count; ++i) {
        // The Greville abscissa: x = u along the rail.
        const double x = 70.0 * (std::min(std::max(i - 2, 0), spans) + std::min(std::max(i - 1, 0), spans) +
                                 std::min(i, spans)) /
                         (3.0 * spans);
        const double z = std::tan(tilts[size_t(i)]);
        net.insert(net.end(), {x, 0.0, 0.0, x, 1.0, z, x, 2.0, 2.0 * z});
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(net, u, fillet_test::BezierKnots(3, 0.0, 1.0), 3, false));
}

// The largest angle between the twin's normal along its rail v = v0 and
// the z axis, at `samples` + 1 even points of u.
double DenseRailAngleAt(const KrxNurbsDiPar& surface, int samples) {
    const Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(surface);
    double u0, u1, v0, v1;
    twin->Bounds(u0, u1, v0, v1);
    double largest = -1.0;
    for (int i = 0; i <= samples; ++i) largest = std::max(largest, TwinAngleToZ(twin, u0 + (u1 - u0) * i / samples, v0));
    return largest;
}

}  // namespace

// On polynomial rails (measured along the rail as a curve of its own) the
// measure over the whole rail finds the largest turn a dense search of
// 20,000 points finds on the twins, where it lies between the rail's
// samples too: a single bump inside an end span (few samples there), one in
// an inner span, two bumps of different heights, tilts turning to and fro,
// a constant tilt; on the plane's body and on its face alike.
TEST_F(FilletRailNormal, TheMeasureAlongAPolynomialRailFindsItsLargestTurnBetweenSamples) {
    const double degree = M_PI / 180.0;
    struct Case {
        const char* what;
        std::vector<double> tilts;  // degrees, one a control point
    };
    const Case cases[] = {
        {"constant tilt", {0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3}},
        {"a bump inside the first span", {0, 1.1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a bump inside an inner span", {0, 0, 0, 0, 0.7, 0, 0, 0, 0, 0}},
        {"two bumps, the later one higher", {0, 0.6, 0, 0, 0, 0, 0, 0.9, 0, 0}},
        {"to and fro", {0.4, -0.4, 0.2, -0.2, 0.45, -0.3, 0.1, -0.1, 0.35, -0.35}},
        {"a bump next to the end", {0, 0, 0, 0, 0, 0, 0, 0, 0.8, 0}},
    };
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, origin[3] = {-20, -20, 0};
    const RailHolder plane(UtilityTest::SurfaceBody(fillet_test::MakePlane(origin, ux, uy, 0, 110, 0, 60)));
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    HevKrRefPtr<HevKrTopBody>(plane)->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    for (const Case& c : cases) {
        std::vector<double> tilts;
        for (double t : c.tilts) tilts.push_back(t * degree);
        const HevKrRefPtr<KrxNurbsDiPar> surface = TiltedRailSweep(tilts);
        const double dense = DenseRailAngleAt(*surface, 20000);
        HevKrRefPtr<HevKrTopFilletOperator310> op = HevKrMakeRef<HevKrTopFilletOperator310>(HevKrMakeRef<HevKrConfig>());
        op->support1 = plane;
        for (const bool onFace : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (onFace ? ", on the face" : ", on the body"));
            Krx3DPoint worst(1e9, 1e9, 1e9);
            const std::vector<HevKrRefPtr<HevKrTopFace>> given =
                onFace ? faces : std::vector<HevKrRefPtr<HevKrTopFace>>{};
            const double measured = op->MeasureRailNormalDeviation(*surface, false, 4, given, worst);
            std::printf("%s%s: measured %.6f deg, dense %.6f deg\n", c.what, onFace ? " (face)" : "",
                        measured / degree, dense / degree);
            EXPECT_NEAR(measured, dense, 1e-6);
            EXPECT_LT(std::fabs(worst[2]), 1e-9) << "the rail point measured lies on the plane";
            EXPECT_NEAR(TwinAngleToZ(OrvaneOcctTwins::SurfaceTwin(*surface), worst[0], 0.0), measured, 1e-9)
                << "the turn at the point named is the figure";
        }
    }
}

namespace {

// The largest angle between the normals of two faces along every edge they
// share in the shape (41 points per edge, each face's own normal at the
// edge's curve on it): [0] along the edges between a support's face and
// another (`onSupport` tells a support's face by its middle point), [1]
// along the edges between two other faces.
std::pair<double, double> RailLargestAnglesAcrossEdges(const TopoDS_Shape& shape,
                                                       const std::function<bool(const gp_Pnt&)>& onSupport) {
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, owners);
    const auto middle = [](const TopoDS_Face& face) {
        const BRepAdaptor_Surface s(face);
        return s.Value(0.5 * (s.FirstUParameter() + s.LastUParameter()),
                       0.5 * (s.FirstVParameter() + s.LastVParameter()));
    };
    std::pair<double, double> largest{0.0, 0.0};
    for (int i = 1; i <= owners.Extent(); ++i) {
        if (owners(i).Extent() != 2) continue;
        const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(i));
        if (BRep_Tool::Degenerated(edge)) continue;
        const TopoDS_Face a = TopoDS::Face(owners(i).First()), b = TopoDS::Face(owners(i).Last());
        const int supports = int(onSupport(middle(a))) + int(onSupport(middle(b)));
        if (supports == 2) continue;
        double& into = supports == 1 ? largest.first : largest.second;
        double fa, la, fb, lb;
        const Handle(Geom2d_Curve) ca = BRep_Tool::CurveOnSurface(edge, a, fa, la);
        const Handle(Geom2d_Curve) cb = BRep_Tool::CurveOnSurface(edge, b, fb, lb);
        if (ca.IsNull() || cb.IsNull()) continue;
        const BRepAdaptor_Surface sa(a), sb(b);
        for (int k = 0; k <= 40; ++k) {
            const gp_Pnt2d pa = ca->Value(fa + (la - fa) * k / 40.0), pb = cb->Value(fb + (lb - fb) * k / 40.0);
            gp_Pnt p, q;
            gp_Dir na, nb;
            if (!fillet_figures::FaceNormal(sa, a, pa.X(), pa.Y(), p, na) ||
                !fillet_figures::FaceNormal(sb, b, pb.X(), pb.Y(), q, nb)) {
                continue;
            }
            const double ang = std::acos(std::min(1.0, std::fabs(na.Dot(nb))));
            into = std::max(into, ang);
        }
    }
    return largest;
}

}  // namespace

// The three edges of the corner (a, b, c) of the box [0, a] x [0, b] x
// [0, c] in two runs, as a designer rounds them: the upright edge between
// the sides x = a and y = b at r, then the top z = c against that result
// at the same r. The top's ball stands on the upright fillet's axis there,
// and the corner patch closes over a pole on the top: the run's figure for
// the fillet's normals against its supports stays below the normal
// tolerance (no transition to a support reported as failed) and is the
// largest angle the dense measure finds along the edges between the
// fillet's faces and the supports' faces.
TEST_F(FilletRailNormal, AnEqualRadiusBoxCornerMeetsItsSupportsWithinTheNormalTolerance) {
    struct Case {
        double a, b, c, r;
    };
    const Case cases[] = {{40, 40, 40, 2}, {40, 40, 40, 3}, {40, 40, 40, 4}, {40, 40, 40, 6},
                          {25, 30, 20, 2}, {60, 45, 35, 4}, {40, 70, 25, 3}, {15, 15, 15, 6}};
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", radius " << k.r);
        const double topOrigin[3] = {0, 0, k.c}, yOrigin[3] = {0, k.b, 0}, xOrigin[3] = {k.a, 0, 0};
        const RailHolder top(UtilityTest::SurfaceBody(fillet_test::MakePlane(topOrigin, ux, uy, 0, k.a, 0, k.b)));
        const RailHolder sideY(UtilityTest::SurfaceBody(fillet_test::MakePlane(yOrigin, uz, ux, 0, k.c, 0, k.a)));
        const RailHolder sideX(UtilityTest::SurfaceBody(fillet_test::MakePlane(xOrigin, uy, uz, 0, k.b, 0, k.c)));
        using fillet_feature::SideOf;
        const fillet_feature::FeatureRun upright = fillet_feature::RunAsTheFeature(
            sideX, sideY, SideOf(sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0)),
            SideOf(sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0)), k.r, 1);
        ASSERT_TRUE(upright.ran);
        ASSERT_EQ(upright.trimmed, 3);
        const RailHolder sides = upright.op->filletResult;
        const fillet_feature::FeatureRun run = fillet_feature::RunAsTheFeature(
            top, sides, SideOf(top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1)),
            SideOf(sides, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0)), k.r, 1);
        const fillet_figures::Figures f = fillet_figures::FiguresOf(run.op->filletResult);
        ASSERT_TRUE(fillet_feature::OneWholeShell(run, f));
        // The supports' faces: the planes and the upright fillet's cylinder.
        const auto onSupport = [&](const gp_Pnt& p) {
            return std::fabs(p.Z() - k.c) < 1e-6 || std::fabs(p.X() - k.a) < 1e-6 || std::fabs(p.Y() - k.b) < 1e-6 ||
                   std::fabs(std::hypot(p.X() - (k.a - k.r), p.Y() - (k.b - k.r)) - k.r) < 1e-3;
        };
        const std::pair<double, double> across = RailLargestAnglesAcrossEdges(f.shape, onSupport);
        std::printf("box %g x %g x %g, radius %g: against the supports reported %.4f deg, dense %.4f deg; between "
                    "the fillet's faces reported %.4f deg, dense %.4f deg\n",
                    k.a, k.b, k.c, k.r, run.op->resultAngleDeviation * 180.0 / M_PI, across.first * 180.0 / M_PI,
                    run.op->resultInternalNormalDeviation * 180.0 / M_PI, across.second * 180.0 / M_PI);
        EXPECT_LE(run.op->resultAngleDeviation, kHevKrFilletHalfDegree);
        EXPECT_LE(across.first, kHevKrFilletHalfDegree);
        // The figure is the deviation where it is largest: not below the
        // dense measure's by more than a tenth of the tolerance (at the
        // vertices where a strip, the corner patch and a side meet the
        // dense measure reads up to 0.025 degrees where the run measures
        // its rails tangent).
        EXPECT_GE(run.op->resultAngleDeviation, across.first - 0.1 * kHevKrFilletHalfDegree);
    }
}
