// The run of the blend operator revision on real bodies, with a test
// approximation in place of the blend approximation: it hands back the
// surfaces a test gives it (or the patches of the provisional result), the
// trim curves and the containment codes, and records what the run told it.
//
// The scene: a floor (z = 0, 0 <= x <= 20) and a wall (x = 0, 0 <= z <= 20),
// both 10 deep in y; rail 1 is the line x = 10 on the floor, rail 2 the line
// z = 10 on the wall, both along +y, and the blend between them is the plane
// chamfer from one to the other: U along the rails (u = y), V across from
// rail 1 to rail 2.
#include "operators/blend/HevKrTopBlendOperator310.h"

#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBlendApprox.h"
#include "operators/base/tests/BlendRunTestSupport.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "topology/HevKrTopFace.h"

#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"

#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace blend_run310_test {

using Holder = HevKrRefPtr<HevKrTopObject>;
using SurfaceList = HevKrBlendApprox::SurfaceList;

HevKrRefPtr<HevKrConfig> Config() { return HevKrMakeRef<HevKrConfig>(3, 10); }

using BlendRunTest::FloorWallChamfer;

// What the test approximation answers and what it was told.
struct Script {
    // Answers. Without surfaces given it answers with the patches.
    bool echoPatches = true;
    SurfaceList surfaces;
    Holder wire1, wire2;
    Krx3DPoint point1, point2;
    Krx3DVector direction1, direction2;
    int code1 = -1;
    int code2 = -1;
    int boundaryCurvesTaken = 0;
    bool throwInApproximate = false;
    // Told.
    int made = 0;
    int alive = 0;
    std::vector<SurfaceList> patchLists;
    int continuity1 = -9, continuity2 = -9;
    std::vector<double> parameters;
    double curvatureFactors[4] = {};
    int clcMode = -9;
    double overcrowningLength = -9;
    double overcrowning[3] = {};
    int runMode = -99;
};

class TestApprox : public HevKrBlendApprox {
public:
    TestApprox(Script& script, const SurfaceList& patchesIn, int s1, int s2, const HevKrRefPtr<HevKrConfig>& c)
        : HevKrBlendApprox(patchesIn, {}, {}, {}, {}, {}, {}, {}, {}, s1, {}, {}, {}, {}, {}, s2, {}, c),
          m_script(script) {
        ++m_script.alive;
    }
    ~TestApprox() override { --m_script.alive; }

    void SetParameters(int order, int orderMode, double tolerance, double smoothing, int parametrisationIn,
                       int knots, int tension, int mode1, int mode2, bool chordal, bool noSimplificationIn,
                       int cross1, int cross2, double segmentToleranceIn, double curvatureTolerance, int raw1,
                       int raw2, double minimumRadius, double normalTolerance, int alignment, double section,
                       int segmentation, int bezier, bool toleranceSwitch, bool harmonize, int addOrder,
                       bool splitKinks) override {
        m_script.parameters = {double(order), double(orderMode), tolerance, smoothing, double(parametrisationIn),
                               double(knots), double(tension), double(mode1), double(mode2), double(chordal),
                               double(noSimplificationIn), double(cross1), double(cross2), segmentToleranceIn,
                               curvatureTolerance, double(raw1), double(raw2), minimumRadius, normalTolerance,
                               double(alignment), section, double(segmentation), double(bezier),
                               double(toleranceSwitch), double(harmonize), double(addOrder), double(splitKinks)};
    }
    void SetContinuities(int c1, int c2) override {
        m_script.continuity1 = c1;
        m_script.continuity2 = c2;
    }
    void SetCurvatureFactors(double a1, double e1, double a2, double e2) override {
        m_script.curvatureFactors[0] = a1;
        m_script.curvatureFactors[1] = e1;
        m_script.curvatureFactors[2] = a2;
        m_script.curvatureFactors[3] = e2;
    }
    void SetOvercrowning(double l1, double l2, int type) override {
        m_script.overcrowning[0] = l1;
        m_script.overcrowning[1] = l2;
        m_script.overcrowning[2] = type;
    }
    int AssignBoundaryCurves(const CurveList&, const SurfaceList&, double) override {
        return m_script.boundaryCurvesTaken;
    }
    bool Approximate(int mode) override {
        m_script.runMode = mode;
        m_script.clcMode = clcMode;
        m_script.overcrowningLength = overcrowningLength;
        if (m_script.throwInApproximate) {
            throw HevKrException();
        }
        resultSurfaces = m_script.echoPatches ? patches : m_script.surfaces;
        resultDeviation = 0.004;
        boundaryWire1 = m_script.wire1;
        boundaryWire2 = m_script.wire2;
        boundaryPoint1 = m_script.point1;
        boundaryPoint2 = m_script.point2;
        boundaryDirection1 = m_script.direction1;
        boundaryDirection2 = m_script.direction2;
        return !resultSurfaces.empty();
    }
    int GetSupportContainment(int side) override { return side == 1 ? m_script.code1 : m_script.code2; }

private:
    Script& m_script;
};

