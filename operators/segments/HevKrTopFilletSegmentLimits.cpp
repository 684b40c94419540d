// Where a fillet strip must stop: at the limits of its allowed range, around
// the intervals its kernel fillet marks as unusable, where its contact
// tangents turn against each other; how far its ends are pulled back from
// the faces' boundaries; where it meets the next segment of its chain; and
// how the joint between two segments looks.
#include <algorithm>
#include <cmath>

#include "framework/HevKrException.h"
#include "kernel/blends/KrxBlendCrvOperator.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fillets/KrxFilletLength.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrTopFilletSolvers.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Distance3(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Two face objects also count as the same when they share one underlying face; two null pointers
// are equal as well, while a single null never matches.
bool SameLimitFace(const HevKrTopFace* a, const HevKrTopFace* b) {
    if (a == b) return true;
    return a != nullptr && b != nullptr && a->GetFaceImpl() != nullptr && a->GetFaceImpl() == b->GetFaceImpl();
}

// The parameter of the fillet point nearest to the point: the foot on the
// centre curve (the section plane through the point), refined by the normal
// projection onto the fillet surface where that converges.
double NearestFilletParameter(KrxGeoFillet* fillet, const double* point) {
    // A scan of 65 evenly spaced centre points picks the start for the iteration, so that it does
    // not settle on a distant foot of a winding curve. On equal distances the lower parameter
    // stays.
    double t0 = 0.0, t1 = 0.0;
    fillet->GetDomain(&t0, &t1);
    const int n = 64;
    double best = t0, bestDistance = -1.0;
    for (int i = 0; i <= n; ++i) {
        const double t = t0 + (t1 - t0) * i / n;
        double c[3], d[3];
        fillet->EvaluateCenter(t, c, d);
        const double dist = Distance3(c, point);
        if (bestDistance < 0.0 || dist < bestDistance) {
            bestDistance = dist;
            best = t;
        }
    }
    // Newton on (P - C(t)) . C'(t) = 0 with a secant-free step.
    double t = best;
    for (int it = 0; it < 30; ++it) {
        double c[3], d[3];
        fillet->EvaluateCenter(t, c, d);
        const double w[3] = {point[0] - c[0], point[1] - c[1], point[2] - c[2]};
        const double dd = Dot3(d, d);
        if (dd <= 0.0) break;
        // The step leaves out the curve's second derivative, so it needs first derivatives only.
        // It is clamped to the domain, and a foot held at a domain end simply uses up the 30
        // rounds.
        const double step = Dot3(w, d) / dd;
        t = std::min(t1, std::max(t0, t + step));
        if (std::fabs(step) < 1e-12 * (1.0 + std::fabs(t))) break;
    }
    // The centre foot seeds the projection. Its result is taken only if it is finite and inside
    // the domain; otherwise the centre foot is returned.
    double st[2] = {0.0, t};
    try {
        if (fillet->ProjectPointOnFillet(point, st) && std::isfinite(st[1]) && st[1] >= t0 && st[1] <= t1) {
            return st[1];
        }
    } catch (const HevKrException&) {
        // A degenerate section on the way: the centre foot stands.
    }
    return t;
}

}  // namespace

// ---------------------------------------------------------------- lists of the kernel fillet

bool HevKrTopFilletSegment::ReadResultLists(std::vector<int>& marks, std::vector<double>& parameters,
                                            std::vector<int>& sides, std::vector<double>& intervals) {
    marks.clear();
    parameters.clear();
    sides.clear();
    intervals.clear();
    // No result segment counts as a clean result with four empty lists.
    if (!SelectResultSegment()) return true;
    const bool clean = m_kernelFillet->GetResultCurves(marks, parameters, sides, intervals);
    const size_t n = marks.size();
    // When the kernel gives no intervals, they are built from the inner parameters: four marks
    // give the pair (1, 2), six give (1, 2) and (3, 4). The first and last entries belong to the
    // ends and are left out. The size test keeps the highest index used, n - 2, inside parameters.
    if (intervals.empty() && sides.empty() && n > 3 && n % 2 == 0 && parameters.size() + 1 >= n) {
        for (size_t i = 1; i + 2 <= n - 1; i += 2) {
            intervals.push_back(parameters[i]);
            intervals.push_back(parameters[i + 1]);
            sides.push_back(marks[i]);
        }
    }
    // An odd last value is dropped, so the loops that read pairs cannot run past the end.
    intervals.resize(intervals.size() / 2 * 2);
    for (size_t i = 0; i < intervals.size(); i += 2) {
        // Each pair is put in ascending order, which the later comparisons of lo and hi rely on.
        // The pairs themselves stay in the order given.
        if (intervals[i] > intervals[i + 1]) std::swap(intervals[i], intervals[i + 1]);
    }
    return clean;
}

// The two end flags are read because the kernel call needs them, and then dropped; only the
// parameters are passed on.
std::vector<double> HevKrTopFilletSegment::GetMarkedParameters() {
    if (!SelectResultSegment()) return {};
    bool startFlag = false, endFlag = false;
    return m_kernelFillet->GetResultFlags(&startFlag, &endFlag);
}

// ---------------------------------------------------------------- limits

int HevKrTopFilletSegment::CheckLimits(HevKrRefPtr<HevKrTopFilletSegment>* splitOff, int* side, int* code) {
    return CheckLimitsWith(false, splitOff, side, code);
}

