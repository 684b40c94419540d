/*
 * Trims a chain of fillet segments wherever the boundary of an adapter body crosses one of the
 * contact curves, and asks for a gap segment to fill the opening. For one adapter at a time, the
 * boundary edges are measured against the segments, the accepted hits are reduced to cut A and cut
 * B, the chain is shortened there and the segments between the cuts are removed. The junction that
 * results is then measured again, which decides whether a gap request goes to the installed maker.
 * Segments, junction flags and transitions are parallel lists, entry i of the latter two
 * describing the junction after segment i, so they must shrink together. Later adapters work on
 * the chain as earlier ones left it.
 */
#include "operators/fillet/HevKrFilletAdapterCuts.h"

#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxCurve.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrFilletChainCleanup.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

namespace {

double Distance(const HevKrAdapterHit& a, const HevKrAdapterHit& b) {
    const double dx = a.point[0] - b.point[0], dy = a.point[1] - b.point[1], dz = a.point[2] - b.point[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Whether the earlier hit in list order (on segment la) is cut A against the
// later one (on segment lb).
bool EarlierIsCutA(const HevKrAdapterHit& earlier, const HevKrAdapterHit& later, int n, bool closed) {
    const int la = earlier.segment;
    const int lb = later.segment;
    const int last = n - 1;
    // On one segment the fillet parameter decides, and a tie keeps the earlier hit as A.
    if (la == lb) return earlier.parameter <= later.parameter;
    if (!closed) return la < lb;
    const bool innerA = la != 0 && la != last;
    const bool innerB = lb != 0 && lb != last;
    if (innerA && innerB) return la < lb;
    // With one hit at an end of a closed chain, index order does not tell which way round the
    // cut-out part runs, so the other index is compared with half the count and the shorter way is
    // taken. With n = 10, hits on 8 and 0 give 16 > 10, so A is 8 and the cut runs over the seam;
    // hits on 2 and 0 give 4 > 10, false, so A is 0 and the cut runs from 0 to 2.
    if ((la != 0 && lb == 0) || (innerA && lb == last)) return 2 * la > n;
    // la is 0 or the last index.
    return !(2 * lb > n);
}

}  // namespace

// The order of the hits matters, because the first pair that qualifies is taken, not the widest
// one.
bool PairAdapterHits(std::vector<HevKrAdapterHit>& hits, int segmentCount, bool closedChain, HevKrAdapterHit* cutA,
                     HevKrAdapterHit* cutB) {
    if (hits.size() < 2) return false;
    const int last = segmentCount - 1;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < hits.size(); ++i) {
            for (size_t j = i + 1; j < hits.size(); ++j) {
                // The first pass admits pairs on one segment; a pair spread over two segments has
                // to wait for the second pass.
                if (pass == 0 && hits[i].segment != hits[j].segment) continue;
                if (!(Distance(hits[i], hits[j]) > kAdapterPairingDistance)) continue;
                const bool earlierA = EarlierIsCutA(hits[i], hits[j], segmentCount, closedChain);
                *cutA = earlierA ? hits[i] : hits[j];
                *cutB = earlierA ? hits[j] : hits[i];
                // The higher index goes first, since erasing i would shift j. Both cuts are copies
                // by now, so erasing does not disturb them.
                hits.erase(hits.begin() + j);
                hits.erase(hits.begin() + i);
                // Hits of the same crossing further out along the chain take
                // the cut's place.
                for (const HevKrAdapterHit& h : hits) {
                    if (Distance(h, *cutA) <= kAdapterPairingDistance) {
                        const bool acrossSeam = closedChain && cutA->segment == last && h.segment == 0;
                        const bool backOverSeam = closedChain && cutA->segment == 0 && h.segment == last;
                        // Outwards for cut A means towards lower indices, except that in a closed
                        // chain the last segment lies before segment 0. A cut on segment 5 with a
                        // close hit on segment 4 moves to 4, so that 5 falls into the part cut
                        // out. The next hits are then compared with the moved cut.
                        if ((h.segment < cutA->segment && !acrossSeam) || backOverSeam) *cutA = h;
                    }
                    if (Distance(h, *cutB) <= kAdapterPairingDistance) {
                        const bool acrossSeam = closedChain && cutB->segment == 0 && h.segment == last;
                        const bool onOverSeam = closedChain && cutB->segment == last && h.segment == 0;
                        // The mirror image for cut B: outwards is towards higher indices, and from
                        // the last segment on to segment 0.
                        if ((h.segment > cutB->segment && !acrossSeam) || onOverSeam) *cutB = h;
                    }
                }
                return true;
            }
        }
    }
    // No pair apart: the outermost hits along the chain.
    size_t low = 0, high = 0;
    // Segment index ranks before parameter, and the strict comparisons keep the first hit found
    // among equals. The hits stay in the list on this path.
    for (size_t i = 1; i < hits.size(); ++i) {
        const HevKrAdapterHit& h = hits[i];
        if (h.segment < hits[low].segment || (h.segment == hits[low].segment && h.parameter < hits[low].parameter)) {
            low = i;
        }
        if (h.segment > hits[high].segment ||
            (h.segment == hits[high].segment && h.parameter > hits[high].parameter)) {
            high = i;
        }
    }
    *cutA = hits[low];
    *cutB = hits[high];
    return true;
}

