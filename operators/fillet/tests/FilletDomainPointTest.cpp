// Fillet domains and the pieces of the result. A wall standing on a floor
// that has a gap across the wall gives a chain of two domains and a fillet
// of two pieces. The reference point that picks a domain is the user's pick
// on the supports: with domain indicator 1 the kept domain is the one whose
// contacts pass nearest to it, checked against where the floor pieces lie.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/tests/FreshFactoryTest.h"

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

// Samples of the body's faces: how many lie over the first floor piece
// (x up to 40), over the second (x from 60) and over the gap between.
void DomainPointCoverage(const HevKrRefPtr<HevKrTopBody>& body, int& first, int& second, int& gap) {
    first = second = gap = 0;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    for (auto& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (!face->GetSurface(surface, true) || !surface) continue;
        double u0, u1, v0, v1;
        surface->GetDomain(u0, u1, v0, v1);
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                const double uv[2] = {u0 + (u1 - u0) * i / 10.0, v0 + (v1 - v0) * j / 10.0};
                Krx3DPoint p;
                surface->EvaluatePointTo(uv, p);
                if (p[0] <= 40.01) {
                    ++first;
                } else if (p[0] >= 59.99) {
                    ++second;
                } else {
                    ++gap;
                }
            }
        }
    }
}

class FilletDomainPoint : public UtilityTest::FreshFactoryTest {};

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

TEST_F(FilletDomainPoint, TheRunKeepsBothDomainsOrThePickedOne) {
    const fillet_pairs::Supports pair = fillet_pairs::Planes(100.0);
    HevKrRefPtr<HevKrTopObject> floor = DomainPointGappedFloor();
    ASSERT_TRUE(floor);
    const struct {
        int indicator;
        double pickX;  // < 0: no pick
        bool first, second;
    } cases[] = {{0, -1.0, true, true}, {1, 15.0, true, false}, {1, 70.0, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.indicator) + " at " + std::to_string(c.pickX));
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(pair, 5.0);
        op->support1 = floor;
        op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
        op->SetTrimOptions(0, 0, 0);
        op->domainIndicator = c.indicator;
        if (c.pickX >= 0.0) op->SetPickPosition(Krx3DPoint(c.pickX, 40.0, 0.0));
        int trimmed = -1;
        ASSERT_TRUE(op->Run(trimmed));
        EXPECT_EQ(op->resultDomains, 2);
        HevKrRefPtr<HevKrTopBody> fillet(op->resultCopy);
        ASSERT_TRUE(fillet);
        int first = 0, second = 0, gap = 0;
        DomainPointCoverage(fillet, first, second, gap);
        // The fillet runs along the wall over the floor pieces it keeps and
        // never over the gap.
        EXPECT_EQ(first > 0, c.first);
        EXPECT_EQ(second > 0, c.second);
        EXPECT_EQ(gap, 0);
    }
}
