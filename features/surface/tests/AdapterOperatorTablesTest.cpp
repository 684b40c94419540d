// The adapter build's bookkeeping against a scripted topology operator: the
// parameter list, the trim states, the rounded figures, the messages of each
// mode, the answers without a result, and the hand-over of elements,
// cutting planes, four-sided blend settings and trim parameters.
#include "features/surface/tests/AdapterOperatorFixture.h"

#include "model/features/HevKrParValueAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace adapter_feature_test;

using AdapterTablesTest = AdapterDocumentTest;

// The adapter's own entries in the order they are added, with their roles
// (1 input, 2 result, 0 state), written from the feature's design.
TEST_F(AdapterTablesTest, TheParameterListHoldsTheAdapterEntriesInOrder) {
    struct Entry {
        const char16_t* name;
        int role;
    };
    const Entry entries[] = {
        {u"Fillets", 1}, {u"Supports", 1}, {u"FilletCurves", 1}, {u"SupportCurves", 1},
        {u"CurrentSupport", 0}, {u"CurrentFillet", 0}, {u"ContinuityToSupports", 1},
        {u"ContinuityToFillets", 1}, {u"TrimSupports", 1}, {u"TrimFillets", 1}, {u"GlobalTrim", 1},
        {u"CreateFillSurface", 1}, {u"FillMode", 1}, {u"OrderDefMode", 1}, {u"NormalProblemTolerance", 1},
        {u"InitialAngleTolerance", 1}, {u"AssembleToleranceFactor", 1}, {u"PositionTolerance", 1},
        {u"TangentTolerance", 1}, {u"SnappingTolerance", 1}, {u"CurvatureTolerance", 1}, {u"G3Tolerance", 1},
        {u"AdapterBoolValue", 1}, {u"AdapterIntValue", 1}, {u"AdapterDoubleValue", 1},
        {u"NumberOfBoundaryCurves", 2}, {u"ResultSegmentsU", 2}, {u"ResultSegmentsV", 2},
        {u"ResultDeviation", 2}, {u"ResultNormalDeviation", 2}, {u"ResultMinimumRadius", 2},
        {u"ResultFillDone", 0}, {u"ImplicitSupportSelection", 0}, {u"BlendCurvesG2", 1},
        {u"ParamterCorrection", 0}, {u"TimeMeasurement", 0}, {u"DisplayNormals", 0}, {u"DisplayConflicts", 0},
        {u"NumberOfBoundaries", 2}, {u"ResultFaces", 2}, {u"ResultAngleDeviation", 2},
        {u"ResultControlPoints", 2}, {u"InternalPointDeviation", 2}, {u"InnerWeights4SideBlend", 2},
        {u"DeltaCenter4SideBlend", 0}, {u"Approximation", 1}, {u"FilletDataArray", 1},
        {u"SupportDataArray", 1}, {u"FilletInfoList", 0}, {u"SupportInfoList", 0}, {u"ForceBezier", 1},
        {u"BezierMode", 1},
    };
    HevKrRefPtr<TestAdapterOperator> op = MakeOperator();
    HevKrParList* list = op->GetParameterList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(op->GetFeatureType() == HevKrWString(u"HevKrAdapter"));
    EXPECT_TRUE(HevKrIsA<RynAdapterOperator>(op.Get()));
    EXPECT_TRUE(HevKrIsA<RynDatumModelingOperator>(op.Get()));
    // The constructor makes no list: the creator asks for one.
    EXPECT_EQ(RynAdapterOperator().GetParameterList(), nullptr);
    int previous = -1;
    for (const Entry& entry : entries) {
        int at = -1;
        for (int i = 0; i < list->GetChildCount(); ++i) {
            if (list->GetChildAt(i)->GetName() == HevKrWString(entry.name)) {
                at = i;
                break;
            }
        }
        ASSERT_GE(at, 0) << ToUtf8StdString(HevKrWString(entry.name));
        EXPECT_GT(at, previous) << ToUtf8StdString(HevKrWString(entry.name));
        previous = at;
        EXPECT_EQ(list->GetChildAt(at)->GetPersistMode(), entry.role) << ToUtf8StdString(HevKrWString(entry.name));
    }
    // Defaults the build depends on.
    EXPECT_TRUE(list->GetBool(HevKrWString(u"CreateFillSurface")));
    EXPECT_TRUE(list->GetBool(HevKrWString(u"BlendCurvesG2")));
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"TangentTolerance")), 0.00872664626);
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"InnerWeights4SideBlend")), 10.0);
    EXPECT_EQ(list->GetInt(HevKrWString(u"BezierMode")), 1);
    // The approximation group brings the tolerances the hand-over reads.
    EXPECT_EQ(list->GetInt(HevKrWString(u"ApproxOrder")), 6);
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"ApproxTolerance")), 0.01);
    EXPECT_NEAR(list->GetDouble(HevKrWString(u"NewNormalTolerance")), 0.5 * 3.14159265358979323846 / 180.0, 1e-12);
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"SegmentTolerance")), 0.1);
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"SmoothingFactor")), 0.1);
    // Two lists of the type are copies of one template.
    HevKrRefPtr<HevKrParList> second;
    op->CreateParameterList(second);
    ASSERT_TRUE(second);
    EXPECT_NE(second.Get(), list);
    EXPECT_EQ(second->GetChildCount(), list->GetChildCount());
}

