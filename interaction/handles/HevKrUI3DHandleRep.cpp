/*
 * Turns drawing requests for handles into calls on a host object that a process-wide maker creates
 * in the constructor. When no host could be made, the requests do nothing, so callers need not
 * test for one. Items are addressed by their index in the host's container, which makes the order
 * of the Add calls part of the contract for later replacements. The text label builds on this by
 * keeping its state in fields and replacing item 0 after each change; the extrapolation arrow
 * keeps a point at index 0 and an arrow at index 1.
 */
#include "interaction/handles/HevKrUI3DHandleRep.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "interaction/tools/HevKrUI3DToolCont.h"
#include "model/document/HevKrMessageFile.h"

namespace {

// The function-local static is built on first use, so a maker can be installed during static
// initialisation of another unit. Until then the cell holds an empty function, which tests as
// false.
HevKrUI3DHandleRep::Maker& MakerCell() {
    static HevKrUI3DHandleRep::Maker maker;
    return maker;
}

}  // namespace

// A new maker serves only representations constructed afterwards; existing ones keep the host they
// have, or stay without one.
void HevKrUI3DHandleRep::SetMaker(Maker maker) { MakerCell() = std::move(maker); }

bool HevKrUI3DHandleRep::HasMaker() { return static_cast<bool>(MakerCell()); }

HevKrUI3DHandleRep::HevKrUI3DHandleRep(HevKrUI3DToolCont* toolContainer, bool ownContainer,
                                       const HevKrUI3DHandleAttrImpl& attributes, int screenSized, int viewFixed) {
    // The host is made here or not at all: no later call tries again. A maker must therefore be
    // installed before the first representation is constructed, and the tool container must
    // already have its own host side.
    if (MakerCell() && toolContainer != nullptr && toolContainer->GetImpl() != nullptr) {
        m_impl = MakerCell()(toolContainer->GetImpl(), nullptr, ownContainer, attributes, screenSized != 0,
                             viewFixed != 0);
    }
}

// The parent reference is stored even when no host can be made. A parent without a host gives a
// child without one, so a whole tree stays silent if its root does.
HevKrUI3DHandleRep::HevKrUI3DHandleRep(HevKrUI3DHandleRep* parent, bool ownContainer,
                                       const HevKrUI3DHandleAttrImpl& attributes, int screenSized, int viewFixed)
    : m_parent(parent) {
    if (MakerCell() && parent != nullptr && parent->m_impl) {
        m_impl = MakerCell()(nullptr, parent->m_impl.Get(), ownContainer, attributes, screenSized != 0,
                             viewFixed != 0);
    }
}

HevKrUI3DHandleRep::~HevKrUI3DHandleRep() = default;

bool HevKrUI3DHandleRep::OutlineAllowed(bool outline) const { return outline && ContourAllowed(); }

// Only the presence of the variable counts, not its value. It is read again at each call, so a
// change in the environment affects texts made or replaced after it.
bool HevKrUI3DHandleRep::ContourAllowed() { return std::getenv("_GRAPHICS_TEXT_WITHOUT_CONTOUR") == nullptr; }

// The flag is stored before the host test, so IsShown answers the last request even when nothing
// is drawn.
void HevKrUI3DHandleRep::Show(bool visible) {
    m_shown = visible;
    if (m_impl) {
        m_impl->SetVisible(visible);
    }
}

void HevKrUI3DHandleRep::SetEnabledState(bool enabled, bool greyWhenDisabled) {
    if (m_impl) {
        m_impl->SetHighlight(enabled, greyWhenDisabled);
    }
}

void HevKrUI3DHandleRep::AddLight(const Krx3DPoint& point, const Krx3DVector& direction, double size,
                                  double factor) {
    if (m_impl) {
        m_impl->AddLight(point, direction, size, factor);
    }
}

void HevKrUI3DHandleRep::AddPointLine(const Krx3DPoint& point, const Krx3DVector& direction, int kind, int flags) {
    if (m_impl) {
        m_impl->AddPointLine(point, direction, kind, flags);
    }
}

