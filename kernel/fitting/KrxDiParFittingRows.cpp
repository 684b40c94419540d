// Surface fitting to a tolerance: the whole net at once, row by row with
// blended parameters, or in two row groups that share one U knot vector.
#include "kernel/fitting/KrxDiParFitting.h"

#include "kernel/curves/KrxNurbsMonoForm.h"

#include <algorithm>

namespace {

bool IsEmpty(const std::vector<double>* values) { return values == nullptr || values->empty(); }

}  // namespace

HevKrRefPtr<KrxMonoFormFitting> KrxDiParFitting::MakeRowFitting(int first, int count,
                                                                const std::vector<double>& parameters) const {
    const int samples = UsableSampleCount();
    const std::size_t d = static_cast<std::size_t>(m_dimension);
    const std::size_t stride = static_cast<std::size_t>(m_formCount) * d;
    std::vector<double> rows(static_cast<std::size_t>(samples) * static_cast<std::size_t>(count) * d);
    for (int i = 0; i < samples; ++i) {
        const double* source = m_coordinates.data() + static_cast<std::size_t>(i) * stride + first * d;
        std::copy(source, source + count * d, rows.begin() + static_cast<std::ptrdiff_t>(i * count * d));
    }
    std::vector<double> own(parameters.begin(),
                            parameters.begin() + std::min(static_cast<std::size_t>(samples), parameters.size()));
    HevKrRefPtr<KrxMonoFormFitting> inner = HevKrRefPtr<KrxMonoFormFitting>::Adopt(
        new KrxMonoFormFitting(m_knots, m_dimension, count, samples, own, rows, 1));
    inner->SetSmoothing(m_smoothingWeight, m_storedWeightsFlag, m_smoothingCount);
    inner->SetKnotInsertionOptions(m_knotInsertionSchedule, m_candidateKnotMode);
    inner->SetKnotInsertionMode(m_knotInsertionMode);
    return inner;
}

void KrxDiParFitting::CopyRows(const KrxMonoFormFitting& inner, int first, int count, int controlPoints) {
    const std::vector<double>& values = inner.GetSolution();
    const std::size_t d = static_cast<std::size_t>(m_dimension);
    if (values.size() < static_cast<std::size_t>(controlPoints) * count * d) {
        return;
    }
    for (int j = 0; j < controlPoints; ++j) {
        for (int r = 0; r < count; ++r) {
            const double* source = values.data() + (static_cast<std::size_t>(j) * count + r) * d;
            double* target = m_solution.data() + (static_cast<std::size_t>(j) * m_formCount + first + r) * d;
            std::copy(source, source + d, target);
        }
    }
}

bool KrxDiParFitting::FitSurface(double tolerance, const std::vector<int>* candidateSamples,
                                 const std::vector<int>* sampleReductions,
                                 const std::vector<double>* candidateParameters,
                                 const std::vector<int>* parameterReductions,
                                 const std::vector<double>* moreCandidateParameters,
                                 const std::vector<int>* moreParameterReductions, int tangentPass,
                                 int curvatureSides, double angleTolerance, double curvatureTolerance,
                                 double isoCurveTolerance, int knotInsertion) {
    m_isoCurveScale = isoCurveTolerance >= 0.001 ? tolerance / isoCurveTolerance : 1.0;

    const bool grouped = m_secondParametersSet != 0 &&
                         static_cast<int>(m_secondParameters.size()) == m_sampleCount && m_formCount != 1;
    if (grouped) {
        if (m_splitRow < 0) {
            return FitRowByRow(tolerance, candidateSamples, sampleReductions, candidateParameters,
                               parameterReductions, moreCandidateParameters, moreParameterReductions, angleTolerance,
                               curvatureTolerance);
        }
        return FitInGroups(tolerance, candidateSamples, sampleReductions, candidateParameters, parameterReductions,
                           moreCandidateParameters, moreParameterReductions, tangentPass, angleTolerance,
                           curvatureTolerance);
    }

    // The whole net at once.
    const std::vector<double>* parameters = candidateParameters;
    const std::vector<int>* reductions = parameterReductions;
    std::vector<double> joinedParameters;
    std::vector<int> joinedReductions;
    if (IsEmpty(candidateParameters)) {
        if (!IsEmpty(moreCandidateParameters)) {
            parameters = moreCandidateParameters;
            reductions = moreParameterReductions;
        } else {
            parameters = nullptr;
            reductions = nullptr;
        }
    } else if (!IsEmpty(moreCandidateParameters)) {
        joinedParameters = *candidateParameters;
        joinedParameters.insert(joinedParameters.end(), moreCandidateParameters->begin(),
                                moreCandidateParameters->end());
        if (parameterReductions != nullptr) {
            joinedReductions = *parameterReductions;
        }
        if (moreParameterReductions != nullptr) {
            joinedReductions.insert(joinedReductions.end(), moreParameterReductions->begin(),
                                    moreParameterReductions->end());
        }
        parameters = &joinedParameters;
        reductions = &joinedReductions;
    }
    if (m_firstGroupSkipCheck == 0 || m_secondGroupSkipCheck == 0) {
        SetSkipCheck(0);
    }
    // A fit that missed the tolerance still answers true (its quality is in
    // the deviations); only a fit without any result is a failure.
    return FitToTolerance(tolerance, candidateSamples, sampleReductions, parameters, reductions, tangentPass,
                          curvatureSides, angleTolerance, curvatureTolerance, 0, knotInsertion != 0);
}

