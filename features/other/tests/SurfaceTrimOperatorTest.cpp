// The surface trim feature on host objects in a stand-in document: a
// 100 x 100 plate cut at x = 40 by a line, by a construction plane, by a
// surface (also trimmed in turn) and exactly along an iso line. Areas and
// the point-in-face answers come from OpenCASCADE (BRepGProp and the face
// classifier) on the border's conversion of each piece, never from the
// kernel; failures must leave no result and the inputs shown.
#include "features/other/RynTrimOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrMessageFile.h"
#include "features/other/tests/OperatorTestFixture.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace surface_trim_test {

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// A planar bicubic patch over the parallelogram of the two axes through the
// corner; unless uniform, the control points crowd towards one side so that
// the parameters do not run with the coordinates.
ON_NurbsSurface Patch(const ON_3dPoint& corner, const ON_3dVector& a, const ON_3dVector& b, bool uniform = false) {
    ON_NurbsSurface s(3, false, 4, 4, 4, 4);
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 6; ++k) s.SetKnot(dir, k, k < 3 ? 0.0 : 1.0);
    const double crowded[4] = {0.0, 0.1, 0.55, 1.0};
    const double even[4] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
    const double* at = uniform ? even : crowded;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s.SetCV(i, j, corner + at[i] * a + at[j] * b);
    return s;
}

// A dome: a biquadratic over [0, 100]^2, 60 * (B1(u) + B1(v)) high, whose
// top touches z = 60 at its centre.
ON_NurbsSurface Dome() {
    ON_NurbsSurface s(3, false, 3, 3, 3, 3);
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 4; ++k) s.SetKnot(dir, k, k < 2 ? 0.0 : 1.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s.SetCV(i, j, ON_3dPoint(50.0 * i, 50.0 * j, (i == 1 ? 60.0 : 0.0) + (j == 1 ? 60.0 : 0.0)));
    return s;
}

// A creator that makes trim operators, for the features of these tests.
class TrimCreator : public HevKrFeatureCreator {
public:
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString&) override {
        return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynTrimOperator>());
    }
    int GetTypeCode(const HevKrWString&) override { return 18; }
    HevKrWString GetCommandName(const HevKrWString&) override { return W(u"ZorTrim"); }
    HevKrWString GetModelingCommandName() override { return W(u"ZorModeling"); }
    HevKrWString GetTypeName(int) override { return W(u"HevKrTrim"); }
    int GetFlag(const HevKrWString&) override { return 1; }
};

// The OpenCASCADE form of a piece: its faces, converted by the border.
struct PeerPiece {
    TopoDS_Shape shape;
    std::vector<TopoDS_Face> faces;
    double area = -1.0;
};

PeerPiece Peer(const HevKrRefPtr<HevKrTopObject>& object) {
    PeerPiece peer;
    GeometryRef<ON_Brep> brep = GetONBrepOf(object.Get());
    if (brep.Get() == nullptr || !zh::ToShape(*brep.Get(), 1e-6, peer.shape)) return peer;
    for (TopExp_Explorer it(peer.shape, TopAbs_FACE); it.More(); it.Next()) peer.faces.push_back(TopoDS::Face(it.Current()));
    GProp_GProps props;
    BRepGProp::SurfaceProperties(peer.shape, props, 1e-9);
    peer.area = props.Mass();
    return peer;
}

// Whether the point lies inside one of the piece's faces.
bool Inside(const PeerPiece& peer, double x, double y, double z) {
    for (const TopoDS_Face& face : peer.faces) {
        BRepClass_FaceClassifier classifier(face, gp_Pnt(x, y, z), 1e-6);
        if (classifier.State() == TopAbs_IN) return true;
    }
    return false;
}


bool Posted(const char* id) {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> all;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, all);
    for (const auto& message : all) {
        if (message->GetId() != nullptr && std::string(message->GetId()) == id) return true;
    }
    return false;
}

class SurfaceTrimTest : public operator_test_support::OperatorTest<RynTrimOperator> {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        plate = AddSurface(Patch(ON_3dPoint(0, 0, 0), ON_3dVector(100, 0, 0), ON_3dVector(0, 100, 0)));
    }

    CRhinoObject* AddSurface(const ON_NurbsSurface& surface) {
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }
    void SetBool(const char16_t* name, bool value) { op->GetParameterList()->SetBool(W(name), value); }
    void SetPosition(const Krx3DPoint& origin, const Krx3DDirection& x) {
        HevKrParValueAccess access(op->GetParameterList(), W(u"Position"));
        ASSERT_TRUE(access.IsValid());
        const double numbers[9] = {0, 0, 1, x[0], x[1], x[2], origin[0], origin[1], origin[2]};
        access.GetValue()->SetDoubles(9, numbers);
    }
    // Runs the build; a successful one also hides the inputs as the
    // command does after it.
    int Build() {
        const int answer = op->Execute(0);
        op->GetParameterList()->SetInt(W(u"TransactionSuccess"), answer == 0 ? 0 : 3);
        op->ApplyTrim(0);
        return answer;
    }
    static bool Visible(const CRhinoObject* object) { return HevKrFeatureInfo::FromObject(object)->IsVisible(); }

    CRhinoObject* plate = nullptr;
};