double Distance(const Holder& object, const Krx3DPoint& point) {
    HevKrRefPtr<HevKrTopBody> body(object);
    return body ? body->ClosestPoint(point, nullptr, nullptr, 0.0) : -1.0;
}

int FacesOf(const Holder& object) {
    HevKrRefPtr<HevKrTopBody> body(object);
    return body ? body->GetNumberOfFaces() : -1;
}

// The unit normal of the body's face nearest to the point, measured on the
// body's OpenCASCADE twin (the face's orientation included).
bool TwinNormalAt(const Holder& object, const Krx3DPoint& point, gp_Dir& normal) {
    const ON_Brep* brep = OperatorTest::BrepOf(object.Get());
    if (brep == nullptr) return false;
    TopoDS_Shape shape;
    std::string why;
    if (!zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) return false;
    double best = std::numeric_limits<double>::infinity();
    bool found = false;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face face = TopoDS::Face(faces.Current());
        Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
        GeomAPI_ProjectPointOnSurf projection(gp_Pnt(point[0], point[1], point[2]), surface);
        if (projection.NbPoints() == 0 || projection.LowerDistance() >= best) continue;
        best = projection.LowerDistance();
        double u = 0.0, v = 0.0;
        projection.LowerDistanceParameters(u, v);
        GeomLProp_SLProps props(surface, u, v, 1, 1e-9);
        if (!props.IsNormalDefined()) continue;
        normal = props.Normal();
        if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
        found = true;
    }
    return found;
}

int MessageCount() { return HevKrErrorMsgHandler::Instance()->GetMessageCount(); }
HevKrRefPtr<HevKrErrorMessage> Message(int i) { return HevKrErrorMsgHandler::Instance()->GetMessage(i); }

class BlendOperatorRunTest : public BlendRunTest::MessagesClearedTest {
protected:
    HevKrRefPtr<HevKrTopBlendOperator310> Blend(const Holder& support1, const Holder& support2) {
        auto blend = HevKrMakeRef<HevKrTopBlendOperator310>(Config());
        blend->SetApproximationMaker(BlendRunTest::PatchApproxMaker(
            [this](const SurfaceList& patches, int s1, int s2, const HevKrRefPtr<HevKrConfig>& c) {
                ++script.made;
                script.patchLists.push_back(patches);
                return new TestApprox(script, patches, s1, s2, c);
            }));
        blend->SetInputs(scene.rail1, scene.rail2, support1, support2, Holder(), Holder(),
                         HevKrRefPtr<HevKrJournal>());
        // Curve by curve: the two single-edge rails make one patch.
        blend->couplingMode = 2;
        return blend;
    }
    HevKrRefPtr<HevKrTopBlendOperator310> SceneBlend() { return Blend(scene.floor, scene.wall); }

    // The approximation answers with the chamfer, the trim curves on the
    // rails and the side directions that keep the supports away from it.
    void ScriptChamfer(int code1 = 0, int code2 = 0, SurfaceList surfaces = {}) {
        script.echoPatches = false;
        script.surfaces = surfaces.empty() ? SurfaceList{FloorWallChamfer()} : surfaces;
        script.wire1 = scene.rail1;
        script.wire2 = scene.rail2;
        script.point1 = Krx3DPoint(10, 5, 0);
        script.point2 = Krx3DPoint(0, 5, 10);
        script.direction1 = Krx3DVector(-1, 0, 1);
        script.direction2 = Krx3DVector(-1, 0, 1);
        script.code1 = code1;
        script.code2 = code2;
    }

