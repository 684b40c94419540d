#include "kernel/fitting/KrxInterpol.h"

#include "kernel/fitting/KrxInterpol11.h"

#include <algorithm>
#include <cmath>

namespace {

// Copies k doubles, or writes zeros for a missing source.
void CopyOrZero(double* to, const double* from, int k) {
    if (from != nullptr) {
        std::copy(from, from + k, to);
    } else {
        std::fill(to, to + k, 0.0);
    }
}

// Grows a vector to at least n entries (contents beyond the old size are
// zero; shorter requests keep the storage).
void EnsureSize(std::vector<double>& v, size_t n) {
    if (v.size() < n) {
        v.resize(n, 0.0);
    }
}

// One value per component first..last - 1 (last below first: up to the
// dimension) from term(component), written only when the located span's
// coefficients cover those components (matches(first, last)).
template <class Matches, class Term>
void EvaluateComponents(int first, int last, int dimension, Matches matches, double* out, Term term) {
    if (last < first) {
        last = dimension;
    }
    if (!matches(first, last)) {
        return;
    }
    for (int j = first; j < last; ++j) {
        out[j - first] = term(static_cast<size_t>(j));
    }
}

}  // namespace

// ------------------------------------------------------------ life cycle

KrxInterpol::KrxInterpol() = default;

KrxInterpol::KrxInterpol(int capacity, int dimension, bool withSecondDerivatives) {
    Reset(capacity, dimension, withSecondDerivatives);
}

KrxInterpol::~KrxInterpol() { m_targetValues = nullptr; }

void KrxInterpol::ResetSizes(int capacity, int dimension, bool withSecondDerivatives) {
    capacity = std::max(capacity, 0);
    dimension = std::max(dimension, 0);
    m_withSecondDerivatives = withSecondDerivatives;
    m_dimension = dimension;
    m_rowLength = (withSecondDerivatives ? 3 : 2) * dimension;
    m_secondDerivativeOffset = 2 * dimension;
    m_capacity = capacity;
    EnsureSize(m_parameters, static_cast<size_t>(capacity));
    EnsureSize(m_rows, static_cast<size_t>(capacity) * static_cast<size_t>(m_rowLength));
    for (std::vector<double>& c : m_c) {
        EnsureSize(c, static_cast<size_t>(dimension));
    }
    m_count = 0;
    m_cachedSpan = -1;
    m_cachedParameter = kNoCachedParameter;
    m_coefficientFirst = 0;
    m_coefficientLast = -1;
    m_increasing = true;
    m_decreasing = true;
}

void KrxInterpol::Reset(int capacity, int dimension, bool withSecondDerivatives) {
    ResetSizes(capacity, dimension, withSecondDerivatives);
}

void KrxInterpol::PrepareTrace(int capacity, int dimension) {
    ResetSizes(capacity, dimension, true);
    m_inaccurateSpans.clear();
    m_traced = false;
}

void KrxInterpol::Clear() {
    m_count = 0;
    m_cachedParameter = kNoCachedParameter;
    m_cachedSpan = -1;
    m_coefficientFirst = 0;
    m_coefficientLast = -1;
    m_inaccurateSpans.clear();
    m_traced = false;
    m_increasing = true;
    m_decreasing = true;
}

// ------------------------------------------------------------ filling

void KrxInterpol::ReserveSample() {
    if (m_count < m_capacity) {
        return;
    }
    m_capacity = m_count + kGrowth;
    EnsureSize(m_parameters, static_cast<size_t>(m_capacity));
    EnsureSize(m_rows, static_cast<size_t>(m_capacity) * static_cast<size_t>(m_rowLength));
}

void KrxInterpol::NoteAppendedParameter() {
    // A location in the former last span may have extrapolated beyond the old
    // end; the new samples can cover it, so it must be searched again.
    if (m_cachedSpan >= 0 && m_cachedSpan >= m_count - 3) {
        m_cachedSpan = -1;
    }
    if (m_count >= 2) {
        const double p = m_parameters[static_cast<size_t>(m_count - 1)];
        const double q = m_parameters[static_cast<size_t>(m_count - 2)];
        if (!(p > q)) {
            m_increasing = false;
        }
        if (!(p < q)) {
            m_decreasing = false;
        }
    } else if (m_count == 1 && std::isnan(m_parameters[0])) {
        m_increasing = false;
        m_decreasing = false;
    }
}

