// The tessellation behind the border: zh::MeshBrepFaces on the shared test B-reps and
// on breps with poles and reversed faces.
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/algorithms/src/zh_border_mesh.h"
#include "platform/host/algorithms/tests/BorderTestSupport.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/breps/OrvaneTestBreps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Owns the meshes that MeshBrepFaces puts in the list. ON_SimpleArray frees its pointer storage
// but not the meshes pointed to, so the destructor deletes them, also when a failed ASSERT leaves
// the test early. Copying is off because two copies would delete the same meshes.
struct Meshes {
    ON_SimpleArray<ON_Mesh*> list;
    Meshes() = default;
    Meshes(const Meshes&) = delete;
    Meshes& operator=(const Meshes&) = delete;
    ~Meshes()
    {
        for (int i = 0; i < list.Count(); ++i) delete list[i];
    }
};

struct BorderMeshCase {
    std::string name;
    std::unique_ptr<ON_Brep> brep;
};

// Builds new breps on each call, so a test may change the ones it gets. The loops below range over
// the returned temporary directly, which the range-for keeps alive until the loop ends.
std::vector<BorderMeshCase> BorderMeshCases()
{
    std::vector<BorderMeshCase> cases;
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(OrvaneTestBreps::Describe(kind));
        cases.push_back({OrvaneTestBreps::KindName(kind), std::move(twins.brep)});
    }
    cases.push_back({"Sphere", bordertest::Sphere(2.5)});
    cases.push_back({"Cone", bordertest::Cone(1.5, 3.0)});
    auto flipped = bordertest::Box(2.0, 1.0, 0.5);
    // Flip reverses the faces' orientation, which brings the -1 sign in CheckFaceMesh into play.
    flipped->Flip();
    cases.push_back({"FlippedBox", std::move(flipped)});
    return cases;
}

// The result of Unitize is dropped and a zero vector has no direction to give, so callers must
// rule out degenerate input first, as CheckFaceMesh does with its cross product test.
ON_3dVector Unit(ON_3dVector v)
{
    v.Unitize();
    return v;
}

ON_3dVector ToD(const ON_3fVector& v) { return ON_3dVector(v.x, v.y, v.z); }

