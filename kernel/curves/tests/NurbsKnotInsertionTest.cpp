// Knot insertion, splitting and joining of curve families: the forms keep
// their shape (points and derivatives at many parameters), the counts change
// as the knot structure says, and refused requests change nothing.
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Values = std::vector<double>;

// Both arrays are read with the length of knots, so a shorter mults would be read past its end.
KrxKnotVector NurbsKnotInsertionKnots(int order, const std::vector<double>& knots, const std::vector<int>& mults) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// Deterministic, irregular control values in [-5, 5]; weights in [0.5, 2].
KrxNurbsMonoForm NurbsKnotInsertionFamily(int order, const std::vector<double>& knots, const std::vector<int>& mults, int forms,
                        bool rational, unsigned seed = 7) {
    KrxKnotVector kv = NurbsKnotInsertionKnots(order, knots, mults);
    // A rational family stores the weight as a fourth coordinate after x, y and z.
    const int dimension = rational ? 4 : 3;
    Values values;
    unsigned state = seed;
    auto next = [&state]() {
        // Unsigned arithmetic wraps by definition, so a seed gives the same sequence on every run.
        // The low eight bits are dropped because they repeat quickly in a generator of this kind.
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) % 10000u) / 10000.0;
    };
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        for (int f = 0; f < forms; ++f) {
            // The weight is drawn once per point and before its coordinates, as all of them have
            // to be multiplied by the same value.
            const double w = rational ? 0.5 + 1.5 * next() : 1.0;
            for (int c = 0; c < 3; ++c) {
                // Stored coordinates are homogeneous. Multiplying by w here makes the divided
                // point, and not the stored one, fall in the stated range.
                values.push_back(w * (10.0 * next() - 5.0));
            }
            if (rational) {
                values.push_back(w);
            }
        }
    }
    return KrxNurbsMonoForm(values, kv, dimension, forms, rational);
}

KrxNurbsMonoForm NurbsKnotInsertionCubic(int forms = 2, bool rational = false) {
    return NurbsKnotInsertionFamily(4, {0.0, 0.7, 1.3, 2.0}, {4, 1, 2, 4}, forms, rational);
}

// Points and first two derivatives of all forms (geometric values).
struct NurbsKnotInsertionJet {
    Values p;
    Values d1;
    Values d2;
};

NurbsKnotInsertionJet JetAt(const KrxNurbsMonoForm& f, double t, bool side = true) {
    // Sized with GetDimension and not the storage size, because points and derivatives are
    // compared after the division by the weight. This lets a rational family be compared with a
    // polynomial one.
    const int size = f.GetDimension() * f.GetNumberOfForms();
    NurbsKnotInsertionJet j{Values(static_cast<std::size_t>(size)), Values(static_cast<std::size_t>(size)),
          Values(static_cast<std::size_t>(size))};
    f.EvaluateFormsRaw(t, side, j.p.data(), j.d1.data(), j.d2.data());
    return j;
}

double MaxAbs(const Values& v) {
    // Starting at 1 keeps the tolerances from shrinking towards zero for small values: they are
    // relative for large quantities and absolute below 1. An empty vector gives 1 too.
    double m = 1.0;
    for (double x : v) {
        m = std::max(m, std::fabs(x));
    }
    return m;
}

