// Surface from curves, its parts one by one: the refit onto a common knot
// vector, the deviation along the patch normal, the normal angle across
// patch joints, the step events and passes, sections from supports, cross
// guides and the cleaning of sections. Geometry is checked against closed
// forms and brute-force distances.
#include "operators/surfaces/HevKrSrfFromCurvesTopOperator.h"
#include "operators/surfaces/tests/SrfFromCurvesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "operators/base/HevKrSectionServices.h"
#include "framework/HevKrEventsModel.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/surfaces/HevKrSrfFromCurvesSupport.h"
#include "testing/KrxCurveBruteForce.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "topology/HevKrTopFace.h"

namespace {

using Curves = HevKrSrfFromCurvesTopOperator220::Curves;

class SrfFromCurvesSteps : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

double FormDistance(const KrxNurbsMonoForm& family, int form, const Krx3DPoint& p) {
    HevKrRefPtr<KrxNurbsMonoForm> one = SingleForm(family, form);
    return KrxCurveBruteForce::BruteDistance(*one, p, one->GetStartParameter(), one->GetEndParameter());
}

Krx3DPoint SrfFromCurvesStepsAt(const KrxNurbsMonoForm& c, double t) {
    std::vector<double> P;
    c.EvaluateForm(t, 0, P);
    return Krx3DPoint(P[0], P[1], P[2]);
}

double DistanceToPatches(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& patches, const Krx3DPoint& p) {
    double best = HUGE_VAL;
    for (const auto& s : patches) {
        const double P[3] = {p[0], p[1], p[2]};
        const double rect[4] = {s->GetKnotVectorU().GetFirstKnot(), s->GetKnotVectorU().GetLastKnot(),
                                s->GetKnotVectorV().GetFirstKnot(), s->GetKnotVectorV().GetLastKnot()};
        best = std::min(best, KrxSurfaceBruteForce::NearestDistance(*s, P, rect));
    }
    return best;
}

// A curved biquadratic support, 4 x 2, between its two long boundaries
// y = 0 and y = 2 (y = 2 v exactly).
HevKrRefPtr<KrxNurbsDiPar> CurvedSupport() {
    auto support = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001),
                                              3, false);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            support->SetControlPoint(i, j, Krx3DPoint(2.0 * i, 1.0 * j, (i == 1 ? 1.0 : 0.0) + (j == 1 ? 0.8 : 0.0)));
        }
    return support;
}

// Row j of the support's control net.
std::vector<Krx3DPoint> SupportRow(const KrxNurbsDiPar& support, int j) {
    std::vector<Krx3DPoint> pts;
    for (int i = 0; i < 3; ++i) {
        Krx3DPoint p;
        support.GetControlPoint(i, j, p);
        pts.push_back(p);
    }
    return pts;
}

// The loft follows the support: a grid of support points lies near it.
void ExpectPatchesFollow(const KrxNurbsDiPar& support, const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& patches) {
    for (double u = 0.1; u < 1.0; u += 0.2)
        for (double v = 0.1; v < 1.0; v += 0.2) {
            const double uv[2] = {u, v};
            Krx3DPoint p;
            support.EvaluatePointTo(uv, p);
            EXPECT_LT(DistanceToPatches(patches, p), 0.05) << u << " " << v;
        }
}

HevKrRefPtr<HevKrSrfFromCurvesTopOperator220> Make() {
    return HevKrMakeRef<HevKrSrfFromCurvesTopOperator220>(nullptr);
}

// ------------------------------------------------------------------ refit

TEST_F(SrfFromCurvesSteps, RefitSampleCountFollowsCurvesJointModeAndKnots) {
    struct Case {
        int curves, jointMode, distinctKnotsOfFirst, want;
    } cases[] = {
        {2, 0, 16, 600},  // two curves, joint mode 0
        {3, 0, 16, 300},  // a third curve
        {2, 1, 16, 300},  // another joint mode
        {2, 0, 5, 200},   // at most 40 per distinct knot of the first curve
        {1, 0, 2, 80},
    };
    for (const Case& c : cases) {
        auto op = Make();
        SrfFromCurvesSettings(*op, true, 10.0, 60, 0, 6, c.jointMode, 0, 0, false, false);
        Curves curves;
        for (int i = 0; i < c.curves; ++i)
            curves.push_back(SrfFromCurvesWave(i == 0 ? c.distinctKnotsOfFirst : 16, 1.0, 0.9, i));
        HevKrRefPtr<KrxNurbsMonoForm> family;
        std::vector<double> parameters;
        // A single span: the samples cover the whole domain.
        op->RefitCurvesOnKnotVector(curves, family, KrxKnotVector(6, 0.0, 1.0, 0.001), false, false, parameters);
        EXPECT_EQ(op->GetFamilySampleCount(), c.want) << c.curves << " " << c.jointMode;
        ASSERT_TRUE(family);
        EXPECT_EQ(family->GetNumberOfForms(), c.curves);
    }
}

