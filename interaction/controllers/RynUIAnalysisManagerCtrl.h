// The dialog controller of the analysis manager: a table of every analysis
// of the document (name, type, colour, visibility), a same-type switch and
// the actions edit, hide/show all and delete. The document-side work is the
// analysis manager operator's; the controller keeps the table's lists in
// step with the analysis manager and decides which actions are enabled.
#pragma once

#include <vector>

#include "framework/HevKrString.h"
#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynUIManagerListSupport.h"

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

    RynUIManagerListSupport m_list;

    // While the controller's own action runs, the manager's events (one per
    // analysis shown, hidden or recoloured) do not refill the table: the
    // action refills it once when it is done.
    bool m_ownAction = false;
};
