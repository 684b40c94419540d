#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"

#include "interaction/cphandles/HevKrUI3DPolyToolLink.h"
#include "interaction/tools/HevKrUI3DTool.h"

namespace {

// The names of the move modes 0 to 13, in their order (5 moves along the
// polygon's legs).
const char* const kPolyModeNames[] = {"View",     "Model",        "Compass",    "Normal",        "Tangent",
                                  "Polygon",  "SpecialPlane", "Align",      "Rotation",      "TangentLines",
                                  "TangentPlane", "AxisSystem",   "CrossTangents", "MeshPlane"};

}  // namespace

HevKrUI3DPolyPosHandle::HevKrUI3DPolyPosHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                               HevKrUI3DHandleRep* rep, const HevKrWString& parameterName)
    : HevKrUI3DHandle(parent, name, 25, rep, parameterName, 2, true, true, true, true) {
    controlPointEdit = true;
    for (const char* mode : kPolyModeNames) {
        moveModeNames.push_back(HevKrString(mode));
    }
}

HevKrUI3DPolyPosHandle::~HevKrUI3DPolyPosHandle() = default;

HevKrUI3DPolyHandleRep* HevKrUI3DPolyPosHandle::GetPolyRep() const { return nullptr; }
HevKrUI3DPolyToolLink* HevKrUI3DPolyPosHandle::GetPolyTool() const {
    return dynamic_cast<HevKrUI3DPolyToolLink*>(GetParent());
}