TEST_F(SrfFromCurvesSteps, RefitKeepsCurvesTheKnotVectorCarriesAndFitsOthersWithinTheTolerance) {
    auto op = Make();
    SrfFromCurvesTolerances(*op, 1.0, 0.00872664626, 0.01);
    // Two curves on the same knots: they come back as they are.
    HevKrRefPtr<KrxNurbsMonoForm> a = SrfFromCurvesWave(6, 1.0, 0.9, 0.0), b = SrfFromCurvesWave(6, 1.0, 0.9, 2.0);
    HevKrRefPtr<KrxNurbsMonoForm> family;
    std::vector<double> parameters;
    op->RefitCurvesOnKnotVector({a, b}, family, a->GetKnotVectorConst(), true, false, parameters);
    ASSERT_TRUE(family);
    for (double t = 0.0; t <= 1.0; t += 0.05) {
        EXPECT_LT(FormDistance(*family, 0, SrfFromCurvesStepsAt(*a, t)), 1e-9);
        EXPECT_LT(FormDistance(*family, 1, SrfFromCurvesStepsAt(*b, t)), 1e-9);
    }
    // A curve with many spans onto a single-span quintic: a fit to the
    // curve tolerance, both ways within it.
    HevKrRefPtr<KrxNurbsMonoForm> wavy = SrfFromCurvesWave(12, 1.0, 0.9, 1.0);
    const double scale = 0.02;  // flatten the wave so that one span can follow it
    for (int i = 0; i < wavy->GetNumberOfControlPoints(); ++i) {
        Krx3DPoint p;
        wavy->GetControlPoint(0, i, p);
        wavy->SetControlPoint(0, i, Krx3DPoint(p[0], scale * p[1], p[2]));
    }
    HevKrRefPtr<KrxNurbsMonoForm> fitted;
    op->RefitCurvesOnKnotVector({wavy}, fitted, KrxKnotVector(6, 0.0, 1.0, 0.001), true, false, parameters);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->GetNumberOfForms(), 1);
    double worst = 0.0;
    for (double t = 0.0; t <= 1.0; t += 0.02) worst = std::max(worst, FormDistance(*fitted, 0, SrfFromCurvesStepsAt(*wavy, t)));
    EXPECT_LT(worst, 0.01);
}

TEST_F(SrfFromCurvesSteps, RefitTakesAParameterListOfTheRightLengthAndEmptiesItOverSeveralSpans) {
    auto op = Make();
    HevKrRefPtr<KrxNurbsMonoForm> a = SrfFromCurvesWave(2, 1.0, 0.9, 0.0);  // a single cubic span: 80 samples
    std::vector<double> parameters;
    for (int j = 0; j < 80; ++j) parameters.push_back(j / 79.0);
    const std::vector<double> before = parameters;
    HevKrRefPtr<KrxNurbsMonoForm> family;
    op->RefitCurvesOnKnotVector({a}, family, a->GetKnotVectorConst(), false, true, parameters);
    EXPECT_EQ(parameters, before);
    ASSERT_TRUE(family);
    // Several spans: own parameters are off and the list is emptied.
    HevKrRefPtr<KrxNurbsMonoForm> b = SrfFromCurvesWave(5, 1.0, 0.9, 0.0);
    op->RefitCurvesOnKnotVector({b}, family, b->GetKnotVectorConst(), false, true, parameters);
    EXPECT_TRUE(parameters.empty());
    // No curve: nothing happens.
    HevKrRefPtr<KrxNurbsMonoForm> untouched = a;
    op->RefitCurvesOnKnotVector({}, untouched, a->GetKnotVectorConst(), false, false, parameters);
    EXPECT_EQ(untouched.Get(), a.Get());
}

// A cubic of two spans meeting at 0.5 with only C0 continuity: the tangent
// turns by the angle (radians) about Z there, the curve lifted by z.
HevKrRefPtr<KrxNurbsMonoForm> Kinked(double angle, double z) {
    const double knots[3] = {0.0, 0.5, 1.0};
    const int mults[3] = {4, 3, 4};
    const KrxKnotVector kv(4, 3, knots, mults);
    const Krx3DPoint joint(3.0, 0.4, z);
    const Krx3DVector out(std::cos(angle), std::sin(angle), 0.0);
    return SrfFromCurvesForm({Krx3DPoint(0, 0, z), Krx3DPoint(1, 0.5, z), Krx3DPoint(2, 0.4, z), joint,
                              joint + out * 1.2, joint + out * 2.0 + Krx3DVector(0, 0.6, 0),
                              Krx3DPoint(6, 0.2 + 6 * std::sin(angle), z)},
                             kv);
}

// The angle between the one-sided difference quotients of form f at t.
double TangentTurn(const KrxNurbsMonoForm& family, int form, double t) {
    const double h = 1e-6;
    std::vector<double> a, m, b;
    family.EvaluateForm(t - h, form, a);
    family.EvaluateForm(t, form, m);
    family.EvaluateForm(t + h, form, b);
    const Krx3DVector below(m[0] - a[0], m[1] - a[1], m[2] - a[2]);
    const Krx3DVector above(b[0] - m[0], b[1] - m[1], b[2] - m[2]);
    return std::fabs(below.AngleTo(above));
}

TEST_F(SrfFromCurvesSteps, TangencyImprovementSmoothsNearlySmoothJunctionsOnly) {
    struct Case {
        double angle;       // tangent turn of the inputs at the junction
        bool improve;       // ImproveTangency
        double lowest;      // bounds of the refitted turn
        double highest;
    };
    const double slight = 0.3 * M_PI / 180.0, corner = 5.0 * M_PI / 180.0;
    const Case cases[] = {
        {slight, false, slight - 1e-4, slight + 1e-4},  // kept as it is
        {slight, true, 0.0, 1e-4},                      // one direction on both sides
        {corner, true, corner - 1e-3, corner + 1e-3},   // a corner stays a corner
    };
    for (const Case& c : cases) {
        auto op = Make();
        SrfFromCurvesSettings(*op, true, 10.0, 60, 0, 6, 0, 0, 0, c.improve, false);
        const Curves curves = {Kinked(c.angle, 0.0), Kinked(0.5 * c.angle, 2.0)};
        HevKrRefPtr<KrxNurbsMonoForm> family;
        std::vector<double> parameters;
        // With iteration, as the boundaries are refitted: a conditioned span
        // may gain knots to stay within CurveTolerance.
        op->RefitCurvesOnKnotVector(curves, family, curves[0]->GetKnotVectorConst(), true, false, parameters);
        ASSERT_TRUE(family);
        ASSERT_EQ(family->GetNumberOfForms(), 2);
        for (int f = 0; f < 2; ++f) {
            const double expectedInput = f == 0 ? c.angle : 0.5 * c.angle;
            EXPECT_NEAR(TangentTurn(*curves[static_cast<std::size_t>(f)], 0, 0.5), expectedInput, 1e-4);
            const double turn = TangentTurn(*family, f, 0.5);
            const double scale = f == 0 ? 1.0 : 0.5;
            EXPECT_GE(turn, c.lowest * scale) << c.angle << " " << c.improve << " form " << f;
            EXPECT_LE(turn, c.highest * scale) << c.angle << " " << c.improve << " form " << f;
            // The refit still follows its input (brute-force distance).
            double worst = 0.0;
            for (double t = 0.0; t <= 1.0; t += 0.01)
                worst = std::max(worst, FormDistance(*family, f, SrfFromCurvesStepsAt(*curves[static_cast<std::size_t>(f)], t)));
            EXPECT_LT(worst, 0.01) << c.angle << " " << c.improve << " form " << f;
        }
    }
}

