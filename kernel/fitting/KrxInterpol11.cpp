/*
 * Represents a scalar function y(x) either as a straight line or as a table of samples (value,
 * first and second derivative) joined by quintic Hermite spans, and evaluates it, its derivatives
 * and its inverse. Build samples a function and bisects each step until the span passes its tests
 * or the finest level is reached; spans accepted without passing are listed as irregular and get
 * clamped slopes later. Evaluation and inversion share one cached span: a search picks the span,
 * its coefficients are computed once, and the polynomial is then read in a local parameter t that
 * runs from 0 to 1. Linear mode bypasses the samples wherever it is tested.
 */
#include "kernel/fitting/KrxInterpol11.h"

#include "kernel/fillets/KrxRootFinding.h"

#include <algorithm>
#include <cmath>

namespace {

// Scale of the build's step after one halving.
constexpr double kHalvingScale = 0.70710678118655;
// Finest level of a build: steps below it are accepted as they are.
constexpr int kFinestLevel = 7;
// Margin and subdivision depth of the build's monotony test.
constexpr double kMonotoneMargin = 1e-8;
constexpr int kMonotoneDepth = 5;

// Coefficients c0..c5 of the quintic of a span (local parameter in [0, 1])
// from the end triples, with optional clamping for an irregular span.
void SpanCoefficients(const double* left, const double* right, double h, bool irregular,
                      bool increasing, double tolerance, double* c) {
    // From here on everything is in the local parameter: first derivatives are multiplied by h and
    // second derivatives by h squared, so they have the units of y and can be compared with delta.
    const double delta = right[0] - left[0];
    double b = h * left[1];
    double e1 = h * right[1];
    double d = h * h * left[2];
    double e = h * h * right[2];
    if (irregular) {
        d = 0.0;
        e = 0.0;
        // The clamp bounds cannot cross, because delta > tolerance makes 3 * delta - tolerance
        // larger than twice the tolerance. With delta 0.5 and tolerance 0.0001 both end slopes are
        // forced into [0.0001, 1.4999], so they keep the sign of the table's direction.
        if (increasing && delta > tolerance) {
            b = std::clamp(b, tolerance, 3.0 * delta - tolerance);
            e1 = std::clamp(e1, tolerance, 3.0 * delta - tolerance);
        } else if (!increasing && delta < -tolerance) {
            b = std::clamp(b, 3.0 * delta + tolerance, -tolerance);
            e1 = std::clamp(e1, 3.0 * delta + tolerance, -tolerance);
        } else {
            // The rise is too small or runs against the table's direction. Both slopes equal to
            // delta, with zero second derivatives, make c3, c4 and c5 vanish, so the span becomes
            // a straight line.
            b = delta;
            e1 = delta;
        }
    }
    c[0] = left[0];
    c[1] = b;
    c[2] = 0.5 * d;
    // These three solve the conditions at t = 1. As a check, c1 to c5 add up to delta, since the
    // contributions of b, d, e1 and e cancel.
    c[3] = 10.0 * delta - 6.0 * b - 1.5 * d - 4.0 * e1 + 0.5 * e;
    c[4] = 8.0 * b - 15.0 * delta + 1.5 * d + 7.0 * e1 - e;
    c[5] = 6.0 * delta - 3.0 * b - 0.5 * d - 3.0 * e1 + 0.5 * e;
}

// Leaves out c[0], so the result is the rise above the span's left value. Evaluation adds c[0]
// back, while the inverse and the accuracy test subtract the left value from their target instead.
double PolyValue(const double* c, double t) {
    return ((((c[5] * t + c[4]) * t + c[3]) * t + c[2]) * t + c[1]) * t;
}
// This and the next two differentiate with respect to the local t; callers divide by h, h squared
// or h cubed to get derivatives in x.
double PolyD1(const double* c, double t) {
    return (((5.0 * c[5] * t + 4.0 * c[4]) * t + 3.0 * c[3]) * t + 2.0 * c[2]) * t + c[1];
}
double PolyD2(const double* c, double t) {
    return ((20.0 * c[5] * t + 12.0 * c[4]) * t + 6.0 * c[3]) * t + 2.0 * c[2];
}
double PolyD3(const double* c, double t) { return (60.0 * c[5] * t + 24.0 * c[4]) * t + 6.0 * c[3]; }

// Hunt search on a monotone sequence read through 'at' (made increasing by
// the sign s): the span k of v among n entries, guess kept when it brackets
// v, 0 below entry 1, n - 2 from entry n - 2 on.
template <class At>
int HuntSpan(double v, int n, int guess, double s, At at, bool* missed = nullptr) {
    if (missed != nullptr) {
        *missed = false;
    }
    if (n < 2) {
        return 0;
    }
    const int last = n - 2;
    // With s = -1 a decreasing sequence and the sought value are both negated, so a single set of
    // comparisons serves both directions.
    v *= s;
    const int k = std::clamp(guess, 0, last);
    // Both ends count as inside, so at a knot the answer depends on the guess: v equal to entry 3
    // keeps span 2 when the guess was 2, but a search arriving from elsewhere gives span 3 if
    // there is one.
    if (s * at(k) <= v && v <= s * at(k + 1)) {
        return k;
    }
    // These two tests also send values outside the table to the first or last span, and they
    // guarantee that entries 1 and last enclose v in the hunt below, which therefore needs no
    // further end checks.
    if (v < s * at(1)) {
        return 0;
    }
    if (v >= s * at(last)) {
        return last;
    }
    // The hunt pays off when x is near the guess (sweeps). After two failed
    // hunt steps x is far away (random access): the rest of that side is
    // bisected at once instead of doubling the step up to it first, which
    // would cost twice the comparisons of a plain bisection.
    constexpr int kHuntSteps = 2;
    int lo;
    int hi;
    int step = 1;
    // Hunting down from k = 10 compares entries 9 and 7; if v is below both, the bisection takes
    // over on 0..7. Each failed entry becomes the new upper end, so v < entry hi holds throughout.
    if (v < s * at(k)) {
        hi = k;
        lo = hi - 1;
        int failed = 0;
        while (lo > 0 && v < s * at(lo)) {
            hi = lo;
            if (++failed == kHuntSteps) {
                lo = 0;
                if (missed != nullptr) {
                    *missed = true;
                }
                break;
            }
            step *= 2;
            lo = hi - step;
        }
        lo = std::max(lo, 0);
    } else {
        // v is already known to lie beyond entry k + 1, so the upward hunt starts there. From k =
        // 10 it compares entries 12 and 14 before handing the range from 14 to last to the
        // bisection.
        lo = k + 1;
        hi = lo + 1;
        int failed = 0;
        while (hi < last && v >= s * at(hi)) {
            lo = hi;
            if (++failed == kHuntSteps) {
                hi = last;
                if (missed != nullptr) {
                    *missed = true;
                }
                break;
            }
            step *= 2;
            hi = lo + step;
        }
        hi = std::min(hi, last);
    }
    // Written as selects rather than branches: on random access the
    // comparison is unpredictable.
    while (hi - lo > 1) {
        // Keeps entry lo <= v < entry hi, so the loop ends with lo as the span.
        const int mid = (lo + hi) / 2;
        const bool up = v >= s * at(mid);
        lo = up ? mid : lo;
        hi = up ? hi : mid;
    }
    return lo;
}

}  // namespace

