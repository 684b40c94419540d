// Surface fitting, sweep mode: exact reproduction of sweeps the knot vectors
// can represent, knot refinement for a rotation sweep, and the reported
// deviations against the sweep evaluator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/queries/KrxEvalSweep.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxTestCurves.h"

namespace {

using Vec = std::vector<double>;
using FrameFunction = std::function<void(double x, double* f, double* d1, double* d2)>;

KrxKnotVector Bezier(int order, double a, double b) {
    const double knots[2] = {a, b};
    const int mult[2] = {order, order};
    return KrxKnotVector(order, 2, knots, mult);
}

KrxKnotVector ProfileKnots() {
    const double knots[3] = {0.0, 0.5, 1.0};
    const int mult[3] = {4, 1, 4};
    return KrxKnotVector(4, 3, knots, mult);  // five control points
}

// Cubic profile in the local (x, y) plane; control point 0 at the first
// reference point, control point 4 at distance 0 from the axis of the
// rotation sweep below (its swept derivative vanishes).
const Vec kProfile = {0, 0, 0, 1, 2, 0, 2, -1, 0, 3, 1, 0, -4, 0.5, 0};

// A sweep: profile, frame table and evaluator, the table sampled exactly at
// `steps` + 1 parameters on [a, b].
struct Sweep {
    Sweep(double a, double b, int steps, const FrameFunction& frame)
        : curve(HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(kProfile, ProfileKnots(), 3, 1, false))),
          profile(*curve, Krx3DPoint(), Krx3x3Matrix(), Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0),
                  Krx3DPoint(0, 1, 0)) {
        table.Reset(steps + 1, 9, true);
        double f[9], d1[9], d2[9];
        for (int i = 0; i <= steps; ++i) {
            const double x = a + (b - a) * i / steps;
            frame(x, f, d1, d2);
            table.AddSample(x, f, d1, d2);
        }
        evaluator = KrxEvalSweep(&profile, &table);
    }
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    KrxNurbsProfile profile;
    KrxInterpol table;
    KrxEvalSweep evaluator;
};

// Origin on the given polynomial path, fixed axes A = e_y, B = e_z.
FrameFunction FixedFrameAlong(std::function<void(double, double*, double*, double*)> path) {
    return [path](double x, double* f, double* d1, double* d2) {
        path(x, f, d1, d2);
        for (int i = 0; i < 3; ++i) {
            f[3 + i] = f[i] + (i == 1 ? 1.0 : 0.0);
            f[6 + i] = f[i] + (i == 2 ? 1.0 : 0.0);
            d1[3 + i] = d1[6 + i] = d1[i];
            d2[3 + i] = d2[6 + i] = d2[i];
        }
    };
}

void StraightPath(double x, double* o, double* d1, double* d2) {
    const double dir[3] = {2.0, -1.0, 0.5};
    for (int i = 0; i < 3; ++i) {
        o[i] = 1.0 + dir[i] * x;
        d1[i] = dir[i];
        d2[i] = 0.0;
    }
}

void CubicPath(double x, double* o, double* d1, double* d2) {
    o[0] = x;
    o[1] = x * x - 0.5 * x;
    o[2] = x * x * x;
    d1[0] = 1.0;
    d1[1] = 2.0 * x - 0.5;
    d1[2] = 3.0 * x * x;
    d2[0] = 0.0;
    d2[1] = 2.0;
    d2[2] = 6.0 * x;
}

// Circle of radius 4 about the z axis, A radial, B = e_z: the profile turns
// about the axis, and profile control point 4 (local x = -4, placed
// at radius 4 - 4 = 0 along -A) stays on it.
void CircleFrame(double x, double* f, double* d1, double* d2) {
    KrxTestCurves::CircularSweepFrame(4.0, 1.5, x, f, d1, d2);
}

HevKrRefPtr<KrxDiParFitting120> MakeFitting(Sweep& sweep, const KrxKnotVector& knotsU) {
    HevKrRefPtr<KrxDiParFitting120> fitting;
    CreateSweepDiParFitting(fitting, sweep.evaluator, knotsU, ProfileKnots(), nullptr);
    return fitting;
}

struct Errors {
    double position = 0.0;
    double derivative = 0.0;
};

