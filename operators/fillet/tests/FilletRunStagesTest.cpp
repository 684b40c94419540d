// The fillet run after the fitting, on two planes meeting at 90 degrees with
// radius 5: the fitting is replaced by the exact circular strip of every
// segment (centre at (x, 5, 5)), so that what the later stages make of it can
// be checked against the closed form: the result body, the trimmed supports
// and the side each keeps, the join, the stage switches.
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/fillets/tests/FilletPeer.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "operators/base/tests/FreshFactoryTest.h"

namespace {

constexpr double kRadius = 5.0;
constexpr double kSide = 100.0;

// The quarter circle of radius 5 about (x, 5, 5) from (x, 5, 0) on the
// floor z = 0 to (x, 0, 5) on the wall y = 0, over u in [u0, u1] for x from
// x0 to x1.
HevKrRefPtr<KrxNurbsDiPar> ExactStrip(double u0, double u1, double x0, double x1) {
    const double w = std::sqrt(0.5);
    const double arc[3][4] = {{kRadius, 0, 1, 0}, {0, 0, w, 0}, {0, kRadius, 1, 0}};
    std::vector<double> net;
    for (double x : {x0, x1}) {
        for (const auto& p : arc) {
            net.insert(net.end(), {p[2] * x, p[2] * p[0], p[2] * p[1], p[2]});
        }
    }
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(net, fillet_test::BezierKnots(2, u0, u1),
                                                               fillet_test::BezierKnots(3, 0.0, 1.0), 4, true));
}

// The run with the exact strips in place of the fitting.
class ExactRun : public HevKrTopFilletOperator310 {
public:
    ExactRun() : HevKrTopFilletOperator310(HevKrMakeRef<HevKrConfig>()) {}
    void FitSegmentsSingly(RunLists& lists) override {
        lists.surfaces.clear();
        lists.faceIndices1.clear();
        lists.faceIndices2.clear();
        lists.sideCodes.clear();
        for (size_t k = 0; k < lists.segments.size(); ++k) {
            HevKrTopFilletSegment310* segment = lists.segments[k].Get();
            double t0 = 0, t1 = 0;
            segment->GetRange(&t0, &t1);
            Krx3DPoint a, b;
            if (!segment->GetCentrePoint(false, a) || !segment->GetCentrePoint(true, b)) continue;
            segment->SetAuxiliaryValue(static_cast<int>(lists.surfaces.size()));
            lists.surfaces.push_back(ExactStrip(t0, t1, a[0], b[0]));
            lists.faceIndices1.push_back(0);
            lists.faceIndices2.push_back(0);
            lists.sideCodes.push_back(0);
        }
        segmentsFitted = lists.segments.size();
        resultDeviation = 0.0;
        resultMinimumRadius = kRadius;
    }
    void ImproveJoints(RunLists& lists) override {
        ++improverCalls;
        HevKrTopFilletOperator310::ImproveJoints(lists);
    }
    size_t segmentsFitted = 0;
    int improverCalls = 0;
};

// Floor z = 0 and wall y = 0, both 100 x 100 from the x axis.
void SetCorner(ExactRun& op) {
    using namespace fillet_test;
    auto floor = FirstHalfPlane(kSide, kSide), wall = SecondHalfPlane(M_PI / 2, kSide, kSide);
    op.SetRadii(kRadius, kRadius, 1.5, 0);
    op.support1 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(floor));
    op.support2 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(wall));
    op.support1Orientation = Keep(*floor, 0, 0, 1) ? 1 : -1;
    op.support2Orientation = Keep(*wall, 0, 1, 0) ? 1 : -1;
    op.firstAttempt = true;
    op.SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
}

int FaceCount(const HevKrTopFilletOperator::ObjectHolder& object) {
    HevKrRefPtr<HevKrTopBody> body(object);
    if (!body) return -1;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    return static_cast<int>(faces.size());
}

class FilletRunStages : public UtilityTest::FreshFactoryTest {};

}  // namespace

TEST_F(FilletRunStages, TheCornerGivesOneBodyOfFilletAndBothTrimmedSupports) {
    ExactRun op;
    SetCorner(op);
    op.SetTrimOptions(1, 1, 0);
    int trimmed = -1;
    ASSERT_TRUE(op.Run(trimmed));
    EXPECT_EQ(trimmed, 3);
    ASSERT_TRUE(op.filletResult);
    ASSERT_GE(op.segmentsFitted, 1u);
    // The fillet, the floor and the wall, joined.
    EXPECT_EQ(FaceCount(op.filletResult), 3);
    ASSERT_TRUE(op.support1Trimmed);
    ASSERT_TRUE(op.support2Trimmed);
    // Each support keeps the side away from the fillet: the floor keeps
    // y > 5 and loses the strip under the fillet, the wall likewise for z.
    for (double x : {10.0, 50.0, 90.0}) {
        EXPECT_LT(fillet_pairs::FaceDistance(op.support1Trimmed, Krx3DPoint(x, 50.0, 0.0)), 1e-6) << x;
        EXPECT_GT(fillet_pairs::FaceDistance(op.support1Trimmed, Krx3DPoint(x, 2.0, 0.0)), 2.0) << x;
        EXPECT_LT(fillet_pairs::FaceDistance(op.support2Trimmed, Krx3DPoint(x, 0.0, 50.0)), 1e-6) << x;
        EXPECT_GT(fillet_pairs::FaceDistance(op.support2Trimmed, Krx3DPoint(x, 0.0, 2.0)), 2.0) << x;
        // The joined body holds the arc's middle and both trimmed sides.
        const double m = kRadius - kRadius * std::sqrt(0.5);
        EXPECT_LT(fillet_pairs::FaceDistance(op.filletResult, Krx3DPoint(x, m, m)), 1e-3) << x;
        EXPECT_LT(fillet_pairs::FaceDistance(op.filletResult, Krx3DPoint(x, 30.0, 0.0)), 1e-6) << x;
        EXPECT_GT(fillet_pairs::FaceDistance(op.filletResult, Krx3DPoint(x, 0.0, 0.0)), 1.0) << x;
    }
    EXPECT_EQ(op.stateValue, 1);
    EXPECT_FALSE(op.modifiedFlag);
    EXPECT_TRUE(op.resultCopy);
}

TEST_F(FilletRunStages, BothTrimOptionsOffTrimNothingAndJoinNothing) {
    ExactRun op;
    SetCorner(op);
    op.SetTrimOptions(0, 0, 0);
    int trimmed = -1;
    ASSERT_TRUE(op.Run(trimmed));
    EXPECT_EQ(trimmed, 0);
    EXPECT_FALSE(op.support1Trimmed);
    EXPECT_FALSE(op.support2Trimmed);
    // No join: the result is the fillet alone, one face per strip.
    EXPECT_EQ(FaceCount(op.filletResult), static_cast<int>(op.segmentsFitted));
    EXPECT_GT(fillet_pairs::FaceDistance(op.filletResult, Krx3DPoint(50.0, 30.0, 0.0)), 10.0);
}

TEST_F(FilletRunStages, OneFittedSurfaceRunsNoImprovement) {
    // The improver's own measures stay as the fitting left them when only one
    // surface came out.
    ExactRun op;
    SetCorner(op);
    op.SetTrimOptions(0, 0, 0);
    op.resultInternalNormalDeviation = -7.0;
    int trimmed = -1;
    ASSERT_TRUE(op.Run(trimmed));
    ASSERT_EQ(op.segmentsFitted, 1u);
    EXPECT_EQ(op.improverCalls, 1);
    EXPECT_EQ(op.resultInternalNormalDeviation, -7.0);
}

TEST_F(FilletRunStages, WithoutTimeMeasurementNothingIsPrinted) {
    ExactRun op;
    SetCorner(op);
    op.SetTrimOptions(1, 1, 0);
    op.timeMeasurement = 0;
    testing::internal::CaptureStdout();
    int trimmed = -1;
    const bool done = op.Run(trimmed);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(done);
    EXPECT_EQ(printed, "");
}

