// The curve that closes a fitted fillet surface at a segment's start or end:
// across the surface from the contact point on support 1 to the one on
// support 2, as a plane section when the supports' boundary directions lie
// in one plane, else as a blend curve in space laid onto the surface, or a
// blend curve in the surface's parameters, or as a geodesic when only
// position is asked for.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "kernel/blends/KrxBlendCrvOperator.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxCurveStripSurface.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxGeodesicPCurve.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopSectionOperator.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/HevKrFilletEndCurvature.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

// 1 degree: end directions closer to one plane than this make a plane
// section.
constexpr double kSinOneDegree = 0.017452406437;
constexpr double kSignThreshold = 1.745329252e-5;
// Even steps a curve at which an end curve is read against its strip.
constexpr int kEndCurveSteps = 64;

double SignedTurn(const Krx3DVector& chordInPlane, const Krx3DVector& direction, const Krx3DVector& normal) {
    const double la = chordInPlane.Length(), lb = direction.Length();
    if (!(la > 0.0) || !(lb > 0.0)) return 0.0;
    double angle = std::acos(std::clamp(chordInPlane.Dot(direction) / (la * lb), -1.0, 1.0));
    if (angle > kSignThreshold && chordInPlane.Cross(direction).Dot(normal) < 0.0) angle = -angle;
    return angle;
}

bool Evaluate(const KrxNurbsDiPar& surface, const double* uv, Krx3DPoint& point, Krx3DVector& normal) {
    std::vector<double> S, Su, Sv;
    surface.EvaluateFirst(uv, S, Su, Sv);
    if (S.size() < 3) return false;
    point.Set(S[0], S[1], S[2]);
    normal = Krx3DVector(Su[0], Su[1], Su[2]).Cross(Krx3DVector(Sv[0], Sv[1], Sv[2]));
    const double l = normal.Length();
    if (!(l > 1e-14)) return false;
    normal /= l;
    return true;
}


// The curvature vector of a space curve at its start (end): its second
// derivative without the part along the tangent, over the speed squared.
bool EndCurvatureVector(const KrxNurbsMonoForm& curve, bool atEnd, Krx3DVector& tangent, Krx3DVector& curvature) {
    double p[3], d1[3], d2[3];
    curve.Evaluate(atEnd ? curve.GetEndParameter() : curve.GetStartParameter(), p, d1, d2);
    const Krx3DVector a(d1[0], d1[1], d1[2]), b(d2[0], d2[1], d2[2]);
    const double speed2 = a.SquaredLength();
    if (!(speed2 > 1e-300)) return false;
    tangent = a / std::sqrt(speed2);
    curvature = (b - tangent * b.Dot(tangent)) / speed2;
    return true;
}

// The end of a space curve given the curvature vector `target` (its part
// across the curve's tangent counts): the third control point from that end
// moves across the tangent. The curvature there depends linearly on that
// point, so one trial move measures the factor. The curve is first raised
// to order 6 when it has fewer than 6 control points, so that the point
// moved is never the other end.
bool SetEndCurvatureByControlPoint(KrxNurbsMonoForm& curve, bool atEnd, const Krx3DVector& target) {
    if (curve.GetNumberOfControlPoints() < 6) curve.ElevateOrder(6 - curve.GetOrder());
    const int n = curve.GetNumberOfControlPoints();
    if (n < 3) return false;
    const int index = atEnd ? n - 3 : 2;
    Krx3DVector tangent, k0;
    if (!EndCurvatureVector(curve, atEnd, tangent, k0)) return false;
    Krx3DPoint original, first, second;
    curve.GetControlPoint(0, index, original);
    curve.GetControlPoint(0, atEnd ? n - 1 : 0, first);
    curve.GetControlPoint(0, atEnd ? n - 2 : 1, second);
    const Krx3DVector wanted = (target - tangent * target.Dot(tangent)) - (k0 - tangent * k0.Dot(tangent));
    const double size = wanted.Length();
    if (!(size > 1e-14)) return true;
    const Krx3DVector across = wanted / size;
    const double step = std::max(first.DistanceTo(second), 1e-9);
    curve.SetControlPoint(0, index, original + across * step);
    Krx3DVector t1, k1;
    const bool measured = EndCurvatureVector(curve, atEnd, t1, k1);
    const double factor = measured ? (k1 - k0).Dot(across) / step : 0.0;
    if (!(std::fabs(factor) > 1e-300)) {
        curve.SetControlPoint(0, index, original);
        return false;
    }
    curve.SetControlPoint(0, index, original + across * (size / factor));
    return true;
}

}  // namespace

