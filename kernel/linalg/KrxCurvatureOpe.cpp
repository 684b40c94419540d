// Curvature operator of a surface point and its first-order variations.
//
// Variation of T = sum e_ij a_i (x) a_j when Su, Sv, Suu, Suv, Svv change by
// P, Q, U, V, Y: the dual vectors move by
//   da_i = -sum_k (a_i . dS_k) a_k + N sum_k (N . dS_k)(a_i . a_k),
// the second fundamental form by de_ij = N . dS_ij + dN . S_ij with
// dN = -(N.P) a1 - (N.Q) a2. Collected in the a_i (x) a_j basis, with the
// full P (x) W1 + Q (x) W2 (and transposes) split off, the remaining
// coefficients are d11, d12, d22 below; o = Q.Su + P.Sv, r = P.Su and
// h = Q.Sv are the changes of the metric that the split leaves over.
#include "kernel/linalg/KrxCurvatureOpe.h"

#include <cmath>

#include "kernel/primitives/KrxVec3.h"

namespace {

// (p, q) of the six stored values xx, xy, yy, xz, yz, zz.
constexpr int kPair[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {2, 2}};

// Index of (i, j) among the six stored values.
int PairIndex(int i, int j) {
    // The matrix is symmetric, so the order of the indices carries no information. Sorting them
    // lets callers loop over a full 3x3 range: (2, 0) becomes (0, 2) and returns 3 + 0 = 3, the
    // slot of xz.
    if (i > j) {
        const int t = i;
        i = j;
        j = t;
    }
    // (0,0) 0, (0,1) 1, (1,1) 2, (0,2) 3, (1,2) 4, (2,2) 5.
    return j == 2 ? 3 + i : i + j;
}

// Index of (i, j, k) among the ten stored values xxx, xxy, xyy, yyy, xxz,
// xyz, yyz, xzz, yzz, zzz: sorted indices, counted by the number of z, then
// of y.
int TripleIndex(int i, int j, int k) {
    // Counting how often y and z occur gives the same result for every permutation of the indices,
    // so no sort is needed. The number of x follows from the other two counts.
    const int idx[3] = {i, j, k};
    int ny = 0;
    int nz = 0;
    for (int t = 0; t < 3; ++t) {
        ny += idx[t] == 1 ? 1 : 0;
        nz += idx[t] == 2 ? 1 : 0;
    }
    // Blocks by nz: 0 -> 0..3 (ny 0..3), 1 -> 4..6 (ny 0..2), 2 -> 7..8,
    // 3 -> 9.
    static constexpr int kBlockStart[4] = {0, 4, 7, 9};
    // For (2, 0, 1) there is one z and one y, so the slot is 4 + 1 = 5, which is xyz. For (1, 1,
    // 1) it is 0 + 3 = 3, which is yyy.
    return kBlockStart[nz] + ny;
}

}  // namespace

// ---------------------------------------------------------------------------
// KrxSymmetric3x3Matrix

double KrxSymmetric3x3Matrix::Entry(int i, int j) const { return values[PairIndex(i, j)]; }

// v is read again for each row after earlier components of out have been written, so out must not
// overlap v.
void KrxSymmetric3x3Matrix::Multiply(const double* v, double* out) const {
    for (int i = 0; i < 3; ++i) {
        out[i] = Entry(i, 0) * v[0] + Entry(i, 1) * v[1] + Entry(i, 2) * v[2];
    }
}

// Computes a . (M b). By symmetry, exchanging a and b changes the result at most by rounding.
double KrxSymmetric3x3Matrix::BilinearForm(const double* a, const double* b) const {
    double Sb[3];
    Multiply(b, Sb);
    return Vec3Dot(a, Sb);
}

// ---------------------------------------------------------------------------
// KrxSymmetric3Tensor

double KrxSymmetric3Tensor::Entry(int i, int j, int k) const { return values[TripleIndex(i, j, k)]; }

// Sums over the third index, but full symmetry makes the choice of index irrelevant. It also makes
// the result symmetric, so the six stored entries describe it completely. p is read throughout the
// loop and must not point into out.
void KrxSymmetric3Tensor::Contract(const double* p, KrxSymmetric3x3Matrix& out) const {
    for (int s = 0; s < 6; ++s) {
        const int i = kPair[s][0];
        const int j = kPair[s][1];
        out.values[s] = Entry(i, j, 0) * p[0] + Entry(i, j, 1) * p[1] + Entry(i, j, 2) * p[2];
    }
}

