// The offset-curve operator shell and its revision: what the setters hand
// the implementation, the run that never gives an offset, and the point
// measure against closed forms of lines, arcs and a polyline.
#include "operators/base/HevKrTopOffsetCrvOperator.h"

#include "FreshFactoryTest.h"
#include "OperatorTestSupport.h"
#include "UtilityTestSupport.h"
#include "kernel/continuity/tests/CouplingTestCurves.h"
#include "operators/profile/HevKrTopOffsetCrvOperatorImpl.h"

#include <gtest/gtest.h>

#include <cmath>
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

// Without input and with one, the run gives no offset: false, status 1, the
// fit values of the revision (-1; the base's run leaves 0) and no result.
TEST_F(OffsetCrvOperator, RunNeverGivesAnOffset) {
    HevKrRefPtr<HevKrTopOffsetCrvOperator> revision = Make();
    auto base = HevKrMakeRef<HevKrTopOffsetCrvOperator>(config.Get());
    struct Case {
        const char* name;
        HevKrTopOffsetCrvOperator* op;
        double value;
    } cases[] = {{"revision", revision.Get(), -1.0}, {"base", base.Get(), 0.0}};
    for (const Case& c : cases) {
        for (bool withInput : {false, true}) {
            const std::string where = std::string(c.name) + (withInput ? " with input" : " without input");
            if (withInput) {
                c.op->SetInput(Line(), Plate(), nullptr);
                c.op->SetOffsetDistances(2.0, 2.0, 0);
                ASSERT_NE(c.op->GetImplementation(), nullptr) << where;
            }
            EXPECT_FALSE(c.op->Execute()) << where;
            EXPECT_EQ(c.op->GetStatus(), 1) << where;
            double fitError = 5.0;
            double deviation = 5.0;
            c.op->GetDeviations(fitError, deviation);
            EXPECT_EQ(fitError, c.value) << where;
            EXPECT_EQ(deviation, c.value) << where;
            HevKrRefPtr<HevKrTopObject> result(Line().Get());
            c.op->GetResult(result);
            EXPECT_FALSE(result) << where;
            HevKrRefPtr<HevKrTopBody> first = Line();
            HevKrRefPtr<HevKrTopBody> second = Line();
            c.op->GetResultBodies(first, second);
            EXPECT_FALSE(first) << where;
            EXPECT_FALSE(second) << where;
        }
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
