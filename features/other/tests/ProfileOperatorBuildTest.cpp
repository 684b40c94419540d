// The profile feature's build: generated pipes against their closed forms
// (points at the radius from the spine, measured by the kernel's global
// closest point), the arc segments of the opening angle, the required input,
// bad input refused with a message, and the code-to-key table.
#include "features/other/tests/ProfileOperatorFixture.h"

#include <algorithm>

#include "framework/HevKrParValue.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "topology/HevKrTopFactory.h"

namespace profile_test {
namespace {

TEST_F(ProfileOperatorTest, RequiredInputIsTheSpineInputOnly) {
    const auto spine = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 0));
    CRhinoObject* object = AddCurve(*spine);
    SetInput(u"GuideInput", object);
    EXPECT_FALSE(op->HasRequiredInputs());
    SetInput(u"SpineInput", object);
    EXPECT_TRUE(op->HasRequiredInputs());
}

// No start profile: a pipe of "ProfileRadiusB" about a straight spine lies
// at that distance from the spine at every sample.
TEST_F(ProfileOperatorTest, PipeAlongAStraightSpineKeepsItsRadius) {
    auto spine = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(100, 20, 10));
    SetSpine(*spine);
    ASSERT_EQ(op->Execute(0), 0) << ::testing::PrintToString(PostedKeys());
    const auto surfaces = ResultSurfaces(op->GetResult());
    ASSERT_FALSE(surfaces.empty());
    const auto points = SamplePoints(surfaces, 20, 10 / static_cast<int>(surfaces.size()) + 1);
    ASSERT_GE(points.size(), 200u);
    const double tolerance = List().GetDouble(W(u"ApproxTolerance"));
    double worst = 0.0;
    for (const Krx3DPoint& p : points) worst = std::max(worst, std::fabs(DistanceToCurve(*spine, p) - 5.0));
    EXPECT_LE(worst, tolerance);
}

TEST_F(ProfileOperatorTest, PipeAlongACircularSpineKeepsItsRadius) {
    auto spine = Circle(Krx3DPoint(0, 0, 0), 50.0, Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), M_PI);
    SetSpine(*spine);
    SetDouble(u"ProfileRadiusB", 5.0);
    ASSERT_EQ(op->Execute(0), 0) << ::testing::PrintToString(PostedKeys());
    const auto surfaces = ResultSurfaces(op->GetResult());
    ASSERT_FALSE(surfaces.empty());
    const auto points = SamplePoints(surfaces, 20, 10);
    const double tolerance = List().GetDouble(W(u"ApproxTolerance"));
    double worst = 0.0;
    for (const Krx3DPoint& p : points) worst = std::max(worst, std::fabs(DistanceToCurve(*spine, p) - 5.0));
    EXPECT_LE(worst, tolerance);
}

// The generated profile: one arc up to pi, two beyond; its points at the
// radius from the spine start, in the plane across the start tangent.
TEST_F(ProfileOperatorTest, PipeAngleDecidesTheArcSegments) {
    const struct {
        double angle;
        int edges;
    } cases[] = {{M_PI / 2.0, 1}, {M_PI, 1}, {1.5 * M_PI, 2}, {2.0 * M_PI, 2}};
    const Krx3DPoint centre(1, 2, 3);
    const Krx3DVector tangent(0, 0, 1);
    for (const auto& c : cases) {
        SetDouble(u"PipeAngle", c.angle);
        HevKrRefPtr<HevKrTopObject> arc = op->MakeArcProfile(centre, tangent, Krx3DVector(1, 0, 0), 5.0);
        const auto* body = dynamic_cast<const HevKrTopBody*>(arc.Get());
        ASSERT_NE(body, nullptr) << c.angle;
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdgesWithSenses(edges, 0);
        EXPECT_EQ(static_cast<int>(edges.size()), c.edges) << c.angle;
        HevKrRefPtr<KrxWire> wire;
        body->GetOrientedEdgeWire(wire);
        ASSERT_TRUE(wire && wire->BuildFullParametrisation(false, true));
        // The arc length is the radius times the angle.
        EXPECT_NEAR(wire->GetEndParameter(), 5.0 * c.angle, 1e-3) << c.angle;
        for (int i = 0; i <= 20; ++i) {
            double p[3];
            wire->Evaluate(wire->GetEndParameter() * i / 20.0, p);
            const Krx3DPoint q(p);
            EXPECT_NEAR(q.DistanceTo(centre), 5.0, 1e-3) << c.angle;
            EXPECT_NEAR((q - centre).Dot(tangent), 0.0, 1e-9) << c.angle;
        }
        // It starts on the up side.
        double p0[3];
        wire->Evaluate(0.0, p0);
        EXPECT_NEAR(Krx3DPoint(p0).DistanceTo(Krx3DPoint(6, 2, 3)), 0.0, 1e-9);
    }
}

