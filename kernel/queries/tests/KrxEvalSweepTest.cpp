// Sweep evaluation: swept control points for translation and rotation
// sweeps, their derivatives along the sweep, the frame cache, mixed profiles
// and degenerate frames.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/queries/KrxEvalSweep.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "testing/KrxTestCurves.h"

namespace {

using Vec = std::vector<double>;
// The frame (O, PA, PB and optionally lambda) at x with first and second
// derivatives, each `dimension` values.
using FrameFunction = std::function<void(double x, double* f, double* d1, double* d2)>;

// A frame table sampled exactly (values, first and second derivatives) at
// every step on [a, b].
void FillTable(KrxInterpol& table, int dimension, double a, double b, int steps, const FrameFunction& frame) {
    table.Reset(steps + 1, dimension, true);
    Vec f(static_cast<size_t>(dimension)), d1(f), d2(f);
    for (int i = 0; i <= steps; ++i) {
        const double x = a + (b - a) * i / steps;
        frame(x, f.data(), d1.data(), d2.data());
        table.AddSample(x, f.data(), d1.data(), d2.data());
    }
}

KrxKnotVector CubicKnots() {
    const double knots[3] = {0.0, 0.5, 1.0};
    const int mult[3] = {4, 1, 4};
    return KrxKnotVector(4, 3, knots, mult);  // five control points
}

HevKrRefPtr<KrxNurbsMonoForm> Curve(const Vec& points) {
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(points, CubicKnots(), 3, 1, false));
}

// Profile in the local (x, y) plane; control point 0 is the first reference
// point (the origin).
const Vec kProfileA = {0, 0, 0, 1, 2, 0, 2, -1, 0, 3, 1, 0, 4, 0, 0};
const Vec kProfileB = {0, 0, 0, 1, 3, 0, 2, 0, 0, 3, 2, 0, 5, 1, 0};

// Single profile stored with the identity frame; reference points origin,
// e_x and e_y (profile normal e_z, profile direction e_x).
struct SingleProfile {
    explicit SingleProfile(const Vec& points = kProfileA)
        : curve(Curve(points)),
          profile(*curve, Krx3DPoint(), Krx3x3Matrix(), Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0),
                  Krx3DPoint(0, 1, 0)) {}
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    KrxNurbsProfile profile;
};

// Profile A at spine parameter -1 blended linearly into profile B at 1.
struct BlendedFamily {
    BlendedFamily()
        : a(Curve(kProfileA)),
          b(Curve(kProfileB)),
          law(-1.0, 1.0),
          family(law, *a, Krx3DPoint(), Krx3x3Matrix(), Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0),
                 Krx3DPoint(0, 1, 0), 0) {
        family.SetProfile(*b, Krx3DPoint(), Krx3x3Matrix(), 1);
    }
    HevKrRefPtr<KrxNurbsMonoForm> a;
    HevKrRefPtr<KrxNurbsMonoForm> b;
    KrxNurbsBlendLaw law;
    KrxNurbsProfile family;
};

Krx3DVector LocalPoint(const KrxNurbsMonoForm& curve, int i) {
    Krx3DVector p;
    curve.GetControlPointRaw(0, i, p.GetData());
    return p;
}

