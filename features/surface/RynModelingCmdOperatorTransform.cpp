// The tools of the control-point modelling operator that move many control
// points from one gesture: the scaling of one dragged point read as a factor
// about the scale centre (action 32), and the compass (action 31), which
// moves the selected points rigidly or puts them onto its axes or plane.
//
// Both read the user's nets from the control-net elements, write the moved
// points into those nets and rebuild the slots from them. A slot whose net
// does not match its geometry point for point (a substitute net of the
// Bezier modelling) is left alone: its points are not the surface's.
#include "features/surface/RynModelingCmdOperator.h"

#include "framework/HevKrParList.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

#include <cmath>
#include <vector>

namespace {

// A factor at or below this scales nothing.
constexpr double kScaleMinimumFactor = 0.001;

// Guards values read from parameters or built from a drag: one NaN or infinite component would
// spread through the arithmetic into the control points written back.
bool TransformFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }
bool TransformFinite(const Krx3DVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// A null array, an index outside 0 to count - 1 or a failed read gives an empty reference. The
// negative index of a slot without an element can therefore be passed straight in, and callers
// test only the result.
HevKrRefPtr<HevKrParList> TransformElement(HevKrParArray* array, int index) {
    HevKrRefPtr<HevKrParList> element;
    if (array == nullptr || index < 0 || index >= array->GetCount() || !array->GetElement(index, element)) {
        // The reset keeps a failed read from handing out whatever the call may have left in the
        // reference.
        element.Reset();
    }
    return element;
}

// A null list and a missing value both come back as an empty reference, so one test at the caller
// covers the two.
HevKrRefPtr<HevKrParValue> TransformValue(HevKrParList* list, const char16_t* name) {
    HevKrRefPtr<HevKrParValue> value;
    if (list != nullptr) {
        list->FindValue(HevKrWString(name), value);
    }
    return value;
}

// Whether the element's net stands for the slot's surface point for point.
bool TransformSameNet(const KrxNurbsDiPar& net, const KrxNurbsDiPar& slot) {
    // The points are later copied index by index between the two, so both counts and both orders
    // must agree. Positions are not compared: a net with a dragged point still passes, which the
    // search for the changed element relies on.
    return net.GetNumberOfControlPointsU() == slot.GetNumberOfControlPointsU() &&
           net.GetNumberOfControlPointsV() == slot.GetNumberOfControlPointsV() &&
           net.GetOrderU() == slot.GetOrderU() && net.GetOrderV() == slot.GetOrderV();
}

// Dimension 3 is asked of both because their control points are read and written as 3D points at
// the same index.
bool TransformSamePolygon(const KrxNurbsMonoForm& polygon, const KrxNurbsMonoForm& slot) {
    return polygon.GetNumberOfControlPoints() == slot.GetNumberOfControlPoints() &&
           polygon.GetOrder() == slot.GetOrder() && polygon.GetDimension() == 3 && slot.GetDimension() == 3;
}

// An index past the end counts as not selected, so an empty or short flag list is fine. Surface
// callers pass the flat index i * columns + j with columns the V count: with 4 columns, point (2,
// 1) is flag 9.
bool TransformSelected(const std::vector<bool>& flags, int index) {
    return index >= 0 && index < static_cast<int>(flags.size()) && flags[index];
}

// The scaling of one point: uniform about the centre, or along the drag
// direction m from the plane through the centre with normal m.
struct ScaleStep {
    Krx3DPoint centre;
    // Need not have unit length, since Apply divides by m.Dot(m). It must not be zero in the
    // directional case; RunScale3D ensures that, because a zero m gives the factor 0, which it
    // refuses.
    Krx3DVector m;
    // The starting 0 lies below kScaleMinimumFactor, so a step whose factor was never worked out
    // is refused rather than collapsing points onto the centre.
    double h = 0.0;
    bool uniform = true;

    // With the centre at the origin, h = 1.5 and p = (2, 4, 0), the uniform case gives (3, 6, 0).
    // Along m = (2, 0, 0) the base is (0, 4, 0) and the result (3, 4, 0): only the part along m
    // grows.
    Krx3DPoint Apply(const Krx3DPoint& p) const {
        if (uniform) {
            return centre + (p - centre) * h;
        }
        // The foot of p on the plane through the centre with normal m. Points in that plane are
        // their own foot and so stay put for any h.
        const Krx3DPoint base = p - m * ((p - centre).Dot(m) / m.Dot(m));
        return base + (p - base) * h;
    }
};

}  // namespace

