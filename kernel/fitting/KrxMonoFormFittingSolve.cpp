// Curve-family fitting: the banded least-squares system and its solve.
//
// One column per control point, one right-hand-side column per form and
// coordinate. Rows are added span by span in one pass over the knot vector:
// within a span first the smoothing rows, then the derivative rows, then the
// sample rows, each starting at the first control point acting on the span,
// so the row starts never decrease and the band width is the order.
#include "kernel/fitting/KrxMonoFormFitting.h"

#include "kernel/linalg/KrxBandedMatrix.h"

#include <algorithm>
#include <cmath>

namespace {

// Parameters within this distance of a knot belong to the span ending there.
constexpr double kKnotSide = 1e-8;
// Closeness of an end sample to the end of the knot domain for an exact row.
constexpr double kEndCloseness = 0.001;

// Rows of the system as they are added: the first column, order band values
// and the right-hand side of each row.
struct FittingRows {
    FittingRows(int bandWidth, int rhsWidth) : width(bandWidth), m(rhsWidth) {}

    void Add(int start, const double* values, int count, double weight, const double* rhs) {
        starts.push_back(start);
        const std::size_t b = band.size();
        band.resize(b + static_cast<std::size_t>(width), 0.0);
        for (int k = 0; k < count && k < width; ++k) {
            band[b + static_cast<std::size_t>(k)] = weight * values[k];
        }
        const std::size_t r = right.size();
        right.resize(r + static_cast<std::size_t>(m), 0.0);
        if (rhs != nullptr) {
            for (int k = 0; k < m; ++k) {
                right[r + static_cast<std::size_t>(k)] = weight * rhs[k];
            }
        }
    }

    // Room for `rows` rows at once: the rows of a fine fit are many and wide
    // (every form of every sample), and growing row by row copies them over.
    void Reserve(int rows) {
        const auto r = static_cast<std::size_t>(std::max(rows, 0));
        starts.reserve(r);
        band.reserve(r * static_cast<std::size_t>(width));
        right.reserve(r * static_cast<std::size_t>(m));
    }

    int Count() const { return static_cast<int>(starts.size()); }

    int width;
    int m;
    std::vector<int> starts;
    std::vector<double> band;
    std::vector<double> right;
};

bool IsSortedAndFinite(const double* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) {
            return false;
        }
        if (i > 0 && values[i] < values[i - 1]) {
            return false;
        }
    }
    return true;
}

double Binomial(int n, int k) {
    double c = 1.0;
    for (int i = 1; i <= k; ++i) {
        c = c * (n - k + i) / i;
    }
    return c;
}

const double* DataOrNull(const std::vector<double>& v) { return v.empty() ? nullptr : v.data(); }

}  // namespace

// ------------------------------------------------------------------ smoothing

void KrxMonoFormFitting::PrepareSmoothing() {
    m_smoothingCount = std::min(m_smoothingCount, m_knots.GetOrder());
    const int count = m_smoothingCount;
    if (!(m_smoothingWeight > 0.0)) {
        return;
    }
    if (m_storedWeightsFlag != 0) {
        // Alternating binomial weights of the (count - 1)-th difference, the
        // last one positive.
        m_storedWeights.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0);
        const double e = count < 3 ? 0.5 : std::pow(0.5, count - 2);
        for (int k = 0; k < count; ++k) {
            const double sign = ((count - 1 - k) % 2 == 0) ? 1.0 : -1.0;
            m_storedWeights[static_cast<std::size_t>(k)] = m_smoothingWeight * e * Binomial(count - 1, k) * sign;
        }
        return;
    }
    // Divided differences grow like 1 / h^(count - 1) on knots of spacing h;
    // the scale (h_min / 2)^(2^(count - 3)) keeps the rows comparable with
    // the sample rows (for the usual count 4: weight x (h_min / 2)^2).
    const int knots = m_knots.GetNumberOfKnots();
    double h = 0.0;
    for (int i = 1; i < knots; ++i) {
        const double d = m_knots.GetKnot(i) - m_knots.GetKnot(i - 1);
        if (i == 1 || d < h) {
            h = d;
        }
    }
    h /= 2.0;
    for (int i = 0; i < count - 3; ++i) {
        h *= h;
    }
    m_smoothingScale = h * m_smoothingWeight;
}

