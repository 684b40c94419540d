// Ordering of the fillet segments that the pair fillets hand out in no
// particular order: one chain, attached end to end by nearness, duplicates
// dropped, overlaps trimmed, every joint classified, closed when the ends
// meet and opened again after a break that cannot be joined.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/HevKrTopFilletSolvers.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"

namespace {

using SegmentPtr = HevKrRefPtr<HevKrTopFilletSegment310>;

// Contact points at both ends of a segment's range in chain direction.
struct SegmentEnds {
    // The letter names the end (s start, e end) and the digit the support side, 1 being the side
    // GetContactPoint gives when its first argument is true. Distances are therefore taken between
    // points of the same digit.
    Krx3DPoint s1, s2, e1, e2;
};

SegmentEnds EndsOf(HevKrTopFilletSegment310* s) {
    SegmentEnds e;
    s->GetContactPoint(true, false, false, e.s1, nullptr);
    s->GetContactPoint(false, false, false, e.s2, nullptr);
    s->GetContactPoint(true, true, false, e.e1, nullptr);
    s->GetContactPoint(false, true, false, e.e2, nullptr);
    return e;
}

// The kernel fillet a segment was cut from (no reference kept).
const KrxGeoFillet* OriginOf(HevKrTopFilletSegment310* s) {
    // The reference handed out is given back when `held` goes out of scope, so the returned
    // pointer serves for comparing identities and is not to be dereferenced or stored as an owner.
    HevKrRefPtr<KrxGeoFillet> held = HevKrRefPtr<KrxGeoFillet>::Adopt(s->GetKernelFillet(nullptr));
    return held.Get();
}

bool SameOrigin(HevKrTopFilletSegment310* a, HevKrTopFilletSegment310* b) {
    const KrxGeoFillet* fa = OriginOf(a);
    // Two segments without a kernel fillet do not count as having the same origin, hence the null
    // test before the comparison.
    return fa != nullptr && fa == OriginOf(b);
}

// The gap list names a gap from a to b.
bool GapBetween(const HevKrTopFilletOperator::GapSegmentList* gaps, HevKrTopFilletSegment* a,
                HevKrTopFilletSegment* b) {
    // Direction matters: a gap recorded from b to a does not answer for a to b. Without a list
    // there are no gaps, and empty entries are passed over.
    if (gaps == nullptr) return false;
    for (const auto& gap : *gaps) {
        if (gap && gap->GetFirstSegment() == a && gap->GetSecondSegment() == b) return true;
    }
    return false;
}

// The eight joint values and the two point vectors.
struct Joint {
    double center = -1.0, d1 = -1.0, d2 = -1.0;
    double t1 = -1.0, t2 = -1.0, n1 = -1.0, n2 = -1.0, k1 = -1.0, k2 = -1.0;
    double v1[3] = {0, 0, 0}, v2[3] = {0, 0, 0};
    // Apart and Meets are not opposites. With a tolerance of 0.01, center 0.005 and both d values
    // 0.02, neither holds: such a joint is not sent to overlap resolving by Apart and does not get
    // a code of 0 or more either.
    bool Apart(double tolerance) const { return center > tolerance && d1 > tolerance && d2 > tolerance; }
    bool Meets(double tolerance) const { return center < tolerance && d1 < tolerance && d2 < tolerance; }
    HevKrTopFilletTransition Transition() const { return HevKrTopFilletTransition(d1, d2, n1, n2, t1, t2, k1, k2); }
};

Joint Compare(HevKrTopFilletSegment310* a, HevKrTopFilletSegment310* b) {
    Joint j;
    // The out arguments go side by side, d, t and n of side 1 and then of side 2, while the
    // transition's constructor takes them in pairs. Keep both orders in mind when adding a value,
    // since all are doubles and a swap compiles silently.
    a->CompareWithNext(b, &j.center, &j.d1, &j.t1, &j.n1, &j.d2, &j.t2, &j.n2, j.v1, j.v2, &j.k1, &j.k2);
    return j;
}

double RangeSpan(HevKrTopFilletSegment310* s) {
    double a = 0.0, b = 0.0;
    s->GetRange(&a, &b);
    // This is a length in the trace's parameter, not in space; the absolute value allows for a
    // range given from high to low.
    return std::fabs(b - a);
}

// Whether the segment's section closes to a point at one end of its range
// (both contacts within the tolerance of each other there).
bool EndsInAPoint(HevKrTopFilletSegment310* s, double tolerance) {
    for (const bool atEnd : {false, true}) {
        Krx3DPoint p, q;
        s->GetContactPoint(true, atEnd, false, p, nullptr);
        s->GetContactPoint(false, atEnd, false, q, nullptr);
        if (p.DistanceTo(q) < tolerance) return true;
    }
    return false;
}

// The trace a segment was cut from: its kernel fillet and the solution's
// index there.
struct TraceOf {
    const KrxGeoFillet* fillet = nullptr;
    int index = -1;
    // A trace without a fillet equals nothing, not even itself, so a search for it in a list
    // always fails. Two segments from one fillet but with different solution indices share an
    // origin, yet not a trace.
    bool operator==(const TraceOf& o) const { return fillet != nullptr && fillet == o.fillet && index == o.index; }
};

TraceOf TraceOfSegment(HevKrTopFilletSegment310* s) {
    TraceOf t;
    HevKrRefPtr<KrxGeoFillet> held = HevKrRefPtr<KrxGeoFillet>::Adopt(s->GetKernelFillet(&t.index));
    t.fillet = held.Get();
    return t;
}

// Joins the traces of a and b at parameters inside both ranges.
bool JoinsInside(HevKrTopFilletSegment310* a, HevKrTopFilletSegment310* b) {
    bool firstSide = true;
    double ta = 0.0, tb = 0.0, point[3];
    double a0 = 0.0, a1 = 0.0, b0 = 0.0, b1 = 0.0;
    a->GetRange(&a0, &a1);
    b->GetRange(&b0, &b1);
    // The join may be found at parameters outside the pieces in use, so both are tested against
    // the ranges, ends included and in either order. The side and the point found are not used
    // here.
    if (!a->FindJoinWith(b, &firstSide, &ta, &tb, point)) return false;
    return ta >= std::min(a0, a1) && ta <= std::max(a0, a1) && tb >= std::min(b0, b1) && tb <= std::max(b0, b1);
}

}  // namespace