// Checks one face's mesh against the face: vertices on the surface at m_S, centroids
// within the sag of the surface and inside the trims, normals and winding along the
// face's outward side.
void CheckFaceMesh(const ON_BrepFace& face, const ON_Mesh& mesh, double sag)
{
    const ON_Surface* srf = face.SurfaceOf();
    // A failed ASSERT returns from this helper only; the calling test goes on with the next face.
    ASSERT_NE(srf, nullptr);
    ASSERT_TRUE(mesh.IsValid());
    ASSERT_GT(mesh.FaceCount(), 0);
    ASSERT_TRUE(mesh.HasSurfaceParameters());
    ASSERT_TRUE(mesh.HasVertexNormals());
    // The surface normal du x dv ignores the face's orientation. With m_bRev set the outward side
    // is the opposite one, so the expected normal is negated.
    const double sign = face.m_bRev ? -1.0 : 1.0;
    int badVertex = 0, badNormal = 0;
    for (int i = 0; i < mesh.VertexCount(); ++i) {
        const ON_2dPoint s = mesh.m_S[i];
        const ON_3dPoint p = srf->PointAt(s.x, s.y);
        // Vertices are stored as floats: equal to the surface point rounded to float.
        const ON_3fPoint pf(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
        const ON_3fPoint& v = mesh.m_V[i];
        // Both sides have been rounded to float, so they should agree to the last bit. Near 1.0
        // neighbouring floats are about 1e-7 apart, so one step of difference already exceeds the
        // 1e-9 limit.
        const double d = std::fabs(double(v.x) - double(pf.x)) + std::fabs(double(v.y) - double(pf.y)) +
                         std::fabs(double(v.z) - double(pf.z));
        // Written as a negated comparison so that NaN counts as bad: every ordered comparison with
        // NaN is false. The other counters in this function use the same form.
        if (!(d <= 1e-9)) ++badVertex;
        // Away from poles the surface normal is defined: the vertex normal is it,
        // reversed where the face is.
        ON_3dPoint q;
        ON_3dVector du, dv;
        // The cross product's length is |du| |dv| times the sine of the angle between them, so
        // this compares the sine with 1e-6 whatever the parameter speed. Where a derivative is
        // exactly zero both sides are 0 and the strict comparison skips the vertex.
        if (srf->Ev1Der(s.x, s.y, q, du, dv) && ON_CrossProduct(du, dv).Length() > 1e-6 * du.Length() * dv.Length()) {
            const ON_3dVector n = Unit(ON_CrossProduct(du, dv)) * sign;
            // For unit vectors a dot product above 0.999 means an angle below about 2.6 degrees.
            if (!(ToD(mesh.m_N[i]) * n > 0.999)) ++badNormal;
        }
    }
    EXPECT_EQ(badVertex, 0);
    EXPECT_EQ(badNormal, 0);

    int farCentroid = 0, offFace = 0, badWinding = 0;
    for (int t = 0; t < mesh.FaceCount(); ++t) {
        const ON_MeshFace& f = mesh.m_F[t];
        // Only three corners are read below, so a quad would be checked by half; it stops the
        // check instead.
        ASSERT_TRUE(f.IsTriangle());
        const ON_3dPoint a = mesh.Vertex(f.vi[0]), b = mesh.Vertex(f.vi[1]), c = mesh.Vertex(f.vi[2]);
        const ON_3dPoint centroid = (a + b + c) / 3.0;
        double u = 0.0, v = 0.0;
        ASSERT_TRUE(srf->GetClosestPoint(centroid, &u, &v));
        // The corners lie on the surface, so the flat triangle departs from it in between. The
        // centroid samples that gap, which must stay within the sag.
        if (!(srf->PointAt(u, v).DistanceTo(centroid) <= sag)) ++farCentroid;
        // The sag is passed here as well: along a curved hole a triangle's side is a chord that
        // may cut across the rim, so a centroid next to it can lie slightly outside the trim.
        if (!RhinoIsPointOnFace(face, sag, true, u, v)) ++offFace;
        // The winding turns about the normals of the corners.
        const ON_3dVector w = ON_CrossProduct(b - a, c - a);
        // The length of w is twice the triangle's area. Below this limit rounding can decide the
        // direction of w, so the winding of such a triangle isn't judged.
        if (w.Length() > 1e-12) {
            // Only the sign of the dot product matters, so the sum of the three normals needs no
            // averaging. The vertex loop has compared these normals with the outward side, which
            // ties the winding to that side too.
            const ON_3dVector nsum = ToD(mesh.m_N[f.vi[0]]) + ToD(mesh.m_N[f.vi[1]]) + ToD(mesh.m_N[f.vi[2]]);
            if (!(w * nsum > 0.0)) ++badWinding;
        }
    }
    EXPECT_EQ(farCentroid, 0);
    EXPECT_EQ(offFace, 0);
    EXPECT_EQ(badWinding, 0);
}

TEST(BorderMesh, OneMeshPerFaceOnTheSurfaceInsideTheTrims)
{
    for (BorderMeshCase& c : BorderMeshCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.brep && c.brep->IsValid());
        ON_MeshParameters mp;
        ON_BoundingBox box;
        ASSERT_TRUE(c.brep->GetBoundingBox(box));
        // The sag scales with the brep: a 2 x 1 x 0.5 box has a diagonal of about 2.291, which
        // gives a sag of about 0.0046.
        mp.m_tolerance = 0.002 * box.Diagonal().Length();
        mp.m_refine_angle = 15.0 * ON_PI / 180.0;
        Meshes m;
        ASSERT_TRUE(zh::MeshBrepFaces(*c.brep, mp, m.list));
        // Mesh fi is taken to belong to face fi below, so the counts must agree before the list is
        // indexed.
        ASSERT_EQ(m.list.Count(), c.brep->FaceCount());
        for (int fi = 0; fi < c.brep->FaceCount(); ++fi) {
            SCOPED_TRACE("face " + std::to_string(fi));
            CheckFaceMesh(c.brep->m_F[fi], *m.list[fi], mp.m_tolerance);
        }
    }
}

