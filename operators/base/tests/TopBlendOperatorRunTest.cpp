// The blend run and the dialog preparation. The base class's hooks hand
// back nothing; a test-only revision hands back sides prepared from the
// rails (their wires, curves and support surfaces) and a test approximation
// stands in for the blend approximation, so that the steps around them
// (base blend, trims, assembly, messages, timing lines, orientation trials)
// run on real bodies.
//
// The fixture: a floor (z = 0, 0 <= x <= 20) and a wall (x = 0,
// 0 <= z <= 20), both 10 deep in y; rail 1 is the line x = 10 on the floor,
// rail 2 the line z = 10 on the wall, and the blend between them is the
// plane chamfer from one to the other.
#include "operators/base/HevKrBlendApprox.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "operators/base/tests/BlendRunTestSupport.h"
#include "operators/base/tests/OperatorTestSupport.h"

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxToolData.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopFace.h"

#include "platform/host/geometry/opennurbs_polylinecurve.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace blend_run_test {

using Holder = HevKrRefPtr<HevKrTopObject>;

HevKrRefPtr<HevKrConfig> Config() { return HevKrMakeRef<HevKrConfig>(3, 10); }

const double kRoot2 = std::sqrt(2.0);

// What the test approximation was told and what it answers.
struct ApproxScript {
    // Answers.
    Holder body;
    Holder wire1;
    Holder wire2;
    Krx3DPoint point1, point2;
    Krx3DVector direction1, direction2;
    int code1 = -1;
    int code2 = -1;
    int boundaryCurvesTaken = 0;
    std::map<std::pair<int, int>, int> codeBySenses;
    // The senses every segment agrees on (0: none); only a side the caller
    // left open (0) takes it.
    int agreement1 = 0, agreement2 = 0;
    double rail1Deviation = -1.0;
    int rail1Code = 0;
    double rail2Deviation = -1.0;
    int rail2Code = 0;
    int order = 4;
    // What it was told.
    int made = 0;
    int patches = -1;
    int sense1 = 0, sense2 = 0;
    std::vector<std::pair<int, int>> sensesTried;
    std::vector<double> parameters;
    int runMode = -99;
    int assignCalls = 0;
    bool closed = false;
};

class TestApprox : public HevKrBlendApprox {
public:
    TestApprox(ApproxScript& script, const SurfaceList& patchesIn, int senseIn1, int senseIn2,
               const HevKrRefPtr<HevKrConfig>& configIn)
        : HevKrBlendApprox(patchesIn, {}, {}, {}, {}, {}, {}, {}, {}, senseIn1, {}, {}, {}, {}, {}, senseIn2, {},
                           configIn),
          m_script(script) {}

    void SetParameters(int approxOrderIn, int orderDefModeIn, double approxToleranceIn, double smoothing,
                       int parametrisationIn, int knots, int tension, int mode1, int mode2, bool chordal,
                       bool noSimplificationIn, int cross1, int cross2, double segmentToleranceIn,
                       double curvatureTolerance, int raw1, int raw2, double minimumRadius, double normalTolerance,
                       int alignment, double sectionToleranceIn, int segmentation, int bezier, bool toleranceSwitch,
                       bool harmonize, int addOrder, bool splitKinks) override {
        m_script.parameters = {double(approxOrderIn), double(orderDefModeIn), approxToleranceIn, smoothing,
                               double(parametrisationIn), double(knots), double(tension), double(mode1),
                               double(mode2), double(chordal), double(noSimplificationIn), double(cross1),
                               double(cross2), segmentToleranceIn, curvatureTolerance, double(raw1), double(raw2),
                               minimumRadius, normalTolerance, double(alignment), sectionToleranceIn,
                               double(segmentation), double(bezier), double(toleranceSwitch), double(harmonize),
                               double(addOrder), double(splitKinks)};
    }
    int AssignBoundaryCurves(const CurveList&, const SurfaceList&, double) override {
        ++m_script.assignCalls;
        return m_script.boundaryCurvesTaken;
    }
    void SetClosed(bool on) override { m_script.closed = on; }
    void SetSenses(int s1, int s2) override {
        m_script.sensesTried.emplace_back(s1, s2);
        HevKrBlendApprox::SetSenses(s1, s2);
    }
    void GetOrientationAgreement(int& a1, int& a2) override {
        if (a1 == 0) a1 = m_script.agreement1;
        if (a2 == 0) a2 = m_script.agreement2;
    }
    int GetContactAngles(double& m1, double& m2, double& m3) override {
        m1 = m2 = m3 = 0.0;
        auto found = m_script.codeBySenses.find({sense1, sense2});
        return found == m_script.codeBySenses.end() ? -1 : found->second;
    }
    int GetBoundaryOrder(bool& allSegments) override {
        allSegments = true;
        return m_script.order;
    }
    void GetJunctionDeviations(double& r1a, double& r1b, double& r2a, double& r2b, double& b1, double& b2, int& c1,
                               int& c2) override {
        r1a = m_script.rail1Deviation;
        r1b = -1.0;
        r2a = m_script.rail2Deviation;
        r2b = -1.0;
        b1 = b2 = -1.0;
        c1 = m_script.rail1Code;
        c2 = m_script.rail2Code;
    }
    bool Approximate(int mode) override {
        m_script.runMode = mode;
        resultBody = m_script.body;
        resultSurfaces = patches;
        resultDeviation = 0.004;
        boundaryWire1 = m_script.wire1;
        boundaryWire2 = m_script.wire2;
        boundaryPoint1 = m_script.point1;
        boundaryPoint2 = m_script.point2;
        boundaryDirection1 = m_script.direction1;
        boundaryDirection2 = m_script.direction2;
        return static_cast<bool>(resultBody);
    }
    int GetSupportContainment(int side) override { return side == 1 ? m_script.code1 : m_script.code2; }

private:
    ApproxScript& m_script;
};

