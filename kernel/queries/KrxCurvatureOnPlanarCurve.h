// Normal curvature of a curve on a surface at one point, its derivative
// along the curve, and the sensitivities of both to the surface's control
// points. The curve is either the image of a parameter-space direction
// (du, dv) ("direction form") or the section of the surface by the plane
// through the point with a given normal ("plane-section form").
//
// With C1, C2, C3 the first three derivatives of the curve scaled to unit
// speed, T = C1 / |C1| and N the unit surface normal:
//   kappa  = N . C2,
//   kappa' = N . C3 - 3 kappa (T . C2).
// The continuity equations linearise these through the sensitivities: the
// change of the value when one coordinate of one control point moves.
//
// The surface is borrowed; it must outlive the object. Sensitivities are
// those of a non-rational net (a rational surface answers false).
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class KrxNurbsDiPar;

class KrxCurvatureOnPlanarCurve : public HevKrBaseUnknown {
public:
    explicit KrxCurvatureOnPlanarCurve(KrxNurbsDiPar* surface);
    ~KrxCurvatureOnPlanarCurve() override;
    KrxCurvatureOnPlanarCurve(const KrxCurvatureOnPlanarCurve&) = delete;
    KrxCurvatureOnPlanarCurve& operator=(const KrxCurvatureOnPlanarCurve&) = delete;

    // Direction form at (u, v) with the evaluation sides; returns kappa'.
    double SetPointAndDirection(const double* uv, bool sideU, bool sideV, double du, double dv);
    // Plane-section form: the section by the plane through the surface point
    // with normal W, evaluated with the side flags of the last direction-form
    // set-up (both below an interior knot before any). Returns kappa'.
    double SetPointAndPlane(const double* uv, const double* W);

    // The unit surface normal of the last set-up.
    void GetNormal(double* out) const;
    double GetCurvature() const { return m_kappa; }
    double GetCurvatureDerivative() const { return m_kappaDerivative; }
    double GetTangentDotC2() const { return m_tc2; }
    double GetTangentDotC3() const { return m_tc3; }
    // Unit tangent of the curve.
    void GetTangent(double* out) const;

    // Direction form along an iso direction: for control point (i, j) the
    // derivatives of the unit normal by the point's x, y and z (three values
    // each) and of kappa and kappa' (three values each). False, nothing
    // written, outside the point's influence range, for a direction with
    // both components non-zero, or before a direction-form set-up.
    bool GetDirectionSensitivities(int i, int j, double* dNdx, double* dNdy, double* dNdz, double* dKappa,
                                   double* dKappaDerivative) const;
    // Plane-section form: the derivative of kappa' by the control point's x,
    // y and z. False outside the influence range or before a plane set-up.
    bool GetPlaneSectionSensitivity(int i, int j, double* dKappaDerivative) const;
    // Derivatives of the unit normal by coordinate k of a control point
    // whose basis product has the parameter derivatives f (by u) and g (by
    // v): P (e_k x (f Sv - g Su)).
    void NormalDerivatives(double f, double g, double* dNdx, double* dNdy, double* dNdz) const;

private:
    // Spans, influence ranges, basis arrays up to third order, surface
    // derivatives up to third order and the normal with its projector.
    bool EvaluateCommon(const double* uv, bool planeForm);
    // Basis products of control point (i, j); false outside the ranges.
    bool BasisAt(int i, int j, double* NuNv) const;

    KrxNurbsDiPar* m_surface = nullptr;
    int m_orderU = 0, m_orderV = 0;
    bool m_sideU = true, m_sideV = true;
    double m_uv[2] = {0.0, 0.0};
    double m_direction[2] = {0.0, 0.0};
    double m_planeNormal[3] = {0.0, 0.0, 0.0};
    int m_spanU = 0, m_spanV = 0;
    // 0 none, 1 direction form, 2 plane-section form.
    int m_form = 0;
    std::vector<double> m_basisU[4], m_basisV[4];
    double m_S[3] = {}, m_Su[3] = {}, m_Sv[3] = {}, m_Suu[3] = {}, m_Suv[3] = {}, m_Svv[3] = {};
    double m_Suuu[3] = {}, m_Suuv[3] = {}, m_Suvv[3] = {}, m_Svvv[3] = {};
    double m_T[3] = {}, m_C2[3] = {}, m_C3[3] = {};
    double m_speed[3] = {0.0, 0.0, 0.0};
    double m_N[3] = {}, m_P[6] = {};
    double m_tc2 = 0.0, m_tc3 = 0.0, m_kappa = 0.0, m_kappaDerivative = 0.0;
    // Plane-section form terms of the sensitivity.
    double m_alpha = 0.0, m_beta = 0.0, m_Du = 0.0, m_Dv = 0.0;
    double m_coefficients[8] = {};
};
