// Frame data generated along a straight spine with a segment profile
// snapped to a guide line parallel to it: every node against the closed-form
// frame (the profile translated onto the guide); the stations of a start
// inside the range; a guide with a kink between two stations (a jump of the
// frame) and a guide the station planes do not meet (an unsolvable snap);
// the text dump written, read and written again, and refused when cut short
// or altered.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "QueryShapes.h"
#include "framework/HevKrFile.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/queries/KrxNewMovingFrame.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/queries/KrxSnapProfile.h"
#include "testing/OrvaneWrittenText.h"

namespace NewMovingFrameTesting {

using V = Krx3DVector;
using Ref = HevKrRefPtr<KrxNurbsMonoForm>;

// Everything a generation needs: the spine x = 10 s along the x axis (s in
// [0, 1]), the frame along it (axes x, y, z), a segment profile in the
// frame's yz plane from its origin to (0, 1, 0), snapped at its middle onto
// the guide by the two translations of the plane; the unknowns are the
// guide parameter and the two translations.
struct Sweep {
    Ref spine = QueryShapes::Polynomial({0, 0, 0, 10, 0, 0}, 2);
    Ref guide;
    HevKrRefPtr<KrxNurbsProfile> profile;
    HevKrRefPtr<KrxMovingFrame> frame;
    HevKrRefPtr<KrxSnapProfile> snapper;
    HevKrRefPtr<KrxInterpol> data = HevKrRefPtr<KrxInterpol>::Adopt(new KrxInterpol());

