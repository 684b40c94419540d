// The newer flange operator driven through its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "FlangeCurvesTestSupport.h"
#include "framework/HevKrConfig.h"
#include "topology/HevKrTopBody.h"
#include "operators/flange/HevKrTopFlangeNewOperator.h"
#include "operators/flange/HevKrTopFlangeOperator.h"

namespace {

TEST(FlangeNewParameter, DefaultsAsTheFeatureExpects) {
    auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
    EXPECT_TRUE(record->flangeCurve.IsNull());
    EXPECT_TRUE(record->supportSurface.IsNull());
    EXPECT_TRUE(record->targetSurface.IsNull());
    EXPECT_EQ(record->direction.GetX(), 0.0);
    EXPECT_EQ(record->direction.GetY(), 0.0);
    EXPECT_EQ(record->direction.GetZ(), 1.0);
    EXPECT_FALSE(record->bothSides);
    EXPECT_EQ(record->bothConnectionMode, 0);
    EXPECT_EQ(record->bothLengthMode, 1);
    EXPECT_EQ(record->bothLengthFactor, 1.0);
    EXPECT_FALSE(record->circular);
    EXPECT_EQ(record->circularMode, 0);
    EXPECT_EQ(record->circularRadius, 10.0);
    EXPECT_FALSE(record->normalType);
    EXPECT_FALSE(record->shaftMeasure);
    EXPECT_FALSE(record->edge1Extend);
    EXPECT_FALSE(record->edge2Extend);
    EXPECT_EQ(record->edge1ExtendValue, 10.0);
    EXPECT_EQ(record->edge2ExtendValue, 10.0);
    EXPECT_EQ(record->orderMode, 0);
    EXPECT_EQ(record->approximationOrder, 6);
    EXPECT_EQ(record->approximationTolerance, 0.01);
    // Half a degree, independently: pi / 360.
    EXPECT_NEAR(record->normalTolerance, std::atan(1.0) / 90.0, 1e-15);
    EXPECT_EQ(record->segmentTolerance, 0.1);
    EXPECT_EQ(record->smoothingFactor, 0.001);
    EXPECT_EQ(record->parametrisationMode, 0);
    EXPECT_EQ(record->createBezier, 0);
    EXPECT_EQ(record->lawPositions, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(record->lawLengths, (std::vector<double>{5.0, 5.0}));
    EXPECT_EQ(record->lawAngles, (std::vector<double>{0.0, 0.0}));
    EXPECT_FALSE(record->overcrowning);
    EXPECT_EQ(record->overcrowningLength1, 1.0);
    EXPECT_EQ(record->overcrowningLength2, 1.0);
    EXPECT_EQ(record->overcrowningType, 1);
    EXPECT_EQ(record->overcrowningAdaptAngle, 0);
    EXPECT_EQ(record->resultDeviation, 0.0);
    EXPECT_EQ(record->resultNormalDeviation, 0.0);
    EXPECT_TRUE(record->result.IsNull());
}

TEST(FlangeNewParameter, IsATestByName) {
    auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
    EXPECT_TRUE(HevKrIsA<HevKrTopFlangeNewParameter>(record.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrBaseUnknown>(record.Get()));
    EXPECT_FALSE(HevKrIsA<HevKrTopFlangeNewOperator>(record.Get()));
    EXPECT_STREQ(record->GetTypeDescriptor()->name, "HevKrTopFlangeNewParameter");
}

TEST(FlangeNewOperator, NoFlangeCurveGivesThreeAndComputesNothing) {
    auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
    record->resultDeviation = 7.0;
    record->resultNormalDeviation = 8.0;
    auto op = HevKrMakeRef<HevKrTopFlangeNewOperator>();
    EXPECT_EQ(op->Run(*record), 3);
    EXPECT_TRUE(record->result.IsNull());
    EXPECT_EQ(record->resultDeviation, 7.0);
    EXPECT_EQ(record->resultNormalDeviation, 8.0);
}

}  // namespace

namespace {

HevKrRefPtr<HevKrTopFlangeOperator> FlangeNewTestFlange() {
    HevKrRefPtr<HevKrTopFlangeOperator> flange;
    CreateTopFlangeOperator(flange, HevKrMakeRef<HevKrConfig>(1, 1));
    return flange;
}

TEST(FlangeNewOperator, OvercrowningLengthsAsTheFlangeGetsThem) {
    struct Case {
        bool checked;
        int type;
        double length1, length2;
        double expected1, expected2;
    };
    const Case cases[] = {
        {true, 1, 5.0, 10.0, 0.05, 0.1},   // fraction: percent divided by 100
        {true, 0, 5.0, 10.0, 5.0, 10.0},   // absolute
        {true, 2, 5.0, 10.0, 5.0, 10.0},   // radius
        {false, 1, 5.0, 10.0, 0.0, 0.0},   // not checked: nothing, whatever the lengths
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
        record->overcrowning = c.checked;
        record->overcrowningType = c.type;
        record->overcrowningLength1 = c.length1;
        record->overcrowningLength2 = c.length2;
        record->overcrowningAdaptAngle = 1;
        auto flange = FlangeNewTestFlange();
        HevKrTopFlangeNewOperator::ConfigureFlangeOperator(*record, Krx3DPoint(), *flange);
        EXPECT_DOUBLE_EQ(flange->overcrowningLength1, c.expected1);
        EXPECT_DOUBLE_EQ(flange->overcrowningLength2, c.expected2);
        EXPECT_EQ(flange->overcrowningType, c.type);
        EXPECT_EQ(flange->overcrowningAngleMode, 1);
    }
}

TEST(FlangeNewOperator, FixedSettingsOfTheNewerFeature) {
    auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
    record->orderMode = 3;
    record->parametrisationMode = 2;
    record->bothSides = true;
    record->bothConnectionMode = 1;
    record->bothLengthMode = 0;
    record->bothLengthFactor = 0.5;
    record->shaftMeasure = true;
    record->direction = Krx3DVector(0.0, 0.0, 2.0);
    record->lawAngles = {0.1, 6.2};
    auto flange = FlangeNewTestFlange();
    HevKrTopFlangeNewOperator::ConfigureFlangeOperator(*record, Krx3DPoint(1, 2, 3), *flange);
    EXPECT_EQ(flange->orderDefinitionMode, 1);
    EXPECT_EQ(flange->orderDefinitionOverflow, 1);
    EXPECT_EQ(flange->parametrisation, 1);
    EXPECT_EQ(flange->parametrisationOverflow, 1);
    EXPECT_EQ(flange->approximationOrder, 6);
    EXPECT_NEAR(flange->normalProblemTolerance, 5.0 * std::atan(1.0) / 45.0, 1e-10);
    EXPECT_EQ(flange->parameterCorrection, 1);
    EXPECT_EQ(flange->segmentation, 0);
    EXPECT_TRUE(flange->segmentationFlag);
    EXPECT_EQ(flange->lawType, 4);
    EXPECT_FALSE(flange->lawFlag);
    EXPECT_EQ(flange->normalMode, 3);
    EXPECT_EQ(flange->tangentMode, -1);
    EXPECT_EQ(flange->continuity, 0);
    EXPECT_EQ(flange->joinPieces, 1);
    EXPECT_TRUE(flange->shaftMode);
    EXPECT_DOUBLE_EQ(flange->curvatureJumpLimit, 0.6);
    EXPECT_DOUBLE_EQ(flange->assembleToleranceFactor, 2.0);
    EXPECT_DOUBLE_EQ(flange->positionTolerance, 0.5);
    EXPECT_NEAR(flange->direction[2], 1.0, 1e-15);
    EXPECT_EQ(flange->directionOrigin[0], 1.0);
    EXPECT_EQ(flange->bothSidesMode, 2);
    EXPECT_EQ(flange->bothSidesLengthMode, 0);
    EXPECT_DOUBLE_EQ(flange->bothSidesLengthFactor, 0.5);
    EXPECT_DOUBLE_EQ(flange->normalSmoothingFactor, 0.0);
    EXPECT_TRUE(flange->useFixSupportNormal);
    EXPECT_FALSE(flange->timeMeasurement);
    EXPECT_EQ(flange->segmentationMode, 0);
    // The laws as the flange operator stores them (angles unwrapped).
    ASSERT_EQ(flange->angles.size(), 2u);
    EXPECT_NEAR(flange->angles[1], 6.2 - 8.0 * std::atan(1.0), 1e-12);
}

TEST(FlangeNewOperator, SupportPointDeviationRoundedUpToFiveDecimals) {
    EXPECT_DOUBLE_EQ(HevKrTopFlangeNewOperator::RoundSupportPointDeviation(0.0123456), 0.01235);
    // Rounded up: the figure never reads below what it stands for.
    EXPECT_DOUBLE_EQ(HevKrTopFlangeNewOperator::RoundSupportPointDeviation(0.0123449), 0.01235);
    EXPECT_DOUBLE_EQ(HevKrTopFlangeNewOperator::RoundSupportPointDeviation(0.0123400), 0.01234);
    EXPECT_DOUBLE_EQ(HevKrTopFlangeNewOperator::RoundSupportPointDeviation(0.0004746), 0.00048);
    EXPECT_DOUBLE_EQ(HevKrTopFlangeNewOperator::RoundSupportPointDeviation(0.0), 0.0);
    // Distances within the rounding's slack of zero are zero, with a
    // positive sign: a stored figure reads back and writes again unchanged.
    for (const double tiny : {1e-20, 1e-15, 5e-15}) {
        const double rounded = HevKrTopFlangeNewOperator::RoundSupportPointDeviation(tiny);
        EXPECT_EQ(rounded, 0.0) << tiny;
        EXPECT_FALSE(std::signbit(rounded)) << tiny;
    }
}

}  // namespace

// ---- the whole run through the record ----


namespace {

using FlangeCurvesTestSupport::Bezier;
using FlangeCurvesTestSupport::CurveBody;
using FlangeCurvesTestSupport::FaceBody;
using FlangeCurvesTestSupport::Plane;

HevKrRefPtr<HevKrTopFlangeNewParameter> FlangeNewTestRecord() {
    auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
    record->supportSurface = FaceBody(Plane(Krx3DPoint(-30, -30, 0), Krx3DVector(100, 0, 0), Krx3DVector(0, 60, 0)));
    record->flangeCurve = CurveBody(Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(40, 0, 0)}));
    return record;
}

TEST(FlangeNewOperator, DefaultRecordGivesAStripAlongTheCurve) {
    auto record = FlangeNewTestRecord();
    auto op = HevKrMakeRef<HevKrTopFlangeNewOperator>();
    ASSERT_EQ(op->Run(*record), 0);
    ASSERT_TRUE(record->result);
    EXPECT_TRUE(record->result->IsValid());
    // The default laws: length 5, angle 0 (along the support normal).
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    dynamic_cast<HevKrTopBody*>(record->result.Get())->GetSurfaces(surfaces);
    ASSERT_FALSE(surfaces.empty());
    double zMax = -1e9, yWorst = 0.0;
    for (const auto& s : surfaces) {
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 4; ++j) {
                const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / 10.0,
                                      s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / 4.0};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                zMax = std::max(zMax, p[2]);
                yWorst = std::max(yWorst, std::fabs(p[1]));
            }
        }
    }
    EXPECT_NEAR(zMax, 5.0, record->approximationTolerance);
    EXPECT_LT(yWorst, record->approximationTolerance);
    // The strip starts on the flange curve: its deviation is within the
    // tolerance, and is not a made-up 0 from an unmeasured step.
    EXPECT_GE(record->resultDeviation, 0.0);
    EXPECT_LT(record->resultDeviation, record->approximationTolerance);
    EXPECT_GE(record->resultNormalDeviation, 0.0);
}

