// The trim's rebuild of a changed face: a face between two opposite iso
// sides of its surface is rebuilt as an untrimmed face fitted through its
// iso-curves (the basic-face conversion), whatever its number of edges; a
// face of four edges that does not convert as a four-sided patch through
// its edges; any other face keeps its trimmed form with
// "ApproximationFailed". Measured by OpenCASCADE on the border's
// shapes: the patch face's parameter bounds against its surface's, and the
// distance from 100 points of each face to the other face by the global
// closest point (BRepExtrema_DistShapeShape).
#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrTopTrimOperator.h"
#include "operators/profile/tests/TrimPlateFixture.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

// The trim's fill tolerance: the rebuilt patch keeps to it.
constexpr double kRebuildTolerance = 0.01;

std::string Key(const HevKrString& text) { return text.GetData() != nullptr ? std::string(text.GetData()) : std::string(); }

// A bent sheet over [0, 4] x [0, 3]: a cubic arch along x (rising by 0.9 at
// its middle), straight along y; cubic in both directions.
HevKrRefPtr<HevKrTopBody> Sheet() {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3,
                                        false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double z = (i == 1 || i == 2) ? 1.2 : 0.0;
            s->SetControlPoint(i, j, Krx3DPoint(4.0 * i / 3.0, 3.0 * j / 3.0, z));
        }
    }
    return UtilityTest::SurfaceBody(s);
}

TopoDS_Face OnlyFace(const HevKrRefPtr<HevKrTopObject>& object, std::string& why) {
    TopoDS_Face face;
    const ON_Brep* brep = OperatorTest::BrepOf(object.Get());
    if (!brep) {
        why = "no brep";
        return face;
    }
    TopoDS_Shape shape;
    if (!zh::ToShape(*brep, 1e-6, shape, nullptr, &why)) return face;
    int faces = 0;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next(), ++faces) face = TopoDS::Face(it.Current());
    if (faces != 1) {
        why = std::to_string(faces) + " faces";
        return TopoDS_Face();
    }
    return face;
}

// 100 points of the face inside its trims: a grid of its parameter bounds,
// refined until enough lie inside, the first 100 of them.
std::vector<gp_Pnt> FacePoints(const TopoDS_Face& face) {
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    std::vector<gp_Pnt> points;
    for (int n = 10; points.size() < 100 && n <= 160; n *= 2) {
        points.clear();
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const gp_Pnt2d uv(u0 + (u1 - u0) * (i + 0.5) / n, v0 + (v1 - v0) * (j + 0.5) / n);
                BRepClass_FaceClassifier inside(face, uv, 1e-9);
                if (inside.State() == TopAbs_IN) points.push_back(surface->Value(uv.X(), uv.Y()));
            }
        }
    }
    // Spread over the face: every k-th point.
    std::vector<gp_Pnt> spread;
    const size_t step = std::max<size_t>(1, points.size() / 100);
    for (size_t k = 0; k < points.size() && spread.size() < 100; k += step) spread.push_back(points[k]);
    return spread;
}

double LargestDistance(const std::vector<gp_Pnt>& points, const TopoDS_Face& to) {
    double worst = 0.0;
    for (const gp_Pnt& p : points) {
        BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(p).Vertex(), to);
        worst = std::max(worst, d.IsDone() ? d.Value() : 1e300);
    }
    return worst;
}

// The largest distance from 50 samples of each edge of `from` to the outer
// boundary of `to`.
double BoundaryDistance(const TopoDS_Face& from, const TopoDS_Face& to) {
    const TopoDS_Wire boundary = BRepTools::OuterWire(to);
    double worst = 0.0;
    for (TopExp_Explorer it(from, TopAbs_EDGE); it.More(); it.Next()) {
        BRepAdaptor_Curve edge(TopoDS::Edge(it.Current()));
        for (int i = 0; i <= 50; ++i) {
            const gp_Pnt p = edge.Value(edge.FirstParameter() + (edge.LastParameter() - edge.FirstParameter()) * i / 50.0);
            BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(p).Vertex(), boundary);
            worst = std::max(worst, d.IsDone() ? d.Value() : 1e300);
        }
    }
    return worst;
}

class TrimFourSidedRebuild : public TrimPlateTest {
protected:
    static HevKrRefPtr<HevKrTopTrimParameter> Record(const HevKrRefPtr<HevKrTopBody>& body, const KrxMatPlane& plane,
                                                     int side, int reapproximation) {
        auto record = HevKrMakeRef<HevKrTopTrimParameter>();
        record->m_body = body;
        record->m_plane = plane;
        record->m_side = side;
        record->m_reapproximation = reapproximation;
        return record;
    }
};

}  // namespace

