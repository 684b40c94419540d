// Cross inflections and radius violations of fitted fillet surfaces. On
// surfaces built for the purpose the answer is known in closed form (circular
// sections of a radius that grows along the strip; cubic S-shaped sections
// whose curvature changes sign where a linear function crosses zero); on the
// run's own fitted surfaces the counts are checked against a count from
// sampled points alone (the signed curvature of the circle through three
// neighbouring samples).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrFilletSectionFlaws.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

constexpr double kFlawTol = 0.01;

// Quarter circles in the planes x = u from (u, r, 0) to (u, 0, r) about
// (u, r, r), the radius running linearly from r0 at u = 0 to r1 at u = L.
KrxNurbsDiPar FlawGrowingArcs(double r0, double r1, double L) {
    const double w = std::sqrt(0.5);
    std::vector<double> net;
    for (int i = 0; i < 2; ++i) {
        const double x = i * L, r = i == 0 ? r0 : r1;
        const double p[3][4] = {{x, r, 0, 1}, {x, 0, 0, w}, {x, 0, r, 1}};
        for (const auto& q : p) net.insert(net.end(), {q[3] * q[0], q[3] * q[1], q[3] * q[2], q[3]});
    }
    return KrxNurbsDiPar(net, fillet_test::BezierKnots(2, 0.0, L), fillet_test::BezierKnots(3, 0.0, 1.0), 4, true);
}

// Cubic sections in the planes x = u: y = 3t and z with control values
// 0, a, -b, 0; a runs linearly from a0 to a1 along u, b stays.
KrxNurbsDiPar FlawSSections(double a0, double a1, double b, double L) {
    std::vector<double> net;
    for (int i = 0; i < 2; ++i) {
        const double x = i * L, a = i == 0 ? a0 : a1;
        const double z[4] = {0.0, a, -b, 0.0};
        for (int j = 0; j < 4; ++j) net.insert(net.end(), {x, double(j), z[j]});
    }
    return KrxNurbsDiPar(net, fillet_test::BezierKnots(2, 0.0, L), fillet_test::BezierKnots(4, 0.0, 1.0), 3, false);
}

// The count from sampled points only, by the rule the counter states, with
// curvatures below `flatShare` of a section's strongest taken as flat.
HevKrFilletSectionFlaws FlawCountFromPoints(const KrxNurbsDiPar& surface, double smallestRadius, double flatShare) {
    HevKrFilletSectionFlaws flaws;
    double u0, u1, v0, v1;
    surface.GetDomain(u0, u1, v0, v1);
    constexpr int n = 801;
    for (int i = 0; i < kHevKrFilletFlawStations; ++i) {
        const double u = u0 + (u1 - u0) * i / (kHevKrFilletFlawStations - 1);
        std::vector<Krx3DPoint> p(n);
        for (int j = 0; j < n; ++j) {
            const double uv[2] = {u, v0 + (v1 - v0) * j / (n - 1)};
            surface.EvaluatePointTo(uv, p[size_t(j)]);
        }
        const Krx3DVector chord = p[n - 1] - p[0];
        Krx3DVector normal;
        double widest = 0.0;
        for (int j = 1; j + 1 < n; ++j) {
            const Krx3DVector c = chord.Cross(p[size_t(j)] - p[0]);
            if (c.Length() > widest) {
                widest = c.Length();
                normal = c;
            }
        }
        if (widest < 1e-9 * chord.Length() * chord.Length()) continue;
        normal.Normalize();
        std::vector<double> k(n, 0.0);
        double strongest = 0.0;
        for (int j = 1; j + 1 < n; ++j) {
            const Krx3DVector a = p[size_t(j)] - p[size_t(j - 1)], b = p[size_t(j + 1)] - p[size_t(j)];
            const Krx3DVector c = p[size_t(j + 1)] - p[size_t(j - 1)];
            k[size_t(j)] = 2.0 * a.Cross(b).Dot(normal) / (a.Length() * b.Length() * c.Length());
            strongest = std::max(strongest, std::fabs(k[size_t(j)]));
        }
        bool onG = false, onH = false;
        int previous = -1;
        for (int j = 1; j + 1 < n; ++j) {
            if (std::fabs(k[size_t(j)]) < flatShare * strongest) continue;
            if (previous >= 0 && (k[size_t(j)] > 0.0) != (k[size_t(previous)] > 0.0)) {
                const double kp = k[size_t(previous)];
                const double at = (previous + (j - previous) * kp / (kp - k[size_t(j)])) / (n - 1);
                (at < 0.5 ? onG : onH) = true;
            }
            previous = j;
        }
        flaws.inflectionsG += onG ? 1 : 0;
        flaws.inflectionsH += onH ? 1 : 0;
        if (smallestRadius > 0.0 && strongest > 0.0 && 1.0 / strongest < smallestRadius - kFlawTol) {
            ++flaws.radiusViolations;
        }
    }
    return flaws;
}

