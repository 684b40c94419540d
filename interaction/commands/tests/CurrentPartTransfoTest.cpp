// The current part transformation: always the identity, so handles are
// placed where they are asked to be.
#include <gtest/gtest.h>

#include "interaction/commands/HevKrCurrentPartTransfo.h"

namespace {

TEST(CurrentPartTransfo, ResetKeepsOneFacadeWithAFreshImplementation) {
    HevKrCurrentPartTransfo::Reset();
    HevKrCurrentPartTransfo& facade = HevKrCurrentPartTransfo::Instance();
    const HevKrCurrentPartTransfoImpl* first = facade.GetImplementation();
    ASSERT_NE(first, nullptr);
    HevKrCurrentPartTransfo::Reset();
    // The addresses are compared, not the values: a reference taken before a Reset must still name
    // the same facade afterwards.
    EXPECT_EQ(&HevKrCurrentPartTransfo::Instance(), &facade);
    EXPECT_NE(facade.GetImplementation(), nullptr);
    EXPECT_TRUE(facade.IsIdentity());
    Krx3DPoint origin;
    facade.GetAxis().GetOrigin(origin);
    EXPECT_EQ(origin, Krx3DPoint(0, 0, 0));
}

TEST(CurrentPartTransfo, AHandleIsPlacedUnchanged) {
    // No Reset comes first, so the identity has to hold in whatever state the shared instance is
    // in, whether this test runs alone or after another.
    const HevKrCurrentPartTransfo& t = HevKrCurrentPartTransfo::Instance();
    const Krx3DPoint p(1, 2, 3);
    const Krx3DVector d(0, 0, 1);
    EXPECT_TRUE(t.IsIdentity());
    EXPECT_EQ(t.TransformPoint(p), p);
    EXPECT_EQ(t.TransformVector(d), d);
    const KrxMatPlane plane(p, d);
    Krx3DPoint o;
    Krx3DVector n;
    t.TransformPlane(plane).GetOrigin(o);
    t.TransformPlane(plane).GetNormal(n);
    EXPECT_EQ(o, p);
    // The origin must match exactly, the normal only within 1e-15; d already has length 1, so
    // normalising it would not change it.
    EXPECT_NEAR((n - d).Length(), 0.0, 1e-15);
    Krx3DPoint axisOrigin;
    t.TransformAxis(Krx3DAxis(p)).GetOrigin(axisOrigin);
    EXPECT_EQ(axisOrigin, p);
}

}  // namespace
