// The 3D tool that edits the control net of one NURBS surface in the view.
// Its point move handle shows and drags the whole net; around it sit the
// extrapolation arrows of the four boundaries, the two order labels and the
// four fixed-row labels, and the attribute handles (net size, the two
// modelling laws, the coordinate mode, the order switch).
//
// A tool bound to the surface parameters reads the surface from the
// "NurbsSurface" list it finds through its parents and writes every edit
// back; an unbound tool (the tool of a joined net) holds no surface and only
// reports to its listeners.
//
// Its context menu holds one frame, "FixMeshToolContextFrame", with the net
// operations; a right click on the net opens it, and the tool reacts to every
// event the frame publishes. The tool handles the drags of all its handles
// itself: labels, arrows, and the point handle's moves of the net.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "interaction/cphandles/HevKrUI3DMeshToolLink.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrNurbsParameters.h"

class HevKrUI3DMeshPosHandle;
class HevKrUI3DMeshSizeHandle;
class HevKrUI3DOptionHandle;
class HevKrUI3DExtrapolationHandle;
class HevKrUI3DMeshToolContext;
class HevKrUI3DMeshManipData;
class HevKrUI3DSupportHandle;
class Krx3DLine;

class HevKrUI3DMeshTool : public HevKrUI3DTool, public HevKrUI3DMeshToolLink {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshTool, HevKrUI3DTool)
    // The number of tool attributes bound by parameter name.
    static constexpr int kAttributeCount = 23;

    HevKrUI3DMeshTool(HevKrUIList* parent, const HevKrString& name, const HevKrWString& modeAlongParameterName,
                      const HevKrWString& modeAcrossParameterName, const HevKrWString& coorModeParameterName,
                      const HevKrWString& orderVisibleParameterName, bool surfaceBound, bool joinedNet);
    ~HevKrUI3DMeshTool() override;

    // ---- copies
    // A surface-bound copy with the same names, bindings, extrapolation
    // limit, cursor context mode and filter settings.
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;
    // The same, unbound, for a joined net; attached and shown as this tool.
    void CloneTool(HevKrRefPtr<HevKrUI3DMeshTool>& out, bool joinedNet) const;

    // ---- parameters
    void OnParModify(HevKrParBase* parameter, bool force) override;
    using HevKrUIList::OnParModify;

    // ---- surface access
    void ReadSurface();
    void TakeStartSurface(HevKrRefPtr<KrxNurbsDiPar>& holder);
    void DropSurface() { m_surface.Reset(); }
    bool RestoreOrder();
    int GetOrderU();
    int GetOrderV();
    bool IsSingleSpanNet();
    void GetFixSelection(std::vector<bool>& flags);
    void SetFixSelection(const std::vector<bool>& flags);
    const HevKrRefPtr<KrxNurbsDiPar>& GetSurface() const { return m_surface; }
    HevKrParNurbsDiParAccess* GetSurfaceAccess() const { return m_surfaceAccess.Get(); }

    // ---- fixed rows (U start, U end, V start, V end)
    int GetFixRows(int index) const;
    void SetFixRows(int uStart, int uEnd, int vStart, int vEnd);
    void ReadFixRows();
    void WriteFixRows();
    void ApplyFixRows();
    void RefreshFixRows();
    // Re-offers the fix options for the net size; true when a count had to
    // be clamped.
    bool RebuildFixOptions();

    // ---- labels and auxiliary handles
    void UpdateOrderOptions();
    void PlaceAuxHandles(bool drawableOnly) override;
    void PlaceOrderHandles();
    void PlaceFixLabels();
    void SetExtrapolHighlight(bool on);
    // Nothing (outputs unchanged) without a surface; raw derivatives.
    void GetBoundaryFrame(int side, Krx3DPoint& point, Krx3DVector& outward, Krx3DVector& second);
    void ComputeNetFrames(int rows, int columns, std::vector<Krx3DVector>& tangentsU,
                          std::vector<Krx3DVector>& tangentsV, std::vector<Krx3DVector>& normals,
                          std::vector<double>& weights);
    // The point handle takes the frames of all control points again.
    void UpdateNetFrames();
    void ChangeOrder(bool inU, int newOrder);
    void GetAnchorPoints(std::vector<Krx3DPoint>& out) const;
    // A value outside (1, 100] keeps the limit.
    void SetExtrapolationLimit(double value);
    double GetExtrapolationLimit() const { return m_extrapolationLimit; }
    // Also builds the point handle's cursor labels and menu for the mode.
    void SetCursorContextMode(int mode);
    int GetCursorContextMode() const { return m_cursorContextMode; }

    // ---- applying a dragged net
    // Turns the net into a surface by the modelling type and writes it;
    // false when nothing was written (the point handle then stores the
    // points itself), also without a surface access.
    bool ApplyNetPoints(const std::vector<Krx3DPoint>& points, bool firstStep);
    // Writes the surface into the list (point mode as SetSurface takes it)
    // and remembers what a point-mode write left there.
    bool WriteSurface(KrxNurbsDiPar& surface, bool pointMode);
    // Whether the stored points are exactly the net the last point-mode
    // write left in the list.
    bool HoldsPointModeNet(const std::vector<Krx3DPoint>& points) const;
    bool AdjustPlanarRows(int row, int column, bool pointPicked, bool alongRow, bool final);
    virtual void ComputeControlPointPlane(const Krx3DPoint& point, KrxMatPlane& plane, int row, int column);

    // ---- display
    void Show(bool visible) override;
    void SetDisplaySuppressed(bool suppressed);
    void UpdateDisplayState();
    void Redraw() override;
    void SetOrderHandlesShown(bool on);
    bool IsOrderHandlesShown() const { return m_orderHandlesShown; }
    void UpdateOrderHandlesVisibility();
    void UpdateFixHandlesVisibility();
    void UpdateExtrapolHandlesVisibility();
    void SetMeshModes(bool along, int law);

    // ---- the segment order labels of a joined net
    void CreateSegmentOrderHandles(const std::vector<Krx3DPoint>& anchorsU, const std::vector<int>& ordersU,
                                   const std::vector<Krx3DPoint>& anchorsV, const std::vector<int>& ordersV);
    void PlaceSegmentOrderHandles(const std::vector<Krx3DPoint>& anchorsU, const std::vector<int>& ordersU,
                                  const std::vector<Krx3DPoint>& anchorsV, const std::vector<int>& ordersV);
    const std::vector<HevKrRefPtr<HevKrUI3DOptionHandle>>& GetSegmentOrderHandles(bool inU) const {
        return inU ? m_segmentOrderU : m_segmentOrderV;
    }
    // Unbound tools: the net of the joined surfaces, and the fix labels at
    // its edges.
    void SetNetPoints(const std::vector<Krx3DPoint>& points);

    // ---- context menu: entries of the frame switched by the tool
    void EnableAdjustSelectedEntry(bool on);
    void EnableAdjustViewEntry(bool on);
    void EnableAlignToPointsEntry(bool on);
    // An unbound tool keeps the entries that need its own surface disabled.
    void EnableHarmonizeEntry(bool on);
    void EnableMatchEntries(bool single, bool both);
    void EnableRowEditEntries(bool on);
    void EnableSaveSymmetryEntry(bool on);
    // The point handle's entries after a pick; "Force2D" is no enable state
    // and is left.
    void SetContextEntries(const HevKrUI3DMeshContextEntries& entries) override;
    bool IsSaveSymmetryEntryEnabled() const;
    // The frame's values change without an event, so the tool shows them
    // itself: the net drawable takes the symbol (10 hides the point
    // markers) and the tool redraws.
    void SetMarkerSymbol(int symbol);
    void SetForce2D(bool on);
    HevKrUI3DMeshToolContext* GetContextFrame() const { return m_contextFrame.Get(); }
    // The point handle alone opens the menu on a right click.
    void PassContextMenu() override;
    void Disconnect() override;

    // ---- attribute bindings: the parameter name of attribute 0 to 22
    void BindAttribute(int index, const HevKrWString& parameterName);
    // The name bound to attribute index; empty outside 0 to 22 or unbound.
    HevKrWString GetAttributeName(int index) const {
        return index >= 0 && index < kAttributeCount ? m_attributeNames[static_cast<size_t>(index)] : HevKrWString();
    }
    const HevKrWString& GetAttributeParameterName(int index) const;

    // ---- net queries, answered by the point handle
    int GetNetRowCount() const;
    int GetNetColumnCount() const;
    void GetNetPoint(int row, int column, Krx3DPoint& point) const;
    void GetNetNormal(int row, int column, Krx3DVector& direction) const;
    void GetNetTangents(int row, int column, Krx3DVector& rowTangent, Krx3DVector& columnTangent) const;
    void SetNetPoint(int row, int column, const Krx3DPoint& point);
    // The display container takes the bounding sphere of the net.
    void CenterOnNet();
    // Entry k serves side k (0 U start, 1 V end, 2 U end, 3 V start);
    // nothing unless there are four points and four directions.
    void PlaceExtrapolationHandles(const std::vector<Krx3DPoint>& points, const std::vector<Krx3DVector>& directions,
                                   const std::vector<Krx3DVector>& secondDirections);
    // Attached from now on; the list's net size first, then every parameter
    // of the list, routed as modified.
    void PostParModify(HevKrParList* list);
    // The laws and the move mode of another tool (the attribute values come
    // with the attribute bindings).
    void CopyAttributeStateFrom(HevKrUI3DMeshTool* source);

    // ---- the links the handles use
    void SetNetSize(int rows, int columns) override;
    void RefreshNetOptions() override;
    void SetLaw(bool along, int law) override { SetMeshModes(along, law); }
    void SetOrderHandlesVisible(bool on) override { SetOrderHandlesShown(on); }
    bool WriteNetPoints(const std::vector<Krx3DPoint>& points, bool press) override {
        return ApplyNetPoints(points, press);
    }
    // Types 1 to 3: the stored control points become the points the type
    // shows (the surface's points at the Greville parameters, in one or both
    // directions); a net this tool stored as points already is shown as it is.
    void ShowStoredNet(std::vector<Krx3DPoint>& points) override;
    void ComputeRowPlane(const Krx3DPoint& point, KrxMatPlane& plane, int row, int column) override {
        ComputeControlPointPlane(point, plane, row, column);
    }
    void ComputeDirectionData(int rows, int columns, HevKrUI3DMeshDirectionData& data) override;
    bool EditsSurfaceList() const override { return m_surfaceBound; }
    void SetExtrapolationHandlesHighlight(bool on) override { SetExtrapolHighlight(on); }
    void PlaceExtrapolationHandles() override { PlaceAuxHandles(false); }
    using HevKrUI3DMeshToolLink::PlaceExtrapolationHandles;
    void RefreshFixedAreaHandles() override { PlaceFixLabels(); }

    // ---- handles and state
    HevKrUI3DMeshPosHandle* GetMeshHandle() const { return m_meshHandle.Get(); }
    HevKrUI3DMeshSizeHandle* GetSizeHandle() const { return m_sizeHandle.Get(); }
    // 0 min U, 1 max U, 2 min V, 3 max V.
    HevKrUI3DOptionHandle* GetFixHandle(int index) const;
    HevKrUI3DExtrapolationHandle* GetExtrapolHandle(int index) const;
    HevKrUI3DOptionHandle* GetOrderHandle(bool inU) const { return inU ? m_orderU.Get() : m_orderV.Get(); }
    HevKrUI3DToolCont* GetOrderContainer(bool inU) const { return inU ? m_orderUCont.Get() : m_orderVCont.Get(); }
    bool IsSurfaceBound() const { return m_surfaceBound; }
    bool IsJoinedNet() const { return m_joinedNet; }
    bool IsStructureChanged() const { return m_structureChanged; }
    void ClearStructureChanged() { m_structureChanged = false; }
    int GetMinOrder(bool inU) const { return inU ? m_minOrderU : m_minOrderV; }
    bool IsShownNow() const { return m_shown; }
    double GetPointRadius() const { return m_pointRadius; }
    void GetNetColor(int& red, int& green, int& blue) const;
    // The lists a HevKrMeshRequestDirectionEvent asks to fill, while that
    // event runs; null otherwise.
    HevKrUI3DMeshDirectionData* GetDirectionRequest() const { return m_directionRequest; }

