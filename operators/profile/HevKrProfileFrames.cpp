// Placing the profiles of the profile operator: the frame of the sweep at a
// spine parameter from the plane axis settings, the turn of a frame by the
// profile rotation, where a profile meets the spine, the three
// characteristic points of a profile and the default plane they give, plane
// origins moved to the points the origin types name, and the preview of the
// profiles moved into the frames at the spine ends.
//
// A frame is a 3x3 matrix with the columns U (the sweep direction), X and Y,
// together with a plane whose origin is the frame's point and whose axes
// are X and Y.
#include "operators/profile/HevKrProfileTopOperator320.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopBody.h"

namespace {

// Points closer than this are the same point of a profile or a spine.
constexpr double kProfileFramesPointTolerance = 0.001;
// A plane origin moves only by more than this.
constexpr double kProfileFramesOriginMove = 1e-8;
// Display colours of the positioned start and end profile.
constexpr int kProfileFramesStartColour = 3;
constexpr int kProfileFramesEndColour = 5;

Krx3DVector ProfileFramesUnit(const Krx3DVector& v) {
    Krx3DVector u(v);
    u.Normalize();
    return u;
}

// The axis of a plane axis type: 0 X, 1 Y, 2 Z, `fallback` for the others.
Krx3DVector ProfileFramesAxis(int type, const Krx3DVector& fallback) {
    switch (type) {
    case 0:
        return Krx3DVector(1.0, 0.0, 0.0);
    case 1:
        return Krx3DVector(0.0, 1.0, 0.0);
    case 2:
        return Krx3DVector(0.0, 0.0, 1.0);
    default:
        return fallback;
    }
}

// Two curves that evaluate alike everywhere: the same knots, the same
// control values, the same forms and the same extension beyond the domain
// (the control arrays compared by value, not by their reserved storage).
bool ProfileFramesSameCurve(const KrxNurbsMonoForm& a, const KrxNurbsMonoForm& b) {
    if (a.GetDimension() != b.GetDimension() || a.GetNumberOfForms() != b.GetNumberOfForms() ||
        a.IsRational() != b.IsRational() || a.GetExtrapolation() != b.GetExtrapolation() ||
        a.GetExtensionMode() != b.GetExtensionMode() || a.GetLambda() != b.GetLambda() ||
        a.GetFormFlags() != b.GetFormFlags() || a.GetKnotVectorConst().IsDifferent(b.GetKnotVectorConst())) {
        return false;
    }
    const Krx3AxesArray& ca = a.GetControlArray();
    const Krx3AxesArray& cb = b.GetControlArray();
    if (ca.GetSize1() != cb.GetSize1() || ca.GetSize2() != cb.GetSize2() || ca.GetSize3() != cb.GetSize3()) {
        return false;
    }
    for (int i = 0; i < ca.GetSize1(); ++i) {
        for (int j = 0; j < ca.GetSize2(); ++j) {
            for (int k = 0; k < ca.GetSize3(); ++k) {
                if (!(ca.Get(i, j, k) == cb.Get(i, j, k))) {
                    return false;
                }
            }
        }
    }
    return true;
}

Krx3DPoint ProfileFramesPoint(const KrxNurbsMonoForm& curve, double t, Krx3DVector* derivative = nullptr) {
    double p[3] = {0.0, 0.0, 0.0};
    double d[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p, d);
    if (derivative != nullptr) {
        *derivative = Krx3DVector(d[0], d[1], d[2]);
    }
    return Krx3DPoint(p);
}

// The closest approach of the profile and the spine: an end pair within the
// tolerance first (in CurveCurveDistance's order), else the nearest pair
// from the profile's samples, each projected globally onto the spine, the
// best few refined by alternating local projections of each curve's point
// onto the other. A profile around the spine (a circle about it) has a
// whole circle of nearest pairs: a search over pairs of pieces would have
// to visit all of it, while the samples find one at once.
bool ProfileFramesNearestPair(KrxNurbsMonoForm& profile, KrxNurbsMonoForm& spine, double tolerance, double& tProfile,
                              double& tSpine) {
    const double p0 = profile.GetStartParameter(), p1 = profile.GetEndParameter();
    const double s0 = spine.GetStartParameter(), s1 = spine.GetEndParameter();
    const double ends[4][2] = {{p1, s0}, {p1, s1}, {p0, s0}, {p0, s1}};
    for (const auto& pair : ends) {
        if (ProfileFramesPoint(profile, pair[0]).DistanceTo(ProfileFramesPoint(spine, pair[1])) < tolerance) {
            tProfile = pair[0];
            tSpine = pair[1];
            return true;
        }
    }
    std::vector<double> along;
    profile.GetKnotVectorConst().GetSampleParameters(along, 2, true, 0, 0);
    KrxNormalProjOnCrv ontoSpine(&spine);
    struct Pair {
        double distance, t, s;
    };
    std::vector<Pair> pairs;
    for (double t : along) {
        const Krx3DPoint q = ProfileFramesPoint(profile, t);
        // A point whose nearest spine point is an end of the spine has no
        // foot there (the projection answers false with the end, or nothing):
        // the ends count as candidates of their own.
        double s = s0;
        ontoSpine.ProjectPoint(q, s);
        for (double candidate : {std::min(s1, std::max(s0, s)), s0, s1}) {
            pairs.push_back({q.DistanceTo(ProfileFramesPoint(spine, candidate)), t, candidate});
        }
    }
    if (pairs.empty()) {
        return false;
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.distance < y.distance; });
    KrxNormalProjOnCrv ontoProfile(&profile);
    bool found = false;
    double best = 1e300;
    constexpr std::size_t kRefined = 3;
    for (std::size_t k = 0; k < std::min(kRefined, pairs.size()); ++k) {
        double t = pairs[k].t, s = pairs[k].s, d = pairs[k].distance;
        for (int step = 0; step < 50; ++step) {
            // A projection that ends on a curve's end answers false with
            // that end: it is kept, and only a nearer pair is taken.
            double nt = t, ns = s;
            ontoProfile.ProjectPointFrom(ProfileFramesPoint(spine, s), nt);
            nt = std::min(p1, std::max(p0, nt));
            ontoSpine.ProjectPointFrom(ProfileFramesPoint(profile, nt), ns);
            ns = std::min(s1, std::max(s0, ns));
            const double nd = ProfileFramesPoint(profile, nt).DistanceTo(ProfileFramesPoint(spine, ns));
            if (!(nd < d)) break;
            const bool settled = std::fabs(nt - t) + std::fabs(ns - s) < 1e-12 * (1.0 + std::fabs(t) + std::fabs(s));
            t = nt;
            s = ns;
            d = nd;
            if (settled) break;
        }
        if (d < best) {
            best = d;
            tProfile = t;
            tSpine = s;
            found = true;
        }
    }
    return found;
}

