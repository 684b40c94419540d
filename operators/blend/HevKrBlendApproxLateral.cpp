// End conditions of the blend's sections from a lateral boundary curve: the
// first (or last) section is read as a Bezier curve with c = W + X + 2
// control points on [0, 1] (W, X the continuities of side 1 and side 2),
// and the boundary curve gives its end derivatives and, for curvature
// continuity, its third control point from each end.
#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxFreeParamFitting.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundaryStrip.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendApproxInternal.h"
#include "operators/blend/HevKrBlendSegment.h"

// From P'(0) = n(P1 - P0) and P''(0) = n(n - 1)(P2 - 2P1 + P0), with n the degree, solved for P1
// and then P2. With count 4, p0 = 0, d1 = 3 and d2 = 6 along one axis, n is 3, p1 is 0 + 3/3 = 1
// and p2 is 1 + (3 + 6/2)/3 = 3.
void BezierControlPointsFromDerivatives(const Krx3DPoint& p0, int count, const Krx3DVector& d1,
                                        const Krx3DVector& d2, Krx3DPoint& p1, Krx3DPoint& p2) {
    const double n = count - 1;
    // A line or a single point has no third control point, and n - 1 below would be 0 for a count
    // of 2. p2 then repeats p1, and for a count of 1 or less both equal p0.
    if (count < 3) {
        p1 = p0 + d1 * (n > 0 ? 1.0 / n : 0.0);
        p2 = p1;
        return;
    }
    p1 = p0 + d1 * (1.0 / n);
    p2 = p1 + (d1 + d2 * (1.0 / (n - 1.0))) * (1.0 / n);
}

namespace {

// A vector shorter than three entries reads as zero, which LateralUnit later turns into its
// fallback direction.
Krx3DVector LateralVector(const std::vector<double>& v) {
    return v.size() >= 3 ? Krx3DVector(v[0], v[1], v[2]) : Krx3DVector(0.0, 0.0, 0.0);
}

Krx3DPoint LateralPoint(const std::vector<double>& v) {
    return v.size() >= 3 ? Krx3DPoint(v[0], v[1], v[2]) : Krx3DPoint(0.0, 0.0, 0.0);
}

// Point, first and second derivative of a curve at t.
void LateralCurveData(const KrxCurve& curve, double t, Krx3DPoint& point, Krx3DVector& d1, Krx3DVector& d2) {
    // Evaluate writes through raw pointers, so the buffers take the width reported for the curve;
    // the minimum of 3 keeps the reads of indices 0 to 2 inside them.
    const std::size_t width = static_cast<std::size_t>(std::max(KrxCurveEvaluationWidth(curve), 3));
    std::vector<double> p(width, 0.0);
    std::vector<double> a(width, 0.0);
    std::vector<double> b(width, 0.0);
    curve.Evaluate(t, p.data(), a.data(), b.data());
    point = Krx3DPoint(p[0], p[1], p[2]);
    d1 = Krx3DVector(a[0], a[1], a[2]);
    d2 = Krx3DVector(b[0], b[1], b[2]);
}

// Continuities outside 0 to 3 are not refused by the setters; an index
// they would give outside the net is not read.
bool LateralIndexValid(int index, int count) { return index >= 0 && index < count; }

Krx3DDirection LateralUnit(const Krx3DVector& v) {
    const double length = v.Length();
    // The negated comparison also catches a NaN length, which `length <= 0.0` would let through.
    // Zero, NaN and infinite lengths all give the x axis, so a degenerate tangent still yields a
    // unit direction.
    if (!(length > 0.0) || !std::isfinite(length)) {
        return Krx3DDirection(1.0, 0.0, 0.0);
    }
    return Krx3DDirection(v * (1.0 / length));
}

}  // namespace

