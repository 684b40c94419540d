// Model access: the process-wide access point to the parametric model of one
// part document. It holds the document, one feature representation per
// feature that a running command works on (keyed by the feature's serial
// number) and the command's numbered transactions. Every build a command runs
// happens inside an open transaction; closing a transaction snapshots the
// parameter lists of all representations, restoring one writes its snapshot
// back. Local undo restores the previous transaction, redo the next one.
//
// The access also owns the recovery store (the last closed transaction of a
// cancelled command) and the interrupt store (the transaction of a command
// interrupted by a request for another command), which publish their state as
// model events.
//
// Process-wide state: the instance cell, the current-transaction cell and the
// transaction number ("tan") counter, which starts at 1 and restarts at 1
// after ResetTransactions or Clean. User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrRecoveryModelAccess.h"
#include "model/features/HevKrFeatureRep.h"

#include <functional>
#include <vector>

class HevKrFeature;
class HevKrFeatureInfo;
class HevKrPartDocument;
class HevKrTransaction;

class HevKrModelAccess : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrModelAccess, HevKrBaseUnknown)

    // Modes of the access.
    enum { kModeNormal = 0, kModeRestoring = 2 };

    // Makes the access for the document and installs it in the instance cell
    // (releasing the access held there before).
    explicit HevKrModelAccess(const HevKrRefPtr<HevKrPartDocument>& document);
    ~HevKrModelAccess() override;
    HevKrModelAccess(const HevKrModelAccess&) = delete;
    HevKrModelAccess& operator=(const HevKrModelAccess&) = delete;

    // ---- process-wide

    // The current access, or empty. Binds the topology factory to its
    // document when the factory has none bound.
    static HevKrRefPtr<HevKrModelAccess> Instance();
    // The access for the document, made (and installed) when the current one
    // belongs to another document; empty for an empty document.
    static HevKrRefPtr<HevKrModelAccess> GetInstanceForDocument(const HevKrRefPtr<HevKrPartDocument>& document);
    // Resets the last direction of the current access; cleans it when the
    // instance cell holds its only reference. The access stays in the cell.
    static void ClearInstance();
    // Empties the instance cell (plug-in unload; tests that need a fresh
    // access for a document of the same name).
    static void ReleaseInstance();
    // True when an access exists and its mode is normal.
    static bool IsIdle();
    // False only while an access restores a snapshot.
    static bool IsNotRestoring();
    // With an access: true while its mode is normal; without: kind != 1.
    static bool AllowsUpdate(int kind);
    // True when the current interrupt entry is restartable.
    static bool IsRestartActive();
    // Marks the global-update features ("RynXSticker", "HevKrXHighlights")
    // of the current access's document.
    static void MarkGlobalUpdateFeatures(bool active);
    // Records the current transaction as interrupted; false without access
    // or current transaction.
    static bool RecordInterruption();
    // The current interrupt entry's pending flag; featureTest tells whether
    // the entry's feature still answers its test.
    static bool GetInterruptState(bool& featureTest);
    // The current transaction (shared by whichever access is the instance).
    static HevKrRefPtr<HevKrTransaction> GetCurrentTransaction();

    // ---- transactions

    int BeginTransaction(int commandId, const HevKrWString& name, bool keepRecovery);
    void CreateInitialTransaction(int mode, bool freezeRecovery, int commandId,
                                  const HevKrRefPtr<HevKrFeatureRep>& rep, bool newFeature);
    int CreateTransaction(int commandId, const HevKrWString& name);
    bool CreateUndoStepTransaction(int commandId, const HevKrWString& name);
    bool DoTransaction(int tan, const HevKrRefPtr<HevKrFeatureRep>& rep, int mode, bool withInputUpdate,
                       bool beginUndoRecord, bool endUndoRecord, HevKrBuildProgress progress,
                       const std::function<void()>& resultHook = std::function<void()>());
    bool EndTransaction(int tan, bool close);
    bool AbortTransaction(const HevKrRefPtr<HevKrTransaction>& transaction);
    bool AbortTransaction(int tan);
    void EraseFollowingTransactions(const HevKrRefPtr<HevKrTransaction>& transaction);
    HevKrRefPtr<HevKrTransaction> GetNextTransaction(const HevKrRefPtr<HevKrTransaction>& transaction) const;
    HevKrRefPtr<HevKrTransaction> GetPreviousTransaction(const HevKrRefPtr<HevKrTransaction>& transaction) const;
    HevKrRefPtr<HevKrTransaction> FindTransaction(int tan) const;
    bool RestoreTransaction(const HevKrRefPtr<HevKrTransaction>& transaction);
    bool RestoreTransaction(int tan);
    bool RestorePreviousTransaction();
    bool RestoreNextTransaction();
    void RemoveCommandTransactions(int commandId);
    bool UpdateClosedSnapshot(int commandId);
    void ResetTransactions();
    void Clean();
    int GetCurrentTan() const;
    void GetCurrentTransactionName(HevKrWString& out) const;
    const std::vector<HevKrRefPtr<HevKrTransaction>>& GetTransactions() const { return m_transactions; }

    // ---- representations

    // The table's representation of the feature, made and inserted when
    // there is none; empty for an empty feature.
    HevKrRefPtr<HevKrFeatureRep> GetFeatureRep(const HevKrRefPtr<HevKrFeature>& feature);
    // Marks the representation removed and erases its entry; answers whether
    // the table is now empty.
    bool RemoveFeatureRep(const HevKrRefPtr<HevKrFeatureRep>& rep);
    // The representations, sorted by feature serial number.
    const HevKrFeatureRepTable& GetFeatureRepTable() const { return m_reps; }

    const HevKrRefPtr<HevKrPartDocument>& GetPartDocument() const { return m_document; }

    // ---- recovery and interrupt stores

    void DisableRecovery();
    bool SaveForRecovery(int commandId, const HevKrRefPtr<HevKrFeatureInfo>& result,
                         const HevKrRefPtr<HevKrFeatureInfo>& feature, const HevKrWString& name);
    void PublishRecoveryInfo(bool enabled);
    void SetInterruptBusy(bool busy);
    bool SetRestartInfo(int commandId, const HevKrRefPtr<HevKrFeatureInfo>& result, const HevKrWString& name,
                        const HevKrString& commandName, bool newFeature);
    bool ClearInterruptOfCommand(int commandId);
    void PublishCreateFeatureCommand(const HevKrString& commandName, bool flag);
    void RecoverSavedTransactions(int commandId, const HevKrRefPtr<HevKrFeatureRep>& rep);
    void RestartCancelledCmd(int commandId, const HevKrRefPtr<HevKrFeatureRep>& rep);

    HevKrRecoveryModelAccess& GetRecoveryStore() { return m_recovery; }
    const HevKrRecoveryModelAccess& GetRecoveryStore() const { return m_recovery; }
    HevKrInterruptStore& GetInterruptStore() { return m_interrupts; }
    const HevKrInterruptStore& GetInterruptStore() const { return m_interrupts; }

    // ---- state

    int GetMode() const { return m_mode; }
    bool GetReportWarnings() const { return m_reportWarnings; }
    void SetReportWarnings(bool value) { m_reportWarnings = value; }
    bool GetErrorSeen() const { return m_errorSeen; }
    void SetErrorSeen(bool value) { m_errorSeen = value; }
    bool GetUndoRedoRunning() const { return m_undoRedoRunning; }
    void SetUndoRedoRunning(bool value) { m_undoRedoRunning = value; }
    bool GetLocalRestoreDone() const { return m_localRestoreDone; }
    void SetLocalRestoreDone(bool value) { m_localRestoreDone = value; }
    bool GetFailed() const { return m_failed; }
    void SetFailed(bool value) { m_failed = value; }
    int GetLastDirection() const { return m_lastDirection; }

private:
    int FindTransactionIndex(const HevKrRefPtr<HevKrTransaction>& transaction) const;
    bool IsCurrent(const HevKrRefPtr<HevKrTransaction>& transaction) const;
    bool RestoreFound(const HevKrRefPtr<HevKrTransaction>& transaction);

    HevKrRefPtr<HevKrPartDocument> m_document;
    HevKrFeatureRepTable m_reps;
    std::vector<HevKrRefPtr<HevKrTransaction>> m_transactions;
    HevKrRecoveryModelAccess m_recovery;
    HevKrInterruptStore m_interrupts;
    int m_mode = kModeNormal;
    bool m_reportWarnings = true;
    bool m_errorSeen = false;
    bool m_undoRedoRunning = false;
    bool m_localRestoreDone = false;
    bool m_failed = false;
    int m_lastDirection = -1;
};
