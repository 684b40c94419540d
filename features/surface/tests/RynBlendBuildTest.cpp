// The build of the blend feature. What the build sends is read back from a
// recording topology blend operator put in the feature's holder: its setters
// are the real ones, its run hands back a prepared body and its statistics
// the figures a case asks for. The continuity measurement is checked on
// supports whose joins with a result are known in closed form, and a real
// build between two plates is checked against the plates' edges.
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/computations/HevKrTopConnectChecker.h"
#include "features/surface/RynBlendOperator.h"
#include "features/surface/tests/BlendPlatesFixture.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

namespace {

// The figures the recording operator's statistics answer.
struct BlendBuildFigures {
    double deviation = 0.001;
    double angleDeviation = 0.001;
    double internalNormal = 0.001;
    int segments = 1;
    int faces = 1;
    int controlPoints = 24;
    double base1 = 0.0;
    double base2 = 0.0;
    double boundary1 = 0.0;
    double boundary2 = 0.0;
    // Below the 5.0 that the radius cases ask for, so a case that sets MinimumCrossRadius must
    // also set this figure, or the default itself would count as too small a radius.
    double minimumRadius = 3.0;
};

// The topology blend operator with every setter of its own; the run hands
// back the body it was given (and the trim flags), the statistics the
// figures, and the settled orientation what the case put there.
class BlendBuildRecorder : public HevKrTopBlendOperator {
public:
    BlendBuildRecorder() : HevKrTopBlendOperator(HevKrMakeRef<HevKrConfig>(3, 10)) {}
    // Nothing is computed here. Both the operator's own result and the caller's holder get the
    // prepared body, because the build may read either one, and the holder passed in is returned
    // so that calls can be chained on it.
    ObjectHolder& Run(ObjectHolder& out, int mode) override {
        // Counted so that a case can tell a build that stopped before the operator (0 runs) from
        // one that ran and was then refused.
        ++runs;
        runMode = mode;
        result = body;
        out = body;
        trimmedSupportFlags = trimFlags;
        // 0 means that the case has no opinion: the orientation the build sent in then stays as it
        // is. Only 1 or -1 replaces it, as if the operator had settled on a side.
        if (settledOrientation != 0) {
            resultOrientation = settledOrientation;
        }
        return out;
    }
    // The figures are independent of the body handed out. A case can thus pair a good body with
    // bad figures, or a body that meets a plate at an angle with figures that claim it is tangent,
    // and see which of the two the build believes.
    void GetResultQuality(double& deviation, double& angle, double& internal, int& segments, int& faces,
                          int& controlPoints, double& base1, double& base2, double& boundary1, double& boundary2,
                          double& minimum) const override {
        deviation = figures.deviation;
        angle = figures.angleDeviation;
        internal = figures.internalNormal;
        segments = figures.segments;
        faces = figures.faces;
        controlPoints = figures.controlPoints;
        base1 = figures.base1;
        base2 = figures.base2;
        boundary1 = figures.boundary1;
        boundary2 = figures.boundary2;
        minimum = figures.minimumRadius;
    }
    // Read when Run is called, not when the recorder is made, so a case may still exchange the
    // body or alter the figures after MakeRecorded, as long as it does so before Execute.
    ObjectHolder body;
    BlendBuildFigures figures;
    int trimFlags = 0;
    int settledOrientation = 0;
    int runs = 0;
    // Stays at -1, which no case passes as a mode, until the first run.
    int runMode = -1;
};

// A body the validity check refuses.
class BlendBuildInvalidBody : public HevKrTopBody {
public:
    // Only the verdict is overridden; the body is otherwise an empty one. The build has to ask
    // IsValid to refuse it, since the recorder's figures remain good.
    bool IsValid() const override { return false; }
};

// Two plates as the blend-plates model has them: Plate1 in z = 0 over
// x in [-40, 0], Plate2 rising at 30 degrees from x = 20; their near edges
// run parallel along y in [0, 60], 20 apart.
class BlendBuildTest : public StandInDocumentTest {
protected:
    static constexpr double kWidth = blend_plates::kWidth;
    static constexpr double kGap = blend_plates::kGap;

    void SetUp() override {
        // The base fixture comes first because the plates below are added to its document.
        StandInDocumentTest::SetUp();
        // The message handler is shared by the whole process, and the cases compare the complete
        // posted text, so a message left by an earlier test would make them fail.
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        m_plate1 = blend_plates::Plate(0);
        m_plate2 = blend_plates::Plate(1);
        m_objects[0] = Doc()->AddBrepObject(m_plate1);
        m_objects[1] = Doc()->AddBrepObject(m_plate2);
        // The index is looked up in the local brep but used on the document object in MakeBlend,
        // so both must number their edges alike. A plate changed after this point would need its
        // edge looked up again.
        m_edges[0] = blend_plates::EdgeAt(m_plate1, blend_plates::NearEdgeMiddle(0));
        m_edges[1] = blend_plates::EdgeAt(m_plate2, blend_plates::NearEdgeMiddle(1));
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests may
        // use the objects and the edge indices without checking them again.
        ASSERT_NE(m_objects[0], nullptr);
        ASSERT_NE(m_objects[1], nullptr);
        ASSERT_GE(m_edges[0], 0);
        ASSERT_GE(m_edges[1], 0);
        // The creation mode is a global option that one of the tests changes. Its value is
        // remembered here and put back in TearDown, so that the order in which tests run does not
        // matter.
        HevKrRefPtr<HevKrParUIValue> creation =
            HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
        if (creation) {
            m_previousCreation = creation->GetInt();
        }
    }
    // Runs after a failed test too, which is why the option is restored here and not at the end of
    // the test that changes it. The base fixture is torn down last, in the reverse order of SetUp.
    void TearDown() override {
        HevKrRefPtr<HevKrParUIValue> creation =
            HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
        if (creation) {
            creation->SetInt(m_previousCreation);
        }
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        StandInDocumentTest::TearDown();
    }

    // The blend feature between the plates' near edges, each plate its
    // side's support; a journal as a command's build has one.
    HevKrRefPtr<RynBlendOperator> MakeBlend(bool withSupport2 = true) {
        // With withSupport2 false the second edge is still given and only its support is left
        // empty; that is the case of a side whose continuity has nothing to be measured against.
        HevKrRefPtr<RynBlendOperator> op = blend_plates::NewBlend();
        const char16_t* edges[2] = {u"Edge1Input", u"Edge2Input"};
        const char16_t* supports[2] = {u"Support1Input", u"Support2Input"};
        for (int side = 0; side < 2; ++side) {
            // The edge goes in as a component of the plate's object, the support further down as
            // the whole object. The edge chain and the support of a side therefore come from the
            // same plate.
            blend_plates::Input(*op, edges[side])
                ->SetFeatureInfos({HevKrFeatureInfo::FromComponent(
                    m_objects[side], ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, m_edges[side]))});
            if (side == 0 || withSupport2) {
                blend_plates::Input(*op, supports[side])->SetFeatureInfos({HevKrFeatureInfo::FromObject(m_objects[side])});
            }
        }
        // Needed for the build to get as far as the operator: without a journal Execute returns 3
        // and the operator is not run.
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
        return op;
    }

