/*
 * Joins a draggable control net to three partners: m_data, which holds the points and does the
 * moves, the drawable from GetNetRep, which shows and picks the net, and the parent tool from
 * GetMeshTool. A hover runs through Preactivate, which picks a point or a segment and sets up
 * cursor and axes; DragTo then moves the net in m_data, and NotifyEditState writes the points out.
 * In the other direction UpdateFromValue and RefreshFromParameter load the parameter's points into
 * m_data and the drawable. Net size and pick are held both here and in m_data, so a change has to
 * reach both. A pick index below zero means that nothing is picked, and a drawable or tool of
 * another type shows up as a null pointer, which is tested before use.
 */
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "interaction/cphandles/HevKrUI3DMeshHandleRep.h"
#include "interaction/cphandles/HevKrUI3DMeshToolLink.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/handles/HevKrUI3DCursorHandle.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "model/parameters/HevKrParUIToolAttr.h"

namespace {

// The names of the move modes 0 to 13, in their order.
const char* const kModeNames[] = {"View",     "Model",        "Compass",    "Normal",        "Tangent",
                                  "Mesh",     "SpecialPlane", "Align",      "Rotation",      "TangentLines",
                                  "TangentPlane", "AxisSystem",   "CrossTangents", "MeshPlane"};

// Copies flag by flag, because the drawable takes unsigned bytes while m_data keeps its flags as
// char.
std::vector<std::uint8_t> AsBytes(const std::vector<char>& flags) {
    return std::vector<std::uint8_t>(flags.begin(), flags.end());
}

// The world axis (1 X, 2 Y, 3 Z) a line direction runs along within 0.0001
// radians, 0 for none.
int WorldAxisOf(const Krx3DVector& v) {
    const Krx3DVector axes[3] = {Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)};
    int found = 0;
    for (int i = 0; i < 3; ++i) {
        // The axes are 90 degrees apart, so a direction can be this close to no more than one of
        // them and the loop needs no early exit. For example (0, 0, 1) gives 3, while (1, 1, 0) is
        // 45 degrees off X and Y and gives 0.
        if (v.LineAngleTo(axes[i]) < 0.0001) {
            found = i + 1;
        }
    }
    return found;
}

// The current point list of a point-list value.
void ReadPoints(HevKrParValue* value, std::vector<Krx3DPoint>& points) {
    // Cleared before the null test, so a missing value gives an empty list and not what the caller
    // had in it.
    points.clear();
    if (value == nullptr) {
        return;
    }
    // The reference is declared before the access built on it and so outlives it.
    HevKrRefPtr<HevKrParValue> held(value);
    HevKrParValueAccess access(held);
    access.GetPoints(points);
}

}  // namespace

HevKrUI3DMeshPosHandle::HevKrUI3DMeshPosHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                               HevKrUI3DHandleRep* rep, const HevKrWString& parameterName)
    : HevKrUI3DHandle(parent, name, 29, rep, parameterName, 2, true, true, true, true) {
    // Double-clicks on a point or a segment go to the tool.
    controlPointEdit = true;
    // The position in the list is the mode number, so a new name may be added only at the end, or
    // the numbers in the mode tests of Preactivate no longer fit.
    for (const char* mode : kModeNames) {
        moveModeNames.push_back(HevKrString(mode));
    }
    // These two fields repeat the private values; SetMeshMode keeps both pairs equal afterwards.
    meshModeAlong = m_meshModeAlong;
    meshModeAcross = m_meshModeAcross;
    // The net's 3D cursor takes part in the hover with the enabled look.
    SetCursorActive(true);
}

HevKrUI3DMeshPosHandle::~HevKrUI3DMeshPosHandle() = default;

// The local reference ends with the call, so the result is a plain pointer that keeps nothing
// alive: callers fetch it anew each time and do not store it. It is null when there is no drawable
// or when it is not a net drawable.
HevKrUI3DMeshHandleRep* HevKrUI3DMeshPosHandle::GetNetRep() const {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    return dynamic_cast<HevKrUI3DMeshHandleRep*>(rep.Get());
}

// Casts the parent across to the link interface; a parent that does not implement it gives null,
// and the callers then leave out the tool's share of the work.
HevKrUI3DMeshToolLink* HevKrUI3DMeshPosHandle::GetMeshTool() const {
    return dynamic_cast<HevKrUI3DMeshToolLink*>(GetParent());
}

// ---------------------------------------------------------------- element overrides

void HevKrUI3DMeshPosHandle::Disconnect() {
    // The drawable gives up its parts while this handle is still connected; the base disconnects
    // last.
    if (HevKrUI3DMeshHandleRep* rep = GetNetRep()) {
        rep->DetachParts();
    }
    HevKrUI3DHandle::Disconnect();
}

void HevKrUI3DMeshPosHandle::UpdateToolAttr(HevKrParUIValue* value) {
    TakeToolAttr(value, true);
}

void HevKrUI3DMeshPosHandle::UpdateTopoAttr(HevKrParUIValue* value) {
    TakeTopoAttr(value);
}

void HevKrUI3DMeshPosHandle::UpdateVisible(HevKrParBase* parameter) {
    auto* ui = dynamic_cast<HevKrParUIValue*>(parameter);
    if (ui != nullptr && GetMeshTool() != nullptr) {
        GetTool()->Show(ui->IsVisible());
    }
}

void HevKrUI3DMeshPosHandle::UpdateEnable(HevKrParBase* parameter) {
    auto* ui = dynamic_cast<HevKrParUIValue*>(parameter);
    // The parent must be a mesh tool for the highlight, but the base below gets the parameter in
    // any case, also when the cast gave null.
    if (ui != nullptr && GetMeshTool() != nullptr) {
        GetMeshTool()->HighlightHandles(ui->IsEnabled());
    }
    HevKrUI3DHandle::UpdateEnable(parameter);
}

void HevKrUI3DMeshPosHandle::UpdateHighlight() {
    if (HevKrUI3DMeshHandleRep* rep = GetNetRep()) {
        rep->SetHighlight(true, 0);
    }
    if (HevKrUI3DMeshToolLink* tool = GetMeshTool()) {
        tool->SetExtrapolationHandlesHighlight(true);
    }
}