// Evaluates the sum of T_ijk a_i b_j p_k by reducing the tensor to a matrix with p first. The
// three vectors are interchangeable apart from rounding.
double KrxSymmetric3Tensor::ContractBilinear(const double* p, const double* a, const double* b) const {
    KrxSymmetric3x3Matrix Tp;
    Contract(p, Tp);
    return Tp.BilinearForm(a, b);
}

// Leaves one index free, so the result is a vector. As in Multiply, out must not overlap a.
void KrxSymmetric3Tensor::ContractApply(const double* p, const double* a, double* out) const {
    KrxSymmetric3x3Matrix Tp;
    Contract(p, Tp);
    Tp.Multiply(a, out);
}

// ---------------------------------------------------------------------------
// KrxCurvatureOpe: set-up

bool KrxCurvatureOpe::SetupFrame(const double* N, const double* Su, const double* Sv, double& G11, double& G12,
                                 double& G22, double& det) {
    // These copies happen before the determinant test, so a refused frame still replaces the
    // stored normal and tangents while m_a1 and m_a2 keep their earlier values.
    Vec3Copy(N, m_normal);
    Vec3Copy(Su, m_su);
    Vec3Copy(Sv, m_sv);
    G11 = Vec3Dot(Su, Su);
    G12 = Vec3Dot(Su, Sv);
    G22 = Vec3Dot(Sv, Sv);
    // This equals the squared length of Su x Sv and vanishes when the tangents are parallel or one
    // is zero. The limit is absolute, not relative to the tangent lengths: 1e-20 corresponds to a
    // cross product of length 1e-10.
    det = G11 * G22 - G12 * G12;
    // The negated test also refuses a NaN determinant.
    if (!(std::fabs(det) >= 1e-20)) {
        return false;
    }
    // Dual vectors of the tangent plane: a1 . Su = 1, a1 . Sv = 0, and the reverse for a2. For Su
    // = (2, 0, 0) and Sv = (0, 1, 0), det is 4 and a1 = (0.5, 0, 0).
    for (int i = 0; i < 3; ++i) {
        m_a1[i] = (G22 * Su[i] - G12 * Sv[i]) / det;
        m_a2[i] = (G11 * Sv[i] - G12 * Su[i]) / det;
    }
    return true;
}

// Multiplies the inverse metric by the second fundamental form. The result is packed by columns
// (S11, S21, S12, S22) and is in general not symmetric, so the two middle slots cannot be
// exchanged. It needs m_e11, m_e12 and m_e22 to be set first.
void KrxCurvatureOpe::ShapeOperator(double G11, double G12, double G22, double det, double* S) const {
    S[0] = (m_e11 * G22 - m_e12 * G12) / det;  // S11
    S[1] = (m_e12 * G11 - m_e11 * G12) / det;  // S21
    S[2] = (m_e12 * G22 - m_e22 * G12) / det;  // S12
    S[3] = (m_e22 * G11 - m_e12 * G12) / det;  // S22
}

// W1 and W2 are the curvature tensor applied to a1 and a2. They take rows of S, hence the index
// pairs 0, 2 and 1, 3 in the column packing.
void KrxCurvatureOpe::ComputeW(const double* S) {
    for (int i = 0; i < 3; ++i) {
        m_w1[i] = S[0] * m_a1[i] + S[2] * m_a2[i];
        m_w2[i] = S[1] * m_a1[i] + S[3] * m_a2[i];
    }
}

// Su (x) W1 + Sv (x) W2 equals the sum of e_ij a_i (x) a_j, so it is symmetric although neither
// product is, and the upper triangle suffices. With Su = (2, 0, 0), Sv = (0, 1, 0) and e11 = 8 as
// the only nonzero form coefficient, S11 = 8 * 1 / 4 = 2, W1 = (1, 0, 0) and xx = 2 * 1 = 2.
void KrxCurvatureOpe::CurvatureTensorValues(double* out) const {
    for (int s = 0; s < 6; ++s) {
        const int p = kPair[s][0];
        const int q = kPair[s][1];
        out[s] = m_su[p] * m_w1[q] + m_sv[p] * m_w2[q];
    }
}

