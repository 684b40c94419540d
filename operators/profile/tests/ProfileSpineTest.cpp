// Spine preparation of the profile operator: short spans removed with the
// ends kept and the break parameters corrected, the C2 refit beside the
// spine, the cut into pieces (of a form and of a support strip), the moving
// frame of each piece chosen by the axis settings, and the check of the weak
// direction against the spine.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrFile.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/profile/HevKrProfileTopOperator320.h"
#include "operators/profile/tests/ProfileOperatorTestSupport.h"

namespace {

constexpr double kSpinePi = 3.141592653589793;

std::vector<double> SpineKnots(const KrxNurbsMonoForm& curve) {
    return curve.GetKnotVectorConst().GetKnots();
}

// A flat strip over u in [0, 30] (cubic, three spans) and v in [0, 2]: its
// first row follows a wavy spine in the plane z = 0, its second row lies 2
// above it.
HevKrRefPtr<KrxNurbsDiPar> SpineStrip() {
    const std::vector<Krx3DPoint> row = {{0, 0, 0}, {6, 2, 0}, {12, -1, 0}, {18, 1, 0}, {24, 0, 0}, {30, 1, 0}};
    HevKrRefPtr<KrxNurbsMonoForm> spine = ProfileOp::Curve(4, {0, 10, 20, 30}, row);
    std::vector<double> values;
    for (const Krx3DPoint& p : row) {
        values.insert(values.end(), {p[0], p[1], p[2]});
        values.insert(values.end(), {p[0], p[1], p[2] + 2.0});
    }
    const KrxNurbsMonoForm rows(values, spine->GetKnotVectorConst(), 3, 2, false);
    return HevKrMakeRef<KrxNurbsDiPar>(rows, KrxKnotVector(2, 0.0, 2.0, 0.001), 0);
}

TEST(ProfileSpine, TwoDistinctKnotsAreNeverShortened) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    // One span, shorter than the segment tolerance.
    op->spineCurve = ProfileOp::Curve(4, {0, 1}, {{0, 0, 0}, {0.1, 0, 0}, {0.2, 0.05, 0}, {0.3, 0, 0}});
    const KrxNurbsMonoForm before(*op->spineCurve);
    std::vector<double> breaks = {0.0, 1.0};
    op->RemoveShortSpineSpans(breaks);
    EXPECT_TRUE(op->spineCurve->IsEqual(before, 0.0));
    EXPECT_EQ(breaks, (std::vector<double>{0.0, 1.0}));
}

TEST(ProfileSpine, ShortFirstSpanRemovedKeepingTheEnds) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    const std::vector<Krx3DPoint> points = {{0, 0, 0}, {0.1, 0, 0}, {0.2, 0.05, 0},
                                            {0.5, 0.1, 0}, {15, 3, 0}, {30, 0, 0}};
    HevKrRefPtr<KrxNurbsMonoForm> original = ProfileOp::Curve(4, {0, 1, 2, 3}, points);
    ASSERT_LT(ProfileOp::At(*original, 0.0).DistanceTo(ProfileOp::At(*original, 1.0)), op->segmentTolerance);
    ASSERT_GT(ProfileOp::At(*original, 1.0).DistanceTo(ProfileOp::At(*original, 2.0)), op->segmentTolerance);
    op->spineCurve = HevKrMakeRef<KrxNurbsMonoForm>(*original);
    std::vector<double> breaks = {1.0, 2.0};
    op->RemoveShortSpineSpans(breaks);

    EXPECT_EQ(SpineKnots(*op->spineCurve), (std::vector<double>{1.0, 2.0, 3.0}));
    const KrxCurve& spine = *op->spineCurve;
    EXPECT_LT(ProfileOp::At(spine, spine.GetStartParameter()).DistanceTo(points.front()), 1e-12);
    EXPECT_LT(ProfileOp::At(spine, spine.GetEndParameter()).DistanceTo(points.back()), 1e-12);
    // Beyond the next knot the spine is the old one.
    for (double t = 2.0; t <= 3.0; t += 0.125) {
        EXPECT_LT(ProfileOp::At(spine, t).DistanceTo(ProfileOp::At(*original, t)), 1e-9) << t;
    }
    EXPECT_EQ(breaks, (std::vector<double>{2.0}));
}

