// The fillet computation base: segment bookkeeping, and the geometry of the
// fillet surface swept by the circular sections of a traced segment (the
// segments here are traced from the radius-or-chord function on supports
// whose fillets are known in closed form).
#include "kernel/fillets/KrxGeoFillet.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/HevKrException.h"
#include "kernel/fillets/KrxRadiusOrChordFunc.h"
#include "kernel/fillets/tests/FilletTestSupports.h"

namespace {

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Dist(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A fillet kind for these tests: one segment traced from a given start of a
// given cross-section function; the readers read the interpolation.
class TracedFillet : public KrxGeoFillet {
public:
    // Must be set before Compute, which dereferences it unchecked; start must hold the four
    // surface parameters u, v on the first support and then u, v on the second.
    HevKrRefPtr<KrxRadiusOrChordFunc> function;
    std::vector<double> start;
    double step = 0.25;

    void SetTolerance(double) override {}
    bool Compute() override {
        ResetResults();
        // Fixes the row layout that the readers below rely on: components 0-1 and 2-3 are the
        // contacts' parameters, 4-6 and 7-9 the rail points, 10-12 the centre. Moving the first
        // rail means changing the literal offsets in the Evaluate methods and in GetResultCurves
        // as well.
        SetOffsets(4);
        AddSegment();
        // The segment has to exist before the trace, since the trace fills that segment's own
        // interpolation.
        if (!GetSegmentInterpol(0)->TraceFunction(static_cast<KrxFilletSnapperFunc&>(*function), step,
                                                  start.data(), 20, 6)) {
            // Drops the slot added above, so a failed Compute does not leave a segment without a
            // usable interpolation behind.
            RemoveLastSegment();
            return false;
        }
        return true;
    }
    bool FindSegmentJunction(int a, int b, int* side, unsigned char* atEnd, double* p) override {
        return FindJunction(a, b, GetFirstRailOffset(), side, atEnd, p);
    }
    // Reads the current segment. GetSegmentInterpol gives null for an index past the count, so a
    // successful Compute has to come first.
    void GetDomain(double* first, double* last) override {
        KrxInterpol* i = GetSegmentInterpol(GetCurrentSegment());
        *first = i->GetStartParameter();
        *last = i->GetEndParameter();
    }
    // This and the readers below evaluate with order 0 and ignore the derivative pointers. A
    // caller that passes derivative arrays here gets them back unwritten.
    void EvaluateFirstContact(double t, double* uv, double*, double*) override { EvaluateComponents(t, 0, 2, 0, uv); }
    void EvaluateSecondContact(double t, double* uv, double*, double*) override { EvaluateComponents(t, 2, 2, 0, uv); }
    void EvaluateFirstRail(double t, double* p, double*, double*) override { EvaluateComponents(t, 4, 3, 0, p); }
    void EvaluateSecondRail(double t, double* p, double*, double*) override { EvaluateComponents(t, 7, 3, 0, p); }
    void EvaluateCenter(double t, double* c, double*) override { EvaluateComponents(t, 10, 3, 0, c); }
    double GetChord(double) override { return 0.0; }
    int GetBoundaryCrossingCount() override { return 0; }
    void GetBoundaryCrossing(int, int*, double*) override {}
    // 4 and 7 are the first and second rail offsets, the same layout that Compute sets with
    // SetOffsets(4).
    bool GetResultCurves(std::vector<int>& codes, std::vector<double>& parameters, std::vector<int>& loopSigns,
                         std::vector<double>& loopPairs) override {
        KrxInterpol* i = GetSegmentInterpol(GetCurrentSegment());
        return i->FindContactCurveEvents(4, 7, codes, parameters, loopSigns, loopPairs);
    }
    using KrxGeoFillet::RemoveLastSegment;
};

// Builds a ready-to-trace function. Each normal n, taken at the parameters uv of its surface,
// states the side on which the fillet has to lie; KeepsSide turns that into the orientation flag
// of the surface.
HevKrRefPtr<KrxRadiusOrChordFunc> Function(KrxNurbsDiPar& first, const double* uv1, const double* n1,
                                           KrxNurbsDiPar& second, const double* uv2, const double* n2, double r) {
    HevKrRefPtr<KrxFilletSnapperFunc> base = KrxFilletSnapperFunc::Create(1);
    // The cast is unchecked and relies on Create(1) giving a KrxRadiusOrChordFunc. The result
    // outlives base, so f needs a reference of its own.
    HevKrRefPtr<KrxRadiusOrChordFunc> f(static_cast<KrxRadiusOrChordFunc*>(base.Get()));
    f->SetFirstSurface(&first, fillet_test::KeepsSide(first, uv1[0], uv1[1], n1));
    f->SetSecondSurface(&second, fillet_test::KeepsSide(second, uv2[0], uv2[1], n2));
    // One scratch array serves both surfaces, so each SetBounds call has to stay directly behind
    // the GetSurfaceFilletBounds call that filled it.
    double b[8];
    KrxFilletSnapperFunc::GetSurfaceFilletBounds(first, b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, 0.0);
    f->SetFirstBounds(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
    KrxFilletSnapperFunc::GetSurfaceFilletBounds(second, b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, 0.0);
    f->SetSecondBounds(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
    f->SetRadius(r);
    f->CreateSnappingSolver(false);
    f->SetTolerance(1e-5);
    return f;
}

// Two half planes at an angle, radius r.
struct WedgeFillet {
    // In radians, while the constructor takes degrees. It has to be declared before b, because
    // members are initialised in declaration order and the initialiser of b reads it. The fillet
    // comes last, so it is destroyed before the two surfaces its function was given.
    double angle;
    double r;
    HevKrRefPtr<KrxNurbsDiPar> a = fillet_test::FirstHalfPlane(10.0, 10.0);
    HevKrRefPtr<KrxNurbsDiPar> b;
    TracedFillet fillet;
    WedgeFillet(double degrees, double radius)
        : angle(degrees * M_PI / 180.0), r(radius), b(fillet_test::SecondHalfPlane(angle, 10.0, 10.0)) {
        // Both normals point into the wedge. For 90 degrees n2 is (0, 1, 0); for 60 degrees it is
        // (0, 0.866, -0.5).
        const double n1[3] = {0, 0, 1}, n2[3] = {0, std::sin(angle), -std::cos(angle)};
        const double uv[2] = {5, 5};
        fillet.function = Function(*a, uv, n1, *b, uv, n2, r);
        // Distance from the edge to the tangent points of a circle of radius r. With r = 1.5 this
        // is 2.598 at 60 degrees, 1.5 at 90 and 0.866 at 120, well within the half planes' extent
        // of 10.
        const double contact = r / std::tan(angle / 2);
        // The guess is 0.1 too far out on the first plane and 0.1 too near the edge on the second,
        // so the trace has to correct it before it can start.
        fillet.start = {5.0, contact + 0.1, 5.0, contact - 0.1};
    }
};

// Plane z = 0 with the quarter cylinder of radius 3 standing on it.
struct BaseFillet {
    // R repeats the radius passed to QuarterCylinder on the next line; the start guess is wrong
    // unless both change together.
    double R = 3.0, r;
    HevKrRefPtr<KrxNurbsDiPar> plane, cylinder = fillet_test::QuarterCylinder(3.0, 6.0);
    TracedFillet fillet;
    explicit BaseFillet(double radius) : r(radius) {
        // With the origin at (-10, -10), a plane parameter is the world coordinate plus 10, so uvp
        // = (10, 10) is the cylinder's axis point.
        const double o[3] = {-10, -10, 0}, du[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
        plane = fillet_test::MakePlane(o, du, dv, 0.0, 20.0, 0.0, 20.0);
        const double up[3] = {0, 0, 1}, out[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
        const double uvp[2] = {10, 10}, uvc[2] = {0.5, 1};
        fillet.function = Function(*plane, uvp, up, *cylinder, uvc, out, r);
        // The centre runs at distance R + r from the axis, and the plane contact lies right below
        // it. For r = 0.9, rho is 3.9 and the 45 degree point has x = y = 2.758, so the guess is
        // (12.808, 12.708), 0.05 off each way. On the cylinder the contact is at height r.
        const double rho = R + r;
        fillet.start = {rho * std::sqrt(0.5) + 10.05, rho * std::sqrt(0.5) + 9.95, 0.5, r};
    }
};

}  // namespace

TEST(KrxGeoFillet, FreshFilletAndSegmentSlots) {
    TracedFillet f;
    EXPECT_EQ(f.GetSegmentCount(), 0);
    EXPECT_EQ(f.GetCurrentSegment(), 0);
    // GetCurrentSegment reads 0 even on an empty fillet, so the index alone does not show that a
    // segment exists; selecting 0 is still refused.
    EXPECT_FALSE(f.SetCurrentSegment(0));
    EXPECT_FALSE(f.SetCurrentSegment(-1));
    // TracedFillet does not override these queries, so the values up to gridSampling are the
    // base's defaults. A radius of -1 stands for none, even though the traced function has one.
    EXPECT_EQ(f.GetRadius(1.0), -1.0);
    EXPECT_EQ(f.GetSpineParameter(1.0), 0.0);
    EXPECT_FALSE(f.IsVariable());
    double t = 5.0;
    EXPECT_FALSE(f.FindSpineParameter(0.5, &t));
    EXPECT_EQ(f.GetFirstHoldCurve(), nullptr);
    EXPECT_FALSE(f.gridSampling);
    f.AddSegment();
    f.AddSegment();
    EXPECT_EQ(f.GetSegmentCount(), 2);
    // Adding a segment also makes it the current one.
    EXPECT_EQ(f.GetCurrentSegment(), 1);
    EXPECT_TRUE(f.SetCurrentSegment(0));
    // A refused index leaves the selection as it was, at 0.
    EXPECT_FALSE(f.SetCurrentSegment(2));
    EXPECT_EQ(f.GetCurrentSegment(), 0);
    // A removed segment's objects are reused by the next one.
    KrxInterpol* second = f.GetSegmentInterpol(1);
    f.SetCurrentSegment(1);
    f.RemoveLastSegment();
    EXPECT_EQ(f.GetSegmentCount(), 1);
    EXPECT_EQ(f.GetSegmentInterpol(1), nullptr);
    f.AddSegment();
    // Compared by address: a pointer kept from before a removal can end up describing a different,
    // later segment.
    EXPECT_EQ(f.GetSegmentInterpol(1), second);
    int side = 0;
    unsigned char atEnd = 0;
    double p[2];
    // A segment has no junction with itself, and index 5 is out of range with two segments.
    // Neither segment has been traced at this point.
    EXPECT_FALSE(f.FindSegmentJunction(1, 1, &side, &atEnd, p));
    EXPECT_FALSE(f.FindSegmentJunction(0, 5, &side, &atEnd, p));
    // No current segment: the geometry raises the kernel exception.
    TracedFillet empty;
    double P[3];
    EXPECT_THROW(empty.ComputeSectionArc(0, 0, P, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr),
                 HevKrException);
}

TEST(KrxGeoFillet, SectionArcIsTheCircleOfTheRadius) {
    for (double degrees : {60.0, 90.0, 120.0}) {
        WedgeFillet w(degrees, 1.5);
        ASSERT_TRUE(w.fillet.Compute()) << degrees;
        double t0, t1;
        w.fillet.GetDomain(&t0, &t1);
        // The start lies at parameter 0 and the trace runs both ways from it. These bounds keep
        // the fixed samples 0.0 and 0.77 below inside the domain.
        ASSERT_LT(t0, -1.0);
        ASSERT_GT(t1, 1.0);
        for (double t : {t0 + 0.3, 0.0, 0.77, t1 - 0.3}) {
            double p1[3], p2[3], c[3];
            w.fillet.EvaluateFirstRail(t, p1, nullptr, nullptr);
            w.fillet.EvaluateSecondRail(t, p2, nullptr, nullptr);
            w.fillet.EvaluateCenter(t, c, nullptr);
            for (int k = 0; k <= 20; ++k) {
                // s = -1 is the first rail and s = 1 the second, so k = 0 and k = 20 fall on the
                // rails.
                const double s = -1.0 + 0.1 * k;
                double P[3];
                w.fillet.ComputeSectionArc(s, t, P, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr);
                // The bound is the tolerance given to the function, since the centre is itself an
                // interpolated value.
                EXPECT_NEAR(Dist(P, c), w.r, 1e-5) << degrees << " " << t << " " << s;
                // In the section plane, between the two planes' tangent
                // points: inside the wedge and at least as far from each
                // plane as from the centre's foot.
                EXPECT_NEAR(P[0], c[0], 1e-5);
                if (k == 0) {
                    // Far tighter than the radius check: the arc has to begin on the interpolated
                    // rail itself, not just near the true tangent point.
                    EXPECT_LT(Dist(P, p1), 1e-9);
                }
                if (k == 20) {
                    EXPECT_LT(Dist(P, p2), 1e-9);
                }
            }
            // Order 0 writes one value each, so arrays of one are enough. The expected half angle
            // is 60 degrees for a 60 degree wedge, 45 for 90 and 30 for 120.
            double alpha[1], r[1];
            w.fillet.ComputeSectionFrame(t, 0, nullptr, nullptr, nullptr, alpha, r);
            // Half the opening angle: (pi - angle) / 2.
            EXPECT_NEAR(alpha[0], (M_PI - w.angle) / 2, 1e-5) << degrees;
            EXPECT_NEAR(r[0], w.r, 1e-5);
        }
    }
}

TEST(KrxGeoFillet, ArcDerivativesAgreeWithDifferences) {
    BaseFillet b(0.9);
    ASSERT_TRUE(b.fillet.Compute());
    double t0, t1;
    b.fillet.GetDomain(&t0, &t1);
    const double t = 0.5 * (t0 + t1) + 0.1;
    auto arc = [&](double s, double tt, int which, double* out) {
        double d[10][3];
        b.fillet.ComputeSectionArc(s, tt, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9]);
        for (int i = 0; i < 3; ++i) {
            out[i] = d[which][i];
        }
    };
    // Index of P, Ps, Pt, Pss, Pst, Ptt, Psss, Psst, Pstt, Pttt; each
    // derivative is checked against the difference of the one below it.
    struct Check {
        // Indices into the ten outputs of arc. Entry {4, 1, false}, for example, compares Pst with
        // the difference of Ps along t.
        int derivative, base;
        bool alongS;
    } checks[] = {{1, 0, true}, {2, 0, false}, {3, 1, true},  {4, 1, false}, {5, 2, false},
                  {6, 3, true}, {7, 3, false}, {8, 4, false}, {9, 5, false}};
    const double h = 1e-5;
    // At s = -1 and s = 1 the difference steps to 1e-5 beyond the rails, so the arc must also
    // evaluate slightly outside [-1, 1].
    for (double s : {-1.0, -0.3, 0.0, 0.5, 1.0}) {
        for (const Check& c : checks) {
            double got[3], plus[3], minus[3];
            arc(s, t, c.derivative, got);
            arc(c.alongS ? s + h : s, c.alongS ? t : t + h, c.base, plus);
            arc(c.alongS ? s - h : s, c.alongS ? t : t - h, c.base, minus);
            for (int i = 0; i < 3; ++i) {
                // The allowance grows with the size of the derivative, because the higher ones can
                // be large and an absolute bound would not suit them.
                EXPECT_NEAR(got[i], (plus[i] - minus[i]) / (2 * h), 2e-4 * (1 + std::fabs(got[i])))
                    << "s " << s << " derivative " << c.derivative << " i " << i;
            }
        }
    }
}

TEST(KrxGeoFillet, SurfaceNormalAndShapeMatrix) {
    BaseFillet b(0.9);
    ASSERT_TRUE(b.fillet.Compute());
    double t0, t1;
    b.fillet.GetDomain(&t0, &t1);
    const double t = 0.5 * (t0 + t1) - 0.2;
    for (double s : {-0.8, 0.0, 0.6}) {
        double P[3], n[3], ps[3], pt[3], ns[3], nt[3];
        ASSERT_TRUE(b.fillet.EvaluateSurfaceNormal(s, t, P, n, ps, pt, ns, nt, nullptr, nullptr, nullptr));
        double c[3];
        b.fillet.EvaluateCenter(t, c, nullptr);
        // The fillet is a piece of a torus: its normal is the unit radius.
        double radial[3] = {(P[0] - c[0]) / b.r, (P[1] - c[1]) / b.r, (P[2] - c[2]) / b.r};
        // The absolute value accepts a normal pointing towards the centre or away from it.
        EXPECT_NEAR(std::fabs(Dot(n, radial)), 1.0, 1e-6);
        // Orthogonality is to the tangents returned by the same call, so it holds to rounding and
        // does not depend on the trace tolerance.
        EXPECT_NEAR(Dot(n, ps), 0.0, 1e-12);
        EXPECT_NEAR(Dot(n, pt), 0.0, 1e-12);
        // Normal derivatives against differences of the normal.
        const double h = 1e-5;
        double np[3], nm[3];
        b.fillet.EvaluateSurfaceNormal(s + h, t, nullptr, np, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr);
        b.fillet.EvaluateSurfaceNormal(s - h, t, nullptr, nm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(ns[i], (np[i] - nm[i]) / (2 * h), 1e-6);
        }
        b.fillet.EvaluateSurfaceNormal(s, t + h, nullptr, np, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr);
        b.fillet.EvaluateSurfaceNormal(s, t - h, nullptr, nm, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(nt[i], (np[i] - nm[i]) / (2 * h), 1e-6);
        }
        // Shape matrix: across the section the normal curvature is 1/r in
        // magnitude; its t-derivative against differences.
        double W[6], Wt[6], nt2[3];
        ASSERT_TRUE(b.fillet.EvaluateSurfaceNormalDerivatives(s, t, nullptr, nullptr, W, nt2, Wt, nullptr, nullptr,
                                                              nullptr, nullptr, nullptr));
        // W packs a symmetric 3x3 matrix as xx, xy, yy, xz, yz, zz, and the off-diagonal entries
        // count twice. For v = (1, 1, 0) the result is w[0] + 2 w[1] + w[2].
        auto quad = [](const double* w, const double* v) {
            return w[0] * v[0] * v[0] + 2 * w[1] * v[0] * v[1] + w[2] * v[1] * v[1] + 2 * w[3] * v[0] * v[2] +
                   2 * w[4] * v[1] * v[2] + w[5] * v[2] * v[2];
        };
        // The quadratic form grows with the square of the vector's length, so ps is normalised
        // first. With r = 0.9 the expected curvature is 1.111.
        const double len = std::sqrt(Dot(ps, ps));
        const double u[3] = {ps[0] / len, ps[1] / len, ps[2] / len};
        EXPECT_NEAR(std::fabs(quad(W, u)), 1.0 / b.r, 1e-6);
        for (int i = 0; i < 3; ++i) {
            // Both methods have to give the same t-derivative of the normal, hence the bound near
            // rounding.
            EXPECT_NEAR(nt2[i], nt[i], 1e-12);
        }
        double Wp[6], Wm[6];
        b.fillet.EvaluateSurfaceNormalDerivatives(s, t + h, nullptr, nullptr, Wp, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr);
        b.fillet.EvaluateSurfaceNormalDerivatives(s, t - h, nullptr, nullptr, Wm, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr);
        for (int k = 0; k < 6; ++k) {
            EXPECT_NEAR(Wt[k], (Wp[k] - Wm[k]) / (2 * h), 1e-5) << k;
        }
    }
}

TEST(KrxGeoFillet, RailProjectionsAndPointProjection) {
    WedgeFillet w(90.0, 1.0);
    ASSERT_TRUE(w.fillet.Compute());
    double p1[3];
    w.fillet.EvaluateFirstRail(0.8, p1, nullptr, nullptr);
    double ps[3], pt[3];
    w.fillet.ComputeSectionArc(-1.0, 0.8, nullptr, ps, pt, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr);
    // Built from known coefficients, 2 along ps and -3 along pt, which the projection has to
    // recover as ab. The tangents are taken at s = -1, where the surface meets the first rail.
    const double dir[3] = {2 * ps[0] - 3 * pt[0], 2 * ps[1] - 3 * pt[1], 2 * ps[2] - 3 * pt[2]};
    double t = 0.0, ab[2];
    // t goes in as 0.0, away from the answer 0.8, so returning the input unchanged would fail.
    ASSERT_TRUE(w.fillet.ProjectOnFirstContact(p1, &t, dir, ab));
    EXPECT_NEAR(t, 0.8, 1e-6);
    EXPECT_NEAR(ab[0], 2.0, 1e-6);
    EXPECT_NEAR(ab[1], -3.0, 1e-6);
    // A point off the surface along its normal projects back to its (s, t).
    double P[3], n[3];
    ASSERT_TRUE(w.fillet.EvaluateSurfaceNormal(0.3, 1.4, P, n, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr));
    // An offset of 0.2 is less than the radius 1, so on either side of the surface q stays clear
    // of the centre, where the foot point would not be unique.
    const double q[3] = {P[0] + 0.2 * n[0], P[1] + 0.2 * n[1], P[2] + 0.2 * n[2]};
    double st[2] = {0.0, 1.0};
    ASSERT_TRUE(w.fillet.ProjectPointOnFillet(q, st));
    EXPECT_NEAR(st[0], 0.3, 1e-7);
    EXPECT_NEAR(st[1], 1.4, 1e-7);
}

TEST(KrxGeoFillet, EndCurveMeetsTheRailsAndTheMiddleLine) {
    for (double degrees : {60.0, 90.0, 120.0}) {
        WedgeFillet w(degrees, 1.0);
        ASSERT_TRUE(w.fillet.Compute());
        // Straight across the section at t = 1: the end curve is the arc
        // itself up to the quintic's approximation.
        const double ab1[2] = {1.0, 0.0}, ab2[2] = {1.0, 0.0};
        // Six control points of a quintic; p[0] and p[5] are its ends on the first and second
        // rail.
        double p[6][3] = {};
        ASSERT_TRUE(w.fillet.BuildEndCurve(1.0, ab1, 1.0, ab2, p[0], p[1], p[2], p[3], p[4], p[5])) << degrees;
        double r1[3], r2[3], c[3];
        w.fillet.EvaluateFirstRail(1.0, r1, nullptr, nullptr);
        w.fillet.EvaluateSecondRail(1.0, r2, nullptr, nullptr);
        w.fillet.EvaluateCenter(1.0, c, nullptr);
        EXPECT_LT(Dist(p[0], r1), 1e-9);
        EXPECT_LT(Dist(p[5], r2), 1e-9);
        // The curve stays in the section plane and close to the circle.
        for (int k = 0; k <= 10; ++k) {
            const double u = 0.1 * k;
            double b[3] = {0, 0, 0};
            // Bernstein weights of degree 5, which sum to 1. At u = 0.5 they are 1, 5, 10, 10, 5,
            // 1 over 32.
            const double bern[6] = {std::pow(1 - u, 5), 5 * u * std::pow(1 - u, 4), 10 * u * u * std::pow(1 - u, 3),
                                    10 * u * u * u * (1 - u) * (1 - u), 5 * std::pow(u, 4) * (1 - u), std::pow(u, 5)};
            for (int j = 0; j < 6; ++j) {
                for (int i = 0; i < 3; ++i) {
                    b[i] += bern[j] * p[j][i];
                }
            }
            EXPECT_NEAR(b[0], r1[0], 1e-6);
            EXPECT_NEAR(Dist(b, c), 1.0, 2e-3) << degrees << " " << u;
            if (k == 5) {
                // Halfway the curve has to meet the circle itself, while elsewhere it may deviate
                // by up to 2e-3 of the unit radius.
                EXPECT_NEAR(Dist(b, c), 1.0, 1e-7);
            }
        }
    }
}

TEST(KrxGeoFillet, EndCurveReportsWhenItCannotBeBuilt) {
    WedgeFillet w(90.0, 1.0);
    ASSERT_TRUE(w.fillet.Compute());
    // No end direction at the first rail: there is no tangent to start from.
    const double none[2] = {0.0, 0.0}, across[2] = {1.0, 0.0};
    // Zeroed so that the finiteness check below reads defined values even where the failing call
    // writes nothing.
    double p[6][3] = {};
    EXPECT_FALSE(w.fillet.BuildEndCurve(1.0, none, 1.0, across, p[0], p[1], p[2], p[3], p[4], p[5]));
    for (const auto& q : p) {
        for (double c : q) {
            // A zero direction cannot be normalised; this catches a NaN or infinity from such a
            // division reaching the control points.
            EXPECT_TRUE(std::isfinite(c));
        }
    }
}