void HevKrUI3DMeshPosHandle::SetToolAttr(HevKrParUIToolAttr* attributes) {
    if (attributes == nullptr) {
        return;
    }
    // The net takes its colour from its own tool attributes.
    int r = 0, g = 0, b = 0;
    attributes->GetColor(r, g, b);
    // Set before the tool is tested, so the net gets its colour even under a parent that is not a
    // mesh tool.
    SetRepColor(r, g, b);
    HevKrUI3DMeshToolLink* tool = GetMeshTool();
    if (tool == nullptr) {
        return;
    }
    GetTool()->ApplyToolAttr(attributes, this);
    std::vector<char> mask;
    // The tool's selection mask is the one that counts here: it replaces the selection in m_data,
    // and ShowSelection then draws from m_data.
    tool->GetSelectionMask(mask);
    m_data.SetSelection(mask);
    ShowSelection();
}

void HevKrUI3DMeshPosHandle::OnModifierClick(const Krx3DPoint& point, bool on, HevKrBaseUnknown*) {
    Preactivate(point, on, false, true);
    if (HevKrUI3DCursorHandle* cursor = GetCursor()) {
        const HevKrRefPtr<HevKrUI3DCursorHandle> keepCursor(cursor);
        // Comes after Preactivate, which sets the cursor's visibility from the modifier state; in
        // the other order that would override the value wanted here.
        cursor->SetShown(on, true);
    }
}

void HevKrUI3DMeshPosHandle::RequestRedraw() {
    if (m_data.symmetryOn) {
        // UpdateNetHighlight returns at once unless this flag is set, so it must be raised first.
        m_netHighlightPending = true;
        UpdateNetHighlight(true);
    }
    HevKrUI3DHandle::RequestRedraw();
}

// ---------------------------------------------------------------- net

void HevKrUI3DMeshPosHandle::ClampPick() {
    // An index of -1 is lifted to 0 as soon as the net has a row or column. Preactivate picks only
    // when both indices are at least 0, so without this step a new net could not be hovered.
    if (m_pickRow < 0 && m_rows >= 1) {
        m_pickRow = 0;
    }
    if (m_pickColumn < 0 && m_columns >= 1) {
        m_pickColumn = 0;
    }
    // A segment is indexed by its first point, so there is one fewer of them along its own
    // direction. In a net of 4 rows and 5 columns a point may go up to row 3, column 4, a segment
    // along a row up to row 3, column 3, and a segment along a column up to row 2, column 4.
    const int lastRow = m_onPoint || m_alongRow ? m_rows - 1 : m_rows - 2;
    const int lastColumn = m_onPoint || !m_alongRow ? m_columns - 1 : m_columns - 2;
    // A limit below 0 means the net has no such segment, as with a segment along a column in a net
    // of one row (1 - 2 = -1); the index is then left as it is and not pushed below zero.
    if (m_pickRow > lastRow && lastRow >= 0) {
        m_pickRow = lastRow;
    }
    if (m_pickColumn > lastColumn && lastColumn >= 0) {
        m_pickColumn = lastColumn;
    }
}

void HevKrUI3DMeshPosHandle::SetNetSize(int rows, int columns) {
    // Negative sizes count as an empty net. The cleaned sizes go to m_data and the drawable, so
    // all three agree before ClampPick fits the old pick to them.
    m_rows = std::max(rows, 0);
    m_columns = std::max(columns, 0);
    m_data.SetNetSize(m_rows, m_columns);
    if (HevKrUI3DMeshHandleRep* rep = GetNetRep()) {
        rep->SetNetSize(m_rows, m_columns);
    }
    ClampPick();
}

void HevKrUI3DMeshPosHandle::SetNetPoints(const std::vector<Krx3DPoint>& points) {
    if (HevKrUI3DMeshHandleRep* rep = GetNetRep()) {
        rep->SetNetPoints(points);
    }
    m_data.SetPoints(points);
}

Krx3DPoint HevKrUI3DMeshPosHandle::GetNetPoint(int row, int column) const { return m_data.GetPoint(row, column); }

void HevKrUI3DMeshPosHandle::GetNetPoints(std::vector<Krx3DPoint>& points) const { m_data.GetPoints(points); }

void HevKrUI3DMeshPosHandle::ShowPlaneFixedFlags() {
    if (HevKrUI3DMeshHandleRep* rep = GetNetRep()) {
        rep->SetFixedRowsAndColumns(AsBytes(m_data.rowPlanar), AsBytes(m_data.columnPlanar));
    }
}

void HevKrUI3DMeshPosHandle::ShowSelection() {
    if (HevKrUI3DMeshHandleRep* rep = GetNetRep()) {
        // The mask is read from m_data, so callers change the selection there first and call this
        // afterwards.
        std::vector<char> mask;
        m_data.GetSelection(mask);
        rep->ApplySelection(AsBytes(mask), m_onPoint);
    }
}

void HevKrUI3DMeshPosHandle::RefreshDrawable() {
    HevKrUI3DMeshHandleRep* rep = GetNetRep();
    if (rep == nullptr) {
        return;
    }
    // The net's drawables move where they are; the lines take the same
    // points as the point drawables, once.
    std::vector<Krx3DPoint> points;
    // m_data is the source and the drawable the copy: call this after any change made to the
    // points in m_data, or the screen keeps the old net.
    m_data.GetPoints(points);
    rep->SetNetPoints(points);
    ShowPlaneFixedFlags();
    // The fixed flags ask for no redraw when they stay as they are; the
    // moved net needs one.
    if (HevKrUI3DTool* tool = GetTool()) {
        tool->Redraw();
    }
}

// ---------------------------------------------------------------- settings

void HevKrUI3DMeshPosHandle::SetMoveMode(int mode) {
    // Keeps the requested mode even while edge modelling forces 12 on m_data. After SetMoveMode(5)
    // during edge modelling, m_data works with 12, and SetEdgeModeling(false) then brings back 5.
    m_moveMode = mode;
    int kind = mode;
    if (m_edgeModeling) {
        // The cross-tangent flag is set while edge modelling is on.
        kind = 12;
    }
    m_data.SetMoveMode(kind);
    if (kind == kRotation) {
        // The axis is read from m_data after the mode change and handed to the base as well, so
        // both turn about the same line.
        SetRotationAxisEverywhere(m_data.GetRotationAxis());
    }
    RefreshHover(false);
    // The cursor's axis labels name the directions of the new mode.
    UpdateCursorLabels(true);
}

