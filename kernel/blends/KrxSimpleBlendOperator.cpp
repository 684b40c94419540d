#include "kernel/blends/KrxSimpleBlendOperator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "kernel/continuity/KrxMonoFormCoupling.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

constexpr double kKnotSpacing = 0.001;
// Angle (half a degree) and curvature ratio of the coupled fit.
constexpr double kFitAngle = 0.00872664626;
constexpr double kFitCurvatureRatio = 0.1;

// Three-dimensional with finite control values: the only curves whose points
// can be paired.
bool CanBeSampled(const KrxNurbsMonoForm& curve) {
    if (curve.GetDimension() != 3 || curve.GetNumberOfControlPoints() < 1) {
        return false;
    }
    std::vector<double> values;
    curve.GetAllCoordinates(values);
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

double Along(const KrxNurbsMonoForm& curve, double u) {
    const double a = curve.GetStartParameter();
    return a + u * (curve.GetEndParameter() - a);
}

void AppendPoint(const KrxNurbsMonoForm& curve, double t, std::vector<double>& points) {
    std::vector<double> p;
    curve.EvaluateForm(t, 0, p);
    points.insert(points.end(), p.begin(), p.begin() + 3);
}

}  // namespace

KrxSimpleBlendOperator::KrxSimpleBlendOperator(KrxNurbsMonoForm* first, KrxNurbsMonoForm* second,
                                               HevKrConfig* config)
    : m_config(config), m_first(first), m_second(second) {}

KrxSimpleBlendOperator::~KrxSimpleBlendOperator() {
    m_result.Reset();
    m_second.Reset();
    m_first.Reset();
    m_config.Reset();
}

void KrxSimpleBlendOperator::SetOptions(int knotSampling, double smoothingWeight) {
    m_knotSampling = knotSampling;
    m_smoothingWeight = smoothingWeight;
}

bool KrxSimpleBlendOperator::Compute() {
    if (!m_first || !m_second) {
        return false;
    }
    KrxNurbsMonoForm& A = *m_first;
    KrxNurbsMonoForm& B = *m_second;
    if (!CanBeSampled(A) || !CanBeSampled(B)) {
        return false;
    }
    const int b = A.GetNumberOfControlPoints();
    const int c = B.GetNumberOfControlPoints();
    Krx3DPoint A0;
    Krx3DPoint Aend;
    Krx3DPoint B0;
    Krx3DPoint Bend;
    A.GetControlPoint(0, 0, A0);
    A.GetControlPoint(0, b - 1, Aend);
    B.GetControlPoint(0, 0, B0);
    B.GetControlPoint(0, c - 1, Bend);
    const bool reversed = A0.DistanceTo(B0) > A0.DistanceTo(Bend) && Aend.DistanceTo(Bend) > Aend.DistanceTo(B0);

    const bool secondIsFiner = c > b;
    KrxKnotVector knotsU(secondIsFiner ? B.GetKnotVectorConst() : A.GetKnotVectorConst());
    const KrxKnotVector knotsV(2, 0.0, 1.0, kKnotSpacing);

    const bool coupled = m_knotSampling == 0;
    std::vector<double> samples;
    std::unique_ptr<KrxMonoFormCoupling> coupling;
    if (coupled) {
        coupling.reset(new KrxMonoFormCoupling(&A, &B));
        knotsU = KrxKnotVector(std::max(A.GetOrder(), B.GetOrder()), 0.0, 1.0, kKnotSpacing);
        knotsU.GetSampleParameters(samples, 1, false, 0, 2 * std::max(b, c) + 1);
    } else {
        knotsU.GetSampleParameters(samples, 1, true, 0, 0);
    }
    if (samples.size() < 2) {
        return false;
    }

    const double first = knotsU.GetFirstKnot();
    const double width = knotsU.GetLastKnot() - first;
    std::vector<double> points;
    points.reserve(samples.size() * 6);
    for (double s : samples) {
        const double u = width > 0.0 ? (s - first) / width : 0.0;
        double tA;
        double tB;
        if (coupled) {
            coupling->ParametersAtFraction(u, tA, tB);
        } else if (secondIsFiner) {
            tB = Along(B, u);
            tA = Along(A, reversed ? 1.0 - u : u);
        } else {
            tA = Along(A, u);
            tB = Along(B, reversed ? 1.0 - u : u);
        }
        AppendPoint(A, tA, points);
        AppendPoint(B, tB, points);
    }

    HevKrRefPtr<KrxDiParFitting120> fitting;
    CreateDiParFitting(fitting, knotsU, knotsV, 3, 2, static_cast<int>(samples.size()), samples, points, &m_config);
    if (!fitting) {
        return false;
    }
    fitting->SetSmoothing(m_smoothingWeight, 0, 4);
    const bool solved = coupled ? fitting->FitToTolerance(m_fitTolerance, nullptr, nullptr, nullptr, nullptr, 0, 0,
                                                          kFitAngle, kFitCurvatureRatio, 0, true)
                                : fitting->Solve();
    if (!solved) {
        return false;
    }
    HevKrRefPtr<KrxNurbsDiPar> surface;
    fitting->GetResultSurface(surface);
    if (!surface) {
        return false;
    }
    m_result = surface;
    return true;
}

void KrxSimpleBlendOperator::GetResult(HevKrRefPtr<KrxNurbsDiPar>& result) const { result = m_result; }

void CreateSimpleBlendOperator(HevKrRefPtr<KrxSimpleBlendOperator>& out, KrxNurbsMonoForm* first,
                               KrxNurbsMonoForm* second, HevKrConfig* config) {
    out = HevKrRefPtr<KrxSimpleBlendOperator>::Adopt(new KrxSimpleBlendOperator(first, second, config));
}
