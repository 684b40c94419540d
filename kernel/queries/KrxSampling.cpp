// Sample location and Greville-following sample distribution.
#include "kernel/queries/KrxSampling.h"

#include "kernel/curves/KrxKnotVector.h"

#include <algorithm>

void LocateSampleInterval(const std::vector<double>& s, int n, double t, int& index) {
    if (n < 3 || static_cast<int>(s.size()) < n) {
        index = 0;
        return;
    }
    if (t < s[1]) {
        index = 0;
        return;
    }
    if (t >= s[n - 2]) {
        index = n - 2;
        return;
    }
    // Here s[1] <= t < s[n - 2]: the interval lies in [1, n - 3].
    int start = std::min(std::max(index, 2), n - 3);
    int lo;
    int hi;  // invariant once bracketed: s[lo] <= t < s[hi]
    // Hunting upward, with n = 10, index 2 and t in [s[6], s[7]): hi goes 3, 5, 9 while lo follows
    // to 5, hi is cut to 8, and the bisection tries 6, then 7, and ends with lo = 6.
    if (t >= s[start]) {
        lo = start;
        int step = 1;
        hi = lo + step;
        while (hi < n - 2 && t >= s[hi]) {
            lo = hi;
            step *= 2;
            hi = lo + step;
        }
        hi = std::min(hi, n - 2);
    } else {
        hi = start;
        int step = 1;
        lo = hi - step;
        while (lo > 1 && t < s[lo]) {
            hi = lo;
            step *= 2;
            lo = hi - step;
        }
        // Stopping at 1 keeps the bracket valid, because t >= s[1] was settled above.
        lo = std::max(lo, 1);
    }
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (t >= s[mid]) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    index = lo;
}

int CountGrevilleSamples(const KrxKnotVector* knots, double a, double b, double fraction) {
    if (knots == nullptr) {
        return 0;
    }
    const int n = knots->GetNumberOfControlPoints();
    std::vector<double> inside;
    for (int j = 0; j < n; ++j) {
        const double g = knots->GetGrevilleAbscissa(j);
        if (g >= a && g <= b) {
            inside.push_back(g);
        }
    }
    const int m = static_cast<int>(inside.size());
    // With fewer than two abscissae there is no spacing to measure the end gaps against.
    if (m <= 1) {
        return m;
    }
    int count = m;
    // For abscissae 1, 2, 4 in [0, 5] and fraction 0.5, the front gap 1 exceeds 0.5 and adds a
    // sample; the back gap 1 does not exceed 0.5 * 2, so the count is 4.
    if (inside[0] - a > fraction * (inside[1] - inside[0])) {
        ++count;
    }
    if (b - inside[m - 1] > fraction * (inside[m - 1] - inside[m - 2])) {
        ++count;
    }
    return count;
}

namespace {

// Fractional Greville index of a parameter (piecewise linear, continued
// linearly beyond the first and last abscissa).
double GrevilleIndexOf(const std::vector<double>& g, double t) {
    // Needs at least two abscissae. With g = {0, 1, 3}, t = 2 gives 1.5 and t = 4, past the end,
    // gives 2.5.
    const int n = static_cast<int>(g.size());
    int i = 0;
    if (t >= g[n - 1]) {
        i = n - 2;
    } else {
        while (i < n - 2 && t >= g[i + 1]) {
            ++i;
        }
    }
    const double width = g[i + 1] - g[i];
    // Coinciding abscissae would divide by zero; the lower index stands for both.
    if (width <= 0.0) {
        return i;
    }
    return i + (t - g[i]) / width;
}

// Inverse of GrevilleIndexOf where the abscissae rise. Clamping the segment but not x continues
// the end segments linearly.
double ParameterAtGrevilleIndex(const std::vector<double>& g, double x) {
    const int n = static_cast<int>(g.size());
    int i = static_cast<int>(x);
    i = std::min(std::max(i, 0), n - 2);
    return g[i] + (x - i) * (g[i + 1] - g[i]);
}

}  // namespace

void DistributeGrevilleSamples(const KrxKnotVector* knots, std::vector<double>& out, int count, double a,
                               double b) {
    // A count of 1 yields just a, and a count of 0 or less an empty vector.
    out.assign(static_cast<std::size_t>(std::max(count, 0)), a);
    if (count <= 1) {
        return;
    }
    const int n = knots != nullptr ? knots->GetNumberOfControlPoints() : 0;
    if (a < b && n > 2) {
        std::vector<double> g(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j) {
            g[j] = knots->GetGrevilleAbscissa(j);
        }
        const double xa = GrevilleIndexOf(g, a);
        const double xb = GrevilleIndexOf(g, b);
        // With g = {0, 1, 3} over [0, 3] and count 5, the indices 0.5, 1, 1.5 give the parameters
        // 0.5, 1, 2 between the two ends.
        for (int k = 1; k < count - 1; ++k) {
            const double x = xa + (xb - xa) * k / (count - 1);
            out[k] = std::min(std::max(ParameterAtGrevilleIndex(g, x), a), b);
        }
    } else {
        for (int k = 1; k < count - 1; ++k) {
            out[k] = a + (b - a) * k / (count - 1);
        }
    }
    // Assigned rather than computed, so that rounding cannot move the last sample off b.
    out[count - 1] = b;
}

int CountC2InteriorKnots(const KrxKnotVector* knots) {
    if (knots == nullptr) {
        return 0;
    }
    const int target = knots->GetOrder() - 3;
    if (target < 1) {
        return 0;
    }
    int count = 0;
    // For order 6 only knots of multiplicity 3 count; a simple or double knot is smoother and is
    // passed over.
    for (int i = 1; i + 1 < knots->GetNumberOfKnots(); ++i) {
        if (knots->GetMultiplicity(i) == target) {
            ++count;
        }
    }
    return count;
}
