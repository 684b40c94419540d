// The substitute fit and the transfer matrices: a Bezier patch is its own
// substitute, the lower own order is kept, the corners are met exactly, the
// corner tangents kept from order 4 and the boundary normal curvatures at the
// corners from order 6 (against the open peer's curvature of both surfaces),
// and the transfer matrices agree with Eigen's least-squares solves of the
// same collocation systems (basis values by an independent recursion).
#include "kernel/continuity/KrxSimulatedCPS.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/OrvaneOcctTwins.h"

#include <Eigen/Dense>
#include <GeomLProp_SLProps.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Clamped knots on [a, b] with spans + 1 distinct values: the ends have multiplicity order, the
// inner ones are simple. The control point count is therefore order + spans - 1, for example 4 + 6
// - 1 = 9 for a cubic of six spans. spans must be at least 1.
KrxKnotVector SimFitKnots(int order, double a, double b, int spans) {
    std::vector<double> k;
    std::vector<int> m;
    for (int i = 0; i <= spans; ++i) {
        // The cosine moves an inner knot by at most 0.2 of a span, so the knots stay strictly
        // increasing while the spans are uneven. The ends are left out of the shift to keep the
        // fractions exactly 0 and 1, since a test below compares the domain's ends without a
        // tolerance.
        const double f = i == 0 || i == spans ? static_cast<double>(i) / spans : (i + 0.2 * std::cos(2.1 * i)) / spans;
        k.push_back(a + (b - a) * f);
        m.push_back(i == 0 || i == spans ? order : 1);
    }
    return KrxKnotVector(order, static_cast<int>(k.size()), k.data(), m.data());
}

// The values are laid out with the v index running fastest and three coordinates per point, the
// order in which the constructor takes them together with ku and kv.
HevKrRefPtr<KrxNurbsDiPar> SimFitSurface(const KrxKnotVector& ku, const KrxKnotVector& kv) {
    std::vector<double> values;
    const int nu = ku.GetNumberOfControlPoints(), nv = kv.GetNumberOfControlPoints();
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            // x and y run over [0, 1] whatever the counts are, so surfaces of different orders and
            // spans have similar shapes. Each direction needs at least two control points, as one
            // would give 0 / 0.
            const double x = static_cast<double>(i) / (nu - 1), y = static_cast<double>(j) / (nv - 1);
            values.push_back(10.0 * x + 0.5 * y);
            values.push_back(8.0 * y - 0.4 * x * x);
            values.push_back(2.0 * std::sin(2.0 * x + 0.3) * std::cos(1.7 * y) + x * y);
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, ku, kv, 3, false);
}

// Unsigned angle in [0, pi]. The arc cosine could not resolve the 1e-9 asked for below, because
// the cosine of such an angle rounds to 1; atan2 of the cross product's length and the dot product
// can. Opposite vectors give pi, so a reversed tangent is told apart from a kept one. A zero
// vector gives 0.
double SimFitAngle(const double* a, const double* b) {
    const double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return std::atan2(std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]), dot);
}

TEST(SimulatedCPSFitTest, ABezierPatchIsItsOwnSubstitute) {
    // Knots made from an order and an interval have a single span here, so the net is 4 x 4 and
    // already lies in the space the substitute is fitted in. The fit then has the patch's own net
    // as its solution, and the tolerance only covers rounding.
    auto patch = SimFitSurface(KrxKnotVector(4, 0.5, 2.0, 0.001), KrxKnotVector(4, -3.0, 1.0, 0.001));
    KrxSimulatedCPS cps;
    HevKrRefPtr<KrxNurbsDiPar> substitute;
    ASSERT_TRUE(cps.SetupSurface(*patch, 4, 4, substitute));
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double p[3], q[3];
            patch->GetControlPointRaw(i, j, p);
            substitute->GetControlPointRaw(i, j, q);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(q[c], p[c], 1e-12) << i << j << c;
        }
    }
}

