// Malformed geometry gets false or empty answers, never a crash or an out-of-bounds read.
#include "ZhGeometryTestUtil.h"

#include "platform/host/geometry/opennurbs_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

// Damages valid random curves and surfaces one way at a time and checks that validity, closest
// point and knot insertion refuse the result, while evaluation either fails or stays finite. Other
// tests pass indices just outside the arrays, impossible sizes, non-finite values and degenerate
// shapes. The generators have fixed seeds, so a failing case comes back on the next run. The label
// or index streamed into the expectations of the table tests tells which damage got through.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One way to break a curve: spoil edits the valid curve in place, and what names the damage in
// failure messages.
struct BadCurve {
    const char* what;
    std::function<void(ON_NurbsCurve&)> spoil;
};

TEST(BadInput, MalformedCurvesAnswerFalse)
{
    // The curve is rational of order 4, so entry 3 of a control point is its weight. Knots 3 to 6
    // set to 0.5 make four equal knots, as many as the order, where at most the degree, 3, is
    // allowed.
    const BadCurve cases[] = {
        {"NaN control point", [](ON_NurbsCurve& c) { c.CV(2)[1] = kNaN; }},
        {"infinite control point", [](ON_NurbsCurve& c) { c.CV(1)[0] = kInf; }},
        {"zero weight", [](ON_NurbsCurve& c) { c.CV(2)[3] = 0.0; }},
        {"negative weight", [](ON_NurbsCurve& c) { c.CV(3)[3] = -1.0; }},
        {"knot array one short", [](ON_NurbsCurve& c) { c.m_knot.pop_back(); }},
        {"knot array one long", [](ON_NurbsCurve& c) { c.m_knot.push_back(9.0); }},
        {"decreasing knots", [](ON_NurbsCurve& c) { std::swap(c.m_knot[3], c.m_knot[5]); c.m_knot[4] = 0.1; }},
        {"knots never set", [](ON_NurbsCurve& c) { for (double& k : c.m_knot) k = kNaN; }},
        {"interior knot of full multiplicity", [](ON_NurbsCurve& c) { c.m_knot[3] = c.m_knot[4] = c.m_knot[5] = c.m_knot[6] = 0.5; }},
        {"control points missing", [](ON_NurbsCurve& c) { c.m_cv.resize(4); }},
    };
    std::mt19937 rng(31);
    for (const BadCurve& k : cases) {
        // A fresh curve for each case keeps one damage from hiding behind the one before.
        ON_NurbsCurve c = zhtest::RandomCurve(rng, 4, true, {1, 1, 1}, 0.0, 1.0);
        // Without this check a curve that was bad from the start would let the case pass for the
        // wrong reason.
        ASSERT_TRUE(c.IsValid());
        k.spoil(c);
        // IsValid has to say why it refuses, not only return false, so the log must end up with
        // text in it.
        ON_TextLog log;
        EXPECT_FALSE(c.IsValid(&log)) << k.what;
        EXPECT_FALSE(log.Text().empty()) << k.what;
        double t = 0.0, len = 0.0;
        EXPECT_FALSE(c.GetClosestPoint(ON_3dPoint(0, 0, 0), &t)) << k.what;
        EXPECT_FALSE(c.GetLength(&len)) << k.what;
        // The caller owns the returned form; the unique_ptr frees it even when the expectation of
        // null fails.
        std::unique_ptr<ON_NurbsCurve> form(c.NurbsCurve());
        EXPECT_EQ(form, nullptr) << k.what;
        EXPECT_FALSE(c.InsertKnot(0.3, 1)) << k.what;
        // Evaluation either fails or gives finite values (a broken span elsewhere is not read).
        for (int i = 0; i <= 20; ++i) {
            // Room for the point and the first derivative, 2 vectors of 3 doubles.
            double v[6];
            if (c.Evaluate(i / 20.0, 1, 3, v)) {
                for (double x : v) EXPECT_TRUE(std::isfinite(x)) << k.what;
            }
        }
    }
}

