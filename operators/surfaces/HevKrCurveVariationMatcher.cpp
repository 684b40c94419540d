/*
 * Searches for the cheapest assignment of one edge list to another by trying every candidate.
 * Match obtains a kernel curve for each edge, fills a cost matrix through CurveDistance and hands
 * it to MatchWithCosts, which lets FindBestVariation choose and only then writes the outputs.
 * CountTuples runs ahead of any measuring, so that lists too long to search are refused before the
 * costly work. The methods keep nothing between calls.
 */
#include "operators/surfaces/HevKrCurveVariationMatcher.h"

#include <cmath>

#include "operators/base/HevKrTopDeviationOperator.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

// A curve already in mono form is measured directly; any other is first converted to a temporary,
// which costs one conversion per call.
double MatcherPolygonLength(const KrxCurve& curve) {
    if (const auto* form = dynamic_cast<const KrxNurbsMonoForm*>(&curve)) return form->ControlPolygonLength(0, -1, -1);
    const KrxNurbsMonoForm converted(curve);
    return converted.ControlPolygonLength(0, -1, -1);
}

// The distance is written only on success, so a failed first attempt in CurveDistance leaves
// nothing behind for the second.
bool MatcherMeanDeviation(const HevKrRefPtr<HevKrTopBody>& from, const HevKrRefPtr<HevKrTopBody>& to, bool refine,
                          int samples, double& distance) {
    HevKrTopDeviationOperator deviation;
    if (!deviation.RunBodies(HevKrRefPtr<HevKrTopObject>(from.Get()), HevKrRefPtr<HevKrTopObject>(to.Get()), refine,
                             samples, 0.001, 0.1)) {
        return false;
    }
    double mean = 0.0;
    if (!deviation.GetMeanDistance(mean) || !std::isfinite(mean)) return false;
    distance = mean;
    return true;
}

}  // namespace

long long HevKrCurveVariationMatcher::CountTuples(int n, int m) {
    if (n < 0 || m < 0) return -1;
    // The limit is tested after each factor, so the product stays below kMaxTuples times the
    // largest int and cannot overflow. Five columns allow ten rows (9765625 tuples), while an
    // eleventh row gives 48828125 and yields -1. No rows count as one empty tuple, and rows
    // without columns as 0.
    long long count = 1;
    for (int i = 0; i < n; ++i) {
        count *= m;
        if (count > kMaxTuples) return -1;
    }
    return count;
}

bool HevKrCurveVariationMatcher::FindBestVariation(const KrxFullMatrix& costs, std::vector<int>& variation,
                                                   long long* tuples) {
    if (tuples != nullptr) *tuples = 0;
    const int n = costs.GetRowCount();
    const int m = costs.GetColumnCount();
    if (n < m) return false;
    const long long total = CountTuples(n, m);
    if (total < 0) return false;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            if (!std::isfinite(costs.Get(i, j))) return false;

    // Count through the tuples, digit 0 fastest, keeping how often each
    // value occurs so that surjectivity is known at every step.
    std::vector<int> digits(static_cast<std::size_t>(n), 0);
    std::vector<int> uses(static_cast<std::size_t>(m), 0);
    int used = 0;
    // The first tuple is all zeros, so value 0 is used n times and is the one distinct value so
    // far.
    if (m > 0) {
        uses[0] = n;
        used = n > 0 ? 1 : 0;
    }
    bool found = false;
    double bestCost = 0.0;
    std::vector<int> best;
    for (long long t = 0; t < total; ++t) {
        // When the number of distinct values equals m, every column is taken. Of the 8 tuples for
        // 3 rows and 2 columns, 000 and 111 fail this and the other 6 are priced. An empty matrix
        // has one empty tuple of cost 0, which is a valid result.
        if (used == m) {
            double cost = 0.0;
            for (int k = 0; k < n; ++k) cost += costs.Get(k, digits[static_cast<std::size_t>(k)]);
            if (!found || cost < bestCost) {
                found = true;
                bestCost = cost;
                best = digits;
            }
        }
        // The next tuple.
        for (int k = 0; k < n; ++k) {
            // A digit at m - 1 wraps to 0 and carries into the next. Its old value is released
            // before the new one is counted, so the number of distinct values is exact again after
            // each digit.
            int& d = digits[static_cast<std::size_t>(k)];
            if (--uses[static_cast<std::size_t>(d)] == 0) --used;
            const bool carry = d == m - 1;
            d = carry ? 0 : d + 1;
            if (uses[static_cast<std::size_t>(d)]++ == 0) ++used;
            if (!carry) break;
        }
    }
    if (tuples != nullptr) *tuples = total;
    if (!found) return false;
    variation.swap(best);
    return true;
}

