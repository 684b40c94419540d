// Least-squares functions for minimal distances between parameterised curves
// ("traces") and from a point to a trace, solved by the Levenberg-Marquardt
// iteration of KrxFunctionMN.
//
// Every unknown is a normalised parameter x in [0, 1] over a stored parameter
// range [t0, t1] of its trace: t = t0 + x (t1 - t0). Derivatives by x are the
// derivatives by t times (t1 - t0). The solve itself is unconstrained; the
// callers clamp x to [0, 1] afterwards, or ask for the pair within the
// ranges (KrxCurveDistMinSolver::SolveWithinRanges).
//
// - KrxCurveDistMinSolver: the interface of the two-trace distance kinds
//   (ranges, distance measure, sampled start, trace evaluation) and the
//   point-to-trace distance for any kind.
// - KrxDistPointToTraceEval: point to one trace of a two-trace kind.
// - FindTraceDistanceMinima: all local distance minima of two traces below a
//   tolerance, by a quadtree subdivision of the parameter rectangle.
// - KrxMathSpecialSolverCurveDistMin: curve to curve.
// - KrxMathSpecialSolverDistPointToTrace: point to a boundary of a surface.
// - KrxMathSpecialSolverTraceDistMin: boundary of one surface to boundary of
//   another.
#pragma once

#include "kernel/linalg/KrxFunctionMN.h"
#include "kernel/primitives/Krx3DPoint.h"

#include <utility>
#include <vector>

class KrxCurve;
class KrxNurbsDiPar;

// Levenberg-Marquardt solve of a distance function on x in place: scale 1
// and, after a kernel exception, once more with scale 10. False when both
// solves threw (x is then as the second solve left it).
bool SolveDistanceFunction(KrxFunctionMN& function, double* x);

// ---- pieces shared by the two-trace kinds

// Residuals of two traces C1, C2 with first derivatives E1, E2 by t:
// D . C2', D . C1', D . D with D = C1 - C2.
void TwoTraceResiduals(const double* C1, const double* E1, const double* C2, const double* E2, double* f);
// Their Jacobian by the normalised (x1, x2); F1, F2 the second derivatives by
// t, L1, L2 the range lengths.
void TwoTraceJacobian(const double* C1, const double* E1, const double* F1, const double* C2, const double* E2,
                      const double* F2, double L1, double L2, KrxFullMatrix& j);

// n points at evenly spaced trace parameters 0..1, from evaluate(x, point).
template <class Evaluate>
std::vector<Krx3DPoint> SampleTrace(int n, Evaluate evaluate) {
    std::vector<Krx3DPoint> samples(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        evaluate(static_cast<double>(i) / (n - 1), samples[static_cast<std::size_t>(i)].GetData());
    }
    return samples;
}

// ---- sampled starts shared by the kinds

// Distance between two chords (segments a0-a1 and b0-b1): the nearest pair
// of their points, tau1 and tau2 its fractions along them (in [0, 1]). For
// parallel chords one of the nearest pairs; a chord of zero length counts as
// its start point.
double ChordPairDistance(const Krx3DPoint& a0, const Krx3DPoint& a1, const Krx3DPoint& b0, const Krx3DPoint& b1,
                         double& tau1, double& tau2);

// Closest pair of chords of two sampled traces (q1: n1 points at
// x = i / (n1 - 1), q2 likewise). For every chord pair (trace 1 outer, trace
// 2 inner) the chord distance (ChordPairDistance) is taken; the strictly
// smallest wins. x receives the start pair, the result is that distance (not
// squared).
double ClosestChordPairStart(const std::vector<Krx3DPoint>& q1, const std::vector<Krx3DPoint>& q2, double* x);
// Closest chord of one sampled trace to the point: the foot on each chord
// line clamped to the chord; the strictly smallest distance wins. x receives
// the start, the result is that distance (not squared).
double ClosestChordStart(const std::vector<Krx3DPoint>& q, const Krx3DPoint& point, double& x);

// ---- two-trace kinds

class KrxCurveDistMinSolver : public KrxFunctionMN {
public:
    // 3 residuals, 2 unknowns (x1 on trace 1, x2 on trace 2), full Jacobian.
    KrxCurveDistMinSolver();
    ~KrxCurveDistMinSolver() override = default;

    using KrxFunctionMN::Solve;

