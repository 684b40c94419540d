// Stands in for the host SDK: the mesh tree (a bounding-volume hierarchy of axis-aligned
// boxes over the faces' triangles), line/triangle intersection by the Moller-Trumbore
// method, and the nearest point on a mesh by best-first search over the boxes.
#include "platform/host/mesh/opennurbs_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace {

// Build stops splitting at this many triangles. A range of 10 splits into 5 and 5, then each 5
// into 2 and 3, which gives four leaves and seven nodes.
constexpr int kLeafSize = 4;

using zh::MeshTreeTriangle;

ON_3dPoint Corner(const MeshTreeTriangle& t, int k) { return ON_3dPoint(t.P[k]); }

// Barycentric weights of A, B, C at P (P assumed in the triangle's plane).
ON_3dPoint Barycentric(const ON_3dPoint& A, const ON_3dPoint& B, const ON_3dPoint& C, const ON_3dPoint& P)
{
    // Solves the 2 x 2 normal equations of w = b e1 + c e2, so a P slightly off the plane gets the
    // weights of its projection.
    const ON_3dVector e1 = B - A, e2 = C - A, w = P - A;
    const double d11 = e1 * e1, d12 = e1 * e2, d22 = e2 * e2, dw1 = w * e1, dw2 = w * e2;
    const double den = d11 * d22 - d12 * d12;
    // Zero for collinear or coinciding corners; the negated test catches NaN too. All the weight
    // then goes to A.
    if (!(den > 0.0)) return ON_3dPoint(1.0, 0.0, 0.0);
    const double b = (d22 * dw1 - d12 * dw2) / den, c = (d11 * dw2 - d12 * dw1) / den;
    return ON_3dPoint(1.0 - b - c, b, c);
}

// The point of the triangle nearest to P, by the regions of the triangle's Voronoi
// diagram (vertex, edge or face region); bc out as the weights of A, B, C.
ON_3dPoint ClosestOnTriangle(const ON_3dPoint& P, const ON_3dPoint& A, const ON_3dPoint& B, const ON_3dPoint& C,
                             ON_3dPoint& bc)
{
    const ON_3dVector ab = B - A, ac = C - A, ap = P - A;
    const double d1 = ab * ap, d2 = ac * ap;
    // P lies behind A along both edges, so no point of the triangle is nearer than A. The region
    // tests run from here on in a fixed order, and each later one relies on the earlier ones
    // having failed.
    if (d1 <= 0.0 && d2 <= 0.0) { bc = ON_3dPoint(1, 0, 0); return A; }
    const ON_3dVector bp = P - B;
    const double d3 = ab * bp, d4 = ac * bp;
    if (d3 >= 0.0 && d4 <= d3) { bc = ON_3dPoint(0, 1, 0); return B; }
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
        const double v = d1 / (d1 - d3);
        bc = ON_3dPoint(1.0 - v, v, 0.0);
        return A + ab * v;
    }
    const ON_3dVector cp = P - C;
    const double d5 = ab * cp, d6 = ac * cp;
    if (d6 >= 0.0 && d5 <= d6) { bc = ON_3dPoint(0, 0, 1); return C; }
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
        const double w = d2 / (d2 - d6);
        bc = ON_3dPoint(1.0 - w, 0.0, w);
        return A + ac * w;
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) {
        // Both terms are projections onto BC, and their sum is the squared length of BC. With A
        // (0,0), B (4,0), C (0,4) and P (4,4), both are 16, so w = 0.5 and the nearest point is
        // (2,2).
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        bc = ON_3dPoint(0.0, 1.0 - w, w);
        return B + (C - B) * w;
    }
    const double den = va + vb + vc;
    if (!(den != 0.0) || !std::isfinite(den)) {
        // A degenerate triangle: the nearest of its three edges.
        ON_3dPoint best = A;
        double bd = P.DistanceTo(A);
        bc = ON_3dPoint(1, 0, 0);
        const ON_3dPoint* e[3][2] = {{&A, &B}, {&B, &C}, {&C, &A}};
        for (int i = 0; i < 3; ++i) {
            const ON_Line l(*e[i][0], *e[i][1]);
            const ON_3dPoint q = l.ClosestPointTo(P);
            const double d = P.DistanceTo(q);
            if (d < bd) {
                bd = d;
                best = q;
                bc = Barycentric(A, B, C, q);
            }
        }
        return best;
    }
    // Face region: va, vb and vc are the weights of A, B and C before scaling. With the same
    // corners and P (1,1) they are 128, 64 and 64, so v = w = 0.25 and the weight of A is 0.5.
    const double v = vb / den, w = vc / den;
    bc = ON_3dPoint(1.0 - v - w, v, w);
    return A + ab * v + ac * w;
}