bool HevKrCurveVariationMatcher::CurveDistance(const HevKrRefPtr<KrxCurve>& a, const HevKrRefPtr<KrxCurve>& b,
                                               double& distance) const {
    if (!a || !b) return false;
    const bool swap = MatcherPolygonLength(*a) > MatcherPolygonLength(*b);
    const HevKrRefPtr<KrxCurve>& first = swap ? b : a;
    const HevKrRefPtr<KrxCurve>& second = swap ? a : b;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    const HevKrRefPtr<HevKrTopBody> firstBody = factory->CreateBodyFromCurve(m_config, first, false);
    const HevKrRefPtr<HevKrTopBody> secondBody = factory->CreateBodyFromCurve(m_config, second, false);
    if (!firstBody || !secondBody) return false;
    if (MatcherMeanDeviation(firstBody, secondBody, true, m_sampleCount, distance)) return true;
    return MatcherMeanDeviation(firstBody, secondBody, false, m_sampleCount, distance);
}

bool HevKrCurveVariationMatcher::MatchWithCosts(EdgeList& out1, EdgeList& out2, const EdgeList& in1,
                                                const EdgeList& in2, const KrxFullMatrix& costs) const {
    if (in1.size() < in2.size()) return false;
    if (costs.GetRowCount() != static_cast<int>(in1.size()) || costs.GetColumnCount() != static_cast<int>(in2.size()))
        return false;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : in1)
        if (!edge) return false;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : in2)
        if (!edge) return false;
    std::vector<int> variation;
    if (!FindBestVariation(costs, variation)) return false;
    // The partners first: out2 may be one of the input lists.
    EdgeList partners;
    partners.reserve(variation.size());
    for (int j : variation) partners.push_back(in2[static_cast<std::size_t>(j)]);
    // The copy comes before the append, so out1 receives the edges in1 had on entry even when out2
    // is in1 itself.
    if (&out1 != &in1) out1 = in1;
    out2.insert(out2.end(), partners.begin(), partners.end());
    return true;
}

bool HevKrCurveVariationMatcher::Match(EdgeList& out1, EdgeList& out2, const EdgeList& in1,
                                       const EdgeList& in2) const {
    if (in1.size() < in2.size()) return false;
    if (CountTuples(static_cast<int>(in1.size()), static_cast<int>(in2.size())) < 0) return false;

    // One kernel curve per edge of both lists.
    auto curvesOf = [](const EdgeList& edges, std::vector<HevKrRefPtr<KrxCurve>>& curves) {
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            if (!edge) return false;
            HevKrRefPtr<KrxCurve> curve;
            edge->GetKernelCurve(curve, true, false, 0, 0.001);
            if (!curve) return false;
            curves.push_back(curve);
        }
        return true;
    };
    std::vector<HevKrRefPtr<KrxCurve>> curves1, curves2;
    if (!curvesOf(in1, curves1) || !curvesOf(in2, curves2)) return false;

    const int n = static_cast<int>(curves1.size()), m = static_cast<int>(curves2.size());
    KrxFullMatrix costs(n, m);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            double distance = 0.0;
            // The curve of the second list goes in first, so on equal polygon lengths it is the
            // one measured from. One pair that cannot be measured ends the match, since the search
            // needs a full matrix.
            if (!CurveDistance(curves2[static_cast<std::size_t>(j)], curves1[static_cast<std::size_t>(i)], distance))
                return false;
            costs.Set(i, j, distance);
        }
    }
    return MatchWithCosts(out1, out2, in1, in2, costs);
}
