// Curvature with its derivatives and the binormals of the forms of a curve
// family, and the curvature formulas on derivative vectors of any dimension.
// All derivatives are the geometric ones (weight divided out), side flag set.
#include "kernel/curves/KrxNurbsMonoForm.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxVec3.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Compared with the squared length of the first derivative, so the speed itself counts as zero
// below about 3.2e-8. The curvature derivative also tests its divisor against it.
constexpr double kZeroSpeedSquared = 1e-15;
// Shortest cross product that is still scaled to unit length.
constexpr double kBinormalMinimum = 1e-8;
// Geometric dimensions up to this size keep their derivatives on the stack.
constexpr int kStackDimension = 16;

// |D1 x D2| / |D1|^3 written without the cross product, over n coordinates.
double CurvatureOf(const double* d1, const double* d2, int n) {
    // a and b are the squared lengths of D1 and D2, c their dot product. Since |D1 x D2|^2 = a b -
    // c^2, the squared curvature is (b - c^2 / a) / a^2, which holds in any dimension. D1 = (2, 0)
    // and D2 = (0, 4) give 16 / 16, so a curvature of 1.
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    for (int i = 0; i < n; ++i) {
        a += d1[i] * d1[i];
        b += d2[i] * d2[i];
        c += d1[i] * d2[i];
    }
    if (a < kZeroSpeedSquared) {
        return 0.0;
    }
    const double q = (b - c * c / a) / (a * a);
    // For nearly parallel derivatives rounding can push q just below zero; the test keeps the
    // square root from returning NaN.
    return q > 0.0 ? std::sqrt(q) : 0.0;
}

// Returns the curvature K with its derivatives by parameter and by arc length. Both outputs are
// set to zero first, so the early returns leave them defined.
double CurvatureAndDerivativeOf(const double* d1, const double* d2, const double* d3, int n, double& dKdt,
                                double& dKds) {
    dKdt = 0.0;
    dKds = 0.0;
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double e = 0.0;
    double g = 0.0;
    for (int i = 0; i < n; ++i) {
        a += d1[i] * d1[i];
        b += d2[i] * d2[i];
        c += d1[i] * d2[i];
        e += d2[i] * d3[i];
        g += d1[i] * d3[i];
    }
    if (a < kZeroSpeedSquared) {
        return 0.0;
    }
    double q = (b - c * c / a) / (a * a);
    if (q < 0.0) {
        q = 0.0;
    }
    const double K = std::sqrt(q);
    const double f = a * a * K;
    // f contains K and divides the formula below, so where K vanishes the derivatives stay zero.
    if (std::fabs(f) < kZeroSpeedSquared) {
        return K;
    }
    // Follows from differentiating K^2 = (a b - c^2) / a^3 with a' = 2c, b' = 2e and c' = b + g,
    // where the terms in b c cancel. D1 = (2, 0), D2 = (0, 4), D3 = (0, 8) give K = 1, f = 16, e =
    // 32 and dKdt = 2.
    dKdt = e / f - (c / f) * (g / a) - 3.0 * K * (c / a);
    // Arc length grows by |D1| = sqrt(a) per unit of parameter; a speed of 2 turns dKdt = 2 into
    // dKds = 1.
    dKds = dKdt / std::sqrt(a);
    return K;
}

// Derivatives of one form on the stack (heap only for very wide families).
class FormDerivatives {
public:
    explicit FormDerivatives(int dimension) : m_dimension(std::max(dimension, 3)) {
        if (m_dimension > kStackDimension) {
            m_heap.assign(static_cast<std::size_t>(4 * m_dimension), 0.0);
            m_data = m_heap.data();
        } else {
            std::fill(m_stack, m_stack + 4 * kStackDimension, 0.0);
            m_data = m_stack;
        }
    }
    // Slots lie m_dimension values apart: in dimension 3, d[2] starts at value 6.
    double* operator[](int order) { return m_data + order * m_dimension; }

private:
    int m_dimension;
    double m_stack[4 * kStackDimension];
    std::vector<double> m_heap;
    // Points into this object's own m_stack or m_heap, so an instance is meant to be used where it
    // is built, not copied.
    double* m_data = nullptr;
};

}  // namespace

// ---- free functions

double CurvatureFromDerivativesND(const std::vector<double>& d1, const std::vector<double>& d2) {
    // The shorter vector sets the number of coordinates, so neither is read past its end.
    const int n = static_cast<int>(std::min(d1.size(), d2.size()));
    return CurvatureOf(d1.data(), d2.data(), n);
}

double CurvatureFromDerivativesRaw(const double* d1, const double* d2, int n) { return CurvatureOf(d1, d2, n); }

double CurvatureAndDerivativeFromDerivativesND(const std::vector<double>& d1, const std::vector<double>& d2,
                                               const std::vector<double>& d3, double& dKdt, double& dKds) {
    const int n = static_cast<int>(std::min({d1.size(), d2.size(), d3.size()}));
    return CurvatureAndDerivativeOf(d1.data(), d2.data(), d3.data(), n, dKdt, dKds);
}

