// The curve offset on the plate z = 0 below, at and above the input's
// curvature radius on its concave side: a circle, a parabola (radius 10 at
// its apex) and a spiral whose radius the test finds itself. Each side of
// each length either gives a curve every point of which lies within the
// tolerance of the length from the input (measured by the tests' own dense
// oracle against an OpenCASCADE twin of the input) with "Deviation" and
// "SurfaceDeviation" the measured figures, or is refused with its message
// and no result: below the radius both sides succeed; at or above it the
// concave side is refused. The ends of an open curve are the exact offsets
// of the input's ends without extrapolation and reach the support's edges
// with it.
#include "features/other/RynCrvOffsetOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/CrvOffsetOnPlateTest.h"
#include "features/other/tests/OperatorTestFixture.h"

#include "framework/HevKrErrorMessage.h"
#include "model/document/tests/StandInDocument.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "testing/KrxCurveBruteForce.h"
#include "testing/OrvaneDenseOracle.h"
#include "topology/HevKrJournal.h"

#include <GeomLProp_CLProps.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace crv_offset_fold_test {

using namespace construction_curves;
namespace oracle = OrvaneDenseOracle;

constexpr double kFoldPi = 3.14159265358979323846;

ON_NurbsCurve ExactCircle(double radius) {
    ON_NurbsCurve out;
    ON_ArcCurve(ON_Arc(ON_Circle(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1)), radius), 2.0 * kFoldPi))
        .GetNurbForm(out);
    return out;
}

// y = x^2 / 20 for x in [-30, 30]: the quadratic Bezier (-30, 45) (0, -45)
// (30, 45); its curvature radius is 10 at the apex.
ON_NurbsCurve Parabola() { return Bezier({ON_3dPoint(-30, 45, 0), ON_3dPoint(0, -45, 0), ON_3dPoint(30, 45, 0)}); }

// A cubic through the control points of an Archimedean spiral r = 15 + 5 t,
// four fifths of a turn: it turns one way only, its radius growing outwards,
// and no part of it comes near another.
ON_NurbsCurve Spiral() {
    const int n = 12;
    ON_NurbsCurve c(3, false, 4, n);
    for (int i = 0; i < n; ++i) {
        const double t = 1.6 * kFoldPi * i / (n - 1);
        c.SetCV(i, ON_3dPoint((15.0 + 5.0 * t) * std::cos(t), (15.0 + 5.0 * t) * std::sin(t), 0.0));
    }
    for (int i = 0; i < c.KnotCount(); ++i) c.SetKnot(i, std::min(std::max(i - 2, 0), n - 3));
    return c;
}

// The smallest curvature radius of a planar curve turning one way (from its
// twin's second derivatives, brute force over the whole domain).
double SmallestRadius(const Handle(Geom_BSplineCurve)& curve) {
    GeomLProp_CLProps props(curve, 2, 1e-12);
    auto negatedCurvature = [&](double t) {
        props.SetParameter(t);
        return -props.Curvature();
    };
    return -1.0 / KrxCurveBruteForce::BruteMinimum(negatedCurvature, curve->FirstParameter(),
                                                   curve->LastParameter(), 4000);
}

class CrvOffsetFoldTest : public CrvOffsetOnPlateTest {
protected:
    static void ClearMessages() { HevKrErrorMsgHandler::Instance()->ClearMessages(); }
};

struct FoldRow {
    const char* name;
    ON_NurbsCurve curve;
    // The curvature radius on the concave side (0: found from the curve).
    double radius;
    std::vector<double> lengths;
};

TEST_F(CrvOffsetFoldTest, BelowTheRadiusBothSidesAreTheOffsetAtOrAboveItTheConcaveSideIsRefused) {
    const std::vector<FoldRow> rows = {
        {"circle r 20", ExactCircle(20.0), 20.0, {5.0, 19.0, 20.0, 25.0}},
        {"parabola", Parabola(), 10.0, {5.0, 9.0, 10.0, 15.0, 25.0}},
        {"spiral", Spiral(), 0.0, {0.5, 0.9, 1.0, 1.4}},
    };
    const double tolerance = List().GetDouble(W(u"ApproxTolerance"));
    for (const FoldRow& row : rows) {
        const Handle(Geom_BSplineCurve) twin = oracle::Twin(row.curve);
        const double radius = row.radius > 0.0 ? row.radius : SmallestRadius(twin);
        if (row.radius > 0.0) {
            EXPECT_NEAR(SmallestRadius(twin), row.radius, 1e-6 * row.radius) << row.name;
        }
        SetInput(u"InputCurve", Doc()->AddCurveObject(row.curve));
        for (double length : row.lengths) {
            // The spiral's lengths are fractions of its smallest radius.
            const double l = row.radius > 0.0 ? length : length * radius;
            SetLength(l);
            SCOPED_TRACE(std::string(row.name) + ", length " + std::to_string(l));
            int refused = 0;
            for (bool toggle : {false, true}) {
                SCOPED_TRACE(std::string(row.name) + ", length " + std::to_string(l) + " against radius " +
                             std::to_string(radius) + (toggle ? ", toggled" : ""));
                List().SetBool(W(u"ToggleSide"), toggle);
                List().SetDouble(W(u"Deviation"), -7.0);
                ClearMessages();
                const int answer = op->Execute(0);
                if (answer != 0) {
                    ++refused;
                    EXPECT_EQ(answer, 3);
                    EXPECT_FALSE(op->GetResult());
                    EXPECT_TRUE(Posted("OffsetReachesCurvatureRadius")) << (PostedKeys().empty() ? "" : PostedKeys().front());
                    EXPECT_EQ(List().GetDouble(W(u"Deviation")), -7.0);  // no figure of a refused build
                    continue;
                }
                HevKrTopBody* result = AsBody(op->GetResult());
                ASSERT_NE(result, nullptr);
                Krx3DPoint where;
                const double off = oracle::LargestOverEdges(
                    *result, [&](const Krx3DPoint& p) { return std::fabs(oracle::FromCurve(twin, p) - l); }, 1000,
                    &where);
                EXPECT_LE(off, tolerance) << "at " << where[0] << ", " << where[1];
                const double reported = List().GetDouble(W(u"Deviation"));
                EXPECT_GE(reported, off - 1e-7);
                EXPECT_LE(reported, off * 1.01 + 1e-7);
                const double height =
                    oracle::LargestOverEdges(*result, [](const Krx3DPoint& p) { return std::fabs(p[2]); }, 200);
                EXPECT_NEAR(List().GetDouble(W(u"SurfaceDeviation")), height, height * 0.01 + 1e-7);
            }
            EXPECT_EQ(refused, l < radius * (1.0 - 1e-6) ? 0 : 1);
        }
    }
}

