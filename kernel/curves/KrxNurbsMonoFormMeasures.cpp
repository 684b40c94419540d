// Measures of the forms of a curve family: arc length, control-polygon
// length, the point of largest curvature, principal normals and torsion.
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsMonoFormEvalKernels.h"
#include "kernel/curves/KrxLargestOnPieces.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxLengthOp.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxVec3.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kTorsionMinimum = 1e-8;
// Below this squared speed a curve has no curvature (as the evaluator's).
constexpr double kScanZeroSpeedSquared = 1e-15;
// Samples the largest-curvature search takes at most per interval.
constexpr int kLargestCurvatureSamples = 1 << 20;
// Highest order whose span polynomial is taken from the evaluator's
// derivatives (it gives at most five).
constexpr int kTaylorMaxOrder = 6;

// The curvature of form 0 at many parameters, sampled span by span: on a
// span the form is one polynomial, so its Taylor coefficients at the span's
// middle (homogeneous, weight last for a rational form) are taken once and
// each sample is a Horner sum instead of an interval search and a fresh
// basis. The span's own polynomial also gives the one-sided limits at its
// knots, which is where the sides of a C0 or C1 joint differ. Families this
// does not cover go to the evaluator with the side asked for.
class SpanCurvatureScan {
public:
    explicit SpanCurvatureScan(const KrxNurbsMonoForm& curve)
        : m_curve(curve),
          m_knots(curve.GetKnotVectorConst()),
          m_order(m_knots.GetOrder()),
          m_storage(curve.GetStorageDimension()),
          m_rational(curve.IsRational()) {
        m_usable = !m_knots.IsPeriodic() && m_order >= 1 && m_order <= kTaylorMaxOrder &&
                   m_storage == (m_rational ? 4 : 3) && m_knots.GetNumberOfKnots() >= 2;
    }

