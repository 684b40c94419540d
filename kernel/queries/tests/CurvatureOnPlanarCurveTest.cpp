// Normal curvature of surface curves and its sensitivities: exact values on
// a cylinder and a sphere (exact rational nets), sensitivities against
// central differences of moved control points.
#include "kernel/queries/KrxCurvatureOnPlanarCurve.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

const double kHalfSqrt2 = std::sqrt(0.5);

// Quarter circle of radius 1 in the xy plane: homogeneous (w x, w y, w).
const double kCircle[3][3] = {{1.0, 0.0, 1.0}, {kHalfSqrt2, kHalfSqrt2, kHalfSqrt2}, {0.0, 1.0, 1.0}};

// Quarter cylinder of radius R about z, height 2: U the circle, V the axis.
KrxNurbsDiPar Cylinder(double R) {
    std::vector<double> values;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double w = kCircle[i][2];
            values.insert(values.end(), {R * kCircle[i][0], R * kCircle[i][1], w * 2.0 * j, w});
        }
    }
    return KrxNurbsDiPar(values, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 4, true);
}

// Octant of the sphere of radius R: the quarter meridian (V, from the
// equator to the pole) turned by the quarter circle (U).
KrxNurbsDiPar Sphere(double R) {
    std::vector<double> values;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Meridian point j: (r, z) = (R c_x, R c_y) with weight c_w.
            const double r = R * kCircle[j][0] / kCircle[j][2];
            const double z = R * kCircle[j][1] / kCircle[j][2];
            const double x = r * kCircle[i][0] / kCircle[i][2];
            const double y = r * kCircle[i][1] / kCircle[i][2];
            const double w = kCircle[i][2] * kCircle[j][2];
            values.insert(values.end(), {w * x, w * y, w * z, w});
        }
    }
    const KrxKnotVector k(3, 0.0, 1.0, 0.001);
    return KrxNurbsDiPar(values, k, k, 4, true);
}

// A bent non-rational bicubic surface with two inner knots per direction.
KrxNurbsDiPar Bent() {
    const std::vector<double> knots = {0.0, 1.0, 2.0, 3.0};
    const std::vector<int> mults = {4, 1, 1, 4};
    const KrxKnotVector k(4, 4, knots.data(), mults.data());
    std::vector<double> values;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            const double x = 0.6 * i + 0.05 * j * j;
            const double y = 0.5 * j - 0.04 * i * j;
            const double z = 0.3 * std::sin(0.9 * i + 0.2) * std::cos(0.7 * j) + 0.05 * i * j;
            values.insert(values.end(), {x, y, z});
        }
    }
    return KrxNurbsDiPar(values, k, k, 3, false);
}

double Norm(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

} // namespace

// The cylinder: 1/R along the circle, 0 along the axis, cos^2(theta)/R in
// between (Euler), and the same from the plane-section form.
TEST(KrxCurvatureOnPlanarCurve, CylinderCurvatures) {
    for (double R : {0.5, 2.0, 7.0}) {
        KrxNurbsDiPar cylinder = Cylinder(R);
        KrxCurvatureOnPlanarCurve op(&cylinder);
        for (double u : {0.1, 0.5, 0.83}) {
            const double uv[2] = {u, 0.4};
            op.SetPointAndDirection(uv, true, true, 1.0, 0.0);
            EXPECT_NEAR(std::fabs(op.GetCurvature()), 1.0 / R, 1e-12 / R);
            EXPECT_NEAR(op.GetCurvatureDerivative(), 0.0, 1e-9 / (R * R));
            op.SetPointAndDirection(uv, true, true, 0.0, 1.0);
            EXPECT_NEAR(op.GetCurvature(), 0.0, 1e-12);
            // An oblique parameter direction: its angle with the circle from
            // the curve's own unit tangent.
            op.SetPointAndDirection(uv, true, true, 0.7, 0.4);
            double T[3];
            op.GetTangent(T);
            const double cosTheta = std::hypot(T[0], T[1]);
            EXPECT_NEAR(std::fabs(op.GetCurvature()), cosTheta * cosTheta / R, 1e-12 / R);
            // Plane sections: across the axis the circle, along it a line.
            const double axis[3] = {0.0, 0.0, 1.0};
            op.SetPointAndPlane(uv, axis);
            EXPECT_NEAR(std::fabs(op.GetCurvature()), 1.0 / R, 1e-12 / R);
            EXPECT_NEAR(op.GetCurvatureDerivative(), 0.0, 1e-9 / (R * R));
            double N[3];
            op.GetNormal(N);
            const double along[3] = {-N[1], N[0], 0.0};  // the circle's tangent: plane through the axis
            op.SetPointAndPlane(uv, along);
            EXPECT_NEAR(op.GetCurvature(), 0.0, 1e-12);
            EXPECT_NEAR(Norm(N), 1.0, 1e-14);
        }
    }
}

