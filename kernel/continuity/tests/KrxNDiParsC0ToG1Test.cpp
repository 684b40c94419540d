// Tangent continuity of surface pairs and chains: the object and its
// factory, the position step, the pair and network improvements and the
// chain strategies. Where a rule depends on what the raising and the measures
// answer, those answers are scripted (ChainTestSupport::ScriptedChain) and the
// test checks what the rule does with them: which weights are tried, which
// side adapts, which result is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ChainTestSupport.h"
#include "kernel/continuity/KrxEdgeDeviation.h"
#include "kernel/continuity/KrxNDiParsC0ToG1.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// One degree in radians, so that the tests below can state kinks and lower bounds in degrees while
// the measures work in radians.
constexpr double kNDiParsC0ToG1Deg = 3.14159265358979323846 / 180.0;
// A tenth of a degree in radians, 0.1 * pi / 180. The kinks handed to KinkedChain below are 2 to 4
// degrees, at least twenty times this value, so a pair built with one starts well above the target
// unless a test scripts its angle.
constexpr double kNDiParsC0ToG1Target = 0.0017453292519943296;

// Knot vector along the common edge for n control points. Four points make a single cubic segment,
// more points a uniform cubic. The count matters to the tests because the weight w5 of a raising
// is expected to be 0 for four points and 1000 for five or six.
KrxKnotVector CubicV(int n) {
    if (n == 4) {
        return ChainTestSupport::Bezier(4);
    }
    return ChainTestSupport::UniformCubic(n);
}

// Two sheets held by value. The last U row of first and the first U row of second form the common
// edge, which is the order the pair operations and EdgeAngle expect.
struct Pair {
    KrxNurbsDiPar first;
    KrxNurbsDiPar second;
};

// A chain of bicubic sheets over x in [i, i + 1], each curved across x by
// its curvature (0: flat across its edges), meeting exactly on their common
// rows with the given kinks between their cross slopes. A sheet's control
// heights are those of z0 + a s + c s^2 (s = x - i) at s = 0, 1/3, 2/3, 1, so
// it starts with slope a + c / 3 and ends with a + 5 c / 3.
std::vector<KrxNurbsDiPar> KinkedChain(const std::vector<double>& kinks, const std::vector<double>& curvatures,
                                       int nV = 4) {
    std::vector<KrxNurbsDiPar> chain;
    const KrxKnotVector kv = CubicV(nV);
    // z0 and a carry the start height and linear coefficient from sheet to sheet. The chain starts
    // at height 0 with a = 0.1.
    double z0 = 0.0, a = 0.1;
    for (std::size_t i = 0; i < curvatures.size(); ++i) {
        const double c = curvatures[i];
        const double x0 = static_cast<double>(i);
        chain.push_back(ChainTestSupport::Sheet(x0, x0 + 1.0, ChainTestSupport::Bezier(4), kv, ChainTestSupport::Bent(x0, z0, a, c)));
        if (i + 1 < curvatures.size()) {
            // The slope at the end comes from the last two control heights. With a = 0.1 and c =
            // 0.3 it is 0.1 + 0.5 = 0.6, and the sheet ends at height z0 + 0.4.
            const double endSlope = a + 5.0 * c / 3.0;
            // A joint without an entry in kinks is smooth, so a single sheet can be built with an
            // empty list.
            const double kink = i < kinks.size() ? kinks[i] : 0.0;
            z0 += a + c;
            // The kink is added as an angle, not as a slope, and c / 3 of the next sheet is taken
            // off because its control polygon adds that much at its start. After an end slope of
            // 0.6 with kink 0 and c = 0.3, a becomes 0.5 and the next sheet starts with 0.5 + 0.1
            // = 0.6 again.
            a = std::tan(std::atan(endSlope) + kink) - curvatures[i + 1] / 3.0;
        }
    }
    // z0 is accumulated in floating point, so neighbouring edge rows could differ in their last
    // bits. Copying the last row of each sheet into the first row of the next makes them
    // identical, and a position step on such a pair then has nothing to move.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const int last = chain[i].GetNumberOfControlPointsU() - 1;
        for (int j = 0; j < nV; ++j) {
            Krx3DPoint p;
            chain[i].GetControlPoint(last, j, p);
            chain[i + 1].SetControlPoint(0, j, p);
        }
    }
    return chain;
}

// Two equally curved sheets with one kink. Both are curved across the edge by default, because a
// flat surface is treated differently by the network improvement and by the groups run.
Pair KinkedPair(double kink, int nV = 4, double curvature = 0.3) {
    std::vector<KrxNurbsDiPar> two = KinkedChain({kink}, {curvature, curvature}, nV);
    return Pair{two[0], two[1]};
}

// Measures the real angle between the last U row of a and the first U row of b with the free
// function. It does not go through the chain object, so scripted angles do not affect it and it
// serves as the reference for what a run left behind. The gap is handed out when asked for.
double EdgeAngle(KrxNurbsDiPar& a, KrxNurbsDiPar& b, double* gap = nullptr) {
    double g = 0, angle = 0, difference = 0;
    EXPECT_TRUE(MeasureEdgeDeviation(a, b, g, angle, difference, nullptr, nullptr, nullptr, nullptr, nullptr, false,
                                     false));
    if (gap != nullptr) {
        *gap = g;
    }
    return angle;
}

Krx3DPoint ControlPoint(const KrxNurbsDiPar& s, int i, int j) {
    Krx3DPoint p;
    s.GetControlPoint(i, j, p);
    return p;
}

// Moves control point (1, 1) of the surface it is given up by 0.001.
void Nudge(KrxNurbsDiPar& s, const ChainTestSupport::ScriptedChain::Raising&) {
    // The shift adds up over calls, so the height of this point shows how many raisings are in the
    // net that was kept: two kept runs give 0.002, a restored net gives 0.
    Krx3DPoint p = ControlPoint(s, 1, 1);
    p.SetZ(p.GetZ() + 0.001);
    s.SetControlPoint(1, 1, p);
}

// ---------------------------------------------------------------- object

