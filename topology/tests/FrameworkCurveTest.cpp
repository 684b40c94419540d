// Framework curves over host lines, host NURBS curves and kernel curves:
// order, length, reversal, knot vectors, evaluation and reference counts,
// each checked against plain evaluation of the underlying curve.
#include "topology/HevKrCurve.h"
#include "topology/HevKrCurveImpl.h"
#include "topology/HevKrVertex.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// A cubic host NURBS curve with one double inner knot on [0, 3].
ON_NurbsCurve* MakeHostCubic() {
    // Order 4 with 6 control points takes 4 + 6 - 2 = 8 knots, since openNURBS leaves out the
    // extra knot at either end. The end knots occur three times, so the curve starts and ends on
    // its outer control points. The inner knots 1 and 2 occur once each, which leaves the cubic
    // twice continuously differentiable there.
    auto* c = new ON_NurbsCurve(3, false, 4, 6);
    const double knots[8] = {0, 0, 0, 1, 2, 3, 3, 3};
    for (int i = 0; i < 8; ++i) {
        c->SetKnot(i, knots[i]);
    }
    const double cv[6][3] = {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 0, 2}, {4, 2, 1}, {5, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        c->SetCV(i, ON_3dPoint(cv[i]));
    }
    return c;
}

// A kernel curve of `forms` forms, order 5, on [0, 2] (form f shifted by f in z
// and scaled in y so the forms differ).
HevKrRefPtr<KrxNurbsMonoForm> MakeKernelFamily(int forms) {
    // The multiplicities add up to 11 knots, and 11 minus the order 5 gives 6 control points. The
    // inner knot is simple, so the curve stays three times differentiable at t = 1.
    const double knots[3] = {0.0, 1.0, 2.0};
    const int mult[3] = {5, 1, 5};
    KrxKnotVector kv(5, 3, knots, mult);
    const int n = kv.GetNumberOfControlPoints();
    std::vector<double> values;
    // Values run control point by control point, and within one control point form by form, three
    // numbers each. With two forms, form 1 of control point i starts at 3 * (2 * i + 1).
    for (int i = 0; i < n; ++i) {
        for (int f = 0; f < forms; ++f) {
            values.push_back(i * 1.5);
            values.push_back((f + 1) * std::sin(i * 0.9));
            values.push_back(f + 0.3 * i * i);
        }
    }
    // A new object already counts one reference, and Adopt takes that one over instead of adding
    // another. The exact reference counts checked further down rest on this.
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(values, kv, 3, forms, false));
}

// Takes ownership of the raw curve. The local implementation reference ends on return, so the
// framework curve is what keeps the host curve alive; a caller's raw pointer may be used only as
// long as that curve lives.
HevKrRefPtr<HevKrCurve> HostCurve(ON_Curve* curve, bool reversed) {
    auto impl = HevKrRefPtr<HevKrCurveImpl>::Adopt(new HevKrCurveImpl(GeometryRef<ON_Curve>::Owning(curve), reversed));
    return HevKrRefPtr<HevKrCurve>::Adopt(new HevKrCurve(impl.Get()));
}