    // The square of the curvature (the search compares squares and takes
    // one root at the end). fromLeft: at a knot, the limit from the span
    // that ends there.
    double SquaredCurvatureAt(double t, bool fromLeft) {
        if (!m_usable) {
            const double k = SidedCurvature(t, fromLeft);
            return k * k;
        }
        const SpanPolynomial* span = m_span;
        const bool inside = span != nullptr && t >= span->a && t <= span->b && !(t == span->a && fromLeft && span->lo > 0) &&
                            !(t == span->b && !fromLeft && span->lo + 2 < m_knots.GetNumberOfKnots());
        if (!inside) {
            Locate(t, fromLeft);
            span = m_span;
        }
        const double x = t - span->middle;
        double h[3][4];
        if (!m_rational) {
            // Only the derivatives count: their own polynomials.
            for (int c = 0; c < 3; ++c) {
                const double* a1 = span->first[c];
                const double* a2 = span->second[c];
                double d1 = a1[m_order - 2];
                for (int k = m_order - 3; k >= 0; --k) {
                    d1 = d1 * x + a1[k];
                }
                double d2 = m_order >= 3 ? a2[m_order - 3] : 0.0;
                for (int k = m_order - 4; k >= 0; --k) {
                    d2 = d2 * x + a2[k];
                }
                h[1][c] = d1;
                h[2][c] = d2;
            }
            return SquaredCurvature(h[1], h[2]);
        }
        for (int c = 0; c < m_storage; ++c) {
            const double* a = span->coefficients[c];
            double v = a[m_order - 1], d1 = 0.0, d2 = 0.0;
            for (int k = m_order - 2; k >= 0; --k) {
                d2 = d2 * x + 2.0 * d1;
                d1 = d1 * x + v;
                v = v * x + a[k];
            }
            h[0][c] = v;
            h[1][c] = d1;
            h[2][c] = d2;
        }
        if (!m_rational) {
            return SquaredCurvature(h[1], h[2]);
        }
        // Quotient rule, as the evaluator divides by the weight.
        const double W = std::max(h[0][3], KrxCurveEvalKernels::kWeightFloor);
        double d1[3], d2[3];
        for (int c = 0; c < 3; ++c) {
            const double p = h[0][c] / W;
            d1[c] = (h[1][c] - h[1][3] * p) / W;
            d2[c] = (h[2][c] - 2.0 * h[1][3] * d1[c] - h[2][3] * p) / W;
        }
        return SquaredCurvature(d1, d2);
    }

private:
    // |d1 x d2|^2 / |d1|^6 as (|d1|^2 |d2|^2 - (d1.d2)^2) / |d1|^6, 0 where
    // the curve stands still (as the evaluator's curvature).
    static double SquaredCurvature(const double* d1, const double* d2) {
        const double a = d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2];
        const double b = d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2];
        const double c = d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2];
        if (a < kScanZeroSpeedSquared) {
            return 0.0;
        }
        const double q = (a * b - c * c) / (a * a * a);
        return q > 0.0 ? q : 0.0;
    }

    double SidedCurvature(double t, bool fromLeft) const {
        const int g = m_curve.GetDimension();
        if (g != 3) {
            return m_curve.CurvatureAt(t, 0);
        }
        double p[3], d1[3], d2[3];
        m_curve.EvaluateFormRaw(t, fromLeft, 0, p, d1, d2);
        return CurvatureFromDerivativesRaw(d1, d2, 3);
    }

    // The span [knot(lo), knot(lo + 1)] that holds t (at a knot: the one
    // ending there when fromLeft, else the one starting there; the end spans
    // hold what lies beyond the domain), its polynomial built or taken from
    // the few kept (a refinement goes back and forth between neighbours).
    void Locate(double t, bool fromLeft) {
        const int m = m_knots.GetNumberOfKnots();
        const std::vector<double>& knots = m_knots.GetKnots();
        // Whether t lies after knot i (on its right side at the knot).
        const auto after = [&](int i) {
            const double k = knots[static_cast<std::size_t>(i)];
            return k < t || (k == t && !fromLeft);
        };
        int lo = 0, hi = m - 1;  // the answer lies in [lo, hi - 1]
        // Samples stream from left to right and a refinement steps over to a
        // neighbour: the spans beside the one in use are looked at first.
        if (m_span != nullptr) {
            const int c = m_span->lo;
            if (c + 1 <= m - 2 && after(c + 1)) {
                lo = c + 1;
                if (!after(c + 2)) {
                    hi = c + 2;
                }
            } else {
                hi = c + 1;
                if (c >= 1 && after(c - 1)) {
                    lo = c - 1;
                }
            }
        }
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (after(mid)) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        // Spans already built are kept: a refinement comes back to them.
        if (m_slotOf.empty()) {
            m_slotOf.assign(static_cast<std::size_t>(m), -1);
            // Room for every span at once: the spans' addresses stay.
            m_kept.reserve(static_cast<std::size_t>(m - 1));
        }
        int& slot = m_slotOf[static_cast<std::size_t>(lo)];
        if (slot >= 0) {
            m_span = &m_kept[static_cast<std::size_t>(slot)];
            return;
        }
        slot = static_cast<int>(m_kept.size());
        m_kept.emplace_back();
        SpanPolynomial& span = m_kept.back();
        m_span = &span;
        span.lo = lo;
        span.a = knots[static_cast<std::size_t>(lo)];
        span.b = knots[static_cast<std::size_t>(lo) + 1];
        span.middle = 0.5 * (span.a + span.b);
        // Form 0 is the first block of the family's values.
        const std::size_t block = static_cast<std::size_t>(m_storage) * m_curve.GetNumberOfForms();
        m_values.resize(static_cast<std::size_t>(m_order) * block);
        double* rows[kTaylorMaxOrder] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        for (int j = 0; j < m_order; ++j) {
            rows[j] = m_values.data() + j * block;
        }
        m_curve.EvaluateFormsDirect(span.middle, true, rows[0], rows[1], rows[2], rows[3], rows[4], rows[5]);
        // Taylor coefficients D^j / j!; the derivatives' polynomials take
        // theirs straight from the derivatives (D^(k+1) / k!, D^(k+2) / k!).
        static constexpr double kInverseFactorial[kTaylorMaxOrder] = {1.0, 1.0, 1.0 / 2.0, 1.0 / 6.0, 1.0 / 24.0,
                                                                      1.0 / 120.0};
        for (int c = 0; c < m_storage; ++c) {
            if (m_rational) {
                for (int j = 0; j < m_order; ++j) {
                    span.coefficients[c][j] = rows[j][c] * kInverseFactorial[j];
                }
            }
            for (int k = 0; k + 1 < m_order; ++k) {
                span.first[c][k] = rows[k + 1][c] * kInverseFactorial[k];
            }
            for (int k = 0; k + 2 < m_order; ++k) {
                span.second[c][k] = rows[k + 2][c] * kInverseFactorial[k];
            }
        }
    }

    // Filled by Locate as far as the order needs, never cleared first.
    struct SpanPolynomial {
        SpanPolynomial() {}
        int lo;
        double a, b, middle;
        double coefficients[4][kTaylorMaxOrder];
        double first[4][kTaylorMaxOrder];
        double second[4][kTaylorMaxOrder];
    };
    const KrxNurbsMonoForm& m_curve;
    const KrxKnotVector& m_knots;
    const int m_order;
    const int m_storage;
    const bool m_rational;
    bool m_usable = false;
    // The spans built, in the order built, and each knot interval's place
    // among them (-1: not built).
    std::vector<SpanPolynomial> m_kept;
    std::vector<int> m_slotOf;
    // The span in use, none at first.
    const SpanPolynomial* m_span = nullptr;
    std::vector<double> m_values;
};

}  // namespace

