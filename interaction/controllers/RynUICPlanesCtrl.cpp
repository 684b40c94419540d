#include "interaction/controllers/RynUICPlanesCtrl.h"

#include <iterator>

#include "features/other/RynCPlanesOperator.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString CpCtlW(const char16_t* text) { return HevKrWString(text); }

const char16_t* const kCpLinkedNames[] = {u"PlaneNameList",   u"PlaneTableModification", u"CurrentPlaneIndex",
                                          u"ExplicitObject",  u"WorkingObject",          u"PlaneVisibleList"};

const char16_t* const kCpActionNames[] = {u"EditObject",   u"ShowHideAll", u"DeleteObject",
                                          u"HideWorkPlane", u"EditWorkPlane", u"CopyPlane",
                                          u"SetCurrentWorkPlane", u"DeletePlane", u"SetView"};

}  // namespace

const std::vector<const char16_t*>& RynUICPlanesCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names = [] {
        std::vector<const char16_t*> all(std::begin(kCpLinkedNames), std::end(kCpLinkedNames));
        all.push_back(u"Direction");
        return all;
    }();
    return names;
}

const std::vector<const char16_t*>& RynUICPlanesCtrl::GetActionNames() {
    static const std::vector<const char16_t*> names(std::begin(kCpActionNames), std::end(kCpActionNames));
    return names;
}

RynUICPlanesCtrl::RynUICPlanesCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynCPlanes", 10, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kCpLinkedNames) {
        LinkParameter(operatorList, CpCtlW(name));
    }
    LinkParameter(operatorList, CpCtlW(u"Direction"), nullptr, true, true);
    if (operatorList != nullptr) {
        HevKrRefPtr<HevKrParBase> found;
        operatorList->FindArray(CpCtlW(u"WorkPlanes"), found);
        if (auto* array = dynamic_cast<HevKrParArray*>(found.Get())) {
            // Dialog values, so that each work-plane tool can be shown and
            // hidden with its plane's visible box.
            LinkArrayOfDialogValues(array, [](const HevKrParBase& child, bool& toolAttr, bool& /*topoAttr*/) {
                toolAttr = child.GetName() == CpCtlW(u"WorkPlanePlane");
            });
        }
    }
    for (const char16_t* name : kCpActionNames) {
        m_list.AddAction(group, name);
    }
    InitDialogParameters(operatorList);
    m_list.Attach(group);
    for (const std::vector<const char16_t*>* names : {&GetLinkedNames(), &GetActionNames()}) {
        for (const char16_t* name : *names) {
            HevKrRefPtr<HevKrParBase> found;
            group->FindChild(CpCtlW(name), found);
            if (auto* value = dynamic_cast<HevKrParUIValue*>(found.Get())) {
                m_values.emplace_back(name, HevKrRefPtr<HevKrParUIValue>(value));
            }
        }
    }
    group->storeSettings = true;
}

RynUICPlanesCtrl::~RynUICPlanesCtrl() {
    if (m_subscribed) {
        Unsubscribe(&HevKrCPlanesManagerImpl::Instance());
    }
    m_list.Release();
    m_values.clear();
}

RynCPlanesOperator* RynUICPlanesCtrl::GetOperator() const {
    HevKrBuildOperator* op = GetBuildOperator();
    return op != nullptr && HevKrIsA<RynCPlanesOperator>(op) ? static_cast<RynCPlanesOperator*>(op) : nullptr;
}

HevKrParUIValue* RynUICPlanesCtrl::Value(const char16_t* name) const {
    for (const auto& cached : m_values) {
        if (cached.first == name) {
            return cached.second.Get();
        }
    }
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> found;
    group->FindChild(CpCtlW(name), found);
    return dynamic_cast<HevKrParUIValue*>(found.Get());
}

bool RynUICPlanesCtrl::IsEditing() const {
    const HevKrParUIValue* edit = Value(u"EditWorkPlane");
    return edit != nullptr && edit->GetBool();
}

