// What the operator's clean-up of the ordered segment chain asks of a
// segment: points and tangents at its ends in chain direction, the measures
// of a junction, where two segments' contact curves meet, covering, the
// limits of the range in chain direction, lengths and joins. The twist
// searches give the plain answers: a twist is a pair of contact curves
// running against each other at an end, and nothing is cut off at the free
// ends.
#include "operators/segments/HevKrTopFilletSegment.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/HevKrTopFilletSolvers.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

constexpr double kMeetDistance = 0.001;
constexpr double kCoverDistance = HevKrTopFilletSegment310::kCoverDistance;

double AngleBetween(const Krx3DVector& a, const Krx3DVector& b) {
    const double la = a.Length();
    const double lb = b.Length();
    if (!(la > 0.0) || !(lb > 0.0)) {
        return 0.0;
    }
    return std::acos(std::max(-1.0, std::min(1.0, a.Dot(b) / (la * lb))));
}

}  // namespace

void HevKrTopFilletSegment310::GetSupportFaces(HevKrRefPtr<HevKrTopFace>& first,
                                               HevKrRefPtr<HevKrTopFace>& second) const {
    first = m_firstFace;
    second = m_secondFace;
}

void HevKrTopFilletSegment310::GetSupportSurfaces(HevKrRefPtr<KrxNurbsDiPar>& first,
                                                  HevKrRefPtr<KrxNurbsDiPar>& second) const {
    first = m_firstSurface;
    second = m_secondSurface;
}

bool HevKrTopFilletSegment310::GetContactPoint(bool firstSide, bool atEnd, bool atRange, Krx3DPoint& point,
                                               Krx3DVector* tangent) {
    if (!SelectResultSegment()) {
        return false;
    }
    // Chain direction runs against the parameter for orientation -1.
    const bool upper = atEnd == (m_orientation >= 0);
    double t;
    if (atRange) {
        t = firstSide ? (upper ? m_firstContactEnd : m_firstContactStart)
                      : (upper ? m_secondContactEnd : m_secondContactStart);
    } else {
        t = upper ? m_rangeEnd : m_rangeStart;
    }
    double p[3] = {0.0, 0.0, 0.0};
    double d[3] = {0.0, 0.0, 0.0};
    if (firstSide) {
        m_kernelFillet->EvaluateFirstRail(t, p, d, nullptr);
    } else {
        m_kernelFillet->EvaluateSecondRail(t, p, d, nullptr);
    }
    point = Krx3DPoint(p[0], p[1], p[2]);
    if (tangent != nullptr) {
        Krx3DVector v(d[0], d[1], d[2]);
        const double length = v.Length();
        *tangent = length > 0.0 ? v * ((m_orientation >= 0 ? 1.0 : -1.0) / length) : v;
    }
    return true;
}

bool HevKrTopFilletSegment310::GetCentrePoint(bool atEnd, Krx3DPoint& point) {
    if (!SelectResultSegment()) {
        return false;
    }
    const bool upper = atEnd == (m_orientation >= 0);
    double c[3] = {0.0, 0.0, 0.0};
    m_kernelFillet->EvaluateCenter(upper ? m_rangeEnd : m_rangeStart, c, nullptr);
    point = Krx3DPoint(c[0], c[1], c[2]);
    return true;
}

