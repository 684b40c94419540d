// A polynomial, non-rational 3-D curve held span by span in the power basis
// about each span's middle, for the dense runs of evaluations that measure a
// fill's border: each span's coefficients are built once for the whole run,
// and a point with its first derivative is then one Horner pass (no knot
// search while the parameter stays in the span, no basis per call). The
// values agree with the curve's own evaluation to the rounding (the same
// power form the kernel's span cache uses).
//
// Intervals follow the curve's own rule at a knot (the left interval), and
// a parameter outside the knots, a rational or several-form curve, orders
// beyond the power form's reach and a periodic knot vector are left to the
// curve's own evaluation (Holds() false, or Evaluate answering through the
// curve).
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxSpanCache.h"

class Krx4SideBlendSpanPolynomials {
public:
    Krx4SideBlendSpanPolynomials() = default;
    explicit Krx4SideBlendSpanPolynomials(const KrxNurbsMonoForm* curve) { Reset(curve); }

    void Reset(const KrxNurbsMonoForm* curve) {
        m_curve = curve;
        m_holds = false;
        m_spans = 0;
        m_span = 0;
        if (curve == nullptr || curve->IsRational() || curve->GetNumberOfForms() != 1 || curve->GetDimension() != 3) {
            return;
        }
        const KrxKnotVector& knots = curve->GetKnotVectorConst();
        const int order = knots.GetOrder();
        const int count = knots.GetNumberOfKnots();
        if (knots.IsPeriodic() || order < 2 || order > KrxSpanCaching::kMaxCachedOrder || count < 2) {
            return;
        }
        // The expanded knots the windows point into are kept up to date by
        // an evaluation.
        double p[3];
        curve->Evaluate(knots.GetKnot(0), p);
        m_order = order;
        // Breaks (count), centres and inverse half lengths (one a span) and
        // the coefficients (3 order a span) in one array, kept for the next
        // curve.
        const std::size_t spans = static_cast<std::size_t>(count - 1);
        m_store.assign(static_cast<std::size_t>(count) + spans * static_cast<std::size_t>(2 + 3 * order), 0.0);
        double* const breaks = m_store.data();
        double* const centres = breaks + count;
        double* const inverseHalves = centres + spans;
        double* const coefficients = inverseHalves + spans;
        double M[KrxSpanCaching::kMaxCachedOrder * KrxSpanCaching::kMaxCachedOrder];
        for (int i = 0; i + 1 < count; ++i) {
            const double a = knots.GetKnot(i), b = knots.GetKnot(i + 1);
            int start = 0;
            const double* window = knots.GetSpanKnotWindow(i, start);
            if (window == nullptr || !(b > a) || !KrxSpanCaching::BuildSpanPowerBasis(window, order, M)) {
                return;
            }
            if (start < 0 || start + order > curve->GetNumberOfControlPoints()) {
                return;
            }
            breaks[i] = a;
            centres[i] = 0.5 * (a + b);
            inverseHalves[i] = 2.0 / (b - a);
            // a_j = sum_i M[j][i] P_(start + i), three coordinates each.
            double* a3 = coefficients + static_cast<std::size_t>(3 * order) * static_cast<std::size_t>(i);
            for (int k = 0; k < order; ++k) {
                double P[3];
                curve->GetControlPointRaw(0, start + k, P);
                for (int j = 0; j < order; ++j) {
                    const double m = M[j * order + k];
                    a3[3 * j] += m * P[0];
                    a3[3 * j + 1] += m * P[1];
                    a3[3 * j + 2] += m * P[2];
                }
            }
        }
        breaks[count - 1] = knots.GetKnot(count - 1);
        m_spans = count - 1;
        m_holds = true;
    }

    bool Holds() const { return m_holds; }

    // Point (and, when d is given, first derivative) at t.
    void Evaluate(double t, double* point, double* d = nullptr) {
        const int spans = m_spans;
        const double* const breaks = m_store.data();
        if (!m_holds || !(t >= breaks[0]) || !(t <= breaks[spans])) {
            m_curve->Evaluate(t, point, d);
            return;
        }
        // The left interval at an interior knot, as the curve's own rule.
        int i = m_span;
        if (!(t > breaks[i] || i == 0) || !(t <= breaks[i + 1])) {
            i = static_cast<int>(std::lower_bound(breaks + 1, breaks + spans, t) - breaks) - 1;
            i = std::min(std::max(i, 0), spans - 1);
            m_span = i;
        }
        const double* const centres = breaks + spans + 1;
        const double* const inverseHalves = centres + spans;
        const double h = inverseHalves[i];
        const double s = (t - centres[i]) * h;
        const double* a = inverseHalves + spans + static_cast<std::size_t>(3 * m_order * i);
        const int top = m_order - 1;
        double p0 = a[3 * top], p1 = a[3 * top + 1], p2 = a[3 * top + 2];
        double d0 = 0.0, d1 = 0.0, d2 = 0.0;
        for (int j = top - 1; j >= 0; --j) {
            if (d != nullptr) {
                d0 = d0 * s + p0;
                d1 = d1 * s + p1;
                d2 = d2 * s + p2;
            }
            p0 = p0 * s + a[3 * j];
            p1 = p1 * s + a[3 * j + 1];
            p2 = p2 * s + a[3 * j + 2];
        }
        point[0] = p0;
        point[1] = p1;
        point[2] = p2;
        if (d != nullptr) {
            d[0] = d0 * h;
            d[1] = d1 * h;
            d[2] = d2 * h;
        }
    }

private:
    const KrxNurbsMonoForm* m_curve = nullptr;
    bool m_holds = false;
    int m_order = 0;
    int m_span = 0;
    int m_spans = 0;
    std::vector<double> m_store;
};

// A border curve of a patch with its spans in the power basis, held for
// whoever measures the same patch along it again.
struct Krx4SideBlendHeldBorder {
    std::unique_ptr<KrxNurbsMonoForm> curve;
    Krx4SideBlendSpanPolynomials spans;

    void Clear() {
        curve.reset();
        spans.Reset(nullptr);
    }
};
