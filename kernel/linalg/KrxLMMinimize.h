// Trust-region Levenberg-Marquardt minimisation of |f(x)| for a vector
// function given as a KrxFunctionNM. Each outer iteration factors the
// column-scaled Jacobian once, tries the Gauss-Newton step, shortens it to the
// trust region with the Levenberg-Marquardt parameter when it is too long and
// adapts the trust radius from the ratio of actual to predicted reduction.
//
// Result codes of Minimize:
//   0  no function (or no Jacobian matrix); iteration limit reached (or a
//      limit below 1); the function reported done after a step
//   1  residual norm below the tolerance, or a stationary start point
//   2  trust radius below tolerance * |D x|
//   3  predicted relative reduction below the tolerance (parameter 0)
//   4  the same including the Levenberg-Marquardt term
//   5  stagnation
//   6  the function reported an interruption
#pragma once

#include "kernel/linalg/KrxFunctionNM.h"
#include "kernel/linalg/KrxMatrix.h"
#include "kernel/linalg/KrxNDVector.h"

// Base of the minimisers over a KrxFunctionNM: holds the function (not owned).
class KrxMinimizeNM {
public:
    explicit KrxMinimizeNM(KrxFunctionNM* function) : m_function(function) {}
    virtual ~KrxMinimizeNM() = default;
    // Minimises from x, overwriting it with the result; answers a result code.
    virtual int Minimize(KrxNDVector& x) = 0;

    KrxFunctionNM* GetFunction() const { return m_function; }

protected:
    KrxFunctionNM* m_function = nullptr;
};

class KrxLMMinimize : public KrxMinimizeNM {
public:
    explicit KrxLMMinimize(KrxFunctionNM* function);
    KrxLMMinimize(const KrxLMMinimize&) = delete;
    KrxLMMinimize& operator=(const KrxLMMinimize&) = delete;
    ~KrxLMMinimize() override;

    int Minimize(KrxNDVector& x) override;
    // The residuals at the point Minimize returned.
    virtual void GetResiduals(KrxNDVector& out) const;
    virtual double GetResidualSumAbs() const;
    virtual double GetResidualSquaredNorm() const;

    // scale = s, trust factor = 0.05 s, third setting = 0.1 s,
    // tolerance = 1e-10 s.
    void SetScale(double s);
    void SetMaximumIterations(int n) { m_maximumIterations = n; }
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    void SetTrustFactor(double factor) { m_trustFactor = factor; }
    // Compare the first Jacobian with a numeric one once (a debugging aid;
    // the comparison is handed to the matrices' Print).
    void SetCheckJacobian(bool check) { m_checkJacobian = check; }

    double GetScale() const { return m_scale; }
    double GetTrustFactor() const { return m_trustFactor; }
    double GetThirdSetting() const { return m_thirdSetting; }
    int GetMaximumIterations() const { return m_maximumIterations; }
    double GetTolerance() const { return m_tolerance; }
    bool GetCheckJacobian() const { return m_checkJacobian; }
    const KrxMatrix* GetJacobian() const { return m_jacobian; }

    // x_i -= p_i / d_i over p's size.
    static void SubtractQuotient(const KrxNDVector& p, KrxNDVector& x, const KrxNDVector& d);
    // a_i := max(a_i, b_i) over a's size.
    static void MaxElementwise(KrxNDVector& a, const KrxNDVector& b);
    // a_i := max(a_i, x).
    static void MaxScalar(KrxNDVector& a, double x);

private:
    // Gives the Jacobian matrix m rows and n columns, creating it through the
    // function on first use. False when the function supplies no matrix.
    bool PrepareJacobian(int m, int n);

    double m_scale = 100.0;
    double m_trustFactor = 5.0;
    double m_thirdSetting = 10.0;
    int m_maximumIterations = 35;
    KrxNDVector m_residuals;
    double m_tolerance = 1e-8;
    KrxMatrix* m_jacobian = nullptr;
    bool m_checkJacobian = false;
    bool m_fullJacobian = false;
    int m_bandWidth = 0;  // of a banded Jacobian, kept for re-dimensioning it
};