// ------------------------------------------------------------ free helpers

void KrxDerivativeOrdinates(double y0, double d10, double d20, double y1, double d11, double d21,
                            double* q) {
    // These are the five Bernstein ordinates of the derivative of the quintic, a quartic in the
    // local parameter; the arguments must already be scaled by the span length. The outer four
    // follow from the end derivatives, and the middle one makes the mean of all five equal y1 -
    // y0. For a line from 0 to 1 with slopes 1 it gives 5 - 2 - 2 = 1, like the others.
    q[0] = d10;
    q[1] = d10 + 0.25 * d20;
    q[2] = 5.0 * (y1 - y0) - 2.0 * d10 - 0.25 * d20 - 2.0 * d11 + 0.25 * d21;
    q[3] = d11 - 0.25 * d21;
    q[4] = d11;
}

void KrxQuinticSpanCoefficients(const double* left, const double* right, double h, double* c) {
    // With irregular false, the direction and tolerance arguments have no effect.
    SpanCoefficients(left, right, h, false, true, 0.0, c);
}

int KrxHuntSpan(double x, const double* p, int n, int guess, bool* missed) {
    return HuntSpan(x, n, guess, 1.0, [p](int k) { return p[k]; }, missed);
}

// Plain bisection without a guess. An interior knot belongs to the span on its right, whereas
// KrxHuntSpan may keep the span on its left.
int KrxBisectSpan(double x, const double* p, int n) {
    if (n < 2) {
        return 0;
    }
    const int last = n - 2;
    int lo = 0;
    int hi = last;
    if (x < p[1]) {
        return 0;
    }
    if (x >= p[last]) {
        return last;
    }
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        const bool up = x >= p[mid];
        lo = up ? mid : lo;
        hi = up ? hi : mid;
    }
    return lo;
}