namespace fillet_end {

double GeodesicCurvature(const KrxNurbsPCurve& curve, double t) {
    double p[3], n[3], d1[3], dN[3], d2[3];
    if (!curve.EvaluateWithSurfaceFrame(t, false, p, n, d1, dN, d2)) return 0.0;
    const Krx3DVector a(d1[0], d1[1], d1[2]), b(d2[0], d2[1], d2[2]);
    const double speed = a.Length();
    if (!(speed > 0.0)) return 0.0;
    return std::fabs(a.Cross(b).Dot(Krx3DVector(n[0], n[1], n[2]))) / (speed * speed * speed);
}

// One unknown, found by secant steps.
bool MatchEndCurvature(KrxNurbsPCurve& curve, const Krx2DDirection& direction, double k, bool atEnd) {
    KrxNurbsMonoForm* planar = curve.GetParameterCurvePtr();
    if (planar == nullptr || planar->GetNumberOfControlPoints() < 3) return false;
    const int index = atEnd ? planar->GetNumberOfControlPoints() - 3 : 2;
    const double t = atEnd ? curve.GetEndParameter() : curve.GetStartParameter();
    // The parameter curve is planar: its control point is read from the
    // stored (homogeneous) values, which the point form leaves unread at two
    // coordinates.
    std::vector<double> stored;
    planar->GetControlPoint(0, index, stored);
    const int coordinates = planar->GetDimension();
    if (coordinates < 2 || stored.size() < std::size_t(coordinates + (planar->IsRational() ? 1 : 0))) return false;
    const double w = planar->IsRational() ? stored[std::size_t(coordinates)] : 1.0;
    if (!(w > 0.0)) return false;
    const Krx3DPoint original(stored[0] / w, stored[1] / w, coordinates > 2 ? stored[2] / w : 0.0);
    auto residual = [&](double s) {
        planar->SetControlPoint(0, index,
                                Krx3DPoint(original[0] + s * direction.GetX(), original[1] + s * direction.GetY(),
                                           original[2]));
        return GeodesicCurvature(curve, t) - k;
    };
    double s0 = 0.0, f0 = residual(s0);
    if (std::fabs(f0) < 1e-9 * std::max(1.0, std::fabs(k))) return true;
    double s1 = 1e-3, f1 = residual(s1);
    for (int step = 0; step < 40; ++step) {
        if (std::fabs(f1) < 1e-9 * std::max(1.0, std::fabs(k))) return true;
        const double df = f1 - f0;
        if (!(std::fabs(df) > 1e-300)) break;
        const double s2 = s1 - f1 * (s1 - s0) / df;
        s0 = s1;
        f0 = f1;
        s1 = s2;
        f1 = residual(s1);
    }
    if (std::fabs(f1) < 1e-6 * std::max(1.0, std::fabs(k))) return true;
    residual(0.0);
    return false;
}

}  // namespace fillet_end