    // Stores the parameter ranges of trace 1 and trace 2 (two doubles each).
    virtual void SetInput(const double* range1, const double* range2) = 0;
    // The two stored parameter ranges.
    virtual void GetSolution(double* range1, double* range2) const = 0;
    // The kind's distance measure between trace 1 at x[0] and trace 2 at
    // x[1] (the squared distance for most kinds).
    virtual double DistanceAt(const double* x) = 0;
    // A start pair found by sampling both traces (factor >= 1 multiplies the
    // samples) and the distance found there.
    virtual double Solve(double* x, int factor) = 0;
    // Trace 1 (any other index: trace 2) at the normalised x: the point and,
    // where the arrays are given, its first and second derivative by the
    // real parameter t; three doubles each.
    virtual void EvaluateTrace(int trace, double x, double* point, double* d1, double* d2) = 0;
    // Distance from the point to trace 1 (any other index: trace 2), t the
    // real parameter of the foot. The squared distance when a refinement
    // ran, the plain sampled distance when the sampled start was at an end
    // and its distance at least 1 or at most 1e-4. 1.0, t unwritten, when the
    // refinement failed twice.
    virtual double DistanceToPoint(int trace, const Krx3DPoint& point, double& t);
    // The closest pair within both stored ranges: the start search (Solve),
    // the iteration, and where the start or the iterated pair lies on or
    // beyond an end of a range, the closest pair along each side of the
    // parameter square (an end of one range against the whole other trace,
    // DistanceToPoint); the nearest of these, each clamped to the ranges,
    // is kept. The iteration is free of the ranges, so its pair clamped
    // alone may keep the other value of a minimum beyond an end. x receives
    // the pair in [0, 1], the result is its DistanceAt; -1 (x zero) when the
    // start search refuses (a negative distance).
    double SolveWithinRanges(double* x, int factor);
    // The same from the start pair in x (as Solve leaves it).
    double RefineWithinRanges(double* x);
};

// Point to one trace of a two-trace kind: residuals (C - P) . C' and
// |C - P|^2 in the normalised parameter x.
class KrxDistPointToTraceEval : public KrxFunctionMN {
public:
    // The range of the trace is taken from the solver when there is one
    // (else [0, 1]). The solver is not owned.
    KrxDistPointToTraceEval(int trace, KrxCurveDistMinSolver* solver, const Krx3DPoint& point);
    ~KrxDistPointToTraceEval() override;

    using KrxFunctionMN::ComputeJacobian;

    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;

    // Replaces the range.
    virtual void SetRange(double t0, double t1);
    // |C(x) - P|^2.
    virtual double SquaredDistanceAt(double x);
    // Sampled start: 10 max(factor, 1) trace points, closest chord; x
    // receives the start, the result is the distance there (not squared).
    // Without a solver: x = 0 and -1.
    virtual double FindStart(double& x, int factor);

    int GetTrace() const { return m_trace; }
    KrxCurveDistMinSolver* GetSolver() const { return m_solver; }
    void GetRange(double& t0, double& t1) const {
        t0 = m_range[0];
        t1 = m_range[1];
    }

private:
    // Trace point and derivatives at x (zeros without a solver).
    void EvaluateAt(double x, double* C, double* d1, double* d2);

    int m_trace;
    KrxCurveDistMinSolver* m_solver;
    double m_range[2];
    double m_point[3];
};

// A list of parameter pairs (t on trace 1, t on trace 2).
using KrxTraceParameterPairs = std::vector<std::pair<double, double>>;

// Appends to `pairs` the local minima of the distance between the traces of
// the solver over range1 x range2 whose measure lies below the tolerance.
// Callers start with depth -1 (the rectangle is then divided into 4 x 4
// boxes before the first solve); seeds (both or neither) decide the
// parallel-tangent case of the first call only. Each box is measured by its
// closest pair within it (KrxCurveDistMinSolver::SolveWithinRanges; a box
// whose sampled traces lie a unit or more apart, nearest at its edge, by
// that sampled pair); a pair on an edge of the box inside the whole
// rectangle, the distance still falling across that edge, is no minimum
// (the box beyond holds it). The solver's ranges are changed by the search.
void FindTraceDistanceMinima(KrxCurveDistMinSolver* solver, const double* range1, const double* range2,
                             KrxTraceParameterPairs& pairs, double tolerance, const double* seed1,
                             const double* seed2, int depth);

// ---- curve to curve

// Minimal distance between two kernel curves. The curves are not owned and
// must outlive the solver; the ranges start as the curves' domains and may be
// widened beyond them (the curves are then evaluated beyond their ends).
class KrxMathSpecialSolverCurveDistMin : public KrxFunctionMN {
public:
    KrxMathSpecialSolverCurveDistMin(const KrxCurve* curve1, const KrxCurve* curve2);
    ~KrxMathSpecialSolverCurveDistMin() override;

    using KrxFunctionMN::ComputeJacobian;
    using KrxFunctionMN::Solve;

    // Residuals D . C2', D . C1', D . D with D = C1 - C2.
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;

    virtual void SetInput(const double* range1, const double* range2);
    virtual void GetSolution(double* range1, double* range2) const;
    // Squared distance of the curve points at x[0] and x[1].
    virtual double DistanceAt(const double* x);
    // Sampled start with 5 max(factor, 1) points on curve 1 and
    // 5 max(factor2, 1) on curve 2 (factor2 negative: factor); the result is
    // the plain distance at the start.
    virtual double Solve(double* x, int factor, int factor2);
    double Solve(double* x, int factor) { return Solve(x, factor, -1); }

