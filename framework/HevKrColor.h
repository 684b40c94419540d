// Colour value of three int components (red, green, blue, 0 to 255 in
// practice) with the two packings the system uses: the temporary display's
// packed int and the dialogs' 0xAARRGGBB.
#pragma once

#include <cstdint>
#include <vector>

class HevKrColor {
public:
    // Components start at 0 (callers set them before use).
    constexpr HevKrColor() : m_red(0), m_green(0), m_blue(0) {}
    constexpr HevKrColor(int red, int green, int blue) : m_red(red), m_green(green), m_blue(blue) {}
    // The first three values are red, green and blue; missing values read as 0.
    explicit HevKrColor(const std::vector<int>& components);
    // Bits 16-23 red, 8-15 green, 0-7 blue: the inverse of ToArgb.
    explicit constexpr HevKrColor(int rgb)
        : m_red((rgb >> 16) & 0xFF), m_green((rgb >> 8) & 0xFF), m_blue(rgb & 0xFF) {}

    constexpr bool operator==(const HevKrColor& other) const {
        return m_red == other.m_red && m_green == other.m_green && m_blue == other.m_blue;
    }
    constexpr bool operator!=(const HevKrColor& other) const { return !(*this == other); }

    constexpr int GetRed() const { return m_red; }
    constexpr int GetGreen() const { return m_green; }
    constexpr int GetBlue() const { return m_blue; }
    void SetRed(int value) { m_red = value; }
    void SetGreen(int value) { m_green = value; }
    void SetBlue(int value) { m_blue = value; }

    // 0 red, 1 green, 2 blue (any other index is taken as blue).
    int& operator[](int index);
    int GetComponent(int index) const;

    // Packed colour of the temporary display: every component limited to 255
    // and reduced to its low byte, then r*65536 + g*256 + b + 256. Always
    // above 255, so it never collides with the palette indices 0 to 16.
    int ToPackedRgb() const;
    // 0xFF (opaque) followed by the low bytes of red, green and blue.
    std::uint32_t ToArgb() const;

    // Black, white, red, green, blue, orange, cyan, magenta, light gray,
    // yellow, gray; built once.
    static const std::vector<HevKrColor>& GetStandardColors();

    static const HevKrColor Black;
    static const HevKrColor White;
    static const HevKrColor LightGray;
    static const HevKrColor DarkGray;
    static const HevKrColor Gray;
    static const HevKrColor Red;
    static const HevKrColor Green;
    static const HevKrColor Blue;
    static const HevKrColor Orange;
    static const HevKrColor Yellow;
    static const HevKrColor Cyan;
    static const HevKrColor Magenta;

private:
    int m_red;
    int m_green;
    int m_blue;
};

// Constant-initialised, so other static initialisers may use them safely.
inline constexpr HevKrColor HevKrColor::Black{0, 0, 0};
inline constexpr HevKrColor HevKrColor::White{255, 255, 255};
inline constexpr HevKrColor HevKrColor::LightGray{211, 211, 211};
inline constexpr HevKrColor HevKrColor::DarkGray{169, 169, 169};
inline constexpr HevKrColor HevKrColor::Gray{128, 128, 128};
inline constexpr HevKrColor HevKrColor::Red{255, 0, 0};
inline constexpr HevKrColor HevKrColor::Green{0, 255, 0};
inline constexpr HevKrColor HevKrColor::Blue{0, 0, 255};
inline constexpr HevKrColor HevKrColor::Orange{255, 165, 0};
inline constexpr HevKrColor HevKrColor::Yellow{255, 255, 0};
inline constexpr HevKrColor HevKrColor::Cyan{0, 255, 255};
inline constexpr HevKrColor HevKrColor::Magenta{255, 0, 255};
