// The base run of the surface difference morphing (the created class's run
// is tested with the fitting tests): copies, translations, order changes,
// mapped domains, and the target-knots flag that only the created class
// honours.
#include "kernel/continuity/KrxDiParMorphing.h"
#include "kernel/continuity/tests/MorphTestSupport.h"

#include <gtest/gtest.h>

using namespace MorphTestSupport;

namespace {

HevKrRefPtr<KrxNurbsDiPar> RunBase(KrxNurbsDiPar* s, KrxNurbsDiPar* t, KrxNurbsDiPar* m, bool targetKnots,
                                   int& status) {
    auto morphing = HevKrMakeRef<KrxDiParMorphing>(HevKrMakeRef<HevKrConfig>());
    morphing->SetSurfaces(s, t, m, targetKnots);
    status = morphing->Run();
    return morphing->GetResultSurface();
}

}  // namespace

TEST(KrxDiParMorphing, IdenticalSourceAndTargetGiveAnExactCopyOfM) {
    auto s = Surface(Knots(4, 0.0, 1.0, {0.5}), Knots(3, 0.0, 1.0), Bumpy());
    auto m = Surface(Knots(5, 2.0, 3.0, {0.3, 0.6}), Knots(4, 0.0, 4.0, {0.5}), Bumpy(2.0, 1.0));
    int status = -1;
    auto result = RunBase(s.Get(), s.Get(), m.Get(), false, status);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphCopied);
    EXPECT_NE(result.Get(), m.Get());
    EXPECT_TRUE(result->GetKnotVectorU().IsEqual(m->GetKnotVectorU()));
    EXPECT_TRUE(result->GetKnotVectorV().IsEqual(m->GetKnotVectorV()));
    EXPECT_EQ(GridDistance(*m, *result), 0.0);
}

TEST(KrxDiParMorphing, TranslatedTargetMovesMByTheSameVectorOnItsKnots) {
    auto s = Surface(Knots(4, 0.0, 1.0, {0.5}), Knots(4, 0.0, 1.0), Bumpy());
    const Krx3DVector w(0.25, 0.5, -0.75);
    auto t = Moved(*s, w);
    auto m = Surface(Knots(4, -1.0, 1.0, {0.2, 0.7}), Knots(3, 0.0, 0.5, {0.5}), Bumpy(0.5, 2.0));
    int status = -1;
    auto result = RunBase(s.Get(), t.Get(), m.Get(), false, status);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphFitted);
    EXPECT_TRUE(result->GetKnotVectorU().IsEqual(m->GetKnotVectorU()));
    EXPECT_TRUE(result->GetKnotVectorV().IsEqual(m->GetKnotVectorV()));
    EXPECT_LT(GridDistance(*Moved(*m, w), *result), 1e-10);
}

// Order differences of T over S change M's orders (2 .. 16), whether the
// geometry moves (re-fit) or not (copy).
TEST(KrxDiParMorphing, OrdersFollowTheOrderDifferenceOfTargetOverSource) {
    struct Case {
        int orderS, orderT, orderM, expected;
        bool moved;
    };
    const Case cases[] = {{4, 5, 4, 5, false}, {4, 5, 4, 5, true}, {4, 3, 4, 3, true},
                          {4, 3, 2, 2, true},  {3, 5, 15, 16, true}, {5, 4, 3, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orderS << " " << c.orderT << " " << c.orderM << " " << c.moved);
        const int low = std::min(c.orderS, c.orderT);
        auto base = Surface(Knots(low, 0.0, 1.0), Knots(4, 0.0, 1.0), Bumpy());
        auto s = Elevated(*base, c.orderS - low, 0);
        auto t = Elevated(*(c.moved ? Moved(*base, Krx3DVector(0.0, 0.1, 0.2)) : base), c.orderT - low, 0);
        auto m = Elevated(*Surface(Knots(2, 0.0, 1.0, {0.5}), Knots(4, 0.0, 1.0), Bumpy(1.0, 0.5)),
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
    auto s = Surface(Knots(4, 0.0, 1.0, {0.5}), Knots(4, 0.0, 1.0), Bumpy());
    auto t = Surface(Knots(4, 0.0, 10.0, {0.5}), Knots(4, 0.0, 10.0), Bumpy(1.3, 0.9));
    auto m = Surface(Knots(3, 5.0, 6.0), Knots(3, 5.0, 6.0), Bumpy(0.5, 1.5));
    int status = -1;
    auto result = RunBase(s.Get(), t.Get(), m.Get(), false, status);
    ASSERT_TRUE(result);
    const Krx3DPoint expected = At(*m, 5.5, 5.5) + (At(*t, 5.0, 5.0) - At(*s, 0.5, 0.5));
    EXPECT_LT(At(*result, 5.5, 5.5).DistanceTo(expected), 1e-9);
}

// The base run does not honour the target-knots flag: equal surfaces still
// give the copy of M on M's knots.
TEST(KrxDiParMorphing, BaseRunIgnoresTheTargetKnotsFlag) {
    auto s = Surface(Knots(4, 0.0, 1.0, {0.5}), Knots(4, 0.0, 1.0), Bumpy());
    auto t = HevKrMakeRef<KrxNurbsDiPar>(*s);
    t->InsertKnot(0.25, 1, 0);
    auto m = Surface(Knots(4, 0.0, 1.0), Knots(4, 0.0, 1.0, {0.5}), Bumpy(1.0, 0.3));
    int status = -1;
    auto result = RunBase(s.Get(), t.Get(), m.Get(), true, status);
    ASSERT_TRUE(result);
    EXPECT_EQ(status, kMorphCopied);
    EXPECT_TRUE(result->GetKnotVectorU().IsEqual(m->GetKnotVectorU()));
}