// The closest approach of a profile and the spine, with the end pairs
// within the tolerance tried first (CurveCurveDistance). The operator's
// memo gives the last answer again only when both curves are equal in every
// respect and the tolerance is the same: the search answers the same input
// bit for bit, so the kept answer is the one a new search would give.
bool ProfileFramesClosestApproach(HevKrProfileTopOperator320::ApproachMemo& memo, KrxNurbsMonoForm& profile,
                                  KrxNurbsMonoForm& spine, double tolerance, double& tProfile, double& tSpine) {
    if (memo.valid && memo.tolerance == tolerance && ProfileFramesSameCurve(memo.profile, profile) &&
        ProfileFramesSameCurve(memo.spine, spine)) {
        if (memo.found) {
            tProfile = memo.tProfile;
            tSpine = memo.tSpine;
        }
        return memo.found;
    }
    double s = tProfile;
    double t = tSpine;
    const bool found = ProfileFramesNearestPair(profile, spine, tolerance, s, t);
    memo.valid = false;
    memo.pierceKnown = false;
    // A copy leaves the form flags behind; the comparison reads them.
    memo.profile = profile;
    memo.profile.SetFormFlags(profile.GetFormFlags());
    memo.spine = spine;
    memo.spine.SetFormFlags(spine.GetFormFlags());
    memo.tolerance = tolerance;
    memo.found = found;
    memo.tProfile = s;
    memo.tSpine = t;
    memo.valid = true;
    if (found) {
        tProfile = s;
        tSpine = t;
    }
    return found;
}

