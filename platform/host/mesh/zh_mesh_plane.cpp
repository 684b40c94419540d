// ON_Mesh::IntersectPlane: where a plane cuts the faces of a mesh.
#include "platform/host/mesh/opennurbs_mesh.h"

#include <cmath>

namespace {

// The crossing points of the closed polygon P[0..n) with the plane whose signed values
// are d[0..n). A corner counts on the positive side when its value is > 0 and on the
// other side otherwise, so a corner lying exactly in the plane is a crossing point once
// and an edge lying in the plane belongs to the face on the positive side only.
int Crossings(const ON_3dPoint* P, const double* d, int n, ON_3dPoint* out)
{
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const bool pi = d[i] > 0.0, pj = d[j] > 0.0;
        if (pi == pj) continue;
        if (count == 4) return count;
        if (d[i] == 0.0) {
            out[count++] = P[i];
        } else if (d[j] == 0.0) {
            out[count++] = P[j];
        } else {
            // Interpolated from the end with the smaller value, which keeps the point
            // between the corners whatever their order.
            const double t = d[i] / (d[i] - d[j]);
            out[count++] = t <= 0.5 ? P[i] + t * (P[j] - P[i]) : P[j] + (1.0 - t) * (P[i] - P[j]);
        }
    }
    return count;
}

}  // namespace

bool ON_Mesh::IntersectPlane(const ON_PlaneEquation& plane, ON_SimpleArray<ON_Line>& segments) const
{
    const double len = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
    if (!(len > 0.0) || !std::isfinite(len) || !std::isfinite(plane.d)) return false;
    const ON_PlaneEquation e(plane.x / len, plane.y / len, plane.z / len, plane.d / len);
    const int vcount = m_V.Count();
    const int before = segments.Count();
    for (int fi = 0; fi < m_F.Count(); ++fi) {
        const ON_MeshFace& f = m_F[fi];
        if (!f.IsValid(vcount)) continue;
        const int n = f.IsTriangle() ? 3 : 4;
        ON_3dPoint P[4];
        double d[4];
        bool finite = true;
        for (int k = 0; k < n; ++k) {
            P[k] = ON_3dPoint(m_V[f.vi[k]]);
            d[k] = e.ValueAt(P[k]);
            finite = finite && std::isfinite(d[k]);
        }
        if (!finite) continue;
        ON_3dPoint X[4];
        const int c = Crossings(P, d, n, X);
        if (c == 2) {
            if (X[0] != X[1]) segments.Append(ON_Line(X[0], X[1]));
            continue;
        }
        if (c != 4) continue;
        // A quad that is not flat can be cut twice: its two triangles (0, 1, 2) and
        // (0, 2, 3) give a segment each.
        for (int half = 0; half < 2; ++half) {
            const int a = 0, b = half == 0 ? 1 : 2, cc = half == 0 ? 2 : 3;
            const ON_3dPoint Q[3] = {P[a], P[b], P[cc]};
            const double dq[3] = {d[a], d[b], d[cc]};
            ON_3dPoint Y[4];
            if (Crossings(Q, dq, 3, Y) == 2 && Y[0] != Y[1]) segments.Append(ON_Line(Y[0], Y[1]));
        }
    }
    return segments.Count() > before;
}
