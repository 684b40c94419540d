// The length and angle laws of the flange and the flange point: the law is
// a partition of unity over the flange-curve length built from the law
// positions; at every curve parameter the frame (tangent, normal, side
// direction), the law's length and angle, the overcrowning correction, the
// circular and rotational variants and the hit on a target surface give the
// flange point.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "framework/HevKrTimer.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrMeasuredDeviation.h"
#include "operators/flange/HevKrTopFlangeLawsInternal.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "topology/HevKrTopEdge.h"

namespace {

// 89.5 and 90.5 degrees: angles between them do not decide on which side of
// the normal the law lies.
constexpr double kFlangeLawBelowLimit = 1.5620696805348966;
constexpr double kFlangeLawAboveLimit = 1.5795229730548965;
// Distance within which a face edge counts as passing through a foot point.
constexpr double kFlangeLawEdgeSearchTolerance = 0.00872664626;

// Positions a law can be built over: finite and strictly ascending.
bool FlangeLawPositionsUsable(const std::vector<double>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (!std::isfinite(p[i])) return false;
        if (i > 0 && !(p[i] > p[i - 1])) return false;
    }
    return true;
}

// The knot vector and the indices of a law over n > 2 positions with order
// k (2 to 4): the inner positions become knots of multiplicity k - 1, and
// the index groups make the weights a partition of unity with one weight
// per position.
std::unique_ptr<KrxNurbsBlendLaw> FlangeLawOverPositions(const std::vector<double>& p, double totalLength, int k,
                                                         bool lawFlag) {
    const int n = static_cast<int>(p.size());
    const double span = p[static_cast<std::size_t>(n - 1)] - p[0];
    std::vector<double> knots;
    std::vector<int> multiplicities;
    knots.push_back(0.0);
    multiplicities.push_back(k);
    for (int v = 1; v <= n - 2; ++v) {
        knots.push_back(totalLength * (p[static_cast<std::size_t>(v)] - p[0]) / span);
        multiplicities.push_back(k - 1);
    }
    knots.push_back(totalLength);
    multiplicities.push_back(k);
    const bool even = n % 2 == 0;
    std::vector<int> indices;
    indices.push_back(0);
    if (k == 4 || (k == 3 && even && !lawFlag)) indices.push_back(0);
    for (int v = 1; v <= n - 2; ++v) {
        for (int r = 0; r < k - 1; ++r) indices.push_back(v);
        if (k == 3 && !even && v == (n - 1) / 2) indices.push_back(v);
    }
    indices.push_back(n - 1);
    if (k == 4 || (k == 3 && even && lawFlag)) indices.push_back(n - 1);
    const KrxKnotVector vector(k, static_cast<int>(knots.size()), std::move(knots), std::move(multiplicities),
                               KrxKnotVector::kDefaultSpacing);
    if (vector.GetNumberOfControlPoints() != static_cast<int>(indices.size())) return nullptr;
    return std::make_unique<KrxNurbsBlendLaw>(indices, vector);
}

// The foot of the point on the axis line through the origin along the unit
// direction.
Krx3DPoint FlangeLawFootOnAxis(const Krx3DPoint& point, const Krx3DPoint& origin, const Krx3DVector& direction) {
    return origin + direction * (point - origin).Dot(direction);
}

// Of the face's outer-loop edges passing through the point, the tangent of
// the one that runs most along the cross direction, skipping those along the
// tangent; the cross direction itself when there is none.
Krx3DVector FlangeLawEdgeDirection(HevKrTopFace& face, const Krx3DPoint& point, const Krx3DVector& tangent,
                                   const Krx3DVector& cross, double tolerance) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    face.GetOuterLoopEdges(edges);
    Krx3DVector best = cross;
    double bestAngle = 1e30;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) continue;
        Krx3DPoint foot;
        Krx3DVector edgeTangent;
        const double distance = edge->ClosestPoint(point, &foot, &edgeTangent);
        if (distance < 0.0 || distance > kFlangeLawEdgeSearchTolerance) continue;
        if (edgeTangent.Length() <= 0.0 || edgeTangent.LineAngleTo(tangent) <= tolerance) continue;
        const double angle = edgeTangent.LineAngleTo(cross);
        if (angle < bestAngle) {
            bestAngle = angle;
            best = hfl::TurnAlong(hfl::Unit(edgeTangent), cross);
        }
    }
    return best;
}

}  // namespace

