// The control net in the viewports: the net drawable of a control-net tool's
// point-move handle and its three parts, one control-point drawable per point
// and one control-line drawable per segment of the rows and of the columns.
// Point (i, j) of a net of R rows and C columns is entry i * C + j; row line k
// of row i joins (i, k) and (i, k + 1) and is entry i * (C - 1) + k; column
// line k between rows i and i + 1 joins (i, k) and (i + 1, k) and is entry
// i * C + k. Picking measures in pixels of the active view.
#pragma once

#include <cstdint>
#include <vector>

#include "interaction/cptools/HevKrUI3DMeshLineRep.h"
#include "interaction/cptools/HevKrUI3DMeshPointRep.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "kernel/primitives/Krx2D.h"

class HevKrCurrentView;

// One drawable per control point, row-major.
class HevKrUI3DMeshPointsRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshPointsRep, HevKrUI3DHandleRep)
    HevKrUI3DMeshPointsRep(HevKrUI3DHandleRep* parent, const HevKrUI3DHandleAttrImpl& attributes);
    ~HevKrUI3DMeshPointsRep() override;

    void SetHighlight(int active, int dim) override;
    // Points nearer than 0.001 to another point are drawn (0, 255, 255).
    void SetColor(int red, int green, int blue) override;
    // Symbol 10 hides every marker, any other shows them.
    void ResetTransform(int symbol) override;

    void SetGridSize(int rows, int columns);
    void SetGridSizeAndPoints(int rows, int columns, const std::vector<Krx3DPoint>& points);
    // R x C points; another count changes nothing.
    void SetPointPositions(const std::vector<Krx3DPoint>& points);
    void GetPointPositions(std::vector<Krx3DPoint>& points) const;
    // The origin outside the grid.
    Krx3DPoint GetPoint(int row, int column) const;
    void SetAllActive();
    void SetActiveRange(int firstColumn, int firstRow, int lastColumn, int lastRow);
    // On: only the first and last rows and columns are active.
    void SetEdgeModeling(bool on);
    void SetFixedRowsAndColumns(const std::vector<std::uint8_t>& rowFlags,
                                const std::vector<std::uint8_t>& columnFlags);
    void SetPointPreHighlight(int row, int column, bool on, bool emphasis);
    // Clears every point type first.
    void MarkPoint(int row, int column, int type);
    void MarkRowOrColumn(bool alongRow, int index, int type);
    void ClearPointMarks();
    // The point nearest on screen to the cursor's pixel (the first of equal
    // distances in row-major order); false without points.
    bool PickPoint(const HevKrCurrentView& view, const Krx2DPoint& cursor, int& row, int& column,
                   double& distance) const;
    // factor times the smallest screen distance to a neighbour of the point;
    // 1e30 outside the grid.
    double NeighbourScreenDistance(int row, int column, double factor) const;
    void ReleaseParent();
    void ClearGrid();

    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    bool IsMarkerHidden() const { return m_markerHidden; }
    // Null outside the grid.
    HevKrUI3DMeshPointRep* GetPointRep(int row, int column) const;

private:
    void Rebuild(int rows, int columns);

    int m_columns = 0;
    int m_rows = 0;
    std::vector<HevKrRefPtr<HevKrUI3DMeshPointRep>> m_points;
    HevKrRefPtr<HevKrUI3DHandleRep> m_owner;
    HevKrUI3DHandleAttrImpl m_attributes;
    bool m_markerHidden = false;
};

// One drawable per segment of one line family: the row lines (family 1) or
// the column lines (family 0).
class HevKrUI3DMeshLinesRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshLinesRep, HevKrUI3DHandleRep)
    HevKrUI3DMeshLinesRep(HevKrUI3DHandleRep* parent, const HevKrUI3DHandleAttrImpl& attributes, int family,
                          bool boundaryArrows);
    ~HevKrUI3DMeshLinesRep() override;

    void SetHighlight(int active, int dim) override;
    void SetColor(int red, int green, int blue) override;

    void SetGridSize(int rows, int columns);
    void SetGridSizeAndPoints(int rows, int columns, const std::vector<Krx3DPoint>& points);
    // The points of the whole net, R x C; another count changes nothing.
    void SetLinePositions(const std::vector<Krx3DPoint>& points);
    void SetAllActive();
    void SetActiveRange(int firstColumn, int firstRow, int lastColumn, int lastRow);
    void SetEdgeModeling(bool on);
    // One flag per row (row lines) or per column (column lines); another
    // count changes nothing.
    void SetFixedFlags(const std::vector<std::uint8_t>& flags);
    // Every segment of the row (row lines) or of the column (column lines).
    void SetSegmentPreHighlight(int rowIndex, int columnIndex, bool on);
    void SetPickEnabled(bool on);
    void SetNetHighlight(bool on);
    // The segment nearest on screen whose foot parameter lies in [0, 1],
    // when nearer than bestDistance: its row and column, foot parameter, end
    // flag and the drawn end on that side. Answers the best distance.
    double PickLine(const HevKrCurrentView& view, const Krx2DPoint& cursor, double bestDistance, int& row,
                    int& column, double& t, double& endFlag, Krx3DPoint& picked) const;
    void ReleaseParent();
    void ClearGrid();

    int GetFamily() const { return m_family; }
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    int GetSegmentCount() const { return static_cast<int>(m_segments.size()); }
    // Row lines: (row i, segment k); column lines: (between rows i and i + 1,
    // column k). Null outside.
    HevKrUI3DMeshLineRep* GetSegment(int i, int k) const;