void HevKrUI3DHandleRep::SetPointLeaderAt(int index, const Krx3DPoint& point, const Krx3DVector& direction,
                                          double length, bool withLeader) {
    if (m_impl) {
        m_impl->SetPointLeaderAt(index, point, direction, length, withLeader);
    }
}

void HevKrUI3DHandleRep::AddRuler(const Krx3DPoint& origin, const Krx3DVector& direction) {
    if (m_impl) {
        m_impl->AddRuler(origin, direction);
    }
}

void HevKrUI3DHandleRep::ReplaceRuler(int index, const Krx3DPoint& origin, const Krx3DVector& direction) {
    if (m_impl) {
        m_impl->SetRulerAt(index, origin, direction);
    }
}

void HevKrUI3DHandleRep::AddScreenRuler(const Krx3DPoint& origin, int selector) {
    if (m_impl) {
        m_impl->AddScreenRuler(origin, selector);
    }
}

void HevKrUI3DHandleRep::ReplaceScreenRuler(int index, const Krx3DPoint& origin, int selector) {
    if (m_impl) {
        m_impl->SetScreenRulerAt(index, origin, selector);
    }
}

void HevKrUI3DHandleRep::AddWorkPlane(const KrxMatPlane& plane) {
    if (m_impl) {
        m_impl->AddWorkPlane(plane);
    }
}

void HevKrUI3DHandleRep::AddChildRep(HevKrUI3DHandleRep* child) {
    // Both sides need a host, because it is the child's host that is attached and not the child
    // representation itself.
    if (m_impl && child != nullptr && child->m_impl) {
        m_impl->AddChild(child->m_impl.Get());
    }
}

// This sets an override for items to come, ended by ClearNextLineWidth; SetLineWidth instead
// changes the width attribute itself.
void HevKrUI3DHandleRep::SetNextLineWidth(int width) {
    if (m_impl) {
        m_impl->SetWidthOverride(width);
    }
}

void HevKrUI3DHandleRep::ClearNextLineWidth() {
    if (m_impl) {
        m_impl->ClearWidthOverride();
    }
}

void HevKrUI3DHandleRep::PushPixelSized(bool on) {
    if (m_impl) {
        m_impl->SetScreenSized(on);
    }
}

void HevKrUI3DHandleRep::PopPixelSized() {
    if (m_impl) {
        m_impl->RestoreScreenSized();
    }
}

void HevKrUI3DHandleRep::ShowItem(int index, bool visible) {
    if (m_impl) {
        m_impl->SetVisibleAt(index, visible);
    }
}

void HevKrUI3DHandleRep::RemoveItem(int index) {
    if (m_impl) {
        m_impl->RemoveAt(index);
    }
}

void HevKrUI3DHandleRep::AddArc(const Krx3DPoint& centre, const Krx3DVector& start, const Krx3DVector& end,
                                double radius, double angle, double size) {
    if (m_impl) {
        m_impl->AddArc(centre, start, end, radius, angle, size);
    }
}

void HevKrUI3DHandleRep::AddPlaneArc(const Krx3DPoint& centre, const Krx3DVector& normal,
                                     const Krx3DVector& startDirection, double radius, double startAngle,
                                     double endAngle) {
    if (m_impl) {
        m_impl->AddPlaneArc(centre, normal, startDirection, radius, startAngle, endAngle);
    }
}

void HevKrUI3DHandleRep::ReplaceArc(int index, const Krx3DPoint& centre, const Krx3DVector& normal,
                                    const Krx3DVector& startDirection, double radius, double startAngle,
                                    double endAngle) {
    if (m_impl) {
        m_impl->SetPlaneArcAt(index, centre, normal, startDirection, radius, startAngle, endAngle);
    }
}

void HevKrUI3DHandleRep::AddPointText(const Krx3DPoint& point, const HevKrWString& text, const HevKrWString& second) {
    if (m_impl) {
        m_impl->AddPointText(point, text, second);
    }
}