void HevKrUI3DMeshPosHandle::SetEdgeModeling(bool on) {
    // A repeated call must do nothing: a second "on" would read the mode with the cross-tangent
    // flag already set and store that over the mode to go back to.
    if (on == m_edgeModeling) {
        return;
    }
    // Read before SetCrossTangents changes the flag, so it is the mode in force before the switch.
    // Switching on stores it in m_moveMode, and switching off later passes m_moveMode back to
    // m_data.
    const int effective = GetMoveMode(false);
    SetCrossTangents(on);
    m_edgeModeling = on;
    if (!on) {
        m_data.SetMoveMode(m_moveMode);
        if (m_moveMode == kRotation) {
            SetRotationAxisEverywhere(m_data.GetRotationAxis());
        }
        RefreshHover(false);
    } else {
        m_data.SetMoveMode(12);
        RefreshHover(false);
        m_moveMode = effective;
    }
}

void HevKrUI3DMeshPosHandle::SetEdgeModelingDisplay(bool on) {
    if (HevKrUI3DMeshHandleRep* rep = GetNetRep()) {
        rep->SetEdgeModeling(on);
    }
}

void HevKrUI3DMeshPosHandle::SetImplicitFixOnPlane(bool on) {
    if (on) {
        m_data.EnablePlanarKeeping();
    } else {
        m_data.DisablePlanarKeeping();
    }
    // The fixed flags follow from the planar rows and columns in m_data, so they are shown again
    // after either switch.
    ShowPlaneFixedFlags();
}

void HevKrUI3DMeshPosHandle::SetPickedLineFixedOnPlane(bool on) {
    // A picked point belongs to a row and a column at once, so there is no single line to fix.
    if (m_onPoint) {
        return;
    }
    m_data.SetPickedLinePlanar(on);
    ShowPlaneFixedFlags();
}

void HevKrUI3DMeshPosHandle::RefreshFixedRowsAndColumns() {
    m_data.RecomputePlanes();
    ShowPlaneFixedFlags();
}

void HevKrUI3DMeshPosHandle::SetFixedColumnsAtStart(int n) {
    m_data.SetFixedColumnsStart(n);
    if (HevKrUI3DMeshHandleRep* rep = GetNetRep()) {
        // The drawable gets the count that m_data stored and not the argument, so the two agree
        // even if m_data adjusts it. The three setters below do the same.
        rep->SetFixedLeadingColumns(m_data.fixedColumnsStart);
    }
}

void HevKrUI3DMeshPosHandle::SetFixedColumnsAtEnd(int n) {
    m_data.SetFixedColumnsEnd(n);
    if (HevKrUI3DMeshHandleRep* rep = GetNetRep()) {
        rep->SetFixedTrailingColumns(m_data.fixedColumnsEnd);
    }
}

void HevKrUI3DMeshPosHandle::SetFixedRowsAtStart(int n) {
    m_data.SetFixedRowsStart(n);
    if (HevKrUI3DMeshHandleRep* rep = GetNetRep()) {
        rep->SetFixedLeadingRows(m_data.fixedRowsStart);
    }
}

void HevKrUI3DMeshPosHandle::SetFixedRowsAtEnd(int n) {
    m_data.SetFixedRowsEnd(n);
    if (HevKrUI3DMeshHandleRep* rep = GetNetRep()) {
        rep->SetFixedTrailingRows(m_data.fixedRowsEnd);
    }
}

void HevKrUI3DMeshPosHandle::ClearSelectionInFixedArea() {
    // The drawable is touched only when m_data answers true.
    if (m_data.ClearSelectionInFixedArea()) {
        ShowSelection();
    }
}

void HevKrUI3DMeshPosHandle::SetAlignPlaneType(int type) { m_data.SetAlignPlaneType(type); }
void HevKrUI3DMeshPosHandle::SetAlignOptionBlend(bool on) { m_data.alignBlend = on; }
void HevKrUI3DMeshPosHandle::SetAlignOptionIntersect(bool on) { m_data.alignIntersect = on; }
void HevKrUI3DMeshPosHandle::SetEdgeConditionMode(int mode) { m_data.edgeCondition = mode; }

void HevKrUI3DMeshPosHandle::SetMeshMode(bool along, int value) {
    // The same value goes to three places: the law in m_data that shapes the move, the private
    // member GetMeshModes answers from, and the public field. Changing one of them elsewhere would
    // let them drift apart.
    m_data.SetLaw(along, value);
    if (along) {
        m_meshModeAlong = value;
        meshModeAlong = value;
    } else {
        m_meshModeAcross = value;
        meshModeAcross = value;
    }
}

void HevKrUI3DMeshPosHandle::GetMeshModes(int& along, int& across) const {
    along = m_meshModeAlong;
    across = m_meshModeAcross;
}

void HevKrUI3DMeshPosHandle::SetRotateMode(int mode) {
    m_rotateMode = mode;
    // 1 turns only the dragged side; 2 and 3 turn every row about its own
    // chord, 3 with the across ramp restarting at the middle.
    m_data.sideTestOn = mode == 1;
    // The flags are assigned and not just raised, so going from 3 to 0 clears all three. Mode 3
    // sets two at once, since its restarting ramp builds on the rotation about own chords.
    m_data.ownAxisRotation = mode == 2 || mode == 3;
    m_data.halfLawRotation = mode == 3;
}

void HevKrUI3DMeshPosHandle::SetLinePickEnabled(bool on) {
    if (HevKrUI3DMeshHandleRep* rep = GetNetRep()) {
        rep->SetLinePickEnabled(on);
    }
}

void HevKrUI3DMeshPosHandle::SetPreHighlightEnabled(bool on) {
    if (HevKrUI3DMeshHandleRep* rep = GetNetRep()) {
        rep->SetPreHighlightEnabled(on);
    }
}

void HevKrUI3DMeshPosHandle::PlaneAdjust(int kind) {
    // Changes the net in m_data and its drawing; the parameter is not written here.
    HevKrUI3DMeshTool::PlaneAdjustNet(m_data, kind, m_onPoint, m_pickRow, m_pickColumn);
    RefreshDrawable();
}

// ---------------------------------------------------------------- symmetry highlight