// Arc length by composite 8-point Gauss-Legendre quadrature of the speed.
double QuadratureLength(const std::function<void(double, double*)>& derivative, double a, double b, int pieces) {
    // Positive half of the symmetric nodes on [-1, 1] with their weights; the sign loop below
    // supplies the mirrored half. The four weights add up to 1, both halves to 2, and the factor h
    // / 2 scales that to the length of the piece.
    static const double x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
    static const double w[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    double total = 0.0;
    const double h = (b - a) / pieces;
    for (int p = 0; p < pieces; ++p) {
        const double mid = a + (p + 0.5) * h;
        for (int k = 0; k < 4; ++k) {
            for (int s = -1; s <= 1; s += 2) {
                double d[3];
                derivative(mid + s * x[k] * h / 2, d);
                total += w[k] * h / 2 * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            }
        }
    }
    return total;
}

// The kind picks the geometry in Make and also the expected answers in the tests, so a new kind
// needs a branch in both; an unlisted number falls into the kernel curve branch.
struct KindCase {
    const char* name;
    int kind;  // 0 host line, 1 host cubic, 2 kernel curve
};

// Runs the same checks over each kind of curve. Make has to be called first in a test: it fills
// the curve under test and either host or family, and Point uses whether host is null to tell
// which one to evaluate.
class FrameworkCurveKinds : public ::testing::TestWithParam<KindCase> {
protected:
    // The framework curve and an independent evaluator of the same geometry.
    void Make(bool reversed) {
        switch (GetParam().kind) {
        case 0: {
            // The difference of the end points is (3, -4, 12), so the length is exactly 13, which
            // the length test uses to check its own quadrature.
            auto* line = new ON_LineCurve(ON_3dPoint(1, 2, 3), ON_3dPoint(4, -2, 15));
            host = line;
            curve = HostCurve(line, reversed);
            break;
        }
        case 1: {
            auto* c = MakeHostCubic();
            host = c;
            curve = HostCurve(c, reversed);
            break;
        }
        default:
            // The reversed argument has no use in this branch, as the constructor for kernel
            // curves takes a form index instead.
            family = MakeKernelFamily(1);
            curve = HevKrRefPtr<HevKrCurve>::Adopt(new HevKrCurve(family, 0));
            break;
        }
    }
    // Evaluates the underlying geometry directly and never goes through the framework curve, so
    // that comparing the two means something.
    void Point(double t, double* p) const {
        if (host != nullptr) {
            ON_3dPoint q = host->PointAt(t);
            p[0] = q.x, p[1] = q.y, p[2] = q.z;
        } else {
            family->EvaluateFormRaw(t, false, 0, p);
        }
    }
    // Derivative by central differences of plain point evaluation.
    void Derivative(double t, double* d) const {
        // Both neighbours t - h and t + h are evaluated, so t must lie inside the domain by at
        // least h. Rounding costs roughly 1e-10 at this step, far below the 1e-5 the caller
        // allows.
        const double h = 1e-6;
        double a[3], b[3];
        Point(t - h, a);
        Point(t + h, b);
        for (int i = 0; i < 3; ++i) {
            d[i] = (b[i] - a[i]) / (2 * h);
        }
    }

    HevKrRefPtr<HevKrCurve> curve;
    // Not owned: it points into the geometry that curve holds, and stays null for the kernel
    // curve.
    const ON_Curve* host = nullptr;
    HevKrRefPtr<KrxNurbsMonoForm> family;
};

TEST_P(FrameworkCurveKinds, OrderLengthReversalAndKnots) {
    Make(false);
    const int kind = GetParam().kind;
    const double a = curve->GetStartParameter();
    const double b = curve->GetEndParameter();
    ASSERT_LT(a, b);

    // Orders are reported for kernel curves only.
    EXPECT_EQ(curve->GetOrder(), kind == 2 ? 5 : 0);
    EXPECT_FALSE(curve->IsRational());
    EXPECT_FALSE(curve->IsReversed());

    // Length against quadrature of the analytic speed (exact derivatives:
    // host Ev1Der is not used, so the check is independent of the curve's own
    // length code).
    std::function<void(double, double*)> speed;
    if (kind == 2) {
        speed = [&](double t, double* d) {
            double p[3];
            family->EvaluateFormRaw(t, false, 0, p, d);
        };
    } else {
        speed = [&](double t, double* d) {
            // With one derivative and a stride of 3 the host writes the point to v[0..2] and the
            // first derivative to v[3..5].
            double v[6] = {0};
            host->Evaluate(t, 1, 3, v);
            d[0] = v[3], d[1] = v[4], d[2] = v[5];
        };
    }
    // Quadrature per knot span (the speed is smooth inside each span).
    std::vector<double> breaks = {a, b};
    // The line keeps the single span from a to b. For the others, a piece reaching across a knot
    // would lose accuracy, because higher derivatives jump there.
    if (kind == 1) {
        breaks = {0, 1, 2, 3};
    } else if (kind == 2) {
        breaks = {0, 1, 2};
    }
    double reference = 0.0;
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        reference += QuadratureLength(speed, breaks[i], breaks[i + 1], 64);
    }
    const double length = curve->GetTotalLength();
    EXPECT_NEAR(length, reference, 1e-8 * reference);
    if (kind == 0) {
        // Checks the reference itself against the known length 13, so an error in the quadrature
        // cannot hide behind a matching curve length.
        EXPECT_NEAR(reference, std::sqrt(9.0 + 16.0 + 144.0), 1e-12);
    }

    // Knot vectors.
    HevKrRefPtr<KrxKnotVector> knots;
    curve->GetKnotVector(knots, 1, false, true);
    KrxKnotVector value;
    curve->GetKnotVectorValue(value, false);
    // A line has no knot vector to hand out, so the reference comes back null, while the value
    // form still answers with a cubic vector of two knots at the ends of the domain.
    if (kind == 0) {
        EXPECT_TRUE(knots.IsNull());
        EXPECT_EQ(value.GetOrder(), 4);
        EXPECT_EQ(value.GetNumberOfKnots(), 2);
        EXPECT_DOUBLE_EQ(value.GetFirstKnot(), a);
        EXPECT_DOUBLE_EQ(value.GetLastKnot(), b);
        EXPECT_DOUBLE_EQ(value.GetMinimalSpacing(), 1e-8);
    } else {
        ASSERT_FALSE(knots.IsNull());
        EXPECT_EQ(knots->GetOrder(), kind == 1 ? 4 : 5);
        // Each distinct knot is listed once, with its multiplicity kept apart: the eight host
        // knots of the cubic become the four values 0, 1, 2, 3.
        std::vector<double> expected = kind == 1 ? std::vector<double>{0, 1, 2, 3} : std::vector<double>{0, 1, 2};
        ASSERT_EQ(knots->GetNumberOfKnots(), static_cast<int>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_DOUBLE_EQ(knots->GetKnot(static_cast<int>(i)), expected[i]);
        }
        EXPECT_EQ(value.GetNumberOfKnots(), knots->GetNumberOfKnots());
        EXPECT_EQ(value.GetOrder(), knots->GetOrder());
    }
}