// Collects end tangents t1, t2 and third control points q1, q2 in one of three ways, depending on
// the kind of curve, and turns them into directions, lengths and inner points at the end. The
// result is the fit deviation in cases A and C, 0 without a curve or in case B, and -1 when case C
// has no measured fit. strip is written only in case A and curveFamily only in case B; otherwise
// they keep what the caller passed in.
double HevKrBlendApprox310::PrepareLateralBoundary(int endFlag, int sense, const HevKrRefPtr<KrxCurve>& curve,
                                                   HevKrRefPtr<KrxNurbsDiPar>& strip,
                                                   HevKrRefPtr<KrxNurbsMonoForm>& curveFamily,
                                                   std::unique_ptr<Krx3DDirection>& direction1,
                                                   std::unique_ptr<Krx3DPoint>& innerPoint1, double& length1,
                                                   std::unique_ptr<Krx3DDirection>& direction2,
                                                   std::unique_ptr<Krx3DPoint>& innerPoint2, double& length2,
                                                   int elevationCount) {
    // 1.
    length1 = 1.0;
    length2 = 1.0;
    // Cleared first so that the early returns, for a missing curve or a strip that was not made,
    // leave no directions or inner points from an earlier call, with both lengths at 1.
    direction1.reset();
    innerPoint1.reset();
    direction2.reset();
    innerPoint2.reset();
    if (!curve) {
        return 0.0;
    }
    const int w = edge1Continuity;
    const int x = edge2Continuity;
    // Each side takes its continuity plus one control points: 1 and 1 give 4, 1 and 2 give 5, 2
    // and 2 give 6.
    const int c = w + x + 2;
    const bool atStart = endFlag == 1;
    double result = 0.0;
    Krx3DVector t1(0.0, 0.0, 0.0);
    Krx3DVector t2(0.0, 0.0, 0.0);
    bool haveQ1 = false;
    bool haveQ2 = false;
    Krx3DPoint q1;
    Krx3DPoint q2;

    // Either handle may come out empty, and the on-surface one is tested first, so a curve that
    // fits both types goes through case A.
    HevKrRefPtr<KrxNurbsPCurve> onSurface = curve;
    HevKrRefPtr<KrxNurbsMonoForm> family = curve;
    if (onSurface) {
        // Case A: a strip along the curve on its surface gives the section's
        // end derivatives across the boundary.
        Krx3DVector m1;
        Krx3DVector m2;
        bool normals = false;
        if (w >= 1 && x >= 1 && !segments.empty()) {
            Krx3DVector f1, f2, l1, l2;
            (atStart ? segments.front() : segments.back())->GetEndNormals(f1, f2, l1, l2);
            m1 = atStart ? f1 : l1;
            m2 = atStart ? f2 : l2;
            if (sense == -1) {
                // The strip is fitted in the curve's own direction and turned only afterwards by
                // ReverseV, so the normals must be put into the curve's order here.
                std::swap(m1, m2);
            }
            normals = true;
        }
        // The elevation is held to 0 to 16 and the order to at least 2. With c = 4 and an
        // elevation of 2 the order is 6, so the strip's control points no longer match a section
        // of c points and q1, q2 have to come from derivatives below.
        const int order = std::max(2, c + std::min(std::max(elevationCount, 0), 16));
        const KrxKnotVector knots(order, 0.0, 1.0, 0.001);
        const int mode = optimizeBoundaryParameters == 1 ? 2 : 1;
        double deviation = 0.0;
        HevKrRefPtr<KrxNurbsDiPar> made;
        FitStripAlongCurveOnSurface(made, onSurface, 1, 2, knots, mode, normals ? &m1 : nullptr,
                                    normals ? &m2 : nullptr, deviation);
        strip = made;
        result = deviation;
        if (!strip) {
            return result;
        }
        // Must come before the evaluations, so that the start of V is side 1 for either sense.
        if (sense == -1) {
            strip->ReverseV();
        }
        const double uS = strip->GetStartU();
        const double vS = strip->GetStartV();
        const double vE = strip->GetEndV();
        std::vector<double> s, su, sv, suu, suv, svv;
        const double uvStart[2] = {uS, vS};
        strip->EvaluateUpToSecond(uvStart, s, su, sv, suu, suv, svv);
        // Point and derivatives are copied out here because the second evaluation reuses the same
        // vectors.
        const Krx3DPoint pStart = LateralPoint(s);
        t1 = LateralVector(sv);
        const Krx3DVector svvStart = LateralVector(svv);
        const double uvEnd[2] = {uS, vE};
        strip->EvaluateUpToSecond(uvEnd, s, su, sv, suu, suv, svv);
        const Krx3DPoint pEnd = LateralPoint(s);
        t2 = LateralVector(sv);
        const Krx3DVector svvEnd = LateralVector(svv);
        if (w > 1 || x > 1) {
            const int count = strip->GetNumberOfControlPointsV();
            // With order c the third control points can be read from the net directly: index 2
            // from the start and c - 3 from the end, which is 3 for c = 6.
            if (strip->GetOrderV() == c) {
                if (w > 1 && LateralIndexValid(2, count)) {
                    strip->GetControlPoint(0, 2, q1);
                    haveQ1 = true;
                }
                if (x > 1 && LateralIndexValid(c - 3, count)) {
                    strip->GetControlPoint(0, c - 3, q2);
                    haveQ2 = true;
                }
            } else {
                // Receives the second control point, which is not needed here; the tangent already
                // carries that information.
                Krx3DPoint second;
                if (w > 1) {
                    BezierControlPointsFromDerivatives(pStart, c, t1, svvStart, second, q1);
                    haveQ1 = true;
                }
                if (x > 1) {
                    // Seen from the end the curve runs backwards: the first derivative changes
                    // sign, the second keeps it.
                    BezierControlPointsFromDerivatives(pEnd, c, t2 * -1.0, svvEnd, second, q2);
                    haveQ2 = true;
                }
            }
        }
    } else if (family && family->GetKnotVector() && family->GetKnotVector()->GetNumberOfKnots() == 2) {
        // Case B: a single-span curve is the section's end data as it is.
        const double ts = family->GetStartParameter();
        const double te = family->GetEndParameter();
        const double span = te - ts;
        Krx3DPoint p1, p2;
        Krx3DVector s1, s2;
        if (sense == -1) {
            LateralCurveData(*family, te, p1, t1, s1);
            LateralCurveData(*family, ts, p2, t2, s2);
            // Reversing the direction swaps the ends and flips first derivatives, while second
            // derivatives stay as they are.
            t1 = t1 * -1.0;
            t2 = t2 * -1.0;
        } else {
            LateralCurveData(*family, ts, p1, t1, s1);
            LateralCurveData(*family, te, p2, t2, s2);
        }
        // Moves the derivatives to a parameter on [0, 1], as the Bezier formulas expect: a span of
        // 2 doubles the first derivatives and multiplies the second by 4.
        if (span > 0.0) {
            t1 = t1 * span;
            t2 = t2 * span;
            s1 = s1 * (span * span);
            s2 = s2 * (span * span);
        }
        // Handed on in its own direction even for sense -1; only the values derived here follow
        // the sense.
        curveFamily = family;
        if (w > 1 || x > 1) {
            const int count = family->GetNumberOfControlPoints();
            if (family->GetOrder() == c) {
                // For a reversed curve the third point from side 1 lies at the far end of the net:
                // with c = 6 and sense -1, q1 reads index 3 and q2 index 2.
                const int index1 = sense == -1 ? c - 3 : 2;
                const int index2 = sense == -1 ? 2 : c - 3;
                if (w > 1 && LateralIndexValid(index1, count)) {
                    family->GetControlPoint(0, index1, q1);
                    haveQ1 = true;
                }
                if (x > 1 && LateralIndexValid(index2, count)) {
                    family->GetControlPoint(0, index2, q2);
                    haveQ2 = true;
                }
            } else {
                Krx3DPoint second;
                if (w > 1) {
                    BezierControlPointsFromDerivatives(p1, c, t1, s1, second, q1);
                    haveQ1 = true;
                }
                if (x > 1) {
                    BezierControlPointsFromDerivatives(p2, c, t2 * -1.0, s2, second, q2);
                    haveQ2 = true;
                }
            }
        }
    } else if (c > 2) {
        // Case C: any other curve is fitted by one Bezier of c control
        // points, by least squares with its end directions (and end
        // curvatures for c = 6), else with free point parameters.
        const KrxKnotVector knots(c, 0.0, 1.0, 0.001);
        std::vector<double> r;
        knots.GetSampleParameters(r, 3, true, 0, 0);
        const double ts = curve->GetStartParameter();
        const double te = curve->GetEndParameter();
        Krx3DPoint ps, pe;
        Krx3DVector ds, dds, de, dde;
        LateralCurveData(*curve, ts, ps, ds, dds);
        LateralCurveData(*curve, te, pe, de, dde);
        Krx3DDirection f[2];
        f[0] = LateralUnit(sense == -1 ? de : ds);
        f[1] = LateralUnit(sense == -1 ? ds : de);
        bool curvatureValid = false;
        Krx3DVector binormal[2];
        Krx3DVector principal[2];
        if (c == 6) {
            double bs[3], be[3], ns[3], ne[3];
            const bool okS = CurvatureBinormalFromDerivatives(ds.GetData(), dds.GetData(), bs);
            const bool okE = CurvatureBinormalFromDerivatives(de.GetData(), dde.GetData(), be);
            PrincipalNormalFromDerivatives(ds.GetData(), dds.GetData(), ns);
            PrincipalNormalFromDerivatives(de.GetData(), dde.GetData(), ne);
            // Curvature is used only if both ends have it; one failing end drops it for both, in
            // the first fit and in the fallback.
            curvatureValid = okS && okE;
            Krx3DVector bS(bs[0], bs[1], bs[2]), bE(be[0], be[1], be[2]);
            Krx3DVector nS = Krx3DVector(ns[0], ns[1], ns[2]).GetNormalized();
            Krx3DVector nE = Krx3DVector(ne[0], ne[1], ne[2]).GetNormalized();
            binormal[0] = sense == -1 ? bE : bS;
            binormal[1] = sense == -1 ? bS : bE;
            principal[0] = sense == -1 ? nE : nS;
            principal[1] = sense == -1 ? nS : nE;
        }
        const int n = static_cast<int>(r.size());
        std::vector<double> points;
        points.reserve(static_cast<std::size_t>(3 * n));
        std::vector<Krx3DPoint> samples;
        for (double ri : r) {
            // The samples run in the section's direction. For a curve on [2, 6] and ri = 0.25, t
            // is 3, or 5 with sense -1.
            const double t = sense == -1 ? te + ri * (ts - te) : ts + ri * (te - ts);
            Krx3DPoint p;
            Krx3DVector a, b;
            LateralCurveData(*curve, t, p, a, b);
            samples.push_back(p);
            points.insert(points.end(), {p[0], p[1], p[2]});
        }
        HevKrRefPtr<KrxNurbsMonoForm> fitted;
        double deviation = -1.0;
        bool accepted = false;
        if (n >= 2) {
            KrxMonoFormFitting fit(knots, 3, 1, n, r, points, 1);
            fit.SetEndCondition1(f[0].GetData(), f[1].GetData());
            if (c == 6 && curvatureValid) {
                // The principal normal gives the direction of the curvature condition and the
                // binormal's length its magnitude.
                fit.SetEndCondition2(principal[0].GetData(), binormal[0].Length(), principal[1].GetData(),
                                     binormal[1].Length());
            }
            if (fit.Solve()) {
                fit.GetResult(fitted, &deviation);
                // The preset deviation of -1 is below -0.5, so a fit that reports no deviation is
                // refused along with one above 0.001.
                accepted = fitted && deviation >= -0.5 && deviation <= 0.001;
            }
        }
        result = deviation;
        if (!accepted) {
            fitted.Reset();
            // Starts the maximum below any distance, and stays as the answer when there are too
            // few samples for the free fit.
            result = -1.0;
            if (n >= 3) {
                // Without curvature data the last argument is 4 even when c is 5 or 6, so the
                // order has to be asked of the fitted curve below.
                const bool g2 = c == 6 && curvatureValid;
                std::unique_ptr<KrxFreeParamFitting> freeFit =
                    g2 ? std::make_unique<KrxFreeParamFitting>(points, f, binormal, 6)
                       : std::make_unique<KrxFreeParamFitting>(points, f, 4);
                freeFit->Fit();
                fitted = HevKrMakeRef<KrxNurbsMonoForm>(freeFit->GetCurve());
                const std::vector<double>& parameters = freeFit->GetParameters();
                std::vector<double> at;
                for (int i = 1; i <= n - 3; ++i) {
                    if (static_cast<std::size_t>(i - 1) >= parameters.size()) {
                        break;
                    }
                    fitted->EvaluateForm(parameters[static_cast<std::size_t>(i - 1)], 0, at);
                    // Parameter i - 1 belongs to sample i, since the first sample is an end point
                    // and is not measured.
                    result = std::max(result, LateralPoint(at).DistanceTo(samples[static_cast<std::size_t>(i)]));
                }
            }
        }
        // Without a usable curve t1 and t2 stay zero, which ends in lengths of 0 and the fallback
        // directions.
        if (fitted && fitted->GetTotalNumberOfControlPoints() > 0) {
            std::vector<double> p, d;
            fitted->EvaluateForm(fitted->GetStartParameter(), 0, p, d);
            t1 = LateralVector(d);
            fitted->EvaluateForm(fitted->GetEndParameter(), 0, p, d);
            t2 = LateralVector(d);
            // Only an order 6 result supplies inner points, both at once; for other orders they
            // stay null even if a side has continuity above 1.
            if (fitted->GetOrder() == 6 && fitted->GetNumberOfControlPoints() >= 6) {
                fitted->GetControlPoint(0, 2, q1);
                fitted->GetControlPoint(0, 3, q2);
                haveQ1 = true;
                haveQ2 = true;
            }
        }
    }
    // 5.
    length1 = t1.Length();
    length2 = t2.Length();
    // Direction and length are given separately, so a zero tangent shows as length 0 beside the x
    // axis; check the length before relying on the direction.
    direction1 = std::make_unique<Krx3DDirection>(LateralUnit(t1));
    direction2 = std::make_unique<Krx3DDirection>(LateralUnit(t2));
    if (haveQ1) {
        innerPoint1 = std::make_unique<Krx3DPoint>(q1);
    }
    if (haveQ2) {
        innerPoint2 = std::make_unique<Krx3DPoint>(q2);
    }
    return result;
}