void KrxInterpol::AddSample(double parameter, const double* values, const double* firstDerivatives,
                            const double* secondDerivatives) {
    ReserveSample();
    double* row = RowAt(m_count);
    CopyOrZero(row, values, m_dimension);
    CopyOrZero(row + m_dimension, firstDerivatives, m_dimension);
    if (m_withSecondDerivatives) {
        CopyOrZero(row + m_secondDerivativeOffset, secondDerivatives, m_dimension);
    }
    m_parameters[static_cast<size_t>(m_count)] = parameter;
    ++m_count;
    NoteAppendedParameter();
}

void KrxInterpol::AppendRow(double parameter, const double* row, bool recordLastUnknown, bool recordEvent) {
    ReserveSample();
    double* stored = RowAt(m_count);
    CopyOrZero(stored, row, m_rowLength);
    if (m_periodicComponent >= 0 && m_periodicComponent < m_dimension && m_period > 0.0) {
        double& v = stored[m_periodicComponent];
        if (v > m_periodHigh) {
            v -= m_period;
        } else if (v < m_periodLow) {
            v += m_period;
        }
    }
    m_parameters[static_cast<size_t>(m_count)] = parameter;
    ++m_count;
    NoteAppendedParameter();
    if (recordLastUnknown && m_lastUnknownIndex >= 0 && m_lastUnknownIndex < m_rowLength) {
        m_recordedValues.push_back(stored[m_lastUnknownIndex]);
    }
    if (recordEvent) {
        m_eventParameters.push_back(parameter);
    }
}

void KrxInterpol::Reverse() {
    if (m_count > 0) {
        m_cachedParameter = m_parameters[0];
    }
    // The coefficients of a cached span no longer belong to that index.
    m_cachedSpan = -1;
    const int n = m_count;
    for (int i = 0; i < n / 2; ++i) {
        const int j = n - 1 - i;
        std::swap(m_parameters[static_cast<size_t>(i)], m_parameters[static_cast<size_t>(j)]);
        std::swap_ranges(RowAt(i), RowAt(i) + m_rowLength, RowAt(j));
    }
    std::reverse(m_inaccurateSpans.begin(), m_inaccurateSpans.end());
    for (int& k : m_inaccurateSpans) {
        k = (n - 2) - k;
    }
    std::reverse(m_eventParameters.begin(), m_eventParameters.end());
    std::swap(m_increasing, m_decreasing);
}

void KrxInterpol::ShiftParameters(double delta) {
    for (int i = 0; i < m_count; ++i) {
        m_parameters[static_cast<size_t>(i)] += delta;
    }
    for (double& p : m_eventParameters) {
        p += delta;
    }
    // The cached location moves with the table, so that it still names the
    // same place (a call at the old parameter is searched afresh).
    if (m_cachedSpan >= 0) {
        m_cachedParameter += delta;
    }
}

void KrxInterpol::SetPeriodicComponent(int component, double low, double high) {
    m_periodicComponent = component;
    m_periodLow = low;
    m_periodHigh = high;
    m_period = high - low;
}

void KrxInterpol::SetLastUnknownIndex(int index) { m_lastUnknownIndex = index; }

void KrxInterpol::AddInaccurateSpan(int span) { m_inaccurateSpans.push_back(span); }

// ------------------------------------------------------------ evaluation

int KrxInterpol::FindSpan(double x, int guess) const {
    if (m_count < 2) {
        return 0;
    }
    const int k = KrxHuntSpan(x, m_parameters.data(), m_count, guess, &m_huntMissed);
    return std::clamp(k, 0, m_count - 2);
}

