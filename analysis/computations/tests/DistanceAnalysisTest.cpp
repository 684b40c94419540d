// The distance quick analysis: the label of the largest gap between a face
// and its copy moved by (0, 0, 2), against a brute-force search written
// here; the pairings that measure nothing; the switches of the label; the
// driver's own maker.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "analysis/computations/HevKrTopDistanceAnalysis.h"
#include "analysis/computations/tests/QuickAnalysisTestSupport.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

using namespace QuickTest;

// The measured face: the bowl z = a ((x - x0)^2 + (y - y0)^2) over
// x = 10 u, y = 10 v, (u, v) in [0, 1]^2, its bottom off the centre of the
// domain. Seen from a point of the bowl, its copy moved up by 2 is nearest
// straight above the bottom (distance 2); anywhere else it comes nearer
// downhill, that is inside the domain, so the largest gap is unique.
constexpr double kDistA = 0.1;
constexpr double kDistX0 = 3.7;
constexpr double kDistY0 = 6.2;
constexpr double kDistLift = 2.0;

std::array<double, 3> DistParaboloid(double u, double v, double lift) {
    const double x = 10.0 * u;
    const double y = 10.0 * v;
    return {x, y, kDistA * ((x - kDistX0) * (x - kDistX0) + (y - kDistY0) * (y - kDistY0)) + lift};
}

// The same surface as a biquadratic Bezier patch: x and y are linear in u
// and v (controls 0, 5, 10); z is q(u) + r(v) with the quadratic Bezier
// controls q(0), q(0) + q'(0) / 2, q(1) (and likewise r).
OrvaneTestBreps::Surface DistPatch(double lift) {
    auto controls = [](double centre) {
        const double q0 = kDistA * centre * centre;
        const double q1 = q0 - kDistA * 10.0 * centre;
        const double q2 = kDistA * (10.0 - centre) * (10.0 - centre);
        return std::array<double, 3>{q0, q1, q2};
    };
    const std::array<double, 3> q = controls(kDistX0);
    const std::array<double, 3> r = controls(kDistY0);
    return ClampedSurface(2, 1, 2, 1, [&](int i, int j) {
        return std::array<double, 3>{5.0 * i, 5.0 * j, q[static_cast<std::size_t>(i)] + r[static_cast<std::size_t>(j)] + lift};
    });
}

double DistBetween(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Distance from p to the lifted copy over its whole (bounded) domain: a
// 21 x 21 grid, then five zooms of the same grid around the best node.
double DistToLiftedCopy(const std::array<double, 3>& p) {
    double lo[2] = {0.0, 0.0};
    double hi[2] = {1.0, 1.0};
    double best = 1e300;
    for (int round = 0; round < 6; ++round) {
        double bestU = lo[0];
        double bestV = lo[1];
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 20; ++j) {
                const double u = lo[0] + (hi[0] - lo[0]) * i / 20.0;
                const double v = lo[1] + (hi[1] - lo[1]) * j / 20.0;
                const double d = DistBetween(p, DistParaboloid(u, v, kDistLift));
                if (d < best) {
                    best = d;
                    bestU = u;
                    bestV = v;
                }
            }
        }
        const double wu = (hi[0] - lo[0]) / 10.0;
        const double wv = (hi[1] - lo[1]) / 10.0;
        lo[0] = std::max(0.0, bestU - wu);
        hi[0] = std::min(1.0, bestU + wu);
        lo[1] = std::max(0.0, bestV - wv);
        hi[1] = std::min(1.0, bestV + wv);
    }
    return best;
}

HevKrRefPtr<HevKrTopCell> DistFirstCell(const HevKrRefPtr<HevKrTopBody>& body, int dimension) {
    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    body->GetCellsOfDimension(dimension, cells);
    return cells.empty() ? HevKrRefPtr<HevKrTopCell>() : cells.front();
}

class DistanceAnalysis : public ::testing::Test {
protected:
    void SetUp() override { HevKrTmpDataContainer::GetInstance()->Clear(false, false); }
    void TearDown() override { HevKrTmpDataContainer::GetInstance()->Clear(false, false); }

