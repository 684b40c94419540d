// Stands in for the host SDK: the untrimmed face, surface changes, and the flags,
// boxes and tolerances of ON_Brep.
#include "platform/host/brep/opennurbs_brep.h"

#include "platform/host/brep/zh_brep_util.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A 2-D line trim curve from a to b over [t0, t1].
ON_Curve* NewTrimLine(const ON_2dPoint& a, const ON_2dPoint& b, double t0, double t1)
{
    auto* c = new ON_LineCurve(ON_3dPoint(a), ON_3dPoint(b));
    c->ChangeDimension(2);
    c->SetDomain(t0, t1);
    return c;
}

// True when the side curve of the surface collapses to a point. start
// receives the side's first point and startValid whether it was evaluated.
bool SideIsCollapsed(const ON_Surface& s, int dir, double c, double scale, ON_3dPoint& start, bool& startValid)
{
    const ON_Interval d = s.Domain(dir);
    ON_3dPoint p0;
    startValid = s.EvPoint(dir == 0 ? d[0] : c, dir == 0 ? c : d[0], p0);
    if (!startValid) return false;
    start = p0;
    for (int i = 1; i <= 16; ++i) {
        const double t = d.ParameterAt(i / 16.0);
        ON_3dPoint p;
        if (!s.EvPoint(dir == 0 ? t : c, dir == 0 ? c : t, p)) return false;
        if (p.DistanceTo(p0) > 1e-12 * scale + ON_ZERO_TOLERANCE) return false;
    }
    return true;
}

// True when the surface evaluates to finite points at the corners and inside every span
// (a non-finite control point shows there).
bool EvaluatesFinite(const ON_Surface& s)
{
    // A valid NURBS surface has finite control points, positive weights and
    // valid knots: each of its points is a weighted mean of its control
    // points, finite wherever they stay clear of overflow. No need to sample
    // it (on a fine fit that is most of the cost of a new face).
    if (const ON_NurbsSurface* nurbs = ON_NurbsSurface::Cast(&s)) {
        if (nurbs->IsValid()) {
            const int cs = nurbs->CVSize();
            bool tame = true;
            for (size_t i = 0; i < nurbs->m_cv.size() && tame; ++i) {
                // Homogeneous coordinates divided by weights of any size:
                // bound the Cartesian point too.
                const double w = nurbs->m_is_rat ? nurbs->m_cv[i - i % cs + nurbs->m_dim] : 1.0;
                tame = std::fabs(nurbs->m_cv[i]) < 1e300 && std::fabs(nurbs->m_cv[i] / w) < 1e300;
            }
            if (tame) return true;
        }
    }
    std::vector<double> k[2];
    for (int dir = 0; dir < 2; ++dir) {
        const int n = s.SpanCount(dir);
        if (n < 1) return false;
        k[dir].resize(static_cast<size_t>(n + 1));
        if (!s.GetSpanVector(dir, k[dir].data())) return false;
        std::vector<double> at;
        for (size_t i = 0; i + 1 < k[dir].size(); ++i) {
            at.push_back(k[dir][i]);
            at.push_back(0.5 * (k[dir][i] + k[dir][i + 1]));
        }
        at.push_back(k[dir].back());
        k[dir] = at;
    }
    for (double u : k[0])
        for (double v : k[1]) {
            ON_3dPoint P;
            if (!s.EvPoint(u, v, P) || !P.IsValid()) return false;
        }
    return true;
}

}  // namespace

