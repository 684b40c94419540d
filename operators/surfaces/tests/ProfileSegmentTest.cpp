// The profile segment: real sweeps along a straight spine checked against
// closed forms (a circle giving a cylinder, a line snapped onto a guide line
// giving a strip whose edge lies on the guide); the variable layout of the
// guide-table entries against a table written by hand; the guide range of a
// closed guide across its seam; the scale start values; the step counts; the
// choice of the face path; section ends cut, extended or left alone; kink
// straightening; the second sampling pass after extensions that change the
// control-point count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/HevKrConfig.h"
#include "framework/HevKrFile.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/queries/KrxEvalSweep.h"
#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/queries/KrxSnapProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/surfaces/HevKrProfileSegment.h"
#include "operators/surfaces/tests/ProfileSegmentTestSupport.h"
#include "testing/KrxTestCurves.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace ProfileSegmentTesting {

using Curve = HevKrRefPtr<KrxNurbsMonoForm>;
using KrxTestCurves::Polynomial;

using ProfileSegmentTestSupport::SegmentRig;
using ProfileSegmentTestSupport::StraightSpine;

// A circle of the given radius about the x axis in the plane x = 0, as a
// polynomial curve.
Curve CircleProfile(double radius) {
    const std::vector<double> points = {0, radius, 0, 0, 0, radius, 0, -radius, 0};
    const double normal[3] = {1, 0, 0};
    KrxCircle circle(points, false, true, normal);
    return Curve::Adopt(new KrxNurbsMonoForm(circle, false));
}

// The surface sampled on a grid of n x n parameters.
std::vector<Krx3DPoint> SampleSurface(const KrxNurbsDiPar& s, int n) {
    std::vector<Krx3DPoint> out;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const double uv[2] = {s.GetStartU() + (s.GetEndU() - s.GetStartU()) * i / n,
                                  s.GetStartV() + (s.GetEndV() - s.GetStartV()) * j / n};
            Krx3DPoint p;
            s.EvaluatePointTo(uv, p);
            out.push_back(p);
        }
    }
    return out;
}

class CylinderSweep : public testing::TestWithParam<bool> {};

// Fitted through sampled sections, and fitted to the sweep itself (the
// approximate-derivatives setting).
TEST_P(CylinderSweep, CircleAlongAStraightSpineGivesACylinder) {
    const double tolerance = 0.01;
    SegmentRig s(StraightSpine(30.0), CircleProfile(5.0), tolerance, true, GetParam());
    // The profile's own radius band, measured densely: the sweep can be no
    // better than the profile it carries.
    double rmin = 1e9, rmax = 0.0;
    for (int i = 0; i <= 400; ++i) {
        const double t = s.profileCurve->GetStartParameter() +
                         (s.profileCurve->GetEndParameter() - s.profileCurve->GetStartParameter()) * i / 400.0;
        double p[3];
        s.profileCurve->Evaluate(t, p);
        const double r = std::hypot(p[1], p[2]);
        rmin = std::min(rmin, r);
        rmax = std::max(rmax, r);
        EXPECT_NEAR(p[0], 0.0, 1e-12);
    }
    ASSERT_LT(rmax - rmin, 1e-3);
    ASSERT_TRUE(s.segment->Solve(true, 0.0));
    EXPECT_EQ(s.segment->GetStatus(), 0);
    EXPECT_EQ(s.segment->GetWarning(), 0);
    EXPECT_FALSE(s.segment->GetUsedFacePath());
    HevKrRefPtr<KrxNurbsDiPar> result;
    s.segment->GetResult(result);
    ASSERT_TRUE(result);
    double xmin = 1e9, xmax = -1e9;
    for (const Krx3DPoint& p : SampleSurface(*result, 24)) {
        const double r = std::hypot(p.GetY(), p.GetZ());
        EXPECT_GT(r, rmin - tolerance);
        EXPECT_LT(r, rmax + tolerance);
        xmin = std::min(xmin, p.GetX());
        xmax = std::max(xmax, p.GetX());
    }
    // The whole spine is covered.
    EXPECT_NEAR(xmin, 0.0, tolerance);
    EXPECT_NEAR(xmax, 30.0, tolerance);
}

INSTANTIATE_TEST_SUITE_P(HevKrProfileSegment, CylinderSweep, testing::Bool());

