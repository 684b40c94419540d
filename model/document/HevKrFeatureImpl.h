// The host-bound side of a feature: what a HevKrFeature reaches the host
// document through.
//
// In this system the feature definition, the feature representation and the
// build operators do the feature's work, so the host-bound feature does
// little: it keeps the feature's name and part document, gives each build a
// fresh journal, adds result bodies to the host document as plain B-rep
// objects, marks a feature's parameter list with "FeatureConfigKey" and
// answers every other question with no, an empty value or nothing.
//
// What it writes as a result is collected from the beginning of an update
// pass, so that the handle can refresh its result references when the pass
// ends.
//
// Validity: a host-bound feature is valid when it can reach a host document
// through its part document. Writing needs that, so a feature that wrote a
// result is always valid.
//
// User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrFeatureInfo.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopPath.h"

#include <vector>

class HevKrParBase;
class HevKrParList;
class HevKrPartDocumentImpl;
class HevKrTopObject;

class HevKrFeatureImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrFeatureImpl, HevKrBaseUnknown)

    using ImplList = std::vector<HevKrRefPtr<HevKrFeatureInfoImpl>>;
    using PathList = std::vector<HevKrRefPtr<HevKrTopPath>>;

    // Empty name, no part document.
    HevKrFeatureImpl();
    // For the feature whose result the reference denotes: the name the
    // reference reports for a feature (empty in this system) when not empty;
    // no part document. Null allowed.
    explicit HevKrFeatureImpl(const HevKrFeatureInfoImpl* result);
    // Takes the name and shares the part document (null allowed). The flag
    // is kept by the host this system stands in for and unused here.
    HevKrFeatureImpl(const HevKrWString& name, HevKrPartDocumentImpl* partDocument, bool flag);
    ~HevKrFeatureImpl() override;
    HevKrFeatureImpl(const HevKrFeatureImpl&) = delete;
    HevKrFeatureImpl& operator=(const HevKrFeatureImpl&) = delete;

    // Two host-bound features are the same feature only when they are one
    // object.
    bool IsEqual(const HevKrFeatureImpl* other) const { return other == this; }

    // ---- what the feature is

    const HevKrWString& GetName() const { return m_name; }
    // False without part document; otherwise the cell shares it.
    bool GetPartDocument(HevKrRefPtr<HevKrPartDocumentImpl>& cell) const;
    bool HasPartDocument() const;
    // True when the part document reaches a host document.
    bool IsValid() const;
    bool IsPending() const { return false; }
    bool IsUpToDate() const { return true; }
    // Fills the description; nothing in this system.
    void FillDescription(HevKrWString& /*description*/) const {}

    // ---- building

    // Puts a new empty journal into the cell, releasing the one that was
    // there; answers false (nothing of the list is prepared).
    bool PrepareBuild(const HevKrParList* list, HevKrRefPtr<HevKrJournal>& journal);
    // The body's B-rep as a new host object: when the list is empty a new
    // reference is appended; the list's first reference then denotes the
    // new object, or no object when nothing was added. Answers whether the
    // object was added (never without part document, without host document,
    // or for a body without B-rep).
    bool CreateResult(const HevKrTopObject* body, ImplList& list);
    // The body written through the part document into the host object of
    // the list's first reference (replacing it when it is live), or into a
    // new object appended to the list; the first reference then denotes the
    // written object, which is collected as a result. Answers whether it was
    // written. No undo record is opened: the caller's record takes the
    // change. The disassemble flag and the Bezier mode are not used.
    bool WriteResult(const HevKrTopObject* body, bool disassemble, int bezierMode, ImplList& list);
    // The body as a new host object, collected as a result; whether written.
    bool WriteDatum(const HevKrTopObject* body, bool disassemble, int bezierMode);
    // A body handed over after a direct result creation; no effect here.
    void HandResultBody(const HevKrTopObject* /*body*/, bool /*flag*/, bool /*disassemble*/, int /*bezierMode*/) {}
    // Sets the int "FeatureConfigKey" of the list to 1; nothing without list
    // or when the list has no such value.
    void MarkConfiguration(HevKrParList* list);

    // ---- update pass

    // Empties the collected results and marks a pass as running.
    void BeginUpdatePass();
    void EndUpdatePass() { m_passRunning = false; }
    bool IsUpdatePassRunning() const { return m_passRunning; }
    // A copy of what was written as results since the pass began.
    void GetCollectedResults(ImplList& out) const { out = m_collected; }

    // ---- the walks of HevKrFeature::Update (neutral answers)

    bool UpdateInput(const HevKrFeatureInfoImpl* /*reference*/, const HevKrWString& /*name*/,
                     const ImplList& /*items*/, int /*persistMode*/, bool /*single*/, bool /*updateMode3*/) {
        return false;
    }
    // The step for element index of an array: true, and no element reference.
    bool UpdateArrayElement(const HevKrFeatureInfoImpl* /*reference*/, int /*index*/,
                            HevKrRefPtr<HevKrFeatureInfoImpl>& /*element*/) {
        return true;
    }
    void EndArrayUpdate(const HevKrFeatureInfoImpl* /*reference*/) {}
    bool UpdateValue(const HevKrParBase* /*value*/, const HevKrFeatureInfoImpl* /*reference*/) { return false; }

    // ---- the walks of HevKrFeature::RestoreInputs (neutral answers)

    // The objects of a stored input; may change the persist mode; answers
    // whether the references were assigned by the system.
    bool RestoreInput(const HevKrFeatureInfoImpl* /*reference*/, const HevKrWString& /*name*/, ImplList& objects,
                      int& /*persistMode*/) {
        objects.clear();
        return false;
    }
    // One topology path per object of the last RestoreInput.
    void GetRestorePaths(PathList& paths) const { paths.clear(); }
    void RestoreArray(const HevKrFeatureInfoImpl* /*reference*/, const HevKrWString& /*name*/, int /*persistMode*/,
                      ImplList& elements) {
        elements.clear();
    }
    bool RestoreValue(HevKrParBase* /*value*/, const HevKrFeatureInfoImpl* /*reference*/, int& /*persistMode*/) {
        return false;
    }

    // ---- result references and counterparts (none in this system)

    HevKrRefPtr<HevKrFeatureInfoImpl> GetResultInfo() const { return nullptr; }
    HevKrRefPtr<HevKrFeatureInfoImpl> GetReferenceObject() const { return nullptr; }
    HevKrRefPtr<HevKrFeatureInfoImpl> GetCounterpart(const HevKrFeatureInfoImpl* /*reference*/) const {
        return nullptr;
    }
    HevKrRefPtr<HevKrFeatureInfoImpl> GetChangeSource() const { return nullptr; }
    HevKrRefPtr<HevKrFeatureInfoImpl> GetAssignedInfo() const { return nullptr; }
    bool AssignResultInfo(const HevKrFeatureInfoImpl* /*reference*/, bool /*flag*/) { return false; }
    bool IsOwnObject(const HevKrFeatureInfoImpl* /*reference*/) const { return false; }
    bool IsResultObject(const HevKrFeatureInfoImpl* /*reference*/) const { return false; }
    bool HasChangedObjects(const HevKrFeatureInfoImpl* /*reference*/) const { return false; }

    // ---- counts, attributes, notifications (neutral answers)

    int GetInputValueCount(const HevKrParList* /*list*/) const { return 0; }
    int GetModifiedInputValueCount(const HevKrParList* /*list*/) const { return 0; }
    bool SetInputValues(const HevKrWString& /*name*/, int /*persistMode*/, const ImplList& /*items*/,
                        bool /*updateMode3*/) {
        return false;
    }
    bool HasAttribute(const HevKrWString& /*name*/, std::vector<int>& /*values*/) const { return false; }
    bool ClearAttribute(const HevKrWString& /*name*/) { return false; }
    bool SetAttribute(const HevKrWString& /*name*/, bool /*value*/) { return false; }
    void SetUpdatePending(bool /*flag*/) {}
    void PropagateUpdate(bool /*flag*/, int /*level*/, bool /*update*/, HevKrPartDocumentImpl* /*document*/) {}
    void NotifyResult(bool /*flag*/) {}
    void SetDisplayName(const HevKrWString& /*name*/) {}
    void NotifyChanged() {}
    void NotifyDialogOK() {}
    bool OnCommandEnd() { return false; }
    // The feature test of the interrupt state.
    bool IsInterruptFeature() const { return true; }
    static bool IsUpdateLevelEnabled() { return false; }

private:
    HevKrWString m_name;
    // The part document lives in a cell of its own, shared with the handle's
    // part documents.
    HevKrRefPtr<HevKrPartDocumentImpl> m_partDocument;
    ImplList m_collected;
    bool m_passRunning = false;
};