// The family `after` evaluated at map(t) equals `before` at t, for dense t
// over [a, b]: points to 1e-12, derivatives (scaled by the map's speed) to
// 1e-10, each relative to the magnitude of the compared quantity.
template <class Map>
void ExpectSameShape(const KrxNurbsMonoForm& before, const KrxNurbsMonoForm& after, double a, double b, Map map,
                     double speed = 1.0, bool checkDerivatives = true) {
    // Equal value counts make one index valid for both jets in the loop below.
    ASSERT_EQ(before.GetDimension() * before.GetNumberOfForms(), after.GetDimension() * after.GetNumberOfForms());
    // With 397 steps over [0, 2] no sample falls on the knots 0.7, 1.0 or 1.3 (they would be steps
    // 138.95, 198.5 and 258.05), so one-sided derivatives there do not disturb the comparison.
    // Both ends are sampled.
    const int samples = 397;
    for (int i = 0; i <= samples; ++i) {
        const double t = a + (b - a) * i / samples;
        const NurbsKnotInsertionJet x = JetAt(before, t);
        const NurbsKnotInsertionJet y = JetAt(after, map(t));
        const double sp = MaxAbs(x.p);
        const double s1 = MaxAbs(x.d1);
        const double s2 = MaxAbs(x.d2);
        for (std::size_t v = 0; v < x.p.size(); ++v) {
            ASSERT_NEAR(y.p[v], x.p[v], 1e-12 * sp) << "t = " << t << ", value " << v;
            if (checkDerivatives) {
                // Chain rule: from before(t) = after(map(t)) the first derivative picks up the
                // factor speed and the second its square. This holds only for a map of constant
                // speed.
                ASSERT_NEAR(y.d1[v] * speed, x.d1[v], 1e-10 * s1) << "t = " << t << ", value " << v;
                ASSERT_NEAR(y.d2[v] * speed * speed, x.d2[v], 1e-10 * s2) << "t = " << t << ", value " << v;
            }
        }
    }
}

double Identity(double t) { return t; }

// Same knots, sizes and stored values (the array capacity, which operator==
// also compares, may differ after the array has grown and shrunk).
bool SameFamily(const KrxNurbsMonoForm& a, const KrxNurbsMonoForm& b) {
    // Tolerance 0 asks for identical values, which suits the refused requests, where nothing may
    // have been recomputed.
    return a.IsEqual(b, 0.0) && a.GetNumberOfForms() == b.GetNumberOfForms() &&
           a.IsRational() == b.IsRational() && a.GetKnotVectorConst().IsEqual(b.GetKnotVectorConst());
}

// Puts the junction point of both families at `point` with weight 1, so that
// the joined family runs through both of them exactly.
void SetJunctionPoint(KrxNurbsMonoForm& f, int index, const Values& point) {
    // Filled with 1 so that the weight of a rational family, which the three given coordinates do
    // not reach, is 1. The stored point is then equal to the geometric one.
    Values stored(static_cast<std::size_t>(f.GetStorageDimension()), 1.0);
    for (std::size_t c = 0; c < point.size() && c < stored.size(); ++c) {
        stored[c] = point[c];
    }
    // Every form gets the same junction point, so the helper also works for families with several
    // forms.
    for (int form = 0; form < f.GetNumberOfForms(); ++form) {
        f.SetControlPoint(form, index, stored);
    }
}

// ---------------------------------------------------------------- insertion

