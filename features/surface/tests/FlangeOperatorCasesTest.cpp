// The flange build's cases: point and line targets, a curve as support, the
// edge-extension variants, what the build hands to the topology operator
// (overcrowning, parametrisation and order mode), the warnings and the
// update's silence, the build without its curve or journal, and bad input.
#include <cmath>
#include <string>
#include <vector>

#include "features/surface/tests/FlangeFeatureFixture.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParValueAccess.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

namespace {

using namespace flange_feature;

// Reads back the plane stored in the list under the name and returns its normal. The tests call it
// after Execute, so it shows the direction the build wrote into the list and not a value they set
// themselves.
Krx3DVector FrameNormal(const HevKrParList* list, const char16_t* name) {
    HevKrParValueAccess access(list, HevKrWString(name));
    Krx3DVector normal;
    access.GetPlane().GetNormal(normal);
    return normal;
}

// The largest distance of the result's surface samples from the plane
// through the origin with the normal.
double LargestPlaneDistance(const HevKrRefPtr<HevKrTopObject>& result, const Krx3DVector& normal) {
    auto* body = dynamic_cast<HevKrTopBody*>(result.Get());
    // The value -1 says that nothing was sampled: the result was null, was no body, or had no
    // surfaces. A real distance is at least 0, so the two cannot be mixed up.
    double largest = -1.0;
    if (body == nullptr) return largest;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    for (const auto& s : surfaces) {
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                // The grid has 11 by 11 points and includes both ends of each parameter range. The
                // borders must be in it, since a flat strip is farthest from a plane at its
                // border.
                const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / 10.0,
                                      s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / 10.0};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                // The dot product is a distance only for a normal of length 1; the callers pass
                // unit axes.
                largest = std::max(largest, std::fabs(normal.Dot(p - Krx3DPoint())));
            }
        }
    }
    return largest;
}

class FlangeCasesTest : public FlangeFeatureTest {
protected:
    // Both lengths get the same value so that the strip is equally high from end to end.
    // OnPlateEdge has already set the curve, the support, the journal and the topology operators,
    // so a test can call Execute at once or change further parameters first.
    HevKrRefPtr<RynFlangeOperator> Upright(double length = 20.0) {
        auto op = NewFlange();
        OnPlateEdge(*op);
        HevKrParList* list = op->GetParameterList();
        list->SetDouble(HevKrWString(u"Length1"), length);
        list->SetDouble(HevKrWString(u"Length2"), length);
        return op;
    }
};

