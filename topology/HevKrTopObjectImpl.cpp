/*
 * Keeps the counted configuration that an implementation may carry and compares implementations by
 * the address of their host object, obtained through the virtual GetONObject.
 */
#include "topology/HevKrTopObjectImpl.h"

#include "framework/HevKrConfig.h"

HevKrTopObjectImpl::HevKrTopObjectImpl() = default;

HevKrTopObjectImpl::~HevKrTopObjectImpl() {
    HevKrConfig* config = m_config;
    m_config = nullptr;
    if (config != nullptr) {
        config->Release();
    }
}

std::vector<GeometryRef<ON_Object>> HevKrTopObjectImpl::GetONObjects() const {
    std::vector<GeometryRef<ON_Object>> objects;
    objects.push_back(GetONObject());
    return objects;
}

HevKrRefPtr<HevKrConfig> HevKrTopObjectImpl::GetConfig() const {
    return HevKrRefPtr<HevKrConfig>(m_config);
}

void HevKrTopObjectImpl::GetConfig(HevKrRefPtr<HevKrConfig>& slot) const {
    slot = m_config;
}

// The new configuration is referenced and stored before the old one is released, so m_config does
// not point at a freed object while Release runs.
void HevKrTopObjectImpl::SetConfig(HevKrConfig* config) {
    if (config == m_config) {
        return;
    }
    if (config != nullptr) {
        config->AddRef();
    }
    HevKrConfig* old = m_config;
    m_config = config;
    if (old != nullptr) {
        old->Release();
    }
}

bool HevKrTopObjectImpl::HasSameONObject(const HevKrTopObjectImpl* other) const {
    if (other == nullptr) {
        return false;
    }
    // Two empty results are both null and compare as the same.
    return GetONObject().object == other->GetONObject().object;
}

bool HevKrTopCellImpl::HasSameONObject(const HevKrTopObjectImpl* other) const {
    if (other == nullptr) {
        return false;
    }
    const GeometryRef<ON_Object> mine = GetONObject();
    const GeometryRef<ON_Object> theirs = other->GetONObject();
    // The null test makes two empty cells differ. This version hides the root one rather than
    // overriding it, so the caller's static type decides which runs.
    return mine.object != nullptr && mine.object == theirs.object;
}