// The topology operator is made fresh by each CreateTopOperator and gets the
// list's tolerances in its own argument order.
TEST_F(AdapterTablesTest, CreatingTheTopologyOperatorHandsItTheTolerances) {
    HevKrRefPtr<TestAdapterOperator> op = MakeOperator();
    HevKrParList* list = op->GetParameterList();
    list->SetDouble(HevKrWString(u"AssembleToleranceFactor"), 5.0);
    list->SetDouble(HevKrWString(u"PositionTolerance"), 0.25);
    list->SetDouble(HevKrWString(u"TangentTolerance"), 0.02);
    list->SetDouble(HevKrWString(u"SnappingTolerance"), 0.07);
    list->SetDouble(HevKrWString(u"CurvatureTolerance"), 0.3);
    list->SetDouble(HevKrWString(u"G3Tolerance"), 0.4);
    HevKrTopAdapterOperator* before = op->GetTopAdapterOperator();
    ASSERT_TRUE(op->CreateTopOperator());
    auto* top = dynamic_cast<HevKrTopAdapterOperator210*>(op->GetTopAdapterOperator());
    ASSERT_NE(top, nullptr);
    EXPECT_NE(static_cast<HevKrTopAdapterOperator*>(top), before);
    EXPECT_DOUBLE_EQ(top->GetPositionTolerance(), 0.25);
    EXPECT_DOUBLE_EQ(top->GetTangentTolerance(), 0.02);
    EXPECT_DOUBLE_EQ(top->GetSnappingTolerance(), 0.07);
    EXPECT_DOUBLE_EQ(top->GetCurvatureTolerance(), 0.3);
    EXPECT_DOUBLE_EQ(top->GetG3Tolerance(), 0.4);
    // The assemble tolerance: factor x ApproxTolerance, at least 0.01.
    EXPECT_DOUBLE_EQ(top->GetTolerance(), 5.0 * 0.01);
    EXPECT_TRUE(op->OnConfigUpgrade(0));
}

// One fillet element is not enough for the feature to be ready, but the
// build still runs it.
TEST_F(AdapterTablesTest, OneFilletElementIsNotReadyButStillBuilds) {
    const Corner corner = AddCorner(Doc());
    Script script;
    HevKrRefPtr<TestAdapterOperator> op = MakeOperator(&script);
    DescribeCorner(*op, corner);
    ArrayOf(op->GetParameterList(), u"FilletDataArray")->RemoveElementAt(1, false, false);
    EXPECT_FALSE(op->HasRequiredInputs());
    EXPECT_EQ(op->Execute(0), 0) << Posted();
    EXPECT_EQ(script.runs, 1);
    EXPECT_EQ(op->GetTopAdapterOperator()->GetInputElements().size(), 1u);
}

