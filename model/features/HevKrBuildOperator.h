// The build operator of a feature: it owns the feature's parameter list
// (whose feature inputs reference the host objects it is built from), builds
// the result topology and follows changes of its input objects.
//
// Only what the feature tree calls is declared so far. The base follows
// modification records through its feature inputs and collects their
// references; building answers "no result" (Execute gives 3) until a concrete
// operator overrides it. Morphing keeps the flag and the adopted target only.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopObject.h"

#include <vector>

class HevKrFeature;
class HevKrFeatureInfo;
class HevKrJournal;
class HevKrModificationInfo;

// A change list: modification records in the order of the changes.
using HevKrModificationList = std::vector<HevKrModificationInfo>;

class HevKrBuildOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrBuildOperator, HevKrBaseUnknown)

    using InfoList = std::vector<HevKrRefPtr<HevKrFeatureInfo>>;
    using InputList = std::vector<HevKrRefPtr<HevKrFeatureInput>>;

    HevKrBuildOperator();
    ~HevKrBuildOperator() override;
    HevKrBuildOperator(const HevKrBuildOperator&) = delete;
    HevKrBuildOperator& operator=(const HevKrBuildOperator&) = delete;

    // ---- operations concrete operators override

    // Builds with the mode (3 for an update); 0 success, any other code a
    // failure, 3 and 4 no result. The base has nothing to build: 3.
    virtual int Execute(int mode);
    // Whether the feature inputs still hold what a build needs; true in the
    // base.
    virtual bool HasRequiredInputs();
    // The datum test: true for operators whose per-object parameter sets keep
    // only marked values (datum operators); false in the base.
    virtual bool IsDatum() const { return false; }
    virtual HevKrWString GetFeatureType() const { return HevKrWString(); }
    // Whether the stored configuration is supported; true in the base.
    virtual bool CheckConfigVersion();
    virtual bool CreateTopOperator();
    // Applies the old/new pairs of the records to the feature inputs of the
    // list (nested lists included): items referencing a replaced object
    // follow to the new one, items referencing a deleted object go. The
    // records that touched an input are appended to applied (when given).
    // True when any input reference changed.
    virtual bool ApplyListModificationInfo(HevKrParList* list, const HevKrModificationList& records,
                                           HevKrModificationList* applied);
    // The same over the operator's own list.
    virtual bool ApplyModificationInfoToInputs(const HevKrModificationList& records, HevKrModificationList* applied);
    // Appends the references of the feature inputs of the list (nested lists
    // included), each host object once; with hiddenOnly only those of inputs
    // whose hide-input flag is set.
    virtual void CollectInputInfos(const HevKrParList* list, bool hiddenOnly, InfoList& out) const;

    // ---- parameter list and inputs

    HevKrRefPtr<HevKrParList>& GetParameterListCell() { return m_list; }
    HevKrParList* GetParameterList() const { return m_list.Get(); }
    void SetParameterList(const HevKrRefPtr<HevKrParList>& list) { m_list = list; }
    void SetObjectList(const InputList& inputs) { m_objectList = inputs; }
    const InputList& GetObjectList() const { return m_objectList; }

    // ---- build context

    void SetJournal(const HevKrRefPtr<HevKrJournal>& journal);
    const HevKrRefPtr<HevKrJournal>& GetJournal() const { return m_journal; }
    void SetFeature(HevKrFeature* feature) { m_feature = feature; }
    HevKrFeature* GetFeature() const { return m_feature; }
    // The save type of the change that started an update.
    void SetUpdateMode(int mode) { m_updateMode = mode; }
    int GetUpdateMode() const { return m_updateMode; }

    // ---- result

    void SetResult(const HevKrRefPtr<HevKrTopObject>& result);
    HevKrRefPtr<HevKrTopObject>& GetResult() { return m_result; }
    // The result topology becomes that of the referenced object.
    void SetResultFromInfo(const HevKrFeatureInfo* info);
    // The first object of an input with the hide-input flag whose topology
    // passes within 1e-8 of a point of the given object; null when none.
    // Nothing is found before topology distances are available.
    HevKrRefPtr<HevKrFeatureInfo> FindHiddenInputAt(const HevKrFeatureInfo* info) const;

    // ---- morphing

    // The bool parameter "MorphingFeature" of the list.
    bool IsMorphingFeature() const;
    void EnableMorphing();
    // Switches morphing off and drops the morph source and target.
    void ClearMorphing();
    void StartMorphing(const HevKrFeatureInfo* result, const HevKrRefPtr<HevKrTopObject>& source);
    // 0 on success; the base has no morph to apply: 3, which ends the morph.
    int ApplyMorphing();
    void AdoptMorphTarget(const HevKrFeatureInfo* target);

private:
    HevKrRefPtr<HevKrParList> m_list;
    InputList m_objectList;
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrFeature* m_feature = nullptr;
    int m_updateMode = 0;
    HevKrRefPtr<HevKrTopObject> m_result;
    HevKrRefPtr<HevKrTopObject> m_morphSource;
    HevKrRefPtr<HevKrTopObject> m_morphTarget;
    bool m_morphStarted = false;
};
