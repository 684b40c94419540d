// RhinoBrepClosestPoint on the shared test B-reps against OpenCASCADE's
// BRepExtrema_DistShapeShape, and the component each answer names.
#include "platform/host/brep/rhino_brep_queries.h"
#include "testing/breps/OrvaneTestBreps.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <cstring>
#include <thread>
#include <vector>

namespace {

double OcctDistance(const TopoDS_Shape& shape, const ON_3dPoint& P)
{
    BRepExtrema_DistShapeShape dss(BRepBuilderAPI_MakeVertex(gp_Pnt(P.x, P.y, P.z)).Vertex(), shape);
    return dss.IsDone() ? dss.Value() : -1.0;
}

// The answer names a component whose geometry holds the answer's point.
void ExpectAnswerOnItsComponent(const OrvaneTestBreps::Twins& tw, const ON_COMPONENT_INDEX& ci, double s, double t,
                                const ON_3dPoint& Q)
{
    const ON_Brep& brep = *tw.brep;
    switch (ci.m_type) {
    case ON_COMPONENT_INDEX::brep_face: {
        const ON_BrepFace* face = brep.Face(ci.m_index);
        ASSERT_NE(face, nullptr);
        EXPECT_LT(face->PointAt(s, t).DistanceTo(Q), 1e-9);
        BRepClass_FaceClassifier occ(tw.faces[static_cast<std::size_t>(ci.m_index)], gp_Pnt2d(s, t), 1e-9);
        EXPECT_EQ(occ.State(), TopAbs_IN);
        break;
    }
    case ON_COMPONENT_INDEX::brep_edge: {
        const ON_BrepEdge* edge = brep.Edge(ci.m_index);
        ASSERT_NE(edge, nullptr);
        EXPECT_LT(edge->PointAt(s).DistanceTo(Q), 1e-9);
        EXPECT_GT(s, edge->Domain()[0]);
        EXPECT_LT(s, edge->Domain()[1]);
        EXPECT_EQ(t, ON_UNSET_VALUE);
        break;
    }
    case ON_COMPONENT_INDEX::brep_vertex: {
        const ON_BrepVertex* vertex = brep.Vertex(ci.m_index);
        ASSERT_NE(vertex, nullptr);
        EXPECT_LT(vertex->Point().DistanceTo(Q), 1e-6);
        break;
    }
    default: ADD_FAILURE() << "component type " << ci.m_type;
    }
}

TEST(FaceQueryClosestPoint, AgreesWithTheShapeDistanceNearAndFar)
{
    std::mt19937 rng(20261217);
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(kind);
        SCOPED_TRACE(tw.name);
        double lo[3], hi[3];
        ASSERT_TRUE(tw.brep->GetBBox(lo, hi));
        const double diag = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                      (hi[2] - lo[2]) * (hi[2] - lo[2]));
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::normal_distribution<double> normal(0.0, 1.0);
        int faces = 0, boundary = 0;
        for (int k = 0; k < 48; ++k) {
            ON_3dPoint P;
            if (k < 40) {
                // Near: in the box grown by a fifth of its diagonal.
                for (int c = 0; c < 3; ++c) P[c] = lo[c] - 0.2 * diag + (hi[c] - lo[c] + 0.4 * diag) * unit(rng);
            } else {
                // Far: five diagonals from the box's centre.
                ON_3dVector dir(normal(rng), normal(rng), normal(rng));
                dir.Unitize();
                for (int c = 0; c < 3; ++c) P[c] = 0.5 * (lo[c] + hi[c]) + 5.0 * diag * dir[c];
            }
            ON_COMPONENT_INDEX ci;
            double s = ON_UNSET_VALUE, t = ON_UNSET_VALUE;
            ON_3dPoint Q;
            ASSERT_TRUE(RhinoBrepClosestPoint(*tw.brep, P, &ci, &s, &t, &Q, 0.0));
            const double ours = Q.DistanceTo(P);
            const double occ = OcctDistance(tw.shape, P);
            ASSERT_GE(occ, 0.0);
            EXPECT_NEAR(ours, occ, 1e-6 * std::max(1.0, occ)) << "point " << k << " (" << P.x << ", " << P.y << ", "
                                                              << P.z << ") type " << ci.m_type;
            ExpectAnswerOnItsComponent(tw, ci, s, t, Q);
            (ci.m_type == ON_COMPONENT_INDEX::brep_face ? faces : boundary)++;
        }
        EXPECT_GT(faces, 0);
        EXPECT_GT(boundary, 0);
    }
}

