// The control-net tool's reactions to its context menu (plane adjustment,
// marker symbol, matching, harmonizing, inverting, overcrowning, rows,
// knots, view, compass, symmetry plane, plane fix), to a value change of its
// point handle, and to the finished value edit of one of its handles.
//
// A tool bound to the surface parameters changes its surface and writes it
// back; an unbound tool either leaves the operation (it holds no surface) or
// reports the change to its listeners. Whatever precondition fails ends a
// handler without a message and without any change.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "framework/HevKrConfig.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/cphandles/HevKrUI3DMeshAttrHandles.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DMeshToolContext.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/cptools/HevKrUI3DSymmetryPlaneSave.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/queries/KrxGeometricUtilities.h"

namespace {

// No net grows beyond this many rows or columns, nor shrinks below two.
constexpr int kMaxNetCount = 16;
// Insertion is refused in a direction that already holds 16 points, so 15 can still become 16.
// Removal needs at least 3 in the direction it shortens, so 3 can still become 2.
constexpr int kMinNetCount = 2;

// The attribute index whose support handle has the element name; -1 when
// there is none.
int AttributeIndex(const char* elementName) {
    // A linear scan in which the first match wins. Entries without a name are skipped before
    // strcmp, which must not be given a null pointer.
    for (int k = 0; k < HevKrUI3DMeshTool::kAttributeCount; ++k) {
        const char* name = HevKrUI3DMeshTool::GetAttributeElementName(k);
        if (name != nullptr && std::strcmp(name, elementName) == 0) {
            return k;
        }
    }
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- subscriptions

void HevKrUI3DMeshTool::SubscribeContextEvents() {
    // The frame and the point handle are tested separately, so a tool that has only one of them
    // still gets that one's events. The last argument, 0, arrives as the handlers' unnamed int
    // parameter, which none of them reads.
    if (HevKrUI3DMeshToolContext* frame = m_contextFrame.Get()) {
        Subscribe(frame, HevKrMeshPlaneAdjustEvent(), &HevKrUI3DMeshTool::OnPlaneAdjust, 0);
        Subscribe(frame, HevKrMarkerSymbolEvent(), &HevKrUI3DMeshTool::OnMarkerSymbol, 0);
        Subscribe(frame, HevKrMeshMatchEvent(), &HevKrUI3DMeshTool::OnMatch, 0);
        Subscribe(frame, HevKrMeshHarmonizeEvent(), &HevKrUI3DMeshTool::OnHarmonize, 0);
        Subscribe(frame, HevKrMeshInvertEvent(), &HevKrUI3DMeshTool::OnInvert, 0);
        Subscribe(frame, HevKrMeshOvercrownEvent(), &HevKrUI3DMeshTool::OnOvercrown, 0);
        Subscribe(frame, HevKrMeshInsertRowEvent(), &HevKrUI3DMeshTool::OnInsertRow, 0);
        Subscribe(frame, HevKrMeshRemoveRowEvent(), &HevKrUI3DMeshTool::OnRemoveRow, 0);
        Subscribe(frame, HevKrMeshInsertKnotEvent(), &HevKrUI3DMeshTool::OnInsertKnot, 0);
        Subscribe(frame, HevKrMeshAdjustViewEvent(), &HevKrUI3DMeshTool::OnAdjustView, 0);
        Subscribe(frame, HevKrMeshAlignCompassEvent(), &HevKrUI3DMeshTool::OnAlignCompass, 0);
        Subscribe(frame, HevKrMeshSaveSymmetryPlaneEvent(), &HevKrUI3DMeshTool::OnSaveSymmetryPlane, 0);
        Subscribe(frame, HevKrMeshPlaneFixEvent(), &HevKrUI3DMeshTool::OnPlaneFix, 0);
    }
    if (m_meshHandle) {
        Subscribe(m_meshHandle.Get(), HevKrUIDlgChangeValueEvent(), &HevKrUI3DMeshTool::OnPointHandleValueChanged, 0);
    }
}

// ---------------------------------------------------------------- common tails

void HevKrUI3DMeshTool::FinishNetCommand() {
    // Common end of the commands on a bound surface. The point handle is told of a
    // default-constructed edit state, and the deferred commit is flushed afterwards, even when
    // there is no point handle to notify.
    if (m_meshHandle) {
        m_meshHandle->NotifyEditState(HevKrUI3DEditState());
    }
    HevKrUIBase::FlushDeferredCommit();
}

// Writes the edited surface back and brings the handles in line with it. The write has to come
// first, because both handles then reload from the parameter and would otherwise pick up the old
// net. Both flags go on to RefreshFromParameter unchanged: the handlers that add or remove rows or
// knots pass frames as true, while harmonizing, inverting and overcrowning pass false.
void HevKrUI3DMeshTool::CommitNet(bool frames, bool reset) {
    if (m_surfaceAccess && m_surface) {
        WriteSurface(*m_surface, true);
    }
    if (m_sizeHandle) {
        m_sizeHandle->ReloadFromParameter();
    }
    if (m_meshHandle) {
        m_meshHandle->RefreshFromParameter(frames, reset);
    }
    FinishNetCommand();
}

// For commands that also work on an unbound tool. A bound tool finishes the command itself; an
// unbound one publishes a change event with state 0 and no modifiers, whereas OnHandleEditState
// publishes the real state and modifiers of an edit.
void HevKrUI3DMeshTool::ReportNetChange() {
    if (m_surfaceBound) {
        FinishNetCommand();
    } else {
        Publish(HevKrMeshChangeEvent(0, 0, false), 0);
    }
}

// Copies a row-major point list into the surface's net. The surface must already have its final
// size, and the list must hold a full row of `columns` points for each of its rows, as no index is
// checked here. With 5 columns, point (2, 3) is read from index 2 * 5 + 3 = 13.
void HevKrUI3DMeshTool::SetNetFromPoints(KrxNurbsDiPar& surface, const std::vector<Krx3DPoint>& points,
                                         int columns) {
    const int nu = surface.GetNumberOfControlPointsU();
    const int nv = surface.GetNumberOfControlPointsV();
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            surface.SetControlPoint(i, j, points[static_cast<size_t>(i) * columns + j]);
        }
    }
}