    Holder RunCaptured(HevKrTopBlendOperator& blend, std::string& printed, int mode = 0) {
        Holder out = OperatorTest::LineBody(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 1));
        testing::internal::CaptureStdout();
        blend.Run(out, mode);
        std::fflush(stdout);
        printed = testing::internal::GetCapturedStdout();
        return out;
    }
    Holder RunQuiet(HevKrTopBlendOperator& blend, int mode = 0) {
        std::string printed;
        return RunCaptured(blend, printed, mode);
    }

    BlendRunTest::FloorWallScene scene;
    Script script;
};

TEST_F(BlendOperatorRunTest, MadeOperatorIsTheRevisionWithItsStartValues) {
    HevKrRefPtr<HevKrTopBlendOperator> blend;
    CreateTopBlendOperator(Config(), blend);
    ASSERT_TRUE(blend);
    EXPECT_STREQ(blend->GetTypeDescriptor()->name, "HevKrTopBlendOperator310");
    EXPECT_TRUE(HevKrIsA<HevKrTopBlendOperator310>(blend.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrTopBlendOperator>(blend.Get()));
    EXPECT_EQ(blend->GetTrimmedSupportFlags(), -1);
    EXPECT_EQ(blend->GetResultOrientation(), 0);
    double v[8] = {};
    int n[3] = {};
    double radius = 0.0;
    blend->GetResultQuality(v[0], v[1], v[2], n[0], n[1], n[2], v[3], v[4], v[5], v[6], radius);
    const double got[11] = {v[0], v[1], v[2], double(n[0]), double(n[1]), double(n[2]),
                            v[3], v[4], v[5], v[6],       radius};
    const double wanted[11] = {-1, -1, 0, -1, -1, 0, 0, 0, 0, 0, -1};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(got[i], wanted[i]) << "measure " << i;
    Holder out;
    blend->GetResult(out);
    EXPECT_FALSE(out);
}

// Every message of the run, one row each: its key, its kind, whether the
// run still hands out a result, and whether the approximation was made.
TEST_F(BlendOperatorRunTest, MessageTableRowByRow) {
    // An edge chain that is a point: it has no curve at all.
    const Holder pointChain = OperatorTest::BodyOver(new ON_Point(ON_3dPoint(10, 5, 0)));
    struct Row {
        const char* what;
        std::function<void(HevKrTopBlendOperator310&)> setUp;
        const char* key;
        int kind;
        bool result;
        bool approximated;
    };
    const Row rows[] = {
        {"no second edge chain",
         [&](HevKrTopBlendOperator310& b) {
             b.SetInputs(scene.rail1, Holder(), scene.floor, scene.wall, Holder(), Holder(), HevKrRefPtr<HevKrJournal>());
         },
         "NoResultInconsistentInput", 3, false, false},
        {"an edge chain that is a point",
         [&](HevKrTopBlendOperator310& b) {
             b.SetInputs(pointChain, scene.rail2, scene.floor, scene.wall, Holder(), Holder(), HevKrRefPtr<HevKrJournal>());
         },
         "NoResultInconsistentInput", 3, false, false},
        {"coupling mode 1, automatic", [](HevKrTopBlendOperator310& b) { b.couplingMode = 1; },
         "BlendInitializationFails_AutomaticCoupling", 3, false, false},
        {"coupling mode 1, manual",
         [](HevKrTopBlendOperator310& b) {
             b.couplingMode = 1;
             b.SetManualCoupling({0.25}, {0.5});
         },
         "BlendInitializationFails_ManualCoupling", 3, false, false},
        {"a boundary curve not taken",
         [&](HevKrTopBlendOperator310& b) {
             b.SetInputs(scene.rail1, scene.rail2, scene.floor, scene.wall,
                         OperatorTest::LineBody(ON_3dPoint(10, 0, 0), ON_3dPoint(0, 0, 10)), Holder(), HevKrRefPtr<HevKrJournal>());
         },
         "NotAllBoundariesSet", 2, true, true},
        {"rail mode on one surface by a length no section can be cut to",
         [](HevKrTopBlendOperator310& b) { b.SetBoundaryOffsets(2, -5.0, 0, 5.0, false); }, "RailModeFailed", 3, true,
         true},
        {"rail mode on three surfaces",
         [this](HevKrTopBlendOperator310& b) {
             b.SetBoundaryOffsets(0, 5.0, 2, 5.0, false);
             script.surfaces = {FloorWallChamfer(0, 3), FloorWallChamfer(3, 7), FloorWallChamfer(7, 10)};
         },
         "RailModeNotPossible", 3, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        script = Script();
        ScriptChamfer();
        auto blend = SceneBlend();
        row.setUp(*blend);
        const Holder out = RunQuiet(*blend);
        EXPECT_EQ(static_cast<bool>(out), row.result);
        EXPECT_EQ(script.made > 0, row.approximated);
        ASSERT_EQ(MessageCount(), 1);
        EXPECT_STREQ(Message(0)->GetId(), row.key);
        EXPECT_STREQ(Message(0)->GetGroup(), "ZorBlendDlgWnd");
        EXPECT_EQ(Message(0)->GetKind(), row.kind);
    }
}

// The rail mode on a single result surface that runs across the blend first,
// by value and geometrically from either side: it applies, so the run posts
// no message and hands out a blend.
TEST_F(BlendOperatorRunTest, RailModeOnOneSurfacePostsNothing) {
    const int modes[3][2] = {{0, 2}, {0, 1}, {1, 0}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(std::to_string(mode[0]) + " " + std::to_string(mode[1]));
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        script = Script();
        HevKrRefPtr<KrxNurbsDiPar> across = FloorWallChamfer();
        across->SwapUV();
        ScriptChamfer(0, 0, {across});
        auto blend = SceneBlend();
        blend->SetBoundaryOffsets(mode[0], 5.0, mode[1], 5.0, false);
        const Holder out = RunQuiet(*blend);
        EXPECT_TRUE(static_cast<bool>(out));
        EXPECT_EQ(MessageCount(), 0) << (MessageCount() > 0 ? Message(0)->GetId() : "");
    }
}

// A side that cannot be prepared stops the run before anything else: no
// timing line, no approximation, the display not cleared of nothing else.
TEST_F(BlendOperatorRunTest, InconsistentInputStopsBeforeAnyOtherWork) {
    auto blend = SceneBlend();
    blend->SetTimeMeasurement(true);
    blend->SetInputs(Holder(), scene.rail2, scene.floor, scene.wall, Holder(), Holder(), HevKrRefPtr<HevKrJournal>());
    std::string printed;
    EXPECT_FALSE(RunCaptured(*blend, printed));
    EXPECT_EQ(printed, "");
    EXPECT_EQ(script.made, 0);
    EXPECT_EQ(blend->GetTrimmedSupportFlags(), 0);
}

TEST_F(BlendOperatorRunTest, TimingLinesFollowTheRunsRoad) {
    auto heads = [](const std::string& printed) {
        std::vector<std::string> found;
        std::size_t at = 0;
        while (at < printed.size()) {
            const std::size_t end = printed.find('\n', at);
            const std::string line = printed.substr(at, end - at);
            found.push_back(line.substr(0, line.find(':') + 1));
            // The seconds have five decimals.
            const std::size_t dot = line.find('.');
            EXPECT_NE(dot, std::string::npos) << line;
            if (dot != std::string::npos) {
                EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[dot + 5]))) << line;
                EXPECT_FALSE(dot + 6 < line.size() && std::isdigit(static_cast<unsigned char>(line[dot + 6])))
                    << line;
            }
            at = end == std::string::npos ? printed.size() : end + 1;
        }
        return found;
    };
    {
        ScriptChamfer();
        auto blend = SceneBlend();
        blend->SetTimeMeasurement(true);
        std::string printed;
        ASSERT_TRUE(RunCaptured(*blend, printed));
        const std::vector<std::string> wanted = {" Blend Impl  1 :", " Base Oper  2 :", " Base Appr  3 :",
                                                 " End  Run   4 :"};
        EXPECT_EQ(heads(printed), wanted) << printed;
        EXPECT_EQ(printed.substr(printed.find('\n') - 1, 2), " \n");
    }
    {
        // Without a provisional result the approximation's line is left out
        // and the last line is still written.
        auto blend = SceneBlend();
        blend->couplingMode = 1;
        blend->SetTimeMeasurement(true);
        std::string printed;
        EXPECT_FALSE(RunCaptured(*blend, printed));
        const std::vector<std::string> wanted = {" Blend Impl  1 :", " Base Oper  2 :", " End  Run   4 :"};
        EXPECT_EQ(heads(printed), wanted) << printed;
    }
    {
        auto blend = SceneBlend();
        ScriptChamfer();
        std::string printed;
        ASSERT_TRUE(RunCaptured(*blend, printed));
        EXPECT_EQ(printed, "");
    }
}

