// The second half of the flange run on explicit data: the fitting of a
// segment's rows, the flange angle deviation, the faces a surface is split
// into, the end extension, the other side's points and the pair measure.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/flange/HevKrTopFlangeFitInternal.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "operators/flange/HevKrTopFlangeSegment.h"

namespace {

constexpr double kFitTestPi = 3.14159265358979323846;

HevKrRefPtr<HevKrTopFlangeOperator> FitTestOperator() {
    HevKrRefPtr<HevKrTopFlangeOperator> op;
    CreateTopFlangeOperator(op, HevKrMakeRef<HevKrConfig>(1, 1));
    return op;
}

// A segment over the base curve c(t) on [0, L] with the flange point
// c(t) + h(t) * n at each of `rows` parameters; section direction n.
struct FitTestRows {
    double length = 40.0;
    int rows = 41;
    // Base curve: (t, 0, bend * sin(pi t / L)); free edge offset along z...
    double bend = 0.0;
    Krx3DVector offset{0.0, 0.0, 10.0};
};

Krx3DPoint FitTestBase(const FitTestRows& r, double t) {
    return Krx3DPoint(t, r.bend * std::sin(kFitTestPi * t / r.length), 0.0);
}

HevKrRefPtr<HevKrTopFlangeSegment> FitTestSegment(const FitTestRows& r) {
    std::vector<double> line{0, 0, 0, r.length, 0, 0};
    auto curve = HevKrMakeRef<KrxNurbsMonoForm>(line, KrxKnotVector(2, 0.0, r.length, 0.001), 3, 1, false);
    auto segment = HevKrMakeRef<HevKrTopFlangeSegment>(curve, 1);
    std::vector<double> parameters, lengths;
    for (int i = 0; i < r.rows; ++i) {
        const double t = r.length * i / (r.rows - 1);
        const Krx3DPoint b = FitTestBase(r, t);
        const Krx3DPoint f = b + r.offset;
        segment->AddRow(b[0], b[1], b[2], f[0], f[1], f[2]);
        segment->AddSection(b, Krx3DVector(0.0, 1.0, 0.0));
        parameters.push_back(t);
        lengths.push_back(t);
    }
    segment->UpdateRowCount();
    segment->SetKnotVector(HevKrMakeRef<KrxKnotVector>(4, 0.0, r.length, 0.001));
    segment->SetParameterLists(parameters, lengths, {}, {});
    return segment;
}

TEST(FlangeFitSegment, RuledSurfaceThroughTheRows) {
    struct Case {
        const char* name;
        double bend;
    };
    const Case cases[] = {{"straight", 0.0}, {"bent", 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitTestRows r;
        r.bend = c.bend;
        auto segment = FitTestSegment(r);
        auto op = FitTestOperator();
        op->approximationTolerance = 0.01;
        HevKrFlangeSegmentFit fit;
        ASSERT_TRUE(HevKrFlangeFitSegment(*op, *segment, {}, fit));
        ASSERT_TRUE(fit.surface);
        EXPECT_EQ(fit.surface->GetOrderV(), 2);
        EXPECT_LE(fit.attempts, 2);
        // Every base point on the base row, every flange point on the free
        // row, and points between the rows on the surface too (brute force
        // against the closed form of the strip).
        double worst = 0.0;
        for (int k = 0; k <= 200; ++k) {
            const double t = r.length * k / 200.0;
            const Krx3DPoint b = FitTestBase(r, t);
            double uvFoot[2] = {t, 0.0};
            worst = std::max(worst, fit.surface->ClosestPoint(b, uvFoot, true));
            double uvFoot1[2] = {t, 1.0};
            worst = std::max(worst, fit.surface->ClosestPoint(b + r.offset, uvFoot1, true));
            double uvFoot2[2] = {t, 0.5};
            worst = std::max(worst, fit.surface->ClosestPoint(b + r.offset * 0.5, uvFoot2, true));
        }
        EXPECT_LT(worst, 0.01);
        EXPECT_LE(fit.supportPointDeviation, 0.01 + 1e-9);
        EXPECT_GE(fit.supportPointDeviation, 0.0);
    }
}

TEST(FlangeFitSegment, NoKnotVectorGivesNoSurface) {
    auto segment = HevKrMakeRef<HevKrTopFlangeSegment>(1);
    segment->AddRow(0, 0, 0, 0, 0, 1);
    segment->AddRow(1, 0, 0, 1, 0, 1);
    auto op = FitTestOperator();
    HevKrFlangeSegmentFit fit;
    EXPECT_FALSE(HevKrFlangeFitSegment(*op, *segment, {}, fit));
    EXPECT_FALSE(fit.surface);
}

// The flange angle deviation: measured only with one wanted angle per row.
TEST(FlangeFitAngleDeviation, MeasuredOnlyWithAWantedAnglePerRow) {
    FitTestRows r;
    auto segment = FitTestSegment(r);
    auto op = FitTestOperator();
    HevKrFlangeSegmentFit fit;
    ASSERT_TRUE(HevKrFlangeFitSegment(*op, *segment, {}, fit));
    // No wanted angles: not measured.
    EXPECT_EQ(HevKrFlangeAngleDeviation(*segment, fit.surface.Get()), -1.0);
    // One too few: not measured either.
    segment->GetSpareList().assign(static_cast<std::size_t>(r.rows - 1), 0.0);
    EXPECT_EQ(HevKrFlangeAngleDeviation(*segment, fit.surface.Get()), -1.0);
    // The strip lies in y = 0 and the section direction is +y: the normal is
    // along the section direction (angle 0 or pi, by orientation).
    const double uv[2] = {10.0, 0.0};
    Krx3DVector normal;
    fit.surface->EvaluateNormal(uv, normal);
    const double actual = normal.AngleTo(Krx3DVector(0.0, 1.0, 0.0));
    EXPECT_NEAR(std::min(actual, kFitTestPi - actual), 0.0, 1e-6);
    segment->GetSpareList().assign(static_cast<std::size_t>(r.rows), actual);
    EXPECT_NEAR(HevKrFlangeAngleDeviation(*segment, fit.surface.Get()), 0.0, 1e-6);
    segment->GetSpareList().assign(static_cast<std::size_t>(r.rows), actual + 0.1);
    EXPECT_NEAR(HevKrFlangeAngleDeviation(*segment, fit.surface.Get()), 0.1, 1e-6);
    EXPECT_EQ(HevKrFlangeAngleDeviation(*segment, nullptr), -1.0);
}

// A cubic-by-linear strip over [0, 3] with knots 1 (multiplicity 3: C0) and
// 2 (simple).
HevKrRefPtr<KrxNurbsDiPar> FitTestKinkedStrip() {
    const double knots[] = {0.0, 1.0, 2.0, 3.0};
    const int mults[] = {4, 3, 1, 4};
    const KrxKnotVector ku(4, 4, knots, mults);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(ku, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
    const int nu = s->GetNumberOfControlPointsU();
    for (int i = 0; i < nu; ++i) {
        const double x = 3.0 * i / (nu - 1);
        const double z = (i == 3) ? 2.0 : 0.3 * std::sin(x);
        s->SetControlPoint(i, 0, Krx3DPoint(x, 0.0, z));
        s->SetControlPoint(i, 1, Krx3DPoint(x, 5.0, z + 1.0));
    }
    return s;
}

TEST(FlangeFitFaces, SplitAtC0KnotsOrEveryKnot) {
    auto strip = FitTestKinkedStrip();
    struct Case {
        bool bezier;
        std::size_t pieces;
    };
    const Case cases[] = {{false, 2}, {true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bezier);
        const auto pieces = HevKrFlangeSplitForFaces(*strip, c.bezier);
        ASSERT_EQ(pieces.size(), c.pieces);
        // The pieces follow each other along U and reproduce the surface.
        double expectedStart = strip->GetStartU();
        for (const auto& piece : pieces) {
            EXPECT_NEAR(piece->GetStartU(), expectedStart, 1e-12);
            expectedStart = piece->GetEndU();
            for (int k = 0; k <= 10; ++k) {
                const double u = piece->GetStartU() + (piece->GetEndU() - piece->GetStartU()) * k / 10.0;
                for (double v : {0.0, 0.4, 1.0}) {
                    const double uv[2] = {u, v};
                    Krx3DPoint a, b;
                    piece->EvaluatePointTo(uv, a);
                    strip->EvaluatePointTo(uv, b);
                    EXPECT_LT(a.DistanceTo(b), 1e-9);
                }
            }
        }
        EXPECT_NEAR(expectedStart, strip->GetEndU(), 1e-12);
    }
}

// A planar ruled strip from (0,0,0)-(L,0,0) up to z = 10.
HevKrRefPtr<KrxNurbsDiPar> FitTestPlanarStrip(double x0, double x1) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, x1 - x0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                         false);
    for (int i = 0; i < 4; ++i) {
        const double x = x0 + (x1 - x0) * i / 3.0;
        s->SetControlPoint(i, 0, Krx3DPoint(x, 0.0, 0.0));
        s->SetControlPoint(i, 1, Krx3DPoint(x, 0.0, 10.0));
    }
    return s;
}

TEST(FlangeFitExtension, PercentOfTheTotalLength) {
    struct Case {
        const char* name;
        bool start, end;
        double startPercent, endPercent;
        double newStartX, newEndX;
    };
    // Two strips of lengths 20 and 30: total 50.
    const Case cases[] = {
        {"start", true, false, 10.0, 0.0, -5.0, 50.0},
        {"end", false, true, 0.0, 20.0, 0.0, 60.0},
        {"both", true, true, 10.0, 20.0, -5.0, 60.0},
        {"none", false, false, 10.0, 20.0, 0.0, 50.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces{FitTestPlanarStrip(0.0, 20.0), FitTestPlanarStrip(20.0, 50.0)};
        HevKrFlangeExtendEnds(surfaces, c.start, c.startPercent, c.end, c.endPercent);
        Krx3DPoint first, last;
        const double uv0[2] = {surfaces.front()->GetStartU(), 0.0};
        const double uv1[2] = {surfaces.back()->GetEndU(), 1.0};
        surfaces.front()->EvaluatePointTo(uv0, first);
        surfaces.back()->EvaluatePointTo(uv1, last);
        EXPECT_NEAR(first[0], c.newStartX, 1e-6);
        EXPECT_NEAR(first[1], 0.0, 1e-9);
        EXPECT_NEAR(first[2], 0.0, 1e-6);
        EXPECT_NEAR(last[0], c.newEndX, 1e-6);
        EXPECT_NEAR(last[2], 10.0, 1e-6);
    }
}

TEST(FlangeFitExtension, SingleSurfaceGetsBoth) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces{FitTestPlanarStrip(0.0, 40.0)};
    HevKrFlangeExtendEnds(surfaces, true, 10.0, true, 5.0);
    const double uv0[2] = {surfaces.front()->GetStartU(), 0.0};
    const double uv1[2] = {surfaces.front()->GetEndU(), 0.0};
    Krx3DPoint a, b;
    surfaces.front()->EvaluatePointTo(uv0, a);
    surfaces.front()->EvaluatePointTo(uv1, b);
    EXPECT_NEAR(a[0], -4.0, 1e-6);
    EXPECT_NEAR(b[0], 42.0, 1e-6);
}

TEST(FlangeFitOtherSide, FactorOrLength) {
    const Krx3DPoint p0(1, 2, 3), p1(1, 2, 7);
    struct Case {
        int mode;
        double factor;
        Krx3DPoint expected;
    };
    const Case cases[] = {
        {0, 1.0, Krx3DPoint(1, 2, -1)},
        {0, 0.5, Krx3DPoint(1, 2, 1)},
        {1, 2.0, Krx3DPoint(1, 2, 1)},
        {1, 10.0, Krx3DPoint(1, 2, -7)},
    };
    for (const Case& c : cases) {
        const Krx3DPoint q = HevKrFlangeOtherSidePoint(p0, p1, c.mode, c.factor);
        EXPECT_LT(q.DistanceTo(c.expected), 1e-12) << c.mode << " " << c.factor;
    }
    // Length mode on a column shorter than 0.001: the plain difference.
    const Krx3DPoint q = HevKrFlangeOtherSidePoint(p0, Krx3DPoint(1, 2, 3.0005), 1, 2.0);
    EXPECT_LT(q.DistanceTo(Krx3DPoint(1, 2, 2.999)), 1e-12);
}

TEST(FlangeFitPairMeasure, GapAndKinkAngleAlongTheCommonEdge) {
    // The second strip turned about the line x = 20, y = 0 by angle a and
    // shifted by 0.2 along that line: a gap of 0.2 at every station.
    for (double a : {0.0, 0.05, 0.3}) {
        SCOPED_TRACE(a);
        auto first = FitTestPlanarStrip(0.0, 20.0);
        auto second = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(2, 0.0, 1.0, 0.001),
                                                  KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
        // Rotating the strip about the z axis through x = 20 turns its
        // normal (along y) by a.
        const double c = std::cos(a), s = std::sin(a);
        second->SetControlPoint(0, 0, Krx3DPoint(20, 0, 0.2));
        second->SetControlPoint(1, 0, Krx3DPoint(20 + 10 * c, 10 * s, 0.2));
        second->SetControlPoint(0, 1, Krx3DPoint(20, 0, 10.2));
        second->SetControlPoint(1, 1, Krx3DPoint(20 + 10 * c, 10 * s, 10.2));
        double position = -1, angle = -1, curvature = -1, end1 = -1, end2 = -1;
        first->MeasurePairDeviations(*second, position, angle, curvature, end1, end2);
        EXPECT_NEAR(position, 0.2, 1e-9);
        EXPECT_NEAR(angle, a, 1e-6);
        EXPECT_NEAR(end1, a, 1e-6);
        EXPECT_NEAR(end2, a, 1e-6);
        EXPECT_NEAR(curvature, 0.0, 1e-9);
    }
}

}  // namespace