// Takes the local t, not x, and reads whatever span is current in the owner, so the owner must
// make the wanted span current before it starts a root search. The value is relative to the span's
// left value.
double KrxInterpol11Func::Value(double t) { return m_owner->SpanValue(t); }

double KrxInterpol11Func::Derivative(double t) { return m_owner->SpanDerivative(t); }

// ------------------------------------------------------------ life cycle

KrxInterpol11::KrxInterpol11() = default;

KrxInterpol11::~KrxInterpol11() = default;

// Without keep the old samples are dropped and the storage is zeroed, but m_count is left alone;
// Build therefore calls Clear afterwards.
void KrxInterpol11::Allocate(int capacity, bool keep) {
    if (!keep) {
        m_parameters.clear();
        m_triples.clear();
    }
    m_capacity = capacity;
    m_parameters.resize(static_cast<size_t>(capacity), 0.0);
    m_triples.resize(3 * static_cast<size_t>(capacity), 0.0);
}

// Keeps the storage, the tolerance and linear mode; Reset is the one that also leaves linear mode.
void KrxInterpol11::Clear() {
    m_cachedSpan = -1;
    m_cachedX = kNoCachedParameter;
    m_count = 0;
    m_irregularSpans.clear();
    m_built = false;
}

void KrxInterpol11::Reset() {
    Clear();
    m_linear = false;
}

// Does nothing until the table is full, so it can be called before each sample at no cost.
void KrxInterpol11::Reserve(int extra) {
    if (m_count >= m_capacity && extra > 0) {
        Allocate(m_capacity + extra, true);
    }
}

// Grows a full table by half its capacity but at least 16: 20 becomes 36, 100 becomes 150. The
// triple must not point into the table's own storage, because growing may move it before the copy.
// m_lastX is what the monotone build uses as the left end of the next trial.
void KrxInterpol11::AddSample(double x, const double* triple) {
    if (m_count >= m_capacity) {
        Reserve(std::max(16, m_capacity / 2));
    }
    const size_t k = static_cast<size_t>(m_count);
    m_parameters[k] = x;
    m_triples[3 * k] = triple[0];
    m_triples[3 * k + 1] = triple[1];
    m_triples[3 * k + 2] = triple[2];
    ++m_count;
    m_lastX = x;
    m_lastY = triple[0];
}

void KrxInterpol11::StoreSample(double x, const double* triple, int remaining) {
    // Sizes the growth by the steps still to come: with 40 remaining, a full table gets room for
    // 30 more samples.
    Reserve(remaining / 2 + 10);
    AddSample(x, triple);
}

void KrxInterpol11::MarkIrregular(int span) {
    // The list stays sorted and free of duplicates, which the binary search in IsRegularSpan
    // relies on.
    const auto it = std::lower_bound(m_irregularSpans.begin(), m_irregularSpans.end(), span);
    if (it == m_irregularSpans.end() || *it != span) {
        m_irregularSpans.insert(it, span);
    }
}

// Stored samples are not removed, only ignored by evaluation while the flag is set. Build and
// Reset end linear mode.
void KrxInterpol11::SetLinear(double x0, double x1, double y0, double slope) {
    m_x0 = x0;
    m_x1 = x1;
    m_y0 = y0;
    m_slope = slope;
    m_linear = true;
    m_built = true;
}

// ------------------------------------------------------------ build

