// Base of the fillet cross-section functions. One cross-section is fixed by a
// few unknowns (contact parameters, a held-curve parameter, a spine
// parameter) that satisfy one equation fewer than there are unknowns, so the
// solutions form a curve. This base presents such a system to the solution
// curve tracer of the interpolation table as a KrxFunctionM1: a predicted
// point is snapped back onto the curve by a Levenberg-Marquardt solve of the
// under-determined system (KrxSnappingSolver), then evaluated.
//
// Also here: the step length that every kind measures on the middle curve of
// its two contacts, the projection of section vectors into the normal plane
// of a spine, and the parameter bounds (real and extended) of a support.
#pragma once

#include <memory>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/fillets/KrxFunctionM1.h"
#include "kernel/linalg/KrxFunctionMN.h"

class KrxNurbsDiPar;
class KrxNurbsPCurve;
class KrxWire;
class KrxNurbsBlendLaw;
class KrxFilletSnapperFunc;

// The residual system of one snap: the residuals and the Jacobian of the
// function that owns it; a stop request of the function ends the solve with
// code 0.
class KrxSnappingSolver : public KrxFunctionMN {
public:
    KrxSnappingSolver(KrxFilletSnapperFunc* function, int m, int n);

    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;
    using KrxFunctionMN::ComputeJacobian;
    bool IsDone() override;

private:
    KrxFilletSnapperFunc* m_function;
};

class KrxFilletSnapperFunc : public KrxFunctionM1 {
    HEVKR_DECLARE_CLASS(KrxFilletSnapperFunc, KrxFunctionM1)

public:
    KrxFilletSnapperFunc() = default;
    ~KrxFilletSnapperFunc() override;

    // A new function of the given kind: 1 radius or chord, 2 hold curve,
    // 3 hold two curves. Any other kind, or a kind this kernel does not
    // provide, gives an empty holder.
    static HevKrRefPtr<KrxFilletSnapperFunc> Create(int kind);

    // ---- the tracer's interface: the snap-and-evaluate protocol
    bool SnapAndEvaluate(double* values, double* d1, double* d2) override;
    bool SnapAndEvaluateFirst(double* values, double* d1, double* d2) override;
    bool IsSnapped() const override { return m_lastSnapCode > 0; }

    // ---- configuration (the orientation flag is true when the side's
    // normal is used as it is)
    virtual void SetFirstHoldCurve(KrxNurbsPCurve* /*curve*/, bool /*keepSide*/) {}
    virtual void SetFirstSurface(KrxNurbsDiPar* /*surface*/, bool /*keepSide*/) {}
    virtual void SetSecondHoldCurve(KrxNurbsPCurve* /*curve*/, bool /*keepSide*/) {}
    virtual void SetSecondSurface(KrxNurbsDiPar* /*surface*/, bool /*keepSide*/) {}
    // (u low, u high, v low, v high, then the extended four) of a side,
    // kept for the kind in m_firstDomain and m_secondDomain.
    virtual void SetFirstBounds(double u0, double u1, double v0, double v1, double eu0, double eu1, double ev0,
                                double ev1);
    virtual void SetSecondBounds(double u0, double u1, double v0, double v1, double eu0, double eu1, double ev0,
                                 double ev1);
    virtual void SetSpinePlaneProjection(bool /*on*/) {}
    virtual void SetSpine(KrxWire* /*spine*/, int /*mode*/) {}
    virtual void SetRadius(double /*radius*/) {}
    virtual void SetChord(double /*chord*/) {}
    virtual void SetVariableRadius(const KrxNurbsBlendLaw& /*law*/, const double* /*values*/) {}
    virtual void SetVariableChord(const KrxNurbsBlendLaw& /*law*/, const double* /*values*/) {}
    virtual void SetTolerance(double tolerance) = 0;

