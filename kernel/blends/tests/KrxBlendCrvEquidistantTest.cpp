// Equidistant blend curves: the tensions and shifts found for an equidistant
// control polygon, put back into the blend-curve operator, give a curve whose
// polygon legs are all equal (measured here from its control points), whose
// ends keep the tangent directions and curvatures of the adjacent curves
// (closed forms of the Bezier end geometry), and whose handle lengths match
// the closed forms of the symmetric cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kernel/blends/KrxBlendCrvEquiDistantOrder6.h"
#include "kernel/blends/KrxBlendCrvOperator.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/KrxNDVector.h"

namespace {

struct EquidistantEnd {
    int level;
    Krx3DVector d1, d2, d3;
};

struct EquidistantCase {
    const char* name;
    Krx3DPoint P0, P1;
    EquidistantEnd start, end;
};

void SetEquidistantEnds(KrxBlendCrvOperator& op, const EquidistantCase& c) {
    if (c.start.level >= 1) {
        op.SetStartTangent(c.start.d1);
    }
    if (c.start.level >= 2) {
        op.SetStartSecondDerivative(c.start.d2);
    }
    if (c.start.level >= 3) {
        op.SetStartThirdDerivative(c.start.d3);
    }
    if (c.end.level >= 1) {
        op.SetEndTangent(c.end.d1);
    }
    if (c.end.level >= 2) {
        op.SetEndSecondDerivative(c.end.d2);
    }
    if (c.end.level >= 3) {
        op.SetEndThirdDerivative(c.end.d3);
    }
}

std::vector<Krx3DPoint> EquidistantPoles(KrxNurbsMonoForm* curve) {
    std::vector<Krx3DPoint> out;
    if (curve == nullptr) {
        return out;
    }
    for (int i = 0; i < curve->GetNumberOfControlPoints(); ++i) {
        Krx3DPoint p;
        curve->GetControlPoint(0, i, p);
        out.push_back(p);
    }
    curve->Release();
    return out;
}

double CurvatureOfDerivatives(const Krx3DVector& d1, const Krx3DVector& d2) {
    const double s = d1.Length();
    return d1.Cross(d2).Length() / (s * s * s);
}

// Curvature at the first pole of a Bezier polygon of n poles:
// (n - 2) / (n - 1) |a x b| / |a|^3 with a = Q1 - Q0, b = Q2 - Q0.
double BezierEndCurvature(const Krx3DPoint& q0, const Krx3DPoint& q1, const Krx3DPoint& q2, int n) {
    const Krx3DVector a = q1 - q0;
    const Krx3DVector b = q2 - q0;
    const double l = a.Length();
    return (n - 2.0) / (n - 1.0) * a.Cross(b).Length() / (l * l * l);
}

double DirectionError(const Krx3DVector& a, const Krx3DVector& b) {
    return (a / a.Length() - b / b.Length()).Length();
}

// Space ends of varying direction and curvature; the end derivatives point
// into the blend (the adjacent curve run backwards).
const EquidistantEnd kStartG2{2, Krx3DVector(3.0, 1.0, 0.5), Krx3DVector(-0.4, 1.6, 0.3), Krx3DVector()};
const EquidistantEnd kEndG2{2, Krx3DVector(-2.0, 1.5, -0.4), Krx3DVector(0.3, 1.2, 0.8), Krx3DVector()};

std::vector<EquidistantCase> EquidistantCases() {
    const Krx3DPoint P0(0.0, 0.0, 0.0);
    const Krx3DPoint P1(8.0, 1.5, 1.0);
    EquidistantEnd startG1 = kStartG2;
    startG1.level = 1;
    EquidistantEnd endG1 = kEndG2;
    endG1.level = 1;
    const EquidistantEnd g0{0, Krx3DVector(), Krx3DVector(), Krx3DVector()};
    return {
        {"G1-G1", P0, P1, startG1, endG1},
        {"G2-G2", P0, P1, kStartG2, kEndG2},
        {"G1-G0", P0, P1, startG1, g0},
        {"G0-G1", P0, P1, g0, endG1},
        {"G2-G1", P0, P1, kStartG2, endG1},
    };
}

}  // namespace