// Largest position error and relative derivative error of the fitted rows
// against the evaluator at the given parameters.
Errors MeasureAgainstEvaluator(KrxDiParFitting& fitting, KrxEvalSweep& evaluator, const Vec& us) {
    const KrxKnotVector& knotsU = fitting.GetSweepKnotVectorU();
    const Krx3AxesArray& net = fitting.GetSweepNet();
    Errors e;
    for (int j = 0; j < net.GetSize2(); ++j) {
        Vec row;
        for (int i = 0; i < net.GetSize1(); ++i) {
            for (int k = 0; k < 3; ++k) {
                row.push_back(net.Get(i, j, k));
            }
        }
        const KrxNurbsMonoForm curve(row, knotsU, 3, 1, false);
        for (double u : us) {
            double p[3], d[3], sp[3], sd[3];
            curve.EvaluateFormRaw(u, true, 0, p, d);
            evaluator.EvaluateControlPoint(u, j, sp, sd);
            const double dp = std::hypot(p[0] - sp[0], p[1] - sp[1], p[2] - sp[2]);
            const double dd = std::hypot(d[0] - sd[0], d[1] - sd[1], d[2] - sd[2]) /
                              (std::hypot(sd[0], sd[1], sd[2]) + 0.001);
            e.position = std::max(e.position, dp);
            e.derivative = std::max(e.derivative, dd);
        }
    }
    return e;
}

Vec SampleParameters(const KrxKnotVector& knots) {
    Vec us;
    knots.GetSampleParameters(us, 1, true, 0, 0);
    return us;
}

TEST(SweepFitting, ReproducesTranslationSweepsExactly) {
    struct Case {
        const char* name;
        void (*path)(double, double*, double*, double*);
    };
    for (const Case& c : {Case{"straight", StraightPath}, Case{"cubic", CubicPath}}) {
        Sweep sweep(0.0, 2.0, 4, FixedFrameAlong(c.path));
        const KrxKnotVector knotsU = Bezier(4, 0.0, 2.0);
        HevKrRefPtr<KrxDiParFitting120> fitting = MakeFitting(sweep, knotsU);
        ASSERT_TRUE(fitting->IsSweepMode());
        fitting->FitSweep(1e-6);
        // Fitted once: no knot was needed.
        EXPECT_TRUE(fitting->GetSweepKnotVectorU().IsEqual(knotsU)) << c.name;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        double position = -5.0, tangent = -5.0;
        fitting->GetResultSurface(surface, &position, &tangent);
        ASSERT_TRUE(surface) << c.name;
        EXPECT_LT(position, 1e-12) << c.name;
        EXPECT_LT(tangent, 1e-12) << c.name;
        EXPECT_GE(position, 0.0);
        // The surface is the swept profile everywhere, not only at samples.
        for (double u : {0.0, 0.37, 1.2, 2.0}) {
            for (double v : {0.0, 0.25, 0.6, 1.0}) {
                const double uv[2] = {u, v};
                double s[3], e[3], ex[3], es[3];
                surface->EvaluateRaw(uv, true, true, s);
                sweep.evaluator.EvaluateSurface(uv, e, ex, es);
                EXPECT_NEAR(e[0], s[0], 1e-11) << c.name;
                EXPECT_NEAR(e[1], s[1], 1e-11) << c.name;
                EXPECT_NEAR(e[2], s[2], 1e-11) << c.name;
            }
        }
    }
}