double Distance(const double* a, const Krx3DVector& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Straight spine along (1, 2, -1) with a fixed frame: A = e_y, B = e_z, so
// the profile normal e_z goes to e_x and the profile direction e_x to e_y
// (and e_y, their cross product, to e_z).
void TranslationFrame(double x, double* f, double* d1, double* d2) {
    const double o[3] = {1 + x, 2 * x, -x};
    const double v[3] = {1, 2, -1};
    for (int i = 0; i < 3; ++i) {
        f[i] = o[i];
        f[3 + i] = o[i] + (i == 1 ? 2.0 : 0.0);  // PA = O + 2 e_y
        f[6 + i] = o[i] + (i == 2 ? 0.5 : 0.0);  // PB = O + 0.5 e_z
        d1[i] = d1[3 + i] = d1[6 + i] = v[i];
        d2[i] = d2[3 + i] = d2[6 + i] = 0.0;
    }
}

TEST(EvalSweep, TranslationSweepCarriesTheProfileRigidly) {
    SingleProfile s;
    KrxInterpol table;
    FillTable(table, 9, 0.0, 2.0, 4, TranslationFrame);
    KrxEvalSweep sweep(&s.profile, &table);
    for (double x : {0.0, 0.3, 1.25, 2.0}) {
        for (int i = 0; i < 5; ++i) {
            const Krx3DVector p = LocalPoint(*s.curve, i);
            // (p_x, p_y, p_z) lands at O + p_x e_y + p_y e_z + p_z e_x.
            const Krx3DVector expected(1 + x + p[2], 2 * x + p[0], -x + p[1]);
            double point[3], d1[3], d2[3];
            sweep.EvaluateControlPoint(x, i, point, d1, d2);
            EXPECT_LT(Distance(point, expected), 1e-12) << x << " " << i;
            // A constant profile moves with the origin: O' + omega x r, omega = 0.
            EXPECT_LT(Distance(d1, Krx3DVector(1, 2, -1)), 1e-12);
            EXPECT_LT(Distance(d2, Krx3DVector(0, 0, 0)), 1e-12);
        }
    }
}

// Circular spine of radius R about the z axis: A radial, B = e_z, so the
// profile plane contains the axis and the whole frame turns about e_z.
constexpr double kR = 3.0;
void CircleFrame(double x, double* f, double* d1, double* d2) {
    KrxTestCurves::CircularSweepFrame(kR, 2.0, x, f, d1, d2);
}

Krx3DVector RotateZ(const Krx3DVector& p, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {c * p[0] - s * p[1], s * p[0] + c * p[1], p[2]};
}

TEST(EvalSweep, RotationSweepPutsControlPointsOnCircles) {
    SingleProfile s;
    KrxInterpol table;
    FillTable(table, 9, 0.0, 3.0, 60, CircleFrame);
    KrxEvalSweep sweep(&s.profile, &table);
    for (int i = 0; i < 5; ++i) {
        double start[3];
        sweep.EvaluateControlPoint(0.0, i, start);
        const Krx3DVector p0(start);
        for (double x : {0.4, 1.1, 2.35, 3.0}) {
            double point[3], d1[3];
            sweep.EvaluateControlPoint(x, i, point, d1);
            // Turned about the axis by x: on the circle through the start point.
            EXPECT_LT(Distance(point, RotateZ(p0, x)), 1e-9) << x << " " << i;
            // Moving along the circle: e_z x point.
            EXPECT_LT(Distance(d1, Krx3DVector(-point[1], point[0], 0.0)), 1e-8) << x << " " << i;
            EXPECT_NEAR(1.0, sweep.GetAngularVelocity()[2], 1e-9);
        }
    }
    // The control point at the first reference point lands on the origin.
    double point[3];
    sweep.EvaluateControlPoint(0.8, 0, point);
    EXPECT_LT(Distance(point, Krx3DVector(kR * std::cos(0.8), kR * std::sin(0.8), 0.0)), 1e-9);
}

// A general frame: origin on a twisted cubic, A and B turning and
// stretching independently, all polynomial so the table reproduces them.
void TwistedFrame(double x, double* f, double* d1, double* d2) {
    const double o[3] = {x, x * x, x * x * x}, o1[3] = {1, 2 * x, 3 * x * x}, o2[3] = {0, 2, 6 * x};
    const double a[3] = {1, x, 0.5 * x * x}, a1[3] = {0, 1, x}, a2[3] = {0, 0, 1};
    const double b[3] = {-x, 1 + 0.2 * x, 1 - x * x}, b1[3] = {-1, 0.2, -2 * x}, b2[3] = {0, 0, -2};
    for (int i = 0; i < 3; ++i) {
        f[i] = o[i];
        d1[i] = o1[i];
        d2[i] = o2[i];
        f[3 + i] = o[i] + a[i];
        d1[3 + i] = o1[i] + a1[i];
        d2[3 + i] = o2[i] + a2[i];
        f[6 + i] = o[i] + b[i];
        d1[6 + i] = o1[i] + b1[i];
        d2[6 + i] = o2[i] + b2[i];
    }
}

// Lambda(x) = x^2 / 4 appended as the tenth component.
void TwistedFrameWithWeight(double x, double* f, double* d1, double* d2) {
    TwistedFrame(x, f, d1, d2);
    f[9] = 0.25 * x * x;
    d1[9] = 0.5 * x;
    d2[9] = 0.5;
}

// First derivatives match central differences of the points, second
// derivatives central differences of the first ones.
void ExpectDerivativesMatchDifferences(KrxEvalSweep& sweep, double x, int i) {
    const double h = 1e-5;
    double p[3], d1[3], d2[3], pp[3], pm[3], dp[3], dm[3];
    sweep.EvaluateControlPoint(x + h, i, pp, dp);
    sweep.EvaluateControlPoint(x - h, i, pm, dm);
    sweep.EvaluateControlPoint(x, i, p, d1, d2);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR((pp[k] - pm[k]) / (2 * h), d1[k], 1e-7) << x << " " << i << " " << k;
        EXPECT_NEAR((dp[k] - dm[k]) / (2 * h), d2[k], 1e-6) << x << " " << i << " " << k;
    }
}