void HevKrUI3DHandleRep::ReplacePointText(int index, const Krx3DPoint& point, const HevKrWString& text,
                                          const HevKrWString& second) {
    if (m_impl) {
        m_impl->SetPointTextAt(index, point, text, second);
    }
}

void HevKrUI3DHandleRep::SetTextBeyond(bool on, const Krx3DPoint& base) {
    if (m_impl) {
        m_impl->SetTextBeyond(on, base);
    }
}

void HevKrUI3DHandleRep::ReplacePointTextLine(int index, const Krx3DPoint& point, const Krx3DVector& direction,
                                              const HevKrWString& text, bool contour, const HevKrWString& second) {
    if (m_impl) {
        // The key is left empty and the literal flag is true, so the text is shown as given and no
        // message lookup is asked for. The two texts become one line: "12" and "mm" give "12 mm",
        // while an empty second text adds no blank.
        m_impl->SetTextLineAt(index, point, direction, HevKrString(), OutlineAllowed(contour), false, true,
                              HevKrUI3DHandleRepHost::JoinTexts(text, second));
    }
}

void HevKrUI3DHandleRep::AddArrow(const Krx3DPoint& point, const Krx3DVector& direction, double length,
                                  double headFactor) {
    if (m_impl) {
        m_impl->AddArrow(point, direction, length, headFactor, 0);
    }
}

void HevKrUI3DHandleRep::SetArrowAt(int index, const Krx3DPoint& point, const Krx3DVector& direction, double length,
                                    double headFactor) {
    if (m_impl) {
        m_impl->SetArrowAt(index, point, direction, length, headFactor, 0, 0);
    }
}

void HevKrUI3DHandleRep::AddLine(const Krx3DPoint& start, const Krx3DPoint& end) {
    if (m_impl) {
        m_impl->AddLine(start, end, 0);
    }
}

void HevKrUI3DHandleRep::SetLineAt(int index, const Krx3DPoint& start, const Krx3DPoint& end) {
    if (m_impl) {
        m_impl->SetLineAt(index, start, end, 0);
    }
}

// Size and flag are accepted but not forwarded; the host receives the position alone.
void HevKrUI3DHandleRep::AddPoint(const Krx3DPoint& point, double, bool) {
    if (m_impl) {
        m_impl->AddPoint(point);
    }
}

void HevKrUI3DHandleRep::SetPointAt(int index, const Krx3DPoint& point) {
    if (m_impl) {
        m_impl->SetPointAt(index, point, 1);
    }
}

void HevKrUI3DHandleRep::AddPointMarkers(const std::vector<double>&) {}

void HevKrUI3DHandleRep::AddPolylines(const std::vector<double>& coordinates, bool pairs) {
    if (!m_impl) {
        return;
    }
    if (!pairs) {
        m_impl->AddPolylines(coordinates, false);
        return;
    }
    // The host side takes a segment as six doubles: a pair of whole points.
    const size_t whole = coordinates.size() / 6 * 6;
    // Rounding down to a multiple of six drops an incomplete last segment: 14 doubles give 14 / 6
    // * 6 = 12, so two segments are sent and two values are left out. Fewer than six values send
    // an empty list.
    m_impl->AddPolylines(std::vector<double>(coordinates.begin(), coordinates.begin() + whole), true);
}

void HevKrUI3DHandleRep::AddTextLine(const Krx3DPoint& anchor, const Krx3DVector& direction, const HevKrString& text,
                                     bool outline, bool second, const HevKrWString* wideText, double) {
    if (m_impl) {
        // The pointer decides how the text is read: null means the narrow text is a key, while a
        // non-null pointer makes the wide text a literal, even if it is empty. The trailing scale
        // argument is not forwarded.
        m_impl->AddTextLine(anchor, direction, text, OutlineAllowed(outline), second, wideText != nullptr,
                            wideText != nullptr ? *wideText : HevKrWString());
    }
}

