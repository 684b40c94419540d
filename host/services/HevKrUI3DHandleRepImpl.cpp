/*
 * Builds, replaces and removes the drawables that show a handle, and holds the attributes they are
 * drawn with. A representation draws either into its own container, nested in a parent's, or into
 * one it registered with the tool container's display; without either, drawing calls have no
 * effect. Most add and replace calls build a drawable and hand it to Place, which dresses it with
 * the attributes and overrides and puts it in the container, while existing lines and points are
 * updated where they are through Refit. The nested container belongs to its holder, so it must be
 * removed and forgotten before the parent is let go.
 */
#include "host/services/HevKrUI3DHandleRepImpl.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "host/services/HevKrUI3DToolContImpl.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"

namespace {

// The index that asks Place to append rather than replace.
constexpr int kAppend = -0x7fffffff;
// The line style drawn as the host's inference line.
constexpr int kInferenceStyle = 2;

// Removes the container from the one holding it, found by address: indices
// of siblings shift as others leave, and a stale index would take a
// sibling's container.
bool RemoveFromHolder(HevKrUI3DContRepRHN* holder, const HevKrUI3DContRepRHN* element, int hint) {
    if (holder == nullptr || element == nullptr) {
        return false;
    }
    // The index is only a hint. With containers at 0, 1 and 2, removing the first moves the third
    // to 1; its hint 2 no longer matches and the scan below finds it by address.
    if (holder->GetAt(hint) == element) {
        holder->RemoveItem(hint);
        return true;
    }
    for (int i = 0; i < holder->GetCount(); ++i) {
        if (holder->GetAt(i) == element) {
            holder->RemoveItem(i);
            return true;
        }
    }
    return false;
}

}  // namespace

HevKrUI3DHandleRepImpl::HevKrUI3DHandleRepImpl(HevKrUI3DHandleRepImpl* parent, bool,
                                               const HevKrUI3DHandleAttrImpl& attributes, bool screenSized,
                                               bool viewFixed)
    : m_attributes(HevKrMakeRef<HevKrUI3DHandleAttrImpl>(attributes)), m_parent(parent), m_viewFixed(viewFixed),
      m_screenSized(screenSized), m_savedScreenSized(screenSized) {
    if (parent == nullptr) {
        return;
    }
    // The list holds plain pointers, so the destructor and ReleaseParent must take this side out
    // again.
    parent->m_children.push_back(this);
    // The tool container keeps the display alive as long as this side lives.
    m_toolContainer = parent->m_toolContainer;
    m_display = parent->m_display;
    if (m_display == nullptr) {
        return;
    }
    // A parent without its own container leaves the choice to the display's last registered
    // container, so the order in which containers are registered decides where this one goes. The
    // id is kept because DetachFromParent looks the holder up by it.
    HevKrUI3DContRepRHN* holder = parent->m_ownContainer;
    if (holder == nullptr) {
        holder = m_display->GetContainer(m_display->GetLastRegisteredId());
    }
    m_containerId = m_display->GetLastRegisteredId();
    if (holder == nullptr) {
        return;
    }
    auto own = std::make_unique<HevKrUI3DContRepRHN>();
    // The pointer is taken before the move below hands ownership to the holder. From then on it
    // only observes, and it is valid as long as the holder keeps the item.
    m_ownContainer = own.get();
    own->SetAxis(m_display->GetAxis());
    m_indexInParent = holder->AddItem(std::move(own));
}

HevKrUI3DHandleRepImpl::HevKrUI3DHandleRepImpl(HevKrUI3DToolContImpl* toolContainer, bool,
                                               const HevKrUI3DHandleAttrImpl& attributes, bool screenSized,
                                               bool viewFixed)
    : m_attributes(HevKrMakeRef<HevKrUI3DHandleAttrImpl>(attributes)), m_toolContainer(toolContainer),
      m_viewFixed(viewFixed), m_screenSized(screenSized), m_savedScreenSized(screenSized) {
    if (toolContainer == nullptr) {
        return;
    }
    m_origin = toolContainer->GetOrigin();
    m_display = toolContainer->GetDisplay();
    if (m_display != nullptr) {
        m_containerId = m_display->CreateContainer();
        // Marks the registered container as this side's own to draw into and to remove. A negative
        // id means that none was made, and later drawing calls then do nothing.
        m_ownsDisplayContainer = m_containerId >= 0;
    }
}

