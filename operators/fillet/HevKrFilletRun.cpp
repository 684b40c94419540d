// The fillet run up to the fitted surfaces: preparation, the segment chain
// between the supports, the choice of one domain and the fitting; the stages
// after the fitting follow in FinishRun.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "framework/HevKrTimer.h"
#include "framework/HevKrTrace.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

int HevKrTopFilletOperator310::SortFilletDomains(const RunLists& lists, std::vector<int>& domainEnds,
                                                 std::vector<int>& domainOrder) {
    domainEnds.clear();
    domainOrder.clear();
    const int n = static_cast<int>(lists.segments.size());
    if (n == 0) return 0;
    // A joint where the segments do not meet ends a domain.
    for (int k = 0; k + 1 < n; ++k) {
        if (k < static_cast<int>(lists.junctionFlags.size()) && lists.junctionFlags[size_t(k)] == -1) {
            domainEnds.push_back(k);
        }
    }
    domainEnds.push_back(n - 1);
    std::vector<double> lengths;
    int from = 0;
    for (int end : domainEnds) {
        double length = 0.0;
        for (int k = from; k <= end; ++k) length += lists.segments[size_t(k)]->GetCenterLength(0);
        lengths.push_back(length);
        from = end + 1;
    }
    for (int d = 0; d < static_cast<int>(domainEnds.size()); ++d) domainOrder.push_back(d);
    std::stable_sort(domainOrder.begin(), domainOrder.end(),
                     [&](int a, int b) { return lengths[size_t(a)] < lengths[size_t(b)]; });
    return static_cast<int>(domainEnds.size());
}

void HevKrTopFilletOperator310::ChooseDomain(RunLists& lists) {
    std::vector<int> ends, order;
    resultDomains = SortFilletDomains(lists, ends, order);
    const int count = resultDomains;
    if (count < 2 || domainIndicator < 1 || order.empty()) return;
    // Without a reference point the indicator counts from the end of the
    // domain order; beyond the count the last one stays.
    const int position = domainIndicator > count ? count - 1 : count - domainIndicator;
    const int kept = order[size_t(std::max(0, position))];
    const int first = kept == 0 ? 0 : ends[size_t(kept - 1)] + 1;
    const int last = ends[size_t(kept)];
    lists.segments = SegmentList(lists.segments.begin() + first, lists.segments.begin() + last + 1);
    auto cut = [&](auto& v) {
        const int a = std::min<int>(first, static_cast<int>(v.size()));
        const int b = std::min<int>(last, static_cast<int>(v.size()));
        v = std::remove_reference_t<decltype(v)>(v.begin() + a, v.begin() + b);
    };
    cut(lists.junctionFlags);
    cut(lists.transitions);
    lists.closed = 0;
    if (lists.segments.size() < 2) return;
    // The kept domain may close on itself.
    HevKrTopFilletSegment310* l = lists.segments.back().Get();
    HevKrTopFilletSegment310* f = lists.segments.front().Get();
    double c = -1, d1 = -1, t1 = -1, n1 = -1, d2 = -1, t2 = -1, n2 = -1, k1 = -1, k2 = -1;
    l->CompareWithNext(f, &c, &d1, &t1, &n1, &d2, &t2, &n2, nullptr, nullptr, &k1, &k2);
    if (c >= 0.0 && c < positionTolerance && d1 >= 0.0 && d1 < positionTolerance && d2 >= 0.0 &&
        d2 < positionTolerance) {
        int code = 0;
        if (n1 < transitionTolerance && n2 < transitionTolerance) {
            code = (t1 < transitionTolerance && t2 < transitionTolerance) ? 2 : 1;
        }
        lists.closed = 1;
        lists.junctionFlags.push_back(code);
        lists.transitions.emplace_back(d1, d2, n1, n2, t1, t2, k1, k2);
    }
}

// The fitting routines come with their own operations; until then no
// segment gets a surface.
void HevKrTopFilletOperator310::FitSegmentsSingly(RunLists& lists) {
    lists.surfaces.clear();
    lists.faceIndices1.clear();
    lists.faceIndices2.clear();
    lists.sideCodes.clear();
}

void HevKrTopFilletOperator310::FitSegmentsGlobally(RunLists& lists) { FitSegmentsSingly(lists); }

bool HevKrTopFilletOperator310::Run(int& trimStatus) {
    trimStatus = 0;
    filletResult = ObjectHolder();
    if (!support1 || !support2) return false;
    recomputeFlag = 1;

    RunLists lists;
    ComputeFilletSegments(lists.segments, lists.junctionFlags, lists.transitions, lists.closed,
                          lists.referenceLength, lists.directionA, lists.directionB, lists.gapSegments, lists.faces1,
                          lists.faces2);
    if (lists.segments.empty()) {
        timer.reset();
        return false;
    }

    ChooseDomain(lists);

    if (globalFitting) {
        FitSegmentsGlobally(lists);
    } else {
        FitSegmentsSingly(lists);
    }
    if (timer) WriteTraceValue(timer->GetElapsedSeconds(), "After Fitting     :", true);
    if (lists.surfaces.empty()) {
        timer.reset();
        return false;
    }
    const bool done = FinishRun(lists, trimStatus);
    if (!done || !filletResult) trimStatus = 0;
    timer.reset();
    return done && filletResult;
}