// Squared distance from p to the box, zero inside it, and a lower bound for whatever the box
// encloses. For the unit box and p = (3, 0.5, -2) the gaps are 2, 0 and 2, so the result is 8. It
// stays squared to compare directly with best2 in GetClosestPoint.
double BoxDistance2(const ON_BoundingBox& b, const ON_3dPoint& p)
{
    double d2 = 0.0;
    for (int c = 0; c < 3; ++c) {
        const double o = p[c] < b.m_min[c] ? b.m_min[c] - p[c] : (p[c] > b.m_max[c] ? p[c] - b.m_max[c] : 0.0);
        d2 += o * o;
    }
    return d2;
}

// Whether the segment from + t d, t in [0, 1], meets the box widened by eps (slab test).
bool SegmentHitsBox(const ON_BoundingBox& b, const ON_3dPoint& from, const ON_3dVector& d, double eps)
{
    // Starting from the whole segment rather than an infinite line rejects boxes that lie before
    // its start or past its end.
    double t0 = 0.0, t1 = 1.0;
    for (int c = 0; c < 3; ++c) {
        const double lo = b.m_min[c] - eps, hi = b.m_max[c] + eps;
        // A segment parallel to this slab would divide by zero below; it either starts between the
        // two planes and stays there, or misses.
        if (d[c] == 0.0) {
            if (from[c] < lo || from[c] > hi) return false;
            continue;
        }
        double a = (lo - from[c]) / d[c], e = (hi - from[c]) / d[c];
        // A negative direction meets the high plane first, so the two parameters are put in order
        // before they narrow [t0, t1].
        if (a > e) std::swap(a, e);
        if (a > t0) t0 = a;
        if (e < t1) t1 = e;
        if (t0 > t1) return false;
    }
    return true;
}

ON_MESH_POINT MeshPoint(const MeshTreeTriangle& tri, const ON_3dPoint& bc, const ON_3dPoint& P)
{
    ON_MESH_POINT m;
    m.m_face_index = tri.face_index;
    // Spreads the three triangle weights over the four face corners. The second half of a quad has
    // corners 0, 2, 3, so weights (0.2, 0.3, 0.5) go to m_t[0], m_t[2] and m_t[3], while m_t[1]
    // keeps its initial value.
    for (int k = 0; k < 3; ++k) m.m_t[tri.corner[k]] += bc[k];
    m.m_P = P;
    return m;
}

}  // namespace

