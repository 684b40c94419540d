// The curve family's data model: constructors, copies, comparison, the
// queries on sizes and the switches, and the simple placement operations.
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3x3Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Values = std::vector<double>;

// Only one count is handed over, taken from knots, so mults must hold an entry for each knot.
KrxKnotVector NurbsFamilyKnots(int order, const std::vector<double>& knots, const std::vector<int>& mults) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// Order 4 with multiplicities 4 + 1 + 4 = 9 gives 9 - 4 = 5 control points on the domain [0, 3].
// The flat values run point by point and, within a point, form by form, which is the layout the
// constructor reads.
KrxNurbsMonoForm NurbsFamilyCubic(int forms = 1) {
    KrxKnotVector kv = NurbsFamilyKnots(4, {0.0, 1.0, 3.0}, {4, 1, 4});
    Values values;
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        for (int f = 0; f < forms; ++f) {
            values.insert(values.end(), {1.0 * i, std::sin(i + f), 0.5 * i * f});
        }
    }
    return KrxNurbsMonoForm(values, kv, 3, forms, false);
}

// Evaluate writes through a bare pointer, so the buffer is sized from GetDimension first. For a
// rational family that leaves out the weight.
Values NurbsFamilyPointAt(const KrxCurve& c, double t) {
    Values p(static_cast<std::size_t>(c.GetDimension()));
    c.Evaluate(t, p.data());
    return p;
}

TEST(NurbsFamily, DefaultIsTheUnitDiagonalSegment) {
    KrxNurbsMonoForm f;
    EXPECT_EQ(f.GetRefCount(), 1);
    EXPECT_EQ(f.GetOrder(), 2);
    EXPECT_EQ(f.GetNumberOfControlPoints(), 2);
    EXPECT_EQ(f.GetNumberOfForms(), 1);
    EXPECT_FALSE(f.IsRational());
    EXPECT_TRUE(f.GetExtrapolation());
    EXPECT_EQ(f.GetExtensionMode(), 0);
    EXPECT_EQ(f.GetLambda(), 1.0);
    EXPECT_EQ(f.GetStartParameter(), 0.0);
    EXPECT_EQ(f.GetEndParameter(), 1.0);
    EXPECT_EQ(f.GetKind(), 1);
    EXPECT_TRUE(HevKrIsA<KrxNurbsMonoForm>(&f));
    EXPECT_TRUE(HevKrIsA<KrxCurve>(&f));
    EXPECT_STREQ(f.GetTypeDescriptor()->name, "KrxNurbsMonoForm");
    // The segment runs from the origin to (1, 1, ...), so halfway along it each coordinate is 0.5,
    // whatever the dimension.
    const Values mid = NurbsFamilyPointAt(f, 0.5);
    for (double v : mid) {
        EXPECT_DOUBLE_EQ(v, 0.5);
    }
}

TEST(NurbsFamily, SizesOfRationalFamilies) {
    // Two forms, three points and four stored coordinates per point, the weight included. Order 3
    // without inner knots needs exactly three points.
    Values values(2 * 3 * 4, 1.0);
    KrxNurbsMonoForm f(values, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 2, true);
    EXPECT_EQ(f.GetDimension(), 3);
    EXPECT_EQ(f.GetStorageDimension(), 4);
    // One row holds the same control point of both forms: 2 * 4 = 8 values. The total in the next
    // check counts points over all forms, 3 * 2 = 6.
    EXPECT_EQ(f.GetValueSize(), 8);
    EXPECT_EQ(f.GetTotalNumberOfControlPoints(), 6);
}