    // The feature with a recording operator whose run hands out a stand-in
    // result: by default one tangent to both plates, so that a build whose
    // figures are within the tolerances succeeds.
    HevKrRefPtr<RynBlendOperator> MakeRecorded(HevKrRefPtr<BlendBuildRecorder>& recorder, bool flat = false) {
        // The feature is wired to both plates as for a real build, and only the operator in its
        // holder is exchanged. The recorder is also handed to the caller, who sets its figures
        // before Execute and reads the received settings afterwards.
        HevKrRefPtr<RynBlendOperator> op = MakeBlend();
        recorder = HevKrMakeRef<BlendBuildRecorder>();
        // The body has to be tangent by default because the build measures the joins itself. With
        // the flat bridge it is refused at Plate2 whatever the figures say.
        recorder->body = HevKrRefPtr<HevKrTopObject>(blend_plates::Body(flat ? Bridge() : TangentBridge()));
        op->SetTopBlendOperator(HevKrRefPtr<HevKrTopBlendOperator>(recorder));
        return op;
    }

    // The flat plate z = 0 between the plates' near edges (x in [0, kGap]):
    // a stand-in result that runs exactly along both rails, tangent to
    // Plate1 and at 30 degrees to Plate2.
    const CRhinoObject* Bridge() {
        // Made on first use and then shared by all cases of one test, so a loop over a table does
        // not fill the document with copies. The test framework makes a new fixture for each test,
        // so the pointer does not outlive its document.
        if (m_bridge == nullptr) {
            // With kGap 20 and kWidth 60 the plate covers x from 0 to 20 and y from 0 to 60. Its
            // sides at x = 0 and x = 20 coincide with the two near edges, so the gap at both joins
            // is 0 and only the angle can differ.
            m_bridge = Doc()->AddBrepObject(blend_plates::Plate(
                ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)), kGap, kWidth));
        }
        return m_bridge;
    }

    // A cubic sheet swept along y between the plates' near edges: its first
    // control-point leg runs along Plate1, its last along Plate2, so it is
    // tangent to both along both rails.
    const CRhinoObject* TangentBridge() {
        if (m_tangentBridge == nullptr) {
            const double a = 30.0 * ON_PI / 180.0;
            // The leg length sets how strongly the sheet is curved at its rails. By the end
            // curvature of a cubic Bezier, 2/3 of the height of the third point over the squared
            // leg, the first rail has 2/3 * 3.5 / 49 = 0.048 against 0 on the flat plate. The
            // sheet is thus tangent there but not curvature continuous.
            const double leg = 7.0;
            // For kGap 20 the third point is (13.94, 0, -3.5), so the last leg is (6.06, 0, 3.5) =
            // 7 (cos 30, 0, sin 30), the direction in which Plate2 rises. The first leg (7, 0, 0)
            // lies in the plane of Plate1. Moving an inner point off these lines would break the
            // tangency the successful builds rely on.
            const ON_3dPoint section[4] = {ON_3dPoint(0, 0, 0), ON_3dPoint(leg, 0, 0),
                                           ON_3dPoint(kGap - leg * std::cos(a), 0, -leg * std::sin(a)),
                                           ON_3dPoint(kGap, 0, 0)};
            // Order equals control-point count in both directions (4 and 4, 2 and 2), so the
            // surface is a single Bezier span. The order 4 across the rails is what a successful
            // build later writes back as its approximation order.
            ON_NurbsSurface nurbs(3, false, 4, 2, 4, 2);
            nurbs.MakeClampedUniformKnotVector(0, 1.0);
            nurbs.MakeClampedUniformKnotVector(1, 1.0);
            for (int i = 0; i < 4; ++i) {
                for (int j = 0; j < 2; ++j) {
                    // j = 0 puts the section at y = 0 and j = 1 at y = kWidth. The sheet thus
                    // covers the full length of the near edges, without a stretch where a join
                    // would be missing.
                    nurbs.SetCV(i, j, section[i] + ON_3dVector(0, j * kWidth, 0));
                }
            }
            ON_Brep brep;
            brep.NewFace(nurbs);
            m_tangentBridge = Doc()->AddBrepObject(brep);
        }
        return m_tangentBridge;
    }

    // Kept beside the document objects because the near edges are looked up in these breps.
    ON_Brep m_plate1;
    ON_Brep m_plate2;
    // This and the other object pointers are not owned: the document made the objects, and the
    // fixture does not delete them.
    const CRhinoObject* m_bridge = nullptr;
    const CRhinoObject* m_tangentBridge = nullptr;
    const CRhinoObject* m_objects[2] = {nullptr, nullptr};
    int m_edges[2] = {-1, -1};
    // Also what TearDown writes back if SetUp ends at one of its assertions, before the option has
    // been read.
    int m_previousCreation = 2;
};

// ---- what the build sends ----