void KrxInterpol11::Build(KrxFunction11* function, int n, double xStart, double xEnd,
                          double tolerance, int direction, bool monotoneMode) {
    // Samples a function over [xStart, xEnd] in n equal steps, which are refined where needed. A
    // null function leaves an empty table that does not count as built. FindSpan reads the
    // parameters as increasing, so xEnd should lie above xStart.
    m_tolerance = tolerance;
    m_linear = false;
    if (n < 1) {
        n = 1;
    }
    if (m_capacity < n + 1) {
        // Leaves headroom for bisection: n = 10 allocates 24 samples.
        Allocate(static_cast<int>((n + 6) * 1.5), false);
    }
    Clear();
    m_refinementFactor = 1.0;
    if (function == nullptr) {
        return;
    }
    KrxFunction11& f = *function;
    double start[3] = {0.0, 0.0, 0.0};
    f.EvaluateD2(xStart, &start[0], &start[1], &start[2]);
    m_lastX = xStart;
    m_lastY = start[0];
    if (direction != 0) {
        m_increasing = direction > 0;
    } else {
        // With direction 0 the end values decide; equal values count as decreasing.
        m_increasing = f.Value(xEnd) > start[0];
    }
    if (xEnd == xStart) {
        // An empty range has no span: the start sample alone.
        AddSample(xStart, start);
    } else {
        const double g = (xEnd - xStart) / n;
        if (monotoneMode) {
            AddSample(xStart, start);
            BuildMonotone(f, n, xStart, xEnd, g);
        } else {
            BuildAccurate(f, n, xStart, xEnd, g, tolerance, start);
        }
    }
    // The cache must be empty here, since a cached span index would refer to coefficients of other
    // samples.
    m_cachedX = kNoCachedParameter;
    m_cachedSpan = -1;
    m_refinementFactor = 1.0;
    m_built = true;
}

// Accepts a step when the function reports done and the span is monotone; accuracy between samples
// is not tested. The table must already hold the start sample, as each trial runs from the last
// stored sample to a new point.
void KrxInterpol11::BuildMonotone(KrxFunction11& f, int n, double xs, double xe, double g) {
    struct Pending {
        double x;
        int level;
    };
    std::vector<Pending> stack;
    double right[3];
    for (int i = 0; i < n; ++i) {
        // The last step uses xe itself, so rounding in (i + 1) * g cannot move the end of the
        // table.
        const double xr = i == n - 1 ? xe : xs + (i + 1) * g;
        const int remaining = n - i;
        // Full step first.
        m_refinementFactor = 1.0;
        right[0] = right[1] = right[2] = 0.0;
        f.EvaluateD2(xr, &right[0], &right[1], &right[2]);
        const double* left = GetSampleTriple(m_count - 1);
        if (f.IsDone() &&
            IsMonotoneBetween(left, right, xr - m_lastX, kMonotoneMargin, m_increasing, kMonotoneDepth)) {
            StoreSample(xr, right, remaining);
            continue;
        }
        // Bisection, left to right, so that the last stored sample is always
        // the left end of the sub-interval being tried.
        stack.clear();
        // The right end goes in first and the midpoint on top, so the left half is settled before
        // the right end is tried again. For a step from 0 to 1 the order is 0.5, then 1 from 0.5;
        // if 0.5 fails, 0.25 comes first.
        stack.push_back({xr, 1});
        stack.push_back({m_lastX + 0.5 * (xr - m_lastX), 1});
        while (!stack.empty()) {
            const Pending p = stack.back();
            stack.pop_back();
            // The factor shrinks with the level, to about 0.5 at level 2. It is set before the
            // evaluation, and a point pushed back at a higher level is evaluated again rather than
            // reused.
            m_refinementFactor = std::pow(kHalvingScale, p.level);
            right[0] = right[1] = right[2] = 0.0;
            f.EvaluateD2(p.x, &right[0], &right[1], &right[2]);
            // Read again on each pass, because the last sample changes whenever a trial is stored.
            left = GetSampleTriple(m_count - 1);
            const bool passed = f.IsDone() && IsMonotoneBetween(left, right, p.x - m_lastX, kMonotoneMargin,
                                                                m_increasing, kMonotoneDepth);
            // Level 7 is a width of 1/128 of the step. Accepting there regardless bounds the
            // recursion, at no more than 128 samples per step.
            if (passed || p.level >= kFinestLevel) {
                StoreSample(p.x, right, remaining);
                if (!passed) {
                    // The right end has just been stored, so the span between the last two samples
                    // has index m_count - 2.
                    MarkIrregular(m_count - 2);
                }
            } else {
                stack.push_back({p.x, p.level + 1});
                stack.push_back({m_lastX + 0.5 * (p.x - m_lastX), p.level + 1});
            }
        }
    }
}

