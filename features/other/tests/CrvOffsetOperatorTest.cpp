// The curve-offset feature: a line of length 100 offset by the linear law
// from 5 at its start to 10 at its end lies at 5 + 5 s from the line at the
// fraction s of its length (the line's foot gives s and the distance, both
// measured apart from the operator); on a cylinder along the surface the
// offset lies on the cylinder, along its normal at the radius plus the
// length; refusals leave no result, also after an earlier good build.
#include "features/other/RynCrvOffsetOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"

#include "features/other/tests/OperatorTestFixture.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "topology/HevKrJournal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace crv_offset_test {

using namespace construction_curves;

class CrvOffsetTest : public operator_test_support::OperatorTest<RynCrvOffsetOperator> {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
        line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0));
        SetInput(u"InputCurve", line);
        List().SetDouble(W(u"OffsetValue1"), 5.0);
        List().SetDouble(W(u"OffsetValue2"), 10.0);
    }

    void SetDirection(double x, double y, double z) {
        HevKrParValueAccess(op->GetParameterList(), W(u"InputDirection")).SetAxis(Krx3DPoint(0, 0, 0),
                                                                                  Krx3DVector(x, y, z));
    }
    CRhinoObject* AddSurface(const ON_NurbsSurface& surface) {
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }
    HevKrParList& List() { return *op->GetParameterList(); }

    // Every sample of the result lies at 5 + 5 s from the line, s = x / 100,
    // on the side the expected direction gives; the samples cover the line.
    void ExpectLinearLaw(const Krx3DVector& side, double tolerance) {
        const std::vector<Krx3DPoint> samples = Samples(op->GetResult(), 40);
        ASSERT_GT(samples.size(), 10u);
        double first = 1.0, last = 0.0;
        for (const Krx3DPoint& p : samples) {
            const double s = p[0] / 100.0;
            first = std::min(first, s);
            last = std::max(last, s);
            const Krx3DVector away = p - Krx3DPoint(p[0], 0, 0);
            EXPECT_NEAR(away.Length(), 5.0 + 5.0 * s, tolerance) << s;
            EXPECT_GT(away.Dot(side), 0.0) << s;
        }
        EXPECT_LT(first, 1e-3);
        EXPECT_GT(last, 1.0 - 1e-3);
    }

    CRhinoObject* line = nullptr;
};

TEST_F(CrvOffsetTest, WithoutSupportTheLinearLawOffsetsAlongTheDirection) {
    SetDirection(0, 1, 0);
    ASSERT_TRUE(op->HasRequiredInputs());
    ASSERT_EQ(op->Execute(0), 0);
    ExpectLinearLaw(Krx3DVector(0, 1, 0), 0.01);
    for (const Krx3DPoint& p : Samples(op->GetResult(), 20)) EXPECT_NEAR(p[2], 0.0, 0.01);
    // "ToggleSide" turns the offset to the other side with the same lengths.
    List().SetBool(W(u"ToggleSide"), true);
    ASSERT_EQ(op->Execute(0), 0);
    ExpectLinearLaw(Krx3DVector(0, -1, 0), 0.01);
    EXPECT_EQ(List().GetDouble(W(u"OffsetValue1")), 5.0);
    EXPECT_EQ(List().GetDouble(W(u"OffsetValue2")), 10.0);
}

TEST_F(CrvOffsetTest, OnAPlaneSupportTheOffsetStaysInThePlane) {
    SetInput(u"Support", AddSurface(PlanePatch(-10, 110, -50, 50)));
    ASSERT_EQ(op->Execute(0), 0);
    const std::vector<Krx3DPoint> samples = Samples(op->GetResult(), 40);
    ASSERT_FALSE(samples.empty());
    const Krx3DVector side = samples.front()[1] > 0 ? Krx3DVector(0, 1, 0) : Krx3DVector(0, -1, 0);
    ExpectLinearLaw(side, 0.01);
    for (const Krx3DPoint& p : samples) EXPECT_NEAR(p[2], 0.0, 1e-3);
    // The figures are the measured ones: an exact offset of a line in the
    // plane lies on the law and on the plane.
    EXPECT_LT(List().GetDouble(W(u"Deviation")), 1e-6);
    EXPECT_LT(List().GetDouble(W(u"SurfaceDeviation")), 1e-9);
}

