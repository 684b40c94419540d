// Flanges against closed forms: the whole flange run, driven the way the
// flange feature drives it, on supports and curves whose flange is known
// exactly; the result body checked point by point and under OpenCASCADE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FlangeCurvesTestSupport.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/flange/HevKrTopFlangeNewOperator.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include "operators/base/tests/OperatorTestSupport.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"

#include <BRepCheck_Analyzer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

namespace {

using namespace FlangeCurvesTestSupport;

constexpr double kClosedPi = 3.14159265358979323846;

// The flange settings a test changes; everything else as the feature's
// defaults give it.
struct FlangeClosedFormSettings {
    HevKrRefPtr<HevKrTopObject> curve;
    HevKrRefPtr<HevKrTopObject> support;
    std::vector<double> positions{0.0, 1.0};
    std::vector<double> lengths{10.0, 10.0};
    std::vector<double> angles{0.5 * kClosedPi, 0.5 * kClosedPi};
    int lawType = 2;
    int continuity = 0;
    int tangentMode = 0;
    bool circular = false;
    double circularRadius = 0.0;
    int circularMode = 0;
    int bothSides = 0;
    bool extendStart = false, extendEnd = false;
    double startPercent = 0.0, endPercent = 0.0;
    int createBezier = 0;
    double tolerance = 0.01;
    // Off: the run hands out what it built without measuring it (and so
    // without refusing it).
    bool measureEdges = true;
    int level = 1;
    double normalSmoothing = 0.0;
};

// Runs the flange operator with the setters in the order the flange build
// operator calls them.
HevKrRefPtr<HevKrTopObject> FlangeClosedFormRun(const FlangeClosedFormSettings& c, HevKrRefPtr<HevKrTopFlangeOperator>* keep) {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    CreateTopFlangeOperator(op, config);
    op->SetInputs(c.curve, c.support, nullptr, nullptr);
    op->SetOvercrowning(0.0, 0.0, 0, 0);
    op->SetCircular(c.circular, c.circularRadius, c.circularMode);
    op->SetConfiguration(config);
    op->timeMeasurement = false;
    op->SetApproximation(4, 0, c.tolerance, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, c.createBezier, true);
    op->orderDefinitionOverflow = 0;
    op->parametrisationOverflow = 0;
    op->SetLaws(c.positions, c.lengths, c.angles);
    op->SetFlangeParameters(2.0, 0.5, c.lawType, false, Krx3DVector(0.0, 0.0, 1.0), Krx3DPoint(), true, c.level, 0, 0, 0,
                            0, c.tangentMode, 1, c.continuity, false, 0.6, true);
    op->SetEdgeExtension(c.extendStart, c.extendEnd, c.startPercent, c.endPercent);
    op->UpdateOneSidedFlag();
    op->SetSegmentationMode(0);
    op->displayFlangePoints = 0;
    op->SetUseFixSupportNormal(true);
    op->SetBothSides(c.bothSides, 1, 1.0);
    op->SetNormalSmoothingFactor(c.normalSmoothing);
    op->measureEdges = c.measureEdges;
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    if (keep != nullptr) {
        *keep = op;
    }
    return result;
}

std::vector<HevKrRefPtr<KrxNurbsDiPar>> FlangeClosedFormSurfaces(const HevKrRefPtr<HevKrTopObject>& result) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    if (auto* body = dynamic_cast<HevKrTopBody*>(result.Get())) {
        body->GetSurfaces(surfaces);
    }
    return surfaces;
}

// Samples of every result surface on a grid.
template <class F>
void FlangeClosedFormForSamples(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, int n, F f) {
    for (const auto& s : surfaces) {
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) {
                const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / n,
                                      s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / n};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                f(p, *s, uv);
            }
        }
    }
}

// The direction rule of the flange point: u = n cos(-A) + N sin(-A), with n
// the support normal and N = T x n the side direction, T the curve's unit
// tangent.
Krx3DVector FlangeClosedFormDirection(const Krx3DVector& tangent, const Krx3DVector& normal, double angle) {
    const Krx3DVector side = tangent.Cross(normal);
    return normal * std::cos(-angle) + side * std::sin(-angle);
}

