// The blend point's data, its creation and the simple queries on its
// supports, against closed forms of the supports.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/blend/HevKrBlendPoint.h"
#include "operators/blend/tests/BlendPointTestSupport.h"

using namespace BlendPointTestSupport;

namespace {

// Each call builds two new plane patches, so specs from separate calls never share supports. A
// test that needs two points on the same supports copies one spec instead, as the IsEqual test
// does.
PointSpec TwoPlanes() {
    PointSpec spec;
    // z = 0 and the plane through x = 5 tilted about the y axis.
    spec.surface1 = PlanePatch(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    spec.surface2 = PlanePatch(Krx3DPoint(5, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(std::cos(0.5), 0, std::sin(0.5)));
    spec.uv1[0] = 0.25;
    spec.uv1[1] = 0.5;
    spec.uv2[0] = 0.5;
    spec.uv2[1] = 0.75;
    spec.parameter = 1.0;
    return spec;
}

}  // namespace

TEST(BlendPointData, MakeBlendPointStoresTheValuesAndHoldsTheSupports) {
    auto s1 = PlanePatch(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    auto s2 = PlanePatch(Krx3DPoint(0, 0, 1), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    auto rail = HevKrMakeRef<KrxNurbsMonoForm>();
    const double uv1[2] = {0.1, 0.2};
    const double uv2[2] = {0.3, 0.4};
    // The counts are read before the point exists, and later checks are relative to them. They
    // therefore do not depend on how many references the local handles already hold.
    const int before1 = s1->GetRefCount();
    const int beforeRail = rail->GetRefCount();
    {
        HevKrRefPtr<HevKrBlendPoint> handle;
        MakeBlendPoint(handle, 0.5, s1.Get(), uv1, Krx3DPoint(1, 2, 3), Krx3DVector(0, 2, 0), Krx3DVector(0, 0, 1),
                       2.0, 0.25, Krx3DVector(1, 0, 0), rail.Get(), 7.0, s2.Get(), uv2, Krx3DPoint(4, 5, 6),
                       Krx3DVector(0, 3, 0), Krx3DVector(0, 0, -1), 3.0, 0.5, Krx3DVector(0, 1, 0), rail.Get(), 8.0,
                       2);
        ASSERT_TRUE(handle);
        // The handle must be the sole owner. A creation that kept a reference of its own would
        // show 2 here, and the point would outlive its last handle.
        EXPECT_EQ(handle->GetRefCount(), 1);
        EXPECT_TRUE(HevKrIsA<HevKrBlendPoint320>(handle.Get()));
        EXPECT_TRUE(HevKrIsA<HevKrBlendPoint>(handle.Get()));
        EXPECT_TRUE(HevKrIsA<HevKrBaseUnknown>(handle.Get()));
        EXPECT_STREQ(handle->GetTypeDescriptor()->name, "HevKrBlendPoint320");
        EXPECT_EQ(s1->GetRefCount(), before1 + 1);
        // The same rail is passed for both sides, and each side holds its own reference, hence
        // plus 2 where the support of side 1 adds only 1.
        EXPECT_EQ(rail->GetRefCount(), beforeRail + 2);

        const HevKrBlendPoint& p = *handle;
        EXPECT_EQ(p.GetParameter(), 0.5);
        EXPECT_EQ(p.tangentLengthMode, 2);
        double uv[2];
        p.GetContactParameters1(uv);
        EXPECT_EQ(uv[0], 0.1);
        EXPECT_EQ(uv[1], 0.2);
        // The buffer still holds side 1's pair, so the call has to overwrite both entries for 0.3
        // and 0.4 to appear.
        p.GetContactParameters2(uv);
        EXPECT_EQ(uv[0], 0.3);
        EXPECT_EQ(uv[1], 0.4);
        Krx3DPoint c1, c2;
        p.GetContactPoints(c1, c2);
        EXPECT_EQ(c1, Krx3DPoint(1, 2, 3));
        EXPECT_EQ(c2, Krx3DPoint(4, 5, 6));
        Krx3DVector t1, t2;
        p.GetContactTangents(t1, t2);
        // The tangents come back with their lengths of 2 and 3: creation stores them as given and
        // does not normalise them.
        EXPECT_EQ(t1, Krx3DVector(0, 2, 0));
        EXPECT_EQ(t2, Krx3DVector(0, 3, 0));
        double k1 = 0, k2 = 0;
        p.GetContactCurvatures(k1, k2);
        EXPECT_EQ(k1, 0.25);
        EXPECT_EQ(k2, 0.5);
        EXPECT_EQ(p.GetRailParameter1(), 7.0);
        EXPECT_EQ(p.GetRailParameter2(), 8.0);
        // The curvature factors, the crown radius and the line's mid point are not arguments of
        // MakeBlendPoint. These four checks fix the values a new point starts with.
        EXPECT_EQ(p.curvatureFactor1, 1.0);
        EXPECT_EQ(p.curvatureFactor2, 1.0);
        EXPECT_EQ(p.crownRadius, -1.0);
        EXPECT_EQ(p.lineMidPoint, Krx3DPoint(0, 0, 0));

        // A second make into the same handle releases the first point.
        MakeBlendPoint(handle, 0.6, nullptr, uv1, Krx3DPoint(), Krx3DVector(), Krx3DVector(), 0, 0, Krx3DVector(),
                       nullptr, 0, nullptr, uv2, Krx3DPoint(), Krx3DVector(), Krx3DVector(), 0, 0, Krx3DVector(),
                       nullptr, 0, 1);
        // The new point has null supports and null rails, so nothing takes the references over:
        // the support drops by one and the rail by two, back to their starting counts.
        EXPECT_EQ(s1->GetRefCount(), before1);
        EXPECT_EQ(rail->GetRefCount(), beforeRail);
        EXPECT_EQ(handle->GetParameter(), 0.6);
    }
    // The handle has gone out of scope here. Its last point held no support, so destroying it must
    // not lower the count a second time.
    EXPECT_EQ(s1->GetRefCount(), before1);
}

// Values above 2 are ignored, not clamped. Setting 7 after 2 leaves 2, where a clamp could not be
// told apart, but setting 3 after 0 leaves 0, where a clamp would give 2. The value 0xFFFFFFFF
// must also be refused, although it would read as -1 in a signed int.
TEST(BlendPointData, TangentLengthModeTakesOnlyZeroToTwo) {
    auto handle = MakePoint(TwoPlanes());
    struct Case {
        unsigned int set;
        int expected;
    };
    // Each row starts from the mode the previous row left.
    const Case cases[] = {{0, 0}, {3, 0}, {2, 2}, {7, 2}, {1, 1}, {0xFFFFFFFFu, 1}, {2, 2}};
    for (const Case& c : cases) {
        handle->SetTangentLengthMode(c.set);
        EXPECT_EQ(handle->tangentLengthMode, c.expected) << "set " << c.set;
    }
}

TEST(BlendPointData, IsEqualNeedsTheSameSupportsExactContactsAndCloseParameters) {
    const PointSpec base = TwoPlanes();
    auto reference = MakePoint(base);
    // The three numbers are offsets added to the base spec. Each row changes at most one thing, so
    // a failing row names the comparison responsible.
    struct Case {
        const char* what;
        double du1;
        double dv2;
        double dParameter;
        bool otherSupport;
        bool expected;
    };
    const Case cases[] = {
        {"identical", 0, 0, 0, false, true},
        {"u of side 1 by 1e-12", 1e-12, 0, 0, false, false},
        {"v of side 2 by 1e-12", 0, 1e-12, 0, false, false},
        {"parameter by 5e-9", 0, 0, 5e-9, false, true},
        {"parameter by -5e-9", 0, 0, -5e-9, false, true},
        {"parameter by 2e-8", 0, 0, 2e-8, false, false},
        {"an equal copy of support 1", 0, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        PointSpec spec = base;
        // Near 0.25 doubles are spaced about 5.6e-17 apart, so an offset of 1e-12 really changes
        // the stored value. The contact comparison has to be exact to notice it, while the
        // parameter tolerates 5e-9 but not 2e-8.
        spec.uv1[0] += c.du1;
        spec.uv2[1] += c.dv2;
        spec.parameter += c.dParameter;
        if (c.otherSupport) {
            // The copy has the same geometry but is a different object. The expected false means
            // supports are compared by identity, not by shape.
            spec.surface1 = HevKrMakeRef<KrxNurbsDiPar>(*base.surface1);
        }
        auto other = MakePoint(spec);
        EXPECT_EQ(reference->IsEqual(*other), c.expected) << c.what;
        // The comparison is repeated with the roles swapped, since equality has to be symmetric.
        EXPECT_EQ(other->IsEqual(*reference), c.expected) << c.what;
    }
    // Points without supports compare by their parameters.
    PointSpec bare;
    bare.parameter = 2.0;
    auto a = MakePoint(bare);
    bare.parameter = 2.0 + 5e-9;
    auto b = MakePoint(bare);
    EXPECT_TRUE(a->IsEqual(*b));
    EXPECT_FALSE(a->IsEqual(*reference));
}

TEST(BlendPointData, DistanceToIsTheLargerContactDistance) {
    PointSpec bare;
    bare.point1 = Krx3DPoint(0, 0, 0);
    bare.point2 = Krx3DPoint(10, 0, 0);
    auto a = MakePoint(bare);
    // Reusing the spec does not move the first point, which keeps the contacts it was made with.
    bare.point1 = Krx3DPoint(0, 3, 4);  // 5 from a's side 1
    bare.point2 = Krx3DPoint(10, 1, 0);  // 1 from a's side 2
    auto b = MakePoint(bare);
    EXPECT_DOUBLE_EQ(a->DistanceTo(*b), 5.0);
    // Here side 2 is the farther one: the distances are 1 and 2, and the result is 2. With the
    // pair before, where side 1 decided, this rules out a sum or a fixed side.
    bare.point1 = Krx3DPoint(0, 0, 1);
    bare.point2 = Krx3DPoint(10, 0, -2);
    auto c = MakePoint(bare);
    EXPECT_DOUBLE_EQ(a->DistanceTo(*c), 2.0);
    EXPECT_DOUBLE_EQ(c->DistanceTo(*a), 2.0);
}

TEST(BlendPointData, OrientedNormalsAreTheUnitCrossOfThePartials) {
    auto handle = MakePoint(TwoPlanes());
    // Side 2 spans (0, 1, 0) and (cos 0.5, 0, sin 0.5): normal (sin 0.5, 0, -cos 0.5).
    const Krx3DVector expected1(0, 0, 1);
    const Krx3DVector expected2(std::sin(0.5), 0, -std::cos(0.5));
    struct Case {
        int o1, o2;
        double s1, s2;
    };
    // Only an orientation of -1 flips a normal. The row with 0 and 2 expects both normals
    // unflipped, so the value acts neither as a factor nor as a plain sign test on zero.
    const Case cases[] = {{1, 1, 1, 1}, {-1, 1, -1, 1}, {1, -1, 1, -1}, {0, 2, 1, 1}, {-1, -1, -1, -1}};
    for (const Case& c : cases) {
        // The outputs start at 9 so that a normal left unwritten fails the check.
        Krx3DVector n1(9, 9, 9), n2(9, 9, 9);
        handle->GetOrientedNormals(n1, n2, c.o1, c.o2);
        EXPECT_NEAR((n1 - expected1 * c.s1).Length(), 0.0, 1e-14) << c.o1;
        EXPECT_NEAR((n2 - expected2 * c.s2).Length(), 0.0, 1e-14) << c.o2;
    }
    PointSpec oneSided = TwoPlanes();
    oneSided.surface2.Reset();
    auto p = MakePoint(oneSided);
    Krx3DVector n1(9, 9, 9), n2(9, 9, 9);
    p->GetOrientedNormals(n1, n2, 1, 1);
    // A side without a support gets the zero vector written over the 9s, so a caller cannot rely
    // on its previous value surviving.
    EXPECT_EQ(n2, Krx3DVector(0, 0, 0));
    EXPECT_NEAR((n1 - expected1).Length(), 0.0, 1e-14);
}

TEST(BlendPointData, CrossPartialsAreTheSupportsDerivativesByFiniteDifferences) {
    PointSpec spec;
    spec.surface1 = QuadraticGraph(0.7, -0.4, 1.3);
    spec.uv1[0] = 0.3;
    spec.uv1[1] = 0.6;
    spec.surface2 = QuadraticGraph(-1.1, 0.5, 0.2);
    spec.uv2[0] = 0.8;
    spec.uv2[1] = 0.2;
    auto handle = MakePoint(spec);
    // Central difference along one parameter. It has no truncation error on a quadratic, so only
    // rounding remains, roughly 1e-10 for this step and well inside the 1e-8 tolerance.
    auto fd = [](const KrxNurbsDiPar& s, const double* uv, int dir) {
        const double h = 1e-6;
        double a[2] = {uv[0], uv[1]};
        double b[2] = {uv[0], uv[1]};
        a[dir] -= h;
        b[dir] += h;
        Krx3DPoint pa, pb;
        s.EvaluatePointTo(a, pa);
        s.EvaluatePointTo(b, pb);
        return (pb - pa) * (1.0 / (2 * h));
    };
    // All four flag pairs are tried, which shows that each flag steers its own side only. On side
    // 1 the two answers are far apart: the z slope is 2 * 0.7 * 0.3 - 0.4 * 0.6 = 0.18 along u and
    // -0.4 * 0.3 + 2 * 1.3 * 0.6 = 1.44 along v.
    for (int flag1 = 0; flag1 < 2; ++flag1) {
        for (int flag2 = 0; flag2 < 2; ++flag2) {
            Krx3DVector d1, d2;
            handle->GetCrossPartials(d1, d2, flag1, flag2);
            // A non-zero flag asks for the derivative along u.
            EXPECT_NEAR((d1 - fd(*spec.surface1, spec.uv1, flag1 ? 0 : 1)).Length(), 0.0, 1e-8);
            EXPECT_NEAR((d2 - fd(*spec.surface2, spec.uv2, flag2 ? 0 : 1)).Length(), 0.0, 1e-8);
        }
    }
    PointSpec bare;
    auto p = MakePoint(bare);
    Krx3DVector d1(1, 2, 3), d2(4, 5, 6);
    p->GetCrossPartials(d1, d2, 1, 0);
    // Without supports the outputs keep their old values, unlike GetOrientedNormals, which writes
    // zero. Callers have to initialise them.
    EXPECT_EQ(d1, Krx3DVector(1, 2, 3));
    EXPECT_EQ(d2, Krx3DVector(4, 5, 6));
}

TEST(BlendPointData, NormalCurvaturesProjectTheRailCurvatureOnTheSupportNormal) {
    auto s1 = PlanePatch(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    const double uv[2] = {0.5, 0.5};
    struct Case {
        Krx3DVector principalNormal;
        double curvature;
        double expected;
    };
    const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
    // The expected value is the curvature times the cosine between the normalised principal normal
    // and the support normal. For (0, 0, -3) the length 3 drops out and the cosine is -1, giving
    // -0.5; the third row has length 2 and gives 0.2 * cos 30 degrees, about 0.173.
    const Case cases[] = {
        {Krx3DVector(0, 0, 1), 0.5, 0.5},
        {Krx3DVector(0, 0, -3), 0.5, -0.5},
        {Krx3DVector(0, s30 * 2, c30 * 2), 0.2, 0.2 * c30},
        {Krx3DVector(0, 0, 0), 0.5, 0.0},  // the default (1, 0, 0) lies in the plane
    };
    for (const Case& c : cases) {
        HevKrRefPtr<HevKrBlendPoint> handle;
        MakeBlendPoint(handle, 0, s1.Get(), uv, Krx3DPoint(0.5, 0.5, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1),
                       1, c.curvature, c.principalNormal, nullptr, 0, nullptr, uv, Krx3DPoint(), Krx3DVector(),
                       Krx3DVector(), 1, 0.7, Krx3DVector(0, 0, 1), nullptr, 0, 1);
        double k1 = 99, k2 = 99;
        handle->GetNormalCurvatures(k1, k2);
        EXPECT_NEAR(k1, c.expected, 1e-14);
        // Side 2 has a curvature of 0.7 and a valid principal normal, yet without a support the
        // output stays untouched.
        EXPECT_EQ(k2, 99);  // no support on side 2
    }
    // Along the default direction on a support whose normal is (1, 0, 0).
    auto wall = PlanePatch(Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    HevKrRefPtr<HevKrBlendPoint> handle;
    // A zero principal normal on the flat support gives 0 whether or not a default direction is
    // used. Here the default (1, 0, 0) is the wall's own normal, so the full 0.4 proves that the
    // direction is really substituted.
    MakeBlendPoint(handle, 0, nullptr, uv, Krx3DPoint(), Krx3DVector(), Krx3DVector(), 1, 0, Krx3DVector(), nullptr,
                   0, wall.Get(), uv, Krx3DPoint(0, 0.5, 0.5), Krx3DVector(0, 1, 0), Krx3DVector(1, 0, 0), 1, 0.4,
                   Krx3DVector(), nullptr, 0, 1);
    double k1 = 99, k2 = 99;
    handle->GetNormalCurvatures(k1, k2);
    EXPECT_EQ(k1, 99);
    EXPECT_NEAR(k2, 0.4, 1e-14);
}

TEST(BlendPointData, SupportNormalCurvaturesFollowTheSecondFundamentalForm) {
    // At the origin of z = a u^2 + b u v + c v^2 the first fundamental form
    // is the identity, so the normal curvature along (cos t, sin t, 0) is
    // 2a cos^2 t + 2b cos t sin t + 2c sin^2 t.
    const double a = 0.6, b = -0.9, c = 1.4;
    // The contact parameters are left as PointSpec sets them. The closed form below holds only at
    // the origin of both graphs, so a different default there would break this test.
    PointSpec spec;
    spec.surface1 = QuadraticGraph(a, b, c);
    spec.surface2 = QuadraticGraph(-c, a, b);
    auto handle = MakePoint(spec);
    for (double t : {0.0, 0.4, 1.0, 1.5707963, 2.5, 3.9}) {
        const Krx3DVector d(std::cos(t), std::sin(t), 0);
        double k1 = 0, k2 = 0;
        // Side 1 receives a direction of length 3 and side 2 a unit one. Both must match the
        // unit-direction formula, so the length of the direction has no influence; at t = 0 the
        // results are 2a = 1.2 and -2c = -2.8.
        handle->GetSupportNormalCurvatures(d * 3.0, k1, d, k2);
        const double cs = std::cos(t), sn = std::sin(t);
        EXPECT_NEAR(k1, 2 * a * cs * cs + 2 * b * cs * sn + 2 * c * sn * sn, 1e-9) << t;
        EXPECT_NEAR(k2, -2 * c * cs * cs + 2 * a * cs * sn + 2 * b * sn * sn, 1e-9) << t;
    }
    PointSpec bare;
    auto p = MakePoint(bare);
    double k1 = 5, k2 = 6;
    p->GetSupportNormalCurvatures(Krx3DVector(1, 0, 0), k1, Krx3DVector(0, 1, 0), k2);
    // As with the cross partials, a missing support leaves the caller's value in place.
    EXPECT_EQ(k1, 5);
    EXPECT_EQ(k2, 6);
}
