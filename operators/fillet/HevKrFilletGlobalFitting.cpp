// Global fitting of the fillet segment chain: runs of segments that meet
// smoothly form groups; a group's strips are joined section by section into
// one grid, fitted as one surface and cut back at the junction sections, so
// that each segment keeps its own piece and the pieces meet by construction.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/HevKrTimer.h"
#include "framework/HevKrTrace.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrFilletRailsOffTheTrace.h"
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

// A closed ring's grid runs from its closing section round to the same
// section again; fitted as it stands, the surface's two ends are fitted
// apart there and meet with curvatures apart, most where the sections
// change fast along the ring (the acute side of a tilted branch). The ring
// is fitted instead as a grid that starts and ends at the junction where its
// sections change least (the smallest second difference of the sections
// along the ring), wrapped with a few sections from beyond either end, so
// that every other junction, the ring's own closing one among them, lies
// inside the one fit and the two ends are fitted on the same data either
// side of the junction they share.
struct WrappedRing {
    HevKrFilletStrip strip;
    std::vector<int> cuts;   // rows of the wrapped grid to cut at, first and last the ends kept
    int firstMember = 0;     // the group member whose piece follows the first cut
};

bool WrapClosedStrip(const HevKrFilletStrip& ring, const std::vector<int>& junctions, WrappedRing& out) {
    const int rows = ring.sectionCount;
    const int last = rows - 1;
    const int m = std::min(8, last / 4);
    const int stride = ring.pointsPerSection * ring.dimension;
    if (m < 2 || ring.parameters.size() != size_t(rows) || ring.controlPoints.size() != size_t(rows * stride) ||
        ring.normals.size() != size_t(6 * rows) || ring.normalCurvatures.size() != size_t(2 * rows)) {
        return false;
    }
    const auto period = [&](const std::vector<double>& v) { return v.size() == size_t(rows) ? v[size_t(last)] - v[0] : 0.0; };
    // Row and period count of an unrolled index.
    const auto rowOf = [&](int u, int& turns) {
        turns = u >= 0 ? u / last : -((-u + last - 1) / last);
        return u - turns * last;
    };
    const auto point = [&](int u, int c) {
        int turns = 0;
        return ring.controlPoints[size_t(rowOf(u, turns) * stride + c)];
    };
    const auto parameter = [&](int u) {
        int turns = 0;
        const int r = rowOf(u, turns);
        return ring.parameters[size_t(r)] + turns * period(ring.parameters);
    };
    // The junction (or the closing section, row 0) where the sections'
    // second divided difference along the ring is smallest.
    std::vector<int> starts{0};
    starts.insert(starts.end(), junctions.begin(), junctions.end());
    int start = 0, member = 0;
    double least = -1.0;
    for (size_t g = 0; g < starts.size(); ++g) {
        const int q = starts[g];
        const double ta = parameter(q - 1), tb = parameter(q), tc = parameter(q + 1);
        if (!(tb > ta) || !(tc > tb)) return false;
        double change = 0.0;
        for (int c = 0; c < stride; ++c) {
            const double d = ((point(q + 1, c) - point(q, c)) / (tc - tb) - (point(q, c) - point(q - 1, c)) / (tb - ta)) /
                             (0.5 * (tc - ta));
            change += d * d;
        }
        if (least < 0.0 || change < least) least = change, start = q, member = int(g);
    }
    out.strip = ring;
    out.firstMember = member;
    const auto rebuild = [&](const std::vector<double>& v, int per, double p) {
        std::vector<double> list;
        for (int u = start - m; u <= start + last + m; ++u) {
            int turns = 0;
            const int r = rowOf(u, turns);
            for (int c = 0; c < per; ++c) list.push_back(v[size_t(r * per + c)] + turns * p);
        }
        return list;
    };
    out.strip.controlPoints = rebuild(ring.controlPoints, stride, 0.0);
    out.strip.normals = rebuild(ring.normals, 6, 0.0);
    out.strip.normalCurvatures = rebuild(ring.normalCurvatures, 2, 0.0);
    out.strip.parameters = rebuild(ring.parameters, 1, period(ring.parameters));
    if (ring.firstTraceLengths.size() == size_t(rows))
        out.strip.firstTraceLengths = rebuild(ring.firstTraceLengths, 1, period(ring.firstTraceLengths));
    if (ring.secondTraceLengths.size() == size_t(rows))
        out.strip.secondTraceLengths = rebuild(ring.secondTraceLengths, 1, period(ring.secondTraceLengths));
    // Knot lines of the supports are the ring's own; unrolled, they move.
    out.strip.firstKnotSections.clear();
    out.strip.firstKnotValues.clear();
    out.strip.secondKnotSections.clear();
    out.strip.secondKnotValues.clear();
    out.strip.sectionCount = last + 2 * m + 1;
    out.cuts.clear();
    for (size_t g = 0; g <= starts.size(); ++g) {
        const int q = starts[(size_t(member) + g) % starts.size()];
        int u = q;
        while (u < start) u += last;
        if (g == starts.size()) u = start + last;
        out.cuts.push_back(u - (start - m));
    }
    return true;
}

