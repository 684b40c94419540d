// Curve conversions that may approximate: result codes of the main kinds of
// host curves, fitted results measured against their sources with the
// host's own evaluation and closest points, periodic curves, and bad input.
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrONConversions.h"

#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using CurvePtr = std::unique_ptr<ON_Curve>;

ON_3dPoint KernelPoint(const KrxNurbsMonoForm& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p);
    return ON_3dPoint(p[0], p[1], curve.GetDimension() > 2 ? p[2] : 0.0);
}

// A cubic 3-D curve on [0, 1] with one interior knot.
std::unique_ptr<ON_NurbsCurve> WavyCubic() {
    auto c = std::make_unique<ON_NurbsCurve>(3, false, 4, 5);
    const double knots[] = {0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0};
    for (int i = 0; i < 7; ++i) c->SetKnot(i, knots[i]);
    const ON_3dPoint cvs[] = {{0, 0, 0}, {1, 1, 0.2}, {2, -0.5, 0.4}, {3, 0.8, 0.1}, {4, 0, 0}};
    for (int i = 0; i < 5; ++i) c->SetCV(i, cvs[i]);
    return c;
}

// A rational quadratic whose weights are all 2: the same curve as its
// non-rational copy.
std::unique_ptr<ON_NurbsCurve> EqualWeightQuadratic() {
    auto c = std::make_unique<ON_NurbsCurve>(3, true, 3, 3);
    const double knots[] = {0.0, 0.0, 1.0, 1.0};
    for (int i = 0; i < 4; ++i) c->SetKnot(i, knots[i]);
    const ON_3dPoint cvs[] = {{0, 0, 0}, {1, 2, 0}, {2, 0, 1}};
    for (int i = 0; i < 3; ++i) c->SetCV(i, ON_4dPoint(2 * cvs[i].x, 2 * cvs[i].y, 2 * cvs[i].z, 2.0));
    return c;
}

std::unique_ptr<ON_ArcCurve> QuarterArc(int dimension = 3) {
    auto arc = std::make_unique<ON_ArcCurve>(ON_Arc(ON_Circle(ON_3dPoint(1, 2, 0), 3.0), 0.5 * ON_PI));
    arc->ChangeDimension(dimension);
    return arc;
}

// A line followed by an arc that leaves it at a right angle: a kink.
std::unique_ptr<ON_PolyCurve> KinkedPolyCurve() {
    auto poly = std::make_unique<ON_PolyCurve>();
    poly->Append(new ON_LineCurve(ON_3dPoint(-3, 0, 0), ON_3dPoint(0, 0, 0)));
    // Quarter arc of radius 2 about (2, 0, 0) starting at the origin and
    // heading in -y: a right angle to the line.
    ON_Plane plane(ON_3dPoint(2, 0, 0), ON_3dVector(-1, 0, 0), ON_3dVector(0, -1, 0));
    poly->Append(new ON_ArcCurve(ON_Arc(plane, 2.0, 0.5 * ON_PI)));
    return poly;
}

std::unique_ptr<ON_PolylineCurve> Polyline2d(const std::vector<ON_3dPoint>& points) {
    ON_3dPointArray array;
    for (const ON_3dPoint& p : points) array.Append(p);
    auto pl = std::make_unique<ON_PolylineCurve>(array);
    pl->ChangeDimension(2);
    return pl;
}

// Largest distance of dense samples of the kernel curve from the host curve
// and of dense samples of the host curve from the kernel curve, both found
// with the host's closest point (the kernel curve written back exactly).
double TwoSidedDeviation(const ON_Curve& source, const KrxNurbsMonoForm& fitted) {
    std::unique_ptr<ON_NurbsCurve> back(KernelCurveToONNurbsCurve(&fitted));
    if (!back) return INFINITY;
    double worst = 0.0;
    const int n = 400;
    double s0 = 0.0, s1 = 0.0;
    fitted.GetDomain(s0, s1);
    for (int i = 0; i <= n; ++i) {
        const ON_3dPoint p = KernelPoint(fitted, s0 + (s1 - s0) * i / n);
        double t = 0.0;
        if (!source.GetClosestPoint(p, &t)) return INFINITY;
        ON_3dPoint q = source.PointAt(t);
        if (source.Dimension() == 2) q.z = 0.0;
        worst = std::max(worst, p.DistanceTo(q));
    }
    const ON_Interval d = source.Domain();
    for (int i = 0; i <= n; ++i) {
        ON_3dPoint p = source.PointAt(d.ParameterAt(static_cast<double>(i) / n));
        if (source.Dimension() == 2) p.z = 0.0;
        double t = 0.0;
        if (!back->GetClosestPoint(p, &t)) return INFINITY;
        worst = std::max(worst, p.DistanceTo(back->PointAt(t)));
    }
    return worst;
}