    explicit Sweep(const std::vector<double>& guidePoints) {
        guide = QueryShapes::Polynomial(guidePoints, 2);
        auto curve = QueryShapes::Polynomial({0, 0, 0, 0, 0.5, 0, 0, 1, 0}, 2);
        profile = HevKrRefPtr<KrxNurbsProfile>::Adopt(new KrxNurbsProfile(
            *curve, Krx3DPoint(0, 0, 0), Krx3x3Matrix(), Krx3DPoint(0, 0, 0), Krx3DPoint(0, 1, 0), Krx3DPoint(0, 0, 1)));
        frame = HevKrRefPtr<KrxMovingFrame>::Adopt(new KrxMovingFrame(spine.Get(), V(0, 0, 1), 1));
        snapper = HevKrRefPtr<KrxSnapProfile>::Adopt(new KrxSnapProfile());
        snapper->SetProfile(profile.Get());
        snapper->SetCurveGuideG(guide.Get());
        snapper->SetSnapParameters(true, false, 0.5, false, 0.0);
        EXPECT_TRUE(snapper->SetFreedom(2, false, false));
    }
    // Between two guides: the profile's start on the first, a variable
    // point of it on the second; the freedoms add the turn about the
    // frame's first axis (unknowns: guide parameter, profile parameter and
    // guide parameter at the second guide, two translations, the angle).
    Sweep(const std::vector<double>& first, const std::vector<double>& second) : Sweep(first) {
        secondGuide = QueryShapes::Polynomial(second, 2);
        snapper->SetCurveGuideH(secondGuide.Get());
        snapper->SetSnapParameters(true, false, 0.0, true, 0.4);
        EXPECT_TRUE(snapper->SetFreedom(2, true, false));
    }
    Ref secondGuide;
};

// The guide (x, 2, 3) for x from -10 to 20: parameter (x + 10) / 30.
const std::vector<double> kStraightGuide = {-10, 2, 3, 20, 2, 3};

TEST(KrxNewMovingFrame, NodesLieOnTheClosedFormFrame) {
    for (double start : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(start);
        Sweep s(kStraightGuide);
        KrxNewMovingFrame generator(s.snapper.Get(), s.data.Get(), s.frame.Get(), 10);
        EXPECT_EQ(generator.GetEQSize(), 3);
        EXPECT_EQ(generator.GetNbRows(), 11);
        const double x0[3] = {(10.0 * start + 10.0) / 30.0, 1.4, 3.1};
        generator.SetUnknowns(x0);
        generator.SetRange(start, 0.0, 1.0);
        ASSERT_TRUE(generator.Generate());
        EXPECT_FALSE(s.data->HasSecondDerivatives() == false);
        ASSERT_EQ(s.data->GetCount(), 11);
        for (int i = 0; i < 11; ++i) {
            const double u = s.data->GetParameter(i);
            EXPECT_NEAR(u, 0.1 * i, 1e-12);
            const double* row = s.data->GetRow(i);
            const double X = 10.0 * u;
            // Origin, first and second axis points: the profile's reference
            // points moved by (0, 2 - 0.5, 3).
            const double expected[9] = {X, 1.5, 3, X, 2.5, 3, X, 1.5, 4};
            for (int c = 0; c < 9; ++c) {
                EXPECT_NEAR(row[c], expected[c], 1e-9) << i << " " << c;
                // d/ds: the spine's speed along x, nothing else.
                EXPECT_NEAR(row[12 + c], c % 3 == 0 ? 10.0 : 0.0, 1e-9) << i << " " << c;
                EXPECT_NEAR(row[24 + c], 0.0, 1e-7) << i << " " << c;
            }
            // The unknowns: the guide parameter and the two translations.
            EXPECT_NEAR(row[9], (X + 10.0) / 30.0, 1e-9);
            EXPECT_NEAR(row[10], 1.5, 1e-9);
            EXPECT_NEAR(row[11], 3.0, 1e-9);
            EXPECT_NEAR(row[12 + 9], 10.0 / 30.0, 1e-9);
        }
    }
}

TEST(KrxNewMovingFrame, NodesBetweenTwoParallelGuidesLieOnTheClosedFormFrame) {
    // Guides (x, 2, 3) and (x, 2, 3.5): the profile starts on the first and
    // is turned a quarter about x so that its point at 0.5 lies on the
    // second.
    Sweep s(kStraightGuide, {-10, 2, 3.5, 20, 2, 3.5});
    KrxNewMovingFrame generator(s.snapper.Get(), s.data.Get(), s.frame.Get(), 8);
    ASSERT_EQ(generator.GetEQSize(), 6);
    const double x0[6] = {0.55, 0.45, 0.55, 1.9, 3.1, 1.5};
    generator.SetUnknowns(x0);
    generator.SetRange(0.4, 0.0, 1.0);
    ASSERT_TRUE(generator.Generate());
    ASSERT_EQ(s.data->GetCount(), 9);
    for (int i = 0; i < 9; ++i) {
        const double u = s.data->GetParameter(i);
        EXPECT_NEAR(u, 0.125 * i, 1e-12);
        const double* row = s.data->GetRow(i);
        const double X = 10.0 * u;
        const double expected[9] = {X, 2, 3, X, 2, 4, X, 1, 3};
        const int width = 15;
        for (int c = 0; c < 9; ++c) {
            EXPECT_NEAR(row[c], expected[c], 1e-9) << i << " " << c;
            EXPECT_NEAR(row[width + c], c % 3 == 0 ? 10.0 : 0.0, 1e-8) << i << " " << c;
        }
        EXPECT_NEAR(row[9 + 1], 0.5, 1e-9);
        EXPECT_NEAR(std::fabs(row[9 + 5]), std::acos(0.0), 1e-9);
    }
}

TEST(KrxNewMovingFrame, StartStationsOfTheRange) {
    Sweep s(kStraightGuide);
    KrxNewMovingFrame generator(s.snapper.Get(), s.data.Get(), s.frame.Get(), 4);
    struct {
        double start;
        int backwards;
        double u0;
    } cases[] = {{0.0, 0, 0.0},      {0.124, 0, 0.0},    {0.125, 1, 0.25},   {0.375, 2, 0.5},
                 {0.3749, 1, 0.25}, {1.0, 4, 1.0},      {7.0, 4, 1.0},      {-3.0, 0, 0.0}};
    for (const auto& c : cases) {
        generator.SetRange(c.start, 0.0, 1.0);
        EXPECT_EQ(generator.GetNbBackwards(), c.backwards) << c.start;
        EXPECT_EQ(generator.GetU0(), c.u0) << c.start;
        EXPECT_EQ(generator.GetDeltaU(), 0.25);
    }
    // A start in the middle: backwards to the range's start, then forwards;
    // the nodes increase and the start station is a node once.
    const double x0[3] = {0.5, 1.4, 3.1};
    generator.SetUnknowns(x0);
    generator.SetRange(0.55, 0.0, 1.0);
    ASSERT_TRUE(generator.Generate());
    ASSERT_EQ(s.data->GetCount(), 5);
    int atStart = 0;
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            EXPECT_GT(s.data->GetParameter(i), s.data->GetParameter(i - 1));
        }
        atStart += s.data->GetParameter(i) == 0.5 ? 1 : 0;
    }
    EXPECT_EQ(atStart, 1);
    // No interval: no spacing, refused.
    generator.SetNbRows(0);
    EXPECT_THROW(generator.SetRange(0.0, 0.0, 1.0), HevKrException);
    generator.SetNbRows(4);
    EXPECT_THROW(generator.SetRange(0.0, 1.0, 1.0), HevKrException);
}