void HevKrUI3DMeshPosHandle::UpdateNetHighlight(bool on) {
    // The symmetry test is run only when a caller has raised the flag since the last update, and
    // the flag is dropped at the end. A caller that forgets to raise it gets no change of
    // highlight.
    if (!m_netHighlightPending) {
        return;
    }
    if (HevKrUI3DMeshHandleRep* rep = GetNetRep()) {
        // With on false the test is skipped and the highlight goes off whatever the shape of the
        // net.
        rep->SetNetHighlight(on && m_data.IsNetSymmetric());
    }
    m_netHighlightPending = false;
}

void HevKrUI3DMeshPosHandle::RequestNetHighlight() {
    if (m_data.symmetryOn) {
        m_netHighlightPending = true;
        UpdateNetHighlight(true);
    }
}

void HevKrUI3DMeshPosHandle::SetSymmetrySwitch(bool on) {
    m_data.SetSymmetryOn(on);
    // Raised for switching off too: otherwise UpdateNetHighlight(false) would return early and a
    // highlighted net would stay highlighted.
    m_netHighlightPending = true;
    if (HevKrUI3DMeshToolLink* tool = GetMeshTool()) {
        tool->SetSymmetrySwitch(on);
    }
    UpdateNetHighlight(on);
}

void HevKrUI3DMeshPosHandle::SetSymmetryPlane(const KrxMatPlane& plane) {
    m_data.SetSymmetryPlane(plane);
    // With symmetry off the flag just stays raised, and the next UpdateNetHighlight, for instance
    // from SetSymmetrySwitch, tests the net against the new plane.
    m_netHighlightPending = true;
    if (m_data.symmetryOn) {
        UpdateNetHighlight(true);
    }
}

void HevKrUI3DMeshPosHandle::UseAutomaticSymmetryPlane() {
    m_data.UseAutomaticSymmetryPlane();
    m_netHighlightPending = true;
    if (m_data.symmetryOn) {
        UpdateNetHighlight(true);
    }
}

void HevKrUI3DMeshPosHandle::GetSymmetryPlane(KrxMatPlane& plane) const { plane = m_data.symmetryPlane; }

void HevKrUI3DMeshPosHandle::DetectSymmetryDirection() { m_data.ChooseMirrorOrientation(); }

void HevKrUI3DMeshPosHandle::RedetermineSymmetrySide() { DetectSymmetryDirection(); }

void HevKrUI3DMeshPosHandle::ResymmetrizeNet(bool fromMaximumHalf) {
    // With symmetry off the two halves are independent, and mirroring would overwrite the shape of
    // one of them.
    if (!m_data.symmetryOn) {
        return;
    }
    m_data.MirrorNet(fromMaximumHalf);
    RefreshDrawable();
}

void HevKrUI3DMeshPosHandle::UpdateNetFrames() { RefreshDirectionData(); }

// ---------------------------------------------------------------- queries

int HevKrUI3DMeshPosHandle::GetSelectedCount() const { return m_data.CountSelected(); }

void HevKrUI3DMeshPosHandle::GetNearestControlPoint(int& row, int& column) { m_data.GetActivePoint(row, column); }

int HevKrUI3DMeshPosHandle::GetPickedBoundaryEdge() const {
    // -1 stands for no edge; BuildContextEntries and the edge modelling in NotifyEditState both
    // test for values of at least 0.
    return m_onPoint ? -1 : m_data.GetEdgeOfInnerPick();
}

bool HevKrUI3DMeshPosHandle::GetPickedBoundaryPoint(int& row, int& column) const {
    return m_data.GetEdgePointNearPick(row, column);
}

void HevKrUI3DMeshPosHandle::GetPlaneFixedRowsAndColumns(std::vector<char>& rows, std::vector<char>& columns) const {
    rows = m_data.rowPlanar;
    columns = m_data.columnPlanar;
}

Krx3DVector HevKrUI3DMeshPosHandle::GetNetNormal(int row, int column) const { return m_data.GetNormal(row, column); }
Krx3DVector HevKrUI3DMeshPosHandle::GetCurrentNetNormal() const { return m_data.GetPickedNormal(); }
Krx3DLine HevKrUI3DMeshPosHandle::GetRotationAxis() const { return m_data.GetRotationAxis(); }
bool HevKrUI3DMeshPosHandle::IsRotationMoveKind() const { return m_data.GetMoveMode() == kRotation; }

int HevKrUI3DMeshPosHandle::GetStoredAlignDirection(Krx3DVector& direction) const {
    // The direction counts only when the returned index is not 0, which is also how GetMoveFrame
    // reads the pair.
    direction = m_alignDirection;
    return m_alignIndex;
}

bool HevKrUI3DMeshPosHandle::HasClickSelection() const {
    const HevKrUI3DMeshHandleRep* rep = GetNetRep();
    return rep != nullptr && rep->IsSelectionMadeOnPick();
}

void HevKrUI3DMeshPosHandle::GetBoundaryEdgeFrame(bool columnEdge, bool secondEdge, Krx3DPoint& point,
                                                  Krx3DDirection& direction) const {
    // The flag is turned round on the way: m_data is asked with true for the first edge, while the
    // caller passes true for the second.
    m_data.GetEdgeMiddleFrame(columnEdge, !secondEdge, point, direction);
}

// Both points are stored by the same picking hover in Preactivate, so the difference is the gap
// between the pointer and the place picked on the net.
Krx3DVector HevKrUI3DMeshPosHandle::GetPickOffset() const { return m_hostPickPoint - m_hoverPoint; }

Krx3DVector HevKrUI3DMeshPosHandle::GetSegmentDragVector(const Krx3DLine& viewRay) const {
    // Only a segment has a line to slide along, so a picked point gives the zero vector.
    if (m_onPoint) {
        return Krx3DVector(0, 0, 0);
    }
    const Krx3DLine segment = m_data.GetPickedLine();
    const Krx3DPoint on = m_data.GetPickPositionOnLine();
    Krx3DVector u, v;
    segment.GetDirection(u);
    viewRay.GetDirection(v);
    Krx3DPoint a, b;
    segment.PointAt(0.0, a);
    viewRay.PointAt(0.0, b);
    // The point of the segment's line nearest to the ray.
    const Krx3DVector w = a - b;
    const double uu = u.Dot(u), uv = u.Dot(v), vv = v.Dot(v), uw = u.Dot(w), vw = v.Dot(w);
    const double den = uu * vv - uv * uv;
    // The determinant equals uu * vv times the squared sine of the angle between the lines, so the
    // bound is relative and means about 1e-7 radians whatever the vector lengths. The negated test
    // also catches a direction of length zero and a NaN, which would otherwise reach the division.
    if (!(std::fabs(den) > 1e-14 * uu * vv)) {
        return Krx3DVector(0, 0, 0);
    }
    // Closest approach of two lines, solved for the segment's parameter. With a = (0,0,0), u =
    // (1,0,0), b = (3,0,5) and v = (0,0,-1), w is (-3,0,-5), uw is -3, uv is 0 and den is 1, so s
    // is 3. If the pick was at (1,0,0), the result is (2,0,0).
    const double s = (uv * vw - vv * uw) / den;
    return (a + u * s) - on;
}