TEST(NurbsKnotInsertion, InsertingIntoASpanKeepsTheShape) {
    struct Case {
        bool rational;
        int forms;
        int count;
        int expectedGrowth;
    };
    // The growth is the requested count up to order - 1 = 3. The last case asks for nine copies
    // and gets three, as a fourth would break the cubic apart at that parameter.
    const Case cases[] = {{false, 2, 1, 1}, {false, 2, 2, 2}, {false, 2, 3, 3}, {true, 1, 1, 1},
                          {true, 3, 2, 2},  {true, 2, 3, 3},  {false, 1, 9, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rational " << c.rational << ", forms " << c.forms << ", count " << c.count);
        const KrxNurbsMonoForm original = NurbsKnotInsertionCubic(c.forms, c.rational);
        KrxNurbsMonoForm f(original);
        // 1.0 lies strictly between the knots 0.7 and 1.3, so it enters as a new knot at index 2
        // and the number of distinct knots goes from four to five.
        f.InsertKnot(1.0, c.count);
        EXPECT_EQ(f.GetNumberOfControlPoints(), original.GetNumberOfControlPoints() + c.expectedGrowth);
        // Knot vector and control array have to grow together; the later operations refuse a
        // family in which the two disagree.
        EXPECT_EQ(f.GetControlArray().GetSize1(), f.GetNumberOfControlPoints());
        const KrxKnotVector& kv = f.GetKnotVectorConst();
        ASSERT_EQ(kv.GetNumberOfKnots(), 5);
        EXPECT_DOUBLE_EQ(kv.GetKnot(2), 1.0);
        EXPECT_EQ(kv.GetMultiplicity(2), c.expectedGrowth);
        ExpectSameShape(original, f, 0.0, 2.0, Identity);
    }
}

TEST(NurbsKnotInsertion, KnotWithinTheMarginRaisesThatKnot) {
    const KrxNurbsMonoForm original = NurbsKnotInsertionCubic();
    KrxNurbsMonoForm f(original);
    // 0.7004 is only 0.0004 away from an existing knot. The request raises that knot from 1 to 2
    // and leaves its value at exactly 0.7, so no two nearly equal knots arise.
    f.InsertKnot(0.7004, 1);
    const KrxKnotVector& kv = f.GetKnotVectorConst();
    EXPECT_EQ(kv.GetNumberOfKnots(), 4);
    EXPECT_EQ(kv.GetKnot(1), 0.7);
    EXPECT_EQ(kv.GetMultiplicity(1), 2);
    ExpectSameShape(original, f, 0.0, 2.0, Identity);

    // The knot at 1.3 already has multiplicity 2: a count of 5 stops at 3.
    KrxNurbsMonoForm g(original);
    g.InsertKnot(1.3, 5);
    EXPECT_EQ(g.GetKnotVectorConst().GetMultiplicity(2), 3);
    EXPECT_EQ(g.GetNumberOfControlPoints(), original.GetNumberOfControlPoints() + 1);
    ExpectSameShape(original, g, 0.0, 2.0, Identity);
}

TEST(NurbsKnotInsertion, RequestsThatCannotInsertChangeNothing) {
    const KrxNurbsMonoForm original = NurbsKnotInsertionCubic();
    // The ends themselves, parameters outside the domain, and parameters only 0.0005 away from an
    // end are all refused.
    for (double t : {0.0, 2.0, -0.5, 2.5, 0.0005, 1.9995}) {
        for (int count : {1, 3}) {
            KrxNurbsMonoForm f(original);
            f.InsertKnot(t, count);
            EXPECT_TRUE(SameFamily(f, original)) << "t = " << t << ", count " << count;
        }
    }
    KrxNurbsMonoForm f(original);
    // Zero and negative counts are ignored and not treated as an error.
    f.InsertKnot(1.0, 0);
    f.InsertKnot(1.0, -2);
    EXPECT_TRUE(SameFamily(f, original));
    // A knot already at multiplicity order - 1.
    KrxNurbsMonoForm g(original);
    // Brings the knot to multiplicity 3, the limit for order 4, so that the next request finds no
    // room left.
    g.InsertKnot(1.0, 3);
    KrxNurbsMonoForm h(g);
    h.InsertKnot(1.0, 1);
    EXPECT_TRUE(SameFamily(h, g));
}

TEST(NurbsKnotInsertion, PeriodicFamilyIsLeftAsItIs) {
    // Uniform periodic cubic: end multiplicities 1.
    KrxNurbsMonoForm f = NurbsKnotInsertionFamily(4, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0}, {1, 1, 1, 1, 1, 1}, 1, false);
    ASSERT_TRUE(f.GetKnotVectorConst().IsPeriodic());
    const KrxNurbsMonoForm original(f);
    f.InsertKnot(2.5, 1);
    EXPECT_TRUE(SameFamily(f, original));
    // Starts as null, so the check after the refused split shows that no piece was handed out.
    KrxNurbsMonoForm* part = nullptr;
    EXPECT_EQ(f.SplitRaw(2.5, false, &part), 0);
    EXPECT_EQ(part, nullptr);
    EXPECT_TRUE(SameFamily(f, original));
}

TEST(NurbsKnotInsertion, RepeatedInsertionsAnywhereKeepTheShape) {
    // Order 5 allows multiplicity up to 4. The knot at 0.2 starts with 2, reaches 4 at its first
    // turn in the list and has no room at the second.
    const KrxNurbsMonoForm original = NurbsKnotInsertionFamily(5, {-1.0, 0.2, 0.9, 3.0}, {5, 2, 1, 5}, 2, true, 99);
    KrxNurbsMonoForm f(original);
    // The list mixes new parameters, an existing knot, repeats and values 0.001 away from the
    // ends, in no sorted order, so each insertion works on the result of the ones before.
    for (double t : {-0.5, 0.2, 0.55, 2.999, 1.7, -0.999, 0.2, 2.0, 2.0}) {
        f.InsertKnot(t, 2);
        // Checked after every step, because a size that goes wrong once would spoil all following
        // insertions.
        ASSERT_EQ(f.GetControlArray().GetSize1(), f.GetNumberOfControlPoints());
    }
    ExpectSameShape(original, f, -1.0, 3.0, Identity);
}