TEST(HevKrProfileSegment, CircleAlongACurvedSpineStaysAtItsRadiusFromTheSpine) {
    // A planar S-shaped cubic spine of several spans; the circle of radius 1
    // stays in the normal planes, so every point of the surface lies at
    // distance 1 from the spine (nearest point by brute force).
    const double tolerance = 0.005;
    const Curve spine = Polynomial({0, 0, 0, 3, 1, 0, 6, -1, 0, 9, 1, 0, 12, 0, 0}, 4);
    SegmentRig s(spine, CircleProfile(1.0), tolerance);
    ASSERT_TRUE(s.segment->Solve(true, 0.0));
    HevKrRefPtr<KrxNurbsDiPar> result;
    s.segment->GetResult(result);
    ASSERT_TRUE(result);
    std::vector<Krx3DPoint> spinePoints;
    const int n = 6000;
    for (int i = 0; i <= n; ++i) {
        double p[3];
        spine->Evaluate(static_cast<double>(i) / n, p);
        spinePoints.emplace_back(p[0], p[1], p[2]);
    }
    for (const Krx3DPoint& p : SampleSurface(*result, 16)) {
        double best = 1e9;
        for (const Krx3DPoint& q : spinePoints) {
            best = std::min(best, p.DistanceTo(q));
        }
        EXPECT_NEAR(best, 1.0, 2 * tolerance);
    }
}

TEST(HevKrProfileSegment, ALineSnappedOntoAGuideLineGivesAStripOnTheGuide) {
    const double tolerance = 0.01;
    // The profile runs from the frame origin along the second axis; its
    // start is held on the guide (x, 2, 3) by the two translations.
    SegmentRig s(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 0.5, 0, 0, 1, 0}, 3), tolerance);
    s.SetGuide1(Polynomial({-10, 2, 3, 20, 2, 3}, 2), 0.0);
    ASSERT_TRUE(s.segment->Solve(true, 0.0));
    EXPECT_EQ(s.segment->GetStatus(), 0);
    HevKrRefPtr<KrxNurbsDiPar> result;
    s.segment->GetResult(result);
    ASSERT_TRUE(result);
    // Every point of the strip lies in the plane z = 3 between y = 2 and
    // y = 3; the section start (V start) runs along the guide.
    for (const Krx3DPoint& p : SampleSurface(*result, 20)) {
        EXPECT_NEAR(p.GetZ(), 3.0, tolerance);
        EXPECT_GT(p.GetY(), 2.0 - tolerance);
        EXPECT_LT(p.GetY(), 3.0 + tolerance);
    }
    for (int i = 0; i <= 20; ++i) {
        const double uv[2] = {result->GetStartU() + (result->GetEndU() - result->GetStartU()) * i / 20.0,
                              result->GetStartV()};
        Krx3DPoint p;
        result->EvaluatePointTo(uv, p);
        // Distance from the guide line y = 2, z = 3.
        EXPECT_LT(std::hypot(p.GetY() - 2.0, p.GetZ() - 3.0), tolerance) << i;
    }
    // The variables at the interval end: the guide parameter there and the
    // translations (2, 3).
    const std::vector<double>& v = s.segment->GetVariables();
    ASSERT_GE(v.size(), 3u);
    EXPECT_NEAR(v[0], 20.0 / 30.0, 1e-6);
    EXPECT_NEAR(v[1], 2.0, 1e-6);
    EXPECT_NEAR(v[2], 3.0, 1e-6);
}