// The trim states: written only when trimming (global trim, or no fill);
// "TrimmingSupportFails" when fewer supports were trimmed than reported, or,
// without support states, fewer fillets than there are elements.
TEST_F(AdapterTablesTest, TrimStatesAndTheTwoTrimmingTests) {
    const Corner corner = AddCorner(Doc());
    struct Case {
        const char* name;
        bool globalTrim;
        bool fill;
        std::vector<int> fillets;
        std::vector<int> supports;
        bool filletDone[2];
        bool supportDone[2];
        bool fails;
    };
    const Case cases[] = {
        {"all trimmed", true, true, {1, 1}, {1, 1}, {true, true}, {true, true}, false},
        {"a support left", true, true, {1, 1}, {1, 0}, {true, true}, {true, false}, true},
        {"no global trim", false, true, {1, 1}, {1, 0}, {false, false}, {false, false}, false},
        {"no fill trims", false, false, {1, 0}, {0, 1}, {true, false}, {false, true}, true},
        {"no support states, a fillet left", true, true, {1, 0}, {}, {true, false}, {false, false}, true},
        {"no support states, fillets trimmed", true, true, {1, 1}, {}, {true, true}, {false, false}, false},
        {"fewer fillet states than elements", true, true, {1}, {}, {true, false}, {false, false}, true},
    };
    for (const Case& c : cases) {
        Script script;
        script.filletStates = c.fillets;
        script.supportStates = c.supports;
        HevKrRefPtr<TestAdapterOperator> op = MakeOperator(&script);
        DescribeCorner(*op, corner);
        HevKrParList* list = op->GetParameterList();
        list->SetBool(HevKrWString(u"GlobalTrim"), c.globalTrim);
        list->SetBool(HevKrWString(u"CreateFillSurface"), c.fill);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        EXPECT_EQ(op->Execute(0), 0) << c.name;
        EXPECT_EQ(script.noFill, !c.fill) << c.name;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(ElementOf(list, u"FilletDataArray", i)->GetBool(HevKrWString(u"AdapterFilletTrimDone")),
                      c.filletDone[i])
                << c.name << " " << i;
            EXPECT_EQ(ElementOf(list, u"SupportDataArray", i)->GetBool(HevKrWString(u"AdapterSuppTrimDone")),
                      c.supportDone[i])
                << c.name << " " << i;
        }
        EXPECT_EQ(Posted().find("TrimmingSupportFails:2") != std::string::npos, c.fails) << c.name << Posted();
    }
}

// The deviation is kept to five decimals; the other figures as reported.
TEST_F(AdapterTablesTest, FiguresAreStoredWithTheDeviationRounded) {
    const Corner corner = AddCorner(Doc());
    const double cases[][2] = {{0.0123456, 0.01235}, {0.0000049, 0.0}, {0.000005, 0.00001}, {1.234564, 1.23456}};
    for (const auto& c : cases) {
        Script script;
        script.deviation = c[0];
        script.angleDeviation = 0.125;
        script.normalDeviation = 0.001;
        script.internalDeviation = 0.0625;
        script.faces = 5;
        script.segmentsU = 3;
        script.segmentsV = 2;
        script.controlPoints = 77;
        HevKrRefPtr<TestAdapterOperator> op = MakeOperator(&script);
        DescribeCorner(*op, corner);
        HevKrParList* list = op->GetParameterList();
        ASSERT_EQ(op->Execute(1), 0);
        EXPECT_NEAR(list->GetDouble(HevKrWString(u"ResultDeviation")), c[1], 1e-15) << c[0];
        EXPECT_EQ(list->GetDouble(HevKrWString(u"ResultAngleDeviation")), 0.125);
        EXPECT_EQ(list->GetDouble(HevKrWString(u"ResultNormalDeviation")), 0.001);
        EXPECT_EQ(list->GetDouble(HevKrWString(u"InternalPointDeviation")), 0.0625);
        EXPECT_EQ(list->GetInt(HevKrWString(u"ResultFaces")), 5);
        EXPECT_EQ(list->GetInt(HevKrWString(u"ResultSegmentsU")), 3);
        EXPECT_EQ(list->GetInt(HevKrWString(u"ResultSegmentsV")), 2);
        EXPECT_EQ(list->GetInt(HevKrWString(u"ResultControlPoints")), 77);
        EXPECT_EQ(list->GetInt(HevKrWString(u"NumberOfBoundaries")), 4);
        EXPECT_TRUE(list->GetBool(HevKrWString(u"ResultFillDone")));
        // The build clears the changed marks of the list.
        EXPECT_FALSE(list->HasChangedParameters());
    }
}