class FilletSectionFlaws : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST_F(FilletSectionFlaws, SurfacesOfKnownSectionsGiveTheirClosedFormCounts) {
    // Circular sections of radius 3 + 4 s at the stations s = i / 20: below
    // 5 - tolerance for i = 0 .. 9; round sections bend one way only.
    {
        const KrxNurbsDiPar arcs = FlawGrowingArcs(3.0, 7.0, 40.0);
        int expected = 0;
        for (int i = 0; i < kHevKrFilletFlawStations; ++i) {
            if (3.0 + 4.0 * i / (kHevKrFilletFlawStations - 1) < 5.0 - kFlawTol) ++expected;
        }
        const HevKrFilletSectionFlaws f = CountFilletSectionFlaws(arcs, 5.0, kFlawTol);
        EXPECT_EQ(f.radiusViolations, expected);
        EXPECT_EQ(expected, 10);
        EXPECT_EQ(f.inflectionsG, 0);
        EXPECT_EQ(f.inflectionsH, 0);
        // No radius to keep, no violation.
        EXPECT_EQ(CountFilletSectionFlaws(arcs, 0.0, kFlawTol).radiusViolations, 0);
    }
    // S-sections: z'' = 3 (-4a - 2b + 6 (a + b) t) crosses zero at
    // t* = (2a + b) / (3 (a + b)), on the G half exactly when a < b.
    struct Case {
        double a0, a1, b;
    } cases[] = {{0.25, 6.25, 1.0}, {6.25, 0.25, 1.0}, {0.2, 0.8, 1.0}, {2.0, 5.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a0);
        int g = 0, h = 0;
        for (int i = 0; i < kHevKrFilletFlawStations; ++i) {
            const double a = c.a0 + (c.a1 - c.a0) * i / (kHevKrFilletFlawStations - 1);
            const double t = (2.0 * a + c.b) / (3.0 * (a + c.b));
            ASSERT_GT(std::fabs(t - 0.5), 0.005) << "station " << i << " too near the middle for a clear answer";
            (t < 0.5 ? g : h) += 1;
        }
        const HevKrFilletSectionFlaws f = CountFilletSectionFlaws(FlawSSections(c.a0, c.a1, c.b, 30.0), 0.0, kFlawTol);
        EXPECT_EQ(f.inflectionsG, g);
        EXPECT_EQ(f.inflectionsH, h);
        EXPECT_EQ(f.radiusViolations, 0);
    }
}

