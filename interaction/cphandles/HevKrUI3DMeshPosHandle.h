// The one pickable handle that stands for the whole control net of a NURBS
// surface while its control-net tool is active. Hovering the net picks a
// control point or a net segment (in pixels, through the net drawable);
// dragging moves the picked point, the selection or the segment under one of
// the fourteen move modes; every edit state writes the moved control points
// into the bound point-list parameter. The geometry of the moves lives in the
// manipulation data the handle owns; the handle keeps it, the drawable, the
// handle base's constraint and the tool in step.
#pragma once

#include <vector>

#include "interaction/cphandles/HevKrUI3DMeshToolLink.h"
#include "interaction/cptools/HevKrUI3DMeshManipData.h"
#include "interaction/handles/HevKrUI3DHandle.h"

class HevKrUI3DMeshHandleRep;

class HevKrUI3DMeshPosHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshPosHandle, HevKrUI3DHandle)
    // The tool passes itself, "MeshHandle", a new net drawable and
    // "NurbsSrfCtrlPoints" (an empty name when it edits no surface list).
    HevKrUI3DMeshPosHandle(HevKrUI3DTool* parent, const HevKrString& name, HevKrUI3DHandleRep* rep,
                           const HevKrWString& parameterName);
    ~HevKrUI3DMeshPosHandle() override;

    // ---- element and handle overrides
    void Disconnect() override;
    void UpdateFromValue(HevKrParValue* value) override;
    void UpdateToolAttr(HevKrParUIValue* value) override;
    void UpdateTopoAttr(HevKrParUIValue* value) override;
    void UpdateVisible(HevKrParBase* parameter) override;
    void UpdateEnable(HevKrParBase* parameter) override;
    void UpdateHighlight() override;
    // One drag step: the manipulation data moves the pick to the frame's
    // origin; the handle itself stays where the net puts it.
    bool DragTo(const Krx3DAxis& frame) override;
    void SetToolAttr(HevKrParUIToolAttr* attributes) override;
    // passThrough goes on to the base; a new pick is made only with pick set.
    void Preactivate(const Krx3DPoint& point, bool on, bool passThrough, bool pick) override;
    void OnModifierClick(const Krx3DPoint& point, bool on, HevKrBaseUnknown* object) override;
    void RequestRedraw() override;
    bool IsMeshPointHandle() const override { return true; }
    void NotifyEditState(const HevKrUI3DEditState& edit) override;
    void GetNormalConstraint(const Krx3DPoint& point, bool useGivenPoint, KrxMatPlane& plane) override;
    void GetTangentConstraint(const Krx3DPoint& point, bool useGivenPoint, KrxMatPlane& plane) override;
    void GetMeshConstraint(const Krx3DPoint& point, bool moveCursor, std::vector<Krx3DVector>& directions) override;
    bool GetTangentLinesConstraint(const Krx3DPoint& point, bool moveCursor,
                                   std::vector<Krx3DVector>& directions) override;
    bool GetCrossTangentsConstraint(const Krx3DPoint& point, bool moveCursor,
                                    std::vector<Krx3DVector>& directions) override;
    int GetMeshPlaneConstraint(const Krx3DPoint& point, bool moveCursor,
                               std::vector<Krx3DVector>& directions) override;
    // Index 0 none, 1 to 4 one of the four net directions.
    void SetAlignDirection(const Krx3DVector& direction, int index) override;
    void GetAlignDirection(Krx3DVector& direction) override;

    // ---- new virtual operations
    // The base's constraint, with the stored align direction in place of the
    // direction (and no plane) while an align direction is chosen.
    virtual void GetMoveFrame(bool& isPlane, KrxMatPlane& plane, Krx3DVector& direction) const;
    virtual void RequestNetHighlight();
    virtual void UpdateNetHighlight(bool on);

    // ---- net
    void SetNetSize(int rows, int columns);
    void SetNetPoints(const std::vector<Krx3DPoint>& points);
    Krx3DPoint GetNetPoint(int row, int column) const;
    void GetNetPoints(std::vector<Krx3DPoint>& points) const;
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }

    // ---- settings the tool passes on
    void SetMoveMode(int mode);
    int GetStoredMoveMode() const { return m_moveMode; }
    void SetEdgeModeling(bool on);
    bool IsEdgeModeling() const { return m_edgeModeling; }
    void SetEdgeModelingDisplay(bool on);
    void SetImplicitFixOnPlane(bool on);
    void SetPickedLineFixedOnPlane(bool on);
    void RefreshFixedRowsAndColumns();
    void SetFixedColumnsAtStart(int n);
    void SetFixedColumnsAtEnd(int n);
    void SetFixedRowsAtStart(int n);
    void SetFixedRowsAtEnd(int n);
    void ClearSelectionInFixedArea();
    void SetAlignPlaneType(int type);
    void SetAlignOptionBlend(bool on);
    void SetAlignOptionIntersect(bool on);
    void SetEdgeConditionMode(int mode);
    void SetMeshMode(bool along, int value);
    void GetMeshModes(int& along, int& across) const;
    void SetRotateMode(int mode);
    int GetRotateMode() const { return m_rotateMode; }
    void SetLinePickEnabled(bool on);
    void SetPreHighlightEnabled(bool on);
    // Plane adjustment of the net (kinds 0 one row, 1 all rows, 2 all inner
    // rows, 3 the selected points), then the drawable shows the result.
    void PlaneAdjust(int kind);
    void SetSymmetrySwitch(bool on);
    void SetSymmetryPlane(const KrxMatPlane& plane);
    void UseAutomaticSymmetryPlane();
    void GetSymmetryPlane(KrxMatPlane& plane) const;
    void DetectSymmetryDirection();
    // Decides again, from the signed distances of the control points to the
    // symmetry plane, whether the mirror partners run along the rows or the
    // columns (an extrapolation may have grown the net in either).
    void RedetermineSymmetrySide();
    // With symmetry on, the given half of the net (the half of the higher
    // indices with fromMaximumHalf) is mirrored onto the other half and the
    // middle row or column is put into the plane; the drawable follows. The
    // parameter is not written: the net reaches it with the next edit.
    void ResymmetrizeNet(bool fromMaximumHalf);
    // The frames of all control points, from the tool, into the drag data.
    void UpdateNetFrames();
    void SetSymmetryPlaneFollowsCompass(bool on) { m_symmetryFollowsCompass = on; }
    // Set by the tool while one of its extrapolation arrows is dragged: a
    // net change then re-places the auxiliary handles' drawables only, so
    // that the dragged arrow stays under the pointer.
    bool extrapolationDrag = false;

    // ---- press selection, shown direction and compass alignment
    // The selection rules of a press with the modifier bits (1 Ctrl, 2
    // Shift); acts only at edit state 1.
    void UpdateSelectionOnPress(int editState, int modifiers);
    // Chooses the net direction a directional move follows and marks it.
    void UpdateDirectionMarker();
    // The compass frame the alignment entries ask for; the axis is left as it
    // is when the net gives no frame (a failed plane fit).
    void ComputeAlignCompassAxis(bool toRow, bool toPlane, bool toPoints, Krx3DAxis& axis);
    int GetAnchorRow() const { return m_anchorRow; }
    int GetAnchorColumn() const { return m_anchorColumn; }
    const Krx3DVector& GetMoveDirection() const { return m_moveDirection; }

    // ---- queries
    bool IsOnPoint() const { return m_onPoint; }
    bool IsAlongRow() const { return m_alongRow; }
    int GetPickRow() const { return m_pickRow; }
    int GetPickColumn() const { return m_pickColumn; }
    const Krx3DPoint& GetHoverPoint() const { return m_hoverPoint; }
    int GetSelectedCount() const;
    void GetNearestControlPoint(int& row, int& column);
    int GetPickedBoundaryEdge() const;
    bool GetPickedBoundaryPoint(int& row, int& column) const;
    void GetPlaneFixedRowsAndColumns(std::vector<char>& rows, std::vector<char>& columns) const;
    Krx3DVector GetNetNormal(int row, int column) const;
    Krx3DVector GetCurrentNetNormal() const;
    Krx3DLine GetRotationAxis() const;
    bool IsRotationMoveKind() const;
    int GetStoredAlignDirection(Krx3DVector& direction) const;
    bool HasClickSelection() const;
    int GetEditState() const { return m_editState; }
    int GetEdgeHit() const { return m_edgeHit; }
    const Krx3DPoint& GetDragPoint() const { return m_dragPoint; }
    bool IsNetHighlightPending() const { return m_netHighlightPending; }
    void GetBoundaryEdgeFrame(bool columnEdge, bool secondEdge, Krx3DPoint& point, Krx3DDirection& direction) const;
    // From the hover point to the host side's pick point.
    Krx3DVector GetPickOffset() const;
    // On a segment: from the picked point on it to the point of its line
    // nearest to the view ray; zero on a point.
    Krx3DVector GetSegmentDragVector(const Krx3DLine& viewRay) const;
    void ApplySymmetricMove(int editState);
    void RefreshDrawable();
    void RefreshFromParameter(bool recomputeDirections, bool rereadPoints);
    void RefreshDirectionData();

    HevKrUI3DMeshManipData& GetManipData() { return m_data; }
    const HevKrUI3DMeshManipData& GetManipData() const { return m_data; }
    HevKrUI3DMeshHandleRep* GetNetRep() const;