// The messages after a run with a result, in their order, for an
// interactive build (warnings) and for the update (errors only).
TEST_F(AdapterTablesTest, MessagesOfARunFollowTheModeAndTheFill) {
    const Corner corner = AddCorner(Doc());
    struct Case {
        const char* name;
        int mode;
        bool fill;
        int fillStatus;
        double normalDeviation;
        int badPolygons, violations, conflicts;
        std::vector<int> supports;
        const char* posted;
        double deviation = 0.0;
    };
    const double limit = 0.00872664626;
    const Case cases[] = {
        {"clean", 0, true, 0, 0.001, 0, 0, 0, {1, 1}, ""},
        {"exactly half a degree", 0, true, 0, limit, 0, 0, 0, {1, 1}, ""},
        {"above half a degree", 0, true, 0, 0.0088, 0, 0, 0, {1, 1}, "NormalTransitionFailed:2 "},
        {"above half a degree, update", 3, true, 0, 0.0088, 0, 0, 0, {1, 1}, ""},
        {"fill status 2 without fill", 0, false, 2, 0.0, 0, 0, 0, {1, 1}, ""},
        {"fill status 2", 0, true, 2, 0.0, 0, 0, 0, {1, 1}, "GeneralFillFailed:2 NotClosedBoundaries:2 "},
        {"fill status 2, update", 3, true, 2, 0.0, 0, 0, 0, {1, 1}, "GeneralFillFailed:3 NotClosedBoundaries:3 "},
        {"fill status 1", 1, true, 1, 0.0, 0, 0, 0, {1, 1}, "GeneralFillFailed:2 FillNeedsFourSides:2 "},
        {"fill status 3, final", 2, true, 3, 0.0, 0, 0, 0, {1, 1},
         "GeneralFillFailed:3 InternalErrorNoFillCreated:3 "},
        {"general fill", 0, true, -1, 0.0, 0, 0, 0, {1, 1}, "GeneralFillCreated:2 "},
        {"general fill, update", 3, true, -1, 0.0, 0, 0, 0, {1, 1}, ""},
        {"one conflict", 0, true, 0, 0.0, 0, 0, 1, {1, 1}, ""},
        // The fill against "ApproxTolerance" (0.01), its figure unrounded.
        {"fill within the approximation tolerance", 0, true, 0, 0.0, 0, 0, 0, {1, 1}, "", 0.01},
        {"fill off its boundaries", 0, true, 0, 0.0, 0, 0, 0, {1, 1}, "FillMissesBoundaries:2 ", 0.010004},
        {"fill off its boundaries, update", 3, true, 0, 0.0, 0, 0, 0, {1, 1}, "", 0.5},
        {"no fill asked for", 0, false, 0, 0.0, 0, 0, 0, {1, 1}, "", 0.5},
        {"everything", 0, true, 3, 0.01, 2, 1, 2, {1, 0},
         "NotAllControlPolygonsOK:2 TrimmingSupportFails:2 DistanceToSupportViolated:2 NormalTransitionFailed:2 "
         "GeneralFillFailed:2 InternalErrorNoFillCreated:2 CheckOrientations:2 "},
        {"everything, update", 3, true, 3, 0.01, 2, 1, 2, {1, 0},
         "GeneralFillFailed:3 InternalErrorNoFillCreated:3 CheckOrientations:3 "},
    };
    for (const Case& c : cases) {
        Script script;
        script.fillStatus = c.fillStatus;
        script.normalDeviation = c.normalDeviation;
        script.deviation = c.deviation;
        script.badPolygons = c.badPolygons;
        script.violations = c.violations;
        script.conflicts = c.conflicts;
        script.filletStates = {1, 1};
        script.supportStates = c.supports;
        HevKrRefPtr<TestAdapterOperator> op = MakeOperator(&script);
        DescribeCorner(*op, corner);
        HevKrParList* list = op->GetParameterList();
        list->SetBool(HevKrWString(u"CreateFillSurface"), c.fill);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        // Warnings do not change the answer.
        EXPECT_EQ(op->Execute(c.mode), 0) << c.name;
        EXPECT_EQ(Posted(), c.posted) << c.name;
        if (c.mode <= 2) {
            EXPECT_EQ(list->GetBool(HevKrWString(u"ResultFillDone")), c.fillStatus == 0) << c.name;
        }
    }
}