// A small part meshed with a sag finer than the tolerance its edges get on the way
// to the mesher: the triangles next to the trims keep the sag asked for all the same.
TEST(BorderMesh, SagFinerThanTheEdgeToleranceHoldsNextToTheTrims)
{
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        const std::string name = OrvaneTestBreps::KindName(kind);
        // The names must match KindName's text exactly; a kind that matches neither is skipped
        // without a failure.
        if (name != "CylinderWithHole" && name != "FaceWithTwoHoles") continue;
        SCOPED_TRACE(name);
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(OrvaneTestBreps::Describe(kind));
        ASSERT_TRUE(twins.brep && twins.brep->IsValid());
        ON_Brep& brep = *twins.brep;
        ASSERT_TRUE(brep.Transform(ON_Xform::ScaleTransformation(ON_3dPoint(0.0, 0.0, 0.0), 0.05)));
        ON_BoundingBox box;
        ASSERT_TRUE(brep.GetBoundingBox(box));
        ON_MeshParameters mp;
        mp.m_tolerance = 0.002 * box.Diagonal().Length();
        // Holds only while the scaled diagonal is below 0.5, that is below 10 before the scaling
        // by 0.05. It keeps the test on the small sags it is about.
        ASSERT_LT(mp.m_tolerance, 1.0e-3);
        mp.m_refine_angle = 15.0 * ON_PI / 180.0;
        Meshes m;
        ASSERT_TRUE(zh::MeshBrepFaces(brep, mp, m.list));
        ASSERT_EQ(m.list.Count(), brep.FaceCount());
        for (int fi = 0; fi < brep.FaceCount(); ++fi) {
            SCOPED_TRACE("face " + std::to_string(fi));
            CheckFaceMesh(brep.m_F[fi], *m.list[fi], mp.m_tolerance);
        }
    }
}

TEST(BorderMesh, ZeroSagTakesTheSizeRelativeDefault)
{
    auto sphere = bordertest::Sphere(4.0);
    ON_BoundingBox box;
    ASSERT_TRUE(sphere->GetBoundingBox(box));
    ON_MeshParameters mp;
    mp.m_tolerance = 0.0;
    // The same sag is later handed to CheckFaceMesh, so the mesh itself is held to the default,
    // not just the number.
    const double sag = zh::border::MeshSag(*sphere, mp);
    EXPECT_NEAR(sag, zh::border::kDefaultRelativeSag * box.Diagonal().Length(), 1e-12);
    Meshes m;
    ASSERT_TRUE(zh::MeshBrepFaces(*sphere, mp, m.list));
    ASSERT_EQ(m.list.Count(), 1);
    CheckFaceMesh(sphere->m_F[0], *m.list[0], sag);
    // A relative sag, when given, takes its place.
    mp.m_relative_tolerance = 0.01;
    // m_tolerance is still 0 here; that is what lets the relative value decide.
    EXPECT_NEAR(zh::border::MeshSag(*sphere, mp), 0.01 * box.Diagonal().Length(), 1e-12);
    // A finer sag gives more triangles.
    ON_MeshParameters fine;
    fine.m_tolerance = sag / 10.0;
    Meshes mf;
    ASSERT_TRUE(zh::MeshBrepFaces(*sphere, fine, mf.list));
    EXPECT_GT(mf.list[0]->FaceCount(), m.list[0]->FaceCount());
}