TEST_F(CrvOffsetTest, OnACylinderTheOffsetLiesOnItOrAlongItsNormal) {
    // The line along the top of the cylinder of radius 20 about the x axis.
    SetInput(u"Support", AddSurface(HalfCylinder(20.0, 100.0)));
    SetInput(u"InputCurve", AddLine(ON_3dPoint(10, 0, 20), ON_3dPoint(90, 0, 20)));
    List().SetDouble(W(u"OffsetValue1"), 5.0);
    List().SetDouble(W(u"OffsetValue2"), 5.0);
    for (bool alongNormal : {false, true}) {
        SCOPED_TRACE(alongNormal);
        List().SetBool(W(u"SurfaceNormal"), alongNormal);
        ASSERT_EQ(op->Execute(0), 0);
        const std::vector<Krx3DPoint> samples = Samples(op->GetResult(), 40);
        ASSERT_FALSE(samples.empty());
        for (const Krx3DPoint& p : samples) {
            const double radius = std::hypot(p[1], p[2]);
            if (alongNormal) {
                // Straight up from the top line by 5.
                EXPECT_NEAR(radius, 25.0, 0.01);
                EXPECT_NEAR(p[1], 0.0, 0.01);
            } else {
                EXPECT_NEAR(radius, 20.0, 0.01);
                // Moved off the top line sideways.
                EXPECT_GT(std::fabs(p[1]), 3.0);
            }
        }
    }
}

TEST_F(CrvOffsetTest, ARangeInsideTheCurveOffsetsOnlyThatPart) {
    SetDirection(0, 1, 0);
    List().SetDouble(W(u"StartParameter"), 0.2);
    List().SetDouble(W(u"EndParameter"), 0.6);
    ASSERT_EQ(op->Execute(0), 0);
    const std::vector<Krx3DPoint> samples = Samples(op->GetResult(), 40);
    ASSERT_FALSE(samples.empty());
    for (const Krx3DPoint& p : samples) {
        EXPECT_GT(p[0], 20.0 - 0.01);
        EXPECT_LT(p[0], 60.0 + 0.01);
        // 5 at x = 20 to 10 at x = 60.
        EXPECT_NEAR(p[1], 5.0 + 5.0 * (p[0] - 20.0) / 40.0, 0.01);
    }
}

TEST_F(CrvOffsetTest, PositionsNotInOrderReportToolSortingViolatedAndDropTheEarlierResult) {
    SetDirection(0, 1, 0);
    const double rows[][2] = {{0.5, 0.5}, {0.7, 0.3}, {0.5, 0.5005}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        // A good build first: the refused one must not answer with its result.
        List().SetDouble(W(u"StartParameter"), 0.0);
        List().SetDouble(W(u"EndParameter"), 1.0);
        ASSERT_EQ(op->Execute(0), 0);
        ASSERT_TRUE(op->GetResult());
        List().SetDouble(W(u"StartParameter"), row[0]);
        List().SetDouble(W(u"EndParameter"), row[1]);
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
        EXPECT_EQ(PostedKeys(), std::vector<std::string>{"ToolSortingViolated"});
    }
}

TEST_F(CrvOffsetTest, OneReferencePointSetsBothLengthsToItsMeasuredOffset) {
    SetDirection(0, 1, 0);
    SetInput(u"ReferencePoint1", AddPoint(50, 7, 0));
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_NEAR(List().GetDouble(W(u"OffsetValue1")), 7.0, 1e-6);
    EXPECT_NEAR(List().GetDouble(W(u"OffsetValue2")), 7.0, 1e-6);
    const std::vector<Krx3DPoint> samples = Samples(op->GetResult(), 20);
    ASSERT_FALSE(samples.empty());
    // At that distance from the line all along (the direction the point
    // gives is the dialog's business).
    for (const Krx3DPoint& p : samples) EXPECT_NEAR(std::hypot(p[1], p[2]), 7.0, 0.01);
}