// Where the spine passes through a closed planar profile that it does not
// touch: the spine parameter of the crossing of the profile's plane that
// lies inside the profile, nearest to the profile's centre. Such a profile
// sits around the spine at that crossing. Its nearest point to the spine
// says nothing about where: every point of a circle about the spine lies at
// the same distance from it, and another part of the spine (the next turn
// of a helix the tube touches) may lie as near or nearer. False when the
// profile is not closed or not planar, or no crossing lies inside it.
bool ProfileFramesPierce(const KrxNurbsMonoForm& profile, const KrxNurbsMonoForm& spine, double& tSpine) {
    const double p0 = profile.GetStartParameter(), p1 = profile.GetEndParameter();
    if (!(p1 > p0)) return false;
    if (ProfileFramesPoint(profile, p0).DistanceTo(ProfileFramesPoint(profile, p1)) > kProfileFramesPointTolerance) {
        return false;
    }
    constexpr int kRing = 96;
    std::vector<Krx3DPoint> ring;
    ring.reserve(kRing);
    Krx3DVector sum(0.0, 0.0, 0.0);
    for (int i = 0; i < kRing; ++i) {
        ring.push_back(ProfileFramesPoint(profile, p0 + (p1 - p0) * i / kRing));
        sum = sum + Krx3DVector(ring.back()[0], ring.back()[1], ring.back()[2]);
    }
    const Krx3DPoint centre(sum[0] / kRing, sum[1] / kRing, sum[2] / kRing);
    // Newell's normal of the closed polygon.
    double nx = 0.0, ny = 0.0, nz = 0.0;
    for (int i = 0; i < kRing; ++i) {
        const Krx3DPoint& a = ring[i];
        const Krx3DPoint& b = ring[(i + 1) % kRing];
        nx += (a[1] - b[1]) * (a[2] + b[2]);
        ny += (a[2] - b[2]) * (a[0] + b[0]);
        nz += (a[0] - b[0]) * (a[1] + b[1]);
    }
    Krx3DVector normal(nx, ny, nz);
    if (!(normal.Length() > 1e-12)) return false;
    normal.Normalize();
    double size = 0.0, off = 0.0;
    for (const Krx3DPoint& q : ring) {
        size = std::max(size, q.DistanceTo(centre));
        off = std::max(off, std::fabs((q - centre).Dot(normal)));
    }
    if (!(size > kProfileFramesPointTolerance) || off > 1e-3 * size) return false;
    Krx3DVector e1 = ring[0] - centre;
    e1 = e1 - normal * e1.Dot(normal);
    if (!(e1.Length() > 1e-12)) return false;
    e1.Normalize();
    const Krx3DVector e2 = normal.Cross(e1);
    std::vector<double> ringU, ringV;
    for (const Krx3DPoint& q : ring) {
        ringU.push_back((q - centre).Dot(e1));
        ringV.push_back((q - centre).Dot(e2));
    }
    auto inside = [&](const Krx3DPoint& x) {
        // Crossings of a ray from x in the profile's plane with the ring.
        const double xu = (x - centre).Dot(e1), xv = (x - centre).Dot(e2);
        bool in = false;
        for (int i = 0, j = kRing - 1; i < kRing; j = i++) {
            if ((ringV[i] > xv) != (ringV[j] > xv) &&
                xu < ringU[j] + (ringU[i] - ringU[j]) * (xv - ringV[j]) / (ringV[i] - ringV[j])) {
                in = !in;
            }
        }
        return in;
    };
    const double s0 = spine.GetStartParameter(), s1 = spine.GetEndParameter();
    if (!(s1 > s0)) return false;
    auto height = [&](double t) { return (ProfileFramesPoint(spine, t) - centre).Dot(normal); };
    const int steps = 8 * std::max(1, spine.GetKnotVectorConst().GetNumberOfKnots() - 1);
    bool found = false;
    double nearest = 1e300;
    auto consider = [&](double t) {
        const Krx3DPoint x = ProfileFramesPoint(spine, t);
        const double d = x.DistanceTo(centre);
        if (d < nearest && inside(x)) {
            nearest = d;
            tSpine = t;
            found = true;
        }
    };
    // A profile at an end of the spine: the spine starts (or ends) in its
    // plane rather than crossing it.
    for (double end : {s0, s1}) {
        if (std::fabs(height(end)) <= kProfileFramesPointTolerance) consider(end);
    }
    double ta = s0, ha = height(s0);
    for (int i = 1; i <= steps; ++i) {
        const double tb = s0 + (s1 - s0) * i / steps, hb = height(tb);
        if ((ha <= 0.0 && hb >= 0.0) || (ha >= 0.0 && hb <= 0.0)) {
            double lo = ta, hi = tb, hlo = ha;
            for (int k = 0; k < 60 && hi - lo > 1e-12 * (s1 - s0); ++k) {
                const double mid = 0.5 * (lo + hi), hm = height(mid);
                if ((hlo <= 0.0) == (hm <= 0.0)) {
                    lo = mid;
                    hlo = hm;
                } else {
                    hi = mid;
                }
            }
            consider(std::fabs(hlo) < std::fabs(height(hi)) ? lo : hi);
        }
        ta = tb;
        ha = hb;
    }
    return found;
}