// Looks at the two range ends only. Contact tangents more than 90 degrees apart mean a twist,
// reported as 3 at the start and 4 at the end; the start is tested first, so it wins when both are
// twisted.
int HevKrTopFilletSegment::TwistTest() {
    if (!SelectResultSegment()) return 0;
    for (int end = 0; end < 2; ++end) {
        const double t = end == 0 ? m_rangeStart : m_rangeEnd;
        double p[3], q[3], d1[3], d2[3];
        m_kernelFillet->EvaluateFirstRail(t, p, d1, nullptr);
        m_kernelFillet->EvaluateSecondRail(t, q, d2, nullptr);
        if (Dot3(d1, d2) < 0.0) return end == 0 ? 3 : 4;
    }
    return 0;
}

// Tries the cases in a fixed order: clean result, end marks, interval inside the range, interval
// across an end, interval beyond it, twist. The return value is 0 for no finding, 1 for one end or
// a cut, 2 for both ends or no usable strip, and 3 or 4 from TwistTest. *code names the end, 1 for
// the start, 2 for the end and 3 for both.
int HevKrTopFilletSegment::CheckLimitsWith(bool revision, HevKrRefPtr<HevKrTopFilletSegment>* splitOff, int* side,
                                           int* code) {
    int localCode = 0;
    // A null code is replaced by a local value, so the cases below can write c without testing.
    int& c = code != nullptr ? *code : localCode;
    c = 0;
    if (!m_kernelFillet) return 0;
    std::vector<int> marks, sides;
    std::vector<double> parameters, intervals;
    const bool clean = ReadResultLists(marks, parameters, sides, intervals);
    const int count = static_cast<int>(intervals.size() / 2);
    const bool firstMark = !marks.empty() && marks.front() != 0;
    const bool lastMark = !marks.empty() && marks.back() != 0;

    if (clean) {
        // With a clean result the flags already held decide: 3 means both ends and returns 2,
        // while 1 or 2 is one end and returns 1.
        if (m_limitFlags >= 1) {
            c = m_limitFlags;
            return m_limitFlags == 3 ? 2 : 1;
        }
        return TwistTest();
    }
    if (marks.empty() && count == 0) return TwistTest();

    // End marks: the result segment ends on a boundary there.
    if (firstMark || lastMark) {
        // A mark at the start counts only if the range starts within 0.001 of its limit or the
        // start bit of m_limitFlags is set. Otherwise the intervals below decide.
        if (firstMark && (m_limitStart + 0.001 > m_rangeStart || (m_limitFlags % 2) == 1)) {
            c |= 1;
            m_startOnLimit = true;
        }
        // With a single entry, front and back are the same mark. The size test keeps it from being
        // counted for both ends.
        if (marks.size() > 1 && lastMark && (m_rangeEnd > m_limitEnd - 0.001 || m_limitFlags > 1)) {
            c += 2;
            m_endOnLimit = true;
        }
        if (c != 0) return c == 3 ? 2 : 1;
    }

    // Limits, range and contact ends are lowered together, so no extension still reaches past the
    // cut. Because of the minimum an end that is already lower stays where it is.
    auto lowerEnd = [](HevKrTopFilletSegment& s, double v) {
        s.m_limitEnd = std::min(s.m_limitEnd, v);
        s.m_baseLimitEnd = std::min(s.m_baseLimitEnd, v);
        s.m_rangeEnd = std::min(s.m_rangeEnd, v);
        s.m_firstContactEnd = std::min(s.m_firstContactEnd, v);
        s.m_secondContactEnd = std::min(s.m_secondContactEnd, v);
    };
    auto raiseStart = [](HevKrTopFilletSegment& s, double v) {
        s.m_limitStart = std::max(s.m_limitStart, v);
        s.m_baseLimitStart = std::max(s.m_baseLimitStart, v);
        s.m_rangeStart = std::max(s.m_rangeStart, v);
        s.m_firstContactStart = std::max(s.m_firstContactStart, v);
        s.m_secondContactStart = std::max(s.m_secondContactStart, v);
    };

    // An interval strictly inside the range: the strip is cut in two.
    for (int k = 0; k < count; ++k) {
        const double lo = intervals[2 * k], hi = intervals[2 * k + 1];
        // Both ends must be strictly inside; an interval that touches a range end is left to the
        // next loop.
        if (!(m_rangeStart < lo && hi < m_rangeEnd)) continue;
        c = 2;
        HevKrRefPtr<HevKrTopFilletSegment> clone = Clone(false);
        if (!clone) return 0;
        int result = 1;
        // This segment keeps the part that comes first along the chain: the low parameters when
        // running forward, the high ones with orientation -1. The copy gets the rest.
        if (m_orientation != -1) {
            lowerEnd(*this, lo);
            raiseStart(*clone, hi);
            result = m_rangeEnd < m_rangeStart ? 2 : 1;
            if (firstMark) m_startOnLimit = true;
            if (lastMark) clone->m_endOnLimit = true;
        } else {
            lowerEnd(*clone, lo);
            raiseStart(*this, hi);
            result = m_rangeStart > m_rangeEnd ? 2 : 1;
            if (lastMark) m_startOnLimit = true;
            if (firstMark) clone->m_endOnLimit = true;
        }
        // A revision keeps nearly every piece, down to a centre length of 0.001; the plain check
        // asks for m_minimumLength.
        const double keep = revision ? 0.001 : m_minimumLength;
        if (clone->GetCenterLength(0) >= keep) {
            // If only the copy is long enough, this segment takes over its contents and the code
            // changes to 1. If the copy is too short it is dropped, and this segment stays cut.
            if (GetCenterLength(0) < keep) {
                Assign(*clone);
                c = 1;
            } else {
                if (splitOff != nullptr) *splitOff = clone;
                // The side comes from the entry for the same interval; a missing entry gives -1.
                if (side != nullptr) *side = (k < static_cast<int>(sides.size()) && sides[k] >= 1) ? 1 : -1;
            }
        }
        // Only the first interval inside the range is handled in one call.
        return result;
    }

    // An interval across an end: that end is cut back.
    for (int k = 0; k < count; ++k) {
        const double lo = intervals[2 * k], hi = intervals[2 * k + 1];
        const double w = hi - lo;
        // The range must reach into the interval by more than a quarter of its width. For an
        // interval from 8 to 12, a range end at 8.5 is ignored and one at 9.5 is cut.
        if (!(hi > m_rangeStart + w / 4.0 && lo < m_rangeEnd - w / 4.0)) continue;
        if (lo < m_rangeEnd && m_rangeEnd < hi && m_rangeStart < lo) {
            // Without a listed parameter the cut falls halfway between the interval's start and
            // the range end: 8 and 10 give 9.
            double m = 0.5 * (m_rangeEnd + lo);
            if (revision) {
                // The first listed parameter past the interval's start.
                double listed = 0.0;
                bool found = false;
                for (double p : parameters) {
                    if (p > lo && (!found || p < listed)) {
                        listed = p;
                        found = true;
                    }
                }
                if (found) m = listed;
                // The listed parameter lies at or past the range end, so the range needs no cut.
                // Only the limits and the extensions are lowered to it, and no finding is
                // reported.
                if (m >= m_rangeEnd) {
                    m_limitEnd = std::min(m_limitEnd, m);
                    m_baseLimitEnd = std::min(m_baseLimitEnd, m);
                    m_firstContactEnd = std::min(m_firstContactEnd, m);
                    m_secondContactEnd = std::min(m_secondContactEnd, m);
                    c = 0;
                    return 0;
                }
            }
            c = 2;
            lowerEnd(*this, m);
            if (firstMark) m_startOnLimit = true;
            return 1;
        }
        if (lo < m_rangeStart && m_rangeStart < hi && hi < m_rangeEnd) {
            double m = 0.5 * (m_rangeStart + hi);
            if (revision) {
                double listed = 0.0;
                bool found = false;
                for (double p : parameters) {
                    // At the start the largest listed parameter below the interval's end is
                    // wanted, the one nearest to where the strip becomes usable again.
                    if (p < hi && (!found || p > listed)) {
                        listed = p;
                        found = true;
                    }
                }
                if (found) m = listed;
                // Mirror of the end case: the range already starts at or after the listed
                // parameter, so only the limits and extensions move up.
                if (m <= m_rangeStart) {
                    m_limitStart = std::max(m_limitStart, m);
                    m_baseLimitStart = std::max(m_baseLimitStart, m);
                    m_firstContactStart = std::max(m_firstContactStart, m);
                    m_secondContactStart = std::max(m_secondContactStart, m);
                    c = 0;
                    return 0;
                }
            }
            c = 1;
            raiseStart(*this, m);
            if (lastMark) m_endOnLimit = true;
            return 1;
        }
        // An interval that covers the whole range ends up here, such as 0 to 8 over a range from 2
        // to 5. Neither end has a usable part to be cut back to, so the search stops.
        break;
    }

    // Intervals beyond the range: overlap flags, and with the revision the
    // allowed range pulled in toward them.
    const std::vector<double> marked = revision ? GetMarkedParameters() : std::vector<double>();
    for (int k = 0; k < count; ++k) {
        const double lo = intervals[2 * k], hi = intervals[2 * k + 1];
        // The range itself is free of the interval, but the extension of at least one contact
        // curve runs into it.
        if (m_rangeEnd < lo && (lo < m_firstContactEnd || lo < m_secondContactEnd)) m_endOverlap = true;
        if (hi < m_rangeStart && (hi > m_firstContactStart || hi > m_secondContactStart)) m_startOverlap = true;
        if (!revision) continue;
        if (m_rangeEnd < lo && lo < m_baseLimitEnd) {
            // The limit goes nine tenths of the way to the interval: a range end of 10 and an
            // interval start of 20 give 19. The largest listed parameter before that replaces it,
            // and the smallest mark in the remaining stretch comes last. Listed 15 and 18 with a
            // mark at 13 thus end at 13.
            double v = 0.1 * m_rangeEnd + 0.9 * lo;
            double best = v;
            bool found = false;
            for (double p : parameters) {
                if (p > m_rangeEnd && p < v && (!found || p > best)) {
                    best = p;
                    found = true;
                }
            }
            v = found ? best : v;
            found = false;
            for (double p : marked) {
                if (p > m_rangeEnd && p < v && (!found || p < best)) {
                    best = p;
                    found = true;
                }
            }
            m_baseLimitEnd = found ? best : v;
        }
        if (m_baseLimitStart < hi && hi < m_rangeStart) {
            // The same share is used on the low side: an interval ending at 0 and a range starting
            // at 10 give 1.
            double v = 0.1 * m_rangeStart + 0.9 * hi;
            double best = v;
            bool found = false;
            for (double p : parameters) {
                if (p > v && p < m_rangeStart && (!found || p > best)) {
                    best = p;
                    found = true;
                }
            }
            v = found ? best : v;
            found = false;
            // Of the marks between the new limit and the range, the one nearest to the range wins,
            // so that no mark stays inside the allowed extension.
            for (double p : marked) {
                if (p > v && p < m_rangeStart && (!found || p > best)) {
                    best = p;
                    found = true;
                }
            }
            m_baseLimitStart = found ? best : v;
        }
    }
    for (int k = 0; k < count; ++k) {
        const double lo = intervals[2 * k], hi = intervals[2 * k + 1];
        const bool before = lo < m_rangeStart && (lo > m_firstContactStart || lo > m_secondContactStart);
        const bool after = hi > m_rangeEnd && (hi < m_firstContactEnd || hi < m_secondContactEnd);
        // One interval begins in the start extension and ends in the end extension, so it covers
        // the whole range and no part of the strip can be used.
        if (before && after) return 2;
    }
    return TwistTest();
}

