// Parametrisation of the G1, G2 and G3 conditions at one end of a curve or at
// the joint of two consecutive curves: a few free parameters from which the
// control points concerned are computed so that the condition holds by
// construction. The object maps parameters to control points and back, gives
// the derivative of the map, and fits its parameters to target points.
//
// Forms:
// - start form: the first control points of a curve; the first point S is
//   fixed (or, with the free-point G1 variant, moves across the tangent);
// - end form: the last control points; the last point S is fixed;
// - joint form: the 2n + 1 control points around a joint, the joint point in
//   the middle; the joint may move and the frame may tilt;
// - curve-end form: no control points, only the relations between the leg
//   length a (and the second leg b) of a Bezier end and the offsets h, e, f
//   that give the end curvature (and its derivative and the torsion).
//
// Frame: T the tangent, W the direction of the curvature offsets, V = T x W.
// Every control point of a form is base + alpha T + beta W + gamma V with
// scalars computed from the parameters; the knot factors of the adjoining
// spans (S0 .. S4 after a joint or at a start, E0 .. E4 before it or at an
// end) make the offsets give the exact curvature for any knot spacing. For a
// Bezier end of degree d the factors are S0 = E4 = 1, S2 = E2 = (d - 1) / d,
// S4 = E0 = (d - 1)(d - 2) / d^2, S1 = E3 = 0, S3 = E1 = 3 (d - 1) / d.
//
// Results of the fits are the codes of KrxLMMinimize.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxNDVector.h"

class KrxUpdateToGnConstraint : public HevKrBaseUnknown {
public:
    // Largest numbers of parameters and points of one form (a G3 joint).
    static constexpr int kMaxParameters = 14;
    static constexpr int kMaxPoints = 7;

    KrxUpdateToGnConstraint();
    // Curve-end form with one leg: h = c1 a^2, c1 = (order - 1) kappa /
    // (order - 2).
    KrxUpdateToGnConstraint(int order, double curvature);
    // Curve-end form with two legs; with p = order - 1, f = p / (p - 2),
    // g = p / (p - 1): c1 = g kappa, c2 = f kappa, c3 = (g - 2 f) kappa,
    // c4 = f g kappa', c5 = f g kappa tau. h = c1 a^2,
    // e = 3 a (c2 b + c3 a) + c4 a^3, f = c5 a^3.
    KrxUpdateToGnConstraint(int order, double curvature, double derivative, double torsionTerm);
    ~KrxUpdateToGnConstraint() override = default;
    KrxUpdateToGnConstraint(const KrxUpdateToGnConstraint&) = delete;
    KrxUpdateToGnConstraint& operator=(const KrxUpdateToGnConstraint&) = delete;

    // ---- Setters (continuity, sizes, form) ----
    // G1: tangent T. freePoint: the end point may move across T (its two
    // offsets x0, x1 along W, V) and both points along T (x2, x3).
    void SetStartG1(const double* tangent, bool freePoint);
    void SetEndG1(const double* tangent, bool freePoint);
    // G2: tangent T and curvature binormal c (kappa B): W = unit(unit(c) x T)
    // (the principal normal), V = unit(T x W), kappa = V . c; a c shorter than
    // 1e-12 gives the perpendicular frame of T.
    void SetStartG2(const double* tangent, const double* curvatureVector);
    void SetEndG2(const double* tangent, const double* curvatureVector);
    // G3: also the arc-length derivative d of kappa B: kappa' = V . d,
    // kappa tau = -W . d.
    void SetStartG3(const double* tangent, const double* curvatureVector, const double* derivativeVector);
    void SetEndG3(const double* tangent, const double* curvatureVector, const double* derivativeVector);
    // In-plane G2: the curve end runs in the plane through the end point
    // spanned by the tangent T and the in-plane direction W (made
    // perpendicular to T; V = T x W), with the given curvature. Three
    // parameters, three moving points: the first two follow the G2 map of
    // the first two parameters; the third parameter slides the third point
    // along T, at the height above the tangent line (along W) that its
    // point had when the points were last mapped back to parameters
    // (SetPoints, SetTargets with update), so every point stays in the
    // plane.
    void SetStartInPlane(const double* endPoint, const double* tangent, const double* inPlaneDirection,
                         double curvature);
    void SetEndInPlane(const double* endPoint, const double* tangent, const double* inPlaneDirection,
                       double curvature);
    void SetStartFactorsG2(double s0, double s2);
    void SetEndFactorsG2(double e2, double e4);
    void SetStartFactorsG3(const double* s);  // S0 .. S4
    void SetEndFactorsG3(const double* e);    // E0 .. E4
    void SetJointG1();
    void SetJointG2(double e2, double e4, double s0, double s2);
    void SetJointG3(const double* endFactors, const double* startFactors);