// The edges of a profile object: a body's edges in order, or the edge itself.
std::vector<HevKrRefPtr<HevKrTopEdge>> ProfileFramesEdges(HevKrTopObject* object) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    if (auto* body = dynamic_cast<HevKrTopBody*>(object)) {
        body->GetEdges(edges);
    } else if (auto* edge = dynamic_cast<HevKrTopEdge*>(object)) {
        edges.emplace_back(edge);
    }
    return edges;
}

// The frame of a plane: the columns normal, X and Y.
Krx3x3Matrix ProfileFramesOfPlane(const KrxMatPlane& plane) {
    Krx3DVector x, y, n;
    plane.GetAxes(x, y);
    plane.GetNormal(n);
    Krx3x3Matrix m;
    m.SetColumns(n, x, y);
    return m;
}

// Distance of p from the line through a along the unit direction (from a
// itself when the direction is zero).
double ProfileFramesLineDistance(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DVector& direction) {
    const Krx3DVector w = p - a;
    return (w - direction * w.Dot(direction)).Length();
}

}  // namespace

void HevKrProfileTopOperator320::ComputeSpineFrame(double s, KrxMatPlane& plane, Krx3x3Matrix& frame,
                                                   Krx3DVector& strongDir, Krx3DVector& weakDir) {
    if (!spineCurve) {
        return;
    }
    Krx3DVector derivative;
    const Krx3DPoint point = ProfileFramesPoint(*spineCurve, s, &derivative);
    const Krx3DVector tangent = ProfileFramesUnit(derivative);
    plane.SetOrigin(point);

    Krx3DVector supportNormal(1.0, 0.0, 0.0);
    bool haveSupportNormal = false;
    if (planeWType == 4 && planeWStrongness != 0) {
        if (spinePCurve) {
            // Where the support gives no normal W falls back to X, as for a
            // type without an axis.
            double p[3], n[3];
            if (spinePCurve->EvaluateWithSurfaceFrameRight(s, p, n)) {
                supportNormal = Krx3DVector(n[0], n[1], n[2]);
                haveSupportNormal = true;
            }
        } else {
            planeWType = 2;
        }
    }
    const Krx3DVector x0(1.0, 0.0, 0.0);
    Krx3DVector u = planeUType == 4 ? tangent : ProfileFramesAxis(planeUType, x0);
    const Krx3DVector v = ProfileFramesAxis(planeVType, x0);
    Krx3DVector w = planeWType == 4 ? (haveSupportNormal ? supportNormal : x0)
                                    : ProfileFramesAxis(planeWType, Krx3DVector(0.0, 0.0, 1.0));

    Krx3DVector x, y;
    if (planeUType == 4 && planeUStrongness != 0 && planeVStrongness != 0) {
        if (planeUStrongness == 2) {
            x = ProfileFramesUnit(v.Cross(u));
            y = ProfileFramesUnit(u.Cross(x));
        } else {
            y = ProfileFramesUnit(v);
            x = ProfileFramesUnit(v.Cross(u));
        }
    } else {
        if (planeWStrongness == 0) {
            w = ProfileFramesUnit(u.Cross(v));
        }
        if (planeUStrongness == 0) {
            u = ProfileFramesUnit(v.Cross(w));
        }
        x = ProfileFramesUnit(w.Cross(u));
        y = planeWStrongness == 2 ? ProfileFramesUnit(w) : ProfileFramesUnit(u.Cross(x));
    }
    u = ProfileFramesUnit(u);

    if (planeUStrongness == 2) {
        strongDir = u;
    } else if (planeVStrongness == 2) {
        strongDir = ProfileFramesUnit(v);
    } else if (planeWStrongness == 2) {
        strongDir = ProfileFramesUnit(w);
    }
    if (planeUStrongness == 1) {
        weakDir = u;
    } else if (planeVStrongness == 1) {
        weakDir = ProfileFramesUnit(v);
    } else if (planeWStrongness == 1) {
        weakDir = ProfileFramesUnit(w);
    }
    plane.SetAxes(x, y);
    frame.SetColumns(u, x, y);
}