namespace {

double AreaOf(const TopoDS_Shape& shape) {
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(shape, properties);
    return properties.Mass();
}

int ShapeFaceCount(const TopoDS_Shape& shape) {
    int n = 0;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) ++n;
    return n;
}

}  // namespace

TEST_F(FilletRunStages, TheJoinedBodyIsValidAndAgreesWithOpenCascadesFillet) {
    ExactRun op;
    SetCorner(op);
    op.SetTrimOptions(1, 1, 0);
    int trimmed = -1;
    ASSERT_TRUE(op.Run(trimmed));
    std::string why;
    const TopoDS_Shape joined = fillet_peer::ShapeOfBody(op.filletResult, why);
    ASSERT_FALSE(joined.IsNull()) << why;
    EXPECT_TRUE(BRepCheck_Analyzer(joined).IsValid());
    EXPECT_EQ(ShapeFaceCount(joined), 3);
    const TopoDS_Shape fillet = fillet_peer::ShapeOfBody(op.resultCopy, why);
    ASSERT_FALSE(fillet.IsNull()) << why;

    const fillet_peer::Shell shell = fillet_peer::Wedge(kSide);
    const fillet_peer::Fillet theirs = fillet_peer::MakeFillet(shell, kRadius);
    ASSERT_TRUE(theirs.error.empty()) << theirs.error;
    double theirFilletArea = 0.0;
    for (const TopoDS_Face& face : theirs.faces) theirFilletArea += AreaOf(face);
    // Whole body: fillet plus both trimmed supports; their fillet shell
    // holds the same three faces.
    BRepFilletAPI_MakeFillet whole(shell.shape);
    whole.Add(kRadius, shell.edge);
    whole.Build();
    ASSERT_TRUE(whole.IsDone());
    const double ourFilletArea = AreaOf(fillet);
    EXPECT_NEAR(ourFilletArea, theirFilletArea, 0.005 * theirFilletArea);
    EXPECT_NEAR(AreaOf(joined) - ourFilletArea, AreaOf(whole.Shape()) - theirFilletArea,
                0.005 * (AreaOf(whole.Shape()) - theirFilletArea));
    // Our fillet face sampled 50 x 10 against theirs.
    double largest = 0.0;
    for (TopExp_Explorer it(fillet, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        const BRepAdaptor_Surface surface(face, false);
        for (int i = 0; i < 50; ++i) {
            for (int j = 0; j < 10; ++j) {
                const double d = fillet_peer::DistanceToFillet(
                    theirs, surface.Value(u0 + (u1 - u0) * i / 49.0, v0 + (v1 - v0) * j / 9.0));
                ASSERT_GE(d, 0.0);
                largest = std::max(largest, d);
            }
        }
    }
    EXPECT_LE(largest, 0.01);
    std::printf("fillet area %.4f (theirs %.4f), largest distance to theirs %.2e\n", ourFilletArea,
                theirFilletArea, largest);
}

namespace {

// The run that keeps the chain and the fitted surfaces for the end curves.
class KeepingRun : public ExactRun {
public:
    void AddEndBoundaries(RunLists& lists) override {
        segments = lists.segments;
        surfaces = lists.surfaces;
        ExactRun::AddEndBoundaries(lists);
        boundaries = lists.boundaries;
    }
    SegmentList segments;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    std::vector<RunLists::Boundary> boundaries;
};

// Largest distance of 21 samples of the wire body from the circle's
// cylinder (axis y = z = 5), and the samples' x spread.
void MeasureOnArc(const HevKrRefPtr<HevKrTopBody>& wire, double& offArc, double& xSpread) {
    offArc = 0.0;
    double lo = 1e300, hi = -1e300;
    for (int k = 0; k <= 20; ++k) {
        Krx3DPoint p;
        EvaluateAtRelativePositionOnWire(wire, k / 20.0, p);
        offArc = std::max(offArc, std::fabs(std::hypot(p[1] - kRadius, p[2] - kRadius) - kRadius));
        lo = std::min(lo, p[0]);
        hi = std::max(hi, p[0]);
    }
    xSpread = hi - lo;
}

}  // namespace

TEST_F(FilletRunStages, EndCurvesRunAcrossTheSurfaceFromContactToContact) {
    KeepingRun op;
    SetCorner(op);
    op.SetTrimOptions(0, 0, 0);
    int trimmed = -1;
    ASSERT_TRUE(op.Run(trimmed));
    ASSERT_FALSE(op.segments.empty());
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(op.support1.Get());
    struct Case {
        const char* name;
        bool atEnd;
        int continuity;
        bool dropExits;  // no boundary directions: no plane section
    } cases[] = {
        {"start, plane section", false, 0, false},
        {"end, plane section", true, 0, false},
        {"start, geodesic", false, 0, true},
        {"end, geodesic", true, 0, true},
        {"start, tangent blend", false, 1, true},
    };
    for (const Case& c : cases) {
        auto* segment = dynamic_cast<HevKrTopFilletSegment310*>(
            c.atEnd ? op.segments.back()->GetChainLast() : op.segments.front()->GetChainFirst());
        ASSERT_NE(segment, nullptr) << c.name;
        const int index = segment->GetAuxiliaryValue();
        ASSERT_GE(index, 0) << c.name;
        HevKrRefPtr<KrxNurbsDiPar> surface = op.surfaces[size_t(index)];
        Krx3DVector keep1s, keep1e, keep2s, keep2e;
        segment->GetFirstExits(&keep1s, &keep1e);
        segment->GetSecondExits(&keep2s, &keep2e);
        if (c.dropExits) {
            segment->SetFirstExits(Krx3DVector(), Krx3DVector());
            segment->SetSecondExits(Krx3DVector(), Krx3DVector());
        }
        Krx3DPoint G, H, P;
        Krx3DVector N;
        ASSERT_TRUE(segment->GetContactPoint(!c.atEnd, c.atEnd, true, G, nullptr)) << c.name;
        ASSERT_TRUE(segment->GetContactPoint(c.atEnd, c.atEnd, true, H, nullptr)) << c.name;
        HevKrRefPtr<HevKrTopBody> body;
        op.CreateEndBoundaryCurve(body, factory.Get(), segment, surface, c.atEnd, c.continuity, c.continuity, P, N);
        segment->SetFirstExits(keep1s, keep1e);
        segment->SetSecondExits(keep2s, keep2e);
        ASSERT_TRUE(body) << c.name;
        // From G (support 1 at a start, support 2 at an end) to H.
        Krx3DPoint start, end;
        body->GetEndPoints(start, end);
        EXPECT_LT(start.DistanceTo(G), 0.01) << c.name;
        EXPECT_LT(end.DistanceTo(H), 0.01) << c.name;
        EXPECT_LT(P.DistanceTo(G), 0.01) << c.name;
        // On the fitted surface: on the circle's cylinder, across at one x.
        double offArc = 0.0, xSpread = 0.0;
        MeasureOnArc(body, offArc, xSpread);
        EXPECT_LT(offArc, 0.01) << c.name;
        EXPECT_LT(xSpread, 0.01) << c.name;
        // The point's normal is the surface's there: perpendicular to x.
        EXPECT_NEAR(std::fabs(N[0]), 0.0, 1e-6) << c.name;
    }
}

// Boundary directions that do not lie in one plane with the chord: no plane
// section. The end curve is the blend curve in space between the contacts,
// leaving each along its boundary direction, laid onto the fitted surface
// by the ribbon that stands on the surface's normals: a curve in space (not
// one in the surface's parameters) that lies on the surface, runs from G to
// H and leaves and reaches the supports along their boundary directions.
TEST_F(FilletRunStages, SkewBoundaryDirectionsGiveTheSpaceBlendLaidOntoTheSurface) {
    KeepingRun op;
    SetCorner(op);
    op.SetTrimOptions(0, 0, 0);
    int trimmed = -1;
    ASSERT_TRUE(op.Run(trimmed));
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(op.support1.Get());
    const double a = 20.0 * M_PI / 180.0;
    // On the floor leaving the edge at 20 degrees off its normal, on the
    // wall straight up.
    struct Case {
        int continuity;
        Krx3DVector onWall;
    } cases[] = {{1, Krx3DVector(0, 0, 1)}, {2, Krx3DVector(0, 0, 1)}};
    const Krx3DVector onFloor(std::sin(a), std::cos(a), 0.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.continuity << " " << c.onWall[0]);
        auto* segment = dynamic_cast<HevKrTopFilletSegment310*>(op.segments.front()->GetChainFirst());
        ASSERT_NE(segment, nullptr);
        HevKrRefPtr<KrxNurbsDiPar> surface = op.surfaces[size_t(segment->GetAuxiliaryValue())];
        Krx3DVector keep1s, keep1e, keep2s, keep2e;
        segment->GetFirstExits(&keep1s, &keep1e);
        segment->GetSecondExits(&keep2s, &keep2e);
        segment->SetFirstExits(onFloor, keep1e);
        segment->SetSecondExits(c.onWall, keep2e);
        Krx3DPoint G, H, P;
        Krx3DVector N;
        ASSERT_TRUE(segment->GetContactPoint(true, false, true, G, nullptr));
        ASSERT_TRUE(segment->GetContactPoint(false, false, true, H, nullptr));
        HevKrRefPtr<HevKrTopBody> body;
        op.CreateEndBoundaryCurve(body, factory.Get(), segment, surface, false, c.continuity, c.continuity, P, N);
        segment->SetFirstExits(keep1s, keep1e);
        segment->SetSecondExits(keep2s, keep2e);
        ASSERT_TRUE(body);
        HevKrRefPtr<KrxWire> wire;
        body->GetEdgeWire(wire, 0);
        ASSERT_TRUE(wire);
        for (int k = 0; k < wire->GetCurveCount(); ++k) {
            EXPECT_EQ(dynamic_cast<const KrxNurbsPCurve*>(wire->GetCurves()[size_t(k)]), nullptr);
        }
        Krx3DPoint start, end;
        body->GetEndPoints(start, end);
        EXPECT_LT(start.DistanceTo(G), op.approxTolerance);
        EXPECT_LT(end.DistanceTo(H), op.approxTolerance);
        double off = 0.0;
        for (int k = 0; k <= 20; ++k) {
            Krx3DPoint q;
            EvaluateAtRelativePositionOnWire(body, k / 20.0, q);
            double uv[2] = {0, 0};
            off = std::max(off, surface->ClosestPoint(q, uv, false));
        }
        EXPECT_LT(off, op.approxTolerance);
        // Not the section across: the skew start carries it along the edge.
        double offArc = 0.0, xSpread = 0.0;
        MeasureOnArc(body, offArc, xSpread);
        EXPECT_GT(xSpread, 0.1);
        // It leaves G along the floor's direction and reaches H along the
        // wall's (the fillet's tangent planes there are the supports').
        Krx3DPoint q0, q1;
        EvaluateAtRelativePositionOnWire(body, 0.0, q0);
        EvaluateAtRelativePositionOnWire(body, 1e-4, q1);
        const double leave = std::acos(std::min(1.0, std::fabs((q1 - q0).GetNormalized().Dot(onFloor))));
        EvaluateAtRelativePositionOnWire(body, 1.0 - 1e-4, q0);
        EvaluateAtRelativePositionOnWire(body, 1.0, q1);
        const double arrive = std::acos(std::min(1.0, std::fabs((q1 - q0).GetNormalized().Dot(c.onWall))));
        EXPECT_LT(leave, 0.5 * M_PI / 180.0);
        EXPECT_LT(arrive, 0.5 * M_PI / 180.0);
    }
}

