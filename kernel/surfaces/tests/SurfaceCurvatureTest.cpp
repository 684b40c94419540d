// Differential geometry of the kernel surface: unit normals and their
// derivatives, curvature tensors, normal and principal curvatures, section
// curvature data, degenerate points.
#include <gtest/gtest.h>

#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxSurfaceDifferentials.h"
#include "kernel/surfaces/tests/SurfaceShapes.h"
#include "testing/OrvaneOcctTwins.h"

namespace {

using Vec = std::array<double, 3>;
using Mat = std::array<std::array<double, 3>, 3>;

// Packed order of a symmetric 3x3 matrix: the lower triangle row by row, so (i, j) with i >= j
// sits at i(i+1)/2 + j. For example (2, 1) is entry 3 + 1 = 4. K is read through this table
// throughout.
constexpr int kSym2[6][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}};
// Packed order of a totally symmetric 3x3x3 tensor, stored for i >= j >= k at i(i+1)(i+2)/6 +
// j(j+1)/2 + k. For example (2, 1, 1) is entry 4 + 1 + 1 = 6. The ten entries of T are compared
// through this table, so its order must match the evaluator's.
constexpr int kSym3[10][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0},
                              {2, 1, 0}, {2, 1, 1}, {2, 2, 0}, {2, 2, 1}, {2, 2, 2}};

// Expands the six packed entries into a full matrix by writing each one to (i, j) and (j, i). For
// a diagonal entry both writes hit the same cell, so nothing is counted twice. K must hold six
// values.
Mat Unpack(const double* K) {
    Mat m{};
    for (int s = 0; s < 6; ++s) {
        m[kSym2[s][0]][kSym2[s][1]] = K[s];
        m[kSym2[s][1]][kSym2[s][0]] = K[s];
    }
    return m;
}

// Product of the full matrix with a raw vector of three components. The result is a new array, so
// x may point into the Local that the matrix was unpacked from.
Vec Apply(const Mat& m, const double* x) {
    Vec r{};
    for (int i = 0; i < 3; ++i) {
        r[i] = m[i][0] * x[0] + m[i][1] * x[1] + m[i][2] * x[2];
    }
    return r;
}

// Largest absolute componentwise difference of the first n values, so one bound covers a whole
// vector or packed tensor. It starts from zero, and n = 0 therefore gives 0.
double MaxDiff(const double* a, const double* b, int n) {
    double d = 0.0;
    for (int i = 0; i < n; ++i) {
        d = std::max(d, std::fabs(a[i] - b[i]));
    }
    return d;
}

// Everything EvaluateNormalDerivatives gives at one point.
struct Local {
    // False until an evaluation succeeds. The arrays below have no initial values, so assert this
    // flag before relying on them.
    bool ok = false;
    // K is packed in the order of kSym2 and T in the order of kSym3. The first letter of the other
    // names tells the quantity, S for the point and n for the unit normal, and the letters after
    // it the parameters differentiated by.
    double S[3], n[3], Su[3], Sv[3], nu[3], nv[3], K[6], Suu[3], Suv[3], Svv[3], nuu[3], nuv[3], nvv[3], T[10],
        Suuu[3], Suuv[3], Suvv[3], Svvv[3];
};

// Asks for every output at once with both side flags true, so a comparison against a sided
// evaluation holds for side = true. With inner = true a point on a collapsed edge fails instead of
// being approached from the domain middle; the pole test uses this to evaluate its support points
// directly.
Local Full(const KrxNurbsDiPar& s, double u, double v, bool inner = false) {
    Local l;
    const double uv[2] = {u, v};
    l.ok = s.EvaluateNormalDerivatives(inner, uv, true, true, l.S, l.n, l.Su, l.Sv, l.nu, l.nv, l.K, l.Suu, l.Suv,
                                       l.Svv, l.nuu, l.nuv, l.nvv, l.T, l.Suuu, l.Suuv, l.Suvv, l.Svvv);
    return l;
}

// A surface recipe together with the parameter box to sample. Storing a factory rather than a
// surface gives each test its own fresh object.
struct NamedSurface {
    std::string name;
    std::function<KrxNurbsDiPar()> make;
    // The box stays clear of the domain edges, which leaves room for the central differences. On
    // the bicubic the first sample is u = 0.1 + 0.13 * 0.8 = 0.204, so a step of 1e-5 to either
    // side remains inside.
    double u0, u1, v0, v1;  // interior sample box
};

// Shapes that the general identities are run on. The sphere box starts at u = 0.2 because its u =
// 0 edge collapses to a pole, where Sv vanishes and finite differences of the normal would mean
// nothing.
std::vector<NamedSurface> GeneralSurfaces() {
    // Static because the lambdas below have no captures and are called after this function has
    // returned. A local array would have to be captured by value instead.
    static const double c[3] = {1.0, -2.0, 0.5};
    return {
        {"bicubic", [] { return SurfaceShapes::WavyBicubic(); }, 0.1, 0.9, 0.1, 0.9},
        {"rational", [] { return SurfaceShapes::UnevenRational(); }, 0.2, 1.8, 1.2, 2.8},
        {"sphere", [] { return SurfaceShapes::SphereOctant(2.5, c); }, 0.2, 0.9, 0.1, 0.9},
        {"cylinder", [] { return SurfaceShapes::CylinderQuarter(1.5, 4.0, c); }, 0.1, 0.9, 0.1, 0.9},
    };
}

// Nine points per surface, from three fractions of the box in each parameter. For the rational
// surface, fraction 0.52 of the U range 0.2 to 1.8 gives u = 0.2 + 0.52 * 1.6 = 1.032.
std::vector<std::array<double, 2>> SamplePoints(const NamedSurface& ns) {
    std::vector<std::array<double, 2>> out;
    const double fu[3] = {0.13, 0.52, 0.87};
    const double fv[3] = {0.21, 0.66, 0.94};
    for (double a : fu) {
        for (double b : fv) {
            out.push_back({ns.u0 + a * (ns.u1 - ns.u0), ns.v0 + b * (ns.v1 - ns.v0)});
        }
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Known shapes

TEST(SurfaceCurvature, SphereHasCurvatureOneOverRadiusEverywhere) {
    const double r = 2.5;
    const double c[3] = {1.0, -2.0, 0.5};
    const KrxNurbsDiPar sphere = SurfaceShapes::SphereOctant(r, c);
    // u = 0 is left out: the whole edge is the pole there, and it has its own test with looser
    // bounds. The other three edges of the octant are regular, and u = 1 and v = 0 are sampled.
    for (double u : {0.05, 0.3, 0.5, 0.77, 1.0}) {
        for (double v : {0.0, 0.25, 0.5, 0.9}) {
            SCOPED_TRACE(testing::Message() << "u=" << u << " v=" << v);
            const Local l = Full(sphere, u, v);
            // A failed assertion leaves the whole test, not just this pass of the loop, so nothing
            // below reads an evaluation that reported failure.
            ASSERT_TRUE(l.ok);
            double radial[3];
            Vec3Subtract(l.S, c, radial);
            // Confirms that the point lies on the sphere before radial is used as the reference
            // normal. The checks below divide by r and rely on radial having exactly that length.
            ASSERT_NEAR(Vec3Length(radial), r, 1e-12);
            // The unit normal is radial; its side decides the sign of the
            // curvatures.
            const double side = Vec3Dot(l.n, radial) > 0.0 ? 1.0 : -1.0;
            EXPECT_NEAR(Vec3Length(l.n), 1.0, 1e-14);
            double cross[3];
            Vec3Cross(l.n, radial, cross);
            EXPECT_LT(Vec3Length(cross), 1e-12);
            // K = -(I - n n^T)/r for an outward normal.
            const Mat K = Unpack(l.K);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    // With r = 2.5 and an outward normal (1, 0, 0) this expects the diagonal 0,
                    // -0.4, -0.4 and zeros elsewhere. The normal direction gets no curvature, and
                    // each tangent direction gets -1/r.
                    const double expected = -side * ((i == j ? 1.0 : 0.0) - l.n[i] * l.n[j]) / r;
                    EXPECT_NEAR(K[i][j], expected, 1e-12);
                }
            }
            // The covariant derivative of the curvature tensor vanishes on a sphere, since the
            // curvature is the same at every point and in every direction. All ten packed entries
            // must therefore be zero.
            for (double t : l.T) {
                EXPECT_NEAR(t, 0.0, 1e-10);
            }
            Krx2DDirection d1;
            Krx2DDirection d2;
            double k1 = 0.0;
            double k2 = 0.0;
            // The temporary array lives until the end of the full expression, so the pointer stays
            // valid for the call. The directions d1 and d2 are not checked, because on a sphere
            // every tangent direction is principal.
            sphere.PrincipalCurvatures(std::array<double, 2>{u, v}.data(), d1, k1, d2, k2);
            EXPECT_NEAR(k1, -side / r, 1e-12);
            EXPECT_NEAR(k2, -side / r, 1e-12);
        }
    }
}

