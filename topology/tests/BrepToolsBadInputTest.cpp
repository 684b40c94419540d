// Damaged breps and bad numbers through every B-rep tool: defined answers,
// no crash, nothing leaked (the suite also runs under the sanitizers).
#include "topology/HevKrBrepTools.h"

#include "testing/breps/OrvaneTestBreps.h"

#include "platform/host/brep/opennurbs_brep.h"

#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Drives damaged breps through the B-rep tools and checks ranges, sentinels and reference counts
// rather than exact geometry. A damage spoils one kind of link or point in a newly built brep, and
// Exercise then collects its faces and edges and feeds them to the measures, searches and copies.
// The main test walks one brep twice, first with a finite probe and then with a NaN one, so the
// first walk must leave it usable. The other test passes null or empty inputs and expects fixed
// answers.
struct Damage {
    const char* name;
    std::function<void(ON_Brep&)> apply;
};

// Builds a new brep on each call, so damages never add up. Ownership moves to the counted
// reference before the damage edits the brep in place.
GeometryRef<ON_Brep> Damaged(const Damage& damage) {
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles).brep.release());
    damage.apply(*brep);
    return brep;
}

void Exercise(const GeometryRef<ON_Brep>& brep, const ON_3dPoint& probe) {
    std::vector<GeometryRef<ON_BrepFace>> faces;
    std::vector<int> senses;
    GetBrepFaces(brep, faces, &senses);
    std::vector<GeometryRef<ON_BrepEdge>> edges;
    GetBrepEdges(brep, edges);
    for (const auto& edge : edges) {
        std::vector<GeometryRef<ON_BrepVertex>> vertices;
        GetBrepEdgeVertices(edge, vertices);
        // Two slots are expected even when both vertex indices are -1, so the count says nothing
        // about whether the ends exist.
        EXPECT_EQ(vertices.size(), 2u);
        for (const auto& vertex : vertices) {
            std::vector<GeometryRef<ON_BrepEdge>> around;
            GetVertexEdges(vertex.Get(), brep, around);
        }
        Krx3DPoint a;
        Krx3DPoint b;
        GetEdgeVertexPoints(edge.Get(), a, b);
        Krx3DVector d;
        GetRepresentativePointAndDirection(edge.Get(), a, d);
        EXPECT_GE(GetCurveLength(edge.Get()), 0.0);
    }
    for (const auto& face : faces) {
        for (int selector : {0, 1, 2}) {
            std::vector<GeometryRef<ON_BrepTrim>> trims;
            GetFaceLoopTrims(face, trims, selector);
            std::vector<GeometryRef<ON_BrepEdge>> loopEdges;
            GetFaceLoopEdges(face, loopEdges, selector);
        }
        const double gap = GetFaceTrimVertexGap(face.Get());
        // NaN fails the first test and infinity the second.
        EXPECT_TRUE(gap >= 0.0 && std::isfinite(gap));
        EXPECT_GE(GetSurfaceArea(face.Get()), 0.0);
        ON_3dPoint closest;
        ON_3dVector inFace;
        GeometryRef<ON_BrepEdge> edge;
        double t = 0.0;
        const double d = FindClosestFaceTrim(false, probe, face, closest, inFace, edge, t);
        // A NaN probe may give any answer here. With a finite probe -1 fails, while the 1e59 of a
        // face without loops passes.
        EXPECT_TRUE(d >= 0.0 || std::isnan(probe.x));
        for (int li = 0; li < face->LoopCount(); ++li) {
            for (bool useTrims : {false, true}) {
                ON_3dVector v;
                FindClosestLoopTrim(probe, face->Loop(li), closest, &v, useTrims);
            }
            EXPECT_GE(GetLoopTrimVertexGap(face->Loop(li)), 0.0);
            Krx3DPoint p;
            Krx3DVector dir;
            GetRepresentativePointAndDirection(face->Loop(li), p, dir);
        }
        GeometryRef<ON_Brep> copy;
        CopyFaceAsBrep(copy, face, 1);
        EXPECT_GE(SurfaceOrderFromON(1, face->SurfaceOf(), false, nullptr, 2), 2);
        DisplayONObjectTmp(face.Get(), 1, 0, false);
    }
    ON_3dPoint q;
    ON_3dVector n;
    const double d = BrepClosestPointAndNormal(probe, brep.Get(), q, &n);
    // NaN fails both comparisons, so even the NaN probe must give -1 or a real distance.
    EXPECT_TRUE(d == -1.0 || d >= 0.0);
    Krx3DPoint p;
    Krx3DVector dir;
    GetRepresentativePointAndDirection(brep.Get(), p, dir);
    GeometryRef<ON_BrepVertex> vertex;
    FindNearestBrepVertex(Krx3DPoint(probe.x, probe.y, probe.z), brep, vertex);
    DisplayONObjectTmp(brep.Get(), 1, 0, false);
    KrxWire wire;
    wire.AddCurve(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(KrxLine(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 1, 0)))));
    GeometryRef<ON_Brep> piece;
    // An answer of 1 means no piece, and the holder must then stay empty.
    EXPECT_EQ(TrimBrepByWire(brep.Get(), &wire, piece, 0.001, 0.02, 1.0), 1);
    EXPECT_FALSE(piece);
}