// ---------------------------------------------------------------- trim parameter

double HevKrTopFilletSegment::ComputeTrimParameter(bool atStart) {
    // The result starts at the outermost contact parameter and only moves outward from there:
    // first by a pull that depends on how slanted the exit is, then by the control points of a
    // blend between the two end points.
    const double lo = std::min(m_firstContactStart, m_secondContactStart);
    const double hi = std::max(m_firstContactEnd, m_secondContactEnd);
    // The exits and contact intervals are kept per parameter end, whatever
    // the orientation: atStart always asks for the low end.
    const bool lowSide = atStart;
    if (!SelectResultSegment()) return lowSide ? lo : hi;
    KrxGeoFillet* f = m_kernelFillet.Get();
    const double t1 = lowSide ? m_firstContactStart : m_firstContactEnd;
    const double t2 = lowSide ? m_secondContactStart : m_secondContactEnd;
    Krx3DVector E1 = lowSide ? m_firstStartExit : m_firstEndExit;
    Krx3DVector E2 = lowSide ? m_secondStartExit : m_secondEndExit;
    double P1[3], T1[3], P2[3], T2[3], other[3];
    f->EvaluateFirstRail(t1, P1, T1, nullptr);
    f->EvaluateSecondRail(t2, P2, T2, nullptr);
    Krx3DVector L(P2[0] - P1[0], P2[1] - P1[1], P2[2] - P1[2]);
    // Coinciding end points leave L at zero, which avoids a division by zero; the signs of the
    // exits are then left alone.
    if (L.Length() > 0.0) L = L * (1.0 / L.Length());
    // Both exits are turned to point into the strip, the first toward the second contact and the
    // second back toward the first.
    if (E1.Dot(L) < 0.0) E1 = E1 * -1.0;
    if (E2.Dot(L) > 0.0) E2 = E2 * -1.0;
    // The contact curve that reaches farther out decides. When both reach equally far, it is the
    // second.
    const bool firstDecides = lowSide ? m_secondContactStart > m_firstContactStart : m_firstContactEnd > m_secondContactEnd;
    double angle = 0.0, u = 0.0, c = 0.0;
    if (firstDecides) {
        angle = Krx3DVector(T1[0], T1[1], T1[2]).AngleTo(E1);
        // The strip's width u is measured at one parameter on both rails, not between P1 and P2,
        // which may belong to different parameters.
        f->EvaluateSecondRail(t1, other, nullptr, nullptr);
        u = Distance3(P1, other);
        c = E1.Dot(L);
    } else {
        angle = Krx3DVector(T2[0], T2[1], T2[2]).AngleTo(E2);
        f->EvaluateFirstRail(t2, other, nullptr, nullptr);
        u = Distance3(P2, other);
        c = -E2.Dot(L);
    }
    // The rail's tangent points into the strip at the low end and out of it at the high end.
    // Taking the supplement lets one formula serve both.
    if (!lowSide) angle = M_PI - angle;
    double pull = 0.0;
    const double degrees = angle * 180.0 / M_PI;
    const double deciding = firstDecides ? E1.Length() : E2.Length();
    // Only an exit that leans outward pulls the trim. The bounds keep the tangent function away
    // from its pole at 180 degrees. At 135 degrees with u = 8 and c = 0.7 the pull is 1 * 2 * 0.7
    // = 1.4.
    if (deciding > 0.0 && degrees > 90.001 && degrees < 179.999) {
        pull = std::tan(angle - M_PI / 2.0) * (u / 4.0) * std::max(0.25, c);
    }
    double s = 0.0, e = 0.0;
    GetLimits(&s, &e);
    const int rail = firstDecides ? 0 : 1;
    double result = lowSide ? lo : hi;
    if (lowSide) {
        if (s < lo) {
            auto length = HevKrMakeRef<KrxFilletLength>(f, s, lo, rail, 0.001);
            const double B = length->GetTotalLength();
            // The pull is a length along the deciding rail, not a parameter. Lengths are counted
            // from s, so a total of 5 and a pull of 1.4 ask for the parameter at 3.6. A pull as
            // long as the whole stretch or longer ends at the limit s.
            result = pull < B ? std::min(lo, length->ParameterAtLength(s, B - pull)) : s;
        }
    } else if (e > hi) {
        auto length = HevKrMakeRef<KrxFilletLength>(f, hi, e, rail, 0.001);
        const double B = length->GetTotalLength();
        // Here the length already starts at hi, so the pull is used directly.
        result = pull < B ? std::max(hi, length->ParameterAtLength(hi, pull)) : e;
    }
    // The blend between the end points along the exits must not leave the
    // strip: its inner control points pull the result further.
    if (E1.Length() > 0.0 && E2.Length() > 0.0) {
        KrxBlendCrvOperator blend(Krx3DPoint(P1[0], P1[1], P1[2]), Krx3DPoint(P2[0], P2[1], P2[2]), 1);
        blend.SetStartTangent(E1);
        blend.SetEndTangent(E2);
        blend.SetTensions(1.1, 1.1);
        blend.SetMode(1);
        if (blend.Compute()) {
            HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(blend.GetResult());
            if (curve && curve->ElevateOrder(1)) {
                const int n = curve->GetNumberOfControlPoints();
                // The first and last control points are the contact points themselves, so only
                // those between them are tested.
                for (int i = 1; i + 1 < n; ++i) {
                    Krx3DPoint q;
                    curve->GetControlPoint(0, i, q);
                    const double point[3] = {q.GetX(), q.GetY(), q.GetZ()};
                    const double t = NearestFilletParameter(f, point);
                    // Each control point can only move the result farther outward, never back
                    // toward the range.
                    result = lowSide ? std::min(result, t) : std::max(result, t);
                }
            }
        }
        SelectResultSegment();
    }
    return result;
}

