// Arc lengths of parametric objects between two parameters, and the inverse:
// the parameter reached after a given length. The speed (length of the first
// derivative) is integrated span by span with Gauss-Legendre rules; the whole
// length and the lengths of the spans of the whole domain are cached so that
// later partial measurements integrate only the spans cut by their ends.
//
// KrxLengthOp is abstract: each kind supplies the domain, the first
// derivative and the span breaks. Kinds here: KrxCurveLength (one form of a
// curve family) and KrxIsoCurveLength (an iso-parameter curve of a surface).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/KrxFunctionNM.h"
#include "kernel/queries/KrxIntegration.h"

#include <vector>

class KrxNurbsMonoForm;
class KrxNurbsDiPar;

class KrxLengthOp : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxLengthOp, HevKrBaseUnknown)
public:
    explicit KrxLengthOp(double tolerance);
    KrxLengthOp(const KrxLengthOp&) = delete;
    KrxLengthOp& operator=(const KrxLengthOp&) = delete;
    ~KrxLengthOp() override;

    // Length between a and b; 0 for a >= b.
    virtual double Length(double a, double b);
    // Length (start, t).
    virtual double LengthTo(double t);
    // Length of the whole domain, stored in the cache with its span lengths.
    virtual double ComputeTotalLength();
    // LengthTo (start + x (end - start)).
    virtual double LengthToRelative(double x);
    // Parameter reached after the length L from a (before a for L < 0).
    virtual double ParameterAtLength(double a, double L);
    virtual double ParameterAtLengthFromStart(double L);
    // (ParameterAtLengthFromStart (L) - start) / (end - start); 0 for a
    // domain of width 0.001 or less.
    virtual double RelativeParameterAtLength(double L);
    // The cached total, computed first when not yet known.
    virtual double GetTotalLength();
    virtual double GetStartParameter() = 0;
    virtual double GetEndParameter() = 0;
    // Point and first derivative at t.
    virtual void EvaluateFirstDerivative(double t, std::vector<double>& point, std::vector<double>& derivative) = 0;
    // Ascending breaks from a to b, both included.
    virtual void GetSpanBreaks(double a, double b, std::vector<double>& breaks) = 0;

    // The caches stay as they are.
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    double GetTolerance() const { return m_tolerance; }
    // Length of the derivative at t.
    double SpeedAt(double t);
    // Cache inspection (the cached total is -1 while unknown).
    double GetCachedTotal() const { return m_total; }
    const std::vector<double>& GetCachedBreaks() const { return m_breaks; }
    const std::vector<double>& GetCachedSpanLengths() const { return m_spanLengths; }

protected:
    void ClearCaches();

private:
    double m_tolerance;
    double m_total = -1.0;
    std::vector<double> m_breaks;
    std::vector<double> m_spanLengths;
    // SpeedAt's point and derivative.
    std::vector<double> m_speedPoint;
    std::vector<double> m_speedDerivative;
};

// One form of a curve family, held with a reference.
class KrxCurveLength : public KrxLengthOp {
    HEVKR_DECLARE_CLASS(KrxCurveLength, KrxLengthOp)
public:
    KrxCurveLength(KrxNurbsMonoForm* curve, int form, double tolerance);
    ~KrxCurveLength() override;

    // A null curve is ignored; otherwise holds the new curve and empties the
    // caches.
    void SetCurve(KrxNurbsMonoForm* curve, int form);

    double GetStartParameter() override;
    double GetEndParameter() override;
    void EvaluateFirstDerivative(double t, std::vector<double>& point, std::vector<double>& derivative) override;
    // a, the inner distinct knots k with a + 0.001 < k < b - 0.001, b.
    void GetSpanBreaks(double a, double b, std::vector<double>& breaks) override;

    KrxNurbsMonoForm* GetCurve() const { return m_curve; }
    int GetForm() const { return m_form; }

private:
    KrxNurbsMonoForm* m_curve = nullptr;
    int m_form = 0;
};

// The iso-curve of a surface at a fixed parameter: direction 1 runs in v at
// the fixed u, any other value in u at the fixed v. The surface is held with a
// reference.
class KrxIsoCurveLength : public KrxLengthOp {
    HEVKR_DECLARE_CLASS(KrxIsoCurveLength, KrxLengthOp)
public:
    KrxIsoCurveLength(KrxNurbsDiPar* surface, double fixed, int direction, int extra, double tolerance);
    ~KrxIsoCurveLength() override;

    double GetStartParameter() override;
    double GetEndParameter() override;
    void EvaluateFirstDerivative(double t, std::vector<double>& point, std::vector<double>& derivative) override;
    // a, each distinct knot of the running direction more than 0.001 above
    // the last break and below b - 0.001, b.
    void GetSpanBreaks(double a, double b, std::vector<double>& breaks) override;

private:
    KrxNurbsDiPar* m_surface = nullptr;
    int m_extra = 0;
    double m_fixed = 0.0;
    int m_direction = 0;
};

// Integrand of a length operator: the speed at t. 16-point base rule, the
// operator's tolerance (its magnitude) and 14 refinement levels.
class KrxLengthOpIntegral : public KrxIntegration {
public:
    explicit KrxLengthOpIntegral(KrxLengthOp& op);
    double Integrand(double t) override;

private:
    KrxLengthOp& m_op;
};

// Residual of the inverse length from a for the length L: Length (a, x) - L
// for x >= a, -Length (x, a) - L for x < a; the Jacobian is the speed at x.
// Holds a reference to the operator.
class KrxLengthOpInvers : public KrxFunctionNM {
public:
    KrxLengthOpInvers(KrxLengthOp* op, double a, double L);
    KrxLengthOpInvers(const KrxLengthOpInvers&) = delete;
    KrxLengthOpInvers& operator=(const KrxLengthOpInvers&) = delete;
    ~KrxLengthOpInvers() override;

    KrxMatrix* CreateJacobianMatrix() override;
    void Evaluate(const double* x, KrxNDVector& f) override;
    void ComputeJacobian(const double* x, KrxMatrix& jacobian) override;

private:
    KrxLengthOp* m_op;
    double m_a;
    double m_length;
};
