// Span bounds of curves and the branch-and-bound nearest-point search.
#include "kernel/curves/KrxCurveSpanBounds.h"

#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <cstring>


namespace {

// The evaluators divide by max(w, kWeightFloor): only spans whose weights
// stay at or above it are the plain quotient the Bezier form describes.
constexpr double kWeightFloor = 1e-8;
// Split depth below a span and total number of pieces of one search.
constexpr int kMaxDepth = 48;
constexpr long kMaxPieces = 200000;
// Bernstein coefficients below this fraction of their scale count as zero.
constexpr double kZeroFraction = 1e-12;
// Boxes that can improve the best squared distance by less than this
// fraction are not opened.
constexpr double kPruneFraction = 1e-12;
constexpr int kMaxSupportedOrder = 32;
// Pieces this many halvings below a whole span take their distance and slope
// polynomials from their parent's by subdivision; deeper ones, whose
// coefficients would carry the rounding of every level before, form them
// from their own points again.
constexpr int kPolySplitDepth = 6;

bool Finite3(const double* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

double BoxDistanceSq(const double* lo, const double* hi, const double* P) {
    double sum = 0.0;
    for (int c = 0; c < 3; ++c) {
        double d = 0.0;
        if (P[c] < lo[c]) {
            d = lo[c] - P[c];
        } else if (P[c] > hi[c]) {
            d = P[c] - hi[c];
        }
        sum += d * d;
    }
    return sum;
}

double DistanceSq(const double* a, const double* b) {
    const double x = a[0] - b[0];
    const double y = a[1] - b[1];
    const double z = a[2] - b[2];
    return x * x + y * y + z * z;
}

// Binomial coefficients as doubles, rows 0 .. kRows - 1.
class Binomials {
public:
    static constexpr int kRows = 3 * kMaxSupportedOrder;
    Binomials() {
        for (int n = 0; n < kRows; ++n) {
            m_table[n][0] = 1.0;
            for (int k = 1; k <= n; ++k) {
                m_table[n][k] = m_table[n - 1][k - 1] + (k < n ? m_table[n - 1][k] : 0.0);
            }
            for (int k = n + 1; k < kRows; ++k) {
                m_table[n][k] = 0.0;
            }
        }
    }
    double operator()(int n, int k) const { return m_table[n][k]; }

private:
    double m_table[kRows][kRows];
};

const Binomials& GetBinomials() {
    static const Binomials table;
    return table;
}

double Bernstein(int p, int i, double s) {
    return GetBinomials()(p, i) * std::pow(s, i) * std::pow(1.0 - s, p - i);
}

// Inverse of a small dense matrix by Gauss-Jordan elimination with partial
// pivoting (row-major, n x n). False when singular.
bool Invert(std::vector<double> a, int n, std::vector<double>& inverse) {
    inverse.assign(static_cast<std::size_t>(n * n), 0.0);
    for (int i = 0; i < n; ++i) {
        inverse[static_cast<std::size_t>(i * n + i)] = 1.0;
    }
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r) {
            if (std::fabs(a[static_cast<std::size_t>(r * n + c)]) > std::fabs(a[static_cast<std::size_t>(pivot * n + c)])) {
                pivot = r;
            }
        }
        const double v = a[static_cast<std::size_t>(pivot * n + c)];
        if (!(std::fabs(v) > 0.0)) {
            return false;
        }
        if (pivot != c) {
            for (int k = 0; k < n; ++k) {
                std::swap(a[static_cast<std::size_t>(pivot * n + k)], a[static_cast<std::size_t>(c * n + k)]);
                std::swap(inverse[static_cast<std::size_t>(pivot * n + k)], inverse[static_cast<std::size_t>(c * n + k)]);
            }
        }
        for (int k = 0; k < n; ++k) {
            a[static_cast<std::size_t>(c * n + k)] /= v;
            inverse[static_cast<std::size_t>(c * n + k)] /= v;
        }
        for (int r = 0; r < n; ++r) {
            if (r == c) {
                continue;
            }
            const double f = a[static_cast<std::size_t>(r * n + c)];
            if (f == 0.0) {
                continue;
            }
            for (int k = 0; k < n; ++k) {
                a[static_cast<std::size_t>(r * n + k)] -= f * a[static_cast<std::size_t>(c * n + k)];
                inverse[static_cast<std::size_t>(r * n + k)] -= f * inverse[static_cast<std::size_t>(c * n + k)];
            }
        }
    }
    return true;
}

// de Casteljau split of homogeneous points (4 values each, count points) at
// s: left receives [0, s], right [s, 1].
void SplitBezier(const double* points, int count, double s, double* left, double* right) {
    double work[kMaxSupportedOrder * 4];
    std::memcpy(work, points, sizeof(double) * 4 * static_cast<std::size_t>(count));
    for (int c = 0; c < 4; ++c) {
        left[c] = work[c];
        right[4 * (count - 1) + c] = work[4 * (count - 1) + c];
    }
    for (int r = 1; r < count; ++r) {
        for (int i = 0; i < count - r; ++i) {
            for (int c = 0; c < 4; ++c) {
                work[4 * i + c] = (1.0 - s) * work[4 * i + c] + s * work[4 * (i + 1) + c];
            }
        }
        for (int c = 0; c < 4; ++c) {
            left[4 * r + c] = work[c];
            right[4 * (count - 1 - r) + c] = work[4 * (count - 1 - r) + c];
        }
    }
}

// de Casteljau halving of Bernstein coefficients: each of the count arrays
// a[j][0 .. n[j]] gives left[j] over [0, 1/2] and right[j] over [1/2, 1].
// The arrays go through the triangle side by side, so that their chains of
// dependent steps overlap.
void SplitHalves(int count, const double* const* a, const int* n, double* const* left, double* const* right) {
    double work[3][3 * kMaxSupportedOrder];
    int top = 0;
    for (int j = 0; j < count; ++j) {
        std::memcpy(work[j], a[j], sizeof(double) * static_cast<std::size_t>(n[j] + 1));
        left[j][0] = work[j][0];
        right[j][n[j]] = work[j][n[j]];
        top = std::max(top, n[j]);
    }
    for (int r = 1; r <= top; ++r) {
        for (int j = 0; j < count; ++j) {
            const int nj = n[j];
            if (r > nj) {
                continue;
            }
            double* w = work[j];
            for (int i = 0; i <= nj - r; ++i) {
                w[i] = 0.5 * (w[i] + w[i + 1]);
            }
            left[j][r] = w[0];
            right[j][nj - r] = w[nj - r];
        }
    }
}

// Point of homogeneous Bezier points at s, divided by the weight.
void BezierPoint(const double* points, int count, double s, double* out) {
    double work[kMaxSupportedOrder * 4];
    std::memcpy(work, points, sizeof(double) * 4 * static_cast<std::size_t>(count));
    for (int r = 1; r < count; ++r) {
        for (int i = 0; i < count - r; ++i) {
            for (int c = 0; c < 4; ++c) {
                work[4 * i + c] = (1.0 - s) * work[4 * i + c] + s * work[4 * (i + 1) + c];
            }
        }
    }
    out[0] = work[0] / work[3];
    out[1] = work[1] / work[3];
    out[2] = work[2] / work[3];
}

// A polynomial of degree m >= 1 given by its Bernstein coefficients already
// multiplied by their binomials is f(s) = (1 - s)^m q(s / (1 - s)), or
// s^m q~((1 - s) / s) with the coefficients reversed for s > 1/2. One Horner
// pass gives q and q' together, and the same sum over the coefficients'
// magnitudes, the size of the rounding. The outer power is positive on
// (0, 1), so q carries f's sign and cancels from the Newton step f / f'.
// Answers q, its rounding size and the step.
void BernsteinNewtonStep(const double* b, int m, double s, double& value, double& size, double& step) {
    double q = 0.0;
    double dq = 0.0;
    double qa = 0.0;
    if (s <= 0.5) {
        const double t = 1.0 - s;
        const double r = s / t;
        q = b[m];
        qa = std::fabs(b[m]);
        for (int i = m - 1; i >= 0; --i) {
            dq = dq * r + q;
            q = q * r + b[i];
            qa = qa * r + std::fabs(b[i]);
        }
        // f = t^m q(r), f' = t^(m - 2) (q'(r) - m t q(r)).
        const double df = dq - m * t * q;
        step = df != 0.0 ? t * t * q / df : 0.0;
    } else {
        const double r = (1.0 - s) / s;
        q = b[0];
        qa = std::fabs(b[0]);
        for (int i = 1; i <= m; ++i) {
            dq = dq * r + q;
            q = q * r + b[i];
            qa = qa * r + std::fabs(b[i]);
        }
        // f = s^m q~(r), f' = s^(m - 2) (m s q~(r) - q~'(r)).
        const double df = m * s * q - dq;
        step = df != 0.0 ? s * s * q / df : 0.0;
    }
    value = q;
    size = qa;
}