TEST(ProfileSpine, ShortInnerSpanRemovedAndBreaksFollow) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    // A polyline of six points whose third leg is 0.2 long.
    op->spineCurve = ProfileOp::Curve(2, {0, 1, 2, 3, 4, 5},
                                {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20.2, 0, 0}, {30, 5, 0}, {40, 5, 0}});
    std::vector<double> breaks = {1.0, 2.0, 3.0, 4.0};
    op->RemoveShortSpineSpans(breaks);

    // The legs before and after the short one are kept; the short one is
    // gone, the next leg starting where the short one started.
    const std::vector<Krx3DPoint> expected = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 5, 0}, {40, 5, 0}};
    ASSERT_EQ(op->spineCurve->GetNumberOfControlPoints(), 5);
    for (int i = 0; i < 5; ++i) {
        Krx3DPoint p;
        op->spineCurve->GetControlPoint(0, i, p);
        EXPECT_LT(p.DistanceTo(expected[static_cast<std::size_t>(i)]), 1e-12) << i;
    }
    EXPECT_EQ(SpineKnots(*op->spineCurve), (std::vector<double>{0, 1, 2, 3, 4}));
    // The breaks are those of the shortened spine, the removed one dropped.
    EXPECT_EQ(breaks, (std::vector<double>{1.0, 2.0, 3.0}));
}

TEST(ProfileSpine, ShortSpanOfAStripRemovedFromBothRows) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    // A ruled strip over a polyline spine with a short middle leg.
    const std::vector<Krx3DPoint> row = {{0, 0, 0}, {10, 0, 0}, {10.1, 0, 0}, {20, 0, 0}};
    std::vector<double> values;
    for (const Krx3DPoint& p : row) {
        values.insert(values.end(), {p[0], p[1], p[2]});
        values.insert(values.end(), {p[0], p[1] + 1.0, p[2]});
    }
    HevKrRefPtr<KrxNurbsMonoForm> spine = ProfileOp::Curve(2, {0, 1, 2, 3}, row);
    const KrxNurbsMonoForm rows(values, spine->GetKnotVectorConst(), 3, 2, false);
    auto strip = HevKrMakeRef<KrxNurbsDiPar>(rows, KrxKnotVector(2, 0.0, 1.0, 0.001), 0);
    op->spineCurve = spine;
    ASSERT_TRUE(op->BuildSpineSupportPCurve(strip.Get(), op->spinePCurve));
    std::vector<double> breaks;
    op->RemoveShortSpineSpans(breaks);

    KrxNurbsDiPar* shortened = op->spinePCurve->GetSurfacePtr();
    ASSERT_NE(shortened, nullptr);
    EXPECT_EQ(shortened->GetKnotVectorU().GetNumberOfKnots(), 3);
    // The curve on the strip runs from the spine's start to its end.
    const KrxNurbsPCurve& onStrip = *op->spinePCurve;
    EXPECT_LT(ProfileOp::At(onStrip, onStrip.GetStartParameter()).DistanceTo(row.front()), 1e-9);
    EXPECT_LT(ProfileOp::At(onStrip, onStrip.GetEndParameter()).DistanceTo(row.back()), 1e-9);
    // The second row follows: the strip's far edge is still one above.
    std::vector<double> far;
    const double uv[2] = {shortened->GetKnotVectorU().GetLastKnot(), 1.0};
    shortened->EvaluatePoint(uv, far);
    EXPECT_LT(Krx3DPoint(far[0], far[1], far[2]).DistanceTo(Krx3DPoint(20, 1, 0)), 1e-9);
}

TEST(ProfileSpine, RefitC2ChangesOnlyTheRefittedSpine) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    op->spineCurve = ProfileOp::Curve(4, {0, 1, 2, 3, 4},
                                {{0, 0, 0}, {5, 3, 0}, {10, -2, 1}, {15, 4, 0}, {20, 0, 2}, {25, 1, 0}, {30, 0, 0}});
    const KrxNurbsMonoForm before(*op->spineCurve);
    op->spineRefitC2 = true;
    op->spineSmoothing = false;
    op->smoothTolerance = 0.05;
    std::vector<double> breaks = {1, 2, 3};
    op->SmoothSpine(breaks);

    EXPECT_TRUE(op->spineCurve->IsEqual(before, 0.0));
    EXPECT_EQ(breaks, (std::vector<double>{1, 2, 3}));
    ASSERT_TRUE(op->refittedSpine);
    EXPECT_NE(op->refittedSpine.Get(), op->spineCurve.Get());
    // The refit stays within its tolerance of the spine: each sample of the
    // refit against the nearest of a dense sampling of the spine.
    std::vector<Krx3DPoint> dense;
    for (int i = 0; i <= 4000; ++i) dense.push_back(ProfileOp::At(before, 4.0 * i / 4000));
    const KrxCurve& refit = *op->refittedSpine;
    const double a = refit.GetStartParameter(), b = refit.GetEndParameter();
    double worst = 0.0;
    for (int i = 0; i <= 200; ++i) {
        const Krx3DPoint p = ProfileOp::At(refit, a + (b - a) * i / 200);
        double nearest = 1e30;
        for (const Krx3DPoint& q : dense) nearest = std::min(nearest, p.DistanceTo(q));
        worst = std::max(worst, nearest);
    }
    EXPECT_LT(worst, op->smoothTolerance * 1.1);
}