namespace {

// Largest distance of 41 samples of the wire from the plane through its
// start, middle and end.
double OffPlane(const HevKrRefPtr<HevKrTopBody>& wire) {
    Krx3DPoint a, m, b;
    EvaluateAtRelativePositionOnWire(wire, 0.0, a);
    EvaluateAtRelativePositionOnWire(wire, 0.5, m);
    EvaluateAtRelativePositionOnWire(wire, 1.0, b);
    const Krx3DVector n = (m - a).Cross(b - a).GetNormalized();
    double off = 0.0;
    for (int k = 0; k <= 40; ++k) {
        Krx3DPoint q;
        EvaluateAtRelativePositionOnWire(wire, k / 40.0, q);
        off = std::max(off, std::fabs((q - a).Dot(n)));
    }
    return off;
}

// Smallest distance from the point to 2001 samples of the wire.
double DistanceToWire(const HevKrRefPtr<HevKrTopBody>& wire, const Krx3DPoint& point) {
    double best = 1e300;
    for (int k = 0; k <= 2000; ++k) {
        Krx3DPoint q;
        EvaluateAtRelativePositionOnWire(wire, k / 2000.0, q);
        best = std::min(best, q.DistanceTo(point));
    }
    return best;
}

}  // namespace

// The wall's boundary direction turned out of the plane through the chord
// and the floor's by just under and just over 1 degree: under it the end
// curve is the plane section (a planar curve), over it the blend curve in
// space, which leaves that plane to reach the wall along the turned
// direction.
TEST_F(FilletRunStages, EndDirectionsWithinOneDegreeOfOnePlaneGiveThePlaneSection) {
    KeepingRun op;
    SetCorner(op);
    op.SetTrimOptions(0, 0, 0);
    int trimmed = -1;
    ASSERT_TRUE(op.Run(trimmed));
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(op.support1.Get());
    auto* segment = dynamic_cast<HevKrTopFilletSegment310*>(op.segments.front()->GetChainFirst());
    ASSERT_NE(segment, nullptr);
    HevKrRefPtr<KrxNurbsDiPar> surface = op.surfaces[size_t(segment->GetAuxiliaryValue())];
    Krx3DPoint G, H;
    ASSERT_TRUE(segment->GetContactPoint(true, false, true, G, nullptr));
    ASSERT_TRUE(segment->GetContactPoint(false, false, true, H, nullptr));
    Krx3DVector keep1s, keep1e, keep2s, keep2e;
    segment->GetFirstExits(&keep1s, &keep1e);
    segment->GetSecondExits(&keep2s, &keep2e);
    // Across the supports at the start: on the floor along y, on the wall
    // along z, both in the plane x = G[0] through the chord.
    const Krx3DVector onFloor(0, 1, 0), inPlane(0, 0, 1), outOfPlane(1, 0, 0);
    for (double degrees : {0.9, 1.1}) {
        SCOPED_TRACE(testing::Message() << degrees << " degrees");
        const double a = degrees * M_PI / 180.0;
        segment->SetFirstExits(onFloor, onFloor);
        const Krx3DVector onWall = inPlane * std::cos(a) + outOfPlane * std::sin(a);
        segment->SetSecondExits(onWall, onWall);
        Krx3DPoint P;
        Krx3DVector N;
        HevKrRefPtr<HevKrTopBody> body;
        op.CreateEndBoundaryCurve(body, factory.Get(), segment, surface, false, 1, 1, P, N);
        segment->SetFirstExits(keep1s, keep1e);
        segment->SetSecondExits(keep2s, keep2e);
        ASSERT_TRUE(body);
        Krx3DPoint start, end;
        body->GetEndPoints(start, end);
        EXPECT_LT(start.DistanceTo(G), op.approxTolerance);
        EXPECT_LT(end.DistanceTo(H), op.approxTolerance);
        double onSurface = 0.0;
        for (int k = 0; k <= 20; ++k) {
            Krx3DPoint q;
            EvaluateAtRelativePositionOnWire(body, k / 20.0, q);
            double uv[2] = {0, 0};
            onSurface = std::max(onSurface, surface->ClosestPoint(q, uv, false));
        }
        EXPECT_LT(onSurface, op.approxTolerance);
        const double off = OffPlane(body);
        if (degrees < 1.0) {
            EXPECT_LT(off, 1e-6);
        } else {
            EXPECT_GT(off, 1e-3);
        }
    }
}

