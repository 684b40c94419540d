// The basic-face converter on faces cut from a plane: the new face is
// untrimmed, its corners are the old face's, its boundary follows the old
// trims (samples of the OpenCASCADE twin's edges against the new surface's
// boundary curves, by the kernel's global closest point) and its area is the
// old face's (BRepGProp on both); the corner rules on kinked sides; refusals.
#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrConvertToBasicFaceTopOperator.h"
#include "operators/base/tests/FreshHostResultsTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "testing/OrvaneOcctTwins.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace convert_to_basic_face_test {

using OrvaneTestBreps::Curve2d;
using OrvaneTestBreps::Line2d;
using OrvaneTestBreps::Loop;

constexpr double kDegree = 3.14159265358979323846 / 180.0;

Curve2d Cubic2d(std::array<double, 2> a, std::array<double, 2> b, std::array<double, 2> c, std::array<double, 2> d) {
    Curve2d curve;
    curve.degree = 3;
    curve.knots = {0, 0, 0, 0, 1, 1, 1, 1};
    curve.poles = {a, b, c, d};
    return curve;
}

// A closed polygon of lines through the (u, v) points, counter-clockwise.
Loop Polygon(const std::vector<std::array<double, 2>>& points, bool outer = true) {
    Loop loop;
    loop.outer = outer;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        loop.trims.push_back(Line2d(a[0], a[1], b[0], b[1]));
    }
    return loop;
}

// The plane z = 0 as (10 u, 10 v, 0) over [0, 1]^2, cut by the loops.
struct PlaneFace {
    OrvaneTestBreps::Twins twins;
    HevKrRefPtr<HevKrTopBody> body;
    HevKrRefPtr<HevKrTopFace> face;
};

PlaneFace MakePlaneFace(const std::vector<Loop>& loops) {
    OrvaneTestBreps::Description d;
    d.name = "cut plane";
    d.faces.push_back({OrvaneTestBreps::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0}), loops});
    PlaneFace out;
    out.twins = OrvaneTestBreps::Build(d);
    out.body = UtilityTest::BrepBody(*out.twins.brep);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (out.body) out.body->GetFaces(faces);
    if (faces.size() == 1) out.face = faces[0];
    return out;
}

// Two iso lines v = 0.2 and v = 0.8 and two free curves: a cubic on the
// right, and on the left a cubic or (`arcLeft`) a quarter of a circle.
Loop IsoAndFreeSides(bool arcLeft) {
    Loop loop;
    loop.trims.push_back(Line2d(0.2, 0.2, 0.8, 0.2));
    loop.trims.push_back(Cubic2d({0.8, 0.2}, {0.9, 0.4}, {0.85, 0.6}, {0.7, 0.8}));
    if (!arcLeft) {
        loop.trims.push_back(Line2d(0.7, 0.8, 0.25, 0.8));
        loop.trims.push_back(Cubic2d({0.25, 0.8}, {0.1, 0.6}, {0.3, 0.4}, {0.2, 0.2}));
    } else {
        // The arc of radius 0.6 about (0.5, 0.2) from (0.5, 0.8) to (-0.1, 0.2)
        // would leave the domain: a flatter rational arc from (0.25, 0.8) to
        // (0.2, 0.2) bulging to the left instead.
        loop.trims.push_back(Line2d(0.7, 0.8, 0.25, 0.8));
        Curve2d arc;
        arc.degree = 2;
        arc.knots = {0, 0, 0, 1, 1, 1};
        arc.poles = {{0.25, 0.8}, {0.0, 0.5}, {0.2, 0.2}};
        arc.weights = {1.0, std::sqrt(0.5), 1.0};
        loop.trims.push_back(arc);
    }
    return loop;
}

double TwinArea(const TopoDS_Face& face) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props, 1e-10);
    return props.Mass();
}

HevKrRefPtr<KrxNurbsDiPar> ResultSurface(const HevKrRefPtr<HevKrTopFace>& face) {
    HevKrRefPtr<KrxNurbsDiPar> s;
    if (face) face->GetSurface(s, true);
    return s;
}