TEST(KrxBlendCrvEquiDistantOrder6, VariablesAndResidualsPerLevels) {
    const struct {
        int l0, l1, variables, order;
    } cases[] = {{1, 1, 1, 4}, {2, 2, 3, 6}, {1, 0, 1, 3}, {0, 1, 1, 3}, {2, 0, 2, 4}, {3, 3, 5, 8}, {3, 1, 3, 6}};
    const Krx3DPoint P0(0, 0, 0), P1(5, 1, 0);
    const Krx3DVector T0 = Krx3DVector(1, 1, 0).GetNormalized();
    const Krx3DVector T1 = Krx3DVector(-1, 1, 0).GetNormalized();
    const Krx3DVector N0 = Krx3DVector(1, -1, 0).GetNormalized();
    const Krx3DVector N1 = Krx3DVector(1, 1, 0).GetNormalized();
    for (const auto& c : cases) {
        KrxBlendCrvEquiDistantOrder6 f(P0, P1, c.l0, c.l1, T0, T1, N0, N1, 0.2, 0.3, 0.05, -0.05);
        EXPECT_EQ(KrxBlendCrvEquiDistantOrder6::VariableCount(c.l0, c.l1), c.variables);
        EXPECT_EQ(f.GetUnknownCount(), c.variables);
        EXPECT_EQ(f.GetResidualCount(), c.variables);
        const double x[5] = {1.7, 0.3, -0.2, 0.1, 0.25};
        const std::vector<Krx3DPoint> poles = EquidistantPoles(BuildEquidistantBlendCurve(f, x));
        ASSERT_EQ(static_cast<int>(poles.size()), c.order);
        // The handles lie along the tangents.
        if (c.l0 >= 1) {
            EXPECT_LT(DirectionError(poles[1] - P0, T0), 1e-14);
        }
        if (c.l1 >= 1) {
            EXPECT_LT(DirectionError(poles[poles.size() - 2] - P1, T1), 1e-14);
        }
        // Residuals: the legs past the handles (through to a free end point)
        // minus a handle leg (shortened by the order raising when there is
        // one).
        KrxNDVector r(c.variables, 0.0);
        f.Evaluate(x, r);
        const double handle =
            c.l0 >= 1 ? (poles[1] - poles[0]).Length() : (poles[poles.size() - 1] - poles[poles.size() - 2]).Length();
        const int initialOrder = 2 + (c.l0 >= 1 ? 1 : 0) + (c.l1 >= 1 ? 1 : 0);
        EXPECT_NEAR(handle, 1.7 * (initialOrder - 1) / (c.order - 1), 1e-13);
        const std::size_t firstLeg = c.l0 >= 1 ? 1 : 0;
        const std::size_t legs = poles.size() - 1 - (c.l0 >= 1 ? 1 : 0) - (c.l1 >= 1 ? 1 : 0);
        ASSERT_EQ(static_cast<int>(legs), c.variables);
        for (std::size_t k = 0; k < legs; ++k) {
            const double leg = (poles[firstLeg + k + 1] - poles[firstLeg + k]).Length();
            EXPECT_NEAR(r[static_cast<int>(k)], leg - handle, 1e-13) << c.l0 << c.l1 << " leg " << k;
        }
    }
}

