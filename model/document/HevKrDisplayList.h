// One display list: a named, saved visibility state of the model (which host
// objects are shown, which layers are visible, which layer is current and
// optionally a camera). The list keeps an id that is unique while the plug-in
// runs and owns one HevKrDisplayListOperator whose parameter list holds every
// persistent value; the data stream stores a list as its id and that list.
//
// Ids come from a process-wide counter: a new list takes the counter plus one.
// The display-list manager resets the counter when the document closes, so
// the ids of a newly opened document start again at 1.
//
// The operator is made when the list is first changed or its operator asked
// for: until then the list reads one shared, never changed operator with the
// template's values (no objects, inactive), so that a list read from a
// record without a parameter list costs its id and no copy of the template.
#pragma once

#include "framework/HevKrEventSubscriber.h"
#include <cstdint>
#include "model/document/HevKrDisplayListOperator.h"

class HevKrDisplayList : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrDisplayList, HevKrEventSubscriber)

    // Takes the next id (0, unassigned, when the counter has no id left); the
    // operator with a fresh default parameter list comes on first use.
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
    // For the display-list manager's index: the number of id changes of
    // lists it has indexed, and the mark it gives a list it indexes.
    static std::uint64_t GetIdChangeCount();
    void MarkIndexed() { m_indexed = true; }

    // The list's own operator (made now when the list has none yet); the
    // stream fills its parameter list.
    HevKrRefPtr<HevKrDisplayListOperator> GetOperator() const { return &Own(); }
    // The operator to read from: the list's own, or the shared default one
    // while it has none. Never to be changed through.
    const HevKrDisplayListOperator& GetStoredOperator() const {
        return m_operator ? *m_operator : SharedDefault();
    }
    bool HasOwnOperator() const { return static_cast<bool>(m_operator); }
    // A new operator with a fresh default parameter list (made on first use).
    void ResetOperator();

    bool EqualsById(const HevKrDisplayList& other) const { return m_id == other.m_id; }
    bool DiffersById(const HevKrDisplayList& other) const { return m_id != other.m_id; }

    bool IsVisible() const { return GetStoredOperator().IsVisible(); }
    void SetVisible(bool visible) { Own().SetVisible(visible); }
    bool IsActive() const { return GetStoredOperator().IsActive(); }
    void SetActive(bool active) { Own().SetActive(active); }
    HevKrWString GetListName() const { return GetStoredOperator().GetListName(); }
    void SetListName(const HevKrWString& name) { Own().SetListName(name); }
    int GetActiveLayer() const { return GetStoredOperator().GetActiveLayer(); }
    bool IsLayerVisible(int layerIndex) const { return GetStoredOperator().IsLayerVisible(layerIndex); }
    bool ContainsObject(const HevKrFeatureInfo& object) const { return GetStoredOperator().ContainsObject(object); }
    void AddVisibleObject(const HevKrFeatureInfo& object, bool checkFirst) {
        Own().AddVisibleObject(object, checkFirst);
    }
    bool RemoveVisibleObject(const HevKrFeatureInfo& object) {
        return m_operator && m_operator->RemoveVisibleObject(object);
    }
    void AddAllVisibleObjects() { Own().AddAllVisibleObjects(); }
    void CaptureDocumentState() { Own().CaptureDocumentState(); }
    bool GetCamera(HevKrViewCamera& camera) const { return GetStoredOperator().GetCamera(camera); }
    bool SetCamera(const HevKrViewCamera& camera) { return Own().SetCamera(camera); }

    // The records of a change-objects event: items follow replaced objects
    // (and items of deleted objects go); an active list also takes every
    // added object it does not hold yet.
    void ApplyModifications(const HevKrModificationList& records);

private:
    static int NextId();
    static HevKrRefPtr<HevKrDisplayListOperator> MakeOperator();
    static const HevKrDisplayListOperator& SharedDefault();
    HevKrDisplayListOperator& Own() const;

    int m_id = 0;
    bool m_indexed = false;
    mutable HevKrRefPtr<HevKrDisplayListOperator> m_operator;
};