TEST(HevKrProfileSegment, BetweenTwoGuideLinesTheSectionsAreCutAtTheSecondGuide) {
    // The profile (length 2 along the frame's second axis) starts on the
    // guide (x, 2, 3), is turned about the spine and slides through the
    // guide (x, 2, 4); with trimming the sections end there.
    const double tolerance = 0.01;
    SegmentRig s(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 1, 0, 0, 2, 0}, 3), tolerance);
    s.snapper->SetSnapParameters(true, false, 0.0, true, 0.5);
    s.segment->SetGuideFaces(1, nullptr, {}, 1, nullptr, {}, true);
    const Curve lower = Polynomial({-10, 2, 3, 20, 2, 3}, 2);
    const Curve upper = Polynomial({-10, 2, 4, 20, 2, 4}, 2);
    s.segment->SetGuideCurves(lower, upper, nullptr, nullptr, {}, {}, 0, 0);
    ASSERT_TRUE(s.segment->Solve(true, 1.0));
    EXPECT_EQ(s.segment->GetStatus(), 0);
    EXPECT_TRUE(s.segment->GetSectionsCut());
    HevKrRefPtr<KrxNurbsDiPar> result;
    s.segment->GetResult(result);
    ASSERT_TRUE(result);
    for (const Krx3DPoint& p : SampleSurface(*result, 12)) {
        EXPECT_NEAR(p.GetY(), 2.0, tolerance);
        EXPECT_GT(p.GetZ(), 3.0 - tolerance);
        EXPECT_LT(p.GetZ(), 4.0 + tolerance);
    }
    // Both boundaries across the sections lie on their guides.
    for (int i = 0; i <= 12; ++i) {
        const double u = result->GetStartU() + (result->GetEndU() - result->GetStartU()) * i / 12.0;
        const double a[2] = {u, result->GetStartV()};
        const double b[2] = {u, result->GetEndV()};
        Krx3DPoint pa, pb;
        result->EvaluatePointTo(a, pa);
        result->EvaluatePointTo(b, pb);
        const double za = std::min(std::fabs(pa.GetZ() - 3.0), std::fabs(pa.GetZ() - 4.0));
        const double zb = std::min(std::fabs(pb.GetZ() - 3.0), std::fabs(pb.GetZ() - 4.0));
        EXPECT_LT(std::hypot(pa.GetY() - 2.0, za), tolerance) << i;
        EXPECT_LT(std::hypot(pb.GetY() - 2.0, zb), tolerance) << i;
        EXPECT_GT(pa.DistanceTo(pb), 1.0 - tolerance) << i;
    }
}

TEST(HevKrProfileSegment, AnIntervalWithoutStartSearchGoesOnFromThePreviousVariables) {
    // The strip of the guide-line sweep in two intervals: [0, 0.5] with the
    // start search, then [0.5, 1] without it, started from the variables
    // the first one left.
    const double tolerance = 0.01;
    SegmentRig s(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 0.5, 0, 0, 1, 0}, 3), tolerance);
    s.SetGuide1(Polynomial({-10, 2, 3, 20, 2, 3}, 2), 0.0);
    auto first = Polynomial({0, 0, 0, 5, 0, 0}, 2);
    first->SetDomain(0.0, 0.5);
    auto second = Polynomial({5, 0, 0, 10, 0, 0}, 2);
    second->SetDomain(0.5, 1.0);
    s.segment->SetSpine(first, nullptr, s.profileCurve, nullptr, {}, {});
    s.segment->SetInterval(0.0, 0.5);
    ASSERT_TRUE(s.segment->Solve(true, 0.0));
    HevKrRefPtr<KrxNurbsDiPar> a, b;
    s.segment->GetResult(a);
    const std::vector<double> left = s.segment->GetVariables();
    ASSERT_GE(left.size(), 3u);
    EXPECT_NEAR(left[0], 15.0 / 30.0, 1e-6);
    s.segment->SetSpine(second, nullptr, s.profileCurve, nullptr, {}, {});
    s.segment->SetInterval(0.5, 1.0);
    ASSERT_TRUE(s.segment->Solve(false, 0.0));
    EXPECT_EQ(s.segment->GetStatus(), 0);
    s.segment->GetResult(b);
    ASSERT_TRUE(a && b);
    const std::vector<double>& right = s.segment->GetVariables();
    EXPECT_NEAR(right[0], 20.0 / 30.0, 1e-6);
    EXPECT_NEAR(right[1], 2.0, 1e-6);
    EXPECT_NEAR(right[2], 3.0, 1e-6);
    // The two surfaces meet at x = 5 along the whole section.
    for (int j = 0; j <= 10; ++j) {
        const double ua[2] = {a->GetEndU(), a->GetStartV() + (a->GetEndV() - a->GetStartV()) * j / 10.0};
        const double ub[2] = {b->GetStartU(), b->GetStartV() + (b->GetEndV() - b->GetStartV()) * j / 10.0};
        Krx3DPoint pa, pb;
        a->EvaluatePointTo(ua, pa);
        b->EvaluatePointTo(ub, pb);
        EXPECT_LT(pa.DistanceTo(pb), tolerance) << j;
        EXPECT_NEAR(pa.GetX(), 5.0, tolerance);
    }
}

