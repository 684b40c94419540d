#include "interaction/tools/HevKrUIBase.h"

#include "framework/HevKrParBase.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"

HevKrUIBase::HevKrUIBase(const HevKrString& name, const HevKrWString& parameterName)
    : m_name(name), m_parameterName(parameterName) {}

HevKrUIBase::~HevKrUIBase() = default;

bool HevKrUIBase::PostEvent(HevKrEvent& event, int code) {
    if (!m_dispatch) {
        m_missedEvent = true;
        return false;
    }
    if (m_parent != nullptr) {
        return m_parent->PostEvent(event, code);
    }
    return true;
}

void HevKrUIBase::Clone(HevKrRefPtr<HevKrUIBase>& out) const { out.Reset(); }

void HevKrUIBase::RequestAction(const HevKrString& actionName, int kind, HevKrBaseUnknown* object) {
    if (m_parent != nullptr) {
        m_parent->RequestAction(actionName, kind, object);
    }
}

void HevKrUIBase::Show(bool visible) {
    m_visible = visible;
    Suppress(!visible);
}

void HevKrUIBase::Enable(bool enabled) { m_enabled = enabled; }

void HevKrUIBase::Suppress(bool suppressed) { m_suppressed = suppressed; }

void HevKrUIBase::Connect(HevKrParBase* group) {
    Bind(group);
    m_connected = group != nullptr;
}

void HevKrUIBase::EnableOK(bool enabled) { m_okEnabled = enabled; }

void HevKrUIBase::EnablePreview(bool enabled) { m_previewEnabled = enabled; }

void HevKrUIBase::OnDialogSetup() {}

void HevKrUIBase::Disconnect() {
    m_parameter.Reset();
    m_connected = false;
}

void HevKrUIBase::Bind(HevKrParBase* group) {
    if (group == nullptr) {
        m_parameter.Reset();
        return;
    }
    if (m_parameterName.GetLength() == 0) {
        m_parameter = group;
        return;
    }
    HevKrRefPtr<HevKrParBase> found;
    if (auto* list = dynamic_cast<HevKrParList*>(group)) {
        list->FindChild(m_parameterName, found);
    }
    m_parameter = found;
}

void HevKrUIBase::OnParModify(HevKrParBase*) {}

void HevKrUIBase::OnParVisibility(HevKrParBase* parameter) {
    if (auto* value = dynamic_cast<HevKrParUIValue*>(parameter)) {
        Show(value->IsVisible());
    }
}

void HevKrUIBase::OnParVariant(HevKrParBase* parameter) {
    if (auto* value = dynamic_cast<HevKrParUIValue*>(parameter)) {
        m_variant = value->GetVariant();
    }
}

void HevKrUIBase::OnParEnable(HevKrParBase* parameter) {
    if (auto* value = dynamic_cast<HevKrParUIValue*>(parameter)) {
        Enable(value->IsEnabled());
    }
}

void HevKrUIBase::OnParAttributes(HevKrParBase*) {}

bool HevKrUIBase::IsBoundTo(const HevKrParBase* parameter) const {
    if (parameter == nullptr || !m_parameter) {
        return false;
    }
    return m_parameter.Get() == parameter || m_parameter->HasSameId(parameter);
}

HevKrUIBase* HevKrUIBase::GetRoot() {
    HevKrUIBase* element = this;
    while (element->m_parent != nullptr) {
        element = element->m_parent;
    }
    return element;
}

HevKrUIList::HevKrUIList(const HevKrString& name, const HevKrWString& parameterName)
    : HevKrUIBase(name, parameterName) {}

HevKrUIList::~HevKrUIList() {
    for (const auto& child : m_children) {
        child->m_parent = nullptr;
    }
}

bool HevKrUIList::AddChild(HevKrUIBase* child) {
    if (child == nullptr || child->m_parent != nullptr) {
        return false;
    }
    for (HevKrUIBase* up = this; up != nullptr; up = up->m_parent) {
        if (up == child) {
            return false;
        }
    }
    m_children.emplace_back(child);
    child->m_parent = this;
    return true;
}

bool HevKrUIList::RemoveChild(HevKrUIBase* child) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->Get() == child) {
            child->m_parent = nullptr;
            m_children.erase(it);
            return true;
        }
    }
    return false;
}

HevKrUIBase* HevKrUIList::GetChildAt(int index) const {
    if (index < 0 || index >= GetChildCount()) {
        return nullptr;
    }
    return m_children[static_cast<size_t>(index)].Get();
}

void HevKrUIList::Show(bool visible) { HevKrUIBase::Show(visible); }

void HevKrUIList::Enable(bool enabled) {
    HevKrUIBase::Enable(enabled);
    // A copy: a child's handler may change the list.
    const auto children = m_children;
    for (const auto& child : children) {
        child->Enable(enabled);
    }
}

void HevKrUIList::Suppress(bool suppressed) {
    HevKrUIBase::Suppress(suppressed);
    const auto children = m_children;
    for (const auto& child : children) {
        child->Suppress(suppressed);
    }
}

void HevKrUIList::Connect(HevKrParBase* group) {
    HevKrUIBase::Connect(group);
    const auto children = m_children;
    for (const auto& child : children) {
        child->Connect(group);
    }
}

void HevKrUIList::Bind(HevKrParBase* group) {
    HevKrUIBase::Bind(group);
    const auto children = m_children;
    for (const auto& child : children) {
        child->Bind(group);
    }
}

void HevKrUIList::Disconnect() {
    // The children go first; they may still look up the tree while they do.
    std::vector<HevKrRefPtr<HevKrUIBase>> children;
    children.swap(m_children);
    for (const auto& child : children) {
        child->Disconnect();
        child->m_parent = nullptr;
    }
    HevKrUIBase::Disconnect();
}

bool HevKrUIList::HasSameListName(const HevKrUIBase* other) const {
    const auto* list = dynamic_cast<const HevKrUIList*>(other);
    return list != nullptr && list->GetName() == GetName();
}

template <class Hook>
void HevKrUIList::Route(HevKrParBase* parameter, Hook hook) {
    if (parameter == nullptr) {
        return;
    }
    // Keeps the parameter and this list alive while hooks run: a hook may
    // end the dialog.
    const HevKrRefPtr<HevKrParBase> keepParameter(parameter);
    const HevKrRefPtr<HevKrUIList> keepList(this);
    if (IsBoundTo(parameter)) {
        (this->*hook)(parameter);
    }
    const auto children = m_children;
    for (const auto& child : children) {
        if (auto* list = dynamic_cast<HevKrUIList*>(child.Get())) {
            list->Route(parameter, hook);
        } else if (child->IsBoundTo(parameter)) {
            (child.Get()->*hook)(parameter);
        }
    }
}

void HevKrUIList::RouteParModify(HevKrParBase* parameter) { Route(parameter, &HevKrUIBase::OnParModify); }

void HevKrUIList::RouteVisibility(HevKrParBase* parameter) { Route(parameter, &HevKrUIBase::OnParVisibility); }

void HevKrUIList::RouteVariant(HevKrParBase* parameter) { Route(parameter, &HevKrUIBase::OnParVariant); }

void HevKrUIList::RouteEnable(HevKrParBase* parameter) { Route(parameter, &HevKrUIBase::OnParEnable); }

void HevKrUIList::RouteAttributes(HevKrParBase* parameter) { Route(parameter, &HevKrUIBase::OnParAttributes); }