// Distance of p from the rectangle base + s along x (s in [0, length]) plus
// r along u (r in [0, width]); the coordinates along x and u go out.
double FlangeClosedFormRectangleDistance(const Krx3DPoint& p, const Krx3DPoint& base, double length,
                                         const Krx3DVector& u, double width, double& along, double& across) {
    const Krx3DVector x(1.0, 0.0, 0.0);
    const Krx3DVector d = p - base;
    along = d.Dot(x);
    across = d.Dot(u);
    const double a = std::min(std::max(along, 0.0), length);
    const double c = std::min(std::max(across, 0.0), width);
    const Krx3DPoint nearest = base + x * a + u * c;
    return p.DistanceTo(nearest);
}

TEST(FlangeClosedForm, PlaneAlongALine) {
    // The plane z = 0 (normal +z), the line y = 0 along +x.
    for (double degrees : {90.0, 0.0, 30.0, -45.0}) {
        SCOPED_TRACE(degrees);
        const double angle = degrees * kClosedPi / 180.0;
        FlangeClosedFormSettings c;
        c.support = FaceBody(Plane(Krx3DPoint(-10, -20, 0), Krx3DVector(60, 0, 0), Krx3DVector(0, 40, 0)));
        c.curve = CurveBody(Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(40, 0, 0)}));
        c.angles = {angle, angle};
        HevKrRefPtr<HevKrTopFlangeOperator> op;
        HevKrRefPtr<HevKrTopObject> result = FlangeClosedFormRun(c, &op);
        ASSERT_TRUE(result);
        // No wanted angle per row is known: the flange angle deviation is
        // reported as not measured rather than as a perfect 0.
        EXPECT_EQ(op->flangeAngleDeviation, -1.0);
        EXPECT_EQ(op->faceCount, 1);
        EXPECT_GE(op->supportPointDeviation, 0.0);
        EXPECT_LE(op->supportPointDeviation, c.tolerance);
        const auto surfaces = FlangeClosedFormSurfaces(result);
        ASSERT_FALSE(surfaces.empty());
        const Krx3DVector u =
            FlangeClosedFormDirection(Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1), angle);
        double worst = 0.0, alongMin = 1e9, alongMax = -1e9, acrossMin = 1e9, acrossMax = -1e9;
        FlangeClosedFormForSamples(surfaces, 20, [&](const Krx3DPoint& p, const KrxNurbsDiPar&, const double*) {
            double along = 0.0, across = 0.0;
            worst = std::max(worst, FlangeClosedFormRectangleDistance(p, Krx3DPoint(0, 0, 0), 40.0, u, 10.0, along,
                                                                      across));
            alongMin = std::min(alongMin, along);
            alongMax = std::max(alongMax, along);
            acrossMin = std::min(acrossMin, across);
            acrossMax = std::max(acrossMax, across);
        });
        EXPECT_LT(worst, c.tolerance);
        EXPECT_NEAR(alongMin, 0.0, c.tolerance);
        EXPECT_NEAR(alongMax, 40.0, c.tolerance);
        EXPECT_NEAR(acrossMin, 0.0, c.tolerance);
        EXPECT_NEAR(acrossMax, 10.0, c.tolerance);
    }
}

}  // namespace

namespace {

HevKrRefPtr<HevKrTopObject> FlangeClosedFormFloor() {
    return FaceBody(Plane(Krx3DPoint(-30, -30, 0), Krx3DVector(100, 0, 0), Krx3DVector(0, 60, 0)));
}

HevKrRefPtr<HevKrTopObject> FlangeClosedFormLine() {
    return CurveBody(Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(40, 0, 0)}));
}

