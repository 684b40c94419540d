// The reference point that picks a fillet domain: the user's pick on the
// supports. A wall standing on a floor that has a gap across the wall gives
// a chain of two domains; with domain indicator 1 the kept domain is the one
// whose contacts pass nearest to the pick, checked against where the floor
// pieces lie.
#include <gtest/gtest.h>

#include <vector>

#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

// The floor z = 0 as two pieces, x in [0, 40] and [60, 100], y in [0, 100].
HevKrRefPtr<HevKrTopObject> DomainPointGappedFloor() {
    std::vector<HevKrRefPtr<HevKrTopObject>> objects;
    for (double x0 : {0.0, 60.0}) {
        const double o[3] = {x0, 0, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
        objects.push_back(HevKrRefPtr<HevKrTopObject>(
            UtilityTest::SurfaceBody(fillet_test::MakePlane(o, du, dv, 0.0, 40.0, 0.0, 100.0))));
    }
    HevKrTopAssembleOperator join(objects, nullptr);
    join.SetTolerances(0.01, 0.001);
    join.Execute();
    HevKrRefPtr<HevKrTopObject> result;
    int count = 0;
    join.GetResultInfo(result, count);
    return result;
}

class FilletDomainPoint : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        GetBoundTopFactory(nullptr);
    }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

}  // namespace

TEST_F(FilletDomainPoint, IndicatorOneKeepsTheDomainNearestThePick) {
    const fillet_pairs::Supports pair = fillet_pairs::Planes(100.0);
    HevKrRefPtr<HevKrTopObject> floor = DomainPointGappedFloor();
    ASSERT_TRUE(floor);
    HevKrRefPtr<HevKrTopBody> floorBody(floor);
    ASSERT_TRUE(floorBody);
    std::vector<HevKrRefPtr<HevKrTopFace>> floorFaces;
    floorBody->GetFaces(floorFaces);
    ASSERT_EQ(floorFaces.size(), 2u);

    struct Case {
        double pickX;
        double lo, hi;  // the floor piece under the pick
    } cases[] = {{20.0, 0.0, 40.0}, {85.0, 60.0, 100.0}, {52.0, 60.0, 100.0}, {47.0, 0.0, 40.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pickX);
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(pair, 5.0);
        op->support1 = floor;
        Krx3DPoint point;
        // No pick, no reference point.
        EXPECT_FALSE(op->GetDomainPoint(point));
        HevKrTopFilletOperator310::RunLists lists;
        fillet_pairs::ComputeChain(*op, lists);
        std::vector<int> ends, order;
        ASSERT_EQ(op->SortFilletDomains(lists, ends, order), 2);

        const Krx3DPoint pick(c.pickX, 30.0, 0.0);
        op->SetPickPosition(pick);
        ASSERT_TRUE(op->GetDomainPoint(point));
        EXPECT_EQ((point - pick).Length(), 0.0);
        op->domainIndicator = 1;
        op->ChooseDomain(lists);
        EXPECT_EQ(op->resultDomains, 2);
        ASSERT_FALSE(lists.segments.empty());
        for (auto& segment : lists.segments) {
            for (bool firstSide : {true, false}) {
                for (bool atEnd : {false, true}) {
                    Krx3DPoint p;
                    ASSERT_TRUE(segment->GetContactPoint(firstSide, atEnd, false, p, nullptr));
                    EXPECT_GE(p[0], c.lo - 0.01);
                    EXPECT_LE(p[0], c.hi + 0.01);
                }
            }
        }
        EXPECT_EQ(lists.closed, 0);
    }
}
