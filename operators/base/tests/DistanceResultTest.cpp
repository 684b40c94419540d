// The distance result: statistics as samples arrive, the extreme readers with
// and without window, the display arrays.
#include <gtest/gtest.h>

#include "operators/base/HevKrDistanceResult.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A sample at distance d along z from a point at (x, 0, 0).
void Add(HevKrDistanceResult& r, double x, double d, bool found, bool accepted = true, bool newSegment = false) {
    r.AddSample(newSegment, Krx3DPoint(x, 0, 0), Krx3DPoint(x, 0, d), x, found, accepted);
}

TEST(HevKrDistanceResult, NewResultAnswersNothing) {
    const auto r = HevKrMakeRef<HevKrDistanceResult>();
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(r->GetStatMax(m), -1.0);
        EXPECT_EQ(r->GetStatMin(m), -1.0);
        EXPECT_EQ(r->GetStatMaxIndex(m), -1);
        EXPECT_EQ(r->GetStatAcceptedMinIndex(m), -1);
    }
    double v = 42.0;
    int index = 0;
    EXPECT_FALSE(r->GetMax(v, nullptr, nullptr, 1.0e6, false, 0.0, 0));
    EXPECT_FALSE(r->GetMinValid(v, nullptr, nullptr, 1.0e6, true, 0.0, 0));
    EXPECT_FALSE(r->GetMaxBelow(v, index, 0, 1.0e6));
    EXPECT_FALSE(r->GetMinNear(v, index, 0.0, 10.0, 0));
    Krx3DPoint p, f;
    EXPECT_FALSE(r->GetSample(0, p, f, v, 0));
    EXPECT_FALSE(r->GetSample(-1, p, f, v, 0));
}