// ------------------------------------------------------ patch measures

// The patch z = 0 over [0, 1] x [0, 1]: u along x (across), v along y.
HevKrRefPtr<KrxNurbsDiPar> FlatPatch() {
    return UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0), Krx3DPoint(1, 1, 0));
}

TEST_F(SrfFromCurvesSteps, DeviationIsTheDistanceAlongThePatchNormal) {
    auto op = Make();
    const double h = 0.037;
    HevKrRefPtr<KrxNurbsDiPar> patch = FlatPatch();
    // A curve above the patch at height h, and one a little lower.
    Curves curves = {SrfFromCurvesBezier({{0.3, 0, h}, {0.3, 1, h}}),
                     SrfFromCurvesBezier({{0.7, 0, h / 2}, {0.7, 1, h / 2}})};
    EXPECT_NEAR(op->MeasureCurveDeviation({0.3, 0.7}, curves, patch.Get()), h, 1e-9);
    // Beyond the border its feet are not on the normal line: no deviation.
    Curves beyond = {SrfFromCurvesBezier({{0.5, 1.3, 0.3}, {0.5, 2.0, 0.3}})};
    EXPECT_EQ(op->MeasureCurveDeviation({0.5}, beyond, patch.Get()), 0.0);
    EXPECT_EQ(op->MeasureCurveDeviation({0.5}, curves, nullptr), 0.0);
}

TEST_F(SrfFromCurvesSteps, ShownDeviationIsATemporaryNumber) {
    HevKrTmpDataContainer* shown = HevKrTmpDataContainer::GetInstance();
    ASSERT_NE(shown, nullptr);
    HevKrRefPtr<KrxNurbsDiPar> patch = FlatPatch();
    Curves curves = {SrfFromCurvesBezier({{0.3, 0, 0.02}, {0.3, 1, 0.02}})};
    for (bool show : {false, true}) {
        auto op = Make();
        SrfFromCurvesSettings(*op, true, 10.0, 60, 0, 6, 0, 0, 0, false, show);
        const int before = shown->GetElementCount();
        EXPECT_NEAR(op->MeasureCurveDeviation({0.3}, curves, patch.Get()), 0.02, 1e-9);
        EXPECT_EQ(shown->GetElementCount(), before + (show ? 1 : 0)) << show;
    }
}

TEST_F(SrfFromCurvesSteps, NormalAngleAcrossPatchJointsAndInsideFolds) {
    const double theta = 0.3;
    HevKrRefPtr<KrxNurbsDiPar> flat = FlatPatch();
    // The next patch starts at x = 1 and rises by theta.
    const Krx3DPoint e0(1 + std::cos(theta), 0, std::sin(theta)), e1(1 + std::cos(theta), 1, std::sin(theta));
    auto tilted = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(2, 1.0, 2.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                             false);
    tilted->SetControlPoint(0, 0, Krx3DPoint(1, 0, 0));
    tilted->SetControlPoint(1, 0, e0);
    tilted->SetControlPoint(0, 1, Krx3DPoint(1, 1, 0));
    tilted->SetControlPoint(1, 1, e1);
    EXPECT_NEAR(HevKrSrfFromCurvesTopOperator220::MaxPatchNormalAngle({flat, tilted}), theta, 1e-9);
    EXPECT_NEAR(HevKrSrfFromCurvesTopOperator220::MaxPatchNormalAngle({flat}), 0.0, 1e-12);
    EXPECT_EQ(HevKrSrfFromCurvesTopOperator220::MaxPatchNormalAngle({}), 0.0);
    // One patch folded along v at y = 0.5 (a C0 knot of order 2).
    const double fold = 0.2;
    const int mults[] = {2, 1, 2};
    const double knots[] = {0.0, 0.5, 1.0};
    auto folded = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 3, knots, mults), 3,
                                             false);
    for (int i = 0; i < 2; ++i) {
        folded->SetControlPoint(i, 0, Krx3DPoint(i, 0, 0));
        folded->SetControlPoint(i, 1, Krx3DPoint(i, 0.5, 0));
        folded->SetControlPoint(i, 2, Krx3DPoint(i, 0.5 + 0.5 * std::cos(fold), 0.5 * std::sin(fold)));
    }
    EXPECT_NEAR(HevKrSrfFromCurvesTopOperator220::MaxPatchNormalAngle({folded}), fold, 1e-9);
}

// --------------------------------------------------------- steps, passes

class StepListener : public HevKrEventSubscriber {
public:
    std::vector<int> steps;
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (auto* step = dynamic_cast<HevKrStepEvent*>(&event)) steps.push_back(step->step);
    }
};

