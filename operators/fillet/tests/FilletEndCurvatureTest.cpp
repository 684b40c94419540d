// An end curve laid on a strip, at curvature continuity: its bending within
// the strip's tangent plane at one end made equal to the support limit's by
// moving the third control point of its parameter curve along a parameter
// direction. Checked on the curve in space by finite differences: the
// geodesic curvature reached, the end's point and tangent kept, the control
// point moved along the direction alone, on planar and rational parameter
// curves over a plane, a rational cylinder and a wavy bicubic.
#include "operators/fillet/HevKrFilletEndCurvature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/curves/tests/PCurveTestSupport.h"

namespace {

using PCurveTestSupport::Knots;

Krx3DPoint PointAt(const KrxNurbsPCurve& curve, double t) {
    double p[3] = {0, 0, 0};
    curve.Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// The geodesic curvature at an end (t0, stepping inwards by h) and the
// unit tangent there, from one-sided second-order differences of the
// curve's points and the surface's normal at the end.
struct EndReading {
    Krx3DPoint point;
    Krx3DVector tangent;
    double curvature;
};

EndReading ReadEnd(const KrxNurbsPCurve& curve, const KrxNurbsDiPar& surface, bool atEnd) {
    const double t0 = atEnd ? curve.GetEndParameter() : curve.GetStartParameter();
    const double h = (atEnd ? -1.0 : 1.0) * 1e-4 * (curve.GetEndParameter() - curve.GetStartParameter());
    Krx3DPoint p[4];
    for (int i = 0; i < 4; ++i) p[i] = PointAt(curve, t0 + i * h);
    const Krx3DVector d1 = ((p[1] - p[0]) * 4.0 - (p[2] - p[0])) * (1.0 / (2.0 * h));
    const Krx3DVector d2 = ((p[0] - p[1]) * 5.0 + (p[2] - p[0]) * 4.0 - (p[3] - p[0])) * (1.0 / (h * h));
    double uv[3] = {0, 0, 0};
    curve.GetParameterCurvePtr()->Evaluate(t0, uv);
    Krx3DVector n;
    surface.EvaluateNormal(uv, n);
    const double speed = d1.Length();
    return {p[0], d1 * (1.0 / speed), std::fabs(d1.Cross(d2).Dot(n)) / (speed * speed * speed)};
}

// The Cartesian (u, v) of the parameter curve's control point.
std::array<double, 2> ControlPointUV(const KrxNurbsMonoForm& planar, int index) {
    std::vector<double> stored;
    planar.GetControlPoint(0, index, stored);
    const double w = planar.IsRational() ? stored[2] : 1.0;
    return {stored[0] / w, stored[1] / w};
}

TEST(FilletEndCurvature, TheEndsBendingAcrossItsSurfaceIsMatchedByItsThirdControlPointAlone) {
    const KrxNurbsDiPar surfaces[] = {PCurveTestSupport::Plane(), PCurveTestSupport::QuarterCylinder(2.0, 3.0),
                                      PCurveTestSupport::Wavy()};
    const char* surfaceNames[] = {"plane", "cylinder", "wavy bicubic"};
    // A quintic of one span and a cubic of two, planar; a rational cubic
    // (weights 1, 0.7, 1.4, 0.9, 1, stored as w u, w v, w).
    std::vector<std::pair<std::string, KrxNurbsMonoForm>> curves;
    curves.emplace_back("planar cubic of two spans", PCurveTestSupport::Cubic2D());
    curves.emplace_back("planar quintic",
                        KrxNurbsMonoForm(std::vector<double>{0.15, 0.1, 0.3, 0.25, 0.35, 0.5, 0.55, 0.55, 0.7, 0.75,
                                                             0.9, 0.85},
                                         Knots(6, {0, 1}, {6, 6}), 2, 1, false));
    {
        const double uv[5][2] = {{0.1, 0.2}, {0.3, 0.15}, {0.5, 0.55}, {0.75, 0.5}, {0.9, 0.85}};
        const double w[5] = {1.0, 0.7, 1.4, 0.9, 1.0};
        std::vector<double> values;
        for (int i = 0; i < 5; ++i) values.insert(values.end(), {w[i] * uv[i][0], w[i] * uv[i][1], w[i]});
        curves.emplace_back("rational cubic of two spans",
                            KrxNurbsMonoForm(values, Knots(4, {0, 0.5, 1}, {4, 1, 4}), 3, 1, true));
    }
    const Krx2DDirection directions[] = {Krx2DDirection(1.0, 0.0), Krx2DDirection(0.0, 1.0)};
    int matched = 0;
    for (int s = 0; s < 3; ++s) {
        for (const auto& [curveName, planar] : curves) {
            for (const bool atEnd : {false, true}) {
                for (int d = 0; d < 2; ++d) {
                    const KrxNurbsPCurve before(planar, surfaces[s]);
                    const EndReading was = ReadEnd(before, surfaces[s], atEnd);
                    for (const double target : {0.5 * was.curvature, 1.5 * was.curvature + 0.05}) {
                        SCOPED_TRACE(std::string(surfaceNames[s]) + ", " + curveName + (atEnd ? ", end" : ", start") +
                                     ", along " + (d == 0 ? "u" : "v") + ", curvature " + std::to_string(target));
                        KrxNurbsPCurve curve(planar, surfaces[s]);
                        const bool ok = fillet_end::MatchEndCurvature(curve, directions[d], target, atEnd);
                        const KrxNurbsMonoForm& moved = *curve.GetParameterCurvePtr();
                        const int n = moved.GetNumberOfControlPoints();
                        const int index = atEnd ? n - 3 : 2;
                        for (int i = 0; i < n; ++i) {
                            const auto a = ControlPointUV(planar, i), b = ControlPointUV(moved, i);
                            // Only the third point from the end moves, and
                            // only along the direction.
                            EXPECT_NEAR(b[d == 0 ? 1 : 0], a[d == 0 ? 1 : 0], 1e-14) << "control point " << i;
                            if (i != index) {
                                EXPECT_NEAR(b[d], a[d], 1e-14) << "control point " << i;
                            }
                        }
                        const EndReading now = ReadEnd(curve, surfaces[s], atEnd);
                        EXPECT_LT(now.point.DistanceTo(was.point), 1e-12);
                        EXPECT_GT(now.tangent.Dot(was.tangent), 1.0 - 1e-10);
                        if (!ok) continue;
                        ++matched;
                        EXPECT_NEAR(now.curvature, target, 1e-5 * std::max(1.0, target));
                    }
                }
            }
        }
    }
    // Most targets are within reach of one control point.
    EXPECT_GE(matched, 48);
}

}  // namespace