// Sides prepared from the rails: the chain's oriented edge wire, its curves
// and, on a support, the support's surfaces (all on the first curve).
class TestBlendRevision : public HevKrTopBlendOperator {
public:
    explicit TestBlendRevision(const HevKrRefPtr<HevKrConfig>& config, ApproxScript& script)
        : HevKrTopBlendOperator(config), m_script(script) {
        SetApproximationMaker(BlendRunTest::PatchApproxMaker(
            [this](const SurfaceList& patches, int s1, int s2, const HevKrRefPtr<HevKrConfig>& c) {
                ++m_script.made;
                m_script.patches = static_cast<int>(patches.size());
                m_script.sense1 = s1;
                m_script.sense2 = s2;
                return new TestApprox(m_script, patches, s1, s2, c);
            }));
    }

    void PrepareSide(const ObjectHolder& chain, const ObjectHolder& support, double, HevKrBlendSideData& side) override {
        side.Clear();
        HevKrRefPtr<HevKrTopBody> body(chain);
        if (!body) return;
        body->GetOrientedEdgeWire(side.wire);
        if (!side.wire) return;
        for (KrxCurve* curve : side.wire->GetCurves()) {
            if (curve->GetKind() == KrxCurve::kMonoForm) {
                side.curves.emplace_back(static_cast<KrxNurbsMonoForm*>(curve));
            }
            side.parameters.push_back(curve->GetStartParameter());
            side.parameters.push_back(curve->GetEndParameter());
            side.curveSigns.push_back(1);
        }
        side.closed = (chain.Get() == closedChain.Get()) ? 1 : 0;
        side.vertexCount = side.wire->GetCurveCount() + 1;
        if (HevKrRefPtr<HevKrTopBody> supportBody{support}) {
            supportBody->GetSurfaces(side.supportSurfaces);
            side.supportCurveIndices.assign(side.supportSurfaces.size(), 0);
        }
    }
    void GetSideStartGeometry(const ObjectHolder& chain, const ObjectHolder& support, HevKrRefPtr<KrxCurve>& curve,
                              HevKrRefPtr<KrxNurbsDiPar>& surface) override {
        curve.Reset();
        surface.Reset();
        HevKrRefPtr<KrxWire> wire;
        if (HevKrRefPtr<HevKrTopBody> body{chain}) body->GetOrientedEdgeWire(wire);
        if (wire && wire->GetCurveCount() > 0) wire->GetCurve(curve, 0);
        SurfaceList surfaces;
        if (HevKrRefPtr<HevKrTopBody> supportBody{support}) supportBody->GetSurfaces(surfaces);
        if (!surfaces.empty()) surface = surfaces.front();
    }
    int ResolveClosedSides(const HevKrRefPtr<KrxWire>&, const HevKrRefPtr<KrxWire>&, const ObjectHolder&,
                           const ObjectHolder&, double, CouplingList& list) override {
        list.clear();
        ++resolveCalls;
        return 0;
    }

    void ComputeCoupling(const HevKrRefPtr<KrxWire>&, const ObjectHolder&, int, const HevKrRefPtr<KrxWire>&,
                         const ObjectHolder&, int, double, int, CouplingList& list, int) override {
        list = couplings;
    }

    ObjectHolder closedChain;
    int resolveCalls = 0;
    CouplingList couplings;

private:
    ApproxScript& m_script;
};

struct Scene : BlendRunTest::FloorWallScene {
    Holder chamfer = OperatorTest::BodyOver(OperatorTest::PlanarFace(
        ON_3dPoint(10, 0, 0), ON_3dVector(-1, 0, 1), ON_3dVector(0, 1, 0), 10 * kRoot2, 10));
};

