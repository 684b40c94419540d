// Numeric integration of a scalar integrand over an interval or over a
// sequence of breaks, by Gauss-Legendre rules with adaptive refinement (or,
// when selected, the simple or composite Simpson rule). Derived classes
// supply the integrand.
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
    // The rule used by the refinement: 0 Gauss-Legendre with the base rule's
    // point count, 1 the simple Simpson rule, any other value the composite
    // Simpson rule over four pieces.
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    // Switches between the simple Simpson rule (mode 1) and Gauss-Legendre
    // (mode 0).
    void SetSimpson(bool simpson) { m_mode = simpson ? 1 : 0; }
    void SetLevelLimit(int levels) { m_levels = levels; }
    int GetLevelLimit() const { return m_levels; }

    // The n-point Gauss-Legendre sum of the integrand over [a, b].
    double GaussLegendre(double a, double b, int points);
    // One Simpson rule over [a, b]: mode 1 the simple rule
    // (f(a) + 4 f(m) + f(b)) h / 3 with h = (b - a) / 2; any other mode the
    // composite rule (f(a) + 4 f(a + h) + 2 f(a + 2h) + 4 f(a + 3h) + f(b)) h / 3
    // with h = (b - a) / 4.
    double Simpson(double a, double b, int mode);

private:
    // The rule of the mode over [a, b].
    double BaseRule(double a, double b);
    // Start of piece k of `parts` equal pieces of [a, b]; piece `parts`
    // starts (the last one ends) exactly at b.
    static double PieceStart(double a, double b, int k, int parts);

    double m_tolerance = 0.001;
    int m_basePoints = 8;
    int m_mode = 0;
    int m_levels = 14;
};

// Nodes (on [-1, 1]) and weights of the n-point Gauss-Legendre rule, for n
// from 1 to 64; false for other n.
bool GaussLegendreRule(int n, const double*& nodes, const double*& weights);