TEST(HevKrProfileSegment, DumpHeaderAndStartValuesOfTheFirstAttempt) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("orvane-segment-dump-" + std::to_string(::getpid()) + ".txt");
    {
        SegmentRig s(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 0.5, 0, 0, 1, 0}, 3), 0.01);
        s.SetGuide1(Polynomial({-10, 2, 3, 20, 2, 3}, 2), 0.0);
        auto file = HevKrRefPtr<HevKrFile>::Adopt(new HevKrFile(path.string().c_str(), false, false, false));
        s.segment->SetDump(true, file);
        ASSERT_TRUE(s.segment->Solve(true, 0.0));
        file->Close();
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::filesystem::remove(path);
    auto find = [&](const std::string& text) {
        return static_cast<int>(std::find(lines.begin(), lines.end(), text) - lines.begin());
    };
    const int spine = find("Spine");
    const int guide1 = find("Guide 1");
    const int segments = find("Number Of Segments = 100");
    const int header = find("Solver Startparameter");
    const int count = find("Number of Startparameter = 3");
    const int interval = find("SetMFStartParamAndInterval");
    const int size = static_cast<int>(lines.size());
    ASSERT_LT(interval, size);
    // In this order, each curve followed by its text block; no guide 2.
    EXPECT_EQ(spine, 0);
    EXPECT_LT(spine + 1, guide1);
    EXPECT_LT(guide1 + 1, segments);
    EXPECT_EQ(header, segments + 1);
    EXPECT_EQ(count, header + 1);
    EXPECT_EQ(interval, count + 4);
    EXPECT_EQ(find("Guide 2"), size);
    EXPECT_EQ(lines[static_cast<std::size_t>(count + 2)].rfind("Start Value 1 = ", 0), 0u);
    EXPECT_EQ(lines[static_cast<std::size_t>(count + 2)], "Start Value 1 =              0");
    EXPECT_EQ(lines[static_cast<std::size_t>(interval + 1)], "start =              0, interval =              0,              1");
}

// ---- variable layout

TEST(HevKrProfileSegment, VariableLayoutFollowsTheGuideTableEntry) {
    SegmentRig s(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 1, 0, 0, 2, 0}, 3), 0.01);
    const Curve guide = Polynomial({-10, 2, 3, 20, 2, 3}, 2);
    const double mid = 0.5;  // middle of the profile's domain [0, 1]
    const double g1 = 0.25, g2 = 0.75, angle = 0.3;
    const double c = 0.5;  // domain centre of a missing guide surface
    struct Case {
        int g1, g2;
        bool scaling;
        std::vector<double> values;  // the angle and the scale written as given below
        int variableCount, index1, index2;
    };
    // Written from the table: slides, guide parameters or face (u, v),
    // translations, rotation, scale.
    const Case cases[] = {
        {1, 0, false, {g1, 0, 0}, 3, -1, -1},
        {1, 1, false, {g1, mid, g2, 0, 0, angle}, 5, -1, -1},
        {1, 1, true, {g1, g2, 0, 0, angle, 0.0}, 4, -1, -1},
        {2, 0, false, {g1, 0, 0, angle}, 3, -1, -1},
        {2, 1, false, {mid, g1, mid, g2, 0, 0, angle}, 6, -1, -1},
        {3, 0, false, {c, c, angle}, 2, 0, -1},
        {4, 4, false, {mid, c, c, mid, c, c, 0, 0}, 8, 1, 4},
        {2, 4, true, {g1, mid, c, c, 0, 0, angle, 0.0}, 6, -1, 2},
        {0, 1, false, {g2}, 1, -1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.g1 << " " << k.g2 << " " << k.scaling);
        s.segment->SetGuideFaces(k.g1, nullptr, {}, k.g2, nullptr, {}, false);
        s.segment->SetGuideCurves(guide, guide, nullptr, nullptr, {}, {}, 0, 0);
        s.segment->SetFrame(s.frame, Krx3DPoint(0, 0, 0), Krx3x3Matrix(), k.scaling, false);
        // Equal chords of profile and (missing) reference: scale value 0.
        s.segment->SetStartValues(nullptr, angle, g1, g2, 0);
        EXPECT_EQ(s.segment->GetVariables(), k.values);
        EXPECT_EQ(s.segment->GetVariableCount(), k.variableCount);
        EXPECT_EQ(s.segment->GetGuide1VariableIndex(), k.index1);
        EXPECT_EQ(s.segment->GetGuide2VariableIndex(), k.index2);
    }
}