    // ---- the snapping system
    // The m residuals at the solver's unknowns.
    virtual void EvaluateResiduals(const double* x, double* f) = 0;
    // Residuals from the full unknown vector (the same for kinds that hand
    // every unknown to the solver).
    virtual void EvaluateResidualsFull(const double* x, double* f) { EvaluateResiduals(x, f); }
    // Replaces the snapping solver by a new one with the kind's counts and
    // sets the last snap code to 1. checkJacobian asks the solver's one-time
    // comparison of the analytic Jacobian with differences.
    virtual void CreateSnappingSolver(bool checkJacobian) = 0;
    // Moves the unknowns in place onto the solution curve.
    virtual void Snap(double* /*x*/) {}
    // At the unknowns x: the Jacobian of the residuals (into j, or into the
    // function's own matrix when j is null), the first and second
    // derivatives of the unknowns along the curve, the values that follow
    // the unknowns and their first and second derivatives; any output may be
    // null.
    virtual void Evaluate(const double* x, KrxFullMatrix* j, double* tangent, double* curvature, double* data,
                          double* dataD1, double* dataD2) = 0;

    virtual void StartCounting();
    virtual int GetEvaluationCount();
    virtual int GetResidualCount();

    // Virtual forms of the spine-plane projections below; no-op here.
    virtual void ProjectOntoSpinePlane(const double* /*t*/, double* /*n*/, double* /*na*/, double* /*nb*/,
                                       const double* /*ts*/, double* /*Ws*/, double* /*naa*/, double* /*nab*/,
                                       double* /*nbb*/, const double* /*tss*/, double* /*Was*/,
                                       double* /*Wbs*/, double* /*Wss*/) const {}
    virtual void ProjectOntoSpinePlaneSingle(const double* /*t*/, double* /*n*/, double* /*na*/,
                                             const double* /*ts*/, double* /*Ws*/, double* /*naa*/,
                                             const double* /*tss*/, double* /*Was*/, double* /*Wss*/) const {}

    // ---- shared utilities
    // Signed parameter length h of the cubic Hermite segment from m0 to m1
    // with end tangents h t0 and h t1 whose speed at its middle is h times
    // the tangent length: positive when the step runs along t0 + t1.
    static double ComputeStepLength(const double* m0, const double* t0, const double* m1, const double* t1,
                                    double tangentLength);
    // Real and extended parameter bounds of a support: the domain, widened
    // at each end by factor times the width of its first (last) three spans
    // (of the whole range when a direction has fewer than four spans).
    static void GetSurfaceFilletBounds(const KrxNurbsDiPar& surface, double* u0, double* u1, double* v0,
                                       double* v1, double* eu0, double* eu1, double* ev0, double* ev1,
                                       double factor);

    int GetLastSnapCode() const { return m_lastSnapCode; }
    bool IsStopRequested() const { return m_stopRequest; }
    KrxSnappingSolver* GetSnappingSolver() const { return m_solver.get(); }

protected:
    // Runs the snapping solver on x in place and keeps its code; without a
    // solver the code is 0.
    void RunSnappingSolver(double* x);
    void ReplaceSnappingSolver(int m, int n, bool checkJacobian);
    void CountEvaluation() {
        if (m_counting) {
            ++m_evaluationCount;
        }
    }
    void CountResiduals() {
        if (m_counting) {
            ++m_residualCount;
        }
    }
    void RequestStop() { m_stopRequest = true; }

    int m_lastSnapCode = 1;
    // The bounds of each side as SetFirstBounds and SetSecondBounds gave
    // them.
    double m_firstDomain[8] = {};
    double m_secondDomain[8] = {};

private:
    int m_evaluationCount = 0;
    int m_residualCount = 0;
    bool m_stopRequest = false;
    bool m_counting = false;
    std::unique_ptr<KrxSnappingSolver> m_solver;
};

// Projection of a vector n (with its derivatives in the surface parameters a
// and b and in the spine parameter s) into the plane normal to the direction
// t, normalised: n becomes W = unit(n - (n . T) T), its derivatives those of
// W. Every argument after n may be null; lengths at or below 1e-6 are
// replaced by the scale 1e6, so the projection never fails.
void ProjectOntoSpinePlane(const double* t, double* n, double* na, double* nb, const double* ts, double* Ws,
                           double* naa, double* nab, double* nbb, const double* tss, double* Was, double* Wbs,
                           double* Wss);
// The one-parameter form (no b derivatives).
void ProjectOntoSpinePlaneSingle(const double* t, double* n, double* na, const double* ts, double* Ws,
                                 double* naa, const double* tss, double* Was, double* Wss);