double AdapterHitAllowance(bool chainEnd, double junctionDistance) {
    if (chainEnd) return kAdapterNearDistance;
    // A junction distance of 0.03 allows 0.031, and one of 0.5 is capped at 0.1. The -1 for an
    // absent junction gives -0.999, which no distance can meet, so the near distance alone decides
    // there.
    return std::min(kAdapterFarDistance, junctionDistance + kAdapterAllowanceMargin);
}

bool AcceptAdapterHit(double d, double t, double r0, double r1, double startAllowance, double endAllowance) {
    // Written as a negation so that a distance that is not a number is refused as well.
    if (!(d >= 0.0)) return false;
    if (d < kAdapterNearDistance) return true;
    if (!(d < kAdapterFarDistance)) return false;
    // On a range from 0 to 2 a hit at t = 1.5 is 1.5 from the start and 0.5 from the end, so the
    // end allowance applies. A hit exactly in the middle takes the start allowance.
    const double allowance = std::fabs(r0 - t) > std::fabs(r1 - t) ? endAllowance : startAllowance;
    return d <= allowance;
}

namespace {

// A junction whose contact points lie this close needs no gap segment.
constexpr double kClosedJunction = 0.001;

using Segment = HevKrTopFilletSegment310;

HevKrRefPtr<KrxGeoFillet> KernelFilletOf(Segment* segment) {
    // GetKernelFillet selects the segment's piece of the kernel fillet and
    // hands out a reference.
    return HevKrRefPtr<KrxGeoFillet>::Adopt(segment->GetKernelFillet(nullptr));
}

HevKrRefPtr<KrxNurbsDiPar> SupportSurfaceOf(Segment* segment, int side) {
    HevKrRefPtr<KrxNurbsDiPar> first, second;
    segment->GetSupportSurfaces(first, second);
    return side == 1 ? first : second;
}

// The contact distance on one side of a transition (-1 without one).
double JunctionDistance(const std::vector<HevKrTopFilletTransition>& transitions, int j, int side) {
    // The first segment asks for junction -1 and the last may ask for one past the list, so both
    // bounds are checked here.
    if (j < 0 || j >= static_cast<int>(transitions.size())) return -1.0;
    return side == 1 ? transitions[j].firstPointDistance : transitions[j].secondPointDistance;
}

// The crossings of one adapter edge with the contact curves of segment k.
void FindHits(Segment* segment, int k, int n, KrxCurve* curve, const std::vector<HevKrTopFilletTransition>& transitions,
              std::vector<HevKrAdapterHit>& hits) {
    double r0 = 0.0, r1 = 0.0;
    segment->GetRange(&r0, &r1);
    // Adds at most one hit per contact curve, the place the distance search reports for this edge
    // and segment.
    for (int side = 1; side <= 2; ++side) {
        // Junction k - 1 lies at the start of segment k and junction k at its end.
        const double startAllowance = AdapterHitAllowance(k == 0, JunctionDistance(transitions, k - 1, side));
        const double endAllowance = AdapterHitAllowance(k == n - 1, JunctionDistance(transitions, k, side));
        HevKrRefPtr<KrxGeoFillet> fillet = KernelFilletOf(segment);
        if (!fillet) return;
        const double range[2] = {r0, r1};
        double t = 0.0, s = 0.0;
        const double d = CurveFilletDistance(side == 1 ? 1 : 0, fillet.Get(), range, curve, t, s, 1);
        if (!AcceptAdapterHit(d, t, r0, r1, startAllowance, endAllowance)) continue;
        HevKrAdapterHit hit;
        if (side == 1) {
            fillet->EvaluateFirstRail(t, hit.point, nullptr, nullptr);
        } else {
            fillet->EvaluateSecondRail(t, hit.point, nullptr, nullptr);
        }
        hit.parameter = t;
        hit.segment = k;
        hit.side = side;
        // A plain pointer: the caller must keep the curve alive for as long as the hit is used.
        hit.edgeCurve = curve;
        hit.edgeParameter = s;
        hits.push_back(hit);
    }
}

HevKrTopFilletTransition TransitionOfJunction(Segment* a, Segment* b, bool* measured) {
    double centre = -1.0, d1 = -1.0, t1 = -1.0, n1 = -1.0, d2 = -1.0, t2 = -1.0, n2 = -1.0, k1 = -1.0, k2 = -1.0;
    *measured = a->ComputeJunction(b, centre, d1, t1, n1, d2, t2, n2, nullptr, nullptr, k1, k2);
    // On failure the caller receives a default record, so it has to look at measured before
    // relying on the distances.
    if (!*measured) return HevKrTopFilletTransition();
    // The junction delivers its values side by side, while the record takes them in pairs, first
    // and second side together; the order of the arguments differs on purpose.
    return HevKrTopFilletTransition(d1, d2, n1, n2, t1, t2, k1, k2);
}

}  // namespace