TEST_F(FlangeCasesTest, APointTargetSetsBothLengthsToItsDistanceAndBothAnglesToZero) {
    auto op = Upright();
    HevKrParList* list = op->GetParameterList();
    // The angles start away from zero, so the zeros read after the build can only have been
    // written by the build.
    list->SetDouble(HevKrWString(u"Angle1"), 0.3);
    list->SetDouble(HevKrWString(u"Angle2"), -0.2);
    // Off the edge's middle by 15 across and 25 up.
    Input(*op, u"TargetSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(AddPoint(ON_3dPoint(50, -15, 25)))});
    op->Execute(1);
    // The target's offset from the edge's middle is (0, -15, 25), so the distance is the root of
    // 850, about 29.155, and the unit direction is about (0, -0.514, 0.857).
    const double distance = std::hypot(15.0, 25.0);
    EXPECT_NEAR(list->GetDouble(HevKrWString(u"Length1")), distance, 1e-6);
    EXPECT_NEAR(list->GetDouble(HevKrWString(u"Length2")), distance, 1e-6);
    EXPECT_EQ(list->GetDouble(HevKrWString(u"Angle1")), 0.0);
    EXPECT_EQ(list->GetDouble(HevKrWString(u"Angle2")), 0.0);
    const Krx3DVector normal = FrameNormal(list, u"Direction");
    EXPECT_NEAR(normal[0], 0.0, 1e-6);
    EXPECT_NEAR(normal[1], -15.0 / distance, 1e-6);
    EXPECT_NEAR(normal[2], 25.0 / distance, 1e-6);
}

TEST_F(FlangeCasesTest, ALineTargetSetsBothLengthsToItsLengthAndPointsFromItsNearEnd) {
    struct Case {
        ON_3dPoint a, b;
        double z;
    };
    // Either end may be the near one: the direction runs away from the edge.
    for (const Case& c : {Case{ON_3dPoint(10, -5, 0), ON_3dPoint(10, -5, 40), 1.0},
                          Case{ON_3dPoint(10, -5, 40), ON_3dPoint(10, -5, 0), 1.0}}) {
        auto op = Upright();
        HevKrParList* list = op->GetParameterList();
        Input(*op, u"TargetSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(AddLine(c.a, c.b))});
        op->Execute(1);
        EXPECT_NEAR(list->GetDouble(HevKrWString(u"Length1")), 40.0, 1e-6);
        EXPECT_NEAR(list->GetDouble(HevKrWString(u"Length2")), 40.0, 1e-6);
        const Krx3DVector normal = FrameNormal(list, u"Direction");
        // The second line is drawn from z = 40 down to z = 0, so its own direction is -1 in z. The
        // expected +1 in both cases shows that the build starts at the end near the edge whatever
        // way the line was drawn.
        EXPECT_NEAR(normal[2], c.z, 1e-9);
    }
}

TEST_F(FlangeCasesTest, ACurveSupportIsNoSupportAndGivesTheDirectionFromEndToEnd) {
    auto op = NewFlange();
    OnPlateEdge(*op, false);
    HevKrParList* list = op->GetParameterList();
    Input(*op, u"SupportSurface")
        ->SetFeatureInfos({HevKrFeatureInfo::FromObject(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 30, 40)))});
    op->Execute(1);
    const Krx3DVector normal = FrameNormal(list, u"Direction");
    // The line runs by (0, 30, 40), a length of 50, which gives the unit direction (0, 0.6, 0.8).
    EXPECT_NEAR(normal[0], 0.0, 1e-9);
    EXPECT_NEAR(normal[1], 0.6, 1e-9);
    EXPECT_NEAR(normal[2], 0.8, 1e-9);
    ASSERT_NE(op->GetTopFlangeOperator(), nullptr);
    EXPECT_FALSE(op->GetTopFlangeOperator()->support);
    // A point is no support either; the frame stays.
    Input(*op, u"SupportSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(AddPoint(ON_3dPoint(5, 5, 5)))});
    // The same operator is built again on purpose: the direction from the curve is still in its
    // list, and a fresh operator would have nothing to keep.
    op->Execute(1);
    EXPECT_FALSE(op->GetTopFlangeOperator()->support);
    const Krx3DVector kept = FrameNormal(list, u"Direction");
    EXPECT_NEAR(kept[1], 0.6, 1e-9);
    EXPECT_NEAR(kept[2], 0.8, 1e-9);
}

TEST_F(FlangeCasesTest, TheExtensionVariantsExtendThePlateByLength1) {
    for (int variant : {6, 7}) {
        SCOPED_TRACE(variant);
        auto op = Upright(15.0);
        HevKrParList* list = op->GetParameterList();
        // Length2 differs from Length1 so that an extension made with the wrong one would show up
        // as 40 instead of 15.
        list->SetDouble(HevKrWString(u"Length2"), 40.0);
        list->SetInt(HevKrWString(u"FlangeIntValue"), variant);
        const int code = op->Execute(1);
        ASSERT_NE(op->GetTopExtendOperator(), nullptr);
        EXPECT_DOUBLE_EQ(op->GetTopExtendOperator()->GetExtensionLength(), 15.0);
        ASSERT_EQ(code, 0) << Posted();
        // The extension continues the plate: it lies in z = 0, across the
        // edge, up to 15 from it.
        EXPECT_LE(LargestPlaneDistance(op->GetResult(), Krx3DVector(0, 0, 1)),
                  list->GetDouble(HevKrWString(u"ApproxTolerance")));
        // Measured along y from the edge at y = 0. The plate itself reaches y = 60, so a value of
        // 15 also shows that the result holds the added strip alone and not the plate with it.
        const double reach = LargestPlaneDistance(op->GetResult(), Krx3DVector(0, 1, 0));
        EXPECT_NEAR(reach, 15.0, list->GetDouble(HevKrWString(u"ApproxTolerance")));
    }
}

TEST_F(FlangeCasesTest, TheOvercrowningHandedOver) {
    struct Case {
        bool checked, equal;
        int type;
        double h1, h2, out1, out2;
    };
    // Type 1 hands over a hundredth of the entered value (2.0 becomes 0.02), type 0 the value as
    // it is. With the equal flag the first length serves both sides, so 5.0 and 9.0 give 0.05
    // twice. Unchecked, both lengths are handed over as zero whatever was entered, while the type
    // is still passed on.
    const std::vector<Case> cases = {
        {true, true, 1, 5.0, 9.0, 0.05, 0.05},  {false, true, 1, 5.0, 9.0, 0.0, 0.0}, {false, false, 0, 0.0, 0.0, 0.0, 0.0},
        {true, false, 0, 2.0, 3.0, 2.0, 3.0},   {true, false, 1, 2.0, 3.0, 0.02, 0.03}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.checked << c.equal << c.type << ' ' << c.h1 << ' ' << c.h2);
        auto op = Upright();
        HevKrParList* list = op->GetParameterList();
        list->SetBool(HevKrWString(u"OvercrowningChecked"), c.checked);
        list->SetBool(HevKrWString(u"OvercrowningLengthEqual"), c.equal);
        list->SetInt(HevKrWString(u"OvercrowningType"), c.type);
        list->SetDouble(HevKrWString(u"OvercrowningLength"), c.h1);
        list->SetDouble(HevKrWString(u"OvercrowningLength2"), c.h2);
        op->Execute(1);
        const HevKrTopFlangeOperator& top = *op->GetTopFlangeOperator();
        EXPECT_DOUBLE_EQ(top.overcrowningLength1, c.out1);
        EXPECT_DOUBLE_EQ(top.overcrowningLength2, c.out2);
        EXPECT_EQ(top.overcrowningType, c.type);
    }
}