TEST(ProfileSpine, SmoothingRefitsTheStripBesideTheSpine) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    HevKrRefPtr<KrxNurbsDiPar> strip = SpineStrip();
    op->spineCurve = HevKrMakeRef<KrxNurbsMonoForm>(*strip, 0, false, false);
    op->spineCurve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(op->spineCurve->ExtractForm(0));
    ASSERT_TRUE(op->BuildSpineSupportPCurve(strip.Get(), op->spinePCurve));
    op->spineSmoothing = true;
    op->approxTolerance = 0.05;
    std::vector<double> breaks = {10, 20};
    op->SmoothSpine(breaks);

    // The strip now has two rows: the (smoothed) spine and a curve about the
    // strip's width beside it, perpendicular to the strip's normal (here Z is
    // in the strip, so the second row lies in the plane z = 0 or above it).
    KrxNurbsDiPar* refitted = op->spinePCurve->GetSurfacePtr();
    ASSERT_NE(refitted, nullptr);
    EXPECT_TRUE(breaks.empty());
    const KrxNurbsPCurve& onStrip = *op->spinePCurve;
    for (int i = 0; i <= 30; ++i) {
        const double t = onStrip.GetStartParameter() + (onStrip.GetEndParameter() - onStrip.GetStartParameter()) * i / 30;
        EXPECT_LT(ProfileOp::At(onStrip, t).DistanceTo(ProfileOp::At(*op->spineCurve, t)), 1e-9) << t;
        std::vector<double> side;
        const double uv[2] = {t, refitted->GetEndV()};
        refitted->EvaluatePoint(uv, side);
        const double d = Krx3DPoint(side[0], side[1], side[2]).DistanceTo(ProfileOp::At(*op->spineCurve, t));
        EXPECT_NEAR(d, 2.0, 0.1) << t;
    }
}

TEST(ProfileSpine, SplitOfAFormKeepsEveryPoint) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    HevKrRefPtr<KrxNurbsMonoForm> original =
        ProfileOp::Curve(4, {0, 1, 2, 3}, {{0, 0, 0}, {4, 2, 0}, {8, -1, 3}, {12, 2, 1}, {16, 0, 0}, {20, 1, 2}});
    HevKrRefPtr<KrxNurbsMonoForm> current = HevKrMakeRef<KrxNurbsMonoForm>(*original);
    HevKrRefPtr<KrxNurbsPCurve> currentOnStrip, restOnStrip;
    HevKrRefPtr<KrxNurbsMonoForm> rest;
    ASSERT_TRUE(op->SplitSpine(2.0, current, currentOnStrip, rest, restOnStrip));
    ASSERT_TRUE(rest);
    EXPECT_FALSE(restOnStrip);
    EXPECT_NEAR(current->GetEndParameter(), 2.0, 1e-12);
    EXPECT_NEAR(rest->GetStartParameter(), 2.0, 1e-12);
    for (int i = 0; i <= 60; ++i) {
        const double t = 3.0 * i / 60;
        const KrxCurve& piece = t <= 2.0 ? static_cast<const KrxCurve&>(*current) : *rest;
        EXPECT_LT(ProfileOp::At(piece, t).DistanceTo(ProfileOp::At(*original, t)), 1e-10) << t;
    }
}

