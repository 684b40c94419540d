// Writes to the control points of curve families: single points and rows,
// prescribed end derivatives, promotion to rational, combinations of stored
// vectors and the comparison within a tolerance.
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Values = std::vector<double>;

// The knot count comes from `knots` alone, and `mults` is handed over as a bare pointer, so it
// must hold one multiplicity for each distinct knot.
KrxKnotVector Knots(int order, const std::vector<double>& knots, const std::vector<int>& mults) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// Cubic on [0, 2] with an inner knot at 1 (5 control points), forms of
// distinct shapes.
KrxNurbsMonoForm NurbsControlPointEditCubic(int forms = 1) {
    // Multiplicities 4 + 1 + 4 give 9 knots, and 9 minus order 4 gives the 5 control points.
    KrxKnotVector kv = Knots(4, {0.0, 1.0, 2.0}, {4, 1, 4});
    Values values;
    // Control points run in the outer loop and forms in the inner one, because a row stores the
    // vectors of all forms side by side. Swapping the loops would mix up the forms as soon as
    // there are two.
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        for (int f = 0; f < forms; ++f) {
            values.insert(values.end(), {1.0 * i, 0.5 * i * i - f, std::sin(1.0 + i + f)});
        }
    }
    return KrxNurbsMonoForm(values, kv, 3, forms, false);
}

// Order 0 gives the point and 1 the first derivative; any other value falls through to the second
// derivative.
Values D(const KrxNurbsMonoForm& f, double t, int form, int order) {
    Values p;
    Values d1;
    Values d2;
    f.EvaluateForm(t, form, p, d1, d2);
    return order == 0 ? p : (order == 1 ? d1 : d2);
}

void ExpectVector(const Values& v, const Krx3DVector& expected, double tol) {
    // A fatal assertion in a helper leaves only the helper, so the calling test runs on. Here it
    // keeps the loop below from indexing past a short vector.
    ASSERT_GE(v.size(), 3u);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(v[static_cast<std::size_t>(c)], expected[c], tol) << "coordinate " << c;
    }
}

TEST(NurbsControlPointEdit, EndTangentsAreMet) {
    for (int form : {0, 1}) {
        // Each form starts from a fresh family, so the edits made for form 0 cannot influence the
        // checks on form 1.
        KrxNurbsMonoForm f = NurbsControlPointEditCubic(2);
        const Krx3DVector d(3.0, 0.0, 0.0);
        Krx3DPoint p0;
        f.GetControlPoint(form, 0, p0);
        f.SetEndTangent(true, form, d);
        Krx3DPoint p1;
        f.GetControlPoint(form, 1, p1);
        // At a clamped start the derivative is degree / span * (P1 - P0). With degree 3 and a
        // first span of length 1, the tangent (3, 0, 0) needs a step of exactly (1, 0, 0).
        const Krx3DVector step = p1 - p0;
        EXPECT_NEAR(step[0], 1.0, 1e-15);
        EXPECT_NEAR(step[1], 0.0, 1e-15);
        ExpectVector(D(f, 0.0, form, 1), d, 1e-13);

        const Krx3DVector e(-1.0, 2.0, 0.5);
        // The end derivative depends on control points 3 and 4 and the start derivative on 0 and
        // 1, so with 5 points the two edits do not overlap.
        f.SetEndTangent(false, form, e);
        ExpectVector(D(f, 2.0, form, 1), e, 1e-13);
        // The start is kept.
        ExpectVector(D(f, 0.0, form, 1), d, 1e-13);
    }
}