TEST(FlangeNewOperator, BothSidesConnectionModeZeroSamplesTheFlangeCurve) {
    auto record = FlangeNewTestRecord();
    record->bothSides = true;
    record->bothConnectionMode = 0;
    auto op = HevKrMakeRef<HevKrTopFlangeNewOperator>();
    ASSERT_EQ(op->Run(*record), 0);
    // The deviation is the larger of the internal one and the distance of
    // the flange curve's 45 samples per edge from the result, which runs
    // through the flange curve.
    EXPECT_DOUBLE_EQ(record->resultDeviation,
                     std::max(HevKrTopFlangeNewOperator::EdgeSampleDistance(record->flangeCurve, record->result),
                              record->resultDeviation));
    EXPECT_LT(record->resultDeviation, record->approximationTolerance);
}

TEST(FlangeNewOperator, EdgeSamplesFortyFivePerEdge) {
    // A parabola over the floor whose height 4 h t (1 - t) peaks at t = 0.5,
    // which is sample 22 of 45: the largest distance is h exactly.
    const double h = 3.0;
    HevKrRefPtr<HevKrTopObject> floor =
        FaceBody(Plane(Krx3DPoint(-30, -30, 0), Krx3DVector(100, 0, 0), Krx3DVector(0, 60, 0)));
    HevKrRefPtr<HevKrTopObject> arc =
        CurveBody(Bezier({Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 2.0 * h), Krx3DPoint(20, 0, 0)}));
    EXPECT_NEAR(HevKrTopFlangeNewOperator::EdgeSampleDistance(arc, floor), h, 1e-9);
    // Not a body: nothing measured.
    EXPECT_EQ(HevKrTopFlangeNewOperator::EdgeSampleDistance(nullptr, floor), 0.0);
}