TEST(EvalSweep, DerivativesAlongATurningFrameMatchDifferences) {
    SingleProfile s;
    KrxInterpol table;
    FillTable(table, 9, -1.0, 1.0, 8, TwistedFrame);
    KrxEvalSweep sweep(&s.profile, &table);
    for (double x : {-0.7, 0.1, 0.55}) {
        for (int i = 0; i < 5; ++i) {
            ExpectDerivativesMatchDifferences(sweep, x, i);
        }
        // The frame is a rotation: profile distances are kept.
        double p0[3], p3[3];
        sweep.EvaluateControlPoint(x, 0, p0);
        sweep.EvaluateControlPoint(x, 3, p3);
        EXPECT_NEAR((LocalPoint(*s.curve, 3) - LocalPoint(*s.curve, 0)).Length(),
                    Distance(p3, Krx3DVector(p0)), 1e-12);
        EXPECT_NEAR(1.0, sweep.GetFrameMatrix().Determinant(), 1e-12);
    }
}

TEST(EvalSweep, BlendedFamilyAndMixedProfilesFollowTheirWeights) {
    // A family mixed linearly along the spine, and a node mixing it with a
    // single profile through lambda(x).
    BlendedFamily blend;
    const HevKrRefPtr<KrxNurbsMonoForm>& a = blend.a;
    const HevKrRefPtr<KrxNurbsMonoForm>& b = blend.b;
    KrxNurbsProfile& family = blend.family;
    SingleProfile other(kProfileB);
    KrxNurbsProfile node(&family, &other.profile, true);

    KrxInterpol table9;
    FillTable(table9, 9, -1.0, 1.0, 8, TwistedFrame);
    KrxEvalSweep single(&family, &table9);
    KrxInterpol table10;
    FillTable(table10, 10, -1.0, 1.0, 8, TwistedFrameWithWeight);
    KrxEvalSweep mixed(&node, &table10);
    EXPECT_EQ(&family, mixed.GetFirstProfile());
    EXPECT_EQ(&other.profile, mixed.GetSecondProfile());

    for (double x : {-0.6, 0.2, 0.9}) {
        for (int i = 0; i < 5; ++i) {
            ExpectDerivativesMatchDifferences(single, x, i);
            ExpectDerivativesMatchDifferences(mixed, x, i);
            // The mixed point is the weighted mix of the two profiles placed
            // in the same frame.
            const double u = (x + 1.0) / 2.0;
            const double lambda = 0.25 * x * x;
            const Krx3DVector pa = LocalPoint(*a, i), pb = LocalPoint(*b, i);
            const Krx3DVector blended = pa * (1 - u) + pb * u;
            const Krx3DVector local = blended * (1 - lambda) + pb * lambda;
            double point[3];
            mixed.EvaluateControlPoint(x, i, point);
            EXPECT_NEAR(lambda, mixed.GetWeight2(), 1e-12);
            const Krx3DVector expected =
                Krx3DVector(mixed.GetOrigin().GetData()) + mixed.GetFrameMatrix() * local;
            EXPECT_LT(Distance(point, expected), 1e-12);
        }
    }
}