// ------------------------------------------------------------ the curve

TEST_F(SurfaceTrimTest, ALineKeepsTheSidePickedAndThePickLiesOnTheKeptFace) {
    SetInput(u"Surface", plate);
    SetInput(u"Reference", AddLine(ON_3dPoint(40, -5, 0), ON_3dPoint(40, 105, 0)));
    double areas[2] = {0.0, 0.0};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        SetBool(u"OtherSide", side == 1);
        ASSERT_EQ(Build(), 0);
        ASSERT_EQ(op->GetTrimmedSurfaces().size(), 1u);
        EXPECT_TRUE(op->GetSplitOffPieces().empty());
        EXPECT_EQ(op->GetResult().Get(), op->GetTrimmedSurfaces().front().Get());
        const PeerPiece kept = Peer(op->GetResult());
        areas[side] = kept.area;
        // The picks on either side: the one of the kept side lies inside
        // the kept face, the other outside it.
        const bool left = std::fabs(kept.area - 4000.0) < 1e-3;
        EXPECT_TRUE(left || std::fabs(kept.area - 6000.0) < 1e-3) << kept.area;
        EXPECT_EQ(Inside(kept, 20, 50, 0), left);
        EXPECT_EQ(Inside(kept, 70, 50, 0), !left);
        // The plate is hidden while the feature shows its result; the
        // curve, never trimmed, stays.
        EXPECT_FALSE(Visible(plate));
    }
    EXPECT_NEAR(areas[0] + areas[1], 10000.0, 1e-3);
    EXPECT_GT(std::fabs(areas[0] - areas[1]), 1000.0);
}

// An exact arc about the centre (degrees a0 to a1, radius r, at z = 0) as a
// rational quadratic of spans of at most 90 degrees.
ON_NurbsCurve Arc(double cx, double cy, double r, double a0, double a1) {
    const int spans = static_cast<int>(std::ceil((a1 - a0) / 90.0 - 1e-9));
    const double step = (a1 - a0) / spans * M_PI / 180.0;
    ON_NurbsCurve arc(3, true, 3, 2 * spans + 1);
    for (int k = 0; k < 2 * spans + 2; ++k) arc.SetKnot(k, static_cast<double>(k / 2));
    const double w = std::cos(0.5 * step);
    for (int i = 0; i <= 2 * spans; ++i) {
        const double t = a0 * M_PI / 180.0 + 0.5 * step * i;
        const double radius = i % 2 == 0 ? r : r / w;
        const double weight = i % 2 == 0 ? 1.0 : w;
        arc.SetCV(i, ON_4dPoint(weight * (cx + radius * std::cos(t)), weight * (cy + radius * std::sin(t)), 0.0, weight));
    }
    return arc;
}

