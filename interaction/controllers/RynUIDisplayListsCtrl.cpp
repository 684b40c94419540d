/*
 * Drives the display-list dialog: changes enter through OnParameterChanged, Dispatch turns them
 * into operator calls, and RefreshLists copies the operator's state back into the dialog values.
 * The selected row is kept by the support object m_list, which the constructor attaches to the
 * group before the actions are added. The operator is fetched anew by each method that needs it,
 * and a missing operator ends the work early or gives row -1. Values have to be linked before they
 * are looked up by name, because the typed references kept here come out of the group.
 */
#include "interaction/controllers/RynUIDisplayListsCtrl.h"

#include <cstdint>

#include "features/other/RynDisplayListsOperator.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"

namespace {

// The constructor and Dispatch look these values up again by literal name, so a spelling such as
// "CurrentDisplyListIndex" has to match everywhere character for character.
const std::vector<const char16_t*> kDisplayListsLinked = {
    u"ObjectTable",      u"ExplicitObject",    u"WorkingObject", u"CurrentDisplyListIndex", u"ObjectNameList",
    u"ListModification", u"ObjectVisibleList", u"AddView",       u"MoveSelection",          u"CopySelection",
};

const std::vector<const char16_t*> kDisplayListsActions = {
    u"NewObject", u"AddObject", u"SaveObject", u"ShowObject", u"MoveObjects", u"CopyObjects", u"DeleteObject",
    u"SetActiveObject",
};

// A null group, a name that yields nothing and a parameter of another type all end in an empty
// reference, so callers need a single test before use.
HevKrRefPtr<HevKrParUIValue> GroupValue(HevKrParUI* group, const char16_t* name) {
    return HevKrRefPtr<HevKrParUIValue>(
        group != nullptr ? dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(name)).Get()) : nullptr);
}

}  // namespace

const std::vector<const char16_t*>& RynUIDisplayListsCtrl::GetLinkedNames() { return kDisplayListsLinked; }

const std::vector<const char16_t*>& RynUIDisplayListsCtrl::GetActionNames() { return kDisplayListsActions; }

RynUIDisplayListsCtrl::RynUIDisplayListsCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynDisplayLists", 15, 26, true);
    HevKrParUI* group = Group();
    // Linking puts the operator's values into the group; the lookups further down would come back
    // empty if they ran before this loop.
    for (const char16_t* name : kDisplayListsLinked) {
        LinkParameter(operatorList, HevKrWString(name));
    }
    m_list.Attach(group);
    m_currentIndex = GroupValue(group, u"CurrentDisplyListIndex");
    m_visibleList = GroupValue(group, u"ObjectVisibleList");
    for (const char16_t* name : kDisplayListsActions) {
        m_list.AddAction(group, name);
    }
    // Both picks take any number of objects of any type and do not count for
    // the dialog's completeness; "MoveSelection" is asked for first.
    for (const char16_t* name : {u"MoveSelection", u"CopySelection"}) {
        auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(HevKrWString(name)).Get());
        // A pick input that is absent or of another type is skipped and its member stays empty,
        // which is why later uses test m_moveInput and m_copyInput first.
        if (input == nullptr) {
            continue;
        }
        input->SetPrompt(HevKrWString(name));
        input->SetSelectionMode(1, 0, false, 0, false, false);
        input->AddAllowedType(0);
        input->SetSelectionFlag(false);
        input->SetShortcutFlag(true);
        input->SetSelectionRequest(GetSelectionRequest());
        // The registration takes no argument, so the request has to be set on the input
        // beforehand.
        input->RegisterWithRequest();
        (HevKrWString(name) == HevKrWString(u"MoveSelection") ? m_moveInput : m_copyInput) =
            HevKrRefPtr<HevKrParUISelInfo>(input);
    }
    InitDialogParameters(operatorList);
    group->storeSettings = true;
}

RynUIDisplayListsCtrl::~RynUIDisplayListsCtrl() {
    m_list.Release();
    m_currentIndex.Reset();
    m_visibleList.Reset();
    m_moveInput.Reset();
    m_copyInput.Reset();
}

HevKrRefPtr<RynDisplayListsOperator> RynUIDisplayListsCtrl::Operator() const {
    return RynUIManagerListSupport::OperatorOf<RynDisplayListsOperator>(*this);
}

int RynUIDisplayListsCtrl::GetActiveIndex() const {
    const HevKrRefPtr<RynDisplayListsOperator> op = Operator();
    return op ? op->GetActiveListIndex() : -1;
}

void RynUIDisplayListsCtrl::RefreshLists() {
    const HevKrRefPtr<RynDisplayListsOperator> op = Operator();
    if (!op) {
        return;
    }
    std::vector<HevKrWString> names;
    std::vector<std::uint8_t> shown;
    // Both vectors are indexed by row: names[2] and shown[2] describe the same list. The return
    // value is the active list's row.
    const int activeRow = op->GetListEntries(names, shown, true);
    // Without lists the operator leaves the outputs as they were (empty).
    if (m_list.GetExplicitRow() < 0) {
        // Reached when no row is selected yet; the active row then becomes the selection. A
        // selection that already exists is kept through the refresh.
        m_list.SetRows(activeRow);
    }
    // A deletion can leave the rows beyond the table.
    m_list.DropRowsBeyond(static_cast<int>(names.size()));
    if (m_visibleList) {
        // The operator delivers bytes while the dialog value takes booleans; a nonzero byte
        // becomes true.
        m_visibleList->SetBools(std::vector<bool>(shown.begin(), shown.end()));
    }
    if (m_currentIndex) {
        m_currentIndex->SetInt(activeRow);
    }
    m_list.WriteNames(names);
    // The flip comes last, so that a table reloading on it finds the boxes, the index and the
    // names already written.
    m_list.FlipModification();
}

