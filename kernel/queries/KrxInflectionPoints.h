// Inflection points of a NURBS curve: the parameters where the curvature
// vanishes and the curvature binormal reverses. A spatial curve is first
// flattened onto the best-fit plane of its control points. The search is
// recursive: on each piece the point of least curvature is sampled, refined
// by the least-squares solver on the curvature, tested for a reversal of the
// binormal, and the piece is split there and both halves searched again.
// Parameters come in the order found, not sorted. Never throws.
#pragma once

#include "kernel/linalg/KrxFunctionMN.h"

#include <utility>
#include <vector>

class KrxCurve;
class KrxNurbsMonoForm;

// One residual of one variable x in [0, 1] (t = start + x (end - start)):
// the curvature of the curve at t.
class KrxMathInflectionSolver : public KrxFunctionMN {
public:
    explicit KrxMathInflectionSolver(KrxCurve* curve);
    ~KrxMathInflectionSolver() override;

    void Evaluate(const double* x, double* f) override;
    // Central difference with step 1e-6.
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;
    using KrxFunctionMN::ComputeJacobian;
    virtual void SetDomain(const std::pair<double, double>& domain);
    virtual std::pair<double, double> GetDomain() const;
    virtual double Value(double x);
    // The least curvature among count samples at x_i = i / (count + 1),
    // i = 1 .. count (the first on ties): its x and its curvature.
    virtual void FindStart(int count, double& x0, double& curvature);

private:
    KrxCurve* m_curve;
    double m_start = 0.0;
    double m_end = 1.0;
    unsigned char m_curvatureMode = 1;
};

// Clears the list; for a NURBS family of order 4 or more searches it and
// returns true when at least one inflection was found. Other curves: false.
bool GetInflectionPoints(KrxCurve* curve, std::vector<double>& parameters);
// The recursive search on one piece (split: the piece is a part of an earlier
// split and is searched as it is).
bool FindInflectionPoints(KrxNurbsMonoForm* curve, std::vector<double>& parameters, bool split, int depth,
                          int maxDepth);