// A degenerate law and bad lengths keep answering 3.
TEST_F(CrvOffsetFoldTest, BadLengthsAreRefused) {
    SetInput(u"InputCurve", Doc()->AddCurveObject(ExactCircle(20.0)));
    for (double length : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e9}) {
        SetLength(length);
        for (bool toggle : {false, true}) {
            List().SetBool(W(u"ToggleSide"), toggle);
            EXPECT_EQ(op->Execute(0), 3) << length;
            EXPECT_FALSE(op->GetResult());
        }
    }
}

// A straight curve across the plate meeting its edges x = -150 and x = 150
// at 8 degrees from square, offset by 10 along the plate: at the end where
// the offset turns inwards it is, without extrapolation, the exact offset of
// the input's end (about 1.4 short of the edge), and it reaches the edge
// with extrapolation; at the other end it is cut at the edge either way.
TEST_F(CrvOffsetFoldTest, TheEndsAreTheExactOffsetOrReachTheEdgesWithExtrapolation) {
    const double angle = 8.0 * kFoldPi / 180.0;
    const ON_3dPoint a(-150.0, -150.0 * std::tan(angle), 0.0);
    const ON_3dPoint b(150.0, 150.0 * std::tan(angle), 0.0);
    SetInput(u"InputCurve", Doc()->AddCurveObject(Bezier({a, b})));
    SetLength(10.0);
    const double tolerance = List().GetDouble(W(u"ApproxTolerance"));
    for (bool toggle : {false, true}) {
        List().SetBool(W(u"ToggleSide"), toggle);
        for (bool extrapolate : {false, true}) {
            SCOPED_TRACE(std::string(extrapolate ? "extrapolated" : "not extrapolated") + (toggle ? ", toggled" : ""));
            List().SetBool(W(u"Extrapolation"), extrapolate);
            ASSERT_EQ(op->Execute(0), 0);
            Krx3DPoint start, end;
            AsBody(op->GetResult())->GetEndPoints(start, end);
            if (start[0] > end[0]) std::swap(start, end);
            // The side of the result: +1 above the input line (where its
            // offset of b turns inwards), -1 below (where that of a does).
            const double side = start[1] - a.y - (start[0] - a.x) * std::tan(angle) > 0.0 ? 1.0 : -1.0;
            const ON_3dVector normal(-std::sin(angle) * side, std::cos(angle) * side, 0.0);
            const Krx3DPoint inward = side > 0.0 ? end : start;
            const Krx3DPoint outward = side > 0.0 ? start : end;
            const ON_3dPoint exact = (side > 0.0 ? b : a) + normal * 10.0;
            if (extrapolate) {
                EXPECT_NEAR(std::fabs(inward[0]), 150.0, tolerance);
            } else {
                EXPECT_LE(Distance(inward, exact.x, exact.y, exact.z), tolerance);
                EXPECT_NEAR(std::fabs(inward[0]), 150.0 - 10.0 * std::sin(angle), tolerance);
            }
            EXPECT_NEAR(std::fabs(outward[0]), 150.0, tolerance);
            EXPECT_LE(List().GetDouble(W(u"Deviation")), tolerance);
        }
    }
}

TEST(CrvOffsetFoldMessages, TheRefusalsHaveTextsInBothLanguages) {
    ExpectTextsInBothLanguages({{"ZorCrvOffsetDlgWnd", "OffsetReachesCurvatureRadius"},
                                {"ZorCrvOffsetDlgWnd", "OffsetOutsideTolerance"},
                                {"ZorCrvOffsetDlgWnd", "OffsetNotMeasurable"}});
}

}  // namespace crv_offset_fold_test