namespace {

TEST(FlangeFitRules, WhenAFirstResultIsMeasured) {
    struct Case {
        int rows, segmentationMode;
        bool second, polygons, measured;
    };
    const Case cases[] = {
        {499, 1, false, false, false},  // fitted again, smoothed
        {500, 1, false, false, true},   // measured, kept when within tolerance
        {500, 0, false, false, false},  // the long-segment rule needs mode 1
        {10, 0, false, true, true},     // a passed polygon check
        {10, 0, true, false, true},     // the second attempt is always measured
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HevKrFlangeFitMeasuresResult(c.rows, c.segmentationMode, c.second, c.polygons), c.measured)
            << c.rows << " " << c.segmentationMode << " " << c.second << " " << c.polygons;
    }
}

TEST(FlangeFitRules, ATransitionStaysWhenItHelpsEnough) {
    const double tol = 0.01;
    struct Case {
        double before, after;
        bool kept;
    };
    const Case cases[] = {
        {0.10, 0.005, true},   // within tolerance
        {0.10, 0.08, true},    // improved to 0.8 of the old value: kept though above tolerance
        {0.10, 0.081, false},  // not enough: undone
        {0.10, 0.2, false},    // worse
        {0.10, -1.0, false},   // not measured
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HevKrFlangeKeepsTransition(c.before, c.after, tol), c.kept) << c.before << " " << c.after;
    }
}