// The cut follows its cutter, rational or not: the kept piece has the area
// of its closed form (by BRepGProp), every point of the cutter inside the
// plate lies on the kept piece's boundary within the trim's tolerance, and
// the reported "DeviationSurface" is no smaller than that distance.
TEST_F(SurfaceTrimTest, TheCutFollowsItsCutterRationalOrNot) {
    const double quarter = 0.25 * M_PI * 2500.0;
    ON_NurbsCurve bump(3, false, 4, 4);
    for (int k = 0; k < 6; ++k) bump.SetKnot(k, k < 3 ? 0.0 : 1.0);
    const ON_3dPoint bumpPoints[4] = {{-10, 40, 0}, {30, 80, 0}, {70, 0, 0}, {110, 40, 0}};
    for (int i = 0; i < 4; ++i) bump.SetCV(i, bumpPoints[i]);
    // The area under the bump over the plate, x = -10 + 120 t running with t.
    double underBump = 0.0;
    {
        const int n = 2000;
        const double t0 = 10.0 / 120.0, t1 = 110.0 / 120.0;
        for (int i = 0; i <= n; ++i) {
            const double t = t0 + (t1 - t0) * i / n, u = 1.0 - t;
            const double y = 40 * u * u * u + 240 * t * u * u + 40 * t * t * t;
            underBump += (i == 0 || i == n ? 1.0 : (i % 2 ? 4.0 : 2.0)) * y * 120.0;
        }
        underBump *= (t1 - t0) / n / 3.0;
    }
    ON_NurbsCurve line(3, false, 2, 2);
    line.SetKnot(0, 0.0);
    line.SetKnot(1, 1.0);
    line.SetCV(0, ON_3dPoint(-5, 20, 0));
    line.SetCV(1, ON_3dPoint(105, 70, 0));
    struct Case {
        const char* name;
        ON_NurbsCurve cutter;
        double area;  // of one of the two sides
    } cases[] = {
        {"arc of 110 degrees about the corner", Arc(0, 0, 50, -10, 100), quarter},
        {"quarter arc from edge to edge", Arc(0, 0, 50, 0, 90), quarter},
        {"arc of 200 degrees about an edge's middle", Arc(50, 0, 30, -10, 190), 0.5 * M_PI * 900.0},
        {"full circle inside", Arc(50, 50, 30, 0, 360), M_PI * 900.0},
        {"cubic bump", bump, underBump},
        {"slanted line", line, 100.0 * (20.0 + 50.0 * 5.0 / 110.0 + 20.0 + 50.0 * 105.0 / 110.0) / 2.0},
    };
    // The trim's tolerance (the cutter's pieces in the face's parameters are
    // fitted within it).
    const double tolerance = 0.01;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SetInput(u"Surface", plate);
        SetInput(u"Reference", Doc()->AddCurveObject(c.cutter));
        ASSERT_EQ(Build(), 0);
        const PeerPiece kept = Peer(op->GetResult());
        ASSERT_GT(kept.area, 0.0);
        const double off = std::min(std::fabs(kept.area - c.area), std::fabs(kept.area - (10000.0 - c.area)));
        // The cut's edges: the cutter inside the plate against the piece's
        // edges.
        std::vector<TopoDS_Shape> edges;
        for (TopExp_Explorer it(kept.shape, TopAbs_EDGE); it.More(); it.Next()) edges.push_back(it.Current());
        double worst = 0.0;
        double t0 = 0.0, t1 = 0.0;
        c.cutter.GetDomain(&t0, &t1);
        for (int i = 0; i <= 400; ++i) {
            const ON_3dPoint p = c.cutter.PointAt(t0 + (t1 - t0) * i / 400.0);
            if (p.x < 1e-6 || p.x > 100 - 1e-6 || p.y < 1e-6 || p.y > 100 - 1e-6) continue;
            const TopoDS_Vertex vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(p.x, p.y, p.z));
            double nearest = 1e300;
            for (const TopoDS_Shape& edge : edges) {
                BRepExtrema_DistShapeShape extrema(vertex, edge);
                if (extrema.IsDone()) nearest = std::min(nearest, extrema.Value());
            }
            worst = std::max(worst, nearest);
        }
        const double reported = op->GetParameterList()->GetDouble(W(u"DeviationSurface"));
        std::printf("%s: area %.4f (off %.3g), cut %.3g from the cutter, reported %.3g\n", c.name, kept.area, off,
                    worst, reported);
        EXPECT_LT(off, 0.01 * 100.0 * tolerance);
        EXPECT_LE(worst, tolerance);
        EXPECT_GE(reported, worst - 1e-6);
        EXPECT_LE(reported, tolerance);
        TearDown();
    }
}

// With "Reapproximation" the plate cut by an S-bend (a cubic from below its
// lower edge to above its upper one) is kept as one untrimmed face following
// the cut: its area is the trimmed piece's within what the reported
// "DeviationSurface" allows along the cut (about 100 long), and it keeps
// the trimmed piece's side. Nothing is posted.
TEST_F(SurfaceTrimTest, WithReapproximationTheKeptPieceIsAnUntrimmedFaceAlongTheCurve) {
    SetInput(u"Surface", plate);
    ON_NurbsCurve bend(3, false, 4, 4);
    for (int k = 0; k < 6; ++k) bend.SetKnot(k, k < 3 ? 0.0 : 1.0);
    const ON_3dPoint points[4] = {{40, -5, 0}, {20, 30, 0}, {65, 70, 0}, {45, 105, 0}};
    for (int i = 0; i < 4; ++i) bend.SetCV(i, points[i]);
    SetInput(u"Reference", Doc()->AddCurveObject(bend));
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        SetBool(u"OtherSide", side == 1);
        SetBool(u"Reapproximation", false);
        ASSERT_EQ(Build(), 0);
        const PeerPiece trimmed = Peer(op->GetResult());
        SetBool(u"Reapproximation", true);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        ASSERT_EQ(Build(), 0);
        EXPECT_FALSE(Posted("ApproximationFailed"));
        EXPECT_FALSE(Posted("TrimOperationFailed"));
        const double deviation = op->GetParameterList()->GetDouble(W(u"DeviationSurface"));
        EXPECT_GT(deviation, 0.0);
        EXPECT_LT(deviation, 1.0);
        const PeerPiece rebuilt = Peer(op->GetResult());
        ASSERT_EQ(rebuilt.faces.size(), 1u);
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        dynamic_cast<HevKrTopBody*>(op->GetResult().Get())->GetFaces(faces);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_TRUE(faces[0]->IsUntrimmed(true, 1e-9));
        std::printf("trimmed area %.4f, rebuilt %.4f, deviation %.2e\n", trimmed.area, rebuilt.area, deviation);
        EXPECT_NEAR(rebuilt.area, trimmed.area, 100.0 * deviation * 1.1);
        // The same side as the trimmed piece, the other side not.
        EXPECT_NE(Inside(trimmed, 10, 50, 0), Inside(trimmed, 90, 50, 0));
        EXPECT_EQ(Inside(rebuilt, 10, 50, 0), Inside(trimmed, 10, 50, 0));
        EXPECT_EQ(Inside(rebuilt, 90, 50, 0), Inside(trimmed, 90, 50, 0));
    }
}