    const KrxCurve* GetCurve1() const { return m_curve1; }
    const KrxCurve* GetCurve2() const { return m_curve2; }

private:
    // Curve k (1 or 2) at the normalised x; three doubles each.
    void EvaluateCurve(int k, double x, double* point, double* d1, double* d2) const;

    const KrxCurve* m_curve1;
    const KrxCurve* m_curve2;
    double m_range1[2];
    double m_range2[2];
};

// ---- point to a surface boundary

// Boundary sides of a surface: 0 v = start V (u free), 1 u = start U (v
// free), 2 v = end V (u free), 3 u = end U (v free).
class KrxMathSpecialSolverDistPointToTrace : public KrxFunctionMN {
public:
    // The surface is not owned. A side outside 0..3 is taken as 0.
    KrxMathSpecialSolverDistPointToTrace(int side, const KrxNurbsDiPar* surface, const Krx3DPoint& point);
    ~KrxMathSpecialSolverDistPointToTrace() override;

    using KrxFunctionMN::ComputeJacobian;
    using KrxFunctionMN::Solve;

    // Residuals D . S' and D . D with D = S - Q, S' along the boundary.
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;

    virtual void SetInput(const double* range);
    virtual void GetSolution(double* range) const;
    // Squared distance from the point to the boundary point at x[0].
    virtual double DistanceAt(const double* x);
    // Sampled start with 10 max(factor, 1) boundary points; the result is
    // the plain distance at the start.
    virtual double Solve(double* x, int factor);

    // The surface parameters (u, v) of the boundary point at the normalised x.
    void GetSurfaceParameters(double x, double* uv) const;
    int GetSide() const { return m_side; }
    int GetVaryingIndex() const { return m_varying; }

private:
    // Boundary point and its derivatives along the varying parameter at x.
    void EvaluateBoundary(double x, double* S, double* d1, double* d2) const;

    int m_side;
    const KrxNurbsDiPar* m_surface;
    double m_range[2];
    double m_point[3];
    int m_varying;
    double m_uv[2];
};

// Two traces searched over stored parameter ranges: the residuals, their
// Jacobian, the stored ranges and the sampled start, all through the
// traces' own evaluation (EvaluateTrace1, EvaluateTrace2: the point and its
// derivatives by the real parameter at the normalised x).
class KrxTwoTraceDistMinSolver : public KrxCurveDistMinSolver {
public:
    using KrxFunctionMN::ComputeJacobian;
    using KrxCurveDistMinSolver::Solve;

    // Residuals D . C2', D . C1', D . D with D = C1 - C2.
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;

    void SetInput(const double* range1, const double* range2) override;
    void GetSolution(double* range1, double* range2) const override;
    // Sampled start with 5 max(factor, 1) points on each trace; the result
    // is the plain distance at the start.
    double Solve(double* x, int factor) override;
    // Trace 1 through EvaluateTrace1, any other index through EvaluateTrace2.
    void EvaluateTrace(int trace, double x, double* point, double* d1, double* d2) override;
    virtual void EvaluateTrace1(double x, double* point, double* d1, double* d2) = 0;
    virtual void EvaluateTrace2(double x, double* point, double* d1, double* d2) = 0;

protected:
    double m_range1[2] = {0.0, 1.0};
    double m_range2[2] = {0.0, 1.0};
};

// ---- surface boundary to surface boundary

// Minimal distance between a boundary of one surface and a boundary of
// another (sides as for KrxMathSpecialSolverDistPointToTrace). Trace 1 is the
// boundary of surface 1, trace 2 that of surface 2; the ranges start as the
// varying parameter's domain of each boundary. The surfaces are not owned.
class KrxMathSpecialSolverTraceDistMin : public KrxTwoTraceDistMinSolver {
public:
    // A side outside 0..3 is taken as 0.
    KrxMathSpecialSolverTraceDistMin(int side1, const KrxNurbsDiPar* surface1, int side2,
                                     const KrxNurbsDiPar* surface2);
    ~KrxMathSpecialSolverTraceDistMin() override;

    // Squared distance of the boundary points at x[0] and x[1].
    double DistanceAt(const double* x) override;
    // Boundary point of surface 1 (2) and its derivatives along the varying
    // parameter at the normalised x (d1, d2 may be null).
    void EvaluateTrace1(double x, double* point, double* d1, double* d2) override;
    void EvaluateTrace2(double x, double* point, double* d1, double* d2) override;

    // The surface parameters (u, v) of the boundary point of trace 1 (any
    // other index: trace 2) at the normalised x.
    void GetSurfaceParameters(int trace, double x, double* uv) const;
    int GetSide(int trace) const { return trace == 1 ? m_side1 : m_side2; }
    int GetVaryingIndex(int trace) const { return trace == 1 ? m_varying1 : m_varying2; }

private:
    int m_side1;
    int m_side2;
    const KrxNurbsDiPar* m_surface1;
    const KrxNurbsDiPar* m_surface2;
    int m_varying1;
    int m_varying2;
    double m_uv1[2];
    double m_uv2[2];
};
