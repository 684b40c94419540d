// Fillet cross-sections on computed kernel fillets: the wedge of two half
// planes, the quarter cylinder on a plane and a wavy wall on a plane. Supports
// are checked with closed-form normals, curvature against the fundamental
// forms of the support taken by central differences of its points.
#include "operators/segments/HevKrTopFilletSegmentSections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "kernel/fillets/tests/FilletTestSupports.h"
#include "operators/segments/tests/FilletPairFixture.h"
#include "kernel/primitives/Krx3DPoint.h"

namespace {

fillet_pair::Pair WallOnFloor(double r) {
    fillet_pair::Pair s;
    s.a = fillet_test::FirstHalfPlane(10.0, 10.0);
    s.b = fillet_test::WavyWall();
    s.f->SetFirstSurface(s.a.Get(), fillet_test::Keep(*s.a, 0, 0, 1) ? 1 : -1);
    s.f->SetSecondSurface(s.b.Get(), fillet_test::Keep(*s.b, 0, 1, 0) ? 1 : -1);
    fillet_pair::Finish(s, r);
    return s;
}

const double* FilletSectionPt(const HevKrFilletSection& s, int i) { return &s.coordinates[s.dimension * i]; }

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Angle between the leg from point i to point j and the plane of normal n.
double LegAngleToPlane(const HevKrFilletSection& s, int i, int j, const double* n) {
    const double* p = FilletSectionPt(s, i);
    const double* q = FilletSectionPt(s, j);
    double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const double l = std::sqrt(Dot(d, d)), ln = std::sqrt(Dot(n, n));
    return std::fabs(std::asin(std::fabs(Dot(d, n)) / (l * ln)));
}

// Curvature vector at the start (or end) of the polynomial curve of the
// polygon, from its Bezier end derivatives.
void EndCurvatureVector(const HevKrFilletSection& s, bool atEnd, double* k) {
    const int n = s.count, m = n - 1;
    const double* p0 = FilletSectionPt(s, atEnd ? n - 1 : 0);
    const double* p1 = FilletSectionPt(s, atEnd ? n - 2 : 1);
    const double* p2 = FilletSectionPt(s, atEnd ? n - 3 : 2);
    double d1[3], d2[3];
    for (int c = 0; c < 3; ++c) {
        d1[c] = m * (p1[c] - p0[c]);
        d2[c] = m * (m - 1) * (p2[c] - 2 * p1[c] + p0[c]);
    }
    const double l2 = Dot(d1, d1), a = Dot(d1, d2) / l2;
    for (int c = 0; c < 3; ++c) k[c] = (d2[c] - a * d1[c]) / l2;
}

// Normal curvature of the surface at uv along the 3-D tangent t, from the
// first and second fundamental forms with derivatives by central differences.
double NormalCurvatureByForms(const KrxNurbsDiPar& s, const double* uv, const double* t, double* normal) {
    const double h = 1e-3;
    auto P = [&](double du, double dv, double* out) {
        const double q[2] = {uv[0] + du, uv[1] + dv};
        Krx3DPoint p;
        s.EvaluatePointTo(q, p);
        out[0] = p.GetX();
        out[1] = p.GetY();
        out[2] = p.GetZ();
    };
    double c[3], pu[3], mu[3], pv[3], mv[3], pp[3], pm[3], mp[3], mm[3];
    P(0, 0, c);
    P(h, 0, pu);
    P(-h, 0, mu);
    P(0, h, pv);
    P(0, -h, mv);
    P(h, h, pp);
    P(h, -h, pm);
    P(-h, h, mp);
    P(-h, -h, mm);
    double Su[3], Sv[3], Suu[3], Svv[3], Suv[3];
    for (int k = 0; k < 3; ++k) {
        Su[k] = (pu[k] - mu[k]) / (2 * h);
        Sv[k] = (pv[k] - mv[k]) / (2 * h);
        Suu[k] = (pu[k] - 2 * c[k] + mu[k]) / (h * h);
        Svv[k] = (pv[k] - 2 * c[k] + mv[k]) / (h * h);
        Suv[k] = (pp[k] - pm[k] - mp[k] + mm[k]) / (4 * h * h);
    }
    double n[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2], Su[0] * Sv[1] - Su[1] * Sv[0]};
    const double ln = std::sqrt(Dot(n, n));
    for (double& v : n) v /= ln;
    for (int k = 0; k < 3; ++k) normal[k] = n[k];
    const double E = Dot(Su, Su), F = Dot(Su, Sv), G = Dot(Sv, Sv);
    // Parameter direction of t: solve [E F; F G] (a, b) = (t.Su, t.Sv).
    const double r0 = Dot(t, Su), r1 = Dot(t, Sv), det = E * G - F * F;
    const double a = (G * r0 - F * r1) / det, b = (E * r1 - F * r0) / det;
    const double L = Dot(Suu, n), M = Dot(Suv, n), N = Dot(Svv, n);
    return (L * a * a + 2 * M * a * b + N * b * b) / (E * a * a + 2 * F * a * b + G * b * b);
}

}  // namespace