    FaceBody measured = MakeFaceBody(DistPatch(0.0));
    FaceBody copy = MakeFaceBody(DistPatch(kDistLift));
    FaceBody other = MakeFaceBody(DistPatch(-1.0));
    QuickOptions options;
};

TEST_F(DistanceAnalysis, TheLabelStandsAtTheLargestGapOnTheMeasuredFace) {
    const int samples = 100;
    options.Int(u"QuickDistanceDiscretize", samples);
    HevKrTopDistanceAnalysis analysis({measured.body}, options.root.Get(), {}, {DistFirstCell(copy.body, 2)}, {},
                                      nullptr);
    EXPECT_EQ(analysis.Run(), 0);

    const std::vector<HevKrRefPtr<HevKrTmpDataText>> labels = Elements<HevKrTmpDataText>();
    ASSERT_EQ(labels.size(), 1u);
    double number = 0.0;
    int digits = 0;
    labels[0]->GetNumber(number, digits);
    const Krx3DPoint at = labels[0]->GetPosition();
    const std::array<double, 3> position{at.GetX(), at.GetY(), at.GetZ()};

    // Brute force over the measured face's 100 x 100 sample grid.
    double largest = -1.0;
    std::array<double, 3> farthest{};
    double distanceAtLabel = -1.0;
    for (int i = 0; i < samples; ++i) {
        for (int j = 0; j < samples; ++j) {
            const std::array<double, 3> p = DistParaboloid(j / 99.0, i / 99.0, 0.0);
            const double d = DistToLiftedCopy(p);
            if (d > largest) {
                largest = d;
                farthest = p;
            }
            if (DistBetween(p, position) < 1e-7) {
                distanceAtLabel = d;
            }
        }
    }
    EXPECT_NEAR(number, largest, 1e-3);
    // The label is at a sample of the measured face (not at its foot on the
    // copy, 2 higher), and no sample lies measurably farther from the copy.
    ASSERT_GE(distanceAtLabel, 0.0) << "label at (" << position[0] << ", " << position[1] << ", " << position[2]
                                    << ") is no sample of the measured face";
    EXPECT_NEAR(distanceAtLabel, largest, 1e-6);
    EXPECT_LT(DistBetween(position, farthest), 0.15);
    // Next to the bottom, where the copy lies straight above.
    EXPECT_NEAR(position[0], kDistX0, 0.1);
    EXPECT_NEAR(position[1], kDistY0, 0.1);
}

TEST_F(DistanceAnalysis, PairingsThatMeasureNothing) {
    // The graphic switch would draw the distance segments of every measured
    // pair, the maximum switch its label.
    options.Bool(u"QuickDistanceLocalSwitch", true);
    options.Int(u"QuickDistanceDiscretize", 8);
    const HevKrQuickObjects copyFace{DistFirstCell(copy.body, 2)};
    const HevKrQuickObjects copyEdge{DistFirstCell(copy.body, 1)};
    struct Case {
        const char* what;
        HevKrQuickObjects objects;
        HevKrQuickObjects edges;
        HevKrQuickObjects faces;
        bool journal;
        unsigned char mode;
        bool dynamicOff;
        bool measures;
    };
    const std::vector<Case> cases = {
        {"one face, one reference face", {measured.body}, {}, copyFace, false, 0, false, true},
        {"surfaces with only reference edges", {measured.body}, copyEdge, {}, false, 0, false, false},
        {"two faces, one reference face", {measured.body, other.body}, {}, copyFace, false, 0, false, false},
        {"a journal, which knows no history", {measured.body}, {}, copyFace, true, 0, false, false},
        {"the face as its own reference", {measured.body}, {}, {DistFirstCell(measured.body, 2)}, false, 0, false,
         false},
        {"a later mode with the dynamic switch off", {measured.body}, {}, copyFace, false, 3, true, false},
        {"a later mode with the dynamic switch on", {measured.body}, {}, copyFace, false, 3, false, true},
    };
    for (const Case& c : cases) {
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        options.Bool(u"QuickDistanceDynamicSwitch", !c.dynamicOff);
        const HevKrRefPtr<HevKrJournal> journal = c.journal ? HevKrMakeRef<HevKrJournal>() : HevKrRefPtr<HevKrJournal>();
        HevKrTopDistanceAnalysis analysis(c.objects, options.root.Get(), c.edges, c.faces, {}, journal.Get());
        analysis.SetMode(c.mode);
        EXPECT_EQ(analysis.Run(), 0) << c.what;
        const std::size_t labels = Elements<HevKrTmpDataText>().size();
        const std::size_t lines = Elements<HevKrTmpDataPolyLine>().size();
        if (c.measures) {
            EXPECT_EQ(labels, 1u) << c.what;
            EXPECT_EQ(lines, 1u) << c.what;
        } else {
            EXPECT_EQ(HevKrTmpDataContainer::GetInstance()->GetElementCount(), 0) << c.what;
        }
    }
}