TEST(BadInput, MalformedSurfacesAnswerFalse)
{
    // Swapping two knots breaks their order only if their values differ, so entries 2 and 3 in the
    // first direction must stay distinct knots if the multiplicities below change.
    const std::function<void(ON_NurbsSurface&)> spoil[] = {
        [](ON_NurbsSurface& s) { s.CV(1, 1)[2] = kNaN; },
        [](ON_NurbsSurface& s) { s.CV(0, 2)[3] = 0.0; },
        [](ON_NurbsSurface& s) { s.CV(2, 1)[3] = -2.0; },
        [](ON_NurbsSurface& s) { s.m_knot[1].pop_back(); },
        [](ON_NurbsSurface& s) { std::swap(s.m_knot[0][2], s.m_knot[0][3]); },
        [](ON_NurbsSurface& s) { s.m_cv.pop_back(); },
    };
    std::mt19937 rng(32);
    int index = 0;
    for (const auto& f : spoil) {
        ON_NurbsSurface s = zhtest::RandomSurface(rng, 3, 3, true, {1, 2}, {1});
        ASSERT_TRUE(s.IsValid());
        f(s);
        EXPECT_FALSE(s.IsValid()) << index;
        double u, v;
        EXPECT_FALSE(s.GetClosestPoint(ON_3dPoint(0, 0, 0), &u, &v)) << index;
        EXPECT_EQ(s.IsoCurve(0, 0.5), nullptr) << index;
        ON_MassProperties mp;
        EXPECT_FALSE(s.AreaMassProperties(mp)) << index;
        EXPECT_FALSE(s.InsertKnot(0, 0.5, 1)) << index;
        for (int i = 0; i <= 10; ++i) {
            // Derivatives up to order 2 in two parameters are 1 + 2 + 3 = 6 vectors (point, first,
            // second), 18 doubles in all.
            double w[18];
            if (s.Evaluate(i / 10.0, 0.5, 2, 3, w)) {
                for (double x : w) EXPECT_TRUE(std::isfinite(x)) << index;
            }
        }
        ++index;
    }
}

TEST(BadInput, IndicesOutsideTheArraysAreRefused)
{
    // Four control points and order 3 give 3 + 4 - 2 = 5 knots; index 4 below is the first one
    // past the control points.
    ON_NurbsCurve c(3, true, 3, 4);
    EXPECT_EQ(c.CV(-1), nullptr);
    EXPECT_EQ(c.CV(4), nullptr);
    EXPECT_FALSE(c.SetKnot(c.KnotCount(), 1.0));
    EXPECT_EQ(c.Knot(-1), ON_UNSET_VALUE);
    ON_3dPoint p;
    EXPECT_FALSE(c.GetCV(7, p));
    const double xyz[3] = {1, 2, 3};
    EXPECT_FALSE(c.SetCV(-3, ON::not_rational, xyz));
    EXPECT_FALSE(c.SetCV(0, ON::not_rational, nullptr));
    ON_NurbsSurface s(3, false, 2, 2, 2, 3);
    EXPECT_EQ(s.CV(2, 0), nullptr);
    EXPECT_EQ(s.CV(0, 3), nullptr);
    EXPECT_EQ(s.Knot(2, 0), ON_UNSET_VALUE);
    EXPECT_EQ(s.Order(5), 0);
    // The second direction has order 2 and 3 control points, so 2 + 3 - 2 = 3 knots, and index 3
    // is the first outside.
    EXPECT_FALSE(s.SetKnot(1, 3, 0.0));
    ON_PolyCurve pc;
    // The refused null must not leave an empty slot behind: the polycurve still has no segment 0.
    EXPECT_FALSE(pc.Append(nullptr));
    EXPECT_EQ(pc.SegmentCurve(0), nullptr);
    EXPECT_FALSE(pc.IsValid());
    double v[3];
    EXPECT_FALSE(pc.Evaluate(0.0, 0, 3, v));
    // Sizes no curve can take.
    EXPECT_EQ(ON_NurbsCurve::New(3, false, 1, 4), nullptr);
    // Order 4 needs at least 4 control points; 3 is one too few.
    EXPECT_EQ(ON_NurbsCurve::New(3, false, 4, 3), nullptr);
    EXPECT_EQ(ON_NurbsCurve::New(0, false, 2, 2), nullptr);
    EXPECT_EQ(ON_NurbsSurface::New(3, false, 2, 4, 2, 3), nullptr);
}

TEST(BadInput, NonFiniteParametersAndPoints)
{
    std::mt19937 rng(33);
    const ON_NurbsCurve c = zhtest::RandomCurve(rng, 3, false, {1}, 0.0, 1.0);
    double v[6];
    EXPECT_FALSE(c.Evaluate(kNaN, 1, 3, v));
    EXPECT_FALSE(c.Evaluate(kInf, 0, 3, v));
    double t;
    EXPECT_FALSE(c.GetClosestPoint(ON_3dPoint(kNaN, 0, 0), &t));
    // Both ends coincide, so the line has no direction to project on.
    ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 0));
    EXPECT_FALSE(line.IsValid());
    EXPECT_FALSE(line.GetClosestPoint(ON_3dPoint(1, 0, 0), &t));
    // A negative radius makes the arc invalid; conversion then reports 0 and evaluation fails.
    ON_ArcCurve arc(ON_Arc(ON_Plane::World_xy, -1.0, 1.0));
    EXPECT_FALSE(arc.IsValid());
    ON_NurbsCurve n;
    EXPECT_EQ(arc.GetNurbForm(n), 0);
    EXPECT_FALSE(arc.Evaluate(0.5, 0, 3, v));
    ON_PlaneSurface ps(ON_Plane::UnsetPlane);
    double u, w;
    EXPECT_FALSE(ps.GetClosestPoint(ON_3dPoint(0, 0, 0), &u, &w));
    EXPECT_EQ(ps.HasNurbForm(), 0);
}

}  // namespace
