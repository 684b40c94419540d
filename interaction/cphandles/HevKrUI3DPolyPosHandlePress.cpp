// The polygon handle's press selection, the leg direction a directional move
// follows, the per point leg directions, the end handle frame and the
// compass frames the alignment entries ask for.
#include <algorithm>
#include <cstdint>

#include "interaction/cphandles/HevKrUI3DPolyHandleRep.h"
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/cphandles/HevKrUI3DPolyToolLink.h"
#include "kernel/primitives/Krx3DAxis.h"

namespace {

// Z = d, Y = d x up, X = Y x d with up world Z (world Y when d runs along Z).
void FrameAlong(const Krx3DVector& d, Krx3DAxis& axis) {
    // World Z is the reference, but its cross product with a parallel d vanishes and would leave
    // no Y axis, hence the switch to world Y. For d = (1, 0, 0) the result is Y = (0, -1, 0) and X
    // = (0, 0, 1), right-handed with Z = d.
    Krx3DVector up(0, 0, 1);
    if (d.IsParallelTo(up)) {
        up = Krx3DVector(0, 1, 0);
    }
    const Krx3DVector y = d.Cross(up);
    axis.SetAxes(y.Cross(d), y, d);
}

}  // namespace

// Runs only in edit state 1 and with a valid pick. m_anchorIndex is the first end of a Shift
// range, and -1 means that no range is open. Past the guard, each branch falls through to the end,
// where the tool's copy of the selection mask is rewritten from the representation.
void HevKrUI3DPolyPosHandle::UpdateSelectionOnPress(int editState, int modifiers) {
    HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    HevKrUI3DPolyToolLink* tool = GetPolyTool();
    if (editState != 1 || rep == nullptr || tool == nullptr || m_pickIndex < 0 ||
        m_pickIndex >= rep->GetPointCount()) {
        return;
    }
    const bool ctrl = (modifiers & 1) != 0;
    const bool shift = (modifiers & 2) != 0;
    const int i = m_pickIndex;
    if (m_onPoint) {
        if (ctrl && shift) {
            m_anchorIndex = -1;
        } else if (ctrl) {
            rep->ToggleSelection(i);
            // A point toggled on can start a later Shift range; one toggled off cannot.
            m_anchorIndex = rep->IsSelected(i) ? i : -1;
        } else if (shift) {
            // A range grows from at most one selected point: the first Shift press sets the
            // anchor, the second selects everything between. With the anchor at 5 and a press on
            // 2, min and max order the range as 2 to 5. A larger selection stays as it is and only
            // the anchor is dropped.
            if (rep->SelectedCount() <= 1) {
                if (m_anchorIndex < 0) {
                    if (!rep->IsSelected(i)) {
                        rep->SelectPoint(i);
                    }
                    m_anchorIndex = i;
                } else {
                    rep->SelectRange(std::min(m_anchorIndex, i), std::max(m_anchorIndex, i));
                    m_anchorIndex = -1;
                }
            } else {
                m_anchorIndex = -1;
            }
        } else {
            // Pressing an already selected point keeps the whole group; pressing an unselected one
            // empties the selection and does not add the pressed point here.
            if (!rep->IsSelected(i)) {
                rep->ClearSelection();
                rep->ApplySelectionLook();
            }
            m_anchorIndex = -1;
        }
    } else if (ctrl) {
        // On a leg, Ctrl switches between all points and none; without Ctrl the selection is left
        // alone.
        if (rep->SelectedCount() == rep->GetPointCount()) {
            rep->ClearSelection();
            rep->ApplySelectionLook();
        } else {
            rep->SelectAll();
        }
    }
    std::vector<std::uint8_t> mask;
    rep->GetSelection(mask);
    tool->SetSelectionMask(std::vector<char>(mask.begin(), mask.end()));
}

void HevKrUI3DPolyPosHandle::UpdateDirectionMarker() {
    HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    if (rep == nullptr) {
        return;
    }
    // Marks go before the index test, so a pick that is no longer valid leaves none behind.
    rep->ClearPointMarks();
    const int i = m_pickIndex;
    if (i < 0 || i >= rep->GetPointCount()) {
        return;
    }
    const auto mark = [&](int type) {
        if (m_onPoint) {
            rep->MarkPoint(i, type);
        } else {
            rep->MarkAllPoints(type);
        }
    };
    const int k = rep->GetMoveMode();
    if (k == kTangent) {
        m_moveDirection = rep->GetSecondPointDirection(i);
        mark(2);
    } else if (k == kMesh || k == kTangentLines || k == kTangentPlane) {
        // Pick kind 6 means the forward leg and any other kind the backward one. The mark type (2
        // or 1) and the align code (6 or 5) follow the same choice and must stay in step with it.
        // Move modes outside both branches keep the previous m_moveDirection.
        const bool forward = rep->GetPickKind() == 6;
        const Krx3DVector d = forward ? rep->GetForwardDirection(i) : rep->GetBackwardDirection(i);
        mark(forward ? 2 : 1);
        SetAlignDirection(d, forward ? 6 : 5);
        m_moveDirection = d;
    }
}

