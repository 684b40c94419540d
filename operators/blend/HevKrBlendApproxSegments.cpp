// Segment building of the blend approximation: one segment per patch,
// reversed where the patch runs against side 1, merged with its follower
// where the chain allows, flipped to the reference orientations, given its
// tension and curvature ramps and joined to its neighbours.
#include <algorithm>
#include <cmath>

#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxToolData.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendApproxInternal.h"
#include "operators/blend/HevKrBlendSegment.h"

HevKrBlendJunctionVerdict JudgeBlendJunction(int code, double angle1, double angle2, double tolerance,
                                             int continuity1, int continuity2) {
    HevKrBlendJunctionVerdict verdict;
    verdict.code = code;
    if (code == 0 && angle1 < 0.01 && angle2 < 0.01) {
        verdict.code = 1;
        return verdict;
    }
    // A side of continuity 0 asks for no tangent match, so however large its angle is, it does not
    // count as a kink.
    const bool kink1 = angle1 > tolerance && continuity1 > 0;
    const bool kink2 = angle2 > tolerance && continuity2 > 0;
    if ((code > 0 && kink1) || kink2) {
        verdict.isBreak = true;
        verdict.code = -1;
        // Both flags are set from the kink tests, so the caller resets the boundary tangents of a
        // kinked side and leaves the other side's tangents as they were connected.
        verdict.clearSide1 = kink1;
        verdict.clearSide2 = kink2;
    }
    return verdict;
}

// Turns one start and one end value into a from/to pair per span, sharing out the change by
// accumulated span length. Spans 1 and 3 with values 1 to 2 give a total of 4: the first runs from
// 1 to 1.25, the second from 1.25 to 2.
void ComputeBlendFactorRamp(const std::vector<double>& spans, double startValue, double endValue,
                            std::vector<double>& from, std::vector<double>& to) {
    // Both lists are sized and filled before the total is tested, so the early return below still
    // leaves one valid entry per span, constant at startValue; endValue is then not reached.
    from.assign(spans.size(), startValue);
    to.assign(spans.size(), startValue);
    double total = 0.0;
    for (double span : spans) {
        total += span;
    }
    // Without any extent along the rails there is no share to ramp by.
    if (!(total > 0.0) || !std::isfinite(total)) {
        return;
    }
    double running = 0.0;
    double previous = startValue;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        running += spans[k];
        const double e = running / total;
        from[k] = previous;
        to[k] = (1.0 - e) * startValue + e * endValue;
        // Handing the end value on as the next start keeps the ramp free of jumps where two
        // segments meet.
        previous = to[k];
    }
}

namespace {

bool BlendSegmentsSameSurface(const HevKrRefPtr<KrxNurbsDiPar>& a, const HevKrRefPtr<KrxNurbsDiPar>& b) {
    // Two empty handles count as different, so a segment without a support, or a missing reference
    // surface, cannot cause a flip. Distinct objects are left to IsSame.
    if (a.Get() == b.Get()) {
        return a.Get() != nullptr;
    }
    return a && b && a->IsSame(b.Get());
}

// The section chord at the segment's end, extended by half its length at
// both ends, drawn where a junction became a break.
void ShowBlendSegmentBreakLine(HevKrBlendSegment& segment) {
    std::vector<KrxToolData> tools;
    double length1 = 0.0;
    double length2 = 0.0;
    segment.GetSectionAtRelativeParameter(1.0, 0, 0, 0, tools, length1, length2);
    // The chord needs one contact from each side; with fewer than two entries there is nothing to
    // draw and the junction stays a break without a line.
    if (tools.size() < 2) {
        return;
    }
    Krx3DPoint p;
    Krx3DPoint q;
    Krx3DDirection direction;
    double value = 0.0;
    tools[0].Get(p, direction, value);
    tools[1].Get(q, direction, value);
    const Krx3DVector v = q - p;
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    if (!container) {
        return;
    }
    auto line = HevKrMakeRef<HevKrTmpDataLine>(p + v * -0.5, q + v * 0.5);
    line->color = 1;
    container->AddElement(line);
    container->NotifyModified();
}

}  // namespace

