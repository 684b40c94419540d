/*
 * Finds, for a parameter of one curve, the foot of the perpendicular on a second curve, and
 * carries derivatives through that mapping. Init stores the curves and then builds an interpolant
 * through KrxMappedCrvParamFunc, which calls back into FootFromScratch. Evaluate starts from the
 * interpolant, optionally refines the foot by projection, and applies the chain rule. Both paths
 * load m_c2 before they call PhiDerivatives, so m_c2, m_d1 and m_d2 are shared and hold the
 * results of whichever path computed derivatives last.
 */
#include "kernel/queries/KrxMappedCrvParam.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"

#include <algorithm>
#include <cmath>

namespace {

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Step of the central difference that gives C2's fourth derivative.
constexpr double kFourthStep = 5e-7;

}  // namespace

void KrxMappedCrvParamFunc::EvaluateD2(double t, double* value, double* d1, double* d2) {
    double u = 0.0;
    m_owner->FootFromScratch(t, u, d1, d2);
    if (value != nullptr) {
        *value = u;
    }
}

double KrxMappedCrvParamFunc::Value(double t) {
    double u = 0.0;
    m_owner->FootFromScratch(t, u, nullptr, nullptr);
    return u;
}

KrxMappedCrvParam::KrxMappedCrvParam() = default;

KrxMappedCrvParam::KrxMappedCrvParam(int count, KrxCurve* const* curves, bool exact) { Init(count, curves, exact); }

KrxMappedCrvParam::~KrxMappedCrvParam() = default;

void KrxMappedCrvParam::Init(int count, KrxCurve* const* curves, bool exact) {
    // Both curves are needed: a list without them has no mapping.
    if (curves == nullptr || count < 2) {
        throw HevKrException();
    }
    // Entries past the second are checked too, though they are not used. The checks come before
    // any member changes, so a rejected list leaves an earlier set-up as it was.
    for (int i = 0; i < count; ++i) {
        if (curves[i] == nullptr) {
            throw HevKrException();
        }
    }
    m_count = count;
    m_curves[0] = curves[0];
    m_curves[1] = curves[1];
    // C1 is kept as a plain pointer, so the caller has to keep it alive; C2 gets a counted
    // reference below.
    m_first = curves[0];
    m_secondRaw = curves[1];
    m_second = HevKrRefPtr<KrxCurve>(curves[1]);
    m_exact = exact;
    m_cachedValid = false;
    m_projector.SetCurve(m_second.Get());
    m_projector.SetTolerance(1e-12);

    int controlPoints = 0;
    if (KrxKnotVector* knots = m_first->GetKnotVector()) {
        controlPoints = knots->GetNumberOfControlPoints();
    }
    // The curves and the projector must be in place by now, because the function answers through
    // FootFromScratch, which throws when nothing is set up. With 8 control points the count passed
    // is 13; without a knot vector it is 5.
    KrxMappedCrvParamFunc function(this);
    m_mapping.Build(&function, std::max(1, controlPoints + 5), m_first->GetStartParameter(),
                    m_first->GetEndParameter(), 0.001, 0, false);
}

// Differentiates the foot condition by x order by order; the newest derivative of phi enters each
// time with the same factor G, so one reciprocal g serves all three. m_c2 must already hold C2 at
// u. For C1 = (x, 1, 0) and C2 = (2u, 0, 0), G = 4 and C1' . C2' = 2, so phi' = 0.5.
void KrxMappedCrvParam::PhiDerivatives(const double c[4][3], double u, int k) {
    const double* C2 = m_c2[0];
    const double* A = m_c2[1];  // C2'
    const double* B = m_c2[2];  // C2''
    const double* E = m_c2[3];  // C2'''
    const double d[3] = {c[0][0] - C2[0], c[0][1] - C2[1], c[0][2] - C2[2]};
    const double G = Dot(A, A) - Dot(d, B);
    const double g = std::fabs(G) < 1e-8 ? 0.0 : 1.0 / G;
    m_d1 = Dot(c[1], A) * g;
    if (k < 2) {
        return;
    }
    const double p = m_d1;
    const double dE_AB = Dot(d, E) - 3.0 * Dot(A, B);
    m_d2 = (Dot(c[2], A) + 2.0 * Dot(c[1], B) * p + dE_AB * p * p) * g;
    if (k < 3) {
        return;
    }
    double lo[4][3], hi[4][3];
    EvaluateCurve3(*m_second, u - kFourthStep, lo[0], lo[1], lo[2], lo[3]);
    EvaluateCurve3(*m_second, u + kFourthStep, hi[0], hi[1], hi[2], hi[3]);
    // The samples lie 2 x 5e-7 = 1e-6 apart, so the factor 1e6 divides by that distance and has to
    // change together with kFourthStep.
    const double F[3] = {(hi[3][0] - lo[3][0]) * 1e6, (hi[3][1] - lo[3][1]) * 1e6, (hi[3][2] - lo[3][2]) * 1e6};
    const double q = m_d2;
    m_d3 = (Dot(c[3], A) + 3.0 * Dot(c[2], B) * p + 3.0 * Dot(c[1], E) * p * p +
            (Dot(d, F) - 3.0 * Dot(B, B) - 4.0 * Dot(A, E)) * p * p * p + 3.0 * Dot(c[1], B) * q +
            3.0 * dE_AB * p * q) *
           g;
}