// Which vertex or edge of the box lies at the given place, found from the geometry.
int BoxVertexAt(const ON_Brep& brep, const ON_3dPoint& X)
{
    for (int vi = 0; vi < brep.VertexCount(); ++vi) {
        if (brep.m_V[vi].Point().DistanceTo(X) < 1e-9) return vi;
    }
    return -1;
}

int BoxEdgeThrough(const ON_Brep& brep, const ON_3dPoint& a, const ON_3dPoint& b)
{
    const int va = BoxVertexAt(brep, a), vb = BoxVertexAt(brep, b);
    for (int ei = 0; ei < brep.EdgeCount(); ++ei) {
        const ON_BrepEdge& e = brep.m_E[ei];
        if ((e.m_vi[0] == va && e.m_vi[1] == vb) || (e.m_vi[0] == vb && e.m_vi[1] == va)) return ei;
    }
    return -1;
}

TEST(FaceQueryClosestPoint, FeetOnEdgesAndVerticesAreNotFaceAnswers)
{
    const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);  // [0, 2] x [0, 1.5] x [0, 1]
    const ON_Brep& brep = *tw.brep;
    struct Row {
        ON_3dPoint P;
        ON_COMPONENT_INDEX::TYPE type;
        int index;
        double distance;
    };
    const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0);
    const Row rows[] = {
        {{1.0, 0.75, 3.0}, ON_COMPONENT_INDEX::brep_face, 1, 2.0},  // above the top
        {{1.0, 0.75, 0.6}, ON_COMPONENT_INDEX::brep_face, 1, 0.4},  // inside, nearest the top
        {{-1.0, 0.7, 2.0}, ON_COMPONENT_INDEX::brep_edge,
         BoxEdgeThrough(brep, ON_3dPoint(0, 0, 1), ON_3dPoint(0, 1.5, 1)), r2},
        {{1.3, -1.0, -1.0}, ON_COMPONENT_INDEX::brep_edge,
         BoxEdgeThrough(brep, ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 0)), r2},
        {{-1.0, -1.0, -1.0}, ON_COMPONENT_INDEX::brep_vertex, BoxVertexAt(brep, ON_3dPoint(0, 0, 0)), r3},
        {{3.0, 2.5, 2.0}, ON_COMPONENT_INDEX::brep_vertex, BoxVertexAt(brep, ON_3dPoint(2, 1.5, 1)), r3},
        // On the edge itself and on a vertex itself.
        {{1.0, 0.0, 1.0}, ON_COMPONENT_INDEX::brep_edge,
         BoxEdgeThrough(brep, ON_3dPoint(0, 0, 1), ON_3dPoint(2, 0, 1)), 0.0},
        {{2.0, 1.5, 0.0}, ON_COMPONENT_INDEX::brep_vertex, BoxVertexAt(brep, ON_3dPoint(2, 1.5, 0)), 0.0},
    };
    for (const Row& r : rows) {
        ASSERT_GE(r.index, 0);
        ON_COMPONENT_INDEX ci;
        double s = 0, t = 0;
        ON_3dPoint Q;
        ASSERT_TRUE(RhinoBrepClosestPoint(brep, r.P, &ci, &s, &t, &Q, 0.0));
        EXPECT_EQ(ci.m_type, r.type) << r.P.x << " " << r.P.y << " " << r.P.z;
        EXPECT_EQ(ci.m_index, r.index) << r.P.x << " " << r.P.y << " " << r.P.z;
        EXPECT_NEAR(Q.DistanceTo(r.P), r.distance, 1e-9);
        EXPECT_NEAR(OcctDistance(tw.shape, r.P), r.distance, 1e-7);
        ExpectAnswerOnItsComponent(tw, ci, s, t, Q);
    }
    // The top face's own index: the face whose surface holds (1, 0.75, 1).
    ON_COMPONENT_INDEX ci;
    double s = 0, t = 0;
    ON_3dPoint Q;
    ASSERT_TRUE(RhinoBrepClosestPoint(brep, ON_3dPoint(1.0, 0.75, 3.0), &ci, &s, &t, &Q, 0.0));
    EXPECT_LT(brep.m_F[ci.m_index].PointAt(s, t).DistanceTo(ON_3dPoint(1.0, 0.75, 1.0)), 1e-12);
}

