// The profile side of the sweep run: families, shared tangent breaks,
// closed-profile alignment, reach, start rotation and guide deviation,
// checked against closed forms on curves built by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/profile/tests/ProfileSweepTestSupport.h"
#include "operators/surfaces/HevKrProfileContactInfo.h"
#include "topology/HevKrTopFace.h"

namespace {

using ProfileSweepTest::Circle;
using ProfileSweepTest::Curve;
using ProfileSweepTest::Line;

HevKrRefPtr<HevKrProfileTopOperator320> FamiliesOperator() {
    HevKrRefPtr<HevKrProfileTopOperator> made;
    CreateProfileTopOperator(made, HevKrMakeRef<HevKrConfig>(1, 1).Get());
    return HevKrRefPtr<HevKrProfileTopOperator320>(made);
}

Krx3DPoint FamiliesTestPoint(const KrxNurbsMonoForm& c, double t) {
    double p[3];
    c.EvaluateFormRaw(t, false, 0, p);
    return Krx3DPoint(p);
}

Krx3DPoint FamiliesTestStart(const KrxNurbsMonoForm& c) { return FamiliesTestPoint(c, c.GetStartParameter()); }

// A circle in the YZ plane about the origin whose seam (start point) lies
// at the angle from +Y, made of two half circles joined (two spans, three
// distinct knots).
HevKrRefPtr<KrxNurbsMonoForm> FamiliesSeamCircle(double radius, double seamAngle) {
    const Krx3DVector x(0, std::cos(seamAngle), std::sin(seamAngle));
    const Krx3DVector y(0, -std::sin(seamAngle), std::cos(seamAngle));
    const Krx3DPoint centre(0, 0, 0);
    const KrxCircle first(centre.GetData(), radius, x.GetData(), y.GetData(), false, 0.0, M_PI);
    const KrxCircle second(centre.GetData(), radius, x.GetData(), y.GetData(), false, M_PI, 2.0 * M_PI);
    HevKrRefPtr<KrxNurbsMonoForm> a = HevKrMakeRef<KrxNurbsMonoForm>(first, true);
    HevKrRefPtr<KrxNurbsMonoForm> b = HevKrMakeRef<KrxNurbsMonoForm>(second, true);
    b->SetDomain(a->GetEndParameter(), a->GetEndParameter() + 1.0);
    double junction = 0.0;
    a->Join(*b, junction);
    return a;
}

TEST(ProfileFamilies, TwoOpenProfilesAreNeverReseamedOrReversed) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = FamiliesOperator();
    op->spineCurve = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0));
    HevKrRefPtr<KrxNurbsMonoForm> c1 = Line(Krx3DPoint(0, -5, 0), Krx3DPoint(0, 5, 0));
    // Running the other way round: a closed pair would be reversed.
    HevKrRefPtr<KrxNurbsMonoForm> c2 = Line(Krx3DPoint(60, 5, 0), Krx3DPoint(60, -5, 0));
    const KrxNurbsMonoForm* before = c2.Get();
    op->AlignClosedProfiles(c1, c2);
    EXPECT_EQ(c2.Get(), before);
    EXPECT_LT(FamiliesTestStart(*c2).DistanceTo(Krx3DPoint(60, 5, 0)), 1e-12);
}