TEST_F(SurfaceTrimTest, SeveralSurfacesPickedAreTrimmedAsOne) {
    // Two halves of a 100 x 100 square side by side; the line cuts only the
    // first, the second stays whole with the side kept beyond the line.
    CRhinoObject* left = AddSurface(Patch(ON_3dPoint(0, 0, 0), ON_3dVector(50, 0, 0), ON_3dVector(0, 100, 0)));
    CRhinoObject* right = AddSurface(Patch(ON_3dPoint(50, 0, 0), ON_3dVector(50, 0, 0), ON_3dVector(0, 100, 0)));
    Input(u"Surface")->SetFeatureInfos({HevKrFeatureInfo::FromObject(left), HevKrFeatureInfo::FromObject(right)});
    SetInput(u"Reference", AddLine(ON_3dPoint(40, -5, 0), ON_3dPoint(40, 105, 0)));
    for (bool other : {false, true}) {
        SetBool(u"OtherSide", other);
        ASSERT_EQ(Build(), 0) << other;
        const PeerPiece kept = Peer(op->GetResult());
        const bool beyond = std::fabs(kept.area - 6000.0) < 1e-3;
        EXPECT_TRUE(beyond || std::fabs(kept.area - 4000.0) < 1e-3) << kept.area;
        EXPECT_EQ(Inside(kept, 75, 50, 0), beyond);
        EXPECT_FALSE(Visible(left));
        EXPECT_FALSE(Visible(right));
    }
}

TEST_F(SurfaceTrimTest, SplitKeepsBothPiecesInOneResult) {
    SetInput(u"Surface", plate);
    SetInput(u"Reference", AddLine(ON_3dPoint(40, -5, 0), ON_3dPoint(40, 105, 0)));
    SetBool(u"Split", true);
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(op->GetTrimmedSurfaces().size(), 1u);
    ASSERT_EQ(op->GetSplitOffPieces().size(), 1u);
    const PeerPiece first = Peer(op->GetTrimmedSurfaces().front());
    const PeerPiece second = Peer(op->GetSplitOffPieces().front());
    EXPECT_NEAR(first.area + second.area, 10000.0, 1e-3);
    EXPECT_NEAR(std::fabs(first.area - second.area), 2000.0, 1e-3);
    EXPECT_NE(Inside(first, 20, 50, 0), Inside(second, 20, 50, 0));
    // The result holds both.
    EXPECT_NEAR(Peer(op->GetResult()).area, 10000.0, 1e-3);
}

// ------------------------------------------------------------ the iso split

TEST_F(SurfaceTrimTest, WithoutReferenceAnUntrimmedFaceIsSplitExactly) {
    SetInput(u"Surface", plate);
    const struct Row {
        bool alongV, otherSide, split;
        double keptArea;  // the kept piece's area
        double inside[2];  // a point of the kept piece
    } rows[] = {
        // U runs along x: the cut at x = 40 keeps the part below.
        {false, false, false, 4000.0, {20, 50}},
        {false, true, false, 6000.0, {70, 50}},
        // V runs along y: the cut at y = 30.
        {true, false, false, 3000.0, {50, 10}},
        {true, true, true, 7000.0, {50, 80}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keptArea);
        SetPosition(Krx3DPoint(40, 30, 0.5), Krx3DDirection(0, 1, 0));
        SetBool(u"SwitchDirectionCheck", row.alongV);
        SetBool(u"OtherSide", row.otherSide);
        SetBool(u"Split", row.split);
        op->GetParameterList()->SetDouble(W(u"DeviationSurface"), 7.0);
        ASSERT_EQ(Build(), 0);
        ASSERT_TRUE(op->GetWorkingSurface());
        EXPECT_EQ(op->GetParameterList()->GetDouble(W(u"DeviationSurface")), 0.0);
        ASSERT_EQ(op->GetTrimmedSurfaces().size(), 1u);
        const PeerPiece kept = Peer(op->GetTrimmedSurfaces().front());
        EXPECT_NEAR(kept.area, row.keptArea, 1e-6);
        EXPECT_TRUE(Inside(kept, row.inside[0], row.inside[1], 0));
        // The kept piece is a whole surface, not a trimmed face.
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        dynamic_cast<HevKrTopBody*>(op->GetTrimmedSurfaces().front().Get())->GetFaces(faces);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_TRUE(faces[0]->IsUntrimmed(true, 1e-9));
        ASSERT_EQ(op->GetSplitOffPieces().size(), row.split ? 1u : 0u);
        if (row.split) {
            EXPECT_NEAR(Peer(op->GetSplitOffPieces().front()).area, 10000.0 - row.keptArea, 1e-6);
        }
    }
}

