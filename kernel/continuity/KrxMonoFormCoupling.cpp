#include "kernel/continuity/KrxMonoFormCoupling.h"

#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxLengthOp.h"

namespace {

// The length operator takes its tolerance as the absolute agreement of its
// quadrature rules: at 0.001 a partial length may be off by 1e-5 of the whole,
// and pairs would drift along the curves by as much. Pairs are meant to sit at
// equal fractions within 1e-6, so the lengths are measured closer.
constexpr double kLengthTolerance = 1e-9;
// A parameter this close above the range start counts as the start.
constexpr double kAtStart = 1e-8;
// Lengths below this are no lengths: a curve shrunk to a point integrates to
// rounding noise, and a fraction of it would be noise too.
constexpr double kNoLength = 1e-10;

HevKrRefPtr<KrxCurveLength> MakeLengthOp(KrxNurbsMonoForm* curve) {
    return HevKrRefPtr<KrxCurveLength>::Adopt(new KrxCurveLength(curve, 0, kLengthTolerance));
}

}  // namespace

void CreateCurveLength(KrxNurbsMonoForm* curve, HevKrRefPtr<KrxCurveLength>& out) { out = MakeLengthOp(curve); }

KrxMonoFormCoupling::KrxMonoFormCoupling(KrxNurbsMonoForm* first, KrxNurbsMonoForm* second)
    : m_firstCurve(first), m_secondCurve(second) {
    if (first != nullptr) {
        m_firstStart = first->GetStartParameter();
        m_firstEnd = first->GetEndParameter();
        m_firstLengthOp = MakeLengthOp(first);
        m_firstLength = m_firstLengthOp->Length(m_firstStart, m_firstEnd);
    }
    if (second != nullptr) {
        m_secondStart = second->GetStartParameter();
        m_secondEnd = second->GetEndParameter();
        m_secondLengthOp = MakeLengthOp(second);
        m_secondLength = m_secondLengthOp->Length(m_secondStart, m_secondEnd);
    }
}

KrxMonoFormCoupling::KrxMonoFormCoupling(KrxNurbsMonoForm* first, double firstStart, double firstEnd,
                                         KrxNurbsMonoForm* second, double secondStart, double secondEnd)
    : m_firstCurve(first),
      m_firstStart(firstStart),
      m_firstEnd(firstEnd),
      m_secondCurve(second),
      m_secondStart(secondStart),
      m_secondEnd(secondEnd) {
    auto clampRange = [](KrxNurbsMonoForm* curve, double& start, double& end) {
        const double a = curve->GetStartParameter();
        const double b = curve->GetEndParameter();
        start = std::min(b, std::max(a, start));
        end = std::min(b, std::max(a, end));
    };
    if (first != nullptr) {
        clampRange(first, m_firstStart, m_firstEnd);
        m_firstLengthOp = MakeLengthOp(first);
        m_firstLength = m_firstLengthOp->Length(m_firstStart, m_firstEnd);
    }
    if (second != nullptr) {
        clampRange(second, m_secondStart, m_secondEnd);
        m_secondLengthOp = MakeLengthOp(second);
        m_secondLength = m_secondLengthOp->Length(m_secondStart, m_secondEnd);
    }
}

KrxMonoFormCoupling::~KrxMonoFormCoupling() {
    m_secondLengthOp.Reset();
    m_firstLengthOp.Reset();
}

double KrxMonoFormCoupling::MapParameter(double x, int direction) {
    if (direction != 0 && direction != 1) {
        return x;
    }
    const bool forward = direction == 0;
    const double start = forward ? m_firstStart : m_secondStart;
    const double end = forward ? m_firstEnd : m_secondEnd;
    const double length = forward ? m_firstLength : m_secondLength;
    KrxCurveLength* lengthOp = forward ? m_firstLengthOp.Get() : m_secondLengthOp.Get();
    const double targetStart = forward ? m_secondStart : m_firstStart;
    const double targetLength = forward ? m_secondLength : m_firstLength;
    KrxCurveLength* targetOp = forward ? m_secondLengthOp.Get() : m_firstLengthOp.Get();

    double d = std::max(x, start);
    d = std::min(d, end);
    if (d <= start + kAtStart) {
        return targetStart;
    }
    // A source without length (a missing or degenerate curve) gives no
    // fraction to carry over; its every point stands for the start.
    if (lengthOp == nullptr || !(length > kNoLength) || targetOp == nullptr) {
        return targetStart;
    }
    const double h = lengthOp->Length(start, d);
    return targetOp->ParameterAtLength(targetStart, h / length * targetLength);
}

void KrxMonoFormCoupling::ParametersAtFraction(double f, double& first, double& second) {
    if (f <= 0.0) {
        first = m_firstStart;
        second = m_secondStart;
        return;
    }
    if (f >= 1.0) {
        first = m_firstEnd;
        second = m_secondEnd;
        return;
    }
    first = m_firstLengthOp ? m_firstLengthOp->ParameterAtLength(m_firstStart, f * m_firstLength) : m_firstStart;
    second =
        m_secondLengthOp ? m_secondLengthOp->ParameterAtLength(m_secondStart, f * m_secondLength) : m_secondStart;
}
