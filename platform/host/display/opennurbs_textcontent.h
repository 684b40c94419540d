// Stands in for the host SDK: ON_TextContent, a laid-out single-style text,
// and CRhinoCacheHandle, the display cache key drawn texts carry. Layout is
// our own: one line, height 1, each character advancing by a fixed width
// (close to a sans-serif face's proportions), so sizes repeat on every
// machine.
#pragma once

#include "platform/host/base/opennurbs_string.h"

class ON_DimStyle;
class ON_TextContent;

namespace zh {
// The lower-left corner (x, y) of the laid-out text's box in the text's own
// frame, after alignment.
void TextBoxOrigin(const ON_TextContent& text, double* x, double* y);
// How often the text was laid out (Create calls that succeeded).
int TextLayoutCount(const ON_TextContent& text);
// The advance width of one character at height 1.
double TextAdvanceWidth(char16_t c);
}  // namespace zh

class ON_TextContent {
public:
    // Annotation types the stand-in knows; only plain text is laid out.
    enum : int { annotation_text = 9 };
    // Horizontal alignment 0 left, 1 centre, 2 right; vertical 0 top,
    // 3 middle, 6 bottom (the values callers pass).
    ON_TextContent() = default;

    // Lays out the text (line breaks are kept as characters). False, and
    // the content left empty, for a null text or a type other than text.
    bool Create(const char16_t* text, int annotation_type, const ON_DimStyle* dimstyle = nullptr);
    bool SetAlignment(int horizontal, int vertical);
    int HorizontalAlignment() const { return m_horizontal; }
    int VerticalAlignment() const { return m_vertical; }

    const ON_wString& PlainText() const { return m_text; }
    // Width and height of the laid-out text in text units; false (0, 0)
    // before a successful Create. Null outputs are skipped.
    bool Get2dSize(double* width, double* height) const;
private:
    friend void zh::TextBoxOrigin(const ON_TextContent&, double*, double*);
    friend int zh::TextLayoutCount(const ON_TextContent&);

    ON_wString m_text;
    double m_width = 0.0;
    bool m_created = false;
    int m_horizontal = 0;
    int m_vertical = 0;
    int m_layouts = 0;
};

// A key under which the display keeps what it built for one drawn item.
class CRhinoCacheHandle {
public:
    CRhinoCacheHandle();
    CRhinoCacheHandle(const CRhinoCacheHandle&) = delete;
    CRhinoCacheHandle& operator=(const CRhinoCacheHandle&) = delete;
    unsigned int SerialNumber() const { return m_serial; }

private:
    unsigned int m_serial;
};
