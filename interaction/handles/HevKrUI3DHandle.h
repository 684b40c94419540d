// The base of every pickable 3D manipulator a tool places in the view. Its
// host side registers it with the view, picks it under the mouse, projects
// the mouse onto the drag constraint the handle chose for the tool's move
// mode and reports hover, drag steps and double-clicks back as events; the
// handle turns each drag step into the tool's HandleDrag and its edit state,
// and subclasses write their parameter from there.
#pragma once

#include <functional>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsCmd.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/tools/HevKrUI3DFilter.h"
#include "interaction/tools/HevKrUIElement.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/KrxMatPlane.h"

class HevKrUI3DTool;
class HevKrUI3DCursorHandle;
class HevKrUI3DToolContHost;
class HevKrUIContextMenu;
class HevKrParUIToolAttr;
class HevKrParUITopoAttr;

// The record of one drag step, as handles pass it to their tool and commit.
using HevKrUI3DEditState = HevKrUIEditState;

// What a handle's host side offers it. The host side publishes
// HevKrUIPreactivateEvent, HevKrUIEndPreactivateEvent,
// HevKrUIDlgChangeValueEvent (1 down, 2 move, 3 up) and HevKrUIEditEvent to
// the handle, and writes the modifier bits (HevKrUI3DHandle::
// SetGlobalModifiers) before it does. Operations that a host has no use for
// do nothing here; queries answer their neutral value.
class HevKrUI3DHandleHost : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUI3DHandleHost, HevKrEventSubscriber)
    ~HevKrUI3DHandleHost() override = default;

    virtual void GetAxis(Krx3DAxis& frame) const { frame = Krx3DAxis(); }
    virtual void SetAxis(const Krx3DAxis& frame) { (void)frame; }
    virtual void SetDragPlane(const KrxMatPlane& plane) { (void)plane; }
    virtual void SetDragDirection(const Krx3DVector& direction) { (void)direction; }
    virtual void SetDragLine(const Krx3DLine& line) { (void)line; }
    virtual void SetDragPoint(const Krx3DPoint& point) { (void)point; }
    // The point a drag starts from (a drag begun on the 3D cursor starts
    // at the cursor part's point, not at the handle's).
    virtual void SetDragStartPoint(const Krx3DPoint& point) { (void)point; }
    virtual void CreateDirectionDrawable(int hostKind) { (void)hostKind; }
    virtual void CreateRotationDrawable(int hostKind) { (void)hostKind; }
    virtual void ShowDirectionDrawable(bool on) { (void)on; }
    virtual void ShowRotationDrawable(bool on) { (void)on; }
    virtual void SetNormalDirectionPlane(bool on) { (void)on; }
    virtual void Show(bool visible) { (void)visible; }
    // The host side forgets that it is hovered.
    virtual void ForgetHover() {}
    // Leaves the view: drawables, conduit entries and snap filter go.
    virtual void Detach() {}
    virtual void GetHoverPoint(Krx3DPoint& point) const { point = Krx3DPoint(); }
    virtual void GetPointerPoint(Krx3DPoint& point) const { point = Krx3DPoint(); }
    virtual void GetDragStartPoint(Krx3DPoint& point) const { point = Krx3DPoint(); }
    virtual void PickObject() {}
    virtual void SetPickMode(int mode) { (void)mode; }
    // Off: drags follow the pointer freely instead of the set constraint.
    virtual void SetConstraintEnabled(bool on) { (void)on; }
    // Snapping to the special vertices of bodies (corners, ends, middles).
    virtual void SetSpecialVertexSnapping(bool on) { (void)on; }
    virtual void SetContextMenu(HevKrUIContextMenu* menu) { (void)menu; }
    virtual void SetDrawScale(double scale) { (void)scale; }
    virtual void RefreshView() {}
    // Snapping.
    virtual bool GetSnapDuringDrag() const { return false; }
    virtual void SetSnapDuringDrag(bool on) { (void)on; }
    // Computes the snap for a point, in the direction form or the point form.
    virtual void ComputeSnap(const Krx3DPoint& point, bool directionForm) { (void)point, (void)directionForm; }
    virtual bool IsDirectionSnapActive() const { return false; }
    virtual void GetDirectionSnap(Krx3DPoint& point, HevKrRefPtr<HevKrBaseUnknown>& object) const {
        (void)point, (void)object;
    }
    // Whether the pointer is snapped; the snap kind goes to kind.
    virtual bool GetSnapState(int& kind) const {
        kind = 0;
        return false;
    }
    virtual bool GetSnappedPoint(Krx3DPoint& point) const {
        (void)point;
        return false;
    }
    virtual bool IsObjectSnapped() const { return false; }
    virtual void SetGeoDirSnapping(bool on) { (void)on; }
    virtual void SetSnapFilterOption(int option) { (void)option; }
    virtual void SetSnapKinds(int kinds) { (void)kinds; }
    // Picks the object at a point with pick mode -1.
    virtual void PickAt(const Krx3DPoint& point) { (void)point; }
    // The snap state the handle asks for (-1, 0, 1 or 2): kept for the
    // host's snapping, which reads it at the next snap.
    virtual void SetSnapState(int state) { m_requestedSnapState = state; }
    int GetRequestedSnapState() const { return m_requestedSnapState; }