void HevKrUI3DMeshPosHandle::ApplySymmetricMove(int) {
    if (m_data.symmetryOn) {
        // The half holding the picked row or column is the source, so the user's own move
        // survives. With 6 columns the limit is 3: column 4 passes true for the upper half and
        // column 2 passes false. With 5 columns the limit is 2, so the middle column counts to the
        // upper half.
        m_data.MirrorNet(m_data.symmetryMirrorsColumns ? m_data.column >= m_data.columnCount / 2
                                                       : m_data.row >= m_data.rowCount / 2);
    }
}

// ---------------------------------------------------------------- hover

void HevKrUI3DMeshPosHandle::MoveAxisOriginTo(const Krx3DPoint& point) {
    Krx3DAxis frame;
    // The whole frame is read and written back, so its axis directions stay and just the origin
    // moves.
    GetAxis(frame);
    frame.SetOrigin(point);
    SetAxis(frame);
}

void HevKrUI3DMeshPosHandle::SetRotationAxisEverywhere(const Krx3DLine& axis) {
    // m_data turns the points about this axis while the base constrains the drag to it; setting
    // one alone would let the two disagree.
    m_data.SetRotationAxis(axis);
    SetDragLine(axis);
}

void HevKrUI3DMeshPosHandle::PickFrom(HevKrUI3DMeshHandleRep& rep, const Krx3DPoint& cursor) {
    // The old highlight can be found only by the old indices, so it goes before they are
    // overwritten.
    rep.ClearPickHighlight(m_pickRow, m_pickColumn, m_onPoint, m_alongRow);
    // The pick works on copies that start from the current pick. If PickNet finds nothing, the
    // members and m_data keep the previous pick unchanged.
    int row = m_pickRow, column = m_pickColumn;
    bool onPoint = m_onPoint, alongRow = m_alongRow;
    Krx3DPoint picked;
    double endFlag = 0.0;
    if (!rep.PickNet(cursor, row, column, onPoint, alongRow, picked, endFlag)) {
        return;
    }
    m_pickRow = row;
    m_pickColumn = column;
    m_onPoint = onPoint;
    m_alongRow = alongRow;
    m_hoverPoint = picked;
    onControlPoint = onPoint;
    // m_data gets the same pick as the members above, together with the position on the line that
    // GetPickPositionOnLine and GetSegmentDragVector rely on.
    m_data.SetPick(onPoint, alongRow, row, column, picked, endFlag);
}

void HevKrUI3DMeshPosHandle::UpdateContextEntries() {
    HevKrUI3DMeshToolLink* tool = GetMeshTool();
    if (tool == nullptr) {
        return;
    }
    tool->SetContextEntries(BuildContextEntries());
    GetTool()->PlaceAuxHandles(false);
}

HevKrUI3DMeshContextEntries HevKrUI3DMeshPosHandle::BuildContextEntries() const {
    HevKrUI3DMeshToolLink* tool = GetMeshTool();
    HevKrUI3DMeshContextEntries entries;
    const int selected = m_data.CountSelected();
    entries.planeAdjustSelected = true;
    // Three points are the fewest that can span a plane, so two selected points are not enough. A
    // picked segment enables adjustView by itself, but not this entry.
    entries.alignCompassToPoints = selected > 2;
    entries.adjustView = !m_onPoint || selected > 2;
    const int edge = m_onPoint ? -1 : GetPickedBoundaryEdge();
    int r = 0, c = 0;
    const bool boundaryPoint = GetPickedBoundaryPoint(r, c);
    // Matching in one direction is offered on an edge segment or near an edge point; matching in
    // both needs the edge itself. An inner segment with no edge point near the pick gets none of
    // the four entries.
    entries.matchRow = entries.matchRowTan = edge >= 0 || boundaryPoint;
    entries.matchBoth = entries.matchBothTan = edge >= 0;
    const bool surfaceList = tool != nullptr && tool->EditsSurfaceList();
    entries.harmonize = surfaceList;
    // All four need a tool that edits a surface list, and a picked segment, which gives the row to
    // work on.
    entries.overcrown = entries.insertRow = entries.removeRow = entries.insertKnot = surfaceList && !m_onPoint;
    return entries;
}