// The script of a run that approximates the chamfer: the boundary wires are
// the rails, each with its middle point and the side direction for the cut
// that keeps the part of the support away from the blend (the rails both
// run along +y).
void ScriptChamfer(ApproxScript& script, const Scene& scene, int code1, int code2) {
    script.body = scene.chamfer;
    script.wire1 = scene.rail1;
    script.wire2 = scene.rail2;
    script.point1 = Krx3DPoint(10, 5, 0);
    script.point2 = Krx3DPoint(0, 5, 10);
    script.direction1 = Krx3DVector(-1, 0, 1);
    script.direction2 = Krx3DVector(-1, 0, 1);
    script.code1 = code1;
    script.code2 = code2;
}

double Distance(const Holder& object, const Krx3DPoint& point) {
    HevKrRefPtr<HevKrTopBody> body(object);
    return body ? body->ClosestPoint(point, nullptr, nullptr, 0.0) : -1.0;
}

int FacesOf(const Holder& object) {
    HevKrRefPtr<HevKrTopBody> body(object);
    return body ? body->GetNumberOfFaces() : -1;
}

std::string LastMessage(int kind) {
    HevKrRefPtr<HevKrErrorMessage> last = HevKrErrorMsgHandler::Instance()->GetLastMessage(kind);
    return last ? last->GetId() : "";
}

class TopBlendRunTest : public BlendRunTest::MessagesClearedTest {
protected:
    // Runs with stdout captured.
    Holder RunCaptured(HevKrTopBlendOperator& blend, std::string& printed, int mode = 0) {
        Holder out = OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 1));
        testing::internal::CaptureStdout();
        blend.Run(out, mode);
        std::fflush(stdout);
        printed = testing::internal::GetCapturedStdout();
        return out;
    }

    // A blend on the scene's rails, the floor and the wall its supports.
    HevKrRefPtr<TestBlendRevision> SceneBlend() {
        auto blend = HevKrMakeRef<TestBlendRevision>(Config(), script);
        blend->SetInputs(scene.rail1, scene.rail2, scene.floor, scene.wall, Holder(), Holder(),
                         HevKrRefPtr<HevKrJournal>());
        return blend;
    }

    Scene scene;
    ApproxScript script;
};

TEST_F(TopBlendRunTest, EmptyChainGivesEmptyResultWithoutMessageOrTiming) {
    // The base operator itself, with its empty side hooks.
    HevKrRefPtr<HevKrTopBlendOperator> blend = HevKrMakeRef<HevKrTopBlendOperator>(Config());
    blend->SetTimeMeasurement(true);
    blend->SetInputs(scene.rail1, Holder(), Holder(), Holder(), Holder(), Holder(), HevKrRefPtr<HevKrJournal>());
    std::string printed;
    Holder out = RunCaptured(*blend, printed);
    EXPECT_FALSE(out);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 0);
    EXPECT_EQ(blend->GetTrimmedSupportFlags(), 0);
}

TEST_F(TopBlendRunTest, BaseHooksStopAtTheFirstCheck) {
    // The base operator itself, with its empty side hooks.
    HevKrRefPtr<HevKrTopBlendOperator> blend = HevKrMakeRef<HevKrTopBlendOperator>(Config());
    blend->SetTimeMeasurement(true);
    blend->SetInputs(scene.rail1, scene.rail2, scene.floor, scene.wall, Holder(), Holder(),
                     HevKrRefPtr<HevKrJournal>());
    std::string printed;
    Holder out = RunCaptured(*blend, printed);
    EXPECT_FALSE(out);
    EXPECT_EQ(LastMessage(HevKrMessageError), "NoResultInconsistentInput");
    EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 1);
    EXPECT_EQ(std::string(HevKrErrorMsgHandler::Instance()->GetMessage(0)->GetGroup()), "ZorBlendDlgWnd");
    EXPECT_EQ(printed, "");
    Holder result;
    blend->GetResult(result);
    EXPECT_FALSE(result);
    EXPECT_EQ(blend->GetTrimmedSupportFlags(), 0);
    // The inputs survive the run.
    EXPECT_EQ(blend->edgeChain1.Get(), scene.rail1.Get());
}

