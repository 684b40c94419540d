/*
 * Lets the user pick, drag and align the points and legs of a control polygon, and keeps the
 * drawable, the owning tool and the edited parameter in step. Preactivate turns a hover into a
 * pick, kept as an index, a point-or-leg flag and a hover point; DragTo moves the drawable's
 * points by that pick. NotifyEditState then writes them out, and UpdateFromValue brings stored
 * points back in. m_count mirrors the polygon's size and bounds the pick, so the two change
 * together. The last edit state decides what may be refreshed during a drag.
 */
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "interaction/cphandles/HevKrUI3DPolyHandleRep.h"
#include "interaction/cphandles/HevKrUI3DPolyToolLink.h"
#include "interaction/handles/HevKrUI3DCursorHandle.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "model/parameters/HevKrParUIToolAttr.h"

namespace {

// The names of the move modes 0 to 13, in their order (5 moves along the
// polygon's legs).
const char* const kPolyModeNames[] = {"View",     "Model",        "Compass",    "Normal",        "Tangent",
                                      "Polygon",  "SpecialPlane", "Align",      "Rotation",      "TangentLines",
                                      "TangentPlane", "AxisSystem",   "CrossTangents", "MeshPlane"};

constexpr int kPolyCtrlBit = 1;
constexpr int kPolyShiftBit = 2;
// One degree: a symmetry plane closer than this to the curve plane cannot
// be stood upright on it by its own normal.
constexpr double kOneDegree = 0.017453292519943295;

std::vector<std::uint8_t> AsMask(const std::vector<char>& flags) {
    return std::vector<std::uint8_t>(flags.begin(), flags.end());
}

}  // namespace

HevKrUI3DPolyPosHandle::HevKrUI3DPolyPosHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                               HevKrUI3DHandleRep* rep, const HevKrWString& parameterName)
    : HevKrUI3DHandle(parent, name, 25, rep, parameterName, 2, true, true, true, true) {
    // Double-clicks on a point or a leg go to the tool.
    controlPointEdit = true;
    // The position in the list is the mode number, so a name put in the middle would shift the
    // later ones. "Rotation" has to stay at 8, the number that the drawable's moves test for.
    for (const char* mode : kPolyModeNames) {
        moveModeNames.push_back(HevKrString(mode));
    }
    // The polygon's 3D cursor takes part in the hover with the enabled look.
    SetCursorActive(true);
}

HevKrUI3DPolyPosHandle::~HevKrUI3DPolyPosHandle() {
    // The polygon leaves the process-wide list of polygons before the base
    // lets the drawable go.
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->Refresh();
    }
}

void HevKrUI3DPolyPosHandle::Disconnect() {
    // The group drawable holds the polygon drawable as its parent; the link
    // goes at the handle's end, while the host display still exists, so that
    // releasing the handle frees the drawable.
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->DetachParts();
    }
    HevKrUI3DHandle::Disconnect();
}

// The reference taken here ends with the call, so the raw pointer depends on the handle still
// holding its drawable. Callers fetch it anew instead of keeping it, and it is null when there is
// no drawable or one of another class.
HevKrUI3DPolyHandleRep* HevKrUI3DPolyPosHandle::GetPolyRep() const {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    return dynamic_cast<HevKrUI3DPolyHandleRep*>(rep.Get());
}

// Null when the parent does not offer the polygon link. A result that is not null also shows that
// there is a parent tool, which is why callers go on to use GetTool without a test of its own.
HevKrUI3DPolyToolLink* HevKrUI3DPolyPosHandle::GetPolyTool() const {
    return dynamic_cast<HevKrUI3DPolyToolLink*>(GetParent());
}

// ---------------------------------------------------------------- element overrides

void HevKrUI3DPolyPosHandle::UpdateToolAttr(HevKrParUIValue* value) {
    TakeToolAttr(value, true);
}

void HevKrUI3DPolyPosHandle::UpdateTopoAttr(HevKrParUIValue* value) {
    TakeTopoAttr(value);
}

void HevKrUI3DPolyPosHandle::UpdateVisible(HevKrParBase* parameter) {
    auto* ui = dynamic_cast<HevKrParUIValue*>(parameter);
    if (ui != nullptr && GetPolyTool() != nullptr) {
        GetTool()->Show(ui->IsVisible());
    }
}

void HevKrUI3DPolyPosHandle::UpdateEnable(HevKrParBase* parameter) {
    auto* ui = dynamic_cast<HevKrParUIValue*>(parameter);
    if (ui != nullptr && GetPolyTool() != nullptr) {
        GetPolyTool()->HighlightHandles(ui->IsEnabled());
    }
    HevKrUI3DHandle::UpdateEnable(parameter);
}

void HevKrUI3DPolyPosHandle::UpdateHighlight() {
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->SetHighlight(true, 0);
    }
}

void HevKrUI3DPolyPosHandle::SetToolAttr(HevKrParUIToolAttr* attributes) {
    if (attributes == nullptr) {
        return;
    }
    HevKrUI3DHandle::SetToolAttr(attributes);
    HevKrUI3DPolyToolLink* tool = GetPolyTool();
    if (tool == nullptr) {
        return;
    }
    // The selection mask is read after the tool has taken the attributes, so the drawable receives
    // the selection as it stands afterwards.
    GetTool()->ApplyToolAttr(attributes, this);
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        std::vector<char> mask;
        tool->GetSelectionMask(mask);
        rep->SetSelection(AsMask(mask));
    }
}