TEST_F(BlendBuildTest, TheSettingsAreSentAsTheBuildDerivesThem) {
    // A case lists only what differs from a new blend. What it expects of an unlisted setting
    // therefore rests on that setting's default, and changing a default of the feature can move
    // expectations here.
    struct Case {
        const char* what;
        std::vector<std::pair<const char16_t*, int>> ints;
        std::vector<std::pair<const char16_t*, double>> doubles;
        std::vector<std::pair<const char16_t*, bool>> bools;
        // Read back from the operator.
        std::function<void(const BlendBuildRecorder&)> check;
    };
    // The tension modes show that the stored and the sent numbers differ: 0 stays 0, while 1
    // becomes 2 and 3 becomes 4. The three G2 alignment results fit a reading with one bit per
    // side, where the bit of a side whose blend mode is 1 is dropped: 3 with modes 1 and 2 leaves
    // 2, with 1 and 1 leaves 0, and with 3 and 2 stays 3.
    const Case cases[] = {
        {"tension mode 0", {{u"TensionMode", 0}}, {}, {}, [](auto& r) { EXPECT_EQ(r.tensionMode, 0); }},
        {"tension mode 1", {{u"TensionMode", 1}}, {}, {}, [](auto& r) { EXPECT_EQ(r.tensionMode, 2); }},
        {"tension mode 3", {{u"TensionMode", 3}}, {}, {}, [](auto& r) { EXPECT_EQ(r.tensionMode, 4); }},
        {"G2 alignment 3 with blend modes 1 and 2",
         {{u"G2Alignment", 3}, {u"BlendMode1", 1}, {u"BlendMode2", 2}},
         {},
         {},
         [](auto& r) { EXPECT_EQ(r.g2Alignment, 2); }},
        {"G2 alignment 3 with blend modes 1 and 1",
         {{u"G2Alignment", 3}, {u"BlendMode1", 1}, {u"BlendMode2", 1}},
         {},
         {},
         [](auto& r) { EXPECT_EQ(r.g2Alignment, 0); }},
        {"G2 alignment 3 with blend modes 3 and 2",
         {{u"G2Alignment", 3}, {u"BlendMode1", 3}, {u"BlendMode2", 2}},
         {},
         {},
         [](auto& r) { EXPECT_EQ(r.g2Alignment, 3); }},
        {"boundary 1 given: codes 0 whatever the edges hold",
         {{u"Edge1Boundary", 2}, {u"Edge2Boundary", 3}, {u"Edge1Boundary2", 0}, {u"Edge2Boundary2", 1}},
         {},
         {{u"Boundary1Useful", true}},
         [](auto& r) {
             // Only boundary 1 is marked as given, so only its two codes are forced to 0, although
             // the edges hold 2 and 3. Boundary 2 still follows the rule of stored code plus 1: 0
             // becomes 1 and 1 becomes 2. A sent 0 thus means a given boundary and cannot be
             // confused with a stored code 0.
             EXPECT_EQ(r.boundary1ModeEdge1, 0);
             EXPECT_EQ(r.boundary1ModeEdge2, 0);
             EXPECT_EQ(r.boundary2ModeEdge1, 1);
             EXPECT_EQ(r.boundary2ModeEdge2, 2);
             // The stored codes go as they are.
             EXPECT_EQ(r.rawBoundary1CodeEdge1, 2);
             EXPECT_EQ(r.rawBoundary2CodeEdge1, 0);
         }},
        {"no boundary given: the edge codes plus 1",
         {{u"Edge1Boundary", 2}, {u"Edge2Boundary", 3}, {u"Edge1Boundary2", 0}, {u"Edge2Boundary2", 1}},
         {},
         {},
         [](auto& r) {
             EXPECT_EQ(r.boundary1ModeEdge1, 3);
             EXPECT_EQ(r.boundary1ModeEdge2, 4);
             EXPECT_EQ(r.boundary2ModeEdge1, 1);
             EXPECT_EQ(r.boundary2ModeEdge2, 2);
         }},
        {"boundary 2 given", {{u"Edge1Boundary2", 2}}, {}, {{u"Boundary2Useful", true}},
         [](auto& r) {
             // The stored 2 would go as 3 if no boundary were given; the flag of boundary 2 wins
             // over it. Boundary 1 is not given and its code is not set by the case, so the 2
             // expected for edge 1 is the default code 1 plus 1.
             EXPECT_EQ(r.boundary2ModeEdge1, 0);
             EXPECT_EQ(r.boundary2ModeEdge2, 0);
             EXPECT_EQ(r.boundary1ModeEdge1, 2);
         }},
        {"overcrowning in percent of length 5",
         {{u"OvercrowningType", 1}},
         {{u"OvercrowningLength", 5.0}, {u"OvercrowningLength2", 7.0}},
         {{u"OvercrowningChecked", true}},
         [](auto& r) {
             // Type 1 reads the length as percent: 5.0 / 100 = 0.05. Both sides get the first
             // length, and the 7.0 is ignored, because the two lengths count as equal unless
             // OvercrowningLengthEqual is switched off, as the next case does.
             EXPECT_DOUBLE_EQ(r.overcrowningLength1, 0.05);
             EXPECT_DOUBLE_EQ(r.overcrowningLength2, 0.05);
             EXPECT_EQ(r.overcrowningType, 1);
             // This one receives the length as stored, not the fraction.
             EXPECT_DOUBLE_EQ(r.blendOvercrowningLength, 5.0);
         }},
        {"overcrowning with two lengths of type 0",
         {{u"OvercrowningType", 0}},
         {{u"OvercrowningLength", 5.0}, {u"OvercrowningLength2", 7.0}},
         {{u"OvercrowningChecked", true}, {u"OvercrowningLengthEqual", false}},
         [](auto& r) {
             // Type 0 takes the lengths as they are, without the division by 100, and with the
             // equal switch off each side has its own.
             EXPECT_DOUBLE_EQ(r.overcrowningLength1, 5.0);
             EXPECT_DOUBLE_EQ(r.overcrowningLength2, 7.0);
             EXPECT_EQ(r.overcrowningType, 0);
         }},
        {"overcrowning unchecked",
         {{u"OvercrowningType", 1}},
         {{u"OvercrowningLength", 5.0}},
         {{u"OvercrowningChecked", false}},
         [](auto& r) {
             // Unchecking zeroes the lengths but not the type, so a reader of the operator has to
             // go by the lengths to see whether there is any overcrowning.
             EXPECT_EQ(r.overcrowningLength1, 0.0);
             EXPECT_EQ(r.overcrowningLength2, 0.0);
             EXPECT_EQ(r.overcrowningType, 1);
             EXPECT_EQ(r.blendOvercrowningLength, 0.0);
         }},
        {"curvature tools with all angles 0: no curvature check", {}, {}, {{u"ShowCurvatureTools", true}},
         [](auto& r) { EXPECT_FALSE(r.applyCrossAngles); }},
        {"curvature tools with one angle",
         {},
         {{u"AngleE2", 0.1}},
         {{u"ShowCurvatureTools", true}},
         [](auto& r) {
             // A single angle other than 0 is enough to switch the check on. The cases around this
             // one take away one condition at a time: all angles 0, the tools not shown, a
             // constrained-section mode.
             EXPECT_TRUE(r.applyCrossAngles);
             EXPECT_DOUBLE_EQ(r.crossAngleE2, 0.1);
         }},
        {"an angle without the curvature tools", {}, {{u"AngleA1", 0.1}}, {},
         [](auto& r) { EXPECT_FALSE(r.applyCrossAngles); }},
        {"an angle in a constrained-section mode",
         {{u"CLCMode", 3}},
         {{u"AngleA1", 0.1}},
         {{u"ShowCurvatureTools", true}},
         [](auto& r) {
             // The tools are shown and an angle is set, which would switch the check on in the
             // ordinary mode; the constrained-section mode alone turns it off.
             EXPECT_FALSE(r.applyCrossAngles);
             EXPECT_EQ(r.clcMode, 3);
         }},
        {"inversions and edge inversion",
         {},
         {},
         {{u"Invert2", true}, {u"EdgeInvert", true}},
         [](auto& r) {
             // Each switch is sent as a sign, 1 for off and -1 for on. The first side is left
             // alone to show that the sides are not mixed up.
             EXPECT_EQ(r.inversion1, 1);
             EXPECT_EQ(r.inversion2, -1);
             EXPECT_EQ(r.edgeInversion, -1);
         }},
        {"tension and curvature factors in A1, E1, A2, E2 order",
         {},
         {{u"TensionFactorA1", 1.1},
          {u"TensionFactorE1", 1.2},
          {u"TensionFactorA2", 1.3},
          {u"TensionFactorE2", 1.4},
          {u"CurvatureFactorA1", 0.5},
          {u"CurvatureFactorE2", 0.7}},
         {},
         [](auto& r) {
             // Four different values, so that two swapped in the sending order would show. For the
             // curvature factors the first and the last of the order are set, which pins its two
             // ends.
             EXPECT_DOUBLE_EQ(r.tensionFactorA1, 1.1);
             EXPECT_DOUBLE_EQ(r.tensionFactorE1, 1.2);
             EXPECT_DOUBLE_EQ(r.tensionFactorA2, 1.3);
             EXPECT_DOUBLE_EQ(r.tensionFactorE2, 1.4);
             EXPECT_DOUBLE_EQ(r.curvatureFactorA1, 0.5);
             EXPECT_DOUBLE_EQ(r.curvatureFactorE2, 0.7);
         }},
        {"trims and closing",
         {{u"ClosingMode", 3}},
         {{u"ClosingParameter1", 0.25}, {u"ClosingParameter2", 0.75}},
         {{u"TrimBase2", true}},
         [](auto& r) {
             // TrimBase is the first side's switch and TrimBase2 the second's; only the second is
             // set here, so a mix-up of the sides would show in both lines.
             EXPECT_EQ(r.trimSupport1, 0);
             EXPECT_EQ(r.trimSupport2, 1);
             EXPECT_EQ(r.closingMode, 3);
             EXPECT_DOUBLE_EQ(r.closingParameter1, 0.25);
             EXPECT_DOUBLE_EQ(r.closingParameter2, 0.75);
         }},
        {"segmentation 3: mode 4, not direct",
         {{u"Segmentation", 3}},
         {},
         {},
         [](auto& r) {
             // The stored 3 is sent as 4, and direct segmentation is reported as not allowed at
             // the same time; the two settings come from the one stored value.
             EXPECT_EQ(r.segmentationMode, 4);
             EXPECT_FALSE(r.segmentationAllowed);
         }},
        {"simplification and the final switch",
         {},
         {},
         {{u"Simplification", true}},
         [](auto& r) {
             // The operator keeps the opposite of the stored switch, so Simplification on has to
             // arrive as false.
             EXPECT_FALSE(r.withoutSimplification);
             EXPECT_TRUE(r.approximationFinalSwitch);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a feature and a recorder of its own; otherwise a setting of one case
        // would still stand in the list for the next.
        HevKrRefPtr<BlendBuildRecorder> recorder;
        HevKrRefPtr<RynBlendOperator> op = MakeRecorded(recorder);
        HevKrParList* list = op->GetParameterList();
        for (const auto& v : c.ints) list->SetInt(HevKrWString(v.first), v.second);
        for (const auto& v : c.doubles) list->SetDouble(HevKrWString(v.first), v.second);
        for (const auto& v : c.bools) list->SetBool(HevKrWString(v.first), v.second);
        // Mode 1 is the preview. The build must succeed here even though only the settings are of
        // interest, because a refused one could have stopped before the operator and left the
        // recorder at its initial values.
        EXPECT_EQ(op->Execute(1), 0) << blend_plates::Posted();
        EXPECT_EQ(recorder->runs, 1);
        EXPECT_EQ(recorder->runMode, 1);
        c.check(*recorder);
    }
}

// All values are set through the outer list, whichever list holds them, and are then read from the
// recorder. The sides get different values throughout, so that a swap of side 1 and side 2 would
// be seen.
TEST_F(BlendBuildTest, TheApproximationAndInputsComeFromTheListAndItsSubList) {
    HevKrRefPtr<BlendBuildRecorder> recorder;
    HevKrRefPtr<RynBlendOperator> op = MakeRecorded(recorder);
    HevKrParList* list = op->GetParameterList();
    list->SetInt(HevKrWString(u"ApproxOrder"), 5);
    list->SetDouble(HevKrWString(u"ApproxTolerance"), 0.02);
    // A negative mode has to pass through unchanged, not be clamped to 0.
    list->SetInt(HevKrWString(u"OrderDefMode"), -1);
    // The name is the key by which the parameter is found, so its spelling has to stay as it is
    // here.
    list->SetBool(HevKrWString(u"HarmonizeTangentLenghts"), true);
    list->SetInt(HevKrWString(u"Edge1Continuity"), 2);
    list->SetInt(HevKrWString(u"Edge2Continuity"), 0);
    // Only side 2 is extended; side 1 is checked to be still without extension below.
    list->SetBool(HevKrWString(u"Edge2Extend"), true);
    list->SetDouble(HevKrWString(u"Edge2ExtendValue"), 15.0);
    EXPECT_EQ(op->Execute(0), 0) << blend_plates::Posted();
    EXPECT_EQ(recorder->approximationOrder, 5);
    EXPECT_EQ(recorder->orderDefinitionMode, -1);
    EXPECT_DOUBLE_EQ(recorder->approximationTolerance, 0.02);
    EXPECT_TRUE(recorder->harmoniseTangentLengths);
    EXPECT_EQ(recorder->continuityEdge1, 2);
    EXPECT_EQ(recorder->continuityEdge2, 0);
    EXPECT_TRUE(recorder->extendEdge2);
    EXPECT_FALSE(recorder->extendEdge1);
    EXPECT_DOUBLE_EQ(recorder->extensionLength2, 15.0);
    // The chains are the plates' near edges, the supports the plates.
    for (int side = 0; side < 2; ++side) {
        const HevKrTopBlendOperator::ObjectHolder& chain = side == 0 ? recorder->edgeChain1 : recorder->edgeChain2;
        HevKrRefPtr<HevKrTopBody> body(chain);
        ASSERT_TRUE(body) << "side " << side + 1;
        // Kind 1 tells that the chain is made of edges: the build has to hand over the picked
        // edge, not the plate it belongs to.
        EXPECT_EQ(body->GetDimensionKind(), 1);
        Krx3DPoint middle;
        Krx3DVector along;
        body->GetMidPoint(middle, along);
        // The middle tells the two chains apart and shows that the whole edge was taken. With the
        // plates' sizes it is (0, 30, 0) for side 1 and (20, 30, 0) for side 2; a shortened edge
        // would have its middle elsewhere.
        EXPECT_NEAR(middle[0], side == 0 ? 0.0 : kGap, 1e-9);
        EXPECT_NEAR(middle[1], 0.5 * kWidth, 1e-9);
        EXPECT_NEAR(middle[2], 0.0, 1e-9);
    }
    EXPECT_TRUE(recorder->support1 && recorder->support2);
    // MakeBlend fills no boundary input, and an unfilled input has to arrive as an empty holder.
    EXPECT_FALSE(recorder->boundary1 || recorder->boundary2);
    EXPECT_TRUE(recorder->journal);
    // Without manual coupling the operator couples by itself.
    EXPECT_EQ(recorder->automaticCoupling, 1);
}

// ---- what the build writes back ----

TEST_F(BlendBuildTest, TheStatisticsAreWrittenBack) {
    // The stored deviation is the largest of the result's and the two boundaries', rounded to five
    // decimals. 0.0123456 is 1234.56 steps of 0.00001 and becomes 1235, or 0.01235; 0.0300004 is
    // 3000.04 steps and becomes 0.03; 0.000015 is one and a half steps and goes up to 0.00002.
    struct Case {
        const char* what;
        double deviation;
        double boundary1;
        double boundary2;
        double stored;
    } cases[] = {
        {"result deviation rounded half up", 0.0123456, 0.0, 0.0, 0.01235},
        {"a larger boundary deviation", 0.0123456, 0.02, 0.0, 0.02},
        {"a larger second boundary deviation", 0.001, 0.0, 0.0300004, 0.03},
        {"exactly half way rounds up", 0.000015, 0.0, 0.0, 0.00002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HevKrRefPtr<BlendBuildRecorder> recorder;
        HevKrRefPtr<RynBlendOperator> op = MakeRecorded(recorder);
        recorder->figures.deviation = c.deviation;
        recorder->figures.boundary1 = c.boundary1;
        recorder->figures.boundary2 = c.boundary2;
        recorder->figures.angleDeviation = 0.004;
        recorder->figures.internalNormal = 0.006;
        recorder->figures.segments = 3;
        recorder->figures.faces = 2;
        recorder->figures.controlPoints = 77;
        recorder->figures.base1 = 0.01;
        recorder->figures.base2 = 0.02;
        recorder->figures.minimumRadius = 4.5;
        // The list of a new blend has no orientation stored yet, so this value is taken over. A
        // stored one would be kept, as a later test shows.
        recorder->settledOrientation = -1;
        // Figures within the tolerances: the build succeeds.
        op->GetParameterList()->SetDouble(HevKrWString(u"ApproxTolerance"), 0.05);
        ASSERT_EQ(op->Execute(0), 0) << blend_plates::Posted();
        const HevKrParList* list = op->GetParameterList();
        // The margin is far below the rounding step of 0.00001, so a value rounded to the
        // neighbouring step would fail.
        EXPECT_NEAR(list->GetDouble(HevKrWString(u"ResultDeviation")), c.stored, 1e-12);
        EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"ResultAngleDeviation")), 0.004);
        EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"ResultInternalNormalDeviation")), 0.006);
        // The larger of the angle deviation (0.004) and the internal normal deviation (0.006).
        EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"ResultNormalDeviation")), 0.006);
        EXPECT_EQ(list->GetInt(HevKrWString(u"ResultSegments")), 3);
        EXPECT_EQ(list->GetInt(HevKrWString(u"ResultFaces")), 2);
        EXPECT_EQ(list->GetInt(HevKrWString(u"ResultControlPoints")), 77);
        EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"Base1NormalDeviation")), 0.01);
        EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"Base2NormalDeviation")), 0.02);
        // The boundary deviations are written as the operator gave them; the rounding applies to
        // the combined figure only, so 0.0300004 stays 0.0300004 here.
        EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"BoundaryDeviation")), c.boundary1);
        EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"BoundaryDeviation2")), c.boundary2);
        EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"ResultMinimumRadius")), 4.5);
        // The orientation the operator settled on is kept for the next build.
        EXPECT_EQ(list->GetInt(HevKrWString(u"GlobalResultOrientation")), -1);
        // The current continuities are measured: the stand-in result is
        // tangent to both plates.
        EXPECT_EQ(list->GetInt(HevKrWString(u"CurrentEdge1Continuity")), 1);
        EXPECT_EQ(list->GetInt(HevKrWString(u"CurrentEdge2Continuity")), 1);
        // The changed marks are cleared after the write-back.
        EXPECT_FALSE(list->IsParameterChanged(HevKrWString(u"ResultDeviation")));
    }
}

