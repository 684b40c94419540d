// Putting a curve family on another knot vector by sampling it and fitting
// a new family through the samples by least squares (refit, order change,
// clamping, chord-length re-parametrisation), and the sanity checks that the
// fitting code runs on candidate families.
#include "kernel/curves/KrxNurbsMonoForm.h"

#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Control points per form below which a failed polygon check is repeated on
// an order-raised copy, and the bend factor of that decision.
constexpr double kZeroLength = 1e-12;
constexpr double kHalfPi = 1.57079632679489661923;

int g_elevatedCheckThreshold = 8;
double g_bendFactor = 1.5;
// Developer switch: shows every leg of the checked polygons. Never set by the
// product.
int g_showPolygonLegs = 0;

// Fits the samples on `knots` and hands back the fitted family, or null.
HevKrRefPtr<KrxNurbsMonoForm> FitSamples(const KrxKnotVector& knots, int dimension, int forms,
                                         const std::vector<double>& parameters,
                                         const std::vector<double>& positions, bool periodic) {
    const int count = static_cast<int>(parameters.size());
    KrxMonoFormFitting fitting(knots, dimension, forms, count, parameters, positions, 1);
    if (count > 1) {
        if (periodic) {
            // A closed family: every sample is an ordinary row, none fixed.
            fitting.SetInterpolation(1);
        } else {
            const int ends[2] = {0, count - 1};
            fitting.SetFixedIndices(2, ends);
        }
    }
    HevKrRefPtr<KrxNurbsMonoForm> result;
    // A failed solve must not be taken for a fit: the fitting would still
    // hand out an earlier solution.
    if (!fitting.Solve()) {
        return result;
    }
    fitting.GetResult(result);
    return result;
}

void ShowLeg(const std::vector<double>& from, const std::vector<double>& to, int colour) {
    if (from.size() < 3 || to.size() < 3) {
        return;
    }
    const Krx3DPoint a(from[0], from[1], from[2]);
    const Krx3DPoint b(to[0], to[1], to[2]);
    auto line = HevKrMakeRef<HevKrTmpDataLine>(a, b);
    line->color = colour;
    auto point = HevKrMakeRef<HevKrTmpDataPoint>(a);
    point->color = colour;
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    container->AddElement(line);
    container->AddElement(point);
}

}  // namespace

bool KrxNurbsMonoForm::RefitOnKnotVector(const KrxKnotVector& knots, double& deviation, int mode) {
    DropSpanBounds();
    (void)mode;  // every caller passes 0: samples at the linearly mapped parameters
    deviation = 0.0;
    if (!IsEvaluable()) {
        return false;
    }
    const int R = m_formCount * m_dimension;
    std::vector<double> s;
    knots.GetSampleParameters(s, 1, true, 0, 0);
    const int N = static_cast<int>(s.size());
    if (N < 1) {
        return false;
    }
    std::vector<double> positions(static_cast<std::size_t>(N) * R, 0.0);
    for (int i = 0; i < N; ++i) {
        const double t = m_knots.DenormalizeParameter(knots.NormalizeParameter(s[static_cast<std::size_t>(i)]));
        EvaluateFormsDirect(t, true, positions.data() + static_cast<std::size_t>(i) * R);
    }
    HevKrRefPtr<KrxNurbsMonoForm> result = FitSamples(knots, m_dimension, m_formCount, s, positions, knots.IsPeriodic());
    if (!result) {
        return false;
    }
    CopyFrom(*result);
    for (int i = 0; i < N; ++i) {
        int form = -1;
        const double d = MaxFormDeviationRaw(s[static_cast<std::size_t>(i)],
                                             positions.data() + static_cast<std::size_t>(i) * R, form, 3);
        deviation = std::max(deviation, d);
    }
    return true;
}

bool KrxNurbsMonoForm::ElevateOrder(int count) {
    DropSpanBounds();
    if (count == 0 || !IsEvaluable()) {
        return false;
    }
    KrxKnotVector knots(m_knots);
    const int k = knots.GetOrder();
    if (count + k < 2 || !knots.SetOrder(count + k)) {
        return false;
    }
    std::vector<double> s;
    knots.GetSampleParameters(s, count < 0 ? 1 : 0, true, 0, 0);
    const int N = static_cast<int>(s.size());
    if (N < 1) {
        return false;
    }
    const int R = m_formCount * m_dimension;
    std::vector<double> positions(static_cast<std::size_t>(N) * R, 0.0);
    for (int i = 0; i < N; ++i) {
        EvaluateFormsDirect(s[static_cast<std::size_t>(i)], true, positions.data() + static_cast<std::size_t>(i) * R);
    }
    HevKrRefPtr<KrxNurbsMonoForm> result = FitSamples(knots, m_dimension, m_formCount, s, positions, false);
    if (!result) {
        return false;
    }
    CopyFrom(*result);
    return true;
}