// ---------------------------------------------------------------- split

TEST(NurbsSplit, BothPiecesAreExactPiecesOfTheCurve) {
    for (bool rational : {false, true}) {
        for (bool keepEnd : {false, true}) {
            SCOPED_TRACE(testing::Message() << "rational " << rational << ", keepEnd " << keepEnd);
            const KrxNurbsMonoForm original = NurbsKnotInsertionCubic(3, rational);
            KrxNurbsMonoForm f(original);
            // Values other than the defaults, so that the checks on the new piece can tell whether
            // it inherited them.
            f.SetLambda(0.25);
            f.SetExtrapolation(0);
            KrxNurbsMonoForm* part = nullptr;
            ASSERT_EQ(f.SplitForms(1.1, keepEnd, part), 1);
            ASSERT_NE(part, nullptr);
            // keepEnd says which half stays in the family itself: true leaves [1.1, 2] in f and
            // hands out [0, 1.1]; false does the opposite. Naming the halves by position lets the
            // same checks serve both.
            const KrxNurbsMonoForm& left = keepEnd ? *part : f;
            const KrxNurbsMonoForm& right = keepEnd ? f : *part;
            EXPECT_DOUBLE_EQ(left.GetStartParameter(), 0.0);
            EXPECT_DOUBLE_EQ(left.GetEndParameter(), 1.1);
            EXPECT_DOUBLE_EQ(right.GetStartParameter(), 1.1);
            EXPECT_DOUBLE_EQ(right.GetEndParameter(), 2.0);
            EXPECT_EQ(left.GetControlArray().GetSize1(), left.GetNumberOfControlPoints());
            EXPECT_EQ(right.GetControlArray().GetSize1(), right.GetNumberOfControlPoints());
            // The halves share the junction row.
            Values a;
            Values b;
            // The last row on the left and the first on the right must be identical, not just
            // close, or the halves would no longer meet exactly. A whole row is compared, so this
            // covers all three forms.
            left.GetControlPointsAt(left.GetNumberOfControlPoints() - 1, a);
            right.GetControlPointsAt(0, b);
            EXPECT_EQ(a, b);
            ExpectSameShape(original, left, 0.0, 1.1, Identity);
            ExpectSameShape(original, right, 1.1, 2.0, Identity);
            // The new piece has the constructor defaults, not this family's switches.
            EXPECT_EQ(part->GetLambda(), 1.0);
            EXPECT_TRUE(part->GetExtrapolation());
            EXPECT_EQ(part->GetExtensionMode(), 0);
            EXPECT_EQ(part->GetNumberOfForms(), 3);
            EXPECT_EQ(part->IsRational(), rational);
            // The piece arrives with a reference that belongs to the caller.
            part->Release();
        }
    }
}

TEST(NurbsSplit, SplittingAtAnExistingKnotUsesIt) {
    const KrxNurbsMonoForm original = NurbsKnotInsertionCubic(1, false);
    KrxNurbsMonoForm f(original);
    KrxCurve* out = nullptr;
    ASSERT_EQ(f.Split(1.3, false, out), 1);
    ASSERT_NE(out, nullptr);
    // Split hands the piece out as a general curve; it is of the family's own type, so the cast
    // down is valid.
    auto* right = static_cast<KrxNurbsMonoForm*>(out);
    // 1.3 and 2.0 remain on the right, and 0, 0.7 and 1.3 on the left. The cut raises the existing
    // knot and does not place another one beside it.
    EXPECT_EQ(right->GetKnotVectorConst().GetNumberOfKnots(), 2);
    EXPECT_EQ(f.GetKnotVectorConst().GetNumberOfKnots(), 3);
    ExpectSameShape(original, f, 0.0, 1.3, Identity);
    // Just past the knot (beyond the 1e-8 side offset): at the knot the
    // original's second derivative is the left limit.
    ExpectSameShape(original, *right, 1.3 + 1e-7, 2.0, Identity);
    out->Release();
}

