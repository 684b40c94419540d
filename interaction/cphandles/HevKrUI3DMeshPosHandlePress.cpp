// The net handle's press selection, the net direction a directional move
// follows, and the compass frames the alignment entries ask for.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "interaction/cphandles/HevKrUI3DMeshHandleRep.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DMeshToolLink.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/queries/KrxPlaneFromPoints.h"

namespace {

// Bits of the modifiers argument: 1 means Ctrl alone, 2 Shift alone, 3 both.
constexpr int kCtrlBit = 1;
constexpr int kShiftBit = 2;

// Net direction i (1, 2 along the row, 3, 4 along the column) at (r, c).
Krx3DVector NetDirection(HevKrUI3DMeshManipData& data, int i, int r, int c) {
    // Stays the zero vector for an index outside 1 to 4, so callers test their index before they
    // use the result.
    Krx3DVector d(0, 0, 0);
    switch (i) {
    case 1:
        data.GetRowBackDirection(r, c, d);
        break;
    case 2:
        data.GetRowForwardDirection(r, c, d);
        break;
    case 3:
        data.GetColumnBackDirection(r, c, d);
        break;
    case 4:
        data.GetColumnForwardDirection(r, c, d);
        break;
    default:
        break;
    }
    return d;
}

// TangentPlane marks the cross direction of the one it moves along.
int TurnedByTwo(int index) { return index <= 0 ? index : (index + 1) % 4 + 1; }

// Z = v, Y = v x (q - o), X = Y x v; without q only Z and the origin.
void FrameFrom(const Krx3DPoint& o, const Krx3DVector& v, const Krx3DPoint* q, Krx3DAxis& axis) {
    axis.SetOrigin(o);
    // Without q, X and Y come from a world axis: Z, or Y when v is parallel to Z and the cross
    // product would vanish. For v = (0,0,1), up becomes (0,1,0), which gives Y = (-1,0,0) and X =
    // (0,1,0), a right-handed frame.
    if (q == nullptr) {
        Krx3DVector up(0, 0, 1);
        if (v.IsParallelTo(up)) {
            up = Krx3DVector(0, 1, 0);
        }
        const Krx3DVector y = v.Cross(up);
        axis.SetAxes(y.Cross(v), y, v);
        return;
    }
    // X becomes the part of q - o perpendicular to v, so q lies in the frame's XZ plane on the
    // positive X side. This needs q off the line through o along v.
    const Krx3DVector y = v.Cross(*q - o);
    axis.SetAxes(y.Cross(v), y, v);
}

}  // namespace