// Points of the free row (v at its end) of every result surface.
std::vector<Krx3DPoint> FlangeClosedFormFreeRow(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, int n) {
    std::vector<Krx3DPoint> out;
    for (const auto& s : surfaces) {
        for (int i = 0; i <= n; ++i) {
            const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / n, s->GetEndV()};
            Krx3DPoint p;
            s->EvaluatePointTo(uv, p);
            out.push_back(p);
        }
    }
    return out;
}

TEST(FlangeClosedForm, LengthLawFiveToTen) {
    FlangeClosedFormSettings c;
    c.support = FlangeClosedFormFloor();
    c.curve = FlangeClosedFormLine();
    c.lengths = {5.0, 10.0};
    c.angles = {0.0, 0.0};
    c.lawType = 2;
    HevKrRefPtr<HevKrTopObject> result = FlangeClosedFormRun(c, nullptr);
    ASSERT_TRUE(result);
    const auto row = FlangeClosedFormFreeRow(FlangeClosedFormSurfaces(result), 40);
    ASSERT_FALSE(row.empty());
    for (const Krx3DPoint& p : row) {
        // Angle 0: straight up along the support normal; the length runs
        // linearly from 5 to 10 over the relative position x / 40.
        EXPECT_NEAR(p[2], 5.0 + 5.0 * p[0] / 40.0, c.tolerance) << p[0];
        EXPECT_NEAR(p[1], 0.0, c.tolerance);
    }
}

