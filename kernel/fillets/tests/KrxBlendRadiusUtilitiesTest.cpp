// Tangent circles between two circles, checked by their defining relations:
// through P, tangent to A at P (centre on the line through P and A's
// centre), touching B (centre distance R + r2 or R - r2).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fillets/KrxBlendRadiusUtilities.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

KrxCircle Circle(double x, double y, double r) {
    const double c[3] = {x, y, 0}, n[3] = {0, 0, 1};
    return KrxCircle(c, r, n, true);
}

Krx3DPoint Centre(const KrxCircle& c) {
    double x[3];
    c.GetCenter(x);
    return Krx3DPoint(x[0], x[1], x[2]);
}

TEST(CalculateTangentCircle, CircleTouchesBothGivenCircles) {
    const KrxCircle a = Circle(-3, 0, 1);
    const struct {
        double angle, rb;
        int external, direction;
    } cases[] = {{90, 1.5, 1, 1}, {120, 1.5, 1, 1}, {105, 0.7, 1, 1}, {90, 0.5, 0, 1},
                 {100, 0.3, 0, 1}, {80, 1.5, 0, -1}, {70, 1.0, 1, -1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.angle << " rb " << k.rb << " ext " << k.external << " dir "
                                        << k.direction);
        const KrxCircle b = Circle(3, 0, k.rb);
        const double th = k.angle * kPi / 180.0;
        const Krx3DPoint p(-3 + std::cos(th), std::sin(th), 0);
        // Closed form: M = P + R u with |M - c2| = R + r2 (outside) or R - r2.
        const bool outside = k.external != 0 || k.direction == -1;
        Krx3DVector u = Centre(a) - p;
        u = u * ((k.direction == -1 ? -1.0 : 1.0) / u.Length());
        const Krx3DVector w = p - Centre(b);
        const double r2 = k.rb;
        const double exact = (w.Dot(w) - r2 * r2) / ((outside ? 2.0 : -2.0) * r2 - 2.0 * u.Dot(w));
        ASSERT_GT(exact, 0.0);
        KrxCircle out;
        const double R = CalculateTangentCircle(a, b, p, out, k.external, k.direction);
        EXPECT_NEAR(R, exact, 1e-6 * exact);
        const Krx3DPoint m = Centre(out);
        EXPECT_NEAR(out.GetRadius(), R, 1e-6 * R);
        EXPECT_NEAR(m.DistanceTo(p), R, 1e-6 * R);
        const Krx3DVector pm = m - p;
        EXPECT_NEAR(u.Cross(pm).Length() / pm.Length(), 0.0, 1e-9);
        EXPECT_NEAR(m.DistanceTo(Centre(b)), outside ? R + r2 : R - r2, 1e-6 * R);
    }
    // No tangent circle on that side: -1, not a circle that misses B.
    const KrxCircle b = Circle(3, 0, 1.5);
    KrxCircle out;
    const Krx3DPoint p(-3 + 0.5, std::sqrt(0.75), 0);
    EXPECT_EQ(CalculateTangentCircle(a, b, p, out, 1, 1), -1.0);
}

TEST(CalculateTangentCircle, RadiusFunctionStartValueWithoutOutput) {
    KrxBlendUtilitiesCalculateRadius f(Krx3DPoint(0, 1, 0), Krx3DVector(0, -1, 0), Krx3DPoint(3, 0, 0), 1.0, 1);
    f.SetRadiusRange({0.5, 100.0});
    EXPECT_EQ(f.GetRadiusRange().second, 100.0);
    EXPECT_EQ(f.FindStartValue(nullptr, 3), 1e59);
    double x = -1;
    const double best = f.FindStartValue(&x, 3);
    EXPECT_GE(x, 0.0);
    EXPECT_LE(x, 1.0);
    // No sample is better than the one chosen.
    for (int i = 0; i < 30; ++i) {
        const double xi = i / 29.0;
        double fi;
        f.Evaluate(&xi, &fi);
        EXPECT_GE(fi, best);
    }
}

HevKrRefPtr<KrxNurbsMonoForm> Arc(double cx, double r, double a0, double a1) {
    const double p[3] = {cx + r * std::cos(a0), r * std::sin(a0), 0};
    const double q[3] = {cx + r * std::cos(0.5 * (a0 + a1)), r * std::sin(0.5 * (a0 + a1)), 0};
    const double s[3] = {cx + r * std::cos(a1), r * std::sin(a1), 0};
    KrxCircle c(p, q, s, false);
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(c, false));
}

