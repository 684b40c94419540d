// Least-squares distance functions between a computed fillet and a point or
// a curve, and the pieces of a global search over the fillet's traced rows.
//
// Both functions work on the fillet's current segment, in normalised
// parameters x in [0, 1] over stored ranges (t = t0 + x (t1 - t0)), as the
// other distance kinds do.
//
// - KrxMathSpecialSolverDistCurveToFillet: one rail of the fillet (trace 1)
//   to a curve (trace 2); its distance measure is the plain distance.
// - KrxMathSpecialSolverDistPointToFillet: a point to the fillet surface
//   swept by the circular sections, over (s, t): x0 = (s + 1) / 2 with s in
//   [-1, 1] across the section, x1 along the segment; the measure is the
//   squared distance.
//
// Global search: between two consecutive rows of a segment every component
// is a quintic polynomial (the table's Hermite interpolation), so each row
// span of a rail is a Bezier piece whose control points bound it. The rail
// as a whole becomes an exact piecewise Bezier curve (MakeFilletRailCurve),
// which the two-curve search bounds and solves globally. For the surface,
// every point of a span lies at distance r(t) from the centre C(t), so the
// distance from a point Q to the span is at least min | |Q - C| - r | over
// the span, bounded from the boxes of the Bezier points of C and of the
// rails' offsets from C (SpanDistanceLowerBound).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/queries/KrxDistanceSolvers.h"

#include <vector>

class KrxCurve;
class KrxGeoFillet;
class KrxInterpol;
class KrxNurbsMonoForm;

class KrxMathSpecialSolverDistCurveToFillet : public KrxTwoTraceDistMinSolver {
public:
    // railSelector non-zero: the first rail, 0 the second. range1: the
    // fillet parameters searched (two doubles); the curve's range is its
    // domain. Both objects are held with a reference; either may be null (the
    // trace then evaluates to zeros).
    KrxMathSpecialSolverDistCurveToFillet(int railSelector, const HevKrRefPtr<KrxGeoFillet>& fillet,
                                          const double* range1, const HevKrRefPtr<KrxCurve>& curve);
    ~KrxMathSpecialSolverDistCurveToFillet() override;

    // The plain distance of the rail point at x[0] and the curve point at
    // x[1].
    double DistanceAt(const double* x) override;
    // The rail (the curve) at the normalised x, derivatives by the real
    // parameter (d1, d2 may be null).
    void EvaluateTrace1(double x, double* point, double* d1, double* d2) override;
    void EvaluateTrace2(double x, double* point, double* d1, double* d2) override;

    int GetRailSelector() const { return m_railSelector; }
    KrxGeoFillet* GetFillet() const { return m_fillet.Get(); }
    KrxCurve* GetCurve() const { return m_curve.Get(); }

private:
    int m_railSelector;
    HevKrRefPtr<KrxGeoFillet> m_fillet;
    HevKrRefPtr<KrxCurve> m_curve;
};

class KrxMathSpecialSolverDistPointToFillet : public KrxFunctionMN {
public:
    // The range is the domain of the fillet's current segment, [0, 1]
    // without a fillet or segment.
    KrxMathSpecialSolverDistPointToFillet(const HevKrRefPtr<KrxGeoFillet>& fillet, const Krx3DPoint& point);
    ~KrxMathSpecialSolverDistPointToFillet() override;

    using KrxFunctionMN::ComputeJacobian;
    using KrxFunctionMN::Solve;

    // Residuals D . D, D . Px0, D . Px1 with D = P - Q.
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;

    virtual void SetInput(const double* range);
    virtual void GetSolution(double* range) const;
    // Squared distance from the point to the surface point at x.
    virtual double DistanceAt(const double* x);
    // Sampled start on an n x n grid, n = 10 max(factor, 1); the result is
    // the squared distance at the start.
    virtual double Solve(double* x, int factor);

    // The section pair (s, t) of the normalised x.
    void GetSectionParameters(const double* x, double* st) const;
    // The pair last evaluated.
    const double* GetLastSection() const { return m_section; }
    KrxGeoFillet* GetFillet() const { return m_fillet.Get(); }

private:
    // Surface point at x and, where asked, its derivatives by x (Px0, Px1,
    // Px0x0, Px0x1, Px1x1). False without a fillet.
    bool EvaluateSurface(const double* x, double* P, double* d[5]);

    HevKrRefPtr<KrxGeoFillet> m_fillet;
    double m_range[2];
    double m_point[3];
    double m_section[2];
};

// ---- pieces of the global search

// The Bezier points (six of three doubles, degree 5) of components
// [first, first + 3) of the table over the span from row i to row i + 1: the
// quintic Hermite interpolation the table evaluates there (from the rows'
// values and derivatives; a table without second derivatives gives its cubic
// raised to degree 5). False when i is not a span of the table.
bool GetSpanBezierPoints(const KrxInterpol& table, int i, int first, double* points);

// The rail of the fillet's current segment (railSelector non-zero: the
// first) as an exact order-6 curve of Bezier pieces over the segment
// parameters [low, high] widened to the whole segment: one piece per row
// span, and before the first row (after the last) one piece continuing the
// end span, as the table evaluates there. breaks receives the segment
// parameters of the pieces' ends; piece k runs over the curve parameter
// [k, k + 1]. Null without a current segment of at least two rows with
// increasing parameters, or for bounds that are not finite. The caller
// releases the curve.
KrxNurbsMonoForm* MakeFilletRailCurve(KrxGeoFillet& fillet, int railSelector, double low, double high,
                                      std::vector<double>& breaks);

// Between the segment parameter t and the rail curve's parameter (affine on
// each piece, and beyond the ends on the end pieces).
double FilletParameterToRailParameter(const std::vector<double>& breaks, double t);
double RailParameterToFilletParameter(const std::vector<double>& breaks, double u);

// A lower bound of the distance (not squared) from the point to the fillet
// surface over the span from row i to row i + 1 of the current segment's
// table (every s in [-1, 1]). 0 when nothing sound can be said.
double SpanDistanceLowerBound(const KrxGeoFillet& fillet, const KrxInterpol& table, int i, const double* point);