// ---------------------------------------------------------------- plane adjustment, marker, matching

void HevKrUI3DMeshTool::OnPlaneAdjust(HevKrMeshPlaneAdjustEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrMeshPlaneAdjustEvent::StaticTypeDescriptor()) || !m_meshHandle) {
        return;
    }
    // Holds a reference to the tool until the handler returns. Publishing and committing can run
    // listeners that release the tool, and members are still used after such calls. The other
    // handlers that hold `keep` do so for the same reason.
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    // The align plane type 4 works with the net's frames as they are now.
    if (m_alignPlaneType == 4) {
        m_meshHandle->UpdateNetFrames();
    }
    // The handle moves the net first; its drawable is rebuilt before the redraw so that the new
    // positions are shown, and the change is reported last. A bound surface is not required, since
    // ReportNetChange deals with both cases.
    m_meshHandle->PlaneAdjust(event.mode);
    m_meshHandle->RefreshDrawable();
    Redraw();
    ReportNetChange();
}

void HevKrUI3DMeshTool::OnMarkerSymbol(HevKrMarkerSymbolEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrMarkerSymbolEvent::StaticTypeDescriptor()) || !m_meshHandle) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    // The attribute takes the symbol (the net drawable and the frame's entry
    // follow), then the dialog parameter bound to it.
    const int index = AttributeIndex("AMarkerSymbol");
    OnSupportInt(GetAttributeParameterName(index), event.symbol, -1);
    // The support handle is optional: without one the attribute set above still holds, and just
    // the write to the bound parameter is left out.
    if (HevKrUI3DSupportHandle* support = GetAttributeSupportHandle(index)) {
        support->WriteInt(event.symbol, 0, 0);
    }
}

