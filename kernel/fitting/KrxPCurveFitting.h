// Non-linear fit of a curve on a surface to 3-D points that carry directions.
// The curve is a single-span NURBS curve of two coordinates (u, v) in the
// parameter plane of a surface. Every point carries a tangent direction (the
// curve runs along it), a cross direction (the curve runs across it, inside
// the surface), or both. Levenberg-Marquardt minimises, per interior point,
// the offset from its foot on the curve in the point's frame and the angle
// between the curve and the point's direction, plus smoothing rows on the
// control polygon and two rows that keep the end legs near a target length.
// The variables are the end-leg lengths and the inner control points; the end
// control points stay on the first and last foot point on the surface. After a
// fit with the caller's order the order is bisected downwards to find the
// lowest order whose fit still meets the tolerance.
//
// Calling order: construct on a surface (borrowed, it must outlive the
// object); one input step; Fit; read the delivered deviation; input step and
// Fit may be repeated.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/KrxFunctionNM.h"

#include <memory>
#include <vector>

class KrxBandedMatrix;
class KrxNurbsDiPar;
class KrxNormalProjOnSurf;

class KrxPCurveFitting : public HevKrBaseUnknown {
public:
    explicit KrxPCurveFitting(KrxNurbsDiPar* surface);
    ~KrxPCurveFitting() override;
    KrxPCurveFitting(const KrxPCurveFitting&) = delete;
    KrxPCurveFitting& operator=(const KrxPCurveFitting&) = delete;

    // Input steps: 3n point coordinates, 3n direction coordinates, n curve
    // parameters. False (the object keeps no input then) when points or
    // parameters are null, both direction arrays are null, n < 2, a value is
    // not finite, the parameters do not increase, a point from the third on
    // cannot be projected onto the surface, or the first or last point has no
    // usable direction on the surface.
    bool SetPointsAndTangents(const double* points, const double* tangents, const double* parameters, int n);
    bool SetPointsAndCrossDirections(const double* points, const double* crossDirections, const double* parameters,
                                     int n);
    bool SetInput(const double* points, const double* tangents, const double* crossDirections,
                  const double* parameters, int n);

    // Fits and copies the fitted 2-D curve into result. 0 without touching
    // result when there is no valid input, the knot vector is not a single
    // span of order 4 or more, n < (r + 1) / 2, the tolerance is not positive
    // or the start curve cannot be solved; otherwise 2 when the last pass ran
    // ended within the tolerance (a (u, v) distance) and 1 when it did not.
    int Fit(const KrxKnotVector& knots, KrxNurbsMonoForm& result, double tolerance);
    // Largest (u, v) distance between an interior target point and the
    // delivered curve; -1 (not measured) when Fit delivered no curve.
    double GetDeliveredDeviation() const { return m_deliveredDeviation; }
    // Diagnostics of the last Fit: the minimiser's code of the last pass run,
    // the number of passes, residual evaluations of the last pass.
    int GetLastCode() const { return m_lastCode; }
    int GetPassCount() const { return m_passCount; }
    int GetEvaluationCount() const { return m_evaluationCount; }

    // ---- the objective (used by the adapter and by tests) ----
    int GetResidualCount() const { return m_residualCount; }
    int GetVariableCount() const { return 2 * m_controlPointCount - 6; }
    void EvaluateResiduals(const double* x, double* residuals);
    void EvaluateJacobian(const double* x, KrxBandedMatrix& matrix);
    double GetLastDeviation() const { return m_lastDeviation; }
    double GetTolerance() const { return m_tolerance; }
    const KrxNurbsMonoForm& GetWorkingCurve() const { return m_curve; }
    const std::vector<double>& GetParameters() const { return m_parameters; }
    const std::vector<double>& GetTargets() const { return m_targets; }
    // Prepares a pass at the given single-span knot vector (start curve into
    // the working curve) and writes the variables of the working curve into x
    // (2r - 6 values); false when the start curve cannot be solved.
    bool PreparePass(const KrxKnotVector& knots, double tolerance, std::vector<double>& x);
    // Foot search of point i (trust-region Newton in the point's frame).
    bool FindFootParameter(int i, double tolerance, double firstStep);

private:
    struct FootState;
    void EvaluateAt(int i, double s, bool withSecond, FootState& f) const;
    bool ComputeInitialFit(KrxNurbsMonoForm& target);
    void SetPassKnots(const KrxKnotVector& knots);
    void VariablesFromCurve(std::vector<double>& x);
    void WriteVariables(const double* x);
    void SetFitSettings(double tolerance);

    std::vector<double> m_targets;
    std::vector<double> m_along;
    std::vector<double> m_parameters;
    std::vector<double> m_across;
    double m_domainStart = 0.0;
    double m_domainEnd = 1.0;
    std::vector<double> m_curvePoints;
    std::vector<double> m_firstDerivatives;
    std::vector<double> m_secondDerivatives;
    std::vector<double> m_sigma1;
    std::vector<double> m_sigma2;
    std::vector<double> m_basis;
    std::vector<double> m_basisDerivatives;
    double m_startDirection[2] = {1.0, 0.0};
    double m_endDirection[2] = {1.0, 0.0};
    std::vector<double> m_grevilleSpacings;
    double m_startSpeed = 0.0;
    double m_endSpeed = 0.0;
    double m_lastDeviation = 0.0;
    double m_deliveredDeviation = -1.0;
    double m_angleFactor = 57.29578;
    double m_smoothingWeight = 0.0;
    double m_tolerance = 0.0;
    double m_legWeight = 0.0;
    int m_pointCount = 0;
    int m_controlPointCount = 0;
    int m_residualCount = 0;
    int m_order = 4;
    KrxKnotVector m_knots;
    KrxNurbsDiPar* m_surface = nullptr;
    std::unique_ptr<KrxNormalProjOnSurf> m_projector;
    KrxNurbsMonoForm m_curve;
    bool m_fresh = false;
    bool m_inputValid = false;
    int m_lastCode = -1;
    int m_passCount = 0;
    int m_evaluationCount = 0;
};

// The objective of one pass for KrxLMMinimize: m residuals over 2r - 6
// variables, a banded Jacobian, and an interruption as soon as the last
// evaluation met the tolerance.
class KrxPCurveFittingFunc : public KrxFunctionNM {
public:
    KrxPCurveFittingFunc(KrxPCurveFitting* owner, int m, int variables, int bandWidth, double tolerance);
    KrxMatrix* CreateJacobianMatrix() override;
    void Evaluate(const double* x, KrxNDVector& f) override;
    void ComputeJacobian(const double* x, KrxMatrix& J) override;
    bool IsInterrupted() override;

private:
    KrxPCurveFitting* m_owner;
    int m_m;
    int m_variables;
    int m_bandWidth;
    double m_tolerance;
};