bool KrxNurbsMonoForm::RefitWithEndMultiplicity(double& deviation, int multiplicity) {
    KrxKnotVector knots(*GetKnotVector());
    if (multiplicity < 1) {
        multiplicity = std::max(GetOrder() - 3, 1);
    }
    knots.SetEndMultiplicities(multiplicity);
    return RefitOnKnotVector(knots, deviation, 0);
}

bool KrxNurbsMonoForm::ClampAndRefit() {
    KrxKnotVector knots(m_knots);
    knots.Clamp();
    double deviation = 0.0;
    return RefitOnKnotVector(knots, deviation, 0);
}

bool KrxNurbsMonoForm::ReparametriseByChordLength() {
    DropSpanBounds();
    // One 3-D point per sample is fitted: a family of several forms would
    // lose all forms but the first, so only single forms are served.
    if (m_dimension != 3 || m_rational || m_formCount != 1 || !IsEvaluable()) {
        return false;
    }
    KrxKnotVector knots(m_knots);
    std::vector<double> s;
    knots.GetSampleParameters(s, 2, true, 0, 0);
    const int N = static_cast<int>(s.size());
    const int m = knots.GetNumberOfKnots();
    if (N < 2 || m < 2) {
        return false;
    }
    std::vector<double> points(static_cast<std::size_t>(N) * 3, 0.0);
    std::vector<double> c(static_cast<std::size_t>(N), 0.0);
    std::vector<double> knotPositions;
    int next = 1;
    for (int j = 0; j < N; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        double* P = points.data() + uj * 3;
        EvaluateFormsRaw(s[uj], true, P);
        if (j == 0) {
            c[0] = s[0];
            knotPositions.push_back(s[0]);
            continue;
        }
        const double* Q = P - 3;
        c[uj] = c[uj - 1] + std::sqrt((P[0] - Q[0]) * (P[0] - Q[0]) + (P[1] - Q[1]) * (P[1] - Q[1]) +
                                      (P[2] - Q[2]) * (P[2] - Q[2]));
        if (next < m && s[uj] == knots.GetKnot(next)) {
            knotPositions.push_back(c[uj]);
            ++next;
        }
    }
    const double chord = c.back() - c.front();
    // Coincident samples (a chord below the kernel's zero length) have no
    // chord length to follow; every knot must have been met among the samples.
    if (!(chord > kZeroLength) || !std::isfinite(chord) || static_cast<int>(knotPositions.size()) != m) {
        return false;
    }
    const double f = (s.back() - s.front()) / chord;
    const double c0 = c.front();
    for (double& value : c) {
        value = c0 + (value - c0) * f;
    }
    for (std::size_t i = 1; i < knotPositions.size(); ++i) {
        knotPositions[i] = c0 + (knotPositions[i] - c0) * f;
    }
    std::vector<int> multiplicities = knots.GetMultiplicities();
    KrxKnotVector chordKnots(knots.GetOrder(), m, std::move(knotPositions), std::move(multiplicities), 0.001);

    KrxMonoFormFitting fitting(chordKnots, 3, 1, N, c, points, 1);
    if (!fitting.Solve()) {
        return false;
    }
    HevKrRefPtr<KrxNurbsMonoForm> result;
    fitting.GetResult(result);
    if (!result) {
        return false;
    }
    CopyFrom(*result);
    return true;
}

// ---- checks

bool KrxNurbsMonoForm::CheckControlPoints(bool skipShapeCheck, int* reversals) const {
    const int n = GetNumberOfControlPoints();
    std::vector<double> values;
    for (int f = 0; f < m_formCount; ++f) {
        for (int i = 0; i < n; ++i) {
            GetControlPoint(f, i, values);
            for (int c = 0; c < m_dimension && c < static_cast<int>(values.size()); ++c) {
                if (std::isnan(values[static_cast<std::size_t>(c)])) {
                    return false;
                }
            }
        }
    }
    if (skipShapeCheck) {
        return true;
    }
    bool result = CheckControlPolygon(reversals);
    if (!result && n < g_elevatedCheckThreshold) {
        result = CheckControlPolygonElevated(g_elevatedCheckThreshold);
    }
    return result;
}