// ---------------------------------------------------------------- joins

bool HevKrTopFilletSegment::FindJoinWith(HevKrTopFilletSegment* next, bool* firstSide, double* thisParameter,
                                         double* nextParameter, double* point) {
    if (next == nullptr || !m_kernelFillet || !next->m_kernelFillet) return false;
    // The traces compared lie on the face both segments share. If neither pair of faces matches,
    // the first traces are compared over the plain ranges.
    bool first = true;
    double rangeA[2] = {m_rangeStart, m_rangeEnd};
    double rangeB[2] = {next->m_rangeStart, next->m_rangeEnd};
    if (SameLimitFace(m_firstFace.Get(), next->m_firstFace.Get())) {
        // Each range is extended along the shared contact curve only at the end facing the joint:
        // running forward, the end of this segment and the start of the next.
        if (m_orientation != -1) {
            rangeA[1] = m_firstContactEnd;
            rangeB[0] = next->m_firstContactStart;
        } else {
            rangeA[0] = m_firstContactStart;
            rangeB[1] = next->m_firstContactEnd;
        }
    } else if (SameLimitFace(m_secondFace.Get(), next->m_secondFace.Get())) {
        first = false;
        if (m_orientation != -1) {
            rangeA[1] = m_secondContactEnd;
            rangeB[0] = next->m_secondContactStart;
        } else {
            rangeA[0] = m_secondContactStart;
            rangeB[1] = next->m_secondContactEnd;
        }
    }
    // Written as a negation so that a NaN bound is rejected along with an empty or reversed range.
    if (!(rangeA[1] > rangeA[0]) || !(rangeB[1] > rangeB[0])) return false;
    // Closest approaches where the traces meet (within 0.0001): local minima
    // of the sampled distances, refined.
    HevKrTopFilletTraceDistMin solver(first, m_kernelFillet.Get(), m_resultSegmentIndex, first,
                                      next->m_kernelFillet.Get(), next->m_resultSegmentIndex);
    // The solver works on fractions from 0 to 1 of these two ranges, which is why the grid and the
    // refined result are scaled in the same way.
    solver.SetInput(rangeA, rangeB);
    const int n = 40;
    // Each trace's points at the grid's steps, taken once: the grid's squared
    // distances are those the solver gives at the grid's points (the same
    // points, the same sums), without evaluating each trace (n + 1) times
    // over at every step.
    std::vector<double> railA(3 * (n + 1)), railB(3 * (n + 1));
    for (int i = 0; i <= n; ++i) {
        solver.EvaluateTrace(1, double(i) / n, &railA[3 * i], nullptr, nullptr);
        solver.EvaluateTrace(2, double(i) / n, &railB[3 * i], nullptr, nullptr);
    }
    std::vector<double> grid((n + 1) * (n + 1));
    for (int i = 0; i <= n; ++i) {
        const double* A = &railA[3 * i];
        for (int j = 0; j <= n; ++j) {
            const double* B = &railB[3 * j];
            const double D[3] = {A[0] - B[0], A[1] - B[1], A[2] - B[2]};
            grid[i * (n + 1) + j] = D[0] * D[0] + D[1] * D[1] + D[2] * D[2];
        }
    }
    std::vector<double> candidates;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const double g = grid[i * (n + 1) + j];
            bool minimum = true;
            for (int di = -1; di <= 1 && minimum; ++di) {
                for (int dj = -1; dj <= 1; ++dj) {
                    const int a = i + di, b = j + dj;
                    if ((di == 0 && dj == 0) || a < 0 || b < 0 || a > n || b > n) continue;
                    // Only a strictly smaller neighbour rules a point out, so equal values on a
                    // flat stretch all become starting points; the duplicates are removed after
                    // refinement.
                    if (grid[a * (n + 1) + b] < g) {
                        minimum = false;
                        break;
                    }
                }
            }
            if (!minimum) continue;
            double x[2] = {double(i) / n, double(j) / n};
            try {
                solver.KrxFunctionMN::Solve(x);
            } catch (const HevKrException&) {
                // A failed refinement gives up this starting point only; the other minima are
                // still tried.
                continue;
            }
            // The clamp comes before the distance test, so a solution outside the ranges counts
            // only if the traces also meet at the clamped ends.
            x[0] = std::min(1.0, std::max(0.0, x[0]));
            x[1] = std::min(1.0, std::max(0.0, x[1]));
            if (!(std::sqrt(std::max(0.0, solver.DistanceAt(x))) <= 0.0001)) continue;
            // Back from fractions to parameters: 0.25 in a range from 10 to 20 is 12.5.
            const double ta = rangeA[0] + (rangeA[1] - rangeA[0]) * x[0];
            const double tb = rangeB[0] + (rangeB[1] - rangeB[0]) * x[1];
            bool known = false;
            for (size_t k = 0; k < candidates.size(); k += 2) {
                if (std::fabs(candidates[k] - ta) < 1e-7 && std::fabs(candidates[k + 1] - tb) < 1e-7) known = true;
            }
            if (!known) {
                candidates.push_back(ta);
                candidates.push_back(tb);
            }
        }
    }
    if (candidates.empty()) return false;
    size_t best = 0;
    double bestScore = -1.0;
    for (size_t k = 0; k < candidates.size(); k += 2) {
        // The preferred meeting point is the one with the smallest total shift from this segment's
        // range end and the next one's range start.
        const double score = std::fabs(candidates[k] - m_rangeEnd) + std::fabs(candidates[k + 1] - next->m_rangeStart);
        if (bestScore < 0.0 || score < bestScore) {
            bestScore = score;
            best = k;
        }
    }
    for (size_t k = best + 2; k < candidates.size(); k += 2) {
        // When both segments run forward, a meeting point that is earlier on this one and later on
        // the next takes precedence, because it removes more of the overlap from both. For two
        // segments running backward the comparisons are reversed.
        if (m_orientation == 1 && next->m_orientation == 1 && candidates[k] < candidates[best] &&
            candidates[k + 1] > candidates[best + 1]) {
            best = k;
        } else if (m_orientation == -1 && next->m_orientation == -1 && candidates[k] > candidates[best] &&
                   candidates[k + 1] < candidates[best + 1]) {
            best = k;
        }
    }
    const double ta = candidates[best], tb = candidates[best + 1];
    // A range is changed only at an end that is marked as lying on a limit, and is only shortened;
    // otherwise the join is just reported.
    if (m_endOnLimit) m_rangeEnd = std::min(m_rangeEnd, ta);
    if (next->m_startOnLimit) next->m_rangeStart = std::max(next->m_rangeStart, tb);
    if (firstSide != nullptr) *firstSide = first;
    if (thisParameter != nullptr) *thisParameter = ta;
    if (nextParameter != nullptr) *nextParameter = tb;
    if (point != nullptr) {
        SelectResultSegment();
        if (first) {
            m_kernelFillet->EvaluateFirstRail(ta, point, nullptr, nullptr);
        } else {
            m_kernelFillet->EvaluateSecondRail(ta, point, nullptr, nullptr);
        }
    }
    return true;
}

