// Sweep profiles: storage in a local frame, placement, blending of families
// along the spine parameter, the blend cache and nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxNurbsProfile.h"

namespace {

// The multiplicities sum to 4 + 1 + 4 = 9 knots, and 9 minus the order 4 leaves the five control
// points. The single knot at 0.5 splits the domain into two cubic spans.
KrxKnotVector NurbsProfileCubicKnots() {
    const double knots[3] = {0.0, 0.5, 1.0};
    const int mult[3] = {4, 1, 4};
    return KrxKnotVector(4, 3, knots, mult);  // five control points
}

// The points are flat x, y, z triples, so the vector has to hold 15 values to match the knots
// above. The returned handle owns the new curve.
HevKrRefPtr<KrxNurbsMonoForm> NurbsProfileCurve(const std::vector<double>& points) {
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(points, NurbsProfileCubicKnots(), 3, 1, false));
}

// A and B share one knot vector. Mixing their control points with given weights therefore equals
// mixing their evaluated points with the same weights, which the family tests rely on.
HevKrRefPtr<KrxNurbsMonoForm> ProfileA() {
    return NurbsProfileCurve({0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 1, 0, 4, 0, 2});
}
HevKrRefPtr<KrxNurbsMonoForm> ProfileB() {
    return NurbsProfileCurve({0, 1, 0, 1, 3, 1, 2, 0, -1, 3, 2, 2, 5, 1, 0});
}

// Orthonormal frame turned about an oblique axis.
Krx3x3Matrix Rotation(double angle) {
    // Three different multiples of the angle turn the frame about all axes, so a swapped axis or a
    // matrix used in place of its transpose shows up in the results.
    Krx3x3Matrix m;
    m.SetRotationAngles(angle, 0.5 * angle, -0.3 * angle);
    return m;
}

// Evaluates in world coordinates, without any profile, and so gives the expected values the
// profiles are compared with. Leave d1 out when the position is enough.
void Point(const KrxNurbsMonoForm& c, double t, double* p, double* d1 = nullptr) {
    c.EvaluateFormRaw(t, true, 0, p, d1);
}

double NurbsProfileDistance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Gives exactly 0.0 for a vector of zeros, so tests may compare it without a tolerance.
double NurbsProfileNorm(const double* a) {
    const double zero[3] = {0, 0, 0};
    return NurbsProfileDistance(a, zero);
}

// Both ends, the inner knot at 0.5 and one value inside each of the two spans.
const double kTs[] = {0.0, 0.2, 0.5, 0.77, 1.0};

// The profile stores the curve relative to the origin and frame it was built with, so placing it
// with that same pair has to undo the conversion up to rounding.
TEST(NurbsProfile, PlacedWithTheConstructionFrameReproducesTheCurve) {
    const auto curve = ProfileA();
    const Krx3DPoint origin(1.0, -2.0, 0.5);
    const Krx3x3Matrix frame = Rotation(0.7);
    const Krx3DPoint r1(1, 0, 0), r2(0, 1, 0), r3(3, 2, 1);
    KrxNurbsProfile profile(*curve, origin, frame, r1, r2, r3);
    EXPECT_TRUE(profile.IsConstant());
    EXPECT_EQ(1, profile.GetNbProfiles());
    EXPECT_EQ(0, profile.GetLevel());

    // The spine parameter 0.3 has no influence here because the profile is constant. Level 2
    // covers the second derivative asked for below.
    profile.SetPlacement(0.3, true, 2, origin, frame);
    for (double t : kTs) {
        double expected[3], expectedD1[3], p[3], d1[3];
        Point(*curve, t, expected, expectedD1);
        profile.Evaluate(t, true, p, d1);
        EXPECT_LT(NurbsProfileDistance(expected, p), 1e-12) << t;
        EXPECT_LT(NurbsProfileDistance(expectedD1, d1), 1e-11) << t;
        // The nines make sure that the zeros checked below were really written by the calls and
        // are not left over from initialisation.
        double ds[3] = {9, 9, 9}, dst[3] = {9, 9, 9}, dss[3] = {9, 9, 9};
        profile.EvaluateDerivativeAlongSpine(t, true, ds, dst);
        profile.EvaluateSecondDerivativeAlongSpine(t, true, dss);
        EXPECT_EQ(0.0, NurbsProfileNorm(ds));
        EXPECT_EQ(0.0, NurbsProfileNorm(dst));
        EXPECT_EQ(0.0, NurbsProfileNorm(dss));
    }
    // The reference points make the same trip into the local frame and back as the curve, hence a
    // tolerance and not equality.
    Krx3DPoint q1, q2, q3;
    profile.GetReferencePoints(q1, q2, q3);
    EXPECT_LT(q1.DistanceTo(r1), 1e-12);
    EXPECT_LT(q2.DistanceTo(r2), 1e-12);
    EXPECT_LT(q3.DistanceTo(r3), 1e-12);
}