void HevKrTopFilletOperator310::CutSegmentsAtAdapters(SegmentList& segments, std::vector<int>& junctionFlags,
                                                      std::vector<HevKrTopFilletTransition>& transitions,
                                                      int closedChain, GapSegmentList& cornerRecords) {
    const bool closed = closedChain != 0;
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    for (const ObjectHolder& holder : adapters) {
        auto* adapter = dynamic_cast<HevKrTopBody*>(holder.Get());
        // Read again for every adapter, because the previous one may have removed segments.
        const int n = static_cast<int>(segments.size());
        if (adapter == nullptr || n == 0) continue;

        // ---- hits of every outer boundary edge with every segment
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        adapter->GetOuterLoopEdges(edges);
        std::vector<HevKrRefPtr<KrxCurve>> curves;  // the hits point at them
        std::vector<HevKrAdapterHit> hits;
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            HevKrRefPtr<KrxCurve> curve;
            if (!edge || !edge->GetPCurve(curve, true, false, false, 0, 0.001) || !curve) continue;
            curves.push_back(curve);
            for (int k = 0; k < n; ++k) {
                if (segments[k]) FindHits(segments[k].Get(), k, n, curve.Get(), transitions, hits);
            }
        }

        HevKrAdapterHit cutA, cutB;
        if (!PairAdapterHits(hits, n, closed, &cutA, &cutB)) continue;
        // Crossings of different contact curves cut nothing.
        if (cutA.side != cutB.side) continue;
        const int side = cutA.side;
        const int otherSide = side == 1 ? 2 : 1;

        // ---- the segment in the middle of the cut-out part gives the gap
        // its faces and its support. Across the seam of a closed chain the
        // middle is counted along the chain, not by index.
        int a = cutA.segment;
        int b = cutB.segment;
        // With n = 10, a = 8 and b = 1 the middle is (8 + 1 + 10) / 2 = 9, which lies in the
        // cut-out part, where the plain average 4 would not.
        const int m = b >= a ? (a + b) / 2 : ((a + b + n) / 2) % n;
        int faceIndex1 = -1, faceIndex2 = -1;
        segments[m]->GetFaceIndices(&faceIndex1, &faceIndex2);
        // Taken before the removal below, which may erase segment m; the held reference keeps the
        // surface available for the request.
        HevKrRefPtr<KrxNurbsDiPar> middleSurface = SupportSurfaceOf(segments[m].Get(), otherSide);
        // Compares surfaces by identity: the flag tells that the cut segment rests on a different
        // surface of the other support than the middle one.
        const bool flagA = SupportSurfaceOf(segments[a].Get(), otherSide).Get() != middleSurface.Get();
        const bool flagB = SupportSurfaceOf(segments[b].Get(), otherSide).Get() != middleSurface.Get();

        // ---- shorten at the crossings; two crossings of one segment keep
        // its part before the first (limiting its start as well would turn
        // its range round).
        segments[a]->LimitEnd(cutA.parameter, flagA);
        if (b != a) segments[b]->LimitStart(cutB.parameter, flagB);
        // Moves a and b to their new indices. With ten segments, a = 2 and b = 5 become 2 and 3;
        // over the seam, a = 8 and b = 1 become 7 and 0, with eight segments left.
        RemoveSegmentsBetween(segments, junctionFlags, transitions, &a, &b);

        const int count = static_cast<int>(segments.size());
        const int successor = a + 1 < count ? a + 1 : (closed ? 0 : -1);
        // Nothing follows the cut at the end of an open chain, or in a closed chain of one
        // segment. The shortening stands, but no gap is requested.
        if (successor < 0 || successor == a) continue;

        // ---- the junction after the cut, measured anew
        bool measured = false;
        const HevKrTopFilletTransition junction =
            TransitionOfJunction(segments[a].Get(), segments[successor].Get(), &measured);
        // The old record describes the junction before shortening, and later adapters read this
        // list for their allowances.
        if (a < static_cast<int>(transitions.size())) transitions[a] = junction;
        // An opening above 0.001 on either side is enough to need a gap segment.
        if (!measured || !(junction.firstPointDistance > kClosedJunction ||
                           junction.secondPointDistance > kClosedJunction)) {
            continue;
        }

        HevKrFilletGapRequest request;
        request.factory = factory.Get();
        request.before = segments[a].Get();
        request.after = segments[successor].Get();
        // Neighbours only across junctions without a gap.
        const int junctionBefore = a > 0 ? a - 1 : (closed ? count - 1 : -1);
        if (junctionBefore >= 0 && junctionBefore < static_cast<int>(junctionFlags.size()) &&
            junctionFlags[junctionBefore] >= 0) {
            request.neighbourBefore = segments[a > 0 ? a - 1 : count - 1].Get();
        }
        const int afterSuccessor = successor + 1 < count ? successor + 1 : (closed ? 0 : -1);
        // In a closed chain of two segments the one after the successor is segment a again, which
        // is no further neighbour.
        if (afterSuccessor >= 0 && afterSuccessor != a && successor < static_cast<int>(junctionFlags.size()) &&
            junctionFlags[successor] >= 0) {
            request.neighbourAfter = segments[afterSuccessor].Get();
        }
        request.surface = middleSurface.Get();
        request.sideSign = side == 2 ? -1 : 1;
        request.filletOperator = this;
        request.config = config.Get();
        request.faceIndex1 = faceIndex1;
        request.faceIndex2 = faceIndex2;
        request.approxTolerance = approxTolerance;
        request.normalTolerance = normalTolerance;
        request.segmentTolerance = segmentTolerance;
        request.continuity1 = support1Continuity;
        request.continuity2 = support2Continuity;
        // The leading support belongs to the contact curve the adapter crosses; the surface in the
        // request comes from the opposite side.
        request.leadingSupport = side == 2 ? support2 : support1;
        request.otherSupport = side == 2 ? support1 : support2;
        request.adapter = holder;
        request.adapterSide = cutB.side;
        request.adapterCurveA = cutA.edgeCurve;
        request.adapterEdgeParameterA = cutA.edgeParameter;
        request.adapterFilletParameterA = cutA.parameter;
        request.adapterCurveB = cutB.edgeCurve;
        request.adapterEdgeParameterB = cutB.edgeParameter;
        request.adapterFilletParameterB = cutB.parameter;
        // Without an installed maker no gap segment is made, yet the limits and the flag below are
        // still updated.
        if (HevKrFilletGapSegmentMaker maker = InstalledFilletGapSegmentMaker()) maker(request, cornerRecords);

        // The later junction checks of the run must admit the opening that
        // the adapter leaves on the other support.
        if (side == 2) {
            // The limits only grow: a limit of 0.1 and an opening of 0.4 leave 0.4, and a smaller
            // opening changes nothing.
            transitionMaximum1 = std::max(transitionMaximum1, junction.firstPointDistance);
            base1NormalDeviation = std::max(base1NormalDeviation, junction.firstNormalAngle);
        } else {
            transitionMaximum2 = std::max(transitionMaximum2, junction.secondPointDistance);
            base2NormalDeviation = std::max(base2NormalDeviation, junction.secondNormalAngle);
        }
        // Marks the junction as having a gap; being negative, the flag also keeps later adapters
        // from taking a neighbour across it.
        if (a < static_cast<int>(junctionFlags.size())) junctionFlags[a] = -2;
    }
}