TEST_F(SurfaceTrimTest, OnSeveralFacesTheIsoCurveThroughThePositionCuts) {
    // Four strips of 100 x 25 in a row along y, joined: the iso-curve at
    // x = 40 crosses all of them.
    std::vector<std::unique_ptr<ON_Brep>> squares;
    ON_SimpleArray<ON_Brep*> pointers;
    for (int j = 0; j < 4; ++j) {
        squares.push_back(std::make_unique<ON_Brep>());
        squares.back()->NewFace(Patch(ON_3dPoint(0, 25.0 * j, 0), ON_3dVector(100, 0, 0), ON_3dVector(0, 25, 0)));
        squares.back()->SetTolerancesBoxesAndFlags();
        pointers.Append(squares.back().get());
    }
    std::unique_ptr<ON_Brep> joined(RhinoJoinBreps(pointers, 0.001));
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->m_F.Count(), 4);
    CRhinoObject* body = Doc()->AddBrepObject(*joined);
    SetInput(u"Surface", body);
    SetPosition(Krx3DPoint(40, 60, 0), Krx3DDirection(0, 1, 0));
    // The curve runs from y = 0 to y = 100 at x = 40.
    HevKrRefPtr<HevKrTopObject> iso = op->ComputeIsoCurve();
    ASSERT_TRUE(iso);
    GeometryRef<ON_Curve> curve = GetONCurveOf(iso.Get());
    ASSERT_NE(curve.Get(), nullptr);
    const ON_Interval domain = curve.Get()->Domain();
    for (int i = 0; i <= 20; ++i) {
        const ON_3dPoint p = curve.Get()->PointAt(domain[0] + (domain[1] - domain[0]) * i / 20.0);
        EXPECT_NEAR(p.x, 40.0, 1e-6);
        EXPECT_NEAR(p.z, 0.0, 1e-6);
    }
    const double y0 = curve.Get()->PointAtStart().y, y1 = curve.Get()->PointAtEnd().y;
    EXPECT_NEAR(std::min(y0, y1), 0.0, 1e-6);
    EXPECT_NEAR(std::max(y0, y1), 100.0, 1e-6);
    // It cuts through the trim, not the exact split.
    ASSERT_EQ(Build(), 0);
    EXPECT_FALSE(op->GetWorkingSurface());
    const double area = Peer(op->GetResult()).area;
    EXPECT_TRUE(std::fabs(area - 4000.0) < 1e-3 || std::fabs(area - 6000.0) < 1e-3) << area;
    // Made a document curve on request.
    const std::size_t objects = Doc()->ObjectTable().size();
    op->CreateIsoCurve();
    ASSERT_EQ(Doc()->ObjectTable().size(), objects + 1);
    EXPECT_NE(ON_Curve::Cast(Doc()->ObjectTable().back()->Geometry()), nullptr);
}

// ------------------------------------------------------------ plane and surface

TEST_F(SurfaceTrimTest, AConstructionPlaneCutsThroughTheTrimNotTheExactSplit) {
    SetInput(u"Surface", plate);
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    const int index = planes.AddPlane(KrxMatPlane(Krx3DPoint(40, 0, 0), Krx3DVector(1, 0, 0)));
    ASSERT_GE(index, 0);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetPickPoint(Krx3DPoint(40, 50, 0), false, false, index);
    ASSERT_TRUE(Input(u"Reference")->AddBRepAccess(item.Get()));
    // A position that the exact split would cut elsewhere.
    SetPosition(Krx3DPoint(70, 30, 0), Krx3DDirection(0, 1, 0));
    SetBool(u"Split", true);
    ASSERT_EQ(Build(), 0);
    EXPECT_FALSE(op->GetWorkingSurface());
    ASSERT_EQ(op->GetTrimmedSurfaces().size(), 1u);
    ASSERT_EQ(op->GetSplitOffPieces().size(), 1u);
    const double a = Peer(op->GetTrimmedSurfaces().front()).area;
    const double b = Peer(op->GetSplitOffPieces().front()).area;
    EXPECT_NEAR(std::min(a, b), 4000.0, 1e-3);
    EXPECT_NEAR(std::max(a, b), 6000.0, 1e-3);
    planes.Remove(index);
}