private:
    int m_requestedSnapState = 0;
};

class HevKrUI3DHandle : public HevKrUIElement {
    HEVKR_DECLARE_CLASS(HevKrUI3DHandle, HevKrUIElement)
    // The move modes of a tool.
    enum MoveMode {
        kView = 0,
        kModel = 1,
        kCompass = 2,
        kNormal = 3,
        kTangent = 4,
        kMesh = 5,
        kSpecialPlane = 6,
        kAlign = 7,
        kRotation = 8,
        kTangentLines = 9,
        kTangentPlane = 10,
        kAxisSystem = 11,
        kCrossTangents = 12,
        kMeshPlane = 13
    };

    // The full form: a drawable (may be null) and a host side of the host
    // kind (1 along a direction, 2 in a plane, 3 about an axis). withCursor
    // gives the handle its 3D cursor, shown at the handle while it is
    // hovered.
    HevKrUI3DHandle(HevKrUI3DTool* parent, const HevKrString& name, int typeCode, HevKrUI3DHandleRep* rep,
                    const HevKrWString& parameterName, int hostKind, bool fixed, bool moveFrameEnabled,
                    bool visibilityFromParameter, bool withCursor);
    // The light form: no drawable, no host side, no subscriptions.
    HevKrUI3DHandle(HevKrUI3DTool* parent, const HevKrString& name, int typeCode, const HevKrWString& parameterName,
                    bool visibilityFromParameter);
    ~HevKrUI3DHandle() override;

    // ---- element overrides ----
    void Show(bool visible) override;
    void Suppress(bool on) override;
    void Disconnect() override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;
    void UpdateFromValue(HevKrParValue* value) override;
    void UpdateVisible(HevKrParBase* parameter) override;
    void UpdateEnable(HevKrParBase* parameter) override;
    void UpdateVariant(HevKrParBase* parameter) override;
    void OnEnableUpdated(HevKrParBase* parameter) override;