// Compares the nets of the active slots with the slots' own geometry and stops at the first
// difference. At most one of the two indices is set; both stay -1 when nothing differs. Nets that
// do not match their slot in counts and orders are passed over, as they would differ without
// having been dragged.
void RynModelingCmdOperator::FindChangedElement(HevKrParArray* surfaces, HevKrParArray* curves, int& surface,
                                                int& curve) {
    surface = curve = -1;
    for (int s = 0; s < GetFaceSlotCount(); ++s) {
        if (!IsSlotActive(s)) continue;
        if (m_surfaces[s]) {
            const int e = FindIndexOf(m_surfaceElementSlots, s);
            const HevKrRefPtr<HevKrParList> element = TransformElement(surfaces, e);
            HevKrRefPtr<KrxNurbsDiPar> net;
            // The tolerance 0.0 lets even the smallest drag count as a change.
            if (element && HevKrParNurbsDiParAccess(element).GetSurface(net) && net &&
                TransformSameNet(*net, *m_surfaces[s]) && !net->IsEqual(*m_surfaces[s], 0.0)) {
                surface = e;
                return;
            }
        } else if (const auto* slotCurve = dynamic_cast<const KrxNurbsMonoForm*>(m_curves[s].Get())) {
            const int e = FindIndexOf(m_curveElementSlots, s);
            const HevKrRefPtr<HevKrParList> element = TransformElement(curves, e);
            HevKrRefPtr<KrxCurve> read;
            const auto* polygon = element && HevKrParCurveAccess(element).GetCurve(read)
                                      ? dynamic_cast<const KrxNurbsMonoForm*>(read.Get())
                                      : nullptr;
            if (polygon != nullptr && TransformSamePolygon(*polygon, *slotCurve) && !polygon->IsEqual(*slotCurve, 0.0)) {
                curve = e;
                return;
            }
        }
    }
}

