// Projections of points and curves onto meshes along a direction, checked against a
// brute-force loop over every triangle and against the meshes and curves themselves.
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

// A tube of radius r about the x axis from x = 0 to x = len, as quads (n around, m along).
ON_Mesh Tube(double r, double len, int n, int m, bool quads)
{
    // Vertices go in ring by ring, so vertex i of ring j has index j * n + i. The face loop below
    // relies on this order. The ends at x = 0 and x = len stay open.
    ON_Mesh mesh;
    for (int j = 0; j <= m; ++j)
        for (int i = 0; i < n; ++i) {
            // The shift of 0.37 of a step turns the rings so that no vertex falls on a multiple of
            // 2 * pi / n. With n = 24 the first vertex stands at 0.37 * 15 = 5.55 degrees instead
            // of 0.
            const double a = 2.0 * ON_PI * (i + 0.37) / n;
            mesh.SetVertex(mesh.VertexCount(), ON_3dPoint(len * j / m, r * std::cos(a), r * std::sin(a)));
        }
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i) {
            // The remainder by n joins the last vertex of a ring to its first, which closes the
            // tube without doubled vertices. With n = 24, i = 23, j = 0 the corners are a = 23, b
            // = 0, c = 24, d = 47.
            const int a = j * n + i, b = j * n + (i + 1) % n, c = (j + 1) * n + (i + 1) % n, d = (j + 1) * n + i;
            if (quads) {
                mesh.SetQuad(mesh.FaceCount(), a, b, c, d);
            } else {
                // Both triangles share the diagonal a-c, the same split that BruteHits uses for a
                // quad.
                mesh.SetTriangle(mesh.FaceCount(), a, b, c);
                mesh.SetTriangle(mesh.FaceCount(), a, c, d);
            }
        }
    return mesh;
}

// A height field z = h(x, y) over [0, 4] x [-2, 2] as triangles.
ON_Mesh Terrain(int n, const std::function<double(double, double)>& h)
{
    ON_Mesh mesh;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double x = 4.0 * i / n, y = -2.0 + 4.0 * j / n;
            mesh.SetVertex(mesh.VertexCount(), ON_3dPoint(x, y, h(x, y)));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // A row holds n + 1 vertices, one more than its cells. With n = 12, i = 0, j = 1 the
            // corners are a = 13, b = 14, c = 27, d = 26.
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            mesh.SetTriangle(mesh.FaceCount(), a, b, c);
            mesh.SetTriangle(mesh.FaceCount(), a, c, d);
        }
    return mesh;
}

// Every hit of the line through P along d with the mesh, by a loop over all faces
// (quads as their two triangles), sorted along d.
std::vector<ON_3dPoint> BruteHits(const ON_Mesh& mesh, const ON_3dPoint& P, const ON_3dVector& dir)
{
    ON_3dVector d = dir;
    d.Unitize();
    // The line reaches 1000 units to both sides of P, far past these small meshes, so hits behind
    // P count as well as those ahead. Its parameter grows along d, which makes sorting by t the
    // same as sorting along the direction.
    const ON_Line line(P - 1000.0 * d, P + 1000.0 * d);
    std::vector<std::pair<double, ON_3dPoint>> hits;
    for (int fi = 0; fi < mesh.FaceCount(); ++fi) {
        const ON_MeshFace& f = mesh.m_F[fi];
        const int tris[2][3] = {{f.vi[0], f.vi[1], f.vi[2]}, {f.vi[0], f.vi[2], f.vi[3]}};
        // A triangle face repeats its third index in vi[3], so its second half would have no area
        // and is left out.
        for (int h = 0; h < (f.IsTriangle() ? 1 : 2); ++h) {
            ON_3dPoint bc[2];
            double t[2];
            // Only a result of 1 is taken as a hit, and then t[0] alone is read.
            if (ON_IntersectLineAndTriangle(mesh.Vertex(tris[h][0]), mesh.Vertex(tris[h][1]), mesh.Vertex(tris[h][2]),
                                            line, 0.0, bc, t) == 1)
                hits.emplace_back(t[0], line.PointAt(t[0]));
        }
    }
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ON_3dPoint> out;
    // A line through an edge shared by two triangles is reported by both. After the sort such
    // twins are neighbours, so comparing with the last point kept is enough to drop them.
    for (const auto& h : hits)
        if (out.empty() || out.back().DistanceTo(h.second) > 1e-9) out.push_back(h.second);
    return out;
}