// Largest distance of n uniform samples of the host curve (z = 0 for a 2-D
// curve) from the kernel curve written back, by the host's closest point.
double DeviationAtSamples(const ON_Curve& source, const KrxNurbsMonoForm& fitted, int n) {
    std::unique_ptr<ON_NurbsCurve> back(KernelCurveToONNurbsCurve(&fitted));
    if (!back) return INFINITY;
    double worst = 0.0;
    const ON_Interval d = source.Domain();
    for (int i = 0; i < n; ++i) {
        ON_3dPoint p = source.PointAt(d.ParameterAt(static_cast<double>(i) / (n - 1)));
        if (source.Dimension() == 2) p.z = 0.0;
        double t = 0.0;
        if (!back->GetClosestPoint(p, &t)) return INFINITY;
        worst = std::max(worst, p.DistanceTo(back->PointAt(t)));
    }
    return worst;
}

struct CodeCase {
    std::string name;
    std::function<CurvePtr()> make;
    bool keepRational;
    bool withInterval;
    int code;
    // -1: not checked; 0 / 1: the result's rational flag.
    int rational;
    // Dense two-sided comparison; else only at the fit's 20 samples (a
    // polyline's corners lie between them).
    bool dense;
};

}  // namespace

TEST(ONApproxConversionCurve, ResultCodesOfTheMainKinds) {
    const std::vector<CodeCase> cases = {
        {"NURBS curve, whole even with an interval", [] { return CurvePtr(WavyCubic()); }, true, true, 1, 0, true},
        {"rational NURBS kept rational", [] { return CurvePtr(EqualWeightQuadratic()); }, true, false, 1, 1, true},
        {"rational NURBS made non-rational", [] { return CurvePtr(EqualWeightQuadratic()); }, false, false, 0, 0,
         true},
        {"90 degree arc, keep rational", [] { return CurvePtr(QuarterArc()); }, true, false, 0, 1, true},
        {"90 degree arc, rational not kept", [] { return CurvePtr(QuarterArc()); }, false, false, 0, -1, true},
        {"line", [] { return CurvePtr(new ON_LineCurve(ON_3dPoint(1, 2, 3), ON_3dPoint(4, 0, 1))); }, false, false,
         0, 0, true},
        // Its corners keep every smooth fit more than 0.001 away between
        // the samples: kept, and reported so.
        {"2-D polyline that is not a trim",
         [] { return CurvePtr(Polyline2d({{0, 0, 0}, {1, 0.1, 0}, {2, 0.3, 0}, {3, 0.6, 0}})); }, true, false,
         kApproxFitOutsideTolerance,
         0, false},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CurvePtr curve = c.make();
        const ON_Interval sub(curve->Domain().ParameterAt(0.2), curve->Domain().ParameterAt(0.6));
        HevKrRefPtr<KrxNurbsMonoForm> out;
        const int code = ONCurveToKernelCurve(curve.get(), out, c.keepRational, c.withInterval ? &sub : nullptr, -1,
                                              0.001, 1, false);
        EXPECT_EQ(code, c.code);
        ASSERT_TRUE(out);
        if (c.rational >= 0) {
            EXPECT_EQ(out->IsRational(), c.rational == 1);
        }
        // Every result reproduces its source (the interval is not applied
        // to a NURBS curve: the whole curve comes back).
        if (c.dense) {
            EXPECT_LE(TwoSidedDeviation(*curve, *out), 0.001);
        } else {
            EXPECT_LE(DeviationAtSamples(*curve, *out, 20), 0.001);
        }
        double s = 0.0, e = 0.0;
        out->GetDomain(s, e);
        EXPECT_LT(KernelPoint(*out, s).DistanceTo(curve->PointAtStart()) , 1e-6);
        EXPECT_LT(KernelPoint(*out, e).DistanceTo(curve->PointAtEnd()), 1e-6);
    }
}