TEST_F(ProfileOperatorTest, BadPipeInputGivesNoResultAndAMessage) {
    const struct {
        const char16_t* name;
        double value;
    } cases[] = {{u"ProfileRadiusB", 0.0}, {u"ProfileRadiusB", -5.0}, {u"ProfileRadiusB", NAN},
                 {u"PipeAngle", 0.0},      {u"PipeAngle", NAN}};
    const auto spine = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 0));
    SetSpine(*spine);
    for (const auto& c : cases) {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        SetDouble(u"ProfileRadiusB", 5.0);
        SetDouble(u"PipeAngle", 2.0 * M_PI);
        SetDouble(c.name, c.value);
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
        const auto keys = PostedKeys();
        EXPECT_NE(std::find(keys.begin(), keys.end(), "ProfileOperationFailedDueInconsistentInput"), keys.end());
    }
}

TEST_F(ProfileOperatorTest, SpineOfZeroLengthGivesNoResult) {
    const auto spine = Line(Krx3DPoint(3, 3, 3), Krx3DPoint(3, 3, 3));
    CRhinoObject* object = AddCurve(*spine);
    if (object != nullptr) {
        SetInput(u"SpineInput", object);
        SetInput(u"GuideInput", object);
    }
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    EXPECT_FALSE(PostedKeys().empty());
}

TEST_F(ProfileOperatorTest, NoSpineGivesTheInconsistentInputMessage) {
    EXPECT_EQ(op->Execute(0), 3);
    const auto keys = PostedKeys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "ProfileOperationFailedDueInconsistentInput"), keys.end());
}

// Every code of the topology operator names its key; an error wins over a
// warning, the order warning (error 8) is posted as a warning, other codes
// post nothing.
TEST_F(ProfileOperatorTest, CodesMapToTheirKeys) {
    const struct {
        int error;
        int warning;
        const char* key;
        int kind;
    } cases[] = {{1, 0, "ProfileOperationFailed", 3},
                 {2, 0, "ProfileOperationFailedDueToAssemble", 3},
                 {3, 0, "ProfileOperationFailedDueToSupport", 3},
                 {4, 0, "ProfileOperationFailedDueInconsistentInput", 3},
                 {5, 0, "ProfileOperationFailedDueToPositioning", 3},
                 {6, 0, "ProfileOperationFailedDueDegenSurf", 3},
                 {7, 0, "ProfileOperationFailedDueToProfileMismatch", 3},
                 {8, 0, "ProfileContinuityNeedMoreControlPoints", 2},
                 {9, 0, "ProfileSnappingFailureOnStart", 3},
                 {10, 0, "ProfileSnappingFailureOnIntermediate", 3},
                 {11, 3, "ProfileBlendWithoutTwoProfiles", 3},
                 {0, 1, "ProfileOverlapsWarning", 2},
                 {0, 2, "ProfilePlaneFarFromProfile", 2},
                 {0, 3, "HevKrProfileExtrapolWarning", 2},
                 {0, 4, "HevKrProfileTrimWarning", 2},
                 {0, 5, "ProfileIncompleteWarning", 2},
                 {0, 6, "ProfileWeakDirParallelSpine", 2},
                 {12, 0, "ProfileGuideLeavesItsSupport", 3},
                 {13, 0, nullptr, 0},
                 {0, 7, nullptr, 0},
                 {0, 0, nullptr, 0}};
    for (const auto& c : cases) {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const char* key = PostProfileCodeMessage(c.error, c.warning);
        std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
        HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
        if (c.key == nullptr) {
            EXPECT_EQ(key, nullptr);
            EXPECT_TRUE(messages.empty()) << c.error << " " << c.warning;
            continue;
        }
        ASSERT_NE(key, nullptr);
        EXPECT_STREQ(key, c.key);
        ASSERT_EQ(messages.size(), 1u) << c.key;
        EXPECT_STREQ(messages[0]->GetId(), c.key);
        EXPECT_STREQ(messages[0]->GetGroup(), "ZorProfileDlgWnd");
        EXPECT_EQ(messages[0]->GetKind(), c.kind) << c.key;
    }
}

}  // namespace
}  // namespace profile_test

