#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/Krx2AxesArray.h"

// The order-6 polygon of an arc built from a centre, two axes and an angle
// range: the polygon starts and ends on the arc's end points, its curve stays
// on the circle, and it leaves and arrives along the arc's tangents. The
// curve is evaluated here by its own Bernstein sum, independently of the
// kernel's curve family.

namespace {

struct ArcCase {
    double center[3];
    double radius;
    double u[3];  // first axis, any length
    double v[3];  // second axis, any length, not parallel to u
    bool byAngle;
    double a0;
    double a1;
    double bound;  // radial deviation allowed, relative to the radius
};

// Orthonormal frame (e1, e2) of the plane of u and v, e1 along u.
void PlaneFrame(const ArcCase& c, double* e1, double* e2) {
    const double lu = std::sqrt(c.u[0] * c.u[0] + c.u[1] * c.u[1] + c.u[2] * c.u[2]);
    for (int i = 0; i < 3; ++i) e1[i] = c.u[i] / lu;
    const double k = c.v[0] * e1[0] + c.v[1] * e1[1] + c.v[2] * e1[2];
    for (int i = 0; i < 3; ++i) e2[i] = c.v[i] - k * e1[i];
    const double l2 = std::sqrt(e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2]);
    for (int i = 0; i < 3; ++i) e2[i] /= l2;
}

// c + r (cos a e1 + sin a e2) and the unit tangent there.
void ArcPoint(const ArcCase& c, double a, double* point, double* tangent) {
    double e1[3], e2[3];
    PlaneFrame(c, e1, e2);
    for (int i = 0; i < 3; ++i) {
        point[i] = c.center[i] + c.radius * (std::cos(a) * e1[i] + std::sin(a) * e2[i]);
        tangent[i] = -std::sin(a) * e1[i] + std::cos(a) * e2[i];
    }
}

// Point of the quintic Bezier curve of six points (x, y, z each) at t.
void Bernstein5(const double* p, double t, double* out) {
    const double w[6] = {std::pow(1 - t, 5),         5 * t * std::pow(1 - t, 4), 10 * t * t * std::pow(1 - t, 3),
                         10 * std::pow(t, 3) * (1 - t) * (1 - t), 5 * std::pow(t, 4) * (1 - t), std::pow(t, 5)};
    for (int i = 0; i < 3; ++i) {
        out[i] = 0.0;
        for (int k = 0; k < 6; ++k) out[i] += w[k] * p[3 * k + i];
    }
}

double Distance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Checks one polygon of six points against the arc of the case.
void ExpectPolygonOnArc(const ArcCase& c, const double* poly, const char* route) {
    SCOPED_TRACE(route);
    double start[3], end[3], t0[3], t1[3];
    ArcPoint(c, c.a0, start, t0);
    ArcPoint(c, c.a1, end, t1);
    const double tol = 1e-12 * std::max(1.0, c.radius + Distance(c.center, start));
    EXPECT_LT(Distance(poly, start), tol);
    EXPECT_LT(Distance(poly + 15, end), tol);

    // End legs along the arc's tangents, pointing along the arc.
    for (int end_ = 0; end_ < 2; ++end_) {
        const double* a = poly + (end_ == 0 ? 0 : 12);
        const double* b = poly + (end_ == 0 ? 3 : 15);
        const double* t = end_ == 0 ? t0 : t1;
        double leg[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double len = std::sqrt(leg[0] * leg[0] + leg[1] * leg[1] + leg[2] * leg[2]);
        ASSERT_GT(len, 1e-9 * c.radius);
        EXPECT_NEAR((leg[0] * t[0] + leg[1] * t[1] + leg[2] * t[2]) / len, 1.0, 1e-12) << "end " << end_;
    }

    // Every point of the curve at distance r from the centre, in the plane.
    double e1[3], e2[3], n[3];
    PlaneFrame(c, e1, e2);
    n[0] = e1[1] * e2[2] - e1[2] * e2[1];
    n[1] = e1[2] * e2[0] - e1[0] * e2[2];
    n[2] = e1[0] * e2[1] - e1[1] * e2[0];
    double worstRadial = 0.0, worstPlane = 0.0;
    for (int k = 0; k <= 1000; ++k) {
        double p[3];
        Bernstein5(poly, k / 1000.0, p);
        worstRadial = std::max(worstRadial, std::fabs(Distance(p, c.center) - c.radius));
        const double h = (p[0] - c.center[0]) * n[0] + (p[1] - c.center[1]) * n[1] + (p[2] - c.center[2]) * n[2];
        worstPlane = std::max(worstPlane, std::fabs(h));
    }
    EXPECT_LT(worstRadial, c.bound * c.radius);
    EXPECT_LT(worstPlane, 1e-9 * std::max(1.0, c.radius + Distance(c.center, start)));

    // The curve's middle is the arc's middle.
    double mid[3], midArc[3], unused[3];
    Bernstein5(poly, 0.5, mid);
    ArcPoint(c, 0.5 * (c.a0 + c.a1), midArc, unused);
    EXPECT_LT(Distance(mid, midArc), 1e-7 * c.radius);
}

const ArcCase kArcCases[] = {
    // Off the origin, tilted plane, an arc starting away from angle 0.
    {{3.0, -2.0, 5.0}, 2.5, {1.0, 0.0, 1.0}, {0.0, 1.0, 0.0}, true, 0.7, 0.7 + M_PI / 2, 1e-5},
    // The same arc parametrised by arc length.
    {{3.0, -2.0, 5.0}, 2.5, {1.0, 0.0, 1.0}, {0.0, 1.0, 0.0}, false, 0.7, 0.7 + M_PI / 2, 1e-5},
    // A negative start angle, axes neither unit nor orthogonal.
    {{-10.0, 4.0, 0.5}, 0.3, {0.0, 2.0, 0.0}, {1.0, 1.0, 3.0}, true, -1.2, 0.4, 1e-4},
    // A small arc far from the origin, by arc length.
    {{100.0, 200.0, -50.0}, 12.0, {0.0, 0.0, 1.0}, {1.0, 0.0, 0.0}, false, 2.0, 2.3, 1e-9},
    // A wide arc below the refusal limit.
    {{1.0, 1.0, 1.0}, 1.0, {1.0, 1.0, 0.0}, {-1.0, 1.0, 0.0}, true, 3.0, 3.0 + 250.0 * M_PI / 180.0, 1e-2},
};

}  // namespace

