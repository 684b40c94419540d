// Rebuilding one fitted segment over a part of its range, as the corner
// gaps ask the operator: on three support pairs the rebuilt surface is
// checked against the kernel fillet's own sections (by the surface's global
// closest point) and against the supports, and it must begin and end at the
// asked parameters, on the sections there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/tests/FilletStationChecks.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopFactory.h"

namespace segment_rebuild {

const double kApprox = 0.01;
const double kNormalTolerance = 0.5 * M_PI / 180.0;
const double kRebuildRadius = 5.0;

using fillet_stations::Add;
using fillet_stations::At;
using fillet_stations::Cross;
using fillet_stations::Dot;
using fillet_stations::Len;
using fillet_stations::Mul;
using fillet_stations::Sub;
using fillet_stations::V3;
using fillet_stations::Worst;

// The kernel fillet's section at t: both contact points and the centre.
struct Section {
    V3 first, second, centre;
};

Section SectionAt(KrxGeoFillet& fillet, int index, double t) {
    double p1[3], p2[3], c[3], d[3], dd[3];
    fillet.SetCurrentSegment(index);
    fillet.EvaluateFirstRail(t, p1, d, dd);
    fillet.EvaluateSecondRail(t, p2, d, dd);
    fillet.EvaluateCenter(t, c, d);
    return {{p1[0], p1[1], p1[2]}, {p2[0], p2[1], p2[2]}, {c[0], c[1], c[2]}};
}

// How far a point lies from the section's arc: off its plane, and off the
// circle of the radius about its centre.
double OffSection(const Section& s, const V3& x) {
    const V3 n = Cross(Sub(s.first, s.centre), Sub(s.second, s.centre));
    const double ln = Len(n);
    const V3 d = Sub(x, s.centre);
    const double off = ln > 0.0 ? std::fabs(Dot(d, n)) / ln : 0.0;
    return std::max(off, std::fabs(Len(d) - kRebuildRadius));
}

class FilletSegmentRebuild : public UtilityTest::FreshFactoryTest, public ::testing::WithParamInterface<int> {};


TEST_P(FilletSegmentRebuild, ASubRangeLiesOnTheKernelSectionsAndEndsWhereAsked) {
    fillet_pairs::Supports p = fillet_pairs::PairOf(GetParam());
    SCOPED_TRACE(p.name);
    auto op = fillet_pairs::MakeOperator(p, kRebuildRadius);
    op->startBoundaryActive = false;
    op->endBoundaryActive = false;
    HevKrTopFilletOperator310::RunLists lists;
    ASSERT_NO_FATAL_FAILURE(fillet_pairs::ComputeAndFit(*op, lists, false));
    ASSERT_EQ(lists.surfaces.size(), lists.segments.size());

    for (size_t k = 0; k < lists.segments.size(); ++k) {
        SCOPED_TRACE(k);
        HevKrTopFilletSegment310* segment = lists.segments[k].Get();
        double u0, u1, v0, v1;
        lists.surfaces[k]->GetDomain(u0, u1, v0, v1);
        double rangeBefore[2];
        segment->GetRange(&rangeBefore[0], &rangeBefore[1]);
        // Cut off at both ends, and reaching one end, as the closings ask.
        for (const auto& share : std::vector<std::pair<double, double>>{{0.2, 0.7}, {0.0, 0.55}, {0.4, 1.0}}) {
            const double t0 = u0 + share.first * (u1 - u0), t1 = u0 + share.second * (u1 - u0);
            HevKrRefPtr<KrxNurbsDiPar> rebuilt;
            HevKrTopFilletDiagnosis diagnosis;
            ASSERT_TRUE(op->RebuildSegment(segment, t0, t1, rebuilt, diagnosis, op->filletKind));
            ASSERT_TRUE(rebuilt);
            double r0, r1, w0, w1;
            rebuilt->GetDomain(r0, r1, w0, w1);
            EXPECT_NEAR(r0, t0, 1e-9);
            EXPECT_NEAR(r1, t1, 1e-9);

            int index = 0;
            HevKrRefPtr<KrxGeoFillet> fillet = HevKrRefPtr<KrxGeoFillet>::Adopt(segment->GetKernelFillet(&index));
            ASSERT_TRUE(fillet);
            // The fitted u runs with the kernel parameter, mirrored for a
            // segment that runs against its kernel fillet.
            auto kernelT = [&](double u) { return segment->GetOrientation() == -1 ? -u : u; };
            double worstSection = 0.0;
            for (int i = 0; i < 60; ++i) {
                const Section s = SectionAt(*fillet, index, kernelT(t0 + (t1 - t0) * i / 59.0));
                const V3 bisector = Add(Sub(s.first, s.centre), Sub(s.second, s.centre));
                const V3 mid = Add(s.centre, Mul(bisector, kRebuildRadius / Len(bisector)));
                for (const V3& x : {s.first, s.second, mid}) {
                    double uv[2] = {0, 0};
                    worstSection = std::max(worstSection, rebuilt->ClosestPoint(Krx3DPoint(x.x, x.y, x.z), uv, false));
                }
            }
            EXPECT_LT(worstSection, kApprox);
            // Its end curves are the kernel sections at the asked ends: their
            // corners on the two contacts, their points on the arcs.
            for (double u : {t0, t1}) {
                const Section s = SectionAt(*fillet, index, kernelT(u));
                const V3 a = At(*rebuilt, u, w0), b = At(*rebuilt, u, w1);
                const double corners = std::min(std::max(Len(Sub(a, s.first)), Len(Sub(b, s.second))),
                                                std::max(Len(Sub(a, s.second)), Len(Sub(b, s.first))));
                EXPECT_LT(corners, kApprox);
                for (int j = 0; j <= 10; ++j) EXPECT_LT(OffSection(s, At(*rebuilt, u, w0 + (w1 - w0) * j / 10.0)), kApprox);
            }
            // Against the supports, by their own closest points.
            Worst w;
            fillet_stations::CheckSurface(*rebuilt, *p.s1, *p.s2, [](const V3&) { return kRebuildRadius; }, w);
            EXPECT_LT(w.contact, kApprox);
            EXPECT_LT(w.circle, kApprox);
            EXPECT_LT(w.centre, kApprox);
            EXPECT_LT(w.angle, kNormalTolerance);
            // What the rebuild reports of its fit.
            EXPECT_GE(diagnosis.positionDeviation, 0.0);
            EXPECT_LE(diagnosis.positionDeviation, kApprox);
            EXPECT_GE(diagnosis.normalDeviation, 0.0);
            EXPECT_EQ(diagnosis.controlPointCount, rebuilt->GetNumberOfControlPointsU());
            EXPECT_GE(diagnosis.spanCount, 1);
            EXPECT_NEAR(diagnosis.smallestRadius, kRebuildRadius, kApprox);
            if (GetParam() == 0) {
                // Planes at a right angle: the contacts lie r * sqrt(2) apart.
                EXPECT_NEAR(diagnosis.smallestWidth, kRebuildRadius * std::sqrt(2.0), kApprox);
                EXPECT_NEAR(diagnosis.largestWidth, kRebuildRadius * std::sqrt(2.0), kApprox);
            }
        }
        // The segment itself is left as the fitting left it.
        double rangeAfter[2];
        segment->GetRange(&rangeAfter[0], &rangeAfter[1]);
        EXPECT_EQ(rangeAfter[0], rangeBefore[0]);
        EXPECT_EQ(rangeAfter[1], rangeBefore[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(ThreePairs, FilletSegmentRebuild, ::testing::Values(0, 1, 2));

TEST_F(FilletSegmentRebuild, AnEmptyOrReversedRangeOrNoSegmentGivesNoSurface) {
    fillet_pairs::Supports p = fillet_pairs::PairOf(0);
    auto op = fillet_pairs::MakeOperator(p, kRebuildRadius);
    HevKrTopFilletOperator310::RunLists lists;
    ASSERT_NO_FATAL_FAILURE(fillet_pairs::ComputeAndFit(*op, lists, false));
    ASSERT_FALSE(lists.surfaces.empty());
    double u0, u1, v0, v1;
    lists.surfaces[0]->GetDomain(u0, u1, v0, v1);
    const double middle = 0.5 * (u0 + u1);
    struct Case {
        HevKrTopFilletSegment* segment;
        double t0, t1;
    };
    for (const Case& c : {Case{lists.segments[0].Get(), middle, middle}, Case{lists.segments[0].Get(), u1, u0},
                          Case{lists.segments[0].Get(), middle, NAN}, Case{nullptr, u0, u1}}) {
        HevKrRefPtr<KrxNurbsDiPar> rebuilt = lists.surfaces[0];
        HevKrTopFilletDiagnosis diagnosis;
        EXPECT_FALSE(op->RebuildSegment(c.segment, c.t0, c.t1, rebuilt, diagnosis, 0));
        EXPECT_FALSE(rebuilt);
    }
}

}  // namespace segment_rebuild
