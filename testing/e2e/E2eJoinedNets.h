// What the joined-nets run reads back, measured the same way by the headless
// run and by zorhost's (testing/macros/joined-nets-matching.zhm on
// patches.zh3dm): the joined net of "Patch" and "PatchB" and the joined
// polygon of "Curve" and "CurveB" shown as one, the drag of a point of the
// shared row moving both patches as one net and keeping their common
// boundary, the drag of the joint moving both curves, one undo and one redo
// of the whole command, the matching of PatchB onto Patch with continuity 1,
// the split of Patch into two faces along its middle iso-curve, and the
// reopened bytes.
//
// Only the host stand-in's document and geometry classes are used here, so
// that zorhost's run can include the header as it stands; what the run
// reads of the plug-in's tools comes in through JnToolReads (see
// E2eJoinedNetsTools.h for a program that has the plug-in's code at hand).
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_viewport.h"
#include "platform/host/ui/zh_input.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/e2e/E2eControlPointNet.h"

namespace orvane_e2e {

// The plug-in's tools as the run reads them; a null function reads nothing
// (and the check that needs it fails).
struct JnToolReads {
    // The first joined net's size, whether it shows, and how many of the
    // single nets' tools show beside it; false when there is no joined net.
    bool (*joinedNet)(int& rows, int& columns, bool& shown, int& itemToolsShown) = nullptr;
    // The first joined polygon's point count and whether it shows; false
    // when there is none.
    bool (*joinedPolygon)(int& points, bool& shown) = nullptr;
};

// A curve's control polygon (Euclidean points); empty when the object is no
// NURBS-convertible curve.
inline std::vector<ON_3dPoint> JnPolygon(const CRhinoDoc& doc, const char16_t* name)
{
    std::vector<ON_3dPoint> points;
    const CRhinoObject* o = CpnObjectNamed(doc, name);
    const ON_Curve* c = o ? ON_Curve::Cast(o->Geometry()) : nullptr;
    ON_NurbsCurve nurbs;
    if (!c || c->GetNurbForm(nurbs) <= 0) return points;
    for (int i = 0; i < nurbs.CVCount(); ++i) {
        ON_3dPoint p;
        nurbs.GetCV(i, p);
        points.push_back(p);
    }
    return points;
}

inline CpnNet JnNet(const CRhinoDoc& doc, const char16_t* name)
{
    const ON_Brep* brep = CpnBrepNamed(doc, name);
    return brep ? CpnFaceNet(*brep) : CpnNet();
}

// The surface of the brep's first face; null without one.
inline const ON_Surface* JnSurface(const ON_Brep* brep)
{
    if (!brep || brep->m_F.Count() < 1) return nullptr;
    const int si = brep->m_F[0].m_si;
    return si >= 0 && si < brep->m_S.Count() ? brep->m_S[si] : nullptr;
}

// The angle in degrees between two normals, either orientation.
inline double JnNormalAngle(ON_3dVector a, ON_3dVector b)
{
    if (!a.Unitize() || !b.Unitize()) return std::numeric_limits<double>::infinity();
    const double angle = std::acos(std::clamp(a * b, -1.0, 1.0)) * 180.0 / ON_PI;
    return std::min(angle, 180.0 - angle);
}

// The largest distance and normal angle (degrees) between a boundary of
// one surface, sampled at `count` points, and another brep: each sample's
// global closest point on the brep, the two normals there.
struct JnSeamFigures {
    int samples = 0;
    double distance = -1.0;
    double angle = -1.0;
};

// The boundary u = u0 of `surface` (v over its domain) against `brep`.
inline JnSeamFigures MeasureSeam(const ON_Surface& surface, double u0, const ON_Brep& brep, int count = 41)
{
    JnSeamFigures m;
    const ON_Surface* other = JnSurface(&brep);
    if (!other) return m;
    const ON_Interval v = surface.Domain(1);
    m.distance = m.angle = 0.0;
    for (int k = 0; k < count; ++k) {
        const double t = v.ParameterAt(static_cast<double>(k) / (count - 1));
        const ON_3dPoint p = surface.PointAt(u0, t);
        ON_COMPONENT_INDEX ci;
        double s = 0.0, r = 0.0;
        ON_3dPoint foot;
        if (!RhinoBrepClosestPoint(brep, p, &ci, &s, &r, &foot)) {
            m.distance = m.angle = std::numeric_limits<double>::infinity();
            return m;
        }
        // The foot's parameters on the face, wherever it was found.
        double fu = s, fv = r;
        if (ci.m_type != ON_COMPONENT_INDEX::brep_face) other->GetClosestPoint(foot, &fu, &fv);
        m.distance = std::max(m.distance, p.DistanceTo(foot));
        m.angle = std::max(m.angle, JnNormalAngle(surface.NormalAt(u0, t), other->NormalAt(fu, fv)));
        ++m.samples;
    }
    return m;
}

// The state of one run, told each input item after it ran.
struct JnState {
    explicit JnState(const JnToolReads& reads) : reads(reads) {}

