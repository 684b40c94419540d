// What a 3D handle or a preview element looks like in the viewports: arrows,
// lines, points, polylines and texts, drawn with shared attributes. The
// representation forwards to its host side, installed by the host services
// through the maker; without one it draws nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"

class HevKrUI3DToolCont;
class HevKrUI3DToolContHost;

// What the host side of a representation offers. Set-at operations replace
// the drawable at an index of the representation's container (an index
// outside it changes nothing).
class HevKrUI3DHandleRepHost : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUI3DHandleRepHost, HevKrEventSubscriber)
    ~HevKrUI3DHandleRepHost() override = default;

    virtual void AddArrow(const Krx3DPoint& point, const Krx3DVector& vector, double length, double headRatio,
                          int style) = 0;
    virtual void SetArrowAt(int index, const Krx3DPoint& point, const Krx3DVector& vector, double length,
                            double headRatio, int style, int extra) = 0;
    virtual void AddLine(const Krx3DPoint& start, const Krx3DPoint& end, int style) = 0;
    virtual void SetLineAt(int index, const Krx3DPoint& start, const Krx3DPoint& end, int style) = 0;
    virtual void AddPoint(const Krx3DPoint& point) = 0;
    virtual void SetPointAt(int index, const Krx3DPoint& point, int style) = 0;
    // Three doubles per point, or six per segment with the segments flag.
    virtual void AddPolylines(const std::vector<double>& coordinates, bool segments) = 0;
    // key: a message key of the message group; literal: shown as it stands
    // when hasLiteral is set.
    virtual void AddTextLine(const Krx3DPoint& point, const Krx3DVector& direction, const HevKrString& key,
                             bool outline, bool second, bool hasLiteral, const HevKrWString& literal) = 0;
    virtual void SetTextLineAt(int index, const Krx3DPoint& point, const Krx3DVector& direction,
                               const HevKrString& key, bool outline, bool second, bool hasLiteral,
                               const HevKrWString& literal) = 0;
    virtual void ClearDrawables() = 0;
    // Takes the representation's drawables out of the display.
    virtual void DetachFromParent() = 0;
    virtual void ReleaseParent() = 0;

    virtual void SetColorOverride(int red, int green, int blue) = 0;
    virtual void ClearColorOverride() = 0;
    virtual void SetPatternOverride(int type) = 0;
    virtual void ClearPatternOverride() = 0;
    virtual void SetWidthOverride(int width) = 0;
    virtual void ClearWidthOverride() = 0;
    virtual void SetMessageGroup(const HevKrString& group) = 0;

    // Attribute setters, each followed by a deferred redraw.
    virtual void SetHighlight(bool active, bool dim) = 0;
    virtual void SetColor(int red, int green, int blue) = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual void SetSelectedWidth(int width) = 0;
    virtual void SetLinePattern(int type) = 0;
    virtual void SetLineWidth(int width) = 0;
    virtual void ResetTransform() = 0;
    virtual void SetTextSize(double size) = 0;
    virtual void SetName(const HevKrString& name) = 0;

    virtual const HevKrUI3DHandleAttrImpl& GetAttributes() const = 0;

    // Items a host may not draw: the default adds nothing.
    virtual void AddArc(const Krx3DPoint& centre, const Krx3DVector& start, const Krx3DVector& end, double radius,
                        double angle, double size) {
        (void)centre, (void)start, (void)end, (void)radius, (void)angle, (void)size;
    }
    // An arc about the centre, in the plane whose X axis is the start
    // direction and whose Y axis is normal x start direction, between the
    // angles (radians): appended, or in place of the item at the index.
    virtual void AddPlaneArc(const Krx3DPoint& centre, const Krx3DVector& normal, const Krx3DVector& startDirection,
                             double radius, double startAngle, double endAngle) {
        (void)centre, (void)normal, (void)startDirection, (void)radius, (void)startAngle, (void)endAngle;
    }
    virtual void SetPlaneArcAt(int index, const Krx3DPoint& centre, const Krx3DVector& normal,
                               const Krx3DVector& startDirection, double radius, double startAngle, double endAngle) {
        (void)index, (void)centre, (void)normal, (void)startDirection, (void)radius, (void)startAngle,
            (void)endAngle;
    }
    // A text at a point: by default a text line without leader and without
    // contour, the second text after the main one.
    virtual void AddPointText(const Krx3DPoint& point, const HevKrWString& text, const HevKrWString& second) {
        AddTextLine(point, Krx3DVector(0, 0, 0), HevKrString(), false, true, true, JoinTexts(text, second));
    }
    virtual void SetPointTextAt(int index, const Krx3DPoint& point, const HevKrWString& text,
                                const HevKrWString& second) {
        SetTextLineAt(index, point, Krx3DVector(0, 0, 0), HevKrString(), false, true, true, JoinTexts(text, second));
    }
    static HevKrWString JoinTexts(const HevKrWString& text, const HevKrWString& second) {
        return second.GetLength() > 0 ? text + HevKrWString(u" ") + second : text;
    }
    // Visibility of the whole representation and of one item; removal of one.
    virtual void SetVisible(bool visible) { (void)visible; }
    virtual void SetVisibleAt(int index, bool visible) { (void)index, (void)visible; }
    virtual void RemoveAt(int index) { (void)index; }
    // Further items; a host without them draws nothing for them.
    virtual void AddLight(const Krx3DPoint& point, const Krx3DVector& direction, double size, double factor) {
        (void)point, (void)direction, (void)size, (void)factor;
    }
    virtual void AddPointLine(const Krx3DPoint& point, const Krx3DVector& direction, int kind, int flags) {
        (void)point, (void)direction, (void)kind, (void)flags;
    }
    // A filled point marker at the end of a leader of the length (pixels)
    // along the direction from the point, the leader drawn only when asked
    // for: appended for a negative index, else in place of the item there.
    virtual void SetPointLeaderAt(int index, const Krx3DPoint& point, const Krx3DVector& direction, double length,
                                  bool withLeader) {
        (void)index, (void)point, (void)direction, (void)length, (void)withLeader;
    }
    // A ruler through the origin along the direction (drawn only while the
    // direction lies near a screen axis), or along the screen's horizontal
    // (selector 1) or vertical axis (any other selector); appended, or in
    // place of the item at the index.
    virtual void AddRuler(const Krx3DPoint& origin, const Krx3DVector& direction) { (void)origin, (void)direction; }
    virtual void SetRulerAt(int index, const Krx3DPoint& origin, const Krx3DVector& direction) {
        (void)index, (void)origin, (void)direction;
    }
    virtual void AddScreenRuler(const Krx3DPoint& origin, int selector) { (void)origin, (void)selector; }
    virtual void SetScreenRulerAt(int index, const Krx3DPoint& origin, int selector) {
        (void)index, (void)origin, (void)selector;
    }
    virtual void AddWorkPlane(const KrxMatPlane& plane) { (void)plane; }
    virtual void AddChild(HevKrUI3DHandleRepHost* child) { (void)child; }
    // The pixel-sized flag of new items: set (keeping the present one) and
    // put back.
    virtual void SetScreenSized(bool on) { (void)on; }
    virtual void RestoreScreenSized() {}
    // Texts made afterwards stand wholly past their point as seen from the
    // base on the screen (a frame's letter past its axis tip); off, at their
    // point.
    virtual void SetTextBeyond(bool on, const Krx3DPoint& base) { (void)on, (void)base; }
};

