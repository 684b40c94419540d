// The curve-line-curve section solve of a blend point, measured on the
// returned curve by its points only: curvature from the circle through three
// nearby points, tangents from short chords, straightness from the distance
// of points to a line. The supports are two plates at 30 degrees with a gap
// between them, the section runs from the edge of the first to the edge of
// the second.

#include "operators/blend/HevKrBlendPoint.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fillets/KrxG2G3FilletProfile.h"
#include "operators/blend/tests/BlendPointTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kSectionPi = 3.14159265358979323846;

// Plate 1: z = 0 for x in [-20, 0], normal +z; its edge x = 0 carries the
// contact (0, 0, 0). Plate 2: rises at 30 degrees from its edge x = 40, z =
// 10, normal (-sin 30, 0, cos 30); contact (40, 0, 10).
struct SectionPlates {
    HevKrRefPtr<KrxNurbsDiPar> plate1 = BlendPointTestSupport::PlanePatch(
        Krx3DPoint(-20, -10, 0), Krx3DVector(20, 0, 0), Krx3DVector(0, 20, 0));
    HevKrRefPtr<KrxNurbsDiPar> plate2 = BlendPointTestSupport::PlanePatch(
        Krx3DPoint(40, -10, 10), Krx3DVector(20 * std::cos(kSectionPi / 6), 0, 20 * std::sin(kSectionPi / 6)),
        Krx3DVector(0, 20, 0));
    const Krx3DVector normal1{0, 0, 1};
    const Krx3DVector normal2{-std::sin(kSectionPi / 6), 0, std::cos(kSectionPi / 6)};

    HevKrRefPtr<HevKrBlendPoint> Point(bool withSupport1 = true, bool withSupport2 = true) const {
        BlendPointTestSupport::PointSpec spec;
        if (withSupport1) {
            spec.surface1 = plate1;
        }
        spec.uv1[0] = 1.0;
        spec.uv1[1] = 0.5;
        spec.point1 = Krx3DPoint(0, 0, 0);
        if (withSupport2) {
            spec.surface2 = plate2;
        }
        spec.uv2[0] = 0.0;
        spec.uv2[1] = 0.5;
        spec.point2 = Krx3DPoint(40, 0, 10);
        return BlendPointTestSupport::MakePoint(spec);
    }
};

struct SectionRun {
    int mode = 1;
    double radius1 = 8.0, radius2 = 12.0;
    int continuity1 = 1, continuity2 = 1;
    bool profile1 = false, profile2 = false, middleProfile = false;
    Krx3DVector cross1{1, 0, 0}, cross2{-1, 0, 0};
    int crownType = 0;
    double crownLength = 0.0;
};

struct SectionResult {
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    Krx3DVector normal1, normal2;
};

SectionResult SectionSolve(HevKrBlendPoint& point, const SectionRun& run) {
    KrxG2G3FilletProfile p1, p2, pm;
    bool middleRestart = false;
    SectionResult r;
    point.SolveSection(run.mode, run.profile1 ? &p1 : nullptr, true, run.profile2 ? &p2 : nullptr, true,
                       run.middleProfile ? &pm : nullptr, &middleRestart, run.radius1, run.radius2, run.continuity1,
                       run.continuity2, r.curve, r.normal1, r.normal2, run.cross1, run.cross2, run.crownType,
                       run.crownLength, false);
    return r;
}

