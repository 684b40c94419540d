// Global fitting of the fillet segment chain: runs of segments that meet
// smoothly form groups; a group's strips are joined section by section into
// one grid, fitted as one surface and cut back at the junction sections, so
// that each segment keeps its own piece and the pieces meet by construction.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/HevKrTimer.h"
#include "framework/HevKrTrace.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrFilletStrip.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"

namespace {

using Segment = HevKrTopFilletSegment310;

// The angle between junction tangents above which a group ends.
constexpr double kGroupAngle = 0.00872664626;

double Elapsed(HevKrTimer* timer) { return timer != nullptr ? timer->GetElapsedSeconds() : 0.0; }

// Appends the strip of the next segment to the group's grid: the group's
// last section and the strip's first are one cross-section and become their
// mean; parameters and contact lengths continue without a jump.
void JoinStrip(HevKrFilletStrip& group, const HevKrFilletStrip& next, std::vector<int>& junctions) {
    if (group.sectionCount == 0) {
        group = next;
        return;
    }
    const int stride = group.pointsPerSection * group.dimension;
    const int last = group.sectionCount - 1;
    std::vector<double> points = next.controlPoints;
    for (int c = 0; c < stride; ++c) {
        points[size_t(c)] = 0.5 * (points[size_t(c)] + group.controlPoints[size_t(last * stride + c)]);
    }
    group.controlPoints.resize(size_t(last * stride));
    auto continueList = [](std::vector<double>& to, const std::vector<double>& from) {
        if (from.empty()) return;
        const double anchor = to.empty() ? from.front() : to.back();
        const double shift = anchor - from.front();
        if (!to.empty()) to.pop_back();
        for (double v : from) to.push_back(v + shift);
    };
    junctions.push_back(last);
    continueList(group.parameters, next.parameters);
    continueList(group.firstTraceLengths, next.firstTraceLengths);
    continueList(group.secondTraceLengths, next.secondTraceLengths);
    group.controlPoints.insert(group.controlPoints.end(), points.begin(), points.end());
    group.normals.resize(size_t(6 * last));
    group.normals.insert(group.normals.end(), next.normals.begin(), next.normals.end());
    group.normalCurvatures.resize(size_t(2 * last));
    group.normalCurvatures.insert(group.normalCurvatures.end(), next.normalCurvatures.begin(),
                                  next.normalCurvatures.end());
    if (group.endTangents.size() == 12 && next.endTangents.size() == 12) {
        std::copy(next.endTangents.begin() + 6, next.endTangents.end(), group.endTangents.begin() + 6);
    }
    group.endCurvatures[2] = next.endCurvatures[2];
    group.endCurvatures[3] = next.endCurvatures[3];
    group.sectionCount = last + next.sectionCount;
}

struct Group {
    HevKrFilletStrip strip;
    std::vector<int> junctions;       // section index of each inner junction
    std::vector<int> members;         // chain indices of the group's segments
    double smallestMaximum = -1.0;    // smallest of the segments' largest sections
    double largestMinimum = -1.0;     // largest of the segments' smallest sections
    Krx3DPoint curvaturePoint;
    bool curvatureTested = false;
};

}  // namespace

