// Which result objects a command produced under which parameter snapshot.
//
// The record is a list of entries, each a copy of the operator's parameter
// list (possibly none) and the run-time serial numbers of the host objects
// built from it, plus an intermediate flag (the last build was a preview).
// The command fills it while it builds; when the host later replaces or
// removes one of those objects (undo, redo, an edit outside the command),
// the command asks the record for the parameters that belong to the object
// and gives them back to its operator.
//
// Restoring follows one rule: the parameters restored are those of the entry
// that holds the serial number. A replacement (RestoreFor) restores the
// snapshot of the entry holding the new serial; when the record does not know
// the new serial, that of the entry holding the old one, in which the new
// serial then stands for the old; a removal (RestoreInitial) restores the
// first snapshot of the record. Entries without a snapshot
// restore nothing.
//
// User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"

#include <vector>

class HevKrBuildOperator;
class HevKrParList;

class HevKrResultRecord {
public:
    struct Entry {
        HevKrRefPtr<HevKrParList> snapshot;  // may be empty
        std::vector<int> serials;
    };

    HevKrResultRecord() = default;

    // Forgets everything and starts with one entry: a copy of the list, no
    // serials. The list is remembered as the one Snapshot copies.
    void Start(HevKrParList* list);
    // The same start, kept apart for the callers that restart an existing
    // record before their first build.
    void StartWith(HevKrParList* list);
    // Forgets every entry; a result serial above 0 stays as the only entry's
    // serial (without snapshot).
    void Reset(int resultSerial);
    // The last entry's serials become the given ones (an entry without
    // snapshot is made when there is none).
    void SetSerials(const std::vector<int>& serials);
    // A new entry: the serials with a copy of the list.
    void AddEntry(const std::vector<int>& serials, HevKrParList* list);
    // The serial with a copy of the list: the entry that holds the serial
    // takes the new copy; otherwise a new entry is made. True when the serial
    // was new to the record. A serial of 0 or less adds nothing (false).
    bool AddSerial(int serial, HevKrParList* list);

    bool Contains(int serial) const;
    bool ContainsEither(int a, int b) const { return Contains(a) || Contains(b); }

    // Called inside the build's transaction: unless the build was a preview,
    // a copy of the remembered list as the build left it, which the result
    // recorded next (AddSerial, AddEntry) takes; an entry without serials
    // at the end (the start) takes it at once.
    void Snapshot();

    // The operator gets the first snapshot back when the record holds the
    // serial; answers whether parameters were restored.
    bool RestoreInitial(int serial, HevKrBuildOperator* op);
    // The operator gets the snapshot of the entry holding the new serial
    // back, else that of the entry holding the old one (where the new serial
    // then replaces the old). Answers whether parameters were restored.
    bool RestoreFor(int oldSerial, int newSerial, HevKrBuildOperator* op);

    bool IsIntermediate() const { return m_intermediate; }
    void SetIntermediate(bool intermediate) { m_intermediate = intermediate; }
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }
    void Clear();

private:
    static HevKrRefPtr<HevKrParList> Copy(const HevKrParList* list);
    // The pending snapshot, else a copy of the list.
    HevKrRefPtr<HevKrParList> TakeSnapshot(HevKrParList* list);
    static bool GiveBack(const Entry& entry, HevKrBuildOperator* op);
    int FindEntry(int serial) const;

    std::vector<Entry> m_entries;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrParList> m_pending;
    bool m_intermediate = false;
};
