// The curvature measures shared by fitting and analysis: the end curvature of
// a control polygon against the curvature of the curve it spans, and the
// relative difference of two curvatures with its null value taken from the
// global options.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/HevKrGlobalOptions.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxGeometricUtilities.h"

namespace {

// Sets the curvature null value for one test and puts the old one back.
class NullValueGuard {
public:
    explicit NullValueGuard(double value) {
        m_option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"QuickConnectCurvatureNullValue"));
        if (m_option) {
            m_old = m_option->GetDouble();
            m_option->SetDouble(value, 0, true);
        }
    }
    ~NullValueGuard() {
        if (m_option) {
            m_option->SetDouble(m_old, 0, true);
        }
    }
    bool Active() const { return static_cast<bool>(m_option); }

private:
    HevKrRefPtr<HevKrParUIValue> m_option;
    double m_old = 0.0;
};

// Point, first and second derivative at 0 of the Bezier curve of the given
// control points (de Casteljau differences).
void BezierStart(const double (*p)[3], int count, double* d1, double* d2) {
    const int degree = count - 1;
    for (int k = 0; k < 3; ++k) {
        d1[k] = degree * (p[1][k] - p[0][k]);
        d2[k] = degree * (degree - 1) * (p[2][k] - 2.0 * p[1][k] + p[0][k]);
    }
}

}  // namespace

TEST(GeometricUtilities, CurvatureDifferenceComparesMagnitudesRelatively) {
    struct Case {
        double k1, k2, result, difference;
    };
    const Case cases[] = {
        {0.5, -0.5, 0.0, 0.0},     // opposite curvatures of equal size
        {1.0, 0.5, 0.5, 0.5},      // relative to the larger magnitude
        {0.5, 1.0, 0.5, 0.5},      // symmetric
        {-2.0, 0.5, 0.75, 1.5},    // magnitudes only
        {1e-7, 3e-7, 0.0, 0.0},    // both below the default null value
        {1.0, 1.0 + 5e-7, 0.0, 0.0},  // magnitudes differ by less than it
        {0.0, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.k1 << " " << c.k2);
        double difference = -1.0;
        EXPECT_NEAR(CurvatureDifference(c.k1, c.k2, &difference), c.result, 1e-15);
        EXPECT_NEAR(difference, c.difference, 1e-15);
        EXPECT_EQ(CurvatureDifference(c.k1, c.k2), CurvatureDifference(c.k1, c.k2, nullptr));
    }
}

TEST(GeometricUtilities, CurvatureDifferenceReadsTheNullValueAtEveryCall) {
    EXPECT_NEAR(CurvatureDifference(0.05, 0.01), 0.8, 1e-12);
    {
        NullValueGuard guard(0.1);
        ASSERT_TRUE(guard.Active());
        double difference = -1.0;
        EXPECT_EQ(CurvatureDifference(0.05, 0.01, &difference), 0.0);
        EXPECT_EQ(difference, 0.0);
        // Above the larger null value both ways: measured again.
        EXPECT_NEAR(CurvatureDifference(1.0, 0.5), 0.5, 1e-15);
    }
    EXPECT_NEAR(CurvatureDifference(0.05, 0.01), 0.8, 1e-12);
}

TEST(GeometricUtilities, ControlPolygonEndCurvatureIsTheCurvatureAtTheEnd) {
    const double quadratic[3][3] = {{0.0, 0.0, 0.0}, {1.0, 0.2, 0.1}, {2.0, 1.5, -0.4}};
    const double cubic[4][3] = {{1.0, -1.0, 0.5}, {1.7, -0.6, 0.4}, {2.1, 0.4, 1.0}, {3.0, 0.0, 0.0}};
    struct Case {
        const double (*p)[3];
        int count;
    };
    for (const Case& c : {Case{quadratic, 3}, Case{cubic, 4}}) {
        SCOPED_TRACE(c.count);
        double d1[3], d2[3];
        BezierStart(c.p, c.count, d1, d2);
        const Krx3DVector t(d1[0], d1[1], d1[2]);
        const Krx3DVector a(d2[0], d2[1], d2[2]);
        const Krx3DVector cross = t.Cross(a);
        const double kappa = cross.Length() / std::pow(t.Length(), 3);
        // The principal normal: the part of C'' across the tangent.
        const Krx3DVector normal = a - t * (a.Dot(t) / t.Dot(t));
        const Krx3DPoint p0(c.p[0][0], c.p[0][1], c.p[0][2]);
        const Krx3DPoint p1(c.p[1][0], c.p[1][1], c.p[1][2]);
        const Krx3DPoint p2(c.p[2][0], c.p[2][1], c.p[2][2]);
        EXPECT_NEAR(ControlPolygonEndCurvature(p0, p1, p2, normal, c.count), kappa, 1e-12);
        // Measured against the other side it is negative; the normal's length
        // does not matter.
        EXPECT_NEAR(ControlPolygonEndCurvature(p0, p1, p2, normal * -3.0, c.count), -kappa, 1e-12);
    }
}

TEST(GeometricUtilities, ControlPolygonEndCurvatureOfDegenerateInput) {
    const Krx3DPoint p0(0.0, 0.0, 0.0);
    const Krx3DPoint p1(1.0, 0.0, 0.0);
    const Krx3DPoint p2(2.0, 1.0, 0.0);
    const Krx3DVector up(0.0, 1.0, 0.0);
    EXPECT_EQ(ControlPolygonEndCurvature(p0, p1, p2, up, 2), 0.0);  // no curvature below three points
    EXPECT_EQ(ControlPolygonEndCurvature(p0, p0, p2, up, 3), 0.0);  // P1 on P0
    EXPECT_EQ(ControlPolygonEndCurvature(p0, p1, p2, Krx3DVector(0.0, 0.0, 0.0), 3), 0.0);
    EXPECT_EQ(ControlPolygonEndCurvature(p0, p1, Krx3DPoint(3.0, 0.0, 0.0), up, 3), 0.0);  // straight
}
