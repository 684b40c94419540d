// The fillet between one face of each support: the kernel fillet set up on
// the two faces (or the hold curves on them), computed with at most one
// retry, and its solutions turned into segments on the faces.
#include <algorithm>
#include <cstdio>

#include "framework/HevKrException.h"
#include "framework/HevKrTimer.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopFace.h"

// Computes the fillet between two faces, one from each support, and appends the resulting segments
// to a list owned by the caller. ComputeOneGeoFillet creates and configures the kernel fillet,
// runs it through ComputeKernelFilletWithRetry and, on success, hands it to CreateSolutions. That
// last step works on the whole list, including segments that were in it before the call: it
// removes duplicates and, for law kinds with a spine, trims the list against the spine. Timing
// totals and the fillet count accumulate in the caller's variables. The step setter is a static
// hook shared by all operators and may stay null.
HevKrTopFilletOperator::KernelFilletStepSetter HevKrTopFilletOperator::kernelFilletStepSetter = nullptr;
bool HevKrTopFilletOperator::diagonalCulling = true;

// Runs the kernel fillet once, and a second time only when the boundary crossings of its first
// segment suggest a passage was missed. The second result is accepted without looking at its
// crossings, so there are never more than two runs. A failure in either run makes the whole call
// return false. runCount includes a run that failed.
bool HevKrTopFilletOperator::ComputeKernelFilletWithRetry(KrxGeoFillet& fillet, int& runCount) const {
    runCount = 0;
    for (int run = 0; run < 2; ++run) {
        bool ok = false;
        try {
            ok = fillet.Compute();
        } catch (const HevKrException&) {
            // A kernel exception counts as an ordinary failed run, so one bad face pair yields no
            // solution instead of ending the operator.
            ok = false;
        }
        ++runCount;
        if (!ok) {
            return false;
        }
        if (run == 1) {
            return true;
        }
        // A trace that stops on one boundary of each support (or at three
        // places) has often stepped over a narrow passage: a finer step may
        // carry it through.
        fillet.SetCurrentSegment(0);
        const int entries = fillet.GetBoundaryCrossingCount();
        bool retry = entries == 3;
        if (entries == 2) {
            int c0 = -1, c1 = -1;
            double t = 0.0;
            fillet.GetBoundaryCrossing(0, &c0, &t);
            fillet.GetBoundaryCrossing(1, &c1, &t);
            // Codes up to 3 belong to one support and 4 to 7 to the other. Crossings 2 and 5 lie
            // on different supports and cause a retry; 1 and 3 lie on the same one and do not.
            retry = (c0 <= 3 && c1 >= 4 && c1 <= 7) || (c1 <= 3 && c0 >= 4 && c0 <= 7);
        }
        if (!retry) {
            return true;
        }
        // With no setter installed the second run still takes place, with the fillet's step left
        // as it was.
        if (kernelFilletStepSetter != nullptr) {
            kernelFilletStepSetter(&fillet, 2.0);
        }
    }
    return true;
}