TEST(ProfileFamilies, ClosedEndProfileReseamedOnlyWithThreeKnots) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = FamiliesOperator();
    op->spineCurve = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0));
    HevKrRefPtr<KrxNurbsMonoForm> c1 = FamiliesSeamCircle(5.0, 0.0);
    // The seams lie on opposite sides of the frames.
    const HevKrRefPtr<KrxNurbsMonoForm> opposite = FamiliesSeamCircle(8.0, M_PI);
    opposite->Transform(Krx3x3Matrix(), Krx3DVector(60, 0, 0));
    const int knots = opposite->GetKnotVectorConst().GetNumberOfKnots();
    ASSERT_EQ(knots, 3);
    HevKrRefPtr<KrxNurbsMonoForm> c2 = HevKrMakeRef<KrxNurbsMonoForm>(*opposite);
    op->AlignClosedProfiles(c1, c2);
    const Krx3DPoint seam = FamiliesTestStart(*c2);
    // Restarted at its middle knot: the seam moved to the point there, and
    // the curve keeps its domain.
    const double middle = opposite->GetKnotVectorConst().GetKnot(1);
    EXPECT_LT(seam.DistanceTo(FamiliesTestPoint(*opposite, middle)), 1e-9);
    EXPECT_NEAR(c2->GetStartParameter(), opposite->GetStartParameter(), 1e-12);
    EXPECT_NEAR(c2->GetEndParameter(), opposite->GetEndParameter(), 1e-12);
    // The same point set: every point of the new curve lies on the circle.
    for (int k = 0; k <= 50; ++k) {
        const double t = c2->GetStartParameter() + (c2->GetEndParameter() - c2->GetStartParameter()) * k / 50.0;
        const Krx3DPoint q = FamiliesTestPoint(*c2, t);
        EXPECT_NEAR(q.DistanceTo(Krx3DPoint(60, 0, 0)), 8.0, 0.01);
        EXPECT_NEAR(q[0], 60.0, 1e-9);
    }
    // Whatever happened to the seam, both now run the same way round X.
    double p[3], d1[3], d2[3];
    c1->EvaluateFormRaw(c1->GetStartParameter(), false, 0, p, d1);
    c2->EvaluateFormRaw(c2->GetStartParameter(), false, 0, p, d2);
    const Krx3DVector t1(d1[0], d1[1], d1[2]), t2(d2[0], d2[1], d2[2]);
    const Krx3DVector s1 = FamiliesTestStart(*c1) - Krx3DPoint(0, 0, 0);
    const Krx3DVector s2 = FamiliesTestStart(*c2) - Krx3DPoint(60, 0, 0);
    EXPECT_GT(s1.Cross(t1).Dot(s2.Cross(t2)), 0.0);
}

TEST(ProfileFamilies, ClosedEndProfileOfMoreSpansKeepsItsSeam) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = FamiliesOperator();
    op->spineCurve = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0));
    HevKrRefPtr<KrxNurbsMonoForm> c1 = FamiliesSeamCircle(5.0, 0.0);
    // The opposite seam on a circle of three spans (a knot inserted into a
    // two-span one when needed).
    HevKrRefPtr<KrxNurbsMonoForm> c2 = FamiliesSeamCircle(8.0, M_PI);
    c2->Transform(Krx3x3Matrix(), Krx3DVector(60, 0, 0));
    while (c2->GetKnotVectorConst().GetNumberOfKnots() < 4) {
        const KrxKnotVector& kv = c2->GetKnotVectorConst();
        c2->InsertKnot(0.5 * (kv.GetKnot(0) + kv.GetKnot(1)), 1);
    }
    const Krx3DPoint before = FamiliesTestStart(*c2);
    op->AlignClosedProfiles(c1, c2);
    EXPECT_LT(FamiliesTestStart(*c2).DistanceTo(before), 1e-9);
}