bool HevKrTopFilletSegment310::IsCoveredBy(HevKrTopFilletSegment310* other) {
    if (other == nullptr || other == this || !SelectResultSegment()) {
        return false;
    }
    double s1[3], s2[3], e1[3], e2[3];
    EvaluateContacts(m_rangeStart, s1, s2);
    EvaluateContacts(m_rangeEnd, e1, e2);
    auto onOther = [&](bool first, const double* point) {
        const double d = other->DistanceToOwnTrace(first, point);
        return d >= 0.0 && d < kCoverDistance;
    };
    for (const auto& probe : {std::make_pair(true, s1), std::make_pair(true, e1), std::make_pair(false, s2),
                              std::make_pair(false, e2)}) {
        if (!onOther(probe.first, probe.second)) {
            return false;
        }
    }
    // Ends on the other's traces are not enough: the two halves of a ring
    // cut where the other ends meet end to end both ways round, and each
    // would take the other for its double. The segment lies on the other
    // only where its inner points do too.
    for (double f : {0.25, 0.5, 0.75}) {
        double p1[3], p2[3];
        EvaluateContacts(m_rangeStart + f * (m_rangeEnd - m_rangeStart), p1, p2);
        if (!onOther(true, p1) || !onOther(false, p2)) {
            return false;
        }
    }
    // Nor where the other is a ring that falls short of closing by less
    // than twice the cover distance and the segment runs across that gap
    // from one of the other's ends to the other (the stretch of the contact
    // from a floor line's crossing to the post's seam, on the panel beyond):
    // every point of it then lies that near the other's ends, but beyond
    // them. It is the piece that closes the ring, unless its inner points
    // have their feet inside the other's range.
    double o1s[3], o2s[3], o1e[3], o2e[3];
    other->EvaluateContacts(other->m_rangeStart, o1s, o2s);
    other->EvaluateContacts(other->m_rangeEnd, o1e, o2e);
    const auto apart = [](const double* a, const double* b) {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    };
    const double gap = apart(o1s, o1e);
    const bool across = (apart(s1, o1e) < kCoverDistance && apart(e1, o1s) < kCoverDistance) ||
                        (apart(s1, o1s) < kCoverDistance && apart(e1, o1e) < kCoverDistance);
    if (!(gap > kCoverDistance * 1e-3 && gap < 2.0 * kCoverDistance && across)) {
        return true;
    }
    const double lo = std::min(other->m_rangeStart, other->m_rangeEnd);
    const double hi = std::max(other->m_rangeStart, other->m_rangeEnd);
    const double range[2] = {lo, hi};
    for (double f : {0.25, 0.5, 0.75}) {
        double p1[3], p2[3];
        EvaluateContacts(m_rangeStart + f * (m_rangeEnd - m_rangeStart), p1, p2);
        double t = lo, d = -1.0;
        try {
            d = DistancePointToFilletTrace(true, other->m_kernelFillet.Get(), other->m_resultSegmentIndex, p1, range,
                                           &t, 1);
        } catch (const HevKrException&) {
            return false;
        }
        if (!(d >= 0.0 && d < kCoverDistance && t > lo && t < hi)) {
            return false;
        }
    }
    return true;
}

int HevKrTopFilletSegment310::FindInnerTwist(HevKrRefPtr<HevKrTopFilletSegment310>& piece, int& side, int& kind) {
    piece.Reset();
    side = 1;
    kind = 0;
    if (!SelectResultSegment()) {
        return 0;
    }
    auto against = [&](double t) {
        double p[3], d1[3], q[3], d2[3];
        m_kernelFillet->EvaluateFirstRail(t, p, d1, nullptr);
        m_kernelFillet->EvaluateSecondRail(t, q, d2, nullptr);
        return d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2] < 0.0;
    };
    const bool lower = against(m_rangeStart);
    const bool upper = against(m_rangeEnd);
    const bool atStart = m_orientation >= 0 ? lower : upper;
    const bool atEnd = m_orientation >= 0 ? upper : lower;
    kind = (atStart ? 1 : 0) + (atEnd ? 2 : 0);
    if (kind == 0) {
        return 0;
    }
    SetTwistMarks(atStart || m_twistedAtStart, atEnd || m_twistedAtEnd);
    return 1;
}