// The largest distance from 51 samples of each edge of the twin face to the
// boundary curves of the surface, by the kernel's global closest point.
double OldEdgesToNewBoundary(const TopoDS_Face& twin, KrxNurbsDiPar& surface) {
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> sides;
    for (int side = 0; side < 4; ++side) {
        sides.push_back(HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface.GetBoundaryCurve(side)));
        if (!sides.back()) return 1e300;
    }
    double worst = 0.0;
    for (TopExp_Explorer it(twin, TopAbs_EDGE); it.More(); it.Next()) {
        BRepAdaptor_Curve edge(TopoDS::Edge(it.Current()));
        for (int i = 0; i <= 50; ++i) {
            const double t = edge.FirstParameter() + (edge.LastParameter() - edge.FirstParameter()) * i / 50.0;
            const gp_Pnt g = edge.Value(t);
            const Krx3DPoint p(g.X(), g.Y(), g.Z());
            double nearest = 1e300;
            for (const auto& side : sides) {
                double at = 0.0;
                const double d = PointCurveDistance(side.Get(), p, at, false, 0.0);
                if (d >= 0.0) nearest = std::min(nearest, d);
            }
            worst = std::max(worst, nearest);
        }
    }
    return worst;
}

class ConvertToBasicFace : public UtilityTest::FreshHostResultsTest {
protected:
    static HevKrRefPtr<HevKrConvertToBasicFaceTopOperator> Converter(bool fourSides, double tolerance) {
        HevKrRefPtr<HevKrConvertToBasicFaceTopOperator> op;
        CreateConvertToBasicFaceTopOperator(op, nullptr);
        op->SetOptions(fourSides, false, tolerance);
        return op;
    }
};

// With the default tolerance 0.05 and with the trim's 1 (which a ruled
// face between the iso sides would meet, missing the curved sides).
TEST_F(ConvertToBasicFace, AFaceBetweenTwoIsoLinesBecomesAnUntrimmedFaceOfTheSameShape) {
    for (int k = 0; k < 4; ++k) {
        const bool arcLeft = k % 2 == 1;
        const double tolerance = k < 2 ? 0.05 : 1.0;
        SCOPED_TRACE(std::string(arcLeft ? "arc on the left" : "cubic on the left") + ", tolerance " +
                     std::to_string(tolerance));
        PlaneFace old = MakePlaneFace({IsoAndFreeSides(arcLeft)});
        ASSERT_TRUE(old.face);
        const double oldArea = old.face->GetArea();
        auto op = Converter(true, tolerance);
        EXPECT_TRUE(std::isnan(op->GetDeviation()));
        op->SetFace(old.face.Get());
        ASSERT_TRUE(op->Run());
        HevKrRefPtr<HevKrTopFace> result;
        op->GetResult(result);
        ASSERT_TRUE(result);
        EXPECT_GE(op->GetDeviation(), 0.0);
        EXPECT_LT(op->GetDeviation(), 0.05);
        EXPECT_TRUE(result->IsUntrimmed(true, 1e-6));
        // The input is untouched.
        EXPECT_DOUBLE_EQ(old.face->GetArea(), oldArea);

        HevKrRefPtr<KrxNurbsDiPar> surface = ResultSurface(result);
        ASSERT_TRUE(surface);
        // Corners: each old one within 0.005 of a corner of the new surface.
        ASSERT_EQ(op->GetCorners().size(), 4u);
        double u0, u1, v0, v1;
        surface->GetDomain(u0, u1, v0, v1);
        std::vector<Krx3DPoint> newCorners;
        for (double u : {u0, u1}) {
            for (double v : {v0, v1}) {
                Krx3DPoint p;
                const double uv[2] = {u, v};
                surface->EvaluatePointTo(uv, p);
                newCorners.push_back(p);
            }
        }
        const std::array<std::array<double, 2>, 4> oldCorners = {{{0.2, 0.2}, {0.8, 0.2}, {0.7, 0.8}, {0.25, 0.8}}};
        for (const auto& c : oldCorners) {
            const Krx3DPoint p(10.0 * c[0], 10.0 * c[1], 0.0);
            double nearest = 1e300;
            for (const Krx3DPoint& q : newCorners) nearest = std::min(nearest, p.DistanceTo(q));
            EXPECT_LE(nearest, 0.005) << c[0] << ", " << c[1];
        }

        // The old edges (the twin's) against the new boundary.
        const double worst = OldEdgesToNewBoundary(old.twins.faces[0], *surface);
        std::printf("deviation %.2e, old edges to the new boundary %.2e\n", op->GetDeviation(), worst);
        EXPECT_LE(worst, 0.05);
        EXPECT_LE(worst, 1.1 * op->GetDeviation() + 1e-6);

        // Areas by OpenCASCADE: the old twin and the new surface's twin.
        const double before = TwinArea(old.twins.faces[0]);
        const TopoDS_Face after = BRepBuilderAPI_MakeFace(OrvaneOcctTwins::SurfaceTwin(*surface), 1e-7).Face();
        EXPECT_NEAR(TwinArea(after), before, 1e-3 * before);
    }
}