const std::vector<Krx3DPoint> kCurve = {{0, 0, 0}, {1, 2, 0.5}, {3, 2, -0.5}, {4, 0, 0}};

std::vector<Krx3DPoint> Moved(const std::vector<Krx3DPoint>& pts, const Krx3DVector& by) {
    std::vector<Krx3DPoint> out;
    for (const Krx3DPoint& p : pts) out.push_back(p + by);
    return out;
}

TEST_F(SrfFromCurvesSteps, StepEventsComeInOrderAndOnEveryEnd) {
    auto listener = HevKrMakeRef<StepListener>();
    auto op = Make();
    op->AddListenerEvent(listener.Get(), HevKrStepEvent());
    op->SetInputs(UtilityTest::WireBody({UtilityTest::Bezier(kCurve)}).Get(), UtilityTest::WireBody({UtilityTest::Bezier(Moved(kCurve, Krx3DVector(0, 0, 2)))}).Get(),
                  nullptr, nullptr, {}, {}, nullptr, nullptr);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    ASSERT_TRUE(result);
    EXPECT_EQ(listener->steps, (std::vector<int>{0, 2, 3, 5, 8, 9, 10}));
    EXPECT_EQ(op->GetPassCount(), 1);

    // With the tangency improvement across a break section that makes a
    // strong kink: steps 6 and 7 (the improvement lessens the kink but
    // cannot take it below the angle tolerance).
    listener->steps.clear();
    op->SetInputs(UtilityTest::WireBody({UtilityTest::Bezier(kCurve)}).Get(), UtilityTest::WireBody({UtilityTest::Bezier(Moved(kCurve, Krx3DVector(0, 0, 3)))}).Get(),
                  nullptr, nullptr, {}, {UtilityTest::WireBody({UtilityTest::Bezier(Moved(kCurve, Krx3DVector(0, 1.0, 1.5)))})}, nullptr,
                  nullptr);
    SrfFromCurvesSettings(*op, true, 10.0, 60, 0, 6, 0, 0, 0, true, false);
    op->Run(result);
    // The same loft without the improvement has the larger kink.
    auto plain = Make();
    plain->SetInputs(UtilityTest::WireBody({UtilityTest::Bezier(kCurve)}).Get(), UtilityTest::WireBody({UtilityTest::Bezier(Moved(kCurve, Krx3DVector(0, 0, 3)))}).Get(),
                     nullptr, nullptr, {}, {UtilityTest::WireBody({UtilityTest::Bezier(Moved(kCurve, Krx3DVector(0, 1.0, 1.5)))})}, nullptr,
                     nullptr);
    HevKrRefPtr<HevKrTopObject> plainResult;
    plain->Run(plainResult);
    ASSERT_TRUE(plainResult);
    EXPECT_LT(op->GetMaxTangentDeviation(), 0.9 * HevKrSrfFromCurvesTopOperator220::MaxPatchNormalAngle(plain->GetPatches()));
    EXPECT_GT(op->GetMaxTangentDeviation(), op->GetAngleTolerance());
    EXPECT_EQ(listener->steps, (std::vector<int>{0, 2, 3, 5, 6, 7, 8, 9, 10}));

    // A missing boundary still ends with step 10 and nothing else.
    listener->steps.clear();
    op->SetInputs(nullptr, UtilityTest::WireBody({UtilityTest::Bezier(kCurve)}).Get(), nullptr, nullptr, {}, {}, nullptr, nullptr);
    op->Run(result);
    EXPECT_EQ(listener->steps, (std::vector<int>{10}));
}

TEST_F(SrfFromCurvesSteps, WithoutIterationOnePassEvenWhenTheToleranceIsMissed) {
    // A two-span boundary against a Bezier: the loft cannot meet 1e-9.
    const int mults[] = {4, 1, 4};
    const double knots[] = {0.0, 0.5, 1.0};
    std::vector<double> values;
    const Krx3DPoint pts[] = {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 2, 0}, {4, 0, 1}};
    for (const Krx3DPoint& p : pts)
        for (int d = 0; d < 3; ++d) values.push_back(p[d]);
    HevKrRefPtr<KrxCurve> twoSpans(
        HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(4, 3, knots, mults), 3, 1, false));
    for (bool iterate : {false, true}) {
        auto op = Make();
        op->SetInputs(UtilityTest::WireBody({twoSpans}).Get(), UtilityTest::WireBody({UtilityTest::Bezier(Moved(kCurve, Krx3DVector(0, 0, 3)))}).Get(),
                      nullptr, nullptr, {}, {}, nullptr, nullptr);
        SrfFromCurvesTolerances(*op, 1e-9, 0.00872664626, 0.01);
        SrfFromCurvesSettings(*op, iterate, 10.0, 60, 0, 6, 0, 0, 0, false, false);
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result);
        EXPECT_TRUE(result) << iterate;
        EXPECT_EQ(op->GetPassCount(), iterate ? 2 : 1);
        EXPECT_TRUE(op->ToleranceMissed()) << iterate;
    }
}

// ------------------------------------------------------------- sections