TEST_F(BlendOperatorRunTest, BothTrimsOffGiveTheBlendAloneWithoutAssembly) {
    ScriptChamfer(0, 0);
    auto blend = SceneBlend();
    blend->SetTrimSupports(0, 0);
    const Holder out = RunQuiet(*blend, 5);
    ASSERT_TRUE(out);
    EXPECT_EQ(script.runMode, 5);
    EXPECT_EQ(blend->GetTrimmedSupportFlags(), 0);
    EXPECT_EQ(FacesOf(out), 1);
    Holder result, t1, t2;
    blend->GetResult(result);
    EXPECT_EQ(result.Get(), out.Get());
    blend->GetTrimmedSupports(t1, t2);
    EXPECT_FALSE(t1);
    EXPECT_FALSE(t2);
    // The body is the approximation's surface.
    EXPECT_NEAR(Distance(out, Krx3DPoint(5, 5, 5)), 0.0, 1e-6);
    EXPECT_NEAR(Distance(out, Krx3DPoint(7.5, 2, 2.5)), 0.0, 1e-6);
    double v[8] = {};
    int n[3] = {};
    double radius = 0.0;
    blend->GetResultQuality(v[0], v[1], v[2], n[0], n[1], n[2], v[3], v[4], v[5], v[6], radius);
    // The deviation is the result's own against the rails, not the figure
    // the approximation reported: the chamfer lies on both rails.
    EXPECT_GE(v[0], 0.0);
    EXPECT_LT(v[0], 1e-9);
}