TEST_F(DistanceAnalysis, TheLocalSwitchDrawsTheLabelWhateverTheMaximumSwitch) {
    options.Int(u"QuickDistanceDiscretize", 8);
    options.Bool(u"QuickDistanceMaximumSwitch", false);
    const HevKrQuickObjects copyFace{DistFirstCell(copy.body, 2)};
    {
        HevKrTopDistanceAnalysis analysis({measured.body}, options.root.Get(), {}, copyFace, {}, nullptr);
        EXPECT_FALSE(analysis.GetMaximum());
        analysis.Run();
        EXPECT_TRUE(Elements<HevKrTmpDataText>().empty());
    }
    options.Bool(u"QuickDistanceLocalSwitch", true);
    options.Ints(u"QuickDistanceColor", {10, 20, 30});
    HevKrTopDistanceAnalysis analysis({measured.body}, options.root.Get(), {}, copyFace, {}, nullptr);
    analysis.Run();
    const std::vector<HevKrRefPtr<HevKrTmpDataText>> labels = Elements<HevKrTmpDataText>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->color, MakeTmpDataColor(10, 20, 30));
    // With the local switch the distance segments are drawn as well.
    const std::vector<HevKrRefPtr<HevKrTmpDataPolyLine>> lines = Elements<HevKrTmpDataPolyLine>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->color, MakeTmpDataColor(10, 20, 30));
}

TEST_F(DistanceAnalysis, TheDriverMeasuresAgainstTheOneFaceObjects) {
    options.Int(u"QuickDistanceDiscretize", 20);
    options.Bool(u"QuickDistanceSwitch", true);
    // The default makers for this test, whatever was installed; put back
    // however the test ends.
    struct Restore {
        HevKrQuickAnalysisMakers previous = HevKrInstallQuickAnalysisMakers(HevKrDefaultQuickAnalysisMakers());
        ~Restore() { HevKrInstallQuickAnalysisMakers(previous); }
    } restore;
    const HevKrRefPtr<HevKrParList> group = options.tree->GetOptionGroup(HevKrWString(u"QuickAnalysis"));
    std::vector<double> out;
    RunQuickAnalyses({measured.body}, {}, {}, {copy.body}, out, group.Get(), options.root.Get(), 0, false, false);
    const std::vector<HevKrRefPtr<HevKrTmpDataText>> labels = Elements<HevKrTmpDataText>();
    ASSERT_EQ(labels.size(), 1u);
    double number = 0.0;
    int digits = 0;
    labels[0]->GetNumber(number, digits);
    // On the 20 x 20 grid the sample nearest the bottom lies within half a
    // step of it; the gap there is just below 2.
    EXPECT_LE(number, kDistLift + 1e-9);
    EXPECT_GT(number, 1.9);
    // The label lies on the measured face, not on the copy.
    const Krx3DPoint at = labels[0]->GetPosition();
    EXPECT_NEAR(at.GetZ(), DistParaboloid(at.GetX() / 10.0, at.GetY() / 10.0, 0.0)[2], 1e-9);
    // In the command context the driver leaves the distances alone.
    HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    RunQuickAnalyses({measured.body}, {}, {}, {copy.body}, out, group.Get(), options.root.Get(), 0, true, false);
    EXPECT_TRUE(Elements<HevKrTmpDataText>().empty());
}