void HevKrUI3DMeshPosHandle::Preactivate(const Krx3DPoint& point, bool on, bool passThrough, bool pick) {
    const bool modifier = GetModifiers() != 0;
    HevKrUI3DMeshHandleRep* rep = GetNetRep();
    bool picked = false;
    // A held modifier blocks the pick, so a modifier hover leaves the picked element as it is.
    // Indices must already be valid, which ClampPick sees to when the net gets its size.
    if (pick && m_pickRow >= 0 && m_pickColumn >= 0 && !modifier && rep != nullptr) {
        m_data.hoverActive = on;
        if (on) {
            GetPointerPoint(m_hostPickPoint);
            PickFrom(*rep, point);
            picked = true;
            // Uses the position found by PickFrom just before, so the frame sits on the net and
            // not at the pointer.
            MoveAxisOriginTo(m_hoverPoint);
            UpdateContextEntries();
            UpdateDirectionMarker();
            const int mode = GetMoveMode(false);
            // Segments in rotate modes 2 and 3 are left out, as their axis is set at the end of
            // this method. What remains is modes below 2 on anything and modes 2 and 3 on a point:
            // mode 2 takes the chord of the picked row, the others the Z axis of the compass.
            if (mode == kRotation && (m_rotateMode < 2 || m_onPoint)) {
                Krx3DLine axis;
                if (m_rotateMode == 2 && m_columns > 0) {
                    axis = Krx3DLine(m_data.GetPoint(m_pickRow, 0), m_data.GetPoint(m_pickRow, m_columns - 1));
                } else {
                    Krx3DAxis compass;
                    HevKrCurrentCompass().GetAxis(compass);
                    Krx3DPoint o;
                    Krx3DVector z;
                    compass.GetOrigin(o);
                    compass.GetZAxis(z);
                    axis = Krx3DLine(o, z);
                }
                // Goes to m_data alone for now; the end of the method passes it to the base, once
                // the base has set its own constraint.
                m_data.SetRotationAxis(axis);
            }
            const int k = m_data.GetMoveMode();
            const bool arrows = !(k == 3 || k == 4 || k == 5 || k == 7 || k == 8 || k == 9 ||
                                  (k == 10 && !m_onPoint) || m_edgeModeling);
            bool inRow = false, inColumn = false;
            // The two output flags are not needed, just the answer. The mesh plane is dropped
            // whenever the arrows are hidden, even if the point lies in a planar row or column.
            SetMeshPlane(arrows && m_data.GetActivePointPlanarity(inRow, inColumn));
            if (HevKrUI3DCursorHandle* cursor = GetCursor()) {
                cursor->SetMoveArrowsVisible(arrows);
                // A move along one net direction shows that direction, the
                // one the drawable's pick chose.
                const bool directional = k == 4 || k == 5 || k == 9 || (k == 10 && !m_onPoint);
                if (m_edgeModeling || directional) {
                    cursor->ShowDirectionArrow(rep->GetPickKind());
                } else if (k != kRotation) {
                    cursor->HideDirectionArrows();
                }
            }
        }
    }
    if (rep != nullptr) {
        if (HevKrUI3DMeshToolLink* tool = GetMeshTool()) {
            // The extrapolation handles lose their highlight only when the hover comes on with a
            // modifier held; the end of the hover gives it back.
            tool->SetExtrapolationHandlesHighlight(!(modifier && on));
        }
        rep->SetHighlight(true, 0);
        // A held modifier shows the cursor whatever the hover says, with its
        // move arrows only for the moves along net directions.
        HevKrUI3DCursorHandle* cursor = GetCursor();
        if (cursor != nullptr && IsCursorOn()) {
            const HevKrRefPtr<HevKrUI3DCursorHandle> keepCursor(cursor);
            cursor->SetShown(modifier, modifier);
            if (modifier) {
                const int k = m_data.GetMoveMode();
                cursor->SetMoveArrowsVisible(k == 4 || k == 5 || k == 9);
            }
        }
    }
    // The base shows and places the cursor.
    HevKrUI3DHandle::Preactivate(picked ? m_hoverPoint : point, on, passThrough, picked ? pick : false);
    // The base constrains Rotation to the compass axis: the net's own axis
    // goes back in after it. A segment turns about its row or its column.
    if (on && GetMoveMode(false) == kRotation) {
        if (m_rotateMode > 1 && !m_onPoint && m_pickRow >= 0 && m_pickColumn >= 0) {
            // The axis joins the two ends of the picked line. In a net of 4 rows and 5 columns, a
            // segment along row 2 turns about the line from (2, 0) to (2, 4), and one along column
            // 3 about the line from (0, 3) to (3, 3).
            const Krx3DPoint first = m_alongRow ? m_data.GetPoint(m_pickRow, 0) : m_data.GetPoint(0, m_pickColumn);
            const Krx3DPoint last = m_alongRow ? m_data.GetPoint(m_pickRow, m_columns - 1)
                                               : m_data.GetPoint(m_rows - 1, m_pickColumn);
            const Krx3DLine axis(first, last);
            SetRotationAxisEverywhere(axis);
        } else {
            SetRotationAxisEverywhere(m_data.GetRotationAxis());
        }
    }
}

// ---------------------------------------------------------------- constraints

void HevKrUI3DMeshPosHandle::GetNormalConstraint(const Krx3DPoint& point, bool useGivenPoint, KrxMatPlane& plane) {
    HevKrUI3DMeshToolLink* tool = GetMeshTool();
    if (tool == nullptr) {
        return;
    }
    int r = -1, c = -1;
    m_data.GetActivePoint(r, c);
    // Without an active point, as without a tool, the caller's plane stays as it was passed in.
    if (r < 0 || c < 0) {
        return;
    }
    const Krx3DPoint reference = useGivenPoint ? point : m_data.GetPoint(r, c);
    // First the tool builds the plane at the reference point, then m_data fits it to the net, so
    // the second call needs the result of the first.
    tool->ComputeRowPlane(reference, plane, r, c);
    m_data.FitMovePlaneToNet(plane, r, c);
}

void HevKrUI3DMeshPosHandle::GetTangentConstraint(const Krx3DPoint& point, bool useGivenPoint, KrxMatPlane& plane) {
    GetNormalConstraint(point, useGivenPoint, plane);
    // The tangent plane is the drag plane of Tangent and of the net modes
    // until their directions make it a line.
    if (m_pickRow >= 0 && m_pickColumn >= 0 && GetMeshTool() != nullptr) {
        SetDragPlane(plane);
    }
}

void HevKrUI3DMeshPosHandle::GetMeshConstraint(const Krx3DPoint&, bool, std::vector<Krx3DVector>& directions) {
    if (m_pickRow < 0 || m_pickColumn < 0) {
        return;
    }
    m_data.GetNetDirections(directions);
    // One or two entries leave a single line to move along, which the base needs as drag
    // direction; with more there is still a choice, and no direction is forced.
    if (!directions.empty() && directions.size() <= 2) {
        // The shown net direction, when the hover chose one.
        SetDragDirection(m_alignIndex != 0 && m_moveDirection.Length() > 0.0 ? m_moveDirection : directions.back());
    }
}

bool HevKrUI3DMeshPosHandle::GetTangentLinesConstraint(const Krx3DPoint&, bool, std::vector<Krx3DVector>& directions) {
    if (m_pickRow < 0 || m_pickColumn < 0) {
        return true;
    }
    m_data.GetTangentDirections(directions);
    return true;
}

bool HevKrUI3DMeshPosHandle::GetCrossTangentsConstraint(const Krx3DPoint&, bool,
                                                        std::vector<Krx3DVector>& directions) {
    if (m_pickRow < 0 || m_pickColumn < 0) {
        return true;
    }
    m_data.GetTangentPlaneDirections(directions);
    if (!directions.empty() && directions.size() <= 2) {
        SetDragDirection(directions.back());
    }
    return true;
}