// Checks the two curvatures without assuming which comes first, then ties them to the tensor from
// the full evaluation. The radius is 1.5, so the circle must give about 0.667 in magnitude and the
// axis zero.
TEST(SurfaceCurvature, CylinderHasCurvaturesOneOverRadiusAndZero) {
    const double r = 1.5;
    const double base[3] = {0.5, 0.25, -1.0};
    const KrxNurbsDiPar cylinder = SurfaceShapes::CylinderQuarter(r, 4.0, base);
    for (double u : {0.0, 0.4, 1.0}) {
        for (double v : {0.0, 0.3, 0.5, 1.0}) {
            SCOPED_TRACE(testing::Message() << "u=" << u << " v=" << v);
            const double uv[2] = {u, v};
            Krx2DDirection d1;
            Krx2DDirection d2;
            // Both values start at 7 so that an output left unwritten fails the checks instead of
            // passing as zero.
            double k1 = 7.0;
            double k2 = 7.0;
            cylinder.PrincipalCurvatures(uv, d1, k1, d2, k2);
            const Local l = Full(cylinder, u, v);
            ASSERT_TRUE(l.ok);
            // Vector from the axis to the point, with the z part dropped because the axis runs
            // along z. It is used for the sign of the normal alone, so its length does not matter.
            const double radial[3] = {l.S[0] - base[0], l.S[1] - base[1], 0.0};
            const double side = Vec3Dot(l.n, radial) > 0.0 ? 1.0 : -1.0;
            // Curvature -side/r along the circle (V), 0 along the axis (U).
            const bool firstIsAxis = std::fabs(k1) < std::fabs(k2);
            // The curvature of smaller magnitude belongs to the axis. Value and direction are
            // swapped together, so kAxis and dAxis always come from the same output slot.
            const double kAxis = firstIsAxis ? k1 : k2;
            const double kCircle = firstIsAxis ? k2 : k1;
            const Krx2DDirection& dAxis = firstIsAxis ? d1 : d2;
            EXPECT_NEAR(kAxis, 0.0, 1e-12);
            EXPECT_NEAR(kCircle, -side / r, 1e-12);
            // The axis is the pure U direction in parameters, (1, 0) or (-1, 0). The absolute
            // value is taken because a principal direction has no preferred sense.
            EXPECT_NEAR(std::fabs(dAxis.GetX()), 1.0, 1e-12);
            // The curvature tensor's trace is the sum of the curvatures.
            const Mat K = Unpack(l.K);
            EXPECT_NEAR(K[0][0] + K[1][1] + K[2][2], -side / r, 1e-12);
            // Along the axis the normal does not turn.
            EXPECT_LT(Vec3Length(l.nu), 1e-12);
        }
    }
}

// Every direction on a plane is principal, so the result is a convention, and this test pins it:
// exact zeros with the U and V directions in that order. The starting values differ from the
// expected ones, so outputs that are not written are caught.
TEST(SurfaceCurvature, PlaneHasZeroCurvaturesAlongParameterDirections) {
    const KrxNurbsDiPar plane = SurfaceShapes::FlatPatch();
    const double uv[2] = {0.3, 0.6};
    Krx2DDirection d1(0.3, 0.3);
    Krx2DDirection d2(0.3, 0.3);
    double k1 = 5.0;
    double k2 = 5.0;
    plane.PrincipalCurvatures(uv, d1, k1, d2, k2);
    EXPECT_EQ(k1, 0.0);
    EXPECT_EQ(k2, 0.0);
    EXPECT_EQ(d1.GetX(), 1.0);
    EXPECT_EQ(d1.GetY(), 0.0);
    EXPECT_EQ(d2.GetX(), 0.0);
    EXPECT_EQ(d2.GetY(), 1.0);
}

// ---------------------------------------------------------------------------
// Normal derivatives and tensors against finite differences

TEST(SurfaceCurvature, NormalDerivativesMatchFiniteDifferences) {
    // Step of the central differences. For values near 1 the truncation error is of order h * h =
    // 1e-10 and rounding contributes about 1e-16 / 1e-5 = 1e-11, both well below the tolerances
    // used.
    const double h = 1e-5;
    for (const NamedSurface& ns : GeneralSurfaces()) {
        const KrxNurbsDiPar s = ns.make();
        for (const auto& p : SamplePoints(ns)) {
            SCOPED_TRACE(testing::Message() << ns.name << " u=" << p[0] << " v=" << p[1]);
            const Local l = Full(s, p[0], p[1]);
            ASSERT_TRUE(l.ok);
            // Four neighbours, one step to each side in U and in V. Each supplies its normal for
            // the first derivatives and its nu and nv for the second, so no second difference of n
            // is needed.
            const Local pu = Full(s, p[0] + h, p[1]);
            const Local mu = Full(s, p[0] - h, p[1]);
            const Local pv = Full(s, p[0], p[1] + h);
            const Local mv = Full(s, p[0], p[1] - h);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(l.nu[i], (pu.n[i] - mu.n[i]) / (2 * h), 1e-6);
                EXPECT_NEAR(l.nv[i], (pv.n[i] - mv.n[i]) / (2 * h), 1e-6);
                // Second derivatives are checked as differences of the analytic first ones, which
                // the two lines above compare with differences of n itself. The mixed one is
                // tested both ways, as nu along V and as nv along U, so the two orders of
                // differentiation must agree.
                EXPECT_NEAR(l.nuu[i], (pu.nu[i] - mu.nu[i]) / (2 * h), 1e-5);
                EXPECT_NEAR(l.nuv[i], (pv.nu[i] - mv.nu[i]) / (2 * h), 1e-5);
                EXPECT_NEAR(l.nuv[i], (pu.nv[i] - mu.nv[i]) / (2 * h), 1e-5);
                EXPECT_NEAR(l.nvv[i], (pv.nv[i] - mv.nv[i]) / (2 * h), 1e-5);
            }
            // The Weingarten form agrees with differentiating the normalised
            // cross product directly.
            Krx3DVector n;
            Krx3DVector nu;
            Krx3DVector nv;
            // This free function works from the surface derivatives alone, which gives a second
            // path to n, nu and nv. It needs first and second derivatives, since differentiating
            // Su x Sv brings in Suu, Suv and Svv.
            UnitNormalDerivatives(Krx3DVector(l.Su), Krx3DVector(l.Sv), Krx3DVector(l.Suu), Krx3DVector(l.Suv),
                                  Krx3DVector(l.Svv), n, nu, nv);
            EXPECT_LT(MaxDiff(nu.GetData(), l.nu, 3), 1e-12);
            EXPECT_LT(MaxDiff(nv.GetData(), l.nv, 3), 1e-12);
            EXPECT_LT(MaxDiff(n.GetData(), l.n, 3), 1e-14);
            // K n = 0 and K t = -(derivative of n along t).
            const Mat K = Unpack(l.K);
            // K is the shape operator written in space coordinates. It can therefore be applied to
            // Su and Sv directly, with no first fundamental form in between, and it maps the
            // normal to zero.
            const Vec Kn = Apply(K, l.n);
            const Vec KSu = Apply(K, l.Su);
            const Vec KSv = Apply(K, l.Sv);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(Kn[i], 0.0, 1e-12);
                EXPECT_NEAR(KSu[i], -l.nu[i], 1e-12);
                EXPECT_NEAR(KSv[i], -l.nv[i], 1e-12);
            }
        }
    }
}

