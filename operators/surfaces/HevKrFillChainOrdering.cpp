/*
 * Puts loose edges into chain order and tells whether the ordered chain turns at exactly two
 * corners. OrderEdgeChain measures the gap of every edge pair once into a symmetric matrix, then
 * ExtendEdgeChain grows the chain from that matrix through NearestFreeEdge. ReorderByIndices turns
 * the index chain into an edge list, which CountJunctions and IsTwoCornerChain expect already in
 * order. These two measure the gaps again, because they also need the junction point to take
 * tangents at.
 */
#include "operators/surfaces/HevKrFillChainOrdering.h"

#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "operators/profile/HevKrEdgeEndDistance.h"

#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// The edge's tangent at the point nearest to `point`; a missing edge (or a
// failed search) keeps a short vector along z.
Krx3DVector TangentNear(const HevKrTopEdge* edge, const Krx3DPoint& point) {
    // Without a tangent from the search, this vector still takes part in the angle test, so the
    // junction is counted rather than refused.
    Krx3DVector tangent(0.0, 0.0, 0.1);
    if (edge != nullptr) {
        Krx3DVector found;
        if (edge->ClosestPoint(point, nullptr, &found) >= 0.0) {
            tangent = found;
        }
    }
    return tangent;
}

}  // namespace

JunctionTolerances MakeJunctionTolerances(double distanceTolerance, double angleRadians, double cornerAngle) {
    JunctionTolerances record;
    record.distance = distanceTolerance;
    // Radians become degrees here, so 0.1 gives about 5.73; the corner angle is stored as passed.
    record.smoothAngle = angleRadians * kDegreesPerRadian;
    record.cornerAngle = cornerAngle;
    return record;
}

bool OrderEdgeChain(double tolerance, std::vector<int>& chain, const HevKrEdgeList& edges) {
    const int n = static_cast<int>(edges.size());
    if (n == 0) {
        return false;
    }
    KrxFullMatrix distances(n, n);
    for (int i = 0; i < n; ++i) {
        distances.Set(i, i, 0.0);
    }
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            double d = 0.0;
            Krx3DPoint junction;
            // One pair that cannot be measured fails the whole call, before the caller's chain is
            // touched.
            if (!EdgeEndDistance(d, edges[i].Get(), edges[j].Get(), junction)) {
                return false;
            }
            distances.Set(i, j, d);
            distances.Set(j, i, d);
        }
    }
    std::vector<unsigned char> used(static_cast<std::size_t>(n), 0);
    chain.clear();
    chain.push_back(0);
    used[0] = 1;
    // Each successful step marks one more edge used, so the loop ends after at most n - 1
    // extensions.
    while (ExtendEdgeChain(tolerance, chain, used, edges, distances)) {
    }
    return static_cast<int>(chain.size()) == n;
}

bool ExtendEdgeChain(double tolerance, std::vector<int>& chain, std::vector<unsigned char>& used,
                     const HevKrEdgeList& edges, const KrxFullMatrix& distances) {
    if (chain.empty()) {
        return false;
    }
    int added = NearestFreeEdge(tolerance, chain.front(), used, edges, distances);
    if (added >= 0) {
        // The back is searched only when the front finds nothing. With edge 0 between 1 and 2, the
        // chain can grow as 0, then 1 0, then 1 0 2.
        chain.insert(chain.begin(), added);
    } else {
        added = NearestFreeEdge(tolerance, chain.back(), used, edges, distances);
        if (added < 0) {
            return false;
        }
        chain.push_back(added);
    }
    used[static_cast<std::size_t>(added)] = 1;
    return true;
}

int NearestFreeEdge(double tolerance, int edge, const std::vector<unsigned char>& used, const HevKrEdgeList& edges,
                    const KrxFullMatrix& distances) {
    const int n = static_cast<int>(edges.size());
    if (edge < 0 || edge >= n || distances.GetRowCount() < n || distances.GetColumnCount() < n) {
        return -1;
    }
    int best = -1;
    double bestDistance = 0.0;
    for (int k = 0; k < n; ++k) {
        if (k == edge || (k < static_cast<int>(used.size()) && used[static_cast<std::size_t>(k)] != 0)) {
            continue;
        }
        const double d = distances.Get(edge, k);
        if (best < 0 || d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    // The tolerance is applied to the winner only: if the nearest free edge is too far, so are the
    // others.
    return best >= 0 && bestDistance < tolerance ? best : -1;
}

void ReorderByIndices(HevKrEdgeList& ordered, const HevKrEdgeList& edges, const std::vector<int>& chain) {
    if (chain.size() != edges.size()) {
        return;
    }
    // All indices are checked before the first append, so a refused chain leaves the output list
    // as it was.
    for (int index : chain) {
        if (index < 0 || index >= static_cast<int>(edges.size())) {
            return;  // not an order of these edges
        }
    }
    for (int index : chain) {
        ordered.push_back(edges[static_cast<std::size_t>(index)]);
    }
}

bool CountJunctions(const JunctionTolerances& tolerances, int& corners, int& smooth, const HevKrEdgeList& ordered) {
    corners = 0;
    smooth = 0;
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        double gap = 0.0;
        Krx3DPoint junction;
        // The negated comparison also refuses a gap that is not a number. After a refusal the
        // counters hold only the junctions passed so far.
        if (!EdgeEndDistance(gap, ordered[i - 1].Get(), ordered[i].Get(), junction) ||
            !(gap < tolerances.distance)) {
            return false;
        }
        const Krx3DVector before = TangentNear(ordered[i - 1].Get(), junction);
        const Krx3DVector after = TangentNear(ordered[i].Get(), junction);
        const double angle = before.AngleTo(after) * kDegreesPerRadian;
        // Edges of a chain may run either way: reversed tangents join smoothly too.
        if (angle < tolerances.smoothAngle || std::fabs(180.0 - angle) < tolerances.smoothAngle) {
            ++smooth;
        } else {
            ++corners;
        }
    }
    return true;
}

bool IsTwoCornerChain(const JunctionTolerances& tolerances, const HevKrEdgeList& ordered) {
    if (ordered.size() <= 2) {
        return false;
    }
    int corners = 0;
    int smooth = 0;
    if (!CountJunctions(tolerances, corners, smooth, ordered)) {
        return false;
    }
    // The junction from the last edge back to the first is not counted, so four edges have three
    // junctions: two corners and one smooth give 2 + 1 + 1 = 4.
    return static_cast<int>(ordered.size()) == corners + smooth + 1 && corners == 2;
}