TEST(ChainObject, FactoryAlwaysBuildsTheNewestRevisionAndHoldsTheConfiguration) {
    // The factory fills a slot owned by the caller and returns a reference to that same slot,
    // which the address comparison checks.
    HevKrRefPtr<KrxNDiParsC0ToG1> slot;
    HevKrRefPtr<KrxNDiParsC0ToG1>& same = CreateNDiParsC0ToG1(slot, HevKrRefPtr<HevKrConfig>(), 0.01, 0.002, 4);
    EXPECT_EQ(&same, &slot);
    ASSERT_TRUE(slot);
    EXPECT_TRUE(HevKrIsA<KrxNDiParsC0ToG1210>(slot.Get()));
    EXPECT_TRUE(HevKrIsA<KrxNDiParsC0ToG1>(slot.Get()));
    // The descriptor stores its name with a length, so the string is built from both instead of
    // relying on a terminator.
    const HevKrTypeDescriptor* type = slot->GetTypeDescriptor();
    EXPECT_EQ(std::string(type->name, type->length), "KrxNDiParsC0ToG1210");
    EXPECT_FALSE(slot->GetConfig());
    EXPECT_DOUBLE_EQ(slot->GetTargetTolerance(), 0.01);
    EXPECT_DOUBLE_EQ(slot->GetSkipTolerance(), 0.002);
    EXPECT_EQ(slot->GetMinRowCount(), 4);
    // A fresh object has made no runs, is not in strong mode and does not show problems. SetMode
    // and SetOption change the last two later.
    EXPECT_EQ(slot->GetRunCount(), 0);
    EXPECT_FALSE(slot->IsStrongMode());
    EXPECT_FALSE(slot->GetShowProblems());

    // A second creation into the same slot releases the first object and
    // attaches the configuration with a reference of its own.
    HevKrRefPtr<KrxNDiParsC0ToG1> earlier = slot;
    // The slot and this copy each hold one reference, hence 2. The copy keeps the first object
    // alive, so its count can still be read after the slot has moved on.
    EXPECT_EQ(earlier->GetRefCount(), 2);
    HevKrRefPtr<HevKrConfig> config = HevKrRefPtr<HevKrConfig>::Adopt(new HevKrConfig(2, 3));
    // The count is remembered and compared relatively, so the test needs no assumption about how
    // many references a new configuration starts with.
    const int held = config->GetRefCount();
    CreateNDiParsC0ToG1(slot, config, kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    EXPECT_NE(slot.Get(), earlier.Get());
    // Down to the local copy: the slot gave up its reference when the second object was put in.
    EXPECT_EQ(earlier->GetRefCount(), 1);
    EXPECT_TRUE(HevKrIsA<KrxNDiParsC0ToG1210>(slot.Get()));
    EXPECT_EQ(slot->GetConfig().Get(), config.Get());
    EXPECT_EQ(config->GetRefCount(), held + 1);
    // Dropping the chain has to give back its reference to the configuration, otherwise the count
    // would stay at held + 1.
    slot.Reset();
    EXPECT_EQ(config->GetRefCount(), held);
}

// The mode is strong when its low byte is not zero. 256 is 0x100 with low byte 0, so it is not
// strong, while 257 is 0x101 and is. -256 ends in a zero byte in two's complement and is not
// strong either.
TEST(ChainObject, ModeKeepsOnlyTheLowByte) {
    const struct {
        int mode;
        bool strong;
    } cases[] = {{0, false}, {1, true}, {255, true}, {256, false}, {257, true}, {512, false}, {-256, false}};
    // One object runs through all cases, so a strong setting must also be taken back by the next
    // weak mode, as with 255 followed by 256.
    KrxNDiParsC0ToG1210 chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    for (const auto& c : cases) {
        chain.SetMode(c.mode);
        EXPECT_EQ(chain.IsStrongMode(), c.strong) << c.mode;
    }
    chain.SetOption(1);
    EXPECT_TRUE(chain.GetShowProblems());
    chain.SetTolerances(0.5, 0.25);
    EXPECT_DOUBLE_EQ(chain.GetTargetTolerance(), 0.5);
    EXPECT_DOUBLE_EQ(chain.GetSkipTolerance(), 0.25);
}

// ---------------------------------------------------------- position step

TEST(PairTangentContinuity, PositionStepMeetsOnTheRowOfTheSurfaceThatStays) {
    // Side 1 means that the second surface stays and the first moves to it, side 2 the reverse,
    // and with 0 both move to the middle.
    for (int fixedSide : {0, 1, 2}) {
        SCOPED_TRACE(fixedSide);
        Pair p = KinkedPair(2.0 * kNDiParsC0ToG1Deg);
        // Lift the second surface so the common rows differ by 0.01.
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                Krx3DPoint q = ControlPoint(p.second, i, j);
                q.SetZ(q.GetZ() + 0.01);
                p.second.SetControlPoint(i, j, q);
            }
        }
        // Taken after the lift, so these copies hold the two rows 0.01 apart that the step has to
        // bring together.
        const KrxNurbsDiPar firstBefore(p.first), secondBefore(p.second);
        KrxNDiParsC0ToG1210 chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
        // The outputs start at -1, a value that none of the checks below accepts, so an output
        // that is left unwritten shows up.
        double angle = -1, difference = -1, kFirst = -1, kSecond = -1;
        EXPECT_TRUE(chain.ComputeEdgeCondition(p.first, p.second, fixedSide, angle, difference, kFirst, kSecond, 0));
        double gap = -1;
        const double measured = EdgeAngle(p.first, p.second, &gap);
        // The gap is exactly zero, not merely small, because both surfaces must end up with the
        // same stored row.
        EXPECT_EQ(gap, 0.0);
        // The angle handed out has to describe the nets as the step leaves them. It is therefore
        // compared with a measurement made after the step.
        EXPECT_DOUBLE_EQ(angle, measured);
        EXPECT_GT(kFirst, 0.1);
        EXPECT_GT(kSecond, 0.1);
        for (int j = 0; j < 4; ++j) {
            const Krx3DPoint a = ControlPoint(firstBefore, 3, j), b = ControlPoint(secondBefore, 0, j);
            // Row b belongs to the second surface and wins when that one stays, row a when the
            // first stays. With side 0 and rows 0.01 apart, each one moves by 0.005.
            const Krx3DPoint expected = fixedSide == 1 ? b : fixedSide == 2 ? a : (a + b) * 0.5;
            EXPECT_EQ(ControlPoint(p.first, 3, j), expected);
            EXPECT_EQ(ControlPoint(p.second, 0, j), expected);
            // The step may touch the common rows alone: rows 0 to 2 of the first surface and 1 to
            // 3 of the second must equal their copies.
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(ControlPoint(p.first, i, j), ControlPoint(firstBefore, i, j));
                EXPECT_EQ(ControlPoint(p.second, i + 1, j), ControlPoint(secondBefore, i + 1, j));
            }
        }
        if (fixedSide == 1) {
            EXPECT_TRUE(ChainTestSupport::SameNet(p.second, secondBefore));
        }
        if (fixedSide == 2) {
            EXPECT_TRUE(ChainTestSupport::SameNet(p.first, firstBefore));
        }
    }
}

// For rational surfaces the rows are averaged as stored, with coordinates already multiplied by
// the weight, and fixedSide has no influence on that.
TEST(PairTangentContinuity, RationalPairsAverageTheStoredRows) {
    Pair p = KinkedPair(2.0 * kNDiParsC0ToG1Deg);
    p.first.MakeRational();
    p.second.MakeRational();
    std::vector<double> w2 = {2.0, 0.0, 0.4, 2.0};  // (1, 0, 0.2) with weight 2
    p.second.SetControlPoint(0, 0, w2);
    std::vector<double> before;
    // Read before the step, as the step overwrites this row.
    p.first.GetControlPoint(3, 0, before);
    KrxNDiParsC0ToG1210 chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    double angle, difference, kFirst, kSecond;
    // The average is taken whatever side stays.
    chain.ComputeEdgeCondition(p.first, p.second, 1, angle, difference, kFirst, kSecond, 0);
    std::vector<double> a, b;
    p.first.GetControlPoint(3, 0, a);
    p.second.GetControlPoint(0, 0, b);
    // Four values per point, three weighted coordinates and the weight, so the weight is averaged
    // too.
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a, b);
    // Averaging stored values is not the same as taking the midpoint. If the first point has
    // height 0.4 and weight 1, the stored heights are 0.4 and 0.4 and the weights 1 and 2, so the
    // result lies at 0.4 / 1.5 = 0.267 and not at 0.3.
    for (int c = 0; c < 4; ++c) {
        EXPECT_DOUBLE_EQ(a[c], 0.5 * (before[c] + w2[c]));
    }
}

TEST(PairTangentContinuity, PositionStepThatFoldsANetIsUndone) {
    // The second surface starts at x = 0.5: moving the first surface's last
    // row there folds its U polygons (the row before lies at x = 2/3).
    const KrxKnotVector kv = ChainTestSupport::Bezier(4);
    KrxNurbsDiPar first = ChainTestSupport::Sheet(0.0, 1.0, ChainTestSupport::Bezier(4), kv, ChainTestSupport::Bent(0.0, 0.0, 0.1, 0.3));
    KrxNurbsDiPar second = ChainTestSupport::Sheet(0.5, 2.0, ChainTestSupport::Bezier(4), kv, ChainTestSupport::Bent(0.5, 0.2, 0.3, 0.3));
    const KrxNurbsDiPar firstBefore(first), secondBefore(second);
    KrxNDiParsC0ToG1210 chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    double angle, difference, kFirst, kSecond;
    // False reports that the step was undone. Both nets must then be back as they were, including
    // the row that had already been moved.
    EXPECT_FALSE(chain.ComputeEdgeCondition(first, second, 1, angle, difference, kFirst, kSecond, 1));
    EXPECT_TRUE(ChainTestSupport::SameNet(first, firstBefore));
    EXPECT_TRUE(ChainTestSupport::SameNet(second, secondBefore));

    // The flag is both input and output. It goes in as 1 and comes back as -1 when the position
    // step fails, so it has to be set again before the next call.
    int flag = 1;
    double gap = -1;
    const double result = chain.MakePairG1(flag, first, second, 1, &gap);
    EXPECT_EQ(flag, -1);
    EXPECT_TRUE(ChainTestSupport::SameNet(first, firstBefore));
    EXPECT_TRUE(ChainTestSupport::SameNet(second, secondBefore));
    // Even after the failed step the result is the angle of the untouched pair, and the gap is
    // that of rows lying 0.5 apart in x.
    EXPECT_DOUBLE_EQ(result, EdgeAngle(first, second));
    EXPECT_GT(gap, 0.4);
    // A pair whose rows could not be brought together does not reach the raising.
    EXPECT_EQ(chain.GetRunCount(), 0);

    flag = 1;
    chain.MakeNetworkG1(flag, first, second, 1, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(flag, -1);
    EXPECT_TRUE(ChainTestSupport::SameNet(first, firstBefore));
    EXPECT_TRUE(ChainTestSupport::SameNet(second, secondBefore));
}

// ------------------------------------------------------------------- pair

TEST(PairTangentContinuity, AlreadyTangentPairMakesNoRun) {
    const KrxKnotVector kv = ChainTestSupport::Bezier(4);
    const ChainTestSupport::Height plane = ChainTestSupport::Bent(0.0, 0.0, 0.2, 0.0);  // linear across x: reproduced exactly
    // Both sheets sample the same height function, so they lie in one plane and their angle is
    // zero up to rounding. No angles are scripted here, the real geometry decides.
    KrxNurbsDiPar first = ChainTestSupport::Sheet(0.0, 1.0, ChainTestSupport::Bezier(4), kv, plane);
    KrxNurbsDiPar second = ChainTestSupport::Sheet(1.0, 2.0, ChainTestSupport::Bezier(4), kv, plane);
    ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, 0.001, 3);
    int flag = 1;
    const double angle = chain.MakePairG1(flag, first, second, 0, nullptr);
    EXPECT_LT(angle, 1e-12);
    // An angle below the skip tolerance ends both operations before any raising, and the run count
    // stays at zero.
    EXPECT_TRUE(chain.raisings.empty());
    EXPECT_EQ(chain.GetRunCount(), 0);
    flag = 1;
    EXPECT_LT(chain.MakeNetworkG1(flag, first, second, 0, nullptr, nullptr, nullptr, false), 1e-12);
    EXPECT_TRUE(chain.raisings.empty());
    EXPECT_EQ(chain.GetRunCount(), 0);
}