TEST_F(SrfFromCurvesSteps, CurveSupportBecomesASectionTheLoftPassesThrough) {
    auto op = Make();
    const std::vector<Krx3DPoint> middle = Moved(kCurve, Krx3DVector(0, 0.6, 1.0));
    op->SetInputs(UtilityTest::WireBody({UtilityTest::Bezier(kCurve)}).Get(), UtilityTest::WireBody({UtilityTest::Bezier(Moved(kCurve, Krx3DVector(0, 0, 2)))}).Get(),
                  nullptr, nullptr, {UtilityTest::WireBody({UtilityTest::Bezier(middle)})}, {}, nullptr, nullptr);
    SrfFromCurvesTolerances(*op, 0.01, 0.00872664626, 0.01);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    ASSERT_TRUE(result);
    ASSERT_EQ(op->GetSections().size(), 1u);
    ASSERT_EQ(op->GetPatches().size(), 1u);  // a section, not a break
    EXPECT_EQ(op->GetPatches()[0]->GetKnotVectorU().GetOrder(), 4);
    const auto section = SrfFromCurvesBezier(middle);
    for (double t = 0.0; t <= 1.0; t += 0.1) {
        EXPECT_LT(DistanceToPatches(op->GetPatches(), SrfFromCurvesStepsAt(*section, t)), 0.01) << t;
        EXPECT_LT(DistanceToPatches(op->GetPatches(), SrfFromCurvesStepsAt(*SrfFromCurvesBezier(kCurve), t)), 0.01)
            << t;
    }
    EXPECT_FALSE(op->ToleranceMissed());
}

TEST_F(SrfFromCurvesSteps, ExtraCurveReachingEverySectionIsACrossGuide) {
    auto op = Make();
    const std::vector<Krx3DPoint> middle = Moved(kCurve, Krx3DVector(0, 0, 1.0));
    // A line across from the first boundary's start to the second's,
    // through the middle section's start.
    auto across = UtilityTest::PolylineBody({{0, 0, 0}, {0, 0, 2}});
    op->SetInputs(UtilityTest::WireBody({UtilityTest::Bezier(kCurve)}).Get(), UtilityTest::WireBody({UtilityTest::Bezier(Moved(kCurve, Krx3DVector(0, 0, 2)))}).Get(),
                  nullptr, nullptr, {UtilityTest::WireBody({UtilityTest::Bezier(middle)})}, {across}, nullptr, nullptr);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    ASSERT_TRUE(result);
    EXPECT_EQ(op->GetCrossGuides().size(), 1u);
    EXPECT_EQ(op->GetPatches().size(), 1u);
}

TEST_F(SrfFromCurvesSteps, SectionsTouchingTheBoundariesOrTheirNeighboursAreDropped) {
    auto op = Make();
    SrfFromCurvesTolerances(*op, 1.0, 0.00872664626, 0.01);
    auto line = [](double y, double z) { return SrfFromCurvesBezier({{0, y, z}, {4, y, z}}); };
    const auto B1 = line(0, 0), B2 = line(0, 3);
    {
        Curves sections = {line(0.005, 0), line(0, 1), line(0, 2), line(0, 2.995)};
        op->TrimSectionsAtBoundaries(*B1, *B2, sections);
        ASSERT_EQ(sections.size(), 2u);
        EXPECT_NEAR(SrfFromCurvesStepsAt(*sections[0], 0.5)[2], 1.0, 1e-12);
        EXPECT_NEAR(SrfFromCurvesStepsAt(*sections[1], 0.5)[2], 2.0, 1e-12);
    }
    {
        // Every section touches the first boundary: all are kept.
        Curves sections = {line(0.001, 0), line(0.002, 0)};
        op->TrimSectionsAtBoundaries(*B1, *B2, sections);
        EXPECT_EQ(sections.size(), 2u);
        op->RemoveLeadingTouching(*B1, sections);
        EXPECT_TRUE(sections.empty());
    }
    {
        // [A, A', C] with A' touching A: [A, C].
        Curves sections = {line(0, 1), line(0.004, 1), line(0, 2)};
        op->RemoveTouchingSections(sections);
        ASSERT_EQ(sections.size(), 2u);
        EXPECT_NEAR(SrfFromCurvesStepsAt(*sections[1], 0.5)[2], 2.0, 1e-12);
    }
    // The guide parameter of a curve: where it comes closest to the guide.
    const auto guide = SrfFromCurvesBezier({{2, 0, -1}, {2, 0, 3}});
    EXPECT_NEAR(HevKrSrfFromCurvesTopOperator220::GuideParameterOf(guide.Get(), line(0, 1.4).Get()), 0.6, 1e-6);
    EXPECT_EQ(HevKrSrfFromCurvesTopOperator220::GuideParameterOf(nullptr, line(0, 1.4).Get()), 0.0);
}

TEST_F(SrfFromCurvesSteps, SurfaceSupportGivesIsoSectionsAlongAGuideLyingOnIt) {
    // A curved support between its two long boundaries y = 0 and y = 2.
    auto support = CurvedSupport();
    auto supportBody = UtilityTest::SurfaceBody(support);
    auto edge = [&](double v) { return SupportRow(*support, v == 0 ? 0 : 2); };
    // The guide crosses the support from the middle of one boundary to the
    // middle of the other, a little above it.
    auto guide = UtilityTest::PolylineBody({{2, 0, 1.2}, {2, 2, 1.2}});
    auto op = Make();
    op->SetInputs(UtilityTest::WireBody({UtilityTest::Bezier(edge(0))}).Get(), UtilityTest::WireBody({UtilityTest::Bezier(edge(1))}).Get(), nullptr, nullptr,
                  {supportBody}, {}, guide.Get(), nullptr);
    SrfFromCurvesSettings(*op, true, 10.0, 6, 0, 6, 0, 2, 0, false, false);
    EXPECT_EQ(op->GetSectionDimension(), 2);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    ASSERT_TRUE(result);
    ASSERT_GE(op->GetSections().size(), 3u);
    for (const auto& section : op->GetSections()) {
        for (double f = 0.0; f <= 1.0; f += 0.25) {
            const double t = section->GetStartParameter() + f * (section->GetEndParameter() - section->GetStartParameter());
            const Krx3DPoint p = SrfFromCurvesStepsAt(*section, t);
            const double P[3] = {p[0], p[1], p[2]};
            const double rect[4] = {0.0, 1.0, 0.0, 1.0};
            EXPECT_LT(KrxSurfaceBruteForce::NearestDistance(*support, P, rect), 0.01);
        }
    }
    // The loft follows the support.
    ExpectPatchesFollow(*support, op->GetPatches());
}