private:
    void MakeLabel(HevKrRefPtr<HevKrUI3DToolCont>& container, HevKrRefPtr<HevKrUI3DOptionHandle>& handle,
                   const char* name, const char* format, int first, int last);
    void FillOptions(HevKrUI3DOptionHandle& handle, const char* format, int first, int last);
    void CopySettingsTo(HevKrUI3DMeshTool& target) const;

    HevKrWString m_modeAlongName;
    HevKrWString m_modeAcrossName;
    HevKrWString m_coorModeName;
    HevKrWString m_orderVisibleName;
    std::array<HevKrWString, kAttributeCount> m_attributeNames;

    HevKrRefPtr<HevKrUI3DMeshPosHandle> m_meshHandle;
    HevKrRefPtr<HevKrUI3DMeshSizeHandle> m_sizeHandle;
    HevKrRefPtr<HevKrUI3DOptionHandle> m_fix[4];
    HevKrRefPtr<HevKrUI3DExtrapolationHandle> m_extrapol[4];
    HevKrRefPtr<HevKrUI3DOptionHandle> m_orderU;
    HevKrRefPtr<HevKrUI3DOptionHandle> m_orderV;
    HevKrRefPtr<HevKrUI3DToolCont> m_orderUCont;
    HevKrRefPtr<HevKrUI3DToolCont> m_orderVCont;
    HevKrRefPtr<HevKrUI3DToolCont> m_fixCont[4];
    std::vector<HevKrRefPtr<HevKrUI3DOptionHandle>> m_segmentOrderU;
    std::vector<HevKrRefPtr<HevKrUI3DOptionHandle>> m_segmentOrderV;
    std::vector<HevKrRefPtr<HevKrUI3DToolCont>> m_segmentContU;
    std::vector<HevKrRefPtr<HevKrUI3DToolCont>> m_segmentContV;

    HevKrRefPtr<KrxNurbsDiPar> m_surface;
    HevKrRefPtr<KrxNurbsDiPar> m_surfaceBeforeOrderChange;
    HevKrRefPtr<HevKrParNurbsDiParAccess> m_surfaceAccess;
    // A surface written with the point mode of modelling type 1 leaves its
    // points at the Greville parameters in the list instead of its control
    // points. The tool keeps the surface and the numbers it stored, so that
    // while the list still holds exactly those numbers it is read as that
    // surface and shown as those points.
    HevKrRefPtr<KrxNurbsDiPar> m_pointModeSurface;
    std::vector<Krx3DPoint> m_pointModeNet;
    std::vector<Krx3DPoint> m_anchorPoints;
    HevKrRefPtr<HevKrUI3DMeshToolContext> m_contextFrame;

    int m_minOrderU = 2;
    int m_minOrderV = 2;
    int m_meshModeAlong = 2;
    int m_meshModeAcross = 2;
    bool m_surfaceBound;
    bool m_joinedNet;
    bool m_structureChanged = false;
    bool m_displayEnabled = true;
    bool m_shown = false;
    bool m_fixAreaVisible = false;
    bool m_extrapolVisible = true;
    bool m_extrapolHighlight = true;
    bool m_orderHandlesShown = false;
    bool m_edgeModeling = false;
    int m_fixRows[4] = {0, 0, 0, 0};
    int m_cursorContextMode = -1;
    double m_extrapolationLimit = 5.0;
    double m_pointRadius = 25.0;
    int m_netColor[3] = {220, 220, 220};
    HevKrUI3DMeshDirectionData* m_directionRequest = nullptr;

    // ---- drag handling and reactions to the context menu's events