TEST(ProfileSpine, SplitOfAStripKeepsEveryPoint) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    HevKrRefPtr<KrxNurbsDiPar> strip = SpineStrip();
    HevKrRefPtr<KrxNurbsPCurve> whole;
    ASSERT_TRUE(op->BuildSpineSupportPCurve(strip.Get(), whole));
    HevKrRefPtr<KrxNurbsPCurve> currentOnStrip = whole, restOnStrip;
    HevKrRefPtr<KrxNurbsMonoForm> current, rest;
    ASSERT_TRUE(op->SplitSpine(20.0, current, currentOnStrip, rest, restOnStrip));
    ASSERT_TRUE(restOnStrip);
    EXPECT_FALSE(rest);
    EXPECT_NE(currentOnStrip.Get(), whole.Get());
    EXPECT_NEAR(currentOnStrip->GetEndParameter(), 20.0, 1e-12);
    EXPECT_NEAR(restOnStrip->GetStartParameter(), 20.0, 1e-12);
    for (int i = 0; i <= 60; ++i) {
        const double t = 30.0 * i / 60;
        const KrxCurve& piece = t <= 20.0 ? static_cast<const KrxCurve&>(*currentOnStrip) : *restOnStrip;
        // The original strip's first row, evaluated directly.
        std::vector<double> onRow;
        const double uv[2] = {t, 0.0};
        strip->EvaluatePoint(uv, onRow);
        EXPECT_LT(ProfileOp::At(piece, t).DistanceTo(Krx3DPoint(onRow[0], onRow[1], onRow[2])), 1e-10) << t;
    }
    // Each piece lies on its own copy of the strip: the original is whole.
    EXPECT_NEAR(strip->GetKnotVectorU().GetLastKnot(), 30.0, 1e-12);
    EXPECT_NEAR(whole->GetEndParameter(), 30.0, 1e-12);
}

// The frame the axis settings give for a straight spine along X.
struct FrameCase {
    const char* name;
    int uType, uStrong, vStrong, wStrong;
    bool refit;
    bool withForm, withStrip;
    bool answer;
    int frameCase;  // 0: no frame
    int kind;
};

TEST(ProfileSpine, MovingFrameByStrongAndWeakDirections) {
    const FrameCase cases[] = {
        {"U strong W weak, tangent", 4, 2, 0, 1, false, true, false, true, 1, 1},
        {"U strong W weak, tangent, refitted", 4, 2, 0, 1, true, true, false, true, 11, 1},
        {"U strong W weak, fixed", 0, 2, 0, 1, false, true, false, true, 4, 0},
        {"U strong W weak, no spine", 4, 2, 0, 1, false, false, false, false, 0, 0},
        {"U strong W weak, only the strip", 4, 2, 0, 1, false, false, true, true, 2, 0},
        {"U strong W weak, only the strip, fixed", 0, 2, 0, 1, false, false, true, true, 4, 0},
        {"U strong V weak, tangent", 4, 2, 1, 0, false, true, false, true, 1, 1},
        {"U strong V weak, fixed", 1, 2, 1, 0, false, true, false, true, 4, 0},
        {"V strong U weak, tangent", 4, 1, 2, 0, false, true, false, true, 1, 2},
        {"V strong U weak, fixed", 2, 1, 2, 0, false, true, false, true, 4, 0},
        {"V strong W weak", 4, 0, 2, 1, false, true, false, true, 4, 0},
        {"W strong U weak, tangent", 4, 1, 0, 2, false, true, false, true, 1, 2},
        {"W strong U weak, fixed", 0, 1, 0, 2, false, true, false, true, 4, 0},
        {"W strong V weak", 4, 0, 1, 2, false, true, false, true, 4, 0},
        {"nothing strong", 4, 1, 1, 1, false, true, false, true, 0, 0},
        {"U and V strong", 4, 2, 2, 0, false, true, false, true, 0, 0},
        {"unused directions", 4, 0, 0, 0, false, true, false, true, 0, 0},
    };
    HevKrRefPtr<KrxNurbsMonoForm> spine = ProfileOp::Curve(4, {0, 30}, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
    HevKrRefPtr<KrxNurbsDiPar> strip = SpineStrip();
    HevKrRefPtr<KrxNurbsPCurve> onStrip;
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
        ASSERT_TRUE(op->BuildSpineSupportPCurve(strip.Get(), onStrip));
        op->planeUType = c.uType;
        op->planeVType = 1;
        op->planeWType = 4;
        op->planeUStrongness = c.uStrong;
        op->planeVStrongness = c.vStrong;
        op->planeWStrongness = c.wStrong;
        if (c.refit) op->refittedSpine = HevKrMakeRef<KrxNurbsMonoForm>(*spine);
        HevKrRefPtr<KrxMovingFrame> frame;
        EXPECT_EQ(op->CreateMovingFrame(c.withForm ? spine.Get() : nullptr, c.withStrip ? onStrip.Get() : nullptr,
                                        frame),
                  c.answer);
        EXPECT_EQ(op->planeWType, 2);  // 4 is built as Z for good
        if (c.frameCase == 0) {
            EXPECT_FALSE(frame);
            continue;
        }
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->GetCase(), c.frameCase);
        if (c.kind != 0) {
            EXPECT_EQ(frame->GetKind(), c.kind);
        }
        // Every frame made can be evaluated along its spine piece.
        ASSERT_TRUE(frame->Compute(c.withForm ? 15.0 : 5.0));
        if (c.frameCase == 1 && c.kind == 1) {
            // Along the spine: the first axis is the spine's tangent.
            Krx3DVector first;
            frame->GetFrame().GetColumn1(first);
            EXPECT_NEAR(first.Dot(Krx3DVector(1, 0, 0)), 1.0, 1e-12);
        }
        if (c.frameCase == 4) {
            // A fixed frame: the same at every parameter.
            const Krx3x3Matrix here = frame->GetFrame();
            ASSERT_TRUE(frame->Compute(c.withForm ? 25.0 : 25.0));
            Krx3DVector a, b;
            here.GetColumn1(a);
            frame->GetFrame().GetColumn1(b);
            EXPECT_LT((a - b).Length(), 1e-15);
        }
        if (c.frameCase == 2) {
            // The strip's frame: its third axis is the strip's normal. The
            // strip is the ruled surface of the wavy row and Z, so its normal
            // is horizontal and perpendicular to the row's tangent.
            Krx3DVector first, third;
            frame->GetFrame().GetColumn1(first);
            frame->GetFrame().GetColumn3(third);
            EXPECT_NEAR(std::fabs(third[2]), 0.0, 1e-9);
            EXPECT_NEAR(std::fabs(third.Dot(first)), 0.0, 1e-9);
            EXPECT_NEAR(third.Length(), 1.0, 1e-9);
        }
    }
}

