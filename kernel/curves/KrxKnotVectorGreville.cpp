// Knot vector: Greville abscissae and sampling parameters.
#include "kernel/curves/KrxKnotVector.h"

#include "kernel/curves/KrxKnotSpanIterator.h"

#include <algorithm>
#include <cmath>

namespace {

// Mean of the p knots that follow the flat index `start` of the expanded
// sequence (counted from the first copy of k_0). Past the end of a clamped
// vector the last knot stands in.
double MeanOfFollowingKnots(const KrxKnotVector& kv, int start, int p) {
    KrxKnotIterator it(&kv, start);
    double sum = 0.0;
    double value = 0.0;
    for (int q = 0; q < p; ++q) {
        sum += it.Next(value) ? value : kv.GetLastKnot();
    }
    return sum / p;
}

// All Greville abscissae at once: the expanded knots they need are read in
// one walk (reading them per abscissa would cost a walk from the start each
// time). The sums are formed exactly as GetGrevilleAbscissa forms them.
std::vector<double> AllGrevilleAbscissae(const KrxKnotVector& kv) {
    const int n = kv.GetNumberOfControlPoints();
    const int p = kv.GetOrder() - 1;
    std::vector<double> g(static_cast<std::size_t>(std::max(n, 0)));
    if (n <= 0) {
        return g;
    }
    if (p <= 0) {
        std::fill(g.begin(), g.end(), kv.GetFirstKnot());
        return g;
    }
    const bool periodic = kv.IsPeriodic();
    const int start = periodic ? kv.GetMultiplicity(0) - kv.GetOrder() : 0;
    std::vector<double> u(static_cast<std::size_t>(n - 1 + p));
    KrxKnotIterator it(&kv, start);
    double value = 0.0;
    for (double& x : u) {
        x = it.Next(value) ? value : kv.GetLastKnot();
    }
    for (int j = 0; j < n; ++j) {
        double sum = 0.0;
        for (int q = 0; q < p; ++q) {
            sum += u[static_cast<std::size_t>(j + q)];
        }
        const double mean = sum / p;
        g[static_cast<std::size_t>(j)] = periodic ? kv.WrapParameter(mean) : mean;
    }
    return g;
}

// Inserts `count` points at the fractions 1/(count+1) .. count/(count+1) of
// every interval between neighbouring values.
void Densify(std::vector<double>& values, int count) {
    if (values.size() < 2 || count <= 0) {
        return;
    }
    std::vector<double> result;
    result.reserve(values.size() + (values.size() - 1) * static_cast<std::size_t>(count));
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        const double a = values[i];
        const double b = values[i + 1];
        result.push_back(a);
        for (int c = 1; c <= count; ++c) {
            result.push_back(a + (b - a) * c / (count + 1));
        }
    }
    result.push_back(values.back());
    values.swap(result);
}

// One point into the gap across the seam of a periodic vector.
void FillSeam(std::vector<double>& values, double first, double period) {
    if (values.empty()) {
        return;
    }
    const double q = (values.back() - period + values.front()) / 2.0;
    if (q >= first) {
        values.insert(values.begin(), q);
    } else {
        values.push_back(q + period);
    }
}

}  // namespace

double KrxKnotVector::GetGrevilleAbscissa(int j) const {
    const int p = m_order - 1;
    if (p <= 0 || m_knotCount < 1) {
        return GetFirstKnot();
    }
    if (!m_periodic) {
        return MeanOfFollowingKnots(*this, j, p);
    }
    // The expanded sequence of a periodic vector starts order - m_0 knots
    // before the first copy of k_0.
    double g = MeanOfFollowingKnots(*this, j + m_multiplicities[0] - m_order, p);
    return WrapParameter(g);
}

double KrxKnotVector::GetGrevilleAbscissaByIterator(int j) const {
    const int p = m_order - 1;
    if (p <= 0 || m_knotCount < 1) {
        return GetFirstKnot();
    }
    const int start = m_periodic ? j + m_multiplicities[0] - m_order : j;
    KrxKnotIterator it(this, start);
    double sum = 0.0;
    double value = 0.0;
    for (int q = 0; q < p; ++q) {
        sum += it.Next(value) ? value : GetLastKnot();
    }
    const double g = sum / p;
    return m_periodic ? WrapParameter(g) : g;
}

double GrevilleAbscissaByIterator(const KrxKnotVector& knotVector, int j) {
    const int p = knotVector.GetOrder() - 1;
    if (p <= 0 || knotVector.GetNumberOfKnots() < 1) {
        return knotVector.GetFirstKnot();
    }
    return MeanOfFollowingKnots(knotVector, j, p);
}

void KrxKnotVector::GetGrevilleKnotDerivatives(int j, const int* knotIndices, int count, double* out) const {
    if (out == nullptr || count <= 0) {
        return;
    }
    std::fill(out, out + count, 0.0);
    const int p = m_order - 1;
    if (p <= 0 || knotIndices == nullptr || m_knotCount < 1) {
        return;
    }
    const int cycle = m_knotCount - 1;
    const int start = m_periodic ? j + m_multiplicities[0] - m_order : j;
    KrxKnotIterator it(this, start);
    double value = 0.0;
    for (int q = 0; q < p; ++q) {
        if (!it.Next(value)) {
            break;
        }
        int index = it.GetKnotIndex();
        if (m_periodic && cycle > 0) {
            index %= cycle;  // the last knot is the first one of the next period
        }
        for (int s = 0; s < count; ++s) {
            int listed = knotIndices[s];
            if (m_periodic && cycle > 0) {
                listed = ((listed % cycle) + cycle) % cycle;
            }
            if (listed == index) {
                out[s] += 1.0 / p;
            }
        }
    }
}

