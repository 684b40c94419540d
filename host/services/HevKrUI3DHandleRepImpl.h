// Host side of a handle representation: owns a copy of its attribute block,
// places its drawables in a container of the tool's display conduit (its own
// container when it sits under a parent representation, else the display's
// container registered for it), adds and replaces them by index and forwards
// attribute changes with a deferred redraw.
#pragma once

#include <memory>
#include <vector>

#include "host/services/HevKrUI3DDisplayRHN.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"

class HevKrUI3DToolContImpl;

class HevKrUI3DHandleRepImpl : public HevKrUI3DHandleRepHost {
    HEVKR_DECLARE_CLASS(HevKrUI3DHandleRepImpl, HevKrUI3DHandleRepHost)
    // Under a parent: the display is the parent's; a new own container joins
    // the parent's own container, or (without one) the display's most
    // recently registered container.
    HevKrUI3DHandleRepImpl(HevKrUI3DHandleRepImpl* parent, bool containerFlag,
                           const HevKrUI3DHandleAttrImpl& attributes, bool screenSized, bool viewFixed);
    // Under a tool container: a new container is registered with its display.
    HevKrUI3DHandleRepImpl(HevKrUI3DToolContImpl* toolContainer, bool containerFlag,
                           const HevKrUI3DHandleAttrImpl& attributes, bool screenSized, bool viewFixed);
    ~HevKrUI3DHandleRepImpl() override;

    void AddArrow(const Krx3DPoint& point, const Krx3DVector& vector, double length, double headRatio,
                  int style) override;
    void SetArrowAt(int index, const Krx3DPoint& point, const Krx3DVector& vector, double length, double headRatio,
                    int style, int extra) override;
    void AddLine(const Krx3DPoint& start, const Krx3DPoint& end, int style) override;
    void SetLineAt(int index, const Krx3DPoint& start, const Krx3DPoint& end, int style) override;
    void AddPoint(const Krx3DPoint& point) override;
    void SetPointAt(int index, const Krx3DPoint& point, int style) override;
    void AddPolylines(const std::vector<double>& coordinates, bool segments) override;
    void SetPolylineAt(int index, const std::vector<double>& coordinates);
    void AddPlaneArc(const Krx3DPoint& centre, const Krx3DVector& normal, const Krx3DVector& startDirection,
                     double radius, double startAngle, double endAngle) override;
    // The light symbol: a cylinder with a cone along the direction, size
    // long (head size x factor), never picked.
    void AddLight(const Krx3DPoint& point, const Krx3DVector& direction, double size, double factor) override;
    void SetPlaneArcAt(int index, const Krx3DPoint& centre, const Krx3DVector& normal,
                       const Krx3DVector& startDirection, double radius, double startAngle, double endAngle) override;
    void AddRuler(const Krx3DPoint& origin, const Krx3DVector& direction) override;
    void SetRulerAt(int index, const Krx3DPoint& origin, const Krx3DVector& direction) override;
    void AddScreenRuler(const Krx3DPoint& origin, int selector) override;
    void SetScreenRulerAt(int index, const Krx3DPoint& origin, int selector) override;
    void AddTextLine(const Krx3DPoint& point, const Krx3DVector& direction, const HevKrString& key, bool outline,
                     bool second, bool hasLiteral, const HevKrWString& literal) override;
    void SetTextLineAt(int index, const Krx3DPoint& point, const Krx3DVector& direction, const HevKrString& key,
                       bool outline, bool second, bool hasLiteral, const HevKrWString& literal) override;
    void SetPointLeaderAt(int index, const Krx3DPoint& point, const Krx3DVector& direction, double length,
                          bool withLeader) override;
    // A work plane square, active as the attributes are at the call.
    void AddWorkPlane(const KrxMatPlane& plane) override;
    void ClearDrawables() override;
    void DetachFromParent() override;
    void ReleaseParent() override;
    void RemoveAt(int index);
    void SetVisibleAt(int index, bool visible);

    void SetColorOverride(int red, int green, int blue) override;
    void ClearColorOverride() override { m_colorOverride = false; }
    void SetPatternOverride(int type) override;
    void ClearPatternOverride() override { m_patternOverride = false; }
    void SetWidthOverride(int width) override;
    void ClearWidthOverride() override { m_widthOverride = false; }
    void SetMessageGroup(const HevKrString& group) override { m_messageGroup = group; }
    const HevKrString& GetMessageGroup() const { return m_messageGroup; }
    void SetScreenSized(bool on);
    void RestoreScreenSized() { m_screenSized = m_savedScreenSized; }
    void SetTextBeyond(bool on, const Krx3DPoint& base) override {
        m_textBeyond = on;
        m_textBeyondBase = base;
    }