// ---------------------------------------------------------------- frames at the chain's ends

bool HevKrTopFilletSegment::GetChainFrame(bool atEnd, HevKrFilletFrame& frame, double* parameter) {
    // Walks to the last segment where both contacts continue, reads its frame there and, if a
    // one-sided extension follows, takes that side from the extension.
    HevKrTopFilletSegment* s = this;
    // Follow the plain chain (both contacts continue).
    while (true) {
        HevKrTopFilletSegment* n = atEnd ? s->m_endNeighbour.Get() : s->m_startNeighbour.Get();
        const int code = atEnd ? s->m_endLinkCode : s->m_startLinkCode;
        if (n == nullptr || code != 0) break;
        s = n;
    }
    if (!s->SelectResultSegment() || !s->m_firstSurface || !s->m_secondSurface) return false;
    // Orientation -1 runs against the parameter, so the chain's end is then at the low parameter
    // and its start at the high one.
    const bool high = atEnd ? s->m_orientation != -1 : s->m_orientation == -1;
    const double t = high ? s->m_rangeEnd : s->m_rangeStart;
    // The parameter belongs to the last plain segment, even when an extension supplies one side of
    // the frame.
    if (parameter != nullptr) *parameter = t;
    KrxGeoFillet* f = s->m_kernelFillet.Get();
    double d[3], uv[2];
    f->EvaluateCenter(t, frame.center, d);
    Krx3DPoint p;
    Krx3DVector nrm;
    f->EvaluateFirstContact(t, uv, nullptr, nullptr);
    // Point and normal come from the support surface at the contact's surface parameters; the rail
    // evaluation below is needed for the tangent only, and its point q is dropped.
    s->m_firstSurface->EvaluatePointNormalTo(uv, p, nrm);
    p.GetCoordinates(frame.firstPoint);
    nrm.GetCoordinates(frame.firstNormal);
    double q[3];
    f->EvaluateFirstRail(t, q, frame.firstTangent, nullptr);
    f->EvaluateSecondContact(t, uv, nullptr, nullptr);
    s->m_secondSurface->EvaluatePointNormalTo(uv, p, nrm);
    p.GetCoordinates(frame.secondPoint);
    nrm.GetCoordinates(frame.secondNormal);
    f->EvaluateSecondRail(t, q, frame.secondTangent, nullptr);
    frame.firstUVSurface = s->m_firstSurface.Get();
    frame.secondUVSurface = s->m_secondSurface.Get();
    f->EvaluateFirstContact(t, frame.firstUV, nullptr, nullptr);
    f->EvaluateSecondContact(t, frame.secondUV, nullptr, nullptr);
    // An extension that continues one contact curve only gives that side.
    HevKrTopFilletSegment* n = atEnd ? s->m_endNeighbour.Get() : s->m_startNeighbour.Get();
    const int code = atEnd ? s->m_endLinkCode : s->m_startLinkCode;
    if (n != nullptr && code != 0) {
        HevKrFilletFrame other;
        // If the extension gives no frame, the frame of the plain segment stands unchanged.
        if (n->GetChainFrame(atEnd, other, nullptr)) {
            // The first side continues with end code 2 and start code 1.
            const bool firstSide = atEnd ? code == 2 : code == 1;
            if (firstSide) {
                std::copy(other.firstPoint, other.firstPoint + 3, frame.firstPoint);
                std::copy(other.firstTangent, other.firstTangent + 3, frame.firstTangent);
                std::copy(other.firstNormal, other.firstNormal + 3, frame.firstNormal);
                std::copy(other.firstUV, other.firstUV + 2, frame.firstUV);
                frame.firstUVSurface = other.firstUVSurface;
            } else {
                std::copy(other.secondPoint, other.secondPoint + 3, frame.secondPoint);
                std::copy(other.secondTangent, other.secondTangent + 3, frame.secondTangent);
                std::copy(other.secondNormal, other.secondNormal + 3, frame.secondNormal);
                std::copy(other.secondUV, other.secondUV + 2, frame.secondUV);
                frame.secondUVSurface = other.secondUVSurface;
            }
            // The two contacts now come from different segments, so the centre is set midway
            // between both centres.
            for (int k = 0; k < 3; ++k) frame.center[k] = 0.5 * (frame.center[k] + other.center[k]);
        }
        s->SelectResultSegment();
    }
    return true;
}