bool KrxNurbsMonoForm::CheckControlPolygon(int* reversals) const {
    bool result = true;
    const int n = GetNumberOfControlPoints();
    if (n < 2 || m_dimension < 1) {
        return result;
    }
    const int checked[2] = {0, m_formCount - 1};
    const int formsToCheck = m_formCount > 1 ? 2 : 1;
    std::vector<double> a;
    std::vector<double> b;
    std::vector<double> leg(static_cast<std::size_t>(m_dimension));
    std::vector<double> next(static_cast<std::size_t>(m_dimension));
    for (int c = 0; c < formsToCheck; ++c) {
        const int form = checked[c];
        GetControlPoint(form, 0, a);
        GetControlPoint(form, 1, b);
        for (int v = 0; v < m_dimension; ++v) {
            leg[static_cast<std::size_t>(v)] = b[static_cast<std::size_t>(v)] - a[static_cast<std::size_t>(v)];
        }
        if (g_showPolygonLegs != 0) {
            ShowLeg(a, b, 0);
        }
        for (int j = 2; j < n; ++j) {
            a.swap(b);
            GetControlPoint(form, j, b);
            double dot = 0.0;
            for (int v = 0; v < m_dimension; ++v) {
                const auto uv = static_cast<std::size_t>(v);
                next[uv] = b[uv] - a[uv];
                dot += next[uv] * leg[uv];
            }
            if (g_showPolygonLegs != 0) {
                ShowLeg(a, b, 1);
            }
            if (dot < 0.0) {
                if (reversals == nullptr) {
                    return false;
                }
                ++*reversals;
                result = false;
            }
            leg.swap(next);
        }
    }
    if (g_showPolygonLegs != 0) {
        HevKrTmpDataContainer::GetInstance()->NotifyModified();
    }
    return result;
}

bool KrxNurbsMonoForm::CheckControlPolygonElevated(int target) const {
    const int n = GetNumberOfControlPoints();
    if (n >= target || n < 2 || !IsEvaluable()) {
        return false;
    }
    const double tm = 0.5 * (GetStartParameter() + GetEndParameter());
    const int checked[2] = {0, m_formCount - 1};
    const int formsToCheck = m_formCount > 1 ? 2 : 1;
    bool bent = false;
    std::vector<double> M;
    std::vector<double> P0;
    std::vector<double> P1;
    std::vector<double> Pm;
    std::vector<double> Pn;
    for (int c = 0; c < formsToCheck && !bent; ++c) {
        const int form = checked[c];
        EvaluateForm(tm, form, M);
        GetControlPoint(form, 0, P0);
        GetControlPoint(form, 1, P1);
        GetControlPoint(form, n - 2, Pm);
        GetControlPoint(form, n - 1, Pn);
        const double g = VectorDistance(P0, M);
        const double h = VectorDistance(Pn, M);
        const double l = VectorDistance(P0, Pn);
        if (g + h > g_bendFactor * l) {
            bent = true;
            break;
        }
        if (n > 4) {
            if (m_dimension == 3) {
                const Krx3DVector e0(P0[0] - P1[0], P0[1] - P1[1], P0[2] - P1[2]);
                const Krx3DVector e1(Pn[0] - Pm[0], Pn[1] - Pm[1], Pn[2] - Pm[2]);
                bent = e0.AngleTo(e1) < kHalfPi;
            } else if (m_dimension == 2) {
                const double e0x = P0[0] - P1[0];
                const double e0y = P0[1] - P1[1];
                const double e1x = Pn[0] - Pm[0];
                const double e1y = Pn[1] - Pm[1];
                bent = std::atan2(e0x * e1y - e0y * e1x, e0x * e1x + e0y * e1y) < kHalfPi;
            }
        }
    }
    if (!bent) {
        return false;
    }
    KrxNurbsMonoForm copy(*this);
    copy.ElevateOrder(target - n);
    if (copy.GetNumberOfControlPoints() < target) {
        return false;
    }
    return copy.CheckControlPolygon(nullptr);
}