void HevKrUI3DMeshTool::OnMatch(HevKrMeshMatchEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrMeshMatchEvent::StaticTypeDescriptor()) || !m_meshHandle || !event.active ||
        !m_surfaceBound) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    HevKrMeshRequestMatchEvent request;
    request.mode = event.withTangent;
    // A picked boundary edge takes precedence over a picked boundary point. The request names
    // either a side or a row and column, with -1 in the fields that do not apply, and sideGiven
    // tells the receiver which form it has. `both` is passed on for a side only; for a point it is
    // forced to false.
    const int side = m_meshHandle->GetPickedBoundaryEdge();
    if (side >= 0) {
        request.side = side;
        request.row = -1;
        request.column = -1;
        request.sideGiven = true;
        request.both = event.both;
    } else {
        int row = 0;
        int column = 0;
        // With neither an edge nor a point picked on the boundary there is nothing to match, so no
        // request is published.
        if (!m_meshHandle->GetPickedBoundaryPoint(row, column)) {
            return;
        }
        request.side = -1;
        request.row = row;
        request.column = column;
        request.sideGiven = false;
        request.both = false;
    }
    Publish(request, 0);
    FinishNetCommand();
}

// ---------------------------------------------------------------- surface edits

void HevKrUI3DMeshTool::OnHarmonize(HevKrMeshHarmonizeEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrMeshHarmonizeEvent::StaticTypeDescriptor()) || !m_meshHandle || !m_surfaceBound) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    // Reads the surface anew so that the reparametrisation starts from the parameter's present
    // state. `s` shares the object with m_surface, so what is changed through it is what CommitNet
    // writes.
    ReadSurface();
    const HevKrRefPtr<KrxNurbsDiPar> s = m_surface;
    if (!s) {
        return;
    }
    const HevKrConfig config;
    if (s->ReparametriseByChordLength(m_meshHandle->IsOnPoint(), m_meshHandle->IsAlongRow(), &config) &&
        m_surfaceAccess) {
        CommitNet(false, false);
    }
}

void HevKrUI3DMeshTool::OnInvert(HevKrMeshInvertEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrMeshInvertEvent::StaticTypeDescriptor()) || !m_surfaceBound) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    const HevKrRefPtr<KrxNurbsDiPar> s = EditedSurface();
    if (!s) {
        return;
    }
    // The handle test was already made by EditedSurface. Point mode is asked first and swaps the
    // two directions. Otherwise a row has a fixed U index and runs through the V indices, so
    // inverting along a row reverses V, and inverting along a column reverses U.
    if (m_meshHandle->IsOnPoint()) {
        s->SwapUV();
    } else if (m_meshHandle->IsAlongRow()) {
        s->ReverseV();
    } else {
        s->ReverseU();
    }
    CommitNet(false, false);
}

void HevKrUI3DMeshTool::OnOvercrown(HevKrMeshOvercrownEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrMeshOvercrownEvent::StaticTypeDescriptor()) || !m_surfaceBound || !m_surfaceAccess ||
        !m_sizeHandle || !m_meshHandle) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    ReadSurface();
    // The computation works through a local pointer, and this handler assigns it to m_surface only
    // on success, just before the commit that writes m_surface.
    HevKrRefPtr<KrxNurbsDiPar> crowned = m_surface;
    if (!crowned) {
        return;
    }
    if (ComputeOvercrown(crowned, m_meshHandle->IsAlongRow(), m_overcrowningType, m_overcrowningLength)) {
        m_surface = crowned;
        CommitNet(false, false);
    }
}

// Common start of the edits that write the surface back. It reads the surface anew and returns
// null unless the surface, its access and both handles exist, which is why callers use
// m_meshHandle without testing it again. The result is the object m_surface refers to, not a copy:
// assigning to it changes what CommitNet writes.
HevKrRefPtr<KrxNurbsDiPar> HevKrUI3DMeshTool::EditedSurface() {
    ReadSurface();
    if (!m_surface || !m_surfaceAccess || !m_sizeHandle || !m_meshHandle) {
        return HevKrRefPtr<KrxNurbsDiPar>();
    }
    return m_surface;
}