// Returns the smallest distance over the segments. With fewer than two points the answer stays
// HUGE_VAL, which fails every less-than check made on it.
double DistanceToPolyline(const ON_PolylineCurve& c, const ON_3dPoint& P)
{
    ON_SimpleArray<ON_3dPoint> pts;
    c.IsPolyline(&pts);
    double best = HUGE_VAL;
    for (int i = 0; i + 1 < pts.Count(); ++i) best = std::min(best, ON_Line(pts[i], pts[i + 1]).DistanceTo(P));
    return best;
}

// The distance across d from P to the curve, by dense sampling.
double CrossDistanceToCurve(const ON_Curve& c, const ON_3dPoint& P, const ON_3dVector& dir, int samples = 20000)
{
    ON_3dVector d = dir;
    d.Unitize();
    double best = HUGE_VAL;
    const ON_Interval dom = c.Domain();
    // The loop includes both ends of the domain, so the default takes 20001 points.
    for (int i = 0; i <= samples; ++i) {
        const ON_3dVector w = P - c.PointAt(dom.ParameterAt(static_cast<double>(i) / samples));
        // Taking away the part of w along d leaves only the sideways offset. With d = (0, 0, -1)
        // and w = (0.001, 0, 5), w * d is -5 and what remains is (0.001, 0, 0). Sampling finds a
        // distance no smaller than the true one, so it does not make a check against a tolerance
        // looser.
        best = std::min(best, (w - (w * d) * d).Length());
    }
    return best;
}

// A clamped cubic with seven control points at height z. The curve stays inside the hull of those
// points, x from 0.3 to 3.7 and y from -0.8 to 0.8, so it lies wholly over a tube of radius 1 and
// length 4 and meets neither its sides nor its open ends.
std::unique_ptr<ON_NurbsCurve> Wave(double z)
{
    std::unique_ptr<ON_NurbsCurve> c(ON_NurbsCurve::New(3, false, 4, 7));
    const double pts[7][2] = {{0.3, 0.0}, {0.9, 0.8}, {1.5, -0.7}, {2.0, 0.6}, {2.6, -0.8}, {3.2, 0.5}, {3.7, 0.1}};
    for (int i = 0; i < 7; ++i) c->SetCV(i, ON_3dPoint(pts[i][0], pts[i][1], z));
    c->MakeClampedUniformKnotVector(1.0);
    return c;
}

// The caller owns the projected curves and ON_SimpleArray does not delete what its pointers refer
// to. Emptying the array afterwards leaves no dangling pointers in it.
void MeshProjectionDeleteAll(ON_SimpleArray<ON_Curve*>& a)
{
    for (int i = 0; i < a.Count(); ++i) delete a[i];
    a.Empty();
}

