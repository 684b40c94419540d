// Free-knot fitting of curve families: set-up rules, residuals and their
// derivatives, stop tests, knot redistribution and whole runs, each checked
// by plain evaluation of the curves involved.
#include "kernel/fitting/KrxFreeParamCrvFitting.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/linalg/KrxCombinedMatrix.h"
#include "kernel/primitives/KrxVec3.h"
#include "testing/KrxCurveBruteForce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A space curve with a bend: x = s, y = a sin(3 s), z = 0.2 s^2 + shift.
double g_amplitude = 0.3;

// The shift also lifts y by a tenth of itself, so the two curves of a family differ in two
// coordinates: shift 0.5 adds 0.05 to y and 0.5 to z. The amplitude comes from the global
// g_amplitude, which MakeFamily sets, so points sampled after another MakeFamily call follow that
// call's amplitude.
void SampleCurvePoint(double s, double shift, double* p) {
    p[0] = s;
    p[1] = g_amplitude * std::sin(3.0 * s) + 0.1 * shift;
    p[2] = 0.2 * s * s + shift;
}

void SampleCurveTangent(double s, double* d) {
    d[0] = 1.0;
    d[1] = 3.0 * g_amplitude * std::cos(3.0 * s);
    d[2] = 0.4 * s;
}

// Sampled input for two neighbouring curves. Row i of points and directions and entry i of
// parameters belong to the same s, so a test that removes or replaces a row breaks this match on
// purpose.
struct Family {
    Krx2AxesArray points[2];
    Krx2AxesArray directions[2];
    std::vector<double> parameters;
};

// Samples both curves at n evenly spaced values of s from 0 to 1; n must be at least 2 because of
// the division by n - 1. The amplitude stays in g_amplitude after the return, and
// EndDerivativeVectorsAreMetExactly reads it there to work out second derivatives.
void MakeFamily(Family& f, int n, double scale, double amplitude = 0.3) {
    g_amplitude = amplitude;
    for (int c = 0; c < 2; ++c) {
        f.points[c].Resize(n, 3, false);
        f.directions[c].Resize(n, 3, false);
        for (int i = 0; i < n; ++i) {
            const double s = static_cast<double>(i) / (n - 1);
            double p[3], d[3];
            SampleCurvePoint(s, 0.5 * c, p);
            SampleCurveTangent(s, d);
            // The scale is applied to the points alone. A uniform scale does not turn a tangent,
            // so the directions stay valid, and the parameters remain the unscaled s.
            Vec3ScaleInPlace(p, scale);
            f.points[c].SetRow(p, i);
            f.directions[c].SetRow(d, i);
        }
    }
    f.parameters.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        f.parameters[static_cast<size_t>(i)] = static_cast<double>(i) / (n - 1);
    }
}

