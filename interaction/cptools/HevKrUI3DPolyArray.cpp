/*
 * Keeps a forest of knots over the item tools and moves between editing single curves and editing
 * joined chains of them. Parameter changes enter through OnParModify, which refreshes joined tools
 * or marks the forest stale in m_rebuildPending, and through OnArrayModify, which acts on that
 * mark by rebuilding or, when the switch goes off, unjoining. Rebuild makes one leaf per item,
 * joins roots in pairs and gives each remaining inner root a tool whose events carry the knot's
 * index back to the handlers here. An edit then flows from the joined tool to the leaves and on to
 * their curves, closed by a single committing record. With joining off, the same list serves only
 * for the length of a match request.
 */
#include "interaction/cptools/HevKrUI3DPolyArray.h"

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParValue.h"
#include "interaction/cptools/HevKrUI3DMeshArrayRecords.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "model/parameters/HevKrParArray.h"
#include "topology/HevKrTopObject.h"

HevKrUI3DPolyArray::HevKrUI3DPolyArray(HevKrUI3DPolyTool* templateTool, HevKrUIList* parent,
                                       const HevKrWString& arrayParameterName, const HevKrWString& joinSwitchName)
    : HevKrUIArray(templateTool, parent, arrayParameterName), m_joinSwitchName(joinSwitchName) {
    m_knots.reserve(10);
}

HevKrUI3DPolyArray::~HevKrUI3DPolyArray() { m_knots.clear(); }

HevKrUI3DPolyTool* HevKrUI3DPolyArray::GetItemTool(int index) const {
    return dynamic_cast<HevKrUI3DPolyTool*>(GetItem(index));
}

// The event handlers pass their code straight in, so an index outside the current list has to give
// null.
HevKrUI3DPolyTreeKnot* HevKrUI3DPolyArray::GetKnot(int index) const {
    return index >= 0 && index < GetKnotCount() ? m_knots[static_cast<size_t>(index)].Get() : nullptr;
}