void HevKrUI3DMeshTool::OnInsertRow(HevKrMeshInsertRowEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrMeshInsertRowEvent::StaticTypeDescriptor()) || !m_surfaceBound) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    const HevKrRefPtr<KrxNurbsDiPar> s = EditedSurface();
    if (!s) {
        return;
    }
    const int nu = s->GetNumberOfControlPointsU();
    const int nv = s->GetNumberOfControlPointsV();
    int ar = 0;
    int ac = 0;
    // Two positions are used: the control point nearest to the pick decides whether the pick
    // counts as border, while the pick row and column tell where the new points go.
    m_meshHandle->GetNearestControlPoint(ar, ac);
    const int r = m_meshHandle->GetPickRow();
    const int c = m_meshHandle->GetPickColumn();
    const bool along = m_meshHandle->IsAlongRow();
    std::vector<Krx3DPoint> net;
    m_meshHandle->GetNetPoints(net);
    // All indexing below uses nv as the row length, so the handle's net must have exactly the
    // surface's size. The pick is checked against the same counts.
    if (static_cast<int>(net.size()) != nu * nv || r < 0 || c < 0 || r >= nu || c >= nv) {
        return;
    }
    // On the border the picked span is subdivided; inside, the picked row
    // or column is doubled, so that the shape stays until the user drags.
    const bool border = ar == 0 || ar == nu - 1 || ac == 0 || ac == nv - 1;
    // On the border the picked line itself gets one more point, so a row pick adds a column.
    // Inside, the picked line is doubled, so a row pick adds a row. For a column pick the two
    // results are exchanged.
    const bool newColumn = border == along;
    if ((newColumn && nv >= kMaxNetCount) || (!newColumn && nu >= kMaxNetCount)) {
        return;
    }
    // Subdividing needs the point after the picked one. With 4 columns and a row pick, c = 2 still
    // has the span from 2 to 3, but c = 3 has none.
    if (border && ((along && c + 1 >= nv) || (!along && r + 1 >= nu))) {
        return;  // no span after the picked point
    }
    const auto P = [&](int i, int j) { return net[static_cast<size_t>(i) * nv + j]; };
    const auto mid = [](const Krx3DPoint& a, const Krx3DPoint& b) {
        return Krx3DPoint((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2);
    };
    const int nu2 = newColumn ? nu : nu + 1;
    const int nv2 = newColumn ? nv + 1 : nv;
    std::vector<Krx3DPoint> grown;
    grown.reserve(static_cast<size_t>(nu2) * nv2);
    // Builds the larger net in row-major order, the new points directly after the picked index.
    // For a border pick along a row with c = 1 and 4 columns, each row becomes P0, P1, the middle
    // of P1 and P2, P2, P3. A new row is appended once the whole picked row has been copied, so
    // the order stays row-major.
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            grown.push_back(P(i, j));
            if (newColumn && j == c) {
                grown.push_back(border ? mid(P(i, c), P(i, c + 1)) : P(i, c));
            }
        }
        if (!newColumn && i == r) {
            for (int k = 0; k < nv; ++k) {
                grown.push_back(border ? mid(P(r, k), P(r + 1, k)) : P(r, k));
            }
        }
    }
    // One more control point in that direction, by one more order.
    KrxNurbsDiPar raised(*s);
    // The elevation is done on a copy, so a failure leaves the edited surface as it was. A single
    // cubic span goes from 4 to 5 points, as wanted; a cubic with one simple inner knot goes from
    // 5 to 7 and is refused by the count test.
    const bool elevated = newColumn ? raised.ElevateOrderV(1) : raised.ElevateOrderU(1);
    // A surface of several spans gains a point per span: the net then no
    // longer fits, and nothing is changed.
    if (!elevated || raised.GetNumberOfControlPointsU() != nu2 || raised.GetNumberOfControlPointsV() != nv2) {
        return;
    }
    // The elevation is needed for the larger net and its knots; its own control points are all
    // replaced by the list built above. The copy is then assigned into the shared surface, so that
    // CommitNet writes the new net.
    SetNetFromPoints(raised, grown, nv2);
    *s = raised;
    CommitNet(true, false);
}

