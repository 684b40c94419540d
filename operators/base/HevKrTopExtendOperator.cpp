#include "operators/base/HevKrTopExtendOperator.h"

#include "framework/HevKrConfig.h"
#include "operators/base/HevKrTopAssembleOperator.h"

#include <algorithm>

namespace {

constexpr double kMinAssemblyTolerance = 0.01;

}  // namespace

bool CollectExtendSegments(const HevKrTopObject*, const HevKrTopObject*, HevKrExtendSegments& segments) {
    segments = HevKrExtendSegments();
    return false;
}

HevKrTopExtendOperator::HevKrTopExtendOperator(HevKrConfig* config) : m_config(config) {}

HevKrTopExtendOperator::~HevKrTopExtendOperator() = default;

void HevKrTopExtendOperator::SetConfig(HevKrConfig* config) { m_config = config; }

void HevKrTopExtendOperator::SetInputs(HevKrTopObject* boundaryCurve, HevKrTopObject* support) {
    m_boundaryCurve = boundaryCurve;
    m_support = support;
}

void HevKrTopExtendOperator::SetExtension(int mode, double length, int matchFlag) {
    m_extensionMode = mode;
    m_extensionLength = length;
    m_matchFlag = matchFlag;
}

void HevKrTopExtendOperator::SetJournal(HevKrJournal* journal) {
    if (m_journal.Get() != journal) {
        m_journal = journal;
    }
}

void HevKrTopExtendOperator::SetParameters(int order, int orderMode, double approximationTolerance,
                                           double smoothingFactor, int parametrisation, double segmentTolerance,
                                           double normalTolerance, double secondNormalTolerance,
                                           int parameterCorrection) {
    // The assembly tolerance keeps its ratio to the approximation tolerance.
    const double ratio =
        m_approximationTolerance >= 0.001 ? m_assemblyTolerance / m_approximationTolerance : 2.0;
    m_order = order;
    m_orderMode = orderMode;
    m_approximationTolerance = approximationTolerance;
    m_smoothingFactor = smoothingFactor;
    m_parametrisation = parametrisation;
    m_segmentTolerance = segmentTolerance;
    m_normalTolerance = normalTolerance;
    m_secondNormalTolerance = secondNormalTolerance;
    m_parameterCorrection = parameterCorrection;
    m_assemblyTolerance = std::max(kMinAssemblyTolerance, ratio * m_approximationTolerance);
}

double HevKrTopExtendOperator::SetTolerances(double ratio, double positionTolerance, double spare1, double spare2) {
    m_assemblyTolerance = std::max(kMinAssemblyTolerance, ratio * m_approximationTolerance);
    m_positionTolerance = positionTolerance;
    m_spare1 = spare1;
    m_spare2 = spare2;
    return m_assemblyTolerance;
}

bool HevKrTopExtendOperator::Run(int& status) {
    status = 0;
    m_result.Reset();
    if (!m_support || !m_boundaryCurve) {
        return false;
    }
    m_directions.clear();
    m_closed = 0;
    CollectExtendSegments(m_boundaryCurve.Get(), m_support.Get(), m_segments);

    // No segments come from the collector: no patches to build.
    std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
    if (m_keepSupport > 0) {
        bodies.push_back(m_support);
    }
    if (bodies.size() == 1) {
        m_result = bodies.front();
    } else if (bodies.size() > 1) {
        HevKrTopAssembleOperator joiner(bodies, m_journal.Get());
        joiner.SetTolerances(m_assemblyTolerance, 0.001);
        if (joiner.Execute()) {
            joiner.GetResult(m_result);
        }
    }
    return static_cast<bool>(m_result);
}

void HevKrTopExtendOperator::GetStatistics(double& fitDeviation1, double& fitDeviation2, double& g1Angle,
                                           double& g1Position, int& patches, int& spans, int& controlPoints,
                                           int& failedNetChecks, double& jointAngle,
                                           double& directionDeviation) const {
    fitDeviation1 = m_fitDeviation1;
    fitDeviation2 = m_fitDeviation2;
    g1Angle = m_g1Angle;
    g1Position = m_g1Position;
    patches = m_patches;
    spans = m_spans;
    controlPoints = m_controlPoints;
    failedNetChecks = m_failedNetChecks;
    jointAngle = m_jointAngle;
    directionDeviation = m_directionDeviation;
}

HevKrRefPtr<HevKrTopExtendOperator>& CreateTopExtendOperator(HevKrRefPtr<HevKrTopExtendOperator>& holder,
                                                            HevKrConfig* config) {
    holder = HevKrRefPtr<HevKrTopExtendOperator>::Adopt(new HevKrTopExtendOperator310(config));
    return holder;
}