HevKrUI3DPolyTool* HevKrUI3DPolyArray::GetJoinedTool(int index) const {
    int seen = 0;
    // With leaves 0, 1 and 2 and knot 3 made from 0 and 1, only knot 3 counts: index 0 gives its
    // tool and index 1 gives null. Leaf 2 is a root too, but a leaf is no joined polygon.
    for (const auto& knot : m_knots) {
        if (IsJoinedPolygon(*knot)) {
            if (seen == index) {
                return knot->GetTool();
            }
            ++seen;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- the forest

void HevKrUI3DPolyArray::DropForest(bool leaveJoinMode) {
    // The copy holds references of its own, so the loop stays valid if a call into a tool leads
    // back here and changes m_knots.
    const auto knots = m_knots;
    for (const auto& knot : knots) {
        HevKrUI3DPolyTool* tool = knot->GetTool();
        if (tool == nullptr) {
            continue;
        }
        const HevKrRefPtr<HevKrUI3DPolyTool> keepTool(tool);
        // A leaf's tool belongs to an item and lives on, so it is only shown again. Rebuild passes
        // false because it puts the item tools in join mode again right away.
        if (knot->IsLeaf()) {
            knot->SetSuppressed(false);
            if (leaveJoinMode) {
                tool->SetJoinMode(false);
            }
        } else {
            // The registrations go first, so that nothing raised during Disconnect reaches a
            // handler with an index into a forest that is being taken down.
            Unsubscribe(tool);
            tool->Disconnect();
        }
    }
    m_knots.clear();
}

void HevKrUI3DPolyArray::Rebuild() {
    const HevKrRefPtr<HevKrUI3DPolyArray> keep(this);
    DropForest(false);
    for (int i = 0; i < GetItemCount(); ++i) {
        HevKrUI3DPolyTool* tool = GetItemTool(i);
        if (tool != nullptr) {
            tool->SetJoinMode(true);
        }
        // An item without a poly tool gets a leaf as well. This keeps knot i equal to item i, and
        // the inner knots follow behind the leaves.
        m_knots.push_back(HevKrMakeRef<HevKrUI3DPolyTreeKnot>(tool));
    }

    // Passes as for nets: the earliest root with the earliest later root it
    // meets end to end; a pass ends at its first join.
    bool joinedOne = true;
    // Each join turns two roots into children of one new root, so n leaves allow at most n - 1
    // joins and the loop ends. For a chain of curves 0-1-2 the first pass makes knot 3 from 0 and
    // 1; the second starts at root 2, meets root 3 and makes knot 4, the only root left.
    while (joinedOne) {
        joinedOne = false;
        for (size_t k = 0; k < m_knots.size() && !joinedOne; ++k) {
            if (!m_knots[k]->IsRoot()) {
                continue;
            }
            for (size_t m = k + 1; m < m_knots.size(); ++m) {
                if (!m_knots[m]->IsRoot()) {
                    continue;
                }
                bool firstEnd = false;
                bool secondEnd = false;
                bool reversed = false;
                if (!m_knots[k]->FindJoin(m_knots[m].Get(), firstEnd, secondEnd, reversed)) {
                    continue;
                }
                // Appending may move the list's storage, which is why these loops work with
                // indexes and leave at once after a join. The flags filled in by FindJoin go to
                // the new knot unchanged.
                m_knots.push_back(HevKrMakeRef<HevKrUI3DPolyTreeKnot>(m_knots[k].Get(), m_knots[m].Get(), firstEnd,
                                                                      secondEnd, reversed));
                joinedOne = true;
                break;
            }
        }
    }

    // The tools are made only now that joining is finished. An inner knot that was joined again is
    // no root and never needs one.
    for (size_t k = 0; k < m_knots.size(); ++k) {
        HevKrUI3DPolyTreeKnot& knot = *m_knots[k];
        if (!knot.IsRoot()) {
            knot.SetSuppressed(true);
            if (HevKrUI3DPolyTool* tool = knot.IsLeaf() ? knot.GetTool() : nullptr) {
                // The marks of a joined leaf are spent here, because OnParModify would otherwise
                // take them for a new change.
                tool->SetPointsReloaded(false);
                tool->ClearFixCountsChanged();
            }
        } else if (!knot.IsLeaf()) {
            FinishJoinedPolygon(static_cast<int>(k));
        }
    }
}

// Gives an inner root its own tool. If the prototype is no poly tool or the copy fails, the knot
// is left without one, so users of the knots have to test GetTool for null.
void HevKrUI3DPolyArray::FinishJoinedPolygon(int index) {
    HevKrUI3DPolyTreeKnot& knot = *m_knots[static_cast<size_t>(index)];
    HevKrUI3DPolyTool* first = m_knots.empty() ? nullptr : m_knots.front()->GetTool();
    // The joined tool is an unbound copy of the template: kept outside the
    // dialog's element tree, it finds no surface or curve list of an item
    // (a copy under the dialog would find the first item's and edit it).
    auto* source = dynamic_cast<HevKrUI3DPolyTool*>(GetPrototype());
    if (source == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrUI3DPolyTool> tool;
    source->CloneTool(tool, true);
    if (!tool) {
        return;
    }
    if (first != nullptr) {
        // The attribute state comes from leaf 0 even when this polygon does not contain item 0, so
        // all joined tools start from the same state.
        tool->CopyAttributeStateFrom(first);
    }
    std::vector<HevKrRefPtr<HevKrTopObject>> supports;
    knot.CollectSupports(supports);
    tool->SetCurves(supports);
    knot.AttachJoinedTool(tool.Get());
    // The code is the knot's place in m_knots. It stays right because the list is complete by now
    // and is later only cleared as a whole, after these registrations have been dropped.
    Subscribe(tool.Get(), HevKrMeshChangeEvent(), &HevKrUI3DPolyArray::OnJoinedChange, index);
    Subscribe(tool.Get(), HevKrMeshFixAreaEvent(), &HevKrUI3DPolyArray::OnJoinedFixArea, index);
    Subscribe(tool.Get(), HevKrMeshRequestNormalsEvent(), &HevKrUI3DPolyArray::OnNormalsRequest, index);
    m_joined = true;
    // A forest built while the array is hidden must stay hidden. m_suppressed starts as true, so
    // this holds until the first Suppress(false).
    if (m_suppressed) {
        knot.SetSuppressed(true);
    }
    tool->RefreshSnapState();
    tool->RefreshPointHandle();
    knot.PropagateEndFixCounts();
}

void HevKrUI3DPolyArray::Unjoin() {
    const HevKrRefPtr<HevKrUI3DPolyArray> keep(this);
    DropForest(true);
    // Items the forest did not reach (added while joining was off) leave
    // join mode as well.
    for (int i = 0; i < GetItemCount(); ++i) {
        if (HevKrUI3DPolyTool* tool = GetItemTool(i)) {
            const HevKrRefPtr<HevKrUI3DPolyTool> keepTool(tool);
            tool->SetDisplaySuppressed(false);
            tool->SetJoinMode(false);
        }
    }
    m_joined = false;
}

// Unlike DropForest, this leaves the hidden state and the join mode of the item tools as they are;
// it ends registrations, disconnects the joined tools and empties the list.
void HevKrUI3DPolyArray::DropKnots() {
    const auto knots = m_knots;
    for (const auto& knot : knots) {
        if (HevKrUI3DPolyTool* tool = knot->GetTool()) {
            const HevKrRefPtr<HevKrUI3DPolyTool> keepTool(tool);
            Unsubscribe(tool);
            if (!knot->IsLeaf()) {
                tool->Disconnect();
            }
        }
    }
    m_knots.clear();
}

void HevKrUI3DPolyArray::SubscribeMatchRequests() {
    for (int i = 0; i < GetItemCount(); ++i) {
        if (HevKrUIBase* item = GetItem(i)) {
            // OnArrayModify calls this each time it runs with joining off. Without the Unsubscribe
            // the registrations would pile up and one request would be handled several times.
            Unsubscribe(item);
            Subscribe(item, HevKrPolyRequestMatchEvent(), &HevKrUI3DPolyArray::OnMatchRequest, i);
        }
    }
}

void HevKrUI3DPolyArray::RefreshJoinedHandles() {
    const auto knots = m_knots;
    for (const auto& knot : knots) {
        if (HevKrUI3DPolyTool* tool = IsJoinedPolygon(*knot) ? knot->GetTool() : nullptr) {
            const HevKrRefPtr<HevKrUI3DPolyTool> keepTool(tool);
            tool->RefreshSnapState();
        }
    }
}

// ---------------------------------------------------------------- events of the joined tools

void HevKrUI3DPolyArray::OnJoinedChange(HevKrMeshChangeEvent& event, HevKrEventSender&, int code) {
    HevKrUI3DPolyTreeKnot* knot = GetKnot(code);
    if (!event.IsA(HevKrMeshChangeEvent::StaticTypeDescriptor()) || knot == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DPolyArray> keep(this);
    const HevKrRefPtr<HevKrUI3DPolyTreeKnot> keepKnot(knot);
    // Must come first: the loop below reads the points back from the leaf tools and writes them to
    // the curves.
    knot->WriteBackToLeaves();
    const HevKrUIEditState edit = HevKrJoinedEditRecord(event.state, event.modifiers, event.endPointSelected);
    if (edit.state == 1) {
        RefreshJoinedHandles();
    }
    HevKrRefPtr<HevKrUI3DPolyTool> last;
    const auto knots = m_knots;
    // Visits the leaves of the whole forest, not only those under this knot.
    for (const auto& leaf : knots) {
        HevKrUI3DPolyTool* tool = leaf->IsLeaf() ? leaf->GetTool() : nullptr;
        if (tool == nullptr) {
            continue;
        }
        const HevKrRefPtr<HevKrUI3DPolyTool> keepTool(tool);
        tool->RefreshPointSelection();
        // The point handle skips a record that suppresses the commit, so the
        // curve is written here, uncommitted; the closing record commits.
        std::vector<Krx3DPoint> points(static_cast<size_t>(tool->GetPointCount()));
        for (size_t i = 0; i < points.size(); ++i) {
            tool->GetPoint(static_cast<int>(i), points[i]);
        }
        // A tool without points or without a curve has nothing to write, but it still receives the
        // edit record below.
        if (!points.empty() && tool->IsCurveBound()) {
            tool->WritePoints(points, edit.onObject, edit.state == 1, false);
        }
        tool->OnHandleEditState(nullptr, edit);
        last = HevKrRefPtr<HevKrUI3DPolyTool>(tool);
    }
    // One user edit gives one commit, however many curves it touches. With three leaf tools, each
    // gets the uncommitted record, and the third then gets the committing one, after all curves
    // have been written.
    if (last) {
        last->OnHandleEditState(nullptr, HevKrCommittingRecord(edit));
    }
}

void HevKrUI3DPolyArray::OnJoinedFixArea(HevKrMeshFixAreaEvent& event, HevKrEventSender&, int code) {
    HevKrUI3DPolyTreeKnot* knot = GetKnot(code);
    if (!event.IsA(HevKrMeshFixAreaEvent::StaticTypeDescriptor()) || knot == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DPolyArray> keep(this);
    const HevKrRefPtr<HevKrUI3DPolyTreeKnot> keepKnot(knot);
    if (HevKrUI3DPolyTool* joined = knot->GetTool()) {
        // Both counts are stored in the knot before they are passed down, since the propagation
        // below starts from the knot and not from the tool.
        knot->SetEndFixCount(0, joined->GetFixCount(0));
        knot->SetEndFixCount(1, joined->GetFixCount(1));
    }
    knot->PropagateEndFixCounts();
    // The front knot is item 0's leaf whenever there are items. Its tool alone sends the
    // committing record, so the change is committed once.
    HevKrUI3DPolyTool* first = m_knots.empty() || !m_knots.front()->IsLeaf() ? nullptr : m_knots.front()->GetTool();
    if (first != nullptr) {
        const HevKrRefPtr<HevKrUI3DPolyTool> keepFirst(first);
        first->OnHandleEditState(nullptr, HevKrCommittingRecord(HevKrJoinedEditRecord(0, event.modifiers)));
    }
}

void HevKrUI3DPolyArray::OnNormalsRequest(HevKrMeshRequestNormalsEvent& event, HevKrEventSender& sender, int code) {
    HevKrUI3DPolyTreeKnot* knot = GetKnot(code);
    auto* requester = dynamic_cast<HevKrUI3DPolyTool*>(sender.Get());
    if (!event.IsA(HevKrMeshRequestNormalsEvent::StaticTypeDescriptor()) || knot == nullptr || requester == nullptr) {
        return;
    }
    // The answer is written straight into the sender's two request lists, which is why the sender
    // has to be a poly tool; no event goes back.
    knot->GetDirections(requester->NormalsRequestDirections(), requester->NormalsRequestNormals());
}

void HevKrUI3DPolyArray::OnMatchRequest(HevKrPolyRequestMatchEvent& event, HevKrEventSender&, int code) {
    if (!event.IsA(HevKrPolyRequestMatchEvent::StaticTypeDescriptor())) {
        return;
    }
    // While joined polygons exist the list holds the whole forest with its
    // joined tools: dropping it would leave the joined curves hidden with no
    // tool. The request is left unanswered.
    for (const auto& knot : m_knots) {
        if (IsJoinedPolygon(*knot)) {
            return;
        }
    }
    const HevKrRefPtr<HevKrUI3DPolyArray> keep(this);
    // The list may already hold leaves if joining is on but no ends met. Otherwise a temporary one
    // is made, again one leaf per item, so that the item index in code also finds the requester's
    // knot.
    if (m_knots.empty()) {
        for (int i = 0; i < GetItemCount(); ++i) {
            m_knots.push_back(HevKrMakeRef<HevKrUI3DPolyTreeKnot>(GetItemTool(i)));
        }
        SubscribeMatchRequests();
    }
    HevKrUI3DPolyTreeKnot* requester = GetKnot(code);
    if (requester != nullptr && requester->GetTool() != nullptr && event.end >= 0) {
        const HevKrRefPtr<HevKrUI3DPolyTreeKnot> keepRequester(requester);
        // The running best goes into every FindClosestEnd call, and each success replaces the
        // choice, so the last success wins. With ends at distances 5, 2 and 3 the choice goes from
        // the first to the second and stays there.
        double best = 1e30;
        HevKrRefPtr<HevKrUI3DPolyTreeKnot> chosen;
        int chosenEnd = -1;
        for (const auto& other : m_knots) {
            if (other.Get() == requester || !other->IsLeaf()) {
                continue;
            }
            int end = -1;
            if (requester->FindClosestEnd(other.Get(), best, event.end, end)) {
                chosen = other;
                chosenEnd = end;
            }
        }
        if (chosen) {
            Krx3DPoint e, n, e2, n2;
            // Both ends are read before either moves. With ends at x = 0 and x = 4 meeting
            // halfway, both go to 2; read after the first move, the second end would aim at 2 and
            // stop at 3.
            requester->GetEndPoints(event.end, e, n);
            chosen->GetEndPoints(chosenEnd, e2, n2);
            requester->SetEndPoint(event.mode, event.end, event.bothEnds, e2, n2);
            if (event.bothEnds) {
                chosen->SetEndPoint(event.mode, chosenEnd, true, e, n);
                if (HevKrUI3DPolyTool* tool = chosen->GetTool()) {
                    const HevKrRefPtr<HevKrUI3DPolyTool> keepTool(tool);
                    // The chosen tool took no part in the user's action, so it has to be told that
                    // its end has moved. This happens only when both ends move.
                    tool->OnHandleEditState(nullptr, HevKrUIEditState());
                }
            }
        }
    }
    DropKnots();
}

// ---------------------------------------------------------------- element overrides

void HevKrUI3DPolyArray::Suppress(bool hide) {
    const HevKrRefPtr<HevKrUI3DPolyArray> keep(this);
    // Stored even when nothing is joined, because FinishJoinedPolygon and OnArrayVisible consult
    // it later.
    m_suppressed = hide;
    if (m_joined) {
        for (const auto& knot : m_knots) {
            if (IsJoinedPolygon(*knot)) {
                knot->SetSuppressed(hide);
            }
        }
    }
    HevKrUIArray::Suppress(hide);
}

void HevKrUI3DPolyArray::OnArrayVisible(HevKrParBase* parameter) {
    const HevKrRefPtr<HevKrUI3DPolyArray> keep(this);
    HevKrUIArray::OnArrayVisible(parameter);
    if (!m_joined) {
        return;
    }
    // A joined polygon shows if at least one item tool is visible and the array itself is not
    // suppressed. SetDisplaySuppressed does not touch the flag behind IsVisible, so an item hidden
    // that way still counts as visible.
    bool anyShown = false;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (HevKrUI3DPolyTool* tool = GetItemTool(i)) {
            anyShown = anyShown || tool->IsVisible();
        }
    }
    for (const auto& knot : m_knots) {
        if (IsJoinedPolygon(*knot)) {
            knot->SetSuppressed(!anyShown || m_suppressed);
        }
    }
}

void HevKrUI3DPolyArray::Disconnect() {
    const HevKrRefPtr<HevKrUI3DPolyArray> keep(this);
    DropKnots();
    // With joining off the list is usually empty and DropKnots reaches no tool, so the match
    // registrations on the items are ended here, before the base class disconnects.
    for (int i = 0; i < GetItemCount(); ++i) {
        if (HevKrUIBase* item = GetItem(i)) {
            Unsubscribe(item);
        }
    }
    HevKrUIArray::Disconnect();
}

void HevKrUI3DPolyArray::OnParModify(HevKrParBase* parameter, bool force) {
    if (parameter == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DPolyArray> keep(this);
    // The joined tools are not items of the array, so the base call below does not reach them; a
    // parameter that is no array is handed to them here.
    if (dynamic_cast<HevKrParArray*>(parameter) == nullptr) {
        const auto knots = m_knots;
        for (const auto& knot : knots) {
            if (HevKrUI3DPolyTool* tool = IsJoinedPolygon(*knot) ? knot->GetTool() : nullptr) {
                const HevKrRefPtr<HevKrUI3DPolyTool> keepTool(tool);
                tool->OnParModify(parameter, true);
            }
        }
    }
    const int countBefore = GetItemCount();
    HevKrUIArray::OnParModify(parameter, force);
    if (!IsOwnArray(parameter)) {
        return;
    }
    // Leaf and item indexes no longer match once the count has changed, so the forest is not
    // touched any further; OnArrayModify rebuilds it.
    if (GetItemCount() != countBefore) {
        m_rebuildPending = true;
        return;
    }
    bool fixCountsChanged = false;
    bool pointsReloaded = false;
    for (const auto& knot : m_knots) {
        if (HevKrUI3DPolyTool* tool = knot->IsLeaf() ? knot->GetTool() : nullptr) {
            // Both marks are gathered over all leaves and spent in the same step, so one change is
            // acted on once.
            fixCountsChanged = tool->AreFixCountsChanged() || fixCountsChanged;
            pointsReloaded = tool->ArePointsReloaded() || pointsReloaded;
            tool->ClearFixCountsChanged();
            tool->SetPointsReloaded(false);
        }
    }
    // Tools outside the forest (joining off) only have their marks spent.
    for (int i = 0; i < GetItemCount(); ++i) {
        if (HevKrUI3DPolyTool* tool = GetItemTool(i)) {
            tool->ClearFixCountsChanged();
            tool->SetPointsReloaded(false);
        }
    }
    // A rebuild makes the joined tools anew, so it takes precedence over a refresh. Points that
    // were merely reloaded leave the forest's shape alone.
    if (fixCountsChanged) {
        m_rebuildPending = true;
    } else if (pointsReloaded) {
        const auto knots = m_knots;
        for (const auto& knot : knots) {
            if (IsJoinedPolygon(*knot)) {
                knot->RefreshJoinedPolygon();
            }
        }
    }
}

void HevKrUI3DPolyArray::OnArrayModify(HevKrParBase* parameter, const HevKrParModifyEvent& event) {
    if (parameter == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DPolyArray> keep(this);
    const HevKrRefPtr<HevKrParBase> keepParameter(parameter);
    bool joinSwitchChanged = false;
    // Without a switch name no parameter can match, and m_joinEnabled keeps its initial true.
    if (m_joinSwitchName.GetLength() > 0 && parameter->GetName() == m_joinSwitchName) {
        if (auto* value = dynamic_cast<HevKrParValue*>(parameter)) {
            m_joinEnabled = value->GetBool();
            joinSwitchChanged = true;
        }
    }
    const bool structural = dynamic_cast<HevKrParArray*>(parameter) != nullptr && event.flag;
    // Taken before the base call, which may add or remove items. Going from 3 to 4 items on a
    // flagged array event asks for a rebuild below.
    const int countBefore = GetItemCount();

    HevKrUIArray::OnArrayModify(parameter, event);

    // Skipped when a rebuild is due, since that replaces the joined tools anyway.
    if (!m_rebuildPending) {
        RefreshJoinedHandles();
    }
    if (structural && GetItemCount() != countBefore) {
        m_rebuildPending = true;
    }
    // With joining off the forest is taken down only at the moment the switch changes, while the
    // match registrations are renewed every time because items may have come or gone.
    if (!m_joinEnabled) {
        if (joinSwitchChanged) {
            Unjoin();
        }
        SubscribeMatchRequests();
    } else if (joinSwitchChanged || m_rebuildPending) {
        Rebuild();
    }
    // Cleared with joining off too. Nothing is lost, because switching joining on rebuilds whether
    // or not the mark is set.
    m_rebuildPending = false;
}
