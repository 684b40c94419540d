// Per-object states of a feature operator's parameter list.
//
// An operator that builds several host objects can keep one copy of its
// parameter list per object: each set pairs a copy of the list with the
// runtime serial numbers of the host objects built with it (-1 names the
// default set). Working on another object copies that object's set back into
// the operator's list; replacing objects moves their numbers between sets.
// A number belongs to at most one set.
//
// A plain value member of its owner (the feature definition, the command).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrParList.h"

#include <cstddef>
#include <vector>

class HevKrBuildOperator;

class HevKrFeatureInput;

struct HevKrObjectParameterSet {
    HevKrRefPtr<HevKrParList> list;  // the stored copy; may be empty
    std::vector<int> serials;         // runtime serial numbers of the objects
    // The end of this set's feature inputs in the sets' flat note of them
    // (they start where the set before ends).
    std::size_t inputsEnd = 0;
};

class HevKrObjectParameterSets {
public:
    using SetList = std::vector<HevKrObjectParameterSet>;

    HevKrObjectParameterSets() = default;

    // Position of the first set holding the serial, or GetEnd().
    std::size_t FindBySerial(int serial) const;
    std::size_t GetEnd() const { return m_sets.size(); }
    bool HasSerial(int serial) const { return FindBySerial(serial) != GetEnd(); }
    bool HasEitherSerial(int a, int b) const { return HasSerial(a) || HasSerial(b); }

    // Refuses (false, nothing changed) when a set already holds one of the
    // numbers. Otherwise drops the sets after the current one, appends a copy
    // of the list (an empty copy for an empty cell) with the numbers, makes it
    // current and clears the replace flag.
    bool AddSet(const std::vector<int>& serials, const HevKrRefPtr<HevKrParList>& list);
    bool AddSet(int serial, const HevKrRefPtr<HevKrParList>& list) { return AddSet(std::vector<int>{serial}, list); }
    // The first set, under the number -1; false when there is a set already.
    bool AddDefaultSet(const HevKrRefPtr<HevKrParList>& list);

    // The set holding the old number also gets the new one: in place of the
    // old one when both this call's and the stored replace flag are set,
    // appended otherwise. Nothing when a set holds the new number already.
    // Stores the replace flag; always false.
    bool RecordSerialChange(int oldSerial, int newSerial, bool replace);

    void DropSetsAfterCurrent();

    // Makes the default (first) set current and copies it into the
    // operator's list, when the current set holds the serial and the first
    // set is the default set. Clears the replace flag in every case.
    bool SelectDefaultSet(int serial, const HevKrRefPtr<HevKrBuildOperator>& op);
    // Makes the set of the new number current and copies it into the
    // operator's list. Datum operators take only the values marked for
    // per-object keeping, and keep the matching options of the old object's
    // set. Clears the replace flag in every case.
    bool SelectSetOfSerial(int oldSerial, int newSerial, const HevKrRefPtr<HevKrBuildOperator>& op);

    bool ReplaceFirstList(const HevKrRefPtr<HevKrParList>& list);
    bool ReplaceFirstSerials(const std::vector<int>& serials);
    // Assigns the feature inputs of the list (walking nested lists) to the
    // direct inputs of the same name in the first set's list.
    bool CopyInputsToFirstSet(const HevKrRefPtr<HevKrParList>& list);

    bool GetReplace() const { return m_replace; }
    void SetReplace(bool replace) { m_replace = replace; }
    const SetList& GetSets() const { return m_sets; }
    // Calls f with every stored list (the empty ones left out).
    template <class F>
    void ForEachList(F f) {
        for (HevKrObjectParameterSet& set : m_sets) {
            if (set.list) {
                f(*set.list);
            }
        }
    }
    // The feature inputs of every stored list, set by set, each set's in the
    // order a walk of its list meets them (children in order, nested lists
    // and array elements where they stand). A stored copy keeps its shape
    // once stored (only its inputs' contents follow replaced objects), so
    // that the hand-over of a replacement goes to these inputs through one
    // flat array instead of walking every stored copy, cold, set by set.
    const std::vector<HevKrRefPtr<HevKrFeatureInput>>& GetInputs() const { return m_inputs; }
    // Position of the current set, GetEnd() when there is none.
    std::size_t GetCurrent() const { return m_hasCurrent ? m_current : GetEnd(); }

private:
    static void CopyMarkedValues(const HevKrParList& source, HevKrParList& target, const HevKrParList* oldList);
    static HevKrRefPtr<HevKrParList> CopyList(const HevKrRefPtr<HevKrParList>& list);
    // The feature inputs of the sets after the first `kept`, noted again.
    void NoteInputsFrom(std::size_t kept);

    SetList m_sets;
    std::vector<HevKrRefPtr<HevKrFeatureInput>> m_inputs;
    std::size_t m_current = 0;
    bool m_hasCurrent = false;
    bool m_replace = false;
};