TEST_F(SurfaceTrimTest, ASurfaceReferenceIsTrimmedInASecondPassOnlyWhenAsked) {
    // A wall at x = 40 as wide as the plate, reaching 30 below it and 70
    // above: the wall cuts the plate slightly extended, the plate cuts the
    // wall as it is, from edge to edge.
    CRhinoObject* wall = AddSurface(Patch(ON_3dPoint(40, 0, -30), ON_3dVector(0, 100, 0), ON_3dVector(0, 0, 100)));
    SetInput(u"Surface", plate);
    SetInput(u"Reference", wall);
    SetBool(u"TrimReference", false);
    ASSERT_EQ(Build(), 0);
    EXPECT_TRUE(op->GetTrimmedReferences().empty());
    EXPECT_TRUE(Visible(wall));
    EXPECT_FALSE(Visible(plate));

    SetBool(u"TrimReference", true);
    double wallAreas[2] = {0.0, 0.0};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        SetBool(u"OtherSideReference", side == 1);
        ASSERT_EQ(Build(), 0);
        ASSERT_EQ(op->GetTrimmedSurfaces().size(), 1u);
        ASSERT_EQ(op->GetTrimmedReferences().size(), 1u);
        const double plateArea = Peer(op->GetTrimmedSurfaces().front()).area;
        EXPECT_TRUE(std::fabs(plateArea - 4000.0) < 1e-3 || std::fabs(plateArea - 6000.0) < 1e-3) << plateArea;
        // The wall itself is kept: 100 long, 30 or 70 high.
        const PeerPiece kept = Peer(op->GetTrimmedReferences().front());
        wallAreas[side] = kept.area;
        EXPECT_TRUE(std::fabs(kept.area - 3000.0) < 1e-3 || std::fabs(kept.area - 7000.0) < 1e-3) << kept.area;
        EXPECT_EQ(Inside(kept, 40, 50, -15), std::fabs(kept.area - 3000.0) < 1e-3);
        // Both trimmed inputs hide; the result holds both pieces.
        EXPECT_FALSE(Visible(wall));
        EXPECT_FALSE(Visible(plate));
        EXPECT_NEAR(Peer(op->GetResult()).area, plateArea + kept.area, 1e-3);
    }
    EXPECT_NEAR(wallAreas[0] + wallAreas[1], 10000.0, 1e-3);
}

TEST_F(SurfaceTrimTest, WithExtrapolationEachCutsTheOtherExtended) {
    // A wall narrower than the plate: only extended does it cut the plate
    // through.
    CRhinoObject* wall =
        AddSurface(Patch(ON_3dPoint(40, 10, -30), ON_3dVector(0, 80, 0), ON_3dVector(0, 0, 100), true));
    SetInput(u"Surface", plate);
    SetInput(u"Reference", wall);
    SetBool(u"TrimReference", true);
    SetBool(u"Extrapolation", true);
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(op->GetTrimmedSurfaces().size(), 1u);
    ASSERT_EQ(op->GetTrimmedReferences().size(), 1u);
    const double plateArea = Peer(op->GetTrimmedSurfaces().front()).area;
    EXPECT_TRUE(std::fabs(plateArea - 4000.0) < 1e-3 || std::fabs(plateArea - 6000.0) < 1e-3) << plateArea;
    // The kept pieces are of the inputs, not of their extensions.
    const double wallArea = Peer(op->GetTrimmedReferences().front()).area;
    EXPECT_TRUE(std::fabs(wallArea - 2400.0) < 1e-3 || std::fabs(wallArea - 5600.0) < 1e-3) << wallArea;
}

TEST_F(SurfaceTrimTest, ACurveReferenceIsNeverTrimmed) {
    SetInput(u"Surface", plate);
    CRhinoObject* line = AddLine(ON_3dPoint(40, -5, 0), ON_3dPoint(40, 105, 0));
    SetInput(u"Reference", line);
    SetBool(u"TrimReference", true);
    ASSERT_EQ(Build(), 0);
    EXPECT_TRUE(op->GetTrimmedReferences().empty());
    EXPECT_EQ(op->GetTrimmedSurfaces().size(), 1u);
}

// ------------------------------------------------------------ failures