TEST(ONApproxConversionCurve, ArcWithoutKeepRationalFollowsTheHostsNonRationalCopy) {
    // The arc's NURBS form is rational; the non-rational copy is asked of the
    // host, which refuses it for unequal weights (the shape would change).
    auto arc = QuarterArc();
    std::unique_ptr<ON_NurbsCurve> form(arc->NurbsCurve());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->IsRational());
    ON_NurbsCurve copy(*form);
    const bool hostDropsWeights = copy.MakeNonRational();
    HevKrRefPtr<KrxNurbsMonoForm> out;
    EXPECT_EQ(ONCurveToKernelCurve(arc.get(), out, false, nullptr, 0, 0.001, 0, false), 0);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->IsRational(), !hostDropsWeights);
    // Points of the result lie on the circle.
    for (int i = 0; i <= 50; ++i) {
        double s = 0.0, e = 0.0;
        out->GetDomain(s, e);
        const ON_3dPoint p = KernelPoint(*out, s + (e - s) * i / 50.0);
        EXPECT_NEAR(p.DistanceTo(ON_3dPoint(1, 2, 0)), 3.0, 1e-9);
    }
}

TEST(ONApproxConversionCurve, InputIsNeverModified) {
    auto rational = EqualWeightQuadratic();
    const ON_NurbsCurve before(*rational);
    HevKrRefPtr<KrxNurbsMonoForm> out;
    const ON_Interval sub(0.2, 0.4);
    ONCurveToKernelCurve(rational.get(), out, false, &sub, 0, 0.001, 0, false);
    EXPECT_TRUE(rational->IsRational());
    EXPECT_EQ(rational->Domain()[0], before.Domain()[0]);
    EXPECT_EQ(rational->Domain()[1], before.Domain()[1]);
    for (int i = 0; i < rational->CVCount(); ++i)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(rational->CV(i)[k], before.CV(i)[k]);
}

TEST(ONApproxConversionCurve, PlanarCurveLosesItsThirdCoordinateOnRequest) {
    auto curve = std::make_unique<ON_NurbsCurve>(3, false, 3, 3);
    const double knots[] = {0.0, 0.0, 1.0, 1.0};
    for (int i = 0; i < 4; ++i) curve->SetKnot(i, knots[i]);
    curve->SetCV(0, ON_3dPoint(0, 0, 0));
    curve->SetCV(1, ON_3dPoint(1, 1, 0));
    curve->SetCV(2, ON_3dPoint(2, 0, 0));
    HevKrRefPtr<KrxNurbsMonoForm> out;
    EXPECT_EQ(ONCurveToKernelCurve(curve.get(), out, true, nullptr, 0, 0.001, 0, true), 1);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetDimension(), 2);
}

TEST(ONApproxConversionCurve, TwoDimensionalPolylineIsFittedInThePlaneZZero) {
    auto pl = Polyline2d({{0, 0, 0}, {1, 0.1, 0}, {2, 0.3, 0}, {3, 0.6, 0}});
    HevKrRefPtr<KrxNurbsMonoForm> out;
    // Fitted, but not within 0.001 at the corners: reported so.
    EXPECT_EQ(ONCurveToKernelCurve(pl.get(), out, true, nullptr, 0, 0.001, 0, false), kApproxFitOutsideTolerance);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetDimension(), 3);
    EXPECT_EQ(out->GetOrder(), 6);
    for (int i = 0; i < out->GetNumberOfControlPoints(); ++i) {
        Krx3DPoint p;
        out->GetControlPoint(0, i, p);
        EXPECT_EQ(p[2], 0.0);
    }
}

