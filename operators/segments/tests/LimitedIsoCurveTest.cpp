// Limited iso-curves of faces cut from the plane (10 u, 10 v, 0): the
// curve's ends (measured in space, not in the curve's parameters), whether
// its middle lies inside the face, and the limited flag, for the cases of
// the extraction as a table; then the merging and cutting rules on exact
// parameters.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshHostResultsTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/segments/HevKrTopExtractLimitedIsoCurveOperator.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace limited_iso_curve_test {

using OrvaneTestBreps::Loop;
using Points = std::vector<std::array<double, 2>>;

Loop Polygon(const Points& points) {
    Loop loop;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        loop.trims.push_back(OrvaneTestBreps::Line2d(a[0], a[1], b[0], b[1]));
    }
    return loop;
}

struct Face {
    OrvaneTestBreps::Twins twins;
    HevKrRefPtr<HevKrTopBody> body;
    HevKrRefPtr<HevKrTopFace> face;
};

Face PlaneFace(const Points& outline) {
    OrvaneTestBreps::Description d;
    d.name = "cut plane";
    d.faces.push_back({OrvaneTestBreps::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0}), {Polygon(outline)}});
    Face out;
    out.twins = OrvaneTestBreps::Build(d);
    out.body = UtilityTest::BrepBody(*out.twins.brep);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (out.body) out.body->GetFaces(faces);
    if (faces.size() == 1) out.face = faces[0];
    return out;
}

// The parameters of the point (x, y) on the surface the operator works on
// (a bilinear map of the plane), found from its corners.
Krx2DPoint ParametersOf(const KrxNurbsDiPar& s, double x, double y) {
    double u0, u1, v0, v1;
    s.GetDomain(u0, u1, v0, v1);
    Krx3DPoint a, b, c;
    const double p00[2] = {u0, v0}, p10[2] = {u1, v0}, p01[2] = {u0, v1};
    s.EvaluatePointTo(p00, a);
    s.EvaluatePointTo(p10, b);
    s.EvaluatePointTo(p01, c);
    return Krx2DPoint(u0 + (u1 - u0) * (x - a[0]) / (b[0] - a[0]), v0 + (v1 - v0) * (y - a[1]) / (c[1] - a[1]));
}

Krx3DPoint At(KrxCurve& curve, double fraction) {
    double s, e;
    curve.GetDomain(s, e);
    double p[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(s + (e - s) * fraction, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

struct Case {
    const char* name;
    Points outline;              // the face, in the plane's parameters
    std::array<double, 2> own;   // the iso-curves come from the surface over this x range, y 0..10 ({0, 0}: the face's)
    int direction;               // 0: at constant y, 1: at constant x
    double at;                   // that constant, in model units
    std::array<double, 2> from;  // the expected ends along the curve
    std::array<double, 2> to;
    bool limited;
};

const Points kSquare = {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}};
// A notch from the top between x = 4 and x = 6, down to y = 4.
const Points kNotched = {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.6, 0.8}, {0.6, 0.4}, {0.4, 0.4}, {0.4, 0.8}, {0.2, 0.8}};
// A slanted quadrilateral: its left side runs from (2, 2) to (3, 8).
const Points kSlanted = {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.3, 0.8}};

class LimitedIsoCurve : public UtilityTest::FreshHostResultsTest {};