// A run without a result answers 3 and tells why: an input that does not
// resolve, an unimplemented case, or an internal error.
TEST_F(AdapterTablesTest, ARunWithoutResultTellsWhy) {
    const Corner corner = AddCorner(Doc());
    struct Case {
        const char* name;
        bool unresolved;
        bool notImplemented;
        const char* posted;
    };
    const Case cases[] = {
        {"internal error", false, false, "InternalError:3 "},
        {"not implemented", false, true, "NotImplemented:3 "},
        {"an input gone", true, true, "InconsistentData:3 "},
    };
    for (const Case& c : cases) {
        Script script;
        script.giveResult = false;
        script.notImplemented = c.notImplemented;
        HevKrRefPtr<TestAdapterOperator> op = MakeOperator(&script);
        DescribeCorner(*op, corner);
        if (c.unresolved) {
            InputOf(ElementOf(op->GetParameterList(), u"FilletDataArray", 1).Get(), u"AdapterFilletSurface")
                ->SetFeatureInfos({});
        }
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        EXPECT_EQ(op->Execute(0), 3) << c.name;
        EXPECT_FALSE(op->GetResult()) << c.name;
        EXPECT_EQ(script.runs, 1) << c.name;
        EXPECT_EQ(Posted(), c.posted) << c.name;
    }
}

// Elements with missing entries (a second fillet element without its
// surface, a support element without its surface): the resolved ones are
// handed over, the answer is false, and the update does not run.
TEST_F(AdapterTablesTest, AnUnresolvableElementIsLeftOut) {
    const Corner corner = AddCorner(Doc());
    Script script;
    HevKrRefPtr<TestAdapterOperator> op = MakeOperator(&script);
    DescribeCorner(*op, corner);
    HevKrParList* list = op->GetParameterList();
    InputOf(ElementOf(list, u"FilletDataArray", 1).Get(), u"AdapterFilletSurface")->SetFeatureInfos({});
    HevKrTopAdapterOperator::ObjectList supports;
    std::vector<int> continuities;
    HevKrTopAdapterOperator::ElementList elements;
    int supportFlag = 0, elementFlag = 0;
    EXPECT_FALSE(op->CollectElements(supports, continuities, supportFlag, elements, elementFlag));
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0]->GetFilletIndex(), 0);
    EXPECT_EQ(supports.size(), 2u);
    EXPECT_EQ(continuities, (std::vector<int>{1, 1}));
    EXPECT_EQ(supportFlag, 1);
    EXPECT_EQ(elementFlag, 1);
    EXPECT_FALSE(op->SetupTopOperator(true, 0));
    EXPECT_EQ(op->GetTopAdapterOperator()->GetInputElements().size(), 1u);

    // A support element without its surface: skipped, false again.
    InputOf(ElementOf(list, u"SupportDataArray", 0).Get(), u"AdapterSupportSurface")->SetFeatureInfos({});
    EXPECT_FALSE(op->CollectElements(supports, continuities, supportFlag, elements, elementFlag));
    EXPECT_EQ(supports.size(), 1u);
    // The refresh of the supports keeps the gap as an empty reference.
    op->RefreshSupports(0);
    ASSERT_EQ(op->GetTopAdapterOperator()->GetSupports().size(), 2u);
    EXPECT_FALSE(op->GetTopAdapterOperator()->GetSupports()[0]);

    // The update skips the run.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    EXPECT_EQ(op->Execute(3), 3);
    EXPECT_EQ(script.runs, 0);
    EXPECT_EQ(Posted(), "InconsistentData:3 ");

    // Nothing to collect: true, the flags as the caller gave them.
    ArrayOf(list, u"FilletDataArray")->RemoveElements(false, false);
    ArrayOf(list, u"SupportDataArray")->RemoveElements(false, false);
    supportFlag = 7;
    elementFlag = 8;
    EXPECT_TRUE(op->CollectElements(supports, continuities, supportFlag, elements, elementFlag));
    EXPECT_TRUE(supports.empty() && elements.empty());
    EXPECT_EQ(supportFlag, 7);
    EXPECT_EQ(elementFlag, 8);
}