void HevKrUI3DMeshTool::OnRemoveRow(HevKrMeshRemoveRowEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrMeshRemoveRowEvent::StaticTypeDescriptor()) || !m_surfaceBound) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    const HevKrRefPtr<KrxNurbsDiPar> s = EditedSurface();
    if (!s) {
        return;
    }
    const int nu = s->GetNumberOfControlPointsU();
    const int nv = s->GetNumberOfControlPointsV();
    const bool along = m_meshHandle->IsAlongRow();
    const int r = m_meshHandle->GetPickRow();
    const int c = m_meshHandle->GetPickColumn();
    std::vector<Krx3DPoint> net;
    m_meshHandle->GetNetPoints(net);
    // Only the direction that loses a line is checked against the minimum, and only its pick index
    // has to be valid. With a row pick, 3 rows may become 2, but 2 rows stay.
    if (static_cast<int>(net.size()) != nu * nv || (along && (nu <= kMinNetCount || r < 0 || r >= nu)) ||
        (!along && (nv <= kMinNetCount || c < 0 || c >= nv))) {
        return;
    }
    const int nu2 = along ? nu - 1 : nu;
    const int nv2 = along ? nv : nv - 1;
    std::vector<Krx3DPoint> reduced;
    // Copies the net without the picked row or column. The kept points stay in row-major order
    // with nv2 points per row, which SetNetFromPoints relies on.
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            if ((along && i == r) || (!along && j == c)) {
                continue;
            }
            reduced.push_back(net[static_cast<size_t>(i) * nv + j]);
        }
    }
    KrxNurbsDiPar lowered(*s);
    // The counterpart of insertion: one order less gives one control point less on a single span.
    // If the order cannot be lowered, or the counts do not fit the reduced net, the copy is
    // dropped and the surface stays unchanged.
    const bool done = along ? lowered.ElevateOrderU(-1) : lowered.ElevateOrderV(-1);
    if (!done || lowered.GetNumberOfControlPointsU() != nu2 || lowered.GetNumberOfControlPointsV() != nv2) {
        return;
    }
    SetNetFromPoints(lowered, reduced, nv2);
    *s = lowered;
    CommitNet(true, false);
}

void HevKrUI3DMeshTool::OnInsertKnot(HevKrMeshInsertKnotEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrMeshInsertKnotEvent::StaticTypeDescriptor()) || !m_surfaceBound) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    const HevKrRefPtr<KrxNurbsDiPar> s = EditedSurface();
    if (!s) {
        return;
    }
    // A row has a fixed U index, so a knot at a picked row belongs to the U direction, and one at
    // a picked column to V.
    const bool inU = m_meshHandle->IsAlongRow();
    const int index = inU ? m_meshHandle->GetPickRow() : m_meshHandle->GetPickColumn();
    const int count = inU ? m_meshHandle->GetRows() : m_meshHandle->GetColumns();
    // A knot goes between inner rows only.
    if (index < 1 || index > count - 2) {
        return;
    }
    const int points = inU ? s->GetNumberOfControlPointsU() : s->GetNumberOfControlPointsV();
    if (index >= points) {
        return;
    }
    const KrxKnotVector knots(inU ? s->GetKnotVectorU() : s->GetKnotVectorV());
    // The Greville abscissa is the mean of the order - 1 knots belonging to a control point, so
    // the new knot falls where the picked point has its influence. It must be taken before the
    // order is raised, because the index refers to the present net: for a single quadratic span on
    // 0 to 1, index 1 gives 1/2, but after raising to cubic it would give 1/3.
    const double t = knots.GetGrevilleAbscissa(index);
    if (!std::isfinite(t)) {
        return;
    }
    KrxNurbsDiPar edited(*s);
    int order = inU ? edited.GetOrderU() : edited.GetOrderV();
    // Orders below 4 are raised to cubic first, since the multiplicity used below is order - 3 and
    // would not be positive for them.
    if (order < 4) {
        const bool raised = inU ? edited.ElevateOrderU(4 - order) : edited.ElevateOrderV(4 - order);
        if (!raised) {
            return;
        }
        order = 4;
    }
    // A knot of multiplicity order - 3 leaves the surface twice continuously differentiable there:
    // order 4 gets a simple knot, order 6 a triple one (degree 5 less 3 is again 2). The last
    // argument selects the direction, 0 for U and 1 for V.
    edited.InsertKnot(t, order - 3, inU ? 0 : 1);
    *s = edited;
    CommitNet(true, false);
}