void HevKrUI3DPolyPosHandle::OnModifierClick(const Krx3DPoint& point, bool on, HevKrBaseUnknown*) {
    Preactivate(point, on, false, true);
    if (HevKrUI3DCursorHandle* cursor = GetCursor()) {
        // The extra reference keeps the cursor alive until SetShown has returned.
        const HevKrRefPtr<HevKrUI3DCursorHandle> keepCursor(cursor);
        cursor->SetShown(on, true);
    }
}

void HevKrUI3DPolyPosHandle::RequestRedraw() {
    HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    // While symmetric editing is on, a redraw also tests the symmetry again, since the points may
    // have moved. The pending flag has to be raised first, otherwise UpdateNetHighlight returns at
    // once.
    if (rep != nullptr && rep->IsSymmetricEditing()) {
        m_highlightPending = true;
        UpdateNetHighlight(true);
    }
    HevKrUI3DHandle::RequestRedraw();
}

bool HevKrUI3DPolyPosHandle::GetCurvePlane(KrxMatPlane& plane) {
    HevKrUI3DPolyToolLink* tool = GetPolyTool();
    return tool != nullptr && tool->GetCurvePlane(plane);
}

void HevKrUI3DPolyPosHandle::AdjustModelPlane(KrxMatPlane& plane) {
    KrxMatPlane curve;
    // Only a planar curve with a known plane changes the model plane; otherwise it passes through
    // untouched.
    if (!m_planar || !GetCurvePlane(curve)) {
        return;
    }
    Krx3DVector cn, x, y, n;
    curve.GetNormal(cn);
    cn.Normalize();
    plane.GetAxes(x, y);
    plane.GetNormal(n);
    // The model plane's axis most parallel to the curve normal becomes its
    // normal (the normal stays when it wins).
    const double dx = std::fabs(x.Dot(cn)), dy = std::fabs(y.Dot(cn)), dn = std::fabs(n.Dot(cn));
    // The axis that takes over as normal cannot also serve as X, so the next one in the order x,
    // y, n steps in. With the curve normal along x, dx is 1 and y becomes the new X. On a tie with
    // dn the normal stays, and on a tie between x and y above dn the x branch wins.
    Krx3DVector newX = x;
    if (dx > dn && dx >= dy) {
        newX = y;
    } else if (dy > dn && dy > dx) {
        newX = n;
    }
    // The new X is flattened into the curve plane. If nothing is left of it, the curve plane's own
    // X axis stands in, as a vector of no length could not be normalised.
    Krx3DVector projected = newX - cn * newX.Dot(cn);
    if (!(projected.Length() > 1e-12)) {
        curve.GetXAxis(projected);
    }
    projected.Normalize();
    Krx3DPoint origin;
    curve.GetOrigin(origin);
    // Crossing the curve normal with X for the Y axis keeps the frame right-handed, with the curve
    // normal as its own normal.
    plane = KrxMatPlane(origin, projected, cn.Cross(projected));
}

// ---------------------------------------------------------------- polygon

void HevKrUI3DPolyPosHandle::ClampIndex() {
    // Brings the pick back into the polygon after its size has changed. With 4 points an index of
    // 7 becomes 3, and for a leg 2, because a leg needs a point after its start. An empty polygon
    // leaves the index alone.
    const int n = m_count;
    if (m_pickIndex < 0 && n > 0) {
        m_pickIndex = 0;
    }
    if (m_pickIndex > n - 1 && n > 0) {
        m_pickIndex = n - 1;
    }
    // A leg starts at most at the last but one point.
    if (!m_onPoint && n > 1 && m_pickIndex == n - 1) {
        m_pickIndex = n - 2;
    }
}

void HevKrUI3DPolyPosHandle::SetPointCount(int n) {
    m_count = std::max(n, 0);
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->SetPointCount(m_count);
    }
    if (m_pickIndex < 0 && m_count > 0) {
        m_pickIndex = 0;
    }
    // For an empty polygon this yields -1, which stands for no pick; the hover and the drag both
    // test for an index of at least 0.
    if (m_pickIndex > m_count - 1) {
        m_pickIndex = m_count - 1;
    }
}

void HevKrUI3DPolyPosHandle::SetPolygonPoints(const std::vector<Krx3DPoint>& points, bool planar) {
    m_planar = planar;
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->SetPoints(points);
    }
    // The count and the pick are settled before the tool rebuilds its handles, so that a query
    // from there finds an index that fits the new points.
    m_count = static_cast<int>(points.size());
    ClampIndex();
    if (HevKrUI3DPolyToolLink* tool = GetPolyTool()) {
        tool->RebuildHandles();
    }
}

void HevKrUI3DPolyPosHandle::ApplyMarkedLook() {
    HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    if (rep == nullptr) {
        return;
    }
    // A curve bound to a surface or to its plane shows it on every point and leg.
    if (m_onSurface || m_planar) {
        rep->SetColor(200, 20, 20);
    } else {
        rep->ClearMarkedColor();
    }
}