// Accepts a span when its quintic reproduces the function's value and both derivatives at the
// midpoint and is monotone. Samples are stored one behind: the left end is written when the span
// to its right is accepted, so the very last point has to be added after the loop.
void KrxInterpol11::BuildAccurate(KrxFunction11& f, int n, double xs, double xe, double g,
                                  double tolerance, const double* start) {
    struct Pending {
        double x;
        double triple[3];
        int level;
    };
    std::vector<Pending> stack;
    double left[3] = {start[0], start[1], start[2]};
    double xl = xs;
    for (int i = 0; i < n; ++i) {
        const double xr = i == n - 1 ? xe : xs + (i + 1) * g;
        const int remaining = n - i;
        Pending first{xr, {0.0, 0.0, 0.0}, 0};
        f.EvaluateD2(xr, &first.triple[0], &first.triple[1], &first.triple[2]);
        stack.clear();
        stack.push_back(first);
        while (!stack.empty()) {
            // A copy, because the push below may move the stack's storage. The midpoint serves the
            // test only and is dropped when the span passes; otherwise it becomes the next right
            // end and its evaluation is reused.
            Pending p = stack.back();
            const double u = p.x - xl;
            Pending mid{xl + 0.5 * u, {0.0, 0.0, 0.0}, p.level + 1};
            f.EvaluateD2(mid.x, &mid.triple[0], &mid.triple[1], &mid.triple[2]);
            const bool passed =
                IsAccurateAt(left, p.triple, 0.5 * u, mid.triple, tolerance, 2, u) &&
                IsMonotoneBetween(left, p.triple, u, kMonotoneMargin, m_increasing, kMonotoneDepth);
            if (passed || p.level >= kFinestLevel) {
                StoreSample(xl, left, remaining);
                if (!passed) {
                    // Only the left end is stored so far, so the new span has index m_count - 1,
                    // not m_count - 2 as in BuildMonotone.
                    MarkIrregular(m_count - 1);
                }
                xl = p.x;
                std::copy(p.triple, p.triple + 3, left);
                stack.pop_back();
            } else {
                // The level must be raised before the push, while the right end is still on top.
                stack.back().level = p.level + 1;
                stack.push_back(mid);
            }
        }
    }
    Reserve(1);
    AddSample(xl, left);
}

// ------------------------------------------------------------ rescale

bool KrxInterpol11::Rescale(double a, double b) {
    // Maps the values linearly so that the first becomes a and the last becomes b. It refuses,
    // changing nothing, when either the old or the new range is narrower than 1e-12.
    const double w = b - a;
    if (std::fabs(w) < 1e-12) {
        return false;
    }
    if (m_linear) {
        const double r = (m_x1 - m_x0) * m_slope;
        if (std::fabs(r) < 1e-12) {
            return false;
        }
        m_y0 = a;
        m_slope = m_slope * w / r;
        return true;
    }
    if (m_count < 2) {
        return false;
    }
    const double y0 = m_triples[0];
    const double r = m_triples[3 * static_cast<size_t>(m_count - 1)] - y0;
    if (std::fabs(r) < 1e-12) {
        return false;
    }
    // Values 2 to 6 mapped to 0 to 1 give s = 0.25, so a value of 4 becomes (4 - 2) * 0.25 = 0.5.
    // Derivatives take the factor but not the shift.
    const double s = w / r;
    for (int k = 0; k < m_count; ++k) {
        double* t = &m_triples[3 * static_cast<size_t>(k)];
        if (y0 != 0.0) {
            t[0] -= y0;
        }
        if (s != 1.0) {
            t[0] *= s;
            t[1] *= s;
            t[2] *= s;
        }
        if (a != 0.0) {
            t[0] += a;
        }
    }
    // The tolerance is in units of y, and the clamping of irregular spans compares it with
    // rescaled slopes, so it has to follow the scale. A negative factor reverses the direction as
    // well.
    m_tolerance = std::fabs(s) * m_tolerance;
    if (s < 0.0) {
        m_increasing = !m_increasing;
    }
    // The cached coefficients still describe the old values.
    m_cachedSpan = -1;
    m_cachedX = kNoCachedParameter;
    return true;
}

// ------------------------------------------------------------ spans

int KrxInterpol11::FindSpan(double x, int guess) const {
    return HuntSpan(x, m_count, guess, 1.0, [this](int k) { return m_parameters[static_cast<size_t>(k)]; });
}