// Fixes the order of the results as well as their places: grouped by input point, and within a
// point sorted along the direction across both meshes together.
TEST(MeshProjection, PointsAgreeWithAllTrianglesBothWaysAlongTheLine)
{
    const ON_Mesh tube = Tube(1.0, 4.0, 24, 10, true);
    // The heights stay between -3.3 and -2.7, below the tube's lowest point at z = -1, so one
    // vertical line can meet both meshes.
    const ON_Mesh terrain = Terrain(12, [](double x, double y) { return -3.0 + 0.3 * std::sin(2 * x) * std::cos(y); });
    std::mt19937 rng(7);
    // The ranges reach past the meshes in x and y, so some lines miss. The z range puts points
    // above, between and below the surfaces, which gives hits on both sides of a point.
    std::uniform_real_distribution<double> ux(-0.5, 4.5), uy(-2.5, 2.5), uz(-5.0, 5.0);
    const ON_3dVector dirs[] = {ON_3dVector(0, 0, -1), ON_3dVector(0.2, -0.3, 1.0), ON_3dVector(0, 1, 0)};
    for (const ON_3dVector& dir : dirs) {
        ON_3dPointArray points;
        for (int i = 0; i < 200; ++i) points.Append(ON_3dPoint(ux(rng), uy(rng), uz(rng)));
        ON_SimpleArray<const ON_Mesh*> meshes;
        meshes.Append(&tube);
        meshes.Append(&terrain);
        ON_3dPointArray out;
        ON_SimpleArray<int> index;
        out.Append(ON_3dPoint(9, 9, 9));  // what the array held stays
        ASSERT_TRUE(RhinoProjectPointsToMeshes(meshes, points, dir, out, index, 1e-6));
        // The entry placed in out beforehand has no partner in index. That is why k starts at 1
        // and index is read at k - 1.
        ASSERT_EQ(out.Count(), index.Count() + 1);
        int k = 1;
        ON_3dVector d = dir;
        d.Unitize();
        for (int i = 0; i < points.Count(); ++i) {
            std::vector<ON_3dPoint> brute = BruteHits(tube, points[i], dir);
            const std::vector<ON_3dPoint> more = BruteHits(terrain, points[i], dir);
            brute.insert(brute.end(), more.begin(), more.end());
            // The two hit lists are sorted only within themselves, so the joined list needs a new
            // sort by signed distance from the point.
            std::sort(brute.begin(), brute.end(), [&](const ON_3dPoint& a, const ON_3dPoint& b) {
                return (a - points[i]) * d < (b - points[i]) * d;
            });
            for (const ON_3dPoint& h : brute) {
                ASSERT_LT(k, out.Count());
                EXPECT_EQ(index[k - 1], i);
                EXPECT_LT(out[k].DistanceTo(h), 1e-9);
                ++k;
            }
        }
        // The loop shows that each expected hit is there, and this shows that there are no further
        // ones. A point whose line misses adds no entry.
        EXPECT_EQ(k, out.Count());
    }
}

TEST(MeshProjection, CurveOverATubeGivesTheUpperSheetFirstThenTheLower)
{
    // The same tube is tried with quad faces and with triangle faces, and both must give the same
    // two sheets.
    for (bool quads : {true, false}) {
        SCOPED_TRACE(quads ? "quads" : "triangles");
        const ON_Mesh tube = Tube(1.0, 4.0, 32, 12, quads);
        const std::unique_ptr<ON_NurbsCurve> wave = Wave(5.0);
        const double tol = 0.001;
        ON_SimpleArray<const ON_Mesh*> meshes;
        meshes.Append(&tube);
        ON_SimpleArray<const ON_Curve*> curves;
        curves.Append(wave.get());
        ON_SimpleArray<ON_Curve*> out;
        ON_SimpleArray<int> mi, ci;
        const ON_3dVector dir(0, 0, -1);
        ASSERT_TRUE(RhinoProjectCurvesToMeshes(meshes, curves, dir, out, mi, ci, tol));
        ASSERT_EQ(out.Count(), 2);
        ASSERT_EQ(mi.Count(), 2);
        ASSERT_EQ(ci.Count(), 2);
        // The nearest sheet (the tube's top, z > 0) first.
        EXPECT_GT(out[0]->PointAt(out[0]->Domain().Mid()).z, 0.0);
        EXPECT_LT(out[1]->PointAt(out[1]->Domain().Mid()).z, 0.0);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(mi[k], 0);
            EXPECT_EQ(ci[k], 0);
            const ON_PolylineCurve* pc = ON_PolylineCurve::Cast(out[k]);
            // Stops the test before a null pointer is used, should a result not be a polyline.
            ASSERT_NE(pc, nullptr);
            ON_SimpleArray<ON_3dPoint> pts;
            pc->IsPolyline(&pts);
            for (int i = 0; i < pts.Count(); ++i) {
                ON_3dPoint Q;
                int fi = -1;
                ASSERT_TRUE(tube.GetClosestPoint(pts[i], &Q, &fi));
                // Two different limits apply to a vertex: it must be on the mesh to within 1e-9,
                // while its sideways distance from the source curve may go up to tol.
                EXPECT_LT(Q.DistanceTo(pts[i]), 1e-9);
                EXPECT_LT(CrossDistanceToCurve(*wave, pts[i], dir), tol);
            }
        }
        // Every brute-force hit under a curve point lies on one of the two polylines.
        for (int i = 0; i <= 100; ++i) {
            const ON_3dPoint C = wave->PointAt(wave->Domain().ParameterAt(i / 100.0));
            for (const ON_3dPoint& H : BruteHits(tube, C, dir)) {
                const double d = std::min(DistanceToPolyline(*ON_PolylineCurve::Cast(out[0]), H),
                                          DistanceToPolyline(*ON_PolylineCurve::Cast(out[1]), H));
                // This limit is 0.002, twice the one used for the vertices, and it measures the
                // full distance in space rather than the distance across the direction.
                EXPECT_LT(d, 2.0 * tol) << i;
            }
        }
        MeshProjectionDeleteAll(out);
    }
}