TEST(FlangeClosedForm, EndExtensionsAndBothSides) {
    struct Case {
        const char* name;
        bool start, end;
        double startPercent, endPercent;
        int bothSides;
        double alongMin, alongMax, acrossMin;
    };
    const Case cases[] = {
        {"extend start", true, false, 10.0, 0.0, 0, -4.0, 40.0, 0.0},
        {"extend both", true, true, 10.0, 5.0, 0, -4.0, 42.0, 0.0},
        {"both sides", false, false, 0.0, 0.0, 2, 0.0, 40.0, -1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FlangeClosedFormSettings c;
        c.support = FlangeClosedFormFloor();
        c.curve = FlangeClosedFormLine();
        c.angles = {0.0, 0.0};
        c.extendStart = k.start;
        c.extendEnd = k.end;
        c.startPercent = k.startPercent;
        c.endPercent = k.endPercent;
        c.bothSides = k.bothSides;
        HevKrRefPtr<HevKrTopObject> result = FlangeClosedFormRun(c, nullptr);
        ASSERT_TRUE(result);
        const Krx3DVector u(0.0, 0.0, 1.0);
        double worst = 0.0, alongMin = 1e9, alongMax = -1e9, acrossMin = 1e9, acrossMax = -1e9;
        FlangeClosedFormForSamples(FlangeClosedFormSurfaces(result), 20,
                                   [&](const Krx3DPoint& p, const KrxNurbsDiPar&, const double*) {
                                       // In the plane y = 0.
                                       worst = std::max(worst, std::fabs(p[1]));
                                       alongMin = std::min(alongMin, p[0]);
                                       alongMax = std::max(alongMax, p[0]);
                                       acrossMin = std::min(acrossMin, p[2]);
                                       acrossMax = std::max(acrossMax, p[2]);
                                   });
        EXPECT_LT(worst, c.tolerance);
        EXPECT_NEAR(alongMin, k.alongMin, c.tolerance);
        EXPECT_NEAR(alongMax, k.alongMax, c.tolerance);
        // The other side reaches the both-sides length (1, absolute) below.
        EXPECT_NEAR(acrossMin, k.acrossMin, c.tolerance);
        EXPECT_NEAR(acrossMax, 10.0, c.tolerance);
    }
}

// The circle of radius r about the z axis at height h as an exact rational
// curve of four quarter arcs.
HevKrRefPtr<KrxNurbsMonoForm> FlangeClosedFormCircle(double r, double h) {
    const double w = std::sqrt(0.5);
    const double xs[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
    const double ys[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    std::vector<double> values;
    for (int i = 0; i < 9; ++i) {
        const double wi = (i % 2 == 1) ? w : 1.0;
        values.insert(values.end(), {wi * r * xs[i], wi * r * ys[i], wi * h, wi});
    }
    const double knots[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
    const int mults[5] = {3, 2, 2, 2, 3};
    return HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(3, 5, knots, mults), 4, 1, true);
}

// The cylinder of radius r about the z axis for z in [z0, z1]: U around
// (the circle's knots), V along z (order 2), so that its normal points out.
HevKrRefPtr<KrxNurbsDiPar> FlangeClosedFormCylinder(double r, double z0, double z1) {
    const double w = std::sqrt(0.5);
    const double xs[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
    const double ys[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    std::vector<double> net;
    for (int i = 0; i < 9; ++i) {
        const double wi = (i % 2 == 1) ? w : 1.0;
        for (int j = 0; j < 2; ++j) {
            const double z = j == 0 ? z0 : z1;
            net.insert(net.end(), {wi * r * xs[i], wi * r * ys[i], wi * z, wi});
        }
    }
    const double knots[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
    const int mults[5] = {3, 2, 2, 2, 3};
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(3, 5, knots, mults), KrxKnotVector(2, 0.0, 1.0, 0.001), 4,
                                       true);
}

TEST(FlangeClosedForm, CylinderAlongACircleGivesAnAnnulus) {
    FlangeClosedFormSettings c;
    c.support = FaceBody(FlangeClosedFormCylinder(30.0, -10.0, 10.0));
    c.curve = CurveBody(FlangeClosedFormCircle(30.0, 2.0));
    c.lengths = {8.0, 8.0};
    // The finest discretisation: at level 1 a full circle gets 17 sections,
    // too few for the fit to stay on the annulus between them.
    c.level = 3;
    // Angle 0 follows the support normal: radial, out of the cylinder.
    c.angles = {0.0, 0.0};
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    HevKrRefPtr<HevKrTopObject> result = FlangeClosedFormRun(c, &op);
    ASSERT_TRUE(result);
    const auto surfaces = FlangeClosedFormSurfaces(result);
    ASSERT_FALSE(surfaces.empty());
    double rMin = 1e9, rMax = -1e9, zWorst = 0.0;
    int count = 0;
    const int perSurface = std::max(1, 200 / static_cast<int>(surfaces.size()));
    for (const auto& s : surfaces) {
        for (int i = 0; i < perSurface; ++i) {
            for (double f : {0.0, 0.37, 1.0}) {
                const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * (i + 0.5) / perSurface,
                                      s->GetStartV() + f * (s->GetEndV() - s->GetStartV())};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                const double r = std::hypot(p[0], p[1]);
                rMin = std::min(rMin, r);
                rMax = std::max(rMax, r);
                zWorst = std::max(zWorst, std::fabs(p[2] - 2.0));
                ++count;
            }
        }
    }
    EXPECT_GE(count, 200);
    EXPECT_LT(zWorst, c.tolerance);
    // The fit meets the tolerance at its sections; between them it stays
    // within the assembly tolerance (twice the approximation tolerance).
    EXPECT_NEAR(rMin, 30.0, 2.0 * c.tolerance);
    EXPECT_NEAR(rMax, 38.0, 2.0 * c.tolerance);
    // A closed curve with equal first and last angles.
    EXPECT_EQ(op->closedState, 2);
}

TEST(FlangeClosedForm, ClosedFlangeWithDifferentEndAngles) {
    FlangeClosedFormSettings c;
    c.support = FlangeClosedFormFloor();
    c.curve = CurveBody(FlangeClosedFormCircle(10.0, 0.0));
    c.angles = {0.0, 0.2};
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    HevKrRefPtr<HevKrTopObject> result = FlangeClosedFormRun(c, &op);
    ASSERT_TRUE(result);
    EXPECT_EQ(op->closedState, 3);
}

TEST(FlangeClosedForm, ValidBodyWithOneFacePerSegment) {
    for (int bezier : {0, 1}) {
        SCOPED_TRACE(bezier);
        FlangeClosedFormSettings c;
        c.support = FlangeClosedFormFloor();
        c.curve = CurveBody(Wave(4, 3, 40.0, 2.0));
        c.angles = {0.0, 0.0};
        c.createBezier = bezier;
        HevKrRefPtr<HevKrTopFlangeOperator> op;
        HevKrRefPtr<HevKrTopObject> result = FlangeClosedFormRun(c, &op);
        ASSERT_TRUE(result);
        std::string why;
        const ON_Brep* brep = OperatorTest::BrepOf(result.Get());
        ASSERT_NE(brep, nullptr);
        TopoDS_Shape shape;
        ASSERT_TRUE(zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) << why;
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        int faces = 0;
        for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
            ++faces;
        }
        // Without Bezier patches a face per fitted segment surface (they have
        // no C0 knots); with them a face per span.
        EXPECT_EQ(faces, bezier ? op->segmentCount : op->faceCount);
        if (bezier) {
            EXPECT_GT(op->segmentCount, op->faceCount);
        }
    }
}

}  // namespace

namespace {

TEST(FlangeClosedForm, CircularFlangeSectionsOnTheirCircle) {
    // Radius 6, angle 0, on the floor along the line: the centre of each
    // section's circle is P + R n (n = +z, the support normal) and the
    // section lies in the plane normal to the line (x fixed).
    const double radius = 6.0;
    FlangeClosedFormSettings c;
    c.support = FlangeClosedFormFloor();
    c.curve = FlangeClosedFormLine();
    c.angles = {0.0, 0.0};
    c.lengths = {10.0, 10.0};
    c.circular = true;
    c.circularRadius = radius;
    c.circularMode = 1;
    HevKrRefPtr<HevKrTopObject> result = FlangeClosedFormRun(c, nullptr);
    ASSERT_TRUE(result);
    const auto surfaces = FlangeClosedFormSurfaces(result);
    ASSERT_FALSE(surfaces.empty());
    double worstRadius = 0.0, worstPlane = 0.0, reach = 0.0;
    for (const auto& s : surfaces) {
        for (int i = 0; i <= 10; ++i) {
            const double u = s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / 10.0;
            Krx3DPoint base;
            const double uv0[2] = {u, s->GetStartV()};
            s->EvaluatePointTo(uv0, base);
            const Krx3DPoint centre = base + Krx3DVector(0.0, 0.0, radius);
            for (int j = 0; j <= 20; ++j) {
                const double uv[2] = {u, s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / 20.0};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                worstRadius = std::max(worstRadius, std::fabs(p.DistanceTo(centre) - radius));
                worstPlane = std::max(worstPlane, std::fabs(p[0] - base[0]));
                reach = std::max(reach, p.DistanceTo(base));
            }
        }
    }
    EXPECT_LT(worstRadius, c.tolerance);
    EXPECT_LT(worstPlane, c.tolerance);
    // A real arc, not the base line: it reaches well away from the curve.
    EXPECT_GT(reach, radius);
}

}  // namespace

namespace {

TEST(FlangeClosedForm, InsideCornerFreeEdgesCutAtTheirCrossing) {
    // Two legs meeting at a right angle; the flange in the floor's plane
    // towards the inside of the corner, so that the free edges y = 10 and
    // x = 10 cross at (10, 10) and are cut there.
    FlangeClosedFormSettings c;
    c.support = FlangeClosedFormFloor();
    c.curve = ChainBody({Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(20, 0, 0)}),
                         Bezier({Krx3DPoint(20, 0, 0), Krx3DPoint(20, 20, 0)})});
    c.angles = {0.5 * kClosedPi, 0.5 * kClosedPi};
    HevKrRefPtr<HevKrTopObject> result = FlangeClosedFormRun(c, nullptr);
    ASSERT_TRUE(result);
    const auto surfaces = FlangeClosedFormSurfaces(result);
    ASSERT_EQ(surfaces.size(), 2u);
    // Every free-row point stays inside the square [0, 20] x [0, 20]'s corner
    // region and beyond the other leg's flange: x <= 10 on the first free
    // edge, y >= 10 on the second.
    const auto row = FlangeClosedFormFreeRow(surfaces, 40);
    double worst = 0.0;
    bool sawFirst = false, sawSecond = false;
    for (const Krx3DPoint& p : row) {
        if (std::fabs(p[1] - 10.0) < c.tolerance) {
            sawFirst = true;
            worst = std::max(worst, p[0] - 10.0);
        } else if (std::fabs(p[0] - 10.0) < c.tolerance) {
            sawSecond = true;
            worst = std::max(worst, 10.0 - p[1]);
        } else {
            ADD_FAILURE() << "free-edge point off both edges: " << p[0] << " " << p[1];
        }
    }
    EXPECT_TRUE(sawFirst);
    EXPECT_TRUE(sawSecond);
    EXPECT_LT(worst, c.tolerance);
}

}  // namespace