// Settles the selection in two steps: the modifier branches edit what is there, then a plain press
// that finds nothing selected picks a single point of its own. The anchor carries the first corner
// of a Shift range from one press to the next; -1 means there is none.
void HevKrUI3DMeshPosHandle::UpdateSelectionOnPress(int editState, int modifiers) {
    HevKrUI3DMeshHandleRep* rep = GetNetRep();
    HevKrUI3DMeshToolLink* tool = GetMeshTool();
    if (editState != 1 || rep == nullptr || tool == nullptr || m_pickRow < 0 || m_pickColumn < 0 ||
        m_pickRow >= m_rows || m_pickColumn >= m_columns) {
        return;
    }
    const bool ctrl = (modifiers & kCtrlBit) != 0;
    const bool shift = (modifiers & kShiftBit) != 0;
    const bool madeOnPick = rep->IsSelectionMadeOnPick();
    // A selection that an earlier plain press made lasts only until the next press. It goes before
    // any modifier is looked at, so Ctrl and Shift start from an empty net and not from that
    // leftover point.
    if (madeOnPick) {
        m_data.ClearSelection();
    }
    const int r = m_pickRow, c = m_pickColumn;
    if (m_onPoint) {
        if (ctrl && shift) {
            m_anchorRow = m_anchorColumn = -1;
        } else if (ctrl) {
            // The anchor follows the toggle: a point just switched on can start a Shift range, one
            // just switched off cannot.
            m_data.ToggleSelection(r, c);
            const bool selected = m_data.IsSelected(r, c);
            m_anchorRow = selected ? r : -1;
            m_anchorColumn = selected ? c : -1;
        } else if (shift) {
            // The first Shift press sets the anchor, the second selects the block between anchor
            // and pick and drops the anchor, so a third starts afresh. Min and max make the order
            // of the corners irrelevant: anchor (3,1) and pick (1,4) give the range (1,1) to
            // (3,4). With two or more points already selected, Shift only drops the anchor.
            if (m_data.CountSelected() <= 1) {
                if (m_anchorRow < 0 || m_anchorColumn < 0) {
                    if (!m_data.IsSelected(r, c)) {
                        m_data.SelectPoint(r, c);
                    }
                    m_anchorRow = r;
                    m_anchorColumn = c;
                } else {
                    m_data.SelectRange(std::min(m_anchorRow, r), std::min(m_anchorColumn, c),
                                       std::max(m_anchorRow, r), std::max(m_anchorColumn, c));
                    m_anchorRow = m_anchorColumn = -1;
                }
            } else {
                m_anchorRow = m_anchorColumn = -1;
            }
        } else {
            // A press on a point that is already selected keeps the whole group; a press on any
            // other point replaces it.
            if (!m_data.IsSelected(r, c)) {
                m_data.ClearSelection();
            }
            m_anchorRow = m_anchorColumn = -1;
        }
    } else if (ctrl) {
        // Ctrl on a segment adds its line, unless the whole net is selected already; then it
        // empties the selection.
        if (m_data.CountSelected() == m_rows * m_columns) {
            m_data.ClearSelection();
        } else {
            m_data.SelectPickedLine();
        }
    }
    if (!ctrl && !shift && (madeOnPick || m_data.CountSelected() == 0)) {
        m_data.ClearSelection();
        if (m_onPoint) {
            m_data.SelectPoint(r, c);
        } else {
            // A segment is stored by its lower end, and the end flag tells which end is meant.
            // Along a row, pick (2,3) with flag 0.8 selects (2,4); with 0.5 it stays at (2,3). The
            // bounds test covers the step of one.
            const bool second = rep->GetEndFlag() > 0.5;
            const int sr = !m_alongRow && second ? r + 1 : r;
            const int sc = m_alongRow && second ? c + 1 : c;
            if (sr < m_rows && sc < m_columns) {
                m_data.SelectPoint(sr, sc);
            }
        }
        rep->SetSelectionMadeOnPick(true);
    } else {
        // A selection edited with a modifier, or kept by a plain press, is not discarded by the
        // next press.
        rep->SetSelectionMadeOnPick(false);
    }
    // Display, tool mask and context entries are refreshed after all branches, so they follow the
    // same final selection.
    ShowSelection();
    std::vector<char> mask;
    m_data.GetSelection(mask);
    tool->SetSelectionMask(mask);
    tool->SetContextEntries(BuildContextEntries());
}