private:
    int SegmentRows() const;
    int SegmentColumns() const;
    bool OnBorder(int i, int k) const;

    int m_family;
    int m_columns = 0;
    int m_rows = 0;
    bool m_boundaryArrows;
    bool m_pickOnlyActive = true;
    bool m_highlight = true;
    std::vector<HevKrRefPtr<HevKrUI3DMeshLineRep>> m_segments;
    HevKrRefPtr<HevKrUI3DHandleRep> m_owner;
    HevKrUI3DHandleAttrImpl m_attributes;
};

class HevKrUI3DMeshHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshHandleRep, HevKrUI3DHandleRep)
    HevKrUI3DMeshHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes,
                           bool boundaryArrows);
    ~HevKrUI3DMeshHandleRep() override;

    void SetHighlight(int active, int dim) override;
    // The net keeps the colour of its attribute block.
    void SetColor(int red, int green, int blue) override;
    // The marker symbol, for the points only.
    void ResetTransform(int symbol) override;

    void SetNetSize(int rows, int columns);
    void SetNetSizeAndPoints(int rows, int columns, const std::vector<Krx3DPoint>& points);
    void SetNetPoints(const std::vector<Krx3DPoint>& points);
    void RefreshLines();
    void GetNetPoints(std::vector<Krx3DPoint>& points) const;
    void ClearNet();
    void DetachParts();
    void SetFixedLeadingColumns(int count);
    void SetFixedTrailingColumns(int count);
    void SetFixedLeadingRows(int count);
    void SetFixedTrailingRows(int count);
    void SetEdgeModeling(bool on);
    void SetLinePickEnabled(bool on);
    void SetPreHighlightEnabled(bool on);
    void SetPointHighlightEnabled(bool on);
    void SetFixedRowsAndColumns(const std::vector<std::uint8_t>& rowFlags,
                                const std::vector<std::uint8_t>& columnFlags);
    void ReapplyFixedRowsAndColumns();
    void ApplySelection(const std::vector<std::uint8_t>& mask, bool pickedOnPoint);
    void SetNetHighlight(bool on);
    void MarkPoints(bool singlePoint, bool alongRow, int row, int column, int pointType);
    void ClearPointMarks();
    // The point or segment under the cursor (model coordinates, measured in
    // pixels of the active view). Answers false on an empty net.
    bool PickNet(const Krx3DPoint& cursor, int& row, int& column, bool& onPoint, bool& alongRow, Krx3DPoint& picked,
                 double& endFlag);
    void ClearPickHighlight(int row, int column, bool onPoint, bool alongRow);
    void UpdateActiveRange();

    // ---- read-outs ----
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    int GetFixedLeadingColumns() const { return m_fixedLeadingColumns; }
    int GetFixedTrailingColumns() const { return m_fixedTrailingColumns; }
    int GetFixedLeadingRows() const { return m_fixedLeadingRows; }
    int GetFixedTrailingRows() const { return m_fixedTrailingRows; }
    bool HasFixedArea() const { return m_fixedArea; }
    bool IsEdgeModeling() const { return m_edgeModeling; }
    bool IsLinePickEnabled() const { return m_segmentPickEnabled; }
    bool IsPreHighlightEnabled() const { return m_preHighlightEnabled; }
    bool IsSelectionMadeOnPick() const { return m_selectionMadeOnPick; }
    void SetSelectionMadeOnPick(bool on) { m_selectionMadeOnPick = on; }
    int GetPickKind() const { return m_pickKind; }
    double GetEndFlag() const { return m_endFlag; }
    const Krx3DPoint& GetPickedPoint() const { return m_pickedPoint; }
    const std::vector<std::uint8_t>& GetSelectionMask() const { return m_selection; }
    const std::vector<std::uint8_t>& GetRowFlags() const { return m_rowFlags; }
    const std::vector<std::uint8_t>& GetColumnFlags() const { return m_columnFlags; }
    HevKrUI3DMeshPointsRep* GetPoints() const { return m_points.Get(); }
    HevKrUI3DMeshLinesRep* GetRowLines() const { return m_rowLines.Get(); }
    HevKrUI3DMeshLinesRep* GetColumnLines() const { return m_columnLines.Get(); }

private:
    void ResizeMarks(int rows, int columns);
    void RecomputeFixedArea();
    bool IsSelected(int row, int column) const;

    int m_columns = 0;
    int m_rows = 0;
    int m_fixedLeadingColumns = 0;
    int m_fixedTrailingColumns = 0;
    int m_fixedLeadingRows = 0;
    int m_fixedTrailingRows = 0;
    bool m_fixedArea = false;
    bool m_edgeModeling = false;
    bool m_highlight = true;
    bool m_pointHighlightEnabled = true;
    bool m_segmentPickEnabled = true;
    bool m_selectionMadeOnPick = false;
    bool m_preHighlightEnabled = true;
    HevKrRefPtr<HevKrUI3DMeshPointsRep> m_points;
    HevKrRefPtr<HevKrUI3DMeshLinesRep> m_rowLines;
    HevKrRefPtr<HevKrUI3DMeshLinesRep> m_columnLines;
    double m_endFlag = 0.0;
    Krx3DPoint m_pickedPoint;
    int m_pickKind = 0;
    std::vector<std::uint8_t> m_selection;
    std::vector<std::uint8_t> m_rowFlags;
    std::vector<std::uint8_t> m_columnFlags;
};

// The net drawable behind a drawable, null for any other class.
HevKrRefPtr<HevKrUI3DMeshHandleRep> CastToMeshHandleRep(const HevKrRefPtr<HevKrUI3DHandleRep>& drawable);
// The screen distance in the active view between the point and the point
// moved by the vector.
double ScreenLengthAt(const Krx3DPoint& point, const Krx3DVector& vector);
