// Context-menu events and attribute bindings of the control-polygon tool.
// For now a binding only records its parameter name and the support
// callbacks change nothing; the tool's own event handling and bindings
// replace this file.
#include "interaction/cptools/HevKrUI3DPolyTool.h"

void HevKrUI3DPolyTool::SetMoveMode(int mode) {
    m_moveMode = mode;
    HevKrUI3DTool::SetMoveMode(mode);
}

void HevKrUI3DPolyTool::OnSupportBool(const HevKrWString& name, bool value, int index) {
    HevKrUI3DTool::OnSupportBool(name, value, index);
}

void HevKrUI3DPolyTool::OnSupportInt(const HevKrWString& name, int value, int index) {
    HevKrUI3DTool::OnSupportInt(name, value, index);
}

void HevKrUI3DPolyTool::BindPolyMode(const HevKrWString& n) { m_attributeParameterNames[kPolyMode] = n; }
void HevKrUI3DPolyTool::BindOrder(const HevKrWString& n) { m_attributeParameterNames[kOrder] = n; }
void HevKrUI3DPolyTool::BindCoorMode(const HevKrWString& n) { m_attributeParameterNames[kCoorMode] = n; }
void HevKrUI3DPolyTool::BindSymmetrySwitch(const HevKrWString& n) { m_attributeParameterNames[kSymmetrySwitch] = n; }
void HevKrUI3DPolyTool::BindSymmetryPlane(const HevKrWString& n) { m_attributeParameterNames[kSymmetryPlane] = n; }
void HevKrUI3DPolyTool::BindCoorModelMode(const HevKrWString& n) { m_attributeParameterNames[kCoorModelMode] = n; }
void HevKrUI3DPolyTool::BindFixAreaVisible(const HevKrWString& n) { m_attributeParameterNames[kFixAreaVisible] = n; }
void HevKrUI3DPolyTool::BindExtrapolVisible(const HevKrWString& n) { m_attributeParameterNames[kExtrapolVisible] = n; }
void HevKrUI3DPolyTool::BindExtrapolMode(const HevKrWString& n) { m_attributeParameterNames[kExtrapolMode] = n; }
void HevKrUI3DPolyTool::BindPlanarMode(const HevKrWString& n) { m_attributeParameterNames[kPlanarMode] = n; }
void HevKrUI3DPolyTool::BindAlignPlaneTypeMode(const HevKrWString& n) {
    m_attributeParameterNames[kAlignPlaneTypeMode] = n;
}
void HevKrUI3DPolyTool::BindMarkerSymbol(const HevKrWString& n) { m_attributeParameterNames[kMarkerSymbol] = n; }
void HevKrUI3DPolyTool::BindRotateMode(const HevKrWString& n) { m_attributeParameterNames[kRotateMode] = n; }
void HevKrUI3DPolyTool::BindUsePreHighlight(const HevKrWString& n) { m_attributeParameterNames[kUsePreHighlight] = n; }

void HevKrUI3DPolyTool::CopyAttributeStateFrom(const HevKrUI3DPolyTool* source) {
    if (source == nullptr) {
        return;
    }
    m_polyMode = source->m_polyMode;
    m_moveMode = source->m_moveMode;
}

void HevKrUI3DPolyTool::SetJoinMode(bool on) { m_joinMode = on; }