class HevKrUI3DHandleRep : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUI3DHandleRep, HevKrEventSubscriber)
    // Drawn through the tool container's display. The container flag is
    // kept; screenSized and viewFixed place the drawables.
    HevKrUI3DHandleRep(HevKrUI3DToolCont* toolContainer, bool ownContainer, const HevKrUI3DHandleAttrImpl& attributes,
                       int screenSized, int viewFixed);
    // Drawn inside the parent representation's container.
    HevKrUI3DHandleRep(HevKrUI3DHandleRep* parent, bool ownContainer, const HevKrUI3DHandleAttrImpl& attributes,
                       int screenSized, int viewFixed);
    ~HevKrUI3DHandleRep() override;

    // The head length is length times the head factor.
    void AddArrow(const Krx3DPoint& point, const Krx3DVector& direction, double length, double headFactor);
    void SetArrowAt(int index, const Krx3DPoint& point, const Krx3DVector& direction, double length,
                    double headFactor);
    void AddLine(const Krx3DPoint& start, const Krx3DPoint& end);
    void SetLineAt(int index, const Krx3DPoint& start, const Krx3DPoint& end);
    void AddPoint(const Krx3DPoint& point, double size = 0.0, bool flag = false);
    void SetPointAt(int index, const Krx3DPoint& point);
    // Draws nothing: the host side has no point markers.
    void AddPointMarkers(const std::vector<double>& coordinates);
    // One polyline through the whole list, or one two-point drawable per pair
    // of points with the pairs flag.
    void AddPolylines(const std::vector<double>& coordinates, bool pairs);
    // A wide text is shown as it stands; otherwise the narrow text is a key of
    // the message table named by the representation's name. The outline flag
    // counts only while "_GRAPHICS_TEXT_WITHOUT_CONTOUR" is not set in the
    // environment. Without a colour override the text is white.
    void AddTextLine(const Krx3DPoint& anchor, const Krx3DVector& direction, const HevKrString& text, bool outline,
                     bool second, const HevKrWString* wideText, double scale);
    void SetTextLineAt(int index, const Krx3DPoint& anchor, const Krx3DVector& direction, const HevKrString& text,
                       bool outline, bool second, const HevKrWString* wideText, double scale);
    void ClearDrawables();
    // Takes the drawables out of the display.
    void RemoveDrawables();
    // Drops the parent link, then the host side (its drawables go with it);
    // the representation stays, drawing nothing.
    void ReleaseImplementation();

    void SetName(const HevKrString& name);
    const HevKrString& GetName() const { return m_name; }
    // The message table keyed texts are translated in: the one set here,
    // else the table named like the representation.
    void SetMessageGroup(const HevKrString& group);
    const HevKrString& GetMessageGroup() const { return m_messageGroup.GetLength() > 0 ? m_messageGroup : m_name; }
    void SetColorOverride(int red, int green, int blue);
    void ClearColorOverride();
    void SetPatternOverride(int type);
    void ClearPatternOverride();
    void SetLinePattern(int type);
    void SetLineWidth(int width);
    // The attributes' text height and the process-wide text height.
    void SetTextHeight(double height);

    // ---- the positional operations subclasses fill; nothing in the base ----
    virtual void Refresh() {}
    virtual void SetPosition(const Krx3DPoint& point) { (void)point; }
    virtual void SetText(const HevKrWString& text) { (void)text; }
    virtual void SetLabel(const HevKrString& text) { (void)text; }
    virtual void SetDirection(const Krx3DVector& direction) { (void)direction; }
    // The attribute block's visible flag (no redraw by itself).
    virtual void Show(bool visible);
    // The enabled look: enabled, or not grey when disabled, keeps the own colour.
    virtual void SetEnabledState(bool enabled, bool greyWhenDisabled);
    bool IsShown() const { return m_shown; }
    // Items by index.
    void ShowItem(int index, bool visible);
    void RemoveItem(int index);
    void AddArc(const Krx3DPoint& centre, const Krx3DVector& start, const Krx3DVector& end, double radius,
                double angle, double size);
    // An arc about the normal through the centre, from the start direction
    // (angle 0) towards normal x start direction; appended or replacing.
    void AddPlaneArc(const Krx3DPoint& centre, const Krx3DVector& normal, const Krx3DVector& startDirection,
                     double radius, double startAngle, double endAngle);
    void ReplaceArc(int index, const Krx3DPoint& centre, const Krx3DVector& normal, const Krx3DVector& startDirection,
                    double radius, double startAngle, double endAngle);
    void AddPointText(const Krx3DPoint& point, const HevKrWString& text, const HevKrWString& second);
    void ReplacePointText(int index, const Krx3DPoint& point, const HevKrWString& text, const HevKrWString& second);
    // Texts made afterwards stand past their point as seen from the base.
    void SetTextBeyond(bool on, const Krx3DPoint& base);
    // The text along a direction; a contour only when asked for and allowed.
    void ReplacePointTextLine(int index, const Krx3DPoint& point, const Krx3DVector& direction,
                              const HevKrWString& text, bool contour, const HevKrWString& second);
    static bool ContourAllowed();
    void AddLight(const Krx3DPoint& point, const Krx3DVector& direction, double size, double factor);
    void AddPointLine(const Krx3DPoint& point, const Krx3DVector& direction, int kind, int flags);
    // A point marker with an optional leader: appended (negative index) or
    // in place of the item at the index.
    void SetPointLeaderAt(int index, const Krx3DPoint& point, const Krx3DVector& direction, double length,
                          bool withLeader);
    // Rulers along a direction or a screen axis (selector 1 horizontal, else
    // vertical), appended or replacing the item at the index.
    void AddRuler(const Krx3DPoint& origin, const Krx3DVector& direction);
    void ReplaceRuler(int index, const Krx3DPoint& origin, const Krx3DVector& direction);
    void AddScreenRuler(const Krx3DPoint& origin, int selector);
    void ReplaceScreenRuler(int index, const Krx3DPoint& origin, int selector);
    void AddWorkPlane(const KrxMatPlane& plane);
    // The other drawable's items become a child item of this one.
    void AddChildRep(HevKrUI3DHandleRep* child);
    // Styles of the items that follow, and their end.
    void SetNextColor(int red, int green, int blue) { SetColorOverride(red, green, blue); }
    void ClearNextColor() { ClearColorOverride(); }
    void SetNextLinePattern(int kind) { SetPatternOverride(kind); }
    void ClearNextLinePattern() { ClearPatternOverride(); }
    void SetNextLineWidth(int width);
    void ClearNextLineWidth();
    // Items added until PopPixelSized keep their size on screen (or not).
    void PushPixelSized(bool on);
    void PopPixelSized();

    virtual void SetHighlight(int active, int dim);
    virtual void SetColor(int red, int green, int blue);
    // The state is not used by the plain representation.
    virtual void ResetTransform(int state);
    // With a width above 1, it becomes the selected line width.
    virtual void SetSelected(bool selected, int width);

    HevKrUI3DHandleRepHost* GetImpl() const { return m_impl.Get(); }

    using Maker = std::function<HevKrRefPtr<HevKrUI3DHandleRepHost>(
        HevKrUI3DToolContHost* toolContainer, HevKrUI3DHandleRepHost* parent, bool ownContainer,
        const HevKrUI3DHandleAttrImpl& attributes, bool screenSized, bool viewFixed)>;
    static void SetMaker(Maker maker);
    static bool HasMaker();