// With the iteration flag the fit runs to the iteration's tolerance with
// knot insertion. Across the plane face the sampled direction is linear (two
// control points, one span): the curved left side needs many more, and a fit
// that grows to three times the control points is refused, though its
// deviation passed and was recorded.
TEST_F(ConvertToBasicFace, AFitThatGrowsIsRefused) {
    PlaneFace old = MakePlaneFace({IsoAndFreeSides(true)});
    ASSERT_TRUE(old.face);
    HevKrRefPtr<HevKrConvertToBasicFaceTopOperator> op;
    CreateConvertToBasicFaceTopOperator(op, nullptr);
    op->SetOptions(true, true, 0.05);
    op->SetFace(old.face.Get());
    EXPECT_FALSE(op->Run());
    HevKrRefPtr<HevKrTopFace> result;
    op->GetResult(result);
    EXPECT_FALSE(result);
    EXPECT_GT(op->GetDeviation(), 0.0);
    EXPECT_LT(op->GetDeviation(), 0.05);
    // The plain solve keeps the knot vector and converts.
    op->SetOptions(true, false, 0.05);
    EXPECT_TRUE(op->Run());
}

// A wavy right side (degree 7, its points swinging 0.1 either side of
// u = 0.8, v rising evenly) that no fit of order 5 across meets within 0.05:
// the callers' tolerance 1 accepts the closest fit and reports its
// deviation, the default 0.05 refuses it. The reported deviation is the
// largest distance measured from the old side to the new boundary.
TEST_F(ConvertToBasicFace, TheCallersToleranceAcceptsLooserFits) {
    Loop loop;
    loop.trims.push_back(Line2d(0.2, 0.2, 0.8, 0.2));
    Curve2d wave;
    wave.degree = 7;
    wave.knots = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i) {
        const double u = i == 0 || i == 7 ? 0.8 : (i % 2 == 1 ? 0.9 : 0.7);
        wave.poles.push_back({u, 0.2 + 0.6 * i / 7.0});
    }
    loop.trims.push_back(wave);
    loop.trims.push_back(Line2d(0.8, 0.8, 0.2, 0.8));
    loop.trims.push_back(Line2d(0.2, 0.8, 0.2, 0.2));
    PlaneFace old = MakePlaneFace({loop});
    ASSERT_TRUE(old.face);
    auto strict = Converter(false, 0.05);
    strict->SetFace(old.face.Get());
    EXPECT_FALSE(strict->Run());
    EXPECT_EQ(strict->GetDeviation(), 0.0);

    auto loose = Converter(false, 1.0);
    loose->SetFace(old.face.Get());
    ASSERT_TRUE(loose->Run());
    HevKrRefPtr<HevKrTopFace> result;
    loose->GetResult(result);
    HevKrRefPtr<KrxNurbsDiPar> surface = ResultSurface(result);
    ASSERT_TRUE(surface);
    const double deviation = loose->GetDeviation(), measured = OldEdgesToNewBoundary(old.twins.faces[0], *surface);
    std::printf("wavy side: deviation %.3e, measured %.3e\n", deviation, measured);
    EXPECT_GT(deviation, 0.05);
    EXPECT_LT(deviation, 1.0);
    EXPECT_GT(measured, 0.05);
    EXPECT_LE(measured, 1.1 * deviation);
}

TEST_F(ConvertToBasicFace, AFaceWithAHoleIsRefusedBeforeFitting) {
    Loop hole = Polygon({{0.4, 0.4}, {0.4, 0.6}, {0.6, 0.6}, {0.6, 0.4}}, false);
    PlaneFace old = MakePlaneFace({IsoAndFreeSides(false), hole});
    ASSERT_TRUE(old.face);
    ASSERT_EQ(old.face->GetLoopCount(), 2);
    for (bool fourSides : {true, false}) {
        auto op = Converter(fourSides, 1.0);
        op->SetFace(old.face.Get());
        EXPECT_FALSE(op->Run());
        HevKrRefPtr<HevKrTopFace> result;
        op->GetResult(result);
        EXPECT_FALSE(result);
        EXPECT_EQ(op->GetDeviation(), 0.0);
    }
}

// The right side is two lines meeting at an angle `kink` between segments
// of length `length` (model units); the face spans v from 0.2 to 0.2 plus
// twice the segments' height. Corners counted, and the four-sides flag.
struct KinkCase {
    const char* name;
    double kinkDegrees;
    double length;
    std::size_t corners;
    bool refusedWithFourSides;
};

