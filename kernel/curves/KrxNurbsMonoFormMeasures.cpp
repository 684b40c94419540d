// Measures of the forms of a curve family: arc length, control-polygon
// length, the point of largest curvature, principal normals and torsion.
#include "kernel/curves/KrxNurbsMonoForm.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxLengthOp.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxVec3.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kTorsionMinimum = 1e-8;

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
    auto visit = [&](double t0, double t1) {
        for (int j = 0; j < count; ++j) {
            const double t = count > 1 ? t0 + (static_cast<double>(j) / (count - 1)) * (t1 - t0) : t0;
            const double kappa = std::fabs(CurvatureAt(t, 0));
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
