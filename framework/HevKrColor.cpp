#include "framework/HevKrColor.h"

#include <algorithm>

HevKrColor::HevKrColor(const std::vector<int>& components)
    : m_red(components.size() > 0 ? components[0] : 0),
      m_green(components.size() > 1 ? components[1] : 0),
      m_blue(components.size() > 2 ? components[2] : 0) {}

int& HevKrColor::operator[](int index) {
    if (index == 0) {
        return m_red;
    }
    if (index == 1) {
        return m_green;
    }
    return m_blue;
}

int HevKrColor::GetComponent(int index) const {
    if (index == 0) {
        return m_red;
    }
    if (index == 1) {
        return m_green;
    }
    return m_blue;
}

namespace {
int PackedByte(int component) {
    return std::min(component, 255) & 0xFF;
}
}  // namespace

int HevKrColor::ToPackedRgb() const {
    return PackedByte(m_red) * 65536 + PackedByte(m_green) * 256 + PackedByte(m_blue) + 256;
}

std::uint32_t HevKrColor::ToArgb() const {
    return (0xFFu << 24) | ((static_cast<std::uint32_t>(m_red) & 0xFFu) << 16) |
           ((static_cast<std::uint32_t>(m_green) & 0xFFu) << 8) |
           (static_cast<std::uint32_t>(m_blue) & 0xFFu);
}

const std::vector<HevKrColor>& HevKrColor::GetStandardColors() {
    static const std::vector<HevKrColor> colors = {Black, White, Red,   Green,     Blue,  Orange,
                                                   Cyan,  Magenta, LightGray, Yellow, Gray};
    return colors;
}