TEST(NurbsProfile, AnotherPlacementMovesTheLocalCurveRigidly) {
    const auto curve = ProfileA();
    const Krx3DPoint origin(1.0, -2.0, 0.5);
    const Krx3x3Matrix frame = Rotation(0.7);
    // Using the construction origin as first reference point gives it local coordinates of zero,
    // so after placement it must coincide with the new station whatever the rotation is.
    KrxNurbsProfile profile(*curve, origin, frame, origin, Krx3DPoint(2, 0, 0), Krx3DPoint(0, 3, 0));
    const Krx3DPoint station(-4.0, 1.0, 2.0);
    const Krx3x3Matrix placed = Rotation(-1.2);
    profile.SetPlacement(0.0, true, 0, station, placed);
    for (double t : kTs) {
        double c[3], p[3];
        Point(*curve, t, c);
        // Local coordinates of the curve point, placed in the new frame.
        const double offset[3] = {c[0] - origin[0], c[1] - origin[1], c[2] - origin[2]};
        double local[3], expected[3];
        // The transpose of a rotation is its inverse. The expected point is thus station + placed
        // * transpose(frame) * (c - origin), computed here independently of the profile.
        frame.MultiplyTransposed(offset, local);
        placed.Multiply(local, expected);
        for (int i = 0; i < 3; ++i) {
            expected[i] += station[i];
        }
        profile.Evaluate(t, true, p);
        EXPECT_LT(NurbsProfileDistance(expected, p), 1e-12) << t;
    }
    // The first reference point was the construction origin: it lands on
    // the station's origin, and its local coordinates are zero.
    Krx3DPoint q1, q2, q3;
    profile.GetReferencePoints(q1, q2, q3);
    EXPECT_LT(q1.DistanceTo(station), 1e-12);
    profile.GetLocalReferencePoints(q1, q2, q3);
    EXPECT_LT(q1.DistanceTo(Krx3DPoint(0, 0, 0)), 1e-12);
}

// A family of two profiles mixed linearly between spine parameters 1 and 3.
struct LinearFamily {
    // The constructor stores A as profile 0 and the body adds B as profile 1. Both use the same
    // origin and frame, so a placement with that pair brings both back to their world positions.
    LinearFamily()
        : a(ProfileA()), b(ProfileB()), law(1.0, 3.0),
          profile(law, *a, origin, frame, Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0), 0) {
        profile.SetProfile(*b, origin, frame, 1);
    }
    // Members are initialised in the order declared here. The profile reads the curve a, the law,
    // the origin and the frame while it is constructed, so it has to stay the last member.
    HevKrRefPtr<KrxNurbsMonoForm> a;
    HevKrRefPtr<KrxNurbsMonoForm> b;
    KrxNurbsBlendLaw law;
    Krx3DPoint origin{0.5, 0.25, -1.0};
    Krx3x3Matrix frame = Rotation(0.4);
    KrxNurbsProfile profile;
};

