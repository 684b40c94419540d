// The one pickable handle that stands for the whole control polygon of a
// NURBS curve while its control-polygon tool is active. Hovering picks a
// control point or a polygon segment (through the polygon drawable);
// pressing selects; dragging moves the picked point, the selection or the
// polygon under one of the fourteen move modes; every edit state writes the
// points back into the curve's point-list parameter. The polygon drawable
// holds the points, the selection, the fixed ends, the symmetry plane and the
// per point directions and carries out the moves; the handle keeps it, the
// handle base's constraint and the tool in step.
#pragma once

#include <vector>

#include "interaction/handles/HevKrUI3DHandle.h"
#include "kernel/primitives/Krx3DAxis.h"

class HevKrUI3DPolyHandleRep;
class HevKrUI3DPolyToolLink;

class HevKrUI3DPolyPosHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DPolyPosHandle, HevKrUI3DHandle)
    // The tool passes itself, "PolyHandle", a new polygon drawable and
    // "NurbsCrvCtrlPoints" (an empty name when it edits no curve list).
    HevKrUI3DPolyPosHandle(HevKrUI3DTool* parent, const HevKrString& name, HevKrUI3DHandleRep* rep,
                           const HevKrWString& parameterName);
    ~HevKrUI3DPolyPosHandle() override;
    // Lets go of the polygon drawable's parts (see the .cpp) and disconnects.
    void Disconnect() override;

    // ---- element and handle overrides
    void UpdateFromValue(HevKrParValue* value) override;
    void UpdateToolAttr(HevKrParUIValue* value) override;
    void UpdateTopoAttr(HevKrParUIValue* value) override;
    void UpdateVisible(HevKrParBase* parameter) override;
    void UpdateEnable(HevKrParBase* parameter) override;
    void UpdateHighlight() override;
    // One drag step: the drawable moves the pick (or the polygon) to the
    // frame's origin. False without a drawable or a valid pick.
    bool DragTo(const Krx3DAxis& frame) override;
    void SetToolAttr(HevKrParUIToolAttr* attributes) override;
    void Preactivate(const Krx3DPoint& point, bool on, bool passThrough, bool pick) override;
    void OnModifierClick(const Krx3DPoint& point, bool on, HevKrBaseUnknown* object) override;
    void RequestRedraw() override;
    void NotifyEditState(const HevKrUI3DEditState& edit) override;
    void GetNormalConstraint(const Krx3DPoint& point, bool useGivenPoint, KrxMatPlane& plane) override;
    void GetTangentConstraint(const Krx3DPoint& point, bool useGivenPoint, KrxMatPlane& plane) override;
    void GetMeshConstraint(const Krx3DPoint& point, bool moveCursor, std::vector<Krx3DVector>& directions) override;
    // Index 0 none, 1 to 4 net-like directions, 5 backward leg, 6 forward leg.
    void SetAlignDirection(const Krx3DVector& direction, int index) override;
    bool GetCurvePlane(KrxMatPlane& plane) override;
    void AdjustModelPlane(KrxMatPlane& plane) override;

    // ---- new virtual operation
    // The base's constraint, with the stored align direction in place of the
    // direction (and no plane) while an align direction is chosen.
    virtual void GetMoveFrame(bool& isPlane, KrxMatPlane& plane, Krx3DVector& direction) const;

    // ---- polygon
    void SetPointCount(int n);
    void SetPolygonPoints(const std::vector<Krx3DPoint>& points, bool planar);
    void RefreshFromTool(bool force);
    int GetPointCount() const { return m_count; }
    Krx3DPoint GetPolygonPoint(int index) const;
    void GetPolygonPoints(std::vector<Krx3DPoint>& points) const;

    // ---- settings the tool passes on
    void SetMoveMode(int mode);
    int GetStoredMoveMode() const { return m_moveMode; }
    // Plane adjustment: 1 all, 2 all inner, 3 the selected points.
    void PlaneAdjust(int kind);
    void SetPolyMode(int mode);
    void SetSegmentPickEnabled(bool on);
    void SetAlignPlaneTypeMode(int type);
    void SetRotateMode(int mode);
    int GetRotateMode() const { return m_rotateMode; }
    void SetFixedPointsAtStart(int n);
    void SetFixedPointsAtEnd(int n);
    void ClearSelectionInFixedArea();
    void SetSymmetrySwitch(bool on);
    void SetSymmetryPlane(const KrxMatPlane& plane);
    void UseAutomaticSymmetryPlane();
    void UpdateNetHighlight(bool on);
    void SetPreHighlightEnabled(bool on);
    void ApplySymmetricMove(bool secondHalf);
    void RefreshDrawable();
    void RefreshPointData();
    void SetSymmetryPlaneFollowsCompass(bool on) { m_symmetryFollowsCompass = on; }
    void SetPointRadius(double radius) { m_pointRadius = radius; }
    double GetPointRadius() const { return m_pointRadius; }

    // ---- press selection, directions, compass
    // The selection rules of a press (acts only at edit state 1).
    void UpdateSelectionOnPress(int editState, int modifiers);
    // Applies the drawable's choice between the backward and the forward leg.
    void UpdateDirectionMarker();
    // Two vectors per point for the drawable (nothing for fewer than 3).
    void ComputeLegDirections();
    // ComputeLegDirections from the drawable's points, unless dragging.
    void UpdateLegDirections();
    // Where the fixed-count handles of an end sit; outputs unchanged for
    // fewer than two points.
    void GetEndHandleFrame(bool atStart, Krx3DPoint& point, Krx3DVector& direction) const;
    void ComputeAlignCompassAxis(bool toRow, bool toPlane, Krx3DAxis& axis);

    // ---- queries
    bool IsOnPoint() const { return m_onPoint; }
    bool IsOnSurface() const { return m_onSurface; }
    bool IsPlanar() const { return m_planar; }
    int GetPickIndex() const { return m_pickIndex; }
    int GetAnchorIndex() const { return m_anchorIndex; }
    const Krx3DPoint& GetHoverPoint() const { return m_hoverPoint; }
    int GetSelectedCount() const;
    // -1 on a point pick; on a segment 0 (first segment near its start), 1
    // (last segment near its end) or -1.
    int GetPickedEnd() const;
    Krx3DVector GetPointNormal(int index) const;
    Krx3DVector GetPointTangent(int index) const;
    Krx3DVector GetCurrentPointNormal() const;
    Krx3DLine GetRotationAxis() const;
    void GetSymmetryPlane(KrxMatPlane& plane) const;
    bool IsSymmetryOn() const;
    bool IsRotationMode() const;
    int GetStoredAlignDirection(Krx3DVector& direction) const;
    bool GetSymmetryPlaneFlag() const;
    int GetEditState() const { return m_editState; }
    const Krx3DVector& GetMoveDirection() const { return m_moveDirection; }
    bool IsHighlightPending() const { return m_highlightPending; }
    HevKrUI3DPolyHandleRep* GetPolyRep() const;

private:
    HevKrUI3DPolyToolLink* GetPolyTool() const;
    // The pick index, or on a segment the end strictly nearer to the hover
    // point.
    int GetNearestIndex() const;
    void ClampIndex();
    void ApplyMarkedLook();
    void UpdateContextEntries();
    void MoveAxisOriginTo(const Krx3DPoint& point);
    void WritePoints(const std::vector<Krx3DPoint>& points, const HevKrUI3DEditState& edit);

    int m_pickIndex = -1;
    int m_anchorIndex = -1;
    bool m_onPoint = true;
    bool m_onSurface = false;
    int m_count = 0;
    bool m_highlightPending = true;
    bool m_symmetryFollowsCompass = false;
    int m_rotateMode = 2;
    double m_pointRadius = 80.0;
    int m_editState = 0;
    Krx3DPoint m_hoverPoint;
    Krx3DPoint m_hostPickPoint;
    Krx3DDirection m_alignDirection;
    int m_alignIndex = 0;
    int m_moveMode = 1;
    // The leg direction the hover chose for a move along the polygon.
    Krx3DVector m_moveDirection{0, 0, 0};
    // The curve's planar mode as the tool reports it with the points (the
    // handle base keeps no such flag).
    bool m_planar = false;
};
