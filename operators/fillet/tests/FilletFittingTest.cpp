// The fitting of the fillet segment chain, on three support pairs: every
// fitted surface is checked across its width at 50 stations, against the
// supports measured by their own global closest points: the cross curve
// ends on the supports, runs on the circle through its ends and middle, and
// that circle's centre lies at the radius from both supports; the fillet's
// normal meets the supports' along the contacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/tests/FilletStationChecks.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/segments/tests/FilletPairFixture.h"
#include "operators/segments/HevKrFilletStrip.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopFactory.h"

namespace {

const double kApprox = 0.01;
const double kNormalTolerance = 0.5 * M_PI / 180.0;

using fillet_stations::Add;
using fillet_stations::At;
using fillet_stations::Circumcentre;
using fillet_stations::Cross;
using fillet_stations::Dot;
using fillet_stations::Foot;
using fillet_stations::Len;
using fillet_stations::Mul;
using fillet_stations::NormalAt;
using fillet_stations::Sub;
using fillet_stations::V3;
using fillet_stations::Worst;

// The checks at 50 stations of one fitted surface of the pair.
void CheckSurface(const KrxNurbsDiPar& surface, fillet_pairs::Supports& p, const std::function<double(const V3&)>& radiusAt,
                  Worst& w) {
    fillet_stations::CheckSurface(surface, *p.s1, *p.s2, radiusAt, w);
}

class FilletFitting : public UtilityTest::FreshFactoryTest, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(FilletFitting, EverySegmentGetsASurfaceOnTheCircleAtTheRadius) {
    fillet_pairs::Supports p = fillet_pairs::PairOf(GetParam());
    SCOPED_TRACE(p.name);
    const double radius = 5.0;
    for (int global : {0, 1}) {
        SCOPED_TRACE(global);
        auto op = fillet_pairs::MakeOperator(p, radius);
        op->globalFitting = global;
        // Without end extension the strips stay where both contacts lie on
        // the supports' faces.
        op->startBoundaryActive = false;
        op->endBoundaryActive = false;
        HevKrTopFilletOperator310::RunLists lists;
        ASSERT_NO_FATAL_FAILURE(fillet_pairs::ComputeAndFit(*op, lists, global));
        ASSERT_FALSE(lists.surfaces.empty());
        ASSERT_EQ(lists.surfaces.size(), lists.segments.size());
        EXPECT_EQ(lists.faceIndices1.size(), lists.surfaces.size());
        EXPECT_EQ(lists.faceIndices2.size(), lists.surfaces.size());
        EXPECT_EQ(lists.sideCodes, std::vector<int>(lists.surfaces.size(), 0));
        ASSERT_EQ(op->fittedSurfaceIndices.size(), lists.segments.size());
        for (size_t k = 0; k < lists.segments.size(); ++k) EXPECT_EQ(op->fittedSurfaceIndices[k], int(k));
        Worst w;
        for (const auto& s : lists.surfaces) {
            CheckSurface(*s, p, [&](const V3&) { return radius; }, w);
            if (GetParam() == 0) {
                // The closed form: the centre lies at (x, r, r).
                double u0, u1, v0, v1;
                s->GetDomain(u0, u1, v0, v1);
                for (int i = 0; i < 50; ++i) {
                    const double u = u0 + (u1 - u0) * (i + 0.5) / 50.0;
                    const V3 c = Circumcentre(At(*s, u, v0), At(*s, u, 0.5 * (v0 + v1)), At(*s, u, v1));
                    EXPECT_NEAR(c.y, radius, kApprox);
                    EXPECT_NEAR(c.z, radius, kApprox);
                }
            }
        }
        EXPECT_LT(w.contact, kApprox);
        EXPECT_LT(w.circle, kApprox);
        EXPECT_LT(w.centre, kApprox);
        EXPECT_LT(w.angle, kNormalTolerance);
        // The kernel fillet's sections over each segment's range (both
        // contacts and the middle of the arc) lie on its fitted surface.
        double worstSection = 0.0;
        for (size_t k = 0; k < lists.segments.size(); ++k) {
            int index = 0;
            HevKrRefPtr<KrxGeoFillet> f = HevKrRefPtr<KrxGeoFillet>::Adopt(lists.segments[k]->GetKernelFillet(&index));
            ASSERT_TRUE(f);
            double a = 0, b = 0;
            lists.segments[k]->GetRange(&a, &b);
            for (int i = 0; i < 100; ++i) {
                const double t = a + (b - a) * i / 99.0;
                double p1[3], p2[3], c[3], d[3], dd[3];
                f->SetCurrentSegment(index);
                f->EvaluateFirstRail(t, p1, d, dd);
                f->EvaluateSecondRail(t, p2, d, dd);
                f->EvaluateCenter(t, c, d);
                const V3 C{c[0], c[1], c[2]}, P{p1[0], p1[1], p1[2]}, Q{p2[0], p2[1], p2[2]};
                const V3 bisector = Add(Sub(P, C), Sub(Q, C));
                const V3 mid = Add(C, Mul(bisector, radius / Len(bisector)));
                for (const V3& x : {P, Q, mid}) {
                    double uv[2] = {0, 0};
                    worstSection = std::max(worstSection,
                                            lists.surfaces[k]->ClosestPoint(Krx3DPoint(x.x, x.y, x.z), uv, false));
                }
            }
        }
        EXPECT_LT(worstSection, kApprox);
        EXPECT_GE(op->resultDeviation, 0.0);
        EXPECT_LE(op->resultDeviation, kApprox);
        EXPECT_GT(op->resultSegments, 0);
        EXPECT_GT(op->resultControlPoints, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(ThreePairs, FilletFitting, ::testing::Values(0, 1, 2));

namespace {

class FilletGroupFitting : public UtilityTest::FreshFactoryTest {
protected:
    // The chain on the first plane cut into three faces across the edge.
    HevKrRefPtr<HevKrTopFilletOperator310> Striped(HevKrTopFilletOperator310::RunLists& lists) {
        fillet_pairs::Supports p = fillet_pairs::Planes(30.0);
        auto op = fillet_pairs::MakeOperator(p, 5.0);
        op->support1 = fillet_pairs::StripedFirstPlane(30.0, 3);
        op->startBoundaryActive = false;
        op->endBoundaryActive = false;
        op->globalFitting = 1;
        fillet_pairs::ComputeChain(*op, lists);
        return op;
    }
};

// Largest gap and normal angle along the common boundary of two pieces.
void Seam(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b, double& gap, double& angle) {
    double a0, a1, av0, av1, b0, b1, bv0, bv1;
    a.GetDomain(a0, a1, av0, av1);
    b.GetDomain(b0, b1, bv0, bv1);
    gap = angle = 0.0;
    for (int j = 0; j <= 20; ++j) {
        const double v = av0 + (av1 - av0) * j / 20.0, w = bv0 + (bv1 - bv0) * j / 20.0;
        gap = std::max(gap, Len(Sub(At(a, a1, v), At(b, b0, w))));
        const V3 n = NormalAt(a, a1, v), m = NormalAt(b, b0, w);
        angle = std::max(angle, std::atan2(Len(Cross(n, m)), Dot(n, m)));
    }
}

}  // namespace

TEST_F(FilletGroupFitting, ASmoothChainIsOneSurfaceCutAtTheJunctions) {
    HevKrTopFilletOperator310::RunLists lists;
    auto op = Striped(lists);
    ASSERT_EQ(lists.segments.size(), 3u);
    op->FitSegmentsGlobally(lists);
    ASSERT_EQ(lists.surfaces.size(), 3u);
    for (size_t k = 0; k + 1 < lists.surfaces.size(); ++k) {
        double gap = 0, angle = 0;
        Seam(*lists.surfaces[k], *lists.surfaces[k + 1], gap, angle);
        EXPECT_LT(gap, 1e-9) << k;
        EXPECT_LT(angle, 1e-9) << k;
    }
    // Each piece carries one face's stretch of the fillet, in chain order.
    fillet_pairs::Supports p = fillet_pairs::Planes(30.0);
    std::vector<int> stretches;
    for (size_t k = 0; k < lists.surfaces.size(); ++k) {
        double u0, u1, v0, v1;
        lists.surfaces[k]->GetDomain(u0, u1, v0, v1);
        const V3 a = At(*lists.surfaces[k], u0, v0), b = At(*lists.surfaces[k], u1, v0);
        const double low = std::min(a.x, b.x), high = std::max(a.x, b.x);
        const int stretch = static_cast<int>(std::lround(low / 10.0));
        EXPECT_NEAR(low, 10.0 * stretch, 0.01) << k;
        EXPECT_NEAR(high, 10.0 * (stretch + 1), 0.01) << k;
        stretches.push_back(stretch);
        Worst w;
        CheckSurface(*lists.surfaces[k], p, [](const V3&) { return 5.0; }, w);
        EXPECT_LT(w.contact, kApprox);
        EXPECT_LT(w.circle, kApprox);
        EXPECT_LT(w.centre, kApprox);
    }
    EXPECT_TRUE(stretches == std::vector<int>({0, 1, 2}) || stretches == std::vector<int>({2, 1, 0}));
}

TEST_F(FilletGroupFitting, AJunctionAngleJustAboveHalfADegreeStartsANewGroup) {
    int controlPoints[2] = {0, 0};
    for (int sharp : {0, 1}) {
        HevKrTopFilletOperator310::RunLists lists;
        auto op = Striped(lists);
        ASSERT_EQ(lists.transitions.size(), 2u);
        if (sharp) lists.transitions[1].secondTangentAngle = 0.0088;
        op->FitSegmentsGlobally(lists);
        ASSERT_EQ(lists.surfaces.size(), 3u);
        controlPoints[sharp] = op->resultControlPoints;
        double gap = 0, angle = 0;
        Seam(*lists.surfaces[0], *lists.surfaces[1], gap, angle);
        EXPECT_LT(gap, 1e-9);
    }
    // Two group surfaces instead of one.
    EXPECT_EQ(controlPoints[1], 2 * controlPoints[0]);
}

TEST_F(FilletGroupFitting, SurfacesFittedOneByOneMeetAtTheirJunctions) {
    HevKrTopFilletOperator310::RunLists lists;
    auto op = Striped(lists);
    op->globalFitting = 0;
    op->FitSegmentsSingly(lists);
    ASSERT_EQ(lists.surfaces.size(), 3u);
    for (size_t k = 0; k + 1 < lists.surfaces.size(); ++k) {
        double gap = 0, angle = 0;
        Seam(*lists.surfaces[k], *lists.surfaces[k + 1], gap, angle);
        EXPECT_LT(gap, kApprox) << k;
        EXPECT_LT(angle, kNormalTolerance) << k;
    }
}

// A radius running from 5 to 8 along a spine on the common edge: at every
// station the centre lies equally far from both supports; between planes
// (where the sections lie across the spine) that distance is the law's
// radius at the centre's foot on the spine, elsewhere it rises along the
// spine through the law's range.
TEST_P(FilletFitting, AVariableRadiusFollowsItsLawAlongTheSpine) {
    fillet_pairs::Supports p = fillet_pairs::PairOf(GetParam());
    SCOPED_TRACE(p.name);
    const V3 e0{p.edgeStart[0], p.edgeStart[1], p.edgeStart[2]}, e1{p.edgeEnd[0], p.edgeEnd[1], p.edgeEnd[2]};
    const double length = Len(Sub(e1, e0));
    for (int global : {0, 1}) {
        SCOPED_TRACE(global);
        auto op = fillet_pairs::MakeOperator(p, 5.0);
        op->SetRadii(5.0, 8.0, 1.5, 0);
        op->filletKind = 1;
        op->firstAttempt = false;
        HevKrRefPtr<KrxCurve> edge = UtilityTest::Segment(Krx3DPoint(e0.x, e0.y, e0.z), Krx3DPoint(e1.x, e1.y, e1.z));
        if (GetParam() == 1) {
            // The cylinder's foot: a quarter circle of radius 10.
            const double w = std::sqrt(0.5);
            const std::vector<double> arc{10, 0, 0, 1, 10 * w, 10 * w, 0, w, 0, 10, 0, 1};
            edge = HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(arc, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true));
        }
        op->spineWire = HevKrMakeRef<KrxWire>(std::vector<HevKrRefPtr<KrxCurve>>{edge});
        op->spineWire->BuildFullParametrisation(false, true);
        op->startBoundaryActive = false;
        op->endBoundaryActive = false;
        op->globalFitting = global;
        HevKrTopFilletOperator310::RunLists lists;
        ASSERT_NO_FATAL_FAILURE(fillet_pairs::ComputeAndFit(*op, lists, global));
        ASSERT_EQ(lists.surfaces.size(), lists.segments.size());
        Worst w;
        double smallest = 1e9, largest = 0.0;
        std::vector<std::pair<double, double>> profile;  // (along, radius)
        for (const auto& s : lists.surfaces) {
            CheckSurface(*s, p,
                         [&](const V3& c) {
                             const double along =
                                 std::max(0.0, std::min(length, Dot(Sub(c, e0), Sub(e1, e0)) / length));
                             double r = 5.0 + 3.0 * along / length;
                             if (GetParam() != 0) {
                                 r = 0.5 * (Foot(*p.s1, c, nullptr) + Foot(*p.s2, c, nullptr));
                                 profile.emplace_back(along, r);
                             }
                             smallest = std::min(smallest, r);
                             largest = std::max(largest, r);
                             return r;
                         },
                         w);
        }
        std::sort(profile.begin(), profile.end());
        for (size_t i = 1; i < profile.size(); ++i) EXPECT_GE(profile[i].second, profile[i - 1].second - 1e-6);
        EXPECT_GE(smallest, 5.0 - kApprox);
        EXPECT_LE(largest, 8.0 + kApprox);
        EXPECT_LT(w.contact, kApprox);
        EXPECT_LT(w.circle, kApprox);
        EXPECT_LT(w.centre, kApprox);
        EXPECT_LT(w.angle, kNormalTolerance);
        // The fillet covers most of the law's range.
        EXPECT_LT(smallest, 5.5);
        EXPECT_GT(largest, 7.5);
    }
}

namespace {

int CountPosted(const char* id) {
    auto handler = HevKrErrorMsgHandler::Instance();
    int n = 0;
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        auto m = handler->GetMessage(i);
        if (m && std::strcmp(m->GetId(), id) == 0 && std::strcmp(m->GetGroup(), "ZorFilletDlgWnd") == 0 &&
            m->GetKind() == 2)
            ++n;
    }
    return n;
}

}  // namespace

// The fitting's settings change how a surface is reached, never where it
// lies: every parametrisation, the lower orders tried first, the order from
// the supports, the global fitting.
TEST_P(FilletFitting, EverySettingGivesSurfacesOnTheCircle) {
    fillet_pairs::Supports p = fillet_pairs::PairOf(GetParam());
    SCOPED_TRACE(p.name);
    struct Setting {
        const char* name;
        int parametrisation, orderDefMode, approxOrder, curvatureFittingMode, parameterCorrection, global;
    } settings[] = {
        {"contact lengths of the first side", 1, 0, 6, 0, 0, 0},
        {"contact lengths of the second side", 2, 0, 6, 0, 0, 0},
        {"mean of both contact lengths", 3, 0, 6, 0, 0, 0},
        {"both sides as two parameter lists", 4, 0, 6, 0, 0, 0},
        {"chosen per segment", 5, 0, 6, 0, 0, 0},
        {"lower orders first", 0, -1, 6, 0, 0, 0},
        {"order of the supports", 0, 1, 0, 0, 0, 0},
        {"parameter correction", 0, 0, 6, 1, 1, 0},
        {"global, contact lengths", 1, 0, 6, 0, 0, 1},
        {"global, mean of the lengths", 3, 0, 5, 0, 0, 1},
    };
    for (const Setting& c : settings) {
        SCOPED_TRACE(c.name);
        // The contact lengths run with the supports' parameters: under the
        // cylinder the plane's parameter follows the circle's cosine, which
        // no single span of a fit follows within the tolerance.
        const bool byLengths = c.parametrisation >= 1 && c.parametrisation <= 4;
        if (byLengths && GetParam() == 1) continue;
        auto op = fillet_pairs::MakeOperator(p, 5.0);
        op->startBoundaryActive = false;
        op->endBoundaryActive = false;
        op->parametrisation = c.parametrisation;
        op->orderDefMode = c.orderDefMode;
        op->approxOrder = c.approxOrder;
        op->curvatureFittingMode = c.curvatureFittingMode;
        op->parameterCorrection = c.parameterCorrection;
        HevKrTopFilletOperator310::RunLists lists;
        ASSERT_NO_FATAL_FAILURE(fillet_pairs::ComputeAndFit(*op, lists, c.global));
        ASSERT_EQ(lists.surfaces.size(), lists.segments.size());
        Worst w;
        for (const auto& s : lists.surfaces) CheckSurface(*s, p, [](const V3&) { return 5.0; }, w);
        EXPECT_LT(w.contact, kApprox);
        EXPECT_LT(w.circle, kApprox);
        EXPECT_LT(w.centre, kApprox);
        EXPECT_LT(w.angle, kNormalTolerance);
        if (c.orderDefMode == -1) {
            // Straight strips take the linear fit, bent ones never.
            const int order = lists.surfaces.front()->GetKnotVectorU().GetOrder();
            if (GetParam() == 0) {
                EXPECT_EQ(order, 2);
            } else {
                EXPECT_GT(order, 2);
            }
        }
    }
}

TEST_F(FilletGroupFitting, EmptyOrClosedChainsAndBoundaryRequests) {
    fillet_pairs::Supports p = fillet_pairs::Planes(30.0);
    // An empty chain: the statistics start over, no surface comes out.
    {
        auto op = fillet_pairs::MakeOperator(p, 5.0);
        HevKrTopFilletOperator310::RunLists lists;
        op->resultDeviation = 3.0;
        op->FitSegmentsSingly(lists);
        EXPECT_TRUE(lists.surfaces.empty());
        EXPECT_EQ(op->resultDeviation, 0.0);
        EXPECT_EQ(op->resultMinimumRadius, -1.0);
        op->FitSegmentsGlobally(lists);
        EXPECT_TRUE(lists.surfaces.empty());
    }
    // A geometric boundary asked for at a free end: both contacts end
    // together on these planes, so no boundary piece can be built; the
    // fitting warns once per end and keeps the end active.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    {
        auto op = fillet_pairs::MakeOperator(p, 5.0);
        op->startBoundaryFree = true;
        op->endBoundaryFree = true;
        op->startBoundaryKind = 1;
        op->endBoundaryKind = 1;
        HevKrTopFilletOperator310::RunLists lists;
        ASSERT_NO_FATAL_FAILURE(fillet_pairs::ComputeAndFit(*op, lists, false));
        EXPECT_EQ(CountPosted("GeometricStartBoundaryFailed"), 1);
        EXPECT_EQ(CountPosted("GeometricEndBoundaryFailed"), 1);
        EXPECT_EQ(op->fittedStartActive, 1);
        EXPECT_EQ(op->fittedEndActive, 1);
        EXPECT_EQ(lists.surfaces.size(), lists.segments.size());
        // The global fitting posts nothing.
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        op->FitSegmentsGlobally(lists);
        EXPECT_EQ(CountPosted("GeometricStartBoundaryFailed"), 0);
        // A closed chain has no free end to ask at.
        lists.closed = 1;
        op->FitSegmentsSingly(lists);
        EXPECT_EQ(CountPosted("GeometricStartBoundaryFailed"), 0);
    }
    HevKrErrorMsgHandler::Instance()->ClearMessages();
}

// Curvature-continuous sections: the contacts lie on the supports and each
// cross curve bends at its ends as its support bends in the section's
// direction, within 1 % of the section's tightest bend.
TEST_P(FilletFitting, CurvatureContinuousSectionsMeetTheSupportsCurvature) {
    fillet_pairs::Supports p = fillet_pairs::PairOf(GetParam());
    SCOPED_TRACE(p.name);
    auto op = fillet_pairs::MakeOperator(p, 5.0);
    op->SetContinuity(2, 2, 1);
    op->startBoundaryActive = false;
    op->endBoundaryActive = false;
    HevKrTopFilletOperator310::RunLists lists;
    ASSERT_NO_FATAL_FAILURE(fillet_pairs::ComputeAndFit(*op, lists, false));
    ASSERT_EQ(lists.surfaces.size(), lists.segments.size());
    double contact = 0.0, worst = 0.0;
    for (const auto& s : lists.surfaces) fillet_stations::CheckCurvatureEnds(*s, *p.s1, *p.s2, contact, worst);
    EXPECT_LT(contact, kApprox);
    EXPECT_LT(worst, 0.01);
}

namespace {

// A segment over the relative stretch [a, b] of a wedge fillet's trace.
HevKrRefPtr<HevKrTopFilletSegment310> Piece(fillet_pair::Pair& s, double a, double b, HevKrTopFilletOperator310* op) {
    const double L = s.t1 - s.t0;
    HevKrRefPtr<HevKrTopFilletSegment310> seg(
        dynamic_cast<HevKrTopFilletSegment310*>(CreateTopFilletSegment(s.f.Get(), 0, 0.1, op, nullptr).Get()));
    seg->SetRange(s.t0 + a * L, s.t0 + b * L, true);
    seg->SetFirstContactRange(s.t0, s.t1);
    seg->SetSecondContactRange(s.t0, s.t1);
    seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    return seg;
}

}  // namespace

// A segment whose strip has no length is removed with its junction; the
// last segment of an open chain goes with the junction before it, so that
// no segment is left without a surface. The junction between the
// neighbours of a removed segment is measured again.
TEST_F(FilletGroupFitting, SegmentsWithoutAStripLeaveTheChainWithTheirJunction) {
    fillet_pair::Pair wedge = fillet_pair::Wedge(2.0);
    ASSERT_TRUE(wedge.ok);
    const double tiny = 1e-6;
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> stretches;
        std::vector<int> flags;
        size_t kept;
        std::vector<int> keptFlags;
    } cases[] = {
        {"last", {{0.1, 0.4}, {0.4, 0.7}, {0.9, 0.9 + tiny}}, {0, 0}, 2, {0}},
        {"middle, neighbours meet", {{0.1, 0.4}, {0.4, 0.4 + tiny}, {0.4, 0.8}}, {0, 0}, 2, {0}},
        {"middle, neighbours apart", {{0.1, 0.4}, {0.5, 0.5 + tiny}, {0.6, 0.8}}, {0, 0}, 2, {-1}},
        {"first", {{0.1, 0.1 + tiny}, {0.2, 0.5}}, {0}, 1, {}},
    };
    for (const Case& c : cases) {
        for (int global : {0, 1}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(global);
            fillet_pairs::Supports p = fillet_pairs::Planes(10.0);
            auto op = fillet_pairs::MakeOperator(p, 2.0);
            op->startBoundaryActive = false;
            op->endBoundaryActive = false;
            op->positionTolerance = 0.01;
            HevKrTopFilletOperator310::RunLists lists;
            for (const auto& s : c.stretches) lists.segments.push_back(Piece(wedge, s.first, s.second, op.Get()));
            lists.junctionFlags = c.flags;
            lists.transitions.resize(c.flags.size());
            if (global) {
                op->FitSegmentsGlobally(lists);
            } else {
                op->FitSegmentsSingly(lists);
            }
            EXPECT_EQ(lists.segments.size(), c.kept);
            EXPECT_EQ(lists.surfaces.size(), c.kept);
            EXPECT_EQ(lists.junctionFlags, c.keptFlags);
            EXPECT_EQ(lists.transitions.size(), c.keptFlags.size());
            EXPECT_EQ(op->fittedSurfaceIndices.size(), c.kept);
        }
    }
}