TEST(FaceQueryClosestPoint, MaximumDistanceRefusesFartherPoints)
{
    const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    ON_COMPONENT_INDEX ci;
    double s = 0, t = 0;
    ON_3dPoint Q;
    const ON_3dPoint P(1.0, 0.75, 3.0);  // 2 above the top
    EXPECT_FALSE(RhinoBrepClosestPoint(*tw.brep, P, &ci, &s, &t, &Q, 1.5));
    EXPECT_TRUE(RhinoBrepClosestPoint(*tw.brep, P, &ci, &s, &t, &Q, 2.5));
    EXPECT_NEAR(Q.z, 1.0, 1e-12);
}

// A face whose surface's global closest point lies outside its trims, while its own
// nearest point is an interior minimum: a wave with two crests, the face keeping only
// the second, the point high above the first.
// A wave along U, trimmed to a window between its first and second crest.
OrvaneTestBreps::Twins TrimmedWave()
{
    OrvaneTestBreps::Description d;
    d.name = "wave";
    OrvaneTestBreps::Face f;
    OrvaneTestBreps::Surface& s = f.surface;
    s.degreeU = 3;
    s.degreeV = 1;
    s.countU = 13;
    s.countV = 2;
    s.knotsU = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10, 10};
    s.knotsV = {0, 0, 1, 1};
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < 13; ++i) {
        for (int j = 0; j < 2; ++j) s.poles.push_back({i * pi / 3.0, 2.0 * j, 1.5 * std::sin(i * pi / 3.0)});
    }
    OrvaneTestBreps::Loop loop;
    loop.trims = {OrvaneTestBreps::Line2d(4.5, 0.1, 7.5, 0.1), OrvaneTestBreps::Line2d(7.5, 0.1, 7.5, 0.9),
                  OrvaneTestBreps::Line2d(7.5, 0.9, 4.5, 0.9), OrvaneTestBreps::Line2d(4.5, 0.9, 4.5, 0.1)};
    f.loops.push_back(loop);
    d.faces.push_back(f);
    return OrvaneTestBreps::Build(d);
}

TEST(FaceQueryClosestPoint, InteriorMinimumAwayFromTheSurfaceFoot)
{
    const OrvaneTestBreps::Twins tw = TrimmedWave();
    const ON_BrepFace& face = tw.brep->m_F[0];

    // High above the first crest.
    double best = -HUGE_VAL, bu = 0.0;
    for (int i = 0; i <= 1000; ++i) {
        const double u = 4.0 * i / 1000.0;
        const double z = face.PointAt(u, 0.5).z;
        if (z > best) {
            best = z;
            bu = u;
        }
    }
    const ON_3dPoint crest = face.PointAt(bu, 0.5);
    const ON_3dPoint P(crest.x, crest.y, crest.z + 20.0);
    double su = 0, sv = 0;
    ASSERT_TRUE(face.SurfaceOf()->GetClosestPoint(P, &su, &sv));
    ASSERT_LT(su, 4.5);  // the surface's foot is outside the trims

    ON_COMPONENT_INDEX ci;
    double fs = 0, ft = 0;
    ON_3dPoint Q;
    ASSERT_TRUE(RhinoBrepClosestPoint(*tw.brep, P, &ci, &fs, &ft, &Q, 0.0));
    EXPECT_EQ(ci.m_type, ON_COMPONENT_INDEX::brep_face);
    EXPECT_NEAR(Q.DistanceTo(P), OcctDistance(tw.shape, P), 1e-6 * Q.DistanceTo(P));
    // Brute force over the trimmed region.
    double brute = HUGE_VAL;
    for (int i = 0; i <= 600; ++i) {
        for (int j = 0; j <= 20; ++j) {
            brute = std::min(brute, face.PointAt(4.5 + 3.0 * i / 600.0, 0.1 + 0.8 * j / 20.0).DistanceTo(P));
        }
    }
    EXPECT_LE(Q.DistanceTo(P), brute + 1e-12);
    EXPECT_GT(Q.DistanceTo(P), brute - 1e-3);
}