// The one root of a Bernstein polynomial that runs from negative at 0 to
// positive at 1: Newton steps kept inside a shrinking bracket, started where
// the control polygon first crosses zero.
double SolveBracketedRoot(const double* c, int m) {
    const Binomials& binomial = GetBinomials();
    double lo = 0.0;
    double hi = 1.0;
    double x = 0.5;
    for (int k = 0; k < m; ++k) {
        if (c[k] < 0.0 && c[k + 1] >= 0.0) {
            x = (k + c[k] / (c[k] - c[k + 1])) / m;
            break;
        }
    }
    if (!(x > 0.0 && x < 1.0)) {
        x = 0.5;
    }
    // The coefficients scaled once.
    double b[3 * kMaxSupportedOrder];
    for (int i = 0; i <= m; ++i) {
        b[i] = c[i] * binomial(m, i);
    }
    for (int iteration = 0; iteration < 100; ++iteration) {
        double value = 0.0;
        double size = 0.0;
        double step = 0.0;
        BernsteinNewtonStep(b, m, x, value, size, step);
        // Values within the rounding of the evaluation count as the root.
        if (std::fabs(value) <= 2e-14 * size) {
            return x;
        }
        if (value < 0.0) {
            lo = x;
        } else {
            hi = x;
        }
        double next = step != 0.0 ? x - step : 0.5 * (lo + hi);
        const bool newton = next > lo && next < hi;
        if (!newton) {
            next = 0.5 * (lo + hi);
        }
        // A Newton step this small leaves an error of the order of its
        // square (a simple root) or of the step itself at a multiple root,
        // where the distance is flat to a higher order: either is far below
        // what the distance can show. Bisection steps and brackets at the
        // rounding of s end the iteration too.
        if ((newton && std::fabs(next - x) <= 1e-10) || std::fabs(next - x) <= 1e-15 || hi - lo <= 1e-15) {
            return next;
        }
        x = next;
    }
    return x;
}

// Parts of a span's squared distance and slope polynomials that do not
// depend on the point, so that a search takes them for a whole span in
// linear time (layout in KrxCurveSpanBounds::Span::pre). Coordinates are
// taken from the centre of the span's box: every term then has the size of
// the span and of the point's distance to it, as in the direct products.
void PrecomputeSpan(const double* B, int count, bool rational, const double* origin, std::vector<double>& out) {
    const Binomials& binomial = GetBinomials();
    const int p = count - 1;
    const int q = 2 * p;
    const int m = rational ? 3 * p - 1 : 2 * p - 1;
    double X[kMaxSupportedOrder][3];
    double w[kMaxSupportedOrder];
    double radius = 0.0;
    double maxW = 0.0;
    for (int j = 0; j <= p; ++j) {
        w[j] = B[4 * j + 3];
        double n = 0.0;
        for (int k = 0; k < 3; ++k) {
            X[j][k] = B[4 * j + k] - origin[k] * w[j];
            n += X[j][k] * X[j][k];
        }
        radius = std::max(radius, std::sqrt(n));
        maxW = std::max(maxW, w[j]);
    }
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(5 + 4 * (m + 1) + 5 * (q + 1)), 0.0);
    double* o = out.data() + start;
    o[0] = origin[0];
    o[1] = origin[1];
    o[2] = origin[2];
    o[3] = radius;
    o[4] = maxW;
    double* SA = o + 5;
    double* SB = SA + (m + 1);
    double* NA = SB + 3 * (m + 1);
    double* NB = NA + (q + 1);
    double* NC = NB + 3 * (q + 1);
    // Squared distance |X - P w|^2 = |X|^2 - 2 (X w) . P + |P|^2 w^2, each a
    // product of two Bernstein polynomials of degree p.
    for (int k = 0; k <= q; ++k) {
        double a = 0.0;
        double bv[3] = {0.0, 0.0, 0.0};
        double c = 0.0;
        for (int i = std::max(0, k - p); i <= std::min(p, k); ++i) {
            const int l = k - i;
            const double f = binomial(p, i) * binomial(p, l);
            a += f * (X[i][0] * X[l][0] + X[i][1] * X[l][1] + X[i][2] * X[l][2]);
            for (int d = 0; d < 3; ++d) {
                bv[d] += f * 2.0 * X[i][d] * w[l];
            }
            c += f * w[i] * w[l];
        }
        const double scale = binomial(q, k);
        NA[k] = a / scale;
        for (int d = 0; d < 3; ++d) {
            NB[3 * k + d] = bv[d] / scale;
        }
        NC[k] = c / scale;
    }
    // Slope: (X' w - X w') . (X - P w) for rational spans (the sign of the
    // derivative of the squared distance), X' . (X - P) for polynomial ones.
    // The first factor (U) does not depend on the point.
    const int mu = rational ? 2 * p - 1 : p - 1;
    double U[2 * kMaxSupportedOrder][3];
    for (int k = 0; k <= mu; ++k) {
        double sum[3] = {0.0, 0.0, 0.0};
        if (rational) {
            for (int i = std::max(0, k - p); i <= std::min(p - 1, k); ++i) {
                const int j = k - i;
                const double f = binomial(p - 1, i) * binomial(p, j);
                for (int d = 0; d < 3; ++d) {
                    sum[d] += f * ((X[i + 1][d] - X[i][d]) * w[j] - X[j][d] * (w[i + 1] - w[i]));
                }
            }
        } else {
            const double f = binomial(p - 1, k);
            for (int d = 0; d < 3; ++d) {
                sum[d] = f * (X[k + 1][d] - X[k][d]);
            }
        }
        U[k][0] = sum[0];
        U[k][1] = sum[1];
        U[k][2] = sum[2];
    }
    for (int k = 0; k <= m; ++k) {
        double a = 0.0;
        double bv[3] = {0.0, 0.0, 0.0};
        for (int i = std::max(0, k - p); i <= std::min(mu, k); ++i) {
            const int j = k - i;
            const double f = binomial(p, j);
            a += f * (U[i][0] * X[j][0] + U[i][1] * X[j][1] + U[i][2] * X[j][2]);
            for (int d = 0; d < 3; ++d) {
                bv[d] += f * U[i][d] * w[j];
            }
        }
        const double scale = binomial(m, k);
        SA[k] = a / scale;
        for (int d = 0; d < 3; ++d) {
            SB[3 * k + d] = bv[d] / scale;
        }
    }
}

}  // namespace

void SplitBezierPoints(const double* points, int count, double s, double* left, double* right) {
    SplitBezier(points, count, s, left, right);
}

// ---------------------------------------------------------------- building

const double* KrxCurveSpanBounds::GetBezierPoints(int span) const {
    const Span& s = m_spans[static_cast<std::size_t>(span)];
    return s.bezier >= 0 ? m_bezier.data() + s.bezier : nullptr;
}