TEST(HevKrProfileSegment, ScaleStartValuesByType) {
    // Profile chord 2, reference chord 3 (no start width yet): the scale
    // value is (0 - 3) / (2 - 3) = 3.
    SegmentRig s(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 1, 0, 0, 2, 0}, 3), 0.01);
    const Curve reference = Polynomial({0, 0, 0, 0, 3, 0}, 2);
    s.segment->SetSpine(s.spine, nullptr, s.profileCurve, nullptr, {reference}, {});
    s.segment->SetFrame(s.frame, Krx3DPoint(0, 0, 0), Krx3x3Matrix(), true, false);
    s.segment->SetGuideFaces(1, nullptr, {}, 0, nullptr, {}, false);
    s.segment->SetGuideCurves(reference, nullptr, nullptr, nullptr, {}, {}, 0, 0);
    EXPECT_NEAR(s.segment->ComputeScaleValue(), 3.0, 1e-12);
    const double expected[4] = {3.0, 0.0, -3.0, 6.0};
    for (int type = 0; type < 4; ++type) {
        s.segment->SetStartValues(nullptr, 0.0, 0.1, 0.0, type);
        ASSERT_FALSE(s.segment->GetVariables().empty());
        EXPECT_NEAR(s.segment->GetVariables().back(), expected[type], 1e-12) << type;
    }
    // Chords equal within 0.001: the start value is 0 whatever the type.
    const Curve same = Polynomial({5, 0, 0, 5, 2.0005, 0}, 2);
    s.segment->SetSpine(s.spine, nullptr, s.profileCurve, nullptr, {same}, {});
    EXPECT_EQ(s.segment->ComputeScaleValue(), 0.0);
    for (int type = 0; type < 4; ++type) {
        s.segment->SetStartValues(nullptr, 0.0, 0.1, 0.0, type);
        EXPECT_EQ(s.segment->GetVariables().back(), 0.0) << type;
    }
}

TEST(HevKrProfileSegment, StartWidthIsTheDistanceOfTheTwoStartContacts) {
    SegmentRig s(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 1, 0, 0, 2, 0}, 3), 0.01);
    // Two guides parallel to the spine, 2.5 apart.
    const Curve a = Polynomial({-10, 2, 3, 20, 2, 3}, 2);
    const Curve b = Polynomial({-10, 4, 4.5, 20, 4, 4.5}, 2);
    s.segment->SetGuideFaces(1, nullptr, {}, 1, nullptr, {}, false);
    s.segment->SetGuideCurves(a, b, nullptr, nullptr, {}, {}, 0, 0);
    s.segment->SetFrame(s.frame, Krx3DPoint(0, 0, 0), Krx3x3Matrix(), true, false);
    s.segment->Solve(true, 0.0);
    EXPECT_NEAR(s.segment->GetStartWidth(), 2.5, 1e-9);
}

// ---- guide range

// A closed cubic through control points on the ellipse x = 5 + 6 cos t,
// y = 1 + 0.6 sin t (z = 0), starting and ending at its lowest point (5, 0.4).
Curve ClosedGuide() {
    std::vector<double> p;
    const int n = 25;
    for (int i = 0; i < n; ++i) {
        const double t = 1.5 * M_PI + 2.0 * M_PI * i / (n - 1);
        p.push_back(5 + 6 * std::cos(t));
        p.push_back(1 + 0.6 * std::sin(t));
        p.push_back(0);
    }
    return Polynomial(p, 4);
}

