/*
 * Finds the place on a reference curve that belongs to a query point and delivers the frame,
 * curvature, curvature derivative and torsion there. Each route first projects the point to a
 * curve parameter, then evaluates three derivatives, then turns them into the frame, so the
 * helpers have to run in that order. With a supporting surface the data is carried on into its
 * parameter plane, where directions become two-dimensional. The last function picks the route from
 * the kinds of the two curves. No state is kept between calls; a failed projection is met by
 * fallbacks or by leaving the outputs as they were.
 */
#include "kernel/continuity/KrxReferenceCurveData.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <cmath>
#include <vector>

namespace {

Krx3DPoint RefDataPointAt(const KrxCurve& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    // The extra three entries keep the reads below in bounds whatever width the curve reports.
    std::vector<double> buffer(static_cast<std::size_t>(KrxCurveEvaluationWidth(curve)) + 3, 0.0);
    curve.Evaluate(t, buffer.data());
    // Copies at most three components and leaves the rest 0, so a two-dimensional curve gives a
    // point with z = 0.
    for (int c = 0; c < 3 && c < curve.GetDimension(); ++c) {
        p[c] = buffer[static_cast<std::size_t>(c)];
    }
    return Krx3DPoint(p);
}

// Point and the first three derivatives of the curve at t, in space (the
// first form of a family).
struct RefDataDifferentials {
    Krx3DPoint point;
    std::vector<double> d1, d2, d3;
};

void RefDataEvaluate(const KrxCurve& curve, double t, RefDataDifferentials& out) {
    const std::size_t width = static_cast<std::size_t>(KrxCurveEvaluationWidth(curve)) + 3;
    std::vector<double> p(width, 0.0), a(width, 0.0), b(width, 0.0), c(width, 0.0);
    curve.Evaluate(t, p.data(), a.data(), b.data(), c.data());
    out.point = Krx3DPoint(p.data());
    // Evaluation may write more than three values per derivative; only the first three are kept.
    // The padding of width makes begin() + 3 valid for narrow curves too.
    out.d1.assign(a.begin(), a.begin() + 3);
    out.d2.assign(b.begin(), b.begin() + 3);
    out.d3.assign(c.begin(), c.begin() + 3);
    // For a two-dimensional curve this clears entry 2 of each derivative, so the frame formulas
    // see vectors lying in the plane.
    for (int k = curve.GetDimension(); k < 3; ++k) {
        out.d1[static_cast<std::size_t>(k)] = 0.0;
        out.d2[static_cast<std::size_t>(k)] = 0.0;
        out.d3[static_cast<std::size_t>(k)] = 0.0;
    }
}

// T (the first derivative), the unit principal normal, kappa, its arc-length
// derivative and the torsion from the differentials.
void RefDataFrame(const RefDataDifferentials& d, Krx3DVector& T, Krx3DVector& N, double& kappa, double& kappaPrime,
                  double& torsion) {
    // T keeps the length of the first derivative, so callers that need a unit tangent must
    // normalise it; N is normalised here.
    T = Krx3DVector(d.d1.data());
    double normal[3] = {0.0, 0.0, 0.0};
    PrincipalNormalFromDerivatives(d.d1.data(), d.d2.data(), normal);
    N = Krx3DVector(normal);
    N.Normalize();
    double dKdt = 0.0;
    double dKds = 0.0;
    kappa = CurvatureAndDerivativeFromDerivativesND(d.d1, d.d2, d.d3, dKdt, dKds);
    kappaPrime = dKds;
    torsion = TorsionFromDerivatives(d.d1, d.d2, d.d3);
}

// The foot of the point on the curve with the end snapping: an interior foot
// gives way to the start when that is nearer, and to the end when that is
// nearer than both. interior: strictly inside and not snapped. False, t
// untouched, when the projection fails.
bool RefDataFootWithSnapping(KrxNormalProjOnCrv& projector, const KrxCurve& curve, const Krx3DPoint& point,
                             double& t, bool& interior) {
    interior = false;
    // The projector works on a copy, so t keeps its old value when the projection fails. Callers
    // use that as their fallback parameter.
    double foot = t;
    projector.SetPoint(point);
    if (!projector.Project(foot)) {
        return false;
    }
    t = foot;
    const double start = curve.GetStartParameter();
    const double end = curve.GetEndParameter();
    // A foot already at an end skips the comparison and counts as not interior.
    if (start < t && t < end) {
        const double dFoot = point.DistanceTo(RefDataPointAt(curve, t));
        const double dStart = point.DistanceTo(RefDataPointAt(curve, start));
        const double dEnd = point.DistanceTo(RefDataPointAt(curve, end));
        interior = true;
        if (dStart < dFoot) {
            t = start;
            interior = false;
        }
        // Compared with both distances, because the start may have won already. With foot 2, start
        // 1.5 and end 1, t goes first to the start and then to the end. Equal distances keep the
        // earlier choice.
        if (dEnd < std::fmin(dStart, dFoot)) {
            t = end;
            interior = false;
        }
    }
    return true;
}

}  // namespace

