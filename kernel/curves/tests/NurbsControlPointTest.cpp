// Control-point reads, form extraction and the deviation of forms from
// expected positions.
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Values = std::vector<double>;

// Three 3-D forms on a cubic knot vector; control point i of form f is
// (i, f, i * f).
KrxNurbsMonoForm ThreeForms() {
    const double knots[] = {0.0, 0.5, 1.0};
    const int mults[] = {4, 1, 4};
    KrxKnotVector kv(4, 3, knots, mults);
    Values values;
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        for (int f = 0; f < 3; ++f) {
            values.insert(values.end(), {1.0 * i, 1.0 * f, 1.0 * i * f});
        }
    }
    return KrxNurbsMonoForm(values, kv, 3, 3, false);
}

// Points of every form at t, laid out as one control row (storage dimension
// per form), moved by `shift` on the x coordinate of the given form.
Values Expected(const KrxNurbsMonoForm& f, double t, int shiftedForm = -1, double shift = 0.0) {
    Values all;
    f.EvaluateForms(t, all);
    if (shiftedForm >= 0) {
        all[static_cast<std::size_t>(shiftedForm * f.GetStorageDimension())] += shift;
    }
    return all;
}

TEST(NurbsControlPoints, RationalPointsAreDividedByPositiveWeights) {
    const Values values = {2.0, 4.0, 6.0, 2.0, 2.0, 4.0, 6.0, 0.0};
    KrxNurbsMonoForm f(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 4, 1, true);
    Krx3DPoint p;
    f.GetControlPoint(0, 0, p);
    EXPECT_EQ(p, Krx3DPoint(1.0, 2.0, 3.0));
    f.GetControlPoint(0, 1, p);
    EXPECT_EQ(p, Krx3DPoint(2.0, 4.0, 6.0));
    // The raw reads give the stored homogeneous values.
    double raw[4];
    f.GetControlPointRaw(0, 0, raw);
    EXPECT_EQ(raw[3], 2.0);
    Values stored;
    f.GetControlPoint(0, 0, stored);
    EXPECT_EQ(stored, Values({2.0, 4.0, 6.0, 2.0}));
}

TEST(NurbsControlPoints, OtherDimensionsLeaveThePointAlone) {
    // 2-D, and a 4-D polynomial family: the point keeps its old value, and
    // the list holds copies of the origin.
    const Values flat = {1.0, 2.0, 3.0, 4.0};
    KrxNurbsMonoForm f2(flat, KrxKnotVector(2, 0.0, 1.0, 0.001), 2, 1, false);
    Krx3DPoint p(7.0, 8.0, 9.0);
    f2.GetControlPoint(0, 1, p);
    EXPECT_EQ(p, Krx3DPoint(7.0, 8.0, 9.0));
    std::vector<Krx3DPoint> list(5);
    EXPECT_EQ(f2.GetControlPointList(0, list), 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], Krx3DPoint());
    const Values wide = {1, 2, 3, 4, 5, 6, 7, 8};
    KrxNurbsMonoForm f4(wide, KrxKnotVector(2, 0.0, 1.0, 0.001), 4, 1, false);
    f4.GetControlPoint(0, 0, p);
    EXPECT_EQ(p, Krx3DPoint(7.0, 8.0, 9.0));
}

TEST(NurbsControlPoints, RowsListsAndFlatCopies) {
    const KrxNurbsMonoForm f = ThreeForms();
    // A longer vector keeps its extra values.
    Values row(12, -1.0);
    f.GetControlPointsAt(2, row);
    ASSERT_EQ(row.size(), 12u);
    EXPECT_EQ(Values(row.begin(), row.begin() + 9), Values({2, 0, 0, 2, 1, 2, 2, 2, 4}));
    EXPECT_EQ(row[9], -1.0);
    EXPECT_EQ(row[11], -1.0);
    // A shorter one grows to the row.
    Values small;
    f.GetControlPointsAt(1, small);
    EXPECT_EQ(small.size(), 9u);
    std::vector<Krx3DPoint> list;
    EXPECT_EQ(f.GetControlPointList(2, list), 5);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[3], Krx3DPoint(3.0, 2.0, 6.0));
    Values all;
    f.GetAllCoordinates(all);
    ASSERT_EQ(all.size(), 5u * 9u);
    EXPECT_EQ(all[4 * 9 + 2 * 3 + 2], 8.0);
    EXPECT_EQ(f.GetControlArray().Get(4, 2, 2), 8.0);
}