    void SetHighlight(bool active, bool dim) override;
    void SetColor(int red, int green, int blue) override;
    void SetSelected(bool selected) override;
    void SetSelectedWidth(int width) override { m_selectedWidth = width; }
    void SetLinePattern(int type) override;
    void SetLineWidth(int width) override;
    void ResetTransform() override;
    void SetTextSize(double size) override;
    void SetName(const HevKrString& name) override;
    bool IsVisible() const { return m_attributes->IsVisible(); }
    void SetVisible(bool visible);
    bool IsActive() const { return m_attributes->IsActive(); }
    // A handle picks through this representation: its texts are handles
    // themselves (a press on them picks the handle), and the view's text
    // layout leaves them where a press finds them.
    void MarkAsHandle();

    const HevKrUI3DHandleAttrImpl& GetAttributes() const override { return *m_attributes; }
    HevKrUI3DHandleAttrImpl& GetAttributesRef() { return *m_attributes; }
    HevKrUI3DDisplayRHN* GetDisplay() const { return m_display; }
    bool IsScreenSized() const { return m_screenSized; }
    bool IsViewFixed() const { return m_viewFixed; }
    HevKrUI3DContRepRHN* GetOwnContainer() const { return m_ownContainer; }
    int GetContainerId() const { return m_containerId; }
    int GetIndexInParent() const { return m_indexInParent; }
    // The container the drawables go to: the own one, else the display's
    // container of this representation's id (null when neither exists).
    HevKrUI3DContRepRHN* GetDrawableContainer() const;
    // From the parent when there is one, else the tool container's origin.
    Krx3DPoint GetOrigin();
    // Through the conduit, only while the attributes are active: the
    // container's pick (score in and out, tolerance in pixels).
    bool Pick(const Krx3DLine& pickLine, double tolerance, Krx3DPoint& closest, double& score) const;
    // A deferred redraw of the active document when there is a display.
    void Redraw() const;

private:
    enum class Overrides { All, ColorOnly, None };
    // Gives a new drawable its placement and attributes (with the overrides
    // applied as the kind allows), then appends it or replaces the drawable
    // at the index.
    void Place(std::unique_ptr<HevKrUI3DBaseObjectRHN> drawable, Overrides which, bool whiteDefault, int index);
    // The drawable at the index of the container Place would replace it in,
    // when it is a T: a replacement by another T is then made in place.
    template <class T>
    T* ReusableAt(int index) const;
    // What Place gives a drawable replaced at its index, for one that stays
    // where it is.
    void Refit(HevKrUI3DBaseObjectRHN& drawable, Overrides which);
    // Attributes and overrides as the kind allows.
    void Dress(HevKrUI3DBaseObjectRHN& drawable, Overrides which, bool whiteDefault);
    // index: the drawable to replace, or the append marker.
    void PlaceText(int index, const Krx3DPoint& point, const Krx3DVector& direction, const HevKrString& key,
                   bool outline, bool second, bool hasLiteral, const HevKrWString& literal);
    std::unique_ptr<HevKrUI3DFixedArrowRHN> MakeArrow(const Krx3DPoint& point, const Krx3DVector& vector,
                                                      double length, double headRatio) const;
    HevKrWString TextOf(const HevKrString& key, bool hasLiteral, const HevKrWString& literal) const;
    void ForwardRedraw();
    // The own container went with the container holding it: this
    // representation and those inside it forget theirs.
    void ForgetOwnContainer();

    HevKrUI3DDisplayRHN* m_display = nullptr;
    HevKrUI3DContRepRHN* m_ownContainer = nullptr;  // owned by the container it sits in
    HevKrRefPtr<HevKrUI3DHandleAttrImpl> m_attributes;
    HevKrRefPtr<HevKrUI3DHandleRepImpl> m_parent;
    // The representations made under this one (not held: each holds this).
    std::vector<HevKrUI3DHandleRepImpl*> m_children;
    HevKrRefPtr<HevKrUI3DToolContImpl> m_toolContainer;
    HevKrString m_messageGroup;
    int m_containerId = -1;
    bool m_ownsDisplayContainer = false;  // registered by this representation
    bool m_handle = false;                // MarkAsHandle
    int m_indexInParent = -1;
    bool m_viewFixed;
    bool m_screenSized;
    bool m_savedScreenSized;
    bool m_textBeyond = false;
    Krx3DPoint m_textBeyondBase;
    bool m_colorOverride = false;
    int m_overrideRed = 0;
    int m_overrideGreen = 0;
    int m_overrideBlue = 0;
    int m_selectedWidth = 1;
    bool m_patternOverride = false;
    int m_patternType = 1;
    bool m_widthOverride = false;
    int m_overrideWidth = 1;
    Krx3DPoint m_origin;
    // The attributes with the overrides, for the drawable being placed.
    HevKrUI3DHandleAttrImpl m_custom;
};