TEST_F(FlangeCasesTest, ParametrisationAndOrderModeAboveOneArePassedAsOneWithTheirFlags) {
    struct Case {
        int parametrisation, orderMode;
        int passedParametrisation, parametrisationFlag, passedOrderMode, orderFlag;
    };
    // The values 1 and 2 both arrive as 1, so the flag beside them is what tells them apart: 2
    // gives 1 with flag 1, and 1 gives 1 with flag 0. The order mode follows the same rule, with 3
    // arriving as 1 and its flag set.
    for (const Case& c : {Case{2, 3, 1, 1, 1, 1}, Case{1, 1, 1, 0, 1, 0}, Case{0, 0, 0, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.parametrisation << ' ' << c.orderMode);
        auto op = Upright();
        HevKrParList* list = op->GetParameterList();
        list->SetInt(HevKrWString(u"Parametrisierung"), c.parametrisation);
        list->SetInt(HevKrWString(u"OrderDefMode"), c.orderMode);
        op->Execute(1);
        const HevKrTopFlangeOperator& top = *op->GetTopFlangeOperator();
        EXPECT_EQ(top.parametrisation, c.passedParametrisation);
        EXPECT_EQ(top.parametrisationOverflow, c.parametrisationFlag);
        EXPECT_EQ(top.orderDefinitionMode, c.passedOrderMode);
        EXPECT_EQ(top.orderDefinitionOverflow, c.orderFlag);
    }
}

TEST_F(FlangeCasesTest, TheVariantSelectorSetsContinuityAndTheOddFlag) {
    struct Case {
        int variant;
        int continuity;
        int handedContinuity;
        int odd;
    };
    // For variants 1 to 5 the continuity handed over is variant / 2 + 1 in whole numbers, and the
    // flag is the remainder: 3 gives 2 and 1, 4 gives 3 and 0. Variants 0 and -1 pass the list's
    // own Continuity through. In the rows from 1 on, the list's value differs from the expected
    // one, so passing it through by mistake would fail.
    const std::vector<Case> cases = {{0, 2, 2, 0}, {-1, 1, 1, 0}, {1, 0, 1, 1}, {2, 0, 2, 0},
                                     {3, 0, 2, 1}, {4, 0, 3, 0}, {5, 2, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "FlangeIntValue " << c.variant << " Continuity " << c.continuity);
        // Configuring alone and a whole build must hand over the same values. A new operator for
        // each pass keeps values from an earlier pass out of the check.
        for (bool build : {false, true}) {
            auto op = Upright();
            HevKrParList* list = op->GetParameterList();
            list->SetInt(HevKrWString(u"FlangeIntValue"), c.variant);
            list->SetInt(HevKrWString(u"Continuity"), c.continuity);
            if (build) {
                op->Execute(1);
            } else {
                op->ConfigureTopOperator();
            }
            const HevKrTopFlangeOperator& top = *op->GetTopFlangeOperator();
            EXPECT_EQ(top.continuity, c.handedContinuity) << (build ? "build" : "configure");
            EXPECT_EQ(top.tangentMode, c.odd) << (build ? "build" : "configure");
        }
    }
}

TEST(FlangeWarnings, TheSupportAndTransitionWarningFollowsItsRule) {
    struct Case {
        double s, a, i;
        bool usePointOnSupport;
        const char* expected;
    };
    // When both values exceed the tolerance, the larger decides: beside 0.2, a third value of 0.3
    // names the transition, while 0.1 names the support although it is above 0.01 too. The flag
    // silences the support warning alone, so 0.2, 0.01, 0.005 gives no warning once it is set, and
    // 0.3 is still reported.
    const std::vector<Case> cases = {
        {0.2, 0.01, 0.005, false, "DeviationToSupportBiggerThanTolerance"},
        {0.2, 0.01, 0.3, false, "InternalTransitionFailed"},
        {0.2, 0.01, 0.1, false, "DeviationToSupportBiggerThanTolerance"},
        {0.005, 0.01, 0.005, false, nullptr},
        {0.005, 0.01, 0.3, false, "InternalTransitionFailed"},
        {0.2, 0.01, 0.005, true, nullptr},
        {0.2, 0.01, 0.3, true, "InternalTransitionFailed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s << ' ' << c.a << ' ' << c.i << ' ' << c.usePointOnSupport);
        const char* warning = RynFlangeOperator::SelectTransitionWarning(c.s, c.a, c.i, c.usePointOnSupport);
        // No warning is a null pointer, from which a std::string must not be built, so null
        // becomes the empty string on both sides. Comparing strings also avoids comparing the
        // addresses of two literals.
        EXPECT_EQ(std::string(warning != nullptr ? warning : ""), std::string(c.expected != nullptr ? c.expected : ""));
    }
}

// The flange operator with its warning step reachable.
class FlangeWarningOperator : public RynFlangeOperator {
public:
    using RynFlangeOperator::PostResultWarnings;
};

TEST_F(FlangeCasesTest, TheWarningsComeInTableOrderAndAnUpdatePostsOnlyThePolygonWarning) {
    auto op = NewFlange<FlangeWarningOperator>();
    OnPlateEdge(*op);
    HevKrParList* list = op->GetParameterList();
    // Every result value beyond its tolerance.
    list->SetInt(HevKrWString(u"ResultPolygonsNotOk"), 2);
    list->SetDouble(HevKrWString(u"ResultNormalDeviation"), 0.1);
    // The base tangent value stays at 0 so that the normal deviation of 0.1 is reported under its
    // own name; the last part of this test raises it and that message goes away.
    list->SetDouble(HevKrWString(u"BaseTangentDeviation"), 0.0);
    list->SetDouble(HevKrWString(u"BaseNormalDeviation"), 0.1);
    op->PostResultWarnings(0, 0.2, 0.005);
    EXPECT_EQ(Posted(),
              " NotAllControlPolygonsOK DeviationToSupportBiggerThanTolerance NormalTransitionFailed"
              " BaseSurfaceTransitionFailed");
    // The handler is shared and its messages add up, so it is emptied before the next call. The
    // list is left as it was: the shorter output comes from the first argument alone, 3 for an
    // update instead of 0.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    op->PostResultWarnings(3, 0.2, 0.005);
    EXPECT_EQ(Posted(), " NotAllControlPolygonsOK");
    // A base normal deviation of exactly half a degree is no failure, and a
    // normal deviation with a failed base tangent is reported as the base's.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    list->SetInt(HevKrWString(u"ResultPolygonsNotOk"), 0);
    // ResultNormalDeviation still holds 0.1 from above, so it is this value that keeps
    // NormalTransitionFailed from being posted.
    list->SetDouble(HevKrWString(u"BaseTangentDeviation"), 0.1);
    // Half a degree is pi / 360 = 0.00872664626 in radians. The limit itself still passes, so the
    // comparison has to be a strict one.
    list->SetDouble(HevKrWString(u"BaseNormalDeviation"), 0.00872664626);
    op->PostResultWarnings(0, 0.005, 0.005);
    EXPECT_EQ(Posted(), "");
}

TEST_F(FlangeCasesTest, AnUpdateRebuildsWithoutWarningsAndKeepsTheDeviationToFiveDecimals) {
    auto op = Upright();
    HevKrParList* list = op->GetParameterList();
    ASSERT_EQ(op->Execute(1), 0) << Posted();
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    EXPECT_EQ(op->Execute(3), 0);
    EXPECT_EQ(Posted(), "");
    const double deviation = list->GetDouble(HevKrWString(u"ResultDeviation"));
    // Rounding a value that is already rounded gives it back, so exact equality works here. A
    // deviation of 0.0012345678 is scaled to 123.45678, becomes 123 after adding 0.5 and cutting,
    // and is kept as 0.00123.
    EXPECT_EQ(deviation, std::floor(deviation * 100000.0 + 0.5) / 100000.0);
    EXPECT_LE(deviation, list->GetDouble(HevKrWString(u"ApproxTolerance")));
}

TEST_F(FlangeCasesTest, ABuildWithoutItsCurveOrJournalFailsAndKeepsTheEarlierResult) {
    auto op = Upright();
    ASSERT_EQ(op->Execute(1), 0) << Posted();
    const HevKrRefPtr<HevKrTopObject> earlier = op->GetResult();
    ASSERT_TRUE(earlier && earlier->IsValid());
    const double deviation = op->GetParameterList()->GetDouble(HevKrWString(u"ResultDeviation"));
    HevKrErrorMsgHandler::Instance()->ClearMessages();

    op->SetJournal(HevKrRefPtr<HevKrJournal>());
    // Execute answers 3 when it has built nothing. The pointer comparison that follows asks for
    // the very same result object, not for an equal one.
    EXPECT_EQ(op->Execute(3), 3);
    EXPECT_EQ(op->GetResult().Get(), earlier.Get());

    // The journal is put back so that the missing curve is the one reason left for the failures
    // below.
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    Input(*op, u"FlangeCurve")->SetFeatureInfos({});
    EXPECT_FALSE(op->HasRequiredInputs());
    EXPECT_EQ(op->Execute(3), 3);
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_EQ(op->GetResult().Get(), earlier.Get());
    EXPECT_EQ(op->GetParameterList()->GetDouble(HevKrWString(u"ResultDeviation")), deviation);
    // A missing journal or curve fails without any message. This differs from a length or angle
    // that is no number, where the build posts NoResult.
    EXPECT_EQ(Posted(), "");
}

TEST_F(FlangeCasesTest, LengthsAndAnglesThatAreNoNumbersBuildNothing) {
    const double nan = std::nan("");
    for (const char16_t* name : {u"Length1", u"Length2", u"Angle1", u"Angle2"}) {
        auto op = Upright();
        // Each parameter gets its own operator and one good build first, so the NaN is the single
        // bad value and there is an earlier result that the failed build has to leave in place.
        ASSERT_EQ(op->Execute(1), 0) << Posted();
        const HevKrRefPtr<HevKrTopObject> earlier = op->GetResult();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        op->GetParameterList()->SetDouble(HevKrWString(name), nan);
        EXPECT_EQ(op->Execute(1), 3);
        EXPECT_EQ(Posted(), " NoResult");
        EXPECT_EQ(op->GetResult().Get(), earlier.Get());
    }
}

TEST_F(FlangeCasesTest, AnAngleOfAFullTurnMoreBuildsTheSameStrip) {
    auto op = Upright();
    HevKrParList* list = op->GetParameterList();
    list->SetDouble(HevKrWString(u"Angle1"), 2.0 * kPi);
    list->SetDouble(HevKrWString(u"Angle2"), 2.0 * kPi);
    ASSERT_EQ(op->Execute(1), 0) << Posted();
    // The upright strip lies in the plane y = 0, so any tilt shows as a distance along y: at the
    // strip's height of 20, an angle a moves the free edge by 20 * sin(a), which is 0 for a full
    // turn.
    EXPECT_LE(LargestPlaneDistance(op->GetResult(), Krx3DVector(0, 1, 0)),
              list->GetDouble(HevKrWString(u"ApproxTolerance")));
}

TEST_F(FlangeCasesTest, TheOperatorAnswersForTheFlangeFeature) {
    auto op = NewFlange();
    EXPECT_TRUE(op->GetFeatureType() == HevKrWString(u"HevKrFlange"));
    EXPECT_TRUE(HevKrIsA<RynDatumModelingOperator>(op.Get()));
    EXPECT_TRUE(op->IsNoBezierResult());
    EXPECT_FALSE(op->HasRequiredInputs());
    EXPECT_TRUE(op->OnConfigUpgrade(0));
    // No topology operator before it is asked for; it stays once made.
    EXPECT_EQ(op->GetTopFlangeOperator(), nullptr);
    EXPECT_TRUE(op->CreateTopOperator());
    HevKrTopFlangeOperator* made = op->GetTopFlangeOperator();
    EXPECT_TRUE(op->CreateTopOperator());
    // A second call must hand back the same object; replacing it would leave pointers taken
    // earlier, such as this one, dangling or out of step with the operator.
    EXPECT_EQ(op->GetTopFlangeOperator(), made);
    // Every list is a fresh copy of one template.
    HevKrRefPtr<HevKrParList> other;
    op->CreateParameterList(other);
    ASSERT_TRUE(other);
    EXPECT_NE(other.Get(), op->GetParameterList());
    EXPECT_EQ(other->GetDouble(HevKrWString(u"Length1")), 50.0);
    EXPECT_EQ(other->GetInt(HevKrWString(u"LawType")), 4);
    EXPECT_EQ(other->GetInt(HevKrWString(u"ApproxOrder")), 6);
    EXPECT_EQ(other->GetDouble(HevKrWString(u"NormalProblemTolerance")), 0.0872664626);
}

TEST_F(FlangeCasesTest, AClosedFlangeCurveMakesAClosedBand) {
    // The circle of radius 20 about (50, 30) on the plate, the flange 10
    // upright from it: the cylinder band of radius 20 and height 10.
    auto op = NewFlange();
    const ON_Circle circle(ON_Plane(ON_3dPoint(50, 30, 0), ON_3dVector(0, 0, 1)), 20.0);
    Input(*op, u"FlangeCurve")->SetFeatureInfos({HevKrFeatureInfo::FromObject(Doc()->AddCurveObject(ON_ArcCurve(circle)))});
    Input(*op, u"SupportSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(m_plate)});
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    op->CreateTopOperator();
    HevKrParList* list = op->GetParameterList();
    list->SetDouble(HevKrWString(u"Length1"), 10.0);
    list->SetDouble(HevKrWString(u"Length2"), 10.0);
    const int code = op->Execute(1);
    // The answer 0 and a valid result must go together in both directions. The check stands before
    // the assertion on the code so that it is also made when the build fails.
    EXPECT_EQ(code == 0, op->GetResult() && op->GetResult()->IsValid());
    ASSERT_EQ(code, 0) << Posted();
    const double tolerance = list->GetDouble(HevKrWString(u"ApproxTolerance"));
    auto* body = dynamic_cast<HevKrTopBody*>(op->GetResult().Get());
    ASSERT_NE(body, nullptr);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    double top = 0.0;
    for (const auto& s : surfaces) {
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 4; ++j) {
                const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / 20.0,
                                      s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / 4.0};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                EXPECT_NEAR(std::hypot(p[0] - 50.0, p[1] - 30.0), 20.0, tolerance);
                // The absolute value accepts a band on either side of the plate. The height is
                // needed beside the radius check, which a band of any height would pass.
                top = std::max(top, std::fabs(p[2]));
            }
        }
    }
    EXPECT_NEAR(top, 10.0, tolerance);
}