namespace {

// x where the free edge of the quadratic piece p0, p1, p2 in the floor
// (offset by `length` to its left) crosses y = 0; p0 lies on y = 0 and the
// piece runs below it.
double LensCrossing(const Krx3DPoint& p0, const Krx3DPoint& p1, const Krx3DPoint& p2, double length) {
    auto offsetPoint = [&](double t) {
        const Krx3DPoint b = p0 + (p1 - p0) * (2.0 * t * (1.0 - t)) + (p2 - p0) * (t * t);
        const Krx3DVector d = (p1 - p0) * (2.0 * (1.0 - t)) + (p2 - p1) * (2.0 * t);
        const double norm = std::sqrt(d[0] * d[0] + d[1] * d[1]);
        return std::pair<double, double>(b[0] - length * d[1] / norm, b[1] + length * d[0] / norm);
    };
    double lo = 0.0, hi = 1.0;  // above y = 0 at the start, below at the end
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        (offsetPoint(mid).second > 0.0 ? lo : hi) = mid;
    }
    return std::fabs(offsetPoint(lo).first);
}

TEST(FlangeClosedForm, ClosedLensFreeEdgesCutAtBothCrossings) {
    // A closed curve of two pieces with two sharp corners, run anticlockwise;
    // the flange lies in the floor towards the inside, so the two free edges
    // overlap at both corners and make two groups on a closed curve: both
    // crossings are cut, the one at the curve's start as well as the other.
    const double length = 2.0;
    FlangeClosedFormSettings c;
    c.support = FlangeClosedFormFloor();
    // Each side in two pieces with a slight outward kink between them (a gap
    // of the free edges there, closed by the corner step), so that each lens
    // corner is met by its own pair of pieces. Mirror-symmetric about y = 0.
    const Krx3DPoint a0(-10, 0, 0), a1(-5, -5, 0), a2(0, -4.5, 0);
    c.curve = ChainBody({Bezier({a0, a1, a2}), Bezier({a2, Krx3DPoint(5, -5, 0), Krx3DPoint(10, 0, 0)}),
                         Bezier({Krx3DPoint(10, 0, 0), Krx3DPoint(5, 5, 0), Krx3DPoint(0, 4.5, 0)}),
                         Bezier({Krx3DPoint(0, 4.5, 0), Krx3DPoint(-5, 5, 0), a0})});
    c.lengths = {length, length};
    c.angles = {0.5 * kClosedPi, 0.5 * kClosedPi};
    HevKrRefPtr<HevKrTopObject> result = FlangeClosedFormRun(c, nullptr);
    ASSERT_TRUE(result);
    const auto surfaces = FlangeClosedFormSurfaces(result);
    ASSERT_FALSE(surfaces.empty());
    const double crossing = LensCrossing(a0, a1, a2, length);
    double beyond = 0.0;
    for (const Krx3DPoint& p : FlangeClosedFormFreeRow(surfaces, 200)) {
        beyond = std::max(beyond, std::fabs(p[0]) - crossing);
    }
    EXPECT_LT(beyond, c.tolerance) << "crossing at |x| = " << crossing;
    // Both corners are reached: the free edges run up to each crossing.
    double reachLeft = 0.0, reachRight = 0.0;
    for (const Krx3DPoint& p : FlangeClosedFormFreeRow(surfaces, 200)) {
        (p[0] < 0.0 ? reachLeft : reachRight) = std::max(p[0] < 0.0 ? reachLeft : reachRight, std::fabs(p[0]));
    }
    EXPECT_NEAR(reachLeft, crossing, c.tolerance);
    EXPECT_NEAR(reachRight, crossing, c.tolerance);
}

}  // namespace