// Rebuilds the derivative of the curvature tensor numerically and compares it with the packed T.
// Differences of K along U and V are projected onto the tangent plane, then turned into a space
// tensor with the dual basis au, av.
TEST(SurfaceCurvature, TensorDerivativeIsTheSymmetricCovariantDerivative) {
    const double h = 1e-5;
    for (const NamedSurface& ns : GeneralSurfaces()) {
        const KrxNurbsDiPar s = ns.make();
        for (const auto& p : SamplePoints(ns)) {
            SCOPED_TRACE(testing::Message() << ns.name << " u=" << p[0] << " v=" << p[1]);
            const Local l = Full(s, p[0], p[1]);
            ASSERT_TRUE(l.ok);
            // Unpacked at once, because the differences and the projection below work on full
            // matrices. The temporary Local is gone after each line, but the matrix is a copy.
            const Mat Kpu = Unpack(Full(s, p[0] + h, p[1]).K);
            const Mat Kmu = Unpack(Full(s, p[0] - h, p[1]).K);
            const Mat Kpv = Unpack(Full(s, p[0], p[1] + h).K);
            const Mat Kmv = Unpack(Full(s, p[0], p[1] - h).K);
            // Coefficients of the first fundamental form. Their determinant is the squared length
            // of Su x Sv, so it is zero where the tangents are parallel or one vanishes, and the
            // sample boxes avoid such points.
            const double E = Vec3Dot(l.Su, l.Su);
            const double F = Vec3Dot(l.Su, l.Sv);
            const double G = Vec3Dot(l.Sv, l.Sv);
            const double det = E * G - F * F;
            double au[3];
            double av[3];
            for (int i = 0; i < 3; ++i) {
                // The dual basis of Su, Sv in the tangent plane: au has product 1 with Su and 0
                // with Sv, and av the reverse. With Su = (2, 0, 0) and Sv = (0, 3, 0), E = 4, F =
                // 0, G = 9 and det = 36, so au = (18/36, 0, 0) = (0.5, 0, 0).
                au[i] = (G * l.Su[i] - F * l.Sv[i]) / det;
                av[i] = (E * l.Sv[i] - F * l.Su[i]) / det;
            }
            Mat P{};
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    // Projector onto the tangent plane: it keeps tangent vectors and sends the
                    // normal to zero.
                    P[i][j] = (i == j ? 1.0 : 0.0) - l.n[i] * l.n[j];
                }
            }
            // Computes P d P. As K n = 0 holds at every point while n turns, the plain derivative
            // of K has parts along the normal. Projecting both indices removes them and leaves the
            // covariant derivative, which is what T holds.
            auto project = [&](const Mat& d) {
                Mat r{};
                for (int i = 0; i < 3; ++i) {
                    for (int j = 0; j < 3; ++j) {
                        for (int a = 0; a < 3; ++a) {
                            for (int b = 0; b < 3; ++b) {
                                r[i][j] += P[i][a] * d[a][b] * P[b][j];
                            }
                        }
                    }
                }
                return r;
            };
            Mat dKu{};
            Mat dKv{};
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    // These are derivatives with respect to the parameters, not lengths in space,
                    // so they still depend on the parametrisation. The dual basis below removes
                    // that dependence.
                    dKu[i][j] = (Kpu[i][j] - Kmu[i][j]) / (2 * h);
                    dKv[i][j] = (Kpv[i][j] - Kmv[i][j]) / (2 * h);
                }
            }
            const Mat Ku = project(dKu);
            const Mat Kv = project(dKv);
            double full[3][3][3];
            double scale = 0.0;
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    for (int k = 0; k < 3; ++k) {
                        // The first index is the direction of differentiation, the other two are
                        // those of K. Multiplying by au and av converts the rates along U and V
                        // into rates along space directions.
                        full[i][j][k] = au[i] * Ku[j][k] + av[i] * Kv[j][k];
                        scale = std::max(scale, std::fabs(full[i][j][k]));
                    }
                }
            }
            // The bound grows with the largest entry, since the difference error does too, but
            // does not fall below 1e-5 when the tensor is nearly zero, as on the sphere.
            const double tol = 1e-5 * std::max(1.0, scale);
            // Totally symmetric (the Codazzi equations)...
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    for (int k = 0; k < 3; ++k) {
                        // Swapping the first index with the second and with the third generates
                        // every permutation, so these two comparisons establish full symmetry.
                        // Without it, ten packed entries could not stand for all 27.
                        EXPECT_NEAR(full[i][j][k], full[j][i][k], tol);
                        EXPECT_NEAR(full[i][j][k], full[k][j][i], tol);
                    }
                }
            }
            // ...and the closed form agrees with it.
            for (int s10 = 0; s10 < 10; ++s10) {
                // Entry 5, for instance, is compared with full[2][1][0]. Any permutation of the
                // indices would do, given the symmetry just checked.
                EXPECT_NEAR(l.T[s10], full[kSym3[s10][0]][kSym3[s10][1]][kSym3[s10][2]], tol) << "entry " << s10;
            }
        }
    }
}

// Compares two routes to the same curvatures: PrincipalCurvatures, and the tensor of the full
// evaluation. Sum, product and both directions are tested, so a pair with the right values but
// swapped directions fails wherever the two curvatures differ.
TEST(SurfaceCurvature, PrincipalCurvaturesAgreeWithTheTensor) {
    for (const NamedSurface& ns : GeneralSurfaces()) {
        const KrxNurbsDiPar s = ns.make();
        for (const auto& p : SamplePoints(ns)) {
            SCOPED_TRACE(testing::Message() << ns.name << " u=" << p[0] << " v=" << p[1]);
            const Local l = Full(s, p[0], p[1]);
            ASSERT_TRUE(l.ok);
            Krx2DDirection d1;
            Krx2DDirection d2;
            double k1 = 0.0;
            double k2 = 0.0;
            s.PrincipalCurvatures(p.data(), d1, k1, d2, k2);
            const Mat K = Unpack(l.K);
            // Trace 2H and the determinant on the tangent plane (K restricted
            // to the orthonormal frame t1, t2) give the same pair.
            EXPECT_NEAR(k1 + k2, K[0][0] + K[1][1] + K[2][2], 1e-9);
            double t1[3];
            double t2[3];
            // Su is copied first because normalising works in place, and the unscaled l.Su is
            // needed for the eigenvector check below. As n and t1 are perpendicular unit vectors,
            // their cross product t2 is already of unit length.
            Vec3Copy(l.Su, t1);
            Vec3Normalize(t1);
            Vec3Cross(l.n, t1, t2);
            const Vec Kt1 = Apply(K, t1);
            const Vec Kt2 = Apply(K, t2);
            // Determinant of the 2x2 matrix of K in the frame t1, t2, which is the Gaussian
            // curvature. The full 3x3 determinant would not do: it is zero because K maps the
            // normal to zero.
            const double gauss = Vec3Dot(t1, Kt1.data()) * Vec3Dot(t2, Kt2.data()) -
                                 Vec3Dot(t1, Kt2.data()) * Vec3Dot(t2, Kt1.data());
            EXPECT_NEAR(k1 * k2, gauss, 1e-9);
            // Each direction is an eigenvector: K maps its image onto k times it.
            for (int which = 0; which < 2; ++which) {
                // Value and direction are picked from the same slot, so the test also fixes that
                // k1 belongs to d1 and k2 to d2.
                const Krx2DDirection& d = which == 0 ? d1 : d2;
                const double k = which == 0 ? k1 : k2;
                double t[3];
                // The direction has unit length in the parameter plane, not in space. Its image
                // d.x * Su + d.y * Sv can be long, so the bound below grows with its length.
                Vec3Combine2(d.GetX(), l.Su, d.GetY(), l.Sv, t);
                const Vec Kt = Apply(K, t);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_NEAR(Kt[i], k * t[i], 1e-8 * std::max(1.0, Vec3Length(t)));
                }
            }
        }
    }
}

