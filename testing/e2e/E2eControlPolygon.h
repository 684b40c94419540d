// What both runs of testing/macros/control-polygons.zhm measure on
// patches.zh3dm, headless and in zorhost: the control polygons of "Curve"
// and "Bent" read from the document, the 3D cursor shown at Curve's control
// point 2 under the mouse (its frame's origin at the point), the macro's
// drags (the pixel each starts on against the pixel the viewport projects:
// the control point's, or for a drag on the cursor's X arrow the arrow's,
// found from the cursor's frame; the cursor's travel converted into the
// world), each dragged point moved by its drag (an arrow's drag along world
// X only) and every other point where it was, "Bent" against "Patch" (200 samples, the kernel's global
// closest point), and the bytes the run compares around the command.
//
// "Bent" is on "Patch" as opened (checked). After its drag it is measured
// only: the document keeps a curve on a surface as its 3-D image, and the
// modelling command reads a curve datum as a free curve, so its polygon is
// dragged in the view's plane and the curve leaves the patch.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <limits>
#include <string>
#include <vector>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eControlPointNet.h"
#include "topology/HevKrONConversions.h"

namespace orvane_e2e {

// The macro's drags in their order: the control point of curve `curve`
// (0 Curve, 1 Bent) under the cursor when the button goes down, or the 3D
// cursor's X arrow shown at it (`onArrow`), carried by (dx, dy) pixels.
struct CpgDrag {
    const char* name;
    const char16_t* object;
    int curve;
    int index;
    bool onArrow;
    int dx, dy;
};
constexpr CpgDrag kCpgDrags[] = {{"Curve's X arrow", u"Curve", 0, 2, true, 30, 0},
                                 {"Curve", u"Curve", 0, 4, false, 30, 0},
                                 {"Bent", u"Bent", 1, 2, false, 0, -21}};
constexpr int kCpgDragCount = 3;
constexpr const char16_t* kCpgCurves[2] = {u"Curve", u"Bent"};
// The control point of Curve the mouse is moved onto first: the cursor
// shows there.
constexpr int kCpgHoverIndex = 2;
// How far out along the screen image of the cursor's X arrow the macro
// takes hold of it: half-way along the arrow's shaft, which keeps its
// length on the screen.
constexpr double kCpgArrowPixels = 24.0;

// The named curve's NURBS form; for a curve on a surface, its 2-D curve's
// (whose polygon the designer sees through the surface). False when the
// object is missing or has none.
inline bool CpgNurbs(const CRhinoDoc& doc, const char16_t* name, ON_NurbsCurve& nurbs, const ON_Surface** surface)
{
    const CRhinoObject* o = CpnObjectNamed(doc, name);
    const ON_Curve* c = o ? ON_Curve::Cast(o->Geometry()) : nullptr;
    if (surface) *surface = nullptr;
    if (const ON_CurveOnSurface* onSurface = ON_CurveOnSurface::Cast(c)) {
        if (surface) *surface = onSurface->Surface();
        c = onSurface->Curve2d();
        if (!onSurface->Surface()) return false;
    }
    return c && c->GetNurbForm(nurbs) > 0;
}

// The named curve's control polygon as a net of count x 1 points (weights
// divided out; a curve on a surface shows the surface's images of its 2-D
// control points); empty when the object is missing or has no NURBS form.
inline CpnNet CpgPolygon(const CRhinoDoc& doc, const char16_t* name)
{
    CpnNet net;
    ON_NurbsCurve nurbs;
    const ON_Surface* surface = nullptr;
    if (!CpgNurbs(doc, name, nurbs, &surface)) return net;
    net.count[0] = nurbs.CVCount();
    net.count[1] = 1;
    for (int i = 0; i < net.count[0]; ++i) {
        ON_3dPoint p;
        nurbs.GetCV(i, p);
        net.points.push_back(surface ? surface->PointAt(p.x, p.y) : p);
    }
    return net;
}

// Whether the named curve is a curve on a surface.
inline bool CpgOnSurface(const CRhinoDoc& doc, const char16_t* name)
{
    const CRhinoObject* o = CpnObjectNamed(doc, name);
    return o && ON_CurveOnSurface::Cast(o->Geometry()) != nullptr;
}

// The named curve's order and knots (of its 2-D curve when it lies on a
// surface); order 0 when it has no NURBS form.
inline std::vector<double> CpgKnots(const CRhinoDoc& doc, const char16_t* name, int& order)
{
    std::vector<double> knots;
    order = 0;
    ON_NurbsCurve nurbs;
    if (!CpgNurbs(doc, name, nurbs, nullptr)) return knots;
    order = nurbs.Order();
    for (int k = 0; k < nurbs.KnotCount(); ++k) knots.push_back(nurbs.Knot(k));
    return knots;
}

// The kernel's form of the named face's surface; null when it is missing.
inline HevKrRefPtr<KrxNurbsDiPar> CpgFaceSurface(const CRhinoDoc& doc, const char16_t* faceName)
{
    const ON_Brep* brep = CpnBrepNamed(doc, faceName);
    if (!brep || brep->m_F.Count() < 1) return HevKrRefPtr<KrxNurbsDiPar>();
    const ON_Surface* s = brep->m_S[brep->m_F[0].m_si];
    ON_NurbsSurface nurbs;
    if (!s || s->GetNurbForm(nurbs) <= 0) return HevKrRefPtr<KrxNurbsDiPar>();
    return HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(&nurbs));
}

