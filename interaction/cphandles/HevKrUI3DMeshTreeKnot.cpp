#include "interaction/cphandles/HevKrUI3DMeshTreeKnot.h"

#include "interaction/cptools/HevKrUI3DMeshTool.h"

HevKrUI3DMeshTreeKnot::HevKrUI3DMeshTreeKnot(HevKrUI3DMeshTool* tool, bool forceMerge)
    : m_tool(tool), m_forceMerge(forceMerge) {}

HevKrUI3DMeshTreeKnot::~HevKrUI3DMeshTreeKnot() = default;

void HevKrUI3DMeshTreeKnot::SetToolHidden(bool hidden) {
    if (m_tool) {
        m_tool->SetDisplaySuppressed(hidden);
    }
}