// With every fillet element unresolvable outside the update no element list
// is handed over: the topology operator runs with the elements it had.
TEST_F(AdapterTablesTest, WithoutResolvableElementsTheEarlierElementsRun) {
    const Corner corner = AddCorner(Doc());
    Script script;
    HevKrRefPtr<TestAdapterOperator> op = MakeOperator(&script);
    DescribeCorner(*op, corner);
    HevKrParList* list = op->GetParameterList();
    ASSERT_EQ(op->Execute(0), 0);
    const HevKrTopAdapterOperator::ElementList had = op->GetTopAdapterOperator()->GetInputElements();
    ASSERT_EQ(had.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        InputOf(ElementOf(list, u"FilletDataArray", i).Get(), u"AdapterFilletSurface")->SetFeatureInfos({});
    }
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    EXPECT_EQ(op->Execute(0), 0);
    EXPECT_EQ(script.runs, 2);
    const HevKrTopAdapterOperator::ElementList& now = op->GetTopAdapterOperator()->GetInputElements();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].Get(), had[0].Get());
    EXPECT_EQ(now[1].Get(), had[1].Get());
}

// The cutting plane code and flag from the two plane modes, the plane read
// only when a mode is active, the blend tangents only with both.
TEST_F(AdapterTablesTest, PlaneModesGiveTheCuttingPlaneCodes) {
    const Corner corner = AddCorner(Doc());
    struct Case {
        int m1, m2;
        int code, flag;
        bool tangents;
    };
    const Case cases[] = {{-1, 0, 0, 0, false}, {0, 0, 0, 0, false}, {1, 3, 4, 0, true}, {3, 1, 4, 1, true},
                          {1, 0, 1, 0, false},  {3, -2, 1, 1, false}, {0, 2, 2, 0, false}, {-1, 3, 2, 1, false}};
    for (const Case& c : cases) {
        Script script;
        HevKrRefPtr<TestAdapterOperator> op = MakeOperator(&script);
        DescribeCorner(*op, corner);
        HevKrRefPtr<HevKrParList> e = ElementOf(op->GetParameterList(), u"FilletDataArray", 0);
        e->SetInt(HevKrWString(u"AdapterUsePlaneMode"), c.m1);
        e->SetInt(HevKrWString(u"AdapterUsePlane2Mode"), c.m2);
        // A plane x = 45 (normal along x) and two tangents of its own.
        HevKrRefPtr<HevKrParBase> child;
        e->FindChild(HevKrWString(u"AdapterCuttingPlane"), child);
        ASSERT_TRUE(child && HevKrIsA<HevKrParValue>(child.Get()));
        HevKrRefPtr<HevKrParValue> frame(static_cast<HevKrParValue*>(child.Get()));
        KrxMatPlane given(Krx3DPoint(45, 0, 0), Krx3DVector(1, 0, 0));
        {
            HevKrParValueAccess access(frame);
            access.SetPlane(given);
            access.WriteBack();
        }
        for (const char16_t* name : {u"AdapterBlendTangent1", u"AdapterBlendTangent2"}) {
            e->FindChild(HevKrWString(name), child);
            ASSERT_TRUE(child && HevKrIsA<HevKrParValue>(child.Get()));
            HevKrRefPtr<HevKrParValue> value(static_cast<HevKrParValue*>(child.Get()));
            HevKrParValueAccess access(value);
            access.SetDirection(name[19] == u'1' ? Krx3DDirection(0, 0, 1) : Krx3DDirection(0, -1, 0));
            access.WriteBack();
        }
        ASSERT_TRUE(op->SetupTopOperator(true, 0));
        const HevKrTopAdapterOperator::ElementList& elements = op->GetTopAdapterOperator()->GetInputElements();
        ASSERT_EQ(elements.size(), 2u);
        int code = -1, flag = -1;
        KrxMatPlane plane;
        elements[0]->GetCuttingPlane(code, flag, plane);
        EXPECT_EQ(code, c.code) << c.m1 << " " << c.m2;
        EXPECT_EQ(flag, c.flag) << c.m1 << " " << c.m2;
        const double offset = plane.DistanceTo(Krx3DPoint(45, 7, 3));
        if (c.code == 0) {
            // The frame is not read: the default plane, not the one at x = 45.
            EXPECT_GT(std::fabs(plane.DistanceTo(Krx3DPoint(0, 0, 0)) - 0.0) + std::fabs(offset), 1.0);
        } else {
            EXPECT_NEAR(offset, 0.0, 1e-12) << c.m1 << " " << c.m2;
        }
        Krx3DDirection start, end;
        elements[0]->GetCornerDirections(start, end);
        if (c.tangents) {
            EXPECT_NEAR(start[2], 1.0, 1e-12);
            EXPECT_NEAR(end[1], -1.0, 1e-12);
        } else {
            EXPECT_NEAR(start[2], 0.0, 1e-12);
            EXPECT_NEAR(end[1], 0.0, 1e-12);
        }
        // The second element keeps no plane.
        elements[1]->GetCuttingPlane(code, flag, plane);
        EXPECT_EQ(code, 0);
    }
}