void HevKrUI3DPolyPosHandle::RefreshFromTool(bool force) {
    if (HevKrUI3DPolyToolLink* tool = GetPolyTool()) {
        std::vector<Krx3DPoint> points;
        bool planar = false;
        // The second argument is true when no edit is in progress or when the caller forces it. An
        // empty answer is ignored as a whole, so the polygon, count and flags stay as they were.
        const bool onSurface = tool->GetPolygonPoints(points, m_editState == 0 || force, planar);
        if (!points.empty()) {
            m_onSurface = onSurface;
            m_planar = planar;
            // The comparison has to come before m_count is overwritten. Only a different number of
            // points makes the tool rebuild its handles; moved points alone do not.
            const bool changed = static_cast<int>(points.size()) != m_count;
            m_count = static_cast<int>(points.size());
            ClampIndex();
            if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
                rep->SetPoints(points);
            }
            tool->SetChangedByHandle(true);
            if (changed) {
                tool->RebuildHandles();
            }
            ApplyMarkedLook();
        }
    }
    RequestRedraw();
}

Krx3DPoint HevKrUI3DPolyPosHandle::GetPolygonPoint(int index) const {
    const HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    return rep != nullptr ? rep->GetPoint(index) : Krx3DPoint();
}

void HevKrUI3DPolyPosHandle::GetPolygonPoints(std::vector<Krx3DPoint>& points) const {
    points.clear();
    if (const HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->GetPoints(points);
    }
}

// ---------------------------------------------------------------- settings

void HevKrUI3DPolyPosHandle::SetMoveMode(int mode) {
    // The drawable gets the mode before the leg directions and the hover are refreshed, because
    // the hover code asks the drawable for the mode when it sets up the cursor.
    m_moveMode = mode;
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->SetMoveMode(mode);
    }
    UpdateLegDirections();
    RefreshHover(false);
    // The cursor's axis labels name the directions of the new mode.
    UpdateCursorLabels(false);
}

// What is adjusted depends on the pick. On a leg, kind 3 moves one end and any other kind aligns
// the polygon. On a point only kind 3 acts, and the number of selected points picks the support:
// two give a line, three a plane, any other number the best plane of the polygon.
void HevKrUI3DPolyPosHandle::PlaneAdjust(int kind) {
    HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    const int n = rep != nullptr ? rep->GetPointCount() : 0;
    const int i = m_pickIndex;
    if (rep == nullptr || i < 0 || i >= n) {
        return;
    }
    if (!m_onPoint) {
        if (i + 1 >= n) {
            return;
        }
        if (kind == 3) {
            // The end nearer to the hover goes onto the line of the leg at
            // the segment's other end.
            const bool second = m_hoverPoint.DistanceTo(rep->GetPoint(i + 1)) <= m_hoverPoint.DistanceTo(rep->GetPoint(i));
            // AlignPointToLine reads its side from the two indices: i with i + 1 looks back along
            // the polygon, i with i looks ahead. At equal distance the second end is taken,
            // whereas GetNearestIndex then keeps the first.
            rep->AlignPointToLine(i, second ? i + 1 : i, true);
        } else {
            rep->AlignPolygon(kind);
        }
        RefreshDrawable();
        return;
    }
    if (kind != 3) {
        return;
    }
    const int selected = rep->SelectedCount();
    if (selected == 2) {
        rep->AlignPointToLine(i, i, false);
    } else if (selected == 3) {
        rep->ProjectPointToSelectionPlane(i);
    } else {
        rep->ProjectPointToBestPlane(i);
    }
    RefreshDrawable();
}

void HevKrUI3DPolyPosHandle::SetPolyMode(int mode) {
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->SetAttenuationLaw(mode);
    }
    meshModeAlong = mode;
}

void HevKrUI3DPolyPosHandle::SetSegmentPickEnabled(bool on) {
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->SetSegmentPickEnabled(on);
    }
}

void HevKrUI3DPolyPosHandle::SetAlignPlaneTypeMode(int type) {
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->SetAlignPlaneType(type);
    }
}

void HevKrUI3DPolyPosHandle::SetRotateMode(int mode) {
    // Mode 1 limits a rotation to the points on the picked side. Mode 2 is used in Preactivate,
    // where the axis becomes the line through the polygon's ends; the other modes turn about the
    // compass Z axis.
    m_rotateMode = mode;
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->SetRotateSideCheck(mode == 1);
    }
}

void HevKrUI3DPolyPosHandle::SetFixedPointsAtStart(int n) {
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->SetFixedLeadingCount(n);
    }
}

void HevKrUI3DPolyPosHandle::SetFixedPointsAtEnd(int n) {
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->SetFixedTrailingCount(n);
    }
}

void HevKrUI3DPolyPosHandle::ClearSelectionInFixedArea() {
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        // The look is applied again only when a point really lost its selection.
        if (rep->DeselectFixedPoints()) {
            rep->ApplySelectionLook();
        }
    }
}

void HevKrUI3DPolyPosHandle::SetSymmetrySwitch(bool on) {
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->SetSymmetricEditing(on);
    }
    // The pending flag is raised for switching off as well, since UpdateNetHighlight then has to
    // remove the mark.
    m_highlightPending = true;
    UpdateNetHighlight(on);
    if (HevKrUI3DPolyToolLink* tool = GetPolyTool()) {
        if (tool->EditsCurveList()) {
            tool->EnableSaveSymmetryPlane(on);
        }
    }
}