TEST(FilletSection, TangentSectionsLeaveInTheSupportsTangentPlanes) {
    struct Case {
        const char* name;
        fillet_pair::Pair s;
        int which;  // 0 wedge, 1 cylinder
    };
    std::vector<Case> cases;
    cases.push_back({"wedge", fillet_pair::Wedge(1.5), 0});
    cases.push_back({"cylinder", fillet_pair::CylinderBase(3.0, 0.8), 1});
    for (Case& c : cases) {
        ASSERT_TRUE(c.s.ok) << c.name;
        for (int kind : {-1, 0, 1, 2}) {
            for (double x : {0.2, 0.5, 0.8}) {
                const double t = c.s.t0 + x * (c.s.t1 - c.s.t0);
                HevKrFilletSection out;
                ASSERT_EQ(ComputeFilletSection(t, c.s.f.Get(), c.s.a.Get(), t, c.s.f.Get(), c.s.b.Get(), 1, 1, kind,
                                               0, out, nullptr),
                          0);
                ASSERT_EQ(out.dimension, 3);
                const int expected = kind == 2 ? 8 : kind == 1 ? 6 : 4;
                ASSERT_EQ(out.count, expected) << c.name << " kind " << kind;
                ASSERT_EQ(int(out.coordinates.size()), 3 * expected);
                const double* p = FilletSectionPt(out, 0);
                const double* q = FilletSectionPt(out, out.count - 1);
                // Closed-form normals of the supports at the end points.
                const double nFloor[3] = {0, 0, 1};
                double nSecond[3] = {0, 1, 0};
                if (c.which == 1) {
                    const double rho = std::hypot(q[0], q[1]);
                    nSecond[0] = q[0] / rho;
                    nSecond[1] = q[1] / rho;
                    nSecond[2] = 0.0;
                    EXPECT_NEAR(rho, 3.0, 1e-7);
                    EXPECT_NEAR(p[2], 0.0, 1e-12);
                } else {
                    EXPECT_NEAR(p[2], 0.0, 1e-12);
                    EXPECT_NEAR(q[1], 0.0, 1e-12);
                }
                EXPECT_LT(LegAngleToPlane(out, 0, 1, nFloor), 1e-9) << c.name << " kind " << kind << " x " << x;
                EXPECT_LT(LegAngleToPlane(out, out.count - 1, out.count - 2, nSecond), 1e-9)
                    << c.name << " kind " << kind << " x " << x;
                // The section bends away from the corner: the inner points
                // lie on the kept side of both supports.
                for (int i = 1; i + 1 < out.count; ++i) {
                    EXPECT_GT(FilletSectionPt(out, i)[2], -1e-9) << c.name << " kind " << kind;
                }
            }
        }
    }
}