int KrxKnotVector::GetSampleParameters(std::vector<double>& out, int level, bool withKnots, int endCount,
                                       int minCount) const {
    out.clear();
    const int n = m_controlPointCount;
    if (n <= 0 || m_knotCount < 2 || m_order < 1) {
        return 0;
    }
    if (level < 0) {
        level = 0;
    }
    const double first = GetFirstKnot();
    const double period = GetLastKnot() - first;
    const auto un = static_cast<std::size_t>(n);
    const auto uN = static_cast<std::size_t>(m_knotCount);

    if (!m_periodic) {
        double d = m_minimalSpacing;
        const double length = std::fabs(period);
        if (length < 1.0) {
            d *= length;
        }
        out.reserve(level == 0 ? un + uN - 2 : 2 * un + uN - 3);
        // Knots k_1 .. k_(N-1) are merged into the values as they come; once
        // past k_(N-1) the current knot stays k_(N-1) (it is not emitted again).
        int current = 1;
        bool knotsDone = false;
        auto emit = [&](double v) {
            if (withKnots) {
                for (;;) {
                    const double knot = m_knots[static_cast<std::size_t>(current)];
                    if (!(knot - d <= v)) {
                        break;
                    }
                    if (v <= knot + d) {
                        v = knot;
                        if (current < m_knotCount - 1) {
                            ++current;
                        } else {
                            knotsDone = true;
                        }
                        break;
                    }
                    if (knotsDone) {
                        break;
                    }
                    out.push_back(knot);
                    if (current < m_knotCount - 1) {
                        ++current;
                    } else {
                        knotsDone = true;
                    }
                }
            }
            // A value taken onto a knot ahead of it (within the spacing)
            // passes the values that lie between it and that knot: a span
            // shorter than the spacing at a curve's end holds abscissae and
            // midpoints there. Those come behind the knot and are left
            // out, so that the parameters keep increasing.
            if (!out.empty() && v < out.back()) return;
            out.push_back(v);
        };
        const std::vector<double> greville = AllGrevilleAbscissae(*this);
        emit(greville[0]);
        for (int j = 1; j < n; ++j) {
            const double g = greville[static_cast<std::size_t>(j)];
            if (level >= 1) {
                emit((out.back() + g) / 2.0);
            }
            emit(g);
        }
        for (int pass = 1; pass < level; ++pass) {
            Densify(out, 1);
        }
    } else {
        std::vector<double> g = AllGrevilleAbscissae(*this);
        // The first control points' abscissae wrap to the end of the domain:
        // rotate them behind the last one.
        std::size_t lead = 0;
        while (lead < un - 1 && lead < static_cast<std::size_t>(m_order) && g[lead] > g[un - 1]) {
            ++lead;
        }
        std::rotate(g.begin(), g.begin() + static_cast<std::ptrdiff_t>(lead), g.end());
        std::vector<double> values;
        values.reserve((level == 0 ? un : 2 * un) + (withKnots ? uN - 1 : 0));
        if (level == 0) {
            values = g;
        } else {
            const double gap = (g.back() - period + g.front()) / 2.0;
            if (gap >= first) {
                values.push_back(gap);
            }
            values.push_back(g.front());
            for (std::size_t j = 1; j < un; ++j) {
                values.push_back((values.back() + g[j]) / 2.0);
                values.push_back(g[j]);
            }
            if (gap < first) {
                values.push_back(gap + period);
            }
        }
        if (withKnots) {
            const double s = m_minimalSpacing;
            out.reserve(values.size() + uN - 1);
            std::size_t vi = 0;
            std::size_t ki = 0;
            const std::size_t knotCount = uN - 1;  // k_0 .. k_(N-2)
            while (vi < values.size() && ki < knotCount) {
                const double v = values[vi];
                const double k = m_knots[ki];
                if (k < v - s) {
                    out.push_back(k);
                    ++ki;
                } else if (std::fabs(v - k) <= s) {
                    out.push_back(k);
                    while (vi < values.size() && std::fabs(values[vi] - k) <= s) {
                        ++vi;
                    }
                    ++ki;
                } else {
                    out.push_back(v);
                    ++vi;
                }
            }
            for (; ki < knotCount; ++ki) {
                out.push_back(m_knots[ki]);
            }
            for (; vi < values.size(); ++vi) {
                out.push_back(values[vi]);
            }
        } else {
            out = std::move(values);
        }
        for (int pass = 1; pass < level; ++pass) {
            Densify(out, 1);
            FillSeam(out, first, period);
        }
    }

    if (endCount > 0 && out.size() >= 2) {
        const double v0 = out[0];
        const double v1 = out[1];
        const double w0 = out[out.size() - 2];
        const double w1 = out[out.size() - 1];
        const bool single = out.size() == 2;
        for (int e = 0; e < endCount; ++e) {
            const double point = ((endCount - e) * v0 + (e + 1) * v1) / (endCount + 1);
            out.insert(out.begin() + 1 + e, point);
        }
        for (int e = 0; e < endCount; ++e) {
            const double point = ((e + 1) * w0 + (endCount - e) * w1) / (endCount + 1);
            if (single) {
                // One interval gets both sets: keep the parameters increasing.
                out.insert(std::upper_bound(out.begin(), out.end(), point), point);
            } else {
                // Just after w_0: in front of the e points inserted before and w_1.
                out.insert(out.end() - 1 - e, point);
            }
        }
    }

    while (static_cast<int>(out.size()) < minCount && out.size() >= 2) {
        const int M = static_cast<int>(out.size());
        const int c = (minCount + (M - 1) - 1) / (M - 1);
        Densify(out, c);
        if (m_periodic) {
            FillSeam(out, first, period);
        }
    }
    return static_cast<int>(out.size());
}