void HevKrUI3DPolyPosHandle::ComputeLegDirections() {
    HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    if (rep == nullptr) {
        return;
    }
    std::vector<Krx3DPoint> p;
    rep->GetPoints(p);
    const int n = static_cast<int>(p.size());
    // With fewer than three points the representation keeps the directions it was given earlier.
    if (n < 3) {
        return;
    }
    std::vector<Krx3DVector> backward(static_cast<size_t>(n)), forward(static_cast<size_t>(n));
    if (rep->GetMoveMode() == kTangentLines) {
        // Every point moves along the tangents at the two ends.
        Krx3DVector f = p[n - 1] - p[n - 2];
        Krx3DVector b = p[0] - p[1];
        // An end leg shorter than 0.001 gives no usable direction, so the X axis stands in for it.
        if (f.Length() < 0.001) {
            f = Krx3DVector(1, 0, 0);
        }
        if (b.Length() < 0.001) {
            b = Krx3DVector(1, 0, 0);
        }
        std::fill(forward.begin(), forward.end(), f);
        std::fill(backward.begin(), backward.end(), b);
    } else {
        for (int i = 0; i < n; ++i) {
            // An end point has no leg on its outer side and takes its only leg, extended outward.
            // Points at x = 0, 1, 3 give forward 1, 2, 2 and backward -1, -1, -2; the lengths are
            // kept, not normalized.
            forward[i] = i + 1 < n ? p[i + 1] - p[i] : p[n - 1] - p[n - 2];
            backward[i] = i > 0 ? p[i - 1] - p[i] : p[0] - p[1];
        }
    }
    rep->SetBackwardDirections(backward);
    rep->SetForwardDirections(forward);
}

void HevKrUI3DPolyPosHandle::UpdateLegDirections() {
    // In state 2 the directions stay as last computed, even if the points have moved since.
    if (m_editState != 2) {
        ComputeLegDirections();
    }
}

void HevKrUI3DPolyPosHandle::GetEndHandleFrame(bool atStart, Krx3DPoint& point, Krx3DVector& direction) const {
    const HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    const int n = rep != nullptr ? rep->GetPointCount() : 0;
    if (n < 2) {
        return;
    }
    const Krx3DPoint end = rep->GetPoint(atStart ? 0 : n - 1);
    const Krx3DPoint next = rep->GetPoint(atStart ? 1 : n - 2);
    // The handle sits a tenth of the way along the end leg and its direction points into the
    // polygon: an end at x = 0 with its neighbour at x = 10 gives x = 1. With fewer than two
    // points both outputs stay untouched.
    point = end + (next - end) * 0.1;
    direction = (next - end).GetNormalized();
}

void HevKrUI3DPolyPosHandle::ComputeAlignCompassAxis(bool toRow, bool toPlane, Krx3DAxis& axis) {
    HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    const int n = rep != nullptr ? rep->GetPointCount() : 0;
    const int i = m_pickIndex;
    if (rep == nullptr || i < 0 || i >= n) {
        return;
    }
    std::vector<Krx3DPoint> p;
    rep->GetPoints(p);
    if (m_onPoint) {
        if (n > 2) {
            // The neighbours wrap around at the ends.
            const Krx3DVector a = p[i] - p[(i + n - 1) % n];
            const Krx3DVector b = p[(i + 1) % n] - p[i];
            Krx3DVector normal(0, 0, 0);
            bool has = false;
            if (!a.IsParallelTo(b)) {
                normal = a.Cross(b);
                has = true;
            }
            HevKrUI3DPolyToolLink* tool = GetPolyTool();
            Krx3DVector surfaceNormal;
            // A surface normal replaces the one from the two legs, and it also supplies a normal
            // when the legs are parallel and have none.
            if (m_onSurface && tool != nullptr && tool->GetPointNormal(i, surfaceNormal)) {
                normal = surfaceNormal;
                has = true;
            }
            if (has) {
                // X becomes the part of the incoming leg perpendicular to the normal, so the frame
                // stays orthogonal even when a surface normal is not square to the leg.
                const Krx3DVector y = normal.Cross(a);
                if (axis.SetAxes(y.Cross(normal), y, normal)) {
                    axis.SetOrigin(p[i]);
                }
                return;
            }
        }
        // Reached with two points, or with parallel legs and no surface normal: X then follows the
        // chord from the first point to the last.
        const Krx3DVector chord = p[n - 1] - p[0];
        const Krx3DVector z = chord.Cross(chord.IsParallelTo(Krx3DVector(0, 0, 1)) ? Krx3DVector(0, 1, 0)
                                                                                    : Krx3DVector(0, 0, 1));
        if (axis.SetAxes(chord, z.Cross(chord), z)) {
            axis.SetOrigin(p[i]);
        }
        return;
    }
    if (toRow && toPlane) {
        // An end flag of 0.5 or more takes the direction from the leg's far point, if there is
        // one: with i = 2 and five points, 0.7 picks point 3.
        const int nearer = rep->GetEndFlag() >= 0.5 && i + 1 < n ? i + 1 : i;
        KrxMatPlane plane;
        if (rep->ComputeAlignPlane(p, i, rep->GetEndFlag(), rep->GetPointDirection(nearer), plane)) {
            axis = Krx3DAxis(plane);
        }
        return;
    }
    Krx3DPoint origin = p[i];
    Krx3DVector d(0, 0, 0);
    if (toRow) {
        origin = p[0];
        d = p[n - 1] - p[0];
    } else if (i + 1 < n) {
        d = p[i + 1] - p[i];
    }
    axis.SetOrigin(origin);
    // On the last point without toRow, d stays zero: only the origin moves and the axes keep their
    // orientation.
    if (d.Length() > 0.0) {
        FrameAlong(d, axis);
    }
}