    JnToolReads reads;
    std::vector<std::string> faults;
    std::map<std::string, std::string> opened, afterOk, beforeSave;
    CpnNet nets[2];                       // Patch, PatchB as opened
    std::vector<ON_3dPoint> polygons[2];  // Curve, CurveB as opened
    CpnNet matchedPatch;                  // Patch before the split
    ON_NurbsSurface patchBeforeSplit;
    ON_3dVector moves[2] = {ON_3dVector(0, 0, 0), ON_3dVector(0, 0, 0)};
    int downs = 0, drags = 0, downX = 0, downY = 0, stepsBefore = 0;
    double pointTolerance = 0.01, normalTolerance = 0.5;  // the operator's, in world units and degrees

    void Fault(const std::string& text) { faults.push_back(text); }

    void Open(CRhinoDoc& doc)
    {
        opened = orvane_test::ObjectBytes(doc);
        stepsBefore = doc.UndoRecordCount();
        nets[0] = JnNet(doc, u"Patch");
        nets[1] = JnNet(doc, u"PatchB");
        polygons[0] = JnPolygon(doc, u"Curve");
        polygons[1] = JnPolygon(doc, u"CurveB");
        for (const CpnNet& n : nets)
            if (n.count[0] != 4 || n.count[1] != 4) Fault("a patch's net is not 4 x 4 as opened");
        if (polygons[0].size() != 6 || polygons[1].size() != 4) Fault("the curves do not have 6 and 4 points");
        if (!polygons[0].empty() && !polygons[1].empty() && polygons[0].back() != polygons[1].front())
            Fault("CurveB does not start where Curve ends");
    }

    // The macro's two left drags: the first on Patch's (3, 1), which is
    // PatchB's (0, 1), the second on the joint of the curves. Each must
    // start on its point within a pixel; its travel converted into the world
    // is what the point must move by.
    void Mouse(CRhinoDoc& doc, const ON_Viewport& vp, const zh::InputItem& item, std::string& figures)
    {
        if (item.kind != zh::InputKind::Mouse || item.mouseButton != zh::MouseButton::Left) return;
        if (item.mouseAction == zh::MouseAction::Down) {
            const int k = downs++;
            downX = item.x, downY = item.y;
            if (k >= 2) return;  // the split tool's click
            ON_3dPoint target;
            if (k == 0) {
                const CpnNet net = JnNet(doc, u"Patch");
                if (!net.Has(3, 1)) return Fault("no net of Patch to drag");
                target = net.At(3, 1);
            } else {
                const std::vector<ON_3dPoint> polygon = JnPolygon(doc, u"Curve");
                if (polygon.empty()) return Fault("no polygon of Curve to drag");
                target = polygon.back();
            }
            double x = 0.0, y = 0.0;
            const bool projects = CpnViewPixel(vp, target, x, y);
            figures += std::string(k == 0 ? "the shared row's point" : "the joint") + " shows at " + CpnNumber(x) +
                       ", " + CpnNumber(y) + ", the macro presses at " + std::to_string(item.x) + ", " +
                       std::to_string(item.y) + "\n";
            if (!projects || std::fabs(x - item.x) > 1.0 || std::fabs(y - item.y) > 1.0)
                Fault(std::string("drag ") + std::to_string(k + 1) + " does not start on its point");
        } else if (item.mouseAction == zh::MouseAction::Up && drags < 2 && downs == drags + 1) {
            if (!CpnPixelMove(vp, item.x - downX, item.y - downY, moves[drags]))
                Fault("the view's pixels do not convert into the world");
            ++drags;
        }
    }