TEST(NurbsControlPointEdit, StartSecondDerivativeIsMetWithPointAndTangentKept) {
    struct Case {
        int order;
        std::vector<double> knots;
        std::vector<int> mults;
    };
    // The cases vary what the second derivative scales with: even spans, a double inner knot,
    // order 5 with uneven spans, and a single span with a negative start. The last has 6 - 3 = 3
    // control points, so the third point that shapes the start is also the end point of the curve.
    const Case cases[] = {{4, {0.0, 1.0, 2.0}, {4, 1, 4}},
                          {4, {0.0, 0.5, 2.0}, {4, 2, 4}},
                          {5, {0.0, 0.3, 0.8, 2.0}, {5, 1, 1, 5}},
                          {3, {-1.0, 2.0}, {3, 3}}};
    for (const Case& c : cases) {
        KrxKnotVector kv = Knots(c.order, c.knots, c.mults);
        Values values;
        for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
            values.insert(values.end(), {1.0 * i, std::cos(i), 0.1 * i * i});
        }
        KrxNurbsMonoForm f(values, kv, 3, 1, false);
        const double a = c.knots.front();
        // Point and tangent are taken before the edit, as they are the reference for what must
        // survive it.
        const Values p = D(f, a, 0, 0);
        const Values d1 = D(f, a, 0, 1);
        const Krx3DVector target(0.5, -4.0, 2.0);
        f.SetEndSecondDerivative(true, 0, target);
        ExpectVector(D(f, a, 0, 2), target, 1e-11);
        ExpectVector(D(f, a, 0, 0), Krx3DVector(p[0], p[1], p[2]), 1e-14);
        ExpectVector(D(f, a, 0, 1), Krx3DVector(d1[0], d1[1], d1[2]), 1e-13);
    }
    // The end is not served.
    KrxNurbsMonoForm f = NurbsControlPointEditCubic();
    const KrxNurbsMonoForm before(f);
    f.SetEndSecondDerivative(false, 0, Krx3DVector(1.0, 1.0, 1.0));
    EXPECT_TRUE(f == before);
}

TEST(NurbsControlPointEdit, PointOnRationalFamilyKeepsItsWeight) {
    const double w = std::sqrt(0.5);
    const Values values = {1.0, 0.0, 0.0, 1.0, w, w, 0.0, w, 0.0, 1.0, 0.0, 1.0};
    KrxNurbsMonoForm f(values, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true);
    // The point is given in ordinary coordinates, while the family stores them multiplied by the
    // weight, so x = 2 is stored as 2 * w.
    f.SetControlPoint(0, 1, Krx3DPoint(2.0, 3.0, 4.0));
    Values stored;
    f.GetControlPoint(0, 1, stored);
    EXPECT_NEAR(stored[0], 2.0 * w, 1e-15);
    EXPECT_NEAR(stored[1], 3.0 * w, 1e-15);
    EXPECT_NEAR(stored[2], 4.0 * w, 1e-15);
    EXPECT_EQ(stored[3], w);
    Krx3DPoint back;
    // The point overload divides by the weight again, unlike the vector overload above, which
    // returns the four stored values.
    f.GetControlPoint(0, 1, back);
    EXPECT_NEAR(back[1], 3.0, 1e-14);

    // A 2-D family takes the first two coordinates and reads nothing more.
    KrxNurbsMonoForm flat(Values{0.0, 0.0, 1.0, 1.0}, KrxKnotVector(2, 0.0, 1.0, 0.001), 2, 1, false);
    flat.SetControlPoint(0, 1, Krx3DPoint(5.0, 6.0, 7.0));
    Values planar;
    flat.GetControlPoint(0, 1, planar);
    EXPECT_EQ(planar, (Values{5.0, 6.0}));
}

TEST(NurbsControlPointEdit, ShortVectorsAreIgnored) {
    KrxNurbsMonoForm f = NurbsControlPointEditCubic(2);
    const KrxNurbsMonoForm before(f);
    f.SetControlPointsAt(2, Values(5, 9.0));  // a row holds 6
    f.SetControlPoint(1, 2, Values(2, 9.0));  // a point holds 3
    EXPECT_TRUE(f == before);
    f.SetControlPointsAt(2, Values{1, 2, 3, 4, 5, 6});
    Values row;
    f.GetControlPointsAt(2, row);
    EXPECT_EQ(row, (Values{1, 2, 3, 4, 5, 6}));
    f.SetControlPoint(1, 3, Values{7, 8, 9, 10});
    Values point;
    f.GetControlPoint(1, 3, point);
    EXPECT_EQ(point, (Values{7, 8, 9}));
}