// The searches whose surface foot lies outside the trims keep the face's
// sample grid; a surface edited in place (same addresses, other control
// points) must be answered as a search that keeps nothing does (a new thread
// starts with nothing kept), bit for bit, and by the edited shape.
TEST(FaceQueryClosestPoint, ASurfaceEditedInPlaceIsAnsweredAsIfSearchedAfresh)
{
    const OrvaneTestBreps::Twins tw = TrimmedWave();
    ON_Brep& brep = *tw.brep;
    const ON_BrepFace& face = brep.m_F[0];
    ON_NurbsSurface* srf = ON_NurbsSurface::Cast(brep.m_S[face.m_si]);
    ASSERT_NE(srf, nullptr);
    ASSERT_EQ(face.SurfaceOf(), srf);
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        if (pass > 0) {
            // Crests higher, then lower and shifted along Y.
            for (int i = 0; i < srf->CVCount(0); ++i) {
                for (int j = 0; j < srf->CVCount(1); ++j) {
                    ON_3dPoint c;
                    ASSERT_TRUE(srf->GetCV(i, j, c));
                    c.z *= pass == 1 ? 2.0 : 0.3;
                    if (pass == 2) c.y += 0.5;
                    ASSERT_TRUE(srf->SetCV(i, j, c));
                }
            }
        }
        const ON_3dPoint P(1.0, 1.0, 25.0);
        double su = 0, sv = 0;
        ASSERT_TRUE(srf->GetClosestPoint(P, &su, &sv));
        ASSERT_LT(su, 4.5);  // the surface's foot is outside the trims
        ON_COMPONENT_INDEX ci;
        double s = 0, t = 0;
        ON_3dPoint Q;
        ASSERT_TRUE(RhinoBrepClosestPoint(brep, P, &ci, &s, &t, &Q, 0.0));
        ON_COMPONENT_INDEX fci;
        double fs = 0, ft = 0;
        ON_3dPoint fQ;
        bool fresh = false;
        std::thread([&] { fresh = RhinoBrepClosestPoint(brep, P, &fci, &fs, &ft, &fQ, 0.0); }).join();
        ASSERT_TRUE(fresh);
        EXPECT_EQ(ci.m_type, fci.m_type);
        EXPECT_EQ(ci.m_index, fci.m_index);
        EXPECT_EQ(std::memcmp(&s, &fs, sizeof s), 0);
        EXPECT_EQ(std::memcmp(&t, &ft, sizeof t), 0);
        EXPECT_EQ(std::memcmp(&Q, &fQ, sizeof Q), 0);
        // Brute force over the trimmed window of the edited surface and the
        // edges (left as they were).
        double brute = HUGE_VAL;
        for (int i = 0; i <= 600; ++i) {
            for (int j = 0; j <= 20; ++j) {
                brute = std::min(brute, face.PointAt(4.5 + 3.0 * i / 600.0, 0.1 + 0.8 * j / 20.0).DistanceTo(P));
            }
        }
        for (int ei = 0; ei < brep.EdgeCount(); ++ei) {
            double te = 0.0;
            ASSERT_TRUE(brep.m_E[ei].GetClosestPoint(P, &te));
            brute = std::min(brute, brep.m_E[ei].PointAt(te).DistanceTo(P));
        }
        EXPECT_LE(Q.DistanceTo(P), brute + 1e-12);
        EXPECT_GT(Q.DistanceTo(P), brute - 1e-3);
        if (pass < 2) {
            EXPECT_EQ(ci.m_type, ON_COMPONENT_INDEX::brep_face);
        }
    }
}

}  // namespace