// A caller that asks for d2 must pass d1 as well, since d1 is written for either order.
void KrxMappedCrvParam::FootFromScratch(double x, double& u, double* d1, double* d2) {
    if (!IsSetUp()) {
        throw HevKrException();
    }
    const int k = d2 != nullptr ? 2 : d1 != nullptr ? 1 : 0;
    double c[4][3] = {};
    EvaluateCurve3(*m_first, x, c[0], k >= 1 ? c[1] : nullptr, k >= 2 ? c[2] : nullptr, nullptr);
    const Krx3DPoint p(c[0][0], c[0][1], c[0][2]);
    double t = m_second->GetStartParameter();
    if (!m_projector.ProjectPoint(p, t)) {
        // The bound's parameter is left where the nearest point lies on it.
        if (!std::isfinite(t)) {
            throw HevKrException();
        }
    }
    u = t;
    if (k == 0) {
        return;
    }
    EvaluateCurve3(*m_second, u, m_c2[0], m_c2[1], m_c2[2], m_c2[3]);
    PhiDerivatives(c, u, k);
    *d1 = m_d1;
    if (d2 != nullptr) {
        *d2 = m_d2;
    }
}

void KrxMappedCrvParam::Evaluate(double x, double* point, double* d1, double* d2, double* d3, bool project) {
    if (!IsSetUp()) {
        throw HevKrException();
    }
    const int k = d1 == nullptr ? 0 : d2 == nullptr ? 1 : d3 == nullptr ? 2 : 3;
    double u, ud1, ud2;
    // Only the value is used; the derivatives are computed anew from the curves at the final foot.
    m_mapping.ValueAndDerivatives2(x, u, ud1, ud2);
    m_cachedParameter = u;
    m_cachedValid = true;
    double c[4][3] = {};
    EvaluateCurve3(*m_first, x, c[0], k >= 1 ? c[1] : nullptr, k >= 2 ? c[2] : nullptr, k >= 3 ? c[3] : nullptr);
    if (project && m_exact) {
        double t = m_cachedParameter;
        if (!m_projector.ProjectPointFrom(Krx3DPoint(c[0][0], c[0][1], c[0][2]), t) || !std::isfinite(t)) {
            throw HevKrException();
        }
        u = t;
    }
    m_u = u;
    EvaluateCurve3(*m_second, u, m_c2[0], m_c2[1], m_c2[2], m_c2[3]);
    // Cleared so that the getters report 0, not an older result, for orders not requested now.
    m_d1 = m_d2 = m_d3 = 0.0;
    if (k >= 1) {
        PhiDerivatives(c, u, k);
    }
    const double* C = m_c2[0];
    const double* A = m_c2[1];
    const double* B = m_c2[2];
    const double* E = m_c2[3];
    for (int i = 0; i < 3; ++i) {
        if (point != nullptr) {
            point[i] = C[i];
        }
        if (k >= 1) {
            d1[i] = m_d1 * A[i];
        }
        if (k >= 2) {
            d2[i] = m_d1 * m_d1 * B[i] + m_d2 * A[i];
        }
        if (k >= 3) {
            d3[i] = m_d1 * m_d1 * m_d1 * E[i] + 3.0 * m_d1 * m_d2 * B[i] + m_d3 * A[i];
        }
    }
}
