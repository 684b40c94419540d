// The gumball: an interactive tool that shows a local frame (origin and three
// unit axes) in the views and lets the user move it along and turn it about
// its axes, drag it in its coordinate planes, turn it about its origin, scale
// along its axes, type it in the edit-plane window, set it to standard
// orientations from its context menu or the dialog's direction context, and
// freeze it to the object it is attached to. The frame is the value of one
// parameter of the dialog, which the position handle reads and writes: every
// drag of any handle ends in a new frame that reaches that parameter.
//
// Everything it draws scales with the gumball size s (the global option
// "GumballSize") and keeps its size on the screen; the drawables sit in the
// tool's own container, whose frame is the tool's frame.
#pragma once

#include <memory>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "kernel/primitives/Krx2D.h"

class HevKrUI3DMovePlaneHandle;
class HevKrUI3DSupportHandle;
class HevKrUIDlgDirectionContext;
class HevKrUIPlaneToolContext;
class HevKrUIDlgEditPlaneToolWindow;
class HevKrUI3DGeoFactory;
class HevKrUI3DHandleRep;
class HevKrUIContextMenu;
class HevKrViewManip;
class HevKrBRepAccess;
class HevKrParUIToolAttr;
class HevKrParUISelInfo;

class HevKrUI3DPlaneTool : public HevKrUI3DTool {
    HEVKR_DECLARE_CLASS(HevKrUI3DPlaneTool, HevKrUI3DTool)
    // The handles, in the order of RefreshHandleDrawables.
    enum HandleIndex {
        kPosition, kMoveX, kMoveY, kMoveZ, kMoveZNormalView, kRotateX, kRotateY, kRotateZ, kSphere,
        kPlaneYZ, kPlaneXZ, kPlaneXY, kSetX, kSetY, kSetZ, kSetC, kScaleX, kScaleY, kScaleZ, kHandleCount
    };

    // Every caller passes screenFixed false, eyeMode false and display
    // variant 0.
    HevKrUI3DPlaneTool(HevKrUIList* parent, const HevKrString& name, const HevKrWString& frameParameter, double size,
                       bool screenFixed, bool geoSnapAllowed, bool eyeMode, bool positionOnly, int menuFlags,
                       int displayVariant);
    ~HevKrUI3DPlaneTool() override;

    // ---- element overrides ----
    void Show(bool visible) override;
    void Disconnect() override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;
    // The routing of the list, then the check of the frame's selection.
    void RouteParModify(HevKrParBase* parameter) override;