TEST_P(FrameworkCurveKinds, EvaluationMatchesPlainEvaluation) {
    Make(false);
    const double a = curve->GetStartParameter();
    const double b = curve->GetEndParameter();
    std::vector<double> ts;
    for (int i = 0; i <= 20; ++i) {
        // Multiplying before dividing makes the last sample, i = 20, land on the end of the domain
        // to within rounding.
        ts.push_back(a + (b - a) * i / 20.0);
    }
    std::vector<double> pts;
    curve->EvaluatePoints(ts, pts);
    ASSERT_EQ(pts.size(), ts.size() * 3);
    for (std::size_t i = 0; i < ts.size(); ++i) {
        double p[3];
        Point(ts[i], p);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(pts[3 * i + k], p[k], 1e-12);
        }
        // Interior parameters: first derivative against central differences.
        if (i == 0 || i == ts.size() - 1 || i % 5 == 0) {
            continue;
        }
        std::vector<double> P, D1, D2, D3;
        curve->EvaluateUpToThird(ts[i], P, D1, D2, D3);
        ASSERT_EQ(D1.size(), 3u);
        ASSERT_EQ(D3.size(), 3u);
        double d[3];
        Derivative(ts[i], d);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(D1[k], d[k], 1e-5 * (1 + std::fabs(d[k])));
        }
        // Second derivative against differences of the first.
        std::vector<double> Pm, Dm, Pp, Dp, S1, S2;
        // Wider than the step in Derivative. This compares two answers of the framework curve with
        // each other, after the first derivative has been checked against the plain geometry
        // above.
        const double h = 1e-5;
        curve->EvaluateFirst(ts[i] - h, Pm, Dm);
        curve->EvaluateFirst(ts[i] + h, Pp, Dp);
        // S1 is passed for both the point and the first derivative, so its content is of no use
        // afterwards; S2 alone is read.
        curve->EvaluateUpToSecond(ts[i], S1, S1, S2);
        ASSERT_EQ(S2.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(S2[k], (Dp[k] - Dm[k]) / (2 * h), 1e-4 * (1 + std::fabs(S2[k])));
        }
    }
    // The starting value 99 lies off all the curves, so an output that was left unwritten fails
    // the comparison.
    Krx3DPoint start(99, 99, 99), end(99, 99, 99);
    curve->GetEndPoints(start, end);
    double p0[3], p1[3];
    Point(a, p0);
    Point(b, p1);
    EXPECT_NEAR(start.GetX(), p0[0], 1e-12);
    EXPECT_NEAR(end.GetZ(), p1[2], 1e-12);
}

TEST_P(FrameworkCurveKinds, ReversalIsReportedForHostCurvesOnly) {
    Make(true);
    // Kernel curves are never reversed; host curves report what they were
    // made with.
    EXPECT_EQ(curve->IsReversed(), GetParam().kind != 2);
}

