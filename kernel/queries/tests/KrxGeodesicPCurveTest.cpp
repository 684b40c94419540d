// Geodesics on a plane (the straight segment) and on a cylinder (its length
// against the unrolled straight line).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/queries/KrxGeodesicPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

KrxNurbsDiPar GeodesicPCurvePlane() {
    const std::vector<double> v = {0, 0, 0, 0, 4, 0.5, 3, 0, 0, 3, 4, 0.5};
    KrxKnotVector k(2, 0.0, 1.0, 0.001);
    return KrxNurbsDiPar(v, k, k, 3, false);
}

KrxNurbsDiPar GeodesicPCurveCylinder(double r) {
    const double w = std::sqrt(0.5);
    const double ring[3][3] = {{r, 0, 1}, {r, r, w}, {0, r, 1}};
    std::vector<double> values;
    for (int i = 0; i < 3; ++i) {
        for (double z : {-1.0, 3.0}) {
            const double wt = ring[i][2];
            values.insert(values.end(), {wt * ring[i][0], wt * ring[i][1], wt * z, wt});
        }
    }
    KrxKnotVector ku(3, 0.0, 1.0, 0.001), kv(2, 0.0, 1.0, 0.001);
    return KrxNurbsDiPar(values, ku, kv, 4, true);
}

double Length3D(KrxNurbsDiPar& s, const KrxNurbsMonoForm& c) {
    KrxNurbsPCurve pc(c, s);
    double len = 0.0, prev[3];
    for (int i = 0; i <= 2000; ++i) {
        double p[3];
        pc.EvaluateSided(i / 2000.0, true, p);
        if (i > 0) {
            len += std::hypot(p[0] - prev[0], p[1] - prev[1], p[2] - prev[2]);
        }
        for (int k = 0; k < 3; ++k) {
            prev[k] = p[k];
        }
    }
    return len;
}

TEST(KrxGeodesicPCurve, OnAPlaneItIsTheSegment) {
    KrxNurbsDiPar plane = GeodesicPCurvePlane();
    const double a[2] = {0.1, 0.2}, b[2] = {0.8, 0.9};
    KrxGeodesicPCurve g(&plane, a, b);
    KrxNurbsMonoForm out;
    ASSERT_TRUE(g.Compute(out));
    for (int i = 0; i <= 20; ++i) {
        double uv[2];
        out.EvaluateFormRaw(i / 20.0, true, 0, uv);
        // On the line through a and b.
        const double cross = (uv[0] - a[0]) * (b[1] - a[1]) - (uv[1] - a[1]) * (b[0] - a[0]);
        EXPECT_NEAR(cross, 0.0, 1e-6);
    }
    double s[2], e[2];
    out.EvaluateFormRaw(0.0, true, 0, s);
    out.EvaluateFormRaw(1.0, true, 0, e);
    EXPECT_NEAR(std::hypot(s[0] - a[0], s[1] - a[1]), 0.0, 1e-8);
    EXPECT_NEAR(std::hypot(e[0] - b[0], e[1] - b[1]), 0.0, 1e-8);
}

TEST(KrxGeodesicPCurve, OnACylinderItHasTheUnrolledLength) {
    const double r = 2.0;
    KrxNurbsDiPar cyl = GeodesicPCurveCylinder(r);
    const double a[2] = {0.1, 0.2}, b[2] = {0.9, 0.8};
    KrxGeodesicPCurve g(&cyl, a, b);
    KrxNurbsMonoForm out;
    ASSERT_TRUE(g.Compute(out));
    Krx3DPoint pa, pb;
    cyl.EvaluatePointTo(a, pa);
    cyl.EvaluatePointTo(b, pb);
    const double dphi = std::atan2(pb.GetY(), pb.GetX()) - std::atan2(pa.GetY(), pa.GetX());
    const double exact = std::hypot(r * dphi, pb.GetZ() - pa.GetZ());
    EXPECT_NEAR(Length3D(cyl, out), exact, 1e-4 * exact);
    // The straight (u, v) segment is longer: the parametrisation is not by angle.
    KrxNurbsMonoForm straight(std::vector<double>{a[0], a[1], b[0], b[1]}, KrxKnotVector(2, 0.0, 1.0, 0.001), 2,
                              1, false);
    EXPECT_GT(Length3D(cyl, straight), exact);
}

TEST(KrxGeodesicPCurve, AnalyticJacobianMatchesCentralDifferences) {
    KrxNurbsDiPar cyl = GeodesicPCurveCylinder(2.0);
    const double a[2] = {0.1, 0.2}, b[2] = {0.9, 0.8};
    KrxGeodesicPCurve g(&cyl, a, b);
    const double x[8] = {0.01, -0.02, 0.03, 0.0, 0.015, -0.01, 0.02, 0.005};
    double j[88], fp[11], fm[11];
    g.Jacobian(x, j);
    for (int k = 0; k < 8; ++k) {
        double xp[8], xm[8];
        for (int i = 0; i < 8; ++i) {
            xp[i] = xm[i] = x[i];
        }
        xp[k] += 1e-6;
        xm[k] -= 1e-6;
        g.Residuals(xp, fp);
        g.Residuals(xm, fm);
        for (int r = 0; r < 11; ++r) {
            EXPECT_NEAR(j[8 * r + k], (fp[r] - fm[r]) / 2e-6, 1e-5 * (1.0 + std::fabs(j[8 * r + k]))) << r << " " << k;
        }
    }
}

TEST(KrxGeodesicPCurve, CoincidentEndsOrNoSurfaceFail) {
    KrxNurbsDiPar plane = GeodesicPCurvePlane();
    const double a[2] = {0.3, 0.3};
    KrxGeodesicPCurve g(&plane, a, a);
    KrxNurbsMonoForm out;
    EXPECT_FALSE(g.Compute(out));
    const double b[2] = {0.6, 0.3};
    KrxGeodesicPCurve none(nullptr, a, b);
    EXPECT_FALSE(none.Compute(out));
}

}  // namespace