TEST(SurfaceCurvature, PrincipalDirectionsSurviveAPrincipalIsoDirectionWithSkewedParameters) {
    // A unit cylinder parametrised as circle(u + v) + (0, 0, v) at the origin
    // of its parameters: Su follows the circle (principal), Sv is skewed, so
    // F != 0 while q = LF - ME vanishes. The directions must still be the
    // circle and the generator, with curvatures -1 and 0.
    const double Su[3] = {0.0, 1.0, 0.0};
    const double Sv[3] = {0.0, 1.0, 1.0};
    const double Suu[3] = {-1.0, 0.0, 0.0};
    const double Suv[3] = {-1.0, 0.0, 0.0};
    const double Svv[3] = {-1.0, 0.0, 0.0};
    Krx2DDirection d1;
    Krx2DDirection d2;
    double k1 = 0.0;
    double k2 = 0.0;
    // Calls the free function with hand-written derivatives, so no surface or evaluation is
    // involved and the critical term vanishes exactly instead of nearly.
    PrincipalCurvaturesFromDerivatives(Su, Sv, Suu, Suv, Svv, d1, k1, d2, k2);
    // The order of the two results is left open. The smaller magnitude marks the generator, and
    // the direction is chosen with the same flag.
    const bool firstIsGenerator = std::fabs(k1) < std::fabs(k2);
    const Krx2DDirection& generator = firstIsGenerator ? d1 : d2;
    const Krx2DDirection& circle = firstIsGenerator ? d2 : d1;
    EXPECT_NEAR(firstIsGenerator ? k1 : k2, 0.0, 1e-14);
    EXPECT_NEAR(firstIsGenerator ? k2 : k1, -1.0, 1e-14);
    // Image of the generator direction: along z only.
    double t[3];
    // For a direction (x, y) the image is (0, x + y, y). The zero second component therefore
    // requires x = -y, so the generator is the diagonal (1, -1) of the parameter plane and not the
    // V direction.
    Vec3Combine2(generator.GetX(), Su, generator.GetY(), Sv, t);
    EXPECT_NEAR(t[0], 0.0, 1e-14);
    EXPECT_NEAR(t[1], 0.0, 1e-14);
    EXPECT_NEAR(std::fabs(circle.GetX()), 1.0, 1e-14);
}

// ---------------------------------------------------------------------------
// Degenerate points

TEST(SurfaceCurvature, PoleOfACollapsedEdgeIsApproachedFromTheDomainMiddle) {
    // At u = 0 every v names the same point in space, so Su x Sv is zero and the normal has to
    // come from nearby points. The three v values include both corners, where the way to the
    // middle is slanted.
    const double r = 2.5;
    const double c[3] = {1.0, -2.0, 0.5};
    const KrxNurbsDiPar sphere = SurfaceShapes::SphereOctant(r, c);
    for (double v : {0.0, 0.3, 1.0}) {
        SCOPED_TRACE(testing::Message() << "v=" << v);
        const Local pole = Full(sphere, 0.0, v);
        ASSERT_TRUE(pole.ok);
        // Point and partial derivatives are those at the pole itself.
        EXPECT_NEAR(pole.S[2], c[2] + r, 1e-14);
        EXPECT_LT(Vec3Length(pole.Sv), 1e-12);
        // Not just a plausibility check: the length of Su is the divisor for the step s further
        // down, so it must be clearly above zero.
        ASSERT_GT(Vec3Length(pole.Su), 1.0);
        // Unit normal perpendicular to the tangent that does not vanish,
        // along the axis through the pole.
        EXPECT_NEAR(Vec3Length(pole.n), 1.0, 1e-14);
        EXPECT_NEAR(Vec3Dot(pole.n, pole.Su), 0.0, 1e-12);
        EXPECT_NEAR(std::fabs(pole.n[2]), 1.0, 1e-9);
        // The curvature tensor is that of the sphere, on the tangent plane.
        // The points used lie about 1e-6 from the pole, where the second
        // fundamental form is of order 1e-12 and rounding of order 1e-16
        // in the derivatives leaves about 1e-4 of relative error.
        const double side = pole.n[2] > 0.0 ? 1.0 : -1.0;
        const Mat K = Unpack(pole.K);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(K[i][j], -side * ((i == j ? 1.0 : 0.0) - pole.n[i] * pole.n[j]) / r, 0.02 / r);
            }
        }
        // The entries of K carry a visible error at the pole, yet K n must vanish to 1e-14. That
        // holds only if the tensor is projected with the final normal itself, not merely
        // extrapolated.
        const Vec Kn = Apply(K, pole.n);
        for (double x : Kn) {
            EXPECT_NEAR(x, 0.0, 1e-14);
        }
        // Built as 2 X(p1) - X(p2) from points s and 2s of the way towards
        // the middle, s = 1e-6 / |Su|.
        const double s = 1e-6 / Vec3Length(pole.Su);
        // Evaluated with inner = true so that the support points are taken as they are. For v = 1
        // the first lies at (0.5 s, 1 - 0.5 s) and the second twice as far from the pole.
        const Local p1 = Full(sphere, s * 0.5, v + s * (0.5 - v), true);
        const Local p2 = Full(sphere, 2 * s * 0.5, v + 2 * s * (0.5 - v), true);
        ASSERT_TRUE(p1.ok);
        ASSERT_TRUE(p2.ok);
        for (int i = 0; i < 3; ++i) {
            // The combination 2 X(p1) - X(p2) is linear extrapolation: with X = X0 + a s it gives
            // 2 X0 + 2 a s - X0 - 2 a s = X0. The bound is close to rounding, so a change of step
            // length, target point or formula in the evaluator must be repeated here.
            EXPECT_NEAR(pole.nuu[i], 2 * p1.nuu[i] - p2.nuu[i], 1e-15 + 1e-12 * std::fabs(p1.nuu[i]));
        }
        for (int i = 0; i < 10; ++i) {
            EXPECT_NEAR(pole.T[i], 2 * p1.T[i] - p2.T[i], 1e-15 + 1e-12 * std::fabs(p1.T[i]));
        }
        // An inner evaluation never approaches again.
        EXPECT_FALSE(Full(sphere, 0.0, v, true).ok);
    }
}