int RynUICPlanesCtrl::ChangedRow() const { return Group() != nullptr ? Group()->lastElementIndex : -1; }

void RynUICPlanesCtrl::EnableRowActions(int row) {
    // View planes are never edited nor deleted.
    const bool documentPlane = row >= 0 && row >= m_standardPlaneCount;
    m_list.SetActionsEnabled(Group(), {{u"EditObject", documentPlane}, {u"DeleteObject", documentPlane}});
}

// ---- lists ----

std::vector<std::uint8_t> RynUICPlanesCtrl::VisibleFlags() const {
    std::vector<std::uint8_t> flags;
    if (const HevKrParUIValue* list = Value(u"PlaneVisibleList")) {
        for (std::int32_t flag : list->GetInts()) {
            flags.push_back(flag == 1 ? 1 : 0);
        }
    }
    return flags;
}

void RynUICPlanesCtrl::WriteVisibleFlags(const std::vector<std::uint8_t>& flags) {
    if (HevKrParUIValue* list = Value(u"PlaneVisibleList")) {
        list->SetInts(std::vector<std::int32_t>(flags.begin(), flags.end()));
        list->PublishModify();
    }
}

void RynUICPlanesCtrl::RefreshPlanes() {
    RynCPlanesOperator* op = GetOperator();
    if (op == nullptr) {
        return;
    }
    std::vector<HevKrWString> names;
    std::vector<std::uint8_t> visible;
    m_standardPlaneCount = op->RefreshPlanes(names, visible);
    m_list.WriteNames(names);
    WriteVisibleFlags(visible);
    const int current = op->GetCurrentPlaneIndex();
    EnableRowActions(current);
    m_list.FlipModification();
    if (HevKrParUIValue* currentRow = Value(u"CurrentPlaneIndex")) {
        currentRow->SetInt(current);
        currentRow->PublishModify();
        currentRow->PublishAttributeChanges();
    }
}

void RynUICPlanesCtrl::ApplyVisibility() {
    RynCPlanesOperator* op = GetOperator();
    if (op == nullptr) {
        return;
    }
    const std::vector<std::uint8_t> flags = VisibleFlags();
    HevKrParUI* group = Group();
    HevKrRefPtr<HevKrParBase> found;
    if (group != nullptr) {
        group->FindChild(CpCtlW(u"WorkPlanes"), found);
    }
    if (auto* array = dynamic_cast<HevKrParArray*>(found.Get())) {
        for (int row = 0; row < array->GetCount(); ++row) {
            HevKrRefPtr<HevKrParList> element;
            if (!array->GetElement(row, element) || !element) {
                continue;
            }
            HevKrRefPtr<HevKrParBase> plane;
            element->FindChild(CpCtlW(u"WorkPlanePlane"), plane);
            if (auto* value = dynamic_cast<HevKrParUIValue*>(plane.Get())) {
                value->SetVisible(row < static_cast<int>(flags.size()) && flags[static_cast<size_t>(row)] != 0);
            }
        }
        array->PublishAttributeChanges();
        array->ClearChanged();
    }
    op->SetPlaneVisibility(flags);
}

void RynUICPlanesCtrl::SetDirectionFromPlane(int row) {
    RynCPlanesOperator* op = GetOperator();
    if (op != nullptr && row >= 0) {
        op->SetDirectionFromPlane(row);
    }
}

void RynUICPlanesCtrl::EndPlaneEdit() {
    if (HevKrParUIValue* direction = Value(u"Direction")) {
        direction->SetVisible(false);
        direction->PublishAttributeChanges();
    }
    if (HevKrParUIValue* edit = Value(u"EditWorkPlane")) {
        edit->SetBool(false);
        edit->PublishModify();
    }
    // A later "Direction" change must not reach a plane no longer edited.
    m_editedPlane = -1;
}

// ---- events ----