TEST(NurbsProfile, LinearFamilyMixesItsEndProfiles) {
    LinearFamily f;
    EXPECT_FALSE(f.profile.IsConstant());
    EXPECT_EQ(2, f.profile.GetNbProfiles());
    EXPECT_TRUE(f.profile.IsProfileSet(0));
    EXPECT_TRUE(f.profile.IsProfileSet(1));
    for (double t : kTs) {
        double pa[3], pb[3], p[3];
        Point(*f.a, t, pa);
        Point(*f.b, t, pb);
        // Placing with the family's own origin and frame makes the result directly comparable with
        // the world curves. At s = 1 the whole weight lies on A, at s = 3 on B.
        f.profile.SetPlacement(1.0, true, 2, f.origin, f.frame);
        f.profile.Evaluate(t, true, p);
        EXPECT_LT(NurbsProfileDistance(pa, p), 1e-12);
        f.profile.SetPlacement(3.0, true, 2, f.origin, f.frame);
        f.profile.Evaluate(t, true, p);
        EXPECT_LT(NurbsProfileDistance(pb, p), 1e-12);
        // Halfway between 1 and 3 both weights are 0.5. At t = 1, where A ends in (4, 0, 2) and B
        // in (5, 1, 0), the expected point is (4.5, 0.5, 1) and the slope (0.5, 0.5, -1).
        f.profile.SetPlacement(2.0, true, 2, f.origin, f.frame);
        f.profile.Evaluate(t, true, p);
        const double mid[3] = {0.5 * (pa[0] + pb[0]), 0.5 * (pa[1] + pb[1]), 0.5 * (pa[2] + pb[2])};
        EXPECT_LT(NurbsProfileDistance(mid, p), 1e-12);
        // d/ds = (B - A) / (3 - 1) in world directions, d2/ds2 = 0.
        double ds[3], dss[3];
        f.profile.EvaluateDerivativeAlongSpine(t, true, ds);
        f.profile.EvaluateSecondDerivativeAlongSpine(t, true, dss);
        const double slope[3] = {0.5 * (pb[0] - pa[0]), 0.5 * (pb[1] - pa[1]), 0.5 * (pb[2] - pa[2])};
        EXPECT_LT(NurbsProfileDistance(slope, ds), 1e-12);
        EXPECT_LT(NurbsProfileNorm(dss), 1e-12);
    }
}

TEST(NurbsProfile, SmoothLawDerivativesAlongTheSpineMatchDifferences) {
    const double knots[2] = {0.0, 2.0};
    const int mult[2] = {4, 4};
    // The first two cubic basis functions feed profile 0 and the last two profile 1. With u = s /
    // 2 the weight of B is 3u^2 - 2u^3, for example 0.06075 at s = 0.3, so the second derivative
    // along the spine does not vanish there as it does for the linear law.
    const KrxNurbsBlendLaw law({0, 0, 1, 1}, KrxKnotVector(4, 2, knots, mult));
    const auto a = ProfileA();
    const auto b = ProfileB();
    const Krx3DPoint origin(0, 0, 0);
    const Krx3x3Matrix frame;
    // Profile 1 is stored first on purpose: the slots can be filled in either order, and the
    // family counts as varying as soon as its law has two profiles.
    KrxNurbsProfile profile(law, *b, origin, frame, origin, Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0), 1);
    EXPECT_FALSE(profile.IsConstant());  // profile 0 not stored yet
    profile.SetProfile(*a, origin, frame, 0);
    const Krx3DPoint station(1, 2, 3);
    const Krx3x3Matrix placed = Rotation(0.9);
    // The steps s ± h stay inside the law's domain [0, 2], and t ± h crosses neither an end of the
    // curve nor its knot at 0.5, so the central differences compare smooth pieces.
    const double h = 1e-5;
    for (double s : {0.3, 1.0, 1.6}) {
        for (double t : {0.1, 0.6}) {
            double plus[3], minus[3], mid[3], ds[3], dst[3], dss[3], dsPlus[3], dsMinus[3];
            // Level 1 is enough at the shifted stations, since position and first derivative are
            // read there. The second derivative is taken from the level 2 placement at s.
            profile.SetPlacement(s + h, true, 1, station, placed);
            profile.Evaluate(t, true, plus);
            profile.EvaluateDerivativeAlongSpine(t, true, dsPlus);
            profile.SetPlacement(s - h, true, 1, station, placed);
            profile.Evaluate(t, true, minus);
            profile.EvaluateDerivativeAlongSpine(t, true, dsMinus);
            // This placement comes after the two shifted ones because the differences in t further
            // down are evaluated at whatever station was placed last.
            profile.SetPlacement(s, true, 2, station, placed);
            profile.Evaluate(t, true, mid);
            profile.EvaluateDerivativeAlongSpine(t, true, ds, dst);
            profile.EvaluateSecondDerivativeAlongSpine(t, true, dss);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR((plus[i] - minus[i]) / (2 * h), ds[i], 1e-7);
                EXPECT_NEAR((dsPlus[i] - dsMinus[i]) / (2 * h), dss[i], 1e-6);
            }
            // The t-derivative of d/ds matches a difference in t.
            double sp[3], sm[3];
            profile.EvaluateDerivativeAlongSpine(t + h, true, sp);
            profile.EvaluateDerivativeAlongSpine(t - h, true, sm);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR((sp[i] - sm[i]) / (2 * h), dst[i], 1e-6);
            }
        }
    }
}