TEST(ONApproxConversionCurve, FittedResultsStayWithinTheTolerance) {
    // Smooth curves without an acceptable NURBS form: a 2-D arc and a curve
    // on a surface. Deviations are measured by the host, not by the fitter.
    std::unique_ptr<ON_NurbsSurface> surface = std::make_unique<ON_NurbsSurface>(3, false, 3, 3, 3, 3);
    const double k[] = {0.0, 0.0, 1.0, 1.0};
    for (int d = 0; d < 2; ++d)
        for (int i = 0; i < 4; ++i) surface->SetKnot(d, i, k[i]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) surface->SetCV(i, j, ON_3dPoint(2.0 * i, 2.0 * j, (i == 1 && j == 1) ? 1.5 : 0.0));
    auto c2 = std::make_unique<ON_NurbsCurve>(2, false, 3, 3);
    for (int i = 0; i < 4; ++i) c2->SetKnot(i, k[i]);
    c2->SetCV(0, ON_3dPoint(0.1, 0.1, 0));
    c2->SetCV(1, ON_3dPoint(0.5, 0.9, 0));
    c2->SetCV(2, ON_3dPoint(0.9, 0.2, 0));
    ON_CurveOnSurface onSurface(c2.release(), nullptr, surface.release());

    auto arc2d = QuarterArc(2);
    for (double tolerance : {0.01, 0.001}) {
        for (const ON_Curve* source : {static_cast<const ON_Curve*>(&onSurface), static_cast<const ON_Curve*>(arc2d.get())}) {
            SCOPED_TRACE(tolerance);
            HevKrRefPtr<KrxNurbsMonoForm> out;
            EXPECT_EQ(ONCurveToKernelCurve(source, out, true, nullptr, 0, tolerance, 0, false), 0);
            ASSERT_TRUE(out);
            EXPECT_TRUE(out->CheckControlPoints(false, nullptr));
            EXPECT_LE(TwoSidedDeviation(*source, *out), tolerance);
        }
    }
}

TEST(ONApproxConversionCurve, FitOverAnIntervalCoversTheInterval) {
    auto arc2d = QuarterArc(2);
    const ON_Interval sub(arc2d->Domain().ParameterAt(0.25), arc2d->Domain().ParameterAt(0.75));
    HevKrRefPtr<KrxNurbsMonoForm> out;
    EXPECT_EQ(ONCurveToKernelCurve(arc2d.get(), out, true, &sub, 0, 0.001, 0, false), 0);
    ASSERT_TRUE(out);
    double s = 0.0, e = 0.0;
    out->GetDomain(s, e);
    ON_3dPoint a = arc2d->PointAt(sub[0]);
    ON_3dPoint b = arc2d->PointAt(sub[1]);
    a.z = b.z = 0.0;
    EXPECT_LT(KernelPoint(*out, s).DistanceTo(a), 0.001);
    EXPECT_LT(KernelPoint(*out, e).DistanceTo(b), 0.001);
}

TEST(ONApproxConversionCurve, KinkedPolyCurveIsRejectedFittedOrSplitPerSegment) {
    auto poly = KinkedPolyCurve();
    // The joined NURBS form has a knot of multiplicity = degree at the kink.
    std::unique_ptr<ON_NurbsCurve> form(ONSubCurveToNurbs(poly.get(), nullptr, 0.001));
    ASSERT_TRUE(form);
    EXPECT_FALSE(IsNurbsFormAcceptable(poly.get(), form.get()));

    for (double tolerance : {0.1, 0.01, 0.001}) {
        SCOPED_TRACE(tolerance);
        int tries = 0;
        bool within = false;
        HevKrRefPtr<KrxNurbsMonoForm> fitted =
            hevkr_approx::FitCurveWithRetries(*poly, nullptr, tolerance, &tries, &within);
        EXPECT_GE(tries, 1);
        EXPECT_LE(tries, 3);
        HevKrRefPtr<KrxNurbsMonoForm> out;
        EXPECT_EQ(ONCurveToKernelCurve(poly.get(), out, true, nullptr, 0, tolerance, 0, false),
                  fitted && !within ? kApproxFitOutsideTolerance : 0);
        // Either an accepted fit or, after three rejected ones, nothing.
        EXPECT_EQ(static_cast<bool>(out), static_cast<bool>(fitted));
        if (fitted) {
            EXPECT_TRUE(fitted->CheckControlPoints(false, nullptr));
            EXPECT_LE(DeviationAtSamples(*poly, *fitted, tries == 1 ? 20 : 60), tolerance);
        } else {
            EXPECT_EQ(tries, 3);
        }
    }

    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> pieces;
    EXPECT_EQ(ONCurveToKernelCurves(poly.get(), pieces, true, 0, 0.001), 0);
    ASSERT_EQ(pieces.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_LE(TwoSidedDeviation(*poly->SegmentCurve(i), *pieces[static_cast<std::size_t>(i)]), 1e-9);
    }
}