// The assembly lists the blend before the trimmed supports for orientation
// 1 and between them for -1; both supports count in the flags.
TEST_F(BlendOperatorRunTest, AssemblyOrderFollowsTheResultOrientation) {
    for (int orientation : {-1, 1}) {
        SCOPED_TRACE(orientation);
        script = Script();
        ScriptChamfer(0, 0);
        auto blend = SceneBlend();
        blend->SetTrimSupports(1, 1);
        blend->SetResultOrientation(orientation, Holder());
        const Holder out = RunQuiet(*blend);
        ASSERT_TRUE(out);
        EXPECT_EQ(blend->GetTrimmedSupportFlags(), 3);
        EXPECT_EQ(blend->GetResultOrientation(), orientation);
        HevKrRefPtr<HevKrTopBody> body(out);
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        ASSERT_EQ(faces.size(), 3u);
        // Where each face lies: on the floor beyond the rail, the blend, on
        // the wall beyond the rail.
        auto faceAt = [&](const Krx3DPoint& p) {
            for (std::size_t i = 0; i < faces.size(); ++i) {
                if (faces[i]->ClosestPoint(p) < 1e-3) return static_cast<int>(i);
            }
            return -1;
        };
        const int floorFace = faceAt(Krx3DPoint(15, 5, 0));
        const int blendFace = faceAt(Krx3DPoint(5, 5, 5));
        const int wallFace = faceAt(Krx3DPoint(0, 5, 15));
        if (orientation == 1) {
            EXPECT_EQ(blendFace, 0);
            EXPECT_EQ(floorFace, 1);
        } else {
            EXPECT_EQ(floorFace, 0);
            EXPECT_EQ(blendFace, 1);
        }
        EXPECT_EQ(wallFace, 2);
        // The supports are cut back at the rails; the given ones stay whole.
        Holder t1, t2;
        blend->GetTrimmedSupports(t1, t2);
        EXPECT_NEAR(Distance(t1, Krx3DPoint(2, 5, 0)), 8.0, 1e-3);
        EXPECT_NEAR(Distance(t2, Krx3DPoint(0, 5, 2)), 8.0, 1e-3);
        EXPECT_NEAR(Distance(scene.floor, Krx3DPoint(2, 5, 0)), 0.0, 1e-9);
    }
}