TEST(NurbsProfile, FamilyWithOneProfileIsConstant) {
    const double knots[2] = {0.0, 1.0};
    const int mult[2] = {2, 2};
    // Both basis functions feed weight 0: one profile.
    const KrxNurbsBlendLaw law({0, 0}, KrxKnotVector(2, 2, knots, mult));
    const auto a = ProfileA();
    KrxNurbsProfile profile(law, *a, Krx3DPoint(), Krx3x3Matrix(), Krx3DPoint(), Krx3DPoint(1, 0, 0),
                            Krx3DPoint(0, 1, 0), 0);
    EXPECT_TRUE(profile.IsConstant());
    EXPECT_EQ(1, profile.GetNbProfiles());
    // The basis functions sum to 1 and all feed the same profile, so its weight is 1 at every s
    // and the placed curve equals A.
    profile.SetPlacement(0.4, true, 2, Krx3DPoint(), Krx3x3Matrix());
    double p[3], c[3], ds[3];
    profile.Evaluate(0.3, true, p);
    Point(*a, 0.3, c);
    EXPECT_LT(NurbsProfileDistance(c, p), 1e-12);
    profile.EvaluateDerivativeAlongSpine(0.3, true, ds);
    EXPECT_EQ(0.0, NurbsProfileNorm(ds));
    KrxNurbsMonoForm* curve = nullptr;
    // Starts out non-null so that the null checked below proves the call cleared it: a constant
    // family has no derivative curve.
    KrxNurbsMonoForm* curveS = &*a;
    profile.ComputeBlendedCurvesD1(0.4, true, curve, curveS);
    // With nothing to mix, the stored curves themselves are handed out and not a blended copy.
    EXPECT_EQ(profile.GetProfileCurves(), curve);
    EXPECT_EQ(nullptr, curveS);
}

TEST(NurbsProfile, BlendCacheServesLowerLevelsAndReblendsForHigherOnes) {
    LinearFamily f;
    KrxNurbsMonoForm* c = nullptr;
    KrxNurbsMonoForm* cs = nullptr;
    KrxNurbsMonoForm* css = nullptr;
    // Fills the cache for s = 2 up to the second derivative. The pointer c is used for the rest of
    // the test, which counts on later blends writing into the same curve object.
    f.profile.ComputeBlendedCurvesD2(2.0, true, c, cs, css);
    ASSERT_NE(nullptr, css);
    // Mark the cached blended curve: a call that blends again overwrites it.
    const double marker[3] = {99.0, 99.0, 99.0};
    double read[3];
    c->SetControlPointRaw(0, 0, marker);
    KrxNurbsMonoForm* c1 = nullptr;
    KrxNurbsMonoForm* cs1 = nullptr;
    f.profile.ComputeBlendedCurvesD1(2.0, true, c1, cs1);  // same s, lower level
    EXPECT_EQ(c, c1);
    c1->GetControlPointRaw(0, 0, read);
    EXPECT_EQ(99.0, read[0]);

    // A blend of level 1 at a new s, then level 2 at that s: blends again.
    f.profile.ComputeBlend(2.2, true, 1);
    // Marked after the level 1 blend, so the marker can disappear only through the level 2 call
    // that follows at the same s.
    c->SetControlPointRaw(0, 0, marker);
    f.profile.ComputeBlend(2.2, true, 2);
    c->GetControlPointRaw(0, 0, read);
    EXPECT_NE(99.0, read[0]);

    // Another s blends again.
    c->SetControlPointRaw(0, 0, marker);
    // Level 0 is lower than the cached level 2, so here it is the changed s alone that forces the
    // new blend.
    f.profile.ComputeBlend(2.5, true, 0);
    c->GetControlPointRaw(0, 0, read);
    EXPECT_NE(99.0, read[0]);

    // Storing a profile empties the cache.
    c->SetControlPointRaw(0, 0, marker);
    // Stores the same curve in the same frame again, so the blended values do not change. Only the
    // lost marker shows that the cache was emptied, as s and level repeat the previous call.
    f.profile.SetProfile(*f.b, f.origin, f.frame, 1);
    f.profile.ComputeBlend(2.5, true, 0);
    c->GetControlPointRaw(0, 0, read);
    EXPECT_NE(99.0, read[0]);
}