    // The joined net and polygon show as one each, the single tools hidden.
    void CheckShown(CRhinoDoc& doc, std::string& figures)
    {
        if (orvane_test::ObjectBytes(doc) != opened) Fault("showing the joined nets changed the objects");
        int rows = 0, columns = 0, itemsShown = -1, points = 0;
        bool netShown = false, polygonShown = false;
        if (!reads.joinedNet || !reads.joinedNet(rows, columns, netShown, itemsShown)) {
            Fault("no joined net");
        } else {
            figures += "joined net " + std::to_string(rows) + " x " + std::to_string(columns) + ", shown " +
                       std::to_string(netShown) + ", single nets shown " + std::to_string(itemsShown) + "\n";
            if (rows * columns != 28 || std::min(rows, columns) != 4)
                Fault("the joined net is " + std::to_string(rows) + " x " + std::to_string(columns) + ", not 7 x 4");
            if (!netShown) Fault("the joined net does not show");
            if (itemsShown != 0) Fault(std::to_string(itemsShown) + " single nets show beside the joined one");
        }
        if (!reads.joinedPolygon || !reads.joinedPolygon(points, polygonShown)) {
            Fault("no joined polygon");
        } else {
            figures += "joined polygon of " + std::to_string(points) + " points, shown " +
                       std::to_string(polygonShown) + "\n";
            if (points != 9) Fault("the joined polygon has " + std::to_string(points) + " points, not 9");
            if (!polygonShown) Fault("the joined polygon does not show");
        }
    }

    // The nets after the first drag: the shared point moved in both
    // patches by the drag, every other point where it was (nothing selected:
    // the laws carry no neighbour along, their weight is 1 at the dragged
    // point and 0 elsewhere), and the two boundary curves one curve.
    void CheckNets(CRhinoDoc& doc, const std::string& when, std::string& figures)
    {
        const CpnNet now[2] = {JnNet(doc, u"Patch"), JnNet(doc, u"PatchB")};
        const int at[2][2] = {{3, 1}, {0, 1}};
        const char* names[2] = {"Patch", "PatchB"};
        for (int s = 0; s < 2; ++s) {
            const CpnMoveFigures m = MeasureNetMove(nets[s], now[s], at[s][0], at[s][1], moves[0]);
            figures += CpnMoveFigureLine(m, std::string(names[s]) + " " + when);
            for (const std::string& f : CpnMoveFaults(m, moves[0], std::string(names[s]) + " " + when)) Fault(f);
        }
        const ON_Surface* a = JnSurface(CpnBrepNamed(doc, u"Patch"));
        const ON_Surface* b = JnSurface(CpnBrepNamed(doc, u"PatchB"));
        if (!a || !b) return Fault(when + ": a patch is missing");
        double gap = 0.0;
        for (int k = 0; k <= 40; ++k) {
            const double t = k / 40.0;
            gap = std::max(gap, a->PointAt(a->Domain(0).Max(), a->Domain(1).ParameterAt(t))
                                    .DistanceTo(b->PointAt(b->Domain(0).Min(), b->Domain(1).ParameterAt(t))));
        }
        figures += "common boundary " + when + ": the patches' boundary curves " + CpnNumber(gap) + " apart\n";
        if (!(gap <= 1e-9)) Fault(when + ": the common boundary is " + CpnNumber(gap) + " apart");
        if (std::fabs(moves[0].Length()) < 1.0) Fault(when + ": the shared row's drag moved too little to tell");
    }

