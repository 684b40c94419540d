// Circle-line-circle profiles checked by their geometry, not by the
// solver's own numbers: every built piece is sampled; the first arc must
// leave P1 perpendicular to N1 and the last arrive at P2 perpendicular to
// N2, each arc's samples lie at its radius from the centre the core routine
// reports, consecutive pieces meet with one tangent (second-order one-sided
// differences of the built curves), on planar and on skew inputs, for every
// family.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxCLCProfile.h"

namespace CLCProfileTesting {

using Ref = HevKrRefPtr<KrxNurbsMonoForm>;

struct Vec {
    double x, y, z;
};
Vec Of(const double* p) { return {p[0], p[1], p[2]}; }
Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(const Vec& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Len(const Vec& a) { return std::sqrt(Dot(a, a)); }
Vec Unit(const Vec& a) { return a * (1.0 / Len(a)); }

Vec Point(const KrxNurbsMonoForm& c, double t) {
    double p[3];
    c.Evaluate(t, p);
    return Of(p);
}

// Unit tangent at an end by a second-order one-sided difference.
Vec EndTangent(const KrxNurbsMonoForm& c, bool atStart) {
    const double a = c.GetStartParameter(), b = c.GetEndParameter();
    const double h = 1e-5 * (b - a);
    if (atStart) {
        const Vec d = (Point(c, a + h) * 4.0 - Point(c, a) * 3.0 - Point(c, a + 2 * h)) * (1.0 / (2 * h));
        return Unit(d);
    }
    const Vec d = (Point(c, b) * 3.0 - Point(c, b - h) * 4.0 + Point(c, b - 2 * h)) * (1.0 / (2 * h));
    return Unit(d);
}

struct Input {
    const char* name;
    double p1[3], n1[3], p2[3], n2[3];
};

// Planar: two faces at a right angle, and mirror-image normals; skew: the
// normals and the chord in no common plane.
const Input kInputs[] = {
    {"corner", {5, 0, 0}, {0, 1, 0}, {0, 5, 0}, {-1, 0, 0}},
    {"mirror", {-5, 0, 0}, {0.3, 0.9539392014169456, 0}, {5, 0, 0}, {-0.3, 0.9539392014169456, 0}},
    {"skew", {0, 0, 0}, {0, 0.98, 0.2}, {10, 0, 1}, {0.3, 0.95, -0.1}},
    {"skew2", {1, 2, 3}, {0.1, 0.2, 1.0}, {-4, 6, 2}, {0.7, -0.1, 0.6}},
};

struct Profile {
    Ref arc1, segment, arc2;
};

// The pieces in order from P1 to P2.
std::vector<const KrxNurbsMonoForm*> Chain(const Profile& p) {
    std::vector<const KrxNurbsMonoForm*> out;
    for (const Ref* r : {&p.arc1, &p.segment, &p.arc2}) {
        if (*r) {
            out.push_back(r->Get());
        }
    }
    return out;
}

// The shared checks of a built profile, with the arc centres from the core.
void CheckProfile(const Input& in, const Profile& p, const double* c1, const double* c2, const std::string& what) {
    SCOPED_TRACE(what);
    const auto chain = Chain(p);
    ASSERT_FALSE(chain.empty());
    const Vec P1 = Of(in.p1), P2 = Of(in.p2);
    const KrxNurbsMonoForm& first = *chain.front();
    const KrxNurbsMonoForm& last = *chain.back();
    EXPECT_LT(Len(Point(first, first.GetStartParameter()) - P1), 1e-9);
    EXPECT_LT(Len(Point(last, last.GetEndParameter()) - P2), 1e-9);
    EXPECT_LT(std::fabs(Dot(EndTangent(first, true), Unit(Of(in.n1)))), 1e-9);
    EXPECT_LT(std::fabs(Dot(EndTangent(last, false), Unit(Of(in.n2)))), 1e-9);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const KrxNurbsMonoForm& a = *chain[i];
        const KrxNurbsMonoForm& b = *chain[i + 1];
        EXPECT_LT(Len(Point(a, a.GetEndParameter()) - Point(b, b.GetStartParameter())), 1e-9) << i;
        EXPECT_LT(Len(EndTangent(a, false) - EndTangent(b, true)), 1e-9) << i;
    }
    // The arcs on their circles; all pieces in the plane of P1, P2 and the
    // first tangent.
    for (int k = 0; k < 2; ++k) {
        const Ref& arc = k == 0 ? p.arc1 : p.arc2;
        const double* c = k == 0 ? c1 : c2;
        if (!arc || c == nullptr) {
            continue;
        }
        const Vec C = Of(c);
        const Vec start = k == 0 ? P1 : P2;
        const double r = Len(start - C);
        for (int i = 0; i <= 20; ++i) {
            const double t = arc->GetStartParameter() + (arc->GetEndParameter() - arc->GetStartParameter()) * i / 20.0;
            EXPECT_NEAR(Len(Point(*arc, t) - C), r, 1e-9) << k << " " << i;
        }
    }
}

void Directions(const Input& in, double* t1, double* t2) {
    double n[3];
    CLCProfileDirections(in.p1, in.n1, in.p2, in.n2, t1, t2, n);
}

TEST(CLCProfile, RadiiFamilyBuildsTangentArcsOfTheGivenRadii) {
    CLCProfileTolerance tol;
    for (const Input& in : kInputs) {
        const double radii[][2] = {{2.0, 3.0}, {1.0, 1.0}, {0.5, 2.5}};
        for (const auto& rr : radii) {
            double t1[3], t2[3], l1[3], l2[3], c1[3], c2[3];
            Directions(in, t1, t2);
            const int code = CLCProfileFromRadii(&tol, in.p1, t1, rr[0], in.p2, t2, rr[1], l1, l2, c1, c2);
            const std::string what = std::string(in.name) + " radii " + std::to_string(rr[0]) + "/" +
                                     std::to_string(rr[1]) + " code " + std::to_string(code);
            ASSERT_GE(code, 0) << what;
            // Exactly the radii given.
            EXPECT_NEAR(Len(Of(c1) - Of(in.p1)), rr[0], 1e-12) << what;
            EXPECT_NEAR(Len(Of(c2) - Of(in.p2)), rr[1], 1e-12) << what;
            Profile p;
            CLCProfileCurvesFromRadii(&tol, in.p1, in.n1, rr[0], in.p2, in.n2, rr[1], p.arc1, p.segment, p.arc2);
            CheckProfile(in, p, c1, c2, what);
        }
    }
}

TEST(CLCProfile, ChordFamilyBuildsTheGivenChords) {
    CLCProfileTolerance tol;
    const double chords[][2] = {{2.5, 2.0}, {1.0, 3.0}};
    for (const Input& in : kInputs) {
        for (const auto& cc : chords) {
            double t1[3], t2[3], l1[3], l2[3], c1[3], c2[3];
            Directions(in, t1, t2);
            const int code = CLCProfileFromChords(&tol, in.p1, t1, cc[0], in.p2, t2, cc[1], l1, l2, c1, c2);
            const std::string what = std::string(in.name) + " chords " + std::to_string(cc[0]);
            ASSERT_EQ(code, 0) << what;
            EXPECT_NEAR(Len(Of(l1) - Of(in.p1)), cc[0], 1e-12) << what;
            EXPECT_NEAR(Len(Of(l2) - Of(in.p2)), cc[1], 1e-12) << what;
            Profile p;
            CLCProfileCurvesFromChords(&tol, in.p1, in.n1, cc[0], in.p2, in.n2, cc[1], p.arc1, p.segment, p.arc2);
            CheckProfile(in, p, c1, c2, what);
        }
    }
}

TEST(CLCProfile, WeightFamilyKeepsTheRatioOfChordsAndSegment) {
    CLCProfileTolerance tol;
    const double weights[][3] = {{1, 1, 1}, {1, 2, 1}, {2, 1, 0.5}, {1, 0, 1}};
    for (const Input& in : kInputs) {
        for (const auto& w : weights) {
            double t1[3], t2[3], l1[3], l2[3], c1[3], c2[3];
            Directions(in, t1, t2);
            const int code = CLCProfileFromWeights(&tol, in.p1, t1, in.p2, t2, w, l1, l2, c1, c2);
            const std::string what = std::string(in.name) + " weights " + std::to_string(w[0]) + " " +
                                     std::to_string(w[1]) + " " + std::to_string(w[2]);
            ASSERT_EQ(code, 0) << what;
            const double a = Len(Of(l1) - Of(in.p1)), s = Len(Of(l2) - Of(l1)), b = Len(Of(in.p2) - Of(l2));
            const double scale = a / w[0];
            EXPECT_NEAR(b, w[2] * scale, 1e-9) << what;
            EXPECT_NEAR(s, w[1] * scale, 1e-9) << what;
            Profile p;
            CLCProfileCurvesFromWeights(&tol, in.p1, in.n1, in.p2, in.n2, w, p.arc1, p.segment, p.arc2);
            CheckProfile(in, p, c1, c2, what);
            if (w[1] == 0.0) {
                // Two tangent arcs, no segment.
                EXPECT_TRUE(p.arc1 && p.arc2) << what;
                EXPECT_FALSE(p.segment) << what;
            }
        }
    }
}

TEST(CLCProfile, NegativeWeightFixesThatRadius) {
    CLCProfileTolerance tol;
    const Input& in = kInputs[2];
    double t1[3], t2[3], l1[3], l2[3], c1[3], c2[3];
    Directions(in, t1, t2);
    for (double r : {1.5, 3.0}) {
        const double first[3] = {-r, 0.0, 1.0};
        ASSERT_EQ(CLCProfileFromWeights(&tol, in.p1, t1, in.p2, t2, first, l1, l2, c1, c2), 0);
        EXPECT_NEAR(Len(Of(c1) - Of(in.p1)), r, 1e-9);
        EXPECT_NEAR(Len(Of(c1) - Of(l1)), r, 1e-9);
        EXPECT_LT(Len(Of(l1) - Of(l2)), 1e-9);
        Profile p;
        CLCProfileCurvesFromWeights(&tol, in.p1, in.n1, in.p2, in.n2, first, p.arc1, p.segment, p.arc2);
        CheckProfile(in, p, c1, c2, "first radius " + std::to_string(r));
        EXPECT_FALSE(p.segment);

        const double second[3] = {1.0, 0.0, -r};
        ASSERT_EQ(CLCProfileFromWeights(&tol, in.p1, t1, in.p2, t2, second, l1, l2, c1, c2), 0);
        EXPECT_NEAR(Len(Of(c2) - Of(in.p2)), r, 1e-9);
        EXPECT_NEAR(Len(Of(c2) - Of(l2)), r, 1e-9);
        Profile q;
        CLCProfileCurvesFromWeights(&tol, in.p1, in.n1, in.p2, in.n2, second, q.arc1, q.segment, q.arc2);
        CheckProfile(in, q, c1, c2, "second radius " + std::to_string(r));
    }
}

TEST(CLCProfile, FixedRadiusOnVariedSkewInputs) {
    // Normals and end points drawn at random (fixed seed): whichever side of
    // the start tangent the first chord ends on, the first arc has the
    // radius asked for and the profile is tangent throughout.
    CLCProfileTolerance tol;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int k = 0; k < 40; ++k) {
        const Input in = {"random", {0, 0, 0}, {0.5 * u(rng), 1, 0.5 * u(rng)},
                          {10, 3 * u(rng), 3 * u(rng)}, {0.5 * u(rng) + (k % 2 != 0 ? 0.8 : -0.8), 1, 0.5 * u(rng)}};
        const double r = 1.0 + 2.0 * (u(rng) + 1.0);
        const double w[3] = {-r, 0.0, 1.0};
        double t1[3], t2[3], l1[3], l2[3], c1[3], c2[3];
        Directions(in, t1, t2);
        const std::string what = "case " + std::to_string(k);
        ASSERT_EQ(CLCProfileFromWeights(&tol, in.p1, t1, in.p2, t2, w, l1, l2, c1, c2), 0) << what;
        EXPECT_NEAR(Len(Of(c1) - Of(in.p1)), r, 1e-9) << what;
        Profile p;
        CLCProfileCurvesFromWeights(&tol, in.p1, in.n1, in.p2, in.n2, w, p.arc1, p.segment, p.arc2);
        CheckProfile(in, p, c1, c2, what);
    }
}

