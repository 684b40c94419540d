// The blend law's dump reader on blocks its law could not use: indices that
// overflow or name more weights than basis functions, and a block without
// indices read into a law that has them. Each leaves the law as it was; the
// blocks the law writes read back to the same text.
#include "kernel/blends/KrxNurbsBlendLaw.h"

#include "framework/HevKrFile.h"
#include "kernel/curves/KrxKnotVector.h"

#include "testing/OrvaneWrittenText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace {

std::string Text(const KrxNurbsBlendLaw& law) {
    return OrvaneTesting::TextOf([&](HevKrFile& file) { law.Write(file); });
}

bool ReadText(KrxNurbsBlendLaw& law, const std::string& text) {
    HevKrFile* file = new HevKrFileReadBuffer(text);
    const bool result = law.Read(*file);
    file->Release();
    return result;
}

// A quadratic law on [0, 2] with one inner knot: four basis functions.
KrxKnotVector FourBasisKnots() {
    const double knots[3] = {0.0, 1.0, 2.0};
    const int mult[3] = {3, 1, 3};
    return KrxKnotVector(3, 3, knots, mult);
}

std::string IndexBlock(const std::vector<long long>& indices) {
    return OrvaneTesting::TextOf([&](HevKrFile& out) {
        out.WriteLine("KrxNurbsBlendLaw");
        out.WriteLine("KnotVector");
        FourBasisKnots().Write(out);
        out.WriteLine("Number of Indices = " + std::to_string(indices.size()));
        for (std::size_t i = 0; i < indices.size(); ++i) {
            out.WriteLine("nInd " + std::to_string(i) + " = " + std::to_string(indices[i]));
        }
        out.WriteLine("End Of KrxNurbsBlendLaw");
    });
}

// The law's weights at a few parameters sum to one.
void ExpectPartitionOfUnity(KrxNurbsBlendLaw& law) {
    std::vector<double> w(static_cast<std::size_t>(law.GetWeightCount()));
    for (double t : {-0.5, 0.0, 0.3, 1.0, 1.7, 2.0, 2.5}) {
        law.Evaluate(t, true, w.data());
        EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0), 1.0, 1e-12) << t;
    }
}

}  // namespace

TEST(BlendLawDumpReader, IndicesThatCannotServeAsWeightsAreRefused) {
    const struct {
        const char* what;
        std::vector<long long> indices;
    } cases[] = {
        {"index at the largest int", {0, 1, 1, 2147483647}},
        {"index beyond the basis count", {0, 1, 1, 4}},
        {"huge weight count", {0, 0, 1, 1200000000}},
        {"a weight no basis function feeds", {0, 0, 2, 2}},
        {"negative index", {0, -1, 1, 1}},
        {"more indices than basis functions", {0, 0, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        KrxNurbsBlendLaw law({0, 0, 1, 1}, FourBasisKnots());
        const std::string before = Text(law);
        EXPECT_FALSE(ReadText(law, IndexBlock(c.indices))) << c.what;
        EXPECT_EQ(Text(law), before) << c.what;
        EXPECT_EQ(law.GetWeightCount(), 2) << c.what;
        ExpectPartitionOfUnity(law);
    }
    // The same frame with usable indices reads.
    KrxNurbsBlendLaw law;
    ASSERT_TRUE(ReadText(law, IndexBlock({0, 1, 2, 3})));
    EXPECT_EQ(law.GetWeightCount(), 4);
    ExpectPartitionOfUnity(law);
}

TEST(BlendLawDumpReader, BlockWithoutIndicesKeepsANurbsLawWhole) {
    // A constant law writes a block with a knot vector and no indices. Read
    // into a NURBS law it would leave the old indices on another knot
    // vector, whose weights then no longer sum to one: it is refused.
    const double knots[2] = {0.0, 5.0};
    const int mult[2] = {2, 2};
    const KrxNurbsBlendLaw constant;
    KrxNurbsBlendLaw law({0, 0, 1, 1}, FourBasisKnots());
    const std::string before = Text(law);
    EXPECT_FALSE(ReadText(law, Text(constant)));
    EXPECT_EQ(Text(law), before);
    ExpectPartitionOfUnity(law);
    // Into a constant or linear law the same block reads, as before.
    KrxNurbsBlendLaw other(1.0, 2.0);
    EXPECT_TRUE(ReadText(other, Text(KrxNurbsBlendLaw({0, 1}, KrxKnotVector(2, 2, knots, mult)))));
    KrxNurbsBlendLaw target(1.0, 2.0);
    EXPECT_TRUE(ReadText(target, Text(constant)));
    EXPECT_TRUE(target.IsLinear());
}

TEST(BlendLawDumpReader, SaveReadSaveGivesTheSameText) {
    // Two inner knots one unit in the last place apart (at 1e9 that is
    // still far above the kernel's knot equality).
    const double knots[4] = {0.0, 1e9 / 3.0, std::nextafter(1e9 / 3.0, 1e10), 1e9};
    const int mult[4] = {3, 1, 1, 3};
    KrxNurbsBlendLaw nurbs({0, 0, 1, 1, 2}, KrxKnotVector(3, 4, std::vector<double>(knots, knots + 4),
                                                          std::vector<int>(mult, mult + 4), 0.0));
    const KrxNurbsBlendLaw constant;
    const KrxNurbsBlendLaw linear(0.5, 4.0);
    const KrxNurbsBlendLaw* laws[3] = {&nurbs, &constant, &linear};
    for (const KrxNurbsBlendLaw* law : laws) {
        const std::string text = Text(*law);
        KrxNurbsBlendLaw read;
        ASSERT_TRUE(ReadText(read, text)) << text;
        EXPECT_EQ(Text(read), text);
    }
}