// Edges are searched nearest box first and skipped beyond the best answer:
// no edge of any test brep, searched on its own, comes nearer than the answer,
// and an edge answer is the first edge in index order at its distance.
TEST(FaceQueryClosestPoint, NoEdgeIsNearerThanTheAnswer)
{
    std::mt19937 rng(20261219);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(kind);
        SCOPED_TRACE(tw.name);
        const ON_Brep& brep = *tw.brep;
        double lo[3], hi[3];
        ASSERT_TRUE(brep.GetBBox(lo, hi));
        for (int k = 0; k < 40; ++k) {
            ON_3dPoint P;
            for (int c = 0; c < 3; ++c) P[c] = lo[c] - 0.3 * (hi[c] - lo[c]) + 1.6 * (hi[c] - lo[c]) * unit(rng);
            ON_COMPONENT_INDEX ci;
            double s = ON_UNSET_VALUE, t = ON_UNSET_VALUE;
            ON_3dPoint Q;
            ASSERT_TRUE(RhinoBrepClosestPoint(brep, P, &ci, &s, &t, &Q, 0.0));
            const double answer = Q.DistanceTo(P);
            for (int ei = 0; ei < brep.EdgeCount(); ++ei) {
                const ON_BrepEdge& edge = brep.m_E[ei];
                double te = 0.0;
                ASSERT_TRUE(edge.GetClosestPoint(P, &te));
                const double d = edge.PointAt(te).DistanceTo(P);
                EXPECT_GE(d, answer - 1e-12) << "edge " << ei << " at point " << k;
                if (ci.m_type == ON_COMPONENT_INDEX::brep_edge && ei < ci.m_index) {
                    EXPECT_GT(d, answer) << "edge " << ei << " ties the answer's edge " << ci.m_index;
                }
            }
        }
    }
}

namespace {

struct Answer {
    bool ok = false;
    ON_COMPONENT_INDEX ci;
    double s = 0.0, t = 0.0;
    ON_3dPoint Q;
};

Answer Ask(const ON_Brep& brep, const ON_3dPoint& P)
{
    Answer a;
    a.ok = RhinoBrepClosestPoint(brep, P, &a.ci, &a.s, &a.t, &a.Q);
    return a;
}

bool Same(const Answer& a, const Answer& b)
{
    return a.ok == b.ok && a.ci.m_type == b.ci.m_type && a.ci.m_index == b.ci.m_index &&
           std::memcmp(&a.s, &b.s, sizeof a.s) == 0 && std::memcmp(&a.t, &b.t, sizeof a.t) == 0 &&
           std::memcmp(&a.Q, &b.Q, sizeof a.Q) == 0;
}

}  // namespace

// A copy of a body that was queried before takes the regions over from the original;
// its answers must be the very answers of a search that builds every region afresh (a
// new thread starts with none), bit for bit, and a moved copy must not be answered from
// the original's regions.
TEST(FaceQueryClosestPoint, CopiesAnswerAsIfBuiltAfresh)
{
    std::mt19937 rng(20261219);
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(kind);
        SCOPED_TRACE(tw.name);
        double lo[3], hi[3];
        ASSERT_TRUE(tw.brep->GetBBox(lo, hi));
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<ON_3dPoint> points;
        for (int k = 0; k < 40; ++k) {
            ON_3dPoint P;
            for (int c = 0; c < 3; ++c) P[c] = lo[c] - 0.2 * (hi[c] - lo[c]) + 1.4 * (hi[c] - lo[c]) * unit(rng);
            points.push_back(P);
        }
        // Points just off the trims, on both sides: the edges' points moved a little.
        for (int ei = 0; ei < tw.brep->EdgeCount(); ++ei) {
            const ON_BrepEdge& e = tw.brep->m_E[ei];
            const ON_Interval d = e.Domain();
            for (double f : {0.21, 0.63}) {
                ON_3dPoint X;
                ASSERT_TRUE(e.EvPoint(d.ParameterAt(f), X));
                for (double o : {-1.0e-4, 1.0e-4, 3.0e-2})
                    points.push_back(X + ON_3dVector(o, -0.7 * o, 0.4 * o));
            }
        }

        const ON_Brep copy(*tw.brep);
        ON_Brep moved(*tw.brep);
        ASSERT_TRUE(moved.Transform(ON_Xform::TranslationTransformation(ON_3dVector(0.0, 0.0, 0.25))));
        std::vector<Answer> fresh, freshMoved;
        std::thread([&] {
            for (const ON_3dPoint& P : points) fresh.push_back(Ask(copy, P));
            for (const ON_3dPoint& P : points) freshMoved.push_back(Ask(moved, P));
        }).join();
        for (const ON_3dPoint& P : points) Ask(*tw.brep, P);  // the original's regions first
        int faces = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Answer a = Ask(copy, points[i]);
            EXPECT_TRUE(Same(a, fresh[i])) << i;
            EXPECT_TRUE(Same(Ask(moved, points[i]), freshMoved[i])) << i;
            faces += a.ci.m_type == ON_COMPONENT_INDEX::brep_face ? 1 : 0;
        }
        EXPECT_GT(faces, 0);
    }
}