namespace {

// The curvature, within the support's tangent plane, of the support
// boundary edge nearest to the point, and its direction.
bool CrossCurvature(HevKrTopFilletSegment310* segment, bool first, const KrxNurbsDiPar& support,
                    const Krx3DPoint& point, double& k, Krx3DVector& direction, Krx3DVector& normal) {
    double vector[3] = {0, 0, 0};
    if (first) {
        segment->GetFirstBoundaryCurvature(point.GetData(), vector);
    } else {
        segment->GetSecondBoundaryCurvature(point.GetData(), vector);
    }
    KrxNormalProjOnSurf projection(const_cast<KrxNurbsDiPar*>(&support));
    double uv[2] = {0, 0};
    if (!projection.ProjectPoint(point, uv)) return false;
    Krx3DVector n;
    support.EvaluateNormal(uv, n);
    Krx3DVector v(vector[0], vector[1], vector[2]);
    v -= n * v.Dot(n);
    k = v.Length();
    direction = k > 0.0 ? v / k : Krx3DVector();
    normal = n;
    return true;
}

// The farthest a wire body's curves lie from the surface, read at `steps`
// even parameters a curve: each foot is found from the one before it and,
// where that local foot lies farther than `within`, again over the whole
// surface (a local search may stop on a far foot). Infinite when there is
// no curve or no foot.
double FarthestFromSurface(const HevKrRefPtr<HevKrTopBody>& body, KrxNurbsDiPar& surface, const double* startUV,
                           double within, int steps) {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    if (!body) return kNone;
    HevKrRefPtr<KrxWire> wire;
    body->GetEdgeWire(wire, 0);
    if (!wire || wire->GetCurveCount() == 0) return kNone;
    double uv[2] = {startUV[0], startUV[1]};
    double farthest = 0.0;
    for (int i = 0; i < wire->GetCurveCount(); ++i) {
        for (int k = 0; k <= steps; ++k) {
            Krx3DPoint p;
            wire->EvaluateCurveNormalized(double(k) / steps, i, p);
            double d = surface.ClosestPoint(p, uv, true);
            if (!(d >= 0.0) || d > within) d = surface.ClosestPoint(p, uv, false);
            if (!(d >= 0.0)) return kNone;
            farthest = std::max(farthest, d);
        }
    }
    return farthest;
}

// Moves a curve in space at one end by `offset` and turns it there so that
// it leaves along `wanted` (its sense as the curve's), by at most about
// `budget` off the curve it was beyond the move: the control points near
// that end are moved and turned about the end point (about the axis across
// both directions), those within the first quarter of a stretch rigidly
// (the end's bending kept) and the rest by a share falling smoothly to none
// at the stretch's far side. The stretch is as long as the turn allows
// within the budget, and no longer than a third of the curve. Knots are put
// into it first so that its control points follow the curve closely.
void ShapeCurveEnd(KrxNurbsMonoForm& curve, bool atEnd, const Krx3DVector& offset, const Krx3DVector& wanted,
                   double budget, double length) {
    const double t0 = curve.GetStartParameter(), t1 = curve.GetEndParameter();
    const double tEnd = atEnd ? t1 : t0;
    double p[3] = {0, 0, 0}, d[3] = {0, 0, 0};
    curve.Evaluate(tEnd, p, d);
    // Both read leaving the curve's end outwards.
    Krx3DVector current(d[0], d[1], d[2]);
    if (!atEnd) current = -current;
    const double speed = current.Length();
    if (!(speed > 0.0)) return;
    current /= speed;
    Krx3DVector axis(0.0, 0.0, 0.0);
    double turn = 0.0;
    if (wanted.Length() > 0.0) {
        Krx3DVector target = wanted / wanted.Length();
        if (current.Dot(target) < 0.0) target = -target;
        axis = current.Cross(target);
        const double sine = axis.Length();
        if (sine > 1e-12) {
            axis /= sine;
            turn = std::atan2(sine, current.Dot(target));
        }
    }
    if (turn == 0.0 && !(offset.Length() > 0.0)) return;
    // A point at s along the stretch moves by about turn s w(s), at most
    // about half the turn times the stretch's length.
    const double stretch = turn > 0.0 ? std::min(2.0 * budget / turn, length / 3.0) : length / 3.0;
    const double span = std::min(stretch / speed, 0.5 * (t1 - t0));
    if (!(span > 0.0)) return;
    // Knots only where the stretch holds few control points: a curve dense
    // in them already (a fitted section) is left on its own knots.
    constexpr int kKnots = 8;
    int within = 0;
    for (int i = 0; i < curve.GetNumberOfControlPoints(); ++i) {
        if (std::fabs(curve.GetGrevilleAbscissa(i) - tEnd) < span) ++within;
    }
    for (int k = 1; k <= kKnots && within < kKnots; ++k) {
        const double t = atEnd ? t1 - span * k / kKnots : t0 + span * k / kKnots;
        const KrxKnotVector& knots = curve.GetKnotVectorConst();
        bool near = false;
        for (int j = 0; j < knots.GetNumberOfKnots() && !near; ++j) {
            near = std::fabs(knots.GetKnot(j) - t) <= 0.05 * span;
        }
        if (!near) curve.InsertKnot(t, 1);
    }
    const int n = curve.GetNumberOfControlPoints();
    Krx3DPoint pivot;
    curve.GetControlPoint(0, atEnd ? n - 1 : 0, pivot);
    pivot += offset;
    for (int i = 0; i < n; ++i) {
        const double s = std::fabs(curve.GetGrevilleAbscissa(i) - tEnd) / span;
        double w = 1.0;
        if (s >= 1.0) {
            w = 0.0;
        } else if (s > 0.25) {
            const double x = (s - 0.25) / 0.75;
            w = 1.0 - x * x * x * (10.0 - 15.0 * x + 6.0 * x * x);
        }
        if (w == 0.0) continue;
        // The leg from the end point turns with the curve's way out of it.
        const double angle = turn * w;
        Krx3DPoint q;
        curve.GetControlPoint(0, i, q);
        q += offset * w;
        const Krx3DVector v = q - pivot;
        const double c = std::cos(angle), sn = std::sin(angle);
        const Krx3DVector r = v * c + axis.Cross(v) * sn + axis * (axis.Dot(v) * (1.0 - c));
        curve.SetControlPoint(0, i, pivot + r);
    }
}

double AngleBetween(const Krx3DVector& a, const Krx3DVector& b) {
    const double la = a.Length(), lb = b.Length();
    if (!(la > 0.0) || !(lb > 0.0)) return M_PI;
    return std::acos(std::clamp(a.Dot(b) / (la * lb), -1.0, 1.0));
}

}  // namespace