TEST_F(DistanceAnalysis, GarbageSettingsKeepTheDefaultsAndRefusedSampleCountsMeasureNothing) {
    LooseOptions loose;
    loose.Add(u"QuickDistanceDiscretize", HevKrParKindDouble).SetDouble(50.0);
    loose.Add(u"QuickDistanceMaximumSwitch", HevKrParKindInt).SetInt(0);
    loose.Add(u"QuickDistanceColor", HevKrParKindInts).SetInts({255, 0});
    loose.Add(u"PointTolerance", HevKrParKindDouble).SetDouble(std::nan(""));
    const HevKrQuickObjects copyFace{DistFirstCell(copy.body, 2)};
    HevKrTopDistanceAnalysis analysis({measured.body}, loose.list.Get(), {}, copyFace, {}, nullptr);
    EXPECT_EQ(analysis.GetSamples(), 16);
    EXPECT_TRUE(analysis.GetMaximum());
    EXPECT_EQ(analysis.GetColor(), MakeTmpDataColor(0, 0, 255));
    EXPECT_EQ(analysis.GetTolerance(), 0.01);
    analysis.Run();
    EXPECT_EQ(Elements<HevKrTmpDataText>().size(), 1u);
    EXPECT_TRUE(AllElementsFinite());
    // Sample counts the deviation refuses: nothing drawn, nothing kept.
    for (int samples : {1, 0, -4, 20000}) {
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        options.Int(u"QuickDistanceDiscretize", samples);
        options.Bool(u"QuickDistanceLocalSwitch", true);
        HevKrTopDistanceAnalysis refused({measured.body}, options.root.Get(), {}, copyFace, {}, nullptr);
        refused.Run();
        EXPECT_EQ(HevKrTmpDataContainer::GetInstance()->GetElementCount(), 0) << samples;
    }
}

TEST_F(DistanceAnalysis, CurvesAreMeasuredAgainstReferenceEdges) {
    options.Int(u"QuickDistanceDiscretize", 12);
    // Two parallel segments 2 apart: the gap is 2 at every sample.
    const HevKrRefPtr<HevKrTopBody> line = CurveBody(HostCurve(1, {{0, 0, 0}, {10, 0, 0}}));
    const HevKrRefPtr<HevKrTopBody> lifted = CurveBody(HostCurve(1, {{0, 0, 2}, {10, 0, 2}}));
    // Faces as references measure nothing for curves.
    HevKrTopDistanceAnalysis faces({line}, options.root.Get(), {}, {DistFirstCell(copy.body, 2)}, {}, nullptr);
    faces.Run();
    EXPECT_EQ(HevKrTmpDataContainer::GetInstance()->GetElementCount(), 0);
    HevKrTopDistanceAnalysis edges({line}, options.root.Get(), {DistFirstCell(lifted, 1)}, {}, {}, nullptr);
    edges.Run();
    const std::vector<HevKrRefPtr<HevKrTmpDataText>> labels = Elements<HevKrTmpDataText>();
    ASSERT_EQ(labels.size(), 1u);
    double number = 0.0;
    int digits = 0;
    labels[0]->GetNumber(number, digits);
    EXPECT_NEAR(number, 2.0, 1e-9);
    const Krx3DPoint at = labels[0]->GetPosition();
    EXPECT_NEAR(at.GetY(), 0.0, 1e-9);
    EXPECT_NEAR(at.GetZ(), 0.0, 1e-9) << "on the measured segment, not on the lifted one";
    EXPECT_GE(at.GetX(), -1e-9);
    EXPECT_LE(at.GetX(), 10.0 + 1e-9);
}

}  // namespace