int KrxMonoFormFitting::GetSmoothingWeights(int j, std::vector<double>& out) {
    const int count = m_smoothingCount;
    const int n = m_knots.GetNumberOfControlPoints();
    if (count < 1 || j < 0 || j > n - count) {
        return 0;
    }
    if (m_storedWeightsFlag != 0) {
        if (static_cast<int>(m_storedWeights.size()) != count) {
            return 0;
        }
        out = m_storedWeights;
        return 1;
    }
    if (!m_knots.GetDerivativeCoefficients(j, count - 1, out)) {
        return 0;
    }
    out.resize(static_cast<std::size_t>(count));
    for (double& c : out) {
        c *= m_smoothingScale;
    }
    return 1;
}

// ---------------------------------------------------------------- assembly

bool KrxMonoFormFitting::AssembleInterpolationRows(int samples, std::vector<int>& starts,
                                                   std::vector<double>& band, std::vector<double>& rhs) const {
    const int order = m_knots.GetOrder();
    const int n = m_knots.GetNumberOfControlPoints();
    const int knots = m_knots.GetNumberOfKnots();
    const int m = m_formCount * m_dimension;
    std::vector<double> basis(static_cast<std::size_t>(order));
    // The samples run once around the domain and may start anywhere: the
    // columns are counted on from the first sample's span, and a step back to
    // a lower span is a pass over the seam, which adds one period (n
    // columns). A start in a late span is counted from one period below.
    const int firstInterval = m_knots.LocateKnotInterval(m_parameters[0], true, nullptr);
    const int lowered = firstInterval > (knots - 2) % 3 ? n : 0;
    int wraps = 0;
    int previousInterval = firstInterval;
    starts.resize(static_cast<std::size_t>(samples));
    band.assign(static_cast<std::size_t>(samples) * order, 0.0);
    rhs.assign(static_cast<std::size_t>(std::max(samples, n)) * m, 0.0);
    for (int r = 0; r < samples; ++r) {
        const double t = m_parameters[static_cast<std::size_t>(r)];
        const int interval = m_knots.LocateKnotInterval(t, true, nullptr);
        if (interval < previousInterval) {
            ++wraps;
        }
        previousInterval = interval;
        const int first = m_knots.FindSpan(t, true);
        m_knots.EvaluateBasis(t, true, basis);
        starts[static_cast<std::size_t>(r)] = first + wraps * n - lowered;
        std::copy(basis.begin(), basis.end(), band.begin() + static_cast<long>(r) * order);
        std::copy(m_coordinates.begin() + static_cast<long>(r) * m, m_coordinates.begin() + static_cast<long>(r + 1) * m,
                  rhs.begin() + static_cast<long>(r) * m);
    }
    return samples > 0;
}

// ------------------------------------------------------------------- solve