TEST_F(TopBlendRunTest, NoBaseBlendNamesTheCouplingThatFailed) {
    // Coupling mode 1 builds no base blend.
    for (bool manual : {false, true}) {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        auto blend = HevKrMakeRef<TestBlendRevision>(Config(), script);
        blend->SetInputs(scene.rail1, scene.rail2, Holder(), Holder(), Holder(), Holder(),
                         HevKrRefPtr<HevKrJournal>());
        if (manual) blend->SetManualCoupling({}, {});
        std::string printed;
        EXPECT_FALSE(RunCaptured(*blend, printed));
        EXPECT_EQ(LastMessage(HevKrMessageError), manual ? "BlendInitializationFails_ManualCoupling"
                                                         : "BlendInitializationFails_AutomaticCoupling");
        EXPECT_EQ(script.made, 0);
    }
}

// Paired coupling of the two rails: the base blend is the simple blend
// between them, which the approximation then replaces.
TEST_F(TopBlendRunTest, WithoutTrimsTheOutputIsTheBlendAlone) {
    auto blend = SceneBlend();
    blend->couplingMode = 2;
    ScriptChamfer(script, scene, 0, 0);
    std::string printed;
    Holder out = RunCaptured(*blend, printed, 7);
    ASSERT_TRUE(out);
    EXPECT_EQ(out.Get(), scene.chamfer.Get());
    EXPECT_EQ(blend->GetTrimmedSupportFlags(), 0);
    EXPECT_EQ(script.made, 1);
    EXPECT_EQ(script.patches, 1);
    EXPECT_EQ(script.runMode, 7);
    EXPECT_EQ(printed, "");
    Holder t1, t2;
    blend->GetTrimmedSupports(t1, t2);
    EXPECT_FALSE(t1);
    EXPECT_FALSE(t2);
    // The result values come from the approximation.
    double v[8] = {};
    int n[3] = {};
    double radius = 0.0;
    blend->GetResultQuality(v[0], v[1], v[2], n[0], n[1], n[2], v[3], v[4], v[5], v[6], radius);
    EXPECT_EQ(v[0], 0.004);
    EXPECT_EQ(n[1], 1);
    EXPECT_EQ(radius, 1e8);
}

TEST_F(TopBlendRunTest, BothTrimsWithSideCodeZeroAssembleThreePieces) {
    auto blend = SceneBlend();
    blend->couplingMode = 2;
    blend->SetTrimSupports(1, 1);
    ScriptChamfer(script, scene, 0, 0);
    std::string printed;
    Holder out = RunCaptured(*blend, printed);
    ASSERT_TRUE(out);
    EXPECT_EQ(blend->GetTrimmedSupportFlags(), 3);
    EXPECT_EQ(FacesOf(out), 3);
    // The supports are cut back to the rails, on the side away from the
    // blend: floor 10 <= x <= 20, wall 10 <= z <= 20.
    Holder t1, t2;
    blend->GetTrimmedSupports(t1, t2);
    ASSERT_TRUE(t1);
    ASSERT_TRUE(t2);
    EXPECT_NEAR(Distance(t1, Krx3DPoint(2, 5, 0)), 8.0, 1e-3);
    EXPECT_NEAR(Distance(t1, Krx3DPoint(15, 5, 0)), 0.0, 1e-3);
    EXPECT_NEAR(Distance(t2, Krx3DPoint(0, 5, 2)), 8.0, 1e-3);
    EXPECT_NEAR(Distance(t2, Krx3DPoint(0, 5, 15)), 0.0, 1e-3);
    // The given supports are not changed.
    EXPECT_NEAR(Distance(scene.floor, Krx3DPoint(2, 5, 0)), 0.0, 1e-9);
    // The assembled body holds all three.
    for (const Krx3DPoint& p : {Krx3DPoint(15, 5, 0), Krx3DPoint(5, 5, 5), Krx3DPoint(0, 5, 15)}) {
        EXPECT_NEAR(Distance(out, p), 0.0, 1e-3);
    }
    // The blend itself stays the operator's result.
    Holder result;
    blend->GetResult(result);
    EXPECT_EQ(result.Get(), scene.chamfer.Get());
}