std::shared_ptr<const KrxCurveSpanBounds> KrxCurveSpanBounds::BuildForFamily(const KrxNurbsMonoForm& family) {
    const KrxKnotVector& knots = family.GetKnotVectorConst();
    const int order = knots.GetOrder();
    const int knotCount = knots.GetNumberOfKnots();
    const int n = knots.GetNumberOfControlPoints();
    const int storage = family.GetStorageDimension();
    const int forms = family.GetNumberOfForms();
    const bool rational = family.IsRational();
    const Krx3AxesArray& control = family.GetControlArray();
    if (order < 1 || order > kMaxSupportedOrder || knotCount < 2 || n < 1 || storage < 1 || forms < 1 ||
        (rational && storage < 2) || control.GetSize1() < n || control.GetSize2() < forms ||
        control.GetSize3() < storage || control.GetData() == nullptr) {
        return nullptr;
    }
    auto bounds = std::make_shared<KrxCurveSpanBounds>();
    KrxCurveSpanBounds& b = *bounds;
    b.m_degree = order - 1;
    b.m_rational = rational;
    b.m_order = order;
    b.m_storageDimension = storage;
    b.m_forms = forms;
    b.m_periodic = knots.IsPeriodic();
    b.m_knotCopy = knots.GetKnots();
    b.m_multiplicityCopy = knots.GetMultiplicities();
    b.m_controlCopy.assign(control.GetData(), control.GetData() + control.GetCount());

    const int p = order - 1;
    const int geometric = rational ? storage - 1 : storage;
    const int coordinates = std::min(geometric, 3);
    // Bernstein collocation at interior points of the span; its inverse
    // turns values at those points into Bezier points.
    std::vector<double> collocation(static_cast<std::size_t>(order * order));
    std::vector<double> nodes(static_cast<std::size_t>(order));
    for (int j = 0; j < order; ++j) {
        nodes[static_cast<std::size_t>(j)] = (j + 0.5) / order;
        for (int i = 0; i < order; ++i) {
            collocation[static_cast<std::size_t>(j * order + i)] = Bernstein(p, i, nodes[static_cast<std::size_t>(j)]);
        }
    }
    std::vector<double> inverse;
    const bool invertible = Invert(collocation, order, inverse);

    const std::vector<double>& k = knots.GetKnots();
    double basis[kMaxSupportedOrder];
    double values[kMaxSupportedOrder * 4];
    for (int s = 0; s + 1 < knotCount; ++s) {
        const double a = k[static_cast<std::size_t>(s)];
        const double e = k[static_cast<std::size_t>(s + 1)];
        if (!(e > a) || !std::isfinite(a) || !std::isfinite(e)) {
            continue;
        }
        b.m_kinked = b.m_kinked || (s + 2 < knotCount && knots.GetMultiplicity(s + 1) >= order - 1);
        Span span;
        span.a = a;
        span.b = e;
        bool sound = invertible && (e - a) * 0.5 / order > 4.0 * KrxKnotVector::kSideOffset;
        int first = -1;
        for (int j = 0; j < order && sound; ++j) {
            const double t = a + nodes[static_cast<std::size_t>(j)] * (e - a);
            const int f = knots.EvaluateSpanBasis(t, false, basis, nullptr, nullptr);
            if (j == 0) {
                first = f;
            } else if (f != first) {
                sound = false;
                break;
            }
            double* h = values + 4 * j;
            h[0] = h[1] = h[2] = 0.0;
            h[3] = rational ? 0.0 : 1.0;
            for (int i = 0; i < order; ++i) {
                int row = first + i;
                if (row < 0) {
                    sound = false;
                    break;
                }
                if (row >= n) {
                    row %= n;
                }
                const double* q = control.GetVectorPointer(row, 0);
                for (int c = 0; c < coordinates; ++c) {
                    h[c] += basis[i] * q[c];
                }
                if (rational) {
                    h[3] += basis[i] * q[storage - 1];
                }
            }
        }
        if (sound) {
            const int offset = static_cast<int>(b.m_bezier.size());
            b.m_bezier.resize(b.m_bezier.size() + static_cast<std::size_t>(4 * order), 0.0);
            double* B = b.m_bezier.data() + offset;
            bool finite = true;
            bool positive = true;
            for (int i = 0; i < order; ++i) {
                for (int c = 0; c < 4; ++c) {
                    double sum = 0.0;
                    for (int j = 0; j < order; ++j) {
                        sum += inverse[static_cast<std::size_t>(i * order + j)] * values[4 * j + c];
                    }
                    B[4 * i + c] = rational || c < 3 ? sum : 1.0;
                    finite = finite && std::isfinite(sum);
                }
                positive = positive && B[4 * i + 3] >= kWeightFloor;
            }
            if (!finite) {
                // The curve is not finite over this span: no foot can lie on it.
                b.m_bezier.resize(static_cast<std::size_t>(offset));
                continue;
            }
            // The evaluators take the limit from the left at a knot and place
            // knots by a side offset: a span's polynomial answers up to the
            // offset past its end knot, and the next span from there on. The
            // Bezier form follows the evaluated interval, so that the search
            // sees the curve as evaluation gives it. Not at a kink (a knot of
            // multiplicity order - 1 or more): there the continuation past the
            // knot leaves the curve by the offset times the change of slope,
            // and a foot on the kink would be answered on it. Such a span
            // ends at the knot itself; a foot in the strip is moved out of it
            // at the end of the search.
            const bool kinkBefore = s > 0 && knots.GetMultiplicity(s) >= order - 1;
            const bool kinkAfter = s + 2 < knotCount && knots.GetMultiplicity(s + 1) >= order - 1;
            const double ea = s == 0 || kinkBefore ? a : a + KrxKnotVector::kSideOffset;
            const double eb = s + 2 == knotCount || kinkAfter ? e : e + KrxKnotVector::kSideOffset;
            double left[kMaxSupportedOrder * 4];
            double right[kMaxSupportedOrder * 4];
            if (eb != e) {
                SplitBezier(B, order, (eb - a) / (e - a), left, right);
                std::copy(left, left + 4 * order, B);
            }
            if (ea != a) {
                SplitBezier(B, order, (ea - a) / (eb - a), left, right);
                std::copy(right, right + 4 * order, B);
            }
            span.a = ea;
            span.b = eb;
            if (positive) {
                span.bezier = offset;
                span.bounded = true;
                for (int c = 0; c < 3; ++c) {
                    span.lo[c] = span.hi[c] = B[c] / B[3];
                }
                for (int i = 1; i < order; ++i) {
                    for (int c = 0; c < 3; ++c) {
                        const double x = B[4 * i + c] / B[4 * i + 3];
                        span.lo[c] = std::min(span.lo[c], x);
                        span.hi[c] = std::max(span.hi[c], x);
                    }
                }
            } else {
                b.m_bezier.resize(static_cast<std::size_t>(offset));
            }
        }
        if (span.bezier < 0) {
            span.a = s == 0 ? a : a + KrxKnotVector::kSideOffset;
            span.b = s + 2 == knotCount ? e : e + KrxKnotVector::kSideOffset;
            span.samples = std::max(16, 4 * order);
        }
        b.m_spans.push_back(span);
    }
    if (b.m_spans.empty()) {
        return nullptr;
    }
    for (Span& span : b.m_spans) {
        if (span.bezier >= 0) {
            const double origin[3] = {0.5 * (span.lo[0] + span.hi[0]), 0.5 * (span.lo[1] + span.hi[1]),
                                      0.5 * (span.lo[2] + span.hi[2])};
            span.pre = static_cast<int>(b.m_pre.size());
            PrecomputeSpan(b.m_bezier.data() + span.bezier, order, rational, origin, b.m_pre);
        }
    }
    b.m_root = b.BuildTree(0, static_cast<int>(b.m_spans.size()) - 1);
    return bounds;
}

bool KrxCurveSpanBounds::MatchesFamily(const KrxNurbsMonoForm& family) const {
    const KrxKnotVector& knots = family.GetKnotVectorConst();
    const Krx3AxesArray& control = family.GetControlArray();
    if (knots.GetOrder() != m_order || knots.IsPeriodic() != m_periodic ||
        family.GetStorageDimension() != m_storageDimension || family.GetNumberOfForms() != m_forms ||
        family.IsRational() != m_rational || knots.GetKnots() != m_knotCopy ||
        knots.GetMultiplicities() != m_multiplicityCopy ||
        static_cast<std::size_t>(std::max(control.GetCount(), 0)) != m_controlCopy.size()) {
        return false;
    }
    return m_controlCopy.empty() ||
           std::memcmp(control.GetData(), m_controlCopy.data(), sizeof(double) * m_controlCopy.size()) == 0;
}