TEST(HevKrDistanceResult, OneSampleNotFound) {
    HevKrDistanceResult r;
    Add(r, 0, 5, false, false, true);
    EXPECT_EQ(r.GetStatMax(0), 5.0);
    EXPECT_EQ(r.GetStatMaxIndex(0), 0);
    EXPECT_EQ(r.GetStatMin(0), -1.0);
    EXPECT_EQ(r.GetStatMinIndex(0), -1);
    EXPECT_EQ(r.GetStatAcceptedMax(0), -1.0);
    EXPECT_EQ(r.GetStatAcceptedMaxIndex(0), -1);
    double v = 0.0;
    EXPECT_TRUE(r.GetMax(v, nullptr, nullptr, 1.0e6, false, 0.0, 0));
    EXPECT_EQ(v, 5.0);
    EXPECT_FALSE(r.GetMaxValid(v, nullptr, nullptr, 1.0e6, false, 0.0, 0));
    // The display value of a sample that was not found: stored maximum + 1.
    int count = 0;
    std::vector<float> points, feet, values;
    r.GetFloatArrays(false, count, points, feet, values, 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(values[0], 6.0f);
    EXPECT_EQ(points.size(), 3u);
    EXPECT_EQ(feet[2], 5.0f);
    std::vector<double> all;
    bool flag = true;
    r.GetValues(all, flag, 0);
    EXPECT_FALSE(flag);
    EXPECT_EQ(all.size(), 1u);
}

TEST(HevKrDistanceResult, WindowReaders) {
    const struct {
        std::vector<double> values;
        double max, min;
    } cases[] = {
        {{2, 7, 9}, 2, 9},  // 2 lies farther from 6 than 9, 7 nearest but not an extreme
        {{3, 9}, 9, 9},     // both 3 away from 6: the larger
        {{6.5}, 6.5, 6.5},
    };
    for (const auto& k : cases) {
        HevKrDistanceResult r;
        for (std::size_t i = 0; i < k.values.size(); ++i) {
            Add(r, static_cast<double>(i), k.values[i], true, true, i == 0);
        }
        double max = 0.0, min = 0.0;
        Krx3DPoint p, f;
        ASSERT_TRUE(r.GetMax(max, &p, &f, 10.0, true, 6.0, 0));
        ASSERT_TRUE(r.GetMin(min, nullptr, nullptr, 10.0, true, 6.0, 0));
        EXPECT_EQ(max, k.max);
        EXPECT_EQ(min, k.min);
        // The copied points belong to the answered sample.
        EXPECT_EQ(f[2] - p[2], k.max);
        EXPECT_TRUE(r.GetMaxValid(max, nullptr, nullptr, 10.0, true, 6.0, 0));
        EXPECT_EQ(max, k.max);
    }
    // Nothing strictly inside the window: false, value not written.
    HevKrDistanceResult r;
    Add(r, 0, 16, true);
    double v = -3.0;
    EXPECT_FALSE(r.GetMax(v, nullptr, nullptr, 10.0, true, 6.0, 0));
    EXPECT_EQ(v, -3.0);
}

TEST(HevKrDistanceResult, LimitsAndStatistics) {
    HevKrDistanceResult r;
    Add(r, 0, 4, false, false, true);  // before the first found sample
    Add(r, 1, 3, true, false);
    Add(r, 2, 1.0e6, true, true);      // exactly at the limit: ignored by the readers
    Add(r, 3, 2, true, true);
    Add(r, 4, 0.5, false, true, true);
    EXPECT_EQ(r.GetSegmentCount(), 2);
    double v = 0.0;
    ASSERT_TRUE(r.GetMax(v, nullptr, nullptr, 1.0e6, false, 0.0, 0));
    EXPECT_EQ(v, 4.0);
    ASSERT_TRUE(r.GetMin(v, nullptr, nullptr, 1.0e6, false, 0.0, 0));
    EXPECT_EQ(v, 0.5);
    ASSERT_TRUE(r.GetMaxValid(v, nullptr, nullptr, 1.0e6, false, 0.0, 0));
    EXPECT_EQ(v, 2.0);
    // Running statistics: the minimum is set by the first found sample, then
    // by any smaller value; the accepted ones by found and accepted samples.
    EXPECT_EQ(r.GetStatMax(0), 1.0e6);
    EXPECT_EQ(r.GetStatMaxIndex(0), 2);
    EXPECT_EQ(r.GetStatMin(0), 0.5);
    EXPECT_EQ(r.GetStatMinIndex(0), 4);
    EXPECT_EQ(r.GetStatAcceptedMax(0), 1.0e6);
    EXPECT_EQ(r.GetStatAcceptedMin(0), 2.0);
    EXPECT_EQ(r.GetStatAcceptedMinIndex(0), 3);
    // The axis measures: all distances are along z.
    EXPECT_EQ(r.GetStatMax(3), 1.0e6);
    EXPECT_EQ(r.GetStatMax(1), 0.0);
    int index = -1;
    ASSERT_TRUE(r.GetMaxBelow(v, index, 0, 1.0e6));
    EXPECT_EQ(v, 4.0);
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(r.GetMinValidBelow(v, index, 0, 1.0e6));
    EXPECT_EQ(index, 3);
    ASSERT_TRUE(r.GetMaxNear(v, index, 3.0, 1.5, 0));
    EXPECT_EQ(v, 4.0);
    ASSERT_TRUE(r.GetMinNear(v, index, 3.0, 1.5, 0));
    EXPECT_EQ(v, 2.0);
    EXPECT_FALSE(r.GetMaxValidNear(v, index, 10.0, 1.0, 0));
    r.Reset();
    EXPECT_EQ(r.GetSampleCount(), 0);
    EXPECT_EQ(r.GetStatMax(0), -1.0);
}

TEST(HevKrDistanceResult, DirectionsAndAngles) {
    HevKrDistanceResult r;
    const Krx3DVector d(1, 0, 0);
    const Krx3DVector n(-1, 1, 0);
    r.AddSample(true, Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 1), 0.0, true, true, &d, &n);
    r.AddSample(false, Krx3DPoint(1, 0, 0), Krx3DPoint(1, 0, 1), 1.0, true, true, &d, nullptr);
    const HevKrDistanceResult::DataPointers data = r.GetDataPointers(0);
    EXPECT_NEAR((*data.angles)[0], std::atan(1.0), 1e-15);
    EXPECT_EQ((*data.angles)[1], -1.0);
    EXPECT_EQ((*data.directions)[5], 1.0);
    EXPECT_EQ((*data.normals)[3], 0.0);
    EXPECT_EQ((*data.normals)[5], 1.0);
    double minA = 10, allMin = 10, maxA = -10, allMax = -10;
    Krx3DPoint a, b, c, e;
    r.GetAngleExtremes(minA, a, allMin, b, maxA, c, allMax, e, 2.0, 0);
    EXPECT_EQ(minA, -1.0);
    EXPECT_EQ(a, Krx3DPoint(1, 0, 0));
    EXPECT_NEAR(maxA, std::atan(1.0), 1e-15);
    EXPECT_EQ(c, Krx3DPoint(0, 0, 0));
    // Comb strips: the first sample gives its tip and its pair, the second
    // a closing pair, its tip and its pair.
    int count = 0;
    std::vector<float> stripA, stripB, values;
    r.GetCombStrips(false, count, stripA, stripB, values, 0, 2.0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(stripA.size(), 15u);
    EXPECT_EQ(stripA[2], 2.0f);  // tip P + (F - P) * 2
}

TEST(HevKrDistanceResult, TextOfTheSamples) {
    HevKrDistanceResult r;
    Add(r, 1.5, 2.25, true, false, true);
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A decimal comma locale must not reach the text.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    const std::string text = r.ToText("; ");
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_TRUE(german) << "de_DE.UTF-8 is generated by the install script";
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // 6 vectors, 4 measures, 8 statistics, 2 numbers.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[1], "1.5; 0; 0");
    EXPECT_EQ(lines[2], "1.5; 0; 2.25");
    EXPECT_EQ(lines[4], "1");
    EXPECT_EQ(lines[5], "0");
    EXPECT_EQ(lines[6], "2.25");
    EXPECT_EQ(lines[10], "2.25 0 0 2.25");  // the maxima
    EXPECT_EQ(lines[14], "-1 -1 -1 -1");    // no accepted sample
    EXPECT_EQ(lines[18], "3");
    EXPECT_EQ(lines[19], "-1");

    // The holder adds its own reference to the stack object (count 2) and
    // gives it back, so the object is never deleted through it.
    const std::vector<HevKrRefPtr<HevKrDistanceResult>> list{HevKrRefPtr<HevKrDistanceResult>(&r), nullptr};
    const std::string all = ResultsToText(list);
    EXPECT_EQ(all, r.ToText(", ") + "\n");
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "orvane_distance_results.txt";
    ASSERT_TRUE(WriteResultsFile(list, path.string()));
    std::ifstream file(path);
    std::stringstream back;
    back << file.rdbuf();
    EXPECT_EQ(back.str(), all);
    std::filesystem::remove(path);
    EXPECT_FALSE(WriteResultsFile(list, (path / "no" / "such" / "folder.txt").string()));
}

TEST(HevKrDistanceResult, DisplayShowsFeetAndSegments) {
    HevKrDistanceResult r;
    Add(r, 0, 1, true, true, true);
    Add(r, 1, 2, false);
    Add(r, 2, 3, true);
    Add(r, 5, 4, true, true, true);
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    const int before = container->GetElementCount();
    r.DisplayTmp();
    // Three found samples give three foot lines, the first segment two
    // lines along it, the second segment none.
    ASSERT_EQ(container->GetElementCount(), before + 5);
    int alongX = 0;
    for (int i = before; i < before + 5; ++i) {
        HevKrRefPtr<HevKrTmpDataElement> element;
        container->GetElement(i, element);
        auto* line = dynamic_cast<HevKrTmpDataLine*>(element.Get());
        ASSERT_NE(line, nullptr);
        Krx3DPoint a, b;
        line->GetPoints(a, b);
        alongX += (b - a).Dot(Krx3DVector(1, 0, 0)) == 1.0 ? 1 : 0;
    }
    EXPECT_EQ(alongX, 2);
    for (int i = before + 4; i >= before; --i) {
        container->RemoveAt(i);
    }
}

}  // namespace
