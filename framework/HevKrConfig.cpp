#include "framework/HevKrConfig.h"

namespace {

std::uint32_t PackPair(int first, int second) {
    return static_cast<std::uint32_t>(first) | (static_cast<std::uint32_t>(second) << 16);
}

HevKrRefPtr<HevKrConfig>& CurrentConfigHolder() {
    static HevKrRefPtr<HevKrConfig> current;
    return current;
}

}  // namespace

HevKrConfig::HevKrConfig() : m_first(1), m_second(1), m_packed(65537u) {}

HevKrConfig::HevKrConfig(int first, int second)
    : m_first(first), m_second(second == 0 ? first : second), m_packed(0) {
    m_packed = PackPair(m_first, m_second);
}

HevKrConfig::HevKrConfig(std::uint32_t packed) : m_first(0), m_second(0), m_packed(packed) {
    Unpack();
}

void HevKrConfig::Unpack() {
    m_first = static_cast<int>(m_packed & 0xFFFFu);
    m_second = static_cast<int>(m_packed >> 16);
    if (m_second == 0) {
        m_second = m_first;
        m_packed = static_cast<std::uint32_t>(m_first) * 65537u;
    }
}

std::uint32_t HevKrConfig::Pack() {
    if (m_second == 0) {
        m_second = m_first;
    }
    m_packed = PackPair(m_first, m_second);
    return m_packed;
}

HevKrRefPtr<HevKrConfig> GetCurrentConfig() {
    return CurrentConfigHolder();
}

void SetCurrentConfig(HevKrRefPtr<HevKrConfig> config) {
    HevKrRefPtr<HevKrConfig>& current = CurrentConfigHolder();
    if (current == config) {
        return;
    }
    current = std::move(config);
}