// Side 1 lets the first surface adapt, and the table checks when its new net is kept. Above the
// target any gain counts. Below the target but above the skip tolerance the angle must fall by
// more than half: from 0.0016 to 0.0012 is a gain of 0.25 and is refused, from 0.0016 to 0.0006 is
// 0.625 and is kept.
TEST(PairTangentContinuity, AcceptanceOfTheAdaptedFirstSurface) {
    const struct {
        double initial, improved;
        bool accepted;
        std::size_t runs;
    } cases[] = {
        {0.02, 0.015, true, 2},     // initial above the target: any gain
        {0.0016, 0.0012, false, 1},  // below the target, gain 0.25
        {0.0016, 0.0006, true, 1},   // below the target, gain above 0.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initial);
        Pair p = KinkedPair(2.0 * kNDiParsC0ToG1Deg);
        const KrxNurbsDiPar firstBefore(p.first), secondBefore(p.second);
        // The tolerances frame the table: 0.0016 is under the target of 0.0017 but over the skip
        // tolerance of 0.001, so work is still attempted.
        ChainTestSupport::ScriptedChain chain(0.0017, 0.001, 3);
        // The first entry answers the measurement before any run, the next ones those after the
        // runs. In the first case 0.015 is still above the target, which leads to a second run.
        chain.edgeAngles = {c.initial, c.improved, c.improved};
        chain.effect = Nudge;
        int flag = 1;
        const double result = chain.MakePairG1(flag, p.first, p.second, 1, nullptr);
        EXPECT_DOUBLE_EQ(result, c.improved);
        ASSERT_EQ(chain.raisings.size(), c.runs);
        EXPECT_EQ(chain.GetRunCount(), static_cast<int>(c.runs));
        EXPECT_EQ(chain.raisings[0].w7, 200.0);
        EXPECT_EQ(chain.raisings[0].w4, 1000.0);
        // The adapting surface is the first one, so its neighbour is handed over as the one after
        // it and there is none before it.
        EXPECT_EQ(chain.raisings[0].before, nullptr);
        EXPECT_EQ(chain.raisings[0].after, &p.second);
        EXPECT_TRUE(ChainTestSupport::SameNet(p.second, secondBefore));
        if (c.accepted) {
            // Counts the kept nudges. In the first case both runs stay in the net, which gives
            // 0.002, although the second measurement brought no further gain.
            EXPECT_NEAR(ControlPoint(p.first, 1, 1).GetZ(), ControlPoint(firstBefore, 1, 1).GetZ() + 0.001 * c.runs,
                        1e-15);
        } else {
            EXPECT_TRUE(ChainTestSupport::SameNet(p.first, firstBefore));
        }
    }
}

// The weight w5 is 0 for a row of four control points along the edge and 1000 for five or six. One
// chain object handles 6, 4, 5 and 6 in turn, so the zero from the short row must not stick to the
// pairs after it.
TEST(PairTangentContinuity, BoundaryCurvatureWeightFollowsTheRowLength) {
    ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, 0.001, 3);
    const struct {
        int nV;
        double weight;
    } cases[] = {{6, 1000.0}, {4, 0.0}, {5, 1000.0}, {6, 1000.0}};
    for (const auto& c : cases) {
        Pair p = KinkedPair(2.0 * kNDiParsC0ToG1Deg, c.nV);
        // The log and the script position belong to the shared object and have to be reset for
        // each pair, or the angles and counts of the previous case would leak in.
        chain.raisings.clear();
        chain.edgeAngles = {0.02, 0.03};  // the first run does not improve: stop
        chain.edgeIndex = 0;
        int flag = 1;
        chain.MakePairG1(flag, p.first, p.second, 2, nullptr);
        ASSERT_EQ(chain.raisings.size(), 1u) << c.nV;
        EXPECT_EQ(chain.raisings[0].w5, c.weight) << c.nV;
        // Side 2 keeps the first surface, so the second adapts and sees the first as the neighbour
        // before it.
        EXPECT_EQ(chain.raisings[0].before, &p.first);
    }
}

TEST(PairTangentContinuity, UnequalRowCountsAreMeasuredOnly) {
    const KrxKnotVector k4 = ChainTestSupport::Bezier(4);
    KrxNurbsDiPar first = ChainTestSupport::Sheet(0.0, 1.0, ChainTestSupport::Bezier(4), k4, ChainTestSupport::Bent(0.0, 0.0, 0.1, 0.3));
    // Six control points along the edge against four in the first sheet. At x = 1 the first ends
    // at height 0.4 with slope 0.6 and this one starts there with slope 0.9, an angle of about 11
    // degrees.
    KrxNurbsDiPar second = ChainTestSupport::Sheet(1.0, 2.0, ChainTestSupport::Bezier(4), CubicV(6), ChainTestSupport::Bent(1.0, 0.4, 0.8, 0.3));
    const KrxNurbsDiPar firstBefore(first), secondBefore(second);
    const double measured = EdgeAngle(first, second);
    // Makes sure that the pair is far from tangent, so that the lack of runs below is due to the
    // row counts and not to a small angle.
    ASSERT_GT(measured, 5.0 * kNDiParsC0ToG1Deg);
    ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    for (int fixedSide : {0, 1, 2}) {
        int flag = 1;
        EXPECT_DOUBLE_EQ(chain.MakePairG1(flag, first, second, fixedSide, nullptr), measured);
        // The flag stays 1: a pair that can't be worked on is not reported like a failed position
        // step, which sets -1.
        EXPECT_EQ(flag, 1);
        EXPECT_DOUBLE_EQ(chain.MakeNetworkG1(flag, first, second, fixedSide, nullptr, nullptr, nullptr, true),
                         measured);
    }
    EXPECT_TRUE(chain.raisings.empty());
    EXPECT_TRUE(ChainTestSupport::SameNet(first, firstBefore));
    EXPECT_TRUE(ChainTestSupport::SameNet(second, secondBefore));
    EXPECT_EQ(second.GetOrderU(), 4);
}

TEST(PairTangentContinuity, SurfacesWithValuesThatAreNotFiniteAreLeftAlone) {
    // One value that is not finite, inside the net and away from the common edge, is enough. The
    // common rows themselves are finite and equal.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        Pair p = KinkedPair(2.0 * kNDiParsC0ToG1Deg, 5);
        p.second.SetControlPoint(2, 2, Krx3DPoint(1.5, bad, 0.3));
        const KrxNurbsDiPar firstBefore(p.first), secondBefore(p.second);
        HevKrRefPtr<KrxNDiParsC0ToG1> created;
        CreateNDiParsC0ToG1(created, HevKrRefPtr<HevKrConfig>(), kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
        // The cast holds because the factory builds this type, as the first test checks. The real
        // object is used so that its own raising has to refuse the net.
        KrxNDiParsC0ToG1210& chain = static_cast<KrxNDiParsC0ToG1210&>(*created);
        int flag = 1;
        double gap = 0;
        // The worst answers: the pair counts as a problem, never as done.
        EXPECT_GE(chain.MakePairG1(flag, p.first, p.second, 0, &gap), 0.5);
        // The gap is handed out as infinite, so a comparison with a finite tolerance can't take
        // the pair for closed.
        EXPECT_TRUE(std::isinf(gap));
        EXPECT_GE(chain.MakeNetworkG1(flag, p.first, p.second, 0, nullptr, nullptr, nullptr, true), 0.5);
        double angle, difference, kFirst, kSecond;
        // The position step still succeeds, since averaging two equal finite rows changes nothing,
        // but the angle it hands out is a bad one.
        EXPECT_TRUE(chain.ComputeEdgeCondition(p.first, p.second, 0, angle, difference, kFirst, kSecond, 1));
        EXPECT_GE(angle, 0.5);
        bool noRestart = false;
        // False means that the surface was not replaced. The qualified call below runs the version
        // of the base class on the same object.
        EXPECT_FALSE(chain.IsG1(p.second, {0.5}, angle, noRestart));
        EXPECT_FALSE(chain.KrxNDiParsC0ToG1::IsG1(p.second, {0.5}, angle, noRestart));
        EXPECT_EQ(flag, 1);
        EXPECT_TRUE(ChainTestSupport::SameNet(p.first, firstBefore));
        EXPECT_TRUE(ChainTestSupport::SameNet(p.second, secondBefore));
        EXPECT_EQ(chain.GetRunCount(), 2);  // the two improvements of the surface, refused by the raising
    }
}

// --------------------------------------------------------- joined surface

TEST(JoinedSurfaceLines, LineMeasureAgreesWithTheEdgeMeasureOfThePieces) {
    // Joins three sheets into one surface and checks that measuring along its inner lines gives
    // the same angles as measuring the edges between the separate pieces.
    std::vector<KrxNurbsDiPar> three = KinkedChain({2.0 * kNDiParsC0ToG1Deg, 4.0 * kNDiParsC0ToG1Deg}, {0.3, 0.2, 0.4});
    Pair p{three[0], three[1]};
    KrxNurbsDiPar& third = three[2];
    // The reference angles come from the separate pieces. The joining below works on a copy of the
    // first one.
    const double a12 = EdgeAngle(p.first, p.second);
    const double a23 = EdgeAngle(p.second, third);
    KrxNurbsDiPar joined(p.first);
    double j1 = 0, j2 = 0;
    int direction = -1;
    // Join answers 0 on success and hands out the parameter of the new seam. j1 and j2 are the
    // lines measured below.
    ASSERT_EQ(joined.Join(p.second, j1, direction), 0);
    ASSERT_EQ(joined.Join(third, j2, direction), 0);
    KrxNDiParsC0ToG1210 chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    double gap = -1, angle = -1;
    Krx3DPoint worst;
    chain.MeasureDeviationAlong(joined, j1, gap, angle, &worst);
    EXPECT_NEAR(gap, 0.0, 1e-14);
    EXPECT_NEAR(angle, a12, 1e-12);
    // The worst point has to lie on the seam between the first two sheets, which is at x = 1.
    EXPECT_NEAR(worst[0], 1.0, 1e-12);
    chain.MeasureDeviation(joined, {j1, j2}, gap, angle, nullptr);
    // With several lines the largest angle counts, here the one of the seam with the larger kink.
    EXPECT_NEAR(angle, std::max(a12, a23), 1e-12);
    // Without lines there is nothing to measure, and -1 in both outputs says so. A zero would look
    // like a perfect joint.
    chain.MeasureDeviation(joined, {}, gap, angle, nullptr);
    EXPECT_EQ(gap, -1.0);
    EXPECT_EQ(angle, -1.0);
}