TEST(ONApproxConversionCurve, CurveListsOfSingleCurves) {
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> list;
    auto cubic = WavyCubic();
    EXPECT_EQ(ONCurveToKernelCurves(cubic.get(), list, true, 0, 0.001), 1);
    EXPECT_EQ(list.size(), 1u);
    // Nothing converted: code 1 and an empty list, which callers read as failure.
    EXPECT_EQ(ONCurveToKernelCurves(nullptr, list, true, 0, 0.001), 1);
    EXPECT_TRUE(list.empty());
}

TEST(ONApproxConversionCurve, ThreeRejectedFitsLeaveTheOutputEmpty) {
    // A 2-D polyline that runs out and back along one line: every fit's
    // control polygon turns back on itself, so the kernel rejects all
    // three. The last of them must not come back as an approximation.
    auto backAndForth = Polyline2d({{0, 0, 0}, {4, 0, 0}, {0, 0, 0}});
    int tries = 0;
    HevKrRefPtr<KrxNurbsMonoForm> fitted = hevkr_approx::FitCurveWithRetries(*backAndForth, nullptr, 0.001, &tries);
    EXPECT_EQ(tries, 3);
    EXPECT_FALSE(fitted);
    HevKrRefPtr<KrxNurbsMonoForm> out;
    EXPECT_EQ(ONCurveToKernelCurve(backAndForth.get(), out, true, nullptr, 0, 0.001, 0, false), 0);
    EXPECT_FALSE(out);
}

TEST(ONApproxConversionCurve, MidPointAndEndsOfPlainCurves) {
    auto arc = QuarterArc();
    Krx3DPoint mid;
    Krx3DVector tangent;
    ONCurveMidPointAndTangent(arc.get(), mid, &tangent);
    const ON_3dPoint expected = arc->PointAt(arc->Domain().Mid());
    EXPECT_NEAR(mid[0], expected.x, 1e-12);
    EXPECT_NEAR(mid[1], expected.y, 1e-12);
    EXPECT_NEAR(tangent.Length(), 1.0, 1e-12);

    auto pl = Polyline2d({{1, 2, 0}, {3, 5, 0}});
    Krx3DPoint s, e;
    Krx3DVector ts(7, 7, 7), te(7, 7, 7);
    ONCurveEndsToPointsAndTangents(pl.get(), s, e, &ts, &te, false);
    EXPECT_EQ(s[0], 1.0);
    EXPECT_EQ(e[1], 5.0);
    EXPECT_EQ(e[2], 0.0);
    // A plain 2-D curve gives no tangent...
    EXPECT_EQ(ts[0], 7.0);
    // ...unless every curve is taken as 3-D.
    ONCurveEndsToPointsAndTangents(pl.get(), s, e, &ts, &te, true);
    EXPECT_NEAR(ts.Length(), 1.0, 1e-12);
}

TEST(ONApproxConversionCurve, PeriodicCurveBecomesTwoHalvesMeetingInTheMiddle) {
    // Periodic cubic: unclamped uniform knots, the first three control points
    // repeated at the end; domain [0, 4].
    ON_NurbsCurve periodic(3, false, 4, 7);
    for (int i = 0; i < 9; ++i) periodic.SetKnot(i, i - 2.0);
    const ON_3dPoint ring[] = {{2, 0, 0}, {0, 2, 0.5}, {-2, 0, 0}, {0, -2, -0.5}};
    for (int i = 0; i < 7; ++i) periodic.SetCV(i, ring[i % 4]);
    ASSERT_TRUE(periodic.IsPeriodic());
    const ON_Interval d = periodic.Domain();

    for (bool halves : {true, false}) {
        std::vector<HevKrRefPtr<KrxNurbsMonoForm>> out;
        EXPECT_EQ(ONNurbsCurveToNonPeriodicForms(&periodic, out, halves), 1);
        ASSERT_EQ(out.size(), 2u);
        for (int piece = 0; piece < 2; ++piece) {
            const KrxNurbsMonoForm& c = *out[static_cast<std::size_t>(piece)];
            EXPECT_FALSE(c.GetKnotVectorConst().IsPeriodic());
            double s = 0.0, e = 0.0;
            c.GetDomain(s, e);
            EXPECT_NEAR(s, piece == 0 ? d[0] : d.Mid(), 1e-12);
            EXPECT_NEAR(e, piece == 0 ? d.Mid() : d[1], 1e-12);
            // Exact: the same points at the same parameters.
            for (int i = 0; i <= 40; ++i) {
                const double t = s + (e - s) * i / 40.0;
                EXPECT_LT(KernelPoint(c, t).DistanceTo(periodic.PointAt(t)), 1e-12);
            }
        }
    }
    // Converted as it is, the periodic curve comes back whole and exact (its
    // ends clamped on a copy: the kernel reads only clamped host knots).
    HevKrRefPtr<KrxNurbsMonoForm> whole;
    EXPECT_EQ(ONCurveToKernelCurve(&periodic, whole, true, nullptr, 0, 0.001, 0, false), 1);
    ASSERT_TRUE(whole);
    for (int i = 0; i <= 40; ++i) {
        const double t = d.ParameterAt(i / 40.0);
        EXPECT_LT(KernelPoint(*whole, t).DistanceTo(periodic.PointAt(t)), 1e-12);
    }
    // A non-periodic curve is one exact copy.
    auto cubic = WavyCubic();
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> single;
    EXPECT_EQ(ONNurbsCurveToNonPeriodicForms(cubic.get(), single, true), 1);
    EXPECT_EQ(single.size(), 1u);
    // The input keeps its periodic form.
    EXPECT_TRUE(periodic.IsPeriodic());
}

