// Fillet segments on computed kernel fillets: a 90 degree wedge of two half
// planes (straight rails) and the fillet around the base of a quarter
// cylinder standing on a plane (circular rails). Lengths and positions are
// checked against dense polylines of the rails, widths against the wedge's
// closed form.
#include "operators/segments/HevKrTopFilletSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "operators/segments/tests/FilletPairFixture.h"

namespace {

// The revision the operator makes, or the base segment whose own rules
// some tests pin.
HevKrRefPtr<HevKrTopFilletSegment> FilletSegmentMakeSegment(fillet_pair::Pair& s, double a, double b, bool revision = true) {
    auto config = HevKrMakeRef<HevKrConfig>(3, 10);
    auto seg = revision ? CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, config.Get())
                        : HevKrRefPtr<HevKrTopFilletSegment>::Adopt(
                              new HevKrTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, config.Get()));
    seg->SetRange(a, b, true);
    seg->SetFirstContactRange(a, b);
    seg->SetSecondContactRange(a, b);
    seg->SetLimits(s.t0, s.t1);
    seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    return seg;
}

}  // namespace

TEST(FilletSegment, MakeFunctionGivesTheRevisionWithOneReferenceAndTheInitialValues) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    const int before = s.f->GetRefCount();
    {
        auto seg = CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, nullptr);
        ASSERT_TRUE(seg);
        EXPECT_EQ(seg->GetRefCount(), 1);
        EXPECT_EQ(s.f->GetRefCount(), before + 1);
        EXPECT_TRUE(HevKrIsA<HevKrTopFilletSegment310>(seg.Get()));
        EXPECT_TRUE(HevKrIsA<HevKrTopFilletSegment>(seg.Get()));
        EXPECT_STREQ(seg->GetTypeDescriptor()->name, "HevKrTopFilletSegment310");
        double a, b;
        seg->GetLimits(&a, &b);
        EXPECT_EQ(a, 0.0);
        EXPECT_EQ(b, 1.0);
        seg->GetRange(&a, &b);
        EXPECT_EQ(a, 0.0);
        EXPECT_EQ(b, 1.0);
        int i0, i1;
        seg->GetIdentity(&i0, &i1);
        EXPECT_EQ(i0, -1);
        EXPECT_EQ(i1, -1);
        seg->GetIsoDirections(&i0, &i1);
        EXPECT_EQ(i0, -1);
        EXPECT_EQ(i1, -1);
        EXPECT_EQ(seg->GetOrientation(), 1);
        EXPECT_EQ(seg->GetAuxiliaryValue(), -1);
        EXPECT_FALSE(seg->IsTwisted());
        EXPECT_FALSE(seg->IsNearSpecialParameter(0.5));
        {
            // The base class samples nothing; the revision does (below).
            HevKrTopFilletSegment base(s.f.Get(), 0, 0.1, nullptr, nullptr);
            std::vector<double> points, parameters;
            EXPECT_EQ(base.BuildSectionData(true, true, points, parameters, nullptr, nullptr), 0);
            EXPECT_TRUE(points.empty());
        }
        EXPECT_EQ(seg->CompareOverlap(seg.Get(), nullptr), -1);
        int count;
        bool flag;
        seg->SetAuxiliaryFlag(true);
        seg->GetSplitInfo(&count, &flag);
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(flag);
        // A clone keeps the revision.
        EXPECT_TRUE(HevKrIsA<HevKrTopFilletSegment310>(seg->Clone(false).Get()));
    }
    EXPECT_EQ(s.f->GetRefCount(), before);
}

TEST(FilletSegment, AssignSegmentTakesOnlySegments) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    auto seg = CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, nullptr);
    HevKrRefPtr<HevKrTopFilletSegment> holder = seg;
    AssignSegment(holder, s.f.Get());
    EXPECT_FALSE(holder);
    AssignSegment(holder, seg.Get());
    EXPECT_EQ(holder.Get(), seg.Get());
    AssignSegment(holder, nullptr);
    EXPECT_FALSE(holder);
}