TEST(FlangeFitCorners, EndsThatMeetAreLeftUntouched) {
    auto op = FitTestOperator();
    const std::vector<double> a{0, 0, 0, 5, 1, 0, 10, 0, 0};
    const std::vector<double> b{10, 0, 5e-7, 15, -1, 0, 20, 0, 0};
    auto first = HevKrMakeRef<KrxNurbsMonoForm>(a, KrxKnotVector(3, 0.0, 1.0, 0.001), 3, 1, false);
    auto second = HevKrMakeRef<KrxNurbsMonoForm>(b, KrxKnotVector(3, 0.0, 1.0, 0.001), 3, 1, false);
    KrxNurbsMonoForm* firstObject = first.Get();
    KrxNurbsMonoForm* secondObject = second.Get();
    int closed = 2;
    double lengthDifference = 0.5;
    op->ConnectSegmentEnds(closed, lengthDifference, first, second, true, nullptr, nullptr, nullptr, 1.0, nullptr,
                           nullptr);
    EXPECT_EQ(first.Get(), firstObject);
    EXPECT_EQ(second.Get(), secondObject);
    for (int i = 0; i < 3; ++i) {
        Krx3DPoint p, q;
        first->GetControlPoint(0, i, p);
        second->GetControlPoint(0, i, q);
        EXPECT_EQ(p[0], a[3 * i]);
        EXPECT_EQ(p[1], a[3 * i + 1]);
        EXPECT_EQ(q[2], b[3 * i + 2]);
    }
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(lengthDifference, 0.5);
}

}  // namespace