bool KrxMonoFormFitting::Solve() {
    PrepareSmoothing();
    const KrxKnotVector& kv = m_knots;
    const int order = kv.GetOrder();
    const int n = kv.GetNumberOfControlPoints();
    const int knots = kv.GetNumberOfKnots();
    if (order < 1 || n < 1 || knots < 2 || m_formCount < 1 || m_dimension < 1) {
        return false;
    }
    const int m = m_formCount * m_dimension;
    const int samples = UsableSampleCount();
    int conditions = std::max(m_derivativeCount, 0);
    conditions = std::min(conditions, static_cast<int>(m_derivativeParameters.size()));
    conditions = std::min(conditions, static_cast<int>(m_derivativeVectors.size() / static_cast<std::size_t>(m)));

    std::vector<int> starts;
    std::vector<double> band;
    std::vector<double> rhs;
    bool firstExact = false;
    bool lastExact = false;

    if (m_interpolation != 0) {
        for (int i = 0; i < samples; ++i) {
            if (!std::isfinite(m_parameters[static_cast<std::size_t>(i)])) {
                return false;
            }
        }
        if (!AssembleInterpolationRows(samples, starts, band, rhs)) {
            return false;
        }
    } else {
        // The walk consumes samples and conditions in their stored order
        // together with the spans: unsorted parameters would put rows at
        // the wrong control points, so they are refused.
        if (!IsSortedAndFinite(m_parameters.data(), samples) ||
            !IsSortedAndFinite(m_derivativeParameters.data(), conditions)) {
            return false;
        }
        const double firstKnot = kv.GetFirstKnot();
        const double lastKnot = kv.GetLastKnot();
        auto isFixed = [&](int index) {
            return std::find(m_fixedIndices.begin(), m_fixedIndices.end(), index) != m_fixedIndices.end();
        };
        // An exact end row fixes the end control point alone, so it needs a
        // clamped end, where the basis there is 1 at the end control point;
        // the row is written at the end knot itself.
        const bool clampedStart = kv.GetMultiplicity(0) >= order;
        const bool clampedEnd = kv.GetMultiplicity(knots - 1) >= order;

        FittingRows rows(order, m);
        // Samples, conditions and (when smoothing) about one window per
        // control point and span.
        rows.Reserve(samples + conditions + (m_smoothingWeight > 0.0 && m_smoothingCount >= 1 ? n + knots : 0));
        std::vector<double> basis(static_cast<std::size_t>(order));
        std::vector<double> derivatives(static_cast<std::size_t>(order));
        std::vector<double> smoothing;
        const double* coordinates = m_coordinates.data();

        int nextSample = 0;
        if (samples > 0 && m_fixedCount >= 2 && isFixed(0) && clampedStart && n >= 2 &&
            std::fabs(m_parameters[0] - firstKnot) < kEndCloseness) {
            kv.EvaluateBasis(firstKnot, true, basis);
            rows.Add(0, basis.data(), order, 1.0, coordinates);
            firstExact = true;
            nextSample = 1;
        }

        const bool smooth = m_smoothingWeight > 0.0 && m_smoothingCount >= 1;
        const int count = m_smoothingCount;
        int nextCondition = 0;
        int f = 0;
        for (int s = 1; s < knots; ++s) {
            const double K = kv.GetKnot(s) + kKnotSide;
            const int e = kv.GetMultiplicity(s - 1);
            if (smooth) {
                // Windows of count control points that end on this span; with
                // a clamped first knot each window occurs exactly once.
                const int v = order - e - count + 1;
                if (f + v >= 0) {
                    for (int j = f + v; j < f; ++j) {
                        if (GetSmoothingWeights(j, smoothing) == 1) {
                            rows.Add(j, smoothing.data(), count, 1.0, nullptr);
                        }
                    }
                }
                for (int j = f + std::max(v, 0); j <= f + order - count; ++j) {
                    if (GetSmoothingWeights(j, smoothing) == 1) {
                        rows.Add(j, smoothing.data(), count, 1.0, nullptr);
                    }
                }
            }
            while (nextCondition < conditions && m_derivativeParameters[static_cast<std::size_t>(nextCondition)] <= K) {
                const double t = m_derivativeParameters[static_cast<std::size_t>(nextCondition)];
                kv.EvaluateBasis(t, true, basis, derivatives);
                rows.Add(f, derivatives.data(), order, m_derivativeWeight,
                         m_derivativeVectors.data() + static_cast<std::size_t>(nextCondition) * m);
                ++nextCondition;
            }
            while (nextSample < samples && m_parameters[static_cast<std::size_t>(nextSample)] <= K) {
                const double t = m_parameters[static_cast<std::size_t>(nextSample)];
                const double* data = coordinates + static_cast<std::size_t>(nextSample) * m;
                const bool fixed = isFixed(nextSample);
                if (nextSample == samples - 1 && fixed && s == knots - 1 && clampedEnd && n >= 2 &&
                    std::fabs(t - lastKnot) < kEndCloseness) {
                    kv.EvaluateBasis(lastKnot, true, basis);
                    rows.Add(f, basis.data(), order, 1.0, data);
                    lastExact = true;
                } else {
                    kv.EvaluateBasis(t, true, basis);
                    rows.Add(f, basis.data(), order, fixed ? m_fixedWeight : 1.0, data);
                }
                ++nextSample;
            }
            f += kv.GetMultiplicity(s);
        }
        // Smoothing windows of a span may start beyond the span's first
        // control point (orders above the smoothing count), and the banded
        // factorisation takes rows by non-decreasing first column: order the
        // rows by their first column (the least-squares solution does not
        // depend on the row order). The exact first row keeps its place; the
        // exact last row (1 on the last control point alone) goes last,
        // written from the largest first column.
        const int total = rows.Count();
        const int sortedEnd = lastExact ? total - 1 : total;
        std::vector<int> permutation(static_cast<std::size_t>(std::max(sortedEnd, 0)));
        for (int r = 0; r < sortedEnd; ++r) {
            permutation[static_cast<std::size_t>(r)] = r;
        }
        std::stable_sort(permutation.begin(), permutation.end(), [&](int a, int b) {
            return rows.starts[static_cast<std::size_t>(a)] < rows.starts[static_cast<std::size_t>(b)];
        });
        if (lastExact) {
            permutation.push_back(total - 1);
        }
        bool inOrder = true;
        for (int r = 0; r < total && inOrder; ++r) inOrder = permutation[static_cast<std::size_t>(r)] == r;
        if (inOrder) {
            // Rows added in their order already (no smoothing windows out of
            // place): taken over as they stand rather than copied.
            starts.swap(rows.starts);
            band.swap(rows.band);
            rhs.swap(rows.right);
        } else {
            starts.resize(static_cast<std::size_t>(total));
            band.assign(static_cast<std::size_t>(total) * order, 0.0);
            rhs.assign(static_cast<std::size_t>(total) * m, 0.0);
        }
        for (int r = 0; r < total && !inOrder; ++r) {
            const std::size_t from = static_cast<std::size_t>(permutation[static_cast<std::size_t>(r)]);
            starts[static_cast<std::size_t>(r)] = rows.starts[from];
            std::copy(rows.band.begin() + static_cast<long>(from * order),
                      rows.band.begin() + static_cast<long>((from + 1) * order),
                      band.begin() + static_cast<long>(r) * order);
            std::copy(rows.right.begin() + static_cast<long>(from * m), rows.right.begin() + static_cast<long>((from + 1) * m),
                      rhs.begin() + static_cast<long>(r) * m);
        }
        if (lastExact && total >= 2) {
            const std::size_t last = static_cast<std::size_t>(total - 1);
            const int previous = starts[last - 1];
            if (previous > starts[last] && previous <= n - 1 && previous >= n - order) {
                std::fill(band.begin() + static_cast<long>(last * order), band.begin() + static_cast<long>((last + 1) * order), 0.0);
                band[last * order + static_cast<std::size_t>(n - 1 - previous)] = 1.0;
                starts[last] = previous;
            }
        }
        rhs.resize(static_cast<std::size_t>(std::max(static_cast<int>(starts.size()), n)) * m, 0.0);
    }

    const int rowCount = static_cast<int>(starts.size());
    if (rowCount == 0) {
        return false;
    }

    KrxBandedMatrix matrix(rowCount, n, order);
    std::copy(starts.begin(), starts.end(), matrix.GetRowStarts());
    std::copy(band.begin(), band.end(), matrix.GetData());
    if (m_interpolation != 0) {
        matrix.SetCyclic(true);
    } else {
        matrix.SetBorders(firstExact ? 1 : 0, lastExact ? 1 : 0);
    }

    bool solved = false;
    if (order < 4 || !HasTangentConditions()) {
        if (!matrix.Factorize(rhs.data(), m, 0, 1, nullptr, 0, true, nullptr, 0)) {
            return false;
        }
        solved = matrix.SolveFactoredMultiple(rhs.data(), m, 0, 1);
    } else {
        // The end solves take the first and the last row as the end points
        // and read three coordinates per form.
        if (m_dimension != 3 || m_interpolation != 0 || !firstExact || !lastExact) {
            return false;
        }
        const double* firstStart = DataOrNull(m_firstStartTangent);
        const double* firstEnd = DataOrNull(m_firstEndTangent);
        const double* lastStart = DataOrNull(m_lastStartTangent);
        const double* lastEnd = DataOrNull(m_lastEndTangent);
        if (!HasCurvatureConditions()) {
            solved = matrix.SolveWithEndTangents(rhs.data(), firstStart, firstEnd, lastStart, lastEnd, m_formCount);
        } else {
            // Curvature at an end is ratio x normal offset / tangent length^2
            // with the ratio of the basis derivatives there.
            std::vector<double> N(static_cast<std::size_t>(order));
            std::vector<double> D1(static_cast<std::size_t>(order));
            std::vector<double> D2(static_cast<std::size_t>(order));
            kv.EvaluateBasis(kv.GetFirstKnot(), true, N, D1, D2);
            const double startSlope = D1[1] * D1[1];
            const double startRatio = startSlope != 0.0 ? D2[2] / startSlope : 0.0;
            kv.EvaluateBasis(kv.GetLastKnot(), true, N, D1, D2);
            const double endSlope = D1[static_cast<std::size_t>(order - 2)] * D1[static_cast<std::size_t>(order - 2)];
            const double endRatio = endSlope != 0.0 ? D2[static_cast<std::size_t>(order - 3)] / endSlope : 0.0;
            if (startSlope == 0.0 || endSlope == 0.0 || !std::isfinite(startRatio) || !std::isfinite(endRatio)) {
                return false;
            }
            // The solve normalises the directions in place: hand it copies.
            const std::vector<double>* tangentSources[4] = {&m_firstStartTangent, &m_firstEndTangent,
                                                             &m_lastStartTangent, &m_lastEndTangent};
            const std::vector<double>* normalSources[4] = {&m_firstStartNormal, &m_firstEndNormal,
                                                            &m_lastStartNormal, &m_lastEndNormal};
            double tangentCopies[4][3];
            double normalCopies[4][3];
            double* tangents[4];
            double* normals[4];
            for (int k = 0; k < 4; ++k) {
                tangents[k] = nullptr;
                normals[k] = nullptr;
                if (tangentSources[k]->size() >= 3) {
                    std::copy(tangentSources[k]->begin(), tangentSources[k]->begin() + 3, tangentCopies[k]);
                    tangents[k] = tangentCopies[k];
                }
                if (normalSources[k]->size() >= 3) {
                    std::copy(normalSources[k]->begin(), normalSources[k]->begin() + 3, normalCopies[k]);
                    normals[k] = normalCopies[k];
                }
            }
            const double curvatures[4] = {m_firstStartCurvature, m_firstEndCurvature, m_lastStartCurvature,
                                          m_lastEndCurvature};
            solved = matrix.SolveWithEndCurvatures(rhs.data(), tangents, normals, curvatures, startRatio, endRatio,
                                                   m_formCount);
        }
    }
    if (!solved) {
        return false;
    }
    const std::size_t values = static_cast<std::size_t>(n) * m;
    for (std::size_t i = 0; i < values; ++i) {
        if (!std::isfinite(rhs[i])) {
            return false;
        }
    }
    m_solution.assign(rhs.begin(), rhs.begin() + static_cast<long>(values));
    return true;
}
