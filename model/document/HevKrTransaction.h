// One numbered step of a running command: the representations its builds
// touched and, once closed, a snapshot of the parameter lists of every
// representation of the model access. Restoring the snapshot writes the lists
// back (local undo and redo). The number ("tan") comes from the process-wide
// counter of the model access. User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"

#include <vector>

class HevKrFeatureInfo;
class HevKrFeatureRep;
class HevKrFeatureRepTable;
class HevKrParList;

class HevKrTransaction : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTransaction, HevKrBaseUnknown)

    enum { kStateMade = 0, kStateOpen = 1, kStateClosed = 2 };

    // A saved parameter list of one representation.
    struct SnapshotPair {
        HevKrRefPtr<HevKrFeatureRep> rep;
        HevKrRefPtr<HevKrParList> list;
    };

    // Takes the next number of the counter.
    HevKrTransaction(int commandId, const HevKrWString& name);
    ~HevKrTransaction() override;
    HevKrTransaction(const HevKrTransaction&) = delete;
    HevKrTransaction& operator=(const HevKrTransaction&) = delete;

    // The counter: the next number a transaction takes; reset to 1.
    static int PeekNextTan();
    static void ResetTanCounter();

    const HevKrWString& GetName() const { return m_name; }
    int GetTan() const { return m_tan; }
    int GetCommandId() const { return m_commandId; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    bool IsOpen() const { return m_state == kStateOpen; }
    bool IsClosed() const { return m_state == kStateClosed; }

    // Appends the representation unless empty or its feature is there.
    void AddFeatureRep(const HevKrRefPtr<HevKrFeatureRep>& rep);
    const std::vector<HevKrRefPtr<HevKrFeatureRep>>& GetFeatureReps() const { return m_reps; }
    // Updates every touched representation in order; answers how many.
    int UpdateFeatureReps(bool withInputUpdate, bool fullTree, bool restoring);

    // Copies the parameter lists of the representations (key order); false
    // without the parameter factory.
    bool TakeSnapshot(const HevKrFeatureRepTable& table);
    // Writes the saved lists back into the representations' lists.
    bool RestoreSnapshot();
    // This snapshot becomes a copy of the other's (shared objects).
    void CopySnapshot(const HevKrRefPtr<HevKrTransaction>& other);
    // Writes saved lists of the same full name into the representation's
    // list (recovery and restart).
    bool RestoreCommandParameters(int commandId, const HevKrRefPtr<HevKrFeatureRep>& rep);
    // True when the first touched representation has a result.
    bool HasResult() const;
    // The result reference of the feature of the first snapshot pair.
    void GetFeatureInfo(HevKrFeatureInfo& out) const;
    const std::vector<SnapshotPair>& GetSnapshot() const { return m_snapshot; }

private:
    HevKrWString m_name;
    int m_tan;
    int m_commandId;
    int m_state = kStateMade;
    std::vector<HevKrRefPtr<HevKrFeatureRep>> m_reps;
    std::vector<SnapshotPair> m_snapshot;
};
