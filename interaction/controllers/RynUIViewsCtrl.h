// The dialog controller of the named views: one row per saved camera, and
// the actions new (from the active host view), save (the active host view
// into the selected view), apply (the selected view to the active host
// view), delete, and rename in the table. The views live in the view
// manager; the controller works through RynViewsOperator.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynUIManagerListSupport.h"

class RynViewsOperator;

class RynUIViewsCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIViewsCtrl, HevKrUIControl)
    explicit RynUIViewsCtrl(HevKrParList* operatorList);
    ~RynUIViewsCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<const char16_t*>& GetActionNames();

    // The names read again from the manager; the table is told to reload.
    void RefreshNames();
    // Both rows to the active view's row (-1 when none is active).
    void SelectActiveView();
    void UpdateActionStates();

private:
    HevKrRefPtr<RynViewsOperator> Operator() const;
    void Dispatch(HevKrParBase& parameter);

    RynUIManagerListSupport m_list;
};