public:
    // One drag step of one of the tool's handles (null: the tool's own
    // idle step): fix and order labels, extrapolation arrows, or the point
    // handle. True when the net changed and the tool redrew.
    bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) override;
    using HevKrUI3DTool::HandleDrag;
    void OnHandleEditState(HevKrUI3DHandle* handle, const HevKrUIEditState& edit) override;
    bool IsDragMoved() const { return m_dragMoved; }
    // The reactions to the context frame's events; each ends silently when
    // the event is of another class or its preconditions fail.
    void OnPlaneAdjust(HevKrMeshPlaneAdjustEvent& event, HevKrEventSender& sender, int code);
    void OnMarkerSymbol(HevKrMarkerSymbolEvent& event, HevKrEventSender& sender, int code);
    void OnMatch(HevKrMeshMatchEvent& event, HevKrEventSender& sender, int code);
    void OnHarmonize(HevKrMeshHarmonizeEvent& event, HevKrEventSender& sender, int code);
    void OnInvert(HevKrMeshInvertEvent& event, HevKrEventSender& sender, int code);
    void OnOvercrown(HevKrMeshOvercrownEvent& event, HevKrEventSender& sender, int code);
    void OnInsertRow(HevKrMeshInsertRowEvent& event, HevKrEventSender& sender, int code);
    void OnRemoveRow(HevKrMeshRemoveRowEvent& event, HevKrEventSender& sender, int code);
    void OnInsertKnot(HevKrMeshInsertKnotEvent& event, HevKrEventSender& sender, int code);
    void OnAdjustView(HevKrMeshAdjustViewEvent& event, HevKrEventSender& sender, int code);
    void OnAlignCompass(HevKrMeshAlignCompassEvent& event, HevKrEventSender& sender, int code);
    void OnSaveSymmetryPlane(HevKrMeshSaveSymmetryPlaneEvent& event, HevKrEventSender& sender, int code);
    void OnPlaneFix(HevKrMeshPlaneFixEvent& event, HevKrEventSender& sender, int code);
    void OnPointHandleValueChanged(HevKrUIDlgChangeValueEvent& event, HevKrEventSender& sender, int code);