TEST_F(FilletSectionFlaws, TheRunCountsWhatTheFittedSectionsShow) {
    // Circular sections (continuity 1) never bend both ways nor tighter than
    // the radius; curvature-continuous sections on the bumpy bicubic patches
    // follow the supports' bending at their ends and do.
    const struct {
        int pair;
        int continuity;
    } cases[] = {{0, 1}, {0, 2}, {1, 1}, {2, 1}, {2, 2}};
    for (const auto& c : cases) {
        const fillet_pairs::Supports pair = c.pair == 0   ? fillet_pairs::Planes(100.0)
                                            : c.pair == 1 ? fillet_pairs::CylinderOnPlane()
                                                          : fillet_pairs::BicubicPatches();
        SCOPED_TRACE(std::string(pair.name) + ", continuity " + std::to_string(c.continuity));
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(pair, 5.0);
        op->SetContinuity(c.continuity, c.continuity, 1);
        op->SetBoundaryConditions(true, 1, false, true, 1, false, 1.0);
        HevKrTopFilletOperator310::RunLists lists;
        fillet_pairs::ComputeChain(*op, lists);
        ASSERT_FALSE(lists.segments.empty());
        op->ChooseDomain(lists);
        op->FitSegmentsSingly(lists);
        ASSERT_FALSE(lists.surfaces.empty());
        op->CountSectionFlaws(lists);
        // The run's counts, as the statistics getter hands them out.
        HevKrFilletSectionFlaws run;
        {
            double d[8];
            int faces = 0, segments = 0, points = 0, polygons = 0, patches = 0, twists = 0, domains = 0;
            op->GetResultStatistics(d[0], d[1], d[2], d[3], d[4], d[5], faces, segments, points, polygons, d[6], d[7],
                                    run.inflectionsG, run.inflectionsH, run.radiusViolations, patches, twists, domains);
        }

        // A section whose weakest reversal sits right at the 1 % line may
        // fall either way between two ways of measuring: the count lies
        // between the sampled counts with 2 % and with 0.5 % taken as flat.
        HevKrFilletSectionFlaws strict, loose;
        for (const auto& surface : lists.surfaces) {
            for (HevKrFilletSectionFlaws* total : {&strict, &loose}) {
                const HevKrFilletSectionFlaws f = FlawCountFromPoints(*surface, 5.0, total == &strict ? 0.02 : 0.005);
                total->inflectionsG += f.inflectionsG;
                total->inflectionsH += f.inflectionsH;
                total->radiusViolations += f.radiusViolations;
            }
        }
        std::printf("%s, continuity %d: inflections %d / %d, radius violations %d (from points %d-%d / %d-%d, %d)\n",
                    pair.name, c.continuity, run.inflectionsG, run.inflectionsH, run.radiusViolations,
                    strict.inflectionsG, loose.inflectionsG, strict.inflectionsH, loose.inflectionsH,
                    loose.radiusViolations);
        EXPECT_GE(run.inflectionsG, strict.inflectionsG);
        EXPECT_LE(run.inflectionsG, loose.inflectionsG);
        EXPECT_GE(run.inflectionsH, strict.inflectionsH);
        EXPECT_LE(run.inflectionsH, loose.inflectionsH);
        EXPECT_EQ(run.radiusViolations, loose.radiusViolations);
        if (c.continuity == 1) {
            EXPECT_EQ(run.inflectionsG + run.inflectionsH + run.radiusViolations, 0);
        }
        if (c.pair == 2 && c.continuity == 2) {
            EXPECT_GT(run.inflectionsG + run.inflectionsH, 0);
        }

        // The segments tell their own surface's counts; together the run's.
        int g = 0, h = 0, v = 0;
        for (auto& segment : lists.segments) {
            int sg = -1, sh = -1, sv = -1;
            segment->GetInflectionCounts(&sg, &sh);
            segment->GetRadiusViolationCount(&sv);
            g += sg;
            h += sh;
            v += sv;
        }
        EXPECT_EQ(g, run.inflectionsG);
        EXPECT_EQ(h, run.inflectionsH);
        EXPECT_EQ(v, run.radiusViolations);

        // The statistics getter hands out the same counts when read again.
        double d[8];
        int faces = 0, segments = 0, points = 0, polygons = 0, countG = -1, countH = -1, violations = -1;
        int patches = 0, twists = 0, domains = 0;
        op->GetResultStatistics(d[0], d[1], d[2], d[3], d[4], d[5], faces, segments, points, polygons, d[6], d[7],
                                countG, countH, violations, patches, twists, domains);
        EXPECT_EQ(countG, run.inflectionsG);
        EXPECT_EQ(countH, run.inflectionsH);
        EXPECT_EQ(violations, run.radiusViolations);
    }
}