bool HevKrTopFilletSegment::GetChainStartFrame(HevKrFilletFrame& frame) { return GetChainFrame(false, frame, nullptr); }

bool HevKrTopFilletSegment::GetChainEndFrame(HevKrFilletFrame& frame) { return GetChainFrame(true, frame, nullptr); }

// Compares the frame at the end of this chain with the one at the start of the next. Each output
// may be null and is then skipped. If next is null or a frame fails, nothing is written, so
// callers must set their values beforehand.
void HevKrTopFilletSegment::CompareWithNext(HevKrTopFilletSegment* next, double* centerDistance,
                                            double* firstPointDistance, double* firstTangentAngle,
                                            double* firstNormalAngle, double* secondPointDistance,
                                            double* secondTangentAngle, double* secondNormalAngle,
                                            double* firstVector, double* secondVector,
                                            double* firstCurvatureDifference, double* secondCurvatureDifference) {
    if (next == nullptr) return;
    HevKrFilletFrame a, b;
    if (!GetChainFrame(true, a, nullptr) || !next->GetChainFrame(false, b, nullptr)) return;
    auto angle = [](const double* u, const double* v) { return Krx3DVector(u).LineAngleTo(Krx3DVector(v)); };
    if (centerDistance) *centerDistance = Distance3(a.center, b.center);
    if (firstPointDistance) *firstPointDistance = Distance3(a.firstPoint, b.firstPoint);
    if (secondPointDistance) *secondPointDistance = Distance3(a.secondPoint, b.secondPoint);
    if (firstTangentAngle) *firstTangentAngle = angle(a.firstTangent, b.firstTangent);
    if (firstNormalAngle) *firstNormalAngle = angle(a.firstNormal, b.firstNormal);
    if (secondTangentAngle) *secondTangentAngle = angle(a.secondTangent, b.secondTangent);
    if (secondNormalAngle) *secondNormalAngle = angle(a.secondNormal, b.secondNormal);
    if (firstVector) {
        // The vector points from this chain's contact to the next one's.
        for (int k = 0; k < 3; ++k) firstVector[k] = b.firstPoint[k] - a.firstPoint[k];
    }
    if (secondVector) {
        for (int k = 0; k < 3; ++k) secondVector[k] = b.secondPoint[k] - a.secondPoint[k];
    }
    // Normal curvatures of each side's support in the mean contact direction,
    // on both sides of the joint.
    auto difference = [](const double* ta, const double* tb, const double* na, const double* nb,
                         KrxNurbsDiPar* sa, const double* uva, KrxNurbsDiPar* sb, const double* uvb) {
        Krx3DVector u(ta), v(tb);
        // Without a direction or a support there is nothing to compare, and the difference is
        // reported as zero, just as for equal curvatures.
        if (u.Length() <= 0.0 || v.Length() <= 0.0 || sa == nullptr || sb == nullptr) return 0.0;
        u = u * (1.0 / u.Length());
        v = v * (1.0 / v.Length());
        // Opposed tangents are turned the same way first; for (1,0,0) and (-1,0,0) the sum would
        // vanish and give no direction.
        if (u.Dot(v) < 0.0) v = v * -1.0;
        const Krx3DVector bisector = u + v;
        Krx2DDirection da, db;
        sa->ParameterDirectionOfTangent(uva, bisector, da);
        sb->ParameterDirectionOfTangent(uvb, bisector, db);
        const double ka = sa->NormalCurvatureInDirection(uva, da);
        double kb = sb->NormalCurvatureInDirection(uvb, db);
        // The sign of a normal curvature depends on the normal. With opposed normals, 0.1 and -0.1
        // describe the same bend, so one of them is turned before comparing.
        if (Dot3(na, nb) < 0.0) kb = -kb;
        // Signed: supports whose curvature turns over at the joint do not
        // meet in curvature, whatever their magnitudes.
        return CompareSignedCurvatures(ka, kb, CurvatureNullValue()).relative;
    };
    if (firstCurvatureDifference) {
        *firstCurvatureDifference = difference(a.firstTangent, b.firstTangent, a.firstNormal, b.firstNormal,
                                               a.firstUVSurface, a.firstUV, b.firstUVSurface, b.firstUV);
    }
    if (secondCurvatureDifference) {
        *secondCurvatureDifference = difference(a.secondTangent, b.secondTangent, a.secondNormal, b.secondNormal,
                                                a.secondUVSurface, a.secondUV, b.secondUVSurface, b.secondUV);
    }
}