bool KrxCurveSpanBounds::SurfaceBoxOverParameterBox(const KrxNurbsDiPar& surface, double u0, double u1, double v0,
                                                   double v1, double* lo, double* hi) {
    const KrxKnotVector& ku = surface.GetKnotVectorU();
    const KrxKnotVector& kv = surface.GetKnotVectorV();
    if (ku.IsPeriodic() || kv.IsPeriodic() || ku.GetNumberOfKnots() < 2 || kv.GetNumberOfKnots() < 2) {
        return false;
    }
    if (!(u0 >= ku.GetFirstKnot() && u1 <= ku.GetLastKnot() && v0 >= kv.GetFirstKnot() &&
          v1 <= kv.GetLastKnot() && u0 <= u1 && v0 <= v1)) {
        return false;
    }
    const Krx3AxesArray& net = surface.GetControlArray();
    const int nu = ku.GetNumberOfControlPoints();
    const int nv = kv.GetNumberOfControlPoints();
    const int storage = net.GetSize3();
    const bool rational = surface.IsRational();
    if (net.GetSize1() < nu || net.GetSize2() < nv || storage < (rational ? 2 : 1) || net.GetData() == nullptr) {
        return false;
    }
    // Control points whose basis functions are non-zero somewhere on the
    // box: from the first one of the span at the low end to the last one of
    // the span at the high end (side rules taken outwards).
    const int iu0 = std::max(ku.FindSpan(u0, false), 0);
    const int iu1 = std::min(ku.FindSpan(u1, true) + ku.GetOrder() - 1, nu - 1);
    const int iv0 = std::max(kv.FindSpan(v0, false), 0);
    const int iv1 = std::min(kv.FindSpan(v1, true) + kv.GetOrder() - 1, nv - 1);
    // The side rules act 1e-8 from a knot: take one more control point on
    // each side to stay a bound whatever side they pick.
    const int a0 = std::max(iu0 - 1, 0);
    const int a1 = std::min(iu1 + 1, nu - 1);
    const int b0 = std::max(iv0 - 1, 0);
    const int b1 = std::min(iv1 + 1, nv - 1);
    const int geometric = rational ? storage - 1 : storage;
    const int coordinates = std::min(geometric, 3);
    bool first = true;
    for (int i = a0; i <= a1; ++i) {
        for (int j = b0; j <= b1; ++j) {
            const double* q = net.GetVectorPointer(i, j);
            const double w = rational ? q[storage - 1] : 1.0;
            if (!(w >= kWeightFloor)) {
                return false;
            }
            for (int c = 0; c < 3; ++c) {
                const double x = c < coordinates ? q[c] / w : 0.0;
                if (!std::isfinite(x)) {
                    return false;
                }
                if (first) {
                    lo[c] = hi[c] = x;
                } else {
                    lo[c] = std::min(lo[c], x);
                    hi[c] = std::max(hi[c], x);
                }
            }
            first = false;
        }
    }
    return !first;
}

namespace {

// The surface's box over a parameter box that may reach a hair past the
// domain: a 2-D curve fitted along the domain's side (a strip's rail, its
// trim) has Bezier points a rounding's width outside it, and there the
// evaluators continue the end span's polynomial. The box is that over the
// part inside the domain, grown by what the continuation can move: at most
// twice the overshoot times the end span's degree over its width times the
// reached control points' extent (the first-order term; the overshoot is at
// most 1e-9 of the end span, so the higher ones add far less than the second
// half). Rational surfaces and larger overshoots give no bound, as before.
bool SurfaceBoxOverNearParameterBox(const KrxNurbsDiPar& surface, double u0, double u1, double v0, double v1,
                                    double* lo, double* hi) {
    const KrxKnotVector& ku = surface.GetKnotVectorU();
    const KrxKnotVector& kv = surface.GetKnotVectorV();
    if (ku.IsPeriodic() || kv.IsPeriodic() || surface.IsRational()) {
        return KrxCurveSpanBounds::SurfaceBoxOverParameterBox(surface, u0, u1, v0, v1, lo, hi);
    }
    const std::vector<double>& knotsU = ku.GetKnots();
    const std::vector<double>& knotsV = kv.GetKnots();
    if (knotsU.size() < 2 || knotsV.size() < 2) {
        return false;
    }
    double box[2][2] = {{u0, u1}, {v0, v1}};
    double growth = 0.0;  // overshoot times degree over the end span's width, summed
    for (int d = 0; d < 2; ++d) {
        const std::vector<double>& k = d == 0 ? knotsU : knotsV;
        const int degree = (d == 0 ? ku.GetOrder() : kv.GetOrder()) - 1;
        const double first = k.front(), last = k.back();
        const double widthLow = k[1] - k[0], widthHigh = k[k.size() - 1] - k[k.size() - 2];
        if (!(widthLow > 0.0) || !(widthHigh > 0.0)) {
            return false;
        }
        const double low = first - box[d][0], high = box[d][1] - last;
        if (low > 0.0) {
            if (!(low <= 1e-9 * widthLow)) {
                return false;
            }
            growth += low * degree / widthLow;
            box[d][0] = first;
            box[d][1] = std::max(box[d][1], first);  // a box wholly past the side (a line along it)
        }
        if (high > 0.0) {
            if (!(high <= 1e-9 * widthHigh)) {
                return false;
            }
            growth += high * degree / widthHigh;
            box[d][1] = last;
            box[d][0] = std::min(box[d][0], last);
        }
        if (!(box[d][0] <= box[d][1])) {
            return false;
        }
    }
    if (!KrxCurveSpanBounds::SurfaceBoxOverParameterBox(surface, box[0][0], box[0][1], box[1][0], box[1][1], lo, hi)) {
        return false;
    }
    if (growth > 0.0) {
        const double extent = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                        (hi[2] - lo[2]) * (hi[2] - lo[2]));
        const double margin = 2.0 * growth * extent;
        for (int c = 0; c < 3; ++c) {
            lo[c] -= margin;
            hi[c] += margin;
        }
    }
    return true;
}

}  // namespace

std::shared_ptr<const KrxCurveSpanBounds> KrxCurveSpanBounds::BuildForCurveOnSurface(const KrxNurbsPCurve& curve) {
    const KrxNurbsMonoForm* parameterCurve = curve.GetParameterCurvePtr();
    const KrxNurbsDiPar* surface = curve.GetSurfacePtr();
    if (parameterCurve == nullptr || surface == nullptr) {
        return nullptr;
    }
    std::shared_ptr<const KrxCurveSpanBounds> parameterBounds = parameterCurve->GetSpanBounds();
    if (parameterBounds == nullptr) {
        return nullptr;
    }
    auto bounds = std::make_shared<KrxCurveSpanBounds>();
    KrxCurveSpanBounds& b = *bounds;
    b.m_parameterCurve = parameterCurve;
    b.m_parameterBounds = parameterBounds;
    b.m_surface = surface;
    b.m_surfaceSerial = surface->GetEditSerial();
    const int surfaceOrder = std::max(surface->GetOrderU(), surface->GetOrderV());
    const int order2 = parameterBounds->m_degree + 1;
    const KrxKnotVector& ku = surface->GetKnotVectorU();
    const KrxKnotVector& kv = surface->GetKnotVectorV();
    for (const Span& source : parameterBounds->m_spans) {
        Span span;
        span.a = source.a;
        span.b = source.b;
        int crossings = 0;
        if (source.bounded) {
            const double u0 = source.lo[0];
            const double u1 = source.hi[0];
            const double v0 = source.lo[1];
            const double v1 = source.hi[1];
            span.bounded = SurfaceBoxOverNearParameterBox(*surface, u0, u1, v0, v1, span.lo, span.hi);
            // Surface knots inside the parameter box make the space curve
            // change its polynomial piece: sample each piece.
            for (const KrxKnotVector* kvec : {&ku, &kv}) {
                const double from = kvec == &ku ? u0 : v0;
                const double to = kvec == &ku ? u1 : v1;
                for (const double x : kvec->GetKnots()) {
                    if (x > from && x < to) {
                        ++crossings;
                    }
                }
            }
        }
        span.samples = std::min(4096, std::max(16, 2 * (order2 + 2 * surfaceOrder)) * (1 + crossings));
        b.m_spans.push_back(span);
    }
    if (b.m_spans.empty()) {
        return nullptr;
    }
    b.m_root = b.BuildTree(0, static_cast<int>(b.m_spans.size()) - 1);
    return bounds;
}

bool KrxCurveSpanBounds::MatchesCurveOnSurface(const KrxNurbsPCurve& curve,
                                               const KrxCurveSpanBounds* parameterBounds) const {
    return curve.GetParameterCurvePtr() == m_parameterCurve && curve.GetSurfacePtr() == m_surface &&
           m_surface != nullptr && m_surface->GetEditSerial() == m_surfaceSerial &&
           parameterBounds == m_parameterBounds.get();
}

int KrxCurveSpanBounds::BuildTree(int first, int last) {
    Node node;
    if (first == last) {
        const Span& s = m_spans[static_cast<std::size_t>(first)];
        std::copy(s.lo, s.lo + 3, node.lo);
        std::copy(s.hi, s.hi + 3, node.hi);
        node.a = s.a;
        node.b = s.b;
        node.left = node.right = -1;
        node.span = first;
        node.bounded = s.bounded;
        m_nodes.push_back(node);
        return static_cast<int>(m_nodes.size()) - 1;
    }
    const int middle = first + (last - first) / 2;
    const int left = BuildTree(first, middle);
    const int right = BuildTree(middle + 1, last);
    const Node& l = m_nodes[static_cast<std::size_t>(left)];
    const Node& r = m_nodes[static_cast<std::size_t>(right)];
    for (int c = 0; c < 3; ++c) {
        node.lo[c] = std::min(l.lo[c], r.lo[c]);
        node.hi[c] = std::max(l.hi[c], r.hi[c]);
    }
    node.a = l.a;
    node.b = r.b;
    node.left = left;
    node.right = right;
    node.span = -1;
    node.bounded = l.bounded && r.bounded;
    m_nodes.push_back(node);
    return static_cast<int>(m_nodes.size()) - 1;
}

