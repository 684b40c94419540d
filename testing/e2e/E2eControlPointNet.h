// What a run of control-point modelling reads back, measured the same way by
// the headless run and by zorhost's: a face's control net in the document,
// where a control point shows in a view and how far a drag of so many pixels
// carries it, the edited net against the original one (the dragged point
// moved by the drag's world vector, every other point where it was), and a
// trimmed panel's hole and area after the edit.
//
// Only the host stand-in's document and geometry classes are used here, so
// that zorhost's run can include the header as it stands; the OpenCASCADE
// area the panel check compares with comes in as a number (see
// E2eOcctFaceArea.h for the headless run's).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_viewport.h"

namespace orvane_e2e {

// The document's live (not deleted) object of that name; null when there is
// none.
inline const CRhinoObject* CpnObjectNamed(const CRhinoDoc& doc, const char16_t* name)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (o && !o->IsDeleted() && o->Attributes().Name() == ON_wString(name)) return o;
    }
    return nullptr;
}

// The brep of the live object of that name; null when there is none.
inline const ON_Brep* CpnBrepNamed(const CRhinoDoc& doc, const char16_t* name)
{
    const CRhinoObject* o = CpnObjectNamed(doc, name);
    return o ? ON_Brep::Cast(o->Geometry()) : nullptr;
}

// A face's control net: the points (Euclidean, weights divided out) of its
// surface's NURBS form, point (i, j) at i * count[1] + j, i along u, j along
// v.
struct CpnNet {
    int count[2] = {0, 0};
    std::vector<ON_3dPoint> points;

    bool Has(int i, int j) const { return i >= 0 && j >= 0 && i < count[0] && j < count[1]; }
    const ON_3dPoint& At(int i, int j) const { return points[static_cast<size_t>(i * count[1] + j)]; }
};

// How far the farthest control point's mirror image about y = 0 lies from
// every control point: 0 for a net symmetric about that plane.
inline double CpnWorstMirrorPairAboutY0(const std::vector<ON_3dPoint>& points)
{
    double worst = 0.0;
    for (const ON_3dPoint& p : points) {
        double nearest = 1e300;
        for (const ON_3dPoint& q : points) nearest = std::min(nearest, q.DistanceTo(ON_3dPoint(p.x, -p.y, p.z)));
        worst = std::max(worst, nearest);
    }
    return worst;
}

// The net of the brep's face; empty when the face or its NURBS form is
// missing.
inline CpnNet CpnFaceNet(const ON_Brep& brep, int face = 0)
{
    CpnNet net;
    if (face < 0 || face >= brep.m_F.Count()) return net;
    const int si = brep.m_F[face].m_si;
    const ON_Surface* s = si >= 0 && si < brep.m_S.Count() ? brep.m_S[si] : nullptr;
    ON_NurbsSurface nurbs;
    if (!s || s->GetNurbForm(nurbs) <= 0) return net;
    net.count[0] = nurbs.CVCount(0);
    net.count[1] = nurbs.CVCount(1);
    for (int i = 0; i < net.count[0]; ++i) {
        for (int j = 0; j < net.count[1]; ++j) {
            ON_3dPoint p;
            nurbs.GetCV(i, j, p);
            net.points.push_back(p);
        }
    }
    return net;
}

// The pixel (from the top left of the view, as macro items give them, not
// rounded) the world point projects to; false when the viewport does not
// project.
inline bool CpnViewPixel(const ON_Viewport& vp, const ON_3dPoint& world, double& x, double& y)
{
    ON_Xform toScreen;
    if (!vp.GetXform(ON::world_cs, ON::screen_cs, toScreen)) return false;
    int left = 0, right = 0, bottom = 0, top = 0;
    vp.GetScreenPort(&left, &right, &bottom, &top);
    const ON_3dPoint p = toScreen * world;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    x = p.x - left;
    y = p.y - std::min(top, bottom);
    return true;
}

