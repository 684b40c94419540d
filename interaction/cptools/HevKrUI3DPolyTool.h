// The 3D tool that edits the control polygon of one NURBS curve in the view,
// the curve twin of the control-net tool. Its point handle shows and drags
// the polygon; around it sit the order label, the two fix labels (how many
// points stay fixed at each end), the extrapolation arrows at the curve ends
// and one invisible support handle per bound attribute.
//
// A tool bound to the curve parameters reads the curve from the "NurbsCurve"
// list it finds through its parents and writes every edit back; an unbound
// tool (the tool of a chain of joined curves) holds no curve and reports
// every change to its polygon array as an event.
//
// A curve may be a 3-D NURBS curve, whose control points are the polygon, or
// a curve on a surface, whose polygon is the surface points at the 2-D
// control points; moved points of the latter are projected back onto the
// surface.
#pragma once

#include <array>
#include <vector>

#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/cphandles/HevKrUI3DPolyToolLink.h"
#include "framework/HevKrEventsCmd.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrNurbsParameters.h"
#include "topology/HevKrTopObject.h"

class HevKrUI3DOptionHandle;
class HevKrUI3DExtrapolationHandle;
class HevKrUI3DSupportHandle;
class HevKrUI3DPolyToolContext;

class KrxCurve;
class KrxNurbsMonoForm;

class HevKrUI3DPolyTool : public HevKrUI3DTool, public HevKrUI3DPolyToolLink {
    HEVKR_DECLARE_CLASS(HevKrUI3DPolyTool, HevKrUI3DTool)
    // The number of tool attributes bound by parameter name.
    static constexpr int kAttributeCount = 14;
    // The attribute indices, in the order their parameter names are kept.
    enum Attribute {
        kPolyMode = 0,
        kOrder = 1,
        kCoorMode = 2,
        kSymmetrySwitch = 3,
        kSymmetryPlane = 4,
        kCoorModelMode = 5,
        kFixAreaVisible = 6,
        kExtrapolVisible = 7,
        kExtrapolMode = 8,
        kPlanarMode = 9,
        kAlignPlaneTypeMode = 10,
        kMarkerSymbol = 11,
        kRotateMode = 12,
        kUsePreHighlight = 13
    };
    // The most control points a polygon may have.
    static constexpr int kMaxPoints = 16;

    HevKrUI3DPolyTool(HevKrUIList* parent, const HevKrString& name, bool curveBound, bool joinedPolygon);
    ~HevKrUI3DPolyTool() override;

    // ---- element
    void Show(bool visible) override;
    void OnParModify(HevKrParBase* parameter, bool force) override;
    using HevKrUIList::OnParModify;
    // The context frame drops its listeners before the tool is detached.
    void Disconnect() override;
    // A curve-bound copy with the same name, parent and attribute bindings.
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;
    // The same, unbound, for a joined polygon; attached and shown as this one.
    virtual void CloneTool(HevKrRefPtr<HevKrUI3DPolyTool>& out, bool joinedPolygon) const;

