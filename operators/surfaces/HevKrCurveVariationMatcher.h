// Pairs the curves of one list with those of a second, shorter or equally
// long list so that the total distance between paired curves is smallest:
// every curve of the first list receives one partner of the second, and
// every curve of the second list is used at least once. The distance
// between two curves is the mean deviation of the shorter curve from the
// longer one, measured by the deviation operator.
//
// A variation gives, per curve of the first list, the index of its partner
// in the second; the candidates are the surjective ones. They are counted
// through as tuples over the digits 0 .. M - 1 with digit 0 changing
// fastest, and the first variation strictly cheaper than every earlier one
// wins. Only the best so far is kept while counting, and lists whose tuple
// count exceeds kMaxTuples are refused.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/KrxFullMatrix.h"

class HevKrConfig;
class HevKrTopEdge;
class KrxCurve;

class HevKrCurveVariationMatcher {
public:
    using EdgeList = std::vector<HevKrRefPtr<HevKrTopEdge>>;

    // The most tuples a match counts through (M to the power N).
    static constexpr long long kMaxTuples = 10000000;

    // The configuration is borrowed and goes to the topology factory when
    // curves are wrapped into bodies.
    explicit HevKrCurveVariationMatcher(HevKrConfig* config) : m_config(config) {}

    // On success out1 holds the edges of in1 (copied unless it is the same
    // list) and out2 receives, appended in the order of in1, the partner of
    // each. False, with both outputs untouched, when in1 is shorter than
    // in2, when the tuple count exceeds kMaxTuples, when an edge of either
    // list is missing or has no kernel curve, when a distance cannot be
    // measured, or when no variation exists.
    bool Match(EdgeList& out1, EdgeList& out2, const EdgeList& in1, const EdgeList& in2) const;
    // Match on a cost matrix already measured: entry (i, j) is the distance
    // between edge i of in1 and edge j of in2. False as Match, and for a
    // matrix of another shape or with an entry that is not a finite number.
    bool MatchWithCosts(EdgeList& out1, EdgeList& out2, const EdgeList& in1, const EdgeList& in2,
                        const KrxFullMatrix& costs) const;
    // The mean deviation of the curve with the shorter control polygon from
    // the other (a first on equal lengths), measured with boundary
    // refinement and, when that fails, once more without. False when both
    // attempts fail.
    bool CurveDistance(const HevKrRefPtr<KrxCurve>& a, const HevKrRefPtr<KrxCurve>& b, double& distance) const;

    // The cheapest surjective variation of the matrix's rows over its
    // columns; tuples receives the number of tuples counted through (0 when
    // refused). False, with the variation untouched, when there are fewer
    // rows than columns, more than kMaxTuples tuples, an entry that is not a
    // finite number, or no variation.
    static bool FindBestVariation(const KrxFullMatrix& costs, std::vector<int>& variation,
                                  long long* tuples = nullptr);
    // M to the power N, or -1 when that exceeds kMaxTuples.
    static long long CountTuples(int n, int m);

    int GetSampleCount() const { return m_sampleCount; }

private:
    HevKrConfig* m_config = nullptr;
    int m_sampleCount = 10;
};