// Solve, then rebuild with the blend-curve operator in tension mode 2 from
// the reported values: the polygon is equidistant and the ends hold.
TEST(KrxBlendCrvOperator, EquidistantPolygonThroughTheReportedTensions) {
    for (const EquidistantCase& c : EquidistantCases()) {
        SCOPED_TRACE(c.name);
        KrxBlendCrvOperator op(c.P0, c.P1, 0);
        SetEquidistantEnds(op, c);
        double t0 = -5.0, t1 = -5.0, c0 = -5.0, c1 = -5.0, e0 = -5.0, e1 = -5.0;
        ASSERT_EQ(op.ComputeEquidistant(t0, t1, c0, c1, e0, e1), 0) << c.name;
        EXPECT_EQ(e0, 0.0);
        EXPECT_EQ(e1, 0.0);
        if (c.start.level < 2) {
            EXPECT_EQ(c0, 0.0) << c.name;
        }
        if (c.end.level < 2) {
            EXPECT_EQ(c1, 0.0) << c.name;
        }

        // The operator scales the curvature slide by the tangential part of
        // the leg after the handle: measure that leg first without a slide.
        op.SetMode(2);
        op.SetTensions(t0, t1);
        op.SetCurvatureTensions(0.0, 0.0);
        ASSERT_TRUE(op.Compute());
        std::vector<Krx3DPoint> poles = EquidistantPoles(op.GetResult());
        const int n = static_cast<int>(poles.size());
        const Krx3DVector T0 = c.start.d1.SquaredLength() > 0.0 ? c.start.d1 / c.start.d1.Length() : Krx3DVector();
        const Krx3DVector T1 = c.end.d1.SquaredLength() > 0.0 ? c.end.d1 / c.end.d1.Length() : Krx3DVector();
        double s0 = 0.0, s1 = 0.0;
        if (c.start.level >= 2) {
            s0 = c0 / (poles[2] - poles[1]).Dot(T0);
        }
        if (c.end.level >= 2) {
            s1 = c1 / (poles[static_cast<std::size_t>(n - 3)] - poles[static_cast<std::size_t>(n - 2)]).Dot(T1);
        }
        op.SetCurvatureTensions(s0, s1);
        ASSERT_TRUE(op.Compute());
        poles = EquidistantPoles(op.GetResult());
        ASSERT_EQ(static_cast<int>(poles.size()), n);

        // Every leg equal.
        const double first = (poles[1] - poles[0]).Length();
        for (int k = 1; k + 1 < n; ++k) {
            const double leg = (poles[static_cast<std::size_t>(k + 1)] - poles[static_cast<std::size_t>(k)]).Length();
            EXPECT_NEAR(leg, first, 1e-7 * first) << c.name << " leg " << k;
        }
        // Tangent directions and curvatures at both ends.
        if (c.start.level >= 1) {
            EXPECT_LT(DirectionError(poles[1] - poles[0], c.start.d1), 1e-9) << c.name;
        }
        if (c.end.level >= 1) {
            EXPECT_LT(DirectionError(poles[static_cast<std::size_t>(n - 2)] - poles[static_cast<std::size_t>(n - 1)],
                                     c.end.d1),
                      1e-9)
                << c.name;
        }
        if (c.start.level >= 2) {
            const double k0 = CurvatureOfDerivatives(c.start.d1, c.start.d2);
            EXPECT_NEAR(BezierEndCurvature(poles[0], poles[1], poles[2], n), k0, 1e-7 * k0) << c.name;
        }
        if (c.end.level >= 2) {
            const double k1 = CurvatureOfDerivatives(c.end.d1, c.end.d2);
            const std::size_t last = static_cast<std::size_t>(n - 1);
            EXPECT_NEAR(BezierEndCurvature(poles[last], poles[last - 1], poles[last - 2], n), k1, 1e-7 * k1)
                << c.name;
        }
        // Mode 2 with the tensions gives the handle t * (the mode's length)
        // of the first polygon, which the exact order raising from m to n
        // control points shortens by (m - 1) / (n - 1).
        const double chord = (c.P1 - c.P0).Length();
        const Krx3DVector D = (c.P1 - c.P0) / chord;
        const int initial = 2 + (c.start.level >= 1 ? 1 : 0) + (c.end.level >= 1 ? 1 : 0);
        const double raising = (initial - 1.0) / (n - 1.0);
        if (c.start.level >= 1) {
            EXPECT_NEAR(first, t0 * DefaultHandleLength(chord, T0, D) * raising, 1e-12 * chord) << c.name;
        }
        if (c.end.level >= 1) {
            EXPECT_NEAR((poles[static_cast<std::size_t>(n - 1)] - poles[static_cast<std::size_t>(n - 2)]).Length(),
                        t1 * DefaultHandleLength(chord, T1, -D) * raising, 1e-12 * chord)
                << c.name;
        }
    }
}

