// What both runs of testing/macros/control-polygons.zhm measure of the net
// edits on "Patch", headless and in zorhost: the surface is read at each of
// the edits' screenshots and compared with the one read at the screenshot
// before (the unedited geometry the run evaluates itself). "InsertKnot"
// gives one more row and keeps the shape (100 random parameters within
// 1e-9); "PlaneAdjustOneRow" leaves every row of the grown direction planar
// (every point within 1e-9 of the plane fitted by the test). The pixel of
// the net line the right click aims at is computed from the viewport.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvanePlanarLane.h"
#include "testing/e2e/E2eControlPointNet.h"
#include "topology/HevKrONConversions.h"

namespace orvane_e2e {

// The right click on Patch's net line from control point (2, 0) to (2, 1),
// 0.4 along it: a place of an inner row where neither curve's polygon nor
// the net's labels take the mouse first.
constexpr int kCneLineFrom[2] = {2, 0};
constexpr int kCneLineTo[2] = {2, 1};
constexpr double kCneLineAt = 0.4;
// The second right click, on the new row: its control point (2, 1).
constexpr int kCneRowPoint[2] = {2, 1};

// Patch's surface; false when it is missing.
inline bool CneSurface(const CRhinoDoc& doc, ON_NurbsSurface& out)
{
    const ON_Brep* brep = CpnBrepNamed(doc, u"Patch");
    if (!brep || brep->m_F.Count() < 1) return false;
    const ON_Surface* s = brep->m_S[brep->m_F[0].m_si];
    return s && s->GetNurbForm(out) > 0;
}

// The largest distance between the two surfaces at 100 random parameters
// of the first's domain.
inline double CneShapeDistance(const ON_NurbsSurface& a, const ON_NurbsSurface& b)
{
    std::mt19937 random(64);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const ON_Interval du = a.Domain(0), dv = a.Domain(1);
    double worst = 0.0;
    for (int k = 0; k < 100; ++k) {
        const double u = du.ParameterAt(unit(random)), v = dv.ParameterAt(unit(random));
        worst = std::max(worst, a.PointAt(u, v).DistanceTo(b.PointAt(u, v)));
    }
    return worst;
}

// The largest distance of a row's points (fixed index `at` in direction
// `dir`: 0 the first index fixed) from the plane the test fits.
inline double CneRowPlaneDistance(const ON_NurbsSurface& s, int dir, int at)
{
    std::vector<Krx3DPoint> points;
    const int n = s.CVCount(1 - dir);
    for (int k = 0; k < n; ++k) {
        ON_3dPoint p;
        if (dir == 0) s.GetCV(at, k, p); else s.GetCV(k, at, p);
        points.emplace_back(p.x, p.y, p.z);
    }
    const gp_Pln plane = orvane_test::LanePlane(points);
    double worst = 0.0;
    for (const Krx3DPoint& p : points) worst = std::max(worst, plane.Distance(gp_Pnt(p.GetX(), p.GetY(), p.GetZ())));
    return worst;
}

struct CneState {
    ON_NurbsSurface before;
    bool have = false;
    int clicks = 0, presses = 0, downX = 0, downY = 0;
    double arrowOut[2] = {1.0, 0.0};
    int grown = -1;  // the direction InsertKnot added a row to
    double reach = 0.0;  // the world length of the extrapolation arrow's drag along +X
    std::vector<std::string> faults;

    void Open(const CRhinoDoc& doc)
    {
        have = CneSurface(doc, before);
        if (!have) faults.push_back("the model has no Patch");
    }

    // The first right click's pixel against its place on the net line, the
    // second's against the control point of the new row, within 1 pixel.
    void CheckClickPixel(const CRhinoDoc& doc, const ON_Viewport& vp, const zh::InputItem& item, std::string& figures)
    {
        ON_NurbsSurface s;
        if (!CneSurface(doc, s)) return;
        const bool onLine = clicks++ == 0;
        ON_3dPoint a, b;
        if (onLine) {
            s.GetCV(kCneLineFrom[0], kCneLineFrom[1], a);
            s.GetCV(kCneLineTo[0], kCneLineTo[1], b);
        } else {
            s.GetCV(kCneRowPoint[0], kCneRowPoint[1], a);
            b = a;
        }
        const std::string what = onLine ? "Patch's net line" : "the new row's control point (2, 1)";
        double x = 0.0, y = 0.0;
        if (!CpnViewPixel(vp, a + kCneLineAt * (b - a), x, y)) {
            faults.push_back("no pixel of " + what + " in the view");
            return;
        }
        figures += "pixel of " + what + ": " + CpnNumber(x) + ", " + CpnNumber(y) + ", the macro's " +
                   std::to_string(item.x) + ", " + std::to_string(item.y) + "\n";
        if (!(std::fabs(x - item.x) <= 1.0 && std::fabs(y - item.y) <= 1.0))
            faults.push_back("the right click is not on " + what + ", which shows at " + CpnNumber(x) + ", " +
                             CpnNumber(y));
    }