// With no lines the raising still runs once, but no gain can be shown, so the nudged net is
// dropped and the angle is -1. The run count grows by the number of lines, which is zero.
TEST(JoinedSurfaceLines, EmptyLineListRunsOnceAndKeepsTheSurface) {
    Pair p = KinkedPair(2.0 * kNDiParsC0ToG1Deg);
    const KrxNurbsDiPar before(p.first);
    for (bool base : {false, true}) {
        ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
        chain.effect = Nudge;
        double angle = 0;
        bool noRestart = false;
        // The qualified name bypasses the overriding version, so both revisions are tested on the
        // same kind of scripted object.
        const bool replaced = base ? chain.KrxNDiParsC0ToG1::IsG1(p.first, {}, angle, noRestart)
                                   : chain.IsG1(p.first, {}, angle, noRestart);
        EXPECT_FALSE(replaced);
        EXPECT_EQ(angle, -1.0);
        ASSERT_EQ(chain.raisings.size(), 1u);
        EXPECT_EQ(chain.raisings[0].w5, 0.0);  // four control points in V
        EXPECT_EQ(chain.GetRunCount(), 0);
        EXPECT_TRUE(ChainTestSupport::SameNet(p.first, before));
    }
}

// Each raising adds the number of lines to the run count, so two raisings over two lines give 4.
// Both revisions keep the gain from 0.05 to 0.03 and differ in their weights and in noRestart.
TEST(JoinedSurfaceLines, RunCountGrowsByTheLineCountAndAGainIsKept) {
    // One sheet is enough as the joined surface. The angles are scripted, so the lines at 0.3 and
    // 0.6 need not be real seams.
    KrxNurbsDiPar joined = KinkedPair(2.0 * kNDiParsC0ToG1Deg, 6).first;
    const KrxNurbsDiPar before(joined);
    for (bool base : {false, true}) {
        SCOPED_TRACE(base);
        KrxNurbsDiPar surface(before);
        ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
        chain.effect = Nudge;
        // The first value is the angle before any run. After the first run it falls to 0.03, which
        // is still above the target, so a second run follows.
        chain.lineAngles = {0.05, 0.03, 0.03};
        double angle = 0;
        bool noRestart = false;
        const std::vector<double> lines = {0.3, 0.6};
        const bool replaced = base ? chain.KrxNDiParsC0ToG1::IsG1(surface, lines, angle, noRestart)
                                   : chain.IsG1(surface, lines, angle, noRestart);
        EXPECT_TRUE(replaced);
        EXPECT_DOUBLE_EQ(angle, 0.03);
        // The newer revision sets noRestart once its result is accepted without a retry, the base
        // leaves it as it came in.
        EXPECT_EQ(noRestart, !base);
        ASSERT_EQ(chain.raisings.size(), 2u);
        EXPECT_EQ(chain.GetRunCount(), 4);
        // The base asks for no inner-curvature rows and uses half the weight w4. Six control
        // points along V give 1000 for w5 in both.
        EXPECT_EQ(chain.raisings[0].w8, base ? 0.0 : 400.0);
        EXPECT_EQ(chain.raisings[0].w4, base ? 1000.0 : 2000.0);
        EXPECT_EQ(chain.raisings[0].w5, 1000.0);
        EXPECT_NEAR(ControlPoint(surface, 1, 1).GetZ(), ControlPoint(before, 1, 1).GetZ() + 0.002, 1e-15);
    }
}

// Pushes control point (2, 1) behind (1, 1) along U while inner-curvature
// rows are asked for: the inner column's U polygon folds.
void FoldWithCurvatureRows(KrxNurbsDiPar& s, const ChainTestSupport::ScriptedChain::Raising& r) {
    // A raising without these rows leaves the net as it is, so a retry with w8 = 0 gives a sound
    // net.
    if (r.w8 > 0.0) {
        Krx3DPoint p = ControlPoint(s, 2, 1);
        p.SetX(ControlPoint(s, 1, 1).GetX() - 0.2);
        s.SetControlPoint(2, 1, p);
    }
}

// A result whose control polygons fold is discarded and the raising is repeated with w8 = 0,
// unless the net was folded from the start.
TEST(JoinedSurfaceLines, FoldingResultIsRetriedOnceWithoutCurvatureRows) {
    const KrxNurbsDiPar sound = KinkedPair(2.0 * kNDiParsC0ToG1Deg, 5).first;
    {
        KrxNurbsDiPar surface(sound);
        ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
        chain.effect = FoldWithCurvatureRows;
        // Both runs report an angle below the target, so the fold alone can be the reason for the
        // second raising.
        chain.lineAngles = {0.05, 0.001, 0.001};
        double angle = 0;
        // Starts as true to show that the fallback really sets it to false. The second block
        // starts from false and expects true.
        bool noRestart = true;
        EXPECT_TRUE(chain.IsG1(surface, {0.5}, angle, noRestart));
        EXPECT_FALSE(noRestart);
        ASSERT_EQ(chain.raisings.size(), 2u);
        EXPECT_EQ(chain.raisings[0].w8, 400.0);
        EXPECT_EQ(chain.raisings[1].w8, 0.0);
        // The kept net passes the polygon check, so it comes from the retry and not from the
        // folded first attempt.
        EXPECT_TRUE(surface.CheckControlPolygons(0, nullptr, true, true, nullptr, nullptr, 8));
    }
    {
        // A net that was folded before: the folded result is accepted at once.
        KrxNurbsDiPar surface(sound);
        // The helper does nothing unless w8 is positive, so the one non-zero weight given here is
        // what folds the net in advance.
        FoldWithCurvatureRows(surface, ChainTestSupport::ScriptedChain::Raising{0, 1, 0, 0, nullptr, nullptr});
        ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
        chain.effect = FoldWithCurvatureRows;
        chain.lineAngles = {0.05, 0.001};
        double angle = 0;
        bool noRestart = false;
        EXPECT_TRUE(chain.IsG1(surface, {0.5}, angle, noRestart));
        EXPECT_TRUE(noRestart);
        EXPECT_EQ(chain.raisings.size(), 1u);
    }
}

// ----------------------------------------------------------- network pair

TEST(NetworkPair, FlatFirstSurfaceStaysAndOnlyTheSecondAdapts) {
    // Side 0 would allow both surfaces to move. As the first is flat across the edge it is left
    // alone, and the second adapts to it.
    const KrxKnotVector kv = ChainTestSupport::Bezier(4);
    // The height depends on y alone, so the sheet is curved along the edge but flat across it.
    KrxNurbsDiPar first = ChainTestSupport::Sheet(0.0, 1.0, ChainTestSupport::Bezier(4), kv, [](double, double y) { return 0.05 * y * y; });
    KrxNurbsDiPar second = ChainTestSupport::Sheet(1.0, 2.0, ChainTestSupport::Bezier(4), kv, ChainTestSupport::Bent(1.0, 0.0, std::tan(3.0 * kNDiParsC0ToG1Deg), 0.3));
    // The second sheet was built without any y dependence. Taking over the curved row makes the
    // two meet exactly, and the position step then leaves the first surface unchanged.
    for (int j = 0; j < 4; ++j) {
        second.SetControlPoint(0, j, ControlPoint(first, 3, j));
    }
    const KrxNurbsDiPar firstBefore(first);
    ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    chain.effect = Nudge;
    // From 0.05 to 0.04 is a gain, 0.045 is worse again and ends the pass, which gives two
    // raisings.
    chain.edgeAngles = {0.05, 0.04, 0.045};
    int flag = 1;
    Krx3DPoint worst;
    chain.MakeNetworkG1(flag, first, second, 0, nullptr, &worst, nullptr, false);
    ASSERT_EQ(chain.raisings.size(), 2u);
    for (const auto& r : chain.raisings) {
        // Both raisings adapt the second surface on its own, with the first as the neighbour
        // before it. The two are not joined here.
        EXPECT_EQ(r.before, &first);
        EXPECT_EQ(r.after, nullptr);
        EXPECT_EQ(r.w8, 400.0);
        EXPECT_EQ(r.w4, 2000.0);
    }
    EXPECT_TRUE(ChainTestSupport::SameNet(first, firstBefore));
}