// The four-sided blend: the inner weight always, the centre delta only with
// "AdapterBoolValue".
TEST_F(AdapterTablesTest, TheCentreDeltaIsPassedOnlyOnRequest) {
    const Corner corner = AddCorner(Doc());
    for (bool requested : {false, true}) {
        Script script;
        HevKrRefPtr<TestAdapterOperator> op = MakeOperator(&script);
        DescribeCorner(*op, corner);
        HevKrParList* list = op->GetParameterList();
        list->SetDouble(HevKrWString(u"InnerWeights4SideBlend"), 7.5);
        list->SetDouble(HevKrWString(u"DeltaCenter4SideBlend"), 0.75);
        list->SetBool(HevKrWString(u"AdapterBoolValue"), requested);
        ASSERT_EQ(op->Execute(0), 0);
        EXPECT_EQ(script.innerWeight, 7.5);
        EXPECT_EQ(script.centerDelta, requested ? 0.75 : 0.0);
    }
    // Without apply nothing is handed over.
    Script script;
    HevKrRefPtr<TestAdapterOperator> op = MakeOperator(&script);
    DescribeCorner(*op, corner);
    EXPECT_TRUE(op->SetupTopOperator(false, 0));
    EXPECT_EQ(script.innerWeight, -1.0);
    EXPECT_TRUE(op->GetTopAdapterOperator()->GetInputElements().empty());
}

// On update the trim parameters are recomputed from a vertex the end sits
// on (snapped when near) and handed to the topology operator; an element with
// both positions unbound and neither vertex flag keeps its stored values. The
// list keeps its stored values in every case.
TEST_F(AdapterTablesTest, TheUpdateRefreshesTrimParametersFromVertices) {
    const Corner corner = AddCorner(Doc());
    for (bool onVertex : {false, true}) {
        Script script;
        HevKrRefPtr<TestAdapterOperator> op = MakeOperator(&script);
        DescribeCorner(*op, corner);
        HevKrParList* list = op->GetParameterList();
        // Near the strips' far ends: within the snapping tolerance (0.05) of
        // the side curves' ends.
        const double stored[2][2] = {{0.99, 0.37}, {0.985, 0.41}};
        for (int i = 0; i < 2; ++i) {
            HevKrRefPtr<HevKrParList> e = ElementOf(list, u"FilletDataArray", i);
            e->SetDouble(HevKrWString(u"AdapterTrimParameter"), stored[i][0]);
            e->SetDouble(HevKrWString(u"AdapterTrimParameter2"), stored[i][1]);
            e->SetBool(HevKrWString(u"AdapterTrimParOnVertex"), onVertex);
        }
        const bool refreshedAlone = [&] {
            EXPECT_TRUE(op->SetupTopOperator(true, 0));
            return op->RefreshTrimParameters();
        }();
        EXPECT_EQ(refreshedAlone, onVertex);
        ASSERT_EQ(op->Execute(3), 0);
        const HevKrTopAdapterOperator::ElementList& elements = op->GetTopAdapterOperator()->GetInputElements();
        ASSERT_EQ(elements.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            double t1 = 0.0, t2 = 0.0;
            int s1 = 0, s2 = 0;
            elements[i]->GetTrimParameters(t1, t2, s1, s2);
            EXPECT_DOUBLE_EQ(t1, onVertex ? 1.0 : stored[i][0]) << onVertex << " " << i;
            EXPECT_DOUBLE_EQ(t2, stored[i][1]) << onVertex << " " << i;
            HevKrRefPtr<HevKrParList> e = ElementOf(list, u"FilletDataArray", i);
            EXPECT_EQ(e->GetDouble(HevKrWString(u"AdapterTrimParameter")), stored[i][0]);
        }
    }
}