bool KrxDiParFitting::FitRowByRow(double tolerance, const std::vector<int>* candidateSamples,
                                  const std::vector<int>* sampleReductions,
                                  const std::vector<double>* candidateParameters,
                                  const std::vector<int>* parameterReductions,
                                  const std::vector<double>* moreCandidateParameters,
                                  const std::vector<int>* moreParameterReductions, double angleTolerance,
                                  double curvatureTolerance) {
    const int samples = UsableSampleCount();
    const int last = m_formCount - 1;
    if (samples <= 0 || last < 1) {
        return false;
    }

    // The last row on the second parameters sets the first U knot vector.
    {
        HevKrRefPtr<KrxMonoFormFitting> lastRow = MakeRowFitting(last, 1, m_secondParameters);
        lastRow->FitToTolerance(tolerance, candidateSamples, sampleReductions, moreCandidateParameters,
                                moreParameterReductions, 0, 0, angleTolerance, curvatureTolerance, 0, true);
        m_positionDeviation = lastRow->GetPositionDeviation();
        m_knots.CopyFrom(lastRow->GetKnotVector());
    }

    int controlPoints = 0;
    std::vector<double> blended(static_cast<std::size_t>(samples));
    for (int row = 0; row <= last; ++row) {
        for (int i = 0; i < samples; ++i) {
            const std::size_t s = static_cast<std::size_t>(i);
            blended[s] = BlendParameter(row, m_parameters[s], m_secondParameters[s]);
        }
        HevKrRefPtr<KrxMonoFormFitting> inner = MakeRowFitting(row, 1, blended);
        if (row == 0) {
            if (!inner->FitToTolerance(tolerance, candidateSamples, sampleReductions, candidateParameters,
                                       parameterReductions, 0, 0, angleTolerance, curvatureTolerance, 0, true)) {
                return false;
            }
            m_positionDeviation = std::max(m_positionDeviation, inner->GetPositionDeviation());
            m_knots.CopyFrom(inner->GetKnotVector());
            controlPoints = m_knots.GetNumberOfControlPoints();
            m_solution.assign(static_cast<std::size_t>(controlPoints) * m_formCount * m_dimension, 0.0);
        } else if (!inner->Solve()) {
            return false;
        }
        CopyRows(*inner, row, 1, controlPoints);
    }
    return true;
}