TEST(NurbsProfile, NodeAnswersTheReferencePointsOfItsSelectedChild) {
    const auto a = ProfileA();
    const Krx3DPoint o(0, 0, 0);
    const Krx3x3Matrix id;
    // Both children use the same curve and differ in their reference points, so an answer from the
    // wrong child cannot pass.
    KrxNurbsProfile first(*a, o, id, Krx3DPoint(1, 1, 1), Krx3DPoint(2, 1, 1), Krx3DPoint(1, 2, 1));
    KrxNurbsProfile second(*a, o, id, Krx3DPoint(5, 5, 5), Krx3DPoint(6, 5, 5), Krx3DPoint(5, 6, 5));
    struct Case {
        bool selectFirst;
        const KrxNurbsProfile* expected;
    };
    for (const Case& c : {Case{true, &first}, Case{false, &second}}) {
        KrxNurbsProfile node(&first, &second, c.selectFirst);
        EXPECT_EQ(1, node.GetLevel());
        // A node stands one level above its higher child: here the children have levels 1 and 0,
        // which gives 2. Selecting the node sends each request down through both levels to the
        // child picked by the case.
        KrxNurbsProfile top(&node, &first, true);
        EXPECT_EQ(2, top.GetLevel());
        Krx3DPoint n1, n2, n3, e1, e2, e3;
        top.GetReferencePoints(n1, n2, n3);
        c.expected->GetReferencePoints(e1, e2, e3);
        // Exact comparison is right here, because the node passes on the child's own answer and no
        // further arithmetic adds rounding.
        EXPECT_EQ(e1, n1);
        EXPECT_EQ(e2, n2);
        EXPECT_EQ(e3, n3);
        top.GetLocalReferencePoints(n1, n2, n3);
        c.expected->GetLocalReferencePoints(e1, e2, e3);
        EXPECT_EQ(e1, n1);
        EXPECT_EQ(e3, n3);
    }
    // The node borrows its children: they are still alive and usable.
    EXPECT_EQ(1, first.GetRefCount());
}

TEST(NurbsProfile, MismatchedCurvesAreNotReadOrWrittenOutOfBounds) {
    LinearFamily f;
    // A curve with fewer control points than the family (Bezier, 4 points).
    const double knots[2] = {0.0, 1.0};
    const int mult[2] = {4, 4};
    const KrxNurbsMonoForm shortCurve(std::vector<double>{7, 7, 7, 8, 8, 8, 9, 9, 9, 6, 6, 6},
                                      KrxKnotVector(4, 2, knots, mult), 3, 1, false);
    // The default origin and identity frame leave the coordinates as they are, so the raw values
    // of the short curve can be looked up in the slot. Its four points replace the first four of
    // five.
    f.profile.SetProfile(shortCurve, Krx3DPoint(), Krx3x3Matrix(), 1);
    double p[3];
    f.profile.GetProfileCurves()->GetControlPointRaw(1, 3, p);
    EXPECT_EQ(6.0, p[0]);  // copied
    f.profile.GetProfileCurves()->GetControlPointRaw(1, 4, p);
    double kept[3];
    // The fifth point still comes from B, stored by the family's constructor. It is (5, 1, 0),
    // which gives the offset (4.5, 0.75, 1) before the rotation into the local frame.
    f.b->GetControlPointRaw(0, 4, kept);
    double local[3];
    const double offset[3] = {kept[0] - f.origin[0], kept[1] - f.origin[1], kept[2] - f.origin[2]};
    f.frame.MultiplyTransposed(offset, local);
    EXPECT_LT(NurbsProfileDistance(local, p), 1e-12);  // beyond the short curve: unchanged
    // A profile index outside the family is ignored.
    f.profile.SetProfile(*f.a, Krx3DPoint(), Krx3x3Matrix(), 2);
    f.profile.SetProfile(*f.a, Krx3DPoint(), Krx3x3Matrix(), -1);
    EXPECT_FALSE(f.profile.IsProfileSet(2));
    // A rational curve gives its stored coordinates, without reading past.
    HevKrRefPtr<KrxNurbsMonoForm> rational = ProfileA();
    rational->MakeRational();
    f.profile.SetProfile(*rational, Krx3DPoint(), Krx3x3Matrix(), 0);
    // The second control point of A is (1, 2, 0), and its coordinates must arrive in the slot
    // unshifted although the source now carries weights.
    f.profile.GetProfileCurves()->GetControlPointRaw(0, 1, p);
    EXPECT_EQ(1.0, p[0]);
    EXPECT_EQ(2.0, p[1]);
}

}  // namespace