// The weight w7 grows from run to run until a limit is reached: 1000 normally, 2600 in strong
// mode. The step is 200, except for the strong mode with both sides free, where it is 800: 200,
// 1000, 1800, 2600.
TEST(NetworkPair, WeightsTriedByModeAndPath) {
    const struct {
        bool strong;
        int fixedSide;
        std::vector<double> weights;
    } cases[] = {
        {false, 0, {200, 400, 600, 800, 1000}},
        {true, 0, {200, 1000, 1800, 2600}},
        {false, 1, {200, 400, 600, 800, 1000}},
        {true, 2, {200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800, 2000, 2200, 2400, 2600}},
    };
    for (const auto& c : cases) {
        // The trace number holds both settings: 12 stands for strong mode with side 2, 10 for
        // strong mode with side 0.
        SCOPED_TRACE(c.fixedSide + 10 * c.strong);
        Pair p = KinkedPair(3.0 * kNDiParsC0ToG1Deg);
        ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
        chain.SetMode(c.strong ? 1 : 0);
        // Angles that keep falling by 15 % per run and stay above the target.
        std::vector<double> falling = {0.06};
        for (int k = 0; k < 20; ++k) {
            falling.push_back(falling.back() * 0.85);
        }
        // With side 0 the edge is measured once, then the two surfaces are joined and the later
        // angles are line angles. With a fixed side they stay separate and every angle is an edge
        // angle. The script has to be spread to match.
        if (c.fixedSide == 0) {
            chain.edgeAngles = {falling[0]};
            chain.lineAngles.assign(falling.begin() + 1, falling.end());
        } else {
            chain.edgeAngles = falling;
        }
        int flag = 1;
        const double result = chain.MakeNetworkG1(flag, p.first, p.second, c.fixedSide, nullptr, nullptr, nullptr,
                                                  false);
        ASSERT_EQ(chain.raisings.size(), c.weights.size());
        for (std::size_t k = 0; k < c.weights.size(); ++k) {
            EXPECT_EQ(chain.raisings[k].w7, c.weights[k]);
        }
        // Entry 0 is the angle before any run, so after n runs the result is entry n. Five weights
        // give 0.06 * 0.85^5 = 0.0266.
        EXPECT_DOUBLE_EQ(result, falling[c.weights.size()]);
        EXPECT_EQ(chain.GetRunCount(), static_cast<int>(c.weights.size()));
    }
}

TEST(NetworkPair, RaisingAnsweringZeroIsRunOnceMoreWithTheSameWeight) {
    Pair p = KinkedPair(3.0 * kNDiParsC0ToG1Deg);
    ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    // An answer of 0 from the raising asks for one more run, which must use the same weight
    // instead of the next step of 200.
    chain.codes = {0, 0, 1};
    chain.edgeAngles = {0.05};
    // The second measurement is below the target and ends the pass; the
    // first would not have.
    chain.lineAngles = {0.04, 0.001};
    int flag = 1;
    const double result = chain.MakeNetworkG1(flag, p.first, p.second, 0, nullptr, nullptr, nullptr, false);
    ASSERT_EQ(chain.raisings.size(), 2u);
    EXPECT_EQ(chain.raisings[0].w7, 200.0);
    EXPECT_EQ(chain.raisings[1].w7, 200.0);
    EXPECT_DOUBLE_EQ(result, 0.001);
}

TEST(NetworkPair, OptionZeroDropsTheCurvatureRowsAlsoInTheRetry) {
    Pair p = KinkedPair(3.0 * kNDiParsC0ToG1Deg);
    ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    chain.edgeAngles = {0.05};
    chain.lineAngles = {0.04, 0.03, 0.02};
    // The option is passed by pointer. A null pointer in the other network tests leaves w8 at 400,
    // a pointer to 0 switches these rows off for all raisings of the call.
    const int option = 0;
    int flag = 1;
    chain.MakeNetworkG1(flag, p.first, p.second, 0, nullptr, nullptr, &option, false);
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(chain.raisings.empty());
    for (const auto& r : chain.raisings) {
        EXPECT_EQ(r.w8, 0.0);
    }
}

// The same fallback as for a single joined surface, reached through the network operation: a
// folded result is thrown away even though its angle is below the target, and the raising is
// repeated with w8 = 0.
TEST(NetworkPair, FoldedJoinedResultIsRetriedWithoutCurvatureRows) {
    Pair p = KinkedPair(3.0 * kNDiParsC0ToG1Deg, 5);
    ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    chain.effect = FoldWithCurvatureRows;
    chain.edgeAngles = {0.05};
    chain.lineAngles = {0.001, 0.001};
    int flag = 1;
    const double result = chain.MakeNetworkG1(flag, p.first, p.second, 0, nullptr, nullptr, nullptr, false);
    ASSERT_EQ(chain.raisings.size(), 2u);
    EXPECT_EQ(chain.raisings[0].w8, 400.0);
    EXPECT_EQ(chain.raisings[1].w8, 0.0);
    EXPECT_DOUBLE_EQ(result, 0.001);
    EXPECT_TRUE(p.first.CheckControlPolygons(0, nullptr, true, true, nullptr, nullptr, 8));
    // The pieces keep their domains.
    EXPECT_DOUBLE_EQ(p.second.GetStartU(), 0.0);
    // In the joined surface the second piece lies behind the first along U. After the split it has
    // to be back on its own interval from 0 to 1.
    EXPECT_DOUBLE_EQ(p.second.GetEndU(), 1.0);
}

TEST(NetworkPair, EqualisingOrdersLeavesTheHigherOrderEvenWithoutGain) {
    const KrxKnotVector kv = ChainTestSupport::Bezier(4);
    KrxNurbsDiPar first = ChainTestSupport::Sheet(0.0, 1.0, ChainTestSupport::Bezier(4), kv, ChainTestSupport::Bent(0.0, 0.0, 0.1, 0.3));
    // Six control points across the edge against four in the first sheet. The improvement needs
    // equal orders, so the first one is raised to 6.
    KrxNurbsDiPar second = ChainTestSupport::Sheet(1.0, 2.0, ChainTestSupport::Bezier(6), kv, ChainTestSupport::Bent(1.0, 0.4, 0.8, 0.3));
    for (int j = 0; j < 4; ++j) {
        second.SetControlPoint(0, j, ControlPoint(first, 3, j));
    }
    const KrxNurbsDiPar firstBefore(first);
    ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    // The raising answers -1, so no improvement is made and a changed first surface can come from
    // the order raising alone.
    chain.codes = {-1};
    int flag = 1;
    chain.MakeNetworkG1(flag, first, second, 1, nullptr, nullptr, nullptr, true);
    EXPECT_EQ(first.GetOrderU(), 6);
    EXPECT_EQ(second.GetOrderU(), 6);
    // Raising the order keeps the shape.
    for (double u : {0.1, 0.5, 0.9}) {
        for (double v : {0.0, 0.4, 1.0}) {
            const double uv[2] = {u, v};
            Krx3DPoint a, b;
            first.EvaluatePointTo(uv, a);
            firstBefore.EvaluatePointTo(uv, b);
            EXPECT_LT(a.DistanceTo(b), 1e-12);
        }
    }
}

// ------------------------------------------------------------------ chains

std::vector<KrxNurbsDiPar*> OnHeap(const std::vector<KrxNurbsDiPar>& surfaces) {
    // Copies the sheets into objects that the caller owns with one reference each. A run on
    // pointers may release an entry and put another object in its place, so the vector and not the
    // old pointers has to be released afterwards.
    std::vector<KrxNurbsDiPar*> out;
    for (const KrxNurbsDiPar& s : surfaces) {
        out.push_back(new KrxNurbsDiPar(s));
    }
    return out;
}

// Gives back one reference for each entry, skips null entries and empties the vector, so it can
// also clean up the deliberately damaged chains below.
void ReleaseAll(std::vector<KrxNurbsDiPar*>& surfaces) {
    for (KrxNurbsDiPar* s : surfaces) {
        if (s != nullptr) {
            s->Release();
        }
    }
    surfaces.clear();
}