void KrxInterpol::ComputeSpanCoefficients(int k, int first, int last) {
    const double* r0 = RowAt(k);
    const double* r1 = RowAt(k + 1);
    const int d = m_dimension;
    const double h = m_spanLength;
    for (int j = first; j < last; ++j) {
        const size_t jj = static_cast<size_t>(j);
        if (m_withSecondDerivatives) {
            // The quintic Hermite span (as KrxQuinticSpanCoefficients gives
            // it), written out here: random access recomputes a span at
            // nearly every call, and a call per component into another
            // translation unit cost a good part of the evaluation.
            const double delta = r1[j] - r0[j];
            const double b = h * r0[d + j];
            const double e1 = h * r1[d + j];
            const double dd = h * h * r0[2 * d + j];
            const double e = h * h * r1[2 * d + j];
            m_c[0][jj] = r0[j];
            m_c[1][jj] = b;
            m_c[2][jj] = 0.5 * dd;
            m_c[3][jj] = 10.0 * delta - 6.0 * b - 1.5 * dd - 4.0 * e1 + 0.5 * e;
            m_c[4][jj] = 8.0 * b - 15.0 * delta + 1.5 * dd + 7.0 * e1 - e;
            m_c[5][jj] = 6.0 * delta - 3.0 * b - 0.5 * dd - 3.0 * e1 + 0.5 * e;
        } else {
            // Cubic Hermite span from values and first derivatives.
            const double delta = r1[j] - r0[j];
            const double b0 = h * r0[d + j];
            const double b1 = h * r1[d + j];
            m_c[0][jj] = r0[j];
            m_c[1][jj] = b0;
            m_c[2][jj] = 3.0 * delta - 2.0 * b0 - b1;
            m_c[3][jj] = b0 + b1 - 2.0 * delta;
            m_c[4][jj] = 0.0;
            m_c[5][jj] = 0.0;
        }
    }
}

bool KrxInterpol::Locate(double x, int first, int last) {
    if (last < first) {
        last = m_dimension;
    }
    // The same parameter and components again (the reads of a value and its
    // derivatives one after the other): everything is in place already.
    if (m_cachedSpan >= 0 && x == m_cachedParameter && first == m_coefficientFirst && last == m_coefficientLast &&
        m_increasing) {
        return true;
    }
    if (m_count < 2 || !m_increasing || std::isnan(x) || first < 0 || last > m_dimension) {
        return false;
    }
    const int oldSpan = m_cachedSpan;
    const bool newX = m_cachedSpan == -1 || x != m_cachedParameter;
    if (newX) {
        if (m_huntMissed && oldSpan >= 0) {
            // The last parameter lay far from the one before (random
            // access): search without the guess, which keeps this search
            // independent of the last one, and hunt again as soon as the
            // parameters come near each other (a sweep).
            m_cachedSpan = std::clamp(KrxBisectSpan(x, m_parameters.data(), m_count), 0, m_count - 2);
            m_huntMissed = std::abs(m_cachedSpan - oldSpan) > 2;
        } else {
            m_cachedSpan = FindSpan(x, m_cachedSpan >= 0 ? m_cachedSpan : (m_count - 1) / 2);
        }
        m_cachedParameter = x;
    }
    const int k = m_cachedSpan;
    if (k != oldSpan || first != m_coefficientFirst || last != m_coefficientLast) {
        m_coefficientFirst = first;
        m_coefficientLast = last;
        m_spanLength = m_parameters[static_cast<size_t>(k + 1)] - m_parameters[static_cast<size_t>(k)];
        m_spanLengthSquared = m_spanLength * m_spanLength;
        // Multiplied rather than divided at every component of every read.
        m_inverseSpanLength = 1.0 / m_spanLength;
        m_inverseSpanLengthSquared = m_inverseSpanLength * m_inverseSpanLength;
        ComputeSpanCoefficients(k, first, last);
    }
    if (newX) {
        m_offsetInSpan = x - m_parameters[static_cast<size_t>(k)];
        m_t = m_offsetInSpan * m_inverseSpanLength;
        m_t2 = m_t * m_t;
        m_t3 = m_t2 * m_t;
        m_t4 = m_t3 * m_t;
        m_t5 = m_t4 * m_t;
    }
    return true;
}


// The reads below copy the powers and the coefficient arrays into locals
// first: written through `out`, which might alias the members as far as the
// compiler knows, the members would be loaded again for every component.
void KrxInterpol::EvaluateValues(int first, int last, double* out) const {
    const auto matches = [this](int f, int l) { return CurrentRangeMatches(f, l); };
    const double t = m_t, t2 = m_t2, t3 = m_t3, t4 = m_t4, t5 = m_t5;
    const double *c0 = m_c[0].data(), *c1 = m_c[1].data(), *c2 = m_c[2].data(), *c3 = m_c[3].data(),
                 *c4 = m_c[4].data(), *c5 = m_c[5].data();
    EvaluateComponents(first, last, m_dimension, matches, out, [=](size_t i) {
        return c0[i] + c1[i] * t + c2[i] * t2 + c3[i] * t3 + c4[i] * t4 + c5[i] * t5;
    });
}