TEST_F(CrvOffsetTest, PositionsWithinAThousandthOfTheEndsOffsetTheWholeCurve) {
    SetDirection(0, 1, 0);
    List().SetDouble(W(u"StartParameter"), 0.0005);
    List().SetDouble(W(u"EndParameter"), 0.9995);
    ASSERT_EQ(op->Execute(0), 0);
    const std::vector<Krx3DPoint> samples = Samples(op->GetResult(), 40);
    ASSERT_FALSE(samples.empty());
    double first = 1e9, last = -1e9;
    for (const Krx3DPoint& p : samples) {
        first = std::min(first, p[0]);
        last = std::max(last, p[0]);
    }
    EXPECT_LT(first, 0.1);
    EXPECT_GT(last, 99.9);
}

TEST_F(CrvOffsetTest, ThePlaneNormalOfACurveIsThatOfItsMiddleAndEnds) {
    SetInput(u"InputCurve", Doc()->AddCurveObject(Bezier({{0, 0, 0}, {50, 40, 0}, {100, 0, 0}})));
    Krx3DPoint point;
    Krx3DVector normal;
    op->ComputeCurvePlaneNormal(point, normal);
    EXPECT_NEAR(point[0], 50.0, 1e-6);
    EXPECT_NEAR(point[2], 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(normal[2]) / normal.Length(), 1.0, 1e-9);
}

TEST(CrvOffsetLaw, TheLawTypeMapsToTheFlangesLaw) {
    const struct {
        int lawType, flange;
        bool flag;
    } rows[] = {{0, 2, false}, {1, 2, false}, {2, 4, false}, {3, 3, true},
                {4, 3, false}, {5, 4, false}, {6, 2, false}, {-1, 2, false}};
    for (const auto& row : rows) {
        int flange = -1;
        bool flag = true;
        RynCrvOffsetOperator::MapLawType(row.lawType, flange, flag);
        EXPECT_EQ(flange, row.flange) << row.lawType;
        EXPECT_EQ(flag, row.flag) << row.lawType;
    }
}

TEST_F(CrvOffsetTest, LengthsOfZeroNaNOrHugeGiveNoWrongResultAndStayAsGiven) {
    SetDirection(0, 1, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double rows[] = {0.0, nan, 1e9};
    for (double value : rows) {
        SCOPED_TRACE(value);
        List().SetDouble(W(u"OffsetValue1"), value);
        List().SetDouble(W(u"OffsetValue2"), value);
        const int objects = static_cast<int>(Doc()->ObjectTable().size());
        const int answer = op->Execute(0);
        // Either no result, or an offset at the length asked.
        if (answer == 0) {
            ASSERT_TRUE(std::isfinite(value));
            for (const Krx3DPoint& p : Samples(op->GetResult(), 10)) {
                EXPECT_NEAR(std::fabs(p[1]), value, 1e-6 * std::max(1.0, value) + 0.01);
            }
        } else {
            EXPECT_EQ(answer, 3);
            EXPECT_FALSE(op->GetResult());
        }
        if (std::isnan(value)) {
            EXPECT_EQ(answer, 3);
        }
        const double stored = List().GetDouble(W(u"OffsetValue1"));
        EXPECT_TRUE(stored == value || (std::isnan(stored) && std::isnan(value)));
        EXPECT_EQ(static_cast<int>(Doc()->ObjectTable().size()), objects);
    }
    // A negative length offsets to the other side.
    List().SetDouble(W(u"OffsetValue1"), -5.0);
    List().SetDouble(W(u"OffsetValue2"), -10.0);
    ASSERT_EQ(op->Execute(0), 0);
    ExpectLinearLaw(Krx3DVector(0, -1, 0), 0.01);
}

TEST_F(CrvOffsetTest, MissingDeletedOrWrongInputsAnswerThree) {
    SetDirection(0, 1, 0);
    // A mesh is no curve, a point no support.
    SetInput(u"InputCurve", AddMesh());
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    SetInput(u"InputCurve", line);
    SetInput(u"Support", AddPoint(1, 2, 3));
    EXPECT_EQ(op->Execute(0), 3);
    Input(u"Support")->RemoveAllBRepAccesses();
    ASSERT_EQ(op->Execute(0), 0);
    // Degenerate curves: no length, or a control point that is no number.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (CRhinoObject* degenerate : {AddLine(ON_3dPoint(5, 5, 0), ON_3dPoint(5, 5, 0)),
                                     Doc()->AddCurveObject(Bezier({{0, 0, 0}, {nan, 0, 0}, {10, 0, 0}})),
                                     Doc()->AddCurveObject(Bezier({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}))}) {
        if (degenerate == nullptr) continue;  // the document refused the curve itself
        SetInput(u"InputCurve", degenerate);
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
    }
    SetInput(u"InputCurve", line);
    // The curve deleted.
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(line)));
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    // Nothing picked, and a zero direction without support.
    Input(u"InputCurve")->RemoveAllBRepAccesses();
    EXPECT_FALSE(op->HasRequiredInputs());
    EXPECT_EQ(op->Execute(0), 3);
    SetInput(u"InputCurve", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)));
    SetDirection(0, 0, 0);
    EXPECT_FALSE(op->HasRequiredInputs());
    EXPECT_TRUE(PostedKeys().empty());
}