TEST(ONApproxConversionCurve, PeriodicCurveFitWhenTheExactCutIsUnavailable) {
    ON_NurbsCurve periodic(3, false, 4, 7);
    for (int i = 0; i < 9; ++i) periodic.SetKnot(i, i - 2.0);
    const ON_3dPoint ring[] = {{2, 0, 0}, {0, 2, 0.5}, {-2, 0, 0}, {0, -2, -0.5}};
    for (int i = 0; i < 7; ++i) periodic.SetCV(i, ring[i % 4]);
    const ON_Interval d = periodic.Domain();
    for (bool halves : {true, false}) {
        SCOPED_TRACE(halves);
        std::vector<HevKrRefPtr<KrxNurbsMonoForm>> out;
        hevkr_approx::FitPeriodicCurve(periodic, halves, out);
        ASSERT_EQ(out.size(), halves ? 2u : 1u);
        const double cuts[] = {d[0], halves ? d.Mid() : d[1], d[1]};
        for (std::size_t piece = 0; piece < out.size(); ++piece) {
            const KrxNurbsMonoForm& c = *out[piece];
            double s = 0.0, e = 0.0;
            c.GetDomain(s, e);
            // The ends of the pieces lie on the curve at the cuts.
            EXPECT_LT(KernelPoint(c, s).DistanceTo(periodic.PointAt(cuts[piece])), 1e-6);
            EXPECT_LT(KernelPoint(c, e).DistanceTo(periodic.PointAt(cuts[piece + 1])), 1e-6);
            // The fit's own samples (2 x 7 + 1 per piece) lie within the
            // tolerance of the fit.
            std::unique_ptr<ON_NurbsCurve> back(KernelCurveToONNurbsCurve(&c));
            ASSERT_TRUE(back);
            for (int i = 0; i < 15; ++i) {
                const ON_3dPoint p = periodic.PointAt(cuts[piece] + (cuts[piece + 1] - cuts[piece]) * i / 14.0);
                double t = 0.0;
                ASSERT_TRUE(back->GetClosestPoint(p, &t));
                EXPECT_LE(p.DistanceTo(back->PointAt(t)), 0.001);
            }
            // Between them: within the tolerance for halves; the whole loop
            // from only 15 samples strays further (about 0.0022 here).
            for (int i = 0; i <= 200; ++i) {
                const ON_3dPoint p = KernelPoint(c, s + (e - s) * i / 200.0);
                double t = 0.0;
                ASSERT_TRUE(periodic.GetClosestPoint(p, &t));
                EXPECT_LE(p.DistanceTo(periodic.PointAt(t)), halves ? 0.001 : 0.003);
            }
        }
    }
}

