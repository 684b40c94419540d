// The events of the joined tools: every edit of a joined net goes down the
// forest into the item tools of the surfaces it covers, and each item tool
// writes its own surface.
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrParValue.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cptools/HevKrUI3DMeshArray.h"
#include "interaction/cptools/HevKrUI3DMeshArrayRecords.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "model/features/HevKrParValueAccess.h"

bool HevKrUI3DMeshArray::ForwardToLeaves(const HevKrUIEditState& edit, bool writeNets) {
    // Reset first, so that the return value and the closing commit speak only of this run.
    m_lastVisited.Reset();
    // All leaves of the forest are visited, not just those under the edited net.
    const auto knots = m_knots;
    for (const auto& knot : knots) {
        HevKrUI3DMeshTool* tool = knot->isLeaf ? knot->GetTool() : nullptr;
        if (tool == nullptr) {
            continue;
        }
        const HevKrRefPtr<HevKrUI3DMeshTool> keepTool(tool);
        if (HevKrUI3DMeshPosHandle* handle = tool->GetMeshHandle()) {
            handle->RefreshDrawable();
            // The point handle skips a record that suppresses the commit, so
            // the values are written here, uncommitted; the closing record
            // commits them once.
            std::vector<Krx3DPoint> points;
            handle->GetNetPoints(points);
            const HevKrRefPtr<KrxNurbsDiPar>& surface = tool->GetSurface();
            // The net is written only if its size matches the surface: 4 by 5 control points need
            // exactly 20 points. The casts make the product size_t, so it is not formed in int.
            const bool fits = surface && static_cast<size_t>(surface->GetNumberOfControlPointsU()) *
                                                 static_cast<size_t>(surface->GetNumberOfControlPointsV()) ==
                                             points.size();
            // The order of the tests matters: ApplyNetPoints does the writing and may run only
            // when the first two hold. The fallback below is thus reached only after the tool has
            // declined the net.
            if (writeNets && fits && !tool->ApplyNetPoints(points, edit.state == 1)) {
                // A net the tool turns into no surface of its own is stored
                // as it is, as the point handle would.
                HevKrRefPtr<HevKrParBase> found;
                handle->FindParameter(handle->GetElementParameterName(), found, -1);
                HevKrRefPtr<HevKrParValue> value(dynamic_cast<HevKrParValue*>(found.Get()));
                // If no parameter is found, or it is of another class, nothing is stored and the
                // leaf is still notified below.
                if (value) {
                    HevKrParValueAccess(value).SetPoints(points);
                }
            }
        }
        tool->OnHandleEditState(nullptr, edit);
        // Overwritten by each leaf, so the last one holding a tool does the commit: with leaves A,
        // B, C and no tool in C, it is B.
        m_lastVisited = keepTool;
    }
    return static_cast<bool>(m_lastVisited);
}

void HevKrUI3DMeshArray::CommitLastLeaf(HevKrUIEditState edit) {
    const HevKrRefPtr<HevKrUI3DMeshTool> last = m_lastVisited;
    // Emptied before the commit, which may set off further notifications; the local reference
    // keeps the tool alive and a record is closed at most once.
    m_lastVisited.Reset();
    if (!last) {
        return;
    }
    // Set before the call so that an OnArrayModify raised by the commit sees it. States 1 and 2
    // count as dragging; state 3 ends the drag and lets the order and extrapolation handles
    // refresh again.
    m_dragging = edit.state == 1 || edit.state == 2;
    last->OnHandleEditState(nullptr, HevKrCommittingRecord(edit));
}