TEST(SurfaceCurvature, CollapsedEdgeOfAGeneralPatchGetsTheLimitNormal) {
    // A bicubic patch whose V end boundary is pulled into one point.
    KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    // The counts are read from the surface so that exactly the last row in V is moved. With that
    // whole row at one point the boundary curve v = 1 is constant, and Su vanishes along it.
    const int nU = s.GetNumberOfControlPointsU();
    const int nV = s.GetNumberOfControlPointsV();
    const Krx3DPoint apex(1.2, 2.5, 0.8);
    for (int i = 0; i < nU; ++i) {
        s.SetControlPoint(i, nV - 1, apex);
    }
    for (double u : {0.25, 0.6}) {
        SCOPED_TRACE(testing::Message() << "u=" << u);
        const double uv[2] = {u, 1.0};
        double S[3];
        double n[3];
        double Su[3];
        double Sv[3];
        double nu[3];
        double nv[3];
        // Only the point, the normal and the first derivatives are requested. The null pointers
        // show that every output from K onwards is optional, including when the normal is found by
        // approaching the edge.
        ASSERT_TRUE(s.EvaluateNormalDerivatives(false, uv, true, true, S, n, Su, Sv, nu, nv, nullptr, nullptr, nullptr,
                                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, nullptr));
        EXPECT_LT(Vec3Length(Su), 1e-12);
        EXPECT_NEAR(Vec3Dot(n, Sv), 0.0, 1e-12);
        EXPECT_NEAR(Vec3Length(n), 1.0, 1e-14);
        // A unit vector can change only at right angles to itself, so both derivatives must be
        // perpendicular to n. This has to survive the extrapolation as well.
        EXPECT_NEAR(Vec3Dot(nu, n), 0.0, 1e-12);
        EXPECT_NEAR(Vec3Dot(nv, n), 0.0, 1e-12);
        // The normal a little way in along the same line approaches it.
        const Local near = Full(s, u + 1e-4 * (0.5 - u), 1.0 - 1e-4 * 0.5);
        ASSERT_TRUE(near.ok);
        // The nearby point for u = 0.25 is (0.250025, 0.99995). A cosine above 0.999 allows about
        // 2.6 degrees, and as no absolute value is taken, the limit normal must also point to the
        // same side.
        EXPECT_GT(Vec3Dot(near.n, n), 0.999);
    }
}

TEST(SurfaceCurvature, FullyCollapsedPatchHasNoNormal) {
    // Twelve ones are four control points at (1, 1, 1). Both partial derivatives are zero
    // everywhere, so approaching from another point cannot help and the evaluation must report
    // failure.
    std::vector<double> net(2 * 2 * 3, 1.0);
    const KrxNurbsDiPar point(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false);
    const Local l = Full(point, 0.5, 0.5);
    EXPECT_FALSE(l.ok);
}

// ---------------------------------------------------------------------------
// Normal curvature along a direction

TEST(SurfaceCurvature, NormalCurvatureRatesMatchFiniteDifferences) {
    // As in the tests above, a step this small keeps the shifted points inside the domain: the
    // directions have components of at most 1, so no parameter moves by more than 1e-5.
    const double h = 1e-5;
    // The directions are deliberately not all of unit length, (0.3, -0.8) for one, so a mix-up
    // between the rate per parameter step and the rate per arc length shows.
    const Krx2DVector directions[3] = {Krx2DVector(1.0, 0.0), Krx2DVector(0.3, -0.8), Krx2DVector(-0.5, 0.5)};
    for (const NamedSurface& ns : GeneralSurfaces()) {
        const KrxNurbsDiPar s = ns.make();
        for (const auto& p : SamplePoints(ns)) {
            for (const Krx2DVector& d : directions) {
                SCOPED_TRACE(testing::Message() << ns.name << " u=" << p[0] << " v=" << p[1] << " d=" << d.GetX()
                                                << "," << d.GetY());
                double rate = 0.0;
                double rateArc = 0.0;
                double geodesic = 0.0;
                const double kn = s.NormalCurvatureInDirection(p.data(), d, &rate, &rateArc, &geodesic);
                // Leaving out the optional outputs must not change the returned curvature.
                EXPECT_NEAR(kn, s.NormalCurvatureInDirection(p.data(), d), 1e-13);
                // Both points lie on the straight parameter line through p along d, and the same d
                // is used at each. The difference is therefore the rate of the normal curvature
                // per unit of the line's parameter.
                const double plus[2] = {p[0] + h * d.GetX(), p[1] + h * d.GetY()};
                const double minus[2] = {p[0] - h * d.GetX(), p[1] - h * d.GetY()};
                const double fd =
                    (s.NormalCurvatureInDirection(plus, d) - s.NormalCurvatureInDirection(minus, d)) / (2 * h);
                EXPECT_NEAR(rate, fd, 1e-5 * std::max(1.0, std::fabs(fd)));
                std::vector<double> S;
                std::vector<double> Su;
                std::vector<double> Sv;
                s.EvaluateFirst(p.data(), S, Su, Sv);
                std::vector<double> D1;
                // D1 is the space velocity d.x * Su + d.y * Sv. Its length is the speed along the
                // surface, so dividing the parameter rate by it gives the rate per arc length.
                DirectionalDerivativeFirst(d, Su, Sv, D1);
                EXPECT_NEAR(rateArc, rate / std::sqrt(D1[0] * D1[0] + D1[1] * D1[1] + D1[2] * D1[2]), 1e-12);
                // Asking for the arc-length rate alone gives the same value.
                double alone = 0.0;
                // The arc-length rate is derived from the plain one, so it must still be computed
                // when the caller passes null for that. Exact equality is required because both
                // calls should run the same arithmetic.
                s.NormalCurvatureInDirection(p.data(), d, nullptr, &alone, nullptr);
                EXPECT_EQ(alone, rateArc);
                // Sphere and cylinder: along a geodesic the normal curvature
                // does not change.
                if (ns.name == "sphere" || ns.name == "cylinder") {
                    // This value leaves out the bending of the parameter line within the surface,
                    // which rate still contains. It can thus be zero on the cylinder even where
                    // rate is not.
                    EXPECT_NEAR(geodesic, 0.0, 1e-9);
                }
            }
        }
    }
}

// A zero direction has zero speed, so the normal curvature and the arc-length rate would both be
// divisions by zero. Member and free function must return 0 and also write 0 to every rate, which
// the starting value 3 makes visible.
TEST(SurfaceCurvature, ZeroDirectionHasNoCurvatureAndNoRates) {
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    const double uv[2] = {0.4, 0.5};
    double rate = 3.0;
    double rateArc = 3.0;
    double geodesic = 3.0;
    EXPECT_EQ(s.NormalCurvatureInDirection(uv, Krx2DVector(0.0, 0.0), &rate, &rateArc, &geodesic), 0.0);
    EXPECT_EQ(rate, 0.0);
    EXPECT_EQ(rateArc, 0.0);
    EXPECT_EQ(geodesic, 0.0);
    std::vector<double> S;
    std::vector<double> Su;
    std::vector<double> Sv;
    std::vector<double> Suu;
    std::vector<double> Suv;
    std::vector<double> Svv;
    std::vector<double> Suuu;
    std::vector<double> Suuv;
    std::vector<double> Suvv;
    std::vector<double> Svvv;
    // One evaluation supplies all derivatives up to the third order. The rates need the third
    // ones, as they differentiate the second fundamental form once more.
    s.EvaluateUpToThird(uv, S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv);
    Krx3DVector n;
    // Starts at 3 for the same reason as the values above. In contrast, rate and rateArc are
    // already 0 from the member call, so for the free function third is the telling check.
    double third = 3.0;
    EXPECT_EQ(NormalCurvatureDerivativesFromDerivatives(Krx2DVector(0.0, 0.0), Su, Sv, Suu, Suv, Svv, Suuu, Suuv,
                                                        Suvv, Svvv, n, rate, rateArc, third),
              0.0);
    EXPECT_EQ(rate, 0.0);
    EXPECT_EQ(rateArc, 0.0);
    EXPECT_EQ(third, 0.0);
    // With a real direction the free functions agree with the surface.
    const Krx2DVector d(0.6, 0.2);
    const double kn = NormalCurvatureDerivativesFromDerivatives(d, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv, n,
                                                                rate, rateArc, third);
    double surfaceRate = 0.0;
    // rate and rateArc were overwritten by the call just made, so the comparison below is between
    // the free function and the member for the same direction d.
    EXPECT_NEAR(kn, s.NormalCurvatureInDirection(uv, d, &surfaceRate), 1e-13);
    EXPECT_NEAR(rate, surfaceRate, 1e-12);
    EXPECT_NEAR(NormalCurvatureFromDerivatives(d, Su, Sv, Suu, Suv, Svv, n), kn, 1e-13);
}