TEST(NurbsSplit, CutsTooCloseToTheEndsAreRefusedAndEmptyThePart) {
    // Two cuts lie inside the domain but only 0.0005 from an end, two lie outside it.
    for (double t : {0.0005, 1.9995, -1.0, 3.0}) {
        KrxNurbsMonoForm f = NurbsKnotInsertionCubic();
        KrxCurve* out = new KrxNurbsMonoForm();  // released by the call
        EXPECT_EQ(f.Split(t, false, out), 0) << t;
        // A refusal still releases the old holding and clears the pointer, so there is nothing
        // left to release here, while f keeps its domain and rows.
        EXPECT_EQ(out, nullptr);
        EXPECT_DOUBLE_EQ(f.GetStartParameter(), 0.0);
        EXPECT_DOUBLE_EQ(f.GetEndParameter(), 2.0);
        EXPECT_EQ(f.GetControlArray().GetSize1(), f.GetNumberOfControlPoints());
    }
}

TEST(NurbsSplit, ReplacesWhatThePartPointerHeld) {
    KrxNurbsMonoForm f = NurbsKnotInsertionCubic();
    auto* held = new KrxNurbsMonoForm();
    held->AddRef();  // our own reference survives the release by the call
    KrxNurbsMonoForm* part = held;
    ASSERT_EQ(f.SplitForms(1.0, false, part), 1);
    // The extra reference keeps held alive, so the new piece cannot come to lie at the same
    // address and the comparison of pointers is meaningful.
    EXPECT_NE(part, held);
    // The count was 2 and the call took one; zero here shows that it took exactly one.
    EXPECT_EQ(held->Release(), 0);
    part->Release();
}

// ---------------------------------------------------------------- join

TEST(NurbsJoin, JoinedFamilyRunsThroughBothPieces) {
    const KrxNurbsMonoForm original = NurbsKnotInsertionCubic(2, false);
    KrxNurbsMonoForm left(original);
    KrxNurbsMonoForm* right = nullptr;
    // Splitting first yields two pieces that meet exactly, which gives the join a known curve to
    // restore.
    ASSERT_EQ(left.SplitForms(0.9, false, right), 1);
    // The right piece gets another place and another length, 2 in place of 1.1, to show what Join
    // does with a foreign domain.
    right->SetDomain(5.0, 7.0);
    double junction = 0.0;
    ASSERT_EQ(left.Join(*right, junction), 1);
    EXPECT_DOUBLE_EQ(junction, 0.9);
    // Join shifts the second domain to the junction but keeps its length, so the end is 0.9 + 2.0
    // = 2.9 and not the original 2.0.
    EXPECT_DOUBLE_EQ(left.GetEndParameter(), 0.9 + 2.0);
    EXPECT_EQ(left.GetControlArray().GetSize1(), left.GetNumberOfControlPoints());
    // [0, 0.9] is the original; (0.9, 2.9] the original's [0.9, 2] stretched.
    ExpectSameShape(original, left, 0.0, 0.9, Identity);
    // Just past the junction: at the knot itself the side flag picks the
    // left piece, whose speed differs.
    ExpectSameShape(original, left, 0.9 + 1e-7, 2.0, [](double t) { return 0.9 + (t - 0.9) * (2.0 / 1.1); },
                    2.0 / 1.1);
    right->Release();
}