    // ---- handle operations ----
    virtual void SetEnabledState(bool enabled, bool greyWhenDisabled);
    virtual void UpdateHighlight() {}
    virtual void OnEdit(HevKrUIEditEvent& event, HevKrEventSender& sender, int code);
    // Moves the handle to the frame; a fixed handle answers false.
    virtual bool DragTo(const Krx3DAxis& frame);
    virtual void DragViaTool(Krx3DAxis& frame, int& state, int modifiers);
    virtual void SetToolAttr(HevKrParUIToolAttr* attributes);
    virtual void SetTopoAttr(HevKrParUITopoAttr* attributes, bool withHandle);
    virtual void Preactivate(const Krx3DPoint& point, bool hover, bool noDrawableHighlight, bool moveCursor);
    virtual void OnModifierClick(const Krx3DPoint& point, bool on, HevKrBaseUnknown* object) {
        (void)point, (void)on, (void)object;
    }
    virtual int CaptureModifiers();
    // True when the handle computes its own drag: the drag start then
    // reaches the tool with state 0.
    virtual bool ProjectDrag(Krx3DAxis& frame) {
        (void)frame;
        return false;
    }
    virtual void WriteParameterValues(bool flag, int a, int b, int c, int d, double e, double f);
    virtual void UpdateConstraint(int axisLock);
    virtual void ComputeConstraintPlane();
    virtual bool SetNumericValue(int index, double value) {
        (void)index, (void)value;
        return false;
    }
    virtual double GetHandleValue() const { return m_stepValue; }
    virtual void SetHandleValue(double value) { m_stepValue = value; }
    virtual bool PickObject();
    virtual void TouchParameter();
    virtual void UpdateCursor();
    virtual void RequestRedraw();
    virtual void GetConstraintState(bool& isPlane, bool& isLine, KrxMatPlane& plane, Krx3DVector& direction,
                                    Krx3DLine& line) const;
    virtual bool IsMeshPointHandle() const { return false; }
    virtual void NotifyEditState(const HevKrUI3DEditState& edit);
    virtual void GetNormalConstraint(const Krx3DPoint& point, bool moveCursor, KrxMatPlane& plane);
    virtual void GetTangentConstraint(const Krx3DPoint& point, bool moveCursor, KrxMatPlane& plane);
    virtual void GetMeshConstraint(const Krx3DPoint& point, bool moveCursor, std::vector<Krx3DVector>& directions);
    virtual bool GetTangentLinesConstraint(const Krx3DPoint& point, bool moveCursor,
                                           std::vector<Krx3DVector>& directions);
    virtual bool GetCrossTangentsConstraint(const Krx3DPoint& point, bool moveCursor,
                                            std::vector<Krx3DVector>& directions);
    virtual int GetMeshPlaneConstraint(const Krx3DPoint& point, bool moveCursor,
                                       std::vector<Krx3DVector>& directions);
    virtual void SetAlignDirection(const Krx3DVector& direction, int index) { (void)direction, (void)index; }
    virtual void GetAlignDirection(Krx3DVector& direction);
    virtual bool GetCurvePlane(KrxMatPlane& plane) {
        (void)plane;
        return false;
    }
    virtual void AdjustModelPlane(KrxMatPlane& plane) { (void)plane; }
    virtual bool SnapPoint(const Krx3DPoint& point, Krx3DPoint& snapped, bool directionSnap,
                           HevKrRefPtr<HevKrBaseUnknown>& object);
    virtual void OnClick() {}
    // The tool's move mode, or (not raw) the mode this handle's own settings
    // make of it.
    virtual int GetMoveMode(bool raw);

    // ---- constraint ----
    void SetDragPlane(const KrxMatPlane& plane);
    void SetDragDirection(const Krx3DVector& direction);
    void SetDragLine(const Krx3DLine& line);
    void SetDragPoint(const Krx3DPoint& point);
    void SetSpecialPlane(const KrxMatPlane& plane, bool overridesNetModes);
    void SetCrossTangents(bool on) { m_crossTangents = on; }
    void SetMeshPlane(bool on) { m_meshPlane = on; }
    void SetNormalDirectionPlane(bool on);
    void SetFreePlane(bool on) { m_freePlane = on; }
    void SetNoNormalSwitch(bool on) { m_noNormalSwitch = on; }
    // Answers whether the constraint became a direction.
    bool ApplyAxisLock(KrxMatPlane& plane, bool useNormal, int kind);
    void RestorePlaneConstraint();
    // The coordinate plane of the frame whose normal is most parallel to the
    // view's normal (ties keep the earlier axis; a zero view normal leaves it).
    static void AlignPlaneToView(KrxMatPlane& plane, const KrxMatPlane& viewPlane);
    void CreateDirectionDrawable(int hostKind);
    void CreateRotationDrawable(int hostKind);
    void ShowDirectionDrawable(bool on);
    void ShowRotationDrawable(bool on);