// The symmetric planar cases have closed-form handle lengths x: a cubic
// between tangents at the angle a to the chord L needs L - 2 x cos a = x; a
// quadratic from one tangent to a free end point |P1 - P0 - x T| = x, so
// x = L / (2 cos a).
TEST(KrxBlendCrvOperator, EquidistantHandlesOfSymmetricCases) {
    const double L = 6.0;
    for (double degrees : {10.0, 35.0, 60.0}) {
        const double a = degrees * 3.14159265358979323846 / 180.0;
        const Krx3DPoint P0(0, 0, 0), P1(L, 0, 0);
        const Krx3DVector T0(std::cos(a), std::sin(a), 0.0);
        const Krx3DVector T1(-std::cos(a), std::sin(a), 0.0);
        double t0, t1, c0, c1, e0, e1;
        {
            KrxBlendCrvOperator op(P0, P1, 0);
            op.SetStartTangent(T0 * 2.5);
            op.SetEndTangent(T1 * 0.5);
            ASSERT_EQ(op.ComputeEquidistant(t0, t1, c0, c1, e0, e1), 0);
            const double x = L / (1.0 + 2.0 * std::cos(a));
            const double handle = 2.0 * L / (3.0 * (1.0 + std::cos(a)));
            EXPECT_NEAR(t0, x / handle, 1e-9) << degrees;
            EXPECT_NEAR(t1, x / handle, 1e-9) << degrees;
        }
        {
            KrxBlendCrvOperator op(P0, P1, 0);
            op.SetStartTangent(T0);
            ASSERT_EQ(op.ComputeEquidistant(t0, t1, c0, c1, e0, e1), 0);
            const double x = L / (2.0 * std::cos(a));
            const double handle = 2.0 * L / (3.0 * (1.0 + std::cos(a)));
            EXPECT_NEAR(t0, x / handle, 1e-9) << degrees;
            op.SetMode(2);
            op.SetTensions(t0, t1);
            ASSERT_TRUE(op.Compute());
            const std::vector<Krx3DPoint> poles = EquidistantPoles(op.GetResult());
            ASSERT_EQ(poles.size(), 3u);
            EXPECT_NEAR((poles[1] - poles[0]).Length(), x, 1e-9 * x);
            EXPECT_NEAR((poles[2] - poles[1]).Length(), x, 1e-9 * x);
        }
    }
}

// No tangent anywhere, non-finite input, a zero tangent, coincident end
// points: 1, with the default tensions and shifts.
TEST(KrxBlendCrvOperator, EquidistantRefusals) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        Krx3DPoint P0, P1;
        int startLevel, endLevel;
        Krx3DVector d1;
    } cases[] = {
        {"G0-G0", Krx3DPoint(0, 0, 0), Krx3DPoint(4, 1, 0), 0, 0, Krx3DVector(1, 0, 0)},
        {"nan point", Krx3DPoint(0, nan, 0), Krx3DPoint(4, 1, 0), 1, 1, Krx3DVector(1, 0, 0)},
        {"nan tangent", Krx3DPoint(0, 0, 0), Krx3DPoint(4, 1, 0), 1, 1, Krx3DVector(nan, 0, 0)},
        {"zero tangent", Krx3DPoint(0, 0, 0), Krx3DPoint(4, 1, 0), 1, 1, Krx3DVector(0, 0, 0)},
        {"no chord", Krx3DPoint(1, 1, 1), Krx3DPoint(1, 1, 1), 1, 1, Krx3DVector(1, 0, 0)},
    };
    for (const auto& c : cases) {
        KrxBlendCrvOperator op(c.P0, c.P1, 0);
        if (c.startLevel >= 1) {
            op.SetStartTangent(c.d1);
        }
        if (c.endLevel >= 1) {
            op.SetEndTangent(Krx3DVector(-1, 1, 0));
        }
        double t0 = 9, t1 = 9, c0 = 9, c1 = 9, e0 = 9, e1 = 9;
        EXPECT_EQ(op.ComputeEquidistant(t0, t1, c0, c1, e0, e1), 1) << c.name;
        EXPECT_EQ(t0, 1.0) << c.name;
        EXPECT_EQ(t1, 1.0) << c.name;
        EXPECT_EQ(c0, 0.0) << c.name;
        EXPECT_EQ(c1, 0.0) << c.name;
        EXPECT_EQ(e0, 0.0) << c.name;
        EXPECT_EQ(e1, 0.0) << c.name;
        // The operator's own result is not touched.
        EXPECT_EQ(op.GetResult(), nullptr) << c.name;
    }
}