// Answers with the world-axis lock that fits the net at the active point: 1 to 3 for a line along
// X, Y or Z, and 4 to 6 for a plane normal to Z, Y or X. The directions themselves go out through
// the list.
int HevKrUI3DMeshPosHandle::GetMeshPlaneConstraint(const Krx3DPoint&, bool, std::vector<Krx3DVector>& directions) {
    const int lock = GetAxisLock();
    if (m_pickRow < 0 || m_pickColumn < 0) {
        return lock;
    }
    Krx3DVector preferred;
    bool locked = false;
    if (lock >= 1 && lock <= 3) {
        // The comparisons turn into 0 or 1, so lock 2 gives (0, 1, 0).
        preferred = Krx3DVector(lock == 1, lock == 2, lock == 3);
        locked = true;
    } else {
        bool isPlane = false, isLine = false;
        KrxMatPlane plane;
        Krx3DLine line;
        // Without an axis lock the direction of the current constraint serves as the preferred
        // one, passed on with locked false.
        GetConstraintState(isPlane, isLine, plane, preferred, line);
    }
    m_data.GetActivePlaneDirections(directions, locked, preferred);
    if (directions.size() == 2) {
        // Two entries describe one line, read from the first. A line off all world axes gives 0,
        // even when a lock was set.
        return WorldAxisOf(directions[0]);
    }
    if (directions.size() == 4) {
        // Four entries describe a plane spanned by the first and the third. With (1,0,0) and
        // (0,1,0) the normal is (0,0,1), which gives 4. A tilted plane matches none of the tests
        // and returns the lock it started with.
        const Krx3DVector n = directions[0].Cross(directions[2]);
        // Z is tested last and wins.
        int kind = lock;
        if (n.LineAngleTo(Krx3DVector(1, 0, 0)) < 0.0001) {
            kind = 6;
        }
        if (n.LineAngleTo(Krx3DVector(0, 1, 0)) < 0.0001) {
            kind = 5;
        }
        if (n.LineAngleTo(Krx3DVector(0, 0, 1)) < 0.0001) {
            kind = 4;
        }
        return kind;
    }
    return lock;
}

void HevKrUI3DMeshPosHandle::SetAlignDirection(const Krx3DVector& direction, int index) {
    m_alignDirection = Krx3DDirection(direction);
    // Index 0 switches the stored direction off for GetMoveFrame and GetMeshConstraint, whatever
    // the vector holds.
    m_alignIndex = index;
}

void HevKrUI3DMeshPosHandle::GetAlignDirection(Krx3DVector& direction) {
    int r = -1, c = -1;
    m_data.GetActivePoint(r, c);
    // Falls back to Z, so the caller gets a usable direction even when no point is active.
    direction = r >= 0 && c >= 0 ? m_data.GetActiveCrossDirection() : Krx3DVector(0, 0, 1);
}

void HevKrUI3DMeshPosHandle::GetMoveFrame(bool& isPlane, KrxMatPlane& plane, Krx3DVector& direction) const {
    bool isLine = false;
    Krx3DLine line;
    GetConstraintState(isPlane, isLine, plane, direction, line);
    // A stored align direction outranks the base's constraint: the move becomes a line, and the
    // plane filled in above no longer applies.
    if (m_alignIndex != 0) {
        direction = m_alignDirection;
        isPlane = false;
    }
}

// ---------------------------------------------------------------- drag and edit states

bool HevKrUI3DMeshPosHandle::DragTo(const Krx3DAxis& frame) {
    const int state = GetCurrentDragState();
    // State 1 is the first step of a drag. The mirror direction is chosen before the net moves and
    // then kept for the later steps, so a drag does not change its mirror halfway.
    if (m_data.symmetryOn && state == 1) {
        m_data.ChooseMirrorOrientation();
    }
    // The drag keeps its direction: no direction arrow until it ends (the
    // release allows it again, before or after its last step, whichever the
    // handle's edit notification comes at).
    if (HevKrUI3DCursorHandle* cursor = GetCursor()) {
        if (state == 1 || state == 2) {
            cursor->SetArrowsAllowed(false);
        }
    }
    Krx3DPoint origin;
    frame.GetOrigin(origin);
    // With nothing picked the net stays still, but the reference and drag points below follow the
    // pointer, so a later step does not jump by the distance gone meanwhile.
    if (GetNetRep() != nullptr && m_pickRow >= 0 && m_pickColumn >= 0) {
        // Shift bends a dragged segment: its across law is linear.
        const bool bend = (GetGlobalModifiers() & 2) != 0 && !m_onPoint;
        // Must run before the reference point moves on, since each step goes from the last
        // reference: after one step to x = 2, a step to x = 5 moves the net by 3. With the order
        // swapped the step would be zero.
        m_data.Move(origin, state == 1, bend);
    }
    // The next step moves on from here.
    m_data.SetReferencePoint(origin);
    m_dragPoint = origin;
    RefreshDrawable();
    return true;
}