// A mode of zero or less, a null entry, a surface listed twice, a value that is not finite or a
// closed surface makes the whole run answer -1. The check comes before any work, so the sound
// neighbours also stay as they were and no raising is made.
TEST(ChainRuns, InvalidChainsAnswerMinusOneAndChangeNothing) {
    const std::vector<KrxNurbsDiPar> model = KinkedChain({2 * kNDiParsC0ToG1Deg, 3 * kNDiParsC0ToG1Deg}, {0.3, 0.3, 0.3});
    ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    std::vector<int> flags = {1, 1};
    for (int mode : {0, -3}) {
        std::vector<KrxNurbsDiPar*> surfaces = OnHeap(model);
        EXPECT_EQ(chain.Run(mode, false, flags, surfaces), -1.0);
        for (std::size_t i = 0; i < surfaces.size(); ++i) {
            EXPECT_TRUE(ChainTestSupport::SameNet(*surfaces[i], model[i]));
        }
        ReleaseAll(surfaces);
    }
    for (int mode : {1, 2}) {
        std::vector<KrxNurbsDiPar*> withNull = OnHeap(model);
        // The reference is released before the entry is cleared, as ReleaseAll skips null entries
        // and the object would leak.
        withNull[1]->Release();
        withNull[1] = nullptr;
        EXPECT_EQ(chain.Run(mode, false, flags, withNull), -1.0);
        EXPECT_TRUE(ChainTestSupport::SameNet(*withNull[0], model[0]));
        ReleaseAll(withNull);

        std::vector<KrxNurbsDiPar*> twice = OnHeap(model);
        twice[2]->Release();
        twice[2] = twice[0];
        // The same object now stands in two entries. It needs a second reference because
        // ReleaseAll releases it twice.
        twice[0]->AddRef();
        EXPECT_EQ(chain.Run(mode, false, flags, twice), -1.0);
        ReleaseAll(twice);

        std::vector<KrxNurbsDiPar> broken = model;
        broken[1].SetControlPoint(1, 1, Krx3DPoint(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0));
        EXPECT_EQ(chain.Run(mode, false, flags, broken), -1.0);
        EXPECT_TRUE(ChainTestSupport::SameNet(broken[0], model[0]));
        EXPECT_TRUE(ChainTestSupport::SameNet(broken[2], model[2]));

        // A surface closed along U, and one closed along V among open ones.
        const std::vector<double> knots = {0, 1, 2, 3, 4, 5};
        // Six simple knots with order 4 and no repeated end knots give the periodic vector that is
        // asserted below. It serves as U and then as V of the middle surface.
        const std::vector<int> simple(6, 1);
        const KrxKnotVector closed(4, 6, knots.data(), simple.data());
        ASSERT_TRUE(closed.IsPeriodic());
        for (int direction : {0, 1}) {
            std::vector<KrxNurbsDiPar> withClosed = model;
            withClosed[1] = direction == 0 ? ChainTestSupport::Sheet(1.0, 2.0, closed, ChainTestSupport::Bezier(4), ChainTestSupport::Bent(1.0, 0.0, 0.1, 0.3))
                                           : ChainTestSupport::Sheet(1.0, 2.0, ChainTestSupport::Bezier(4), closed, ChainTestSupport::Bent(1.0, 0.0, 0.1, 0.3));
            const KrxNurbsDiPar closedBefore(withClosed[1]);
            EXPECT_EQ(chain.Run(mode, false, flags, withClosed), -1.0);
            EXPECT_TRUE(ChainTestSupport::SameNet(withClosed[1], closedBefore));
            EXPECT_TRUE(ChainTestSupport::SameNet(withClosed[0], model[0]));
            // The pair operations leave such a pair alone and measure it.
            int flag = 1;
            // The measurement is taken from the pair itself, because the pair operations are
            // expected to return just this angle and leave both nets alone.
            const double measured = EdgeAngle(withClosed[0], withClosed[1]);
            EXPECT_DOUBLE_EQ(chain.MakeNetworkG1(flag, withClosed[0], withClosed[1], 0, nullptr, nullptr, nullptr,
                                                 false),
                             measured);
            EXPECT_DOUBLE_EQ(chain.MakePairG1(flag, withClosed[0], withClosed[1], 0, nullptr), measured);
            EXPECT_TRUE(ChainTestSupport::SameNet(withClosed[1], closedBefore));
            EXPECT_TRUE(ChainTestSupport::SameNet(withClosed[0], model[0]));
        }
    }
    EXPECT_TRUE(chain.raisings.empty());
    EXPECT_EQ(flags, (std::vector<int>{1, 1}));
}

TEST(ChainRuns, PairOfDifferentRowCountsIsMeasuredOnly) {
    std::vector<KrxNurbsDiPar> model = KinkedChain({2 * kNDiParsC0ToG1Deg, 3 * kNDiParsC0ToG1Deg}, {0.3, 0.3, 0.3}, 6);
    // Replaces the first sheet by one with four control points along the edge instead of six. The
    // chain still meets at x = 1 with its kink of 2 degrees.
    model[0] = KinkedChain({}, {0.3}, 4)[0];
    const double measured = EdgeAngle(model[0], model[1]);
    ASSERT_GT(measured, 1.0 * kNDiParsC0ToG1Deg);
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
        chain.codes = {-1};
        std::vector<int> flags = {1, 1};
        std::vector<KrxNurbsDiPar> surfaces = model;
        const double result = chain.Run(mode, false, flags, surfaces);
        EXPECT_TRUE(ChainTestSupport::SameNet(surfaces[0], model[0]));
        // In a groups run surface 1 may be joined with surface 2, which has the same row count,
        // and be split again, so its net is checked for the pairwise mode.
        EXPECT_TRUE(ChainTestSupport::SameNet(surfaces[1], model[1]) || mode == 2);
        // The pair that could not be worked on still counts in the result, so a run can't look
        // better than the angle it had to leave.
        EXPECT_GE(result, measured);
        EXPECT_EQ(flags, (std::vector<int>{1, 1}));
        if (mode == 1) {
            std::vector<double> deviations;
            chain.GetDeviations(deviations, nullptr);
            EXPECT_DOUBLE_EQ(deviations[0], measured);
        }
    }
}

TEST(ChainRuns, NetsTooSmallForTheRaisingAreOnlyMeasured) {
    // Bilinear sheets (two control points each way) with a kink, and cubic
    // sheets with two rows along the edge: the raising refuses them.
    auto sheets = [](int orderU, int orderV) {
        std::vector<KrxNurbsDiPar> s = {
            ChainTestSupport::Sheet(0.0, 1.0, ChainTestSupport::Bezier(orderU), ChainTestSupport::Bezier(orderV), ChainTestSupport::Bent(0.0, 0.0, 0.1, 0.0)),
            ChainTestSupport::Sheet(1.0, 2.0, ChainTestSupport::Bezier(orderU), ChainTestSupport::Bezier(orderV), ChainTestSupport::Bent(1.0, 0.1, 0.3, 0.0))};
        return s;
    };
    for (const auto& orders : {std::pair<int, int>{2, 2}, std::pair<int, int>{4, 2}, std::pair<int, int>{2, 4}}) {
        SCOPED_TRACE(orders.first * 10 + orders.second);
        const std::vector<KrxNurbsDiPar> model = sheets(orders.first, orders.second);
        for (int mode : {1, 2}) {
            HevKrRefPtr<KrxNDiParsC0ToG1> chain;
            // The real object is used because the refusal of its own raising is what is tested.
            // The row count passed is 2, matching the smallest nets here.
            CreateNDiParsC0ToG1(chain, HevKrRefPtr<HevKrConfig>(), kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 2);
            std::vector<int> flags = {1};
            std::vector<KrxNurbsDiPar> surfaces = model;
            const double result = chain->Run(mode, false, flags, surfaces);
            EXPECT_NEAR(result, EdgeAngle(surfaces[0], surfaces[1]), 1e-12);
            EXPECT_GT(result, 5.0 * kNDiParsC0ToG1Deg);
            for (int i = 0; i < 2; ++i) {
                EXPECT_TRUE(ChainTestSupport::SameNet(surfaces[static_cast<std::size_t>(i)], model[static_cast<std::size_t>(i)]));
            }
        }
    }
}

// The flags decide which pairs belong to a run. A pair beyond the end of the list is skipped
// without reading past it, and the list itself is not extended.
TEST(ChainRuns, PairsWithoutAFlagAreLeftAlone) {
    // Three surfaces, one flag: pair (1, 2) and, in a ring, the closing pair
    // have no entry.
    const std::vector<KrxNurbsDiPar> model = KinkedChain({2 * kNDiParsC0ToG1Deg, 3 * kNDiParsC0ToG1Deg}, {0.3, 0.3, 0.3});
    for (int mode : {1, 2}) {
        for (bool closed : {false, true}) {
            ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
            chain.codes = {-1};
            std::vector<int> flags = {1};
            std::vector<KrxNurbsDiPar> values = model;
            chain.Run(mode, closed, flags, values);
            std::vector<KrxNurbsDiPar*> pointers = OnHeap(model);
            chain.Run(mode, closed, flags, pointers);
            EXPECT_TRUE(ChainTestSupport::SameNet(values[2], model[2]));
            EXPECT_TRUE(ChainTestSupport::SameNet(*pointers[2], model[2]));
            // Surface 2 belongs to the pairs without a flag alone, so it may not appear on either
            // side of a network call, neither as an object on the heap nor as an element of the
            // value vector.
            for (const auto& call : chain.networkCalls) {
                EXPECT_NE(call.second, pointers[2]);
                EXPECT_NE(call.second, &values[2]);
                EXPECT_NE(call.first, pointers[2]);
                EXPECT_NE(call.first, &values[2]);
            }
            EXPECT_EQ(flags, std::vector<int>{1});
            ReleaseAll(pointers);
        }
    }
}

// A surface is not paired with itself, even in a ring, so the result is -1. The vector of
// deviations has one entry per surface, and the entry that no pair fills stays 0.
TEST(ChainRuns, SingleSurfacePairwiseLeavesOneZeroEntry) {
    std::vector<KrxNurbsDiPar*> one = OnHeap(KinkedChain({}, {0.3}));
    ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    std::vector<int> flags = {1};
    EXPECT_EQ(chain.Run(1, true, flags, one), -1.0);
    std::vector<double> deviations;
    chain.GetDeviations(deviations, nullptr);
    EXPECT_EQ(deviations, std::vector<double>{0.0});
    ReleaseAll(one);
}

