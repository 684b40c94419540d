// What the point move handle of a control net needs to turn a mouse drag
// into new control point positions: a copy of the net's points, the pick,
// the selection and the fix area, the modelling laws and edge condition, the
// move mode with its per point direction fields, the planar rows and columns,
// the symmetry plane and the rotation axis.
//
// The object draws nothing and posts no events; the handle feeds it from the
// mesh tool's settings and reads the moved points back. Point (r, c) is
// element r * columnCount + c of every per point vector. A picked net line
// runs from (r, c) to (r, c + 1) when lineAlongRow is set, else to (r + 1, c).
//
// Every instance is entered into a process-wide registry so that one net can
// look at the points of the other nets being edited at the same time. The
// registry is used on the user-interface thread only and has no lock.
#pragma once

#include "framework/HevKrEventSubscriber.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"

#include <cstdint>
#include <vector>

class HevKrUI3DMeshManipData : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshManipData, HevKrEventSubscriber)
    HevKrUI3DMeshManipData();
    ~HevKrUI3DMeshManipData() override;
    // The registry holds addresses: an instance is neither copied nor moved.
    HevKrUI3DMeshManipData(const HevKrUI3DMeshManipData&) = delete;
    HevKrUI3DMeshManipData& operator=(const HevKrUI3DMeshManipData&) = delete;

    // ---- the process-wide registry
    // The registered instances, oldest first.
    static std::vector<HevKrUI3DMeshManipData*> RegisteredInstances();
    static bool IsRegistered(const HevKrUI3DMeshManipData* data);

    // ---- net input
    // A new size resizes and clears the selection and the planarity flags
    // and planes; the pick is clamped to the net in every case.
    void SetNetSize(int rows, int columns);
    void SetNet(int rows, int columns, const std::vector<Krx3DPoint>& pts);
    void SetPoints(const std::vector<Krx3DPoint>& pts);
    void GetPoints(std::vector<Krx3DPoint>& out) const;
    void SetDirectionFrames(const std::vector<Krx3DVector>& rowTangentsIn,
                            const std::vector<Krx3DVector>& columnTangentsIn,
                            const std::vector<Krx3DVector>& normalsIn, const std::vector<double>& normalFactorsIn);
    void SetNormals(const std::vector<Krx3DVector>& normalsIn);
    // Edge 0 the first row, 1 the last column, 2 the last row, 3 the first
    // column; nothing for another code or another size.
    void CopyEdgePoints(int rows, int columns, int edge, std::vector<Krx3DPoint>& target) const;

    // ---- pick state
    void SetPick(bool pointIsPicked, bool lineIsAlongRow, int pickRow, int pickColumn, const Krx3DPoint& position,
                 double lineParam);
    void SetReferencePoint(const Krx3DPoint& position);
    // The control point a drag of the pick moves: the picked point, or the
    // end of the picked line nearer to the pick. Frozen from the second drag
    // step on.
    void GetActivePoint(int& r, int& c);
    // Plain reads; an index outside the stored points gives the origin or a
    // zero vector.
    Krx3DPoint GetPoint(int r, int c) const;
    Krx3DVector GetNormal(int r, int c) const;
    Krx3DVector GetPickedNormal() const;
    // (0, 0, 1) when the entry does not exist.
    Krx3DVector GetPickedCrossDirection() const;
    Krx3DVector GetActiveCrossDirection();
    Krx3DVector GetCrossDirection(int r, int c) const;
    // Each tangent is copied only when its vector has the entry.
    void GetTangents(int r, int c, Krx3DVector& rowTangent, Krx3DVector& columnTangent) const;
    Krx3DLine GetPickedLine() const;
    Krx3DPoint GetPickPositionOnLine() const;

    // ---- settings
    void SetLaw(bool along, int law);
    void SetAlignPlaneType(int type);
    void SetRotationAxis(const Krx3DLine& axis);
    Krx3DLine GetRotationAxis() const { return rotationAxis; }
    int GetMoveMode() const { return moveMode; }

    // The control point of another registered net nearest on the screen of
    // the active view to the position; 1e30, nearest unchanged, when there is
    // none.
    double NearestPointOfOtherNets(const Krx3DPoint& position, Krx3DPoint& nearest) const;

    // ---- selection (indices are inside the net; the handle checks them)
    void ClearSelection();
    void SelectPoint(int r, int c);
    void DeselectPoint(int r, int c);
    void ToggleSelection(int r, int c);
    void SelectOnly(int r, int c);
    void SelectRange(int r0, int c0, int r1, int c1);
    void SelectPickedLine();
    bool IsSelected(int r, int c) const;
    int CountSelected() const;
    void GetSelection(std::vector<char>& out) const;
    // Ignored unless flags has exactly as many entries as the selection.
    void SetSelection(const std::vector<char>& flags);
    bool ClearSelectionInFixedArea();

    // ---- fix area: a count that would leave no free column (row) is refused
    void SetFixedColumnsStart(int n);
    void SetFixedColumnsEnd(int n);
    void SetFixedRowsStart(int n);
    void SetFixedRowsEnd(int n);

    // ---- edge queries (edge codes: 0 first row, 1 last column, 2 last row,
    // 3 first column, -1 none)
    int GetEdgeOfInnerPick() const;
    bool GetEdgePointNearPick(int& r, int& c) const;
    int GetEdgeOfPick(std::vector<Krx3DPoint>& edgePoints) const;
    void GetEdgeMiddleFrame(bool columnEdge, bool startEdge, Krx3DPoint& middle, Krx3DDirection& inward) const;

    // ---- move modes and direction fields
    void SetMoveMode(int mode);
    void RebuildDirectionFields();
    void ComputeRowBackDirections();
    void ComputeRowForwardDirections();
    void ComputeColumnBackDirections();
    void ComputeColumnForwardDirections();
    void ComputeCrossDirections();
    // The field entries; under TangentPlane recomputed from the tangents and
    // stored back first.
    void GetRowBackDirection(int r, int c, Krx3DVector& out);
    void GetRowForwardDirection(int r, int c, Krx3DVector& out);
    void GetColumnBackDirection(int r, int c, Krx3DVector& out);
    void GetColumnForwardDirection(int r, int c, Krx3DVector& out);
    // The directions offered at the active point; nothing while it has a
    // negative index.
    void GetNetDirections(std::vector<Krx3DVector>& out);
    void GetTangentDirections(std::vector<Krx3DVector>& out);
    void GetTangentPlaneDirections(std::vector<Krx3DVector>& out);
    void GetActivePlaneDirections(std::vector<Krx3DVector>& out, bool useDirection, const Krx3DVector& direction);
    void CollectNetDirections(std::vector<Krx3DVector>& out, int r, int c);
    void CollectTangentDirections(std::vector<Krx3DVector>& out, int r, int c) const;
    void CollectTangentPlaneDirections(std::vector<Krx3DVector>& out, int r, int c) const;
    void CollectPlaneDirections(std::vector<Krx3DVector>& out, int r, int c, bool useDirection,
                                const Krx3DVector& direction) const;
    // Turns the plane about its normal so that its Y axis follows v projected
    // into it; unchanged when v is within one degree of the normal.
    static void AlignPlaneAxes(KrxMatPlane& plane, const Krx3DVector& v);

    // ---- the data, in this order; the handle writes some of it directly
    std::int32_t row = -1;
    std::int32_t column = -1;
    std::int32_t activeRow = -1;
    std::int32_t activeColumn = -1;
    bool pointPicked = true;
    bool lineAlongRow = true;
    std::int32_t rowCount = 0;
    std::int32_t columnCount = 0;
    std::int32_t fixedColumnsStart = 0;
    std::int32_t fixedColumnsEnd = 0;
    std::int32_t fixedRowsStart = 0;
    std::int32_t fixedRowsEnd = 0;
    bool fixAreaOn = false;
    double lineParameter = 0.0;
    Krx3DPoint referencePoint;
    Krx3DPoint pickPoint;
    std::vector<double> rowParameters;
    std::vector<double> columnParameters;
    std::int32_t lawAlong = 2;
    std::int32_t lawAcross = 2;
    // "AEdgeConditionMode": 0 none, 1 / 2 inner rows next to a dragged edge follow it.
    std::int32_t edgeCondition = 0;
    // 0 View, 1 Model, 2 Compass, 3 Normal, 4 Tangent, 5 Mesh, 6 SpecialPlane,
    // 7 Align, 8 Rotation, 9 TangentLines, 10 TangentPlane, 11 AxisSystem,
    // 12 CrossTangents, 13 MeshPlane.
    std::int32_t moveMode = 0;
    std::int32_t alignPlaneType = 2;
    bool alignBlend = false;
    bool alignIntersect = false;
    std::int32_t adjustKind = 0;
    // 0 none, 1 back along the row, 2 forward along the row, 3 back along the
    // column, 4 forward along the column.
    std::int32_t dragDirection = 0;
    bool symmetryOn = false;
    bool symmetryAutomatic = false;
    bool symmetryMirrorsColumns = true;
    bool directionFlipped = false;
    bool crossDirectionsOn = false;
    bool symmetryPlanePending = false;
    KrxMatPlane symmetryPlane;
    KrxMatPlane compassPlane;
    Krx3DLine rotationAxis;
    bool compassLocked = false;
    bool severalSelected = false;
    bool sideTestOn = true;
    bool ownAxisRotation = true;
    bool dragStart = false;
    bool hoverActive = false;
    bool halfLawRotation = false;
    std::vector<Krx3DPoint> points;
    std::vector<Krx3DVector> normals;
    std::vector<double> normalFactors;
    std::vector<Krx3DVector> rowBackDirections;
    std::vector<Krx3DVector> rowForwardDirections;
    std::vector<Krx3DVector> columnBackDirections;
    std::vector<Krx3DVector> columnForwardDirections;
    std::vector<Krx3DVector> rowTangents;
    std::vector<Krx3DVector> columnTangents;
    std::vector<Krx3DVector> crossDirections;
    std::vector<KrxMatPlane> rowPlanes;
    std::vector<KrxMatPlane> columnPlanes;
    std::vector<char> rowPlanar;
    std::vector<char> columnPlanar;
    bool keepPlanar = false;
    std::vector<char> selection;
    std::vector<char> sideFlags;

    // ---- moves, planar rows and mirror symmetry
    // One drag step: start on the first step of a drag; forceLinearAcross
    // makes the across law linear for this step of a line move.
    void Move(const Krx3DPoint& position, bool start, bool forceLinearAcross);
    void MovePoint(const Krx3DPoint& position);
    void MoveLine(const Krx3DPoint& position, bool forceLinearAcross);
    // Chord-length parameters of every point along its row and its column,
    // 0 at the first free point and 1 from the last free one on. A lane whose
    // free points coincide gives its inner points 0.
    void ComputeChordParameters(bool forLine);
    // One weight per column (alongRow) or per row by the law along.
    void ComputeAlongWeights(int r, int c, double t, bool alongRow, std::vector<double>& weights);
    Krx3DPoint ComputePointMovePoint(int i, int j, int r, int c, const Krx3DVector& d, double angle,
                                     const std::vector<double>& weights);
    // False when the point does not move.
    bool ComputeLineMovePoint(int i, int j, int r, int c, bool alongRow, const Krx3DVector& d, double angle,
                              const std::vector<double>& weights, bool force, Krx3DPoint& out);
    // Turns vector into the direction field of the move mode at (r, c); a
    // move along the normals writes the point's normal factor (1 where the
    // tool gave none) into factor.
    void ConstrainToDirectionField(int r, int c, Krx3DVector& vector, bool start, double* factor = nullptr);
    void MarkEdgeConditionPoints(int pickedIndex, std::vector<char>& flags);
    Krx3DPoint RotateAboutAxis(int i, int j, const Krx3DPoint& p, double angle, bool alongRow, bool ownAxis) const;
    double ComputeRotationAngle(const Krx3DPoint& from, const Krx3DPoint& to) const;
    bool IsOnDraggedSide(int i, int j, int r, int c, const Krx3DPoint& reference, const Krx3DPoint& p);
    // The row (isRow) or column lying on the rotation axis, or nearest it
    // within 1.
    bool FindRowOrColumnOnAxis(bool& isRow, int& index) const;

    // Planar rows and columns.
    void EnablePlanarKeeping();
    void DisablePlanarKeeping();
    void RecomputePlanes();
    void DetectPlanarRows();
    void SetPickedLinePlanar(bool on);
    void SetRowPlanar(int r, bool on);
    void SetColumnPlanar(int c, bool on);
    void GetPlanarFlags(std::vector<char>& rows, std::vector<char>& columns) const;
    bool IsPlanarKeepingOn() const;
    bool GetActivePointPlanarity(bool& rowIsPlanar, bool& columnIsPlanar);
    bool IsPickedLinePlanar() const;
    void GetPlaneCrossingState(bool& rowDirectionsFree, bool& columnDirectionsFree);
    void FitMovePlaneToNet(KrxMatPlane& plane, int r, int c);
    void KeepRowsAndColumnsPlanar();

    // Mirror symmetry.
    void SetSymmetryOn(bool on);
    void SetSymmetryPlane(const KrxMatPlane& plane);
    void UseAutomaticSymmetryPlane();
    // The automatic symmetry plane (SetNet runs it when symmetryPlanePending
    // is set).
    void ComputeSymmetryPlane();
    void ChooseMirrorOrientation();
    void ChooseMirrorByLength();
    void MirrorNet(bool fromUpperHalf);
    Krx3DPoint MirrorPoint(const Krx3DPoint& p) const;
    Krx3DPoint MirrorPointAt(const Krx3DPoint& p, const KrxMatPlane& plane) const;
    bool IsNetSymmetric();

private:
    bool IsRowFixedForMove(int r) const;
    bool IsColumnFixedForMove(int c) const;
    void FinishMove();
    void EnsurePlanarSizes();
    std::vector<Krx3DPoint> LanePoints(bool rowLane, int index) const;
};