HevKrRefPtr<HevKrTopBody> HevKrTopFilletOperator310::CreateEndBoundaryCurve(
    HevKrRefPtr<HevKrTopBody>& body, HevKrTopFactory* factory, HevKrTopFilletSegment310* segment,
    HevKrRefPtr<KrxNurbsDiPar>& fittedSurface, bool atEnd, int continuity1, int continuity2, Krx3DPoint& point,
    Krx3DVector& vector) {
    body.Reset();
    if (segment == nullptr || !fittedSurface || factory == nullptr) return body;
    KrxNurbsDiPar& surface = *fittedSurface;
    double s1 = 0, e1 = 0, s2 = 0, e2 = 0, h0 = 0, h1 = 0;
    segment->GetFirstContactRange(&s1, &e1);
    segment->GetSecondContactRange(&s2, &e2);
    segment->GetContactHull(&h0, &h1);
    const int orientation = segment->GetOrientation();
    HevKrRefPtr<KrxGeoFillet> kernel = HevKrRefPtr<KrxGeoFillet>::Adopt(segment->GetKernelFillet(nullptr));
    HevKrRefPtr<KrxNurbsDiPar> supportA, supportB;
    segment->GetSupportSurfaces(supportA, supportB);
    if (!kernel || !supportA || !supportB) return body;

    double uS = 0, uE = 0, vS = 0, vE = 0;
    surface.GetDomain(uS, uE, vS, vE);
    // G and H: the curve runs from G to H along the surface's boundary sense.
    bool gOnFirst;
    double guessG[2], guessH[2];
    if (!atEnd) {
        gOnFirst = true;
        guessG[0] = orientation >= 0 ? uS + s1 - h0 : uS + h1 - e1;
        guessH[0] = orientation >= 0 ? uS + s2 - h0 : uS + h1 - e2;
        guessG[1] = vS;
        guessH[1] = vE;
    } else {
        gOnFirst = false;
        guessG[0] = orientation >= 0 ? uE - (h1 - e2) : uE - (s2 - h0);
        guessH[0] = orientation >= 0 ? uE - (h1 - e1) : uE - (s1 - h0);
        guessG[1] = vE;
        guessH[1] = vS;
    }
    // The contact points at this end of their ranges, in chain direction.
    Krx3DPoint pointG, pointH;
    if (!segment->GetContactPoint(gOnFirst, atEnd, true, pointG, nullptr) ||
        !segment->GetContactPoint(!gOnFirst, atEnd, true, pointH, nullptr)) {
        return body;
    }
    const int continuityG = atEnd ? continuity2 : continuity1;
    const int continuityH = atEnd ? continuity1 : continuity2;
    double uvG[2] = {std::clamp(guessG[0], uS, uE), guessG[1]};
    double uvH[2] = {std::clamp(guessH[0], uS, uE), guessH[1]};
    {
        KrxNormalProjOnSurf projection(&surface);
        projection.SetPointAndStart(pointG, uvG);
        projection.Project(uvG);
        projection.SetPointAndStart(pointH, uvH);
        projection.Project(uvH);
    }
    // The contacts are the surface's rails: asked to, the curve's ends are
    // put on them exactly (the projection may leave them a hair inside).
    if (endCurveOnRails) {
        uvG[1] = guessG[1];
        uvH[1] = guessH[1];
    }
    // Made in the surface's parameters, an end a hair from the strip's own
    // corner at this end (a contact running to the strip's end) is put on
    // the corner: a cut starting that close beside it would leave a sliver
    // no trim can bound.
    if (endCurveInParameters) {
        const double u = atEnd ? uE : uS;
        for (double* uv : {uvG, uvH}) {
            const double corner[2] = {u, uv[1]};
            Krx3DPoint at, near;
            surface.EvaluatePointTo(uv, at);
            surface.EvaluatePointTo(corner, near);
            if (at.DistanceTo(near) <= assembleTolerance) uv[0] = u;
        }
    }
    Krx3DPoint PG, PH;
    Krx3DVector NG, NH;
    if (!Evaluate(surface, uvG, PG, NG) || !Evaluate(surface, uvH, PH, NH)) return body;
    point = PG;
    vector = NG;

    // The supports' boundary directions stored with the contact range ends.
    Krx3DVector firstStart, firstEnd, secondStart, secondEnd;
    segment->GetFirstExits(&firstStart, &firstEnd);
    segment->GetSecondExits(&secondStart, &secondEnd);
    const bool startOfRange = (!atEnd) == (orientation >= 0);
    Krx3DVector dG = gOnFirst ? (startOfRange ? firstStart : firstEnd) : (startOfRange ? secondStart : secondEnd);
    Krx3DVector dH = gOnFirst ? (startOfRange ? secondStart : secondEnd) : (startOfRange ? firstStart : firstEnd);
    const Krx3DVector c = PH - PG;
    const Krx3DVector a = NG.Cross(c).Cross(NG);
    if (a.Dot(dG) < 0.0) dG = -dG;
    const double oG = SignedTurn(a, dG, NG);
    const Krx3DVector b = c.Cross(NH).Cross(NH);
    if (b.Dot(dH) < 0.0) dH = -dH;
    const double oH = SignedTurn(b, dH, NH);
    const bool sShape = oG * oH < 0.0;

    HevKrRefPtr<HevKrTopBody> surfaceBody = factory->CreateBodyFromSurface(config.Get(), fittedSurface, 1);
    // The first curve made but lying off the strip (see below).
    HevKrRefPtr<HevKrTopBody> rejected;
    // Plane section when both end directions lie in one plane through the
    // chord.
    Krx3DVector Na = c.Cross(dG);
    const double lengthA = Na.Length();
    const double lengthH = dH.Length();
    if (surfaceBody && lengthA > 1e-12 && !endCurveLaidOnSurface && !endCurveInParameters) {
        Na /= lengthA;
        const double off = lengthH > 0.001 ? std::fabs(dH.Dot(Na)) / lengthH : std::fabs(dH.Dot(Na));
        Krx3DVector Nb = c.Cross(dH);
        const double lengthB = Nb.Length();
        if (off < kSinOneDegree && lengthB > 1e-12) {
            Nb /= lengthB;
            if (Na.Dot(Nb) < 0.0) Nb = -Nb;
            const KrxMatPlane plane(PG, (Na + Nb) * 0.5);
            HevKrTopSectionOperator section(plane, HevKrRefPtr<HevKrTopObject>(surfaceBody), journal.Get());
            if (section.Execute()) {
                HevKrRefPtr<HevKrTopObject> cut;
                section.GetResult(cut);
                section.ComputeFittedSection(cut);
                std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
                SplitIntoWireBodies(HevKrRefPtr<HevKrTopBody>(cut), pieces);
                HevKrRefPtr<HevKrTopBody> best;
                double bestNear = 1e300, bestFar = 1e300;
                bool bestReversed = false;
                for (auto& piece : pieces) {
                    Krx3DPoint start, end;
                    piece->GetEndPoints(start, end);
                    const bool reversed = start.DistanceTo(PG) > end.DistanceTo(PG);
                    const double near = reversed ? end.DistanceTo(PG) : start.DistanceTo(PG);
                    const double far = reversed ? start.DistanceTo(PH) : end.DistanceTo(PH);
                    if (!best || (near < bestNear && far < bestFar)) {
                        best = piece;
                        bestNear = near;
                        bestFar = far;
                        bestReversed = reversed;
                    }
                }
                const double tolerance = std::max(approxTolerance, 0.01);
                if (best && bestNear <= tolerance && bestFar <= tolerance) {
                    if (bestReversed) {
                        HevKrRefPtr<HevKrTopBody> turned;
                        MakeReversedWireBody(turned, best, assembleTolerance, 0, false);
                        if (turned) best = turned;
                    }
                    body = best;
                    MatchCurvatureEnds(body, factory, segment, atEnd, continuityG, continuityH);
                    // The section is refitted within 0.01 (and its ends'
                    // curvature matched after): on a strip fitted closer it
                    // may lie off the strip by more than the strip's
                    // tolerance, and the trim, cutting the strip along the
                    // curve's trace, would meet the supports' limits off
                    // the directions the curve was made to. Such a curve
                    // gives way to the next try.
                    const double off = FarthestFromSurface(body, surface, uvG, approxTolerance, kEndCurveSteps);
                    if (off <= approxTolerance) return body;
                    if (!rejected) rejected = body;
                    body.Reset();
                }
            }
        }
    }

    // A blend curve in space laid onto the surface: the ribbon along it,
    // standing on the surface's normals at both ends, cuts the surface.
    // Opposite senses try the S-shaped blend first, then the plain one.
    if ((continuityG > 0 || continuityH > 0) && surfaceBody && !endCurveInParameters) {
        const double tolerance = approxTolerance;
        for (int attempt = 0; attempt < (sShape ? 2 : 1); ++attempt) {
            KrxBlendCrvOperator blend(PG, PH, config ? config->GetFirst() : 1);
            if (continuityG > 0) blend.SetStartTangent(dG);
            if (continuityH > 0) blend.SetEndTangent(dH);
            blend.SetMode(attempt == 0 && sShape ? 2 : 0);
            if (!blend.Compute()) continue;
            HevKrRefPtr<KrxNurbsMonoForm> spaceCurve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(blend.GetResult());
            if (!spaceCurve) continue;
            HevKrRefPtr<KrxNurbsDiPar> ribbon = CreateNormalRibbon(*spaceCurve, NG, NH);
            if (!ribbon) continue;
            HevKrRefPtr<HevKrTopBody> ribbonBody = factory->CreateBodyFromSurface(config.Get(), ribbon, 1);
            if (!ribbonBody) continue;
            HevKrTopSectionOperator crossing(HevKrRefPtr<HevKrTopObject>(ribbonBody),
                                             HevKrRefPtr<HevKrTopObject>(surfaceBody), journal.Get());
            if (!crossing.Execute()) continue;
            HevKrRefPtr<HevKrTopObject> cut;
            crossing.GetResult(cut);
            HevKrRefPtr<HevKrTopBody> curveBody(cut);
            if (!curveBody || curveBody->GetDimensionKind() != 1) continue;
            Krx3DPoint start, end;
            curveBody->GetEndPoints(start, end);
            const bool forward = start.DistanceTo(PG) <= tolerance && end.DistanceTo(PH) <= tolerance;
            const bool backward = end.DistanceTo(PG) <= tolerance && start.DistanceTo(PH) <= tolerance;
            if (!forward && !backward) continue;
            // The curve runs from G to H like every other end curve.
            if (!forward) {
                HevKrRefPtr<HevKrTopBody> turned;
                MakeReversedWireBody(turned, curveBody, assembleTolerance, 0, false);
                if (!turned) continue;
                curveBody = turned;
            }
            body = curveBody;
            MatchCurvatureEnds(body, factory, segment, atEnd, continuityG, continuityH);
            // Its ends' curvature matched in space, it is held to the strip
            // as the plane section is.
            const double off = FarthestFromSurface(body, surface, uvG, approxTolerance, kEndCurveSteps);
            if (off <= approxTolerance) return body;
            if (!rejected) rejected = body;
            body.Reset();
        }
    }

    // Parameter-space curves from here on.
    KrxNurbsMonoForm parameterCurve;
    bool haveCurve = false;
    if (continuityG > 0 || continuityH > 0) {
        Krx2DDirection pG(1.0, 0.0), pH(1.0, 0.0);
        surface.ParameterDirectionOfTangent(uvG, dG, pG);
        surface.ParameterDirectionOfTangent(uvH, dH, pH);
        for (int attempt = 0; attempt < 2 && !haveCurve; ++attempt) {
            double scale = 1.0;
            if (attempt == 1) {
                const double d = c.SquaredLength() - (uvG[0] - uvH[0]) * (uvG[0] - uvH[0]);
                scale = d > 0.0 ? std::sqrt(d) : c.Length();
                if (!(scale > 0.0)) break;
            }
            const Krx3DPoint start(uvG[0], uvG[1] * scale, 0.0), end(uvH[0], uvH[1] * scale, 0.0);
            KrxBlendCrvOperator blend(start, end, 1);
            if (continuityG > 0) blend.SetStartTangent(Krx3DVector(pG.GetX(), pG.GetY() * scale, 0.0));
            if (continuityH > 0) blend.SetEndTangent(Krx3DVector(pH.GetX(), pH.GetY() * scale, 0.0));
            if (continuityG > 1) blend.SetStartSecondDerivative(Krx3DVector(0.0, 0.0, 0.0));
            if (continuityH > 1) blend.SetEndSecondDerivative(Krx3DVector(0.0, 0.0, 0.0));
            blend.SetMode(sShape ? 2 : 0);
            if (!blend.Compute()) continue;
            HevKrRefPtr<KrxNurbsMonoForm> held = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(blend.GetResult());
            if (!held) continue;
            const KrxNurbsMonoForm& result = *held;
            const int n = result.GetNumberOfControlPoints();
            std::vector<double> values;
            bool inside = n >= 2;
            for (int k = 0; k < n && inside; ++k) {
                Krx3DPoint q;
                result.GetControlPoint(0, k, q);
                double u = q[0], v = q[1] / scale;
                inside = v >= vS - 0.001 * (vE - vS) && v <= vE + 0.001 * (vE - vS);
                // Held inside the domain, the curve lies on the strip: its
                // control points are put onto the domain's box (the ends
                // lie in it already).
                if (endCurveInParameters) {
                    inside = true;
                    u = std::clamp(u, uS, uE);
                    v = std::clamp(v, vS, vE);
                }
                values.push_back(u);
                values.push_back(v);
            }
            if (!inside) continue;
            parameterCurve = KrxNurbsMonoForm(values, KrxKnotVector(n, 0.0, 1.0, 0.001), 2, 1, false);
            haveCurve = true;
        }
    } else {
        // Position only: the shortest way across the surface. A failed
        // geodesic gives no curve (its default line would be no boundary).
        KrxGeodesicPCurve geodesic(&surface, uvG, uvH);
        haveCurve = geodesic.Compute(parameterCurve);
    }
    // A curve held off for lying farther from the strip than its tolerance
    // is still the end where no later try makes one: without it the strip
    // keeps its run past the supports (the full round's ends, whose plane
    // sections lie within 0.01 of a strip fitted at a thousandth).
    if (!haveCurve || !surfaceBody) return body = rejected;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    surfaceBody->GetFaces(faces);
    if (faces.empty()) return body = rejected;
    HevKrRefPtr<KrxNurbsPCurve> onSurface =
        HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(parameterCurve, fittedSurface.Get()));
    body = factory->CreateBodyFromPCurveOnFace(config.Get(), onSurface, faces[0].Get(), true);
    MatchCurvatureEnds(body, factory, segment, atEnd, continuityG, continuityH);
    if (!body) body = rejected;
    return body;
}