void HevKrUI3DPolyPosHandle::SetSymmetryPlane(const KrxMatPlane& plane) {
    KrxMatPlane used = plane;
    KrxMatPlane curve;
    if (m_planar && GetCurvePlane(curve)) {
        // A planar curve mirrors in a plane standing upright on its plane.
        Krx3DVector cn, sn;
        curve.GetNormal(cn);
        plane.GetNormal(sn);
        cn.Normalize();
        // With nearly parallel normals the projected normal has almost no length (below about
        // 0.0175 for a unit vector) and gives no usable direction. The curve plane's origin and Y
        // axis then define the upright plane.
        if (sn.LineAngleTo(cn) < kOneDegree) {
            Krx3DPoint origin;
            Krx3DVector cy;
            curve.GetOrigin(origin);
            curve.GetYAxis(cy);
            used = KrxMatPlane(origin, cn, cy);
        } else {
            Krx3DPoint o, o1, p0, p1;
            plane.GetOrigin(o);
            o1 = o + sn.GetNormalized();
            curve.ProjectPoint(o, p0);
            curve.ProjectPoint(o1, p1);
            used = KrxMatPlane(p0, cn, p1 - p0);
        }
    }
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->SetSymmetryPlane(used);
        // The flag is raised even when symmetric editing is off, so the mark is brought up to date
        // at the next call of UpdateNetHighlight.
        m_highlightPending = true;
        if (rep->IsSymmetricEditing()) {
            UpdateNetHighlight(true);
        }
    }
}

void HevKrUI3DPolyPosHandle::UseAutomaticSymmetryPlane() {
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->RequestSymmetryPlane();
        if (rep->IsSymmetricEditing()) {
            m_highlightPending = true;
            UpdateNetHighlight(true);
        }
    }
}

// Tests the polygon's symmetry only when a change has been announced through m_highlightPending,
// so repeated calls cost nothing. A caller that wants the mark renewed has to raise the flag
// first; it is lowered here even without a drawable.
void HevKrUI3DPolyPosHandle::UpdateNetHighlight(bool on) {
    if (!m_highlightPending) {
        return;
    }
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->SetSymmetryMark(on && rep->IsSymmetric());
    }
    m_highlightPending = false;
}

void HevKrUI3DPolyPosHandle::SetPreHighlightEnabled(bool on) {
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->SetPreHighlightEnabled(on);
    }
}

void HevKrUI3DPolyPosHandle::ApplySymmetricMove(bool secondHalf) {
    HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    if (rep != nullptr && rep->IsSymmetricEditing()) {
        rep->MirrorHalf(secondHalf);
    }
}

void HevKrUI3DPolyPosHandle::RefreshDrawable() {
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->RebuildSegments();
    }
}

// The tool derives two vectors per point from the drawable's current positions, and the drawable
// stores them for GetPointNormal and GetPointTangent. They do not follow a move by themselves, so
// this has to run again once the points have settled.
void HevKrUI3DPolyPosHandle::RefreshPointData() {
    HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    HevKrUI3DPolyToolLink* tool = GetPolyTool();
    if (rep == nullptr || tool == nullptr) {
        return;
    }
    std::vector<Krx3DPoint> points;
    rep->GetPoints(points);
    std::vector<Krx3DVector> first, second;
    tool->ComputePointVectors(static_cast<int>(points.size()), points, first, second);
    rep->SetPointDirections(first, second);
}

// ---------------------------------------------------------------- queries

int HevKrUI3DPolyPosHandle::GetSelectedCount() const {
    const HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    return rep != nullptr ? rep->SelectedCount() : 0;
}

int HevKrUI3DPolyPosHandle::GetPickedEnd() const {
    const HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    // On a point, or without a drawable, the answer is -1, which UpdateContextEntries reads as no
    // end picked.
    if (m_onPoint || rep == nullptr) {
        return -1;
    }
    return rep->GetPickedEnd();
}

Krx3DVector HevKrUI3DPolyPosHandle::GetPointNormal(int index) const {
    const HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    return rep != nullptr ? rep->GetPointDirection(index) : Krx3DVector(0, 0, 1);
}

Krx3DVector HevKrUI3DPolyPosHandle::GetPointTangent(int index) const {
    const HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    return rep != nullptr ? rep->GetSecondPointDirection(index) : Krx3DVector(0, 0, 1);
}

Krx3DVector HevKrUI3DPolyPosHandle::GetCurrentPointNormal() const {
    const HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    return rep != nullptr ? rep->GetPointDirection(m_pickIndex) : Krx3DVector(0, 0, 1);
}

Krx3DLine HevKrUI3DPolyPosHandle::GetRotationAxis() const {
    Krx3DLine line;
    if (const HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->GetAxisLine(line);
    }
    return line;
}

void HevKrUI3DPolyPosHandle::GetSymmetryPlane(KrxMatPlane& plane) const {
    if (const HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        rep->GetSymmetryPlane(plane);
    }
}