bool KrxCurvatureOpe::SetupShape(const double* N, const double* Su, const double* Sv, const double* Suu,
                                 const double* Suv, const double* Svv, double* S) {
    double G11 = 0.0;
    double G12 = 0.0;
    double G22 = 0.0;
    double det = 0.0;
    if (!SetupFrame(N, Su, Sv, G11, G12, G22, det)) {
        return false;
    }
    // The sign of the tensor follows the orientation of N: reversing N negates all three
    // coefficients and thus the result.
    m_e11 = Vec3Dot(N, Suu);
    m_e12 = Vec3Dot(N, Suv);
    m_e22 = Vec3Dot(N, Svv);
    ShapeOperator(G11, G12, G22, det, S);
    ComputeW(S);
    return true;
}

// Prepares everything the curvature variation queries read. The other set-up paths fill only part
// of this state.
bool KrxCurvatureOpe::Setup(const double* N, const double* Su, const double* Sv, const double* Suu,
                            const double* Suv, const double* Svv) {
    double S[4];
    if (!SetupShape(N, Su, Sv, Suu, Suv, Svv, S)) {
        return false;
    }
    const double S11 = S[0];
    const double S21 = S[1];
    const double S12 = S[2];
    const double S22 = S[3];
    // VariationCoefficients reads these by position, so both places must change together. The
    // factors of 2 come from adding each term to its transpose.
    m_shape[0] = 2.0 * S11;
    m_shape[1] = 2.0 * S21;
    m_shape[2] = S12;
    m_shape[3] = S11 + S22;
    m_shape[4] = S21;
    m_shape[5] = 2.0 * S12;
    m_shape[6] = 2.0 * S22;

    // Tangential components of the second derivatives. They are needed because a change of N
    // alters N . S_ij even when S_ij itself stays fixed.
    m_projections[0] = Vec3Dot(m_a1, Suu);
    m_projections[1] = Vec3Dot(m_a1, Suv);
    m_projections[2] = Vec3Dot(m_a1, Svv);
    m_projections[3] = Vec3Dot(m_a2, Suu);
    m_projections[4] = Vec3Dot(m_a2, Suv);
    m_projections[5] = Vec3Dot(m_a2, Svv);

    // Three values per stored entry: a1 (x) a1, the symmetrized mixed product, and a2 (x) a2. The
    // middle one already holds both orders, so d12 must be applied once, not doubled.
    for (int s = 0; s < 6; ++s) {
        const int p = kPair[s][0];
        const int q = kPair[s][1];
        m_basis[3 * s] = m_a1[p] * m_a1[q];
        m_basis[3 * s + 1] = m_a1[p] * m_a2[q] + m_a2[p] * m_a1[q];
        m_basis[3 * s + 2] = m_a2[p] * m_a2[q];
    }
    return true;
}

void KrxCurvatureOpe::SetupFromDerivatives(const double* Su, const double* Sv, const double* Suu,
                                           const double* Suv, const double* Svv) {
    double N[3];
    if (!Vec3UnitCross(Su, Sv, N)) {
        return;
    }
    Setup(N, Su, Sv, Suu, Suv, Svv);
}

// Enough for the normal and its variation, which use only the frame. The W vectors and the tables
// for curvature variations are not touched here.
bool KrxCurvatureOpe::SetupFirstOrder(const double* N, const double* Su, const double* Sv) {
    double G11 = 0.0;
    double G12 = 0.0;
    double G22 = 0.0;
    double det = 0.0;
    return SetupFrame(N, Su, Sv, G11, G12, G22, det);
}

bool KrxCurvatureOpe::SetupFirstOrderFromDerivatives(const double* Su, const double* Sv) {
    double N[3];
    if (!Vec3UnitCross(Su, Sv, N)) {
        return false;
    }
    return SetupFirstOrder(N, Su, Sv);
}

// T is resized only after the set-up succeeds, so a refusal leaves it unchanged. This path
// supports GetCurvatureTensor, but curvature variations need Setup.
bool KrxCurvatureOpe::SetupCurvatureTensor(const double* N, const double* Su, const double* Sv, const double* Suu,
                                           const double* Suv, const double* Svv, std::vector<double>& T) {
    double S[4];
    if (!SetupShape(N, Su, Sv, Suu, Suv, Svv, S)) {
        return false;
    }
    T.resize(6);
    CurvatureTensorValues(T.data());
    return true;
}