// An iso-curve that cannot be made must not let the trim cut by a plane the
// user never chose.
TEST_F(SurfaceTrimTest, AnIsoCurveThatCannotBeMadeCutsNothing) {
    // A trimmed face (the exact split does not apply) and a position far
    // off it.
    OrvaneTestBreps::Twins holed = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    CRhinoObject* face = Doc()->AddBrepObject(*holed.brep);
    SetInput(u"Surface", face);
    SetPosition(Krx3DPoint(1000, 1000, 1000), Krx3DDirection(1, 0, 0));
    EXPECT_FALSE(op->ComputeIsoCurve());
    EXPECT_EQ(Build(), 3);
    EXPECT_FALSE(op->GetResult());
    EXPECT_TRUE(op->GetTrimmedSurfaces().empty());
    EXPECT_TRUE(Posted("TrimOperationFailed"));
    EXPECT_TRUE(Visible(face));
}

TEST_F(SurfaceTrimTest, BadInputAnswersThreeAndLeavesTheDocumentAsItWas) {
    CRhinoObject* dome = AddSurface(Dome());
    struct Row {
        const char* name;
        CRhinoObject* surface;
        CRhinoObject* reference;  // null: a construction plane
        KrxMatPlane plane;
        Krx3DPoint position;
        const char16_t* option = nullptr;  // a switch set for the row
    };
    // Cutters that end inside the plate only slit it and cut nothing off.
    CRhinoObject* shortLine = AddLine(ON_3dPoint(40, -5, 0), ON_3dPoint(40, 60, 0));
    CRhinoObject* shortWall = AddSurface(Patch(ON_3dPoint(40, -10, -30), ON_3dVector(0, 70, 0), ON_3dVector(0, 0, 100)));
    const std::vector<Row> rows = {
        {"a line ending inside the plate", plate, shortLine, {}, {}},
        {"a line ending inside the plate, the other side", plate, shortLine, {}, {}, u"OtherSide"},
        {"a line ending inside the plate, split", plate, shortLine, {}, {}, u"Split"},
        {"a wall ending inside the plate", plate, shortWall, {}, {}},
        {"a wall ending inside the plate, the other side", plate, shortWall, {}, {}, u"OtherSide"},
        {"a wall ending inside the plate, split", plate, shortWall, {}, {}, u"Split"},
        {"a line missing the plate", plate, AddLine(ON_3dPoint(200, -5, 0), ON_3dPoint(200, 105, 0)), {}, {}},
        {"a plane touching the dome's top",
         dome,
         AddSurface(Patch(ON_3dPoint(-10, -10, 60), ON_3dVector(120, 0, 0), ON_3dVector(0, 120, 0))),
         {},
         {}},
        {"the plate as its own reference", plate, plate, {}, {}},
        {"a construction plane above the plate", plate, nullptr, KrxMatPlane(Krx3DPoint(0, 0, 10), Krx3DVector(0, 0, 1)), {}},
        {"a construction plane in the plate", plate, nullptr, KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1)), {}},
        // The exact split with a foot on the boundary cuts nothing off.
        {"a position beyond the plate's edge", plate, nullptr, {}, Krx3DPoint(150, 50, 0)},
    };
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        op = HevKrMakeRef<RynTrimOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        SetInput(u"Surface", row.surface);
        int index = -1;
        if (row.reference != nullptr) {
            SetInput(u"Reference", row.reference);
        } else if (i != rows.size() - 1) {
            index = planes.AddPlane(row.plane);
            ASSERT_GE(index, 0);
            auto item = HevKrMakeRef<HevKrBRepAccess>();
            item->SetPickPoint(Krx3DPoint(), false, false, index);
            ASSERT_TRUE(Input(u"Reference")->AddBRepAccess(item.Get()));
        } else {
            SetPosition(row.position, Krx3DDirection(0, 1, 0));
        }
        if (row.option != nullptr) SetBool(row.option, true);
        const int objects = static_cast<int>(Doc()->ObjectTable().size());
        const double areaBefore = Peer(HevKrFeatureInfo::FromObject(row.surface)->GetTopObject()).area;
        EXPECT_EQ(Build(), 3);
        EXPECT_FALSE(op->GetResult());
        EXPECT_TRUE(op->GetTrimmedSurfaces().empty());
        EXPECT_TRUE(op->GetSplitOffPieces().empty());
        // A position that does not project answers without a message.
        EXPECT_EQ(Posted("TrimOperationFailed"), i != rows.size() - 1);
        EXPECT_EQ(static_cast<int>(Doc()->ObjectTable().size()), objects);
        EXPECT_TRUE(Visible(row.surface));
        EXPECT_NEAR(Peer(HevKrFeatureInfo::FromObject(row.surface)->GetTopObject()).area, areaBefore, 1e-9);
        if (row.reference != nullptr) {
            EXPECT_TRUE(Visible(row.reference));
        }
        if (index >= 0) planes.Remove(index);
    }
}

