// Fit of one Bezier curve (a single span on [0, 1]) to an ordered list of 3-D
// points with free point parameters. The curve starts at the first point and
// ends at the last, leaves and arrives along two given unit tangents and, in
// the higher modes, has prescribed end curvature (G2) or end curvature,
// curvature derivative and torsion (G3). The interior points are approximated
// in the least-squares sense; each one's parameter is its foot point on the
// current curve.
//
//   mode  order  variables  residuals   search dimension
//   G1    4      2          3n + 2      (unconstrained Levenberg-Marquardt)
//   G2    6      6          3n + 11     4 (constrained solver)
//   G3    8      12         3n + 17     6 (constrained solver)
//
// Variables move the inner control points along the end frames:
//   G1: C1 = P0 + x0 T0, C2 = Pe + x1 T1
//   G2: C1 = P0 + x0 T0, C2 = P0 + x1 T0 + x2 N0, C3 = Pe + x4 T1 + x3 N1,
//       C4 = Pe + x5 T1
//   G3: C1 = P0 + x0 T0, C2 = P0 + x1 T0 + x2 N0, C3 = P0 + x3 T0 + x4 N0 + x5 B0,
//       C4 = Pe + x8 T1 + x7 N1 + x6 B1, C5 = Pe + x10 T1 + x9 N1, C6 = Pe + x11 T1
// The last variable is the end tangent length (negative for a curve that
// arrives along T1). In G2 and G3 the offsets along the normals and binormals
// depend on the tangent lengths through the end relations that
// KrxUpdateToGnConstraint holds; the solve keeps the variables on them.
//
// Residuals: Q(i) - C(t(i)) for every interior point, two tangent-length
// terms that keep the end tangent lengths near their estimates d0 and d1,
// and in G2 and G3 weighted third differences of the control polygon.
//
// Calling order: construct, Fit once, read the curve and the parameters.
// Fit answers whether a sound result was produced (see Fit); the curve and
// the parameters always belong to the variables Fit returned with.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxFunctionNM.h"
#include "kernel/primitives/Krx3DVector.h"

#include <vector>

class KrxUpdateToGnConstraint;

class KrxFreeParamFitting : public HevKrBaseUnknown {
public:
    // Points: P0, Q1 .. Qn, Pe, three doubles each (at least three points);
    // tangents: start then end. Order 4.
    KrxFreeParamFitting(const std::vector<double>& points, const Krx3DDirection* tangents, int order);
    // G2: curvature binormals kappa B at start and end (C' x C'' / |C'|^3).
    // Order 6.
    KrxFreeParamFitting(const std::vector<double>& points, const Krx3DDirection* tangents,
                        const Krx3DVector* curvatures, int order);
    // G3: also the arc-length derivatives of kappa B at start and end (their
    // components along B give kappa', along -N kappa tau). Order 8.
    KrxFreeParamFitting(const std::vector<double>& points, const Krx3DDirection* tangents,
                        const Krx3DVector* curvatures, const Krx3DVector* derivatives, int order);
    ~KrxFreeParamFitting() override;
    KrxFreeParamFitting(const KrxFreeParamFitting&) = delete;
    KrxFreeParamFitting& operator=(const KrxFreeParamFitting&) = delete;

    // Start values into x (k values); returns the fairness weight l. False
    // (through IsInputValid) for input without a defined start: see Fit.
    double ComputeStartValues(double* x);
    // Computes the start values and minimises. True when the input was valid,
    // the minimiser ended by one of its tests (codes 1 to 5; not the
    // iteration limit 0 nor an interruption 6), every interior point has a foot
    // point on the final curve and the result is finite. The curve and the
    // parameters are those of the returned variables in every case where a
    // minimisation ran; on invalid input nothing is computed.
    bool Fit();

    // Residuals and Jacobian (m x k, already sized) at x; the Jacobian reads
    // the curve and the parameters left by a residual evaluation at the same x.
    void ComputeResiduals(const double* x, double* f);
    void ComputeJacobian(const double* x, KrxFullMatrix* J);