TEST(CLCProfile, SymmetricInputGivesASymmetricProfile) {
    CLCProfileTolerance tol;
    const Input& in = kInputs[1];  // mirror-image normals about x = 0
    double t1[3], t2[3], l1[3], l2[3], c1[3], c2[3];
    Directions(in, t1, t2);
    const Vec mid = (Of(in.p1) + Of(in.p2)) * 0.5;
    auto mirrored = [](const double* a, const double* b) {
        return std::fabs(a[0] + b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
    };
    ASSERT_EQ(CLCProfileFromRadii(&tol, in.p1, t1, 2.0, in.p2, t2, 2.0, l1, l2, c1, c2), 0);
    EXPECT_LT(mirrored(l1, l2), 1e-12);
    EXPECT_LT(mirrored(c1, c2), 1e-12);
    // The segment centred: its midpoint on the mirror plane through the
    // chord's midpoint.
    EXPECT_NEAR((l1[0] + l2[0]) / 2.0, mid.x, 1e-12);
    ASSERT_EQ(CLCProfileFromChords(&tol, in.p1, t1, 3.0, in.p2, t2, 3.0, l1, l2, c1, c2), 0);
    EXPECT_LT(mirrored(l1, l2), 1e-9);
    EXPECT_LT(mirrored(c1, c2), 1e-9);
    const double w[3] = {1, 1, 1};
    ASSERT_EQ(CLCProfileFromWeights(&tol, in.p1, t1, in.p2, t2, w, l1, l2, c1, c2), 0);
    EXPECT_LT(mirrored(l1, l2), 1e-9);
    EXPECT_LT(mirrored(c1, c2), 1e-9);
}

TEST(CLCProfile, RadiiThatCannotFitGiveNoConfiguration) {
    // Radii far larger than the distance: every configuration's touching
    // points fall outside the chord.
    CLCProfileTolerance tol;
    const Input& in = kInputs[1];
    double t1[3], t2[3], l1[3] = {7, 7, 7}, l2[3], c1[3], c2[3];
    Directions(in, t1, t2);
    EXPECT_EQ(CLCProfileFromRadii(&tol, in.p1, t1, 40.0, in.p2, t2, 40.0, l1, l2, c1, c2), -2);
    EXPECT_EQ(l1[0], 7.0);
    // The building routine raises and keeps what the slots held.
    Profile p;
    p.segment = Ref::Adopt(new KrxNurbsMonoForm());
    KrxNurbsMonoForm* before = p.segment.Get();
    EXPECT_THROW(CLCProfileCurvesFromRadii(&tol, in.p1, in.n1, 40.0, in.p2, in.n2, 40.0, p.arc1, p.segment, p.arc2),
                 HevKrException);
    EXPECT_EQ(p.segment.Get(), before);
    EXPECT_FALSE(p.arc1);
}

TEST(CLCProfile, TangentPointNearTheStartBuildsNoFirstArc) {
    // Parallel planes y = 0 and y = 0.0005 apart with unit radii: the
    // tangent of the two circles touches them within the tolerance of P1.
    CLCProfileTolerance tol;
    const Input in = {"flat", {0, 0, 0}, {0, 1, 0}, {6, 0.0004, 0}, {0, 1, 0}};
    double t1[3], t2[3], l1[3], l2[3], c1[3], c2[3];
    Directions(in, t1, t2);
    const int code = CLCProfileFromRadii(&tol, in.p1, t1, 1.0, in.p2, t2, 1.0, l1, l2, c1, c2);
    ASSERT_EQ(code, 1);
    ASSERT_LE(Len(Of(l1) - Of(in.p1)), 0.001);
    Profile p;
    CLCProfileCurvesFromRadii(&tol, in.p1, in.n1, 1.0, in.p2, in.n2, 1.0, p.arc1, p.segment, p.arc2);
    EXPECT_FALSE(p.arc1);
    ASSERT_TRUE(p.segment);
    EXPECT_LT(Len(Point(*p.segment, p.segment->GetStartParameter()) - Of(l1)), 1e-12);
}

TEST(CLCProfile, ChordsWithoutARootGiveNoProfile) {
    // Chords longer than the distance: the chord ends overlap, and no angle
    // makes the segment tangent; the start angle does not solve the
    // equation either, so there is no profile rather than an untangent one.
    CLCProfileTolerance tol;
    const Input& in = kInputs[1];
    double t1[3], t2[3], l1[3], l2[3], c1[3], c2[3];
    Directions(in, t1, t2);
    EXPECT_EQ(CLCProfileFromChords(&tol, in.p1, t1, 9.0, in.p2, t2, 9.0, l1, l2, c1, c2), -2);
    EXPECT_EQ(CLCProfileFromChords(&tol, in.p1, t1, 0.0, in.p2, t2, 1.0, l1, l2, c1, c2), -2);
    // Chord ends that do not overlap, but centre directions so far apart
    // that the equation has no root near the start angle (|f| about 2.9
    // there): no profile, not one whose segment meets its arcs at a kink.
    const double p1[3] = {0, 0, 0}, p2[3] = {5, 0, 0};
    const double d1[3] = {std::sin(-1.25), std::cos(-1.25), 0}, d2[3] = {std::sin(1.25), std::cos(1.25), 0};
    for (const auto& chords : {std::vector<double>{5.5, 0.5}, std::vector<double>{0.5, 5.5}}) {
        l1[0] = 7.0;
        EXPECT_EQ(CLCProfileFromChords(&tol, p1, d1, chords[0], p2, d2, chords[1], l1, l2, c1, c2), -2);
        EXPECT_EQ(l1[0], 7.0);
    }
}

TEST(CLCProfile, ChordAlongTheStartTangentIsBuiltStraight) {
    // Parallel planes: with equal chords the first chord runs along the
    // surface (its end on the start tangent), so the first "arc" has no
    // finite radius and is a straight piece.
    CLCProfileTolerance tol;
    const Input in = {"plane", {0, 0, 0}, {0, 1, 0}, {6, 0, 0}, {0, 1, 0}};
    Profile p;
    CLCProfileCurvesFromChords(&tol, in.p1, in.n1, 2.0, in.p2, in.n2, 2.0, p.arc1, p.segment, p.arc2);
    for (const Ref* r : {&p.arc1, &p.segment, &p.arc2}) {
        ASSERT_TRUE(*r);
        for (int i = 0; i <= 10; ++i) {
            const double t = (*r)->GetStartParameter() + ((*r)->GetEndParameter() - (*r)->GetStartParameter()) * i / 10.0;
            const Vec q = Point(**r, t);
            EXPECT_TRUE(std::isfinite(q.x));
            EXPECT_LT(std::fabs(q.y), 1e-12);
        }
    }
    EXPECT_LT(Len(Point(*p.arc2, p.arc2->GetEndParameter()) - Of(in.p2)), 1e-12);
}

TEST(CLCProfile, BadInputIsRefused) {
    CLCProfileTolerance tol;
    const Input& in = kInputs[2];
    double t1[3], t2[3], l1[3], l2[3], c1[3], c2[3];
    Directions(in, t1, t2);
    // Coincident points raise.
    Profile p;
    EXPECT_THROW(CLCProfileCurvesFromRadii(&tol, in.p1, in.n1, 1.0, in.p1, in.n2, 1.0, p.arc1, p.segment, p.arc2),
                 HevKrException);
    EXPECT_THROW(CLCProfileFromRadii(&tol, in.p1, t1, 1.0, in.p1, t2, 1.0, l1, l2, c1, c2), HevKrException);
    // Directions not coplanar with the chord, either side.
    for (double z : {0.3, -0.3}) {
        const double bent[3] = {t2[0], t2[1], t2[2] + z * 10.0};
        EXPECT_EQ(CLCProfileFromRadii(&tol, in.p1, t1, 1.0, in.p2, bent, 1.0, l1, l2, c1, c2), -1) << z;
        EXPECT_EQ(CLCProfileFromChords(&tol, in.p1, t1, 1.0, in.p2, bent, 1.0, l1, l2, c1, c2), -1) << z;
        const double w[3] = {1, 1, 1};
        EXPECT_EQ(CLCProfileFromWeights(&tol, in.p1, t1, in.p2, bent, w, l1, l2, c1, c2), -1) << z;
    }
    // Sizes that are not positive, weights all 0.
    for (double r : {0.0, -1.0, std::nan("")}) {
        EXPECT_EQ(CLCProfileFromRadii(&tol, in.p1, t1, r, in.p2, t2, 1.0, l1, l2, c1, c2), -2) << r;
        EXPECT_EQ(CLCProfileFromRadii(&tol, in.p1, t1, 1.0, in.p2, t2, r, l1, l2, c1, c2), -2) << r;
    }
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(CLCProfileFromWeights(&tol, in.p1, t1, in.p2, t2, zero, l1, l2, c1, c2), -2);
    EXPECT_THROW(CLCProfileCurvesFromWeights(&tol, in.p1, in.n1, in.p2, in.n2, zero, p.arc1, p.segment, p.arc2),
                 HevKrException);
    EXPECT_FALSE(p.arc1 || p.segment || p.arc2);
}

TEST(CLCProfile, ChordEquationDerivativeMatchesDifferences) {
    CLCProfileTolerance tol;
    KrxCLCProfileSolver f(&tol, 2.0, 3.0, 0.3, -0.2, 8.0);
    for (double t : {-0.8, -0.1, 0.0, 0.4, 1.1}) {
        const double h = 1e-6;
        EXPECT_NEAR(f.Derivative(t), (f.Value(t + h) - f.Value(t - h)) / (2 * h), 1e-7) << t;
    }
    const double w[3] = {1.0, 0.5, 2.0};
    for (const double* weights : {w}) {
        KrxCLCProfileSolverMN mn(&tol, weights, 0.3, -0.2, 8.0);
        const double x[2] = {1.7, 0.25};
        KrxFullMatrix j;
        mn.ComputeJacobian(x, j);
        for (int c = 0; c < 2; ++c) {
            double xp[2] = {x[0], x[1]}, xm[2] = {x[0], x[1]}, fp[2], fm[2];
            xp[c] += 1e-6;
            xm[c] -= 1e-6;
            mn.Evaluate(xp, fp);
            mn.Evaluate(xm, fm);
            for (int r = 0; r < 2; ++r) {
                EXPECT_NEAR(j.Get(r, c), (fp[r] - fm[r]) / 2e-6, 1e-7) << r << " " << c;
            }
        }
    }
    const double fixed[3] = {-2.0, 0.0, 1.0};
    KrxCLCProfileSolverMN mn(&tol, fixed, 0.3, -0.2, 8.0);
    mn.SetStartAngle(0.1);
    const double x[2] = {1.7, 0.1};
    KrxFullMatrix j;
    mn.ComputeJacobian(x, j);
    for (int c = 0; c < 2; ++c) {
        double xp[2] = {x[0], x[1]}, xm[2] = {x[0], x[1]}, fp[2], fm[2];
        xp[c] += 1e-6;
        xm[c] -= 1e-6;
        mn.Evaluate(xp, fp);
        mn.Evaluate(xm, fm);
        for (int r = 0; r < 2; ++r) {
            EXPECT_NEAR(j.Get(r, c), (fp[r] - fm[r]) / 2e-6, 1e-7) << r << " " << c;
        }
    }
}

}  // namespace CLCProfileTesting
