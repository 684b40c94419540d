/*
 * Checks the operations that KrxCurve builds on evaluation, such as curvature, normals, mid and
 * end points and the minimum curvature radius, against values known in closed form. TestCurve
 * hands each evaluation to a plain function such as Circle or Cubic, so the results rest on the
 * position and derivatives that function writes. The functions read the curve's public fields when
 * called, so a test can change speed or scale between calls on one object. KrxLine stands in where
 * a straight curve or reference counting is wanted, and the last test calls the array functions
 * without a curve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/primitives/Krx3x3Matrix.h"

namespace {

// A test curve: a circle of radius r in the plane z = h, run with speed v
// (angle v t / r), or any curve given by a function; only the pure
// operations are supplied, so that the base class's own operations are what
// is tested.
class TestCurve : public KrxCurve {
public:
    using Function = void (*)(const TestCurve&, double, double*, double*, double*, double*);

    // The knot vector gets the same start and end as the curve, so parameters sampled from it lie
    // in the curve's domain.
    TestCurve(Function f, double start, double end, int dimension = 3)
        : m_function(f), m_start(start), m_end(end), m_dimension(dimension), m_knots(4, start, end, 0.001) {}

    // The derivative pointers may be null and are passed on as they come, so every curve function
    // has to test each one before writing.
    void Evaluate(double t, double* point, double* d1 = nullptr, double* d2 = nullptr,
                  double* d3 = nullptr) const override {
        ++evaluations;
        m_function(*this, t, point, d1, d2, d3);
    }
    // The empty overrides here and below only make the class concrete. A test curve is not changed
    // by Reverse, Transform or SetDomain, so no test can check those through it.
    void SetExtrapolation(int) override {}
    void SetExtensionMode(int) override {}
    // Points into the curve itself, so it must not be used after the curve is gone.
    KrxKnotVector* GetKnotVector() override { return &m_knots; }
    double GetStartParameter() const override { return m_start; }
    double GetEndParameter() const override { return m_end; }
    KrxCurve*& Clone(KrxCurve*& out) const override {
        // The copy takes over the function and the public fields as they are now, and belongs to
        // the caller.
        out = new TestCurve(*this);
        return out;
    }
    int GetKind() const override { return 1; }
    int GetDimension() const override { return m_dimension; }
    void Reverse() override {}
    void Transform(const Krx3x3Matrix&, const Krx3DVector&) override {}
    void Scale(const Krx3DPoint&, double, const Krx3DVector&) override {}
    void SetDomain(double, double) override {}
    int Split(double, bool, KrxCurve*&) override { return 0; }
    void DisplayTmp(int, int, int, int, bool, bool, int, bool) override {}

    double radius = 2.0;
    double speed = 3.0;
    double height = 1.0;
    double scale = 1.0;  // for the derivative-size curves
    mutable int evaluations = 0;

private:
    Function m_function;
    double m_start;
    double m_end;
    int m_dimension;
    KrxKnotVector m_knots;
};

// The angular rate is w = speed / radius, which makes |d1| = r w equal to the speed. With the
// defaults 2 and 3, w = 1.5, |d1| = 3 and |d2| = r w^2 = 4.5, so the curvature is 4.5 / 9 = 0.5.
void Circle(const TestCurve& c, double t, double* p, double* d1, double* d2, double* d3) {
    const double w = c.speed / c.radius;
    const double a = w * t;
    const double r = c.radius;
    p[0] = r * std::cos(a);
    p[1] = r * std::sin(a);
    p[2] = c.height;
    if (d1) {
        d1[0] = -r * w * std::sin(a);
        d1[1] = r * w * std::cos(a);
        d1[2] = 0.0;
    }
    if (d2) {
        d2[0] = -r * w * w * std::cos(a);
        d2[1] = -r * w * w * std::sin(a);
        d2[2] = 0.0;
    }
    if (d3) {
        d3[0] = r * w * w * w * std::sin(a);
        d3[1] = -r * w * w * w * std::cos(a);
        d3[2] = 0.0;
    }
}

// t -> (t, t^2, t^3): curvature varies along the curve.
void Cubic(const TestCurve&, double t, double* p, double* d1, double* d2, double* d3) {
    p[0] = t;
    p[1] = t * t;
    p[2] = t * t * t;
    if (d1) {
        d1[0] = 1;
        d1[1] = 2 * t;
        d1[2] = 3 * t * t;
    }
    if (d2) {
        d2[0] = 0;
        d2[1] = 2;
        d2[2] = 6 * t;
    }
    if (d3) {
        d3[0] = 0;
        d3[1] = 0;
        d3[2] = 6;
    }
}

// First derivative of length `scale` along x, second derivative along y.
void Slow(const TestCurve& c, double t, double* p, double* d1, double* d2, double* d3) {
    // The derivatives given back are the same at every t, with cross product (0, 0, scale).
    // Shrinking `scale` therefore shrinks |d1| and the cross product together, while |d1|^3 falls
    // much faster.
    p[0] = c.scale * t;
    p[1] = 0.5 * t * t;
    p[2] = 0;
    if (d1) {
        d1[0] = c.scale;
        d1[1] = 0;
        d1[2] = 0;
    }
    if (d2) {
        d2[0] = 0;
        d2[1] = 1;
        d2[2] = 0;
    }
    if (d3) {
        d3[0] = d3[1] = d3[2] = 0;
    }
}

// A plane curve of dimension 2: (cos t, sin t).
void PlaneCircle(const TestCurve&, double t, double* p, double* d1, double* d2, double* d3) {
    // Only two entries of each array are written. The third is the caller's to set, which is what
    // the test of other dimensions relies on.
    p[0] = std::cos(t);
    p[1] = std::sin(t);
    if (d1) {
        d1[0] = -std::sin(t);
        d1[1] = std::cos(t);
    }
    if (d2) {
        d2[0] = -std::cos(t);
        d2[1] = -std::sin(t);
    }
    if (d3) {
        d3[0] = std::sin(t);
        d3[1] = -std::cos(t);
    }
}

}  // namespace

TEST(CurveInterface, CircleCurvatureIsTheInverseRadiusAtAnySpeed) {
    for (double speed : {0.5, 1.0, 3.0}) {
        TestCurve c(Circle, 0.0, 2.0);
        c.speed = speed;
        for (double t : {0.0, 0.3, 1.7}) {
            EXPECT_NEAR(c.GetCurvature(t), 0.5, 1e-12);
            // Starting at 1 makes the zero checks below fail if the call leaves the outputs
            // untouched.
            double dKdt = 1.0;
            double dKds = 1.0;
            EXPECT_NEAR(c.GetCurvatureAndDerivative(t, dKdt, dKds), 0.5, 1e-12);
            EXPECT_NEAR(dKdt, 0.0, 1e-12);
            EXPECT_NEAR(dKds, 0.0, 1e-12);
        }
    }
}

TEST(CurveInterface, PrincipalNormalPointsToTheCentreWithLengthSpeedToTheFourthOverRadius) {
    TestCurve c(Circle, 0.0, 2.0);
    const double v = c.speed;
    const double r = c.radius;
    for (double t : {0.0, 0.4, 1.1}) {
        Krx3DVector n;
        c.GetPrincipalNormal(t, n);
        double p[3];
        c.Evaluate(t, p);
        const Krx3DVector toCentre(-p[0], -p[1], 0.0);
        // The normal is (d1 x d2) x d1, not a unit vector. |d1 x d2| = v * v^2 / r, and the second
        // product brings in another v; for v = 3 and r = 2 that is 81 / 2 = 40.5.
        EXPECT_NEAR(n.Length(), v * v * v * v / r, 1e-10);
        // The cosine checks the direction apart from the length; a normal pointing outwards would
        // give -1.
        EXPECT_NEAR(n.Dot(toCentre) / (n.Length() * toCentre.Length()), 1.0, 1e-12);
    }
}

TEST(CurveInterface, BinormalOfACircleIsTheAxisOverTheRadius) {
    TestCurve c(Circle, 0.0, 2.0);
    Krx3DVector b;
    EXPECT_TRUE(c.GetCurvatureBinormal(0.7, b));
    EXPECT_NEAR(b[0], 0.0, 1e-14);
    EXPECT_NEAR(b[1], 0.0, 1e-14);
    // The cross product is divided by |d1|^3: its z is 3 * 4.5 = 13.5, and 13.5 / 27 = 0.5. The
    // speed cancels out.
    EXPECT_NEAR(b[2], 1.0 / c.radius, 1e-12);
}

TEST(CurveInterface, BinormalOfATinyFirstDerivative) {
    TestCurve c(Slow, 0.0, 1.0);
    Krx3DVector b(9, 9, 9);
    c.scale = 1e-6;  // |d1|^3 = 1e-18 is below the division's limit
    EXPECT_THROW(c.GetCurvatureBinormal(0.5, b), HevKrException);
    c.scale = 1e-13;  // below 1e-12: refused, the raw cross product given back
    EXPECT_FALSE(c.GetCurvatureBinormal(0.5, b));
    // The tolerance is far below the value itself; a looser one such as 1e-12 would also accept 0
    // here.
    EXPECT_NEAR(b[2], 1e-13, 1e-25);
    c.scale = 0.0;  // a zero first derivative has curvature 0
    EXPECT_EQ(c.GetCurvature(0.5), 0.0);
    double dKdt = 5.0;
    double dKds = 5.0;
    EXPECT_EQ(c.GetCurvatureAndDerivative(0.5, dKdt, dKds), 0.0);
    EXPECT_EQ(dKdt, 0.0);
    EXPECT_EQ(dKds, 0.0);
}

TEST(CurveInterface, CurvatureDerivativeMatchesFiniteDifferences) {
    TestCurve c(Cubic, -1.0, 1.0);
    // For central differences with this step, the truncation error goes with h^2 = 1e-12 and the
    // rounding error with about 1e-16 / h = 1e-10, both well inside the 1e-6 allowed below.
    const double h = 1e-6;
    for (double t : {-0.7, 0.0, 0.45}) {
        double dKdt = 0.0;
        double dKds = 0.0;
        const double k = c.GetCurvatureAndDerivative(t, dKdt, dKds);
        EXPECT_NEAR(k, c.GetCurvature(t), 1e-14);
        const double fd = (c.GetCurvature(t + h) - c.GetCurvature(t - h)) / (2 * h);
        EXPECT_NEAR(dKdt, fd, 1e-6);
        double d1[3], p[3];
        c.Evaluate(t, p, d1);
        // The chain rule: the derivative by arc length is the one by parameter divided by the
        // speed |d1|.
        EXPECT_NEAR(dKds, dKdt / std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]), 1e-12);
        // |d1 x d2| / |d1|^3 as a check of the formula
        double d2[3];
        c.Evaluate(t, p, d1, d2);
        const Krx3DVector cross = Krx3DVector(d1).Cross(Krx3DVector(d2));
        const double speed = Krx3DVector(d1).Length();
        EXPECT_NEAR(k, cross.Length() / (speed * speed * speed), 1e-12);
    }
}

TEST(CurveInterface, DomainMidAndEndPoints) {
    TestCurve c(Cubic, -1.0, 3.0);
    double a = 0.0;
    double b = 0.0;
    c.GetDomain(a, b);
    EXPECT_EQ(a, -1.0);
    EXPECT_EQ(b, 3.0);
    // (0 - (-1)) / (3 - (-1)) = 0.25.
    EXPECT_DOUBLE_EQ(c.NormalizeParameter(0.0), 0.25);
    Krx3DPoint mid;
    Krx3DVector tangent;
    c.GetMidPoint(mid);
    EXPECT_EQ(mid, Krx3DPoint(1.0, 1.0, 1.0));
    c.GetMidPointAndTangent(mid, tangent);
    // The middle parameter is 1, where Cubic's first derivative is (1, 2, 3). The tangent is that
    // derivative itself, not scaled to unit length; the end tangents' z values 3 t^2 = 3 and 27
    // show the same.
    EXPECT_EQ(tangent[1], 2.0);
    Krx3DPoint s;
    Krx3DPoint e;
    Krx3DVector ts;
    Krx3DVector te;
    c.GetEndPointsAndTangents(s, e, &ts, &te);
    EXPECT_EQ(s, Krx3DPoint(-1.0, 1.0, -1.0));
    EXPECT_EQ(e, Krx3DPoint(3.0, 9.0, 27.0));
    EXPECT_EQ(ts[2], 3.0);
    EXPECT_EQ(te[2], 27.0);
    c.GetEndPointsAndTangents(s, e, nullptr, nullptr);
    EXPECT_EQ(e, Krx3DPoint(3.0, 9.0, 27.0));
}

TEST(CurveInterface, BaseOperationsServeCurvesOfOtherDimensions) {
    TestCurve c(PlaneCircle, 0.0, 3.0, 2);
    EXPECT_NEAR(c.GetCurvature(1.0), 1.0, 1e-12);
    // Starts away from zero, so that the check of Z shows the base class setting the coordinate
    // that a two-dimensional curve never writes.
    Krx3DPoint mid(7, 7, 7);
    c.GetMidPoint(mid);
    EXPECT_NEAR(mid.GetX(), std::cos(1.5), 1e-15);
    EXPECT_EQ(mid.GetZ(), 0.0);
}

TEST(CurveInterface, MinimumCurvatureRadiusOverTheSamples) {
    TestCurve circle(Circle, 0.0, 2.0);
    Krx3DPoint where(9, 9, 9);
    EXPECT_NEAR(circle.GetMinimumCurvatureRadius(where, 5), 2.0, 1e-12);
    // The point given back must lie on the circle, 2 from its centre (0, 0, 1), and so cannot be
    // the starting value.
    EXPECT_NEAR(where.DistanceTo(Krx3DPoint(0, 0, 1)), 2.0, 1e-12);

    // (t, t^2, t^3) on [-1, 1]: the sharpest sample lies at t = 0, where the
    // curvature is 2; the minimum radius found is at most 1/2.
    TestCurve cubic(Cubic, -1.0, 1.0);
    Krx3DPoint q;
    const double radius = cubic.GetMinimumCurvatureRadius(q, 21);
    EXPECT_LE(radius, 0.5 + 1e-12);
    // Cubic has x = t, so the found point's x is the parameter of the sharpest sample.
    EXPECT_NEAR(1.0 / radius, cubic.GetCurvature(q.GetX()), 1e-9);
    std::vector<double> samples;
    // Asks for samples with the same count of 21 as the search above, to show that none has a
    // larger curvature than the one reported.
    cubic.GetKnotVector()->GetSampleParameters(samples, 0, false, 0, 21);
    for (double t : samples) {
        EXPECT_LE(cubic.GetCurvature(t), 1.0 / radius + 1e-12);
    }

    KrxLine line(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 2, 3));
    Krx3DPoint untouched(4, 5, 6);
    // A straight line has no curvature at any sample, so the radius is the fixed value 1e30 and
    // the point is not written.
    EXPECT_EQ(line.GetMinimumCurvatureRadius(untouched, 10), 1e30);
    EXPECT_EQ(untouched, Krx3DPoint(4, 5, 6));
}

TEST(CurveInterface, IdentityAndCloneOwnership) {
    KrxCurve* line = new KrxLine();
    EXPECT_TRUE(HevKrIsA<KrxCurve>(line));
    EXPECT_TRUE(HevKrIsA<KrxLine>(line));
    EXPECT_TRUE(HevKrIsA<HevKrBaseUnknown>(line));
    EXPECT_FALSE(HevKrIsA<KrxKnotVector>(line));
    EXPECT_STREQ(line->GetTypeDescriptor()->name, "KrxLine");
    EXPECT_EQ(line->GetKind(), KrxCurve::kLine);
    KrxCurve* copy = nullptr;
    KrxCurve*& result = line->Clone(copy);
    // Clone returns the caller's own pointer variable by reference, so the addresses compared are
    // those of the variables, not of the curves.
    EXPECT_EQ(&result, &copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, line);
    // The copy starts with a count of its own, so the copy and the original are each released once
    // and both reach 0.
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->Release(), 0);
    EXPECT_EQ(line->Release(), 0);
}

TEST(CurvatureFunctions, WorkOnPlainArrays) {
    const double d1[3] = {2, 0, 0};
    const double d2[3] = {1, 3, 0};
    // |d1 x d2| / |d1|^3 = 6 / 8
    EXPECT_NEAR(CurvatureFromDerivatives(d1, d2), 0.75, 1e-15);
    double b[3];
    EXPECT_TRUE(CurvatureBinormalFromDerivatives(d1, d2, b));
    EXPECT_NEAR(b[2], 0.75, 1e-15);
    double n[3];
    PrincipalNormalFromDerivatives(d1, d2, n);
    // (d1 x d2) x d1 = (0, 0, 6) x (2, 0, 0) = (0, 12, 0)
    EXPECT_NEAR(n[0], 0.0, 1e-15);
    // Neighbouring doubles near 12 lie further apart than 1e-15, so only an exact 12 passes.
    EXPECT_NEAR(n[1], 12.0, 1e-15);
    const double zero[3] = {0, 0, 0};
    // A zero first derivative gives exactly 0 instead of a division by zero.
    EXPECT_EQ(CurvatureFromDerivatives(zero, d2), 0.0);
}
