// The offset-curve operator shell and its revision: what the setters hand
// the implementation, the offset on a plane and on a cylinder against closed
// forms, and the point measure against closed forms of lines, arcs and a
// polyline.
#include "operators/base/HevKrTopOffsetCrvOperator.h"

#include "FreshFactoryTest.h"
#include "OperatorTestSupport.h"
#include "UtilityTestSupport.h"
#include "kernel/continuity/tests/CouplingTestCurves.h"
#include "operators/profile/HevKrTopOffsetCrvOperatorImpl.h"
#include "testing/KrxCurveBruteForce.h"
#include "testing/KrxGoldenSection.h"
#include "topology/HevKrTopEdge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace offset_crv_test {

class OffsetCrvOperator : public UtilityTest::FreshFactoryTest {
protected:
    HevKrRefPtr<HevKrTopOffsetCrvOperator> Make() {
        HevKrRefPtr<HevKrTopOffsetCrvOperator> op;
        CreateTopOffsetCrvOperator(op, config.Get());
        return op;
    }
    static HevKrRefPtr<HevKrTopBody> Line() {
        return OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    }
    static HevKrRefPtr<HevKrTopBody> Plate() {
        return UtilityTest::BrepBody(*std::unique_ptr<ON_Brep>(OperatorTest::PlanarFace(
            ON_3dPoint(-1, -5, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 12.0, 10.0)));
    }

    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
};

TEST_F(OffsetCrvOperator, MakeFunctionGivesTheRevision311) {
    HevKrRefPtr<HevKrTopOffsetCrvOperator> op;
    op = HevKrMakeRef<HevKrTopOffsetCrvOperator>(config.Get());
    HevKrTopOffsetCrvOperator* replaced = op.Get();
    replaced->AddRef();
    CreateTopOffsetCrvOperator(op, config.Get());
    ASSERT_TRUE(op);
    EXPECT_NE(op.Get(), replaced);
    EXPECT_EQ(replaced->Release(), 0);  // the holder let go of the old one
    EXPECT_EQ(op->GetRefCount(), 1);
    EXPECT_STREQ(op->GetTypeDescriptor()->name, "HevKrTopOffsetCrvOperator311");
    EXPECT_TRUE(HevKrIsA<HevKrTopOffsetCrvOperator311>(op.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrTopOffsetCrvOperator>(op.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrTopOperator>(op.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrOperator>(op.Get()));
    auto base = HevKrMakeRef<HevKrTopOffsetCrvOperator>(config.Get());
    EXPECT_STREQ(base->GetTypeDescriptor()->name, "HevKrTopOffsetCrvOperator");
    EXPECT_FALSE(HevKrIsA<HevKrTopOffsetCrvOperator311>(base.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrTopOperator>(base.Get()));

    // The defaults that the run would read.
    EXPECT_EQ(op->GetMeasuringMode(), 0);
    EXPECT_EQ(op->GetOrder(), 6);
    EXPECT_EQ(op->GetTolerance(), 0.01);
    EXPECT_EQ(op->GetSegmentTolerance(), 1.0);
    EXPECT_EQ(op->GetDistanceLimit(), 0.5);
    EXPECT_EQ(op->GetAngleLimit(), 0.00872664626);
    EXPECT_FALSE(op->GetOptionA());
    EXPECT_FALSE(op->GetOptionB());
    EXPECT_FALSE(op->GetImplementation());
}

TEST_F(OffsetCrvOperator, DistancesThatDifferByLessThanAThousandthGiveAConstantLaw) {
    HevKrRefPtr<HevKrTopOffsetCrvOperator> op = Make();
    op->SetInput(Line(), Plate(), nullptr);
    HevKrTopOffsetCrvOperatorImpl* impl = op->GetImplementation();
    ASSERT_NE(impl, nullptr);
    struct Case {
        double start, end;
        int mode, expected;
    } cases[] = {{5.0, 5.0005, 2, 0}, {5.0, 5.01, 2, 2}, {-3.0, -3.0, 1, 0}, {1.0, 2.0, 1, 1}};
    for (const Case& c : cases) {
        op->SetOffsetDistances(c.start, c.end, c.mode);
        EXPECT_EQ(impl->GetLawKind(), c.expected) << c.end;
        EXPECT_EQ(impl->GetLawParameters(), (std::vector<double>{0.0, 1.0}));
        EXPECT_EQ(impl->GetLawValues(), (std::vector<double>{c.start, c.end}));
    }
    op->SetOffsetLaw({0.0, 0.4, 1.0}, {2.0, 3.0, 2.5}, 1);
    EXPECT_EQ(impl->GetLawKind(), 1);
    EXPECT_EQ(impl->GetLawParameters(), (std::vector<double>{0.0, 0.4, 1.0}));
    EXPECT_EQ(impl->GetLawValues(), (std::vector<double>{2.0, 3.0, 2.5}));
    // The implementation's options, and what the shell keeps itself.
    op->SetOptions(1, 7, true, false);
    EXPECT_EQ(impl->GetFirstInt(), 1);
    EXPECT_EQ(impl->GetSecondInt(), 7);
    EXPECT_EQ(op->GetMeasuringMode(), 1);
    EXPECT_TRUE(op->GetOptionA());
    EXPECT_FALSE(op->GetOptionC());
    op->SetParameters(true, 5, 0.02, 3.5);
    EXPECT_TRUE(op->GetOptionB());
    EXPECT_EQ(op->GetOrder(), 5);
    EXPECT_EQ(op->GetTolerance(), 0.02);
    EXPECT_EQ(op->GetSegmentTolerance(), 3.5);
}

TEST_F(OffsetCrvOperator, LawBeforeTheInputIsNotStored) {
    HevKrRefPtr<HevKrTopOffsetCrvOperator> op = Make();
    op->SetOffsetLaw({0.0, 1.0}, {4.0, 6.0}, 1);
    op->SetOffsetDistances(4.0, 6.0, 1);
    op->SetOptions(0, 3, false, true);
    EXPECT_EQ(op->GetImplementation(), nullptr);
    op->SetInput(Line(), nullptr, nullptr);
    HevKrTopOffsetCrvOperatorImpl* impl = op->GetImplementation();
    ASSERT_NE(impl, nullptr);
    EXPECT_TRUE(impl->GetLawParameters().empty());
    EXPECT_TRUE(impl->GetLawValues().empty());
    EXPECT_EQ(impl->GetSecondInt(), 0);
    EXPECT_TRUE(op->GetOptionC());  // the shell's own option was kept

    // A new input makes a new implementation, which knows nothing of the law.
    op->SetOffsetDistances(1.0, 2.0, 1);
    op->SetInput(Line(), Plate(), nullptr);
    ASSERT_NE(op->GetImplementation(), nullptr);
    EXPECT_TRUE(op->GetImplementation()->GetLawValues().empty());
    // Without a curve body there is no implementation at all.
    op->SetInput(nullptr, Plate(), nullptr);
    EXPECT_EQ(op->GetImplementation(), nullptr);
    EXPECT_FALSE(op->GetInput());
    EXPECT_TRUE(op->GetSupport());
}

// Without input the run gives no offset: false, status 1, the fit values
// of the revision (-1; the base's run leaves 0) and no result.
TEST_F(OffsetCrvOperator, RunWithoutInputGivesNoOffset) {
    HevKrRefPtr<HevKrTopOffsetCrvOperator> revision = Make();
    auto base = HevKrMakeRef<HevKrTopOffsetCrvOperator>(config.Get());
    struct Case {
        const char* name;
        HevKrTopOffsetCrvOperator* op;
        double value;
    } cases[] = {{"revision", revision.Get(), -1.0}, {"base", base.Get(), 0.0}};
    for (const Case& c : cases) {
        EXPECT_FALSE(c.op->Execute()) << c.name;
        EXPECT_EQ(c.op->GetStatus(), 1) << c.name;
        double fitError = 5.0;
        double deviation = 5.0;
        c.op->GetDeviations(fitError, deviation);
        EXPECT_EQ(fitError, c.value) << c.name;
        EXPECT_EQ(deviation, c.value) << c.name;
        HevKrRefPtr<HevKrTopObject> result(Line().Get());
        c.op->GetResult(result);
        EXPECT_FALSE(result) << c.name;
    }
}

// ---- the offset against closed forms

constexpr double kOffsetPi = 3.14159265358979323846;

// The kernel curves of a result body's edges.
std::vector<HevKrRefPtr<KrxCurve>> ResultCurves(const HevKrRefPtr<HevKrTopObject>& result) {
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    HevKrRefPtr<HevKrTopBody> body(result);
    if (!body) {
        return curves;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        HevKrRefPtr<KrxCurve> curve;
        if (edge) {
            edge->GetKernelCurve(curve, true);
        }
        if (curve) {
            curves.push_back(curve);
        }
    }
    return curves;
}

// The largest distance between the result and the expected curve, both
// ways: the result's points against the closed form of the expected curve,
// the expected curve's points against the result (brute-force feet).
double OffsetError(const std::vector<HevKrRefPtr<KrxCurve>>& result, const std::function<double(const Krx3DPoint&)>& toExpected,
                   const std::function<Krx3DPoint(double)>& expected) {
    double worst = 0.0;
    for (const HevKrRefPtr<KrxCurve>& curve : result) {
        const double a = curve->GetStartParameter();
        const double b = curve->GetEndParameter();
        worst = std::max(worst, -KrxGoldenSection::ScannedMinimum(
                                    [&](double t) {
                                        double p[3];
                                        curve->Evaluate(t, p);
                                        return -toExpected(Krx3DPoint(p[0], p[1], p[2]));
                                    },
                                    a, b, 400, 50));
    }
    worst = std::max(worst, -KrxGoldenSection::ScannedMinimum(
                                [&](double s) {
                                    double nearest = 1e300;
                                    for (const HevKrRefPtr<KrxCurve>& curve : result) {
                                        nearest = std::min(nearest, KrxCurveBruteForce::BruteDistance(
                                                                        *curve, expected(s), curve->GetStartParameter(),
                                                                        curve->GetEndParameter(), 300));
                                    }
                                    return -nearest;
                                },
                                0.0, 1.0, 200, 40));
    return worst;
}

// A quarter of the cylinder of the radius about the z axis (angles 0 to
// pi / 2), heights 0 to 10: rational quadratic across, linear along z.
HevKrRefPtr<KrxNurbsDiPar> QuarterCylinder(double r) {
    const double w = std::sqrt(0.5);
    const double xy[3][2] = {{r, 0.0}, {r, r}, {0.0, r}};
    const double weights[3] = {1.0, w, 1.0};
    std::vector<double> values;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double z = 10.0 * j;
            values.insert(values.end(), {weights[i] * xy[i][0], weights[i] * xy[i][1], weights[i] * z, weights[i]});
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 4,
                                       true);
}

// On a plane the offset of a line by a constant distance and by a linear law
// is the line at those distances (closed form); on a cylinder the offset of
// a circle along the cylinder is the circle at the height moved by the
// distance, and of a generator the generator at the angle moved by distance
// over radius (the distance is measured along the support). Either side of
// the curve is accepted where the support's orientation decides it, but the
// law's distances are kept at every point.
TEST_F(OffsetCrvOperator, OffsetOnPlaneAndCylinderMatchesTheClosedForms) {
    const double r = 20.0;
    const HevKrRefPtr<HevKrTopBody> cylinder = UtilityTest::SurfaceBody(QuarterCylinder(r));
    ASSERT_TRUE(cylinder);
    const double a0 = kOffsetPi / 8.0;
    struct Case {
        const char* name;
        HevKrRefPtr<HevKrTopBody> curve;
        HevKrRefPtr<HevKrTopBody> support;
        double d0, d1;
        int law;
        // The expected offset on either side (sign +1 or -1), its distance
        // function and its points at fractions s along the input.
        std::function<double(const Krx3DPoint&, double sign)> toExpected;
        std::function<Krx3DPoint(double s, double sign)> expected;
    } cases[] = {
        {"line on a plane, constant", Line(), Plate(), 2.0, 2.0, 0,
         [](const Krx3DPoint& p, double sign) {
             const double x = std::min(10.0, std::max(0.0, p[0]));
             return std::hypot(p[0] - x, p[1] - sign * 2.0, p[2]);
         },
         [](double s, double sign) { return Krx3DPoint(10.0 * s, sign * 2.0, 0.0); }},
        {"line on a plane, linear 1 to 3", Line(), Plate(), 1.0, 3.0, 1,
         [](const Krx3DPoint& p, double sign) {
             // The segment from (0, 1) to (10, 3) (times the sign in y).
             const Krx3DVector d(10.0, sign * 2.0, 0.0);
             const Krx3DVector q(p[0], p[1] - sign * 1.0, p[2]);
             const double t = std::min(1.0, std::max(0.0, q.Dot(d) / d.Dot(d)));
             return (q - d * t).Length();
         },
         [](double s, double sign) { return Krx3DPoint(10.0 * s, sign * (1.0 + 2.0 * s), 0.0); }},
        {"circle on a cylinder, along the generators",
         UtilityTest::WireBody({HevKrRefPtr<KrxCurve>(CouplingCurves::Arc(Krx3DPoint(0, 0, 4), r, Krx3DVector(1, 0, 0),
                                                                           Krx3DVector(0, 1, 0), kOffsetPi / 2.0))}),
         cylinder, 3.0, 3.0, 0,
         [r](const Krx3DPoint& p, double sign) {
             const double phi = std::min(kOffsetPi / 2.0, std::max(0.0, std::atan2(p[1], p[0])));
             return Krx3DPoint(r * std::cos(phi), r * std::sin(phi), 4.0 + sign * 3.0).DistanceTo(p);
         },
         [r](double s, double sign) {
             const double phi = s * kOffsetPi / 2.0;
             return Krx3DPoint(r * std::cos(phi), r * std::sin(phi), 4.0 + sign * 3.0);
         }},
        {"generator on a cylinder, around it",
         OperatorTest::LineBody(ON_3dPoint(r * std::cos(a0), r * std::sin(a0), 1.0),
                                ON_3dPoint(r * std::cos(a0), r * std::sin(a0), 9.0)),
         cylinder, 5.0, 5.0, 0,
         [r, a0](const Krx3DPoint& p, double sign) {
             const double phi = a0 + sign * 5.0 / r;
             const double z = std::min(9.0, std::max(1.0, p[2]));
             return Krx3DPoint(r * std::cos(phi), r * std::sin(phi), z).DistanceTo(p);
         },
         [r, a0](double s, double sign) {
             const double phi = a0 + sign * 5.0 / r;
             return Krx3DPoint(r * std::cos(phi), r * std::sin(phi), 1.0 + 8.0 * s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<HevKrTopOffsetCrvOperator> op = Make();
        op->SetInput(c.curve, c.support, nullptr);
        op->SetOffsetLaw({0.0, 1.0}, {c.d0, c.d1}, c.law);
        op->SetOptions(0, 0, false, false);
        ASSERT_TRUE(op->Execute());
        EXPECT_EQ(op->GetStatus(), 0);
        HevKrRefPtr<HevKrTopObject> result;
        op->GetResult(result);
        const std::vector<HevKrRefPtr<KrxCurve>> curves = ResultCurves(result);
        ASSERT_FALSE(curves.empty());
        // The side: where the result's start lies.
        double p[3];
        curves.front()->Evaluate(curves.front()->GetStartParameter(), p);
        const Krx3DPoint start(p[0], p[1], p[2]);
        const double sign = c.toExpected(start, 1.0) <= c.toExpected(start, -1.0) ? 1.0 : -1.0;
        const double error = OffsetError(
            curves, [&](const Krx3DPoint& q) { return c.toExpected(q, sign); },
            [&](double s) { return c.expected(s, sign); });
        // Within the fit tolerance the law gives (a hundredth of the smaller
        // distance).
        EXPECT_LT(error, std::min(c.d0, c.d1) / 100.0);
        // The reported fit error and deviation from the support are measured:
        // the fit error is no larger than the result's distance from the
        // closed form plus the walk's, the support deviation tiny.
        double fitError = -1.0;
        double deviation = -1.0;
        op->GetDeviations(fitError, deviation);
        EXPECT_GE(fitError, 0.0);
        EXPECT_LT(fitError, std::min(c.d0, c.d1) / 100.0);
        EXPECT_GE(deviation, 0.0);
        EXPECT_LT(deviation, std::min(c.d0, c.d1) / 100.0);
    }
}

// A law the offset cannot use (a distance that is not finite) and an offset
// that would walk off the support give no result and no crash.
TEST_F(OffsetCrvOperator, OffsetThatCannotBeMadeGivesNoResult) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double d0, d1;
    } cases[] = {{"NaN distance", nan, 1.0}, {"off the plate", 20.0, 20.0}, {"infinite", 1e308 * 10, 1.0}};
    for (const Case& c : cases) {
        HevKrRefPtr<HevKrTopOffsetCrvOperator> op = Make();
        op->SetInput(Line(), Plate(), nullptr);
        op->SetOffsetLaw({0.0, 1.0}, {c.d0, c.d1}, 1);
        EXPECT_FALSE(op->Execute()) << c.name;
        EXPECT_EQ(op->GetStatus(), 1) << c.name;
        HevKrRefPtr<HevKrTopObject> result;
        op->GetResult(result);
        EXPECT_FALSE(result) << c.name;
    }
}

struct MeasureCase {
    const char* name;
    Krx3DPoint point;
    // Closed forms: the point after the measure, the distance, the foot.
    Krx3DPoint moved;
    double distance;
    Krx3DPoint foot;
};

void CheckMeasures(HevKrTopOffsetCrvOperator& op, const HevKrRefPtr<HevKrTopBody>& curve,
                   const std::vector<MeasureCase>& cases) {
    for (const MeasureCase& c : cases) {
        Krx3DPoint point = c.point;
        Krx3DPoint foot(1e9, 1e9, 1e9);
        const double d = op.MeasureOffset(curve, nullptr, point, foot);
        EXPECT_NEAR(d, c.distance, 1e-6) << c.name;
        EXPECT_LT(point.DistanceTo(c.moved), 1e-6) << c.name;
        EXPECT_LT(foot.DistanceTo(c.foot), 1e-6) << c.name;
    }
}

TEST_F(OffsetCrvOperator, PointBeyondAnEndIsMeasuredInThatEndsNormalPlane) {
    HevKrRefPtr<HevKrTopOffsetCrvOperator> op = Make();
    // A line along x from 0 to 10: its normal planes at the ends are x = 0
    // and x = 10.
    CheckMeasures(
        *op, Line(),
        {{"line, beyond the end", Krx3DPoint(12, 3, 1), Krx3DPoint(10, 3, 1), std::sqrt(10.0), Krx3DPoint(10, 0, 0)},
         {"line, before the start", Krx3DPoint(-2, 4, 0), Krx3DPoint(0, 4, 0), 4.0, Krx3DPoint(0, 0, 0)},
         {"line, inside", Krx3DPoint(5, 3, 4), Krx3DPoint(5, 3, 4), 5.0, Krx3DPoint(5, 0, 0)}});

    // A quarter arc of radius 5 about the origin from (5, 0, 0) to (0, 5, 0):
    // normal planes y = 0 at the start and x = 0 at the end.
    HevKrRefPtr<KrxNurbsMonoForm> arc =
        CouplingCurves::Arc(Krx3DPoint(0, 0, 0), 5.0, Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), M_PI / 2);
    HevKrRefPtr<HevKrTopBody> arcBody =
        GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(arc), false);
    ASSERT_TRUE(arcBody);
    CheckMeasures(
        *op, arcBody,
        {{"arc, beyond the end", Krx3DPoint(-3, 7, 2), Krx3DPoint(0, 7, 2), std::sqrt(8.0), Krx3DPoint(0, 5, 0)},
         {"arc, before the start", Krx3DPoint(7, -3, 1), Krx3DPoint(7, 0, 1), std::sqrt(5.0), Krx3DPoint(5, 0, 0)},
         {"arc, inside", Krx3DPoint(6, 6, 0), Krx3DPoint(6, 6, 0), 6.0 * std::sqrt(2.0) - 5.0,
          Krx3DPoint(2.5 * std::sqrt(2.0), 2.5 * std::sqrt(2.0), 0)}});

    // A polyline whose last leg turns: the end plane is that of the last
    // leg (y = 10), not of the first.
    HevKrRefPtr<HevKrTopBody> polyline =
        UtilityTest::PolylineBody({Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0), Krx3DPoint(10, 10, 0)});
    ASSERT_TRUE(polyline);
    CheckMeasures(
        *op, polyline,
        {{"polyline, beyond the end", Krx3DPoint(11, 13, 2), Krx3DPoint(11, 10, 2), std::sqrt(5.0),
          Krx3DPoint(10, 10, 0)},
         {"polyline, before the start", Krx3DPoint(-1, 2, 0), Krx3DPoint(0, 2, 0), 2.0, Krx3DPoint(0, 0, 0)}});

    // The base measures the same way.
    auto base = HevKrMakeRef<HevKrTopOffsetCrvOperator>(config.Get());
    CheckMeasures(
        *base, Line(),
        {{"base, beyond the end", Krx3DPoint(12, 3, 1), Krx3DPoint(10, 3, 1), std::sqrt(10.0), Krx3DPoint(10, 0, 0)}});
}

TEST_F(OffsetCrvOperator, MeasureWithoutACurveGivesZeroAndLeavesThePoint) {
    HevKrRefPtr<HevKrTopOffsetCrvOperator> op = Make();
    op->SetOptions(1, 0, false, false);  // measuring along a support: not provided
    const Krx3DPoint original(12, 3, 1);
    Krx3DPoint point = original;
    Krx3DPoint foot(7, 7, 7);
    auto* revision = static_cast<HevKrTopOffsetCrvOperator311*>(op.Get());
    EXPECT_EQ(revision->MeasureDistance(nullptr, Plate(), point, foot), 0.0);
    EXPECT_EQ(point.DistanceTo(original), 0.0);
    EXPECT_EQ(foot.DistanceTo(Krx3DPoint(7, 7, 7)), 0.0);
    // A body with nothing in it measures nothing either.
    auto empty = HevKrMakeRef<HevKrTopBody>();
    EXPECT_EQ(op->MeasureOffset(empty, nullptr, point, foot), 0.0);
    EXPECT_EQ(point.DistanceTo(original), 0.0);
    // A curve shrunk to a point finds no foot: nothing measured, the point
    // kept.
    const HevKrRefPtr<HevKrTopBody> dot = OperatorTest::LineBody(ON_3dPoint(3, 3, 3), ON_3dPoint(3, 3, 3));
    EXPECT_EQ(op->MeasureOffset(dot, nullptr, point, foot), 0.0);
    EXPECT_EQ(point.DistanceTo(original), 0.0);
    // With the measuring mode 1 and a support the base measure answers.
    EXPECT_NEAR(revision->MeasureDistance(Line(), Plate(), point, foot), std::sqrt(10.0), 1e-6);
    EXPECT_LT(point.DistanceTo(Krx3DPoint(10, 3, 1)), 1e-6);
}

}  // namespace offset_crv_test