void HevKrUI3DHandleRep::SetTextLineAt(int index, const Krx3DPoint& anchor, const Krx3DVector& direction,
                                       const HevKrString& text, bool outline, bool second,
                                       const HevKrWString* wideText, double) {
    if (m_impl) {
        m_impl->SetTextLineAt(index, anchor, direction, text, OutlineAllowed(outline), second, wideText != nullptr,
                              wideText != nullptr ? *wideText : HevKrWString());
    }
}

void HevKrUI3DHandleRep::ClearDrawables() {
    if (m_impl) {
        m_impl->ClearDrawables();
    }
}

// The host is kept, unlike in ReleaseImplementation, so later calls still reach it.
void HevKrUI3DHandleRep::RemoveDrawables() {
    if (m_impl) {
        m_impl->DetachFromParent();
    }
}

void HevKrUI3DHandleRep::ReleaseImplementation() {
    if (m_impl) {
        // The host lets go of its parent while this object still holds both references; only then
        // are they dropped. Afterwards m_impl is null, so every forwarding call does nothing, and
        // a second release is harmless.
        m_impl->ReleaseParent();
    }
    m_parent.Reset();
    m_impl.Reset();
}

// Naming also sends the name to the host as its message group. A group that differs from the name
// must therefore be set after the name.
void HevKrUI3DHandleRep::SetName(const HevKrString& name) {
    m_name = name;
    if (m_impl) {
        m_impl->SetName(name);
        // Keyed texts are looked up in the table named like the representation.
        m_impl->SetMessageGroup(name);
    }
}

void HevKrUI3DHandleRep::SetMessageGroup(const HevKrString& group) {
    m_messageGroup = group;
    if (m_impl) {
        m_impl->SetMessageGroup(group);
    }
}

void HevKrUI3DHandleRep::SetColorOverride(int red, int green, int blue) {
    if (m_impl) {
        m_impl->SetColorOverride(red, green, blue);
    }
}

void HevKrUI3DHandleRep::ClearColorOverride() {
    if (m_impl) {
        m_impl->ClearColorOverride();
    }
}

void HevKrUI3DHandleRep::SetPatternOverride(int type) {
    if (m_impl) {
        m_impl->SetPatternOverride(type);
    }
}

void HevKrUI3DHandleRep::ClearPatternOverride() {
    if (m_impl) {
        m_impl->ClearPatternOverride();
    }
}

void HevKrUI3DHandleRep::SetLinePattern(int type) {
    if (m_impl) {
        m_impl->SetLinePattern(type);
    }
}

void HevKrUI3DHandleRep::SetLineWidth(int width) {
    if (m_impl) {
        m_impl->SetLineWidth(width);
    }
}

void HevKrUI3DHandleRep::SetTextHeight(double height) {
    // The process-wide height changes even when this representation has no host, so the call
    // reaches beyond this one object.
    HevKrSetUI3DTextHeight(height);
    if (m_impl) {
        m_impl->SetTextSize(height);
    }
}

void HevKrUI3DHandleRep::SetHighlight(int active, int dim) {
    if (m_impl) {
        m_impl->SetHighlight(active != 0, dim != 0);
    }
}

void HevKrUI3DHandleRep::SetColor(int red, int green, int blue) {
    if (m_impl) {
        m_impl->SetColor(red, green, blue);
    }
}

void HevKrUI3DHandleRep::ResetTransform(int) {
    if (m_impl) {
        m_impl->ResetTransform();
    }
}

void HevKrUI3DHandleRep::SetSelected(bool selected, int width) {
    if (!m_impl) {
        return;
    }
    // The width goes to the host before the selection state, so the selection is switched on with
    // the new width already in place. A width of 1 or less leaves the host's selected width as it
    // was.
    if (width > 1) {
        m_impl->SetSelectedWidth(width);
    }
    m_impl->SetSelected(selected);
}

namespace {

HevKrWString Widen(const HevKrString& text) { return HevKrWString(text); }

}  // namespace

