// What both runs of testing/macros/control-polygons.zhm measure on
// patches.zh3dm, headless and in zorhost: the control polygons of "Curve"
// and "Bent" read from the document, the macro's drags (the pixel each
// starts on against the control point's pixel as the viewport projects it,
// the cursor's travel converted into the world), the dragged point moved by
// that vector and every other point where it was, "Bent" against "Patch"
// (200 samples, the kernel's global closest point), and the bytes the run
// compares around the command.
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
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eControlPointNet.h"
#include "topology/HevKrONConversions.h"

namespace orvane_e2e {

// The macro's drags in their order: the curve's control point under the
// cursor when the button goes down, carried by (dx, dy) pixels.
struct CpgDrag {
    const char* name;
    const char16_t* object;
    int index;
    int dx, dy;
};
constexpr CpgDrag kCpgDrags[] = {{"Curve", u"Curve", 4, 30, 0}, {"Bent", u"Bent", 2, 0, -21}};

// The named curve's control polygon as a net of count x 1 points (weights
// divided out); empty when the object is missing or has no NURBS form.
inline CpnNet CpgPolygon(const CRhinoDoc& doc, const char16_t* name)
{
    CpnNet net;
    const CRhinoObject* o = CpnObjectNamed(doc, name);
    const ON_Curve* c = o ? ON_Curve::Cast(o->Geometry()) : nullptr;
    ON_NurbsCurve nurbs;
    if (!c || c->GetNurbForm(nurbs) <= 0) return net;
    net.count[0] = nurbs.CVCount();
    net.count[1] = 1;
    for (int i = 0; i < net.count[0]; ++i) {
        ON_3dPoint p;
        nurbs.GetCV(i, p);
        net.points.push_back(p);
    }
    return net;
}

// The named curve's order and knots; order 0 when it has no NURBS form.
inline std::vector<double> CpgKnots(const CRhinoDoc& doc, const char16_t* name, int& order)
{
    std::vector<double> knots;
    order = 0;
    const CRhinoObject* o = CpnObjectNamed(doc, name);
    const ON_Curve* c = o ? ON_Curve::Cast(o->Geometry()) : nullptr;
    ON_NurbsCurve nurbs;
    if (!c || c->GetNurbForm(nurbs) <= 0) return knots;
    order = nurbs.Order();
    for (int k = 0; k < nurbs.KnotCount(); ++k) knots.push_back(nurbs.Knot(k));
    return knots;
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

// The run's state through the macro: the polygons as opened, the drags
// seen so far and their world vectors, and the faults found.
struct CpgState {
    std::map<std::string, std::string> opened;
    CpnNet polygons[2];
    std::vector<double> knots[2];
    int orders[2] = {0, 0};
    ON_3dVector moves[2] = {ON_3dVector(0, 0, 0), ON_3dVector(0, 0, 0)};
    ON_Viewport dragView;
    int downs = 0, drags = 0, downX = 0, downY = 0;
    std::vector<std::string> faults;

    void Open(CRhinoDoc& doc, std::string& figures)
    {
        opened = orvane_test::ObjectBytes(doc);
        for (int k = 0; k < 2; ++k) {
            polygons[k] = CpgPolygon(doc, kCpgDrags[k].object);
            knots[k] = CpgKnots(doc, kCpgDrags[k].object, orders[k]);
        }
        if (polygons[0].count[0] != 6) faults.push_back("the model has no Curve of 6 control points");
        if (polygons[1].count[0] != 4) faults.push_back("the model has no Bent of 4 control points");
        const double off = CpgDistanceFromFace(doc, u"Bent", u"Patch");
        figures += "Bent as opened lies within " + CpnNumber(off) + " of Patch\n";
        if (!(off <= 1e-6)) faults.push_back("Bent as opened is " + CpnNumber(off) + " off Patch");
    }

    // A left button item of the macro in the view of that viewport.
    void Mouse(const CRhinoDoc& doc, const ON_Viewport& vp, const zh::InputItem& item, const std::string& what,
               std::string& figures)
    {
        if (item.mouseButton != zh::MouseButton::Left) return;
        if (item.mouseAction == zh::MouseAction::Down) {
            const CpgDrag* drag = downs < 2 ? &kCpgDrags[downs] : nullptr;
            ++downs;
            if (!drag) {
                faults.push_back(what + ": a drag the run does not know");
                return;
            }
            int l = 0, r = 0, b = 0, t = 0;
            vp.GetScreenPort(&l, &r, &b, &t);
            if (!vp.IsParallelProjection() || r - l != 511 || std::abs(b - t) != 314)
                faults.push_back(what + ": the view is " + std::to_string(r - l) + " x " +
                                 std::to_string(std::abs(b - t)) + " pixels, not the parallel Top view of 511 x 314");
            const CpnNet polygon = CpgPolygon(doc, drag->object);
            double x = 0.0, y = 0.0;
            if (!polygon.Has(drag->index, 0) || !CpnViewPixel(vp, polygon.At(drag->index, 0), x, y)) {
                faults.push_back(what + ": no pixel of " + drag->name + "'s control point in the view");
            } else if (!(std::fabs(x - item.x) <= 1.0 && std::fabs(y - item.y) <= 1.0)) {
                faults.push_back(what + ": " + drag->name + "'s control point " + std::to_string(drag->index) +
                                 " shows at pixel " + CpnNumber(x) + ", " + CpnNumber(y));
            }
            figures += std::string("pixel of ") + drag->name + "'s control point " + std::to_string(drag->index) +
                       ": " + CpnNumber(x) + ", " + CpnNumber(y) + ", the macro's " + std::to_string(item.x) + ", " +
                       std::to_string(item.y) + "\n";
            dragView = vp;
            downX = item.x, downY = item.y;
        } else if (item.mouseAction == zh::MouseAction::Up && downs >= 1 && downs <= 2 && drags < downs) {
            const CpgDrag& drag = kCpgDrags[downs - 1];
            if (item.x - downX != drag.dx || item.y - downY != drag.dy)
                faults.push_back(what + ": the drag of " + drag.name + " is not the one of " + std::to_string(drag.dx) +
                                 ", " + std::to_string(drag.dy) + " pixels");
            if (!CpnPixelMove(dragView, item.x - downX, item.y - downY, moves[downs - 1]))
                faults.push_back(what + ": the view converts no pixels to the world");
            drags = downs;
        }
    }

    // The polygon of drag k against its opened one: moved by the drag when
    // `moved`, else unchanged within 1e-9.
    void CheckPolygon(const CRhinoDoc& doc, int k, bool moved, const std::string& when, std::string& figures)
    {
        const CpnNet now = CpgPolygon(doc, kCpgDrags[k].object);
        const ON_3dVector expected = moved ? moves[k] : ON_3dVector(0, 0, 0);
        const CpnMoveFigures m = MeasureNetMove(polygons[k], now, kCpgDrags[k].index, 0, expected);
        const std::string what = std::string(kCpgDrags[k].name) + " " + when;
        figures += "polygon " + what + ": point " + std::to_string(kCpgDrags[k].index) + " moved by " +
                   CpnPointText(ON_3dPoint(m.moved)) + " (off by " + CpnNumber(m.dragError) +
                   "), the others by at most " + CpnNumber(m.othersMoved) + "\n";
        for (const std::string& fault : CpnMoveFaults(m, expected, what)) faults.push_back(fault);
        // A point drag keeps the curve's order and knots exactly.
        int order = 0;
        if (CpgKnots(doc, kCpgDrags[k].object, order) != knots[k] || order != orders[k])
            faults.push_back(what + ": the order or the knots changed");
    }

    void CheckShown(CRhinoDoc& doc)
    {
        if (orvane_test::ObjectBytes(doc) != opened) faults.push_back("showing the polygons changed the objects");
    }

    void CheckDragged(const CRhinoDoc& doc, std::string& figures)
    {
        if (drags != 1) faults.push_back("the first drag did not end before its screenshot");
        CheckPolygon(doc, 0, true, "after its drag", figures);
        CheckPolygon(doc, 1, false, "after Curve's drag", figures);
    }

    // Both curves after OK (and after the reopen): each dragged point moved
    // by its drag; Bent's distance from Patch measured.
    void CheckEdited(const CRhinoDoc& doc, const std::string& when, std::string& figures)
    {
        if (drags != 2) faults.push_back(when + ": the macro's two drags did not both end");
        CheckPolygon(doc, 0, true, when, figures);
        CheckPolygon(doc, 1, true, when, figures);
        figures += "Bent " + when + " lies within " + CpnNumber(CpgDistanceFromFace(doc, u"Bent", u"Patch")) +
                   " of Patch\n";
    }
};

}  // namespace orvane_e2e