// Builds a cubic knot vector (order 4) on [0, 1] with fourfold end knots and simple interior ones.
// The interior values must be ascending and lie strictly between 0 and 1, as nothing here sorts or
// checks them. {0.5} gives the knots 0, 0.5, 1 with multiplicities 4, 1, 4, which makes 9 - 4 = 5
// control points.
KrxKnotVector CubicKnots(const std::vector<double>& interior) {
    std::vector<double> knots{0.0};
    std::vector<int> mults{4};
    for (double u : interior) {
        knots.push_back(u);
        mults.push_back(1);
    }
    knots.push_back(1.0);
    mults.push_back(4);
    return KrxKnotVector(4, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// Distance from p to a curve by dense sampling and golden-section refinement.
double BruteDistance(const KrxNurbsMonoForm& curve, const double* p) {
    const Krx3DPoint q(p[0], p[1], p[2]);
    // The search covers the curve's own parameter range, so for a point beyond an end the result
    // is the distance to the end point at best. It uses none of the fit's own parameters, which
    // makes it an independent check.
    return KrxCurveBruteForce::BruteMinimum(
        [&](double t) { return KrxCurveBruteForce::Distance(curve, q, t); }, curve.GetStartParameter(),
        curve.GetEndParameter(), 400);
}

// A knot-plane constraint on the given curve of the family (its segment
// has the curve's index); false when the fit refuses it.
bool AddKnotConstraintOn(KrxFreeParamCrvFitting& fitting, int curve, int knot, const double* point,
                         const double* normal, bool hard) {
    // The fit adds the constraint to whatever curve and segment are current, so both are set
    // first. They stay changed after the return. Using the curve's index as segment index holds
    // for one segment per curve; with two segments the flat index would be 2 * curve + segment.
    fitting.currentCurve = curve;
    fitting.currentSegment = curve;
    return fitting.AddKnotConstraint(knot, point, normal, hard);
}

// Starts the fit, scales its weights and evaluates the residuals at the
// start (all increments 0): x gets the zero increments, r the residuals.
// False when the fit does not start.
bool StartAndEvaluate(KrxFreeParamCrvFitting& fitting, KrxNurbsMonoForm* out, std::vector<double>& x,
                      std::vector<double>& r) {
    if (!fitting.Start(out)) {
        return false;
    }
    // The weights are scaled before the first evaluation because the residuals contain them; tests
    // that compare a residual with a weight read that weight after this call.
    fitting.ApplyWeightScale();
    fitting.BeginSolve(false);
    // The counts are asked for after Start, and both vectors are sized from them. Zero increments
    // mean that r describes the very curves that Start wrote to out, so a test can compare r with
    // evaluations of out.
    x.assign(static_cast<size_t>(fitting.GetVariableCount()), 0.0);
    r.assign(static_cast<size_t>(fitting.GetResidualCount()), 0.0);
    fitting.EvaluateResiduals(x.data(), r.data());
    return true;
}

// Gives both curves the same knot vector and their points. ASSERT_TRUE needs a void function and
// returns from this helper alone, so a refused knot vector is recorded as a failure but does not
// by itself end the calling test.
void SetUpFamily(KrxFreeParamCrvFitting& fitting, Family& f, const KrxKnotVector& knots, bool withDirections) {
    for (int c = 0; c < 2; ++c) {
        fitting.currentCurve = c;
        fitting.currentSegment = c;
        ASSERT_TRUE(fitting.SetKnotVector(knots, 0));
        // Chord length of the points, passed on as the target length. The given parameters run
        // from 0 to 1 and say nothing about the size of the curve, so the length has to come
        // separately.
        double length = 0.0;
        for (int i = 1; i < f.points[c].GetRowCount(); ++i) {
            length += Vec3Distance(f.points[c].GetRowPointer(i - 1), f.points[c].GetRowPointer(i));
        }
        if (withDirections) {
            fitting.SetPointsWithParameters(&f.points[c], &f.directions[c], f.parameters, length, nullptr);
        } else {
            // Without a direction for each point, the first and last rows still supply the two end
            // tangents, so both modes start from the same end conditions.
            fitting.SetPoints(&f.points[c]);
            fitting.SetEndDirections(f.directions[c].GetRowPointer(0),
                                     f.directions[c].GetRowPointer(f.directions[c].GetRowCount() - 1));
        }
    }
}

// Runs the fit with and without section directions and compares three things: the deviation the
// fit reports, the one found by brute force, and the tolerance. The gentle amplitude of 0.05 keeps
// the curves within reach of the few knots given.
TEST(KrxFreeParamCrvFittingTest, RunMeetsThePointsWithinTolerance) {
    struct Case {
        bool directions;
        std::vector<double> interior;
        int passes;
    };
    // The first case starts from one interior knot and may take 2 passes, the second from three
    // interior knots and may take 3.
    for (const Case& cs : {Case{true, {0.5}, 2}, Case{false, {0.25, 0.5, 0.75}, 3}}) {
        Family f;
        MakeFamily(f, 25, 1.0, 0.05);
        KrxFreeParamCrvFitting fitting(2, 1, 1.0, true);
        fitting.tolerance = 0.001;
        fitting.maxPassCount = cs.passes;
        SetUpFamily(fitting, f, CubicKnots(cs.interior), cs.directions);
        KrxNurbsMonoForm out[2];
        ASSERT_TRUE(fitting.Run(out));
        // A second run starts from the knots and curves reached.
        ASSERT_TRUE(fitting.Run(out));
        const KrxKnotVector& k0 = out[0].GetKnotVectorConst();
        const KrxKnotVector& k1 = out[1].GetKnotVectorConst();
        ASSERT_EQ(k0.GetNumberOfKnots(), k1.GetNumberOfKnots());
        // Compared for exact equality, since the curves are meant to share one set of free knots
        // and not two sets that happen to agree closely.
        for (int i = 0; i < k0.GetNumberOfKnots(); ++i) {
            EXPECT_EQ(k0.GetKnot(i), k1.GetKnot(i)) << "the free knots are shared";
        }
        for (int c = 0; c < 2; ++c) {
            const int n = f.points[c].GetRowCount();
            const double reported = fitting.GetMaxDeviation(c, nullptr);
            double worst = 0.0;
            // The two end points are left out here; they are held to the much tighter bound of
            // 1e-9 below.
            for (int i = 1; i + 1 < n; ++i) {
                worst = std::max(worst, BruteDistance(out[c], f.points[c].GetRowPointer(i)));
            }
            // Section-plane distances are never below the nearest distance.
            EXPECT_LE(worst, reported + 1e-9);
            // The factor 1.0001 leaves room for a result that sits on the tolerance up to rounding
            // or the accuracy of the solve.
            EXPECT_LE(reported, 1.0001 * fitting.tolerance) << "directions " << cs.directions << " curve " << c;
            // End points met, end tangents along the end directions.
            double P[3], D[3];
            out[c].Evaluate(out[c].GetStartParameter(), P, D);
            EXPECT_LT(Vec3Distance(P, f.points[c].GetRowPointer(0)), 1e-9);
            double cross[3];
            // A cross product near zero shows that two vectors are parallel but not that they
            // point the same way, so the dot product is needed as well. Dividing the bound by |D|,
            // in effect, makes the test independent of the curve's parameter speed.
            Vec3Cross(D, fitting.GetStartDirection(c), cross);
            EXPECT_LT(Vec3Length(cross), 1e-9 * Vec3Length(D));
            EXPECT_GT(Vec3Dot(D, fitting.GetStartDirection(c)), 0.0);
            out[c].Evaluate(out[c].GetEndParameter(), P, D);
            EXPECT_LT(Vec3Distance(P, f.points[c].GetRowPointer(n - 1)), 1e-9);
            Vec3Cross(D, fitting.GetEndDirection(c), cross);
            EXPECT_LT(Vec3Length(cross), 1e-9 * Vec3Length(D));
        }
    }
}

}  // namespace

namespace {

// Declared early because the Jacobian test needs it before its definition further down. The
// unnamed namespaces of one translation unit are the same namespace, so the later definition
// matches this declaration.
void MakeLoop(Krx2AxesArray& points, int n, double shift);

// Compares the analytic Jacobian with central differences of the residuals, column by column, for
// several combinations of end conditions, section directions and knot constraints. A new kind of
// residual or end condition needs a case here to have its derivatives checked.
TEST(KrxFreeParamCrvFittingTest, JacobianMatchesCentralDifferences) {
    // Exact end conditions: none, end derivative vectors (first and second
    // at the start, first at the end), or a closed curve with a C2 seam.
    // kSegments: two segments per curve joined with a C2 junction, whose
    // knot stays where it is.
    enum Ends { kDirections, kDerivatives, kClosedC2, kSegments };
    struct Case {
        bool directions;
        bool constraint;
        Ends ends;
    };
    for (const Case& cs : {Case{true, false, kDirections}, Case{false, false, kDirections},
                           Case{true, true, kDirections}, Case{false, true, kDirections},
                           Case{false, false, kDerivatives}, Case{true, true, kDerivatives},
                           Case{false, false, kClosedC2}, Case{true, false, kSegments}}) {
        Family f;
        // With two segments the break at point 11 divides the samples, so 24 points are taken
        // instead of 14 to leave each segment enough of them.
        MakeFamily(f, cs.ends == kSegments ? 24 : 14, 1.0);
        KrxFreeParamCrvFitting fitting(2, cs.ends == kSegments ? 2 : 1, 1.0, true);
        const std::vector<int> breaks{0, 11};
        if (cs.ends == kSegments) {
            for (int c = 0; c < 2; ++c) {
                fitting.currentCurve = c;
                // The second argument is the segment column. The columns may have different knot
                // counts, here two and one interior knots, but the curves must agree within a
                // column, so both curves are given the same vectors.
                ASSERT_TRUE(fitting.SetKnotVector(CubicKnots({0.35, 0.7}), 0));
                ASSERT_TRUE(fitting.SetKnotVector(CubicKnots({0.5}), 1));
                fitting.SetPointsAndDirections(&f.points[c], &f.directions[c], &breaks);
                fitting.SetJunctionOrder(3, 0);
            }
        } else if (cs.ends == kClosedC2) {
            for (int c = 0; c < 2; ++c) {
                // Replaces the open sample points by a closed loop of 49 points. The 15 interior
                // knots set below make 16 spans for its 48 chords, three chords to a span.
                MakeLoop(f.points[c], 49, 0.2 * c);
                fitting.currentCurve = c;
                std::vector<double> interior;
                for (int i = 1; i < 16; ++i) {
                    interior.push_back(i / 16.0);
                }
                ASSERT_TRUE(fitting.SetKnotVector(CubicKnots(interior), 0));
                fitting.SetPoints(&f.points[c]);
                // With one segment, junction 0 lies behind the last segment, so this call closes
                // the curve. The same call in the two-segment case above joins segment 0 to
                // segment 1 instead.
                fitting.SetJunctionOrder(3, 0);
            }
        } else {
            SetUpFamily(fitting, f, CubicKnots({0.35, 0.7}), cs.directions);
        }
        if (cs.ends == kDerivatives) {
            // These vectors are not the true derivatives of the sample curve. The test compares
            // slopes of the residuals and not the quality of the fit, so plausible values are
            // enough.
            const double d1[3] = {1.0, 0.8, 0.1};
            const double d2[3] = {0.2, -3.0, 0.4};
            const double e1[3] = {1.1, -0.6, 0.5};
            for (int c = 0; c < 2; ++c) {
                fitting.currentCurve = c;
                fitting.SetEndDerivatives(d1, e1);
                // A null pointer leaves that end without a prescribed second derivative, so start
                // and end carry different numbers of conditions in this case.
                fitting.SetEndSecondDerivatives(d2, nullptr);
            }
        }
        if (cs.constraint) {
            const double q[3] = {0.35, 0.0, 0.0};
            // Neither of unit length nor along an axis, so a missing normalisation or a dropped
            // component in the derivative would show up.
            const double nrm[3] = {1.0, 0.2, 0.0};
            ASSERT_TRUE(AddKnotConstraintOn(fitting, 1, 1, q, nrm, false));
        }
        KrxNurbsMonoForm out[2];
        ASSERT_TRUE(fitting.Start(out));
        // Move the base away from the initial fit so that every kind of
        // residual has a non-trivial slope (the points that exact end
        // conditions determine stay where the conditions put them).
        const int keep = cs.ends == kDirections ? 6 : 9;
        // The index i runs over single coordinates, three to a control point, so keep = 6 protects
        // two points at each end and keep = 9 protects three. With the interior knots 0.35 and 0.7
        // a curve has 6 control points, or 18 coordinates; keep = 6 then moves coordinates 6 to
        // 11, the two middle points.
        for (int c = 0; c < 2; ++c) {
            double* P = out[c].GetControlArray().GetData();
            for (int i = keep; i < 3 * out[c].GetNumberOfControlPoints() - keep; ++i) {
                P[i] += 0.01 * std::sin(1.7 * i + c);
            }
            out[c].GetKnotVector();
        }
        const int m = fitting.GetResidualCount();
        const int n = fitting.GetVariableCount();
        fitting.ApplyWeightScale();
        fitting.BeginSolve(false);
        std::vector<double> x(static_cast<size_t>(n), 0.0);
        std::vector<double> f0(static_cast<size_t>(m));
        fitting.EvaluateResiduals(x.data(), f0.data());
        KrxCombinedMatrix J;
        // The Jacobian is taken at the same x as the residuals just evaluated, after BeginSolve,
        // so both refer to the moved base curves.
        fitting.ComputeJacobian(x.data(), J);
        ASSERT_EQ(J.GetRowCount(), m);
        ASSERT_EQ(J.GetColumnCount(), n);
        std::vector<double> fp(static_cast<size_t>(m)), fm(static_cast<size_t>(m));
        double worst = 0.0;
        for (int j = 0; j < n; ++j) {
            // The error of a central difference falls with h squared while rounding grows as 1/h.
            // A step of 1e-6 keeps both well below the limit of 1e-5 tested at the end.
            const double h = 1e-6;
            // Fresh copies for every column, so that exactly one variable is away from the base
            // point in each difference.
            std::vector<double> xp(x), xm(x);
            xp[static_cast<size_t>(j)] += h;
            xm[static_cast<size_t>(j)] -= h;
            fitting.EvaluateResiduals(xp.data(), fp.data());
            fitting.EvaluateResiduals(xm.data(), fm.data());
            for (int r = 0; r < m; ++r) {
                const double fd = (fp[static_cast<size_t>(r)] - fm[static_cast<size_t>(r)]) / (2.0 * h);
                const double an = J.Get(r, j);
                // Relative for slopes above 1 and absolute below. Without the lower limit of 1,
                // entries that are zero or nearly so would turn rounding noise into a large
                // relative error.
                const double err = std::fabs(fd - an) / std::max(1.0, std::fabs(an));
                worst = std::max(worst, err);
            }
        }
        EXPECT_LT(worst, 1e-5) << "directions " << cs.directions << " constraint " << cs.constraint << " ends "
                               << cs.ends;
    }
}


// Same knots and control points.
bool SameCurve(const KrxNurbsMonoForm& a, const KrxNurbsMonoForm& b) {
    // The counts are compared before the coordinates, which keeps the loop below within both
    // control arrays.
    if (!a.GetKnotVectorConst().IsEqual(b.GetKnotVectorConst()) ||
        a.GetNumberOfControlPoints() != b.GetNumberOfControlPoints()) {
        return false;
    }
    const int count = 3 * a.GetNumberOfControlPoints();
    for (int i = 0; i < count; ++i) {
        // Exact comparison, because the callers ask whether an output was written at all and not
        // whether it is close. A NaN coordinate makes the curves differ, even from a copy of
        // themselves.
        if (a.GetControlArray().GetData()[i] != b.GetControlArray().GetData()[i]) {
            return false;
        }
    }
    return true;
}

// Residual rows of one curve: the row count of each kind.
int RowsOf(int kind) {
    // The residual vector has no row index of its own, so a test that walks the residual sequence
    // adds this count for every entry, including kinds it does not check. A wrong count here would
    // shift all the rows that follow. A section point has four rows: two for the offset in its
    // plane and two for the tangent.
    switch (kind) {
        case KrxFreeParamCrvFitting::kPoint:
        case KrxFreeParamCrvFitting::kWindow:
            return 3;
        case KrxFreeParamCrvFitting::kSectionPoint:
            return 4;
        default:
            return 1;
    }
}

// The curves of a column share their knots, so a later vector with a different knot count must be
// refused without damage to what was set before.
TEST(KrxFreeParamCrvFittingTest, SecondKnotVectorWithOtherCountIsRefused) {
    Family f;
    MakeFamily(f, 12, 1.0, 0.05);
    KrxFreeParamCrvFitting fitting(2, 1, 1.0, true);
    fitting.currentCurve = 0;
    ASSERT_TRUE(fitting.SetKnotVector(CubicKnots({0.5}), 0));
    // Free knots are the distinct knots without the two ends: 0, 0.5, 1 leaves one.
    EXPECT_EQ(fitting.GetFreeKnotCount(0), 1);
    // The first knot vector of the column goes to every curve.
    EXPECT_EQ(fitting.GetKnotVectorOf(1, 0).GetNumberOfKnots(), 3);
    fitting.SetPoints(&f.points[0]);
    fitting.currentCurve = 1;
    fitting.currentSegment = 1;
    // This vector has 4 distinct knots against the 3 already set for the column. The checks that
    // follow show that the refusal leaves the counts of both curves as they were.
    EXPECT_FALSE(fitting.SetKnotVector(CubicKnots({0.3, 0.6}), 0));
    EXPECT_EQ(fitting.GetFreeKnotCount(0), 1);
    EXPECT_EQ(fitting.GetKnotVectorOf(1, 0).GetNumberOfKnots(), 3);
    EXPECT_EQ(fitting.GetKnotVectorOf(0, 0).GetNumberOfKnots(), 3);
    fitting.SetPoints(&f.points[1]);
    // A run after the refusal would fit curve 1 on a knot vector never
    // accepted for it: refused, the outputs untouched.
    KrxNurbsMonoForm out[2];
    // Copies an output that has not been fitted yet, so the comparison after the refused run
    // detects a partial write.
    const KrxNurbsMonoForm before(out[0]);
    EXPECT_FALSE(fitting.Run(out));
    EXPECT_TRUE(SameCurve(out[0], before));
    // An accepted knot vector for the curve makes the family runnable.
    ASSERT_TRUE(fitting.SetKnotVector(CubicKnots({0.45}), 0));
    // The end directions are set for one curve at a time through currentCurve. Row 11 is the last
    // of the 12 sample points.
    fitting.currentCurve = 0;
    fitting.SetEndDirections(f.directions[0].GetRowPointer(0), f.directions[0].GetRowPointer(11));
    fitting.currentCurve = 1;
    fitting.SetEndDirections(f.directions[1].GetRowPointer(0), f.directions[1].GetRowPointer(11));
    // 0.45 is not the 0.5 given for curve 0, but the knot counts agree, and that is what the
    // family needs in order to run.
    EXPECT_TRUE(fitting.Run(out));
}

// Goes through the set-up calls in sequence on one object, so the later checks depend on the state
// left by the earlier ones. The knot vector set first is what the constraint calls further down
// refer to.
TEST(KrxFreeParamCrvFittingTest, SetUpRules) {
    Family f;
    MakeFamily(f, 6, 1.0, 0.05);
    KrxFreeParamCrvFitting fitting(2, 1, 1.0, true);
    ASSERT_TRUE(fitting.SetKnotVector(CubicKnots({0.5}), 0));
    // Given parameters starting at 5 are stored from 0.
    const std::vector<double> parameters{5.0, 5.5, 6.0, 6.5, 7.0, 7.5};
    fitting.SetPointsWithParameters(&f.points[0], &f.directions[0], parameters, 2.5, nullptr);
    // The first parameter becomes 0 while the others keep their given values: entry 3 stays 6.5
    // and is not shifted to 1.5.
    EXPECT_EQ(fitting.GetParameters(0)[0], 0.0);
    EXPECT_EQ(fitting.GetParameters(0)[3], 6.5);
    // With given parameters the target length is the number passed in, not one measured from the
    // points. SetPoints below replaces it by the sum of the chords.
    EXPECT_EQ(fitting.GetTargetLength(0), 2.5);
    // Chord-length parameters without given ones.
    fitting.SetPoints(&f.points[0]);
    double sum = 0.0;
    for (int i = 1; i < 6; ++i) {
        sum += Vec3Distance(f.points[0].GetRowPointer(i - 1), f.points[0].GetRowPointer(i));
        EXPECT_NEAR(fitting.GetParameters(0)[static_cast<size_t>(i)], sum, 1e-15);
    }
    EXPECT_NEAR(fitting.GetTargetLength(0), sum, 1e-15);
    // An empty constraint list changes nothing.
    std::vector<int> none;
    Krx2AxesArray planes(0, 3);
    fitting.SetKnotConstraints(none, planes, planes);
    EXPECT_EQ(fitting.GetKnotConstraintCount(), 0);
    std::vector<int> numbers{1};
    Krx2AxesArray q(1, 3), nrm(1, 3);
    // The axis has length 2, so the checks below also show that a normal does not need unit length
    // to be accepted.
    const double origin[3] = {0.5, 0.0, 0.0}, axis[3] = {2.0, 0.0, 0.0};
    q.SetRow(origin, 0);
    nrm.SetRow(axis, 0);
    fitting.SetKnotConstraints(numbers, q, nrm);
    EXPECT_EQ(fitting.GetKnotConstraintCount(), 1);
    // The two numberings differ by one: constraints count knots from the start knot, free knots
    // leave it out. Knot 1 is therefore free knot 0 of column 0.
    EXPECT_TRUE(fitting.IsFreeKnotFixed(0, 0));
    const double zero[3] = {0.0, 0.0, 0.0};
    // A zero normal defines no plane, so the constraint is refused.
    EXPECT_FALSE(fitting.AddKnotConstraint(1, origin, zero, false));
    // Two points: nothing to measure.
    Krx2AxesArray two(2, 3);
    two.SetRow(origin, 0);
    two.SetRow(axis, 1);
    fitting.currentCurve = 1;
    fitting.SetPoints(&two);
    // The two points are both ends of the curve, which leaves no interior point whose deviation
    // could be measured.
    EXPECT_EQ(fitting.GetMaxDeviation(1, nullptr), 0.0);
    // Counts above the maxima.
    EXPECT_FALSE(fitting.Reset(3, 1));
    EXPECT_FALSE(fitting.Reset(1, 2));
    // The refused Reset(1, 2) has still taken its valid curve count, which now reads 1.
    EXPECT_EQ(fitting.GetCurveCount(), 1);
    // Zero counts stand for the maxima given to the constructor, which brings the curve count back
    // to 2. The knot vectors are gone afterwards, and the free-knot count of a column without one
    // is -1.
    EXPECT_TRUE(fitting.Reset(0, 0));
    EXPECT_EQ(fitting.GetCurveCount(), 2);
    EXPECT_EQ(fitting.GetFreeKnotCount(0), -1);
    // The next first knot vector clears the constraint count.
    ASSERT_TRUE(fitting.SetKnotVector(CubicKnots({0.3, 0.6}), 0));
    EXPECT_EQ(fitting.GetKnotConstraintCount(), 0);
    EXPECT_EQ(fitting.GetFreeKnotCount(0), 2);
}

// Checks the weights by what they must do to polynomials, then their derivatives by central
// differences. On four distinct parameters, the conditions for degrees 0 to 2 fix the weights up
// to a common factor.
TEST(KrxFreeParamCrvFittingTest, ThirdDifferenceWeights) {
    // Spaced unevenly on purpose: with even spacing, weights that ignored the parameters could
    // still pass.
    const double t[4] = {0.1, 0.35, 0.5, 0.9};
    double w[4];
    double dw[4][4];
    KrxFreeParamCrvFitting::ComputeThirdDifferenceWeights(t, w, dw);
    // They annihilate polynomials of degree below 3 and not a cubic.
    for (int q = 0; q < 4; ++q) {
        double sum = 0.0, scale = 0.0;
        for (int i = 0; i < 4; ++i) {
            sum += w[i] * std::pow(t[i], q);
            // Sum of the magnitudes that cancel in sum. Measuring against it makes the limits
            // independent of how large the weights are.
            scale += std::fabs(w[i] * std::pow(t[i], q));
        }
        if (q < 3) {
            EXPECT_LT(std::fabs(sum), 1e-13 * scale);
        } else {
            EXPECT_GT(std::fabs(sum), 1e-3 * scale);
        }
    }
    for (int q = 0; q < 4; ++q) {
        double tp[4], tm[4], wp[4], wm[4];
        std::copy(t, t + 4, tp);
        std::copy(t, t + 4, tm);
        tp[q] += 1e-6;
        tm[q] -= 1e-6;
        // A null pointer asks for the weights without their derivatives.
        KrxFreeParamCrvFitting::ComputeThirdDifferenceWeights(tp, wp, nullptr);
        KrxFreeParamCrvFitting::ComputeThirdDifferenceWeights(tm, wm, nullptr);
        for (int i = 0; i < 4; ++i) {
            // dw[i][q] is the derivative of weight i with respect to parameter q. The difference
            // of 2e-6 in the denominator is the full distance between the two shifted parameters.
            EXPECT_NEAR(dw[i][q], (wp[i] - wm[i]) / 2e-6, 1e-6 * std::max(1.0, std::fabs(dw[i][q])));
        }
    }
}

// Recomputes the residuals of curve 0 at the start from plain evaluations of the curve, kind by
// kind. This ties the row layout, the signs and the weights to their geometric meaning.
TEST(KrxFreeParamCrvFittingTest, ResidualsMeasureThePointsAndPlanes) {
    for (bool directions : {false, true}) {
        Family f;
        MakeFamily(f, 12, 1.0);
        KrxFreeParamCrvFitting fitting(2, 1, 1.0, true);
        SetUpFamily(fitting, f, CubicKnots({0.4}), directions);
        const double q[3] = {0.4, 0.0, 0.0};
        const double nrm[3] = {1.0, 0.0, 0.0};
        ASSERT_TRUE(AddKnotConstraintOn(fitting, 0, 1, q, nrm, false));
        KrxNurbsMonoForm out[2];
        std::vector<double> x, r;
        ASSERT_TRUE(StartAndEvaluate(fitting, out, x, r));
        int row = 0;
        for (const auto& e : fitting.GetResidualSequence(0)) {
            // First row of the current entry. The row counter advances by RowsOf at the end of the
            // loop for kinds that are not checked here as well.
            const double* res = &r[static_cast<size_t>(row)];
            if (e.kind == KrxFreeParamCrvFitting::kPoint) {
                // The nearest distance, found independently.
                EXPECT_NEAR(Vec3Length(res), BruteDistance(out[0], f.points[0].GetRowPointer(e.index)), 1e-9);
            } else if (e.kind == KrxFreeParamCrvFitting::kSectionPoint) {
                // The curve point in the section plane.
                const double t = fitting.GetParameters(0)[static_cast<size_t>(e.index)];
                // The parameter read above is the one the fit holds after the evaluation, not the
                // sample value. The curve point there has to lie in the plane through the sample
                // point across its direction, hence the dot product near zero.
                double C[3], d[3], D[3] = {0.0, 0.0, 0.0};
                out[0].Evaluate(t, C);
                Vec3Subtract(C, f.points[0].GetRowPointer(e.index), d);
                Vec3Unit(f.directions[0].GetRowPointer(e.index), D);
                EXPECT_NEAR(Vec3Dot(d, D), 0.0, 1e-10);
                // The first two rows are the offset along two axes in the section plane. Their
                // combined length does not depend on how those axes are turned about the
                // direction, so the test needs no knowledge of them.
                EXPECT_NEAR(std::hypot(res[0], res[1]), Vec3Length(d), 1e-10);
            } else if (e.kind == KrxFreeParamCrvFitting::kKnotPlane) {
                double C[3];
                out[0].Evaluate(out[0].GetKnotVectorConst().GetKnot(1), C);
                // The residual is signed, so the direction of the normal matters. With the unit
                // normal along x and the plane at 0.4, the distance is simply C[0] - 0.4.
                EXPECT_NEAR(res[0], fitting.GetKnotPlaneWeight() * (C[0] - 0.4), 1e-12);
            }
            row += RowsOf(e.kind);
        }
        // Knot spacing at the reference spans: twice the spacing weight.
        EXPECT_NEAR(r.back(), 2.0 * fitting.GetSpacingWeight(), 1e-15);
    }
}

// Checks that the spacing residual switches to a constant when two knots nearly meet, instead of
// following its usual formula.
TEST(KrxFreeParamCrvFittingTest, KnotsCloserThanTheSpacingGetTheFixedResidual) {
    Family f;
    MakeFamily(f, 16, 1.0, 0.05);
    KrxFreeParamCrvFitting fitting(2, 1, 1.0, true);
    std::vector<double> knots{0.0, 0.5, 0.5005, 1.0};
    std::vector<int> mults{4, 1, 1, 4};
    // The value 1e-6 is far below the gap of 0.0005. The assertion that follows makes sure that
    // both knots have survived construction; if they had merged, the test would no longer cover
    // close knots.
    const KrxKnotVector close(4, 4, std::move(knots), std::move(mults), 1e-6);
    ASSERT_NEAR(close.GetKnot(2) - close.GetKnot(1), 0.0005, 1e-12);
    SetUpFamily(fitting, f, close, true);
    KrxNurbsMonoForm out[2];
    std::vector<double> x, r;
    ASSERT_TRUE(StartAndEvaluate(fitting, out, x, r));
    const size_t m = r.size();
    // The spacing residuals are the last rows. Both free knots border on the narrow span between
    // 0.5 and 0.5005, so both rows hold the constant, which is compared exactly.
    EXPECT_EQ(r[m - 2], 100000.0);
    EXPECT_EQ(r[m - 1], 100000.0);
}

TEST(KrxFreeParamCrvFittingTest, StopTests) {
    Family f;
    MakeFamily(f, 16, 1.0, 0.05);
    KrxFreeParamCrvFitting fitting(2, 1, 1.0, true);
    SetUpFamily(fitting, f, CubicKnots({0.5}), true);
    KrxNurbsMonoForm out[2];
    ASSERT_TRUE(fitting.Start(out));
    const int m = fitting.GetResidualCount();
    const int n = fitting.GetVariableCount();
    fitting.ApplyWeightScale();
    // Everything within the tolerance: the solve ends at once with 6.
    {
        // One unit is far more than the start curves deviate from the points, so nothing is left
        // to improve.
        fitting.tolerance = 1.0;
        const KrxNurbsMonoForm before(out[0]);
        KrxFreeParamCrvFittingSolver solver(m, n, 4, &fitting, false);
        fitting.BeginSolve(false);
        std::vector<double> x(static_cast<size_t>(n), 0.0);
        // The solver returns before the first Jacobian is computed, which leaves the start curves
        // untouched.
        EXPECT_EQ(solver.Solve(x.data()), 6);
        EXPECT_EQ(fitting.GetJacobianCounter(), 0);
        EXPECT_TRUE(SameCurve(out[0], before));
    }
    // The deviation bound halves with every Jacobian from the fifth on.
    fitting.BeginSolve(false);
    // x stays at zero from here on. Each Jacobian below is computed at the same place, so the
    // deviation does not change and the stop depends on the count alone.
    std::vector<double> x(static_cast<size_t>(n), 0.0);
    std::vector<double> r(static_cast<size_t>(m));
    fitting.EvaluateResiduals(x.data(), r.data());
    // Measured once; the cases below change the tolerance instead of the curve, which sets the
    // ratio of deviation to tolerance exactly as wanted.
    const double D = fitting.GetColumnDeviation(0);
    ASSERT_GT(D, 0.0);
    struct Case {
        double ratio;       // D / tolerance
        int firstStopping;  // Jacobian count from which the test stops the solve
    };
    // The cases place the bound at the fifth Jacobian between 1000 and 1100 tolerances. Halved
    // from 1000, it is 500, 250, 125, 62.5, 31.25 and about 15.6 at counts 6 to 11. Ratio 40 is
    // thus below the bound at 9 and above it at 10, and ratio 30 follows one Jacobian later.
    for (const Case& cs : {Case{1100.0, 5}, Case{500.0, 7}, Case{40.0, 10}, Case{30.0, 11}}) {
        fitting.tolerance = D / cs.ratio;
        // Starts a new solve, which puts the Jacobian counter back to zero; without it the counts
        // of the next case would continue from 12.
        fitting.BeginSolve(false);
        fitting.EvaluateResiduals(x.data(), r.data());
        for (int count = 1; count <= 12; ++count) {
            KrxCombinedMatrix J;
            fitting.ComputeJacobian(x.data(), J);
            ASSERT_EQ(fitting.GetJacobianCounter(), count);
            EXPECT_EQ(fitting.IsDeviationOutOfBounds(), count >= cs.firstStopping)
                << "ratio " << cs.ratio << " count " << count;
            // Up to the fourth Jacobian the test is not made and the worst column reads -2. From
            // the fifth on it names column 0, the single column here, whether or not the bound is
            // exceeded.
            EXPECT_EQ(fitting.GetWorstColumn(), count >= 5 ? 0 : -2);
        }
    }
}

// Holds one knot of each curve on a plane, once with the hard flag and once without, and expects
// both to meet their planes within the tolerance.
TEST(KrxFreeParamCrvFittingTest, KnotPlaneConstraintsHoldInTheResult) {
    Family f;
    MakeFamily(f, 30, 1.0, 0.05);
    for (bool directions : {true, false}) {
        KrxFreeParamCrvFitting fitting(2, 1, 1.0, true);
        fitting.tolerance = 0.001;
        // A single pass leaves the knot count at 4, as checked after the run. Knots 1 and 2
        // therefore still have the numbers under which they were constrained.
        fitting.maxPassCount = 1;
        SetUpFamily(fitting, f, CubicKnots({0.3, 0.65}), directions);
        // Curve 0: knot 1 on the plane x = 0.33; curve 1: knot 2 on a
        // slanted plane.
        const double q0[3] = {0.33, 0.0, 0.0}, n0[3] = {1.0, 0.0, 0.0};
        // This normal is not of unit length, so it is normalised further down before the distance
        // to the plane is measured; otherwise the distance would be too large by the length of the
        // normal.
        const double q1[3] = {0.62, 0.0, 0.5}, n1[3] = {1.0, 0.1, -0.1};
        ASSERT_TRUE(AddKnotConstraintOn(fitting, 0, 1, q0, n0, false));
        ASSERT_TRUE(AddKnotConstraintOn(fitting, 1, 2, q1, n1, true));
        KrxNurbsMonoForm out[2];
        ASSERT_TRUE(fitting.Run(out));
        const KrxKnotVector& kv0 = out[0].GetKnotVectorConst();
        const KrxKnotVector& kv1 = out[1].GetKnotVectorConst();
        ASSERT_EQ(kv0.GetNumberOfKnots(), 4);
        double C[3], nrm[3] = {0.0, 0.0, 0.0};
        out[0].Evaluate(kv0.GetKnot(1), C);
        EXPECT_LE(std::fabs(C[0] - 0.33), fitting.tolerance);
        out[1].Evaluate(kv1.GetKnot(2), C);
        Vec3Unit(n1, nrm);
        EXPECT_LE(std::fabs(Vec3DotDifference(nrm, C, q1)), fitting.tolerance) << "directions " << directions;
        for (int c = 0; c < 2; ++c) {
            // The points get ten times the tolerance here, as the constraints and the single pass
            // leave the fit less freedom. The planes are the subject of this test.
            EXPECT_LE(fitting.GetMaxDeviation(c, nullptr), 10.0 * fitting.tolerance);
        }
    }
}

// Runs the redistribution on its own, without a full solve, so that the number and order of the
// new knots can be predicted. The tolerance steers which spans are flagged: 1e-7 is less than any
// span achieves, and 10 is more than any needs.
TEST(KrxFreeParamCrvFittingTest, KnotRedistribution) {
    Family f;
    MakeFamily(f, 30, 1.0);
    struct Case {
        bool constraint;
        double tolerance;
        int expectedSpans;
    };
    // Flagged run of 3 spans -> 5 spans; a fixed knot splits the flagged
    // runs (1 -> 2, 2 -> 3 spans) and stays; an unflagged run keeps its knots.
    for (const Case& cs : {Case{false, 1e-7, 5}, Case{true, 1e-7, 5}, Case{false, 10.0, 3}}) {
        KrxFreeParamCrvFitting fitting(2, 1, 1.0, true);
        fitting.tolerance = cs.tolerance;
        SetUpFamily(fitting, f, CubicKnots({1.0 / 3.0, 2.0 / 3.0}), false);
        if (cs.constraint) {
            const double q[3] = {0.3, 0.0, 0.0}, nrm[3] = {1.0, 0.0, 0.0};
            ASSERT_TRUE(AddKnotConstraintOn(fitting, 0, 1, q, nrm, false));
        }
        KrxNurbsMonoForm out[2];
        std::vector<double> x, r;
        ASSERT_TRUE(StartAndEvaluate(fitting, out, x, r));
        // A copy and not a reference, because the redistribution below replaces the knots of the
        // output curves.
        const KrxKnotVector old(out[0].GetKnotVectorConst());
        // Has to come before RedistributeKnots, which places the new knots by this density.
        fitting.ComputeErrorDensity(0);
        // The cumulative density never decreases.
        const std::vector<double>& C = fitting.GetErrorDensity();
        for (size_t i = 1; i < C.size(); ++i) {
            EXPECT_GE(C[i], C[i - 1]);
        }
        fitting.RedistributeKnots(0, 1);
        const KrxKnotVector& kv = out[0].GetKnotVectorConst();
        ASSERT_EQ(kv.GetNumberOfKnots() - 1, cs.expectedSpans);
        // A column with S spans has S - 1 interior knots, so 5 spans mean 4 free knots.
        EXPECT_EQ(fitting.GetFreeKnotCount(0), cs.expectedSpans - 1);
        EXPECT_EQ(kv.GetFirstKnot(), 0.0);
        EXPECT_EQ(kv.GetLastKnot(), 1.0);
        for (int i = 1; i < kv.GetNumberOfKnots(); ++i) {
            // Strictly increasing: two equal neighbours would form a double knot and lower the
            // continuity of the curve there.
            EXPECT_GT(kv.GetKnot(i), kv.GetKnot(i - 1));
            EXPECT_EQ(kv.GetKnot(i), out[1].GetKnotVectorConst().GetKnot(i));
        }
        if (cs.constraint) {
            // The constrained knot is kept, renumbered (a new knot came
            // before it) and fixed.
            EXPECT_EQ(kv.GetKnot(2), old.GetKnot(1));
            // Free knot 1 is knot 2 of the vector, the one kept. Free knot 0 is the new one before
            // it, so the fixed mark has to move along with the renumbering.
            EXPECT_TRUE(fitting.IsFreeKnotFixed(0, 1));
            EXPECT_FALSE(fitting.IsFreeKnotFixed(0, 0));
        }
        if (cs.expectedSpans == 3) {
            EXPECT_EQ(kv.GetKnot(1), old.GetKnot(1));
            EXPECT_EQ(kv.GetKnot(2), old.GetKnot(2));
        }
    }
}

// Checks the derivatives of the knot-plane constraints, which have their own solver object, apart
// from the residuals of the main solve.
TEST(KrxFreeParamCrvFittingTest, ConstraintJacobianMatchesCentralDifferences) {
    Family f;
    MakeFamily(f, 14, 1.0);
    KrxFreeParamCrvFitting fitting(2, 1, 1.0, true);
    SetUpFamily(fitting, f, CubicKnots({0.35, 0.7}), true);
    const double q[3] = {0.35, 0.0, 0.0}, nrm[3] = {1.0, 0.2, 0.0};
    // The constraints are added for curve 1 first and curve 0 second, on different knots, so a
    // mix-up of curve, knot or order would show in the differences.
    ASSERT_TRUE(AddKnotConstraintOn(fitting, 1, 2, q, nrm, false));
    ASSERT_TRUE(AddKnotConstraintOn(fitting, 0, 1, q, nrm, false));
    KrxNurbsMonoForm out[2];
    ASSERT_TRUE(fitting.Start(out));
    const int n = fitting.GetVariableCount();
    // One row for each of the two constraints. The last argument makes the solver work on the
    // constraints instead of the residuals, and BeginSolve is given the same flag.
    KrxFreeParamCrvFittingSolver constraint(2, n, 1, &fitting, true);
    fitting.BeginSolve(true);
    // Called by hand because the test drives Evaluate and ComputeJacobian itself and does not go
    // through Solve.
    fitting.EndFirstEvaluation();
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Small, irregular increments take the check away from the start curves, where terms that
        // depend on the increments would vanish and an error in them would stay hidden.
        x[static_cast<size_t>(i)] = 0.002 * std::cos(0.9 * i);
    }
    std::vector<double> f0(2), fp(2), fm(2);
    constraint.Evaluate(x.data(), f0.data());
    KrxFullMatrix J(2, n);
    fitting.EndFirstEvaluation();
    constraint.ComputeJacobian(x.data(), J);
    for (int j = 0; j < n; ++j) {
        std::vector<double> xp(x), xm(x);
        xp[static_cast<size_t>(j)] += 1e-6;
        xm[static_cast<size_t>(j)] -= 1e-6;
        constraint.Evaluate(xp.data(), fp.data());
        constraint.Evaluate(xm.data(), fm.data());
        for (int r = 0; r < 2; ++r) {
            // An absolute limit, without the scaling by the size of the slope that the test of the
            // full Jacobian uses.
            EXPECT_NEAR(J.Get(r, j), (fp[static_cast<size_t>(r)] - fm[static_cast<size_t>(r)]) / 2e-6, 1e-6)
                << r << " " << j;
        }
    }
}

// Applies one fault at a time to an otherwise good family. The set-up calls must accept it and Run
// must refuse it, leaving every output as it was.
TEST(KrxFreeParamCrvFittingTest, BadInputIsRefusedWithoutTouchingTheOutputs) {
    // kTwoSegments: no knot vector for the second column; kBreaks: both
    // columns set, but the points carry no segment breaks.
    enum Fault {
        kNaN,
        kFewControlPoints,
        kDirectionCount,
        kCoincident,
        kNoOutput,
        kTwoSegments,
        kDerivative,
        kClosed,
        kBreaks
    };
    for (Fault fault : {kNaN, kFewControlPoints, kDirectionCount, kCoincident, kNoOutput, kTwoSegments, kDerivative,
                        kClosed, kBreaks}) {
        Family f;
        MakeFamily(f, 12, 1.0, 0.05);
        KrxFreeParamCrvFitting fitting(2, fault == kTwoSegments || fault == kBreaks ? 2 : 1, 1.0, true);
        KrxKnotVector knots = CubicKnots({0.5});
        if (fault == kFewControlPoints) {
            // Order 3 with two triple end knots gives a curve of just 3 control points.
            const double k[2] = {0.0, 1.0};
            const int mu[2] = {3, 3};
            knots = KrxKnotVector(3, 2, k, mu);
        }
        if (fault == kNaN) {
            // Spoils the y coordinate of point 5 in curve 1 alone; curve 0 stays good, so the
            // whole family has to be checked before anything is written.
            f.points[1].Set(std::nan(""), 5, 1);
        }
        if (fault == kDirectionCount) {
            // Leaves 11 directions for 12 points.
            f.directions[0].RemoveRow(3);
        }
        if (fault == kCoincident) {
            // Twelve equal points have a total chord length of zero, so there is nothing to derive
            // parameters from.
            const double p[3] = {1.0, 2.0, 3.0};
            for (int i = 0; i < 12; ++i) {
                f.points[0].SetRow(p, i);
            }
        }
        for (int c = 0; c < 2; ++c) {
            fitting.currentCurve = c;
            // The knot vectors are accepted for every fault, including the one with too few
            // control points. The refusal therefore has to come from Run.
            ASSERT_TRUE(fitting.SetKnotVector(knots, 0));
            if (fault == kBreaks) {
                ASSERT_TRUE(fitting.SetKnotVector(knots, 1));
            }
            fitting.SetPointsAndDirections(&f.points[c], &f.directions[c], nullptr);
        }
        // A vanishing end derivative gives no direction to start along; a
        // closed curve whose points do not come back to the first one has
        // no seam to close at.
        const double d1[3] = {0.0, 0.0, 0.0};
        if (fault == kDerivative) {
            // The loop above has left currentCurve at 1, so this condition and the closing below
            // concern curve 1 only.
            fitting.SetEndDerivatives(d1, nullptr);
        }
        if (fault == kClosed) {
            fitting.SetClosed(true);
        }
        // Four outputs cover the cases with two segments for each of the two curves; with one
        // segment, the last two check that nothing is written beyond the family.
        KrxNurbsMonoForm out[4];
        const KrxNurbsMonoForm before(out[0]);
        EXPECT_FALSE(fitting.Run(fault == kNoOutput ? nullptr : out)) << fault;
        for (const KrxNurbsMonoForm& o : out) {
            EXPECT_TRUE(SameCurve(o, before)) << fault;
        }
    }
}

// Fits the same shape at a thousandth and a thousand times its size. Points, tolerance and the
// scale given to the constructor change together, so the problem stays the same relative to its
// size, and an absolute limit inside the fit would show up.
TEST(KrxFreeParamCrvFittingTest, ScaledDataScalesTheResult) {
    for (double scale : {1e-3, 1e3}) {
        Family f;
        MakeFamily(f, 25, scale, 0.05);
        KrxFreeParamCrvFitting fitting(2, 1, scale, true);
        fitting.tolerance = 0.001 * scale;
        fitting.maxPassCount = 2;
        SetUpFamily(fitting, f, CubicKnots({0.5}), true);
        KrxNurbsMonoForm out[2];
        ASSERT_TRUE(fitting.Run(out)) << scale;
        for (int c = 0; c < 2; ++c) {
            const double d = fitting.GetMaxDeviation(c, nullptr);
            EXPECT_TRUE(std::isfinite(d));
            EXPECT_LE(d, 1.0001 * fitting.tolerance) << scale;
        }
    }
}


// A constraint that cannot be met must make Run return false, even though the fit itself produces
// usable curves. The points end at x = 1 and the plane lies at x = 5.
TEST(KrxFreeParamCrvFittingTest, UnreachableKnotPlaneIsReportedAsFailure) {
    Family f;
    MakeFamily(f, 20, 1.0, 0.05);
    KrxFreeParamCrvFitting fitting(2, 1, 1.0, true);
    fitting.maxPassCount = 1;
    SetUpFamily(fitting, f, CubicKnots({0.5}), true);
    // A plane far beyond the end of the points: the knot cannot reach it
    // while the points are met.
    const double q[3] = {5.0, 0.0, 0.0}, nrm[3] = {1.0, 0.0, 0.0};
    ASSERT_TRUE(AddKnotConstraintOn(fitting, 0, 1, q, nrm, false));
    KrxNurbsMonoForm out[2];
    EXPECT_FALSE(fitting.Run(out));
    // The outputs hold complete curves of the last iterate.
    EXPECT_EQ(out[0].GetNumberOfControlPoints(), 5);
    double C[3];
    out[0].Evaluate(out[0].GetKnotVectorConst().GetKnot(1), C);
    EXPECT_GT(std::fabs(C[0] - 5.0), fitting.tolerance);
    EXPECT_TRUE(std::isfinite(C[0]));
}


// Tests the tangent residual where the curve runs nearly within the section plane. The residual
// divides by the tangent's component across that plane, which is almost zero here, so its weight
// has to be limited.
TEST(KrxFreeParamCrvFittingTest, SectionAlmostAlongThePlaneKeepsAFiniteTangentResidual) {
    Family f;
    MakeFamily(f, 12, 1.0, 0.05);
    // Direction 5 of curve 0 nearly across the curve: the section plane
    // almost contains the tangent.
    double tangent[3] = {1.0, 0.0, 0.0}, across[3] = {0.0, 1.0, 0.0};
    Vec3Unit(f.directions[0].GetRowPointer(5), tangent);
    const double up[3] = {0.0, 0.0, 1.0};
    // The cross product with the z axis gives a unit vector perpendicular to the tangent.
    Vec3UnitCross(tangent, up, across);
    // Adding 1e-9 of the tangent leaves a component along it that is tiny but not zero, so the
    // near-degenerate case is tested and not the exact one.
    Vec3AddScaledInPlace(across, 1e-9, tangent);
    f.directions[0].SetRow(across, 5);
    KrxFreeParamCrvFitting fitting(2, 1, 1.0, true);
    SetUpFamily(fitting, f, CubicKnots({0.5}), true);
    KrxNurbsMonoForm out[2];
    std::vector<double> x, r;
    ASSERT_TRUE(StartAndEvaluate(fitting, out, x, r));
    int row = 0;
    for (const auto& e : fitting.GetResidualSequence(0)) {
        if (e.kind == KrxFreeParamCrvFitting::kSectionPoint && e.index == 5) {
            // |C' . A| w with w at most the tangent weight / (0.1 |C'|).
            const double bound = 10.0 * fitting.GetTangentWeight() * (1.0 + 1e-12);
            EXPECT_TRUE(std::isfinite(r[static_cast<size_t>(row + 2)]));
            EXPECT_LE(std::hypot(r[static_cast<size_t>(row + 2)], r[static_cast<size_t>(row + 3)]), bound);
        }
        row += RowsOf(e.kind);
    }
    for (double v : r) {
        EXPECT_TRUE(std::isfinite(v));
    }
}


// Calls the single steps on an object that has a knot vector but has not been started. They must
// return false, zero or nothing, and leave the state alone.
TEST(KrxFreeParamCrvFittingTest, StepsBeforeStartDoNothing) {
    KrxFreeParamCrvFitting fitting(2, 1, 1.0, true);
    ASSERT_TRUE(fitting.SetKnotVector(CubicKnots({0.5}), 0));
    // The value 7 marks the output vector: finding it unchanged shows that the evaluation returned
    // without writing.
    std::vector<double> x(8, 0.0), f(8, 7.0);
    fitting.EvaluateResiduals(x.data(), f.data());
    EXPECT_EQ(f[0], 7.0);
    EXPECT_FALSE(fitting.Prepare(false));
    EXPECT_FALSE(fitting.FitInitialCurve(0));
    EXPECT_FALSE(fitting.RunPasses());
    fitting.ComputeErrorDensity(0);
    fitting.RedistributeKnots(0, 1);
    // The redistribution had no density and no curves to work on, so the knot vector set at the
    // top still has its one free knot.
    EXPECT_EQ(fitting.GetFreeKnotCount(0), 1);
    EXPECT_EQ(fitting.GetMaxDeviation(0, nullptr), 0.0);
}


// Runs the same fit with and without the trace and looks at what arrives on standard output.
TEST(KrxFreeParamCrvFittingTest, TraceGoesToStandardOutputOnlyWhenAsked) {
    for (bool traceOn : {false, true}) {
        Family f;
        MakeFamily(f, 16, 1.0);
        KrxFreeParamCrvFitting fitting(2, 1, 1.0, true);
        fitting.maxPassCount = 2;
        fitting.trace = traceOn;
        SetUpFamily(fitting, f, CubicKnots({0.5}), true);
        const double q[3] = {0.5, 0.0, 0.0}, nrm[3] = {1.0, 0.0, 0.0};
        // The set-up helper leaves curve 1 and segment 1 current, so the constraint belongs to
        // curve 1.
        ASSERT_TRUE(fitting.AddKnotConstraint(1, q, nrm, false));
        KrxNurbsMonoForm out[2];
        // The capture has to be ended by GetCapturedStdout before the next round starts another
        // one.
        testing::internal::CaptureStdout();
        // The result is not looked at, since this test is about the text and not about the success
        // of the fit.
        fitting.Run(out);
        const std::string text = testing::internal::GetCapturedStdout();
        EXPECT_EQ(text.find("Main loop counter") != std::string::npos, traceOn);
        EXPECT_EQ(text.find("start curve nr 0") != std::string::npos, traceOn);
        if (!traceOn) {
            // Without the trace there must be no output at all, not merely none of the two
            // phrases.
            EXPECT_TRUE(text.empty());
        }
    }
}

}  // namespace

