#include "model/document/HevKrRecoveryModelAccess.h"

#include "framework/HevKrEventHubs.h"
#include "framework/HevKrEventsModel.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrTransaction.h"

void HevKrFormRecoveryTexts(const HevKrFeatureInfo& feature, HevKrString& hostAttributes, HevKrWString& displayName) {
    feature.GetHostAttributes(hostAttributes);
    const HevKrFeatureInfoName name = feature.GetDisplayName();
    displayName = name.text;
    if (name.hasComponentNumber) {
        displayName += u"/";
        displayName += HevKrWString(name.componentNumber);
    }
}

// ---------------------------------------------------------------------------
// Recovery store

HevKrRecoveryModelAccess::HevKrRecoveryModelAccess() = default;

HevKrRecoveryModelAccess::~HevKrRecoveryModelAccess() = default;

bool HevKrRecoveryModelAccess::SaveTransactionsForRecover(bool preferLast, int commandId,
                                                          const std::vector<HevKrRefPtr<HevKrTransaction>>& list,
                                                          const HevKrRefPtr<HevKrTransaction>& current) {
    if (m_frozen) {
        return true;
    }
    m_saved.clear();
    bool lastClosed = true;
    int index = -1;
    HevKrRefPtr<HevKrTransaction> candidate;
    HevKrRefPtr<HevKrTransaction> earlier;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const HevKrRefPtr<HevKrTransaction>& entry = list[i];
        if (!entry) {
            continue;
        }
        lastClosed = entry->IsClosed();
        if (lastClosed && entry->GetCommandId() == commandId) {
            earlier = candidate;
            candidate = entry;
            index = static_cast<int>(i);
        }
        if (current && (entry == current || entry->GetTan() == current->GetTan())) {
            break;
        }
    }
    const bool useLast = lastClosed ? preferLast : true;
    const int minimum = m_initialStep ? 0 : 1;
    if (index > minimum || (useLast && index == minimum)) {
        const HevKrRefPtr<HevKrTransaction>& chosen = useLast ? candidate : earlier;
        if (!chosen) {
            return false;
        }
        m_saved.push_back(chosen);
        return true;
    }
    return false;
}

bool HevKrRecoveryModelAccess::Enable(int commandId, bool documentTest, const HevKrRefPtr<HevKrFeatureInfo>& result,
                                      const HevKrRefPtr<HevKrFeatureInfo>& feature,
                                      const std::vector<HevKrRefPtr<HevKrTransaction>>& list,
                                      const HevKrRefPtr<HevKrTransaction>& current, const HevKrWString& name) {
    if (m_enabled) {
        return true;
    }
    if (m_frozen) {
        // A frozen store keeps its previous save and saves nothing new: it
        // may only claim to be enabled when that previous save is there to
        // recover from. Answering true over an empty store would promise a
        // recovery that cannot happen.
        if (m_saved.empty()) {
            return false;
        }
        m_enabled = true;
        Publish(true);
        return true;
    }
    if (SaveTransactionsForRecover(!documentTest, commandId, list, current)) {
        m_enabled = true;
        m_hostAttributes = HevKrString();
        m_displayName = HevKrWString();
        if (feature && feature->IsValid()) {
            HevKrFormRecoveryTexts(*feature, m_hostAttributes, m_displayName);
        }
        m_name = name;
        m_result = result;
        Publish(true);
    } else {
        Disable();
    }
    return m_enabled;
}

void HevKrRecoveryModelAccess::Disable() {
    if (!m_enabled || m_frozen) {
        return;
    }
    m_saved.clear();
    m_result.Reset();
    m_enabled = false;
    Publish(false);
}

void HevKrRecoveryModelAccess::Publish(bool enabled) const {
    HevKrModelEventHandler* handler = HevKrModelEventHandler::Instance();
    if (handler == nullptr) {
        return;
    }
    HevKrRecoveryInfoEvent event(m_hostAttributes, HevKrString(m_displayName), enabled);
    handler->Publish(event, 0);
}

HevKrRefPtr<HevKrTransaction> HevKrRecoveryModelAccess::GetLastSaved() const {
    if (!m_enabled || m_saved.empty()) {
        return nullptr;
    }
    return m_saved.back();
}

// ---------------------------------------------------------------------------
// Interrupt store

HevKrInterruptModelAccessData::HevKrInterruptModelAccessData() = default;

HevKrInterruptModelAccessData::~HevKrInterruptModelAccessData() = default;

HevKrInterruptStore::HevKrInterruptStore() = default;

HevKrInterruptStore::~HevKrInterruptStore() = default;

HevKrRefPtr<HevKrInterruptModelAccessData> HevKrInterruptStore::GetCurrent() const {
    if (m_current < 0 || m_current >= static_cast<int>(m_entries.size())) {
        return nullptr;
    }
    return m_entries[static_cast<std::size_t>(m_current)];
}

void HevKrInterruptStore::Append(const HevKrRefPtr<HevKrInterruptModelAccessData>& entry) {
    if (!entry) {
        return;
    }
    m_entries.push_back(entry);
    m_current = static_cast<int>(m_entries.size()) - 1;
}

HevKrRefPtr<HevKrTransaction> HevKrInterruptStore::GetRestartTransaction() const {
    HevKrRefPtr<HevKrInterruptModelAccessData> entry = GetCurrent();
    return entry ? entry->transaction : nullptr;
}

void HevKrInterruptStore::SetCurrentActive(bool active) {
    HevKrRefPtr<HevKrInterruptModelAccessData> entry = GetCurrent();
    if (!entry) {
        return;
    }
    if (entry->restartable != active) {
        entry->restartable = active;
        if (active) {
            entry->busy = false;
        } else {
            // The restart is done (or its document went away): the entry has
            // served and the one before it, if any, is current again.
            m_entries.erase(m_entries.begin() + m_current);
            --m_current;
        }
    }
    Publish();
}

void HevKrInterruptStore::Publish() const {
    HevKrRefPtr<HevKrInterruptModelAccessData> entry = GetCurrent();
    if (!entry) {
        return;
    }
    HevKrModelEventHandler* handler = HevKrModelEventHandler::Instance();
    if (handler == nullptr) {
        return;
    }
    HevKrInterruptInfoEvent event(entry->hostAttributes, HevKrString(entry->displayName), entry->busy,
                                  entry->restartable);
    handler->Publish(event, 0);
}

void HevKrInterruptStore::Clear() {
    m_entries.clear();
    m_current = -1;
}