TEST(FlangeNewOperator, NoResultKeepsTheDeviationsAndAnswersThree) {
    // Positions that do not ascend give no law: the flange computation
    // gives nothing.
    auto record = FlangeNewTestRecord();
    record->lawPositions = {0.8, 0.2};  // unsorted positions: no law
    record->resultDeviation = 4.0;
    record->resultNormalDeviation = 5.0;
    auto op = HevKrMakeRef<HevKrTopFlangeNewOperator>();
    EXPECT_EQ(op->Run(*record), 3);
    EXPECT_FALSE(record->result);
    EXPECT_EQ(record->resultDeviation, 4.0);
    EXPECT_EQ(record->resultNormalDeviation, 5.0);
}

}  // namespace

namespace {

TEST(FlangeNewOperator, BadRecordsGiveThreeAndNoResult) {
    struct Case {
        const char* name;
        std::vector<double> positions, lengths, angles;
    };
    const double nan = std::nan("");
    // Laws the flange cannot blend: no result, the deviations untouched.
    const Case cases[] = {
        {"repeated positions", {0.5, 0.5}, {5, 5}, {0, 0}},
        {"NaN angle", {0, 1}, {5, 5}, {0, nan}},
        {"NaN length", {0, 1}, {nan, 5}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = FlangeNewTestRecord();
        record->lawPositions = c.positions;
        record->lawLengths = c.lengths;
        record->lawAngles = c.angles;
        auto op = HevKrMakeRef<HevKrTopFlangeNewOperator>();
        record->resultDeviation = 4.0;
        EXPECT_EQ(op->Run(*record), 3);
        EXPECT_FALSE(record->result);
        EXPECT_EQ(record->resultDeviation, 4.0);
    }
}

}  // namespace

namespace {

// Distance of a point from the rectangle {origin + a s + z e_z : s in [0, 1],
// z in [0, height]} for a horizontal leg a.
double FromWall(const Krx3DPoint& p, const Krx3DPoint& origin, const Krx3DVector& leg, double height) {
    const Krx3DVector d = p - origin;
    const double s = std::clamp(d.Dot(leg) / leg.Dot(leg), 0.0, 1.0);
    const double z = std::clamp(p[2], 0.0, height);
    const Krx3DPoint q = origin + s * leg + Krx3DVector(0.0, 0.0, z);
    return p.DistanceTo(q);
}

// An L-shaped flange curve on a plate, straight legs along y = 10 and x = 60
// meeting square at (60, 10), length 15 and angle 0: the strips are the two
// vertical walls through the legs, up to the corner, whether the polyline is
// one curve with a corner or two edges. Every sample of the result lies on
// the walls within the tolerance (densest near the corner), the corner's
// vertical line is covered, and the reported deviation is no smaller than
// the measured one.
TEST(FlangeNewOperator, AnLShapedCurveGivesTwoWallsMeetingAtTheCorner) {
    const Krx3DPoint a(0, 10, 0), corner(60, 10, 0), b(60, 80, 0);
    const double height = 15.0;
    HevKrRefPtr<KrxNurbsMonoForm> polyline =
        HevKrMakeRef<KrxNurbsMonoForm>(std::vector<double>{0, 10, 0, 60, 10, 0, 60, 80, 0},
                                       KrxKnotVector(2, 3, std::vector<double>{0, 60, 130}, std::vector<int>{2, 1, 2}, 0.001), 3,
                                       1, false);
    const struct Row {
        const char* what;
        HevKrRefPtr<HevKrTopBody> curve;
    } rows[] = {
        {"one curve with a corner", CurveBody(polyline)},
        {"two edges", FlangeCurvesTestSupport::ChainBody({Bezier({a, corner}), Bezier({corner, b})})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
        record->supportSurface = FaceBody(Plane(Krx3DPoint(-20, -20, 0), Krx3DVector(120, 0, 0), Krx3DVector(0, 120, 0)));
        record->flangeCurve = row.curve;
        record->lawLengths = {height, height};
        auto op = HevKrMakeRef<HevKrTopFlangeNewOperator>();
        ASSERT_EQ(op->Run(*record), 0);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        dynamic_cast<HevKrTopBody*>(record->result.Get())->GetSurfaces(surfaces);
        ASSERT_FALSE(surfaces.empty());
        double worst = 0.0;
        for (const auto& s : surfaces) {
            const int n = 400;
            for (int i = 0; i <= n; ++i) {
                for (int j = 0; j <= 8; ++j) {
                    const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / n,
                                          s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / 8.0};
                    Krx3DPoint p;
                    s->EvaluatePointTo(uv, p);
                    worst = std::max(worst, std::min(FromWall(p, a, corner - a, height),
                                                     FromWall(p, corner, b - corner, height)));
                }
            }
        }
        double gap = 0.0;
        for (int k = 0; k <= 10; ++k) {
            Krx3DPoint foot;
            const double d = dynamic_cast<HevKrTopBody*>(record->result.Get())
                                 ->ClosestPoint(corner + Krx3DVector(0, 0, height * k / 10.0), &foot, nullptr, 0.0);
            gap = std::max(gap, d);
        }
        std::printf("%s: %zu faces, %.3g off the walls, corner %.3g from the result, reported %.3g\n", row.what,
                    surfaces.size(), worst, gap, record->resultDeviation);
        EXPECT_LE(worst, record->approximationTolerance);
        EXPECT_LE(gap, record->approximationTolerance);
        EXPECT_GE(record->resultDeviation, worst - 1e-9);
        EXPECT_LE(record->resultDeviation, worst * 1.01 + 1e-5);
    }
}

// Runs the record and checks its deviation against an independent measure
// of its strips: within 1 %, never below it.
void ExpectTheMeasuredDeviation(HevKrTopFlangeNewParameter& record,
                                const std::function<double(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>&)>& measure) {
    auto op = HevKrMakeRef<HevKrTopFlangeNewOperator>();
    ASSERT_EQ(op->Run(record), 0);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    dynamic_cast<HevKrTopBody*>(record.result.Get())->GetSurfaces(surfaces);
    ASSERT_FALSE(surfaces.empty());
    const double measured = measure(surfaces);
    EXPECT_GE(record.resultDeviation, measured - 1e-5);
    EXPECT_LE(record.resultDeviation, measured * 1.01 + 1e-5);
}

// The deviation is the strips measured against the law: base plus
// s * length * direction. Arcs on the floor (open and closed) with a flange
// of 15 at angles 0 and 0.4, at the default tolerance and coarser ones,
// measured against the law's surface of revolution; a cubic wave at angle 0,
// fitted by default, as Bezier pieces at a coarse tolerance and smoothed,
// which leave the law's upright wall by up to 0.044, measured against that
// wall. The reported figure is the largest distance of dense samples of the
// strips within 1 %, never below it.
TEST(FlangeNewOperator, TheDeviationIsTheStripsMeasuredAgainstTheLaw) {
    struct Case {
        double radius, turn, angle, tolerance;
    };
    const double pi = 4.0 * std::atan(1.0);
    for (const Case c : {Case{20.0, pi, 0.0, 0.01}, Case{20.0, pi, 0.0, 2.0}, Case{20.0, pi, 0.4, 5.0},
                         Case{12.0, 2.0 * pi, 0.0, 0.01}, Case{30.0, 2.0 * pi, 0.4, 2.0}, Case{25.0, 0.4 * pi, 0.4, 0.01}}) {
        SCOPED_TRACE("radius " + std::to_string(c.radius) + ", turn " + std::to_string(c.turn) + ", angle " +
                     std::to_string(c.angle) + ", tolerance " + std::to_string(c.tolerance));
        auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
        record->supportSurface = FaceBody(Plane(Krx3DPoint(-60, -60, 0), Krx3DVector(120, 0, 0), Krx3DVector(0, 120, 0)));
        record->flangeCurve = CurveBody(FlangeCurvesTestSupport::FloorArc(c.radius, c.turn));
        record->lawLengths = {15.0, 15.0};
        record->lawAngles = {c.angle, c.angle};
        record->approximationTolerance = c.tolerance;
        ExpectTheMeasuredDeviation(*record, [&](const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
            return FlangeCurvesTestSupport::RevolvedLawDeviation(surfaces, c.radius, c.angle, 15.0);
        });
    }
    // A cubic wave on the floor at angle 0: the law's flange is the upright
    // wall over it.
    struct Fit {
        double tolerance, smoothing;
        int order, bezier;
    };
    for (const Fit f : {Fit{0.01, 0.001, 6, 0}, Fit{2.0, 0.001, 4, 1}, Fit{2.0, 1.0, 4, 0}, Fit{0.5, 10.0, 6, 0}}) {
        const double tolerance = f.tolerance;
        SCOPED_TRACE("wave, tolerance " + std::to_string(tolerance));
        auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
        record->supportSurface = FaceBody(Plane(Krx3DPoint(-10, -20, 0), Krx3DVector(80, 0, 0), Krx3DVector(0, 40, 0)));
        const HevKrRefPtr<KrxNurbsMonoForm> wave = FlangeCurvesTestSupport::Wave(4, 8, 60.0, 6.0);
        record->flangeCurve = CurveBody(wave);
        record->lawLengths = {15.0, 15.0};
        record->approximationTolerance = tolerance;
        record->smoothingFactor = f.smoothing;
        record->approximationOrder = f.order;
        record->createBezier = f.bezier;
        ExpectTheMeasuredDeviation(*record, [&](const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
            return FlangeCurvesTestSupport::WallLawDeviation(surfaces, *wave, 15.0);
        });
    }
}

}  // namespace
