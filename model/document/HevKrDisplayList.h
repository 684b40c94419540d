// One display list: a named, saved visibility state of the model (which host
// objects are shown, which layers are visible, which layer is current and
// optionally a camera). The list keeps an id that is unique while the plug-in
// runs and owns one HevKrDisplayListOperator whose parameter list holds every
// persistent value; the data stream stores a list as its id and that list.
//
// Ids come from a process-wide counter: a new list takes the counter plus one.
// The display-list manager resets the counter when the document closes, so
// the ids of a newly opened document start again at 1.
#pragma once

#include "framework/HevKrEventSubscriber.h"
#include "model/document/HevKrDisplayListOperator.h"

class HevKrDisplayList : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrDisplayList, HevKrEventSubscriber)

    // Takes the next id (0, unassigned, when the counter has no id left) and
    // creates the operator with a fresh default parameter list.
    HevKrDisplayList();
    ~HevKrDisplayList() override;
    HevKrDisplayList(const HevKrDisplayList&) = delete;
    HevKrDisplayList& operator=(const HevKrDisplayList&) = delete;

    int GetId() const { return m_id; }
    // Sets the id (a list read from the document); the counter is raised to
    // the id when it is below it, so that later lists get larger ids. An id
    // below 1 is refused: the list keeps its id and the answer is false.
    bool SetId(int id);
    // Assigns the next id when the id is 0.
    void EnsureId();
    static void ResetIdCounter();
    // The counter: the largest id handed out or restored since the reset.
    static int GetIdCounter();

    // The operator; the stream writes and fills its parameter list.
    HevKrRefPtr<HevKrDisplayListOperator> GetOperator() const { return m_operator; }
    // A new operator with a fresh default parameter list.
    void ResetOperator();

    bool EqualsById(const HevKrDisplayList& other) const { return m_id == other.m_id; }
    bool DiffersById(const HevKrDisplayList& other) const { return m_id != other.m_id; }

    bool IsVisible() const { return m_operator->IsVisible(); }
    void SetVisible(bool visible) { m_operator->SetVisible(visible); }
    bool IsActive() const { return m_operator->IsActive(); }
    void SetActive(bool active) { m_operator->SetActive(active); }
    HevKrWString GetListName() const { return m_operator->GetListName(); }
    void SetListName(const HevKrWString& name) { m_operator->SetListName(name); }
    int GetActiveLayer() const { return m_operator->GetActiveLayer(); }
    bool IsLayerVisible(int layerIndex) const { return m_operator->IsLayerVisible(layerIndex); }
    bool ContainsObject(const HevKrFeatureInfo& object) const { return m_operator->ContainsObject(object); }
    void AddVisibleObject(const HevKrFeatureInfo& object, bool checkFirst) {
        m_operator->AddVisibleObject(object, checkFirst);
    }
    bool RemoveVisibleObject(const HevKrFeatureInfo& object) { return m_operator->RemoveVisibleObject(object); }
    void AddAllVisibleObjects() { m_operator->AddAllVisibleObjects(); }
    void CaptureDocumentState() { m_operator->CaptureDocumentState(); }
    bool GetCamera(HevKrViewCamera& camera) const { return m_operator->GetCamera(camera); }
    bool SetCamera(const HevKrViewCamera& camera) { return m_operator->SetCamera(camera); }

    // The records of a change-objects event: items follow replaced objects
    // (and items of deleted objects go); an active list also takes every
    // added object it does not hold yet.
    void ApplyModifications(const HevKrModificationList& records);

private:
    static int NextId();

    int m_id = 0;
    HevKrRefPtr<HevKrDisplayListOperator> m_operator;
};