TEST(NurbsControlPoints, ExtractedFormsAreIndependentFamiliesWithDefaults) {
    KrxNurbsMonoForm f = ThreeForms();
    f.SetLambda(0.25);
    f.SetExtrapolation(0);
    f.SetExtensionMode(2);
    KrxNurbsMonoForm* two = f.ExtractForms(1, 5);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->GetRefCount(), 1);
    EXPECT_EQ(two->GetNumberOfForms(), 2);
    EXPECT_EQ(two->GetLambda(), 1.0);
    EXPECT_TRUE(two->GetExtrapolation());
    EXPECT_EQ(two->GetExtensionMode(), 0);
    for (double t : {0.0, 0.3, 0.8}) {
        Values all, part;
        f.EvaluateForms(t, all);
        two->EvaluateForms(t, part);
        EXPECT_EQ(part, Values(all.begin() + 3, all.end()));
    }
    two->Release();

    KrxNurbsMonoForm* one = f.ExtractForm(2);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetNumberOfForms(), 1);
    Krx3DPoint p;
    one->GetControlPoint(0, 4, p);
    EXPECT_EQ(p, Krx3DPoint(4.0, 2.0, 8.0));
    one->Release();

    EXPECT_EQ(f.ExtractForm(3), nullptr);
    EXPECT_EQ(f.ExtractForm(-1), nullptr);
    EXPECT_EQ(f.ExtractForms(2, 0), nullptr);
    EXPECT_EQ(f.ExtractForms(3, 1), nullptr);
    EXPECT_EQ(f.ExtractForms(-1, 2), nullptr);
}

TEST(NurbsControlPoints, ExtractionKeepsTheRationalStorage) {
    // Form 0 is the quarter circle; form 1 is anything.
    const double w = std::sqrt(0.5);
    const Values values = {1, 0, 0, 1, 5, 5, 5, 1, w, w, 0, w, 9, 9, 9, 1, 0, 1, 0, 1, 9, 9, 9, 1};
    KrxNurbsMonoForm f(values, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 2, true);
    KrxNurbsMonoForm* first = f.ExtractForm(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsRational());
    EXPECT_EQ(first->GetStorageDimension(), 4);
    double p[3];
    first->Evaluate(0.5, p);
    EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-12);
    first->Release();
}

TEST(NurbsControlPoints, DeviationModesAndTies) {
    const KrxNurbsMonoForm f = ThreeForms();
    const double t = 0.4;
    int index = 7;
    // Mode 3 over a perfect match: 0, the tie goes to the last form.
    EXPECT_EQ(f.MaxFormDeviationRaw(t, Expected(f, t).data(), index, 3), 0.0);
    EXPECT_EQ(index, 2);
    // Mode 1 checks the first form only; its exact match ties with the
    // unchecked last one, which wins.
    EXPECT_EQ(f.MaxFormDeviationRaw(t, Expected(f, t, 2, 0.5).data(), index, 1), 0.0);
    EXPECT_EQ(index, 2);
    EXPECT_NEAR(f.MaxFormDeviationRaw(t, Expected(f, t, 0, 0.5).data(), index, 1), 0.5, 1e-15);
    EXPECT_EQ(index, 0);
    // Mode 2 checks the last form only.
    EXPECT_NEAR(f.MaxFormDeviationRaw(t, Expected(f, t, 2, 0.25).data(), index, 2), 0.25, 1e-15);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(f.MaxFormDeviationRaw(t, Expected(f, t, 0, 0.25).data(), index, 2), 0.0);
    // Mode 0 without flags checks every form; a middle form is seen.
    EXPECT_NEAR(f.MaxFormDeviationRaw(t, Expected(f, t, 1, -0.75).data(), index, 0), 0.75, 1e-15);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(f.MaxFormDeviationRaw(t, Expected(f, t).data(), index, 0), 0.0);
    EXPECT_EQ(index, -1);
}

