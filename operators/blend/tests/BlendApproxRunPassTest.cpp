// The pass loop of the approximation run, driven by scripted steps whose
// section curvature per pass is given, and the cross radius check of the
// sections against curvature computed here from the Bezier form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "operators/blend/HevKrBlendApproxPass.h"

namespace {

// Steps that report a given section curvature in each pass and count what
// the loop asked for.
class ScriptedSteps : public HevKrBlendPassSteps {
public:
    explicit ScriptedSteps(std::vector<double> curvatures, int segments = 1)
        : m_curvatures(std::move(curvatures)), m_segments(segments) {}
    void BeginPass(int) override { ++begun; }
    int BuildSegments(int) override {
        ++built;
        return m_segments;
    }
    void ComputeSections(int pass, double allowance) override {
        passes.push_back(pass);
        allowances.push_back(allowance);
    }
    void CheckRadius(double& maxCurvature) override {
        const std::size_t k = std::min(m_next, m_curvatures.size() - 1);
        ++m_next;
        maxCurvature = m_curvatures[k];
    }
    void Fit(int pass) override { fitted.push_back(pass); }
    void Finish(int, double&) override { ++finished; }
    void Trace(int index) override { traces.push_back(index); }

    int begun = 0;
    int built = 0;
    int finished = 0;
    std::vector<int> passes;
    std::vector<double> allowances;
    std::vector<int> fitted;
    std::vector<int> traces;

private:
    std::vector<double> m_curvatures;
    std::size_t m_next = 0;
    int m_segments;
};

HevKrBlendPassRules Rules(double radius, int e1 = 1, int e2 = 1, int clc = 0) {
    HevKrBlendPassRules r;
    r.minimumCrossRadius = radius;
    r.edge1Continuity = e1;
    r.edge2Continuity = e2;
    r.clcMode = clc;
    return r;
}

// With radius 15: the limit is 1/15, the target 1/15.02. A curvature between
// the two makes the loop repeat without stopping.
constexpr double kBetween = 0.0666;

TEST(BlendApproxRunPass, SinglePassRules) {
    struct Case {
        const char* name;
        HevKrBlendPassRules rules;
    };
    const Case cases[] = {
        {"tiny minimum radius", Rules(0.001)},
        {"negative minimum radius", Rules(-3.0)},
        {"NaN minimum radius", Rules(std::nan(""))},
        {"continuity 2 on side 1", Rules(15.0, 2, 1)},
        {"continuity 2 on side 2", Rules(15.0, 1, 2)},
        {"both continuities 0", Rules(15.0, 0, 0)},
        {"profile sections", Rules(15.0, 1, 1, 3)},
    };
    for (const Case& c : cases) {
        ScriptedSteps steps({kBetween});
        const HevKrBlendPassLog log = HevKrBlendRunPasses(steps, c.rules);
        EXPECT_EQ(log.passesStarted, 1) << c.name;
        EXPECT_EQ(steps.fitted.size(), 1u) << c.name;
        EXPECT_EQ(steps.finished, 1) << c.name;
    }
}

TEST(BlendApproxRunPass, AtMostTenPasses) {
    // Flat enough never, worse never: every pass asks for another one.
    ScriptedSteps steps({kBetween});
    const HevKrBlendPassLog log = HevKrBlendRunPasses(steps, Rules(15.0));
    EXPECT_EQ(log.passesStarted, 10);
    EXPECT_EQ(steps.built, 10);
    EXPECT_EQ(steps.fitted.size(), 10u);
    EXPECT_EQ(steps.fitted.back(), 9);
    // The allowance grows by R - 1/kappa + 0.02 from the second pass on.
    const double step = 15.0 - 1.0 / kBetween + 0.02;
    ASSERT_EQ(steps.allowances.size(), 10u);
    EXPECT_DOUBLE_EQ(steps.allowances[0], 0.0);
    for (std::size_t k = 1; k < steps.allowances.size(); ++k) {
        EXPECT_NEAR(steps.allowances[k], step * static_cast<double>(k), 1e-9);
    }
}

TEST(BlendApproxRunPass, FlatSectionsEndTheLoop) {
    // Below the target after the first pass: no second pass.
    ScriptedSteps steps({0.01});
    const HevKrBlendPassLog log = HevKrBlendRunPasses(steps, Rules(15.0));
    EXPECT_EQ(log.passesStarted, 1);
    EXPECT_DOUBLE_EQ(log.maxCurvature, 0.01);
}

TEST(BlendApproxRunPass, SharpFirstPassIsNotFittedAndALaterOneIsTheLast) {
    ScriptedSteps steps({0.5, 0.5, 0.5});
    const HevKrBlendPassLog log = HevKrBlendRunPasses(steps, Rules(15.0));
    EXPECT_EQ(log.passesStarted, 2);
    ASSERT_EQ(steps.fitted.size(), 1u);
    EXPECT_EQ(steps.fitted[0], 1);
    // Trace 6 comes only with a pass that goes on to the fitting.
    int sixes = 0;
    for (const int t : steps.traces) {
        sixes += t == 6 ? 1 : 0;
    }
    EXPECT_EQ(sixes, 1);
}

TEST(BlendApproxRunPass, GrowingCurvatureTwiceEndsAtTheFourthPassStart) {
    ScriptedSteps steps({0.06660, 0.06662, 0.06664, 0.06665});
    const HevKrBlendPassLog log = HevKrBlendRunPasses(steps, Rules(15.0));
    // Passes 0, 1 and 2 run; the fourth pass begins and ends at once.
    EXPECT_EQ(log.passesStarted, 3);
    EXPECT_EQ(steps.begun, 4);
    EXPECT_EQ(steps.fitted.size(), 3u);
}

TEST(BlendApproxRunPass, NoSegmentEndsTheRunAtOnce) {
    ScriptedSteps steps({kBetween}, 0);
    const HevKrBlendPassLog log = HevKrBlendRunPasses(steps, Rules(15.0));
    EXPECT_TRUE(log.noSegment);
    EXPECT_EQ(log.passesStarted, 1);
    EXPECT_TRUE(steps.passes.empty());
    EXPECT_TRUE(steps.fitted.empty());
}

// ---- cross radius check

// Curvature of a cubic Bezier from its own derivatives.
double CubicCurvature(const double (*p)[3], double t) {
    double d1[3], d2[3];
    const double s = 1.0 - t;
    for (int c = 0; c < 3; ++c) {
        d1[c] = 3.0 * (s * s * (p[1][c] - p[0][c]) + 2.0 * s * t * (p[2][c] - p[1][c]) + t * t * (p[3][c] - p[2][c]));
        d2[c] = 6.0 * (s * (p[2][c] - 2.0 * p[1][c] + p[0][c]) + t * (p[3][c] - 2.0 * p[2][c] + p[1][c]));
    }
    const double cx = d1[1] * d2[2] - d1[2] * d2[1];
    const double cy = d1[2] * d2[0] - d1[0] * d2[2];
    const double cz = d1[0] * d2[1] - d1[1] * d2[0];
    const double speed = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
    return std::sqrt(cx * cx + cy * cy + cz * cz) / (speed * speed * speed);
}

TEST(BlendApproxRunPass, SectionRadiusCheckAgainstTheBezierForm) {
    HevKrBlendSectionArrays arrays;
    arrays.formsCount = 4;
    // Quarter-circle-like cubics of radius 2 and 6 (handle factor off the
    // circle's, so the curvature varies along them).
    const double radii[2] = {6.0, 2.0};
    double brute = 0.0;
    for (const double r : radii) {
        const double h = 0.6 * r;
        const double p[4][3] = {{0, r, 0}, {0, r, h}, {0, h, r}, {0, 0, r}};
        for (const auto& q : p) {
            arrays.points.insert(arrays.points.end(), {q[0], q[1], q[2]});
        }
        arrays.parameters.push_back(arrays.parameters.size());
        for (int k = 0; k <= 4000; ++k) {
            brute = std::max(brute, CubicCurvature(p, k / 4000.0));
        }
    }
    struct Case {
        double minimum;
        std::size_t marks;
    };
    for (const Case c : {Case{1.0, 0u}, Case{3.0, 1u}, Case{10.0, 2u}, Case{0.0005, 0u}}) {
        HevKrBlendMarks marks;
        double maxCurvature = -1.0;
        Krx3DPoint point;
        HevKrBlendCheckSectionRadius(arrays, c.minimum, marks, maxCurvature, point);
        EXPECT_NEAR(maxCurvature, brute, 1e-3 * brute) << c.minimum;
        EXPECT_EQ(marks.lowRadius.size(), c.marks) << c.minimum;
        for (const HevKrBlendMark& m : marks.lowRadius) {
            EXPECT_LT(m.value, c.minimum);
        }
    }
    // Without control points the check leaves the maximum alone.
    HevKrBlendSectionArrays empty;
    HevKrBlendMarks marks;
    double maxCurvature = -1.0;
    Krx3DPoint point;
    HevKrBlendCheckSectionRadius(empty, 15.0, marks, maxCurvature, point);
    EXPECT_DOUBLE_EQ(maxCurvature, -1.0);
}

}  // namespace