TEST_F(SurfaceTrimTest, AFailedBuildShowsTheInputsAgain) {
    SetInput(u"Surface", plate);
    CRhinoObject* line = AddLine(ON_3dPoint(40, -5, 0), ON_3dPoint(40, 105, 0));
    SetInput(u"Reference", line);
    ASSERT_EQ(Build(), 0);
    EXPECT_FALSE(Visible(plate));
    EXPECT_FALSE(op->PrepareTrim());
    // The line moves off the plate: the next build fails.
    SetInput(u"Reference", AddLine(ON_3dPoint(200, -5, 0), ON_3dPoint(200, 105, 0)));
    EXPECT_EQ(op->Execute(0), 3);
    op->GetParameterList()->SetInt(W(u"TransactionSuccess"), 3);
    EXPECT_TRUE(op->PrepareTrim());
    op->ApplyTrim(0);
    EXPECT_TRUE(Visible(plate));
    EXPECT_FALSE(op->PrepareTrim());
}

// ------------------------------------------------------------ replacing

TEST_F(SurfaceTrimTest, TheResultReplacesTheInputsOnlyInFreeformModeAndNotOverAFeatureResult) {
    SetInput(u"Surface", plate);
    SetInput(u"Reference", AddLine(ON_3dPoint(40, -5, 0), ON_3dPoint(40, 105, 0)));
    HevKrParList& list = *op->GetParameterList();
    for (int mode : {3, 4}) {
        list.SetInt(W(u"CreateFeature"), mode);
        EXPECT_FALSE(op->RemovesInput()) << mode;
    }
    list.SetInt(W(u"CreateFeature"), 2);
    EXPECT_TRUE(op->RemovesInput());

    // The plate as a feature's result.
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    const HevKrRefPtr<HevKrFeatureCreator> previous = manager.GetFeatureCreator();
    manager.SetFeatureCreator(HevKrMakeRef<TrimCreator>());
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrMakeRef<RynTrimOperator>(), HevKrFeatureInfo::FromObject(plate), HevKrWString(), W(u"HevKrTrim"));
    ASSERT_TRUE(manager.AddFeature(definition.Get()));
    EXPECT_FALSE(op->RemovesInput());
    manager.RemoveFeature(definition.Get(), false, false);
    manager.SetFeatureCreator(previous);
    EXPECT_TRUE(op->RemovesInput());

    // Replacing: the kept piece goes over the plate, which shows again;
    // the split-off piece becomes an object of its own.
    SetBool(u"Split", true);
    ASSERT_EQ(op->Execute(0), 0);
    const double keptArea = Peer(op->GetTrimmedSurfaces().front()).area;
    const int objects = static_cast<int>(Doc()->ObjectTable().size());
    op->ApplyTrim(1);
    op->ReplaceInputObjects();
    EXPECT_EQ(static_cast<int>(Doc()->ObjectTable().size()), objects + 1);
    HevKrRefPtr<HevKrFeatureInfo> info = HevKrFeatureInfo::FromObject(Input(u"Surface")->GetFeatureInfos(false, false).front()->GetObject());
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->IsVisible());
    EXPECT_NEAR(Peer(info->GetTopObject()).area, keptArea, 1e-3);
}

// ------------------------------------------------------------ messages, template

TEST(SurfaceTrimMessages, TheFailureHasATextInBothLanguages) {
    construction_curves::ExpectTextsInBothLanguages(
        {{"ZorTrimDlgWnd", "TrimOperationFailed"}, {"ZorTrimDlgWnd", "TrimOutsideTolerance"}});
}

TEST(SurfaceTrimTemplate, TheListHoldsTheTrimsParametersWithTheirClasses) {
    auto op = HevKrMakeRef<RynTrimOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    ASSERT_TRUE(list);
    EXPECT_EQ(op->GetFeatureType(), W(u"HevKrTrim"));
    operator_test_support::ExpectTemplateRows(*list, {
        {u"Surface", 25, 1},        {u"Reference", 25, 1},       {u"OtherSide", 0, 1},
        {u"OtherSideReference", 0, 1}, {u"ProjectCurve", 0, 1},  {u"ProjectionType", 1, 1},
        {u"Reapproximation", 0, 1}, {u"Split", 0, 1},            {u"TrimReference", 0, 1},
        {u"Extrapolation", 0, 1},   {u"DeviationSurface", 3, 2}, {u"Position", 14, 1},
        {u"SwitchDirectionCheck", 0, 1},
    });
    EXPECT_FALSE(op->HasRequiredInputs());
}

}  // namespace surface_trim_test