TEST(EvalSweep, SurfaceDerivativesMatchDifferences) {
    BlendedFamily blend;
    SingleProfile other(kProfileB);
    KrxNurbsProfile node(&blend.family, &other.profile, false);
    KrxInterpol table;
    FillTable(table, 10, -1.0, 1.0, 8, TwistedFrameWithWeight);
    KrxEvalSweep sweep(&node, &table);
    const double h = 1e-5;
    for (const std::array<double, 2>& at : {std::array<double, 2>{-0.4, 0.3}, std::array<double, 2>{0.7, 0.8}}) {
        const double xs[2] = {at[0], at[1]};
        double p[3], dx[3], ds[3], dxx[3], dxs[3], dss[3];
        sweep.EvaluateSurface(xs, p, dx, ds, dxx, dxs, dss);
        const double xp[2] = {xs[0] + h, xs[1]}, xm[2] = {xs[0] - h, xs[1]};
        const double sp[2] = {xs[0], xs[1] + h}, sm[2] = {xs[0], xs[1] - h};
        double pxp[3], pxm[3], psp[3], psm[3], dxp[3], dxm[3], dsp[3], dsm[3], n1[3], n2[3];
        sweep.EvaluateSurface(xp, pxp, dxp, n1);
        sweep.EvaluateSurface(xm, pxm, dxm, n2);
        sweep.EvaluateSurface(sp, psp, n1, dsp);
        sweep.EvaluateSurface(sm, psm, n2, dsm);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR((pxp[k] - pxm[k]) / (2 * h), dx[k], 1e-7);
            EXPECT_NEAR((psp[k] - psm[k]) / (2 * h), ds[k], 1e-7);
            EXPECT_NEAR((dxp[k] - dxm[k]) / (2 * h), dxx[k], 1e-6);
            EXPECT_NEAR((dsp[k] - dsm[k]) / (2 * h), dss[k], 1e-6);
        }
        // Mixed derivative: d/dx of d/ds.
        double dsx1[3], dsx2[3];
        sweep.EvaluateSurface(xp, n1, n2, dsx1);
        sweep.EvaluateSurface(xm, n1, n2, dsx2);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR((dsx1[k] - dsx2[k]) / (2 * h), dxs[k], 1e-6);
        }
    }
}

TEST(EvalSweep, FrameIsUpdatedOncePerParameter) {
    SingleProfile s;
    KrxInterpol table;
    FillTable(table, 9, -1.0, 1.0, 8, TwistedFrame);
    KrxEvalSweep sweep(&s.profile, &table);
    double p[3], d1[3], d2[3];
    for (int i = 0; i < 5; ++i) {
        sweep.EvaluateControlPoint(0.3, i, p, d1);
    }
    EXPECT_EQ(1, sweep.GetFrameUpdateCount());
    EXPECT_TRUE(sweep.IsSecondOrderMissing());
    // Second derivatives after first-order calls: one more update, order 2.
    sweep.EvaluateControlPoint(0.3, 2, p, d1, d2);
    EXPECT_EQ(2, sweep.GetFrameUpdateCount());
    EXPECT_FALSE(sweep.IsSecondOrderMissing());
    sweep.EvaluateControlPoint(0.3, 4, p, d1);
    EXPECT_EQ(2, sweep.GetFrameUpdateCount());
    // Alternating parameters update every time.
    for (int k = 0; k < 4; ++k) {
        sweep.EvaluateControlPoint(k % 2 == 0 ? -0.5 : 0.5, 1, p, d1);
    }
    EXPECT_EQ(6, sweep.GetFrameUpdateCount());
}

