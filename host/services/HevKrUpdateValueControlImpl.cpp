/*
 * Publishes the refresh signal at most once per marking, and turns values into label text and
 * back.
 */
#include "host/services/HevKrUpdateValueControlImpl.h"

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrNumberText.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

const char* Suffix(int unitKind) {
    switch (unitKind) {
    case 1: return " mm";
    case 2: return " deg";
    case 4: return " %";
    default: return "";
    }
}

}  // namespace

HevKrUpdateValueControlImpl& HevKrUpdateValueControlImpl::Instance() {
    static HevKrUpdateValueControlImpl control;
    return control;
}

void HevKrUpdateValueControlImpl::PublishUpdateOutput() {
    if (!m_pending) {
        return;
    }
    // Cleared before publishing, so a listener that marks the control again during the event keeps
    // its mark.
    m_pending = false;
    Publish(HevKrParUIUpdateOutput(), 0);
}

void HevKrUpdateValueControlImpl::Reset() {
    RemoveAllListeners();
    UnsubscribeAll();
}

void HevKrUIDlgUnitImpl::FormatValue(double value, HevKrWString& text) const {
    const double shown = m_unitKind == 2 ? value * kDegreesPerRadian : value;
    // In kind 2, a value of pi / 2 gives "90.00 deg"; ParseValue reads the 90 and returns pi / 2.
    // Digits beyond the second decimal are lost on the way.
    const std::string narrow = HevKrFormatC("%.2f", shown) + Suffix(m_unitKind);
    const std::u16string wide(narrow.begin(), narrow.end());
    text = HevKrWString(wide.c_str(), static_cast<int>(wide.size()));
}

double HevKrUIDlgUnitImpl::ParseValue(const HevKrWString& text) const {
    const std::string narrow = ToUtf8StdString(text);
    char* end = nullptr;
    const double v = HevKrStrtodC(narrow.c_str(), &end);
    // The end pointer stays at the start when no number was read.
    if (end == narrow.c_str()) {
        return 0.0;
    }
    return m_unitKind == 2 ? v / kDegreesPerRadian : v;
}
