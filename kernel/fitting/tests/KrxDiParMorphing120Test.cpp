// The created surface difference morphing: copies with adapted orders when
// A and B agree, re-interpolation of S moved by B - A otherwise, T's knots on
// request, and the status and empty result of every failing run.
#include "kernel/continuity/tests/MorphTestSupport.h"
#include "kernel/fitting/KrxDiParMorphing120.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

HevKrRefPtr<KrxDiParMorphing> Create() {
    HevKrRefPtr<KrxDiParMorphing> morphing;
    CreateDiParMorphing(morphing, HevKrMakeRef<HevKrConfig>());
    return morphing;
}

// Runs the morphing of S by B - A; the status into *status.
HevKrRefPtr<KrxNurbsDiPar> Morph(KrxNurbsDiPar* a, KrxNurbsDiPar* b, KrxNurbsDiPar* s, bool targetKnots = false,
                                 int* status = nullptr) {
    auto morphing = Create();
    morphing->SetSurfaces(a, b, s, targetKnots);
    const int code = morphing->Run();
    if (status != nullptr) {
        *status = code;
    }
    return morphing->GetResultSurface();
}

// Largest distance, over the Greville abscissae of S's own knot vectors,
// between the result and S + B - A at the linearly mapped parameters.
double SampleDeviation(const KrxNurbsDiPar& result, const KrxNurbsDiPar& a, const KrxNurbsDiPar& b,
                       const KrxNurbsDiPar& s) {
    double worst = 0.0;
    const KrxKnotVector& ku = result.GetKnotVectorU();
    const KrxKnotVector& kv = result.GetKnotVectorV();
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            const double u = ku.GetGrevilleAbscissa(i);
            const double v = kv.GetGrevilleAbscissa(j);
            const Krx3DPoint pa = MorphTestSupport::At(a, MorphTestSupport::MapTo(u, s.GetStartU(), s.GetEndU(), a.GetStartU(), a.GetEndU()),
                                     MorphTestSupport::MapTo(v, s.GetStartV(), s.GetEndV(), a.GetStartV(), a.GetEndV()));
            const Krx3DPoint pb = MorphTestSupport::At(b, MorphTestSupport::MapTo(u, s.GetStartU(), s.GetEndU(), b.GetStartU(), b.GetEndU()),
                                     MorphTestSupport::MapTo(v, s.GetStartV(), s.GetEndV(), b.GetStartV(), b.GetEndV()));
            const Krx3DPoint expected = MorphTestSupport::At(s, u, v) + (pb - pa);
            worst = std::max(worst, MorphTestSupport::At(result, u, v).DistanceTo(expected));
        }
    }
    return worst;
}

}  // namespace

TEST(KrxDiParMorphing120, FactoryMakesTheVersionedClassAndRefusesAnEmptyConfiguration) {
    HevKrRefPtr<KrxDiParMorphing> morphing;
    CreateDiParMorphing(morphing, HevKrRefPtr<HevKrConfig>());
    EXPECT_FALSE(morphing);
    morphing = Create();
    ASSERT_TRUE(morphing);
    EXPECT_EQ(morphing->GetRefCount(), 1);
    EXPECT_TRUE(HevKrIsA<KrxDiParMorphing120>(morphing.Get()));
    EXPECT_TRUE(HevKrIsA<KrxDiParMorphing>(morphing.Get()));
    EXPECT_STREQ(morphing->GetTypeDescriptor()->name, "KrxDiParMorphing120");
}

// A equal to B: a copy of S whose orders change by the order differences of B
// over A, clamped to 2 .. 16. B is A with raised (or A is B with raised)
// orders, so both describe one geometry; S is built with the lower order
// content, so that lowering its orders keeps its shape.
TEST(KrxDiParMorphing120, EqualReferencesCopySWithClampedOrderChange) {
    struct Case {
        int orderA, orderB;  // U orders of A and B (V orders 3 and 3)
        int orderS;          // U order of S
        int expected;
    };
    const Case cases[] = {{4, 4, 4, 4}, {4, 5, 4, 5}, {4, 6, 3, 5}, {5, 4, 4, 3},
                          {3, 5, 15, 16}, {4, 5, 16, 16}, {5, 4, 2, 2}, {6, 4, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "A " << c.orderA << " B " << c.orderB << " S " << c.orderS);
        const int low = std::min(c.orderA, c.orderB);
        auto base = MorphTestSupport::Surface(MorphTestSupport::Knots(low, 0.0, 1.0, {0.4}), MorphTestSupport::Knots(3, 0.0, 1.0), MorphTestSupport::Bumpy());
        auto a = MorphTestSupport::Elevated(*base, c.orderA - low, 0);
        auto b = MorphTestSupport::Elevated(*base, c.orderB - low, 0);
        // S: order-2 content in U, raised to the wanted order.
        auto s0 = MorphTestSupport::Surface(MorphTestSupport::Knots(2, 2.0, 4.0, {0.3, 0.7}), MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Bumpy(1.0, 0.7));
        auto s = MorphTestSupport::Elevated(*s0, c.orderS - 2, 0);
        ASSERT_EQ(s->GetOrderU(), c.orderS);
        int status = -1;
        auto result = Morph(a.Get(), b.Get(), s.Get(), false, &status);
        ASSERT_TRUE(result);
        EXPECT_EQ(status, kMorphCopied);
        EXPECT_NE(result.Get(), s.Get());
        EXPECT_EQ(result->GetOrderU(), c.expected);
        EXPECT_EQ(result->GetOrderV(), s->GetOrderV());
        EXPECT_LT(MorphTestSupport::GridDistance(*s, *result), 1e-6);
    }
}

