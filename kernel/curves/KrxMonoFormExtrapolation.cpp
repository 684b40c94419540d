// Extension of a curve family to a target domain by sampling and refitting.
#include "kernel/curves/KrxMonoFormExtrapolation.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/queries/KrxLengthOp.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Closeness of a target end to a source end; the smallest measurable length.
constexpr double kClose = 0.001;

}  // namespace

KrxMonoFormExtrapolation::KrxMonoFormExtrapolation(KrxNurbsMonoForm* source, double targetStart, double targetEnd,
                                                   int endDerivatives, int evaluationMode)
    : m_source(source),
      m_targetStart(targetStart),
      m_targetEnd(targetEnd),
      m_endDerivatives(endDerivatives),
      m_evaluationMode(evaluationMode) {}

KrxMonoFormExtrapolation::~KrxMonoFormExtrapolation() { m_source = nullptr; }

void KrxMonoFormExtrapolation::SetInput(double targetStart, double targetEnd, int endDerivatives,
                                        int evaluationMode) {
    m_targetStart = targetStart;
    m_targetEnd = targetEnd;
    m_endDerivatives = endDerivatives;
    m_evaluationMode = evaluationMode;
}

void KrxMonoFormExtrapolation::GetResult(HevKrRefPtr<KrxNurbsMonoForm>& out) const { out = m_result; }

void KrxMonoFormExtrapolation::Compute() {
    HevKrRefPtr<KrxNurbsMonoForm> fitted;
    if (m_source == nullptr) {
        m_result = fitted;
        return;
    }
    // 1. Samples beyond the ends come from the extension.
    m_source->SetExtrapolation(1);

    // 2. The source's knot vector, adapted to the target domain.
    KrxKnotVector K(m_source->GetKnotVectorConst());
    const double u0 = K.GetFirstKnot();
    const double uL = K.GetLastKnot();
    const int k = K.GetOrder();
    const double h = uL - kClose;
    const double a = m_targetStart;
    const double b = m_targetEnd;
    // A target of no width (or not a number) has nothing to fit.
    if (!(b - a > kClose) || K.GetNumberOfKnots() < 2) {
        m_result = fitted;
        return;
    }

    // 3. Move or cut each end; the end that the other end's cut would
    // disturb goes first.
    auto processStart = [&]() {
        if (a <= u0 + kClose) {
            K.SetKnot(0, a, 0, false);
        } else {
            KrxKnotVector* cutOff = nullptr;
            K.Split(a, true, cutOff, false);
            if (cutOff != nullptr) {
                cutOff->Release();
            }
        }
    };
    auto processEnd = [&]() {
        if (b >= h) {
            K.SetKnot(K.GetNumberOfKnots() - 1, b, 0, false);
        } else {
            KrxKnotVector* cutOff = nullptr;
            K.Split(b, false, cutOff, false);
            if (cutOff != nullptr) {
                cutOff->Release();
            }
        }
    };
    if (a < h) {
        processStart();
        processEnd();
    } else {
        processEnd();
        processStart();
    }

    // 4. Junction knots at the source's ends that the target reaches beyond.
    const int j = std::min(k - 3, 1);
    if (m_junctionKnots > 0) {
        if (b > uL + kClose) {
            K.InsertKnot(uL, j, 0.0);
        }
        if (a < u0 - kClose) {
            K.InsertKnot(u0, j, 0.0);
        }
    }

    // 5. Sample parameters of the new knot vector.
    std::vector<double> s;
    K.GetSampleParameters(s, 1, true, 0, 0);
    const int M = static_cast<int>(s.size());

    // 6.-8. The source's geometric points of all forms at the samples.
    const int dimension = m_source->GetDimension();
    const int forms = m_source->GetNumberOfForms();
    const int R = forms * dimension;
    m_source->SetExtensionMode(m_evaluationMode);
    std::vector<double> positions(static_cast<std::size_t>(M) * static_cast<std::size_t>(std::max(R, 0)), 0.0);
    for (int i = 0; i < M; ++i) {
        m_source->EvaluateFormsRaw(s[static_cast<std::size_t>(i)], true,
                                   positions.data() + static_cast<std::size_t>(i) * R);
    }

    // 9. First derivatives at the new ends outside the source's domain.
    std::vector<double> conditionParameters;
    std::vector<double> conditionValues;
    if (m_endDerivatives != 0 && M > 0) {
        std::vector<double> P;
        std::vector<double> D1;
        if (a < u0 - kClose) {
            m_source->EvaluateForms(s.front(), P, D1);
            conditionValues.insert(conditionValues.end(), D1.begin(), D1.end());
            conditionParameters.push_back(s.front());
        }
        if (b > uL + kClose) {
            m_source->EvaluateForms(s.back(), P, D1);
            conditionValues.insert(conditionValues.end(), D1.begin(), D1.end());
            conditionParameters.push_back(s.back());
        }
    }
    const int conditions = static_cast<int>(conditionParameters.size());

    // 10.-11. Fit and take the family.
    if (M > 0 && R > 0) {
        KrxMonoFormFitting fitting(K, dimension, forms, M, s.data(), positions.data(), conditions,
                                   conditions > 0 ? conditionParameters.data() : nullptr,
                                   conditions > 0 ? conditionValues.data() : nullptr, 1);
        if (M > 1) {
            const int ends[2] = {0, M - 1};
            fitting.SetFixedIndices(2, ends);
        }
        // A failed solve hands out nothing (the fitting holds no solution).
        if (fitting.Solve()) {
            fitting.GetResult(fitted);
        }
    }
    m_result = fitted;
}

void KrxMonoFormExtrapolation::GetRelativeRange(double& r0, double& r1) const {
    r0 = 0.0;
    r1 = 1.0;
    if (!m_result || m_source == nullptr) {
        return;
    }
    const double c = m_result->GetStartParameter();
    const double d = m_source->GetStartParameter();
    const double e = m_source->GetEndParameter();
    KrxCurveLength lengths(m_result.Get(), 0, kClose);
    const double L = lengths.ComputeTotalLength();
    if (L > kClose) {
        const double before = c < d - kClose ? lengths.Length(c, d) : 0.0;
        const double upToEnd = lengths.Length(c, e);
        r0 = before / L;
        r1 = upToEnd / L;
    }
}
