// Curvature-continuous cross-section of a fillet or blend: one Bezier curve
// between the two contact points that replaces the circular arc. The G2
// profile has degree 5 and meets the given tangents and curvatures at both
// ends; the G3 profile has degree 7 and also meets the arc-length derivative
// of the curvature. Between the ends the shape is governed by the curvature
// ratio s: the profile's extremal curvature over that of the circular arc it
// replaces, measured in a normalised symmetric model of the section (default
// 1.5 for G2, 1.875 for G3).
//
// The unknowns are the start and end tensions a and b (the lengths of the
// first and last legs of the control polygon, in model units); the solver
// adjusts them until the curvature extremum has the wanted value and lies
// where it is wanted. Every derivative the solvers use is analytic.
//
// Status (returned by Compute):
//   0 converged
//   1 the extremum search did not converge
//   2 a stage (or the minimisation) did not converge
//   3 a second leg of the control polygon is infeasible
//   4 G3: a third leg is infeasible
//   5 the end points are closer than 1e-8
//   6 no model plane: both normals lie along the chord (the tangent angle
//     reaches 90 degrees), or the end data are not finite
// With status 5 or 6 the inner control points are spread evenly on the chord.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class KrxG2G3FilletProfile : public HevKrBaseUnknown {
public:
    KrxG2G3FilletProfile();

    // s > 0 stores the ratio; otherwise the defaults apply again.
    void SetCurvatureRatio(double s);
    // Normals: unit vectors in the section plane, normal to the adjacent
    // geometry; a positive curvature bends the profile towards its normal.
    // Curvature derivatives are by arc length from the start to the end.
    void InitG2(const double* start, const double* end, const Krx3DVector& n0, const Krx3DVector& n1,
                double k0, double k1, bool coldStart);
    void InitG3(const double* start, const double* end, const Krx3DVector& n0, const Krx3DVector& n1,
                double k0, double k1, double dk0, double dk1, bool coldStart);
    int Compute();
    // P1 .. P4 (G2) or P1 .. P6 (G3); the end points are the given ones.
    void GetControlPointsG2(Krx3DPoint& p1, Krx3DPoint& p2, Krx3DPoint& p3, Krx3DPoint& p4);
    void GetControlPointsG3(Krx3DPoint& p1, Krx3DPoint& p2, Krx3DPoint& p3, Krx3DPoint& p4, Krx3DPoint& p5,
                            Krx3DPoint& p6);

    int GetStatus() const { return m_status; }
    double GetStartTension() const { return m_a; }
    double GetEndTension() const { return m_b; }
    double GetExtremumParameter() const { return m_extremumParameter; }
    bool HasCurvatureRatio() const { return m_ratioFlag; }
    double GetEffectiveRatio() const;

    // Selects the minimisation formulation of Compute.
    bool minimisation = false;

    // ---- model evaluation, used by the solvers of Compute
    struct ModelValues {
        double kappa, kappaX;          // signed curvature and its x-derivative
        double kappaA, kappaB;         // partials of kappa by a and b
        double kappaXA, kappaXB;       // partials of kappaX by a and b
        double kappa2, kappa2A, kappa2B;  // kappa^2 and its partials
        double g, gX, gA, gB;          // g = d(kappa^2)/dx and its partials
    };
    // Control polygon and coefficients at the current (a, b); may set
    // status 3 or 4.
    void Build();
    void EvaluateModel(double x, ModelValues& out) const;
    void SetTensions(double a, double b) {
        m_a = a;
        m_b = b;
    }

private:
    void Init(const double* start, const double* end, const Krx3DVector& n0, const Krx3DVector& n1, double k0,
              double k1, double dk0, double dk1, bool coldStart, bool g3);
    // Start-side (end-side) model points and their derivatives by the tension.
    void SidePoints(bool startSide, double t, double* px, double* py, double* dx, double* dy, bool record);
    double SearchExtremum(double x0, double r, ModelValues& at);
    int ComputeDefault();
    int ComputeMinimisation();
    void ChordPoints(Krx3DPoint* out, int count) const;
    void WorldPoints(Krx3DPoint* out);
    double Difficulty() const;

    Krx3DVector m_x;
    Krx3DVector m_y;
    double m_targetParameter = 0.5;
    double m_extremumParameter = 0.5;
    double m_u = 0.0;
    double m_o = 0.0;
    double m_k0 = 0.0, m_k1 = 0.0;
    double m_l0 = 0.0, m_l1 = 0.0;
    double m_m0 = 0.0, m_m1 = 0.0;
    double m_h = 0.0;
    double m_a = 0.0, m_b = 0.0;
    double m_s = 0.0;
    // Power-basis coefficients c1 .. cn of x and y and their partials.
    double m_cx[8] = {0}, m_cy[8] = {0};
    double m_cxA[8] = {0}, m_cyA[8] = {0};
    double m_cxB[8] = {0}, m_cyB[8] = {0};
    int m_n = 5;
    int m_status = 0;
    bool m_g3 = false;
    bool m_coldStart = false;
    bool m_ratioFlag = false;
    double m_start[3] = {0, 0, 0};
    double m_end[3] = {0, 0, 0};
    double m_w = 0.0;
    // Heights of the points bounding the middle leg, their tension partials.
    double m_yStart = 0.0, m_yEnd = 0.0, m_yStartA = 0.0, m_yEndB = 0.0;

    friend class KrxG2G3FilletProfileFunc;
    friend class KrxG2G3FProfNLCstSolver;
};
