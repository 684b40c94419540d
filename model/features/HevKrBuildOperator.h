// The build operator of a feature: the abstract base of every operator that
// turns a feature's parameter list into a result. It owns the parameter list
// (whose feature inputs reference the host objects the feature is built
// from), the journal topology operators report to, the configuration the
// feature is built with and the result topology; it follows changes of its
// input objects through modification records.
//
// A derived operator supplies CreateParameterList, Execute and
// HasRequiredInputs and may override the hooks below.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "model/features/HevKrFeature.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrKeyedArray.h"
#include "topology/HevKrTopObject.h"

#include <vector>

class HevKrChangeObjectsEvent;
class HevKrFeatureDefinition;
class HevKrFeatureInfo;
class HevKrJournal;
class HevKrModificationInfo;

// A change list: modification records in the order of the changes.
using HevKrModificationList = std::vector<HevKrModificationInfo>;

// A source of input changes a feature may hand to its operator: when its
// change test answers 1 it writes a point and a direction into the operator.
class HevKrInputChangeSource : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrInputChangeSource, HevKrBaseUnknown)
    virtual int TestChange() = 0;
    virtual void WriteChange(Krx3DPoint& point, Krx3DDirection& direction) = 0;
};

class HevKrBuildOperator : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrBuildOperator, HevKrEventSubscriber)

    using InfoList = std::vector<HevKrRefPtr<HevKrFeatureInfo>>;
    using InputList = std::vector<HevKrRefPtr<HevKrFeatureInput>>;
    using InputTable = HevKrKeyedArray<HevKrWString, HevKrParBase>;
    using TopObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;
    using DefinitionList = std::vector<HevKrRefPtr<HevKrFeatureDefinition>>;

    HevKrBuildOperator();
    ~HevKrBuildOperator() override;
    HevKrBuildOperator(const HevKrBuildOperator&) = delete;
    HevKrBuildOperator& operator=(const HevKrBuildOperator&) = delete;

    // ---- operations concrete operators supply

    virtual void CreateParameterList(HevKrRefPtr<HevKrParList>& out) = 0;
    // Builds with the mode: 0 apply, 1 preview, 2 final build (also the
    // replay for crash recovery), 3 update by the feature manager. 0 means
    // built; 3 (failed) and 4 (nothing ran) mean no result.
    virtual int Execute(int mode) = 0;
    // Execute with the same mode.
    virtual int ExecuteDirect(int mode);
    // True when the inputs the build cannot do without hold references.
    virtual bool HasRequiredInputs() = 0;
    // Execute (2); the datum operators answer 0 without building.
    virtual int ExecuteInMode2();
    virtual bool IsRecordedOnEnd();
    // The feature type name ("HevKrXFillet", ...); empty in the base.
    virtual HevKrWString GetFeatureType() const;
    virtual void OnStartFromInterrupt(const HevKrWString& selectionName);
    // The datum test: true for the datum operators (their per-object
    // parameter sets keep only marked values); false in the base.
    virtual bool IsDatum() const;
    // Whether the representation may build and create results; true.
    virtual bool CanExecute();
    // True for operators whose parameter changes record no local undo step.
    virtual bool SkipsLocalUndo();
    virtual bool KeepsResultSubObjects();
    virtual bool IsIndividualDatumCreation();
    virtual void OnDelete();
    // The references of the two support inputs and the supports of the
    // topology operator ("split results": {existing references, new
    // topology} twice); nothing in the base.
    virtual void GetSupportInputs(InfoList& references1, TopObjectList& objects1, InfoList& references2,
                                  TopObjectList& objects2);
    // Same role under the representation's name.
    void GetSplitResults(InfoList& references1, TopObjectList& objects1, InfoList& references2,
                         TopObjectList& objects2) {
        GetSupportInputs(references1, objects1, references2, objects2);
    }
    // The result of the operator's topology operator; nothing in the base.
    virtual void GetTopOperatorResult(HevKrRefPtr<HevKrTopObject>& out);
    virtual void GetModifiedObjects(InfoList& out);
    // Reads "ConfigKey", decides the configuration the feature is built with
    // and makes it the process-wide current one; false for a feature made by
    // a newer release.
    virtual bool CheckConfigVersion();
    virtual bool IsConfigSupported(int first, int second);
    virtual int GetReleaseNumber();
    virtual bool CreateTopOperator();
    virtual bool OnConfigUpgrade(int first);
    // The stored stream version; false in the base.
    virtual bool OnStreamVersion(int version);
    // The representation hands the feature's reference object here (the
    // change source); only an HevKrInputChangeSource changes anything.
    virtual void OnInputChanged(HevKrBaseUnknown* source);
    virtual void ClearInputChanged();
    virtual void OnResultCreated();
    // Called after a stored list was read in; nothing in the base.
    virtual void OnParametersLoaded();
    virtual void ResetState();
    virtual void ApplyTrim(int option);
    virtual bool PrepareTrim();
    // Writes the object as a new host object; out then references it (empty
    // when the document refused). With withoutUndo no undo record is made
    // and no change is published; otherwise the record "Create Freeform".
    virtual void CreateFreeform(HevKrRefPtr<HevKrFeatureInfo>& out, const HevKrRefPtr<HevKrTopObject>& object,
                                bool withoutUndo);
    // Replaces the referenced host object by the object in the undo record
    // "Modify Freeform"; the reference then denotes the new object and out
    // is that reference, empty on refusal.
    virtual void ModifyFreeform(HevKrRefPtr<HevKrFeatureInfo>& out, HevKrRefPtr<HevKrFeatureInfo>& reference,
                                const HevKrRefPtr<HevKrTopObject>& object);
    virtual void GetSupportInfos(InfoList& out);
    virtual bool IsDisassembleDatum();
    virtual bool IsCreateBezier();
    virtual int GetCreateBezierMode();
    virtual bool IsDatumCreationDisabled();
    // Makes a new feature of the operator's list in the current model
    // access's document; false when that fails.
    virtual bool RecreateFeature(HevKrRefPtr<HevKrFeature>& feature, HevKrRefPtr<HevKrParList>& list);

    // ---- inputs and modification records

    // Whether a counting record's old or new object is referenced by an item.
    virtual bool IsInputAffected(const HevKrFeatureInput* input, const HevKrModificationList& records);
    virtual bool IsListAffected(const HevKrParList* list, const HevKrModificationList& records);
    virtual bool IsAffectedByChange(const HevKrChangeObjectsEvent& event);
    // Same role as IsListAffected under the representation's name.
    bool UpdateListInputs(const HevKrParList* list, const HevKrModificationList& records) {
        return IsListAffected(list, records);
    }
    // Applies the records to the input: items of a deleted object go, items
    // of a replaced object follow to the new one; visibility and name records
    // are only reported while accepted. Each record is appended to applied
    // (when given) once per matching item. True when an item matched.
    virtual bool ApplyModificationInfo(HevKrFeatureInput* input, const HevKrModificationList& records,
                                       HevKrModificationList* applied);
    // The same over every input of the list (nested lists and arrays).
    virtual bool ApplyListModificationInfo(HevKrParList* list, const HevKrModificationList& records,
                                           HevKrModificationList* applied);
    // The same over the operator's own list.
    virtual bool ApplyModificationInfoToInputs(const HevKrModificationList& records, HevKrModificationList* applied);
    // While one is alive (on this thread), an item that follows a replaced
    // object is made once per item and record: every other list holding the
    // same item (a stored parameter set shares the live list's items) takes
    // the same follower instead of a copy of its own, as a copy of the list
    // made after the hand-over would. Scopes nest; the outermost one keeps
    // the followers.
    class SharedFollowScope {
    public:
        SharedFollowScope();
        ~SharedFollowScope();
        SharedFollowScope(const SharedFollowScope&) = delete;
        SharedFollowScope& operator=(const SharedFollowScope&) = delete;

    private:
        bool m_owner;
    };
    // Appends the references of the input not yet in out (each object once).
    virtual void CollectInputInfos(const HevKrFeatureInput* input, InfoList& out) const;
    // The references of the inputs of the list (nested lists, not arrays);
    // with onlyHighlighted only those of inputs whose hide flag is set.
    virtual void CollectListInputInfos(const HevKrParList* list, InfoList& out, bool onlyHighlighted) const;
    virtual void CollectAllInputInfos(InfoList& out, bool onlyHighlighted) const;
    // Same role as CollectListInputInfos (the feature tree's argument order).
    void CollectInputInfos(const HevKrParList* list, bool hiddenOnly, InfoList& out) const {
        CollectListInputInfos(list, out, hiddenOnly);
    }
    // The hidden input object lying under the component the reference names
    // (a face or an edge of a result); empty for a whole-object reference.
    virtual void FindInputInfoAt(HevKrRefPtr<HevKrFeatureInfo>& out, const HevKrFeatureInfo* info) const;
    // For every support reference, whether no feature has it as result.
    virtual void GetSupportsWithoutFeature(std::vector<bool>& out);
    // Whether the feature can still be built as it was meant after one of
    // its input objects was deleted: the deletion is applied to the own
    // list, `before` holds that list as it was. The base asks
    // HasRequiredInputs; an operator whose inputs define the result's shape
    // together (a cutter, a closed loop of curves, a source and a target)
    // says no when the deletion breaks that.
    virtual bool KeepsRequiredInputs(const HevKrParList& before);

    bool ReferencesObject(const HevKrFeatureInfo* info) const;
    bool ApplyReplacement(const HevKrRefPtr<HevKrFeatureInfo>& oldInfo, const HevKrRefPtr<HevKrFeatureInfo>& newInfo);
    bool HasPendingVisibilityChange(const HevKrFeatureInput* input, bool check) const;
    void ApplyInputVisibility(HevKrFeatureInput* input);
    // Shows again, at once, the objects a hiding input lists to be shown
    // and no longer references (a support taken out of the input); the
    // objects it still references stay as they are until the next build.
    static void ShowReleasedInputs(HevKrFeatureInput* input);
    bool ExpandFeatureResults(HevKrFeatureInput* input, const HevKrWString& featureType, DefinitionList& out);
    void DeleteResultObject(const HevKrFeatureInfo* info);
    // The operator's feature takes over the referenced host object (whole) as
    // its result: the feature's representation in the current model access
    // saves its result into that object from now on. A result the feature
    // had already saved elsewhere moves into the object (its geometry
    // replaces the object's) and its own object is deleted, so no orphan is
    // left behind. Nothing for a null, empty or deleted reference, without a
    // feature or when no representation of the feature exists.
    void ReplaceFeatureReference(const HevKrFeatureInfo* info);

    // ---- parameter list and input table

    // The cell of the list (the stream and the per-object sets work on it).
    HevKrRefPtr<HevKrParList>& GetParameterListCell() { return m_list; }
    HevKrParList* GetParameterList() const { return m_list.Get(); }
    // Also reads "MaxResultDomains".
    void SetParameterList(const HevKrRefPtr<HevKrParList>& list);
    void SetInputTable(const InputTable& table);
    const InputTable& GetInputTable() const { return m_inputTable; }
    // The input table from a list of feature inputs (the object list).
    void SetObjectList(const InputList& inputs);
    InputList GetObjectList() const;

    void GetInputTopObject(HevKrRefPtr<HevKrTopObject>& out, const HevKrWString& name, bool assembleMultiple);
    void GetInputTopObjects(const HevKrWString& name, TopObjectList& out);
    void GetInputTopObjects(const HevKrWString& name, int kind, TopObjectList& out, bool requireVisible,
                            bool excludePlanes);
    int GetInputCount(const HevKrWString& name) const;
    // The number of items of the feature input of that name standing in the
    // list; 0 without such an input.
    static int CountInputItems(const HevKrParList* list, const HevKrWString& name);

    // ---- build context

    void SetJournal(const HevKrRefPtr<HevKrJournal>& journal);
    const HevKrRefPtr<HevKrJournal>& GetJournal() const { return m_journal; }
    void SetFeature(const HevKrRefPtr<HevKrFeature>& feature);
    const HevKrRefPtr<HevKrFeature>& GetFeature() const { return m_feature; }
    // The reference object (change source) of the feature.
    void SetChangeSource(HevKrBaseUnknown* source);
    HevKrBaseUnknown* GetChangeSource() const { return m_changeSource.Get(); }
    HevKrRefPtr<HevKrConfig>& GetConfig() { return m_config; }
    // Makes the configuration saved at the check current again: drops the
    // feature's configuration from the process after a build.
    void RestoreCurrentConfig();
    // The save type of the change that started an update (written by the
    // feature definition).
    void SetUpdateMode(int mode) { m_updateMode = mode; }
    int GetUpdateMode() const { return m_updateMode; }

    void SetInteractive(bool on) { m_interactive = on; }
    bool IsInteractive() const { return m_interactive; }
    void SetWarnNewerRelease(bool on) { m_warnNewerRelease = on; }
    bool IsWarnNewerRelease() const { return m_warnNewerRelease; }
    // The datum-built flag: set by the representation before a datum build.
    void SetDatumBuild(bool on) { m_datumBuild = on; }
    bool IsDatumBuild() const { return m_datumBuild; }
    // The new-object flag: the representation drops its previous result
    // reference after a successful build while it is set, then clears it.
    void SetKeepNewResult(bool on) { m_keepNewResult = on; }
    bool IsKeepNewResult() const { return m_keepNewResult; }
    void SetResultFlag(bool on) { m_resultFlag = on; }
    bool GetResultFlag() const { return m_resultFlag; }
    void SetEditingExisting(bool on) { m_editingExisting = on; }
    bool IsEditingExisting() const { return m_editingExisting; }
    void SetNoBezierResult(bool on) { m_noBezierResult = on; }
    bool IsNoBezierResult() const { return m_noBezierResult; }
    void SetAcceptVisibilityRecords(bool on) { m_acceptVisibilityRecords = on; }
    bool IsAcceptVisibilityRecords() const { return m_acceptVisibilityRecords; }
    void SetAcceptNameRecords(bool on) { m_acceptNameRecords = on; }
    bool IsAcceptNameRecords() const { return m_acceptNameRecords; }
    int GetMaxResultDomains() const { return m_maxResultDomains; }
    bool IsInputChanged() const { return m_inputChanged; }
    const Krx3DPoint& GetChangePoint() const { return m_point; }
    const Krx3DDirection& GetChangeDirection() const { return m_direction; }
    // Counted references released with the operator.
    void AddExtraReference(const HevKrRefPtr<HevKrBaseUnknown>& object) { m_extra.push_back(object); }

    // ---- options of the list

    void GetSegmentationSettings(int& mode, bool& createBezier, bool& direct) const;
    void UpdateApproxOrder();
    bool IsCreateModellingFeature() const;
    int GetDatumCreationMode() const;
    void SetDatumCreationMode(int mode);
    int GetDatumCreationFlags();
    static int GetDatumCreationFlagsOf(const HevKrParList* list);

    // ---- result

    void SetResult(const HevKrRefPtr<HevKrTopObject>& result);
    // The result cell; a single-face result is first converted to Bezier
    // form when the list asks for it (once per result).
    HevKrRefPtr<HevKrTopObject>& GetResult();
    // The result topology becomes that of the referenced object.
    void SetResultFromInfo(const HevKrFeatureInfo* info);
    // Joins the objects with the operator's journal into the result
    // (AssembleResults) or into out (Assemble). Pieces that do not join give
    // their combination (copies side by side); false when nothing results.
    bool AssembleResult(const TopObjectList& objects);
    bool AssembleResults(const TopObjectList& objects) { return AssembleResult(objects); }
    bool Assemble(const TopObjectList& objects, HevKrRefPtr<HevKrTopObject>& out);
    // The first object of an input with the hide-input flag whose topology
    // passes within 1e-8 of a point of the given object; null when none.
    HevKrRefPtr<HevKrFeatureInfo> FindHiddenInputAt(const HevKrFeatureInfo* info) const;

    // ---- morphing, freeforms and disassembly
    //
    // A morphed feature keeps its result as built (the morph source) and as
    // the user deformed it (the morph target) and carries that deformation
    // over to every later build, face by face or, for curve results, edge by
    // edge. The pair lives with the operator and is not stored.

    // The bool parameter "MorphingFeature" of the list.
    bool IsMorphingFeature() const;
    // The user starts deforming the result: builds once (mode 0) and keeps
    // that result as the source; the target (and the result) becomes the
    // referenced object's topology, or the built result without a
    // reference. Nothing while a pair is active.
    void StartMorphing(const HevKrRefPtr<HevKrFeatureInfo>& reference);
    // The same with a result that was already built: it is the source and
    // stays the result, the referenced object's topology (or the result
    // without a reference) is the target. Nothing for an empty result or
    // while a pair is active.
    void StartMorphingFrom(const HevKrRefPtr<HevKrFeatureInfo>& reference, const HevKrRefPtr<HevKrTopObject>& result);
    // Morphs the current result by the pair: 0 with the morphed object as
    // result and new pair; 3 when there is no pair or the morph failed,
    // which ends the morphing ("MorphingFeature" false, pair dropped) and
    // leaves the built result in place.
    int ApplyMorphing();
    // The morph of one result by a pair: per face through the surface
    // morphing, or per edge through the curve morphing for results without
    // faces; the pieces are assembled into the new target. 0 on success
    // (source := newResult, target := the assembly), otherwise 3 with the
    // pair unchanged.
    int MorphResult(const HevKrRefPtr<HevKrTopObject>& newResult, const HevKrRefPtr<HevKrTopObject>& source,
                    const HevKrRefPtr<HevKrTopObject>& target);
    // Drops the pair, "MorphingFeature" false, no active pair.
    void ResetMorphing();
    // Switches "MorphingFeature" on when it is off and lets the next start
    // take the current result as the new source.
    void EnableMorphing();
    // With a reference: the target and the result become its topology.
    void SetMorphTarget(const HevKrRefPtr<HevKrFeatureInfo>& reference);
    const HevKrRefPtr<HevKrTopObject>& GetMorphSource() const { return m_morphSource; }
    const HevKrRefPtr<HevKrTopObject>& GetMorphTarget() const { return m_morphTarget; }
    bool IsMorphActive() const { return m_morphActive; }

    // Splits the objects the input's items reference: multi-face (or, without
    // faces, multi-edge) objects with splitMultiple into one new host object
    // per face (edge); with onlyFeatureResults also a feature's result that
    // is not split otherwise becomes a plain object of its own. The items
    // follow to the new objects (further pieces become new items); all of it
    // in one undo record "Disassemble Freeforms", opened only when something
    // is split. A split object that is no feature's result is deleted in the
    // same record, so that its geometry is not left twice in the document.
    void DisassembleFreeforms(HevKrFeatureInput* input, bool splitMultiple, bool onlyFeatureResults);

