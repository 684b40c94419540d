// Local differential geometry of a surface at one point, from its first and
// second partial derivatives: unit normal, dual tangent basis, shape
// operator and the curvature tensor as a symmetric 3 x 3 matrix in space.
// Its purpose is linearisation: the continuity, smoothing, blend and fillet
// solvers need the first-order change of the normal and of the curvature
// tensor when the surface derivatives change (for instance when one
// coordinate of one control point moves), and the operator gives these in
// closed form.
//
// Notation: G11 = Su.Su, G12 = Su.Sv, G22 = Sv.Sv, det = G11 G22 - G12^2;
// dual vectors a1 = (G22 Su - G12 Sv)/det, a2 = (G11 Sv - G12 Su)/det
// (a1.Su = a2.Sv = 1, a1.Sv = a2.Su = 0); e11, e12, e22 = N.Suu, N.Suv,
// N.Svv; shape operator S11 = (e11 G22 - e12 G12)/det, S21 = (e12 G11 -
// e11 G12)/det, S12 = (e12 G22 - e22 G12)/det, S22 = (e22 G11 - e12 G12)/det;
// W1 = S11 a1 + S12 a2, W2 = S21 a1 + S22 a2. The curvature tensor
// T = Su (x) W1 + Sv (x) W2 = sum e_ij a_i (x) a_j is symmetric, has the
// principal curvatures as eigenvalues in the tangent plane, 0 along the
// normal, and trace S11 + S22.
//
// Symmetric 3 x 3 values are stored as six doubles in the order
// xx, xy, yy, xz, yz, zz. All vectors are arrays of three doubles.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

// Symmetric 3 x 3 matrix: xx, xy, yy, xz, yz, zz.
class KrxSymmetric3x3Matrix {
public:
    double values[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};

    double& operator[](int i) { return values[i]; }
    double operator[](int i) const { return values[i]; }
    // Entry (i, j) for i, j in 0..2, in either order.
    double Entry(int i, int j) const;

    // out = S v (out must not alias v).
    void Multiply(const double* v, double* out) const;
    // a^T S b.
    double BilinearForm(const double* a, const double* b) const;
};

// Fully symmetric three-index tensor: xxx, xxy, xyy, yyy, xxz, xyz, yyz,
// xzz, yzz, zzz (every permutation of the indices has the same value).
class KrxSymmetric3Tensor {
public:
    double values[10] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};

    double& operator[](int i) { return values[i]; }
    double operator[](int i) const { return values[i]; }
    // Entry (i, j, k) for indices in 0..2, in any order.
    double Entry(int i, int j, int k) const;

    // out_ij = sum_k T_ijk p_k.
    void Contract(const double* p, KrxSymmetric3x3Matrix& out) const;
    // a^T (T p) b.
    double ContractBilinear(const double* p, const double* a, const double* b) const;
    // out = (T p) a.
    void ContractApply(const double* p, const double* a, double* out) const;
};