namespace profile_test {
namespace {

// Inputs that look wrong but are swept: a profile that is not planar is
// moved along as it is, and a guide the profile never meets pulls the
// profile onto it (the snap moves and turns it), so the result reaches the
// guide. Neither breaks the build down nor posts an error.
TEST_F(ProfileOperatorTest, ANonPlanarProfileAndAFarGuideAreSwept) {
    const struct {
        const char* name;
        bool nonPlanarProfile;
        bool farGuide;
    } cases[] = {{"profile not planar", true, false}, {"guide never meeting the profile", false, true}};
    for (const auto& c : cases) {
        SetUp();
        auto spine = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(100, 0, 0));
        SetSpine(*spine);
        if (c.nonPlanarProfile) {
            SetProfile(*Curve(4, {0.0, 1.0}, {4, 4},
                              {Krx3DPoint(0, 0, 0), Krx3DPoint(3, 2, 1), Krx3DPoint(-3, 4, 2), Krx3DPoint(0, 6, -4)}));
        } else {
            SetProfile(*Line(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 5)));
        }
        const Krx3DPoint guideStart(0, 500, 40);
        if (c.farGuide) {
            SetInput(u"Guide2Input", AddCurve(*Line(guideStart, Krx3DPoint(100, 520, 40))));
        }
        EXPECT_EQ(op->Execute(0), 0) << c.name;
        const auto* body = dynamic_cast<const HevKrTopBody*>(op->GetResult().Get());
        ASSERT_NE(body, nullptr) << c.name;
        if (c.farGuide) {
            EXPECT_LT(body->ClosestPoint(guideStart, nullptr, nullptr, 0.0), List().GetDouble(W(u"ApproxTolerance")));
            EXPECT_TRUE(List().GetBool(W(u"SnapTranslate")));
        }
        for (const std::string& key : PostedKeys()) ADD_FAILURE() << c.name << ": " << key;
        TearDown();
    }
}

}  // namespace
}  // namespace profile_test

namespace profile_test {
namespace {

double WireLength(const HevKrTopObject* object) {
    const auto* body = dynamic_cast<const HevKrTopBody*>(object);
    if (body == nullptr) return -1.0;
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    if (!wire || !wire->BuildFullParametrisation(false, true)) return -1.0;
    return wire->GetEndParameter();
}

// A spine of three straight edges (length 30) extended by 10 percent: the
// two end edges grow by 3 each along their own lines, the middle one stays;
// the guide, the same body, follows.
TEST_F(ProfileOperatorTest, SpineExtensionGrowsOnlyTheEndEdgesByThePercentOfTheWhole) {
    std::vector<HevKrRefPtr<KrxCurve>> pieces = {HevKrRefPtr<KrxCurve>(Line(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0))),
                                                 HevKrRefPtr<KrxCurve>(Line(Krx3DPoint(10, 0, 0), Krx3DPoint(10, 10, 0))),
                                                 HevKrRefPtr<KrxCurve>(Line(Krx3DPoint(10, 10, 0), Krx3DPoint(20, 10, 0)))};
    HevKrRefPtr<HevKrTopObject> spine(GetBoundTopFactory(nullptr)->CreateBodyFromWire(
        nullptr, HevKrMakeRef<KrxWire>(pieces), false, 0.02, 0.001));
    ASSERT_NEAR(WireLength(spine.Get()), 30.0, 1e-9);
    HevKrRefPtr<HevKrTopObject> guide = spine;
    op->ExtrapolateWireEnds(spine, guide, 10.0);
    EXPECT_EQ(guide.Get(), spine.Get());
    EXPECT_NEAR(WireLength(spine.Get()), 36.0, 1e-3);
    const auto* body = dynamic_cast<const HevKrTopBody*>(spine.Get());
    ASSERT_NE(body, nullptr);
    Krx3DPoint start, end;
    body->GetEndPoints(start, end);
    EXPECT_LT(start.DistanceTo(Krx3DPoint(-3, 0, 0)), 1e-3);
    EXPECT_LT(end.DistanceTo(Krx3DPoint(23, 10, 0)), 1e-3);
    // The corners stay where they were.
    EXPECT_LT(body->ClosestPoint(Krx3DPoint(10, 0, 0), nullptr, nullptr, 0.0), 1e-6);
    EXPECT_LT(body->ClosestPoint(Krx3DPoint(10, 10, 0), nullptr, nullptr, 0.0), 1e-6);
    // Percentages that are no finite positive number leave the body as it is.
    for (double percent : {0.0, -10.0, double(NAN), double(INFINITY)}) {
        HevKrRefPtr<HevKrTopObject> same = spine;
        HevKrRefPtr<HevKrTopObject> none;
        op->ExtrapolateWireEnds(same, none, percent);
        EXPECT_EQ(same.Get(), spine.Get()) << percent;
    }
}

// A curved planar spine without support gets the plane through its points
// as support, and the guide without support shares it.
TEST_F(ProfileOperatorTest, ASpineWithoutSupportGetsItsPlane) {
    auto spine = Curve(4, {0.0, 1.0}, {4, 4},
                       {Krx3DPoint(0, 0, 0), Krx3DPoint(10, 10, 5), Krx3DPoint(20, -5, 10), Krx3DPoint(30, 0, 15)});
    SetSpine(*spine);
    ASSERT_TRUE(op->PrepareTopOperator(true, false));
    HevKrProfileTopOperator* top = op->GetTopOperator();
    ASSERT_TRUE(top->spineSupport);
    EXPECT_EQ(top->guideSupport.Get(), top->spineSupport.Get());
    const auto* plane = dynamic_cast<const HevKrTopBody*>(top->spineSupport.Get());
    ASSERT_NE(plane, nullptr);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_LT(plane->ClosestPoint(PointOn(*spine, i / 10.0), nullptr, nullptr, 0.0), 1e-6) << i;
    }
}