TEST(ProfileFamilies, SharedTangentBreaksNeedBothProfilesSmooth) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = FamiliesOperator();
    // Cubic, two spans, the inner knot 1 of multiplicity 3 (order - 1): the
    // left piece straight along X, the right piece bending away.
    const std::vector<double> knots = {0.0, 1.0, 2.0};
    const std::vector<int> mults = {4, 3, 4};
    auto smooth = Curve(4, knots, mults,
                        {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(2, 0, 0), Krx3DPoint(3, 0, 0),
                         Krx3DPoint(4, 0, 0), Krx3DPoint(5, 1, 0), Krx3DPoint(6, 3, 0)});
    // A real corner at the same knot.
    auto corner = Curve(4, knots, mults,
                        {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(2, 0, 0), Krx3DPoint(3, 0, 0),
                         Krx3DPoint(3, 1, 0), Krx3DPoint(3, 2, 0), Krx3DPoint(3, 3, 0)});
    std::vector<int> breaks = {99};
    op->FindSharedTangentBreaks(smooth.Get(), corner.Get(), breaks);
    EXPECT_TRUE(breaks.empty());
    op->FindSharedTangentBreaks(corner.Get(), smooth.Get(), breaks);
    EXPECT_TRUE(breaks.empty());
    // Both smooth: the knot is shared; straight on the left, curved on the
    // right, so the curvature grows across it and the index is negative.
    auto other = HevKrMakeRef<KrxNurbsMonoForm>(*smooth);
    other->Transform(Krx3x3Matrix(), Krx3DVector(0, 0, 7));
    op->FindSharedTangentBreaks(smooth.Get(), other.Get(), breaks);
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0], -1);
    // Reversed, the curvature falls across the knot: positive index.
    auto reversedA = HevKrMakeRef<KrxNurbsMonoForm>(*smooth);
    auto reversedB = HevKrMakeRef<KrxNurbsMonoForm>(*other);
    reversedA->Reverse();
    reversedB->Reverse();
    op->FindSharedTangentBreaks(reversedA.Get(), reversedB.Get(), breaks);
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0], 1);
}

TEST(ProfileFamilies, ReachAndSpineRadius) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = FamiliesOperator();
    op->spineCurve = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0));
    HevKrRefPtr<KrxNurbsMonoForm> line = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 10, 0));
    double reach = -1.0, radius = -1.0;
    op->ComputeProfileReach(line.Get(), nullptr, reach, radius);
    // A straight spine has no radius; the line reaches its length from its
    // ends.
    EXPECT_EQ(radius, 1e30);
    EXPECT_NEAR(reach, 10.0, 1e-9);
    // Without a profile nothing reaches.
    op->ComputeProfileReach(nullptr, nullptr, reach, radius);
    EXPECT_EQ(reach, 0.0);
    // A circular spine of radius 40; a half circle of radius 5 reaches its
    // diameter from its ends, a larger second profile wins.
    const KrxCircle arc(Krx3DPoint(0, 0, 0).GetData(), 40.0, Krx3DVector(1, 0, 0).GetData(),
                        Krx3DVector(0, 1, 0).GetData(), false, 0.0, M_PI);
    op->spineCurve = HevKrMakeRef<KrxNurbsMonoForm>(arc, false);
    HevKrRefPtr<KrxNurbsMonoForm> big = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 25));
    op->ComputeProfileReach(line.Get(), big.Get(), reach, radius);
    EXPECT_NEAR(radius, 40.0, 0.05);
    EXPECT_NEAR(reach, 25.0, 1e-9);
}

TEST(ProfileFamilies, STypeLawChangesTheShapeNotTheRange) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = FamiliesOperator();
    HevKrRefPtr<KrxNurbsMonoForm> c1 = Line(Krx3DPoint(0, -5, 0), Krx3DPoint(0, 5, 0));
    HevKrRefPtr<KrxNurbsMonoForm> c2 = Line(Krx3DPoint(60, -10, 0), Krx3DPoint(60, 10, 0));
    const KrxKnotVector spineKnots(6, 2.0, 62.0, 0.001);
    const Krx3x3Matrix frame;
    for (bool sType : {false, true}) {
        SCOPED_TRACE(sType);
        op->sTypeLaws = sType;
        HevKrRefPtr<KrxNurbsProfile> a, b;
        op->BuildProfileFamily(c1.Get(), c2.Get(), Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0), Krx3DPoint(0, -5, 0),
                               Krx3DPoint(0, 5, 0), Krx3DPoint(0, 0, 1), spineKnots, frame, frame, a, b);
        ASSERT_TRUE(a);
        EXPECT_FALSE(b);
        KrxNurbsBlendLaw law;
        law.CopyFrom(a->GetLaw());
        for (double u : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            double w[2] = {0.0, 0.0};
            law.Evaluate(2.0 + 60.0 * u, true, w);
            // Linear: the second profile's weight is u; S-shaped: the cubic
            // step 3u^2 - 2u^3, with the same ends and middle.
            const double expected = sType ? u * u * (3.0 - 2.0 * u) : u;
            EXPECT_NEAR(w[1], expected, 1e-9) << u;
            EXPECT_NEAR(w[0] + w[1], 1.0, 1e-12);
        }
        // The end profile moved into the start frame: translated by -60 in X.
        ASSERT_TRUE(op->endProfileInStartFrame);
        EXPECT_LT(FamiliesTestStart(*op->endProfileInStartFrame).DistanceTo(Krx3DPoint(0, -10, 0)), 1e-9);
    }
}