    // ---- tool overrides ----
    virtual void HighlightHandles(bool active);
    void SetHandleValue(double value);
    void UpdateHandleLayout(HevKrUI3DHandle* handle, int state, int modifiers) override;
    bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) override;
    using HevKrUI3DTool::HandleDrag;
    void ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle* handle) override;
    void Redraw() override;
    virtual void SetActive(bool onReference, const HevKrWString& referenceName, const Krx3DAxis& frame,
                           bool syncSelection, bool force);
    void OnHandleEditState(HevKrUI3DHandle* handle, const HevKrUIEditState& edit) override;
    void OnSupportBool(const HevKrWString& name, bool value, int index) override;
    void OnSupportInt(const HevKrWString& name, int value, int index) override;
    void OnSupportPoint(const HevKrWString& name, const Krx3DPoint& point, int index) override;
    void OnHandleClick(HevKrUI3DHandle* handle) override;
    virtual void ShowSnapMarker(const Krx3DPoint& point, const Krx3DVector& direction);
    void HideRepSnapMarkers() override {}

    // ---- binders of the tool's own settings ----
    void BindZAxisSwitch(const HevKrWString& parameterName);
    void BindZInvert(const HevKrWString& parameterName);
    void BindGeoDim(const HevKrWString& parameterName);
    void BindViewDependent(const HevKrWString& parameterName);
    void BindLightManipEnable(const HevKrWString& parameterName);
    void BindCustomOptions(const HevKrWString& parameterName);
    void BindScaling3D(const HevKrWString& parameterName);

    void SetZAxisSwitch(bool on);
    void SetHandlesOn(bool on);
    void SetCustomPlaneMode(bool on);
    void SetNoCustomIndex(int index);
    void AttachDirectionContext(HevKrUIDlgDirectionContext* context);
    void RefreshHandleDrawables();
    void SetGeoDim(int dimension, bool redraw);
    void SetInvert(bool invert, bool redraw);
    // Off: a tool that only places its origin on the plane it stands on, with
    // neither rotate handles, the move along the normal nor the plane-move
    // handles, and without its own plane context frame. On by default.
    void SetGumballMode(bool on);
    bool IsGumballMode() const { return m_gumballMode; }
    // "W", then "XDir", "YDir" or "ZDir" along a world axis, else "CDir"
    // along the compass's Z axis.
    void DescribeDirection(const Krx3DAxis& frame, HevKrString& text) const;

    // ---- collaboration ----
    void CreateContextMenu();
    void RemoveContextMenu();
    void SetFrozen(bool frozen);
    void SetViewTracking();
    void UpdateViewLocalFrame();
    void SyncSelection(bool onReference);
    void ForwardSelection(HevKrEvent& event);
    void UpdateHandleStates();
    void UpdateViewFlags();

    // ---- event handlers ----
    void OnPlaneModify(HevKrUI3DPlaneModifyEvent& event, HevKrEventSender& sender, int code);
    void OnPlaneFreeze(HevKrUI3DPlaneFreezeEvent& event, HevKrEventSender& sender, int code);
    void OnPlaneCreate(HevKrUI3DPlaneCreateEvent& event, HevKrEventSender& sender, int code);
    void OnPlaneCustom(HevKrUI3DPlaneCustomEvent& event, HevKrEventSender& sender, int code);
    void OnAxisCreate(HevKrUI3DAxisCreateEvent& event, HevKrEventSender& sender, int code);
    void OnAxisSystemCreate(HevKrUI3DAxisSystemCreateEvent& event, HevKrEventSender& sender, int code);
    void OnPointCreate(HevKrUI3DPointCreateEvent& event, HevKrEventSender& sender, int code);
    void OnCompassEdited(HevKrUI3DPlaneEditEvent& event, HevKrEventSender& sender, int code);
    void OnViewChanged(HevKrUIViewChangeEvent& event, HevKrEventSender& sender, int code);
    void OnViewerDestroyed(HevKrUIViewerDestroyedEvent& event, HevKrEventSender& sender, int code);
    void OnEditWindowClosed(HevKrInvalidateEvent& event, HevKrEventSender& sender, int code);

    // ---- state ----
    HevKrUI3DHandle* GetHandle(int index) const;
    HevKrUI3DMovePlaneHandle* GetPositionHandle() const;
    double GetSize() const { return m_size; }
    // The name of the frame value the tool is bound to.
    const HevKrWString& GetFrameParameter() const { return m_frameParameter; }
    const Krx3DAxis& GetFrame() const { return m_frame; }
    bool IsCustomPlaneMode() const { return m_customPlane; }
    bool IsZAxisOn() const { return m_zAxisSwitch; }
    bool IsPositionOnly() const { return m_positionOnly; }
    bool IsUntouched() const { return m_untouched; }
    bool IsViewDependent() const { return m_viewDependent; }
    bool IsRestricted() const { return m_restricted; }
    bool IsTiltLocked() const { return m_tiltLock; }
    bool IsMoveRestricted() const { return m_moveRestriction; }
    bool IsTurnRestricted() const { return m_turnRestriction; }
    int GetArrowDirection() const { return m_arrowDirection; }
    int GetGeoDim() const { return m_geoDim; }
    void GetScaleFactors(double& x, double& y, double& z) const;
    HevKrUIPlaneToolContext* GetContextFrame() const { return m_contextFrame.Get(); }
    HevKrUIDlgEditPlaneToolWindow* GetEditWindow() const { return m_editWindow.Get(); }
    HevKrUIDlgDirectionContext* GetDirectionContext() const { return m_directionContext.Get(); }
    HevKrUIContextMenu* GetContextMenu() const { return m_contextMenu.Get(); }
    // The line of a move or scale handle's drawable in the tool's frame; the
    // arc of a rotate handle (axis, start direction, radius), read from the
    // drawables.
    bool GetMoveLine(int index, Krx3DPoint& from, Krx3DPoint& to) const;
    bool GetRotateArc(int index, Krx3DVector& axis, Krx3DVector& start, double& radius) const;
    const Krx3DAxis& GetDragStartFrame() const { return m_dragStartFrame; }

