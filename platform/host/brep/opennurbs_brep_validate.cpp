// Stands in for the host SDK: ON_Brep::IsValid, the structural and geometric checks.
#include "platform/host/brep/opennurbs_brep.h"

#include "platform/host/brep/zh_brep_util.h"

#include <algorithm>
#include <cmath>

namespace {

// Collects the first problem into the log (each reported problem ends the check).
class Checker {
public:
    explicit Checker(ON_TextLog* log) : m_log(log) {}
    bool Fail(const char* format, int a = 0, int b = 0)
    {
        if (m_log) {
            m_log->Print("ON_Brep is not valid: ");
            m_log->Print(format, a, b);
            m_log->Print("\n");
        }
        return false;
    }

private:
    ON_TextLog* m_log;
};

bool Contains(const ON_SimpleArray<int>& a, int x)
{
    for (int k = 0; k < a.Count(); ++k)
        if (a[k] == x) return true;
    return false;
}

// Distance allowed between two points that should coincide, from the tolerances
// involved (unset ones count as 0) and a floor for round-off at the model's size.
double Allowed(double a, double b, double scale)
{
    const double ta = a >= 0.0 && std::isfinite(a) ? a : 0.0;
    const double tb = b >= 0.0 && std::isfinite(b) ? b : 0.0;
    return ta + tb + 1e-6 * (1.0 + scale);
}

}  // namespace