private:
    bool OutlineAllowed(bool outline) const;

    HevKrString m_name;
    HevKrString m_messageGroup;
    bool m_shown = true;
    HevKrRefPtr<HevKrUI3DHandleRep> m_parent;
    HevKrRefPtr<HevKrUI3DHandleRepHost> m_impl;
};

// A text label: a main text ("-" at first) and an optional second text, at a
// point or along a direction; item 0 is re-placed at every change.
class HevKrUI3DTextHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DTextHandleRep, HevKrUI3DHandleRep)
    HevKrUI3DTextHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes,
                           int screenAnchored, int pixelSized, bool contour, bool redrawNow);
    void SetPosition(const Krx3DPoint& point) override;
    // The second text; empty removes it.
    void SetText(const HevKrWString& text) override;
    // The main text; empty keeps the previous one.
    void SetLabel(const HevKrString& text) override;
    virtual void SetTextDirection(const Krx3DVector& direction, int mode);
    // The text stands wholly past its position as seen from the base, a few
    // pixels clear of it on the screen (a frame's letter past its axis tip).
    void SetBeyond(const Krx3DPoint& base);
    // A caption that says what the main text is: the key's text in the
    // table, its "/P01" taking the main text without its padding blanks
    // (an order " 4" shows "Order 4"). Without the key in the table the main
    // text shows alone.
    void SetCaption(const HevKrString& table, const HevKrString& key);
    // The order caption for an option handle named "...OrderU...",
    // "...OrderV..." or "...Order...": an order label names the order it
    // shows, a bare number on the model says nothing. Other names keep the
    // main text alone.
    void SetOrderCaptionFor(const std::string& handleName);

    const Krx3DPoint& GetPosition() const { return m_position; }
    const HevKrString& GetMainText() const { return m_text; }
    const HevKrWString& GetSecondText() const { return m_label; }
    // The main text as drawn: a key that the drawable's message table
    // (GetMessageGroup) defines shows that table's text; any other main text
    // (a number, a letter, a key no table holds) shows as it stands, within
    // its caption where one is set.
    HevKrWString GetShownText() const;

private:
    void Replace();

    Krx3DPoint m_position;
    Krx3DVector m_direction{1, 0, 0};
    HevKrString m_text{"-"};
    HevKrWString m_label;
    bool m_hasDirection = false;
    bool m_beyond = false;
    Krx3DPoint m_beyondBase;
    HevKrString m_captionTable;
    HevKrString m_captionKey;
    bool m_contour;
    int m_directionMode = 0;
};

// The arrow at a net edge or curve end: item 0 a point, item 1 an arrow of
// head ratio 0.3 (length 6 at first).
class HevKrUI3DExtrapolHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DExtrapolHandleRep, HevKrUI3DHandleRep)
    HevKrUI3DExtrapolHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes);
    void SetPosition(const Krx3DPoint& point) override;
    void SetDirection(const Krx3DVector& direction) override;
    // Shows or hides both items; the attribute block's flag is not used.
    void Show(bool visible) override;
    void SetLength(double length);
    bool IsArrowShown() const { return m_arrowShown; }
    double GetLength() const { return m_length; }

private:
    double m_length = 6.0;
    Krx3DPoint m_position;
    Krx3DVector m_direction{1, 0, 0};
    bool m_arrowShown = true;
};
