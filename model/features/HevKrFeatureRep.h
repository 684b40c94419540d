// Feature representation: the working state of one feature while commands
// and transactions act on it. It links the feature, its build operator and
// parameter list, the topology of the latest result and the host object that
// holds it; it runs a build (BuildResult), saves the result through the part
// document, caches the results of parameter variants, remembers the state at
// the start of a command so that a cancelled command can put it back, splits
// results and posts the build's messages (group "ZorFeatureNLS").
//
// Result codes of a build: 0 success; 3 failure (execution failed, inputs
// insufficient or invalid, saving failed); 4 nothing was built (no operator,
// preparing it failed); any other code is the operator's own and counts as
// success for "ResultExists". The build mode is also the save type.
//
// HevKrFeatureRepTable is the model access's table of representations, kept
// sorted by the serial number of the represented feature.
//
// User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class HevKrBuildOperator;
class HevKrEvent;
class HevKrFeature;
class HevKrFeatureDefinition;
class HevKrFeatureInfo;
class HevKrJournal;
class HevKrPartDocument;

// Progress callback handed to a build: called with a step; answering false
// asks the build to stop. May be empty.
using HevKrBuildProgress = std::function<bool(int)>;

class HevKrFeatureRep : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrFeatureRep, HevKrBaseUnknown)

    // A cached result of one parameter variant. It listens to the feature
    // inputs standing directly in the parameter list: a parameter copied into
    // one of them makes the item dirty, so the variant is built again.
    class VariantCacheItem : public HevKrEventSubscriber {
        HEVKR_DECLARE_CLASS_NAMED(VariantCacheItem, HevKrEventSubscriber, "HevKrFeatureRep::VariantCacheItem")

        explicit VariantCacheItem(const std::vector<HevKrRefPtr<HevKrFeatureInput>>& inputs);
        ~VariantCacheItem() override;
        VariantCacheItem(const VariantCacheItem&) = delete;
        VariantCacheItem& operator=(const VariantCacheItem&) = delete;

        const HevKrRefPtr<HevKrTopObject>& GetResult() const { return m_result; }
        void SetResult(const HevKrRefPtr<HevKrTopObject>& result) { m_result = result; }
        bool IsDirty() const { return m_dirty; }
        void SetDirty(bool dirty) { m_dirty = dirty; }
        // While held, copies into the inputs leave the dirty flag alone (the
        // variant loop's own loading and restoring).
        void HoldDirty(bool hold) { m_holdDirty = hold; }

    private:
        void OnCopiedIntoInput(HevKrEvent& event, HevKrEventSender& sender, int code);

        HevKrRefPtr<HevKrTopObject> m_result;
        bool m_dirty = true;
        bool m_holdDirty = false;
    };
    using VariantCacheItemRef = HevKrRefPtr<VariantCacheItem>;
    using VariantCache = std::map<HevKrWString, VariantCacheItemRef>;

    // Takes the feature (may be null) and the current part document.
    explicit HevKrFeatureRep(HevKrFeature* feature);
    HevKrFeatureRep(HevKrFeature* feature, const HevKrRefPtr<HevKrPartDocument>& document);
    ~HevKrFeatureRep() override;
    HevKrFeatureRep(const HevKrFeatureRep&) = delete;
    HevKrFeatureRep& operator=(const HevKrFeatureRep&) = delete;

    // ---- identity

    // The serial number of the represented feature; 0 without feature.
    std::int32_t GetFeatureId() const;
    bool IsSameFeature(const HevKrFeatureRep* other) const;
    bool IsSameFeature(const HevKrFeature* feature) const;
    // The feature's own test whether the reference is its result.
    bool RepresentsResult(const HevKrFeatureInfo* reference) const;

    HevKrFeature* GetFeature() const;
    HevKrBuildOperator* GetOperator() const;
    HevKrParList* GetParameterList() const;
    const HevKrRefPtr<HevKrFeatureInfo>& GetResultInfo() const;
    const HevKrRefPtr<HevKrFeatureInfo>& GetPreviousResultInfo() const;
    const HevKrRefPtr<HevKrTopObject>& GetResultTopology() const;
    const HevKrRefPtr<HevKrTopObject>& GetSavedTopology() const;
    const HevKrRefPtr<HevKrParList>& GetSavedParameters() const;
    const HevKrRefPtr<HevKrPartDocument>& GetDocument() const;
    // The feature inputs standing directly in the parameter list.
    const std::vector<HevKrRefPtr<HevKrFeatureInput>>& GetInputList() const;
    const VariantCache& GetVariantCache() const;

    // ---- configuration by the command

    // Stores the operator (also in the feature's operator cell) and prepares
    // it; answers what PrepareOperator answers.
    bool SetOperator(HevKrBuildOperator* op);
    // Stores the list and collects its direct feature inputs.
    void SetParameterList(HevKrParList* list);
    // An empty reference moves the current one into the previous result
    // reference; otherwise the previous one is dropped. Then the reference
    // becomes the current result reference.
    void SetResultInfo(const HevKrRefPtr<HevKrFeatureInfo>& reference);
    bool MarkRemoved();
    bool IsMarkedRemoved() const;
    // Sets "StartFromInterrupt" and "StartFromInterruptSelName" and publishes
    // their modifications.
    void StartFromInterrupt(const HevKrWString& selectionName);
    // A command started on a selection made for another command marks its
    // representation; the mark stays for the representation's life.
    void MarkStartedFromSelection() { m_startedFromSelection = true; }
    bool IsStartedFromSelection() const { return m_startedFromSelection; }
    // Remembers the result and a clone of the parameters at the start of a
    // command.
    void RememberState(HevKrFeatureDefinition* definition);
    // Puts the document back to the remembered state (a cancelled command).
    void Restore(HevKrFeatureDefinition* definition, bool restoreObjects);

    // ---- build

    // Builds into the result topology and saves the result; see the file
    // comment for the codes. The progress callback is handed to the save of
    // modified datums.
    int BuildResult(int mode, bool beginUndoRecord, bool endUndoRecord, const HevKrBuildProgress& progress);
    bool PrepareOperator(bool flag);
    void ReloadOperator();
    void ResetResultTopology();
    void RefreshQuickAnalysis();
    void UpdateFeature(bool withInputUpdate, bool fullTree, bool restoring);
    void PublishParameterChanges();

    // ---- results in the document

    void DeleteResult(bool beginUndoRecord, bool endUndoRecord);
    bool DisassembleResult(bool beginUndoRecord, bool endUndoRecord);
    bool SplitResult(bool beginUndoRecord, bool endUndoRecord);

    // ---- input checks

    // Invalid B-reps recorded by the feature inputs of the whole list (nested
    // lists and arrays included): all inputs, or only those whose check flag
    // is set; reset clears each counted input's number.
    int CountInvalidBreps(bool allInputs, bool reset) const;
    // Brings the features whose results the inputs reference up to date
    // (those that need an update are rebuilt through the feature manager);
    // false when one of them is still not up to date afterwards.
    bool UpdateInputFeatures();
    // Whether every input asking for a resolvability check resolves.
    bool CheckInputs() const;