private:
    void SubscribeContextEvents();
    void PrepareStaticFilter(HevKrUI3DHandle* handle, int state);
    bool DragOptionHandle(HevKrUI3DOptionHandle* label, Krx3DAxis& frame, int& state, int modifiers);
    bool DragFixHandle(HevKrUI3DOptionHandle* label, int state, int modifiers);
    bool DragExtrapolationHandle(HevKrUI3DExtrapolationHandle* arrow, int& state, int modifiers);
    // The shared end of every net edit: write, refresh the size and the
    // net, report an empty edit and run the deferred parameter change.
    void CommitNet(bool frames, bool reset);
    void FinishNetCommand();
    void ReportNetChange();
    void SetNetFromPoints(KrxNurbsDiPar& surface, const std::vector<Krx3DPoint>& points, int columns);
    // The surface a net edit works on, read anew: empty when the tool has no
    // surface access, size handle or point handle.
    HevKrRefPtr<KrxNurbsDiPar> EditedSurface();

    bool m_dragMoved = false;
    // ---- extrapolation, edge modelling and overcrowning
public:
    // Side codes: 0 U start, 1 V end, 2 U end, 3 V start. Extends (or
    // shortens) the surface read at state 1 so that the side passes through
    // the foot point of the target; true when the surface was written.
    bool ExtrapolateToPoint(int state, const Krx3DPoint& target, int side, bool keepFootPoint, bool uSymmetric,
                            bool vSymmetric);
    // The surface point at the start (at-start true) or end corner of a
    // side; the point is left as it is without a surface.
    void GetEdgeCornerPoint(int side, bool atStart, Krx3DPoint& point);
    // State 1 prepares the extended working surface; later states trim it
    // anew along the boundary row given by its new control points.
    bool ModelEdge(int state, int side, const std::vector<Krx3DPoint>& boundaryPoints);
    bool ApplyEdgeModeling(int state, int edge, const std::vector<Krx3DPoint>& points) override {
        return ModelEdge(state, edge, points);
    }
    // Crowns the surface across the bent direction (V along a row, else U):
    // type 0 a fixed height, 1 a height relative to the chord, 2 an arc of
    // radius length. True when a control point moved; the holder then holds
    // the new surface, otherwise a copy of the one it held.
    static bool ComputeOvercrown(HevKrRefPtr<KrxNurbsDiPar>& surface, bool alongRow, int type, double length);

    void SetExtrapolMode(int mode) { m_extrapolMode = mode; }
    int GetExtrapolMode() const { return m_extrapolMode; }
    void SetEdgeModelingSmoothingFactor(double value) { m_edgeModelingSmoothingFactor = value; }
    double GetEdgeModelingSmoothingFactor() const { return m_edgeModelingSmoothingFactor; }
    void SetEdgeModelingMaxDistance(double value) { m_edgeModelingMaxDistance = value; }
    double GetEdgeModelingMaxDistance() const { return m_edgeModelingMaxDistance; }
    void SetEdgeModelingExtrapolFactor(double value) { m_edgeModelingExtrapolFactor = value; }
    double GetEdgeModelingExtrapolFactor() const { return m_edgeModelingExtrapolFactor; }
    const HevKrRefPtr<KrxNurbsDiPar>& GetEdgeModelingStartSurface() const { return m_edgeModelingStartSurface; }
    const HevKrRefPtr<KrxNurbsDiPar>& GetEdgeModelingSurface() const { return m_edgeModelingSurface; }
    bool IsLastProjectionValid() const { return m_lastProjectionValid; }
    void GetLastProjectionParameters(double& u, double& v) const {
        u = m_lastProjectionParameters[0];
        v = m_lastProjectionParameters[1];
    }