    // The press on the U order label: its anchor is the surface's point at
    // 0.4 of the U domain and 0.05 of the V domain; the press must be within
    // the label's box (18 x 14 pixels) around the anchor's pixel.
    void CheckLabelPixel(const ON_NurbsSurface& s, const ON_Viewport& vp, const zh::InputItem& item,
                         std::string& figures)
    {
        const ON_3dPoint anchor = s.PointAt(s.Domain(0).ParameterAt(0.4), s.Domain(1).ParameterAt(0.05));
        double x = 0.0, y = 0.0;
        if (!CpnViewPixel(vp, anchor, x, y)) {
            faults.push_back("no pixel of Patch's U order label in the view");
            return;
        }
        figures += "pixel of Patch's U order label: " + CpnNumber(x) + ", " + CpnNumber(y) + ", the macro's " +
                   std::to_string(item.x) + ", " + std::to_string(item.y) + "\n";
        if (!(std::fabs(x - item.x) <= 9.0 && std::fabs(y - item.y) <= 7.0))
            faults.push_back("the press is not on Patch's U order label, which shows at " + CpnNumber(x) + ", " +
                             CpnNumber(y));
    }

    // The press on the U end's extrapolation arrow: it starts at the
    // surface's point at the end of the U domain and 0.4 of the V domain and
    // points along the U derivative there; the press must be within 1 pixel
    // of its screen line and 10 to 40 pixels out along it.
    void CheckArrowPixel(const ON_NurbsSurface& s, const ON_Viewport& vp, const zh::InputItem& item,
                         std::string& figures)
    {
        const double u = s.Domain(0).Max(), v = s.Domain(1).ParameterAt(0.4);
        ON_3dPoint base;
        ON_3dVector du, dv;
        s.Ev1Der(u, v, base, du, dv, -1, 0);
        du.Unitize();
        double bx = 0.0, by = 0.0, ex = 0.0, ey = 0.0;
        if (!CpnViewPixel(vp, base, bx, by) || !CpnViewPixel(vp, base + du, ex, ey) ||
            !(std::hypot(ex - bx, ey - by) > 1e-9)) {
            faults.push_back("no pixel of Patch's U extrapolation arrow in the view");
            return;
        }
        const double l = std::hypot(ex - bx, ey - by);
        const double tx = (ex - bx) / l, ty = (ey - by) / l;
        const double along = (item.x - bx) * tx + (item.y - by) * ty;
        const double across = std::fabs(-(item.x - bx) * ty + (item.y - by) * tx);
        figures += "pixel of Patch's U extrapolation arrow's base: " + CpnNumber(bx) + ", " + CpnNumber(by) +
                   ", the press " + CpnNumber(along) + " out along it, " + CpnNumber(across) + " across\n";
        if (!(along >= 10.0 && along <= 40.0 && across <= 1.0))
            faults.push_back("the press is not on Patch's U extrapolation arrow (" + CpnNumber(along) + " along, " +
                             CpnNumber(across) + " across)");
        arrowOut[0] = tx, arrowOut[1] = ty;
    }

    // The cursor's move onto the place of a right click (the move changes
    // nothing, so both runs read the net the click will meet), and the
    // left presses on the order label and the extrapolation arrow, whose
    // drags are measured: the label's up by 30 pixels, the arrow's outwards
    // by 30 along the arrow.
    void Mouse(const CRhinoDoc& doc, const ON_Viewport& vp, const zh::InputItem& item, std::string& figures)
    {
        if (item.mouseButton == zh::MouseButton::Right && item.mouseAction == zh::MouseAction::Move)
            CheckClickPixel(doc, vp, item, figures);
        if (item.mouseButton != zh::MouseButton::Left || clicks < 2) return;
        ON_NurbsSurface s;
        if (item.mouseAction == zh::MouseAction::Down && CneSurface(doc, s)) {
            const int press = presses++;
            if (press == 0) CheckLabelPixel(s, vp, item, figures);
            if (press == 1) CheckArrowPixel(s, vp, item, figures);
            if (press > 1) faults.push_back("a press on Patch the run does not know");
            downX = item.x, downY = item.y;
        } else if (item.mouseAction == zh::MouseAction::Up && presses >= 1 && presses <= 2) {
            const double dx = item.x - downX, dy = item.y - downY;
            if (presses == 1 && !(dx == 0 && dy == -30))
                faults.push_back("the order label's drag is not 30 pixels up");
            if (presses == 2 && !(std::fabs(dx * arrowOut[0] + dy * arrowOut[1] - 30.0) <= 1.0))
                faults.push_back("the extrapolation arrow's drag is not 30 pixels out along it");
            ON_3dVector move(0, 0, 0);
            if (presses == 2 && CpnPixelMove(vp, dx, dy, move)) reach = move.x;
        }
    }