// ---------------------------------------------------------------- the law

void HevKrTopFlangeOperator::BuildLaw(double totalLength, const std::vector<double>* positions) {
    const std::vector<double>& p = positions != nullptr ? *positions : lawPositions;
    const int n = static_cast<int>(p.size());
    law.reset();
    // Positions that do not ascend, or a length that is no number, give no
    // law: every flange point then fails instead of blending a wrong table.
    if (n == 0 || !FlangeLawPositionsUsable(p) || !std::isfinite(totalLength)) return;
    if (n == 1) {
        law = std::make_unique<KrxNurbsBlendLaw>();
    } else if (n == 2) {
        if (lawType == 3) {
            const std::vector<int> indices = lawFlag ? std::vector<int>{0, 1, 1} : std::vector<int>{0, 0, 1};
            law = std::make_unique<KrxNurbsBlendLaw>(indices, KrxKnotVector(3, 0.0, totalLength, 0.001));
        } else if (lawType >= 4) {
            law = std::make_unique<KrxNurbsBlendLaw>(std::vector<int>{0, 0, 1, 1},
                                                     KrxKnotVector(4, 0.0, totalLength, 0.001));
        } else {
            law = std::make_unique<KrxNurbsBlendLaw>(0.0, totalLength);
        }
    } else {
        // A law type below 2 would give no basis to blend with: linear.
        const int k = std::max(2, std::min(lawType, 4));
        law = FlangeLawOverPositions(p, totalLength, k, lawFlag);
    }
}

void HevKrTopFlangeOperator::GetLawKnots(std::vector<double>& knots) const {
    knots.clear();
    if (!law) return;
    if (law->IsLinear()) {
        knots = {law->GetStartParameter(), law->GetEndParameter()};
        return;
    }
    knots = law->GetKnotVectorConst().GetKnots();
}

void HevKrTopFlangeOperator::GetPositionRange(double& first, double& last) const {
    first = 0.0;
    last = 1.0;
    if (lawPositions.size() >= 2) {
        first = lawPositions.front();
        last = lawPositions.back();
    }
}

bool HevKrTopFlangeOperator::IsAngleLawOneSided() const {
    enum { kNone, kBelow, kAbove } state = kNone;
    for (double a : angles) {
        const double m = std::fabs(a);
        if (m <= kFlangeLawBelowLimit) {
            if (state == kAbove) return false;
            state = kBelow;
        } else if (m >= kFlangeLawAboveLimit) {
            if (state == kBelow) return false;
            state = kAbove;
        }
    }
    return true;
}

void HevKrTopFlangeOperator::ComputeStartAngle(const KrxWire* wire) {
    startAngle = 0.0;
    if (wire == nullptr || wire->GetCurveCount() == 0) return;
    HevKrRefPtr<KrxCurve> first;
    wire->GetCurve(first, 0);
    if (!first) return;
    Krx3DPoint point;
    Krx3DVector tangent;
    hfl::CurvePointAndTangent(*first, first->GetStartParameter(), point, tangent);
    Krx3DVector b;
    bestFittingPlane.GetNormal(b);
    const Krx3DVector fixed = hfl::Unit(hfl::PerpendicularPart(tangent, direction));
    const Krx3DVector best = hfl::Unit(hfl::PerpendicularPart(tangent, b));
    startAngle = best.AngleTo(fixed);
    if (best.Cross(fixed).Dot(tangent) < 0.0) startAngle = -startAngle;
}

double HevKrTopFlangeOperator::InterpolatedPlaneAngle(double s, const Krx3DVector& a1, const Krx3DVector& a2,
                                                      const Krx3DVector& v, const Krx3DVector& b1,
                                                      const Krx3DVector& b2, const Krx3DVector& w) {
    const Krx3DVector a = a1.Dot(a2) < 0.0 ? -a1 : a1;
    const Krx3DVector b = b1.Dot(b2) < 0.0 ? -b1 : b1;
    const Krx3DVector m1 = a * (1.0 - s) + a2 * s;
    const Krx3DVector m2 = b * (1.0 - s) + b2 * s;
    return m1.Cross(v).LineAngleTo(m2.Cross(w));
}