TEST_F(CrvOffsetTest, EndFramesAndCurvePositionsFollowTheLine) {
    SetDirection(0, 0, 1);
    List().SetDouble(W(u"StartParameter"), 0.25);
    List().SetDouble(W(u"EndParameter"), 0.75);
    Krx3DPoint p1, p2;
    Krx3DVector d1, d2;
    ASSERT_TRUE(op->GetEndFrames(p1, d1, p2, d2));
    EXPECT_LT(Distance(p1, 25, 0, 0), 1e-6);
    EXPECT_LT(Distance(p2, 75, 0, 0), 1e-6);
    // Without a support the handles point along the direction.
    EXPECT_NEAR(std::fabs(d1[2]), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(d2[2]), 1.0, 1e-9);
    double position = -1.0;
    ASSERT_TRUE(op->GetCurvePosition(Krx3DPoint(40, 3, 0), position));
    EXPECT_NEAR(position, 0.4, 1e-6);
}

TEST(CrvOffsetTemplate, TheListHoldsTheParametersWithTheirClasses) {
    auto op = HevKrMakeRef<RynCrvOffsetOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    ASSERT_TRUE(list);
    EXPECT_EQ(op->GetFeatureType(), W(u"RynXCrvOffset"));
    operator_test_support::ExpectTemplateRows(*list, {
        {u"InputCurve", 25, 1},    {u"Support", 25, 1},       {u"ReferencePoint1", 25, 1},
        {u"ReferencePoint2", 25, 1}, {u"OffsetValue1", 3, 1},   {u"OffsetValue2", 3, 1},
        {u"StartParameter", 3, 1}, {u"EndParameter", 3, 1},   {u"OffsetPos1Tool", 12, 1},
        {u"OffsetPos2Tool", 12, 1}, {u"OtherSide", 0, 0},      {u"ToggleSide", 0, 1},
        {u"Approximate", 0, 1},    {u"Deviation", 3, 3},      {u"SurfaceDeviation", 3, 3},
        {u"ParallelMode", 1, 1},   {u"ParallelCornerType", 1, 1}, {u"UseTolerance", 0, 1},
        {u"ApproxOrder", 1, 1},    {u"ApproxTolerance", 3, 1}, {u"MinimumWidth", 3, 1},
        {u"Extrapolation", 0, 1},  {u"LawType", 1, 1},        {u"InputDirection", 10, 1},
        {u"SurfaceNormal", 0, 1},
    });
    EXPECT_EQ(list->GetInt(W(u"LawType")), 1);
    EXPECT_EQ(list->GetInt(W(u"ApproxOrder")), 6);
    EXPECT_FALSE(op->HasRequiredInputs());
}

}  // namespace crv_offset_test