// In a ring of two the same surfaces form two different pairs, 0 to 1 at x = -1 and 1 to 0 at x =
// 1. Both must be handled, with the roles of first and second exchanged.
TEST(ChainRuns, RingOfTwoHandlesBothPairs) {
    // Two half tubes (cubic arcs) meeting at x = +-1 with a kink at x = -1.
    auto tube = [](const std::vector<std::vector<double>>& xy) {
        std::vector<double> net;
        for (const auto& p : xy) {
            for (double z : {0.0, 1.0}) {
                net.insert(net.end(), {p[0], p[1], z});
            }
        }
        return KrxNurbsDiPar(net, ChainTestSupport::Bezier(4), ChainTestSupport::Bezier(2), 3, false);
    };
    std::vector<KrxNurbsDiPar*> ring = {
        new KrxNurbsDiPar(tube({{1, 0}, {1, 1.3}, {-1, 1.3}, {-1, 0}})),
        new KrxNurbsDiPar(tube({{-1, 0}, {-1.2, -1.2}, {1, -1.3}, {1, 0}})),
    };
    // The original objects are remembered to check which one came first in each call. They are
    // still measured after the run, which relies on the pairwise mode leaving these objects in the
    // ring.
    KrxNurbsDiPar* s0 = ring[0];
    KrxNurbsDiPar* s1 = ring[1];
    ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 2);
    chain.codes = {-1};
    std::vector<int> flags = {1, 1};
    const double result = chain.Run(1, true, flags, ring);
    ASSERT_EQ(chain.networkCalls.size(), 2u);
    EXPECT_EQ(chain.networkCalls[0].first, s0);
    EXPECT_EQ(chain.networkCalls[0].second, s1);
    EXPECT_EQ(chain.networkCalls[1].first, s1);
    EXPECT_EQ(chain.networkCalls[1].second, s0);
    std::vector<double> deviations;
    std::vector<Krx3DPoint> points;
    chain.GetDeviations(deviations, &points);
    ASSERT_EQ(deviations.size(), 2u);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(deviations[0], EdgeAngle(*s0, *s1), 1e-12);
    EXPECT_NEAR(deviations[1], EdgeAngle(*s1, *s0), 1e-12);
    // At x = -1 the first tube arrives straight down and the second leaves along (-0.2, -1.2), a
    // kink of about 9.5 degrees. At x = 1 both run straight up and meet smoothly.
    EXPECT_GT(deviations[0], 5.0 * kNDiParsC0ToG1Deg);
    EXPECT_DOUBLE_EQ(result, std::max(deviations[0], deviations[1]));
    ReleaseAll(ring);
}

TEST(ChainRuns, PositionOnlyFlagCountsInThePairVectorButNotTheResult) {
    std::vector<KrxNurbsDiPar*> surfaces = OnHeap(KinkedChain({2 * kNDiParsC0ToG1Deg, 3 * kNDiParsC0ToG1Deg}, {0.3, 0.3, 0.3}));
    ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    chain.codes = {-1};
    // The flag 0 asks for common position only. The angle of that pair is still recorded, but
    // neither improved nor counted in the result.
    std::vector<int> flags = {0, 1};
    const double result = chain.Run(1, false, flags, surfaces);
    std::vector<double> deviations;
    chain.GetDeviations(deviations, nullptr);
    ASSERT_EQ(deviations.size(), 3u);
    EXPECT_NEAR(deviations[0], EdgeAngle(*surfaces[0], *surfaces[1]), 1e-12);
    EXPECT_GT(deviations[0], 1.0 * kNDiParsC0ToG1Deg);
    EXPECT_DOUBLE_EQ(result, deviations[1]);
    // An open chain of three has two pairs, so the last entry stays 0.
    EXPECT_EQ(deviations[2], 0.0);
    // One raising for the pair with flag 1: the answer of -1 ends its pass at once.
    EXPECT_EQ(chain.raisings.size(), 1u);  // no work on the pair (0, 1)
    ReleaseAll(surfaces);
}

TEST(ChainRuns, GroupsDeferAFlatNeighbourToTheNetworkImprovement) {
    // 0 and 1 curved, 2 flat across its edge.
    std::vector<KrxNurbsDiPar*> surfaces = OnHeap(KinkedChain({2 * kNDiParsC0ToG1Deg, 3 * kNDiParsC0ToG1Deg}, {0.3, 0.3, 0.0}));
    KrxNurbsDiPar* original1 = surfaces[1];
    KrxNurbsDiPar* original2 = surfaces[2];
    // The run replaces surface 1 and releases it. The extra reference keeps the old object alive
    // for the comparisons below and also keeps its address from being used again for the new one.
    original1->AddRef();
    ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    chain.codes = {-1};
    std::vector<int> flags = {1, 1};
    chain.Run(2, false, flags, surfaces);
    ASSERT_EQ(chain.groupCalls.size(), 1u);
    EXPECT_EQ(chain.groupCalls[0].first, surfaces[0]);
    ASSERT_EQ(chain.networkCalls.size(), 1u);
    // The network call has to come after the group, so that the deferred edge works on surface 1
    // as the split left it. That is why its first argument is the new object.
    EXPECT_GT(chain.networkCalls[0].order, chain.groupCalls[0].order);
    EXPECT_EQ(chain.networkCalls[0].first, surfaces[1]);
    EXPECT_EQ(chain.networkCalls[0].second, original2);
    // The group was split back: surface 1 is a new object with the old
    // domain and shape.
    EXPECT_NE(surfaces[1], original1);
    EXPECT_EQ(surfaces[2], original2);
    EXPECT_DOUBLE_EQ(surfaces[1]->GetStartU(), original1->GetStartU());
    EXPECT_DOUBLE_EQ(surfaces[1]->GetEndU(), original1->GetEndU());
    original1->Release();
    ReleaseAll(surfaces);
}

TEST(ChainRuns, GroupSplitKeepsEachSurfaceDomainAndShape) {
    std::vector<KrxNurbsDiPar> model = KinkedChain({2 * kNDiParsC0ToG1Deg, 4 * kNDiParsC0ToG1Deg}, {0.3, 0.3, 0.3}, 5);
    // Intervals of different length and position. A split that kept the parameters of the joined
    // surface would not give these back.
    const double domains[3][2] = {{0.0, 1.0}, {5.0, 7.0}, {10.0, 13.0}};
    for (int i = 0; i < 3; ++i) {
        model[static_cast<std::size_t>(i)].SetDomain(domains[i][0], domains[i][1], 0.0, 1.0);
    }
    for (bool byValue : {false, true}) {
        SCOPED_TRACE(byValue);
        ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
        chain.codes = {-1};
        std::vector<int> flags = {1, 1};
        std::vector<KrxNurbsDiPar> values = model;
        std::vector<KrxNurbsDiPar*> pointers = OnHeap(model);
        const std::vector<KrxNurbsDiPar*> originals = pointers;
        // The extra references keep the replaced objects alive, so a new surface can't receive the
        // address of an old one and the pointer comparison stays meaningful.
        for (KrxNurbsDiPar* s : originals) {
            s->AddRef();
        }
        const double result = byValue ? chain.Run(2, false, flags, values) : chain.Run(2, false, flags, pointers);
        // The raising answers -1, so the kink of 4 degrees remains and must show in the result.
        EXPECT_GT(result, 3.5 * kNDiParsC0ToG1Deg);
        EXPECT_EQ(chain.groupCalls.size(), 1u);
        for (int i = 0; i < 3; ++i) {
            const KrxNurbsDiPar& s = byValue ? values[static_cast<std::size_t>(i)] : *pointers[static_cast<std::size_t>(i)];
            EXPECT_DOUBLE_EQ(s.GetStartU(), domains[i][0]);
            EXPECT_DOUBLE_EQ(s.GetEndU(), domains[i][1]);
            // The joined surface has more control points along U. After the split each part must
            // be back to its own four.
            EXPECT_EQ(s.GetNumberOfControlPointsU(), 4);
            for (double f : {0.0, 0.3, 1.0}) {
                for (double v : {0.0, 0.5, 1.0}) {
                    // The same relative position in each interval, for example 5 + 0.3 * 2 = 5.6
                    // on the second surface.
                    const double uv[2] = {domains[i][0] + f * (domains[i][1] - domains[i][0]), v};
                    Krx3DPoint a, b;
                    s.EvaluatePointTo(uv, a);
                    model[static_cast<std::size_t>(i)].EvaluatePointTo(uv, b);
                    EXPECT_LT(a.DistanceTo(b), 1e-12);
                }
            }
            if (!byValue && i > 0) {
                EXPECT_NE(pointers[static_cast<std::size_t>(i)], originals[static_cast<std::size_t>(i)]);
            }
        }
        // The head of the group keeps its object, the surfaces joined to it come back as new ones.
        // In the round by value the pointers were not used, so this holds as well.
        EXPECT_EQ(pointers[0], originals[0]);
        for (KrxNurbsDiPar* s : originals) {
            s->Release();
        }
        ReleaseAll(pointers);
    }
}

// Lifts the interior of row 1 of a surface that starts at x = 1 (surface 1
// of a chain, or a joined surface headed by it): this turns the normals of
// surface 1 along the edge with surface 0.
void SpoilEdgeBefore(KrxNurbsDiPar& s, const ChainTestSupport::ScriptedChain::Raising&) {
    // Surface 0, and a joined surface headed by it, start at x = 0 and are left alone. The
    // tolerance absorbs rounding in the start point.
    if (std::fabs(ControlPoint(s, 0, 0).GetX() - 1.0) > 1e-9) {
        return;
    }
    // Row 0 is not touched, so the surfaces still meet. Row 1 lies 1/3 behind it, so a lift of 0.1
    // adds 0.3 to the slope of the control polygon there.
    for (int j = 1; j + 1 < s.GetNumberOfControlPointsV(); ++j) {
        Krx3DPoint p = ControlPoint(s, 1, j);
        p.SetZ(p.GetZ() + 0.1);
        s.SetControlPoint(1, j, p);
    }
}