int KrxInterpol11::FindSpanOfValue(double y, int guess) const {
    // Needs sample values that are monotone in the direction of m_increasing.
    return HuntSpan(y, m_count, guess, m_increasing ? 1.0 : -1.0,
                    [this](int k) { return m_triples[3 * static_cast<size_t>(k)]; });
}

void KrxInterpol11::SetSpanCoefficients(const double* left, const double* right, double h) const {
    SpanCoefficients(left, right, h, m_cachedSpan >= 0 && !IsRegularSpan(m_cachedSpan), m_increasing,
                     m_tolerance, m_c);
}

void KrxInterpol11::MakeSpanCurrent(int span) const {
    // Must be set before the coefficients are computed, since SetSpanCoefficients looks up this
    // index to decide whether to clamp.
    m_cachedSpan = span;
    m_spanLength = m_parameters[static_cast<size_t>(span + 1)] - m_parameters[static_cast<size_t>(span)];
    SetSpanCoefficients(GetSampleTriple(span), GetSampleTriple(span + 1), m_spanLength);
}

void KrxInterpol11::LocateSpan(double x) const {
    // Repeated calls at one x skip the search, and a new x in the same span keeps the
    // coefficients. The cache is written even though the method is const, so one table must not be
    // evaluated by two threads at once.
    if (x == m_cachedX && m_cachedSpan >= 0) {
        return;
    }
    const int k = FindSpan(x, m_cachedSpan >= 0 ? m_cachedSpan : m_count / 2);
    if (k != m_cachedSpan) {
        MakeSpanCurrent(k);
    }
    m_cachedX = x;
}

double KrxInterpol11::SpanValue(double t) const { return PolyValue(m_c, t); }
double KrxInterpol11::SpanDerivative(double t) const { return PolyD1(m_c, t); }
double KrxInterpol11::SpanSecondDerivative(double t) const { return PolyD2(m_c, t); }
double KrxInterpol11::SpanThirdDerivative(double t) const { return PolyD3(m_c, t); }

// Tests whether a quartic given by its Bernstein ordinates stays beyond the margin. The outer
// ordinates are true end values, so a bad one settles the answer; if all five are good the curve,
// which lies in their hull, is good too. Otherwise both halves are tested with half the margin.
// False can also mean undecided at depth 0.
bool KrxInterpol11::IsStrictlyMonotone(const double* q, double margin, bool increasing, int depth) {
    if (increasing) {
        const double e = std::fabs(margin);
        if (q[0] < e || q[4] < e) {
            return false;
        }
        if (q[1] >= e && q[2] >= e && q[3] >= e) {
            return true;
        }
    } else {
        const double e = -std::fabs(margin);
        if (q[0] > e || q[4] > e) {
            return false;
        }
        if (q[1] <= e && q[2] <= e && q[3] <= e) {
            return true;
        }
    }
    if (depth <= 0) {
        return false;
    }
    // de Casteljau split at 1/2.
    const double l[5] = {q[0], 0.5 * (q[0] + q[1]), 0.25 * (q[0] + 2.0 * q[1] + q[2]),
                         0.125 * (q[0] + 3.0 * q[1] + 3.0 * q[2] + q[3]),
                         0.0625 * (q[0] + 4.0 * q[1] + 6.0 * q[2] + 4.0 * q[3] + q[4])};
    // For ordinates 1, -0.2, 1, 1, 1 the halves are 1, 0.4, 0.4, 0.55, 0.7 and 0.7, 0.85, 1, 1, 1,
    // so one split proves what the negative ordinate left open.
    const double r[5] = {l[4], 0.125 * (q[1] + 3.0 * q[2] + 3.0 * q[3] + q[4]),
                         0.25 * (q[2] + 2.0 * q[3] + q[4]), 0.5 * (q[3] + q[4]), q[4]};
    return IsStrictlyMonotone(l, 0.5 * margin, increasing, depth - 1) &&
           IsStrictlyMonotone(r, 0.5 * margin, increasing, depth - 1);
}

bool KrxInterpol11::IsMonotoneBetween(const double* left, const double* right, double h, double margin,
                                      bool increasing, int depth) {
    double q[5];
    KrxDerivativeOrdinates(left[0], h * left[1], h * h * left[2], right[0], h * right[1], h * h * right[2], q);
    return IsStrictlyMonotone(q, margin, increasing, depth);
}

