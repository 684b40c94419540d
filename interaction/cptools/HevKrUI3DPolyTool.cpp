// Construction, copies and visibility of the control-polygon tool.
#include "interaction/cptools/HevKrUI3DPolyTool.h"

#include <cmath>
#include <cstdio>

#include "framework/HevKrGlobalOptions.h"
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"
#include "kernel/curves/KrxCurve.h"
#include "topology/HevKrTopObject.h"

HevKrUI3DPolyTool::HevKrUI3DPolyTool(HevKrUIList* parent, const HevKrString& name, bool curveBound,
                                     bool joinedPolygon)
    : HevKrUI3DTool(name, 24, 0), m_curveBound(curveBound), m_joinedPolygon(joinedPolygon) {
    if (parent != nullptr) {
        SetParent(parent);
    }
}

HevKrUI3DPolyTool::~HevKrUI3DPolyTool() = default;

void HevKrUI3DPolyTool::Show(bool) {}
void HevKrUI3DPolyTool::OnParModify(HevKrParBase* parameter, bool force) { HevKrUIList::OnParModify(parameter, force); }
void HevKrUI3DPolyTool::Clone(HevKrRefPtr<HevKrUIBase>&) const {}
void HevKrUI3DPolyTool::CloneTool(HevKrRefPtr<HevKrUI3DPolyTool>&, bool) const {}
void HevKrUI3DPolyTool::HighlightHandles(bool, int) {}
void HevKrUI3DPolyTool::SetCoorModelMode(int mode) { m_coorModelMode = mode; }
void HevKrUI3DPolyTool::UpdateHandleReps() {}
void HevKrUI3DPolyTool::ApplyToolAttr(HevKrParUIToolAttr*, HevKrUI3DHandle*) {}
void HevKrUI3DPolyTool::Redraw() { HevKrUI3DTool::Redraw(); }
const HevKrWString& HevKrUI3DPolyTool::GetAttributeParameterName(int index) const {
    static const HevKrWString none;
    return index >= 0 && index < kAttributeCount ? m_attributeParameterNames[static_cast<size_t>(index)] : none;
}
HevKrParCurveAccess* HevKrUI3DPolyTool::EnsureCurveAccess() { return m_curveAccess.Get(); }
bool HevKrUI3DPolyTool::ReadCurve(HevKrRefPtr<KrxCurve>& out) {
    out.Reset();
    return false;
}
void HevKrUI3DPolyTool::UpdateVisibility() {}
void HevKrUI3DPolyTool::SetDisplaySuppressed(bool suppressed) { m_displayEnabled = !suppressed; }
int HevKrUI3DPolyTool::GetPointCount() const { return 0; }
void HevKrUI3DPolyTool::GetPoint(int, Krx3DPoint&) const {}
void HevKrUI3DPolyTool::GetPointDirection(int, Krx3DVector&) const {}
void HevKrUI3DPolyTool::GetKeptPointNormal(int, Krx3DVector&) const {}
bool HevKrUI3DPolyTool::WritePolygonPoints(const std::vector<Krx3DPoint>&, bool, bool, bool) { return false; }
bool HevKrUI3DPolyTool::GetStoredEndPoints(Krx3DPoint&, Krx3DPoint&) const { return false; }
void HevKrUI3DPolyTool::GetFixSelection(std::vector<bool>& flags) { flags.clear(); }
void HevKrUI3DPolyTool::SetFixSelection(const std::vector<bool>&) {}
void HevKrUI3DPolyTool::UpdateBoundingSphere() {}
void HevKrUI3DPolyTool::SetCursorContextMode(int mode) { m_cursorContextMode = mode; }
void HevKrUI3DPolyTool::EnableAlignEntries(bool on) { m_entries.alignCompass = m_entries.planeAdjust = on; }
void HevKrUI3DPolyTool::EnableMatchEntries(bool on) { m_entries.match = on && !m_onSurface; }
void HevKrUI3DPolyTool::EnableSaveSymmetryEntry(bool) { m_entries.saveSymmetryPlane = m_curveBound; }
void HevKrUI3DPolyTool::RefreshPointSelection() {}
void HevKrUI3DPolyTool::RefreshPointHandle() {}
void HevKrUI3DPolyTool::RefreshSnapState() {}
HevKrUI3DSupportHandle* HevKrUI3DPolyTool::GetAttributeSupportHandle(int index) const {
    return index >= 0 && index < kAttributeCount ? m_attributeSupportHandles[static_cast<size_t>(index)].Get()
                                                 : nullptr;
}
void HevKrUI3DPolyTool::GetPolygonColor(int& r, int& g, int& b) const {
    r = m_joinedPolygon ? 0 : m_optionColor[0];
    g = m_joinedPolygon ? 0 : m_optionColor[1];
    b = m_joinedPolygon ? 255 : m_optionColor[2];
}
void HevKrUI3DPolyTool::GetArrowColor(int& r, int& g, int& b) const {
    r = m_optionColor[0];
    g = m_optionColor[1];
    b = m_optionColor[2];
}
