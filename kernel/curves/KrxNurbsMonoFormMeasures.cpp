// Measures of the forms of a curve family: arc length, control-polygon
// length, the point of largest curvature, principal normals and torsion.
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsMonoFormEvalKernels.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxLengthOp.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxVec3.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kTorsionMinimum = 1e-8;
// Highest order whose span polynomial is taken from the evaluator's
// derivatives (it gives at most five).
constexpr int kTaylorMaxOrder = 6;

// The curvature of form 0 at many parameters, sampled span by span: on the
// open inside of a span the form is one polynomial, so its Taylor
// coefficients at the span's middle (homogeneous, weight last for a rational
// form) are taken once and each sample is a Horner sum instead of an
// interval search and a fresh basis. Knots themselves, where the sides may
// differ, and families this does not cover go to CurvatureAt.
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

    double CurvatureAt(double t) {
        if (!m_usable || !(t > m_a && t < m_b)) {
            if (!m_usable || !Locate(t)) {
                return m_curve.CurvatureAt(t, 0);
            }
        }
        const double x = t - m_middle;
        double h[3][4];
        for (int c = 0; c < m_storage; ++c) {
            const double* a = m_coefficients[c];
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
            return CurvatureFromDerivativesRaw(h[1], h[2], 3);
        }
        // Quotient rule, as the evaluator divides by the weight.
        const double W = std::max(h[0][3], KrxCurveEvalKernels::kWeightFloor);
        double d1[3], d2[3];
        for (int c = 0; c < 3; ++c) {
            const double p = h[0][c] / W;
            d1[c] = (h[1][c] - h[1][3] * p) / W;
            d2[c] = (h[2][c] - 2.0 * h[1][3] * d1[c] - h[2][3] * p) / W;
        }
        return CurvatureFromDerivativesRaw(d1, d2, 3);
    }

private:
    // The span whose open inside holds t, its polynomial built; false when t
    // lies on a knot or outside the domain.
    bool Locate(double t) {
        const int m = m_knots.GetNumberOfKnots();
        if (!(t > m_knots.GetFirstKnot() && t < m_knots.GetLastKnot())) {
            return false;
        }
        int lo = 0, hi = m - 1;  // knot(lo) < t < knot(hi)
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            const double k = m_knots.GetKnot(mid);
            if (k == t) {
                return false;
            }
            (k < t ? lo : hi) = mid;
        }
        m_a = m_knots.GetKnot(lo);
        m_b = m_knots.GetKnot(hi);
        m_middle = 0.5 * (m_a + m_b);
        // Form 0 is the first block of the family's values.
        const std::size_t block = static_cast<std::size_t>(m_storage) * m_curve.GetNumberOfForms();
        m_values.resize(static_cast<std::size_t>(m_order) * block);
        double* rows[kTaylorMaxOrder] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        for (int j = 0; j < m_order; ++j) {
            rows[j] = m_values.data() + j * block;
        }
        m_curve.EvaluateFormsDirect(m_middle, true, rows[0], rows[1], rows[2], rows[3], rows[4], rows[5]);
        double factorial = 1.0;
        for (int j = 0; j < m_order; ++j) {
            if (j > 0) {
                factorial *= j;
            }
            for (int c = 0; c < m_storage; ++c) {
                m_coefficients[c][j] = rows[j][c] / factorial;
            }
        }
        return true;
    }

    const KrxNurbsMonoForm& m_curve;
    const KrxKnotVector& m_knots;
    const int m_order;
    const int m_storage;
    const bool m_rational;
    bool m_usable = false;
    // The located span [m_a, m_b] (none yet: an empty interval).
    double m_a = 0.0, m_b = 0.0, m_middle = 0.0;
    double m_coefficients[4][kTaylorMaxOrder] = {};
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
    int count;
    if (samples >= 1) {
        count = samples * std::max(c, 40);
    } else if (samples == -1) {
        count = 3;
    } else {
        count = c;
    }
    double best = -1.0;
    double tBest = GetStartParameter();
    const int m = m_knots.GetNumberOfKnots();
    SpanCurvatureScan scan(*this);
    auto visit = [&](double t0, double t1) {
        for (int j = 0; j < count; ++j) {
            const double t = count > 1 ? t0 + (static_cast<double>(j) / (count - 1)) * (t1 - t0) : t0;
            const double kappa = std::fabs(scan.CurvatureAt(t));
            if (kappa > best) {
                best = kappa;
                tBest = t;
            }
        }
    };
    if (m >= 2 && count >= 1) {
        if (perSpan) {
            for (int i = 1; i < m; ++i) {
                visit(m_knots.GetKnot(i - 1), m_knots.GetKnot(i));
            }
        } else {
            visit(GetStartParameter(), GetEndParameter());
        }
    }
    std::vector<double> P;
    EvaluateForm(tBest, 0, P);
    if (P.size() >= 3) {
        point = Krx3DPoint(P[0], P[1], P[2]);
    }
    if (parameter != nullptr) {
        *parameter = tBest;
    }
    return best;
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