TEST_F(SrfFromCurvesSteps, SupportsInTwoPiecesGiveNoSectionsAndNoResult) {
    auto a = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0), Krx3DPoint(1, 1, 0)));
    auto b = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(3, 0, 0), Krx3DPoint(4, 0, 0), Krx3DPoint(3, 1, 0), Krx3DPoint(4, 1, 0)));
    auto op = Make();
    op->SetInputs(UtilityTest::PolylineBody({{0, 0, 0}, {4, 0, 0}}).Get(), UtilityTest::PolylineBody({{0, 1, 0}, {4, 1, 0}}).Get(), nullptr,
                  nullptr, {a, b}, {}, nullptr, nullptr);
    HevKrRefPtr<HevKrTopObject> before = UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}});
    HevKrRefPtr<HevKrTopObject> result = before;
    op->Run(result);
    EXPECT_EQ(result.Get(), before.Get());
    EXPECT_EQ(op->GetTolerance(), 1.0);
}

// ----------------------------------------------------------- joint modes

// A straight edge followed by a curved one, meeting tangentially at (2, 0):
// the chain is G1 there, and only the edge orders tell the pieces apart.
HevKrRefPtr<HevKrTopBody> StraightThenCurved(double z) {
    return UtilityTest::WireBody({UtilityTest::Segment({0, 0, z}, {2, 0, z}), UtilityTest::Bezier({{2, 0, z}, {3, 0, z}, {4, 1, z}})});
}

std::vector<int> FaceOrdersV(const HevKrSrfFromCurvesTopOperator220& op) {
    std::vector<int> orders;
    for (const auto& face : op.GetFaces()) {
        auto* body = dynamic_cast<HevKrTopBody*>(face.Get());
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        if (body != nullptr) body->GetFaces(faces);
        HevKrRefPtr<KrxNurbsDiPar> s;
        if (faces.size() == 1) faces[0]->GetSurface(s, false);
        orders.push_back(s ? s->GetKnotVectorV().GetOrder() : -1);
    }
    return orders;
}

TEST_F(SrfFromCurvesSteps, JointModeDecidesWhichJointsSplitTheFaces) {
    struct Case {
        int jointMode;
        std::size_t faces;
    } cases[] = {{0, 1}, {1, 2}, {2, 2}};
    for (const Case& c : cases) {
        auto op = Make();
        op->SetInputs(StraightThenCurved(0).Get(), StraightThenCurved(2).Get(), nullptr, nullptr, {}, {}, nullptr,
                      nullptr);
        SrfFromCurvesSettings(*op, true, 10.0, 60, 0, 6, c.jointMode, 0, 0, false, false);
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result);
        ASSERT_TRUE(result) << c.jointMode;
        EXPECT_EQ(op->GetFaces().size(), c.faces) << c.jointMode;
        // Whatever the split, both boundaries lie on the loft.
        for (double x : {0.5, 1.9, 2.1}) {
            EXPECT_LT(DistanceToPatches(op->GetPatches(), Krx3DPoint(x, 0, 0)), 0.01) << c.jointMode << " " << x;
            EXPECT_LT(DistanceToPatches(op->GetPatches(), Krx3DPoint(x, 0, 2)), 0.01) << c.jointMode << " " << x;
        }
    }
}

// The surfaces of the faces of the last run, in face order.
std::vector<HevKrRefPtr<KrxNurbsDiPar>> FaceSurfaces(const HevKrSrfFromCurvesTopOperator220& op) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> out;
    for (const auto& face : op.GetFaces()) {
        auto* body = dynamic_cast<HevKrTopBody*>(face.Get());
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        if (body != nullptr) body->GetFaces(faces);
        HevKrRefPtr<KrxNurbsDiPar> s;
        if (faces.size() == 1) faces[0]->GetSurface(s, false);
        out.push_back(s);
    }
    return out;
}

// The unit normal of the surface at (u, v) from one-sided differences,
// backwards along v when below, forwards otherwise.
Krx3DVector DifferenceNormal(const KrxNurbsDiPar& s, double u, double v, bool below) {
    const double h = 1e-6;
    auto at = [&](double a, double b) {
        const double uv[2] = {a, b};
        Krx3DPoint p;
        s.EvaluatePointTo(uv, p);
        return p;
    };
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    s.GetDomain(u0, u1, v0, v1);
    const double du = u + h <= u1 ? h : -h;
    const Krx3DVector Su = (at(u + du, v) - at(u, v)) * (1.0 / du);
    const Krx3DVector Sv = below ? at(u, v) - at(u, v - h) : at(u, v + h) - at(u, v);
    Krx3DVector n = Su.Cross(Sv);
    return n * (1.0 / n.Length());
}