// ---------------------------------------------------------------- view, compass, symmetry plane, plane fix

void HevKrUI3DMeshTool::OnAdjustView(HevKrMeshAdjustViewEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrMeshAdjustViewEvent::StaticTypeDescriptor()) || !m_surfaceBound) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    // Only the view is changed here, so neither write access nor the size handle is required, and
    // nothing is committed at the end.
    ReadSurface();
    const HevKrRefPtr<KrxNurbsDiPar> s = m_surface;
    if (!s || !m_meshHandle) {
        return;
    }
    const int nu = s->GetNumberOfControlPointsU();
    const int nv = s->GetNumberOfControlPointsV();
    const auto CP = [&](int i, int j) {
        Krx3DPoint p;
        s->GetControlPoint(i, j, p);
        return p;
    };
    HevKrCurrentView view;
    KrxMatPlane plane;
    view.GetViewPlane(plane);
    Krx3DVector vx;
    Krx3DVector vy;
    Krx3DVector vn;
    plane.GetXAxis(vx);
    plane.GetYAxis(vy);
    plane.GetNormal(vn);

    if (m_meshHandle->IsOnPoint()) {
        // The selected points, by the selection flags of the list.
        std::vector<bool> flags;
        // The flags are in the same row-major order as the net. A list shorter than the net is
        // allowed: points beyond its end count as not selected.
        GetFixSelection(flags);
        std::vector<Krx3DPoint> selected;
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                const size_t k = static_cast<size_t>(i) * nv + j;
                if (k < flags.size() && flags[k]) {
                    selected.push_back(CP(i, j));
                }
            }
        }
        // Fewer than three points do not determine a plane, so the view stays as it is.
        if (selected.size() < 3) {
            return;
        }
        KrxMatPlane fitted;
        if (!PlaneFromPointList(selected, fitted)) {
            return;
        }
        Krx3DVector n;
        fitted.GetNormal(n);
        // The fitted normal becomes the view's Y axis, so the selected points' plane is seen
        // edge-on. It is first turned to the side of the present Y axis, so that the view is not
        // flipped upside down. Y cross normal gives the matching X axis. A normal parallel to the
        // viewing direction makes that product zero; if SetAxes refuses the axes, the view is not
        // touched.
        if (n.Dot(vy) < 0.0) {
            n = -n;
        }
        if (!plane.SetAxes(n.Cross(vn), n)) {
            return;
        }
        view.SetViewPlane(plane);
        return;
    }

    int r = m_meshHandle->GetPickRow();
    int c = m_meshHandle->GetPickColumn();
    int ar = 0;
    int ac = 0;
    m_meshHandle->GetNearestControlPoint(ar, ac);
    if (r < 0 || c < 0 || r >= nu || c >= nv || ar < 0 || ac < 0 || ar >= nu || ac >= nv) {
        return;
    }
    // Makes two distinct ends from the pick and its nearest point. With 4 rows, r = ar = 0 gives
    // the ends 0 and 3, r = ar = 1 gives 1 and 2, and r = 2 with ar = 3 gives 0 and 3. For r = ar
    // = 3 the end becomes 4, which the range test below rejects. Columns are treated alike.
    if (r == ar) {
        ar = r == 0 ? nu - 1 : r + 1;
    } else if (ar == nu - 1) {
        r = 0;
    }
    if (c == ac) {
        ac = c == 0 ? nv - 1 : c + 1;
    } else if (ac == nv - 1) {
        c = 0;
    }
    if (ar >= nu || ac >= nv) {
        return;
    }
    // A line at the end of a row (column) whose active end is the border
    // point stands for the whole row (column).
    const bool along = m_meshHandle->IsAlongRow();
    const Krx3DPoint a = CP(r, c);
    const Krx3DPoint b = along ? CP(r, ac) : CP(ar, c);
    std::vector<Krx3DPoint> collected;
    if (along && c == 0 && ac == nv - 1) {
        for (int j = 0; j < nv; ++j) {
            collected.push_back(CP(r, j));
        }
    } else if (!along && r == 0 && ar == nu - 1) {
        for (int i = 0; i < nu; ++i) {
            collected.push_back(CP(i, c));
        }
    } else {
        collected = {a, b};
    }
    Krx3DVector d = b - a;
    // A plane is fitted only to a whole row or column of more than two points. With just two, the
    // line gives a direction but no plane, and the remaining axis comes from the present view.
    const bool more = collected.size() > 2;
    Krx3DVector n(0, 0, 0);
    if (more) {
        KrxMatPlane fitted;
        if (PlaneFromPointList(collected, fitted)) {
            fitted.GetNormal(n);
        }
    }
    // The line is aligned with the view axis it is closest to, so the view turns as little as
    // possible. With angles of 20 degrees to X, 70 to Y and 85 to the normal, it becomes the X
    // axis. The comparisons are strict, so a tie with the normal goes to the last branch. In each
    // branch the direction is reversed if it points against its axis.
    const double u = d.LineAngleTo(vn);
    const double v = d.LineAngleTo(vx);
    const double w = d.LineAngleTo(vy);
    if (v < w && v < u) {
        if (d.Dot(vx) < 0.0) {
            d = -d;
        }
        Krx3DVector y = vy;
        // The normal of the fitted row becomes the Y axis, turned towards the present one, so that
        // the row's plane is seen edge-on.
        if (more) {
            y = n.Dot(vy) < 0.0 ? -n : n;
        }
        plane.SetAxes(d, y);
    } else if (w < u) {
        if (d.Dot(vy) < 0.0) {
            d = -d;
        }
        // Y cross normal gives X, which keeps the viewing direction as far as possible; a fitted
        // row supplies its own normal instead.
        Krx3DVector x = d.Cross(vn);
        if (more) {
            x = n.Dot(vx) < 0.0 ? -n : n;
        }
        plane.SetAxes(x, d);
    } else {
        if (d.Dot(vn) < 0.0) {
            d = -d;
        }
        // The view now looks along the line. Setting the normal alone leaves the choice of X and Y
        // to the plane; a fitted row fixes them, with its normal as X and normal cross X as Y, a
        // right-handed frame.
        plane.SetNormal(d);
        if (more) {
            const Krx3DVector x = n.Dot(vx) < 0.0 ? -n : n;
            plane.SetAxes(x, d.Cross(x));
        }
    }
    view.SetViewPlane(plane);
}