// N is an output here and is passed on as the normal of the set-up, so it may hold a value even
// when the later determinant test returns false.
bool KrxCurvatureOpe::ComputeCurvatureTensor(const double* Su, const double* Sv, const double* Suu,
                                             const double* Suv, const double* Svv, double* N,
                                             std::vector<double>& T) {
    if (!Vec3UnitCross(Su, Sv, N)) {
        return false;
    }
    return SetupCurvatureTensor(N, Su, Sv, Suu, Suv, Svv, T);
}

bool KrxCurvatureOpe::SetupFromNormalDerivatives(const double* N, const double* Su, const double* Sv,
                                                 const double* Nu, const double* Nv, KrxSymmetric3x3Matrix& T) {
    if (!SetupFirstOrder(N, Su, Sv)) {
        return false;
    }
    // Uses T Su = -Nu and T Sv = -Nv, so no second derivatives are needed. Only the upper triangle
    // is evaluated, which presumes that Nu . Sv equals Nv . Su, as for derivatives of a true unit
    // normal. The result goes to the caller only; m_w1 and m_w2 are not updated.
    for (int s = 0; s < 6; ++s) {
        const int p = kPair[s][0];
        const int q = kPair[s][1];
        T.values[s] = -(Nu[p] * m_a1[q] + Nv[p] * m_a2[q]);
    }
    return true;
}

// ---------------------------------------------------------------------------
// KrxCurvatureOpe: queries

void KrxCurvatureOpe::GetNormal(double* out) const { Vec3Copy(m_normal, out); }

void KrxCurvatureOpe::GetCurvatureTensor(KrxSymmetric3x3Matrix& out) const { CurvatureTensorValues(out.values); }

// N stays perpendicular to the moving tangents, so dN . Su = -N . P and dN . Sv = -N . Q. With a1
// = (0.5, 0, 0), N = (0, 0, 1), P = (0, 0, 0.1) and Q = 0, the change is (-0.05, 0, 0).
void KrxCurvatureOpe::GetNormalVariation(const double* P, const double* Q, double* out) const {
    const double nP = Vec3Dot(m_normal, P);
    const double nQ = Vec3Dot(m_normal, Q);
    for (int i = 0; i < 3; ++i) {
        out[i] = -nP * m_a1[i] - nQ * m_a2[i];
    }
}

// Special case where P and Q have only component c, with values alpha and beta, so each dot
// product with N shrinks to one multiplication. c must be 0, 1 or 2.
void KrxCurvatureOpe::NormalVariationCoordinate(int c, double alpha, double beta, double* out) const {
    const double nP = m_normal[c] * alpha;
    const double nQ = m_normal[c] * beta;
    for (int i = 0; i < 3; ++i) {
        out[i] = -nP * m_a1[i] - nQ * m_a2[i];
    }
}

void KrxCurvatureOpe::GetNormalVariationX(double alpha, double beta, double* out) const {
    NormalVariationCoordinate(0, alpha, beta, out);
}

void KrxCurvatureOpe::GetNormalVariationY(double alpha, double beta, double* out) const {
    NormalVariationCoordinate(1, alpha, beta, out);
}

void KrxCurvatureOpe::GetNormalVariationZ(double alpha, double beta, double* out) const {
    NormalVariationCoordinate(2, alpha, beta, out);
}

// Each coefficient is the change of e_ij minus a metric correction. The metric entries G11, G12
// and G22 change by 2r, o and 2h, which explains the extra 2.0 beside r in d11 and h in d22.
void KrxCurvatureOpe::VariationCoefficients(double o, double r, double h, double nP, double nQ, double nU,
                                            double nV, double nY, double& d11, double& d12, double& d22) const {
    const double* sh = m_shape;        // 2 S11, 2 S21, S12, S11 + S22, S21, 2 S12, 2 S22
    const double* c = m_projections;  // c111, c112, c122, c211, c212, c222
    d11 = nU - (o * sh[1] + r * 2.0 * sh[0]) - (nQ * c[3] + nP * c[0]);
    d12 = nV - (o * sh[3] + r * sh[5] + h * sh[1]) - (nQ * c[4] + nP * c[1]);
    d22 = nY - (h * 2.0 * sh[6] + o * sh[5]) - (nQ * c[5] + nP * c[2]);
}