HevKrUI3DHandleRepImpl::~HevKrUI3DHandleRepImpl() {
    // The container goes while m_parent is still set, because the holder is looked up through it.
    // Leaving the sibling list afterwards keeps the parent from walking to a deleted child.
    DetachFromParent();
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

// Deleting a container deletes those nested in it, so the pointers of all descendants are cleared
// too. A descendant without its own container gets null from GetDrawableContainer, and its later
// drawing calls do nothing.
void HevKrUI3DHandleRepImpl::ForgetOwnContainer() {
    m_ownContainer = nullptr;
    m_indexInParent = -1;
    for (HevKrUI3DHandleRepImpl* child : m_children) {
        child->ForgetOwnContainer();
    }
}

HevKrUI3DContRepRHN* HevKrUI3DHandleRepImpl::GetDrawableContainer() const {
    if (m_ownContainer != nullptr) {
        return m_ownContainer;
    }
    // A representation under a parent draws only into its own container.
    return m_display != nullptr && m_ownsDisplayContainer ? m_display->GetContainer(m_containerId) : nullptr;
}

// Gives the drawable the representation's attributes, then an override copy if one applies. None
// ignores the overrides, ColorOnly lets just the colour through and All lets colour, width and
// pattern through. With only a width override of 3 set, All yields a copy with width 3, and
// ColorOnly yields no copy.
void HevKrUI3DHandleRepImpl::Dress(HevKrUI3DBaseObjectRHN& drawable, Overrides which, bool whiteDefault) {
    drawable.SetAttributes(m_attributes.Get());
    const bool colour = m_colorOverride && which != Overrides::None;
    const bool width = m_widthOverride && which == Overrides::All;
    const bool pattern = m_patternOverride && which == Overrides::All;
    if (colour || width || pattern) {
        // Kept between calls: its name's buffer is reused.
        HevKrUI3DHandleAttrImpl& custom = m_custom;
        custom.Assign(*m_attributes);
        if (colour) {
            custom.SetColor(m_overrideRed, m_overrideGreen, m_overrideBlue);
        }
        if (width) {
            custom.SetLineWidth(m_overrideWidth);
        }
        if (pattern) {
            custom.SetLinePattern(m_patternType);
        }
        drawable.OverrideAttributes(custom);
    }
    // Changes the representation's own attributes, not the override copy, so drawables dressed
    // later start from white as well. Only the text lines ask for this.
    if (whiteDefault && !m_colorOverride) {
        m_attributes->SetColor(255, 255, 255);
    }
}

void HevKrUI3DHandleRepImpl::MarkAsHandle() {
    // The flag is kept besides marking the container, as there may be no container yet; Place
    // marks it again with each drawable.
    m_handle = true;
    if (HevKrUI3DContRepRHN* container = GetDrawableContainer()) {
        container->SetHandle(true);
    }
}

void HevKrUI3DHandleRepImpl::Place(std::unique_ptr<HevKrUI3DBaseObjectRHN> drawable, Overrides which,
                                   bool whiteDefault, int index) {
    // A container found here implies that m_display is set, which the code below relies on without
    // testing it again.
    HevKrUI3DContRepRHN* container = GetDrawableContainer();
    if (container == nullptr) {
        return;  // nowhere to draw: the drawable is deleted
    }
    if (m_handle) {
        container->SetHandle(true);
    }
    Dress(*drawable, which, whiteDefault);
    if (m_ownContainer != nullptr) {
        // An item added directly to the own container bypasses the display, so the axis is set and
        // the display enabled by hand.
        drawable->SetAxis(m_display->GetAxis());
        if (index == kAppend) {
            m_ownContainer->AddItem(std::move(drawable));
        } else {
            m_ownContainer->ReplaceItem(index, std::move(drawable));
        }
        m_display->Enable();
        return;
    }
    // AddObject and ReplaceObject take no container id and work on the selected one, so the
    // selection must come first.
    m_display->SelectContainer(m_containerId);
    if (index == kAppend) {
        m_display->AddObject(std::move(drawable));
    } else {
        m_display->ReplaceObject(index, std::move(drawable));
    }
}

// Finds an existing drawable that can be updated instead of replaced. The type must match exactly,
// a derived class does not count; null tells the caller to build a new one.
template <class T>
T* HevKrUI3DHandleRepImpl::ReusableAt(int index) const {
    if (index == kAppend) {
        return nullptr;
    }
    HevKrUI3DContRepRHN* container = GetDrawableContainer();
    HevKrUI3DBaseObjectRHN* item = container != nullptr ? container->GetAt(index) : nullptr;
    return item != nullptr && typeid(*item) == typeid(T) ? static_cast<T*>(item) : nullptr;
}

void HevKrUI3DHandleRepImpl::Refit(HevKrUI3DBaseObjectRHN& drawable, Overrides which) {
    // Dress sets an override only when one applies and never removes one, so the old override has
    // to be cleared first.
    drawable.ClearOverride();
    Dress(drawable, which, false);
    drawable.SetTransform(m_display->GetAxisTransform());
    if (m_ownContainer == nullptr) {
        m_display->SelectContainer(m_containerId);
    }
    m_display->Enable();
}

void HevKrUI3DHandleRepImpl::AddArrow(const Krx3DPoint& point, const Krx3DVector& vector, double length,
                                      double headRatio, int) {
    // Tested before the colour is written below: with nowhere to draw, the shared attributes must
    // stay unchanged.
    if (GetDrawableContainer() == nullptr) {
        return;
    }
    auto arrow = MakeArrow(point, vector, length, headRatio);
    // The add form writes the override colour into the shared attributes.
    if (m_colorOverride) {
        m_attributes->SetColor(m_overrideRed, m_overrideGreen, m_overrideBlue);
        m_attributes->SetSelected(false);
    }
    Place(std::move(arrow), Overrides::None, false, kAppend);
}

// Unlike AddArrow, this puts the override colour into a copy for the one arrow and leaves the
// shared attributes alone. The two trailing numbers are ignored.
void HevKrUI3DHandleRepImpl::SetArrowAt(int index, const Krx3DPoint& point, const Krx3DVector& vector, double length,
                                        double headRatio, int, int) {
    if (index == kAppend) {
        return;
    }
    auto arrow = MakeArrow(point, vector, length, headRatio);
    Place(std::move(arrow), Overrides::ColorOnly, false, index);
}

void HevKrUI3DHandleRepImpl::AddLine(const Krx3DPoint& start, const Krx3DPoint& end, int style) {
    // Lines and points take the screen-size flag before the view-fixed one, while arcs, arrows and
    // texts take them the other way round. Both are bool, so the compiler does not notice a swap.
    auto line = std::make_unique<HevKrUI3DFixedLineRHN>(start, end, Krx3DPoint(), m_screenSized, m_viewFixed,
                                                        style == kInferenceStyle);
    Place(std::move(line), Overrides::All, false, kAppend);
}

void HevKrUI3DHandleRepImpl::SetLineAt(int index, const Krx3DPoint& start, const Krx3DPoint& end, int style) {
    if (index == kAppend) {
        return;
    }
    // A line in its place is moved rather than made anew: nets and polygons
    // replace every one of theirs at every drag step.
    if (auto* line = ReusableAt<HevKrUI3DFixedLineRHN>(index)) {
        line->start = start;
        line->end = end;
        line->offset = Krx3DPoint();
        line->pixelScaled = m_screenSized;
        line->screenAnchored = m_viewFixed;
        line->inference = style == kInferenceStyle;
        // The remembered ends move along; otherwise they would still hold the old place after the
        // update.
        line->lastStart = start;
        line->lastEnd = end;
        Refit(*line, Overrides::All);
        return;
    }
    auto line = std::make_unique<HevKrUI3DFixedLineRHN>(start, end, Krx3DPoint(), m_screenSized, m_viewFixed,
                                                        style == kInferenceStyle);
    Place(std::move(line), Overrides::All, false, index);
}

// Arcs are drawn, placed and picked like the lines: pixel-sized and
// screen-anchored by the item flags, in the container's frame.
void HevKrUI3DHandleRepImpl::AddPlaneArc(const Krx3DPoint& centre, const Krx3DVector& normal,
                                         const Krx3DVector& startDirection, double radius, double startAngle,
                                         double endAngle) {
    // The append index goes through SetPlaneArcAt to Place, which is why that method does not turn
    // it away as SetLineAt does.
    SetPlaneArcAt(kAppend, centre, normal, startDirection, radius, startAngle, endAngle);
}

void HevKrUI3DHandleRepImpl::SetPlaneArcAt(int index, const Krx3DPoint& centre, const Krx3DVector& normal,
                                           const Krx3DVector& startDirection, double radius, double startAngle,
                                           double endAngle) {
    auto arc = std::make_unique<HevKrUI3DFixedArcRHN>(centre, normal, startDirection, static_cast<float>(radius),
                                                      static_cast<float>(startAngle), static_cast<float>(endAngle),
                                                      Krx3DPoint(), m_viewFixed, m_screenSized);
    Place(std::move(arc), Overrides::All, false, index);
}

void HevKrUI3DHandleRepImpl::AddLight(const Krx3DPoint& point, const Krx3DVector& direction, double size,
                                      double factor) {
    const double length = direction.Length();
    // Written as a negation so that a length that is not a number is refused too, along with zero
    // and infinity; no light is added then.
    if (!(length > 0.0) || !std::isfinite(length)) {
        return;
    }
    // The direction is made a unit vector: (0,3,4) has length 5 and becomes (0,0.6,0.8). The
    // second size is a multiple of the first, so size 10 with factor 0.5 passes 10 and 5.
    auto light = std::make_unique<HevKrUI3DFixedLightRHN>(point, Krx3DPoint(), direction * (1.0 / length), size,
                                                          size * factor, m_viewFixed);
    Place(std::move(light), Overrides::ColorOnly, false, kAppend);
}

void HevKrUI3DHandleRepImpl::AddPoint(const Krx3DPoint& point) {
    // Added points keep their pixel size and are filled.
    auto drawable = std::make_unique<HevKrUI3DPointRHN>(point, Krx3DPoint(), true, m_viewFixed, true);
    Place(std::move(drawable), Overrides::ColorOnly, false, kAppend);
}

void HevKrUI3DHandleRepImpl::SetPointAt(int index, const Krx3DPoint& point, int style) {
    if (index == kAppend) {
        return;
    }
    // Pixel size comes from m_screenSized and the fill from the style, whereas AddPoint sets both
    // to true. Updating an added point can therefore change how it looks as well as where it is.
    if (auto* marker = ReusableAt<HevKrUI3DPointRHN>(index)) {
        marker->position = point;
        marker->offset = Krx3DPoint();
        marker->pixelScaled = m_screenSized;
        marker->screenAnchored = m_viewFixed;
        marker->filled = style != 0;
        marker->lastDrawn = point;
        Refit(*marker, Overrides::ColorOnly);
        return;
    }
    auto drawable = std::make_unique<HevKrUI3DPointRHN>(point, Krx3DPoint(), m_screenSized, m_viewFixed, style != 0);
    Place(std::move(drawable), Overrides::ColorOnly, false, index);
}

void HevKrUI3DHandleRepImpl::AddPolylines(const std::vector<double>& coordinates, bool segments) {
    const HevKrUI3DRgb color = m_attributes->GetDisplayColor();
    const int width = m_attributes->GetLineWidth();
    if (segments) {
        // Each six numbers make a drawable of their own, which takes its own index in the
        // container. With 14 numbers the loop runs at 0 and 6 and the last two are ignored; an
        // empty list adds nothing.
        for (size_t i = 0; i + 6 <= coordinates.size(); i += 6) {
            std::vector<Krx3DPoint> points{Krx3DPoint(&coordinates[i]), Krx3DPoint(&coordinates[i + 3])};
            Place(std::make_unique<HevKrUI3DON_PolylineRHN>(std::move(points), color, width), Overrides::All, false,
                  kAppend);
        }
        return;
    }
    std::vector<Krx3DPoint> points;
    points.reserve(coordinates.size() / 3);
    // Here the points join into one drawable. 14 numbers give four points and the last two are
    // left out; an empty list still places a polyline without points.
    for (size_t i = 0; i + 3 <= coordinates.size(); i += 3) {
        points.emplace_back(&coordinates[i]);
    }
    Place(std::make_unique<HevKrUI3DON_PolylineRHN>(std::move(points), color, width), Overrides::All, false, kAppend);
}

// Replaces one item by one joined polyline. A shape added as segments covers several indices and
// needs a call for each.
void HevKrUI3DHandleRepImpl::SetPolylineAt(int index, const std::vector<double>& coordinates) {
    if (index == kAppend) {
        return;
    }
    std::vector<Krx3DPoint> points;
    for (size_t i = 0; i + 3 <= coordinates.size(); i += 3) {
        points.emplace_back(&coordinates[i]);
    }
    Place(std::make_unique<HevKrUI3DON_PolylineRHN>(std::move(points), HevKrUI3DRgb{}, 1), Overrides::All, false,
          index);
}

// Rulers draw in the representation's colour, whatever override is set.
void HevKrUI3DHandleRepImpl::AddRuler(const Krx3DPoint& origin, const Krx3DVector& direction) {
    Place(std::make_unique<HevKrUI3DFixedRulerRHN>(origin, direction), Overrides::None, false, kAppend);
}

void HevKrUI3DHandleRepImpl::SetRulerAt(int index, const Krx3DPoint& origin, const Krx3DVector& direction) {
    if (index == kAppend) {
        return;
    }
    Place(std::make_unique<HevKrUI3DFixedRulerRHN>(origin, direction), Overrides::None, false, index);
}

void HevKrUI3DHandleRepImpl::AddScreenRuler(const Krx3DPoint& origin, int selector) {
    // Just the selector 1 is passed on as 1; other values count as 0, so 2 gives the same ruler as
    // 0.
    Place(std::make_unique<HevKrUI3DFixedRulerRHN>(origin, selector == 1 ? 1 : 0), Overrides::None, false, kAppend);
}

void HevKrUI3DHandleRepImpl::SetScreenRulerAt(int index, const Krx3DPoint& origin, int selector) {
    if (index == kAppend) {
        return;
    }
    Place(std::make_unique<HevKrUI3DFixedRulerRHN>(origin, selector == 1 ? 1 : 0), Overrides::None, false, index);
}

HevKrWString HevKrUI3DHandleRepImpl::TextOf(const HevKrString& key, bool hasLiteral,
                                            const HevKrWString& literal) const {
    // The flag decides, not the content: an empty literal is returned as it is and the key is not
    // looked up. Without a literal, an empty key gives an empty text.
    if (hasLiteral) {
        return literal;
    }
    HevKrWString text;
    if (key.GetLength() > 0) {
        GetNlsText(m_messageGroup.GetData(), key, text);
    }
    return text;
}

void HevKrUI3DHandleRepImpl::AddTextLine(const Krx3DPoint& point, const Krx3DVector& direction, const HevKrString& key,
                                         bool outline, bool second, bool hasLiteral, const HevKrWString& literal) {
    PlaceText(kAppend, point, direction, key, outline, second, hasLiteral, literal);
}

void HevKrUI3DHandleRepImpl::SetTextLineAt(int index, const Krx3DPoint& point, const Krx3DVector& direction,
                                           const HevKrString& key, bool outline, bool second, bool hasLiteral,
                                           const HevKrWString& literal) {
    if (index == kAppend) {
        return;  // not an index of the container
    }
    PlaceText(index, point, direction, key, outline, second, hasLiteral, literal);
}

void HevKrUI3DHandleRepImpl::PlaceText(int index, const Krx3DPoint& point, const Krx3DVector& direction,
                                       const HevKrString& key, bool outline, bool second, bool hasLiteral,
                                       const HevKrWString& literal) {
    // outline: the text dot; second: no leader. The leader is the size
    // attribute long.
    auto text = std::make_unique<HevKrUI3DFixedPointTxtLineRHN>(
        point, direction, Krx3DPoint(), m_viewFixed, m_screenSized, false, TextOf(key, hasLiteral, literal),
        static_cast<float>(HevKrUI3DTextHeight()), m_attributes->GetTextSize(), outline, second);
    // These two are not constructor arguments, so they must be set before Place takes the drawable
    // over.
    text->beyond = m_textBeyond;
    text->beyondBase = m_textBeyondBase;
    Place(std::move(text), Overrides::ColorOnly, true, index);
}

void HevKrUI3DHandleRepImpl::SetPointLeaderAt(int index, const Krx3DPoint& point, const Krx3DVector& direction,
                                              double length, bool withLeader) {
    auto drawable = std::make_unique<HevKrUI3DFixedPointLineRHN>(point, direction, Krx3DPoint(), m_viewFixed,
                                                                 m_screenSized, true, static_cast<float>(length),
                                                                 withLeader);
    // A negative index appends here, where the other replacing calls turn away only kAppend
    // itself.
    Place(std::move(drawable), Overrides::ColorOnly, false, index < 0 ? kAppend : index);
}

void HevKrUI3DHandleRepImpl::AddWorkPlane(const KrxMatPlane& plane) {
    Place(std::make_unique<HevKrUI3DFixedWorkPlaneRHN>(plane, m_attributes->IsActive()), Overrides::ColorOnly,
          false, kAppend);
}

void HevKrUI3DHandleRepImpl::ClearDrawables() {
    if (HevKrUI3DContRepRHN* container = GetDrawableContainer()) {
        container->ClearItems();
    }
}

// Can run twice, from ReleaseParent and again from the destructor. By then the own container is
// forgotten and the ownership flag is false, so the second run removes nothing.
void HevKrUI3DHandleRepImpl::DetachFromParent() {
    if (m_ownContainer != nullptr) {
        HevKrUI3DContRepRHN* holder = nullptr;
        // Looks for the holder the way the constructor chose it: the parent's own container first,
        // else the display container with the stored id.
        if (m_parent && m_parent->m_ownContainer != nullptr) {
            holder = m_parent->m_ownContainer;
        } else if (m_display != nullptr) {
            holder = m_display->GetContainer(m_containerId);
        }
        RemoveFromHolder(holder, m_ownContainer, m_indexInParent);
        ForgetOwnContainer();  // deleted, with the containers inside it
        return;
    }
    // Only the container this representation registered: a child knows its
    // parent's container by the same id and must not take it away.
    if (m_display != nullptr && m_ownsDisplayContainer) {
        m_display->RemoveContainer(m_containerId);
        m_containerId = -1;
        m_ownsDisplayContainer = false;
    }
}

void HevKrUI3DHandleRepImpl::ReleaseParent() {
    // The own container sits in the parent's: it leaves before the parent
    // may go.
    if (m_parent) {
        DetachFromParent();
        // Done here because the destructor skips the sibling list once m_parent is empty, which
        // would leave the former parent with a dangling pointer.
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parent.Reset();
}

void HevKrUI3DHandleRepImpl::RemoveAt(int index) {
    if (m_ownContainer != nullptr) {
        m_ownContainer->RemoveItem(index);
    } else if (m_display != nullptr && m_ownsDisplayContainer) {
        m_display->RemoveContainerItem(m_containerId, index);
    }
}

void HevKrUI3DHandleRepImpl::SetVisibleAt(int index, bool visible) {
    if (m_ownContainer != nullptr) {
        m_ownContainer->SetItemVisible(index, visible);
    } else if (m_display != nullptr && m_ownsDisplayContainer) {
        // Visibility is set on the selected container, so the selection has to precede it.
        m_display->SelectContainer(m_containerId);
        m_display->SetObjectVisible(index, visible);
    }
}

// Stored only. Drawables pick it up when they are next placed or refitted, those already shown
// stay as they are, and no redraw is asked for.
void HevKrUI3DHandleRepImpl::SetColorOverride(int red, int green, int blue) {
    m_colorOverride = true;
    m_overrideRed = red;
    m_overrideGreen = green;
    m_overrideBlue = blue;
}

void HevKrUI3DHandleRepImpl::SetPatternOverride(int type) {
    m_patternOverride = true;
    m_patternType = type;
}

void HevKrUI3DHandleRepImpl::SetWidthOverride(int width) {
    m_widthOverride = true;
    m_overrideWidth = width;
}

void HevKrUI3DHandleRepImpl::SetScreenSized(bool on) {
    // Keeps just the value before the latest call. Starting from true, one call with false saves
    // true; a second call with false saves false. The new flag reaches drawables made or updated
    // afterwards.
    m_savedScreenSized = m_screenSized;
    m_screenSized = on;
}

// A child asks upwards until a side without a parent answers. That side refreshes its copy from
// the tool container, or returns the last known origin when there is none.
Krx3DPoint HevKrUI3DHandleRepImpl::GetOrigin() {
    if (m_parent) {
        return m_parent->GetOrigin();
    }
    if (m_toolContainer) {
        m_origin = m_toolContainer->GetOrigin();
    }
    return m_origin;
}

bool HevKrUI3DHandleRepImpl::Pick(const Krx3DLine& pickLine, double tolerance, Krx3DPoint& closest,
                                  double& score) const {
    if (m_display == nullptr || !m_attributes->IsActive()) {
        return false;
    }
    // The own container is asked directly, past the display, so the display's visibility has to be
    // tested here.
    if (m_ownContainer != nullptr) {
        return m_display->IsVisible() && m_ownContainer->Pick(-1, pickLine, tolerance, closest, score);
    }
    return m_display->Pick(m_containerId, pickLine, tolerance, closest, score);
}

std::unique_ptr<HevKrUI3DFixedArrowRHN> HevKrUI3DHandleRepImpl::MakeArrow(const Krx3DPoint& point,
                                                                         const Krx3DVector& vector, double length,
                                                                         double headRatio) const {
    // The head is given as a share of the whole length: length 20 with a ratio of 0.25 makes a
    // head of 5.
    return std::make_unique<HevKrUI3DFixedArrowRHN>(point, vector, length, length * headRatio, Krx3DPoint(),
                                                    m_viewFixed, m_screenSized);
}

void HevKrUI3DHandleRepImpl::Redraw() const {
    if (m_display == nullptr) {
        return;
    }
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->DeferredRedraw();
    }
}

void HevKrUI3DHandleRepImpl::ForwardRedraw() { Redraw(); }

void HevKrUI3DHandleRepImpl::SetHighlight(bool active, bool dim) {
    m_attributes->SetActivity(active, dim);
    ForwardRedraw();
}

void HevKrUI3DHandleRepImpl::SetColor(int red, int green, int blue) {
    m_attributes->SetColor(red, green, blue);
    ForwardRedraw();
}

void HevKrUI3DHandleRepImpl::SetSelected(bool selected) {
    m_attributes->SetSelected(selected);
    // A selected width of 1 or less leaves the line width alone. With 3, selecting sets 3 and
    // deselecting sets 1, so a width set earlier through SetLineWidth does not come back.
    if (m_selectedWidth > 1) {
        m_attributes->SetLineWidth(selected ? m_selectedWidth : 1);
    }
    ForwardRedraw();
}

void HevKrUI3DHandleRepImpl::SetLinePattern(int type) {
    m_attributes->SetLinePattern(type);
    ForwardRedraw();
}

void HevKrUI3DHandleRepImpl::SetLineWidth(int width) {
    m_attributes->SetLineWidth(width);
    ForwardRedraw();
}

// Resets the state held in the attributes; no transform is touched, whatever the name says.
void HevKrUI3DHandleRepImpl::ResetTransform() {
    m_attributes->ResetState();
    ForwardRedraw();
}

void HevKrUI3DHandleRepImpl::SetTextSize(double size) {
    m_attributes->SetTextSize(size);
    ForwardRedraw();
}

void HevKrUI3DHandleRepImpl::SetName(const HevKrString& name) { m_attributes->SetName(name); }

// Asks for no redraw, unlike the colour and width setters, so the caller has to request one to see
// the change at once.
void HevKrUI3DHandleRepImpl::SetVisible(bool visible) { m_attributes->SetVisible(visible); }