TEST(FilletSegment, CopiesShareOrDropNeighboursButKeepLinkCodes) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    auto seg = FilletSegmentMakeSegment(s, s.t0 + 1.0, s.t1 - 1.0);
    seg->SetFirstContactRange(s.t0, s.t1 - 1.0);
    seg->SetSecondContactRange(s.t0 + 1.0, s.t1);
    const int data[4] = {1, 2, 3, 4};
    ASSERT_TRUE(seg->AttachNeighbour(true, 100.0, data));
    ASSERT_TRUE(seg->AttachNeighbour(false, 100.0, data));
    seg->SetFirstExits(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    seg->SetRefinementLevel(2);
    seg->SetIdentity(4, 7);

    auto bare = seg->Clone(false);
    EXPECT_EQ(bare->GetStartNeighbour(), nullptr);
    EXPECT_EQ(bare->GetEndNeighbour(), nullptr);
    EXPECT_EQ(bare->GetStartLinkCode(), seg->GetStartLinkCode());
    EXPECT_EQ(bare->GetEndLinkCode(), seg->GetEndLinkCode());
    Krx3DVector e0, e1;
    bare->GetFirstExits(&e0, &e1);
    EXPECT_EQ(e0.Length(), 0.0);
    EXPECT_EQ(e1.Length(), 0.0);
    int i0, i1;
    bare->GetIdentity(&i0, &i1);
    EXPECT_EQ(i0, 4);
    EXPECT_EQ(i1, 7);

    auto full = seg->Clone(true);
    EXPECT_EQ(full->GetStartNeighbour(), seg->GetStartNeighbour());
    EXPECT_EQ(full->GetEndNeighbour(), seg->GetEndNeighbour());

    // Assignment keeps the target's exits and refinement level.
    auto other = CreateTopFilletSegment(nullptr, 3, 0.5, nullptr, nullptr);
    other->SetFirstExits(Krx3DVector(0, 0, 1), Krx3DVector(0, 0, 1));
    other->Assign(*seg);
    other->GetFirstExits(&e0, &e1);
    EXPECT_EQ(e0[2], 1.0);
    EXPECT_EQ(other->GetRefinementLevel(), 0);
    EXPECT_EQ(other->GetResultSegmentIndex(), 0);
    EXPECT_EQ(other->GetStartNeighbour(), seg->GetStartNeighbour());
    double a, b, c, d;
    other->GetRange(&a, &b);
    seg->GetRange(&c, &d);
    EXPECT_EQ(a, c);
    EXPECT_EQ(b, d);
    other->Assign(*other);  // no effect on itself
    EXPECT_EQ(other->GetStartNeighbour(), seg->GetStartNeighbour());
}

TEST(FilletSegment, MovingTheEndsFollowsOrientationAndContacts) {
    struct Case {
        bool end;
        int orientation;  // segments run with the spine until a variable fillet turns them
        double t;
        bool keep;
        double range[2];
        double contactLimit;  // end (or start) of both contact intervals after the move
    };
    // Range [2, 8], contacts [1, 9].
    const Case cases[] = {
        {true, 1, 9.0, false, {2, 9}, 9},   {true, 1, 6.0, false, {2, 6}, 6},  {true, 1, 6.0, true, {2, 8}, 9},
        {false, 1, 1.5, false, {1.5, 8}, 1}, {false, 1, 4.0, false, {4, 8}, 4}, {false, 1, 4.0, true, {2, 8}, 1},
    };
    for (const Case& c : cases) {
        auto seg = CreateTopFilletSegment(nullptr, 0, 0.1, nullptr, nullptr);
        seg->SetRange(2, 8, true);
        seg->SetFirstContactRange(1, 9);
        seg->SetSecondContactRange(1, 9);
        double a, b;
        const double moved = c.end ? seg->MoveEnd(c.t, c.keep) : seg->MoveStart(c.t, c.keep);
        seg->GetRange(&a, &b);
        EXPECT_EQ(a, c.range[0]) << c.t;
        EXPECT_EQ(b, c.range[1]) << c.t;
        EXPECT_EQ(moved, c.end ? b : a);
        double f0, f1, s0, s1;
        seg->GetFirstContactRange(&f0, &f1);
        seg->GetSecondContactRange(&s0, &s1);
        EXPECT_EQ(c.end ? f1 : f0, c.contactLimit) << c.t;
        EXPECT_EQ(c.end ? s1 : s0, c.contactLimit) << c.t;
    }
}