bool HevKrUI3DPolyPosHandle::IsSymmetryOn() const {
    const HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    return rep != nullptr && rep->IsSymmetricEditing();
}

bool HevKrUI3DPolyPosHandle::IsRotationMode() const { return m_moveMode == kRotation; }

// An index of 0 means that no align direction is in force, as GetMoveFrame also reads it; the
// vector then says nothing.
int HevKrUI3DPolyPosHandle::GetStoredAlignDirection(Krx3DVector& direction) const {
    direction = m_alignDirection;
    return m_alignIndex;
}

bool HevKrUI3DPolyPosHandle::GetSymmetryPlaneFlag() const {
    const HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    return rep != nullptr && rep->HasAutomaticSymmetryPlane();
}

// For a leg this is the end closer to the hover point, and its start on a tie. With distances 2
// and 5 from the ends of leg 3 the result is 3, with 5 and 2 it is 4. An index with no point after
// it is returned as it is.
int HevKrUI3DPolyPosHandle::GetNearestIndex() const {
    if (m_onPoint) {
        return m_pickIndex;
    }
    const HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    if (rep == nullptr || m_pickIndex + 1 >= rep->GetPointCount()) {
        return m_pickIndex;
    }
    const double d0 = m_hoverPoint.DistanceTo(rep->GetPoint(m_pickIndex));
    const double d1 = m_hoverPoint.DistanceTo(rep->GetPoint(m_pickIndex + 1));
    return d1 < d0 ? m_pickIndex + 1 : m_pickIndex;
}

// ---------------------------------------------------------------- hover

void HevKrUI3DPolyPosHandle::MoveAxisOriginTo(const Krx3DPoint& point) {
    // The frame is read first so that only its origin changes and the axes keep their directions.
    Krx3DAxis frame;
    GetAxis(frame);
    frame.SetOrigin(point);
    SetAxis(frame);
}

void HevKrUI3DPolyPosHandle::UpdateContextEntries() {
    HevKrUI3DPolyToolLink* tool = GetPolyTool();
    if (tool == nullptr) {
        return;
    }
    HevKrUI3DPolyContextEntries entries;
    // Matching an end needs a free curve: one on a surface keeps its ends there.
    const bool atEnd = !m_onPoint && GetPickedEnd() >= 0 && !m_onSurface;
    entries.matchPt = entries.matchPtTan = entries.matchPtBoth = entries.matchPtTanBoth = atEnd;
    entries.planeAdjustAll = entries.planeAdjustAllInner = !m_onPoint;
    entries.alignCompassToRow = entries.alignCompassToPlane = !m_onPoint;
    entries.planeAdjustSelected = true;
    tool->SetContextEntries(entries);
}

