// A second curve C2 reparametrised by the parameter of a first curve C1: for
// a parameter x of C1 the point C2(phi(x)) at the foot of the perpendicular
// from C1(x) onto C2, with the first, second and third derivatives of
// C2(phi(x)) with respect to x. phi follows from the foot-point condition
// F(x, u) = (C1(x) - C2(u)) . C2'(u) = 0 and its derivatives; where
// G = |C2'|^2 - d . C2'' (d = C1(x) - C2(u)) is below 1e-8 in size (C1(x) at
// the centre of curvature of C2, or C2' vanishing) the derivatives of phi
// are 0 rather than divided.
//
// At set-up a quintic interpolant of phi over C1's domain is built (from
// global projections); evaluation starts the exact projection from it. The
// moving frame along a smoothed spine holds one.
//
// The curve list is two curves, neither null (HevKrException otherwise).
// C2 may be any kernel curve; a reference to it is held. Without `exact`
// evaluation answers from the interpolant alone (no projection).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/blends/KrxFunction11.h"
#include "kernel/fitting/KrxInterpol11.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"

class KrxCurve;
class KrxMappedCrvParam;

// phi and its derivatives at t, each from a projection from scratch.
class KrxMappedCrvParamFunc : public KrxFunction11 {
public:
    explicit KrxMappedCrvParamFunc(KrxMappedCrvParam* owner) : m_owner(owner) {}
    void EvaluateD2(double t, double* value, double* d1, double* d2) override;
    double Value(double t) override;

private:
    KrxMappedCrvParam* m_owner;
};

class KrxMappedCrvParam : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxMappedCrvParam, HevKrBaseUnknown)
public:
    KrxMappedCrvParam();
    KrxMappedCrvParam(int count, KrxCurve* const* curves, bool exact);
    ~KrxMappedCrvParam() override;
    KrxMappedCrvParam(const KrxMappedCrvParam&) = delete;
    KrxMappedCrvParam& operator=(const KrxMappedCrvParam&) = delete;

    // Stores the list (C1 first, C2 second) and builds the mapping.
    void Init(int count, KrxCurve* const* curves, bool exact);
    void SetCurves(int count, KrxCurve* const* curves, bool exact) { Init(count, curves, exact); }

    // C2(phi(x)) into point and, each optional in this order (a null one
    // ends the list), its first three derivatives by x. With `project` the
    // foot is found exactly from the interpolated start; a projection that
    // fails raises HevKrException.
    void Evaluate(double x, double* point, double* d1, double* d2, double* d3, bool project);

    // phi(x) of the last evaluation and phi', phi'', phi''' (as far as that
    // evaluation's order went).
    double GetMappedParameter() const { return m_u; }
    double GetFirstDerivative() const { return m_d1; }
    double GetSecondDerivative() const { return m_d2; }
    double GetThirdDerivative() const { return m_d3; }
    const KrxInterpol11& GetMapping() const { return m_mapping; }
    bool IsSetUp() const { return m_first != nullptr && m_second; }
    int GetCurveCount() const { return m_count; }
    KrxCurve* GetCurve(int i) const { return i == 0 ? m_curves[0] : i == 1 ? m_secondRaw : nullptr; }
    bool IsExact() const { return m_exact; }
    // The interpolated foot parameter of the last evaluation, the start of
    // its exact projection.
    bool GetCachedParameter(double& u) const {
        u = m_cachedParameter;
        return m_cachedValid;
    }

    // The foot parameter of C1(x) on C2 from scratch, with phi' and phi''
    // (the mapping function's evaluation).
    void FootFromScratch(double x, double& u, double* d1, double* d2);

private:
    // phi', phi'', phi''' at (x, u) up to the order from C1's derivatives c
    // (c[0] point, c[1..3] derivatives); k the order.
    void PhiDerivatives(const double c[4][3], double u, int k);

    KrxCurve* m_first = nullptr;
    KrxCurve* m_secondRaw = nullptr;
    KrxCurve* m_curves[2] = {nullptr, nullptr};
    HevKrRefPtr<KrxCurve> m_second;
    bool m_exact = false;
    int m_count = 0;
    double m_cachedParameter = 0.0;
    bool m_cachedValid = false;
    KrxNormalProjOnCrv m_projector;
    double m_u = 0.0;
    double m_d1 = 0.0, m_d2 = 0.0, m_d3 = 0.0;
    double m_c2[4][3] = {};
    KrxInterpol11 m_mapping;
};