class KrxCurvatureOpe : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxCurvatureOpe, HevKrBaseUnknown)
public:
    KrxCurvatureOpe() = default;
    ~KrxCurvatureOpe() override = default;

    // ---- set-up. Each returns false when |det| < 1e-20, with the fields
    // written before the test (N, Su, Sv) already replaced; the other fields
    // then keep the values of an earlier set-up.

    // Every field from the given unit normal and the derivatives.
    bool Setup(const double* N, const double* Su, const double* Sv, const double* Suu, const double* Suv,
               const double* Svv);
    // N := unit(Su x Sv), then Setup (whose result is not reported). Nothing
    // is done when the cross product is shorter than 1e-12.
    void SetupFromDerivatives(const double* Su, const double* Sv, const double* Suu, const double* Suv,
                              const double* Svv);
    // N, Su, Sv and the dual vectors only.
    bool SetupFirstOrder(const double* N, const double* Su, const double* Sv);
    // N := unit(Su x Sv) (false when the cross product is shorter than
    // 1e-12), then SetupFirstOrder.
    bool SetupFirstOrderFromDerivatives(const double* Su, const double* Sv);
    // N, Su, Sv, dual vectors, e11, e12, e22, W1, W2; T receives the six
    // values of the curvature tensor.
    bool SetupCurvatureTensor(const double* N, const double* Su, const double* Sv, const double* Suu,
                              const double* Suv, const double* Svv, std::vector<double>& T);
    // N := unit(Su x Sv) into the caller's array (false when the cross
    // product is shorter than 1e-12), then SetupCurvatureTensor.
    bool ComputeCurvatureTensor(const double* Su, const double* Sv, const double* Suu, const double* Suv,
                                const double* Svv, double* N, std::vector<double>& T);
    // N, Su, Sv, dual vectors; T := -(Nu (x) a1 + Nv (x) a2) from the
    // normal's partial derivatives.
    bool SetupFromNormalDerivatives(const double* N, const double* Su, const double* Sv, const double* Nu,
                                    const double* Nv, KrxSymmetric3x3Matrix& T);

    // ---- queries on a filled operator
    void GetNormal(double* out) const;
    // T from the stored Su, Sv, W1, W2.
    void GetCurvatureTensor(KrxSymmetric3x3Matrix& out) const;
    // Change of the unit normal when Su changes by P and Sv by Q:
    // -(N.P) a1 - (N.Q) a2.
    void GetNormalVariation(const double* P, const double* Q, double* out) const;
    // The same for P = alpha e, Q = beta e with e the unit vector of the
    // coordinate.
    void GetNormalVariationX(double alpha, double beta, double* out) const;
    void GetNormalVariationY(double alpha, double beta, double* out) const;
    void GetNormalVariationZ(double alpha, double beta, double* out) const;
    // First-order change of T when Su, Sv, Suu, Suv, Svv change by
    // P, Q, U, V, Y.
    void GetCurvatureTensorVariation(const double* P, const double* Q, const double* U, const double* V,
                                     const double* Y, KrxSymmetric3x3Matrix& out) const;
    // The same for P = alpha e, Q = beta e, U = mu e, V = nu e, Y = rho e
    // with e the unit vector of the coordinate: the linearisation with
    // respect to one control-point coordinate, whose basis function has the
    // derivatives alpha = B_u, beta = B_v, mu = B_uu, nu = B_uv, rho = B_vv.
    // out receives six values.
    void GetCurvatureTensorVariationX(double alpha, double beta, double mu, double nu, double rho,
                                      double* out) const;
    void GetCurvatureTensorVariationY(double alpha, double beta, double mu, double nu, double rho,
                                      double* out) const;
    void GetCurvatureTensorVariationZ(double alpha, double beta, double mu, double nu, double rho,
                                      double* out) const;

private:
    // Stores N, Su, Sv, forms the metric and the dual vectors; false (dual
    // vectors untouched) when |det| < 1e-20.
    bool SetupFrame(const double* N, const double* Su, const double* Sv, double& G11, double& G12, double& G22,
                    double& det);
    // Shape operator from e11, e12, e22 and the metric: S11, S21, S12, S22.
    void ShapeOperator(double G11, double G12, double G22, double det, double* S) const;
    void ComputeW(const double* S);
    // Frame, second fundamental form, shape operator S (S11, S21, S12, S22)
    // and w from the surface derivatives; false when the frame is degenerate.
    bool SetupShape(const double* N, const double* Su, const double* Sv, const double* Suu, const double* Suv,
                    const double* Svv, double* S);
    void CurvatureTensorValues(double* out) const;
    void NormalVariationCoordinate(int c, double alpha, double beta, double* out) const;
    void CurvatureTensorVariationCoordinate(int c, double alpha, double beta, double mu, double nu, double rho,
                                            double* out) const;
    // The coefficients d11, d12, d22 of the variation in the a_i (x) a_j
    // basis, from the projections of the changes.
    void VariationCoefficients(double o, double r, double h, double nP, double nQ, double nU, double nV,
                               double nY, double& d11, double& d12, double& d22) const;

    double m_normal[3] = {0.0, 0.0, 0.0};
    double m_su[3] = {0.0, 0.0, 0.0};
    double m_sv[3] = {0.0, 0.0, 0.0};
    double m_e11 = 0.0;
    double m_e12 = 0.0;
    double m_e22 = 0.0;
    double m_a1[3] = {0.0, 0.0, 0.0};
    double m_a2[3] = {0.0, 0.0, 0.0};
    // c111, c112, c122, c211, c212, c222: a_i projections of Suu, Suv, Svv.
    double m_projections[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    // 2 S11, 2 S21, S12, S11 + S22, S21, 2 S12, 2 S22.
    double m_shape[7] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double m_w1[3] = {0.0, 0.0, 0.0};
    double m_w2[3] = {0.0, 0.0, 0.0};
    // Per pair xx, xy, yy, xz, yz, zz: a1_p a1_q, a1_p a2_q + a2_p a1_q,
    // a2_p a2_q.
    double m_basis[18] = {};
};
