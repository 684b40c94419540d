// Snaps a sweep's placed profile onto its guides within a station: at the
// profile parameter ProfileParG the profile must lie on guide G, at
// ProfileParH on guide H (optional), and optionally it must meet a guide
// surface tangentially. The freedoms are up to two translations in the plane
// of the frame's second and third axes, a turn about its first axis, the
// guide parameters of the contacts, optionally the profile parameters, and a
// blend factor between the two profiles of a node.
//
// The square system (at most 8 equations: the caller's freedom table makes
// the variables match the residuals) is solved by Newton's method from the
// caller's start, by Levenberg-Marquardt where that does not converge; the
// solution is then differentiated along the spine twice. The first
// derivative solves J x' = -F_s with F_s from the station's motion; the
// second solves J x'' = -d2F/ds2, the second total derivative of the
// residuals along (x(s), s), taken by a central difference of the
// station's second-order motion (exact for the station terms, second order
// in the step for the guides).
//
// A layout whose variable count differs from its residual count, or that
// would need more than 8 equations, is refused by SetFreedom.
#pragma once

#include "kernel/fillets/KrxFunctionM1.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/Krx3x3Matrix.h"

#include <vector>

class Krx3AxesArray;
class KrxKnotVector;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;
class KrxNurbsPCurve;
class KrxNurbsProfile;

// The length up to which a derivative by a parameter of a B-spline (its
// control array of `dim` values a point, the last the weight where
// rational, over `knots`) is the rounding of its evaluation: every
// coordinate carries about 1e-16 of the control points' size for each unit
// of the basis derivatives, which reach the degree over the shortest span;
// far from the origin that rounding outgrows any share of the derivative's
// own other components, and a curve whose control points coincide has
// derivatives of about that length with no direction. 0 for an empty or
// degenerate knot vector or non-finite control points.
double KrxDerivativeRounding(const Krx3AxesArray& control, int dim, bool rational, const KrxKnotVector& knots);

class KrxSnapProfile : public KrxFunctionM1 {
    HEVKR_DECLARE_CLASS(KrxSnapProfile, KrxFunctionM1)
public:
    KrxSnapProfile();
    ~KrxSnapProfile() override;

    double GetTolerance() const override { return 0.001; }
    int GetValueCount() const override { return m_n + 9; }

    void SetProfile(KrxNurbsProfile* profile);
    void SetCurveGuideG(KrxNurbsMonoForm* curve) { SetCurveGuide(0, curve); }
    void SetPCurveGuideG(KrxNurbsPCurve* curve) { SetPCurveGuide(0, curve); }
    void SetSurfaceGuideG(KrxNurbsDiPar* surface, bool tangency) { SetSurfaceGuide(0, surface, tangency); }
    void SetCurveGuideH(KrxNurbsMonoForm* curve) { SetCurveGuide(1, curve); }
    void SetPCurveGuideH(KrxNurbsPCurve* curve) { SetPCurveGuide(1, curve); }
    void SetSurfaceGuideH(KrxNurbsDiPar* surface, bool tangency) { SetSurfaceGuide(1, surface, tangency); }
    void SetSnapParameters(bool snap, bool variableAtG, double profileParG, bool variableAtH, double profileParH);
    // False (no snap) when the variables would not match the residuals or
    // the system would exceed 8 equations.
    bool SetFreedom(int translations, bool turn, bool coupled);
    void SetStation(double s, const Krx3DPoint& origin, const Krx3x3Matrix& frame, const Krx3DVector& d1,
                    const Krx3DVector& d2, const Krx3DVector& omega, const Krx3DVector& omegaD);
    // Squared residual norm; 1e10 when the minimiser stopped without a
    // criterion; 0 without snapping. x', x'' are written when the
    // derivative solves succeed.
    double Solve(double* x, double* xd, double* xdd);
    void GetResult(const double* x, const double* xd, const double* xdd, Krx3DPoint* r, Krx3DVector* rd,
                   Krx3DVector* rdd);