// The world vector a move of the cursor by (dx, dy) pixels (y down, as the
// macro's pixels run) gives a point dragged in the view's plane of a
// parallel view; false for a perspective view or one that does not project.
inline bool CpnPixelMove(const ON_Viewport& vp, double dx, double dy, ON_3dVector& move)
{
    ON_Xform toScreen, toWorld;
    if (!vp.IsParallelProjection() || !vp.GetXform(ON::world_cs, ON::screen_cs, toScreen) ||
        !vp.GetXform(ON::screen_cs, ON::world_cs, toWorld)) {
        return false;
    }
    // In a parallel view the vector is the same at every depth: measured at
    // the origin's depth.
    const ON_3dPoint s = toScreen * ON_3dPoint(0.0, 0.0, 0.0);
    move = toWorld * ON_3dPoint(s.x + dx, s.y + dy, s.z) - toWorld * s;
    return std::isfinite(move.x) && std::isfinite(move.y) && std::isfinite(move.z);
}

// The edited net against the original one after the drag of point (i, j)
// by the expected world vector.
struct CpnMoveFigures {
    bool sameShape = false;                 // both nets there, of the same size
    ON_3dVector moved{0.0, 0.0, 0.0};       // how far the dragged point went
    double dragError = -1.0;                // |moved - expected|
    double othersMoved = -1.0;              // largest move of any other point
    int worstI = -1, worstJ = -1;           // the other point that moved most
};

inline CpnMoveFigures MeasureNetMove(const CpnNet& before, const CpnNet& after, int i, int j,
                                     const ON_3dVector& expected)
{
    CpnMoveFigures m;
    m.sameShape = !before.points.empty() && before.count[0] == after.count[0] && before.count[1] == after.count[1] &&
                  before.points.size() == after.points.size() && before.Has(i, j);
    if (!m.sameShape) return m;
    m.moved = after.At(i, j) - before.At(i, j);
    m.dragError = (m.moved - expected).Length();
    m.othersMoved = 0.0;
    for (int a = 0; a < before.count[0]; ++a) {
        for (int b = 0; b < before.count[1]; ++b) {
            if (a == i && b == j) continue;
            const double d = after.At(a, b).DistanceTo(before.At(a, b));
            // NaN counts as the worst.
            if (!(d <= m.othersMoved)) {
                m.othersMoved = std::isnan(d) ? std::numeric_limits<double>::infinity() : d;
                m.worstI = a, m.worstJ = b;
            }
        }
    }
    return m;
}