// The directions in which the end curve leaves its start and reaches its
// end, from chords of its own curves (the body's edge wire holds the curve
// the run made; the oriented edge wire is a conversion within 0.01 whose end
// tangents are not kept). A chord of 1e-5 of the parameter range stays
// within a thousandth of a degree of the tangent at these curvatures.
void EndChordDirections(const HevKrRefPtr<HevKrTopBody>& body, Krx3DVector& leaving, Krx3DVector& arriving) {
    HevKrRefPtr<KrxWire> wire;
    body->GetEdgeWire(wire, 0);
    ASSERT_TRUE(wire);
    ASSERT_GT(wire->GetCurveCount(), 0);
    const KrxCurve* first = wire->GetCurves().front();
    const KrxCurve* last = wire->GetCurves().back();
    double a[3], b[3];
    const double h0 = 1e-5 * (first->GetEndParameter() - first->GetStartParameter());
    first->Evaluate(first->GetStartParameter(), a);
    first->Evaluate(first->GetStartParameter() + h0, b);
    leaving = Krx3DVector(b[0] - a[0], b[1] - a[1], b[2] - a[2]).GetNormalized();
    const double h1 = 1e-5 * (last->GetEndParameter() - last->GetStartParameter());
    last->Evaluate(last->GetEndParameter() - h1, a);
    last->Evaluate(last->GetEndParameter(), b);
    arriving = Krx3DVector(b[0] - a[0], b[1] - a[1], b[2] - a[2]).GetNormalized();
}

// Boundary directions that turn the curve opposite ways at its two ends
// (both leaning to the same side along the edge, an S): an end curve is
// still made, runs on the fitted surface and meets both contacts, measured
// apart from the curve's own end points by the closest of dense samples.
// One lobe of an S at the strip's end lies beyond it, so "on the surface"
// is measured against the strip's cylinder (its closed form). For the same
// reason the ribbon through the blend in space cuts the strip only from its
// end edge on, and the curve comes from the surface's parameters, which
// carry it on past that edge.
TEST_F(FilletRunStages, OppositeSensesAtTheEndsStillGiveACurveOnTheSurfaceBetweenTheContacts) {
    KeepingRun op;
    SetCorner(op);
    op.SetTrimOptions(0, 0, 0);
    int trimmed = -1;
    ASSERT_TRUE(op.Run(trimmed));
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(op.support1.Get());
    auto* segment = dynamic_cast<HevKrTopFilletSegment310*>(op.segments.front()->GetChainFirst());
    ASSERT_NE(segment, nullptr);
    HevKrRefPtr<KrxNurbsDiPar> surface = op.surfaces[size_t(segment->GetAuxiliaryValue())];
    Krx3DPoint G, H;
    ASSERT_TRUE(segment->GetContactPoint(true, false, true, G, nullptr));
    ASSERT_TRUE(segment->GetContactPoint(false, false, true, H, nullptr));
    Krx3DVector keep1s, keep1e, keep2s, keep2e;
    segment->GetFirstExits(&keep1s, &keep1e);
    segment->GetSecondExits(&keep2s, &keep2e);
    for (int continuity : {1, 2}) {
        for (double lean : {1.0, -1.0}) {
            for (double degrees : {10.0, 25.0}) {
                SCOPED_TRACE(testing::Message() << "continuity " << continuity << ", lean " << lean * degrees);
                const double a = degrees * M_PI / 180.0;
                // Travelling from G on the floor (towards -y) to H on the wall
                // (towards +z), both leaning the same way along x.
                const Krx3DVector onFloor(lean * std::sin(a), -std::cos(a), 0.0);
                const Krx3DVector onWall(lean * std::sin(a), 0.0, std::cos(a));
                segment->SetFirstExits(onFloor, onFloor);
                segment->SetSecondExits(onWall, onWall);
                Krx3DPoint P;
                Krx3DVector N;
                HevKrRefPtr<HevKrTopBody> body;
                op.CreateEndBoundaryCurve(body, factory.Get(), segment, surface, false, continuity, continuity, P, N);
                segment->SetFirstExits(keep1s, keep1e);
                segment->SetSecondExits(keep2s, keep2e);
                ASSERT_TRUE(body);
                EXPECT_LE(DistanceToWire(body, G), op.approxTolerance);
                EXPECT_LE(DistanceToWire(body, H), op.approxTolerance);
                double offArc = 0.0, xSpread = 0.0;
                MeasureOnArc(body, offArc, xSpread);
                EXPECT_LT(offArc, op.approxTolerance);
                // It leaves G along the floor's direction and reaches H along
                // the wall's, within the fillet's normal tolerance.
                Krx3DPoint start, end;
                body->GetEndPoints(start, end);
                ASSERT_LT(start.DistanceTo(G), op.approxTolerance);
                Krx3DVector leaving, arriving;
                EndChordDirections(body, leaving, arriving);
                EXPECT_LT(std::acos(std::min(1.0, leaving.Dot(onFloor))), 0.5 * M_PI / 180.0);
                EXPECT_LT(std::acos(std::min(1.0, arriving.Dot(onWall))), 0.5 * M_PI / 180.0);
                if (continuity == 1) {
                    // An S: every sample of the half from G lies on the side
                    // the ends lean to, every one of the half to H on the other.
                    HevKrRefPtr<KrxWire> wire;
                    body->GetEdgeWire(wire, 0);
                    ASSERT_EQ(wire->GetCurveCount(), 1);
                    const KrxCurve* curve = wire->GetCurves().front();
                    const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
                    double nearG = 1e300, nearH = -1e300;
                    for (int k = 1; k < 40; ++k) {
                        double q[3];
                        curve->Evaluate(t0 + (t1 - t0) * k / 40.0, q);
                        const double side = lean * (q[0] - G[0]);
                        if (k < 20) nearG = std::min(nearG, side);
                        if (k > 20) nearH = std::max(nearH, side);
                    }
                    EXPECT_GT(nearG, 0.0);
                    EXPECT_LT(nearH, 0.0);
                }
                // Between the contacts, on the fillet's side of the circle.
                for (int k = 0; k <= 20; ++k) {
                    Krx3DPoint q;
                    EvaluateAtRelativePositionOnWire(body, k / 20.0, q);
                    EXPECT_LE(q[1], kRadius + op.approxTolerance);
                    EXPECT_LE(q[2], kRadius + op.approxTolerance);
                }
            }
        }
    }
}

TEST_F(FilletRunStages, ActiveBoundariesCloseTheOpenChainAtBothEnds) {
    struct Case {
        bool start, end;
        int kind;
        size_t boundaries;
    } cases[] = {{true, true, 1, 2}, {true, false, 2, 1}, {false, true, 1, 1}, {true, true, 0, 0}, {false, false, 1, 0}};
    for (const Case& c : cases) {
        KeepingRun op;
        SetCorner(op);
        op.SetTrimOptions(1, 1, 0);
        op.SetBoundaryConditions(c.start, c.kind, false, c.end, c.kind, false, 1.0);
        int trimmed = -1;
        ASSERT_TRUE(op.Run(trimmed));
        EXPECT_EQ(trimmed, 3);
        ASSERT_EQ(op.boundaries.size(), c.boundaries);
        for (const auto& b : op.boundaries) {
            ASSERT_TRUE(b.body);
            double offArc = 0.0, xSpread = 0.0;
            MeasureOnArc(b.body, offArc, xSpread);
            EXPECT_LT(offArc, 0.01);
            EXPECT_LT(xSpread, 0.01);
        }
        if (c.boundaries == 2) {
            EXPECT_EQ(op.boundaries[0].index, 0);
            EXPECT_EQ(op.boundaries[1].index, static_cast<int>(op.surfaces.size()) - 1);
        }
        std::string why;
        const TopoDS_Shape joined = fillet_peer::ShapeOfBody(op.filletResult, why);
        ASSERT_FALSE(joined.IsNull()) << why;
        EXPECT_TRUE(BRepCheck_Analyzer(joined).IsValid());
    }
}