    int GetVariableCount() const { return m_n; }
    int GetResidualCount() const;
    bool IsSnapping() const { return m_snap; }
    // Residuals at x (n values) and the analytic Jacobian (n x n, row-major).
    void Residuals(const double* x, double* f);
    void Jacobian(const double* x, double* j);

private:
    enum GuideKind { kNone, kCurve, kPCurve, kSurface };
    struct Guide {
        GuideKind kind = kNone;
        KrxNurbsMonoForm* curve = nullptr;
        KrxNurbsPCurve* pcurve = nullptr;
        KrxNurbsDiPar* surface = nullptr;
        bool tangency = false;
        bool variable = false;
        double profilePar = 0.0;
        int first = 0;  // index of the first variable of this contact
        // KrxDerivativeRounding of the guide by its parameters (u, v), taken
        // when the guide is set: a guide is read as it was set (a caller
        // that changes one sets it again).
        double rounding[2] = {0.0, 0.0};
    };
    // Everything the residuals and the Jacobian of one contact need.
    struct Contact {
        Krx3DVector P, Pt, Ptt;     // profile point and t-derivatives (turned, blended)
        Krx3DVector dP, dPt;        // P2 - P1 of the point and the tangent
        Krx3DVector Q, Qu, Qv;      // guide point and parameter derivatives
        Krx3DVector N, Nu, Nv;      // guide normal and its derivatives
        Krx3DVector centre;         // turn centre
    };
    void SetCurveGuide(int k, KrxNurbsMonoForm* curve);
    void SetPCurveGuide(int k, KrxNurbsPCurve* curve);
    void SetSurfaceGuide(int k, KrxNurbsDiPar* surface, bool tangency);
    int GuideParameterCount(const Guide& g) const { return g.kind == kSurface ? 2 : 1; }
    bool HasGuideH() const { return m_guide[1].kind != kNone; }
    bool NeedsNormal(const Guide& g) const { return g.tangency; }
    // The contact of guide k at x, with the station moved by sigma along the
    // spine (second-order motion).
    void EvaluateContact(int k, const double* x, double sigma, Contact& c) const;
    void ResidualsAt(const double* x, double sigma, double* f) const;
    // Residuals and Jacobian at x from one evaluation of the contacts.
    void ResidualsAndJacobian(const double* x, double* f, double* j) const;
    // Per unknown, the size up to which a derivative by it is only the
    // rounding of the guide's evaluation (0 for the unknowns of no guide).
    void ColumnRoundings(double* out) const;
    // Newton's method from x (overwritten); f and j are left at the final
    // x. False when it did not converge.
    struct SnapLU;
    bool SolveByNewton(double* x, double* f, double* j, double& norm2) const;
    void MoveAttached(const Krx3DVector& v, double sigma, bool point, const Krx3DVector& extraD1,
                      const Krx3DVector& extraD2, Krx3DVector& out) const;

    // Within one Solve the station stays put, and Newton's last point, the
    // residuals at the station moved both ways and those of the
    // minimiser's repeats evaluate the profiles and the guides at the same
    // parameters: the last evaluation of each is kept for as long as Solve
    // runs (the same values, not evaluated again).
    struct ProfileValues {
        bool valid = false;
        bool along = false;  // with the derivatives along the spine
        double t = 0.0;
        double a[3], b[3], cc[3], s1[3], s1t[3], s1tt[3], s2[3], s2t[3];
    };
    struct GuideValues {
        bool valid = false;
        double u = 0.0, v = 0.0;
        double q[3], d1[3], n[3], dn[3], su[3], sv[3], nu[3], nv[3];
    };
    mutable ProfileValues m_profileValues[2][2];  // per contact: first and second profile
    mutable GuideValues m_guideValues[2];
    mutable bool m_keepValues = false;
    void ForgetValues() const;

    // The derivatives along the spine move a guide curve's contact by a
    // step of the solution's own derivative: there the curve is its
    // second-order expansion about the solution, whose central difference is
    // the exact second derivative (a fresh evaluation at each side would
    // only approach it, at two evaluations' cost).
    struct GuideExpansion {
        bool valid = false;
        double u = 0.0;
        double q[3], d1[3], d2[3];
    };
    mutable GuideExpansion m_expansion[2];
    mutable bool m_expand = false;
    void ExpandGuides(const double* x) const;

    KrxNurbsProfile* m_profile = nullptr;
    KrxNurbsProfile* m_profile2 = nullptr;
    KrxNurbsProfile* m_node = nullptr;
    bool m_blend = false;
    Guide m_guide[2];
    bool m_snap = false;
    int m_n = 0;
    int m_translations = 0;
    bool m_turn = false;
    int m_indexT1 = -1, m_indexT2 = -1, m_indexTheta = -1, m_indexLambda = -1;
    double m_s = 0.0;
    Krx3DVector m_origin, m_d1, m_d2, m_omega, m_omegaD;
    Krx3x3Matrix m_frame;
    Krx3DVector m_axis, m_t1, m_t2, m_centre0;
};