// ---------------------------------------------------------------------------
// Section curvature data

TEST(SurfaceCurvature, SectionThroughTheSphereCentreIsAGreatCircle) {
    // A plane through the centre cuts a circle of radius r = 2.5, so the expected curvature is 0.4
    // for every such plane. Two different planes through the same point are tried.
    const double r = 2.5;
    const double c[3] = {1.0, -2.0, 0.5};
    const KrxNurbsDiPar sphere = SurfaceShapes::SphereOctant(r, c);
    const double uv[2] = {0.4, 0.35};
    std::vector<double> S;
    sphere.EvaluatePoint(uv, S);
    double radial[3];
    Vec3Subtract(S.data(), c, radial);
    // Planes through the centre and the point.
    const double other[2][3] = {{0.0, 0.0, 1.0}, {0.3, -0.9, 0.2}};
    for (const auto& o : other) {
        double planeNormal[3];
        // The plane is spanned by the radius and o, so it contains the centre. o must not be
        // parallel to radial, otherwise the cross product is zero and cannot be normalised.
        Vec3Cross(radial, o, planeNormal);
        Vec3Normalize(planeNormal);
        double point[3];
        double normal[3];
        double tangent[3];
        double C2[3];
        double C3[3];
        // Only the plane normal is given, with no parameter or space direction. The tangent must
        // then be derived as the direction perpendicular to both the plane normal and the surface
        // normal, which the next two checks confirm.
        ASSERT_TRUE(sphere.EvaluateCurvatureData(uv, point, normal, tangent, C2, C3, nullptr, nullptr, planeNormal));
        EXPECT_NEAR(Vec3Dot(tangent, planeNormal), 0.0, 1e-14);
        EXPECT_NEAR(Vec3Dot(tangent, normal), 0.0, 1e-14);
        // Curvature vector of the great circle: towards the centre, 1/r.
        for (int i = 0; i < 3; ++i) {
            // radial has length r, so dividing by r * r leaves a vector of length 1/r pointing to
            // the centre.
            EXPECT_NEAR(C2[i], -radial[i] / (r * r), 1e-10);
            // Its derivative runs along the tangent only, which is removed.
            EXPECT_NEAR(C3[i], 0.0, 1e-9);
        }
        EXPECT_NEAR(Vec3Dot(C2, tangent), 0.0, 1e-14);
        EXPECT_NEAR(Vec3Dot(C2, planeNormal), 0.0, 1e-14);
    }
}

// Covers the two other ways of giving the section: a direction in space and a direction in the
// parameters. Along the generator the curve is straight, so its curvature vector must vanish.
TEST(SurfaceCurvature, SectionAlongACylinderGeneratorIsStraight) {
    const double base[3] = {0.0, 0.0, 0.0};
    const KrxNurbsDiPar cylinder = SurfaceShapes::CylinderQuarter(1.5, 4.0, base);
    const double uv[2] = {0.5, 0.3};
    const double axis[3] = {0.0, 0.0, 1.0};
    double point[3];
    double normal[3];
    double tangent[3];
    double C2[3];
    ASSERT_TRUE(cylinder.EvaluateCurvatureData(uv, point, normal, tangent, C2, nullptr, nullptr, axis, nullptr));
    // Tested without an absolute value, so the tangent must keep the sense of the direction passed
    // in and not merely its line.
    EXPECT_NEAR(tangent[2], 1.0, 1e-14);
    for (double x : C2) {
        EXPECT_NEAR(x, 0.0, 1e-12);
    }
    // With a parameter direction along the circle: curvature 1/1.5 at unit
    // speed when the direction is given as the one of the unit tangent.
    double C2b[3];
    const double pd[2] = {0.0, 1.0};
    // With a parameter direction the curve runs at the speed of Sv instead of unit speed. The
    // arrays of the first call are reused, while C2b keeps this result apart from C2.
    ASSERT_TRUE(cylinder.EvaluateCurvatureData(uv, point, normal, tangent, C2b, nullptr, pd, nullptr, nullptr));
    std::vector<double> S;
    std::vector<double> Su;
    std::vector<double> Sv;
    cylinder.EvaluateFirst(uv, S, Su, Sv);
    const double speed = std::sqrt(Sv[0] * Sv[0] + Sv[1] * Sv[1] + Sv[2] * Sv[2]);
    // The part of a second derivative that is perpendicular to the curve grows with the square of
    // the speed. The expected length is therefore speed * speed times the curvature 1/1.5, not the
    // curvature itself.
    EXPECT_NEAR(Vec3Length(C2b), speed * speed / 1.5, 1e-9);
}

// With C2, C3 and the parameter direction all null, the function evaluates the point and passes
// the direction through. The tangent stays (1, 2, 3), which is not of unit length, and the normal
// is not written, as the 9 shows.
TEST(SurfaceCurvature, SectionDataWithoutCurvatureOrParameterDirectionOnlyCopiesTheDirection) {
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    const double uv[2] = {0.3, 0.3};
    double point[3];
    double normal[3] = {9.0, 9.0, 9.0};
    double tangent[3];
    const double direction[3] = {1.0, 2.0, 3.0};
    EXPECT_TRUE(s.EvaluateCurvatureData(uv, point, normal, tangent, nullptr, nullptr, nullptr, direction, nullptr));
    EXPECT_EQ(tangent[0], 1.0);
    EXPECT_EQ(tangent[1], 2.0);
    EXPECT_EQ(tangent[2], 3.0);
    EXPECT_EQ(normal[0], 9.0);
    std::vector<double> S;
    s.EvaluatePoint(uv, S);
    EXPECT_LT(MaxDiff(point, S.data(), 3), 1e-15);
}

TEST(SurfaceCurvature, SectionDataFailsWithoutANormalOrADirection) {
    const double c[3] = {0.0, 0.0, 0.0};
    const KrxNurbsDiPar sphere = SurfaceShapes::SphereOctant(1.0, c);
    double point[3];
    double normal[3];
    double tangent[3];
    double C2[3];
    const double pd[2] = {1.0, 0.0};
    const double pole[2] = {0.0, 0.5};
    // At the pole the call returns false even though a parameter direction is given. The limit
    // normal that EvaluateNormalDerivatives finds on this edge is not used here.
    EXPECT_FALSE(sphere.EvaluateCurvatureData(pole, point, normal, tangent, C2, nullptr, pd, nullptr, nullptr));
    const double inside[2] = {0.5, 0.5};
    // A regular point, but all three ways of naming a direction are null, so there is no section
    // to measure.
    EXPECT_FALSE(sphere.EvaluateCurvatureData(inside, point, normal, tangent, C2, nullptr, nullptr, nullptr, nullptr));
    // A section plane containing the normal itself cuts no curve: the
    // tangent and the side vector do not span the tangent plane.
    std::vector<double> S;
    sphere.EvaluatePoint(inside, S);
    // The sphere is centred at the origin, so the point is also the direction of the surface
    // normal. Passed as the plane normal it is parallel to that normal, their cross product is
    // zero, and no tangent can be formed.
    const double alongNormal[3] = {S[0], S[1], S[2]};
    EXPECT_FALSE(
        sphere.EvaluateCurvatureData(inside, point, normal, tangent, C2, nullptr, nullptr, nullptr, alongNormal));
}