// Tries a plain projection, then one prepared with samples, then the nearer end, so a non-null
// reference always yields a parameter to evaluate. For a null reference only interior is written.
void ReferenceCurveDataAtPoint(const Krx3DPoint& point, KrxNurbsMonoForm* reference, Krx3DPoint& P,
                               Krx3DVector& T, Krx3DVector& N, double& kappa, double& kappaPrime, double& torsion,
                               double& parameter, bool& interior) {
    interior = false;
    if (reference == nullptr) {
        return;
    }
    KrxNormalProjOnCrv projector(reference);
    double t = reference->GetStartParameter();
    bool found = RefDataFootWithSnapping(projector, *reference, point, t, interior);
    if (!found) {
        // One sample per control point, so a curve with a richer shape is searched more finely.
        projector.PrepareSamples(reference->GetNumberOfControlPoints());
        found = RefDataFootWithSnapping(projector, *reference, point, t, interior);
    }
    if (!found) {
        Krx3DPoint first, last;
        reference->GetEndControlPoints(first, last);
        // On equal distances, as with a closed curve whose end control points coincide, the start
        // is taken.
        t = point.DistanceTo(first) <= point.DistanceTo(last) ? reference->GetStartParameter()
                                                               : reference->GetEndParameter();
        interior = false;
    }
    RefDataDifferentials d;
    RefDataEvaluate(*reference, t, d);
    P = d.point;
    RefDataFrame(d, T, N, kappa, kappaPrime, torsion);
    parameter = t;
}

// Returns true on every path; with a null reference or support the outputs are left untouched, so
// callers must set them beforehand.
bool ReferenceCurveDataOnSurface(const Krx3DPoint& point, KrxCurve* reference, KrxNurbsDiPar* support,
                                 Krx2DPoint& uv, Krx2DDirection& tangentDirection, Krx2DDirection& sideDirection,
                                 Krx3DVector& normal, double& kappaG, double& kappaGPrime, double& kappa,
                                 double& kappaPrime, double& torsion) {
    if (reference == nullptr || support == nullptr) {
        return true;
    }
    KrxNormalProjOnCrv curveProjector(reference);
    double t = reference->GetStartParameter();
    bool interior = false;
    // The result is not needed: if the projection fails, t is still the start parameter and the
    // data is taken there.
    RefDataFootWithSnapping(curveProjector, *reference, point, t, interior);
    RefDataDifferentials d;
    RefDataEvaluate(*reference, t, d);

    // The target in the parameter plane is where the reference point lies
    // on the support (for a query point on the reference, its own foot).
    double foot[2] = {support->GetStartU(), support->GetStartV()};
    {
        KrxNormalProjOnSurf projector(d.point, support);
        // foot begins at the lower corner of the domain. Only if the first attempt fails is the
        // projector prepared with samples and given its own tolerance for a second one.
        if (!projector.Project(foot)) {
            projector.PrepareSamples(1);
            projector.SetTolerance(0.001);
            projector.Project(foot);
        }
    }
    uv = Krx2DPoint(foot[0], foot[1]);

    Krx3DVector T;
    RefDataFrame(d, T, normal, kappa, kappaPrime, torsion);

    support->ParameterDirectionOfTangent(foot, T, tangentDirection);
    // The tangent direction turned by a quarter: (1, 0) becomes (0, 1). Which of the two sides is
    // wanted is settled below.
    Krx2DDirection side(-tangentDirection.GetY(), tangentDirection.GetX());
    Krx3DVector principal;
    reference->GetPrincipalNormal(t, principal);
    principal.Normalize();
    Krx2DDirection normalDirection;
    support->ParameterDirectionOfTangent(foot, principal, normalDirection);
    // Turns the side towards the principal normal. With side (0, 1) and normal direction (0.2,
    // -0.9) the product is -0.9, so the side becomes (0, -1).
    if (side.Dot(normalDirection) < 0.0) {
        side = Krx2DDirection(-side.GetX(), -side.GetY());
    }
    sideDirection = side;

    // The kind test is what makes the static_cast valid. For such a curve the curvature is read
    // directly from its curve in the parameter plane.
    if (reference->GetKind() == KrxCurve::kPCurve) {
        const KrxNurbsMonoForm* planar = static_cast<KrxNurbsPCurve*>(reference)->GetParameterCurvePtr();
        if (planar != nullptr) {
            double dKdt = 0.0;
            double dKds = 0.0;
            kappaG = planar->CurvatureAt(t, 0, &dKdt, &dKds);
            kappaGPrime = dKds;
        }
    } else {
        double kn2 = 0.0;
        const double kn = support->NormalCurvatureInDirection(foot, tangentDirection, nullptr, &kn2);
        // The squared curvature of a curve on a surface is the sum of the squared geodesic and
        // normal curvatures. With kappa 0.5 and kn 0.3, g is 0.16 and kappaG 0.4. Rounding can
        // push g to 0 or below, hence the test before the root.
        const double g = kappa * kappa - kn * kn;
        if (g > 0.0) {
            kappaG = std::sqrt(g);
            kappaGPrime = (kappa * kappaPrime - kn * kn2) / g;
        } else {
            kappaGPrime = 0.0;
        }
    }
    return true;
}