Krx3DPoint SectionAt(const KrxNurbsMonoForm& c, double t) {
    double p[3];
    c.Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// Curvature of the circle through the points at t - h, t, t + h (one-sided
// at the ends of the domain).
double SectionCurvature(const KrxNurbsMonoForm& c, double t, double h = 2e-4) {
    const double a = c.GetStartParameter(), b = c.GetEndParameter();
    double t0 = t - h, t2 = t + h;
    if (t0 < a) {
        t0 = a;
        t = a + h;
        t2 = a + 2 * h;
    } else if (t2 > b) {
        t2 = b;
        t = b - h;
        t0 = b - 2 * h;
    }
    const Krx3DPoint p = SectionAt(c, t0), q = SectionAt(c, t), r = SectionAt(c, t2);
    const double ab = p.DistanceTo(q), bc = q.DistanceTo(r), ca = r.DistanceTo(p);
    const double area2 = (q - p).Cross(r - p).Length();
    return 2.0 * area2 / (ab * bc * ca);
}

// Unit tangent from a short chord at the start (or the end, pointing on).
Krx3DVector SectionEndDirection(const KrxNurbsMonoForm& c, bool atStart) {
    const double a = c.GetStartParameter(), b = c.GetEndParameter(), h = 1e-6 * (b - a);
    Krx3DVector d = atStart ? SectionAt(c, a + h) - SectionAt(c, a) : SectionAt(c, b) - SectionAt(c, b - h);
    d.Normalize();
    return d;
}

double SectionDegrees(double radians) { return radians * 180.0 / kSectionPi; }

// Curvatures at n + 1 evenly spread parameters.
std::vector<double> SectionCurvatureSamples(const KrxNurbsMonoForm& c, int n) {
    std::vector<double> k;
    const double a = c.GetStartParameter(), b = c.GetEndParameter();
    for (int i = 0; i <= n; ++i) {
        k.push_back(SectionCurvature(c, a + (b - a) * i / n));
    }
    return k;
}

std::vector<double> SectionControlValues(const KrxNurbsMonoForm& c) {
    std::vector<double> v;
    c.GetAllCoordinates(v);
    return v;
}

void SectionExpectEnds(const KrxNurbsMonoForm& c) {
    EXPECT_LT(SectionAt(c, c.GetStartParameter()).DistanceTo(Krx3DPoint(0, 0, 0)), 1e-9);
    EXPECT_LT(SectionAt(c, c.GetEndParameter()).DistanceTo(Krx3DPoint(40, 0, 10)), 1e-9);
}

// The section leaves each plate in the plate (its tangent perpendicular to
// the plate normal) within the given angle in degrees.
void SectionExpectTangentToPlates(const KrxNurbsMonoForm& c, const SectionPlates& plates, double degrees) {
    const double a1 = SectionDegrees(std::fabs(std::asin(SectionEndDirection(c, true).Dot(plates.normal1))));
    const double a2 = SectionDegrees(std::fabs(std::asin(SectionEndDirection(c, false).Dot(plates.normal2))));
    EXPECT_LT(a1, degrees);
    EXPECT_LT(a2, degrees);
}

}  // namespace

TEST(BlendSection, ModeOneIsArcLineArcWithTheGivenRadii) {
    const SectionPlates plates;
    auto point = plates.Point();
    SectionRun run;
    const SectionResult r = SectionSolve(*point, run);
    ASSERT_TRUE(r.curve);
    const KrxNurbsMonoForm& c = *r.curve;
    EXPECT_FALSE(c.IsRational());
    SectionExpectEnds(c);
    SectionExpectTangentToPlates(c, plates, 0.5);
    EXPECT_NEAR(SectionCurvature(c, c.GetStartParameter()), 1.0 / 8, 0.02 / 8);
    EXPECT_NEAR(SectionCurvature(c, c.GetEndParameter()), 1.0 / 12, 0.02 / 12);
    // Arc, line, arc: along the section the curvature stays near 1/8 from
    // the start, drops below 1 % of 1/12 over a stretch of the middle, and is
    // near 1/12 up to the end.
    const std::vector<double> k = SectionCurvatureSamples(c, 400);
    int flat = 0, longestFlat = 0;
    for (double v : k) {
        flat = v < 0.01 / 12 ? flat + 1 : 0;
        longestFlat = std::max(longestFlat, flat);
    }
    EXPECT_GE(longestFlat, 5);
    int changes = 0;
    for (std::size_t i = 1; i < k.size(); ++i) {
        auto kind = [](double v) { return v < 0.01 / 12 ? 0 : v > 0.1 ? 1 : 2; };
        changes += kind(k[i]) != kind(k[i - 1]) ? 1 : 0;
    }
    EXPECT_LE(changes, 4);
    // The section lies in the plane of the two normals and the chord (y = 0).
    for (int i = 0; i <= 20; ++i) {
        EXPECT_NEAR(SectionAt(c, c.GetStartParameter() + (c.GetEndParameter() - c.GetStartParameter()) * i / 20)[1],
                    0.0, 1e-9);
    }
    EXPECT_LT(r.normal1.AngleTo(plates.normal1), 1e-12);
    EXPECT_LT(r.normal2.AngleTo(plates.normal2), 1e-12);
}

