// The dialog controller of the analysis manager: a table of every analysis
// of the document (name, type, colour, visibility), a same-type switch and
// the actions edit, hide/show all and delete. The document-side work is the
// analysis manager operator's; the controller keeps the table's lists in
// step with the analysis manager and decides which actions are enabled.
#pragma once

#include <vector>

#include "framework/HevKrString.h"
#include "interaction/commands/HevKrUIControl.h"

class HevKrAnalysisManagerEvent;
class RynAnalysisManagerOperator;

class RynUIAnalysisManagerCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIAnalysisManagerCtrl, HevKrUIControl)
    explicit RynUIAnalysisManagerCtrl(HevKrParList* operatorList);
    ~RynUIAnalysisManagerCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;

    // Any change of the analysis list made elsewhere refills the table.
    void OnAnalysisManagerEvent(HevKrAnalysisManagerEvent& event, HevKrEventSender& sender, int code);

    void RefreshLists();
    void UpdateActionStates();

    // The operator values the group takes over, in link order, and the
    // action values the controller adds, in order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<const char16_t*>& GetActionNames();
    // The type as the table shows it: without the framework's five-letter
    // prefix.
    static HevKrWString ShownTypeName(const HevKrWString& typeName);

private:
    RynAnalysisManagerOperator* Operator() const;
    HevKrParUIValue* Value(const char16_t* name) const;
    int GetRow(const char16_t* name) const;

    // ---- manager list protocol (shared by the manager controllers; to be
    // folded onto the common support) ----
    // Writes -1 into the row value when it is not below the row count.
    void ListKeepRowBelow(const char16_t* rowName, int rowCount);
    // Publishes the name column's modification and inverts the toggle.
    void ListPublishRefill(const char16_t* nameList, const char16_t* toggle);
    // Row actions enabled exactly when "ExplicitObject" designates a row;
    // published at once.
    void ListEnableRowActions(const std::vector<const char16_t*>& actions);
    // ---- end of the manager list protocol ----

    // While the controller's own action runs, the manager's events (one per
    // analysis shown, hidden or recoloured) do not refill the table: the
    // action refills it once when it is done.
    bool m_ownAction = false;
};