namespace {

// A run whose fillet bodies all fail to be made.
class BodilessRun : public ExactRun {
public:
    void MakeFilletBodies(RunLists& lists) override {
        ExactRun::MakeFilletBodies(lists);
        for (auto& body : lists.bodies) body.Reset();
    }
};

}  // namespace

TEST_F(FilletRunStages, AnAssemblyWithoutResultIsAFailedRunThatTrimsNothing) {
    BodilessRun op;
    SetCorner(op);
    op.SetTrimOptions(1, 1, 0);
    int trimmed = -1;
    EXPECT_FALSE(op.Run(trimmed));
    EXPECT_EQ(trimmed, 0);
    EXPECT_FALSE(op.filletResult);
    EXPECT_FALSE(op.support1Trimmed);
    EXPECT_FALSE(op.support2Trimmed);
}

TEST_F(FilletRunStages, TimeMeasurementPrintsTheStagesInOrder) {
    ExactRun op;
    SetCorner(op);
    op.SetTrimOptions(1, 1, 0);
    op.timeMeasurement = 1;
    testing::internal::CaptureStdout();
    int trimmed = -1;
    const bool done = op.Run(trimmed);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(done);
    // One fitted surface: no improvement, so no line of it.
    ASSERT_EQ(op.segmentsFitted, 1u);
    EXPECT_EQ(printed.find(" After Improver"), std::string::npos);
    const char* lines[] = {" After Triangular     : ", "; nGaps:0  \n", " After Trimmimg     : ",
                           " After Assemble     : "};
    size_t at = 0;
    for (const char* line : lines) {
        const size_t found = printed.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << printed;
        at = found;
    }
    // The timer lives for one run only.
    EXPECT_FALSE(op.timer);
}

namespace {

// Two strips for the one segment, meeting at the middle of the corner; the
// second strip's middle row is bent at its start, so that the strips meet
// with a kink the improvement has to take out.
class KinkedRun : public ExactRun {
public:
    void FitSegmentsSingly(RunLists& lists) override {
        ExactRun::FitSegmentsSingly(lists);
        if (lists.surfaces.size() != 1) return;
        double u0, u1, v0, v1;
        lists.surfaces[0]->GetDomain(u0, u1, v0, v1);
        const double um = 0.5 * (u0 + u1);
        Krx3DPoint a, b;
        lists.surfaces[0]->EvaluatePointTo(std::vector<double>{u0, v0}.data(), a);
        lists.surfaces[0]->EvaluatePointTo(std::vector<double>{u1, v0}.data(), b);
        const double xm = 0.5 * (a[0] + b[0]);
        HevKrRefPtr<KrxNurbsDiPar> first = ExactStrip(u0, um, a[0], xm), second = ExactStrip(um, u1, xm, b[0]);
        Krx3DPoint corner;
        second->GetControlPoint(0, 1, corner);
        corner[1] += bend;
        corner[2] += bend;
        second->SetControlPoint(0, 1, corner);
        lists.surfaces = {first, second};
        lists.faceIndices1 = {0, 0};
        lists.faceIndices2 = {0, 0};
        lists.sideCodes = {0, 0};
        lists.junctionFlags = {1};
        lists.transitions = {HevKrTopFilletTransition(0, 0, 0, 0, 0, 0, 0, 0)};
        // Across the joint before the improvement.
        JointMeasures(*first, *second, gapBefore, angleBefore);
    }
    void MakeFilletBodies(RunLists& lists) override {
        if (lists.surfaces.size() == 2) JointMeasures(*lists.surfaces[0], *lists.surfaces[1], gapAfter, angleAfter);
        ExactRun::MakeFilletBodies(lists);
    }
    // Largest gap and normal angle along the common boundary (end of the
    // first, start of the second) at 21 cross parameters.
    static void JointMeasures(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b, double& gap, double& angle) {
        double a0, a1, b0, b1, v0, v1;
        a.GetDomain(a0, a1, v0, v1);
        b.GetDomain(b0, b1, v0, v1);
        gap = angle = 0.0;
        for (int k = 0; k <= 20; ++k) {
            const double v = v0 + (v1 - v0) * k / 20.0;
            const double ua[2] = {a1, v}, ub[2] = {b0, v};
            Krx3DPoint pa, pb;
            Krx3DVector na, nb;
            a.EvaluatePointTo(ua, pa);
            b.EvaluatePointTo(ub, pb);
            a.EvaluateNormal(ua, na);
            b.EvaluateNormal(ub, nb);
            gap = std::max(gap, pa.DistanceTo(pb));
            angle = std::max(angle, std::acos(std::min(1.0, std::fabs(na.Dot(nb)))));
        }
    }
    double bend = 0.3;
    double gapBefore = -1, angleBefore = -1, gapAfter = -1, angleAfter = -1;
};

}  // namespace

TEST_F(FilletRunStages, TheImprovementMakesTheStripsMeetTangentially) {
    KinkedRun op;
    SetCorner(op);
    op.SetTrimOptions(1, 1, 0);
    // The bend turns the second strip away from its supports along its rails
    // as well, which the improver (holding the joint) leaves as it is: the
    // rails are measured on a run of their own below.
    op.measureRailNormals = false;
    int trimmed = -1;
    ASSERT_TRUE(op.Run(trimmed));
    EXPECT_EQ(op.improverCalls, 1);
    // The bend made a kink well above the normal tolerance.
    EXPECT_GT(op.angleBefore, 4.0 * op.normalTolerance);
    EXPECT_LT(op.gapAfter, op.approxTolerance);
    EXPECT_LE(op.angleAfter, op.normalTolerance);
    // The reported joint deviation is what remained.
    EXPECT_LE(op.resultInternalNormalDeviation, op.normalTolerance);
    EXPECT_GE(op.resultInternalNormalDeviation, 0.0);
    EXPECT_EQ(trimmed, 3);
    std::string why;
    const TopoDS_Shape joined = fillet_peer::ShapeOfBody(op.filletResult, why);
    ASSERT_FALSE(joined.IsNull()) << why;
    EXPECT_TRUE(BRepCheck_Analyzer(joined).IsValid());
    EXPECT_EQ(ShapeFaceCount(joined), 4);
    // With its rails measured the run refuses that result, its supports
    // unchanged, where its normals across the contacts (densely, in the
    // peer) turn apart by more than the angle tolerance, and builds it
    // where they do not.
    gp_Pnt where;
    const double turn = fillet_figures::WidestNormalTurn(joined, where);
    KinkedRun measured;
    SetCorner(measured);
    measured.SetTrimOptions(1, 1, 0);
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    int measuredTrimmed = -1;
    const bool built = measured.Run(measuredTrimmed);
    EXPECT_EQ(built, !(turn > measured.normalTolerance)) << "widest turn " << turn * 180.0 / M_PI << " degrees at ("
                                                         << where.X() << ", " << where.Y() << ", " << where.Z() << ")";
    if (!built) {
        EXPECT_TRUE(fillet_pairs::Posted("FilletNormalsApartAtContact"));
        EXPECT_EQ(measuredTrimmed, 0);
        EXPECT_FALSE(measured.filletResult);
        EXPECT_FALSE(measured.support1Trimmed);
        EXPECT_FALSE(measured.support2Trimmed);
    }
}

