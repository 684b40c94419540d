// The two in-memory stores of the model access that keep a command's state
// beyond the command's own life:
// - the recovery store keeps, when a command is cancelled, the last closed
//   transaction of that command with its result reference and names, so that
//   a later command can rebuild from it;
// - the interrupt store keeps, when a dialog asks for a feature-creating
//   command while a command runs, the running command's transaction, so that
//   the cancelled command can be restarted.
// Both publish their state as model events on the model event handler.
// Nothing of them is written to a file. User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"

#include <vector>

class HevKrFeatureInfo;
class HevKrTransaction;

class HevKrRecoveryModelAccess {
public:
    HevKrRecoveryModelAccess();
    ~HevKrRecoveryModelAccess();
    HevKrRecoveryModelAccess(const HevKrRecoveryModelAccess&) = delete;
    HevKrRecoveryModelAccess& operator=(const HevKrRecoveryModelAccess&) = delete;

    // Saves the command's last closed transaction (see the save-index rule in
    // the source) and, when that worked, becomes enabled and publishes. When
    // nothing could be saved the store is disabled. Already enabled: true,
    // nothing changes. Frozen: the previous save stays and the answer tells
    // whether the store holds a saved transaction.
    bool Enable(int commandId, bool documentTest, const HevKrRefPtr<HevKrFeatureInfo>& result,
                const HevKrRefPtr<HevKrFeatureInfo>& feature, const std::vector<HevKrRefPtr<HevKrTransaction>>& list,
                const HevKrRefPtr<HevKrTransaction>& current, const HevKrWString& name);
    bool SaveTransactionsForRecover(bool preferLast, int commandId,
                                    const std::vector<HevKrRefPtr<HevKrTransaction>>& list,
                                    const HevKrRefPtr<HevKrTransaction>& current);
    // Releases the save and publishes "disabled"; nothing while disabled or
    // frozen.
    void Disable();
    // Publishes the store's texts with the given flag.
    void Publish(bool enabled) const;
    // The last saved transaction; empty when disabled or nothing was saved.
    HevKrRefPtr<HevKrTransaction> GetLastSaved() const;

    bool IsEnabled() const { return m_enabled; }
    bool IsFrozen() const { return m_frozen; }
    void SetFrozen(bool value) { m_frozen = value; }
    bool GetInitialStep() const { return m_initialStep; }
    void SetInitialStep(bool value) { m_initialStep = value; }
    const std::vector<HevKrRefPtr<HevKrTransaction>>& GetSaved() const { return m_saved; }
    const HevKrRefPtr<HevKrFeatureInfo>& GetResult() const { return m_result; }
    const HevKrWString& GetName() const { return m_name; }
    const HevKrString& GetHostAttributes() const { return m_hostAttributes; }
    const HevKrWString& GetDisplayName() const { return m_displayName; }

private:
    std::vector<HevKrRefPtr<HevKrTransaction>> m_saved;
    HevKrRefPtr<HevKrFeatureInfo> m_result;
    HevKrWString m_name;
    HevKrString m_hostAttributes;
    HevKrWString m_displayName;
    bool m_enabled = false;
    bool m_initialStep = false;
    bool m_frozen = false;
};

// One interrupted command.
class HevKrInterruptModelAccessData : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrInterruptModelAccessData, HevKrBaseUnknown)
    HevKrInterruptModelAccessData();
    ~HevKrInterruptModelAccessData() override;

    HevKrRefPtr<HevKrFeatureInfo> result;
    HevKrWString name;
    HevKrString commandName;
    HevKrRefPtr<HevKrTransaction> transaction;
    HevKrString hostAttributes;
    HevKrWString displayName;
    int commandId = -1;
    bool busy = false;
    bool pending = false;
    bool restartable = false;
    bool newFeature = false;
};

// The interrupt entries with the current index (-1: none).
class HevKrInterruptStore {
public:
    HevKrInterruptStore();
    ~HevKrInterruptStore();
    HevKrInterruptStore(const HevKrInterruptStore&) = delete;
    HevKrInterruptStore& operator=(const HevKrInterruptStore&) = delete;

    // The current entry, or empty.
    HevKrRefPtr<HevKrInterruptModelAccessData> GetCurrent() const;
    int GetCurrentIndex() const { return m_current; }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // Appends the entry and makes it current.
    void Append(const HevKrRefPtr<HevKrInterruptModelAccessData>& entry);
    // The current entry's transaction, or empty.
    HevKrRefPtr<HevKrTransaction> GetRestartTransaction() const;
    // Makes the current entry restartable or not; an entry made not
    // restartable is removed and the previous one becomes current. Publishes
    // when there is an entry.
    void SetCurrentActive(bool active);
    // Publishes the current entry's state (nothing without entry).
    void Publish() const;
    // Drops every entry.
    void Clear();

private:
    std::vector<HevKrRefPtr<HevKrInterruptModelAccessData>> m_entries;
    int m_current = -1;
};

// The texts a store shows for a feature reference: its host attributes text
// and its display name ("name/component" when it has a component).
void HevKrFormRecoveryTexts(const HevKrFeatureInfo& feature, HevKrString& hostAttributes, HevKrWString& displayName);