void RynUIDisplayListsCtrl::UpdateActionStates() {
    const int row = m_list.GetExplicitRow();
    const bool hasRow = row >= 0;
    // The active list cannot be deleted from the dialog. With list 2 active, selecting row 2 turns
    // "DeleteObject" off and selecting row 1 turns it on; with row -1 all four actions are off.
    m_list.SetActionsEnabled(Group(), {{u"SaveObject", hasRow},
                                       {u"ShowObject", hasRow},
                                       {u"SetActiveObject", hasRow},
                                       {u"DeleteObject", hasRow && row != GetActiveIndex()}});
}

void RynUIDisplayListsCtrl::ApplyVisibleFlag() {
    const HevKrRefPtr<RynDisplayListsOperator> op = Operator();
    // The box belongs to the working row, whereas the buttons act on the explicit row.
    const int row = m_list.GetWorkingRow();
    if (!op || !m_visibleList || row < 0) {
        return;
    }
    const std::vector<bool> shown = m_visibleList->GetBools();
    // The row has to lie inside the flags before it is used as an index: row 3 needs at least four
    // of them.
    if (row >= static_cast<int>(shown.size())) {
        return;
    }
    // The list is shown anew when the operator answers true to the new flag; otherwise the view is
    // left alone.
    if (op->SetWorkingListVisible(shown[static_cast<std::size_t>(row)])) {
        op->ShowList(op->GetWorkingListId(), true);
    }
}

// The flag is set before the list is shown. The operator comes in by reference, so the caller must
// have tested it for null.
void RynUIDisplayListsCtrl::ShowExplicitList(RynDisplayListsOperator& op) {
    op.SetExplicitListVisible(true);
    op.ShowList(op.GetExplicitListId(), false);
}

void RynUIDisplayListsCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // The extra reference keeps the group alive until the return, whatever the handlers called
    // below let go of.
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        group->SetOkEnabled(true, false);
        RefreshLists();
        // The active list becomes the selection even if RefreshLists kept another row. This must
        // come before UpdateActionStates, which reads the selected row.
        m_list.SetRows(GetActiveIndex());
        UpdateActionStates();
        if (GetSelectionRequest() != nullptr) {
            GetSelectionRequest()->EndSelection();
        }
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = RynUIManagerListSupport::FindChangedParameter(group, changed, idOrCode);
    if (!parameter) {
        return;
    }
    HandleCommonParameter(changed, parameter.Get());
    // Handled before the pick is started or ended below, so a finished "MoveSelection" or
    // "CopySelection" is carried out before EndSelection is called.
    Dispatch(*parameter);
    // A move or copy runs in two steps: the button starts the pick, the
    // finished pick moves or copies. Any other change ends a running pick.
    if (RynUIManagerListSupport::IsNamed(parameter.Get(), u"MoveObjects") && m_moveInput) {
        m_moveInput->RequestSelection(true);
    } else if (RynUIManagerListSupport::IsNamed(parameter.Get(), u"CopyObjects") && m_copyInput) {
        m_copyInput->RequestSelection(true);
    } else if (GetSelectionRequest() != nullptr) {
        GetSelectionRequest()->EndSelection();
    }
}

void RynUIDisplayListsCtrl::Dispatch(HevKrParBase& parameter) {
    auto is = [&parameter](const char16_t* name) { return RynUIManagerListSupport::IsNamed(&parameter, name); };
    // A new row changes no list, so the buttons are set again and the operator is not needed here.
    if (is(u"ExplicitObject") || is(u"WorkingObject")) {
        UpdateActionStates();
        return;
    }
    const HevKrRefPtr<RynDisplayListsOperator> op = Operator();
    if (!op) {
        return;
    }
    if (is(u"NewObject")) {
        if (op->CreateList()) {
            // The selection moves to the operator's active list before the refresh, which would
            // otherwise keep the former row.
            m_list.SetRows(op->GetActiveListIndex());
            RefreshLists();
            UpdateActionStates();
        }
    } else if (is(u"AddObject")) {
        op->AddAllObjectsToExplicitList();
    } else if (is(u"SaveObject")) {
        op->UpdateExplicitList();
    } else if (is(u"DeleteObject")) {
        if (op->DeleteExplicitList()) {
            // The selected row stood for the deleted list, so the active one is selected instead.
            // That also turns "DeleteObject" off until another row is chosen.
            m_list.SetRows(op->GetActiveListIndex());
            RefreshLists();
            UpdateActionStates();
        }
    } else if (is(u"ShowObject")) {
        ShowExplicitList(*op);
        RefreshLists();
    } else if (is(m_list.GetNames().nameList)) {
        int row = -1;
        HevKrWString name;
        // The operator is asked to rename only when the support object reports a request, and the
        // names are read again only when the renaming succeeded.
        if (m_list.GetRenameRequest(row, name) && op->RenameExplicitList(name)) {
            RefreshLists();
        }
    } else if (is(u"ObjectVisibleList")) {
        ApplyVisibleFlag();
    } else if (is(u"SetActiveObject")) {
        // This can change which list is active, and "DeleteObject" depends on that, so the action
        // states are updated as well; "ShowObject" does without that step.
        op->ShowOnlyList(op->GetExplicitListId());
        ShowExplicitList(*op);
        RefreshLists();
        UpdateActionStates();
    } else if (is(u"MoveSelection")) {
        op->MoveSelectionToList();
        if (m_moveInput) {
            // Emptied after the move, so that the next pick does not start with objects that were
            // already handled.
            m_moveInput->RemoveAllBRepAccesses();
        }
    } else if (is(u"CopySelection")) {
        op->CopySelectionToList();
        if (m_copyInput) {
            m_copyInput->RemoveAllBRepAccesses();
        }
    }
}
