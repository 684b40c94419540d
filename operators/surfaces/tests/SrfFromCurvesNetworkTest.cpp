// Surfaces from curves, the curve network: settings of a fresh operator,
// the family fit (sample counts, the refit request, checked by the global
// closest point), the curvature jump breaks, the alignment onto a common
// knot vector, the junction tangents, bad input and a geometry exception
// inside the run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrException.h"
#include "framework/HevKrString.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/surfaces/HevKrSrfFromCurvesSupport.h"
#include "operators/surfaces/HevKrSrfFromCurvesTopOperator.h"
#include "operators/surfaces/tests/SrfFromCurvesTestSupport.h"
#include "testing/KrxCurveBruteForce.h"

namespace {

using Curves = HevKrSrfFromCurvesTopOperator::Curves;

class SrfFromCurvesNetwork : public ::testing::Test {
protected:
    void SetUp() override { HevKrTopFactory::ReleaseInstance(); }
    void TearDown() override { HevKrTopFactory::ReleaseInstance(); }
};

// A knot vector of order o over the values, breaks (multiplicity o - 1)
// inside.
KrxKnotVector WithBreaks(int o, const std::vector<double>& values) {
    std::vector<int> mults;
    for (std::size_t i = 0; i < values.size(); ++i) mults.push_back(i == 0 || i + 1 == values.size() ? o : o - 1);
    return KrxKnotVector(o, static_cast<int>(values.size()), values.data(), mults.data());
}

Krx3DPoint At(const KrxNurbsMonoForm& c, double t, int form = 0) { return SrfFromCurves::CurvePoint(c, t, form); }

// Largest distance of the curve's points from the form of the family, each
// measured by the global closest point on the form.
double DeviationFromForm(const KrxNurbsMonoForm& curve, const KrxNurbsMonoForm& family, int form) {
    HevKrRefPtr<KrxNurbsMonoForm> one = SingleForm(family, form);
    double worst = 0.0;
    const double a = curve.GetStartParameter(), b = curve.GetEndParameter();
    for (int i = 0; i <= 200; ++i) {
        const Krx3DPoint p = At(curve, a + (b - a) * i / 200.0);
        worst = std::max(worst, KrxCurveBruteForce::BruteDistance(*one, p, one->GetStartParameter(),
                                                                  one->GetEndParameter()));
    }
    return worst;
}

// The text of the last temporary display element (empty when it is none).
std::string LastShownText(int before) {
    HevKrTmpDataContainer* shown = HevKrTmpDataContainer::GetInstance();
    if (shown == nullptr || shown->GetElementCount() <= before) return std::string();
    HevKrRefPtr<HevKrTmpDataElement> element;
    shown->GetElement(shown->GetElementCount() - 1, element);
    auto* text = dynamic_cast<HevKrTmpDataText*>(element.Get());
    if (text == nullptr) return std::string();
    return ToUtf8StdString(text->GetWideText());
}

TEST_F(SrfFromCurvesNetwork, AFreshOperatorHoldsTheDefaults) {
    for (bool revision : {false, true}) {
        HevKrRefPtr<HevKrSrfFromCurvesTopOperator> op;
        CreateSrfFromCurvesTopOperator(op, nullptr, revision);
        ASSERT_TRUE(op);
        EXPECT_EQ(HevKrIsA<HevKrSrfFromCurvesTopOperator220>(op.Get()), revision);
        EXPECT_EQ(op->GetTolerance(), 1.0);
        EXPECT_NEAR(op->GetAngleTolerance(), 0.5 * M_PI / 180.0, 1e-11);
        EXPECT_EQ(op->GetFittingTolerance(), 0.01);
        EXPECT_TRUE(op->GetDeviationControl());
        EXPECT_EQ(op->GetSmoothing(), 10.0);
        EXPECT_EQ(op->GetSampleCount(), 60);
        EXPECT_EQ(op->GetOrder(), 6);
        EXPECT_EQ(op->GetCurvatureJumpRatio(), 4.0);
        EXPECT_FALSE(op->GetTangencyImprovement());
        EXPECT_EQ(op->GetBuildMode(), 0);
        EXPECT_EQ(op->GetBreakSelectionMode(), 0);
        EXPECT_EQ(op->GetSurfaceSectionMode(), 0);
        EXPECT_EQ(op->GetExtractionOption(), 0);
        EXPECT_FALSE(op->GetShowDeviation());
        EXPECT_FALSE(op->GetShowSections());
        EXPECT_EQ(op->GetStatus(), 0);
        EXPECT_EQ(op->GetRefitRequest(), 0);
        EXPECT_EQ(op->GetFirstGuide(), nullptr);
        EXPECT_TRUE(op->GetSectionInputs().empty());
        EXPECT_TRUE(op->GetBreakList().empty());
        // The plain operator's section dimension is that of curves.
        if (!revision) {
            EXPECT_EQ(op->GetSectionDimension(), 1);
        }
    }
}

TEST_F(SrfFromCurvesNetwork, FamilySampleCountFollowsTheCurvesAndTheBreakMode) {
    struct Case {
        const char* name;
        int distinct;  // knots of each curve (2: a Bezier curve)
        int breakMode;
        int samples;
    } cases[] = {
        {"two Bezier guides", 2, 0, 80},
        {"twenty knots, break mode 0", 20, 0, 600},
        {"twenty knots, break mode 4", 20, 4, 300},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<HevKrSrfFromCurvesTopOperator> op;
        CreateSrfFromCurvesTopOperator(op, nullptr, true);
        op->SetModes(0, 6, c.breakMode, 0, false, false);
        const Curves guides = {SrfFromCurvesWave(c.distinct, 0.2, 1.3, 0.0),
                               SrfFromCurvesWave(c.distinct, 0.2, 1.3, 3.0)};
        HevKrRefPtr<KrxNurbsMonoForm> family;
        op->FitCurveFamily(guides, family, KrxKnotVector(6, 0.0, 1.0, 0.001), true);
        EXPECT_EQ(op->GetFamilySampleCount(), c.samples) << c.name;
        ASSERT_TRUE(family) << c.name;
        ASSERT_EQ(family->GetNumberOfForms(), 2) << c.name;
        EXPECT_EQ(family->GetKnotVectorConst().GetFirstKnot(), 0.0);
        EXPECT_EQ(family->GetKnotVectorConst().GetLastKnot(), 1.0);
        // The iterated fit follows both guides within the fitting tolerance.
        for (int f = 0; f < 2; ++f) {
            EXPECT_LT(DeviationFromForm(*guides[static_cast<std::size_t>(f)], *family, f), 0.01) << c.name << " " << f;
        }
    }
}

TEST_F(SrfFromCurvesNetwork, APlainFamilyFitBeyondTheToleranceAsksForARefit) {
    // Waves of many spans onto one quintic span: the plain fit cannot
    // follow them, a gentle one it can.
    struct Case {
        const char* name;
        double amplitude, tolerance;
        bool deviationControl;
        int request;
    } cases[] = {
        {"missed, deviation control on", 1.0, 0.05, true, 1},
        {"missed, deviation control off", 1.0, 0.05, false, 0},
        {"met", 0.001, 0.05, true, 0},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<HevKrSrfFromCurvesTopOperator> op;
        CreateSrfFromCurvesTopOperator(op, nullptr, true);
        op->SetParameters(c.tolerance, 0.01, 0.00872664626, c.deviationControl, 10.0, false, 4.0, 60);
        const Curves curves = {SrfFromCurvesWave(12, c.amplitude, 1.3, 0.0),
                               SrfFromCurvesWave(12, c.amplitude, 1.3, 2.0)};
        HevKrRefPtr<KrxNurbsMonoForm> family;
        op->FitCurveFamily(curves, family, KrxKnotVector(6, 0.0, 1.0, 0.001), false);
        ASSERT_TRUE(family) << c.name;
        EXPECT_EQ(op->GetRefitRequest(), c.request) << c.name;
        // Measured apart: the global closest point says the same.
        const double deviation = std::max(DeviationFromForm(*curves[0], *family, 0),
                                          DeviationFromForm(*curves[1], *family, 1));
        if (c.amplitude > 0.5) {
            EXPECT_GT(deviation, c.tolerance) << c.name;
        } else {
            EXPECT_LT(deviation, c.tolerance) << c.name;
        }
    }
}

// A quadratic rational curve of two spans meeting at the origin: first a
// straight piece along -x or an arc, then an arc of the given radius
// turning left (0: straight), both ending and starting along +x.
HevKrRefPtr<KrxNurbsMonoForm> TwoPieces(double firstRadius, double secondRadius, double z) {
    const double theta = 0.4;  // each arc's angle
    const double w = std::cos(0.5 * theta);
    std::vector<std::vector<double>> rows;  // x, y, z, weight (Cartesian)
    auto arc = [&](double r, bool before) {
        // The arc of radius r tangent to +x at the origin, ending (before)
        // or starting there; straight of length r * theta for r = 0.
        std::vector<std::vector<double>> pts;
        if (r == 0.0) {
            const double L = theta;
            pts = before ? std::vector<std::vector<double>>{{-L, 0, z, 1}, {-0.5 * L, 0, z, 1}, {0, 0, z, 1}}
                         : std::vector<std::vector<double>>{{0, 0, z, 1}, {0.5 * L, 0, z, 1}, {L, 0, z, 1}};
            return pts;
        }
        const double h = r * std::tan(0.5 * theta);
        if (before) {
            // Coming in along +x to the origin, curving to the right of it
            // when traced backwards: centre at (0, r).
            const double a = -theta;
            pts = {{r * std::sin(a), r - r * std::cos(a), z, 1}, {-h, 0, z, w}, {0, 0, z, 1}};
        } else {
            pts = {{0, 0, z, 1}, {h, 0, z, w}, {r * std::sin(theta), r - r * std::cos(theta), z, 1}};
        }
        return pts;
    };
    for (const auto& p : arc(firstRadius, true)) rows.push_back(p);
    const auto second = arc(secondRadius, false);
    rows.insert(rows.end(), second.begin() + 1, second.end());
    std::vector<double> values;
    for (const auto& p : rows) values.insert(values.end(), {p[0] * p[3], p[1] * p[3], p[2] * p[3], p[3]});
    return HevKrMakeRef<KrxNurbsMonoForm>(values, WithBreaks(3, {0.0, 1.0, 2.0}), 4, 1, true);
}

TEST_F(SrfFromCurvesNetwork, CurvatureJumpRatiosAtTheBreaks) {
    HevKrTmpDataContainer* shown = HevKrTmpDataContainer::GetInstance();
    ASSERT_NE(shown, nullptr);
    struct Case {
        const char* name;
        double first, second;  // radii, 0 for straight
        double jumpRatio;
        const char* text;  // the mean ratio as shown
        bool listed;
    } cases[] = {
        // Both sides below the floor of 0.0001: ratio 1.
        {"straight into straight", 0.0, 0.0, 4.0, " 1.000", false},
        // Curvature 0 next to 0.01: 0.01 over the floor.
        {"straight into curvature 0.01", 0.0, 100.0, 4.0, "100.000", true},
        // Radii 1 and 4: the ratio of the curvatures.
        {"radius 1 into radius 4, threshold above", 1.0, 4.0, 4.001, " 4.000", false},
        {"radius 1 into radius 4, threshold below", 1.0, 4.0, 3.999, " 4.000", true},
        // A mean of exactly the jump ratio is not above it.
        {"ratio exactly the threshold", 0.0, 0.0, 1.0, " 1.000", false},
        {"ratio just above the threshold", 0.0, 0.0, std::nextafter(1.0, 0.0), " 1.000", true},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<HevKrSrfFromCurvesTopOperator> op;
        CreateSrfFromCurvesTopOperator(op, nullptr, true);
        op->SetParameters(1.0, 0.01, 0.00872664626, true, 10.0, false, c.jumpRatio, 60);
        const HevKrRefPtr<KrxNurbsMonoForm> curve = TwoPieces(c.first, c.second, 0.0);
        // The same geometry twice: the mean is that curve's ratio.
        const Curves curves = {curve, TwoPieces(c.first, c.second, 1.0)};
        // The curvature of each piece is 1 / radius (closed form).
        const double second = op->CurvatureAtSide(*curve, 1.0, false), first = op->CurvatureAtSide(*curve, 1.0, true);
        EXPECT_NEAR(second, c.second > 0.0 ? 1.0 / c.second : 0.0, 1e-9) << c.name;
        EXPECT_NEAR(first, c.first > 0.0 ? 1.0 / c.first : 0.0, 1e-9) << c.name;
        std::vector<int> breaks = {7};
        const int before = shown->GetElementCount();
        ASSERT_TRUE(op->FindCurvatureJumpBreaks(curves, breaks)) << c.name;
        EXPECT_EQ(shown->GetElementCount(), before + 1) << c.name;
        EXPECT_EQ(LastShownText(before), c.text) << c.name;
        EXPECT_EQ(breaks, c.listed ? std::vector<int>{0} : std::vector<int>{}) << c.name;
    }
    // Curves with different numbers of breaks: false, the list as it was.
    HevKrRefPtr<HevKrSrfFromCurvesTopOperator> op;
    CreateSrfFromCurvesTopOperator(op, nullptr, true);
    std::vector<int> breaks = {3, 5};
    EXPECT_FALSE(
        op->FindCurvatureJumpBreaks({TwoPieces(0.0, 100.0, 0.0), SrfFromCurvesWave(5, 0.2, 1.3, 0.0)}, breaks));
    EXPECT_EQ(breaks, (std::vector<int>{3, 5}));
    // No curve: true and nothing changes.
    EXPECT_TRUE(op->FindCurvatureJumpBreaks({}, breaks));
    EXPECT_EQ(breaks, (std::vector<int>{3, 5}));
}

TEST_F(SrfFromCurvesNetwork, AlignmentMapsTheSelectedBreaksOntoTheTargetOrRefuses) {
    HevKrRefPtr<HevKrSrfFromCurvesTopOperator> op;
    CreateSrfFromCurvesTopOperator(op, nullptr, true);
    const std::vector<Krx3DPoint> pts = {{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 0}, {4, 1, 2}, {5, 3, 0}, {6, 0, 1}};
    // A cubic without breaks onto a quintic target without breaks on
    // [2, 6]: the domain mapped affinely, the order raised.
    {
        const HevKrRefPtr<KrxNurbsMonoForm> original = SrfFromCurvesBezier({pts[0], pts[1], pts[2], pts[3]});
        HevKrRefPtr<KrxNurbsMonoForm> curve = original;
        ASSERT_TRUE(op->AlignCurveToKnotVector(curve, KrxKnotVector(5, 2.0, 6.0, 0.001), {}, {}));
        ASSERT_NE(curve.Get(), original.Get());
        EXPECT_EQ(curve->GetKnotVectorConst().GetOrder(), 5);
        EXPECT_NEAR(curve->GetStartParameter(), 2.0, 1e-12);
        EXPECT_NEAR(curve->GetEndParameter(), 6.0, 1e-12);
        for (double t = 0.0; t <= 1.0; t += 0.05) {
            EXPECT_LT(At(*curve, 2.0 + 4.0 * t).DistanceTo(At(*original, t)), 1e-9) << t;
        }
    }
    // All breaks selected: the curve's break at 0.3 lands on the target's
    // at 1.5, each piece mapped affinely onto its target piece.
    {
        const HevKrRefPtr<KrxNurbsMonoForm> original = SrfFromCurvesForm(pts, WithBreaks(4, {0.0, 0.3, 1.0}));
        HevKrRefPtr<KrxNurbsMonoForm> curve = original;
        op->SetModes(0, 6, 2, 0, false, false);
        ASSERT_TRUE(op->AlignCurveToKnotVector(curve, WithBreaks(4, {0.0, 1.5, 2.0}), {}, {}));
        EXPECT_NEAR(curve->GetKnotVectorConst().GetKnot(1), 1.5, 1e-12);
        for (double t = 0.0; t <= 0.3; t += 0.03) {
            EXPECT_LT(At(*curve, t / 0.3 * 1.5).DistanceTo(At(*original, t)), 1e-9) << t;
        }
        for (double t = 0.3; t <= 1.0; t += 0.07) {
            EXPECT_LT(At(*curve, 1.5 + (t - 0.3) / 0.7 * 0.5).DistanceTo(At(*original, t)), 1e-9) << t;
        }
    }
    // Refusals, the curve left as it was.
    struct Refusal {
        const char* name;
        std::vector<double> curveKnots, targetKnots;
    } refusals[] = {
        {"more selected breaks than the target has", {0.0, 0.3, 0.6, 1.0}, {0.0, 0.5, 1.0}},
        // Its end would land on the target's break, short of its end.
        {"fewer breaks than the target has", {0.0, 1.0}, {0.0, 0.5, 1.0}},
    };
    for (const Refusal& r : refusals) {
        const KrxKnotVector knots = WithBreaks(4, r.curveKnots);
        std::vector<Krx3DPoint> net;
        for (int i = 0; i < knots.GetNumberOfControlPoints(); ++i) net.push_back(Krx3DPoint(i, (i % 3) * 0.5, 0.1 * i));
        const HevKrRefPtr<KrxNurbsMonoForm> original = SrfFromCurvesForm(net, knots);
        const KrxKnotVector before(original->GetKnotVectorConst());
        HevKrRefPtr<KrxNurbsMonoForm> curve = original;
        EXPECT_FALSE(op->AlignCurveToKnotVector(curve, WithBreaks(4, r.targetKnots), {}, {})) << r.name;
        EXPECT_EQ(curve.Get(), original.Get()) << r.name;
        for (int i = 0; i < before.GetNumberOfKnots(); ++i) {
            EXPECT_EQ(curve->GetKnotVectorConst().GetKnot(i), before.GetKnot(i)) << r.name;
        }
    }
}

// A straight piece along +x ending at (1, 0, 0) and a remainder leaving it
// at the angle (degrees) in the x-y plane.
void JunctionPair(double degrees, HevKrRefPtr<KrxNurbsMonoForm>& piece, HevKrRefPtr<KrxNurbsMonoForm>& rest,
                  Krx3DVector& out) {
    const double a = degrees * M_PI / 180.0;
    out = Krx3DVector(std::cos(a), std::sin(a), 0.0);
    piece = SrfFromCurvesForm({{-1, 0, 0}, {1, 0, 0}}, KrxKnotVector(2, 0.0, 1.0, 0.001));
    rest = SrfFromCurvesForm({{1, 0, 0}, Krx3DPoint(1, 0, 0) + out * 2.0}, KrxKnotVector(2, 1.0, 2.0, 0.001));
}

TEST_F(SrfFromCurvesNetwork, JunctionTangentsAreAveragedUpToHalfADegree) {
    HevKrRefPtr<HevKrSrfFromCurvesTopOperator> op;
    CreateSrfFromCurvesTopOperator(op, nullptr, true);
    struct Case {
        double degrees;
        bool averaged;
    } cases[] = {{0.3, true}, {0.5, true}, {0.5001, false}, {5.0, false}};
    for (const Case& c : cases) {
        HevKrRefPtr<KrxNurbsMonoForm> piece, rest;
        Krx3DVector direction;
        JunctionPair(c.degrees, piece, rest, direction);
        std::vector<double> tangents = {9, 9, 9};
        op->SetJunctionTangents({piece}, {rest}, {}, tangents, nullptr);
        if (!c.averaged) {
            EXPECT_TRUE(tangents.empty()) << c.degrees;
            continue;
        }
        // The sum of the two unit tangents.
        ASSERT_EQ(tangents.size(), 3u) << c.degrees;
        const Krx3DVector want = Krx3DVector(1, 0, 0) + direction;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(tangents[static_cast<std::size_t>(k)], want[k], 1e-12) << c.degrees;
    }
    // Three curves, or no remainder: no tangents at this junction.
    HevKrRefPtr<KrxNurbsMonoForm> piece, rest;
    Krx3DVector direction;
    JunctionPair(0.1, piece, rest, direction);
    std::vector<double> tangents = {1, 2, 3};
    op->SetJunctionTangents({piece, piece, piece}, {rest, rest, rest}, {}, tangents, nullptr);
    EXPECT_TRUE(tangents.empty());
    tangents = {1, 2, 3};
    op->SetJunctionTangents({piece}, {HevKrRefPtr<KrxNurbsMonoForm>()}, {}, tangents, nullptr);
    EXPECT_TRUE(tangents.empty());
    // Handed to a fitting: the fitted line leaves along the common
    // direction (the conditions are the fit's end directions).
    JunctionPair(0.4, piece, rest, direction);
    std::vector<double> parameters, samples;
    for (int j = 0; j < 40; ++j) {
        const double t = j / 39.0;
        parameters.push_back(t);
        const Krx3DPoint p = At(*piece, t);
        samples.insert(samples.end(), {p[0], p[1], p[2]});
    }
    KrxMonoFormFitting fitting(KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, 40, parameters, samples, 1);
    op->SetJunctionTangents({piece}, {rest}, {}, tangents, &fitting);
    ASSERT_TRUE(fitting.Solve());
    HevKrRefPtr<KrxNurbsMonoForm> fitted;
    fitting.GetResult(fitted);
    ASSERT_TRUE(fitted);
    const Krx3DVector end = SrfFromCurves::CurveTangent(*fitted, 1.0, true);
    const Krx3DVector want = Krx3DVector(1, 0, 0) + direction;
    EXPECT_LT(std::fabs(end.AngleTo(want)), 1e-6);
}

// A geometry step of the run that meets degenerate input.
class ThrowingSrfFromCurves : public HevKrSrfFromCurvesTopOperator220 {
public:
    ThrowingSrfFromCurves() : HevKrSrfFromCurvesTopOperator220(nullptr) {}
    double MeasureCurveDeviation(const std::vector<double>&, const Curves&, const KrxNurbsDiPar*) override {
        throw HevKrException();
    }
};

TEST_F(SrfFromCurvesNetwork, AGeometryExceptionEndsTheRunWithAnEmptyResultAndAStatus) {
    auto op = HevKrMakeRef<ThrowingSrfFromCurves>();
    const std::vector<Krx3DPoint> curve = {{0, 0, 0}, {1, 2, 0.5}, {3, 2, -0.5}, {4, 0, 0}};
    std::vector<Krx3DPoint> moved;
    for (const Krx3DPoint& p : curve) moved.push_back(p + Krx3DVector(0, 0, 2));
    op->SetInputs(UtilityTest::WireBody({UtilityTest::Bezier(curve)}).Get(),
                  UtilityTest::WireBody({UtilityTest::Bezier(moved)}).Get(), nullptr, nullptr, {}, {}, nullptr,
                  nullptr);
    op->SetParameters(0.5, 0.02, 0.00872664626, true, 10.0, false, 4.0, 60);
    HevKrRefPtr<HevKrTopObject> result = UtilityTest::WireBody({UtilityTest::Segment({0, 0, 0}, {1, 0, 0})});
    EXPECT_NO_THROW(op->Run(result));
    EXPECT_FALSE(result);
    EXPECT_EQ(op->GetStatus(), HevKrSrfFromCurvesTopOperator::kStatusException);
    EXPECT_NE(op->GetStatus(), 0);
    EXPECT_TRUE(op->GetPatches().empty());
    // The scaled tolerances never leak out.
    EXPECT_EQ(op->GetTolerance(), 0.5);
    EXPECT_EQ(op->GetFittingTolerance(), 0.02);
    // The same inputs on the operator itself: a surface and status 0.
    auto plain = HevKrMakeRef<HevKrSrfFromCurvesTopOperator220>(nullptr);
    plain->SetInputs(UtilityTest::WireBody({UtilityTest::Bezier(curve)}).Get(),
                     UtilityTest::WireBody({UtilityTest::Bezier(moved)}).Get(), nullptr, nullptr, {}, {}, nullptr,
                     nullptr);
    HevKrRefPtr<HevKrTopObject> made;
    plain->Run(made);
    EXPECT_TRUE(made);
    EXPECT_EQ(plain->GetStatus(), 0);
    EXPECT_GE(plain->GetSpanCount(), 1);
    EXPECT_GE(plain->GetSecondSpanCount(), 1);
}

TEST_F(SrfFromCurvesNetwork, TheStatusSaysWhyARunEndedAsItDid) {
    const std::vector<Krx3DPoint> bezier = {{0, 0, 0}, {1, 2, 0.5}, {3, 2, -0.5}, {4, 0, 0}};
    auto lifted = [&](double z) {
        std::vector<Krx3DPoint> out;
        for (const Krx3DPoint& p : bezier) out.push_back(p + Krx3DVector(0, 0, z));
        return UtilityTest::WireBody({UtilityTest::Bezier(out)});
    };
    // Straight into curved, tangent at the junction: one break.
    auto broken = [](double z) {
        return UtilityTest::WireBody(
            {UtilityTest::Segment({0, 0, z}, {2, 0, z}), UtilityTest::Bezier({{2, 0, z}, {3, 0, z}, {4, 1, z}})});
    };
    // A boundary of two spans that the extraction must fit.
    const int mults[] = {4, 1, 4};
    const double knots[] = {0.0, 0.5, 1.0};
    std::vector<double> values;
    for (const Krx3DPoint& p : std::vector<Krx3DPoint>{{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 2, 0}, {4, 0, 1}})
        for (int d = 0; d < 3; ++d) values.push_back(p[d]);
    const HevKrRefPtr<KrxCurve> twoSpans(
        HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(4, 3, knots, mults), 3, 1, false));
    const auto plane = [](double x0, double x1) {
        return UtilityTest::SurfaceBody(UtilityTest::Bilinear(Krx3DPoint(x0, 0, 0), Krx3DPoint(x1, 0, 0),
                                                              Krx3DPoint(x0, 1, 0), Krx3DPoint(x1, 1, 0)));
    };
    struct Case {
        const char* name;
        HevKrRefPtr<HevKrTopBody> first, second;
        std::vector<HevKrRefPtr<HevKrTopBody>> sections;
        double tolerance;
        int breakMode;
        int status;
        bool result;
    } cases[] = {
        {"a plain loft", lifted(0), lifted(2), {}, 1.0, 0, 0, true},
        {"breaks that do not match", broken(0), lifted(2), {}, 1.0, 3, 1, false},
        {"an impossible tolerance", UtilityTest::WireBody({twoSpans}), lifted(3), {}, 1e-12, 0, 3, true},
        {"section surfaces in two pieces", UtilityTest::PolylineBody({{0, 0, 0}, {4, 0, 0}}),
         UtilityTest::PolylineBody({{0, 1, 0}, {4, 1, 0}}), {plane(0, 1), plane(3, 4)}, 1.0, 0, 5, false},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<HevKrSrfFromCurvesTopOperator> op;
        CreateSrfFromCurvesTopOperator(op, nullptr, true);
        op->SetInputs(c.first.Get(), c.second.Get(), nullptr, nullptr, c.sections, {}, nullptr, nullptr);
        op->SetParameters(c.tolerance, 0.01, 0.00872664626, true, 10.0, false, 4.0, 60);
        op->SetModes(0, 6, c.breakMode, 0, false, false);
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result);
        EXPECT_EQ(static_cast<bool>(result), c.result) << c.name;
        EXPECT_EQ(op->GetStatus(), c.status) << c.name;
        if (c.result) {
            EXPECT_GE(op->GetSpanCount(), 1) << c.name;
        }
    }
}