TEST_F(ConvertToBasicFace, KinksAreCornersByTheirAngleAndTheirEdgesLength) {
    const KinkCase cases[] = {
        {"0.3 degree between long edges: no corner", 0.3, 3.0, 4, true},
        {"3 degrees between edges of length 1: a corner", 3.0, 1.0, 5, true},
        {"3 degrees between edges of length 0.08: no corner", 3.0, 0.08, 4, true},
        {"no kink", 0.0, 3.0, 4, false},
    };
    for (const KinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double half = 0.5 * c.kinkDegrees * kDegree;
        // Segment of the given length whose direction leans `half` off v.
        const double du = 0.1 * c.length * std::sin(half), dv = 0.1 * c.length * std::cos(half);
        const double top = 0.2 + 2.0 * dv;
        std::vector<std::array<double, 2>> points = {{0.2, 0.2}, {0.8, 0.2}};
        if (c.kinkDegrees > 0.0) points.push_back({0.8 + du, 0.2 + dv});
        points.push_back({0.8, top});
        points.push_back({0.2, top});
        PlaneFace old = MakePlaneFace({Polygon(points)});
        ASSERT_TRUE(old.face);
        auto op = Converter(true, 0.05);
        op->SetFace(old.face.Get());
        EXPECT_EQ(op->Run(), !c.refusedWithFourSides);
        EXPECT_EQ(op->GetCorners().size(), c.corners);
    }
}

TEST_F(ConvertToBasicFace, FiveCornersAreRefusedWithTheFourSidesFlag) {
    // A pentagon between the iso lines v = 0.2 and v = 0.8 with a corner of
    // about 37 degrees on its right side.
    PlaneFace old = MakePlaneFace({Polygon({{0.2, 0.2}, {0.8, 0.2}, {0.9, 0.5}, {0.8, 0.8}, {0.2, 0.8}})});
    ASSERT_TRUE(old.face);
    auto op = Converter(true, 1.0);
    op->SetFace(old.face.Get());
    EXPECT_FALSE(op->Run());
    EXPECT_EQ(op->GetCorners().size(), 5u);
    EXPECT_EQ(op->GetDeviation(), 0.0);
}

TEST_F(ConvertToBasicFace, WithoutOppositeIsoSidesTheFaceIsRefused) {
    // A triangle: one iso side along v, one along u, none opposite.
    PlaneFace old = MakePlaneFace({Polygon({{0.2, 0.2}, {0.8, 0.2}, {0.2, 0.8}})});
    ASSERT_TRUE(old.face);
    auto op = Converter(false, 1.0);
    op->SetFace(old.face.Get());
    EXPECT_FALSE(op->Run());
    EXPECT_EQ(op->GetDeviation(), 0.0);
}

TEST_F(ConvertToBasicFace, BadInputAnswersFalseAndKeepsTheEarlierResult) {
    PlaneFace good = MakePlaneFace({IsoAndFreeSides(false)});
    ASSERT_TRUE(good.face);
    auto op = Converter(true, 0.05);
    // No face yet.
    EXPECT_FALSE(op->Run());
    op->SetFace(good.face.Get());
    ASSERT_TRUE(op->Run());
    HevKrRefPtr<HevKrTopFace> first;
    op->GetResult(first);
    ASSERT_TRUE(first);

    // A tolerance that is not a number.
    op->SetOptions(true, false, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(op->Run());
    HevKrRefPtr<HevKrTopFace> kept;
    op->GetResult(kept);
    EXPECT_EQ(kept.Get(), first.Get());

    // A face without a host face, and a face of a collapsed surface.
    op->SetOptions(false, false, 1.0);
    auto empty = HevKrMakeRef<HevKrTopFace>();
    op->SetFace(empty.Get());
    EXPECT_FALSE(op->Run());
    HevKrRefPtr<HevKrTopBody> collapsed =
        UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 0, 0}, {4, 0, 0}));
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    ASSERT_TRUE(collapsed);
    collapsed->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    // A face whose surface has a point that is not a number, where the
    // factory makes one.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    HevKrRefPtr<HevKrTopBody> broken =
        UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {nan, 3, 0}));
    if (broken) broken->GetFaces(faces);
    for (const auto& face : faces) {
        op->SetFace(face.Get());
        EXPECT_FALSE(op->Run());
    }
    op->GetResult(kept);
    EXPECT_EQ(kept.Get(), first.Get());
    // The good face is as it was.
    EXPECT_NEAR(good.face->GetArea(), TwinArea(good.twins.faces[0]), 1e-6);
}

}  // namespace convert_to_basic_face_test