TEST(NurbsJoin, UnitIntervalAndAFamilyOnFiveToSeven) {
    KrxNurbsMonoForm a = NurbsKnotInsertionFamily(3, {0.0, 1.0}, {3, 3}, 1, false);
    // Another seed gives other control points, so the pieces differ and a mix-up of the two would
    // show.
    KrxNurbsMonoForm b = NurbsKnotInsertionFamily(3, {5.0, 7.0}, {3, 3}, 1, false, 3);
    // Three points each: index 2 is the last of a and index 0 the first of b. Both are set to one
    // point, since random values would not meet.
    SetJunctionPoint(a, 2, {1.0, 2.0, 3.0});
    SetJunctionPoint(b, 0, {1.0, 2.0, 3.0});
    double junction = -1.0;
    ASSERT_EQ(a.Join(b, junction), 1);
    EXPECT_DOUBLE_EQ(junction, 1.0);
    EXPECT_DOUBLE_EQ(a.GetStartParameter(), 0.0);
    EXPECT_DOUBLE_EQ(a.GetEndParameter(), 3.0);
    // 3 + 3 - 1: the junction point is stored once.
    EXPECT_EQ(a.GetNumberOfControlPoints(), 5);
    // The other family's points follow at the shifted parameters.
    for (double t : {1.2, 2.0, 3.0}) {
        Values p;
        Values q;
        a.EvaluateForm(t, 0, p);
        // The first family ends at 1 and the other starts at 5, so the joined parameter 1.2 is 5.2
        // in b.
        b.EvaluateForm(t + 4.0, 0, q);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(p[static_cast<std::size_t>(c)], q[static_cast<std::size_t>(c)], 1e-12);
        }
    }
}

TEST(NurbsJoin, RationalAndPolynomialFamiliesJoinAsRational) {
    // Both arrangements are run, because either the family itself or the argument may be the one
    // that has to be given weights.
    for (bool firstRational : {false, true}) {
        KrxNurbsMonoForm a = NurbsKnotInsertionFamily(4, {0.0, 1.0}, {4, 4}, 1, firstRational, 11);
        KrxNurbsMonoForm b = NurbsKnotInsertionFamily(4, {0.0, 1.0}, {4, 4}, 1, !firstRational, 12);
        // The junction gets weight 1 in the rational family, which is also the weight that
        // polynomial points receive, so the two stored rows agree and not only the divided points.
        SetJunctionPoint(a, 3, {-1.0, 0.5, 2.0});
        SetJunctionPoint(b, 0, {-1.0, 0.5, 2.0});
        // Join changes a in place, so its former shape has to be kept for the comparison.
        const KrxNurbsMonoForm a0(a);
        double junction = 0.0;
        ASSERT_EQ(a.Join(b, junction), 1);
        EXPECT_TRUE(a.IsRational());
        EXPECT_EQ(a.GetStorageDimension(), 4);
        ExpectSameShape(a0, a, 0.0, 1.0, Identity);
        // Starts just past 0 because the junction at 1.0 itself is evaluated from the side of a,
        // whose derivatives differ from those of b.
        ExpectSameShape(b, a, 1e-7, 1.0, [](double t) { return t + 1.0; });
        if (firstRational) {
            Values w;
            // Of the 4 + 4 - 1 = 7 points, 4 to 6 come from the polynomial family and must carry
            // weight 1.
            for (int i = 4; i < 7; ++i) {
                a.GetControlPoint(0, i, w);
                EXPECT_EQ(w[3], 1.0);
            }
        }
    }
}

TEST(NurbsJoin, RefusedJoinsChangeNothing) {
    const KrxNurbsMonoForm base = NurbsKnotInsertionCubic(2, false);
    struct Case {
        const char* what;
        KrxNurbsMonoForm other;
    };
    const Case cases[] = {
        {"three forms", NurbsKnotInsertionCubic(3, false)},
        {"periodic", NurbsKnotInsertionFamily(4, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0}, {1, 1, 1, 1, 1, 1}, 2, false)},
        {"other order", NurbsKnotInsertionFamily(3, {0.0, 1.0}, {3, 3}, 2, false)},
        // Rational 2-D (storage 3): 3-D rows against 4 after promotion.
        {"other dimension", KrxNurbsMonoForm(Values(24, 1.0), KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 2, true)},
    };
    for (const Case& c : cases) {
        KrxNurbsMonoForm f(base);
        // A marker value: a refused join must leave the output argument as it was.
        double junction = -7.0;
        EXPECT_EQ(f.Join(c.other, junction), 0) << c.what;
        EXPECT_TRUE(SameFamily(f, base)) << c.what;
        EXPECT_EQ(junction, -7.0) << c.what;
    }
    // A rational 2-D family against a polynomial 3-D one: both become
    // storage 4 only in name; refused without promoting this family.
    KrxNurbsMonoForm planar(Values(8, 1.0), KrxKnotVector(4, 0.0, 1.0, 0.001), 2, 1, false);
    const KrxNurbsMonoForm planar0(planar);
    double junction = 0.0;
    EXPECT_EQ(planar.Join(NurbsKnotInsertionCubic(1, true), junction), 0);
    // SameFamily also compares the rational flag, so a family promoted before the refusal would be
    // noticed.
    EXPECT_TRUE(SameFamily(planar, planar0));
}

