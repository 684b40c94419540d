#include "host/services/HevKrUI3DDisplayRHN.h"

#include <algorithm>

void HevKrUI3DBaseObjectRHN::SetAttributes(HevKrUI3DHandleAttrImpl* attributes) {
    m_attributes = attributes;
    if (attributes != nullptr) {
        m_ownCopy.Assign(*attributes);
        m_ownCopy.SetSelected(false);
    }
}

void HevKrUI3DBaseObjectRHN::SetCustomAttributes(const HevKrUI3DHandleAttrImpl& custom) {
    m_custom = std::make_unique<HevKrUI3DHandleAttrImpl>(custom);
}

const HevKrUI3DHandleAttrImpl* HevKrUI3DBaseObjectRHN::GetDrawAttributes() const {
    return m_custom ? m_custom.get() : m_attributes.Get();
}

int HevKrUI3DContRepRHN::Add(std::unique_ptr<HevKrUI3DBaseObjectRHN> element) {
    if (!element) {
        return -1;
    }
    m_elements.push_back(std::move(element));
    return GetCount() - 1;
}

bool HevKrUI3DContRepRHN::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    m_elements.erase(m_elements.begin() + index);
    return true;
}

bool HevKrUI3DContRepRHN::ReplaceAt(int index, std::unique_ptr<HevKrUI3DBaseObjectRHN> element) {
    if (index < 0 || index >= GetCount() || !element) {
        return false;  // the new element is deleted here
    }
    m_elements[static_cast<size_t>(index)] = std::move(element);
    return true;
}

bool HevKrUI3DContRepRHN::SetVisibleAt(int index, bool visible) {
    HevKrUI3DBaseObjectRHN* element = GetAt(index);
    if (element == nullptr || element->GetAttributes() == nullptr) {
        return false;
    }
    element->GetAttributes()->SetVisible(visible);
    return true;
}

HevKrUI3DBaseObjectRHN* HevKrUI3DContRepRHN::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return m_elements[static_cast<size_t>(index)].get();
}

double HevKrUI3DContRepRHN::PickDistance() const {
    double best = HevKrUI3DBaseObjectRHN::PickDistance();
    for (const auto& element : m_elements) {
        best = std::min(best, element->PickDistance());
    }
    return best;
}

int HevKrUI3DDisplayRHN::RegisterContainer(std::unique_ptr<HevKrUI3DContRepRHN> container) {
    if (!container) {
        return -1;
    }
    const int id = m_nextId++;
    m_containers.push_back(Entry{id, std::move(container)});
    m_lastId = id;
    m_log.push_back("register " + std::to_string(id));
    return id;
}

bool HevKrUI3DDisplayRHN::RemoveContainer(int id) {
    for (auto it = m_containers.begin(); it != m_containers.end(); ++it) {
        if (it->id == id) {
            m_containers.erase(it);
            if (m_selected == id) {
                m_selected = -1;
            }
            m_log.push_back("remove " + std::to_string(id));
            return true;
        }
    }
    return false;
}

bool HevKrUI3DDisplayRHN::SelectContainer(int id) {
    m_selected = GetContainer(id) != nullptr ? id : -1;
    return m_selected != -1;
}

HevKrUI3DContRepRHN* HevKrUI3DDisplayRHN::Selected() const { return GetContainer(m_selected); }

bool HevKrUI3DDisplayRHN::AddDrawable(std::unique_ptr<HevKrUI3DBaseObjectRHN> drawable) {
    HevKrUI3DContRepRHN* container = Selected();
    if (container == nullptr || !drawable) {
        return false;
    }
    container->Add(std::move(drawable));
    Enable(true);
    return true;
}

bool HevKrUI3DDisplayRHN::PutDrawableAt(int index, std::unique_ptr<HevKrUI3DBaseObjectRHN> drawable) {
    HevKrUI3DContRepRHN* container = Selected();
    if (container == nullptr || !drawable) {
        return false;
    }
    if (!container->ReplaceAt(index, std::move(drawable))) {
        return false;
    }
    Enable(true);
    return true;
}

bool HevKrUI3DDisplayRHN::RemoveDrawableAt(int index) {
    HevKrUI3DContRepRHN* container = Selected();
    return container != nullptr && container->RemoveAt(index);
}

bool HevKrUI3DDisplayRHN::SetVisibleAt(int index, bool visible) {
    HevKrUI3DContRepRHN* container = Selected();
    if (container == nullptr || !container->SetVisibleAt(index, visible)) {
        return false;
    }
    if (visible) {
        Enable(true);
    }
    return true;
}

bool HevKrUI3DDisplayRHN::HitTest(int id, double tolerance, const Krx3DPoint&, double& distance) const {
    const HevKrUI3DContRepRHN* container = GetContainer(id);
    if (container == nullptr || container->GetCount() == 0) {
        return false;
    }
    const double d = container->PickDistance();
    if (d > tolerance) {
        return false;
    }
    distance = d;
    return true;
}

void HevKrUI3DDisplayRHN::SetFrame(const Krx3DAxis& frame) {
    m_frame = frame;
    m_log.emplace_back("frame");
}

void HevKrUI3DDisplayRHN::Enable(bool on) {
    if (on == m_enabled) {
        return;
    }
    m_enabled = on;
    m_log.emplace_back(on ? "enable" : "disable");
}

HevKrUI3DContRepRHN* HevKrUI3DDisplayRHN::GetContainer(int id) const {
    for (const auto& entry : m_containers) {
        if (entry.id == id) {
            return entry.container.get();
        }
    }
    return nullptr;
}

std::vector<int> HevKrUI3DDisplayRHN::GetContainerIds() const {
    std::vector<int> ids;
    for (const auto& entry : m_containers) {
        ids.push_back(entry.id);
    }
    return ids;
}