// Returns the number of kernel solutions, not of segments added, since one solution may give
// several segments or lose some as duplicates. The result is 0 when no kernel fillet could be
// created or its computation failed. filletCount goes up once the fillet exists, whatever the
// outcome.
int HevKrTopFilletOperator::ComputeOneGeoFillet(const HevKrRefPtr<KrxNurbsBlendLaw>& law,
                                                const std::vector<double>& lawParameters, int& faceIndex1,
                                                int& faceIndex2, int& filletCount, double& totalTime,
                                                double& timeWithoutResult, int& sign1, KrxNurbsDiPar* surface1,
                                                const HevKrRefPtr<HevKrTopFace>& face1,
                                                const HevKrRefPtr<KrxNurbsPCurve>& holdCurve1, int& sign2,
                                                KrxNurbsDiPar* surface2, const HevKrRefPtr<HevKrTopFace>& face2,
                                                const HevKrRefPtr<KrxNurbsPCurve>& holdCurve2,
                                                SegmentList& segments) {
    HevKrRefPtr<KrxGeoFillet> fillet;
    CreateKernelFillet(fillet, filletKind, startRadius, law);
    if (!fillet) {
        return 0;
    }
    ++filletCount;
    fillet->gridSampling = true;
    // A hold curve takes the place of its side's surface: the kernel gets one or the other, never
    // both.
    if (holdCurve1) {
        fillet->SetFirstHoldCurve(holdCurve1.Get(), sign1);
    } else {
        fillet->SetFirstSurface(surface1, sign1);
    }
    if (holdCurve2) {
        fillet->SetSecondHoldCurve(holdCurve2.Get(), sign2);
    } else {
        fillet->SetSecondSurface(surface2, sign2);
    }
    if (spineWire) {
        // The spine is passed on only for kinds 1 and 3, or for kind 4 when orientation mode 1
        // meets a second hold curve.
        const bool lawKind = filletKind == 1 || filletKind == 3;
        const bool heldArcs = filletKind == 4 && arcOrientationMode == 1 && holdCurve2;
        if (lawKind || heldArcs) {
            fillet->SetSpine(spineWire.Get(), 1);
            if (!spineWire->IsClosed()) {
                fillet->SetOption(false);
            }
        }
    }
    if (arcOrientationMode == 1 && ((holdCurve1 && !holdCurve2) || spineWire)) {
        fillet->SetUseSpine(true);
    }

    int runs = 0;
    const bool ok = ComputeKernelFilletWithRetry(*fillet, runs);
    // Read before the success test, so that a refusal is recorded even when the fillet failed. The
    // flag is only ever raised here; a later face pair does not clear it.
    if (const auto* ball = dynamic_cast<const KrxRadiusOrChordFillet*>(fillet.Get())) {
        if (ball->GetClearanceRefusalCount() > 0) ballNotClear = true;
    }
    double lap = 0.0;
    if (timer) {
        timer->GetElapsedSeconds(&lap);
    }
    if (!ok) {
        if (timer) {
            std::printf("    After One Geo Fillet %d, %d : %10.5f  nSols: %d  \n", faceIndex1, faceIndex2, lap, 0);
            totalTime += lap;
            // Only failed computations count here. One that succeeds with zero solutions adds to
            // totalTime alone.
            timeWithoutResult += lap;
        }
        return 0;
    }
    const int solutions = fillet->GetSegmentCount();
    if (timer) {
        std::printf("    After One Geo Fillet %d, %d : %10.5f  nSols: %d  nRuns: %d\n", faceIndex1, faceIndex2, lap,
                    solutions, runs);
        totalTime += lap;
    }
    CreateSolutions(surface1, surface2, face1, face2, holdCurve1, holdCurve2, faceIndex1, faceIndex2, lawParameters,
                    fillet, solutions, segments);
    return solutions;
}