private:
    // Writes a changed extent and lets the size and point handles follow.
    void WriteExtendedSurface(KrxNurbsDiPar& surface);

    HevKrRefPtr<KrxNurbsDiPar> m_edgeModelingStartSurface;
    HevKrRefPtr<KrxNurbsDiPar> m_edgeModelingSurface;
    int m_extrapolMode = 0;
    double m_edgeModelingSmoothingFactor = 0.1;
    double m_edgeModelingMaxDistance = 20.0;
    double m_edgeModelingExtrapolFactor = 1.2;
    double m_lastProjectionParameters[2] = {0.0, 0.0};
    bool m_lastProjectionValid = false;
    // ---- attribute bindings and the setting overrides that go with them
    // (the extrapolation mode and the edge-modelling values are those of the
    // extrapolation block above)
public:
    // Each binder ties one tool attribute to a dialog parameter: it records
    // the name and makes the support handle through which the parameter's
    // value reaches the tool (replacing an earlier one).
    virtual void BindSymmetrySwitch(const HevKrWString& parameterName);
    virtual void BindSymmetryPlane(const HevKrWString& parameterName);
    virtual void BindSymmetryExplicit(const HevKrWString& parameterName);
    virtual void BindCoorModelMode(const HevKrWString& parameterName);
    virtual void BindFixAreaVisible(const HevKrWString& parameterName);
    virtual void BindExtrapolVisible(const HevKrWString& parameterName);
    virtual void BindExtrapolMode(const HevKrWString& parameterName);
    virtual void BindEdgeConditionMode(const HevKrWString& parameterName);
    virtual void BindAlignPlaneType(const HevKrWString& parameterName);
    virtual void BindAlignOptionBlend(const HevKrWString& parameterName);
    virtual void BindAlignOptionIntersect(const HevKrWString& parameterName);
    virtual void BindMarkerSymbol(const HevKrWString& parameterName);
    virtual void BindRotateMode(const HevKrWString& parameterName);
    virtual void BindImplicitFixOnPlane(const HevKrWString& parameterName);
    virtual void BindEdgeModeling(const HevKrWString& parameterName);
    virtual void BindEdgeModelingSmoothingFactor(const HevKrWString& parameterName);
    virtual void BindEdgeModelingMaxDistance(const HevKrWString& parameterName);
    virtual void BindEdgeModelingExtrapolFactor(const HevKrWString& parameterName);
    virtual void BindMeshVisible(const HevKrWString& parameterName);
    virtual void BindExtrapolNoScaleMode(const HevKrWString& parameterName);
    virtual void BindOvercrowningType(const HevKrWString& parameterName);
    virtual void BindOvercrowningLength(const HevKrWString& parameterName);
    virtual void BindUsePreHighlight(const HevKrWString& parameterName);
    // The element name of attribute index's support handle ("ASymmetrySwitch"
    // ...); empty outside 0 to 22.
    static const char* GetAttributeElementName(int index);
    // The support handle of attribute index; null until bound.
    HevKrUI3DSupportHandle* GetAttributeSupportHandle(int index) const;

    void OnSupportBool(const HevKrWString& name, bool value, int index) override;
    void OnSupportInt(const HevKrWString& name, int value, int index) override;
    void OnSupportDouble(const HevKrWString& name, double value, int index) override;
    void OnSupportAxis(const HevKrWString& name, const Krx3DPoint& point, const Krx3DVector& direction,
                       int index) override;
    // Writes the mode into the "ACoorModelMode" parameter, which brings it
    // back through OnSupportInt.
    virtual void SetCoorModelMode(int mode);
    void SetMoveMode(int mode) override;
    void HighlightHandles(bool on) override;
    void ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle* handle) override;
    void SetStaticSwitch(bool on) override;
    // The point handle's symmetry switch: a surface-bound tool offers to
    // save the symmetry plane only while symmetry is on.
    void SetSymmetrySwitch(bool on) override { EnableSaveSymmetryEntry(on); }

    bool IsSymmetryOn() const { return m_symmetryOn; }
    int GetSymmetryPlaneKind() const { return m_symmetryPlaneKind; }
    const Krx3DPoint& GetExplicitSymmetryOrigin() const { return m_explicitSymmetryOrigin; }
    const Krx3DVector& GetExplicitSymmetryNormal() const { return m_explicitSymmetryNormal; }
    int GetCoorModelMode() const { return m_coorModelMode; }
    bool IsFixAreaVisible() const { return m_fixAreaVisible; }
    bool IsExtrapolVisible() const { return m_extrapolVisible; }
    int GetEdgeConditionMode() const { return m_edgeConditionMode; }
    int GetAlignPlaneType() const { return m_alignPlaneType; }
    bool IsAlignOptionBlend() const { return m_alignOptionBlend; }
    bool IsAlignOptionIntersect() const { return m_alignOptionIntersect; }
    int GetMarkerSymbol() const { return m_markerSymbol; }
    int GetRotateMode() const { return m_rotateMode; }
    bool IsImplicitFixOnPlane() const { return m_implicitFixOnPlane; }
    bool IsEdgeModeling() const { return m_edgeModeling; }
    bool IsMeshVisible() const { return m_meshVisible; }
    bool IsExtrapolNoScaleMode() const { return m_extrapolNoScaleMode; }
    int GetOvercrowningType() const { return m_overcrowningType; }
    double GetOvercrowningLength() const { return m_overcrowningLength; }
    bool IsUsePreHighlight() const { return m_usePreHighlight; }
    bool IsStaticSwitchStored() const { return m_staticSwitchOn; }

    // ---- plane adjustment of rows and columns, on the net data of a point
    // handle (kind 0 the picked row, 1 all rows, 2 all inner rows, 3 the
    // selected points); the target follows data.alignPlaneType.
    // The point handle's dispatch: pointShown when the hover shows a single
    // control point, (row, column) the picked point or line start.
    static void PlaneAdjustNet(HevKrUI3DMeshManipData& data, int kind, bool pointShown, int row, int column);
    static void AdjustToPlanes(HevKrUI3DMeshManipData& data, int kind, bool allDirections);
    // The target of a row or column list; index is the picked segment's
    // start within the list. False when the type lacks its points or the
    // plane cannot be built.
    static bool ComputeAdjustPlane(HevKrUI3DMeshManipData& data, const std::vector<Krx3DPoint>& points, int index,
                                   double lineParameter, const Krx3DVector& p, const Krx3DVector& q,
                                   KrxMatPlane& plane);
    static bool ComputeAdjustLine(HevKrUI3DMeshManipData& data, const std::vector<Krx3DPoint>& points, int index,
                                  double lineParameter, Krx3DLine& out);
    // Origin the first point, X along the chord, Y towards the mean of the
    // inner points; false for fewer than 3 points.
    static bool FitPolylinePlane(const std::vector<Krx3DPoint>& points, KrxMatPlane& plane);
    // Row line (alongRow) or column line: the inner points onto a
    // least-squares curve; faired by a curve of the line's own order.
    static void FitCurveThroughLine(HevKrUI3DMeshManipData& data, bool alongRow, int line, int pickedIndex);
    static void SmoothLine(HevKrUI3DMeshManipData& data, bool alongRow, int line);
    static void AlignPointWithNeighbours(HevKrUI3DMeshManipData& data, int r, int c, int ar, int ac, int mode);
    static void PlacePointOnRowAndColumnPlanes(HevKrUI3DMeshManipData& data, int r, int c);
    static void PlacePointOnSelectionPlane(HevKrUI3DMeshManipData& data, int r, int c);

private:
    void BindAttributeHandle(int index, const HevKrWString& parameterName);
    bool IsAttributeName(int index, const HevKrWString& name) const;

    std::array<HevKrRefPtr<HevKrUI3DSupportHandle>, kAttributeCount> m_attributeSupportHandles;
    bool m_symmetryOn = false;
    int m_symmetryPlaneKind = 0;
    Krx3DPoint m_explicitSymmetryOrigin;
    Krx3DVector m_explicitSymmetryNormal{0.0, 1.0, 0.0};
    int m_coorModelMode = 0;
    int m_edgeConditionMode = 0;
    int m_alignPlaneType = 2;
    bool m_alignOptionBlend = false;
    bool m_alignOptionIntersect = false;
    int m_markerSymbol = 11;
    int m_rotateMode = 2;
    bool m_implicitFixOnPlane = false;
    bool m_meshVisible = true;
    bool m_extrapolNoScaleMode = false;
    int m_overcrowningType = 0;
    double m_overcrowningLength = 1.0;
    bool m_usePreHighlight = true;
    bool m_staticSwitchOn = false;
};