    // ---- results and state ----
    const KrxNurbsMonoForm& GetCurve() const { return m_curve; }
    const std::vector<double>& GetParameters() const { return m_parameters; }
    int GetInteriorCount() const { return m_interiorCount; }
    int GetOrder() const { return m_order; }
    int GetVariableCount() const;
    int GetResidualCount() const;
    int GetSearchDimension() const;
    double GetFootDamping() const;
    bool IsG2() const { return m_g2; }
    bool IsG3() const { return m_g3; }
    double GetPolylineLength() const { return m_length; }
    double GetStartLengthEstimate() const { return m_d0; }
    double GetEndLengthEstimate() const { return m_d1; }
    double GetTangentWeight() const { return m_tangentWeight; }
    double GetFairnessWeight() const { return m_fairnessWeight; }
    const double* GetStartNormal() const { return m_n0; }
    const double* GetEndNormal() const { return m_n1; }
    double GetStartCurvature() const { return m_kappa0; }
    double GetEndCurvature() const { return m_kappa1; }
    KrxUpdateToGnConstraint* GetStartConstraint() const { return m_startConstraint; }
    KrxUpdateToGnConstraint* GetEndConstraint() const { return m_endConstraint; }
    // Whether the constructor's input allows a fit (finite values, order of
    // the mode, at least one interior point).
    bool IsInputValid() const { return m_inputValid; }
    // Diagnostics of the last Fit: the minimiser's code (-1 when none ran),
    // whether the start values' least-squares solve failed (the estimates d0,
    // d1 were used instead), the number of interior points whose last foot
    // point projection failed, the largest distance of an interior point
    // from its foot point.
    int GetSolverCode() const { return m_solverCode; }
    bool StartSolveFailed() const { return m_startSolveFailed; }
    int GetFailedProjectionCount() const { return m_failedProjections; }
    double GetMaxPointDistance() const { return m_maxDistance; }
    // The variables Fit returned with.
    const std::vector<double>& GetVariables() const { return m_variables; }

    // Keeps the variables of G2 and G3 on the end relations (in place).
    void ProjectVariables(double* x);
    // Search basis (k x r) at x, for the constrained solver.
    void ComputeSearchBasis(const double* x, KrxFullMatrix& Z) const;

private:
    void Construct(const std::vector<double>& points, const Krx3DDirection* tangents, int order);
    void SetEndFrame(const double* curvature, const double* derivative, bool start);
    void SetControlPoints(const double* x);
    // Control point and direction of variable c.
    int VariableControlPoint(int c) const;
    const double* VariableDirection(int c) const;

    double m_kappa0 = 0.0;
    double m_kappa1 = 0.0;
    double m_kappaPrime0 = 0.0;
    double m_kappaTau0 = 0.0;
    double m_kappaPrime1 = 0.0;
    double m_kappaTau1 = 0.0;
    int m_order = 4;
    double m_length = 0.0;
    double m_d0 = 0.0;
    double m_d1 = 0.0;
    double m_record[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    KrxFullMatrix m_design;
    std::vector<double> m_interior;
    std::vector<double> m_parameters;
    int m_interiorCount = 0;
    double m_p0[3] = {0.0, 0.0, 0.0};
    double m_pe[3] = {0.0, 0.0, 0.0};
    double m_t0[3] = {1.0, 0.0, 0.0};
    double m_t1[3] = {1.0, 0.0, 0.0};
    double m_n0[3] = {1.0, 0.0, 0.0};
    double m_n1[3] = {1.0, 0.0, 0.0};
    double m_b0[3] = {1.0, 0.0, 0.0};
    double m_b1[3] = {1.0, 0.0, 0.0};
    KrxKnotVector m_knots;
    KrxNurbsMonoForm m_curve;
    double m_tangentWeight = 0.0;
    double m_fairnessWeight = 0.0;
    bool m_g2 = false;
    bool m_g3 = false;
    KrxUpdateToGnConstraint* m_startConstraint = nullptr;
    KrxUpdateToGnConstraint* m_endConstraint = nullptr;

    bool m_inputValid = false;
    bool m_startReady = false;
    bool m_startSolveFailed = false;
    int m_solverCode = -1;
    int m_failedProjections = 0;
    double m_maxDistance = 0.0;
    std::vector<double> m_variables;
};

// The G1 fit as a function for KrxLMMinimize: m residuals over k variables.
class KrxFreeParamFittingFUN : public KrxFunctionNM {
public:
    KrxFreeParamFittingFUN(KrxFreeParamFitting* fitting, int m, int k);
    KrxMatrix* CreateJacobianMatrix() override;
    void Evaluate(const double* x, KrxNDVector& f) override;
    void ComputeJacobian(const double* x, KrxMatrix& J) override;

private:
    KrxFreeParamFitting* m_fitting;
    int m_m;
    int m_k;
};
