// The domain preview and the position of a point along the fillet's spine.
#include <gtest/gtest.h>

#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

class FilletDomains : public UtilityTest::FreshFactoryTest {};

// The run without its own implicit spine: it counts how often one is asked
// for.
class CountingSpine : public HevKrTopFilletOperator310 {
public:
    CountingSpine() : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()) {}
    // Handing back a null spine keeps the operator without one, so a test sees both the request,
    // through the counter, and what the caller does when it brings nothing.
    void ComputeImplicitSpine(HevKrRefPtr<KrxWire>& spine, bool) override {
        ++computed;
        spine = nullptr;
    }
    int computed = 0;
};

}  // namespace

TEST_F(FilletDomains, ThePositionAlongTheSpineRunsFromZeroToOne) {
    CountingSpine op;
    const double L = 40.0;
    // The spine is straight along x and 40 long, so the expected position is x / 40: the point
    // (10, 1, 1) gives 10 / 40 = 0.25, and its offsets in y and z must not count.
    op.spineWire = HevKrMakeRef<KrxWire>(
        std::vector<HevKrRefPtr<KrxCurve>>{UtilityTest::Segment({0, 0, 0}, {L, 0, 0})});
    op.spineWire->BuildFullParametrisation(false, true);
    struct Case {
        Krx3DPoint point;
        double expected;
    } cases[] = {{Krx3DPoint(0, 3, 0), 0.0}, {Krx3DPoint(L, 0, -2), 1.0}, {Krx3DPoint(10, 1, 1), 0.25}};
    for (const Case& c : cases) {
        // The start value lies outside every expected result, so a call that leaves the position
        // unwritten fails the check.
        double position = -9.0;
        op.GetRelativeSpinePosition(c.point, position);
        EXPECT_NEAR(position, c.expected, 1e-9);
    }
    double beyond = -9.0;
    // At x = 50 the point is past the end, and the position must not be clamped to 1.
    op.GetRelativeSpinePosition(Krx3DPoint(L + 10.0, 0, 0), beyond);
    EXPECT_GT(beyond, 1.0);
    // A spine already set is used as it is, with no request for an implicit one.
    EXPECT_EQ(op.computed, 0);
}

TEST_F(FilletDomains, WithoutASpineOneIsAskedForAndThePositionStays) {
    CountingSpine op;
    double position = 0.7;
    op.GetRelativeSpinePosition(Krx3DPoint(1, 2, 3), position);
    EXPECT_EQ(op.computed, 1);
    EXPECT_EQ(position, 0.7);
    // A degenerate spine leaves the position as it was.
    op.spineWire = HevKrMakeRef<KrxWire>(
        std::vector<HevKrRefPtr<KrxCurve>>{UtilityTest::Segment({0, 0, 0}, {0.0005, 0, 0})});
    op.spineWire->BuildFullParametrisation(false, true);
    // The point is the far end of a spine 0.0005 long, where a plain ratio would give 1, so 0.7
    // shows that no division took place.
    op.GetRelativeSpinePosition(Krx3DPoint(0.0005, 0, 0), position);
    EXPECT_EQ(position, 0.7);
}

TEST_F(FilletDomains, ThePreviewCountsTheDomainsOfTheChain) {
    CountingSpine none;
    // With no supports set there is no chain to count, and the result is -1 rather than 0.
    EXPECT_EQ(none.ShowFilletDomain(1), -1);
    CountingSpine op;
    auto s1 = fillet_test::FirstHalfPlane(20.0, 20.0), s2 = fillet_test::SecondHalfPlane(M_PI / 2, 20.0, 20.0);
    op.SetRadii(3.0, 3.0, 1.5, 0);
    op.support1 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(s1));
    op.support2 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(s2));
    op.support1Orientation = fillet_test::Keep(*s1, 0, 0, 1) ? 1 : -1;
    op.support2Orientation = fillet_test::Keep(*s2, 0, 1, 0) ? 1 : -1;
    op.firstAttempt = true;
    EXPECT_EQ(op.ShowFilletDomain(0), 1);
    // The argument differs from the call before, yet the count stays that of the whole chain.
    EXPECT_EQ(op.ShowFilletDomain(5), 1);
}
