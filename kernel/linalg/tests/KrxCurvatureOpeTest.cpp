/*
 * Checks the curvature tensor of a surface point, its first variation and the variation of the
 * normal, along with the symmetric matrix and tensor types that carry them. Test surfaces are
 * given by their partial derivatives, which are passed to a set-up method of KrxCurvatureOpe
 * before any getter is called. The expected values come from closed forms, from the second
 * fundamental form or from central differences. Symmetric matrices are held as six values in the
 * order xx, xy, yy, xz, yz, zz, and the helpers and several index tables below depend on that
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/linalg/KrxCurvatureOpe.h"
#include "kernel/primitives/KrxVec3.h"

namespace {

// Partial derivatives of a surface at one point.
struct Derivatives {
    double Su[3];
    double Sv[3];
    double Suu[3];
    double Suv[3];
    double Svv[3];
};

// Sphere of radius r: r (cos u cos v, sin u cos v, sin v).
Derivatives Sphere(double r, double u, double v) {
    // Su x Sv points outwards in this parametrisation: at u = v = 0 the tangents are (0, r, 0) and
    // (0, 0, r). Su vanishes where cos v = 0, so the tests keep away from the poles.
    const double cu = std::cos(u), su = std::sin(u), cv = std::cos(v), sv = std::sin(v);
    return Derivatives{{-r * su * cv, r * cu * cv, 0.0},
                       {-r * cu * sv, -r * su * sv, r * cv},
                       {-r * cu * cv, -r * su * cv, 0.0},
                       {r * su * sv, -r * cu * sv, 0.0},
                       {-r * cu * cv, -r * su * cv, -r * sv}};
}

// A general, skew-parametrised surface
// (u + 0.3 v^2, v + 0.2 u v, 0.5 u^2 - 0.3 u v + 0.8 v^2 + 0.1 u^3).
Derivatives Skew(double u, double v) {
    // The tangents are neither orthogonal nor of unit length and Suv is not zero, so terms that
    // drop out on the sphere take part here.
    return Derivatives{{1.0, 0.2 * v, u - 0.3 * v + 0.3 * u * u},
                       {0.6 * v, 1.0 + 0.2 * u, -0.3 * u + 1.6 * v},
                       {0.0, 0.0, 1.0 + 0.6 * u},
                       {0.0, 0.2, -0.3},
                       {0.6, 0.0, 1.6}};
}

// Full 3 x 3 matrix of six stored values xx, xy, yy, xz, yz, zz.
void Full(const double* s, double m[3][3]) {
    static const int pair[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {2, 2}};
    for (int k = 0; k < 6; ++k) {
        // Off-diagonal values are written to both mirrored places: index 3, for example, goes to
        // (0, 2) and (2, 0). For diagonal values the two writes coincide.
        m[pair[k][0]][pair[k][1]] = s[k];
        m[pair[k][1]][pair[k][0]] = s[k];
    }
}

// Multiplies through the expanded matrix and so gives a reference that does not use the product
// code of KrxSymmetric3x3Matrix.
void Apply(const double* s, const double* v, double* out) {
    double m[3][3];
    Full(s, m);
    for (int i = 0; i < 3; ++i) {
        out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    }
}

void ExpectVecNear(const double* expected, const double* actual, double tol) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(expected[i], actual[i], tol) << "component " << i;
    }
}

void ExpectSixNear(const double* expected, const double* actual, double tol) {
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(expected[i], actual[i], tol) << "value " << i;
    }
}

// Curvature tensor of the derivatives with N = unit(Su x Sv).
void TensorOf(const Derivatives& d, double* T) {
    KrxCurvatureOpe op;
    double N[3];
    std::vector<double> t;
    // The ASSERT macros return from the enclosing function, which is why the result goes out
    // through T and the function is void. A failure here ends this helper and not the calling
    // test.
    ASSERT_TRUE(op.ComputeCurvatureTensor(d.Su, d.Sv, d.Suu, d.Suv, d.Svv, N, t));
    ASSERT_EQ(6u, t.size());
    for (int i = 0; i < 6; ++i) {
        T[i] = t[i];
    }
}

// d + s * (P, Q, U, V, Y).
Derivatives Perturbed(const Derivatives& d, const double* const* change, double s) {
    Derivatives out = d;
    // The order of these pointers has to match that of the change vectors: P with Su, Q with Sv, U
    // with Suu, V with Suv and Y with Svv. They point into the copy, so d stays as it was.
    double* fields[5] = {out.Su, out.Sv, out.Suu, out.Suv, out.Svv};
    for (int f = 0; f < 5; ++f) {
        for (int i = 0; i < 3; ++i) {
            fields[f][i] += s * change[f][i];
        }
    }
    return out;
}

}  // namespace

TEST(CurvatureOpe, SphereOfRadiusTwoHasCurvatureOneHalf) {
    const Derivatives d = Sphere(2.0, 0.3, 0.4);
    KrxCurvatureOpe op;
    op.SetupFromDerivatives(d.Su, d.Sv, d.Suu, d.Suv, d.Svv);
    double N[3];
    op.GetNormal(N);
    KrxSymmetric3x3Matrix T;
    op.GetCurvatureTensor(T);

    // The sign of the curvature follows the orientation of N = unit(Su x Sv):
    // positive when N points to the centre (N.Suu > 0).
    const double sign = Vec3Dot(N, d.Suu) > 0.0 ? 1.0 : -1.0;
    double TN[3];
    // The tensor acts on the tangent plane alone, so the normal must be mapped to zero.
    T.Multiply(N, TN);
    const double zero[3] = {0.0, 0.0, 0.0};
    ExpectVecNear(zero, TN, 1e-14);
    for (const double* t : {d.Su, d.Sv}) {
        double Tt[3];
        T.Multiply(t, Tt);
        double expected[3];
        // On a sphere every tangent is an eigenvector with curvature 1 / r, here 0.5, up to the
        // sign of the normal.
        Vec3Scale(t, 0.5 * sign, expected);
        ExpectVecNear(expected, Tt, 1e-14);
    }
    // Indices 0, 2 and 5 are the diagonal in the storage order. The trace is the sum of both
    // principal curvatures and the zero along N: 0.5 + 0.5 + 0 = 1.
    EXPECT_NEAR(sign * 1.0, T[0] + T[2] + T[5], 1e-14);
    EXPECT_NEAR(1.0, std::fabs(T[0] + T[2] + T[5]), 1e-14);
}

TEST(CurvatureOpe, TensorIsTheSecondFundamentalFormOnTangents) {
    const Derivatives d = Skew(0.3, -0.2);
    KrxCurvatureOpe op;
    double N[3];
    ASSERT_TRUE(Vec3UnitCross(d.Su, d.Sv, N));
    ASSERT_TRUE(op.Setup(N, d.Su, d.Sv, d.Suu, d.Suv, d.Svv));
    KrxSymmetric3x3Matrix T;
    op.GetCurvatureTensor(T);

    std::vector<double> t6;
    KrxCurvatureOpe other;
    // A second object gets the same input through the method that returns the six values in a
    // vector, so the two results can be compared without shared state.
    ASSERT_TRUE(other.SetupCurvatureTensor(N, d.Su, d.Sv, d.Suu, d.Suv, d.Svv, t6));
    ExpectSixNear(T.values, t6.data(), 1e-15);

    const double e11 = Vec3Dot(N, d.Suu), e12 = Vec3Dot(N, d.Suv), e22 = Vec3Dot(N, d.Svv);
    // The first two directions pick out e11 and e22 alone; the mixed third one brings in e12,
    // which enters twice because the form is symmetric.
    const double dirs[3][2] = {{1.0, 0.0}, {0.0, 1.0}, {0.7, -1.3}};
    for (const auto& ab : dirs) {
        double t[3];
        for (int i = 0; i < 3; ++i) {
            t[i] = ab[0] * d.Su[i] + ab[1] * d.Sv[i];
        }
        EXPECT_NEAR(e11 * ab[0] * ab[0] + 2.0 * e12 * ab[0] * ab[1] + e22 * ab[1] * ab[1], T.BilinearForm(t, t),
                    1e-13);
    }
    double TN[3];
    T.Multiply(N, TN);
    const double zero[3] = {0.0, 0.0, 0.0};
    ExpectVecNear(zero, TN, 1e-14);
}

TEST(CurvatureOpe, PlaneHasZeroTensorAndNoTangentialVariation) {
    const Derivatives d{{1.0, 0.5, 0.0}, {-0.2, 2.0, 0.0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    KrxCurvatureOpe op;
    op.SetupFromDerivatives(d.Su, d.Sv, d.Suu, d.Suv, d.Svv);
    KrxSymmetric3x3Matrix T;
    op.GetCurvatureTensor(T);
    const double zero6[6] = {0, 0, 0, 0, 0, 0};
    ExpectSixNear(zero6, T.values, 0.0);

    // Both changes lie in the plane, so the tangents stay in it and neither the normal nor the
    // zero tensor may vary.
    const double P[3] = {0.3, -1.1, 0.0};
    const double Q[3] = {2.0, 0.4, 0.0};
    const double zero[3] = {0.0, 0.0, 0.0};
    KrxSymmetric3x3Matrix dT;
    op.GetCurvatureTensorVariation(P, Q, zero, zero, zero, dT);
    ExpectSixNear(zero6, dT.values, 1e-15);
    double dN[3];
    op.GetNormalVariation(P, Q, dN);
    ExpectVecNear(zero, dN, 0.0);
}

TEST(CurvatureOpe, ParallelTangentsFailTheSetUp) {
    const double Su[3] = {1.0, 2.0, 3.0};
    // Sv is twice Su, so the cross product vanishes and the two vectors span no tangent plane.
    // Each set-up method that returns a status has to refuse them, whether the normal is supplied
    // or derived.
    const double Sv[3] = {2.0, 4.0, 6.0};
    const double N[3] = {0.0, 0.0, 1.0};
    const double second[3] = {0.1, 0.2, 0.3};
    std::vector<double> T;
    double n[3] = {9, 9, 9};

    KrxCurvatureOpe op;
    EXPECT_FALSE(op.Setup(N, Su, Sv, second, second, second));
    EXPECT_FALSE(op.SetupFirstOrder(N, Su, Sv));
    EXPECT_FALSE(op.SetupFirstOrderFromDerivatives(Su, Sv));
    EXPECT_FALSE(op.SetupCurvatureTensor(N, Su, Sv, second, second, second, T));
    EXPECT_TRUE(T.empty());
    EXPECT_FALSE(op.ComputeCurvatureTensor(Su, Sv, second, second, second, n, T));
    KrxSymmetric3x3Matrix S;
    EXPECT_FALSE(op.SetupFromNormalDerivatives(N, Su, Sv, second, second, S));

    // A failed SetupFromDerivatives leaves an earlier set-up in place.
    const Derivatives sphere = Sphere(2.0, 0.3, 0.4);
    op.SetupFromDerivatives(sphere.Su, sphere.Sv, sphere.Suu, sphere.Suv, sphere.Svv);
    double before[3];
    op.GetNormal(before);
    KrxSymmetric3x3Matrix T1;
    op.GetCurvatureTensor(T1);
    // The result of this call is not reported, so the test reads the normal and tensor afterwards
    // and compares them with a bound of zero: a partial overwrite would show.
    op.SetupFromDerivatives(Su, Sv, second, second, second);
    double after[3];
    op.GetNormal(after);
    ExpectVecNear(before, after, 0.0);
    KrxSymmetric3x3Matrix T2;
    op.GetCurvatureTensor(T2);
    ExpectSixNear(T1.values, T2.values, 0.0);
}

TEST(CurvatureOpe, NormalDerivativesGiveTheSameTensor) {
    for (const Derivatives& d : {Skew(0.3, -0.2), Skew(-0.5, 0.7), Sphere(2.0, 1.1, -0.6)}) {
        // Exact derivatives of n = w / |w|, w = Su x Sv.
        double w[3], wu[3], wv[3], a[3], b[3];
        Vec3Cross(d.Su, d.Sv, w);
        Vec3Cross(d.Suu, d.Sv, a);
        Vec3Cross(d.Su, d.Suv, b);
        // Product rule for w = Su x Sv: wu = Suu x Sv + Su x Suv, and likewise wv = Suv x Sv + Su
        // x Svv.
        Vec3Add(a, b, wu);
        Vec3Cross(d.Suv, d.Sv, a);
        Vec3Cross(d.Su, d.Svv, b);
        Vec3Add(a, b, wv);
        const double l = Vec3Length(w);
        double n[3], Nu[3], Nv[3];
        Vec3Scale(w, 1.0 / l, n);
        // n . wu is the derivative of |w| by u. Removing that share along n and dividing by |w|
        // gives the derivative of the unit normal, which is perpendicular to n.
        const double pu = Vec3Dot(n, wu), pv = Vec3Dot(n, wv);
        for (int i = 0; i < 3; ++i) {
            Nu[i] = (wu[i] - pu * n[i]) / l;
            Nv[i] = (wv[i] - pv * n[i]) / l;
        }

        KrxCurvatureOpe op;
        KrxSymmetric3x3Matrix fromNormal;
        // Differentiating n . Su = 0 gives n . Suu = -Nu . Su, and the same holds for the other
        // pairs. First derivatives of the normal thus carry the same information as the second
        // derivatives of the surface.
        ASSERT_TRUE(op.SetupFromNormalDerivatives(n, d.Su, d.Sv, Nu, Nv, fromNormal));
        std::vector<double> T;
        ASSERT_TRUE(op.SetupCurvatureTensor(n, d.Su, d.Sv, d.Suu, d.Suv, d.Svv, T));
        ExpectSixNear(T.data(), fromNormal.values, 1e-13);
    }
}

TEST(CurvatureOpe, VariationsMatchFiniteDifferences) {
    const double P[3] = {0.3, -0.7, 0.45};
    const double Q[3] = {-0.25, 0.2, 0.9};
    const double U[3] = {0.5, 0.1, -0.6};
    const double V[3] = {-0.3, 0.8, 0.2};
    const double Y[3] = {0.15, -0.4, 0.35};
    const double zero[3] = {0.0, 0.0, 0.0};
    // Each change alone and all together.
    const double* cases[6][5] = {{P, zero, zero, zero, zero}, {zero, Q, zero, zero, zero},
                                 {zero, zero, U, zero, zero}, {zero, zero, zero, V, zero},
                                 {zero, zero, zero, zero, Y},  {P, Q, U, V, Y}};
    const double h = 1e-6;
    for (const Derivatives& d : {Skew(0.3, -0.2), Sphere(2.0, 0.3, 0.4), Skew(-0.6, 0.5)}) {
        KrxCurvatureOpe op;
        op.SetupFromDerivatives(d.Su, d.Sv, d.Suu, d.Suv, d.Svv);
        for (const auto& c : cases) {
            KrxSymmetric3x3Matrix dT;
            op.GetCurvatureTensorVariation(c[0], c[1], c[2], c[3], c[4], dT);
            double Tp[6], Tm[6];
            // The tensor is rebuilt from the changed derivatives, normal included, so the
            // difference also contains the effect of the turning normal that the analytic
            // variation must account for.
            TensorOf(Perturbed(d, c, h), Tp);
            TensorOf(Perturbed(d, c, -h), Tm);
            double fd[6];
            for (int i = 0; i < 6; ++i) {
                fd[i] = (Tp[i] - Tm[i]) / (2.0 * h);
            }
            ExpectSixNear(fd, dT.values, 1e-7);

            // The normal's variation depends on P and Q only.
            double dN[3];
            op.GetNormalVariation(c[0], c[1], dN);
            // All five changes are applied, but just the tangents are used below. In the cases
            // that change second derivatives alone, the expected variation of the normal is
            // therefore zero.
            const Derivatives dp = Perturbed(d, c, h);
            const Derivatives dm = Perturbed(d, c, -h);
            double np[3], nm[3], fdN[3];
            ASSERT_TRUE(Vec3UnitCross(dp.Su, dp.Sv, np));
            ASSERT_TRUE(Vec3UnitCross(dm.Su, dm.Sv, nm));
            for (int i = 0; i < 3; ++i) {
                fdN[i] = (np[i] - nm[i]) / (2.0 * h);
            }
            ExpectVecNear(fdN, dN, 1e-8);
        }
    }
}

TEST(CurvatureOpe, CoordinateFormsEqualTheVectorForms) {
    const Derivatives d = Skew(0.4, 0.1);
    KrxCurvatureOpe op;
    op.SetupFromDerivatives(d.Su, d.Sv, d.Suu, d.Suv, d.Svv);
    const double alpha = 0.7, beta = -1.3, mu = 0.4, nu = 2.1, rho = -0.6;
    using Form = void (KrxCurvatureOpe::*)(double, double, double, double, double, double*) const;
    using NormalForm = void (KrxCurvatureOpe::*)(double, double, double*) const;
    // Pointers to the three coordinate methods, in the order x, y, z, so that index c selects both
    // the method and the component set in the change vectors.
    const Form forms[3] = {&KrxCurvatureOpe::GetCurvatureTensorVariationX,
                           &KrxCurvatureOpe::GetCurvatureTensorVariationY,
                           &KrxCurvatureOpe::GetCurvatureTensorVariationZ};
    const NormalForm normalForms[3] = {&KrxCurvatureOpe::GetNormalVariationX,
                                       &KrxCurvatureOpe::GetNormalVariationY,
                                       &KrxCurvatureOpe::GetNormalVariationZ};
    for (int c = 0; c < 3; ++c) {
        double P[3] = {0, 0, 0}, Q[3] = {0, 0, 0}, U[3] = {0, 0, 0}, V[3] = {0, 0, 0}, Y[3] = {0, 0, 0};
        // Each scalar becomes the component c of its vector while the others stay zero, which is
        // the situation the coordinate form covers with plain numbers.
        P[c] = alpha;
        Q[c] = beta;
        U[c] = mu;
        V[c] = nu;
        Y[c] = rho;
        KrxSymmetric3x3Matrix expected;
        op.GetCurvatureTensorVariation(P, Q, U, V, Y, expected);
        double actual[6];
        (op.*forms[c])(alpha, beta, mu, nu, rho, actual);
        ExpectSixNear(expected.values, actual, 1e-14);

        double expectedN[3], actualN[3];
        op.GetNormalVariation(P, Q, expectedN);
        (op.*normalForms[c])(alpha, beta, actualN);
        ExpectVecNear(expectedN, actualN, 1e-15);
    }
}

TEST(Symmetric3x3Matrix, ProductsFollowTheStorageOrder) {
    KrxSymmetric3x3Matrix S;
    // xx, xy, yy, xz, yz, zz
    const double s[6] = {2.0, -1.0, 3.0, 0.5, 4.0, -2.0};
    for (int i = 0; i < 6; ++i) {
        S[i] = s[i];
    }
    const double v[3] = {1.0, 2.0, -1.0};
    double out[3];
    S.Multiply(v, out);
    // Written out by rows, the product is (-0.5, 1, 10.5). The six stored values are all
    // different, so a swapped pair of indices would change it.
    const double expected[3] = {2.0 * 1 - 1.0 * 2 + 0.5 * -1, -1.0 * 1 + 3.0 * 2 + 4.0 * -1,
                                0.5 * 1 + 4.0 * 2 - 2.0 * -1};
    ExpectVecNear(expected, out, 1e-15);
    double viaFull[3];
    Apply(s, v, viaFull);
    ExpectVecNear(viaFull, out, 1e-15);
    const double a[3] = {0.3, -1.0, 2.0};
    EXPECT_NEAR(Vec3Dot(a, out), S.BilinearForm(a, v), 1e-14);
    // Swapping the arguments must not change the value, because the matrix is symmetric.
    EXPECT_NEAR(S.BilinearForm(v, a), S.BilinearForm(a, v), 1e-14);
}

TEST(Symmetric3Tensor, ContractionsOfASumOfCubes) {
    // T = w (x) w (x) w + 2 z (x) z (x) z, filled in the storage order
    // xxx, xxy, xyy, yyy, xxz, xyz, yyz, xzz, yzz, zzz.
    const double w[3] = {1.0, -2.0, 0.5};
    const double z[3] = {0.3, 0.7, -1.5};
    // Ten values suffice for a fully symmetric tensor, since the order of the three indices does
    // not matter. Slot 5, for example, is xyz and gets 1 * -2 * 0.5 + 2 * 0.3 * 0.7 * -1.5 =
    // -1.63.
    const int idx[10][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {0, 0, 2},
                            {0, 1, 2}, {1, 1, 2}, {0, 2, 2}, {1, 2, 2}, {2, 2, 2}};
    KrxSymmetric3Tensor T;
    for (int s = 0; s < 10; ++s) {
        const int i = idx[s][0], j = idx[s][1], k = idx[s][2];
        T[s] = w[i] * w[j] * w[k] + 2.0 * z[i] * z[j] * z[k];
    }
    const double p[3] = {0.4, 1.1, -0.2};
    const double a[3] = {-1.0, 0.5, 2.0};
    const double b[3] = {0.6, 0.0, -0.8};
    // Contracting a cube w (x) w (x) w with p leaves (w . p) w (x) w, so every expected value
    // follows from dot products. Here wp = -1.9 and zp = 1.19.
    const double wp = Vec3Dot(w, p), zp = Vec3Dot(z, p);

    KrxSymmetric3x3Matrix Tp;
    T.Contract(p, Tp);
    double expectedTp[6];
    const int pair[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {2, 2}};
    for (int s = 0; s < 6; ++s) {
        const int i = pair[s][0], j = pair[s][1];
        expectedTp[s] = wp * w[i] * w[j] + 2.0 * zp * z[i] * z[j];
    }
    ExpectSixNear(expectedTp, Tp.values, 1e-14);

    // With all three slots filled the result is a single number, and each cube contributes the
    // product of three dot products.
    EXPECT_NEAR(wp * Vec3Dot(w, a) * Vec3Dot(w, b) + 2.0 * zp * Vec3Dot(z, a) * Vec3Dot(z, b),
                T.ContractBilinear(p, a, b), 1e-14);

    double applied[3];
    // Two slots are filled and one is left free, so the result is a vector along w and z.
    T.ContractApply(p, a, applied);
    double expected[3];
    for (int i = 0; i < 3; ++i) {
        expected[i] = wp * Vec3Dot(w, a) * w[i] + 2.0 * zp * Vec3Dot(z, a) * z[i];
    }
    ExpectVecNear(expected, applied, 1e-14);
}