TEST(HevKrProfileSegment, ClosedGuideIsRejoinedAcrossItsSeam) {
    SegmentRig s(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 1, 0}, 2), 0.01);
    const Curve guide = ClosedGuide();
    HevKrRefPtr<KrxNurbsMonoForm> piece;
    const double start = s.segment->LocateGuideRange(*guide, piece);
    ASSERT_TRUE(piece);
    EXPECT_EQ(start, piece->GetStartParameter());
    // The piece runs from the plane x = 0 through the seam at the lowest
    // point to the plane x = 10 (the guide runs towards +x from its seam),
    // along the lower branch only (the crossing nearest to the frame
    // origins on the x axis).
    double p[3], q[3];
    piece->Evaluate(piece->GetStartParameter(), p);
    piece->Evaluate(piece->GetEndParameter(), q);
    EXPECT_NEAR(p[0], 0.0, 0.2);
    EXPECT_NEAR(q[0], 10.0, 0.2);
    double lowest = 1e9;
    for (int i = 0; i <= 200; ++i) {
        const double t = piece->GetStartParameter() + (piece->GetEndParameter() - piece->GetStartParameter()) * i / 200.0;
        double r[3];
        piece->Evaluate(t, r);
        EXPECT_LT(r[1], 1.0) << i;
        lowest = std::min(lowest, r[1]);
    }
    EXPECT_NEAR(lowest, 0.4, 0.02);
    // The piece is shorter than the whole guide: the upper branch is gone.
    EXPECT_LT(piece->Length(piece->GetStartParameter(), piece->GetEndParameter(), 0),
              0.7 * guide->Length(guide->GetStartParameter(), guide->GetEndParameter(), 0));
}

TEST(HevKrProfileSegment, OpenGuideIsCutToTheFramePlanesAndAMissedGuideStaysWhole) {
    SegmentRig s(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 1, 0}, 2), 0.01);
    HevKrRefPtr<KrxNurbsMonoForm> piece;
    const Curve line = Polynomial({-10, 2, 3, 20, 2, 3}, 2);
    const double start = s.segment->LocateGuideRange(*line, piece);
    double p[3], q[3];
    piece->Evaluate(piece->GetStartParameter(), p);
    piece->Evaluate(piece->GetEndParameter(), q);
    EXPECT_EQ(start, piece->GetStartParameter());
    EXPECT_NEAR(p[0], 0.0, 0.7);
    EXPECT_LE(p[0], 0.0);
    EXPECT_NEAR(q[0], 10.0, 0.7);
    EXPECT_GE(q[0], 10.0);
    // A guide beyond the spine's planes: the piece is the whole guide and
    // the start its first parameter.
    const Curve far = Polynomial({30, 2, 3, 40, 2, 3}, 2);
    const double none = s.segment->LocateGuideRange(*far, piece);
    EXPECT_EQ(none, far->GetStartParameter());
    EXPECT_EQ(piece->GetStartParameter(), far->GetStartParameter());
    EXPECT_EQ(piece->GetEndParameter(), far->GetEndParameter());
}

// ---- the entry

TEST(HevKrProfileSegment, StepCountsFollowTheSpineLength) {
    struct Case {
        double length, tolerance;
        bool withSpine;
        int steps;
    } cases[] = {
        {10.0, 0.01, true, 100},      // 10 / 0.2 = 50, raised to 100
        {400.0, 0.01, true, 2000},    // 400 / 0.2
        {1e6, 0.001, true, 10000},    // bounded
        {10.0, 0.01, false, 100},     // no spine curve
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        SegmentRig s(StraightSpine(c.length), Polynomial({0, 0, 0, 0, 1, 0}, 2), c.tolerance, false);
        if (!c.withSpine) {
            s.segment->SetSpine(nullptr, nullptr, s.profileCurve, nullptr, {}, {});
        }
        s.segment->Solve(true, 0.0);
        EXPECT_EQ(s.segment->GetStepCount(), c.steps);
    }
}

TEST(HevKrProfileSegment, StepCountOfASpineOnASurfaceFollowsTheSurfaceIsoLine) {
    // The spine as a curve on a plane strip 400 long in U: the iso-line of
    // the strip along U decides, 400 / (20 x 0.01) = 2000 steps.
    SegmentRig s(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 1, 0}, 2), 0.01, false);
    auto strip = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false));
    strip->SetControlPoint(0, 0, Krx3DPoint(0, 0, 0));
    strip->SetControlPoint(1, 0, Krx3DPoint(400, 0, 0));
    strip->SetControlPoint(0, 1, Krx3DPoint(0, 10, 0));
    strip->SetControlPoint(1, 1, Krx3DPoint(400, 10, 0));
    const double line[4] = {0, 0.5, 1, 0.5};
    KrxNurbsMonoForm parameterLine(line, KrxKnotVector(2, 0.0, 1.0, 0.001), 2, 1, false);
    auto onStrip = HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(parameterLine, strip.Get()));
    s.segment->SetSpine(nullptr, onStrip, s.profileCurve, nullptr, {}, {});
    s.segment->SetInterval(0.0, 1.0);
    s.segment->Solve(true, 0.0);
    EXPECT_EQ(s.segment->GetStepCount(), 2000);
}

