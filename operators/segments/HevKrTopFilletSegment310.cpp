// The segment revision the fillet operator creates: limits that respect the
// kernel fillet's listed and marked parameters, twist tests on the contact
// directions, duplicate and overlap decisions between segments, boundary
// section samples, positions walked from the relative position, and iso
// directions read from how the traces run.
#include <algorithm>
#include <cmath>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxFilletLength.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrTopFilletSolvers.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "operators/segments/HevKrTopFilletSegmentSections.h"
#include "topology/HevKrTopFace.h"

namespace {

// Largest 3D gap at which IsDuplicateOf still takes points as coincident. The comparison is strict
// and is made on gaps summed over the compared rails, so 0.006 on both rails adds up to 0.012 and
// fails.
constexpr double kDuplicateDistance = 0.01;

double Distance3(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Two different wrappers count as one face when they share an implementation, which comparing
// addresses alone would miss. Two null pointers are equal by the first test, while a null and a
// real face differ, and so do two wrappers without an implementation.
bool SameFace(const HevKrTopFace* a, const HevKrTopFace* b) {
    if (a == b) return true;
    return a != nullptr && b != nullptr && a->GetFaceImpl() != nullptr && a->GetFaceImpl() == b->GetFaceImpl();
}

// Polygon of 4 samples of the centre curve over [c, d].
double CenterPolygon(KrxGeoFillet* f, double c, double d) {
    double prev[3] = {0, 0, 0}, length = 0.0;
    for (int i = 0; i < 4; ++i) {
        double p[3], der[3];
        // The samples split the interval into thirds: for c = 0 and d = 6 they lie at 0, 2, 4 and
        // 6 and give three chords. The fillet evaluates its current segment, so the caller must
        // have selected the result segment first.
        f->EvaluateCenter(c + i * (d - c) / 3.0, p, der);
        if (i > 0) length += Distance3(prev, p);
        std::copy(p, p + 3, prev);
    }
    return length;
}

}  // namespace

HevKrTopFilletSegment310& HevKrTopFilletSegment310::operator=(const HevKrTopFilletSegment310& other) {
    if (&other != this) Assign(other);
    return *this;
}

void HevKrTopFilletSegment310::GetLimits(double* start, double* end) const {
    *start = m_baseLimitStart;
    *end = m_baseLimitEnd;
}

// Hands out the initial limits, which are separate members from the current range. The start is
// also the return value.
double HevKrTopFilletSegment310::GetContactHull(double* start, double* end) const {
    *start = m_initialStart;
    *end = m_initialEnd;
    return *start;
}

// An odd mode moves the start out to the earlier contact start, and a mode of 2 or more moves the
// end out to the later contact end. With range [2, 8], contact starts 1 and 2 and contact ends 8
// and 9, mode 0 measures 2 to 8, mode 1 measures 1 to 8 and mode 3 measures 1 to 9.
double HevKrTopFilletSegment310::GetCenterLength(int mode) {
    double length = 0.0;
    if (SelectResultSegment()) {
        const double c = (mode & 1) ? std::min(m_firstContactStart, m_secondContactStart) : m_rangeStart;
        const double d = mode >= 2 ? std::max(m_firstContactEnd, m_secondContactEnd) : m_rangeEnd;
        length = CenterPolygon(m_kernelFillet.Get(), c, d);
    }
    // Neighbours get just the part of the mode for their outward side, since the side facing this
    // segment must stay at its range. The recursion follows the links both ways, so a neighbour
    // that linked back here would make it endless.
    if (m_startNeighbour) length += m_startNeighbour->GetCenterLength(mode & 1);
    if (m_endNeighbour) length += m_endNeighbour->GetCenterLength(mode >= 2 ? 2 : 0);
    return length;
}

// A segment without a result segment is reported as not twisted, while one whose result curves
// can't be had is reported as twisted. The curve data itself is dropped and just the success of
// the call counts. The cast is needed because selecting the result segment changes the state of
// the kernel fillet.
bool HevKrTopFilletSegment310::IsTwisted() const {
    auto self = const_cast<HevKrTopFilletSegment310*>(this);
    if (!self->SelectResultSegment()) return false;
    std::vector<int> marks, sides;
    std::vector<double> parameters, intervals;
    if (!m_kernelFillet->GetResultCurves(marks, parameters, sides, intervals)) return true;
    return self->TwistTest() != 0;
}

int HevKrTopFilletSegment310::CheckLimits(HevKrRefPtr<HevKrTopFilletSegment>* splitOff, int* side, int* code) {
    return CheckLimitsWith(true, splitOff, side, code);
}

// The margin is exclusive: a parameter exactly m_parameterMargin away from a marked one is not
// near it. Without marked parameters the answer is false.
bool HevKrTopFilletSegment310::IsNearSpecialParameter(double t) const {
    auto self = const_cast<HevKrTopFilletSegment310*>(this);
    for (double p : self->GetMarkedParameters()) {
        if (std::fabs(p - t) < m_parameterMargin) return true;
    }
    return false;
}

// ---------------------------------------------------------------- duplicates

bool HevKrTopFilletSegment310::IsDuplicateOf(const HevKrTopFilletSegment* otherBase) const {
    if (otherBase == nullptr || !m_kernelFillet || !otherBase->m_kernelFillet) return false;
    auto self = const_cast<HevKrTopFilletSegment310*>(this);
    auto other = const_cast<HevKrTopFilletSegment*>(otherBase);
    // If exactly one pair of faces agrees, just the rail on that face is compared. If both pairs
    // agree or neither does, both rails are compared. So with equal first faces and different
    // second faces, compareFirst is true and compareSecond is false.
    const bool firstFacesSame = SameFace(m_firstFace.Get(), other->m_firstFace.Get());
    const bool secondFacesSame = SameFace(m_secondFace.Get(), other->m_secondFace.Get());
    const bool compareFirst = !(!firstFacesSame && secondFacesSame);
    const bool compareSecond = !(!secondFacesSame && firstFacesSame);
    double e1 = 0.0, e2 = 0.0, m = 0.0, x1 = -1.0, x2 = -1.0;
    double lastStart[3] = {0, 0, 0}, lastEnd[3] = {0, 0, 0};
    bool stopped = false;
    // Foot of a point on the other's trace over its range: distance and
    // relative parameter clamped to [0, 1].
    auto project = [&](bool first, const double* point, double* x) {
        HevKrTopFilletSolverDistPointToTrace solver(first, other->m_kernelFillet.Get(), other->m_resultSegmentIndex,
                                                    point);
        const double range[2] = {other->m_rangeStart, other->m_rangeEnd};
        solver.SetDomain(range);
        double r = 0.0;
        const double d0 = solver.FindStart(&r, 1);
        // The solve is run when the start value lies inside the range, or when it sits on an end
        // but the point is closer than 0.1. A far point beyond an end keeps the end as its foot.
        if ((r > 0.0 && r < 1.0) || d0 < 0.1) {
            try {
                // A solve that throws is not an error here: whatever r holds afterwards is clamped
                // and the distance is measured there, so a poor foot shows up as a large gap.
                solver.KrxFunctionMN::Solve(&r);
            } catch (const HevKrException&) {
            }
            r = std::min(1.0, std::max(0.0, r));
        }
        *x = r;
        return solver.DistanceAt(r);
    };
    for (int pass = 0; pass < 2 && !stopped; ++pass) {
        const bool first = pass == 0;
        if ((first && !compareFirst) || (!first && !compareSecond)) continue;
        double ps[3], pe[3];
        // The kernel fillet has one current segment, and the projections work on the other
        // segment's fillet, which may be the same object. Selecting again before evaluating keeps
        // the rails those of this segment.
        self->SelectResultSegment();
        if (first) {
            m_kernelFillet->EvaluateFirstRail(m_rangeStart, ps, nullptr, nullptr);
            m_kernelFillet->EvaluateFirstRail(m_rangeEnd, pe, nullptr, nullptr);
        } else {
            m_kernelFillet->EvaluateSecondRail(m_rangeStart, ps, nullptr, nullptr);
            m_kernelFillet->EvaluateSecondRail(m_rangeEnd, pe, nullptr, nullptr);
        }
        std::copy(ps, ps + 3, lastStart);
        std::copy(pe, pe + 3, lastEnd);
        double a = 0.0, b = 0.0;
        const double da = project(first, ps, &a);
        const double db = project(first, pe, &b);
        double dm = 0.0;
        // The middle is looked at where the ends lie on the other turned
        // round, and where they lie on the other's own ends: two pieces may
        // share both ends and still run different ways between them (a
        // trace runs on through a point where its section closes and comes
        // back over the ring the other way, so that the piece before that
        // point and the one after it both run from the same face boundary
        // to that point).
        const bool sharesBothEnds = (a <= 1e-3 && b >= 1.0 - 1e-3) || (b <= 1e-3 && a >= 1.0 - 1e-3);
        // The ends run the other way round when the start's foot lies more than 0.5 behind the
        // end's foot: a = 0.9 and b = 0.2 differ by 0.7. In the other cases dm stays 0 and the
        // middle has no say.
        if (da < kDuplicateDistance && db < kDuplicateDistance && (a - b > 0.5 || sharesBothEnds)) {
            double pm[3], xm = 0.0;
            self->SelectResultSegment();
            const double tm = 0.5 * (m_rangeStart + m_rangeEnd);
            if (first) {
                m_kernelFillet->EvaluateFirstRail(tm, pm, nullptr, nullptr);
            } else {
                m_kernelFillet->EvaluateSecondRail(tm, pm, nullptr, nullptr);
            }
            dm = project(first, pm, &xm);
        }
        e1 += da;
        e2 += db;
        m += dm;
        // The -1 start values mark that no rail has been compared yet. Afterwards x1 holds the
        // smallest foot of the start points and x2 the largest foot of the end points.
        x1 = x1 < 0.0 ? a : std::min(x1, a);
        x2 = x2 < 0.0 ? b : std::max(x2, b);
        // A first rail that starts off the other's trace already rules out a match, so the second
        // rail is skipped. The hold curve comparison below still runs.
        if (first && !(da < kDuplicateDistance)) stopped = true;
    }
    self->SelectResultSegment();
    if (!stopped && e1 < kDuplicateDistance && e2 < kDuplicateDistance && m < kDuplicateDistance) {
        // Feet that all fall on one end of the other range mean that this segment may merely touch
        // it there. Such a match is accepted only if the last compared rail has its ends at least
        // 0.01 apart, which keeps out a tiny piece at the joint.
        const bool bothLow = x1 <= 0.0 && x2 <= 0.0;
        const bool bothHigh = x1 >= 1.0 && x2 >= 1.0;
        if (!(bothLow || bothHigh) || Distance3(lastStart, lastEnd) >= kDuplicateDistance) return true;
    }
    // Fillets held to one and the same first curve: compare where on it
    // the two ranges lie.
    KrxNurbsPCurve* hold = m_kernelFillet->GetFirstHoldCurve();
    if (hold == nullptr || hold != other->m_kernelFillet->GetFirstHoldCurve()) return false;
    auto position = [](KrxGeoFillet* f, int index, double t) {
        // The index must be set before each evaluation, because both segments may live in one
        // fillet and would otherwise be read from the same current segment.
        f->SetCurrentSegment(index);
        double w = 0.0;
        f->EvaluateFirstCurveParameter(t, &w, nullptr, nullptr);
        return w;
    };
    double a0 = position(m_kernelFillet.Get(), m_resultSegmentIndex, m_rangeStart);
    double a1 = position(m_kernelFillet.Get(), m_resultSegmentIndex, m_rangeEnd);
    double b0 = position(other->m_kernelFillet.Get(), other->m_resultSegmentIndex, other->m_rangeStart);
    double b1 = position(other->m_kernelFillet.Get(), other->m_resultSegmentIndex, other->m_rangeEnd);
    // The curve parameter may fall along a fillet, so both intervals are put in rising order
    // before they are compared.
    if (a0 > a1) std::swap(a0, a1);
    if (b0 > b1) std::swap(b0, b1);
    self->SelectResultSegment();
    // Containment counts in one direction: this segment lying within the other is a duplicate,
    // with 0.001 slack at both ends. The other lying within this one goes on to the overlap test.
    if (a0 >= b0 - 0.001 && a1 <= b1 + 0.001) return true;
    const bool overlap = (b0 > a0 + 0.001 && b0 < a1 - 0.001) || (b1 > a0 + 0.001 && b1 < a1 - 0.001);
    if (!overlap) return false;
    // Middle of the common stretch: [0, 1] and [0.5, 2] share [0.5, 1], which gives 0.75. Both
    // fillets are measured at this one point so that their chords can be compared.
    const double w = 0.5 * (std::max(a0, b0) + std::min(a1, b1));
    double point[3];
    hold->Evaluate(w, point);
    auto chordAt = [&](HevKrTopFilletSegment* s) {
        s->SelectResultSegment();
        double t = 0.0;
        // A chord of 0 stands for no contact at the point or one outside the segment's range.
        if (!s->m_kernelFillet->ClosestFirstContactParameter(point, &t)) return 0.0;
        if (t < s->m_rangeStart - 0.001 || t > s->m_rangeEnd + 0.001) return 0.0;
        return s->m_kernelFillet->GetChord(t);
    };
    const double c1 = chordAt(self), c2 = chordAt(other);
    self->SelectResultSegment();
    // Chords of 4 and 7 differ by 3, more than half of 4, and give true; 4 and 5 give false. If
    // just one chord is 0, any positive other chord gives true, and two zeros give false.
    return std::fabs(c1 - c2) > 0.5 * std::min(c1, c2);
}

// ---------------------------------------------------------------- boundary sections

int HevKrTopFilletSegment310::BuildSectionData(bool first, bool last, std::vector<double>& points,
                                               std::vector<double>& parameters, double* startTangent,
                                               double* endTangent) {
    points.clear();
    parameters.clear();
    m_startConflictCount = 0;
    m_endConflictCount = 0;
    m_profileSolveCount = 0;
    // Link code 0 joins whole segments, and those are sampled into the same arrays. Neighbours
    // with another code are passed over. Once a start neighbour has been sampled, this segment no
    // longer begins the chain, so its own start must not be extended to the contact hull.
    if (m_startNeighbour && m_startLinkCode == 0) {
        m_startNeighbour->BuildSectionData(first, false, points, parameters, startTangent, endTangent);
        first = false;
    }
    if (!SelectResultSegment()) return static_cast<int>(parameters.size());
    ComputeIsoDirections();
    auto alongCount = [](const KrxNurbsDiPar* s, int direction) {
        // Without a surface or a known direction 4 control points are assumed. Direction 1 means
        // that the trace runs along u, so the u count is the one that tells how much detail the
        // surface has there.
        if (s == nullptr || direction == -1) return 4;
        return direction == 1 ? s->GetNumberOfControlPointsU() : s->GetNumberOfControlPointsV();
    };
    const int P = std::max(alongCount(m_firstSurface.Get(), m_firstIsoDirection),
                           alongCount(m_secondSurface.Get(), m_secondIsoDirection));
    // At least 30 samples, and more on dense surfaces: 20 control points along the trace give 41.
    // The lower bound also keeps n - 1 from being zero in the division below.
    const int n = std::max(30, 2 * P + 1);
    double t0 = m_rangeStart, t1 = m_rangeEnd;
    const double hullStart = std::min(m_firstContactStart, m_secondContactStart);
    const double hullEnd = std::max(m_firstContactEnd, m_secondContactEnd);
    const bool extendLast = last && !m_endNeighbour;
    // With orientation -1 the segment is walked from t1 down to t0, so its first end is t1 and its
    // last end is t0. The hull extension has to change sides along with it.
    if (m_orientation == -1) {
        if (first) t1 = hullEnd;
        if (extendLast) t0 = hullStart;
    } else {
        if (first) t0 = hullStart;
        if (extendLast) t1 = hullEnd;
    }
    const bool wasEmpty = parameters.empty();
    const double start = m_orientation == -1 ? t1 : t0;
    // Offset that puts the first sample on the last parameter already stored: with 10 stored and a
    // start of 2 it is 8. The joint therefore appears twice with an equal parameter.
    const double o = wasEmpty ? 0.0 : parameters.back() - start;
    for (int i = 0; i < n; ++i) {
        const double x = double(i) / double(n - 1);
        const double t = m_orientation == -1 ? t1 - (t1 - t0) * x : t0 + (t1 - t0) * x;
        double c[3], d[3];
        m_kernelFillet->EvaluateCenter(t, c, d);
        points.insert(points.end(), c, c + 3);
        parameters.push_back(t + o);
        if (i == 0 && wasEmpty && startTangent != nullptr) std::copy(d, d + 3, startTangent);
        if (i == n - 1 && endTangent != nullptr) std::copy(d, d + 3, endTangent);
    }
    int count = static_cast<int>(parameters.size());
    if (m_endNeighbour && m_endLinkCode == 0) {
        std::vector<double> morePoints, moreParameters;
        // The start tangent is withheld because it belongs to the beginning of the chain, while
        // the end tangent is passed on so that the last segment overwrites the one stored above.
        const int more = m_endNeighbour->BuildSectionData(false, last, morePoints, moreParameters, nullptr, endTangent);
        if (!moreParameters.empty()) {
            const double shift = parameters.back() - moreParameters.front();
            points.insert(points.end(), morePoints.begin(), morePoints.end());
            for (double p : moreParameters) parameters.push_back(p + shift);
        }
        count = std::max(count, more);
    }
    return count;
}

// ---------------------------------------------------------------- overlaps

int HevKrTopFilletSegment310::CompareOverlap(const HevKrTopFilletSegment* otherBase, KrxWire* spine) {
    // The result is 1 if this segment's middle contacts lie clearly farther from the spine than
    // the other's, 0 if the other's do, and -1 if nothing can be decided, which includes null
    // arguments and absent kernel fillets.
    if (otherBase == nullptr || spine == nullptr || !m_kernelFillet || !otherBase->m_kernelFillet) return -1;
    auto other = const_cast<HevKrTopFilletSegment*>(otherBase);
    // The middle points of a's contacts projected on b's traces: their
    // distances to the spine points at the feet, b's chord at the second
    // foot, the feet's relative parameters and the projection distances.
    struct Side {
        double spineDistance[2] = {0, 0};
        double chord = 0.0;
        double relative[2] = {0, 0};
        double projection[2] = {0, 0};
    };
    auto measure = [spine](HevKrTopFilletSegment* a, HevKrTopFilletSegment* b, Side& out) {
        a->SelectResultSegment();
        const double tm = 0.5 * (a->m_rangeStart + a->m_rangeEnd);
        double mid[2][3];
        a->m_kernelFillet->EvaluateFirstRail(tm, mid[0], nullptr, nullptr);
        a->m_kernelFillet->EvaluateSecondRail(tm, mid[1], nullptr, nullptr);
        for (int k = 0; k < 2; ++k) {
            HevKrTopFilletSolverDistPointToTrace solver(k == 0, b->m_kernelFillet.Get(), b->m_resultSegmentIndex,
                                                        mid[k]);
            const double range[2] = {b->m_rangeStart, b->m_rangeEnd};
            solver.SetDomain(range);
            double x = 0.0;
            solver.FindStart(&x, 1);
            if (x > 0.0 && x < 1.0) {
                try {
                    solver.KrxFunctionMN::Solve(&x);
                } catch (const HevKrException&) {
                }
            }
            out.relative[k] = x;
            out.projection[k] = solver.DistanceAt(x);
            const double t = b->m_rangeStart + x * (b->m_rangeEnd - b->m_rangeStart);
            // The spine parameter and the chord must come from b's segment, while a was selected
            // for the middle points and may share the fillet with b.
            b->SelectResultSegment();
            const double w = b->m_kernelFillet->GetSpineParameter(t);
            double s[3] = {0, 0, 0};
            spine->Evaluate(w, s);
            out.spineDistance[k] = Distance3(mid[k], s);
            if (k == 1) out.chord = b->m_kernelFillet->GetChord(t);
        }
    };
    Side ab, ba;
    measure(this, other, ab);
    measure(other, this, ba);
    SelectResultSegment();
    const double c = std::max(ab.chord, ba.chord);
    bool inside = false;
    for (int k = 0; k < 2; ++k) {
        if ((ab.relative[k] > 0.0 && ab.relative[k] < 1.0) || (ba.relative[k] > 0.0 && ba.relative[k] < 1.0)) {
            inside = true;
        }
        // Every projection has to be shorter than the larger chord, or the two segments are not
        // near enough to be compared. The negated form also turns away a distance that is not a
        // number.
        if (!(ab.projection[k] < c) || !(ba.projection[k] < c)) return -1;
    }
    if (!inside) return -1;
    const double D1 = std::max(ab.spineDistance[0], ab.spineDistance[1]);
    const double D2 = std::max(ba.spineDistance[0], ba.spineDistance[1]);
    // The difference must exceed the larger chord to be decisive. With a chord of 4, distances of
    // 12 and 7 give 1, while 12 and 9 give -1.
    if (std::fabs(D1 - D2) > c) return D1 > D2 ? 1 : 0;
    return -1;
}

// ---------------------------------------------------------------- positions

double HevKrTopFilletSegment310::LocateOnContact(bool first, double a, double b, HevKrTopFilletSegment** segment) {
    // The reference is bound to the member itself, so it sees the table that UpdateLengths stores
    // there. If there still is none, the position is taken in proportion on the range and the
    // offset b is ignored.
    HevKrRefPtr<KrxFilletLength>& op = first ? m_firstContactLength : m_secondContactLength;
    if (!op) UpdateLengths();
    if (segment != nullptr) *segment = this;
    if (!op) return m_rangeStart + a * (m_rangeEnd - m_rangeStart);
    const double c = op->GetStartParameter();
    const double d = op->GetEndParameter();
    // Without an offset the position is proportional in the parameter and not in arc length. The
    // bounds come from the table, which may have been built for another range than the segment's
    // own.
    if (std::fabs(b) < 1e-8) return c + a * (d - c);
    const double L = first ? m_firstOwnLength : m_secondOwnLength;
    // Arc length from the start of the table. With L = 10, a = 0.5 and b = 8 it is 13, so the end
    // neighbour is asked for 3 from its start; a = 0.2 and b = -5 give -3, measured back from the
    // end of the start neighbour. Without a neighbour the length is clamped to [0, L].
    const double s = L * a + b;
    HevKrTopFilletSegment* before = m_startNeighbour.Get();
    HevKrTopFilletSegment* after = m_endNeighbour.Get();
    if (s < 0.0 && before != nullptr) {
        return first ? before->LocateOnFirstContact(1.0, s, segment) : before->LocateOnSecondContact(1.0, s, segment);
    }
    if (s > L && after != nullptr) {
        return first ? after->LocateOnFirstContact(0.0, s - L, segment)
                     : after->LocateOnSecondContact(0.0, s - L, segment);
    }
    SelectResultSegment();
    // From the proportional parameter, so that a long walk does not add up
    // the error of the length table.
    return op->ParameterAtLength(c + a * (d - c), std::clamp(s, 0.0, L) - a * L);
}

double HevKrTopFilletSegment310::LocateOnFirstContact(double relative, double offset,
                                                     HevKrTopFilletSegment** segment) {
    return LocateOnContact(true, relative, offset, segment);
}

double HevKrTopFilletSegment310::LocateOnSecondContact(double relative, double offset,
                                                      HevKrTopFilletSegment** segment) {
    return LocateOnContact(false, relative, offset, segment);
}

// ---------------------------------------------------------------- iso directions

int HevKrTopFilletSegment310::ComputeIsoDirections() {
    // On failure the stored directions and their forced flags stay as they were.
    if (!SelectResultSegment() || !m_firstSurface || !m_secondSurface) return 0;
    // Base classification from the traces' boxes.
    HevKrTopFilletSegment::ComputeIsoDirections();
    const int base[2] = {m_firstIsoDirection, m_secondIsoDirection};
    int result[2] = {base[0], base[1]};
    int forced[2] = {0, 0};
    enum Run { kUndecided, kRising, kFalling, kIrregular };
    for (int side = 0; side < 2; ++side) {
        double uv[5][2];
        for (int i = 0; i < 5; ++i) {
            const double t = m_rangeStart + (m_rangeEnd - m_rangeStart) * i / 4.0;
            if (side == 0) {
                m_kernelFillet->EvaluateFirstContact(t, uv[i], nullptr, nullptr);
            } else {
                m_kernelFillet->EvaluateSecondContact(t, uv[i], nullptr, nullptr);
            }
        }
        Run run[2] = {kUndecided, kUndecided};
        double ruv = 1e300, rvu = 1e300;
        for (int i = 1; i < 5; ++i) {
            const double d[2] = {uv[i][0] - uv[i - 1][0], uv[i][1] - uv[i - 1][1]};
            for (int k = 0; k < 2; ++k) {
                // A step has to exceed 0.001 to count as movement. A smaller step or a change of
                // sense makes the run irregular, and no branch leads out of that again, so rising
                // or falling means that all four steps agree.
                if (d[k] > 0.001 && (run[k] == kUndecided || run[k] == kRising)) {
                    run[k] = kRising;
                } else if (d[k] < -0.001 && (run[k] == kUndecided || run[k] == kFalling)) {
                    run[k] = kFalling;
                } else {
                    run[k] = kIrregular;
                }
            }
            const double au = std::fabs(d[0]), av = std::fabs(d[1]);
            // The smallest ratio of the four steps is kept, so a large value holds for the whole
            // trace. A step with almost no movement in the divisor counts as 100 instead of
            // dividing by nearly zero.
            ruv = std::min(ruv, av > 0.001 ? au / av : 100.0);
            rvu = std::min(rvu, au > 0.001 ? av / au : 100.0);
        }
        auto monotone = [](Run r) { return r == kRising || r == kFalling; };
        auto loose = [](Run r) { return r == kIrregular || r == kUndecided; };
        // If just one coordinate runs steadily, the trace follows it: 1 for u and 0 for v.
        // Otherwise the ratios decide, so steps of 0.002 in u and 0.5 in v give 0.004 and 250 and
        // hence 0. A diagonal with equal steps has both ratios at 1 and keeps the base direction,
        // not forced.
        if (loose(run[1]) && monotone(run[0])) {
            result[side] = 1;
            forced[side] = 1;
        } else if (loose(run[0]) && monotone(run[1])) {
            result[side] = 0;
            forced[side] = 1;
        } else if ((ruv < 0.01 && rvu > 1.0) || (ruv < 0.1 && rvu > 10.0)) {
            result[side] = 0;
            forced[side] = 1;
        } else if ((ruv > 1.0 && rvu < 0.01) || (ruv > 10.0 && rvu < 0.1)) {
            result[side] = 1;
            forced[side] = 1;
        }
    }
    m_firstIsoDirection = result[0];
    m_secondIsoDirection = result[1];
    m_firstIsoDirectionForced = forced[0];
    m_secondIsoDirectionForced = forced[1];
    return 1;
}

// ---------------------------------------------------------------- join sections

int HevKrTopFilletSegment310::ComputeJoinSections(double x, KrxG2G3FilletProfile* profile, bool rebuild,
                                                  int startContinuity, int endContinuity, int circleKind,
                                                  int arcFlag, HevKrFilletSection& out, int mode) {
    return JoinSections(x, profile, rebuild, startContinuity, endContinuity, circleKind, arcFlag, out, mode, true);
}