TEST(SweepFitting, RotationSweepRefinesUntilWithinTolerance) {
    Sweep sweep(0.0, 2.0, 40, CircleFrame);
    const double tolerance = 1e-4;
    HevKrRefPtr<KrxDiParFitting120> fitting = MakeFitting(sweep, Bezier(4, 0.0, 2.0));
    fitting->FitSweep(tolerance);
    const KrxKnotVector& knots = fitting->GetSweepKnotVectorU();
    EXPECT_GT(knots.GetNumberOfKnots(), 2);
    // Order 4: inserted knots are simple.
    for (int k = 1; k + 1 < knots.GetNumberOfKnots(); ++k) {
        EXPECT_EQ(1, knots.GetMultiplicity(k));
    }
    double position = -5.0, tangent = -5.0;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    fitting->GetResultSurface(surface, &position, &tangent);
    ASSERT_TRUE(surface);
    EXPECT_EQ(knots.GetNumberOfControlPoints(), surface->GetKnotVectorU().GetNumberOfControlPoints());
    // The reported deviations are the true maxima against the evaluator at
    // the sample parameters of the final knot vector.
    const Errors e = MeasureAgainstEvaluator(*fitting, sweep.evaluator, SampleParameters(knots));
    EXPECT_NEAR(e.position, position, 1e-12);
    EXPECT_NEAR(e.derivative, tangent, 1e-12);
    EXPECT_LE(position, tolerance);
    EXPECT_LE(tangent, 0.00872664626);
    EXPECT_GT(position, 0.0);
    // The ends are held exactly.
    const Errors ends = MeasureAgainstEvaluator(*fitting, sweep.evaluator, {0.0, 2.0});
    EXPECT_LT(ends.position, 1e-12);
    EXPECT_LT(ends.derivative, 1e-11);
}

TEST(SweepFitting, HighOrderInsertsKnotsOfMultiplicityFour) {
    Sweep sweep(0.0, 3.0, 60, CircleFrame);
    HevKrRefPtr<KrxDiParFitting120> fitting = MakeFitting(sweep, Bezier(8, 0.0, 3.0));
    fitting->FitSweep(1e-7);
    const KrxKnotVector& knots = fitting->GetSweepKnotVectorU();
    ASSERT_GT(knots.GetNumberOfKnots(), 2);
    for (int k = 1; k + 1 < knots.GetNumberOfKnots(); ++k) {
        EXPECT_EQ(4, knots.GetMultiplicity(k));
    }
}

TEST(SweepFitting, AtMostFiveFitsAndTheLastCoversEverySample) {
    Sweep sweep(0.0, 3.0, 60, CircleFrame);
    HevKrRefPtr<KrxDiParFitting120> fitting = MakeFitting(sweep, Bezier(4, 0.0, 3.0));
    const double tolerance = 1e-13;  // out of reach
    fitting->FitSweep(tolerance);
    const KrxKnotVector& knots = fitting->GetSweepKnotVectorU();
    // Four refinement passes at most split every span four times.
    EXPECT_LE(knots.GetNumberOfSpans(), 16);
    EXPECT_GT(knots.GetNumberOfSpans(), 1);
    double position = -5.0, tangent = -5.0;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    fitting->GetResultSurface(surface, &position, &tangent);
    EXPECT_GT(position, tolerance);
    const Errors e = MeasureAgainstEvaluator(*fitting, sweep.evaluator, SampleParameters(knots));
    EXPECT_NEAR(e.position, position, 1e-12);
    EXPECT_NEAR(e.derivative, tangent, 1e-12);
}

TEST(SweepFitting, NoSurfaceBeforeTheFitAndNothingOutsideTheSweepMode) {
    Sweep sweep(0.0, 1.0, 4, FixedFrameAlong(StraightPath));
    HevKrRefPtr<KrxDiParFitting120> fitting = MakeFitting(sweep, Bezier(4, 0.0, 1.0));
    EXPECT_TRUE(HevKrIsA<KrxDiParFitting>(fitting.Get()));
    HevKrRefPtr<KrxNurbsDiPar> surface;
    fitting->GetResultSurface(surface);
    EXPECT_FALSE(surface);

    // A row-mode fitting ignores FitSweep.
    const KrxKnotVector knotsU = Bezier(4, 0.0, 1.0);
    const KrxKnotVector knotsV = Bezier(2, 0.0, 1.0);
    const Vec parameters = {0.0, 0.3, 0.6, 1.0};
    Vec coordinates;
    for (double u : parameters) {
        for (int form = 0; form < 2; ++form) {
            coordinates.insert(coordinates.end(), {u, static_cast<double>(form), u * u});
        }
    }
    HevKrRefPtr<KrxDiParFitting120> rows;
    CreateDiParFitting(rows, knotsU, knotsV, 3, 2, 4, parameters, coordinates, nullptr);
    EXPECT_FALSE(rows->IsSweepMode());
    rows->FitSweep(1e-3);
    EXPECT_EQ(-1.0, rows->GetPositionDeviation());
    EXPECT_EQ(0, rows->GetSweepNet().GetCount());
}

}  // namespace