TEST(ProfileSpine, StripOnlyFrameFollowsTheSupportNormal) {
    // A strip tilted about the spine by 30 degrees: the frame's third axis
    // is its normal (0, -sin 30, cos 30) up to sense, at every station.
    const double a = 30.0 * kSpinePi / 180.0;
    std::vector<double> values;
    for (int i = 0; i < 4; ++i) {
        values.insert(values.end(), {10.0 * i, 0.0, 0.0});
        values.insert(values.end(), {10.0 * i, 3.0 * std::cos(a), 3.0 * std::sin(a)});
    }
    const KrxNurbsMonoForm rows(values, KrxKnotVector(4, 0.0, 30.0, 0.001), 3, 2, false);
    auto strip = HevKrMakeRef<KrxNurbsDiPar>(rows, KrxKnotVector(2, 0.0, 3.0, 0.001), 0);
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    HevKrRefPtr<KrxNurbsPCurve> onStrip;
    ASSERT_TRUE(op->BuildSpineSupportPCurve(strip.Get(), onStrip));
    op->planeUType = 4;
    op->planeWType = 4;
    op->planeUStrongness = 2;
    op->planeVStrongness = 0;
    op->planeWStrongness = 1;
    HevKrRefPtr<KrxMovingFrame> frame;
    ASSERT_TRUE(op->CreateMovingFrame(nullptr, onStrip.Get(), frame));
    ASSERT_TRUE(frame);
    const Krx3DVector normal(0.0, -std::sin(a), std::cos(a));
    for (double s = 0.0; s <= 30.0; s += 5.0) {
        ASSERT_TRUE(frame->Compute(s));
        Krx3DVector first, third;
        frame->GetFrame().GetColumn1(first);
        frame->GetFrame().GetColumn3(third);
        EXPECT_NEAR(first.Dot(Krx3DVector(1, 0, 0)), 1.0, 1e-12) << s;
        EXPECT_NEAR(std::fabs(third.Dot(normal)), 1.0, 1e-12) << s;
        EXPECT_LT(frame->GetPoint().DistanceTo(Krx3DPoint(s, 0, 0)), 1e-12) << s;
    }
}

struct WeakCase {
    const char* name;
    int vType, vStrong, wType, wStrong;
    bool clear;
};