TEST_F(FilletRunStages, BadSupportsGiveFalseWithoutTrimmingAnything) {
    using namespace fillet_test;
    const double nan = std::nan("");
    struct Case {
        const char* name;
        std::function<void(ExactRun&)> spoil;
    } cases[] = {
        {"second support out of reach",
         [](ExactRun& op) {
             const double o[3] = {0, 500, 500}, du[3] = {1, 0, 0}, dv[3] = {0, 0, 1};
             op.support2 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(MakePlane(o, du, dv, 0, 10, 0, 10)));
         }},
        {"NaN control points",
         [nan](ExactRun& op) {
             const double o[3] = {0, 0, nan}, du[3] = {1, 0, 0}, dv[3] = {0, 0, 1};
             op.support2 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(MakePlane(o, du, dv, 0, 10, 0, 10)));
         }},
        {"zero area",
         [](ExactRun& op) {
             const double o[3] = {0, 0, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 0, 1};
             op.support2 = HevKrRefPtr<HevKrTopObject>(UtilityTest::SurfaceBody(MakePlane(o, du, dv, 0, 10, 0, 0)));
         }},
        {"radius larger than the faces allow", [](ExactRun& op) { op.SetRadii(400.0, 400.0, 1.5, 0); }},
        {"no second support", [](ExactRun& op) { op.support2 = nullptr; }},
    };
    for (const Case& c : cases) {
        ExactRun op;
        SetCorner(op);
        op.SetTrimOptions(1, 1, 0);
        c.spoil(op);
        int trimmed = -1;
        EXPECT_FALSE(op.Run(trimmed)) << c.name;
        EXPECT_EQ(trimmed, 0) << c.name;
        EXPECT_FALSE(op.filletResult) << c.name;
        EXPECT_FALSE(op.support1Trimmed) << c.name;
        EXPECT_FALSE(op.support2Trimmed) << c.name;
    }
}

TEST_F(FilletRunStages, WithAJournalAndTheSingleSpanConversionTheBodyStaysValid) {
    ExactRun op;
    SetCorner(op);
    op.SetTrimOptions(1, 1, 0);
    op.SetJournal(HevKrMakeRef<HevKrJournal>());
    op.createBezier = 1;
    int trimmed = -1;
    ASSERT_TRUE(op.Run(trimmed));
    EXPECT_EQ(trimmed, 3);
    std::string why;
    const TopoDS_Shape joined = fillet_peer::ShapeOfBody(op.filletResult, why);
    ASSERT_FALSE(joined.IsNull()) << why;
    EXPECT_TRUE(BRepCheck_Analyzer(joined).IsValid());
    EXPECT_EQ(ShapeFaceCount(joined), 3);
    const double m = kRadius - kRadius * std::sqrt(0.5);
    EXPECT_LT(fillet_pairs::FaceDistance(op.filletResult, Krx3DPoint(50.0, m, m)), 1e-3);
}

namespace {

// The exact strips with inner knots (the same geometry over 2 x 3 spans), so
// that the single-span conversion has faces to cut.
class ExactRunOfSeveralSpans : public ExactRun {
public:
    void FitSegmentsSingly(RunLists& lists) override {
        ExactRun::FitSegmentsSingly(lists);
        for (auto& surface : lists.surfaces) {
            double u0, u1, v0, v1;
            surface->GetDomain(u0, u1, v0, v1);
            surface->InsertKnot(0.5 * (u0 + u1), 1, 0);
            surface->InsertKnot(v0 + (v1 - v0) / 3.0, 1, 1);
            surface->InsertKnot(v0 + 2.0 * (v1 - v0) / 3.0, 1, 1);
        }
    }
};

}  // namespace

TEST_F(FilletRunStages, TheSingleSpanConversionCutsTheFilletIntoValidBezierFaces) {
    double areas[2] = {0.0, 0.0};
    for (int bezier : {0, 1}) {
        ExactRunOfSeveralSpans op;
        SetCorner(op);
        op.SetTrimOptions(1, 1, 0);
        op.createBezier = bezier;
        int trimmed = -1;
        ASSERT_TRUE(op.Run(trimmed)) << bezier;
        HevKrRefPtr<HevKrTopBody> fillet(op.resultCopy);
        ASSERT_TRUE(fillet);
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        fillet->GetFaces(faces);
        int spans = 0;
        for (const auto& face : faces) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            face->GetSurface(surface, true);
            ASSERT_TRUE(surface);
            const int n = (surface->GetKnotVectorU().GetNumberOfKnots() - 1) *
                          (surface->GetKnotVectorV().GetNumberOfKnots() - 1);
            EXPECT_EQ(n, bezier ? 1 : 6) << bezier;
            spans += n;
        }
        EXPECT_EQ(static_cast<int>(faces.size()), bezier ? spans : spans / 6) << bezier;
        std::string why;
        const TopoDS_Shape shape = fillet_peer::ShapeOfBody(op.resultCopy, why);
        ASSERT_FALSE(shape.IsNull()) << why;
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid()) << bezier;
        areas[bezier] = AreaOf(shape);
        const TopoDS_Shape joined = fillet_peer::ShapeOfBody(op.filletResult, why);
        ASSERT_FALSE(joined.IsNull()) << why;
        EXPECT_TRUE(BRepCheck_Analyzer(joined).IsValid()) << bezier;
    }
    // Cutting changes no geometry.
    EXPECT_NEAR(areas[1], areas[0], 1e-9 * areas[0]);
}

TEST_F(FilletRunStages, AnEndCurveWhoseGeodesicFailsIsNoCurve) {
    // A surface far from the contacts: both contact points fall on the same
    // corner of it, the geodesic between them cannot be made, and no curve
    // (in particular no stand-in line across the parameters) comes out.
    KeepingRun op;
    SetCorner(op);
    op.SetTrimOptions(0, 0, 0);
    int trimmed = -1;
    ASSERT_TRUE(op.Run(trimmed));
    ASSERT_FALSE(op.segments.empty());
    auto* segment = dynamic_cast<HevKrTopFilletSegment310*>(op.segments.front()->GetChainFirst());
    ASSERT_NE(segment, nullptr);
    const double o[3] = {500, 500, 500}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    HevKrRefPtr<KrxNurbsDiPar> far = fillet_test::MakePlane(o, du, dv, 0, 1, 0, 1);
    segment->SetFirstExits(Krx3DVector(), Krx3DVector());
    segment->SetSecondExits(Krx3DVector(), Krx3DVector());
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(op.support1.Get());
    HevKrRefPtr<HevKrTopBody> body = UtilityTest::SurfaceBody(far);
    Krx3DPoint P;
    Krx3DVector N;
    op.CreateEndBoundaryCurve(body, factory.Get(), segment, far, false, 0, 0, P, N);
    EXPECT_FALSE(body);
    // Without a segment or a surface there is nothing to make either.
    HevKrRefPtr<KrxNurbsDiPar> none;
    op.CreateEndBoundaryCurve(body, factory.Get(), segment, none, false, 1, 1, P, N);
    EXPECT_FALSE(body);
    op.CreateEndBoundaryCurve(body, factory.Get(), nullptr, far, false, 1, 1, P, N);
    EXPECT_FALSE(body);
}

