/*
 * Keeps the knot forest over the item tools up to date and decides when it has to be built anew.
 * Parameter notifications enter through OnParModify and OnArrayModify: the first refreshes the
 * joined nets or sets m_rebuildPending, the second acts on that mark and clears it. Joined tools
 * are subscribed with their knot's list index as the event code, so m_knots is only appended to
 * during a build and otherwise cleared whole, never reordered. Loops that call into tools mostly
 * run over a copy of the list, which keeps the knots alive if such a call replaces the forest.
 */
#include "interaction/cptools/HevKrUI3DMeshArray.h"

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParValue.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cptools/HevKrUI3DMeshManipData.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "model/parameters/HevKrParArray.h"

HevKrUI3DMeshArray::HevKrUI3DMeshArray(HevKrUI3DMeshTool* templateTool, HevKrUIList* parent,
                                       const HevKrWString& arrayParameterName, const HevKrWString& joinSwitchName,
                                       const HevKrWString& forceMergeName)
    : HevKrUIArray(templateTool, parent, arrayParameterName),
      m_joinSwitchName(joinSwitchName),
      m_forceMergeName(forceMergeName) {
    // Capacity only, not a limit: six items joined into a single net already need 6 leaves and 5
    // inner knots, 11 in all.
    m_knots.reserve(10);
}

HevKrUI3DMeshArray::~HevKrUI3DMeshArray() { m_knots.clear(); }

HevKrUI3DMeshTreeKnot* HevKrUI3DMeshArray::GetKnot(int index) const {
    // Event handlers pass their code straight in, so an index outside the list has to give null
    // here; they then return without doing anything.
    return index >= 0 && index < GetKnotCount() ? m_knots[static_cast<size_t>(index)].Get() : nullptr;
}

HevKrUI3DMeshTool* HevKrUI3DMeshArray::GetItemTool(int index) const {
    return dynamic_cast<HevKrUI3DMeshTool*>(GetItem(index));
}

HevKrUI3DMeshTool* HevKrUI3DMeshArray::GetJoinedTool(int index) const {
    int seen = 0;
    for (const auto& knot : m_knots) {
        // The index counts joined nets, not list positions. With three leaves and one inner root
        // over the first two, index 0 returns the tool of the knot at position 3, and index 1
        // returns null.
        if (IsJoinedNet(*knot)) {
            if (seen == index) {
                return knot->GetTool();
            }
            ++seen;
        }
    }
    return nullptr;
}

// Existing knots are not touched; the mark takes effect when leaves are next created, in Rebuild
// or for a match request.
void HevKrUI3DMeshArray::SetForceMerge() { m_forceMerge = true; }

// ---------------------------------------------------------------- the forest

void HevKrUI3DMeshArray::Dismantle() {
    const auto knots = m_knots;
    for (const auto& knot : knots) {
        if (knot->isLeaf) {
            knot->SetToolHidden(false);
        } else if (HevKrUI3DMeshTool* tool = knot->GetTool()) {
            // The reference keeps the joined tool alive through both calls, and unsubscribing
            // comes first so that disconnecting cannot send an event with an index into the
            // outgoing list.
            const HevKrRefPtr<HevKrUI3DMeshTool> keepTool(tool);
            Unsubscribe(tool);
            tool->Disconnect();
        }
    }
    m_knots.clear();
    // Without this a later closing record could still commit through a tool of the old forest.
    m_lastVisited.Reset();
}