// Treats line as the segment from..to and returns 0 for a miss, 1 for a single point, 2 for a
// stretch lying in the triangle's plane. The output arrays may be null; on a hit both entries are
// filled, equal for a crossing, and on a miss they are left untouched.
int ON_IntersectLineAndTriangle(const ON_3dPoint& A, const ON_3dPoint& B, const ON_3dPoint& C, const ON_Line& line,
                                double tolerance, ON_3dPoint triangle_bc[2], double line_t[2])
{
    if (!A.IsValid() || !B.IsValid() || !C.IsValid() || !line.from.IsValid() || !line.to.IsValid()) return 0;
    // A negative, infinite or NaN tolerance counts as zero.
    if (!(tolerance >= 0.0) || !std::isfinite(tolerance)) tolerance = 0.0;
    const ON_3dVector e1 = B - A, e2 = C - A, d = line.to - line.from;
    const ON_3dVector n = ON_CrossProduct(e1, e2);
    const double nn = n.Length(), dl = d.Length();
    // Coordinates so large that the products overflow cannot be intersected reliably.
    if (!(nn > 0.0) || !(dl > 0.0) || !std::isfinite(nn) || !std::isfinite(dl)) return 0;
    const double size = std::max(e1.Length(), std::max(e2.Length(), (C - B).Length()));
    // Slack of the weights: the tolerance over the triangle's smallest height, plus rounding.
    const double bslack = 1.0e-12 + tolerance * size / nn;
    const double tslack = 1.0e-12 + tolerance / dl;
    const ON_3dVector s = line.from - A;
    const ON_3dVector p = ON_CrossProduct(d, e2);
    const double det = e1 * p;
    // |det| is dl * nn times the sine of the angle between line and plane, so this limit depends
    // on the angle alone and not on the size of the triangle or the length of the segment.
    if (std::fabs(det) > 1.0e-12 * dl * nn) {
        // Moller-Trumbore: from + t d = A + u e1 + v e2.
        const double inv = 1.0 / det;
        const double u = (s * p) * inv;
        if (u < -bslack || u > 1.0 + bslack) return 0;
        const ON_3dVector q = ON_CrossProduct(s, e1);
        const double v = (d * q) * inv;
        if (v < -bslack || u + v > 1.0 + bslack) return 0;
        const double t = (e2 * q) * inv;
        if (t < -tslack || t > 1.0 + tslack) return 0;
        if (triangle_bc) triangle_bc[0] = triangle_bc[1] = ON_3dPoint(1.0 - u - v, u, v);
        // Only t is clamped to the segment. The weights may stay outside 0..1 by up to the slack.
        if (line_t) line_t[0] = line_t[1] = std::min(1.0, std::max(0.0, t));
        return 1;
    }
    // Parallel to the plane: only a segment in the plane can meet the triangle.
    if (std::fabs(s * n) / nn > tolerance + 1.0e-12 * (size + dl)) return 0;
    // Clip the segment by the three edge half-planes (inward normals n x edge).
    double t0 = 0.0, t1 = 1.0;
    const ON_3dPoint* V[3] = {&A, &B, &C};
    for (int i = 0; i < 3; ++i) {
        const ON_3dPoint& P0 = *V[i];
        const ON_3dPoint& P1 = *V[(i + 1) % 3];
        const ON_3dVector m = ON_CrossProduct(n, P1 - P0);
        const double ml = m.Length();
        if (!(ml > 0.0)) return 0;
        // f0 + t fd is the signed distance inside this edge, scaled by ml and moved outward by the
        // tolerance; the segment is inside where it is not negative.
        const double f0 = (line.from - P0) * m + (tolerance + 1.0e-12 * size) * ml, fd = d * m;
        if (fd == 0.0) {
            if (f0 < 0.0) return 0;
            continue;
        }
        const double tc = -f0 / fd;
        // A rising distance means the segment enters here, a falling one that it leaves. With f0 =
        // -2 and fd = 8 it enters at t = 0.25.
        if (fd > 0.0) t0 = std::max(t0, tc);
        else t1 = std::min(t1, tc);
        if (t0 > t1) return 0;
    }
    const ON_3dPoint P0 = line.PointAt(t0), P1 = line.PointAt(t1);
    if (triangle_bc) {
        triangle_bc[0] = Barycentric(A, B, C, P0);
        triangle_bc[1] = Barycentric(A, B, C, P1);
    }
    if (line_t) {
        line_t[0] = t0;
        line_t[1] = t1;
    }
    // A stretch this short is reported as a touch, though both ends have been written.
    return t1 - t0 > 1.0e-12 ? 2 : 1;
}