int HevKrTopFilletSegment310::CutOffPotentialTwist(bool, bool gapAfter, bool,
                                                   HevKrRefPtr<HevKrTopFilletSegment310>& piece, int& side) {
    piece.Reset();
    side = 1;
    if (!gapAfter || m_cornerHandedOn || m_filletOperator == nullptr) {
        return 0;
    }
    Krx3DPoint ends[2];
    if (!GetContactPoint(true, true, false, ends[0], nullptr) ||
        !GetContactPoint(false, true, false, ends[1], nullptr)) {
        return 0;
    }
    const HevKrTopFilletOperator& owner = *m_filletOperator;
    const HevKrRefPtr<HevKrTopBody> supports[2] = {HevKrRefPtr<HevKrTopBody>(owner.support1),
                                                   HevKrRefPtr<HevKrTopBody>(owner.support2)};
    const HevKrRefPtr<HevKrTopFace> faces[2] = {m_firstFace, m_secondFace};
    const double onEdge = std::max(owner.approxTolerance, kMeetDistance);
    const double angle = owner.normalTolerance;
    // Where the contact ends: 0 inside its face, farther than the position
    // tolerance from the face's edges; 1 on a sharp edge of its support,
    // where another face of the support meets the point with a normal apart
    // from the face's own; 2 on an edge of its face that is no sharp edge
    // of its support; 3 anywhere else.
    auto where = [&](int k) {
        if (!faces[k] || !supports[k]) {
            return 2;
        }
        HevKrRefPtr<HevKrTopEdge> edge;
        const double d = faces[k]->ClosestEdge(ends[k], edge);
        if (!(d >= 0.0)) {
            return 3;
        }
        if (d > owner.positionTolerance) {
            return 0;
        }
        if (d > onEdge) {
            return 3;
        }
        std::vector<HevKrRefPtr<HevKrTopFace>> near;
        std::vector<double> distances;
        std::vector<std::pair<double, double>> parameters;
        supports[k]->GetFacesAtPoint(ends[k], near, distances, &parameters, onEdge);
        double u = 0.0, v = 0.0;
        if (faces[k]->ClosestPoint(ends[k], &u, &v) < 0.0) {
            return 3;
        }
        Krx3DPoint foot;
        Krx3DVector own;
        faces[k]->EvaluatePointAndNormal(u, v, foot, own);
        for (std::size_t f = 0; f < near.size() && f < parameters.size(); ++f) {
            if (!near[f] || distances[f] > onEdge) {
                continue;
            }
            Krx3DVector other;
            near[f]->EvaluatePointAndNormal(parameters[f].first, parameters[f].second, foot, other);
            const double between = AngleBetween(own, other);
            if (std::min(between, M_PI - between) > angle) {
                return 1;
            }
        }
        return 2;
    };
    // A concave corner: the contact inside its face is where the ball turns
    // round the other support's edge, and the gap opens on its side. A
    // convex corner: both contacts end on edges of their faces, one on a
    // sharp edge of its support where the two strips meet in one point;
    // the strips cross on the other support and the corner is pinched on
    // the side of the sharp edge.
    const int first = where(0), second = where(1);
    if ((first == 0 && second == 1) || (first == 1 && second == 2)) {
        side = 1;
    } else if ((first == 1 && second == 0) || (first == 2 && second == 1)) {
        side = -1;
    } else {
        return 0;
    }
    m_cornerHandedOn = true;
    return 1;
}