void HevKrUI3DMeshArray::Rebuild() {
    const HevKrRefPtr<HevKrUI3DMeshArray> keep(this);
    Dismantle();
    // One leaf per item, even when the item yields no mesh tool, so that knot i stands for item i.
    // Joins are appended behind the leaves and leave these positions unchanged.
    for (int i = 0; i < GetItemCount(); ++i) {
        m_knots.push_back(HevKrMakeRef<HevKrUI3DMeshTreeKnot>(GetItemTool(i), m_forceMerge));
    }

    // Passes: the earliest root pairs with the earliest later root it fits;
    // a pass ends at its first join, and passes run until one joins nothing.
    bool joinedOne = true;
    // Three surfaces A, B, C in a row, at positions 0 to 2: the first pass joins A and B into knot
    // 3, the second joins C with knot 3 into knot 4, and the third finds only one root left, joins
    // nothing and ends the loop.
    while (joinedOne) {
        joinedOne = false;
        for (size_t k = 0; k < m_knots.size() && !joinedOne; ++k) {
            if (!m_knots[k]->isRoot) {
                continue;
            }
            for (size_t m = k + 1; m < m_knots.size(); ++m) {
                if (!m_knots[m]->isRoot) {
                    continue;
                }
                int firstEdge = 0;
                int secondEdge = 0;
                bool reversed = false;
                bool transposed = false;
                bool reverseColumns = false;
                bool reverseRows = false;
                if (!HevKrUI3DMeshTreeKnot::FindJoin(m_knots[k].Get(), m_knots[m].Get(), firstEdge, secondEdge, reversed,
                                                     transposed, reverseColumns, reverseRows)) {
                    continue;
                }
                m_knots.push_back(HevKrMakeRef<HevKrUI3DMeshTreeKnot>(m_knots[k].Get(), m_knots[m].Get(), firstEdge,
                                                                      secondEdge, reversed, transposed,
                                                                      reverseColumns, reverseRows));
                joinedOne = true;
                break;
            }
        }
    }

    // Runs only after the last join, because FinishJoinedNet registers handlers under the knot's
    // index and only a knot that is still a root gets a tool.
    for (size_t k = 0; k < m_knots.size(); ++k) {
        HevKrUI3DMeshTreeKnot& knot = *m_knots[k];
        if (knot.isRoot && knot.isLeaf) {
            if (HevKrUI3DMeshTool* tool = knot.GetTool()) {
                // The new forest already reflects the current structure; a mark left standing
                // would make the next OnParModify ask for another rebuild.
                tool->ClearStructureChanged();
            }
        } else if (knot.isRoot) {
            FinishJoinedNet(static_cast<int>(k));
        } else {
            knot.SetToolHidden(true);
            if (HevKrUI3DMeshTool* tool = knot.isLeaf ? knot.GetTool() : nullptr) {
                tool->ClearStructureChanged();
            }
        }
    }
}