void HevKrUI3DMeshPosHandle::NotifyEditState(const HevKrUI3DEditState& edit) {
    // Stored first, because UpdateFromValue decides by it how much to refresh: 1 is the press, 2 a
    // step within the drag, 3 the release and 0 no drag.
    m_editState = edit.state;
    UpdateSelectionOnPress(edit.state, edit.modifiers);
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    auto* value = dynamic_cast<HevKrParValue*>(found.Get());
    HevKrUI3DMeshToolLink* tool = GetMeshTool();
    HevKrUI3DMeshHandleRep* rep = GetNetRep();
    // Writing needs the parameter, the drawable and the tool. When a value exists but suppress is
    // set, neither branch runs, and just the cursor and the base below are served.
    if (value != nullptr && !edit.suppress && rep != nullptr && tool != nullptr) {
        if (m_edgeModeling && IsDragging()) {
            std::vector<Krx3DPoint> boundary;
            m_edgeHit = m_data.GetEdgeOfPick(boundary);
            // Without an edge, -1, the tool is not asked at all. When it turns the edge move down,
            // the net goes back to the points in the parameter, so no refused shape stays on
            // screen.
            if (m_edgeHit >= 0 && !tool->ApplyEdgeModeling(edit.state, m_edgeHit, boundary)) {
                RefreshFromParameter(false, false);
            }
            if (edit.state == 3) {
                m_edgeHit = -1;
            }
        } else {
            std::vector<Krx3DPoint> points;
            m_data.GetPoints(points);
            // The tool may take the points itself; they go straight into the parameter only when
            // it answers false, so they are not stored twice.
            if (!tool->WriteNetPoints(points, edit.state == 1)) {
                HevKrRefPtr<HevKrParValue> held(value);
                HevKrParValueAccess access(held);
                access.SetPoints(points);
            }
        }
        GetTool()->PlaceAuxHandles(true);
        if (edit.state == 3) {
            // At the release the tangents and normals are computed for the final shape, and the
            // auxiliary handles are placed once more from the new data.
            RefreshDirectionData();
            GetTool()->PlaceAuxHandles(false);
        }
        // Comes after the points are stored, so that the commit covers the new values.
        CommitParChange(value, edit, false);
    } else if (value == nullptr && tool != nullptr) {
        tool->PlaceExtrapolationHandles();
        tool->RefreshFixedAreaHandles();
        if (edit.state == 3 && rep != nullptr) {
            RefreshDirectionData();
        }
    }
    // The drag is over: the hover the base repeats may show the direction
    // arrow again.
    if (edit.state == 3 || edit.state == 0) {
        if (HevKrUI3DCursorHandle* cursor = GetCursor()) {
            cursor->SetArrowsAllowed(true);
        }
    }
    HevKrUI3DHandle::NotifyEditState(edit);
}

// ---------------------------------------------------------------- parameter synchronisation

void HevKrUI3DMeshPosHandle::UpdateFromValue(HevKrParValue* value) {
    HevKrUI3DHandle::UpdateFromValue(value);
    std::vector<Krx3DPoint> points;
    ReadPoints(value, points);
    const int n = static_cast<int>(points.size());
    HevKrUI3DMeshToolLink* tool = GetMeshTool();
    if (HevKrUI3DMeshHandleRep* rep = GetNetRep()) {
        // The list has no shape of its own, so it is accepted only if it fills the known size: 4
        // rows and 5 columns need 20 points.
        if (n == m_rows * m_columns) {
            if (tool != nullptr) {
                tool->ShowStoredNet(points);
            }
            rep->SetNetSizeAndPoints(m_rows, m_columns, points);
            m_data.SetNet(m_rows, m_columns, points);
            if (m_editState == 1) {
                m_data.ChooseMirrorOrientation();
            }
            // During a drag, states 1 and 2, the frame belongs to DragTo; moving its origin here
            // would pull it away from the pointer.
            if ((m_editState == 0 || m_editState == 3) && !m_edgeModeling && m_pickRow >= 0 && m_pickColumn >= 0) {
                MoveAxisOriginTo(m_onPoint ? m_data.GetPoint(m_pickRow, m_pickColumn) : m_data.GetPickPositionOnLine());
            }
            if (tool != nullptr) {
                tool->RefreshDerivedData();
                // The tool's selection is not read in states 1 and 2, so the set of points being
                // moved stays the same through a drag.
                if (m_editState != 1 && m_editState != 2) {
                    std::vector<char> mask;
                    tool->GetSelectionMask(mask);
                    m_data.SetSelection(mask);
                    ShowSelection();
                }
                GetTool()->PlaceAuxHandles(extrapolationDrag);
                // The steps within a drag skip this block, so they go on with the directions and
                // planar rows found at its start; the release brings them up to date.
                if (m_editState != 2) {
                    RefreshDirectionData();
                    tool->UpdateDisplayExtent(points);
                    if (extrapolationDrag) {
                        GetTool()->PlaceAuxHandles(false);
                    }
                    RefreshFixedRowsAndColumns();
                }
            }
        } else {
            // Points that do not fill the net are shown as one row.
            m_rows = 1;
            // Seven points become a net of 1 by 7. An empty list gives 0 columns and a picked
            // column of -1, which turns hovering and dragging off until a later size or load
            // brings points.
            m_columns = n;
            m_pickRow = std::min(m_pickRow, 0);
            m_pickColumn = std::min(m_pickColumn, n - 1);
            m_onPoint = true;
            rep->SetNetSizeAndPoints(1, n, points);
            m_data.SetNet(1, n, points);
        }
    }
    RequestRedraw();
    if (tool != nullptr) {
        tool->SetChangedByHandle(true);
    }
}

// Puts the parameter's points back into the net, for example after a refused edge move. A list
// that is empty or of another size leaves the net alone, unlike UpdateFromValue, which reshapes it
// to one row; the tool is still flagged and a redraw requested.
void HevKrUI3DMeshPosHandle::RefreshFromParameter(bool recomputeDirections, bool rereadPoints) {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    std::vector<Krx3DPoint> points;
    ReadPoints(dynamic_cast<HevKrParValue*>(found.Get()), points);
    HevKrUI3DMeshHandleRep* rep = GetNetRep();
    if (rep != nullptr && !points.empty() && static_cast<int>(points.size()) == m_rows * m_columns) {
        if (HevKrUI3DMeshToolLink* tool = GetMeshTool()) {
            tool->ShowStoredNet(points);
        }
        m_data.SetPoints(points);
        // The points are read back from m_data after the planes are recomputed, so the drawable
        // shows what m_data holds and not the raw parameter list.
        if (rereadPoints) {
            m_data.RecomputePlanes();
            m_data.GetPoints(points);
        }
        rep->SetNetPoints(points);
        if (recomputeDirections && GetMeshTool() != nullptr) {
            RefreshDirectionData();
        }
    }
    if (HevKrUI3DMeshToolLink* tool = GetMeshTool()) {
        tool->SetChangedByHandle(true);
    }
    RequestRedraw();
}

void HevKrUI3DMeshPosHandle::RefreshDirectionData() {
    HevKrUI3DMeshToolLink* tool = GetMeshTool();
    if (tool == nullptr) {
        return;
    }
    // The tool computes the tangents and normals for the current size, and m_data takes over all
    // four sets together. Call this after the points or the size change, or the moves along net
    // directions use the old frames.
    HevKrUI3DMeshDirectionData data;
    tool->ComputeDirectionData(m_rows, m_columns, data);
    m_data.SetDirectionFrames(data.rowTangents, data.columnTangents, data.normals, data.normalFactors);
}