TEST(ProfileSpine, WeakDirectionAgainstTheSpine) {
    // A quarter circle in the plane z = 0 from direction +Y to direction -X:
    // its tangent runs along Y at the start and along X at the end, never
    // along Z.
    const double w = std::sqrt(0.5);
    const std::vector<double> arc = {10, 0, 0, 1, 10 * w, 10 * w, 0, w, 0, 10, 0, 1};
    auto spine = HevKrMakeRef<KrxNurbsMonoForm>(arc, KrxKnotVector(3, 0.0, 1.0, 0.001), 4, 1, true);
    const WeakCase cases[] = {
        {"W weak along X", 1, 0, 0, 1, false},
        {"W weak along Y", 1, 0, 1, 1, false},
        {"W weak along Z", 1, 0, 2, 1, true},
        {"W weak of another type falls back to a weak V along X", 0, 1, 4, 1, false},
        {"W weak of another type, V not weak", 0, 0, 4, 1, true},
        {"V weak along X", 0, 1, 2, 0, false},
        {"V weak along Z", 2, 1, 2, 0, true},
        {"V weak of another type", 4, 1, 2, 0, true},
        {"no weak direction", 0, 2, 0, 2, true},
    };
    for (const WeakCase& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
        EXPECT_TRUE(op->WeakDirectionClearOfSpine());  // no spine
        op->spineCurve = spine;
        op->planeVType = c.vType;
        op->planeVStrongness = c.vStrong;
        op->planeWType = c.wType;
        op->planeWStrongness = c.wStrong;
        op->planeUStrongness = 2;
        EXPECT_EQ(op->WeakDirectionClearOfSpine(), c.clear);
    }
    // A weak direction against the spine's sense runs along it just the same.
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    op->spineCurve = ProfileOp::Curve(2, {0, 1}, {{5, 0, 0}, {-5, 0, 0}});
    op->planeWType = 0;
    op->planeWStrongness = 1;
    EXPECT_FALSE(op->WeakDirectionClearOfSpine());
}

TEST(ProfileSpine, DeveloperTraceNamesTheWDirectionOfTheFrame) {
    const std::string path = ::testing::TempDir() + "ProfileSpineFrameTrace.txt";
    HevKrRefPtr<KrxNurbsMonoForm> spine = ProfileOp::Curve(4, {0, 30}, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
    struct {
        int vStrong, wStrong;
        bool traced;
    } cases[] = {{0, 1, true}, {1, 0, false}};
    for (const auto& c : cases) {
        HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
        op->testOutput = true;
        op->dumpFile = HevKrMakeRef<HevKrFile>(path.c_str(), false, false, false);
        op->planeUType = 4;
        op->planeUStrongness = 2;
        op->planeVStrongness = c.vStrong;
        op->planeWType = 1;
        op->planeWStrongness = c.wStrong;
        HevKrRefPtr<KrxMovingFrame> frame;
        ASSERT_TRUE(op->CreateMovingFrame(spine.Get(), nullptr, frame));
        ASSERT_TRUE(frame);
        ASSERT_TRUE(op->dumpFile->Close());
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        const std::string expected = std::string("MovingFrame W_Vector\n") + Krx3DVector(0, 1, 0).ToString().GetData();
        EXPECT_EQ(text.str().rfind(expected, 0) == 0, c.traced) << text.str();
        if (!c.traced) {
            EXPECT_TRUE(text.str().empty());
        }
    }
}

TEST(ProfileSpine, SpineOfCoincidentControlPointsIsShortenedToOneSpan) {
    HevKrRefPtr<HevKrProfileTopOperator320> op = ProfileOp::Operator();
    const Krx3DPoint p(4, 5, 6);
    op->spineCurve = ProfileOp::Curve(4, {0, 1, 2, 3, 4}, {p, p, p, p, p, p, p});
    std::vector<double> breaks = {1, 2, 3};
    op->RemoveShortSpineSpans(breaks);
    EXPECT_EQ(op->spineCurve->GetKnotVectorConst().GetNumberOfKnots(), 2);
    EXPECT_LT(ProfileOp::At(*op->spineCurve, op->spineCurve->GetStartParameter()).DistanceTo(p), 1e-12);
    EXPECT_LT(ProfileOp::At(*op->spineCurve, op->spineCurve->GetEndParameter()).DistanceTo(p), 1e-12);
    EXPECT_TRUE(breaks.empty());
    // Nowhere a tangent: the weak direction cannot run along it.
    op->planeWType = 0;
    op->planeWStrongness = 1;
    EXPECT_TRUE(op->WeakDirectionClearOfSpine());
}

}  // namespace