// ---------------------------------------------------------------- search

class KrxCurveSpanBounds::Search {
public:
    Search(const KrxCurveSpanBounds& bounds, const KrxCurve& curve, const double* P, double low, double high)
        : m_bounds(bounds), m_curve(curve), m_low(low), m_high(high) {
        std::copy(P, P + 3, m_P);
    }

    void Offer(double t, double distanceSq) {
        if (std::isfinite(distanceSq) && (!m_answer.found || distanceSq < m_answer.distanceSq)) {
            m_answer.found = true;
            m_answer.t = t;
            m_answer.distanceSq = distanceSq;
            m_bezierAnswer = false;
        }
    }

    // True when a bound cannot improve the best answer worth mentioning.
    bool Prunes(double boundSq) const {
        return m_answer.found && boundSq >= m_answer.distanceSq * (1.0 - kPruneFraction);
    }

    double NodeBound(const Node& node) const { return node.bounded ? BoxDistanceSq(node.lo, node.hi, m_P) : 0.0; }

    // firstSpan (or -1): a span searched before all others, the one that
    // holds the seed, so that the best distance is tight from the start.
    void Run(int firstSpan) {
        if (firstSpan >= 0) {
            SearchSpan(firstSpan);
            if (m_answer.exhausted) {
                return;
            }
        }
        struct Entry {
            double bound;
            int node;
            bool operator<(const Entry& other) const {
                // Smallest bound first; ties by node index, so every run visits
                // the same order.
                return bound > other.bound || (bound == other.bound && node > other.node);
            }
        };
        // A binary heap on the stack for the usual node counts.
        constexpr std::size_t kLocal = 256;
        Entry local[kLocal];
        std::vector<Entry> wide;
        Entry* heap = local;
        if (m_bounds.m_nodes.size() + 1 > kLocal) {
            wide.resize(m_bounds.m_nodes.size() + 1);
            heap = wide.data();
        }
        std::size_t size = 0;
        const int root = m_bounds.m_root;
        if (root < 0) {
            return;
        }
        heap[size++] = {NodeBound(m_bounds.m_nodes[static_cast<std::size_t>(root)]), root};
        while (size > 0) {
            std::pop_heap(heap, heap + size);
            const Entry entry = heap[--size];
            if (Prunes(entry.bound)) {
                break;  // every later entry has a bound at least as large
            }
            const Node& node = m_bounds.m_nodes[static_cast<std::size_t>(entry.node)];
            if (node.span >= 0) {
                if (node.span == firstSpan) {
                    continue;
                }
                SearchSpan(node.span);
                if (m_answer.exhausted) {
                    return;
                }
                continue;
            }
            for (const int child : {node.left, node.right}) {
                const Node& c = m_bounds.m_nodes[static_cast<std::size_t>(child)];
                if (c.b < m_low || c.a > m_high) {
                    continue;
                }
                const double bound = NodeBound(c);
                if (!Prunes(bound)) {
                    heap[size++] = {bound, child};
                    std::push_heap(heap, heap + size);
                }
            }
        }
    }

    Answer m_answer;

private:
    void SearchSpan(int index) {
        const Span& span = m_bounds.m_spans[static_cast<std::size_t>(index)];
        const double from = std::max(span.a, m_low);
        const double to = std::min(span.b, m_high);
        if (!(from <= to)) {
            return;
        }
        if (span.bezier < 0) {
            SearchSampled(span, from, to);
            return;
        }
        const int count = m_bounds.m_degree + 1;
        const double* B = m_bounds.m_bezier.data() + span.bezier;
        const double width = span.b - span.a;
        double u0 = (from - span.a) / width;
        double u1 = (to - span.a) / width;
        u0 = std::min(std::max(u0, 0.0), 1.0);
        u1 = std::min(std::max(u1, 0.0), 1.0);
        double piece[kMaxSupportedOrder * 4];
        double left[kMaxSupportedOrder * 4];
        double right[kMaxSupportedOrder * 4];
        std::memcpy(piece, B, sizeof(double) * 4 * static_cast<std::size_t>(count));
        if (u1 < 1.0) {
            SplitBezier(piece, count, u1, left, right);
            std::memcpy(piece, left, sizeof(double) * 4 * static_cast<std::size_t>(count));
        }
        if (u0 > 0.0) {
            SplitBezier(piece, count, u1 > 0.0 ? u0 / u1 : 0.0, left, right);
            std::memcpy(piece, right, sizeof(double) * 4 * static_cast<std::size_t>(count));
        }
        m_span = &span;
        // Exact end points of the range (the piece's ends are the curve's
        // points there up to rounding).
        const bool whole = u0 == 0.0 && u1 == 1.0 && span.pre >= 0;
        SearchPiece(piece, u0, u1, 0, whole ? &m_polys[0][0] : nullptr,
                    whole ? m_bounds.m_pre.data() + span.pre : nullptr, false);
    }

    double ToParameter(double u) const { return m_span->a + u * (m_span->b - m_span->a); }

    void OfferPiecePoint(const double* piece, int count, double s, double u0, double u1) {
        double point[3];
        if (s <= 0.0 || s >= 1.0) {
            const double* q = piece + (s <= 0.0 ? 0 : 4 * (count - 1));
            point[0] = q[0] / q[3];
            point[1] = q[1] / q[3];
            point[2] = q[2] / q[3];
        } else {
            BezierPoint(piece, count, s, point);
        }
        const double bezierSq = DistanceSq(point, m_P);
        if (!std::isfinite(bezierSq) || (m_answer.found && !(bezierSq < m_answer.distanceSq))) {
            return;
        }
        const double u = s <= 0.0 ? u0 : s >= 1.0 ? u1 : u0 + s * (u1 - u0);
        double t = ToParameter(u);
        t = std::min(std::max(t, m_low), m_high);
        Offer(t, bezierSq);
        // At a span's end the evaluators may already take the neighbouring
        // span (the switch lies within rounding of the end): the final answer
        // is stepped into this span when evaluation there disagrees.
        m_towards = u >= 1.0 ? m_span->a : u <= 0.0 ? m_span->b : t;
        m_bezierAnswer = true;
    }

public:
    // The answer as evaluation gives it: the distance is measured on the
    // curve itself, and an answer at a span's end whose evaluation belongs
    // to the neighbouring span is moved by a few ulps into its own span.
    void Finish() {
        if (!m_answer.found || !m_bezierAnswer) {
            return;
        }
        const double bezierSq = m_answer.distanceSq;
        double t = m_answer.t;
        double bestT = t;
        double bestSq = CurveDistanceSq(t);
        const double agree = 1e-12 * (1.0 + bezierSq);
        for (int step = 0; step < 8 && m_towards != t && !(std::fabs(bestSq - bezierSq) <= agree); ++step) {
            t = std::nextafter(t, m_towards);
            if (t < m_low || t > m_high) {
                break;
            }
            const double d = CurveDistanceSq(t);
            if (d < bestSq) {
                bestSq = d;
                bestT = t;
            }
        }
        // A foot very near the point carries the rounding of the Bezier
        // pieces, which far from the origin is many ulps of the coordinates:
        // one Newton step on the evaluated curve removes it. Only such feet
        // pay for it.
        const double scale = 1.0 + std::max({std::fabs(m_P[0]), std::fabs(m_P[1]), std::fabs(m_P[2])});
        if (bestSq <= 1e-12 * scale * scale) {
            double point[3];
            double d1[3];
            double d2[3];
            EvaluateCurve3(m_curve, bestT, point, d1, d2);
            const double r[3] = {point[0] - m_P[0], point[1] - m_P[1], point[2] - m_P[2]};
            const double g = r[0] * d1[0] + r[1] * d1[1] + r[2] * d1[2];
            const double h = d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2] + r[0] * d2[0] + r[1] * d2[1] + r[2] * d2[2];
            if (h > 0.0 && std::isfinite(g / h)) {
                const double polished = bestT - g / h;
                if (polished >= m_low && polished <= m_high) {
                    const double d = CurveDistanceSq(polished);
                    if (d < bestSq) {
                        bestSq = d;
                        bestT = polished;
                    }
                }
            }
        }
        m_answer.t = bestT;
        m_answer.distanceSq = bestSq;
    }

    // An answer in the strip just above a kink, where evaluation continues
    // the span below past the knot, is not a point of the curve as any
    // evaluator that takes the span holding t sees it: it moves onto the
    // knot or just past the strip, whichever is nearer, so that the distance
    // answered is the curve's at the parameter answered.
    void LeaveKinkStrip() {
        if (!m_answer.found || !m_bounds.m_kinked) {
            return;
        }
        const auto* family = dynamic_cast<const KrxNurbsMonoForm*>(&m_curve);
        double knot = 0.0;
        if (family == nullptr || !family->GetKnotVectorConst().IsInKinkStrip(m_answer.t, knot)) {
            return;
        }
        const double candidates[2] = {knot, std::nextafter(KrxKnotVector::SideStripEnd(knot), HUGE_VAL)};
        bool moved = false;
        for (const double t : candidates) {
            if (t < m_low || t > m_high) {
                continue;
            }
            const double d = CurveDistanceSq(t);
            if (!moved || d < m_answer.distanceSq) {
                m_answer.t = t;
                m_answer.distanceSq = d;
                moved = true;
            }
        }
    }