void HevKrProfileTopOperator320::TurnFrameByRotation(bool atStart, Krx3x3Matrix& frame,
                                                     bool useStartRotation) const {
    const double r = (atStart || useStartRotation) ? rotation : rotationEnd;
    const double c = std::cos(r);
    const double s = std::sin(r);
    Krx3DVector c1, c2, c3;
    frame.GetColumns(c1, c2, c3);
    frame.SetColumns(c1, c2 * c - c3 * s, c3 * c + c2 * s);
}

bool HevKrProfileTopOperator320::LocateProfileOnSpine(const KrxNurbsMonoForm* profileCurve,
                                                      Krx3DPoint& spinePoint, double& spineParameter,
                                                      int& contactIndex) const {
    if (profileCurve == nullptr || !spineCurve) {
        return false;
    }
    auto* profile = const_cast<KrxNurbsMonoForm*>(profileCurve);
    double tProfile = profile->GetStartParameter();
    double tSpine = spineCurve->GetStartParameter();
    if (!ProfileFramesClosestApproach(approachMemo, *profile, *spineCurve, approxTolerance, tProfile, tSpine)) {
        return false;
    }
    // A closed profile that does not touch the spine sits around it where
    // the spine passes through it.
    if (ProfileFramesPoint(*profile, tProfile).DistanceTo(ProfileFramesPoint(*spineCurve, tSpine)) >
        kProfileFramesPointTolerance) {
        if (!approachMemo.pierceKnown) {
            approachMemo.pierced = ProfileFramesPierce(*profile, *spineCurve, approachMemo.tPierce);
            approachMemo.pierceKnown = true;
        }
        if (approachMemo.pierced) tSpine = approachMemo.tPierce;
    }
    spineParameter = tSpine;
    spinePoint = ProfileFramesPoint(*spineCurve, tSpine);
    const double first = profile->GetStartParameter();
    const double last = profile->GetEndParameter();
    if (tProfile > first + kProfileFramesPointTolerance && tProfile < last - kProfileFramesPointTolerance &&
        !profileExtrapolated) {
        contactIndex = -1;
    } else {
        const Krx3DPoint a = ProfileFramesPoint(*profile, first);
        const Krx3DPoint b = ProfileFramesPoint(*profile, last);
        contactIndex = a.DistanceTo(spinePoint) < b.DistanceTo(spinePoint)
                           ? 0
                           : profile->GetKnotVectorConst().GetNumberOfKnots() - 1;
    }
    return true;
}