namespace {

// Two strips along x meeting at x = 20, the second turned about the z axis
// through the common ruling by `kink`.
HevKrTopFlangeFitData FitTestKinkedPair(double kink) {
    HevKrTopFlangeFitData data;
    data.surfaces.push_back(FitTestPlanarStrip(0.0, 20.0));
    auto second = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 20.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001),
                                              3, false);
    for (int i = 0; i < 4; ++i) {
        const double r = 20.0 * i / 3.0;
        const Krx3DPoint base(20.0 + r * std::cos(kink), r * std::sin(kink), 0.0);
        second->SetControlPoint(i, 0, base);
        second->SetControlPoint(i, 1, base + Krx3DVector(0.0, 0.0, 10.0));
    }
    data.surfaces.push_back(second);
    data.jointAngles = {kink};
    return data;
}

TEST(FlangeFitTransitions, AdaptedJointsNeverGetWorse) {
    for (double degrees : {0.2, 3.0, 10.0}) {
        SCOPED_TRACE(degrees);
        const double kink = degrees * kFitTestPi / 180.0;
        for (int adapt : {0, 1}) {
            SCOPED_TRACE(adapt);
            HevKrTopFlangeFitData data = FitTestKinkedPair(kink);
            auto op = FitTestOperator();
            op->adaptConnection = adapt;
            op->continuity = 0;
            // A joint angle below the tolerance lets the adaptation run.
            data.jointAngles = {0.0};
            op->normalTolerance = 0.5 * kFitTestPi / 180.0;
            HevKrFlangeShape(*op, data);
            ASSERT_EQ(data.surfaces.size(), 2u);
            // Measured independently: the normals on both sides of the
            // common ruling at its middle.
            const double uvA[2] = {data.surfaces[0]->GetEndU(), 0.5};
            const double uvB[2] = {data.surfaces[1]->GetStartU(), 0.5};
            Krx3DPoint pa, pb;
            Krx3DVector na, nb;
            data.surfaces[0]->EvaluatePointNormalTo(uvA, pa, na);
            data.surfaces[1]->EvaluatePointNormalTo(uvB, pb, nb);
            const double after = na.AngleTo(nb);
            EXPECT_LE(after, kink + 1e-9);
            EXPECT_LE(op->normalDeviation, kink + 1e-9);
            EXPECT_GE(op->normalDeviation, after - 1e-6);
            EXPECT_LT(pa.DistanceTo(pb), 1e-9);
            if (adapt == 0) {
                EXPECT_NEAR(after, kink, 1e-9);
            }
        }
    }
}

}  // namespace

