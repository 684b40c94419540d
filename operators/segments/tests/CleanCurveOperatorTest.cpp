// The curve cleaning operator: the shell forwards to its implementation,
// which cleans nothing, so a chain handed over comes back as it was.
#include "operators/segments/HevKrTopCleanCurveOperator.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrTopCleanCurveOperatorImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopFactory.h"

namespace {

class CleanCurveOperatorTest : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

// What a cleaner would change: the number of edges, the end points and the
// distance of the chain from probe points around the kink and the sliver.
std::vector<double> Shape(const HevKrTopBody* body) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    Krx3DPoint start;
    Krx3DPoint end;
    body->GetEndPoints(start, end);
    std::vector<double> out{static_cast<double>(edges.size()), start.GetX(), start.GetY(), end.GetX(), end.GetY()};
    for (const Krx3DPoint& probe : {Krx3DPoint(10.0002, 0.0, 0.0), Krx3DPoint(9.0, 1.0, 0.0),
                                    Krx3DPoint(10.0005, 4.0, 1.0)}) {
        out.push_back(body->ClosestPoint(probe, nullptr, nullptr, 0.0));
    }
    return out;
}

TEST_F(CleanCurveOperatorTest, AChainHandedOverComesBackUnchanged) {
    HevKrRefPtr<HevKrConfig> config = HevKrRefPtr<HevKrConfig>::Adopt(new HevKrConfig());
    // A chain with a kink and a tiny sliver that a real cleaner would remove.
    HevKrRefPtr<HevKrTopBody> chain =
        UtilityTest::PolylineBody({{0, 0, 0}, {10, 0, 0}, {10.0005, 0, 0}, {10.0005, 8, 0}});
    ASSERT_TRUE(chain);
    const auto before = Shape(chain.Get());
    ASSERT_GE(before[0], 2.0);
    const int chainCount = chain->GetRefCount();
    const int configCount = config->GetRefCount();

    HevKrRefPtr<HevKrTopObject> cleaned = CleanEdgeChain(config.Get(), chain.Get(), nullptr, 0.1);
    EXPECT_FALSE(cleaned);
    EXPECT_EQ(Shape(chain.Get()), before);
    // The operator held nothing beyond its own life.
    EXPECT_EQ(chain->GetRefCount(), chainCount);
    EXPECT_EQ(config->GetRefCount(), configCount);

    // A missing chain: nothing happens.
    EXPECT_FALSE(CleanEdgeChain(config.Get(), nullptr, nullptr, 0.1));
}

TEST_F(CleanCurveOperatorTest, ForwardsToTheImplementationAndNeverSucceeds) {
    HevKrRefPtr<HevKrConfig> config = HevKrRefPtr<HevKrConfig>::Adopt(new HevKrConfig());
    HevKrRefPtr<HevKrTopCleanCurveOperator> op;
    HevKrRefPtr<HevKrTopCleanCurveOperator>& same = CreateTopCleanCurveOperator(op, config.Get());
    EXPECT_EQ(&same, &op);
    ASSERT_TRUE(op);
    EXPECT_EQ(op->GetRefCount(), 1);
    EXPECT_TRUE(HevKrIsA<HevKrTopCleanCurveOperator>(op.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrTopOperator>(op.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrOperator>(op.Get()));
    EXPECT_STREQ(op->GetTypeDescriptor()->name, "HevKrTopCleanCurveOperator");
    HevKrTopCleanCurveOperatorImpl* impl = op->GetImplementation();
    ASSERT_NE(impl, nullptr);

    op->SetTolerance(0.3);
    op->SetSecondTolerance(0.9);
    op->SetMode(1);
    op->ReservedOperation1();
    op->ReservedOperation2();
    op->ReservedOperation3();
    op->ReservedOperation4();
    EXPECT_DOUBLE_EQ(impl->GetTolerance(), 0.3);
    EXPECT_DOUBLE_EQ(impl->GetSecondTolerance(), 0.9);
    EXPECT_FALSE(op->Execute());
    EXPECT_EQ(op->GetStatus(), 0);

    HevKrRefPtr<HevKrTopObject> result;
    op->GetResult(result);
    EXPECT_FALSE(result);
    // A caller's object in the slot stays.
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}});
    result = body.Get();
    op->GetResult(result);
    EXPECT_EQ(result.Get(), body.Get());

    // Making a new one into the holder releases the old one.
    CreateTopCleanCurveOperator(op, config.Get());
    EXPECT_EQ(config->GetRefCount(), 3);
    op.Reset();
    EXPECT_EQ(config->GetRefCount(), 1);
}

}  // namespace