TEST(BlendSection, CurvatureContinuitySidesScaleTheirRadii) {
    const SectionPlates plates;
    struct Case {
        int mode, continuity1, continuity2;
        double start, end;  // expected end radii
    };
    // Without profiles no arc is reshaped, so the arcs show the radii of the
    // construction: 1.5 and 1.875 times the given ones in mode 1.
    for (const Case& cs : {Case{1, 2, 3, 12.0, 22.5}, Case{1, 3, 1, 15.0, 12.0}, Case{1, 5, 0, 8.0, 12.0}}) {
        auto point = plates.Point();
        SectionRun run;
        run.mode = cs.mode;
        run.continuity1 = cs.continuity1;
        run.continuity2 = cs.continuity2;
        const SectionResult r = SectionSolve(*point, run);
        ASSERT_TRUE(r.curve) << cs.continuity1 << cs.continuity2;
        const KrxNurbsMonoForm& c = *r.curve;
        SectionExpectEnds(c);
        EXPECT_NEAR(1.0 / SectionCurvature(c, c.GetStartParameter()), cs.start, 0.02 * cs.start);
        EXPECT_NEAR(1.0 / SectionCurvature(c, c.GetEndParameter()), cs.end, 0.02 * cs.end);
    }
    // Continuity 3 with a profile still keeps its arc: the same section as
    // without the profile.
    auto point = plates.Point();
    SectionRun run;
    run.continuity1 = 2;
    run.continuity2 = 3;
    const SectionResult bare = SectionSolve(*point, run);
    run.profile2 = true;
    const SectionResult withProfile = SectionSolve(*point, run);
    ASSERT_TRUE(bare.curve && withProfile.curve);
    EXPECT_EQ(SectionControlValues(*bare.curve), SectionControlValues(*withProfile.curve));
}

TEST(BlendSection, CurvatureContinuousSideMeetsThePlateAndTheLineWithoutCurvatureJumps) {
    const SectionPlates plates;
    auto point = plates.Point();
    SectionRun run;
    run.continuity1 = 2;
    run.continuity2 = 1;
    run.profile1 = true;
    const SectionResult r = SectionSolve(*point, run);
    ASSERT_TRUE(r.curve);
    const KrxNurbsMonoForm& c = *r.curve;
    SectionExpectEnds(c);
    SectionExpectTangentToPlates(c, plates, 0.5);
    const std::vector<double> k = SectionCurvatureSamples(c, 2000);
    const double largest = *std::max_element(k.begin(), k.end());
    // The plate is flat: the section starts with curvature 0 ...
    EXPECT_LT(k.front(), 0.01 * largest);
    // ... and on side 1 no junction makes the curvature jump (the line-arc
    // junction on side 2 does: curvature 0 against 1/12).
    double jump1 = 0.0, jump2 = 0.0;
    for (std::size_t i = 1; i < k.size(); ++i) {
        double& jump = i < k.size() / 2 ? jump1 : jump2;
        jump = std::max(jump, std::fabs(k[i] - k[i - 1]));
    }
    EXPECT_LT(jump1, 0.01 * largest);
    EXPECT_GT(jump2, 0.5 / 12);
    EXPECT_NEAR(SectionCurvature(c, c.GetEndParameter()), 1.0 / 12, 0.02 / 12);
}