bool ON_Brep::IsValid(ON_TextLog* text_log) const
{
    Checker log(text_log);
    // Curves and surfaces in use.
    for (int i = 0; i < m_S.Count(); ++i) {
        const ON_Surface* s = m_S[i];
        if (!s) continue;
        if (s->Dimension() != 3) return log.Fail("surface %d is not 3-D", i);
        if (!s->IsValid(text_log)) return log.Fail("surface %d is not valid", i);
    }
    for (int i = 0; i < m_C3.Count(); ++i) {
        const ON_Curve* c = m_C3[i];
        if (!c) continue;
        if (c->Dimension() != 3) return log.Fail("3-D curve %d has dimension %d", i, c->Dimension());
        if (!c->IsValid(text_log)) return log.Fail("3-D curve %d is not valid", i);
    }
    for (int i = 0; i < m_C2.Count(); ++i) {
        const ON_Curve* c = m_C2[i];
        if (!c) continue;
        if (c->Dimension() != 2) return log.Fail("2-D curve %d has dimension %d", i, c->Dimension());
        if (!c->IsValid(text_log)) return log.Fail("2-D curve %d is not valid", i);
    }
    ON_BoundingBox bbox;
    GetBoundingBox(bbox);
    const double scale = bbox.IsValid() ? bbox.Diagonal().Length() + std::fabs(bbox.m_min.x) +
                                              std::fabs(bbox.m_min.y) + std::fabs(bbox.m_min.z)
                                        : 1.0;

    // Faces.
    int live_faces = 0;
    for (int fi = 0; fi < m_F.Count(); ++fi) {
        const ON_BrepFace& f = m_F[fi];
        if (f.m_face_index == -1) continue;
        ++live_faces;
        if (f.m_face_index != fi) return log.Fail("face %d has index %d", fi, f.m_face_index);
        if (f.m_brep != this) return log.Fail("face %d belongs to another brep", fi);
        const ON_Surface* s = m_S[f.m_si];
        if (!s) return log.Fail("face %d has no surface (m_si = %d)", fi, f.m_si);
        if (f.ProxySurface() != s) return log.Fail("face %d does not view its surface %d", fi, f.m_si);
        if (f.m_li.Count() < 1) return log.Fail("face %d has no loop", fi);
        for (int k = 0; k < f.m_li.Count(); ++k) {
            const ON_BrepLoop* l = m_L.At(f.m_li[k]);
            if (!l || l->m_loop_index < 0) return log.Fail("face %d names a missing loop %d", fi, f.m_li[k]);
            if (l->m_fi != fi) return log.Fail("loop %d does not point back to face %d", f.m_li[k], fi);
            const bool is_outer = l->m_type == ON_BrepLoop::outer;
            if ((k == 0) != is_outer && (is_outer || l->m_type == ON_BrepLoop::inner))
                return log.Fail("face %d: loop %d is out of place for its type", fi, f.m_li[k]);
            for (int j = 0; j < k; ++j)
                if (f.m_li[j] == f.m_li[k]) return log.Fail("face %d lists loop %d twice", fi, f.m_li[k]);
        }
    }

    // Loops.
    for (int li = 0; li < m_L.Count(); ++li) {
        const ON_BrepLoop& l = m_L[li];
        if (l.m_loop_index == -1) continue;
        if (l.m_loop_index != li) return log.Fail("loop %d has index %d", li, l.m_loop_index);
        if (l.m_brep != this) return log.Fail("loop %d belongs to another brep", li);
        const ON_BrepFace* f = m_F.At(l.m_fi);
        if (!f || f->m_face_index < 0) return log.Fail("loop %d names a missing face %d", li, l.m_fi);
        if (!Contains(f->m_li, li)) return log.Fail("face %d does not list loop %d", l.m_fi, li);
        if (l.m_type == ON_BrepLoop::unknown) return log.Fail("loop %d has no type", li);
        if (l.m_ti.Count() < 1) return log.Fail("loop %d has no trim", li);
        const ON_Surface* s = m_S[f->m_si];
        if (!s) return log.Fail("loop %d is on a face without a surface", li);
        const ON_Interval du = s->Domain(0), dv = s->Domain(1);
        const double tu = 1e-6 * (1.0 + std::fabs(du[0]) + std::fabs(du[1]));
        const double tv = 1e-6 * (1.0 + std::fabs(dv[0]) + std::fabs(dv[1]));
        for (int k = 0; k < l.m_ti.Count(); ++k) {
            const int ti = l.m_ti[k];
            const ON_BrepTrim* t = m_T.At(ti);
            if (!t || t->m_trim_index < 0) return log.Fail("loop %d names a missing trim %d", li, ti);
            if (t->m_li != li) return log.Fail("trim %d does not point back to loop %d", ti, li);
            const ON_BrepTrim* next = m_T.At(l.m_ti[(k + 1) % l.m_ti.Count()]);
            if (!next || next->m_trim_index < 0 || !t->ProxyCurve() || !next->ProxyCurve())
                return log.Fail("loop %d has a trim without a curve", li);
            // The loop is closed in (u, v) and its trims share vertices at the joints.
            const ON_3dPoint a = t->PointAtEnd(), b = next->PointAtStart();
            const double gap_tol = std::max(t->m_tolerance[0] >= 0.0 ? t->m_tolerance[0] : 0.0,
                                            t->m_tolerance[1] >= 0.0 ? t->m_tolerance[1] : 0.0) +
                                   std::max(tu, tv);
            if (!(std::fabs(a.x - b.x) <= gap_tol + tu && std::fabs(a.y - b.y) <= gap_tol + tv))
                return log.Fail("loop %d is open in (u, v) after trim %d", li, ti);
            if (t->m_vi[1] != next->m_vi[0])
                return log.Fail("trims %d and %d of a loop do not share a vertex", ti, next->m_trim_index);
            // Trims stay inside the surface's domain (checked on the curve itself: a box
            // from control points may reach outside while the curve does not).
            for (double x : zh::CurveSampleParameters(*t, 8)) {
                const ON_3dPoint p = t->PointAt(x);
                if (!(p.x >= du.Min() - tu && p.x <= du.Max() + tu && p.y >= dv.Min() - tv && p.y <= dv.Max() + tv))
                    return log.Fail("trim %d leaves the surface domain of face %d", ti, l.m_fi);
            }
        }
        if (l.m_type == ON_BrepLoop::outer || l.m_type == ON_BrepLoop::inner) {
            const double area = zh::LoopSignedArea(*this, l);
            if (l.m_type == ON_BrepLoop::outer && !(area > 0.0))
                return log.Fail("outer loop %d does not run counter-clockwise", li);
            if (l.m_type == ON_BrepLoop::inner && !(area < 0.0))
                return log.Fail("inner loop %d does not run clockwise", li);
        }
    }

    // Trims.
    for (int ti = 0; ti < m_T.Count(); ++ti) {
        const ON_BrepTrim& t = m_T[ti];
        if (t.m_trim_index == -1) continue;
        if (t.m_trim_index != ti) return log.Fail("trim %d has index %d", ti, t.m_trim_index);
        if (t.m_brep != this) return log.Fail("trim %d belongs to another brep", ti);
        const ON_Curve* c2 = m_C2[t.m_c2i];
        if (!c2) return log.Fail("trim %d has no 2-D curve (m_c2i = %d)", ti, t.m_c2i);
        if (t.ProxyCurve() != c2) return log.Fail("trim %d does not view its 2-D curve %d", ti, t.m_c2i);
        const ON_Interval cd = c2->Domain(), pd = t.ProxyCurveDomain();
        if (!pd.IsIncreasing() || pd.Min() < cd.Min() || pd.Max() > cd.Max() || !t.Domain().IsIncreasing())
            return log.Fail("trim %d views outside its curve's domain", ti);
        const ON_BrepLoop* l = m_L.At(t.m_li);
        if (!l || l->m_loop_index < 0) return log.Fail("trim %d names a missing loop %d", ti, t.m_li);
        if (!Contains(l->m_ti, ti)) return log.Fail("loop %d does not list trim %d", t.m_li, ti);
        const ON_BrepVertex* tv[2] = {m_V.At(t.m_vi[0]), m_V.At(t.m_vi[1])};
        for (int end = 0; end < 2; ++end)
            if (!tv[end] || tv[end]->m_vertex_index < 0)
                return log.Fail("trim %d names a missing vertex %d", ti, t.m_vi[end]);
        const ON_BrepEdge* e = m_E.At(t.m_ei);
        if (t.m_type == ON_BrepTrim::singular) {
            if (t.m_ei != -1) return log.Fail("singular trim %d has an edge", ti);
            if (t.m_vi[0] != t.m_vi[1]) return log.Fail("singular trim %d has two vertices", ti);
        } else if (t.m_type != ON_BrepTrim::ptonsrf) {
            if (!e || e->m_edge_index < 0) return log.Fail("trim %d names a missing edge %d", ti, t.m_ei);
            if (!Contains(e->m_ti, ti)) return log.Fail("edge %d does not list trim %d", t.m_ei, ti);
            const int a = e->m_vi[t.m_bRev3d ? 1 : 0], b = e->m_vi[t.m_bRev3d ? 0 : 1];
            if (t.m_vi[0] != a || t.m_vi[1] != b)
                return log.Fail("trim %d and its edge %d disagree on their vertices", ti, t.m_ei);
        }
        if (t.m_type == ON_BrepTrim::unknown) return log.Fail("trim %d has no type", ti);
        // The trim's ends, carried to 3-D by the surface, lie on its vertices.
        const ON_BrepFace* f = m_F.At(l->m_fi);
        const ON_Surface* s = f ? m_S[f->m_si] : nullptr;
        if (!s) return log.Fail("trim %d is on a face without a surface", ti);
        for (int end = 0; end < 2; ++end) {
            const ON_3dPoint uv = end == 0 ? t.PointAtStart() : t.PointAtEnd();
            ON_3dPoint P;
            if (!s->EvPoint(uv.x, uv.y, P)) return log.Fail("trim %d cannot be evaluated on its surface", ti);
            const double allowed =
                Allowed(tv[end]->m_tolerance, e ? e->m_tolerance : 0.0, scale);
            if (!(P.DistanceTo(tv[end]->point) <= allowed))
                return log.Fail("trim %d end %d is off its vertex", ti, end);
        }
    }

    // Edges.
    for (int ei = 0; ei < m_E.Count(); ++ei) {
        const ON_BrepEdge& e = m_E[ei];
        if (e.m_edge_index == -1) continue;
        if (e.m_edge_index != ei) return log.Fail("edge %d has index %d", ei, e.m_edge_index);
        if (e.m_brep != this) return log.Fail("edge %d belongs to another brep", ei);
        const ON_Curve* c3 = m_C3[e.m_c3i];
        if (!c3) return log.Fail("edge %d has no 3-D curve (m_c3i = %d)", ei, e.m_c3i);
        if (e.ProxyCurve() != c3) return log.Fail("edge %d does not view its 3-D curve %d", ei, e.m_c3i);
        const ON_Interval cd = c3->Domain(), pd = e.ProxyCurveDomain();
        if (!pd.IsIncreasing() || pd.Min() < cd.Min() || pd.Max() > cd.Max() || !e.Domain().IsIncreasing())
            return log.Fail("edge %d views outside its curve's domain", ei);
        if (e.m_ti.Count() < 1) return log.Fail("edge %d has no trim", ei);
        for (int k = 0; k < e.m_ti.Count(); ++k) {
            const ON_BrepTrim* t = m_T.At(e.m_ti[k]);
            if (!t || t->m_trim_index < 0) return log.Fail("edge %d names a missing trim %d", ei, e.m_ti[k]);
            if (t->m_ei != ei) return log.Fail("trim %d does not point back to edge %d", e.m_ti[k], ei);
            for (int j = 0; j < k; ++j)
                if (e.m_ti[j] == e.m_ti[k]) return log.Fail("edge %d lists trim %d twice", ei, e.m_ti[k]);
        }
        for (int end = 0; end < 2; ++end) {
            const ON_BrepVertex* v = m_V.At(e.m_vi[end]);
            if (!v || v->m_vertex_index < 0) return log.Fail("edge %d names a missing vertex %d", ei, e.m_vi[end]);
            if (!Contains(v->m_ei, ei)) return log.Fail("vertex %d does not list edge %d", e.m_vi[end], ei);
            const ON_3dPoint P = end == 0 ? e.PointAtStart() : e.PointAtEnd();
            if (!(P.DistanceTo(v->point) <= Allowed(v->m_tolerance, e.m_tolerance, scale)))
                return log.Fail("edge %d end %d is off its vertex", ei, end);
        }
    }

    // Vertices.
    for (int vi = 0; vi < m_V.Count(); ++vi) {
        const ON_BrepVertex& v = m_V[vi];
        if (v.m_vertex_index == -1) continue;
        if (v.m_vertex_index != vi) return log.Fail("vertex %d has index %d", vi, v.m_vertex_index);
        if (v.m_brep != this) return log.Fail("vertex %d belongs to another brep", vi);
        if (!v.point.IsValid()) return log.Fail("vertex %d has no valid point", vi);
        for (int k = 0; k < v.m_ei.Count(); ++k) {
            const ON_BrepEdge* e = m_E.At(v.m_ei[k]);
            if (!e || e->m_edge_index < 0) return log.Fail("vertex %d names a missing edge %d", vi, v.m_ei[k]);
            if (e->m_vi[0] != vi && e->m_vi[1] != vi)
                return log.Fail("edge %d does not end at vertex %d", v.m_ei[k], vi);
        }
    }
    if (live_faces == 0) return log.Fail("the brep has no face");
    return true;
}