TEST_F(TopBlendRunTest, SideCodeOneKeepsSupportOneUntrimmed) {
    // A floor that already ends at rail 1 (10 <= x <= 20): kept as it is and
    // joined with the blend along the rail.
    Holder floor = OperatorTest::BodyOver(
        OperatorTest::PlanarFace(ON_3dPoint(10, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 10, 10));
    auto blend = HevKrMakeRef<TestBlendRevision>(Config(), script);
    blend->SetInputs(scene.rail1, scene.rail2, floor, scene.wall, Holder(), Holder(), HevKrRefPtr<HevKrJournal>());
    blend->couplingMode = 2;
    blend->SetTrimSupports(1, 0);
    ScriptChamfer(script, scene, 1, 0);
    std::string printed;
    Holder out = RunCaptured(*blend, printed);
    ASSERT_TRUE(out);
    EXPECT_EQ(blend->GetTrimmedSupportFlags(), 1);
    Holder t1, t2;
    blend->GetTrimmedSupports(t1, t2);
    EXPECT_EQ(t1.Get(), floor.Get());
    EXPECT_FALSE(t2);
    EXPECT_EQ(FacesOf(out), 2);
    EXPECT_NEAR(Distance(out, Krx3DPoint(15, 5, 0)), 0.0, 1e-3);
    EXPECT_NEAR(Distance(out, Krx3DPoint(5, 5, 5)), 0.0, 1e-3);
}

TEST_F(TopBlendRunTest, TimingLinesOnlyWithTimeMeasurement) {
    for (bool timing : {false, true}) {
        auto blend = SceneBlend();
        blend->couplingMode = 2;
        blend->SetTimeMeasurement(timing);
        ScriptChamfer(script, scene, 0, 0);
        std::string printed;
        ASSERT_TRUE(RunCaptured(*blend, printed));
        if (!timing) {
            EXPECT_EQ(printed, "");
            continue;
        }
        // Four lines, in order, seconds with five decimals.
        const char* heads[] = {" Blend Impl  1 : ", " Base Oper  2 : ", " Base Appr  3 : ", " End  Run   4 : "};
        std::size_t at = 0;
        for (const char* head : heads) {
            const std::size_t found = printed.find(head, at);
            ASSERT_NE(found, std::string::npos) << head << " in\n" << printed;
            at = found + 1;
            double seconds = -1.0;
            ASSERT_EQ(std::sscanf(printed.c_str() + found + std::string(head).size(), "%lf", &seconds), 1);
            EXPECT_GE(seconds, 0.0);
            const std::size_t dot = printed.find('.', found);
            ASSERT_NE(dot, std::string::npos);
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(printed[dot + 5])));
            EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(printed[dot + 6])));
        }
        int lines = 0;
        for (char c : printed) lines += c == '\n';
        EXPECT_EQ(lines, 4);
    }
}

// What the run hands the approximation: the operator's settings, with the
// segmentation switches, the added order and the final switch fixed.
TEST_F(TopBlendRunTest, RunHandsTheSettingsWithTheFixedSegmentationValues) {
    auto blend = SceneBlend();
    blend->couplingMode = 2;
    blend->SetApproximationParameters(6, 2, 0.02, 0.003, 3, 1, 0.2, 0.7, 0.009, 0, 1, 4, 1, false, true, false);
    blend->addedOrderForBoundary = 2;
    blend->SetInversions(-1, 1, 1);
    ScriptChamfer(script, scene, 0, 0);
    std::string printed;
    ASSERT_TRUE(RunCaptured(*blend, printed));
    ASSERT_EQ(script.parameters.size(), 27u);
    const double wanted[27] = {6,   2,   0.02, 0.003, 3,     1, 1, 1, 1, 0, 1, 0, 0, 0.2,
                               0.7, 0,   0,    0.0,   0.009, 0, 0.1, 0, 0, 1, 0, 0, 1};
    for (int i = 0; i < 27; ++i) EXPECT_EQ(script.parameters[i], wanted[i]) << "value " << i;
    EXPECT_EQ(script.sense1, -1);
    EXPECT_EQ(script.sense2, 1);
}

// ---- the preparation ----

struct PrepareOut {
    int tension = -3;
    int quality = 77;
    int order = 77;
    int mode1 = -1;
    int mode2 = -1;
    int inversion1 = 0;
    int inversion2 = 0;
    bool closed1 = true, closed2 = true, spare = true;
    int count1 = -5, count2 = -5;
    std::vector<KrxToolData> tools;
    double tensions[4] = {9, 9, 9, 9};
    KrxCouplingData coupling;
    std::vector<KrxCouplingData> couplingList{KrxCouplingData()};
    int orientation1 = 0, orientation2 = 0;
    bool all = false;
    Holder used1, used2;

    void Run(HevKrTopBlendOperator& blend, int continuity1 = 1, int continuity2 = 1) {
        blend.Prepare(continuity1, continuity2, tension, quality, order, mode1, mode2, inversion1, inversion2, closed1,
                      closed2, spare, count1, count2, tools, tensions, coupling, couplingList, orientation1,
                      orientation2, all, used1, used2);
    }
};

// A support of two faces.
Holder TwoFaceSupport() {
    auto* brep = OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1), ON_3dVector(0, 1, 0), 20, 10);
    ON_Plane plane(ON_3dPoint(0, 0, 20), ON_3dVector(0, 0, 1), ON_3dVector(0, 1, 0));
    ON_PlaneSurface surface(plane);
    surface.SetExtents(0, ON_Interval(0.0, 5.0), true);
    surface.SetExtents(1, ON_Interval(0.0, 10.0), true);
    brep->NewFace(surface);
    brep->SetTolerancesBoxesAndFlags();
    return OperatorTest::BodyOver(brep);
}