private:
    // The build steps after a successful preparation; may throw what the
    // operator throws.
    int RunBuild(int mode, bool beginUndoRecord, bool endUndoRecord, const HevKrBuildProgress& callback);
    void FinishBuild(int mode, int result, bool prepared);
    // Hands the operator the shared parameter list, the journal and the
    // feature (preparing the feature's build first); returns the reference
    // object the operator takes its changes from.
    HevKrRefPtr<HevKrFeatureInfo> BindOperator(bool flag);
    int Execute(HevKrRefPtr<HevKrTopObject>& resultCell, int mode, bool recovering);
    int BuildVariants(int mode, int code);
    void UpdateQuickAnalysis();

    VariantCache m_variantCache;
    bool m_startedFromSelection = false;
    HevKrRefPtr<HevKrFeature> m_feature;
    HevKrRefPtr<HevKrBuildOperator> m_operator;
    std::vector<HevKrRefPtr<HevKrFeatureInput>> m_inputList;
    HevKrRefPtr<HevKrParList> m_parameterList;
    HevKrRefPtr<HevKrTopObject> m_resultTopology;
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrFeatureInfo> m_resultInfo;
    HevKrRefPtr<HevKrFeatureInfo> m_previousResultInfo;
    HevKrRefPtr<HevKrTopObject> m_savedTopology;
    HevKrRefPtr<HevKrParList> m_savedParameters;
    HevKrRefPtr<HevKrPartDocument> m_document;
    bool m_removed = false;
};

// The representations of a model access, sorted ascending by the serial
// number of their features. Lookup scans while the table holds at most four
// entries and bisects above.
class HevKrFeatureRepTable {
public:
    struct Entry {
        std::int32_t key = 0;
        HevKrRefPtr<HevKrFeatureRep> rep;
    };

    // Walks the entries in key order.
    class Iterator {
    public:
        explicit Iterator(const HevKrFeatureRepTable& table) : m_table(&table) {}
        // Back to the first entry; true when the table is not empty.
        bool Reset();
        bool AtEnd() const;
        // The current entry; null at the end.
        const Entry* Current() const;
        // Moves on; true when an entry remains.
        bool Advance();

    private:
        const HevKrFeatureRepTable* m_table;
        std::size_t m_index = 0;
    };

    explicit HevKrFeatureRepTable(std::size_t capacity = 10, std::size_t growth = 10);

    // The representation with the key, or null.
    HevKrFeatureRep* Find(std::int32_t key) const;
    // Index of the entry with the key, or -(insertion index + 1).
    long FindIndex(std::int32_t key) const;
    // Inserts under the representation's feature serial number; false for a
    // null representation or a key already present.
    bool Insert(const HevKrRefPtr<HevKrFeatureRep>& rep);
    // Removes the entry with the key; false when there is none.
    bool Remove(std::int32_t key);
    // Releases every entry.
    void Clear();

    std::size_t GetCount() const { return m_entries.size(); }
    bool IsEmpty() const { return m_entries.empty(); }
    std::size_t GetCapacity() const { return m_capacity; }
    const Entry& GetAt(std::size_t index) const { return m_entries[index]; }

private:
    std::vector<Entry> m_entries;
    std::size_t m_capacity;
    std::size_t m_growth;
};
