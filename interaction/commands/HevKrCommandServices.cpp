#include "interaction/commands/HevKrCommandServices.h"

#include "model/document/HevKrFeatureInfo.h"

namespace {

HevKrFeatDispProperties::Maker& DisplayMaker() {
    static HevKrFeatDispProperties::Maker maker;
    return maker;
}

}  // namespace

HevKrFeatDispProperties::HevKrFeatDispProperties(const HevKrRefPtr<HevKrFeatureInfo>& reference) {
    if (reference && DisplayMaker()) {
        m_impl = DisplayMaker()(reference);
    }
}

bool HevKrFeatDispProperties::IsVisible(bool& visible, int flag) {
    return m_impl ? m_impl->IsVisible(visible, flag) : false;
}

void HevKrFeatDispProperties::SetVisible(bool visible) {
    if (m_impl) {
        m_impl->SetVisible(visible);
    }
}

void HevKrFeatDispProperties::SetMaker(Maker maker) { DisplayMaker() = std::move(maker); }