// The two flags change places on the way to the base: pixelSized is passed as screenSized and
// screenAnchored as viewFixed. The last parameter is not used.
HevKrUI3DTextHandleRep::HevKrUI3DTextHandleRep(HevKrUI3DToolCont* toolContainer,
                                               const HevKrUI3DHandleAttrImpl& attributes, int screenAnchored,
                                               int pixelSized, bool contour, bool)
    : HevKrUI3DHandleRep(toolContainer, false, attributes, pixelSized, screenAnchored), m_contour(contour) {
    ResetTransform(0);
    // This creates item 0, the one Replace works on from now on. It must stay the first item
    // added, or later changes would replace something else.
    AddPointText(Krx3DPoint(), Widen(m_text), HevKrWString());
}

namespace {

// A message key: a letter, then letters, digits, dots and underscores. Read-outs
// (" 5.00 mm", " 2") never are one, and are never looked up: a lookup
// remembers every text it misses, and a dragged value gives a new one at
// every step.
bool TextRepLooksLikeKey(const HevKrString& text) {
    const char* data = text.GetData();
    const int length = text.GetLength();
    // The cast to unsigned char is required: the character functions have undefined behaviour for
    // negative values other than EOF, which plain char can give for non-ASCII bytes. An empty text
    // and the initial "-" both stop here.
    if (data == nullptr || length == 0 || !std::isalpha(static_cast<unsigned char>(data[0]))) {
        return false;
    }
    // The first character is already checked, so the scan starts at 1. "Tool.Title_1" passes,
    // while "Tool-1" fails at the hyphen.
    for (int i = 1; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (!std::isalnum(c) && c != '.' && c != '_') {
            return false;
        }
    }
    return true;
}

}  // namespace

// Tries three forms in order: the main text translated as a key, the main text inside its caption,
// and the main text as it stands. A translated key returns at once, so it is shown without the
// caption.
HevKrWString HevKrUI3DTextHandleRep::GetShownText() const {
    // Only a key the table defines is translated: the lookup's fallback (the
    // key from its last dot on) would show a part of the key.
    HevKrWString text;
    const HevKrString& table = GetMessageGroup();
    if (table.GetLength() > 0 && TextRepLooksLikeKey(m_text) && LookupNlsText(table, m_text, text)) {
        return text;
    }
    HevKrWString caption;
    if (m_captionTable.GetLength() > 0 && m_captionKey.GetLength() > 0 &&
        LookupNlsText(m_captionTable, m_captionKey, caption)) {
        // The main text without the blanks that pad it to a column.
        const char* data = m_text.GetData();
        int first = 0, last = m_text.GetLength();
        // Only the blank character is trimmed, not tabs. For " 4" first becomes 1 and last stays
        // 2, which leaves "4". A text of blanks alone ends with first equal to last and gives an
        // empty value; the bounds in both loops keep the indices from crossing.
        while (data != nullptr && first < last && data[first] == ' ') {
            ++first;
        }
        while (data != nullptr && last > first && data[last - 1] == ' ') {
            --last;
        }
        // The trimmed range has no terminator of its own, so it is copied into a std::string whose
        // c_str supplies one. A null pointer is replaced by an empty text.
        const HevKrWString value = Widen(HevKrString(std::string(data != nullptr ? data + first : "",
                                                                 static_cast<size_t>(last - first)).c_str()));
        return FillNlsPlaceholders(caption, &value, 1);
    }
    return Widen(m_text);
}

// An empty table or key switches the caption off again, since GetShownText needs both to have a
// length.
void HevKrUI3DTextHandleRep::SetCaption(const HevKrString& table, const HevKrString& key) {
    m_captionTable = table;
    m_captionKey = key;
    Replace();
}