TEST(BlendSection, ModesFourAndSixJoinTheArcsWithoutAMiddleLine) {
    const SectionPlates plates;
    for (int mode : {4, 6}) {
        auto point = plates.Point();
        SectionRun run;
        run.mode = mode;
        const SectionResult r = SectionSolve(*point, run);
        ASSERT_TRUE(r.curve) << mode;
        const KrxNurbsMonoForm& c = *r.curve;
        SectionExpectEnds(c);
        SectionExpectTangentToPlates(c, plates, 0.5);
        // Two arcs joined: three distinct knots, and no straight stretch.
        EXPECT_EQ(const_cast<KrxNurbsMonoForm&>(c).GetKnotVector()->GetNumberOfKnots(), 3) << mode;
        const std::vector<double> k = SectionCurvatureSamples(c, 400);
        EXPECT_GT(*std::min_element(k.begin(), k.end()), 0.01 / 12) << mode;
        // Mode 4 fixes the first radius at the given one.
        if (mode == 4) {
            EXPECT_NEAR(SectionCurvature(c, c.GetStartParameter()), 1.0 / 8, 0.02 / 8);
        }
    }
}

TEST(BlendSection, ModeSevenIsOneArcFromTheTangentSide) {
    const SectionPlates plates;
    struct Case {
        int continuity1, continuity2;
        Krx3DVector cross1, cross2;
        bool built;
        int side;
    };
    const Krx3DVector along1(1, 0, 0), along2(-std::cos(kSectionPi / 6), 0, -std::sin(kSectionPi / 6));
    for (const Case& cs : {Case{1, 0, along1, along2, true, 1}, Case{1, 0, -along1, along2, true, 1},
                           Case{0, 1, along1, along2, true, 2}, Case{0, 2, along1, -along2, true, 2},
                           Case{1, 1, along1, along2, false, 0}, Case{0, 0, along1, along2, false, 0}}) {
        auto point = plates.Point();
        SectionRun run;
        run.mode = 7;
        run.continuity1 = cs.continuity1;
        run.continuity2 = cs.continuity2;
        run.cross1 = cs.cross1;
        run.cross2 = cs.cross2;
        const SectionResult r = SectionSolve(*point, run);
        ASSERT_EQ(static_cast<bool>(r.curve), cs.built) << cs.continuity1 << cs.continuity2;
        if (!cs.built) {
            continue;
        }
        const KrxNurbsMonoForm& c = *r.curve;
        EXPECT_EQ(c.GetOrder(), 6);
        EXPECT_EQ(c.GetNumberOfControlPoints(), 6);
        SectionExpectEnds(c);
        // It leaves its tangent side along the cross direction, toward the
        // other contact.
        const Krx3DVector d = cs.side == 1 ? SectionEndDirection(c, true) : -SectionEndDirection(c, false);
        const Krx3DVector& cross = cs.side == 1 ? cs.cross1 : cs.cross2;
        EXPECT_LT(SectionDegrees(std::asin(std::min(1.0, d.Cross(cross).Length()))), 1e-4);
        const Krx3DPoint from = cs.side == 1 ? Krx3DPoint(0, 0, 0) : Krx3DPoint(40, 0, 10);
        const Krx3DPoint to = cs.side == 1 ? Krx3DPoint(40, 0, 10) : Krx3DPoint(0, 0, 0);
        EXPECT_GT(d.Dot(to - from), 0.0);
        // A circular arc: nearly constant curvature.
        const std::vector<double> k = SectionCurvatureSamples(c, 50);
        const double lo = *std::min_element(k.begin(), k.end()), hi = *std::max_element(k.begin(), k.end());
        EXPECT_LT(hi - lo, 0.01 * hi);
    }
}

TEST(BlendSection, ModesWithoutConstructionBuildNothingAndTouchNothing) {
    const SectionPlates plates;
    for (int mode : {0, 5, 8, 9, -1}) {
        auto point = plates.Point();
        point->crownRadius = 3.25;
        point->lineMidPoint = Krx3DPoint(1, 2, 3);
        SectionRun run;
        run.mode = mode;
        run.crownLength = 0.5;
        const SectionResult r = SectionSolve(*point, run);
        EXPECT_FALSE(r.curve) << mode;
        EXPECT_EQ(point->crownRadius, 3.25);
        EXPECT_EQ(point->lineMidPoint.DistanceTo(Krx3DPoint(1, 2, 3)), 0.0);
        // The normals are handed out whatever the mode.
        EXPECT_LT(r.normal1.AngleTo(plates.normal1), 1e-12);
        EXPECT_LT(r.normal2.AngleTo(plates.normal2), 1e-12);
    }
    // A side without a support keeps the default normal (1, 0, 0).
    auto bare = plates.Point(false, true);
    SectionRun run;
    run.mode = 0;
    const SectionResult r = SectionSolve(*bare, run);
    EXPECT_LT(r.normal1.AngleTo(Krx3DVector(1, 0, 0)), 1e-15);
}