namespace {

// Two ruled strips sharing the column at x = 20 whose base rows and free
// rows both run on smoothly across it (the base along x, the free edge
// along b = unit(1, 0.2, 0)), but whose free rows leave the column three
// times faster on the second strip than on the first: the rulings between
// the rows then turn at different rates and the normals break across the
// column inside the strip, up to a few degrees, though neither edge kinks.
HevKrTopFlangeFitData FitTestTwistedPair(double freeKink) {
    const Krx3DVector a(1.0, 0.0, 0.0);
    const Krx3DVector b = Krx3DVector(1.0, 0.2, 0.0).GetNormalized();
    const double turned = std::atan2(0.2, 1.0) + freeKink;
    const Krx3DVector c(std::cos(turned), std::sin(turned), 0.0);
    const Krx3DPoint base(20.0, 0.0, 0.0), free(20.0, 0.0, 10.0);
    auto first = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 20.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001),
                                             3, false);
    auto second = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 20.0, 0.001),
                                              KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
    const Krx3DPoint firstBase[4] = {Krx3DPoint(0, 0, 0), Krx3DPoint(7, 0, 0), base - a * 5.0, base};
    const Krx3DPoint firstFree[4] = {free - b * 20.0, free - b * 12.0, free - b * 5.0, free};
    const Krx3DPoint secondBase[4] = {base, base + a * 5.0, Krx3DPoint(33, 0, 0), Krx3DPoint(40, 0, 0)};
    const Krx3DPoint secondFree[4] = {free, free + c * 15.0, free + c * 18.0, free + c * 21.0};
    for (int i = 0; i < 4; ++i) {
        first->SetControlPoint(i, 0, firstBase[i]);
        first->SetControlPoint(i, 1, firstFree[i]);
        second->SetControlPoint(i, 0, secondBase[i]);
        second->SetControlPoint(i, 1, secondFree[i]);
    }
    HevKrTopFlangeFitData data;
    data.surfaces = {first, second};
    data.jointAngles = {0.0};
    return data;
}