void HevKrUI3DMeshPosHandle::UpdateDirectionMarker() {
    HevKrUI3DMeshHandleRep* rep = GetNetRep();
    if (rep == nullptr || m_pickRow < 0 || m_pickColumn < 0) {
        return;
    }
    // Marks go first, so a move mode without a net direction ends with none shown.
    rep->ClearPointMarks();
    const int k = m_data.GetMoveMode();
    Krx3DVector w = m_hoverPoint - m_hostPickPoint;
    if (k == kMesh || k == kTangentLines || k == kTangentPlane) {
        bool rowsAllowed = true, columnsAllowed = true;
        m_data.GetPlaneCrossingState(rowsAllowed, columnsAllowed);
        int r = -1, c = -1;
        // Directions are taken at the data's active point, while the marks below are placed at the
        // pick.
        m_data.GetActivePoint(r, c);
        if (m_onPoint) {
            Krx3DVector wn = w.GetNormalized();
            double best = 1e30;
            int index = 0;
            Krx3DVector chosen(0, 0, 0);
            for (int i = 1; i <= 4; ++i) {
                if ((i <= 2 && !rowsAllowed) || (i >= 3 && !columnsAllowed)) {
                    continue;
                }
                // Each direction is compared reversed: the index names the net direction that
                // points most nearly against w, while the stored vector points along w. With w =
                // (1,0,0) and direction 1 = (-1,0,0), index 1 wins with angle 0 and the move
                // direction is (1,0,0). On a tie the lower index stays.
                Krx3DVector d = NetDirection(m_data, i, r, c).GetNormalized() * -1.0;
                const double angle = d.AngleTo(wn);
                if (angle < best) {
                    best = angle;
                    index = i;
                    chosen = d;
                }
            }
            m_alignIndex = index;
            if (index != 0) {
                m_alignDirection = Krx3DDirection(chosen);
                m_moveDirection = chosen;
                // TurnedByTwo swaps the pairs for the mark only (1 to 3, 2 to 4, 3 to 1, 4 to 2);
                // m_alignIndex keeps the unturned index.
                rep->MarkPoints(true, m_alongRow, m_pickRow, m_pickColumn, k == kTangentPlane ? TurnedByTwo(index) : index);
            }
        } else {
            bool along = m_alongRow;
            bool rowFamily = rowsAllowed, columnFamily = columnsAllowed;
            // Orientation and permissions swap together, so a row segment still depends on
            // columnsAllowed but moves in direction 1 or 2. Turned by two, its mark is 3 or 4, the
            // same pair the other two modes show.
            if (k == kTangentPlane) {
                along = !along;
                std::swap(rowFamily, columnFamily);
            }
            int index = 0;
            Krx3DVector chosen(0, 0, 0);
            if (along && columnFamily) {
                index = 4;
                chosen = NetDirection(m_data, 4, r, c);
                // Of the two opposite directions, the one not pointing along w is taken; a dot
                // product of zero keeps 4. The vector is stored as it comes, neither reversed nor
                // normalised as on a point.
                if (w.Dot(chosen) > 0.0) {
                    index = 3;
                    chosen = NetDirection(m_data, 3, r, c);
                }
            } else if (!along && rowFamily) {
                index = 2;
                chosen = NetDirection(m_data, 2, r, c);
                if (w.Dot(chosen) > 0.0) {
                    index = 1;
                    chosen = NetDirection(m_data, 1, r, c);
                }
            }
            if (index != 0) {
                m_alignIndex = index;
                m_alignDirection = Krx3DDirection(chosen);
                m_moveDirection = chosen;
                rep->MarkPoints(false, m_alongRow, m_pickRow, m_pickColumn, k == kTangentPlane ? TurnedByTwo(index) : index);
            }
        }
    } else if (k == kCrossTangents) {
        Krx3DVector t1(0, 0, 0), t2(0, 0, 0);
        m_data.GetTangents(m_pickRow, m_pickColumn, t1, t2);
        if (m_onPoint) {
            std::vector<Krx3DVector> list;
            m_data.GetTangentPlaneDirections(list);
            // One or two tangent plane directions settle the move without looking at w: the first
            // is used, index 0 is stored and nothing is marked.
            if (list.size() == 1 || list.size() == 2) {
                m_alignIndex = 0;
                m_moveDirection = list.front();
            } else {
                const Krx3DVector candidates[4] = {t1, t1 * -1.0, t2, t2 * -1.0};
                double best = 1e30;
                int index = 0;
                for (int i = 0; i < 4; ++i) {
                    const double angle = w.LineAngleTo(candidates[i]);
                    if (angle < best) {
                        best = angle;
                        index = i + 1;
                    }
                }
                if (index != 0) {
                    m_alignIndex = index;
                    // Candidates 1 and 2 both move along t1, 3 and 4 along t2; the sign survives
                    // only in the index.
                    m_moveDirection = index <= 2 ? t1 : t2;
                    m_alignDirection = Krx3DDirection(m_moveDirection);
                    rep->MarkPoints(true, m_alongRow, m_pickRow, m_pickColumn, index);
                }
            }
        } else {
            m_alignIndex = m_alongRow ? 2 : 4;
            m_moveDirection = m_alongRow ? t1 : t2;
            m_alignDirection = Krx3DDirection(m_moveDirection);
            rep->MarkPoints(false, m_alongRow, m_pickRow, m_pickColumn, m_alignIndex);
        }
    }
}