// The asked order is 4 in both directions, and each direction is cut on its own to the smaller of
// 4 and the surface's order. A surface of order 5 by 2 thus gets a substitute of order 4 by 2.
TEST(SimulatedCPSFitTest, TheSubstituteKeepsALowerOwnOrder) {
    struct Case {
        const char* name;
        int orderU, orderV, spansU, spansV, expectU, expectV;
    };
    const Case cases[] = {
        {"bilinear", 2, 2, 3, 2, 2, 2},
        {"order 3 by 4", 3, 4, 4, 3, 3, 4},
        {"order 5 by 2", 5, 2, 2, 5, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto surface = SimFitSurface(SimFitKnots(c.orderU, 1.0, 3.0, c.spansU), SimFitKnots(c.orderV, 0.0, 2.0, c.spansV));
        KrxSimulatedCPS cps;
        HevKrRefPtr<KrxNurbsDiPar> substitute;
        ASSERT_TRUE(cps.SetupSurface(*surface, 4, 4, substitute));
        EXPECT_EQ(substitute->GetOrderU(), c.expectU);
        EXPECT_EQ(substitute->GetOrderV(), c.expectV);
        // The substitute has one span per direction, so its control point count equals its order.
        EXPECT_EQ(substitute->GetNumberOfControlPointsU(), c.expectU);
        EXPECT_EQ(substitute->GetNumberOfControlPointsV(), c.expectV);
        EXPECT_EQ(substitute->GetStartU(), 1.0);
        EXPECT_EQ(substitute->GetEndU(), 3.0);
        EXPECT_EQ(substitute->GetStartV(), 0.0);
        EXPECT_EQ(substitute->GetEndV(), 2.0);
        // The corner control points are the surface's corners.
        const int lu = c.expectU - 1, lv = c.expectV - 1;
        const int nu = surface->GetNumberOfControlPointsU() - 1, nv = surface->GetNumberOfControlPointsV() - 1;
        // Each row holds the substitute's indices and then the surface's for one corner. For order
        // 5 by 2 with 2 by 5 spans the surface has 6 x 6 control points and the substitute 4 x 2,
        // so the last row is 3, 1, 5, 5.
        const int pairs[4][4] = {{0, 0, 0, 0}, {lu, 0, nu, 0}, {0, lv, 0, nv}, {lu, lv, nu, nv}};
        for (const auto& p : pairs) {
            double a[3], b[3];
            substitute->GetControlPointRaw(p[0], p[1], a);
            surface->GetControlPointRaw(p[2], p[3], b);
            // Compared without a tolerance: the corners must come through the fit unchanged, not
            // merely close.
            for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], b[k]);
        }
    }
}