private:

    double CurveDistanceSq(double t) const {
        double point[3];
        EvaluateCurve3(m_curve, t, point);
        const double d = DistanceSq(point, m_P);
        return std::isfinite(d) ? d : HUGE_VAL;
    }

    // pre: the span's point-free parts (a whole span), or null (a piece of
    // it, whose polynomials are formed from its own points).
    // The polynomials of a piece in the Bernstein basis over the piece:
    // the squared distance's numerator N and denominator W (all ones for a
    // polynomial curve), the slope's sign polynomial c (with respect to the
    // whole span's parameter), and a margin for the rounding they carry.
    struct Poly {
        double N[2 * kMaxSupportedOrder];
        double W[2 * kMaxSupportedOrder];
        double c[3 * kMaxSupportedOrder];
        double margin;
    };

    // Squared distance from the point to the box of the piece's points.
    double PieceBoxDistanceSq(const double* piece, int count) const {
        double lo[3];
        double hi[3];
        const bool rational = m_bounds.m_rational;
        for (int c = 0; c < 3; ++c) {
            lo[c] = hi[c] = rational ? piece[c] / piece[3] : piece[c];
        }
        for (int i = 1; i < count; ++i) {
            const double inverse = rational ? 1.0 / piece[4 * i + 3] : 1.0;
            for (int c = 0; c < 3; ++c) {
                const double x = piece[4 * i + c] * inverse;
                lo[c] = std::min(lo[c], x);
                hi[c] = std::max(hi[c], x);
            }
        }
        return BoxDistanceSq(lo, hi, m_P);
    }

    // Fills poly's N, W and margin from a whole span's point-free parts.
    void FillDistance(const double* pre, int count, Poly& poly) const {
        const int p = count - 1;
        const int q = 2 * p;
        const int m = m_bounds.m_rational ? 3 * p - 1 : 2 * p - 1;
        const double* NA = pre + 5 + 4 * (m + 1);
        const double* NB = NA + (q + 1);
        const double* NC = NB + 3 * (q + 1);
        const double P[3] = {m_P[0] - pre[0], m_P[1] - pre[1], m_P[2] - pre[2]};
        const double P2 = P[0] * P[0] + P[1] * P[1] + P[2] * P[2];
        // Formed this way the coefficients lose digits where the point lies
        // close to the span: the margin covers the rounding of the terms,
        // here and through the halvings below.
        const double size = pre[3] + std::sqrt(P2) * pre[4];
        poly.margin = 1e-13 * size * size;
        for (int k = 0; k <= q; ++k) {
            poly.N[k] = NA[k] - (NB[3 * k] * P[0] + NB[3 * k + 1] * P[1] + NB[3 * k + 2] * P[2]) + P2 * NC[k];
            poly.W[k] = NC[k];
        }
    }

    // Fills poly's c from a whole span's point-free parts.
    void FillSlope(const double* pre, int count, Poly& poly) const {
        const int p = count - 1;
        const int m = m_bounds.m_rational ? 3 * p - 1 : 2 * p - 1;
        const double* SA = pre + 5;
        const double* SB = SA + (m + 1);
        const double P[3] = {m_P[0] - pre[0], m_P[1] - pre[1], m_P[2] - pre[2]};
        for (int k = 0; k <= m; ++k) {
            poly.c[k] = SA[k] - (SB[3 * k] * P[0] + SB[3 * k + 1] * P[1] + SB[3 * k + 2] * P[2]);
        }
    }

    // True when the piece's polynomials show that it cannot improve the best
    // answer worth mentioning. N and W are convex combinations of their
    // coefficients with the same basis values and W's coefficients are
    // positive (positive weights), so the squared distance N / W is at least
    // the smallest ratio N[k] / W[k] (less the margin); that ratio reaches
    // the threshold when every N[k] reaches the threshold times W[k], which
    // needs no division.
    bool PolyPrunes(const Poly& poly, int count) const {
        if (!m_answer.found) {
            return false;
        }
        const double threshold = m_answer.distanceSq * (1.0 - kPruneFraction);
        if (!(threshold > 0.0)) {
            return true;  // any bound (at least 0) reaches it
        }
        const int q = 2 * (count - 1);
        for (int k = 0; k <= q; ++k) {
            const double w = m_bounds.m_rational ? poly.W[k] : 1.0;
            if (!(poly.N[k] - poly.margin >= threshold * w)) {
                return false;
            }
        }
        return true;
    }

    // poly: the piece's polynomials (pre: a whole span's point-free parts
    // to fill them from first), or null: a piece that forms them from its
    // own points. leftHalf: below the span piece, the piece is the first
    // half of its parent (else the second).
    void SearchPiece(const double* piece, double u0, double u1, int depth, Poly* poly, const double* pre,
                     bool leftHalf) {
        if (++m_pieces > kMaxPieces) {
            m_answer.exhausted = true;
            return;
        }
        const int count = m_bounds.m_degree + 1;
        // The box first for a piece without its polynomials at hand; the
        // others go straight to the coefficient bound (a whole span's box
        // was tested on the way down the tree).
        if (poly == nullptr && Prunes(PieceBoxDistanceSq(piece, count))) {
            return;
        }
        if (pre != nullptr) {
            FillDistance(pre, count, *poly);
        }
        if (poly != nullptr ? PolyPrunes(*poly, count) : Prunes(DistanceBound(piece, count))) {
            return;
        }
        // A half's outer end is its parent's, offered already.
        if (depth == 0 || !leftHalf) {
            OfferPiecePoint(piece, count, 0.0, u0, u1);
        }
        if (depth == 0 || leftHalf) {
            OfferPiecePoint(piece, count, 1.0, u0, u1);
        }
        if (count < 2) {
            return;
        }
        double own[3 * kMaxSupportedOrder];
        double* c = own;
        int m = 0;
        if (poly != nullptr) {
            if (pre != nullptr) {
                FillSlope(pre, count, *poly);
            }
            c = poly->c;
            m = m_bounds.m_rational ? 3 * (count - 1) - 1 : 2 * (count - 1) - 1;
            // c is taken with respect to the whole span's parameter: 2^depth
            // times the piece's own slope coefficients.
            m_slopeScale = SlopeScale(piece, count) * static_cast<double>(1L << depth);
        } else {
            m = SlopeCoefficients(piece, count, c);
        }
        const double zero = kZeroFraction * m_slopeScale;
        int changes = 0;
        int firstSign = 0;
        int lastSign = 0;
        for (int k = 0; k <= m; ++k) {
            const int sign = c[k] > zero ? 1 : c[k] < -zero ? -1 : 0;
            if (sign == 0) {
                continue;
            }
            if (firstSign == 0) {
                firstSign = sign;
            } else if (sign != lastSign) {
                ++changes;
            }
            lastSign = sign;
        }
        if (changes == 0) {
            return;  // monotone distance (or constant): the ends hold the minimum
        }
        if (changes == 1 && firstSign > 0) {
            return;  // a single maximum inside: the ends hold the minimum
        }
        if (changes == 1 && c[0] < 0.0 && c[m] > 0.0) {
            // One root from falling to rising distance: the piece's minimum.
            OfferPiecePoint(piece, count, SolveBracketedRoot(c, m), u0, u1);
            return;
        }
        if (depth >= kMaxDepth) {
            // Left with a piece far below any useful size: its middle stands
            // for it (and its one root, where the ends bracket one).
            OfferPiecePoint(piece, count, 0.5, u0, u1);
            if (c[0] < 0.0 && c[m] > 0.0) {
                OfferPiecePoint(piece, count, SolveBracketedRoot(c, m), u0, u1);
            }
            return;
        }
        double left[kMaxSupportedOrder * 4];
        double right[kMaxSupportedOrder * 4];
        SplitBezier(piece, count, 0.5, left, right);
        const double um = 0.5 * (u0 + u1);
        // The half whose outer end lies nearer first: a good best distance
        // early prunes more of the other.
        double a[3];
        double b[3];
        const double* qa = left;
        const double* qb = right + 4 * (count - 1);
        for (int k = 0; k < 3; ++k) {
            a[k] = qa[k] / qa[3];
            b[k] = qb[k] / qb[3];
        }
        const bool leftFirst = !(DistanceSq(b, m_P) < DistanceSq(a, m_P));
        Poly* leftPoly = nullptr;
        Poly* rightPoly = nullptr;
        if (poly != nullptr && depth + 1 <= kPolySplitDepth) {
            // Slots by depth: the first half's search uses deeper ones only,
            // so the second half's polynomials wait untouched.
            leftPoly = &m_polys[depth + 1][0];
            rightPoly = &m_polys[depth + 1][1];
            const int q = 2 * (count - 1);
            // A polynomial curve's W stays all ones (PolyPrunes does not read it).
            const double* from[3] = {poly->N, poly->c, poly->W};
            const int degree[3] = {q, m, q};
            double* const toLeft[3] = {leftPoly->N, leftPoly->c, leftPoly->W};
            double* const toRight[3] = {rightPoly->N, rightPoly->c, rightPoly->W};
            SplitHalves(m_bounds.m_rational ? 3 : 2, from, degree, toLeft, toRight);
            leftPoly->margin = rightPoly->margin = poly->margin;
        }
        SearchPiece(leftFirst ? left : right, leftFirst ? u0 : um, leftFirst ? um : u1, depth + 1,
                    leftFirst ? leftPoly : rightPoly, nullptr, leftFirst);
        if (m_answer.exhausted) {
            return;
        }
        SearchPiece(leftFirst ? right : left, leftFirst ? um : u0, leftFirst ? u1 : um, depth + 1,
                    leftFirst ? rightPoly : leftPoly, nullptr, !leftFirst);
    }

    // The size against which a slope coefficient of the piece counts as zero
    // (the same as SlopeCoefficients sets).
    double SlopeScale(const double* piece, int count) const {
        const int p = count - 1;
        if (!m_bounds.m_rational) {
            double maxD = 0.0;
            double maxE = 0.0;
            for (int j = 0; j <= p; ++j) {
                double n = 0.0;
                double e = 0.0;
                for (int k = 0; k < 3; ++k) {
                    if (j < p) {
                        const double d = piece[4 * (j + 1) + k] - piece[4 * j + k];
                        n += d * d;
                    }
                    const double x = piece[4 * j + k] - m_P[k];
                    e += x * x;
                }
                maxD = std::max(maxD, n);
                maxE = std::max(maxE, e);
            }
            return std::sqrt(maxD * maxE);
        }
        double maxX = 0.0;
        double maxW = 0.0;
        double maxDX = 0.0;
        double maxDW = 0.0;
        double maxV = 0.0;
        for (int i = 0; i <= p; ++i) {
            const double* q = piece + 4 * i;
            double nx = 0.0;
            double nv = 0.0;
            for (int k = 0; k < 3; ++k) {
                nx += q[k] * q[k];
                const double v = q[k] - m_P[k] * q[3];
                nv += v * v;
            }
            maxX = std::max(maxX, nx);
            maxV = std::max(maxV, nv);
            maxW = std::max(maxW, std::fabs(q[3]));
            if (i < p) {
                const double* r = q + 4;
                double nd = 0.0;
                for (int k = 0; k < 3; ++k) {
                    const double d = r[k] - q[k];
                    nd += d * d;
                }
                maxDX = std::max(maxDX, nd);
                maxDW = std::max(maxDW, std::fabs(r[3] - q[3]));
            }
        }
        return (std::sqrt(maxDX) * maxW + std::sqrt(maxX) * maxDW) * std::sqrt(maxV);
    }

    // A lower bound of the squared distance over the piece. The squared
    // distance is |X - P w|^2 / w^2, a quotient of two polynomials of degree
    // 2p; written in the Bernstein basis both are convex combinations of
    // their coefficients with the same basis values, so with the denominator's
    // coefficients all positive (positive weights) the quotient is at least
    // the smallest ratio of coefficients. Much tighter than the box for
    // points far away.
    double DistanceBound(const double* piece, int count) const {
        const Binomials& binomial = GetBinomials();
        const int p = count - 1;
        const bool rational = m_bounds.m_rational;
        // The coefficients scaled by their binomials, so that the product's
        // scaled coefficients are plain convolutions (symmetric here).
        double V[kMaxSupportedOrder][3];
        double W[kMaxSupportedOrder];
        for (int j = 0; j <= p; ++j) {
            const double* q = piece + 4 * j;
            const double f = binomial(p, j);
            for (int k = 0; k < 3; ++k) {
                V[j][k] = f * (q[k] - m_P[k] * q[3]);
            }
            W[j] = f * q[3];
            if (!(q[3] > 0.0)) {
                return 0.0;
            }
        }
        double smallest = HUGE_VAL;
        for (int k = 0; k <= 2 * p; ++k) {
            double sum = 0.0;
            double weight = 0.0;
            const int first = std::max(0, k - p);
            const int last = std::min(p, k);
            for (int i = first, l = last; i < l; ++i, --l) {
                sum += 2.0 * (V[i][0] * V[l][0] + V[i][1] * V[l][1] + V[i][2] * V[l][2]);
                weight += 2.0 * W[i] * W[l];
            }
            if ((k & 1) == 0) {
                const int h = k / 2;
                sum += V[h][0] * V[h][0] + V[h][1] * V[h][1] + V[h][2] * V[h][2];
                weight += W[h] * W[h];
            }
            // Polynomial pieces: the weights are all one and so is every
            // scaled coefficient of w^2 over its binomial.
            smallest = std::min(smallest, rational ? sum / weight : sum / binomial(2 * p, k));
        }
        if (!(smallest > 0.0)) {
            return 0.0;
        }
        // Rounding of the sums: keep the bound a little below.
        return smallest * (1.0 - 1e-13);
    }

    // Bernstein coefficients of a polynomial with the sign of the derivative
    // of the squared distance over the piece; returns its degree. Also sets
    // the scale against which a coefficient counts as zero.
    int SlopeCoefficients(const double* piece, int count, double* c) {
        const Binomials& binomial = GetBinomials();
        const int p = count - 1;
        // Products of Bernstein polynomials: with every coefficient scaled
        // by its binomial the product's scaled coefficients are plain
        // convolutions; one division per coefficient at the end.
        if (!m_bounds.m_rational) {
            // (C - P) . C' with C' from the differences of the points.
            double D[kMaxSupportedOrder][3];
            double E[kMaxSupportedOrder][3];
            double maxD = 0.0;
            double maxE = 0.0;
            for (int i = 0; i < p; ++i) {
                const double f = binomial(p - 1, i);
                double n = 0.0;
                for (int k = 0; k < 3; ++k) {
                    const double d = piece[4 * (i + 1) + k] - piece[4 * i + k];
                    n += d * d;
                    D[i][k] = f * d;
                }
                maxD = std::max(maxD, n);
            }
            for (int j = 0; j <= p; ++j) {
                const double f = binomial(p, j);
                double n = 0.0;
                for (int k = 0; k < 3; ++k) {
                    const double e = piece[4 * j + k] - m_P[k];
                    n += e * e;
                    E[j][k] = f * e;
                }
                maxE = std::max(maxE, n);
            }
            const int m = 2 * p - 1;
            for (int k = 0; k <= m; ++k) {
                double sum = 0.0;
                for (int i = std::max(0, k - p); i <= std::min(p - 1, k); ++i) {
                    const int j = k - i;
                    sum += D[i][0] * E[j][0] + D[i][1] * E[j][1] + D[i][2] * E[j][2];
                }
                c[k] = sum / binomial(m, k);
            }
            m_slopeScale = std::sqrt(maxD * maxE);
            return m;
        }
        // Rational: C = X / w, C' = (X' w - X w') / w^2, C - P = (X - P w) / w;
        // with w > 0 the sign is that of U . V, U = X' w - X w', V = X - P w.
        const int mu = 2 * p - 1;
        double DX[kMaxSupportedOrder][3];
        double DW[kMaxSupportedOrder];
        double SX[kMaxSupportedOrder][3];
        double SW[kMaxSupportedOrder];
        double V[kMaxSupportedOrder][3];
        double U[2 * kMaxSupportedOrder][3];
        double maxX = 0.0;
        double maxW = 0.0;
        double maxDX = 0.0;
        double maxDW = 0.0;
        double maxV = 0.0;
        for (int i = 0; i <= p; ++i) {
            const double* q = piece + 4 * i;
            const double f = binomial(p, i);
            double nx = 0.0;
            double nv = 0.0;
            for (int k = 0; k < 3; ++k) {
                nx += q[k] * q[k];
                const double v = q[k] - m_P[k] * q[3];
                nv += v * v;
                V[i][k] = f * v;
                SX[i][k] = f * q[k];
            }
            SW[i] = f * q[3];
            maxX = std::max(maxX, nx);
            maxV = std::max(maxV, nv);
            maxW = std::max(maxW, std::fabs(q[3]));
            if (i < p) {
                const double* r = q + 4;
                const double g = binomial(p - 1, i);
                double nd = 0.0;
                for (int k = 0; k < 3; ++k) {
                    const double d = r[k] - q[k];
                    nd += d * d;
                    DX[i][k] = g * d;
                }
                DW[i] = g * (r[3] - q[3]);
                maxDX = std::max(maxDX, nd);
                maxDW = std::max(maxDW, std::fabs(r[3] - q[3]));
            }
        }
        // U scaled by its binomials (degree mu).
        for (int k = 0; k <= mu; ++k) {
            double sum[3] = {0.0, 0.0, 0.0};
            for (int i = std::max(0, k - p); i <= std::min(p - 1, k); ++i) {
                const int j = k - i;
                for (int a = 0; a < 3; ++a) {
                    sum[a] += DX[i][a] * SW[j] - SX[j][a] * DW[i];
                }
            }
            U[k][0] = sum[0];
            U[k][1] = sum[1];
            U[k][2] = sum[2];
        }
        const int m = mu + p;
        for (int k = 0; k <= m; ++k) {
            double sum = 0.0;
            for (int i = std::max(0, k - p); i <= std::min(mu, k); ++i) {
                const int j = k - i;
                sum += U[i][0] * V[j][0] + U[i][1] * V[j][1] + U[i][2] * V[j][2];
            }
            c[k] = sum / binomial(m, k);
        }
        m_slopeScale = (std::sqrt(maxDX) * maxW + std::sqrt(maxX) * maxDW) * std::sqrt(maxV);
        return m;
    }

    // A span without a Bezier form: dense samples of the curve itself, each
    // discrete minimum refined inside the bracket of its neighbours.
    void SearchSampled(const Span& span, double from, double to) {
        const int n = std::max(span.samples, 2);
        std::vector<double> t(static_cast<std::size_t>(n + 1));
        std::vector<double> f(static_cast<std::size_t>(n + 1));
        for (int i = 0; i <= n; ++i) {
            t[static_cast<std::size_t>(i)] = i == n ? to : from + (to - from) * i / n;
            double point[3];
            EvaluateCurve3(m_curve, t[static_cast<std::size_t>(i)], point);
            f[static_cast<std::size_t>(i)] = Finite3(point) ? DistanceSq(point, m_P) : HUGE_VAL;
            Offer(t[static_cast<std::size_t>(i)], f[static_cast<std::size_t>(i)]);
        }
        for (int i = 0; i <= n; ++i) {
            const double fi = f[static_cast<std::size_t>(i)];
            const bool left = i == 0 || fi <= f[static_cast<std::size_t>(i - 1)];
            const bool right = i == n || fi <= f[static_cast<std::size_t>(i + 1)];
            if (!left || !right || !std::isfinite(fi)) {
                continue;
            }
            if (i > 0) {
                Refine(t[static_cast<std::size_t>(i - 1)], t[static_cast<std::size_t>(i)]);
            }
            if (i < n) {
                Refine(t[static_cast<std::size_t>(i)], t[static_cast<std::size_t>(i + 1)]);
            }
        }
    }

    // Slope (C - P) . C' and its derivative at t; false when not finite.
    bool Slope(double t, double& g, double& dg, double& distanceSq) const {
        double C[3];
        double D1[3];
        double D2[3];
        EvaluateCurve3(m_curve, t, C, D1, D2);
        double w[3] = {C[0] - m_P[0], C[1] - m_P[1], C[2] - m_P[2]};
        g = w[0] * D1[0] + w[1] * D1[1] + w[2] * D1[2];
        dg = D1[0] * D1[0] + D1[1] * D1[1] + D1[2] * D1[2] + w[0] * D2[0] + w[1] * D2[1] + w[2] * D2[2];
        distanceSq = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
        return std::isfinite(g) && std::isfinite(dg) && std::isfinite(distanceSq);
    }

    // Golden-section search of the distance over [a, b], where the slope
    // gives no bracket (a kink, or a slope that does not change sign).
    void Golden(double a, double b) {
        const double g = 0.5 * (std::sqrt(5.0) - 1.0);
        double x1 = b - g * (b - a);
        double x2 = a + g * (b - a);
        double f1 = CurveDistanceSq(x1);
        double f2 = CurveDistanceSq(x2);
        for (int k = 0; k < 60 && b - a > 1e-15 * std::max(1.0, std::fabs(a)); ++k) {
            if (f1 < f2) {
                b = x2;
                x2 = x1;
                f2 = f1;
                x1 = b - g * (b - a);
                f1 = CurveDistanceSq(x1);
            } else {
                a = x1;
                x1 = x2;
                f1 = f2;
                x2 = a + g * (b - a);
                f2 = CurveDistanceSq(x2);
            }
        }
        Offer(x1, f1);
        Offer(x2, f2);
    }


    // A root of the slope inside [a, b] where it runs from negative to
    // positive: a distance minimum.
    void Refine(double a, double b) {
        double ga = 0.0;
        double gb = 0.0;
        double dga = 0.0;
        double dgb = 0.0;
        double fa = 0.0;
        double fb = 0.0;
        // Just inside the bracket, so that a kink at a span end is seen from
        // the bracket's own side.
        const double inset = 1e-9 * (b - a);
        if (!Slope(a + inset, ga, dga, fa) || !Slope(b - inset, gb, dgb, fb) || !(ga < 0.0 && gb > 0.0)) {
            Golden(a, b);
            return;
        }
        double lo = a;
        double hi = b;
        double x = 0.5 * (a + b);
        for (int iteration = 0; iteration < 100; ++iteration) {
            double g = 0.0;
            double dg = 0.0;
            double f = 0.0;
            if (!Slope(x, g, dg, f)) {
                return;
            }
            Offer(x, f);
            if (g == 0.0) {
                return;
            }
            if (g < 0.0) {
                lo = x;
            } else {
                hi = x;
            }
            double next = dg > 0.0 ? x - g / dg : 0.5 * (lo + hi);
            if (!(next > lo && next < hi)) {
                next = 0.5 * (lo + hi);
            }
            if (std::fabs(next - x) <= 4e-16 * std::max(1.0, std::fabs(x))) {
                return;
            }
            x = next;
        }
    }

    const KrxCurveSpanBounds& m_bounds;
    const KrxCurve& m_curve;
    double m_P[3];
    double m_low;
    double m_high;
    const Span* m_span = nullptr;
    long m_pieces = 0;
    double m_slopeScale = 0.0;
    double m_towards = 0.0;
    bool m_bezierAnswer = false;
    Poly m_polys[kPolySplitDepth + 1][2];
};

KrxCurveSpanBounds::Answer KrxCurveSpanBounds::FindNearest(const KrxCurve& curve, const double* P, double low,
                                                           double high, double initialT,
                                                           double initialDistanceSq) const {
    Search search(*this, curve, P, low, high);
    int firstSpan = -1;
    if (initialDistanceSq >= 0.0) {
        search.Offer(initialT, initialDistanceSq);
        const auto after = std::upper_bound(m_spans.begin(), m_spans.end(), initialT,
                                            [](double t, const Span& span) { return t < span.a; });
        if (after != m_spans.begin()) {
            const int index = static_cast<int>(after - m_spans.begin()) - 1;
            if (initialT <= m_spans[static_cast<std::size_t>(index)].b) {
                firstSpan = index;
            }
        }
    }
    search.Run(firstSpan);
    search.Finish();
    search.LeaveKinkStrip();
    Answer answer = search.m_answer;
    if (answer.exhausted) {
        answer.found = false;
    }
    return answer;
}
