// Inflection points against closed forms (graphs of polynomials, where the
// inflections are the odd roots of y'') and against a dense sign scan of the
// signed curvature that OpenCASCADE's GeomLProp_CLProps gives on a twin of
// the curve, refined by bisection on the same peer.
#include <gtest/gtest.h>

#include <GeomLProp_CLProps.hxx>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "QueryShapes.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxInflectionPoints.h"
#include "testing/OrvaneOcctTwins.h"

namespace {

constexpr double kAt = 1e-9;

// A plane frame in space: (x, y) goes to O + x e1 + y e2.
struct Frame {
    Krx3DPoint origin{0.0, 0.0, 0.0};
    Krx3DVector e1{1.0, 0.0, 0.0};
    Krx3DVector e2{0.0, 1.0, 0.0};
    Krx3DVector Normal() const { return e1.Cross(e2); }
    void Place(double x, double y, double w, std::vector<double>& values, bool rational) const {
        const Krx3DPoint p = origin + e1 * x + e2 * y;
        const double s = rational ? w : 1.0;
        values.insert(values.end(), {s * p[0], s * p[1], s * p[2]});
        if (rational) {
            values.push_back(w);
        }
    }
};

Frame Tilted() {
    Frame f;
    f.origin = Krx3DPoint(12.0, -7.0, 30.0);
    Krx3DVector a(1.0, 0.4, 0.8), b(-0.3, 1.0, 0.6);
    a.Normalize();
    b = b - a * b.Dot(a);
    b.Normalize();
    f.e1 = a;
    f.e2 = b;
    return f;
}

// The graph of y = sum c_k x^k over [x0, x1] cut into `pieces` equal Bezier
// pieces of degree c.size() - 1, joined as one curve on [0, 1] (inner knots
// of full multiplicity, so the joints are exact and smooth).
HevKrRefPtr<KrxNurbsMonoForm> Graph(const std::vector<double>& c, double x0, double x1, int pieces,
                                    const Frame& frame = Frame()) {
    const int n = static_cast<int>(c.size()) - 1;
    std::vector<double> values;
    for (int p = 0; p < pieces; ++p) {
        const double a = x0 + (x1 - x0) * p / pieces, d = (x1 - x0) / pieces;
        // y(a + d s) in powers of s.
        std::vector<double> power(c.size(), 0.0);
        for (int k = n; k >= 0; --k) {
            for (int j = n; j >= 1; --j) {
                power[j] = power[j] * a + power[j - 1] * d;
            }
            power[0] = power[0] * a + c[k];
        }
        auto choose = [](int m, int k) {
            double r = 1.0;
            for (int i = 1; i <= k; ++i) r = r * (m - k + i) / i;
            return r;
        };
        for (int i = p == 0 ? 0 : 1; i <= n; ++i) {
            double b = 0.0;
            for (int k = 0; k <= i; ++k) b += choose(i, k) / choose(n, k) * power[k];
            frame.Place(a + d * i / n, b, 1.0, values, false);
        }
    }
    std::vector<double> knots;
    std::vector<int> mult;
    for (int p = 0; p <= pieces; ++p) {
        knots.push_back(static_cast<double>(p) / pieces);
        mult.push_back(p == 0 || p == pieces ? n + 1 : n);
    }
    const KrxKnotVector kv(n + 1, pieces + 1, knots.data(), mult.data());
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(values, kv, 3, 1, false));
}

// The signed curvature numerator (D1 x D2) . n by the peer.
double PeerSigned(GeomLProp_CLProps& props, double t, const Krx3DVector& n) {
    props.SetParameter(t);
    const gp_Vec d1 = props.D1(), d2 = props.D2();
    const gp_Vec b = d1.Crossed(d2);
    return b.X() * n[0] + b.Y() * n[1] + b.Z() * n[2];
}