// Corners, corner tangents and (order 6) boundary curvatures of the fit.
TEST(SimulatedCPSFitTest, TheFitKeepsCornersTangentsAndFromOrderSixCurvatures) {
    const int orders[] = {4, 5, 6};
    for (int order : orders) {
        SCOPED_TRACE(order);
        // The surface has the asked order but several spans, so one Bezier patch cannot in general
        // reproduce it. What is checked below has to come from the corner conditions of the fit,
        // not from an exact copy.
        auto surface = SimFitSurface(SimFitKnots(order, 1.0, 3.0, 5), SimFitKnots(order, -2.0, 0.5, 4));
        KrxSimulatedCPS cps;
        HevKrRefPtr<KrxNurbsDiPar> substitute;
        ASSERT_TRUE(cps.SetupSurface(*surface, order, order, substitute));
        ASSERT_EQ(substitute->GetOrderU(), order);
        ASSERT_EQ(substitute->GetOrderV(), order);
        const int l = order - 1;
        // The twins carry both surfaces into Open CASCADE, so that the curvatures come from an
        // evaluator other than the one under test.
        Handle(Geom_BSplineSurface) own = OrvaneOcctTwins::SurfaceTwin(*surface);
        Handle(Geom_BSplineSurface) sub = OrvaneOcctTwins::SurfaceTwin(*substitute);
        for (int corner = 0; corner < 4; ++corner) {
            // Corners 0 and 1 lie at the start of u and 2 and 3 at its end, while v alternates.
            // Corner 2 is u = 3, v = -2 with the substitute's control point (l, 0).
            const int ci = corner < 2 ? 0 : l, cj = corner % 2 == 0 ? 0 : l;
            const double u = corner < 2 ? 1.0 : 3.0, v = corner % 2 == 0 ? -2.0 : 0.5;
            double p[3], q[3];
            const double uv[2] = {u, v};
            double su[3], sv[3];
            surface->EvaluateRaw(uv, true, true, p, su, sv);
            substitute->GetControlPointRaw(ci, cj, q);
            for (int c = 0; c < 3; ++c) EXPECT_EQ(q[c], p[c]) << corner;
            // The next control point along each boundary lies on the
            // corner tangent, on the side of the surface.
            double a[3], b[3], du[3], dv[3];
            substitute->GetControlPointRaw(ci == 0 ? 1 : l - 1, cj, a);
            substitute->GetControlPointRaw(ci, cj == 0 ? 1 : l - 1, b);
            for (int c = 0; c < 3; ++c) {
                // At the far end the neighbour lies before the corner, so the difference is turned
                // round to point along the growing parameter as su and sv do. Without the sign a
                // correct tangent there would give an angle of pi.
                du[c] = (a[c] - q[c]) * (ci == 0 ? 1.0 : -1.0);
                dv[c] = (b[c] - q[c]) * (cj == 0 ? 1.0 : -1.0);
            }
            // Only the direction is compared; the length of the substitute's derivative may differ
            // from the surface's.
            EXPECT_LT(SimFitAngle(du, su), 1e-9) << corner;
            EXPECT_LT(SimFitAngle(dv, sv), 1e-9) << corner;
            // The curvature at a boundary's end depends on its first three control points. Six
            // points give each end its own three, while with order 5 the two ends would share the
            // middle one.
            if (order >= 6) {
                GeomLProp_SLProps ownProps(own, u, v, 2, 1e-12), subProps(sub, u, v, 2, 1e-12);
                // Both normals are the cross product of the u and v derivatives in the same order,
                // so the signs of the curvatures below can be compared.
                gp_Vec n1 = ownProps.D1U().Crossed(ownProps.D1V()), n2 = subProps.D1U().Crossed(subProps.D1V());
                n1.Normalize();
                n2.Normalize();
                // Normal curvature along the u boundary: the second derivative's normal part over
                // the squared speed. The division makes it independent of the speed, which the fit
                // may change: twice the speed multiplies both parts by 4.
                const double ownU = n1.Dot(ownProps.D2U()) / ownProps.D1U().SquareMagnitude();
                const double subU = n2.Dot(subProps.D2U()) / subProps.D1U().SquareMagnitude();
                const double ownV = n1.Dot(ownProps.D2V()) / ownProps.D1V().SquareMagnitude();
                const double subV = n2.Dot(subProps.D2V()) / subProps.D1V().SquareMagnitude();
                // Keeps the comparison from being empty, as two flat corners would agree at zero.
                EXPECT_GT(std::fabs(ownU) + std::fabs(ownV), 1e-3);
                EXPECT_NEAR(subU, ownU, 1e-6) << corner;
                EXPECT_NEAR(subV, ownV, 1e-6) << corner;
            }
        }
    }
}

// A boundary collapsed to a point (a zero derivative along it) gives no
// tangent condition at its corners: the substitute is still made, through the
// corners, with the collapsed boundary collapsed too.
TEST(SimulatedCPSFitTest, ACollapsedBoundaryStillGetsASubstitute) {
    // Order 4 covers the collapse with tangent conditions, order 6 with the curvature conditions
    // as well.
    for (int order : {4, 6}) {
        SCOPED_TRACE(order);
        auto surface = SimFitSurface(SimFitKnots(order, 0.0, 1.0, 4), SimFitKnots(order, 0.0, 1.0, 3));
        double apex[3];
        surface->GetControlPointRaw(0, 0, apex);
        // All control points of the first u row become the same point, so the boundary at the
        // start of u has no length and its v derivative vanishes.
        for (int j = 0; j < surface->GetNumberOfControlPointsV(); ++j) surface->SetControlPointRaw(0, j, apex);
        surface->InvalidateBoundingBox();
        KrxSimulatedCPS cps;
        HevKrRefPtr<KrxNurbsDiPar> substitute;
        ASSERT_TRUE(cps.SetupSurface(*surface, order, order, substitute));
        const int l = order - 1;
        for (int j = 0; j <= l; ++j) {
            double q[3];
            substitute->GetControlPointRaw(0, j, q);
            // The inner points of this row come from the fit, so rounding is allowed here, unlike
            // at the two opposite corners below.
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(q[c], apex[c], 1e-12) << j;
        }
        double a[3], b[3];
        const int nu = surface->GetNumberOfControlPointsU() - 1, nv = surface->GetNumberOfControlPointsV() - 1;
        for (int c = 0; c < 2; ++c) {
            substitute->GetControlPointRaw(l, c == 0 ? 0 : l, a);
            surface->GetControlPointRaw(nu, c == 0 ? 0 : nv, b);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], b[k]);
        }
    }
}