void HevKrTopFilletOperator::CreateSolutions(KrxNurbsDiPar* surface1, KrxNurbsDiPar* surface2,
                                             const HevKrRefPtr<HevKrTopFace>& face1,
                                             const HevKrRefPtr<HevKrTopFace>& face2,
                                             const HevKrRefPtr<KrxNurbsPCurve>& holdCurve1,
                                             const HevKrRefPtr<KrxNurbsPCurve>& holdCurve2, int faceIndex1,
                                             int faceIndex2, const std::vector<double>& lawParameters,
                                             const HevKrRefPtr<KrxGeoFillet>& fillet, int count,
                                             SegmentList& segments) {
    for (int s = 0; s < count; ++s) {
        SegmentList made;
        CreateSegmentsOnFaces(fillet, s, surface1, surface2, face1, face2, holdCurve1, holdCurve2, nullptr, nullptr,
                              made);
        for (auto& segment : made) {
            // The face indices and law parameters tie each segment to the pair that produced it,
            // once segments of several pairs share the list.
            segment->SetIdentity(faceIndex1, faceIndex2);
            segment->SetSpecialParameters(lawParameters);
            segment->SetDisplayConflicts(displayConflicts);
            segments.push_back(segment);
        }
    }

    // Duplicates: the later copy goes, or the earlier one when only it lies
    // on the later.
    for (std::size_t k = 0; k + 1 < segments.size();) {
        bool restart = false;
        for (std::size_t l = k + 1; l < segments.size();) {
            if (segments[l]->IsDuplicateOf(segments[k].Get())) {
                segments.erase(segments.begin() + static_cast<long>(l));
            } else if (segments[k]->IsDuplicateOf(segments[l].Get())) {
                segments.erase(segments.begin() + static_cast<long>(k));
                // The next segment has moved into position k, so k stays and is compared afresh
                // with everything after it.
                restart = true;
                break;
            } else {
                ++l;
            }
        }
        if (!restart) {
            ++k;
        }
    }

    const bool lawKind = filletKind == 1 || filletKind == 3;
    // The remaining steps need positions along a spine and at least two segments to weigh against
    // each other.
    if (!lawKind || segments.size() < 2 || !spineWire) {
        return;
    }
    // Pieces beyond the spine's ends.
    const double length = spineWire->GetEndParameter();
    std::vector<bool> outside(segments.size(), false);
    struct Entry {
        HevKrTopFilletSegment310* segment;
        bool leavesAtStart;
    };
    std::vector<Entry> entries;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        double s = 0.0, t = 0.0;
        segments[k]->GetSpineRange(&s, &t);
        // With a spine length of 10, the range -2 to -1 is outside, -1 to 4 leaves at its start,
        // and 6 to 12 leaves at its end. A range crossing both limits is entered once, as leaving
        // at its start.
        if ((s < 0.0 && t < 0.0) || (s > length && t > length)) {
            outside[k] = true;
        } else if (s < 0.0 || s > length) {
            entries.push_back({segments[k].Get(), true});
        } else if (t < 0.0 || t > length) {
            entries.push_back({segments[k].Get(), false});
        }
    }
    // When every segment lies beyond the spine, none is removed, so this step cannot empty the
    // list.
    const bool allOutside = std::find(outside.begin(), outside.end(), false) == outside.end();
    // The entries hold their segments while the marked ones are removed.
    SegmentList keep = segments;
    if (!allOutside) {
        // Going backwards keeps the lower indices of segments in step with those of outside while
        // elements are erased.
        for (std::size_t k = segments.size(); k-- > 0;) {
            if (outside[k]) {
                segments.erase(segments.begin() + static_cast<long>(k));
            }
        }
    }
    // Only an unambiguous pair is joined; with one entry or more than two, the ends stay where
    // they are.
    if (entries.size() == 2) {
        // The join search looks for the meeting at the end of the segment it
        // is asked of and the start of the other: it is asked of the one that
        // leaves the spine at its end.
        const bool firstLeavesAtEnd = !entries[0].leavesAtStart;
        HevKrTopFilletSegment310* before = firstLeavesAtEnd ? entries[0].segment : entries[1].segment;
        HevKrTopFilletSegment310* after = firstLeavesAtEnd ? entries[1].segment : entries[0].segment;
        bool firstSide = true;
        double tBefore = 0.0, tAfter = 0.0, point[3] = {0.0, 0.0, 0.0};
        if (before->FindJoinWith(after, &firstSide, &tBefore, &tAfter, point)) {
            for (int i = 0; i < 2; ++i) {
                // Each segment is cut at its own parameter of the common point, at whichever end
                // runs off the spine.
                const double t = entries[i].segment == before ? tBefore : tAfter;
                if (entries[i].leavesAtStart) {
                    entries[i].segment->MoveStart(t, false);
                } else {
                    entries[i].segment->MoveEnd(t, false);
                }
            }
            Krx3DPoint(point[0], point[1], point[2]).ShowTmp(1);
        }
    }
    // Overlaps along the spine: the segment farther from it goes (the
    // answer is 1 when the segment at m is the farther one, 0 when the one
    // at w is).
    for (std::size_t m = 0; m < segments.size();) {
        bool restart = false;
        for (std::size_t w = m + 1; w < segments.size();) {
            // Any answer other than 0 or 1 keeps both segments.
            const int answer = segments[m]->CompareOverlap(segments[w].Get(), spineWire.Get());
            if (answer == 1) {
                segments.erase(segments.begin() + static_cast<long>(m));
                restart = true;
                break;
            }
            if (answer == 0) {
                segments.erase(segments.begin() + static_cast<long>(w));
            } else {
                ++w;
            }
        }
        if (!restart) {
            ++m;
        }
    }
}