// The sign changes of the peer's signed curvature: a scan of `samples`
// parameters, each change bisected to 1e-14.
std::vector<double> PeerInflections(const KrxNurbsMonoForm& curve, const Krx3DVector& n, int samples) {
    Handle(Geom_BSplineCurve) twin = OrvaneOcctTwins::CurveTwin(curve);
    GeomLProp_CLProps props(twin, 2, 1e-12);
    const double t0 = curve.GetStartParameter(), t1 = curve.GetEndParameter();
    std::vector<double> out;
    double ta = t0 + (t1 - t0) * 0.5 / samples;
    double ga = PeerSigned(props, ta, n);
    for (int i = 1; i < samples; ++i) {
        const double tb = t0 + (t1 - t0) * (i + 0.5) / samples;
        const double gb = PeerSigned(props, tb, n);
        if (ga * gb < 0.0) {
            double a = ta, b = tb;
            while (b - a > 1e-14) {
                const double m = 0.5 * (a + b);
                (PeerSigned(props, m, n) * ga > 0.0 ? a : b) = m;
            }
            out.push_back(0.5 * (a + b));
        }
        ta = tb;
        ga = gb;
    }
    return out;
}

void ExpectParameters(std::vector<double> found, const std::vector<double>& expected, double within) {
    ASSERT_EQ(found.size(), expected.size());
    std::sort(found.begin(), found.end());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_NEAR(found[i], expected[i], within) << "inflection " << i;
    }
}

TEST(GetInflectionPoints, GraphsOfPolynomialsGiveTheOddRootsOfTheSecondDerivative) {
    // A flat inflection is a triple root of the signed curvature: rounding
    // the control points to doubles moves the stored curve's own root by
    // about the cube root of the rounding (a few 1e-6 here), so it is held
    // to that; simple roots to 1e-9.
    constexpr double kFlat = 1e-5;
    const double r15 = std::sqrt(1.5), r23 = std::sqrt(2.0 / 3.0);
    const struct {
        const char* name;
        std::vector<double> c;  // y = sum c_k x^k
        double x0, x1;
        int pieces;
        std::vector<double> roots;  // x of the inflections
        double within;
    } cases[] = {
        {"x^3 - x on [-1.5, 1.5]", {0, -1, 0, 1}, -1.5, 1.5, 1, {0.0}, kAt},
        {"x^3 - x on [-1, 2]", {0, -1, 0, 1}, -1.0, 2.0, 1, {0.0}, kAt},
        {"x^3 - x on [-1, 2] in three pieces", {0, -1, 0, 1}, -1.0, 2.0, 3, {0.0}, kAt},
        {"x^5 - 5x^3 + 4x, one span", {0, 4, 0, -5, 0, 1}, -2.0, 2.0, 1, {-r15, 0.0, r15}, kAt},
        {"x^5 - 5x^3 + 4x, two spans", {0, 4, 0, -5, 0, 1}, -2.0, 2.0, 2, {-r15, 0.0, r15}, kAt},
        {"x^4 / 4 - x^2", {0, 0, -1, 0, 0.25}, -2.0, 2.0, 1, {-r23, r23}, kAt},
        {"x^3 - 0.01 x", {0, -0.01, 0, 1}, -1.0, 1.0, 1, {0.0}, kAt},
        {"two inflections between two samples", {0, 0, -5e-7, 0, 1.0 / 12.0}, -1.0, 1.3, 1, {-1e-3, 1e-3}, kAt},
        {"flat x^5", {0, 0, 0, 0, 0, 1}, -1.0, 1.5, 1, {0.0}, kFlat},
        {"flat x^5 in two spans", {0, 0, 0, 0, 0, 1}, -1.0, 1.5, 2, {0.0}, kFlat},
    };
    for (const auto& k : cases) {
        for (bool tilted : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (tilted ? ", tilted into space" : ", in the xy plane"));
            auto curve = Graph(k.c, k.x0, k.x1, k.pieces, tilted ? Tilted() : Frame());
            std::vector<double> found = {42.0};
            EXPECT_TRUE(GetInflectionPoints(curve.Get(), found));
            std::vector<double> expected;
            for (double x : k.roots) expected.push_back((x - k.x0) / (k.x1 - k.x0));
            ExpectParameters(found, expected, k.within);
        }
    }
}