// Finds the dragged point, turns its move from the slot's old position to the net's new one into a
// factor, and applies that factor to the old points of the active slots. The slots must still hold
// the geometry from before the drag when this runs, otherwise old and new place coincide and no
// factor can be read.
void RynModelingCmdOperator::RunScale3D() {
    HevKrParList* list = GetParameterList();
    HevKrParArray* surfaces = FindArray(u"ControlPtNurbsSurfaces");
    HevKrParArray* curves = FindArray(u"ControlPtNurbsCurves");
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    if (list == nullptr || surfaces == nullptr || curves == nullptr || !factory) {
        return;
    }
    HevKrRefPtr<HevKrParValue> centreValue = TransformValue(list, u"ScaleCenter");
    if (!centreValue) {
        return;
    }
    ScaleStep step;
    HevKrParValueAccess(centreValue).GetPoint(step.centre);
    // Chooses between scaling about the centre in all directions and scaling only along the
    // direction of the drag.
    step.uniform = list->GetBool(HevKrWString(u"Scale3D"));
    if (!TransformFinite(step.centre)) {
        return;
    }
    const Krx3DPoint& c = step.centre;

    // Up to two selected points tell whether the selection limits the
    // scaling.
    int selected = 0;
    // Counting stops at two because only that threshold matters. With no or one selected point the
    // whole net of each matching active slot is scaled; with two or more, only the selected points
    // are.
    for (HevKrParArray* array : {surfaces, curves}) {
        for (int e = 0; e < array->GetCount() && selected < 2; ++e) {
            std::vector<bool> flags;
            const HevKrRefPtr<HevKrParList> element = TransformElement(array, e);
            if (!element) continue;
            if (array == surfaces) {
                HevKrParNurbsDiParAccess(element).GetFixSelection(flags);
            } else {
                HevKrParCurveAccess(element).GetFixSelection(flags);
            }
            for (std::size_t k = 0; k < flags.size() && selected < 2; ++k) {
                if (flags[k]) ++selected;
            }
        }
    }

    int draggedSurface = FindModifiedElement(surfaces, HevKrWString(u"NurbsSrfCtrlPoints"));
    int draggedCurve = FindModifiedElement(curves, HevKrWString(u"NurbsCrvCtrlPoints"));
    if (draggedSurface < 0 && draggedCurve < 0) {
        // The dialog's copy mirrors the user's nets into these elements with
        // their change marks cleared: the dragged element is then the first
        // active one whose net is no longer its slot's.
        FindChangedElement(surfaces, curves, draggedSurface, draggedCurve);
    }
    // The marks are cleared only after the search that reads them, and before the first return
    // that follows, so a refused drag is not found again by its mark.
    surfaces->ClearModified();
    curves->ClearModified();

    // The factor from the dragged point's old place Po and new place Pn.
    int draggedSlot = -1;
    int draggedU = -1, draggedV = -1;
    for (int s = 0; s < GetFaceSlotCount() && draggedSlot < 0; ++s) {
        if (!IsSlotActive(s)) continue;
        Krx3DPoint po, pn;
        if (m_surfaces[s]) {
            const int e = FindIndexOf(m_surfaceElementSlots, s);
            // The drag is known by element, so each slot is traced back to its element first.
            // Slots whose element is another one cannot supply the factor.
            if (e < 0 || e != draggedSurface) continue;
            const HevKrRefPtr<HevKrParList> element = TransformElement(surfaces, e);
            if (!element) continue;
            HevKrParNurbsDiParAccess access(element);
            HevKrRefPtr<KrxNurbsDiPar> net;
            int u = -1, v = -1;
            access.GetCurrentPosition(u, v);
            // The current position is an index into the net and is checked against it before use;
            // a stale or unset position would read outside the control points.
            if (!access.GetSurface(net) || !net || !TransformSameNet(*net, *m_surfaces[s]) || u < 0 || v < 0 ||
                u >= net->GetNumberOfControlPointsU() || v >= net->GetNumberOfControlPointsV()) {
                continue;
            }
            // The net already holds the dragged position, while the slot's surface still holds the
            // one before the drag. Their difference is the whole gesture.
            net->GetControlPoint(u, v, pn);
            m_surfaces[s]->GetControlPoint(u, v, po);
            draggedU = u;
            draggedV = v;
        } else if (const auto* slotCurve = dynamic_cast<const KrxNurbsMonoForm*>(m_curves[s].Get())) {
            const int e = FindIndexOf(m_curveElementSlots, s);
            if (e < 0 || e != draggedCurve) continue;
            const HevKrRefPtr<HevKrParList> element = TransformElement(curves, e);
            if (!element) continue;
            HevKrParCurveAccess access(element);
            HevKrRefPtr<KrxCurve> read;
            const int u = access.GetCurrentPosition();
            const auto* polygon = access.GetCurve(read) ? dynamic_cast<const KrxNurbsMonoForm*>(read.Get()) : nullptr;
            if (polygon == nullptr || !TransformSamePolygon(*polygon, *slotCurve) || u < 0 ||
                u >= polygon->GetNumberOfControlPoints()) {
                continue;
            }
            polygon->GetControlPoint(0, u, pn);
            slotCurve->GetControlPoint(0, u, po);
            draggedU = u;
        } else {
            continue;
        }
        draggedSlot = s;
        const Krx3DVector old = po - c;
        // A point that started on the centre gives no line to measure along. It takes the other
        // branch, where b is 0, and ends with the factor 0.
        if (step.uniform && old.Length() > 0.0) {
            // The foot of Pn on the line from the centre through Po; a foot
            // beyond the centre would turn the net inside out.
            const double along = (pn - c).Dot(old) / old.Dot(old);
            step.h = along > 0.0 ? along : 0.0;
        } else {
            step.m = pn - po;
            const double a = (pn - c).Dot(step.m);
            const double b = old.Dot(step.m);
            const double length = step.m.Length();
            const double t = length > 0.0 ? std::fabs(b) / length : 0.0;
            // The ratio of the new to the old distance from the plane through the centre. Po = (1,
            // 0, 0) and Pn = (3, 0, 0) about the origin give m = (2, 0, 0), a = 6, b = 2 and h = 3
            // / 1 = 3. Different signs mean the point crossed the plane, and b = 0 that it started
            // in it; both give 0 and are refused.
            step.h = ((a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0)) && t > 0.0 ? (std::fabs(a) / length) / t : 0.0;
        }
    }
    if (draggedSlot < 0) {
        return;
    }
    if (!std::isfinite(step.h) || !(step.h > kScaleMinimumFactor) || !TransformFinite(step.m)) {
        // No scaling: the dragged net shows the slot's points again, so that
        // a later run does not take the bare drag for an edit.
        UpdateControlNet(draggedSlot);
        return;
    }

    HevKrRefPtr<HevKrConfig> config = OperatorConfig();
    for (int k = 0; k < GetFaceSlotCount(); ++k) {
        if (!IsSlotActive(k)) continue;
        if (m_surfaces[k]) {
            const HevKrRefPtr<HevKrParList> element = TransformElement(surfaces, FindIndexOf(m_surfaceElementSlots, k));
            if (!element) continue;
            HevKrParNurbsDiParAccess access(element);
            HevKrRefPtr<KrxNurbsDiPar> net;
            // The same match as in the search for the dragged point: writing slot points into a
            // net of another layout would mix up the indices.
            if (!access.GetSurface(net) || !net || !TransformSameNet(*net, *m_surfaces[k])) continue;
            std::vector<bool> flags;
            access.GetFixSelection(flags);
            const int columns = net->GetNumberOfControlPointsV();
            for (int i = 0; i < net->GetNumberOfControlPointsU(); ++i) {
                for (int j = 0; j < columns; ++j) {
                    if (selected == 2 && !TransformSelected(flags, i * columns + j)) continue;
                    // In the directional case the dragged point already stands where the user put
                    // it, and Apply would give that place again apart from rounding. The uniform
                    // case does rewrite it, onto its line through the centre.
                    if (!step.uniform && k == draggedSlot && i == draggedU && j == draggedV) continue;
                    Krx3DPoint p;
                    // Read from the slot, not from the net: the factor refers to the positions
                    // before the drag, and the net's dragged point has already moved.
                    m_surfaces[k]->GetControlPoint(i, j, p);
                    net->SetControlPoint(i, j, step.Apply(p));
                }
            }
            // The control points were changed in place, so a box computed earlier no longer fits;
            // it is dropped before the face is built from the net.
            net->InvalidateBoundingBox();
            HevKrRefPtr<HevKrTopObject> body;
            RebuildFace(body, m_faces[k], net);
            // Face and surface are replaced together or not at all, so the slot never pairs a new
            // surface with an old body.
            if (!body) continue;
            m_faces[k] = body;
            m_surfaces[k] = net;
            UpdateControlNet(k);
        } else if (const auto* slotCurve = dynamic_cast<const KrxNurbsMonoForm*>(m_curves[k].Get())) {
            const HevKrRefPtr<HevKrParList> element = TransformElement(curves, FindIndexOf(m_curveElementSlots, k));
            if (!element) continue;
            HevKrParCurveAccess access(element);
            HevKrRefPtr<KrxCurve> read;
            auto* polygon = access.GetCurve(read) ? dynamic_cast<KrxNurbsMonoForm*>(read.Get()) : nullptr;
            if (polygon == nullptr || !TransformSamePolygon(*polygon, *slotCurve)) continue;
            std::vector<bool> flags;
            access.GetFixSelection(flags);
            for (int i = 0; i < polygon->GetNumberOfControlPoints(); ++i) {
                if (selected == 2 && !TransformSelected(flags, i)) continue;
                if (!step.uniform && k == draggedSlot && i == draggedU) continue;
                Krx3DPoint p;
                slotCurve->GetControlPoint(0, i, p);
                polygon->SetControlPoint(0, i, step.Apply(p));
            }
            // A curve slot has no face to rebuild; its body is made anew from the polygon. The
            // slot takes both body and curve only once that has worked.
            HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromKernelCurve(config.Get(), read, false);
            if (!body) continue;
            m_faces[k] = HevKrRefPtr<HevKrTopObject>(body);
            m_curves[k] = read;
            UpdateControlNet(k);
        }
    }
}