// The pairs share surfaces, so work on pair (1, 2) can change the angle of the finished pair (0,
// 1). The run must report the angle that is there at the end and not the one it reached when it
// left the pair.
TEST(ChainRuns, PairwiseRunReportsTheAnglesThatRemainAfterLaterPairs) {
    const std::vector<KrxNurbsDiPar> model = KinkedChain({2 * kNDiParsC0ToG1Deg, 3 * kNDiParsC0ToG1Deg}, {0.3, 0.3, 0.3});
    for (bool byValue : {false, true}) {
        SCOPED_TRACE(byValue);
        ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
        chain.effect = SpoilEdgeBefore;
        // Each joined pair reports a result below the target after one run.
        chain.lineAngles = {0.001, 0.001};
        std::vector<int> flags = {1, 1};
        std::vector<KrxNurbsDiPar> values = model;
        std::vector<KrxNurbsDiPar*> pointers = OnHeap(model);
        const double result = byValue ? chain.Run(1, false, flags, values) : chain.Run(1, false, flags, pointers);
        KrxNurbsDiPar& s0 = byValue ? values[0] : *pointers[0];
        KrxNurbsDiPar& s1 = byValue ? values[1] : *pointers[1];
        const double remaining = EdgeAngle(s0, s1);
        EXPECT_GT(remaining, 1.0 * kNDiParsC0ToG1Deg);  // the work on pair (1, 2) turned it
        std::vector<double> deviations;
        chain.GetDeviations(deviations, nullptr);
        ASSERT_EQ(deviations.size(), 3u);
        // The script gave 0.001 for this pair. The entry must hold the real angle measured after
        // the later work instead.
        EXPECT_DOUBLE_EQ(deviations[0], remaining);
        EXPECT_DOUBLE_EQ(deviations[1], 0.001);
        EXPECT_DOUBLE_EQ(result, remaining);
        if (byValue) {
            std::vector<Krx3DPoint> points;
            chain.GetResults(points, deviations);
            // One problem is listed: the first pair ended above the target, the second with 0.001
            // below it.
            ASSERT_EQ(deviations.size(), 1u);
            EXPECT_DOUBLE_EQ(deviations[0], remaining);
        }
        ReleaseAll(pointers);
    }
}

TEST(ChainRuns, GroupsRunCountsEdgesChangedByDeferredWork) {
    // 0 and 1 curved, 2 flat: the deferred edge (1, 2) adapts surface 1, and
    // that work turns the normals of surface 1 along the group's edge (0, 1).
    std::vector<KrxNurbsDiPar> surfaces = KinkedChain({2 * kNDiParsC0ToG1Deg, 3 * kNDiParsC0ToG1Deg}, {0.3, 0.3, 0.0});
    ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    chain.effect = SpoilEdgeBefore;
    // These angles steer the run only. The result is compared with a real measurement of the edge
    // (0, 1), which none of the scripted values matches.
    chain.edgeAngles = {0.035, 0.05, 0.05, 0.001};
    chain.lineAngles = {0.05, 0.001};
    std::vector<int> flags = {1, 1};
    const double result = chain.Run(2, false, flags, surfaces);
    ASSERT_EQ(chain.networkCalls.size(), 1u);
    const double remaining = EdgeAngle(surfaces[0], surfaces[1]);
    // The deferred work has turned the group's edge by far more than its original 2 degrees, so a
    // result taken from before that work would be too small.
    EXPECT_GT(remaining, 0.1);
    EXPECT_DOUBLE_EQ(result, remaining);
}

// The base class has its own rules: its groups include flat surfaces, the split parts keep the
// parameters of the joined surface, and a pairwise run stores no result for each pair.
TEST(ChainRuns, BaseRevisionRunsPairsAndGroupsItsOwnWay) {
    std::vector<KrxNurbsDiPar> model = KinkedChain({2 * kNDiParsC0ToG1Deg, 4 * kNDiParsC0ToG1Deg}, {0.3, 0.3, 0.0}, 5);
    const double domains[3][2] = {{0.0, 1.0}, {5.0, 7.0}, {10.0, 13.0}};
    for (int i = 0; i < 3; ++i) {
        model[static_cast<std::size_t>(i)].SetDomain(domains[i][0], domains[i][1], 0.0, 1.0);
    }
    // Groups: every kinked pair is joined, the flat surface 2 included, and
    // the split parts keep the parameters they had in the joined surface.
    {
        KrxNDiParsC0ToG1 chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
        std::vector<int> flags = {1, 1};
        std::vector<KrxNurbsDiPar> surfaces = model;
        const double result = chain.Run(2, false, flags, surfaces);
        EXPECT_GE(result, 0.0);
        EXPECT_DOUBLE_EQ(surfaces[0].GetStartU(), 0.0);
        EXPECT_DOUBLE_EQ(surfaces[0].GetEndU(), 1.0);
        // The lengths of the intervals survive, their positions do not: 5 to 7 becomes 1 to 3
        // behind the first surface, and 10 to 13 becomes 3 to 6.
        EXPECT_DOUBLE_EQ(surfaces[1].GetStartU(), 1.0);
        EXPECT_DOUBLE_EQ(surfaces[1].GetEndU(), 3.0);
        EXPECT_DOUBLE_EQ(surfaces[2].GetStartU(), 3.0);
        EXPECT_DOUBLE_EQ(surfaces[2].GetEndU(), 6.0);
        for (int e = 0; e < 2; ++e) {
            double gap = -1;
            EdgeAngle(surfaces[static_cast<std::size_t>(e)], surfaces[static_cast<std::size_t>(e) + 1], &gap);
            // Whatever the raising did to the joined surface, the split parts must still share
            // their edges.
            EXPECT_LT(gap, 1e-12);
        }
        EXPECT_GT(chain.GetRunCount(), 0);
    }
    // Pairwise: the pair operation of the base for every pair; no per-pair
    // results are kept.
    {
        KrxNDiParsC0ToG1 chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
        std::vector<int> flags = {1, 1};
        std::vector<KrxNurbsDiPar> surfaces = model;
        const double result = chain.Run(1, false, flags, surfaces);
        std::vector<double> deviations;
        chain.GetDeviations(deviations, nullptr);
        EXPECT_TRUE(deviations.empty());
        // The result must be the largest angle that is left in the returned chain, so it is
        // measured again from the surfaces.
        double largest = 0.0;
        for (int e = 0; e < 2; ++e) {
            largest = std::max(largest, EdgeAngle(surfaces[static_cast<std::size_t>(e)],
                                                  surfaces[static_cast<std::size_t>(e) + 1]));
        }
        EXPECT_NEAR(result, largest, 1e-12);
    }
}

TEST(ChainRuns, ProblemPairsAreShownOnlyWhenAsked) {
    const std::vector<KrxNurbsDiPar> model = KinkedChain({2 * kNDiParsC0ToG1Deg, 3 * kNDiParsC0ToG1Deg}, {0.3, 0.3, 0.3});
    // The container is a single shared instance, so the test compares its element count before and
    // after the run and does not expect it to be empty.
    HevKrTmpDataContainer* shown = HevKrTmpDataContainer::GetInstance();
    for (int option : {0, 1}) {
        ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
        chain.codes = {-1};
        chain.SetOption(option);
        std::vector<int> flags = {1, 0};  // the second pair is not a problem: position only
        std::vector<KrxNurbsDiPar*> surfaces = OnHeap(model);
        const int before = shown->GetElementCount();
        chain.Run(1, false, flags, surfaces);
        // One problem pair adds one element when the option is 1 and none when it is 0, so the
        // difference equals the option.
        EXPECT_EQ(shown->GetElementCount() - before, option) << option;
        ReleaseAll(surfaces);
    }
}

TEST(ChainRuns, ProblemListsCollectOverRunsByValue) {
    const std::vector<KrxNurbsDiPar> model = KinkedChain({2 * kNDiParsC0ToG1Deg, 3 * kNDiParsC0ToG1Deg}, {0.3, 0.3, 0.3});
    ChainTestSupport::ScriptedChain chain(kNDiParsC0ToG1Target, kNDiParsC0ToG1Target, 3);
    chain.codes = {-1};
    std::vector<int> flags = {1, 1};
    // The values are changed by the run, so they are set back to the model before the second one.
    // Both runs then find the same two problems.
    std::vector<KrxNurbsDiPar> surfaces = model;
    chain.Run(1, false, flags, surfaces);
    std::vector<Krx3DPoint> points;
    std::vector<double> deviations;
    chain.GetResults(points, deviations);
    ASSERT_EQ(deviations.size(), 2u);
    EXPECT_EQ(points.size(), 2u);
    surfaces = model;
    chain.Run(1, false, flags, surfaces);
    chain.GetResults(points, deviations);
    // Two entries from each run. The third belongs to the first pair of the second run and repeats
    // the first entry.
    ASSERT_EQ(deviations.size(), 4u);
    EXPECT_DOUBLE_EQ(deviations[2], deviations[0]);
    // A run on pointers does not append.
    std::vector<KrxNurbsDiPar*> pointers = OnHeap(model);
    chain.Run(1, false, flags, pointers);
    chain.GetResults(points, deviations);
    EXPECT_EQ(deviations.size(), 4u);
    ReleaseAll(pointers);
}

}  // namespace