// Runs in three stages: without a modifier the polygon is picked and the pick's data updated, then
// the cursor and the base follow, and last the drag constraints of the move mode are set. A hover
// that hits nothing keeps the previous pick, but passes the raw point and no pick to the base.
void HevKrUI3DPolyPosHandle::Preactivate(const Krx3DPoint& point, bool on, bool passThrough, bool pick) {
    const bool modifier = GetModifiers() != 0;
    HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    bool picked = false;
    Krx3DLine rotationAxis;
    bool hasRotationAxis = false;
    if (pick && m_pickIndex >= 0 && !modifier && rep != nullptr) {
        if (on) {
            GetPointerPoint(m_hostPickPoint);
            // The old highlight is removed while the index and the flag still name the old pick;
            // after the pick below they may name another element.
            rep->ClearPickHighlight(m_pickIndex, m_onPoint);
            // The pick works on copies, so a miss leaves the members as they were.
            int index = m_pickIndex;
            bool onPoint = m_onPoint;
            Krx3DPoint at;
            if (rep->PickPolygon(point, index, onPoint, at)) {
                m_pickIndex = index;
                m_onPoint = onPoint;
                m_hoverPoint = at;
                onControlPoint = onPoint;
                picked = true;
            }
            if (picked) {
                MoveAxisOriginTo(m_hoverPoint);
                UpdateContextEntries();
                const int n = rep->GetPointCount();
                // Rotation mode 2 needs a picked point, since its axis joins the polygon's two
                // ends. On a leg no axis is set, and no drag line follows further down either.
                if (GetMoveMode(false) == kRotation && (m_rotateMode != 2 || m_onPoint) && n > 0) {
                    if (m_rotateMode == 2) {
                        rotationAxis = Krx3DLine(rep->GetPoint(0), rep->GetPoint(n - 1));
                    } else {
                        Krx3DAxis compass;
                        HevKrCurrentCompass().GetAxis(compass);
                        Krx3DPoint o;
                        Krx3DVector z;
                        compass.GetOrigin(o);
                        compass.GetZAxis(z);
                        rotationAxis = Krx3DLine(o, z);
                    }
                    rep->SetAxisLine(rotationAxis);
                    hasRotationAxis = true;
                }
                if (m_symmetryFollowsCompass) {
                    // The plane is spanned by the compass X and Y axes and goes through
                    // SetSymmetryPlane, so for a planar curve it is adapted there like any other
                    // plane.
                    Krx3DAxis compass;
                    HevKrCurrentCompass().GetAxis(compass);
                    Krx3DPoint o;
                    Krx3DVector x, y, z;
                    compass.GetOrigin(o);
                    compass.GetAxes(x, y, z);
                    SetSymmetryPlane(KrxMatPlane(o, x, y));
                }
                if (HevKrUI3DCursorHandle* cursor = GetCursor()) {
                    // A move along the polygon shows the leg it follows
                    // instead of the move arrows.
                    const int k = rep->GetMoveMode();
                    cursor->SetMoveArrowsVisible(!(k == 3 || k == 5 || k == 7 || k == 8 || k == 9));
                    if (k == 5 || k == 9) {
                        cursor->ShowDirectionArrow(rep->GetPickKind());
                    } else if (k != kRotation) {
                        cursor->HideDirectionArrows();
                    }
                }
            }
        }
        // The shown leg direction follows the pick, also when the hover ends.
        UpdateDirectionMarker();
    } else if (pick && on && rep != nullptr && m_pickIndex >= 0 && m_pickIndex < rep->GetPointCount()) {
        // Only a held modifier leads here, because the other conditions of the first branch are
        // met. The pick stays as it is and just the threshold for the cursor is worked out again.
        rep->ComputeDragThreshold(m_pickIndex);
    }
    if (rep != nullptr) {
        rep->SetHighlight(true, 0);
        // The cursor shows where the points stand far enough apart on the
        // screen to be told from its parts, and whenever a modifier is held
        // (then with its move arrows only for the moves along the legs).
        HevKrUI3DCursorHandle* cursor = GetCursor();
        if (cursor != nullptr && IsCursorOn()) {
            // The reference keeps the cursor alive through the calls that change its visibility.
            const HevKrRefPtr<HevKrUI3DCursorHandle> keepCursor(cursor);
            cursor->SetShown(modifier || (on && rep->GetDragThreshold() > m_pointRadius), modifier);
            if (modifier) {
                const int k = rep->GetMoveMode();
                cursor->SetMoveArrowsVisible(k == 5 || k == 9);
            }
        }
    }
    // SpecialPlane is meant for curves on surfaces only; the handle base
    // offers no way to drop a captured plane, so it is left to the base.
    // The base shows and places the cursor.
    HevKrUI3DHandle::Preactivate(picked ? m_hoverPoint : point, on, passThrough, picked ? pick : false);
    // The drag lines and directions follow the base call on purpose: what is set here comes after
    // whatever the base has set up.
    if (on && IsMoveFrameEnabled() && IsConstraintEnabled() && rep != nullptr && m_pickIndex >= 0) {
        const int mode = GetMoveMode(false);
        const int lock = GetAxisLock();
        KrxMatPlane curve;
        if (mode == kModel && m_planar && lock >= 1 && lock <= 3 && GetCurvePlane(curve)) {
            Krx3DVector cn;
            curve.GetNormal(cn);
            cn.Normalize();
            // The locked axis as a world vector: lock 2 gives (0,1,0).
            const Krx3DVector axis(lock == 1, lock == 2, lock == 3);
            // An axis already in the curve plane needs no line of its own here. Otherwise its part
            // along the curve normal is taken out: X with the normal (0.6,0,0.8) has the product
            // 0.6 and leaves (0.64,0,-0.48). An axis along the normal leaves nothing, and no line
            // is set.
            if (std::fabs(axis.Dot(cn)) > 0.0001) {
                const Krx3DVector inPlane = axis - cn * axis.Dot(cn);
                if (inPlane.Length() > 1e-12) {
                    SetDragLine(Krx3DLine(m_hoverPoint, inPlane));
                }
            }
        } else if (mode == kCompass || mode == kNormal || mode == kTangent) {
            KrxMatPlane frame;
            GetNormalConstraint(m_hoverPoint, false, frame);
            Krx3DVector x, y, n;
            frame.GetXAxis(x);
            frame.GetYAxis(y);
            frame.GetNormal(n);
            // The frame stands across the curve, so its normal gives the tangent move and its X
            // axis the moves in the other two modes.
            SetDragDirection(mode == kTangent ? n : x);
            // The cursor stands at the hover point and shows the plane the
            // move leaves free: across the curve for the in-plane normal,
            // the normal plane itself for the tangent.
            if (x.Length() > 0.0 && y.Length() > 0.0 && n.Length() > 0.0) {
                SetCursorActive(true);
                const KrxMatPlane shown =
                    mode == kTangent ? KrxMatPlane(m_hoverPoint, x, y) : KrxMatPlane(m_hoverPoint, y, n);
                ShowCursorFrame(true, shown, false, false, false, std::vector<Krx3DVector>());
            }
        } else if (mode == kRotation && hasRotationAxis) {
            // The axis is known only if this same call hit the polygon, so a hover that missed
            // sets no line.
            SetDragLine(rotationAxis);
        }
    }
    RequestRedraw();
}

// ---------------------------------------------------------------- constraints