TEST_F(BlendOperatorRunTest, AutomaticOrientationWithoutReferenceSettlesOnOne) {
    ScriptChamfer();
    auto blend = SceneBlend();
    ASSERT_EQ(blend->GetResultOrientation(), 0);
    ASSERT_TRUE(RunQuiet(*blend));
    EXPECT_EQ(blend->GetResultOrientation(), 1);
    // A run that makes no body leaves an automatic orientation as it is.
    auto failing = SceneBlend();
    failing->couplingMode = 1;
    EXPECT_FALSE(RunQuiet(*failing));
    EXPECT_EQ(failing->GetResultOrientation(), 0);
}

// A reference whose normal at the blend's middle runs against the blend's
// makes the run hand out the flipped copy; one that agrees leaves the blend
// as it is. The normals are those of the OpenCASCADE twins.
TEST_F(BlendOperatorRunTest, ResultFollowsTheReferencesOrientation) {
    const Krx3DPoint middle(5, 5, 5);
    gp_Dir own;
    {
        ScriptChamfer();
        auto plain = SceneBlend();
        const Holder out = RunQuiet(*plain);
        ASSERT_TRUE(out);
        ASSERT_TRUE(TwinNormalAt(out, middle, own));
    }
    for (bool reversedReference : {false, true}) {
        SCOPED_TRACE(reversedReference);
        // The chamfer's plane as a face of the one or the other orientation.
        const Holder reference = OperatorTest::BodyOver(OperatorTest::PlanarFace(
            ON_3dPoint(10, -5, 0), ON_3dVector(-1, 0, 1), ON_3dVector(0, 1, 0), 20, 20, reversedReference));
        gp_Dir wanted;
        ASSERT_TRUE(TwinNormalAt(reference, middle, wanted));
        script = Script();
        ScriptChamfer();
        auto blend = SceneBlend();
        blend->SetResultOrientation(0, reference);
        const Holder out = RunQuiet(*blend);
        ASSERT_TRUE(out);
        gp_Dir got;
        ASSERT_TRUE(TwinNormalAt(out, middle, got));
        EXPECT_GT(got.Dot(wanted), 0.999);
        const bool flipped = own.Dot(wanted) < 0.0;
        EXPECT_EQ(got.Dot(own) < 0.0, flipped);
        Holder result;
        blend->GetResult(result);
        EXPECT_EQ(result.Get(), out.Get());
    }
}

// When no body comes out of the result surfaces the run has no result: the
// provisional result is not handed out as the blend, and the supports are
// neither trimmed nor assembled with it.
TEST_F(BlendOperatorRunTest, NoBodyFromTheSurfacesGivesNoResultAndLeavesTheSupports) {
    script.echoPatches = false;
    ScriptChamfer(0, 0);
    script.surfaces.clear();
    auto blend = SceneBlend();
    blend->SetTrimSupports(1, 1);
    const int floorRefs = scene.floor->GetRefCount();
    const int wallRefs = scene.wall->GetRefCount();
    const Holder out = RunQuiet(*blend);
    EXPECT_FALSE(out);
    EXPECT_EQ(script.made, 1);
    Holder result, t1, t2;
    blend->GetResult(result);
    EXPECT_FALSE(result);
    blend->GetTrimmedSupports(t1, t2);
    EXPECT_FALSE(t1);
    EXPECT_FALSE(t2);
    EXPECT_EQ(blend->GetTrimmedSupportFlags(), 0);
    EXPECT_EQ(scene.floor->GetRefCount(), floorRefs);
    EXPECT_EQ(scene.wall->GetRefCount(), wallRefs);
    EXPECT_NEAR(Distance(scene.floor, Krx3DPoint(2, 5, 0)), 0.0, 1e-9);
    EXPECT_EQ(FacesOf(scene.floor), 1);
}