void RynUICPlanesCtrl::OnInitEvent() {
    RefreshPlanes();
    ApplyVisibility();
    if (HevKrParUISelReq* request = GetSelectionRequest()) {
        request->EndSelection();
    }
    if (HevKrParUI* group = Group()) {
        group->SetOkEnabled(true, false);
    }
    if (!m_subscribed) {
        HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
        Subscribe(&manager, HevKrUIPlaneCreatedEvent(), &RynUICPlanesCtrl::OnPlaneEvent, 0);
        Subscribe(&manager, HevKrUIPlaneSelectedEvent(), &RynUICPlanesCtrl::OnPlaneEvent, 0);
        m_subscribed = true;
    }
    EndPlaneEdit();
    if (RynCPlanesOperator* op = GetOperator()) {
        if (HevKrParUIValue* row = Value(u"ExplicitObject")) {
            row->SetInt(op->GetCurrentPlaneIndex());
            row->PublishModify();
        }
    }
}

void RynUICPlanesCtrl::OnOKEvent() {
    if (RynCPlanesOperator* op = GetOperator()) {
        op->ShowPlanes();
    }
}

void RynUICPlanesCtrl::OnPlaneEvent(HevKrEvent&, HevKrEventSender&, int) {
    RefreshPlanes();
    SetDirectionFromPlane(m_editedPlane);
}

void RynUICPlanesCtrl::OnRowSelected() {
    EndPlaneEdit();
    RynCPlanesOperator* op = GetOperator();
    HevKrParUIValue* explicitRow = Value(u"ExplicitObject");
    if (op == nullptr || explicitRow == nullptr) {
        return;
    }
    const int selected = explicitRow->GetInt();
    const int old = op->GetCurrentPlaneIndex();
    op->SelectPlane(selected);
    SetDirectionFromPlane(selected);
    RefreshPlanes();
    // The planes shown follow the selection, unless the user shows others.
    std::vector<std::uint8_t> flags = VisibleFlags();
    const int count = static_cast<int>(flags.size());
    bool otherShown = false;
    for (int row = 0; row < count; ++row) {
        otherShown = otherShown || (row != old && flags[static_cast<size_t>(row)] != 0);
    }
    if (!otherShown && RynUIManagerListSupport::IsRowOf(old, count)) {
        flags[static_cast<size_t>(old)] = 0;
    }
    if (RynUIManagerListSupport::IsRowOf(selected, count)) {
        flags[static_cast<size_t>(selected)] = 1;
    }
    WriteVisibleFlags(flags);
    ApplyVisibility();
    m_list.FlipModification();
    EnableRowActions(selected);
}

void RynUICPlanesCtrl::OnShowHideAll() {
    std::vector<std::uint8_t> flags = VisibleFlags();
    bool allShown = true;
    for (std::uint8_t flag : flags) {
        allShown = allShown && flag != 0;
    }
    if (allShown) {
        std::vector<std::uint8_t> restored = m_savedVisibility;
        restored.resize(flags.size(), 0);
        flags = restored;
    } else {
        m_savedVisibility = flags;
        for (std::uint8_t& flag : flags) {
            flag = 1;
        }
    }
    WriteVisibleFlags(flags);
    ApplyVisibility();
    m_list.FlipModification();
}

void RynUICPlanesCtrl::AfterDeletion() {
    RefreshPlanes();
    ApplyVisibility();
    RynCPlanesOperator* op = GetOperator();
    const int current = op != nullptr ? op->GetCurrentPlaneIndex() : -1;
    for (const char16_t* name : {u"ExplicitObject", u"WorkingObject"}) {
        if (HevKrParUIValue* row = Value(name)) {
            row->SetInt(current);
            row->PublishModify();
        }
    }
    EnableRowActions(current);
}

void RynUICPlanesCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    const HevKrRefPtr<HevKrParBase> parameter = RynUIManagerListSupport::FindChangedParameter(group, changed, idOrCode);
    if (!parameter) {
        return;
    }
    HandleCommonParameter(changed, parameter.Get());
    const HevKrWString& name = parameter->GetName();
    RynCPlanesOperator* op = GetOperator();
    const int row = ChangedRow();
    if (name == CpCtlW(u"ExplicitObject")) {
        OnRowSelected();
    } else if (name == CpCtlW(u"PlaneVisibleList")) {
        ApplyVisibility();
    } else if (name == CpCtlW(u"PlaneNameList")) {
        if (op != nullptr) {
            const HevKrParUIValue* names = Value(u"PlaneNameList");
            op->RenameCurrentPlane(names != nullptr ? names->GetWStrings() : std::vector<HevKrWString>());
        }
        // Also puts back any name the manager refused.
        RefreshPlanes();
    } else if (name == CpCtlW(u"HideWorkPlane")) {
        std::vector<std::uint8_t> flags = VisibleFlags();
        if (RynUIManagerListSupport::IsRowOf(row, static_cast<int>(flags.size()))) {
            flags[static_cast<size_t>(row)] = 0;
        }
        if (op != nullptr) {
            op->SetPlaneVisibility(flags);
        }
        RefreshPlanes();
        ApplyVisibility();
    } else if (name == CpCtlW(u"EditObject")) {
        if (IsEditing()) {
            EndPlaneEdit();
        } else if (op != nullptr) {
            m_editedPlane = op->GetCurrentPlaneIndex();
            if (m_editedPlane >= 0 && m_editedPlane >= m_standardPlaneCount) {
                SetDirectionFromPlane(m_editedPlane);
                if (HevKrParUIValue* direction = Value(u"Direction")) {
                    direction->SetVisible(true);
                    direction->PublishAttributeChanges();
                }
                if (HevKrParUIValue* edit = Value(u"EditWorkPlane")) {
                    edit->SetBool(true);
                    edit->PublishModify();
                }
            } else {
                m_editedPlane = -1;
            }
        }
    } else if (name == CpCtlW(u"EditWorkPlane")) {
        if (row < m_standardPlaneCount) {
            EndPlaneEdit();
        } else if (IsEditing()) {
            m_editedPlane = row;
            SetDirectionFromPlane(row);
            m_list.SetActionsEnabled(Group(), {{u"EditObject", true}});
            if (HevKrParUIValue* direction = Value(u"Direction")) {
                direction->SetVisible(true);
                direction->PublishAttributeChanges();
            }
        } else if (HevKrParUIValue* direction = Value(u"Direction")) {
            direction->SetVisible(false);
            direction->PublishAttributeChanges();
            m_editedPlane = -1;
        }
    } else if (name == CpCtlW(u"CopyPlane")) {
        if (op != nullptr) {
            op->AddPlaneCopy(row);
        }
    } else if (name == CpCtlW(u"SetCurrentWorkPlane")) {
        EndPlaneEdit();
        if (op != nullptr) {
            op->SelectPlane(row);
            SetDirectionFromPlane(row);
            RefreshPlanes();
            ApplyVisibility();
        }
    } else if (name == CpCtlW(u"ShowHideAll")) {
        OnShowHideAll();
    } else if (name == CpCtlW(u"DeleteObject")) {
        EndPlaneEdit();
        if (op != nullptr) {
            op->DeleteCurrentPlane();
            AfterDeletion();
        }
    } else if (name == CpCtlW(u"DeletePlane")) {
        EndPlaneEdit();
        if (op != nullptr && row >= 0 && row >= m_standardPlaneCount) {
            op->DeletePlane(row);
            AfterDeletion();
        }
    } else if (name == CpCtlW(u"SetView")) {
        if (op != nullptr && row >= 0) {
            auto view = HevKrMakeRef<HevKrCurrentView>();
            view->SetViewPlane(op->GetPlane(row));
        }
    } else if (name == CpCtlW(u"Direction")) {
        if (op != nullptr && m_editedPlane >= 0) {
            op->SetPlaneFromDirection(m_editedPlane);
        }
    }
}
