#include "interaction/cptools/HevKrUI3DMeshArray.h"

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParValue.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "model/parameters/HevKrParArray.h"

HevKrUI3DMeshArray::HevKrUI3DMeshArray(HevKrUI3DMeshTool* templateTool, HevKrUIList* parent,
                                       const HevKrWString& arrayParameterName, const HevKrWString& joinSwitchName,
                                       const HevKrWString& forceMergeName)
    : HevKrUIArray(templateTool, parent, arrayParameterName),
      m_joinSwitchName(joinSwitchName),
      m_forceMergeName(forceMergeName) {
    m_knots.reserve(10);
}

HevKrUI3DMeshArray::~HevKrUI3DMeshArray() { m_knots.clear(); }

HevKrUI3DMeshTreeKnot* HevKrUI3DMeshArray::GetKnot(int index) const {
    return index >= 0 && index < GetKnotCount() ? m_knots[static_cast<size_t>(index)].Get() : nullptr;
}

HevKrUI3DMeshTool* HevKrUI3DMeshArray::GetItemTool(int index) const {
    return dynamic_cast<HevKrUI3DMeshTool*>(GetItem(index));
}

void HevKrUI3DMeshArray::SetForceMerge() { m_forceMerge = true; }

// ---------------------------------------------------------------- the forest

void HevKrUI3DMeshArray::Dismantle() {
    // Every knot is a leaf: its item tool may show itself again.
    const auto knots = m_knots;
    for (const auto& knot : knots) {
        if (knot->isLeaf) {
            knot->SetToolHidden(false);
        }
    }
    m_knots.clear();
}

void HevKrUI3DMeshArray::Rebuild() {
    const HevKrRefPtr<HevKrUI3DMeshArray> keep(this);
    Dismantle();
    for (int i = 0; i < GetItemCount(); ++i) {
        m_knots.push_back(HevKrMakeRef<HevKrUI3DMeshTreeKnot>(GetItemTool(i), m_forceMerge));
    }
    // No net is joined with another: each leaf stays a root with its own
    // tool, whose structure mark is spent by this rebuild.
    for (const auto& knot : m_knots) {
        if (HevKrUI3DMeshTool* tool = knot->GetTool()) {
            tool->ClearStructureChanged();
        }
    }
}

void HevKrUI3DMeshArray::Unjoin() {
    Dismantle();
    m_joined = false;
}

void HevKrUI3DMeshArray::DropKnots() {
    const auto knots = m_knots;
    for (const auto& knot : knots) {
        if (HevKrUI3DMeshTool* tool = knot->GetTool()) {
            Unsubscribe(tool);
        }
    }
    m_knots.clear();
}

void HevKrUI3DMeshArray::SubscribeMatchRequests() {
    for (int i = 0; i < GetItemCount(); ++i) {
        if (HevKrUIBase* item = GetItem(i)) {
            Unsubscribe(item);
            Subscribe(item, HevKrMeshRequestMatchEvent(), &HevKrUI3DMeshArray::OnMatchRequest, i);
        }
    }
}

void HevKrUI3DMeshArray::OnMatchRequest(HevKrMeshRequestMatchEvent&, HevKrEventSender&, int) {}

// ---------------------------------------------------------------- element overrides

void HevKrUI3DMeshArray::Suppress(bool hide) {
    m_suppressed = hide;
    HevKrUIArray::Suppress(hide);
}

void HevKrUI3DMeshArray::Disconnect() {
    const HevKrRefPtr<HevKrUI3DMeshArray> keep(this);
    DropKnots();
    HevKrUIArray::Disconnect();
}

void HevKrUI3DMeshArray::OnParModify(HevKrParBase* parameter, bool force) {
    if (parameter == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DMeshArray> keep(this);
    const int countBefore = GetItemCount();
    HevKrUIArray::OnParModify(parameter, force);
    if (parameter != GetArrayParameter()) {
        return;
    }
    if (GetItemCount() != countBefore) {
        m_rebuildPending = true;
        return;
    }
    // A surface whose fixed rows or point counts changed needs a new forest.
    bool structureChanged = false;
    for (const auto& knot : m_knots) {
        if (HevKrUI3DMeshTool* tool = knot->isLeaf ? knot->GetTool() : nullptr) {
            structureChanged = tool->IsStructureChanged() || structureChanged;
            tool->ClearStructureChanged();
        }
    }
    if (structureChanged) {
        m_rebuildPending = true;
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
            joinSwitchChanged = true;
        }
    }
    bool forceMergeOn = false;
    if (m_forceMergeName.GetLength() > 0 && parameter->GetName() == m_forceMergeName) {
        if (auto* value = dynamic_cast<HevKrParValue*>(parameter)) {
            forceMergeOn = value->GetBool();
        }
    }
    const bool structural = dynamic_cast<HevKrParArray*>(parameter) != nullptr && event.flag;
    const int countBefore = GetItemCount();

    HevKrUIArray::OnArrayModify(parameter, event);

    if (structural && GetItemCount() != countBefore) {
        m_rebuildPending = true;
    }
    if (!m_joinEnabled) {
        if (joinSwitchChanged) {
            Unjoin();
        }
        SubscribeMatchRequests();
    } else if (joinSwitchChanged || m_rebuildPending || forceMergeOn) {
        Rebuild();
    }
    m_rebuildPending = false;
}
