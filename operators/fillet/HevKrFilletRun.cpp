// The fillet run up to the fitted surfaces: preparation, the segment chain
// between the supports, the choice of one domain and the fitting; the stages
// after the fitting follow in FinishRun.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/HevKrTimer.h"
#include "framework/HevKrTrace.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrFilletSectionFlaws.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

int HevKrTopFilletOperator310::SortFilletDomains(const RunLists& lists, std::vector<int>& domainEnds,
                                                 std::vector<int>& domainOrder) {
    std::vector<int> removed;
    std::vector<double> lengths;
    return SortFilletDomains(lists.segments, lists.junctionFlags, domainEnds, domainOrder, removed, lengths);
}

int HevKrTopFilletOperator310::SortFilletDomains(const SegmentList& segments, const std::vector<int>& junctionFlags,
                                                 std::vector<int>& domainEnds, std::vector<int>& domainOrder,
                                                 std::vector<int>& removed, std::vector<double>& domainLengths) {
    domainEnds.clear();
    domainOrder.clear();
    removed.clear();
    domainLengths.clear();
    const int n = static_cast<int>(segments.size());
    // A domain ends at the chain's last segment and before every break.
    auto endsDomain = [&](int k) {
        return k == n - 1 || (k < static_cast<int>(junctionFlags.size()) && junctionFlags[size_t(k)] == -1);
    };
    std::vector<double> lengths;
    double sum = 0.0;
    for (int k = 0; k < n; ++k) {
        sum += segments[size_t(k)]->GetLength(0);
        if (endsDomain(k)) {
            lengths.push_back(sum);
            sum = 0.0;
        }
    }
    double largest = 0.0, spread = 0.0;
    for (double a : lengths) {
        largest = std::max(largest, a);
        for (double b : lengths) spread = std::max(spread, std::fabs(a - b));
    }
    const bool equal = largest > 0.001 && spread / largest < 0.01;
    std::vector<double> distances, radii;
    double length = 0.0, distance = -1.0, radius = 1e59;
    int domain = 0;
    for (int k = 0; k < n; ++k) {
        HevKrTopFilletSegment310* segment = segments[size_t(k)].Get();
        length += segment->GetLength(0);
        double minWidth = -1.0, maxWidth = -1.0, minValue = 1e59, maxValue = -1.0;
        segment->GetWidthRange(3, &minWidth, &maxWidth, &minValue, &maxValue);
        distance = std::max(distance, maxWidth);
        radius = std::min(radius, minValue);
        if (!endsDomain(k)) continue;
        size_t o = 0;
        while (o < domainOrder.size()) {
            bool after;
            if (!equal) {
                after = domainLengths[o] > length;
            } else if (filletKind == 2) {
                after = radii[o] > radius;
            } else {
                after = distances[o] < distance;
            }
            if (after) break;
            ++o;
        }
        domainLengths.insert(domainLengths.begin() + static_cast<long>(o), length);
        distances.insert(distances.begin() + static_cast<long>(o), distance);
        radii.insert(radii.begin() + static_cast<long>(o), radius);
        domainOrder.insert(domainOrder.begin() + static_cast<long>(o), domain);
        domainEnds.push_back(k);
        ++domain;
        length = 0.0;
        distance = -1.0;
        radius = 1e59;
    }
    return static_cast<int>(domainEnds.size());
}

void HevKrTopFilletOperator310::ChooseDomain(RunLists& lists) {
    std::vector<int> ends, order;
    resultDomains = SortFilletDomains(lists, ends, order);
    const int count = resultDomains;
    if (count < 2 || domainIndicator < 1 || order.empty()) return;
    // With indicator 1 a reference point keeps the domain whose contacts
    // pass nearest to it (the first in the order on ties). Otherwise the
    // indicator counts from the end of the domain order; beyond the count
    // the last one stays.
    const int position = domainIndicator > count ? count - 1 : count - domainIndicator;
    int kept = order[size_t(std::max(0, position))];
    Krx3DPoint reference;
    if (domainIndicator == 1 && GetDomainPoint(reference)) {
        const double p[3] = {reference[0], reference[1], reference[2]};
        double best = -1.0;
        for (int d : order) {
            const int from = d == 0 ? 0 : ends[size_t(d - 1)] + 1;
            double value = -1.0;
            for (int k = from; k <= ends[size_t(d)]; ++k) {
                const double a = lists.segments[size_t(k)]->DistanceToTrace(true, p);
                const double b = lists.segments[size_t(k)]->DistanceToTrace(false, p);
                if (a < 0.0 || b < 0.0) continue;
                if (value < 0.0 || a + b < value) value = a + b;
            }
            if (value >= 0.0 && (best < 0.0 || value < best)) {
                best = value;
                kept = d;
            }
        }
    }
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

void HevKrTopFilletOperator310::CountSectionFlaws(RunLists& lists) {
    inflectionsG = 0;
    inflectionsH = 0;
    minimumRadiusViolations = 0;
    // A radius fillet must not bend tighter than its smallest radius; a
    // chord or hold-curve fillet has no radius to keep.
    const double smallest = (filletKind == 0 || filletKind == 1) ? GetMinRadius() : 0.0;
    std::vector<HevKrFilletSectionFlaws> flaws(lists.surfaces.size());
    for (size_t i = 0; i < lists.surfaces.size(); ++i) {
        if (!lists.surfaces[i]) continue;
        flaws[i] = CountFilletSectionFlaws(*lists.surfaces[i], smallest, approxTolerance);
        inflectionsG += flaws[i].inflectionsG;
        inflectionsH += flaws[i].inflectionsH;
        minimumRadiusViolations += flaws[i].radiusViolations;
    }
    // Each segment tells those of its own surface; a surface shared by
    // segments is told by the first.
    std::vector<bool> told(lists.surfaces.size(), false);
    for (size_t k = 0; k < lists.segments.size(); ++k) {
        const int index = k < fittedSurfaceIndices.size() ? fittedSurfaceIndices[k] : -1;
        if (index < 0 || size_t(index) >= flaws.size() || told[size_t(index)]) {
            lists.segments[k]->SetSectionFlaws(0, 0, 0);
            continue;
        }
        told[size_t(index)] = true;
        const HevKrFilletSectionFlaws& f = flaws[size_t(index)];
        lists.segments[k]->SetSectionFlaws(f.inflectionsG, f.inflectionsH, f.radiusViolations);
    }
}

bool HevKrTopFilletOperator310::Run(int& trimStatus) {
    trimStatus = 0;
    filletResult = ObjectHolder();
    if (!support1 || !support2) return false;
    recomputeFlag = 1;
    // This is the first attempt: a law without a spine curve builds its
    // implicit spine from the supports.
    firstAttempt = true;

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
    CountSectionFlaws(lists);
    // A curvature fit that missed its tolerance shows where.
    if (curvatureFittingMode == 1 && (support1Continuity > 1 || support2Continuity > 1) && displayConflicts == 0 &&
        resultCurvatureDeviation > curvatureTolerance * 100.0) {
        HevKrTmpShow::Number(fittedWorstPoint, resultCurvatureDeviation, 1, 0, 4, nullptr, 5.0);
    }
    const bool done = FinishRun(lists, trimStatus);
    if (!done || !filletResult) trimStatus = 0;
    timer.reset();
    return done && filletResult;
}