bool HevKrTopFilletSegment310::ComputeJunction(HevKrTopFilletSegment310* next, double& centreDistance,
                                               double& distance1, double& tangentAngle1, double& normalAngle1,
                                               double& distance2, double& tangentAngle2, double& normalAngle2,
                                               Krx3DVector* vector1, Krx3DVector* vector2, double& curvature1,
                                               double& curvature2) {
    curvature1 = -1.0;
    curvature2 = -1.0;
    if (next == nullptr) {
        return false;
    }
    Krx3DPoint c0, c1, p1, q1, p2, q2;
    Krx3DVector t1, u1, t2, u2;
    if (!GetCentrePoint(true, c0) || !next->GetCentrePoint(false, c1) || !GetContactPoint(true, true, false, p1, &t1) ||
        !next->GetContactPoint(true, false, false, q1, &u1) || !GetContactPoint(false, true, false, p2, &t2) ||
        !next->GetContactPoint(false, false, false, q2, &u2)) {
        return false;
    }
    centreDistance = c0.DistanceTo(c1);
    distance1 = p1.DistanceTo(q1);
    distance2 = p2.DistanceTo(q2);
    tangentAngle1 = AngleBetween(t1, u1);
    tangentAngle2 = AngleBetween(t2, u2);
    // The support normals at the two contact points of each side.
    auto normalAt = [](HevKrTopFilletSegment310* segment, bool firstSide, bool atEnd, Krx3DVector& normal) {
        HevKrRefPtr<KrxNurbsDiPar> s1, s2;
        segment->GetSupportSurfaces(s1, s2);
        KrxNurbsDiPar* surface = firstSide ? s1.Get() : s2.Get();
        if (surface == nullptr || !segment->SelectResultSegment()) {
            return false;
        }
        const bool upper = atEnd == (segment->m_orientation >= 0);
        const double t = upper ? segment->m_rangeEnd : segment->m_rangeStart;
        double uv[2] = {0.0, 0.0};
        if (firstSide) {
            segment->m_kernelFillet->EvaluateFirstContact(t, uv, nullptr, nullptr);
        } else {
            segment->m_kernelFillet->EvaluateSecondContact(t, uv, nullptr, nullptr);
        }
        surface->EvaluateNormal(uv, normal);
        return normal.Length() > 0.0;
    };
    Krx3DVector n0, n1;
    normalAngle1 = normalAt(this, true, true, n0) && normalAt(next, true, false, n1) ? AngleBetween(n0, n1) : 0.0;
    normalAngle2 = normalAt(this, false, true, n0) && normalAt(next, false, false, n1) ? AngleBetween(n0, n1) : 0.0;
    if (vector1 != nullptr) {
        *vector1 = q1 - p1;
    }
    if (vector2 != nullptr) {
        *vector2 = q2 - p2;
    }
    return true;
}

bool HevKrTopFilletSegment310::Intersect(HevKrTopFilletSegment310* other, int& side, double& thisParameter,
                                         double& otherParameter, Krx3DPoint& point) {
    if (other == nullptr || other == this || !SelectResultSegment() || !other->SelectResultSegment()) {
        return false;
    }
    auto evaluate = [](HevKrTopFilletSegment310* segment, bool firstSide, double t) {
        segment->SelectResultSegment();
        double p[3];
        if (firstSide) {
            segment->m_kernelFillet->EvaluateFirstRail(t, p, nullptr, nullptr);
        } else {
            segment->m_kernelFillet->EvaluateSecondRail(t, p, nullptr, nullptr);
        }
        return Krx3DPoint(p[0], p[1], p[2]);
    };
    for (int s = 0; s < 2; ++s) {
        const bool firstSide = s == 0;
        const double a0 = m_rangeStart, a1 = m_rangeEnd;
        const double b0 = other->m_rangeStart, b1 = other->m_rangeEnd;
        // Closest pair on a grid, then refined by shrinking steps.
        constexpr int kSamples = 48;
        double bestA = a0, bestB = b0, best = 1e300;
        for (int i = 0; i <= kSamples; ++i) {
            const double ta = a0 + (a1 - a0) * i / kSamples;
            const Krx3DPoint pa = evaluate(this, firstSide, ta);
            for (int j = 0; j <= kSamples; ++j) {
                const double tb = b0 + (b1 - b0) * j / kSamples;
                const double d = pa.DistanceTo(evaluate(other, firstSide, tb));
                if (d < best) {
                    best = d;
                    bestA = ta;
                    bestB = tb;
                }
            }
        }
        double stepA = (a1 - a0) / kSamples, stepB = (b1 - b0) / kSamples;
        for (int round = 0; round < 60 && (stepA > 1e-12 || stepB > 1e-12); ++round) {
            bool improved = false;
            for (int da = -1; da <= 1; ++da) {
                for (int db = -1; db <= 1; ++db) {
                    const double ta = std::min(a1, std::max(a0, bestA + da * stepA));
                    const double tb = std::min(b1, std::max(b0, bestB + db * stepB));
                    const double d = evaluate(this, firstSide, ta).DistanceTo(evaluate(other, firstSide, tb));
                    if (d < best) {
                        best = d;
                        bestA = ta;
                        bestB = tb;
                        improved = true;
                    }
                }
            }
            if (!improved) {
                stepA *= 0.5;
                stepB *= 0.5;
            }
        }
        if (best < kMeetDistance) {
            side = s;
            thisParameter = bestA;
            otherParameter = bestB;
            point = evaluate(this, firstSide, bestA);
            return true;
        }
    }
    return false;
}