// Trimming by the feature: "GlobalTrim" highlights (hides) the fillets and
// the supports; a change pending shows in PrepareTrim.
TEST_F(AdapterTablesTest, GlobalTrimHidesTheFilletsAndSupports) {
    const Corner corner = AddCorner(Doc());
    HevKrRefPtr<TestAdapterOperator> op = MakeOperator();
    DescribeCorner(*op, corner);
    HevKrParList* list = op->GetParameterList();
    list->SetBool(HevKrWString(u"GlobalTrim"), false);
    EXPECT_FALSE(op->PrepareTrim());
    op->ApplyTrim(0);
    EXPECT_FALSE(InputOf(list, u"Fillets")->IsHighlighted());
    list->SetBool(HevKrWString(u"GlobalTrim"), true);
    op->ApplyTrim(0);
    EXPECT_TRUE(InputOf(list, u"Fillets")->IsHighlighted());
    EXPECT_TRUE(InputOf(list, u"Supports")->IsHighlighted());
    // A bare operator without list: nothing pending, nothing to apply.
    TestAdapterOperator bare;
    EXPECT_FALSE(bare.PrepareTrim());
    bare.ApplyTrim(0);
    EXPECT_FALSE(bare.HasRequiredInputs());
    EXPECT_EQ(bare.Execute(0), 3);
}

// A geometry exception during the run empties the result cell, also of an
// earlier result, and the build answers 3.
TEST_F(AdapterTablesTest, AGeometryExceptionEmptiesTheResult) {
    const Corner corner = AddCorner(Doc());
    Script script;
    HevKrRefPtr<TestAdapterOperator> op = MakeOperator(&script);
    DescribeCorner(*op, corner);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_TRUE(op->GetResult());
    script.raise = true;
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
}

// A trim position bound to a point object moves its end there on update:
// the topology operator gets the parameter of the point's projection on the
// strip's side curve, the list keeps its stored value.
TEST_F(AdapterTablesTest, ABoundTrimPositionMovesTheEndOnUpdate) {
    const Corner corner = AddCorner(Doc());
    Script script;
    HevKrRefPtr<TestAdapterOperator> op = MakeOperator(&script);
    DescribeCorner(*op, corner);
    HevKrParList* list = op->GetParameterList();
    HevKrRefPtr<HevKrParList> e = ElementOf(list, u"FilletDataArray", 0);
    const double stored = e->GetDouble(HevKrWString(u"AdapterTrimParameter"));
    // On the small strip's floor line, at x = 30.
    const CRhinoObject* point = AddPoint(30.0, 5.0, 0.0);
    ASSERT_NE(point, nullptr);
    auto holder = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Position"), HevKrParKindFeatureInput, 1, false, true);
    holder->SetFeatureInfos({HevKrFeatureInfo::FromObject(point)});
    HevKrRefPtr<HevKrParBase> child;
    e->FindChild(HevKrWString(u"AdapterTrimPosition"), child);
    ASSERT_TRUE(child && HevKrIsA<HevKrParValue>(child.Get()));
    HevKrParValue* position = static_cast<HevKrParValue*>(child.Get());
    HevKrRefPtr<HevKrParValue> taken(position);  // the access takes this reference over
    ASSERT_TRUE(HevKrParValueAccess(taken).BindToInput(holder.Get()));
    ASSERT_FALSE(position->IsUnbound());
    {
        // The position's coordinates, as the point datum keeps them.
        HevKrRefPtr<HevKrParValue> again(position);
        HevKrParValueAccess(again).SetPoint(Krx3DPoint(30.0, 5.0, 0.0));
    }

    ASSERT_EQ(op->Execute(3), 0) << Posted();
    const HevKrTopAdapterOperator::ElementList& elements = op->GetTopAdapterOperator()->GetInputElements();
    ASSERT_EQ(elements.size(), 2u);
    bool growing = true;
    const double expected = StripPosition(corner.smallBody, 30.0, 0.0, 50.0, growing);
    double t1 = 0.0, t2 = 0.0;
    int s1 = 0, s2 = 0;
    elements[0]->GetTrimParameters(t1, t2, s1, s2);
    EXPECT_NEAR(t1, expected, 1e-6);
    EXPECT_DOUBLE_EQ(t2, stored);
    EXPECT_EQ(e->GetDouble(HevKrWString(u"AdapterTrimParameter")), stored);
    // The other element, unbound and off its vertices, keeps its values.
    elements[1]->GetTrimParameters(t1, t2, s1, s2);
    EXPECT_DOUBLE_EQ(t1, ElementOf(list, u"FilletDataArray", 1)->GetDouble(HevKrWString(u"AdapterTrimParameter")));
}

}  // namespace