// ---------------------------------------------------------------- face boundaries

bool HevKrTopFilletSegment::EvaluateFaceBoundary(bool first, const double* point, double* foot, double* d1,
                                                 double* d2) {
    HevKrTopFace* face = first ? m_firstFace.Get() : m_secondFace.Get();
    if (face == nullptr || point == nullptr) return false;
    HevKrRefPtr<HevKrTopEdge> edge;
    double t = 0.0;
    const double distance = face->ClosestEdge(Krx3DPoint(point[0], point[1], point[2]), edge, &t);
    // A missing edge, a negative or NaN distance, or one of 1e29 or more all count as no boundary
    // found; the outputs then stay untouched.
    if (!edge || !(distance >= 0.0) || distance >= 1e29) return false;
    Krx3DPoint p;
    Krx3DVector a, b;
    edge->Evaluate(t, p, &a, &b);
    if (foot != nullptr) p.GetCoordinates(foot);
    if (d1 != nullptr) a.GetCoordinates(d1);
    if (d2 != nullptr) b.GetCoordinates(d2);
    return true;
}

bool HevKrTopFilletSegment::EvaluateFirstFaceBoundary(const double* point, double* foot, double* d1, double* d2) {
    return EvaluateFaceBoundary(true, point, foot, d1, d2);
}