// Checks that a circle stays closed on every sheet, and that the index arrays give positions in
// the input arrays.
TEST(MeshProjection, ClosedCurveClosesAndIndicesNameMeshAndCurve)
{
    const ON_Mesh tube = Tube(1.0, 4.0, 32, 12, true);
    const ON_Mesh terrain = Terrain(16, [](double x, double y) { return -3.0 + 0.2 * x + 0.1 * y * y; });
    const ON_ArcCurve circle(ON_Circle(ON_3dPoint(2.0, 0.0, 5.0), 0.5));
    const ON_LineCurve far(ON_3dPoint(10, 10, 5), ON_3dPoint(11, 10, 5));  // over nothing
    ON_SimpleArray<const ON_Mesh*> meshes;
    // The order of appending sets the expected indices: terrain 0 and tube 1, the line off to the
    // side 0 and the circle 1. With the missing line first, a curve index that counted only curves
    // with results would give 0 and fail.
    meshes.Append(&terrain);
    meshes.Append(&tube);
    ON_SimpleArray<const ON_Curve*> curves;
    curves.Append(&far);
    curves.Append(&circle);
    ON_SimpleArray<ON_Curve*> out;
    ON_SimpleArray<int> mi, ci;
    // The direction has length 2 and points up, away from the meshes below the circle. The
    // projection must therefore ignore its length and work both ways along it.
    ASSERT_TRUE(RhinoProjectCurvesToMeshes(meshes, curves, ON_3dVector(0, 0, 2), out, mi, ci, 0.001));
    // Terrain once, the tube's two sheets.
    ASSERT_EQ(out.Count(), 3);
    const int expectedMesh[3] = {0, 1, 1};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(mi[k], expectedMesh[k]);
        EXPECT_EQ(ci[k], 1);
        EXPECT_TRUE(out[k]->IsClosed());
        const ON_3dPoint a = out[k]->PointAt(out[k]->Domain()[0]);
        const ON_3dPoint b = out[k]->PointAt(out[k]->Domain()[1]);
        EXPECT_LT(a.DistanceTo(b), 1e-9);
        const ON_Mesh& m = *meshes[mi[k]];
        for (int i = 0; i <= 20; ++i) {
            const ON_3dPoint P = out[k]->PointAt(out[k]->Domain().ParameterAt(i / 20.0));
            ON_3dPoint Q;
            int fi;
            ASSERT_TRUE(m.GetClosestPoint(P, &Q, &fi));
            // The 21 samples also fall between the polyline's vertices, so a chord that cuts
            // across a bent mesh edge instead of having a vertex there would leave the mesh and
            // fail.
            EXPECT_LT(Q.DistanceTo(P), 1e-9);
            // Seen along z, the result must keep the circle's radius of 0.5 about (2, 0) to within
            // the tolerance.
            EXPECT_NEAR(std::hypot(P.x - 2.0, P.y), 0.5, 0.001);
        }
    }
    MeshProjectionDeleteAll(out);
}

