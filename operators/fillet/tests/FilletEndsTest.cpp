// The re-solve of the chain's end segments at active boundaries, on the
// fillet between two half planes at 90 degrees: a segment whose contact
// curves start before a break of its kernel fillet is replaced by a fresh
// face-pair fillet whose contact points lie on the two planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

using Segments = HevKrTopFilletOperator::SegmentList;

class FilletEndsTest : public ::testing::Test {
protected:
    void SetUp() override {
        HevKrTopFactory::ReleaseInstance();
        GetBoundTopFactory(nullptr);
        using namespace fillet_test;
        s1 = FirstHalfPlane(10.0, 10.0);
        s2 = SecondHalfPlane(M_PI / 2, 10.0, 10.0);
        sign1 = Keep(*s1, 0, 0, 1) ? 1 : -1;
        sign2 = Keep(*s2, 0, 1, 0) ? 1 : -1;
        f1 = FaceOf(UtilityTest::SurfaceBody(s1));
        f2 = FaceOf(UtilityTest::SurfaceBody(s2));
        op = HevKrRefPtr<HevKrTopFilletOperator310>(
            dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
        op->startRadius = op->endRadius = 2.0;
        // The face lists of both supports: one face each, sign and sense
        // folded into the orientation signs below.
        op->support1FaceSigns = {sign1};
        op->support2FaceSigns = {sign2};
        op->support1FaceSenses = {1};
        op->support2FaceSenses = {1};
    }
    void TearDown() override {
        op.Reset();
        HevKrTopFactory::ReleaseInstance();
    }
    static HevKrRefPtr<HevKrTopFace> FaceOf(const HevKrRefPtr<HevKrTopBody>& body) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        return faces.front();
    }
    Segments Solve() {
        Segments out;
        int i1 = 0, i2 = 0, count = 0, a = sign1, b = sign2;
        double total = 0.0, empty = 0.0;
        op->ComputeOneGeoFillet(HevKrRefPtr<KrxNurbsBlendLaw>(), {}, i1, i2, count, total, empty, a, s1.Get(), f1,
                                HevKrRefPtr<KrxNurbsPCurve>(), b, s2.Get(), f2, HevKrRefPtr<KrxNurbsPCurve>(), out);
        return out;
    }

    HevKrRefPtr<KrxNurbsDiPar> s1, s2;
    HevKrRefPtr<HevKrTopFace> f1, f2;
    int sign1 = 1, sign2 = 1;
    HevKrRefPtr<HevKrTopFilletOperator310> op;
};

// One segment of the chain whose contact curves run past the first break of
// its kernel fillet at the start (or past the last one at the end), so that
// this end counts as cut short.
HevKrRefPtr<HevKrTopFilletSegment310> CutShort(const Segments& chain, bool atEnd) {
    HevKrRefPtr<HevKrTopFilletSegment310> g = atEnd ? chain.back() : chain.front();
    KrxGeoFillet* fillet = g->GetKernelFillet(nullptr);
    if (fillet == nullptr) return {};
    std::vector<int> codes, signs;
    std::vector<double> parameters, pairs;
    const bool curves = fillet->GetResultCurves(codes, parameters, signs, pairs);
    fillet->Release();
    if (!curves || parameters.empty()) return {};
    double a = 0.0, b = 0.0;
    g->GetRange(&a, &b);
    if (atEnd) {
        const double lastBreak = *std::max_element(parameters.begin(), parameters.end());
        if (b > lastBreak + 1e-12) return {};
        g->SetRange(a, std::min(b, lastBreak - 0.5), false);
        g->SetFirstContactRange(a, lastBreak + 1.0);
        g->SetSecondContactRange(a, lastBreak + 1.0);
    } else {
        const double firstBreak = *std::min_element(parameters.begin(), parameters.end());
        if (a < firstBreak - 1e-12) return {};
        g->SetRange(std::max(a, firstBreak + 0.5), b, false);
        g->SetFirstContactRange(firstBreak - 1.0, b);
        g->SetSecondContactRange(firstBreak - 1.0, b);
    }
    return g;
}

// The fresh segment's contact curves lie on the two planes (z = 0 and y = 0),
// and a fillet of radius 2 in a right-angled wedge touches them at 2 from the
// edge (the x axis).
void ExpectTouchesBothPlanesAtTheRadius(HevKrTopFilletSegment310* fresh) {
    for (bool atEnd : {false, true}) {
        Krx3DPoint p, q;
        ASSERT_TRUE(fresh->GetContactPoint(true, atEnd, false, p, nullptr));
        ASSERT_TRUE(fresh->GetContactPoint(false, atEnd, false, q, nullptr));
        EXPECT_NEAR(p[2], 0.0, 1e-6);
        EXPECT_NEAR(q[1], 0.0, 1e-6);
        EXPECT_NEAR(p[1], 2.0, 1e-4);
        EXPECT_NEAR(q[2], 2.0, 1e-4);
    }
}

TEST_F(FilletEndsTest, AStartBeforeABreakIsSolvedAgainOnTheSameFaces) {
    Segments chain = Solve();
    ASSERT_FALSE(chain.empty());
    HevKrRefPtr<HevKrTopFilletSegment310> g = CutShort(chain, false);
    ASSERT_TRUE(g);

    Segments single{g};
    // Inactive boundaries: nothing happens.
    op->startBoundaryActive = false;
    op->endBoundaryActive = false;
    op->AdjustFilletEnds(HevKrRefPtr<KrxNurbsBlendLaw>(), {}, 1.0, single);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].Get(), g.Get());

    op->startBoundaryActive = true;
    op->endBoundaryActive = true;
    op->AdjustFilletEnds(HevKrRefPtr<KrxNurbsBlendLaw>(), {}, 1.0, single);
    ASSERT_EQ(single.size(), 1u);
    ASSERT_NE(single[0].Get(), g.Get());
    ExpectTouchesBothPlanesAtTheRadius(single[0].Get());
}

// The same at the chain's end, and only when the end boundary is active.
TEST_F(FilletEndsTest, AnEndPastABreakIsSolvedAgainOnTheSameFaces) {
    Segments chain = Solve();
    ASSERT_FALSE(chain.empty());
    HevKrRefPtr<HevKrTopFilletSegment310> g = CutShort(chain, true);
    ASSERT_TRUE(g);

    Segments single{g};
    op->startBoundaryActive = true;
    op->endBoundaryActive = false;
    op->AdjustFilletEnds(HevKrRefPtr<KrxNurbsBlendLaw>(), {}, 1.0, single);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].Get(), g.Get());

    op->endBoundaryActive = true;
    op->AdjustFilletEnds(HevKrRefPtr<KrxNurbsBlendLaw>(), {}, 1.0, single);
    ASSERT_EQ(single.size(), 1u);
    ASSERT_NE(single[0].Get(), g.Get());
    ExpectTouchesBothPlanesAtTheRadius(single[0].Get());
}

}  // namespace