void HevKrUI3DTextHandleRep::SetOrderCaptionFor(const std::string& handleName) {
    // The longer names are tested first because "OrderU" and "OrderV" both contain "Order"; with
    // the plain test ahead, they would get the general caption. The search is case-sensitive and
    // matches anywhere in the name. A name without a match leaves an earlier caption untouched.
    if (handleName.find("OrderU") != std::string::npos) {
        SetCaption(HevKrString("HevOrderTool"), HevKrString("OrderU"));
    } else if (handleName.find("OrderV") != std::string::npos) {
        SetCaption(HevKrString("HevOrderTool"), HevKrString("OrderV"));
    } else if (handleName.find("Order") != std::string::npos) {
        SetCaption(HevKrString("HevOrderTool"), HevKrString("Order"));
    }
}

// Rebuilds item 0 from the stored fields, so a setter must store its value before calling this.
// The contour wish matters only along a direction; a text at a point is sent without it.
void HevKrUI3DTextHandleRep::Replace() {
    SetTextBeyond(m_beyond, m_beyondBase);
    if (m_hasDirection) {
        ReplacePointTextLine(0, m_position, m_direction, GetShownText(), m_contour, m_label);
    } else {
        ReplacePointText(0, m_position, GetShownText(), m_label);
    }
    // The host applies this mode to texts made afterwards, so it is switched off again here.
    // Otherwise the next text drawn through the same host would also be moved past this base.
    SetTextBeyond(false, Krx3DPoint());
}

// Nothing in the class clears the flag, so later changes of text or position keep the text beyond
// the last base given.
void HevKrUI3DTextHandleRep::SetBeyond(const Krx3DPoint& base) {
    m_beyond = true;
    m_beyondBase = base;
    Replace();
}

void HevKrUI3DTextHandleRep::SetPosition(const Krx3DPoint& point) {
    m_position = point;
    Replace();
}

void HevKrUI3DTextHandleRep::SetText(const HevKrWString& text) {
    m_label = text;
    Replace();
}

void HevKrUI3DTextHandleRep::SetLabel(const HevKrString& text) {
    if (text.GetLength() > 0) {
        m_text = text;
    }
    // The item is replaced even when an empty text was ignored, so the call also serves as a
    // redraw.
    Replace();
}

void HevKrUI3DTextHandleRep::SetTextDirection(const Krx3DVector& direction, int mode) {
    m_direction = direction;
    m_directionMode = mode;
    // From here on Replace takes the directed form, also for later changes of text or position;
    // there is no way back to the plain point form.
    m_hasDirection = true;
    Replace();
}

HevKrUI3DExtrapolHandleRep::HevKrUI3DExtrapolHandleRep(HevKrUI3DToolCont* toolContainer,
                                                       const HevKrUI3DHandleAttrImpl& attributes)
    : HevKrUI3DHandleRep(toolContainer, false, attributes, 0, 0) {
    // The point must come first and the arrow second, because the setters and Show address them as
    // items 0 and 1. The fields already hold their defaults here, so the arrow starts with length
    // 6 and a head of 6 * 0.3 = 1.8.
    AddPoint(Krx3DPoint());
    ResetTransform(0);
    AddArrow(m_position, m_direction, m_length, 0.3);
}

// Both items move together, since the arrow starts at the point. Direction and length come from
// the fields, so earlier settings survive the move.
void HevKrUI3DExtrapolHandleRep::SetPosition(const Krx3DPoint& point) {
    SetPointAt(0, point);
    SetArrowAt(1, point, m_direction, m_length, 0.3);
    m_position = point;
}

void HevKrUI3DExtrapolHandleRep::SetDirection(const Krx3DVector& direction) {
    SetArrowAt(1, m_position, direction, m_length, 0.3);
    m_direction = direction;
}

// The base version is not called, so IsShown does not follow this switch; IsArrowShown gives the
// state of the two items.
void HevKrUI3DExtrapolHandleRep::Show(bool visible) {
    m_arrowShown = visible;
    ShowItem(0, visible);
    ShowItem(1, visible);
}

// Only the arrow changes. Its head grows with it, because the ratio stays fixed: a length of 10
// gives a head of 3.
void HevKrUI3DExtrapolHandleRep::SetLength(double length) {
    SetArrowAt(1, m_position, m_direction, length, 0.3);
    m_length = length;
}