// Replaces `segments` by one ordered chain and describes its joints. Entry i of junctionFlags
// belongs to the joint from segment i to i + 1: -2 a listed gap, -1 not meeting, 0 meeting in
// position, 1 with the n values within tolerance too, 2 with the t values as well. A closed chain
// has one entry more, for the joint from last to first. Segments may be trimmed, extended, turned
// or dropped on the way.
void HevKrTopFilletOperator310::OrderSegments(SegmentList& segments, int& closed, std::vector<int>& junctionFlags,
                                              std::vector<HevKrTopFilletTransition>& transitions,
                                              double& transitionMax1, double& base1Normal, double& transitionMax2,
                                              double& base2Normal, double& referenceLength, Krx3DVector* directionA,
                                              Krx3DVector* directionB, GapSegmentList* gapSegments) {
    // The results are reset before the early return, so an empty input still leaves defined
    // values. A referenceLength of -1 tells that the chain's ends were not compared; directionA
    // and directionB are then left untouched.
    junctionFlags.clear();
    transitions.clear();
    closed = 0;
    referenceLength = -1.0;
    transitionMax1 = transitionMax2 = base1Normal = base2Normal = 0.0;

    SegmentList input;
    for (auto& s : segments) {
        if (s) input.push_back(s);
    }
    segments.clear();
    if (input.empty()) return;

    const double tol = positionTolerance;
    const double secondTol = transitionTolerance;

    // ---- first segment: the widest range
    size_t firstIndex = 0;
    // The strict comparison keeps the earliest of equally wide segments, so the start depends on
    // the input order only where spans tie.
    for (size_t k = 1; k < input.size(); ++k) {
        if (RangeSpan(input[k].Get()) > RangeSpan(input[firstIndex].Get())) firstIndex = k;
    }
    SegmentList chain{input[firstIndex]};
    input.erase(input.begin() + static_cast<std::ptrdiff_t>(firstIndex));
    // Both indices are inclusive. Segments are attached only at the two ends of this piece; once a
    // new piece is begun, the earlier ones stay in the chain beside it and wait for the later
    // stage that puts pieces together.
    size_t first = 0, last = 0;  // the current piece
    int pieces = 1;
    // The segments waiting to be attached stay as they are until taken: the
    // ends of each are evaluated once, not at every attachment (a long
    // chain's segments would be read over again for each one attached).
    std::vector<SegmentEnds> inputEnds;
    // inputEnds runs parallel to `input`: whatever removes or turns a segment there must do the
    // same to its entry, or distances would be read for the wrong segment.
    inputEnds.reserve(input.size());
    for (const SegmentPtr& s : input) inputEnds.push_back(EndsOf(s.Get()));
    // The traces that run through a point where their section closes: one
    // of their pieces ends in it. Every piece of such a trace beyond that
    // point runs against the pieces before it, not only the one ending there
    // (the piece between a closed support's seam and the other's seam
    // beside it, cut from the trace's far side).
    std::vector<TraceOf> throughAPoint;
    // This is gathered before anything is attached, while every piece of each trace is still at
    // hand. A trace may be entered twice, which does no harm as the list is only searched.
    for (const SegmentPtr& s : input) {
        if (EndsInAPoint(s.Get(), tol)) throughAPoint.push_back(TraceOfSegment(s.Get()));
    }
    if (EndsInAPoint(chain[0].Get(), tol)) throughAPoint.push_back(TraceOfSegment(chain[0].Get()));
    const auto mayBeTurned = [&](HevKrTopFilletSegment310* s) {
        const TraceOf trace = TraceOfSegment(s);
        return std::find(throughAPoint.begin(), throughAPoint.end(), trace) != throughAPoint.end();
    };

    // ---- attachment
    while (!input.empty()) {
        // The ends of the current piece are read again on every pass because the segment at either
        // end may have changed since.
        const SegmentEnds fe = EndsOf(chain[first].Get());
        const SegmentEnds le = EndsOf(chain[last].Get());
        double bestBefore = 1e300, bestAfter = 1e300;
        size_t before = 0, after = 0;
        for (size_t k = 0; k < input.size(); ++k) {
            const SegmentEnds& ke = inputEnds[k];
            // The measure is the sum over both sides, so it is stricter than the tolerance per
            // side: with tol 0.01, two contacts 0.006 apart each give 0.012 and do not count as
            // meeting.
            const double b = fe.s1.DistanceTo(ke.e1) + fe.s2.DistanceTo(ke.e2);
            const double a = le.e1.DistanceTo(ke.s1) + le.e2.DistanceTo(ke.s2);
            if (b < bestBefore) bestBefore = b, before = k;
            if (a < bestAfter) bestAfter = a, after = k;
        }
        bool byOrigin = false;
        // A trace runs on through a point where its section closes (two
        // supports touching there, the ball pinched between them) onto the
        // other branch of the ball's path, and comes back over the ring the
        // other way: its pieces beyond such a point run against the rest.
        // Where no piece meets either chain end as it runs, a piece of such
        // a trace that meets it turned round is taken turned.
        if (bestBefore > tol && bestAfter > tol) {
            // Here start is measured against start and end against end, which is what a candidate
            // would show if it were reversed.
            double turnedBefore = 1e300, turnedAfter = 1e300;
            size_t before2 = 0, after2 = 0;
            for (size_t k = 0; k < input.size(); ++k) {
                const SegmentEnds& ke = inputEnds[k];
                const double b = fe.s1.DistanceTo(ke.s1) + fe.s2.DistanceTo(ke.s2);
                const double a = le.e1.DistanceTo(ke.e1) + le.e2.DistanceTo(ke.e2);
                if (b < turnedBefore) turnedBefore = b, before2 = k;
                if (a < turnedAfter) turnedAfter = a, after2 = k;
            }
            // The front wins when both ends fit equally well. Only the nearest candidate of each
            // end is asked whether it may be turned; if its trace is not listed, no other is
            // tried.
            const bool takeBefore = turnedBefore < tol && turnedBefore <= turnedAfter &&
                                    mayBeTurned(input[before2].Get());
            const bool takeAfter = !takeBefore && turnedAfter < tol && mayBeTurned(input[after2].Get());
            if (takeBefore || takeAfter) {
                const size_t k = takeBefore ? before2 : after2;
                // Turning swaps the segment's start and end, so its stored ends must be read
                // again. The turned distance, below tol, then replaces the best one, which skips
                // the search by origin and makes the pick fall on this segment.
                input[k]->TurnOrientation();
                inputEnds[k] = EndsOf(input[k].Get());
                if (takeBefore) {
                    before = k;
                    bestBefore = turnedBefore;
                } else {
                    after = k;
                    bestAfter = turnedAfter;
                }
            }
        }
        if (bestBefore > tol && bestAfter > tol) {
            HevKrTopFilletSegment310* f = chain[first].Get();
            HevKrTopFilletSegment310* l = chain[last].Get();
            int foundBefore = -1, foundAfter = -1;
            for (size_t k = 0; k < input.size(); ++k) {
                HevKrTopFilletSegment310* s = input[k].Get();
                // A shared fillet tells where to attach only if it is shared with one end of the
                // piece and not the other. When both ends come from the same fillet, only a listed
                // gap decides. The first match in input order is taken.
                if (foundBefore < 0 && ((SameOrigin(s, f) && !SameOrigin(s, l)) || GapBetween(gapSegments, s, f))) {
                    foundBefore = static_cast<int>(k);
                }
                if (foundAfter < 0 && ((SameOrigin(s, l) && !SameOrigin(s, f)) || GapBetween(gapSegments, l, s))) {
                    foundAfter = static_cast<int>(k);
                }
            }
            if (foundBefore >= 0) {
                byOrigin = true;
                before = static_cast<size_t>(foundBefore);
                // These are made-up distances that steer the code below. With tol 0.01 they become
                // 0.02 and 1.02: the front is chosen, and 0.02 being above tol the duplicate check
                // still runs, while byOrigin keeps the segment in the current piece.
                bestBefore = 2.0 * tol;
                bestAfter = bestBefore + 1.0;
            } else if (foundAfter >= 0) {
                byOrigin = true;
                after = static_cast<size_t>(foundAfter);
                bestAfter = 2.0 * tol;
                bestBefore = bestAfter + 1.0;
            }
        }
        // A front within tolerance is taken even if the back is nearer: with tol 0.01, 0.004
        // before and 0.001 after still attach at the front. The back's candidate stays in `input`
        // for a later pass.
        const bool atFront = bestBefore <= bestAfter || bestBefore < tol;
        const size_t pick = atFront ? before : after;
        const double distance = atFront ? bestBefore : bestAfter;
        // The copy holds a reference, so the segment outlives its removal from `input` on the next
        // line.
        SegmentPtr candidate = input[pick];
        input.erase(input.begin() + static_cast<std::ptrdiff_t>(pick));
        inputEnds.erase(inputEnds.begin() + static_cast<std::ptrdiff_t>(pick));

        bool dropped = false;
        // Only a segment that does not meet the piece is compared with the chain, and with all of
        // it, including earlier pieces.
        if (distance > tol) {
            // Duplicates: the better of the two stays.
            std::vector<size_t> replaced;
            for (size_t c = 0; c < chain.size() && !dropped; ++c) {
                const bool chainDup = chain[c]->IsDuplicateOf(candidate.Get());
                const bool candDup = candidate->IsDuplicateOf(chain[c].Get());
                if (chainDup && !candDup) {
                    // The chain is not changed while it is walked. Replacements are only noted,
                    // and if a later chain segment makes the candidate redundant, the candidate is
                    // dropped and the noted ones stay in place.
                    replaced.push_back(c);
                } else if (candDup && !chainDup) {
                    dropped = true;
                } else if (candDup && chainDup) {
                    double cw[4], sw[4];
                    candidate->GetWidthRange(3, &cw[0], &cw[1], &cw[2], &cw[3]);
                    chain[c]->GetWidthRange(3, &sw[0], &sw[1], &sw[2], &sw[3]);
                    // Where each is a duplicate of the other, the width values decide: for
                    // filletKind 2 the larger third value stays, otherwise the smaller second one.
                    // A tie goes to the candidate.
                    const bool keepCandidate = filletKind == 2 ? cw[2] >= sw[2] : sw[1] >= cw[1];
                    if (keepCandidate) {
                        replaced.push_back(c);
                    } else {
                        dropped = true;
                    }
                }
            }
            if (!dropped && !replaced.empty()) {
                chain[replaced[0]] = candidate;
                // Erasing from the back keeps the smaller noted indices valid. With five segments,
                // replaced 1 and 3, first 2 and last 4, the candidate takes slot 1, slot 3 goes,
                // first stays 2 and last becomes 3.
                for (size_t r = replaced.size(); r-- > 1;) {
                    const size_t at = replaced[r];
                    chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(at));
                    if (at < first) --first;
                    if (at <= last && last > 0) --last;
                }
                first = std::min(first, chain.size() - 1);
                last = std::max(first, std::min(last, chain.size() - 1));
                continue;
            }
        }
        if (dropped) continue;
        // A segment too far from both ends starts a piece of its own, unless a shared fillet or a
        // listed gap vouches for its place.
        const bool newPiece = distance > tol && !byOrigin;
        if (atFront) {
            chain.insert(chain.begin() + static_cast<std::ptrdiff_t>(first), candidate);
            // Inserting at `first` pushes the old piece up by one. From A B with first 0 and last
            // 1, a new piece X gives X A B with first and last both 0; a segment that belongs to
            // the piece only moves `last` to 2.
            if (newPiece) {
                last = first;
            } else {
                ++last;
            }
        } else {
            chain.insert(chain.begin() + static_cast<std::ptrdiff_t>(last + 1), candidate);
            ++last;
            if (newPiece) first = last;
        }
        if (newPiece) ++pieces;
    }

    // ---- joints
    const double overlapTolerance = std::max(0.01, approxTolerance);
    for (size_t i = 1; i < chain.size(); ++i) {
        HevKrTopFilletSegment310* a = chain[i - 1].Get();
        HevKrTopFilletSegment310* b = chain[i].Get();
        Joint j = Compare(a, b);
        // Resolving the overlap may alter the two segments, so the joint is measured again; the
        // old values would otherwise decide its code.
        if (j.Apart(tol) && a->ResolveOverlapWithNext(b, overlapTolerance)) j = Compare(a, b);

        bool removed = false;
        if (!j.Meets(tol) && gapSegments == nullptr && j.t1 < 0.1 && j.t2 < 0.1) {
            // Not a joint that wraps back to the chain's first segment.
            bool nearerToStart = false;
            // In a ring, the last segment may lie nearer to the chain's start than to the one
            // placed after it. If that holds in all three distances, neither segment is trimmed to
            // force this joint.
            if (i - 1 > 0) {
                const Joint w = Compare(a, chain[0].Get());
                nearerToStart = w.center < j.center && w.d1 < j.d1 && w.d2 < j.d2;
            }
            // The first attempt adjusts the segment with the shorter centre line, the second the
            // other one. The second also runs after a successful first if the joint is still more
            // than 0.01 apart in all three distances.
            for (int attempt = 0; attempt < 2 && !nearerToStart && !removed; ++attempt) {
                if (!(j.center > 0.01 && j.d1 > 0.01 && j.d2 > 0.01)) break;
                const double la = a->GetCenterLength(0), lb = b->GetCenterLength(0);
                const bool shorterIsLater = lb < la;
                const bool trimLater = attempt == 0 ? shorterIsLater : !shorterIsLater;
                HevKrTopFilletSegment310* trimmed = trimLater ? b : a;
                HevKrTopFilletSegment310* other = trimLater ? a : b;
                // The work is done on the side whose contacts lie closer together, side 1 on a
                // tie.
                const bool useFirst = !(j.d2 > j.d1);
                const double pointDistance = useFirst ? j.d1 : j.d2;
                int ti = 0, oi = 0;
                HevKrRefPtr<KrxGeoFillet> tf = HevKrRefPtr<KrxGeoFillet>::Adopt(trimmed->GetKernelFillet(&ti));
                HevKrRefPtr<KrxGeoFillet> of = HevKrRefPtr<KrxGeoFillet>::Adopt(other->GetKernelFillet(&oi));
                if (!tf || !of) break;
                double hull[2], range[2], own[2];
                trimmed->GetContactHull(&hull[0], &hull[1]);
                other->GetRange(&range[0], &range[1]);
                trimmed->GetRange(&own[0], &own[1]);
                HevKrTopFilletTraceDistMin solver(useFirst, tf.Get(), ti, useFirst, of.Get(), oi);
                solver.SetInput(hull, range);
                Krx3DPoint target;
                // The target is the end of `other` that faces the joint: the end of a when b is
                // adjusted, the start of b when a is.
                other->GetContactPoint(useFirst, trimLater, false, target, nullptr);
                double t = 0.0;
                solver.DistanceToPoint(1, target, t);
                // The distance itself, at the foot found.
                tf->SetCurrentSegment(ti);
                double foot[3];
                if (useFirst) {
                    tf->EvaluateFirstRail(t, foot, nullptr, nullptr);
                } else {
                    tf->EvaluateSecondRail(t, foot, nullptr, nullptr);
                }
                const double d = target.DistanceTo(Krx3DPoint(foot[0], foot[1], foot[2]));
                // A segment with orientation -1 runs through its range backwards. With the range 2
                // to 5 its chain start is then 5 and its chain end 2, and a foot at 6 lies before
                // its start.
                const bool forward = trimmed->GetOrientation() != -1;
                const double chainStart = forward ? own[0] : own[1];
                const double chainEnd = forward ? own[1] : own[0];
                const bool beyond = trimLater ? (forward ? t < chainStart : t > chainStart)
                                              : (forward ? t > chainEnd : t < chainEnd);
                // The foot must come nearer than the present contacts. It must also either lie
                // within tol of the target, where moving the end there cuts an overlap, or lie
                // beyond the segment's end at the joint, where the move extends it towards the
                // neighbour. Written with negations, so that a distance that is not a number is
                // refused.
                if (!(d < pointDistance) || !(d < tol || beyond)) continue;
                const double remaining = trimLater ? std::fabs(chainEnd - t) : std::fabs(t - chainStart);
                // For a range 0 to 10 run forwards, a start moved to 3 leaves 7 and is carried
                // out. At 9.9995 only 0.0005 would remain, so the segment is taken out of the
                // chain instead.
                if (remaining > 0.001) {
                    if (trimLater) {
                        trimmed->MoveStart(t, false);
                    } else {
                        trimmed->MoveEnd(t, false);
                    }
                    j = Compare(a, b);
                } else {
                    // The raw pointers a and b must not be used after this, as the chain may have
                    // held the last reference to the one erased.
                    chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(trimLater ? i : i - 1));
                    removed = true;
                }
            }
        }
        if (removed) {
            // The pair is formed anew with the neighbour of the removed one.
            i = std::max<size_t>(i, 2) - 2;
            junctionFlags.resize(std::min(junctionFlags.size(), i));
            transitions.resize(std::min(transitions.size(), i));
            continue;
        }

        int code = -1;
        // A listed gap takes precedence, even where the two segments would meet within the
        // tolerance.
        if (GapBetween(gapSegments, a, b)) {
            code = -2;
        } else if (j.Meets(tol)) {
            code = 0;
            // With secondTol 0.01, n values of 0.002 and t values of 0.05 and 0.004 give 1; only
            // when both t values are below 0.01 is it 2.
            if (j.n1 < secondTol && j.n2 < secondTol) code = (j.t1 < secondTol && j.t2 < secondTol) ? 2 : 1;
        }
        junctionFlags.push_back(code);
        transitions.push_back(j.Transition());
        // The distances count for every joint kept, gaps and open ones included, while the n
        // values count only where the segments meet.
        transitionMax1 = std::max(transitionMax1, j.d1);
        transitionMax2 = std::max(transitionMax2, j.d2);
        if (code >= 0) {
            base1Normal = std::max(base1Normal, j.n1);
            base2Normal = std::max(base2Normal, j.n2);
        }
    }

    // ---- chain pieces: the pieces put together by their ends
    if (pieces > 1 && chain.size() > 1) {
        // A -1 inside one fillet's pieces does not separate them, so they move together. The last
        // segment of a list always ends a piece, which also guarantees that the searches below
        // stop.
        auto isBreak = [&](size_t at, const std::vector<int>& codes, const SegmentList& list) {
            if (at + 1 >= list.size() || codes[at] == -99) return true;
            return codes[at] == -1 && !SameOrigin(list[at].Get(), list[at + 1].Get()) &&
                   !GapBetween(gapSegments, list[at].Get(), list[at + 1].Get());
        };
        // The position after the last segment counts as a break while the
        // pieces move; its marker is taken out again afterwards.
        const int kEndMarker = -99;
        std::vector<int> codes = junctionFlags;
        // With this entry each segment has a code of its own, so segments and codes can be cut and
        // moved with the same indices.
        codes.push_back(kEndMarker);
        size_t cut = 0;
        while (!isBreak(cut, codes, chain)) ++cut;
        SegmentList base(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(cut + 1));
        std::vector<int> baseCodes(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(cut + 1));
        SegmentList rest(chain.begin() + static_cast<std::ptrdiff_t>(cut + 1), chain.end());
        std::vector<int> restCodes(codes.begin() + static_cast<std::ptrdiff_t>(cut + 1), codes.end());
        while (!rest.empty()) {
            struct Piece {
                size_t from, to;  // [from, to]
            };
            // The pieces are found again on each pass because taking one out shifts the indices of
            // those behind it.
            std::vector<Piece> found;
            size_t from = 0;
            for (size_t k = 0; k < rest.size(); ++k) {
                if (isBreak(k, restCodes, rest)) {
                    found.push_back({from, k});
                    from = k + 1;
                }
            }
            const SegmentEnds bs = EndsOf(base.front().Get());
            const SegmentEnds be = EndsOf(base.back().Get());
            double bestFront = 1e300, bestBack = 1e300;
            size_t front = 0, back = 0;
            for (size_t p = 0; p < found.size(); ++p) {
                const SegmentEnds ps = EndsOf(rest[found[p].from].Get());
                const SegmentEnds pe = EndsOf(rest[found[p].to].Get());
                // Pieces keep their direction here: a piece's end is measured against the start of
                // `base`, and the end of `base` against a piece's start. Equal distances put the
                // piece at the back.
                const double toStart = pe.e1.DistanceTo(bs.s1) + pe.e2.DistanceTo(bs.s2);
                const double toEnd = be.e1.DistanceTo(ps.s1) + be.e2.DistanceTo(ps.s2);
                if (toStart < bestFront) bestFront = toStart, front = p;
                if (toEnd < bestBack) bestBack = toEnd, back = p;
            }
            const bool putFront = bestFront < bestBack;
            const Piece piece = found[putFront ? front : back];
            SegmentList moved(rest.begin() + static_cast<std::ptrdiff_t>(piece.from),
                              rest.begin() + static_cast<std::ptrdiff_t>(piece.to + 1));
            std::vector<int> movedCodes(restCodes.begin() + static_cast<std::ptrdiff_t>(piece.from),
                                        restCodes.begin() + static_cast<std::ptrdiff_t>(piece.to + 1));
            if (putFront) {
                base.insert(base.begin(), moved.begin(), moved.end());
                baseCodes.insert(baseCodes.begin(), movedCodes.begin(), movedCodes.end());
            } else {
                base.insert(base.end(), moved.begin(), moved.end());
                baseCodes.insert(baseCodes.end(), movedCodes.begin(), movedCodes.end());
            }
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(piece.from),
                       rest.begin() + static_cast<std::ptrdiff_t>(piece.to + 1));
            restCodes.erase(restCodes.begin() + static_cast<std::ptrdiff_t>(piece.from),
                            restCodes.begin() + static_cast<std::ptrdiff_t>(piece.to + 1));
        }
        chain = base;
        baseCodes.erase(std::find(baseCodes.begin(), baseCodes.end(), kEndMarker));
        junctionFlags = baseCodes;
    }

    // ---- closing test
    auto chainLengthsLong = [&](HevKrTopFilletSegment310* s) {
        return s->GetChainFirstLength() > 2.0 * tol && s->GetChainSecondLength() > 2.0 * tol;
    };
    const size_t n = chain.size();
    bool runClosing = n >= 3;
    if (n == 1) runClosing = chainLengthsLong(chain[0].Get());
    // Two pieces are tested for closing where one of them is long: a short
    // piece beside a ring's seam (the stretch of the contact a panel beyond
    // a line takes there) meets the long piece at both its ends. Only where
    // both are short do all four ends lie so near each other that a closing
    // joint tells nothing.
    if (n == 2) runClosing = chainLengthsLong(chain[0].Get()) || chainLengthsLong(chain[1].Get());
    if (runClosing) {
        HevKrTopFilletSegment310* l = chain.back().Get();
        HevKrTopFilletSegment310* f = chain.front().Get();
        // For a single segment, f and l are the same object and its end is compared with its own
        // start.
        Joint j = Compare(l, f);
        if (n >= 3 && j.Apart(tol) && l->ResolveOverlapWithNext(f, overlapTolerance)) j = Compare(l, f);
        int code = 0;
        bool closes = false;
        // A lone segment must also be longer than the distance between its ends plus tol;
        // otherwise a tiny one, whose ends are always close, would pass for a ring.
        if (j.Meets(tol) && (n > 1 || l->GetCenterLength(0) > j.center + tol)) {
            closes = true;
            // The same grading as for the inner joints. Against a listed gap below, one side
            // within tol is enough to close.
            if (j.n1 < secondTol && j.n2 < secondTol) code = (j.t1 < secondTol && j.t2 < secondTol) ? 2 : 1;
        } else if ((j.d1 < tol || j.d2 < tol) && GapBetween(gapSegments, l, f)) {
            closes = true;
            code = -2;
        } else if (n >= 3) {
            // The traces of the outermost segments are tried first, then one segment further in at
            // the end, at the start and at both. An inner partner shorter than tol is not tried.
            const int tries[4][2] = {{int(n) - 1, 0}, {int(n) - 2, 0}, {int(n) - 1, 1}, {int(n) - 2, 1}};
            for (const auto& t : tries) {
                const int L = t[0], F = t[1];
                if (L == int(n) - 2 && chain[size_t(L)]->GetCenterLength(0) < tol) continue;
                if (F == 1 && chain[1]->GetCenterLength(0) < tol) continue;
                const int m = L - F;
                bool test = true;
                // With one segment between the two tried, or two from the same fillet, a crossing
                // of the traces says little by itself. The first segment between must then be
                // joined on both sides, untwisted and at least tol long.
                const bool oneOrigin = m == 3 && SameOrigin(chain[size_t(F + 1)].Get(), chain[size_t(F + 2)].Get());
                if (m == 2 || oneOrigin) {
                    HevKrTopFilletSegment310* inner = chain[size_t(F + 1)].Get();
                    test = size_t(F + 1) < junctionFlags.size() && junctionFlags[size_t(F)] >= 0 &&
                           junctionFlags[size_t(F + 1)] >= 0 && !inner->IsTwisted() &&
                           inner->GetCenterLength(0) >= tol;
                }
                // At least one segment must lie between the two: with three segments only the pair
                // 2 and 0 is left to test.
                if (!test || !(F < L - 1)) continue;
                if (JoinsInside(chain[size_t(L)].Get(), chain[size_t(F)].Get())) {
                    closes = true;
                    // The ends do not meet yet; the traces merely cross within both ranges, so the
                    // closing joint is marked -1.
                    code = -1;
                    break;
                }
            }
        }
        if (closes) {
            closed = 1;
            junctionFlags.push_back(code);
            transitions.push_back(j.Transition());
            transitionMax1 = std::max(transitionMax1, j.d1);
            transitionMax2 = std::max(transitionMax2, j.d2);
            if (code >= 0) {
                base1Normal = std::max(base1Normal, j.n1);
                base2Normal = std::max(base2Normal, j.n2);
            }
        }
        // Set whenever the ends were compared, whether or not the chain closes.
        referenceLength = std::max(j.d1, j.d2);
        if (directionA) *directionA = Krx3DVector(j.v1);
        if (directionB) *directionB = Krx3DVector(j.v2);
    }

    // ---- opening at a break
    if (closed == 1 && chain.size() > 1) {
        for (size_t k = 0; k + 1 < chain.size(); ++k) {
            // The closing entry, the last one, lies outside this loop: only joints between
            // neighbours in the list can open the chain.
            if (junctionFlags[k] != -1) continue;
            HevKrTopFilletSegment310* a = chain[k].Get();
            HevKrTopFilletSegment310* b = chain[k + 1].Get();
            if (SameOrigin(a, b) || JoinsInside(a, b)) continue;
            // For A B C D with the break after B the order becomes C D A B. The old closing joint
            // D to A is now an inner one and the break comes last, where its flag and transition
            // are removed below.
            std::rotate(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(k + 1), chain.end());
            std::rotate(junctionFlags.begin(), junctionFlags.begin() + static_cast<std::ptrdiff_t>(k + 1),
                        junctionFlags.end());
            std::rotate(transitions.begin(), transitions.begin() + static_cast<std::ptrdiff_t>(k + 1),
                        transitions.end());
            // The chain has new ends, so the values describing them are measured again between B
            // and C of that example.
            const Joint j = Compare(chain.back().Get(), chain.front().Get());
            referenceLength = std::max(j.d1, j.d2);
            if (directionA) *directionA = Krx3DVector(j.v1);
            if (directionB) *directionB = Krx3DVector(j.v2);
            closed = 0;
            junctionFlags.pop_back();
            transitions.pop_back();
            break;
        }
    }

    // A closed chain with pieces taken turned starts at one that runs along
    // its trace, as every other chain does.
    if (closed == 1 && chain.size() > 1 && chain.front()->GetOrientation() == -1 &&
        junctionFlags.size() == chain.size() && transitions.size() == chain.size()) {
        for (size_t k = 1; k < chain.size(); ++k) {
            if (chain[k]->GetOrientation() == -1) continue;
            // The chain stays closed, so all three lists turn by the same amount and no entry is
            // removed. If every segment runs backwards, the loop finds none and the order stays.
            std::rotate(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(k), chain.end());
            std::rotate(junctionFlags.begin(), junctionFlags.begin() + static_cast<std::ptrdiff_t>(k),
                        junctionFlags.end());
            std::rotate(transitions.begin(), transitions.begin() + static_cast<std::ptrdiff_t>(k), transitions.end());
            break;
        }
    }
    segments = chain;
}