// The counterpart to the write-back test: here the body and the figures contradict each other on
// purpose. The third case shows the curvature tools with all angles at 0, a combination that does
// not switch on the operator's curvature check.
TEST_F(BlendBuildTest, TheAngleAndContinuitiesWrittenAreMeasuredWithoutTheCurvatureCheck) {
    // The flat stand-in result is tangent to Plate1 and meets Plate2 at
    // 30 degrees, though G1 was asked on both sides and the operator's own
    // figure claims a small angle. The figure written is the measured
    // angle, and the build is refused for it, whatever the operator said.
    struct Case {
        const char* what;
        double claimed;
        bool curvatureTools;
    } cases[] = {
        {"operator claims a small angle", 0.004, false},
        {"operator claims nothing", 0.0, false},
        {"curvature tools shown without boundary angles", 0.004, true},
    };
    const double thirtyDegrees = ON_PI / 6.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrRefPtr<BlendBuildRecorder> recorder;
        // The true picks the flat bridge instead of the tangent sheet; everything else about the
        // feature is the same.
        HevKrRefPtr<RynBlendOperator> op = MakeRecorded(recorder, true);
        recorder->figures.angleDeviation = c.claimed;
        HevKrParList* list = op->GetParameterList();
        list->SetDouble(HevKrWString(u"ApproxTolerance"), 0.05);
        list->SetBool(HevKrWString(u"ShowCurvatureTools"), c.curvatureTools);
        // 30 degrees are 0.524 in radians, far beyond the normal tolerance of less than 0.01 that
        // the message cases use, so the build ends with 3 whichever figure was claimed.
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_EQ(blend_plates::Posted(), std::string(" NormalTransitionToExtFailed"));
        EXPECT_FALSE(op->GetResult());
        EXPECT_NEAR(list->GetDouble(HevKrWString(u"ResultAngleDeviation")), thirtyDegrees, 1e-6);
        // Only a lower bound, since this figure also takes in the internal normal deviation and
        // may be larger than the angle at the join.
        EXPECT_GE(list->GetDouble(HevKrWString(u"ResultNormalDeviation")), thirtyDegrees - 1e-6);
        // The bridge and Plate1 lie in one plane, so their join would pass a higher grade too; the
        // grade does not go beyond the continuity asked, which is 1. At Plate2 the edges meet but
        // the normals do not, which leaves 0.
        EXPECT_EQ(list->GetInt(HevKrWString(u"CurrentEdge1Continuity")), 1);
        EXPECT_EQ(list->GetInt(HevKrWString(u"CurrentEdge2Continuity")), 0);
    }
}