void HevKrUI3DMeshTool::OnAlignCompass(HevKrMeshAlignCompassEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrMeshAlignCompassEvent::StaticTypeDescriptor()) || !m_meshHandle) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    Krx3DAxis frame;
    // The handle derives the axis system from the three event flags. Only the compass is moved;
    // the net does not change, so no change is reported.
    m_meshHandle->ComputeAlignCompassAxis(event.toRow, event.toPlane, event.toPoints, frame);
    HevKrCurrentCompass compass;
    compass.SetAxis(frame, true);
}

void HevKrUI3DMeshTool::OnSaveSymmetryPlane(HevKrMeshSaveSymmetryPlaneEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrMeshSaveSymmetryPlaneEvent::StaticTypeDescriptor()) || !m_meshHandle) {
        return;
    }
    KrxMatPlane plane;
    m_meshHandle->GetSymmetryPlane(plane);
    SaveSymmetryPlaneAsWorkPlane(plane);
}

void HevKrUI3DMeshTool::OnPlaneFix(HevKrMeshPlaneFixEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrMeshPlaneFixEvent::StaticTypeDescriptor()) || !m_meshHandle) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    // The handle takes the flag directly, so the fix also works when no support handle exists to
    // write the parameter.
    m_meshHandle->SetImplicitFixOnPlane(event.fix);
    // The bound parameter brings the value back to the tool and the frame's
    // "Force2D" entry.
    if (HevKrUI3DSupportHandle* support = GetAttributeSupportHandle(AttributeIndex("AImplicitFixOnPlane"))) {
        support->WriteBool(event.fix, 0, 0);
    }
    Redraw();
    ReportNetChange();
}