// ---- lengths

double KrxNurbsMonoForm::Length(double a, double b, int form) const {
    // The length operator only reads the curve; it holds a reference for its
    // lifetime, which ends here.
    KrxCurveLength length(const_cast<KrxNurbsMonoForm*>(this), form, 0.001);
    return length.Length(a, b);
}

double KrxNurbsMonoForm::GetFormLength(int form) const {
    return Length(GetStartParameter(), GetEndParameter(), form);
}

double KrxNurbsMonoForm::ControlPolygonLength(int form, int first, int last) const {
    const int n = GetNumberOfControlPoints();
    if (form < 0 || form >= m_formCount || n < 1) {
        return 0.0;
    }
    if (first < 0 || last < 0 || first >= last || last >= n) {
        first = 0;
        last = n - 1;
    }
    std::vector<double> a;
    std::vector<double> b;
    double length = 0.0;
    GetControlPoint(form, first, a);
    for (int i = first + 1; i <= last; ++i) {
        GetControlPoint(form, i, b);
        double sum = 0.0;
        for (int c = 0; c < m_dimension; ++c) {
            const double d = b[static_cast<std::size_t>(c)] - a[static_cast<std::size_t>(c)];
            sum += d * d;
        }
        length += std::sqrt(sum);
        a.swap(b);
    }
    return length;
}

// ---- curvature extremum

double KrxNurbsMonoForm::FindMaxCurvaturePoint(Krx3DPoint& point, int samples, double* parameter,
                                               bool perSpan) const {
    if (GetDimension() != 3 || m_formCount < 1) {
        return -1.0;
    }
    const int N = GetTotalNumberOfControlPoints();
    const int c = 2 * N - 1;
    // The count is bounded: a caller's factor never overflows it nor asks
    // for more samples than any curve needs.
    int count;
    if (samples >= 1) {
        count = static_cast<int>(std::min<long long>(static_cast<long long>(samples) * std::max(c, 40),
                                                     kLargestCurvatureSamples));
    } else if (samples == -1) {
        count = 3;
    } else {
        count = std::min(c, kLargestCurvatureSamples);
    }
    const int m = m_knots.GetNumberOfKnots();
    KrxLargestOnPieces best;
    best.t = GetStartParameter();
    if (m >= 2 && count >= 1) {
        // The pieces: every span when sampled span by span, else the runs
        // between the knots where the curvature may jump (below C2), whose
        // both sides are taken.
        // The knots between: corners of the curvature.
        std::vector<double> breaks, corners;
        const int order = m_knots.GetOrder();
        const double start = GetStartParameter(), end = GetEndParameter();
        if (!perSpan) {
            breaks.push_back(start);
        }
        for (int i = 0; i < m; ++i) {
            const double k = m_knots.GetKnot(i);
            if (perSpan || (k > start && k < end && m_knots.GetMultiplicity(i) >= order - 2)) {
                breaks.push_back(k);
            } else if (k > start && k < end) {
                corners.push_back(k);
            }
        }
        if (!perSpan) {
            breaks.push_back(end);
        }
        SpanCurvatureScan scan(*this);
        best = KrxFindLargestOnPieces(breaks, corners, count, perSpan,
                                      [&](double t, bool fromLeft) { return scan.SquaredCurvatureAt(t, fromLeft); });
        if (best.value > 0.0) {
            best.value = std::sqrt(best.value);
        }
    }
    double P[3] = {0.0, 0.0, 0.0};
    EvaluateFormRaw(best.t, best.fromLeft, 0, P);
    point = Krx3DPoint(P[0], P[1], P[2]);
    if (parameter != nullptr) {
        *parameter = best.t;
    }
    return best.value;
}