TEST(ProfileFamilies, GuideScalingPreparesTheScaledProfile) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = FamiliesOperator();
    op->snapScalingPossible = true;
    op->guideScaling = true;
    // A bent cubic: start (0, 0, 0), end (0, 9, 0).
    auto c1 = Curve(4, {0.0, 1.0}, {4, 4},
                    {Krx3DPoint(0, 0, 0), Krx3DPoint(0, 3, 2), Krx3DPoint(0, 6, 2), Krx3DPoint(0, 9, 0)});
    const Krx3DVector chord(0, 1, 0);
    const KrxKnotVector spineKnots(6, 0.0, 60.0, 0.001);
    const Krx3x3Matrix frame;
    for (int type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        op->scalingType = type;
        op->scaledProfile.Reset();
        HevKrRefPtr<KrxNurbsProfile> a, b;
        op->BuildProfileFamily(c1.Get(), nullptr, Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 0),
                               Krx3DPoint(0, 9, 0), Krx3DPoint(0, 0, 1), spineKnots, frame, frame, a, b);
        ASSERT_TRUE(a);
        ASSERT_TRUE(b);
        ASSERT_TRUE(op->scaledProfile);
        const double length = c1->Length(c1->GetStartParameter(), c1->GetEndParameter(), 0);
        for (int i = 0; i < 4; ++i) {
            Krx3DPoint q, s;
            c1->GetControlPoint(0, i, q);
            op->scaledProfile->GetControlPoint(0, i, s);
            Krx3DPoint expected = q;
            if (type == 1) expected = Krx3DPoint(0, 0, 0) + (q - Krx3DPoint(0, 0, 0)) * 2.0;
            if (type == 2) expected = q + chord * q[1];
            if (type == 3 && i == 0) expected = q - Krx3DVector(0, 3, 2) * (0.25 * length / std::sqrt(13.0));
            if (type == 3 && i == 3) expected = q + Krx3DVector(0, 3, -2) * (0.25 * length / std::sqrt(13.0));
            EXPECT_LT(s.DistanceTo(expected), 1e-9) << i;
        }
    }
    // Without the scaling possible no scaled family is made.
    op->snapScalingPossible = false;
    HevKrRefPtr<KrxNurbsProfile> a, b;
    op->BuildProfileFamily(c1.Get(), nullptr, Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 0),
                           Krx3DPoint(0, 9, 0), Krx3DPoint(0, 0, 1), spineKnots, frame, frame, a, b);
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
}

