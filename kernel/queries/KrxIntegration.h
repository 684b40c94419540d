// Numeric integration of a scalar integrand over an interval or over a
// sequence of breaks, by Gauss-Legendre rules with adaptive refinement (or,
// when switched on, Simpson's rule). Derived classes supply the integrand.
#pragma once

#include <vector>

class KrxIntegration {
public:
    KrxIntegration() = default;
    KrxIntegration(const KrxIntegration&) = delete;
    KrxIntegration& operator=(const KrxIntegration&) = delete;
    virtual ~KrxIntegration() = default;

    // Integral over [a, b]: Gauss-Legendre with 3 and 4 points, accepted
    // when they agree within the tolerance; else 6 points (compared with 4),
    // else 8 points (compared with 6); else [a, b] is split into 2, 4, 8, ...
    // equal parts integrated with the base rule until two successive sums
    // agree within the tolerance or the level limit is reached.
    virtual double Integrate(double a, double b);
    // Integral over ascending breaks; the span integrals go to `spans` (one
    // per span) when given. A whole-range value within the tolerance of 0 is
    // returned at once (spans 0); otherwise all spans are refined together,
    // pass after pass, until the total settles.
    virtual double IntegrateOverBreaks(const std::vector<double>& breaks, std::vector<double>* spans);
    virtual void ReservedHook3() {}
    virtual void ReservedHook4() {}
    // The integrand at t.
    virtual double Integrand(double t) = 0;

    // Absolute tolerance (0.001 by default).
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    double GetTolerance() const { return m_tolerance; }
    // Base rule point count: 2, 3, 4, 6, 8, 10, 16, 19, 20 or 32; any other
    // count means 8.
    void SetBaseRule(int points);
    int GetBaseRule() const { return m_basePoints; }
    void SetSimpson(bool simpson) { m_simpson = simpson; }
    void SetLevelLimit(int levels) { m_levels = levels; }
    int GetLevelLimit() const { return m_levels; }

    // The n-point Gauss-Legendre sum of the integrand over [a, b].
    double GaussLegendre(double a, double b, int points);

private:
    // The base rule over [a, b] (Gauss-Legendre or Simpson).
    double BaseRule(double a, double b);

    double m_tolerance = 0.001;
    int m_basePoints = 8;
    bool m_simpson = false;
    int m_levels = 14;
};

// Nodes (on [-1, 1]) and weights of the n-point Gauss-Legendre rule, for n
// from 1 to 64; false for other n.
bool GaussLegendreRule(int n, const double*& nodes, const double*& weights);