double CurvatureFromControlPoints(const Krx3DPoint& p0, const Krx3DPoint& p1, const Krx3DPoint& p2, int order,
                                  bool atStart) {
    double d1[3];
    double d2[3];
    for (int i = 0; i < 3; ++i) {
        // Bezier end derivatives from the control points, the reverse of BezierStartControlPoints.
        // For order 4 and the points (0, 0, 0), (1, 0, 0), (2, 1, 0), d1 is (3, 0, 0) and d2 is 2
        // ((3, 3, 0) - (3, 0, 0)) = (0, 6, 0).
        d1[i] = (order - 1) * (p1[i] - p0[i]);
    }
    for (int i = 0; i < 3; ++i) {
        d2[i] = (order - 2) * ((order - 1) * (p2[i] - p1[i]) - d1[i]);
    }
    if (!atStart) {
        // At the end of the curve the points are counted inwards from p0, against the parameter,
        // which reverses the first derivative but not the second.
        Vec3Negate(d1);
    }
    return CurvatureOf(d1, d2, 3);
}

void Vec3CrossProduct(const double* a, const double* b, double* out) { Vec3Cross(a, b, out); }

// ---- curvature of the forms

double KrxNurbsMonoForm::CurvatureAt(double t, int form, double* dKdt, double* dKds) const {
    const int g = std::max(GetDimension(), 0);
    FormDerivatives d(g);
    // The third derivative is evaluated only when dKdt is asked for; dKds is written only together
    // with it.
    if (dKdt != nullptr) {
        EvaluateFormRaw(t, true, form, d[0], d[1], d[2], d[3]);
        double kt = 0.0;
        double ks = 0.0;
        const double K = CurvatureAndDerivativeOf(d[1], d[2], d[3], g, kt, ks);
        *dKdt = kt;
        if (dKds != nullptr) {
            *dKds = ks;
        }
        return K;
    }
    EvaluateFormRaw(t, true, form, d[0], d[1], d[2]);
    return CurvatureOf(d[1], d[2], g);
}

void KrxNurbsMonoForm::CurvaturesAtRaw(double t, double* K, double* dKdt, double* dKds) const {
    for (int i = 0; i < m_formCount; ++i) {
        double* kt = dKdt != nullptr ? dKdt + i : nullptr;
        // Follows the rule of CurvatureAt: without dKdt the dKds array is not touched.
        double* ks = dKdt != nullptr && dKds != nullptr ? dKds + i : nullptr;
        K[i] = CurvatureAt(t, i, kt, ks);
    }
}

void KrxNurbsMonoForm::CurvaturesAt(double t, std::vector<double>& K, std::vector<double>& dKdt,
                                    std::vector<double>& dKds) const {
    const std::size_t F = static_cast<std::size_t>(std::max(m_formCount, 0));
    K.resize(F);
    dKdt.resize(F);
    dKds.resize(F);
    if (F > 0) {
        CurvaturesAtRaw(t, K.data(), dKdt.data(), dKds.data());
    }
}

void KrxNurbsMonoForm::CurvaturesAt(double t, std::vector<double>& K) const {
    const std::size_t F = static_cast<std::size_t>(std::max(m_formCount, 0));
    K.resize(F);
    if (F > 0) {
        CurvaturesAtRaw(t, K.data(), nullptr, nullptr);
    }
}

// ---- binormals

void KrxNurbsMonoForm::GetFormBinormalRaw(double t, int form, double* out) const {
    const int g = GetDimension();
    // A cross product needs exactly three coordinates; any other positive dimension gets that many
    // zeros.
    if (g != 3) {
        if (g > 0) {
            std::fill(out, out + g, 0.0);
        }
        return;
    }
    double p[3];
    double d1[3];
    double d2[3];
    EvaluateFormRaw(t, true, form, p, d1, d2);
    double b[3];
    Vec3Cross(d1, d2, b);
    const double s = Vec3Length(b);
    // On a straight stretch or at zero speed the cross product nearly vanishes. It is then passed
    // on undivided, so callers cannot count on unit length.
    if (s > kBinormalMinimum) {
        b[0] /= s;
        b[1] /= s;
        b[2] /= s;
    }
    Vec3Copy(b, out);
}

void KrxNurbsMonoForm::GetFormBinormal(double t, int form, std::vector<double>& out) const {
    out.resize(static_cast<std::size_t>(std::max(GetDimension(), 0)));
    if (!out.empty()) {
        GetFormBinormalRaw(t, form, out.data());
    }
}

void KrxNurbsMonoForm::GetFormBinormal(double t, int form, Krx3DVector& out) const {
    double b[3] = {0.0, 0.0, 0.0};
    // The raw version writes as many zeros as the family has dimensions, which could exceed the
    // three values of b; the test keeps such families out and leaves the zero vector.
    if (GetDimension() == 3) {
        GetFormBinormalRaw(t, form, b);
    }
    out.SetCoordinates(b);
}

void KrxNurbsMonoForm::GetBinormalsRaw(double t, double* out) const {
    const int g = GetDimension();
    if (g <= 0) {
        return;
    }
    for (int i = 0; i < m_formCount; ++i) {
        GetFormBinormalRaw(t, i, out + i * g);
    }
}

void KrxNurbsMonoForm::GetBinormals(double t, std::vector<double>& out) const {
    out.resize(static_cast<std::size_t>(std::max(m_formCount * GetDimension(), 0)));
    if (!out.empty()) {
        GetBinormalsRaw(t, out.data());
    }
}

bool KrxNurbsMonoForm::GetFormCurvatureBinormalRaw(double t, double* out, int form) const {
    // The form is taken as 3-D: a narrower one is padded with zeros, a wider
    // one is read into room for all its coordinates and cut to three.
    FormDerivatives d(GetDimension());
    EvaluateFormRaw(t, true, form, d[0], d[1], d[2]);
    return CurvatureBinormalFromDerivatives(d[1], d[2], out);
}