// Random rational cubics and quintics with C1 joints, in the xy plane and
// turned into space: every sign change the peer's dense scan finds, at the
// same parameter within 1e-9, and no other.
TEST(GetInflectionPoints, RandomRationalCurvesWithC1KnotsAgreeWithTheDenseSignScan) {
    std::mt19937 gen(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int withInflections = 0, atKnots = 0, total = 0;
    for (int order : {4, 6}) {
        for (int trial = 0; trial < 6; ++trial) {
            const int spans = 2 + trial % 3;
            std::vector<double> knots = {0.0};
            std::vector<int> mult = {order};
            for (int s = 1; s < spans; ++s) {
                knots.push_back((s + 0.6 * (unit(gen) - 0.5)) / spans);
                mult.push_back(order - 2);
            }
            knots.push_back(1.0);
            mult.push_back(order);
            const KrxKnotVector kv(order, spans + 1, knots.data(), mult.data());
            const int count = kv.GetNumberOfControlPoints();
            for (bool tilted : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "order " << order << ", trial " << trial
                                                  << (tilted ? ", tilted" : ", flat"));
                const Frame frame = tilted ? Tilted() : Frame();
                std::mt19937 shape(1000 * order + trial);
                std::vector<double> values;
                for (int i = 0; i < count; ++i) {
                    frame.Place(i + 0.4 * (unit(shape) - 0.5), 2.0 * unit(shape) - 1.0, 0.5 + 1.5 * unit(shape),
                                values, true);
                }
                auto curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(values, kv, 4, 1, true));
                std::vector<double> found;
                const bool any = GetInflectionPoints(curve.Get(), found);
                const std::vector<double> expected = PeerInflections(*curve, frame.Normal(), 20000);
                EXPECT_EQ(any, !expected.empty());
                ExpectParameters(found, expected, kAt);
                withInflections += expected.empty() ? 0 : 1;
                for (double t : found) {
                    atKnots += std::any_of(knots.begin() + 1, knots.end() - 1,
                                           [&](double k) { return std::fabs(k - t) < 1e-12; });
                }
                ++total;
            }
        }
    }
    // The sample really holds inflections, some of them on a C1 joint where
    // the curvature jumps from one side to the other.
    EXPECT_GE(withInflections, total - 2);
    EXPECT_GE(atKnots, 1);
}

TEST(GetInflectionPoints, CurvesThatKeepTheSideTheyBendToGiveNone) {
    const double centre[3] = {1.0, 2.0, 3.0};
    std::vector<std::pair<const char*, HevKrRefPtr<KrxNurbsMonoForm>>> curves = {
        {"circle", QueryShapes::CircleArc(5.0, centre, 4)},
        {"C arc", QueryShapes::Polynomial({0, 0, 0, 1, 1, 0, 2, 1, 0, 3, 0, 0}, 4)},
        {"x^4, curvature touching zero", Graph({0, 0, 0, 0, 1}, -1.0, 1.2, 1)},
        {"x^4 in space", Graph({0, 0, 0, 0, 1}, -1.0, 1.2, 2, Tilted())},
        {"straight, even speed", QueryShapes::Polynomial({0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}, 4)},
        {"straight, uneven speed", QueryShapes::Polynomial({0, 0, 0, 0.1, 0.2, 0.3, 2, 4, 6, 3, 6, 9}, 4)},
        {"straight far from the origin", QueryShapes::Polynomial({1e4, 1e4, 0, 1e4 + 0.01, 1e4 + 0.02, 0, 1e4 + 1,
                                                                  1e4 + 2, 0, 1e4 + 3, 1e4 + 6, 0},
                                                                 4)},
    };
    // Random convex control polygons: a B-spline with positive weights on a
    // convex polygon bends one way only.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int order : {4, 6}) {
        const int count = order + 3;
        std::vector<double> values;
        const Frame frame = Tilted();
        for (int i = 0; i < count; ++i) {
            const double a = 2.5 * (i + 0.3 * unit(gen)) / count;
            frame.Place(3.0 * std::cos(a), 2.0 * std::sin(a), 0.5 + unit(gen), values, true);
        }
        curves.push_back({order == 4 ? "convex rational cubic" : "convex rational quintic",
                          HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(
                              values, KrxTestCurves::UniformKnots(order, count), 4, 1, true))});
    }
    for (const auto& [name, curve] : curves) {
        SCOPED_TRACE(name);
        std::vector<double> found = {1.0};
        EXPECT_FALSE(GetInflectionPoints(curve.Get(), found));
        EXPECT_TRUE(found.empty());
    }
    std::vector<double> found = {1.0};
    EXPECT_FALSE(GetInflectionPoints(nullptr, found));
    EXPECT_TRUE(found.empty());
}

