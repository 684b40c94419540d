#include "model/document/HevKrAnalysisResults.h"

namespace {

// A new reference copied from the given one (null for null).
HevKrRefPtr<HevKrFeatureInfo> CopyReference(const HevKrFeatureInfo* object) {
    if (object == nullptr) {
        return nullptr;
    }
    return HevKrMakeRef<HevKrFeatureInfo>(*object);
}

}  // namespace

HevKrAnalysisResult::HevKrAnalysisResult() = default;
HevKrAnalysisResult::~HevKrAnalysisResult() = default;

void HevKrAnalysisResult::SetColorIndex(std::int32_t index) {
    m_colorIndex = index;
    m_explicitColor = false;
}

void HevKrAnalysisResult::SetSecondColorIndex(std::int32_t index) {
    m_secondColorIndex = index;
    m_explicitColor = false;
}

bool HevKrAnalysisResult::GetColor(HevKrColor& color) const {
    color = m_color;
    return m_explicitColor;
}

void HevKrAnalysisResult::SetColor(const HevKrColor& color) {
    m_color = color;
    m_explicitColor = true;
}

void HevKrAnalysisResult::SetObject(const HevKrFeatureInfo* object) { m_object = CopyReference(object); }

void HevKrAnalysisResult::SetSecondObject(const HevKrFeatureInfo* object) { m_secondObject = CopyReference(object); }

HevKrAnalysisResultCurve::HevKrAnalysisResultCurve() = default;
HevKrAnalysisResultCurve::~HevKrAnalysisResultCurve() = default;

void HevKrAnalysisResultCurve::AddTopObjects(const TopObjectList& objects) {
    m_topObjects.insert(m_topObjects.end(), objects.begin(), objects.end());
}

void HevKrAnalysisResultCurve::GetTopObjects(TopObjectList& out) const { out = m_topObjects; }

void HevKrAnalysisResultCurve::AddGraph(const TopObjectList& curvePoints, const TopObjectList& graphPoints) {
    m_curvePoints.insert(m_curvePoints.end(), curvePoints.begin(), curvePoints.end());
    m_graphPoints.insert(m_graphPoints.end(), graphPoints.begin(), graphPoints.end());
    m_hasGraph = true;
}

void HevKrAnalysisResultCurve::SetGraph(const TopObjectList& curvePoints, const TopObjectList& graphPoints) {
    if (curvePoints.size() != graphPoints.size()) {
        return;
    }
    m_curvePoints = curvePoints;
    m_graphPoints = graphPoints;
}

bool HevKrAnalysisResultCurve::GetGraph(TopObjectList& curvePoints, TopObjectList& graphPoints) const {
    if (!m_hasGraph) {
        return false;
    }
    curvePoints = m_curvePoints;
    graphPoints = m_graphPoints;
    return true;
}

void HevKrAnalysisResultCurve::SetGraphScale(double scale) {
    if (scale > 0.0) {
        m_graphScale = scale;
    }
}

void HevKrAnalysisResultCurve::SetMarks(double firstValue, const Krx3DPoint& firstPoint, double secondValue,
                                        const Krx3DPoint& secondPoint) {
    m_firstMarkValue = firstValue;
    m_firstMarkPoint = firstPoint;
    m_secondMarkValue = secondValue;
    m_secondMarkPoint = secondPoint;
    m_hasMarks = true;
}

bool HevKrAnalysisResultCurve::GetFirstMark(double& value, Krx3DPoint& point) const {
    if (!m_hasMarks) {
        return false;
    }
    value = m_firstMarkValue;
    point = m_firstMarkPoint;
    return true;
}

bool HevKrAnalysisResultCurve::GetSecondMark(double& value, Krx3DPoint& point) const {
    if (!m_hasMarks) {
        return false;
    }
    value = m_secondMarkValue;
    point = m_secondMarkPoint;
    return true;
}