TEST(BrepToolsBadInput, DamagedBrepsGiveDefinedAnswers) {
    const Damage damages[] = {
        {"missing vertices",
         [](ON_Brep& b) {
             // The links are cut from both sides: edges and trims name no vertex, and vertices
             // list no edges.
             for (int i = 0; i < b.EdgeCount(); ++i) b.m_E[i].m_vi[0] = b.m_E[i].m_vi[1] = -1;
             for (int i = 0; i < b.TrimCount(); ++i) b.m_T[i].m_vi[0] = b.m_T[i].m_vi[1] = -1;
             for (int i = 0; i < b.VertexCount(); ++i) b.m_V[i].m_ei.Empty();
         }},
        {"edges without trims",
         [](ON_Brep& b) {
             // One-way damage: trims still name their edges, but edges no longer list them.
             for (int i = 0; i < b.EdgeCount(); ++i) b.m_E[i].m_ti.Empty();
         }},
        {"trims without edges",
         [](ON_Brep& b) {
             // The reverse case: edges still list trims that no longer name an edge.
             for (int i = 0; i < b.TrimCount(); ++i) b.m_T[i].m_ei = -1;
         }},
        {"face without loops", [](ON_Brep& b) { b.m_F[0].m_li.Empty(); }},
        {"trim ends off their vertices",
         [](ON_Brep& b) {
             // Indices stay valid and only distances change: a trim end that met its vertex is now
             // 0.2 away from it.
             for (int i = 0; i < b.VertexCount(); ++i) b.m_V[i].SetPoint(b.m_V[i].Point() + ON_3dVector(0.2, 0, 0));
         }},
        {"vertex indices out of range",
         [](ON_Brep& b) {
             // The bad index follows the valid ones, so checking only the first entry would not
             // catch it.
             for (int i = 0; i < b.VertexCount(); ++i) b.m_V[i].m_ei.Append(9999);
         }},
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        GeometryRef<ON_Brep> brep = Damaged(damage);
        Exercise(brep, ON_3dPoint(0.4, 1.1, 0.5));
        Exercise(brep, ON_3dPoint(nan, 0.0, 0.0));
        // A higher count would mean that a tool kept a reference after Exercise's locals were
        // gone.
        EXPECT_EQ(brep.UseCount(), 1);  // every walk output released
    }
    // The container is a singleton, so whatever it holds would outlast this test.
    HevKrTmpDataContainer::GetInstance()->Clear(false, false);
}

TEST(BrepToolsBadInput, MissingInputsGiveTheSentinels) {
    ON_3dPoint closest;
    ON_3dVector v;
    GeometryRef<ON_BrepEdge> edge;
    double t = 0.0;
    EXPECT_EQ(FindClosestFaceTrim(true, ON_3dPoint(0, 0, 0), GeometryRef<ON_BrepFace>(), closest, v, edge, t), -1.0);
    EXPECT_EQ(FindClosestLoopTrim(ON_3dPoint(0, 0, 0), nullptr, closest, &v, true), -1.0);
    EXPECT_EQ(BrepClosestPointAndNormal(ON_3dPoint(0, 0, 0), nullptr, closest, &v), -1.0);
    // A face without loops has no nearest trim.
    GeometryRef<ON_Brep> brep = Damaged({"face without loops", [](ON_Brep& b) { b.m_F[0].m_li.Empty(); }});
    GeometryRef<ON_BrepFace> face = GeometryRef<ON_BrepFace>::Share(brep->Face(0), brep);
    // Here the face exists but has nothing to measure, so the answer is the huge distance 1e59,
    // not the -1 of a missing face.
    EXPECT_EQ(FindClosestFaceTrim(false, ON_3dPoint(0, 0, 0), face, closest, v, edge, t), 1e59);
    EXPECT_FALSE(edge);
    EXPECT_EQ(GetCurveLength(nullptr), 0.0);
    // Starting from 7 shows that a null curve still writes the output: mid[0] goes from 7 to 0.
    double mid[2] = {7, 7};
    GetCurveMidPoint2d(nullptr, mid);
    EXPECT_EQ(mid[0], 0.0);
    ON_Interval u;
    ON_Interval w;
    EXPECT_EQ(GetTrimParameterIntervals(nullptr, nullptr, u, w), 1);
    // Only the face's loop list was emptied, so trim 0 is still in the brep.
    EXPECT_EQ(GetTrimParameterIntervals(brep->Trim(0), nullptr, u, w), 0);
    EXPECT_LE(u[0], u[1]);
    EXPECT_FALSE(GetCurveSurface(GeometryRef<ON_Curve>()));
}

}  // namespace