void HevKrUI3DMeshArray::FinishJoinedNet(int index) {
    HevKrUI3DMeshTreeKnot& knot = *m_knots[static_cast<size_t>(index)];
    // Leaves come first in the list, so this is the first item's tool, whether or not the net at
    // this index covers that item.
    HevKrUI3DMeshTool* first = m_knots.empty() ? nullptr : m_knots.front()->GetTool();
    // The joined tool is an unbound copy of the template: kept outside the
    // dialog's element tree, it finds no surface or curve list of an item
    // (a copy under the dialog would find the first item's and edit it).
    auto* source = dynamic_cast<HevKrUI3DMeshTool*>(GetPrototype());
    if (source == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrUI3DMeshTool> tool;
    source->CloneTool(tool, true);
    if (!tool) {
        return;
    }
    tool->CopyAttributeStateFrom(first);
    // Attached before the steps below, since hiding the tool and passing on the fix counts both go
    // through the knot.
    knot.AttachJoinedTool(tool.Get());
    Subscribe(tool.Get(), HevKrMeshChangeEvent(), &HevKrUI3DMeshArray::OnJoinedChange, index);
    Subscribe(tool.Get(), HevKrMeshFixAreaEvent(), &HevKrUI3DMeshArray::OnJoinedFixArea, index);
    Subscribe(tool.Get(), HevKrMeshRequestDirectionEvent(), &HevKrUI3DMeshArray::OnDirectionRequest, index);
    Subscribe(tool.Get(), HevKrMeshOrderChangeEvent(), &HevKrUI3DMeshArray::OnJoinedOrderChange, index);
    Subscribe(tool.Get(), HevKrMeshExtrapolateEvent(), &HevKrUI3DMeshArray::OnJoinedExtrapolate, index);
    m_joined = true;
    // A net joined while the array is suppressed must start hidden. m_suppressed is initially
    // true, so this also holds before the first Suppress call.
    if (m_suppressed) {
        knot.SetToolHidden(true);
    }
    RefreshJoinedHandle(*tool);
    if (HevKrUI3DMeshPosHandle* handle = tool->GetMeshHandle()) {
        handle->RequestNetHighlight();
    }
    knot.PropagateFixCounts();
}

void HevKrUI3DMeshArray::RefreshJoinedHandle(HevKrUI3DMeshTool& tool) {
    HevKrUI3DMeshPosHandle* handle = tool.GetMeshHandle();
    if (handle == nullptr) {
        return;
    }
    // The direction data is refreshed first because the fields rebuilt below belong to it; in edit
    // state 2 the existing fields are kept.
    handle->RefreshDirectionData();
    if (handle->GetEditState() != 2) {
        handle->GetManipData().RebuildDirectionFields();
    }
}

void HevKrUI3DMeshArray::Unjoin() {
    Dismantle();
    // Cleared only here: Dismantle leaves the flag alone because Rebuild uses it too. While it is
    // false, Suppress and OnArrayVisible pass over the joined nets.
    m_joined = false;
}

void HevKrUI3DMeshArray::DropKnots() {
    const auto knots = m_knots;
    for (const auto& knot : knots) {
        if (HevKrUI3DMeshTool* tool = knot->GetTool()) {
            const HevKrRefPtr<HevKrUI3DMeshTool> keepTool(tool);
            Unsubscribe(tool);
            // Leaf tools belong to the array's items and only lose their registrations; joined
            // tools exist for the forest alone and are disconnected with it.
            if (!knot->isLeaf) {
                tool->Disconnect();
            }
        }
    }
    m_knots.clear();
    m_lastVisited.Reset();
}

void HevKrUI3DMeshArray::SubscribeMatchRequests() {
    for (int i = 0; i < GetItemCount(); ++i) {
        if (HevKrUIBase* item = GetItem(i)) {
            // Removing the old registration first keeps a repeated call from answering one request
            // twice.
            Unsubscribe(item);
            Subscribe(item, HevKrMeshRequestMatchEvent(), &HevKrUI3DMeshArray::OnMatchRequest, i);
        }
    }
}

void HevKrUI3DMeshArray::RefreshJoinedHandles() {
    const auto knots = m_knots;
    for (const auto& knot : knots) {
        if (HevKrUI3DMeshTool* tool = IsJoinedNet(*knot) ? knot->GetTool() : nullptr) {
            RefreshJoinedHandle(*tool);
        }
    }
}

void HevKrUI3DMeshArray::RefreshJoinedOrder() {
    const auto knots = m_knots;
    for (const auto& knot : knots) {
        if (IsJoinedNet(*knot)) {
            knot->RefreshOrderHandles();
        }
    }
}

void HevKrUI3DMeshArray::RefreshJoinedExtrapolation() {
    const auto knots = m_knots;
    for (const auto& knot : knots) {
        if (IsJoinedNet(*knot)) {
            knot->UpdateExtrapolationHandles();
        }
    }
}

// ---------------------------------------------------------------- element overrides

void HevKrUI3DMeshArray::Suppress(bool hide) {
    const HevKrRefPtr<HevKrUI3DMeshArray> keep(this);
    // Recorded even when nothing is joined, because FinishJoinedNet reads it for nets made later.
    m_suppressed = hide;
    if (m_joined) {
        for (const auto& knot : m_knots) {
            if (IsJoinedNet(*knot)) {
                knot->SetToolHidden(hide);
            }
        }
    }
    HevKrUIArray::Suppress(hide);
}

void HevKrUI3DMeshArray::OnArrayVisible(HevKrParBase* parameter) {
    const HevKrRefPtr<HevKrUI3DMeshArray> keep(this);
    // The base class goes first so that the item visibility read below is already up to date.
    HevKrUIArray::OnArrayVisible(parameter);
    if (!m_joined) {
        return;
    }
    bool anyShown = false;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (HevKrUI3DMeshTool* tool = GetItemTool(i)) {
            anyShown = anyShown || tool->IsVisible();
        }
    }
    for (const auto& knot : m_knots) {
        if (IsJoinedNet(*knot)) {
            // One visible item is enough to show the joined nets, unless the array is suppressed;
            // with no items they are hidden.
            knot->SetToolHidden(!anyShown || m_suppressed);
        }
    }
}

void HevKrUI3DMeshArray::Disconnect() {
    const HevKrRefPtr<HevKrUI3DMeshArray> keep(this);
    // The knots go while the item tools are still connected, so the registrations on them can be
    // removed.
    DropKnots();
    HevKrUIArray::Disconnect();
}