inline std::string CpnNumber(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

inline std::string CpnPointText(const ON_3dPoint& p)
{
    return "(" + CpnNumber(p.x) + ", " + CpnNumber(p.y) + ", " + CpnNumber(p.z) + ")";
}

// The dragged point moved by the expected vector within 1e-6, every other
// point unchanged within 1e-9 (nothing is selected, so the modelling laws
// carry no neighbour along).
inline std::vector<std::string> CpnMoveFaults(const CpnMoveFigures& m, const ON_3dVector& expected,
                                              const std::string& when)
{
    std::vector<std::string> out;
    if (!m.sameShape) {
        out.push_back(when + ": the net is missing or changed its size");
        return out;
    }
    if (!(m.dragError <= 1e-6)) {
        out.push_back(when + ": the dragged point moved by " + CpnPointText(ON_3dPoint(m.moved)) + ", not by " +
                      CpnPointText(ON_3dPoint(expected)));
    }
    if (!(m.othersMoved <= 1e-9)) {
        out.push_back(when + ": control point (" + std::to_string(m.worstI) + ", " + std::to_string(m.worstJ) +
                      ") moved by " + CpnNumber(m.othersMoved));
    }
    return out;
}

inline std::string CpnMoveFigureLine(const CpnMoveFigures& m, const std::string& when)
{
    return "net " + when + ": the dragged point moved by " + CpnPointText(ON_3dPoint(m.moved)) + " (off by " +
           CpnNumber(m.dragError) + "), the others by at most " + CpnNumber(m.othersMoved) + "\n";
}

// Composite 8-point Gauss-Legendre rule over [a, b] in `pieces` pieces.
template <typename F>
double CpnGauss(double a, double b, int pieces, const F& f)
{
    static const double x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
    static const double w[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    double sum = 0.0;
    const double h = (b - a) / pieces;
    for (int p = 0; p < pieces; ++p) {
        const double mid = a + (p + 0.5) * h, half = 0.5 * h;
        for (int k = 0; k < 4; ++k) sum += half * w[k] * (f(mid - half * x[k]) + f(mid + half * x[k]));
    }
    return sum;
}

// |Su x Sv| at (u, v); NaN when the surface does not evaluate.
inline double CpnAreaDensity(const ON_Surface& s, double u, double v)
{
    ON_3dPoint p;
    ON_3dVector su, sv;
    if (!s.Ev1Der(u, v, p, su, sv)) return std::numeric_limits<double>::quiet_NaN();
    return ON_CrossProduct(su, sv).Length();
}

// A circle in the parameter plane: its centre and radius from three of the
// loop's points, and how far the loop's other points lie off it.
struct CpnCircle {
    bool found = false;
    double u = 0.0, v = 0.0, radius = 0.0, deviation = -1.0;
};

// The loop's trims as one closed curve sampled at n points per trim.
inline std::vector<ON_2dPoint> CpnLoopSamples(const ON_Brep& brep, const ON_BrepLoop& loop, int n)
{
    std::vector<ON_2dPoint> out;
    for (int k = 0; k < loop.m_ti.Count(); ++k) {
        const ON_BrepTrim* trim = brep.Trim(loop.m_ti[k]);
        if (!trim) continue;
        const ON_Interval d = trim->Domain();
        for (int s = 0; s < n; ++s) {
            const ON_3dPoint p = trim->PointAt(d.ParameterAt(s / double(n)));
            out.emplace_back(p.x, p.y);
        }
    }
    return out;
}

inline CpnCircle CpnLoopCircle(const ON_Brep& brep, const ON_BrepLoop& loop)
{
    CpnCircle c;
    const std::vector<ON_2dPoint> p = CpnLoopSamples(brep, loop, 360);
    if (p.size() < 3) return c;
    const ON_2dPoint a = p[0], b = p[p.size() / 3], d = p[2 * p.size() / 3];
    const double det = 2.0 * ((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x));
    if (!(std::fabs(det) > 1e-12)) return c;
    const double bb = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    const double dd = (d.x - a.x) * (d.x - a.x) + (d.y - a.y) * (d.y - a.y);
    c.u = a.x + ((d.y - a.y) * bb - (b.y - a.y) * dd) / det;
    c.v = a.y + ((b.x - a.x) * dd - (d.x - a.x) * bb) / det;
    c.radius = std::hypot(a.x - c.u, a.y - c.v);
    c.deviation = 0.0;
    for (const ON_2dPoint& q : p) c.deviation = std::max(c.deviation, std::fabs(std::hypot(q.x - c.u, q.y - c.v) - c.radius));
    c.found = std::isfinite(c.deviation);
    return c;
}

// Our own area of a face whose outer loop is its surface's domain and whose
// inner loops are circles in the parameter plane: |Su x Sv| integrated over
// the domain (Gauss-Legendre on each knot span) less its integral over each
// disk (in polar coordinates about the centre). NaN when the face is not of
// that kind or does not evaluate.
inline double CpnFaceAreaOutsideCircles(const ON_Brep& brep, int face)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (face < 0 || face >= brep.m_F.Count()) return nan;
    const ON_BrepFace& f = brep.m_F[face];
    const ON_Surface* s = f.m_si >= 0 && f.m_si < brep.m_S.Count() ? brep.m_S[f.m_si] : nullptr;
    if (!s) return nan;
    std::vector<double> spans[2];
    for (int dir = 0; dir < 2; ++dir) {
        spans[dir].assign(static_cast<size_t>(s->SpanCount(dir) + 1), 0.0);
        if (spans[dir].size() < 2 || !s->GetSpanVector(dir, spans[dir].data())) return nan;
    }
    double area = 0.0;
    for (size_t a = 0; a + 1 < spans[0].size(); ++a) {
        for (size_t b = 0; b + 1 < spans[1].size(); ++b) {
            area += CpnGauss(spans[0][a], spans[0][a + 1], 4, [&](double u) {
                return CpnGauss(spans[1][b], spans[1][b + 1], 4, [&](double v) { return CpnAreaDensity(*s, u, v); });
            });
        }
    }
    for (int l = 0; l < f.m_li.Count(); ++l) {
        const ON_BrepLoop* loop = brep.Loop(f.m_li[l]);
        if (!loop || loop->m_type != ON_BrepLoop::inner) continue;
        const CpnCircle c = CpnLoopCircle(brep, *loop);
        if (!c.found || c.deviation > 1e-9 * std::max(1.0, c.radius)) return nan;
        // The knot lines crossing the disk break the density's smoothness,
        // hence the many pieces.
        area -= CpnGauss(0.0, 2.0 * ON_PI, 128, [&](double t) {
            const double cu = std::cos(t), sv = std::sin(t);
            return CpnGauss(0.0, c.radius, 16, [&](double r) {
                return r * CpnAreaDensity(*s, c.u + r * cu, c.v + r * sv);
            });
        });
    }
    return area;
}

// The area of a planar face in closed form: half the integral of
// (P x P') . n along the images P of all its trims (Green's theorem in the
// face's plane), the outer loop counting positive and the holes negative.
// NaN when the control points do not lie in one plane within 1e-9.
inline double CpnPlanarFaceArea(const ON_Brep& brep, int face)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (face < 0 || face >= brep.m_F.Count()) return nan;
    const ON_BrepFace& f = brep.m_F[face];
    const ON_Surface* s = f.m_si >= 0 && f.m_si < brep.m_S.Count() ? brep.m_S[f.m_si] : nullptr;
    const CpnNet net = CpnFaceNet(brep, face);
    if (!s || net.points.size() < 3) return nan;
    ON_3dPoint p;
    ON_3dVector n;
    if (!s->EvNormal(s->Domain(0).Mid(), s->Domain(1).Mid(), p, n) || !n.Unitize()) return nan;
    for (const ON_3dPoint& q : net.points) {
        if (!(std::fabs((q - p) * n) <= 1e-9)) return nan;
    }
    double twice = 0.0;
    for (int l = 0; l < f.m_li.Count(); ++l) {
        const ON_BrepLoop* loop = brep.Loop(f.m_li[l]);
        for (int k = 0; loop && k < loop->m_ti.Count(); ++k) {
            const ON_BrepTrim* trim = brep.Trim(loop->m_ti[k]);
            if (!trim) return nan;
            const ON_Interval d = trim->Domain();
            twice += CpnGauss(d[0], d[1], 64, [&](double t) {
                ON_3dPoint uv, at;
                ON_3dVector duv, su, sv;
                if (!trim->Ev1Der(t, uv, duv) || !s->Ev1Der(uv.x, uv.y, at, su, sv))
                    return std::numeric_limits<double>::quiet_NaN();
                const ON_3dVector along = duv.x * su + duv.y * sv;
                return ON_CrossProduct(at - p, along) * n;
            });
        }
    }
    return std::fabs(0.5 * twice);
}

