// G2/G3 fillet profiles checked on the Bezier curves they produce: end
// tangents, curvatures and curvature slopes measured from the control points,
// the curvature extremum against a dense scan and against the circular arc
// with the same ends, and the solver's analytic partials against central
// differences.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/fillets/KrxG2G3FilletProfile.h"

namespace {

// Builds fillet profiles from two end points with normals, curvatures and optionally curvature
// slopes, then measures the resulting Bezier curve independently of the solver. Section lays out
// the end data in a tilted plane, and Make runs Init, Compute and the control point query in that
// order and adds the end points to the polygon. Bezier differentiates that polygon, and the two
// curvature helpers turn the derivatives into values to compare with the input. The later tests
// also cover degenerate input, the ratio setting, the analytic partials and the alternative
// minimisation.
constexpr double kG2G3FilletProfilePi = 3.14159265358979323846;

using Vec = Krx3DVector;

Vec V(const Krx3DPoint& p) {
    return Vec(p.GetX(), p.GetY(), p.GetZ());
}

// Derivatives 0..3 of a Bezier curve at t by repeated hodographs.
void Bezier(const std::vector<Vec>& p, double t, Vec* d) {
    // q holds the control points of the derivative of order j, starting with the curve itself.
    std::vector<Vec> q = p;
    for (int j = 0; j <= 3; ++j) {
        // de Casteljau on the current hodograph.
        std::vector<Vec> r = q;
        const int m = static_cast<int>(r.size());
        for (int k = 1; k < m; ++k) {
            for (int i = 0; i < m - k; ++i) {
                // Working in place is possible because i ascends: r[i + 1] still holds the
                // previous level's value when r[i] is overwritten.
                r[i] = r[i] * (1.0 - t) + r[i + 1] * t;
            }
        }
        // Each hodograph has one point fewer. Once none is left, the order exceeds the degree and
        // the derivative is zero, as for the second derivative of a two-point line.
        d[j] = m > 0 ? r[0] : Vec(0, 0, 0);
        std::vector<Vec> h;
        for (int i = 0; i + 1 < m; ++i) {
            // The factor is the degree of the current polygon: 5 for the first derivative of a
            // six-point curve, then 4, then 3.
            h.push_back((q[i + 1] - q[i]) * static_cast<double>(m - 1));
        }
        q = h;
    }
}

struct Profile {
    std::vector<Vec> points;
    int status;
};

struct Ends {
    Vec p0, p1, n0, n1;
    double k0, k1, dk0, dk1;
};

// Returns the whole polygon, ends included: six points (degree 5) for G2 and eight (degree 7) for
// G3. The slopes dk0 and dk1 reach the solver only in G3. The points are collected whatever the
// status, because the degenerate cases examine them too.
Profile Make(KrxG2G3FilletProfile& prof, const Ends& e, bool g3) {
    const double s[3] = {e.p0.GetX(), e.p0.GetY(), e.p0.GetZ()};
    const double t[3] = {e.p1.GetX(), e.p1.GetY(), e.p1.GetZ()};
    if (g3) {
        prof.InitG3(s, t, e.n0, e.n1, e.k0, e.k1, e.dk0, e.dk1, true);
    } else {
        prof.InitG2(s, t, e.n0, e.n1, e.k0, e.k1, true);
    }
    Profile out;
    out.status = prof.Compute();
    Krx3DPoint q[6];
    if (g3) {
        prof.GetControlPointsG3(q[0], q[1], q[2], q[3], q[4], q[5]);
    } else {
        prof.GetControlPointsG2(q[0], q[1], q[2], q[3]);
    }
    out.points.push_back(e.p0);
    for (int i = 0; i < (g3 ? 6 : 4); ++i) {
        out.points.push_back(V(q[i]));
    }
    out.points.push_back(e.p1);
    return out;
}

// Curvature along the normal n at t, and its derivative by arc length.
void CurvatureTowards(const std::vector<Vec>& p, double t, const Vec& n, double& k, double& dk) {
    Vec d[4];
    Bezier(p, t, d);
    // The curve's plane is taken from its own first two derivatives, so the curvature at t must
    // not be zero; otherwise there is no direction to normalise.
    const Vec z0 = d[1].Cross(d[2]);
    const double len = d[1].Length();
    Vec plane = z0;
    plane.Normalize();
    const double kz = z0.Dot(plane) / std::pow(len, 3);
    // Quotient rule by t for a planar curve: the cross product differentiates to d1 x d3, and the
    // power of the speed contributes the term with -3.
    const double dkz =
        d[1].Cross(d[3]).Dot(plane) / std::pow(len, 3) - 3.0 * kz * d[1].Dot(d[2]) / (len * len);
    Vec tangent = d[1] * (1.0 / len);
    // In a planar section this is +1 when n lies on the side the curve bends towards and -1 when
    // it lies opposite, which gives the curvature its sign.
    const double sigma = plane.Cross(tangent).Dot(n);
    k = kz * sigma;
    // Dividing by the speed turns the derivative by t into one by arc length, the unit in which
    // dk0 and dk1 are given.
    dk = dkz * sigma / len;
}

// Unsigned, so a scan for the peak compares magnitudes regardless of the bending side.
double Curvature(const std::vector<Vec>& p, double t) {
    Vec d[4];
    Bezier(p, t, d);
    return d[1].Cross(d[2]).Length() / std::pow(d[1].Length(), 3);
}

// A section in a tilted plane: chord along ex from the origin shifted, the
// profile bulging along ey, tangent angles th0 and th1 with the chord.
Ends Section(double c, double th0, double th1, double k0, double k1, double dk0, double dk1) {
    Vec ex(1, 1, 0), ey(-0.3, 0.3, 1);
    ex.Normalize();
    // Removes any part of ey along ex, so the frame stays orthogonal even if the two starting
    // vectors are changed.
    ey = ey - ex * ey.Dot(ex);
    ey.Normalize();
    const Vec o(1, -2, 0.5);
    Ends e;
    e.p0 = o;
    e.p1 = o + ex * c;
    // Perpendicular to the start tangent ex * cos(th0) + ey * sin(th0). Both normals point away
    // from the bulge, towards the inside of the arc, so a positive curvature bends the same way as
    // the arc does.
    e.n0 = ex * std::sin(th0) - ey * std::cos(th0);
    e.n1 = ex * -std::sin(th1) - ey * std::cos(th1);
    e.k0 = k0;
    e.k1 = k1;
    e.dk0 = dk0;
    e.dk1 = dk1;
    return e;
}

TEST(KrxG2G3FilletProfile, SymmetricFlatEndsPeakAtTheMiddleByTheRatio) {
    for (bool g3 : {false, true}) {
        for (double deg : {20.0, 45.0, 70.0}) {
            for (double ratio : {0.0, 1.7}) {
                SCOPED_TRACE(testing::Message() << "g3 " << g3 << " angle " << deg << " ratio " << ratio);
                const double th = deg * kG2G3FilletProfilePi / 180.0, c = 3.0;
                KrxG2G3FilletProfile prof;
                prof.SetCurvatureRatio(ratio);
                const Profile p = Make(prof, Section(c, th, th, 0, 0, 0, 0), g3);
                ASSERT_EQ(p.status, 0);
                // An arc meeting its chord c at angle th has the radius c / (2 * sin(th)). For 45
                // degrees and c = 3 the curvature is about 0.471, so the default G2 peak is 1.5
                // times that, about 0.707.
                const double arc = 2.0 * std::sin(th) / c;  // curvature of the arc
                // Without a requested ratio the peak is 1.5 times the arc's curvature for G2 and
                // 1.875 times for G3.
                const double s = ratio > 0.0 ? ratio : (g3 ? 1.875 : 1.5);
                double best = 0.0, at = 0.0;
                for (int i = 0; i <= 2000; ++i) {
                    const double t = i / 2000.0;
                    const double k = Curvature(p.points, t);
                    if (k > best) {
                        best = k;
                        at = t;
                    }
                }
                // The scan step is 0.0005, so the peak may be off by two samples. Its height is
                // checked at exactly 0.5 instead, free of sampling error.
                EXPECT_NEAR(at, 0.5, 1e-3);
                EXPECT_NEAR(Curvature(p.points, 0.5) / arc, s, 1e-7);
                EXPECT_NEAR(Curvature(p.points, 0.0), 0.0, 1e-9);
                EXPECT_NEAR(Curvature(p.points, 1.0), 0.0, 1e-9);
            }
        }
    }
}

TEST(KrxG2G3FilletProfile, AsymmetricEndsAreReproduced) {
    // The curvatures mix signs and unequal angles, but none is zero, since CurvatureTowards needs
    // a bending curve at both ends.
    const struct {
        double th0, th1, k0, k1, dk0, dk1;
    } cases[] = {
        {40, 65, 0.2, -0.1, 0.05, -0.03},
        {55, 30, -0.15, 0.25, -0.02, 0.04},
        {60, 60, 0.3, 0.3, 0.0, 0.0},
    };
    for (const auto& k : cases) {
        for (bool g3 : {false, true}) {
            SCOPED_TRACE(testing::Message() << "g3 " << g3 << " angles " << k.th0 << " " << k.th1);
            const Ends e = Section(2.5, k.th0 * kG2G3FilletProfilePi / 180.0, k.th1 * kG2G3FilletProfilePi / 180.0, k.k0, k.k1, k.dk0, k.dk1);
            KrxG2G3FilletProfile prof;
            const Profile p = Make(prof, e, g3);
            ASSERT_EQ(p.status, 0);
            Vec d0[4], d1[4];
            Bezier(p.points, 0.0, d0);
            Bezier(p.points, 1.0, d1);
            // Tangents: perpendicular to the normals, heading to the other end.
            EXPECT_NEAR(d0[1].Dot(e.n0) / d0[1].Length(), 0.0, 1e-10);
            EXPECT_NEAR(d1[1].Dot(e.n1) / d1[1].Length(), 0.0, 1e-10);
            // Both derivatives point along increasing t, so at the end as well as at the start
            // they must have a positive part along the chord.
            EXPECT_GT(d0[1].Dot(e.p1 - e.p0), 0.0);
            EXPECT_GT(d1[1].Dot(e.p1 - e.p0), 0.0);
            double ks, dks, ke, dke;
            CurvatureTowards(p.points, 0.0, e.n0, ks, dks);
            CurvatureTowards(p.points, 1.0, e.n1, ke, dke);
            EXPECT_NEAR(ks, k.k0, 1e-8 * std::max(1.0, std::fabs(k.k0)));
            EXPECT_NEAR(ke, k.k1, 1e-8 * std::max(1.0, std::fabs(k.k1)));
            if (g3) {
                EXPECT_NEAR(dks, k.dk0, 1e-8);
                EXPECT_NEAR(dke, k.dk1, 1e-8);
            }
        }
    }
}

TEST(KrxG2G3FilletProfile, NegatedNormalWithNegatedCurvatureGivesTheSameProfile) {
    for (bool g3 : {false, true}) {
        const Ends e = Section(2.0, 0.8, 1.1, 0.2, -0.15, 0.03, 0.01);
        Ends f = e;
        // Curvature times normal is the same vector after both are negated, so the geometry is
        // unchanged. Only the start is flipped, which shows that each end is handled with its own
        // sign.
        f.n0 = -e.n0;
        f.k0 = -e.k0;
        f.dk0 = -e.dk0;
        KrxG2G3FilletProfile a, b;
        const Profile pa = Make(a, e, g3), pb = Make(b, f, g3);
        ASSERT_EQ(pa.status, 0);
        ASSERT_EQ(pb.status, 0);
        for (std::size_t i = 0; i < pa.points.size(); ++i) {
            EXPECT_NEAR((pa.points[i] - pb.points[i]).Length(), 0.0, 1e-9);
        }
    }
}

TEST(KrxG2G3FilletProfile, DegenerateEndsGiveAStatusAndPointsOnTheChord) {
    for (bool g3 : {false, true}) {
        // n is the degree, so the interior points have the indices 1 to n - 1 and sit at i / n of
        // the chord: for G2, point 2 lies at 0.4.
        const int n = g3 ? 7 : 5;
        // Coincident ends: status 5.
        Ends e = Section(1.0, 0.7, 0.7, 0, 0, 0, 0);
        e.p1 = e.p0 + Vec(1e-9, 0, 0);
        KrxG2G3FilletProfile prof;
        Profile p = Make(prof, e, g3);
        EXPECT_EQ(p.status, 5);
        for (int i = 1; i < n; ++i) {
            const Vec q = e.p0 + (e.p1 - e.p0) * (static_cast<double>(i) / n);
            EXPECT_NEAR((p.points[static_cast<std::size_t>(i)] - q).Length(), 0.0, 1e-15);
        }
        // Normals along the chord: no model plane, a failure and no NaN.
        Ends f = Section(2.0, kG2G3FilletProfilePi / 2, kG2G3FilletProfilePi / 2, 0.1, 0.1, 0, 0);
        // cos(pi / 2) is not exactly zero in floating point, so Section's normals would keep a
        // tiny part across the chord. They are replaced by the exact chord direction.
        const Vec chord = (f.p1 - f.p0) * 0.5;
        f.n0 = chord * (1.0 / chord.Length());
        f.n1 = -f.n0;
        KrxG2G3FilletProfile along;
        p = Make(along, f, g3);
        EXPECT_EQ(p.status, 6);
        for (const Vec& q : p.points) {
            EXPECT_TRUE(std::isfinite(q.GetX()) && std::isfinite(q.GetY()) && std::isfinite(q.GetZ()));
        }
        // Non-finite data: the same clear failure.
        Ends g = Section(2.0, 0.7, 0.7, NAN, 0, 0, 0);
        KrxG2G3FilletProfile bad;
        EXPECT_EQ(Make(bad, g, g3).status, 6);
    }
}

TEST(KrxG2G3FilletProfile, RatioZeroRestoresTheDefaultsAndALowRatioSeeksAMinimum) {
    const Ends e = Section(2.0, 1.0, 1.0, 0, 0, 0, 0);
    KrxG2G3FilletProfile plain, reset;
    reset.SetCurvatureRatio(2.2);
    reset.SetCurvatureRatio(0.0);
    EXPECT_FALSE(reset.HasCurvatureRatio());
    const Profile a = Make(plain, e, false), b = Make(reset, e, false);
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        // Compared without tolerance: resetting the ratio has to lead through the same arithmetic
        // as never having set it.
        EXPECT_EQ((a.points[i] - b.points[i]).Length(), 0.0);
    }
    KrxG2G3FilletProfile low;
    // The total turning, 2 radians here, is fixed by the end tangents. A middle held below the
    // default 1.5 must be made up for beside it, so the curvature there is a local minimum between
    // two higher shoulders.
    low.SetCurvatureRatio(1.15);
    const Profile p = Make(low, e, false);
    ASSERT_EQ(p.status, 0);
    const double arc = 2.0 * std::sin(1.0) / 2.0;
    const double mid = Curvature(p.points, 0.5);
    EXPECT_NEAR(mid / arc, 1.15, 1e-7);
    EXPECT_LT(mid, Curvature(p.points, 0.45));
    EXPECT_LT(mid, Curvature(p.points, 0.55));
}