// The largest line angle of the two surfaces' normals across their common
// edge (U end of the first, U start of the second), at 41 stations across.
double FitTestLargestNormalBreak(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second) {
    double worst = 0.0;
    for (int k = 0; k <= 40; ++k) {
        const double f = k / 40.0;
        const double uvA[2] = {first.GetEndU(), first.GetStartV() + f * (first.GetEndV() - first.GetStartV())};
        const double uvB[2] = {second.GetStartU(),
                               second.GetStartV() + f * (second.GetEndV() - second.GetStartV())};
        Krx3DPoint pa, pb;
        Krx3DVector na, nb;
        first.EvaluatePointNormalTo(uvA, pa, na);
        second.EvaluatePointNormalTo(uvB, pb, nb);
        double angle = na.AngleTo(nb);
        angle = std::min(angle, kFitTestPi - angle);
        worst = std::max(worst, angle);
    }
    return worst;
}

// Twisted joints whose edges meet without a kink are mended by the ruled
// strip alignment alone. With a kink of the free edge above the normal
// tolerance that alignment is not tried; the raised-order adaptation then
// lowers the break inside the strip to about the kink at the corner (far
// below 0.8 times the old break, so it stays), and without it the break
// stays as it was.
TEST(FlangeFitTransitions, AdaptedConnectionMendsATwistedJoint) {
    const double tolerance = 0.5 * kFitTestPi / 180.0;
    struct Case {
        double freeKinkDegrees;
        bool alignedWithoutAdaptation;
    };
    for (const Case c : {Case{0.0, true}, Case{0.7, false}, Case{1.5, false}}) {
        SCOPED_TRACE(c.freeKinkDegrees);
        const double kink = c.freeKinkDegrees * kFitTestPi / 180.0;
        const HevKrTopFlangeFitData input = FitTestTwistedPair(kink);
        const double before = FitTestLargestNormalBreak(*input.surfaces[0], *input.surfaces[1]);
        ASSERT_GT(before, 4.0 * tolerance);
        for (int adapt : {0, 1}) {
            SCOPED_TRACE(adapt);
            HevKrTopFlangeFitData data = FitTestTwistedPair(kink);
            auto op = FitTestOperator();
            op->adaptConnection = adapt;
            op->continuity = 0;
            op->normalTolerance = tolerance;
            HevKrFlangeShape(*op, data);
            ASSERT_EQ(data.surfaces.size(), 2u);
            const KrxNurbsDiPar& first = *data.surfaces[0];
            const KrxNurbsDiPar& second = *data.surfaces[1];
            const double after = FitTestLargestNormalBreak(first, second);
            // The reported normal deviation is the break that is left (the
            // operator samples 21 stations, this measure 41).
            EXPECT_NEAR(op->normalDeviation, after, 0.01 * after + 1e-6);
            // The strips still meet along the whole edge.
            for (int k = 0; k <= 10; ++k) {
                const double uvA[2] = {first.GetEndU(),
                                       first.GetStartV() + 0.1 * k * (first.GetEndV() - first.GetStartV())};
                const double uvB[2] = {second.GetStartU(),
                                       second.GetStartV() + 0.1 * k * (second.GetEndV() - second.GetStartV())};
                Krx3DPoint pa, pb;
                Krx3DVector na, nb;
                first.EvaluatePointNormalTo(uvA, pa, na);
                second.EvaluatePointNormalTo(uvB, pb, nb);
                EXPECT_LT(pa.DistanceTo(pb), 1e-9);
            }
            if (c.alignedWithoutAdaptation) {
                EXPECT_LT(after, tolerance);
            } else if (adapt == 0) {
                EXPECT_NEAR(after, before, 1e-9);
            } else {
                EXPECT_LE(after, 0.8 * before);
                // What remains is the kink at the free corner, which no
                // inner control point can take away.
                EXPECT_LT(after, kink + 0.1 * tolerance);
                EXPECT_GT(after, kink - 0.1 * tolerance);
            }
        }
    }
}

}  // namespace