void HevKrTopFilletSegment310::LimitEnd(double x, bool extendOnly) {
    if (m_orientation < 0) {
        m_rangeStart = std::max(m_rangeStart, x);
        return;
    }
    if (x >= m_rangeEnd) {
        m_rangeEnd = x;
    } else if (!extendOnly) {
        m_rangeEnd = x;
        m_firstContactEnd = std::min(m_firstContactEnd, x);
        m_secondContactEnd = std::min(m_secondContactEnd, x);
    }
}

void HevKrTopFilletSegment310::LimitStart(double y, bool extendOnly) {
    if (m_orientation < 0) {
        m_rangeEnd = std::min(m_rangeEnd, y);
        return;
    }
    if (y <= m_rangeStart) {
        m_rangeStart = y;
    } else if (!extendOnly) {
        m_rangeStart = y;
        m_firstContactStart = std::max(m_firstContactStart, y);
        m_secondContactStart = std::max(m_secondContactStart, y);
    }
}

double HevKrTopFilletSegment310::GetLength(int endFlags) {
    // Arc lengths of both contact curves over the range (run on to the
    // contact ranges at a flagged end) and over every linked piece.
    double hullStart = 0.0, hullEnd = 0.0;
    GetContactHull(&hullStart, &hullEnd);
    const double a = (endFlags & 1) != 0 ? hullStart : m_rangeStart;
    const double b = (endFlags & 2) != 0 ? hullEnd : m_rangeEnd;
    double first = ContactLengthOnFirst(a, b);
    double second = ContactLengthOnSecond(a, b);
    for (HevKrTopFilletSegment* s = m_startNeighbour.Get(); s != nullptr; s = s->GetStartNeighbour()) {
        double c = 0.0, d = 0.0;
        s->GetRange(&c, &d);
        first += s->ContactLengthOnFirst(c, d);
        second += s->ContactLengthOnSecond(c, d);
    }
    for (HevKrTopFilletSegment* s = m_endNeighbour.Get(); s != nullptr; s = s->GetEndNeighbour()) {
        double c = 0.0, d = 0.0;
        s->GetRange(&c, &d);
        first += s->ContactLengthOnFirst(c, d);
        second += s->ContactLengthOnSecond(c, d);
    }
    return std::max(first, second);
}

double HevKrTopFilletSegment310::GetSampledLength(int) { return GetCenterLength(0); }

void HevKrTopFilletSegment310::Join(HevKrTopFilletSegment310* next, int side, int, int) {
    if (next == nullptr || next == this) {
        return;
    }
    GetChainLast()->LinkAtEnd(next, side, nullptr);
}

void HevKrTopFilletSegment310::JoinBefore(HevKrTopFilletSegment310* previous, int side, int, int) {
    if (previous == nullptr || previous == this) {
        return;
    }
    GetChainFirst()->LinkAtStart(previous, side, nullptr);
}

// ---------------------------------------------------------------- geometric boundaries

namespace {

// Arc lengths of the contact curves are measured to this tolerance, and two
// ends closer than it along the longer contact count as one place.
constexpr double kBoundaryLengthTolerance = 0.001;

}  // namespace

