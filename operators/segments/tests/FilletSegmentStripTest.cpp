// The segment's own strip build on computed kernel fillets: sections from
// contact to contact over the (extended) range, the extremes of radius and
// width, chains built in one pass, and the strip's start bent onto a face's
// exit direction.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/fillets/KrxG2G3FilletProfile.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "operators/segments/HevKrTopFilletSegmentSections.h"
#include "operators/segments/tests/FilletPairFixture.h"

namespace {

double FilletSegmentStripDistance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

HevKrRefPtr<HevKrTopFilletSegment> Segment(fillet_pair::Pair& s, double a, double b, double c0, double c1) {
    auto seg = CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, nullptr);
    seg->SetRange(a, b, true);
    seg->SetFirstContactRange(c0, c1);
    seg->SetSecondContactRange(c0, c1);
    seg->SetLimits(s.t0, s.t1);
    seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    return seg;
}

}  // namespace

TEST(FilletSegmentStrip, SectionsRunFromContactToContactOverTheExtendedRange) {
    const double R = 4.0, r = 1.0;
    fillet_pair::Pair s = fillet_pair::CylinderBase(R, r);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    const double a = s.t0 + 0.25 * L, b = s.t0 + 0.75 * L;
    auto profile = HevKrMakeRef<KrxG2G3FilletProfile>();
    for (bool extend : {false, true}) {
        auto seg = Segment(s, a, b, s.t0 + 0.1 * L, s.t1 - 0.1 * L);
        HevKrFilletSectionStrip strip;
        const int n = seg->BuildSurface(profile.Get(), false, 1, 1, 1, 0, extend, extend, strip);
        // Plane (2 points) and quarter cylinder (3 along its arc): 30.
        ASSERT_EQ(n, 30);
        ASSERT_EQ(strip.sections.size(), 30u);
        const double lo = extend ? s.t0 + 0.1 * L : a, hi = extend ? s.t1 - 0.1 * L : b;
        EXPECT_DOUBLE_EQ(strip.parameters.front(), lo);
        EXPECT_NEAR(strip.parameters.back(), hi, 1e-12);
        for (int i = 0; i < n; ++i) {
            const HevKrFilletSection& sec = strip.sections[i];
            ASSERT_EQ(sec.count, 6);
            const double* p = &sec.coordinates[0];
            const double* q = &sec.coordinates[3 * 5];
            // On the floor and on the cylinder, each at the radius from the
            // ball's centre curve.
            EXPECT_NEAR(p[2], 0.0, 1e-9);
            EXPECT_NEAR(std::hypot(q[0], q[1]), R, 1e-6);
            double rail[3];
            s.f->SetCurrentSegment(0);
            s.f->EvaluateFirstRail(strip.parameters[i], rail, nullptr, nullptr);
            EXPECT_LT(FilletSegmentStripDistance(p, rail), 1e-6);
            if (i > 0) {
                EXPECT_GT(strip.parameters[i], strip.parameters[i - 1]);
                EXPECT_GE(strip.firstDistances[i], strip.firstDistances[i - 1]);
            }
        }
        // The chord values are the contacts' distances: within the widths
        // measured from the sections.
        double wMin = 0, wMax = 0, vMin = 0, vMax = 0, p = 0;
        int index = -1;
        seg->GetMinValue(&vMin, &p, &index);
        seg->GetMaxValue(&vMax, &p, &index);
        seg->GetWidthExtremes(&wMin, &wMax, &index);
        EXPECT_NEAR(vMin, wMin, 1e-6);
        EXPECT_NEAR(vMax, wMax, 1e-6);
        ASSERT_GE(index, 0);
        const HevKrFilletSection& widest = strip.sections[index];
        EXPECT_NEAR(FilletSegmentStripDistance(&widest.coordinates[0], &widest.coordinates[3 * 5]), wMax, 1e-12);
        EXPECT_LE(wMin, wMax);
        // The floor's (u,v) is (x + 10, y + 10): the first contact's u and v
        // distances add up to the rail's travel in x and y (it runs round
        // the cylinder's foot, so u alone is less than the length).
        EXPECT_GT(strip.firstDistances.back(), 0.0);
    }
}

TEST(FilletSegmentStrip, ParameterDistanceAlongTheWedgeIsTheRailsLength) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    auto seg = Segment(s, s.t0 + 0.2 * L, s.t0 + 0.9 * L, s.t0, s.t1);
    HevKrFilletSectionStrip strip;
    // Without a profile there is nothing to build the sections with.
    EXPECT_EQ(seg->BuildSurface(nullptr, false, 1, 1, -1, 0, false, false, strip), 0);
    EXPECT_TRUE(strip.sections.empty());
    auto profile = HevKrMakeRef<KrxG2G3FilletProfile>();
    ASSERT_EQ(seg->BuildSurface(profile.Get(), false, 1, 1, -1, 0, false, false, strip), 30);
    // Straight rails along x; the half planes' u is x.
    double p0[3], p1[3];
    s.f->EvaluateFirstRail(s.t0 + 0.2 * L, p0, nullptr, nullptr);
    s.f->EvaluateFirstRail(s.t0 + 0.9 * L, p1, nullptr, nullptr);
    EXPECT_NEAR(strip.firstDistances.back(), FilletSegmentStripDistance(p0, p1), 1e-6);
    EXPECT_NEAR(strip.secondDistances.back(), FilletSegmentStripDistance(p0, p1), 1e-6);
    double wMin = 0, wMax = 0;
    int index = -1;
    seg->GetWidthExtremes(&wMin, &wMax, &index);
    EXPECT_NEAR(wMin, 1.5 * std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(wMax, 1.5 * std::sqrt(2.0), 1e-6);
}

