// Stands in for the host SDK: ON_TextContent and CRhinoCacheHandle.
#include "platform/host/display/opennurbs_textcontent.h"

bool ON_TextContent::Create(const char16_t* text, int annotation_type, const ON_DimStyle*)
{
    m_text.Empty();
    m_width = 0.0;
    m_created = false;
    if (!text || annotation_type != annotation_text) return false;
    m_text = ON_wString(text);
    for (int i = 0; i < m_text.Length(); ++i) m_width += zh::TextAdvanceWidth(m_text[i]);
    m_created = true;
    ++m_layouts;
    return true;
}

bool ON_TextContent::SetAlignment(int horizontal, int vertical)
{
    if (horizontal < 0 || horizontal > 2) return false;
    if (vertical != 0 && vertical != 3 && vertical != 6) return false;
    m_horizontal = horizontal;
    m_vertical = vertical;
    return true;
}

bool ON_TextContent::Get2dSize(double* width, double* height) const
{
    if (width) *width = m_created ? m_width : 0.0;
    if (height) *height = m_created ? 1.0 : 0.0;
    return m_created;
}

namespace zh {

void TextBoxOrigin(const ON_TextContent& text, double* x, double* y)
{
    const double w = text.m_created ? text.m_width : 0.0;
    const double h = text.m_created ? 1.0 : 0.0;
    if (x) *x = text.m_horizontal == 1 ? -0.5 * w : (text.m_horizontal == 2 ? -w : 0.0);
    if (y) *y = text.m_vertical == 3 ? -0.5 * h : (text.m_vertical == 0 ? -h : 0.0);
}

int TextLayoutCount(const ON_TextContent& text)
{
    return text.m_layouts;
}

double TextAdvanceWidth(char16_t c)
{
    if (c >= u'0' && c <= u'9') return 0.556;
    switch (c) {
    case u' ': case u'/': case u'.': case u',': case u'I': case u'i': case u'l': case u'j':
        return 0.278;
    case u'-': case u'(': case u')':
        return 0.333;
    case u'=': case u'+':
        return 0.584;
    case u'M': case u'W': case u'm': case u'w':
        return 0.833;
    default:
        break;
    }
    if (c >= u'A' && c <= u'Z') return 0.667;
    if (c >= u'a' && c <= u'z') return 0.5;
    return 0.556;
}

}  // namespace zh

namespace {

unsigned int& NextCacheSerial()
{
    static unsigned int next = 1;
    return next;
}

}  // namespace

CRhinoCacheHandle::CRhinoCacheHandle() : m_serial(NextCacheSerial()++) {}