void HevKrUI3DMeshArray::OnParModify(HevKrParBase* parameter, bool force) {
    if (parameter == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshArray> keep(this);
    // Joined tools stand outside the element tree, so a parameter that is not an array is handed
    // to them here, with force set whatever the caller passed.
    if (dynamic_cast<HevKrParArray*>(parameter) == nullptr) {
        const auto knots = m_knots;
        for (const auto& knot : knots) {
            if (HevKrUI3DMeshTool* tool = IsJoinedNet(*knot) ? knot->GetTool() : nullptr) {
                const HevKrRefPtr<HevKrUI3DMeshTool> keepTool(tool);
                tool->OnParModify(parameter, true);
            }
        }
    }
    const int countBefore = GetItemCount();
    HevKrUIArray::OnParModify(parameter, force);
    if (parameter != GetArrayParameter()) {
        return;
    }
    // Leaves correspond to items by position, so after a change of count the old knots are not
    // consulted any more; the rebuild itself is left to OnArrayModify.
    if (GetItemCount() != countBefore) {
        m_rebuildPending = true;
        return;
    }
    // A surface whose fixed rows or point counts changed needs a new forest.
    bool structureChanged = false;
    for (const auto& knot : m_knots) {
        if (HevKrUI3DMeshTool* tool = knot->isLeaf ? knot->GetTool() : nullptr) {
            // The loop does not stop at the first changed tool: every leaf's mark has to be read
            // and cleared, or a leftover one would cause a second rebuild on the next
            // notification.
            structureChanged = tool->IsStructureChanged() || structureChanged;
            tool->ClearStructureChanged();
        }
    }
    if (structureChanged) {
        m_rebuildPending = true;
        return;
    }
    // The joined nets take the points their surfaces show now (a net read
    // again unchanged gives the same points); the first one whose seam no
    // longer closes asks for a new forest.
    const auto knots = m_knots;
    for (const auto& knot : knots) {
        if (IsJoinedNet(*knot) && knot->RefreshJoinedNet()) {
            // OnJoinedExtrapolate switches the check off while its drag runs, so a seam opened by
            // the drag does not replace the tool being dragged.
            if (m_seamCheck) {
                m_rebuildPending = true;
            }
            break;
        }
    }
}

void HevKrUI3DMeshArray::OnArrayModify(HevKrParBase* parameter, const HevKrParModifyEvent& event) {
    if (parameter == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshArray> keep(this);
    const HevKrRefPtr<HevKrParBase> keepParameter(parameter);
    bool joinSwitchChanged = false;
    if (parameter->GetName() == m_joinSwitchName) {
        if (auto* value = dynamic_cast<HevKrParValue*>(parameter)) {
            m_joinEnabled = value->GetBool();
            // Set whenever the switch parameter reports, even with an unchanged value, so a
            // repeated "on" also rebuilds the forest.
            joinSwitchChanged = true;
        }
    }
    bool forceMergeOn = false;
    // The length test keeps an empty name, meaning no such parameter, from matching a parameter
    // without a name.
    if (m_forceMergeName.GetLength() > 0 && parameter->GetName() == m_forceMergeName) {
        if (auto* value = dynamic_cast<HevKrParValue*>(parameter)) {
            forceMergeOn = value->GetBool();
        }
    }
    const bool structural = dynamic_cast<HevKrParArray*>(parameter) != nullptr && event.flag;
    // Taken before the base class runs, since that call may add or remove items.
    const int countBefore = GetItemCount();

    HevKrUIArray::OnArrayModify(parameter, event);

    // With a rebuild pending the joined tools are about to be replaced, so refreshing their
    // handles would be wasted.
    if (!m_rebuildPending) {
        RefreshJoinedHandles();
        // During a drag the order and extrapolation handles stay as they are; the handlers of the
        // joined tools refresh them themselves at the states that need it.
        if (!m_dragging) {
            RefreshJoinedOrder();
            RefreshJoinedExtrapolation();
        }
    }
    if (structural && GetItemCount() != countBefore) {
        m_rebuildPending = true;
    }
    if (!m_joinEnabled) {
        if (joinSwitchChanged) {
            Unjoin();
        }
        // Repeated on every notification while joining is off, because DropKnots at the end of a
        // match request takes the registrations away again.
        SubscribeMatchRequests();
    } else if (joinSwitchChanged || m_rebuildPending || forceMergeOn) {
        Rebuild();
    }
    // Cleared in both branches: with joining off the mark has no use, as switching it on rebuilds
    // anyway.
    m_rebuildPending = false;
}