// The name becomes the suffix of the test name, so it must be unique and made of letters and
// digits, which GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Kinds, FrameworkCurveKinds,
                         ::testing::Values(KindCase{"HostLine", 0}, KindCase{"HostCubic", 1},
                                           KindCase{"KernelCurve", 2}),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

TEST(FrameworkCurve, KernelCurveHoldsACopyOfOneForm) {
    HevKrRefPtr<KrxNurbsMonoForm> family = MakeKernelFamily(2);
    const int before = family->GetRefCount();
    HevKrCurve curve(family, 1);
    // The given curve is not held.
    EXPECT_EQ(family->GetRefCount(), before);

    HevKrRefPtr<KrxNurbsMonoForm> held;
    ASSERT_TRUE(curve.GetKernelCurve(held, false, 0, 0, 0.001));
    ASSERT_TRUE(held);
    EXPECT_NE(held.Get(), family.Get());
    EXPECT_EQ(held->GetNumberOfForms(), 1);
    for (int i = 0; i <= 10; ++i) {
        const double t = 0.2 * i;
        // Room for both forms: they are written one after the other, so form 1 begins at
        // expected[3].
        double expected[6], got[3];
        family->EvaluateFormsRaw(t, false, expected);
        held->EvaluateFormRaw(t, false, 0, got);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(got[k], expected[3 + k], 1e-12);
        }
    }
    // Editing the given curve afterwards leaves the framework curve alone.
    std::vector<double> before1;
    curve.EvaluatePoint(1.0, before1);
    // Moves control point 3 of form 1, the form that was copied. That point has weight at t = 1,
    // so a curve sharing its data with the family would answer differently below.
    family->SetControlPoint(1, 3, Krx3DPoint(100, 100, 100));
    std::vector<double> after1;
    curve.EvaluatePoint(1.0, after1);
    EXPECT_EQ(before1, after1);

    // A form outside the family leaves the curve empty.
    HevKrCurve outside(family, 2);
    EXPECT_TRUE(outside.GetContainer().IsNull());
}

TEST(FrameworkCurve, KernelContainerSharesItsCurveAndHostContainerFits) {
    HevKrCurve kernelCurve(MakeKernelFamily(1), 0);
    HevKrRefPtr<KrxNurbsMonoForm> first, second;
    ASSERT_TRUE(kernelCurve.GetKernelCurve(first, false, 0, 0, 0.001));
    // second is still empty, so this call fills it, and with the same object rather than a fresh
    // copy.
    ASSERT_TRUE(kernelCurve.GetKernelCurveIfEmpty(second, 0.0, false, 0, 0, 0));
    EXPECT_EQ(first.Get(), second.Get());
    // Held by the container and by the two outputs.
    EXPECT_EQ(first->GetRefCount(), 3);

    auto* host = MakeHostCubic();
    HevKrRefPtr<HevKrCurve> hostCurve = HostCurve(host, false);
    HevKrRefPtr<KrxNurbsMonoForm> fitted;
    ASSERT_TRUE(hostCurve->GetKernelCurve(fitted, false, 0, 0, 0.001));
    ASSERT_TRUE(fitted);
    // A count of one shows that the host container keeps no reference to the curve it fitted.
    EXPECT_EQ(fitted->GetRefCount(), 1);
    for (int i = 0; i <= 300; ++i) {
        const double t = 3.0 * i / 300.0;
        double p[3];
        fitted->EvaluateFormRaw(t, false, 0, p);
        const ON_3dPoint q = host->PointAt(t);
        // The distance is taken at equal parameters, which is stricter than closeness of shape:
        // the fit has to keep the host's parametrisation too.
        EXPECT_LT(std::hypot(p[0] - q.x, p[1] - q.y, p[2] - q.z), 0.001);
    }
    // A filled output is left alone.
    KrxNurbsMonoForm* kept = fitted.Get();
    // Success is reported although nothing is written, so the return value tells that the output
    // is filled, not that this call filled it.
    EXPECT_TRUE(hostCurve->GetKernelCurveIfEmpty(fitted, 0.0, false, 0, 0, 0));
    EXPECT_EQ(fitted.Get(), kept);
    // Host curves cannot take a kernel curve.
    EXPECT_FALSE(hostCurve->SetKernelCurve(fitted));
    // A kernel container accepts the replacement, and its order then follows the new curve.
    EXPECT_TRUE(kernelCurve.SetKernelCurve(fitted));
    EXPECT_EQ(kernelCurve.GetOrder(), fitted->GetOrder());
}