// Compares a sample at offset t from the left end with the unclamped quintic over a span of length
// h, which must not be zero. Order says how many derivatives are checked besides the value; 3 or
// more skips the test entirely.
bool KrxInterpol11::IsAccurateAt(const double* left, const double* right, double t, const double* sample,
                                 double tolerance, int order, double h) const {
    if (order >= 3) {
        return true;
    }
    // Local coefficients: the cached span stays as it was.
    double c[6];
    SpanCoefficients(left, right, h, false, m_increasing, m_tolerance, c);
    const double u = t / h;
    // Scaling by h squared, and by h below, lets one tolerance in units of y serve all three
    // comparisons; short spans thus tolerate larger derivative errors.
    if (order == 2 && std::fabs(h * h * sample[2] - PolyD2(c, u)) > tolerance) {
        return false;
    }
    if ((order == 1 || order == 2) && std::fabs(h * sample[1] - PolyD1(c, u)) > tolerance) {
        return false;
    }
    return std::fabs(sample[0] - left[0] - PolyValue(c, u)) <= tolerance;
}

bool KrxInterpol11::IsRegularSpan(int span) const {
    return !std::binary_search(m_irregularSpans.begin(), m_irregularSpans.end(), span);
}

// ------------------------------------------------------------ evaluation

namespace {

// Fills out[0..order] with y and its derivatives.
void Fill(double* out, int order, double y, double d1, double d2, double d3) {
    out[0] = y;
    if (order >= 1) out[1] = d1;
    if (order >= 2) out[2] = d2;
    if (order >= 3) out[3] = d3;
}

}  // namespace

// Writes order + 1 doubles to out. An x outside the table is not clamped: t falls below 0 or above
// 1 and the end span's polynomial is extended.
void KrxInterpol11::EvaluateUpTo(double x, int order, double* out) const {
    if (m_linear) {
        Fill(out, order, (x - m_x0) * m_slope + m_y0, m_slope, 0.0, 0.0);
        return;
    }
    if (m_count < 2) {
        // A single sample (an empty range) is a constant map.
        if (m_count == 1) {
            const double* s = GetSampleTriple(0);
            Fill(out, order, s[0], s[1], s[2], 0.0);
        } else {
            Fill(out, order, 0.0, 0.0, 0.0, 0.0);
        }
        return;
    }
    LocateSpan(x);
    const double h = m_spanLength;
    const double t = h != 0.0 ? (x - m_parameters[static_cast<size_t>(m_cachedSpan)]) / h : 0.0;
    const double y = m_c[0] + PolyValue(m_c, t);
    if (order == 0 || h == 0.0) {
        Fill(out, order, y, 0.0, 0.0, 0.0);
        return;
    }
    // Converts from t to x: with h = 2 a local slope of 3 becomes 1.5.
    Fill(out, order, y, PolyD1(m_c, t) / h, order >= 2 ? PolyD2(m_c, t) / (h * h) : 0.0,
         order >= 3 ? PolyD3(m_c, t) / (h * h * h) : 0.0);
}

double KrxInterpol11::Value(double x) const {
    double out[4];
    EvaluateUpTo(x, 0, out);
    return out[0];
}

void KrxInterpol11::ValueAndDerivative(double x, double& y, double& d1) const {
    double out[4];
    EvaluateUpTo(x, 1, out);
    y = out[0];
    d1 = out[1];
}

void KrxInterpol11::ValueAndDerivatives2(double x, double& y, double& d1, double& d2) const {
    double out[4];
    EvaluateUpTo(x, 2, out);
    y = out[0];
    d1 = out[1];
    d2 = out[2];
}

void KrxInterpol11::ValueAndDerivatives3(double x, double& y, double& d1, double& d2, double& d3) const {
    double out[4];
    EvaluateUpTo(x, 3, out);
    y = out[0];
    d1 = out[1];
    d2 = out[2];
    d3 = out[3];
}

double KrxInterpol11::Derivative(double x) const {
    double out[4];
    EvaluateUpTo(x, 1, out);
    return out[1];
}

// ------------------------------------------------------------ inverse