    // ---- base tool operations
    void SetMoveMode(int mode) override;
    virtual void HighlightHandles(bool on, int state);
    void HighlightHandles(bool on) override { HighlightHandles(on, 0); }
    virtual void SetCoorModelMode(int mode);
    void PlaceAuxHandles(bool dragging) override;
    bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) override;
    using HevKrUI3DTool::HandleDrag;
    void UpdateHandleReps();
    void ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle* handle) override;
    void Redraw() override;
    void OnHandleEditState(HevKrUI3DHandle* handle, const HevKrUIEditState& edit) override;
    void OnSupportBool(const HevKrWString& name, bool value, int index) override;
    void OnSupportInt(const HevKrWString& name, int value, int index) override;

    // ---- attribute binders (the dialog binds each to a parameter by name)
    virtual void BindSymmetrySwitch(const HevKrWString& parameterName);
    virtual void BindSymmetryPlane(const HevKrWString& parameterName);
    virtual void BindPolyMode(const HevKrWString& parameterName);
    virtual void BindOrder(const HevKrWString& parameterName);
    virtual void BindCoorMode(const HevKrWString& parameterName);
    virtual void BindCoorModelMode(const HevKrWString& parameterName);
    virtual void BindFixAreaVisible(const HevKrWString& parameterName);
    virtual void BindExtrapolVisible(const HevKrWString& parameterName);
    virtual void BindExtrapolMode(const HevKrWString& parameterName);
    virtual void BindPlanarMode(const HevKrWString& parameterName);
    virtual void BindAlignPlaneTypeMode(const HevKrWString& parameterName);
    virtual void BindMarkerSymbol(const HevKrWString& parameterName);
    virtual void BindRotateMode(const HevKrWString& parameterName);
    virtual void BindUsePreHighlight(const HevKrWString& parameterName);
    // The name bound to attribute index (see Attribute); empty when unbound.
    const HevKrWString& GetAttributeParameterName(int index) const;
    // The attribute values of another tool (the polygon array's copies).
    void CopyAttributeStateFrom(const HevKrUI3DPolyTool* source);
    void SetJoinMode(bool on);

    // The point on the target (a curve body) that the curve's end may snap
    // to: the curve around that end, extended beyond it, comes within 0.02
    // of the target, and the point lies within 12 pixels of the end on the
    // screen. False otherwise (closest unchanged when nothing was found).
    bool FindEndSnap(const HevKrRefPtr<KrxCurve>& curve, int end, HevKrTopObject* target, Krx3DPoint& closest);

    // ---- context-menu events
    // The tool listens to the twelve event classes of its context frame and
    // to the move-mode steps of its point handle (either may be null).
    void SubscribeContextEvents(HevKrEventSubscriber* frame, HevKrEventSubscriber* pointHandle);
    void OnPlaneAdjust(HevKrMeshPlaneAdjustEvent& event, HevKrEventSender& sender, int code);
    void OnForce3D(HevKrPolyForce3DEvent& event, HevKrEventSender& sender, int code);
    void OnMarkerSymbol(HevKrMarkerSymbolEvent& event, HevKrEventSender& sender, int code);
    void OnMatch(HevKrPolyMatchEvent& event, HevKrEventSender& sender, int code);
    void OnHarmonize(HevKrPolyHarmonizeEvent& event, HevKrEventSender& sender, int code);
    void OnHarmonizeAngles(HevKrPolyHarmonizeAnglesEvent& event, HevKrEventSender& sender, int code);
    void OnInvert(HevKrPolyInvertEvent& event, HevKrEventSender& sender, int code);
    void OnInsertPoint(HevKrPolyInsertPointEvent& event, HevKrEventSender& sender, int code);
    void OnRemovePoint(HevKrPolyRemovePointEvent& event, HevKrEventSender& sender, int code);
    void OnInsertKnot(HevKrPolyInsertKnotEvent& event, HevKrEventSender& sender, int code);
    void OnAlignCompass(HevKrPolyAlignCompassEvent& event, HevKrEventSender& sender, int code);
    void OnSaveSymmetryPlane(HevKrPolySaveSymmetryPlaneEvent& event, HevKrEventSender& sender, int code);
    // Each step of the point handle's coordinate switch: View (0) → Polygon
    // (5) → Model (1) → View.
    void OnCoorModeStep(HevKrUIDlgChangeValueEvent& event, HevKrEventSender& sender, int code);

    // ---- curve access
    // Made on first use over the "NurbsCurve" list; null without the list.
    HevKrParCurveAccess* EnsureCurveAccess();
    // The stored curve; false (and out empty) without one.
    bool ReadCurve(HevKrRefPtr<KrxCurve>& out);

    // ---- visibility
    void UpdateVisibility();
    void SetDisplaySuppressed(bool suppressed);

    // ---- polygon geometry
    // The polygon of the stored curve; true for a curve on a surface.
    bool LoadPoints(std::vector<Krx3DPoint>& polygon, bool forceDetection, bool& planar);
    void DetectPlanarity(bool force, std::vector<Krx3DPoint>& polygon, int order);
    void WritePoints(const std::vector<Krx3DPoint>& polygon, bool endPointDragged, bool dragStart, bool noFitting);
    bool ProjectPointOnSupport(int index, Krx3DPoint& point, bool keepBoundaries);
    void SetPoints(const std::vector<Krx3DPoint>& polygon);
    // The normal plane of the curve at the control point's parameter.
    void ComputeCurvePlane(const Krx3DPoint& point, KrxMatPlane& plane, int index) override;
    void GetNormals(int count, const std::vector<Krx3DPoint>& polygon, std::vector<Krx3DVector>& directions,
                    std::vector<Krx3DVector>& normals);
    void GetSurfaceNormal(int index, Krx3DVector& normal);
    void SetCurves(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects);
    static bool ContainsSameEntity(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects, HevKrBaseUnknown* object);

    // ---- curve edit commands (context-menu entries); nothing without a curve
    // Remove point and insert knot act at the point handle's current point;
    // the ...At forms at a given control point index.
    void InsertPoint();
    void RemovePoint();
    void RemovePointAt(int index);
    void InsertKnot();
    void InsertKnotAt(int index);
    void Harmonize();
    void HarmonizeAngles();
    void MakeMonotoneCurvature();
    void Invert();

    // ---- drag helpers
    bool ExtrapolateToPoint(int& state, const Krx3DPoint& target, int end, bool useStart, bool symmetric);
    void ExtendCurve(HevKrRefPtr<KrxCurve>& curve, double t0, double t1, double a, double b);

    // ---- labels
    void PlaceOrderHandle();
    void UpdateOrderHandle();
    void PlaceFixMarkers();
    void OnPointCountChanged();
    bool RebuildFixOptions();
    void PushFixCounts();
    void RebuildFixOptionsAndPush();
    void SetFixCounts(int start, int end);
    void WriteFixCounts();
    void SyncFixFromCurve();
    void UpdateForceEntry();
    // The constraint plane of an end arrow at point with the curve's first
    // derivative there (not normalised), facing the view.
    static void ComputeEndArrowPlane(const Krx3DPoint& point, const Krx3DVector& derivative,
                                     const KrxMatPlane& viewPlane, KrxMatPlane& plane);

    // ---- accessors
    int GetFixCount(int end) const { return end != 0 ? m_fixMax : m_fixMin; }
    int GetPointCount() const;
    void GetPoint(int index, Krx3DPoint& point) const;
    void GetPointDirection(int index, Krx3DVector& direction) const;
    // The normal the point handle keeps for a control point.
    void GetKeptPointNormal(int index, Krx3DVector& normal) const;
    bool GetCurvePlane(KrxMatPlane& plane) override {
        plane = m_curvePlane;
        return true;
    }
    void GetFixSelection(std::vector<bool>& flags);
    void SetFixSelection(const std::vector<bool>& flags);
    void UpdateBoundingSphere();
    void SetCursorContextMode(int mode);
    int GetCursorContextMode() const { return m_cursorContextMode; }
    void EnableAlignEntries(bool on);
    void EnableMatchEntries(bool on);
    void EnableSaveSymmetryEntry(bool on);
    void RefreshPointSelection();
    void RefreshPointHandle();
    void RefreshSnapState();

    // ---- handles and state
    HevKrUI3DPolyPosHandle* GetPolyHandle() const { return m_polyHandle.Get(); }
    HevKrUI3DOptionHandle* GetOrderHandle() const { return m_orderHandle.Get(); }
    HevKrUI3DOptionHandle* GetFixMinHandle() const { return m_fixMinHandle.Get(); }
    HevKrUI3DOptionHandle* GetFixMaxHandle() const { return m_fixMaxHandle.Get(); }
    // 0 the start arrow, 1 the end arrow.
    HevKrUI3DExtrapolationHandle* GetExtrapolHandle(int end) const {
        return end == 0 ? m_extrapolMinHandle.Get() : end == 1 ? m_extrapolMaxHandle.Get() : nullptr;
    }
    HevKrUI3DToolCont* GetOrderContainer() const { return m_orderContainer.Get(); }
    HevKrUI3DToolCont* GetFixMinContainer() const { return m_fixMinContainer.Get(); }
    HevKrUI3DToolCont* GetFixMaxContainer() const { return m_fixMaxContainer.Get(); }
    HevKrUI3DSupportHandle* GetAttributeSupportHandle(int index) const;
    // The frame "FixPolyToolContextFrame" of the tool's context menu.
    HevKrUI3DPolyToolContext* GetContextFrame() const { return m_contextFrame.Get(); }

    // ---- what the point handle asks (see HevKrUI3DPolyToolLink)
    bool GetPolygonPoints(std::vector<Krx3DPoint>& points, bool fresh, bool& planar) override {
        return LoadPoints(points, fresh, planar);
    }
    bool WritePolygonPoints(const std::vector<Krx3DPoint>& points, bool endMoved, bool press, bool ctrl) override;
    bool GetStoredEndPoints(Krx3DPoint& first, Krx3DPoint& last) const override;
    bool EditsCurveList() const override { return m_curveBound; }
    // The surface normal at the control point of a curve on a surface, else
    // the curve plane's normal.
    bool GetPointNormal(int index, Krx3DVector& normal) override {
        GetSurfaceNormal(index, normal);
        return true;
    }
    void ComputePointVectors(int count, const std::vector<Krx3DPoint>& points, std::vector<Krx3DVector>& first,
                             std::vector<Krx3DVector>& second) override {
        GetNormals(count, points, first, second);
    }
    void EnableSaveSymmetryPlane(bool on) override { EnableSaveSymmetryEntry(on); }
    // The entries the point handle switches from its pick (match entries
    // only for a curve that is not on a surface).
    void SetContextEntries(const HevKrUI3DPolyContextEntries& entries) override;
    const HevKrUI3DPolyContextEntries& GetPickEntries() const { return m_pickEntries; }
    // After the handle took a polygon: the point count, the fix labels, the
    // order label and the force entry follow it.
    void RebuildHandles() override;
    // After an edit was written: the arrows and labels at the new ends.
    void RefreshAfterEdit() override;
    // Without a curve list: the fix labels at the polygon's ends, the fix
    // counts as they show.
    void UpdateEndHandles() override;
    const HevKrRefPtr<KrxCurve>& GetDragStartCurve() const { return m_dragStartCurve; }
    void SetDragStartCurve(const HevKrRefPtr<KrxCurve>& curve) { m_dragStartCurve = curve; }
    const HevKrRefPtr<KrxNurbsDiPar>& GetSupportSurface() const { return m_supportSurface; }
    const HevKrRefPtr<HevKrTopObject>& GetSupportBody() const { return m_supportBody; }
    // The polygon colour (blue for a joined polygon) and the arrows' colour.
    void GetPolygonColor(int& red, int& green, int& blue) const;
    void GetArrowColor(int& red, int& green, int& blue) const;
    double GetPointRadius() const { return m_pointRadius; }
    bool IsCurveBound() const { return m_curveBound; }
    bool IsJoinedPolygon() const { return m_joinedPolygon; }
    bool IsOnSurface() const { return m_onSurface; }
    bool IsPlanar() const { return m_planar; }
    bool IsPlanarLatched() const { return m_planarLatched; }
    bool IsShownNow() const { return m_shown; }
    bool IsDisplayEnabled() const { return m_displayEnabled; }
    int GetMinOrder() const { return m_minOrder; }
    int GetPlanarMode() const { return m_planarMode; }
    void SetPlanarMode(int mode) { m_planarMode = mode; }
    double GetPlanarTolerance() const { return m_planarTolerance; }
    int GetPolyMode() const { return m_polyMode; }
    void SetPolyMode(int mode) { m_polyMode = mode; }
    int GetExtrapolMode() const { return m_extrapolMode; }
    void SetExtrapolMode(int mode) { m_extrapolMode = mode; }
    int GetAlignPlaneType() const { return m_alignPlaneType; }
    int GetRotateMode() const { return m_rotateMode; }
    int GetMarkerSymbol() const { return m_markerSymbol; }
    int GetSymmetryPlaneKind() const { return m_symmetryPlaneKind; }
    bool IsSymmetryOn() const { return m_symmetryOn; }
    void SetSymmetryOn(bool on) { m_symmetryOn = on; }
    bool IsJoinMode() const { return m_joinMode; }
    bool IsOrderHandleShown() const { return m_orderHandleShown; }
    bool IsFixAreaVisible() const { return m_fixAreaVisible; }
    bool IsExtrapolVisible() const { return m_extrapolVisible; }
    bool IsUsePreHighlight() const { return m_usePreHighlight; }
    int GetCoorModelMode() const { return m_coorModelMode; }
    int GetStartBoundaryFlags() const { return m_startBoundaryFlags; }
    int GetEndBoundaryFlags() const { return m_endBoundaryFlags; }
    // Set by the point handle whenever it reloads the polygon; read and
    // cleared by the polygon array.
    bool ArePointsReloaded() const { return IsChangedByHandle(); }
    void SetPointsReloaded(bool on) { SetChangedByHandle(on); }
    bool AreFixCountsChanged() const { return m_fixCountsChanged; }
    void ClearFixCountsChanged() { m_fixCountsChanged = false; }
    bool IsDragMoved() const { return m_dragMoved; }
    const Krx3DPoint& GetFirstPoint() const { return m_firstPoint; }
    const Krx3DPoint& GetLastPoint() const { return m_lastPoint; }
    // The exchange buffers of a normals request, filled by the array while
    // the request runs.
    std::vector<Krx3DVector>& NormalsRequestDirections() { return m_normalsRequestDirections; }
    std::vector<Krx3DVector>& NormalsRequestNormals() { return m_normalsRequestNormals; }