// Copies the corner coordinates of the usable faces into m_tris and builds the nodes over them.
// The mesh is kept by address only, so later edits to it do not reach the tree until Create runs
// again. Returns false if no face is usable.
bool ON_MeshTree::Create(const ON_Mesh& mesh)
{
    m_mesh = &mesh;
    m_tris.clear();
    m_nodes.clear();
    const int nv = mesh.m_V.Count();
    for (int fi = 0; fi < mesh.m_F.Count(); ++fi) {
        const ON_MeshFace& f = mesh.m_F[fi];
        // Must come before m_V is indexed below, since a face may hold indices outside the vertex
        // array.
        if (!f.IsValid(nv)) continue;
        bool finite = true;
        for (int k = 0; k < 4; ++k) finite = finite && mesh.m_V[f.vi[k]].IsValid();
        if (!finite) continue;
        static const int kSplit[2][3] = {{0, 1, 2}, {0, 2, 3}};
        // A quad is cut along its 0-2 diagonal into two triangles that carry the same face index.
        const int parts = f.IsTriangle() ? 1 : 2;
        for (int s = 0; s < parts; ++s) {
            MeshTreeTriangle t;
            t.face_index = fi;
            for (int k = 0; k < 3; ++k) {
                const int c = kSplit[s][k];
                t.corner[k] = c;
                const ON_3fPoint& p = mesh.m_V[f.vi[c]];
                t.P[k][0] = p.x;
                t.P[k][1] = p.y;
                t.P[k][2] = p.z;
            }
            m_tris.push_back(t);
        }
    }
    if (m_tris.empty()) return false;
    // Nodes point at each other inside m_nodes, so the vector must not reallocate during Build.
    // Leaves are never empty, so n triangles give at most 2n - 1 nodes, and at least 2n + 1 are
    // reserved.
    m_nodes.reserve(2 * m_tris.size() / kLeafSize + 2 * m_tris.size() + 1);
    const int root = Build(0, static_cast<int>(m_tris.size()), 0);
    // The tree object is its own root: copy the root node's fields.
    const ON_MeshTreeNode r = m_nodes[static_cast<size_t>(root)];
    m_bbox = r.m_bbox;
    m_down[0] = r.m_down[0];
    m_down[1] = r.m_down[1];
    m_triangle_count = r.m_triangle_count;
    m_triangles = r.m_triangles;
    return true;
}

// Builds the subtree over m_tris[first, first + count) and returns its index in m_nodes. The slot
// is taken before the children are built and filled after them, so a parent precedes its children
// and the root is index 0.
int ON_MeshTree::Build(int first, int count, int depth)
{
    const int index = static_cast<int>(m_nodes.size());
    m_nodes.emplace_back();
    // box encloses the corners and is what queries test; cbox encloses the centroids and serves
    // only to choose the split axis.
    ON_BoundingBox box, cbox;
    for (int i = first; i < first + count; ++i) {
        const MeshTreeTriangle& t = m_tris[static_cast<size_t>(i)];
        ON_3dPoint c(0, 0, 0);
        for (int k = 0; k < 3; ++k) {
            box.Set(Corner(t, k), true);
            c = c + Corner(t, k);
        }
        cbox.Set(c / 3.0, true);
    }
    ON_MeshTreeNode node;
    node.m_bbox = box;
    // Halving brings any int count down to a leaf in about 30 levels, so the depth limit is only a
    // backstop.
    if (count <= kLeafSize || depth > 60) {
        node.m_triangle_count = count;
        // Points into m_tris, which must not grow after this. Later sorting in other branches
        // permutes only their own ranges, so a leaf's triangles stay put.
        node.m_triangles = &m_tris[static_cast<size_t>(first)];
        m_nodes[static_cast<size_t>(index)] = node;
        return index;
    }
    const ON_3dVector ext = cbox.Diagonal();
    const int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
    const int half = count / 2;
    // The sum of the corners orders triangles as the centroid does, without the division by 3.
    auto key = [axis](const MeshTreeTriangle& t) { return t.P[0][axis] + t.P[1][axis] + t.P[2][axis]; };
    // The median by centroid, ties broken by face and corner order so the tree never depends
    // on the sort's internals.
    std::nth_element(m_tris.begin() + first, m_tris.begin() + first + half, m_tris.begin() + first + count,
                     [&key](const MeshTreeTriangle& a, const MeshTreeTriangle& b) {
                         const double ka = key(a), kb = key(b);
                         if (ka != kb) return ka < kb;
                         if (a.face_index != b.face_index) return a.face_index < b.face_index;
                         // Tells the halves of one quad apart: corner[1] is 1 in the first and 2
                         // in the second.
                         return a.corner[1] < b.corner[1];
                     });
    // nth_element has put the lower half before the median, so the children take adjoining ranges
    // that do not overlap.
    const int l = Build(first, half, depth + 1);
    const int r = Build(first + half, count - half, depth + 1);
    node.m_down[0] = &m_nodes[static_cast<size_t>(l)];
    node.m_down[1] = &m_nodes[static_cast<size_t>(r)];
    m_nodes[static_cast<size_t>(index)] = node;
    return index;
}