// ---- principal normals

void KrxNurbsMonoForm::GetFormPrincipalNormalRaw(double t, int form, double* normal) const {
    const int g = GetDimension();
    if (g != 3) {
        if (g > 0) {
            std::fill(normal, normal + g, 0.0);
        }
        return;
    }
    double B[3];
    GetFormBinormalRaw(t, form, B);
    double P[3];
    double D1[3];
    EvaluateFormRaw(t, true, form, P, D1);
    Krx3DVector T(D1[0], D1[1], D1[2]);
    T.Normalize();
    Vec3Cross(B, T.GetData(), normal);
}

void KrxNurbsMonoForm::GetFormPrincipalNormal(double t, int form, Krx3DVector& normal) const {
    if (GetDimension() != 3) {
        return;
    }
    double N[3];
    GetFormPrincipalNormalRaw(t, form, N);
    normal = Krx3DVector(N[0], N[1], N[2]);
}

void KrxNurbsMonoForm::GetPrincipalNormalsRaw(double t, double* normals) const {
    const int g = std::max(GetDimension(), 0);
    for (int f = 0; f < m_formCount; ++f) {
        GetFormPrincipalNormalRaw(t, f, normals + static_cast<std::size_t>(f) * g);
    }
}

void KrxNurbsMonoForm::GetPrincipalNormals(double t, std::vector<double>& normals) const {
    const int g = std::max(GetDimension(), 0);
    normals.resize(static_cast<std::size_t>(g) * static_cast<std::size_t>(std::max(m_formCount, 0)));
    if (!normals.empty()) {
        GetPrincipalNormalsRaw(t, normals.data());
    }
}

// ---- torsion

double TorsionFromDerivatives(const double* d1, const double* d2, const double* d3) {
    double b[3];
    Vec3Cross(d1, d2, b);
    const double s = Vec3SquaredLength(b);
    if (!(s > kTorsionMinimum)) {
        return 0.0;
    }
    return Vec3Dot(b, d3) / s;
}

double TorsionFromDerivatives(const std::vector<double>& d1, const std::vector<double>& d2,
                              const std::vector<double>& d3) {
    if (d1.size() != 3 || d2.size() != 3 || d3.size() != 3) {
        return 0.0;
    }
    return TorsionFromDerivatives(d1.data(), d2.data(), d3.data());
}

double KrxNurbsMonoForm::GetFormTorsion(double t, int form) const {
    if (GetDimension() != 3 || form < 0 || form >= m_formCount) {
        return 0.0;
    }
    std::vector<double> P;
    std::vector<double> D1;
    std::vector<double> D2;
    std::vector<double> D3;
    EvaluateForm(t, form, P, D1, D2, D3);
    return TorsionFromDerivatives(D1, D2, D3);
}

void KrxNurbsMonoForm::GetTorsionsRaw(double t, double* torsions) const {
    for (int f = 0; f < m_formCount; ++f) {
        torsions[f] = GetFormTorsion(t, f);
    }
}

void KrxNurbsMonoForm::GetTorsions(double t, std::vector<double>& torsions) const {
    torsions.resize(static_cast<std::size_t>(std::max(m_formCount, 0)));
    if (!torsions.empty()) {
        GetTorsionsRaw(t, torsions.data());
    }
}