TEST(KrxG2G3FilletProfile, AnalyticPartialsMatchCentralDifferences) {
    for (bool g3 : {false, true}) {
        const Ends e = Section(2.0, 0.9, 0.6, 0.2, -0.1, 0.05, 0.02);
        KrxG2G3FilletProfile prof;
        Make(prof, e, g3);
        // Moves both tensions 3 percent away from the solution, in opposite directions, so the
        // partials are tested at a general point.
        const double a = prof.GetStartTension() * 1.03, b = prof.GetEndTension() * 0.97;
        for (double x : {0.3, 0.5, 0.71}) {
            KrxG2G3FilletProfile::ModelValues v, p, m;
            prof.SetTensions(a, b);
            // New tensions take effect in the model only through Build, so it has to come between
            // SetTensions and EvaluateModel, here and in the lambda.
            prof.Build();
            prof.EvaluateModel(x, v);
            const double h = 1e-6;
            // The lambda leaves prof at shifted tensions. That is harmless because v is already
            // stored, and the next pass sets a and b again.
            auto at = [&](double aa, double bb, double xx, KrxG2G3FilletProfile::ModelValues& out) {
                prof.SetTensions(aa, bb);
                prof.Build();
                prof.EvaluateModel(xx, out);
            };
            at(a + h, b, x, p);
            at(a - h, b, x, m);
            EXPECT_NEAR(v.kappaA, (p.kappa - m.kappa) / (2 * h), 1e-5);
            EXPECT_NEAR(v.kappaXA, (p.kappaX - m.kappaX) / (2 * h), 1e-5);
            EXPECT_NEAR(v.kappa2A, (p.kappa2 - m.kappa2) / (2 * h), 1e-5);
            EXPECT_NEAR(v.gA, (p.g - m.g) / (2 * h), 1e-5);
            at(a, b + h, x, p);
            at(a, b - h, x, m);
            EXPECT_NEAR(v.kappaB, (p.kappa - m.kappa) / (2 * h), 1e-5);
            EXPECT_NEAR(v.kappaXB, (p.kappaX - m.kappaX) / (2 * h), 1e-5);
            EXPECT_NEAR(v.gB, (p.g - m.g) / (2 * h), 1e-5);
            at(a, b, x + h, p);
            at(a, b, x - h, m);
            EXPECT_NEAR(v.kappaX, (p.kappa - m.kappa) / (2 * h), 1e-5);
            // g is itself the derivative of kappa2 by x, so it is checked against differences of
            // kappa2, and gX against differences of g with a looser tolerance.
            EXPECT_NEAR(v.g, (p.kappa2 - m.kappa2) / (2 * h), 1e-5);
            EXPECT_NEAR(v.gX, (p.g - m.g) / (2 * h), 1e-4);
        }
    }
}

TEST(KrxG2G3FilletProfile, MinimisationFormulationMeetsTheConstraintOrSaysSo) {
    for (bool g3 : {false, true}) {
        const double th = 0.9;
        KrxG2G3FilletProfile prof;
        // The flag is set before Make, so that it already holds during both Init and Compute.
        prof.minimisation = true;
        const Profile p = Make(prof, Section(2.0, th, th, 0, 0, 0, 0), g3);
        ASSERT_EQ(p.status, 0);
        const double arc = 2.0 * std::sin(th) / 2.0;
        EXPECT_NEAR(Curvature(p.points, 0.5) / arc, g3 ? 1.875 : 1.5, 1e-6);
        // Ends too bent for any polygon leg: a failure status, never 0.
        KrxG2G3FilletProfile hard;
        hard.minimisation = true;
        // A curvature of 40 means a radius of 0.025 on a chord of 2, and the other end bends
        // nearly as sharply the opposite way.
        const Profile q = Make(hard, Section(2.0, 1.2, 0.3, 40.0, -35.0, 5.0, 3.0), g3);
        EXPECT_NE(q.status, 0);
    }
}

}  // namespace