TEST(GetInflectionPoints, QuadraticThatTurnsAtItsJointInflectsThere) {
    // Two parabolic spans joined C1 at t = 0.5, bending to opposite sides.
    auto curve = QueryShapes::Polynomial({0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 0}, 3);
    std::vector<double> found;
    ASSERT_TRUE(GetInflectionPoints(curve.Get(), found));
    ExpectParameters(found, {0.5}, 1e-15);
    ExpectParameters(found, PeerInflections(*curve, Krx3DVector(0, 0, 1), 2000), kAt);
}

TEST(GetInflectionPoints, SpatialCurveIsJudgedInTheMeanPlaneOfItsControlPoints) {
    // The S cubic turned into a tilted plane, its middle control points
    // lifted a little off it on opposite sides: symmetric about its middle,
    // so its image in the mean plane inflects at t = 0.5.
    const Frame f = Tilted();
    const Krx3DVector n = f.Normal();
    const double xy[4][3] = {{0, 0, 0}, {1, 1, 0.05}, {2, -1, -0.05}, {3, 0, 0}};
    std::vector<double> p;
    for (const auto& q : xy) {
        const Krx3DPoint v = f.origin + f.e1 * q[0] + f.e2 * q[1] + n * q[2];
        p.insert(p.end(), {v[0], v[1], v[2]});
    }
    auto curve = QueryShapes::Polynomial(p, 4);
    std::vector<double> found;
    ASSERT_TRUE(GetInflectionPoints(curve.Get(), found));
    ExpectParameters(found, {0.5}, kAt);
}


// A Bezier curve of degree n on [0, 1] from its coordinates in powers of s:
// coefficient k of coordinate d is power[d][k].
HevKrRefPtr<KrxNurbsMonoForm> PowerBezier(const std::vector<std::vector<double>>& power) {
    const int n = static_cast<int>(power[0].size()) - 1;
    auto choose = [](int m, int k) {
        double r = 1.0;
        for (int i = 1; i <= k; ++i) r = r * (m - k + i) / i;
        return r;
    };
    std::vector<double> p;
    for (int i = 0; i <= n; ++i) {
        for (int d = 0; d < 3; ++d) {
            double b = 0.0;
            for (int k = 0; k <= i; ++k) b += choose(i, k) / choose(n, k) * power[d][k];
            p.push_back(b);
        }
    }
    return QueryShapes::Polynomial(p, n + 1);
}

// The places where the peer's 3-D curvature vanishes: the local minima of a
// dense scan, refined by golden sections, kept where the curvature there is
// below `zero`. Also gives the smallest curvature met.
std::vector<double> PeerStraightPoints(const KrxNurbsMonoForm& curve, int samples, double zero, double& least) {
    Handle(Geom_BSplineCurve) twin = OrvaneOcctTwins::CurveTwin(curve);
    GeomLProp_CLProps props(twin, 2, 1e-12);
    const double t0 = curve.GetStartParameter(), t1 = curve.GetEndParameter();
    auto k = [&](double t) {
        props.SetParameter(t);
        const gp_Vec d1 = props.D1(), d2 = props.D2();
        return d1.Crossed(d2).Magnitude() / std::pow(d1.Magnitude(), 3);
    };
    std::vector<double> t(samples + 1), v(samples + 1);
    for (int i = 0; i <= samples; ++i) {
        t[i] = t0 + (t1 - t0) * i / samples;
        v[i] = k(t[i]);
    }
    least = *std::min_element(v.begin(), v.end());
    std::vector<double> out;
    for (int i = 1; i < samples; ++i) {
        if (!(v[i] <= v[i - 1] && v[i] < v[i + 1])) {
            continue;
        }
        double a = t[i - 1], b = t[i + 1];
        const double g = 0.5 * (std::sqrt(5.0) - 1.0);
        for (int it = 0; it < 200 && b - a > 1e-15; ++it) {
            const double x1 = b - g * (b - a), x2 = a + g * (b - a);
            (k(x1) < k(x2) ? b : a) = k(x1) < k(x2) ? x2 : x1;
        }
        const double m = 0.5 * (a + b);
        least = std::min(least, k(m));
        if (k(m) < zero) {
            out.push_back(m);
        }
    }
    return out;
}