TEST(FilletSegment, RampValuesInterpolateTheGapsAndCapTheCounts) {
    auto seg = CreateTopFilletSegment(nullptr, 0, 0.1, nullptr, nullptr);
    // Five pairs on the polyline (x, x^2) at x = 0..4.
    std::vector<double> base;
    for (int i = 0; i < 5; ++i) {
        base.push_back(i);
        base.push_back(i * i);
    }
    struct Case {
        int start, end, inserted;
    };
    // Counts above the half list length behave as the capped counts:
    // 1 + 2 (+ 3 ...) entries per gap counting from the list's end inward.
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 2, 3}, {2, 2, 6}, {9, 0, 10}, {0, 9, 10}};
    for (const Case& c : cases) {
        std::vector<double> v = base;
        const int n = seg->InsertRampValues(v, c.start, c.end);
        EXPECT_EQ(n, static_cast<int>(v.size()));
        EXPECT_EQ(n, 10 + 2 * c.inserted) << c.start << " " << c.end;
        // Every entry lies on the polyline of the original entries, and x
        // stays increasing.
        for (std::size_t k = 0; k + 1 < v.size() / 2; ++k) {
            EXPECT_LT(v[2 * k], v[2 * k + 2]);
        }
        for (std::size_t k = 0; k < v.size() / 2; ++k) {
            const double x = v[2 * k];
            const int i = std::min(3, static_cast<int>(std::floor(x)));
            const double expected = i * i + (x - i) * ((i + 1) * (i + 1) - i * i);
            EXPECT_NEAR(v[2 * k + 1], expected, 1e-12);
        }
    }
    // The first gap near the end (the last one) gets one value, at its middle.
    std::vector<double> v = base;
    seg->InsertRampValues(v, 0, 1);
    EXPECT_DOUBLE_EQ(v[v.size() - 4], 3.5);
}