// The foot of p on the surface by the kernel's global closest point; p
// itself when there is none.
inline ON_3dPoint CpgFoot(KrxNurbsDiPar* surface, const ON_3dPoint& p)
{
    double uv[2] = {0.0, 0.0};
    if (!surface || !(surface->ClosestPoint(Krx3DPoint(p.x, p.y, p.z), uv, false) >= 0.0)) return p;
    Krx3DPoint foot;
    surface->EvaluatePointTo(uv, foot);
    return ON_3dPoint(foot.GetX(), foot.GetY(), foot.GetZ());
}

// The largest distance of 200 samples of the named curve (evenly spread
// over its domain) from the named face's surface, by the kernel's global
// closest point; infinity when either is missing or a foot is not found.
inline double CpgDistanceFromFace(const CRhinoDoc& doc, const char16_t* curveName, const char16_t* faceName)
{
    const double none = std::numeric_limits<double>::infinity();
    const CRhinoObject* o = CpnObjectNamed(doc, curveName);
    const ON_Curve* c = o ? ON_Curve::Cast(o->Geometry()) : nullptr;
    const ON_Brep* brep = CpnBrepNamed(doc, faceName);
    if (!c || !brep || brep->m_F.Count() < 1) return none;
    const ON_Surface* s = brep->m_S[brep->m_F[0].m_si];
    ON_NurbsSurface nurbs;
    if (!s || s->GetNurbForm(nurbs) <= 0) return none;
    HevKrRefPtr<KrxNurbsDiPar> kernel = HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(&nurbs));
    if (!kernel) return none;
    double worst = 0.0;
    const ON_Interval d = c->Domain();
    for (int k = 0; k < 200; ++k) {
        const ON_3dPoint p = c->PointAt(d.ParameterAt(k / 199.0));
        double uv[2] = {0.0, 0.0};
        const double distance = kernel->ClosestPoint(Krx3DPoint(p.x, p.y, p.z), uv, false);
        if (!(distance >= 0.0)) return none;
        worst = std::max(worst, distance);
    }
    return worst;
}

// How a run reads the plug-in's current 3D cursor (its frame origin and the
// unit world image of its X arrow; whether that arrow is under the mouse):
// headless by the plug-in linked in (testing/e2e/E2eControlPolygonCursor.h),
// in zorhost through a probe bound to the loaded plug-in.
struct CpgCursorReads {
    bool (*frame)(double origin[3], double xArrow[3]) = nullptr;
    bool (*xArrowHovered)() = nullptr;
};

// The run's state through the macro: the polygons as opened, the cursor's
// arrow pixel, the drags seen so far and their world vectors, and the
// faults found. `afterItem`: the run is told each item after it ran (the
// headless run) rather than before (zorhost).
struct CpgState {
    CpgState(bool afterItem, const CpgCursorReads& cursor) : afterItem(afterItem), cursor(cursor) {}

    bool afterItem;
    CpgCursorReads cursor;
    std::map<std::string, std::string> opened;
    CpnNet polygons[2];
    std::vector<double> knots[2];
    int orders[2] = {0, 0};
    ON_3dVector moves[kCpgDragCount] = {ON_3dVector(0, 0, 0), ON_3dVector(0, 0, 0), ON_3dVector(0, 0, 0)};
    ON_Viewport dragView;
    int downs = 0, drags = 0, downX = 0, downY = 0, hovers = 0;
    bool cursorSeen = false, arrowHovered = false;
    double arrowX = -1.0, arrowY = -1.0;
    std::vector<std::string> faults;
    // Patch as opened: Bent lies on it, and a dragged point of Bent goes to
    // the foot on it of where the drag took it.
    HevKrRefPtr<KrxNurbsDiPar> support;