// ---------------------------------------------------------------- unusual input

TEST(NurbsKnotInsertion, ZeroAndNegativeWeightsKeepTheHomogeneousCurve) {
    // Rows are combined linearly, so the homogeneous polynomials stay
    // whatever the weights are (the divided point is floored where w <= 0).
    KrxNurbsMonoForm original = NurbsKnotInsertionCubic(2, true);
    // One zero weight in the first form and one negative weight in the second, each at an inner
    // control point.
    original.SetControlPoint(0, 2, Values{1.0, 2.0, 3.0, 0.0});
    original.SetControlPoint(1, 3, Values{-1.0, 2.0, 0.5, -0.7});
    KrxNurbsMonoForm f(original);
    f.InsertKnot(1.0, 3);
    KrxNurbsMonoForm* part = nullptr;
    // keepEnd is true, so f goes on with [0.4, 2], and that is the range sampled below.
    ASSERT_EQ(f.SplitForms(0.4, true, part), 1);
    // Two forms with four stored coordinates each, the weight included.
    const int size = 2 * 4;
    Values a(size);
    Values b(size);
    for (int i = 0; i <= 100; ++i) {
        const double t = 0.4 + 1.6 * i / 100;
        // The local evaluation gives the homogeneous values without dividing. The comparison
        // therefore stays meaningful where a weight is zero or negative.
        original.EvaluateFormsLocal(t, true, a.data());
        f.EvaluateFormsLocal(t, true, b.data());
        for (int v = 0; v < size; ++v) {
            ASSERT_NEAR(b[static_cast<std::size_t>(v)], a[static_cast<std::size_t>(v)], 1e-12) << t;
        }
    }
    part->Release();
}

TEST(NurbsKnotInsertion, InconsistentFamiliesAreLeftAlone) {
    // A control array far smaller than the knot vector asks for.
    Krx3AxesArray tiny(2, 1, 3);
    // The knots ask for 4 + 1 + 4 - 4 = 5 points, while the array has two rows. The constructor
    // accepts this, so each operation has to compare the two sizes before it touches any rows.
    KrxNurbsMonoForm f(tiny, NurbsKnotInsertionKnots(4, {0.0, 0.5, 1.0}, {4, 1, 4}), 3, 1, false);
    f.InsertKnot(0.25, 2);
    EXPECT_EQ(f.GetNumberOfControlPoints(), 5);
    // Both numbers keep their disagreement: the knot vector still counts five points and the array
    // still has two rows.
    EXPECT_EQ(f.GetControlArray().GetSize1(), 2);
    KrxNurbsMonoForm* part = nullptr;
    EXPECT_EQ(f.SplitRaw(0.25, false, &part), 0);
    EXPECT_EQ(part, nullptr);
    double junction = -1.0;
    KrxNurbsMonoForm g = NurbsKnotInsertionCubic(1, false);
    const KrxNurbsMonoForm g0(g);
    // Refused on either side, whether the short array belongs to the argument or to the family
    // being extended, and the intact family g comes out unchanged.
    EXPECT_EQ(g.Join(f, junction), 0);
    EXPECT_EQ(f.Join(g, junction), 0);
    EXPECT_TRUE(SameFamily(g, g0));
    double deviation = 0.0;
    // Refitting, order elevation and reparametrisation report false for the same mismatch, and the
    // array must still have its two rows after all of them.
    EXPECT_FALSE(f.RefitOnKnotVector(g.GetKnotVectorConst(), deviation, 0));
    EXPECT_FALSE(f.ElevateOrder(1));
    EXPECT_FALSE(f.ReparametriseByChordLength());
    EXPECT_EQ(f.GetControlArray().GetSize1(), 2);
}

}  // namespace