namespace {

TEST(FlangeClosedForm, NormalSmoothingEvensOutTheFreeEdgeAndKeepsTheBase) {
    // A line on the floor, the angle law kinked at four positions; the free
    // edge's turn between consecutive chords is its roughness.
    auto run = [](double normalSmoothing, const std::vector<double>& angles) {
        FlangeClosedFormSettings c;
        c.support = FlangeClosedFormFloor();
        c.curve = FlangeClosedFormLine();
        c.positions = {0.0, 0.25, 0.5, 0.75, 1.0};
        c.lengths.assign(5, 10.0);
        c.angles = angles;
        c.normalSmoothing = normalSmoothing;
        return FlangeClosedFormSurfaces(FlangeClosedFormRun(c, nullptr));
    };
    auto roughness = [](const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
        const auto row = FlangeClosedFormFreeRow(surfaces, 400);
        double worst = 0.0;
        for (std::size_t k = 2; k < row.size(); ++k) {
            const Krx3DVector a = row[k - 1] - row[k - 2], b = row[k] - row[k - 1];
            if (a.Length() > 1e-9 && b.Length() > 1e-9) {
                worst = std::max(worst, std::acos(std::min(1.0, a.Dot(b) / (a.Length() * b.Length()))));
            }
        }
        return worst;
    };
    auto baseOffLine = [](const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
        double worst = 0.0;
        for (const auto& s : surfaces) {
            for (int i = 0; i <= 200; ++i) {
                const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / 200.0, s->GetStartV()};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                worst = std::max(worst, std::hypot(p[1], p[2]));
            }
        }
        return worst;
    };
    const std::vector<double> kinked = {0.0, 0.4, 0.0, 0.4, 0.0};
    const auto plain = run(0.0, kinked);
    const auto smoothed = run(10.0, kinked);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(smoothed.empty());
    EXPECT_LT(baseOffLine(smoothed), 0.01);
    const double before = roughness(plain), after = roughness(smoothed);
    EXPECT_LT(after, before);
    // A flange without a turn in its law has nothing to even out: it stays
    // the exact rectangle.
    const auto straight = run(10.0, {0.3, 0.3, 0.3, 0.3, 0.3});
    ASSERT_FALSE(straight.empty());
    const Krx3DVector u = FlangeClosedFormDirection(Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1), 0.3);
    double worst = 0.0;
    FlangeClosedFormForSamples(straight, 20, [&](const Krx3DPoint& p, const KrxNurbsDiPar&, const double*) {
        double along = 0.0, across = 0.0;
        worst = std::max(worst, FlangeClosedFormRectangleDistance(p, Krx3DPoint(0, 0, 0), 40.0, u, 10.0, along, across));
    });
    EXPECT_LT(worst, 0.01);
}