    // ---- Points and parameters ----
    // The control points of the form in curve order (start and end forms:
    // coordinateCount + 3 values including S; joint: 2n + 1 points). Sets S,
    // the joint frame, the targets and the parameters.
    void SetPoints(const double* values);
    // coordinateCount values into the targets (start form: after S); with
    // update, the parameters are recomputed from the targets.
    void SetTargets(const double* values, bool update);
    // The points of the form (as SetPoints takes them) for parameters x.
    void ParametersToPoints(const double* x, double* points) const;
    void GetPoints(double* points) const { ParametersToPoints(m_parameters.GetData(), points); }
    // Parameters of the points (the inverse of the map for points on it);
    // without keepFrame a joint first re-derives its frame from the points.
    void PointsToParameters(const double* points, double* x, bool keepFrame);
    void GetSizes(int& coordinates, int& parameters) const;
    void GetParameters(KrxNDVector& out) const { out = m_parameters; }
    void SetParameters(const double* values);
    const double* GetParameterData() const { return m_parameters.GetData(); }

    // ---- Residuals, derivatives, fits ----
    // Number of residuals of ComputeResidual: the coordinates of the moving
    // points (the free-point G1 variant includes the moving end point) or
    // 2 / 5 for the curve-end forms.
    int GetResidualCount() const;
    int GetPointCount() const;
    void ComputeResidual(const double* x, double* residual);
    // Exact derivative of the residuals; a joint is differentiated at zero
    // tilt, and with relinearise it first re-anchors x (its frame re-derived
    // from the points of x, x rewritten with tilt 0: same points).
    void FillJacobian(double* x, KrxMatrix& matrix, bool relinearise);
    // Derivative of the map at the own parameters: all points of the form
    // (3 x point count rows) by the parameters.
    void FillPointJacobian(KrxFullMatrix& matrix);
    // The map's derivative at the parameters x (null: the own ones), as
    // FillPointJacobian gives it. For a coupled object: the 36 x 22
    // derivative of the coupled objective in the reduced unknowns, the
    // objective's 36 x 28 derivative times an orthonormal basis Z (28 x 22)
    // of the null space of the six coupling equations' derivative at x
    // (written to basis when given).
    void FillChainJacobian(KrxFullMatrix& matrix, const double* x, KrxFullMatrix* basis = nullptr);
    // Least-squares fit of the parameters to the targets: the points move
    // onto the condition with the least change. LM code.
    int FitParameters();
    // Curve-end fit of values: one leg (a, h), two legs (a, b, h, e, f); the
    // values are replaced by the nearest consistent record. LM code; the
    // written values satisfy the relations exactly whatever the code.
    int SolveCurveEnd(double* values);
    // Two G3 joints that share control points (the last two points of the
    // left one are the first two of the right one) solved together: the
    // unknowns are both parameter vectors (left then right); the objective
    // is both children's residuals without the right one's first six, and
    // the six coupling equations are kept satisfied. The children receive
    // their parameters. Returns the constrained solver's code; 0 when the
    // children are not G3 joints.
    int SolveCoupled(KrxUpdateToGnConstraint* left, KrxUpdateToGnConstraint* right);
    void GetCoupledJacobian(KrxFullMatrix& out) const { out = m_coupledJacobian; }
    bool IsCoupled() const { return m_coupled; }