// The sheet cut by the plane x = 1.5, either side kept: a piece of four
// edges (three of the sheet's and the cut), rebuilt as one untrimmed
// patch within the tolerance of the trimmed piece, both ways.
TEST_F(TrimFourSidedRebuild, AFaceOfFourEdgesIsRebuiltAsAnUntrimmedPatch) {
    const KrxMatPlane cut(Krx3DPoint(1.5, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    for (int side : {1, -1}) {
        SCOPED_TRACE(side);
        HevKrTopTrimOperator op;
        auto trimmed = Record(Sheet(), cut, side, 0);
        ASSERT_EQ(op.Execute(*trimmed), HevKrTopTrimOperator::kSucceeded);
        auto rebuilt = Record(Sheet(), cut, side, 1);
        ASSERT_EQ(op.Execute(*rebuilt), HevKrTopTrimOperator::kSucceeded);
        EXPECT_EQ(Key(rebuilt->m_errorKey), "");
        std::string why;
        const TopoDS_Face before = OnlyFace(trimmed->m_firstResult, why);
        ASSERT_FALSE(before.IsNull()) << why;
        const TopoDS_Face after = OnlyFace(rebuilt->m_firstResult, why);
        ASSERT_FALSE(after.IsNull()) << why;

        // Untrimmed: four edges, and the face's bounds are its surface's.
        int edges = 0;
        for (TopExp_Explorer it(after, TopAbs_EDGE); it.More(); it.Next()) ++edges;
        EXPECT_EQ(edges, 4);
        double fu0, fu1, fv0, fv1, su0, su1, sv0, sv1;
        BRepTools::UVBounds(after, fu0, fu1, fv0, fv1);
        BRep_Tool::Surface(after)->Bounds(su0, su1, sv0, sv1);
        EXPECT_NEAR(fu0, su0, 1e-9);
        EXPECT_NEAR(fu1, su1, 1e-9);
        EXPECT_NEAR(fv0, sv0, 1e-9);
        EXPECT_NEAR(fv1, sv1, 1e-9);
        // The trimmed piece is not already untrimmed (the cut is no
        // boundary of the sheet's surface).
        BRepTools::UVBounds(before, fu0, fu1, fv0, fv1);
        BRep_Tool::Surface(before)->Bounds(su0, su1, sv0, sv1);
        EXPECT_GT(std::max(std::fabs(fu0 - su0), std::fabs(fu1 - su1)), 0.1);

        const std::vector<gp_Pnt> onBefore = FacePoints(before), onAfter = FacePoints(after);
        ASSERT_EQ(onBefore.size(), 100u);
        ASSERT_EQ(onAfter.size(), 100u);
        const double there = LargestDistance(onBefore, after), back = LargestDistance(onAfter, before);
        std::printf("side %d: trimmed piece to patch %.2e, patch to trimmed piece %.2e\n", side, there, back);
        EXPECT_LE(there, kRebuildTolerance);
        EXPECT_LE(back, kRebuildTolerance);
    }
}

// The plate cut by a curve running from below its lower edge to above its
// upper edge, either side kept: the cut is an S-bend of one cubic or of two
// cubics joined with a common tangent (a piece of five edges, no four-sided
// fill). Each piece is rebuilt as one untrimmed face, without
// "ApproximationFailed", by the basic-face conversion: the trim accepts its
// fits up to a deviation of 1 and reports the deviation. The faces lie in
// one plane, so their boundaries tell them apart: the trimmed piece's edges
// lie within about the reported deviation of the new face's boundary and the
// new edges within it of the old boundary; and the conversion tries the higher
// orders before it settles for a looser fit, so that the new side follows
// the cut within 0.05 (a ruled face between the iso sides, the first fit
// within 1, missed it by about 0.2).
TEST_F(TrimFourSidedRebuild, APieceCutByAFreeCurveIsRebuiltAsAnUntrimmedFace) {
    using UtilityTest::Bezier;
    const std::vector<std::vector<HevKrRefPtr<KrxCurve>>> cutters = {
        {Bezier({{1.5, -0.5, 0}, {1.0, 1.0, 0}, {2.5, 2.0, 0}, {2.0, 3.5, 0}})},
        {Bezier({{1.5, -0.5, 0}, {1.5, 0.2, 0}, {2.2, 0.8, 0}, {2.0, 1.5, 0}}),
         Bezier({{2.0, 1.5, 0}, {1.8, 2.2, 0}, {1.6, 2.8, 0}, {2.0, 3.5, 0}})},
    };
    for (std::size_t k = 0; k < cutters.size(); ++k) {
        for (int side : {1, -1}) {
            SCOPED_TRACE(std::to_string(cutters[k].size()) + " curves, side " + std::to_string(side));
            HevKrTopTrimOperator op;
            auto trimmed = Record(Plate(), KrxMatPlane(), side, 0);
            trimmed->m_trimmingObject = UtilityTest::WireBody(cutters[k]);
            ASSERT_EQ(op.Execute(*trimmed), HevKrTopTrimOperator::kSucceeded);
            auto rebuilt = Record(Plate(), KrxMatPlane(), side, 1);
            rebuilt->m_trimmingObject = UtilityTest::WireBody(cutters[k]);
            ASSERT_EQ(op.Execute(*rebuilt), HevKrTopTrimOperator::kSucceeded);
            EXPECT_EQ(Key(rebuilt->m_errorKey), "");
            std::string why;
            const TopoDS_Face before = OnlyFace(trimmed->m_firstResult, why);
            ASSERT_FALSE(before.IsNull()) << why;
            const TopoDS_Face after = OnlyFace(rebuilt->m_firstResult, why);
            ASSERT_FALSE(after.IsNull()) << why;
            int edgesBefore = 0, edgesAfter = 0;
            for (TopExp_Explorer it(before, TopAbs_EDGE); it.More(); it.Next()) ++edgesBefore;
            for (TopExp_Explorer it(after, TopAbs_EDGE); it.More(); it.Next()) ++edgesAfter;
            EXPECT_EQ(edgesBefore, static_cast<int>(3 + cutters[k].size()));
            EXPECT_EQ(edgesAfter, 4);
            double fu0, fu1, fv0, fv1, su0, su1, sv0, sv1;
            BRepTools::UVBounds(after, fu0, fu1, fv0, fv1);
            BRep_Tool::Surface(after)->Bounds(su0, su1, sv0, sv1);
            EXPECT_NEAR(fu0, su0, 1e-9);
            EXPECT_NEAR(fu1, su1, 1e-9);
            EXPECT_NEAR(fv0, sv0, 1e-9);
            EXPECT_NEAR(fv1, sv1, 1e-9);
            const std::vector<gp_Pnt> onBefore = FacePoints(before), onAfter = FacePoints(after);
            const double there = LargestDistance(onBefore, after), back = LargestDistance(onAfter, before);
            std::printf("deviation %.2e: trimmed piece to face %.2e, face to trimmed piece %.2e\n",
                        rebuilt->m_deviation, there, back);
            EXPECT_LT(rebuilt->m_deviation, 1.0);
            EXPECT_LE(there, rebuilt->m_deviation + 1e-6);
            EXPECT_LE(back, rebuilt->m_deviation + 1e-6);
            const double oldToNew = BoundaryDistance(before, after), newToOld = BoundaryDistance(after, before);
            std::printf("boundaries: old to new %.2e, new to old %.2e\n", oldToNew, newToOld);
            // The reported deviation is measured at the fit's samples; between
            // them the boundary may stray a little further.
            const double bound = 1.1 * rebuilt->m_deviation + 1e-4;
            EXPECT_LE(oldToNew, bound);
            EXPECT_LE(newToOld, bound);
            EXPECT_LE(oldToNew, 0.05);
            EXPECT_LE(newToOld, 0.05);
        }
    }
}

// The plate cut across a corner by the upright plane through (0, 2) and
// (2, 0): a triangle of three edges and a pentagon of five. Neither is
// four-sided, and neither converts: the triangle has no two opposite iso
// sides, and the pentagon's corner on its slanted side lies off any surface
// fitted through its iso-curves. Each keeps its trimmed form (areas 2 and
// 10), with "ApproximationFailed" and code 0.
TEST_F(TrimFourSidedRebuild, FacesNeitherConvertibleNorFourSidedKeepTheirTrimmedForm) {
    const KrxMatPlane corner(Krx3DPoint(0, 2, 0), Krx3DVector(1, -1, 0), Krx3DVector(0, 0, 1));
    std::vector<double> areas;
    for (int side : {1, -1}) {
        SCOPED_TRACE(side);
        HevKrTopTrimOperator op;
        auto record = Record(Plate(), corner, side, 1);
        ASSERT_EQ(op.Execute(*record), HevKrTopTrimOperator::kSucceeded);
        EXPECT_EQ(Key(record->m_errorKey), "ApproximationFailed");
        ASSERT_TRUE(record->m_firstResult);
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        HevKrRefPtr<HevKrTopBody> body;
        body = record->m_firstResult;
        ASSERT_TRUE(body);
        body->GetFaces(faces);
        ASSERT_EQ(faces.size(), 1u);
        areas.push_back(faces[0]->GetArea());
    }
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 2.0, 1e-6);
    EXPECT_NEAR(areas[1], 10.0, 1e-6);
}