TEST_F(TopBlendRunTest, PrepareReportsRailsAndTheOrderBeforeAnyApproximationExists) {
    // The base operator with its empty hooks: every output at its start
    // value, the order 4.
    HevKrRefPtr<HevKrTopBlendOperator> base = HevKrMakeRef<HevKrTopBlendOperator>(Config());
    base->SetInputs(scene.rail1, scene.rail2, scene.floor, scene.wall, Holder(), Holder(),
                    HevKrRefPtr<HevKrJournal>());
    PrepareOut start;
    start.Run(*base);
    EXPECT_EQ(start.tension, 0);
    EXPECT_EQ(start.order, 4);
    EXPECT_FALSE(start.closed1 || start.closed2 || start.spare || start.all);
    EXPECT_EQ(start.count1, 0);
    EXPECT_EQ(start.count2, 0);
    EXPECT_TRUE(start.couplingList.empty());
    EXPECT_EQ(start.orientation1, 1);
    EXPECT_EQ(start.orientation2, 1);

    // Rails of one and of two support surfaces, with the declared
    // approximation (no segments): counts and open rails, order 4.
    auto blend = HevKrMakeRef<TestBlendRevision>(Config(), script);
    blend->SetApproximationMaker({});
    blend->SetInputs(scene.rail1, scene.rail2, scene.floor, TwoFaceSupport(), Holder(), Holder(),
                     HevKrRefPtr<HevKrJournal>());
    PrepareOut out;
    out.Run(*blend);
    EXPECT_FALSE(out.closed1);
    EXPECT_FALSE(out.closed2);
    EXPECT_EQ(out.count1, 1);
    EXPECT_EQ(out.count2, 2);
    EXPECT_EQ(out.order, 4);
    EXPECT_FALSE(out.all);
    // Open rails: the coupling data's side flags -1, no closing asked.
    int m1 = 0, m2 = 0;
    out.coupling.GetMarkers(m1, m2);
    EXPECT_EQ(m1, -1);
    EXPECT_EQ(m2, -1);
    EXPECT_EQ(blend->resolveCalls, 0);
    // Automatic coupling: no coupling records, the chain outputs untouched.
    EXPECT_TRUE(out.couplingList.empty());
    EXPECT_FALSE(out.used1);
    EXPECT_FALSE(out.used2);
    // No tension handles: -1.0 each.
    for (double t : out.tensions) EXPECT_EQ(t, -1.0);
}

TEST_F(TopBlendRunTest, PrepareFillsTheClosingOfAClosedRail) {
    auto blend = SceneBlend();
    blend->closedChain = scene.rail1;
    blend->SetClosing(1, 0.25, 0.75);
    PrepareOut out;
    out.coupling.SetPoints(Krx3DPoint(1, 2, 3), Krx3DPoint(4, 5, 6));
    out.Run(*blend);
    EXPECT_TRUE(out.closed1);
    EXPECT_FALSE(out.closed2);
    int m1 = 0, m2 = 0;
    out.coupling.GetMarkers(m1, m2);
    EXPECT_EQ(m1, 0);
    EXPECT_EQ(m2, 1);
    Krx3DPoint p1, p2;
    out.coupling.GetPoints(p1, p2);
    EXPECT_EQ(p1.DistanceTo(Krx3DPoint()), 0.0);
    EXPECT_EQ(p2.DistanceTo(Krx3DPoint()), 0.0);
    double c1 = 0, c2 = 0;
    out.coupling.GetParameters(c1, c2);
    EXPECT_EQ(c1, 0.25);
    EXPECT_EQ(c2, 0.75);
    // A closing mode is set: the closed sides are not asked about.
    EXPECT_EQ(blend->resolveCalls, 0);

    // Without a closing mode they are.
    blend->SetClosing(-1, 0.0, 0.0);
    PrepareOut again;
    again.Run(*blend);
    EXPECT_EQ(blend->resolveCalls, 1);
    again.coupling.GetMarkers(m1, m2);
    EXPECT_EQ(m1, -1);
    EXPECT_EQ(m2, -1);
}