private:
    void MakeHandles();
    void MakeHandle(int index);
    HevKrRefPtr<HevKrUI3DHandleRep> MakeHandleRep(int index);
    HevKrUI3DHandleAttrImpl MakeAttributes(int axis) const;
    HevKrUI3DHandleRep* GetHandleRep(int index) const;
    int IndexOf(const HevKrUI3DHandle* handle) const;
    void PlaceMoveLine(int index, const Krx3DPoint& from, const Krx3DPoint& to);
    void PlaceScaleLine(int axis);
    // The frame letters at the ends of the move lines as they now lie.
    void PlaceLetters();
    void FollowFrame(HevKrUI3DHandle* dragged, const Krx3DAxis& frame);
    void NormalViewMove(HevKrUI3DHandle* handle, Krx3DAxis& frame, int state);
    bool ReferenceCheck(const Krx3DAxis& frame);
    void ShowHandle(int index, bool on);
    bool IsScaleHandle(const HevKrUI3DHandle* handle) const;
    HevKrRefPtr<HevKrUI3DSupportHandle> MakeSupport(const char* setting, const HevKrWString& name, int kind);
    void DetachReference();
    HevKrParUISelInfo* FindSelection(HevKrRefPtr<HevKrParBase>& found);
    void CheckSelection(HevKrParBase* parameter);
    // The frame on its reference, kept when the parameter keeps one.
    void KeepToolFrame(const Krx3DAxis& frame);
    // Whether the frame left the reference it sat on (clears the mark).
    bool HasToolFrameChanged(const Krx3DAxis& frame);

    // Size, settings and locks.
    double m_size = 25.0;
    bool m_screenFixed = false;
    bool m_handlesActive = true;
    bool m_lockAllMoves = false, m_lockX = false, m_lockY = false, m_lockZ = false, m_lockRotation = false;
    bool m_untouched = true;
    bool m_restricted = false, m_tiltLock = false, m_moveRestriction = false, m_turnRestriction = false;
    bool m_zAxisSwitch = true;
    bool m_gumballMode = true;
    bool m_zInvert = false;
    int m_geoDim = -1;
    bool m_geoSnapAllowed = false;
    bool m_eyeMode = false;
    bool m_positionOnly = false;
    bool m_customPlane = false;
    bool m_viewDependent = false, m_lightManip = false, m_handlesOn = true;
    bool m_scaleGuard = false;
    bool m_dragX = false, m_dragY = false, m_dragZ = false, m_dragPlane = false, m_dragRotation = false,
         m_dragScale = false, m_anyDrag = false;
    int m_displayVariant = 0;
    bool m_parallel[3] = {false, false, false};
    bool m_inScreen[3] = {false, false, false};
    int m_menuFlags = 0;
    double m_arrowLength = 0.8, m_axisLength = 0.8, m_zStretch = 1.8;
    int m_lineWidth = 2;
    int m_colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    int m_arrowDirection = 1;
    double m_scale[3] = {300.0, 300.0, 300.0};
    Krx3DAxis m_frame, m_viewFrame, m_dragStartFrame;
    Krx3DVector m_referenceDirection{0, 0, 1};
    HevKrWString m_referenceName;
    bool m_onReference = false;

    HevKrRefPtr<HevKrUI3DHandle> m_handles[kHandleCount];
    HevKrRefPtr<HevKrUI3DSupportHandle> m_zAxisSupport, m_zInvertSupport, m_geoDimSupport, m_viewDependentSupport,
        m_lightManipSupport, m_customSupport, m_scalingSupport, m_onEditSupport;
    HevKrRefPtr<HevKrUIDlgDirectionContext> m_directionContext;
    HevKrRefPtr<HevKrUIContextMenu> m_contextMenu;
    HevKrRefPtr<HevKrUIPlaneToolContext> m_contextFrame;
    HevKrRefPtr<HevKrBRepAccess> m_referenceItem;
    HevKrRefPtr<HevKrUI3DGeoFactory> m_datumFactory;
    HevKrRefPtr<HevKrUIDlgEditPlaneToolWindow> m_editWindow;
    HevKrRefPtr<HevKrUI3DToolCont> m_ownContainer;
    HevKrRefPtr<HevKrViewManip> m_viewManip;
    int m_noCustom = -1;
    Krx3DPoint m_sphereCentre;
    Krx2DPoint m_normalViewStart;
    Krx3DAxis m_normalViewFrame;
    // The parameter names of the constructor and the binders.
    HevKrWString m_frameParameter, m_zAxisName, m_zInvertName, m_geoDimName, m_viewDependentName, m_lightManipName,
        m_customName, m_scalingName;
    bool m_scalingBound = false;
    // The factors and the frame origin at the start of a scale drag.
    double m_scaleStart[3] = {300.0, 300.0, 300.0};
    Krx3DPoint m_scaleDragOrigin;
    // The reference the frame sits on: its kind, whether the parameter takes
    // one, the frame kept there, and whether its geometry is fixed.
    int m_referenceKind = 0;
    bool m_frameKept = false;
    Krx3DAxis m_referenceFrame;
    bool m_fixedGeometry = false;
};