void HevKrProfileTopOperator320::ComputeProfileCharacteristicPoints(bool side, Krx3DPoint& p0, Krx3DPoint& p1,
                                                                    Krx3DPoint& p2, bool computeOriginType,
                                                                    int& originTypeOut) {
    const HevKrRefPtr<KrxNurbsMonoForm>& curveHolder = side ? profileCurve : profileEndCurve;
    if (!curveHolder) {
        return;
    }
    const KrxNurbsMonoForm& curve = *curveHolder;
    const int lastKnotIndex = curve.GetKnotVectorConst().GetNumberOfKnots() - 1;
    int contact = -1;
    Krx3DPoint spinePoint;
    double spineParameter = 0.0;
    if (spineCurve && LocateProfileOnSpine(&curve, spinePoint, spineParameter, contact)) {
        if (side) {
            spineEndContact = std::fabs(spineParameter - spineCurve->GetEndParameter()) <= kProfileFramesPointTolerance;
        }
    } else {
        // No contact with a spine: neither end of the profile is its start.
        contact = -1;
        spinePoint = Krx3DPoint();
    }
    p0 = spinePoint;
    int type = 0;
    if (contact == lastKnotIndex) {
        type = 2;
    } else if (contact == 0) {
        type = 1;
    } else {
        type = positioning ? 1 : 0;
    }
    const double first = curve.GetStartParameter();
    const double last = curve.GetEndParameter();
    double t0 = first;
    if (positioning) {
        if (!computeOriginType) {
            type = side ? originType : originTypeEnd;
        }
        t0 = type == 2 ? last : first;
        p0 = ProfileFramesPoint(curve, t0);
    }
    originTypeOut = type;

    KrxKnotVector knots(curve.GetKnotVectorConst());
    std::vector<double> parameters;
    knots.GetSampleParameters(parameters, 1, true, 0, 0);
    std::vector<Krx3DPoint> samples;
    samples.reserve(parameters.size());
    for (double t : parameters) {
        samples.push_back(ProfileFramesPoint(curve, t));
    }
    if (positioning) {
        Krx3DVector derivative;
        const Krx3DPoint q = ProfileFramesPoint(curve, t0, &derivative);
        const Krx3DVector u = ProfileFramesUnit(derivative);
        double reach = 0.0;
        for (const Krx3DPoint& s : samples) {
            reach = std::max(reach, std::fabs((s - q).Dot(u)));
        }
        p1 = q + u * reach;
    } else {
        double farthest = -1.0;
        for (const Krx3DPoint& s : samples) {
            const double d = s.DistanceTo(p0);
            if (d > farthest) {
                farthest = d;
                p1 = s;
            }
        }
    }
    const double length = p1.DistanceTo(p0);
    const Krx3DVector direction = length > 0.0 ? (p1 - p0) * (1.0 / length) : Krx3DVector(0.0, 0.0, 0.0);
    double offLine = -1.0;
    for (const Krx3DPoint& s : samples) {
        const double d = ProfileFramesLineDistance(s, p0, direction);
        if (d > offLine) {
            offLine = d;
            p2 = s;
        }
    }
    if (offLine < kProfileFramesPointTolerance) {
        // A straight profile spans no plane: the third point is put off the
        // line, along Z unless the line itself runs along Z.
        const bool alongZ = std::fabs(1.0 - std::fabs(direction.Dot(Krx3DVector(0.0, 0.0, 1.0)))) < 1e-8;
        p2 = p0 + (alongZ ? Krx3DVector(0.0, 1.0, 0.0) : Krx3DVector(0.0, 0.0, 1.0)) * length;
    }
}