TEST(BorderMesh, TwoRunsGiveIdenticalMeshes)
{
    for (BorderMeshCase& c : BorderMeshCases()) {
        SCOPED_TRACE(c.name);
        ON_MeshParameters mp;
        Meshes a, b;
        ASSERT_TRUE(zh::MeshBrepFaces(*c.brep, mp, a.list));
        ASSERT_TRUE(zh::MeshBrepFaces(*c.brep, mp, b.list));
        ASSERT_EQ(a.list.Count(), b.list.Count());
        for (int i = 0; i < a.list.Count(); ++i) {
            const ON_Mesh& x = *a.list[i];
            const ON_Mesh& y = *b.list[i];
            ASSERT_EQ(x.VertexCount(), y.VertexCount());
            ASSERT_EQ(x.FaceCount(), y.FaceCount());
            for (int k = 0; k < x.VertexCount(); ++k) {
                // Compared exactly and index by index, so the same points in another order fail as
                // well.
                EXPECT_EQ(x.m_S[k].x, y.m_S[k].x);
                EXPECT_EQ(x.m_S[k].y, y.m_S[k].y);
            }
            for (int k = 0; k < x.FaceCount(); ++k)
                for (int j = 0; j < 4; ++j) EXPECT_EQ(x.m_F[k].vi[j], y.m_F[k].vi[j]);
        }
    }
}

TEST(BorderMesh, BadParametersAndBrepsFailAndLeaveTheOutputAlone)
{
    auto box = bordertest::Box(1.0, 2.0, 3.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each row spoils one value and keeps the others usable, so a refusal points to that value.
    // The rows with a bad relative sag leave the absolute one at 0, since a given absolute sag
    // could take precedence.
    struct Bad {
        const char* name;
        double sag, relative, angle;
    };
    const Bad bad[] = {{"negative sag", -0.01, 0.0, 0.3}, {"NaN sag", nan, 0.0, 0.3},
                       {"infinite sag", inf, 0.0, 0.3},   {"negative relative", 0.0, -0.1, 0.3},
                       {"NaN relative", 0.0, nan, 0.3},   {"zero angle", 0.01, 0.0, 0.0},
                       {"negative angle", 0.01, 0.0, -0.2}, {"NaN angle", 0.01, 0.0, nan}};
    // Once appended, the sentinel belongs to out, which deletes it. Its address shows whether a
    // failed call replaced the entry.
    ON_Mesh* sentinel = new ON_Mesh();
    Meshes out;
    out.list.Append(sentinel);
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        ON_MeshParameters mp;
        mp.m_tolerance = b.sag;
        mp.m_relative_tolerance = b.relative;
        mp.m_refine_angle = b.angle;
        EXPECT_FALSE(zh::MeshBrepFaces(*box, mp, out.list));
        ASSERT_EQ(out.list.Count(), 1);
        EXPECT_EQ(out.list[0], sentinel);
    }
    // Breps: empty, and one whose face lost its loops (fails IsValid).
    ON_Brep empty;
    EXPECT_FALSE(zh::MeshBrepFaces(empty, ON_MeshParameters(), out.list));
    ON_Brep broken(*box);
    broken.m_F[0].m_li.Empty();
    // Confirms that emptying the loop list really made the copy invalid; otherwise the refusal
    // below would prove nothing about broken breps.
    ASSERT_FALSE(broken.IsValid());
    EXPECT_FALSE(zh::MeshBrepFaces(broken, ON_MeshParameters(), out.list));
    EXPECT_EQ(out.list.Count(), 1);
    // An OpenCASCADE failure inside the guard is a failure too.
    zh::ThrowInNextBorderCallForTesting();
    EXPECT_FALSE(zh::MeshBrepFaces(*box, ON_MeshParameters(), out.list));
    EXPECT_EQ(out.list.Count(), 1);
    // The box itself was left alone and still meshes.
    EXPECT_TRUE(box->IsValid());
    EXPECT_TRUE(zh::MeshBrepFaces(*box, ON_MeshParameters(), out.list));
    // Success appends after what is already there: the sentinel plus one mesh per face, so 1 + 6 =
    // 7 for a box of six faces.
    EXPECT_EQ(out.list.Count(), 1 + box->FaceCount());
}

