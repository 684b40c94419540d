// The fillet run after the fitting: boundary bodies at the ends, the
// overcrowning, the corner gaps, the improvement of the joints, the fillet
// bodies with their trims, the twist check, the assembly, the trims of the
// two supports and the join of the result with them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/HevKrColor.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"
#include "framework/HevKrTimer.h"
#include "framework/HevKrTrace.h"
#include "kernel/continuity/KrxEdgeDeviation.h"
#include "kernel/continuity/KrxNDiParsC0ToG1.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "operators/base/HevKrOverCrowning.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/fillet/HevKrFilletBoundaryReach.h"
#include "operators/fillet/HevKrFilletContactSeams.h"
#include "operators/fillet/HevKrFilletCurvesNearby.h"
#include "operators/fillet/HevKrFilletSeamProbe.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/HevKrFilletTouchingPoint.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "operators/segments/HevKrFilletNormalCurvature.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopTmpDisplay.h"

namespace {

// Whether every edge of the face's loops runs along a u or a v iso-line of
// its surface (5 samples of each, within 1e-5 of the face's parameter
// extent in that direction).
bool BoundedByIsoLines(HevKrTopFace& face) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    face.GetOuterLoopEdges(edges);
    if (edges.empty()) return false;
    std::vector<std::array<double, 4>> ranges;
    double box[4] = {1e300, -1e300, 1e300, -1e300};
    for (const auto& edge : edges) {
        if (!edge) return false;
        double t0 = 0.0, t1 = 1.0;
        edge->GetDomain(t0, t1);
        std::array<double, 4> r = {1e300, -1e300, 1e300, -1e300};
        for (int i = 0; i <= 4; ++i) {
            Krx2DPoint uv;
            edge->EvaluateOnFace(t0 + (t1 - t0) * i / 4.0, &face, uv);
            r[0] = std::min(r[0], uv.GetX()), r[1] = std::max(r[1], uv.GetX());
            r[2] = std::min(r[2], uv.GetY()), r[3] = std::max(r[3], uv.GetY());
        }
        box[0] = std::min(box[0], r[0]), box[1] = std::max(box[1], r[1]);
        box[2] = std::min(box[2], r[2]), box[3] = std::max(box[3], r[3]);
        ranges.push_back(r);
    }
    const double tu = 1e-5 * (box[1] - box[0]), tv = 1e-5 * (box[3] - box[2]);
    for (const auto& r : ranges) {
        if (!(r[1] - r[0] <= tu || r[3] - r[2] <= tv)) return false;
    }
    return true;
}

// Whether the curve body runs along one side of the parameter domain of the
// one face of `body` (every one of its edges' samples on the face's surface
// at that side, to a billionth of the points' size): a cut there separates
// no part of the face, and the cut would fail after its whole crossing
// search (a corner patch's trim curve along the end section of the strip
// it meets). False where the body has not one face.
bool CurveRunsAlongFaceDomainSide(const HevKrTopBody& body, const HevKrTopBody& curve) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body.GetFaces(faces);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (faces.size() != 1 || !faces[0] || !faces[0]->GetSurfaceCached(surface, true) || !surface) return false;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    curve.GetEdges(edges);
    if (edges.empty()) return false;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface->GetDomain(u0, u1, v0, v1);
    const double nearU = 1e-9 * (u1 - u0), nearV = 1e-9 * (v1 - v0);
    // The sides (u0, u1, v0, v1 as bits) every sample lies on.
    unsigned sides = 0xF;
    for (const auto& edge : edges) {
        if (!edge) return false;
        double t0 = 0.0, t1 = 0.0;
        edge->GetDomain(t0, t1);
        for (int i = 0; i <= 8; ++i) {
            Krx3DPoint p;
            edge->Evaluate(t0 + (t1 - t0) * i / 8.0, p);
            double uv[2] = {0.0, 0.0};
            const double d = surface->ClosestPoint(p, uv, false);
            const double size = std::max({1.0, std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
            if (!(d >= 0.0 && d <= 1e-9 * size)) return false;
            unsigned at = 0;
            if (std::fabs(uv[0] - u0) <= nearU) at |= 1u;
            if (std::fabs(uv[0] - u1) <= nearU) at |= 2u;
            if (std::fabs(uv[1] - v0) <= nearV) at |= 4u;
            if (std::fabs(uv[1] - v1) <= nearV) at |= 8u;
            sides &= at;
            if (sides == 0) return false;
        }
    }
    return true;
}

// Whether every point of `moved` lies within `bound` of the point of
// `fitted` at the same parameters, as the control nets alone tell it: both
// non-rational on the same knots, no control point moved farther than
// `bound`. False where that does not settle it.
bool ControlNetMovedAtMost(const KrxNurbsDiPar& moved, const KrxNurbsDiPar& fitted, double bound) {
    if (moved.IsRational() || fitted.IsRational()) return false;
    const int nu = moved.GetNumberOfControlPointsU(), nv = moved.GetNumberOfControlPointsV();
    if (nu != fitted.GetNumberOfControlPointsU() || nv != fitted.GetNumberOfControlPointsV() ||
        !moved.GetKnotVectorU().IsEqual(fitted.GetKnotVectorU()) ||
        !moved.GetKnotVectorV().IsEqual(fitted.GetKnotVectorV())) {
        return false;
    }
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            Krx3DPoint a, b;
            moved.GetControlPoint(i, j, a);
            fitted.GetControlPoint(i, j, b);
            if (!(a.DistanceTo(b) <= bound)) return false;
        }
    }
    return true;
}

using SurfaceList = std::vector<HevKrRefPtr<KrxNurbsDiPar>>;

bool PointAndNormal(const KrxNurbsDiPar& surface, double u, double v, Krx3DPoint& point, Krx3DVector& normal) {
    std::vector<double> S, Su, Sv;
    const double uv[2] = {u, v};
    surface.EvaluateFirst(uv, S, Su, Sv);
    if (S.size() < 3 || Su.size() < 3 || Sv.size() < 3) return false;
    point.Set(S[0], S[1], S[2]);
    normal = Krx3DVector(Su[0], Su[1], Su[2]).Cross(Krx3DVector(Sv[0], Sv[1], Sv[2]));
    const double length = normal.Length();
    if (!(length > 1e-14)) return false;
    normal /= length;
    return true;
}

// Angle between two normal lines (orientation ignored).
double LineAngle(const Krx3DVector& a, const Krx3DVector& b) {
    const double la = a.Length(), lb = b.Length();
    if (!(la > 0.0) || !(lb > 0.0)) return 0.0;
    const double c = std::min(1.0, std::fabs(a.Dot(b)) / (la * lb));
    return std::acos(c);
}

int SpanCountU(const KrxNurbsDiPar* surface) {
    return surface != nullptr ? surface->GetKnotVectorU().GetNumberOfSpans() : 0;
}

int ControlCountU(const KrxNurbsDiPar* surface) {
    return surface != nullptr ? surface->GetKnotVectorU().GetNumberOfControlPoints() : 0;
}

// The wire's interior points that tell a cut along it: at a quarter, the
// middle and three quarters of its length. Empty when one cannot be had.
// The wire's edges are chained and parametrised by length once for all
// three.
std::vector<Krx3DPoint> WireCheckPoints(const HevKrRefPtr<HevKrTopBody>& body) {
    std::vector<Krx3DPoint> points;
    if (!body) return points;
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    if (!wire || wire->GetCurveCount() == 0 || !wire->BuildFullParametrisation(false, true)) return points;
    for (double s : {0.25, 0.5, 0.75}) {
        double p[3] = {std::nan(""), 0.0, 0.0}, d[3] = {0.0, 0.0, 0.0};
        wire->EvaluateSide(s * wire->GetEndParameter(), false, p, d);
        if (!std::isfinite(p[0])) return {};
        points.emplace_back(p[0], p[1], p[2]);
    }
    return points;
}

// Whether the trimmed body has a boundary edge along the wire: the wire's
// check points lie within the tolerance of the body's naked edges.
bool CutsAlongWire(const HevKrRefPtr<HevKrTopBody>& body, const std::vector<Krx3DPoint>& wirePoints,
                   double tolerance) {
    if (!body || wirePoints.empty()) return false;
    for (const Krx3DPoint& point : wirePoints) {
        const double d = body->DistanceToPoint(point, 0.0);
        if (!(d >= 0.0 && d <= tolerance)) return false;
    }
    return true;
}

// The wire's two ends and unit tangents (the start tangent pointing back
// out of the wire, the end tangent forward). False when the wire has no
// curve or an end cannot be evaluated.
bool WireEnds(const HevKrRefPtr<HevKrTopBody>& body, Krx3DPoint ends[2], Krx3DVector outwards[2]) {
    if (!body) return false;
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    if (!wire || wire->GetCurveCount() == 0 || !wire->BuildFullParametrisation(false, true)) return false;
    const double at[2] = {0.0, wire->GetEndParameter()};
    for (int k = 0; k < 2; ++k) {
        double p[3] = {std::nan(""), 0.0, 0.0}, d[3] = {0.0, 0.0, 0.0};
        wire->EvaluateSide(at[k], k == 0, p, d);
        Krx3DVector t(d[0], d[1], d[2]);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]) || !(t.Length() > 0.0)) return false;
        t.Normalize();
        ends[k] = Krx3DPoint(p[0], p[1], p[2]);
        outwards[k] = k == 0 ? -1.0 * t : t;
    }
    return true;
}

// The straight run on from `end` along `outwards` of the given length laid
// on the support: its points at sixteen even steps each moved onto its foot
// on the support, a point past the last one whose foot lies inside the
// support moved as the moves bent over the last points inside (so the run
// on leaves the support across its boundary, not along it), joined by the
// cubic through them with tangents by central differences (its control
// points, on knots of multiplicity two, written into `controls`; `knots` and
// `multiplicities` its knot vector). A
// straight run on over a curved support stands off it where it crosses the
// support's boundary, by more than the cut's tolerance a few units from the
// contact's end: a face of a split support whose join the run on crosses
// near that boundary then finds no crossing there. False where a foot cannot
// be had or the cubic strays from the support by more than a quarter of the
// tolerance half way between those points inside it.
bool RunOnOnSupport(const HevKrTopBody& support, const Krx3DPoint& end, const Krx3DVector& outwards, double length,
                    double tolerance, std::vector<double>& controls, std::vector<double>& knots,
                    std::vector<int>& multiplicities) {
    constexpr int kSpans = 16;
    bool inside = true;
    int lastInside = 0;
    double w[kSpans + 1][3], shift[kSpans + 1][3];
    for (int k = 0; k <= kSpans; ++k) {
        const Krx3DPoint p = end + outwards * (length * k / kSpans);
        for (int d = 0; d < 3; ++d) shift[k][d] = 0.0;
        if (k > 0 && inside) {
            Krx3DPoint foot;
            if (support.ClosestPoint(p, &foot, nullptr, 0.0) < 0.0) return false;
            inside = support.DistanceToPoint(foot, 0.0) > tolerance;
            if (inside) {
                lastInside = k;
                for (int d = 0; d < 3; ++d) shift[k][d] = foot[d] - p[d];
            }
        }
        if (k > lastInside) {
            // Past the support's boundary the move runs on as it bent
            // over the last three points inside.
            const int l = lastInside, j = k - l;
            for (int d = 0; d < 3; ++d) {
                const double s0 = shift[l][d], s1 = l >= 1 ? shift[l - 1][d] : s0, s2 = l >= 2 ? shift[l - 2][d] : s1;
                shift[k][d] = s0 + j * (s0 - s1) + 0.5 * j * j * (s0 - 2.0 * s1 + s2);
            }
        }
        for (int d = 0; d < 3; ++d) w[k][d] = p[d] + shift[k][d];
    }
    // Tangents per span (the span's length is one).
    double slope[kSpans + 1][3];
    for (int k = 0; k <= kSpans; ++k) {
        for (int d = 0; d < 3; ++d) {
            if (k == 0) {
                slope[k][d] = 0.5 * (-3.0 * w[0][d] + 4.0 * w[1][d] - w[2][d]);
            } else if (k == kSpans) {
                slope[k][d] = 0.5 * (3.0 * w[k][d] - 4.0 * w[k - 1][d] + w[k - 2][d]);
            } else {
                slope[k][d] = 0.5 * (w[k + 1][d] - w[k - 1][d]);
            }
        }
    }
    controls.clear();
    auto add = [&](int k, double sign) {
        for (int d = 0; d < 3; ++d) controls.push_back(w[k][d] + sign * slope[k][d] / 3.0);
    };
    add(0, 0.0);
    add(0, 1.0);
    for (int k = 1; k < kSpans; ++k) {
        add(k, -1.0);
        add(k, 1.0);
    }
    add(kSpans, -1.0);
    add(kSpans, 0.0);
    knots.clear();
    multiplicities.clear();
    for (int k = 0; k <= kSpans; ++k) {
        knots.push_back(double(k) / kSpans);
        multiplicities.push_back(k == 0 || k == kSpans ? 4 : 2);
    }
    // Half way along each span inside the support, the cubic (its Bezier
    // span from the two points and their tangents) lies on it.
    for (int k = 0; k < lastInside; ++k) {
        double on[3];
        for (int d = 0; d < 3; ++d) {
            const double b1 = w[k][d] + slope[k][d] / 3.0, b2 = w[k + 1][d] - slope[k + 1][d] / 3.0;
            on[d] = 0.125 * (w[k][d] + 3.0 * b1 + 3.0 * b2 + w[k + 1][d]);
        }
        const double off = support.ClosestPoint(Krx3DPoint(on), nullptr, nullptr, 0.0);
        if (!(off >= 0.0 && off <= 0.25 * tolerance)) return false;
    }
    return true;
}

// The wire with a straight piece of the given length (none for 0) added at
// each end along its end tangent, joined into one wire; laid on the support
// where one is given (RunOnOnSupport). Null when no piece is added or the
// pieces cannot be made or joined.
HevKrRefPtr<HevKrTopBody> WireWithStraightEnds(const HevKrRefPtr<HevKrTopBody>& wire, const Krx3DPoint ends[2],
                                               const Krx3DVector outwards[2], const double lengths[2],
                                               HevKrConfig* config, HevKrJournal* journal, double tolerance,
                                               const HevKrTopBody* support = nullptr) {
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(wire.Get());
    if (!factory) return {};
    std::vector<HevKrRefPtr<HevKrTopObject>> pieces{HevKrRefPtr<HevKrTopObject>(wire)};
    for (int k = 0; k < 2; ++k) {
        if (!(lengths[k] > 0.0)) continue;
        HevKrRefPtr<KrxNurbsMonoForm> line;
        std::vector<double> laid, knots;
        std::vector<int> multiplicities;
        if (support != nullptr &&
            RunOnOnSupport(*support, ends[k], outwards[k], lengths[k], tolerance, laid, knots, multiplicities)) {
            line = HevKrMakeRef<KrxNurbsMonoForm>(
                laid, KrxKnotVector(4, static_cast<int>(knots.size()), knots.data(), multiplicities.data()), 3, 1,
                false);
        } else {
            double values[6];
            for (int c = 0; c < 3; ++c) {
                values[c] = ends[k][c];
                values[3 + c] = ends[k][c] + lengths[k] * outwards[k][c];
            }
            line = HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false);
        }
        HevKrRefPtr<HevKrTopBody> piece =
            factory->CreateBodyFromCurve(config, HevKrRefPtr<KrxCurve>(line.Get()), false);
        if (!piece) return {};
        pieces.push_back(HevKrRefPtr<HevKrTopObject>(piece));
    }
    if (pieces.size() == 1) return {};
    HevKrTopAssembleOperator joiner(pieces, journal);
    joiner.SetTolerances(tolerance, 0.001);
    if (!joiner.Execute()) return {};
    HevKrRefPtr<HevKrTopObject> joined;
    joiner.GetResult(joined);
    HevKrRefPtr<HevKrTopBody> out(joined);
    if (!out || out->GetNumberOfWires() != 1) return {};
    return out;
}

// The wire prolonged at both ends by straight pieces along its end tangents,
// each as long as the distance from that end to the nearest end of the other
// side's wire (the chord of the fillet's end section): a hold curve that stops
// where the other contact leaves its face ends short of its own support's
// boundary by less than that chord. Null when the pieces cannot be made or
// joined.
HevKrRefPtr<HevKrTopBody> WireProlongedTowardsOther(const HevKrRefPtr<HevKrTopBody>& body,
                                                    const HevKrRefPtr<HevKrTopBody>& other, HevKrConfig* config,
                                                    HevKrJournal* journal, double tolerance) {
    Krx3DPoint ends[2], otherEnds[2];
    Krx3DVector outwards[2], otherOutwards[2];
    if (!WireEnds(body, ends, outwards) || !WireEnds(other, otherEnds, otherOutwards)) return {};
    double lengths[2];
    for (int k = 0; k < 2; ++k) {
        const double length = std::min(ends[k].DistanceTo(otherEnds[0]), ends[k].DistanceTo(otherEnds[1]));
        lengths[k] = std::isfinite(length) && length > tolerance ? length : 0.0;
    }
    return WireWithStraightEnds(body, ends, outwards, lengths, config, journal, tolerance);
}

// How far the wire's end must run on along its tangent to leave the support:
// the first step at which the point's foot on the support lies on the
// support's boundary, plus a margin; 0 when the end already lies on the
// boundary (within `onBoundary`), -1 when the ray does not leave the
// support within `reach`. An end that stops a few thousandths short of the
// boundary (a contact ending at a leaning edge of its support) runs on too:
// a face of a split support cut along it finds no crossing there, its trim
// taking that far for a miss.
double RunToLeaveSupport(const HevKrTopBody& support, const Krx3DPoint& end, const Krx3DVector& outwards,
                         double reach, double tolerance, double onBoundary) {
    if (!(support.DistanceToPoint(end, 0.0) > onBoundary)) return 0.0;
    constexpr int kSteps = 200;
    for (int k = 1; k <= kSteps; ++k) {
        const double t = reach * k / kSteps;
        Krx3DPoint foot;
        if (support.ClosestPoint(end + outwards * t, &foot, nullptr, 0.0) < 0.0) return -1.0;
        if (support.DistanceToPoint(foot, 0.0) <= tolerance) return t + reach / kSteps;
    }
    return -1.0;
}

// Whether the support ends where the other one stands on it: at each of the
// contact's check points the nearest point of the other support lies on
// this support's boundary. Then all that lies between the contact and that
// boundary is under the fillet (a floor whose edge is the wall's foot), and
// a cut along the contact drops nothing else however far it runs on.
bool EndsAtTheOtherSupport(const HevKrTopBody& support, const HevKrTopBody& other,
                           const std::vector<Krx3DPoint>& contactPoints, double tolerance) {
    if (contactPoints.empty()) return false;
    for (const Krx3DPoint& contact : contactPoints) {
        Krx3DPoint foot, back;
        if (other.ClosestPoint(contact, &foot, nullptr, 0.0) < 0.0) return false;
        const double apart = support.ClosestPoint(foot, &back, nullptr, 0.0);
        if (!(apart >= 0.0 && apart <= tolerance) || !(support.DistanceToPoint(back, 0.0) <= tolerance)) return false;
    }
    return true;
}

// Whether the straight run on from the contact's end leaves the other
// support behind: along it the distance to the other support never falls
// below the distance at the end (sampled 32 times). What such a run on
// drops lies beyond the other support's end, opposite the fillet's side of
// the contact's run on, as the strip under the fillet does: a plane reaching
// past the end of a hood it stands on.
bool RunOnLeavesOther(const HevKrTopBody& other, const Krx3DPoint& end, const Krx3DVector& outwards, double length,
                      double tolerance) {
    const double start = other.DistanceToPoint(end, 0.0);
    if (!(start >= 0.0)) return false;
    constexpr int kSamples = 32;
    for (int k = 1; k <= kSamples; ++k) {
        const double d = other.DistanceToPoint(end + outwards * (length * k / kSamples), 0.0);
        if (!(d >= start - tolerance)) return false;
    }
    return true;
}

// A point of the kernel fillet's rail on one support and its unit tangent
// there.
struct RailPoint {
    Krx3DPoint point;
    Krx3DVector tangent;
};

// A segment of the chain's kernel fillet with its contact range on one
// support, and the range its fitted surface spans (the end segments'
// surfaces reach on past the contact range to the fillet's ends where the
// chain was segmented at a join of a support's faces a little way inside
// them).
struct Rail {
    HevKrRefPtr<KrxGeoFillet> fillet;
    bool first = true;
    double start = 0.0, end = 0.0;
    double reachStart = 0.0, reachEnd = 0.0;

    bool Evaluate(double t, Krx3DPoint& point, Krx3DVector& d1, Krx3DVector& d2) const {
        double p[3] = {std::nan(""), 0.0, 0.0}, a[3] = {0.0, 0.0, 0.0}, b[3] = {0.0, 0.0, 0.0};
        if (first) {
            fillet->EvaluateFirstRail(t, p, a, b);
        } else {
            fillet->EvaluateSecondRail(t, p, a, b);
        }
        point = Krx3DPoint(p[0], p[1], p[2]);
        d1 = Krx3DVector(a[0], a[1], a[2]);
        d2 = Krx3DVector(b[0], b[1], b[2]);
        return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]) && std::isfinite(d1.Length()) &&
               std::isfinite(d2.Length());
    }

    // The rail's point nearest to `target` (65 samples over the surface's
    // range, then Newton's steps on the squared distance), with the rail's
    // tangent there; over the contact range alone where the rail cannot be
    // evaluated past it. False where it cannot be evaluated there either.
    bool Nearest(const Krx3DPoint& target, RailPoint& out, double& distance) const {
        return NearestOver(reachStart, reachEnd, target, out, distance) ||
               ((reachStart != start || reachEnd != end) && NearestOver(start, end, target, out, distance));
    }

    bool NearestOver(double from, double to, const Krx3DPoint& target, RailPoint& out, double& distance) const {
        constexpr int kSamples = 64;
        double best = HUGE_VAL, at = from;
        for (int k = 0; k <= kSamples; ++k) {
            const double t = from + (to - from) * k / kSamples;
            Krx3DPoint p;
            Krx3DVector d1, d2;
            if (!Evaluate(t, p, d1, d2)) return false;
            const double d = p.DistanceTo(target);
            if (d < best) best = d, at = t;
        }
        const double lo = std::min(from, to), hi = std::max(from, to);
        for (int step = 0; step < 12; ++step) {
            Krx3DPoint p;
            Krx3DVector d1, d2;
            if (!Evaluate(at, p, d1, d2)) return false;
            const Krx3DVector off = p - target;
            const double slope = off.Dot(d1), bend = d1.Dot(d1) + off.Dot(d2);
            if (!(bend > 0.0)) break;
            const double next = std::clamp(at - slope / bend, lo, hi);
            if (std::fabs(next - at) <= 1e-14 * (1.0 + std::fabs(at))) break;
            at = next;
        }
        Krx3DVector d1, d2;
        if (!Evaluate(at, out.point, d1, d2) || !(d1.Length() > 1e-12)) return false;
        d1.Normalize();
        out.tangent = d1;
        distance = out.point.DistanceTo(target);
        return true;
    }
};

// The rails of the chain's first and last segments on support 1 (first)
// or 2, over their contact ranges, each reaching on over its surface's range
// (`surfaces`, one per segment, where given).
std::vector<Rail> EndRails(const HevKrTopFilletOperator::SegmentList& segments, bool first,
                           const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
    std::vector<Rail> out;
    if (segments.empty()) return out;
    for (const size_t i : {size_t(0), segments.size() - 1}) {
        HevKrTopFilletSegment* segment = segments[i].Get();
        if (segment == nullptr) continue;
        Rail rail;
        rail.fillet = HevKrRefPtr<KrxGeoFillet>::Adopt(segment->GetKernelFillet(nullptr));
        if (!rail.fillet) continue;
        rail.first = first;
        if (first) {
            segment->GetFirstContactRange(&rail.start, &rail.end);
        } else {
            segment->GetSecondContactRange(&rail.start, &rail.end);
        }
        if (!(std::isfinite(rail.start) && std::isfinite(rail.end))) continue;
        rail.reachStart = rail.start;
        rail.reachEnd = rail.end;
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        if (surfaces.size() == segments.size() && surfaces[i] && rail.start <= rail.end) {
            surfaces[i]->GetDomain(u0, u1, v0, v1);
            if (i == 0 && std::isfinite(u0)) rail.reachStart = std::min(rail.start, u0);
            if (i + 1 == segments.size() && std::isfinite(u1)) rail.reachEnd = std::max(rail.end, u1);
        }
        out.push_back(rail);
    }
    return out;
}

// The wire's end directions taken from the exact contact: the tangent of
// the kernel fillet's rail where it passes through the wire's end (within
// the tolerance), pointing the same way out. The wire is the fitted
// surface's edge: it ends at the same point however the supports are split,
// but its tangent there moves with the fit, which changes with where the
// chain is segmented (a support split across the contact), and a run on
// along it a few units long cuts the support a few hundredths apart. An end
// no rail passes through, or whose rail turns more than 10 degrees from the
// wire there (not the same contact), keeps the wire's tangent.
void RailDirectionsAtEnds(const std::vector<Rail>& rails, const Krx3DPoint ends[2], Krx3DVector outwards[2],
                          double tolerance) {
    const double kSameWay = std::cos(10.0 * M_PI / 180.0);
    for (int k = 0; k < 2; ++k) {
        RailPoint nearest;
        double best = tolerance;
        bool found = false;
        for (const Rail& rail : rails) {
            RailPoint p;
            double d = HUGE_VAL;
            if (rail.Nearest(ends[k], p, d) && d <= best) best = d, nearest = p, found = true;
        }
        if (!found) continue;
        const double along = nearest.tangent.Dot(outwards[k]);
        if (std::fabs(along) < kSameWay) continue;
        outwards[k] = along > 0.0 ? nearest.tangent : -1.0 * nearest.tangent;
    }
}

// The wire prolonged at the ends that stop inside the support, straight
// along their tangents until past the support's boundary (the cut projects
// the pieces onto it): where the other support ends first, the contact
// stops short of this support's boundary and splits nothing. It is
// prolonged only so far that the cut drops no more than the strip under the
// fillet: by at most the chord of the fillet's end section (to the nearest
// end of the other side's wire), or any length where this support ends at
// the other one or where the run on leaves the other support behind. Null
// when no end stops inside, an end may not be prolonged that far, or the
// pieces cannot be joined.
HevKrRefPtr<HevKrTopBody> WireProlongedPastSupport(const HevKrRefPtr<HevKrTopBody>& wire,
                                                   const HevKrRefPtr<HevKrTopBody>& otherWire,
                                                   const HevKrRefPtr<HevKrTopBody>& support,
                                                   const HevKrRefPtr<HevKrTopBody>& other,
                                                   const std::vector<Krx3DPoint>& contactPoints,
                                                   const std::vector<Rail>& rails, HevKrConfig* config,
                                                   HevKrJournal* journal, double tolerance) {
    Krx3DPoint ends[2], otherEnds[2];
    Krx3DVector outwards[2], otherOutwards[2];
    if (!support || !other || !WireEnds(wire, ends, outwards) || !WireEnds(otherWire, otherEnds, otherOutwards) ||
        ends[0].DistanceTo(ends[1]) <= tolerance) {
        return {};
    }
    RailDirectionsAtEnds(rails, ends, outwards, 2.0 * tolerance);
    Krx3DBox box;
    support->GetBoundingBox(box);
    Krx3DPoint low, high;
    box.GetMin(low);
    box.GetMax(high);
    const double reach = low.DistanceTo(high);
    int endsAtOther = -1;  // not yet asked
    double lengths[2];
    for (int k = 0; k < 2; ++k) {
        // The cut did not take the wire to the boundary: an end short of it
        // by less than the tolerance (the contact of a fillet whose end
        // section is cut where the other contact reaches its own limit a
        // hundredth earlier) runs on too; only an end on the boundary to
        // rounding stays.
        lengths[k] = RunToLeaveSupport(*support, ends[k], outwards[k], reach, tolerance, 1e-3 * tolerance);
        if (lengths[k] < 0.0) return {};
        const double chord = std::min(ends[k].DistanceTo(otherEnds[0]), ends[k].DistanceTo(otherEnds[1]));
        if (lengths[k] > chord + tolerance && !RunOnLeavesOther(*other, ends[k], outwards[k], lengths[k], tolerance)) {
            if (endsAtOther < 0) {
                endsAtOther = EndsAtTheOtherSupport(*support, *other, contactPoints, tolerance) ? 1 : 0;
            }
            if (endsAtOther == 0) return {};
        }
    }
    return WireWithStraightEnds(wire, ends, outwards, lengths, config, journal, tolerance, support.Get());
}

// The kept pieces of a cut, as one body: joined where they meet, else side by
// side (a support whose faces did not join before the cut stays so). Null
// without a piece.
HevKrRefPtr<HevKrTopObject> KeptPieces(const std::vector<HevKrRefPtr<HevKrTopBody>>& pieces, HevKrJournal* journal,
                                       double tolerance) {
    if (pieces.empty()) return {};
    if (pieces.size() == 1) return HevKrRefPtr<HevKrTopObject>(pieces.front());
    std::vector<HevKrRefPtr<HevKrTopObject>> objects(pieces.begin(), pieces.end());
    HevKrTopAssembleOperator assemble(objects, journal);
    assemble.SetTolerances(tolerance, 0.001);
    assemble.Execute();
    HevKrRefPtr<HevKrTopObject> result;
    int count = 0;
    assemble.GetResultInfo(result, count);
    return result;
}

// The box of the face's trims in its parameters, widened by a hair of the
// surface's domain [u0, u1] x [v0, v1] so that points on the trims fall in
// it. False, the box left as it was, where the face has no trims to box.
bool TrimsBoxOf(HevKrTopFace& face, double u0, double u1, double v0, double v1, double& b0, double& b1, double& c0,
                double& c1) {
    HevKrTopFaceImpl* impl = face.GetFaceImpl();
    if (impl == nullptr) return false;
    Krx2DBox trims;
    impl->GetParameterBox(trims, true);
    if (trims.IsEmpty()) return false;
    trims.Get(b0, b1, c0, c1);
    const double su = 1e-9 * (std::fabs(u1 - u0) + 1.0), sv = 1e-9 * (std::fabs(v1 - v0) + 1.0);
    b0 -= su, b1 += su, c0 -= sv, c1 += sv;
    return true;
}

// A point inside the face: the middle of its surface's domain, or the
// first point of a 7 x 7 grid over it that lies on the face, or of a 31 x
// 31 grid for a strip narrower than the coarse grid's cells (the strip a
// cut leaves under a fillet on a large face). A strip narrower still (under
// a fillet of a small radius, a thirtieth of the face across) slips through
// both: the same grids are then laid over the box of the face's trims, which
// such a strip fills across. False when no point lies on the face.
// A point outside the box of the face's trims is taken for none: the face
// test may answer for a sliver (a hair of a half pipe between a contact and
// the join beside it) at the middle of its surface, far off the sliver,
// and the sliver would be told by a point of the piece beside it.
bool PointInFace(HevKrTopFace& face, Krx3DPoint& point) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!face.GetSurface(surface, true) || !surface) return false;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface->GetDomain(u0, u1, v0, v1);
    double b0 = -HUGE_VAL, b1 = HUGE_VAL, c0 = -HUGE_VAL, c1 = HUGE_VAL;
    TrimsBoxOf(face, u0, u1, v0, v1, b0, b1, c0, c1);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            HevKrTopFaceImpl* impl = face.GetFaceImpl();
            if (impl == nullptr) return false;
            Krx2DBox trims;
            impl->GetParameterBox(trims, true);
            if (trims.IsEmpty()) return false;
            trims.Get(u0, u1, v0, v1);
        }
        for (const int n : {7, 31}) {
            for (int k = n == 7 ? -1 : 0; k < n * n; ++k) {
                const double a = k < 0 ? 0.5 : (k % n + 0.5) / n, b = k < 0 ? 0.5 : (k / n + 0.5) / n;
                const double uv[2] = {u0 + (u1 - u0) * a, v0 + (v1 - v0) * b};
                if (uv[0] < b0 || uv[0] > b1 || uv[1] < c0 || uv[1] > c1) continue;
                if (!face.IsPointOnFace(uv[0], uv[1], false, false, 0.0)) continue;
                surface->EvaluatePointTo(uv, point);
                return true;
            }
        }
    }
    return false;
}

// The point of a 15 x 15 grid over the face's surface that lies on the
// face farthest from every one of the points. False when none lies on it.
// Only points inside the box of the face's trims are taken (as in
// PointInFace); where none of the grid's is, a sliver slipping between its
// points, the grid is laid over that box.
bool PointInFaceFarFrom(HevKrTopFace& face, const std::vector<std::vector<Krx3DPoint>>& points, Krx3DPoint& point) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!face.GetSurface(surface, true) || !surface) return false;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface->GetDomain(u0, u1, v0, v1);
    double b0 = -HUGE_VAL, b1 = HUGE_VAL, c0 = -HUGE_VAL, c1 = HUGE_VAL;
    const bool boxed = TrimsBoxOf(face, u0, u1, v0, v1, b0, b1, c0, c1);
    const int n = 15;
    double farthest = -1.0;
    for (int pass = 0; pass < 2 && farthest < 0.0; ++pass) {
        if (pass == 1) {
            if (!boxed) break;
            u0 = std::max(u0, b0), u1 = std::min(u1, b1), v0 = std::max(v0, c0), v1 = std::min(v1, c1);
        }
        for (int k = 0; k < n * n; ++k) {
            const double uv[2] = {u0 + (u1 - u0) * (k % n + 0.5) / n, v0 + (v1 - v0) * (k / n + 0.5) / n};
            if (uv[0] < b0 || uv[0] > b1 || uv[1] < c0 || uv[1] > c1) continue;
            if (!face.IsPointOnFace(uv[0], uv[1], false, false, 0.0)) continue;
            Krx3DPoint candidate;
            surface->EvaluatePointTo(uv, candidate);
            double least = HUGE_VAL;
            for (const auto& run : points) {
                for (const Krx3DPoint& p : run) least = std::min(least, p.DistanceTo(candidate));
            }
            if (least > farthest) {
                farthest = least;
                point = candidate;
            }
        }
    }
    return farthest >= 0.0;
}

// Samples along the wire, its ends left out.
std::vector<Krx3DPoint> WireSamples(const HevKrRefPtr<HevKrTopBody>& body, int count) {
    std::vector<Krx3DPoint> points;
    HevKrRefPtr<KrxWire> wire;
    if (body) body->GetOrientedEdgeWire(wire);
    if (!wire || wire->GetCurveCount() == 0 || !wire->BuildFullParametrisation(false, true)) return points;
    for (int k = 1; k < count; ++k) {
        double p[3] = {std::nan(""), 0.0, 0.0}, d[3] = {0.0, 0.0, 0.0};
        wire->EvaluateSide(wire->GetEndParameter() * k / count, false, p, d);
        if (std::isfinite(p[0])) points.emplace_back(p[0], p[1], p[2]);
    }
    return points;
}

// How far the point lies in front of the other support, on the fillet's
// side, as the signed distance along the other support's normal at its foot;
// `side` turns the normal to the fillet's side. False when no foot is found.
bool InFrontOf(const HevKrTopBody& other, const Krx3DPoint& point, double side, double& distance) {
    Krx3DPoint foot;
    Krx3DVector normal;
    if (other.ClosestPoint(point, &foot, &normal, 0.0) < 0.0 || !(normal.Length() > 0.0)) return false;
    normal.Normalize();
    distance = side * (point - foot).Dot(normal);
    return true;
}

// The run of the wire's curves that pass through the face (a point of the
// curve on the face, off its boundary), as a wire of its own; null when
// every curve does, when none does, or when they do not follow one another.
// Where the fillet's contact runs along an edge between two of the
// support's faces (a corner closed round a sharp edge of the support), the
// wire lies on the boundary of both there, and a face is cut along its own
// part of the contact only.
HevKrRefPtr<HevKrTopBody> WirePartThroughFace(const HevKrRefPtr<HevKrTopBody>& wire, const HevKrRefPtr<HevKrTopBody>& face,
                                              HevKrConfig* config, double tolerance) {
    HevKrRefPtr<KrxWire> curves;
    if (wire) wire->GetOrientedEdgeWire(curves);
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(face.Get());
    if (!curves || !factory || curves->GetCurveCount() < 2) return {};
    std::vector<HevKrRefPtr<KrxCurve>> kept;
    int last = -1;
    for (int i = 0; i < curves->GetCurveCount(); ++i) {
        HevKrRefPtr<KrxCurve> curve;
        curves->GetCurve(curve, i);
        if (!curve) return {};
        double t0 = 0.0, t1 = 0.0;
        curve->GetDomain(t0, t1);
        bool through = false;
        for (int k = 1; k < 8 && !through; ++k) {
            double p[3] = {0.0, 0.0, 0.0};
            curve->Evaluate(t0 + (t1 - t0) * k / 8.0, p);
            Krx3DPoint foot;
            const double d = face->ClosestPoint(Krx3DPoint(p), &foot, nullptr, 0.0);
            through = d >= 0.0 && d <= tolerance && face->DistanceToPoint(foot, 0.0) > tolerance;
        }
        if (!through) continue;
        if (last >= 0 && last != i - 1) return {};
        last = i;
        kept.push_back(curve);
    }
    if (kept.empty() || static_cast<int>(kept.size()) == curves->GetCurveCount()) return {};
    HevKrRefPtr<KrxWire> part = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(kept));
    return factory->CreateBodyFromWire(config, part, true, tolerance, 0.001);
}

// The support cut face by face, for a support of several faces whose cut as
// a whole fails (a seam along the contact or a hair beside it, a sliver face
// at a seam): a face the wire runs through is cut by itself, a face it does
// not stays whole, and of the faces and pieces those are kept that lie off
// the fillet: an inner point farther in front of the other support than the
// contact beside it. What lies nearer, or behind it, is under the fillet.
// Null when a face the wire runs through cannot be cut or a face or piece
// cannot be told.
HevKrRefPtr<HevKrTopObject> CutFaceByFace(const HevKrRefPtr<HevKrTopBody>& body, const HevKrRefPtr<HevKrTopBody>& wire,
                                          const HevKrRefPtr<HevKrTopBody>& other, HevKrJournal* journal,
                                          HevKrConfig* config, double approxTolerance, double trimTolerance) {
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(body.Get());
    if (!factory || !other || body->GetNumberOfFaces() < 2) return {};
    const double tolerance = std::max(approxTolerance, trimTolerance);
    const std::vector<Krx3DPoint> samples = WireSamples(wire, 64);
    if (samples.empty()) return {};
    // The contact lies in front of the other support: its sign turns the
    // other support's normals to the fillet's side.
    double along = 0.0;
    if (!InFrontOf(*other, samples[samples.size() / 2], 1.0, along) || !(std::fabs(along) > tolerance)) return {};
    const double side = along > 0.0 ? 1.0 : -1.0;
    // Whether the piece lies off the fillet; -1 when it cannot be told.
    auto offTheFillet = [&](const HevKrRefPtr<HevKrTopBody>& piece) -> int {
        std::vector<HevKrRefPtr<HevKrTopFace>> own;
        piece->GetFaces(own);
        Krx3DPoint inside;
        if (own.size() != 1 || !PointInFace(*own[0], inside)) return -1;
        const Krx3DPoint* nearest = &samples.front();
        for (const Krx3DPoint& p : samples) {
            if (p.DistanceTo(inside) < nearest->DistanceTo(inside)) nearest = &p;
        }
        double fromPiece = 0.0, fromContact = 0.0;
        if (!InFrontOf(*other, inside, side, fromPiece) || !InFrontOf(*other, *nearest, side, fromContact)) return -1;
        return fromPiece >= fromContact - tolerance ? 1 : 0;
    };
    std::vector<HevKrRefPtr<HevKrTopBody>> faces, kept;
    factory->SplitIntoFaceBodies(body.Get(), faces);
    for (const auto& face : faces) {
        if (!face) return {};
        // Through the face: a sample lies on it away from its boundary.
        bool through = false;
        for (const Krx3DPoint& p : samples) {
            Krx3DPoint foot;
            const double d = face->ClosestPoint(p, &foot, nullptr, 0.0);
            if (d >= 0.0 && d <= tolerance && face->DistanceToPoint(foot, 0.0) > tolerance) {
                through = true;
                break;
            }
        }
        std::vector<HevKrRefPtr<HevKrTopBody>> pieces{face};
        if (through) {
            // Every piece of the cut, each told on its own.
            const HevKrRefPtr<HevKrTopBody> onFace = WirePartThroughFace(wire, face, config, tolerance);
            HevKrTopTrimBodyAtWire cut(face, onFace ? onFace : wire, journal, config, true, false, false);
            cut.SetSide(0);
            cut.SetTolerances(approxTolerance, trimTolerance);
            if (!cut.Execute()) return {};
            cut.GetResults(pieces);
        }
        for (const auto& piece : pieces) {
            const int off = piece ? offTheFillet(piece) : -1;
            if (off < 0) return {};
            if (off == 1) kept.push_back(piece);
        }
    }
    return KeptPieces(kept, journal, tolerance);
}

// The separate chains of a wire body of several wires (the contacts of
// fillets that do not meet, one each side of a support lying on the other),
// each as a wire body of its own, in the order of their first edges. An edge
// no longer than the tolerance is a point where a corner patch only touches
// the support (the ball rolling round the support's own edge touches it at
// one point of that edge): it bounds nothing and makes no chain. Empty when
// an edge of length has no curve or a chain cannot be joined.
std::vector<HevKrRefPtr<HevKrTopBody>> WireChains(const HevKrRefPtr<HevKrTopBody>& wire, HevKrConfig* config,
                                                  HevKrJournal* journal, double tolerance) {
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(wire.Get());
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    if (wire) wire->GetEdges(edges);
    if (!factory || edges.size() < 2) return {};
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    std::vector<std::array<Krx3DPoint, 2>> ends;
    for (const auto& edge : edges) {
        if (!edge) return {};
        if (edge->GetLength() <= tolerance) continue;
        HevKrRefPtr<KrxCurve> curve;
        edge->GetKernelCurve(curve, true);
        if (!curve) return {};
        double t0 = 0.0, t1 = 0.0, p[3] = {0.0, 0.0, 0.0}, q[3] = {0.0, 0.0, 0.0};
        curve->GetDomain(t0, t1);
        curve->Evaluate(t0, p);
        curve->Evaluate(t1, q);
        curves.push_back(curve);
        ends.push_back({Krx3DPoint(p), Krx3DPoint(q)});
    }
    // Edges whose ends meet belong to one chain.
    std::vector<int> chain(curves.size());
    for (size_t i = 0; i < chain.size(); ++i) chain[i] = static_cast<int>(i);
    auto root = [&](int i) {
        while (chain[static_cast<size_t>(i)] != i) i = chain[static_cast<size_t>(i)];
        return i;
    };
    for (size_t i = 0; i < curves.size(); ++i) {
        for (size_t j = i + 1; j < curves.size(); ++j) {
            bool meet = false;
            for (const Krx3DPoint& a : ends[i]) {
                for (const Krx3DPoint& b : ends[j]) meet = meet || a.DistanceTo(b) <= tolerance;
            }
            if (meet) chain[static_cast<size_t>(root(static_cast<int>(j)))] = root(static_cast<int>(i));
        }
    }
    std::vector<HevKrRefPtr<HevKrTopBody>> chains;
    std::vector<int> done;
    for (size_t i = 0; i < curves.size(); ++i) {
        const int r = root(static_cast<int>(i));
        if (std::find(done.begin(), done.end(), r) != done.end()) continue;
        done.push_back(r);
        std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
        for (size_t j = 0; j < curves.size(); ++j) {
            if (root(static_cast<int>(j)) != r) continue;
            HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromCurve(config, curves[j], false);
            if (!body) return {};
            bodies.push_back(HevKrRefPtr<HevKrTopObject>(body));
        }
        HevKrTopAssembleOperator assemble(bodies, journal);
        assemble.SetTolerances(tolerance, 0.001);
        assemble.Execute();
        HevKrRefPtr<HevKrTopObject> joined;
        int count = 0;
        assemble.GetResultInfo(joined, count);
        HevKrRefPtr<HevKrTopBody> body(joined);
        if (!body || body->GetNumberOfWires() != 1) return {};
        chains.push_back(body);
    }
    return chains;
}

// An untrimmed face on a surface closed in u or v as the two halves of its
// surface, each a face of its own: a single line along the closed direction
// cuts a half in two, where it only opens the closed face. Empty when the
// face is trimmed or its surface is closed in neither direction.
// How far apart an edge's curve and its trim on the face run where each is
// taken at the same fraction of its domain (the trim's reversed where it
// runs against the edge): the edge and its trim agree in parameter when
// this is nil, as a body's reader checks them. `line` measures, instead of
// the trim, the straight line between the trim's ends. The walk stops at
// the first point apart by more than `limit`.
double TrimOutOfStep(const ON_BrepTrim& trim, const ON_BrepEdge& edge, const ON_Surface& surface, bool line,
                     double limit) {
    const ON_Interval td = trim.Domain(), ed = edge.Domain();
    const ON_3dPoint a = trim.PointAtStart(), b = trim.PointAtEnd();
    // The points span by span (`fillet_contact::SeamPoints`).
    const fillet_contact::CurvePointsBySpan edgePoints(edge), trimPoints(trim);
    const fillet_contact::SurfacePointsBySpan facePoints(surface);
    double largest = 0.0;
    const int count = 96;
    for (int k = 0; k <= count; ++k) {
        const double s = double(k) / count, along = trim.m_bRev3d ? 1.0 - s : s;
        const ON_3dPoint uv = line ? a + (b - a) * along : trimPoints.PointAt(td.ParameterAt(along));
        const ON_3dPoint f = facePoints.PointAt(uv.x, uv.y), e = edgePoints.PointAt(ed.ParameterAt(s));
        // A point surely nearer than the largest so far changes nothing.
        if (fillet_contact::SurelyBelow(fillet_contact::PlainSquare(f, e), largest)) continue;
        const double d = fillet_contact::PointsApart(f, e);
        if (!(d == d)) return 1e300;
        largest = std::max(largest, d);
        if (largest > limit) break;
    }
    return largest;
}

// The parameter direction (0 for u, 1 for v) the trim keeps fixed to
// `share` of its surface's domain, at its ends and 31 points between, while
// the other one moves: the iso-line it lies on; -1 where it lies on none.
// `paced`: it runs along that line at the line's own pace (to a thousand
// times the slack).
int TrimIsoDirection(const ON_BrepTrim& trim, const ON_Surface& surface, double share, bool& paced) {
    const ON_3dPoint a = trim.PointAtStart(), b = trim.PointAtEnd();
    const ON_Interval td = trim.Domain();
    for (int dir = 0; dir < 2; ++dir) {
        const ON_Interval span = surface.Domain(dir);
        const double slack = share * std::max(1.0, span.Length() + std::fabs(span[0]));
        bool on = std::fabs(a[dir] - b[dir]) <= slack && std::fabs(a[1 - dir] - b[1 - dir]) > slack;
        paced = true;
        for (int k = 1; k < 32 && on; ++k) {
            const ON_3dPoint uv = trim.PointAt(td.ParameterAt(k / 32.0));
            on = std::fabs(uv[dir] - a[dir]) <= slack;
            paced = paced && std::fabs(uv[1 - dir] - (a[1 - dir] + (b[1 - dir] - a[1 - dir]) * k / 32.0)) <= 1e3 * slack;
        }
        if (on) return dir;
    }
    paced = false;
    return -1;
}

// A trim fitted onto an iso-line of its face (a support's side cut short
// where the contact crosses it) is the line in shape but runs at its own
// pace along it, while its edge keeps the side's exact curve, whose
// parameter is the face's along the line: exact in 3-D, yet the edge and
// its trim disagree in parameter by up to a hundredth. Such a trim is made
// the straight line between its ends wherever the line runs in step with
// the edge; every other trim stays as it is.
void TrimsOnIsoLinesInStepWithEdges(ON_Brep& brep) {
    const double inStep = 1e-9;
    for (int ti = 0; ti < brep.m_T.Count(); ++ti) {
        ON_BrepTrim& trim = brep.m_T[ti];
        if (trim.m_ei < 0 || trim.m_ei >= brep.m_E.Count() || trim.m_c2i < 0) continue;
        const ON_Curve* c2 = trim.TrimCurveOf();
        const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(c2);
        if (nurbs != nullptr && nurbs->m_order == 2 && nurbs->m_cv_count == 2) continue;
        const ON_BrepEdge& edge = brep.m_E[trim.m_ei];
        const ON_Surface* surface = trim.SurfaceOf();
        if (surface == nullptr || c2 == nullptr) continue;
        const ON_3dPoint a = trim.PointAtStart(), b = trim.PointAtEnd();
        // The line of constant u or v the trim lies on, to rounding; a trim
        // that runs along the line at the line's own pace is that line
        // already, whatever its degree.
        bool paced = false;
        const int fixed = TrimIsoDirection(trim, *surface, 1e-12, paced);
        if (fixed < 0 || paced) continue;
        // The line first: where the edge does not run at its pace, that
        // shows at once.
        if (TrimOutOfStep(trim, edge, *surface, true, inStep) > inStep ||
            TrimOutOfStep(trim, edge, *surface, false, inStep) <= inStep) {
            continue;
        }
        // An edge whose other trims run at the fitted trim's pace too (a
        // contact shared with the fillet) is left alone: its faces are
        // meshed along it at their trims' parameters, and one trim put in
        // step alone would part them.
        bool othersInStep = true;
        for (int k = 0; k < edge.m_ti.Count() && othersInStep; ++k) {
            const int other = edge.m_ti[k];
            if (other == ti || other < 0 || other >= brep.m_T.Count()) continue;
            const ON_Surface* otherSurface = brep.m_T[other].SurfaceOf();
            othersInStep = otherSurface != nullptr &&
                           TrimOutOfStep(brep.m_T[other], edge, *otherSurface, false, inStep) <= inStep;
        }
        if (!othersInStep) continue;
        auto* straight = new ON_NurbsCurve(2, false, 2, 2);
        ON_3dPoint from = a, to = b;
        from[fixed] = to[fixed] = a[fixed];
        from.z = to.z = 0.0;
        straight->SetCV(0, from);
        straight->SetCV(1, to);
        const ON_Interval td = trim.Domain();
        straight->SetKnot(0, td[0]);
        straight->SetKnot(1, td[1]);
        const int index = brep.AddTrimCurve(straight);
        if (index < 0) continue;
        fillet_contact::TrimTakesCurve(trim, straight, index);
    }
}

// The same on every face of a result that is one body.
void TrimsOnIsoLinesInStepWithEdges(const HevKrRefPtr<HevKrTopObject>& result) {
    const HevKrRefPtr<HevKrTopBody> body(result);
    const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
    ON_Brep* brep = impl != nullptr ? impl->GetBrep().object : nullptr;
    if (brep != nullptr) TrimsOnIsoLinesInStepWithEdges(*brep);
}

// Whether the trim runs along a line of constant u or v of its surface (to
// a billionth of the surface's domain), at 32 points of it.
bool TrimOnIsoLine(const ON_BrepTrim& trim) {
    const ON_Surface* surface = trim.SurfaceOf();
    if (surface == nullptr || trim.TrimCurveOf() == nullptr) return false;
    const ON_3dPoint a = trim.PointAtStart();
    const ON_Interval td = trim.Domain();
    for (int dir = 0; dir < 2; ++dir) {
        const ON_Interval span = surface->Domain(dir);
        const double slack = 1e-9 * std::max(1.0, span.Length() + std::fabs(span[0]));
        bool on = true;
        for (int k = 1; k <= 32 && on; ++k) on = std::fabs(trim.PointAt(td.ParameterAt(k / 32.0))[dir] - a[dir]) <= slack;
        if (on) return true;
    }
    return false;
}

void TrimRefittedToItsEdge(ON_Brep& brep, ON_BrepTrim& trim, const ON_BrepEdge& edge, const ON_Surface& face,
                           double before, double outOfStep, double well);

// Whether a trim laid again at its edge's pace is kept, the old one missing
// the edge by `before` at one parameter and the new one by `after`: where
// it runs within a tenth of what the old one missed by and within
// `outOfStep`; or, where the old one missed by more than `well` (a seam
// the reader finds beyond half the tolerance), wherever it brings the trim
// nearer by a tenth at least. Trims already in step within `well` keep
// the stricter rule, and their curves where the new ones gain little.
bool PacedTrimKept(double before, double after, double outOfStep, double well) {
    return (after <= 0.1 * before && after <= outOfStep) || (before > well && after <= 0.9 * before);
}

// How far a curve standing for the trim (its domain the trim's) runs from
// the edge as a reader takes them, the face at the curve's point against the
// edge's at one parameter, at `samples` steps; infinite where either gives
// no number.
double TrimCurveApart(const ON_BrepTrim& trim, const ON_Curve& curve, const ON_Surface& face,
                      const ON_BrepEdge& edge, int samples) {
    const ON_Interval td = trim.Domain(), ed = edge.Domain();
    // The points span by span (`fillet_contact::SeamPoints`).
    const fillet_contact::CurvePointsBySpan edgePoints(edge), curvePoints(curve);
    const fillet_contact::SurfacePointsBySpan facePoints(face);
    double largest = 0.0;
    for (int k = 0; k <= samples; ++k) {
        const double s = double(k) / samples;
        const ON_3dPoint uv = curvePoints.PointAt(td.ParameterAt(trim.m_bRev3d ? 1.0 - s : s));
        const ON_3dPoint f = facePoints.PointAt(uv.x, uv.y), e = edgePoints.PointAt(ed.ParameterAt(s));
        if (fillet_contact::SurelyBelow(fillet_contact::PlainSquare(f, e), largest)) continue;
        const double d = fillet_contact::PointsApart(f, e);
        if (!(d == d)) return HUGE_VAL;
        largest = std::max(largest, d);
    }
    return largest;
}

// Two faces joined along their iso-lines (a corner patch's side against a
// strip's end section) meet in 3-D, yet each runs along the line at its own
// surface's pace: the edge keeps one face's, and the other face's trim,
// taken at the edge's parameter, lies along the line by up to some
// hundredths from the edge's point. A reader that takes the faces at one
// parameter of the edge finds the seam apart by that much. Such a trim
// (on an iso-line of its face, out of step with its edge by more than
// `outOfStep`, its edge's other trims on iso-lines of theirs) is laid again
// along its own line at the edge's pace: at each step of the edge, the
// point of its own line nearest to the edge's point there, joined by a
// tangent-continuous cubic in the line's free coordinate, which keeps the
// fixed one. The new trim is kept where it runs in step with the edge
// within a tenth of what the old one missed by and within `outOfStep`.
// A trim missing its edge by more than `well` is kept where it gains (as
// `PacedTrimKept` says). With `only`, the trims of the edges it marks, and
// no others.
void TrimsPacedToTheirEdges(ON_Brep& brep, double outOfStep, double well, const std::vector<char>* only = nullptr) {
    for (int ti = 0; ti < brep.m_T.Count(); ++ti) {
        ON_BrepTrim& trim = brep.m_T[ti];
        if (trim.m_ei < 0 || trim.m_ei >= brep.m_E.Count() || trim.m_c2i < 0) continue;
        if (only != nullptr && !(size_t(trim.m_ei) < only->size() && (*only)[size_t(trim.m_ei)])) continue;
        const ON_BrepEdge& edge = brep.m_E[trim.m_ei];
        const ON_Surface* surface = trim.SurfaceOf();
        if (surface == nullptr || trim.TrimCurveOf() == nullptr || edge.m_ti.Count() < 2) continue;
        // Most trims run in step: the walk stops at the first point apart.
        if (!(TrimOutOfStep(trim, edge, *surface, false, outOfStep) > outOfStep)) continue;
        const double before = TrimOutOfStep(trim, edge, *surface, false, HUGE_VAL);
        if (!(before < 1e299)) continue;
        const ON_3dPoint a = trim.PointAtStart(), b = trim.PointAtEnd();
        const ON_Interval td = trim.Domain(), ed = edge.Domain();
        bool onPace = false;
        const int fixed = TrimIsoDirection(trim, *surface, 1e-9, onPace);
        // A trim along no iso-line is fitted again against the edge.
        if (fixed < 0) {
            TrimRefittedToItsEdge(brep, trim, edge, *surface, before, outOfStep, well);
            continue;
        }
        // Only where the edge's other trims lie on iso-lines of their faces
        // too (two surfaces joined side to side); a trim along a cut keeps
        // its own line, fitted again against the edge.
        bool othersOnLines = true;
        for (int k = 0; k < edge.m_ti.Count() && othersOnLines; ++k) {
            const int other = edge.m_ti[k];
            if (other == ti || other < 0 || other >= brep.m_T.Count()) continue;
            othersOnLines = TrimOnIsoLine(brep.m_T[other]);
        }
        if (!othersOnLines) {
            TrimRefittedToItsEdge(brep, trim, edge, *surface, before, outOfStep, well);
            continue;
        }
        // The trim's fraction nearest to the point, searched by golden
        // section round the fraction it had.
        auto distanceAt = [&](double fraction, const ON_3dPoint& target) {
            const ON_3dPoint uv = trim.PointAt(td.ParameterAt(std::min(1.0, std::max(0.0, fraction))));
            return surface->PointAt(uv.x, uv.y).DistanceTo(target);
        };
        // The trim's free coordinate at the edge's point of each step.
        auto freeAt = [&](double along, double& w) {
            const double s = trim.m_bRev3d ? 1.0 - along : along;
            const ON_3dPoint target = edge.PointAt(ed.ParameterAt(s));
            double lo = std::max(0.0, along - 0.05), hi = std::min(1.0, along + 0.05);
            if (along <= 0.0 || along >= 1.0) lo = hi = along;
            const double g = 0.5 * (std::sqrt(5.0) - 1.0);
            double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
            double f1 = distanceAt(x1, target), f2 = distanceAt(x2, target);
            for (int it = 0; it < 80 && hi - lo > 1e-15; ++it) {
                if (f1 < f2) {
                    hi = x2, x2 = x1, f2 = f1, x1 = hi - g * (hi - lo), f1 = distanceAt(x1, target);
                } else {
                    lo = x1, x1 = x2, f1 = f2, x2 = lo + g * (hi - lo), f2 = distanceAt(x2, target);
                }
            }
            w = trim.PointAt(td.ParameterAt(0.5 * (lo + hi)))[1 - fixed];
            return std::isfinite(w);
        };
        // How far a trim runs from the edge, taken as the reader takes them.
        auto apart = [&](const ON_Curve& c, int samples) { return TrimCurveApart(trim, c, *surface, edge, samples); };
        // The free coordinate as a function of the trim's parameter is made
        // a cubic, tangent-continuous spline through its values at the
        // spans' ends (Hermite, with slopes from the neighbouring values),
        // its spans doubled until it holds the edge to a ten-thousandth of
        // the limit; it keeps the fixed coordinate, so it stays on the line.
        ON_NurbsCurve* paced = nullptr;
        double after = HUGE_VAL;
        // Each doubling takes the previous steps' values at its even steps:
        // 2k / 2n is k / n to the last bit, so the values are the same.
        std::vector<double> previous;
        for (int spans = 32; spans <= 1024 && !(after <= 1e-4 * outOfStep); spans *= 2) {
            std::vector<double> w(size_t(spans) + 1);
            bool ok = true;
            for (int k = 0; k <= spans && ok; ++k) {
                if (k % 2 == 0 && size_t(k / 2) < previous.size()) {
                    w[size_t(k)] = previous[size_t(k / 2)];
                } else {
                    ok = freeAt(double(k) / spans, w[size_t(k)]);
                }
            }
            if (ok) previous = w;
            // The new trim must run along its line one way, as the old one.
            for (int k = 1; k <= spans && ok; ++k) ok = (w[size_t(k)] - w[size_t(k - 1)]) * (b[1 - fixed] - a[1 - fixed]) > 0.0;
            if (!ok) break;
            const double h = td.Length() / spans;
            std::vector<double> slope(size_t(spans) + 1);
            for (int k = 0; k <= spans; ++k) {
                if (k == 0) {
                    slope[0] = (-3.0 * w[0] + 4.0 * w[1] - w[2]) / (2.0 * h);
                } else if (k == spans) {
                    slope[size_t(k)] = (3.0 * w[size_t(k)] - 4.0 * w[size_t(k - 1)] + w[size_t(k - 2)]) / (2.0 * h);
                } else {
                    slope[size_t(k)] = (w[size_t(k + 1)] - w[size_t(k - 1)]) / (2.0 * h);
                }
            }
            // The line's points and tangents, the fixed coordinate kept.
            std::vector<ON_3dPoint> along(size_t(spans) + 1, ON_3dPoint(0.0, 0.0, 0.0));
            std::vector<ON_3dVector> tangents(size_t(spans) + 1, ON_3dVector(0.0, 0.0, 0.0));
            for (int k = 0; k <= spans; ++k) {
                along[size_t(k)][fixed] = a[fixed];
                along[size_t(k)][1 - fixed] = w[size_t(k)];
                tangents[size_t(k)][1 - fixed] = slope[size_t(k)];
            }
            ON_NurbsCurve* curve = fillet_contact::HermiteWithSlopes(along, tangents, td, 2);
            if (curve == nullptr) break;
            const double found = apart(*curve, 8 * spans);
            if (found < after) {
                delete paced;
                paced = curve;
                after = found;
            } else {
                delete curve;
            }
        }
        if (paced == nullptr || !PacedTrimKept(before, after, outOfStep, well)) {
            delete paced;
            continue;
        }
        const int index = brep.AddTrimCurve(paced);
        if (index < 0) continue;
        fillet_contact::TrimTakesCurve(trim, paced, index);
    }
}

// The point of the surface nearest to `target`, by Newton steps from `uv`
// (kept inside the surface's domain). False where the steps fail.
bool FootOnSurface(const ON_Surface& surface, const ON_3dPoint& target, ON_3dPoint& uv) {
    return fillet_contact::SurfaceFoot(surface, target, uv, 16, 1e-15);
}

// A curve of the given dimension (2 or 3) through the values at even steps
// of `domain`, each span a cubic Hermite piece: with the slopes given (per
// unit of the domain's fraction) where `known`, elsewhere those of the
// neighbouring values (second-order differences, one-sided at the ends).
ON_NurbsCurve* HermiteThrough(const std::vector<ON_3dPoint>& w, const ON_Interval& domain, int dimension,
                              const std::vector<ON_3dVector>* given = nullptr,
                              const std::vector<bool>* known = nullptr) {
    const int spans = static_cast<int>(w.size()) - 1;
    if (spans < 2) return nullptr;
    const double h = domain.Length() / spans;
    std::vector<ON_3dVector> slope(w.size());
    for (int k = 0; k <= spans; ++k) {
        const size_t j = size_t(k);
        if (given != nullptr && known != nullptr && j < known->size() && (*known)[j]) {
            slope[j] = (*given)[j] / domain.Length();
        } else if (k == 0) {
            slope[j] = (-3.0 * ON_3dVector(w[0]) + 4.0 * ON_3dVector(w[1]) - ON_3dVector(w[2])) / (2.0 * h);
        } else if (k == spans) {
            slope[j] = (3.0 * ON_3dVector(w[j]) - 4.0 * ON_3dVector(w[j - 1]) + ON_3dVector(w[j - 2])) / (2.0 * h);
        } else {
            slope[j] = (w[j + 1] - w[j - 1]) / (2.0 * h);
        }
    }
    return fillet_contact::HermiteWithSlopes(w, slope, domain, dimension);
}

// The point where the two surfaces cross in the plane through `origin`
// across `along`, by Newton steps on both faces' coordinates from `a` and
// `b`: S_A(a) = S_B(b) with S_A(a) on the plane. False where the steps do
// not settle to a common point within `settle` (faces touching rather than
// crossing there, or no crossing nearby).
bool CrossingOfSurfaces(const ON_Surface& A, const ON_Surface& B, const ON_3dPoint& origin, const ON_3dVector& along,
                        ON_3dPoint& a, ON_3dPoint& b, double settle) {
    const ON_Interval au = A.Domain(0), av = A.Domain(1), bu = B.Domain(0), bv = B.Domain(1);
    for (int it = 0; it < 30; ++it) {
        ON_3dPoint pa, pb;
        ON_3dVector sau, sav, sbu, sbv;
        if (!A.Ev1Der(a.x, a.y, pa, sau, sav) || !B.Ev1Der(b.x, b.y, pb, sbu, sbv)) return false;
        const ON_3dVector gap = pa - pb;
        const double height = (pa - origin) * along;
        if (gap.Length() <= 1e-3 * settle && std::fabs(height) <= 1e-3 * settle) return true;
        // The 4 x 4 system, solved by elimination with row pivots.
        double m[4][5] = {{sau.x, sav.x, -sbu.x, -sbv.x, -gap.x},
                          {sau.y, sav.y, -sbu.y, -sbv.y, -gap.y},
                          {sau.z, sav.z, -sbu.z, -sbv.z, -gap.z},
                          {sau * along, sav * along, 0.0, 0.0, -height}};
        double scale = 0.0;
        for (auto& row : m) for (int c = 0; c < 4; ++c) scale = std::max(scale, std::fabs(row[c]));
        if (!(scale > 0.0)) return false;
        for (int c = 0; c < 4; ++c) {
            int pivot = c;
            for (int r = c + 1; r < 4; ++r) if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
            if (!(std::fabs(m[pivot][c]) > 1e-12 * scale)) return false;
            if (pivot != c) for (int k = 0; k < 5; ++k) std::swap(m[c][k], m[pivot][k]);
            for (int r = 0; r < 4; ++r) {
                if (r == c) continue;
                const double f = m[r][c] / m[c][c];
                for (int k = c; k < 5; ++k) m[r][k] -= f * m[c][k];
            }
        }
        a.x = std::min(au[1], std::max(au[0], a.x + m[0][4] / m[0][0]));
        a.y = std::min(av[1], std::max(av[0], a.y + m[1][4] / m[1][1]));
        b.x = std::min(bu[1], std::max(bu[0], b.x + m[2][4] / m[2][2]));
        b.y = std::min(bv[1], std::max(bv[0], b.y + m[3][4] / m[3][3]));
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return false;
    }
    return false;
}

// Two faces of the body that cross each other along their common edge (two
// strips mitred where a support's faces meet at a sharp edge) each keep the
// cut that was made on its own surface: fitted apart, the two boundaries
// lie on their surfaces but not on the other one, so where a reader takes
// both faces at one parameter of the edge they part by what the two cuts
// miss the surfaces' crossing. Such an edge (its faces at one parameter
// apart by more than `apart`, crossing at more than two degrees along most
// of it) is laid on the crossing itself: at each step of the edge, the
// point where both surfaces meet in the plane across the edge, from the two
// trims' points there; the edge's curve and both trims through those
// points at the edge's steps (cubic Hermite spans with the crossing's
// direction where the faces cross steeply, their ends kept on the edge's
// vertices), the steps doubled until both faces follow the new edge in
// step within `inStep` (or doubling gains little). Kept where both do
// within `apart` and within a tenth of what they parted by. Seams apart by
// less are left as they are: each such face and trim is the coarser, and
// the reader's measure of them is within the tolerance already.
void SeamsLaidOnTheirCrossing(ON_Brep& brep, double apart, double inStep) {
    for (int ei = 0; ei < brep.m_E.Count(); ++ei) {
        ON_BrepEdge& edge = brep.m_E[ei];
        if (edge.m_ti.Count() != 2) continue;
        const int ia = edge.m_ti[0], ib = edge.m_ti[1];
        if (ia < 0 || ib < 0 || ia >= brep.m_T.Count() || ib >= brep.m_T.Count()) continue;
        ON_BrepTrim &A = brep.m_T[ia], &B = brep.m_T[ib];
        const ON_Surface *sa = A.SurfaceOf(), *sb = B.SurfaceOf();
        if (sa == nullptr || sb == nullptr || A.TrimCurveOf() == nullptr || B.TrimCurveOf() == nullptr) continue;
        if (A.m_li < 0 || B.m_li < 0 || A.m_li >= brep.m_L.Count() || B.m_li >= brep.m_L.Count() ||
            brep.m_L[A.m_li].m_fi == brep.m_L[B.m_li].m_fi) {
            continue;
        }
        const ON_Interval da = A.Domain(), db = B.Domain(), ed = edge.Domain();
        auto uvOf = [](const ON_BrepTrim& t, const ON_Interval& d, double s) {
            ON_3dPoint uv = t.PointAt(d.ParameterAt(t.m_bRev3d ? 1.0 - s : s));
            uv.z = 0.0;
            return uv;
        };
        // How steeply the faces cross: at 32 of the 63 steps or more. The
        // count stops once it is reached or can no longer be (most joints,
        // tangent, are told at their first 32 steps). The trims' points and
        // the surfaces' derivatives are taken span by span (the values their
        // own evaluations give, to the rounding); a unit normal is their
        // cross product's where that is well away from vanishing, and the
        // surface's own NormalAt elsewhere (a section shrinking to a point,
        // where its normal is a limit).
        {
            const fillet_contact::CurvePointsBySpan trimA(A), trimB(B);
            const fillet_contact::SurfacePointsBySpan spansA(*sa), spansB(*sb);
            const auto uvAt = [](const ON_BrepTrim& t, const fillet_contact::CurvePointsBySpan& points,
                                 const ON_Interval& d, double s) {
                ON_3dPoint uv = points.PointAt(d.ParameterAt(t.m_bRev3d ? 1.0 - s : s));
                uv.z = 0.0;
                return uv;
            };
            const auto normalAt = [](const ON_Surface& surface, const fillet_contact::SurfacePointsBySpan& spans,
                                     const ON_3dPoint& uv) {
                ON_3dPoint q;
                ON_3dVector su, sv;
                if (spans.Ev1Der(uv.x, uv.y, q, su, sv)) {
                    const ON_3dVector n = ON_CrossProduct(su, sv);
                    const double lu = su * su, lv = sv * sv, cross = n * n;
                    if (lu > 1e-14 * lv && lv > 1e-14 * lu && cross > 1e-10 * lu * lv && std::isfinite(cross)) {
                        return n / std::sqrt(cross);
                    }
                }
                return surface.NormalAt(uv.x, uv.y);
            };
            int crossing = 0;
            for (int k = 1; k < 64 && crossing < 32 && crossing + (64 - k) >= 32; ++k) {
                const ON_3dPoint ua = uvAt(A, trimA, da, k / 64.0), ub = uvAt(B, trimB, db, k / 64.0);
                const ON_3dVector na = normalAt(*sa, spansA, ua), nb = normalAt(*sb, spansB, ub);
                crossing += ON_CrossProduct(na, nb).Length() > std::sin(2.0 * ON_PI / 180.0) ? 1 : 0;
            }
            if (crossing < 32) continue;
        }
        // The faces at one parameter.
        double before = 0.0;
        {
            // The points span by span (`fillet_contact::SeamPoints`).
            const fillet_contact::SeamPoints seam(edge, {&A, &B});
            for (int k = 0; k <= 64; ++k) {
                const double s = k / 64.0;
                before = std::max(before, seam.Face(0, s).DistanceTo(seam.Face(1, s)));
            }
        }
        // The cuts part most near the mitre's end on a support, where the
        // strips come out of it nearly flat and their crossing turns within
        // a hundredth of the edge: a peak there falls between the coarse
        // steps. Where those find the seam closed, the seam measure's own
        // dense search tells.
        if (!(before > apart)) {
            std::vector<char> only(size_t(brep.m_E.Count()), 0);
            only[size_t(ei)] = 1;
            ON_3dPoint where;
            before = std::max(before, fillet_contact::WidestSeam(brep, where, apart, &only));
        }
        if (!(before > apart)) continue;
        ON_NurbsCurve *bestEdge = nullptr, *bestA = nullptr, *bestB = nullptr;
        double after = HUGE_VAL;
        // The coordinates' slope on a surface for a slope in space (least
        // squares on its tangent plane).
        auto slopeOn = [](const ON_3dVector& su, const ON_3dVector& sv, const ON_3dVector& d, ON_3dVector& out) {
            const double a11 = su * su, a12 = su * sv, a22 = sv * sv, b1 = su * d, b2 = sv * d;
            const double det = a11 * a22 - a12 * a12;
            if (!(std::fabs(det) > 1e-300)) return false;
            out = ON_3dVector((a22 * b1 - a12 * b2) / det, (a11 * b2 - a12 * b1) / det, 0.0);
            return std::isfinite(out.x) && std::isfinite(out.y);
        };
        // The points at each step of the edge, in the edge's order: the
        // crossing, the two faces' coordinates there and the slopes per unit
        // of the edge's fraction where known. A finer level keeps those of
        // the coarser one at its even steps.
        struct Step {
            ON_3dPoint x, ua, ub;
            ON_3dVector dx, dua, dub;
            bool known = false;
        };
        std::vector<Step> steps;
        for (int spans = 16; spans <= 256 && !(after <= inStep); spans *= 2) {
            const size_t n = size_t(spans) + 1;
            std::vector<Step> level(n);
            bool ok = true;
            for (int k = 0; k <= spans && ok; ++k) {
                Step& step = level[size_t(k)];
                if (k % 2 == 0 && !steps.empty()) {
                    step = steps[size_t(k / 2)];
                    continue;
                }
                const double s = double(k) / spans;
                step.ua = uvOf(A, da, s), step.ub = uvOf(B, db, s);
                // The ends stay on the edge's vertices, where the trims end;
                // between, the crossing in the plane across the edge.
                const bool end = k == 0 || k == spans;
                ON_3dPoint origin;
                ON_3dVector tangent;
                ok = edge.Ev1Der(ed.ParameterAt(s), origin, tangent);
                const ON_3dVector speed = tangent * ed.Length();
                ok = ok && tangent.Unitize() &&
                     (end || (CrossingOfSurfaces(*sa, *sb, origin, tangent, step.ua, step.ub, inStep) &&
                              sa->PointAt(step.ua.x, step.ua.y).DistanceTo(origin) <= 10.0 * before + apart));
                ON_3dPoint pa, pb;
                ON_3dVector sau, sav, sbu, sbv;
                ok = ok && sa->Ev1Der(step.ua.x, step.ua.y, pa, sau, sav) &&
                     sb->Ev1Der(step.ub.x, step.ub.y, pb, sbu, sbv);
                step.x = end ? origin : pa;
                // Along the crossing, where the faces cross steeply enough to
                // tell its direction: as fast across the planes as the edge
                // runs through them.
                const ON_3dVector na = ON_CrossProduct(sau, sav), nb = ON_CrossProduct(sbu, sbv);
                ON_3dVector along = ON_CrossProduct(na, nb);
                if (ok && along.Unitize()) {
                    const double sine = ON_CrossProduct(na, nb).Length() / (na.Length() * nb.Length());
                    if (along * tangent < 0.0) along = -along;
                    const double across = along * tangent;
                    if (sine > std::sin(2.0 * ON_PI / 180.0) && across > 0.5) {
                        step.dx = along * (speed.Length() / across);
                        step.known = slopeOn(sau, sav, step.dx, step.dua) && slopeOn(sbu, sbv, step.dx, step.dub);
                    }
                }
            }
            if (!ok) break;
            steps = level;
            // The same in each trim's own order and pace.
            std::vector<ON_3dPoint> x(n), wa(n), wb(n);
            std::vector<ON_3dVector> dx(n), dwa(n), dwb(n);
            std::vector<bool> known(n, false), knownA(n, false), knownB(n, false);
            for (int k = 0; k <= spans; ++k) {
                const Step& step = steps[size_t(k)];
                const size_t ka = size_t(A.m_bRev3d ? spans - k : k), kb = size_t(B.m_bRev3d ? spans - k : k);
                x[size_t(k)] = step.x, wa[ka] = step.ua, wb[kb] = step.ub;
                dx[size_t(k)] = step.dx;
                dwa[ka] = A.m_bRev3d ? -step.dua : step.dua;
                dwb[kb] = B.m_bRev3d ? -step.dub : step.dub;
                known[size_t(k)] = knownA[ka] = knownB[kb] = step.known;
            }
            ON_NurbsCurve* ce = HermiteThrough(x, ed, 3, &dx, &known);
            ON_NurbsCurve* ca = HermiteThrough(wa, da, 2, &dwa, &knownA);
            ON_NurbsCurve* cb = HermiteThrough(wb, db, 2, &dwb, &knownB);
            // Each face against the new edge at three points inside each
            // span (at the steps all three agree).
            double found = ce && ca && cb ? 0.0 : HUGE_VAL;
            for (int k = 1; k < 4 * spans && found < HUGE_VAL; ++k) {
                if (k % 4 == 0) continue;
                const double s = double(k) / (4 * spans);
                const ON_3dPoint e = ce->PointAt(ed.ParameterAt(s));
                const ON_3dPoint ua = ca->PointAt(da.ParameterAt(A.m_bRev3d ? 1.0 - s : s));
                const ON_3dPoint ub = cb->PointAt(db.ParameterAt(B.m_bRev3d ? 1.0 - s : s));
                const double d = std::max(sa->PointAt(ua.x, ua.y).DistanceTo(e), sb->PointAt(ub.x, ub.y).DistanceTo(e));
                found = d == d ? std::max(found, d) : HUGE_VAL;
            }
            const bool stalled = !(found < 0.5 * after);
            if (found < after) {
                delete bestEdge, delete bestA, delete bestB;
                bestEdge = ce, bestA = ca, bestB = cb;
                after = found;
            } else {
                delete ce, delete ca, delete cb;
            }
            if (stalled) break;
        }
        if (bestEdge == nullptr || !(after <= apart) || !(after < 0.1 * before)) {
            delete bestEdge, delete bestA, delete bestB;
            continue;
        }
        const int ce = brep.AddEdgeCurve(bestEdge), ca = brep.AddTrimCurve(bestA), cb = brep.AddTrimCurve(bestB);
        if (ce < 0 || ca < 0 || cb < 0) continue;
        edge.m_c3i = ce;
        edge.SetProxyCurve(bestEdge);
        edge.m_tolerance = std::max(after, edge.m_tolerance == ON_UNSET_VALUE ? 0.0 : std::min(edge.m_tolerance, after));
        for (ON_BrepTrim* trim : {&A, &B}) {
            fillet_contact::TrimTakesCurve(*trim, trim == &A ? bestA : bestB, trim == &A ? ca : cb);
        }
    }
}

// A trim along no iso-line of its face (a corner patch's side against a
// strip cut across, the two faces tangent along it) can follow its edge's
// path in 3-D, yet run along it at a pace of its own: fitted apart from the
// edge's curve, it meets the other face's trim at one parameter of the edge
// only where both fits happen to agree, and a reader that takes both faces
// at one parameter finds the seam apart by what the paces differ. Such a trim
// (out of step with its edge by more than `outOfStep`, its face lying on
// the edge's path within `outOfStep`) is fitted again against the edge: at
// each step of the edge, the foot of the edge's point on the face's
// surface, with the edge's tangent carried into the face's coordinates,
// joined by cubic Hermite spans (its ends kept where the loop's neighbours
// meet it), the spans doubled until the trim runs in step with the edge to
// a quarter of `outOfStep` (or halving them gains little). Kept as
// `PacedTrimKept` says, the old one having missed by `before`; a trim
// missing by more than `well` is fitted where its face lies on the edge's
// path within `well`.
void TrimRefittedToItsEdge(ON_Brep& brep, ON_BrepTrim& trim, const ON_BrepEdge& edge, const ON_Surface& face,
                           double before, double outOfStep, double well) {
    // How near the face must come to the edge's points: within `outOfStep`,
    // or within `well` for a trim missing its edge by more than that.
    const double reach = before > well ? std::max(outOfStep, well) : outOfStep;
    const ON_Surface* surface = &face;
    const ON_Interval td = trim.Domain(), ed = edge.Domain();
    const double sign = trim.m_bRev3d ? -1.0 : 1.0;
    // The foot at the edge's fraction s and its slope along the trim's
    // parameter; false where the face does not reach the edge's point.
    auto footAt = [&](double s, ON_3dPoint& uv, ON_3dVector& slope) {
        ON_3dPoint target;
        ON_3dVector tangent;
        if (!edge.Ev1Der(ed.ParameterAt(s), target, tangent)) return false;
        const double along = trim.m_bRev3d ? 1.0 - s : s;
        uv = trim.PointAt(td.ParameterAt(along));
        if (s > 0.0 && s < 1.0 && !FootOnSurface(*surface, target, uv)) return false;
        ON_3dPoint p;
        ON_3dVector su, sv;
        if (!surface->Ev1Der(uv.x, uv.y, p, su, sv) || !(p.DistanceTo(target) <= reach)) return false;
        // The edge's tangent per unit of the trim's parameter, in the
        // face's coordinates (least squares on the tangent plane).
        const ON_3dVector d = tangent * (sign * ed.Length() / td.Length());
        const double a11 = su * su, a12 = su * sv, a22 = sv * sv, b1 = su * d, b2 = sv * d;
        const double det = a11 * a22 - a12 * a12;
        if (!(std::fabs(det) > 1e-300)) return false;
        slope = ON_3dVector((a22 * b1 - a12 * b2) / det, (a11 * b2 - a12 * b1) / det, 0.0);
        uv.z = 0.0;
        return std::isfinite(slope.x) && std::isfinite(slope.y);
    };
    auto apart = [&](const ON_Curve& c, int samples) { return TrimCurveApart(trim, c, *surface, edge, samples); };
    ON_NurbsCurve* refitted = nullptr;
    double after = HUGE_VAL;
    for (int spans = 16; spans <= 512 && !(after <= 0.25 * outOfStep); spans *= 2) {
        // The feet in the trim's own direction.
        std::vector<ON_3dPoint> w(size_t(spans) + 1);
        std::vector<ON_3dVector> slope(size_t(spans) + 1);
        bool ok = true;
        for (int k = 0; k <= spans && ok; ++k) {
            const double along = double(k) / spans;
            ok = footAt(trim.m_bRev3d ? 1.0 - along : along, w[size_t(k)], slope[size_t(k)]);
        }
        if (!ok) break;
        ON_NurbsCurve* curve = fillet_contact::HermiteWithSlopes(w, slope, td, 2);
        if (curve == nullptr) break;
        const double found = apart(*curve, 4 * spans);
        // Halving the spans gains little once the face's own distance
        // from the edge is all that is left.
        const bool stalled = !(found < 0.5 * after);
        if (found < after) {
            delete refitted;
            refitted = curve;
            after = found;
        } else {
            delete curve;
        }
        if (stalled) break;
    }
    if (refitted == nullptr || !PacedTrimKept(before, after, outOfStep, well)) {
        delete refitted;
        return;
    }
    const int index = brep.AddTrimCurve(refitted);
    if (index < 0) return;
    fillet_contact::TrimTakesCurve(trim, refitted, index);
}

// The seam measure (`fillet_contact::WidestSeam`) and the places it passes.
using fillet_contact::SeamExcuse;
using fillet_contact::WidestSeam;

// Of the marked edges (a fillet's contact edges), the widest apart beyond
// `enough` as a reader takes them (`WidestSeam`, each edge alone), with
// its point; 0 where none is. Near an end vertex a point is not counted
// where the supports themselves leave that much open there (two support
// faces that leave a gap between them, joined at the vertex with the
// fillet bridging it): where trims of two support faces end at the vertex
// as far from each other as the edge's faces part, and the point lies
// near the vertex (`SeamExcuse`); the rest of the edge counts as any
// other. The vertex's tolerance says nothing of it: the join gives every
// vertex its own. `measured`, where given, holds per edge its figures at
// the even steps from the re-lay (`fillet_contact::ContactsLaidOnTheFillet`)
// for an edge it left as it was: they are not taken again.
double ContactEdgesApart(const ON_Brep& brep, const std::vector<char>& contacts, const std::vector<char>& filletFaces,
                         double enough, ON_3dPoint& where,
                         const std::vector<std::vector<double>>* measured = nullptr) {
    // How far apart the ends of the trims of different support faces lie
    // at each vertex.
    std::vector<double> opening(size_t(brep.m_V.Count()), 0.0);
    std::vector<std::vector<std::pair<int, ON_3dPoint>>> ends(size_t(brep.m_V.Count()));
    for (int ti = 0; ti < brep.m_T.Count(); ++ti) {
        const ON_BrepTrim& trim = brep.m_T[ti];
        const ON_Surface* surface = trim.SurfaceOf();
        if (surface == nullptr || trim.TrimCurveOf() == nullptr || trim.m_li < 0 || trim.m_li >= brep.m_L.Count()) {
            continue;
        }
        const int fi = brep.m_L[trim.m_li].m_fi;
        if (fi < 0 || (size_t(fi) < filletFaces.size() && filletFaces[size_t(fi)])) continue;
        for (int e = 0; e < 2; ++e) {
            const int vi = trim.m_vi[e];
            if (vi < 0 || vi >= brep.m_V.Count()) continue;
            const ON_3dPoint uv = e == 0 ? trim.PointAtStart() : trim.PointAtEnd();
            const ON_3dPoint p = surface->PointAt(uv.x, uv.y);
            double& open = opening[size_t(vi)];
            for (const auto& [other, q] : ends[size_t(vi)]) {
                if (other != fi) open = std::max(open, p.DistanceTo(q));
            }
            ends[size_t(vi)].emplace_back(fi, p);
        }
    }
    // Only the points so near such a vertex are passed: the rest of the
    // edge is measured as any other.
    std::vector<char> one(contacts.size(), 0);
    std::vector<SeamExcuse> excused;
    for (int ei = 0; ei < brep.m_E.Count() && size_t(ei) < contacts.size(); ++ei) {
        if (!contacts[size_t(ei)]) continue;
        const ON_BrepEdge& edge = brep.m_E[ei];
        excused.clear();
        for (int e = 0; e < 2; ++e) {
            const int vi = edge.m_vi[e];
            if (vi >= 0 && vi < brep.m_V.Count() && opening[size_t(vi)] > 0.0) {
                excused.push_back({brep.m_V[vi].point, opening[size_t(vi)]});
            }
        }
        one[size_t(ei)] = 1;
        ON_3dPoint at;
        const std::vector<double>* known =
            measured != nullptr && size_t(ei) < measured->size() && !(*measured)[size_t(ei)].empty()
                ? &(*measured)[size_t(ei)]
                : nullptr;
        const double apart = WidestSeam(brep, at, enough, &one, &excused, known);
        one[size_t(ei)] = 0;
        if (!(apart > enough)) continue;
        where = at;
        return apart;
    }
    return 0.0;
}

// Whether some loop of a face of the body runs across itself in the
// face's parameters, with `where` a point of the crossing: such a face
// bounds no region (a mesher gives it no triangles, a reader takes it as
// folded), whatever its area says. Each trim is taken as a polyline of
// 64 chords (its points as PointAt gives them, to the rounding, far
// inside the slack below), and only trims that are not neighbours in the
// loop, or the chords of neighbours away from the vertex they share, are
// compared; a trim to a pole is left out. Chords count as crossing only
// where each one's ends lie off the other's line by more than a millionth
// of the loop's extent.
bool LoopCrossesItself(const ON_Brep& brep, ON_3dPoint& where) {
    const int chords = 64;
    auto side = [](const ON_2dPoint& a, const ON_2dPoint& b, const ON_2dPoint& c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    for (int li = 0; li < brep.m_L.Count(); ++li) {
        const ON_BrepLoop& loop = brep.m_L[li];
        const int count = loop.m_ti.Count();
        if (count < 3) continue;
        std::vector<std::vector<ON_2dPoint>> lines;
        std::vector<std::array<double, 4>> boxes;  // lowest u, v and highest u, v
        std::vector<const ON_BrepTrim*> trims;
        for (int i = 0; i < count; ++i) {
            const int ti = loop.m_ti[i];
            if (ti < 0 || ti >= brep.m_T.Count() || brep.m_T[ti].TrimCurveOf() == nullptr) return false;
            const ON_BrepTrim& trim = brep.m_T[ti];
            const ON_Interval td = trim.Domain();
            std::vector<ON_2dPoint> line;
            std::array<double, 4> box = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
            // The points span by span (`fillet_contact::SeamPoints`).
            const fillet_contact::CurvePointsBySpan points(trim);
            for (int k = 0; k <= chords; ++k) {
                const ON_3dPoint uv = points.PointAt(td.ParameterAt(double(k) / chords));
                line.emplace_back(uv.x, uv.y);
                box = {std::min(box[0], uv.x), std::min(box[1], uv.y), std::max(box[2], uv.x),
                       std::max(box[3], uv.y)};
            }
            lines.push_back(line);
            boxes.push_back(box);
            trims.push_back(&trim);
        }
        double lowU = HUGE_VAL, lowV = HUGE_VAL, highU = -HUGE_VAL, highV = -HUGE_VAL;
        for (const std::array<double, 4>& box : boxes) {
            lowU = std::min(lowU, box[0]), lowV = std::min(lowV, box[1]);
            highU = std::max(highU, box[2]), highV = std::max(highV, box[3]);
        }
        // How far a chord's end must lie off the other chord's line: a
        // millionth of the loop's extent in parameters.
        const double slack = 1e-6 * std::hypot(highU - lowU, highV - lowV);
        for (int i = 0; i < count; ++i) {
            for (int j = i + 1; j < count; ++j) {
                // A trim to a pole is a point in space: it crosses nothing.
                if (trims[size_t(i)]->m_type == ON_BrepTrim::singular ||
                    trims[size_t(j)]->m_type == ON_BrepTrim::singular) {
                    continue;
                }
                const std::array<double, 4>&A = boxes[size_t(i)], &B = boxes[size_t(j)];
                if (A[0] > B[2] || B[0] > A[2] || A[1] > B[3] || B[1] > A[3]) continue;
                const bool next = j == i + 1, previous = i == 0 && j == count - 1;
                const std::vector<ON_2dPoint>&a = lines[size_t(i)], &b = lines[size_t(j)];
                for (int p = 0; p < chords; ++p) {
                    // Only a chord reaching into the other trim's box can cross it.
                    const ON_2dPoint &c0 = a[size_t(p)], &c1 = a[size_t(p) + 1];
                    if (std::max(c0.x, c1.x) < B[0] || std::min(c0.x, c1.x) > B[2] ||
                        std::max(c0.y, c1.y) < B[1] || std::min(c0.y, c1.y) > B[3]) {
                        continue;
                    }
                    for (int q = 0; q < chords; ++q) {
                        // Neighbours share a vertex: their chords at it meet there.
                        if (next && p == chords - 1 && q == 0) continue;
                        if (previous && p == 0 && q == chords - 1) continue;
                        const ON_2dPoint &a0 = a[size_t(p)], &a1 = a[size_t(p) + 1];
                        const ON_2dPoint &b0 = b[size_t(q)], &b1 = b[size_t(q) + 1];
                        const double s0 = side(a0, a1, b0), s1 = side(a0, a1, b1);
                        const double s2 = side(b0, b1, a0), s3 = side(b0, b1, a1);
                        // Each chord's ends clearly on both sides of the other's line:
                        // trims along one line meet there by rounding only.
                        const double la = a0.DistanceTo(a1) * slack, lb = b0.DistanceTo(b1) * slack;
                        if (!((s0 < -la && s1 > la) || (s0 > la && s1 < -la))) continue;
                        if (!((s2 < -lb && s3 > lb) || (s2 > lb && s3 < -lb))) continue;
                        const double t = s2 / (s2 - s3);
                        const ON_2dPoint uv(a0.x + t * (a1.x - a0.x), a0.y + t * (a1.y - a0.y));
                        const ON_Surface* surface = trims[size_t(i)]->SurfaceOf();
                        where = surface != nullptr ? surface->PointAt(uv.x, uv.y) : ON_3dPoint(uv.x, uv.y, 0.0);
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

ON_Brep* BrepOfResult(const HevKrRefPtr<HevKrTopObject>& result) {
    const HevKrRefPtr<HevKrTopBody> body(result);
    const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
    return impl != nullptr ? impl->GetBrep().object : nullptr;
}

HevKrRefPtr<KrxNurbsDiPar> SeamMovedHalfWayRound(const KrxNurbsDiPar& surface, int direction);

// Whether every free edge of a support of several faces, trimmed, lies on
// the support's own free boundary or along the wire it was cut along (nine
// points an edge, within `reach`). A cut that keeps a face the wire does not
// run over beside a piece it drops (one open contact from end to end of a
// pipe made of two joined halves cuts only the half it runs over) leaves
// the kept region bounded by a join of the support's faces, not by the
// contact: no trim along the wire. Nor does a free edge that is one of
// the support's joins of two faces pass for the wire farther off than the
// cut's own tolerance (`reach` / 10): a contact running beside a join (a
// half pipe's join a little off the line a lone strip leaves it along)
// would leave the face beyond the join kept beside the sliver dropped
// between them, the support torn open along the join. With `joinsOnly`
// only the free edges along the support's joins are asked, each within
// `joinReach` of the wire (a cut that projects a wire run on past the
// fillet's end onto a curved support leaves its own edge, and the joins it
// frees beside it, off the wire itself): a panel dropped whole beside a
// kept one leaves their join free far from the wire.
using CurvesNearby = HevKrFilletCurvesNearby;

const ON_Brep* BrepOfBody(const HevKrTopBody& body) {
    const HevKrTopBodyImpl* impl = body.GetBodyImpl();
    return impl != nullptr ? impl->GetBrep().object : nullptr;
}

// Whether the fillet's contact with the support stays on what the cut
// kept: every point of the fillet's free edges (nine inside each) that lies
// on the support within `tolerance` lies on the cut result too. A cut whose
// wire came short of the contact (a stretch of it over one face of the
// support left out of the wire) drops that face whole while the fillet
// still runs over it.
bool ContactKeptByCut(const ON_Brep* fillet, const HevKrTopBody& support, const HevKrRefPtr<HevKrTopObject>& result,
                      double tolerance) {
    HevKrTopBody* kept = dynamic_cast<HevKrTopBody*>(result.Get());
    if (fillet == nullptr || kept == nullptr) return true;
    for (int ei = 0; ei < fillet->m_E.Count(); ++ei) {
        const ON_BrepEdge& edge = fillet->m_E[ei];
        if (edge.m_ti.Count() != 1) continue;
        // An edge with an end off the support's surface leaves it (an end
        // section, from this support's contact over to the other's): it
        // meets the contact only at its other end, where the contact's own
        // edge does too. Its points near the support's boundary lie over
        // the strip the cut drops, beside the contact, not on it.
        bool leaves = false;
        for (const ON_3dPoint& q : {edge.PointAtStart(), edge.PointAtEnd()}) {
            const double onSurface = support.ClosestPoint(Krx3DPoint(q.x, q.y, q.z), nullptr, nullptr, 0.0);
            leaves = leaves || !(onSurface >= 0.0 && onSurface <= tolerance);
        }
        if (leaves) continue;
        for (int k = 1; k <= 9; ++k) {
            const ON_3dPoint q = edge.PointAt(edge.Domain().ParameterAt(k / 10.0));
            const Krx3DPoint p(q.x, q.y, q.z);
            const double onSupport = support.DistanceToPoint(p, 0.0);
            if (!(onSupport >= 0.0 && onSupport <= tolerance)) continue;
            const double onKept = kept->DistanceToPoint(p, 0.0);
            if (!(onKept >= 0.0 && onKept <= tolerance)) return false;
        }
    }
    return true;
}

// Whether what the cut dropped of the support lies under the fillet only:
// every point of the support's edges (seventeen along each) and of its
// faces' insides that the cut result leaves out lies no farther from the
// other support than twice the contact does (`contact`: points of the
// contact's own wire). The strip under the fillet lies between the
// contact and the other support, and its end past the fillet's end a
// little beyond; a wire run on along a join of two panels (beside a corner
// where the contact meets another fillet) tells the panel beyond it under
// the fillet and drops it whole, far from the other support.
bool DropsOnlyUnderTheFillet(const HevKrTopBody& support, const HevKrRefPtr<HevKrTopObject>& result,
                             const HevKrTopBody& other, const std::vector<Krx3DPoint>& contact, double tolerance) {
    HevKrTopBody* kept = dynamic_cast<HevKrTopBody*>(result.Get());
    const ON_Brep* own = BrepOfBody(support);
    if (kept == nullptr || own == nullptr || contact.empty()) return false;
    double reach = 0.0;
    for (const Krx3DPoint& p : contact) {
        const double d = other.ClosestPoint(p, nullptr, nullptr, 0.0);
        if (!(d >= 0.0)) return false;
        reach = std::max(reach, d);
    }
    const auto droppedFar = [&](const Krx3DPoint& p) {
        const double onKept = kept->ClosestPoint(p, nullptr, nullptr, 0.0);
        if (onKept >= 0.0 && onKept <= tolerance) return false;
        const double fromOther = other.ClosestPoint(p, nullptr, nullptr, 0.0);
        return !(fromOther >= 0.0 && fromOther <= 2.0 * reach + tolerance);
    };
    for (int ei = 0; ei < own->m_E.Count(); ++ei) {
        const ON_BrepEdge& edge = own->m_E[ei];
        for (int k = 0; k <= 16; ++k) {
            const ON_3dPoint q = edge.PointAt(edge.Domain().ParameterAt(k / 16.0));
            if (droppedFar(Krx3DPoint(q.x, q.y, q.z))) return false;
        }
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    support.GetFaces(faces);
    for (const auto& face : faces) {
        Krx3DPoint inside;
        if (face && PointInFace(*face, inside) && droppedFar(inside)) return false;
    }
    return true;
}

bool BoundedByWireAndSupport(const HevKrRefPtr<HevKrTopObject>& result, const HevKrTopBody& support,
                             const HevKrRefPtr<HevKrTopBody>& wire, double reach, bool joinsOnly = false,
                             double joinReach = -1.0) {
    const ON_Brep* brep = BrepOfResult(result);
    if (brep == nullptr || !wire) return false;
    // The support's own free boundary, and the wire.
    CurvesNearby boundary, along, joins;
    bool joined = false;
    if (const ON_Brep* own = BrepOfBody(support)) {
        for (int ei = 0; ei < own->m_E.Count(); ++ei) {
            const ON_BrepEdge& edge = own->m_E[ei];
            if (edge.m_ti.Count() == 1) boundary.Add(edge);
            const auto faceOf = [own](int ti) {
                const int li = own->m_T[ti].m_li;
                return li >= 0 && li < own->m_L.Count() ? own->m_L[li].m_fi : -1;
            };
            if (edge.m_ti.Count() == 2 && faceOf(edge.m_ti[0]) != faceOf(edge.m_ti[1])) {
                joins.Add(edge);
                joined = true;
            }
        }
    } else {
        std::vector<HevKrRefPtr<HevKrTopCell>> cells;
        support.GetBoundaryCells(1, cells);
        for (const auto& cell : cells) {
            if (auto* edge = dynamic_cast<HevKrTopEdge*>(cell.Get())) boundary.Add(HevKrRefPtr<HevKrTopEdge>(edge));
        }
    }
    const ON_Brep* wireBrep = BrepOfBody(*wire);
    if (wireBrep != nullptr && wireBrep->m_E.Count() > 0) {
        for (int ei = 0; ei < wireBrep->m_E.Count(); ++ei) along.Add(wireBrep->m_E[ei]);
    } else {
        std::vector<HevKrRefPtr<HevKrTopEdge>> wireEdges;
        wire->GetEdges(wireEdges);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : wireEdges) along.Add(edge);
    }
    for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
        const ON_BrepEdge& edge = brep->m_E[ei];
        if (edge.m_ti.Count() != 1) continue;
        bool onJoin = joined;
        for (int k = 1; k <= 9; ++k) {
            const ON_3dPoint q = edge.PointAt(edge.Domain().ParameterAt(k / 10.0));
            if (!joinsOnly && !boundary.Near(q, reach) && !along.Near(q, reach)) return false;
            onJoin = onJoin && !boundary.Near(q, 0.05 * reach) && joins.Near(q, 0.05 * reach);
        }
        if (!onJoin) continue;
        for (int k = 1; k <= 9; ++k) {
            const double within = joinReach > 0.0 ? joinReach : 0.1 * reach;
            if (!along.Near(edge.PointAt(edge.Domain().ParameterAt(k / 10.0)), within)) return false;
        }
    }
    return true;
}

std::vector<HevKrRefPtr<HevKrTopBody>> ClosedFaceInHalves(const HevKrRefPtr<HevKrTopBody>& body, HevKrConfig* config,
                                                          double tolerance) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body) body->GetFaces(faces);
    if (faces.size() != 1 || !faces[0] || !faces[0]->IsUntrimmed(true, tolerance)) return {};
    HevKrRefPtr<KrxNurbsDiPar> surface;
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(body.Get());
    if (!factory || !faces[0]->GetSurface(surface, true) || !surface) return {};
    for (int direction : {0, 1}) {
        // Closed along the direction: the first and last control rows agree.
        if (!SeamMovedHalfWayRound(*surface, direction)) continue;
        HevKrRefPtr<KrxNurbsDiPar> tail = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*surface));
        if (direction == 1) tail->SwapUV();
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        tail->GetDomain(u0, u1, v0, v1);
        KrxNurbsDiPar* before = nullptr;
        if (!tail->Split(0.5 * (u0 + u1), true, 0, &before) || before == nullptr) return {};
        HevKrRefPtr<KrxNurbsDiPar> head = HevKrRefPtr<KrxNurbsDiPar>::Adopt(before);
        if (direction == 1) {
            head->SwapUV();
            tail->SwapUV();
        }
        std::vector<HevKrRefPtr<HevKrTopBody>> halves;
        for (const auto& half : {head, tail}) {
            HevKrRefPtr<HevKrTopBody> piece = factory->CreateBodyFromSurface(config, half, 1);
            if (!piece) return {};
            halves.push_back(piece);
        }
        return halves;
    }
    return {};
}

HevKrRefPtr<KrxNurbsDiPar> SeamMovedTo(const KrxNurbsDiPar& surface, int direction, double at);

// An untrimmed face on a surface closed round one direction, cut round that
// direction between every two of the chains (each chain's samples held
// apart in the closed parameter from the seam and from the other chains; a
// seam that runs beside a chain is first moved to the middle of the widest
// gap between the chains, where the face is the same):
// each piece holds one chain, and each chain then cuts an untrimmed piece
// of the surface. A piece already trimmed by one chain's cut is cut by the
// next one only as closely as its first cut's trims were fitted, and two
// chains in one half of the face (the two contacts of a pipe through a
// plane, the seam turned beside them) would leave the second cut that far
// off its contact. Empty when the face is trimmed or closed in neither
// direction, a chain runs near the seam or round it, two chains overlap
// round the face, or a split fails: the caller cuts the face in halves.
// `atKnot` splits at the knot of the surface in a gap nearest its middle
// where one lies clear of both chains, else in the middle.
std::vector<HevKrRefPtr<HevKrTopBody>> ClosedFaceBetweenChains(const HevKrRefPtr<HevKrTopBody>& body,
                                                               const std::vector<std::vector<Krx3DPoint>>& samples,
                                                               HevKrConfig* config, double tolerance, bool atKnot) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body) body->GetFaces(faces);
    if (samples.size() < 2 || faces.size() != 1 || !faces[0] || !faces[0]->IsUntrimmed(true, tolerance)) return {};
    HevKrRefPtr<KrxNurbsDiPar> surface;
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(body.Get());
    if (!factory || !faces[0]->GetSurface(surface, true) || !surface) return {};
    for (int direction : {0, 1}) {
        if (!SeamMovedHalfWayRound(*surface, direction)) continue;
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        surface->GetDomain(u0, u1, v0, v1);
        const double low = direction == 0 ? u0 : v0, high = direction == 0 ? u1 : v1;
        const double margin = 0.02 * (high - low);
        // Each chain's range round the closed direction; with the seam
        // beside a chain, once more with the seam moved away from them all.
        std::vector<std::pair<double, double>> ranges;
        for (int moved = 0; moved < 2; ++moved) {
            ranges.clear();
            std::vector<double> all;
            bool beside = false;
            for (const auto& points : samples) {
                double least = HUGE_VAL, most = -HUGE_VAL;
                for (const Krx3DPoint& p : points) {
                    double uv[2] = {0.0, 0.0};
                    if (!(surface->ClosestPoint(p, uv, false) >= 0.0)) return {};
                    least = std::min(least, uv[direction]);
                    most = std::max(most, uv[direction]);
                    all.push_back(uv[direction]);
                }
                if (points.empty()) return {};
                beside = beside || least < low + margin || most > high - margin;
                ranges.emplace_back(least, most);
            }
            if (!beside) break;
            if (moved == 1) return {};
            // The middle of the widest gap between the chains' points round
            // the closed direction, across the old seam included.
            std::sort(all.begin(), all.end());
            double widest = all.front() + (high - all.back()) - low, at = all.back() + 0.5 * widest;
            for (size_t k = 1; k < all.size(); ++k) {
                if (all[k] - all[k - 1] > widest) {
                    widest = all[k] - all[k - 1];
                    at = all[k - 1] + 0.5 * widest;
                }
            }
            if (at >= high) at -= high - low;
            if (!(widest > 2.0 * margin) || !(at > low + margin && at < high - margin)) return {};
            surface = SeamMovedTo(*surface, direction, at);
            if (!surface) return {};
        }
        std::sort(ranges.begin(), ranges.end());
        std::vector<double> splits;
        const std::vector<double>& knots =
            direction == 0 ? surface->GetKnotVectorU().GetKnots() : surface->GetKnotVectorV().GetKnots();
        for (size_t k = 1; k < ranges.size(); ++k) {
            const double from = ranges[k - 1].second, to = ranges[k].first;
            if (!(to > from + margin)) return {};
            double at = 0.5 * (from + to), best = HUGE_VAL;
            for (const double knot : knots) {
                if (atKnot && knot > from + margin && knot < to - margin && std::fabs(knot - 0.5 * (from + to)) < best) {
                    best = std::fabs(knot - 0.5 * (from + to));
                    at = knot;
                }
            }
            splits.push_back(at);
        }
        HevKrRefPtr<KrxNurbsDiPar> rest = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*surface));
        if (direction == 1) rest->SwapUV();
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> parts;
        for (double at : splits) {
            KrxNurbsDiPar* before = nullptr;
            if (!rest->Split(at, true, 0, &before) || before == nullptr) return {};
            parts.push_back(HevKrRefPtr<KrxNurbsDiPar>::Adopt(before));
        }
        parts.push_back(rest);
        std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
        for (auto& part : parts) {
            if (direction == 1) part->SwapUV();
            HevKrRefPtr<HevKrTopBody> piece = factory->CreateBodyFromSurface(config, part, 1);
            if (!piece) return {};
            pieces.push_back(piece);
        }
        return pieces;
    }
    return {};
}

// Whether the cut is one open line through a support of one untrimmed face
// on a surface closed round one direction, from one end of the other
// direction to the other (a cylinder lying on a plane with a fillet on one
// side only): such a line does not cut the face in two; the two "pieces" a cut
// hands out are the seam's, and keeping one of them drops a part of the
// support the fillet does not touch. A closed contact (round a post) does
// cut it.
bool OpensClosedFace(const HevKrRefPtr<HevKrTopBody>& body, const HevKrRefPtr<HevKrTopBody>& wire, double tolerance) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body) body->GetFaces(faces);
    if (faces.size() != 1 || !faces[0] || !faces[0]->IsUntrimmed(true, tolerance)) return false;
    Krx3DPoint ends[2];
    Krx3DVector outwards[2];
    if (!wire || wire->GetNumberOfWires() != 1 || !WireEnds(wire, ends, outwards) ||
        ends[0].DistanceTo(ends[1]) <= tolerance) {
        return false;
    }
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!faces[0]->GetSurface(surface, true) || !surface) return false;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface->GetDomain(u0, u1, v0, v1);
    double uv[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
    for (int k = 0; k < 2; ++k) {
        if (!(surface->ClosestPoint(ends[k], uv[k], false) >= 0.0)) return false;
    }
    // Closed round one direction, the line runs from one end of the other
    // direction to the other (a line from an end back to the same end cuts
    // a piece off).
    for (int direction : {0, 1}) {
        const double low = direction == 0 ? v0 : u0, high = direction == 0 ? v1 : u1;
        const double a = uv[0][1 - direction], b = uv[1][1 - direction], margin = 0.01 * (high - low);
        const bool endToEnd = (std::fabs(a - low) <= margin && std::fabs(b - high) <= margin) ||
                              (std::fabs(a - high) <= margin && std::fabs(b - low) <= margin);
        if (endToEnd && SeamMovedHalfWayRound(*surface, direction)) return true;
    }
    return false;
}

// The support cut along one or several separate chains of its contact at
// once (a plane under a cylinder lying on it keeps both sides, the cylinder
// its top between both contacts; a contact run on to the support's boundary
// past the other support's end): each face is cut by every chain that runs
// through a piece of it, keeping every piece, and the pieces are told as the
// face by face cut tells them, against the nearest chain: kept where the
// piece lies in front of the other support at least as far as the contact
// beside it. Null when a cut fails or a piece cannot be told.
HevKrRefPtr<HevKrTopObject> CutAlongChains(const HevKrRefPtr<HevKrTopBody>& body,
                                           const std::vector<HevKrRefPtr<HevKrTopBody>>& chains,
                                           const HevKrRefPtr<HevKrTopBody>& other, HevKrJournal* journal,
                                           HevKrConfig* config, double approxTolerance, double trimTolerance) {
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(body.Get());
    if (!factory || !other || chains.empty()) return {};
    const double tolerance = std::max(approxTolerance, trimTolerance);
    std::vector<std::vector<Krx3DPoint>> samples;
    for (const auto& chain : chains) {
        samples.push_back(WireSamples(chain, 64));
        if (samples.back().empty()) return {};
    }
    double along = 0.0;
    if (!InFrontOf(*other, samples[0][samples[0].size() / 2], 1.0, along) || !(std::fabs(along) > tolerance)) {
        return {};
    }
    const double side = along > 0.0 ? 1.0 : -1.0;
    // Whether a chain runs through a piece is asked on eight times as many
    // samples: a chain leaving the face across its end through a corner of
    // a panel (the join a little beside the contact's end) runs through that
    // corner for less than the plain samples' step.
    std::vector<std::vector<Krx3DPoint>> dense;
    for (const auto& chain : chains) dense.push_back(WireSamples(chain, 512));
    // A chain's sample off the piece's boundary by more than `inside`; only
    // samples in the piece's box (widened by the tolerance) are looked at.
    auto through = [&](const HevKrRefPtr<HevKrTopBody>& piece, const std::vector<Krx3DPoint>& given, double inside) {
        const std::vector<Krx3DPoint>* denser = nullptr;
        for (size_t c = 0; c < samples.size(); ++c) {
            if (&given == &samples[c]) denser = &dense[c];
        }
        const std::vector<Krx3DPoint>& points = denser != nullptr && !denser->empty() ? *denser : given;
        Krx3DBox box;
        piece->GetBoundingBox(box);
        Krx3DPoint low, high;
        box.GetMin(low);
        box.GetMax(high);
        for (const Krx3DPoint& p : points) {
            bool out = false;
            for (int d = 0; d < 3; ++d) out = out || p[d] < low[d] - tolerance || p[d] > high[d] + tolerance;
            if (out) continue;
            Krx3DPoint foot;
            const double d = piece->ClosestPoint(p, &foot, nullptr, 0.0);
            if (d >= 0.0 && d <= tolerance && piece->DistanceToPoint(foot, 0.0) > inside) return true;
        }
        return false;
    };
    auto offTheFillet = [&](const HevKrRefPtr<HevKrTopBody>& piece) -> int {
        std::vector<HevKrRefPtr<HevKrTopFace>> own;
        piece->GetFaces(own);
        Krx3DPoint inside;
        if (own.size() != 1 || !PointInFace(*own[0], inside)) return -1;
        // The contact beside a point: its foot on the nearest chain (the
        // chain's samples lie half a unit apart or more on a long contact,
        // and how far in front of the other support the contact lies
        // changes along it: a sliver a few hundredths wide beside it would
        // be told by a sample off to one side), else the nearest sample.
        Krx3DPoint footOnChain;
        auto nearestTo = [&](const Krx3DPoint& q) {
            const Krx3DPoint* nearest = &samples[0].front();
            for (const auto& points : samples) {
                for (const Krx3DPoint& p : points) {
                    if (p.DistanceTo(q) < nearest->DistanceTo(q)) nearest = &p;
                }
            }
            double best = nearest->DistanceTo(q);
            for (const auto& chain : chains) {
                Krx3DPoint foot;
                const double d = chain->ClosestPoint(q, &foot, nullptr, 0.0);
                if (d >= 0.0 && d < best) best = d, footOnChain = foot, nearest = &footOnChain;
            }
            return nearest;
        };
        const Krx3DPoint* nearest = nearestTo(inside);
        double fromPiece = 0.0, fromContact = 0.0;
        if (!InFrontOf(*other, inside, side, fromPiece) || !InFrontOf(*other, *nearest, side, fromContact)) return -1;
        // A point a hair beside the contact lies about as far in front as
        // the contact on either side of it and tells nothing: the point of
        // the piece farthest from the contacts tells.
        if (std::fabs(fromPiece - fromContact) <= 10.0 * tolerance &&
            PointInFaceFarFrom(*own[0], samples, inside)) {
            nearest = nearestTo(inside);
            if (!InFrontOf(*other, inside, side, fromPiece) || !InFrontOf(*other, *nearest, side, fromContact)) {
                return -1;
            }
            // A sliver between a contact and a boundary of the face (a
            // half pipe's join a hair beside the contact), its farthest
            // point still within the tolerance of a chain: the side it
            // lies on tells, not the tolerance.
            double fromChain = HUGE_VAL;
            for (const auto& chain : chains) {
                const double d = chain->ClosestPoint(inside, nullptr, nullptr, 0.0);
                if (d >= 0.0) fromChain = std::min(fromChain, d);
            }
            if (fromChain <= 2.0 * tolerance) return fromPiece >= fromContact ? 1 : 0;
        }
        return fromPiece >= fromContact - tolerance ? 1 : 0;
    };
    std::vector<HevKrRefPtr<HevKrTopBody>> faces, kept;
    factory->SplitIntoFaceBodies(body.Get(), faces);
    // A chain runs through a face where it lies off the face's boundary by
    // more than the tolerance; along a boundary closer than that it cuts
    // nothing there. A chain that cuts no face at all yet lies inside one
    // farther from its boundary than the approximation tolerance (a contact
    // a hair inside a half pipe beside its join) is taken through the faces
    // it lies in so in a second round: else the sliver between it and the
    // boundary would go with the face and leave the fillet that far off
    // the support.
    std::vector<double> inside(chains.size(), tolerance);
    std::vector<char> cutSomewhere(chains.size(), 0);
    std::vector<HevKrRefPtr<HevKrTopBody>> firstKept;
    // Faces the first round left uncut, dropped or kept whole. A chain that
    // cut elsewhere yet runs inside one of these farther from its boundary
    // than the approximation tolerance is taken through it in a second round
    // too: a run on past the fillet's end dipping a little below a join of
    // two panels (else the sliver between the join and the chain, which the
    // one-face support keeps, would go with the panel dropped), or a contact
    // clipping the corner of a panel where two joins meet just beside it
    // (else the corner under the fillet would stay with the panel kept, off
    // the fillet by more than the tolerance).
    std::vector<HevKrRefPtr<HevKrTopBody>> leftWhole;
    for (int round = 0; round < 2; ++round) {
        // A second round that fails leaves the first round's pieces.
        const auto failed = [&]() {
            return round == 0 ? HevKrRefPtr<HevKrTopObject>() : KeptPieces(firstKept, journal, tolerance);
        };
        kept.clear();
        for (const auto& face : faces) {
            if (!face) return failed();
            // The face cut by every chain through it; false when a cut fails.
            auto cutByChains = [&](bool atKnot, std::vector<HevKrRefPtr<HevKrTopBody>>& pieces) {
                pieces = {face};
                for (size_t c = 0; c < chains.size(); ++c) {
                    std::vector<HevKrRefPtr<HevKrTopBody>> next;
                    for (const auto& whole : pieces) {
                        if (!through(whole, samples[c], inside[c])) {
                            next.push_back(whole);
                            continue;
                        }
                        // A closed face is cut in its halves by two chains or
                        // more; one open chain alone does not cut it in two.
                        std::vector<HevKrRefPtr<HevKrTopBody>> halves;
                        if (chains.size() > 1) {
                            halves = ClosedFaceBetweenChains(whole, samples, config, tolerance, atKnot);
                        }
                        if (chains.size() > 1 && halves.empty()) halves = ClosedFaceInHalves(whole, config, tolerance);
                        if (halves.empty()) halves.push_back(whole);
                        for (const auto& piece : halves) {
                            if (!through(piece, samples[c], inside[c])) {
                                next.push_back(piece);
                                continue;
                            }
                            cutSomewhere[c] = 1;
                            HevKrTopTrimBodyAtWire cut(piece, chains[c], journal, config, true, false, false);
                            cut.SetSide(0);
                            cut.SetTolerances(approxTolerance, trimTolerance);
                            std::vector<HevKrRefPtr<HevKrTopBody>> parts;
                            if (cut.Execute()) cut.GetResults(parts);
                            if (parts.empty()) return false;
                            // A chain passing through the face twice, once
                            // a hair inside its boundary (a contact grazing a
                            // panel's edge), may be cut along one passage
                            // only: a piece the chain still runs through is
                            // cut again, else the sliver between that
                            // passage and the boundary would stay with the
                            // piece, under the fillet and unjoined to it. A
                            // piece a second cut does not part fails the cut:
                            // the chain still runs inside it.
                            for (int recut = 0; recut < 3; ++recut) {
                                std::vector<HevKrRefPtr<HevKrTopBody>> parted;
                                bool again = false;
                                for (const auto& part : parts) {
                                    std::vector<HevKrRefPtr<HevKrTopBody>> more;
                                    const bool still = part && through(part, samples[c], inside[c]);
                                    for (int k = 0; still && k < 2 && more.size() < 2; ++k) {
                                        more.clear();
                                        HevKrTopTrimBodyAtWire second(part, chains[c], journal, config, true, false,
                                                                      false);
                                        second.SetSide(0);
                                        second.SetTolerances(k == 0 ? approxTolerance : trimTolerance, trimTolerance);
                                        if (second.Execute()) second.GetResults(more);
                                    }
                                    if (still && more.size() < 2) return false;
                                    if (more.size() > 1) {
                                        parted.insert(parted.end(), more.begin(), more.end());
                                        again = true;
                                    } else {
                                        parted.push_back(part);
                                    }
                                }
                                parts = parted;
                                if (!again) break;
                            }
                            next.insert(next.end(), parts.begin(), parts.end());
                        }
                    }
                    pieces = next;
                }
                return true;
            };
            // A closed face split between its chains in the middle of a gap
            // beside a knot of its surface keeps a sliver of a span there, on
            // which a chain's cut through the piece may fail: it is split once
            // more at the knot in the gap.
            std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
            if (!cutByChains(false, pieces) && !cutByChains(true, pieces)) return failed();
            for (const auto& piece : pieces) {
                const int off = piece ? offTheFillet(piece) : -1;
                if (off < 0) return failed();
                if (off == 1) kept.push_back(piece);
                if (round == 0 && pieces.size() == 1 && piece == face) leftWhole.push_back(face);
            }
        }
        bool again = false;
        for (size_t c = 0; c < chains.size() && round == 0; ++c) {
            if (!(approxTolerance < tolerance)) continue;
            for (const auto& face : cutSomewhere[c] ? leftWhole : faces) {
                if (through(face, samples[c], approxTolerance)) {
                    inside[c] = approxTolerance;
                    again = true;
                    break;
                }
            }
        }
        if (!again) break;
        firstKept = kept;
    }
    return KeptPieces(kept, journal, tolerance);
}

// The surface closed along the direction (0 u, 1 v) with its seam moved
// half way round: the same surface, parametrised from the opposite side of
// the old seam. Null when the surface is not closed that way (its first and
// last control rows differ, weights included) or the split or the join is
// refused.
HevKrRefPtr<KrxNurbsDiPar> SeamMovedHalfWayRound(const KrxNurbsDiPar& surface, int direction) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    return SeamMovedTo(surface, direction, direction == 0 ? 0.5 * (u0 + u1) : 0.5 * (v0 + v1));
}

// The surface closed along the direction with its seam moved to the
// parameter `at` of that direction: the same surface, parametrised from
// there round to there. Null as above.
HevKrRefPtr<KrxNurbsDiPar> SeamMovedTo(const KrxNurbsDiPar& surface, int direction, double at) {
    HevKrRefPtr<KrxNurbsDiPar> copy = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(surface));
    if (direction == 1) copy->SwapUV();
    const int nu = copy->GetNumberOfControlPointsU(), nv = copy->GetNumberOfControlPointsV();
    if (nu < 3 || nv < 1) return {};
    double size = 0.0;
    for (int j = 0; j < nv; ++j) {
        std::vector<double> first, last;
        copy->GetControlPoint(0, j, first);
        copy->GetControlPoint(nu - 1, j, last);
        if (first.size() != last.size() || first.empty()) return {};
        for (size_t k = 0; k < first.size(); ++k) {
            size = std::max(size, std::fabs(first[k]));
            if (!(std::fabs(first[k] - last[k]) <= 1e-9 * std::max(1.0, size))) return {};
        }
    }
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    copy->GetDomain(u0, u1, v0, v1);
    KrxNurbsDiPar* before = nullptr;
    if (!(at > u0 && at < u1) || !copy->Split(at, true, 0, &before) || before == nullptr) return {};
    HevKrRefPtr<KrxNurbsDiPar> head = HevKrRefPtr<KrxNurbsDiPar>::Adopt(before);
    double joint = 0.0;
    int flag = 0;
    if (copy->Join(*head, joint, flag) != 0) return {};
    copy->SetDomain(u0, u1, v0, v1);
    if (direction == 1) copy->SwapUV();
    return copy;
}

// A support of one untrimmed face on a surface closed in u or v, rebuilt with
// the seam moved half way round; null for any other support. A cut that runs
// along or a hair beside the seam (the step a radius law leaves where a ring
// of fillet comes back to its start) crosses the seam's two edges in one
// place and cannot be told apart from them; half way round it crosses the
// seam once, like any ring.
HevKrRefPtr<HevKrTopBody> SupportWithSeamMoved(const HevKrRefPtr<HevKrTopBody>& body, HevKrConfig* config,
                                               double tolerance) {
    if (!body) return {};
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    if (faces.size() != 1 || !faces[0] || !faces[0]->IsUntrimmed(true, tolerance)) return {};
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!faces[0]->GetSurface(surface, true) || !surface) return {};
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(body.Get());
    if (!factory) return {};
    for (int direction : {0, 1}) {
        HevKrRefPtr<KrxNurbsDiPar> moved = SeamMovedHalfWayRound(*surface, direction);
        if (moved) return factory->CreateBodyFromSurface(config, moved, 1);
    }
    return {};
}

// A support of one untrimmed face on a surface closed in u or v whose seam
// runs through the region the wire bounds (the seam between the two sides
// of a branch's footprint on a main pipe), rebuilt with the seam moved to
// the middle of the widest stretch round the closed direction that the
// wire leaves clear: the same face, its seam off the contact, so that the
// cut keeps the support outside the contact whole. Null where the seam
// already lies in that stretch, where the wire runs nearly all round (a
// ring about the closed direction leaves no stretch clear) or for any other
// support.
HevKrRefPtr<HevKrTopBody> SupportWithSeamClearOfWire(const HevKrRefPtr<HevKrTopBody>& body,
                                                     const HevKrRefPtr<HevKrTopBody>& wireBody, HevKrConfig* config,
                                                     double tolerance) {
    if (!body || !wireBody) return {};
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    if (faces.size() != 1 || !faces[0] || !faces[0]->IsUntrimmed(true, tolerance)) return {};
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!faces[0]->GetSurface(surface, true) || !surface) return {};
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(body.Get());
    if (!factory) return {};
    // Closed along a direction: the first and last control rows agree
    // (weights included); told before any sampling, most supports are not.
    auto closedAlong = [&surface](int direction) {
        const int nu = surface->GetNumberOfControlPointsU(), nv = surface->GetNumberOfControlPointsV();
        const int rows = direction == 0 ? nu : nv, across = direction == 0 ? nv : nu;
        if (rows < 3 || across < 1) return false;
        for (int j = 0; j < across; ++j) {
            std::vector<double> first, last;
            surface->GetControlPoint(direction == 0 ? 0 : j, direction == 0 ? j : 0, first);
            surface->GetControlPoint(direction == 0 ? rows - 1 : j, direction == 0 ? j : rows - 1, last);
            if (first.size() != last.size() || first.empty()) return false;
            for (size_t k = 0; k < first.size(); ++k) {
                if (!(std::fabs(first[k] - last[k]) <= 1e-9 * std::max(1.0, std::fabs(first[k])))) return false;
            }
        }
        return true;
    };
    int direction = -1;
    for (int d : {0, 1}) {
        if (direction < 0 && closedAlong(d)) direction = d;
    }
    if (direction < 0) return {};
    HevKrRefPtr<KrxWire> wire;
    wireBody->GetOrientedEdgeWire(wire);
    if (!wire || wire->GetCurveCount() == 0 || !wire->BuildFullParametrisation(false, true)) return {};
    const int samples = 64;
    std::vector<double> all;
    double uv[2] = {0.0, 0.0};
    // Each sample's foot is sought from the last one's: the wire runs along
    // the surface, and a foot found inside the domain within the tolerance
    // of its point is its nearest one (the tolerance lies far within the
    // surface's bend). A foot the local search does not find so (on the
    // domain's side, past the seam) is searched over the whole surface.
    KrxNormalProjOnSurf local(surface.Get());
    for (int k = 0; k <= samples; ++k) {
        double p[3] = {std::nan(""), 0.0, 0.0}, d[3] = {0.0, 0.0, 0.0};
        wire->EvaluateSide(wire->GetEndParameter() * k / samples, false, p, d);
        if (!std::isfinite(p[0])) return {};
        const Krx3DPoint point(p[0], p[1], p[2]);
        double near[2] = {uv[0], uv[1]};
        Krx3DPoint foot;
        if (k > 0 && local.ProjectPointFrom(point, near) && local.GetFootKind() == kFootInside &&
            (surface->EvaluatePointTo(near, foot), foot.DistanceTo(point) <= tolerance)) {
            uv[0] = near[0];
            uv[1] = near[1];
        } else if (!(surface->ClosestPoint(point, uv, false) >= 0.0)) {
            return {};
        }
        all.push_back(uv[direction]);
    }
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface->GetDomain(u0, u1, v0, v1);
    const double low = direction == 0 ? u0 : v0, high = direction == 0 ? u1 : v1;
    std::sort(all.begin(), all.end());
    // The stretch across the seam, then every stretch between two
    // neighbouring samples.
    const double across = all.front() - low + (high - all.back());
    double widest = across, at = low;
    for (size_t k = 1; k < all.size(); ++k) {
        if (all[k] - all[k - 1] > widest) {
            widest = all[k] - all[k - 1];
            at = all[k - 1] + 0.5 * widest;
        }
    }
    // The seam clear of the wire already, or no stretch wide enough to tell
    // from the samples' spacing.
    if (at == low || !(widest > 0.1 * (high - low)) || !(widest > 2.0 * across)) return {};
    HevKrRefPtr<KrxNurbsDiPar> moved = SeamMovedTo(*surface, direction, at);
    return moved ? factory->CreateBodyFromSurface(config, moved, 1) : HevKrRefPtr<HevKrTopBody>();
}

void MarkValue(const Krx3DPoint& point, double value) { HevKrTmpShow::Number(point, value, 1, 0, 4, nullptr, 5.0); }

Krx3DPoint CurveEnd(const KrxCurve& curve, bool atEnd) {
    double t0 = 0.0, t1 = 0.0;
    curve.GetDomain(t0, t1);
    double p[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(atEnd ? t1 : t0, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// The edge of the patch's face that runs on the support: the one whose
// inner points (a quarter, the middle, three quarters) lie nearest to it,
// within the reach; null when none does.
HevKrRefPtr<HevKrTopEdge> PatchEdgeOnSupport(const HevKrTopBody& patch, const HevKrTopBody& support, double reach) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    patch.GetFaces(faces);
    if (faces.size() != 1 || !faces[0]) return {};
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    faces[0]->GetOuterLoopEdges(edges);
    HevKrRefPtr<HevKrTopEdge> best;
    double nearest = reach;
    for (const auto& edge : edges) {
        if (!edge) continue;
        double t0 = 0.0, t1 = 0.0;
        edge->GetDomain(t0, t1);
        double worst = 0.0;
        for (double s : {0.25, 0.5, 0.75}) {
            Krx3DPoint point;
            edge->Evaluate(t0 + (t1 - t0) * s, point);
            const double d = support.ClosestPoint(point, nullptr, nullptr, 0.0);
            worst = d >= 0.0 ? std::max(worst, d) : 1e300;
        }
        if (worst <= nearest) {
            nearest = worst;
            best = edge;
        }
    }
    return best;
}

}  // namespace

// A corner patch on a sphere is a face trimmed out of a larger surface: its
// side on the support is a curve on that surface, not the iso-curve the
// strips' contacts are taken from, which runs past the patch's corners and
// off the support. The support is cut along the patch's own edge there.
std::vector<HevKrTopFilletOperator::ContactCurve> HevKrTopFilletOperator310::PatchContactCurves(
    const RunLists& lists) const {
    std::vector<ContactCurve> contacts;
    const double reach = 10.0 * approxTolerance;
    for (const auto& [body, p] : lists.patches) {
        if (!body || p < 0 || p >= static_cast<int>(lists.surfaces.size()) || !lists.surfaces[size_t(p)] ||
            p >= static_cast<int>(lists.sideCodes.size())) {
            continue;
        }
        const int support = lists.sideCodes[size_t(p)];
        if (support != 1 && support != 2) continue;
        HevKrRefPtr<HevKrTopBody> supportBody(support == 1 ? support1 : support2);
        if (!supportBody) continue;
        HevKrRefPtr<HevKrTopEdge> edge = PatchEdgeOnSupport(*body, *supportBody, reach);
        if (!edge) continue;
        HevKrRefPtr<KrxCurve> curve;
        edge->GetKernelCurve(curve, true);
        if (!curve) continue;
        const KrxNurbsDiPar& surface = *lists.surfaces[size_t(p)];
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        surface.GetDomain(u0, u1, v0, v1);
        const double v = support == 1 ? v0 : v1;
        Krx3DPoint isoStart, isoEnd;
        const double a[2] = {u0, v}, b[2] = {u1, v};
        surface.EvaluatePointTo(a, isoStart);
        surface.EvaluatePointTo(b, isoEnd);
        const Krx3DPoint start = CurveEnd(*curve, false), end = CurveEnd(*curve, true);
        const double along = std::max(isoStart.DistanceTo(start), isoEnd.DistanceTo(end));
        const double against = std::max(isoStart.DistanceTo(end), isoEnd.DistanceTo(start));
        // Where the iso-curve is the patch's edge the strips' rule holds.
        if (std::min(along, against) <= approxTolerance) continue;
        if (against < along) {
            KrxCurve* copy = nullptr;
            curve->Clone(copy);
            if (copy == nullptr) continue;
            curve = HevKrRefPtr<KrxCurve>::Adopt(copy);
            curve->Reverse();
        }
        contacts.push_back({p, support, curve});
    }
    return contacts;
}

// ---- hooks: the revision keeps the least behaviour ----

// A small fillet is improved once more on surfaces enlarged about a fixed
// origin (phase 0), then brought back (phase 1) with its worst points.
void HevKrTopFilletOperator310::ImproverHook(int phase, std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
    ScaleObjects(phase == 0 ? 0 : 1, surfaces);
}

void HevKrTopFilletOperator310::ImproverResultHook(std::vector<Krx3DPoint>& points) {
    UnscalePoints(&points, nullptr);
}

void HevKrTopFilletOperator310::AdjustTrimmedSupports(ObjectHolder&, ObjectHolder&, double, double) {}

int HevKrTopFilletOperator310::SelectResultPiece(const ObjectHolder&, int) { return -1; }

// The user's pick on the supports is the one reference point the operator
// holds: the domain whose contacts pass nearest to it is preferred.
bool HevKrTopFilletOperator310::GetDomainPoint(Krx3DPoint& point) const {
    if (!pickPositionSet) return false;
    point = pickPosition;
    return true;
}

// ---- stage 5: boundary bodies at the ends and at interior breaks ----

namespace {

// Whether a contact range runs past the segment's range at this end of the
// segment (its start or end in the fitted surface's direction), so that the
// fitted surface there reaches beyond one of the supports.
bool RunsPastItsRange(HevKrTopFilletSegment310* segment, bool atEnd) {
    double start = 0.0, end = 0.0, hullStart = 0.0, hullEnd = 0.0;
    segment->GetRange(&start, &end);
    segment->HevKrTopFilletSegment::GetContactHull(&hullStart, &hullEnd);
    constexpr double kSameParameter = 0.001;
    const bool rangeStart = atEnd == (segment->GetOrientation() == -1);
    return rangeStart ? hullStart < start - kSameParameter : hullEnd > end + kSameParameter;
}

// Both contact ranges of the segment cut back to its range at this end, the
// ends' directions straight across the fillet: the fitted surface then ends
// where both contacts still lie on their faces.
void LimitContactsToRange(HevKrTopFilletSegment310* segment, bool atEnd) {
    double start = 0.0, end = 0.0, s1 = 0.0, e1 = 0.0, s2 = 0.0, e2 = 0.0;
    segment->GetRange(&start, &end);
    segment->GetFirstContactRange(&s1, &e1);
    segment->GetSecondContactRange(&s2, &e2);
    Krx3DVector d1s, d1e, d2s, d2e;
    segment->GetFirstExits(&d1s, &d1e);
    segment->GetSecondExits(&d2s, &d2e);
    if (atEnd == (segment->GetOrientation() == -1)) {
        if (s1 < start) d1s = segment->AcrossContact(true, start);
        if (s2 < start) d2s = segment->AcrossContact(false, start);
        s1 = std::max(s1, start);
        s2 = std::max(s2, start);
    } else {
        if (e1 > end) d1e = segment->AcrossContact(true, end);
        if (e2 > end) d2e = segment->AcrossContact(false, end);
        e1 = std::min(e1, end);
        e2 = std::min(e2, end);
    }
    segment->SetFirstContactRange(s1, e1);
    segment->SetSecondContactRange(s2, e2);
    segment->SetFirstExits(d1s, d1e);
    segment->SetSecondExits(d2s, d2e);
}

// Whether the iso-line of the fitted surface at the start (end) of its u
// lies within the tolerance of one of the surfaces, at 17 even points
// across it (the middle one asked first of each).
bool EndSectionOnAFace(const KrxNurbsDiPar& fitted, bool atEnd, const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& faces,
                       double tolerance) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    fitted.GetDomain(u0, u1, v0, v1);
    constexpr int kSteps = 16;
    std::vector<Krx3DPoint> section;
    for (int k = 0; k <= kSteps; ++k) {
        const double uv[2] = {atEnd ? u1 : u0, v0 + (v1 - v0) * k / kSteps};
        std::vector<double> S;
        fitted.EvaluatePoint(uv, S);
        if (S.size() < 3) return false;
        section.emplace_back(S[0], S[1], S[2]);
    }
    std::swap(section[0], section[kSteps / 2]);
    for (const auto& face : faces) {
        if (!face) continue;
        const bool on = std::all_of(section.begin(), section.end(), [&](const Krx3DPoint& p) {
            const double d = face->ClosestPoint(p, nullptr, false);
            return d >= 0.0 && d <= tolerance;
        });
        if (on) return true;
    }
    return false;
}

}  // namespace

void HevKrTopFilletOperator310::AddEndBoundaries(RunLists& lists) {
    if (lists.closed != 0 || lists.segments.empty() || lists.surfaces.empty()) return;
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(support1.Get());
    // Whether a point lies within the tolerance of a support's surface.
    const double onSupport = std::max(assembleTolerance, approxTolerance);
    auto onASupport = [&](const Krx3DPoint& p) {
        for (const auto* faces : {&support1FaceSurfaces, &support2FaceSurfaces}) {
            for (const HevKrRefPtr<KrxNurbsDiPar>& face : *faces) {
                if (!face || face->ComputeBoundingBox().DistanceTo(p) > onSupport) continue;
                const double d = face->ClosestPoint(p, nullptr, false);
                if (d >= 0.0 && d <= onSupport) return true;
            }
        }
        return false;
    };
    // The surface's own corners at its start (end).
    auto ownCorners = [](const KrxNurbsDiPar& surface, bool atEnd) {
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        surface.GetDomain(u0, u1, v0, v1);
        std::vector<Krx3DPoint> corners;
        for (const double v : {v0, v1}) {
            const double uv[2] = {atEnd ? u1 : u0, v};
            Krx3DPoint corner;
            surface.EvaluatePointTo(uv, corner);
            corners.push_back(corner);
        }
        return corners;
    };
    // Whether the surface cut by the curve (as the fillet bodies are cut,
    // keeping the side the point and vector tell, the curve's image pulled
    // onto the strip where it runs a hair past the strip's end beside a
    // corner the curve ends at) leaves each corner of the
    // piece but the surface's own at its other end within the tolerance of
    // a support's surface: the corners the cut made (it may run the curve on
    // to the strip's edge past the curve's own end) and any of this end's
    // own that the piece kept.
    // The strip is cut first by the end curves already laid on it (its
    // other end's), as the face trim cuts it: a curve that cuts the whole
    // strip may miss the strip once its other end is cut off (a short strip
    // whose start ran on across joins of both supports).
    auto cutEndsOnSupports = [&](const HevKrRefPtr<KrxNurbsDiPar>& surface, int surfaceIndex, bool atEnd,
                                 const HevKrRefPtr<HevKrTopBody>& curve, const Krx3DPoint& point,
                                 const Krx3DVector& vector) {
        HevKrRefPtr<HevKrTopBody> strip = factory ? factory->CreateBodyFromSurface(config.Get(), surface, 1)
                                                  : HevKrRefPtr<HevKrTopBody>();
        if (!strip || !curve) return false;
        const auto cutBy = [&](HevKrRefPtr<HevKrTopBody>& body, const HevKrRefPtr<HevKrTopBody>& by,
                               const Krx3DPoint& side, const Krx3DVector& towards) -> HevKrRefPtr<HevKrTopObject> {
            HevKrTopTrimBodyAtWire cut(body, by, nullptr, config.Get(), true, false, false);
            cut.SetSidePoint(side, towards, 0);
            cut.SetTolerances(approxTolerance, assembleTolerance);
            cut.SetPullCutOntoDomain(true);
            HevKrRefPtr<HevKrTopObject> result;
            if (cut.Execute()) cut.GetResult(result);
            return result;
        };
        for (const auto& earlier : lists.boundaries) {
            if (earlier.index != surfaceIndex || !earlier.body) continue;
            const HevKrRefPtr<HevKrTopBody> trimmed(cutBy(strip, earlier.body, earlier.point, earlier.vector));
            if (trimmed) strip = trimmed;
        }
        const HevKrRefPtr<HevKrTopObject> result = cutBy(strip, curve, point, vector);
        if (!result) return false;
        const ON_Brep* brep = BrepOfResult(result);
        if (brep == nullptr) return false;
        const std::vector<Krx3DPoint> own = ownCorners(*surface, !atEnd);
        int corners = 0;
        for (int vi = 0; vi < brep->m_V.Count(); ++vi) {
            const ON_3dPoint& q = brep->m_V[vi].point;
            const Krx3DPoint p(q.x, q.y, q.z);
            if (std::any_of(own.begin(), own.end(),
                            [&](const Krx3DPoint& c) { return c.DistanceTo(p) <= 0.1 * onSupport; })) {
                continue;
            }
            ++corners;
            if (!onASupport(p)) return false;
        }
        return corners >= 2;
    };
    auto add = [&](HevKrTopFilletSegment* piece, int surfaceIndex, bool atEnd, int level) {
        auto* segment = dynamic_cast<HevKrTopFilletSegment310*>(piece);
        if (segment == nullptr || surfaceIndex < 0 || surfaceIndex >= static_cast<int>(lists.surfaces.size())) {
            return;
        }
        // A ball standing at the chain's end (a corner sphere) ends the
        // fillet on a section that lies on a support's face: that section
        // is the fillet's contact with the face, and the face is trimmed
        // along it. A boundary curve laid across the surface there (its
        // end directions the supports' limits beside a section of no
        // crossing) cuts the fillet off its contact.
        for (const auto* faces : {&support1FaceSurfaces, &support2FaceSurfaces}) {
            if (EndSectionOnAFace(*lists.surfaces[size_t(surfaceIndex)], atEnd, *faces, approxTolerance)) return;
        }
        HevKrRefPtr<HevKrTopBody> body;
        Krx3DPoint point;
        Krx3DVector vector;
        CreateEndBoundaryCurve(body, factory.Get(), segment, lists.surfaces[size_t(surfaceIndex)], atEnd, level,
                               level, point, vector);
        LayEndCurveAlongLimits(body, factory.Get(), segment, lists.surfaces[size_t(surfaceIndex)], atEnd, level, level);
        // Where the fitted surface reaches past a support here (a corner of
        // its end off both), the curve is what brings the fillet back onto
        // it: in a run made again because the first left a free edge ending
        // off the supports, the cut is tried on the strip alone, and must
        // leave every corner it makes on a support.
        // The face trim may miss a curve whose ends the projection left a
        // hair inside the rails, and may miss one put exactly on them near
        // a corner of the strip: the curve as projected, then the one on
        // the rails; where neither cuts the strip onto its supports, the end
        // is refitted within the contacts' common range (failedEnds).
        const std::vector<Krx3DPoint> ends = ownCorners(*lists.surfaces[size_t(surfaceIndex)], atEnd);
        bool cutsTried = false;
        const bool cutNeeded = tryEndCuts && body && RunsPastItsRange(segment, atEnd) &&
                               !std::all_of(ends.begin(), ends.end(), onASupport);
        std::vector<RunLists::Boundary> backups;
        // The end curve made with its ends put on the strip's rails.
        const auto curveOnRails = [&](HevKrRefPtr<HevKrTopBody>& onRails, Krx3DPoint& railPoint,
                                      Krx3DVector& railVector) {
            endCurveOnRails = true;
            CreateEndBoundaryCurve(onRails, factory.Get(), segment, lists.surfaces[size_t(surfaceIndex)], atEnd,
                                   level, level, railPoint, railVector);
            LayEndCurveAlongLimits(onRails, factory.Get(), segment, lists.surfaces[size_t(surfaceIndex)], atEnd,
                                   level, level);
            endCurveOnRails = false;
        };
        if (cutNeeded &&
            cutEndsOnSupports(lists.surfaces[size_t(surfaceIndex)], surfaceIndex, atEnd, body, point, vector)) {
            // The strip is met with its neighbour at their joint after this
            // (the joints improved): a curve whose end the projection left a
            // hair inside a rail may cut the strip as it is now and miss it
            // by that hair then. The curve on the rails is kept to cut with
            // where it does.
            HevKrRefPtr<HevKrTopBody> onRails;
            Krx3DPoint railPoint;
            Krx3DVector railVector;
            curveOnRails(onRails, railPoint, railVector);
            if (onRails) backups.push_back({onRails, railPoint, railVector, surfaceIndex});
        } else if (cutNeeded) {
            cutsTried = true;
            HevKrRefPtr<HevKrTopBody> onRails;
            Krx3DPoint railPoint;
            Krx3DVector railVector;
            curveOnRails(onRails, railPoint, railVector);
            body.Reset();
            if (onRails &&
                cutEndsOnSupports(lists.surfaces[size_t(surfaceIndex)], surfaceIndex, atEnd, onRails, railPoint, railVector)) {
                body = onRails;
                point = railPoint;
                vector = railVector;
            }
            // A plane section lies within 0.01 of the strip, as it is
            // refitted: at a closer tolerance its image may run out past the
            // strip's rail by more than a pull onto the strip may move it
            // (0.0045 off a strip fitted at a thousandth beside a join of
            // split supports, where the curve ends on the supports' limits).
            // The curve laid onto the strip itself lies on it.
            if (!body) {
                HevKrRefPtr<HevKrTopBody> laid;
                Krx3DPoint laidPoint;
                Krx3DVector laidVector;
                endCurveLaidOnSurface = true;
                CreateEndBoundaryCurve(laid, factory.Get(), segment, lists.surfaces[size_t(surfaceIndex)], atEnd,
                                       level, level, laidPoint, laidVector);
                LayEndCurveAlongLimits(laid, factory.Get(), segment, lists.surfaces[size_t(surfaceIndex)], atEnd,
                                       level, level);
                endCurveLaidOnSurface = false;
                if (laid &&
                    cutEndsOnSupports(lists.surfaces[size_t(surfaceIndex)], surfaceIndex, atEnd, laid, laidPoint, laidVector)) {
                    body = laid;
                    point = laidPoint;
                    vector = laidVector;
                }
            }
            // A curve in space ending at the strip's corner (where a contact
            // runs to the strip's end) comes onto the strip from a hair past
            // its end: its image may leave the strip's domain there by more
            // than the trim may pull it in, and no cut is made (a floor cut
            // across and a wall cut a short way from it, at a thousandth).
            // The curve made in the strip's own parameters, its ends on the
            // rails and its control points inside the domain, lies on the
            // strip and inside it.
            if (!body) {
                HevKrRefPtr<HevKrTopBody> inParameters;
                Krx3DPoint parameterPoint;
                Krx3DVector parameterVector;
                endCurveOnRails = true;
                endCurveInParameters = true;
                CreateEndBoundaryCurve(inParameters, factory.Get(), segment, lists.surfaces[size_t(surfaceIndex)],
                                       atEnd, level, level, parameterPoint, parameterVector);
                endCurveOnRails = false;
                endCurveInParameters = false;
                if (inParameters && cutEndsOnSupports(lists.surfaces[size_t(surfaceIndex)], surfaceIndex, atEnd, inParameters,
                                                      parameterPoint, parameterVector)) {
                    body = inParameters;
                    point = parameterPoint;
                    vector = parameterVector;
                }
            }
        }
        if (body) {
            lists.boundaries.push_back({body, point, vector, surfaceIndex});
            for (auto& backup : backups) lists.boundaryBackups.emplace_back(body, std::move(backup));
        } else if (RunsPastItsRange(segment, atEnd)) {
            // The fitted surface was continued past where both contacts
            // lie on their faces, for this curve to cut it back: without
            // the curve the fillet would leave its supports there.
            lists.failedEnds.emplace_back(segment, atEnd);
            if (cutsTried && lists.endsNotCut++ == 0) lists.notCutAt = point;
        }
    };
    const int startLevel = std::clamp(startBoundaryKind, 0, 2);
    if (startBoundaryActive && startLevel > 0) {
        const int level = (startLevel == 2 && startBoundaryBeyond2 != 0) ? 2 : startLevel - 1;
        add(lists.segments.front()->GetChainFirst(), 0, false, level);
        if (lists.surfaces.size() == lists.segments.size()) {
            for (size_t j = 0; j + 1 < lists.segments.size() && j < lists.junctionFlags.size(); ++j) {
                if (lists.junctionFlags[j] != -1) continue;
                add(lists.segments[j]->GetChainLast(), static_cast<int>(j), true, startLevel - 1);
                add(lists.segments[j + 1]->GetChainFirst(), static_cast<int>(j + 1), false, startLevel - 1);
            }
        }
    }
    const int endLevel = std::clamp(endBoundaryKind, 0, 2);
    if (endBoundaryActive && endLevel > 0) {
        const int level = (endLevel == 2 && endBoundaryBeyond2 != 0) ? 2 : endLevel - 1;
        add(lists.segments.back()->GetChainLast(), static_cast<int>(lists.surfaces.size()) - 1, true, level);
    }
}

// ---- stage 6: overcrowning of tangent-free fillets ----

void HevKrTopFilletOperator310::OvercrownSurfaces(RunLists& lists) {
    if ((overcrowningLength1 == 0.0 && overcrowningLength2 == 0.0) || support1Continuity != 0 ||
        support2Continuity != 0) {
        return;
    }
    std::vector<double> values;
    for (const HevKrTopFilletTransition& t : lists.transitions) {
        values.push_back(std::max(t.firstNormalAngle, t.secondNormalAngle));
    }
    ApplyOverCrowning(config.Get(), 1, overcrowningType, overcrowningLength1, overcrowningLength2, lists.closed != 0,
                      values, lists.surfaces, nullptr, approxTolerance, normalTolerance);
}

// ---- stage 7: corner gaps closed with patches merged into the surfaces ----

void HevKrTopFilletOperator310::CloseCornerGaps(RunLists& lists) {
    const int gapCount = static_cast<int>(lists.gapSegments.size());
    auto surfaceCount = [&]() { return static_cast<int>(lists.surfaces.size()); };
    auto shiftRecorded = [&](int from, int s) {
        for (auto& p : lists.patches) if (p.second >= from) p.second += s;
        for (auto& t : lists.trimCurves) if (t.second >= from) t.second += s;
        for (auto& b : lists.boundaries) if (b.index >= from) b.index += s;
    };
    auto dropSurfaceCounts = [&](const KrxNurbsDiPar* surface) {
        resultSegments -= std::max(0, SpanCountU(surface));
        resultControlPoints -= std::max(0, ControlCountU(surface) - 1);
    };
    bool lowerContinuity = false;
    while (!lists.gapSegments.empty()) {
        size_t pick = 0;
        for (size_t k = 1; k < lists.gapSegments.size(); ++k) {
            if (lists.gapSegments[k]->GetChainIndex() > lists.gapSegments[pick]->GetChainIndex()) pick = k;
        }
        HevKrRefPtr<HevKrTopFilletGapSegment210> gap = lists.gapSegments[pick];
        const int i = gap->GetChainIndex();
        const bool computed = gap->Compute();
        if (!computed && !lists.curvatureCornerOpen) {
            lists.curvatureCornerOpen = gap->LeftOpenForCurvature(lists.curvatureCorner);
        }
        lowerContinuity = lowerContinuity || (computed && gap->ClosedAtLowerContinuity());
        if (computed) lists.cornerNormalDeviation = std::max(lists.cornerNormalDeviation, gap->GetPatchNormalAngle());
        int p = i, s = 0;
        int joinMode = 0, patchMade = 0;
        HevKrRefPtr<HevKrTopBody> leftTrim, rightTrim;
        if (computed) {
            HevKrRefPtr<KrxNurbsDiPar> left, right, patch;
            gap->GetModifiedSurfaces(&left, &right);
            int support1Index = -1, support2Index = -1;
            gap->GetSupportIndices(&support1Index, &support2Index);
            double maxCurvature = 0.0;
            HevKrRefPtr<HevKrTopBody> patchBody =
                gap->GetResults(&patch, &leftTrim, &rightTrim, &joinMode, &patchMade, &maxCurvature);
            const int sideCode = patchMade != 0 ? 0 : (gap->GetSide() == -1 ? 2 : 1);
            if (left && i - 1 >= 0 && i - 1 < surfaceCount()) {
                lists.surfaces[size_t(i - 1)] = left;
                for (auto& other : lists.gapSegments) {
                    if (other != gap && other->GetChainIndex() == i - 1) other->SetSecondSurface(left.Get(), 1);
                }
            }
            if (right) {
                const bool pastEnd = lists.closed != 0 && i >= surfaceCount();
                const int target = pastEnd ? 0 : i;
                if (target < surfaceCount()) {
                    lists.surfaces[size_t(target)] = right;
                    if (pastEnd) {
                        for (auto& other : lists.gapSegments) {
                            if (other != gap && other->GetChainIndex() == 1) other->SetFirstSurface(right.Get(), 1);
                        }
                    }
                }
            }
            if (patch && patchBody && i >= 0 && i <= surfaceCount()) {
                auto segmentsAt = [&](int index) {
                    std::vector<HevKrTopFilletSegment310*> owners;
                    for (auto& segment : lists.segments) {
                        if (segment->GetAuxiliaryValue() == index) owners.push_back(segment.Get());
                    }
                    return owners;
                };
                bool merged = true;
                switch (joinMode) {
                    case 0: {
                        for (auto& segment : lists.segments) {
                            if (segment->GetAuxiliaryValue() >= i) segment->SetAuxiliaryValue(segment->GetAuxiliaryValue() + 1);
                        }
                        lists.surfaces.insert(lists.surfaces.begin() + i, patch);
                        lists.junctionFlags.insert(lists.junctionFlags.begin() + std::min<int>(i, int(lists.junctionFlags.size())), -2);
                        lists.transitions.insert(lists.transitions.begin() + std::min<int>(i, int(lists.transitions.size())),
                                                 HevKrTopFilletTransition());
                        auto insertAt = [&](std::vector<int>& v, int value) {
                            v.insert(v.begin() + std::min<int>(i, int(v.size())), value);
                        };
                        insertAt(lists.sideCodes, sideCode);
                        insertAt(lists.faceIndices1, support1Index);
                        insertAt(lists.faceIndices2, support2Index);
                        p = i;
                        s = 1;
                        break;
                    }
                    case 1:
                    case 3: {
                        if (i - 1 < 0 || i - 1 >= surfaceCount()) {
                            merged = false;
                            break;
                        }
                        for (auto* owner : segmentsAt(i - 1)) owner->SetAuxiliaryValue(-1);
                        dropSurfaceCounts(lists.surfaces[size_t(i - 1)].Get());
                        lists.surfaces[size_t(i - 1)] = patch;
                        p = i - 1;
                        s = 0;
                        if (joinMode == 3 && i < surfaceCount()) {
                            for (auto* owner : segmentsAt(i)) owner->SetAuxiliaryValue(-1);
                            dropSurfaceCounts(lists.surfaces[size_t(i)].Get());
                            lists.surfaces.erase(lists.surfaces.begin() + i);
                            auto eraseAt = [](auto& v, int k) {
                                if (k >= 0 && k < static_cast<int>(v.size())) v.erase(v.begin() + k);
                            };
                            eraseAt(lists.faceIndices1, i);
                            eraseAt(lists.faceIndices2, i);
                            eraseAt(lists.sideCodes, i);
                            eraseAt(lists.junctionFlags, i - 1);
                            eraseAt(lists.transitions, i - 1);
                            for (auto& segment : lists.segments) {
                                if (segment->GetAuxiliaryValue() > i) {
                                    segment->SetAuxiliaryValue(segment->GetAuxiliaryValue() - 1);
                                }
                            }
                            s = -1;
                        }
                        break;
                    }
                    case 2: {
                        if (i >= surfaceCount()) {
                            merged = false;
                            break;
                        }
                        for (auto* owner : segmentsAt(i)) owner->SetAuxiliaryValue(-1);
                        dropSurfaceCounts(lists.surfaces[size_t(i)].Get());
                        lists.surfaces[size_t(i)] = patch;
                        p = i;
                        s = 0;
                        break;
                    }
                    default:
                        merged = false;
                        break;
                }
                if (merged) {
                    resultSegments += SpanCountU(patch.Get());
                    resultControlPoints += ControlCountU(patch.Get());
                    if (s != 0) shiftRecorded(p, s);
                    lists.patches.emplace_back(patchBody, p);
                    if (p - 1 >= 0 && p - 1 < static_cast<int>(lists.junctionFlags.size())) {
                        lists.junctionFlags[size_t(p - 1)] = -2;
                    }
                    if (p < static_cast<int>(lists.junctionFlags.size())) lists.junctionFlags[size_t(p)] = -2;
                    if (!gap->HasEndFace()) ++gapFailures;
                    if (maxCurvature > 1e-15 && 1.0 / maxCurvature < resultMinimumRadius) {
                        resultMinimumRadius = 1.0 / maxCurvature;
                    }
                } else {
                    p = i;
                    s = 0;
                }
            }
            // Trim curves of the neighbouring surfaces.
            if (leftTrim && joinMode != 1 && joinMode != 3) {
                int target = p - 1;
                if (target < 0 && lists.closed != 0) target = surfaceCount() - 1;
                if (target >= 0) {
                    lists.trimCurves.emplace_back(leftTrim, target);
                    if (patchMade == 0 && target < static_cast<int>(lists.sideCodes.size())) {
                        lists.sideCodes[size_t(target)] = sideCode + 2;
                    }
                }
            }
            if (rightTrim && joinMode != 2 && joinMode != 3) {
                int target = s != 0 ? p + 1 : p;
                if (target >= surfaceCount() && lists.closed != 0) target = 0;
                lists.trimCurves.emplace_back(rightTrim, target);
            }
        } else if (i - 1 >= 0 && i - 1 < static_cast<int>(lists.junctionFlags.size()) &&
                   lists.junctionFlags[size_t(i - 1)] == -2 && i - 1 < static_cast<int>(lists.segments.size())) {
            // The gap stays open: the joint is measured again.
            const int nextIndex = (i >= static_cast<int>(lists.segments.size()) && lists.closed != 0) ? 0 : i;
            if (nextIndex < static_cast<int>(lists.segments.size())) {
                HevKrTopFilletSegment310* a = lists.segments[size_t(i - 1)].Get();
                HevKrTopFilletSegment310* b = lists.segments[size_t(nextIndex)].Get();
                double c = -1, d1 = -1, t1 = -1, n1 = -1, d2 = -1, t2 = -1, n2 = -1, k1 = -1, k2 = -1;
                a->CompareWithNext(b, &c, &d1, &t1, &n1, &d2, &t2, &n2, nullptr, nullptr, &k1, &k2);
                int code = -1;
                if (d1 >= 0.0 && d1 < positionTolerance && d2 >= 0.0 && d2 < positionTolerance) {
                    code = (n1 < normalTolerance && n2 < normalTolerance) ? 1 : 0;
                } else {
                    const int ia = a->GetAuxiliaryValue(), ib = b->GetAuxiliaryValue();
                    if (ia >= 0 && ib >= 0 && ia < surfaceCount() && ib < surfaceCount()) {
                        double distance = -1.0, angle = -1.0;
                        MatchAdjacentSegmentSurfaces(lists.surfaces[size_t(ia)], lists.surfaces[size_t(ib)], a, b,
                                                     &distance, &angle);
                        if (distance >= 0.0 && distance < positionTolerance) {
                            code = (angle >= 0.0 && angle < normalTolerance) ? 1 : 0;
                        }
                    }
                }
                lists.junctionFlags[size_t(i - 1)] = code;
                if (code == -1) ++lists.openCorners;
                if (i - 1 < static_cast<int>(lists.transitions.size())) {
                    lists.transitions[size_t(i - 1)].SetAll(d1, d2, n1, n2, t1, t2, k1, k2);
                }
            }
        }
        lists.gapSegments.erase(lists.gapSegments.begin() + static_cast<long>(pick));
    }
    // A corner whose patch could not meet the asked continuity was closed
    // at the best lower one that it meets: said once for the run.
    if (lowerContinuity) {
        PostErrorMessage("FilletCornerLowerContinuity", kFilletGroup, HevKrMessageWarning);
    }
    if (timer) {
        const double elapsed = timer->GetElapsedSeconds();
        WriteTraceValue(elapsed, " After Triangular     :", true);
        std::printf(" After Triangular     : %10.5f; nGaps:%d  \n", elapsed, gapCount);
    }
    if (displayNormals > 0) {
        for (size_t k = 0; k < lists.surfaces.size(); ++k) {
            const KrxNurbsDiPar& surface = *lists.surfaces[k];
            double u0, u1, v0, v1;
            surface.GetDomain(u0, u1, v0, v1);
            Krx3DPoint point;
            Krx3DVector normal;
            if (!PointAndNormal(surface, 0.5 * (u0 + u1), 0.5 * (v0 + v1), point, normal)) continue;
            HevKrTmpShow::Integer(point, static_cast<int>(k), 1);
            HevKrTmpShow::Arrow(point, normal, 5.0, 1);
        }
    }
}

// ---- stage 8: the improver makes the joints tangent-continuous ----

namespace {

// Whether the improver left the surface as fitted but for rounding: the same
// knots and net, each value within a millionth of a millionth of the largest
// of its kind (far below any tolerance a fit, joint or seam is measured at).
// Such a surface is given back its fitted values, which were measured.
bool MovedByRoundingOnly(const KrxNurbsDiPar& moved, const KrxNurbsDiPar& fitted) {
    if (moved.IsRational() != fitted.IsRational() || moved.GetDimension() != fitted.GetDimension()) return false;
    const auto sameValues = [](const double* a, const double* b, size_t count) {
        double scale = 1.0;
        for (size_t k = 0; k < count; ++k) scale = std::max(scale, std::fabs(b[k]));
        const double within = 1e-12 * scale;
        for (size_t k = 0; k < count; ++k) {
            if (!(std::fabs(a[k] - b[k]) <= within)) return false;
        }
        return true;
    };
    for (const bool u : {true, false}) {
        const KrxKnotVector& a = u ? moved.GetKnotVectorU() : moved.GetKnotVectorV();
        const KrxKnotVector& b = u ? fitted.GetKnotVectorU() : fitted.GetKnotVectorV();
        if (a.GetOrder() != b.GetOrder() || a.GetKnots().size() != b.GetKnots().size() ||
            !sameValues(a.GetKnots().data(), b.GetKnots().data(), b.GetKnots().size())) {
            return false;
        }
    }
    const Krx3AxesArray &a = moved.GetControlArray(), &b = fitted.GetControlArray();
    if (a.GetCount() != b.GetCount() || a.GetCount() <= 0) return false;
    return sameValues(a.GetData(), b.GetData(), size_t(b.GetCount()));
}

// The width of a strip's section at u: the chord between its rails.
double SectionChordAt(const KrxNurbsDiPar& surface, double u) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    const double a[2] = {u, v0}, b[2] = {u, v1};
    Krx3DPoint pa, pb;
    surface.EvaluatePointTo(a, pa);
    surface.EvaluatePointTo(b, pb);
    return pa.DistanceTo(pb);
}

// The improver makes a joint tangent by moving the first three rows of
// control points of each strip beside it; over a strip of few spans those
// rows reach all the way to its other end. Where the strip's section
// shrinks to a point at that end (the upright ball of a box corner run the
// top first, ending where the strips' contacts cross), a move of the
// improver's size there turns the normal by it over the section's width:
// tenths of a degree within a few hundredths of the point, after the fit
// and its rails were measured. Such a strip is given knots first, as many
// as keep those rows off the stretch where its section is narrower than an
// eighth of its widest: the surface is not changed by them, only the reach
// of the improver's moves. They go at that stretch's start and just before
// it, so that the rows keep as much of the strip as they can to spread
// their moves over.
void KeepJointMovesOffPointedEnds(std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                                  const std::vector<int>& junctionFlags, bool closed) {
    constexpr int kRows = 3, kLook = 64;
    constexpr double kPointed = 1.0 / 50.0, kNarrow = 1.0 / 8.0;
    const int n = static_cast<int>(surfaces.size());
    const int flags = static_cast<int>(junctionFlags.size());
    for (int j = 0; j < n; ++j) {
        KrxNurbsDiPar* surface = surfaces[size_t(j)].Get();
        if (surface == nullptr) continue;
        const int before = j > 0 ? j - 1 : (closed ? flags - 1 : -1);
        const int after = j < n - 1 ? j : (closed ? flags - 1 : -1);
        const bool jointAtStart = before >= 0 && before < flags && junctionFlags[size_t(before)] > 0;
        const bool jointAtEnd = after >= 0 && after < flags && junctionFlags[size_t(after)] > 0;
        if (jointAtStart == jointAtEnd) continue;
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        surface->GetDomain(u0, u1, v0, v1);
        if (!(u1 > u0)) continue;
        // The widths at even steps from the joint (k = 0) to the pointed end.
        std::vector<double> widths(kLook + 1, 0.0);
        double widest = 0.0;
        const auto uAt = [&](double share) { return jointAtStart ? u0 + (u1 - u0) * share : u1 - (u1 - u0) * share; };
        for (int k = 0; k <= kLook; ++k) {
            widths[size_t(k)] = SectionChordAt(*surface, uAt(double(k) / kLook));
            widest = std::max(widest, widths[size_t(k)]);
        }
        if (!(widest > 0.0) || !(widths[kLook] < kPointed * widest)) continue;
        // Where the narrow stretch starts: the last step, coming from the
        // pointed end, still as wide as an eighth of the widest.
        int last = kLook;
        while (last > 0 && widths[size_t(last)] < kNarrow * widest) --last;
        if (last <= 0) continue;
        const double reach = double(last) / kLook;
        // The breakpoints strictly between the joint and that start, with
        // their multiplicities: each row reaches one breakpoint further.
        const double scale = 1e-9 * (u1 - u0);
        const auto inside = [&]() {
            const KrxKnotVector& knots = surface->GetKnotVectorU();
            const std::vector<double>& at = knots.GetKnots();
            const std::vector<int>& multiplicities = knots.GetMultiplicities();
            int count = 0;
            for (size_t k = 0; k < at.size() && k < multiplicities.size(); ++k) {
                const double from = jointAtStart ? at[k] - u0 : u1 - at[k];
                if (from > scale && from <= reach * (u1 - u0) + scale) count += multiplicities[k];
            }
            return count;
        };
        for (int k = 0; k < kRows && inside() < kRows; ++k) {
            const double t = uAt(reach * (1.0 - 0.125 * k));
            bool known = false;
            for (const double b : surface->GetKnotVectorU().GetKnots()) known = known || std::fabs(b - t) <= scale;
            if (!known) surface->InsertKnot(t, 1, 0);
        }
    }
}

// The normal curvature of a strip at (u, v) across the section through it
// (in the tangent plane square to the section's direction Sv), its normal
// turned alike `orient`; false where it has no tangent plane.
bool CurvatureAcrossSection(const KrxNurbsDiPar& surface, double u, double v, const Krx3DVector& orient,
                            double& curvature, Krx3DVector* normalOut = nullptr) {
    const double uv[2] = {u, v};
    Krx3DVector su, sv;
    surface.EvaluateFirstTo(uv, su, sv);
    Krx3DVector normal = su.Cross(sv);
    const double length = normal.Length();
    if (!(length > 1e-12 * std::max(1e-300, su.Length() * sv.Length()))) return false;
    normal = normal * (1.0 / length);
    if (orient.Dot(normal) < 0.0) normal = normal * -1.0;
    const Krx3DVector across = normal.Cross(sv);
    if (!(across.Length() > 0.0)) return false;
    if (normalOut != nullptr) *normalOut = normal;
    return FilletNormalCurvature(surface, uv, across * (1.0 / across.Length()), normal, curvature);
}

// A strip fitted through its sections holds them in position only: where
// its curvature along the spine changes fast near an end (a strip rolling
// onto a curvature-continuous round, whose curvature rises from none at its
// contact), the fit levels that change over its first span, and the strip
// leaves its end section bent across as it is a span further in. Bent back
// here: the third row of control points from that end moves along the
// strip's normals, which changes the curvature across the end section (and
// nothing of its points, tangents or normals there), until it is `target`
// at the parameters vs (least squares over the row). Knots put in first
// keep the row within `reach` (a share of the strip's parameter range) of
// the end. The largest distance the strip moved, -1 where it cannot bend so
// (rational or not three-dimensional, too few rows, no tangent plane).
// Each column moves the curvature across the end section over the stretch
// of the section its basis function covers; a strip of a few columns
// across (one span) moves it only in broad waves. Where the fit left the
// curvature wavering along the section (a strip rolling from a flat side
// onto a small curvature-continuous round, its sections crowded beside the
// joint: up to 0.013 either side of none, a tenth of 1 / r being 0.0047),
// least squares over so few columns leaves waves about that bound high.
// With `piecesAcross` above one the strip is given knots across first,
// splitting its section into that many spans (the surface unchanged by
// them), so that its columns reach narrower stretches.
double BendEndCurvature(KrxNurbsDiPar& surface, bool atStart, double reach, const std::vector<double>& vs,
                        const std::vector<double>& target, const Krx3DVector& orient, int piecesAcross = 1) {
    if (surface.IsRational() || surface.GetDimension() != 3 || surface.GetOrderU() < 4 || vs.size() != target.size() ||
        vs.empty()) {
        return -1.0;
    }
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    if (!(u1 > u0)) return -1.0;
    const double end = atStart ? u0 : u1, sense = atStart ? 1.0 : -1.0, span = reach * (u1 - u0);
    const KrxNurbsDiPar before(surface);
    for (const double share : {1.0 / 3.0, 2.0 / 3.0, 1.0}) {
        const double t = end + sense * share * span;
        bool known = false;
        for (const double b : surface.GetKnotVectorU().GetKnots()) known = known || std::fabs(b - t) <= 1e-9 * (u1 - u0);
        if (!known) surface.InsertKnot(t, 1, 0);
    }
    for (int k = 1; k < piecesAcross; ++k) {
        const double t = v0 + (v1 - v0) * k / piecesAcross;
        bool known = false;
        for (const double b : surface.GetKnotVectorV().GetKnots()) known = known || std::fabs(b - t) <= 1e-9 * (v1 - v0);
        if (!known) surface.InsertKnot(t, 1, 1);
    }
    const int rows = surface.GetNumberOfControlPointsU(), columns = surface.GetNumberOfControlPointsV();
    // The rows 0 .. 2 from either end stay apart.
    if (rows < 6 || columns < 2) return -1.0;
    const int row = atStart ? 2 : rows - 3;
    const size_t m = vs.size();
    std::vector<double> now(m, 0.0);
    for (size_t i = 0; i < m; ++i) {
        if (!CurvatureAcrossSection(surface, end, vs[i], orient, now[i])) return -1.0;
    }
    // Each column's move by its unit normal (the strip's at the column's
    // Greville point of the end section) changes the curvatures linearly.
    const KrxKnotVector& knotsV = surface.GetKnotVectorV();
    std::vector<Krx3DVector> directions(static_cast<size_t>(columns));
    std::vector<double> response(size_t(columns) * m, 0.0);
    for (int c = 0; c < columns; ++c) {
        const double vc = std::clamp(knotsV.GetGrevilleAbscissa(c), v0, v1);
        double ignored = 0.0;
        if (!CurvatureAcrossSection(surface, end, vc, orient, ignored, &directions[size_t(c)])) return -1.0;
        KrxNurbsDiPar moved(surface);
        Krx3DPoint p;
        moved.GetControlPoint(row, c, p);
        moved.SetControlPoint(row, c, p + directions[size_t(c)]);
        for (size_t i = 0; i < m; ++i) {
            double k = 0.0;
            if (!CurvatureAcrossSection(moved, end, vs[i], orient, k)) return -1.0;
            response[size_t(c) * m + i] = k - now[i];
        }
    }
    // Normal equations, with a trace-relative ridge that keeps columns no
    // sample sees at rest.
    const int n = columns;
    std::vector<double> a(size_t(n * n), 0.0), b(size_t(n), 0.0);
    double trace = 0.0;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            double sum = 0.0;
            for (size_t i = 0; i < m; ++i) sum += response[size_t(r) * m + i] * response[size_t(c) * m + i];
            a[size_t(r * n + c)] = sum;
        }
        for (size_t i = 0; i < m; ++i) b[size_t(r)] += response[size_t(r) * m + i] * (target[i] - now[i]);
        trace += a[size_t(r * n + r)];
    }
    if (!(trace > 0.0)) return -1.0;
    for (int r = 0; r < n; ++r) a[size_t(r * n + r)] += 1e-12 * trace;
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r) {
            if (std::fabs(a[size_t(r * n + c)]) > std::fabs(a[size_t(pivot * n + c)])) pivot = r;
        }
        if (!(std::fabs(a[size_t(pivot * n + c)]) > 0.0)) return -1.0;
        if (pivot != c) {
            for (int k = 0; k < n; ++k) std::swap(a[size_t(c * n + k)], a[size_t(pivot * n + k)]);
            std::swap(b[size_t(c)], b[size_t(pivot)]);
        }
        for (int r = c + 1; r < n; ++r) {
            const double f = a[size_t(r * n + c)] / a[size_t(c * n + c)];
            for (int k = c; k < n; ++k) a[size_t(r * n + k)] -= f * a[size_t(c * n + k)];
            b[size_t(r)] -= f * b[size_t(c)];
        }
    }
    std::vector<double> move(size_t(n), 0.0);
    for (int r = n - 1; r >= 0; --r) {
        double sum = b[size_t(r)];
        for (int k = r + 1; k < n; ++k) sum -= a[size_t(r * n + k)] * move[size_t(k)];
        move[size_t(r)] = sum / a[size_t(r * n + r)];
        if (!std::isfinite(move[size_t(r)])) return -1.0;
    }
    for (int c = 0; c < columns; ++c) {
        Krx3DPoint p;
        surface.GetControlPoint(row, c, p);
        surface.SetControlPoint(row, c, p + directions[size_t(c)] * move[size_t(c)]);
    }
    // How far it moved: over the reach of the row, densely.
    double largest = 0.0;
    for (int i = 0; i <= 32; ++i) {
        const double u = end + sense * span * i / 32.0;
        for (int j = 0; j <= 16; ++j) {
            const double uv[2] = {u, v0 + (v1 - v0) * j / 16.0};
            Krx3DPoint p, q;
            surface.EvaluatePointTo(uv, p);
            before.EvaluatePointTo(uv, q);
            largest = std::max(largest, p.DistanceTo(q));
        }
    }
    return largest;
}

// The largest normal curvature of a strip's section at u, at 201 points.
double LargestSectionCurvature(const KrxNurbsDiPar& s, double u) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    s.GetDomain(u0, u1, v0, v1);
    double largest = 0.0;
    for (int i = 0; i <= 200; ++i) {
        const double uv[2] = {u, v0 + (v1 - v0) * i / 200.0};
        Krx3DVector su, sv;
        s.EvaluateFirstTo(uv, su, sv);
        Krx3DVector normal = su.Cross(sv);
        if (!(normal.Length() > 0.0) || !(sv.Length() > 0.0)) continue;
        normal = normal * (1.0 / normal.Length());
        double k = 0.0;
        if (FilletNormalCurvature(s, uv, sv * (1.0 / sv.Length()), normal, k)) largest = std::max(largest, std::fabs(k));
    }
    return largest;
}


}  // namespace

namespace {

// The rows across a joint: the last two of `first` (along U) and the first
// two of `second`, their joint rows shared. Where the improver left two
// strips apart in their normals across the joint, the cross vectors of
// the adapted strip's first span are laid along its neighbour's, each
// projected onto the neighbour's line (the least move of that point): the
// two surfaces' derivatives across the joint then lie along each other's
// wherever the neighbour's cross vectors run parallel (a straight strip: a
// cylinder's upright rows), and nearly so where they turn slowly. Answers
// the strip as adapted, or false where the rows cannot be laid so (unequal
// rows, rational, a cross vector turned back).
bool LaidAlongNeighbour(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second, bool adaptSecond,
                        KrxNurbsDiPar& adapted) {
    if (first.IsRational() || second.IsRational() || first.GetDimension() != 3 || second.GetDimension() != 3)
        return false;
    const int nv = first.GetNumberOfControlPointsV();
    const int lastU = first.GetNumberOfControlPointsU() - 1;
    if (nv < 2 || nv != second.GetNumberOfControlPointsV() || lastU < 1 || second.GetNumberOfControlPointsU() < 2 ||
        !first.GetKnotVectorV().IsEqualWithTolerance(second.GetKnotVectorV(), 1e-9)) {
        return false;
    }
    adapted = adaptSecond ? second : first;
    for (int k = 0; k < nv; ++k) {
        Krx3DPoint f0, f1, s0, s1;
        first.GetControlPoint(lastU - 1, k, f0);
        first.GetControlPoint(lastU, k, f1);
        second.GetControlPoint(0, k, s0);
        second.GetControlPoint(1, k, s1);
        const Krx3DVector along = adaptSecond ? f1 - f0 : s1 - s0;
        const Krx3DVector own = adaptSecond ? s1 - s0 : f1 - f0;
        const double length = along.Length();
        if (!(length > 1e-12) || !(own.Length() > 1e-12)) continue;
        const Krx3DVector unit = along * (1.0 / length);
        const double share = own.Dot(unit);
        if (!(share > 0.0)) return false;
        if (adaptSecond) {
            adapted.SetControlPoint(1, k, s0 + unit * share);
        } else {
            adapted.SetControlPoint(lastU - 1, k, f1 - unit * share);
        }
    }
    return true;
}

// The farthest a surface moved from `before` at the same parameters.
double MovedFrom(const KrxNurbsDiPar& after, const KrxNurbsDiPar& before) {
    double U0, U1, V0, V1;
    before.GetDomain(U0, U1, V0, V1);
    double moved = 0.0;
    for (int a = 0; a <= 200; ++a) {
        for (int b = 0; b <= 16; ++b) {
            const double u = U0 + (U1 - U0) * a / 200.0, v = V0 + (V1 - V0) * b / 16.0;
            moved = std::max(moved, fillet_surface::PointOf(after, u, v).DistanceTo(fillet_surface::PointOf(before, u, v)));
        }
    }
    return moved;
}

}  // namespace

void HevKrTopFilletOperator310::ImproveJoints(RunLists& lists) {
    improvedJoints.clear();
    if (lists.surfaces.size() < 2) return;
    HevKrRefPtr<KrxNDiParsC0ToG1> improver;
    CreateNDiParsC0ToG1(improver, config, normalTolerance, initialAngleTolerance, 4);
    if (!improver) return;
    std::vector<int> flags;
    for (const HevKrTopFilletTransition& t : lists.transitions) {
        flags.push_back((curvatureTolerance < t.firstCurvatureDifference ||
                         curvatureTolerance < t.secondCurvatureDifference)
                            ? 0
                            : 1);
    }
    std::vector<KrxNurbsDiPar*> surfaces;
    for (auto& s : lists.surfaces) surfaces.push_back(s.Get());
    // The surfaces as fitted and measured, to tell which the improver moves.
    std::vector<KrxNurbsDiPar> fitted;
    fitted.reserve(lists.surfaces.size());
    for (auto& s : lists.surfaces) fitted.push_back(*s);
    std::vector<int> codes = lists.junctionFlags;
    // The joints beside a standing ball's sphere are left as they are (its
    // sides meet the strips' end sections already), measured below by feet.
    const int surfaceTotal = static_cast<int>(lists.surfaces.size());
    auto besideSphere = [&](int j) {
        if (surfaceTotal == 0 || j < 0) return false;
        const KrxNurbsDiPar* here = lists.surfaces[size_t(j % surfaceTotal)].Get();
        const KrxNurbsDiPar* next = lists.surfaces[size_t((j + 1) % surfaceTotal)].Get();
        for (const auto& sphere : lists.exactSpheres) {
            if (sphere.Get() == here || sphere.Get() == next) return true;
        }
        return false;
    };
    for (size_t j = 0; j < codes.size(); ++j) {
        if (codes[j] > 0 && besideSphere(static_cast<int>(j))) codes[j] = -1;
    }
    const std::vector<int> sphereCodes = codes;
    double deviation = improver->Run(1, lists.closed != 0, codes, surfaces, orderDefMode == -1, &flags, false);
    resultInternalNormalDeviation = deviation;
    bool hooked = false;
    if (deviation > normalTolerance) {
        if (resultMinimumRadius < 1.0) {
            hooked = true;
            ImproverHook(0, lists.surfaces);
            surfaces.clear();
            for (auto& s : lists.surfaces) surfaces.push_back(s.Get());
        }
        improver->SetMode(1);
        improver->SetTolerances(normalTolerance, normalTolerance);
        codes = sphereCodes;
        deviation = improver->Run(1, lists.closed != 0, codes, surfaces, false, &flags, false);
        resultInternalNormalDeviation = deviation;
        if (hooked) ImproverHook(1, lists.surfaces);
    }
    // Joints the improver left turned beyond the tolerance at tangent
    // continuity: the strip on one side has its first span's cross vectors
    // laid along the other's (a strip rising from an upright cylinder onto
    // the top's rounds, its first sections swinging fast, stays turned a
    // few tenths of a degree from the cylinder at the middle of the section
    // whatever the improver's weights). Kept where that brings the joint
    // within the tolerance and moves the strip by no more than the
    // tolerance asked (measured on the surface; its rails are measured
    // again against the supports after the trims and the join).
    std::vector<double> laidAngles(sphereCodes.size(), -1.0);
    if (deviation > normalTolerance && support1Continuity == 1 && support2Continuity == 1) {
        const double asked = askedApproxTolerance > 0.0 ? askedApproxTolerance : approxTolerance;
        const size_t count = lists.surfaces.size();
        const auto measure = [](KrxNurbsDiPar& a, KrxNurbsDiPar& b, double& gap, double& angle) {
            double curvatureDifference = 0.0;
            return MeasureEdgeDeviation(a, b, gap, angle, curvatureDifference, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, false, false);
        };
        // The two strips of joint j, false where it is not measured.
        const auto jointAt = [&](size_t j, KrxNurbsDiPar*& first, KrxNurbsDiPar*& second) {
            if (sphereCodes[j] <= 0 || (j + 1 >= count && lists.closed == 0)) return false;
            first = lists.surfaces[j].Get();
            second = lists.surfaces[(j + 1) % count].Get();
            return first != nullptr && second != nullptr && first != second;
        };
        bool laid = false;
        for (size_t j = 0; j < sphereCodes.size() && j < count; ++j) {
            KrxNurbsDiPar *first = nullptr, *second = nullptr;
            if (!jointAt(j, first, second)) continue;
            double gap = 0.0, angle = 0.0;
            if (!measure(*first, *second, gap, angle) || !(angle > normalTolerance) || !(gap <= 0.1 * asked)) continue;
            double bestMove = 0.0, bestAngle = 0.0;
            int bestSide = 0;
            KrxNurbsDiPar kept;
            for (const bool adaptSecond : {true, false}) {
                KrxNurbsDiPar adapted;
                if (!LaidAlongNeighbour(*first, *second, adaptSecond, adapted)) continue;
                const double moved = MovedFrom(adapted, adaptSecond ? *second : *first);
                if (!(moved <= asked)) continue;
                double g = 0.0, a = 0.0;
                const bool measured = adaptSecond ? measure(*first, adapted, g, a) : measure(adapted, *second, g, a);
                if (!measured || !(a <= normalTolerance) || !(g <= 0.1 * asked)) continue;
                if (bestSide == 0 || moved < bestMove) {
                    bestMove = moved;
                    bestAngle = a;
                    bestSide = adaptSecond ? 2 : 1;
                    kept = adapted;
                }
            }
            if (bestSide == 0) continue;
            (bestSide == 2 ? *second : *first) = kept;
            laidAngles[j] = bestAngle;
            laid = true;
        }
        if (laid) {
            double widest = 0.0;
            for (size_t j = 0; j < sphereCodes.size() && j < count; ++j) {
                KrxNurbsDiPar *first = nullptr, *second = nullptr;
                if (!jointAt(j, first, second)) continue;
                double gap = 0.0, angle = 0.0;
                if (measure(*first, *second, gap, angle)) widest = std::max(widest, angle);
            }
            deviation = widest;
            resultInternalNormalDeviation = deviation;
        }
    }
    // The gap between the fitted strips at joint j, along the section (none
    // after an open chain's last strip).
    const auto fittedGap = [&](size_t j) {
        const size_t count = std::min(lists.surfaces.size(), fitted.size());
        if (j + 1 >= count && !(lists.closed != 0 && count > 1 && j + 1 == count)) return 0.0;
        const KrxNurbsDiPar& a = fitted[j];
        const KrxNurbsDiPar& b = fitted[(j + 1) % count];
        double A0, A1, AV0, AV1, B0, B1, BV0, BV1;
        a.GetDomain(A0, A1, AV0, AV1);
        b.GetDomain(B0, B1, BV0, BV1);
        double gap = 0.0;
        for (int k = 0; k <= 16; ++k) {
            gap = std::max(gap, fillet_surface::PointOf(a, A1, AV0 + (AV1 - AV0) * k / 16.0)
                                    .DistanceTo(fillet_surface::PointOf(b, B0, BV0 + (BV1 - BV0) * k / 16.0)));
        }
        return gap;
    };
    // A strip the improver moved off its fit by more than the tolerance
    // leaves, with the fit's own deviation, is no longer the ball's fillet
    // within the tolerance, though every joint and seam measure within
    // theirs: a box corner's upright strip rising from the cylinder between
    // the sides onto the top's rounds starts a few tenths of a degree turned
    // from the cylinder as fitted (its sections swing fast there), and the
    // improver turned it by moving its rows over the first spans, 0.002 to
    // 0.005 off the ball at a tolerance of 0.001. Such a strip is made from
    // its fit again: a knot close to each of its joints shortens its first
    // span there (the surface unchanged by it), its joint row is put on its
    // neighbour's and its next row laid along the neighbour's cross vectors
    // (LaidAlongNeighbour): the turn the improver spread over the spans is
    // taken up within that short span, and the strip moves by the turn
    // times the span's length. The widest span that brings each of its
    // joints within the tolerances, the strip moved no more than the
    // tolerance leaves beyond its fit's distance from its sections (at the
    // rails and across them), is kept. Where none does, the improver's strip
    // stays, measured below. A ring's strips, closed round their
    // own chain, are left to the improver as those checks leave them.
    double remadeFarthest = 0.0;
    Krx3DPoint remadeFarAt;
    if (support1Continuity == 1 && support2Continuity == 1 && !narrowedBallTry && lists.closed == 0 &&
        lists.surfaces.size() >= 2) {
        const double asked = askedApproxTolerance > 0.0 ? askedApproxTolerance : approxTolerance;
        const size_t count = std::min(lists.surfaces.size(), fitted.size());
        const auto fitDeviationOf = [&](const KrxNurbsDiPar* surface) {
            for (const auto& [fit, position] : lists.fitPositions) {
                if (fit.Get() == surface) return position;
            }
            return -1.0;
        };
        const auto measured = [&](size_t j) {
            return j < sphereCodes.size() && sphereCodes[j] > 0 && j + 1 < count;
        };
        // How far strip j's fit lies from its sections at the rails and
        // across them (-1 where either is unknown): a move of the strip
        // beyond the tolerance less that may take it off the fillet.
        const auto distanceOf = [&](size_t j) {
            const KrxNurbsDiPar* surface = lists.surfaces[j].Get();
            const double deviation = fitDeviationOf(surface);
            double across = -1.0;
            for (const auto& [fit, distance] : lists.fitAcross) {
                if (fit.Get() == surface) across = distance;
            }
            return deviation >= 0.0 && across >= 0.0 ? std::max(deviation, across) : -1.0;
        };
        const auto movedBeyond = [&](size_t j, double bound) {
            const KrxNurbsDiPar* surface = lists.surfaces[j].Get();
            return surface != nullptr && !ControlNetMovedAtMost(*surface, fitted[j], bound) &&
                   MovedFrom(*surface, fitted[j]) > bound;
        };
        for (size_t j = 0; j < count; ++j) {
            KrxNurbsDiPar* surface = lists.surfaces[j].Get();
            const double distance = distanceOf(j);
            if (surface == nullptr || surface->IsRational() || !(distance >= 0.0)) continue;
            const double budget = asked - distance;
            if (!movedBeyond(j, std::max(budget, 0.0))) continue;
            // Its joints: (joint index, neighbour, whether the joint is at
            // the strip's start).
            struct Side {
                size_t joint, neighbour;
                bool atStart;
            };
            std::vector<Side> sides;
            if (j > 0 && measured(j - 1)) sides.push_back({j - 1, j - 1, true});
            if (measured(j)) sides.push_back({j, j + 1, false});
            bool usable = !sides.empty() && budget > 0.0;
            for (const Side& side : sides) {
                const KrxNurbsDiPar* other = lists.surfaces[side.neighbour].Get();
                const double otherDistance = distanceOf(side.neighbour);
                usable = usable && other != nullptr && other != surface && !other->IsRational() &&
                         otherDistance >= 0.0 && otherDistance < asked && !movedBeyond(side.neighbour, asked - otherDistance);
            }
            double U0, U1, V0, V1;
            fitted[j].GetDomain(U0, U1, V0, V1);
            bool kept = false;
            for (const double share : {1.0 / 8.0, 1.0 / 16.0, 1.0 / 32.0, 1.0 / 64.0, 1.0 / 128.0, 1.0 / 256.0}) {
                if (!usable) break;
                KrxNurbsDiPar candidate(fitted[j]);
                for (const Side& side : sides) {
                    candidate.InsertKnot(side.atStart ? U0 + share * (U1 - U0) : U1 - share * (U1 - U0), 1, 0);
                }
                bool laid = true;
                for (const Side& side : sides) {
                    const KrxNurbsDiPar& other = *lists.surfaces[side.neighbour];
                    if (candidate.GetNumberOfControlPointsV() != other.GetNumberOfControlPointsV()) {
                        laid = false;
                        break;
                    }
                    // The joint row on the neighbour's.
                    const int row = side.atStart ? 0 : candidate.GetNumberOfControlPointsU() - 1;
                    const int otherRow = side.atStart ? other.GetNumberOfControlPointsU() - 1 : 0;
                    for (int c = 0; c < candidate.GetNumberOfControlPointsV(); ++c) {
                        Krx3DPoint p;
                        other.GetControlPoint(otherRow, c, p);
                        candidate.SetControlPoint(row, c, p);
                    }
                    KrxNurbsDiPar adapted;
                    laid = side.atStart ? LaidAlongNeighbour(other, candidate, true, adapted)
                                        : LaidAlongNeighbour(candidate, other, false, adapted);
                    if (!laid) break;
                    candidate = adapted;
                }
                if (!laid || !(MovedFrom(candidate, fitted[j]) <= budget)) continue;
                bool within = true;
                std::vector<double> angles;
                for (const Side& side : sides) {
                    KrxNurbsDiPar& other = *lists.surfaces[side.neighbour];
                    double gap = 0.0, angle = 0.0, curvatureDifference = 0.0;
                    const bool ok = side.atStart
                                        ? MeasureEdgeDeviation(other, candidate, gap, angle, curvatureDifference, nullptr,
                                                               nullptr, nullptr, nullptr, nullptr, false, false)
                                        : MeasureEdgeDeviation(candidate, other, gap, angle, curvatureDifference,
                                                               nullptr, nullptr, nullptr, nullptr, nullptr, false, false);
                    within = within && ok && angle <= normalTolerance && gap <= 0.1 * asked;
                    angles.push_back(angle);
                }
                if (!within) continue;
                for (size_t k = 0; k < sides.size(); ++k) laidAngles[sides[k].joint] = angles[k];
                *surface = candidate;
                kept = true;
                break;
            }
            if (!kept) {
                // Not remade: where the improver moved the strip off its fit
                // by more than the tolerance beyond the fit's own distance
                // from its sections (and what closing the fitted gaps at its
                // joints takes), it lies off the fillet by more than the
                // tolerance there, and the run is refused there. A box
                // corner's upright strip over the top's rounds, fitted 0.001
                // off its sections beside the cylinder (few spans where its
                // sections swing fastest) and turned 0.35 degrees from it,
                // was moved 0.003 so and answered as success.
                const double closing = std::max(j > 0 ? fittedGap(j - 1) : 0.0, fittedGap(j));
                double U0m, U1m, V0m, V1m;
                surface->GetDomain(U0m, U1m, V0m, V1m);
                for (int a = 0; a <= 64; ++a) {
                    for (int b = 0; b <= 8; ++b) {
                        double foot[2] = {U0m + (U1m - U0m) * a / 64.0, V0m + (V1m - V0m) * b / 8.0};
                        const Krx3DPoint p = fillet_surface::PointOf(*surface, foot[0], foot[1]);
                        const double off = fitted[j].ClosestPoint(p, foot, true) - std::max(distance, 0.0) - closing;
                        if (off > asked && off > remadeFarthest) {
                            remadeFarthest = off;
                            remadeFarAt = p;
                        }
                    }
                }
                continue;
            }
            double widest = 0.0;
            for (size_t k = 0; k + 1 < count; ++k) {
                if (!measured(k)) continue;
                double gap = 0.0, angle = 0.0, curvatureDifference = 0.0;
                if (MeasureEdgeDeviation(*lists.surfaces[k], *lists.surfaces[k + 1], gap, angle,
                                         curvatureDifference, nullptr, nullptr, nullptr, nullptr, nullptr, false,
                                         false)) {
                    widest = std::max(widest, angle);
                }
            }
            deviation = widest;
            resultInternalNormalDeviation = deviation;
        }
    }
    // A surface the improver moved by rounding only keeps its fitted values:
    // those were measured, and its rails need no new measure below.
    for (size_t j = 0; j < lists.surfaces.size() && j < fitted.size(); ++j) {
        KrxNurbsDiPar* surface = lists.surfaces[j].Get();
        if (surface != nullptr && !surface->IsEqual(fitted[j], 0.0) && MovedByRoundingOnly(*surface, fitted[j])) {
            *surface = fitted[j];
        }
    }
    // The improver makes the strips tangent by moving their rows. In a try
    // with the ball narrowed over a hole (Run), a strip whose sections
    // swing round a support's edge faster than its neighbour's there (a
    // leaning corner's foot rolling from a flat side onto the upright
    // fillet) meets it, as fitted, turned against it by tens of degrees,
    // and the improver moves both ten and more times the tolerance off
    // their fits, and so off the fillet, while every joint and seam then
    // measures within the tolerances. Such a try is refused where a strip
    // moved farthest, beyond what closing the gaps at its joints takes, by
    // more than five times the tolerance asked (the fits lie within it of
    // the fillet; the improver's moves that only close up fits are within
    // a few times it).
    // With the ball as asked at tangent continuity each strip is fitted to
    // the rolling ball's fillet, and is held to the same bound (a leaning
    // corner's foot rolling onto the upright fillet was moved so by 0.2,
    // every joint then measuring tangent). At curvature continuity the
    // strips are bent off the ball's arc and are not measured so here.
    stripsMovedFar = remadeFarthest > 0.0;
    if (stripsMovedFar) stripsMovedAt = remadeFarAt;
    const bool tangentAsAsked =
        !narrowedBallTry && support1Continuity < 2 && support2Continuity < 2;
    if (narrowedBallTry || tangentAsAsked) {
        const double asked = askedApproxTolerance > 0.0 ? askedApproxTolerance : approxTolerance;
        const double allowed = 5.0 * asked;
        const size_t count = std::min(lists.surfaces.size(), fitted.size());
        double farthest = 0.0;
        for (size_t j = 0; j < count; ++j) {
            KrxNurbsDiPar* surface = lists.surfaces[j].Get();
            if (surface == nullptr || surface->IsEqual(fitted[j], 0.0)) continue;
            double U0, U1, V0, V1;
            surface->GetDomain(U0, U1, V0, V1);
            // A point moves no farther from the fitted strip than from its
            // own fitted point: only strips moved so far are measured. With
            // the fit's knots and weights kept, no point moves farther than
            // the control point that moved most (the basis sums to one), and
            // most strips are settled by that alone.
            if (ControlNetMovedAtMost(*surface, fitted[j], allowed)) continue;
            double sameParameters = 0.0;
            for (int a = 0; a <= 64 && !(sameParameters > allowed); ++a) {
                for (int b = 0; b <= 8; ++b) {
                    const double u = U0 + (U1 - U0) * a / 64.0, v = V0 + (V1 - V0) * b / 8.0;
                    sameParameters = std::max(sameParameters, fillet_surface::PointOf(*surface, u, v).DistanceTo(
                                                                  fillet_surface::PointOf(fitted[j], u, v)));
                }
            }
            if (!(sameParameters > allowed)) continue;
            const double closing = std::max(j > 0 || lists.closed != 0 ? fittedGap((j + count - 1) % count) : 0.0,
                                            fittedGap(j));
            for (int a = 0; a <= 64; ++a) {
                for (int b = 0; b <= 8; ++b) {
                    double foot[2] = {U0 + (U1 - U0) * a / 64.0, V0 + (V1 - V0) * b / 8.0};
                    const Krx3DPoint p = fillet_surface::PointOf(*surface, foot[0], foot[1]);
                    const double off = fitted[j].ClosestPoint(p, foot, true) - closing;
                    if (off > allowed && off > farthest) {
                        farthest = off;
                        stripsMovedAt = p;
                        stripsMovedFar = true;
                    }
                }
            }
        }
    }
    // With the ball as asked at tangent continuity the result must be the
    // ball's fillet within the tolerance asked. Where the improver turned
    // two strips to meet tangentially and a strip moved farthest on its end
    // section at that joint, the section is one the fit was made through,
    // lying within the fit's deviation of the fillet: the strip's point
    // there lies off the fillet by at least its move less that deviation,
    // less what closing the fitted gaps at its joints takes. Beyond the
    // tolerance, the run is refused there (a leaning corner's foot rolling
    // off the upright fillet was moved 0.011 at such a joint, under the
    // bound above, and handed out 0.011 off the ball at a tolerance of
    // 0.01). Elsewhere along a strip the fit may lie farther off between
    // its sections, and the move says nothing sure. A ring's strips meet
    // round their own chain, its last strip's end joined to the first's (a
    // ring round a tilted branch, split by the main pipe's seam beside the
    // acute side, had a strip moved 0.017 there and was handed out 0.017
    // off the ball); Run makes a refused run again with closer fits.
    if (tangentAsAsked && !stripsMovedFar) {
        const bool ring = lists.closed != 0;
        const double asked = askedApproxTolerance > 0.0 ? askedApproxTolerance : approxTolerance;
        const size_t count = std::min(lists.surfaces.size(), fitted.size());
        for (size_t j = 0; j < count && !stripsMovedFar; ++j) {
            KrxNurbsDiPar* surface = lists.surfaces[j].Get();
            if (surface == nullptr || surface->IsEqual(fitted[j], 0.0)) continue;
            double fitDeviation = -1.0;
            for (const auto& [fit, position] : lists.fitPositions) {
                if (fit.Get() == surface) fitDeviation = position;
            }
            if (!(fitDeviation >= 0.0)) continue;
            // No strip moved by less than the tolerance beyond its fit's
            // deviation is refused: those are left unmeasured.
            const double room = asked + fitDeviation;
            if (ControlNetMovedAtMost(*surface, fitted[j], room)) continue;
            double U0, U1, V0, V1;
            surface->GetDomain(U0, U1, V0, V1);
            double sameParameters = 0.0;
            for (int a = 0; a <= 64 && !(sameParameters > room); ++a) {
                for (int b = 0; b <= 8; ++b) {
                    const double u = U0 + (U1 - U0) * a / 64.0, v = V0 + (V1 - V0) * b / 8.0;
                    sameParameters = std::max(sameParameters, fillet_surface::PointOf(*surface, u, v).DistanceTo(
                                                                  fillet_surface::PointOf(fitted[j], u, v)));
                }
            }
            if (!(sameParameters > room)) continue;
            double farthest = 0.0;
            Krx3DPoint at;
            int farthestRow = -1;
            for (int a = 0; a <= 64; ++a) {
                for (int b = 0; b <= 8; ++b) {
                    double foot[2] = {U0 + (U1 - U0) * a / 64.0, V0 + (V1 - V0) * b / 8.0};
                    const Krx3DPoint p = fillet_surface::PointOf(*surface, foot[0], foot[1]);
                    // Either distance bounds the move from above.
                    const double off = std::min(fitted[j].ClosestPoint(p, foot, true),
                                                p.DistanceTo(fillet_surface::PointOf(fitted[j], foot[0], foot[1])));
                    if (off > farthest) farthest = off, at = p, farthestRow = a;
                }
            }
            // Moved farthest on an end section where it meets a neighbour
            // the improver moved too.
            const bool before = farthestRow == 0 && (j > 0 || (ring && count > 1));
            const bool after = farthestRow == 64 && (j + 1 < count || (ring && count > 1));
            const size_t neighbour = before ? (j + count - 1) % count : (j + 1) % count;
            const bool atMovedJoint = (before || after) && lists.surfaces[neighbour] &&
                                      !lists.surfaces[neighbour]->IsEqual(fitted[neighbour], 0.0);
            const double closing =
                std::max(j > 0 || ring ? fittedGap((j + count - 1) % count) : 0.0, fittedGap(j));
            if (atMovedJoint && farthest - closing - fitDeviation > asked) {
                stripsMovedFar = true;
                stripsMovedAt = at;
            }
        }
    }
    // Refused (RunOnce): no joint is bent to meet its curvatures either.
    if (stripsMovedFar) return;
    // Asked for curvature continuity, the strips beside a joint whose
    // curvatures across it part by more than the run allows are bent to
    // meet there (BendEndCurvature). An exact strip takes its supports'
    // curvatures at its rails, in every direction: of the two strips, the
    // one whose curvatures across the joint at its rails lie farther from
    // its supports' is bent to the other's. Of the reaches that bring the
    // joint within the bound while the strip moves by less than a tenth of
    // the tolerance, the one whose rails then follow their supports'
    // curvatures closest over the stretch a bend may reach is kept; where
    // none does, the strip stays as it was.
    if (support1Continuity >= 2 || support2Continuity >= 2) {
        const int count = static_cast<int>(lists.surfaces.size());
        auto special = [&](int index) {
            for (const auto& p : lists.patches) if (p.second == index) return true;
            for (const auto& c : lists.cutStrips) if (c.second == index) return true;
            for (const auto& t : lists.trimCurves) if (t.second == index) return true;
            return false;
        };
        // The normal curvature in `direction` of the support of strip
        // `index` nearest p (within ten times the tolerance), its normal
        // turned alike `normal`; false where none is found.
        auto supportCurvature = [&](int index, const Krx3DPoint& p, const Krx3DVector& direction,
                                    const Krx3DVector& normal, double& curvature) {
            if (lists.segments.size() != size_t(count) || !lists.segments[size_t(index)]) return false;
            HevKrRefPtr<KrxNurbsDiPar> first, second;
            lists.segments[size_t(index)]->GetSupportSurfaces(first, second);
            double nearest = -1.0;
            for (const HevKrRefPtr<KrxNurbsDiPar>& support : {first, second}) {
                if (!support) continue;
                double foot[2] = {0.0, 0.0};
                const double distance = support->ClosestPoint(p, foot, false);
                if (!(distance >= 0.0) || !(distance <= 10.0 * approxTolerance)) continue;
                if (nearest >= 0.0 && distance >= nearest) continue;
                Krx3DVector fu, fv;
                support->EvaluateFirstTo(foot, fu, fv);
                Krx3DVector n = fu.Cross(fv);
                if (!(n.Length() > 0.0)) continue;
                n = n * (1.0 / n.Length());
                if (n.Dot(normal) < 0.0) n = n * -1.0;
                double k = 0.0;
                if (!FilletNormalCurvature(*support, foot, direction, n, k)) continue;
                nearest = distance;
                curvature = k;
            }
            return nearest >= 0.0;
        };
        // How far a strip's curvatures at its rails lie from its supports':
        // across its section at the end u (summed over both rails), or
        // along the rails over the stretch from u by `reach` of the strip
        // (the largest, at 24 steps); -1 where not measured.
        auto railMiss = [&](int index, const KrxNurbsDiPar& strip, bool atStart, double reach) {
            double U0, U1, V0, V1;
            strip.GetDomain(U0, U1, V0, V1);
            double miss = 0.0;
            const int steps = reach > 0.0 ? 24 : 0;
            for (int s = reach > 0.0 ? 1 : 0; s <= steps; ++s) {
                const double share = steps > 0 ? reach * s / steps : 0.0;
                const double u = atStart ? U0 + share * (U1 - U0) : U1 - share * (U1 - U0);
                double sum = 0.0;
                for (const double v : {V0, V1}) {
                    const double uv[2] = {u, v};
                    Krx3DVector su, sv, normal;
                    double across = 0.0;
                    if (!CurvatureAcrossSection(strip, u, v, Krx3DVector(0, 0, 0), across, &normal)) return -1.0;
                    strip.EvaluateFirstTo(uv, su, sv);
                    Krx3DVector direction = reach > 0.0 ? su : normal.Cross(sv);
                    if (!(direction.Length() > 0.0)) return -1.0;
                    direction = direction * (1.0 / direction.Length());
                    double kStrip = across, kSupport = 0.0;
                    if (reach > 0.0 && !FilletNormalCurvature(strip, uv, direction, normal, kStrip)) return -1.0;
                    if (!supportCurvature(index, fillet_surface::PointOf(strip, u, v), direction, normal, kSupport)) return -1.0;
                    if (reach > 0.0) {
                        miss = std::max(miss, std::fabs(kStrip - kSupport));
                    } else {
                        sum += std::fabs(kStrip - kSupport);
                    }
                }
                if (!(reach > 0.0)) miss = sum;
            }
            return miss;
        };
        constexpr double kReaches[] = {1.0 / 64.0, 1.0 / 32.0, 1.0 / 16.0, 1.0 / 8.0};
        double bentExcess = 0.0;
        const double ball = GetMaxRadius() > 0.0 ? 1.0 / GetMaxRadius() : 0.0;
        for (size_t j = 0; j < lists.junctionFlags.size(); ++j) {
            const int i = static_cast<int>(j), k = (i + 1) % std::max(1, count);
            if (lists.junctionFlags[j] <= 0 || besideSphere(i) || i >= count || k == i) continue;
            if ((k == 0 && lists.closed == 0) || special(i) || special(k)) continue;
            if (!lists.surfaces[size_t(i)] || !lists.surfaces[size_t(k)]) continue;
            KrxNurbsDiPar& a = *lists.surfaces[size_t(i)];
            KrxNurbsDiPar& b = *lists.surfaces[size_t(k)];
            double A0, A1, AV0, AV1, B0, B1, BV0, BV1;
            a.GetDomain(A0, A1, AV0, AV1);
            b.GetDomain(B0, B1, BV0, BV1);
            if (!(fillet_surface::PointOf(a, A1, AV0).DistanceTo(fillet_surface::PointOf(a, A1, AV1)) > 0.1 * GetMaxRadius())) continue;
            Krx3DPoint worst;
            const double apart = JointCurvatureByFeet(lists, i, &worst, 1e-3);
            const double bound =
                jointCurvatureShare * std::max({LargestSectionCurvature(a, A1), LargestSectionCurvature(b, B0), ball});
            if (!(apart > bound) || !(bound > 0.0)) continue;
            const double missA = railMiss(i, a, false, 0.0), missB = railMiss(k, b, true, 0.0);
            if (missA < 0.0 || missB < 0.0) continue;
            const bool bendB = missB >= missA;
            const int bentIndex = bendB ? k : i;
            KrxNurbsDiPar& bent = bendB ? b : a;
            KrxNurbsDiPar& reference = bendB ? a : b;
            const double uBent = bendB ? B0 : A1, uReference = bendB ? A1 : B0;
            double U0, U1, V0, V1;
            bent.GetDomain(U0, U1, V0, V1);
            // The reference's curvatures across at the bent strip's points
            // of the joint, the normals alike.
            Krx3DVector orient;
            if (!fillet_surface::NormalOf(bent, uBent, 0.5 * (V0 + V1), orient)) continue;
            std::vector<double> vs, target;
            bool found = true;
            double foot[2] = {uReference, 0.0};
            for (int s = 0; s <= 40 && found; ++s) {
                const double v = V0 + (V1 - V0) * s / 40.0;
                const Krx3DPoint p = fillet_surface::PointOf(bent, uBent, v);
                Krx3DVector normal;
                double ignored = 0.0;
                found = CurvatureAcrossSection(bent, uBent, v, orient, ignored, &normal);
                if (!found) break;
                if (fillet_surface::PointOf(reference, uReference, v).DistanceTo(p) <= 1e-3 * approxTolerance) {
                    foot[0] = uReference, foot[1] = v;
                } else {
                    double distance = reference.ClosestPoint(p, foot, s > 0);
                    if (!(distance >= 0.0 && distance <= approxTolerance)) distance = reference.ClosestPoint(p, foot, false);
                    found = distance >= 0.0 && distance <= approxTolerance;
                    if (!found) break;
                }
                double kReference = 0.0;
                found = CurvatureAcrossSection(reference, foot[0], foot[1], normal, kReference);
                vs.push_back(v);
                target.push_back(kReference);
            }
            if (!found) continue;
            const KrxNurbsDiPar unbent(bent);
            const double stretch = kReaches[std::size(kReaches) - 1];
            double bestMiss = -1.0;
            KrxNurbsDiPar best;
            // Bent as fitted first; where no reach brings the joint within
            // the bound so, with its section split into eighths across.
            for (const int pieces : {1, 8}) {
                for (const double reach : kReaches) {
                    bent = unbent;
                    const double moved = BendEndCurvature(bent, bendB, reach, vs, target, orient, pieces);
                    if (!(moved >= 0.0) || !(moved <= 0.1 * approxTolerance)) continue;
                    const double after = JointCurvatureByFeet(lists, i, nullptr, 1e-3);
                    if (!(after >= 0.0) || !(after <= 0.8 * bound)) continue;
                    const double miss = railMiss(bentIndex, bent, bendB, stretch);
                    if (miss >= 0.0 && (bestMiss < 0.0 || miss < bestMiss)) bestMiss = miss, best = bent;
                }
                if (bestMiss >= 0.0) break;
            }
            bent = bestMiss >= 0.0 ? best : unbent;
            // A bent joint is the miss a closer fit's refusal of its own
            // names (as where the joint had refused the run).
            if (bestMiss >= 0.0 && apart / bound > bentExcess) {
                bentExcess = apart / bound;
                jointRefusalAt = worst;
                jointRefusalKey = "FilletJointCurvatureApart";
            }
            jointsBent = jointsBent || bestMiss >= 0.0;
        }
    }
    std::vector<double> deviations;
    std::vector<Krx3DPoint> points;
    improver->GetDeviations(deviations, &points);
    if (hooked) ImproverResultHook(points);
    // Joints laid along their neighbour after the improver, as they now lie.
    for (size_t j = 0; j < laidAngles.size() && j < deviations.size(); ++j) {
        if (laidAngles[j] >= 0.0) deviations[j] = laidAngles[j];
    }
    for (size_t j = 0; j < lists.junctionFlags.size(); ++j) {
        if (lists.junctionFlags[j] <= 0 || !besideSphere(static_cast<int>(j))) continue;
        if (deviations.size() < lists.junctionFlags.size()) deviations.resize(lists.junctionFlags.size(), 0.0);
        if (points.size() < deviations.size()) points.resize(deviations.size());
        Krx3DPoint worst;
        const double angle = JointAngleByFeet(lists, static_cast<int>(j), &worst);
        // Unmeasured is no joint within the tolerance.
        deviations[j] = angle < 0.0 ? 3.14159265358979323846 / 2.0 : angle;
        points[j] = worst;
    }
    // The joints held tangent, as they now lie, for the measure across the
    // result's joints: the end section of the strip before each (the strip
    // after starts on it).
    const int held = static_cast<int>(lists.surfaces.size());
    for (size_t j = 0; j < lists.junctionFlags.size(); ++j) {
        if (lists.junctionFlags[j] <= 0 || (j + 1 >= size_t(held) && lists.closed == 0)) continue;
        const KrxNurbsDiPar* strip = lists.surfaces[j % size_t(held)].Get();
        if (strip == nullptr) continue;
        double u0, u1, v0, v1;
        strip->GetDomain(u0, u1, v0, v1);
        std::vector<Krx3DPoint> section;
        for (int k = 0; k <= 32; ++k) {
            const double uv[2] = {u1, v0 + (v1 - v0) * k / 32.0};
            Krx3DPoint point;
            strip->EvaluatePointTo(uv, point);
            section.push_back(point);
        }
        if (!section.empty()) improvedJoints.push_back(std::move(section));
    }
    // A joint whose section has shrunk to a point (supports touching where
    // the ball's path crosses itself) is no edge of the result: the strips
    // meet there in that point only, and their normals at it, where each
    // surface degenerates, say nothing of a turn across them (the turn
    // about the point is the contacts' figure, measured on the result).
    const double pointWidth = 2.0 * std::max(approxTolerance, 1e-6);
    const auto sectionWidth = [&](const KrxNurbsDiPar* strip, bool atEnd) {
        double u0, u1, v0, v1;
        strip->GetDomain(u0, u1, v0, v1);
        Krx3DPoint first, point;
        double widest = 0.0;
        for (int k = 0; k <= 32; ++k) {
            const double uv[2] = {atEnd ? u1 : u0, v0 + (v1 - v0) * k / 32.0};
            strip->EvaluatePointTo(uv, k == 0 ? first : point);
            if (k > 0) widest = std::max(widest, point.DistanceTo(first));
        }
        return widest;
    };
    const auto jointIsPoint = [&](size_t j) {
        if (held == 0 || (j + 1 >= size_t(held) && lists.closed == 0)) return false;
        const KrxNurbsDiPar* before = lists.surfaces[j % size_t(held)].Get();
        const KrxNurbsDiPar* after = lists.surfaces[(j + 1) % size_t(held)].Get();
        if (before == nullptr || after == nullptr) return false;
        return sectionWidth(before, true) < pointWidth || sectionWidth(after, false) < pointWidth;
    };
    double largest = 0.0;
    for (size_t j = 0; j < deviations.size() && j < lists.junctionFlags.size(); ++j) {
        if (lists.junctionFlags[j] <= 0) continue;
        if (jointIsPoint(j)) continue;
        largest = std::max(largest, deviations[j]);
        if (deviations[j] > normalTolerance && j < points.size()) MarkValue(points[j], deviations[j]);
    }
    // A corner patch meets its strips where no joint is measured.
    resultInternalNormalDeviation = std::max(largest, lists.cornerNormalDeviation);

    // The fillet against the supports at the joints' corners.
    HevKrRefPtr<HevKrTopBody> body1(support1), body2(support2);
    const int n = static_cast<int>(lists.surfaces.size());
    const int flagCount = static_cast<int>(lists.junctionFlags.size());
    // A joint's corner is, to the bit, the corner of both strips beside it: its
    // foot on a support (a search over the whole support) is found once.
    struct SupportFoot {
        double distance = -1.0;
        Krx3DVector normal;
    };
    std::map<std::tuple<const HevKrTopBody*, double, double, double>, SupportFoot> feet;
    // The supports stay as they are through the checks: each is readied for
    // its searches once (its parts checked and boxed), not at every corner.
    std::map<const HevKrTopBody*, std::unique_ptr<HevKrBodyClosestPoints>> searches;
    auto closest = [&](const HevKrRefPtr<HevKrTopBody>& support, const Krx3DPoint& point, Krx3DPoint* foot,
                       Krx3DVector* normal) {
        const HevKrTopBodyImpl* impl = support->GetBodyImpl();
        if (impl == nullptr) return support->ClosestPoint(point, foot, normal, 0.0);
        std::unique_ptr<HevKrBodyClosestPoints>& search = searches[support.Get()];
        if (!search) search = std::make_unique<HevKrBodyClosestPoints>(*impl);
        return search->ClosestPoint(point, foot, normal);
    };
    auto check = [&](const KrxNurbsDiPar& surface, double u, double v, const HevKrRefPtr<HevKrTopBody>& support) {
        if (!support) return;
        Krx3DPoint point, foot;
        Krx3DVector normal, supportNormal;
        if (!PointAndNormal(surface, u, v, point, normal)) return;
        SupportFoot at;
        if (std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2])) {
            const auto key = std::make_tuple(support.Get(), point[0], point[1], point[2]);
            auto known = feet.find(key);
            if (known == feet.end()) {
                at.distance = closest(support, point, &foot, &at.normal);
                feet.emplace(key, at);
            } else {
                at = known->second;
            }
        } else {
            at.distance = closest(support, point, &foot, &at.normal);
        }
        if (at.distance < 0.0) return;
        supportNormal = at.normal;
        const double angle = LineAngle(normal, supportNormal);
        resultAngleDeviation = std::max(resultAngleDeviation, angle);
        if (angle > normalTolerance) MarkValue(point, angle);
    };
    for (int j = 0; j < n; ++j) {
        const KrxNurbsDiPar& surface = *lists.surfaces[size_t(j)];
        double u0, u1, v0, v1;
        surface.GetDomain(u0, u1, v0, v1);
        const int before = j > 0 ? j - 1 : (lists.closed != 0 ? flagCount - 1 : -1);
        const int after = j < n - 1 ? j : (lists.closed != 0 ? flagCount - 1 : -1);
        // A joint whose section is a point has no corners to measure: the
        // strips' normals there, where each surface degenerates, are none.
        if (support1Continuity >= 1 && before >= 0 && before < flagCount && lists.junctionFlags[size_t(before)] > 0 &&
            !jointIsPoint(size_t(before))) {
            check(surface, u0, v0, body1);
            check(surface, u0, v1, body2);
        }
        if (support2Continuity >= 1 && after >= 0 && after < flagCount && lists.junctionFlags[size_t(after)] > 0 &&
            !jointIsPoint(size_t(after))) {
            check(surface, u1, v0, body1);
            check(surface, u1, v1, body2);
        }
        // The improver bent the surface at its joints after its fit was
        // measured: a rail may now turn away from its support just inside a
        // joint (where the chain closes over a point at which the supports
        // touch, most), so the rails of a surface it moved are measured
        // again there.
        const int joints =
            ((before >= 0 && before < flagCount && lists.junctionFlags[size_t(before)] > 0) ? 1 : 0) |
            ((after >= 0 && after < flagCount && lists.junctionFlags[size_t(after)] > 0) ? 2 : 0);
        if (joints == 0 || (size_t(j) < fitted.size() && surface.IsEqual(fitted[size_t(j)], 0.0))) continue;
        HevKrRefPtr<HevKrTopFace> face1, face2;
        if (lists.segments.size() == size_t(n) && lists.segments[size_t(j)]) {
            lists.segments[size_t(j)]->GetSupportFaces(face1, face2);
        }
        for (bool second : {false, true}) {
            if ((second ? support2Continuity : support1Continuity) < 1) continue;
            const HevKrRefPtr<HevKrTopFace>& face = second ? face2 : face1;
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            if (face) faces.push_back(face);
            Krx3DPoint at;
            const double angle = MeasureRailNormalDeviation(surface, second, 2 * surface.GetNumberOfControlPointsU(),
                                                            faces, at, joints, nullptr, true);
            if (angle > resultAngleDeviation) resultAngleDeviation = angle;
            if (angle > normalTolerance) MarkValue(at, angle);
        }
    }
    if (timer) {
        const double elapsed = timer->GetElapsedSeconds();
        WriteTraceValue(elapsed, " After Improver     :", true);
        std::printf(" After Improver     : %10.5f \n", elapsed);
    }
}

// ---- stage 9: fillet bodies, journal records, trims ----

void HevKrTopFilletOperator310::MakeFilletBodies(RunLists& lists) {
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(support1.Get());
    if (!factory) return;
    resultControlPoints = 0;
    lists.bodies.clear();
    for (auto& surface : lists.surfaces) {
        lists.bodies.push_back(factory->CreateBodyFromSurface(config.Get(), surface, 1));
        resultControlPoints += ControlCountU(surface.Get());
    }
    // Strips cut at a corner of crossing contacts are faces of their own
    // surfaces; their ends are bounded as any strip's.
    for (const auto& [body, index] : lists.cutStrips) {
        if (body && index >= 0 && index < static_cast<int>(lists.bodies.size())) lists.bodies[size_t(index)] = body;
    }
    if (journal) {
        for (size_t k = 0; k < lists.bodies.size(); ++k) {
            const HevKrRefPtr<HevKrTopBody>& body = lists.bodies[k];
            if (!body) continue;
            ObjectList inputs;
            auto addFace = [&](const ObjectList& faces, const std::vector<int>& indices) {
                if (k < indices.size() && indices[k] >= 0 && indices[k] < static_cast<int>(faces.size())) {
                    inputs.push_back(faces[size_t(indices[k])]);
                }
            };
            addFace(lists.faces1, lists.faceIndices1);
            addFace(lists.faces2, lists.faceIndices2);
            if (filletKind == 4) {
                addFace(holdCurve1Edges, lists.faceIndices1);
                addFace(holdCurve2Edges, lists.faceIndices2);
            }
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFaces(faces);
            ObjectList outputs;
            if (faces.size() == 1) {
                outputs.push_back(HevKrRefPtr<HevKrTopObject>(faces[0]));
            } else {
                outputs.push_back(HevKrRefPtr<HevKrTopObject>(body));
            }
            journal->Record(false, inputs, outputs, -1);
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            body->GetEdgesWithSenses(edges, 0, nullptr);
            for (size_t e = 0; e < edges.size(); ++e) {
                ObjectList withEdge = outputs;
                withEdge.push_back(HevKrRefPtr<HevKrTopObject>(edges[e]));
                journal->Record(false, inputs, withEdge, static_cast<int>(e) + 1);
            }
        }
    }
    // An end curve runs from rail to rail of its strip, ending at the
    // strip's corner where a contact runs to the strip's end: its image on
    // the strip may arrive there from a hair past the strip's end, and it
    // may be pulled onto the strip (endCurve).
    auto trim = [&](HevKrRefPtr<HevKrTopBody>& body, const HevKrRefPtr<HevKrTopBody>& curve, const Krx3DPoint* point,
                    const Krx3DVector* vector, bool endCurve, const Krx3DVector* normal = nullptr) -> bool {
        if (!body || !curve) return false;
        HevKrTopTrimBodyAtWire cut(body, curve, journal.Get(), config.Get(), true, false, false);
        if (point != nullptr) cut.SetSidePoint(*point, *vector, 0);
        if (point != nullptr && normal != nullptr) cut.SetSideNormal(*normal);
        cut.SetTolerances(approxTolerance, assembleTolerance);
        cut.SetPullCutOntoDomain(endCurve);
        if (!cut.Execute()) return false;
        HevKrRefPtr<HevKrTopObject> result;
        cut.GetResult(result);
        HevKrRefPtr<HevKrTopBody> trimmed(result);
        if (!trimmed) return false;
        body = trimmed;
        return true;
    };
    // A strip's body here is the face on its fitted surface as made above,
    // or that face already cut at its other end (the piece keeps the face's
    // sense): its normal at the end curve's start is the surface's, at the
    // start's foot on it, and the cut need not search the body for it. A
    // strip cut at a corner is a body of its own, searched as before.
    auto stripNormalAt = [&](int index, const Krx3DPoint& point, Krx3DVector& normal) {
        if (index < 0 || index >= static_cast<int>(lists.surfaces.size()) || !lists.surfaces[size_t(index)]) {
            return false;
        }
        for (const auto& cutStrip : lists.cutStrips) {
            if (cutStrip.second == index) return false;
        }
        KrxNurbsDiPar& surface = *lists.surfaces[size_t(index)];
        double uv[2] = {0.0, 0.0};
        if (!(surface.ClosestPoint(point, uv, false) >= 0.0)) return false;
        std::vector<double> S, Su, Sv;
        surface.EvaluateFirst(uv, S, Su, Sv);
        if (Su.size() < 3 || Sv.size() < 3) return false;
        normal = Krx3DVector(Su[0], Su[1], Su[2]).Cross(Krx3DVector(Sv[0], Sv[1], Sv[2]));
        const double length = normal.Length();
        if (!(length > 1e-14)) return false;
        normal /= length;
        return true;
    };
    for (const auto& boundary : lists.boundaries) {
        if (boundary.index < 0 || boundary.index >= static_cast<int>(lists.bodies.size())) continue;
        Krx3DVector normal;
        const bool known = stripNormalAt(boundary.index, boundary.point, normal);
        bool cut = trim(lists.bodies[size_t(boundary.index)], boundary.body, &boundary.point, &boundary.vector, true,
                        known ? &normal : nullptr);
        // A curve that misses the strip as it was finally made: the one kept
        // beside it (on the strip's rails) cuts it.
        for (const auto& [of, backup] : lists.boundaryBackups) {
            if (cut) break;
            if (of.Get() != boundary.body.Get()) continue;
            const bool normalKnown = stripNormalAt(boundary.index, backup.point, normal);
            cut = trim(lists.bodies[size_t(boundary.index)], backup.body, &backup.point, &backup.vector, true,
                       normalKnown ? &normal : nullptr);
        }
    }
    for (const auto& patch : lists.patches) {
        if (patch.second >= 0 && patch.second < static_cast<int>(lists.bodies.size())) {
            lists.bodies[size_t(patch.second)] = patch.first;
        }
    }
    for (const auto& curve : lists.trimCurves) {
        const int k = curve.second;
        if (k < 0 || k >= static_cast<int>(lists.bodies.size())) continue;
        HevKrRefPtr<HevKrTopBody> body = lists.bodies[size_t(k)];
        // Where the curve runs along the strip's end section (the patch
        // meets the strip at its end) there is nothing to cut: the strip
        // stays whole, as when the cut fails.
        if (body && curve.first && CurveRunsAlongFaceDomainSide(*body, *curve.first)) continue;
        // A gap's trim curve runs across the strip near the gap's end of it:
        // the strip keeps the side of its far end. Told by a side point, the
        // cut keeps that side whichever way the fitted strip's parameters
        // run (left to the curve's sense alone, a strip fitted with its
        // normal the other way kept the piece beyond the cut).
        Krx3DPoint sidePoint, far;
        Krx3DVector sideDirection;
        bool sideKnown = false;
        if (curve.first && k < static_cast<int>(lists.surfaces.size()) && lists.surfaces[size_t(k)]) {
            Krx3DPoint start, end;
            curve.first->GetEndPoints(start, end);
            const Krx3DPoint middle((start[0] + end[0]) / 2.0, (start[1] + end[1]) / 2.0, (start[2] + end[2]) / 2.0);
            double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
            lists.surfaces[size_t(k)]->GetDomain(u0, u1, v0, v1);
            const double atStart[2] = {u0, 0.5 * (v0 + v1)}, atEnd[2] = {u1, 0.5 * (v0 + v1)};
            Krx3DPoint first, last;
            lists.surfaces[size_t(k)]->EvaluatePointTo(atStart, first);
            lists.surfaces[size_t(k)]->EvaluatePointTo(atEnd, last);
            far = first.DistanceTo(middle) > last.DistanceTo(middle) ? first : last;
            sidePoint = middle;
            sideDirection = far - middle;
            sideKnown = sideDirection.Length() > 1e-9;
        }
        const HevKrRefPtr<HevKrTopBody> whole = body;
        if (!trim(body, curve.first, sideKnown ? &sidePoint : nullptr, sideKnown ? &sideDirection : nullptr, false)) {
            continue;
        }
        // The side told by a point and a direction is a guess where the cut
        // bows back into the strip between ends on its end section (a
        // leaning corner's): the piece kept must hold the strip's far end,
        // else the cut is made again keeping the other side.
        if (sideKnown && !(body->ClosestPoint(far, nullptr, nullptr, 0.0) <= approxTolerance)) {
            HevKrRefPtr<HevKrTopBody> other = whole;
            const Krx3DVector against = sideDirection * -1.0;
            if (trim(other, curve.first, &sidePoint, &against, false) &&
                other->ClosestPoint(far, nullptr, nullptr, 0.0) <= approxTolerance) {
                body = other;
            }
        }
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        HevKrRefPtr<KrxNurbsDiPar> trimmedSurface;
        // The surface cut to the face's parameter box is the face only when
        // the trims run along iso-lines; a cut across the strip (a pinched
        // corner's section) would be undone by it, and the trimmed body
        // stays.
        if (faces.size() == 1 && BoundedByIsoLines(*faces[0]) && faces[0]->GetTrimmedSurface(trimmedSurface, true) &&
            trimmedSurface) {
            HevKrRefPtr<HevKrTopFace> face = factory->CreateFaceOnSurface(config.Get(), nullptr, trimmedSurface, 1);
            HevKrRefPtr<HevKrTopBody> faceBody =
                face ? factory->GetBodyOf(HevKrRefPtr<HevKrTopObject>(face)) : HevKrRefPtr<HevKrTopBody>();
            if (faceBody) {
                lists.surfaces[size_t(k)] = trimmedSurface;
                lists.bodies[size_t(k)] = faceBody;
                continue;
            }
        }
        lists.bodies[size_t(k)] = body;
    }
}

// ---- stage 10: twist check of the fitted strips ----

void HevKrTopFilletOperator310::CheckTwists(RunLists& lists) {
    for (auto& segment : lists.segments) {
        const int k = segment->GetAuxiliaryValue();
        if (k < 0 || k >= static_cast<int>(lists.surfaces.size())) continue;
        int count = 0;
        double ratio = 1000.0;
        double point[3] = {0.0, 0.0, 0.0};
        bool passed = true;
        segment->GetSplitInfo(lists.surfaces[size_t(k)].Get(), &count, &ratio, point, &passed, 1, nullptr, nullptr);
        potentialTwists += count;
        if (count > 0) {
            HevKrTmpShow::Text(Krx3DPoint(point[0], point[1], point[2]), 1, HevKrString("potential Twist"), 5.0, 4,
                               nullptr, true);
        }
        if (!passed) ++failedTwistChecks;
    }
}

// ---- stage 11: assembly of the fillet bodies ----

void HevKrTopFilletOperator310::AssembleFilletBodies(RunLists& lists) {
    filletResult = ObjectHolder();
    BodyListType bodies;
    for (auto& body : lists.bodies) {
        if (body) bodies.push_back(body);
    }
    int pieces = 0;
    if (bodies.size() == 1) {
        filletResult = HevKrRefPtr<HevKrTopObject>(bodies[0]);
        pieces = 1;
    } else if (bodies.size() > 1) {
        ObjectList objects(bodies.begin(), bodies.end());
        HevKrTopAssembleOperator assemble(objects, journal.Get());
        assemble.SetTolerances(assembleTolerance, 0.001);
        assemble.Execute();
        HevKrRefPtr<HevKrTopObject> result;
        assemble.GetResultInfo(result, pieces);
        filletResult = result;
    }
    if (resultDomains == 1 && pieces > 1) resultDomains = pieces;
    if (domainIndicator > 0 && filletResult && pieces > 1) {
        const int chosen = domainIndicator > pieces ? 0 : SelectResultPiece(filletResult, pieces);
        HevKrRefPtr<HevKrTopBody> result(filletResult);
        HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(result.Get());
        if (chosen >= 0 && result && factory) {
            HevKrRefPtr<HevKrTopDomain> wire;
            result->GetWire(wire, chosen);
            HevKrRefPtr<HevKrTopBody> piece =
                wire ? factory->GetBodyOf(HevKrRefPtr<HevKrTopObject>(wire)) : HevKrRefPtr<HevKrTopBody>();
            if (piece) filletResult = HevKrRefPtr<HevKrTopObject>(piece);
        }
    }
    if (!filletResult) {
        for (auto& body : bodies) ShowTmpBody(body, HevKrColor(255, 0, 0), true, false, -1);
    }
    resultBodies = static_cast<int>(bodies.size());
}

// ---- stage 12: the supports trimmed along the contact curves ----

namespace {

// Every trim of the body out of step with its edge by more than `tolerance`
// (the face at the trim's point against the edge's point at one fraction of
// both: a reader taking them so finds the edge apart from its face) fitted
// again against its edge, as the fillet's own trims are before the join.
// Trims nearer their edges are left as they are.
void TrimsInStepWithTheirEdges(ON_Brep& brep, double tolerance) {
    const double outOfStep = 0.1 * tolerance, well = 0.5 * tolerance;
    for (int ti = 0; ti < brep.m_T.Count(); ++ti) {
        ON_BrepTrim& trim = brep.m_T[ti];
        if (trim.m_ei < 0 || trim.m_ei >= brep.m_E.Count() || trim.m_c2i < 0) continue;
        const ON_Surface* surface = trim.SurfaceOf();
        if (surface == nullptr || trim.TrimCurveOf() == nullptr) continue;
        const ON_BrepEdge& edge = brep.m_E[trim.m_ei];
        if (!(TrimOutOfStep(trim, edge, *surface, false, tolerance) > tolerance)) continue;
        const double before = TrimOutOfStep(trim, edge, *surface, false, HUGE_VAL);
        if (before < 1e299) TrimRefittedToItsEdge(brep, trim, edge, *surface, before, outOfStep, well);
    }
}

std::vector<Krx3DPoint> ChainEnds(const HevKrTopBody& wire, double tolerance);

// Whether the wire stops inside the support: an end of it lies on the
// support (within `tolerance`) farther than `reach` from the support's free
// boundary (a contact that ends where the other support does, short of this
// one's end). A cut along that wire alone parts nothing: the face it stops
// in keeps no piece of it, whether the face trim or the host's cut of the
// whole body tries it, and a support of many faces costs the host's cut
// many times the face trim's.
bool WireStopsInsideSupport(const HevKrTopBody& support, const HevKrTopBody& wire, double tolerance, double reach) {
    const std::vector<Krx3DPoint> ends = ChainEnds(wire, tolerance);
    if (ends.empty()) return false;
    const HevKrFilletBoundaryReach limit(support);
    // The bounded search of the free boundary first: an end within reach of
    // it (most ends, the contact running out where the support does) needs
    // no search of the whole support.
    for (const Krx3DPoint& p : ends) {
        if (limit.Within(p, reach)) continue;
        const double d = support.ClosestPoint(p, nullptr, nullptr, 0.0);
        if (d >= 0.0 && d <= tolerance) return true;
    }
    return false;
}

}  // namespace

void HevKrTopFilletOperator310::TrimSupportsAlongContacts(RunLists& lists) {
    support1Trimmed = ObjectHolder();
    support2Trimmed = ObjectHolder();
    int option2 = support2TrimOption;
    if (!support2Alternative && support2) option2 = support1TrimOption;
    double trimTolerance = assembleTolerance;
    if (deviationMode == 4) trimTolerance = std::max(trimTolerance, resultDeviation + 0.001);
    if (support1TrimOption == 0 && option2 == 0) return;
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(support1.Get());
    ObjectHolder wire1, wire2;
    Krx3DPoint point1, point2;
    Krx3DVector direction1, direction2;
    const std::vector<ContactCurve> patchContacts = PatchContactCurves(lists);
    ComputeSupportTrimWires(factory, &lists.segments, lists.surfaces, lists.sideCodes, wire1, wire2, point1,
                            direction1, point2, direction2, lists.closed != 0, &patchContacts);
    support1TrimWire = wire1;
    support2TrimWire = wire2;
    support1KeepPoint = point1;
    support2KeepPoint = point2;
    support1KeepDirection = direction1;
    support2KeepDirection = direction2;
    const std::vector<Rail> rails1 = EndRails(lists.segments, true, lists.surfaces),
                            rails2 = EndRails(lists.segments, false, lists.surfaces);
    auto trim = [&](const ObjectHolder& support, const ObjectHolder& alternative, const ObjectHolder& wire,
                    const ObjectHolder& otherWire, const ObjectHolder& otherSupport, const Krx3DPoint& point,
                    const Krx3DVector& direction, const std::vector<Rail>& rails) -> ObjectHolder {
        HevKrRefPtr<HevKrTopBody> body(useAlternativeSupports && alternative ? alternative : support);
        HevKrRefPtr<HevKrTopBody> curve(wire);
        if (!body || !curve) return ObjectHolder();
        // Contacts in separate chains (fillets that do not meet) are cut
        // along together: no one of them alone bounds what the support
        // keeps.
        // One chain beside points where a corner patch only touches the
        // support is cut along as one wire.
        const double chainTolerance = std::max(assembleTolerance, std::max(approxTolerance, trimTolerance));
        const std::vector<HevKrRefPtr<HevKrTopBody>> chains =
            curve->GetNumberOfWires() > 1 ? WireChains(curve, config.Get(), journal.Get(), chainTolerance)
                                          : std::vector<HevKrRefPtr<HevKrTopBody>>();
        if (curve->GetNumberOfWires() > 1 && chains.size() != 1) {
            const double tolerance = std::max(approxTolerance, trimTolerance);
            const HevKrRefPtr<HevKrTopObject> result = CutAlongChains(
                body, chains, HevKrRefPtr<HevKrTopBody>(otherSupport), journal.Get(), config.Get(), approxTolerance,
                trimTolerance);
            if (!result) return ObjectHolder();
            for (const auto& chain : chains) {
                if (!CutsAlongWire(HevKrRefPtr<HevKrTopBody>(result), WireCheckPoints(chain), 5.0 * tolerance)) {
                    return ObjectHolder();
                }
            }
            return result;
        }
        // A closed support whose seam runs through the region the contact
        // bounds is cut with its seam moved clear of the contact first: the
        // seam would part that region in two, and a piece between the seam
        // and the contact would be taken for the support.
        const HevKrRefPtr<HevKrTopBody> seamClear = SupportWithSeamClearOfWire(body, curve, config.Get(), trimTolerance);
        if (seamClear) body = seamClear;
        // The wire is the same for every attempt: its check points are
        // taken once.
        const std::vector<Krx3DPoint> wirePoints = WireCheckPoints(curve);
        // One open line from one end of a closed face to the other parts
        // nothing wherever the face's seam runs: every cut along it (with
        // the seam moved too) would come back refused below, so none is
        // made (one strip kept of the two either side of a pipe).
        const bool partsNothing = OpensClosedFace(body, curve, std::max(approxTolerance, trimTolerance));
        // What that told holds for the attempts on the same support and
        // wire: only a moved seam or another wire is asked again below.
        const HevKrTopBody* const toldBody = body.Get();
        const HevKrTopBody* const toldCurve = curve.Get();
        // A wire that stops inside the support is cut along only prolonged
        // past the support's boundary (the last attempt): the attempts along
        // the wire as it is would each come back with nothing.
        const bool stopsInside = WireStopsInsideSupport(*body, *curve, std::max(approxTolerance, trimTolerance),
                                                        10.0 * std::max(approxTolerance, trimTolerance));
        // Two attempts on the support, then, on a closed support, two more
        // with its seam moved away from where the cut may run along it; a
        // fillet held to a full round's contact curve ends where the other
        // contact leaves its face, short of this support's boundary, so a
        // last attempt cuts along the wire prolonged to that boundary.
        // A last attempt cuts along the wire prolonged past the support's
        // boundary where the contact stops inside it: the other support
        // ends there, and this one reaches on past the fillet's end.
        for (int attempt = 0; attempt < 6; ++attempt) {
            if (attempt < 4 && stopsInside) continue;
            if (attempt == 5) {
                body = HevKrRefPtr<HevKrTopBody>(useAlternativeSupports && alternative ? alternative : support);
                curve = WireProlongedPastSupport(HevKrRefPtr<HevKrTopBody>(wire), HevKrRefPtr<HevKrTopBody>(otherWire),
                                                 body, HevKrRefPtr<HevKrTopBody>(otherSupport), wirePoints, rails,
                                                 config.Get(), journal.Get(), std::max(approxTolerance, trimTolerance));
                if (!body || !curve) break;
                // Prolonged past the other support's end, the wire bounds
                // more than the strip under the fillet: which pieces stay is
                // told by where they lie against the other support. A panel
                // the wire does not reach is told whole: no join of the
                // support may be left free farther from the wire than the
                // cut projects it.
                const HevKrRefPtr<HevKrTopObject> told = CutAlongChains(
                    body, {curve}, HevKrRefPtr<HevKrTopBody>(otherSupport), journal.Get(), config.Get(),
                    approxTolerance, trimTolerance);
                if (told &&
                    CutsAlongWire(HevKrRefPtr<HevKrTopBody>(told), wirePoints,
                                  5.0 * std::max(approxTolerance, trimTolerance)) &&
                    (body->GetNumberOfFaces() < 2 ||
                     (BoundedByWireAndSupport(told, *body, curve, 10.0 * std::max(approxTolerance, trimTolerance),
                                              true, 10.0 * std::max(approxTolerance, trimTolerance)) &&
                      ContactKeptByCut(filletResult ? BrepOfResult(filletResult) : nullptr, *body, told,
                                       10.0 * std::max(approxTolerance, trimTolerance)) &&
                      HevKrRefPtr<HevKrTopBody>(otherSupport) &&
                      DropsOnlyUnderTheFillet(*body, told, *HevKrRefPtr<HevKrTopBody>(otherSupport),
                                              WireSamples(HevKrRefPtr<HevKrTopBody>(wire), 32),
                                              10.0 * std::max(approxTolerance, trimTolerance))))) {
                    return told;
                }
            } else if (attempt == 4) {
                if (!holdCurveEndsOnOtherSupport) continue;
                body = HevKrRefPtr<HevKrTopBody>(useAlternativeSupports && alternative ? alternative : support);
                curve = WireProlongedTowardsOther(curve, HevKrRefPtr<HevKrTopBody>(otherWire), config.Get(),
                                                  journal.Get(), approxTolerance);
                if (!body || !curve) break;
            } else if (partsNothing) {
                continue;
            } else if (attempt == 2) {
                body = SupportWithSeamMoved(body, config.Get(), trimTolerance);
                if (!body) {
                    attempt = 3;  // an open support: straight on to the prolonged wire
                    continue;
                }
            }
            HevKrTopTrimBodyAtWire cut(body, curve, journal.Get(), config.Get(), true, false, false);
            cut.SetSidePoint(point, direction, 0);
            if (attempt != 1 && attempt != 3) {
                cut.SetTolerances(approxTolerance, trimTolerance);
            } else {
                cut.SetCutWidth(0.1);
                cut.SetTolerances(trimTolerance, trimTolerance);
            }
            if (!cut.Execute()) continue;
            // A support whose faces do not join keeps its kept pieces side
            // by side.
            std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
            cut.GetResults(pieces);
            const HevKrRefPtr<HevKrTopObject> result = KeptPieces(pieces, journal.Get(), trimTolerance);
            // A wire that ends inside the support (its contact stops short of
            // the support's boundary) splits nothing: the support comes back
            // whole. That is no trim: the support stays as it was. Nor is a
            // closed face opened at its seam by one open line.
            if (result &&
                CutsAlongWire(HevKrRefPtr<HevKrTopBody>(result), wirePoints,
                              5.0 * std::max(approxTolerance, trimTolerance)) &&
                ((body.Get() == toldBody && curve.Get() == toldCurve)
                     ? !partsNothing
                     : !OpensClosedFace(body, curve, std::max(approxTolerance, trimTolerance))) &&
                (body->GetNumberOfFaces() < 2 ||
                 BoundedByWireAndSupport(result, *body, curve, 10.0 * std::max(approxTolerance, trimTolerance)))) {
                return result;
            }
        }
        // A support of several faces the cut cannot take as a whole is cut
        // face by face.
        const HevKrRefPtr<HevKrTopBody> whole(useAlternativeSupports && alternative ? alternative : support);
        if (whole && whole->GetNumberOfFaces() > 1) {
            const HevKrRefPtr<HevKrTopObject> result =
                CutFaceByFace(whole, HevKrRefPtr<HevKrTopBody>(wire), HevKrRefPtr<HevKrTopBody>(otherSupport),
                              journal.Get(), config.Get(), approxTolerance, trimTolerance);
            if (result &&
                CutsAlongWire(HevKrRefPtr<HevKrTopBody>(result), wirePoints,
                              5.0 * std::max(approxTolerance, trimTolerance)) &&
                BoundedByWireAndSupport(result, *whole, HevKrRefPtr<HevKrTopBody>(wire),
                                        10.0 * std::max(approxTolerance, trimTolerance))) {
                return result;
            }
        }
        return ObjectHolder();
    };
    if (support1TrimOption != 0 && support1 && wire1) {
        support1Trimmed = trim(support1, support1Alternative, wire1, wire2, support2, point1, direction1, rails1);
    }
    if (option2 != 0 && support2 && wire2) {
        support2Trimmed = trim(support2, support2Alternative, wire2, wire1, support1, point2, direction2, rails2);
    }
    // A trimmed face's edge along the contact is made from its trim, each at
    // its own pace: over a long piece of the contact (most of a post's round
    // where a floor panel takes a short stretch of it) the two part at one
    // parameter by more than a reader of the body takes for one edge, and
    // the join refuses the support. Such trims are fitted again against
    // their edges.
    for (const ObjectHolder* trimmed : {&support1Trimmed, &support2Trimmed}) {
        ON_Brep* brep = *trimmed ? BrepOfResult(*trimmed) : nullptr;
        if (brep != nullptr) TrimsInStepWithTheirEdges(*brep, std::max(approxTolerance, 1e-6));
    }
    if (timer) {
        const double elapsed = timer->GetElapsedSeconds();
        WriteTraceValue(elapsed, " After Trimming     :", true);
        std::printf(" After Trimmimg     : %10.5f \n", elapsed);
    }
}

// ---- stage 13: conversion, bookkeeping and the join with the supports ----

void HevKrTopFilletOperator310::RefuseResult(const char* message) {
    filletResult = ObjectHolder();
    assembledResult = ObjectHolder();
    resultCopy = ObjectHolder();
    support1Trimmed = ObjectHolder();
    support2Trimmed = ObjectHolder();
    if (message != nullptr) PostErrorMessage(message, kFilletGroup, HevKrMessageError);
}

void HevKrTopFilletOperator310::RefuseOpenCorner(const RunLists& lists) {
    if (!lists.curvatureCornerOpen) {
        RefuseResult("FilletCornerNotClosed");
        return;
    }
    RefuseResult(nullptr);
    const double* p = lists.curvatureCorner;
    const std::string where = HevKrFormatC("(%.3f, %.3f, %.3f)", p[0], p[1], p[2]);
    PostErrorMessage("FilletCornerNotClosedForCurvature", kFilletGroup, {Utf8ToWString(where)}, HevKrMessageError);
}

namespace {

// Where two contact edges of one support face meet at a vertex (the
// contacts of two fillet segments on one face), that face's trims meet
// where its loop meets them. A face the cut left whole (a panel beyond a
// line the contact crosses a hair inside it, by less than the cut can
// tell, whose lens under the fillet the cut keeps) takes its own boundary
// there: its trims meet at the boundary point nearest the vertex, off the
// contact by the lens's width, and laying each trim on the fillet cannot
// move that end, which its neighbour shares. Where that end lies farther
// from the vertex than `reach` (a seam no reader would take), both trims'
// shared end is moved onto the vertex's foot on the face's surface, where
// that lies within `outOfStep` of the vertex: the face then follows the
// contact across the lens once its trims are laid on the fillet. Trims of
// rational curves, or ends that do not move with their curves' end
// control points, are left as they are.
void SupportTrimsMeetAtContactVertices(ON_Brep& brep, const std::vector<char>& filletFaces,
                                       const std::vector<char>& contacts, double outOfStep, double reach) {
    auto isContact = [&](const ON_BrepTrim& trim) {
        return trim.m_ei >= 0 && size_t(trim.m_ei) < contacts.size() && contacts[size_t(trim.m_ei)];
    };
    for (int li = 0; li < brep.m_L.Count(); ++li) {
        const ON_BrepLoop& loop = brep.m_L[li];
        const int fi = loop.m_fi;
        if (fi < 0 || (size_t(fi) < filletFaces.size() && filletFaces[size_t(fi)])) continue;
        const int n = loop.m_ti.Count();
        if (n < 2) continue;
        for (int k = 0; k < n; ++k) {
            const int ia = loop.m_ti[k], ib = loop.m_ti[(k + 1) % n];
            if (ia < 0 || ib < 0 || ia >= brep.m_T.Count() || ib >= brep.m_T.Count() || ia == ib) continue;
            ON_BrepTrim& a = brep.m_T[ia];
            ON_BrepTrim& b = brep.m_T[ib];
            if (!isContact(a) || !isContact(b) || a.m_ei == b.m_ei) continue;
            const int vi = a.m_vi[1];
            if (vi < 0 || vi >= brep.m_V.Count() || b.m_vi[0] != vi) continue;
            const ON_Surface* surface = a.SurfaceOf();
            if (surface == nullptr || b.SurfaceOf() != surface || a.TrimCurveOf() == nullptr ||
                b.TrimCurveOf() == nullptr) {
                continue;
            }
            const ON_3dPoint vertex = brep.m_V[vi].point;
            ON_3dPoint uv = a.PointAtEnd();
            uv.z = 0.0;
            const double before = surface->PointAt(uv.x, uv.y).DistanceTo(vertex);
            if (!(before > reach)) continue;
            ON_3dPoint foot = uv;
            if (!fillet_contact::SurfaceFoot(*surface, vertex, foot, 16, 1e-15)) continue;
            foot.z = 0.0;
            const double after = surface->PointAt(foot.x, foot.y).DistanceTo(vertex);
            if (!(after <= outOfStep)) continue;
            ON_NurbsCurve* moved[2] = {new ON_NurbsCurve(), new ON_NurbsCurve()};
            bool ok = a.TrimCurveOf()->GetNurbForm(*moved[0]) != 0 && b.TrimCurveOf()->GetNurbForm(*moved[1]) != 0;
            for (int m = 0; m < 2 && ok; ++m) {
                ON_NurbsCurve& c = *moved[m];
                ok = !c.IsRational() && c.CVCount() >= 2 && c.SetCV(m == 0 ? c.CVCount() - 1 : 0, foot);
                const ON_3dPoint end = m == 0 ? c.PointAtEnd() : c.PointAtStart();
                const double scale = 1e-12 * (1.0 + std::fabs(foot.x) + std::fabs(foot.y));
                ok = ok && std::hypot(end.x - foot.x, end.y - foot.y) <= scale;
            }
            if (!ok) {
                delete moved[0];
                delete moved[1];
                continue;
            }
            // Both trims take their curves, or neither does.
            const int index[2] = {brep.AddTrimCurve(moved[0]), brep.AddTrimCurve(moved[1])};
            if (index[0] < 0 || index[1] < 0) continue;
            for (int m = 0; m < 2; ++m) {
                ON_BrepTrim& trim = m == 0 ? a : b;
                fillet_contact::TrimTakesCurve(trim, moved[m], index[m]);
                trim.m_iso = ON_BrepTrim::not_iso;
                // Until the trim is laid on the fillet, its face misses the
                // edge by up to what the end did.
                ON_BrepEdge& edge = brep.m_E[trim.m_ei];
                edge.m_tolerance = std::max(edge.m_tolerance, before);
            }
        }
    }
}


// The parameter of the trim whose point on its face lies nearest `target`,
// and that distance (huge where the trim or face cannot be evaluated):
// the nearest of even samples, refined by golden sections between its
// neighbours.
double TrimFootParameter(const ON_BrepTrim& trim, const ON_3dPoint& target, double& s) {
    const ON_BrepFace* face = trim.Face();
    if (face == nullptr || trim.TrimCurveOf() == nullptr) return HUGE_VAL;
    const auto gap = [&](double x) {
        const ON_3dPoint uv = trim.PointAt(x);
        const double d = face->PointAt(uv.x, uv.y).DistanceTo(target);
        return std::isfinite(d) ? d : HUGE_VAL;
    };
    const ON_Interval d = trim.Domain();
    const int n = 128;
    int best = 0;
    double bestGap = HUGE_VAL;
    for (int i = 0; i <= n; ++i) {
        const double g = gap(d.ParameterAt(double(i) / n));
        if (g < bestGap) {
            bestGap = g;
            best = i;
        }
    }
    double lo = d.ParameterAt(double(std::max(best - 1, 0)) / n), hi = d.ParameterAt(double(std::min(best + 1, n)) / n);
    const double r = 0.5 * (std::sqrt(5.0) - 1.0);
    double x1 = hi - r * (hi - lo), x2 = lo + r * (hi - lo), f1 = gap(x1), f2 = gap(x2);
    for (int it = 0; it < 80 && hi - lo > 1e-15 * (1.0 + d.Length()); ++it) {
        if (f1 > f2) {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + r * (hi - lo);
            f2 = gap(x2);
        } else {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - r * (hi - lo);
            f1 = gap(x1);
        }
    }
    s = f1 < f2 ? x1 : x2;
    return std::min(f1, f2);
}

// The naked edge `ei` of the brep (one trim) cut at the edge parameters
// `cuts` (ascending, inside its domain): one edge and trim a stretch, in
// the old trim's place in its loop, a new vertex at each cut. False, the
// brep unchanged, where the trim cannot be cut at the same points.
bool NakedEdgeCutAt(ON_Brep& brep, int ei, const std::vector<double>& cuts, double reach) {
    const ON_BrepEdge& edge = brep.m_E[ei];
    if (edge.m_ti.Count() != 1 || edge.m_vi[0] < 0 || edge.m_vi[1] < 0 || cuts.empty()) return false;
    const ON_Interval ed = edge.Domain();
    if (!(cuts.front() > ed[0] && cuts.back() < ed[1])) return false;
    const int ti = edge.m_ti[0];
    const ON_BrepTrim& trim = brep.m_T[ti];
    if (trim.Face() == nullptr || trim.m_li < 0 || trim.m_li >= brep.m_L.Count()) return false;
    const bool reversed = trim.m_bRev3d;
    const ON_Interval td = trim.Domain();
    const size_t k = cuts.size();
    // The trim's parameters at the edge's ends and cuts, in the edge's order.
    std::vector<double> at(k + 2), along(k + 2);
    at.front() = reversed ? td[1] : td[0];
    at.back() = reversed ? td[0] : td[1];
    along.front() = ed[0];
    along.back() = ed[1];
    for (size_t i = 0; i < k; ++i) {
        double x = 0.0;
        if (!(TrimFootParameter(trim, edge.PointAt(cuts[i]), x) <= reach)) return false;
        at[i + 1] = x;
        along[i + 1] = cuts[i];
    }
    for (size_t i = 0; i + 1 < at.size(); ++i) {
        if (!(reversed ? at[i] > at[i + 1] : at[i] < at[i + 1]) || !(along[i] < along[i + 1])) return false;
    }
    std::vector<std::unique_ptr<ON_NurbsCurve>> curves3, curves2;
    for (size_t j = 0; j <= k; ++j) {
        const ON_Interval e(along[j], along[j + 1]);
        const ON_Interval t(std::min(at[j], at[j + 1]), std::max(at[j], at[j + 1]));
        auto c3 = std::make_unique<ON_NurbsCurve>();
        auto c2 = std::make_unique<ON_NurbsCurve>();
        if (edge.GetNurbForm(*c3, 0.0, &e) <= 0 || trim.GetNurbForm(*c2, 0.0, &t) <= 0) return false;
        curves3.push_back(std::move(c3));
        curves2.push_back(std::move(c2));
    }
    const double edgeTolerance = edge.m_tolerance;
    const double trimTolerance[2] = {trim.m_tolerance[0], trim.m_tolerance[1]};
    const ON_BrepTrim::ISO iso = trim.m_iso;
    const int li = trim.m_li;
    std::vector<int> vertices{edge.m_vi[0]};
    const int last = edge.m_vi[1];
    for (const double x : cuts) {
        const ON_3dPoint p = brep.m_E[ei].PointAt(x);
        vertices.push_back(brep.NewVertex(p, std::max(edgeTolerance, 0.0)).m_vertex_index);
    }
    vertices.push_back(last);
    std::vector<int> pieces;
    for (size_t j = 0; j <= k; ++j) {
        const int c3i = brep.AddEdgeCurve(curves3[j].release());
        ON_BrepEdge& piece = brep.NewEdge(brep.m_V[vertices[j]], brep.m_V[vertices[j + 1]], c3i, nullptr, edgeTolerance);
        pieces.push_back(piece.m_edge_index);
    }
    std::vector<int> trims;
    for (size_t m = 0; m <= k; ++m) {
        const size_t j = reversed ? k - m : m;
        const int c2i = brep.AddTrimCurve(curves2[j].release());
        ON_BrepTrim& piece = brep.NewTrim(brep.m_E[pieces[j]], reversed, brep.m_L[li], c2i);
        piece.m_iso = iso;
        piece.m_tolerance[0] = trimTolerance[0];
        piece.m_tolerance[1] = trimTolerance[1];
        trims.push_back(piece.m_trim_index);
    }
    ON_BrepLoop& loop = brep.m_L[li];
    ON_SimpleArray<int> order;
    for (int i = 0; i < loop.m_ti.Count(); ++i) {
        const int x = loop.m_ti[i];
        if (std::find(trims.begin(), trims.end(), x) != trims.end()) continue;
        if (x == ti) {
            for (const int y : trims) order.Append(y);
        } else {
            order.Append(x);
        }
    }
    loop.m_ti = order;
    brep.DeleteEdge(brep.m_E[ei], false);
    return true;
}

// The side of the surface's domain (0 u = start, 1 u = end, 2 v = start,
// 3 v = end) that `uv` lies on and that the surface collapses to one point
// in space (a pole: the fillet's section shrunk to nothing), its points
// all within a thousandth of the tolerance of each other; -1 if none.
int PoleSideAt(const ON_Surface& surface, const ON_3dPoint& uv, double tolerance) {
    for (int dir = 0; dir < 2; ++dir) {
        const ON_Interval span = surface.Domain(dir), across = surface.Domain(1 - dir);
        // The join's fit lands its end within a few hundred-millionths of
        // the side, not on it.
        const double slack = 1e-6 * span.Length();
        for (int side = 0; side < 2; ++side) {
            if (!(std::fabs(uv[dir] - span[side]) <= slack)) continue;
            const auto at = [&](double s) {
                return dir == 0 ? surface.PointAt(span[side], across.ParameterAt(s))
                                : surface.PointAt(across.ParameterAt(s), span[side]);
            };
            const ON_3dPoint first = at(0.0);
            bool collapsed = true;
            for (int k = 1; k <= 32 && collapsed; ++k) collapsed = at(k / 32.0).DistanceTo(first) <= 1e-3 * tolerance;
            if (collapsed) return 2 * dir + side;
        }
    }
    return -1;
}

// The join sews the fillet to its supports and gives each contact edge new
// trims fitted to the sewn edge's parameter; on the fillet's face such a
// fit may run off its boundary's pace by far more than the tolerance over a
// few hundredths of the edge (beside the short free stretch a support's
// contact runs on past the fillet's end section), though the fillet's own
// trim there is its boundary exactly. Where a contact edge of `joined` so
// parts from its fillet face by more than `tolerance`, and that face's trim
// runs between the same two points of the face as a trim of the fillet as
// it came in (the same stretch of its boundary, the join having cut
// nothing there), the fillet's own trim is taken back; the edge and the
// support's trim are then laid on it with the other contacts.
void FilletTrimsTakenBackAfterJoin(ON_Brep& joined, const ON_Brep& fillet, const std::vector<char>& filletFaces,
                                   double tolerance) {
    std::vector<char> one(size_t(joined.m_E.Count()), 0);
    // The fillet's free trims, their ends and their surfaces' middle points
    // taken once each, when first asked: every contact is compared with all
    // of them, and neither brep's surfaces change here.
    struct OwnTrim {
        bool free = false;
        ON_3dPoint start, end;
        bool middleTaken = false;
        ON_3dPoint middle;
    };
    std::vector<OwnTrim> owns;
    const auto ownTrims = [&]() -> std::vector<OwnTrim>& {
        if (!owns.empty() || fillet.m_T.Count() == 0) return owns;
        owns.resize(size_t(fillet.m_T.Count()));
        for (int tj = 0; tj < fillet.m_T.Count(); ++tj) {
            const ON_BrepTrim& t = fillet.m_T[tj];
            OwnTrim& own = owns[size_t(tj)];
            if (t.m_trim_index < 0 || t.m_ei < 0 || t.TrimCurveOf() == nullptr || t.SurfaceOf() == nullptr) continue;
            if (fillet.m_E[t.m_ei].m_ti.Count() != 1) continue;
            own.free = true;
            own.start = t.PointAtStart();
            own.end = t.PointAtEnd();
        }
        return owns;
    };
    for (int ti = 0; ti < joined.m_T.Count(); ++ti) {
        ON_BrepTrim& trim = joined.m_T[ti];
        if (trim.m_trim_index < 0 || trim.m_ei < 0 || trim.m_ei >= joined.m_E.Count()) continue;
        const int fi = trim.Face() != nullptr ? trim.Face()->m_face_index : -1;
        if (fi < 0 || size_t(fi) >= filletFaces.size() || !filletFaces[size_t(fi)]) continue;
        const ON_BrepEdge& edge = joined.m_E[trim.m_ei];
        if (edge.m_ti.Count() != 2) continue;
        // Only a contact: the edge's other face is a support's.
        const ON_BrepTrim& other = joined.m_T[edge.m_ti[edge.m_ti[0] == ti ? 1 : 0]];
        const int fo = other.Face() != nullptr ? other.Face()->m_face_index : -1;
        if (fo < 0 || size_t(fo) >= filletFaces.size() || filletFaces[size_t(fo)]) continue;
        const ON_Surface* surface = trim.SurfaceOf();
        if (surface == nullptr || trim.TrimCurveOf() == nullptr) continue;
        // The fillet's trim on the same surface between the same points.
        const ON_3dPoint a = trim.PointAtStart(), b = trim.PointAtEnd();
        const double slack = 1e-9 * (1.0 + surface->Domain(0).Length() + surface->Domain(1).Length() +
                                     std::fabs(a.x) + std::fabs(a.y));
        // An end on a pole of the face may land anywhere along the pole's
        // side as the join fits it (all of that side is one point in space):
        // there the fillet's own trim matches ending anywhere on the same
        // side, and is taken back whether or not the sewn one parts from
        // the face, its pace towards the pole being no more than the fit's
        // guess.
        const int poleA = PoleSideAt(*surface, a, tolerance), poleB = PoleSideAt(*surface, b, tolerance);
        const auto sameEnd = [&](const ON_3dPoint& p, const ON_3dPoint& q, int pole) {
            return p.DistanceTo(q) <= slack || (pole >= 0 && PoleSideAt(*surface, p, tolerance) == pole);
        };
        const ON_BrepTrim* own = nullptr;
        std::vector<OwnTrim>& candidates = ownTrims();
        // This surface's middle point, taken once: a candidate's surface
        // is compared there only where both domains are the same.
        bool middleTaken = false;
        ON_3dPoint middle;
        for (int tj = 0; tj < fillet.m_T.Count() && own == nullptr; ++tj) {
            OwnTrim& candidate = candidates[size_t(tj)];
            if (!candidate.free) continue;
            if (!sameEnd(candidate.start, a, poleA) || !sameEnd(candidate.end, b, poleB)) continue;
            const ON_BrepTrim& t = fillet.m_T[tj];
            const ON_Surface* s0 = t.SurfaceOf();
            const ON_Interval u = s0->Domain(0), v = s0->Domain(1);
            if (surface->Domain(0) != u || surface->Domain(1) != v) continue;
            if (!candidate.middleTaken) {
                candidate.middleTaken = true;
                candidate.middle = s0->PointAt(u.Mid(), v.Mid());
            }
            if (!middleTaken) {
                middleTaken = true;
                middle = surface->PointAt(u.Mid(), v.Mid());
            }
            if (!(candidate.middle.DistanceTo(middle) <= 1e-9 * (1.0 + u.Length() + v.Length()))) continue;
            own = &t;
        }
        if (own == nullptr) continue;
        // A trim the join kept as it was (edges paired end to end on the
        // breps' own geometry) is the fillet's own already.
        ON_NurbsCurve kept, sewn;
        if (own->GetNurbForm(kept, 0.0, nullptr) > 0 && trim.GetNurbForm(sewn, 0.0, nullptr) > 0 &&
            kept.Order() == sewn.Order() && kept.CVCount() == sewn.CVCount() && kept.IsRational() == sewn.IsRational()) {
            bool same = true;
            for (int i = 0; i < kept.CVCount() && same; ++i) {
                ON_3dPoint p, q;
                same = kept.GetCV(i, p) && sewn.GetCV(i, q) && p.DistanceTo(q) <= slack;
            }
            for (int i = 0; i < kept.KnotCount() && same; ++i) same = std::fabs(kept.Knot(i) - sewn.Knot(i)) <= slack;
            if (same) continue;
        }
        // Already in step as sewn: left as it is.
        std::fill(one.begin(), one.end(), 0);
        one[size_t(trim.m_ei)] = 1;
        ON_3dPoint where;
        if (poleA < 0 && poleB < 0 && !(fillet_contact::WidestSeam(joined, where, tolerance, &one) > tolerance)) continue;
        auto* curve = new ON_NurbsCurve();
        if (own->GetNurbForm(*curve, 0.0, nullptr) <= 0 || !sameEnd(curve->PointAtStart(), a, poleA) ||
            !sameEnd(curve->PointAtEnd(), b, poleB)) {
            delete curve;
            continue;
        }
        const int index = joined.AddTrimCurve(curve);
        if (index < 0) continue;
        fillet_contact::TrimTakesCurve(trim, curve, index);
        trim.m_iso = own->m_iso;
    }
}

// The fillet's contact edges cut where a trimmed support's contact ends
// on them. A support face's stretch of the contact ends where the cut
// crosses that face's border (a floor line crossing the contact); the
// fillet's edge ends where its strips do (the joint at a post's seam). Where
// such a crossing lies within the join's reach of the fillet's end but
// farther than the tolerance from it, the join would take the two ends for
// one vertex and the edge between them, apart at its end by that much, for
// one seam; cut there, the fillet's edge has a vertex of its own at the
// crossing, and the short stretch up to its joint pairs with the support's.
// So too a crossing farther along: a strip's run on past its start across a
// support's join lies along two faces of that support with no joint of its
// own between, and its edge, uncut, pairs with neither of their edges end to
// end. A crossing within the tolerance of an end of the fillet's edge is
// left to the join.
// Only the fillet's contacts are cut: an end edge of the fillet (its
// section at a support's limit) leaves the support tangent to it at the
// contact, so that a support's corner a hair along the support's own end
// lies on it too; cut there, its short stretch would be joined onto the
// support's end edge, the two faces folded onto each other.
void FilletContactsCutAtSupportCrossings(ON_Brep& fillet, const std::vector<const ON_Brep*>& supports,
                                         double tolerance, double reach, bool sectionEndsAnywhere) {
    std::vector<ON_3dPoint> ends;
    std::vector<const ON_BrepEdge*> naked;
    for (const ON_Brep* support : supports) {
        if (support == nullptr) continue;
        for (int ei = 0; ei < support->m_E.Count(); ++ei) {
            const ON_BrepEdge& e = support->m_E[ei];
            if (e.m_edge_index < 0 || e.m_ti.Count() != 1) continue;
            naked.push_back(&e);
            for (const int vi : e.m_vi) {
                if (vi >= 0 && vi < support->m_V.Count()) ends.push_back(support->m_V[vi].point);
            }
        }
    }
    if (ends.empty()) return;
    // The other brep's free edges' ends, each with its edge: where asked
    // for, a contact edge is cut at the end of a section of the other (a
    // free edge of it that does not run along this brep's own free edges: a
    // fillet's end section, whose ends are where its contacts stop) wherever
    // along the contact edge that end lies: a support's contact that runs on
    // past the fillet's end section by any length.
    struct EdgeEnd {
        ON_3dPoint point;
        const ON_BrepEdge* edge;
    };
    std::vector<EdgeEnd> edgeEnds;
    if (sectionEndsAnywhere) {
        for (const ON_Brep* support : supports) {
            if (support == nullptr) continue;
            for (int ei = 0; ei < support->m_E.Count(); ++ei) {
                const ON_BrepEdge& e = support->m_E[ei];
                if (e.m_edge_index < 0 || e.m_ti.Count() != 1 || e.m_vi[0] < 0 || e.m_vi[1] < 0) continue;
                for (const int vi : e.m_vi) edgeEnds.push_back({support->m_V[vi].point, &e});
            }
        }
    }
    // Whether an edge of the other brep is a section: asked only of the
    // edges whose end lies on a contact edge, once each, against this
    // brep's free edges as they are then (some cut already).
    std::vector<std::pair<const ON_BrepEdge*, bool>> sections;
    const auto isSection = [&](const ON_BrepEdge* edge) {
        for (const auto& known : sections) {
            if (known.first == edge) return known.second;
        }
        const ON_3dPoint middle = edge->PointAt(edge->Domain().Mid());
        bool along = false;
        for (int ei = 0; ei < fillet.m_E.Count() && !along; ++ei) {
            const ON_BrepEdge& e = fillet.m_E[ei];
            if (e.m_edge_index < 0 || e.m_ti.Count() != 1) continue;
            ON_BoundingBox box = e.BoundingBox();
            box.m_min -= ON_3dVector(reach, reach, reach);
            box.m_max += ON_3dVector(reach, reach, reach);
            if (!box.IsPointIn(middle)) continue;
            double t = 0.0;
            along = e.GetClosestPoint(middle, &t) && e.PointAt(t).DistanceTo(middle) <= reach;
        }
        sections.emplace_back(edge, !along);
        return !along;
    };
    // Each free edge's box, widened by the reach, is made once: the supports
    // do not change here, and every contact edge of the fillet is tried
    // against all of them.
    std::vector<ON_BoundingBox> boxes;
    boxes.reserve(naked.size());
    for (const ON_BrepEdge* s : naked) {
        ON_BoundingBox box = s->BoundingBox();
        box.m_min -= ON_3dVector(reach, reach, reach);
        box.m_max += ON_3dVector(reach, reach, reach);
        boxes.push_back(box);
    }
    // The boxes by their low x, and the widest of them along x: a box that
    // holds a point has its low x at most that width below the point's.
    // Each contact edge then looks at the boxes about it, not at every free
    // edge of the supports (a chain of many strips has many of both).
    // Boxes with no finite low x or width along x are looked at always.
    std::vector<size_t> byLowX, loose;
    double widest = 0.0;
    for (size_t k = 0; k < boxes.size(); ++k) {
        const double width = boxes[k].m_max.x - boxes[k].m_min.x;
        if (std::isfinite(boxes[k].m_min.x) && std::isfinite(width) && width >= 0.0) {
            byLowX.push_back(k);
            widest = std::max(widest, width);
        } else {
            loose.push_back(k);
        }
    }
    std::sort(byLowX.begin(), byLowX.end(),
              [&](size_t a, size_t b) { return boxes[a].m_min.x < boxes[b].m_min.x; });
    // A contact edge of the fillet runs along a support's free edge: its
    // middle lies within the join's reach of one.
    const auto alongSupport = [&](const ON_3dPoint& p) {
        const auto near = [&](size_t k) {
            if (!boxes[k].IsPointIn(p)) return false;
            double t = 0.0;
            return naked[k]->GetClosestPoint(p, &t) && naked[k]->PointAt(t).DistanceTo(p) <= reach;
        };
        if (!std::isfinite(p.x)) {
            for (size_t k = 0; k < naked.size(); ++k) {
                if (near(k)) return true;
            }
            return false;
        }
        const auto from = std::lower_bound(byLowX.begin(), byLowX.end(), p.x - widest,
                                           [&](size_t k, double x) { return boxes[k].m_min.x < x; });
        const auto to = std::upper_bound(from, byLowX.end(), p.x,
                                         [&](double x, size_t k) { return x < boxes[k].m_min.x; });
        for (auto it = from; it != to; ++it) {
            if (near(*it)) return true;
        }
        for (const size_t k : loose) {
            if (near(k)) return true;
        }
        return false;
    };
    // The supports' corners by x, for the same reason; a corner without a
    // finite x lies within no reach of anything and is left out.
    std::vector<ON_3dPoint> endsByX;
    endsByX.reserve(ends.size());
    for (const ON_3dPoint& p : ends) {
        if (std::isfinite(p.x)) endsByX.push_back(p);
    }
    std::sort(endsByX.begin(), endsByX.end(), [](const ON_3dPoint& a, const ON_3dPoint& b) { return a.x < b.x; });
    const int count = fillet.m_E.Count();
    for (int ei = 0; ei < count; ++ei) {
        const ON_BrepEdge& e = fillet.m_E[ei];
        if (e.m_edge_index < 0 || e.m_ti.Count() != 1 || e.m_vi[0] < 0 || e.m_vi[1] < 0) continue;
        const ON_Interval d = e.Domain();
        if (!alongSupport(e.PointAt(d.Mid()))) continue;
        const ON_3dPoint first = e.PointAtStart(), last = e.PointAtEnd();
        // A support's corner farther than the reach from the box of the
        // edge's ends along some axis lies beyond the reach of both ends (the
        // box a little wider than that, for the rounding).
        const double wide = 1.001 * reach + 1e-9;
        const ON_3dPoint low(std::min(first.x, last.x) - wide, std::min(first.y, last.y) - wide,
                             std::min(first.z, last.z) - wide);
        const ON_3dPoint high(std::max(first.x, last.x) + wide, std::max(first.y, last.y) + wide,
                              std::max(first.z, last.z) + wide);
        std::vector<double> cuts;
        const auto cutAt = [&](const ON_3dPoint& p) {
            double t = 0.0;
            if (!e.GetClosestPoint(p, &t) || !(t > d[0] && t < d[1])) return;
            const ON_3dPoint foot = e.PointAt(t);
            if (!(foot.DistanceTo(p) <= tolerance) || !(std::min(foot.DistanceTo(first), foot.DistanceTo(last)) > tolerance)) {
                return;
            }
            cuts.push_back(t);
        };
        // The cuts are sorted below, so the corners may be met in any order.
        const auto from = std::lower_bound(endsByX.begin(), endsByX.end(), low.x,
                                           [](const ON_3dPoint& p, double x) { return p.x < x; });
        for (auto it = from; it != endsByX.end() && !(it->x > high.x); ++it) {
            const ON_3dPoint& p = *it;
            if (p.x < low.x || p.x > high.x || p.y < low.y || p.y > high.y || p.z < low.z || p.z > high.z) continue;
            const double off = std::min(p.DistanceTo(first), p.DistanceTo(last));
            if (!(off > tolerance)) continue;
            cutAt(p);
        }
        if (!edgeEnds.empty()) {
            ON_BoundingBox box = e.BoundingBox();
            box.m_min -= ON_3dVector(tolerance, tolerance, tolerance);
            box.m_max += ON_3dVector(tolerance, tolerance, tolerance);
            for (const EdgeEnd& end : edgeEnds) {
                const ON_3dPoint& p = end.point;
                if (!box.IsPointIn(p) || !(std::min(p.DistanceTo(first), p.DistanceTo(last)) > reach)) continue;
                double t = 0.0;
                if (!e.GetClosestPoint(p, &t) || !(e.PointAt(t).DistanceTo(p) <= tolerance)) continue;
                if (isSection(end.edge)) cutAt(p);
            }
        }
        if (cuts.empty()) continue;
        std::sort(cuts.begin(), cuts.end());
        // One cut for crossings within the tolerance of each other.
        std::vector<double> kept;
        for (const double t : cuts) {
            if (kept.empty() || e.PointAt(kept.back()).DistanceTo(e.PointAt(t)) > tolerance) kept.push_back(t);
        }
        NakedEdgeCutAt(fillet, ei, kept, tolerance);
    }
}

// An edge between two faces with its trims and their faces' surfaces,
// each evaluated span by span (the values their own evaluations give, to
// the rounding): for an edge whose normals are taken at many points.
struct EdgeSidesBySpan {
    EdgeSidesBySpan(const ON_Brep& brep, const ON_BrepEdge& edge) : edge(edge) {
        for (int k = 0; k < 2 && k < edge.m_ti.Count(); ++k) {
            const ON_BrepTrim& trim = brep.m_T[edge.m_ti[k]];
            if (trim.SurfaceOf() == nullptr || trim.TrimCurveOf() == nullptr) break;
            trims.emplace_back(trim);
            surfaces.emplace_back(*trim.SurfaceOf());
            domains.push_back({trim.SurfaceOf()->Domain(0), trim.SurfaceOf()->Domain(1)});
        }
    }
    fillet_contact::CurvePointsBySpan edge;
    std::vector<fillet_contact::CurvePointsBySpan> trims;
    std::vector<fillet_contact::SurfacePointsBySpan> surfaces;
    // Each surface's domain, taken once rather than at every point.
    std::vector<std::array<ON_Interval, 2>> domains;
};

// How far the normals of the two faces either side of a contact edge turn
// apart, as lines, at the edge's point at `s`: each face's foot of that
// point is found by Newton steps from its trim's point at the same share
// of the way along. -1 where a foot does not settle or a face's normal
// vanishes there (the fillet's section shrunk to a point, where the
// normal is only a limit). With `sides` (the edge's), its curves and
// surfaces are evaluated through it.
double NormalsAcrossEdgeAt(const ON_Brep& brep, const ON_BrepEdge& edge, double s,
                           const EdgeSidesBySpan* sides = nullptr) {
    if (sides != nullptr && sides->trims.size() < 2) sides = nullptr;
    const ON_Interval d = edge.Domain();
    const ON_3dPoint p = sides != nullptr ? sides->edge.PointAt(s) : edge.PointAt(s);
    const double share = d.Length() > 0.0 ? (s - d[0]) / d.Length() : 0.5;
    ON_3dVector normals[2];
    for (int k = 0; k < 2; ++k) {
        const ON_BrepTrim& trim = brep.m_T[edge.m_ti[k]];
        const ON_Surface* surface = trim.SurfaceOf();
        if (surface == nullptr || trim.TrimCurveOf() == nullptr) return -1.0;
        const ON_Interval td = trim.Domain();
        const double at = td.ParameterAt(trim.m_bRev3d ? 1.0 - share : share);
        const ON_3dPoint uv = sides != nullptr ? sides->trims[size_t(k)].PointAt(at) : trim.PointAt(at);
        const fillet_contact::SurfacePointsBySpan* spans = sides != nullptr ? &sides->surfaces[size_t(k)] : nullptr;
        // The spans' derivatives agree with the surface's to its rounding:
        // where one of them (nearly) vanishes, a section shrinking to a
        // point, or they (nearly) run together, that rounding turns their
        // cross product anywhere, so there the surface itself answers, as
        // the checks below expect (a vanishing derivative exactly zero).
        const auto ev1Der = [&](double a, double b, ON_3dPoint& q, ON_3dVector& su, ON_3dVector& sv) {
            if (spans != nullptr && spans->Ev1Der(a, b, q, su, sv)) {
                // The lengths compared squared.
                const ON_3dVector n = ON_CrossProduct(su, sv);
                const double lu = su * su, lv = sv * sv, cross = n * n;
                if (lu > 1e-14 * lv && lv > 1e-14 * lu && cross > 1e-10 * lu * lv) return true;
            }
            return surface->Ev1Der(a, b, q, su, sv);
        };
        double u = uv.x, v = uv.y;
        const ON_Interval du = sides != nullptr ? sides->domains[size_t(k)][0] : surface->Domain(0);
        const ON_Interval dv = sides != nullptr ? sides->domains[size_t(k)][1] : surface->Domain(1);
        ON_3dPoint q;
        ON_3dVector su, sv;
        // Where q, su and sv were last taken.
        double takenU = u, takenV = v;
        bool settled = false;
        for (int iteration = 0; iteration < 8; ++iteration) {
            if (!ev1Der(u, v, q, su, sv)) return -1.0;
            takenU = u, takenV = v;
            const ON_3dVector r = p - q;
            const double a = su * su, b = su * sv, c = sv * sv, det = a * c - b * b;
            if (!(det > 1e-14 * a * c)) return -1.0;
            const double gu = r * su, gv = r * sv;
            const double stepU = (c * gu - b * gv) / det, stepV = (a * gv - b * gu) / det;
            u = std::min(std::max(u + stepU, du.Min()), du.Max());
            v = std::min(std::max(v + stepV, dv.Min()), dv.Max());
            if ((su * stepU + sv * stepV).Length() <= 1e-10 * (1.0 + r.Length())) {
                settled = true;
                break;
            }
        }
        // A foot that settled moved by less than 1e-10 of the distance on
        // its last step (most feet, the trim's point being the foot already):
        // what was taken before that step stands, its normal the same to far
        // below any angle measured here. One that did not settle is taken
        // where its last step left it.
        if (!settled && !(u == takenU && v == takenV) && !ev1Der(u, v, q, su, sv)) return -1.0;
        // A foot that stalled (on the domain's clamp beside a closed face's
        // seam, say) stands for another point: that sample is not measured.
        const double reach = 10.0 * std::max(edge.m_tolerance > 0.0 ? edge.m_tolerance : 0.0, 1e-3);
        if (!(p.DistanceTo(q) <= reach)) return -1.0;
        const ON_3dVector n = ON_CrossProduct(su, sv);
        if (!(n.Length() > 1e-6 * su.Length() * sv.Length()) || !(n.Length() > 0.0)) return -1.0;
        normals[k] = n;
    }
    const double cosine = std::fabs(normals[0] * normals[1]) / (normals[0].Length() * normals[1].Length());
    return std::acos(std::min(1.0, cosine));
}

// The width of the fillet's section through the contact edge's point at
// `s`: the chord of the fillet face's surface across its rails (the
// parameter direction farther from the edge's tangent) through the trim's
// point there. A face trimmed short of its rails only gives a wider chord.
// -1 where it cannot be taken (no fillet face beside the edge).
double FilletSectionWidthAt(const ON_Brep& brep, const ON_BrepEdge& edge, double s,
                            const std::vector<char>& filletFaces) {
    const ON_Interval d = edge.Domain();
    const double share = d.Length() > 0.0 ? (s - d[0]) / d.Length() : 0.5;
    for (int k = 0; k < edge.m_ti.Count(); ++k) {
        const ON_BrepTrim& trim = brep.m_T[edge.m_ti[k]];
        const int li = trim.m_li;
        const int fi = li >= 0 && li < brep.m_L.Count() ? brep.m_L[li].m_fi : -1;
        if (fi < 0 || size_t(fi) >= filletFaces.size() || !filletFaces[size_t(fi)]) continue;
        const ON_Surface* surface = trim.SurfaceOf();
        if (surface == nullptr || trim.TrimCurveOf() == nullptr) return -1.0;
        const ON_Interval td = trim.Domain();
        const ON_3dPoint uv = trim.PointAt(td.ParameterAt(trim.m_bRev3d ? 1.0 - share : share));
        ON_3dPoint q;
        ON_3dVector su, sv;
        if (!surface->Ev1Der(uv.x, uv.y, q, su, sv)) return -1.0;
        const ON_3dVector t = edge.TangentAt(s);
        const double cu = su.Length() > 0.0 ? std::fabs(su * t) / su.Length() : 1.0;
        const double cv = sv.Length() > 0.0 ? std::fabs(sv * t) / sv.Length() : 1.0;
        const ON_Interval du = surface->Domain(0), dv = surface->Domain(1);
        if (cu < cv) return surface->PointAt(du.Min(), uv.y).DistanceTo(surface->PointAt(du.Max(), uv.y));
        return surface->PointAt(uv.x, dv.Min()).DistanceTo(surface->PointAt(uv.x, dv.Max()));
    }
    return -1.0;
}

// The largest turn of the normals across the edges marked (the contacts,
// fillet beside support, 1, and the fillet's joints, 2), with `where` its point: each edge searched at 64 points, then
// twice more finely round the largest of them (it lies where the support
// passes from one face to the next, or near where the fillet ends, as
// often as anywhere between). 0 where no edge is measured. With
// `filletFaces`, a contact's sample where the fillet's section is narrower
// than `narrow` is not measured: near an end where the section shrinks to
// a point the whole section lies within narrow / 2 of one point, and no
// tangent plane across it is held by anything within the tolerance (the
// fit's normal there turns by its position error over the width).
double WidestNormalTurnAcrossContacts(const ON_Brep& brep, const std::vector<char>& contacts, ON_3dPoint& where,
                                      const std::vector<char>* filletFaces = nullptr, double narrow = 0.0) {
    constexpr int kSamples = 64, kFine = 16, kEndHalvings = 12;
    constexpr double kCrease = 10.0 * M_PI / 180.0;
    double widest = 0.0;
    for (int ei = 0; ei < brep.m_E.Count() && size_t(ei) < contacts.size(); ++ei) {
        if (!contacts[size_t(ei)]) continue;
        const ON_BrepEdge& edge = brep.m_E[ei];
        if (edge.m_ti.Count() != 2) continue;
        const ON_Interval d = edge.Domain();
        if (!(d.Length() > 0.0)) continue;
        // A joint of the fillet's faces made as a crease (strips cut where
        // they meet over a corner) is no tangent joint: left out.
        const EdgeSidesBySpan sides(brep, edge);
        if (contacts[size_t(ei)] == 2 && !(NormalsAcrossEdgeAt(brep, edge, d.Mid(), &sides) < kCrease)) continue;
        double best = -1.0, at = d.Mid(), step = d.Length() / kSamples;
        const auto turnAt = [&](double s) {
            const double angle = NormalsAcrossEdgeAt(brep, edge, s, &sides);
            if (!(angle > best) || filletFaces == nullptr || contacts[size_t(ei)] != 1) return angle;
            const double width = FilletSectionWidthAt(brep, edge, s, *filletFaces);
            return width >= 0.0 && width < narrow ? -1.0 : angle;
        };
        for (int k = 0; k < kSamples; ++k) {
            const double s = d[0] + (k + 0.5) * step;
            const double angle = turnAt(s);
            if (angle > best) {
                best = angle;
                at = s;
            }
        }
        // Inside the half step at each end, at distances halving towards it:
        // where a strip's section shrinks to a point at the edge's end (the
        // upright ball of a box corner leaving both top strips), its normals
        // turn from the support's most within a hundredth of the edge's
        // length of that end, between the even samples' last and the end.
        // (Where the section is narrower than `narrow`, nothing is read.)
        // The finer rounds then search round the largest at its own scale.
        double scale = step;
        for (int j = 1; j <= kEndHalvings; ++j) {
            const double offset = 0.5 * step * std::ldexp(1.0, -j);
            for (const double s : {d[0] + offset, d[1] - offset}) {
                const double angle = turnAt(s);
                if (angle > best) {
                    best = angle;
                    at = s;
                    scale = offset;
                }
            }
        }
        step = scale;
        for (int round = 0; round < 2 && best >= 0.0; ++round) {
            const double from = at - step, to = at + step;
            step = (to - from) / kFine;
            for (int k = 0; k <= kFine; ++k) {
                const double s = from + k * step;
                if (!(s > d[0] && s < d[1])) continue;
                const double angle = turnAt(s);
                if (angle > best) {
                    best = angle;
                    at = s;
                }
            }
        }
        if (best > widest) {
            widest = best;
            where = edge.PointAt(at);
        }
    }
    return widest;
}

}  // namespace

namespace {

// Three points of a surface (its domain's corners and middle): where two
// surfaces agree at all three (to 1e-9 of their size) they are taken for one,
// whatever their domains (a support face's surface rescaled for the trace
// keeps its points).
struct SurfaceCorners {
    ON_3dPoint points[3];
    bool Same(const SurfaceCorners& other) const {
        for (int k = 0; k < 3; ++k) {
            const double scale = 1.0 + std::fabs(points[k].x) + std::fabs(points[k].y) + std::fabs(points[k].z);
            if (!(points[k].DistanceTo(other.points[k]) <= 1e-9 * scale)) return false;
        }
        return true;
    }
};

SurfaceCorners CornersOf(const ON_Surface& surface) {
    const ON_Interval u = surface.Domain(0), v = surface.Domain(1);
    return {{surface.PointAt(u[0], v[0]), surface.PointAt(u.Mid(), v.Mid()), surface.PointAt(u[1], v[1])}};
}

bool CornersOf(const KrxNurbsDiPar& surface, SurfaceCorners& corners) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    const double at[3][2] = {{u0, v0}, {0.5 * (u0 + u1), 0.5 * (v0 + v1)}, {u1, v1}};
    for (int k = 0; k < 3; ++k) {
        Krx3DPoint p;
        surface.EvaluatePointTo(at[k], p);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return false;
        corners.points[k] = ON_3dPoint(p[0], p[1], p[2]);
    }
    return true;
}

// The contact edges of the joined result (marked in `contacts`) along which
// the fit's own figure holds: the fillet face beside the edge is a strip
// fitted from one segment alone (its surface the one the fit measured, its
// domain as fitted), the edge runs along that strip's rail on one side (its
// trim within a hundredth of the section's parameter span of v0 or v1 at 17
// points), and the support face across it lies on the surface of the face
// that segment rolled on, on that side, a surface no other face of the given
// supports lies on: the face across is a trimmed piece of the very face the
// fit measured the rail against. There the measure after the join reads what
// the fit read, moved by the trim and the join within their tolerances.
// Every other contact (a strip of several segments, a contact passing onto a
// face the fit did not measure its rail against, an end section, a strip
// replaced after the fit) is not marked.
std::vector<char> RailsMeasuredByTheirFits(const ON_Brep& joined, const std::vector<char>& filletFaces,
                                           const std::vector<char>& contacts,
                                           const std::vector<HevKrRefPtr<HevKrTopFilletSegment310>>& segments,
                                           const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                                           const std::vector<int>& fittedSurfaceIndices,
                                           const std::vector<const ON_Brep*>& givenSupports) {
    std::vector<char> covered(size_t(joined.m_E.Count()), 0);
    // The surfaces of the given supports' faces.
    std::vector<SurfaceCorners> given;
    for (const ON_Brep* brep : givenSupports) {
        if (brep == nullptr) continue;
        for (int fi = 0; fi < brep->m_F.Count(); ++fi) {
            if (const ON_Surface* surface = brep->m_F[fi].SurfaceOf()) given.push_back(CornersOf(*surface));
        }
    }
    const auto alone = [&](const SurfaceCorners& corners) {
        int count = 0;
        for (const SurfaceCorners& g : given) count += g.Same(corners) ? 1 : 0;
        return count == 1;
    };
    const size_t n = surfaces.size();
    if (n == 0 || segments.size() != n || fittedSurfaceIndices.size() != n) return covered;
    // Each surface fitted from exactly one segment.
    std::vector<int> segmentOf(n, -1);
    for (size_t k = 0; k < n; ++k) {
        const int index = fittedSurfaceIndices[k];
        if (index < 0 || size_t(index) >= n || segmentOf[size_t(index)] >= 0 || !segments[k]) return covered;
        segmentOf[size_t(index)] = static_cast<int>(k);
    }
    struct Strip {
        SurfaceCorners corners;
        double domain[4] = {0.0, 0.0, 0.0, 0.0};
        SurfaceCorners sides[2];
        bool sideKnown[2] = {false, false};
    };
    std::vector<Strip> strips(n);
    std::vector<char> usable(n, 0);
    for (size_t j = 0; j < n; ++j) {
        if (!surfaces[j] || !CornersOf(*surfaces[j], strips[j].corners)) continue;
        surfaces[j]->GetDomain(strips[j].domain[0], strips[j].domain[1], strips[j].domain[2], strips[j].domain[3]);
        HevKrRefPtr<HevKrTopFace> first, other;
        segments[size_t(segmentOf[j])]->GetSupportFaces(first, other);
        for (int side = 0; side < 2; ++side) {
            const HevKrRefPtr<HevKrTopFace>& face = side == 0 ? first : other;
            HevKrRefPtr<KrxNurbsDiPar> own;
            if (face && face->GetSurface(own, true) && own) {
                strips[j].sideKnown[side] = CornersOf(*own, strips[j].sides[side]);
            }
        }
        usable[j] = 1;
    }
    // The strip each fillet face of the joined result is, -1 where none.
    std::vector<int> stripOf(size_t(joined.m_F.Count()), -1);
    for (int fi = 0; fi < joined.m_F.Count(); ++fi) {
        if (size_t(fi) >= filletFaces.size() || !filletFaces[size_t(fi)]) continue;
        const ON_Surface* surface = joined.m_F[fi].SurfaceOf();
        if (surface == nullptr) continue;
        const SurfaceCorners corners = CornersOf(*surface);
        const ON_Interval du = surface->Domain(0), dv = surface->Domain(1);
        int found = -1;
        for (size_t j = 0; j < n; ++j) {
            if (!usable[j] || !corners.Same(strips[j].corners)) continue;
            const double* d = strips[j].domain;
            const double scale = 1e-12 * (1.0 + std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]) + std::fabs(d[3]));
            if (!(std::fabs(du[0] - d[0]) <= scale && std::fabs(du[1] - d[1]) <= scale &&
                  std::fabs(dv[0] - d[2]) <= scale && std::fabs(dv[1] - d[3]) <= scale)) {
                continue;
            }
            // Two strips with one surface: neither is told apart.
            if (found >= 0) {
                found = -2;
                break;
            }
            found = static_cast<int>(j);
        }
        stripOf[size_t(fi)] = found;
    }
    for (int ei = 0; ei < joined.m_E.Count() && size_t(ei) < contacts.size(); ++ei) {
        if (!contacts[size_t(ei)]) continue;
        const ON_BrepEdge& edge = joined.m_E[ei];
        if (edge.m_ti.Count() != 2) continue;
        int own = -1, strip = -1, supportFace = -1;
        for (int i = 0; i < 2; ++i) {
            const int ti = edge.m_ti[i];
            if (ti < 0 || ti >= joined.m_T.Count()) continue;
            const int li = joined.m_T[ti].m_li;
            const int fi = li >= 0 && li < joined.m_L.Count() ? joined.m_L[li].m_fi : -1;
            if (fi < 0 || size_t(fi) >= filletFaces.size()) continue;
            if (filletFaces[size_t(fi)]) {
                own = ti;
                strip = stripOf[size_t(fi)];
            } else {
                supportFace = fi;
            }
        }
        if (own < 0 || strip < 0 || supportFace < 0) continue;
        const ON_BrepTrim& trim = joined.m_T[own];
        const ON_Surface* across = joined.m_F[supportFace].SurfaceOf();
        bool along[2] = {false, false};
        if (across == nullptr || !fillet_contact::TrimAlongRail(trim, along) || along[0] == along[1]) continue;
        const int side = along[0] ? 0 : 1;
        const Strip& s = strips[size_t(strip)];
        const SurfaceCorners corners = CornersOf(*across);
        if (s.sideKnown[side] && corners.Same(s.sides[side]) && alone(corners)) covered[size_t(ei)] = 1;
    }
    return covered;
}

}  // namespace

// The joined result's contact edges (fillet beside support) are laid on
// the fillet's boundary, so that both faces follow each of them in step;
// they and the supports' own edges the cut made or shortened (between two
// support faces) meet within the tolerance as a reader takes them; false,
// with the result refused saying where, where they part by more (true
// where a support's boundary runs across itself: the caller refuses that
// for its own cause).
bool HevKrTopFilletOperator310::ContactSeamsClosed(const ObjectHolder& filletAlone,
                                                   const std::vector<const ON_Brep*>& cornerPatches,
                                                   const RunLists* lists) {
    ON_Brep* joined = filletResult ? BrepOfResult(filletResult) : nullptr;
    const ON_Brep* alone = filletAlone ? BrepOfResult(filletAlone) : nullptr;
    if (joined == nullptr || alone == nullptr || joined == alone) return true;
    const double tolerance = std::max(approxTolerance, 1e-6);
    std::vector<const ON_Brep*> supports;
    for (const ObjectHolder& given : {support1, support2, support1Alternative, support2Alternative}) {
        if (given) supports.push_back(BrepOfResult(given));
    }
    const std::vector<char> filletFaces = fillet_contact::FilletFacesOf(*joined, *alone);
    const std::vector<char> contacts = fillet_contact::ContactAndCutEdges(*joined, filletFaces, supports, true);
    const std::vector<char> cuts = fillet_contact::ContactAndCutEdges(*joined, filletFaces, supports, false);
    SupportTrimsMeetAtContactVertices(*joined, filletFaces, contacts, 0.1 * tolerance, tolerance);
    std::vector<std::vector<double>> measured;
    fillet_contact::ContactsLaidOnTheFillet(*joined, filletFaces, contacts, 0.1 * tolerance, 0.5 * tolerance,
                                            &measured);
    // The cut's trims on the supports run along their edges' paths, but
    // each at a pace of its own where the cut fitted it apart from the
    // edge: taken at one parameter of the edge they part from it. Such
    // trims are laid again at the edge's pace.
    TrimsPacedToTheirEdges(*joined, 0.1 * tolerance, 0.5 * tolerance, &cuts);
    ON_3dPoint where;
    double apart = WidestSeam(*joined, where, tolerance, &cuts);
    // The contact edges too: a fillet that leaves its support along them by
    // more than the tolerance is no fillet of it.
    if (!(apart > tolerance)) {
        apart = ContactEdgesApart(*joined, contacts, filletFaces, tolerance, where, &measured);
        contactEdgeApartSeen = apart > tolerance;
    }
    if (!(apart > tolerance)) {
        // Where the fillet is held tangent to its supports, the faces
        // either side of each contact keep their normals within the angle
        // tolerance along all of it, as the result is read: the fit's own
        // figures are taken at its sections and rails, not at the seams
        // the cut and the join made.
        // Measured where each support is made of several faces, where the
        // contact passes from one face of a support to the next (a side
        // onto the strip a fillet before left along it) and the fit's
        // figures, taken face by face, miss the turn between them; there
        // the fillet's own faces are measured across all their joints too.
        // On every run the joints the improver held tangent between two of
        // the chain's strips are measured too: where the improver cannot
        // bring two strips within the angle tolerance (at a joint's end on a
        // support, where each strip is held to the support), its figure is
        // only reported (a main pipe of two halves joined through a tilted
        // branch's foot: 0.69 degrees at the joint's end on the main pipe,
        // answered success). So is the seam of a fillet face that closes on
        // itself.
        // On every run too, the fillet's rails (its first and last section
        // parameter's isos, held to the supports) are measured against the
        // support on each side the fillet is held tangent to; its end
        // sections against a support face meet it at whatever angle the
        // model makes there (a box's corner: a right angle) and are left.
        if (support1Continuity < 1 && support2Continuity < 1) return true;
        const bool tangentBoth = support1Continuity >= 1 && support2Continuity >= 1;
        bool several = tangentBoth;
        for (const ObjectHolder& given : {support1, support2}) {
            const HevKrTopBody* body = dynamic_cast<const HevKrTopBody*>(given.Get());
            if (body == nullptr || body->GetNumberOfFaces() < 2) several = false;
        }
        std::vector<char> measuredEdges = contacts;
        std::vector<char> pointedRails(contacts.size(), 0);
        if (!several) measuredEdges.assign(contacts.size(), 0);
        // Of a support of several faces, a contact running along a strip's
        // rail over the very face the fit measured that rail against is read
        // by the fit's figure as on a support of one face (below): where that
        // figure stays within half the tolerance, it is not measured again.
        // A contact passing onto another face of the support, or beside a
        // strip fitted through several segments, is.
        if (several && lists != nullptr && measureRailNormals && resultAngleDeviation >= 0.0 &&
            !(resultAngleDeviation > 0.5 * normalTolerance) && cornerPatches.empty() && lists->patches.empty() &&
            lists->cutStrips.empty() && lists->exactSpheres.empty()) {
            // The supports as the trims cut them.
            const bool alternatives = useAlternativeSupports;
            std::vector<const ON_Brep*> trimmedFrom;
            for (const ObjectHolder* given : {alternatives && support1Alternative ? &support1Alternative : &support1,
                                              alternatives && support2Alternative ? &support2Alternative : &support2}) {
                if (*given) trimmedFrom.push_back(BrepOfResult(*given));
            }
            const std::vector<char> covered = RailsMeasuredByTheirFits(
                *joined, filletFaces, contacts, lists->segments, lists->surfaces, fittedSurfaceIndices, trimmedFrom);
            // At curvature continuity a rail running into a point its
            // section closes to is not read by the fit's figure: the
            // sections lie closer together there than anywhere, and between
            // them its normals part by twice what they do at them (a box
            // corner's upright strip, 0.249 degrees at its sections against
            // a half-degree tolerance, turned 0.51 degrees 0.15 from its
            // point). Such a contact is measured on the result, wherever
            // its section is at least as wide as the tolerance (narrower, the
            // section lies within the tolerance of a point).
            const bool curvatureHeld = support1Continuity >= 2 || support2Continuity >= 2;
            const auto closesToAPoint = [&](int ei) {
                const ON_BrepEdge& edge = joined->m_E[ei];
                const ON_Interval d = edge.Domain();
                for (const double share : {1e-3, 1.0 - 1e-3}) {
                    const double width = FilletSectionWidthAt(*joined, edge, d.ParameterAt(share), filletFaces);
                    if (width >= 0.0 && width < tolerance) return true;
                }
                return false;
            };
            for (size_t ei = 0; ei < covered.size() && ei < measuredEdges.size(); ++ei) {
                if (!covered[ei]) continue;
                if (curvatureHeld && closesToAPoint(int(ei))) pointedRails[ei] = measuredEdges[ei];
                measuredEdges[ei] = 0;
            }
        }
        // The fit measured these rails against the support faces densely
        // (its rails' figure, the largest turn along each): the result's
        // rails part from it by a few hundredths of a degree at most (the
        // trim and the join move them by their tolerances), so they are
        // measured again only where the fit's figure comes within half the
        // tolerance of it.
        if (!several && measureRailNormals && resultAngleDeviation > 0.5 * normalTolerance) {
            // A corner patch is no strip fitted through sections: its sides
            // are no rails (its joints with the strips are the gaps' own
            // figure), and its contacts are left out here.
            std::vector<char> patchFaces(filletFaces.size(), 0);
            for (const ON_Brep* patch : cornerPatches) {
                if (patch == nullptr) continue;
                const std::vector<char> of = fillet_contact::FilletFacesOf(*joined, *patch);
                for (size_t fi = 0; fi < of.size() && fi < patchFaces.size(); ++fi) patchFaces[fi] |= of[fi];
            }
            std::vector<char> stripContacts = contacts;
            for (int ei = 0; ei < joined->m_E.Count() && size_t(ei) < stripContacts.size(); ++ei) {
                for (int i = 0; i < joined->m_E[ei].m_ti.Count(); ++i) {
                    const int li = joined->m_T[joined->m_E[ei].m_ti[i]].m_li;
                    const int fi = li >= 0 && li < joined->m_L.Count() ? joined->m_L[li].m_fi : -1;
                    if (fi >= 0 && size_t(fi) < patchFaces.size() && patchFaces[size_t(fi)]) stripContacts[size_t(ei)] = 0;
                }
            }
            const std::vector<char> rails = fillet_contact::RailContactEdges(
                *joined, filletFaces, stripContacts,
                {support1 ? BrepOfResult(support1) : nullptr,
                 support1Alternative ? BrepOfResult(support1Alternative) : nullptr},
                {support2 ? BrepOfResult(support2) : nullptr,
                 support2Alternative ? BrepOfResult(support2Alternative) : nullptr},
                10.0 * tolerance);
            for (size_t ei = 0; ei < rails.size() && ei < measuredEdges.size(); ++ei) {
                const bool held = rails[ei] == 1   ? support1Continuity >= 1
                                  : rails[ei] == 2 ? support2Continuity >= 1
                                                   : rails[ei] == 3 && tangentBoth;
                if (held) measuredEdges[ei] = 1;
            }
        }
        measuredEdges.resize(size_t(joined->m_E.Count()), 0);
        // Whether the point lies on a joint the improver held tangent (on
        // the end section of the strip before it, within ten times the
        // tolerance).
        const double reach = 10.0 * tolerance;
        const auto onHeldJoint = [&](const ON_3dPoint& p) {
            const Krx3DPoint q(p.x, p.y, p.z);
            for (const std::vector<Krx3DPoint>& section : improvedJoints) {
                for (size_t k = 0; k + 1 < section.size(); ++k) {
                    const Krx3DVector along = section[k + 1] - section[k];
                    const double length2 = along.Dot(along);
                    const double t =
                        length2 > 0.0 ? std::clamp((q - section[k]).Dot(along) / length2, 0.0, 1.0) : 0.0;
                    if ((section[k] + along * t).DistanceTo(q) <= reach) return true;
                }
            }
            return false;
        };
        bool any = several || std::find(measuredEdges.begin(), measuredEdges.end(), 1) != measuredEdges.end() ||
                   std::find(pointedRails.begin(), pointedRails.end(), 1) != pointedRails.end();
        for (int ei = 0; ei < joined->m_E.Count() && tangentBoth; ++ei) {
            const ON_BrepEdge& edge = joined->m_E[ei];
            if (edge.m_ti.Count() != 2) continue;
            bool both = true;
            int faces[2] = {-1, -1};
            for (int k = 0; k < 2; ++k) {
                const int li = joined->m_T[edge.m_ti[k]].m_li;
                const int fi = li >= 0 && li < joined->m_L.Count() ? joined->m_L[li].m_fi : -1;
                faces[k] = fi;
                both = both && fi >= 0 && size_t(fi) < filletFaces.size() && filletFaces[size_t(fi)];
            }
            if (!both) continue;
            // A fillet face's own seam (a ring fitted as one surface, whose
            // ends the fit closes onto each other) is measured on every run
            // as well: nothing else reads the turn across it.
            if (several || faces[0] == faces[1] ||
                (faces[0] != faces[1] && onHeldJoint(edge.PointAt(edge.Domain().Mid())))) {
                measuredEdges[size_t(ei)] = 2;
                any = true;
            }
        }
        if (!any) return true;
        // Not where the fillet's section is narrower than twice the
        // tolerance: the section there lies within the tolerance of a point.
        // At curvature continuity a section closing to a point between
        // supports that meet ever more nearly tangent there (a box corner's
        // upright ball between the top's rounds, which leave the top with
        // no curvature) narrows as the square of the distance from it: the
        // stretch narrower than twice the tolerance runs a few tenths long,
        // and a fit within the tolerance may turn its normals by degrees
        // there, plainly to be seen. There only sections narrower than a
        // tenth of the tolerance are left out.
        const bool curvatureHeld = support1Continuity >= 2 || support2Continuity >= 2;
        ON_3dPoint turned;
        double turn = WidestNormalTurnAcrossContacts(*joined, measuredEdges, turned, &filletFaces,
                                                     (curvatureHeld ? 0.1 : 2.0) * tolerance);
        {
            ON_3dPoint at;
            const double pointed = WidestNormalTurnAcrossContacts(*joined, pointedRails, at, &filletFaces, tolerance);
            if (pointed > turn) turn = pointed, turned = at;
        }
        if (!(turn > normalTolerance)) {
            // Measured within the tolerance on the result, the fit's own
            // figure may still be beyond it (the dialog warns by it): where
            // a strip's rail curls into the point a section closes to, the
            // contacts' measure leaves the section narrower than twice the
            // tolerance out, the fit's figure does not. Closer fits are
            // tried first (the run in full stands where they fail).
            if (!(fitFigureRefusesResult && measureRailNormals && resultAngleDeviation > normalTolerance)) return true;
            normalsRefusedByFigure = true;
            turned = ON_3dPoint(fittedNormalPoint[0], fittedNormalPoint[1], fittedNormalPoint[2]);
        }
        RefuseResult(nullptr);
        const std::string at = HevKrFormatC("(%.3f, %.3f, %.3f)", turned.x, turned.y, turned.z);
        PostErrorMessage("FilletNormalsApartAtContact", kFilletGroup, {Utf8ToWString(at)}, HevKrMessageError);
        return false;
    }
    // A support's boundary that runs across itself (the strips' contacts
    // passing each other before the corner joins them) parts its seams
    // where it crosses: the crossing is the cause, and the check that
    // follows refuses the result naming it.
    ON_3dPoint crossing;
    if (LoopCrossesItself(*joined, crossing)) return true;
    RefuseResult(nullptr);
    const std::string at = HevKrFormatC("(%.3f, %.3f, %.3f)", where.x, where.y, where.z);
    PostErrorMessage("FilletSeamApart", kFilletGroup, {Utf8ToWString(at)}, HevKrMessageError);
    return false;
}

void HevKrTopFilletOperator310::RefuseOpenCrossing(const RunLists& lists, size_t junction) {
    // The corner is where the strips' contacts meet: of the two supports,
    // the one on which the first strip's contact ends nearest to where the
    // next one's starts.
    const size_t count = lists.segments.size();
    HevKrTopFilletSegment310* a = junction < count ? lists.segments[junction].Get() : nullptr;
    HevKrTopFilletSegment310* b = count > 0 ? lists.segments[(junction + 1) % count].Get() : nullptr;
    bool found = false;
    Krx3DPoint corner;
    double nearest = 0.0;
    for (const bool first : {true, false}) {
        if (a == nullptr || b == nullptr) break;
        Krx3DPoint end, start;
        if (!ContactEndsOfNeighbours(*a, *b, first, end, start)) continue;
        if (!found || end.DistanceTo(start) < nearest) {
            found = true;
            nearest = end.DistanceTo(start);
            corner = end + (start - end) * 0.5;
        }
    }
    if (!found) {
        RefuseResult("FilletCornerNotClosed");
        return;
    }
    RefuseResult(nullptr);
    const std::string where = HevKrFormatC("(%.3f, %.3f, %.3f)", corner[0], corner[1], corner[2]);
    PostErrorMessage("FilletCornerNotClosedAtRoundedEdge", kFilletGroup, {Utf8ToWString(where)}, HevKrMessageError);
}

namespace {

// How far apart the edge's points at t0 and t1 lie: no longer than the edge.
double ChordBetweenEnds(HevKrTopEdge& edge, double t0, double t1) {
    Krx3DPoint a, b;
    edge.Evaluate(t0, a);
    edge.Evaluate(t1, b);
    return a.DistanceTo(b);
}

// Where the two trimmed supports still meet along a sharp edge: a run of
// one support's boundary, longer than `reach`, lying on the other's
// boundary within `tolerance` with the two faces' normals there more than
// `sharp` apart as lines. A fillet whose ends run on to the supports'
// limits rounds every such edge the ball rolls along; one left standing
// means a strip of the chain was never built. False (nothing written)
// where no such run exists.
bool SupportsMeetAlongSharpEdge(const HevKrTopBody& first, const HevKrTopBody& second,
                                const HevKrFilletBoundaryReach& secondBoundary, double tolerance, double sharp, double reach,
                                Krx3DPoint& where) {
    constexpr int kSamples = 24;
    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    first.GetBoundaryCells(1, cells);
    const double cosSharp = std::cos(sharp);
    for (const HevKrRefPtr<HevKrTopCell>& cell : cells) {
        HevKrTopEdge* edge = dynamic_cast<HevKrTopEdge*>(cell.Get());
        if (edge == nullptr) continue;
        double t0 = 0.0, t1 = 0.0;
        edge->GetDomain(t0, t1);
        if (!(t1 > t0)) continue;
        // An edge whose ends lie farther apart than the reach is longer; the
        // length is measured only where the chord does not tell, or where a
        // run needs it.
        double length = -1.0;
        const auto lengthOf = [&]() {
            if (length < 0.0) length = edge->GetLength();
            return length;
        };
        if (!(ChordBetweenEnds(*edge, t0, t1) > reach) && !(lengthOf() > reach)) continue;
        double run = 0.0, longest = 0.0;
        Krx3DPoint runMiddle, longestMiddle;
        int runStart = -1;
        for (int k = 0; k <= kSamples; ++k) {
            Krx3DPoint p;
            edge->Evaluate(t0 + (t1 - t0) * k / kSamples, p);
            Krx3DPoint foot1, foot2;
            Krx3DVector n1, n2;
            // Only a point on the second's free boundary can be where both
            // meet: the feet and normals are sought there alone.
            bool meets = secondBoundary.Within(p, tolerance);
            if (meets) {
                const double d2 = second.ClosestPoint(p, &foot2, &n2, 0.0);
                const double d1 = first.ClosestPoint(p, &foot1, &n1, 0.0);
                meets = d1 >= 0.0 && d1 <= tolerance && d2 >= 0.0 && d2 <= tolerance;
            }
            if (meets) {
                const double l1 = n1.Length(), l2 = n2.Length();
                meets = l1 > 0.0 && l2 > 0.0 && std::fabs(n1.Dot(n2)) < cosSharp * l1 * l2;
            }
            if (meets) {
                if (runStart < 0) runStart = k;
                run = lengthOf() * double(k - runStart) / kSamples;
                if (run >= longest) {
                    longest = run;
                    edge->Evaluate(t0 + (t1 - t0) * 0.5 * (k + runStart) / kSamples, longestMiddle);
                }
            } else {
                runStart = -1;
            }
        }
        (void)runMiddle;
        if (longest > reach) {
            where = longestMiddle;
            return true;
        }
    }
    return false;
}

// Where the fillet stops in the middle of its supports: an end of the
// fillet (a boundary edge of it, longer than `reach`, lying on neither
// trimmed support) neither of whose ends reaches the boundary of a support
// as it was given, each within `tolerance`. With its ends not bounded a
// fillet runs on until a support ends; one that stops short leaves the
// supports open beside it, where a strip of the chain was never built.
// False (nothing written) where no such end exists.
bool FilletStopsShort(const HevKrTopBody& fillet, const HevKrFilletBoundaryReach& trimmed1, const HevKrFilletBoundaryReach& trimmed2,
                      const HevKrTopBody& given1, const HevKrTopBody& given2, double tolerance, double reach,
                      Krx3DPoint& where) {
    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    fillet.GetBoundaryCells(1, cells);
    // The fillet's own free edges and the given supports' are gathered when
    // an end is first met (most of the fillet's free edges are contacts).
    std::unique_ptr<HevKrFilletBoundaryReach> own, limit1, limit2;
    for (const HevKrRefPtr<HevKrTopCell>& cell : cells) {
        HevKrTopEdge* edge = dynamic_cast<HevKrTopEdge*>(cell.Get());
        if (edge == nullptr) continue;
        double t0 = 0.0, t1 = 0.0;
        edge->GetDomain(t0, t1);
        if (!(t1 > t0)) continue;
        Krx3DPoint start, middle, end;
        edge->Evaluate(t0, start);
        edge->Evaluate(t1, end);
        // Ends farther apart than the reach: the edge is longer.
        if (!(start.DistanceTo(end) > reach) && !(edge->GetLength() > reach)) continue;
        edge->Evaluate(0.5 * (t0 + t1), middle);
        // A contact: the fillet meets a support along it.
        if (trimmed1.Within(middle, tolerance) || trimmed2.Within(middle, tolerance)) continue;
        // A seam of the fillet's own (a closed strip cut across, its two
        // sides not yet one edge): two of its boundary edges lie on each
        // other, and the ring has no end there.
        if (!own) own = std::make_unique<HevKrFilletBoundaryReach>(fillet, cells);
        if (own->Within(middle, tolerance, edge)) continue;
        if (!limit1) limit1 = std::make_unique<HevKrFilletBoundaryReach>(given1);
        if (!limit2) limit2 = std::make_unique<HevKrFilletBoundaryReach>(given2);
        const auto reachesLimit = [&](const Krx3DPoint& p) {
            return limit1->Within(p, tolerance) || limit2->Within(p, tolerance);
        };
        if (!reachesLimit(start) && !reachesLimit(end)) {
            where = middle;
            return true;
        }
    }
    return false;
}


// Where an open chain ends with a ball standing still (one rail of its end
// strip a single point, the other running round the ball on its support:
// the upright ball of a box corner whose top edges were rounded at its own
// radius) and the strip's end section neither lies on a support nor has
// its running rail's end on a support's limit: the sphere the ball leaves
// is swept only in part, and the corner it closes stays open beside that
// section, where no strip was found. `where` is the section's middle.
bool StandingEndLeftOpen(const KrxNurbsDiPar& strip, bool atEnd,
                         const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& supports1,
                         const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& supports2, const HevKrTopBody& given1,
                         const HevKrTopBody& given2, double tolerance, Krx3DPoint& where) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    strip.GetDomain(u0, u1, v0, v1);
    constexpr int kSamples = 16;
    const auto pointAt = [&](double u, double v) { return fillet_surface::PointOf(strip, u, v); };
    const bool point1 = fillet_surface::RailIsPoint(strip, true, tolerance),
               point2 = fillet_surface::RailIsPoint(strip, false, tolerance);
    if (point1 == point2) return false;
    const double u = atEnd ? u1 : u0;
    const auto onSurfaces = [&](const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, const Krx3DPoint& p) {
        for (const auto& surface : surfaces) {
            double uv[2] = {0.0, 0.0};
            if (surface && surface->ClosestPoint(p, uv, false) >= 0.0) {
                Krx3DPoint q;
                surface->EvaluatePointTo(uv, q);
                if (q.DistanceTo(p) <= tolerance) return true;
            }
        }
        return false;
    };
    for (const auto* surfaces : {&supports1, &supports2}) {
        bool on = true;
        for (int k = 0; k <= kSamples && on; ++k) on = onSurfaces(*surfaces, pointAt(u, v0 + (v1 - v0) * k / kSamples));
        if (on) return false;
    }
    const Krx3DPoint runningEnd = pointAt(u, point1 ? v1 : v0);
    if (given1.DistanceToPoint(runningEnd, 0.0) <= tolerance || given2.DistanceToPoint(runningEnd, 0.0) <= tolerance) {
        return false;
    }
    where = pointAt(u, 0.5 * (v0 + v1));
    return true;
}

// The ends of the wire's chains: the ends of its edges that meet no other
// edge's end within the tolerance.
std::vector<Krx3DPoint> ChainEnds(const HevKrTopBody& wire, double tolerance) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    wire.GetEdges(edges);
    std::vector<Krx3DPoint> ends;
    for (const auto& edge : edges) {
        double t0 = 0.0, t1 = 0.0;
        if (!edge) continue;
        edge->GetDomain(t0, t1);
        Krx3DPoint a, b;
        edge->Evaluate(t0, a);
        edge->Evaluate(t1, b);
        ends.push_back(a);
        ends.push_back(b);
    }
    std::vector<Krx3DPoint> alone;
    for (size_t i = 0; i < ends.size(); ++i) {
        bool met = false;
        for (size_t j = 0; j < ends.size() && !met; ++j) met = j / 2 != i / 2 && ends[i].DistanceTo(ends[j]) <= tolerance;
        if (!met) alone.push_back(ends[i]);
    }
    return alone;
}

// A strip of the fillet that runs off a support across that support's own
// free edge (a notch or hole of it) while its ball still rolls on the other:
// its contact on `inside` ends away from that support's boundary (farther
// than `reach`), and the contact beside it on `off` (the nearest chain end
// of that wire, within `across` of it) ends on `off`'s free boundary. No
// trim of `inside` closes round such an end; where, the end on `off`.
bool StripRunsOffSupport(const HevKrTopBody& inside, const HevKrTopBody& insideWire, const HevKrTopBody& off,
                         const HevKrTopBody& offWire, double tolerance, double reach, double across,
                         Krx3DPoint& where) {
    const std::vector<Krx3DPoint> insideEnds = ChainEnds(insideWire, tolerance), offEnds = ChainEnds(offWire, tolerance);
    if (insideEnds.empty() || offEnds.empty()) return false;
    const HevKrFilletBoundaryReach insideLimit(inside), offLimit(off);
    for (const Krx3DPoint& p : insideEnds) {
        if (insideLimit.Within(p, reach)) continue;
        const Krx3DPoint* nearest = nullptr;
        for (const Krx3DPoint& q : offEnds) {
            if (nearest == nullptr || q.DistanceTo(p) < nearest->DistanceTo(p)) nearest = &q;
        }
        if (nearest != nullptr && nearest->DistanceTo(p) <= across && offLimit.Within(*nearest, tolerance)) {
            where = *nearest;
            return true;
        }
    }
    return false;
}

// A support the fillet was joined to: the surfaces of its faces, its body
// as given, and that body's free boundary once it is needed.
struct JoinedSupport {
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>>* surfaces = nullptr;
    const HevKrTopBody* given = nullptr;
    std::unique_ptr<HevKrFilletBoundaryReach> limit;
};

// Whether edge ei of the joined result is a free edge (one trim, not
// singular, with a curve) of one of the fillet's faces.
bool IsFreeFilletEdge(const ON_Brep& joined, const std::vector<char>& filletFaces, int ei) {
    const ON_BrepEdge& edge = joined.m_E[ei];
    if (edge.m_ti.Count() != 1 || edge.EdgeCurveOf() == nullptr) return false;
    const int ti = edge.m_ti[0];
    if (ti < 0 || ti >= joined.m_T.Count()) return false;
    const ON_BrepTrim& trim = joined.m_T[ti];
    if (trim.m_type == ON_BrepTrim::singular || trim.m_li < 0 || trim.m_li >= joined.m_L.Count()) return false;
    const int fi = joined.m_L[trim.m_li].m_fi;
    return fi >= 0 && size_t(fi) < filletFaces.size() && filletFaces[size_t(fi)];
}

// A free edge of the joined result that belongs to a fillet face and lies
// on the surface of a support it was joined to, but off that support as it
// was given: a contact of the fillet running over a notch or hole of the
// support (across its own free edges), with nothing there to meet it, so
// that the result is open inside the model. The edge is sampled at its
// middle and quarter points; a sample on a given support's free boundary
// lies on the model's limits and passes, and the fillet's end sections lie
// on no support surface and pass too. Where: the edge's end on that
// support's free boundary (where the strip leaves it), else the sample.
bool FilletContactOverSupportHole(const ON_Brep& joined, const std::vector<char>& filletFaces,
                                  std::vector<JoinedSupport>& supports, double tolerance, Krx3DPoint& where) {
    const auto onSurface = [&](const JoinedSupport& support, const Krx3DPoint& p) {
        for (const auto& surface : *support.surfaces) {
            // The box of the surface's control points holds it.
            if (!surface || surface->ComputeBoundingBox().DistanceTo(p) > tolerance) continue;
            double uv[2] = {0.0, 0.0};
            const double distance = surface->ClosestPoint(p, uv, false);
            if (distance >= 0.0 && distance <= tolerance) return true;
        }
        return false;
    };
    for (int ei = 0; ei < joined.m_E.Count(); ++ei) {
        if (!IsFreeFilletEdge(joined, filletFaces, ei)) continue;
        const ON_BrepEdge& edge = joined.m_E[ei];
        const ON_Interval domain = edge.Domain();
        const auto pointAt = [&](double s) {
            const ON_3dPoint q = edge.PointAt(domain.ParameterAt(s));
            return Krx3DPoint(q.x, q.y, q.z);
        };
        for (const double s : {0.5, 0.25, 0.75}) {
            const Krx3DPoint p = pointAt(s);
            for (JoinedSupport& support : supports) {
                if (!onSurface(support, p)) continue;
                if (!support.limit) support.limit = std::make_unique<HevKrFilletBoundaryReach>(*support.given);
                if (support.limit->Within(p, tolerance)) continue;
                if (!(support.given->DistanceToPoint(p, 0.0) > tolerance)) continue;
                where = p;
                for (const double end : {0.0, 1.0}) {
                    const Krx3DPoint q = pointAt(end);
                    if (support.limit->Within(q, tolerance)) {
                        where = q;
                        break;
                    }
                }
                return true;
            }
        }
    }
    return false;
}

// How far apart, in the face's own parameters, the end of one trim of a
// loop lies from the start of the next, as a share of the surface's domain
// in the direction where it is widest.
double TrimsPartInParameters(const ON_BrepTrim& a, const ON_BrepTrim& b, const ON_Surface& surface) {
    const ON_3dPoint p = a.PointAtEnd(), q = b.PointAtStart();
    double largest = 0.0;
    for (int dir = 0; dir < 2; ++dir) {
        const ON_Interval span = surface.Domain(dir);
        largest = std::max(largest, std::fabs(p[dir] - q[dir]) / std::max(1e-300, span.Length()));
    }
    return largest;
}

// Where the loop's trim i ends and the next one starts on one side of the
// face's domain that the surface collapses to a single point (a pole: every
// point of that iso-line the same in space, and that point the vertex both
// trims share there), the singular trim along that
// side between the two is inserted after trim i; false, and nothing
// changed, where the gap is not such.
bool PoleTrimBetween(ON_Brep& brep, ON_BrepLoop& loop, int i, double tolerance) {
    const int count = loop.m_ti.Count();
    const int ai = loop.m_ti[i], bi = loop.m_ti[(i + 1) % count];
    if (ai < 0 || bi < 0 || ai >= brep.m_T.Count() || bi >= brep.m_T.Count()) return false;
    const ON_BrepTrim& a = brep.m_T[ai];
    const ON_BrepTrim& b = brep.m_T[bi];
    const ON_Surface* surface = a.SurfaceOf();
    const int vi = a.m_vi[1];
    if (surface == nullptr || vi < 0 || vi >= brep.m_V.Count() || b.m_vi[0] != vi) return false;
    const ON_3dPoint p = a.PointAtEnd(), q = b.PointAtStart();
    // The side both ends lie on: u (dir 0) or v (dir 1) at the domain's
    // start or end.
    ON_BrepTrim::ISO iso = ON_BrepTrim::not_iso;
    for (int dir = 0; dir < 2 && iso == ON_BrepTrim::not_iso; ++dir) {
        const ON_Interval span = surface->Domain(dir);
        const double slack = 1e-6 * span.Length();
        for (int side = 0; side < 2 && iso == ON_BrepTrim::not_iso; ++side) {
            if (std::fabs(p[dir] - span[side]) <= slack && std::fabs(q[dir] - span[side]) <= slack) {
                iso = dir == 0 ? (side == 0 ? ON_BrepTrim::W_iso : ON_BrepTrim::E_iso)
                               : (side == 0 ? ON_BrepTrim::S_iso : ON_BrepTrim::N_iso);
            }
        }
    }
    if (iso == ON_BrepTrim::not_iso) return false;
    // The whole stretch between the two ends one point in space (a side of
    // a real face is far longer than a thousandth of the tolerance), and
    // that point the trims' vertex: the pole. The join merges the vertices
    // of the faces meeting there and may move the vertex off the pole by
    // less than the tolerance (2.5e-6 where two pipes touch at the point).
    const ON_3dPoint pole = brep.m_V[vi].Point();
    const ON_3dPoint first = surface->PointAt(p.x, p.y);
    if (!(first.DistanceTo(pole) <= tolerance)) return false;
    for (int k = 1; k <= 32; ++k) {
        const double s = k / 32.0;
        const ON_3dPoint uv = (1.0 - s) * p + s * q;
        if (!(surface->PointAt(uv.x, uv.y).DistanceTo(first) <= std::max(1e-3 * tolerance, 1e-9))) return false;
    }
    auto* line = new ON_NurbsCurve(2, false, 2, 2);
    line->m_knot[0] = 0.0;
    line->m_knot[1] = 1.0;
    const double xy0[2] = {p.x, p.y}, xy1[2] = {q.x, q.y};
    line->SetCV(0, ON::not_rational, xy0);
    line->SetCV(1, ON::not_rational, xy1);
    const int c2i = brep.AddTrimCurve(line);
    if (c2i < 0) {
        delete line;
        return false;
    }
    ON_BrepTrim& pole_trim = brep.NewSingularTrim(brep.m_V[vi], loop, iso, c2i);
    // Appended at the loop's end: moved to its place after trim i.
    if (loop.m_ti.Count() != count + 1 || loop.m_ti[count] != pole_trim.m_trim_index) return false;
    loop.m_ti.Remove(count);
    loop.m_ti.Insert(i + 1, pole_trim.m_trim_index);
    return true;
}

// The loop's singular trim k laid along its pole's side of the domain from
// where the trim before it ends to where the trim after it starts, both
// ends on that side (as the join fits a contact's trim at a pole, anywhere
// along it) and the whole stretch one point in space; false, and nothing
// changed, where they are not.
bool SingularTrimLaidBetween(ON_Brep& brep, ON_BrepLoop& loop, int k, double tolerance) {
    const int count = loop.m_ti.Count();
    if (count < 3 || k < 0 || k >= count) return false;
    const int pi = loop.m_ti[(k + count - 1) % count], si = loop.m_ti[k], ni = loop.m_ti[(k + 1) % count];
    if (pi < 0 || si < 0 || ni < 0 || pi >= brep.m_T.Count() || si >= brep.m_T.Count() || ni >= brep.m_T.Count()) {
        return false;
    }
    ON_BrepTrim& pole = brep.m_T[si];
    const ON_BrepTrim& before = brep.m_T[pi];
    const ON_BrepTrim& after = brep.m_T[ni];
    if (pole.m_type != ON_BrepTrim::singular || before.m_type == ON_BrepTrim::singular ||
        after.m_type == ON_BrepTrim::singular) {
        return false;
    }
    const ON_Surface* surface = pole.SurfaceOf();
    if (surface == nullptr || pole.TrimCurveOf() == nullptr || before.TrimCurveOf() == nullptr ||
        after.TrimCurveOf() == nullptr) {
        return false;
    }
    const ON_3dPoint p = before.PointAtEnd(), q = after.PointAtStart();
    // The join may have moved one end of the singular trim itself off the
    // side as well: either of its ends names the side.
    int side = PoleSideAt(*surface, pole.PointAtStart(), tolerance);
    if (side < 0) side = PoleSideAt(*surface, pole.PointAtEnd(), tolerance);
    // Where the fillet's section closes to a point at a strip's end (two
    // supports touching there), the surface beside that side is nearly all
    // one point too, and the join's fit may land an end a little farther
    // off the side in the parameters: an end within a thousandth of the
    // domain of the pole's side whose point in space lies on the pole
    // within the tolerance ends there.
    const auto onPoleSide = [&](const ON_3dPoint& uv) {
        const int found = PoleSideAt(*surface, uv, tolerance);
        if (found >= 0 || side < 0) return found;
        const int dir = side / 2;
        const ON_Interval span = surface->Domain(dir), across = surface->Domain(1 - dir);
        const double at = span[side % 2];
        if (!(std::fabs(uv[dir] - at) <= 1e-3 * span.Length())) return -1;
        const ON_3dPoint point = surface->PointAt(uv.x, uv.y);
        const ON_3dPoint onPole = dir == 0 ? surface->PointAt(at, across.ParameterAt(0.5))
                                           : surface->PointAt(across.ParameterAt(0.5), at);
        return point.DistanceTo(onPole) <= tolerance ? side : -1;
    };
    if (side < 0 || onPoleSide(p) != side || onPoleSide(q) != side) {
        return false;
    }
    // From end to end exactly, so that both joints close in the parameters.
    const int dir = side / 2;
    const double xy0[2] = {p.x, p.y}, xy1[2] = {q.x, q.y};
    if (!(std::fabs(xy0[1 - dir] - xy1[1 - dir]) > 1e-9 * surface->Domain(1 - dir).Length())) return false;
    auto* line = new ON_NurbsCurve(2, false, 2, 2);
    const ON_Interval domain = pole.Domain();
    line->m_knot[0] = domain[0];
    line->m_knot[1] = domain[1];
    line->SetCV(0, ON::not_rational, xy0);
    line->SetCV(1, ON::not_rational, xy1);
    const int index = brep.AddTrimCurve(line);
    if (index < 0) {
        delete line;
        return false;
    }
    fillet_contact::TrimTakesCurve(pole, line, index);
    return true;
}

// Every loop of the body closed in its face's own parameters, as a reader
// walks a face's boundary; false, with where in space, where two trims of a
// loop part there by more than a thousandth of the face's domain.
// The join fits a contact edge's trim on the fillet's face anew from the
// sewn edge's points; where the fillet's section shrinks to a point (its
// surface's pole, one iso-line all one point in space) the fit's end can
// land anywhere along that line: in space on the pole, in the parameters
// away from the end of the pole's singular trim, and the face's boundary
// left open there. Where both trims beside the singular one end on the
// pole's side, the singular trim is laid between their ends; else such an
// end (its point in space within the tolerance of the singular trim's) is
// moved onto the singular trim's end, and kept where the trim still runs on
// its edge within the tolerance. Where
// the join dropped the singular trim itself between two trims ending on
// the pole, it is put back.
bool LoopsClosedInParameters(ON_Brep& brep, double tolerance, ON_3dPoint& where) {
    const double open = 1e-3;
    for (int li = 0; li < brep.m_L.Count(); ++li) {
        ON_BrepLoop& loop = brep.m_L[li];
        int count = loop.m_ti.Count();
        for (int i = 0; i < count; ++i) {
            const int ai = loop.m_ti[i], bi = loop.m_ti[(i + 1) % count];
            if (ai < 0 || bi < 0 || ai >= brep.m_T.Count() || bi >= brep.m_T.Count()) continue;
            ON_BrepTrim& a = brep.m_T[ai];
            ON_BrepTrim& b = brep.m_T[bi];
            const ON_Surface* surface = a.SurfaceOf();
            if (surface == nullptr || a.TrimCurveOf() == nullptr || b.TrimCurveOf() == nullptr) continue;
            if (!(TrimsPartInParameters(a, b, *surface) > open)) continue;
            // One of them the pole's singular trim, the other a trim of an
            // edge ending on the pole in space.
            const bool aSingular = a.m_type == ON_BrepTrim::singular, bSingular = b.m_type == ON_BrepTrim::singular;
            // The pole's singular trim stands for one point in space: where
            // both trims beside it end on the pole's side, it is laid
            // between their ends, the edges' trims kept as they are.
            if (aSingular != bSingular) {
                const int si = aSingular ? i : (i + 1) % count;
                if (SingularTrimLaidBetween(brep, loop, si, tolerance) && !(TrimsPartInParameters(a, b, *surface) > open)) {
                    continue;
                }
            }
            if (aSingular != bSingular) {
                ON_BrepTrim& moved = aSingular ? b : a;
                const ON_3dPoint target = aSingular ? a.PointAtEnd() : b.PointAtStart();
                const ON_3dPoint from = aSingular ? b.PointAtStart() : a.PointAtEnd();
                const bool onPole =
                    surface->PointAt(target.x, target.y).DistanceTo(surface->PointAt(from.x, from.y)) <= tolerance;
                if (onPole && moved.m_ei >= 0 && moved.m_ei < brep.m_E.Count()) {
                    auto* curve = new ON_NurbsCurve;
                    const ON_Interval td = moved.Domain();
                    bool set = moved.GetNurbForm(*curve) != 0 && curve->SetDomain(td[0], td[1]);
                    // The end control point of a clamped curve is its end.
                    set = set && curve->m_dim == 2 && curve->m_order >= 2 && curve->m_cv_count >= curve->m_order &&
                          curve->m_knot[0] == curve->m_knot[curve->m_order - 2] &&
                          curve->m_knot[curve->m_cv_count - 1] == curve->m_knot[curve->KnotCount() - 1];
                    if (set) {
                        const int cv = aSingular ? 0 : curve->m_cv_count - 1;
                        const double xy[2] = {target.x, target.y};
                        set = curve->SetCV(cv, ON::not_rational, xy);
                    }
                    const int index = set && TrimCurveApart(moved, *curve, *surface, brep.m_E[moved.m_ei], 192) <= tolerance
                                          ? brep.AddTrimCurve(curve)
                                          : -1;
                    if (index >= 0) {
                        fillet_contact::TrimTakesCurve(moved, curve, index);
                        moved.m_iso = ON_BrepTrim::not_iso;
                        if (!(TrimsPartInParameters(a, b, *surface) > open)) continue;
                    } else {
                        delete curve;
                    }
                }
            }
            // Two trims of edges that both end on the pole, the join having
            // dropped the pole's singular trim between them: the singular
            // trim is put back along the pole's side of the domain.
            if (!aSingular && !bSingular && PoleTrimBetween(brep, loop, i, tolerance)) {
                count = loop.m_ti.Count();
                continue;
            }
            const ON_3dPoint p = a.PointAtEnd();
            where = surface->PointAt(p.x, p.y);
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// Whether an end of a free edge of a fillet face of `joined` lies farther
// than `tolerance` from every surface of the supports' faces (each surface
// within its own domain); where: that end.
bool FreeFilletEdgeEndOffSupports(const ON_Brep& joined, const std::vector<char>& filletFaces,
                                  const std::vector<const std::vector<HevKrRefPtr<KrxNurbsDiPar>>*>& supports,
                                  double tolerance, Krx3DPoint& where) {
    for (int ei = 0; ei < joined.m_E.Count(); ++ei) {
        if (!IsFreeFilletEdge(joined, filletFaces, ei)) continue;
        const ON_BrepEdge& edge = joined.m_E[ei];
        for (int end = 0; end < 2; ++end) {
            // A vertex where two of the fillet's own faces meet (a strip cut
            // into pieces, its end section with them) lies inside that
            // section, off the supports: only the ends of the fillet's
            // boundary are measured.
            const int vi = edge.m_vi[end];
            bool seam = false;
            if (vi >= 0 && vi < joined.m_V.Count()) {
                for (int k = 0; k < joined.m_V[vi].m_ei.Count(); ++k) {
                    const int other = joined.m_V[vi].m_ei[k];
                    if (other < 0 || other >= joined.m_E.Count() || joined.m_E[other].m_ti.Count() != 2) continue;
                    bool both = true;
                    for (int j = 0; j < joined.m_E[other].m_ti.Count(); ++j) {
                        const int oti = joined.m_E[other].m_ti[j];
                        const int li = oti >= 0 && oti < joined.m_T.Count() ? joined.m_T[oti].m_li : -1;
                        const int ofi = li >= 0 && li < joined.m_L.Count() ? joined.m_L[li].m_fi : -1;
                        both = both && ofi >= 0 && size_t(ofi) < filletFaces.size() && filletFaces[size_t(ofi)];
                    }
                    seam = seam || both;
                }
            }
            if (seam) continue;
            const ON_3dPoint q = end == 0 ? edge.PointAtStart() : edge.PointAtEnd();
            const Krx3DPoint p(q.x, q.y, q.z);
            bool on = false;
            for (const auto* surfaces : supports) {
                for (size_t k = 0; surfaces != nullptr && k < surfaces->size() && !on; ++k) {
                    const HevKrRefPtr<KrxNurbsDiPar>& surface = (*surfaces)[k];
                    // The box of the surface's control points holds it.
                    if (!surface || surface->ComputeBoundingBox().DistanceTo(p) > tolerance) continue;
                    double uv[2] = {0.0, 0.0};
                    const double distance = surface->ClosestPoint(p, uv, false);
                    on = distance >= 0.0 && distance <= tolerance;
                }
            }
            if (!on) {
                where = p;
                return true;
            }
        }
    }
    return false;
}

// Whether the fillet's ends run on to the supports' limits: no end bounded,
// or each bounded end cut where the supports end (the boundary kind 2, as
// the host's dialog sets it up), and no domain picked out of several. Such a
// fillet leaves no support open and no free edge inside the model; a
// fillet whose ends are bounded elsewhere, or one domain of several, may.
bool EndsRunToTheLimits(bool startActive, int startKind, bool endActive, int endKind, int domainIndicator,
                        int domains) {
    return (!startActive || startKind == 2) && (!endActive || endKind == 2) && (domainIndicator == 0 || domains <= 1);
}

}  // namespace

bool HevKrTopFilletOperator310::CompleteResult(RunLists& lists, int& trimStatus) {
    if (createBezier == 1 && filletResult) {
        HevKrRefPtr<HevKrConvertBezierTopOperator> converter;
        CreateConvertBezierTopOperator(converter, config.Get());
        if (converter) {
            converter->input = filletResult;
            converter->splitFlag = true;
            HevKrRefPtr<HevKrTopObject> converted;
            converter->Run(converted);
            if (converted) {
                RecordConversionJournal(journal, filletResult, converted);
                filletResult = converted;
            }
        }
    }
    // The fillet's own faces (its strips, their pieces mitred or cut
    // across, its corner patches) meet along every edge they share within
    // the tolerance as a reader of the body takes them, or there is no
    // result: a fillet whose seams part by more is not closed, whatever each
    // surface's own checks found (a corner's checks measure the patch
    // against the strips' surfaces, not the seam the join leaves between its
    // side and the strip's end). The body here is the fillet alone: its
    // seams with the supports come with the join below.
    if (ON_Brep* brep = filletResult ? BrepOfResult(filletResult) : nullptr) {
        const double tolerance = std::max(approxTolerance, 1e-6);
        TrimsPacedToTheirEdges(*brep, 0.1 * tolerance, 0.5 * tolerance);
        SeamsLaidOnTheirCrossing(*brep, 0.5 * tolerance, 0.05 * tolerance);
        ON_3dPoint where;
        if (WidestSeam(*brep, where, tolerance) > tolerance) {
            trimStatus = 0;
            RefuseResult(nullptr);
            const std::string at = HevKrFormatC("(%.3f, %.3f, %.3f)", where.x, where.y, where.z);
            PostErrorMessage("FilletSeamApart", kFilletGroup, {Utf8ToWString(at)}, HevKrMessageError);
            return false;
        }
    }
    resultCopy = ObjectHolder();
    if (filletResult) {
        HevKrRefPtr<HevKrTopBody> body(filletResult);
        if (body) {
            HevKrRefPtr<HevKrTopBody> copy;
            body->Duplicate(copy, false);
            resultCopy = copy;
        }
    }
    modifiedFlag = false;
    stateValue = 1;
    trimStatus = 0;
    if (filletResult && support1Trimmed) trimStatus |= 1;
    if (filletResult && support2Trimmed) trimStatus |= 2;
    assembledResult = filletResult;
    if (trimStatus != 0 && filletResult && !disassembleResult) {
        ObjectList joinList;
        if (resultOrientation == 1) joinList.push_back(filletResult);
        if (support1Trimmed) joinList.push_back(support1Trimmed);
        if (support2Trimmed) joinList.push_back(support2Trimmed);
        if (resultOrientation != 1) joinList.push_back(filletResult);
        for (auto& further : furtherObjects) joinList.push_back(further);
        // The faces of a body given as both supports that neither support
        // took come back as they were, so the body is whole again.
        for (auto& kept : keptAside) joinList.push_back(kept);
        const double deviation = std::max(0.0, resultDeviation) + 0.001;
        const double joinTolerance = std::max(assembleTolerance, std::max(approxTolerance, deviation));
        const double secondTolerance = std::min(approxTolerance, deviation);
        if (ON_Brep* fillet = BrepOfResult(filletResult)) {
            std::vector<const ON_Brep*> trimmed;
            for (const ObjectHolder* support : {&support1Trimmed, &support2Trimmed}) {
                if (*support) trimmed.push_back(BrepOfResult(*support));
            }
            FilletContactsCutAtSupportCrossings(*fillet, trimmed, std::max(approxTolerance, 1e-6), joinTolerance, false);
            // And the other way round: a support's contact edge that runs on
            // past the fillet's end (the fillet's end section square to its
            // spine, the support's edge on to its own limit at a slant to
            // it) is cut where the fillet's contact ends on it, so that the
            // join pairs the stretch beside the fillet and leaves the rest
            // free, instead of taking both ends for one vertex.
            const std::vector<const ON_Brep*> filletAlone{fillet};
            for (const ObjectHolder* support : {&support1Trimmed, &support2Trimmed}) {
                ON_Brep* brep = *support ? BrepOfResult(*support) : nullptr;
                if (brep != nullptr) {
                    FilletContactsCutAtSupportCrossings(*brep, filletAlone, std::max(approxTolerance, 1e-6),
                                                        joinTolerance, true);
                }
            }
        }
        double reported = joinTolerance;
        auto join = [&](const ObjectList& objects) -> ObjectHolder {
            HevKrTopAssembleOperator assemble(objects, journal.Get());
            assemble.SetTolerances(joinTolerance, secondTolerance);
            if (!assemble.Execute()) return ObjectHolder();
            HevKrRefPtr<HevKrTopObject> result;
            int count = 0;
            assemble.GetResultInfo(result, count, nullptr, nullptr, &reported);
            return result;
        };
        const ObjectHolder joined = join(joinList);
        // Without the join there is no whole result: the fillet alone would
        // leave its supports out of the body they were cut for, and a fillet
        // handed out beside supports it is not joined to is no fillet of
        // them. Nothing is handed out, and the supports stay as they were.
        if (!joined) {
            trimStatus = 0;
            RefuseResult("FilletNotJoinedToSupports");
            return false;
        }
        const ObjectHolder filletAlone = filletResult;
        std::vector<char> filletFaces;
        if (ON_Brep* sewn = BrepOfResult(joined); sewn != nullptr && BrepOfResult(filletAlone) != nullptr) {
            const ON_Brep& own = *BrepOfResult(filletAlone);
            filletFaces = fillet_contact::FilletFacesOf(*sewn, own);
            FilletTrimsTakenBackAfterJoin(*sewn, own, filletFaces, std::max(approxTolerance, 1e-6));
        }
        // A face of the result whose boundary is open in its own
        // parameters bounds no region a reader can take: there is no result.
        if (ON_Brep* sewn = BrepOfResult(joined)) {
            ON_3dPoint open;
            if (!LoopsClosedInParameters(*sewn, std::max(approxTolerance, 1e-6), open)) {
                trimStatus = 0;
                RefuseResult(nullptr);
                const std::string at = HevKrFormatC("(%.3f, %.3f, %.3f)", open.x, open.y, open.z);
                PostErrorMessage("FilletFaceBoundaryOpen", kFilletGroup, {Utf8ToWString(at)}, HevKrMessageError);
                return false;
            }
        }
        // Every free edge of the result lies on the model's limits: a contact
        // of the fillet left free over a notch of a support it was joined to
        // (the strip running off that support across its own free edge and
        // on again, the support's trims closing round the rest) is a hole in
        // the body. Held where the fillet's ends run on to the supports'
        // limits, as the checks before the join are.
        if (ON_Brep* sewn = BrepOfResult(joined); sewn != nullptr && !filletFaces.empty() && filletKind == 0 &&
                                                  EndsRunToTheLimits(startBoundaryActive, startBoundaryKind,
                                                                     endBoundaryActive, endBoundaryKind,
                                                                     domainIndicator, resultDomains)) {
            const HevKrRefPtr<HevKrTopBody> given1(useAlternativeSupports && support1Alternative ? support1Alternative
                                                                                               : support1),
                given2(useAlternativeSupports && support2Alternative ? support2Alternative : support2);
            std::vector<JoinedSupport> supports;
            if (support1Trimmed && given1) supports.push_back({&support1FaceSurfaces, given1.Get(), nullptr});
            if (support2Trimmed && given2) supports.push_back({&support2FaceSurfaces, given2.Get(), nullptr});
            Krx3DPoint where;
            if (!supports.empty() &&
                FilletContactOverSupportHole(*sewn, filletFaces, supports, std::max(approxTolerance, 1e-4), where)) {
                trimStatus = 0;
                RefuseResult(nullptr);
                const std::string at = HevKrFormatC("(%.3f, %.3f, %.3f)", where[0], where[1], where[2]);
                PostErrorMessage("FilletRunsOffSupport", kFilletGroup, {Utf8ToWString(at)}, HevKrMessageError);
                return false;
            }
            // Every end of the fillet's free boundary lies on a support's
            // surface: the fillet's contacts run on its supports and its end
            // sections span between them. An end farther than the join's
            // tolerance from both is where the fillet ran on past a
            // support's limit (its end cut beyond where the support ends).
            if (FreeFilletEdgeEndOffSupports(*sewn, filletFaces, {&support1FaceSurfaces, &support2FaceSurfaces},
                                             joinTolerance, where)) {
                trimStatus = 0;
                RefuseResult(nullptr);
                const std::string at = HevKrFormatC("(%.3f, %.3f, %.3f)", where[0], where[1], where[2]);
                PostErrorMessage("FilletRunsOffSupport", kFilletGroup, {Utf8ToWString(at)}, HevKrMessageError);
                return false;
            }
        }
        // A body given as both supports comes back whole: every free edge of
        // a face of it (trimmed or kept aside) lies on that body's own free
        // boundary. An edge left free elsewhere is a hole where the fillet
        // and the trimmed faces did not meet.
        if (ON_Brep* sewn = BrepOfResult(joined); sewn != nullptr && bodyGivenTwice && !filletFaces.empty()) {
            const ON_Brep* given = BrepOfResult(bodyGivenTwice);
            CurvesNearby boundary;
            if (given != nullptr) {
                for (int ei = 0; ei < given->m_E.Count(); ++ei) {
                    if (given->m_E[ei].m_ti.Count() == 1) boundary.Add(given->m_E[ei]);
                }
            }
            for (int ei = 0; given != nullptr && ei < sewn->m_E.Count(); ++ei) {
                const ON_BrepEdge& edge = sewn->m_E[ei];
                if (edge.m_ti.Count() != 1) continue;
                const int li = sewn->m_T[edge.m_ti[0]].m_li;
                const int fi = li >= 0 && li < sewn->m_L.Count() ? sewn->m_L[li].m_fi : -1;
                if (fi >= 0 && size_t(fi) < filletFaces.size() && filletFaces[size_t(fi)]) continue;
                for (int k = 1; k <= 9; ++k) {
                    const ON_3dPoint q = edge.PointAt(edge.Domain().ParameterAt(k / 10.0));
                    if (!boundary.Near(q, joinTolerance)) {
                        trimStatus = 0;
                        RefuseResult("FilletNotJoinedToSupports");
                        return false;
                    }
                }
            }
        }
        assembledResult = joined;
        filletResult = joined;
        if (hasFurtherObjects) AdjustTrimmedSupports(support1Trimmed, support2Trimmed, reported, joinTolerance);
        // The seams the join and the cut made on the supports meet as the
        // fillet's own do, or there is no result.
        std::vector<const ON_Brep*> cornerPatches;
        for (const auto& patch : lists.patches) {
            if (patch.first) cornerPatches.push_back(BrepOfResult(ObjectHolder(patch.first)));
        }
        resultStripsOnly = lists.closed == 0 && lists.patches.empty() && lists.exactSpheres.empty();
        if (!ContactSeamsClosed(filletAlone, cornerPatches, &lists)) {
            trimStatus = 0;
            return false;
        }
        // A trimmed support whose boundary runs across itself (the strips'
        // contacts passing each other before the corner joins them) is no
        // region of that support: there is no result.
        ON_3dPoint crossing;
        if (ON_Brep* brep = BrepOfResult(filletResult); brep != nullptr && LoopCrossesItself(*brep, crossing)) {
            trimStatus = 0;
            RefuseResult(nullptr);
            const std::string at = HevKrFormatC("(%.3f, %.3f, %.3f)", crossing.x, crossing.y, crossing.z);
            PostErrorMessage("FilletBoundaryCrossesItself", kFilletGroup, {Utf8ToWString(at)}, HevKrMessageError);
            return false;
        }
    }
    if (timer) {
        const double elapsed = timer->GetElapsedSeconds();
        WriteTraceValue(elapsed, " After Assemble     :", true);
        std::printf(" After Assemble     : %10.5f \n", elapsed);
        std::fflush(stdout);
    }
    // The body handed out is read by others at their own tolerances: its
    // edges and trims agree in parameter.
    if (filletResult) TrimsOnIsoLinesInStepWithEdges(filletResult);
    return static_cast<bool>(filletResult);
}

bool HevKrTopFilletOperator310::FinishRun(RunLists& lists, int& trimStatus) {
    trimStatus = 0;
    // Each segment knows the index of its fitted surface from here on.
    if (fittedSurfaceIndices.size() == lists.segments.size()) {
        for (size_t k = 0; k < lists.segments.size(); ++k) {
            lists.segments[k]->SetAuxiliaryValue(fittedSurfaceIndices[k]);
        }
    }
    // Strips whose section closes where the supports touch close on the
    // touching point itself, not a share of the fit's tolerance beside it.
    fillet_touch::CloseStripsOnTouchingPoints(lists.surfaces, lists.segments, approxTolerance);
    MakeStandingBallsExact(lists);
    AddEndBoundaries(lists);
    // An end whose curve was made and cuts no strip onto its supports, every
    // curve tried, in a run made again because the first left that strip
    // running off a support: limited to where both contacts lie on their
    // faces, the fillet would stop short of a support's limit while that
    // support's trim runs on to it, leaving a free edge inside the support
    // (an end whose curve cannot be made at all is limited so, and said,
    // below). Refused; the run's caller restores the first refusal, which
    // names where the strip ran off.
    if (lists.endsNotCut > 0) {
        filletResult = ObjectHolder();
        support1Trimmed = ObjectHolder();
        support2Trimmed = ObjectHolder();
        const Krx3DPoint& where = lists.notCutAt;
        const std::string at = HevKrFormatC("(%.3f, %.3f, %.3f)", where[0], where[1], where[2]);
        PostErrorMessage("FilletRunsOffSupport", kFilletGroup, {Utf8ToWString(at)}, HevKrMessageError);
        return false;
    }
    if (!lists.failedEnds.empty()) {
        // An end that needed its boundary curve and got none: the fillet is
        // fitted again with its contacts limited to where both lie on their
        // faces, so that it ends on both supports there; the end the
        // designer asked for could not be made, which is said.
        for (const auto& [segment, atEnd] : lists.failedEnds) {
            PostErrorMessage(atEnd ? "GeometricEndBoundaryFailed" : "GeometricStartBoundaryFailed", kFilletGroup,
                             HevKrMessageWarning);
            LimitContactsToRange(segment, atEnd);
        }
        lists.failedEnds.clear();
        lists.endsNotCut = 0;
        lists.boundaries.clear();
        lists.boundaryBackups.clear();
        if (globalFitting) {
            FitSegmentsGlobally(lists);
        } else {
            FitSegmentsSingly(lists);
        }
        if (lists.surfaces.empty()) {
            PostErrorMessage("FilletSurfacesNotFitted", kFilletGroup, HevKrMessageError);
            return false;
        }
        if (fittedSurfaceIndices.size() == lists.segments.size()) {
            for (size_t k = 0; k < lists.segments.size(); ++k) {
                lists.segments[k]->SetAuxiliaryValue(fittedSurfaceIndices[k]);
            }
        }
        fillet_touch::CloseStripsOnTouchingPoints(lists.surfaces, lists.segments, approxTolerance);
        MakeStandingBallsExact(lists);
        AddEndBoundaries(lists);
        // Limited ends need no curve; one that still runs past a support
        // would leave it: no fillet, and the supports stay as they were.
        if (!lists.failedEnds.empty()) {
            filletResult = ObjectHolder();
            support1Trimmed = ObjectHolder();
            support2Trimmed = ObjectHolder();
            return false;
        }
    }

    OvercrownSurfaces(lists);
    if (timer) WriteTraceValue(timer->GetElapsedSeconds(), "Befor Triangular     :", true);
    CloseCornerGaps(lists);
    // A corner left open is a hole in the fillet: no result. Asked for
    // curvature continuity, two strips rolling round a rounded edge more
    // curved than their section can follow stop where their contacts cross
    // on the other support, and no gap segment joins them; such a corner
    // may still be closed as a crossing below, else it is refused there.
    const bool curvatureContinuity = support1Continuity >= 2 || support2Continuity >= 2;
    const bool openAsCrossing = lists.openCorners > 0 && curvatureContinuity && !lists.curvatureCornerOpen;
    if (lists.openCorners > 0 && !openAsCrossing) {
        RefuseOpenCorner(lists);
        return false;
    }
    KeepJointMovesOffPointedEnds(lists.surfaces, lists.junctionFlags, lists.closed != 0);
    ImproveJoints(lists);
    if (stripsMovedFar) {
        RefuseResult(nullptr);
        const Krx3DPoint& p = stripsMovedAt;
        const std::string where = HevKrFormatC("(%.3f, %.3f, %.3f)", p[0], p[1], p[2]);
        PostErrorMessage("FilletStripsApartAtJoint", kFilletGroup, {Utf8ToWString(where)}, HevKrMessageError);
        return false;
    }
    MeasureContactCurvature(lists);
    CloseCrossingCorners(lists);
    if (openAsCrossing) {
        const auto open = std::find(lists.junctionFlags.begin(), lists.junctionFlags.end(), -1);
        if (open != lists.junctionFlags.end()) {
            RefuseOpenCrossing(lists, static_cast<size_t>(open - lists.junctionFlags.begin()));
            return false;
        }
    }
    // Asked for curvature continuity, strips that stop on a rounded edge
    // with their contacts meeting on the other support and no corner
    // between them leave a hole: refused there, not at the support trims.
    if (curvatureContinuity) {
        const int open = OpenJointWhereStripsMeet(lists);
        if (open >= 0) {
            RefuseOpenCrossing(lists, static_cast<size_t>(open));
            return false;
        }
    }
    if (!JointsHoldCurvature(lists)) {
        patchRefusal = PatchRefusal::None;
        return false;
    }
    if (!PatchesMeetSupports(lists)) return false;
    // A fold is held and posted as a joint's miss (its own key), not a
    // patch's.
    if (!StripsFoldNowhere(lists)) {
        patchRefusal = PatchRefusal::None;
        return false;
    }
    MakeFilletBodies(lists);
    CheckTwists(lists);
    AssembleFilletBodies(lists);
    // An assembly without result is no fillet: the run says so and leaves
    // the supports as they were.
    if (!filletResult) {
        support1Trimmed = ObjectHolder();
        support2Trimmed = ObjectHolder();
        return false;
    }
    // An open chain ending in a standing ball's sweep that stops short of
    // closing its corner leaves the supports open there.
    if (lists.closed == 0 && !lists.surfaces.empty() && !startBoundaryActive && !endBoundaryActive) {
        const HevKrRefPtr<HevKrTopBody> given1(support1), given2(support2);
        const double tolerance = std::max(approxTolerance, 1e-6);
        const size_t last = lists.surfaces.size() - 1;
        for (const bool atEnd : {false, true}) {
            const size_t i = atEnd ? last : 0;
            const int kind = i < lists.sideCodes.size() ? lists.sideCodes[i] : 0;
            Krx3DPoint where;
            if (kind == 0 && lists.surfaces[i] && given1 && given2 && given1->GetDimensionKind() == 2 &&
                given2->GetDimensionKind() == 2 &&
                StandingEndLeftOpen(*lists.surfaces[i], atEnd, support1FaceSurfaces, support2FaceSurfaces, *given1,
                                    *given2, tolerance, where)) {
                RefuseResult(nullptr);
                const std::string at = HevKrFormatC("(%.3f, %.3f, %.3f)", where[0], where[1], where[2]);
                PostErrorMessage("FilletSupportLeftOpen", kFilletGroup, {Utf8ToWString(at)}, HevKrMessageError);
                return false;
            }
        }
    }
    TrimSupportsAlongContacts(lists);
    // A support that was to be trimmed and could not be leaves a fillet
    // lying on a support that runs on through it (or, of several faces, a
    // body without the faces the fillet does not consume): that is no
    // fillet of the supports. No result, and the supports stay as they were.
    const int option2 = !support2Alternative && support2 ? support1TrimOption : support2TrimOption;
    auto untrimmedBody = [&](int option, const ObjectHolder& support, const ObjectHolder& alternative,
                             const ObjectHolder& trimmed) {
        const HevKrRefPtr<HevKrTopBody> body(useAlternativeSupports && alternative ? alternative : support);
        return option != 0 && body && !trimmed;
    };
    const bool untrimmed1 = untrimmedBody(support1TrimOption, support1, support1Alternative, support1Trimmed);
    const bool untrimmed2 = untrimmedBody(option2, support2, support2Alternative, support2Trimmed);
    if (untrimmed1 || untrimmed2) {
        // Two neighbouring segments left apart while their contacts cross on
        // a support are a corner nobody closed (two strips along the top
        // edges of a box corner whose upright fillet is tighter than their
        // ball): the open corner, not the support, is why no trim exists.
        // Such a corner is closed by a patch that meets the strips with their
        // tangent planes only, or, asked for curvature continuity, by the
        // strips' section carried round the rounded edge where that edge is
        // itself curvature continuous to its sides; left open, the designer
        // is told which corner it is and that tangent continuity builds it.
        const bool curvatureAsked = support1Continuity >= 2 || support2Continuity >= 2;
        const size_t count = lists.segments.size();
        for (size_t j = 0; j < lists.junctionFlags.size() && count > 1; ++j) {
            if (lists.junctionFlags[j] != -1) continue;
            HevKrTopFilletSegment310* a = lists.segments[j % count].Get();
            HevKrTopFilletSegment310* b = lists.segments[(j + 1) % count].Get();
            int side = 0;
            double ta = 0.0, tb = 0.0;
            Krx3DPoint crossing;
            if (a != nullptr && b != nullptr && a != b && a->Intersect(b, side, ta, tb, crossing)) {
                if (lists.curvatureCornerOpen) {
                    RefuseOpenCorner(lists);
                } else {
                    RefuseResult(curvatureAsked ? "FilletCornerAtRoundedEdgeNeedsTangency" : "FilletCornerNotClosed");
                }
                return false;
            }
        }
        supportTrimRefused = true;
        // A support left untrimmed because a strip ran off the other
        // support through a free edge of it (the upright fillet's end
        // section standing higher than the foot's contact over the plate):
        // the place where the fillet leaves the support is what the
        // designer can act on.
        const HevKrRefPtr<HevKrTopBody> given1(useAlternativeSupports && support1Alternative ? support1Alternative
                                                                                           : support1),
            given2(useAlternativeSupports && support2Alternative ? support2Alternative : support2),
            wireOn1(support1TrimWire), wireOn2(support2TrimWire);
        if (!ballNotClear && given1 && given2 && wireOn1 && wireOn2) {
            const double tolerance = std::max(approxTolerance, 1e-4);
            const double reach = std::max(10.0 * tolerance, 0.05 * startRadius), across = 4.0 * startRadius;
            Krx3DPoint where;
            // A contact that stops inside its support within the strip's
            // reach of that support's own boundary ends where both supports
            // end (the fillet's end section across the model's limit): a trim
            // running on to that boundary closes round it, and no strip runs
            // off into the model there; its failure is a plain trim failure.
            const auto endsInsideTheModel = [&](const HevKrTopBody& inside, const HevKrTopBody& insideWire) {
                const HevKrFilletBoundaryReach limit(inside);
                for (const Krx3DPoint& p : ChainEnds(insideWire, tolerance)) {
                    if (!limit.Within(p, across)) return true;
                }
                return false;
            };
            const auto runsOff = [&](const HevKrTopBody& inside, const HevKrTopBody& insideWire, const HevKrTopBody& off,
                                     const HevKrTopBody& offWire) {
                return StripRunsOffSupport(inside, insideWire, off, offWire, tolerance, reach, across, where) &&
                       endsInsideTheModel(inside, insideWire);
            };
            if ((untrimmed2 && runsOff(*given2, *wireOn2, *given1, *wireOn1)) ||
                (untrimmed1 && runsOff(*given1, *wireOn1, *given2, *wireOn2))) {
                RefuseResult(nullptr);
                const std::string at = HevKrFormatC("(%.3f, %.3f, %.3f)", where[0], where[1], where[2]);
                PostErrorMessage("FilletRunsOffSupport", kFilletGroup, {Utf8ToWString(at)}, HevKrMessageError);
                return false;
            }
        }
        RefuseResult(untrimmed1 && untrimmed2 ? "TrimmingSupportAllFails"
                     : untrimmed1             ? "TrimmingSupport1Fails"
                                              : "TrimmingSupport2Fails");
        return false;
    }
    // Both supports trimmed and yet still meeting along a sharp edge that
    // the fillet, its ends running on to the supports' limits, was asked to
    // round: a strip of the chain was never found, and the rest is no
    // fillet of the supports. Ends bounded or a domain picked leave such
    // edges on purpose; a radius law may end a ring on itself with two
    // different sections, so only the constant ball is held to this.
    if (filletKind == 0 &&
        EndsRunToTheLimits(startBoundaryActive, startBoundaryKind, endBoundaryActive, endBoundaryKind,
                           domainIndicator, resultDomains) &&
        support1Trimmed && support2Trimmed) {
        const HevKrRefPtr<HevKrTopBody> trimmed1(support1Trimmed), trimmed2(support2Trimmed);
        Krx3DPoint where;
        const double tolerance = std::max(approxTolerance, 1e-4);
        std::unique_ptr<HevKrFilletBoundaryReach> boundary1, boundary2;
        if (trimmed1 && trimmed2) {
            boundary1 = std::make_unique<HevKrFilletBoundaryReach>(*trimmed1);
            boundary2 = std::make_unique<HevKrFilletBoundaryReach>(*trimmed2);
        }
        if (trimmed1 && trimmed2 &&
            SupportsMeetAlongSharpEdge(*trimmed1, *trimmed2, *boundary2, tolerance, 2.0 * M_PI / 180.0,
                                       std::max(0.25 * startRadius, 10.0 * tolerance), where)) {
            trimStatus = 0;
            RefuseResult(nullptr);
            const std::string at = HevKrFormatC("(%.3f, %.3f, %.3f)", where[0], where[1], where[2]);
            PostErrorMessage("FilletSharpEdgeLeft", kFilletGroup, {Utf8ToWString(at)}, HevKrMessageError);
            return false;
        }
        // A fillet that stops short of every support's limit leaves both
        // supports open beside its end, where a strip of the chain was
        // never built.
        const HevKrRefPtr<HevKrTopBody> given1(support1), given2(support2), fillet(filletResult);
        const double endTolerance = std::max(10.0 * approxTolerance, 1e-3);
        if (trimmed1 && trimmed2 && given1 && given2 && fillet &&
            FilletStopsShort(*fillet, *boundary1, *boundary2, *given1, *given2, endTolerance,
                             std::max(0.25 * startRadius, 10.0 * endTolerance), where)) {
            trimStatus = 0;
            RefuseResult(nullptr);
            const std::string at = HevKrFormatC("(%.3f, %.3f, %.3f)", where[0], where[1], where[2]);
            PostErrorMessage("FilletSupportLeftOpen", kFilletGroup, {Utf8ToWString(at)}, HevKrMessageError);
            return false;
        }
    }
    return CompleteResult(lists, trimStatus);
}