// A side without support (two bare curves, as the fill feature gives them)
// reaches the approximation with continuity 0 and is never trimmed.
TEST_F(BlendOperatorRunTest, SideWithoutSupportHasContinuityZeroAndNoTrim) {
    ScriptChamfer(0, 0);
    auto blend = Blend(scene.floor, Holder());
    blend->SetBlendParameters(2, 3, 0, 0, 0, 0, false, false, KrxMatPlane(), KrxMatPlane(), 1, 1, 1, 0, false, true, 0,
                              0, 0, 0, 0.0, 1.2, 2, 0.08722, 0.0001745329252, 0, 0, 0.0);
    blend->SetTrimSupports(1, 1);
    ASSERT_TRUE(RunQuiet(*blend));
    EXPECT_EQ(script.continuity1, 2);
    EXPECT_EQ(script.continuity2, 0);
    EXPECT_EQ(blend->GetTrimmedSupportFlags(), 1);
    Holder t1, t2;
    blend->GetTrimmedSupports(t1, t2);
    EXPECT_TRUE(t1);
    EXPECT_FALSE(t2);
}

// The run extends the result surfaces and turns their boundary legs
// before it makes the body: extended by 10 % at the start, the body reaches
// one further back along the rails; the side-1 legs of its first row leave
// the rail at the start angle.
TEST_F(BlendOperatorRunTest, RunExtendsAndTurnsTheResultSurfaces) {
    ScriptChamfer();
    auto blend = SceneBlend();
    blend->SetEdgeExtension(true, false, 10.0, 0.0);
    const Holder out = RunQuiet(*blend);
    ASSERT_TRUE(out);
    Krx3DBox box;
    out->GetBoundingBox(box);
    Krx3DPoint low, high;
    box.GetMin(low);
    box.GetMax(high);
    EXPECT_NEAR(low[1], -1.0, 1e-6);
    EXPECT_NEAR(high[1], 10.0, 1e-6);

    script = Script();
    ScriptChamfer();
    const double a = 0.25;
    auto turning = SceneBlend();
    turning->SetCrossAngles(true, a, 0.0, a, 0.0);
    const Holder turned = RunQuiet(*turning);
    ASSERT_TRUE(turned);
    HevKrRefPtr<HevKrTopBody> body(turned);
    SurfaceList surfaces;
    body->GetSurfaces(surfaces);
    ASSERT_EQ(surfaces.size(), 1u);
    // The leg of the corner control point at the rail's start.
    const HevKrRefPtr<KrxNurbsDiPar> given = FloorWallChamfer();
    Krx3DPoint p0, p1, q0, q1;
    surfaces[0]->GetControlPoint(0, 0, p0);
    surfaces[0]->GetControlPoint(0, 1, p1);
    given->GetControlPoint(0, 0, q0);
    given->GetControlPoint(0, 1, q1);
    EXPECT_LT(p0.DistanceTo(q0), 1e-9);
    const Krx3DVector before = q1 - q0;
    const Krx3DVector after = p1 - p0;
    EXPECT_NEAR(std::acos(before.Dot(after) / (before.Length() * after.Length())), a, 1e-9);
}

// The settings the run hands the approximation: all of them come from the
// operator (none is fixed by the run).
TEST_F(BlendOperatorRunTest, SettingsReachTheApproximation) {
    ScriptChamfer();
    auto blend = SceneBlend();
    blend->SetApproximationParameters(6, 2, 0.02, 0.003, 3, 1, 0.2, 0.7, 0.009, 0, 1, 4, 1, false, true, false);
    blend->addedOrderForBoundary = 2;
    blend->SetCurvatureFactors(1.5, 2.5, 3.5, 4.5);
    blend->clcMode = 3;
    blend->blendOvercrowningLength = 0.7;
    blend->SetOvercrowning(0.1, 0.2, 2);
    ASSERT_TRUE(RunQuiet(*blend, 3));
    ASSERT_EQ(script.parameters.size(), 27u);
    const double wanted[27] = {6,   2,   0.02, 0.003, 3, 1, 1, 1, 1, 0, 1, 0, 0, 0.2,
                               0.7, 0,   0,    0.0,   0.009, 0, 0.1, 4, 1, 0, 1, 2, 0};
    for (int i = 0; i < 27; ++i) EXPECT_EQ(script.parameters[i], wanted[i]) << "value " << i;
    const double factors[4] = {1.5, 2.5, 3.5, 4.5};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(script.curvatureFactors[i], factors[i]);
    EXPECT_EQ(script.clcMode, 3);
    EXPECT_EQ(script.overcrowningLength, 0.7);
    EXPECT_EQ(script.overcrowning[0], 0.1);
    EXPECT_EQ(script.overcrowning[1], 0.2);
    EXPECT_EQ(script.overcrowning[2], 2);
    EXPECT_EQ(script.runMode, 3);
}