    bool CursorFrame(ON_3dPoint& origin, ON_3dVector& x) const
    {
        double o[3] = {0, 0, 0}, d[3] = {0, 0, 0};
        if (!cursor.frame || !cursor.frame(o, d)) return false;
        origin = ON_3dPoint(o[0], o[1], o[2]);
        x = ON_3dVector(d[0], d[1], d[2]);
        return true;
    }
    bool XArrowHovered() const { return cursor.xArrowHovered && cursor.xArrowHovered(); }

    void Open(CRhinoDoc& doc, std::string& figures)
    {
        opened = orvane_test::ObjectBytes(doc);
        support = CpgFaceSurface(doc, u"Patch");
        if (!CpgOnSurface(doc, u"Bent")) faults.push_back("the model's Bent is not a curve on a surface");
        for (int k = 0; k < 2; ++k) {
            polygons[k] = CpgPolygon(doc, kCpgCurves[k]);
            knots[k] = CpgKnots(doc, kCpgCurves[k], orders[k]);
        }
        if (polygons[0].count[0] != 6) faults.push_back("the model has no Curve of 6 control points");
        if (polygons[1].count[0] != 4) faults.push_back("the model has no Bent of 4 control points");
        const double off = CpgDistanceFromFace(doc, u"Bent", u"Patch");
        figures += "Bent as opened lies within " + CpnNumber(off) + " of Patch\n";
        if (!(off <= 1e-6)) faults.push_back("Bent as opened is " + CpnNumber(off) + " off Patch");
    }

    void CheckView(const ON_Viewport& vp, const std::string& what)
    {
        int l = 0, r = 0, b = 0, t = 0;
        vp.GetScreenPort(&l, &r, &b, &t);
        if (!vp.IsParallelProjection() || r - l != 511 || std::abs(b - t) != 314)
            faults.push_back(what + ": the view is " + std::to_string(r - l) + " x " +
                             std::to_string(std::abs(b - t)) + " pixels, not the parallel Top view of 511 x 314");
    }

    // The pixel of a control point against the macro's, within 1 pixel.
    void CheckPointPixel(const CRhinoDoc& doc, const ON_Viewport& vp, int curve, int index, const zh::InputItem& item,
                         const std::string& what, std::string& figures)
    {
        const CpnNet polygon = CpgPolygon(doc, kCpgCurves[curve]);
        const std::string name = curve == 0 ? "Curve" : "Bent";
        double x = 0.0, y = 0.0;
        if (!polygon.Has(index, 0) || !CpnViewPixel(vp, polygon.At(index, 0), x, y)) {
            faults.push_back(what + ": no pixel of " + name + "'s control point in the view");
        } else if (!(std::fabs(x - item.x) <= 1.0 && std::fabs(y - item.y) <= 1.0)) {
            faults.push_back(what + ": " + name + "'s control point " + std::to_string(index) + " shows at pixel " +
                             CpnNumber(x) + ", " + CpnNumber(y));
        }
        figures += "pixel of " + name + "'s control point " + std::to_string(index) + ": " + CpnNumber(x) + ", " +
                   CpnNumber(y) + ", the macro's " + std::to_string(item.x) + ", " + std::to_string(item.y) + "\n";
    }

    // The pixel kCpgArrowPixels out along the screen image of the current
    // cursor's X arrow, against the macro's move onto it, within 1 pixel.
    void CheckArrowPixel(const ON_Viewport& vp, const zh::InputItem& item, const std::string& what,
                         std::string& figures)
    {
        ON_3dPoint origin;
        ON_3dVector x;
        double ox = 0.0, oy = 0.0, ex = 0.0, ey = 0.0;
        if (!CursorFrame(origin, x) || !CpnViewPixel(vp, origin, ox, oy) || !CpnViewPixel(vp, origin + x, ex, ey)) {
            faults.push_back(what + ": no cursor shown to take by its X arrow");
            return;
        }
        const double length = std::hypot(ex - ox, ey - oy);
        if (!(length > 1e-9)) {
            faults.push_back(what + ": the cursor's X arrow points out of the screen");
            return;
        }
        arrowX = ox + kCpgArrowPixels * (ex - ox) / length;
        arrowY = oy + kCpgArrowPixels * (ey - oy) / length;
        if (!(std::fabs(arrowX - item.x) <= 1.0 && std::fabs(arrowY - item.y) <= 1.0))
            faults.push_back(what + ": the cursor's X arrow shows at pixel " + CpnNumber(arrowX) + ", " +
                             CpnNumber(arrowY));
        figures += "pixel of the cursor's X arrow: " + CpnNumber(arrowX) + ", " + CpnNumber(arrowY) +
                   ", the macro's " + std::to_string(item.x) + ", " + std::to_string(item.y) + "\n";
    }