// ---------------------------------------------------------------------------
// Parameter direction of a tangent, point and normal forms

TEST(SurfaceCurvature, ParameterDirectionOfATangentInvertsTheTangentMap) {
    // Builds a tangent from known parameter components and expects them back, scaled to unit
    // length. For (-0.4, 1.3) the length is about 1.360, so the answer is about (-0.294, 0.956).
    const KrxNurbsDiPar s = SurfaceShapes::UnevenRational();
    const double uv[2] = {0.7, 2.2};
    std::vector<double> S;
    std::vector<double> Su;
    std::vector<double> Sv;
    s.EvaluateFirst(uv, S, Su, Sv);
    const double a = -0.4;
    const double b = 1.3;
    Krx3DVector t(a * Su[0] + b * Sv[0], a * Su[1] + b * Sv[1], a * Su[2] + b * Sv[2]);
    Krx2DDirection d;
    s.ParameterDirectionOfTangent(uv, t, d);
    const double len = std::hypot(a, b);
    EXPECT_NEAR(d.GetX(), a / len, 1e-12);
    EXPECT_NEAR(d.GetY(), b / len, 1e-12);
    // A degenerate tangent plane gives (1, 0).
    Krx2DDirection fallback(0.0, 1.0);
    // The two tangents are parallel: E = 1, F = 2, G = 4, so EG - F * F = 0 and the map cannot be
    // inverted. The starting direction (0, 1) proves that (1, 0) is written and not left over.
    ParameterDirectionFromDerivatives(Krx3DVector(1, 0, 0), Krx3DVector(2, 0, 0), t, fallback);
    EXPECT_EQ(fallback.GetX(), 1.0);
    EXPECT_EQ(fallback.GetY(), 0.0);
}

TEST(SurfaceCurvature, PointNormalFormsAgreeAndNeedASpaceSurface) {
    const KrxNurbsDiPar s = SurfaceShapes::UnevenRational();
    const double uv[2] = {1.5, 1.7};
    std::vector<double> point;
    std::vector<double> normal;
    std::vector<double> nu;
    std::vector<double> nv;
    s.EvaluatePointNormal(uv, point, normal, nu, nv);
    const Local l = Full(s, uv[0], uv[1]);
    // The output vectors arrive empty, so the call has to size them to the dimension of the
    // surface. The same vectors are reused below for a two-dimensional one and must shrink to two
    // entries.
    ASSERT_EQ(point.size(), 3u);
    EXPECT_LT(MaxDiff(point.data(), l.S, 3), 1e-14);
    EXPECT_LT(MaxDiff(normal.data(), l.n, 3), 1e-14);
    EXPECT_LT(MaxDiff(nu.data(), l.nu, 3), 1e-12);
    EXPECT_LT(MaxDiff(nv.data(), l.nv, 3), 1e-12);
    std::vector<double> normal2;
    s.EvaluatePointNormal(uv, point, normal2);
    EXPECT_LT(MaxDiff(normal2.data(), l.n, 3), 1e-14);

    // A plane curve family as a 2-D surface: no normals, zeros.
    std::vector<double> net = {0, 0, 1, 0, 0, 1, 1, 1};
    // Eight numbers and dimension 2 make four control points in the plane. uv is still (1.5, 1.7),
    // beyond the knots 0 and 1 of this patch, but none of the checks below depends on the
    // position.
    const KrxNurbsDiPar flat2d(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 2, false);
    flat2d.EvaluatePointNormal(uv, point, normal, nu, nv);
    EXPECT_EQ(point.size(), 2u);
    EXPECT_EQ(normal, std::vector<double>(2, 0.0));
    EXPECT_EQ(nu, std::vector<double>(2, 0.0));
    // Unlike the vector form, which returns zeros, this form must leave both arguments alone. The
    // sevens stand for whatever the caller had stored.
    Krx3DPoint p(7, 7, 7);
    Krx3DVector n(7, 7, 7);
    flat2d.EvaluatePointNormalTo(uv, p, n);
    EXPECT_EQ(p.GetX(), 7.0);
    EXPECT_EQ(n.GetZ(), 7.0);
    Krx2DDirection d1;
    Krx2DDirection d2;
    // Starts at 1 because here zeros must be written, in contrast to the untouched point and
    // normal above.
    double k1 = 1.0;
    double k2 = 1.0;
    flat2d.PrincipalCurvatures(uv, d1, k1, d2, k2);
    EXPECT_EQ(k1, 0.0);
    EXPECT_EQ(k2, 0.0);
    EXPECT_EQ(flat2d.NormalCurvatureInDirection(uv, Krx2DVector(1, 0)), 0.0);
    double S2[3];
    double n2[3];
    EXPECT_FALSE(flat2d.EvaluateNormalDerivatives(false, uv, true, true, S2, n2, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr, nullptr));
    double tangent2[3];
    const double pd[2] = {1.0, 0.0};
    EXPECT_FALSE(flat2d.EvaluateCurvatureData(uv, S2, n2, tangent2, nullptr, nullptr, pd, nullptr, nullptr));
    double uvOut[2] = {5.0, 5.0};
    // -1 marks failure and cannot be mistaken for a result, since the search returns the largest
    // magnitude of a curvature, which is at least 0. The parameter pair must stay as it was.
    EXPECT_EQ(flat2d.FindMaxCurvaturePoint(0.5, 0, p, uvOut, 1), -1.0);
    EXPECT_EQ(uvOut[0], 5.0);
}

// ---------------------------------------------------------------------------
// Largest curvature along an iso-line

TEST(SurfaceCurvature, FindMaxCurvaturePointRefinesTheLargestSampleOfTheIsoLine) {
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    // direction 0 runs along U and 1 along V, factor is passed on to the search, and samples is
    // the size of the even grid whose best value the search must at least reach.
    struct Case {
        int direction;
        int factor;
        int samples;
    };
    // 5 control points in U, 6 in V: c0 = 9 and 11.
    const Case cases[] = {{0, -1, 3}, {1, -1, 3}, {0, 1, 40}, {0, 2, 80}, {1, 0, 11}, {0, 0, 9}, {1, 1, 40}};
    const double fixed = 0.37;
    // Reference value at parameter t of the iso-line: the larger magnitude of the two principal
    // curvatures, with the other parameter held at fixed. Signs are dropped, so strongly concave
    // and convex spots count alike.
    auto curvature = [&](int direction, double t) {
        const double uv[2] = {direction == 0 ? t : fixed, direction == 0 ? fixed : t};
        Krx2DDirection d1;
        Krx2DDirection d2;
        double k1 = 0.0;
        double k2 = 0.0;
        s.PrincipalCurvatures(uv, d1, k1, d2, k2);
        return std::max(std::fabs(k1), std::fabs(k2));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " factor " << c.factor);
        // Lower bound from the even grid, which includes both ends. With 3 samples the parameters
        // are 0, 0.5 and 1.
        double sampled = -1.0;
        for (int i = 0; i < c.samples; ++i) {
            sampled = std::max(sampled, curvature(c.direction, static_cast<double>(i) / (c.samples - 1)));
        }
        // Dense: 20001 samples and a fine scan about the best of them.
        double dense = -1.0, tDense = 0.0;
        for (int i = 0; i <= 20000; ++i) {
            const double m = curvature(c.direction, i / 20000.0);
            if (m > dense) {
                dense = m;
                tDense = i / 20000.0;
            }
        }
        // The coarse scan has a step of 5e-5, and this one covers 1000 * 5e-8 = 5e-5 to either
        // side of its best point, that is one full coarse step. The clamp keeps it in the domain
        // when the best point is at an end.
        for (int j = -1000; j <= 1000; ++j) {
            dense = std::max(dense, curvature(c.direction, std::clamp(tDense + j * 5e-8, 0.0, 1.0)));
        }
        Krx3DPoint point;
        double uv[2] = {0.0, 0.0};
        const double found = s.FindMaxCurvaturePoint(fixed, c.direction, point, uv, c.factor);
        // No tolerance here: the search starts from its best sample, and refining must not return
        // less than that.
        EXPECT_GE(found, sampled);
        EXPECT_LE(found, dense * (1.0 + 1e-12));
        // With few samples the search may refine a lower peak than the highest one, so only the
        // two bounds above apply. From factor 1 on, the grid is dense enough on this surface to
        // demand the true maximum.
        if (c.factor >= 1) {
            EXPECT_NEAR(found, dense, 1e-9 * dense);
        }
        // The returned value has to belong to the returned parameters. The held parameter is
        // compared exactly, as it should be stored and not recomputed.
        EXPECT_DOUBLE_EQ(found, curvature(c.direction, uv[c.direction == 0 ? 0 : 1]));
        EXPECT_EQ(uv[c.direction == 0 ? 1 : 0], fixed);
        std::vector<double> S;
        s.EvaluatePoint(uv, S);
        EXPECT_LT(MaxDiff(point.GetData(), S.data(), 3), 1e-15);
    }
}