// Two faces that share an edge put the same points along it: every vertex of
// one face's mesh that lies on a shared edge has a vertex of the other face's
// mesh at its place, so the meshes meet without T-junctions or cracks.
TEST(BorderMesh, FacesSharingAnEdgeMeetAtTheSamePointsAlongIt)
{
    int sharedEdgesChecked = 0;
    for (BorderMeshCase& c : BorderMeshCases()) {
        SCOPED_TRACE(c.name);
        const ON_Brep& brep = *c.brep;
        ON_MeshParameters mp;
        ON_BoundingBox box;
        ASSERT_TRUE(brep.GetBoundingBox(box));
        const double size = box.Diagonal().Length();
        mp.m_tolerance = 0.0005 * size;
        mp.m_refine_angle = 10.0 * ON_PI / 180.0;
        Meshes m;
        ASSERT_TRUE(zh::MeshBrepFaces(brep, mp, m.list));
        ASSERT_EQ(m.list.Count(), brep.FaceCount());
        for (int ei = 0; ei < brep.m_E.Count(); ++ei) {
            const ON_BrepEdge& edge = brep.m_E[ei];
            // An edge with a single trim has no neighbour to compare with. A seam has two trims
            // but both on one face, which the fa == fb test below drops.
            if (edge.m_ti.Count() != 2) continue;
            const int fa = brep.m_T[edge.m_ti[0]].Face()->m_face_index;
            const int fb = brep.m_T[edge.m_ti[1]].Face()->m_face_index;
            if (fa == fb) continue;
            ++sharedEdgesChecked;
            // Both directions are needed. If one face had 5 points along the edge and the other
            // those 5 plus 4 more, the first direction would match fully and only the second would
            // show the 4 extra.
            for (const auto& pair : {std::make_pair(fa, fb), std::make_pair(fb, fa)}) {
                const ON_Mesh& from = *m.list[pair.first];
                const ON_Mesh& to = *m.list[pair.second];
                int onEdge = 0, unmatched = 0;
                double worst = 0.0;
                for (int i = 0; i < from.m_V.Count(); ++i) {
                    const ON_3dPoint p(from.m_V[i].x, from.m_V[i].y, from.m_V[i].z);
                    double t = 0.0;
                    // Being on the edge is judged ten times more loosely than matching: for a size
                    // of 10, a vertex within 0.001 of the edge counts as on it, but its partner
                    // must be within 0.0001.
                    if (!edge.GetClosestPoint(p, &t) || edge.PointAt(t).DistanceTo(p) > 1e-4 * size) continue;
                    ++onEdge;
                    // Stays at the maximum if the other mesh has no vertices, so the point then
                    // counts as unmatched.
                    double nearest = std::numeric_limits<double>::max();
                    for (int j = 0; j < to.m_V.Count(); ++j) {
                        nearest = std::min(nearest, p.DistanceTo(ON_3dPoint(to.m_V[j].x, to.m_V[j].y, to.m_V[j].z)));
                    }
                    worst = std::max(worst, nearest);
                    unmatched += nearest > 1e-5 * size;
                }
                // The edge's two ends alone give an open edge two points. Without this check a
                // mesh with no vertices near the edge would pass with nothing unmatched.
                EXPECT_GT(onEdge, 1) << "edge " << ei << " of face " << pair.first;
                EXPECT_EQ(unmatched, 0) << "edge " << ei << ": " << unmatched << " of face " << pair.first
                                        << "'s points along it have no point of face " << pair.second
                                        << " there (farthest " << worst << ")";
            }
        }
    }
    // Keeps the test from passing because the filters above skipped nearly every edge. Each edge
    // counts once, not once per direction.
    EXPECT_GT(sharedEdgesChecked, 10);
}

TEST(BorderMesh, PreparedResultStillWins)
{
    auto box = bordertest::Box(1.0, 1.0, 1.0);
    zh::PreparedResult r;
    r.value = 1;
    r.meshes.Append(new ON_Mesh());
    zh::PrepareNextResult(zh::HostOp::MeshBrepFaces, std::move(r));
    Meshes m;
    ASSERT_TRUE(zh::MeshBrepFaces(*box, ON_MeshParameters(), m.list));
    EXPECT_EQ(m.list.Count(), 1);
    // Tessellating the box would give triangles, so an empty mesh shows that the prepared result
    // was handed out instead.
    EXPECT_EQ(m.list[0]->FaceCount(), 0);
}

}  // namespace