TEST(FrameworkCurve, SplitKnotVectorStartsAndEndsAtTheDomain) {
    auto* host = MakeHostCubic();
    auto impl = HevKrRefPtr<HevKrCurveImpl>::Adopt(new HevKrCurveImpl(GeometryRef<ON_Curve>::Owning(host), false));
    // The limits fall between knots: 0 is cut off before 0.5 and 3 after 2.25, so the split vector
    // should read 0.5, 1, 2, 2.25.
    impl->SetSubDomain(0.5, 2.25);
    HevKrCurve curve(impl.Get());
    EXPECT_DOUBLE_EQ(curve.GetStartParameter(), 0.5);
    EXPECT_DOUBLE_EQ(curve.GetEndParameter(), 2.25);

    HevKrRefPtr<KrxKnotVector> split;
    curve.GetKnotVector(split, 1, true, true);
    ASSERT_TRUE(split);
    EXPECT_DOUBLE_EQ(split->GetFirstKnot(), 0.5);
    EXPECT_DOUBLE_EQ(split->GetLastKnot(), 2.25);
    // The inner knots inside the domain stay.
    ASSERT_EQ(split->GetNumberOfKnots(), 4);
    EXPECT_DOUBLE_EQ(split->GetKnot(1), 1.0);
    EXPECT_DOUBLE_EQ(split->GetKnot(2), 2.0);

    KrxKnotVector value;
    curve.GetKnotVectorValue(value, true);
    EXPECT_DOUBLE_EQ(value.GetFirstKnot(), 0.5);
    EXPECT_DOUBLE_EQ(value.GetLastKnot(), 2.25);

    HevKrRefPtr<KrxKnotVector> whole;
    // Without the split flag the sub-domain is ignored and the knots of the whole host curve come
    // back.
    curve.GetKnotVector(whole, 1, false, true);
    ASSERT_TRUE(whole);
    EXPECT_DOUBLE_EQ(whole->GetFirstKnot(), 0.0);
    EXPECT_DOUBLE_EQ(whole->GetLastKnot(), 3.0);
}

TEST(FrameworkCurve, EmptyCurveAnswersDefaults) {
    HevKrCurve empty;
    // An empty curve answers with a practically unbounded domain, so callers must not sample
    // between these parameters without checking for a container first.
    EXPECT_EQ(empty.GetStartParameter(), -1e30);
    EXPECT_EQ(empty.GetEndParameter(), 1e30);
    EXPECT_EQ(empty.GetOrder(), 0);
    EXPECT_EQ(empty.GetTotalLength(), 0.0);
    EXPECT_FALSE(empty.IsReversed());
    EXPECT_FALSE(empty.IsRational());
    HevKrRefPtr<KrxNurbsMonoForm> out;
    EXPECT_FALSE(empty.GetKernelCurve(out, true, 0, 0, 0.001));
    std::vector<double> list = {1, 2, 3};
    empty.EvaluatePoint(0.0, list);
    EXPECT_EQ(list.size(), 3u);  // nothing written
    Krx3DPoint s(7, 7, 7), e(8, 8, 8);
    empty.GetEndPoints(s, e);
    // Unchanged sentinels: on an empty curve the end points keep what the caller put in.
    EXPECT_EQ(s.GetX(), 7.0);
    EXPECT_EQ(e.GetX(), 8.0);
    // Filled beforehand to show that, unlike the point outputs above, this reference is cleared
    // when there is nothing to return.
    HevKrRefPtr<KrxKnotVector> knots = HevKrRefPtr<KrxKnotVector>::Adopt(new KrxKnotVector());
    empty.GetKnotVector(knots, 1, true, true);
    EXPECT_TRUE(knots.IsNull());

    // The debug polyline goes between the default parameters without points.
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    // The container is one shared instance and may already hold elements, so the test counts from
    // its present size; the new element then sits at index count.
    const int count = container->GetElementCount();
    empty.DisplayTmp(5, 0);
    ASSERT_EQ(container->GetElementCount(), count + 1);
    HevKrRefPtr<HevKrTmpDataElement> element;
    container->GetElement(count, element);
    auto* line = dynamic_cast<HevKrTmpDataPolyLine*>(element.Get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetPointCount(), 0);
    EXPECT_EQ(line->color, 5);
    EXPECT_EQ(line->lineWidth, 1);
    // The local reference goes first, then the element is removed, which leaves the shared
    // container as it was found for the tests that follow.
    element.Reset();
    container->RemoveAt(count);

    // A host container without implementation.
    HevKrCurve noImpl(static_cast<HevKrCurveImpl*>(nullptr));
    EXPECT_EQ(noImpl.GetStartParameter(), -1e30);
    EXPECT_EQ(noImpl.GetEndParameter(), 1e30);
    EXPECT_FALSE(noImpl.GetKernelCurve(out, true, 0, 0, 0.001));
}

