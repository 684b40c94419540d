/*
 * Keeps the drawing attributes of a handle as plain fields and answers from them the colour to
 * show. A new block starts from the process-wide default colour, while a copied block takes its
 * fields from the source through Assign. The default colour and the text height sit in
 * function-local statics, so the whole process shares them.
 */
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"

namespace {

struct DefaultColorState {
    bool read = false;
    int reads = 0;
    HevKrUI3DRgb color{0, 255, 0};
};

DefaultColorState& DefaultState() {
    static DefaultColorState state;
    return state;
}

double& TextHeightCell() {
    static double height = 18.0;
    return height;
}

}  // namespace

HevKrUI3DRgb HevKrUI3DHandleAttrImpl::DefaultColor() {
    DefaultColorState& state = DefaultState();
    // The flag goes up before the lookup, so an absent option is not tried again: green then stays
    // for the rest of the process, even if the option is set later.
    if (!state.read) {
        state.read = true;
        ++state.reads;
        const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
        if (options) {
            const HevKrRefPtr<HevKrParUIValue> option = options->GetOption(HevKrWString(u"UI3DToolColor"));
            // A list of one or two values leaves the fallback colour in place; values after the
            // third are ignored.
            if (option && option->GetInts().size() >= 3) {
                const auto& values = option->GetInts();
                state.color = HevKrUI3DRgb{values[0], values[1], values[2]};
            }
        }
    }
    return state.color;
}

int HevKrUI3DHandleAttrImpl::DefaultColorReads() { return DefaultState().reads; }

HevKrUI3DHandleAttrImpl::HevKrUI3DHandleAttrImpl() {
    const HevKrUI3DRgb color = DefaultColor();
    SetColor(color.red, color.green, color.blue);
}

HevKrUI3DHandleAttrImpl::HevKrUI3DHandleAttrImpl(const HevKrUI3DHandleAttrImpl& other) : HevKrBaseUnknown() {
    Assign(other);
}

HevKrUI3DHandleAttrImpl& HevKrUI3DHandleAttrImpl::operator=(const HevKrUI3DHandleAttrImpl& other) {
    if (this != &other) {
        Assign(other);
    }
    return *this;
}

// The copy constructor and the assignment operator both end here, so a new field must be added to
// this list or copies will not carry it.
void HevKrUI3DHandleAttrImpl::Assign(const HevKrUI3DHandleAttrImpl& other) {
    m_scaled = other.m_scaled;
    m_scaleFactor = other.m_scaleFactor;
    m_scalePending = other.m_scalePending;
    m_name = other.m_name;
    m_red = other.m_red;
    m_green = other.m_green;
    m_blue = other.m_blue;
    m_lineWidth = other.m_lineWidth;
    m_linePattern = other.m_linePattern;
    m_pointSize = other.m_pointSize;
    m_textSize = other.m_textSize;
    m_selected = other.m_selected;
    m_dimWhenInactive = other.m_dimWhenInactive;
    m_visible = other.m_visible;
    m_active = other.m_active;
}

void HevKrUI3DHandleAttrImpl::GetColor(int& red, int& green, int& blue) const {
    red = m_red;
    green = m_green;
    blue = m_blue;
}

void HevKrUI3DHandleAttrImpl::SetColor(int red, int green, int blue) {
    // The cast wraps modulo 65536 and does not clamp: 65536 becomes 0 and -1 becomes 65535.
    m_red = static_cast<std::uint16_t>(red);
    m_green = static_cast<std::uint16_t>(green);
    m_blue = static_cast<std::uint16_t>(blue);
}

HevKrUI3DRgb HevKrUI3DHandleAttrImpl::GetDisplayColor() const {
    // Selection is tested first, so a selected block shows the selection colour even when it is
    // inactive and dimmed.
    if (m_selected) {
        return HevKrUI3DRgb{255, 127, 39};
    }
    if (m_active || !m_dimWhenInactive) {
        return HevKrUI3DRgb{m_red, m_green, m_blue};
    }
    return HevKrUI3DRgb{110, 110, 110};
}

int HevKrUI3DHandleAttrImpl::PatternOfType(int type) {
    switch (type) {
        case 2:
            return static_cast<int>(0xccccccccu);
        case 3:
            return static_cast<int>(0xf0f0f0f0u);
        case 4:
            return 0x4f4f4f4f;
        case 6:
            return static_cast<int>(0xaaaaaaaau);
        default:
            return -1;
    }
}

void HevKrUI3DHandleAttrImpl::SetLinePattern(int type) { m_linePattern = PatternOfType(type); }

void HevKrUI3DHandleAttrImpl::ResetState() {
    m_scaled = false;
    m_scalePending = false;
    m_scaleFactor = 1.0;
}

double HevKrUI3DTextHeight() { return TextHeightCell(); }

void HevKrSetUI3DTextHeight(double height) { TextHeightCell() = height; }