    // The polygons after the second drag: the joint moved for both curves
    // by the drag, every other point where it was.
    void CheckPolygons(CRhinoDoc& doc, const std::string& when, std::string& figures)
    {
        const std::vector<ON_3dPoint> now[2] = {JnPolygon(doc, u"Curve"), JnPolygon(doc, u"CurveB")};
        for (int c = 0; c < 2; ++c) {
            if (now[c].size() != polygons[c].size() || now[c].empty())
                return Fault(when + ": a curve lost its polygon or changed its size");
            const size_t joint = c == 0 ? now[c].size() - 1 : 0;
            double others = 0.0;
            for (size_t i = 0; i < now[c].size(); ++i)
                if (i != joint) others = std::max(others, now[c][i].DistanceTo(polygons[c][i]));
            const ON_3dVector moved = now[c][joint] - polygons[c][joint];
            const double error = (moved - moves[1]).Length();
            figures += std::string(c == 0 ? "Curve" : "CurveB") + " " + when + ": the joint moved by " +
                       CpnPointText(ON_3dPoint(moved)) + " (off by " + CpnNumber(error) + "), the others by " +
                       CpnNumber(others) + "\n";
            if (!(error <= 1e-6)) Fault(when + ": the joint did not follow the drag in both curves");
            if (!(others <= 1e-9)) Fault(when + ": a curve's other point moved");
        }
        if (now[0].back().DistanceTo(now[1].front()) > 1e-9) Fault(when + ": the curves no longer meet");
    }

    // After OK of the first command: one undo step, no new object.
    void CheckEdited(CRhinoDoc& doc, std::string& figures)
    {
        if (drags != 2) Fault("the two drags did not end before OK");
        CheckNets(doc, "after OK", figures);
        CheckPolygons(doc, "after OK", figures);
        afterOk = orvane_test::ObjectBytes(doc);
        if (afterOk.size() != opened.size()) Fault("the command changed the number of objects");
        if (doc.UndoRecordCount() != stepsBefore + 1)
            Fault("the command left " + std::to_string(doc.UndoRecordCount() - stepsBefore) + " undo steps");
    }

    void CheckUndo(CRhinoDoc& doc)
    {
        if (orvane_test::ObjectBytes(doc) != opened) Fault("one undo does not give back the four objects' bytes");
    }

    // After the redo the edited bytes; before the matching the patches meet
    // with a kink beyond the normal tolerance, so the check after it can
    // fail.
    void CheckRedo(CRhinoDoc& doc, std::string& figures)
    {
        if (orvane_test::ObjectBytes(doc) != afterOk) Fault("one redo does not bring back the edited bytes");
        const ON_Surface* b = JnSurface(CpnBrepNamed(doc, u"PatchB"));
        const ON_Brep* patch = CpnBrepNamed(doc, u"Patch");
        if (!b || !patch) return Fault("before the matching a patch is missing");
        const JnSeamFigures m = MeasureSeam(*b, b->Domain(0).Min(), *patch);
        figures += "before the matching: " + std::to_string(m.samples) + " samples, distance " +
                   CpnNumber(m.distance) + ", normal angle " + CpnNumber(m.angle) + " degrees\n";
        if (!(m.angle > normalTolerance)) Fault("before the matching the patches already meet tangentially");
    }

    // PatchB matched onto Patch with continuity 1 at 41 samples of its
    // boundary at x = 60; Patch itself unchanged by the matching.
    void CheckMatched(CRhinoDoc& doc, std::string& figures)
    {
        const ON_Surface* b = JnSurface(CpnBrepNamed(doc, u"PatchB"));
        const ON_Brep* patch = CpnBrepNamed(doc, u"Patch");
        if (!b || !patch) return Fault("after the matching a patch is missing");
        const JnSeamFigures m = MeasureSeam(*b, b->Domain(0).Min(), *patch);
        figures += "after the matching: " + std::to_string(m.samples) + " samples, distance " +
                   CpnNumber(m.distance) + ", normal angle " + CpnNumber(m.angle) + " degrees\n";
        if (m.samples != 41) Fault("the matched boundary was not sampled 41 times");
        if (!(m.distance < pointTolerance)) Fault("after the matching PatchB is " + CpnNumber(m.distance) + " off Patch");
        if (!(m.angle < normalTolerance))
            Fault("after the matching the normals differ by " + CpnNumber(m.angle) + " degrees");
        const std::map<std::string, std::string> now = orvane_test::ObjectBytes(doc);
        for (const auto& entry : now)
            if (afterOk.count(entry.first) == 0) Fault("the matching made a new object");
        const CpnNet p = JnNet(doc, u"Patch");
        bool same = p.points.size() == 16;
        const CpnNet edited = [&] {
            CpnNet n = nets[0];
            if (n.Has(3, 1)) n.points[3 * 4 + 1] = n.points[3 * 4 + 1] + moves[0];
            return n;
        }();
        for (size_t k = 0; same && k < p.points.size(); ++k) same = p.points[k].DistanceTo(edited.points[k]) <= 1e-9;
        if (!same) Fault("the matching changed the reference Patch");
        const ON_Surface* s = JnSurface(patch);
        if (s) s->GetNurbForm(patchBeforeSplit);
    }