TEST(NurbsFamily, ConstructorsFromFlatSources) {
    // Multiplicities 3 + 1 + 3 = 7 less order 3 leave four control points.
    KrxKnotVector kv = NurbsFamilyKnots(3, {0.0, 0.5, 1.0}, {3, 1, 3});
    Values values;
    // Sixteen distinct values, so that swapped point, form or coordinate indices would show in the
    // comparison. Multiples of 0.25 are exact in binary, which allows EXPECT_EQ.
    for (int i = 0; i < 4 * 2 * 2; ++i) {
        values.push_back(0.25 * i);
    }
    KrxNurbsMonoForm fromVector(values, kv, 2, 2, false);
    KrxNurbsMonoForm fromArray(values.data(), kv, 2, 2, false);
    // The array's sizes are given as points, forms, coordinates, the same nesting as the flat
    // vector.
    Krx3AxesArray array(values.data(), 4, 2, 2);
    KrxNurbsMonoForm fromAxes(array, kv, 2, 2, false);
    for (const KrxNurbsMonoForm* f : {&fromVector, &fromArray, &fromAxes}) {
        Values all;
        f->GetAllCoordinates(all);
        EXPECT_EQ(all, values);
        EXPECT_EQ(f->GetValueSize(), 4);
    }
    // Taking the knot vector over gives zero control values.
    KrxKnotVector moved(kv);
    // The move works on a separate copy, so kv itself stays intact. No values are passed; the
    // family sizes its own array as 4 points * 2 forms * 3 coordinates = 24.
    KrxNurbsMonoForm fromMoved(std::move(moved), 3, 2, false);
    EXPECT_EQ(fromMoved.GetNumberOfControlPoints(), 4);
    Values all;
    fromMoved.GetAllCoordinates(all);
    ASSERT_EQ(all.size(), 24u);
    for (double v : all) {
        EXPECT_EQ(v, 0.0);
    }
}

TEST(NurbsFamily, LineConstructorSpansTheWholeLine) {
    // A line of length 5 from (1, 2) along (3, 4).
    Krx2DLine line(Krx2DPoint(1.0, 2.0), Krx2DPoint(4.0, 6.0));
    KrxNurbsMonoForm f(line);
    EXPECT_EQ(f.GetDimension(), 2);
    // The domain is [0, 1] although the line is 5 long, so the parameter is a fraction of the line
    // and not a distance.
    const Values start = NurbsFamilyPointAt(f, 0.0);
    const Values end = NurbsFamilyPointAt(f, 1.0);
    EXPECT_NEAR(start[0], 1.0, 1e-14);
    EXPECT_NEAR(start[1], 2.0, 1e-14);
    EXPECT_NEAR(end[0], 4.0, 1e-14);
    EXPECT_NEAR(end[1], 6.0, 1e-14);
}

TEST(NurbsFamily, CurveConstructorTakesTheChord) {
    const KrxNurbsMonoForm source = NurbsFamilyCubic();
    // The cast is needed: without it overload resolution would pick the copy constructor and the
    // whole cubic would be copied instead of its chord.
    KrxNurbsMonoForm chord(static_cast<const KrxCurve&>(source));
    EXPECT_EQ(chord.GetOrder(), 2);
    // The source's domain [0, 3] is not taken over; its two end points are placed at 0 and 1.
    EXPECT_EQ(chord.GetStartParameter(), 0.0);
    EXPECT_EQ(chord.GetEndParameter(), 1.0);
    const Values a = NurbsFamilyPointAt(source, source.GetStartParameter());
    const Values b = NurbsFamilyPointAt(source, source.GetEndParameter());
    const Values ca = NurbsFamilyPointAt(chord, 0.0);
    const Values cb = NurbsFamilyPointAt(chord, 1.0);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(ca[c], a[c], 1e-14);
        EXPECT_NEAR(cb[c], b[c], 1e-14);
    }
    // A 2-D source gives zero z values.
    KrxNurbsMonoForm flat(Krx2DLine(Krx2DPoint(0.0, 0.0), Krx2DPoint(2.0, 1.0)));
    KrxNurbsMonoForm chord2(static_cast<const KrxCurve&>(flat));
    const Values e = NurbsFamilyPointAt(chord2, 1.0);
    EXPECT_NEAR(e[0], 2.0, 1e-14);
    EXPECT_NEAR(e[1], 1.0, 1e-14);
    EXPECT_EQ(e[2], 0.0);
}