TEST_F(TopBlendRunTest, PrepareKeepsGivenInversionsAndTriesTheOpenOnes) {
    // Codes by senses, worked by hand: start (1, 1) gives 3; side 1 free:
    // (-1, 1) gives 2, accepted; side 2 free: (-1, -1) gives 1, accepted;
    // both free: (1, -1) gives 2, not better. The suggestion is (-1, -1).
    script.codeBySenses = {{{1, 1}, 3}, {{-1, 1}, 2}, {{-1, -1}, 1}, {{1, -1}, 2}};
    {
        auto blend = SceneBlend();
        PrepareOut out;
        out.Run(*blend);
        EXPECT_EQ(out.inversion1, -1);
        EXPECT_EQ(out.inversion2, -1);
        EXPECT_EQ(blend->inversion1, -1);
        EXPECT_EQ(blend->inversion2, -1);
        EXPECT_EQ(out.quality, 1);
        const std::vector<std::pair<int, int>> tried = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {-1, -1}};
        EXPECT_EQ(script.sensesTried, tried);
    }
    // Given as (+1, -1): no trial changes them.
    script.sensesTried.clear();
    {
        auto blend = SceneBlend();
        PrepareOut out;
        out.inversion1 = 1;
        out.inversion2 = -1;
        out.Run(*blend);
        EXPECT_EQ(out.inversion1, 1);
        EXPECT_EQ(out.inversion2, -1);
        EXPECT_EQ(blend->inversion1, 1);
        EXPECT_EQ(blend->inversion2, -1);
        EXPECT_EQ(script.sense1, 1);
        EXPECT_EQ(script.sense2, -1);
        for (const auto& senses : script.sensesTried) EXPECT_EQ(senses, std::make_pair(1, -1));
    }
}