// Appends the hits of the segment to events, leaving entries already there in place. Returns
// false, with nothing appended, on a miss or on an invalid or zero-length segment.
bool ON_MeshTreeNode::IntersectLine(const ON_Line& line, ON_SimpleArray<ON_CMX_EVENT>& events) const
{
    if (!line.from.IsValid() || !line.to.IsValid() || line.from == line.to) return false;
    const ON_3dVector d = line.to - line.from;
    const double scale = m_bbox.IsValid() ? m_bbox.Diagonal().Length() + d.Length() : d.Length();
    // Widens the boxes by a rounding margin that grows with the model, so that a flat box around
    // an axis-aligned face is not missed.
    const double eps = 1.0e-12 * scale;
    std::vector<ON_CMX_EVENT> found;
    std::vector<const ON_MeshTreeNode*> stack{this};
    while (!stack.empty()) {
        const ON_MeshTreeNode* n = stack.back();
        stack.pop_back();
        if (!n->m_bbox.IsValid() || !SegmentHitsBox(n->m_bbox, line.from, d, eps)) continue;
        if (!n->IsLeaf()) {
            stack.push_back(n->m_down[1]);
            stack.push_back(n->m_down[0]);
            continue;
        }
        for (int i = 0; i < n->m_triangle_count; ++i) {
            const MeshTreeTriangle& t = n->m_triangles[i];
            ON_3dPoint bc[2];
            double lt[2];
            const int rc = ON_IntersectLineAndTriangle(Corner(t, 0), Corner(t, 1), Corner(t, 2), line, 0.0, bc, lt);
            if (rc == 0) continue;
            ON_CMX_EVENT e;
            e.m_type = rc == 2 ? ON_CMX_EVENT::cmx_overlap : ON_CMX_EVENT::cmx_point;
            for (int k = 0; k < 2; ++k) {
                e.m_C[k].m_t = lt[k];
                // This point is taken on the line, while the one for m_M comes from the triangle's
                // weights; the two can differ by rounding.
                e.m_C[k].m_P = line.PointAt(lt[k]);
                const ON_3dPoint P = Corner(t, 0) * bc[k][0] + Corner(t, 1) * bc[k][1] + Corner(t, 2) * bc[k][2];
                e.m_M[k] = MeshPoint(t, bc[k], P);
            }
            found.push_back(e);
        }
    }
    if (found.empty()) return false;
    // The duplicate scan below depends on this order by line parameter.
    std::sort(found.begin(), found.end(), [](const ON_CMX_EVENT& a, const ON_CMX_EVENT& b) {
        if (a.m_C[0].m_t != b.m_C[0].m_t) return a.m_C[0].m_t < b.m_C[0].m_t;
        if (a.m_M[0].m_face_index != b.m_M[0].m_face_index) return a.m_M[0].m_face_index < b.m_M[0].m_face_index;
        return a.m_type < b.m_type;
    });
    // A hit on an edge or corner shared by several triangles is reported once, for the lowest
    // face index among them (the quad's two halves meet on its diagonal too).
    const double same = 1.0e-10 * scale;
    std::vector<ON_CMX_EVENT> kept;
    for (const ON_CMX_EVENT& e : found) {
        bool dup = false;
        // Overlaps are not merged: a segment lying across both halves of a quad gives one event
        // for each.
        if (e.m_type == ON_CMX_EVENT::cmx_point)
            for (size_t j = kept.size(); j-- > 0 && !dup;) {
                const ON_CMX_EVENT& k = kept[j];
                // Dividing by the length turns a distance into a line parameter: 1e-9 on a segment
                // of length 10 is 1e-10. As found is sorted, the backward scan can stop at the
                // first gap wider than that.
                if (e.m_C[0].m_t - k.m_C[0].m_t > same / d.Length()) break;
                if (k.m_type != ON_CMX_EVENT::cmx_point) continue;
                if (k.m_C[0].m_P.DistanceTo(e.m_C[0].m_P) <= same) {
                    dup = true;
                    if (e.m_M[0].m_face_index < k.m_M[0].m_face_index) kept[j] = e;
                }
            }
        if (!dup) kept.push_back(e);
    }
    for (const ON_CMX_EVENT& e : kept) events.Append(e);
    return true;
}