// The sphere: 1/R in every direction and every section plane, with a
// curvature that does not change along the curve.
TEST(KrxCurvatureOnPlanarCurve, SphereCurvatures) {
    const double R = 3.0;
    KrxNurbsDiPar sphere = Sphere(R);
    KrxCurvatureOnPlanarCurve op(&sphere);
    for (double u : {0.15, 0.5, 0.9}) {
        for (double v : {0.1, 0.45, 0.7}) {
            const double uv[2] = {u, v};
            for (const auto& d : {std::pair<double, double>{1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {0.3, -0.8}}) {
                op.SetPointAndDirection(uv, true, true, d.first, d.second);
                EXPECT_NEAR(std::fabs(op.GetCurvature()), 1.0 / R, 1e-12);
                EXPECT_NEAR(op.GetCurvatureDerivative(), 0.0, 1e-9);
            }
            for (const auto& W : {std::vector<double>{0.0, 0.0, 1.0}, {0.6, 0.0, 0.8}, {0.36, 0.48, -0.8}}) {
                op.SetPointAndPlane(uv, W.data());
                EXPECT_NEAR(std::fabs(op.GetCurvature()), 1.0 / R, 1e-12);
            }
        }
    }
}

// Direction form along U and V: the sensitivities of the normal, of kappa and
// of kappa' against central differences of each coordinate of every control
// point acting at the point; control points out of reach answer false.
TEST(KrxCurvatureOnPlanarCurve, DirectionSensitivitiesMatchDifferences) {
    KrxNurbsDiPar surface = Bent();
    const double h = 1e-6;
    for (const auto& uv0 : {std::vector<double>{1.3, 0.7}, {2.6, 1.9}, {0.2, 2.95}}) {
        for (const auto& d : {std::pair<double, double>{1.0, 0.0}, {0.0, 1.0}}) {
            KrxCurvatureOnPlanarCurve op(&surface);
            op.SetPointAndDirection(uv0.data(), true, true, d.first, d.second);
            const int spanU = surface.GetKnotVectorU().FindSpan(uv0[0], true);
            const int spanV = surface.GetKnotVectorV().FindSpan(uv0[1], true);
            for (int i = 0; i < 6; ++i) {
                for (int j = 0; j < 6; ++j) {
                    double dN[3][3], dk[3], dkd[3];
                    const bool inside = i >= spanU && i < spanU + 4 && j >= spanV && j < spanV + 4;
                    ASSERT_EQ(op.GetDirectionSensitivities(i, j, dN[0], dN[1], dN[2], dk, dkd), inside);
                    if (!inside) {
                        continue;
                    }
                    for (int c = 0; c < 3; ++c) {
                        double p[3];
                        surface.GetControlPointRaw(i, j, p);
                        const double keep = p[c];
                        KrxCurvatureOnPlanarCurve probe(&surface);
                        double values[2][5];
                        for (int s = 0; s < 2; ++s) {
                            p[c] = keep + (s == 0 ? h : -h);
                            surface.SetControlPointRaw(i, j, p);
                            values[s][0] = probe.SetPointAndDirection(uv0.data(), true, true, d.first, d.second);
                            values[s][1] = probe.GetCurvature();
                            probe.GetNormal(&values[s][2]);
                        }
                        p[c] = keep;
                        surface.SetControlPointRaw(i, j, p);
                        auto fd = [&](int k) { return (values[0][k] - values[1][k]) / (2.0 * h); };
                        EXPECT_NEAR(dkd[c], fd(0), 1e-5 * (1.0 + std::fabs(fd(0))));
                        EXPECT_NEAR(dk[c], fd(1), 1e-6 * (1.0 + std::fabs(fd(1))));
                        for (int e = 0; e < 3; ++e) {
                            EXPECT_NEAR(dN[c][e], fd(2 + e), 1e-6);
                        }
                    }
                }
            }
            // No direction-form sensitivity for an oblique direction.
            op.SetPointAndDirection(uv0.data(), true, true, 1.0, 1.0);
            double a[3], b[3], c3[3], k[3], kd[3];
            EXPECT_FALSE(op.GetDirectionSensitivities(spanU, spanV, a, b, c3, k, kd));
        }
    }
}

// Plane-section form: the sensitivity of kappa' against central
// differences, the plane normal held fixed.
TEST(KrxCurvatureOnPlanarCurve, PlaneSectionSensitivityMatchesDifferences) {
    KrxNurbsDiPar surface = Bent();
    const double h = 1e-6;
    for (const auto& uv0 : {std::vector<double>{1.3, 0.7}, {2.2, 2.4}}) {
        for (const auto& W0 : {std::vector<double>{1.0, 0.2, 0.1}, {0.3, -1.0, 0.4}}) {
            const double len = std::sqrt(W0[0] * W0[0] + W0[1] * W0[1] + W0[2] * W0[2]);
            const double W[3] = {W0[0] / len, W0[1] / len, W0[2] / len};
            KrxCurvatureOnPlanarCurve op(&surface);
            op.SetPointAndPlane(uv0.data(), W);
            const int spanU = surface.GetKnotVectorU().FindSpan(uv0[0], true);
            const int spanV = surface.GetKnotVectorV().FindSpan(uv0[1], true);
            double scale = 0.0;
            for (int i = spanU; i < spanU + 4; ++i) {
                for (int j = spanV; j < spanV + 4; ++j) {
                    double dkd[3];
                    ASSERT_TRUE(op.GetPlaneSectionSensitivity(i, j, dkd));
                    for (int c = 0; c < 3; ++c) {
                        double p[3];
                        surface.GetControlPointRaw(i, j, p);
                        const double keep = p[c];
                        KrxCurvatureOnPlanarCurve probe(&surface);
                        p[c] = keep + h;
                        surface.SetControlPointRaw(i, j, p);
                        const double plus = probe.SetPointAndPlane(uv0.data(), W);
                        p[c] = keep - h;
                        surface.SetControlPointRaw(i, j, p);
                        const double minus = probe.SetPointAndPlane(uv0.data(), W);
                        p[c] = keep;
                        surface.SetControlPointRaw(i, j, p);
                        const double fd = (plus - minus) / (2.0 * h);
                        scale = std::max(scale, std::fabs(fd));
                        EXPECT_NEAR(dkd[c], fd, 1e-5 * (1.0 + std::fabs(fd))) << i << " " << j << " " << c;
                    }
                }
            }
            EXPECT_GT(scale, 1e-3);
            double dkd[3];
            EXPECT_FALSE(op.GetPlaneSectionSensitivity(spanU + 4, spanV, dkd));
            EXPECT_FALSE(op.GetPlaneSectionSensitivity(spanU, spanV - 1, dkd));
        }
    }
}

// Degenerate inputs: a zero plane normal and a collapsed frame give finite
// values (the clamped scales), never a division by zero.
TEST(KrxCurvatureOnPlanarCurve, DegenerateInputsStayFinite) {
    KrxNurbsDiPar sphere = Sphere(1.0);
    KrxCurvatureOnPlanarCurve op(&sphere);
    // v = 1 is the pole: Su vanishes there.
    const double pole[2] = {0.5, 1.0};
    op.SetPointAndDirection(pole, true, true, 1.0, 0.0);
    EXPECT_TRUE(std::isfinite(op.GetCurvature()));
    EXPECT_TRUE(std::isfinite(op.GetCurvatureDerivative()));
    const double zero[3] = {0.0, 0.0, 0.0};
    const double uv[2] = {0.5, 0.5};
    op.SetPointAndPlane(uv, zero);
    EXPECT_TRUE(std::isfinite(op.GetCurvature()));
    EXPECT_TRUE(std::isfinite(op.GetCurvatureDerivative()));
    KrxCurvatureOnPlanarCurve none(nullptr);
    EXPECT_EQ(none.SetPointAndDirection(uv, true, true, 1.0, 0.0), 0.0);
    double d[3];
    EXPECT_FALSE(none.GetPlaneSectionSensitivity(0, 0, d));
}