// Basis values by the Cox-de Boor recursion on the expanded knots, the
// limit from the left at the domain's end.
double SimFitBasis(const std::vector<double>& t, int order, int i, double x) {
    if (order == 1) {
        const double last = t.back();
        // The half-open test further down would give zero for every function at the domain's end.
        // For the knots 0 0 0 1 1 1 the search starts at index 4 and stops at 2, the interval [0,
        // 1].
        if (x == last) {
            // The last non-empty interval takes the end.
            int k = static_cast<int>(t.size()) - 2;
            while (k > 0 && t[static_cast<std::size_t>(k)] == last) --k;
            return i == k ? 1.0 : 0.0;
        }
        return t[static_cast<std::size_t>(i)] <= x && x < t[static_cast<std::size_t>(i + 1)] ? 1.0 : 0.0;
    }
    double value = 0.0;
    const double a = t[static_cast<std::size_t>(i + order - 1)] - t[static_cast<std::size_t>(i)];
    const double b = t[static_cast<std::size_t>(i + order)] - t[static_cast<std::size_t>(i + 1)];
    // Repeated knots give an empty support, whose term counts as zero instead of dividing by zero.
    // For order 2 on 0 0 1 1 at x = 0.25, function 0 has a = 0 and b = 1 and gives 0.75; function
    // 1 gives 0.25.
    if (a > 0.0) value += (x - t[static_cast<std::size_t>(i)]) / a * SimFitBasis(t, order - 1, i, x);
    if (b > 0.0) value += (t[static_cast<std::size_t>(i + order)] - x) / b * SimFitBasis(t, order - 1, i + 1, x);
    return value;
}

// Writes every knot as often as its multiplicity. The length is the control point count plus the
// order, which keeps the index i + order in SimFitBasis within range for each control point i.
std::vector<double> SimFitExpanded(const KrxKnotVector& k) {
    std::vector<double> t;
    for (int i = 0; i < k.GetNumberOfKnots(); ++i) {
        for (int r = 0; r < k.GetMultiplicity(i); ++r) t.push_back(k.GetKnot(i));
    }
    return t;
}

// One row per point and one column per basis function, so the matrix times a column of control
// values gives the curve's values at the points.
Eigen::MatrixXd SimFitCollocation(const KrxKnotVector& basis, const std::vector<double>& at) {
    const std::vector<double> t = SimFitExpanded(basis);
    const int n = basis.GetNumberOfControlPoints();
    Eigen::MatrixXd c(static_cast<Eigen::Index>(at.size()), n);
    for (std::size_t r = 0; r < at.size(); ++r) {
        for (int j = 0; j < n; ++j) c(static_cast<Eigen::Index>(r), j) = SimFitBasis(t, basis.GetOrder(), j, at[r]);
    }
    return c;
}

TEST(SimulatedCPSFitTest, TransferMatricesAgreeWithEigensLeastSquares) {
    struct Case {
        const char* name;
        KrxKnotVector modelled;
        int substituteOrder;
    };
    // In the first, second and fourth case the modelled order is at least the substitute's, so the
    // modelled basis reproduces the substitute exactly. The third can only interpolate the cubic
    // at its seven Greville points.
    const Case cases[] = {
        {"bicubic, six spans", SimFitKnots(4, 2.0, 5.0, 6), 4},
        {"order 6, three spans, cubic substitute", SimFitKnots(6, -1.0, 1.0, 3), 4},
        {"order 3, five spans, cubic substitute", SimFitKnots(3, 0.0, 4.0, 5), 4},
        {"order 2, forty spans, linear substitute", SimFitKnots(2, 0.0, 1.0, 40), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KrxKnotVector substitute(c.substituteOrder, c.modelled.GetFirstKnot(), c.modelled.GetLastKnot(), 0.001);
        KrxFullMatrix t, tp;
        ASSERT_TRUE(KrxSimulatedCPS::ComputeTransferMatrix(substitute, c.modelled, t, tp));
        // Greville abscissae from the expanded knots.
        const std::vector<double> e = SimFitExpanded(c.modelled);
        const int n = c.modelled.GetNumberOfControlPoints(), p = c.modelled.GetOrder() - 1;
        std::vector<double> g(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            double s = 0.0;
            // The abscissa of control point i is the mean of the p knots after knot i. For order 2
            // that is the single knot i + 1, so the points are the knots themselves.
            for (int r = 1; r <= p; ++r) s += e[static_cast<std::size_t>(i + r)];
            g[static_cast<std::size_t>(i)] = p > 0 ? s / p : e[static_cast<std::size_t>(i)];
        }
        const Eigen::MatrixXd own = SimFitCollocation(c.modelled, g);
        const Eigen::MatrixXd sub = SimFitCollocation(substitute, g);
        // The transfer matrix takes substitute control values to the modelled ones that give the
        // same values at the Greville points, so own * T = sub. own is square, and for six spans
        // of order 4 T is 9 x 4.
        const Eigen::MatrixXd expected = own.colPivHouseholderQr().solve(sub);
        // The columns of T are independent, so the pseudo-inverse times T is the identity. Applied
        // to a displacement of the modelled net it gives the least-squares displacement of the
        // substitute.
        const Eigen::MatrixXd inverse = expected.completeOrthogonalDecomposition().pseudoInverse();
        ASSERT_EQ(t.GetRowCount(), n);
        ASSERT_EQ(t.GetColumnCount(), substitute.GetNumberOfControlPoints());
        ASSERT_EQ(tp.GetRowCount(), substitute.GetNumberOfControlPoints());
        ASSERT_EQ(tp.GetColumnCount(), n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < substitute.GetNumberOfControlPoints(); ++j) {
                EXPECT_NEAR(t.Get(i, j), expected(i, j), 1e-10) << i << " " << j;
                EXPECT_NEAR(tp.Get(j, i), inverse(j, i), 1e-10) << j << " " << i;
            }
        }
    }
}