TEST(BlendSection, OvercrowningSwitchesAndHeights) {
    const SectionPlates plates;
    auto reference = plates.Point();
    const SectionResult plain = SectionSolve(*reference, SectionRun());
    ASSERT_TRUE(plain.curve);
    struct Case {
        int type;
        double length;
        double crownRadius;  // expected, -7 for "left as it was"
    };
    // Lengths of at most 0.001 switch the crown off; type 2 with a length no
    // larger than half the middle line (several units long here) gives
    // height 0, crown radius 0.
    for (const Case& cs : {Case{0, 0.001, -7}, Case{0, -0.0009, -7}, Case{1, 0.0, -7}, Case{2, 0.002, 0.0},
                           Case{2, -0.5, 0.0}, Case{1, 0.0005, -7}}) {
        auto point = plates.Point();
        point->crownRadius = -7;
        SectionRun run;
        run.crownType = cs.type;
        run.crownLength = cs.length;
        const SectionResult r = SectionSolve(*point, run);
        ASSERT_TRUE(r.curve);
        EXPECT_EQ(point->crownRadius, cs.crownRadius) << cs.type << " " << cs.length;
        EXPECT_EQ(SectionControlValues(*r.curve), SectionControlValues(*plain.curve));
    }
}

TEST(BlendSection, CrownRaisesTheMiddleByItsHeight) {
    const SectionPlates plates;
    auto reference = plates.Point();
    const SectionResult plain = SectionSolve(*reference, SectionRun());
    ASSERT_TRUE(plain.curve);
    // The straight stretch of the plain section: its line.
    const std::vector<double> k = SectionCurvatureSamples(*plain.curve, 400);
    const double a = plain.curve->GetStartParameter(), b = plain.curve->GetEndParameter();
    int first = -1, last = -1;
    for (int i = 0; i <= 400; ++i) {
        if (k[i] < 1e-6) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    ASSERT_GT(last, first + 2);
    const Krx3DPoint l0 = SectionAt(*plain.curve, a + (b - a) * first / 400);
    Krx3DVector along = SectionAt(*plain.curve, a + (b - a) * last / 400) - l0;
    along.Normalize();
    for (double height : {0.5, -0.5}) {
        auto point = plates.Point();
        SectionRun run;
        run.crownType = 0;
        run.crownLength = height;
        const SectionResult r = SectionSolve(*point, run);
        ASSERT_TRUE(r.curve);
        ASSERT_GT(point->crownRadius, 0.0) << height;
        const KrxNurbsMonoForm& c = *r.curve;
        SectionExpectEnds(c);
        SectionExpectTangentToPlates(c, plates, 0.5);
        double rise = 0.0;
        for (int i = 0; i <= 2000; ++i) {
            const Krx3DPoint p = SectionAt(c, c.GetStartParameter() + (c.GetEndParameter() - c.GetStartParameter()) * i / 2000);
            const Krx3DVector off = p - l0;
            rise = std::max(rise, (off - along * off.Dot(along)).Length());
        }
        EXPECT_NEAR(rise, 0.5, 0.05) << height;
        // The middle point of the crown lies on the section.
        double nearest = 1e9;
        for (int i = 0; i <= 4000; ++i) {
            nearest = std::min(nearest, SectionAt(c, c.GetStartParameter() +
                                                         (c.GetEndParameter() - c.GetStartParameter()) * i / 4000)
                                            .DistanceTo(point->lineMidPoint));
        }
        EXPECT_LT(nearest, 0.02);
    }
}

TEST(BlendSection, SamePointSolvedTwiceGivesBitIdenticalSections) {
    const SectionPlates plates;
    for (int mode : {1, 2, 3, 4, 6, 7}) {
        SectionRun run;
        run.mode = mode;
        run.continuity1 = mode == 7 ? 1 : 2;
        run.continuity2 = mode == 7 ? 0 : 2;
        run.profile1 = run.profile2 = run.middleProfile = true;
        run.crownLength = mode <= 2 ? 0.3 : 0.0;
        auto first = plates.Point();
        auto second = plates.Point();
        const SectionResult a = SectionSolve(*first, run);
        const SectionResult b = SectionSolve(*second, run);
        ASSERT_TRUE(a.curve && b.curve) << mode;
        EXPECT_EQ(SectionControlValues(*a.curve), SectionControlValues(*b.curve)) << mode;
        SectionExpectEnds(*a.curve);
    }
}

TEST(BlendSection, ThrowingConstructionLeavesNothingHeldAndThePointUsable) {
    const SectionPlates plates;
    const int before1 = plates.plate1->GetRefCount(), before2 = plates.plate2->GetRefCount();
    {
        auto point = plates.Point();
        point->point2 = point->point1;  // coincident contacts: no construction
        HevKrRefPtr<KrxNurbsMonoForm> section;
        Krx3DVector n1, n2;
        KrxG2G3FilletProfile p1;
        bool restart = false;
        EXPECT_THROW(point->SolveSection(1, &p1, true, nullptr, true, nullptr, &restart, 8.0, 12.0, 2, 1, section, n1,
                                         n2, Krx3DVector(), Krx3DVector(), 0, 0.0, false),
                     HevKrException);
        EXPECT_FALSE(section);
        // The point solves again once its contacts are sound.
        point->point2 = Krx3DPoint(40, 0, 10);
        const SectionResult r = SectionSolve(*point, SectionRun());
        ASSERT_TRUE(r.curve);
        SectionExpectEnds(*r.curve);
        EXPECT_EQ(r.curve->GetRefCount(), 1);
    }
    // Nothing of the thrown solve keeps a support alive.
    EXPECT_EQ(plates.plate1->GetRefCount(), before1);
    EXPECT_EQ(plates.plate2->GetRefCount(), before2);
}

TEST(BlendSection, CurvatureContinuityOnBothSidesShapesACrownedMiddleToo) {
    const SectionPlates plates;
    for (bool crowned : {false, true}) {
        auto point = plates.Point();
        SectionRun run;
        run.continuity1 = 2;
        run.continuity2 = 2;
        run.profile1 = run.profile2 = run.middleProfile = true;
        run.crownLength = crowned ? 0.5 : 0.0;
        const SectionResult r = SectionSolve(*point, run);
        ASSERT_TRUE(r.curve) << crowned;
        const KrxNurbsMonoForm& c = *r.curve;
        SectionExpectEnds(c);
        SectionExpectTangentToPlates(c, plates, 0.5);
        const std::vector<double> k = SectionCurvatureSamples(c, 2000);
        const double largest = *std::max_element(k.begin(), k.end());
        // Flat plates: curvature 0 at both contacts; no curvature jump
        // anywhere along the section.
        EXPECT_LT(k.front(), 0.01 * largest) << crowned;
        EXPECT_LT(k.back(), 0.01 * largest) << crowned;
        double jump = 0.0;
        for (std::size_t i = 1; i < k.size(); ++i) {
            jump = std::max(jump, std::fabs(k[i] - k[i - 1]));
        }
        EXPECT_LT(jump, 0.01 * largest) << crowned;
        // A straight middle line stays straight; a crown keeps bending.
        const int straight = static_cast<int>(std::count_if(k.begin(), k.end(), [](double v) { return v < 1e-7; }));
        if (crowned) {
            EXPECT_EQ(straight, 0);
        } else {
            EXPECT_GT(straight, 20);
        }
        // No kink either: neighbouring chords turn by little.
        double turn = 0.0;
        const double a = c.GetStartParameter(), b = c.GetEndParameter();
        for (int i = 1; i < 2000; ++i) {
            const Krx3DVector u = SectionAt(c, a + (b - a) * i / 2000) - SectionAt(c, a + (b - a) * (i - 1) / 2000);
            const Krx3DVector v = SectionAt(c, a + (b - a) * (i + 1) / 2000) - SectionAt(c, a + (b - a) * i / 2000);
            turn = std::max(turn, u.AngleTo(v));
        }
        EXPECT_LT(SectionDegrees(turn), 0.5) << crowned;
    }
}

TEST(BlendSection, AngleSolveAndProportionalModesMeetBothPlatesTangentially) {
    const SectionPlates plates;
    for (int mode : {2, 3}) {
        auto point = plates.Point();
        SectionRun run;
        run.mode = mode;
        const SectionResult r = SectionSolve(*point, run);
        ASSERT_TRUE(r.curve) << mode;
        SectionExpectEnds(*r.curve);
        SectionExpectTangentToPlates(*r.curve, plates, 0.5);
        EXPECT_FALSE(r.curve->IsRational());
    }
}

TEST(BlendSection, BadRadiiAndContinuitiesGiveADefinedAnswer) {
    const SectionPlates plates;
    const double nan = std::nan("");
    struct Case {
        int mode;
        double radius1, radius2;
        int continuity1, continuity2;
    };
    for (const Case& cs : {Case{1, nan, 12, 1, 1}, Case{1, -8, 12, 1, 1}, Case{1, 0, 0, 1, 1}, Case{1, 1e9, 1e9, 2, 2},
                           Case{2, nan, nan, 2, 2}, Case{4, -3, 12, 5, 5}, Case{1, 8, 12, -3, 9},
                           Case{3, 8, 12, 2, 2}, Case{7, 8, 12, 5, 0}}) {
        auto point = plates.Point();
        SectionRun run;
        run.mode = cs.mode;
        run.radius1 = cs.radius1;
        run.radius2 = cs.radius2;
        run.continuity1 = cs.continuity1;
        run.continuity2 = cs.continuity2;
        run.profile1 = run.profile2 = run.middleProfile = true;
        run.crownLength = cs.mode <= 2 ? 0.4 : 0.0;
        try {
            const SectionResult r = SectionSolve(*point, run);
            if (r.curve) {
                // A section that is handed out runs from contact to contact.
                SectionExpectEnds(*r.curve);
            }
        } catch (const HevKrException&) {
            // The construction found no solution: reported, nothing built.
        }
    }
}

TEST(BlendSection, ProfilesCarriedAlongTheRailGiveTheSectionsOfFreshOnes) {
    // Stations along the plates' common direction y: the same section
    // shifted. Profiles carried from station to station (restarted only at
    // the first) end where fresh profiles end.
    const SectionPlates plates;
    KrxG2G3FilletProfile carried1, carried2;
    for (int station = 0; station < 5; ++station) {
        BlendPointTestSupport::PointSpec spec;
        spec.surface1 = plates.plate1;
        spec.uv1[0] = 1.0;
        spec.uv1[1] = 0.3 + 0.1 * station;
        spec.surface2 = plates.plate2;
        spec.uv2[0] = 0.0;
        spec.uv2[1] = 0.3 + 0.1 * station;
        auto point = BlendPointTestSupport::MakePoint(spec);
        HevKrRefPtr<KrxNurbsMonoForm> carried;
        Krx3DVector n1, n2;
        bool restart = false;
        point->SolveSection(1, &carried1, station == 0, &carried2, station == 0, nullptr, &restart, 8.0, 12.0, 2, 2,
                            carried, n1, n2, Krx3DVector(), Krx3DVector(), 0, 0.0, false);
        SectionRun run;
        run.continuity1 = run.continuity2 = 2;
        run.profile1 = run.profile2 = true;
        const SectionResult fresh = SectionSolve(*point, run);
        ASSERT_TRUE(carried && fresh.curve) << station;
        const std::vector<double> a = SectionControlValues(*carried), b = SectionControlValues(*fresh.curve);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(a[i], b[i], 1e-6) << station << " " << i;
        }
    }
}
