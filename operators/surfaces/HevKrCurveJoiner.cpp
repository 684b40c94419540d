/*
 * Chains curves whose ends nearly meet, and fills the remaining gaps in an ordered list with
 * straight segments. Both jobs rest on one search for the closest pair of ends. Joining is greedy:
 * all curves are checked, then the best pair is picked, merged and put back in the working list
 * until no pair qualifies. Curves are shared through reference-counted pointers, so raising an
 * order or reversing acts on the caller's curve objects even though the lists are const. Bridging
 * changes no curve and only adds new ones.
 */
#include "operators/surfaces/HevKrCurveJoiner.h"

#include <cmath>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DVector.h"

namespace {

// Degrees per radian; it brings measured angles to the unit of the maximum angle.
constexpr double kJoinerDegrees = 57.29577951308232;

struct JoinerEnds {
    Krx3DPoint start, end;
    Krx3DVector startTangent, endTangent;
};

JoinerEnds JoinerEndsOf(const KrxNurbsMonoForm& curve) {
    // The ends are control points; the points a and b that come with the tangents are dropped.
    JoinerEnds ends;
    curve.GetEndControlPoints(ends.start, ends.end);
    Krx3DPoint a, b;
    curve.GetEndPointsAndTangents(a, b, &ends.startTangent, &ends.endTangent);
    return ends;
}

bool JoinerFinite(const Krx3DVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

bool JoinerFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// A curve the joiner can work on: one form, finite ends and end tangents
// that have a direction.
bool JoinerUsable(const HevKrRefPtr<KrxNurbsMonoForm>& curve) {
    // The null test must come first, because the later tests dereference the curve.
    if (!curve || curve->GetNumberOfForms() != 1 || curve->GetNumberOfControlPoints() < 2) return false;
    const JoinerEnds ends = JoinerEndsOf(*curve);
    return JoinerFinite(ends.start) && JoinerFinite(ends.end) && JoinerFinite(ends.startTangent) &&
           JoinerFinite(ends.endTangent) && ends.startTangent.Length() > 0.0 && ends.endTangent.Length() > 0.0;
}

}  // namespace

bool FindNearestEnds(const Krx3DPoint& startA, const Krx3DPoint& endA, const Krx3DPoint& startB,
                     const Krx3DPoint& endB, Krx3DPoint& nearestA, Krx3DPoint& nearestB, bool& atStartA,
                     bool& atStartB) {
    const double d[4] = {startA.DistanceTo(startB), startA.DistanceTo(endB), endA.DistanceTo(startB),
                         endA.DistanceTo(endB)};
    // The index encodes both ends: 0 and 1 take the start of A, 0 and 2 the start of B. With best
    // = 2, atStartA is false and atStartB is true, so the pair is endA and startB.
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (d[i] < d[best]) best = i;
    atStartA = best < 2;
    atStartB = best % 2 == 0;
    nearestA = atStartA ? startA : endA;
    nearestB = atStartB ? startB : endB;
    return true;
}

bool HevKrCurveJoiner::FindBestPair(const CurveList& list, int& j, int& k) const {
    if (list.empty()) return false;
    const int n = static_cast<int>(list.size());
    bool found = false;
    double bestGap = 0.0;
    int bestJ = -1, bestK = -1;
    for (int a = 0; a < n; ++a) {
        // Unusable curves are skipped here, not reported, so indices still refer to the full list.
        if (!JoinerUsable(list[a])) continue;
        const JoinerEnds ea = JoinerEndsOf(*list[a]);
        for (int b = a + 1; b < n; ++b) {
            if (!JoinerUsable(list[b])) continue;
            const JoinerEnds eb = JoinerEndsOf(*list[b]);
            Krx3DPoint pa, pb;
            bool startA = false, startB = false;
            FindNearestEnds(ea.start, ea.end, eb.start, eb.end, pa, pb, startA, startB);
            const double gap = pa.DistanceTo(pb);
            const Krx3DVector ta = startA ? ea.startTangent : ea.endTangent;
            const Krx3DVector tb = startB ? eb.startTangent : eb.endTangent;
            // Tangents follow each curve's own direction, so two curves leaving one point in
            // opposite directions differ by 180 degrees. Negating one tangent covers that case:
            // with a limit of 5, an angle of 178 passes as 2.
            const bool parallel = ta.AngleTo(tb) * kJoinerDegrees < m_maximumAngle ||
                                  ta.AngleTo(tb * -1.0) * kJoinerDegrees < m_maximumAngle;
            if (!parallel) continue;
            if (!found || gap < bestGap) {
                found = true;
                bestGap = gap;
                bestJ = a;
                bestK = b;
            }
        }
    }
    // Testing only the smallest gap is enough, since no other parallel pair can be closer. The
    // negated form also rejects a gap that is not a number.
    if (!found || !(bestGap < m_maximumGap)) return false;
    j = bestJ;
    k = bestK;
    return true;
}

bool HevKrCurveJoiner::JoinPair(const CurveList& list, int j, int k, HevKrRefPtr<KrxNurbsMonoForm>& joined) const {
    const int n = static_cast<int>(list.size());
    if (j < 0 || k < 0 || j >= n || k >= n || j == k || !list[j] || !list[k]) return false;
    KrxNurbsMonoForm& first = *list[j];
    KrxNurbsMonoForm& second = *list[k];
    const JoinerEnds ej = JoinerEndsOf(first), ek = JoinerEndsOf(second);
    Krx3DPoint pj, pk;
    bool atStartJ = false, atStartK = false;
    FindNearestEnds(ej.start, ej.end, ek.start, ek.end, pj, pk, atStartJ, atStartK);

    // Raising the order leaves the end points in place, so the flags found above still hold. At
    // most one of the two curves is raised.
    const int orderJ = first.GetOrder(), orderK = second.GetOrder();
    if (orderJ < orderK && !first.ElevateOrder(orderK - orderJ)) return false;
    if (orderK < orderJ && !second.ElevateOrder(orderJ - orderK)) return false;

    // Curve j runs into the junction, curve k out of it.
    if (atStartJ) first.Reverse();
    if (!atStartK) second.Reverse();

    // Joining into a copy keeps curve j from being extended by curve k.
    HevKrRefPtr<KrxNurbsMonoForm> copy = HevKrMakeRef<KrxNurbsMonoForm>(first);
    double junction = 0.0;
    if (copy->Join(second, junction) == 0) return false;
    joined = copy;
    return true;
}

bool HevKrCurveJoiner::JoinCurves(CurveList& out, const CurveList& in) const {
    for (const HevKrRefPtr<KrxNurbsMonoForm>& curve : in)
        if (!JoinerUsable(curve)) return false;
    // Working on a separate list leaves the output untouched on failure and lets both arguments be
    // the same list.
    CurveList working(in);
    int j = -1, k = -1;
    while (FindBestPair(working, j, k)) {
        HevKrRefPtr<KrxNurbsMonoForm> joined;
        if (!JoinPair(working, j, k, joined)) return false;
        working[static_cast<std::size_t>(j)] = joined;
        // Since j < k, erasing k does not shift the joined curve. Each round shortens the list by
        // one, so the loop ends.
        working.erase(working.begin() + k);
    }
    out.swap(working);
    return true;
}

void HevKrCurveGapBridger::BridgeGaps(CurveList& list) const {
    if (list.empty()) return;
    for (const HevKrRefPtr<KrxNurbsMonoForm>& curve : list)
        if (!curve) return;
    CurveList bridged;
    bridged.push_back(list.front());
    for (std::size_t i = 1; i < list.size(); ++i) {
        Krx3DPoint startA, endA, startB, endB, pa, pb;
        list[i - 1]->GetEndControlPoints(startA, endA);
        list[i]->GetEndControlPoints(startB, endB);
        bool atStartA = false, atStartB = false;
        FindNearestEnds(startA, endA, startB, endB, pa, pb, atStartA, atStartB);
        const double gap = pa.DistanceTo(pb);
        // Both limits are exclusive: with 0.01 and 1, a gap of 0.5 is bridged, but gaps of exactly
        // 0.01 or 1 are not.
        if (m_minimumGap < gap && gap < m_maximumGap) {
            const std::vector<double> values{pa[0], pa[1], pa[2], pb[0], pb[1], pb[2]};
            bridged.push_back(HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false));
        }
        bridged.push_back(list[i]);
    }
    list.swap(bridged);
}