TEST(HevKrProfileSegment, ASupportFaceGuideSendsTheIntervalToTheFacePath) {
    const Curve guide = Polynomial({-10, 2, 3, 20, 2, 3}, 2);
    struct Case {
        int g1, g2;
        bool faces;
    } cases[] = {{3, 0, true}, {4, 1, true}, {1, 3, true}, {2, 4, true}, {1, 0, false}, {1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.g1 << " " << c.g2);
        SegmentRig s(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 1, 0}, 2), 0.01);
        s.segment->SetGuideFaces(c.g1, nullptr, {}, c.g2, nullptr, {}, false);
        s.segment->SetGuideCurves(guide, guide, nullptr, nullptr, {}, {}, 0, 0);
        s.segment->Solve(false, 0.0);
        EXPECT_EQ(s.segment->GetUsedFacePath(), c.faces);
    }
}

// ---- section ends and kinks

TEST(HevKrProfileSegment, SectionStartIsCutExtendedOrLeftAlone) {
    // Guide 1 by faces with a sliding contact (entry 4, 0, 0: start slides),
    // cutting and extending on; the section is the straight profile.
    SegmentRig s(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0}, 4), 0.01);
    s.segment->SetGuideFaces(4, nullptr, {}, 0, nullptr, {}, true);
    struct Case {
        double guide1End;
        double start;  // expected domain start afterwards
        bool changed;
    } cases[] = {{0.0005, 0.0, false}, {-0.0005, 0.0, false}, {0.3, 0.3, true}, {-0.3, -0.3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guide1End);
        auto section = Curve::Adopt(new KrxNurbsMonoForm(*s.profileCurve));
        s.segment->ProcessSectionEnds(section, false, c.guide1End, 1.0, true);
        EXPECT_NEAR(section->GetStartParameter(), c.start, 1e-9);
        EXPECT_NEAR(section->GetEndParameter(), 1.0, 1e-9);
        EXPECT_FALSE(s.segment->GetExtensionFailed());
        // Cut or extended, the section stays on the profile's line x = z = 0
        // and keeps its end; the new start is the line's point there.
        double p[3], q[3];
        section->Evaluate(section->GetStartParameter(), p);
        section->Evaluate(section->GetEndParameter(), q);
        EXPECT_NEAR(p[1], 3.0 * c.start, 1e-6);
        EXPECT_NEAR(q[1], 3.0, 1e-9);
        for (int i = 0; i <= 10; ++i) {
            double r[3];
            section->Evaluate(section->GetStartParameter() + i * 0.1 * (1.0 - section->GetStartParameter()), r);
            EXPECT_NEAR(r[0], 0.0, 1e-9);
            EXPECT_NEAR(r[2], 0.0, 1e-9);
        }
        const bool same = section->GetNumberOfControlPoints() == s.profileCurve->GetNumberOfControlPoints() &&
                          section->GetStartParameter() == 0.0;
        EXPECT_EQ(!same, c.changed);
    }
}

