// The framework-side handle of one feature as it lives in the host document.
//
// A handle has a name, a second text (its description), a serial number and
// a host-bound implementation (HevKrFeatureImpl) to which almost every
// operation is handed on. It walks a feature's parameter tree for the
// implementation, keeps the list of the feature's result references and
// announces their refresh with HevKrUpdateNavigEvent.
//
// Serial numbers come from one process-wide counter that starts at 1 and is
// never reset, so two handles of the same feature differ in serial number.
// Serial numbers are relations, not values: compare them with
// IsSerialBefore, never by subtracting them. The counter refuses to wrap: when
// the largest value has been handed out, further handles get 0, the "no
// serial" value, and IsSerialExhausted tells it.
//
// Neutral answers: an empty holder or a missing implementation answers false,
// 0 or an empty result (IsUpToDate answers true without implementation); a
// model access that is restoring a transaction makes FindResultInfo,
// FindResultAccess, CreateDatum, CreateResult, CreateResultAndInputs,
// SetUpdatePending, PropagateUpdate and HasChangedObjects do nothing.
//
// The walks tell feature inputs, lists and arrays by their class, so that a
// list made without a kind is still walked as a list; other parameters by
// their kind. A walk stops descending at a depth no real tree reaches, so a
// list that contains itself cannot make it recurse without end.
//
// The result references are those the implementation wrote since its update
// pass began; Update takes them over at depth 0.
//
// Answers that report what happened (rather than fixed values):
// - IsValid is the implementation's validity: true when the feature reaches
//   a host document, so it holds after every successful write;
// - CreateResult and CreateDatum answer whether the object was written.
//
// User-interface thread only; the counter is not locked.
#pragma once

#include "framework/HevKrEvent.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrFeatureImpl.h"
#include "model/document/HevKrFeatureInfo.h"

#include <cstdint>
#include <vector>

class HevKrBRepAccess;
class HevKrFeatureInput;
class HevKrJournal;
class HevKrParBase;
class HevKrParList;
class HevKrPartDocument;
class HevKrTopObject;

// Published by HevKrFeature::Update when the result references were
// refreshed, and by the command base after it created a feature; the
// feature navigation refreshes its view of the tree.
class HevKrUpdateNavigEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrUpdateNavigEvent, HevKrEvent)
    HevKrUpdateNavigEvent() = default;
    ~HevKrUpdateNavigEvent() override = default;
};