private:
    HevKrUI3DMeshToolLink* GetMeshTool() const;
    void ShowPlaneFixedFlags();
    void ShowSelection();
    void SetRotationAxisEverywhere(const Krx3DLine& axis);
    void PickFrom(HevKrUI3DMeshHandleRep& rep, const Krx3DPoint& cursor);
    void UpdateContextEntries();
    HevKrUI3DMeshContextEntries BuildContextEntries() const;
    void MoveAxisOriginTo(const Krx3DPoint& point);
    void ClampPick();

    int m_pickRow = -1;
    int m_pickColumn = -1;
    int m_anchorRow = -1;
    int m_anchorColumn = -1;
    bool m_onPoint = false;
    bool m_alongRow = true;
    int m_rows = 0;
    int m_columns = 0;
    bool m_netHighlightPending = true;
    bool m_symmetryFollowsCompass = false;
    int m_edgeHit = -1;
    bool m_edgeModeling = false;
    int m_editState = 0;
    int m_rotateMode = 2;
    Krx3DPoint m_hoverPoint;
    Krx3DPoint m_hostPickPoint;
    Krx3DDirection m_alignDirection;
    int m_alignIndex = 0;
    int m_moveMode = 1;
    int m_meshModeAlong = 2;
    int m_meshModeAcross = 2;
    // The direction the shown net direction gives a directional move.
    Krx3DVector m_moveDirection{0, 0, 0};
    // The frame origin of the last drag step.
    Krx3DPoint m_dragPoint;
    HevKrUI3DMeshManipData m_data;
};