TEST(CircleOrder6Arc, ArcFromCentreAxesAndAnglesGivesThePolygonOfThatArc) {
    for (const ArcCase& c : kArcCases) {
        SCOPED_TRACE(testing::Message() << "centre " << c.center[0] << " r " << c.radius << " angles " << c.a0
                                        << ".." << c.a1 << (c.byAngle ? " by angle" : " by length"));
        KrxCircle arc(c.center, c.radius, c.u, c.v, c.byAngle, c.a0, c.a1);
        ASSERT_TRUE(arc.IsValid());

        double six[18];
        for (double& x : six) x = -7.0;
        ASSERT_TRUE(arc.GetOrder6ControlPoints(six, six + 3, six + 6, six + 9, six + 12, six + 15));
        ExpectPolygonOnArc(c, six, "six arrays");

        Krx2AxesArray rows;
        ASSERT_TRUE(arc.GetOrder6ControlPoints(rows));
        ASSERT_EQ(rows.GetRowCount(), 6);
        ASSERT_EQ(rows.GetColumnCount(), 3);
        double fromRows[18];
        for (int k = 0; k < 6; ++k)
            for (int i = 0; i < 3; ++i) fromRows[3 * k + i] = rows.Get(k, i);
        ExpectPolygonOnArc(c, fromRows, "array");

        KrxNurbsMonoForm family(arc, true);
        ASSERT_EQ(family.GetNumberOfControlPoints(), 6);
        double fromFamily[18];
        for (int k = 0; k < 6; ++k) {
            Krx3DPoint p;
            family.GetControlPoint(0, k, p);
            fromFamily[3 * k] = p.GetX();
            fromFamily[3 * k + 1] = p.GetY();
            fromFamily[3 * k + 2] = p.GetZ();
        }
        ExpectPolygonOnArc(c, fromFamily, "curve family");
    }
}

// Arcs the polygon cannot follow are refused and every output keeps what it
// held: a span wider than the approximation takes, a full circle, an end angle
// that is not a number. A call with centre, radius and two axes but no angles
// is the full circle about the first axis (the pointer converts to the flag),
// so it is refused too; it is never an arc in the plane of the two axes.
TEST(CircleOrder6Arc, ArcsThePolygonCannotFollowAreRefusedWithOutputsUntouched) {
    const double c[3] = {2.0, -1.0, 4.0}, u[3] = {0.0, 3.0, 0.0}, v[3] = {0.0, 0.0, 1.0};
    // Through a pointer, as callers hold their axes.
    const double* second = v;
    struct Refused {
        const char* name;
        KrxCircle arc;
    };
    Refused cases[] = {
        {"wide", KrxCircle(c, 1.5, u, v, true, 0.4, 0.4 + 5.3)},
        {"full by angles", KrxCircle(c, 1.5, u, v, false, 0.0, 2.0 * M_PI)},
        {"end angle not a number", KrxCircle(c, 1.5, u, v, true, 0.0, std::nan(""))},
        {"start angle not a number", KrxCircle(c, 1.5, u, v, false, std::nan(""), 1.0)},
        {"axes without angles", KrxCircle(c, 1.5, u, second)},
    };
    for (Refused& r : cases) {
        SCOPED_TRACE(r.name);
        double six[18];
        for (int k = 0; k < 18; ++k) six[k] = 100.0 + k;
        EXPECT_FALSE(r.arc.GetOrder6ControlPoints(six, six + 3, six + 6, six + 9, six + 12, six + 15));
        for (int k = 0; k < 18; ++k) EXPECT_EQ(six[k], 100.0 + k) << k;

        Krx2AxesArray rows(2, 2);
        rows.GetRowPointer(1)[1] = 42.0;
        EXPECT_FALSE(r.arc.GetOrder6ControlPoints(rows));
        EXPECT_EQ(rows.GetRowCount(), 2);
        EXPECT_EQ(rows.GetColumnCount(), 2);
        EXPECT_EQ(rows.Get(1, 1), 42.0);
    }
    // The four-argument call: the full circle whose normal is the first axis.
    KrxCircle trap(c, 1.5, u, second);
    EXPECT_TRUE(trap.IsClosed());
    double normal[3];
    trap.GetAxes(nullptr, nullptr, normal);
    EXPECT_NEAR(normal[1], 1.0, 1e-12);
}

// A short arc given backwards (end angle below the start) runs against the
// start tangent: the approximation says so by its exception instead of
// handing out a polygon that bulges the wrong way.
TEST(CircleOrder6Arc, ShortBackwardsArcThrows) {
    const double c[3] = {0.5, 0.5, 0.5}, u[3] = {1.0, 0.0, 0.0}, v[3] = {0.0, 1.0, 0.0};
    for (double span : {-0.2, -0.8}) {
        KrxCircle arc(c, 2.0, u, v, true, 1.0, 1.0 + span);
        double six[18] = {};
        EXPECT_THROW(arc.GetOrder6ControlPoints(six, six + 3, six + 6, six + 9, six + 12, six + 15), HevKrException)
            << span;
    }
}