TEST(KrxDiParMorphing120, EqualOrdersKeepSKnotsAndMoveEverySampleByTheDifference) {
    auto a = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto b = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.3, 0.6}), MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Bumpy(1.1, 0.4));
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 10.0, 12.0, {0.25, 0.5, 0.75}), MorphTestSupport::Knots(3, -1.0, 0.0, {0.5}), MorphTestSupport::Bumpy(2.0, 1.0));
    int status = -1;
    auto result = Morph(a.Get(), b.Get(), s.Get(), false, &status);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphFitted);
    EXPECT_EQ(result->GetOrderU(), 4);
    EXPECT_EQ(result->GetOrderV(), 3);
    EXPECT_TRUE(result->GetKnotVectorU().IsEqual(s->GetKnotVectorU()));
    EXPECT_TRUE(result->GetKnotVectorV().IsEqual(s->GetKnotVectorV()));
    EXPECT_LT(SampleDeviation(*result, *a, *b, *s), 1e-9 * MorphTestSupport::Size(*s));
    EXPECT_GT(MorphTestSupport::GridDistance(*s, *result), 0.05);
}

// A translation of A moves S by the same vector everywhere (S + w lies in S's
// spline space), at every scale of the data and the domains.
TEST(KrxDiParMorphing120, TranslationMovesSRigidlyAtEveryScale) {
    for (double scale : {1e-3, 1.0, 1e3}) {
        SCOPED_TRACE(scale);
        auto a = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, scale, {0.5}), MorphTestSupport::Knots(4, 0.0, scale), MorphTestSupport::Bumpy(scale));
        const Krx3DVector w(0.3 * scale, -0.2 * scale, 0.5 * scale);
        auto b = MorphTestSupport::Moved(*a, w);
        auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(5, 0.0, 3.0 * scale, {0.5}), MorphTestSupport::Knots(4, scale, 2.0 * scale, {0.3}), MorphTestSupport::Bumpy(scale, 2.0));
        int status = -1;
        auto result = Morph(a.Get(), b.Get(), s.Get(), false, &status);
        ASSERT_TRUE(result);
        EXPECT_EQ(status, kMorphFitted);
        auto expected = MorphTestSupport::Moved(*s, w);
        EXPECT_LT(MorphTestSupport::GridDistance(*expected, *result), 1e-9 * MorphTestSupport::Size(*s));
    }
}

// Domains of different lengths: the difference is taken at proportionally
// mapped parameters. S of order 3 on [5, 6]^2 has 5.5 among its Greville
// abscissae; the sample there uses A at (0.5, 0.5) and B at (5, 5).
TEST(KrxDiParMorphing120, DifferentDomainsUseProportionallyMappedParameters) {
    auto a = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto b = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 10.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 10.0), MorphTestSupport::Bumpy(1.2, 0.5));
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(3, 5.0, 6.0), MorphTestSupport::Knots(3, 5.0, 6.0), MorphTestSupport::Bumpy(0.5, 1.5));
    auto result = Morph(a.Get(), b.Get(), s.Get());
    ASSERT_TRUE(result);
    const Krx3DPoint expected = MorphTestSupport::At(*s, 5.5, 5.5) + (MorphTestSupport::At(*b, 5.0, 5.0) - MorphTestSupport::At(*a, 0.5, 0.5));
    EXPECT_LT(MorphTestSupport::At(*result, 5.5, 5.5).DistanceTo(expected), 1e-9);
    EXPECT_LT(SampleDeviation(*result, *a, *b, *s), 1e-9);
}