TEST(NurbsControlPointEdit, MakeRationalKeepsTheCurves) {
    KrxNurbsMonoForm f = NurbsControlPointEditCubic(2);
    const KrxNurbsMonoForm before(f);
    f.MakeRational();
    EXPECT_TRUE(f.IsRational());
    EXPECT_EQ(f.GetStorageDimension(), 4);
    EXPECT_EQ(f.GetDimension(), 3);
    Values stored;
    for (int i = 0; i < f.GetNumberOfControlPoints(); ++i) {
        for (int form = 0; form < 2; ++form) {
            f.GetControlPoint(form, i, stored);
            Values old;
            before.GetControlPoint(form, i, old);
            EXPECT_EQ(stored, (Values{old[0], old[1], old[2], 1.0}));
        }
    }
    // The parameters include both ends and the inner knot at 1, besides one value inside each
    // span.
    for (double t : {0.0, 0.3, 1.0, 1.7, 2.0}) {
        for (int form = 0; form < 2; ++form) {
            for (int order = 0; order < 3; ++order) {
                const Values a = D(before, t, form, order);
                ExpectVector(D(f, t, form, order), Krx3DVector(a[0], a[1], a[2]), 1e-13);
            }
        }
    }
    const KrxNurbsMonoForm once(f);
    // A second call must not append another weight; the zero tolerance demands unchanged values.
    f.MakeRational();
    EXPECT_EQ(f.GetStorageDimension(), 4);
    EXPECT_TRUE(f.IsEqual(once, 0.0));
}

TEST(NurbsControlPointEdit, LambdaBelowTheFloorIsZero) {
    KrxNurbsMonoForm f;
    f.SetLambda(5e-9);
    EXPECT_EQ(f.GetLambda(), 0.0);
    f.SetLambda(0.5);
    EXPECT_EQ(f.GetLambda(), 0.5);
}

TEST(NurbsControlPointEdit, CombineControlPointsSumsStoredVectors) {
    const KrxNurbsMonoForm f = NurbsControlPointEditCubic(2);
    // Vectors in storage order: index = control point x forms + form.
    const double a[3] = {2.0, 1e-9, -1.0};
    double r[3] = {7.0, 7.0, 7.0};
    // Coefficients apply to vectors 3, 4 and 5. The 1e-9 lies below the tolerance 1e-6, so vector
    // 4 drops out and 2 * v3 - v5 remains. The 7.0 values in `r` would show up if the result were
    // added to instead of overwritten.
    f.CombineControlPoints(3, 3, a, r, 1e-6);
    Values v3;
    Values v5;
    f.GetControlPoint(1, 1, v3);  // vector 3
    f.GetControlPoint(1, 2, v5);  // vector 5
    for (int c = 0; c < 3; ++c) {
        EXPECT_DOUBLE_EQ(r[c], 2.0 * v3[static_cast<std::size_t>(c)] - v5[static_cast<std::size_t>(c)]);
    }
    // Vectors beyond the array are not read.
    double s[3];
    const double b[2] = {1.0, 1.0};
    // Five control points with two forms make vectors 0 to 9, so of the two requested from 9 only
    // the first exists.
    f.CombineControlPoints(9, 2, b, s, 0.0);
    Values v9;
    f.GetControlPoint(1, 4, v9);
    for (int c = 0; c < 3; ++c) {
        EXPECT_DOUBLE_EQ(s[c], v9[static_cast<std::size_t>(c)]);
    }
}

TEST(NurbsControlPointEdit, IsEqualWithinTolerance) {
    const KrxNurbsMonoForm f = NurbsControlPointEditCubic();
    KrxNurbsMonoForm g(f);
    g.SetLambda(0.3);  // switches are not compared
    EXPECT_TRUE(f.IsEqual(g, 0.0));
    Values p;
    g.GetControlPoint(0, 2, p);
    p[1] += 1e-7;
    g.SetControlPoint(0, 2, p);
    EXPECT_FALSE(f.IsEqual(g, 1e-8));
    EXPECT_TRUE(f.IsEqual(g, 1e-6));
    KrxNurbsMonoForm h(f);
    // Knot insertion keeps the shape of the curve but changes the knots and the number of control
    // points, so even a tolerance of 1.0 cannot make the families equal.
    h.InsertKnot(0.5, 1);
    EXPECT_FALSE(f.IsEqual(h, 1.0));
}

}  // namespace