bool EvaluateReferenceCurve(bool inSpace, const Krx3DPoint& point, const Krx3DVector& compare, KrxCurve* reference,
                            KrxCurve* matched, Krx3DPoint& P, Krx3DVector& T, Krx3DVector& N, double& kappa,
                            double& kappaPrime, double& torsion, double& parameter) {
    if (reference == nullptr) {
        return false;
    }
    // The support comes from matched, not from reference. It stays null if space data is asked for
    // or matched is no parameter curve, and that alone decides between the plane and the space
    // route below.
    KrxNurbsDiPar* support = nullptr;
    if (!inSpace && matched != nullptr && matched->GetKind() == KrxCurve::kPCurve) {
        support = static_cast<KrxNurbsPCurve*>(matched)->GetSurfacePtr();
    }
    // Packs the plane results into the three-dimensional outputs with z = 0: P is then a uv pair,
    // T and N are directions in the plane. kappa, kappaPrime and torsion remain those of the space
    // curve.
    const auto inPlane = [&]() {
        Krx2DPoint uv;
        Krx2DDirection tangentDirection, sideDirection;
        Krx3DVector normal;
        double kappaG = 0.0, kappaGPrime = 0.0;
        const bool ok = ReferenceCurveDataOnSurface(point, reference, support, uv, tangentDirection, sideDirection,
                                                    normal, kappaG, kappaGPrime, kappa, kappaPrime, torsion);
        P = Krx3DPoint(uv.GetX(), uv.GetY(), 0.0);
        T = Krx3DVector(tangentDirection.GetX(), tangentDirection.GetY(), 0.0);
        N = Krx3DVector(sideDirection.GetX(), sideDirection.GetY(), 0.0);
        return ok;
    };
    switch (reference->GetKind()) {
    case KrxCurve::kMonoForm: {
        if (support != nullptr) {
            return inPlane();
        }
        bool interior = false;
        ReferenceCurveDataAtPoint(point, static_cast<KrxNurbsMonoForm*>(reference), P, T, N, kappa, kappaPrime,
                                  torsion, parameter, interior);
        // Makes an interior tangent point against compare. T = (2, 0, 0) with compare (1, 0, 0)
        // becomes (-2, 0, 0). Reversing the direction of travel changes the sign of the arc-length
        // derivative too, but not of kappa, N or torsion. Snapped ends are left as they are.
        if (interior && T.Dot(compare) > 0.0) {
            T = -T;
            kappaPrime = -kappaPrime;
        }
        return true;
    }
    case KrxCurve::kPCurve: {
        if (support != nullptr) {
            return inPlane();
        }
        KrxNormalProjOnCrv projector(reference);
        double t = reference->GetStartParameter();
        bool interior = false;
        // Unlike the case above there is no second attempt: on failure the outputs keep the
        // caller's values, and the function still returns true.
        if (RefDataFootWithSnapping(projector, *reference, point, t, interior)) {
            RefDataDifferentials d;
            RefDataEvaluate(*reference, t, d);
            P = d.point;
            RefDataFrame(d, T, N, kappa, kappaPrime, torsion);
        }
        return true;
    }
    // Other curve kinds are no error; the outputs simply stay as they came in.
    default:
        return true;
    }
}