    // A left button item of the macro in the view of that viewport. The
    // first move goes onto Curve's control point 2, where the cursor shows;
    // a press on the cursor's X arrow (a drag marked `onArrow`) must be on
    // the arrow's pixel and find the arrow under the mouse.
    void Mouse(const CRhinoDoc& doc, const ON_Viewport& vp, const zh::InputItem& item, const std::string& what,
               std::string& figures)
    {
        if (item.mouseButton != zh::MouseButton::Left) return;
        if (item.mouseAction == zh::MouseAction::Move && downs == 0) {
            const int hover = hovers++;
            CheckView(vp, what);
            if (hover == 0) CheckPointPixel(doc, vp, 0, kCpgHoverIndex, item, what, figures);
            // The second move goes onto the cursor's X arrow, still shown at
            // control point 2.
            if (hover == 1 && kCpgDrags[0].onArrow) CheckArrowPixel(vp, item, what, figures);
            if (afterItem) arrowHovered = XArrowHovered();
        } else if (item.mouseAction == zh::MouseAction::Down) {
            const CpgDrag* drag = downs < kCpgDragCount ? &kCpgDrags[downs] : nullptr;
            ++downs;
            if (!drag) {
                faults.push_back(what + ": a drag the run does not know");
                return;
            }
            CheckView(vp, what);
            if (drag->onArrow) {
                // Told before the press, the run sees the hover now.
                if (!afterItem) arrowHovered = XArrowHovered();
                if (!(std::fabs(arrowX - item.x) <= 1.0 && std::fabs(arrowY - item.y) <= 1.0))
                    faults.push_back(what + ": the press is not on the cursor's X arrow, at pixel " +
                                     CpnNumber(arrowX) + ", " + CpnNumber(arrowY));
                if (!arrowHovered) faults.push_back(what + ": the cursor's X arrow is not under the mouse at the press");
            } else {
                CheckPointPixel(doc, vp, drag->curve, drag->index, item, what, figures);
            }
            dragView = vp;
            downX = item.x, downY = item.y;
        } else if (item.mouseAction == zh::MouseAction::Up && downs >= 1 && downs <= kCpgDragCount && drags < downs) {
            const CpgDrag& drag = kCpgDrags[downs - 1];
            if (item.x - downX != drag.dx || item.y - downY != drag.dy)
                faults.push_back(what + ": the drag of " + drag.name + " is not the one of " + std::to_string(drag.dx) +
                                 ", " + std::to_string(drag.dy) + " pixels");
            ON_3dVector move(0, 0, 0);
            if (!CpnPixelMove(dragView, item.x - downX, item.y - downY, move))
                faults.push_back(what + ": the view converts no pixels to the world");
            // The arrow keeps the move on world X: the cursor's travel
            // along X only.
            moves[downs - 1] = drag.onArrow ? ON_3dVector(move.x, 0.0, 0.0) : move;
            drags = downs;
        }
    }

    // At the cursor's screenshot: the mouse rests on Curve's control point
    // 2, and the current cursor is shown with its frame's origin there.
    void CheckCursor(const CRhinoDoc& doc, std::string& figures)
    {
        cursorSeen = true;
        ON_3dPoint origin;
        ON_3dVector x;
        const CpnNet polygon = CpgPolygon(doc, u"Curve");
        if (!CursorFrame(origin, x)) {
            faults.push_back("after the hover no 3D cursor is shown");
            return;
        }
        if (!polygon.Has(kCpgHoverIndex, 0)) return;
        const double off = origin.DistanceTo(polygon.At(kCpgHoverIndex, 0));
        figures += "the cursor shows " + CpnNumber(off) + " from Curve's control point 2, its X arrow along " +
                   CpnPointText(ON_3dPoint(x)) + "\n";
        if (!(off <= 1e-6)) faults.push_back("the cursor shows " + CpnNumber(off) + " from Curve's control point 2");
    }