TEST(FilletSection, CurvatureSectionsMatchTheSupportsNormalCurvature) {
    fillet_pair::Pair s = WallOnFloor(1.0);
    ASSERT_TRUE(s.ok);
    int curvedEnds = 0;
    for (double x : {0.15, 0.35, 0.5, 0.65, 0.85}) {
        const double t = s.t0 + x * (s.t1 - s.t0);
        HevKrFilletSection out;
        ASSERT_EQ(ComputeFilletSection(t, s.f.Get(), s.a.Get(), t, s.f.Get(), s.b.Get(), 2, 2, 1, 1, out, nullptr),
                  0);
        ASSERT_EQ(out.count, 6);
        for (bool atEnd : {false, true}) {
            const double* p0 = FilletSectionPt(out, atEnd ? out.count - 1 : 0);
            const double* p1 = FilletSectionPt(out, atEnd ? out.count - 2 : 1);
            double t3[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
            const double l = std::sqrt(Dot(t3, t3));
            for (double& v : t3) v /= l;
            double n[3];
            const double kn = NormalCurvatureByForms(atEnd ? *s.b : *s.a, atEnd ? out.secondUV : out.firstUV, t3, n);
            EXPECT_LT(std::fabs(std::asin(Dot(t3, n))), 1e-9) << "x " << x << " end " << atEnd;
            double k[3];
            EndCurvatureVector(out, atEnd, k);
            // Meusnier: the curvature's part along the surface normal is the
            // surface's normal curvature along the tangent.
            EXPECT_NEAR(Dot(k, n), kn, 1e-6 * std::max(std::fabs(kn), 1e-3)) << "x " << x << " end " << atEnd;
            if (std::fabs(kn) > 1e-3) ++curvedEnds;
        }
    }
    // The wall really is curved along the sections, so the check above bites.
    EXPECT_GT(curvedEnds, 2);
}

TEST(FilletSection, MixedEndsKeepTangencyAndCurvatureWhereAsked) {
    fillet_pair::Pair s = WallOnFloor(1.0);
    ASSERT_TRUE(s.ok);
    struct Case {
        int start, end, count;
    };
    const Case cases[] = {{0, 2, 4}, {2, 0, 4}, {1, 2, 5}, {2, 1, 5}, {0, 1, 3}, {1, 0, 3}};
    for (const Case& c : cases) {
        for (double x : {0.3, 0.7}) {
            const double t = s.t0 + x * (s.t1 - s.t0);
            HevKrFilletSection out;
            ASSERT_EQ(ComputeFilletSection(t, s.f.Get(), s.a.Get(), t, s.f.Get(), s.b.Get(), c.start, c.end, 0, 0, out,
                                           nullptr),
                      0);
            ASSERT_EQ(out.count, c.count) << c.start << c.end;
            for (bool atEnd : {false, true}) {
                const int continuity = atEnd ? c.end : c.start;
                if (continuity == 0) continue;
                const double* p0 = FilletSectionPt(out, atEnd ? out.count - 1 : 0);
                const double* p1 = FilletSectionPt(out, atEnd ? out.count - 2 : 1);
                double t3[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
                const double l = std::sqrt(Dot(t3, t3));
                for (double& v : t3) v /= l;
                double n[3];
                const double kn =
                    NormalCurvatureByForms(atEnd ? *s.b : *s.a, atEnd ? out.secondUV : out.firstUV, t3, n);
                EXPECT_LT(std::fabs(std::asin(Dot(t3, n))), 1e-9) << c.start << c.end << " end " << atEnd;
                if (continuity == 2) {
                    double k[3];
                    EndCurvatureVector(out, atEnd, k);
                    EXPECT_NEAR(Dot(k, n), kn, 1e-6 * std::max(std::fabs(kn), 1e-3)) << c.start << c.end;
                }
            }
        }
    }
    // Two curvature ends without the arc flag need the profile solve.
    HevKrFilletSection out;
    EXPECT_EQ(ComputeFilletSection(s.t0, s.f.Get(), s.a.Get(), s.t0, s.f.Get(), s.b.Get(), 2, 2, 1, 0, out, nullptr),
              2);
}

// The tangent cubic a section tangent at one end and curvature-continuous
// at the other starts from (circle kind 0), on ends taken from circular
// arcs (radius R, angle phi, in a tilted plane): the cubic of its polygon
// lies on the arc to within the closed-form bound of a cubic arc (the
// radial error of the cubic with legs (4/3) tan(phi / 4) R, at most
// 2.8e-4 R at a quarter turn, as the sixth power of phi, measured at 400
// points), and it follows its ends smoothly: turning a radial line by
// 1e-6 to 1e-4 (the ball's centre read off the trace that far out), both
// towards each other with the start tangent turned as far, or moving an
// end along the arc by that share of the radius moves no control point by
// more than ten times as much. The cubic whose two end
// curvatures were solved equal to 1/r, r read off the radial lines, swung
// its legs 6 % apart for r 3e-5 short of the ball's (two branches of its
// solutions cross where the ends are a circle's).
TEST(FilletSection, TangentCubicsOfArcsFollowTheirEndsSmoothly) {
    struct Arc {
        double R, phi, tilt;
    };
    const Arc arcs[] = {{2.0, 5.0, 0.0}, {2.0, 30.0, 0.4}, {0.5, 90.0, 1.1}, {10.0, 60.0, -0.7}, {1.0, 1.0, 0.2},
                        {2.0, 150.0, 0.9}};
    const double degree = M_PI / 180.0;
    struct Ends {
        double p0[3], t0[3], r0[3], p1[3], t1[3], r1[3];
    };
    for (const Arc& arc : arcs) {
        SCOPED_TRACE(testing::Message() << "R " << arc.R << ", phi " << arc.phi);
        // The plane of the arc: e1, e2 turned by `tilt` about the x axis.
        const double e1[3] = {1.0, 0.0, 0.0}, e2[3] = {0.0, std::cos(arc.tilt), std::sin(arc.tilt)};
        const double centre[3] = {0.3, -1.2, 0.7};
        const auto pointAt = [&](double a, double* p, double* tangent, double* inward) {
            for (int k = 0; k < 3; ++k) {
                const double radial = std::cos(a) * e1[k] + std::sin(a) * e2[k];
                p[k] = centre[k] + arc.R * radial;
                tangent[k] = -std::sin(a) * e1[k] + std::cos(a) * e2[k];
                inward[k] = -radial;
            }
        };
        const double a0 = 0.25, a1 = a0 + arc.phi * degree;
        const auto endsOf = [&](double from, double to) {
            Ends e;
            pointAt(from, e.p0, e.t0, e.r0);
            pointAt(to, e.p1, e.t1, e.r1);
            return e;
        };
        const auto cubicOf = [](const Ends& e) {
            std::vector<double> c;
            int dimension = 0, count = 0;
            BuildSectionControlPoints(e.p0, e.t0, e.r0, e.p1, e.t1, e.r1, 0, &dimension, &count, c, nullptr);
            EXPECT_EQ(count, 4);
            EXPECT_EQ(dimension, 3);
            return c;
        };
        const Ends base = endsOf(a0, a1);
        const std::vector<double> cubic = cubicOf(base);
        ASSERT_EQ(cubic.size(), 12u);
        // On the arc: the polygon's cubic at 400 points against the circle.
        double radialError = 0.0;
        for (int i = 0; i <= 400; ++i) {
            const double u = i / 400.0, w[4] = {(1 - u) * (1 - u) * (1 - u), 3 * u * (1 - u) * (1 - u),
                                                 3 * u * u * (1 - u), u * u * u};
            double q[3] = {0.0, 0.0, 0.0};
            for (int j = 0; j < 4; ++j) {
                for (int k = 0; k < 3; ++k) q[k] += w[j] * cubic[size_t(3 * j + k)];
            }
            const double d[3] = {q[0] - centre[0], q[1] - centre[1], q[2] - centre[2]};
            const double off = std::fabs(Dot(d, d) > 0.0 ? std::sqrt(Dot(d, d)) - arc.R : arc.R);
            const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
            radialError = std::max({radialError, off, std::fabs(Dot(d, n))});
        }
        const double bound = 2.8e-4 * arc.R * std::pow(arc.phi / 90.0, 6.0) + 1e-12 * arc.R;
        EXPECT_LE(radialError, bound);
        const double chord = 2.0 * arc.R * std::sin(0.5 * arc.phi * degree);
        for (const double eps : {1e-6, 1e-5, 1e-4}) {
            SCOPED_TRACE(testing::Message() << "by " << eps);
            // Each radial line turned in the arc's plane, the end moved along
            // the arc by eps R at either end.
            std::vector<std::pair<Ends, double>> moved;
            for (int side = 0; side < 2; ++side) {
                Ends e = base;
                double* r = side == 0 ? e.r0 : e.r1;
                const double* t = side == 0 ? e.t0 : e.t1;
                for (int k = 0; k < 3; ++k) r[k] = std::cos(eps) * r[k] + std::sin(eps) * t[k];
                moved.push_back({e, eps * chord});
            }
            moved.push_back({endsOf(a0 + eps, a1), eps * arc.R});
            moved.push_back({endsOf(a0, a1 - eps), eps * arc.R});
            // Both radial lines turned towards each other (their closest
            // points nearer the ends, r read short) and the start tangent
            // turned in the plane off the arc's.
            for (const double sense : {1.0, -1.0}) {
                Ends e = base;
                for (int k = 0; k < 3; ++k) {
                    const double r0 = e.r0[k], r1 = e.r1[k];
                    e.r0[k] = std::cos(eps) * r0 + sense * std::sin(eps) * base.t0[k];
                    e.r1[k] = std::cos(eps) * r1 - sense * std::sin(eps) * base.t1[k];
                    e.t0[k] = std::cos(eps) * base.t0[k] - sense * std::sin(eps) * r0;
                }
                moved.push_back({e, eps * chord});
            }
            for (const auto& [ends, change] : moved) {
                const std::vector<double> other = cubicOf(ends);
                ASSERT_EQ(other.size(), 12u);
                double largest = 0.0;
                for (int j = 0; j < 4; ++j) {
                    const double d[3] = {other[size_t(3 * j)] - cubic[size_t(3 * j)],
                                         other[size_t(3 * j + 1)] - cubic[size_t(3 * j + 1)],
                                         other[size_t(3 * j + 2)] - cubic[size_t(3 * j + 2)]};
                    largest = std::max(largest, std::sqrt(Dot(d, d)));
                }
                EXPECT_LE(largest, 10.0 * change + 1e-12 * arc.R);
            }
        }
    }
}

TEST(FilletSection, ContactsCloserThanTheToleranceGiveRepeatedMidPoints) {
    fillet_pair::Pair s = fillet_pair::Wedge(0.0005);
    ASSERT_TRUE(s.ok);
    const double t = 0.5 * (s.t0 + s.t1);
    struct Case {
        int start, end, kind, dimension, count;
    };
    // Homogeneous points come with dimension 4, so that a reader taking the
    // stride from the dimension finds every point and weight.
    const Case cases[] = {{1, 1, 2, 4, 3}, {1, 1, 1, 3, 6}, {1, 1, -1, 3, 4}, {2, 2, 1, 3, 6}, {1, 0, 0, 3, 3},
                          {0, 0, 0, 3, 2}};
    for (const Case& c : cases) {
        HevKrFilletSection out;
        ASSERT_EQ(ComputeFilletSection(t, s.f.Get(), s.a.Get(), t, s.f.Get(), s.b.Get(), c.start, c.end, c.kind, 1,
                                       out, nullptr),
                  0);
        Krx3DPoint P1, P2;
        s.a->EvaluatePointTo(out.firstUV, P1);
        s.b->EvaluatePointTo(out.secondUV, P2);
        ASSERT_LE(std::sqrt(std::pow(P1.GetX() - P2.GetX(), 2) + std::pow(P1.GetY() - P2.GetY(), 2) +
                            std::pow(P1.GetZ() - P2.GetZ(), 2)),
                  0.001);
        EXPECT_EQ(out.dimension, c.dimension) << c.start << c.end << c.kind;
        EXPECT_EQ(out.count, c.count) << c.start << c.end << c.kind;
        ASSERT_EQ(int(out.coordinates.size()), out.dimension * out.count);
        for (int i = 0; i < out.count; ++i) {
            const double* p = FilletSectionPt(out, i);
            EXPECT_NEAR(p[0], 0.5 * (P1.GetX() + P2.GetX()), 1e-12);
            EXPECT_NEAR(p[1], 0.5 * (P1.GetY() + P2.GetY()), 1e-12);
            EXPECT_NEAR(p[2], 0.5 * (P1.GetZ() + P2.GetZ()), 1e-12);
            if (out.dimension == 4) {
                EXPECT_EQ(p[3], 1.0);
            }
        }
    }
}

TEST(FilletSection, MissingInputsGiveTwoAndAnEmptySection) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    HevKrFilletSection out;
    out.coordinates = {1, 2, 3};
    out.count = 1;
    EXPECT_EQ(ComputeFilletSection(s.t0, nullptr, s.a.Get(), s.t0, s.f.Get(), s.b.Get(), 1, 1, 1, 0, out, nullptr), 2);
    EXPECT_TRUE(out.coordinates.empty());
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(ComputeFilletSection(s.t0, s.f.Get(), s.a.Get(), s.t0, s.f.Get(), nullptr, 1, 1, 1, 0, out, nullptr), 2);
}

TEST(FilletSection, FoldTestLooksOnlyAtTheEdgesNearBothEnds) {
    // A start edge along x through the origin and an end edge crossing it
    // along y at (1, 0, 0); the remaining points lie far off so that no
    // other edges meet.
    auto polygon = [](int n, int crossingEndEdge) {
        std::vector<double> c(3 * n);
        for (int i = 0; i < n; ++i) {
            c[3 * i] = 10.0 * i;
            c[3 * i + 1] = 50.0 + 7.0 * i * i;
            c[3 * i + 2] = 3.0 * i;
        }
        auto set = [&](int i, double x, double y, double z) {
            c[3 * i] = x;
            c[3 * i + 1] = y;
            c[3 * i + 2] = z;
        };
        set(0, 0, 0, 0);
        set(1, 2, 0, 0);
        const int a = n - 1 - crossingEndEdge, b = n - 2 - crossingEndEdge;
        set(a, 1, -1, 0.0002);
        set(b, 1, 1, 0.0002);
        return c;
    };
    struct Case {
        int n, endEdge;
        bool folded;
    };
    const Case cases[] = {{5, 0, false}, {6, 0, true}, {6, 1, true},  {7, 0, true},
                          {7, 1, true},  {7, 2, false}, {8, 2, true}, {8, 1, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsSectionFolded(polygon(c.n, c.endEdge)), c.folded) << c.n << " " << c.endEdge;
    }
    // A crossing 0.002 apart is no fold.
    std::vector<double> apart = polygon(6, 0);
    apart[3 * 5 + 2] = apart[3 * 4 + 2] = 0.002;
    EXPECT_FALSE(IsSectionFolded(apart));
    // A real section is not folded.
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    HevKrFilletSection out;
    ASSERT_EQ(ComputeFilletSection(0.5 * (s.t0 + s.t1), s.f.Get(), s.a.Get(), 0.5 * (s.t0 + s.t1), s.f.Get(), s.b.Get(),
                                   1, 1, 2, 0, out, nullptr),
              0);
    EXPECT_FALSE(IsSectionFolded(out.coordinates));
}

TEST(FilletSection, JoinSectionOfOneSegmentRunsBetweenTheContactsAtTheArcLengthPosition) {
    fillet_pair::Pair s = fillet_pair::Wedge(1.5);
    ASSERT_TRUE(s.ok);
    auto config = HevKrMakeRef<HevKrConfig>(3, 10);
    const double a = s.t0 + 0.1 * (s.t1 - s.t0), b = s.t1 - 0.1 * (s.t1 - s.t0);
    auto seg = CreateTopFilletSegment(s.f.Get(), 0, 0.1, nullptr, config.Get());
    seg->SetRange(a, b, true);
    seg->SetFirstContactRange(a, b);
    seg->SetSecondContactRange(a, b);
    seg->SetLimits(s.t0, s.t1);
    seg->SetSupports(s.a.Get(), nullptr, s.b.Get(), nullptr, nullptr);
    seg->UpdateLengths();
    double r0[3], r1[3];
    s.f->EvaluateFirstRail(a, r0, nullptr, nullptr);
    s.f->EvaluateFirstRail(b, r1, nullptr, nullptr);
    const double length = std::sqrt(std::pow(r1[0] - r0[0], 2) + std::pow(r1[1] - r0[1], 2) + std::pow(r1[2] - r0[2], 2));
    for (double x : {0.0, 0.25, 0.6, 1.0}) {
        HevKrFilletSection joined[3];
        for (int mode = 0; mode < 3; ++mode) {
            ASSERT_EQ(seg->ComputeJoinSections(x, 1, 1, 1, 0, joined[mode], mode), 0) << mode;
        }
        const HevKrFilletSection& j = joined[2];
        ASSERT_EQ(j.count, 6);
        // The first contact point lies at the fraction x of the rail's
        // length (the wedge's rails are straight).
        const double* p = FilletSectionPt(j, 0);
        const double along = std::sqrt(std::pow(p[0] - r0[0], 2) + std::pow(p[1] - r0[1], 2) + std::pow(p[2] - r0[2], 2));
        EXPECT_NEAR(along, x * length, 1e-6) << x;
        EXPECT_LT(LegAngleToPlane(j, 0, 1, j.startNormal), 1e-9);
        EXPECT_LT(LegAngleToPlane(j, 5, 4, j.endNormal), 1e-9);
        // With one segment both halves are the same section.
        for (int mode = 0; mode < 2; ++mode) {
            ASSERT_EQ(joined[mode].count, j.count);
            for (size_t i = 0; i < j.coordinates.size(); ++i) {
                EXPECT_NEAR(joined[mode].coordinates[i], j.coordinates[i], 1e-9) << mode;
            }
        }
    }
    HevKrFilletSection out;
    EXPECT_EQ(seg->ComputeJoinSections(std::nan(""), 1, 1, 1, 0, out, 2), 2);
    EXPECT_EQ(out.count, 0);
}