TEST(ONApproxConversionCurve, BadInputGivesAnEmptyResult) {
    HevKrRefPtr<KrxNurbsMonoForm> out;
    EXPECT_EQ(ONCurveToKernelCurve(nullptr, out, true, nullptr, 0, 0.001, 0, false), 0);
    EXPECT_FALSE(out);

    struct BadCase {
        std::string name;
        std::function<CurvePtr()> make;
        ON_Interval interval;
        bool withInterval;
        double tolerance;
    };
    const std::vector<BadCase> cases = {
        {"NaN control point",
         [] {
             auto c = WavyCubic();
             c->m_cv[4] = NAN;
             return CurvePtr(c.release());
         },
         {}, false, 0.001},
        {"infinite control point",
         [] {
             auto c = WavyCubic();
             c->m_cv[0] = INFINITY;
             return CurvePtr(c.release());
         },
         {}, false, 0.001},
        {"zero weight",
         [] {
             auto c = EqualWeightQuadratic();
             c->m_cv[7] = 0.0;
             return CurvePtr(c.release());
         },
         {}, false, 0.001},
        {"decreasing knots",
         [] {
             auto c = WavyCubic();
             c->m_knot[3] = 2.0;
             return CurvePtr(c.release());
         },
         {}, false, 0.001},
        {"NURBS curve collapsed to a point",
         [] {
             auto c = WavyCubic();
             for (int i = 0; i < c->CVCount(); ++i) c->SetCV(i, ON_3dPoint(1, 1, 1));
             return CurvePtr(c.release());
         },
         {}, false, 0.001},
        {"line of no length", [] { return CurvePtr(new ON_LineCurve(ON_3dPoint(1, 2, 3), ON_3dPoint(1, 2, 3))); },
         {}, false, 0.001},
        {"2-D polyline of one point twice", [] { return CurvePtr(Polyline2d({{1, 1, 0}, {1, 1, 0}})); }, {}, false,
         0.001},
        {"NaN interval", [] { return CurvePtr(QuarterArc(2)); }, ON_Interval(NAN, 1.0), true, 0.001},
        {"reversed interval", [] { return CurvePtr(QuarterArc(2)); }, ON_Interval(1.0, 0.5), true, 0.001},
        {"NaN tolerance", [] { return CurvePtr(QuarterArc(2)); }, {}, false, NAN},
        {"zero tolerance", [] { return CurvePtr(QuarterArc(2)); }, {}, false, 0.0},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        CurvePtr curve = c.make();
        out = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm());
        const int code = ONCurveToKernelCurve(curve.get(), out, true, c.withInterval ? &c.interval : nullptr, 0,
                                              c.tolerance, 0, false);
        EXPECT_LE(code, 0);
        EXPECT_FALSE(out);
        std::vector<HevKrRefPtr<KrxNurbsMonoForm>> list;
        ONCurveToKernelCurves(curve.get(), list, true, 0, c.tolerance);
        if (!c.withInterval) {
            EXPECT_TRUE(list.empty());
        }
    }

    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> list;
    EXPECT_EQ(ONNurbsCurveToNonPeriodicForms(nullptr, list, true), 0);
    EXPECT_TRUE(list.empty());
    auto nan = WavyCubic();
    nan->m_cv[2] = NAN;
    EXPECT_EQ(ONNurbsCurveToNonPeriodicForms(nan.get(), list, true), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(ONSubCurveToNurbs(nullptr, nullptr, 0.001), nullptr);
    EXPECT_FALSE(IsNurbsFormAcceptable(nan.get(), nullptr));
    EXPECT_FALSE(IsNurbsFormAcceptable(nullptr, nan.get()));
}