TEST(NurbsControlPoints, DeviationModeZeroHonoursFormFlags) {
    KrxNurbsMonoForm f = ThreeForms();
    const double t = 0.7;
    int index = 0;
    f.SetFormFlags({1, 0, 1});
    EXPECT_EQ(f.MaxFormDeviationRaw(t, Expected(f, t, 1, 3.0).data(), index, 0), 0.0);
    EXPECT_EQ(index, -1);
    EXPECT_NEAR(f.MaxFormDeviationRaw(t, Expected(f, t, 2, 3.0).data(), index, 0), 3.0, 1e-14);
    EXPECT_EQ(index, 2);
    // Flags of the wrong length are not used: every form is checked.
    f.SetFormFlags({1, 0});
    EXPECT_NEAR(f.MaxFormDeviationRaw(t, Expected(f, t, 1, 3.0).data(), index, 0), 3.0, 1e-14);
    EXPECT_EQ(index, 1);

    // A two-form family ignores the flags in mode 0.
    KrxNurbsMonoForm* two = f.ExtractForms(0, 2);
    ASSERT_NE(two, nullptr);
    two->SetFormFlags({1, 0});
    EXPECT_NEAR(two->MaxFormDeviationRaw(t, Expected(*two, t, 1, 2.0).data(), index, 0), 2.0, 1e-14);
    EXPECT_EQ(index, 1);
    two->Release();
}

TEST(NurbsControlPoints, DeviationOfASingleFormAndOfRationalForms) {
    KrxNurbsMonoForm* one = ThreeForms().ExtractForm(1);
    ASSERT_NE(one, nullptr);
    int index = -5;
    // A single form is always checked, whatever the mode.
    EXPECT_NEAR(one->MaxFormDeviationRaw(0.2, Expected(*one, 0.2, 0, 1.5).data(), index, 2), 1.5, 1e-14);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(one->MaxFormDeviationRaw(0.2, Expected(*one, 0.2).data(), index, 0), 0.0);
    EXPECT_EQ(index, 0);
    one->Release();

    // Rational blocks: storage-dimension values per form, the geometric ones
    // compared (the weight slot is ignored).
    const double w = std::sqrt(0.5);
    const Values values = {1, 0, 0, 1, w, w, 0, w, 0, 1, 0, 1};
    KrxNurbsMonoForm circle(values, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true);
    const Values expected = {std::sqrt(0.5), std::sqrt(0.5), 0.0, 123.0};
    EXPECT_NEAR(circle.MaxFormDeviationRaw(0.5, expected.data(), index, 0), 0.0, 1e-15);
}

TEST(NurbsControlPoints, DeviationOfAWrongLengthVectorIsZero) {
    const KrxNurbsMonoForm f = ThreeForms();
    int scratch = 0;
    Values far = Expected(f, 0.5, 0, 10.0);
    EXPECT_NEAR(f.MaxFormDeviation(0.5, far, scratch), 10.0, 1e-14);
    far.pop_back();
    EXPECT_EQ(f.MaxFormDeviation(0.5, far, scratch), 0.0);
}

TEST(NurbsControlPoints, VectorDistance) {
    EXPECT_DOUBLE_EQ(VectorDistance({1.0, 2.0, 3.0}, {4.0, 6.0, 3.0}), 5.0);
    EXPECT_EQ(VectorDistance({1.0, 2.0}, {1.0}), 0.0);
    EXPECT_EQ(VectorDistance({}, {}), 0.0);
}

TEST(NurbsControlPoints, BezierStartControlPointsReproduceTheDerivatives) {
    Krx3DPoint p1;
    Krx3DPoint p2;
    BezierStartControlPoints(Krx3DPoint(), 4, Krx3DVector(3.0, 0.0, 0.0), Krx3DVector(0.0, 6.0, 0.0), p1, p2);
    EXPECT_EQ(p1, Krx3DPoint(1.0, 0.0, 0.0));
    EXPECT_EQ(p2, Krx3DPoint(2.0, 1.0, 0.0));
    // Order 5: a Bezier with these start points has the asked derivatives.
    const Krx3DPoint p0(1.0, -1.0, 2.0);
    const Krx3DVector d1(2.0, 1.0, -3.0);
    const Krx3DVector d2(-4.0, 5.0, 0.5);
    BezierStartControlPoints(p0, 5, d1, d2, p1, p2);
    const Values values = {p0[0], p0[1], p0[2], p1[0], p1[1], p1[2], p2[0], p2[1], p2[2],
                           3.0,   3.0,   3.0,   4.0,   0.0,   1.0};
    KrxNurbsMonoForm bezier(values, KrxKnotVector(5, 0.0, 1.0, 0.001), 3, 1, false);
    double p[3], e1[3], e2[3];
    bezier.Evaluate(0.0, p, e1, e2);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(e1[c], d1[c], 1e-12);
        EXPECT_NEAR(e2[c], d2[c], 1e-12);
    }
    // Order 2 has no third control point to place: no division by zero.
    BezierStartControlPoints(p0, 2, d1, d2, p1, p2);
    EXPECT_TRUE(std::isfinite(p2[0]));
    EXPECT_EQ(p1, p0 + d1);
}

}  // namespace