TEST(MeshProjection, BadInputAnswersFalseAndLeavesOutputsAlone)
{
    const ON_Mesh tube = Tube(1.0, 4.0, 8, 4, true);
    ON_Mesh broken = tube;
    broken.m_F[0].vi[1] = 100000;  // past the vertex count: skipped
    broken.SetTriangle(broken.FaceCount(), 0, 0, 1);  // no area
    const std::unique_ptr<ON_NurbsCurve> wave = Wave(5.0);
    const ON_LineCurve point(ON_3dPoint(1, 0, 5), ON_3dPoint(1, 0, 5));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each row spoils one argument and keeps the others good, so a false answer can be traced to
    // that argument.
    struct Row {
        const ON_Mesh* mesh;
        const ON_Curve* curve;
        ON_3dVector dir;
        double tol;
    };
    const Row rows[] = {
        {&tube, wave.get(), ON_3dVector(0, 0, 0), 0.01},   {&tube, wave.get(), ON_3dVector(nan, 0, 1), 0.01},
        {&tube, wave.get(), ON_3dVector(0, inf, 1), 0.01}, {&tube, wave.get(), ON_3dVector(0, 0, 1), 0.0},
        {&tube, wave.get(), ON_3dVector(0, 0, 1), nan},    {&tube, wave.get(), ON_3dVector(0, 0, 1), -0.01},
        {nullptr, wave.get(), ON_3dVector(0, 0, 1), 0.01}, {&tube, nullptr, ON_3dVector(0, 0, 1), 0.01},
        {&tube, &point, ON_3dVector(0, 0, 1), 0.01},
    };
    for (const Row& r : rows) {
        ON_SimpleArray<const ON_Mesh*> meshes;
        meshes.Append(r.mesh);
        ON_SimpleArray<const ON_Curve*> curves;
        curves.Append(r.curve);
        ON_SimpleArray<ON_Curve*> out;
        ON_SimpleArray<int> mi, ci;
        EXPECT_FALSE(RhinoProjectCurvesToMeshes(meshes, curves, r.dir, out, mi, ci, r.tol));
        // Counts are not negative, so a sum of 0 means that all three arrays are empty.
        EXPECT_EQ(out.Count() + mi.Count() + ci.Count(), 0);
        ON_3dPointArray pts, hits;
        pts.Append(ON_3dPoint(1, 0, 5));
        ON_SimpleArray<int> pi;
        // The last two rows are bad only in their curve. The point projection takes no curve, so
        // their input would be good for it.
        if (r.curve != nullptr && r.curve != &point) {
            EXPECT_FALSE(RhinoProjectPointsToMeshes(meshes, pts, r.dir, hits, pi, r.tol));
            EXPECT_EQ(hits.Count() + pi.Count(), 0);
        }
    }
    // A mesh with a face past its vertices and a face without area still projects by its
    // good faces, and agrees with the loop over them.
    ON_SimpleArray<const ON_Mesh*> meshes;
    meshes.Append(&broken);
    ON_3dPointArray pts, hits;
    // The spoiled first face spans x from 0 to 1. This point at x = 2.1 is clear of it, so its
    // line still meets the top and the bottom of the tube.
    pts.Append(ON_3dPoint(2.1, 0.1, 5));
    ON_SimpleArray<int> pi;
    ASSERT_TRUE(RhinoProjectPointsToMeshes(meshes, pts, ON_3dVector(0, 0, 1), hits, pi, 0.01));
    EXPECT_EQ(hits.Count(), 2);
    ON_SimpleArray<const ON_Curve*> curves;
    curves.Append(wave.get());
    ON_SimpleArray<ON_Curve*> out;
    ON_SimpleArray<int> mi, ci;
    EXPECT_TRUE(RhinoProjectCurvesToMeshes(meshes, curves, ON_3dVector(0, 0, 1), out, mi, ci, 0.01));
    // The skipped face leaves a hole in the upper sheet, where a projected curve could break into
    // pieces, so only a lower bound is asked for.
    EXPECT_GE(out.Count(), 2);
    MeshProjectionDeleteAll(out);
}

}  // namespace
