/*
 * Keeps the table of named views in step with the operator and turns the dialog's actions into
 * operator calls. Code -1 brings names, rows and action states up to date, while other codes lead
 * through Dispatch to one action. The operator is fetched anew for each use; without it names are
 * not read and actions do nothing. RefreshNames keeps a row that is already chosen, so its order
 * relative to SelectActiveView matters.
 */
#include "interaction/controllers/RynUIViewsCtrl.h"

#include "features/other/RynViewsOperator.h"

namespace {

const std::vector<const char16_t*> kViewsLinked = {
    u"ObjectTable", u"ExplicitObject", u"WorkingObject", u"ObjectNameList", u"ListModification",
};

const std::vector<const char16_t*> kViewsActions = {u"NewObject", u"SaveObject", u"ApplyObject", u"DeleteObject"};

}  // namespace

const std::vector<const char16_t*>& RynUIViewsCtrl::GetLinkedNames() { return kViewsLinked; }

const std::vector<const char16_t*>& RynUIViewsCtrl::GetActionNames() { return kViewsActions; }

RynUIViewsCtrl::RynUIViewsCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynViews", 8, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kViewsLinked) {
        LinkParameter(operatorList, HevKrWString(name));
    }
    m_list.Attach(group);
    for (const char16_t* name : kViewsActions) {
        m_list.AddAction(group, name);
    }
    InitDialogParameters(operatorList);
    group->storeSettings = true;
}

RynUIViewsCtrl::~RynUIViewsCtrl() { m_list.Release(); }

HevKrRefPtr<RynViewsOperator> RynUIViewsCtrl::Operator() const {
    return RynUIManagerListSupport::OperatorOf<RynViewsOperator>(*this);
}

void RynUIViewsCtrl::SelectActiveView() {
    const HevKrRefPtr<RynViewsOperator> op = Operator();
    m_list.SetRows(op ? op->GetActiveViewIndex() : -1);
}

void RynUIViewsCtrl::RefreshNames() {
    const HevKrRefPtr<RynViewsOperator> op = Operator();
    if (!op) {
        return;
    }
    std::vector<HevKrWString> names;
    op->GetViewNames(names, true);
    // A chosen row is kept, and a negative one is replaced by the active view's row. This happens
    // before DropRowsBeyond, so the new row is held against the number of names too.
    if (m_list.GetExplicitRow() < 0) {
        SelectActiveView();
    }
    m_list.DropRowsBeyond(static_cast<int>(names.size()));
    m_list.WriteNames(names);
    m_list.FlipModification();
}

void RynUIViewsCtrl::UpdateActionStates() {
    // Rows count from 0, so row 0 enables the three actions and -1 disables them. "NewObject"
    // needs no row and is left out.
    const bool hasRow = m_list.GetExplicitRow() >= 0;
    m_list.SetActionsEnabled(Group(), {{u"SaveObject", hasRow}, {u"ApplyObject", hasRow}, {u"DeleteObject", hasRow}});
}

void RynUIViewsCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        RefreshNames();
        // Needed after the refresh, which would leave an earlier chosen row in place. The action
        // states come last because they read the row set here.
        SelectActiveView();
        UpdateActionStates();
        group->SetOkEnabled(true, false);
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = RynUIManagerListSupport::FindChangedParameter(group, changed, idOrCode);
    if (!parameter) {
        return;
    }
    HandleCommonParameter(changed, parameter.Get());
    Dispatch(*parameter);
}

void RynUIViewsCtrl::Dispatch(HevKrParBase& parameter) {
    auto is = [&parameter](const char16_t* name) { return RynUIManagerListSupport::IsNamed(&parameter, name); };
    // Handled before the operator is fetched, so the action states follow the row even without an
    // operator.
    if (is(u"ExplicitObject") || is(u"WorkingObject")) {
        UpdateActionStates();
        return;
    }
    const HevKrRefPtr<RynViewsOperator> op = Operator();
    if (!op) {
        return;
    }
    if (is(u"NewObject")) {
        if (op->CreateView()) {
            RefreshNames();
            SelectActiveView();
            UpdateActionStates();
        }
    } else if (is(u"SaveObject")) {
        op->UpdateExplicitView();
    } else if (is(u"ApplyObject")) {
        if (op->RestoreView(op->GetExplicitViewId())) {
            UpdateActionStates();
        }
    } else if (is(u"DeleteObject")) {
        if (op->DeleteExplicitView()) {
            // The row is set first: after deleting row 1 of 3, index 1 would stand for the former
            // row 2, and RefreshNames would keep it.
            SelectActiveView();
            RefreshNames();
            // The rows moved: the row actions follow the enabling rule.
            UpdateActionStates();
        }
    } else if (is(m_list.GetNames().nameList)) {
        int row = -1;
        HevKrWString name;
        if (m_list.GetRenameRequest(row, name) && op->RenameExplicitView(name)) {
            RefreshNames();
        }
    }
}