TEST(FilletSegment, WidthsOfTheWedgeAndNeutralAnswersWithoutFillet) {
    const double r = 1.5;
    fillet_pair::Pair s = fillet_pair::Wedge(r);
    auto seg = FilletSegmentMakeSegment(s, s.t0, s.t1);
    double w0, w1, v0, v1;
    seg->GetWidthRange(11, &w0, &w1, &v0, &v1);
    // A circular section of radius r between perpendicular planes: the rails
    // lie r from the edge on each plane.
    EXPECT_NEAR(w0, r * std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(w1, r * std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(v0, seg->GetChordAt(0.5 * (s.t0 + s.t1)), 1e-5);
    seg->GetWidthRange(1, &w0, &w1, &v0, &v1);
    EXPECT_EQ(w0, -1.0);
    EXPECT_EQ(v1, -1.0);

    auto empty = CreateTopFilletSegment(nullptr, 0, 0.1, nullptr, nullptr);
    empty->GetWidthRange(11, &w0, &w1, &v0, &v1);
    EXPECT_EQ(w0, -1.0);
    EXPECT_EQ(w1, -1.0);
    EXPECT_EQ(v0, -1.0);
    EXPECT_EQ(v1, -1.0);
    EXPECT_EQ(empty->GetChordAt(0.3), -1.0);
    EXPECT_EQ(empty->ComputeOrientation(), 1);
    EXPECT_EQ(empty->GetMinSpineParameter(), 0.0);
    EXPECT_EQ(empty->GetFirstContactLength(0), 0.0);
    EXPECT_EQ(empty->ContactLengthOnFirst(0.0, 1.0), 0.0);
    double sp0 = 7.0, sp1 = 7.0;
    empty->GetSpineRange(&sp0, &sp1);
    EXPECT_EQ(sp0, 7.0);
    EXPECT_EQ(empty->GetKernelFillet(nullptr), nullptr);
    KrxNurbsPCurve* h1;
    KrxNurbsPCurve* h2;
    empty->GetHoldCurves(&h1, &h2);
    EXPECT_EQ(h1, nullptr);
    EXPECT_EQ(h2, nullptr);
    // A constant radius fillet runs with its spine.
    EXPECT_EQ(seg->ComputeOrientation(), 1);
}

TEST(FilletSegment, ResultIndexOutOfRangeKeepsTheSelectedResultSegment) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    auto config = HevKrMakeRef<HevKrConfig>(3, 10);
    auto seg = CreateTopFilletSegment(s.f.Get(), 17, 0.1, nullptr, config.Get());
    seg->SetRange(s.t0, s.t1, true);
    s.f->SetCurrentSegment(0);
    int index = 0;
    KrxGeoFillet* f = seg->GetKernelFillet(&index);
    ASSERT_EQ(f, s.f.Get());
    EXPECT_EQ(index, 17);
    EXPECT_EQ(s.f->GetCurrentSegment(), 0);
    f->Release();
    double w0, w1, v0, v1;
    seg->GetWidthRange(5, &w0, &w1, &v0, &v1);
    EXPECT_NEAR(w0, 1.5 * std::sqrt(2.0), 1e-5);
}

TEST(FilletSegment, SurfaceOrderComputesTheIsoDirectionsFirst) {
    fillet_pair::Pair s = fillet_pair::CylinderBase(4.0, 1.0);
    auto seg = FilletSegmentMakeSegment(s, s.t0, s.t1);
    // The second rail runs around the cylinder: along its u (the rational
    // quadratic arc, order 3); the first rail crosses the plane obliquely.
    s.f->SetCurrentSegment(0);
    double uv0[2], uv1[2];
    s.f->EvaluateSecondContact(s.t0, uv0, nullptr, nullptr);
    s.f->EvaluateSecondContact(s.t1, uv1, nullptr, nullptr);
    ASSERT_GT(std::fabs(uv1[0] - uv0[0]), 0.5);
    ASSERT_LT(std::fabs(uv1[1] - uv0[1]), 1e-3);
    EXPECT_EQ(seg->GetSurfaceOrder(2), 3);
    int d1, d2;
    seg->GetIsoDirections(&d1, &d2);
    EXPECT_EQ(d2, 1);
    EXPECT_EQ(seg->GetSurfaceOrder(1), 2);
    EXPECT_EQ(seg->GetSurfaceOrder(0), 3);
    // New supports reset the directions.
    seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    seg->GetIsoDirections(&d1, &d2);
    EXPECT_EQ(d1, -1);
    EXPECT_EQ(d2, -1);
}

TEST(FilletSegment, TransitionAndDiagnosisRecords) {
    HevKrTopFilletTransition t;
    EXPECT_EQ(t.firstTangentAngle, -1.0);
    HevKrTopFilletTransition four(1, 2, 3, 4);
    EXPECT_EQ(four.firstPointDistance, 1);
    EXPECT_EQ(four.secondPointDistance, 2);
    EXPECT_EQ(four.firstNormalAngle, 3);
    EXPECT_EQ(four.secondNormalAngle, 4);
    EXPECT_EQ(four.firstTangentAngle, -1.0);
    HevKrTopFilletTransition eight(1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(eight.firstTangentAngle, 5);
    EXPECT_EQ(eight.secondTangentAngle, 6);
    EXPECT_EQ(eight.firstCurvatureDifference, 7);
    EXPECT_EQ(eight.secondCurvatureDifference, 8);
    eight.SetBasic(9, 9, 9, 9);
    EXPECT_EQ(eight.firstTangentAngle, 5);
    EXPECT_EQ(eight.secondNormalAngle, 9);

    HevKrTopFilletDiagnosis d;
    d.startConflicts = 3;
    d.checkResult = 0;
    d.positionDeviation = 0.2;
    d.worstPoint = Krx3DPoint(1, 2, 3);
    d.Reset();
    EXPECT_EQ(d.startConflicts, 0);
    EXPECT_EQ(d.checkResult, 1);
    EXPECT_EQ(d.positionDeviation, -1.0);
    EXPECT_EQ(d.worstPoint[2], 3.0);
}

TEST(FilletSegment, DuplicatesAreSegmentsWithinTheSummedTolerance) {
    // Wedges of radius 1.5 and 1.5 + d: both rails lie d apart (one on each
    // plane), so the summed distances are 2 d at both ends.
    fillet_pair::Pair base = fillet_pair::Wedge(1.5);
    auto seg = FilletSegmentMakeSegment(base, base.t0 + 1.0, base.t1 - 1.0, false);
    EXPECT_TRUE(seg->IsDuplicateOf(seg.Get()));
    EXPECT_FALSE(seg->IsDuplicateOf(nullptr));
    struct Case {
        double d;
        bool duplicate;
    };
    const Case cases[] = {{0.03, true}, {0.045, true}, {0.06, false}, {0.2, false}};
    for (const Case& c : cases) {
        fillet_pair::Pair other = fillet_pair::Wedge(1.5 + c.d);
        auto o = FilletSegmentMakeSegment(other, other.t0, other.t1, false);
        EXPECT_EQ(seg->IsDuplicateOf(o.Get()), c.duplicate) << c.d;
        // One way only: the longer segment's ends lie 1 beyond the shorter
        // one's traces.
        EXPECT_FALSE(o->IsDuplicateOf(seg.Get())) << c.d;
    }
    auto empty = CreateTopFilletSegment(nullptr, 0, 0.1, nullptr, nullptr);
    EXPECT_FALSE(empty->IsDuplicateOf(seg.Get()));
    EXPECT_FALSE(seg->IsDuplicateOf(empty.Get()));
}

TEST(FilletSegment, EndExtensionsMeasureTheContactsBeyondTheRange) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    auto seg = FilletSegmentMakeSegment(s, s.t0 + 2.0, s.t1 - 3.0);
    seg->SetFirstContactRange(s.t0, s.t1 - 3.0);
    seg->SetSecondContactRange(s.t0 + 2.0, s.t1);
    double l1, l2, p1[3], p2[3];
    seg->GetEndExtensions(true, &l1, &l2, p1, p2);
    // Straight rails along x: lengths are differences of x.
    double a[3], b[3];
    s.f->SetCurrentSegment(0);
    s.f->EvaluateFirstRail(s.t0, a, nullptr, nullptr);
    EXPECT_NEAR(l1, std::fabs(p1[0] - a[0]), 1e-6);
    EXPECT_NEAR(l2, std::fabs(p2[0] - a[0]), 1e-6);  // from the hull start on the second rail too
    seg->GetEndExtensions(false, &l1, &l2, p1, p2);
    s.f->EvaluateSecondRail(s.t1, b, nullptr, nullptr);
    EXPECT_NEAR(l2, std::fabs(b[0] - p2[0]), 1e-6);
    EXPECT_NEAR(l1, std::fabs(b[0] - p1[0]), 1e-6);
}

TEST(FilletSegment, OverlappingSegmentsAreCutInTheMiddleOfTheOverlap) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    const double L = s.t1 - s.t0;
    // Two segments of one fillet running past each other: by symmetry both
    // cuts land in the middle of the overlap.
    auto a = FilletSegmentMakeSegment(s, s.t0, s.t0 + 0.6 * L);
    auto b = FilletSegmentMakeSegment(s, s.t0 + 0.4 * L, s.t1);
    ASSERT_TRUE(a->ResolveOverlapWithNext(b.Get(), 0.01));
    double a0, a1, b0, b1;
    a->GetRange(&a0, &a1);
    b->GetRange(&b0, &b1);
    EXPECT_NEAR(a1, s.t0 + 0.5 * L, 1e-6 * L);
    EXPECT_NEAR(b0, s.t0 + 0.5 * L, 1e-6 * L);
    EXPECT_EQ(a0, s.t0);
    EXPECT_EQ(b1, s.t1);
    double c0, c1;
    b->GetFirstContactRange(&c0, &c1);
    EXPECT_NEAR(c0, b0, 1e-12);  // raised with the moved start

    // Segments that only touch: the end projects onto the next's start
    // (relative 0) and nothing moves.
    auto c = FilletSegmentMakeSegment(s, s.t0, s.t0 + 0.5 * L);
    auto d = FilletSegmentMakeSegment(s, s.t0 + 0.5 * L, s.t1);
    EXPECT_FALSE(c->ResolveOverlapWithNext(d.Get(), 0.01));
    c->GetRange(&a0, &a1);
    EXPECT_EQ(a1, s.t0 + 0.5 * L);

    // A next segment on another fillet 0.05 away is beyond a 0.01 tolerance.
    fillet_pair::Pair other = fillet_pair::Wedge(1.55);
    auto e = FilletSegmentMakeSegment(other, other.t0 + 0.4 * L, other.t1);
    auto f = FilletSegmentMakeSegment(s, s.t0, s.t0 + 0.6 * L);
    EXPECT_FALSE(f->ResolveOverlapWithNext(e.Get(), 0.01));
    EXPECT_TRUE(f->ResolveOverlapWithNext(e.Get(), 0.1));
    EXPECT_FALSE(f->ResolveOverlapWithNext(nullptr, 0.1));
}