// One readied search asked many points in turn, near and far and again:
// each answer is the one-off search's to the bit, and OpenCASCADE's distance.
// The faces' boxes it keeps from earlier points must never change a later one.
TEST(FaceQueryClosestPoint, ReadiedSearchAnswersAsTheOneOffSearch)
{
    std::mt19937 rng(20270103);
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Make(kind);
        SCOPED_TRACE(tw.name);
        double lo[3], hi[3];
        ASSERT_TRUE(tw.brep->GetBBox(lo, hi));
        const double diag = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                      (hi[2] - lo[2]) * (hi[2] - lo[2]));
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<ON_3dPoint> points;
        for (int k = 0; k < 24; ++k) {
            ON_3dPoint P;
            const double grow = k % 3 == 0 ? 3.0 : 0.2;  // every third far out
            for (int c = 0; c < 3; ++c) P[c] = lo[c] - grow * diag + (hi[c] - lo[c] + 2.0 * grow * diag) * unit(rng);
            points.push_back(P);
        }
        // Then the same points again, backwards.
        for (int k = 23; k >= 0; --k) points.push_back(points[static_cast<std::size_t>(k)]);
        const RhinoBrepClosestPointIndex index(*tw.brep);
        for (std::size_t k = 0; k < points.size(); ++k) {
            const ON_3dPoint& P = points[k];
            ON_COMPONENT_INDEX ci, ci1;
            double s = ON_UNSET_VALUE, t = ON_UNSET_VALUE, s1 = ON_UNSET_VALUE, t1 = ON_UNSET_VALUE;
            ON_3dPoint Q, Q1;
            ASSERT_TRUE(index.ClosestPoint(P, &ci, &s, &t, &Q));
            ASSERT_TRUE(RhinoBrepClosestPoint(*tw.brep, P, &ci1, &s1, &t1, &Q1));
            EXPECT_EQ(ci.m_type, ci1.m_type) << "point " << k;
            EXPECT_EQ(ci.m_index, ci1.m_index) << "point " << k;
            EXPECT_EQ(std::memcmp(&s, &s1, sizeof s), 0) << "point " << k;
            EXPECT_EQ(std::memcmp(&t, &t1, sizeof t), 0) << "point " << k;
            EXPECT_EQ(std::memcmp(&Q, &Q1, sizeof Q), 0) << "point " << k;
            const double occ = OcctDistance(tw.shape, P);
            EXPECT_NEAR(Q.DistanceTo(P), occ, 1e-6 * std::max(1.0, occ)) << "point " << k;
            ExpectAnswerOnItsComponent(tw, ci, s, t, Q);
        }
        // A largest distance refuses a farther answer, as the one-off search does.
        const ON_3dPoint far(hi[0] + 2.0 * diag, hi[1], hi[2]);
        ON_3dPoint Q;
        EXPECT_FALSE(index.ClosestPoint(far, nullptr, nullptr, nullptr, &Q, 0.5 * diag));
        EXPECT_FALSE(index.ClosestPoint(ON_3dPoint(std::nan(""), 0.0, 0.0), nullptr, nullptr, nullptr, &Q));
    }
}