// Orders of B above A's: the re-interpolation runs on S's knots with the
// raised order and still moves every (new) sample by B - A.
TEST(KrxDiParMorphing120, OrderChangeWithAChangedShapeReinterpolatesOnRaisedKnots) {
    auto a = MorphTestSupport::Surface(MorphTestSupport::Knots(3, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto b = MorphTestSupport::Surface(MorphTestSupport::Knots(5, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(3, 0.0, 1.0), MorphTestSupport::Bumpy(1.0, 0.3));
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 2.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Bumpy(1.5, 0.2));
    int status = -1;
    auto result = Morph(a.Get(), b.Get(), s.Get(), false, &status);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphFitted);
    EXPECT_EQ(result->GetOrderU(), 6);
    EXPECT_EQ(result->GetOrderV(), 3);
    KrxKnotVector expectedU(s->GetKnotVectorU());
    expectedU.SetOrder(6);
    EXPECT_TRUE(result->GetKnotVectorU().IsEqual(expectedU));
    EXPECT_LT(SampleDeviation(*result, *a, *b, *s), 1e-9 * MorphTestSupport::Size(*s));
}

TEST(KrxDiParMorphing120, ChangeBelowThresholdCopiesAboveItFits) {
    auto a = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy(1.0, 1.0));
    // 16 samples x 3 coordinates: a shift of 1e-11 sums to 4.8e-10, of 1e-6
    // to far above 1e-8.
    int status = -1;
    auto tiny = MorphTestSupport::Moved(*a, Krx3DVector(1e-11, 1e-11, 1e-11));
    auto result = Morph(a.Get(), tiny.Get(), s.Get(), false, &status);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphCopied);
    EXPECT_EQ(MorphTestSupport::GridDistance(*s, *result), 0.0);
    auto small = MorphTestSupport::Moved(*a, Krx3DVector(1e-6, 0.0, 0.0));
    result = Morph(a.Get(), small.Get(), s.Get(), false, &status);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphFitted);
    EXPECT_LT(MorphTestSupport::GridDistance(*MorphTestSupport::Moved(*s, Krx3DVector(1e-6, 0.0, 0.0)), *result), 1e-12);
}

// With the target-knots flag the result lies on B's knot vectors and is
// re-fitted even when A and B agree.
TEST(KrxDiParMorphing120, TargetKnotsTakeBsVectorsAndAlwaysRefit) {
    auto a = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(3, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto b = HevKrMakeRef<KrxNurbsDiPar>(*a);
    b->InsertKnot(0.25, 1, 0);
    b->InsertKnot(0.5, 1, 1);
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy(1.0, 0.5));
    int status = -1;
    auto result = Morph(a.Get(), b.Get(), s.Get(), true, &status);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphFitted);
    EXPECT_TRUE(result->GetKnotVectorU().IsEqual(b->GetKnotVectorU()));
    EXPECT_TRUE(result->GetKnotVectorV().IsEqual(b->GetKnotVectorV()));
    // S on the same domain as B: the samples are S's points (A = B).
    EXPECT_LT(SampleDeviation(*result, *a, *b, *s), 1e-9);
}

TEST(KrxDiParMorphing120, FailingRunsAnswerTheirStatusAndLeaveNoResult) {
    auto a = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto b = MorphTestSupport::Moved(*a, Krx3DVector(0.0, 0.0, 1.0));
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy(1.0, 1.0));
    auto morphing = Create();
    EXPECT_EQ(morphing->Run(), kMorphMissingInput);
    EXPECT_FALSE(morphing->GetResultSurface());

    morphing->SetSurfaces(a.Get(), b.Get(), s.Get(), false);
    ASSERT_EQ(morphing->Run(), kMorphFitted);
    ASSERT_TRUE(morphing->GetResultSurface());

    // Data that is not finite: the earlier result is not handed out again.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf}) {
        auto broken = HevKrMakeRef<KrxNurbsDiPar>(*b);
        broken->SetControlPoint(1, 2, Krx3DPoint(0.5, bad, 0.0));
        for (int which = 0; which < 3; ++which) {
            morphing->SetSurfaces(which == 0 ? broken.Get() : a.Get(), which == 1 ? broken.Get() : b.Get(),
                                  which == 2 ? broken.Get() : s.Get(), false);
            EXPECT_EQ(morphing->Run(), kMorphBadInput);
            EXPECT_FALSE(morphing->GetResultSurface());
        }
    }
    // A plane curve family as surface (dimension 2) is refused.
    std::vector<double> flat(16 * 2, 0.0);
    auto planar = HevKrMakeRef<KrxNurbsDiPar>(flat, MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0), 2, false);
    morphing->SetSurfaces(a.Get(), b.Get(), planar.Get(), false);
    EXPECT_EQ(morphing->Run(), kMorphBadInput);
    morphing->SetSurfaces(a.Get(), nullptr, s.Get(), false);
    EXPECT_EQ(morphing->Run(), kMorphMissingInput);
    EXPECT_FALSE(morphing->GetResultSurface());
}

TEST(KrxDiParMorphing120, SettingSurfacesHoldsOneReferenceEach) {
    auto a = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto b = MorphTestSupport::Moved(*a, Krx3DVector(0.0, 0.0, 1.0));
    const int before = a->GetRefCount();
    {
        auto morphing = Create();
        morphing->SetSurfaces(a.Get(), b.Get(), a.Get(), false);
        EXPECT_EQ(a->GetRefCount(), before + 2);
        morphing->SetSurfaces(a.Get(), b.Get(), a.Get(), false);
        EXPECT_EQ(a->GetRefCount(), before + 2);
        ASSERT_EQ(morphing->Run(), kMorphFitted);
        auto result = morphing->GetResultSurface();
        EXPECT_EQ(result->GetRefCount(), 2);
    }
    EXPECT_EQ(a->GetRefCount(), before);
}
