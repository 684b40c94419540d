// The order label, the two fix labels and the extrapolation arrows of the
// control-polygon tool: where they sit, which options the labels offer and
// how the fix counts follow the stored curve and the point handle.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/cphandles/HevKrUI3DPolyToolContext.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/curves/KrxCurve.h"

namespace {

// The labels keep the directions of the world axes, so they do not turn with the curve; just the
// origin moves.
Krx3DAxis PolyLabelAxis(const Krx3DPoint& origin) {
    return Krx3DAxis(origin, Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
}

// The normalisation of a direction: (1, 0, 0) for a zero vector.
Krx3DVector PolyUnit(const Krx3DVector& v) {
    const double l = v.Length();
    return l > 0.0 && std::isfinite(l) ? v * (1.0 / l) : Krx3DVector(1, 0, 0);
}

}  // namespace

void HevKrUI3DPolyTool::PlaceAuxHandles(bool dragging) {
    HevKrRefPtr<KrxCurve> curve;
    if (!ReadCurve(curve) || !m_extrapolMinHandle || !m_extrapolMaxHandle) {
        return;
    }
    KrxMatPlane view;
    HevKrCurrentView().GetViewPlane(view);
    HevKrUI3DExtrapolationHandle* arrows[2] = {m_extrapolMinHandle.Get(), m_extrapolMaxHandle.Get()};
    const double parameters[2] = {curve->GetStartParameter(), curve->GetEndParameter()};
    for (int k = 0; k < 2; ++k) {
        double p[3] = {0, 0, 0};
        double d[3] = {0, 0, 0};
        curve->Evaluate(parameters[k], p, d);
        const Krx3DPoint point(p[0], p[1], p[2]);
        const Krx3DVector derivative(d[0], d[1], d[2]);
        // The derivative points along the curve, which at the start means into it. It is reversed
        // there, so that both arrows point away from the curve.
        arrows[k]->SetGeometry(point, k == 0 ? derivative * -1.0 : derivative, dragging);

        KrxMatPlane plane;
        ComputeEndArrowPlane(point, derivative, view, plane);
        // During a drag the arrows keep the plane they had at its start. Exchanging it between two
        // mouse moves would make the dragged position jump.
        if (!dragging) {
            arrows[k]->SetSpecialPlane(plane, false);
        }
    }
}

void HevKrUI3DPolyTool::ComputeEndArrowPlane(const Krx3DPoint& point, const Krx3DVector& derivative,
                                             const KrxMatPlane& viewPlane, KrxMatPlane& plane) {
    Krx3DVector viewY;
    viewPlane.GetYAxis(viewY);
    const Krx3DVector tangent = PolyUnit(derivative);
    KrxMatPlane own;
    own.SetOrigin(point);
    // Both branches span the same plane, through the tangent and the view's y axis, but with the
    // axes exchanged, which turns the normal round. For a tangent (1, 0, 0) and a view y axis (0,
    // 1, 0) the dot product is 0, so the axes are (0, 1, 0) and (1, 0, 0).
    if (std::fabs(derivative.Dot(viewY)) > 0.001) {
        const Krx3DVector b = PolyUnit(tangent.Cross(viewY));
        own.SetAxes(tangent, PolyUnit(b.Cross(tangent)));
    } else {
        const Krx3DVector b = PolyUnit(viewY.Cross(tangent));
        own.SetAxes(PolyUnit(tangent.Cross(b)), tangent);
    }
    plane = own;
    HevKrUI3DHandle::AlignPlaneToView(plane, viewPlane);
    Krx3DVector normal;
    plane.GetNormal(normal);
    const double angle = normal.AngleTo(tangent);
    // A facing plane (nearly) across the tangent would not hold the drag.
    if (!(angle >= 0.2 && angle <= M_PI - 0.2)) {
        plane = own;
    }
}

void HevKrUI3DPolyTool::PlaceOrderHandle() {
    HevKrRefPtr<KrxCurve> curve;
    if (!ReadCurve(curve) || !m_orderContainer || !m_orderHandle) {
        return;
    }
    const double a = curve->GetStartParameter();
    // The label sits at 40 percent of the parameter range: for a range of 2 to 7 that is t = 4.
    // The container's frame carries the position, so the handle itself is placed at the local
    // origin.
    const double t = a + 0.4 * (curve->GetEndParameter() - a);
    double p[3] = {0, 0, 0};
    curve->Evaluate(t, p);
    Krx3DAxis axis = PolyLabelAxis(Krx3DPoint(p[0], p[1], p[2]));
    m_orderContainer->SetFrame(axis);
    m_orderHandle->PlaceAt(Krx3DPoint());
}

void HevKrUI3DPolyTool::UpdateOrderHandle() {
    if (!m_curveBound || !m_orderHandle) {
        return;
    }
    PlaceAuxHandles(false);
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(HevKrWString(u"NurbsCrvKnots"), found, -1);
    if (auto* knots = dynamic_cast<HevKrParValue*>(found.Get())) {
        // Two knots are just the two ends of the range. The option list is refilled only when the
        // lowest order really changes, and this has to come before the current option is set,
        // because the option index counts from m_minOrder.
        const int count = knots->CountDoubles();
        // A curve with interior knots is offered orders from 4 only.
        if (count > 2 && m_minOrder == 2) {
            m_minOrder = 4;
            FillOptions(*m_orderHandle, "%2d", 4, 16);
        } else if (count == 2 && m_minOrder == 4) {
            m_minOrder = 2;
            FillOptions(*m_orderHandle, "%2d", 2, 16);
        }
    }
    found.Reset();
    FindParameter(HevKrWString(u"NurbsCrvOrder"), found, -1);
    if (auto* order = dynamic_cast<HevKrParValue*>(found.Get())) {
        // Options are counted from 0: with a lowest order of 4, order 6 is option 2.
        m_orderHandle->SetCurrentOption(order->GetInt() - m_minOrder);
        PlaceOrderHandle();
    }
}

void HevKrUI3DPolyTool::PlaceFixMarkers() {
    // With fewer than two points there are no separate ends to which the labels could be attached.
    if (!m_polyHandle || m_polyHandle->GetPointCount() < 2) {
        return;
    }
    Krx3DPoint start, end;
    Krx3DVector startDirection(1, 0, 0), endDirection(1, 0, 0);
    m_polyHandle->GetEndHandleFrame(true, start, startDirection);
    m_polyHandle->GetEndHandleFrame(false, end, endDirection);
    if (m_fixMinContainer && m_fixMinHandle) {
        Krx3DAxis axis = PolyLabelAxis(start);
        m_fixMinContainer->SetFrame(axis);
        m_fixMinHandle->PlaceAt(Krx3DPoint(), startDirection);
    }
    if (m_fixMaxContainer && m_fixMaxHandle) {
        Krx3DAxis axis = PolyLabelAxis(end);
        m_fixMaxContainer->SetFrame(axis);
        m_fixMaxHandle->PlaceAt(Krx3DPoint(), endDirection);
    }
}

void HevKrUI3DPolyTool::OnPointCountChanged() {
    if (!m_polyHandle) {
        return;
    }
    const int n = m_polyHandle->GetPointCount();
    if (n == m_pointCount) {
        return;
    }
    // The early return above keeps these steps to real changes of the count. The handle gets new
    // fix counts only if the shorter or longer option lists altered them.
    m_fixCountsChanged = true;
    m_pointCount = n;
    PlaceFixMarkers();
    if (RebuildFixOptions()) {
        m_polyHandle->SetFixedPointsAtStart(m_fixMin);
        m_polyHandle->SetFixedPointsAtEnd(m_fixMax);
    }
}

bool HevKrUI3DPolyTool::RebuildFixOptions() {
    if (!m_fixMinHandle || !m_fixMaxHandle) {
        return false;
    }
    const int n = m_polyHandle ? m_polyHandle->GetPointCount() : 0;
    const int oldMin = m_fixMin;
    const int oldMax = m_fixMax;
    // The two ends share the points, and at least one point stays free. With 6 points and 2 fixed
    // at the end, the start is offered 0 to 3. The count is read back from the label, and the
    // second list is built with this new value, so the order of the two blocks matters.
    FillOptions(*m_fixMinHandle, "Fix%2d", 0, std::max(1, n - m_fixMax) - 1);
    m_fixMinHandle->SetCurrentOption(m_fixMin);
    m_fixMin = m_fixMinHandle->GetCurrentIndex();
    FillOptions(*m_fixMaxHandle, "Fix%2d", 0, std::max(1, n - m_fixMin) - 1);
    m_fixMaxHandle->SetCurrentOption(m_fixMax);
    m_fixMax = m_fixMaxHandle->GetCurrentIndex();
    return m_fixMin != oldMin || m_fixMax != oldMax;
}

// Passes the counts to the handle and the labels but does not store them in the curve;
// WriteFixCounts does that.
void HevKrUI3DPolyTool::PushFixCounts() {
    if (m_polyHandle) {
        m_polyHandle->SetFixedPointsAtStart(m_fixMin);
        m_polyHandle->SetFixedPointsAtEnd(m_fixMax);
    }
    if (m_fixMinHandle) {
        m_fixMinHandle->SetCurrentOption(m_fixMin);
    }
    if (m_fixMaxHandle) {
        m_fixMaxHandle->SetCurrentOption(m_fixMax);
    }
}

void HevKrUI3DPolyTool::RebuildFixOptionsAndPush() {
    if (RebuildFixOptions() && m_polyHandle) {
        m_polyHandle->SetFixedPointsAtStart(m_fixMin);
        m_polyHandle->SetFixedPointsAtEnd(m_fixMax);
        m_polyHandle->RefreshDrawable();
    }
}

void HevKrUI3DPolyTool::SetFixCounts(int start, int end) {
    if (start == m_fixMin && end == m_fixMax) {
        return;
    }
    m_fixMin = start;
    m_fixMax = end;
    PushFixCounts();
    // The option lists may not allow the requested counts. The corrected values go to the handle
    // first, and WriteFixCounts comes after that, so the curve stores the counts that are really
    // in effect.
    if (RebuildFixOptions() && m_polyHandle) {
        m_polyHandle->SetFixedPointsAtStart(m_fixMin);
        m_polyHandle->SetFixedPointsAtEnd(m_fixMax);
        m_polyHandle->RefreshDrawable();
    }
    WriteFixCounts();
    if (m_polyHandle) {
        m_polyHandle->RefreshDrawable();
    }
}

void HevKrUI3DPolyTool::WriteFixCounts() {
    if (HevKrParCurveAccess* access = EnsureCurveAccess()) {
        access->SetFixEnd(0, m_fixMin);
        access->SetFixEnd(1, m_fixMax);
    }
}

void HevKrUI3DPolyTool::SyncFixFromCurve() {
    HevKrParCurveAccess* access = EnsureCurveAccess();
    if (access == nullptr) {
        return;
    }
    // This is the opposite direction to WriteFixCounts: the curve's counts replace those of the
    // tool. Nothing is written back, and equal counts end the call before any handle is touched.
    const int s = access->GetFixEnd(0);
    const int e = access->GetFixEnd(1);
    if (s == m_fixMin && e == m_fixMax) {
        return;
    }
    m_fixCountsChanged = true;
    m_fixMin = s;
    m_fixMax = e;
    PushFixCounts();
    RebuildFixOptionsAndPush();
    if (m_polyHandle) {
        m_polyHandle->RefreshDrawable();
    }
}

void HevKrUI3DPolyTool::UpdateForceEntry() {
    if (m_contextFrame) {
        m_contextFrame->EnableForce2D(m_planarMode != 2 && !m_onSurface && !m_joinMode && m_curveBound);
    }
}

void HevKrUI3DPolyTool::RebuildHandles() {
    // The point count comes first, because the fix labels depend on it. The markers are placed
    // again afterwards, since that call returns early when the count is unchanged although the
    // ends may have moved.
    OnPointCountChanged();
    PlaceFixMarkers();
    UpdateOrderHandle();
    UpdateForceEntry();
}

void HevKrUI3DPolyTool::RefreshAfterEdit() {
    PlaceAuxHandles(false);
    PlaceFixMarkers();
    UpdateBoundingSphere();
    Redraw();
}

void HevKrUI3DPolyTool::UpdateEndHandles() {
    PlaceFixMarkers();
    // A negative index means that the label has no current option. The count known so far is then
    // kept.
    if (m_fixMinHandle && m_fixMinHandle->GetCurrentIndex() >= 0) {
        m_fixMin = m_fixMinHandle->GetCurrentIndex();
    }
    if (m_fixMaxHandle && m_fixMaxHandle->GetCurrentIndex() >= 0) {
        m_fixMax = m_fixMaxHandle->GetCurrentIndex();
    }
}

void HevKrUI3DPolyTool::SetContextEntries(const HevKrUI3DPolyContextEntries& entries) {
    m_pickEntries = entries;
    // The entries for matching points are switched off for a curve on a surface. This changes the
    // tool's copy, and the caller's entries stay as they are.
    if (m_onSurface) {
        m_pickEntries.matchPt = m_pickEntries.matchPtTan = false;
        m_pickEntries.matchPtBoth = m_pickEntries.matchPtTanBoth = false;
    }
}