// Finds the nearest point within maximum_distance, where zero or less means no limit. Q may be
// null if only the answer matters, and is written only on success.
bool ON_MeshTree::GetClosestPoint(const ON_3dPoint& P, ON_MESH_POINT* Q, double maximum_distance) const
{
    if (!P.IsValid() || m_tris.empty()) return false;
    double best2 = maximum_distance > 0.0 ? maximum_distance * maximum_distance : std::numeric_limits<double>::infinity();
    bool found = false;
    ON_MESH_POINT best;
    using Item = std::pair<double, const ON_MeshTreeNode*>;
    // priority_queue puts the largest item on top, so the reversed comparison brings up the
    // nearest box first.
    auto cmp = [](const Item& a, const Item& b) { return a.first > b.first; };
    std::priority_queue<Item, std::vector<Item>, decltype(cmp)> queue(cmp);
    // The search starts at the tree object itself, which carries the root's box and children.
    queue.emplace(BoxDistance2(m_bbox, P), this);
    while (!queue.empty()) {
        const Item it = queue.top();
        queue.pop();
        // Every box still queued is at least this far: nothing nearer remains.
        if (it.first > best2 || (found && it.first == best2)) break;
        const ON_MeshTreeNode* n = it.second;
        if (!n->IsLeaf()) {
            for (int k = 0; k < 2; ++k) queue.emplace(BoxDistance2(n->m_down[k]->m_bbox, P), n->m_down[k]);
            continue;
        }
        for (int i = 0; i < n->m_triangle_count; ++i) {
            const MeshTreeTriangle& t = n->m_triangles[i];
            ON_3dPoint bc;
            const ON_3dPoint q = ClosestOnTriangle(P, Corner(t, 0), Corner(t, 1), Corner(t, 2), bc);
            const ON_3dVector w = q - P;
            const double d2 = w * w;
            // Equality is accepted while nothing is found, so a point exactly at the limit counts:
            // with a limit of 5 and the mesh 5 away, both sides are 25.
            if (d2 < best2 || (d2 == best2 && (!found || t.face_index < best.m_face_index))) {
                best2 = d2;
                best = MeshPoint(t, bc, q);
                found = true;
            }
        }
    }
    if (!found) return false;
    if (Q) {
        best.m_mesh = m_mesh;
        *Q = best;
    }
    return true;
}