bool HevKrProfileTopOperator320::FindProfilePlane(const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges,
                                                  KrxMatPlane& plane) const {
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) {
            continue;
        }
        HevKrRefPtr<HevKrCurve> curve;
        edge->GetCurve(curve);
        if (curve && curve->GetPlane(plane)) {
            return true;
        }
    }
    return false;
}

void HevKrProfileTopOperator320::ComputeDefaultPlanes(KrxMatPlane& startPlaneOut, KrxMatPlane& endPlaneOut,
                                                      KrxMatPlane& startFramePlane, KrxMatPlane& endFramePlane,
                                                      int& startOriginType, int& endOriginType, bool keepCurves) {
    if (endProfileReversed && !keepCurves) {
        ExtractCurves(true, false);
    }
    // The plane of one profile: that of its first planar edge with the origin
    // at the profile's first characteristic point, else the plane through the
    // three characteristic points.
    auto planeOf = [this](bool side, HevKrTopObject* object, KrxMatPlane& planeOut, int& typeOut) {
        const bool haveCurve = side ? bool(profileCurve) : bool(profileEndCurve);
        KrxMatPlane found;
        if (FindProfilePlane(ProfileFramesEdges(object), found)) {
            typeOut = 1;
            if (haveCurve) {
                Krx3DPoint p0, p1, p2;
                ComputeProfileCharacteristicPoints(side, p0, p1, p2, true, typeOut);
                found.SetOrigin(p0);
            }
            planeOut = found;
            return;
        }
        if (!haveCurve) {
            return;
        }
        typeOut = 1;
        Krx3DPoint p0, p1, p2;
        int computed = 0;
        ComputeProfileCharacteristicPoints(side, p0, p1, p2, true, computed);
        const Krx3DVector x = ProfileFramesUnit(p1 - p0);
        const Krx3DVector n = ProfileFramesUnit(x.Cross(ProfileFramesUnit(p2 - p0)));
        const Krx3DVector y = ProfileFramesUnit(n.Cross(x));
        KrxMatPlane through;
        through.SetOrigin(p0);
        if (through.SetAxes(x, y)) {
            planeOut = through;
        }
    };
    planeOf(true, profile.Get(), startPlaneOut, startOriginType);
    if (!profileEndCurve) {
        endPlaneOut = startPlaneOut;
    } else {
        planeOf(false, profileEnd.Get(), endPlaneOut, endOriginType);
    }
    if (spineCurve && !keepCurves) {
        Krx3x3Matrix frame;
        ComputeSpineFrame(spineCurve->GetStartParameter(), startFramePlane, frame, strongDirStart, weakDirStart);
        ComputeSpineFrame(spineCurve->GetEndParameter(), endFramePlane, frame, strongDirEnd, weakDirEnd);
    }
}

bool HevKrProfileTopOperator320::UpdatePlaneOrigins(bool endReversed) {
    if (!positioning) {
        return false;
    }
    bool moved = false;
    auto update = [&](int type, const HevKrRefPtr<KrxNurbsMonoForm>& curve, HevKrTopObject* object, bool reversed,
                      KrxMatPlane& plane) {
        Krx3DPoint target;
        bool have = false;
        if ((type == 1 || type == 2) && curve) {
            const bool atFirst = (type == 1) != reversed;
            target = ProfileFramesPoint(*curve, atFirst ? curve->GetStartParameter() : curve->GetEndParameter());
            have = true;
        } else if (type == 3) {
            KrxMatPlane own;
            if (FindProfilePlane(ProfileFramesEdges(object), own)) {
                own.GetOrigin(target);
                have = true;
            }
        }
        if (!have) {
            return;
        }
        Krx3DPoint origin;
        plane.GetOrigin(origin);
        if (origin.DistanceTo(target) > kProfileFramesOriginMove) {
            plane.SetOrigin(target);
            moved = true;
        }
    };
    update(originType, profileCurve, profile.Get(), false, startPlane);
    update(originTypeEnd, profileEndCurve, profileEnd.Get(), endReversed, endPlane);
    return moved;
}