// A closed chain that loses a segment longer than the position tolerance
// (its strip shorter than the fit can take) is open over that stretch: no
// surfaces at all, where an open chain keeps the others. A segment within
// the position tolerance is no stretch of the ring: it goes, and the ring
// keeps the others, as an open chain does.
TEST_F(FilletGroupFitting, AClosedChainLosingASegmentLongerThanThePositionToleranceHasNoSurfaces) {
    fillet_pair::Pair wedge = fillet_pair::Wedge(2.0);
    ASSERT_TRUE(wedge.ok);
    const double length = wedge.t1 - wedge.t0;
    ASSERT_GT(length, 0.0);
    // 5e-4 along the trace: below the strip's least range (1e-3), above the
    // position tolerance of 1e-4; 1e-6 below both.
    for (const double stretch : {5e-4, 1e-6}) {
        for (const int closed : {0, 1}) {
            SCOPED_TRACE(stretch);
            SCOPED_TRACE(closed);
            fillet_pairs::Supports p = fillet_pairs::Planes(10.0);
            auto op = fillet_pairs::MakeOperator(p, 2.0);
            op->startBoundaryActive = false;
            op->endBoundaryActive = false;
            op->positionTolerance = 1e-4;
            HevKrTopFilletOperator310::RunLists lists;
            const double a = 0.4, b = 0.4 + stretch / length;
            lists.segments.push_back(Piece(wedge, 0.1, a, op.Get()));
            lists.segments.push_back(Piece(wedge, a, b, op.Get()));
            lists.segments.push_back(Piece(wedge, b, 0.8, op.Get()));
            lists.junctionFlags = {0, 0};
            lists.transitions.resize(2);
            lists.closed = closed;
            op->FitSegmentsSingly(lists);
            if (closed == 1 && stretch > op->positionTolerance) {
                EXPECT_TRUE(lists.surfaces.empty());
                EXPECT_TRUE(lists.faceIndices1.empty());
                EXPECT_TRUE(lists.faceIndices2.empty());
                EXPECT_TRUE(lists.sideCodes.empty());
            } else {
                EXPECT_EQ(lists.segments.size(), 2u);
                ASSERT_EQ(lists.surfaces.size(), 2u);
                // The kept surfaces lie where the fillet is.
                Worst w;
                for (const auto& s : lists.surfaces) CheckSurface(*s, p, [](const V3&) { return 2.0; }, w);
                EXPECT_LT(w.contact, kApprox);
                EXPECT_LT(w.centre, kApprox);
            }
        }
    }
}