struct Group {
    HevKrFilletStrip strip;
    std::vector<int> junctions;       // section index of each inner junction
    std::vector<int> members;         // chain indices of the group's segments
    std::vector<HevKrFilletStrip> strips;  // each member's own strip, as built
    std::vector<int> firstRows;       // the grid row of each member's first section
    std::vector<std::array<int, 2>> continuities;  // each member's start and end continuity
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
            // The strip's first section becomes the group's last (their mean).
            group.firstRows.push_back(std::max(group.strip.sectionCount - 1, 0));
            JoinStrip(group.strip, strip, group.junctions);
            group.members.push_back(k);
            group.strips.push_back(std::move(strip));
            group.continuities.push_back({startContinuity, endContinuity});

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
        Segment* first = lists.segments[size_t(group.members.front())].Get();
        // Cuts the surface at the given sections of the grid it was fitted
        // to; pieces empty where a cut fails.
        const auto cutAt = [](const HevKrRefPtr<KrxNurbsDiPar>& whole, const std::vector<int>& sections,
                              const std::vector<double>& used, const std::vector<double>& given) {
            std::vector<HevKrRefPtr<KrxNurbsDiPar>> cut{whole};
            for (int section : sections) {
                const double at = section < static_cast<int>(used.size()) ? used[size_t(section)] : given[size_t(section)];
                KrxNurbsDiPar* after = nullptr;
                HevKrRefPtr<KrxNurbsDiPar> piece = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*cut.back()));
                if (!piece->Split(at, false, 0, &after) || after == nullptr) return std::vector<HevKrRefPtr<KrxNurbsDiPar>>();
                cut.back() = piece;
                cut.push_back(HevKrRefPtr<KrxNurbsDiPar>::Adopt(after));
            }
            return cut;
        };
        // A curvature-continuous ring of several strips, all of them in the
        // group and smooth across its closing junction too: fitted wrapped
        // round its closing section, unless the run asks for the ring as one
        // grid from its first junction to its last (a try of its own where
        // the wrapped ring's result was refused).
        const int n = static_cast<int>(lists.segments.size());
        const bool closesSmoothly =
            lists.closed != 0 && n > 1 && !lowContinuity && static_cast<int>(group.members.size()) == n &&
            group.members.front() == 0 && (n - 1 >= static_cast<int>(lists.junctionFlags.size()) ||
                                           lists.junctionFlags[size_t(n - 1)] >= 0) &&
            (n - 1 >= static_cast<int>(lists.transitions.size()) ||
             (lists.transitions[size_t(n - 1)].firstTangentAngle <= kGroupAngle &&
              lists.transitions[size_t(n - 1)].secondTangentAngle <= kGroupAngle));
        // One fit of the group's grid: the surface, its pieces (one a
        // member, in the members' order), the fitted grid's parameters and
        // the row of each member's first section in that grid.
        struct GroupFit {
            FitOutcome outcome;
            HevKrRefPtr<KrxNurbsDiPar> surface;
            std::vector<HevKrRefPtr<KrxNurbsDiPar>> pieces;
            std::vector<double> gridParameters;
            std::vector<int> gridFirstRows;
        };
        const auto fitGroup = [&](HevKrFilletStrip& grid, const std::vector<int>& junctions,
                                  const std::vector<int>& firstRows, GroupFit& out) {
            out = GroupFit();
            WrappedRing wrapped;
            if (closesSmoothly && wrapClosedRing && WrapClosedStrip(grid, junctions, wrapped)) {
                std::vector<int> twos(wrapped.cuts.size(), 2);
                FitOutcome wrappedOutcome;
                std::vector<double> used;
                HevKrRefPtr<KrxNurbsDiPar> whole = FitStrip(first, wrapped.strip, &wrapped.cuts, &twos, lowContinuity,
                                                            false, group.smallestMaximum, wrappedOutcome, &used, false);
                std::vector<HevKrRefPtr<KrxNurbsDiPar>> cut;
                if (whole) cut = cutAt(whole, wrapped.cuts, used, wrapped.strip.parameters);
                if (cut.size() == group.members.size() + 2) {
                    out.surface = whole;
                    out.outcome = wrappedOutcome;
                    out.pieces.resize(group.members.size());
                    out.gridFirstRows.assign(group.members.size(), 0);
                    for (size_t g = 0; g < group.members.size(); ++g) {
                        const size_t member = (size_t(wrapped.firstMember) + g) % group.members.size();
                        out.pieces[member] = cut[g + 1];
                        out.gridFirstRows[member] = wrapped.cuts[g];
                    }
                    out.gridParameters = std::move(used);
                }
            }
            if (out.pieces.empty()) {
                std::vector<int> twos(junctions.size(), 2);
                std::vector<double> fitted;
                out.surface = FitStrip(first, grid, &junctions, &twos, lowContinuity, group.members.size() == 1,
                                       group.smallestMaximum, out.outcome, &fitted,
                                       lists.closed != 0 && lists.segments.size() == 1);
                if (out.surface) out.pieces = cutAt(out.surface, junctions, fitted, grid.parameters);
                out.gridParameters = std::move(fitted);
                out.gridFirstRows = firstRows;
            }
            return !out.pieces.empty();
        };
        // How far the fitted rails lie from each member's traced contacts
        // between its sections (RailsOffTheTrace, on the member's own strip
        // at the grid's parameters of its rows); the pairs read beyond the
        // rails' target go to `missed`, a list a member. -1 where nothing
        // is measurable.
        const double railTarget = closerRailShare * approxTolerance;
        const auto offTheTrace = [&](const GroupFit& fit, const std::vector<HevKrFilletStrip>& strips,
                                     Krx3DPoint& where, std::vector<std::vector<double>>* missed) {
            double widest = -1.0;
            if (missed != nullptr) missed->assign(group.members.size(), {});
            for (size_t g = 0; g < group.members.size() && g < fit.gridFirstRows.size(); ++g) {
                const HevKrFilletStrip& own = strips[g];
                std::vector<double> rows;
                for (int j = 0; j < own.sectionCount; ++j) {
                    const int row = fit.gridFirstRows[g] + j;
                    if (row >= static_cast<int>(fit.gridParameters.size())) break;
                    rows.push_back(fit.gridParameters[size_t(row)]);
                }
                if (rows.size() != size_t(own.sectionCount)) continue;
                Krx3DPoint at;
                const double off = RailsOffTheTrace(*fit.surface, lists.segments[size_t(group.members[g])].Get(), own,
                                                    rows, at, railTarget, missed != nullptr ? &(*missed)[g] : nullptr);
                if (off > widest) widest = off, where = at;
            }
            return widest;
        };
        GroupFit fit;
        fitGroup(group.strip, group.junctions, group.firstRows, fit);
        // The fit is held to its sections; between them its rails may run
        // on along a support while the contact turns away. Where they leave
        // a member's traced contact by more than they are held to, the
        // members take sections midway in the pairs read beyond that (and
        // their neighbours) and the group is fitted again, up to three
        // times; the fit that comes closest by the larger of that distance
        // and its own figure, each over what it is held to, is kept. What
        // is left is the run's figure.
        Krx3DPoint tracePoint;
        std::vector<std::vector<double>> missed;
        double offTrace = fit.surface && !fit.pieces.empty() ? offTheTrace(fit, group.strips, tracePoint, &missed) : -1.0;
        if (offTrace > railTarget) {
            std::vector<std::vector<double>> before, extra;
            for (int index : group.members) before.push_back(lists.segments[size_t(index)]->GetExtraSections());
            extra = before;
            std::vector<std::vector<double>> keptExtra = before;
            const auto score = [&](double off, double position) {
                return std::max(off / std::max(railTarget, 1e-12), position / std::max(approxTolerance, 1e-12));
            };
            double keptScore = score(offTrace, fit.outcome.position);
            for (int round = 0; round < 3 && offTrace > railTarget; ++round) {
                bool more = false;
                for (size_t g = 0; g < group.members.size(); ++g) {
                    if (missed[g].empty()) continue;
                    extra[g].insert(extra[g].end(), missed[g].begin(), missed[g].end());
                    more = true;
                }
                if (!more) break;
                HevKrFilletStrip grid;
                std::vector<int> junctions, firstRows;
                std::vector<HevKrFilletStrip> strips(group.members.size());
                bool built = true;
                for (size_t g = 0; g < group.members.size() && built; ++g) {
                    Segment* member = lists.segments[size_t(group.members[g])].Get();
                    member->SetExtraSections(extra[g]);
                    built = BuildSegmentStrip(member, group.continuities[g][0], group.continuities[g][1], arcModeArg,
                                              strips[g]) >= 0 &&
                            strips[g].pointsPerSection == group.strip.pointsPerSection &&
                            strips[g].dimension == group.strip.dimension;
                    if (!built) break;
                    firstRows.push_back(std::max(grid.sectionCount - 1, 0));
                    HevKrFilletStrip copy = strips[g];
                    JoinStrip(grid, copy, junctions);
                }
                GroupFit denser;
                if (!built || !fitGroup(grid, junctions, firstRows, denser) ||
                    !(denser.outcome.position <= approxTolerance))
                    break;
                Krx3DPoint at;
                std::vector<std::vector<double>> stillMissed;
                const double off = offTheTrace(denser, strips, at, &stillMissed);
                if (!(off >= 0.0)) break;
                missed = std::move(stillMissed);
                const double candidate = score(off, denser.outcome.position);
                if (!(candidate < keptScore)) continue;
                keptScore = candidate;
                keptExtra = extra;
                fit = std::move(denser);
                group.strips = std::move(strips);
                offTrace = off;
                tracePoint = at;
            }
            for (size_t g = 0; g < group.members.size(); ++g)
                lists.segments[size_t(group.members[g])]->SetExtraSections(keptExtra[g]);
        }
        FitOutcome& outcome = fit.outcome;
        HevKrRefPtr<KrxNurbsDiPar>& surface = fit.surface;
        std::vector<HevKrRefPtr<KrxNurbsDiPar>>& pieces = fit.pieces;
        if (!pieces.empty()) {
            std::vector<Segment*> members;
            for (int index : group.members) members.push_back(lists.segments[size_t(index)].Get());
            const double normal = RecordFit(outcome, *surface, worstPoint, members);
            resultDeviation = std::max(resultDeviation, offTrace);
            for (size_t g = 0; g < group.members.size(); ++g) {
                const int index = group.members[g];
                Segment* segment = lists.segments[size_t(index)].Get();
                int f1 = -1, f2 = -1;
                segment->GetFaceIndices(&f1, &f2);
                lists.surfaces.push_back(pieces[g]);
                lists.fitNormals.resize(lists.surfaces.size(), 0.0);
                lists.fitNormals.back() = normal;
                lists.fitPositions.emplace_back(pieces[g], outcome.position);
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