// With p at 0 or below the selected points of the active surface slots are turned about the centre
// and then shifted. 1 to 3 put them onto a compass axis, 5 fits the compass to them, 6 makes the
// compass the construction plane, and the other positive values project them onto its plane. Curve
// slots are not moved.
void RynModelingCmdOperator::RunTransformation(const Krx3DVector& translation, const Krx3x3Matrix& rotation,
                                               const Krx3DPoint& centre) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParValue> planeValue = TransformValue(list, u"TransformationPlane");
    const int p = list->GetInt(HevKrWString(u"ProjectOnCompass"));
    // A request is served once, or refused once: it never waits for the
    // next run.
    if (p != 0) {
        list->SetInt(HevKrWString(u"ProjectOnCompass"), 0);
    }
    if (!planeValue) {
        return;
    }
    // The access holds the value from here on.
    HevKrParValueAccess compassAccess(planeValue);
    const KrxMatPlane compass = compassAccess.GetPlane();
    Krx3DPoint origin;
    Krx3DVector x, y, normal;
    compass.GetOrigin(origin);
    compass.GetAxes(x, y);
    compass.GetNormal(normal);
    // Asked only of the compass requests: a rigid motion uses the translation, rotation and centre
    // passed in, not the axes.
    if (p > 0 && (!TransformFinite(origin) || !TransformFinite(x) || !TransformFinite(y) || !(normal.Length() > 0.0))) {
        // A compass without a plane has no axes to put points on.
        return;
    }
    if (p == 6) {
        HevKrCPlanesManagerImpl::Instance().SetConstructionPlane(compass);
        return;
    }
    HevKrParArray* surfaces = FindArray(u"ControlPtNurbsSurfaces");
    HevKrParArray* curves = FindArray(u"ControlPtNurbsCurves");
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    if (surfaces == nullptr || curves == nullptr || !factory) {
        return;
    }
    // The norm covers the nine matrix entries with one test, as a NaN or infinite entry makes it
    // non-finite.
    if (p <= 0 && (!TransformFinite(translation) || !TransformFinite(centre) || !std::isfinite(rotation.Norm()))) {
        return;
    }
    // No motion moves nothing: the points are not even rounded through the
    // centre.
    const Krx3x3Matrix identity;
    // The comparison is exact, so even a very small turn or shift still counts as a motion.
    if (p <= 0 && translation.Length() == 0.0 && rotation.A11 == identity.A11 && rotation.A12 == identity.A12 &&
        rotation.A13 == identity.A13 && rotation.A21 == identity.A21 && rotation.A22 == identity.A22 &&
        rotation.A23 == identity.A23 && rotation.A31 == identity.A31 && rotation.A32 == identity.A32 &&
        rotation.A33 == identity.A33) {
        return;
    }
    // In the order of the requests: 1 picks x, 2 picks y and 3 the normal, each through the
    // compass origin.
    const Krx3DLine axes[3] = {Krx3DLine(origin, x), Krx3DLine(origin, y), Krx3DLine(origin, normal)};

    for (int s = 0; s < GetFaceSlotCount(); ++s) {
        if (!IsSlotActive(s) || !m_surfaces[s]) continue;
        const HevKrRefPtr<HevKrParList> element = TransformElement(surfaces, FindIndexOf(m_surfaceElementSlots, s));
        if (!element) continue;
        HevKrParNurbsDiParAccess access(element);
        HevKrRefPtr<KrxNurbsDiPar> net;
        if (!access.GetSurface(net) || !net || !TransformSameNet(*net, *m_surfaces[s])) continue;
        std::vector<bool> flags;
        access.GetFixSelection(flags);
        std::vector<Krx3DPoint> points;
        bool moved = false;
        const int columns = net->GetNumberOfControlPointsV();
        for (int i = 0; i < net->GetNumberOfControlPointsU(); ++i) {
            for (int j = 0; j < columns; ++j) {
                // Unlike the scaling, a missing selection here means that no point moves.
                if (!TransformSelected(flags, i * columns + j)) continue;
                Krx3DPoint point;
                net->GetControlPoint(i, j, point);
                Krx3DPoint to;
                // A fit only gathers the points and leaves the net as it is, so moved stays false
                // and the slot is not rebuilt.
                if (p == 5) {
                    points.push_back(point);
                    continue;
                }
                if (p <= 0) {
                    // For example, the point (2, 0, 0) about the centre (1, 0, 0), with a quarter
                    // turn that takes x to y and the shift (0, 0, 5), goes to (1, 0, 0) + (0, 1,
                    // 0) + (0, 0, 5) = (1, 1, 5).
                    to = centre + rotation * Krx3DVector(point - centre) + translation;
                } else if (p <= 3) {
                    axes[p - 1].ClosestPoint(point, to);
                } else {
                    compass.ProjectPoint(point, to);
                }
                net->SetControlPoint(i, j, to);
                moved = true;
            }
        }
        if (p == 5) {
            KrxMatPlane fitted;
            // Fewer than three points do not fix a plane, and points on one line may not either,
            // so the fit has to succeed before the compass is touched.
            if (points.size() >= 3 && PlaneFromPointList(points, fitted)) {
                Krx3DPoint foot;
                // The compass keeps its place as far as the new plane allows: its origin moves to
                // the nearest point of that plane instead of to wherever the fit put the origin.
                fitted.ProjectPoint(origin, foot);
                fitted.SetOrigin(foot);
                compassAccess.SetPlane(fitted);
                compassAccess.GetValue()->PublishModify();
            }
            continue;
        }
        // A slot without a selected point keeps its face, which spares a rebuild with no change.
        if (!moved) continue;
        net->InvalidateBoundingBox();
        HevKrRefPtr<HevKrTopObject> body;
        RebuildFace(body, m_faces[s], net);
        if (!body) continue;
        m_faces[s] = body;
        m_surfaces[s] = net;
        UpdateControlNet(s);
    }
}