// Two rules on orientation in one test: a value already in the list wins over what the operator
// settles on, and a repeated build is oriented by the result the feature still holds.
TEST_F(BlendBuildTest, AStoredOrientationIsNotOverwritten) {
    HevKrRefPtr<BlendBuildRecorder> recorder;
    HevKrRefPtr<RynBlendOperator> op = MakeRecorded(recorder);
    op->GetParameterList()->SetInt(HevKrWString(u"GlobalResultOrientation"), 1);
    // The opposite of the stored 1, so that an overwrite could not go unnoticed.
    recorder->settledOrientation = -1;
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(op->GetParameterList()->GetInt(HevKrWString(u"GlobalResultOrientation")), 1);
    // The previous result orients the next build.
    HevKrRefPtr<HevKrTopObject> first = op->GetResult();
    ASSERT_TRUE(first);
    ASSERT_EQ(op->Execute(0), 0);
    // Compared as the same object, not as equal geometry: the build has to pass on the previous
    // result before it replaces it.
    EXPECT_EQ(recorder->orientationReference.Get(), first.Get());
}

// Each row alters a passing build in one respect and states both the return code and the exact
// text. A message posted in addition fails a row just as a missing one does.
TEST_F(BlendBuildTest, EachMessagePostsOnItsConditionOnly) {
    struct Case {
        const char* what;
        int mode;
        // The constrained-section mode set here decides what a result without faces means: mode 7
        // points to the input, mode 3 to the radii, and without such a mode the build is accepted
        // and nothing is posted. The continuities set here decide which sides' base figures count,
        // as a position-only side is left out.
        std::vector<std::pair<const char16_t*, int>> ints;
        std::vector<std::pair<const char16_t*, double>> doubles;
        std::function<void(BlendBuildFigures&)> figures;
        // 0 and 3 are the codes that occur. The base transitions come with 0: they are warnings,
        // and the result is kept. Radius, internal normal, angle and deviation come with 3 and
        // drop the result.
        int code;
        const char* posted;
    };
    // Radian values of 5 and 0.5 degrees. The first bounds the base figures, the second the
    // internal normal and the angle deviation. The rows use twice the limit, so the 0.01745 that
    // refuses a build as an angle deviation would pass unmentioned as a base figure.
    const double normalProblem = 0.0872664626;
    const double newNormal = 0.00872664626;
    // Against a required radius of 5.0, 4.99 is 0.01 short and refused, while 4.9995 is 0.0005
    // short and within the allowance of 0.001. A side asked for curvature continuity or a
    // constrained-section mode switches the radius check off altogether, so even 1.0 passes. In an
    // update, mode 3, the radius message is still posted, but an angle deviation refuses the build
    // silently, and the base warnings are silent in preview and update alike.
    const Case cases[] = {
        {"a clean build", 0, {}, {}, [](BlendBuildFigures&) {}, 0, ""},
        {"minimum radius below the required one",
         0,
         {},
         {{u"MinimumCrossRadius", 5.0}},
         [](BlendBuildFigures& f) { f.minimumRadius = 4.99; },
         3,
         " MinimumRadiusFailed"},
        {"minimum radius within 0.001 of the required one",
         0,
         {},
         {{u"MinimumCrossRadius", 5.0}},
         [](BlendBuildFigures& f) { f.minimumRadius = 4.9995; },
         0,
         ""},
        {"minimum radius with a curvature-continuous side",
         0,
         {{u"Edge1Continuity", 2}},
         {{u"MinimumCrossRadius", 5.0}},
         [](BlendBuildFigures& f) { f.minimumRadius = 1.0; },
         0,
         ""},
        {"minimum radius in a constrained-section mode",
         0,
         {{u"CLCMode", 3}},
         {{u"MinimumCrossRadius", 5.0}},
         [](BlendBuildFigures& f) { f.minimumRadius = 1.0; },
         0,
         ""},
        {"no faces in constrained-section mode 7",
         0,
         {{u"CLCMode", 7}},
         {},
         [](BlendBuildFigures& f) { f.faces = 0; },
         3,
         " NoResultCheckInput"},
        {"no faces in constrained-section mode 3",
         0,
         {{u"CLCMode", 3}},
         {},
         [](BlendBuildFigures& f) { f.faces = 0; },
         3,
         " NoResultCheckRadii"},
        {"no faces without a constrained section", 0, {}, {}, [](BlendBuildFigures& f) { f.faces = 0; }, 0, ""},
        {"both bases beyond the tolerance",
         0,
         {},
         {},
         [=](BlendBuildFigures& f) { f.base1 = f.base2 = 2.0 * normalProblem; },
         0,
         " BaseNormalTransitionAll"},
        {"base 1 beyond the tolerance",
         0,
         {},
         {},
         [=](BlendBuildFigures& f) { f.base1 = 2.0 * normalProblem; },
         0,
         " BaseNormalTransition1"},
        {"base 1 beyond, side 2 position only",
         0,
         {{u"Edge2Continuity", 0}},
         {},
         [=](BlendBuildFigures& f) { f.base1 = f.base2 = 2.0 * normalProblem; },
         0,
         " BaseNormalTransition1"},
        {"base 1 beyond on a position-only side",
         0,
         {{u"Edge1Continuity", 0}},
         {},
         [=](BlendBuildFigures& f) { f.base1 = 2.0 * normalProblem; },
         0,
         ""},
        {"base 2 beyond the tolerance",
         0,
         {},
         {},
         [=](BlendBuildFigures& f) { f.base2 = 2.0 * normalProblem; },
         0,
         " BaseNormalTransition2"},
        {"internal normal beyond the tolerance",
         0,
         {},
         {},
         [=](BlendBuildFigures& f) {
             // Both figures are beyond the tolerance, yet only the internal message is expected:
             // it comes before the one for the transition to the supports, which is not posted as
             // well.
             f.internalNormal = 2.0 * newNormal;
             f.angleDeviation = 2.0 * newNormal;
         },
         3,
         " NormalTransitionFailed"},
        {"angle deviation beyond the tolerance",
         0,
         {},
         {},
         [=](BlendBuildFigures& f) { f.angleDeviation = 2.0 * newNormal; },
         3,
         " NormalTransitionToExtFailed"},
        {"angle deviation beyond the tolerance in an update", 3, {}, {},
         [=](BlendBuildFigures& f) { f.angleDeviation = 2.0 * newNormal; }, 3, ""},
        {"deviation beyond the approximation tolerance", 0, {}, {{u"ApproxTolerance", 0.01}},
         [](BlendBuildFigures& f) { f.deviation = 0.02; }, 3, ""},
        {"a transition in a preview", 1, {}, {}, [=](BlendBuildFigures& f) { f.base1 = 2.0 * normalProblem; }, 0, ""},
        {"a transition in an update", 3, {}, {}, [=](BlendBuildFigures& f) { f.base1 = 2.0 * normalProblem; }, 0, ""},
        {"minimum radius in an update",
         3,
         {},
         {{u"MinimumCrossRadius", 5.0}},
         [](BlendBuildFigures& f) { f.minimumRadius = 1.0; },
         3,
         " MinimumRadiusFailed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Posted() returns what has gathered in the shared handler, so without this a row would
        // also see the messages of the rows before it.
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrRefPtr<BlendBuildRecorder> recorder;
        HevKrRefPtr<RynBlendOperator> op = MakeRecorded(recorder);
        HevKrParList* list = op->GetParameterList();
        for (const auto& v : c.ints) list->SetInt(HevKrWString(v.first), v.second);
        for (const auto& v : c.doubles) list->SetDouble(HevKrWString(v.first), v.second);
        // Applied last, on top of the recorder's passing defaults.
        c.figures(recorder->figures);
        EXPECT_EQ(op->Execute(c.mode), c.code);
        EXPECT_EQ(blend_plates::Posted(), std::string(c.posted));
        if (c.code != 0) {
            // A failed build leaves no result object behind; the statistics
            // it wrote stay.
            EXPECT_FALSE(op->GetResult());
            HevKrRefPtr<HevKrTopObject> handed;
            op->GetTopOperatorResult(handed);
            EXPECT_FALSE(handed);
            // Shows the order inside the build: the statistics are written before the checks that
            // refuse the result, so a user can still see which figure was the cause.
            EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"ResultMinimumRadius")), recorder->figures.minimumRadius);
        } else {
            EXPECT_TRUE(op->GetResult());
        }
    }
}