TEST(EvalSweep, CachedAndCopiedEvaluatorsGiveIdenticalResults) {
    BlendedFamily blend;
    KrxNurbsProfile& family = blend.family;
    KrxInterpol table;
    FillTable(table, 9, -1.0, 1.0, 8, TwistedFrame);
    KrxEvalSweep sweep(&family, &table);
    double first[3], firstD[3];
    sweep.EvaluateControlPoint(0.3, 3, first, firstD);
    // The copy moves the shared profile's blend to another x; the original,
    // still cached at 0.3, must not read that blend.
    KrxEvalSweep copy(sweep);
    double other[3], again[3], againD[3];
    copy.EvaluateControlPoint(-0.75, 3, other);
    sweep.EvaluateControlPoint(0.3, 3, again, againD);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(first[k], again[k]);
        EXPECT_EQ(firstD[k], againD[k]);
    }
    KrxEvalSweep fresh(&family, &table);
    double freshP[3], freshD[3];
    fresh.EvaluateControlPoint(0.3, 3, freshP, freshD);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(first[k], freshP[k]);
        EXPECT_EQ(firstD[k], freshD[k]);
    }
    EXPECT_NE(first[0], other[0]);
}

TEST(EvalSweep, DegenerateFramesAndBadInputs) {
    SingleProfile s;
    KrxInterpol table;
    // B parallel to A: no plane.
    FillTable(table, 9, 0.0, 1.0, 2, [](double x, double* f, double* d1, double* d2) {
        TranslationFrame(x, f, d1, d2);
        for (int i = 0; i < 3; ++i) {
            f[6 + i] = f[i] + 2.0 * (f[3 + i] - f[i]);
        }
    });
    KrxEvalSweep sweep(&s.profile, &table);
    double p[3] = {7, 7, 7}, d1[3];
    EXPECT_THROW(sweep.EvaluateControlPoint(0.5, 1, p, d1), HevKrException);
    EXPECT_THROW(sweep.UpdateFrame(0.5, 2), HevKrException);
    EXPECT_NO_THROW(sweep.UpdateFrame(0.5, 0));

    // A table with too few samples or components cannot give a frame.
    KrxInterpol empty;
    empty.Reset(4, 9, true);
    KrxEvalSweep noSamples(&s.profile, &empty);
    EXPECT_THROW(noSamples.EvaluateControlPoint(0.5, 1, p, d1), HevKrException);
    KrxInterpol narrow;
    FillTable(narrow, 6, 0.0, 1.0, 2, [](double, double* f, double* d1v, double* d2v) {
        for (int i = 0; i < 6; ++i) {
            f[i] = d1v[i] = d2v[i] = 0.0;
        }
    });
    KrxEvalSweep fewComponents(&s.profile, &narrow);
    EXPECT_THROW(fewComponents.EvaluateControlPoint(0.5, 1, p, d1), HevKrException);

    // An index outside the profile writes nothing.
    KrxInterpol good;
    FillTable(good, 9, 0.0, 1.0, 2, TranslationFrame);
    KrxEvalSweep ok(&s.profile, &good);
    double q[3] = {7, 7, 7};
    ok.EvaluateControlPoint(0.5, 5, q, d1);
    ok.EvaluateControlPoint(0.5, -1, q, d1);
    EXPECT_EQ(7.0, q[0]);
    // A default evaluator does nothing.
    KrxEvalSweep none;
    none.EvaluateControlPoint(0.5, 0, q, d1);
    EXPECT_EQ(7.0, q[0]);
}

}  // namespace