TEST_F(SrfFromCurvesSteps, TangencyImprovementLowersTheNormalTurnAcrossFaceJunctions) {
    // Boundaries of two straight edges meeting with a turn of 0.3 degree;
    // every joint splits the faces, so the faces meet at that joint.
    const double turn = 0.3 * M_PI / 180.0;
    auto boundary = [&](double z) {
        return UtilityTest::WireBody({UtilityTest::Segment({0, 0, z}, {2, 0, z}),
                         UtilityTest::Segment({2, 0, z}, {2 + 2 * std::cos(turn), 2 * std::sin(turn), z})});
    };
    double measured[2] = {-1.0, -1.0};
    for (int improve = 0; improve < 2; ++improve) {
        auto op = Make();
        op->SetInputs(boundary(0).Get(), boundary(2).Get(), nullptr, nullptr, {}, {}, nullptr, nullptr);
        SrfFromCurvesSettings(*op, true, 10.0, 60, 0, 6, 2, 0, 0, improve == 1, false);
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result);
        ASSERT_TRUE(result) << improve;
        const auto surfaces = FaceSurfaces(*op);
        ASSERT_EQ(surfaces.size(), 2u) << improve;
        ASSERT_TRUE(surfaces[0] && surfaces[1]);
        double a0 = 0, a1 = 0, b0 = 0, b1 = 0, c0 = 0, c1 = 0, d0 = 0, d1 = 0;
        surfaces[0]->GetDomain(a0, a1, b0, b1);
        surfaces[1]->GetDomain(c0, c1, d0, d1);
        double largest = 0.0;
        for (int i = 0; i <= 10; ++i) {
            const double w = i / 10.0;
            const Krx3DVector n0 = DifferenceNormal(*surfaces[0], a0 + w * (a1 - a0), b1, true);
            const Krx3DVector n1 = DifferenceNormal(*surfaces[1], c0 + w * (c1 - c0), d0, false);
            largest = std::max(largest, std::fabs(n0.AngleTo(n1)));
        }
        measured[improve] = largest;
        // Both boundaries still lie on the loft.
        for (double x : {1.0, 2.0, 3.0}) {
            EXPECT_LT(DistanceToPatches(op->GetPatches(), Krx3DPoint(x, x > 2 ? (x - 2) * std::tan(turn) : 0, 0)),
                      0.01);
        }
    }
    EXPECT_NEAR(measured[0], turn, 1e-4);
    EXPECT_LT(measured[1], 0.1 * turn);
}

TEST_F(SrfFromCurvesSteps, StraightPieceKeepsOrderTwoWhenCurvesKeepTheirOrders) {
    auto op = Make();
    op->SetInputs(StraightThenCurved(0).Get(), StraightThenCurved(2).Get(), nullptr, nullptr, {}, {}, nullptr,
                  nullptr);
    SrfFromCurvesSettings(*op, true, 10.0, 60, 1, 6, 1, 0, 0, false, false);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    ASSERT_TRUE(result);
    const std::vector<int> orders = FaceOrdersV(*op);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0], 2);
    EXPECT_GT(orders[1], 2);
    // The straight face is still the plane y = 0 between the boundaries.
    for (double x : {0.3, 1.0, 1.7})
        for (double z : {0.0, 1.0, 2.0}) EXPECT_LT(DistanceToPatches(op->GetPatches(), Krx3DPoint(x, 0, z)), 0.01);
}

TEST_F(SrfFromCurvesSteps, JointModeFourBreaksWhereACrossGuidePassesTheJoint) {
    for (bool withGuide : {false, true}) {
        auto op = Make();
        std::vector<HevKrRefPtr<HevKrTopBody>> extra;
        if (withGuide) extra.push_back(UtilityTest::PolylineBody({{2, 0, 0}, {2, 0, 2}}));
        op->SetInputs(StraightThenCurved(0).Get(), StraightThenCurved(2).Get(), nullptr, nullptr,
                      {StraightThenCurved(1)}, extra, nullptr, nullptr);
        SrfFromCurvesSettings(*op, true, 10.0, 60, 0, 6, 4, 0, 0, false, false);
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result);
        ASSERT_TRUE(result) << withGuide;
        EXPECT_EQ(op->GetCrossGuides().size(), withGuide ? 1u : 0u);
        EXPECT_EQ(op->GetPatches().size(), 1u);
        EXPECT_EQ(op->GetFaces().size(), withGuide ? 2u : 1u);
    }
}

TEST_F(SrfFromCurvesSteps, JointModeThreeBreaksAtCurvatureJumpsAndNeedsMatchingJoints) {
    // Straight into curved: the curvature jumps from 0 at the joint.
    auto op = Make();
    op->SetInputs(StraightThenCurved(0).Get(), StraightThenCurved(2).Get(), nullptr, nullptr, {}, {}, nullptr,
                  nullptr);
    SrfFromCurvesSettings(*op, true, 10.0, 60, 0, 6, 3, 0, 0, false, false);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    ASSERT_TRUE(result);
    EXPECT_EQ(op->GetBreakList().size(), 1u);
    EXPECT_EQ(op->GetFaces().size(), 2u);
    // A second boundary without the joint: the check fails, so does the run.
    auto other = Make();
    other->SetInputs(StraightThenCurved(0).Get(), UtilityTest::WireBody({UtilityTest::Bezier(Moved(kCurve, Krx3DVector(0, 0, 2)))}).Get(),
                     nullptr, nullptr, {}, {}, nullptr, nullptr);
    SrfFromCurvesSettings(*other, true, 10.0, 60, 0, 6, 3, 0, 0, false, false);
    HevKrRefPtr<HevKrTopObject> none;
    other->Run(none);
    EXPECT_FALSE(none);
}