    // ---- Fields ----
    int GetContinuity() const { return m_continuity; }
    bool IsStartForm() const { return m_atStart; }
    bool IsEndForm() const { return m_atEnd; }
    bool IsJointForm() const { return !m_atStart && !m_atEnd && !m_curveEnd; }
    bool IsCurveEndForm() const { return m_curveEnd; }
    bool HasFreePoint() const { return m_freePoint; }
    bool HasTwoLegs() const { return m_twoLegs; }
    bool IsInPlane() const { return m_inPlane; }
    const double* GetCurveEndCoefficients() const { return m_c; }
    double GetKappa() const { return m_kappa; }
    double GetKappaPrime() const { return m_kappaPrime; }
    double GetKappaTau() const { return m_kappaTau; }
    const double* GetTangent() const { return m_t; }
    const double* GetW() const { return m_w; }
    const double* GetV() const { return m_v; }
    const double* GetEndPoint() const { return m_endPoint; }

    // Frame of the Householder reflection that maps the x axis onto the unit
    // vector t: the second column into w, the third into v.
    static void PerpendicularFrame(const double* t, double* w, double* v);

private:
    struct Coefficients;
    void SetEndOrStart(bool start, int continuity, const double* tangent, const double* c,
                       const double* d);
    void SetEndOrStartG1(bool start, const double* tangent, bool freePoint);
    void SetInPlane(bool start, const double* endPoint, const double* tangent, const double* inPlaneDirection,
                    double curvature);
    // A joint of continuity 1 to 3, its factors left as they are.
    void SetJoint(int continuity);
    // Scalars of every point (with gradients) for parameters x.
    void ComputeCoefficients(const double* x, Coefficients& k) const;
    // Joint: frame from the points (T from the neighbours of the joint), S
    // moved along T so that the joint lies in the plane of W and V.
    void RederiveFrame(const double* points);
    int CurveEndResidualCount() const { return m_twoLegs ? 5 : 2; }

    friend class KrxUpdateToGnNLCstSolver;
    // Coupled form: the six coupling residuals, their 6 x 28 derivative, and
    // the objective (36 residuals) with its derivative.
    void CoupledResidual(const double* x, double* r);
    void FillCoupledJacobian(double* x, KrxMatrix& matrix, bool relinearise);
    void CoupledObjective(const double* x, double* r);
    void CoupledObjectiveJacobian(const double* x, KrxFullMatrix& matrix);
    // Re-anchors both children at x (frames from the points, tilt 0), x
    // rewritten with the same points.
    void ReanchorChildren(double* x);

    double m_c[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    bool m_coupled = false;
    KrxUpdateToGnConstraint* m_left = nullptr;
    KrxUpdateToGnConstraint* m_right = nullptr;
    KrxFullMatrix m_coupledJacobian;
    bool m_twoLegs = false;
    bool m_curveEnd = false;
    bool m_atEnd = false;
    bool m_atStart = false;
    bool m_freePoint = false;
    bool m_inPlane = false;
    // In-plane form: height of the third moving point above the tangent
    // line, along W.
    double m_inPlaneHeight = 0.0;
    int m_continuity = 0;
    int m_coordinateCount = 0;
    int m_parameterCount = 0;
    double m_curveEndTargets[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    double m_kappa = 0.0;
    double m_kappaPrime = 0.0;
    double m_kappaTau = 0.0;
    double m_endFactors[5] = {1.0, 0.0, 1.0, 0.0, 1.0};
    double m_startFactors[5] = {1.0, 0.0, 1.0, 0.0, 1.0};
    double m_endPoint[3] = {0.0, 0.0, 0.0};
    KrxNDVector m_parameters;
    double m_w[3] = {0.0, 0.0, 0.0};
    double m_v[3] = {0.0, 0.0, 0.0};
    double m_t[3] = {0.0, 0.0, 0.0};
    double m_targets[3 * kMaxPoints] = {};
};
