// The base run of the surface difference morphing (the created class's run
// is tested with the fitting tests): copies, translations, order changes,
// mapped domains, and the target-knots flag that only the created class
// honours.
#include "kernel/continuity/KrxDiParMorphing.h"
#include "kernel/continuity/tests/MorphTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs one morph on a fresh object with a default configuration. The surfaces go in as raw
// pointers, so callers keep their references alive across the call. Status and result are read
// after Run, and the returned reference outlives the morphing object.
HevKrRefPtr<KrxNurbsDiPar> RunBase(KrxNurbsDiPar* s, KrxNurbsDiPar* t, KrxNurbsDiPar* m, bool targetKnots,
                                   int& status) {
    auto morphing = HevKrMakeRef<KrxDiParMorphing>(HevKrMakeRef<HevKrConfig>());
    morphing->SetSurfaces(s, t, m, targetKnots);
    status = morphing->Run();
    return morphing->GetResultSurface();
}

}  // namespace

TEST(KrxDiParMorphing, IdenticalSourceAndTargetGiveAnExactCopyOfM) {
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(3, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto m = MorphTestSupport::Surface(MorphTestSupport::Knots(5, 2.0, 3.0, {0.3, 0.6}), MorphTestSupport::Knots(4, 0.0, 4.0, {0.5}), MorphTestSupport::Bumpy(2.0, 1.0));
    int status = -1;
    // S serves as its own target, so T - S is zero everywhere and nothing has to be fitted. M's
    // different orders and domains must not matter here.
    auto result = RunBase(s.Get(), s.Get(), m.Get(), false, status);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphCopied);
    // Even a plain copy has to be a new surface, so that changing the result does not change M.
    EXPECT_NE(result.Get(), m.Get());
    EXPECT_TRUE(result->GetKnotVectorU().IsEqual(m->GetKnotVectorU()));
    EXPECT_TRUE(result->GetKnotVectorV().IsEqual(m->GetKnotVectorV()));
    EXPECT_EQ(MorphTestSupport::GridDistance(*m, *result), 0.0);
}

TEST(KrxDiParMorphing, TranslatedTargetMovesMByTheSameVectorOnItsKnots) {
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    const Krx3DVector w(0.25, 0.5, -0.75);
    // T - S equals w at every parameter, so the mapping between the domains cannot influence it. M
    // plus a constant lies in the spline space of M, so a fit on M's own knots can reproduce it up
    // to rounding.
    auto t = MorphTestSupport::Moved(*s, w);
    auto m = MorphTestSupport::Surface(MorphTestSupport::Knots(4, -1.0, 1.0, {0.2, 0.7}), MorphTestSupport::Knots(3, 0.0, 0.5, {0.5}), MorphTestSupport::Bumpy(0.5, 2.0));
    int status = -1;
    auto result = RunBase(s.Get(), t.Get(), m.Get(), false, status);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphFitted);
    EXPECT_TRUE(result->GetKnotVectorU().IsEqual(m->GetKnotVectorU()));
    EXPECT_TRUE(result->GetKnotVectorV().IsEqual(m->GetKnotVectorV()));
    EXPECT_LT(MorphTestSupport::GridDistance(*MorphTestSupport::Moved(*m, w), *result), 1e-10);
}

// Order differences of T over S change M's orders (2 .. 16), whether the
// geometry moves (re-fit) or not (copy).
TEST(KrxDiParMorphing, OrdersFollowTheOrderDifferenceOfTargetOverSource) {
    struct Case {
        int orderS, orderT, orderM, expected;
        bool moved;
    };
    // The expected U order is orderM + orderT - orderS, held within 2 and 16: 4 + 5 - 4 = 5, while
    // 2 + 3 - 4 = 1 is raised to 2 and 15 + 5 - 3 = 17 is cut to 16.
    const Case cases[] = {{4, 5, 4, 5, false}, {4, 5, 4, 5, true}, {4, 3, 4, 3, true},
                          {4, 3, 2, 2, true},  {3, 5, 15, 16, true}, {5, 4, 3, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orderS << " " << c.orderT << " " << c.orderM << " " << c.moved);
        // S and T are raised from one base of the lower order, so apart from a constant shift they
        // have the same shape. For orders 5 and 4, S is elevated once and T not at all.
        const int low = std::min(c.orderS, c.orderT);
        auto base = MorphTestSupport::Surface(MorphTestSupport::Knots(low, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
        auto s = MorphTestSupport::Elevated(*base, c.orderS - low, 0);
        auto t = MorphTestSupport::Elevated(*(c.moved ? MorphTestSupport::Moved(*base, Krx3DVector(0.0, 0.1, 0.2)) : base), c.orderT - low, 0);
        // M starts with order 2 in U and is elevated to orderM, so the rows that lower its order
        // can do so without losing shape.
        auto m = MorphTestSupport::Elevated(*MorphTestSupport::Surface(MorphTestSupport::Knots(2, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy(1.0, 0.5)),
                          c.orderM - 2, 0);
        int status = -1;
        auto result = RunBase(s.Get(), t.Get(), m.Get(), false, status);
        ASSERT_TRUE(result);
        EXPECT_EQ(status, c.moved ? kMorphFitted : kMorphCopied);
        EXPECT_EQ(result->GetOrderU(), c.expected);
        EXPECT_EQ(result->GetOrderV(), 4);
    }
}

TEST(KrxDiParMorphing, DifferentDomainsMapLinearly) {
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto t = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 10.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 10.0), MorphTestSupport::Bumpy(1.3, 0.9));
    auto m = MorphTestSupport::Surface(MorphTestSupport::Knots(3, 5.0, 6.0), MorphTestSupport::Knots(3, 5.0, 6.0), MorphTestSupport::Bumpy(0.5, 1.5));
    int status = -1;
    auto result = RunBase(s.Get(), t.Get(), m.Get(), false, status);
    ASSERT_TRUE(result);
    // The middle 5.5 of M's domain [5, 6] corresponds to 0.5 in S on [0, 1] and to 5.0 in T on [0,
    // 10]; the difference is taken at those two parameters.
    const Krx3DPoint expected = MorphTestSupport::At(*m, 5.5, 5.5) + (MorphTestSupport::At(*t, 5.0, 5.0) - MorphTestSupport::At(*s, 0.5, 0.5));
    EXPECT_LT(MorphTestSupport::At(*result, 5.5, 5.5).DistanceTo(expected), 1e-9);
}

// The base run does not honour the target-knots flag: equal surfaces still
// give the copy of M on M's knots.
TEST(KrxDiParMorphing, BaseRunIgnoresTheTargetKnotsFlag) {
    auto s = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Bumpy());
    auto t = HevKrMakeRef<KrxNurbsDiPar>(*s);
    // Inserting a knot leaves the shape unchanged, so T still coincides with S although their knot
    // vectors now differ.
    t->InsertKnot(0.25, 1, 0);
    auto m = MorphTestSupport::Surface(MorphTestSupport::Knots(4, 0.0, 1.0), MorphTestSupport::Knots(4, 0.0, 1.0, {0.5}), MorphTestSupport::Bumpy(1.0, 0.3));
    int status = -1;
    auto result = RunBase(s.Get(), t.Get(), m.Get(), true, status);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphCopied);
    EXPECT_TRUE(result->GetKnotVectorU().IsEqual(m->GetKnotVectorU()));
}