TEST_F(SrfFromCurvesNetwork, BadInputGivesNoSurface) {
    const std::vector<Krx3DPoint> curve = {{0, 0, 0}, {1, 2, 0.5}, {3, 2, -0.5}, {4, 0, 0}};
    std::vector<Krx3DPoint> moved;
    for (const Krx3DPoint& p : curve) moved.push_back(p + Krx3DVector(0, 0, 2));
    const HevKrRefPtr<HevKrTopBody> a = UtilityTest::WireBody({UtilityTest::Bezier(curve)});
    const HevKrRefPtr<HevKrTopBody> b = UtilityTest::WireBody({UtilityTest::Bezier(moved)});
    struct Case {
        const char* name;
        HevKrRefPtr<HevKrTopBody> first, second;
    } cases[] = {
        {"one guide", a, nullptr},
        {"the other guide only", nullptr, b},
        {"coincident guides", a, UtilityTest::WireBody({UtilityTest::Bezier(curve)})},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<HevKrSrfFromCurvesTopOperator> op;
        CreateSrfFromCurvesTopOperator(op, nullptr, true);
        op->SetInputs(c.first.Get(), c.second.Get(), nullptr, nullptr, {}, {}, nullptr, nullptr);
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result);
        EXPECT_FALSE(result) << c.name;
    }
    // The operator's own lists handed back: kept as they are, the run as
    // before.
    HevKrRefPtr<HevKrSrfFromCurvesTopOperator> op;
    CreateSrfFromCurvesTopOperator(op, nullptr, true);
    const HevKrRefPtr<HevKrTopBody> section =
        UtilityTest::WireBody({UtilityTest::Bezier({{0, 0.1, 1}, {1, 2.1, 1.5}, {3, 2.1, 0.5}, {4, 0.1, 1}})});
    op->SetInputs(a.Get(), b.Get(), nullptr, nullptr, {section}, {}, nullptr, nullptr);
    op->SetInputs(a.Get(), b.Get(), nullptr, nullptr, op->GetSectionInputs(), op->GetCrossCurves(), nullptr,
                  nullptr);
    ASSERT_EQ(op->GetSectionInputs().size(), 1u);
    EXPECT_EQ(op->GetSectionInputs()[0].Get(), section.Get());
    EXPECT_TRUE(op->GetCrossCurves().empty());
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    EXPECT_TRUE(result);
    // The plain operator builds nothing, whatever it holds.
    HevKrRefPtr<HevKrSrfFromCurvesTopOperator> base;
    CreateSrfFromCurvesTopOperator(base, nullptr, false);
    base->SetInputs(a.Get(), b.Get(), nullptr, nullptr, {}, {}, nullptr, nullptr);
    HevKrRefPtr<HevKrTopObject> none = a;
    base->Run(none);
    EXPECT_FALSE(none);
}

}  // namespace