// The result is linear in the five variations, so it is a derivative and not the tensor of the
// displaced surface. It requires a successful Setup.
void KrxCurvatureOpe::GetCurvatureTensorVariation(const double* P, const double* Q, const double* U,
                                                  const double* V, const double* Y,
                                                  KrxSymmetric3x3Matrix& out) const {
    const double o = Vec3Dot(Q, m_su) + Vec3Dot(P, m_sv);
    const double r = Vec3Dot(P, m_su);
    const double h = Vec3Dot(Q, m_sv);
    double d11 = 0.0;
    double d12 = 0.0;
    double d22 = 0.0;
    VariationCoefficients(o, r, h, Vec3Dot(m_normal, P), Vec3Dot(m_normal, Q), Vec3Dot(m_normal, U),
                          Vec3Dot(m_normal, V), Vec3Dot(m_normal, Y), d11, d12, d22);
    // With Su = (2, 0, 0), Sv = (0, 1, 0), e11 = 8 alone nonzero and P = (0.1, 0, 0) alone, r =
    // 0.2 and d11 = -0.2 * 2 * 4 = -1.6. Then xx changes by -1.6 * 0.25 + 2 * 0.1 * 1 = -0.2,
    // matching the derivative of 8 / |Su|^2.
    for (int s = 0; s < 6; ++s) {
        const int p = kPair[s][0];
        const int q = kPair[s][1];
        out.values[s] = d11 * m_basis[3 * s] + d12 * m_basis[3 * s + 1] + d22 * m_basis[3 * s + 2] +
                        P[p] * m_w1[q] + P[q] * m_w1[p] + Q[p] * m_w2[q] + Q[q] * m_w2[p];
    }
}

// Same formula with P, Q, U, V, Y reduced to alpha, beta, mu, nu, rho times the unit vector of
// axis c. Changes to the general version must be mirrored here.
void KrxCurvatureOpe::CurvatureTensorVariationCoordinate(int c, double alpha, double beta, double mu, double nu,
                                                         double rho, double* out) const {
    const double o = beta * m_su[c] + alpha * m_sv[c];
    const double r = alpha * m_su[c];
    const double h = beta * m_sv[c];
    const double n = m_normal[c];
    double d11 = 0.0;
    double d12 = 0.0;
    double d22 = 0.0;
    VariationCoefficients(o, r, h, n * alpha, n * beta, n * mu, n * nu, n * rho, d11, d12, d22);
    for (int s = 0; s < 6; ++s) {
        const int p = kPair[s][0];
        const int q = kPair[s][1];
        double value = d11 * m_basis[3 * s] + d12 * m_basis[3 * s + 1] + d22 * m_basis[3 * s + 2];
        // Only the entries in the coordinate's row or column receive the
        // W terms.
        if (p == c) {
            value += alpha * m_w1[q] + beta * m_w2[q];
        }
        // Not an alternative to the test above: on the diagonal entry p == q == c both apply and
        // the W terms count twice, as the symmetrized products require.
        if (q == c) {
            value += alpha * m_w1[p] + beta * m_w2[p];
        }
        out[s] = value;
    }
}

// out receives six values in the order xx, xy, yy, xz, yz, zz.
void KrxCurvatureOpe::GetCurvatureTensorVariationX(double alpha, double beta, double mu, double nu, double rho,
                                                   double* out) const {
    CurvatureTensorVariationCoordinate(0, alpha, beta, mu, nu, rho, out);
}

void KrxCurvatureOpe::GetCurvatureTensorVariationY(double alpha, double beta, double mu, double nu, double rho,
                                                   double* out) const {
    CurvatureTensorVariationCoordinate(1, alpha, beta, mu, nu, rho, out);
}

// By linearity, adding the X, Y and Z results for the matching components of P, Q, U, V and Y
// reproduces GetCurvatureTensorVariation up to rounding.
void KrxCurvatureOpe::GetCurvatureTensorVariationZ(double alpha, double beta, double mu, double nu, double rho,
                                                   double* out) const {
    CurvatureTensorVariationCoordinate(2, alpha, beta, mu, nu, rho, out);
}
