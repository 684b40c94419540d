// The 3D cursor a handle shows at its position while the mouse is over it:
// six axis arrows, two rotation arcs, a centre, optional axis labels and a
// context label, all drawn in one tool container that carries the cursor's
// frame (the drawables are given in cursor coordinates, the centre at the
// origin). Each part has its own host side; dragging a part moves the owner
// handle the way that part stands for (along an arrow, freely, about the
// rotation line), and the owner's own drag step does the rest, so the owner's
// tool sees an ordinary drag of the owner.
//
// At most one cursor is the current one of the process: showing a cursor
// hides the current one first.
//
// The owner is not counted (the owner holds the cursor); the owner clears it
// through Detach before it lets go. While a drag step runs the cursor keeps
// both itself and its owner alive, so an owner that is dropped by its tool
// inside the step is destroyed only when the step is over.
#pragma once

#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrString.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/KrxMatPlane.h"

class HevKrUI3DHandle;
class HevKrUI3DHandleHost;
class HevKrUI3DHandleRep;
class HevKrUI3DArrowHandleRep;
class HevKrUI3DMoveAbsHandleRep;
class HevKrUI3DRotateLightHandleRep;
class HevKrUI3DToolCont;
class HevKrUIContextMenu;

class HevKrUI3DCursorHandle : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUI3DCursorHandle, HevKrEventSubscriber)
    // The sub-handles, in the order of their drag kinds' table.
    enum SubHandle {
        kRotatePlus = 0,
        kRotateMinus,
        kLeft,
        kRight,
        kUp,
        kDown,
        kZMinus,
        kZPlus,
        kCentre,
        kMarker,
        kContext,
        kSubHandleCount
    };
    // The arrows, in the order of the arrow fields (-X, +X, +Y, -Y, -Z, +Z).
    enum Arrow { kArrowLeft = 0, kArrowRight, kArrowUp, kArrowDown, kArrowBack, kArrowFront, kArrowCount };

    HevKrUI3DCursorHandle(HevKrUI3DHandle* owner, double size, double centreScale, bool crosshairs);
    ~HevKrUI3DCursorHandle() override;

    // A new cursor for the owner (size 8, centre scale 0.6, no crosshairs).
    virtual void Clone(HevKrUI3DHandle* owner, HevKrRefPtr<HevKrUI3DCursorHandle>& out) const;
    // The owner's disconnect: every sub-handle is let go and leaves the
    // view; the owner is forgotten.
    virtual void Detach();

    // ---- look and visibility ----
    void Show(bool shown);
    void MakeCurrent();
    static void HideCurrent();
    void SetEnabledLook(bool enabled, bool greyWhenDisabled);
    void SetCrosshairs(bool on, bool force);
    void SetStyle(bool styleFlag, bool ctrlHeld);
    void SetCenterActive(bool active);
    void SetMarkerVisible(bool on) { m_markerOn = on; }
    void ShowSnapMarker(bool on, int snapKind);
    void ShowCenterCircle(bool on);
    void HighlightSubHandle(HevKrUI3DHandleHost* subHandle);
    // Arrow numbers 1 left, 2 right, 3 down, 4 up, 5 Z minus, 6 Z plus.
    void HighlightArrow(int arrow);
    void ClearHighlight();

    // ---- switches of the owner's hover and drag ----
    // A handle shows its cursor while a modifier is held, whatever its hover
    // rules say: with modifierHeld the cursor is shown (or hidden) at once
    // and a shown one is held, so that leaving its parts does not hide it.
    // Without modifierHeld, shown shows the cursor and false ends a hold:
    // a cursor the modifier alone kept is hidden, unless the pointer is on
    // one of its parts; a cursor the hover showed stays to the hover rules.
    void SetShown(bool shown, bool modifierHeld);
    // The six move arrows drawn and picked (their parts listen to the mouse)
    // or neither; the constraint displays keep to the switch.
    void SetMoveArrowsVisible(bool visible);
    // The direction arrow of a drag kind (1 left, 2 right, 3 down, 4 up, 5 Z
    // minus, 6 Z plus): one arrow of a second set, drawn along that arrow's
    // direction, that shows which direction a directional move follows. It
    // is only drawn, never picked. Other kinds hide the set.
    void ShowDirectionArrow(int kind);
    void HideDirectionArrows();
    // While not allowed, no direction arrow is drawn (a drag keeps its
    // direction and needs no marker of it).
    void SetArrowsAllowed(bool allowed);

    // ---- labels and menu ----
    void CreateLabels(const HevKrString& group, const HevKrString& contextKey, const HevKrString& xKey,
                      const HevKrString& yKey, const HevKrString& zKey, bool withAxis, bool withContext);
    void SetLabelKeys(const HevKrString& contextKey, const HevKrString& xKey, const HevKrString& yKey);
    void SetZLabelKey(const HevKrString& zKey);
    // texts: message group, menu name, radio group name, then the text of
    // every id (id + 3). Both lists are emptied.
    void SetMenuEntries(std::vector<HevKrString>& texts, std::vector<int>& ids, const HevKrWString& parameterName);
    void SetContextMenu(HevKrUIContextMenu* menu);

    // ---- frames ----
    void SetFrame(const Krx3DAxis& frame, bool keepOrigin);
    void MoveTo(const Krx3DAxis& axis);
    void MoveSubHandles(HevKrUI3DHandleHost* except, const Krx3DAxis& frame);
    void ResetFrame();
    void UpdateArrowDirections();
    void UpdateOriginMarker();
    // The world image of a cursor direction (not normalised).
    Krx3DVector LocalToWorld(const Krx3DVector& local) const;

    // ---- constraint displays ----
    void ShowPlane(const KrxMatPlane& plane);
    void ShowDirection(const Krx3DVector& vector);
    void ShowPlaneDirections(const Krx3DVector& minusX, const Krx3DVector& plusX, const Krx3DVector& minusY,
                             const Krx3DVector& plusY);
    void ShowLineDirections(const Krx3DVector& minusZ, const Krx3DVector& plusZ);
    void ShowRotationAbout(const Krx3DLine& line);
    void ShowRotation();
    void UpdatePlaneFromArrows();
    void SetConstraintDisplay(bool line, int axis, bool set);
    void UpdateRotationArcs();

    // ---- queries ----
    bool IsAwayFromCenter(const Krx3DPoint& point) const;
    Krx3DVector RotationTangent(const Krx3DAxis& frame) const;

    // ---- the sub-handles' events ----
    void OnSubHandleDrag(HevKrUIDlgChangeValueEvent& event, HevKrEventSender& sender, int code);
    void OnSubHandleHover(HevKrUIPreactivateEvent& event, HevKrEventSender& sender, int code);
    void OnSubHandleLeave(HevKrUIEndPreactivateEvent& event, HevKrEventSender& sender, int code);
    void OnSubHandleEdit(HevKrUIEditEvent& event, HevKrEventSender& sender, int code);
    void OnContextLabelDrag(HevKrUIDlgChangeValueEvent& event, HevKrEventSender& sender, int code);

    // ---- state ----
    HevKrUI3DHandle* GetOwner() const { return m_owner; }
    HevKrUI3DToolCont* GetContainer() const { return m_container.Get(); }
    HevKrUI3DHandleHost* GetSubHandle(int which) const;
    HevKrUI3DArrowHandleRep* GetArrow(int which) const;
    HevKrUI3DMoveAbsHandleRep* GetCentreMarker() const { return m_centreMarker.Get(); }
    HevKrUI3DMoveAbsHandleRep* GetOriginMarker() const { return m_originMarker.Get(); }
    HevKrUI3DRotateLightHandleRep* GetRotatePlusArc() const { return m_rotatePlusArc.Get(); }
    HevKrUI3DRotateLightHandleRep* GetRotateMinusArc() const { return m_rotateMinusArc.Get(); }
    HevKrUI3DHandleRep* GetSnapMarker() const { return m_snapMarker.Get(); }
    HevKrUI3DHandleRep* GetCentreCircle() const { return m_centreCircle.Get(); }
    HevKrUI3DHandleRep* GetLabel(int index) const;  // 0 X, 1 Y, 2 Z, 3 context
    HevKrUIContextMenu* GetMenu() const { return m_menu.Get(); }
    const Krx3DDirection& GetDirection(int arrow) const { return m_directions[arrow]; }
    const Krx3DLine& GetRotationLine() const { return m_rotationLine; }
    const KrxMatPlane& GetCursorPlane() const { return m_cursorPlane; }
    const Krx3DVector& GetAlignVector() const { return m_alignVector; }
    void SetAlignVector(const Krx3DVector& v) { m_alignVector = v; }
    const HevKrString& GetLabelKey(int index) const { return m_labelKeys[index]; }
    // The arcs' half opening (radians) and radius of the last update; 0
    // when nothing is drawn.
    double GetArcAngle() const { return m_arcAngle; }
    double GetArcRadius() const { return m_arcRadius; }
    double GetSize() const { return m_size; }
    double GetPickDistance() const { return m_pickDistance; }
    double GetCentreScale() const { return m_centreScale; }
    bool IsShown() const { return m_shown; }
    bool IsHeldByModifier() const { return m_heldByModifier; }
    bool AreMoveArrowsVisible() const { return m_moveArrowsVisible; }
    bool AreArrowsAllowed() const { return m_arrowsAllowed; }
    // The kind of the drawn direction arrow, 0 when none is drawn.
    int GetShownDirectionArrow() const { return m_directionArrowKind; }
    // The direction arrow of a kind 1 to 6; null before the first is shown.
    HevKrUI3DArrowHandleRep* GetDirectionArrow(int kind) const;
    bool IsEnabledLook() const { return m_enabledLook; }
    bool HasCrosshairs() const { return m_crosshairs; }
    bool IsCtrlHeld() const { return m_ctrlHeld; }
    bool IsFreeDisplay() const { return m_freeDisplay; }
    bool IsLineDisplay() const { return m_lineDisplay; }
    bool IsLineAlongZ() const { return m_lineAlongZ; }
    bool IsLineWithSet() const { return m_lineWithSet; }
    bool IsDirectionSet() const { return m_directionSet; }
    bool IsRotationShown() const { return m_rotationShown; }
    bool IsCentreSelectable() const { return m_centreSelectable; }
    bool IsMarkerOn() const { return m_markerOn; }
    bool IsSticky() const { return m_sticky; }
    void SetSticky(bool sticky) { m_sticky = sticky; }
    bool HasAxisLabels() const { return m_axisLabelsPresent; }
    bool HasContextLabel() const { return m_contextLabelPresent; }
    void GetColour(int& red, int& green, int& blue) const {
        red = m_colour[0];
        green = m_colour[1];
        blue = m_colour[2];
    }
    void SetMarkerPoint(const Krx3DPoint& point) { m_markerPoint = point; }

    // The current cursor (null when none) and the number of live cursors.
    static HevKrUI3DCursorHandle* GetCurrent();
    static int GetLiveCount();
    // Whether a host side's name is that of a cursor part.
    static bool IsCursorPartName(const HevKrString& name);
    // The drag kind a sub-handle stands for (-1 for the marker, the context
    // label and a host side that is not one of this cursor's).
    int DragKindOf(HevKrUI3DHandleHost* subHandle) const;