// The side flag has to reach the second derivatives in every form. At the knot u = 0.5 these jump,
// so a form that dropped the flag would give the other side's values.
TEST(SurfaceCurvature, CurvatureTensorFormsForwardTheSideFlags) {
    // A bicubic patch with a double inner U knot (C1 there): the two sides of
    // the knot have different second derivatives.
    const double ku[3] = {0.0, 0.5, 1.0};
    // Order 4 with multiplicities 4, 2, 4 gives 10 knots and so 10 - 4 = 6 control points in U,
    // which is the i range of the net below. The double knot leaves 3 - 2 = 1 continuous
    // derivative.
    const int mu[3] = {4, 2, 4};
    std::vector<double> net;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 4; ++j) {
            net.push_back(i * 0.4);
            net.push_back(j * 0.5);
            // The bump at i = 2 breaks the symmetry about the inner knot, which makes the second U
            // derivative differ between its two sides.
            net.push_back((i == 2 ? 0.6 : 0.0) + 0.1 * j * (i % 2));
        }
    }
    const KrxNurbsDiPar s(net, KrxKnotVector(4, 3, ku, mu), KrxKnotVector(4, 0.0, 1.0, 0.001), 3, false);
    const double uv[2] = {0.5, 0.4};
    for (bool side : {true, false}) {
        SCOPED_TRACE(side);
        double S[3];
        double n[3];
        double K[6];
        double Suu[3];
        double Suv[3];
        double Svv[3];
        double Su[3];
        double Sv[3];
        s.EvaluateCurvatureTensorSided(uv, side, true, S, n, K, Suu, Suv, Svv, Su, Sv);
        double rS[3];
        double rSu[3];
        double rSv[3];
        double rSuu[3];
        double rSuv[3];
        double rSvv[3];
        // The reference uses the same flags but returns plain derivatives. Suu is the one that
        // depends on the side, while Su is continuous across the knot.
        s.EvaluateRaw(uv, side, true, rS, rSu, rSv, rSuu, rSuv, rSvv);
        EXPECT_LT(MaxDiff(Suu, rSuu, 3), 1e-14);
        EXPECT_LT(MaxDiff(Su, rSu, 3), 1e-14);
        const Local l = Full(s, uv[0], uv[1]);
        // Full passes true for both flags, so its tensor is comparable for this side alone.
        if (side) {
            EXPECT_LT(MaxDiff(K, l.K, 6), 1e-14);
        }
        double nK[3];
        double a[3];
        double b[3];
        double c[3];
        double nS[3];
        double nuS[3];
        double nvS[3];
        double nu[3];
        double nv[3];
        // Of these outputs only nu is read afterwards. The remaining arrays just receive what the
        // call writes.
        ASSERT_TRUE(s.EvaluateNormalDerivativesSided(uv, side, true, nS, nK, nuS, nvS, nu, nv, a, b, c, nullptr,
                                                     nullptr, nullptr));
        const Mat Km = Unpack(K);
        const Vec KSu = Apply(Km, Su);
        for (int i = 0; i < 3; ++i) {
            // K and nu come from two different calls, and both depend on Suu. The relation K Su =
            // -nu holds at the jump only if both calls took the same side.
            EXPECT_NEAR(KSu[i], -nu[i], 1e-12);
        }
    }
    double a[3];
    double b[3];
    double c[3];
    double d[3];
    double nu1[3];
    double nv1[3];
    double e[3];
    double f[3];
    double g[3];
    ASSERT_TRUE(s.EvaluateNormalDerivativesFromBelow(uv, a, b, c, d, nu1, nv1, e, f, g, nullptr, nullptr, nullptr));
    const Local l = Full(s, uv[0], uv[1]);
    // This form takes no side flags, and its result must equal that of Full, which passes true for
    // both.
    EXPECT_LT(MaxDiff(nu1, l.nu, 3), 1e-14);
}

// ---------------------------------------------------------------------------
// Cross-check with an independent implementation (OpenCASCADE)

TEST(SurfaceCurvature, PrincipalCurvaturesAgreeWithThePeer) {
    // Compares normals and curvatures with OpenCASCADE on an equivalent B-spline surface, so an
    // error shared by the kernel's own routes would still show.
    for (const NamedSurface& ns : GeneralSurfaces()) {
        const KrxNurbsDiPar s = ns.make();
        const Handle(Geom_BSplineSurface) peer = OrvaneOcctTwins::SurfaceTwin(s);
        for (const auto& p : SamplePoints(ns)) {
            SCOPED_TRACE(testing::Message() << ns.name << " u=" << p[0] << " v=" << p[1]);
            // Two derivatives are requested because curvatures need the second ones. The last
            // argument is the tolerance below which OpenCASCADE treats a derivative as zero and
            // the normal as undefined.
            GeomLProp_SLProps props(peer, p[0], p[1], 2, 1e-12);
            ASSERT_TRUE(props.IsNormalDefined());
            ASSERT_TRUE(props.IsCurvatureDefined());
            const Local l = Full(s, p[0], p[1]);
            ASSERT_TRUE(l.ok);
            const gp_Dir& n = props.Normal();
            // Compared with sign, since the curvatures change sign with the normal. If the two
            // sides differed here, minimum and maximum below would be exchanged and negated.
            EXPECT_NEAR(n.X(), l.n[0], 1e-12);
            EXPECT_NEAR(n.Y(), l.n[1], 1e-12);
            EXPECT_NEAR(n.Z(), l.n[2], 1e-12);
            Krx2DDirection d1;
            Krx2DDirection d2;
            double k1 = 0.0;
            double k2 = 0.0;
            s.PrincipalCurvatures(p.data(), d1, k1, d2, k2);
            const double scale = std::max(1.0, std::max(std::fabs(k1), std::fabs(k2)));
            // The kernel's pair is sorted by signed value first, as the order of k1 and k2 is not
            // something to rely on. The bound is relative for curvatures above 1 and absolute
            // below.
            EXPECT_NEAR(std::min(k1, k2), props.MinCurvature(), 1e-9 * scale);
            EXPECT_NEAR(std::max(k1, k2), props.MaxCurvature(), 1e-9 * scale);
        }
    }
}