// A sense all segments agree on, for a side with a support that the caller
// left open, is kept as if given: the trials run only for the sides still
// open, and never trade the agreed sense for the +1 the suggestions start
// from, even when no trial betters the agreed senses' code.
TEST_F(TopBlendRunTest, PrepareKeepsTheSensesTheSegmentsAgreeOn) {
    struct Case {
        const char* what;
        int agreement1, agreement2;
        bool support2;
        int inversion1, inversion2;
        std::vector<std::pair<int, int>> tried;
    };
    // Codes by senses: the agreed (1, -1) gives 3, every other pair 5.
    const std::map<std::pair<int, int>, int> codes = {{{1, 1}, 5}, {{-1, 1}, 5}, {{-1, -1}, 5}, {{1, -1}, 3}};
    const Case cases[] = {
        {"both agreed: no trial", 1, -1, true, 1, -1, {{1, -1}, {1, -1}}},
        {"side 2 agreed, side 1 open: side 1 tried alone", 0, -1, true, 1, -1, {{1, -1}, {-1, -1}, {1, -1}}},
        // Without support 2 its agreement is not kept: side 2 stays open, is
        // tried, and as no trial betters the agreed code it takes the +1 its
        // suggestion starts from.
        {"side 2 agreed without its support", 1, -1, false, 1, 1, {{1, -1}, {1, -1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script.sensesTried.clear();
        script.codeBySenses = codes;
        script.agreement1 = c.agreement1;
        script.agreement2 = c.agreement2;
        auto blend = SceneBlend();
        if (!c.support2) {
            blend->SetInputs(scene.rail1, scene.rail2, scene.floor, Holder(), Holder(), Holder(),
                             HevKrRefPtr<HevKrJournal>());
        }
        PrepareOut out;
        out.Run(*blend);
        EXPECT_EQ(out.inversion1, c.inversion1);
        EXPECT_EQ(out.inversion2, c.inversion2);
        EXPECT_EQ(blend->inversion1, c.inversion1);
        EXPECT_EQ(blend->inversion2, c.inversion2);
        EXPECT_EQ(script.sensesTried, c.tried);
    }
}

TEST_F(TopBlendRunTest, PrepareHandsOutCouplingRecordsOnlyWithManualCoupling) {
    // Automatic coupling hands out no records; manual coupling one record
    // per designer's line, its points on the rails at its chordal
    // parameters (the rails run over y in [0, 10]).
    auto blend = SceneBlend();
    blend->couplingMode = 0;
    blend->couplings = {
        HevKrMakeRef<HevKrBlendCoupling>(Krx3DPoint(10, 6, 0), 0, 6.0, Krx3DPoint(0, 6, 10), 0, 6.0),
        HevKrMakeRef<HevKrBlendCoupling>(Krx3DPoint(10, 3, 0), 0, 3.0, Krx3DPoint(0, 3, 10), 0, 3.0)};
    PrepareOut automatic;
    automatic.Run(*blend);
    EXPECT_TRUE(automatic.couplingList.empty());
    EXPECT_FALSE(automatic.used1);
    EXPECT_FALSE(automatic.used2);

    ASSERT_TRUE(blend->SetManualCoupling({0.3, 0.6}, {0.35, 0.65}));
    PrepareOut manual;
    manual.Run(*blend);
    ASSERT_EQ(manual.couplingList.size(), 2u);
    const double fractions[2][2] = {{0.3, 0.35}, {0.6, 0.65}};
    for (int i = 0; i < 2; ++i) {
        Krx3DPoint p1(1, 1, 1), p2(1, 1, 1);
        manual.couplingList[i].GetPoints(p1, p2);
        EXPECT_LT(p1.DistanceTo(Krx3DPoint(10, 10 * fractions[i][0], 0)), 1e-9) << i;
        EXPECT_LT(p2.DistanceTo(Krx3DPoint(0, 10 * fractions[i][1], 10)), 1e-9) << i;
        double c1 = 1, c2 = 1;
        manual.couplingList[i].GetParameters(c1, c2);
        EXPECT_EQ(c1, fractions[i][0]) << i;
        EXPECT_EQ(c2, fractions[i][1]) << i;
    }
    EXPECT_EQ(manual.used1.Get(), scene.rail1.Get());
    EXPECT_EQ(manual.used2.Get(), scene.rail2.Get());
}

TEST_F(TopBlendRunTest, PrepareSuggestsOpenBlendModesFromTheJunctions) {
    script.rail1Deviation = 0.005;
    script.rail1Code = 2;
    script.rail2Deviation = 0.02;
    script.rail2Code = 2;
    script.order = 6;
    struct Case {
        int given1, given2, wanted1, wanted2;
    } cases[] = {{-1, -1, 2, 0}, {0, -1, 0, 0}, {1, 2, 1, 2}};
    for (const Case& c : cases) {
        auto blend = SceneBlend();
        PrepareOut out;
        out.mode1 = c.given1;
        out.mode2 = c.given2;
        out.Run(*blend);
        EXPECT_EQ(out.mode1, c.wanted1) << c.given1;
        EXPECT_EQ(out.mode2, c.wanted2) << c.given2;
        EXPECT_EQ(out.order, 6);
        EXPECT_TRUE(out.all);
    }
}

TEST_F(TopBlendRunTest, PrepareWarnsOnceWhenNotAllBoundariesAreTaken) {
    auto blend = HevKrMakeRef<TestBlendRevision>(Config(), script);
    // Boundary 1 of two curves, boundary 2 of one: three curves, one taken.
    ON_3dPointArray points;
    points.Append(ON_3dPoint(10, 0, 0));
    points.Append(ON_3dPoint(5, 0, 2));
    points.Append(ON_3dPoint(0, 0, 10));
    auto boundary1 = OperatorTest::BodyOver(new ON_PolylineCurve(points));
    auto boundary2 = OperatorTest::LineBody(ON_3dPoint(10, 10, 0), ON_3dPoint(0, 10, 10));
    blend->SetInputs(scene.rail1, scene.rail2, scene.floor, scene.wall, boundary1, boundary2,
                     HevKrRefPtr<HevKrJournal>());
    script.boundaryCurvesTaken = 1;
    PrepareOut out;
    out.Run(*blend);
    EXPECT_EQ(script.assignCalls, 1);
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(HevKrMessageWarning, messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_STREQ(messages[0]->GetId(), "NotAllBoundariesSet");
    EXPECT_STREQ(messages[0]->GetGroup(), "ZorBlendDlgWnd");

    // All taken: no warning.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    script.boundaryCurvesTaken = 3;
    PrepareOut again;
    again.Run(*blend);
    EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 0);
}

// A kernel failure below the run (here: while side 2 is prepared) ends the
// run with nothing, and nothing leaves it.
class ThrowingRevision : public TestBlendRevision {
public:
    using TestBlendRevision::TestBlendRevision;
    void PrepareSide(const ObjectHolder& chain, const ObjectHolder& support, double tolerance,
                     HevKrBlendSideData& side) override {
        if (chain.Get() == edgeChain2.Get()) throw HevKrException();
        TestBlendRevision::PrepareSide(chain, support, tolerance, side);
    }
};

TEST_F(TopBlendRunTest, KernelFailureEndsRunAndPreparationWithNothing) {
    auto blend = HevKrMakeRef<ThrowingRevision>(Config(), script);
    blend->SetInputs(scene.rail1, scene.rail2, scene.floor, scene.wall, Holder(), Holder(),
                     HevKrRefPtr<HevKrJournal>());
    blend->couplingMode = 2;
    blend->SetTrimSupports(1, 1);
    ScriptChamfer(script, scene, 0, 0);
    std::string printed;
    Holder out;
    EXPECT_NO_THROW(out = RunCaptured(*blend, printed));
    EXPECT_FALSE(out);
    EXPECT_EQ(blend->GetTrimmedSupportFlags(), 0);
    PrepareOut prepared;
    EXPECT_NO_THROW(prepared.Run(*blend));
    EXPECT_EQ(prepared.order, 4);
    EXPECT_EQ(prepared.count1, 0);
}

}  // namespace blend_run_test