private:
    class KeepHidden;
    friend class KeepHidden;
    HevKrRefPtr<HevKrUI3DHandleHost> MakeSubHandle(const char* name, HevKrUI3DHandleRep* rep, int first, int second,
                                                 int third);
    void SubscribeSubHandle(HevKrUI3DHandleHost* subHandle, bool context);
    void ApplyStyle();
    void HideOtherCurrent();
    void HideForOther();
    void SetContainerShown(bool shown);
    void ShowOriginMarkerIf(bool condition);
    int WhichSubHandle(const HevKrUI3DHandleHost* subHandle) const;
    void CentreOrigin(Krx3DPoint& origin) const;
    double ScreenDistance(const Krx3DPoint& a, const Krx3DPoint& b) const;
    double ViewportSpan() const;
    HevKrUI3DHandleAttrImpl Attributes(int lineWidth) const;
    void SetArrowsColour(int red, int green, int blue);
    void ApplyMoveArrows();
    void UpdateDirectionArrows();

    HevKrRefPtr<HevKrUI3DHandleRep> m_snapMarker;
    HevKrRefPtr<HevKrUI3DHandleRep> m_centreCircle;
    HevKrRefPtr<HevKrUI3DMoveAbsHandleRep> m_centreMarker;
    HevKrRefPtr<HevKrUI3DMoveAbsHandleRep> m_originMarker;
    HevKrRefPtr<HevKrUI3DArrowHandleRep> m_arrows[kArrowCount];
    HevKrRefPtr<HevKrUI3DRotateLightHandleRep> m_rotatePlusArc;
    HevKrRefPtr<HevKrUI3DRotateLightHandleRep> m_rotateMinusArc;
    HevKrUI3DHandle* m_owner;
    HevKrRefPtr<HevKrUI3DToolCont> m_container;
    Krx3DPoint m_centre;
    Krx3DPoint m_markerPoint;
    Krx3DDirection m_directions[kArrowCount];
    Krx3DAxis m_cursorFrame;
    Krx3DLine m_rotationLine;
    bool m_lineAlongZ = false;
    bool m_lineWithSet = false;
    bool m_rotationShown = false;
    double m_size;
    double m_pickDistance;
    bool m_shown = true;
    bool m_markerOn = false;
    bool m_enabledLook = true;
    bool m_styleFlag = false;
    bool m_ctrlHeld = false;
    bool m_freeDisplay = true;
    bool m_centreSelectable = true;
    bool m_sticky = true;
    bool m_lineDisplay = false;
    bool m_directionSet = false;
    int m_lineAxis = 0;
    int m_colour[3] = {220, 220, 220};
    KrxMatPlane m_cursorPlane;
    Krx3DVector m_alignVector{0, 0, 0};
    double m_centreScale;
    HevKrRefPtr<HevKrUI3DHandleHost> m_subHandles[kSubHandleCount];
    bool m_crosshairs = false;
    bool m_axisLabelsPresent = false;
    bool m_contextLabelPresent = false;
    HevKrRefPtr<HevKrUI3DHandleRep> m_labels[4];
    HevKrString m_labelKeys[4];
    HevKrRefPtr<HevKrUIContextMenu> m_menu;
    double m_arcAngle = 0.0;
    double m_arcRadius = 0.0;
    bool m_detached = false;
    bool m_heldByModifier = false;
    bool m_moveArrowsVisible = true;
    bool m_arrowsAllowed = true;
    int m_directionArrowKind = 0;
    // The part under the pointer (-1 none).
    int m_hoveredPart = -1;
    HevKrRefPtr<HevKrUI3DArrowHandleRep> m_directionArrows[kArrowCount];
};