TEST_F(FlangeCasesTest, ATwoSidedFlangeMeasuresItsSupportDeviationAtFortyFivePointsPerEdge) {
    // A flange curve 0.2 above the plate, the flange two-sided with
    // connection mode 0: the support-point deviation is the largest distance
    // from the result of 45 points evenly over the curve, measured here on
    // the line itself.
    auto op = NewFlange();
    Input(*op, u"FlangeCurve")
        ->SetFeatureInfos({HevKrFeatureInfo::FromObject(AddLine(ON_3dPoint(0, 0, 0.2), ON_3dPoint(100, 0, 0.2)))});
    Input(*op, u"SupportSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(m_plate)});
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    op->CreateTopOperator();
    HevKrParList* list = op->GetParameterList();
    list->SetDouble(HevKrWString(u"Length1"), 20.0);
    list->SetDouble(HevKrWString(u"Length2"), 20.0);
    list->SetInt(HevKrWString(u"BothSides"), 1);
    list->SetInt(HevKrWString(u"BothConnectionMode"), 0);
    ASSERT_EQ(op->Execute(1), 0) << Posted();
    EXPECT_EQ(op->GetTopFlangeOperator()->bothSidesMode, 1);
    auto* body = dynamic_cast<HevKrTopBody*>(op->GetResult().Get());
    ASSERT_NE(body, nullptr);
    double largest = 0.0;
    // 45 points make 44 steps of 100 / 44, about 2.27, with both ends of the line included. The
    // build must use the same places, since another spacing could find a different maximum and the
    // comparison below allows only 1e-9.
    for (int j = 0; j <= 44; ++j) {
        const Krx3DPoint p(100.0 * j / 44.0, 0.0, 0.2);
        largest = std::max(largest, body->ClosestPoint(p, nullptr, nullptr, 0.0));
    }
    EXPECT_NEAR(list->GetDouble(HevKrWString(u"ResultFlangeSupportPointDeviation")), largest, 1e-9);
}

TEST_F(FlangeCasesTest, ACurveOfNoLengthBuildsNothing) {
    // A cubic whose control points all coincide.
    ON_NurbsCurve point(3, false, 4, 4);
    for (int i = 0; i < 4; ++i) point.SetCV(i, ON_3dPoint(50, 0, 0));
    // openNURBS leaves out the outermost knot at each end, so order 4 with 4 control points takes
    // 4 + 4 - 2 = 6 knots, each end repeated three times.
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    for (int k = 0; k < 6; ++k) point.SetKnot(k, knots[k]);
    const CRhinoObject* degenerate = Doc()->AddCurveObject(point);
    // The document has to accept the curve; otherwise the refusal below would come from an empty
    // input and not from the curve's missing length.
    ASSERT_NE(degenerate, nullptr);
    auto op = NewFlange();
    Input(*op, u"FlangeCurve")->SetFeatureInfos({HevKrFeatureInfo::FromObject(degenerate)});
    Input(*op, u"SupportSurface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(m_plate)});
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    op->CreateTopOperator();
    EXPECT_EQ(op->Execute(1), 3);
    EXPECT_FALSE(op->GetResult() && op->GetResult()->IsValid());
    EXPECT_EQ(op->Execute(3), 3);
}

TEST_F(FlangeCasesTest, TimeMeasurementPrintsTheRunTime) {
    auto op = Upright();
    op->GetParameterList()->SetBool(HevKrWString(u"TimeMeasurement"), true);
    testing::internal::CaptureStdout();
    const int code = op->Execute(1);
    // The capture is ended before anything is checked, so that a failure report is not swallowed
    // and the second capture can start.
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_NE(printed.find(" After Run     : "), std::string::npos) << printed;
    // The same operator runs again with the switch off, which shows that it is read on each run
    // and not remembered from the first.
    op->GetParameterList()->SetBool(HevKrWString(u"TimeMeasurement"), false);
    testing::internal::CaptureStdout();
    op->Execute(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find(" After Run     : "), std::string::npos);
}

}  // namespace

namespace {

// A flange along an arc on the plate: straight and exact without the normal
// smoothing; the smoothing turns its strip off the upright cylinder the law
// asks for, far beyond the tolerance, and then the build is refused.
TEST_F(FlangeCasesTest, AFlangeFarFromItsLawIsRefusedWithItsReasonAndNothingIsBuilt) {
    for (double smoothing : {0.0, 10.0}) {
        SCOPED_TRACE("smoothing " + std::to_string(smoothing));
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        auto op = NewFlange();
        OnPlateEdge(*op);
        const ON_ArcCurve arc(ON_Arc(ON_Circle(ON_3dPoint(50, 30, 0), 12.0), 1.5 * kPi));
        // This replaces the plate edge that OnPlateEdge entered as the curve; the support, the
        // journal and the topology operators from that call stay in use. The arc covers three
        // quarters of a circle of radius 12 and is therefore open, well inside the plate.
        Input(*op, u"FlangeCurve")->SetFeatureInfos({HevKrFeatureInfo::FromObject(Doc()->AddCurveObject(arc))});
        HevKrParList* list = op->GetParameterList();
        for (const char16_t* name : {u"Length1", u"Length2"}) list->SetDouble(HevKrWString(name), 10.0);
        for (const char16_t* name : {u"Angle1", u"Angle2"}) list->SetDouble(HevKrWString(name), 0.0);
        list->SetBool(HevKrWString(u"AngularCorrection"), smoothing > 0.0);
        list->SetDouble(HevKrWString(u"AddNormalSmoothingFactor"), smoothing);
        // The body is fetched from the host object anew on each call, so the second measurement
        // would see a change made to the plate by the build.
        const auto area = [this] {
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            Body(m_plate)->GetFaces(faces);
            double sum = 0.0;
            for (const auto& face : faces) sum += face->GetArea();
            return sum;
        };
        const double plateArea = area();
        // An area of 0 would mean that no face was found, and it would also reduce the relative
        // tolerance of the last check to nothing.
        ASSERT_GT(plateArea, 0.0);
        if (smoothing == 0.0) {
            ASSERT_EQ(op->Execute(1), 0) << Posted();
            EXPECT_LE(list->GetDouble(HevKrWString(u"ResultDeviation")),
                      list->GetDouble(HevKrWString(u"ApproxTolerance")));
            EXPECT_TRUE(op->GetResult());
        } else {
            EXPECT_EQ(op->Execute(1), 3);
            EXPECT_EQ(Posted(), " FlangeOutsideTolerance");
            // The operator is new in each pass, so there is no earlier result to keep and a
            // refused build leaves it with none.
            EXPECT_FALSE(op->GetResult());
        }
        // The support is read, never changed.
        EXPECT_NEAR(area(), plateArea, 1e-9 * plateArea);
    }
}

}  // namespace
