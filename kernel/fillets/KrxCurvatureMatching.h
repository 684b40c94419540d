// Small residual functions that adjust one or two control points of a curve
// until a curvature condition holds at its ends. Each is minimised by its
// caller with KrxLMMinimize (default settings) and uses the base's forward
// difference Jacobian.
//
// KrxMatchCurvature and KrxMatchG3 act on a curve on a surface: one control
// point of its two-dimensional parameter curve moves by t along a
// parameter-plane direction until the curvature (G2) or the arc-length
// derivative of curvature (G3) of the curve in space at one end has a target
// value. The varied point is the third (G2) or fourth (G3) from the matched
// end; a parameter curve whose order does not exceed 2 (G2) or 3 (G3), or
// that is not two-dimensional, has nothing to vary: the residual is 0 and
// nothing changes.
//
// The three cubic solvers act on a cubic Bezier curve given by the twelve
// coordinates of its control points Q0 .. Q3: they slide the inner control
// points along the end legs (tensions) or search a parameter. Fewer than
// twelve coordinates give no working curve: the residuals are 0.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/KrxFunctionNM.h"
#include "kernel/primitives/Krx2D.h"

#include <vector>

class KrxMatrix;
class KrxNDVector;
class KrxNurbsMonoForm;
class KrxNurbsPCurve;

namespace KrxCurvatureMatchingDetail {

// The working state shared by the two matching functions: a working copy of
// the curve on a surface and the control point it varies.
struct MatchedEnd {
    MatchedEnd(const KrxNurbsPCurve* curve, int level, int endFlag, const Krx2DDirection& direction, double target);

    // The varied control point at base + t * direction (3 or more values for
    // a rational curve, whose weight is kept).
    std::vector<double> Moved(double t) const;
    void MoveTo(double t);
    // Derivatives of the working curve on the surface at the matched end.
    void EvaluateEnd(double* d1, double* d2, double* d3) const;

    const KrxNurbsPCurve* m_input = nullptr;
    HevKrRefPtr<KrxNurbsPCurve> m_working;
    HevKrRefPtr<KrxNurbsMonoForm> m_workingPlanar;
    std::vector<double> m_base;
    int m_variedIndex = -1;
    double m_endParameter = 0.0;
    int m_endFlag = 1;
    Krx2DDirection m_direction;
    double m_target = 0.0;
};

}  // namespace KrxCurvatureMatchingDetail

// Curvature at one end of a curve on a surface; residual |kappa - target|.
class KrxMatchCurvature : public KrxFunctionNM {
public:
    // endFlag 1 matches the start, 0 the end. The curve is not owned and only
    // read; the function works on a copy of its parameter curve.
    KrxMatchCurvature(const KrxNurbsPCurve* curve, int endFlag, const Krx2DDirection& direction,
                      double targetCurvature);
    KrxMatchCurvature(const KrxMatchCurvature&) = delete;
    KrxMatchCurvature& operator=(const KrxMatchCurvature&) = delete;
    ~KrxMatchCurvature() override;

    KrxMatrix* CreateJacobianMatrix() override;
    void Evaluate(const double* x, KrxNDVector& f) override;
    // The working curve on the surface with the control point moved by t
    // (one reference for the caller; null when the input had no parameter
    // curve).
    virtual HevKrRefPtr<KrxNurbsPCurve> GetResult(double t);
    // Moves the varied control point of the held curve's parameter curve to
    // base + t * direction; nothing for an empty holder, when nothing is
    // varied, or when that parameter curve is not two-dimensional.
    virtual void ApplyTo(double t, HevKrRefPtr<KrxNurbsPCurve>& curve) const;

    // Index of the varied control point; -1 when nothing is varied.
    int GetVariedIndex() const { return m_end.m_variedIndex; }

private:
    KrxCurvatureMatchingDetail::MatchedEnd m_end;
};