    // ---- frame, drawable and host side ----
    void GetAxis(Krx3DAxis& frame) const;
    void SetAxis(const Krx3DAxis& frame);
    void RefreshHover(bool moveCursor);
    void GetRep(HevKrRefPtr<HevKrUI3DHandleRep>& out) const { out = m_rep; }
    void SetRepColor(int red, int green, int blue);
    // The tool attributes of the value, when it has them: all of them passed
    // on, or only their colour given to the drawing.
    void TakeToolAttr(HevKrParUIValue* value, bool passAll);
    // The bound value's topology attributes, when it has them, become the
    // handle's (with the handle).
    void TakeTopoAttr(HevKrParUIValue* value);
    void SetOwnColour(bool on);
    void SetHidden(bool hidden);
    void GetPointerPoint(Krx3DPoint& point) const;
    void GetDragLine(Krx3DLine& line) const;
    bool GetSnappedPoint(Krx3DPoint& point);
    void HideSnapMarker();
    void SetSnapDuringDrag(bool on);
    // Only -1, 0, 1 and 2 reach the host side; other states are ignored.
    void SetSnapState(int state);
    void SetContextMenu(HevKrUIContextMenu* menu);
    void SetGeoDirSnapping(bool on);
    // Switches the drag constraint off and on, on the host side too.
    void SetConstraintEnabled(bool on);
    bool IsConstraintEnabled() const { return m_constraintEnabled; }
    // Passes the process-wide special-vertex-snapping mode to the host side.
    void ApplySnapMode();
    void SetPickMode(int mode);
    void SetDrawScale(double scale);
    bool GetIntValue(int& value);
    void ForwardPublish(HevKrEvent& event, int code) { Publish(event, code); }
    void SetRepName(const HevKrString& text);
    void SetRepNameAndLabel(const HevKrString& text, const HevKrString& label);
    void CallRepSetLabel(const HevKrString& label);
    void CallRepSetText(const HevKrWString& text);
    // The tool's cursor type: 0 off, 1 on, 2 the cursor stays when the mouse
    // leaves it.
    void SetCursorMode(int mode);
    bool IsCursorOn() const { return m_cursorOn; }
    bool IsCursorSticky() const { return m_cursorSticky; }
    // Whether the handle was made with a 3D cursor (the light form never is).
    bool IsCursorAllowed() const { return m_cursorAllowed; }
    void SetCursorAllowed(bool allowed) { m_cursorAllowed = allowed; }
    // The 3D cursor shows for a non-zero type on a handle that allows it.
    bool IsCursorShown() const { return m_cursorOn && m_cursorAllowed; }
    void HideCursor();
    // The cursor's labels, frame and menu: nothing without a cursor.
    void UpdateCursorLabels(bool netLabels);
    void BuildCursorMenu(int contextMode, const HevKrWString& parameterName);
    void ShowCursorFrame(bool moveToOrigin, const KrxMatPlane& plane, bool asDirection, bool asRotation,
                         bool directionSet, const std::vector<Krx3DVector>& directions);
    HevKrUI3DCursorHandle* GetCursor() const { return m_cursor.Get(); }
    // The cursor takes part in the enabled look and in the hover logic (the
    // control-point handles set it).
    void SetCursorActive(bool active);
    bool IsCursorActive() const { return m_cursorActive; }
    bool cursorAtPointer = true;
    bool cursorOnHover = true;
    bool IsCursorCrosshairs() const { return m_cursorCrosshairs; }
    // Set by the 3D cursor while its part's drag runs the handle's step: the
    // cursor has placed itself already.
    void SetCursorDriving(bool on) { m_cursorDriving = on; }
    // A host side made with the installed maker (null without one).
    static HevKrRefPtr<HevKrUI3DHandleHost> MakeHost(HevKrUI3DToolContHost* container, const HevKrString& name,
                                                    HevKrUI3DHandleRepHost* rep, int first, int second, int third);
    // The host side of this system finds no object under the pointer.
    bool GetPickedObject(const Krx3DPoint& point, HevKrRefPtr<HevKrBaseUnknown>& object) {
        (void)point, (void)object;
        return false;
    }
    bool CheckPickedObject(HevKrBaseUnknown* object) {
        (void)object;
        return false;
    }
    bool IsPickValid() const { return false; }
    void PickAtPoint(const Krx3DPoint& point);
    // The process-wide default snap kinds (7) to the host side's filter.
    void ApplyDefaultSnapKinds();
    void SetSnapFilterOption(int option);
    void UpdateSnapState(HevKrParBase* parameter);
    void UpdateObjectSnapped();
    bool IsObjectSnapped() const { return m_objectSnapped; }
    int GetSnapKind() const { return m_snapKind; }
    HevKrUI3DHandleHost* GetHost() const { return m_impl.Get(); }
    HevKrUI3DTool* GetTool() const;