private:
    friend class HevKrUI3DPolyToolAccess;
    // At a drag end: the static filter takes the point handle's current
    // vector, line and direction for the next drag.
    void PrepareStaticFilter();
    // The drags of the labels and of the extrapolation arrows.
    bool DragLabel(HevKrUI3DOptionHandle* label, Krx3DAxis& frame, int& state, int modifiers);
    bool DragArrow(HevKrUI3DExtrapolationHandle* arrow, Krx3DAxis& frame, int& state, int modifiers);
    // Ctrl on an arrow drag: the extended end snapped onto the object under
    // it, when it comes near enough.
    void SnapExtrapolatedEnd(HevKrUI3DExtrapolationHandle* arrow, const HevKrRefPtr<KrxCurve>& curve, int end,
                             int& state, bool symmetric);
    // Makes the support handle of an attribute for the parameter.
    void BindAttributeHandle(int index, const char* attributeName, int kind, const HevKrWString& parameterName);
    // The end of every curve command: the point handle reloads, gets an
    // empty edit state, and a pending dependent update runs.
    void FinishCommand();
    void MakeLabel(HevKrRefPtr<HevKrUI3DToolCont>& container, HevKrRefPtr<HevKrUI3DOptionHandle>& handle,
                   const char* name, const char* format, int first, int last);
    static void FillOptions(HevKrUI3DOptionHandle& handle, const char* format, int first, int last);
    void CopySettingsTo(HevKrUI3DPolyTool& target) const;
    // Writes a changed curve, reloads the point handle and flushes a pending
    // dependent update: the common end of the curve edit commands.
    void FinishCurveEdit(KrxNurbsMonoForm& curve);
    bool ReadMonoForm(HevKrRefPtr<KrxNurbsMonoForm>& out);
    // The support surface's box widened by half its span on every side.
    void GetWidenedBounds(double& u0, double& u1, double& v0, double& v1) const;
    // The shown state of the containers, without a redraw.
    void UpdateVisibilityState();

    HevKrRefPtr<HevKrUI3DToolCont> m_orderContainer;
    HevKrRefPtr<HevKrUI3DToolCont> m_fixMinContainer;
    HevKrRefPtr<HevKrUI3DToolCont> m_fixMaxContainer;
    HevKrRefPtr<HevKrUI3DPolyPosHandle> m_polyHandle;
    HevKrRefPtr<HevKrUI3DOptionHandle> m_orderHandle;
    HevKrRefPtr<HevKrUI3DOptionHandle> m_fixMinHandle;
    HevKrRefPtr<HevKrUI3DOptionHandle> m_fixMaxHandle;
    HevKrRefPtr<HevKrUI3DExtrapolationHandle> m_extrapolMinHandle;
    HevKrRefPtr<HevKrUI3DExtrapolationHandle> m_extrapolMaxHandle;
    std::array<HevKrRefPtr<HevKrUI3DSupportHandle>, kAttributeCount> m_attributeSupportHandles;
    std::array<HevKrWString, kAttributeCount> m_attributeParameterNames;
    HevKrRefPtr<KrxCurve> m_dragStartCurve;
    HevKrRefPtr<HevKrParCurveAccess> m_curveAccess;
    std::vector<Krx3DVector> m_normalsRequestDirections;
    std::vector<Krx3DVector> m_normalsRequestNormals;
    HevKrRefPtr<HevKrUI3DPolyToolContext> m_contextFrame;
    HevKrUI3DPolyContextEntries m_pickEntries;
    HevKrUI3DHandleAttrImpl m_polygonAttributes;

    int m_minOrder = 2;
    int m_polyMode = 2;
    int m_moveMode = 0;
    int m_extrapolMode = 1;
    int m_alignPlaneType = 2;
    int m_planarMode = 1;
    int m_rotateMode = 2;
    bool m_joinMode = false;
    int m_markerSymbol = 11;
    bool m_orderHandleShown = false;
    int m_symmetryPlaneKind = 0;
    bool m_symmetryOn = false;
    int m_coorModelMode = 0;
    bool m_fixAreaVisible = false;
    bool m_extrapolVisible = true;
    bool m_curveBound;
    bool m_joinedPolygon;
    bool m_fixCountsChanged = false;
    bool m_dragMoved = false;
    bool m_displayEnabled = true;
    bool m_onSurface = false;
    bool m_usePreHighlight = true;
    bool m_shown = false;
    HevKrRefPtr<KrxNurbsDiPar> m_supportSurface;
    HevKrRefPtr<HevKrTopObject> m_supportBody;
    KrxMatPlane m_curvePlane;
    bool m_planarLatched = false;
    bool m_planar = false;
    int m_startBoundaryFlags = 0;
    int m_endBoundaryFlags = 0;
    double m_startBoundaryU = 0.0;
    double m_startBoundaryV = 0.0;
    double m_endBoundaryU = 0.0;
    double m_endBoundaryV = 0.0;
    Krx3DPoint m_firstPoint;
    Krx3DPoint m_lastPoint;
    int m_pointCount = 0;
    int m_fixMin = 0;
    int m_fixMax = 0;
    int m_cursorContextMode = -1;
    double m_lastProjectionParameter = 0.0;
    bool m_lastProjectionValid = false;
    double m_planarTolerance = 0.01;
    double m_pointRadius = 25.0;
    int m_optionColor[3] = {0, 255, 0};
};