void HevKrUI3DPolyPosHandle::GetNormalConstraint(const Krx3DPoint& point, bool useGivenPoint, KrxMatPlane& plane) {
    HevKrUI3DPolyToolLink* tool = GetPolyTool();
    HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    // Without a tool or a valid pick the plane is left as the caller passed it, so the caller has
    // to initialise it.
    if (tool == nullptr || m_pickIndex < 0 || (rep != nullptr && m_pickIndex >= rep->GetPointCount())) {
        return;
    }
    const int index = GetNearestIndex();
    // Unless the caller insists on its own point, the plane is taken at the control point, for a
    // leg at the end nearer to the hover.
    const Krx3DPoint reference = useGivenPoint || rep == nullptr ? point : rep->GetPoint(index);
    tool->ComputeCurvePlane(reference, plane, index);
}

void HevKrUI3DPolyPosHandle::GetTangentConstraint(const Krx3DPoint&, bool, KrxMatPlane& plane) {
    KrxMatPlane curve;
    // The plane is written only when the curve has one; otherwise the caller's value stands.
    if (GetCurvePlane(curve)) {
        plane = curve;
    }
}

void HevKrUI3DPolyPosHandle::GetMeshConstraint(const Krx3DPoint&, bool, std::vector<Krx3DVector>& directions) {
    directions.clear();
    HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    if (rep == nullptr || m_pickIndex < 0 || m_pickIndex >= rep->GetPointCount()) {
        // Two zero vectors keep the number of directions the same as for a valid pick, so a reader
        // that expects a backward and a forward entry still finds both.
        directions.assign(2, Krx3DVector());
        return;
    }
    const int index = GetNearestIndex();
    directions.push_back(rep->GetBackwardDirection(index));
    directions.push_back(rep->GetForwardDirection(index));
    // The move follows the leg the hover chose.
    SetDragDirection(m_moveDirection.Length() > 0.0 ? m_moveDirection : directions.back());
}

void HevKrUI3DPolyPosHandle::SetAlignDirection(const Krx3DVector& direction, int index) {
    m_alignDirection = Krx3DDirection(direction);
    m_alignIndex = index;
    // Even indices set the parity to 1 and odd ones to 0, so 3 gives 0 and 4 gives 1. Outside 1 to
    // 6 the direction and index are stored but the parity stays as it was.
    if (index >= 1 && index <= 6) {
        if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
            rep->SetAlignDirectionParity(index % 2 == 0 ? 1 : 0);
        }
    }
}

void HevKrUI3DPolyPosHandle::GetMoveFrame(bool& isPlane, KrxMatPlane& plane, Krx3DVector& direction) const {
    bool isLine = false;
    Krx3DLine line;
    GetConstraintState(isPlane, isLine, plane, direction, line);
    // A stored align direction overrides the constraint of the move: the result is then a
    // direction and not a plane, whatever the state said.
    if (m_alignIndex != 0) {
        direction = m_alignDirection;
        isPlane = false;
    }
}

// ---------------------------------------------------------------- drag and edit states

bool HevKrUI3DPolyPosHandle::DragTo(const Krx3DAxis& frame) {
    HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    if (rep == nullptr) {
        return false;
    }
    const int state = GetCurrentDragState();
    Krx3DPoint target;
    frame.GetOrigin(target);
    bool moved = false;
    if (m_pickIndex >= 0 && m_pickIndex < rep->GetPointCount()) {
        HevKrUI3DPolyToolLink* tool = GetPolyTool();
        // The first step has no earlier write to pick up, so the stored ends are read back only in
        // states 2 and 3. This has to happen before the move, which starts from the positions in
        // the drawable.
        if ((state == 2 || state == 3) && tool != nullptr && tool->EditsCurveList()) {
            // The tool may have snapped or projected the ends at its last
            // write: the step starts from there.
            Krx3DPoint first, last;
            if (tool->GetStoredEndPoints(first, last)) {
                rep->SetEndPoints(first, last);
            }
        }
        if (m_onPoint) {
            rep->MoveSelectedPoints(m_pickIndex, target, state == 1, false);
        } else {
            rep->MovePolygon(m_pickIndex, target, state == 1);
        }
        moved = true;
    }
    // The moves measure their displacement from the picked point, so each step covers only the way
    // since the last one. Setting the target any earlier would make the displacement zero.
    rep->SetPickedPoint(target);
    rep->RebuildSegments();
    return moved;
}

// The tool is asked first, and the parameter is written here only when the tool declines or there
// is none.
void HevKrUI3DPolyPosHandle::WritePoints(const std::vector<Krx3DPoint>& points, const HevKrUI3DEditState& edit) {
    HevKrUI3DPolyToolLink* tool = GetPolyTool();
    const int n = static_cast<int>(points.size());
    // Only a picked end point counts as a moved end; a dragged leg does not, even if it carries an
    // end with it.
    const bool endMoved = m_onPoint && n > 0 && (m_pickIndex == 0 || m_pickIndex == n - 1);
    if (tool != nullptr && tool->WritePolygonPoints(points, endMoved, edit.state == 1, (edit.modifiers & kPolyCtrlBit) != 0)) {
        return;
    }
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    auto* value = dynamic_cast<HevKrParValue*>(found.Get());
    if (value == nullptr) {
        return;
    }
    // Inside a curve's parameter list the points are written with the curve,
    // which keeps order, knots and the fix selection in step; a list whose
    // points do not fit its curve is not written at all.
    auto* list = dynamic_cast<HevKrParList*>(value->GetParent());
    HevKrRefPtr<HevKrParValue> order;
    if (list != nullptr) {
        list->FindValue(HevKrWString(u"NurbsCrvOrder"), order);
    }
    if (order) {
        const HevKrRefPtr<HevKrParList> curveList(list);
        HevKrParCurveAccess access(curveList);
        HevKrRefPtr<KrxCurve> curve;
        if (access.GetNurbsCurve(curve) && curve) {
            auto* mono = dynamic_cast<KrxNurbsMonoForm*>(curve.Get());
            // The control points are replaced one by one, so their number must match the polygon;
            // order and knots stay those of the curve read from the list.
            if (mono != nullptr && mono->GetTotalNumberOfControlPoints() == n) {
                for (int j = 0; j < n; ++j) {
                    mono->SetControlPoint(0, j, points[static_cast<size_t>(j)]);
                }
                access.WriteNurbsCurve(*mono, true, edit.state == 1);
            }
        }
        return;
    }
    // No order value stands beside the points, so they belong to no curve and are written on their
    // own.
    HevKrRefPtr<HevKrParValue> held(value);
    HevKrParValueAccess values(held);
    values.SetPoints(points);
}