void HevKrUI3DMeshPosHandle::ComputeAlignCompassAxis(bool toRow, bool toPlane, bool toPoints, Krx3DAxis& axis) {
    if (m_pickRow < 0 || m_pickColumn < 0 || m_rows <= 0 || m_columns <= 0) {
        return;
    }
    const int r = m_pickRow, c = m_pickColumn;
    const auto P = [this](int i, int j) { return m_data.GetPoint(i, j); };
    // The points entry takes precedence over the other two flags. The origin is the picked point
    // when there is one, even if the fitted plane does not pass through it.
    if (toPoints) {
        std::vector<Krx3DPoint> selected;
        for (int i = 0; i < m_rows; ++i) {
            for (int j = 0; j < m_columns; ++j) {
                if (m_data.IsSelected(i, j)) {
                    selected.push_back(P(i, j));
                }
            }
        }
        KrxPlaneFromPoints fit(selected);
        if (!fit.Execute()) {
            return;
        }
        Krx3DVector x, y;
        fit.plane.GetAxes(x, y);
        Krx3DPoint o;
        fit.plane.GetOrigin(o);
        axis.SetOrigin(m_onPoint ? P(r, c) : o);
        axis.SetAxes(x, y, x.Cross(y));
        return;
    }
    if (m_onPoint) {
        const Krx3DPoint o = P(r, c);
        Krx3DVector v = GetCurrentNetNormal() * -1.0;
        if (toPlane) {
            // The fields are rebuilt before the cross direction is read from them.
            m_data.RebuildDirectionFields();
            v = m_data.GetActiveCrossDirection() * -1.0;
        }
        if (m_rows < 2) {
            FrameFrom(o, v, nullptr, axis);
            return;
        }
        // X leans towards the next row, or towards the previous one from the last row: with 4 rows
        // and r = 3, q is P(2, c).
        const Krx3DPoint q = r + 1 < m_rows ? P(r + 1, c) : P(r - 1, c);
        FrameFrom(o, v, &q, axis);
        return;
    }
    // A segment: along a row the lane is the row, along a column the column.
    const bool alongRow = m_alongRow;
    const int lanes = alongRow ? m_rows : m_columns;
    const int lane = alongRow ? r : c;
    const int at = alongRow ? c : r;
    const int laneLength = alongRow ? m_columns : m_rows;
    // L hides the orientation, so the code below is written once. For a column segment picked at
    // (2,5), lane is 5 and at is 2, and the ends are P(2,5) and P(3,5).
    const auto L = [&](int lanePos, int laneIndex) { return alongRow ? P(laneIndex, lanePos) : P(lanePos, laneIndex); };
    // With a single lane this is -1, so it may be used only after the lanes < 2 tests below.
    const int neighbour = lane + 1 < lanes ? lane + 1 : lane - 1;
    const Krx3DPoint a = L(at, lane), b = L(at + 1, lane);
    const bool secondNearer = m_hoverPoint.DistanceTo(b) < m_hoverPoint.DistanceTo(a);
    const int nearAt = secondNearer ? at + 1 : at;
    const Krx3DPoint nearEnd = secondNearer ? b : a, farEnd = secondNearer ? a : b;
    // Z runs along the segment from the end nearer to the hover point to the other; toPlane has no
    // effect here.
    if (!toRow) {
        if (lanes < 2) {
            FrameFrom(nearEnd, farEnd - nearEnd, nullptr, axis);
            return;
        }
        const Krx3DPoint q = L(nearAt, neighbour);
        FrameFrom(nearEnd, farEnd - nearEnd, &q, axis);
        return;
    }
    // Z follows the chord from the lane's first point to its last, with the origin at the first,
    // wherever the segment lies.
    if (!toPlane) {
        const Krx3DPoint o = L(0, lane);
        const Krx3DVector v = L(laneLength - 1, lane) - o;
        if (lanes < 2) {
            FrameFrom(o, v, nullptr, axis);
            return;
        }
        const Krx3DPoint q = L(0, neighbour);
        FrameFrom(o, v, &q, axis);
        return;
    }
    std::vector<Krx3DPoint> lanePoints;
    for (int i = 0; i < laneLength; ++i) {
        lanePoints.push_back(L(i, lane));
    }
    KrxPlaneFromPoints fit(lanePoints);
    if (!fit.Execute()) {
        return;
    }
    Krx3DVector n, x;
    fit.plane.GetNormal(n);
    fit.plane.GetXAxis(x);
    // A helper point one plane X axis away from the origin makes FrameFrom return that axis as X,
    // with the fitted normal as Z.
    const Krx3DPoint q = nearEnd + x;
    FrameFrom(nearEnd, n, &q, axis);
}
