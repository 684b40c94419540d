// Circles that connect the two end arcs of a blend cross-section: the
// tangent circle through a point of one circle touching another circle, and
// the driver that replaces the middle curve of a section (arc, middle curve,
// arc) by a circular arc tangent to both end arcs at a given height above the
// line through the old middle curve's ends.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/linalg/KrxFunctionMN.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <utility>

class KrxNurbsMonoForm;

// Residual |R - delta| of the circle of radius R through P with centre
// P + R u, where delta makes it touch the circle (c2, r2): from outside
// (|M - c2| = R + r2) or from inside (|M - c2| = R - r2). R = R0 + (Rmax -
// R0) x.
class KrxBlendUtilitiesCalculateRadius : public KrxFunctionMN {
public:
    KrxBlendUtilitiesCalculateRadius(const Krx3DPoint& p, const Krx3DVector& u, const Krx3DPoint& c2, double r2,
                                     int external);
    void Evaluate(const double* x, double* f) override;
    virtual void SetRadiusRange(const std::pair<double, double>& range);
    virtual std::pair<double, double> GetRadiusRange() const;
    // Smallest residual among 10 n samples (10 when n <= 0) into x;
    // 1e59 without x.
    virtual double FindStartValue(double* x, int n);

private:
    Krx3DPoint m_p;
    Krx3DVector m_u;
    Krx3DPoint m_c2;
    double m_r2;
    double m_r0 = 0.0, m_rMax = 1.0;
    int m_external;
};

// Residual |R - dist(centre, line) - height| of the tangent circle built at
// the point of the sliding arc at t0 + (t1 - t0) x.
class KrxBlendUtilitiesCalculateDistantRadius : public KrxFunctionMN {
public:
    KrxBlendUtilitiesCalculateDistantRadius(const KrxCircle& a, const KrxCircle& b, KrxNurbsMonoForm* first,
                                            const Krx3DLine& line, KrxNurbsMonoForm* second, int sliding,
                                            double height, bool opposite);
    void Evaluate(const double* x, double* f) override;
    virtual void SetRadiusRange(const std::pair<double, double>&) {}
    virtual std::pair<double, double> GetRadiusRange() const { return {0.0, 0.0}; }
    virtual double FindStartValue() { return 0.5; }
    // R - dist(centre, line) - height at x; NaN where no circle exists.
    double SignedValue(double x);

private:
    KrxCircle m_a, m_b;
    KrxNurbsMonoForm* m_first;
    KrxNurbsMonoForm* m_second;
    Krx3DLine m_line;
    double m_t0 = 0.0, m_t1 = 1.0;
    int m_sliding;
    double m_height;
    bool m_opposite;
};

// The circle through P on circle A (centre c1, radius r1) tangent there to A
// and touching circle B; direction -1 turns the centre to the other side of
// P and touches from outside. The radius, -1 when the solve fails or ends on
// a circle that does not touch B (no such circle on that side); the arc from
// P to the contact goes to out when the radius is positive.
double CalculateTangentCircle(const KrxCircle& a, const KrxCircle& b, const Krx3DPoint& p, KrxCircle& out,
                              int external, int direction);

// Replaces the middle curve by an arc tangent to both end arcs whose circle
// reaches the given height beyond the line through the old middle curve's
// ends; the connection slides on the first arc (sliding 1) or the second.
// The end arcs are shortened or rebuilt to meet it. The new radius; -1 when
// a curve is missing or the solve fails (curves unchanged then, and also
// for a radius that is not positive).
double FitConnectingArcAtHeight(const Krx3DPoint& pa, const Krx3DPoint& pb, int sliding, double height,
                                HevKrRefPtr<KrxNurbsMonoForm>& firstArc, HevKrRefPtr<KrxNurbsMonoForm>& middle,
                                HevKrRefPtr<KrxNurbsMonoForm>& secondArc);

// The crown of a curve-line-curve section: the middle line replaced by a
// circular arc tangent to both end arcs that rises `height` above the line
// (FitConnectingArcAtHeight from P1 to P2). sign +1 seeks the new arc's
// tangent point along arc 1, -1 along arc 2. The normals and radii of the
// section's construction are taken for its callers' sake; the arcs already
// carry them. The crown radius; 0 or below (curves unchanged) when no such
// arc exists; -1 when a curve is missing or the solve fails.
double CrownSectionMiddle(const Krx3DPoint& p1, const Krx3DVector& n1, double radius1, const Krx3DPoint& p2,
                          const Krx3DVector& n2, double radius2, int sign, double height,
                          HevKrRefPtr<KrxNurbsMonoForm>& arc1, HevKrRefPtr<KrxNurbsMonoForm>& middle,
                          HevKrRefPtr<KrxNurbsMonoForm>& arc2);

// The connection placed at 80 % of the sliding arc's domain from its outer
// end: the tangent circle there becomes the middle curve, the sliding arc is
// cut there and the other end arc is rebuilt through the new contact point,
// its old middle point and its outer end. Writes the radius and the radius
// minus the centre's distance from the old middle line to standard output.
// The radius; -1 when a curve is missing or no tangent circle exists.
double FitConnectingArcAtFraction(const Krx3DPoint& pa, const Krx3DPoint& pb, int sliding,
                                  HevKrRefPtr<KrxNurbsMonoForm>& firstArc, HevKrRefPtr<KrxNurbsMonoForm>& middle,
                                  HevKrRefPtr<KrxNurbsMonoForm>& secondArc);
