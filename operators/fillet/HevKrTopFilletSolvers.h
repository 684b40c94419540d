// Small distance questions about a computed kernel fillet: where a contact
// curve (trace) comes closest to a curve, to another trace or to a point, and
// where a trace reaches a surface parameter value. Each is a least-squares
// function with an exact Jacobian and a coarse start search; unknowns are
// normalised parameters x standing for a + (b - a) x of an interval [a, b].
//
// side true means the first contact curve (on the first support), false the
// second. The solvers neither own nor count the fillets and curves they hold.
// A missing fillet or curve is refused everywhere: start searches and
// distances answer -1, residuals are 0 (the iteration stops at once).
#pragma once

#include <vector>

#include "kernel/queries/KrxDistanceSolvers.h"

class HevKrCurve;
class KrxGeoFillet;

// Closest chord pair of two polylines (q1: n1 points standing for
// x = i / (n1 - 1), q2 likewise), each pair measured by ChordPairDistance; a
// later pair replaces the kept one only when strictly closer. With
// excludeCorners a pair whose two values both lie on curve ends is skipped.
// x receives the pair, the result is its distance (not squared); the largest
// double with fewer than two points on either.
double ClosestPolylinePair(const std::vector<Krx3DPoint>& q1, const std::vector<Krx3DPoint>& q2, bool excludeCorners,
                           double* x);

// Closest points of a fillet trace (first curve) and a framework curve (second).
class HevKrTopFilletSolverDistMin : public KrxCurveDistMinSolver {
public:
    HevKrTopFilletSolverDistMin(bool side, KrxGeoFillet* fillet, HevKrCurve* curve, double c0, double c1);
    ~HevKrTopFilletSolverDistMin() override;

    using KrxFunctionMN::ComputeJacobian;
    using KrxCurveDistMinSolver::Solve;
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;

    void SetInput(const double* traceRange, const double* curveRange) override;
    void GetSolution(double* traceRange, double* curveRange) const override;
    // Squared distance of the two points at x.
    double DistanceAt(const double* x) override;
    // Start search: the corner pairs, then the polylines. The pair within
    // both ranges is KrxCurveDistMinSolver::SolveWithinRanges (its squared
    // distance; -1, x zero, without a fillet or a curve).
    double Solve(double* x, int factor) override;
    void EvaluateTrace(int which, double x, double* point, double* d1, double* d2) override;
    virtual void SetCurveDomain(double c0, double c1);
    virtual void SetTraceDomain(double s0, double s1);
    virtual double FindStartByPolylines(double* x, int factor, bool excludeCorners = false);

private:
    bool m_side;
    KrxGeoFillet* m_fillet;
    HevKrCurve* m_curve;
    double m_curveRange[2];
    double m_traceRange[2] = {0.0, 1.0};
    std::vector<double> m_point;
    std::vector<double> m_d1;
    std::vector<double> m_d2;
};

// Closest points of two fillet traces (of two fillets or two result segments
// of one fillet).
class HevKrTopFilletTraceDistMin : public KrxCurveDistMinSolver {
public:
    HevKrTopFilletTraceDistMin(bool sideA, KrxGeoFillet* filletA, int segmentA, bool sideB, KrxGeoFillet* filletB,
                               int segmentB);
    ~HevKrTopFilletTraceDistMin() override;

    using KrxFunctionMN::ComputeJacobian;
    using KrxCurveDistMinSolver::Solve;
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;

    void SetInput(const double* rangeA, const double* rangeB) override;
    void GetSolution(double* rangeA, double* rangeB) const override;
    double DistanceAt(const double* x) override;
    double Solve(double* x, int factor) override;
    void EvaluateTrace(int which, double x, double* point, double* d1, double* d2) override;
    virtual double FindStartByPolylines(double* x, int factor);

private:
    bool m_sideA;
    bool m_sideB;
    int m_segmentA;
    int m_segmentB;
    KrxGeoFillet* m_filletA;
    KrxGeoFillet* m_filletB;
    double m_rangeA[2] = {0.0, 1.0};
    double m_rangeB[2] = {0.0, 1.0};
};

// Foot of a point on a fillet trace.
class HevKrTopFilletSolverDistPointToTrace : public KrxFunctionMN {
public:
    HevKrTopFilletSolverDistPointToTrace(bool side, KrxGeoFillet* fillet, int segment, const double* point);
    ~HevKrTopFilletSolverDistPointToTrace() override;

    using KrxFunctionMN::ComputeJacobian;
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;

    virtual void SetDomain(const double* range);
    virtual double SquaredDistanceAt(double x);
    virtual double DistanceAt(double x);
    virtual double FindStart(double* x, int factor);

private:
    void EvaluateAt(double x, double* p, double* d1, double* d2);

    bool m_side;
    int m_segment;
    KrxGeoFillet* m_fillet;
    double m_range[2] = {0.0, 1.0};
    double m_point[3];
};

// The fillet parameter at which a trace's u (coordinate true) or v reaches a
// target value.
class HevKrTopFilletSolverTraceOnUV : public KrxFunctionMN {
public:
    HevKrTopFilletSolverTraceOnUV(bool side, bool coordinate, KrxGeoFillet* fillet, int segment, double target);
    ~HevKrTopFilletSolverTraceOnUV() override;

    using KrxFunctionMN::ComputeJacobian;
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;

    virtual void SetDomain(const double* range);
    // (w - target)^2, and its square root.
    virtual double SquaredDistanceAt(double x);
    virtual double DistanceAt(double x);
    virtual double FindStart(double* x, int factor);

private:
    void EvaluateAt(double x, double* w, double* dw);

    bool m_side;
    bool m_coordinate;
    int m_segment;
    KrxGeoFillet* m_fillet;
    double m_range[2] = {0.0, 1.0};
    double m_target;
};

// Foot of a point on a framework curve.
class HevKrTopFilletSolverDistPointToCurve : public KrxFunctionMN {
public:
    HevKrTopFilletSolverDistPointToCurve(const double* point, HevKrCurve* curve, double t0, double t1);
    ~HevKrTopFilletSolverDistPointToCurve() override;

    using KrxFunctionMN::ComputeJacobian;
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;

    virtual void SetDomain(const double* range);
    virtual double SquaredDistanceAt(double x);
    virtual double FindStart(double* x, int factor);

private:
    void EvaluateAt(double x, bool second);

    HevKrCurve* m_curve;
    double m_range[2];
    double m_point[3];
    std::vector<double> m_p;
    std::vector<double> m_d1;
    std::vector<double> m_d2;
};

// Distance from a point to one trace of a result segment over an interval,
// and the parameter of the foot; -1 without a fillet. Exceptions of the solve
// pass to the caller.
double DistancePointToFilletTrace(bool side, KrxGeoFillet* fillet, int segment, const double* point,
                                  const double* interval, double* parameter, int factor);