TEST(FilletSegmentStrip, AChainWithAPlainStartNeighbourIsBuiltInOnePass) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0, m = s.t0 + 0.5 * L;
    auto head = Segment(s, s.t0 + 0.1 * L, m, s.t0, s.t1);
    auto tail = Segment(s, m, s.t0 + 0.9 * L, s.t0, s.t1);
    const int data[4] = {0, 0, 0, 0};
    head->LinkAtEnd(tail.Get(), 0, data);
    ASSERT_EQ(tail->GetStartNeighbour(), nullptr);
    // Code 0 at the end of head: tail has no start link; link the other way
    // round so that tail's build runs head first.
    auto head2 = Segment(s, s.t0 + 0.1 * L, m, s.t0, s.t1);
    tail->LinkAtStart(head2.Get(), 0, data);
    ASSERT_EQ(tail->GetStartNeighbour(), head2.Get());
    HevKrFilletSectionStrip strip;
    auto profile = HevKrMakeRef<KrxG2G3FilletProfile>();
    ASSERT_EQ(tail->BuildSurface(profile.Get(), false, 1, 1, 1, 0, false, false, strip), 60);
    // The parameters continue: the second half starts where the first ends.
    EXPECT_NEAR(strip.parameters[29], m, 1e-12);
    EXPECT_NEAR(strip.parameters[30], m, 1e-12);
    EXPECT_NEAR(strip.parameters.back(), s.t0 + 0.9 * L, 1e-12);
    // Both halves meet in one section.
    for (int k = 0; k < 18; ++k) {
        EXPECT_NEAR(strip.sections[29].coordinates[k], strip.sections[30].coordinates[k], 1e-9);
    }
}

TEST(FilletSegmentStrip, LinkedStripStartIsBentOntoTheExitDirection) {
    fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
    ASSERT_TRUE(s.ok);
    const double L = s.t1 - s.t0;
    const double a = s.t0 + 0.3 * L, b = s.t0 + 0.7 * L;
    auto seg = CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, nullptr);
    seg->SetRange(a, b, true);
    seg->SetFirstContactRange(s.t0, b);
    seg->SetSecondContactRange(a, s.t1);
    seg->SetLimits(s.t0, s.t1);
    seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    // The floor's boundary leaves at 30 degrees from the first contact's
    // tangent, in the floor.
    double p[3], d[3], d2[3];
    s.f->SetCurrentSegment(0);
    s.f->EvaluateFirstRail(a, p, d, d2);
    const double l = std::hypot(d[0], d[1]);
    const double c = std::cos(M_PI / 6), sn = std::sin(M_PI / 6);
    const Krx3DVector exit((c * d[0] - sn * d[1]) / l, (sn * d[0] + c * d[1]) / l, 0.0);
    seg->SetFirstExits(exit, Krx3DVector(0, 0, 0));
    const int data[4] = {1, 0, 0, 0};
    ASSERT_TRUE(seg->AttachNeighbour(true, 1e9, data));
    HevKrFilletSectionStrip plain, bent;
    auto profile = HevKrMakeRef<KrxG2G3FilletProfile>();
    {
        // The same chain without the bend.
        const int none[4] = {0, 0, 0, 0};
        auto other = CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, nullptr);
        other->SetRange(a, b, true);
        other->SetFirstContactRange(s.t0, b);
        other->SetSecondContactRange(a, s.t1);
        other->SetLimits(s.t0, s.t1);
        other->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
        ASSERT_TRUE(other->AttachNeighbour(true, 1e9, none));
        other->BuildSurface(profile.Get(), false, 1, 1, 1, 0, false, false, plain);
    }
    const int n = seg->BuildSurface(profile.Get(), false, 1, 1, 1, 0, false, false, bent);
    ASSERT_EQ(n, int(plain.sections.size()));
    ASSERT_GE(n, 30);
    // First section: its two inner start points lie in the plane through
    // its first point spanned by the exit and the floor's normal (0, 0, 1):
    // the plane's normal is exit x z.
    const HevKrFilletSection& first = bent.sections[0];
    const double nx = exit.GetY(), ny = -exit.GetX();
    for (int i = 1; i <= 2; ++i) {
        const double* q = &first.coordinates[3 * i];
        EXPECT_NEAR((q[0] - first.coordinates[0]) * nx + (q[1] - first.coordinates[1]) * ny, 0.0, 1e-9) << i;
        // Moved along the contact tangent only: height kept.
        EXPECT_NEAR(q[2], plain.sections[0].coordinates[3 * i + 2], 1e-12);
    }
    // The bend fades out: the last section is untouched, the middle one
    // moved by about half.
    for (int k = 0; k < 18; ++k) {
        EXPECT_NEAR(bent.sections[n - 1].coordinates[k], plain.sections[n - 1].coordinates[k], 1e-12);
    }
    const double* q0 = &bent.sections[0].coordinates[3];
    const double* r0 = &plain.sections[0].coordinates[3];
    const int mid = (n - 1) / 2;
    const double* qm = &bent.sections[mid].coordinates[3];
    const double* rm = &plain.sections[mid].coordinates[3];
    const double full = FilletSegmentStripDistance(q0, r0), half = FilletSegmentStripDistance(qm, rm);
    ASSERT_GT(full, 1e-3);
    EXPECT_NEAR(half / full, double(n - 1 - mid) / (n - 1), 1e-9);
}
