#include "interaction/controllers/RynUIAnalysisManagerCtrl.h"

#include <iterator>

#include "features/other/RynAnalysisManagerOperator.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParUI.h"

namespace anman_ctrl {

HevKrWString AnManCtrlText(const char16_t* text) { return HevKrWString(text); }

const char16_t* const kAnManLinkedNames[] = {
    u"ExplicitObject",    u"WorkingObject",  u"ObjectNameList", u"ObjectColorList",
    u"ObjectVisibleList", u"ObjectTypeList", u"ListModification", u"SameType",
};

const char16_t* const kAnManActionNames[] = {u"EditObject", u"ShowHideAll", u"DeleteObject"};

// The framework prefix every analysis type name begins with.
constexpr int kAnManTypePrefixLength = 5;

}  // namespace anman_ctrl

using namespace anman_ctrl;

const std::vector<const char16_t*>& RynUIAnalysisManagerCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kAnManLinkedNames), std::end(kAnManLinkedNames));
    return names;
}

const std::vector<const char16_t*>& RynUIAnalysisManagerCtrl::GetActionNames() {
    static const std::vector<const char16_t*> names(std::begin(kAnManActionNames), std::end(kAnManActionNames));
    return names;
}

HevKrWString RynUIAnalysisManagerCtrl::ShownTypeName(const HevKrWString& typeName) {
    const int length = typeName.GetLength();
    if (length <= kAnManTypePrefixLength) return HevKrWString();
    return HevKrWString(typeName.GetData() + kAnManTypePrefixLength);
}

RynUIAnalysisManagerCtrl::RynUIAnalysisManagerCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynAnalysisManager", 18, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kAnManLinkedNames) {
        LinkParameter(operatorList, AnManCtrlText(name));
    }
    m_list.Attach(group);
    for (const char16_t* name : kAnManActionNames) {
        m_list.AddAction(group, name);
    }
    // The same-type switch is remembered between runs.
    if (HevKrParUIValue* sameType = Value(u"SameType")) {
        sameType->SetDisplayHint(2);
    }
    InitDialogParameters(operatorList);
    Subscribe(&HevKrAnalysisManager::Instance(), HevKrAnalysisManagerEvent(),
              &RynUIAnalysisManagerCtrl::OnAnalysisManagerEvent, 0);
    group->storeSettings = true;
}

RynUIAnalysisManagerCtrl::~RynUIAnalysisManagerCtrl() { m_list.Release(); }

RynAnalysisManagerOperator* RynUIAnalysisManagerCtrl::Operator() const {
    return dynamic_cast<RynAnalysisManagerOperator*>(GetBuildOperator());
}

HevKrParUIValue* RynUIAnalysisManagerCtrl::Value(const char16_t* name) const {
    return Group() != nullptr ? dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(AnManCtrlText(name)).Get()) : nullptr;
}

// ---------------------------------------------------------------- lists

void RynUIAnalysisManagerCtrl::RefreshLists() {
    RynAnalysisManagerOperator* op = Operator();
    if (op == nullptr || Group() == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(Group());
    const std::vector<RynAnalysisManagerEntry> entries = op->GetEntries();
    std::vector<HevKrWString> names;
    std::vector<HevKrWString> types;
    std::vector<std::int32_t> colors;
    std::vector<bool> visible;
    names.reserve(entries.size());
    types.reserve(entries.size());
    colors.reserve(entries.size());
    visible.reserve(entries.size());
    for (const RynAnalysisManagerEntry& entry : entries) {
        names.push_back(entry.name);
        types.push_back(ShownTypeName(entry.typeName));
        colors.push_back(static_cast<std::int32_t>(entry.color));
        visible.push_back(entry.visible);
    }
    const int count = static_cast<int>(entries.size());
    m_list.DropRowsBeyond(count);
    if (HevKrParUIValue* v = Value(u"ObjectTypeList")) v->SetWStrings(types);
    if (HevKrParUIValue* v = Value(u"ObjectColorList")) v->SetInts(colors);
    if (HevKrParUIValue* v = Value(u"ObjectVisibleList")) v->SetBools(visible);
    // The name column is published even when no name changed: the table
    // then reloads the other columns with it.
    m_list.WriteNames(names, RynUIManagerListSupport::NamesWrite::Always);
    m_list.FlipModification();
}

void RynUIAnalysisManagerCtrl::UpdateActionStates() {
    const bool hasRow = m_list.GetExplicitRow() >= 0;
    m_list.SetActionsEnabled(Group(), {{u"EditObject", hasRow}, {u"DeleteObject", hasRow}});
}

void RynUIAnalysisManagerCtrl::OnAnalysisManagerEvent(HevKrAnalysisManagerEvent&, HevKrEventSender&, int) {
    if (!m_ownAction) {
        RefreshLists();
    }
}

// ---------------------------------------------------------------- changes

void RynUIAnalysisManagerCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        group->SetOkEnabled(true, false);
        RefreshLists();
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
    RynAnalysisManagerOperator* op = Operator();
    if (op == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrBuildOperator> holdOp(op);
    struct OwnAction {
        bool& flag;
        bool before;
        explicit OwnAction(bool& f) : flag(f), before(f) { flag = true; }
        ~OwnAction() { flag = before; }
    };
    const HevKrWString& name = parameter->GetName();
    if (name == AnManCtrlText(u"ExplicitObject") || name == AnManCtrlText(u"WorkingObject")) {
        UpdateActionStates();
    } else if (name == AnManCtrlText(u"EditObject")) {
        if (HevKrAnalysisDefinition* definition = op->GetExplicitAnalysis()) {
            HevKrRefPtr<HevKrAnalysisDefinition> keep(definition);
            HevKrAnalysisManager::Instance().EditAnalysis(definition);
        }
        MarkOKOnFeatureEdit();
    } else if (name == AnManCtrlText(u"ShowHideAll")) {
        {
            OwnAction own(m_ownAction);
            op->ToggleAllVisibility();
        }
        RefreshLists();
    } else if (name == AnManCtrlText(u"DeleteObject")) {
        if (AskQuestion("DeleteAnalysisQuestion", 0, 0, false) != 3) {
            return;
        }
        bool deleted = false;
        {
            OwnAction own(m_ownAction);
            deleted = op->DeleteExplicit();
        }
        if (deleted) {
            m_list.SetRows(-1);
            RefreshLists();
            UpdateActionStates();
        }
    } else if (name == AnManCtrlText(u"ObjectNameList")) {
        // A rename from the name column acts on the selected row.
        int row = -1;
        HevKrWString newName;
        if (m_list.GetRenameRequest(row, newName) && op->RenameExplicit(newName)) {
            RefreshLists();
        }
    } else if (name == AnManCtrlText(u"ObjectColorList")) {
        bool set = false;
        {
            OwnAction own(m_ownAction);
            set = op->ApplyColor();
        }
        if (set) {
            RefreshLists();
        }
    } else if (name == AnManCtrlText(u"ObjectVisibleList")) {
        bool set = false;
        {
            OwnAction own(m_ownAction);
            set = op->ToggleVisibility();
        }
        if (set) {
            RefreshLists();
        }
    }
}