void HevKrProfileTopOperator320::ShowPositionedProfiles() {
    HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance();
    display->Clear(true, true);
    if (planeWType == 4 && planeWStrongness != 0 && !spinePCurve) {
        ExtractCurves(false, false);
    }
    if (spineCurve && !snapSuccess) {
        const double first = spineCurve->GetStartParameter();
        const double last = spineCurve->GetEndParameter();
        KrxMatPlane startFramePlane, endFramePlane;
        Krx3x3Matrix startFrame, endFrame;
        ComputeSpineFrame(first, startFramePlane, startFrame, strongDirStart, weakDirStart);
        ComputeSpineFrame(last, endFramePlane, endFrame, strongDirEnd, weakDirEnd);
        Krx3DPoint spineStart, spineEnd;
        startFramePlane.GetOrigin(spineStart);
        endFramePlane.GetOrigin(spineEnd);

        // The profile's own frame: its plane when it is positioned, else the
        // spine's frame where it meets the spine.
        auto ownFrame = [this](const KrxNurbsMonoForm* curve, const KrxMatPlane& plane, Krx3x3Matrix& frame,
                               Krx3DPoint& origin) {
            if (positioning) {
                frame = ProfileFramesOfPlane(plane);
                plane.GetOrigin(origin);
                return true;
            }
            double s = 0.0;
            int contact = 0;
            if (!LocateProfileOnSpine(curve, origin, s, contact)) {
                return false;
            }
            KrxMatPlane framePlane;
            Krx3DVector strong, weak;
            ComputeSpineFrame(s, framePlane, frame, strong, weak);
            framePlane.GetOrigin(origin);
            return true;
        };
        auto show = [](const KrxNurbsMonoForm& curve, const Krx3x3Matrix& target, const Krx3x3Matrix& own,
                              const Krx3DPoint& ownOrigin, const Krx3DPoint& targetOrigin, int colour) {
            Krx3x3Matrix inverse;
            if (!own.Invert(inverse)) {
                return;
            }
            const Krx3x3Matrix m = target * inverse;
            auto moved = HevKrMakeRef<KrxNurbsMonoForm>(curve);
            moved->Transform(m, targetOrigin - m * ownOrigin);
            moved->DisplayTmp(colour, -1, -1, 2, false, false, -1, false);
        };

        Krx3x3Matrix startOwn;
        Krx3DPoint startOrigin;
        const bool haveStart = profileCurve && ownFrame(profileCurve.Get(), startPlane, startOwn, startOrigin);
        if (haveStart) {
            Krx3x3Matrix turned(startOwn);
            TurnFrameByRotation(true, turned, false);
            show(*profileCurve, startFrame, turned, startOrigin, spineStart, kProfileFramesStartColour);
        }
        Krx3x3Matrix endOwn(startOwn);
        Krx3DPoint endOrigin(startOrigin);
        bool haveEnd = haveStart;
        const KrxNurbsMonoForm* endCurve = profileCurve.Get();
        if (profileEndCurve) {
            endCurve = profileEndCurve.Get();
            haveEnd = ownFrame(endCurve, endPlane, endOwn, endOrigin);
        }
        if (haveEnd && endCurve != nullptr) {
            TurnFrameByRotation(false, endOwn, false);
            show(*endCurve, endFrame, endOwn, endOrigin, spineEnd, kProfileFramesEndColour);
        }
    }
    display->NotifyModified();
}