void HevKrTopFilletOperator310::FitSegmentsGlobally(RunLists& lists) {
    FitBoundary b;
    PrepareFitting(lists, b);
    const bool lowContinuity = support1Continuity <= 1 && support2Continuity <= 1;
    AddBoundaryPieces(lists, b, false);
    if (timer) {
        WriteTraceValue(Elapsed(timer.get()), " Befor Fitting     :", true);
        std::printf(" Befor Fitting     : %10.5f \n", Elapsed(timer.get()));
    }
    const int arcModeArg = (filletKind == 4 && !holdCurve2PCurves.empty()) ? -1 : arcMode;
    Krx3DPoint worstPoint;
    int previousJunction = 1;

    int k = 0;
    while (k < static_cast<int>(lists.segments.size())) {
        Group group;
        // ---- the segments of one group
        for (; k < static_cast<int>(lists.segments.size()); ++k) {
            Segment* segment = lists.segments[size_t(k)].Get();
            if (segment == nullptr) continue;
            const int junction = (k < static_cast<int>(lists.junctionFlags.size()) && internalBoundaryConditions)
                                     ? lists.junctionFlags[size_t(k)]
                                     : 1;
            int startContinuity = 0, endContinuity = 0;
            EndContinuities(lists, b, k, previousJunction, junction, startContinuity, endContinuity);
            previousJunction = junction;
            HevKrFilletStrip strip;
            if (BuildSegmentStrip(segment, startContinuity, endContinuity, arcModeArg, strip) < 0) {
                RemoveFailedSegment(lists, k, true);
                continue;
            }
            // A strip of another layout cannot share the group's grid: the
            // group ends before it.
            if (group.strip.sectionCount > 0 && (strip.pointsPerSection != group.strip.pointsPerSection ||
                                                 strip.dimension != group.strip.dimension)) {
                break;
            }
            double minRadius = -1.0;
            Krx3DPoint minRadiusPoint;
            RecordSegmentMeasures(segment, k == 0, minRadius, minRadiusPoint);
            double minValue = -1.0, minParameter = 0.0, maxValue = -1.0, maxParameter = 0.0;
            int minIndex = -1, maxIndex = -1;
            segment->GetMinValue(&minValue, &minParameter, &minIndex);
            segment->GetMaxValue(&maxValue, &maxParameter, &maxIndex);
            if (maxValue > 0.0 && (group.smallestMaximum < 0.0 || maxValue < group.smallestMaximum))
                group.smallestMaximum = maxValue;
            if (minValue > group.largestMinimum) group.largestMinimum = minValue;
            if (minIndex >= 0) {
                MeasureSectionCurvature(strip, minIndex, minRadius, minRadiusPoint);
                group.curvaturePoint = minRadiusPoint;
                group.curvatureTested = true;
            }
            JoinStrip(group.strip, strip, group.junctions);
            group.members.push_back(k);

            // A sharp or open junction, or a corner gap after this segment,
            // ends the group.
            bool ends = false;
            if (k < static_cast<int>(lists.transitions.size())) {
                const HevKrTopFilletTransition& t = lists.transitions[size_t(k)];
                ends = t.firstTangentAngle > kGroupAngle || t.secondTangentAngle > kGroupAngle;
            }
            // Contacts that do not meet cannot share a section.
            if (k < static_cast<int>(lists.junctionFlags.size()) && lists.junctionFlags[size_t(k)] < 0) ends = true;
            if (k + 1 < static_cast<int>(lists.segments.size())) {
                for (const auto& gap : lists.gapSegments) {
                    if (gap && gap->GetFirstSegment() == segment &&
                        gap->GetSecondSegment() == lists.segments[size_t(k + 1)].Get())
                        ends = true;
                }
            }
            // A closed chain's group never runs across its closing junction.
            if (ends) {
                ++k;
                break;
            }
        }
        if (group.members.empty()) continue;

        // ---- one surface for the group, cut at its junctions
        std::vector<int> twos(group.junctions.size(), 2);
        FitOutcome outcome;
        std::vector<double> fitted;
        Segment* first = lists.segments[size_t(group.members.front())].Get();
        HevKrRefPtr<KrxNurbsDiPar> surface =
            FitStrip(first, group.strip, &group.junctions, &twos, lowContinuity, group.members.size() == 1,
                     group.smallestMaximum, outcome, &fitted, lists.closed != 0 && lists.segments.size() == 1);
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> pieces;
        if (surface) {
            pieces.push_back(surface);
            for (int section : group.junctions) {
                const double cut = section < static_cast<int>(fitted.size()) ? fitted[size_t(section)]
                                                                            : group.strip.parameters[size_t(section)];
                KrxNurbsDiPar* after = nullptr;
                HevKrRefPtr<KrxNurbsDiPar> piece = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*pieces.back()));
                if (!piece->Split(cut, false, 0, &after) || after == nullptr) {
                    pieces.clear();
                    break;
                }
                pieces.back() = piece;
                pieces.push_back(HevKrRefPtr<KrxNurbsDiPar>::Adopt(after));
            }
        }
        if (!pieces.empty()) {
            std::vector<Segment*> members;
            for (int index : group.members) members.push_back(lists.segments[size_t(index)].Get());
            const double normal = RecordFit(outcome, *surface, worstPoint, members);
            for (size_t g = 0; g < group.members.size(); ++g) {
                const int index = group.members[g];
                Segment* segment = lists.segments[size_t(index)].Get();
                int f1 = -1, f2 = -1;
                segment->GetFaceIndices(&f1, &f2);
                lists.surfaces.push_back(pieces[g]);
                lists.fitNormals.resize(lists.surfaces.size(), 0.0);
                lists.fitNormals.back() = normal;
                lists.faceIndices1.push_back(f1);
                lists.faceIndices2.push_back(f2);
                lists.sideCodes.push_back(0);
                if (index < static_cast<int>(fittedSurfaceIndices.size()))
                    fittedSurfaceIndices[size_t(index)] = static_cast<int>(lists.surfaces.size()) - 1;
                if (index < static_cast<int>(fittedNetCheckFailed.size()))
                    fittedNetCheckFailed[size_t(index)] = outcome.netOk ? 0 : 1;
                LinkSurfaceToCorners(lists.gapSegments, segment, pieces[g], lists.surfaces);
            }
        } else if (k < static_cast<int>(lists.segments.size())) {
            // A failed group inside the chain loses its last segment; the
            // walk goes on from the segment after it.
            int last = group.members.back();
            const int n = static_cast<int>(lists.junctionFlags.size());
            if (last < n) {
                lists.junctionFlags.erase(lists.junctionFlags.begin() + last);
                if (last < static_cast<int>(lists.transitions.size()))
                    lists.transitions.erase(lists.transitions.begin() + last);
            }
            lists.segments.erase(lists.segments.begin() + last);
            if (last < static_cast<int>(fittedSurfaceIndices.size()))
                fittedSurfaceIndices.erase(fittedSurfaceIndices.begin() + last);
            if (last < static_cast<int>(fittedNetCheckFailed.size()))
                fittedNetCheckFailed.erase(fittedNetCheckFailed.begin() + last);
            --k;
            RecomputeJunction(lists, last - 1);
        }
        if (displayConflicts || (group.largestMinimum < startRadius - 0.001 && filletKind == 0)) {
            group.curvaturePoint.ShowTmpNumber(group.largestMinimum, 1, 0, 4, nullptr, 5.0);
        }
    }
    fittedStartActive = b.startActive;
    fittedEndActive = b.endActive;
    fittedWorstPoint = worstPoint;
    if (timer) {
        WriteTraceValue(Elapsed(timer.get()), " After Fitting     :", true);
        WriteTraceInteger(fittingCount, " nTotalFittings:    :", true);
        std::printf(" After Fitting     : %10.5f \n", Elapsed(timer.get()));
    }
}