// The manual coupling lists reach the run: the provisional result is cut at
// the designer's lines (rail 1 at y = 2 and 6, rail 2 at y = 3 and 7), one
// patch per piece, each patch's ends on the lines. A closing on open rails
// changes nothing.
TEST_F(BlendOperatorRunTest, ManualCouplingCutsTheProvisionalResultAndClosingLeavesOpenRails) {
    auto netOf = [](const SurfaceList& surfaces) {
        std::vector<double> values;
        for (const auto& s : surfaces) {
            for (int i = 0; i < s->GetNumberOfControlPointsU(); ++i) {
                for (int j = 0; j < s->GetNumberOfControlPointsV(); ++j) {
                    Krx3DPoint p;
                    s->GetControlPoint(i, j, p);
                    values.insert(values.end(), {p[0], p[1], p[2]});
                }
            }
        }
        return values;
    };
    std::vector<SurfaceList> patches;
    for (int variant = 0; variant < 3; ++variant) {
        script = Script();
        auto blend = SceneBlend();
        blend->couplingMode = 0;
        if (variant == 1) blend->SetManualCoupling({0.2, 0.6}, {0.3, 0.7});
        if (variant == 2) blend->SetClosing(1, 0.25, 0.75);
        const Holder out = RunQuiet(*blend);
        ASSERT_TRUE(out) << variant;
        ASSERT_EQ(script.patchLists.size(), 1u);
        patches.push_back(script.patchLists.front());
    }
    EXPECT_FALSE(netOf(patches[0]).empty());
    EXPECT_EQ(netOf(patches[2]), netOf(patches[0]));
    // The cut patches: their corners on the rails at the lines' ends.
    ASSERT_EQ(patches[1].size(), 3u);
    const double cuts1[4] = {0.0, 2.0, 6.0, 10.0};
    const double cuts2[4] = {0.0, 3.0, 7.0, 10.0};
    std::vector<Krx3DPoint> corners;
    for (const auto& s : patches[1]) {
        double u0, u1, v0, v1;
        s->GetDomain(u0, u1, v0, v1);
        for (double u : {u0, u1}) {
            for (double v : {v0, v1}) {
                const double uv[2] = {u, v};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                corners.push_back(p);
            }
        }
    }
    for (int k = 0; k < 4; ++k) {
        for (const Krx3DPoint& wanted : {Krx3DPoint(10, cuts1[k], 0), Krx3DPoint(0, cuts2[k], 10)}) {
            double nearest = 1e300;
            for (const Krx3DPoint& c : corners) nearest = std::min(nearest, c.DistanceTo(wanted));
            EXPECT_LT(nearest, 1e-6) << wanted[0] << " " << wanted[1] << " " << wanted[2];
        }
    }
}

// The blend's sections may throw from deep inside the approximation; the
// exception reaches the caller, the operator keeps no result and no
// approximation, and the next run works.
TEST_F(BlendOperatorRunTest, ThrowingSectionPassesThroughAndLeavesTheOperatorReady) {
    ScriptChamfer(0, 0);
    script.throwInApproximate = true;
    auto blend = SceneBlend();
    blend->SetTrimSupports(1, 1);
    const int railRefs = scene.rail1->GetRefCount();
    const int floorRefs = scene.floor->GetRefCount();
    Holder out;
    EXPECT_THROW(blend->Run(out, 0), HevKrException);
    EXPECT_EQ(script.alive, 0);
    Holder result, t1, t2;
    blend->GetResult(result);
    blend->GetTrimmedSupports(t1, t2);
    EXPECT_FALSE(result);
    EXPECT_FALSE(t1);
    EXPECT_FALSE(t2);
    EXPECT_EQ(scene.rail1->GetRefCount(), railRefs);
    EXPECT_EQ(scene.floor->GetRefCount(), floorRefs);
    script.throwInApproximate = false;
    out = RunQuiet(*blend);
    EXPECT_TRUE(out);
    EXPECT_EQ(blend->GetTrimmedSupportFlags(), 3);
    EXPECT_EQ(script.alive, 0);
}

}  // namespace blend_run310_test