// With "ProfileRadiusEnd" a picked end profile gives way to the generated
// end arc of "ProfileRadiusE" about the spine's end.
TEST_F(ProfileOperatorTest, RadiusEndReplacesThePickedEndProfile) {
    auto spine = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 80));
    SetSpine(*spine);
    SetProfile(*Line(Krx3DPoint(0, 0, 80), Krx3DPoint(5, 5, 80)), u"ProfileInputEnd");
    SetBool(u"ProfileRadiusEnd", true);
    SetDouble(u"ProfileRadiusE", 3.0);
    ASSERT_TRUE(op->PrepareTopOperator(true, false));
    const HevKrRefPtr<HevKrTopObject> end = op->GetTopOperator()->profileEnd;
    EXPECT_NEAR(WireLength(end.Get()), 2.0 * M_PI * 3.0, 1e-3);
    const auto* body = dynamic_cast<const HevKrTopBody*>(end.Get());
    ASSERT_NE(body, nullptr);
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    ASSERT_TRUE(wire && wire->BuildFullParametrisation(false, true));
    for (int i = 0; i < 12; ++i) {
        double p[3];
        wire->Evaluate(wire->GetEndParameter() * i / 12.0, p);
        EXPECT_NEAR(Krx3DPoint(p).DistanceTo(Krx3DPoint(0, 0, 80)), 3.0, 1e-3);
    }
}

}  // namespace
}  // namespace profile_test

namespace profile_test {
namespace {

// A spine picked as two curves is swept as one: the pipe runs the whole
// length at its radius.
TEST_F(ProfileOperatorTest, ASpinePickedInPiecesIsSweptWhole) {
    auto first = Line(Krx3DPoint(0, 0, 0), Krx3DPoint(50, 0, 0));
    auto second = Line(Krx3DPoint(50, 0, 0), Krx3DPoint(100, 0, 0));
    CRhinoObject* a = AddCurve(*first);
    CRhinoObject* b = AddCurve(*second);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    for (const char16_t* name : {u"SpineInput", u"GuideInput"}) {
        Input(name)->SetFeatureInfos({HevKrFeatureInfo::FromObject(a), HevKrFeatureInfo::FromObject(b)});
    }
    ASSERT_EQ(op->Execute(0), 0) << ::testing::PrintToString(PostedKeys());
    const auto points = SamplePoints(ResultSurfaces(op->GetResult()), 20, 10);
    ASSERT_FALSE(points.empty());
    double xmin = 1e9, xmax = -1e9;
    for (const Krx3DPoint& p : points) {
        xmin = std::min(xmin, p.GetX());
        xmax = std::max(xmax, p.GetX());
        EXPECT_NEAR(std::hypot(p.GetY(), p.GetZ()), 5.0, 0.01);
    }
    EXPECT_LT(xmin, 5.0);
    EXPECT_GT(xmax, 95.0);
}

}  // namespace
}  // namespace profile_test
