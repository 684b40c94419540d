// One node of the feature tree: a build operator with its parameter list and
// inputs, the reference to the host object holding its result, a serial
// number, name, type name, creation mode and update status.
//
// A definition stores no links to other definitions: the feature manager
// derives parents and children from the input references on demand.
//
// Creation modes (the int parameter "CreateFeature" of the operator's list,
// 0 without list): 2 plain geometry, 3 reusable (never updated
// automatically), 4 parametric feature.
// Status: 0 up to date, 1 needs update (parametric definitions only), 2 the
// last update failed (the previous result stays), 3 morphed (up to date), 4
// being edited.
//
// Serial numbers come from a process-wide counter; a number stored in a
// document raises the counter so that new definitions never reuse it.
// Numbers are positive 32-bit values: a stored number that is not positive,
// or so large that the counter would soon run out of positive values, is
// refused instead of making the counter wrap into numbers already in use.
//
// User-interface thread only.
#pragma once

#include "framework/HevKrEditCounter.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrObjectParameterSets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class HevKrBuildOperator;
class HevKrFeatureInfo;
class HevKrModificationInfo;
using HevKrModificationList = std::vector<HevKrModificationInfo>;

class HevKrFeatureDefinition : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrFeatureDefinition, HevKrEventSubscriber)

    using InfoList = std::vector<HevKrRefPtr<HevKrFeatureInfo>>;

    // The largest serial number a document may bring in.
    static constexpr std::int32_t kMaxStoredSerial = 0x3FFFFFFF;

    // Empty definition with the next serial number.
    HevKrFeatureDefinition();
    ~HevKrFeatureDefinition() override;
    HevKrFeatureDefinition(const HevKrFeatureDefinition&) = delete;
    HevKrFeatureDefinition& operator=(const HevKrFeatureDefinition&) = delete;

    // ---- identity and naming

    // Equal serial numbers.
    bool IsSameDefinition(const HevKrFeatureDefinition* other) const {
        return other != nullptr && other->m_serialNumber == m_serialNumber;
    }
    bool IsSame(const HevKrBaseUnknown* other) const override;
    std::int32_t GetSerialNumber() const { return m_serialNumber; }
    // Takes a stored number and raises the counter to it. A number outside
    // 1..kMaxStoredSerial is refused: false, nothing changes.
    bool SetSerialNumber(std::int32_t serial);
    // The counter's current value (the last number given out or taken in).
    static std::uint32_t GetSerialCounter();

    void Init(const HevKrRefPtr<HevKrBuildOperator>& op, const HevKrRefPtr<HevKrFeatureInfo>& result,
              const HevKrWString& name, const HevKrWString& typeName);
    void PrepareOperator();
    // The result object's display name, with "/" and the component number
    // for a sub-object; the stored name without result.
    HevKrWString GetName();
    const HevKrWString& GetTypeName() const { return m_typeName; }
    bool IsJoin() const { return m_typeName == HevKrWString(u"HevKrJoin"); }
    bool IsCurveJoin() const { return m_typeName == HevKrWString(u"HevKrCurveJoin"); }
    HevKrParList* GetParameterList() const;
    const HevKrRefPtr<HevKrBuildOperator>& GetOperator() const { return m_operator; }
    // The result reference (null without result).
    const HevKrRefPtr<HevKrFeatureInfo>& GetResult() const { return m_result; }
    bool HasResult() const { return static_cast<bool>(m_result); }
    int GetLayerIndex() const;
    bool IsResultVisible() const;
    void SetResultVisible(bool visible);

    // ---- creation mode

    int GetCreateFeatureMode() const;
    bool IsParametric() const { return GetCreateFeatureMode() == 4; }
    void SetCreateFeatureMode(int mode);
    void WriteCreateFeatureMode();
    // While a scope is open each definition reads its mode from the list once
    // and keeps it: an update asks every feature it reaches several times,
    // and each reading looks the mode up among the list's children by name,
    // a handful of cold objects per question on a large tree. A mode set
    // through SetCreateFeatureMode, an operator given by Init, a stored
    // parameter set put into an operator's list (DropKeptModes) and the
    // outermost scope's beginning and end drop every kept mode.
    class ModeScope {
    public:
        ModeScope();
        ~ModeScope();
        ModeScope(const ModeScope&) = delete;
        ModeScope& operator=(const ModeScope&) = delete;
    };
    static void DropKeptModes();

    // ---- inputs

    void GetInputInfos(InfoList& out, bool hiddenOnly) const;
    bool UsesInput(const HevKrFeatureInfo* info) const;
    bool HidesInput(const HevKrFeatureInfo* info) const;
    HevKrRefPtr<HevKrFeatureInfo> FindHiddenInputAt(const HevKrFeatureInfo* info) const;
    bool ReplaceInput(const HevKrRefPtr<HevKrFeatureInfo>& oldInfo, const HevKrRefPtr<HevKrFeatureInfo>& newInfo);
    bool ApplyModifications(const HevKrModificationList& records);
    // Whether the required inputs remain without the object; the parameters
    // are left as they were.
    bool TestInputRemoval(const HevKrRefPtr<HevKrFeatureInfo>& info);

    // ---- status, edit, morphing

    int GetStatus() const { return m_status; }
    int GetStatusBeforeEdit() const { return m_statusBeforeEdit; }
    void SetStatus(int status);
    void EndEdit();
    bool IsMorphing() const;
    void SetMorphing(bool on);

    // ---- rebuild and result

    bool Update(HevKrModificationList& records, int saveType);
    bool ReplaceResult(const HevKrModificationList& records, int saveType, bool undoOrRedo, bool& blocked);

    // The definition as it stands with one result object: its status and
    // the objects its inputs name (runtime serial, component type and
    // index, in input order).
    struct ResultState {
        std::int32_t status = 0;
        std::vector<std::array<int, 3>> inputs;
    };
    ResultState CaptureState() const;
    // After an undo or redo: the status the current result object had with
    // the objects the inputs name now. Up to date (or morphed) when it was
    // built from exactly these objects, failed when its rebuild from them
    // failed; otherwise, or when nothing is known of the object, a
    // parametric definition needs an update. Writes the status onto the
    // result object, which may carry the status of another state. True when
    // the definition needs an update afterwards.
    bool SettleAfterUndoOrRedo();
    // Writes the status, the creation mode and (while an update is needed)
    // the upstream state onto the result object again, and raises or
    // withdraws the update alert to match.
    void RefreshResultStatus();
    bool StoreParameterSet();
    // The snapshot the document reader takes after reading a definition: the
    // parameter set of the current result object.
    bool SnapshotParameters() { return StoreParameterSet(); }
    bool RecordResultChange(int oldSerial, int newSerial, bool replace);
    void ClearParameterSetReplace() { m_parameterSets.SetReplace(false); }
    void SetCreationSerial(const HevKrFeatureInfo* info);
    void SetRemovalSerial(const HevKrFeatureInfo* info);
    int GetCreationSerial() const { return m_creationSerial; }
    int GetRemovalSerial() const { return m_removalSerial; }
    bool GetTakeParameterSet() const { return m_takeParameterSet; }
    void SetTakeParameterSet(bool take) { m_takeParameterSet = take; }
    HevKrObjectParameterSets& GetParameterSets() { return m_parameterSets; }
    const HevKrObjectParameterSets& GetParameterSets() const { return m_parameterSets; }

    // ---- what became of the feature when one of its input objects was deleted

    enum RemovalNoteKind {
        NoRemoval = 0,
        RebuildingWithout = 1,    // keeps its required inputs; waits for its rebuild
        RebuiltWithout = 2,       // rebuilt without the object
        NotRebuiltWithout = 3,    // the rebuild without the object failed
        NoLongerParametric = 4,   // kept its geometry as a plain result
    };
    struct RemovalNote {
        int kind = NoRemoval;
        // The deleted object, and its name when it was deleted.
        HevKrRefPtr<HevKrFeatureInfo> object;
        HevKrWString objectName;
    };
    const RemovalNote& GetRemovalNote() const;
    void SetRemovalNote(int kind, const HevKrRefPtr<HevKrFeatureInfo>& object, const HevKrWString& objectName);
    void SetRemovalNoteKind(int kind);
    void ClearRemovalNote() { m_removalNote.reset(); }

    // ---- result attributes and hidden inputs

    void UpdateResultAttributes();
    void MarkHiddenInputs();
    void RestoreHiddenInputs(bool keepHidden);
    void DeleteHiddenInputs();

    // ---- the feature manager's bookkeeping

    // The position the manager last found the definition at in its list; a
    // hint that the manager checks against its list before use.
    std::size_t GetListSlot() const { return m_listSlot; }
    void SetListSlot(std::size_t slot) const { m_listSlot = slot; }
    // Where the notes of the results built lie (null while there are none):
    // an update asks for them ahead of the rebuild that adds one.
    const void* GetBuiltResultsData() const { return m_builtResults.Data(); }

