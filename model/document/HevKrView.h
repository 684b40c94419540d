// One saved view: a named camera (projection, lens length, location,
// direction, up vector and frustum), one of which is marked active. The view
// keeps an id that is unique while the plug-in runs and owns one
// HevKrViewOperator whose parameter list holds "ViewName", "Active" and the
// camera; the data stream stores a view as its id and that list.
//
// Ids come from a process-wide counter of their own (separate from the
// display lists'); the view manager resets it when the document closes.
#pragma once

#include "framework/HevKrEventSubscriber.h"
#include "model/document/HevKrViewOperator.h"

class HevKrView : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrView, HevKrEventSubscriber)

    // Takes the next id (0, unassigned, when the counter has no id left) and
    // creates the operator with a fresh default parameter list.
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

    HevKrRefPtr<HevKrViewOperator> GetOperator() const { return m_operator; }
    // A new operator with a fresh default parameter list.
    void ResetOperator();

    bool EqualsById(const HevKrView& other) const { return m_id == other.m_id; }
    bool DiffersById(const HevKrView& other) const { return m_id != other.m_id; }

    HevKrWString GetViewName() const { return m_operator->GetViewName(); }
    void SetViewName(const HevKrWString& name) { m_operator->SetViewName(name); }
    bool IsActive() const { return m_operator->IsActive(); }
    void SetActive(bool active) { m_operator->SetActive(active); }
    bool GetCamera(HevKrViewCamera& camera) const { return m_operator->GetCamera(camera); }
    bool SetCamera(const HevKrViewCamera& camera) { return m_operator->SetCamera(camera); }

private:
    static int NextId();

    int m_id = 0;
    HevKrRefPtr<HevKrViewOperator> m_operator;
};