bool HevKrTopFilletSegment310::AddGeometricBoundary(bool atStart, double maximumLength, int kind1, int kind2,
                                                    int beyond1, int beyond2) {
    if (std::isnan(maximumLength) || maximumLength < 0.0) {
        return false;
    }
    // Chain direction runs against the parameter for orientation -1.
    const bool low = atStart == (m_orientation >= 0);
    // The piece goes to the far end of what is already linked at that side.
    HevKrTopFilletSegment* host = this;
    for (HevKrTopFilletSegment* next = low ? host->m_startNeighbour.Get() : host->m_endNeighbour.Get();
         next != nullptr; next = low ? host->m_startNeighbour.Get() : host->m_endNeighbour.Get()) {
        host = next;
    }
    if (!host->SelectResultSegment()) {
        return false;
    }
    const double first = low ? host->m_firstContactStart : host->m_firstContactEnd;
    const double second = low ? host->m_secondContactStart : host->m_secondContactEnd;
    const double stripEnd = low ? host->m_rangeStart : host->m_rangeEnd;
    const bool firstLonger = low ? first < second : first > second;
    const double longerEnd = firstLonger ? first : second;
    const double shorterEnd = firstLonger ? second : first;
    auto onLonger = [&](double a, double b) {
        const double lo = std::min(a, b);
        const double hi = std::max(a, b);
        return firstLonger ? host->ContactLengthOnFirst(lo, hi) : host->ContactLengthOnSecond(lo, hi);
    };
    const double piece = onLonger(longerEnd, shorterEnd);
    if (!(piece > kBoundaryLengthTolerance) || piece > maximumLength) {
        return false;
    }
    // The piece continues the strip only where the strip ends with the
    // shorter contact; elsewhere it would leave a stretch of the longer
    // contact out or cover part of the strip twice.
    if (onLonger(shorterEnd, stripEnd) > kBoundaryLengthTolerance) {
        return false;
    }
    const int settings[4] = {kind1, kind2, beyond1, beyond2};
    // Measured above: the neighbour takes the stretch whatever its length.
    if (!host->AttachNeighbour(low, HUGE_VAL, settings)) {
        return false;
    }
    m_boundaryPieceSides |= low ? 1 : 2;
    return true;
}

int HevKrTopFilletSegment310::GetBoundaryPieceFlags() const {
    // Only pieces still linked count (a copy has none of its own).
    const int sides = m_boundaryPieceSides & ((m_startNeighbour ? 1 : 0) | (m_endNeighbour ? 2 : 0));
    const int startSide = m_orientation >= 0 ? 1 : 2;
    return ((sides & startSide) != 0 ? 1 : 0) | ((sides & (3 - startSide)) != 0 ? 2 : 0);
}

bool HevKrTopFilletSegment310::GetBoundarySettings(bool atStart, int* settings) const {
    if (settings == nullptr || (GetBoundaryPieceFlags() & (atStart ? 1 : 2)) == 0) {
        return false;
    }
    const bool low = atStart == (m_orientation >= 0);
    // The piece is the last of the chain at that side; its predecessor holds
    // the link.
    const HevKrTopFilletSegment* host = this;
    for (;;) {
        const HevKrTopFilletSegment* next = low ? host->m_startNeighbour.Get() : host->m_endNeighbour.Get();
        if (next == nullptr || (low ? next->m_startNeighbour.Get() : next->m_endNeighbour.Get()) == nullptr) {
            break;
        }
        host = next;
    }
    const int* data = low ? host->m_startLinkData : host->m_endLinkData;
    std::copy(data, data + 4, settings);
    return true;
}

Krx3DVector HevKrTopFilletSegment310::AcrossContact(bool first, double t) {
    HevKrRefPtr<KrxGeoFillet> kernel = HevKrRefPtr<KrxGeoFillet>::Adopt(GetKernelFillet(nullptr));
    HevKrRefPtr<KrxNurbsDiPar> support1, support2;
    GetSupportSurfaces(support1, support2);
    KrxNurbsDiPar* support = first ? support1.Get() : support2.Get();
    if (!kernel || support == nullptr) return Krx3DVector();
    double uv[2] = {0, 0}, d[2] = {0, 0}, d2[2] = {0, 0};
    if (first) {
        kernel->EvaluateFirstContact(t, uv, d, d2);
    } else {
        kernel->EvaluateSecondContact(t, uv, d, d2);
    }
    Krx3DVector su, sv;
    support->EvaluateFirstTo(uv, su, sv);
    return su.Cross(sv).Cross(su * d[0] + sv * d[1]);
}