    // Curve k against its opened polygon after the first `done` drags: each
    // of its dragged points moved by its drag (the others of its drags
    // counted in), the drag on the arrow leaving y and z within 1e-9, every
    // other point unchanged within 1e-9.
    void CheckPolygon(const CRhinoDoc& doc, int k, int done, const std::string& when, std::string& figures)
    {
        const CpnNet now = CpgPolygon(doc, kCpgCurves[k]);
        const std::string name = k == 0 ? "Curve" : "Bent";
        bool any = false;
        for (int d = 0; d < done; ++d) {
            if (kCpgDrags[d].curve != k) continue;
            any = true;
            CpnNet base = polygons[k];
            for (int e = 0; e < done; ++e) {
                if (e != d && kCpgDrags[e].curve == k && base.Has(kCpgDrags[e].index, 0))
                    base.points[kCpgDrags[e].index] = base.At(kCpgDrags[e].index, 0) + moves[e];
            }
            // A curve on a surface keeps its points on the surface: the
            // dragged one goes to the foot of its dragged place.
            ON_3dVector expected = moves[d];
            if (k == 1 && base.Has(kCpgDrags[d].index, 0)) {
                const ON_3dPoint from = base.At(kCpgDrags[d].index, 0);
                expected = CpgFoot(support.Get(), from + moves[d]) - from;
            }
            const CpnMoveFigures m = MeasureNetMove(base, now, kCpgDrags[d].index, 0, expected);
            const std::string what = name + " " + when;
            figures += "polygon " + what + ": point " + std::to_string(kCpgDrags[d].index) + " moved by " +
                       CpnPointText(ON_3dPoint(m.moved)) + " (off by " + CpnNumber(m.dragError) +
                       "), the others by at most " + CpnNumber(m.othersMoved) + "\n";
            for (const std::string& fault : CpnMoveFaults(m, expected, what)) faults.push_back(fault);
            if (kCpgDrags[d].onArrow && m.sameShape &&
                !(std::fabs(m.moved.y) <= 1e-9 && std::fabs(m.moved.z) <= 1e-9))
                faults.push_back(what + ": the drag on the X arrow moved point " + std::to_string(kCpgDrags[d].index) +
                                 " off world X by " + CpnPointText(ON_3dPoint(m.moved)));
        }
        if (!any) {
            const CpnMoveFigures m = MeasureNetMove(polygons[k], now, 0, 0, ON_3dVector(0, 0, 0));
            const std::string what = name + " " + when;
            figures += "polygon " + what + ": moved by at most " +
                       CpnNumber(std::max(m.othersMoved, m.moved.Length())) + "\n";
            for (const std::string& fault : CpnMoveFaults(m, ON_3dVector(0, 0, 0), what)) faults.push_back(fault);
        }
        // A point drag keeps the curve's order and knots exactly.
        int order = 0;
        if (CpgKnots(doc, kCpgCurves[k], order) != knots[k] || order != orders[k])
            faults.push_back(name + " " + when + ": the order or the knots changed");
    }

    void CheckShown(CRhinoDoc& doc)
    {
        if (orvane_test::ObjectBytes(doc) != opened) faults.push_back("showing the polygons changed the objects");
    }

    // After Curve's drag.
    void CheckDragged(const CRhinoDoc& doc, std::string& figures)
    {
        if (!cursorSeen) faults.push_back("the cursor's screenshot did not come before the drags");
        if (drags != 2) faults.push_back("Curve's drags did not end before their screenshot");
        CheckPolygon(doc, 0, 2, "after its drags", figures);
        CheckPolygon(doc, 1, 2, "after Curve's drags", figures);
    }

    // Both curves after OK (and after the reopen): each dragged point moved
    // by its drag; Bent's distance from Patch measured.
    void CheckEdited(const CRhinoDoc& doc, const std::string& when, std::string& figures)
    {
        if (drags != kCpgDragCount) faults.push_back(when + ": the macro's curve drags did not all end");
        CheckPolygon(doc, 0, kCpgDragCount, when, figures);
        CheckPolygon(doc, 1, kCpgDragCount, when, figures);
        if (!CpgOnSurface(doc, u"Bent")) faults.push_back(when + ": Bent is no longer a curve on a surface");
        CheckBentOnSupport(doc, when, figures);
    }

    // Bent against Patch as opened: 200 samples within 1e-6 of it.
    void CheckBentOnSupport(const CRhinoDoc& doc, const std::string& when, std::string& figures)
    {
        const CRhinoObject* o = CpnObjectNamed(doc, u"Bent");
        const ON_Curve* c = o ? ON_Curve::Cast(o->Geometry()) : nullptr;
        double worst = c && support ? 0.0 : std::numeric_limits<double>::infinity();
        for (int k = 0; c && support && k < 200; ++k) {
            const ON_3dPoint p = c->PointAt(c->Domain().ParameterAt(k / 199.0));
            worst = std::max(worst, p.DistanceTo(CpgFoot(support.Get(), p)));
        }
        figures += "Bent " + when + " lies within " + CpnNumber(worst) + " of Patch as opened\n";
        if (!(worst <= 1e-6)) faults.push_back(when + ": Bent lies " + CpnNumber(worst) + " off Patch as opened");
    }
};

}  // namespace orvane_e2e