protected:
    // Joins the morphed pieces into one object; false when nothing came out.
    virtual bool AssembleMorphPieces(const TopObjectList& pieces, HevKrRefPtr<HevKrTopObject>& out);

    // Converts a single-face result to Bezier form; false (out untouched)
    // when no conversion was made.
    virtual bool ConvertToBezier(const HevKrRefPtr<HevKrTopObject>& source, HevKrRefPtr<HevKrTopObject>& out);

private:
    // The flags and numbers are kept together (the first three in the base's
    // tail), so that the many operators of a document carry no padding.
    bool m_noBezierResult = false;
    bool m_morphActive = false;
    bool m_resultFlag = false;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrTopObject> m_result;
    HevKrRefPtr<HevKrBaseUnknown> m_changeSource;
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrConfig> m_savedCurrentConfig;
    // The result as it stood after its last Bezier check: the same result is
    // not converted again.
    HevKrRefPtr<HevKrTopObject> m_bezierChecked;
    HevKrRefPtr<HevKrTopObject> m_morphSource;
    HevKrRefPtr<HevKrTopObject> m_morphTarget;
    HevKrRefPtr<HevKrFeature> m_feature;
    InputTable m_inputTable;
    std::vector<HevKrRefPtr<HevKrBaseUnknown>> m_extra;
    Krx3DPoint m_point;
    Krx3DDirection m_direction;
    int m_maxResultDomains = 0;
    int m_updateMode = 0;
    bool m_interactive = false;
    bool m_datumBuild = false;
    bool m_warnNewerRelease = true;
    bool m_inputChanged = false;
    bool m_editingExisting = false;
    bool m_acceptVisibilityRecords = false;
    bool m_acceptNameRecords = false;
    bool m_keepNewResult = false;
};