void KrxInterpol::EvaluateFirstDerivatives(int first, int last, double* out) const {
    const auto matches = [this](int f, int l) { return CurrentRangeMatches(f, l); };
    const double t = m_t, t2 = m_t2, t3 = m_t3, t4 = m_t4, ih = m_inverseSpanLength;
    const double *c1 = m_c[1].data(), *c2 = m_c[2].data(), *c3 = m_c[3].data(), *c4 = m_c[4].data(),
                 *c5 = m_c[5].data();
    EvaluateComponents(first, last, m_dimension, matches, out, [=](size_t i) {
        return (c1[i] + 2.0 * c2[i] * t + 3.0 * c3[i] * t2 + 4.0 * c4[i] * t3 + 5.0 * c5[i] * t4) * ih;
    });
}

void KrxInterpol::EvaluateSecondDerivatives(int first, int last, double* out) const {
    const auto matches = [this](int f, int l) { return CurrentRangeMatches(f, l); };
    const double t = m_t, t2 = m_t2, t3 = m_t3, ih2 = m_inverseSpanLengthSquared;
    const double *c2 = m_c[2].data(), *c3 = m_c[3].data(), *c4 = m_c[4].data(), *c5 = m_c[5].data();
    EvaluateComponents(first, last, m_dimension, matches, out, [=](size_t i) {
        return (2.0 * c2[i] + 6.0 * c3[i] * t + 12.0 * c4[i] * t2 + 20.0 * c5[i] * t3) * ih2;
    });
}

void KrxInterpol::EvaluateThirdDerivatives(int first, int last, double* out) const {
    const auto matches = [this](int f, int l) { return CurrentRangeMatches(f, l); };
    const double t = m_t, t2 = m_t2, ih3 = m_inverseSpanLengthSquared * m_inverseSpanLength;
    const double *c3 = m_c[3].data(), *c4 = m_c[4].data(), *c5 = m_c[5].data();
    EvaluateComponents(first, last, m_dimension, matches, out, [=](size_t i) {
        return (6.0 * c3[i] + 24.0 * c4[i] * t + 60.0 * c5[i] * t2) * ih3;
    });
}

bool KrxInterpol::Evaluate(double x, int first, int last, int order, double* out) {
    if (!Locate(x, first, last)) {
        return false;
    }
    switch (order) {
    case 0:
        EvaluateValues(first, last, out);
        return true;
    case 1:
        EvaluateFirstDerivatives(first, last, out);
        return true;
    case 2:
        EvaluateSecondDerivatives(first, last, out);
        return true;
    case 3:
        EvaluateThirdDerivatives(first, last, out);
        return true;
    default:
        return false;
    }
}

void KrxInterpol::MeanOfRows(int k, int first, int last, double* out) const {
    if (last < first) {
        last = m_dimension;
    }
    if (k < 0 || k + 1 >= m_count || first < 0 || last > m_rowLength) {
        return;
    }
    const double* r0 = RowAt(k);
    const double* r1 = RowAt(k + 1);
    for (int j = first; j < last; ++j) {
        out[j - first] = 0.5 * (r0[j] + r1[j]);
    }
}

// ------------------------------------------------------------ state

double KrxInterpol::GetStartParameter() const { return m_count > 0 ? m_parameters[0] : 0.0; }

double KrxInterpol::GetEndParameter() const {
    return m_count > 0 ? m_parameters[static_cast<size_t>(m_count - 1)] : 0.0;
}

double KrxInterpol::GetParameter(int i) const {
    return i >= 0 && i < m_count ? m_parameters[static_cast<size_t>(i)] : 0.0;
}

const double* KrxInterpol::GetRow(int i) const { return i >= 0 && i < m_count ? RowAt(i) : nullptr; }

int KrxInterpol::GetStartSnap(double* pair) const {
    pair[0] = m_startSnap[0];
    pair[1] = m_startSnap[1];
    return m_startStatus;
}

int KrxInterpol::GetEndSnap(double* pair) const {
    pair[0] = m_endSnap[0];
    pair[1] = m_endSnap[1];
    return m_endStatus;
}

void KrxInterpol::SetSnap(bool atStart, const double* pair) {
    double* to = atStart ? m_startSnap : m_endSnap;
    to[0] = pair[0];
    to[1] = pair[1];
}

bool KrxInterpol::IsInaccurateSpan(int span) const {
    return std::find(m_inaccurateSpans.begin(), m_inaccurateSpans.end(), span) != m_inaccurateSpans.end();
}
