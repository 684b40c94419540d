// The dialog controller of the feature manager (the explorer): a layer tree,
// the objects of the chosen layer, and the parent and children trees of the
// chosen object. The lists live as parameters of the feature manager
// operator; the controller keeps them in step with the document, decides
// which actions are enabled and turns every change the dialog makes to one
// of its values into the action stored under that value's name.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/HevKrString.h"
#include "interaction/commands/HevKrUIControl.h"

class RynFeatureManagerOperator;

class RynUIFeatureManagerCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIFeatureManagerCtrl, HevKrUIControl)
    explicit RynUIFeatureManagerCtrl(HevKrParList* operatorList);
    ~RynUIFeatureManagerCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;
    void ReleaseParameterList() override;

    void OnDocumentEvent(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnFeatureManagerEvent(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnLayerEvent(HevKrEvent& event, HevKrEventSender& sender, int code);

    // The operator values the group takes over, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // The names of the action table, in the order it is filled.
    static const std::vector<const char16_t*>& GetActionNames();

    bool AreDocumentEventsSuspended() const { return m_suspendDocument; }
    bool IsIdleRefreshQueued() const { return m_idleQueued; }
    int GetEventCounter() const { return m_eventCounter; }

    // ---- refreshes ----
    void RebuildObjectList(int mode);
    void RefreshObjectRow(int row);
    void RebuildLayerList(int mode);
    void RebuildParentList();
    void RebuildChildrenList();
    // The parents (true) or children of the single selected row, with their
    // indents, into the dialog's lists.
    void RebuildRelationList(bool parents);
    void SetExplicitLayer(int row);
    void SelectObjectRow(int row);
    // A single selected row becomes the action row.
    void FollowSelectedRow();
    void HighlightSelection();
    void ClearHighlight();
    void RefreshRelations();
    void RefreshAll();
    void UpdateActionStates();

private:
    void BuildActionTable();
    void CreateLayer(bool sub);
    void EditActionRow();
    void JumpToRow(int row, bool followed, int layerRow);
    RynFeatureManagerOperator* Operator() const;
    HevKrParUIValue* Value(const char16_t* name) const;
    int GetInt(const char16_t* name) const;
    void FlipAndPublish(const char16_t* name);
    void PublishValue(const char16_t* name);
    void SetEnabled(const char16_t* name, bool enabled);
    std::vector<int> SelectedRows() const;
    void OnIdleRefresh(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnIdleRebuild(HevKrEvent& event, HevKrEventSender& sender, int code);

    std::unordered_map<std::u16string, std::function<void()>> m_actions;
    int m_eventCounter = 0;
    bool m_suspendDocument = false;
    bool m_suspendFeatures = false;
    bool m_suspendLayers = false;
    bool m_idleQueued = false;
};