TEST(KrxNewMovingFrame, AKinkBetweenStationsIsAForwardJump) {
    // The guide rises with slope 3 in y up to x = 4.5 and falls with slope 3
    // after it: at x = 5 the frame is back where it was at x = 4, while the
    // prediction went on rising.
    Sweep s({-10, 2 - 3 * 14.5, 3, 4.5, 2, 3, 20, 2 - 3 * 15.5, 3});
    KrxNewMovingFrame generator(s.snapper.Get(), s.data.Get(), s.frame.Get(), 10);
    const double x0[3] = {0.2, 2 - 3 * 4.5 - 0.5, 3.0};
    generator.SetUnknowns(x0);
    generator.SetRange(0.0, 0.0, 1.0);
    try {
        generator.Generate();
        ADD_FAILURE() << "no jump";
    } catch (const KrxNewMovingFrameException& e) {
        EXPECT_NEAR(e.parameter, 0.5, 1e-12);
        EXPECT_EQ(e.forwardJump, 1);
        EXPECT_EQ(e.reverseJump, 0);
    }
    // The nodes up to the failing station stay.
    EXPECT_EQ(s.data->GetCount(), 6);
}

TEST(KrxNewMovingFrame, AnUnsolvableSnapRaisesWithoutAFlag) {
    // The guide lies in the plane x = 3: only the station there can reach
    // it. Started there, the backward pass fails at the next station.
    Sweep s({3, 2, -10, 3, 2, 10});
    KrxNewMovingFrame generator(s.snapper.Get(), s.data.Get(), s.frame.Get(), 10);
    const double x0[3] = {0.65, 1.5, 3.0};
    generator.SetUnknowns(x0);
    generator.SetRange(0.3, 0.0, 1.0);
    ASSERT_EQ(generator.GetNbBackwards(), 3);
    try {
        generator.Generate();
        ADD_FAILURE() << "no failure";
    } catch (const KrxNewMovingFrameException& e) {
        EXPECT_NEAR(e.parameter, 0.2, 1e-12);
        EXPECT_EQ(e.forwardJump, 0);
        EXPECT_EQ(e.reverseJump, 0);
    }
    EXPECT_EQ(s.data->GetCount(), 1);
}

template <class Object>
std::string Text(const Object& object) {
    return OrvaneTesting::TextOf([&](HevKrFile& file) { object.Write(file); });
}

bool ReadText(KrxNewMovingFrame& generator, const std::string& text) {
    HevKrRefPtr<HevKrFile> file(HevKrMakeRef<HevKrFileReadBuffer>(text));
    return generator.Read(*file);
}

// A generated frame's dump with the spine curve's block in it.
std::string SampleDump() {
    Sweep s(kStraightGuide);
    KrxNewMovingFrame generator(s.snapper.Get(), s.data.Get(), s.frame.Get(), 10);
    const double x0[3] = {0.5, 1.4, 3.1};
    generator.SetUnknowns(x0);
    generator.SetRange(0.5, 0.0, 1.0);
    generator.Generate();
    std::string text = Text(generator);
    const std::string flag = "Spine = 0\n";
    const std::size_t at = text.find(flag);
    EXPECT_NE(at, std::string::npos);
    text.replace(at, flag.size(), "Spine = 1\n" + Text(*s.spine));
    return text;
}