    // ---- the drag step and the host side's events ----
    void OnChangeValue(HevKrUIDlgChangeValueEvent& event, HevKrEventSender& sender, int code);
    void OnPreactivateEvent(HevKrUIPreactivateEvent& event, HevKrEventSender& sender, int code);
    void OnEndPreactivateEvent(HevKrUIEndPreactivateEvent& event, HevKrEventSender& sender, int code);

    // The filters' view of this handle (its filter switches, constraint and
    // value), handed to the tool's drag step.
    HevKrUI3DFilterHandle* GetFilterHandle() const { return m_filterView.Get(); }

    // ---- fields tools and subclasses set ----
    bool staticFilterOn = true;
    bool attenuationFilterOn = true;
    bool stepFilterOn = false;
    bool discreteFilterOn = false;
    bool geoFilterOn = false;
    bool geoDirFilterOn = false;
    bool holdCursorOnHover = false;
    bool markToolBusy = false;
    bool controlPointEdit = false;
    bool clickToTool = false;
    bool clickToSelf = false;
    bool onControlPoint = false;
    bool ignoreDrag = false;
    int meshModeAlong = 1;
    int meshModeAcross = 0;
    int geoDirMode = 0;
    std::vector<HevKrString> moveModeNames;
    // The handle changes its look with the tool's move mode (Normal, Mesh
    // and Align draw it in its other look).
    bool followsMoveMode = false;
    virtual void SetAlternativeDrawable(bool on) { m_alternativeDrawable = on; }
    bool IsAlternativeDrawable() const { return m_alternativeDrawable; }

    bool IsFixed() const { return m_fixed; }
    bool IsDragging() const { return m_dragging; }
    bool IsHandleVisible() const { return m_handleVisible; }
    bool IsHidden() const { return m_hidden; }
    bool IsSuppressedHandle() const { return m_suppressedHandle; }
    bool GetEnabledState() const { return m_enabledState; }
    bool IsNormalSwitched() const { return m_normalSwitched; }
    bool IsSnapped() const { return m_snapped; }
    int GetAxisLock() const { return m_axisLock; }
    int GetModifiers() const { return m_modifiers; }
    bool IsCtrlNewlyPressed() const { return m_ctrlNewlyPressed; }
    bool IsShiftNewlyPressed() const { return m_shiftNewlyPressed; }
    const Krx3DPoint& GetLastPoint() const { return m_lastPoint; }
    // The suffix of the axis label the last ApplyAxisLock chose ("X", "AY",
    // "None" ...), "" when it gave no label; the label key is
    // "TransformationAxis" followed by it.
    const HevKrString& GetAxisLabel() const { return m_axisLabel; }
    bool IsFound() const { return m_found; }
    void GetColour(int& red, int& green, int& blue) const {
        red = m_colour[0];
        green = m_colour[1];
        blue = m_colour[2];
    }