// A curve substitute of order 3 keeps its ends and is otherwise the least-
// squares fit at the Greville points (the end values eliminated, Eigen).
TEST(SimulatedCPSFitTest, AQuadraticCurveSubstituteIsTheLeastSquaresFitWithFixedEnds) {
    const KrxKnotVector knots = SimFitKnots(4, 0.0, 2.0, 4);
    std::vector<double> values;
    for (int i = 0; i < knots.GetNumberOfControlPoints(); ++i) {
        values.insert(values.end(), {1.0 * i, std::sin(1.1 * i), 0.3 * i * i - i});
    }
    KrxNurbsMonoForm curve(values, knots, 3, 1, false);
    KrxSimulatedCPS cps;
    HevKrRefPtr<KrxNurbsMonoForm> substitute;
    ASSERT_TRUE(cps.SetupCurve(curve, 3, substitute));
    ASSERT_EQ(substitute->GetNumberOfControlPoints(), 3);
    const int n = knots.GetNumberOfControlPoints();
    std::vector<double> g(static_cast<std::size_t>(n));
    // Here the points come from the knot vector itself, as the basis values and the solve are what
    // is computed separately.
    for (int i = 0; i < n; ++i) g[static_cast<std::size_t>(i)] = knots.GetGrevilleAbscissa(i);
    const Eigen::MatrixXd a = SimFitCollocation(KrxKnotVector(3, 0.0, 2.0, 0.001), g);
    Eigen::MatrixXd data(n, 3);
    for (int i = 0; i < n; ++i) {
        double p[3];
        curve.Evaluate(g[static_cast<std::size_t>(i)], p);
        for (int c = 0; c < 3; ++c) data(i, c) = p[c];
    }
    // Ends fixed: Q0 = first sample, Q2 = last sample; Q1 by least squares
    // over the inner samples.
    Eigen::MatrixXd rhs = data.middleRows(1, n - 2) - a.col(0).segment(1, n - 2) * data.row(0) -
                          a.col(2).segment(1, n - 2) * data.row(n - 1);
    // Only Q1 is unknown, so the system has one column and five rows for the seven samples, solved
    // for three coordinates at once. A sample in the middle of the domain would have the weights
    // 0.25, 0.5, 0.25 and ask for 0.5 Q1 = P - 0.25 Q0 - 0.25 Q2.
    const Eigen::MatrixXd middle = a.col(1).segment(1, n - 2).colPivHouseholderQr().solve(rhs);
    for (int c = 0; c < 3; ++c) {
        double q0[3], q1[3], q2[3];
        substitute->GetControlPointRaw(0, 0, q0);
        substitute->GetControlPointRaw(0, 1, q1);
        substitute->GetControlPointRaw(0, 2, q2);
        EXPECT_NEAR(q0[c], data(0, c), 1e-12);
        EXPECT_NEAR(q2[c], data(n - 1, c), 1e-12);
        EXPECT_NEAR(q1[c], middle(0, c), 1e-10);
    }
}

}  // namespace
