// The ordering check of short sample runs: which samples fall back along
// the first and last form, and how many to leave out or keep.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fitting/KrxMonoFormFitting.h"

namespace {

// A single-form fitting through the points (x along the run, y bent).
HevKrRefPtr<KrxMonoFormFitting> Fitting(const std::vector<double>& xs) {
    std::vector<double> parameters;
    std::vector<double> coordinates;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        parameters.push_back(static_cast<double>(i));
        coordinates.insert(coordinates.end(), {xs[i], 0.1 * xs[i] * xs[i], 0.0});
    }
    const KrxKnotVector knots(4, 0.0, static_cast<double>(xs.size() - 1), 0.001);
    return HevKrRefPtr<KrxMonoFormFitting>::Adopt(new KrxMonoFormFitting(
        knots, 3, 1, static_cast<int>(xs.size()), parameters, coordinates, 1));
}

TEST(MonoFormInitialParameters, ShortRunsInOrderAndOutOfOrder) {
    struct Case {
        const char* name;
        std::vector<double> xs;
        bool inOrder;
    };
    const Case cases[] = {
        {"three in order", {0.0, 1.0, 3.0}, true},
        {"four in order", {0.0, 1.0, 2.5, 4.0}, true},
        {"four with one falling back", {0.0, 2.0, 1.0, 4.0}, false},
        {"five, not checked", {0.0, 2.0, 1.0, 4.0, 5.0}, true},
        {"two, not checked", {0.0, 1.0}, true},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<KrxMonoFormFitting> fitting = Fitting(c.xs);
        int leaveOut = -7;
        int keep = -7;
        std::vector<int> fallBack = {99};
        const bool answer = fitting->ComputeInitialParameters(leaveOut, keep, fallBack);
        EXPECT_EQ(answer, c.inOrder) << c.name;
        if (answer) {
            EXPECT_EQ(leaveOut, 0) << c.name;
            EXPECT_EQ(keep, static_cast<int>(c.xs.size())) << c.name;
            EXPECT_TRUE(fallBack.empty()) << c.name;
        } else {
            // The cut keeps a forward run: within the samples, not empty.
            EXPECT_GE(leaveOut, 0) << c.name;
            EXPECT_GT(keep, leaveOut) << c.name;
            EXPECT_LE(keep, static_cast<int>(c.xs.size())) << c.name;
            EXPECT_FALSE(fallBack.empty()) << c.name;
            for (const int i : fallBack) {
                EXPECT_GT(i, 0) << c.name;
                EXPECT_LT(i, static_cast<int>(c.xs.size())) << c.name;
            }
        }
    }
}

}  // namespace
