// One saved view: a named camera (projection, lens length, location,
// direction, up vector and frustum), one of which is marked active. The view
// keeps an id that is unique while the plug-in runs and owns one
// HevKrViewOperator whose parameter list holds "ViewName", "Active" and the
// camera; the data stream stores a view as its id and that list.
//
// Ids come from a process-wide counter of their own (separate from the
// display lists'); the view manager resets it when the document closes.
//
// The operator is made when the view is first changed or its operator asked
// for: until then the view reads one shared, never changed operator with the
// template's values. A view read from a record without a parameter list so
// costs its id and no copy of the template.
#pragma once

#include "framework/HevKrEventSubscriber.h"
#include <cstdint>
#include "model/document/HevKrViewOperator.h"

class HevKrView : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrView, HevKrEventSubscriber)

    // Takes the next id (0, unassigned, when the counter has no id left); the
    // operator with a fresh default parameter list comes on first use.
    HevKrView();
    ~HevKrView() override;
    HevKrView(const HevKrView&) = delete;
    HevKrView& operator=(const HevKrView&) = delete;

    int GetId() const { return m_id; }
    // Sets the id (a view read from the document); the counter is raised to
    // the id when it is below it. An id below 1 is refused: the view keeps
    // its id and the answer is false.
    bool SetId(int id);
    // Assigns the next id when the id is 0.
    void EnsureId();
    static void ResetIdCounter();
    static int GetIdCounter();
    // For the view manager's index: the number of id changes of views it has
    // indexed, and the mark it gives a view it indexes.
    static std::uint64_t GetIdChangeCount();
    void MarkIndexed() { m_indexed = true; }

    // The view's own operator (made now when the view has none yet).
    HevKrRefPtr<HevKrViewOperator> GetOperator() const { return &Own(); }
    // The operator to read from: the view's own, or the shared default one
    // while it has none. Never to be changed through.
    const HevKrViewOperator& GetStoredOperator() const { return m_operator ? *m_operator : SharedDefault(); }
    bool HasOwnOperator() const { return static_cast<bool>(m_operator); }
    // A new operator with a fresh default parameter list (made on first use).
    void ResetOperator();

    bool EqualsById(const HevKrView& other) const { return m_id == other.m_id; }
    bool DiffersById(const HevKrView& other) const { return m_id != other.m_id; }

    HevKrWString GetViewName() const { return GetStoredOperator().GetViewName(); }
    void SetViewName(const HevKrWString& name) { Own().SetViewName(name); }
    bool IsActive() const { return GetStoredOperator().IsActive(); }
    void SetActive(bool active) { Own().SetActive(active); }
    bool GetCamera(HevKrViewCamera& camera) const { return GetStoredOperator().GetCamera(camera); }
    bool SetCamera(const HevKrViewCamera& camera) { return Own().SetCamera(camera); }

private:
    static int NextId();
    static HevKrRefPtr<HevKrViewOperator> MakeOperator();
    static const HevKrViewOperator& SharedDefault();
    HevKrViewOperator& Own() const;

    int m_id = 0;
    bool m_indexed = false;
    mutable HevKrRefPtr<HevKrViewOperator> m_operator;
};
