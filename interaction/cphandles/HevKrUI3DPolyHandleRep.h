// The control polygon in the viewports: the drawable of a control-polygon
// tool's point-move handle. One control-point drawable per point and one
// control-line drawable per leg (leg i joins points i and i + 1), all hung
// under one group drawable. Besides the picture it carries the polygon's
// editing state: selection, the fixed points at both ends, the last pick, the
// settings of a move (attenuation law, move mode, align-plane type), the
// per-point directions, the rotation axis and the symmetry and compass
// planes. The edits that act on that state (moves by attenuation law,
// rotation, alignment, parabola fit, single-point projections, mirroring)
// are members too. Picking measures in pixels of the active view.
//
// Every polygon drawable is kept in a process-wide list, so that one polygon
// can snap to the control points of the others; Refresh takes it out.
#pragma once

#include <cstdint>
#include <vector>

#include "interaction/cptools/HevKrUI3DMeshLineRep.h"
#include "interaction/cptools/HevKrUI3DMeshPointRep.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"

class HevKrUI3DToolCont;

class HevKrUI3DPolyHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DPolyHandleRep, HevKrUI3DHandleRep)
    // Registers the drawable in the process-wide list of polygon drawables.
    HevKrUI3DPolyHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes);
    ~HevKrUI3DPolyHandleRep() override;

    // Takes the drawable out of the process-wide list (nothing when it is
    // not there).
    void Refresh() override;
    void SetHighlight(int active, int dim) override;
    // The components are not used: the whole polygon is marked fixed (red)
    // until ClearMarkedColor.
    void SetColor(int red, int green, int blue) override;
    // Marker symbol 10 hides the point markers, any other shows them.
    void ResetTransform(int symbol) override;

    // Drops the links between the drawable and its parts (the group drawable
    // holds this one as its parent), so that releasing the last outside
    // reference frees everything. The polygon draws nothing afterwards.
    void DetachParts();

    // ---- geometry and drawing ----
    void SetPointCount(int n);
    // At least N points; a shorter list changes nothing.
    void SetPointPositions(const std::vector<Krx3DPoint>& points);
    void SetPoints(const std::vector<Krx3DPoint>& points);
    void GetPoints(std::vector<Krx3DPoint>& points) const;
    // The origin outside the polygon.
    Krx3DPoint GetPoint(int index) const;
    void RebuildSegments();
    void ClearPolygon();
    // Counts that would leave no active point are not stored.
    void SetFixedLeadingCount(int count);
    void SetFixedTrailingCount(int count);
    void UpdateActiveRange();
    void SetActiveRange(int first, int last);
    void SetAllActive();
    void SetSegmentPickEnabled(bool on);
    void SetPointHighlightEnabled(bool on);
    void SetPreHighlightEnabled(bool on);
    void ClearMarkedColor();
    void MarkPoint(int index, int pointType);
    void MarkAllPoints(int pointType);
    void ClearPointMarks();
    void SetSymmetryMark(bool on);

    // ---- settings of the point-move handle ----
    void SetAttenuationLaw(int law) { m_attenuationLaw = law; }
    void SetMoveMode(int mode) { m_moveMode = mode; }
    void SetAlignPlaneType(int type) { m_alignPlaneType = type; }
    // 0 for the align directions 1, 3 and 5 (backward directions), 1 for 2, 4
    // and 6 (forward directions).
    void SetAlignDirectionParity(int parity) { m_alignParity = parity != 0; }
    void SetRotateSideCheck(bool on) { m_rotateSideCheck = on; }
    void SetPointDirections(const std::vector<Krx3DVector>& first, const std::vector<Krx3DVector>& second);
    void SetBackwardDirections(const std::vector<Krx3DVector>& directions) { m_backwardDirections = directions; }
    void SetForwardDirections(const std::vector<Krx3DVector>& directions) { m_forwardDirections = directions; }
    void SetAxisLine(const Krx3DLine& line) { m_axisLine = line; }
    void GetAxisLine(Krx3DLine& line) const { line = m_axisLine; }
    // The vector at the index when the array holds exactly N vectors, else
    // (0, 0, 1).
    Krx3DVector GetPointDirection(int index) const;
    Krx3DVector GetSecondPointDirection(int index) const;
    Krx3DVector GetBackwardDirection(int index) const;
    Krx3DVector GetForwardDirection(int index) const;

    // ---- selection ----
    void ClearSelection();
    void SelectPoint(int index);
    void SelectAll();
    void SelectRange(int first, int last);
    void SelectOnly(int index);
    void DeselectPoint(int index);
    void ToggleSelection(int index);
    void GetSelection(std::vector<std::uint8_t>& mask) const { mask = m_selection; }
    // Taken only when its length equals the current mask's.
    void SetSelection(const std::vector<std::uint8_t>& mask);
    int SelectedCount() const;
    bool IsSelected(int index) const;
    void ApplySelectionLook();
    // Whether any flag changed.
    bool DeselectFixedPoints();

    // ---- picking (screen pixels of the active view) ----
    // The point or leg under the cursor (a model point): index, whether a
    // point was picked, and the picked point (the point, or the drawn end of
    // the leg on the side of the foot). False, nothing changed but the
    // current pick index (-1), when nothing can be picked (an empty polygon,
    // points that do not project).
    bool PickPolygon(const Krx3DPoint& cursor, int& index, bool& onPoint, Krx3DPoint& point);
    // The nearest candidate leg on the screen whose foot parameter lies in
    // [0, 1]: its index, foot parameter, end flag and drawn end; answers its
    // distance (1e20 when there is none).
    double PickSegment(const Krx2DPoint& cursor, int& index, double& t, double& endFlag, Krx3DPoint& picked) const;
    // The nearest point on the screen (the first of equal distances); answers
    // its distance (1e30 without points).
    double PickPoint(const Krx2DPoint& cursor, int& index) const;
    void ClearPickHighlight(int index, bool onPoint);
    // 0 the first point, 1 the last point picked through its leg, -1 else.
    int GetPickedEnd() const;
    void SetPickedSegmentPoint(int index, Krx3DPoint& point);
    double ComputeDragThreshold(int index);
    double NeighbourScreenDistance(double factor, int index) const;
    // The nearest control point on the screen of every other registered
    // polygon: its distance (1e30, point untouched, when there is none).
    double NearestPointOfOtherPolygons(const Krx3DPoint& cursor, Krx3DPoint& point) const;
    bool FindPointAtAxisOrigin(int& index) const;

    // ---- symmetry plane ----
    void RequestSymmetryPlane();
    void SetSymmetryPlane(const KrxMatPlane& plane);
    void GetSymmetryPlane(KrxMatPlane& plane) const { plane = m_symmetryPlane; }
    void SetSymmetricEditing(bool on);
    bool HasAutomaticSymmetryPlane() const;
    void ComputeSymmetryPlane();
    bool IsSymmetric();
    Krx3DPoint MirrorPoint(const Krx3DPoint& point) const;
    static Krx3DPoint MirrorPointInPlane(const Krx3DPoint& point, const KrxMatPlane& plane);

    // ---- edits ----
    // Drag of a picked point: it goes to the target, the other selected
    // points follow by the attenuation law.
    void MoveSelectedPoints(int picked, const Krx3DPoint& target, bool firstStep, bool recomputeSide);
    // Drag of a picked leg: every point follows by the attenuation law.
    void MovePolygon(int leg, const Krx3DPoint& target, bool firstStep);
    // Normalised chord-length parameters over the active range, and the
    // multi-selection flag.
    void ComputeParameters();
    // False under law 0 (the point does not move); else true with the new
    // position of point i for a drag of index picked.
    bool ComputeMovedPosition(int i, int picked, const Krx3DVector& displacement, double angle, Krx3DPoint& position,
                              double endFlag);
    // Redirects the displacement for the move modes 3, 5 and 9.
    void AdjustDisplacement(int i, Krx3DVector& displacement) const;
    // Signed angle about the axis line from one point to another.
    double RotationAngle(const Krx3DPoint& from, const Krx3DPoint& to) const;
    void RotateAboutAxis(Krx3DPoint& point, double angle) const;
    bool IsOnRotatingSide(int i, int reference, const Krx3DPoint& referencePoint, const Krx3DPoint& point);
    void SetEndPoints(const Krx3DPoint& first, const Krx3DPoint& last);
    void AlignPolygon(int alignKind);
    bool ComputeAlignPlane(const std::vector<Krx3DPoint>& points, int index, double endFlag,
                           const Krx3DVector& normalGuess, KrxMatPlane& plane) const;
    // The line of the types 6, 7 and 9; other types leave it unchanged.
    void ComputeAlignLine(const std::vector<Krx3DPoint>& points, int index, double endFlag, Krx3DLine& line) const;
    bool BestFitPlane(const std::vector<Krx3DPoint>& points, KrxMatPlane& plane) const;
    void FitParabola(int picked);
    void AlignPointToLine(int picked, int index, bool neighbours);
    void ProjectPointToBestPlane(int index);
    void ProjectPointToSelectionPlane(int index);
    // Mirrors one half onto the other in the symmetry plane (positions only).
    void MirrorHalf(bool secondHalf);

    // ---- read-outs and the handle's own writes ----
    int GetPointCount() const { return m_pointCount; }
    double GetEndFlag() const { return m_endFlag; }
    void SetEndFlag(double endFlag) { m_endFlag = endFlag; }
    int GetCurrentIndex() const { return m_currentIndex; }
    void SetCurrentIndex(int index) { m_currentIndex = index; }
    int GetCurrentPickIndex() const { return m_currentPickIndex; }
    const Krx3DPoint& GetPickedPoint() const { return m_pickedPoint; }
    void SetPickedPoint(const Krx3DPoint& point) { m_pickedPoint = point; }
    const std::vector<double>& GetParameters() const { return m_parameters; }
    int GetAttenuationLaw() const { return m_attenuationLaw; }
    int GetMoveMode() const { return m_moveMode; }
    int GetAlignPlaneType() const { return m_alignPlaneType; }
    int GetAlignKind() const { return m_alignKind; }
    int GetAlignDirectionParity() const { return m_alignParity ? 1 : 0; }
    bool IsRotateSideCheck() const { return m_rotateSideCheck; }
    int GetFixedLeadingCount() const { return m_fixedLeading; }
    int GetFixedTrailingCount() const { return m_fixedTrailing; }
    bool IsFixed() const { return m_fixed; }
    bool IsMultiSelection() const { return m_multiSelection; }
    bool IsMultiMove() const { return m_multiMove; }
    bool IsSymmetricEditing() const { return m_symmetricEditing; }
    bool IsSymmetryPending() const { return m_symmetryPending; }
    bool IsSegmentPickEnabled() const { return m_segmentPickEnabled; }
    bool IsPointHighlightEnabled() const { return m_pointHighlightEnabled; }
    bool IsPreHighlightEnabled() const { return m_preHighlightEnabled; }
    bool IsMarkerHidden() const { return m_markerHidden; }
    int GetPickKind() const { return m_pickKind; }
    double GetDragThreshold() const { return m_dragThreshold; }
    double GetNeighbourFactor() const { return m_neighbourFactor; }
    const std::vector<std::uint8_t>& GetSelectionMask() const { return m_selection; }
    // Null outside the polygon.
    HevKrUI3DMeshPointRep* GetPointRep(int index) const;
    HevKrUI3DMeshLineRep* GetLegRep(int index) const;
    HevKrUI3DHandleRep* GetGroupRep() const { return m_group.Get(); }

    // The process-wide list of polygon drawables.
    static const std::vector<HevKrRefPtr<HevKrUI3DPolyHandleRep>>& RegisteredPolygons();

