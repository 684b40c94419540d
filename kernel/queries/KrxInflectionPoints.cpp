#include "kernel/queries/KrxInflectionPoints.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxPlaneFromPoints.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStep = 0.001;
constexpr double kCandidate = 0.01;
constexpr int kTests = 10;
constexpr double kNullCurvature = 1e-10;

}  // namespace

KrxMathInflectionSolver::KrxMathInflectionSolver(KrxCurve* curve) : KrxFunctionMN(1, 1, 1, 0), m_curve(curve) {
    if (m_curve != nullptr) {
        m_curve->AddRef();
        m_start = m_curve->GetStartParameter();
        m_end = m_curve->GetEndParameter();
    }
}

KrxMathInflectionSolver::~KrxMathInflectionSolver() {
    if (m_curve != nullptr) {
        m_curve->Release();
    }
}

void KrxMathInflectionSolver::Evaluate(const double* x, double* f) {
    f[0] = Value(x[0]);
}

void KrxMathInflectionSolver::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    ComputeNumericJacobian(x, j, 1e-6);
}

void KrxMathInflectionSolver::SetDomain(const std::pair<double, double>& domain) {
    m_start = domain.first;
    m_end = domain.second;
}

std::pair<double, double> KrxMathInflectionSolver::GetDomain() const {
    return {m_start, m_end};
}

double KrxMathInflectionSolver::Value(double x) {
    if (m_curve == nullptr) {
        return 0.0;
    }
    return m_curve->GetCurvature(m_start + x * (m_end - m_start));
}

void KrxMathInflectionSolver::FindStart(int count, double& x0, double& curvature) {
    curvature = 0.0;
    x0 = 0.5;
    bool first = true;
    for (int i = 1; i <= count; ++i) {
        const double x = static_cast<double>(i) / (count + 1);
        const double k = Value(x);
        if (first || k < curvature) {
            curvature = k;
            x0 = x;
            first = false;
        }
    }
}

bool GetInflectionPoints(KrxCurve* curve, std::vector<double>& parameters) {
    parameters.clear();
    auto* nurbs = dynamic_cast<KrxNurbsMonoForm*>(curve);
    if (nurbs == nullptr || nurbs->GetOrder() < 4) {
        return false;
    }
    const int maxDepth = std::max(3, nurbs->GetNumberOfControlPoints() - 2);
    return FindInflectionPoints(nurbs, parameters, false, 0, maxDepth);
}

bool FindInflectionPoints(KrxNurbsMonoForm* curve, std::vector<double>& parameters, bool split, int depth,
                          int maxDepth) {
    if (curve == nullptr || depth >= maxDepth) {
        return false;
    }
    ++depth;
    bool result = false;
    HevKrRefPtr<KrxNurbsMonoForm> copy;
    KrxNurbsMonoForm* search = curve;
    if (split) {
        copy = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*curve));
    } else if (curve->GetNumberOfControlPoints() > 3) {
        std::vector<Krx3DPoint> points;
        curve->GetControlPointList(0, points);
        KrxPlaneFromPoints fit(points);
        if (fit.Execute()) {
            copy = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*curve));
            for (int i = 0; i < copy->GetNumberOfControlPoints(); ++i) {
                Krx3DPoint flat;
                fit.plane.ProjectPoint(points[static_cast<std::size_t>(i)], flat);
                copy->SetControlPoint(0, i, flat);
            }
            search = copy.Get();
        }
    }

    KrxMathInflectionSolver solver(search);
    const double start = search->GetStartParameter();
    const double end = search->GetEndParameter();
    double x0 = 0.5, h = 0.0;
    solver.FindStart(10 * std::max(1, maxDepth), x0, h);
    double x = x0;
    try {
        solver.Solve(&x);
    } catch (const HevKrException&) {
        // The solver's last value stands.
    }
    if (!std::isfinite(x)) {
        x = x0;
    }
    x = std::min(1.0, std::max(0.0, x));
    double r = solver.Value(x);
    if (!(r <= h)) {
        x = x0;
        r = h;
    }
    bool splitHere = false;
    double m = start;
    if (r < kCandidate) {
        for (int test = 0; test < kTests; ++test) {
            m = start + x * (end - start);
            if (!(x > kStep) || !(x < 1.0 - kStep)) {
                splitHere = false;
                break;
            }
            splitHere = true;
            Krx3DVector b1, b2;
            try {
                search->GetCurvatureBinormal(start + (x - kStep) * (end - start), b1);
                search->GetCurvatureBinormal(start + (x + kStep) * (end - start), b2);
            } catch (const HevKrException&) {
                break;
            }
            // A straight piece has binormals of rounding size whose product
            // may come out negative: no curvature on one side is no reversal.
            const bool bent = b1.Length() > kNullCurvature && b2.Length() > kNullCurvature;
            const double d = bent ? b1.Dot(b2) : 0.0;
            if (d > 0.0) {
                if (r > b1.Length()) {
                    x -= kStep;
                } else if (r > b2.Length()) {
                    x += kStep;
                } else {
                    break;
                }
                continue;
            }
            if (d < 0.0) {
                const bool listed = std::any_of(parameters.begin(), parameters.end(),
                                                [&](double p) { return std::fabs(p - m) < kStep; });
                if (!listed) {
                    parameters.push_back(m);
                    result = true;
                }
            }
            break;
        }
    }
    if (splitHere && copy && m > start + kStep && m < end - kStep) {
        KrxNurbsMonoForm* part = nullptr;
        if (copy->SplitForms(m, false, part) != 0 && part != nullptr) {
            HevKrRefPtr<KrxNurbsMonoForm> tail = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(part);
            const bool a = FindInflectionPoints(copy.Get(), parameters, true, depth, maxDepth);
            const bool b = FindInflectionPoints(tail.Get(), parameters, true, depth, maxDepth);
            result = result || a || b;
        }
    }
    return result;
}