double KrxInterpol11::Inverse(double y) const {
    // Finds the span by value, then solves for t within it. A flat line has no inverse and answers
    // its start parameter.
    if (m_linear) {
        return m_slope == 0.0 ? m_x0 : (y - m_y0) / m_slope + m_x0;
    }
    if (m_count < 2) {
        return m_count == 1 ? m_parameters[0] : 0.0;
    }
    if (!m_inverseFunction) {
        m_inverseFunction = std::make_unique<KrxInterpol11Func>(this);
    }
    const int k = FindSpanOfValue(y, m_cachedSpan >= 0 ? m_cachedSpan : m_count / 2);
    if (k != m_cachedSpan) {
        MakeSpanCurrent(k);
    }
    const double yk = m_triples[3 * static_cast<size_t>(k)];
    const double yk1 = m_triples[3 * static_cast<size_t>(k + 1)];
    // SpanValue omits the left value, so the target and both bracket values are taken relative to
    // yk.
    double t = FindRootInBracket(*m_inverseFunction, y - yk, 0.0, 1.0, 0.0, yk1 - yk);
    if (t == kKrxNoRoot) {
        // Without a root the span's right end is the answer.
        t = 1.0;
    }
    const double x = m_parameters[static_cast<size_t>(k)] + t * m_spanLength;
    // Keeps the cached parameter in step with the span chosen above; a stale one would make
    // LocateSpan accept the wrong span. Evaluating at the returned x then needs no search.
    m_cachedX = x;
    return x;
}

namespace {

// Derivatives of the inverse from y', y'', y''' at its point.
bool InverseDerivatives(double d1, double d2, double d3, double limit, double* out) {
    // A slope this flat would make the quotients blow up, so zeros and false are returned instead.
    // Otherwise y' = 2, y'' = 4, y''' = 0 gives 0.5, -0.5 and 1.5.
    if (std::fabs(d1) <= limit) {
        out[0] = out[1] = out[2] = 0.0;
        return false;
    }
    out[0] = 1.0 / d1;
    out[1] = -d2 / (d1 * d1 * d1);
    out[2] = 3.0 * d2 * d2 / std::pow(d1, 5) - d3 / std::pow(d1, 4);
    return true;
}

}  // namespace

bool KrxInterpol11::InverseAndDerivative(double y, double& x, double& dxdy) const {
    double d2 = 0.0;
    double d3 = 0.0;
    return InverseAndDerivatives3(y, x, dxdy, d2, d3);
}

bool KrxInterpol11::InverseAndDerivatives2(double y, double& x, double& dxdy, double& d2xdy2) const {
    double d3 = 0.0;
    return InverseAndDerivatives3(y, x, dxdy, d2xdy2, d3);
}

// x is set even when the result is false; false only says that the derivatives could not be formed
// and are zero.
bool KrxInterpol11::InverseAndDerivatives3(double y, double& x, double& dxdy, double& d2xdy2,
                                           double& d3xdy3) const {
    if (m_linear) {
        d2xdy2 = 0.0;
        d3xdy3 = 0.0;
        if (std::fabs(m_slope) > 1e-12) {
            x = (y - m_y0) / m_slope + m_x0;
            dxdy = 1.0 / m_slope;
            return true;
        }
        x = m_x0;
        dxdy = 0.0;
        return false;
    }
    x = Inverse(y);
    double v;
    double d1;
    double d2;
    double d3;
    ValueAndDerivatives3(x, v, d1, d2, d3);
    double out[3];
    // The limit follows the tolerance, which Rescale scales along with the values.
    const bool ok = InverseDerivatives(d1, d2, d3, 1e-8 * m_tolerance, out);
    dxdy = out[0];
    d2xdy2 = out[1];
    d3xdy3 = out[2];
    return ok;
}

// ------------------------------------------------------------ range

double KrxInterpol11::GetStartParameter() const {
    if (m_linear) {
        return m_x0;
    }
    return m_count > 0 ? m_parameters[0] : 0.0;
}

double KrxInterpol11::GetEndParameter() const {
    if (m_linear) {
        return m_x1;
    }
    return m_count > 0 ? m_parameters[static_cast<size_t>(m_count - 1)] : 0.0;
}

double KrxInterpol11::GetStartValue() const {
    if (m_linear) {
        return m_y0;
    }
    return m_count > 0 ? m_triples[0] : 0.0;
}

double KrxInterpol11::GetEndValue() const {
    if (m_linear) {
        // Computed from the slope, so Rescale has no separate end value to update.
        return (m_x1 - m_x0) * m_slope + m_y0;
    }
    return m_count > 0 ? m_triples[3 * static_cast<size_t>(m_count - 1)] : 0.0;
}