TEST(FrameworkCurve, DebugPolylineHasTenPointsOnTheCurve) {
    auto* host = MakeHostCubic();
    HevKrRefPtr<HevKrCurve> curve = HostCurve(host, false);
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    const int count = container->GetElementCount();
    curve->DisplayTmp(3, 0);
    ASSERT_EQ(container->GetElementCount(), count + 1);
    HevKrRefPtr<HevKrTmpDataElement> element;
    container->GetElement(count, element);
    auto* line = dynamic_cast<HevKrTmpDataPolyLine*>(element.Get());
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetPointCount(), 10);
    for (int i = 0; i < 10; ++i) {
        Krx3DPoint p;
        ASSERT_TRUE(line->GetPoint(i, p));
        // Ten points include both ends, so the spacing is 3 / 9: point 3 lies at the knot t = 1
        // and point 9 at t = 3.
        const ON_3dPoint q = host->PointAt(3.0 * i / 9.0);
        EXPECT_NEAR(p.GetX(), q.x, 1e-12);
        EXPECT_NEAR(p.GetY(), q.y, 1e-12);
    }
    element.Reset();
    container->RemoveAt(count);
}

TEST(FrameworkCurve, ReferencesAreReleasedWithTheCurve) {
    auto* host = new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    GeometryRef<ON_Curve> ref = GeometryRef<ON_Curve>::Owning(host);
    {
        auto impl = HevKrRefPtr<HevKrCurveImpl>::Adopt(new HevKrCurveImpl(ref, false));
        // One use is held by ref and one by the copy inside the implementation.
        EXPECT_EQ(ref.UseCount(), 2);
        {
            // The nested scopes end the curve before the implementation, so each release can be
            // seen by itself: 2 to 1 here, then the host's count from 2 to 1 below.
            HevKrCurve curve(impl.Get());
            EXPECT_EQ(impl->GetRefCount(), 2);
        }
        EXPECT_EQ(impl->GetRefCount(), 1);
    }
    EXPECT_EQ(ref.UseCount(), 1);
}

TEST(FrameworkCurve, HostReservedAnswersAndEmptyImplementation) {
    HevKrCurveImpl empty;
    EXPECT_FALSE(empty.ReservedFalseQuery());
    EXPECT_TRUE(empty.ReservedTrueQuery());
    // The bare implementation answers -1 where an empty framework curve answers 0.
    EXPECT_EQ(empty.GetOrder(), -1);
    EXPECT_EQ(empty.GetLength(), 0.0);
    EXPECT_EQ(empty.GetKnotVector(), nullptr);
    std::vector<double> out = {1.0};
    // Here the output is emptied, whereas an empty framework curve left its list untouched in
    // EvaluatePoint.
    empty.EvaluatePoints({0.0, 1.0}, out);
    EXPECT_TRUE(out.empty());
    HevKrRefPtr<KrxNurbsMonoForm> kc;
    EXPECT_FALSE(empty.ToKernelCurve(kc, true, 0.001));
}

TEST(FrameworkVertex, PointAndCoordinates) {
    HevKrVertex origin;
    EXPECT_EQ(origin.GetPoint().GetX(), 0.0);
    const double c[3] = {1.5, -2.0, 3.25};
    HevKrVertex v;
    v.SetPoint(c);
    double back[3] = {0, 0, 0};
    v.GetCoordinates(back);
    EXPECT_EQ(back[0], 1.5);
    EXPECT_EQ(back[1], -2.0);
    EXPECT_EQ(back[2], 3.25);
    HevKrVertex w(Krx3DPoint(4, 5, 6));
    Krx3DPoint p;
    w.GetPoint(p);
    EXPECT_EQ(p.GetZ(), 6.0);
}

}  // namespace