// Arc-length derivative of curvature at one end of a curve on a surface;
// residual (kappa_s - target)^2.
class KrxMatchG3 : public KrxFunctionNM {
public:
    KrxMatchG3(const KrxNurbsPCurve* curve, int endFlag, const Krx2DDirection& direction,
               double targetCurvatureDerivative);
    KrxMatchG3(const KrxMatchG3&) = delete;
    KrxMatchG3& operator=(const KrxMatchG3&) = delete;
    ~KrxMatchG3() override;

    KrxMatrix* CreateJacobianMatrix() override;
    void Evaluate(const double* x, KrxNDVector& f) override;
    // As KrxMatchCurvature::GetResult.
    virtual HevKrRefPtr<KrxNurbsPCurve> GetResult(double t);

    int GetVariedIndex() const { return m_end.m_variedIndex; }

private:
    KrxCurvatureMatchingDetail::MatchedEnd m_end;
};

// Base of the cubic Bezier solvers: the caller's twelve coordinates and a
// working cubic made from them (order 4, Bezier knot vector on [0, 1]).
class KrxMathSpecialSolverCubic : public KrxFunctionNM {
public:
    KrxMathSpecialSolverCubic(const KrxMathSpecialSolverCubic&) = delete;
    KrxMathSpecialSolverCubic& operator=(const KrxMathSpecialSolverCubic&) = delete;
    ~KrxMathSpecialSolverCubic() override;

protected:
    KrxMathSpecialSolverCubic(int residualCount, int unknownCount, const std::vector<double>& coordinates);
    bool IsValid() const { return m_curve != nullptr; }
    // Control point i of the working curve = stored point `from` + s (stored
    // point `to` - stored point `from`).
    void SetOnLeg(int i, int from, int to, double s);
    // Curvature of the working curve at t and its derivative by t.
    double CurvatureAt(double t, double& dKdt) const;

    std::vector<double> m_coordinates;
    KrxNurbsMonoForm* m_curve = nullptr;
};

// Tensions (a, b) giving the cubic the curvature tau at both ends:
// Q1 = Q0 + a (Q1 - Q0), Q2 = Q3 + b (Q2 - Q3); residuals kappa(0) - tau and
// kappa(1) - tau.
class KrxMathSpecialSolverSameCurvature : public KrxMathSpecialSolverCubic {
public:
    KrxMathSpecialSolverSameCurvature(const std::vector<double>& coordinates, double targetCurvature);
    KrxMatrix* CreateJacobianMatrix() override;
    void Evaluate(const double* x, KrxNDVector& f) override;
    // q1 = Q0 + a (Q1 - Q0), q2 = Q3 + b (Q2 - Q3), each resized to 3.
    void GetControlPoints(const KrxNDVector& solution, std::vector<double>& q1, std::vector<double>& q2) const;

private:
    double m_target = 0.0;
};

// Tension a at one end (endFlag non-zero the start: Q1 = Q0 + a (Q1 - Q0);
// 0 the end: Q2 = Q3 + a (Q2 - Q3)) at which the curvature is stationary
// along the curve there; residual dkappa/dt at that end.
class KrxMathSpecialSolverMaxTensionFromCurvature : public KrxMathSpecialSolverCubic {
public:
    KrxMathSpecialSolverMaxTensionFromCurvature(const std::vector<double>& coordinates, int endFlag);
    KrxMatrix* CreateJacobianMatrix() override;
    void Evaluate(const double* x, KrxNDVector& f) override;

private:
    int m_endFlag = 1;
};

// Parameter t of a curvature extremum of the cubic; residual dkappa/dt (t).
class KrxMathSpecialSolverParameterOfMaxCurvature : public KrxMathSpecialSolverCubic {
public:
    explicit KrxMathSpecialSolverParameterOfMaxCurvature(const std::vector<double>& coordinates);
    KrxMatrix* CreateJacobianMatrix() override;
    void Evaluate(const double* x, KrxNDVector& f) override;
};