TEST_F(LimitedIsoCurve, TheCasesOfTheExtraction) {
    const Case cases[] = {
        {"across a square at y = 5: cut to both sides", kSquare, {0, 0}, 0, 5.0, {2, 5}, {8, 5}, true},
        {"along a square at x = 5: cut to both sides", kSquare, {0, 0}, 1, 5.0, {5, 2}, {5, 8}, true},
        {"across a slanted side at y = 5", kSlanted, {0, 0}, 0, 5.0, {2.5, 5}, {8, 5}, true},
        {"leaves and re-enters a notched face: the outermost meetings", kNotched, {0, 0}, 0, 6.0, {2, 6}, {8, 6},
         true},
        {"below the notch it is inside all along", kNotched, {0, 0}, 0, 3.0, {2, 3}, {8, 3}, true},
        // The own surface's iso-curve at y = 5 runs from x = 1 (outside the
        // face) to x = 6 (inside): it meets the left side once; only the
        // extended search, carrying the curve on beyond its end, meets the
        // right side; the curve is never cut beyond its own end.
        {"meets once, the extended search finds the second meeting", kSquare, {1, 6}, 0, 5.0, {2, 5}, {6, 5}, true},
        // The own surface's iso-curve at x = 5 runs from y = 0 to y = 10,
        // through the face: cut to the bottom and the top.
        {"an own surface across the face", kSquare, {1, 6}, 1, 5.0, {5, 2}, {5, 8}, true},
        {"ends on the right side: the meeting at its end counts", kSquare, {1, 8}, 0, 5.0, {2, 5}, {8, 5}, true},
        // From x = 3 to 7 inside the face: only the extension beyond its end
        // reaches a side (none is searched before its start), so fewer than
        // two meetings: the whole curve, not limited.
        {"inside the face all along: the whole curve", kSquare, {3, 7}, 0, 5.0, {3, 5}, {7, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Face f = PlaneFace(c.outline);
        ASSERT_TRUE(f.face);
        HevKrTopExtractLimitedIsoCurveOperator op(f.face.Get());
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (c.own[1] > c.own[0]) {
            surface = UtilityTest::Bilinear({c.own[0], 0, 0}, {c.own[1], 0, 0}, {c.own[0], 10, 0}, {c.own[1], 10, 0});
            op.SetSurface(surface.Get());
        } else {
            f.face->GetTrimmedSurface(surface, false);
        }
        ASSERT_TRUE(surface);
        const Krx2DPoint uv = c.direction == 1 ? ParametersOf(*surface, c.at, 0.0) : ParametersOf(*surface, 0.0, c.at);
        HevKrRefPtr<KrxCurve> curve;
        bool limited = !c.limited;
        op.Extract(curve, uv, c.direction, &limited);
        ASSERT_TRUE(curve);
        EXPECT_EQ(limited, c.limited);
        EXPECT_TRUE(op.IsPrepared());
        EXPECT_EQ(op.GetBoundaryCurveCount(), static_cast<int>(c.outline.size()));
        const Krx3DPoint a = At(*curve, 0.0), b = At(*curve, 1.0);
        EXPECT_NEAR(a.DistanceTo(Krx3DPoint(c.from[0], c.from[1], 0)), 0.0, 1e-6) << a[0] << ", " << a[1];
        EXPECT_NEAR(b.DistanceTo(Krx3DPoint(c.to[0], c.to[1], 0)), 0.0, 1e-6) << b[0] << ", " << b[1];
    }
}

TEST_F(LimitedIsoCurve, AnUntrimmedFaceGivesTheWholeIsoCurve) {
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::SurfaceBody(UtilityTest::Bilinear({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}));
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    HevKrTopExtractLimitedIsoCurveOperator op(faces[0].Get());
    HevKrRefPtr<KrxCurve> curve;
    bool limited = true;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    faces[0]->GetTrimmedSurface(surface, false);
    ASSERT_TRUE(surface);
    op.Extract(curve, ParametersOf(*surface, 0.0, 1.5), 0, &limited);
    ASSERT_TRUE(curve);
    EXPECT_FALSE(limited);
    EXPECT_TRUE(op.IsFaceUntrimmed());
    EXPECT_EQ(op.GetBoundaryCurveCount(), 0);
    EXPECT_NEAR(At(*curve, 0.0).DistanceTo(Krx3DPoint(0, 1.5, 0)), 0.0, 1e-9);
    EXPECT_NEAR(At(*curve, 1.0).DistanceTo(Krx3DPoint(4, 1.5, 0)), 0.0, 1e-9);
}

TEST_F(LimitedIsoCurve, WithoutFaceOrSurfaceThereIsNoCurve) {
    HevKrTopExtractLimitedIsoCurveOperator none(nullptr);
    HevKrRefPtr<KrxCurve> curve;
    bool limited = true;
    none.Extract(curve, Krx2DPoint(0.5, 0.5), 0, &limited);
    EXPECT_FALSE(curve);
    EXPECT_FALSE(limited);
    // A face without a host face has no surface.
    auto empty = HevKrMakeRef<HevKrTopFace>();
    HevKrTopExtractLimitedIsoCurveOperator bare(empty.Get());
    bare.Extract(curve, Krx2DPoint(0.5, 0.5), 1, &limited);
    EXPECT_FALSE(curve);
    EXPECT_FALSE(limited);
    // A parameter that is not a number.
    Face f = PlaneFace(kSquare);
    ASSERT_TRUE(f.face);
    HevKrTopExtractLimitedIsoCurveOperator op(f.face.Get());
    op.Extract(curve, Krx2DPoint(std::nan(""), std::nan("")), 0, &limited);
    EXPECT_FALSE(curve);
    // SetFace starts over: the next extraction prepares the new face.
    op.Extract(curve, Krx2DPoint(0.5, 0.5), 0, &limited);
    EXPECT_TRUE(op.IsPrepared());
    op.SetFace(f.face.Get());
    EXPECT_FALSE(op.IsPrepared());
    EXPECT_EQ(op.GetBoundaryCurveCount(), 0);
}

// The rules on exact parameters: a straight curve over [0, 1] from (0, 0, 0)
// to (10, 0, 0) cut by meeting lists.
struct RuleCase {
    const char* name;
    std::vector<double> inserted;
    std::size_t kept;
    bool limited;
    double from, to;  // the curve's ends along x afterwards
};

TEST_F(LimitedIsoCurve, MergingAndCuttingRules) {
    const RuleCase cases[] = {
        {"two meetings cut the curve to them", {0.75, 0.25}, 2, true, 2.5, 7.5},
        {"meetings closer than 0.001 count as one", {0.5, 0.5005}, 1, false, 0.0, 10.0},
        {"exactly 0.001 apart: limited, but the span is not above 0.001", {0.0, 0.001}, 2, true, 0.0, 10.0},
        {"three meetings: the outermost pair", {0.6, 0.1, 0.9}, 3, true, 1.0, 9.0},
        {"none: the whole curve", {}, 0, false, 0.0, 10.0},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> meetings;
        for (double t : c.inserted) HevKrTopExtractLimitedIsoCurveOperator::InsertParameter(meetings, t);
        EXPECT_EQ(meetings.size(), c.kept);
        for (std::size_t i = 1; i < meetings.size(); ++i) EXPECT_LT(meetings[i - 1], meetings[i]);
        HevKrRefPtr<KrxCurve> line = UtilityTest::Segment({0, 0, 0}, {10, 0, 0});
        EXPECT_EQ(HevKrTopExtractLimitedIsoCurveOperator::CutToMeetings(*line, meetings), c.limited);
        EXPECT_NEAR(At(*line, 0.0)[0], c.from, 1e-12);
        EXPECT_NEAR(At(*line, 1.0)[0], c.to, 1e-12);
    }
}

}  // namespace limited_iso_curve_test