namespace {

// Points of one closed space curve, once round: the last point is the first.
void MakeLoop(Krx2AxesArray& points, int n, double shift) {
    points.Resize(n, 3, false);
    for (int i = 0; i < n; ++i) {
        // The remainder takes the last index back to 0, so the last point equals the first bit for
        // bit; an angle of 2 pi would leave a rounding error in the sine. With n = 41, i = 40
        // gives a = 0. n must be at least 2.
        const double a = 2.0 * 3.14159265358979323846 * (i % (n - 1)) / (n - 1);
        const double p[3] = {std::cos(a), 0.7 * std::sin(a) + 0.1 * std::cos(3.0 * a), 0.1 * std::sin(2.0 * a) + shift};
        points.SetRow(p, i);
    }
}

// Distance between a and b relative to the length of b, so b has to be the reference value. The
// lower limit of 1e-300 avoids 0/0: two zero vectors give 0, while a non-zero a against a zero b
// gives a huge number that fails the comparison.
double RelativeDifference(const double* a, const double* b) {
    return Vec3Distance(a, b) / std::max(Vec3Length(b), 1e-300);
}

// Prescribes first and second derivative vectors at the ends in several combinations and checks
// that the curves take them over in length as well as direction, while the points still meet the
// tolerance.
TEST(KrxFreeParamCrvFittingTest, EndDerivativeVectorsAreMetExactly) {
    struct Case {
        bool startFirst, startSecond, endFirst, endSecond;
    };
    // A second derivative is prescribed in these cases only together with the first one at the
    // same end.
    const Case cases[] = {{true, false, false, false},
                          {true, true, false, false},
                          {false, false, true, true},
                          {true, true, true, true},
                          {true, false, true, false}};
    for (const Case& cs : cases) {
        Family f;
        MakeFamily(f, 31, 1.0, 0.05);
        KrxFreeParamCrvFitting fitting(2, 1, 1.0, true);
        fitting.tolerance = 0.001;
        fitting.maxPassCount = 2;
        SetUpFamily(fitting, f, CubicKnots({0.3, 0.6}), false);
        // The derivatives that the points' own parametrisation (chord
        // length, mapped onto the knot domain [0, 1]) gives at the ends: L T
        // and L^2 kappa N, L the chord length of the points.
        double d1[2][2][3], d2[2][2][3];
        for (int c = 0; c < 2; ++c) {
            double length = 0.0;
            for (int i = 1; i < f.points[c].GetRowCount(); ++i) {
                length += Vec3Distance(f.points[c].GetRowPointer(i - 1), f.points[c].GetRowPointer(i));
            }
            for (int e = 0; e < 2; ++e) {
                // The end index doubles as the curve parameter: 0 at the start and 1 at the end.
                const double s = e;
                double T[3];
                SampleCurveTangent(s, T);
                const double speed = Vec3Length(T);
                // Second derivative of the sample curve with respect to s; x is linear in s and
                // contributes nothing. The amplitude is the 0.05 that MakeFamily left in
                // g_amplitude above.
                const double second[3] = {0.0, -9.0 * g_amplitude * std::sin(3.0 * s), 0.4};
                Vec3ScaleInPlace(T, 1.0 / speed);
                // Length of the second derivative along the tangent. It stems from the uneven
                // speed of s and is removed below, because a parametrisation by length has
                // constant speed.
                const double along = Vec3Dot(second, T);
                for (int a = 0; a < 3; ++a) {
                    d1[c][e][a] = length * T[a];
                    // Dividing by the squared speed converts from s to arc length, and length
                    // squared maps that onto [0, 1]. At s = 0 the tangent is (1, 0.15, 0) and the
                    // speed squared 1.0225; the second derivative (0, 0, 0.4) has no part along
                    // it, so the result is length squared times (0, 0, 0.391).
                    d2[c][e][a] = length * length * (second[a] - along * T[a]) / (speed * speed);
                }
            }
            fitting.currentCurve = c;
            // A null pointer leaves that end free of the condition, so a case can ask for one end
            // alone.
            fitting.SetEndDerivatives(cs.startFirst ? d1[c][0] : nullptr, cs.endFirst ? d1[c][1] : nullptr);
            fitting.SetEndSecondDerivatives(cs.startSecond ? d2[c][0] : nullptr, cs.endSecond ? d2[c][1] : nullptr);
        }
        KrxNurbsMonoForm out[2];
        ASSERT_TRUE(fitting.Run(out));
        for (int c = 0; c < 2; ++c) {
            for (int e = 0; e < 2; ++e) {
                const bool first = e == 0 ? cs.startFirst : cs.endFirst;
                const bool second = e == 0 ? cs.startSecond : cs.endSecond;
                // The end is evaluated at the curve's own start or end parameter, so the check
                // does not depend on the domain staying [0, 1].
                const double t = e == 0 ? out[c].GetStartParameter() : out[c].GetEndParameter();
                double P[3], D1[3], D2[3];
                out[c].Evaluate(t, P, D1, D2);
                const int n = f.points[c].GetRowCount();
                EXPECT_LT(Vec3Distance(P, f.points[c].GetRowPointer(e == 0 ? 0 : n - 1)), 1e-9);
                if (first) {
                    EXPECT_LT(RelativeDifference(D1, d1[c][e]), 1e-9) << c << " " << e;
                }
                if (second) {
                    EXPECT_LT(RelativeDifference(D2, d2[c][e]), 1e-9) << c << " " << e;
                }
            }
            EXPECT_LE(fitting.GetMaxDeviation(c, nullptr), 1.0001 * fitting.tolerance) << c;
        }
    }
}

TEST(KrxFreeParamCrvFittingTest, ClosedCurvesAreFittedWithTheirSeam) {
    // Junction order 3 behind the last segment closes the curve with a C2
    // seam (a periodic fit); SetClosed alone keeps the default order 1, C1.
    // With two segments (split at point 20, their junction of order 3) the
    // seam joins the second segment's end to the first one's start.
    struct Case {
        int order;
        int segments;
    };
    // Order 0 is not passed to the fit; it selects the branch that calls SetClosed instead of
    // setting the order behind the last segment.
    for (const Case& cs : {Case{3, 1}, Case{0, 1}, Case{3, 2}}) {
        Krx2AxesArray points[2];
        KrxFreeParamCrvFitting fitting(2, cs.segments, 1.0, true);
        fitting.tolerance = 0.002;
        fitting.maxPassCount = 2;
        // The loop gets 12 spans in total either way: 12 in one segment or 6 in each of two.
        const int perSegment = 12 / cs.segments;
        std::vector<double> interior;
        for (int i = 1; i < perSegment; ++i) {
            interior.push_back(static_cast<double>(i) / perSegment);
        }
        const KrxKnotVector knots = CubicKnots(interior);
        const std::vector<int> breaks{0, 20};
        for (int c = 0; c < 2; ++c) {
            MakeLoop(points[c], 41, 0.3 * c);
            fitting.currentCurve = c;
            // Segments are counted through the whole family, curve after curve, so the first
            // segment of curve 1 is 1 with one segment per curve and 2 with two.
            fitting.currentSegment = c * cs.segments;
            for (int s = 0; s < cs.segments; ++s) {
                ASSERT_TRUE(fitting.SetKnotVector(knots, s));
            }
            if (cs.segments == 1) {
                fitting.SetPoints(&points[c]);
            } else {
                // Chord-length parameters, no section directions.
                std::vector<double> chord(41, 0.0);
                for (int i = 1; i < 41; ++i) {
                    // Running sum of the chords, starting from 0. Its last value is the whole
                    // length and is passed as the target length as well.
                    chord[static_cast<size_t>(i)] = chord[static_cast<size_t>(i - 1)] +
                                                    Vec3Distance(points[c].GetRowPointer(i - 1), points[c].GetRowPointer(i));
                }
                fitting.SetPointsWithParameters(&points[c], nullptr, chord, chord.back(), &breaks);
                fitting.SetJunctionOrder(3, 0);
            }
            if (cs.order > 0) {
                // The index is that of the last segment, whose junction leads back to the start of
                // the first one. In the two-segment case, junction 0 was already set above and
                // joins the segments to each other.
                fitting.SetJunctionOrder(cs.order, cs.segments - 1);
            } else {
                fitting.SetClosed(true);
            }
        }
        KrxNurbsMonoForm out[4];
        ASSERT_TRUE(fitting.Run(out)) << cs.order << " " << cs.segments;
        for (int c = 0; c < 2; ++c) {
            // With one segment both references name the same curve, whose end is then compared
            // with its own start.
            const KrxNurbsMonoForm& first = out[c * cs.segments];
            const KrxNurbsMonoForm& last = out[c * cs.segments + cs.segments - 1];
            double P0[3], A1[3], A2[3], P1[3], B1[3], B2[3];
            first.Evaluate(first.GetStartParameter(), P0, A1, A2);
            last.Evaluate(last.GetEndParameter(), P1, B1, B2);
            EXPECT_LT(Vec3Distance(P0, P1), 1e-9);
            EXPECT_LT(Vec3Distance(P0, points[c].GetRowPointer(0)), 1e-9);
            EXPECT_LT(RelativeDifference(B1, A1), 1e-9) << cs.order;
            // Order 1 promises equal first derivatives only, so the second ones are compared just
            // for order 3.
            if (cs.order == 3) {
                EXPECT_LT(RelativeDifference(B2, A2), 1e-9);
            }
            const int n = points[c].GetRowCount();
            double worst = 0.0;
            for (int i = 1; i + 1 < n; ++i) {
                double d = BruteDistance(first, points[c].GetRowPointer(i));
                if (cs.segments > 1) {
                    // A point belongs to whichever segment is nearer, so the smaller of the two
                    // distances counts.
                    d = std::min(d, BruteDistance(last, points[c].GetRowPointer(i)));
                }
                worst = std::max(worst, d);
            }
            EXPECT_LE(worst, 1.0001 * fitting.tolerance) << cs.order << " " << cs.segments << " " << c;
        }
    }
}

}  // namespace