class HevKrFeature : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrFeature, HevKrEventSubscriber)

    using InfoList = std::vector<HevKrRefPtr<HevKrFeatureInfo>>;
    using ImplList = std::vector<HevKrRefPtr<HevKrFeatureInfoImpl>>;

    // A new empty implementation.
    HevKrFeature();
    // The feature whose result the reference denotes: an implementation made
    // from the reference's implementation when the reference has one (none
    // otherwise); the name is taken from it.
    explicit HevKrFeature(const HevKrFeatureInfo& result);
    // A new feature: with a part document, an implementation with the name,
    // the document's implementation (which may be empty) and the flag;
    // without, no implementation. The two ints are not used.
    HevKrFeature(const HevKrWString& name, const HevKrPartDocument* partDocument, bool flag, int unused1 = 0,
                 int unused2 = 0);
    // Adopts (references) the implementation, null allowed, and takes its
    // name.
    explicit HevKrFeature(HevKrFeatureImpl* impl);
    ~HevKrFeature() override;
    HevKrFeature(const HevKrFeature&) = delete;
    HevKrFeature& operator=(const HevKrFeature&) = delete;

    // ---- serial numbers

    int GetSerialNumber() const { return m_serialNumber; }
    // True when a was handed out before b. 0 (no serial) comes after every
    // serial; two zeros are not ordered.
    static bool IsSerialBefore(int a, int b);
    // True once the counter handed out its largest value.
    static bool IsSerialExhausted();

    // ---- identity and state

    const HevKrWString& GetName() const { return m_name; }
    HevKrFeatureImpl* GetImpl() const { return m_impl.Get(); }
    // True when both hold the same implementation or both hold none.
    bool IsSameFeature(const HevKrFeature* other) const;
    bool IsOtherFeature(const HevKrFeature* other) const { return !IsSameFeature(other); }
    // Equality of two features (the same rule).
    bool operator==(const HevKrFeature& other) const { return IsSameFeature(&other); }
    bool operator!=(const HevKrFeature& other) const { return !IsSameFeature(&other); }
    bool IsValid() const;
    bool IsPending() const;
    bool IsUpToDate() const;
    // The global-update test: false.
    bool IsGlobalUpdate() const { return false; }
    // The feature test of the interrupt state: the implementation's answer,
    // true without one.
    bool IsInterruptFeature() const;
    const HevKrWString& GetDescription();
    // The spare holder (the operator cell of the representation); created
    // empty and released with the handle.
    HevKrRefPtr<HevKrBaseUnknown>& GetOperatorCell() { return m_spare; }

    // ---- result references

    // A new reference over the implementation's result reference (a reference
    // without implementation in this system).
    void GetFeatureInfo(HevKrRefPtr<HevKrFeatureInfo>& out) const;
    // The implementation's reference object: empty in this system.
    void GetReferenceObject(HevKrRefPtr<HevKrFeatureInfo>& out) const;
    // The counterpart among the feature's results of reference (with holder
    // its topology); empty when restoring or when anything is missing.
    void FindResultInfo(HevKrRefPtr<HevKrFeatureInfo>& out, const HevKrFeatureInfo* reference,
                        const HevKrTopObject* holder) const;
    // The same as an item: base reference the counterpart, replacement the
    // given reference, path a copy of the given path.
    void FindResultAccess(HevKrRefPtr<HevKrBRepAccess>& out, const HevKrFeatureInfo* reference,
                          const HevKrTopPath* path) const;
    bool IsOwnObject(const HevKrFeatureInfo* reference) const;
    bool IsResultObject(const HevKrFeatureInfo* reference) const;
    void GetChangeSource(HevKrRefPtr<HevKrFeatureInfo>& out) const;
    // A copy of the result references.
    void GetResultInfos(InfoList& out) const { out = m_results; }
    const InfoList& GetResultInfoList() const { return m_results; }
    bool AssignResultInfo(const HevKrFeatureInfo* reference, bool flag);
    // Called by the commands that wrote their result into their inputs,
    // after they did; nothing to do yet.
    virtual void OnInputsReplaced() {}
    void GetAssignedInfo(HevKrRefPtr<HevKrFeatureInfo>& out) const;

    // ---- counts

    int GetInputValueCount(const HevKrParList* list) const;
    int GetModifiedInputValueCount(const HevKrParList* list) const;

    // ---- building

    // CollectInputImpls of the list, then the implementation puts a new
    // empty journal into the cell; the implementation's answer (false).
    bool PrepareJournal(const HevKrParList* list, HevKrRefPtr<HevKrJournal>& journal, bool flag);
    // The same under the name the feature representation calls.
    bool PrepareBuild(const HevKrParList* list, HevKrRefPtr<HevKrJournal>& journal, bool flag) {
        return PrepareJournal(list, journal, flag);
    }
    // When not restoring and flags & 3: the object written as a datum
    // (disassemble (flags & 4) != 0, Bezier mode (flags >> 3) & 3). Whether
    // written.
    bool CreateDatum(int flags, const HevKrTopObject* object);
    // When not restoring. With bit 0x20 of flags the object and then a new
    // empty body are handed to the implementation, nothing is written
    // (CreateResultAndInputs writes those results) and written := false;
    // otherwise the object is written as a result. Answers whether it was
    // written (also stored in written when given).
    bool CreateResult(const HevKrTopObject* object, bool flag, int flags, bool* written = nullptr);
    bool CreateResultAndInputs(const HevKrTopObject* object, bool flag, int flags, bool withoutInputs,
                               HevKrFeatureInput* input);
    // Hands the input's name, persist mode, effective references and whether
    // its update mode is 3 to the implementation; its answer (false).
    bool SetInputValues(const HevKrFeatureInput* input);
    // With an implementation: the int "FeatureConfigKey" of the list := 1.
    void SetFeatureConfigKey(HevKrParList* list);
    // Every feature input of the list, at any depth, is collected by this
    // feature (its collectedByFeature flag set). The flag is not used.
    void AttachInputs(HevKrParList* list, bool flag);

    // ---- update propagation and notifications

    void SetUpdatePending(bool flag);
    // When not restoring and a model access exists: with level -1 the model
    // access first marks its global-update features; then the implementation
    // gets the three values with the document's implementation.
    void PropagateUpdate(bool flag, int level, bool update);
    // The same under the name the feature representation calls.
    void NotifyDependants(bool flag, int level, bool update) { PropagateUpdate(flag, level, update); }
    // When not restoring, handed to the implementation.
    void NotifyResult(bool flag);
    static bool IsUpdateLevelEnabled();
    bool HasChangedObjects(const HevKrFeatureInfo* object) const;
    void SetDisplayName(const HevKrWString& name);
    void NotifyChanged();
    void NotifyDialogOK();
    bool OnCommandEnd();

    // ---- attributes ("FilletCmdType", "CommandType", "GlobalUpdateActive")

    bool HasAttribute(const HevKrWString& name, std::vector<int>& values) const;
    bool ClearAttribute(const HevKrWString& name);
    bool SetAttribute(const HevKrWString& name, bool value);

    // ---- the feature's inputs, as a command prepares an edit

    // The feature inputs of the list, at any depth (arrays included), become
    // the feature's inputs and are marked as collected by it. Without force
    // inputs collected earlier are kept.
    void UpdateInputs(HevKrParList* list, bool force);
    const std::vector<HevKrRefPtr<HevKrFeatureInput>>& GetInputs() const { return m_inputs; }
    // True when one of the feature's inputs references an object that no
    // longer exists in its document, or met references it could not resolve
    // when it was last restored.
    bool HasInputError() const;
    // The validity of the feature's result (IsValid).
    bool IsResultValid() const { return IsValid(); }
    // The list the feature is built from (counted; null releases it).
    void SetParameterList(HevKrParList* list);
    HevKrParList* GetParameterList() const;
    // The parameters of that list through which the feature depends on other
    // objects: the feature inputs (at any depth, arrays included) that
    // reference at least one object.
    int CountDependentParameters() const;

    // ---- walks of the parameter tree

    // Walks the parameter for the implementation; see the implementation
    // file. At depth 0 the result references are refreshed from what the
    // implementation collected, and HevKrUpdateNavigEvent is published when
    // there is at least one.
    bool Update(HevKrParBase* parameter, bool stateOnly = false, int valueMode = 0,
                const HevKrFeatureInfo* reference = nullptr, int depth = 0);
    bool RestoreInputs(HevKrParBase* parameter, const HevKrFeatureInfo* reference = nullptr, bool flag = false);
    void ResetInputs(HevKrParBase* parameter);
    void RestoreInputsOnFeature(HevKrParList* list, bool force);
    // Appends the implementation objects of the input's effective references.
    static void CollectItemImpls(const HevKrFeatureInput* input, ImplList& out);
    // Appends those of the persistent inputs collected by the feature, in
    // the list and its persistent sub-lists.
    static void CollectInputImpls(const HevKrParList* list, ImplList& out);
    // Replaces the input's items by one item per object (absent objects add
    // nothing).
    static void FillInputFromImpls(HevKrFeatureInput* input, const ImplList& objects);

private:
    bool RestoreInputsAt(HevKrParBase* parameter, const HevKrFeatureInfo* reference, bool flag, int depth);
    bool RestoreFeatureInput(HevKrFeatureInput* input, const HevKrFeatureInfo* reference);
    // One item asks this feature for its new replacement reference after a
    // rebuild; true when it got one.
    bool RestoreItemOnFeature(HevKrBRepAccess* item, bool force) const;
    void RestoreInputOnFeature(HevKrFeatureInput* input, bool force);
    void RestoreParameterOnFeature(HevKrParBase* parameter, bool force, int depth);
    void RefreshResults();

    HevKrWString m_name;
    HevKrWString m_description;
    HevKrRefPtr<HevKrBaseUnknown> m_spare;
    InfoList m_results;
    int m_serialNumber = 0;
    HevKrRefPtr<HevKrFeatureImpl> m_impl;
    std::vector<HevKrRefPtr<HevKrFeatureInput>> m_inputs;
    HevKrRefPtr<HevKrBaseUnknown> m_parameterList;
};