TEST(HevKrProfileSegment, EndConditionCountsByGuideModeAndContinuity) {
    // Without supports and with edge curves that offer no intersection the
    // ends are not moved, but the conditions the fit must hold are counted:
    // continuity + 2 at the matched end, none for a continuity-1 guide on
    // its support (it needs continuity 2) or a face guide without cutting.
    struct Case {
        int g1, m, g2, r;
        bool trim, profileReversed;
        int startCount, endCount, matchedEnds;
    } cases[] = {
        {1, 1, 0, 0, false, false, 3, 0, 1}, {1, 1, 0, 0, false, true, 0, 3, 2},
        {1, 2, 1, 1, false, false, 4, 3, 3}, {2, 1, 0, 0, false, false, 0, 0, 0},
        {2, 2, 0, 0, false, false, 4, 0, 1}, {4, 1, 0, 0, false, false, 0, 0, 0},
        {4, 2, 0, 0, true, false, 4, 0, 1},  {0, 0, 1, 2, false, false, 0, 4, 2},
    };
    const Curve guide = Polynomial({-10, 2, 3, 20, 2, 3}, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.g1 << " " << c.m << " " << c.g2 << " " << c.r << " " << c.profileReversed);
        SegmentRig s(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0}, 4), 0.01);
        s.segment->SetGuideFaces(c.g1, nullptr, {}, c.g2, nullptr, {}, c.trim);
        s.segment->SetGuideCurves(guide, guide, nullptr, nullptr, {}, {}, c.m, c.r);
        s.segment->SetFrame(s.frame, Krx3DPoint(0, 0, 0), Krx3x3Matrix(), false, c.profileReversed);
        auto section = Curve::Adopt(new KrxNurbsMonoForm(*s.profileCurve));
        EXPECT_FALSE(s.segment->ProcessSectionEnds(section, false, 0.0, 1.0, true));
        EXPECT_EQ(s.segment->GetStartConditionCount(), c.startCount);
        EXPECT_EQ(s.segment->GetEndConditionCount(), c.endCount);
        EXPECT_EQ(s.segment->GetMatchedEnds(), c.matchedEnds);
        EXPECT_TRUE(*section == *s.profileCurve);
    }
}

TEST(HevKrProfileSegment, KinksAreStraightenedOnlyAtKnotsOfMultiplicityOrderMinusOne) {
    // A cubic with a double inner knot at 0.5 (multiplicity order - 1 = 3 at
    // knot 1) and one with a simple inner knot.
    const double kinkKnots[3] = {0.0, 0.5, 1.0};
    const int kinkMult[3] = {4, 3, 4};
    const KrxKnotVector kinked(4, 3, kinkKnots, kinkMult);
    // Seven control points with a corner at control point 3.
    const std::vector<double> cps = {0, 0, 0, 1, 0, 0, 2, 0.2, 0, 3, 0, 0, 4, 1, 0, 5, 2.5, 0, 6, 3, 0};
    const int simpleMult[3] = {4, 1, 4};
    const KrxKnotVector simple(4, 3, kinkKnots, simpleMult);
    const std::vector<double> simpleCps = {0, 0, 0, 1, 0, 0, 2, 0.2, 0, 3, 0, 0, 4, 1, 0};
    struct Case {
        int entry;
        bool kinkedCurve;
        int moved;  // the control point that must move (-1: none)
    } cases[] = {{-1, true, 4}, {1, true, 2}, {-2, true, -1}, {1, false, -1}, {-1, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " " << c.kinkedCurve);
        SegmentRig s(StraightSpine(10.0), Polynomial({0, 0, 0, 0, 1, 0}, 2), 0.01);
        s.segment->SetSpine(s.spine, nullptr, s.profileCurve, nullptr, {}, {c.entry});
        KrxNurbsMonoForm section(c.kinkedCurve ? cps : simpleCps, c.kinkedCurve ? kinked : simple, 3, 1, false);
        const KrxNurbsMonoForm before(section);
        s.segment->StraightenKinks(section);
        for (int j = 0; j < section.GetNumberOfControlPoints(); ++j) {
            Krx3DPoint a, b;
            before.GetControlPoint(0, j, a);
            section.GetControlPoint(0, j, b);
            if (j != c.moved) {
                EXPECT_EQ(a.DistanceTo(b), 0.0) << j;
            }
        }
        if (c.moved >= 0) {
            // The moved point now lies on the line through the corner P = 3
            // and its other neighbour, as close as possible to where it was.
            Krx3DPoint P, other, moved, was;
            section.GetControlPoint(0, 3, P);
            section.GetControlPoint(0, c.moved == 4 ? 2 : 4, other);
            section.GetControlPoint(0, c.moved, moved);
            before.GetControlPoint(0, c.moved, was);
            const Krx3DVector d = P - other;
            EXPECT_NEAR((moved - P).Cross(d).Length(), 0.0, 1e-12);
            EXPECT_NEAR((was - moved).Dot(d), 0.0, 1e-12);
            EXPECT_GT(was.DistanceTo(moved), 0.0);
        }
    }
}

}  // namespace ProfileSegmentTesting