bool KrxDiParFitting::FitInGroups(double tolerance, const std::vector<int>* candidateSamples,
                                  const std::vector<int>* sampleReductions,
                                  const std::vector<double>* candidateParameters,
                                  const std::vector<int>* parameterReductions,
                                  const std::vector<double>* moreCandidateParameters,
                                  const std::vector<int>* moreParameterReductions, int tangentPass,
                                  double angleTolerance, double curvatureTolerance) {
    const int samples = UsableSampleCount();
    if (samples <= 0 || m_formCount < 2) {
        return false;
    }
    const int split = std::min(m_splitRow, m_formCount - 2);
    const int firstCount = split + 1;
    const int secondCount = m_formCount - split - 1;
    const bool vectorsUsable = m_boundaryVectorsPerSample == 2 &&
                               static_cast<long>(m_boundaryVectors.size()) >= 6L * m_sampleCount;

    // Second group: the end side, on the second parameters.
    HevKrRefPtr<KrxMonoFormFitting> second = MakeRowFitting(firstCount, secondCount, m_secondParameters);
    const double secondWeight = m_secondGroupSmoothingMode != 0 ? m_secondGroupSmoothingWeight : m_smoothingWeight;
    second->SetSmoothing(secondWeight, m_storedWeightsFlag, m_smoothingCount);
    second->SetSmoothingDecay(m_smoothingDecay, m_smoothingDecayFactor);
    int innerPass = 0;
    if (vectorsUsable && tangentPass >= 2) {
        second->SetEndTangents(2, m_sampleCount, m_boundaryVectors.data());
        innerPass = 2;
    }
    if (!m_lastStartTangent.empty() || !m_lastEndTangent.empty()) {
        second->SetEndCondition3(m_lastStartTangent.empty() ? nullptr : m_lastStartTangent.data(),
                                 m_lastEndTangent.empty() ? nullptr : m_lastEndTangent.data());
    }
    second->SetContinuitySides(m_continuitySides == 2 || m_continuitySides == 3 ? 2 : 0);
    second->SetParameterCorrectionMode(m_parameterCorrectionMode);
    second->SetSkipCheck(m_secondGroupSkipCheck);
    const bool secondDone =
        m_secondGroupSmoothingMode == 2
            ? second->Solve()
            : second->FitToTolerance(tolerance, candidateSamples, sampleReductions, moreCandidateParameters,
                                     moreParameterReductions, innerPass, 0, angleTolerance, curvatureTolerance, 0,
                                     true);
    if (!secondDone) {
        return false;
    }
    m_positionDeviation = second->GetPositionDeviation();
    m_tangentDeviation = second->GetTangentDeviation();
    m_curvatureDeviation = second->GetCurvatureDeviation();
    m_worstPositionPoint = second->GetWorstPositionPoint();
    m_worstTangentPoint = second->GetWorstTangentPoint();
    m_worstCurvaturePoint = second->GetWorstCurvaturePoint();
    m_knots.CopyFrom(second->GetKnotVector());
    if (m_parameterCorrectionMode > 0) {
        second->GetParameters(m_secondParameters.data());
    }
    const int secondControlPoints = m_knots.GetNumberOfControlPoints();

    // First group: the start side, on the samples' own parameters.
    if (samples < secondControlPoints) {
        return false;
    }
    HevKrRefPtr<KrxMonoFormFitting> first = MakeRowFitting(0, firstCount, m_parameters);
    first->SetSmoothingDecay(m_smoothingDecay, m_smoothingDecayFactor);
    innerPass = 0;
    if (vectorsUsable && (tangentPass == 1 || tangentPass == 3)) {
        first->SetEndTangents(2, m_sampleCount, m_boundaryVectors.data());
        innerPass = 1;
    }
    if (!m_firstStartTangent.empty() || !m_firstEndTangent.empty()) {
        first->SetEndCondition1(m_firstStartTangent.empty() ? nullptr : m_firstStartTangent.data(),
                                m_firstEndTangent.empty() ? nullptr : m_firstEndTangent.data());
    }
    first->SetContinuitySides(m_continuitySides == 1 || m_continuitySides == 3 ? 1 : 0);
    first->SetParameterCorrectionMode(m_parameterCorrectionMode);
    first->SetSkipCheck(m_firstGroupSkipCheck);
    if (!first->FitToTolerance(tolerance, candidateSamples, sampleReductions, candidateParameters,
                               parameterReductions, innerPass, 0, angleTolerance, curvatureTolerance, 0, true)) {
        return false;
    }
    if (first->GetPositionDeviation() > m_positionDeviation) {
        m_positionDeviation = first->GetPositionDeviation();
        m_worstPositionPoint = first->GetWorstPositionPoint();
    }
    if (first->GetTangentDeviation() > m_tangentDeviation) {
        m_tangentDeviation = first->GetTangentDeviation();
        m_worstTangentPoint = first->GetWorstTangentPoint();
    }
    if (first->GetCurvatureDeviation() > m_curvatureDeviation) {
        m_curvatureDeviation = first->GetCurvatureDeviation();
        m_worstCurvaturePoint = first->GetWorstCurvaturePoint();
    }
    if (m_parameterCorrectionMode > 0) {
        first->GetParameters(m_parameters.data());
    }

    const int controlPoints = first->GetKnotVector().GetNumberOfControlPoints();
    if (samples < controlPoints) {
        return false;
    }
    m_knots.CopyFrom(first->GetKnotVector());
    if (secondControlPoints < controlPoints) {
        second->SetKnotVector(m_knots);
        if (!second->Solve()) {
            return false;
        }
    }
    m_solution.assign(static_cast<std::size_t>(controlPoints) * m_formCount * m_dimension, 0.0);
    CopyRows(*first, 0, firstCount, controlPoints);
    CopyRows(*second, firstCount, secondCount, controlPoints);
    return true;
}