TEST(ProfileFamilies, StartRotationOntoAGuideIsTheAngleToIt) {
    for (double theta : {0.3, -0.5, 1.1}) {
        SCOPED_TRACE(theta);
        HevKrRefPtr<HevKrProfileTopOperator320> op = FamiliesOperator();
        op->spineCurve = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0));
        // The guide runs along X through the profile's end turned by theta
        // about the spine.
        const Krx3DPoint through(0, -10 * std::sin(theta), 10 * std::cos(theta));
        op->guideCurve = Line(through, through + Krx3DVector(60, 0, 0));
        op->guideContactKind = 1;
        HevKrRefPtr<KrxNurbsMonoForm> c1 = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 10));
        KrxMatPlane plane;
        Krx3x3Matrix frame;
        Krx3DVector strong, weak;
        op->ComputeSpineFrame(0.0, plane, frame, strong, weak);
        const double angle = op->ComputeGuideRotation(c1.Get(), Krx3DPoint(0, 0, 0), frame);
        // unit(B - A) x unit(N - A) = (sin theta, 0, 0): along the spine
        // tangent for a positive theta.
        EXPECT_NEAR(angle, theta, 1e-6);
    }
    // Without a guide nothing is measured.
    HevKrRefPtr<HevKrProfileTopOperator320> op = FamiliesOperator();
    op->spineCurve = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(60, 0, 0));
    HevKrRefPtr<KrxNurbsMonoForm> c1 = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 10));
    EXPECT_EQ(op->ComputeGuideRotation(c1.Get(), Krx3DPoint(0, 0, 0), Krx3x3Matrix()), 0.0);
}

TEST(ProfileFamilies, GuideDeviationWithoutContactRecordsIsZero) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = FamiliesOperator();
    auto surface = UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0),
                                         Krx3DPoint(1, 1, 0));
    double distance = -1.0, angle = -1.0;
    op->ComputeGuideDeviation(false, false, *surface, distance, angle);
    EXPECT_EQ(distance, 0.0);
    EXPECT_EQ(angle, 0.0);
}

TEST(ProfileFamilies, GuideDeviationMeasuresTheSurfaceAgainstTheSupportFace) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = FamiliesOperator();
    // The support: the square [0, 10]^2 of the plane z = 0.
    HevKrRefPtr<HevKrTopBody> support = UtilityTest::SurfaceBody(UtilityTest::Bilinear(
        Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0), Krx3DPoint(0, 10, 0), Krx3DPoint(10, 10, 0)));
    support->GetFaces(op->guideSupportFaces);
    ASSERT_EQ(op->guideSupportFaces.size(), 1u);
    // The segment surface: its first boundary 0.2 above the line y = 5 of
    // the support, leaving it at the angle alpha.
    const double alpha = 0.3, lift = 0.2;
    auto surface = UtilityTest::Bilinear(Krx3DPoint(0, 5, lift), Krx3DPoint(10, 5, lift),
                                         Krx3DPoint(0, 5 + 3 * std::cos(alpha), lift + 3 * std::sin(alpha)),
                                         Krx3DPoint(10, 5 + 3 * std::cos(alpha), lift + 3 * std::sin(alpha)));
    // One contact record: at sweep parameters p the contact on the face is
    // (p, 0.5), the point (10 p, 5, 0), and the section's guide end is 0.
    auto record = HevKrMakeRef<HevKrProfileContactInfo>();
    record->guide1Face = 0;
    for (double p : {0.2, 0.5, 0.8}) {
        record->sampleParameters.push_back(p);
        record->guide1Samples.push_back(p);
        record->guide1Samples.push_back(0.5);
        record->guide1SectionEnds.push_back(0.0);
    }
    op->contactRecords.push_back(HevKrRefPtr<HevKrBaseUnknown>(record));
    for (int kind : {2, 4}) {
        SCOPED_TRACE(kind);
        op->guideContactKind = kind;
        for (bool trimmed : {false, true}) {
            double distance = -1.0, angle = -1.0;
            op->ComputeGuideDeviation(trimmed, false, *surface, distance, angle);
            EXPECT_NEAR(distance, lift, 1e-9);
            // Only a contact with continuity measures the angle.
            EXPECT_NEAR(angle, kind == 4 ? alpha : 0.0, 1e-9);
        }
    }
    // A record naming no face of the support measures nothing.
    record->guide1Face = 3;
    double distance = -1.0, angle = -1.0;
    op->ComputeGuideDeviation(false, false, *surface, distance, angle);
    EXPECT_EQ(distance, 0.0);
    EXPECT_EQ(angle, 0.0);
}

}  // namespace