TEST(ONApproxConversionCurve, TheExactCodeMeansTheSameCurveOnTheSameDomain) {
    // The kernel keeps distinct knots 0.001 apart and pushes closer ones
    // away; the copy then has another shape, or another domain. Code 1 must
    // mean the same points at the same parameters, whatever the knots.
    struct Case {
        const char* name;
        int order;
        std::vector<double> knots;
        bool knotsKept;
    };
    const Case cases[] = {
        {"spaced knots", 4, {0, 0, 0, 0.5, 1, 1, 1}, true},
        {"an inner knot 0.0005 after the start", 4, {0, 0, 0, 0.0005, 1, 1, 1}, false},
        {"knots 0.0005 apart on [0, 0.002]", 3, {0, 0, 0.0005, 0.001, 0.0015, 0.002, 0.002}, false},
        {"two inner knots 0.0002 apart", 4, {0, 0, 0, 0.4, 0.4002, 1, 1, 1}, false},
        {"open knots, clamped on a copy", 3, {0, 1, 2, 3, 4, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.knots.size()) - c.order + 2;
        ON_NurbsCurve curve(3, false, c.order, n);
        for (int i = 0; i < static_cast<int>(c.knots.size()); ++i) curve.SetKnot(i, c.knots[static_cast<std::size_t>(i)]);
        for (int i = 0; i < n; ++i) curve.SetCV(i, ON_3dPoint(i, std::sin(1.3 * i), 0.2 * i * i));
        ASSERT_TRUE(curve.IsValid());
        const ON_Interval d = curve.Domain();
        // The same curve: same domain, same points at the same parameters.
        auto same = [&](const KrxNurbsMonoForm& k) {
            double s = 0.0, e = 0.0;
            k.GetDomain(s, e);
            if (!(std::fabs(s - d[0]) <= 1e-12) || !(std::fabs(e - d[1]) <= 1e-12)) return false;
            for (int i = 0; i <= 100; ++i) {
                const double t = d.ParameterAt(i / 100.0);
                if (!(KernelPoint(k, t).DistanceTo(curve.PointAt(t)) <= 1e-9)) return false;
            }
            return true;
        };
        HevKrRefPtr<KrxNurbsMonoForm> out;
        const int code = ONCurveToKernelCurve(&curve, out, true, nullptr, 0, 0.001, 0, false);
        ASSERT_TRUE(out);
        EXPECT_EQ(same(*out), c.knotsKept);
        EXPECT_EQ(code == 1, same(*out));
        EXPECT_EQ(code, c.knotsKept ? 1 : 0);

        std::vector<HevKrRefPtr<KrxNurbsMonoForm>> forms;
        const int formsCode = ONNurbsCurveToNonPeriodicForms(&curve, forms, true);
        ASSERT_EQ(forms.size(), 1u);
        EXPECT_EQ(formsCode == 1, same(*forms[0]));
    }
}

TEST(ONApproxConversionCurve, AFitOutsideItsToleranceIsReportedSo) {
    // Code 0 from the fitting fallback promises the source within the
    // tolerance of the result, measured densely by the host (not by the
    // fitter). A fit that cannot hold it (a kink no smooth curve follows
    // closely) is kept but answers kApproxFitOutsideTolerance, and a fit the
    // kernel rejects is not handed out at all.
    struct Case {
        const char* name;
        std::function<CurvePtr()> make;
    };
    const Case cases[] = {
        {"line then a quarter arc at a right angle", [] { return CurvePtr(KinkedPolyCurve()); }},
        {"2-D quarter arc", [] { return CurvePtr(QuarterArc(2)); }},
        {"2-D line", [] {
             auto line = std::make_unique<ON_LineCurve>(ON_3dPoint(1, 2, 0), ON_3dPoint(7, -3, 0));
             line->ChangeDimension(2);
             return CurvePtr(std::move(line));
         }},
        {"2-D polyline with a bend", [] { return CurvePtr(Polyline2d({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}})); }},
        {"gentle 2-D polyline", [] { return CurvePtr(Polyline2d({{0, 0, 0}, {1, 0.1, 0}, {2, 0.3, 0}, {3, 0.6, 0}})); }},
        {"2-D polyline out and back", [] { return CurvePtr(Polyline2d({{0, 0, 0}, {4, 0, 0}, {0, 0, 0}})); }},
    };
    int outside = 0;
    for (const Case& c : cases) {
        for (double tolerance : {0.1, 0.01, 0.001}) {
            SCOPED_TRACE(std::string(c.name) + " tolerance " + std::to_string(tolerance));
            CurvePtr curve = c.make();
            HevKrRefPtr<KrxNurbsMonoForm> out;
            const int code = ONCurveToKernelCurve(curve.get(), out, true, nullptr, 0, tolerance, 0, false);
            if (code == 0 && out) {
                EXPECT_LE(DeviationAtSamples(*curve, *out, 2001), tolerance);
            } else if (code == kApproxFitOutsideTolerance) {
                ASSERT_TRUE(out);
                EXPECT_TRUE(out->CheckControlPoints(false, nullptr));
                ++outside;
            } else {
                EXPECT_EQ(code, 0);
                EXPECT_FALSE(out);
            }
            // A list conversion reports the worst of its pieces.
            std::vector<HevKrRefPtr<KrxNurbsMonoForm>> list;
            if (!ON_PolyCurve::Cast(curve.get())) {
                EXPECT_EQ(ONCurveToKernelCurves(curve.get(), list, true, 0, tolerance), out ? code : 1);
            }
        }
    }
    // The kinked curve at 0.001 is one of them (its best fit strays about
    // 1.6 times the tolerance).
    EXPECT_GT(outside, 0);
}