TEST(NurbsFamily, CopyConstructorResetsTheSwitchesCopyFromKeepsThem) {
    KrxNurbsMonoForm source = NurbsFamilyCubic(2);
    // All three settings are moved off their defaults, so that a reset and a copy can be told
    // apart below.
    source.SetExtrapolation(0);
    source.SetExtensionMode(1);
    source.SetLambda(0.5);
    KrxNurbsMonoForm copy(source);
    // Extrapolation and extension mode return to the defaults while lambda is carried over. Code
    // that needs the switches as well has to use CopyFrom.
    EXPECT_TRUE(copy.GetExtrapolation());
    EXPECT_EQ(copy.GetExtensionMode(), 0);
    EXPECT_EQ(copy.GetLambda(), 0.5);
    EXPECT_EQ(copy.GetRefCount(), 1);
    EXPECT_FALSE(copy == source);

    KrxNurbsMonoForm assigned = NurbsFamilyCubic(2);
    assigned.CopyFrom(source);
    EXPECT_TRUE(assigned == source);
    EXPECT_FALSE(assigned != source);
    // Per-form flags are not copied, but compared.
    source.SetFormFlags({1, 0});
    assigned.CopyFrom(source);
    EXPECT_TRUE(assigned.GetFormFlags().empty());
    EXPECT_FALSE(assigned == source);
    // Self-assignment changes nothing.
    source.CopyFrom(source);
    // Mode 1 has to survive; a path through the copy constructor would have put it back to 0.
    EXPECT_EQ(source.GetExtensionMode(), 1);
}

TEST(NurbsFamily, EqualityLooksAtCapacityAndLambda) {
    const KrxNurbsMonoForm a = NurbsFamilyCubic();
    // Same values in a control array with more room: a family with many
    // control points keeps its larger buffer when it copies a smaller one.
    std::vector<double> knots;
    std::vector<int> mults;
    // 39 knots with multiplicity 2 at the ends and 1 inside sum to 41; less order 2 that gives 39
    // control points.
    for (int i = 0; i < 39; ++i) {
        knots.push_back(i);
        mults.push_back(i == 0 || i == 38 ? 2 : 1);
    }
    KrxNurbsMonoForm b(Values(40 * 3, 0.0), NurbsFamilyKnots(2, knots, mults), 3, 1, false);
    ASSERT_EQ(b.GetNumberOfControlPoints(), 39);
    // Afterwards b has only the five points of a, but still the buffer made for 39.
    b.CopyFrom(a);
    Values va, vb;
    a.GetAllCoordinates(va);
    b.GetAllCoordinates(vb);
    EXPECT_EQ(va, vb);
    EXPECT_FALSE(a == b);

    KrxNurbsMonoForm nan = NurbsFamilyCubic();
    // NaN is unequal to itself, so the family is unequal to itself too. This also shows that
    // SetLambda stores NaN and does not turn it into zero.
    nan.SetLambda(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(nan == nan);
}

TEST(NurbsFamily, LambdaBelowTheThresholdIsZero) {
    KrxNurbsMonoForm f;
    f.SetLambda(5e-9);
    EXPECT_EQ(f.GetLambda(), 0.0);
    // The threshold is applied to the signed value, not the magnitude, so a negative lambda
    // becomes zero as well.
    f.SetLambda(-3.0);
    EXPECT_EQ(f.GetLambda(), 0.0);
    f.SetLambda(0.5);
    EXPECT_EQ(f.GetLambda(), 0.5);
}

TEST(NurbsFamily, CloneHandsOverOneReferenceAndReleasesTheOldHolding) {
    // The source lives on the heap because its life is governed by the reference count and ends
    // with the last Release.
    KrxNurbsMonoForm* source = new KrxNurbsMonoForm(NurbsFamilyCubic());
    KrxCurve* out = nullptr;
    source->Clone(out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetRefCount(), 1);
    EXPECT_TRUE(*static_cast<KrxNurbsMonoForm*>(out) == *source);
    // Cloning into a pointer that holds the source itself.
    KrxCurve* holder = source;
    // The holder needs a reference of its own, since Clone releases what the pointer held. The
    // count goes from 2 back to 1; without this call the source would be gone before the checks
    // below.
    source->AddRef();
    // Object and output argument are the same pointer here, so the clone must be complete before
    // the old holding is released.
    holder->Clone(holder);
    EXPECT_NE(holder, static_cast<KrxCurve*>(source));
    EXPECT_EQ(source->GetRefCount(), 1);
    // Three owners remain, two clones and the source, and each gives back its single reference.
    holder->Release();
    out->Release();
    source->Release();
}

TEST(NurbsFamily, ReverseAndSetDomainKeepTheShape) {
    KrxNurbsMonoForm f = NurbsFamilyCubic(2);
    const KrxNurbsMonoForm original(f);
    f.Reverse();
    // Reversal keeps the domain [0, 3], so parameter t now meets the old 3 - t: 2.2 reads the
    // original at 0.8. The inner knot moves from 1 to 2.
    for (double t : {0.0, 0.7, 1.0, 2.2, 3.0}) {
        Values p, q;
        f.EvaluateForms(t, p);
        original.EvaluateForms(3.0 - t, q);
        for (std::size_t i = 0; i < p.size(); ++i) {
            EXPECT_NEAR(p[i], q[i], 1e-9);
        }
    }
    // Reversing twice must restore the stored values bit for bit, hence the exact comparison.
    f.Reverse();
    Values a, b;
    f.GetAllCoordinates(a);
    original.GetAllCoordinates(b);
    EXPECT_EQ(a, b);

    f.SetDomain(0.0, 1.0);
    EXPECT_EQ(f.GetStartParameter(), 0.0);
    EXPECT_EQ(f.GetEndParameter(), 1.0);
    // The map from [0, 3] to [0, 1] is linear, so 0.25 in the new domain is 0.75 in the old one.
    Values p, q;
    f.EvaluateForms(0.25, p);
    original.EvaluateForms(0.75, q);
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_NEAR(p[i], q[i], 1e-12);
    }
}