void HevKrUI3DMeshArray::OnJoinedChange(HevKrMeshChangeEvent& event, HevKrEventSender&, int code) {
    HevKrUI3DMeshTreeKnot* knot = GetKnot(code);
    if (!event.IsA(HevKrMeshChangeEvent::StaticTypeDescriptor()) || knot == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshArray> keep(this);
    // The commit at the end can lead to a rebuild that clears m_knots; this reference keeps the
    // knot valid until the handler returns.
    const HevKrRefPtr<HevKrUI3DMeshTreeKnot> keepKnot(knot);
    // Must come before ForwardToLeaves, which reads the points back from the leaves' handles and
    // writes those to the surfaces.
    knot->WriteBackToLeaves();
    const HevKrUIEditState edit = HevKrJoinedEditRecord(event.state, event.modifiers);
    if (edit.state == 1) {
        RefreshJoinedHandles();
    } else if (edit.state == 2 || edit.state == 3) {
        RefreshJoinedOrder();
        RefreshJoinedExtrapolation();
    }
    if (ForwardToLeaves(edit, true)) {
        CommitLastLeaf(edit);
    }
}

void HevKrUI3DMeshArray::OnJoinedExtrapolate(HevKrMeshExtrapolateEvent& event, HevKrEventSender&, int code) {
    HevKrUI3DMeshTreeKnot* knot = GetKnot(code);
    if (!event.IsA(HevKrMeshExtrapolateEvent::StaticTypeDescriptor()) || knot == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshArray> keep(this);
    const HevKrRefPtr<HevKrUI3DMeshTreeKnot> keepKnot(knot);
    const HevKrUIEditState edit = HevKrJoinedEditRecord(event.state, event.modifiers);
    // The knot extends the surfaces first, so the leaves redraw the new shape when the record is
    // forwarded.
    knot->ApplyExtrapolation(event, event.side, Krx3DPoint(event.x, event.y, event.z));
    // Seams may open while the drag runs; its end asks for a new forest.
    m_seamCheck = true;
    if (edit.state == 3) {
        // Marked before CommitLastLeaf, so that the notification of the closing commit already
        // finds the request and builds the forest anew.
        m_rebuildPending = true;
    } else if (edit.state == 1 || edit.state == 2) {
        m_seamCheck = false;
    }
    // The drag has written the extended surfaces itself.
    const bool visited = ForwardToLeaves(edit, false);
    if (edit.state == 2 || edit.state == 3) {
        RefreshJoinedOrder();
    }
    if (visited) {
        CommitLastLeaf(edit);
    }
}

void HevKrUI3DMeshArray::OnJoinedOrderChange(HevKrMeshOrderChangeEvent& event, HevKrEventSender&, int code) {
    HevKrUI3DMeshTreeKnot* knot = GetKnot(code);
    if (!event.IsA(HevKrMeshOrderChangeEvent::StaticTypeDescriptor()) || knot == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshArray> keep(this);
    const HevKrRefPtr<HevKrUI3DMeshTreeKnot> keepKnot(knot);
    const HevKrUIEditState edit = HevKrJoinedEditRecord(event.state, event.modifiers);
    knot->ChangeOrder(event.alongU ? 1 : 0, event.segment, event.order);
    // Set for every state, unlike in extrapolation: a new order changes the number of control
    // points. A single segment of order 4 has 4 points along its direction, one of order 5 has 5,
    // so the nets must be joined again.
    m_rebuildPending = true;
    // The raised surfaces are stored by the order change itself.
    const bool visited = ForwardToLeaves(edit, false);
    if (edit.state == 2 || edit.state == 3) {
        RefreshJoinedExtrapolation();
    }
    if (visited) {
        CommitLastLeaf(edit);
    }
}

void HevKrUI3DMeshArray::OnJoinedFixArea(HevKrMeshFixAreaEvent& event, HevKrEventSender&, int code) {
    HevKrUI3DMeshTreeKnot* knot = GetKnot(code);
    if (!event.IsA(HevKrMeshFixAreaEvent::StaticTypeDescriptor()) || knot == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshArray> keep(this);
    const HevKrRefPtr<HevKrUI3DMeshTreeKnot> keepKnot(knot);
    if (HevKrUI3DMeshTool* joined = knot->GetTool()) {
        for (int side = 0; side < 4; ++side) {
            // The knot and the tool number their sides differently, so the tool's index is looked
            // up for each side. All four counts must be in the knot before they are passed down.
            knot->SetFixCount(side, joined->GetFixRows(HevKrUI3DMeshTreeKnot::ToolFixIndex(side)));
        }
    }
    knot->PropagateFixCounts();
    // A single commit through the first item stands for the whole change; no leaf has been visited
    // here, so CommitLastLeaf would find nothing to commit.
    HevKrUI3DMeshTool* first = m_knots.empty() || !m_knots.front()->isLeaf ? nullptr : m_knots.front()->GetTool();
    if (first != nullptr) {
        const HevKrRefPtr<HevKrUI3DMeshTool> keepFirst(first);
        first->OnHandleEditState(nullptr, HevKrCommittingRecord(HevKrJoinedEditRecord(0, event.modifiers)));
        // CommitLastLeaf is not involved and so cannot reset the flag; a fix-area change leaves no
        // drag running.
        m_dragging = false;
    }
}

void HevKrUI3DMeshArray::OnDirectionRequest(HevKrMeshRequestDirectionEvent& event, HevKrEventSender& sender,
                                            int code) {
    HevKrUI3DMeshTreeKnot* knot = GetKnot(code);
    if (!event.IsA(HevKrMeshRequestDirectionEvent::StaticTypeDescriptor()) || knot == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshArray> keep(this);
    const auto knots = m_knots;
    // Every leaf is brought up to date before the knot gathers its fields below, so that they do
    // not rest on directions from before the last edit.
    for (const auto& leaf : knots) {
        HevKrUI3DMeshTool* tool = leaf->isLeaf ? leaf->GetTool() : nullptr;
        if (HevKrUI3DMeshPosHandle* handle = tool != nullptr ? tool->GetMeshHandle() : nullptr) {
            handle->RefreshDirectionData();
        }
    }
    auto* requester = dynamic_cast<HevKrUI3DMeshTool*>(sender.Get());
    HevKrUI3DMeshDirectionData* data = requester != nullptr ? requester->GetDirectionRequest() : nullptr;
    // The answer is written into the requester's own data, so a sender that is no mesh tool or has
    // no open request gets none.
    if (data == nullptr) {
        return;
    }
    const size_t n = static_cast<size_t>(requester->GetNetRowCount()) * requester->GetNetColumnCount();
    // One entry per net point, so a net of 4 rows and 7 columns gets 28 in each array. Zero
    // vectors and a factor of 1 remain wherever the knot fills in nothing.
    data->rowTangents.assign(n, Krx3DVector());
    data->columnTangents.assign(n, Krx3DVector());
    data->normals.assign(n, Krx3DVector());
    data->normalFactors.assign(n, 1.0);
    // Column tangents come before row tangents in this call. Both have the same type, so swapping
    // them would compile and silently exchange the two directions.
    knot->GetDirectionFields(data->columnTangents, data->rowTangents, data->normals, data->normalFactors);
}