private:
    // The records applied to the operator's list and the stored parameter
    // sets; true when the operator's list changed.
    bool ApplyModificationsToLists(const HevKrModificationList& records);
    // The objects of the inputs standing directly in the list whose
    // hide-input flag is set (their hidden-object lists).
    InfoList CollectHiddenObjects() const;
    void SetResult(const HevKrRefPtr<HevKrFeatureInfo>& result) {
        HevKrEditCounter::Bump();
        m_result = result;
    }
    // Notes the current result as built from the objects the inputs name
    // now, with the status it has (0 or 3).
    void NoteBuiltResult();
    // Raises or withdraws the update alert, and writes the upstream state for
    // status 1 (the tail of SetStatus).
    void FollowUpstream(int status);

    // What the update's walks read of every definition they pass (the
    // status and kept mode, the list position, the serial numbers, the
    // operator, the result and the removal note) lies together at the front,
    // in the definition's first lines: on a tree larger than the caches each
    // line a walk reads is a miss to memory, per definition and per walk.
    std::int32_t m_status = 0;
    // The mode kept within a ModeScope, valid while its mark is the scopes'
    // current one; beside the status, read by the same walks.
    mutable std::int32_t m_keptMode = 0;
    mutable std::uint64_t m_keptModeMark = 0;
    mutable std::size_t m_listSlot = static_cast<std::size_t>(-1);
    bool m_takeParameterSet = false;
    bool m_editStartKnown = false;
    std::int32_t m_statusBeforeEdit = 0;
    std::int32_t m_serialNumber = 0;
    std::int32_t m_creationSerial = -1;
    std::int32_t m_removalSerial = -1;
    int m_editStartSerial = -1;
    HevKrRefPtr<HevKrBuildOperator> m_operator;
    HevKrRefPtr<HevKrFeatureInfo> m_result;
    // Only a definition whose input was deleted has a note: the many others
    // of a document carry no room (nor a text buffer) for one.
    std::unique_ptr<RemovalNote> m_removalNote;
    HevKrObjectParameterSets m_parameterSets;
    HevKrWString m_name;
    HevKrWString m_typeName;
    // For each result object the definition has had, by runtime serial
    // number: the objects it was built from and the status it had with them
    // (0, or 3 for a morph). A result of a rebuild is noted when the rebuild
    // saves it; the result of a command when its feature is made or edited.
    // Held in serial order in one array: a rebuild notes its new result at
    // the end (serial numbers only grow), and a definition has had a few
    // results, where a hash table would cost a bucket array and a node each,
    // cold on a large tree.
    class BuiltResults {
    public:
        using Entry = std::pair<int, ResultState>;
        using iterator = Entry*;
        iterator end() { return nullptr; }
        iterator find(int serial) {
            auto at = LowerBound(serial);
            return at != m_entries.end() && at->first == serial ? &*at : nullptr;
        }
        ResultState& operator[](int serial) {
            if (m_entries.empty() || m_entries.back().first < serial) {
                m_entries.emplace_back(serial, ResultState());
                return m_entries.back().second;
            }
            auto at = LowerBound(serial);
            if (at == m_entries.end() || at->first != serial) {
                at = m_entries.emplace(at, serial, ResultState());
            }
            return at->second;
        }

        const Entry* Data() const { return m_entries.empty() ? nullptr : m_entries.data(); }

    private:
        std::vector<Entry>::iterator LowerBound(int serial) {
            return std::lower_bound(m_entries.begin(), m_entries.end(), serial,
                                    [](const Entry& entry, int value) { return entry.first < value; });
        }
        std::vector<Entry> m_entries;
    };
    BuiltResults m_builtResults;
    // The objects the inputs named when a rebuild of that result object
    // failed (status 2), by its runtime serial number.
    std::unordered_map<int, std::vector<std::array<int, 3>>> m_failedResults;
    // The result the running edit began with (m_editStartSerial, whether it
    // is known in m_editStartKnown), and what it was built from.
    ResultState m_editStartState;
};