// Tolerances of 0 or below cannot be met: the fitting still ends, quickly,
// with surfaces that lie where the fillet is.
TEST_F(FilletGroupFitting, ToleranceOfZeroOrBelowStillEnds) {
    for (double tolerance : {0.0, -1.0}) {
        for (int global : {0, 1}) {
            SCOPED_TRACE(tolerance);
            SCOPED_TRACE(global);
            fillet_pairs::Supports p = fillet_pairs::Planes(30.0);
            HevKrTopFilletOperator310::RunLists lists;
            auto op = Striped(lists);
            op->approxTolerance = tolerance;
            ASSERT_FALSE(lists.segments.empty());
            if (global) {
                op->FitSegmentsGlobally(lists);
            } else {
                op->FitSegmentsSingly(lists);
            }
            ASSERT_EQ(lists.surfaces.size(), lists.segments.size());
            Worst w;
            for (const auto& s : lists.surfaces) CheckSurface(*s, p, [](const V3&) { return 5.0; }, w);
            EXPECT_LT(w.contact, kApprox);
            EXPECT_LT(w.centre, kApprox);
        }
    }
}

// With the ends extended beyond the faces (the default) the strips run on
// over the supports' extensions: every cross curve is still an arc of the
// fillet's radius.
TEST_P(FilletFitting, ExtendedEndsStayArcsOfTheRadius) {
    fillet_pairs::Supports p = fillet_pairs::PairOf(GetParam());
    SCOPED_TRACE(p.name);
    for (int global : {0, 1}) {
        SCOPED_TRACE(global);
        auto op = fillet_pairs::MakeOperator(p, 5.0);
        op->globalFitting = global;
        HevKrTopFilletOperator310::RunLists lists;
        ASSERT_NO_FATAL_FAILURE(fillet_pairs::ComputeAndFit(*op, lists, global));
        ASSERT_EQ(lists.surfaces.size(), lists.segments.size());
        double circle = 0.0, radius = 0.0;
        for (const auto& s : lists.surfaces) {
            double u0, u1, v0, v1;
            s->GetDomain(u0, u1, v0, v1);
            for (int i = 0; i <= 50; ++i) {
                const double u = u0 + (u1 - u0) * i / 50.0;
                const V3 a = At(*s, u, v0), m = At(*s, u, 0.5 * (v0 + v1)), b = At(*s, u, v1);
                const V3 c = Circumcentre(a, m, b);
                radius = std::max(radius, std::fabs(Len(Sub(a, c)) - 5.0));
                for (int j = 1; j < 20; ++j) {
                    circle = std::max(circle, std::fabs(Len(Sub(At(*s, u, v0 + (v1 - v0) * j / 20.0), c)) - 5.0));
                }
            }
        }
        EXPECT_LT(radius, kApprox);
        EXPECT_LT(circle, kApprox);
        EXPECT_EQ(op->fittedStartActive, 1);
        EXPECT_EQ(op->fittedEndActive, 1);
    }
}