void HevKrUI3DMeshTool::OnPointHandleValueChanged(HevKrUIDlgChangeValueEvent& event, HevKrEventSender&, int) {
    if (!event.IsA(HevKrUIDlgChangeValueEvent::StaticTypeDescriptor())) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(m_coorModeName, found, -1);
    // The cast of a null pointer gives null, so a missing parameter and one of another type both
    // end here.
    auto* value = dynamic_cast<HevKrParUIValue*>(found.Get());
    if (value == nullptr) {
        return;
    }
    // Model 1, View 0, Mesh 5, and round again; anything else goes to Model.
    const int current = value->GetInt();
    const int next = current == 0 ? 5 : current == 1 ? 0 : 1;
    // The tool's move mode is switched before the parameter is set and published, so listeners to
    // the modification already find the tool in the new mode.
    SetMoveMode(next);
    value->SetInt(next);
    value->PublishModify();
}

// ---------------------------------------------------------------- value edits of the handles

void HevKrUI3DMeshTool::OnHandleEditState(HevKrUI3DHandle* handle, const HevKrUIEditState& edit) {
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    // Each edit starts with the mark cleared, so that one left by an earlier arrow edit does not
    // affect an edit of another handle.
    if (m_surfaceAccess) {
        m_surfaceAccess->SetExtrapolationMode(false);
    }
    if (!m_surfaceBound) {
        Publish(HevKrMeshChangeEvent(edit.state, static_cast<std::uint32_t>(edit.modifiers), false), 0);
        return;
    }
    // Without a particular handle only the point handle is notified, and the extrapolation mark
    // stays cleared.
    if (handle == nullptr) {
        if (m_meshHandle) {
            m_meshHandle->NotifyEditState(edit);
        }
        return;
    }
    // The point handle is not notified of its own edit. Any other handle's edit is passed on to
    // both the size handle and the point handle.
    if (handle == m_meshHandle.Get() || !m_surfaceAccess) {
        return;
    }
    if (m_sizeHandle) {
        m_sizeHandle->NotifyEditState(edit);
    }
    if (m_meshHandle) {
        m_meshHandle->NotifyEditState(edit);
    }
    // An arrow edit without scaling marks the list as extrapolated.
    bool arrow = false;
    bool allArrows = true;
    // The mark needs the whole set of arrows to exist and the edited handle to be one of them. An
    // empty set leaves `arrow` false, so it never sets the mark.
    for (const auto& h : m_extrapol) {
        allArrows = allArrows && h;
        arrow = arrow || (h && h.Get() == handle);
    }
    // ExtrapolateToPoint reads this mark: when it is set, the extended surface keeps its longer or
    // shorter domain instead of being put back on the domain it had at the start of the drag.
    if (m_extrapolNoScaleMode && allArrows && arrow) {
        m_surfaceAccess->SetExtrapolationMode(true);
    }
}
