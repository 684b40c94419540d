/*
 * Passes a feature's visibility calls on to an implementation obtained from the installed maker,
 * while the other properties give fixed answers.
 */
#include "interaction/commands/HevKrCommandServices.h"

#include "model/document/HevKrFeatureInfo.h"

namespace {

// A function-local static exists from its first use, so SetMaker works even during static
// initialisation.
HevKrFeatDispProperties::Maker& DisplayMaker() {
    static HevKrFeatDispProperties::Maker maker;
    return maker;
}

}  // namespace

// The maker is asked only here: a facade built before SetMaker stays neutral afterwards.
HevKrFeatDispProperties::HevKrFeatDispProperties(const HevKrRefPtr<HevKrFeatureInfo>& reference) {
    if (reference && DisplayMaker()) {
        m_impl = DisplayMaker()(reference);
    }
}

HevKrFeatDispProperties::~HevKrFeatDispProperties() = default;

bool HevKrFeatDispProperties::GetVisible(bool& visible, int flag) {
    return m_impl ? m_impl->IsVisible(visible, flag) : false;
}

bool HevKrFeatDispProperties::SetVisible(bool visible) { return m_impl ? m_impl->SetVisibleChecked(visible) : false; }

bool HevKrFeatDispProperties::TakeFrom(const HevKrFeatDispProperties&) { return true; }

bool HevKrFeatDispProperties::GetDisplayValue(int&) { return false; }

bool HevKrFeatDispProperties::SetDisplayValue(int, int, int) { return false; }

void HevKrFeatDispProperties::SetMaker(Maker maker) { DisplayMaker() = std::move(maker); }