TEST(KrxNewMovingFrame, DumpReadsBackToTheSameText) {
    const std::string text = SampleDump();
    EXPECT_NE(text.find("NbRows = 11\n"), std::string::npos);
    EXPECT_NE(text.find("NbBackwards = 5\n"), std::string::npos);
    EXPECT_NE(text.find("XX = "), std::string::npos);
    KrxNewMovingFrame read;
    ASSERT_TRUE(ReadText(read, text));
    EXPECT_EQ(Text(read), text);
    EXPECT_EQ(read.GetNbRows(), 11);
    EXPECT_EQ(read.GetEQSize(), 3);
    ASSERT_NE(read.GetSpine(), nullptr);
    EXPECT_NE(read.GetSnapper(), nullptr);
    EXPECT_NE(read.GetSpineFrame(), nullptr);
    EXPECT_NE(read.GetFrameData(), nullptr);
    double p[3];
    read.GetSpine()->Evaluate(0.5, p);
    EXPECT_NEAR(p[0], 5.0, 1e-12);
    // A second read into the same generator replaces what the first made.
    ASSERT_TRUE(ReadText(read, text));
    EXPECT_EQ(Text(read), text);
    read.ReleaseAll();
    EXPECT_EQ(read.GetSnapper(), nullptr);
    EXPECT_EQ(read.GetSpine(), nullptr);

    // The caller's objects are forgotten, not released.
    Sweep s(kStraightGuide);
    const int before = s.snapper->GetRefCount();
    {
        KrxNewMovingFrame generator(s.snapper.Get(), s.data.Get(), s.frame.Get(), 4);
        generator.ReleaseAll();
        EXPECT_EQ(generator.GetSnapper(), nullptr);
    }
    EXPECT_EQ(s.snapper->GetRefCount(), before);
}

TEST(KrxNewMovingFrame, DamagedDumpsAreRefusedAndChangeNothing) {
    const std::string text = SampleDump();
    KrxNewMovingFrame target;
    const std::string before = Text(target);
    // Every cut at a line end short of the last line.
    for (std::size_t at = text.find('\n'); at + 1 < text.size(); at = text.find('\n', at + 1)) {
        EXPECT_FALSE(ReadText(target, text.substr(0, at + 1))) << at;
        EXPECT_FALSE(ReadText(target, text.substr(0, at))) << at;
    }
    EXPECT_EQ(Text(target), before);
    struct {
        const char* from;
        const char* to;
    } alterations[] = {
        {"EQSize = 3", "EQSize = 9"},           {"EQSize = 3", "EQSize = -1"},
        {"EQSize = 3", "EQSize = 2147483647"},  {"NbRows = 11", "NbRows = 2002"},
        {"NbBackwards = 5", "NbBackwards = 11"}, {"NbRows = 11", "NbRows = -4"},
        {"Snapper = 1", "Snapper = 2"},         {"LoU = ", "LoU = nan "},
        {"HiU = ", "HiU = inf "},                {"XX = ", "XX = x"},
        {"End Of KrxNewMovingFrame", "End"},    {"KrxNewMovingFrame\n", "KrxNewMovingFrame2\n"},
        {"Krx3DVector\nVX", "Krx3DVector\nVY"},  {"Number of Forms = 1", "Number of Forms = 0"},
        {"PX = ", "PX = nan, "},
    };
    for (const auto& a : alterations) {
        std::string altered = text;
        const std::size_t at = altered.find(a.from);
        ASSERT_NE(at, std::string::npos) << a.from;
        altered.replace(at, std::string(a.from).size(), a.to);
        EXPECT_FALSE(ReadText(target, altered)) << a.to;
    }
    EXPECT_EQ(Text(target), before);
    EXPECT_EQ(target.GetSnapper(), nullptr);
    EXPECT_EQ(target.GetFrameData(), nullptr);
}

}  // namespace NewMovingFrameTesting