TEST_F(FilletGroupFitting, AFoldedNetWithCrossPolygonsBeyondTwentySectionSizesIsRejected) {
    // A strip whose sections run out along the fillet and back again: every
    // fit through it turns its rows back and fails the net check, so the best
    // of the attempts is kept unless its cross polygons run longer than 20
    // times the largest section size (here 1). Sections 1 wide and zig-zag
    // free keep that best fit; sections zig-zagging 5 to each side across
    // their width are rejected.
    fillet_pairs::Supports p = fillet_pairs::Planes(30.0);
    auto op = fillet_pairs::MakeOperator(p, 5.0);
    HevKrTopFilletOperator310::RunLists lists;
    fillet_pairs::ComputeChain(*op, lists);
    ASSERT_FALSE(lists.segments.empty());
    for (double zigzag : {0.0, 5.0}) {
        HevKrFilletStrip strip;
        strip.dimension = 3;
        strip.sectionCount = 21;
        strip.pointsPerSection = 6;
        for (int i = 0; i < strip.sectionCount; ++i) {
            strip.parameters.push_back(i);
            const double x = i <= 10 ? i : 20 - i;
            for (int j = 0; j < strip.pointsPerSection; ++j) {
                const double across = (j == 0 || j == 5) ? 0.0 : (j % 2 == 1 ? zigzag : -zigzag);
                strip.controlPoints.insert(strip.controlPoints.end(), {x, across, 0.2 * j});
            }
        }
        // The cross polygon at the checked places, as laid out.
        const double polygon = 5.0 * std::hypot(0.2, zigzag > 0.0 ? 2.0 * zigzag : 0.0);
        HevKrTopFilletOperator310::FitOutcome outcome;
        HevKrRefPtr<KrxNurbsDiPar> surface = op->FitStrip(lists.segments.front().Get(), strip, nullptr, nullptr, true,
                                                          false, 1.0, outcome, nullptr);
        if (polygon < 20.0) {
            ASSERT_TRUE(surface) << zigzag;
            EXPECT_FALSE(outcome.netOk);
        } else {
            EXPECT_FALSE(surface) << zigzag;
        }
    }
}