// ---------------------------------------------------------------- the flange point

// The foot of the last base point on an untrimmed support face and the
// projector onto its surface.
struct HevKrFlangeFootCache {
    HevKrRefPtr<HevKrTopFace> face;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    std::unique_ptr<KrxNormalProjOnSurf> projector;
    bool usable = false;
    double uv[2] = {0.0, 0.0};
    bool anchored = false;
    // How far a point lying on the surface may be from it by rounding.
    double onSurface = 0.0;
};

// Whether the vector from the surface point at uv stands square to the
// surface there: a foot.
bool IsSquareFoot(const KrxNurbsDiPar& surface, const double* uv, const Krx3DVector& away) {
    Krx3DVector su, sv;
    surface.EvaluateFirstTo(uv, su, sv);
    const double length = away.Length();
    for (const Krx3DVector* d : {&su, &sv}) {
        const double l = d->Length();
        if (!(l > 0.0) || std::fabs(away.Dot(*d)) > 1e-6 * length * l) return false;
    }
    return true;
}

// The foot cache of the face, made afresh for another face: whether the
// face is untrimmed, its surface, projector and rounding distance.
static HevKrFlangeFootCache& FootCacheOf(std::shared_ptr<HevKrFlangeFootCache>& footCache, HevKrTopFace& face) {
    if (!footCache || !footCache->face || !footCache->face->HasSameImpl(&face)) {
        footCache = std::make_shared<HevKrFlangeFootCache>();
        footCache->face = HevKrRefPtr<HevKrTopFace>(&face);
        footCache->usable = face.IsUntrimmed(false, 1e-9) && face.GetSurfaceCached(footCache->surface, true) &&
                            footCache->surface;
        if (footCache->usable) {
            footCache->projector = std::make_unique<KrxNormalProjOnSurf>(footCache->surface.Get());
            const KrxNurbsDiPar& surface = *footCache->surface;
            footCache->projector->SetSearchBounds(surface.GetKnotVectorU().GetFirstKnot(),
                                                  surface.GetKnotVectorU().GetLastKnot(),
                                                  surface.GetKnotVectorV().GetFirstKnot(),
                                                  surface.GetKnotVectorV().GetLastKnot());
            const Krx3DBox& box = footCache->surface->ComputeBoundingBox();
            Krx3DPoint lo, hi;
            box.GetMin(lo);
            box.GetMax(hi);
            footCache->onSurface = 1e-11 * (1.0 + lo.DistanceTo(hi));
            footCache->usable = std::isfinite(footCache->onSurface);
        }
    }
    return *footCache;
}

double HevKrTopFlangeOperator::FootOnFace(HevKrTopFace& face, const Krx3DPoint& point, double& u, double& v,
                                          bool onSurfaceOnly) {
    // Base points lie on the curve on the support, one after the other: a
    // local search from the last foot that lands on the surface itself
    // (distance no more than rounding), or square to it within the
    // approximation tolerance (a curve refitted near the support), has
    // found the foot, which the face's global search would find again. On
    // a trimmed face the surface point may lie outside the trims, and a
    // point farther off has nearer candidates elsewhere: the face's own
    // search answers those.
    HevKrFlangeFootCache& cache = FootCacheOf(footCache, face);
    // The local search may stop a few nanometres short of a foot the point
    // lies on: Gauss-Newton steps finish it.
    if (cache.usable && cache.anchored) {
        double uv[2] = {cache.uv[0], cache.uv[1]};
        if (cache.projector->ProjectPointFrom(point, uv)) {
            const double d = HevKrFinishFoot(*cache.surface, point, uv, cache.onSurface);
            Krx3DPoint q;
            cache.surface->EvaluatePointTo(uv, q);
            if (d <= cache.onSurface ||
                (!onSurfaceOnly && d <= approximationTolerance && IsSquareFoot(*cache.surface, uv, point - q))) {
                cache.uv[0] = u = uv[0];
                cache.uv[1] = v = uv[1];
                return d;
            }
        } else {
            // The local search gives up where the foot lies on the domain's
            // border (a curve ending on the support's edge). Gauss-Newton
            // steps from the last foot, kept inside the domain, still reach
            // a point the surface passes through: no foot lies nearer than
            // rounding, so it is the one the global search would find.
            uv[0] = cache.uv[0];
            uv[1] = cache.uv[1];
            double d = HevKrFinishFoot(*cache.surface, point, uv, cache.onSurface);
            for (int more = 0; more < 4 && d > cache.onSurface; ++more) {
                const double before = d;
                d = HevKrFinishFoot(*cache.surface, point, uv, cache.onSurface);
                if (!(d < 0.5 * before)) break;
            }
            if (d <= cache.onSurface) {
                cache.uv[0] = u = uv[0];
                cache.uv[1] = v = uv[1];
                return d;
            }
        }
    }
    const double d = face.ClosestPoint(point, &u, &v);
    cache.anchored = d >= 0.0;
    cache.uv[0] = u;
    cache.uv[1] = v;
    return d;
}