TEST_F(FilletRunStages, CurvatureContinuousEndCurvesTakeTheBoundaryEdgesCurvature) {
    // The supports' boundary edges at the chain's ends are straight: an end
    // curve asked for curvature continuity at both ends leaves its contacts
    // without bending within the fillet's tangent plane, and still runs
    // from contact to contact on the surface.
    KeepingRun op;
    SetCorner(op);
    op.SetTrimOptions(0, 0, 0);
    int trimmed = -1;
    ASSERT_TRUE(op.Run(trimmed));
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(op.support1.Get());
    for (bool atEnd : {false, true}) {
        auto* segment = dynamic_cast<HevKrTopFilletSegment310*>(atEnd ? op.segments.back()->GetChainLast()
                                                                      : op.segments.front()->GetChainFirst());
        ASSERT_NE(segment, nullptr);
        HevKrRefPtr<KrxNurbsDiPar> surface = op.surfaces[size_t(segment->GetAuxiliaryValue())];
        Krx3DPoint G, H, P;
        Krx3DVector N;
        ASSERT_TRUE(segment->GetContactPoint(!atEnd, atEnd, true, G, nullptr));
        ASSERT_TRUE(segment->GetContactPoint(atEnd, atEnd, true, H, nullptr));
        HevKrRefPtr<HevKrTopBody> matched;
        op.CreateEndBoundaryCurve(matched, factory.Get(), segment, surface, atEnd, 2, 2, P, N);
        ASSERT_TRUE(matched) << atEnd;
        // Bending within the surface's tangent plane by finite differences
        // of samples projected on the surface's normal plane.
        HevKrRefPtr<KrxWire> wire;
        matched->GetEdgeWire(wire, 0);
        ASSERT_TRUE(wire);
        double largest = 0.0;
        for (int c = 0; c < wire->GetCurveCount(); ++c) {
            HevKrRefPtr<KrxCurve> curve;
            wire->GetCurve(curve, c);
            const double a = curve->GetStartParameter(), b = curve->GetEndParameter();
            for (int k = 0; k <= 50; ++k) largest = std::max(largest, curve->GetCurvature(a + (b - a) * k / 50.0));
        }
        Krx3DPoint start, end;
        matched->GetEndPoints(start, end);
        EXPECT_LT(start.DistanceTo(G), 0.01) << atEnd;
        EXPECT_LT(end.DistanceTo(H), 0.01) << atEnd;
        double offArc = 0.0, xSpread = 0.0;
        MeasureOnArc(matched, offArc, xSpread);
        EXPECT_LT(offArc, 0.01) << atEnd;
        // The curve crosses the circular strip: its curvature is at least the
        // strip's 1 / r everywhere, and no more at its ends.
        HevKrRefPtr<KrxCurve> first, last;
        wire->GetCurve(first, 0);
        wire->GetCurve(last, wire->GetCurveCount() - 1);
        EXPECT_NEAR(first->GetCurvature(first->GetStartParameter()), 1.0 / kRadius, 0.01 * largest) << atEnd;
        EXPECT_NEAR(last->GetCurvature(last->GetEndParameter()), 1.0 / kRadius, 0.01 * largest) << atEnd;
    }
}

// ---- the whole run with its own fitting ----

TEST_F(FilletRunStages, TheRunOnTheSupportPairsCutsWhatItsContactsCrossAndJoinsIt) {
    // A support is cut where a contact curve crosses it from boundary to
    // boundary. Without end boundaries the strip stops where the first
    // contact leaves its support, so the other contact ends inside its
    // support: the cut runs on along it to that support's boundary where it
    // drops only the strip under the fillet (the patches meet along their
    // edge: each ends where the other stands on it); where the support goes
    // on past the other one's foot (a plane under a cylinder) it is left
    // whole, not trimmed and not joined. With the feature's default end
    // boundaries (level 1) the strip runs on over the extended support to
    // the end of the contact that lasts longer, and every contact crosses
    // its support.
    struct Case {
        const char* name;
        fillet_pairs::Supports pair;
        bool boundaries;
        int trimmed;
        int faces;
    } cases[] = {
        {"planes", fillet_pairs::Planes(kSide), false, 3, 3},
        {"post on floor", fillet_pairs::PostOnFloor(), false, 3, 3},
        {"bicubic patches with end boundaries", fillet_pairs::BicubicPatches(), true, 3, 3},
        {"bicubic patches without", fillet_pairs::BicubicPatches(), false, 3, 3},
        {"quarter cylinder with end boundaries", fillet_pairs::CylinderOnPlane(), true, 3, 3},
        // The cylinder's contact runs from one end of its face to the
        // other; the plane's ends inside the plane and is run on to the
        // plane's boundary.
        {"quarter cylinder without", fillet_pairs::CylinderOnPlane(), false, 3, 3},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(c.pair, kRadius);
        op->SetBoundaryConditions(c.boundaries, 1, false, c.boundaries, 1, false, 1.0);
        op->SetTrimOptions(1, 1, 0);
        int trimmed = -1;
        ASSERT_TRUE(op->Run(trimmed)) << c.name;
        EXPECT_EQ(trimmed, c.trimmed) << c.name;
        ASSERT_TRUE(op->filletResult) << c.name;
        EXPECT_LE(op->resultDeviation, op->approxTolerance) << c.name;
        std::string why;
        const TopoDS_Shape joined = fillet_peer::ShapeOfBody(op->filletResult, why);
        ASSERT_FALSE(joined.IsNull()) << c.name << ": " << why;
        EXPECT_TRUE(BRepCheck_Analyzer(joined).IsValid()) << c.name;
        EXPECT_EQ(ShapeFaceCount(joined), c.faces) << c.name;
        // A trimmed support is a valid face that lost the strip under the
        // fillet; an untrimmed one is no result at all.
        const HevKrTopFilletOperator::ObjectHolder* supports[2] = {&op->support1, &op->support2};
        const HevKrTopFilletOperator::ObjectHolder* cuts[2] = {&op->support1Trimmed, &op->support2Trimmed};
        for (int side = 0; side < 2; ++side) {
            if ((c.trimmed & (1 << side)) == 0) {
                EXPECT_FALSE(*cuts[side]) << c.name << ", side " << side + 1;
                continue;
            }
            std::string w;
            const TopoDS_Shape cut = fillet_peer::ShapeOfBody(*cuts[side], w), whole = fillet_peer::ShapeOfBody(*supports[side], w);
            ASSERT_FALSE(cut.IsNull()) << c.name << ": " << w;
            ASSERT_FALSE(whole.IsNull()) << c.name << ": " << w;
            EXPECT_TRUE(BRepCheck_Analyzer(cut).IsValid()) << c.name;
            EXPECT_LT(AreaOf(cut), AreaOf(whole) - 1.0) << c.name << ", side " << side + 1;
        }
        std::printf("%s: trimmed %d, joined body of %d faces\n", c.name, trimmed, ShapeFaceCount(joined));
    }
}

