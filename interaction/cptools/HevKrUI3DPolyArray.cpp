#include "interaction/cptools/HevKrUI3DPolyArray.h"

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParValue.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "model/parameters/HevKrParArray.h"

HevKrUI3DPolyArray::HevKrUI3DPolyArray(HevKrUI3DPolyTool* templateTool, HevKrUIList* parent,
                                       const HevKrWString& arrayParameterName, const HevKrWString& joinSwitchName)
    : HevKrUIArray(templateTool, parent, arrayParameterName), m_joinSwitchName(joinSwitchName) {}

HevKrUI3DPolyArray::~HevKrUI3DPolyArray() = default;

HevKrUI3DPolyTool* HevKrUI3DPolyArray::GetItemTool(int index) const {
    return dynamic_cast<HevKrUI3DPolyTool*>(GetItem(index));
}

// ---------------------------------------------------------------- join mode

void HevKrUI3DPolyArray::Rebuild() {
    const HevKrRefPtr<HevKrUI3DPolyArray> keep(this);
    // Each curve keeps its own tool (no chain is made), in join mode while
    // joining is on; the marks its reloads left are spent by the rebuild.
    for (int i = 0; i < GetItemCount(); ++i) {
        if (HevKrUI3DPolyTool* tool = GetItemTool(i)) {
            const HevKrRefPtr<HevKrUI3DPolyTool> keepTool(tool);
            tool->SetJoinMode(true);
            tool->SetPointsReloaded(false);
            tool->ClearFixCountsChanged();
        }
    }
}

void HevKrUI3DPolyArray::Unjoin() {
    const HevKrRefPtr<HevKrUI3DPolyArray> keep(this);
    for (int i = 0; i < GetItemCount(); ++i) {
        if (HevKrUI3DPolyTool* tool = GetItemTool(i)) {
            const HevKrRefPtr<HevKrUI3DPolyTool> keepTool(tool);
            tool->SetDisplaySuppressed(false);
            tool->SetJoinMode(false);
        }
    }
    m_joined = false;
}

void HevKrUI3DPolyArray::SubscribeMatchRequests() {
    for (int i = 0; i < GetItemCount(); ++i) {
        if (HevKrUIBase* item = GetItem(i)) {
            Unsubscribe(item);
            Subscribe(item, HevKrPolyRequestMatchEvent(), &HevKrUI3DPolyArray::OnMatchRequest, i);
        }
    }
}

void HevKrUI3DPolyArray::OnMatchRequest(HevKrPolyRequestMatchEvent&, HevKrEventSender&, int) {}

// ---------------------------------------------------------------- element overrides

void HevKrUI3DPolyArray::Suppress(bool hide) {
    m_suppressed = hide;
    HevKrUIArray::Suppress(hide);
}

void HevKrUI3DPolyArray::Disconnect() {
    const HevKrRefPtr<HevKrUI3DPolyArray> keep(this);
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
    const int countBefore = GetItemCount();
    HevKrUIArray::OnParModify(parameter, force);
    if (!IsOwnArray(parameter)) {
        return;
    }
    if (GetItemCount() != countBefore) {
        m_rebuildPending = true;
        return;
    }
    // Curves whose fix counts changed need a new rebuild; reloaded points
    // would be taken over by joined polygons, of which there are none.
    bool fixCountsChanged = false;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (HevKrUI3DPolyTool* tool = GetItemTool(i)) {
            fixCountsChanged = tool->AreFixCountsChanged() || fixCountsChanged;
            tool->ClearFixCountsChanged();
            tool->SetPointsReloaded(false);
        }
    }
    if (fixCountsChanged) {
        m_rebuildPending = true;
    }
}

void HevKrUI3DPolyArray::OnArrayModify(HevKrParBase* parameter, const HevKrParModifyEvent& event) {
    if (parameter == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DPolyArray> keep(this);
    const HevKrRefPtr<HevKrParBase> keepParameter(parameter);
    bool joinSwitchChanged = false;
    if (m_joinSwitchName.GetLength() > 0 && parameter->GetName() == m_joinSwitchName) {
        if (auto* value = dynamic_cast<HevKrParValue*>(parameter)) {
            m_joinEnabled = value->GetBool();
            joinSwitchChanged = true;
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
    } else if (joinSwitchChanged || m_rebuildPending) {
        Rebuild();
    }
    m_rebuildPending = false;
}