TEST(FitConnectingArcAtHeight, NewMiddleArcIsTangentAndStandsAtTheHeight) {
    for (double height : {1.1, 1.3}) {
        SCOPED_TRACE(height);
        // Two upper half circles joined by a straight middle line on y = 0.
        HevKrRefPtr<KrxNurbsMonoForm> first = Arc(-3, 1, kPi, 0);
        HevKrRefPtr<KrxNurbsMonoForm> second = Arc(3, 1, kPi, 0);
        const std::vector<double> line = {-2, 0, 0, 2, 0, 0};
        HevKrRefPtr<KrxNurbsMonoForm> middle = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
            new KrxNurbsMonoForm(line, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false));
        const double R = FitConnectingArcAtHeight(Krx3DPoint(-4, 0, 0), Krx3DPoint(4, 0, 0), 1, height, first,
                                                  middle, second);
        ASSERT_GT(R, 0.0);
        // The middle arc: a circle of radius R whose centre stands R - height
        // from the old middle line.
        const double c[3] = {0, 0, 0};
        (void)c;
        Krx3DPoint a, m, b;
        double p[3];
        middle->Evaluate(middle->GetStartParameter(), p);
        a = Krx3DPoint(p[0], p[1], p[2]);
        middle->Evaluate(middle->GetEndParameter(), p);
        b = Krx3DPoint(p[0], p[1], p[2]);
        middle->GetMidPoint(m);
        const double pa[3] = {a.GetX(), a.GetY(), 0}, pm[3] = {m.GetX(), m.GetY(), 0}, pb[3] = {b.GetX(), b.GetY(), 0};
        KrxCircle g(pa, pm, pb, false);
        EXPECT_NEAR(g.GetRadius(), R, 1e-4 * R);
        double gc[3];
        g.GetCenter(gc);
        EXPECT_NEAR(R - std::fabs(gc[1]), height, 1e-4 * R);
        // It touches circle B: centre distance R + 1 (outside) or R - 1.
        EXPECT_NEAR(std::hypot(gc[0] - 3, gc[1]), R + 1.0, 1e-4 * R);
        // The first arc now ends where the middle arc starts, on circle A.
        first->Evaluate(first->GetEndParameter(), p);
        EXPECT_NEAR(std::hypot(p[0] - a.GetX(), p[1] - a.GetY()), 0.0, 1e-6);
        EXPECT_NEAR(std::hypot(p[0] + 3, p[1]), 1.0, 1e-6);
    }
    HevKrRefPtr<KrxNurbsMonoForm> none, one = Arc(-3, 1, kPi, 0), two = Arc(3, 1, kPi, 0);
    EXPECT_EQ(FitConnectingArcAtHeight(Krx3DPoint(-4, 0, 0), Krx3DPoint(4, 0, 0), 1, 0.5, one, none, two), -1.0);
}

TEST(FitConnectingArcAtFraction, ConnectionAtEightyPercentOfTheSlidingArc) {
    // The first arc from 180 to 80 degrees: its 80 % point lies at 100
    // degrees, where a circle tangent to it touches the second arc's circle.
    const double inner = 80.0 * kPi / 180.0;
    HevKrRefPtr<KrxNurbsMonoForm> first = Arc(-3, 1, kPi, inner);
    HevKrRefPtr<KrxNurbsMonoForm> second = Arc(3, 1, kPi, 0);
    const std::vector<double> line = {-3 + std::cos(inner), std::sin(inner), 0, 2, 0, 0};
    HevKrRefPtr<KrxNurbsMonoForm> middle = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(line, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false));
    // The point at 80 % of the first arc's domain from its outer end.
    double h[3];
    first->Evaluate(first->GetStartParameter() + 0.8 * (first->GetEndParameter() - first->GetStartParameter()), h);
    testing::internal::CaptureStdout();
    const double R = FitConnectingArcAtFraction(Krx3DPoint(-4, 0, 0), Krx3DPoint(4, 0, 0), 1, first, middle, second);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Radius:"), std::string::npos);
    ASSERT_GT(R, 0.0);
    double p[3];
    first->Evaluate(first->GetEndParameter(), p);
    EXPECT_NEAR(std::hypot(p[0] - h[0], p[1] - h[1]), 0.0, 1e-6);
    // Near 100 degrees: the polynomial arc is not parametrised by angle.
    EXPECT_NEAR(std::atan2(h[1], h[0] + 3), 100.0 * kPi / 180.0, 1e-3);
    // The second arc now ends at its outer end and starts on the new arc.
    second->Evaluate(second->GetEndParameter(), p);
    EXPECT_NEAR(std::hypot(p[0] - 4, p[1]), 0.0, 1e-6);
    double m[3];
    middle->Evaluate(middle->GetEndParameter(), m);
    second->Evaluate(second->GetStartParameter(), p);
    EXPECT_NEAR(std::hypot(p[0] - m[0], p[1] - m[1]), 0.0, 1e-6);
    HevKrRefPtr<KrxNurbsMonoForm> none;
    EXPECT_EQ(FitConnectingArcAtFraction(Krx3DPoint(-4, 0, 0), Krx3DPoint(4, 0, 0), 1, first, none, second), -1.0);
}

}  // namespace