void HevKrUI3DPolyPosHandle::NotifyEditState(const HevKrUI3DEditState& edit) {
    // The state is stored first because RefreshFromTool and UpdateFromValue consult it, and a
    // write below may bring a refresh of the handle with it.
    m_editState = edit.state;
    UpdateSelectionOnPress(edit.state, edit.modifiers);
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    auto* value = dynamic_cast<HevKrParValue*>(found.Get());
    HevKrUI3DPolyToolLink* tool = GetPolyTool();
    HevKrUI3DPolyHandleRep* rep = GetPolyRep();
    if (value != nullptr && !edit.suppress && rep != nullptr && tool != nullptr) {
        std::vector<Krx3DPoint> points;
        rep->GetPoints(points);
        // The points are written before the change is committed, so the commit covers the new
        // values. At state 3, the end of the edit, the point vectors and leg directions are
        // brought up to the final positions in between.
        WritePoints(points, edit);
        tool->RefreshAfterEdit();
        if (edit.state == 3) {
            RefreshPointData();
            UpdateLegDirections();
        }
        CommitParChange(value, edit, false);
    } else if (value == nullptr && tool != nullptr) {
        // Without a parameter there is nothing to write or commit, but the end handles still have
        // to follow the drawable.
        tool->UpdateEndHandles();
        if (edit.state == 3 && rep != nullptr) {
            RefreshPointData();
            UpdateLegDirections();
        }
    }
    HevKrUI3DHandle::NotifyEditState(edit);
}

// ---------------------------------------------------------------- parameter synchronisation

void HevKrUI3DPolyPosHandle::UpdateFromValue(HevKrParValue* value) {
    HevKrUI3DHandle::UpdateFromValue(value);
    HevKrUI3DPolyToolLink* tool = GetPolyTool();
    // Without the polygon tool there is no source for the points, so the polygon stays and only a
    // redraw is asked for.
    if (tool == nullptr) {
        RequestRedraw();
        return;
    }
    std::vector<Krx3DPoint> points;
    bool planar = false;
    // In states 1 and 2 the second argument is false because the drag is under way. Unlike in
    // RefreshFromTool, an empty answer is accepted here and leaves an empty polygon.
    m_onSurface = tool->GetPolygonPoints(points, m_editState != 1 && m_editState != 2, planar);
    m_planar = planar;
    if (HevKrUI3DPolyHandleRep* rep = GetPolyRep()) {
        const int n = static_cast<int>(points.size());
        // With an unchanged count only the positions are replaced, so the pick and the tool's
        // handles live on.
        if (n == m_count) {
            rep->SetPointPositions(points);
            // During a drag the selection and the pick belong to the user's action, so they are
            // not taken back from the tool.
            if (m_editState != 1 && m_editState != 2) {
                std::vector<char> mask;
                tool->GetSelectionMask(mask);
                rep->SetSelection(AsMask(mask));
                if (m_pickIndex >= 0 && m_pickIndex < n) {
                    Krx3DPoint at = rep->GetPoint(m_pickIndex);
                    if (!m_onPoint) {
                        rep->SetPickedSegmentPoint(m_pickIndex, at);
                    }
                    MoveAxisOriginTo(at);
                }
            }
            GetTool()->PlaceAuxHandles(false);
            // In state 2 the directions stay as they were, so the steps of a drag keep following
            // the same directions, and the work is not repeated for each step.
            if (m_editState != 2) {
                RefreshPointData();
                UpdateLegDirections();
                tool->RefreshAfterEdit();
            }
        } else {
            // The count and the pick are corrected first, then the drawable gets its new size
            // before the positions that fill it. The tool rebuilds its handles last, when all of
            // these agree.
            m_count = n;
            ClampIndex();
            rep->SetPointCount(n);
            rep->SetPointPositions(points);
            tool->RebuildHandles();
            if (m_editState != 2) {
                RefreshPointData();
                UpdateLegDirections();
            }
        }
        // The colour depends on the surface and planar flags read above, so it is applied after
        // both cases.
        ApplyMarkedLook();
    }
    RequestRedraw();
    tool->SetChangedByHandle(true);
}
