// Sampling of a piece, the approximation knot vectors, the iso direction on
// a support face, joining and connecting curve ends, against arc lengths
// measured on fine polylines and closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/queries/KrxLengthOp.h"
#include "operators/flange/tests/FlangeCurvesTestSupport.h"

// The file's tests and helpers in a scope of their own: the folder's test
// files are compiled in batches.
namespace FlangeCurvesSamplingTests {

using namespace FlangeCurvesTestSupport;

namespace {

// What one sampling call returns. parameters and lengths run in parallel, one entry per sample.
// marked holds indices into those two lists, and continuity runs parallel to marked, so
// continuity[k] belongs to the sample marked[k], not to sample k.
struct Samples {
    std::vector<double> parameters;
    std::vector<double> lengths;
    std::vector<int> marked;
    std::vector<int> continuity;
};

// Samples a piece over the parameters from start to start + total. The positions are fractions of
// total, not parameters or lengths: with total 12, a position of 0.25 asks for a section at length
// 3. The index is a local that starts at -1 and is dropped after the call.
Samples SampleWhole(ClosedFormFlange& op, const KrxNurbsMonoForm& piece, const std::vector<double>& positions,
                    double total, double start = 0.0, int density = 1) {
    Samples s;
    int index = -1;
    op.ComputeSampleParameters(piece, piece.GetKnotVectorConst(), start, start + total, total, index, positions,
                               density, s.parameters, s.lengths, s.marked, s.continuity);
    return s;
}

TEST(FlangeCurvesSampling, LawPositionsBecomeSectionsAtTheirArcLengths) {
    auto wave = Wave(4, 6, 10.0, 1.0);
    const double total = PolylineLength(*wave, 0.0, 1.0);
    ClosedFormFlange op;
    const Samples s = SampleWhole(op, *wave, {0.0, 0.2, 0.8, 1.0}, total);
    ASSERT_EQ(s.parameters.size(), s.lengths.size());
    // More samples than the four law positions must come back, so the piece contributes samples of
    // its own as well.
    ASSERT_GT(s.parameters.size(), 4u);
    EXPECT_TRUE(std::is_sorted(s.parameters.begin(), s.parameters.end()));
    EXPECT_TRUE(std::is_sorted(s.lengths.begin(), s.lengths.end()));
    // Every length is the arc length from the piece's start to its sample.
    for (std::size_t i = 0; i < s.parameters.size(); i += 3) {
        // The polyline is inscribed in the curve and so measures slightly short, hence the loose
        // 2e-3. The check ties each tested length to its parameter and would catch lists that have
        // drifted out of step.
        EXPECT_NEAR(s.lengths[i], PolylineLength(*wave, 0.0, s.parameters[i]), 2e-3) << i;
    }
    // The inner positions sit exactly on marked sections of continuity 1.
    for (double x : {0.2, 0.8}) {
        const double c = x * total;
        bool found = false;
        for (std::size_t k = 0; k < s.marked.size(); ++k) {
            const auto i = static_cast<std::size_t>(s.marked[k]);
            // The section is looked up by its stored length. That can be as tight as 1e-9 because
            // c comes from the same total the sampler was given; the polyline comparison below
            // then tests independently that the parameter really lies at this length.
            if (std::fabs(s.lengths[i] - c) < 1e-9) {
                found = true;
                EXPECT_EQ(s.continuity[k], 1);
                EXPECT_NEAR(PolylineLength(*wave, 0.0, s.parameters[i]), c, 2e-3);
            }
        }
        EXPECT_TRUE(found) << x;
    }
}

TEST(FlangeCurvesSampling, APositionNearASampleMovesIt) {
    // A straight piece: lengths are parameters times 12.
    auto line = Bezier({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {12, 0, 0}});
    ClosedFormFlange op;
    // The run without law positions is the baseline: it shows where the samples lie before a
    // position disturbs them.
    const Samples plain = SampleWhole(op, *line, {}, 12.0);
    // Sample 2 is the one under test. With at least five samples it has two neighbours on either
    // side, so the ends of the piece play no part in the outcome.
    ASSERT_GE(plain.parameters.size(), 5u);
    const double spacing = plain.lengths[2] - plain.lengths[1];
    struct Case {
        double offset;  // from sample 2, as a fraction of the spacing
        bool moves;
    };
    // A position 5 % of the spacing away from sample 2, on either side, takes that sample's place.
    // At 45 % it is far enough away to become a sample of its own, and sample 2 stays where it
    // was.
    for (const Case c : {Case{0.05, true}, Case{-0.05, true}, Case{0.45, false}}) {
        const double at = plain.lengths[2] + c.offset * spacing;
        // The division by 12 turns the length back into a fraction of the total. The positions 0
        // and 1 frame it, as in a law that covers the whole piece.
        const Samples s = SampleWhole(op, *line, {0.0, at / 12.0, 1.0}, 12.0);
        // True while some sample still has the old length of sample 2. The tolerance is far below
        // the smallest tested shift, 5 % of the spacing, so a moved sample is not mistaken for the
        // original.
        const bool original = std::any_of(s.lengths.begin(), s.lengths.end(),
                                          [&](double l) { return std::fabs(l - plain.lengths[2]) < 1e-9; });
        const bool position =
            std::any_of(s.lengths.begin(), s.lengths.end(), [&](double l) { return std::fabs(l - at) < 1e-9; });
        EXPECT_TRUE(position) << c.offset;
        EXPECT_EQ(original, !c.moves) << c.offset;
    }
}

TEST(FlangeCurvesSampling, InnerKnotsAreMarkedWithTheirContinuity) {
    auto wave = Wave(4, 3, 6.0, 0.5);
    ClosedFormFlange op;
    const Samples s = SampleWhole(op, *wave, {}, PolylineLength(*wave, 0.0, 1.0));
    const KrxKnotVector& knots = wave->GetKnotVectorConst();
    // Order minus multiplicity minus one is the number of continuous derivatives at a knot. A
    // simple knot in a curve of order 4 gives 4 - 1 - 1 = 2. Index 1 is the first knot after the
    // start.
    const int expected = knots.GetOrder() - knots.GetMultiplicity(1) - 1;
    int onKnots = 0;
    for (std::size_t k = 0; k < s.marked.size(); ++k) {
        const double t = s.parameters[static_cast<std::size_t>(s.marked[k])];
        // The three equal spans over [0, 1] put the inner knots at 1/3 and 2/3. No law positions
        // were passed, so a mark anywhere else, the two ends included, is an error.
        const bool onInner = std::fabs(t - 1.0 / 3.0) < 1e-3 || std::fabs(t - 2.0 / 3.0) < 1e-3;
        EXPECT_TRUE(onInner) << t;
        EXPECT_EQ(s.continuity[k], expected);
        ++onKnots;
    }
    EXPECT_EQ(onKnots, 2);
}

TEST(FlangeCurvesSampling, ChordLengthsReplaceArcLengthsAboveFiveHundredSamplesInModeOne) {
    struct Case {
        int spans;
        int mode;
        bool chords;
    };
    // Chord lengths need both conditions. The second case has enough samples but mode 0, the third
    // has mode 1 but too few samples, and both must keep arc lengths.
    for (const Case c : {Case{260, 1, true}, Case{260, 0, false}, Case{100, 1, false}}) {
        auto wave = Wave(4, c.spans, 30.0, 2.0);
        ClosedFormFlange op;
        op.segmentationMode = c.mode;
        const double total = PolylineLength(*wave, 0.0, 1.0, 8000);
        const Samples s = SampleWhole(op, *wave, {0.0, 0.37, 1.0}, total);
        std::vector<double> plain;
        // The knot vector's own sampling with density 1 serves as the reference count. The
        // assertion after it makes sure that 260 spans really exceed 500 samples and 100 spans do
        // not, so each case tests the side of the limit it was written for.
        wave->GetKnotVectorConst().GetSampleParameters(plain, 1, true, 0, 0);
        ASSERT_EQ(c.spans == 260, plain.size() > 500u);
        // Chord sums between consecutive samples.
        double chord = 0.0;
        bool chordsEqual = true;
        for (std::size_t i = 1; i < s.parameters.size(); ++i) {
            chord += PointOf(*wave, s.parameters[i]).DistanceTo(PointOf(*wave, s.parameters[i - 1]));
            // One length that differs from the running chord sum clears the flag for good. On the
            // curved wave the arcs are longer than their chords, so arc lengths cannot pass as
            // chord sums here.
            chordsEqual = chordsEqual && std::fabs(s.lengths[i] - chord) < 1e-9;
        }
        EXPECT_EQ(chordsEqual, c.chords) << c.spans << " " << c.mode;
        if (c.chords) {
            // No law position is inserted.
            EXPECT_EQ(s.parameters.size(), plain.size());
        } else {
            // With arc lengths the position 0.37 adds a section to the plain samples, and the last
            // length must reach the total.
            EXPECT_GT(s.parameters.size(), plain.size());
            EXPECT_NEAR(s.lengths.back(), total, 1e-3);
        }
    }
}

TEST(FlangeCurvesSampling, LengthAtARelativeParameter) {
    auto wave = Wave(4, 4, 8.0, 1.0);
    KrxCurveLength length(wave.Get(), 0, 1e-8);
    ClosedFormFlange op;
    for (double a : {0.0, 0.25, 0.6, 1.0}) {
        double t = -1.0;
        double l = -1.0;
        // The wave's domain is [0, 1], so the relative parameter and the curve parameter coincide.
        // The length is the arc from the start to that parameter, which in general is not the
        // fraction a of the whole length.
        op.LengthAtRelativeParameter(a, length, t, l);
        EXPECT_NEAR(t, a, 1e-12);
        EXPECT_NEAR(l, PolylineLength(*wave, 0.0, a, 8000), 1e-4) << a;
    }
}

TEST(FlangeCurvesSampling, CumulativeChordLengthsOfAStridedList) {
    // Points (i, 0, 0) then every second point raised: stride 4, offset 1.
    std::vector<double> values = {9, 0, 0, 0, 9, 3, 0, 4, 9, 3, 4, 4};
    std::vector<double> lengths;
    // Stride 4 and offset 1 skip the leading 9 of each group and leave the points (0, 0, 0), (3,
    // 0, 4) and (3, 4, 4). The steps between them are 5 and 4, so the sums are 0, 5 and 9. A 9
    // read as a coordinate would change them.
    ComputeCumulativeChordLengths(3, values.data(), lengths, 4, 1);
    ASSERT_EQ(lengths.size(), 3u);
    EXPECT_DOUBLE_EQ(lengths[0], 0.0);
    EXPECT_DOUBLE_EQ(lengths[1], 5.0);
    EXPECT_DOUBLE_EQ(lengths[2], 9.0);
    // The list still holds three values from the call before. A count of zero must empty it rather
    // than leave the old sums standing.
    ComputeCumulativeChordLengths(0, values.data(), lengths, 4, 1);
    EXPECT_TRUE(lengths.empty());
}

TEST(FlangeCurvesKnots, ASingleSpanOfTheApproximationOrder) {
    struct Case {
        int order;
        int spans;
        bool tooComplex;
    };
    for (const Case c : {Case{4, 1, false}, Case{6, 2, false}, Case{4, 20, true}}) {
        auto wave = Wave(4, c.spans, 5.0, 1.0);
        // A domain other than [0, 1] shows that the resulting knots take their range from the
        // curve: both knot vectors below start out on [0, 1].
        wave->SetDomain(2.0, 7.0);
        ClosedFormFlange op;
        op.approximationOrder = c.order;
        KrxKnotVector knots(4, 0.0, 1.0, 0.001);
        KrxKnotVector result(4, 0.0, 1.0, 0.001);
        int tooComplex = 0;
        op.DetermineKnotVector(wave.Get(), knots, result, true, &tooComplex);
        EXPECT_EQ(knots.GetOrder(), c.order);
        // Two knots, the first and the last, mean a single span, however many spans the input has.
        // Repeated end knots count once here.
        EXPECT_EQ(knots.GetNumberOfKnots(), 2);
        EXPECT_DOUBLE_EQ(knots.GetFirstKnot(), 2.0);
        EXPECT_DOUBLE_EQ(knots.GetLastKnot(), 7.0);
        // The flag reports that the curve has too many spans for one span of the chosen order: 20
        // spans at order 4 set it, 2 spans at order 6 do not. The knot vector is still delivered
        // when it is set.
        EXPECT_EQ(tooComplex, c.tooComplex ? 1 : 0) << c.spans;
    }
}

TEST(FlangeCurvesKnots, CoverageOfTheSupportFaceDecidesTheOrder) {
    // The support: the plane z = 0 over [0, 10] x [0, 10], raised to order 5
    // across v.
    auto plane = Plane({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    // Raises the order across v by 3, from 2 to 5. With different orders in u and v the result
    // reveals which direction was chosen.
    plane->ElevateOrderV(3);
    ASSERT_EQ(plane->GetOrderU(), 2);
    ASSERT_EQ(plane->GetOrderV(), 5);
    struct Case {
        Krx3DPoint a;
        Krx3DPoint b;
        int order;
    };
    // A diagonal covers more than 60 % of both directions: the larger order;
    // a line along u at v = 5 covers u only: the u order, at least 3; along
    // v: the v order.
    for (const Case& c : {Case{{0.5, 0.5, 0}, {9.5, 9.5, 0}, 5}, Case{{0.5, 5, 0}, {9.5, 5, 0}, 3},
                          Case{{5, 0.5, 0}, {5, 9.5, 0}, 5}}) {
        // The diagonal runs from 0.5 to 9.5 in both directions, 90 % of each, and gets max(2, 5) =
        // 5. The line along u would get the face's order 2, which the lower limit lifts to 3.
        ClosedFormFlange op;
        op.support = HevKrRefPtr<HevKrTopObject>(FaceBody(plane));
        op.orderDefinitionMode = 1;
        auto curve = Wave(4, 3, 1.0, 0.0);
        // The straight cubic from a to b with three spans.
        for (int i = 0; i < curve->GetNumberOfControlPoints(); ++i) {
            // f runs from 0 at the first control point to 1 at the last. With all control points
            // on the segment from a to b, the curve cannot leave it.
            const double f = double(i) / (curve->GetNumberOfControlPoints() - 1);
            curve->SetControlPoint(0, i, c.a * (1.0 - f) + c.b * f);
        }
        KrxKnotVector knots(4, 0.0, 1.0, 0.001);
        KrxKnotVector result(4, 0.0, 1.0, 0.001);
        op.DetermineKnotVector(curve.Get(), knots, result, false);
        EXPECT_EQ(knots.GetOrder(), c.order) << c.a[0] << " " << c.a[1];
        EXPECT_DOUBLE_EQ(knots.GetFirstKnot(), 0.0);
        EXPECT_DOUBLE_EQ(knots.GetLastKnot(), 1.0);
    }
}

TEST(FlangeCurvesIso, TheParameterDirectionARunFollows) {
    auto plane = Plane({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    HevKrRefPtr<HevKrTopBody> support = FaceBody(plane);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    support->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    struct Case {
        std::vector<Krx3DPoint> points;  // the run's vertices
        // 1 stands for a run along u, 0 for one along v, -1 for no decision and -2 for a run that
        // is monotone in neither direction, such as u going 1, 9, 2 at constant v. On this plane u
        // is x and v is y.
        int direction;
        // True only if the other parameter stays constant along the run. A run can follow a
        // direction without being iso: v going 5, 6, 5 still gives direction 1.
        bool iso;
    };
    const std::vector<Case> cases = {
        {{{1, 5, 0}, {4, 5, 0}, {9, 5, 0}}, 1, true},
        {{{5, 1, 0}, {5, 4, 0}, {5, 9, 0}}, 0, true},
        {{{1, 5, 0}, {4, 6, 0}, {9, 5, 0}}, 1, false},
        {{{5, 1, 0}, {6, 4, 0}, {5, 9, 0}}, 0, false},
        // Both monotone: the end tangents against the partials decide.
        {{{1, 1, 0}, {5, 1, 0}, {9, 5, 0}}, 1, false},
        {{{1, 1, 0}, {5, 5, 0}, {9, 9, 0}}, -1, false},
        {{{1, 5, 0}, {9, 5, 0}, {2, 5, 0}}, -2, false},
    };
    ClosedFormFlange op;
    op.normalProblemTolerance = 0.0872664626;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        HevKrTopFlangeOperator::CurveList run;
        // Neighbouring vertices become straight pieces, so three vertices give a run of two. The
        // index range passed to FindIsoDirection includes both ends, hence size() - 1 below.
        for (std::size_t i = 0; i + 1 < cases[k].points.size(); ++i) {
            run.push_back(Bezier({cases[k].points[i], cases[k].points[i + 1]}));
        }
        // Starts with the opposite of the expected answer, so a call that leaves the flag
        // unwritten fails the check.
        bool iso = !cases[k].iso;
        EXPECT_EQ(op.FindIsoDirection(run, 0, static_cast<int>(run.size()) - 1, faces[0], &iso), cases[k].direction)
            << k;
        EXPECT_EQ(iso, cases[k].iso) << k;
    }
    HevKrTopFlangeOperator::CurveList one = {Bezier({{1, 5, 0}, {9, 5, 0}})};
    // Without a face there are no parameter directions to compare with, and the answer is -1 even
    // for a perfectly straight run. The iso flag may be left out.
    EXPECT_EQ(op.FindIsoDirection(one, 0, 0, nullptr), -1);
}

TEST(FlangeCurvesJoin, EndsCloserThanTheToleranceJoin) {
    struct Case {
        double gap;
        double tolerance;
        int secondOrder;
        bool joins;
    };
    for (const Case c : {Case{0.002, 0.01, 2, true}, Case{0.002, 0.001, 2, false}, Case{0.002, 0.01, 4, true},
                         Case{0.0, 0.001, 3, true}}) {
        auto first = Bezier({{0, 0, 0}, {5, 0, 0}});
        std::vector<Krx3DPoint> points;
        for (int i = 0; i < c.secondOrder; ++i) {
            const double f = double(i) / (c.secondOrder - 1);
            // The second curve starts at (5, gap), straight above the end of the first at (5, 0),
            // so the distance between the ends is exactly the gap that is compared with the
            // tolerance.
            points.push_back({5.0 + 5.0 * f, c.gap + 3.0 * f * f, 0.0});
        }
        auto second = Bezier(points);
        const double expectedLength = 5.0 + PolylineLength(*second, 0.0, 1.0);
        // The joined curve is returned through this handle, which starts out on the first curve.
        // After a refused join it must still refer to that same object, with its order unchanged.
        HevKrRefPtr<KrxNurbsMonoForm> joined = first;
        ClosedFormFlange op;
        double length = 0.0;
        EXPECT_EQ(op.JoinCurves(joined, second.Get(), 0.0, length, c.tolerance), c.joins) << c.gap << c.tolerance;
        if (c.joins) {
            // Closing the gap may change the length by about the gap itself, so the bound grows
            // with it.
            EXPECT_NEAR(length, expectedLength, c.gap + 1e-3);
            // Both parts must share one order, so the lower one is raised: the line of order 2
            // joined to a curve of order 4 gives order 4. The outer ends must not move in the
            // process.
            EXPECT_EQ(joined->GetOrder(), std::max(2, c.secondOrder));
            EXPECT_NEAR(PointOf(*joined, joined->GetEndParameter()).DistanceTo(points.back()), 0.0, 1e-9);
            EXPECT_NEAR(PointOf(*joined, joined->GetStartParameter()).DistanceTo({0, 0, 0}), 0.0, 1e-9);
        } else {
            EXPECT_DOUBLE_EQ(length, -1.0);
            EXPECT_EQ(joined.Get(), first.Get());
            EXPECT_EQ(joined->GetOrder(), 2);
        }
    }
    ClosedFormFlange op;
    double length = 0.0;
    HevKrRefPtr<KrxNurbsMonoForm> none;
    // Missing curves are refused like a gap that is too wide: the result is false and the length
    // -1, even with a generous tolerance.
    EXPECT_FALSE(op.JoinCurves(none, nullptr, 0.0, length, 1.0));
    EXPECT_DOUBLE_EQ(length, -1.0);
}

TEST(FlangeCurvesConnect, CurveEndsMeetAtTheirMiddle) {
    struct Case {
        int mode;
        int state;
    };
    for (const Case c : {Case{1, 0}, Case{2, 0}, Case{1, 3}, Case{0, 0}}) {
        auto a = Bezier({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {10, 0, 0}});
        auto b = Bezier({{10, 0.2, 0}, {13, 0.2, 0}, {16, 0.2, 0}, {20, 0.2, 0}});
        // ConnectCurveEnds changes the curves in place, so copies taken beforehand are needed to
        // show that mode 0 leaves them alone.
        const KrxNurbsMonoForm a0(*a);
        const KrxNurbsMonoForm b0(*b);
        const Krx3DPoint pa(10, 0, 0);
        const Krx3DPoint pb(10, 0.2, 0);
        ClosedFormFlange op;
        // With no neighbour curves and no target distance there is nothing to favour one end over
        // the other. Modes 1 and 2 then both meet halfway: (10, 0) and (10, 0.2) give (10, 0.1).
        op.ConnectCurveEnds(c.mode, c.state, *a, pa, *b, pb, nullptr, nullptr, 0.0, nullptr, nullptr);
        const Krx3DPoint aEnd = PointOf(*a, 1.0);
        const Krx3DPoint bStart = PointOf(*b, 0.0);
        if (c.mode <= 0) {
            EXPECT_TRUE(*a == a0);
            EXPECT_TRUE(*b == b0);
        } else if (c.state == 3) {
            // State 3 keeps both ends where they were, although mode 1 would otherwise bring them
            // together.
            EXPECT_NEAR(aEnd.DistanceTo(pa), 0.0, 1e-12);
            EXPECT_NEAR(bStart.DistanceTo(pb), 0.0, 1e-12);
        } else {
            const Krx3DPoint middle(10, 0.1, 0);
            EXPECT_NEAR(aEnd.DistanceTo(middle), 0.0, 1e-12) << c.mode;
            EXPECT_NEAR(bStart.DistanceTo(middle), 0.0, 1e-12) << c.mode;
            // The far ends stay.
            EXPECT_NEAR(PointOf(*a, 0.0).DistanceTo({0, 0, 0}), 0.0, 1e-12);
            EXPECT_NEAR(PointOf(*b, 1.0).DistanceTo({20, 0.2, 0}), 0.0, 1e-12);
        }
    }
}

TEST(FlangeCurvesConnect, WithNeighboursTheEndKeepingTheTargetDistanceWins) {
    // The neighbour rows lie 5 below the curves (y = -5): the end of the
    // first curve is 5 from its neighbour's end, the start of the second is
    // not, so both meet at the first curve's end; the moves follow the
    // neighbours' rows.
    struct Case {
        double target;
        Krx3DPoint common;
    };
    // Both neighbours meet at (10, -5). The first curve's end is 5.0 from there and the second's
    // start 5.2, so a target of 5.2 picks the second. A target of 0 favours neither, and the ends
    // meet at the middle, y = 0.1.
    for (const Case& c : {Case{5.0, {10, 0, 0}}, Case{5.2, {10, 0.2, 0}}, Case{0.0, {10, 0.1, 0}}}) {
        auto a = Bezier({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {10, 0, 0}});
        auto b = Bezier({{10, 0.2, 0}, {13, 0.2, 0}, {16, 0.2, 0}, {20, 0.2, 0}});
        auto ra = Bezier({{0, -5, 0}, {3, -5, 0}, {6, -5, 0}, {10, -5, 0}});
        auto rb = Bezier({{10, -5, 0}, {13, -5, 0}, {16, -5, 0}, {20, -5, 0}});
        ClosedFormFlange op;
        op.ConnectCurveEnds(3, 0, *a, {10, 0, 0}, *b, {10, 0.2, 0}, ra.Get(), rb.Get(), c.target, nullptr, nullptr);
        EXPECT_NEAR(PointOf(*a, 1.0).DistanceTo(c.common), 0.0, 1e-12) << c.target;
        EXPECT_NEAR(PointOf(*b, 0.0).DistanceTo(c.common), 0.0, 1e-12) << c.target;
        // Every control point stays in the plane z = 0 and the far ends stay.
        for (int i = 0; i < 4; ++i) {
            Krx3DPoint p;
            a->GetControlPoint(0, i, p);
            EXPECT_NEAR(p[2], 0.0, 1e-12);
            b->GetControlPoint(0, i, p);
            EXPECT_NEAR(p[2], 0.0, 1e-12);
        }
        EXPECT_NEAR(PointOf(*a, 0.0).DistanceTo({0, 0, 0}), 0.0, 1e-12);
        EXPECT_NEAR(PointOf(*b, 1.0).DistanceTo({20, 0.2, 0}), 0.0, 1e-12);
    }
}

TEST(FlangeCurvesConnect, WireRangesMeetAtTheirMiddle) {
    auto w1 = HevKrMakeRef<KrxWire>(
        std::vector<HevKrRefPtr<KrxCurve>>{HevKrRefPtr<KrxCurve>(Bezier({{0, 0, 0}, {2, 0, 0}, {5, 0, 0}}).Get()),
                                           HevKrRefPtr<KrxCurve>(Bezier({{5, 0, 0}, {7, 0, 0}, {10, 0, 0}}).Get())});
    auto w2 = HevKrMakeRef<KrxWire>(
        std::vector<HevKrRefPtr<KrxCurve>>{HevKrRefPtr<KrxCurve>(Bezier({{10, 1, 0}, {13, 1, 0}, {20, 1, 0}}).Get())});
    // First and last curve of the range in each wire, both included: the two curves of w1 and the
    // single curve of w2. The ends that meet are the end of curve e1 and the start of curve b2.
    int b1 = 0;
    int e1 = 1;
    int b2 = 0;
    int e2 = 0;
    ClosedFormFlange op;
    op.ConnectWireEnds(1, 0, b1, e1, *w1, {10, 0, 0}, b2, e2, *w2, {10, 1, 0});
    const Krx3DPoint middle(10, 0.5, 0);
    EXPECT_NEAR(w1->GetEndPointAndTangent(nullptr).DistanceTo(middle), 0.0, 1e-12);
    EXPECT_NEAR(w2->GetStartPointAndTangent(nullptr).DistanceTo(middle), 0.0, 1e-12);
    EXPECT_NEAR(w1->GetStartPointAndTangent(nullptr).DistanceTo({0, 0, 0}), 0.0, 1e-12);
    EXPECT_NEAR(w2->GetEndPointAndTangent(nullptr).DistanceTo({20, 1, 0}), 0.0, 1e-12);
    // The joint inside the first range stays closed.
    Krx3DPoint end0;
    Krx3DPoint start1;
    // The first argument is the parameter, the second the index of the curve: the end of curve 0
    // against the start of curve 1. If the move of the wire's end reaches back to this joint, both
    // sides have to move alike, or the wire would come apart there.
    w1->EvaluateCurveAt(1.0, 0, end0);
    w1->EvaluateCurveAt(0.0, 1, start1);
    EXPECT_NEAR(end0.DistanceTo(start1), 0.0, 1e-12);
}

}  // namespace

}  // namespace FlangeCurvesSamplingTests