bool HevKrTopFilletSegment::EvaluateSecondFaceBoundary(const double* point, double* foot, double* d1, double* d2) {
    return EvaluateFaceBoundary(false, point, foot, d1, d2);
}

// Returns the part of the boundary edge's curvature along the face normal, so a boundary that only
// bends within the tangent plane gives zero. vector receives the whole curvature vector. Zero is
// also returned, with vector unwritten, when no boundary is found or the edge's derivative
// vanishes.
double HevKrTopFilletSegment::BoundaryCurvature(bool first, const double* point, double* vector) {
    double foot[3], d1[3], d2[3];
    if (!EvaluateFaceBoundary(first, point, foot, d1, d2)) return 0.0;
    const double speed2 = Dot3(d1, d1);
    if (speed2 <= 0.0) return 0.0;
    // Curvature vector: the second derivative's part across the tangent.
    const double along = Dot3(d1, d2) / speed2;
    double k[3];
    // Dividing by the squared speed makes the result independent of the edge's parametrisation. A
    // circle of radius 2 with d1 = (0,2,0) and d2 = (-2,0,0) gives along = 0 and k = (-0.5,0,0),
    // length 1/2.
    for (int i = 0; i < 3; ++i) k[i] = (d2[i] - along * d1[i]) / speed2;
    if (vector != nullptr) std::copy(k, k + 3, vector);
    HevKrTopFace* face = first ? m_firstFace.Get() : m_secondFace.Get();
    double u = 0.0, v = 0.0;
    // The normal is taken at the foot on the boundary, not at the given point, because the
    // curvature belongs to the foot.
    face->ClosestPoint(Krx3DPoint(foot[0], foot[1], foot[2]), &u, &v);
    Krx3DPoint p;
    Krx3DVector n;
    face->EvaluatePointAndNormal(u, v, p, n);
    return k[0] * n.GetX() + k[1] * n.GetY() + k[2] * n.GetZ();
}

double HevKrTopFilletSegment::GetFirstBoundaryCurvature(const double* point, double* vector) {
    return BoundaryCurvature(true, point, vector);
}

double HevKrTopFilletSegment::GetSecondBoundaryCurvature(const double* point, double* vector) {
    return BoundaryCurvature(false, point, vector);
}
