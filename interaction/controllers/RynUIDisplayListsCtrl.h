// The dialog controller of the display lists: one row per list with its name
// and a shown box, and the actions new, add the visible objects, save, show,
// set active, delete, and move or copy picked objects into the selected
// list. The lists live in the display-list manager; the controller works
// through RynDisplayListsOperator and keeps nothing but its dialog group.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynUIManagerListSupport.h"

class HevKrParUISelInfo;
class RynDisplayListsOperator;

class RynUIDisplayListsCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIDisplayListsCtrl, HevKrUIControl)
    explicit RynUIDisplayListsCtrl(HevKrParList* operatorList);
    ~RynUIDisplayListsCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;

    // The operator values the group takes over, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // The action values the controller adds, in the order added.
    static const std::vector<const char16_t*>& GetActionNames();

    // Names, shown boxes and the active row read again from the manager;
    // the table is told to reload.
    void RefreshLists();
    void UpdateActionStates();
    // The shown box of row "WorkingObject" becomes the list's shown flag and
    // the list's visibility is applied, the camera untouched.
    void ApplyVisibleFlag();
    // The active list's row; -1 when none is active.
    int GetActiveIndex() const;

private:
    HevKrRefPtr<RynDisplayListsOperator> Operator() const;
    void ShowExplicitList(RynDisplayListsOperator& op);
    void Dispatch(HevKrParBase& parameter);

    RynUIManagerListSupport m_list;
    HevKrRefPtr<HevKrParUIValue> m_currentIndex;
    HevKrRefPtr<HevKrParUIValue> m_visibleList;
    HevKrRefPtr<HevKrParUISelInfo> m_moveInput;
    HevKrRefPtr<HevKrParUISelInfo> m_copyInput;
};