// The panel after the edit against the panel before it: the same loops and
// trims, each trim the same curve in the parameter plane, its hole a circle
// there; its area by our integration, in closed form while it stays planar,
// and by the peer (the caller's number).
struct CpnPanelFigures {
    bool faces = false;                 // both breps have the face
    int loops[2] = {0, 0}, trims[2] = {0, 0};
    double trimDeviation = -1.0;        // largest parameter-plane distance between matching trims
    CpnCircle hole;                     // the edited face's first inner loop
    double area = -1.0, planarArea = -1.0, peerArea = -1.0, areaBefore = -1.0;
};

inline CpnPanelFigures MeasurePanel(const ON_Brep& before, const ON_Brep& after, double peerArea, int face = 0)
{
    CpnPanelFigures m;
    m.faces = face >= 0 && face < before.m_F.Count() && face < after.m_F.Count();
    if (!m.faces) return m;
    const ON_BrepFace& fb = before.m_F[face];
    const ON_BrepFace& fa = after.m_F[face];
    m.loops[0] = fb.m_li.Count(), m.loops[1] = fa.m_li.Count();
    for (int l = 0; l < fb.m_li.Count(); ++l) m.trims[0] += before.Loop(fb.m_li[l]) ? before.Loop(fb.m_li[l])->m_ti.Count() : 0;
    for (int l = 0; l < fa.m_li.Count(); ++l) m.trims[1] += after.Loop(fa.m_li[l]) ? after.Loop(fa.m_li[l])->m_ti.Count() : 0;
    if (m.loops[0] == m.loops[1]) {
        m.trimDeviation = 0.0;
        for (int l = 0; l < fb.m_li.Count(); ++l) {
            const ON_BrepLoop* lb = before.Loop(fb.m_li[l]);
            const ON_BrepLoop* la = after.Loop(fa.m_li[l]);
            if (!lb || !la || lb->m_type != la->m_type || lb->m_ti.Count() != la->m_ti.Count()) {
                m.trimDeviation = std::numeric_limits<double>::infinity();
                continue;
            }
            for (int k = 0; k < lb->m_ti.Count(); ++k) {
                const ON_BrepTrim* tb = before.Trim(lb->m_ti[k]);
                const ON_BrepTrim* ta = after.Trim(la->m_ti[k]);
                if (!tb || !ta || tb->Domain() != ta->Domain()) {
                    m.trimDeviation = std::numeric_limits<double>::infinity();
                    continue;
                }
                for (int s = 0; s <= 64; ++s) {
                    const double t = tb->Domain().ParameterAt(s / 64.0);
                    const double d = tb->PointAt(t).DistanceTo(ta->PointAt(t));
                    m.trimDeviation = std::isnan(d) ? std::numeric_limits<double>::infinity()
                                                    : std::max(m.trimDeviation, d);
                }
            }
            if (la->m_type == ON_BrepLoop::inner && !m.hole.found) m.hole = CpnLoopCircle(after, *la);
        }
    }
    m.area = CpnFaceAreaOutsideCircles(after, face);
    m.planarArea = CpnPlanarFaceArea(after, face);
    m.areaBefore = CpnFaceAreaOutsideCircles(before, face);
    m.peerArea = peerArea;
    return m;
}