TEST(NurbsFamily, TransformAndScaleMoveTheCartesianPoints) {
    // A rational 3-D family: the weights stay, the points move.
    const Values values = {2.0, 4.0, 6.0, 2.0, 1.0, 0.0, 1.0, 1.0};
    // Stored points are homogeneous: the row (2, 4, 6, 2) stands for the point (1, 2, 3) with
    // weight 2.
    KrxNurbsMonoForm f(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 4, 1, true);
    // A quarter turn about z takes (1, 2, 3) to (-2, 1, 3), and the shift by one in z then gives
    // (-2, 1, 4).
    const Krx3x3Matrix rotation(0.0, -1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    f.Transform(rotation, Krx3DVector(0.0, 0.0, 1.0));
    Values p = NurbsFamilyPointAt(f, 0.0);
    EXPECT_NEAR(p[0], -2.0, 1e-14);
    EXPECT_NEAR(p[1], 1.0, 1e-14);
    EXPECT_NEAR(p[2], 4.0, 1e-14);
    Values stored;
    f.GetControlPoint(0, 0, stored);
    EXPECT_EQ(stored[3], 2.0);

    KrxNurbsMonoForm g = NurbsFamilyCubic();
    const KrxNurbsMonoForm before(g);
    // A non-zero direction limits the scaling to that direction, so x and y stay as they were.
    g.Scale(Krx3DPoint(), 2.0, Krx3DVector(0.0, 0.0, 5.0));
    const Values s = NurbsFamilyPointAt(g, 2.0);
    const Values o = NurbsFamilyPointAt(before, 2.0);
    EXPECT_NEAR(s[0], o[0], 1e-14);
    EXPECT_NEAR(s[1], o[1], 1e-14);
    EXPECT_NEAR(s[2], 2.0 * o[2], 1e-14);
    // With the default vector the scaling is uniform about the origin. It acts on the already
    // scaled family, so z is compared with 2 * 2 = 4 times the first value.
    g.Scale(Krx3DPoint(), 2.0, Krx3DVector());
    const Values u = NurbsFamilyPointAt(g, 2.0);
    EXPECT_NEAR(u[0], 2.0 * o[0], 1e-14);
    EXPECT_NEAR(u[2], 4.0 * o[2], 1e-14);

    // A 2-D family is left as it is.
    KrxNurbsMonoForm flat(Krx2DLine(Krx2DPoint(0.0, 0.0), Krx2DPoint(2.0, 1.0)));
    // Were the scaling applied, the end point's x would be 6 and not 2.
    flat.Scale(Krx3DPoint(), 3.0, Krx3DVector());
    EXPECT_NEAR(NurbsFamilyPointAt(flat, 1.0)[0], 2.0, 1e-14);
}

}  // namespace
