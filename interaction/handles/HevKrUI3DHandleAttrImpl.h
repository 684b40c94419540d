// The drawing attributes shared by a handle representation and its
// drawables: colour, line width and pattern, sizes, visibility, selection and
// activity. A plain record: the host side of the representation copies it and
// hands it to the drawables it makes.
#pragma once

#include <cstdint>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"

struct HevKrUI3DRgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const HevKrUI3DRgb& o) const { return red == o.red && green == o.green && blue == o.blue; }
};

class HevKrUI3DHandleAttrImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrUI3DHandleAttrImpl, HevKrBaseUnknown)
    // The defaults; the colour is the process-wide default colour: the
    // global option "UI3DToolColor", read by the first block made in the
    // process only ((0, 255, 0) when the option is missing).
    HevKrUI3DHandleAttrImpl();
    // An empty name, then every field of the template.
    HevKrUI3DHandleAttrImpl(const HevKrUI3DHandleAttrImpl& other);
    HevKrUI3DHandleAttrImpl& operator=(const HevKrUI3DHandleAttrImpl& other);
    ~HevKrUI3DHandleAttrImpl() override = default;

    virtual void Assign(const HevKrUI3DHandleAttrImpl& other);

    void GetColor(int& red, int& green, int& blue) const;
    // Kept as 16-bit values.
    void SetColor(int red, int green, int blue);
    // Selected: (255, 127, 39); otherwise the own colour when active or when
    // dimming is off; otherwise (110, 110, 110).
    HevKrUI3DRgb GetDisplayColor() const;
    int GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(int width) { m_lineWidth = width; }
    // A 32-bit bit pattern: -1 solid.
    int GetLinePattern() const { return m_linePattern; }
    // By pattern type: 2 0xcccccccc, 3 0xf0f0f0f0, 4 0x4f4f4f4f, 6 0xaaaaaaaa,
    // every other type solid.
    void SetLinePattern(int type);
    static int PatternOfType(int type);
    float GetPointSize() const { return m_pointSize; }
    float GetTextSize() const { return m_textSize; }
    void SetTextSize(double size) { m_textSize = static_cast<float>(size); }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsActive() const { return m_active; }
    bool IsDimWhenInactive() const { return m_dimWhenInactive; }
    void SetActivity(bool active, bool dimWhenInactive) {
        m_active = active;
        m_dimWhenInactive = dimWhenInactive;
    }
    // Answers the scaled flag; the factor goes to the out value.
    bool GetScale(double& factor) const {
        factor = m_scaleFactor;
        return m_scaled;
    }
    void ResetState();
    const HevKrString& GetName() const { return m_name; }
    void SetName(const HevKrString& name) { m_name = name; }
    // 0 for every block.
    int GetKindCode() const { return 0; }

    // The process-wide default colour, reading the option on first use.
    static HevKrUI3DRgb DefaultColor();
    // How many times the option was read (at most once per process).
    static int DefaultColorReads();

private:
    bool m_scaled = false;
    double m_scaleFactor = 1.0;
    bool m_scalePending = false;
    HevKrString m_name;
    std::uint16_t m_red = 0;
    std::uint16_t m_green = 0;
    std::uint16_t m_blue = 0;
    int m_lineWidth = 1;
    int m_linePattern = -1;
    float m_pointSize = 8.0f;
    float m_textSize = 5.0f;
    bool m_selected = false;
    bool m_dimWhenInactive = true;
    bool m_visible = true;
    bool m_active = true;
};

// The height of text drawables, process-wide: 18.0 until the representation
// side sets another.
double HevKrUI3DTextHeight();
void HevKrSetUI3DTextHeight(double height);