void HevKrUI3DPolyPosHandle::UpdateFromValue(HevKrParValue* value) { HevKrUI3DHandle::UpdateFromValue(value); }
void HevKrUI3DPolyPosHandle::UpdateToolAttr(HevKrParUIValue*) {}
void HevKrUI3DPolyPosHandle::UpdateTopoAttr(HevKrParUIValue*) {}
void HevKrUI3DPolyPosHandle::UpdateVisible(HevKrParBase*) {}
void HevKrUI3DPolyPosHandle::UpdateEnable(HevKrParBase* parameter) { HevKrUI3DHandle::UpdateEnable(parameter); }
void HevKrUI3DPolyPosHandle::UpdateHighlight() {}
bool HevKrUI3DPolyPosHandle::DragTo(const Krx3DAxis&) { return false; }
void HevKrUI3DPolyPosHandle::SetToolAttr(HevKrParUIToolAttr* attributes) { HevKrUI3DHandle::SetToolAttr(attributes); }
void HevKrUI3DPolyPosHandle::Preactivate(const Krx3DPoint& point, bool on, bool passThrough, bool pick) {
    HevKrUI3DHandle::Preactivate(point, on, passThrough, pick);
}
void HevKrUI3DPolyPosHandle::OnModifierClick(const Krx3DPoint& point, bool on, HevKrBaseUnknown*) {
    Preactivate(point, on, false, true);
}
void HevKrUI3DPolyPosHandle::RequestRedraw() { HevKrUI3DHandle::RequestRedraw(); }
void HevKrUI3DPolyPosHandle::NotifyEditState(const HevKrUI3DEditState& edit) { HevKrUI3DHandle::NotifyEditState(edit); }
void HevKrUI3DPolyPosHandle::GetNormalConstraint(const Krx3DPoint&, bool, KrxMatPlane&) {}
void HevKrUI3DPolyPosHandle::GetTangentConstraint(const Krx3DPoint&, bool, KrxMatPlane&) {}
void HevKrUI3DPolyPosHandle::GetMeshConstraint(const Krx3DPoint&, bool, std::vector<Krx3DVector>&) {}
void HevKrUI3DPolyPosHandle::SetAlignDirection(const Krx3DVector& direction, int index) {
    m_alignDirection = Krx3DDirection(direction);
    m_alignIndex = index;
}
bool HevKrUI3DPolyPosHandle::GetCurvePlane(KrxMatPlane&) { return false; }
void HevKrUI3DPolyPosHandle::AdjustModelPlane(KrxMatPlane&) {}
void HevKrUI3DPolyPosHandle::GetMoveFrame(bool& isPlane, KrxMatPlane& plane, Krx3DVector& direction) const {
    bool isLine = false;
    Krx3DLine line;
    GetConstraintState(isPlane, isLine, plane, direction, line);
}
void HevKrUI3DPolyPosHandle::SetPointCount(int n) { m_count = n; }
void HevKrUI3DPolyPosHandle::SetPolygonPoints(const std::vector<Krx3DPoint>& points, bool planar) {
    m_count = static_cast<int>(points.size());
    m_planar = planar;
}
void HevKrUI3DPolyPosHandle::RefreshFromTool(bool) {}
Krx3DPoint HevKrUI3DPolyPosHandle::GetPolygonPoint(int) const { return Krx3DPoint(); }
void HevKrUI3DPolyPosHandle::GetPolygonPoints(std::vector<Krx3DPoint>& points) const { points.clear(); }
void HevKrUI3DPolyPosHandle::SetMoveMode(int mode) { m_moveMode = mode; }
void HevKrUI3DPolyPosHandle::PlaneAdjust(int) {}
void HevKrUI3DPolyPosHandle::SetPolyMode(int) {}
void HevKrUI3DPolyPosHandle::SetSegmentPickEnabled(bool) {}
void HevKrUI3DPolyPosHandle::SetAlignPlaneTypeMode(int) {}
void HevKrUI3DPolyPosHandle::SetRotateMode(int mode) { m_rotateMode = mode; }
void HevKrUI3DPolyPosHandle::SetFixedPointsAtStart(int) {}
void HevKrUI3DPolyPosHandle::SetFixedPointsAtEnd(int) {}
void HevKrUI3DPolyPosHandle::ClearSelectionInFixedArea() {}
void HevKrUI3DPolyPosHandle::SetSymmetrySwitch(bool) {}
void HevKrUI3DPolyPosHandle::SetSymmetryPlane(const KrxMatPlane&) {}
void HevKrUI3DPolyPosHandle::UseAutomaticSymmetryPlane() {}
void HevKrUI3DPolyPosHandle::UpdateNetHighlight(bool) { m_highlightPending = false; }
void HevKrUI3DPolyPosHandle::SetPreHighlightEnabled(bool) {}
void HevKrUI3DPolyPosHandle::ApplySymmetricMove(bool) {}
void HevKrUI3DPolyPosHandle::RefreshDrawable() {}
void HevKrUI3DPolyPosHandle::RefreshPointData() {}
void HevKrUI3DPolyPosHandle::UpdateSelectionOnPress(int, int) {}
void HevKrUI3DPolyPosHandle::UpdateDirectionMarker() {}
void HevKrUI3DPolyPosHandle::ComputeLegDirections() {}
void HevKrUI3DPolyPosHandle::UpdateLegDirections() {}
void HevKrUI3DPolyPosHandle::GetEndHandleFrame(bool, Krx3DPoint&, Krx3DVector&) const {}
void HevKrUI3DPolyPosHandle::ComputeAlignCompassAxis(bool, bool, Krx3DAxis&) {}
int HevKrUI3DPolyPosHandle::GetSelectedCount() const { return 0; }
int HevKrUI3DPolyPosHandle::GetPickedEnd() const { return -1; }
Krx3DVector HevKrUI3DPolyPosHandle::GetPointNormal(int) const { return Krx3DVector(0, 0, 1); }
Krx3DVector HevKrUI3DPolyPosHandle::GetPointTangent(int) const { return Krx3DVector(1, 0, 0); }
Krx3DVector HevKrUI3DPolyPosHandle::GetCurrentPointNormal() const { return Krx3DVector(0, 0, 1); }
Krx3DLine HevKrUI3DPolyPosHandle::GetRotationAxis() const { return Krx3DLine(); }
void HevKrUI3DPolyPosHandle::GetSymmetryPlane(KrxMatPlane&) const {}
bool HevKrUI3DPolyPosHandle::IsSymmetryOn() const { return false; }
bool HevKrUI3DPolyPosHandle::IsRotationMode() const { return m_moveMode == kRotation; }
int HevKrUI3DPolyPosHandle::GetStoredAlignDirection(Krx3DVector& direction) const {
    direction = m_alignDirection;
    return m_alignIndex;
}
bool HevKrUI3DPolyPosHandle::GetSymmetryPlaneFlag() const { return false; }
int HevKrUI3DPolyPosHandle::GetNearestIndex() const { return m_pickIndex; }
void HevKrUI3DPolyPosHandle::ClampIndex() {}
void HevKrUI3DPolyPosHandle::ApplyMarkedLook() {}
void HevKrUI3DPolyPosHandle::UpdateContextEntries() {}
void HevKrUI3DPolyPosHandle::MoveAxisOriginTo(const Krx3DPoint&) {}
void HevKrUI3DPolyPosHandle::WritePoints(const std::vector<Krx3DPoint>&, const HevKrUI3DEditState&) {}