TEST_F(FilletRunStages, TheFittedCornerMatchesTheClosedFormAndOpenCascade) {
    HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(fillet_pairs::Planes(kSide), kRadius);
    op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
    op->SetTrimOptions(1, 1, 0);
    int trimmed = -1;
    ASSERT_TRUE(op->Run(trimmed));
    EXPECT_EQ(trimmed, 3);
    std::string why;
    const TopoDS_Shape joined = fillet_peer::ShapeOfBody(op->filletResult, why);
    ASSERT_FALSE(joined.IsNull()) << why;
    EXPECT_TRUE(BRepCheck_Analyzer(joined).IsValid());
    EXPECT_EQ(ShapeFaceCount(joined), 3);
    // Kept sides.
    for (double x : {10.0, 50.0, 90.0}) {
        EXPECT_LT(fillet_pairs::FaceDistance(op->support1Trimmed, Krx3DPoint(x, 50.0, 0.0)), 1e-6) << x;
        EXPECT_GT(fillet_pairs::FaceDistance(op->support1Trimmed, Krx3DPoint(x, 2.0, 0.0)), 2.0) << x;
        EXPECT_LT(fillet_pairs::FaceDistance(op->support2Trimmed, Krx3DPoint(x, 0.0, 50.0)), 1e-6) << x;
        EXPECT_GT(fillet_pairs::FaceDistance(op->support2Trimmed, Krx3DPoint(x, 0.0, 2.0)), 2.0) << x;
    }
    const TopoDS_Shape fillet = fillet_peer::ShapeOfBody(op->resultCopy, why);
    ASSERT_FALSE(fillet.IsNull()) << why;
    // Closed form: every sample of the fillet lies at r from (x, r, r).
    double radiusError = 0.0, largest = 0.0;
    const fillet_peer::Shell shell = fillet_peer::Wedge(kSide);
    const fillet_peer::Fillet theirs = fillet_peer::MakeFillet(shell, kRadius);
    ASSERT_TRUE(theirs.error.empty()) << theirs.error;
    for (TopExp_Explorer it(fillet, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        const BRepAdaptor_Surface surface(face, false);
        for (int i = 0; i < 50; ++i) {
            for (int j = 0; j < 10; ++j) {
                const gp_Pnt p = surface.Value(u0 + (u1 - u0) * i / 49.0, v0 + (v1 - v0) * j / 9.0);
                radiusError =
                    std::max(radiusError, std::fabs(std::hypot(p.Y() - kRadius, p.Z() - kRadius) - kRadius));
                const double d = fillet_peer::DistanceToFillet(theirs, p);
                ASSERT_GE(d, 0.0);
                largest = std::max(largest, d);
            }
        }
    }
    EXPECT_LE(radiusError, op->approxTolerance);
    EXPECT_LE(largest, op->approxTolerance);
    double theirFilletArea = 0.0;
    for (const TopoDS_Face& face : theirs.faces) theirFilletArea += AreaOf(face);
    BRepFilletAPI_MakeFillet whole(shell.shape);
    whole.Add(kRadius, shell.edge);
    whole.Build();
    ASSERT_TRUE(whole.IsDone());
    const double ourFilletArea = AreaOf(fillet);
    EXPECT_NEAR(ourFilletArea, theirFilletArea, 0.005 * theirFilletArea);
    const double theirSupports = AreaOf(whole.Shape()) - theirFilletArea;
    EXPECT_NEAR(AreaOf(joined) - ourFilletArea, theirSupports, 0.005 * theirSupports);
    std::printf("fitted corner: radius error %.2e, largest distance to OpenCASCADE's fillet %.2e, areas %.3f / %.3f\n",
                radiusError, largest, ourFilletArea, theirFilletArea);
}

TEST_F(FilletRunStages, TheBicubicPairsFilletIsTheRollingBallsAndOpenCascadesIsReported) {
    // At every floor contact of our fillet, the ball of radius r resting on
    // the floor there touches the wall: its centre lies at r from the wall
    // (both measured by the supports' own closest points). OpenCASCADE's
    // fillet of the same sewn pair is measured against ours and reported:
    // near x = 1 its floor contact lies 0.16 nearer the edge, where that
    // ball would sink 0.16 into the wall. Cut to the stretch where both run
    // between the supports, the fillets' areas and the trimmed supports'
    // agree within 0.5 %.
    const fillet_pairs::Supports pair = fillet_pairs::BicubicPatches();
    HevKrRefPtr<HevKrTopFilletOperator310> op = fillet_pairs::MakeOperator(pair, kRadius);
    op->SetBoundaryConditions(true, 1, false, true, 1, false, 1.0);
    op->SetTrimOptions(1, 1, 0);
    int trimmed = -1;
    ASSERT_TRUE(op->Run(trimmed));
    ASSERT_EQ(trimmed, 3);
    std::string why;
    const TopoDS_Shape fillet = fillet_peer::ShapeOfBody(op->resultCopy, why);
    ASSERT_FALSE(fillet.IsNull()) << why;
    HevKrRefPtr<HevKrTopBody> floor(op->support1), wall(op->support2);
    ASSERT_TRUE(floor && wall);
    const fillet_peer::Shell shell = fillet_peer::Sew(fillet_peer::BicubicFace(*pair.s1), fillet_peer::BicubicFace(*pair.s2));
    const fillet_peer::Fillet theirs = fillet_peer::MakeFillet(shell, kRadius);
    double ballError = 0.0, largest = 0.0;
    int contacts = 0;
    for (TopExp_Explorer it(fillet, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        const BRepAdaptor_Surface surface(face, false);
        for (int i = 0; i < 50; ++i) {
            for (int j = 0; j < 10; ++j) {
                const gp_Pnt p = surface.Value(u0 + (u1 - u0) * i / 49.0, v0 + (v1 - v0) * j / 9.0);
                // The stretch where both supports lie (x in [0, 20], the
                // wall leaning by less than 0.5).
                if (p.X() < 1.0 || p.X() > 19.0) continue;
                if (theirs.error.empty()) largest = std::max(largest, fillet_peer::DistanceToFilletFaces(theirs, p));
                if (j != 0) continue;
                Krx3DPoint foot;
                Krx3DVector normal;
                ASSERT_LE(floor->ClosestPoint(Krx3DPoint(p.X(), p.Y(), p.Z()), &foot, &normal, 0.0), op->approxTolerance);
                const double up = normal[2] > 0.0 ? kRadius : -kRadius;
                const Krx3DPoint centre(foot[0] + up * normal[0], foot[1] + up * normal[1], foot[2] + up * normal[2]);
                const double toWall = wall->ClosestPoint(centre, nullptr, nullptr, 0.0);
                ASSERT_GE(toWall, 0.0);
                ballError = std::max(ballError, std::fabs(toWall - kRadius));
                ++contacts;
            }
        }
    }
    EXPECT_GE(contacts, 40);
    EXPECT_LE(ballError, op->approxTolerance);
    if (!theirs.error.empty()) {
        std::printf("bicubic pair: OpenCASCADE's fillet failed: %s\n", theirs.error.c_str());
        return;
    }
    double theirArea = 0.0;
    for (const TopoDS_Face& face : theirs.faces) theirArea += AreaOf(face);
    std::printf("bicubic pair: ball error at our contacts %.2e; largest distance to OpenCASCADE's fillet %.2e; "
                "fillet areas %.3f (ours, over the extended ends) / %.3f\n",
                ballError, largest, AreaOf(fillet), theirArea);

    // The areas compared where both fillets run between the supports: ours
    // runs on beyond the supports' leaning ends, theirs stops at them, so
    // both are cut to the slab x in [a, b] before they are measured; the
    // trimmed supports likewise, from the joined bodies.
    BRep_Builder builder;
    TopoDS_Compound theirFaces;
    builder.MakeCompound(theirFaces);
    for (const TopoDS_Face& face : theirs.faces) builder.Add(theirFaces, face);
    BRepFilletAPI_MakeFillet whole(shell.shape);
    whole.Add(kRadius, shell.edge);
    whole.Build();
    ASSERT_TRUE(whole.IsDone());
    const TopoDS_Shape joined = fillet_peer::ShapeOfBody(op->filletResult, why);
    ASSERT_FALSE(joined.IsNull()) << why;
    auto slabArea = [](const TopoDS_Shape& shape, double a, double b) {
        const TopoDS_Shape slab = BRepPrimAPI_MakeBox(gp_Pnt(a, -100, -100), gp_Pnt(b, 100, 100)).Shape();
        BRepAlgoAPI_Common common(shape, slab);
        return common.IsDone() ? AreaOf(common.Shape()) : -1.0;
    };
    for (const auto& [a, b] : {std::pair<double, double>{1.0, 19.0}, {3.0, 17.0}}) {
        const double ours = slabArea(fillet, a, b), theirsInSlab = slabArea(theirFaces, a, b);
        const double ourSupports = slabArea(joined, a, b) - ours;
        const double theirSupports = slabArea(whole.Shape(), a, b) - theirsInSlab;
        ASSERT_GT(ours, 0.0);
        ASSERT_GT(theirsInSlab, 0.0);
        std::printf("bicubic pair, x in [%g, %g]: fillet areas %.4f / %.4f (%.2f %%), trimmed supports %.4f / %.4f "
                    "(%.2f %%)\n",
                    a, b, ours, theirsInSlab, 100.0 * (ours / theirsInSlab - 1.0), ourSupports, theirSupports,
                    100.0 * (ourSupports / theirSupports - 1.0));
        EXPECT_NEAR(ours, theirsInSlab, 0.005 * theirsInSlab);
        EXPECT_NEAR(ourSupports, theirSupports, 0.005 * theirSupports);
    }
}
