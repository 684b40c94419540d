// Two small tools that turn an unordered or gappy collection of kernel
// curves into fewer, connected curves:
// - the joiner repeatedly joins the two curves whose ends lie closest
//   together, as long as the gap is below a maximum and the curves meet
//   tangent-parallel or tangent-antiparallel within a maximum angle;
// - the gap bridger walks an ordered list and puts a straight segment
//   between consecutive curves whose nearest ends are apart by more than a
//   minimum and less than a maximum.
// The end points of a curve are its first and last control points; its end
// tangents are its first derivatives there.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"

// The nearest pair of ends of two curves, of the four distances start-start,
// start-end, end-start, end-end in this order (the earlier on a tie); the
// flags tell whether each point is its curve's start. True for any input.
bool FindNearestEnds(const Krx3DPoint& startA, const Krx3DPoint& endA, const Krx3DPoint& startB,
                     const Krx3DPoint& endB, Krx3DPoint& nearestA, Krx3DPoint& nearestB, bool& atStartA,
                     bool& atStartB);

class HevKrCurveJoiner {
public:
    using CurveList = std::vector<HevKrRefPtr<KrxNurbsMonoForm>>;

    // The largest gap (exclusive) and the largest angle between the end
    // tangents, in degrees (exclusive), at which two curves are joined.
    HevKrCurveJoiner(double maximumGap, double maximumAngleDegrees)
        : m_maximumGap(maximumGap), m_maximumAngle(maximumAngleDegrees) {}

    // Joins the nearest joinable pair until none is left; the output list
    // receives the result. A joined curve takes the place of the first of
    // its two curves. The curves of the input list that take part in a join
    // come back raised to the pair's order and possibly reversed. False,
    // with the output unchanged, at a pair that cannot be joined, and for a
    // list holding an empty entry, a curve of several forms or with ends
    // that are not numbers or have no tangent (then nothing is changed).
    bool JoinCurves(CurveList& out, const CurveList& in) const;
    // The pair j < k with the smallest gap among those whose end tangents
    // are parallel or antiparallel within the angle (the first on a tie);
    // true when there is one and its gap is below the maximum.
    bool FindBestPair(const CurveList& list, int& j, int& k) const;
    // A new curve: curve j followed by curve k, joined at their nearest ends
    // (j reversed when its start is taken, k when its end is). Both curves
    // are first brought to the higher of their orders, in place.
    bool JoinPair(const CurveList& list, int j, int k, HevKrRefPtr<KrxNurbsMonoForm>& joined) const;

    double GetMaximumGap() const { return m_maximumGap; }
    double GetMaximumAngle() const { return m_maximumAngle; }

private:
    double m_maximumGap;
    double m_maximumAngle;
};

class HevKrCurveGapBridger {
public:
    using CurveList = std::vector<HevKrRefPtr<KrxNurbsMonoForm>>;

    HevKrCurveGapBridger(double minimumGap, double maximumGap) : m_minimumGap(minimumGap), m_maximumGap(maximumGap) {}

    // Between consecutive curves whose nearest ends are apart by more than
    // the minimum and less than the maximum, a straight segment of order 2
    // on [0, 1] from the one end to the other is inserted. A list with an
    // empty entry is left as it is.
    void BridgeGaps(CurveList& list) const;

    double GetMinimumGap() const { return m_minimumGap; }
    double GetMaximumGap() const { return m_maximumGap; }

private:
    double m_minimumGap;
    double m_maximumGap;
};