// Here the figures all pass and the body alone is at fault, so the refusal can only come from the
// validity check.
TEST_F(BlendBuildTest, AnInvalidResultIsNotKept) {
    HevKrRefPtr<BlendBuildRecorder> recorder;
    HevKrRefPtr<RynBlendOperator> op = MakeRecorded(recorder);
    recorder->body = HevKrRefPtr<HevKrTopObject>(HevKrMakeRef<BlendBuildInvalidBody>());
    ASSERT_FALSE(recorder->body->IsValid());
    recorder->figures.controlPoints = 9;
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    // 9 differs from the recorder's default of 24, so the figure must come from this run; it is
    // written although the body is then thrown away.
    EXPECT_EQ(op->GetParameterList()->GetInt(HevKrWString(u"ResultControlPoints")), 9);
}

// The build has two preconditions, a chain on each side and a journal. Without a journal it ends
// silently, even if an edge is missing as well; with one, the missing edge is reported, in an
// update too.
TEST_F(BlendBuildTest, NoChainOrNoJournalBuildsNothing) {
    struct Case {
        const char* what;
        bool journal;
        bool edge2;
        int mode;
        const char* posted;
        int trimDone;
    } cases[] = {
        {"no second edge, with a journal", true, false, 0, " NoResultCheckInput", 0},
        {"no second edge, without a journal", false, false, 0, "", 0},
        {"both edges, without a journal", false, true, 1, "", 0},
        {"no second edge in an update", true, false, 3, " NoResultCheckInput", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrRefPtr<BlendBuildRecorder> recorder;
        HevKrRefPtr<RynBlendOperator> op = MakeRecorded(recorder);
        // A value other than 0, to tell a trim state that was reset from one that was left alone.
        // The builds in modes 0 and 1 reset it even though they fail; the update keeps the 5.
        op->GetParameterList()->SetInt(HevKrWString(u"ResultTrimDone"), 5);
        if (!c.edge2) {
            blend_plates::Input(*op, u"Edge2Input")->RemoveAllBRepAccesses();
        }
        if (!c.journal) {
            op->SetJournal(HevKrRefPtr<HevKrJournal>());
        }
        // An old result is put in on purpose: a build that cannot start has to drop it, or the
        // feature would go on showing a blend that no longer matches its inputs.
        op->SetResult(recorder->body);
        EXPECT_EQ(op->Execute(c.mode), 3);
        // The refusal comes before the operator is called, not from an empty result afterwards.
        EXPECT_EQ(recorder->runs, 0);
        EXPECT_EQ(blend_plates::Posted(), std::string(c.posted));
        EXPECT_FALSE(op->GetResult());
        EXPECT_EQ(op->GetParameterList()->GetInt(HevKrWString(u"ResultTrimDone")), c.trimDone);
    }
}

// Modes 0 to 2 store the operator's trim flags. Mode 3, the update, does not touch the stored
// state, so the -1 of a new list remains although the operator reported 3.
TEST_F(BlendBuildTest, TheTrimStateIsKeptByAnUpdate) {
    struct Case {
        int mode;
        int stored;
    } cases[] = {{0, 3}, {1, 3}, {2, 3}, {3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        HevKrRefPtr<BlendBuildRecorder> recorder;
        HevKrRefPtr<RynBlendOperator> op = MakeRecorded(recorder);
        recorder->trimFlags = 3;
        op->GetParameterList()->SetBool(HevKrWString(u"TrimBase"), true);
        ASSERT_EQ(op->Execute(c.mode), 0);
        EXPECT_EQ(op->GetParameterList()->GetInt(HevKrWString(u"ResultTrimDone")), c.stored);
        EXPECT_FALSE(op->IsNoTrim());
    }
    // The opposite case: no trim is asked of the feature and the recorder hands back no flags, so
    // the feature has to count as untrimmed.
    HevKrRefPtr<BlendBuildRecorder> recorder;
    HevKrRefPtr<RynBlendOperator> op = MakeRecorded(recorder);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_TRUE(op->IsNoTrim());
}

TEST_F(BlendBuildTest, TheFreeformCreationModeModifiesTheReferences) {
    HevKrRefPtr<HevKrParUIValue> creation =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
    ASSERT_TRUE(creation);
    // Of the three values only 0 sets ModifyReferences; 1 and 2 leave it off. The option is set
    // before the feature is made and is put back by TearDown, not here.
    for (int value : {0, 1, 2}) {
        SCOPED_TRACE(value);
        creation->SetInt(value);
        HevKrRefPtr<BlendBuildRecorder> recorder;
        HevKrRefPtr<RynBlendOperator> op = MakeRecorded(recorder);
        // The return code is not checked, as only the flag written to the list matters in this
        // test.
        op->Execute(0);
        EXPECT_EQ(op->GetParameterList()->GetBool(HevKrWString(u"ModifyReferences")), value == 0);
    }
}

TEST_F(BlendBuildTest, AMeasuredBuildGivesASideWithoutSupport0) {
    struct Case {
        const char* what;
        int mode;
        bool curvatureTools;
        int current2;
    } cases[] = {
        // The continuity written is always measured: a side without support
        // reaches none, whatever was asked, in an update and without the
        // curvature tools too.
        {"with the curvature tools", 0, true, 0},
        {"in an update", 3, true, 0},
        {"without the curvature tools", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HevKrRefPtr<RynBlendOperator> op = MakeBlend(false);
        // Put together by hand because MakeRecorded gives both sides a support, and the point here
        // is a side that has none.
        auto recorder = HevKrMakeRef<BlendBuildRecorder>();
        recorder->body = HevKrRefPtr<HevKrTopObject>(blend_plates::Body(m_objects[0]));
        op->SetTopBlendOperator(HevKrRefPtr<HevKrTopBlendOperator>(recorder));
        HevKrParList* list = op->GetParameterList();
        list->SetBool(HevKrWString(u"ShowCurvatureTools"), c.curvatureTools);
        // An angle other than 0, so that the cases with the curvature tools shown really have the
        // curvature check on; with all angles 0 the tools would make no difference.
        list->SetDouble(HevKrWString(u"AngleA1"), 0.05);
        // The highest continuity used in these builds is asked for, so the 0 expected below cannot
        // be an echo of the request.
        list->SetInt(HevKrWString(u"Edge2Continuity"), 2);
        // The code is ignored: the body is Plate1 itself rather than a bridge, and only the grade
        // written for side 2 is of interest.
        op->Execute(c.mode);
        EXPECT_EQ(list->GetInt(HevKrWString(u"CurrentEdge2Continuity")), c.current2);
    }
}

// A real build between the plates, with the settings a new blend has and
// curvature continuity asked on both sides and the second side inverted (as
// the dialog's analysis of these plates sets it): its rails lie on the plates'
// near edges (every sample of an edge within the fitting tolerance of the
// blend, found by the blend body's global closest point).
TEST_F(BlendBuildTest, ABlendBetweenThePlatesRunsAlongBothEdges) {
    // No recorder here: the feature keeps its own operator, so this test covers the path from the
    // settings through the real computation to the written grades.
    HevKrRefPtr<RynBlendOperator> op = MakeBlend();
    HevKrParList* list = op->GetParameterList();
    list->SetInt(HevKrWString(u"Edge1Continuity"), 2);
    list->SetInt(HevKrWString(u"Edge2Continuity"), 2);
    list->SetBool(HevKrWString(u"Invert2"), true);
    ASSERT_EQ(op->Execute(0), 0) << blend_plates::Posted();
    HevKrRefPtr<HevKrTopBody> blend(op->GetResult());
    ASSERT_TRUE(blend);
    EXPECT_TRUE(blend->IsValid());
    HevKrRefPtr<HevKrTopObject> handed;
    op->GetTopOperatorResult(handed);
    // The feature's result and the one handed out for the operator have to be one object, not two
    // equal ones.
    EXPECT_EQ(handed.Get(), op->GetResult().Get());
    const double tolerance = list->GetDouble(HevKrWString(u"ApproxTolerance"));
    // 21 samples per edge at y = 0, 3, 6 ... 60, ends included, where a blend that stops short of
    // its edge would show first. The distance is taken from the edge to the blend, so it proves
    // that the blend reaches the edge, not that it ends there.
    for (int i = 0; i <= 20; ++i) {
        const double y = kWidth * i / 20.0;
        for (double x : {0.0, kGap}) {
            const Krx3DPoint p(x, y, 0.0);
            EXPECT_LT(blend->ClosestPoint(p, nullptr, nullptr, 0.0), tolerance) << "x " << x << ", y " << y;
        }
    }
    EXPECT_GT(list->GetInt(HevKrWString(u"ResultFaces")), 0);
    EXPECT_GT(list->GetInt(HevKrWString(u"ResultControlPoints")), 0);
    EXPECT_EQ(list->GetInt(HevKrWString(u"CurrentEdge1Continuity")), 2);
    EXPECT_EQ(list->GetInt(HevKrWString(u"ResultTrimDone")), 0);
}

// A manual coupling sends the chordal parameters of its elements whose
// points are bound; a later build without it lets the operator couple by
// itself again instead of keeping the old lists.
TEST_F(BlendBuildTest, AManualCouplingIsSentAndDroppedAgain) {
    HevKrRefPtr<BlendBuildRecorder> recorder;
    HevKrRefPtr<RynBlendOperator> op = MakeRecorded(recorder);
    HevKrParList* list = op->GetParameterList();
    list->SetBool(HevKrWString(u"ManualCoupling"), true);
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(u"CouplingParArray"), child);
    // The kind is checked first because the cast below does not check it.
    ASSERT_TRUE(child && HevKrIsA<HevKrParArray>(child.Get()));
    auto* array = static_cast<HevKrParArray*>(child.Get());
    array->AddElement(0, -1, false);
    HevKrRefPtr<HevKrParList> element;
    ASSERT_TRUE(array->GetElement(0, element) && element);
    // One coupling line across the middle of both edges.
    const double middles[2][3] = {{0.0, 0.5 * kWidth, 0.0}, {kGap, 0.5 * kWidth, 0.0}};
    const char16_t* points[2] = {u"CouplingSupport1", u"CouplingSupport2"};
    const char16_t* parameters[2] = {u"ChordalParameter1", u"ChordalParameter2"};
    for (int side = 0; side < 2; ++side) {
        HevKrRefPtr<HevKrParValue> point;
        element->FindValue(HevKrWString(points[side]), point, -1);
        ASSERT_TRUE(point);
        point->SetDoubles({middles[side][0], middles[side][1], middles[side][2]});
        // Tied to a point object, as a picked coupling point is.
        point->BindDatum(HevKrRefPtr<HevKrBaseUnknown>(HevKrFeatureInfo::FromObject(
                             AddPoint(middles[side][0], middles[side][1], middles[side][2]))),
                         false);
        // An element whose points are not bound would be left out of the sent lists, and the size
        // checks below would fail without showing why.
        ASSERT_FALSE(point->IsUnbound());
        element->SetDouble(HevKrWString(parameters[side]), 0.5);
    }
    ASSERT_EQ(op->Execute(0), 0) << blend_plates::Posted();
    EXPECT_EQ(recorder->automaticCoupling, 0);
    // Fatal checks, since the lines below read the first entry and an empty list has none.
    ASSERT_EQ(recorder->manualCouplingParameters1.size(), 1u);
    ASSERT_EQ(recorder->manualCouplingParameters2.size(), 1u);
    EXPECT_NEAR(recorder->manualCouplingParameters1[0], 0.5, 1e-6);
    EXPECT_NEAR(recorder->manualCouplingParameters2[0], 0.5, 1e-6);

    // The same feature and recorder are used again on purpose: lists left from the first build
    // would still be in the operator, and only an explicit reset empties them.
    list->SetBool(HevKrWString(u"ManualCoupling"), false);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(recorder->automaticCoupling, 1);
    EXPECT_TRUE(recorder->manualCouplingParameters1.empty());
    EXPECT_TRUE(recorder->manualCouplingParameters2.empty());
}

TEST_F(BlendBuildTest, ASuccessfulBuildTakesTheOrderOfItsResult) {
    // The tangent stand-in is cubic (order 4) across the rails and linear
    // along them.
    HevKrRefPtr<BlendBuildRecorder> recorder;
    HevKrRefPtr<RynBlendOperator> op = MakeRecorded(recorder);
    op->GetParameterList()->SetInt(HevKrWString(u"ApproxOrder"), 6);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(op->GetParameterList()->GetInt(HevKrWString(u"ApproxOrder")), 4);
}

}  // namespace
