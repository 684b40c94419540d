// Cutting a fillet segment chain where an adapter's boundary crosses the
// contact curves: which two crossings make the cut, and which segments go.
#pragma once

#include <vector>

class KrxCurve;

// A place where an adapter's boundary edge comes close to a contact curve.
struct HevKrAdapterHit {
    double point[3] = {0.0, 0.0, 0.0};  // on the contact curve
    double parameter = 0.0;              // fillet parameter there
    int segment = 0;                     // index in the chain
    int side = 1;                        // 1 first contact curve, 2 second
    KrxCurve* edgeCurve = nullptr;      // held by the caller
    double edgeParameter = 0.0;
};

// Hits closer than this belong to one crossing.
constexpr double kAdapterPairingDistance = 0.1;
// A contact curve this close to an adapter edge always crosses it; up to
// the far distance only where the junction at the nearer segment end is as
// loose (its contact distance and a small margin).
constexpr double kAdapterNearDistance = 0.01;
constexpr double kAdapterFarDistance = 0.1;
constexpr double kAdapterAllowanceMargin = 0.001;

// How far from a contact curve an adapter edge may pass at a segment end
// and still cross it there: the near distance at a free end of the chain,
// else the junction's contact distance on that side plus the margin, at
// most the far distance.
double AdapterHitAllowance(bool chainEnd, double junctionDistance);
// Whether an edge at distance d from the contact curve of a segment over
// [r0, r1], nearest at fillet parameter t, crosses it: d below the near
// distance, or below the far distance and within the allowance of the
// segment end that t lies nearer to. A failed search (d < 0) never does.
bool AcceptAdapterHit(double d, double t, double r0, double r1, double startAllowance, double endAllowance);

// Chooses the two crossings of one adapter from its hits (in the order
// found): the first pair more than the pairing distance apart, on one
// segment first, then on any; cut A the one earlier along the chain (a
// closed chain counts across its seam), cut B the other; hits near a cut
// that lie further out along the chain take its place. Without such a pair,
// the hits on the lowest and on the highest segment. False for fewer than
// two hits. The paired hits leave the list.
bool PairAdapterHits(std::vector<HevKrAdapterHit>& hits, int segmentCount, bool closedChain, HevKrAdapterHit* cutA,
                     HevKrAdapterHit* cutB);

// Removes the segments strictly between segment a and segment b along the
// chain, each with the junction flag and transition after it. Where b lies
// before a (a closed chain crossing its seam) the segments after a up to the
// chain's end and those before b go; a and b follow the removals.
template <class Segment, class Flag, class Transition>
void RemoveSegmentsBetween(std::vector<Segment>& segments, std::vector<Flag>& junctionFlags,
                           std::vector<Transition>& transitions, int* a, int* b) {
    auto removeAt = [&](int index) {
        segments.erase(segments.begin() + index);
        if (index < static_cast<int>(junctionFlags.size())) junctionFlags.erase(junctionFlags.begin() + index);
        if (index < static_cast<int>(transitions.size())) transitions.erase(transitions.begin() + index);
    };
    if (*b >= *a) {
        for (int k = *b - 1; k > *a; --k) removeAt(k);
        *b = *a + (*b > *a ? 1 : 0);
        return;
    }
    for (int k = static_cast<int>(segments.size()) - 1; k > *a; --k) removeAt(k);
    for (int k = *b - 1; k >= 0; --k) {
        removeAt(k);
        --*a;
    }
    *b = 0;
}