// Returns the number of segments left after merging. junctionCodes is input and result at once:
// merging removes entries and judging rewrites them, so a second call works on the edited list
// unless it is filled again.
int HevKrBlendApprox310::BuildSegments(int mergeSwitch) {
    // 1. From scratch.
    segments.clear();
    segmentPatchIndices.clear();
    junctionAngles1.clear();
    junctionAngles2.clear();

    // 2. One segment per patch.
    const int patchCount = static_cast<int>(patches.size());
    // Guards against lists shorter than the patch list. With two directions given, patch 2 falls
    // back to 1 and is not reversed.
    auto entry = [](const std::vector<int>& list, int k, int fallback) {
        return k >= 0 && k < static_cast<int>(list.size()) ? list[k] : fallback;
    };
    for (int k = 0; k < patchCount; ++k) {
        HevKrRefPtr<HevKrBlendSegment> segment;
        MakeBlendSegment(segment, config);
        if (!segment) {
            continue;
        }
        const int direction = entry(patchDirections, k, 1);
        double railLength1 = 0.0;
        double railLength2 = 0.0;
        double distance1 = -1.0;
        double distance2 = -1.0;
        DiscretiseSegment(patches[k], direction, entry(patchIsoKinds, k, 1), entry(patchSideOrder, k, 1),
                          side1Curves, side1Ranges, side1Senses, side1Supports, side1SupportIndices, side2Curves,
                          side2Ranges, side2Senses, side2Supports, side2SupportIndices, segment, railLength1,
                          railLength2, distance1, distance2);
        // Reversal comes after discretising, because it turns round the points that step has put
        // into the segment.
        if (direction == -1) {
            segment->Reverse();
        }
        segment->m_BlendMode1 = blendMode1;
        segment->m_BlendMode2 = blendMode2;
        segment->m_SectionOption = 0;
        // A distance of -1 means no blend point was placed: nothing was
        // measured, so the side is not known to lie within tolerance.
        const double limit = approxTolerance + 0.001;
        // With approxTolerance 0.01 the limit is 0.011: a distance of 0.0105 passes, 0.012 fails,
        // and so does the preset -1.
        segment->m_WithinTolerance1 = distance1 >= 0.0 && distance1 <= limit;
        segment->m_WithinTolerance2 = distance2 >= 0.0 && distance2 <= limit;
        segments.push_back(segment);
        // Records the patch at which the segment begins; patchCount is appended after the loop as
        // the end mark. Four patches give 0, 1, 2, 3, 4, and merging segment 1 with segment 2
        // leaves 0, 1, 3, 4. A patch without a segment leaves a gap in the numbers, so the entries
        // remain true patch indices.
        segmentPatchIndices.push_back(k);
    }
    // 3.
    segmentPatchIndices.push_back(patchCount);

    // 4. Merging along the chain.
    for (std::size_t j = 0; j + 1 < segments.size();) {
        // A junction beyond the end of the list counts as code 0. A negative code marks a break
        // and passes merge as false, as does a zero mergeSwitch; MergeWith is called all the same
        // and its result decides.
        const int code = j < junctionCodes.size() ? junctionCodes[j] : 0;
        const bool merge = mergeSwitch != 0 && code >= 0;
        if (segments[j]->MergeWith(segments[j + 1], curvatureSegmentationTolerance, merge) == 0) {
            // The merged segment stays at j and j is not advanced, so it is tried at once against
            // its new follower and a whole run can collapse into one segment.
            segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(j + 1));
            if (j + 1 < segmentPatchIndices.size()) {
                segmentPatchIndices.erase(segmentPatchIndices.begin() + static_cast<std::ptrdiff_t>(j + 1));
            }
            // The code of the vanished junction has to go with it, or the later codes would no
            // longer line up with their segments. Segments A, B, C with codes 1, 0 become AB, C
            // with the single code 0.
            if (j < junctionCodes.size()) {
                junctionCodes.erase(junctionCodes.begin() + static_cast<std::ptrdiff_t>(j));
            }
        } else {
            ++j;
        }
    }

    // 5. A closed chain whose last segment takes in the first. A single
    // segment is not merged with itself.
    if (closed && segments.size() >= 2) {
        if (segments.back()->MergeWith(segments.front(), curvatureSegmentationTolerance, mergeSwitch != 0) == 0) {
            const std::size_t count = segments.size();
            segments.erase(segments.begin());
            if (!segmentPatchIndices.empty()) {
                segmentPatchIndices.erase(segmentPatchIndices.begin());
            }
            if (!junctionCodes.empty()) {
                // The closing junction now lies where the first one was.
                if (count - 1 < junctionCodes.size()) {
                    // Take three segments with codes a, b, c, where c closes the chain. Once the
                    // last has absorbed the first, c is gone and a sits at the new closing
                    // junction: the list becomes a, b, a, and dropping its head leaves b, a.
                    junctionCodes[count - 1] = junctionCodes[0];
                }
                junctionCodes.erase(junctionCodes.begin());
            }
        }
    }

    // 6. Orientations that agree with the reference surfaces.
    bool flip1 = false;
    bool flip2 = false;
    for (const auto& segment : segments) {
        HevKrRefPtr<KrxNurbsDiPar> s1;
        HevKrRefPtr<KrxNurbsDiPar> s2;
        int o1 = 1;
        int o2 = 1;
        segment->GetSupports(s1, s2, &o1, &o2);
        // Only segments lying on the reference surface have a say, and one disagreement is enough.
        // Orientation -1 with sense 1 gives -1, which differs from a reference sense of 1 and
        // requests the flip.
        if (BlendSegmentsSameSurface(s1, referenceSurface1) && o1 * sense1 != referenceSense1) {
            flip1 = true;
        }
        if (BlendSegmentsSameSurface(s2, referenceSurface2) && o2 * sense2 != referenceSense2) {
            flip2 = true;
        }
    }
    // The flips wait until all segments have been examined and then apply to the whole chain, so
    // neighbouring segments keep their orientations relative to each other.
    for (const auto& segment : segments) {
        if (flip1) {
            segment->FlipOrientation1();
        }
        if (flip2) {
            segment->FlipOrientation2();
        }
    }

    // 7. Tension and curvature factors ramped by parameter span.
    {
        // Spans are taken after merging, so the ramps have exactly one entry per remaining segment
        // and can be indexed by k below.
        std::vector<double> spans;
        spans.reserve(segments.size());
        for (const auto& segment : segments) {
            spans.push_back(segment->GetParameterSpan());
        }
        std::vector<double> t1From, t1To, t2From, t2To, c1From, c1To, c2From, c2To;
        ComputeBlendFactorRamp(spans, tensionFactors[0], tensionFactors[1], t1From, t1To);
        ComputeBlendFactorRamp(spans, tensionFactors[2], tensionFactors[3], t2From, t2To);
        ComputeBlendFactorRamp(spans, curvatureFactors[0], curvatureFactors[1], c1From, c1To);
        ComputeBlendFactorRamp(spans, curvatureFactors[2], curvatureFactors[3], c2From, c2To);
        for (std::size_t k = 0; k < segments.size(); ++k) {
            segments[k]->SetTensionLaws(t1From[k], t1To[k], t2From[k], t2To[k]);
            segments[k]->SetCurvatureFactorRamp(c1From[k], c1To[k], c2From[k], c2To[k]);
        }
    }

    // 8. Junctions.
    const int tangentMode = tensionMode > 1 ? tensionMode - 1 : tensionMode;
    double largest1 = -1.0;
    double largest2 = -1.0;
    // Stays false when no junction is joined, as for a single segment of an open chain. Both
    // deviations are then reported as -1, which keeps that case apart from a measured angle of 0.
    bool connected = false;
    const double zeroLength = 0.0;
    // Shared by the inner junctions and the closing one. Connecting must come first because it
    // supplies the angles the verdict reads; code goes in as the current state and comes out as
    // the verdict.
    auto judge = [&](const HevKrRefPtr<HevKrBlendSegment>& previous, const HevKrRefPtr<HevKrBlendSegment>& next,
                     int& code, double& a1, double& a2) {
        a1 = 0.0;
        a2 = 0.0;
        ConnectBlendSegments(previous, next, tangentMode, useCrossCurve1, useCrossCurve2, blendMode1, blendMode2, a1,
                             a2, edge1Continuity, edge2Continuity);
        const HevKrBlendJunctionVerdict verdict =
            JudgeBlendJunction(code, a1, a2, normalProblemTolerance, edge1Continuity, edge2Continuity);
        if (verdict.isBreak) {
            for (int side = 1; side <= 2; ++side) {
                if ((side == 1 && verdict.clearSide1) || (side == 2 && verdict.clearSide2)) {
                    // A kinked side is reset on both segments that meet here, the previous one
                    // with 0 and the next one with 1 as third argument.
                    SetBoundaryTangent(previous.Get(), side, 0, 0, 0, nullptr, &zeroLength);
                    SetBoundaryTangent(next.Get(), side, 1, 0, 0, nullptr, &zeroLength);
                }
            }
            ShowBlendSegmentBreakLine(*previous);
        }
        code = verdict.code;
        // The angles of a junction that has just become a break count towards the largest
        // deviation too.
        largest1 = std::max(largest1, a1);
        largest2 = std::max(largest2, a2);
        connected = true;
    };
    for (std::size_t j = 0; j + 1 < segments.size(); ++j) {
        int code = j < junctionCodes.size() ? junctionCodes[j] : 0;
        // An existing break is neither connected nor judged and does not affect the deviations.
        // The fixed entries keep the angle lists at one value per inner junction.
        if (code < 0) {
            junctionAngles1.push_back(5.0);
            junctionAngles2.push_back(5.0);
            continue;
        }
        double a1 = 0.0;
        double a2 = 0.0;
        judge(segments[j], segments[j + 1], code, a1, a2);
        if (j < junctionCodes.size()) {
            junctionCodes[j] = code;
        }
        junctionAngles1.push_back(a1);
        junctionAngles2.push_back(a2);
    }

    // 9. The closing junction of a closed chain: its code follows the inner
    // ones (a list without it has no closing junction to judge).
    if (closed && !segments.empty() && junctionCodes.size() >= segments.size() && junctionCodes.back() >= 0) {
        // Three segments need three codes to get here, two inner ones and the closing one.
        int code = junctionCodes.back();
        double a1 = 0.0;
        double a2 = 0.0;
        // Joins the end of the chain to its start; a lone closed segment is joined to itself.
        // These angles enter the largest deviations but are not appended to the angle lists.
        judge(segments.back(), segments.front(), code, a1, a2);
        junctionCodes.back() = code;
    }

    // 10.
    base1NormalDeviation = connected ? largest1 : -1.0;
    base2NormalDeviation = connected ? largest2 : -1.0;
    return static_cast<int>(segments.size());
}