// The hole kept: the loops and trims as many as before, every trim the
// same curve in the parameter plane within 1e-9, the hole the circle of
// that centre and radius; the area by our integration and by the peer
// within 1e-3 relative, and (for a panel that stays planar) equal to the
// closed form within 1e-6 relative; the area before the edit the expected
// one within 1e-9 relative.
inline std::vector<std::string> CpnPanelFaults(const CpnPanelFigures& m, double holeU, double holeV,
                                               double holeRadius, double areaBefore, const std::string& when)
{
    std::vector<std::string> out;
    if (!m.faces) {
        out.push_back(when + ": the panel has no face");
        return out;
    }
    if (m.loops[0] != m.loops[1] || m.trims[0] != m.trims[1]) {
        out.push_back(when + ": the panel has " + std::to_string(m.loops[1]) + " loops and " + std::to_string(m.trims[1]) +
                      " trims, not " + std::to_string(m.loops[0]) + " and " + std::to_string(m.trims[0]));
    }
    if (!(m.trimDeviation >= 0.0 && m.trimDeviation <= 1e-9))
        out.push_back(when + ": the panel's trims moved by " + CpnNumber(m.trimDeviation) + " in the parameter plane");
    if (!m.hole.found || !(std::fabs(m.hole.u - holeU) <= 1e-9 && std::fabs(m.hole.v - holeV) <= 1e-9 &&
                           std::fabs(m.hole.radius - holeRadius) <= 1e-9 && m.hole.deviation <= 1e-9)) {
        out.push_back(when + ": the panel's hole is no circle of radius " + CpnNumber(holeRadius) + " about (" +
                      CpnNumber(holeU) + ", " + CpnNumber(holeV) + ") in the parameter plane");
    }
    if (!(std::fabs(m.areaBefore - areaBefore) <= 1e-9 * areaBefore))
        out.push_back(when + ": the panel's area before the edit integrates to " + CpnNumber(m.areaBefore) + ", not " +
                      CpnNumber(areaBefore));
    if (!(std::fabs(m.area - m.peerArea) <= 1e-3 * std::fabs(m.peerArea)))
        out.push_back(when + ": the panel's area is " + CpnNumber(m.area) + " integrated, " + CpnNumber(m.peerArea) +
                      " by the peer");
    if (!std::isnan(m.planarArea) && !(std::fabs(m.area - m.planarArea) <= 1e-6 * m.planarArea))
        out.push_back(when + ": the planar panel's area is " + CpnNumber(m.area) + " integrated, " +
                      CpnNumber(m.planarArea) + " in closed form");
    return out;
}

inline std::string CpnPanelFigureLine(const CpnPanelFigures& m, const std::string& when)
{
    char text[320];
    std::snprintf(text, sizeof text,
                  "panel %s: %d loops, %d trims, trims moved by %.3g, hole (%.9g, %.9g) r %.9g off by %.3g, area %.9g "
                  "(closed form %.9g, peer %.9g, before %.9g)\n",
                  when.c_str(), m.loops[1], m.trims[1], m.trimDeviation, m.hole.u, m.hole.v, m.hole.radius,
                  m.hole.deviation, m.area, m.planarArea, m.peerArea, m.areaBefore);
    return text;
}

}  // namespace orvane_e2e