namespace {

TEST(KrxFreeParamCrvFittingTest, SeveralSegmentsMeetTheirJunctionConditions) {
    // Two curves of two segments each, split at point 20 of 41; curve 0's
    // junction asks order 3 (the segments meet with equal first and second
    // derivatives), curve 1's order 1 (equal first derivatives).
    Family f;
    MakeFamily(f, 41, 1.0, 0.2);
    KrxFreeParamCrvFitting fitting(2, 2, 1.0, true);
    fitting.tolerance = 0.001;
    fitting.maxPassCount = 3;
    const std::vector<int> breaks{0, 20};
    // The columns have one and two interior knots. Counts may differ between the columns of a
    // curve, but both curves get the same vectors within a column.
    const KrxKnotVector first = CubicKnots({0.5});
    const KrxKnotVector second = CubicKnots({0.3, 0.7});
    for (int c = 0; c < 2; ++c) {
        fitting.currentCurve = c;
        fitting.currentSegment = 2 * c;
        ASSERT_TRUE(fitting.SetKnotVector(first, 0));
        ASSERT_TRUE(fitting.SetKnotVector(second, 1));
        fitting.SetPointsAndDirections(&f.points[c], &f.directions[c], &breaks);
        // Junction 0 lies behind the first segment of the current curve. The order is stored for
        // each curve, which allows different orders at the same junction of the family.
        fitting.SetJunctionOrder(c == 0 ? 3 : 1, 0);
    }
    // Knot 2 of the second column of curve 1 held on the plane x = 0.85
    // (near where the curve passes it): the constraint belongs to the
    // current segment, flat index 3.
    fitting.currentCurve = 1;
    fitting.currentSegment = 3;
    const double planePoint[3] = {0.85, 0.0, 0.0};
    const double planeNormal[3] = {1.0, 0.0, 0.0};
    ASSERT_TRUE(fitting.AddKnotConstraint(2, planePoint, planeNormal, false));
    // Column 1, free knot 1 is knot 2 of the second segment. The mark belongs to the column, so it
    // holds for both curves, while column 0 stays without a fixed knot.
    EXPECT_TRUE(fitting.IsFreeKnotFixed(1, 1));
    EXPECT_FALSE(fitting.IsFreeKnotFixed(0, 0));
    KrxNurbsMonoForm out[4];
    for (int run = 0; run < 2; ++run) {
        // A second run starts from the knots and curves reached.
        ASSERT_TRUE(fitting.Run(out)) << run;
        for (int s = 0; s < 2; ++s) {
            // Each segment keeps its own domain; the curves share its knots.
            EXPECT_DOUBLE_EQ(out[s].GetStartParameter(), 0.0);
            EXPECT_DOUBLE_EQ(out[s].GetEndParameter(), 1.0);
            const KrxKnotVector& k0 = out[s].GetKnotVectorConst();
            const KrxKnotVector& k1 = out[2 + s].GetKnotVectorConst();
            ASSERT_EQ(k0.GetNumberOfKnots(), k1.GetNumberOfKnots());
            for (int i = 0; i < k0.GetNumberOfKnots(); ++i) {
                EXPECT_EQ(k0.GetKnot(i), k1.GetKnot(i));
            }
            // The count is read after the redistribution and must follow the knots of the output
            // curves: distinct knots less the two ends.
            EXPECT_EQ(fitting.GetFreeKnotCount(s), k0.GetNumberOfKnots() - 2);
        }
        // The constrained knot, where the redistribution has put it, on its
        // plane.
        const KrxKnotVector& k3 = out[3].GetKnotVectorConst();
        // The redistribution may have put new knots before the constrained one, so its number is
        // not known in advance. The loop accepts any knot that is both marked as fixed and on the
        // plane; i - 1 turns a knot number into a free-knot number.
        bool onPlane = false;
        for (int i = 1; i + 1 < k3.GetNumberOfKnots(); ++i) {
            double C[3];
            out[3].Evaluate(k3.GetKnot(i), C);
            onPlane = onPlane || (fitting.IsFreeKnotFixed(1, i - 1) && std::fabs(C[0] - 0.85) <= fitting.tolerance);
        }
        EXPECT_TRUE(onPlane) << run;
        for (int c = 0; c < 2; ++c) {
            const KrxNurbsMonoForm& a = out[2 * c];
            const KrxNurbsMonoForm& b = out[2 * c + 1];
            double A[3], A1[3], A2[3], B[3], B1[3], B2[3];
            a.Evaluate(a.GetEndParameter(), A, A1, A2);
            b.Evaluate(b.GetStartParameter(), B, B1, B2);
            EXPECT_LT(Vec3Distance(A, B), 1e-9);
            // The vectors themselves must agree, length included, not just their directions. Both
            // segments have the domain [0, 1], so their derivatives can be compared directly.
            EXPECT_LT(RelativeDifference(B1, A1), 1e-9) << c;
            // Curve 1 asked for order 1, so its second derivatives may jump at the junction and
            // are not compared.
            if (c == 0) {
                EXPECT_LT(RelativeDifference(B2, A2), 1e-9);
            }
            // The ends on the first and last point, every point within the
            // tolerance of one of the segments.
            const int n = f.points[c].GetRowCount();
            // A and B are used again here, now for the outer ends of the curve instead of the
            // junction.
            a.Evaluate(a.GetStartParameter(), A);
            b.Evaluate(b.GetEndParameter(), B);
            EXPECT_LT(Vec3Distance(A, f.points[c].GetRowPointer(0)), 1e-9);
            EXPECT_LT(Vec3Distance(B, f.points[c].GetRowPointer(n - 1)), 1e-9);
            double worst = 0.0;
            for (int i = 1; i + 1 < n; ++i) {
                const double* P = f.points[c].GetRowPointer(i);
                // Each point counts with its distance to the nearer segment, so the check does not
                // need to know on which side of the break it lies.
                worst = std::max(worst, std::min(BruteDistance(a, P), BruteDistance(b, P)));
            }
            EXPECT_LE(worst, 1.0001 * fitting.tolerance) << c;
            EXPECT_LE(fitting.GetMaxDeviation(c, nullptr), 1.0001 * fitting.tolerance) << c;
        }
    }
}

}  // namespace
