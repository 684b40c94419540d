// Stands in for the host SDK: ON_Color, an 8-bit red, green, blue and alpha
// colour (alpha 0 is opaque, as the host counts it).
#pragma once

class ON_Color {
public:
    ON_Color() = default;
    ON_Color(int red, int green, int blue, int alpha = 0)
        : m_r(Clamp(red)), m_g(Clamp(green)), m_b(Clamp(blue)), m_a(Clamp(alpha))
    {
    }

    int Red() const { return m_r; }
    int Green() const { return m_g; }
    int Blue() const { return m_b; }
    int Alpha() const { return m_a; }
    void SetRGB(int red, int green, int blue)
    {
        m_r = Clamp(red);
        m_g = Clamp(green);
        m_b = Clamp(blue);
    }

    bool operator==(const ON_Color& o) const { return m_r == o.m_r && m_g == o.m_g && m_b == o.m_b && m_a == o.m_a; }
    bool operator!=(const ON_Color& o) const { return !(*this == o); }

private:
    // Components outside 0..255 are clamped.
    static unsigned char Clamp(int v) { return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
    unsigned char m_r = 0;
    unsigned char m_g = 0;
    unsigned char m_b = 0;
    unsigned char m_a = 0;
};