namespace {

TEST(FlangeFitCrossings, WhichCrossingIsCutAtEachEndOfTheFirstFreeEdge) {
    using X = HevKrFlangeCrossing;
    const auto always = [](const X&) { return true; };
    const auto never = [](const X&) { return false; };
    struct Case {
        const char* name;
        std::vector<X> crossings;
        bool nearerStart;
        int start;  // the closing corner's crossing, -1 for none
        int end;    // the crossing at the end of the first free edge
    };
    const std::vector<Case> cases = {
        {"none", {}, true, -1, -1},
        {"one near the start", {{0, 0.2, 0.2, 3, 0.8}}, true, 0, 0},
        {"one near the end", {{1, 0.8, 0.8, 0, 0.2}}, false, -1, 0},
        {"two: first and last along the wire", {{1, 0.8, 0.8, 0, 0.2}, {0, 0.2, 0.2, 1, 0.8}}, true, 1, 0},
        // A crossing at a piece junction is found on both pieces: at the
        // start the larger first piece wins the tie (with three or more),
        // at the end the smaller one.
        {"three, tie at the start",
         {{0, 1.0, 1.0, 2, 0.5}, {1, 0.0, 0.0, 2, 0.5}, {3, 0.5, 0.5, 0, 0.5}},
         true, 1, 2},
        {"two, tie at the start is not looked at", {{0, 1.0, 1.0, 2, 0.5}, {1, 0.0, 0.0, 2, 0.5}}, true, 0, 0},
        {"tie at the end", {{0, 0.1, 0.1, 4, 0.9}, {2, 1.0, 1.0, 1, 0.5}, {3, 0.0, 0.0, 1, 0.5}}, true, 0, 1},
        {"tie at the end by the second wire's larger piece",
         {{2, 0.5, 0.5, 2, 0.1}, {2, 0.5004, 0.5004, 1, 0.5}},
         true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HevKrFlangeStartCrossing(c.crossings, c.nearerStart ? std::function<bool(const X&)>(always)
                                                                       : std::function<bool(const X&)>(never)),
                  c.start);
        EXPECT_EQ(HevKrFlangeEndCrossing(c.crossings), c.end);
    }
}

}  // namespace