    // After InsertKnot: one more row, the shape kept.
    void CheckKnot(const CRhinoDoc& doc, std::string& figures)
    {
        ON_NurbsSurface now;
        if (!have || !CneSurface(doc, now)) {
            faults.push_back("after InsertKnot Patch is missing");
            return;
        }
        figures += "Patch after InsertKnot: " + std::to_string(now.CVCount(0)) + " x " +
                   std::to_string(now.CVCount(1)) + " points, before " + std::to_string(before.CVCount(0)) + " x " +
                   std::to_string(before.CVCount(1)) + "\n";
        grown = now.CVCount(0) == before.CVCount(0) + 1 && now.CVCount(1) == before.CVCount(1)   ? 0
                : now.CVCount(1) == before.CVCount(1) + 1 && now.CVCount(0) == before.CVCount(0) ? 1
                                                                                                   : -1;
        if (grown < 0) faults.push_back("InsertKnot did not add one row to Patch");
        const double d = CneShapeDistance(before, now);
        figures += "Patch after InsertKnot is within " + CpnNumber(d) + " of before\n";
        if (!(d <= 1e-9)) faults.push_back("InsertKnot moved Patch by " + CpnNumber(d));
        before = now;
    }

    // After the order label's drag: U order 5, the shape kept.
    void CheckOrder(const CRhinoDoc& doc, std::string& figures)
    {
        ON_NurbsSurface now;
        if (!CneSurface(doc, now)) {
            faults.push_back("after the order drag Patch is missing");
            return;
        }
        const double d = CneShapeDistance(before, now);
        figures += "Patch after the order drag: orders " + std::to_string(now.Order(0)) + " x " +
                   std::to_string(now.Order(1)) + ", within " + CpnNumber(d) + " of before\n";
        if (now.Order(0) != 5) faults.push_back("the order drag left Patch's U order " + std::to_string(now.Order(0)));
        if (!(d <= 1e-9)) faults.push_back("the order drag moved Patch by " + CpnNumber(d));
        before = now;
    }

    // After the extrapolation arrow's drag: 20 x 20 samples of the surface
    // before it lie on the new one (the kernel's global closest point).
    void CheckExtrapolated(const CRhinoDoc& doc, std::string& figures)
    {
        ON_NurbsSurface now;
        if (!CneSurface(doc, now)) {
            faults.push_back("after the extrapolation Patch is missing");
            return;
        }
        HevKrRefPtr<KrxNurbsDiPar> kernel = HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(&now));
        if (!kernel) {
            faults.push_back("the kernel takes no Patch after the extrapolation");
            return;
        }
        double worst = 0.0;
        const ON_Interval du = before.Domain(0), dv = before.Domain(1);
        for (int i = 0; i < 20; ++i) {
            for (int j = 0; j < 20; ++j) {
                const ON_3dPoint p = before.PointAt(du.ParameterAt(i / 19.0), dv.ParameterAt(j / 19.0));
                double uv[2] = {0.0, 0.0};
                const double distance = kernel->ClosestPoint(Krx3DPoint(p.x, p.y, p.z), uv, false);
                worst = std::max(worst, distance >= 0.0 ? distance : 1e300);
            }
        }
        ON_BoundingBox was = before.BoundingBox(), is = now.BoundingBox();
        const double growth = is.m_max.x - was.m_max.x;
        figures += "Patch after the extrapolation: x up to " + CpnNumber(is.m_max.x) + ", before " +
                   CpnNumber(was.m_max.x) + ", the drag " + CpnNumber(reach) + " along X; the surface before lies within " +
                   CpnNumber(worst) + " of it\n";
        // The edge follows the arrow: it grows by the drag's length.
        if (!(std::fabs(growth - reach) <= 0.02 * reach))
            faults.push_back("the extrapolation grew Patch by " + CpnNumber(growth) + ", the drag was " + CpnNumber(reach));
        if (!(is.m_max.x > was.m_max.x + 1e-6)) faults.push_back("the extrapolation did not extend Patch in U");
        if (!(worst <= 1e-9)) faults.push_back("the extrapolation moved the surface before it by " + CpnNumber(worst));
        before = now;
    }

    // After PlaneAdjustOneRow: every row across the grown direction planar.
    void CheckPlane(const CRhinoDoc& doc, std::string& figures)
    {
        ON_NurbsSurface now;
        if (!CneSurface(doc, now)) {
            faults.push_back("after PlaneAdjustOneRow Patch is missing");
            return;
        }
        const int dir = grown < 0 ? 1 : grown;
        double worst = 0.0;
        for (int r = 0; r < now.CVCount(dir); ++r) worst = std::max(worst, CneRowPlaneDistance(now, dir, r));
        figures += "Patch's rows after PlaneAdjustOneRow lie within " + CpnNumber(worst) + " of their planes\n";
        if (!(worst <= 1e-9)) faults.push_back("after PlaneAdjustOneRow a row is " + CpnNumber(worst) + " off its plane");
        before = now;
    }
};

}  // namespace orvane_e2e