ON_BrepFace* ON_Brep::NewFace(const ON_Surface& srf_in)
{
    if (!srf_in.IsValid() || srf_in.Dimension() != 3) return nullptr;
    const ON_Interval du = srf_in.Domain(0), dv = srf_in.Domain(1);
    if (!du.IsIncreasing() || !dv.IsIncreasing()) return nullptr;
    if (!EvaluatesFinite(srf_in)) return nullptr;
    ON_Surface* srf = srf_in.Duplicate();
    if (!srf) return nullptr;
    // Side curves first, so that a failure leaves the brep untouched.
    const double u0 = du[0], u1 = du[1], v0 = dv[0], v1 = dv[1];
    ON_BoundingBox box;
    srf->GetBoundingBox(box);
    const double scale = box.IsValid() ? 1.0 + box.Diagonal().Length() : 1.0;
    // Sides in loop order S, E, N, W: dir of the iso curve and its constant.
    const int side_dir[4] = {0, 1, 0, 1};
    const double side_c[4] = {v0, u1, v1, u0};
    bool collapsed[4];
    // Each side's first point is a corner: S starts at SW, E at SE, N at
    // NW and W at SW again. The vertices take them as evaluated here.
    ON_3dPoint side_start[4];
    bool side_start_valid[4];
    for (int k = 0; k < 4; ++k) {
        collapsed[k] = SideIsCollapsed(*srf, side_dir[k], side_c[k], scale, side_start[k], side_start_valid[k]);
    }
    const bool closed_u = srf->IsClosed(0) && !collapsed[1] && !collapsed[3];
    const bool closed_v = srf->IsClosed(1) && !collapsed[0] && !collapsed[2];
    // Corners SW, SE, NE, NW merged by collapsed sides and closed directions.
    int root[4] = {0, 1, 2, 3};
    auto find = [&](int a) {
        while (root[a] != a) a = root[a];
        return a;
    };
    auto join = [&](int a, int b) {
        a = find(a);
        b = find(b);
        if (a != b) root[std::max(a, b)] = std::min(a, b);
    };
    if (collapsed[0]) join(0, 1);
    if (collapsed[1]) join(1, 2);
    if (collapsed[2]) join(2, 3);
    if (collapsed[3]) join(3, 0);
    if (closed_u) {
        join(0, 1);
        join(3, 2);
    }
    if (closed_v) {
        join(0, 3);
        join(1, 2);
    }
    // Edge curves: S along u at v0 (SW to SE), E along v at u1 (SE to NE), N along u
    // at v1 (NW to NE), W along v at u0 (SW to NW). A closed direction shares one.
    std::unique_ptr<ON_Curve> side_curve[4];
    for (int k = 0; k < 4; ++k) {
        if (collapsed[k]) continue;
        if ((k == 3 && closed_u) || (k == 2 && closed_v)) continue;
        side_curve[k].reset(srf->IsoCurve(side_dir[k], side_c[k]));
        if (!side_curve[k]) {
            delete srf;
            return nullptr;
        }
    }

    const int si = AddSurface(srf);
    ON_BrepFace& face = NewFace(si);
    const ON_2dPoint corner[4] = {ON_2dPoint(u0, v0), ON_2dPoint(u1, v0), ON_2dPoint(u1, v1), ON_2dPoint(u0, v1)};
    int vertex_of[4] = {-1, -1, -1, -1};
    // The side starting at each corner (SW, SE, NE, NW): S, E, none, N.
    const int side_from_corner[4] = {0, 1, -1, 2};
    for (int k = 0; k < 4; ++k) {
        const int r = find(k);
        if (vertex_of[r] < 0) {
            ON_3dPoint P;
            const int from = side_from_corner[r];
            if (from >= 0 && side_start_valid[from]) {
                P = side_start[from];
            } else {
                srf->EvPoint(corner[r].x, corner[r].y, P);
            }
            vertex_of[r] = NewVertex(P, 0.0).m_vertex_index;
        }
        vertex_of[k] = vertex_of[r];
    }
    int edge_of[4] = {-1, -1, -1, -1};
    // Edge k runs from corner a to corner b (in the curve's own direction).
    const int edge_from[4] = {0, 1, 3, 0}, edge_to[4] = {1, 2, 2, 3};
    for (int k = 0; k < 4; ++k) {
        if (!side_curve[k]) continue;
        const int c3i = AddEdgeCurve(side_curve[k].release());
        edge_of[k] = NewEdge(m_V[vertex_of[edge_from[k]]], m_V[vertex_of[edge_to[k]]], c3i, nullptr, 0.0).m_edge_index;
    }
    if (closed_u) edge_of[3] = edge_of[1];
    if (closed_v) edge_of[2] = edge_of[0];

    ON_BrepLoop& loop = NewLoop(ON_BrepLoop::outer, face);
    const ON_BrepTrim::ISO iso[4] = {ON_BrepTrim::S_iso, ON_BrepTrim::E_iso, ON_BrepTrim::N_iso, ON_BrepTrim::W_iso};
    // Trim k runs counter-clockwise from corner k to corner k+1; N and W run against
    // their edges.
    const double t0[4] = {u0, v0, u0, v0}, t1[4] = {u1, v1, u1, v1};
    for (int k = 0; k < 4; ++k) {
        const int c2i = AddTrimCurve(NewTrimLine(corner[k], corner[(k + 1) % 4], t0[k], t1[k]));
        ON_BrepTrim* trim = nullptr;
        if (edge_of[k] < 0) {
            trim = &NewSingularTrim(m_V[vertex_of[k]], loop, iso[k], c2i);
        } else {
            trim = &NewTrim(m_E[edge_of[k]], k >= 2, loop, c2i);
            trim->m_iso = iso[k];
            trim->m_tolerance[0] = trim->m_tolerance[1] = 0.0;
        }
    }
    return &m_F[face.m_face_index];
}

bool ON_BrepFace::ChangeSurface(int si, bool bTransformTrims)
{
    if (!m_brep) return false;
    ON_Brep& brep = *m_brep;
    const ON_Surface* ns = brep.m_S[si];
    if (!ns) return false;
    if (bTransformTrims) {
        const ON_Surface* os = brep.m_S[m_si];
        if (!os) return false;
        ON_Interval od[2] = {os->Domain(0), os->Domain(1)};
        ON_Interval nd[2] = {ns->Domain(0), ns->Domain(1)};
        for (int k = 0; k < 2; ++k)
            if (!od[k].IsIncreasing() || !nd[k].IsIncreasing()) return false;
        ON_Xform xf(1.0);
        for (int k = 0; k < 2; ++k) {
            const double s = nd[k].Length() / od[k].Length();
            xf.m_xform[k][k] = s;
            xf.m_xform[k][3] = nd[k][0] - s * od[k][0];
        }
        if (!zh::TransformFaceTrims(brep, *this, xf)) return false;
    }
    m_si = si;
    m_surface = ns;
    return true;
}