int HevKrTopFlangeOperator::ComputeFlangePoint(
    const Krx3DVector* referenceVector, double t, Krx3DPoint* basePoint, Krx3DPoint& flangePoint, Krx3DVector& normal,
    Krx3DVector& flangeDirection, const double* lawParameter, FaceHolder& face, int& sense, int partialSelector,
    double& supportDistance, double& reserved, Krx2DPoint& supportUV, Krx2DPoint* targetUV,
    HevKrRefPtr<KrxNurbsDiPar>& targetSurface, const FaceHolder& givenFace, const int* givenSense,
    Krx3DVector* crossPartial, double* lengthOut, double* angleOut, Krx3DPoint* basePointCopy,
    Krx3DVector* supportNormalOut, Krx3DVector* edgeDirection, Krx3DVector* curveTangent) {
    if (timeMeasurement && !timer) timer = std::make_unique<HevKrTimer>();
    const double started = timeMeasurement ? timer->GetElapsedSeconds() : 0.0;
    const bool withGivenFace = static_cast<bool>(givenFace);
    const auto finish = [&](int result) {
        if (timeMeasurement && timer) {
            flangePointTime += timer->GetElapsedSeconds() - started;
            ++(withGivenFace ? pointsWithFace : pointsWithoutFace);
        }
        return result;
    };

    face = nullptr;
    targetSurface = nullptr;
    sense = 1;
    supportDistance = -1.0;
    reserved = 0.0;

    // The law: length S0 and angle A, weighted over the table. A table that
    // does not fit the law, or values that are no numbers, fail the point.
    if (!law || !currentSegmentCurve) return finish(1);
    const int weightCount = law->GetWeightCount();
    if (weightCount <= 0 || weightCount != static_cast<int>(lengths.size()) ||
        weightCount != static_cast<int>(angles.size())) {
        return finish(1);
    }
    std::vector<double> weights(static_cast<std::size_t>(weightCount), 0.0);
    law->Evaluate(lawParameter != nullptr ? *lawParameter : t, true, weights.data());
    double s0 = 0.0, a = 0.0;
    for (int i = 0; i < weightCount; ++i) {
        s0 += weights[static_cast<std::size_t>(i)] * lengths[static_cast<std::size_t>(i)];
        a += weights[static_cast<std::size_t>(i)] * angles[static_cast<std::size_t>(i)];
    }
    if (!std::isfinite(s0) || !std::isfinite(a)) return finish(1);

    // Overcrowning: the section leaves at an angle lowered by the crown.
    double h = overcrowningLength1;
    if (overcrowningAngleMode != 0 && h != 0.0 && !circular) {
        double c = std::fabs(s0);
        if (bothSidesMode > 0) {
            const double f = bothSidesLengthFactor;
            if (bothSidesLengthMode == 0) {
                h = h / (f + 1.0);
                c = c * (f + 1.0);
            } else if (c != 0.0) {
                const double widened = c + f;
                h = h / (widened / c);
                c = widened;
            }
        }
        double correction = 0.0;
        if (overcrowningType == 0) {
            correction = std::atan(4.0 * h / c);
        } else if (overcrowningType == 1) {
            correction = std::atan(4.0 * h);
        } else {
            double q = std::max(0.0, s0);
            for (double l : lengths) q = std::max(q, l);
            q *= 0.5;
            if (q > std::fabs(h)) h = h < 0.0 ? -q : q;
            correction = hfl::kPi / 2.0 - std::acos(std::max(-1.0, std::min(1.0, q / h)));
        }
        if (overcrowningAngleMode == 2) correction = -correction;
        a -= correction;
    }

    // The curve frame.
    Krx3DPoint p;
    Krx3DVector tangent;
    hfl::CurvePointAndTangent(*currentSegmentCurve, t, p, tangent);
    const Krx3DVector derivative = tangent;
    Krx3DVector n;
    Krx3DVector supportNormal;
    const HevKrRefPtr<HevKrTopBody> supportBody = hfl::AsBody(support);
    HevKrRefPtr<HevKrTopFace> used;
    double fu = 0.0, fv = 0.0;
    if (withGivenFace) {
        const double d = FootOnFace(*givenFace, p, fu, fv);
        if (d < -1e-8) return finish(1);
        used = givenFace;
        sense = givenSense != nullptr && *givenSense < 0 ? -1 : 1;
        supportDistance = d;
    } else if (supportBody) {
        std::pair<double, double> uv(0.0, 0.0);
        HevKrRefPtr<HevKrTopFace> nearest;
        double d = -1.0;
        // A support of one untrimmed face: the body's nearest face is that
        // face, and its foot is followed from the last base point's as on a
        // given face (the face's own search where that fails).
        std::vector<HevKrRefPtr<HevKrTopFace>> supportFaces;
        supportBody->GetFaces(supportFaces);
        if (supportFaces.size() == 1 && supportFaces.front() && FootCacheOf(footCache, *supportFaces.front()).usable) {
            d = FootOnFace(*supportFaces.front(), p, uv.first, uv.second);
            if (d >= 0.0) nearest = supportFaces.front();
        }
        if (!nearest) d = supportBody->ClosestFace(p, nearest, &uv);
        if (!nearest) {
            // The body's search names no face when the foot is a corner
            // (where a flange curve along a boundary starts): the nearest
            // of the support's faces then, else the section collapses.
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            supportBody->GetFaces(faces);
            for (const HevKrRefPtr<HevKrTopFace>& candidate : faces) {
                double cu = 0.0, cv = 0.0;
                const double cd = candidate ? candidate->ClosestPoint(p, &cu, &cv) : -1.0;
                if (cd >= 0.0 && (!nearest || cd < d)) {
                    nearest = candidate;
                    d = cd;
                    uv = {cu, cv};
                }
            }
        }
        if (nearest) {
            if (d < -1e-8) return finish(1);
            used = nearest;
            fu = uv.first;
            fv = uv.second;
            sense = supportBody->GetFaceSense(nearest.Get()) < 0 ? -1 : 1;
            supportDistance = d;
        }
        // A support without any face leaves the normal zero: the flange
        // point is the base point.
    }
    if (used) {
        Krx3DPoint onFace;
        Krx3DVector faceNormal;
        used->EvaluatePointAndNormal(fu, fv, onFace, faceNormal);
        n = sense < 0 ? -faceNormal : faceNormal;
        supportNormal = n;
        supportUV = Krx2DPoint(fu, fv);
        if (usePointOnSupport == 1) {
            p = onFace;
            if (basePoint != nullptr) *basePoint = onFace;
        }
        if (!useFixSupportNormal) n = hfl::PerpendicularPart(tangent, n);
        if (tangentMode > 0) {
            Krx3DVector su, sv;
            hfl::FacePartialsAlong(*used, fu, fv, tangent, su, sv);
            Krx3DVector cross = sv;
            if (partialSelector == 0 || (partialSelector != 1 && hfl::FirstPartialIsCross(su, sv, hfl::Unit(tangent)))) {
                cross = su;
            }
            if (crossPartial != nullptr) *crossPartial = cross;
            const Krx3DVector alongSupport = hfl::TurnAlong(n.Cross(cross), tangent);
            if (crossPartial != nullptr && edgeDirection != nullptr) {
                *edgeDirection = FlangeLawEdgeDirection(*used, onFace, alongSupport, cross, normalTolerance);
            }
            tangent = alongSupport;
        }
        face = used;
    } else if (!supportBody) {
        if (normalType) {
            n = hfl::Unit(hfl::PerpendicularPart(tangent, direction));
            if (normalMode == 1) {
                if (referenceVector != nullptr) n = tangent.Cross(*referenceVector).Cross(tangent);
            } else if (normalMode == 2) {
                n = TransportedNormal(tangent);
            } else if (normalMode == 3) {
                Krx3DVector b;
                bestFittingPlane.GetNormal(b);
                n = hfl::Rotate(hfl::Unit(hfl::PerpendicularPart(tangent, b)), tangent, startAngle);
            }
        } else {
            n = direction;
        }
    }
    if (referenceVector != nullptr && n.Dot(*referenceVector) < 0.0) n = -n;
    n.Normalize();
    normal = n;

    // The side direction.
    Krx3DVector side = hfl::Unit(tangent.Cross(n));
    if (specialRotation > 0) {
        const Krx3DVector away = p - FlangeLawFootOnAxis(p, directionOrigin, direction);
        side = hfl::Unit(n.Cross(away).Cross(n));
    }

    // The flange direction and length.
    Krx3DVector u;
    double length = s0, angle = a;
    if (!circular) {
        u = n * std::cos(-a) + side * std::sin(-a);
        if (oneSidedAngleLaw) length = s0 / std::fabs(std::cos(-a));
    } else {
        const double sigma = std::fabs(a) < hfl::kPi / 2.0 ? 1.0 : -1.0;
        normalSignFactor = sigma;
        const double r = circularRadius;
        const Krx3DPoint centre = p + n * (sigma * r);
        const double b = -a - hfl::kPi / 2.0;
        const Krx3DVector v = n * std::cos(b) + side * std::sin(b);
        const Krx3DVector chord = (centre - v * (sigma * r)) - p;
        u = hfl::Unit(chord);
        length = chord.Length();
        angle = -chord.AngleTo(n);
    }

    // The target, or the point at the length along the direction.
    Krx3DPoint q = p + u * length;
    const HevKrRefPtr<HevKrTopBody> targetBody = hfl::AsBody(target);
    if (targetBody && targetBody->GetDimensionKind() == 2) {
        HevKrRefPtr<HevKrTopFace> hit;
        std::pair<double, double> uv(0.0, 0.0);
        const double d = targetBody->ProjectPointAlongDirection(p, u, hit, &uv);
        if (d < 0.0 || !hit) return finish(1);
        if (targetUV != nullptr) *targetUV = Krx2DPoint(uv.first, uv.second);
        hit->GetSurface(targetSurface, true);
        hit->EvaluatePointTo(uv.first, uv.second, q);
    }
    if (!std::isfinite(q[0]) || !std::isfinite(q[1]) || !std::isfinite(q[2])) return finish(1);

    flangePoint = q;
    flangeDirection = u;
    if (lengthOut != nullptr) *lengthOut = length;
    if (angleOut != nullptr) *angleOut = angle;
    if (basePointCopy != nullptr) *basePointCopy = p;
    if (supportNormalOut != nullptr) *supportNormalOut = supportNormal;
    if (curveTangent != nullptr) *curveTangent = derivative;
    return finish(0);
}

Krx3DVector HevKrTopFlangeOperator::TransportedNormal(const Krx3DVector& tangent) {
    if (!initialTangent || !initialNormal) {
        const Krx3DVector t0 = hfl::Unit(tangent);
        const Krx3DVector n0 = hfl::Unit(hfl::PerpendicularPart(t0, direction));
        initialTangent = std::make_unique<Krx3DVector>(t0);
        initialNormal = std::make_unique<Krx3DVector>(n0);
        secondReferenceNormal = hfl::Transport(n0, t0, referenceDirection);
    }
    const Krx3DVector& t0 = *initialTangent;
    const Krx3DVector& n0 = *initialNormal;
    const Krx3DVector f = hfl::Unit(tangent);
    Krx3DVector n = n0;
    if (t0.AngleTo(tangent) > 0.001) {
        const Krx3DVector t1 = referenceDirection;
        // The reference less aligned with the tangent gives the axis.
        if (std::fabs(t1.Dot(f)) > std::fabs(t0.Dot(f))) {
            n = hfl::Transport(n0, t0, f);
        } else {
            n = hfl::Transport(secondReferenceNormal, t1, f);
        }
    }
    lastTangent = f;
    lastNormal = n;
    return n;
}