    // The modifier bits (1 Ctrl, 2 Shift) that the host side writes before
    // it sends mouse events.
    static int GetGlobalModifiers();
    static void SetGlobalModifiers(int bits);
    static int GetLiveCount();

    // The host side of a new handle: (tool container host, handle name,
    // drawable host, first, second and third host kind). Without a maker, or
    // when it answers none, the handle has no host side.
    using HostMaker = std::function<HevKrRefPtr<HevKrUI3DHandleHost>(
        HevKrUI3DToolContHost* container, const HevKrString& name, HevKrUI3DHandleRepHost* rep, int first, int second,
        int third)>;
    static void SetHostMaker(HostMaker maker);
    static bool HasHostMaker();

protected:
    // Drawn look of the current move mode; the cursor part is skipped in
    // this system (no cursor).
    void SetRep(HevKrUI3DHandleRep* rep) { m_rep = rep; }
    bool HasParameterName() const { return GetElementParameterName().GetLength() > 0; }
    void SetFixed(bool fixed) { m_fixed = fixed; }
    bool IsMoveFrameEnabled() const { return m_moveFrameEnabled; }
    // The state of the drag step being processed (0 outside a step).
    int GetCurrentDragState() const { return m_currentDragState; }

private:
    void InitFields(HevKrUI3DTool* parent);
    bool m_alternativeDrawable = false;
    void SubscribeHost();

    HevKrRefPtr<HevKrUI3DHandleRep> m_rep;
    HevKrRefPtr<HevKrUI3DHandleHost> m_impl;
    HevKrRefPtr<HevKrUI3DFilterHandle> m_filterView;
    bool m_fixed = false;
    bool m_moveFrameEnabled = false;
    bool m_ctrlNewlyPressed = false;
    bool m_shiftNewlyPressed = false;
    int m_dragModifiers = 0;
    int m_modifiers = 0;
    bool m_normalSwitchAllowed = true;
    bool m_handleVisible = true;
    bool m_enabledState = true;
    bool m_hidden = false;
    bool m_suppressedHandle = false;
    bool m_visibilityFromParameter = false;
    bool m_snapped = false;
    int m_snapKind = 0;
    bool m_objectSnapped = false;
    bool m_picked = false;
    bool m_snapDuringDrag = false;
    bool m_freePlane = false;
    bool m_hasSpecialPlane = false;
    bool m_crossTangents = false;
    bool m_meshPlane = false;
    bool m_dragging = false;
    bool m_constraintEnabled = true;
    KrxMatPlane m_specialPlane;
    Krx3DLine m_dragLine;
    bool m_dragIsLine = false;
    bool m_dragIsPlane = true;
    bool m_normalSwitched = false;
    bool m_noNormalSwitch = false;
    bool m_toolColoursHandle = true;
    bool m_ownColour = false;
    bool m_specialPlaneOverridesNetModes = false;
    bool m_normalDirectionPlane = true;
    KrxMatPlane m_dragPlane;
    Krx3DVector m_dragDirection;
    double m_stepValue = 1.0;
    Krx3DPoint m_lastPoint;
    int m_colour[3] = {0, 255, 0};
    int m_axisLock = 0;
    HevKrString m_axisLabel;
    bool m_found = true;
    int m_currentDragState = 0;
    bool m_cursorOn = true;
    bool m_cursorSticky = false;
    bool m_cursorAllowed = false;
    bool m_cursorActive = false;
    bool m_cursorCrosshairs = false;
    bool m_suppressCursorUpdate = false;
    bool m_cursorDriving = false;
    HevKrRefPtr<HevKrUI3DCursorHandle> m_cursor;
    void CursorOrigin(Krx3DAxis& frame, bool withDirectionSet) const;
    Krx3DAxis m_lastFiniteFrame;
};
