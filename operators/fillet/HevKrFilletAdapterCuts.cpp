#include "operators/fillet/HevKrFilletAdapterCuts.h"

#include <cmath>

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
    if (la == lb) return earlier.parameter <= later.parameter;
    if (!closed) return la < lb;
    const bool innerA = la != 0 && la != last;
    const bool innerB = lb != 0 && lb != last;
    if (innerA && innerB) return la < lb;
    if ((la != 0 && lb == 0) || (innerA && lb == last)) return 2 * la > n;
    // la is 0 or the last index.
    return !(2 * lb > n);
}

}  // namespace

bool PairAdapterHits(std::vector<HevKrAdapterHit>& hits, int segmentCount, bool closedChain, HevKrAdapterHit* cutA,
                     HevKrAdapterHit* cutB) {
    if (hits.size() < 2) return false;
    const int last = segmentCount - 1;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < hits.size(); ++i) {
            for (size_t j = i + 1; j < hits.size(); ++j) {
                if (pass == 0 && hits[i].segment != hits[j].segment) continue;
                if (!(Distance(hits[i], hits[j]) > kAdapterPairingDistance)) continue;
                const bool earlierA = EarlierIsCutA(hits[i], hits[j], segmentCount, closedChain);
                *cutA = earlierA ? hits[i] : hits[j];
                *cutB = earlierA ? hits[j] : hits[i];
                hits.erase(hits.begin() + j);
                hits.erase(hits.begin() + i);
                // Hits of the same crossing further out along the chain take
                // the cut's place.
                for (const HevKrAdapterHit& h : hits) {
                    if (Distance(h, *cutA) <= kAdapterPairingDistance) {
                        const bool acrossSeam = closedChain && cutA->segment == last && h.segment == 0;
                        const bool backOverSeam = closedChain && cutA->segment == 0 && h.segment == last;
                        if ((h.segment < cutA->segment && !acrossSeam) || backOverSeam) *cutA = h;
                    }
                    if (Distance(h, *cutB) <= kAdapterPairingDistance) {
                        const bool acrossSeam = closedChain && cutB->segment == 0 && h.segment == last;
                        const bool onOverSeam = closedChain && cutB->segment == last && h.segment == 0;
                        if ((h.segment > cutB->segment && !acrossSeam) || onOverSeam) *cutB = h;
                    }
                }
                return true;
            }
        }
    }
    // No pair apart: the outermost hits along the chain.
    size_t low = 0, high = 0;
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