// The plane sections of a surface support, with the host's sectioning
// stood in by the support's own iso-curves: the support below has y = 2 v
// exactly, so the plane y = c cuts it along the iso-curve v = c / 2.
TEST_F(SrfFromCurvesSteps, SurfaceSupportGivesPlaneSectionsEvenlyBetweenTheBoundaries) {
    auto support = CurvedSupport();
    HevKrSectionServices services;
    services.planeSections = [support](HevKrTopObjectList& pieces, const HevKrTopObjectList&, const KrxMatPlane& plane) {
        Krx3DPoint origin;
        Krx3DVector n;
        plane.GetOrigin(origin);
        plane.GetNormal(n);
        if (std::fabs(std::fabs(n[1]) - n.Length()) > 1e-9) return;  // only planes y = c
        const double v = origin[1] / 2.0;
        if (v <= 0.0 || v >= 1.0) return;
        HevKrRefPtr<KrxCurve> iso(HevKrRefPtr<KrxNurbsMonoForm>::Adopt(support->GetIsoCurve(v, false)));
        pieces.push_back(HevKrRefPtr<HevKrTopObject>(UtilityTest::WireBody({iso})));
    };
    HevKrSectionServices previous = HevKrInstallSectionServices(std::move(services));
    auto edge = [&](int j) { return SupportRow(*support, j); };
    auto op = Make();
    op->SetInputs(UtilityTest::WireBody({UtilityTest::Bezier(edge(0))}).Get(), UtilityTest::WireBody({UtilityTest::Bezier(edge(2))}).Get(), nullptr, nullptr,
                  {UtilityTest::SurfaceBody(support)}, {}, nullptr, nullptr);
    SrfFromCurvesSettings(*op, true, 10.0, 6, 0, 6, 0, 0, 0, false, false);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    HevKrInstallSectionServices(std::move(previous));
    ASSERT_TRUE(result);
    // Six planes between the boundaries (2 apart): y = (i + 0.5) / 3.
    ASSERT_EQ(op->GetSections().size(), 6u);
    std::vector<double> ys;
    for (const auto& section : op->GetSections()) ys.push_back(SrfFromCurvesStepsAt(*section, section->GetStartParameter())[1]);
    std::sort(ys.begin(), ys.end());
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(ys[static_cast<std::size_t>(i)], (i + 0.5) / 3.0, 1e-6) << i;
    ExpectPatchesFollow(*support, op->GetPatches());
}

TEST_F(SrfFromCurvesSteps, NoSectionCountAlongAGuideOrBadSmoothingGivesNoResult) {
    auto support = UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(0, 0, 0), Krx3DPoint(4, 0, 0), Krx3DPoint(0, 2, 0),
                                        Krx3DPoint(4, 2, 0)));
    auto first = UtilityTest::PolylineBody({{0, 0, 0}, {4, 0, 0}});
    auto second = UtilityTest::PolylineBody({{0, 2, 0}, {4, 2, 0}});
    auto guide = UtilityTest::PolylineBody({{2, 0, 0.5}, {2, 2, 0.5}});
    struct Case {
        const char* name;
        int sectionCount;
        double smoothing;
    } cases[] = {{"no sections", 0, 10.0}, {"negative count", -3, 10.0}, {"nan smoothing", 6, std::nan("")}};
    for (const Case& c : cases) {
        auto op = Make();
        op->SetInputs(first.Get(), second.Get(), nullptr, nullptr, {support}, {}, guide.Get(), nullptr);
        SrfFromCurvesSettings(*op, true, c.smoothing, c.sectionCount, 0, 6, 0, 2, 0, false, false);
        HevKrRefPtr<HevKrTopObject> before = UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}});
        HevKrRefPtr<HevKrTopObject> result = before;
        op->Run(result);
        EXPECT_EQ(result.Get(), before.Get()) << c.name;
        EXPECT_EQ(op->GetTolerance(), 1.0) << c.name;
        EXPECT_EQ(op->GetFittingTolerance(), 0.01) << c.name;
    }
    // The same support and guide with sections: a result.
    auto op = Make();
    op->SetInputs(first.Get(), second.Get(), nullptr, nullptr, {support}, {}, guide.Get(), nullptr);
    SrfFromCurvesSettings(*op, true, 10.0, 4, 0, 6, 0, 2, 0, false, false);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    EXPECT_TRUE(result);
}

}  // namespace

namespace {

// A straight first boundary lies in every plane through it: the section
// plane is then the one through it that faces the second boundary, so that
// the sections step across from one boundary to the other. Two straight
// boundaries 60 apart along y at one height (the case where a fit may
// return the plane z = 20, which holds both), and a straight boundary
// facing a bent one; the distance of the second's nearest sample over the
// sample count is the step.
TEST_F(SrfFromCurvesSteps, AStraightFirstBoundaryGivesTheSectionPlaneThatFacesTheSecond) {
    struct StraightCase {
        const char* name;
        std::vector<Krx3DPoint> second;
        double nearest;  // of the second boundary's points from y = 30
    };
    const StraightCase cases[] = {
        {"straight facing straight", {{40, -30, 20}, {80, -30, 20}}, 60.0},
        // The Bezier's y(t) = -30 + 60 t (1 - t) peaks at y = -15 (t = 0.5),
        // 45 from y = 30.
        {"straight facing bent", {{40, -30, 20}, {60, 0, 20}, {80, -30, 20}}, 45.0},
    };
    for (const StraightCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto op = Make();
        SrfFromCurvesSettings(*op, false, 50.0, 40, 1, 7, 0, 2, 0, true, false);
        const HevKrRefPtr<KrxNurbsMonoForm> first = SrfFromCurvesBezier({{40, 30, 20}, {60, 30, 20}, {80, 30, 20}});
        const HevKrRefPtr<KrxNurbsMonoForm> second = SrfFromCurvesBezier(c.second);
        KrxMatPlane plane;
        double step = 0.0;
        bool side = false;
        ASSERT_TRUE(op->ComputeSectionPlane(*first, *second, plane, step, side));
        Krx3DVector n;
        plane.GetNormal(n);
        // The plane y = 30, its normal turned towards the second boundary.
        EXPECT_NEAR(std::fabs(n[1]), 1.0, 1e-9);
        EXPECT_NEAR(plane.SignedDistanceTo(Krx3DPoint(55, 30, -7)), 0.0, 1e-9);
        const double towards = (side ? -1.0 : 1.0) * n[1];
        EXPECT_LT(towards, 0.0);
        EXPECT_NEAR(step, c.nearest / 40.0, 0.05);
    }
}

}  // namespace