// A brep of many faces (a fold of two rows of patches, 24 each, and a row
// of cylinder pieces beside it), where the readied search reaches only the
// parts near each point: every answer is still the one-off search's to the
// bit, at points on the faces, on their shared sides and corners, near and far.
TEST(FaceQueryClosestPoint, ReadiedSearchOverManyFacesAnswersAsTheOneOffSearch)
{
    OrvaneTestBreps::Description d;
    d.name = "fold of patches";
    const int n = 24;
    for (int i = 0; i < n; ++i) {
        const double x = 2.0 * i;
        d.faces.push_back({OrvaneTestBreps::Bilinear({x, 0, 0}, {2, 0, 0}, {0, 10, 0}), {OrvaneTestBreps::DomainLoop(0, 0, 1, 1)}});
        d.faces.push_back({OrvaneTestBreps::Bilinear({x, 0, 0}, {2, 0, 0}, {0, 0, 10}), {OrvaneTestBreps::DomainLoop(0, 0, 1, 1)}});
    }
    for (int i = 0; i < 8; ++i) {
        OrvaneTestBreps::Surface cylinder = OrvaneTestBreps::CylinderSurface(3.0, 4.0);
        for (auto& pole : cylinder.poles) {
            pole[0] += 6.0 * i;
            pole[1] -= 8.0;
        }
        d.faces.push_back({cylinder, {OrvaneTestBreps::DomainLoop(0, 0, 1, 4)}});
    }
    const OrvaneTestBreps::Twins tw = OrvaneTestBreps::Build(d);
    const RhinoBrepClosestPointIndex index(*tw.brep);
    std::mt19937 rng(20270104);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<ON_3dPoint> points;
    for (int k = 0; k < 40; ++k) {
        // Near the fold, just off its faces, on its sides and at its corners.
        const double x = 2.0 * static_cast<int>(unit(rng) * n) + (k % 4 == 0 ? 0.0 : 2.0 * unit(rng));
        const double off = k % 3 == 0 ? 0.0 : 0.5 * (unit(rng) - 0.3);
        points.emplace_back(x, 10.0 * unit(rng) * (k % 5 == 0 ? 0.0 : 1.0), off);
        points.emplace_back(x - 1.0 + 2.0 * unit(rng), off, 10.0 * unit(rng));
    }
    for (int k = 0; k < 12; ++k) points.emplace_back(60.0 * unit(rng) - 5.0, -12.0 + 8.0 * unit(rng), 5.0 * unit(rng));
    for (int k = 0; k < 6; ++k) points.emplace_back(200.0 * unit(rng) - 100.0, 200.0 * unit(rng) - 100.0, 300.0);
    int kinds[3] = {0, 0, 0};
    for (std::size_t k = 0; k < points.size(); ++k) {
        const ON_3dPoint& P = points[k];
        ON_COMPONENT_INDEX ci, ci1;
        double s = ON_UNSET_VALUE, t = ON_UNSET_VALUE, s1 = ON_UNSET_VALUE, t1 = ON_UNSET_VALUE;
        ON_3dPoint Q, Q1;
        ASSERT_TRUE(index.ClosestPoint(P, &ci, &s, &t, &Q)) << "point " << k;
        ASSERT_TRUE(RhinoBrepClosestPoint(*tw.brep, P, &ci1, &s1, &t1, &Q1)) << "point " << k;
        EXPECT_EQ(ci.m_type, ci1.m_type) << "point " << k;
        EXPECT_EQ(ci.m_index, ci1.m_index) << "point " << k;
        EXPECT_EQ(std::memcmp(&s, &s1, sizeof s), 0) << "point " << k;
        EXPECT_EQ(std::memcmp(&t, &t1, sizeof t), 0) << "point " << k;
        EXPECT_EQ(std::memcmp(&Q, &Q1, sizeof Q), 0) << "point " << k;
        const double occ = OcctDistance(tw.shape, P);
        EXPECT_NEAR(Q.DistanceTo(P), occ, 1e-6 * std::max(1.0, occ)) << "point " << k;
        ++kinds[ci.m_type == ON_COMPONENT_INDEX::brep_face ? 0 : (ci.m_type == ON_COMPONENT_INDEX::brep_edge ? 1 : 2)];
    }
    // Faces, edges and vertices all answer somewhere.
    EXPECT_GT(kinds[0], 0);
    EXPECT_GT(kinds[1], 0);
    EXPECT_GT(kinds[2], 0);
}