TEST(GetInflectionPoints, SpaceCurvesInflectOnlyWhereTheirCurvatureVanishes) {
    // Curves that do not lie in a plane, and plane ones for comparison. A
    // space curve inflects where its 3-D curvature vanishes (a dense scan of
    // the peer's curvature); a plane curve where its signed curvature
    // changes sign (the peer's sign scan).
    struct Case {
        const char* name;
        HevKrRefPtr<KrxNurbsMonoForm> curve;
        bool planar;
    };
    std::vector<Case> cases = {
        // (t, t^2, t^3), t in [-1, 1] with t = 2 s - 1.
        {"twisted cubic", PowerBezier({{-1, 2, 0, 0}, {1, -4, 4, 0}, {-1, 6, -12, 8}}), false},
        // (t, t^2, t^3) over [0.2, 1.5], t = 0.2 + 1.3 s.
        {"twisted cubic, one side", PowerBezier({{0.2, 1.3, 0, 0}, {0.04, 0.52, 1.69, 0},
                                                 {0.008, 0.156, 1.014, 2.197}}), false},
        // (t, t^3, t^5), t in [-1, 1]: straight for an instant at t = 0.
        {"(t, t^3, t^5)", PowerBezier({{-1, 2, 0, 0, 0, 0}, {-1, 6, -12, 8, 0, 0},
                                       {-1, 10, -40, 80, -80, 32}}), false},
        // The S cubic with its middle points lifted to opposite sides.
        {"lifted S", QueryShapes::Polynomial({0, 0, 0, 1, 1, 0.3, 2, -1, -0.3, 3, 0, 0}, 4), false},
        // The S cubic with both middle points lifted to one side: its image
        // in the mean plane inflects, the curve itself nowhere.
        {"S lifted to one side", QueryShapes::Polynomial({0, 0, 0, 1, 1, 0.6, 2, -1, 0.2, 3, 0, 0}, 4), false},
        {"S in a plane", QueryShapes::Polynomial({0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 0}, 4), true},
        {"x^3 tilted into space", Graph({0, 0, 0, 1}, -1.0, 1.3, 2, Tilted()), true},
        {"x^4 tilted into space", Graph({0, 0, 0, 0, 1}, -1.0, 1.2, 2, Tilted()), true},
    };
    // A helix of radius 3 and pitch 4 over one and a half turns: a cubic
    // B-spline on 25 of its points.
    {
        std::vector<double> p;
        for (int i = 0; i < 25; ++i) {
            const double a = 3.0 * M_PI * i / 24.0;
            p.insert(p.end(), {3.0 * std::cos(a), 3.0 * std::sin(a), 4.0 * a / (2.0 * M_PI)});
        }
        cases.push_back({"helix", QueryShapes::Polynomial(p, 4), false});
    }
    // Random space cubics and quintics.
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    for (int r = 0; r < 6; ++r) {
        const int order = r % 2 == 0 ? 4 : 6;
        std::vector<double> p;
        for (int i = 0; i < order + 2; ++i) {
            p.insert(p.end(), {coordinate(gen), coordinate(gen), coordinate(gen)});
        }
        cases.push_back({order == 4 ? "random space cubic" : "random space quintic", QueryShapes::Polynomial(p, order), false});
    }
    int withInflections = 0, spaceWithout = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> found = {7.0};
        GetInflectionPoints(c.curve.Get(), found);
        if (c.planar) {
            // Judged in the curve's own plane: the tilted frame or z = 0.
            const Krx3DVector n = std::string(c.name) == "S in a plane" ? Krx3DVector(0, 0, 1) : Tilted().Normal();
            ExpectParameters(found, PeerInflections(*c.curve, n, 4000), kAt);
        } else {
            double least = 0.0;
            const std::vector<double> straight = PeerStraightPoints(*c.curve, 4000, 1e-7, least);
            ExpectParameters(found, straight, 1e-6);
            spaceWithout += straight.empty() ? 1 : 0;
            if (straight.empty()) {
                EXPECT_GT(least, 1e-4) << "a space curve without inflections bends everywhere";
            }
        }
        withInflections += found.empty() ? 0 : 1;
    }
    // The table holds both kinds.
    EXPECT_GE(withInflections, 4);
    EXPECT_GE(spaceWithout, 4);
}

}  // namespace