    // Patch split along its middle iso-curve: "Patch" keeps one side, a new
    // face the other. Every sample of Patch before the split lies on one of
    // them within 1e-9 (global closest point), and their common boundary is
    // the iso-curve of Patch at the foot point's parameter of the split
    // position (the surface's middle point, where the split toggle puts
    // it).
    void CheckSplit(CRhinoDoc& doc, std::string& figures)
    {
        if (patchBeforeSplit.CVCount(0) < 2) return Fault("no Patch before the split");
        std::vector<const ON_Brep*> pieces;
        for (const CRhinoObject* o : doc.ObjectTable()) {
            if (!o || o->IsDeleted()) continue;
            const ON_Brep* b = ON_Brep::Cast(o->Geometry());
            // Every face but the two that were there besides Patch.
            if (b && o->Attributes().Name() != ON_wString(u"Panel") && o->Attributes().Name() != ON_wString(u"PatchB"))
                pieces.push_back(b);
        }
        figures += "the split left " + std::to_string(pieces.size()) + " faces where Patch was\n";
        if (pieces.size() != 2) return Fault("the split left " + std::to_string(pieces.size()) + " faces, not 2");
        const ON_Surface& s = patchBeforeSplit;
        const ON_Interval u = s.Domain(0), v = s.Domain(1);
        // The split position: the middle point of Patch; its foot's u.
        const ON_3dPoint middle = s.PointAt(u.Mid(), v.Mid());
        double footU = 0.0, footV = 0.0;
        if (!s.GetClosestPoint(middle, &footU, &footV)) return Fault("the split position has no foot on Patch");
        double worst = 0.0;
        for (int a = 0; a <= 20; ++a) {
            for (int b = 0; b <= 20; ++b) {
                const ON_3dPoint p = s.PointAt(u.ParameterAt(a / 20.0), v.ParameterAt(b / 20.0));
                double best = std::numeric_limits<double>::infinity();
                for (const ON_Brep* piece : pieces) {
                    ON_COMPONENT_INDEX ci;
                    double ps = 0.0, pt = 0.0;
                    ON_3dPoint foot;
                    if (RhinoBrepClosestPoint(*piece, p, &ci, &ps, &pt, &foot)) best = std::min(best, p.DistanceTo(foot));
                }
                worst = std::max(worst, best);
            }
        }
        figures += "the two faces cover Patch within " + CpnNumber(worst) + "\n";
        if (!(worst <= 1e-9)) Fault("a point of Patch lies " + CpnNumber(worst) + " off both faces");
        // Each face's boundary at the cut against the iso-curve u = footU.
        double seam = std::numeric_limits<double>::infinity();
        for (const double side0 : {0.0, 1.0}) {
            const ON_Surface* first = JnSurface(pieces[0]);
            const ON_Surface* second = JnSurface(pieces[1]);
            if (!first || !second) break;
            // The piece whose u range ends (or starts) at the cut.
            const double cut0 = side0 == 0.0 ? first->Domain(0).Max() : first->Domain(0).Min();
            const double cut1 = side0 == 0.0 ? second->Domain(0).Min() : second->Domain(0).Max();
            double gap = 0.0;
            for (int k = 0; k <= 40; ++k) {
                const ON_3dPoint iso = s.PointAt(footU, v.ParameterAt(k / 40.0));
                gap = std::max({gap, iso.DistanceTo(first->PointAt(cut0, first->Domain(1).ParameterAt(k / 40.0))),
                                iso.DistanceTo(second->PointAt(cut1, second->Domain(1).ParameterAt(k / 40.0)))});
            }
            seam = std::min(seam, gap);
        }
        figures += "the common boundary lies within " + CpnNumber(seam) + " of the iso-curve u = " + CpnNumber(footU) +
                   "\n";
        if (!(seam <= 1e-9)) Fault("the two faces' common boundary is not Patch's iso-curve at the split position");
    }
};

}  // namespace orvane_e2e