void HevKrTopFilletOperator310::LayEndCurveAlongLimits(HevKrRefPtr<HevKrTopBody>& body, HevKrTopFactory* factory,
                                                       HevKrTopFilletSegment310* segment,
                                                       HevKrRefPtr<KrxNurbsDiPar>& fittedSurface, bool atEnd,
                                                       int continuity1, int continuity2) {
    if (!body || factory == nullptr || segment == nullptr || !fittedSurface) return;
    const int continuityG = atEnd ? continuity2 : continuity1;
    const int continuityH = atEnd ? continuity1 : continuity2;
    if (continuityG < 1 && continuityH < 1) return;
    KrxNurbsDiPar& surface = *fittedSurface;
    HevKrRefPtr<KrxWire> wire;
    body->GetEdgeWire(wire, 0);
    if (!wire || wire->GetCurveCount() != 1) return;
    KrxCurve* made = wire->GetCurves()[0];
    if (made == nullptr) return;
    // A curve in space (one made in the strip's parameters lies on it, and
    // is left as it is).
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    if (made->GetKind() == KrxCurve::kMonoForm) {
        curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*static_cast<KrxNurbsMonoForm*>(made)));
    }
    if (!curve || curve->GetDimension() != 3 || curve->IsRational() || curve->GetNumberOfControlPoints() < 2) return;

    // The supports' limits at the contacts this end of their ranges: the
    // curve runs from G to H.
    const bool gOnFirst = !atEnd;
    Krx3DPoint pointG, pointH;
    if (!segment->GetContactPoint(gOnFirst, atEnd, true, pointG, nullptr) ||
        !segment->GetContactPoint(!gOnFirst, atEnd, true, pointH, nullptr)) {
        return;
    }
    Krx3DVector firstStart, firstEnd, secondStart, secondEnd;
    segment->GetFirstExits(&firstStart, &firstEnd);
    segment->GetSecondExits(&secondStart, &secondEnd);
    const bool startOfRange = (!atEnd) == (segment->GetOrientation() >= 0);
    const Krx3DVector dG = gOnFirst ? (startOfRange ? firstStart : firstEnd) : (startOfRange ? secondStart : secondEnd);
    const Krx3DVector dH = gOnFirst ? (startOfRange ? secondStart : secondEnd) : (startOfRange ? firstStart : firstEnd);

    const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
    constexpr int kSteps = 64;
    std::vector<Krx3DPoint> was(kSteps + 1);
    double length = 0.0;
    for (int k = 0; k <= kSteps; ++k) {
        curve->Evaluate(t0 + (t1 - t0) * k / kSteps, was[size_t(k)].GetData());
        if (k > 0) length += was[size_t(k)].DistanceTo(was[size_t(k - 1)]);
    }
    if (!(length > 0.0) || was.front().DistanceTo(pointG) > was.front().DistanceTo(pointH)) return;
    const double budget = 0.5 * approxTolerance;
    bool turned = false;
    double uv[2] = {0.0, 0.0};
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    for (const bool end : {false, true}) {
        const Krx3DVector& d = end ? dH : dG;
        if ((end ? continuityH : continuityG) < 1 || !(d.Length() > 1e-12)) continue;
        // The end put on the strip's rail it ends at (the contact there),
        // and the limit's direction within the strip's tangent plane there.
        Krx3DPoint at, foot;
        Krx3DVector normal;
        curve->Evaluate(end ? t1 : t0, at.GetData());
        if (!(surface.ClosestPoint(at, uv, false) >= 0.0)) continue;
        // An end at the strip's own corner (its contact running to the
        // strip's end) is cut along the strip's end by the trim, which pulls
        // a cut arriving there from a hair past the strip onto it: left as
        // it is made.
        if (std::fabs(uv[0] - u0) <= 1e-6 * (u1 - u0) || std::fabs(uv[0] - u1) <= 1e-6 * (u1 - u0)) continue;
        uv[1] = std::fabs(uv[1] - v0) <= std::fabs(uv[1] - v1) ? v0 : v1;
        if (!Evaluate(surface, uv, foot, normal) || !(foot.DistanceTo(at) <= approxTolerance)) continue;
        const Krx3DVector wanted = d - normal * d.Dot(normal);
        double p[3], tangent[3];
        curve->Evaluate(end ? t1 : t0, p, tangent);
        const double off = AngleBetween(Krx3DVector(tangent[0], tangent[1], tangent[2]), wanted);
        if (std::min(off, M_PI - off) <= 1e-7 && !(foot.DistanceTo(at) > 0.0)) continue;
        ShapeCurveEnd(*curve, end, foot - at, wanted, budget, length);
        turned = true;
    }
    if (!turned) return;
    // Moved within the tolerance (a short curve may be turned more than
    // the budget allows), and still on the strip, inside its domain: the
    // strip's surface is read within its domain only, so a point turned out
    // past the strip's edge lies farther from it than the point it was.
    double foot[2] = {uv[0], uv[1]};
    for (int k = 0; k <= kSteps; ++k) {
        Krx3DPoint p;
        curve->Evaluate(t0 + (t1 - t0) * k / kSteps, p.GetData());
        if (!(p.DistanceTo(was[size_t(k)]) <= approxTolerance)) return;
        const double before = surface.ClosestPoint(was[size_t(k)], foot, false);
        const double now = surface.ClosestPoint(p, foot, false);
        if (!(now <= std::max(before, 0.0) + 0.05 * approxTolerance)) return;
    }
    HevKrRefPtr<HevKrTopBody> laid =
        factory->CreateBodyFromKernelCurve(config.Get(), HevKrRefPtr<KrxCurve>(curve.Get()), true);
    if (!laid || !(FarthestFromSurface(laid, surface, uv, approxTolerance, kEndCurveSteps) <= approxTolerance)) return;
    MatchCurvatureEnds(laid, factory, segment, atEnd, continuityG, continuityH);
    if (laid) body = laid;
}

