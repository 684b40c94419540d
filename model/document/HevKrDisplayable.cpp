#include "model/document/HevKrDisplayable.h"

#include "topology/HevKrTopBody.h"

HevKrDisplayableBaseObject::~HevKrDisplayableBaseObject() = default;

void HevKrDisplayableBaseObject::SetColorIndex(int index) {
    if (index < 0) {
        return;
    }
    m_colorIndex = index;
    m_useRGB = 0;
}

void HevKrDisplayableBaseObject::SetColor(const HevKrColor& color) {
    m_color = color;
    m_useRGB = 1;
}

HevKrDisplayableAnalysisGraph::HevKrDisplayableAnalysisGraph() : HevKrDisplayableBaseObject(kAnalysisGraph) {}

HevKrDisplayableAnalysisGraph::HevKrDisplayableAnalysisGraph(const BodyList& curves)
    : HevKrDisplayableBaseObject(kAnalysisGraph), m_curves(curves) {}

HevKrDisplayableAnalysisGraph::~HevKrDisplayableAnalysisGraph() = default;
HevKrDisplayableAnalysisGraph::HevKrDisplayableAnalysisGraph(const HevKrDisplayableAnalysisGraph&) = default;
HevKrDisplayableAnalysisGraph& HevKrDisplayableAnalysisGraph::operator=(const HevKrDisplayableAnalysisGraph&) =
    default;

void HevKrDisplayableAnalysisGraph::SetComb(const BodyList& baseBodies, const BodyList& tipBodies) {
    m_combBase = baseBodies;
    m_combTips = tipBodies;
    m_hasComb = 1;
}