private:
    void RecomputeFixed() { m_fixed = m_fixedLeading + m_fixedTrailing > 0; }
    void ActiveRange(int& first, int& last) const;
    bool InFixedRange(int i) const;
    // The positions, the active range and the pending symmetry plane after
    // an edit.
    void Commit(const std::vector<Krx3DPoint>& points);
    static Krx2DPoint Project(const Krx3DPoint& point);

    int m_pointCount = 0;
    std::vector<HevKrRefPtr<HevKrUI3DMeshPointRep>> m_pointReps;
    std::vector<HevKrRefPtr<HevKrUI3DMeshLineRep>> m_legReps;
    HevKrRefPtr<HevKrUI3DHandleRep> m_group;
    double m_endFlag = 0.0;
    int m_currentIndex = 0;
    Krx3DPoint m_pickedPoint;
    std::vector<double> m_parameters;
    int m_attenuationLaw = 2;
    int m_moveMode = 0;
    std::vector<Krx3DVector> m_firstDirections;
    std::vector<Krx3DVector> m_secondDirections;
    std::vector<Krx3DVector> m_backwardDirections;
    std::vector<Krx3DVector> m_forwardDirections;
    std::vector<std::uint8_t> m_selection;
    bool m_multiSelection = false;
    int m_fixedLeading = 0;
    int m_fixedTrailing = 0;
    bool m_highlight = true;
    bool m_pointHighlightEnabled = true;
    bool m_segmentPickEnabled = true;
    bool m_markerHidden = false;
    bool m_fixed = false;
    bool m_symmetricEditing = false;
    bool m_alignParity = true;
    bool m_symmetryPending = true;
    bool m_rotateSideCheck = false;
    bool m_recomputeSide = false;
    bool m_multiMove = false;
    bool m_preHighlightEnabled = true;
    double m_neighbourFactor = 0.15;
    double m_dragThreshold = 0.0;
    KrxMatPlane m_symmetryPlane;
    Krx3DLine m_axisLine;
    bool m_automaticSymmetry = false;
    HevKrUI3DHandleAttrImpl m_attributes;
    int m_pickKind = 0;
    int m_alignPlaneType = 2;
    int m_alignKind = 1;
    KrxMatPlane m_compassPlane;
    bool m_compassPlaced = false;
    int m_currentPickIndex = 0;
    std::vector<std::uint8_t> m_rotateSideFlags;
};

// The polygon drawable behind a drawable, null for any other class.
HevKrRefPtr<HevKrUI3DPolyHandleRep> CastToPolyHandleRep(const HevKrRefPtr<HevKrUI3DHandleRep>& drawable);