void HevKrTopFilletOperator310::MatchCurvatureEnds(HevKrRefPtr<HevKrTopBody>& body, HevKrTopFactory* factory,
                                                   HevKrTopFilletSegment310* segment, bool atEnd, int continuityG,
                                                   int continuityH) {
    if (!body || continuityG != 2 || continuityH != 2) return;
    HevKrRefPtr<KrxWire> wire;
    body->GetEdgeWire(wire, 0);
    if (!wire || wire->GetCurveCount() == 0) return;
    Krx3DPoint wireStart, wireEnd;
    Krx3DVector startDirection;
    body->GetEndPoints(wireStart, wireEnd, &startDirection);
    Krx3DPoint p1, p2;
    if (!segment->GetContactPoint(true, atEnd, true, p1, nullptr) ||
        !segment->GetContactPoint(false, atEnd, true, p2, nullptr)) {
        return;
    }
    HevKrRefPtr<KrxNurbsDiPar> support1Surface, support2Surface;
    segment->GetSupportSurfaces(support1Surface, support2Surface);
    if (!support1Surface || !support2Surface) return;
    double k1 = 0.0, k2 = 0.0;
    Krx3DVector d1, d2, n1, n2;
    if (!CrossCurvature(segment, true, *support1Surface, p1, k1, d1, n1) ||
        !CrossCurvature(segment, false, *support2Surface, p2, k2, d2, n2)) {
        return;
    }
    const bool startsAtSecond = wireStart.DistanceTo(p1) > wireEnd.DistanceTo(p1);
    const double kStart = startsAtSecond ? k2 : k1, kEnd = startsAtSecond ? k1 : k2;
    const Krx3DVector dStart = startsAtSecond ? d2 : d1, dEnd = startsAtSecond ? d1 : d2;
    const Krx3DVector nStart = startsAtSecond ? n2 : n1, nEnd = startsAtSecond ? n1 : n2;
    // One end of a curve of the wire (a copy, put back into the wire).
    auto match = [&](int index, bool atCurveEnd, double k, const Krx3DVector& direction, const Krx3DVector& normal) {
        HevKrRefPtr<KrxCurve> curve;
        wire->GetCurve(curve, index);
        if (!curve) return;
        KrxCurve* raw = nullptr;
        HevKrRefPtr<KrxCurve> copy = HevKrRefPtr<KrxCurve>::Adopt(curve->Clone(raw));
        if (auto* onSurface = dynamic_cast<KrxNurbsPCurve*>(copy.Get())) {
            KrxNurbsMonoForm* planar = onSurface->GetParameterCurvePtr();
            if (planar != nullptr && planar->GetNumberOfControlPoints() < 6) {
                planar->ElevateOrder(6 - planar->GetOrder());
            }
            fillet_end::MatchEndCurvature(*onSurface, Krx2DDirection(1.0, 0.0), k, atCurveEnd);
        } else if (auto* nurbs = dynamic_cast<KrxNurbsMonoForm*>(copy.Get())) {
            // A space curve lying on the fillet keeps the bending along the
            // support's normal that the surface gives it; only its bending
            // within the tangent plane becomes the boundary edge's.
            Krx3DVector tangent, current;
            if (!EndCurvatureVector(*nurbs, atCurveEnd, tangent, current)) return;
            SetEndCurvatureByControlPoint(*nurbs, atCurveEnd, normal * current.Dot(normal) + direction * k);
        }
        wire->SetCurve(copy, index);
    };
    match(0, false, kStart, dStart, nStart);
    match(wire->GetCurveCount() - 1, true, kEnd, dEnd, nEnd);
    HevKrRefPtr<HevKrTopBody> remade = factory->CreateBodyFromWire(config.Get(), wire, true, assembleTolerance, 0.001);
    if (!remade) return;
    Krx3DPoint a, b;
    Krx3DVector direction;
    remade->GetEndPoints(a, b, &direction);
    if (direction.Dot(startDirection) < 0.0) {
        wire->Reverse();
        HevKrRefPtr<HevKrTopBody> turned =
            factory->CreateBodyFromWire(config.Get(), wire, true, assembleTolerance, 0.001);
        if (turned) remade = turned;
    }
    body = remade;
}