TEST_F(FilletSectionFlaws, CountsTakenWhenFirstReadAreThoseOfTheSurfacesAsTheyWereTallied) {
    // A tally of surfaces of known counts (growing arcs below the radius,
    // S-sections bending on either half, a gap), each surface then changed
    // in place to another of the table before anything is read: every count
    // is the one of the surface as it was tallied.
    std::vector<KrxNurbsDiPar> table = {FlawGrowingArcs(3.0, 7.0, 40.0), FlawSSections(0.25, 6.25, 1.0, 30.0),
                                        FlawSSections(6.25, 0.25, 1.0, 30.0), FlawGrowingArcs(4.0, 9.0, 25.0),
                                        FlawSSections(2.0, 5.0, 1.0, 30.0)};
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    std::vector<HevKrFilletSectionFlaws> expected;
    for (const KrxNurbsDiPar& s : table) {
        surfaces.push_back(HevKrMakeRef<KrxNurbsDiPar>(s));
        expected.push_back(CountFilletSectionFlaws(s, 5.0, kFlawTol));
    }
    surfaces.insert(surfaces.begin() + 2, HevKrRefPtr<KrxNurbsDiPar>());
    expected.insert(expected.begin() + 2, HevKrFilletSectionFlaws());
    const auto tally = std::make_shared<const HevKrFilletFlawTally>(surfaces, 5.0, kFlawTol);
    for (size_t i = 0; i < surfaces.size(); ++i) {
        if (surfaces[i]) surfaces[i]->CopyFrom(table[(i + 2) % table.size()]);
    }
    HevKrFilletSectionFlaws sum;
    for (size_t i = 0; i < surfaces.size(); ++i) {
        SCOPED_TRACE(i);
        int g = -1, h = -1, v = -1;
        tally->Count(i, g, h, v);
        EXPECT_EQ(g, expected[i].inflectionsG);
        EXPECT_EQ(h, expected[i].inflectionsH);
        EXPECT_EQ(v, expected[i].radiusViolations);
        sum.inflectionsG += g;
        sum.inflectionsH += h;
        sum.radiusViolations += v;
    }
    // The table's counts are not all nil, and the changed surfaces would
    // have counted otherwise.
    EXPECT_GT(sum.inflectionsG, 0);
    EXPECT_GT(sum.inflectionsH, 0);
    EXPECT_GT(sum.radiusViolations, 0);
    bool differs = false;
    for (size_t i = 0; i < surfaces.size(); ++i) {
        if (!surfaces[i]) continue;
        const HevKrFilletSectionFlaws now = CountFilletSectionFlaws(*surfaces[i], 5.0, kFlawTol);
        differs = differs || now.inflectionsG != expected[i].inflectionsG ||
                  now.inflectionsH != expected[i].inflectionsH || now.radiusViolations != expected[i].radiusViolations;
    }
    EXPECT_TRUE(differs);
    const HevKrFilletSectionFlaws total = tally->Total();
    EXPECT_EQ(total.inflectionsG, sum.inflectionsG);
    EXPECT_EQ(total.inflectionsH, sum.inflectionsH);
    EXPECT_EQ(total.radiusViolations, sum.radiusViolations);
    int g = -1, h = -1, v = -1;
    tally->Count(surfaces.size(), g, h, v);
    EXPECT_EQ(g + h + v, 0);

    // Through a run: the counts read after later stages change the fitted
    // surfaces are those the surfaces had when the run counted them, for
    // the run and for each segment; counts set on a segment afterwards
    // replace the tally's.
    const struct {
        int pair;
        int continuity;
    } cases[] = {{0, 2}, {2, 1}, {2, 2}};
    for (const auto& c : cases) {
        const fillet_pairs::Supports pair = c.pair == 0 ? fillet_pairs::Planes(100.0) : fillet_pairs::BicubicPatches();
        SCOPED_TRACE(std::string(pair.name) + ", continuity " + std::to_string(c.continuity));
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(pair, 5.0);
        op->SetContinuity(c.continuity, c.continuity, 1);
        op->SetBoundaryConditions(true, 1, false, true, 1, false, 1.0);
        HevKrTopFilletOperator310::RunLists lists;
        fillet_pairs::ComputeChain(*op, lists);
        ASSERT_FALSE(lists.segments.empty());
        op->ChooseDomain(lists);
        op->FitSegmentsSingly(lists);
        ASSERT_FALSE(lists.surfaces.empty());
        std::vector<HevKrFilletSectionFlaws> fitted;
        HevKrFilletSectionFlaws all;
        for (const auto& surface : lists.surfaces) {
            fitted.push_back(surface ? CountFilletSectionFlaws(*surface, 5.0, op->approxTolerance)
                                     : HevKrFilletSectionFlaws());
            all.inflectionsG += fitted.back().inflectionsG;
            all.inflectionsH += fitted.back().inflectionsH;
            all.radiusViolations += fitted.back().radiusViolations;
        }
        op->CountSectionFlaws(lists);
        for (auto& surface : lists.surfaces) {
            if (surface) surface->CopyFrom(table[1]);
        }
        double d[8];
        int faces = 0, segments = 0, points = 0, polygons = 0, patches = 0, twists = 0, domains = 0;
        HevKrFilletSectionFlaws run;
        op->GetResultStatistics(d[0], d[1], d[2], d[3], d[4], d[5], faces, segments, points, polygons, d[6], d[7],
                                run.inflectionsG, run.inflectionsH, run.radiusViolations, patches, twists, domains);
        EXPECT_EQ(run.inflectionsG, all.inflectionsG);
        EXPECT_EQ(run.inflectionsH, all.inflectionsH);
        EXPECT_EQ(run.radiusViolations, all.radiusViolations);
        std::vector<bool> told(lists.surfaces.size(), false);
        for (size_t k = 0; k < lists.segments.size(); ++k) {
            const int index = k < op->fittedSurfaceIndices.size() ? op->fittedSurfaceIndices[k] : -1;
            const bool tells = index >= 0 && size_t(index) < fitted.size() && !told[size_t(index)];
            if (tells) told[size_t(index)] = true;
            int sg = -1, sh = -1, sv = -1;
            lists.segments[k]->GetInflectionCounts(&sg, &sh);
            lists.segments[k]->GetRadiusViolationCount(&sv);
            EXPECT_EQ(sg, tells ? fitted[size_t(index)].inflectionsG : 0);
            EXPECT_EQ(sh, tells ? fitted[size_t(index)].inflectionsH : 0);
            EXPECT_EQ(sv, tells ? fitted[size_t(index)].radiusViolations : 0);
            lists.segments[k]->SetSectionFlaws(7, 8, 9);
            lists.segments[k]->GetInflectionCounts(&sg, &sh);
            lists.segments[k]->GetRadiusViolationCount(&sv);
            EXPECT_EQ(sg * 100 + sh * 10 + sv, 789);
        }
    }
}