bool ON_Brep::SetTrimBoundingBoxes(bool bLazy)
{
    bool ok = true;
    for (int i = 0; i < m_T.Count(); ++i) {
        ON_BrepTrim& t = m_T[i];
        if (t.m_trim_index < 0) continue;
        if (bLazy && t.m_pbox.IsValid()) continue;
        t.m_pbox = zh::TrimBox(m_C2[t.m_c2i], t);
        if (!t.m_pbox.IsValid()) ok = false;
    }
    for (int i = 0; i < m_L.Count(); ++i) {
        ON_BrepLoop& l = m_L[i];
        if (l.m_loop_index < 0) continue;
        if (bLazy && l.m_pbox.IsValid()) continue;
        l.m_pbox = ON_BoundingBox();
        for (int k = 0; k < l.m_ti.Count(); ++k) {
            const ON_BrepTrim* t = m_T.At(l.m_ti[k]);
            if (t) l.m_pbox.Union(t->m_pbox);
        }
    }
    return ok;
}

bool ON_Brep::SetTrimIsoFlags()
{
    for (int i = 0; i < m_T.Count(); ++i) {
        ON_BrepTrim& t = m_T[i];
        if (t.m_trim_index < 0) continue;
        t.m_iso = zh::TrimIsoFlag(*this, t);
    }
    return true;
}

bool ON_Brep::SetTrimTypeFlags(bool bLazy)
{
    bool ok = true;
    for (int i = 0; i < m_T.Count(); ++i) {
        ON_BrepTrim& t = m_T[i];
        if (t.m_trim_index < 0) continue;
        if (bLazy && t.m_type != ON_BrepTrim::unknown) continue;
        if (t.m_type == ON_BrepTrim::unknown && t.m_ei < 0 && t.m_vi[0] >= 0 && t.m_vi[0] == t.m_vi[1])
            t.m_type = ON_BrepTrim::singular;
        if (!SetTrimTypeFlag(t) && t.m_type != ON_BrepTrim::singular) ok = false;
    }
    return ok;
}

void ON_Brep::SetTolerancesBoxesAndFlags(bool bLazy, bool bSetVertexTolerances, bool bSetEdgeTolerances,
                                         bool bSetTrimTolerances, bool bSetTrimIsoFlags, bool bSetTrimTypeFlags,
                                         bool bSetLoopTypeFlags, bool bSetTrimBoxes)
{
    if (bSetTrimBoxes) SetTrimBoundingBoxes(bLazy);
    if (bSetTrimIsoFlags) {
        for (int i = 0; i < m_T.Count(); ++i) {
            ON_BrepTrim& t = m_T[i];
            if (t.m_trim_index < 0 || (bLazy && t.m_iso != ON_BrepTrim::not_iso)) continue;
            t.m_iso = zh::TrimIsoFlag(*this, t);
        }
    }
    if (bSetTrimTypeFlags) SetTrimTypeFlags(bLazy);
    if (bSetLoopTypeFlags) {
        for (int i = 0; i < m_L.Count(); ++i) {
            ON_BrepLoop& l = m_L[i];
            if (l.m_loop_index < 0 || (bLazy && l.m_type != ON_BrepLoop::unknown)) continue;
            if (l.m_type == ON_BrepLoop::slit || l.m_type == ON_BrepLoop::crvonsrf ||
                l.m_type == ON_BrepLoop::ptonsrf)
                continue;
            const double a = zh::LoopSignedArea(*this, l);
            if (a > 0.0) l.m_type = ON_BrepLoop::outer;
            else if (a < 0.0) l.m_type = ON_BrepLoop::inner;
        }
    }
    if (bSetTrimTolerances) {
        for (int i = 0; i < m_T.Count(); ++i) {
            ON_BrepTrim& t = m_T[i];
            if (t.m_trim_index < 0) continue;
            for (int k = 0; k < 2; ++k)
                if (!bLazy || !(t.m_tolerance[k] >= 0.0)) t.m_tolerance[k] = 0.0;
        }
    }
    if (bSetEdgeTolerances) {
        for (int i = 0; i < m_E.Count(); ++i) {
            ON_BrepEdge& e = m_E[i];
            if (e.m_edge_index < 0 || (bLazy && e.m_tolerance >= 0.0)) continue;
            e.m_tolerance = zh::EdgeDeviation(*this, e);
        }
    }
    if (bSetVertexTolerances) {
        for (int i = 0; i < m_V.Count(); ++i) {
            ON_BrepVertex& v = m_V[i];
            if (v.m_vertex_index < 0 || (bLazy && v.m_tolerance >= 0.0)) continue;
            v.m_tolerance = zh::VertexDeviation(*this, v);
        }
    }
}