// The figures are the result measured against the flange the law asks for:
// an arc on the floor (closed circles and open arcs) with a flange of 10
// standing up (angle 0 along the floor's normal), lying in (pi/2, towards
// the arc's centre) or leaning (0.3), the normal smoothing on or off. The
// law's flange is a surface of revolution about z whose meridian is the
// segment from (r, 0) along (-sin angle, cos angle): every point's distance
// from it is its distance from that segment in its own meridian plane, the
// base edge's from its start (the arc), the free edge's from its end. Dense samples of
// every face (400 along, 9 across, the largest of each cross line refined by
// golden section) give the largest distance; the reported fitting and
// support point deviations are that figure within 1 %, never below it.
// Smoothing moves the free edge sideways (0.72 off the cylinder of radius 12)
// while its distance from the circle stays within 0.03 of the length.
TEST(FlangeClosedForm, TheFiguresAreTheResultMeasuredAgainstTheLawAndAResultFarOffIsRefused) {
    struct Arc {
        double radius, turn;
    };
    int refused = 0, built = 0;
    for (const Arc arc : {Arc{12.0, 2.0 * kClosedPi}, Arc{20.0, 2.0 * kClosedPi}, Arc{25.0, 0.75 * kClosedPi},
                          Arc{15.0, 1.5 * kClosedPi}}) {
        for (double smoothing : {0.0, 10.0}) {
            for (double angle : {0.0, 0.3, 0.5 * kClosedPi}) {
                const double radius = arc.radius;
                SCOPED_TRACE("radius " + std::to_string(radius) + ", turn " + std::to_string(arc.turn) +
                             ", smoothing " + std::to_string(smoothing) + ", angle " + std::to_string(angle));
                FlangeClosedFormSettings c;
                c.support = FaceBody(Plane(Krx3DPoint(-50, -50, 0), Krx3DVector(100, 0, 0), Krx3DVector(0, 100, 0)));
                c.curve = CurveBody(FloorArc(radius, arc.turn));
                c.angles = {angle, angle};
                c.normalSmoothing = smoothing;
                // What the run builds, measured apart from it on the
                // closed form of the law's flange (a cone about the axis).
                FlangeClosedFormSettings unmeasured = c;
                unmeasured.measureEdges = false;
                const auto built0 = FlangeClosedFormSurfaces(FlangeClosedFormRun(unmeasured, nullptr));
                ASSERT_FALSE(built0.empty());
                const double off = RevolvedLawDeviation(built0, radius, angle, 10.0);

                HevKrErrorMsgHandler::Instance()->ClearMessages();
                HevKrRefPtr<HevKrTopFlangeOperator> op;
                const HevKrRefPtr<HevKrTopObject> result = FlangeClosedFormRun(c, &op);
                // Faces are joined within twice the approximation tolerance:
                // beyond it the result is refused, with its reason.
                const double joined = 2.0 * c.tolerance;
                if (!result) {
                    ++refused;
                    EXPECT_GT(off, joined * 0.99) << "refused a flange " << off << " off the law";
                    EXPECT_EQ(op->runStatus, 3);
                    const HevKrRefPtr<HevKrErrorMessage> posted = HevKrErrorMsgHandler::Instance()->GetLastMessage(3);
                    ASSERT_TRUE(posted);
                    EXPECT_STREQ(posted->GetId(), "FlangeOutsideTolerance");
                    EXPECT_STREQ(posted->GetGroup(), "ZorFlangeDlgWnd");
                    continue;
                }
                ++built;
                EXPECT_EQ(op->runStatus, 0);
                EXPECT_LE(off, joined * 1.01) << "handed out a flange " << off << " off the law";
                const auto surfaces = FlangeClosedFormSurfaces(result);
                ASSERT_FALSE(surfaces.empty());
                double d[10];
                int counts[4];
                op->GetResultValues(d[0], d[1], d[2], d[3], counts[0], counts[1], counts[2], d[4], d[5], d[6],
                                    counts[3], d[7], d[8], d[9]);
                for (int k : {0, 9}) {
                    EXPECT_GE(d[k], off - 1e-9) << (k == 0 ? "fitting" : "support point") << " deviation " << d[k]
                                                << ", measured " << off;
                    EXPECT_LE(d[k], off * 1.01 + 1e-9) << (k == 0 ? "fitting" : "support point") << " deviation "
                                                       << d[k] << ", measured " << off;
                }
            }
        }
    }
    // The smoothed flanges leave the law far: both kinds are asked.
    EXPECT_GT(refused, 0);
    EXPECT_GT(built, 0);
    HevKrErrorMsgHandler::Instance()->ClearMessages();
}

}  // namespace
