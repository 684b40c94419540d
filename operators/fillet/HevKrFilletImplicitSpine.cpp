// The implicit spine: a spine for a fillet without a spine curve, from the
// supports alone. Rough constant fillets between the overlapping faces give
// segments; the ordered chain is merged into a few pieces, a smooth curve is
// fitted through each piece's centre points, neighbouring curves are made to
// meet with a common tangent, and the curves become one wire.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/continuity/KrxCurveStartMatching.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrFilletCellBoxes.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopFace.h"

namespace {

// Both boxes are grown, so they meet when the gap along every axis is at most twice the growth,
// and touching counts. With growth 1.75, a.hi 0 and b.lo 3 give 1.25 against 1.75 and pass; b.lo 4
// gives 2.25 and fails. One separated axis is enough to reject.
bool BoxesMeet(const HevKrFilletBox& a, const HevKrFilletBox& b, double growth) {
    for (int k = 0; k < 3; ++k) {
        if (a.lo[k] - growth > b.hi[k] + growth || b.lo[k] - growth > a.hi[k] + growth) return false;
    }
    return true;
}

}  // namespace

// Junction k lies between segments k and k + 1. The method sees only flags and a count, so
// merge(k) must take exactly one segment out of the caller's list and leave the flags alone. Eight
// open segments with all flags 1 end as three pieces of 3, 3 and 2 segments: stops come after 2
// and 4 joins, and the fifth join reaches the end.
void HevKrTopFilletOperator310::PlanSpineMerges(std::vector<int>& junctionFlags, int segmentCount, int closed,
                                                const std::function<void(int)>& merge) {
    const int startCount = segmentCount;
    int count = segmentCount;
    int joins = 0, keptCount = 0, bound = startCount;
    int k = 0;
    while (count > 1) {
        // The closing junction of a closed chain is the last flag.
        const int junctions = static_cast<int>(junctionFlags.size()) - (closed ? 1 : 0);
        // The second test makes sure that segment k + 1 exists before it is merged.
        if (k >= junctions || k >= count - 1) break;
        if (junctionFlags[size_t(k)] < 1) {
            ++k;
            continue;
        }
        // The integer division matters for short chains: two or three segments give bound / 4 = 0,
        // so a flagged first junction is kept. Two segments then stay two pieces, and three end as
        // one single segment and one merged pair.
        if (k == keptCount && joins == bound / 4) {
            // Every quarter of the chain stays a piece of its own.
            ++keptCount;
            bound += startCount;
            ++k;
            continue;
        }
        merge(k);
        // Erasing flag k moves the next junction to index k, so k stays put and the same piece
        // goes on growing.
        junctionFlags.erase(junctionFlags.begin() + k);
        --count;
        ++joins;
    }
}

// The spine is assigned only in the last step, so each early return leaves the caller's handle
// untouched. The lists of faces, surfaces, signs and senses must be aligned by index for each
// support.
void HevKrTopFilletOperator310::ComputeImplicitSpine(HevKrRefPtr<KrxWire>& spine, bool keepSegments) {
    if (!support1 || !support2) return;
    // BoxesMeet applies the growth to both boxes, so with a maximum radius of 2 the growth is 3.5
    // and control boxes up to 7 apart still go on to the cell test.
    const double growth = 1.75 * GetMaxRadius();
    const double cellLength = GetModelSize();
    const int kernelKind = (filletKind == 2 || filletKind == 3) ? 2 : 0;
    const double radius = std::min(startRadius, endRadius);
    // A missing or zero entry counts as 1, so a short list never turns an orientation to zero.
    auto signOf = [](const std::vector<int>& v, size_t i) { return i < v.size() && v[i] < 0 ? -1 : 1; };

    // ---- face-pair fillets
    SegmentList segments;
    const size_t n1 = std::min(support1Faces.size(), support1FaceSurfaces.size());
    const size_t n2 = std::min(support2Faces.size(), support2FaceSurfaces.size());
    std::vector<std::vector<HevKrFilletBox>> cells2(n2);
    for (size_t i = 0; i < n1; ++i) {
        HevKrRefPtr<HevKrTopFace> face1(support1Faces[i]);
        KrxNurbsDiPar* s1 = support1FaceSurfaces[i].Get();
        if (!face1 || s1 == nullptr) continue;
        const HevKrFilletBox box1 = HevKrFilletControlBox(*s1);
        const std::vector<HevKrFilletBox> cells1 = HevKrFilletCells(*s1, cellLength);
        // Sign and sense multiply: two values of -1 cancel, which leaves the surface's direction
        // relative to its face, and the support's orientation is applied on top.
        const int orientation1 = support1Orientation * signOf(support1FaceSigns, i) * signOf(support1FaceSenses, i);
        for (size_t j = 0; j < n2; ++j) {
            HevKrRefPtr<HevKrTopFace> face2(support2Faces[j]);
            KrxNurbsDiPar* s2 = support2FaceSurfaces[j].Get();
            if (!face2 || s2 == nullptr) continue;
            if (!BoxesMeet(box1, HevKrFilletControlBox(*s2), growth)) continue;
            // The cells of a second face are built when a box test first lets it through and then
            // kept for the later first faces; faces out of reach are never divided.
            if (cells2[j].empty()) cells2[j] = HevKrFilletCells(*s2, cellLength);
            if (!HevKrAnyCloseCells(cells1, cells2[j], growth)) continue;
            const int orientation2 =
                support2Orientation * signOf(support2FaceSigns, j) * signOf(support2FaceSenses, j);
            HevKrRefPtr<KrxGeoFillet> fillet;
            CreateKernelFillet(fillet, kernelKind, radius, HevKrRefPtr<KrxNurbsBlendLaw>());
            if (!fillet) continue;
            fillet->SetFirstSurface(s1, orientation1);
            fillet->SetSecondSurface(s2, orientation2);
            bool ok = false;
            try {
                ok = fillet->Compute();
            } catch (const HevKrException&) {
                ok = false;
            }
            if (!ok) continue;
            SegmentList pair;
            for (int s = 0; s < fillet->GetSegmentCount(); ++s) {
                SegmentList made;
                if (!CreateSegmentsOnFaces(fillet, s, s1, s2, face1, face2, HevKrRefPtr<KrxNurbsPCurve>(),
                                           HevKrRefPtr<KrxNurbsPCurve>(), nullptr, nullptr, made))
                    continue;
                for (auto& m : made) {
                    if (!m) continue;
                    m->SetFaceIndices(int(i), int(j));
                    m->SetDisplayConflicts(displayConflicts);
                    pair.push_back(m);
                }
            }
            segments.insert(segments.end(), pair.begin(), pair.end());
        }
    }
    if (segments.size() >= 2) RemoveCoveredSegments(segments);
    if (segments.empty()) return;
    int closed = 0;
    std::vector<int> junctionFlags;
    std::vector<HevKrTopFilletTransition> transitions;
    double referenceLength = -1.0;
    OrderSegments(segments, closed, junctionFlags, transitions, transitionMaximum1, base1NormalDeviation,
                  transitionMaximum2, base2NormalDeviation, referenceLength, nullptr, nullptr, nullptr);
    // Tested again after the ordering because front() below needs at least one segment.
    if (segments.empty()) return;

    // ---- merging into a few pieces
    if (!keepSegments) {
        // The callback joins before it erases, since Join reads the neighbour. It leaves
        // junctionFlags to PlanSpineMerges, which drops the flag itself; erasing it here too would
        // lose two flags for one join.
        PlanSpineMerges(junctionFlags, static_cast<int>(segments.size()), closed, [&](int k) {
            segments[size_t(k)]->Join(segments[size_t(k + 1)].Get(), 0, support1RipMode, support2RipMode);
            segments.erase(segments.begin() + k + 1);
            if (k < static_cast<int>(transitions.size())) transitions.erase(transitions.begin() + k);
        });
    }

    // ---- one curve per piece
    bool startActive = startBoundaryActive, endActive = endBoundaryActive;
    // If the first segment runs backwards, the chain begins at the other boundary, so the two
    // settings change places.
    if (segments.front()->GetOrientation() == -1) std::swap(startActive, endActive);
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    for (int k = 0; k < static_cast<int>(segments.size()); ++k) {
        HevKrTopFilletSegment310* segment = segments[size_t(k)].Get();
        const bool open = closed == 0;
        bool startFree = open && k == 0 && startActive;
        // Clearing startActive as well matters if this piece is dropped below: the next piece then
        // becomes k = 0 and must not get a free start either.
        if (startFree && segment->IsTwistedAtStart()) startFree = startActive = false;
        const int last = static_cast<int>(segments.size()) - 1;
        bool endFree = open && k == last && endActive;
        if (endFree && segment->IsTwistedAtEnd()) endFree = endActive = false;
        std::vector<double> points, parameters;
        double startTangent[3] = {0, 0, 0}, endTangent[3] = {0, 0, 0};
        segment->BuildSectionData(startFree, endFree, points, parameters, startTangent, endTangent);
        // A piece running against its fillet lists falling parameters: read
        // mirrored. Parameters that still fall say the piece turned back: it
        // gives no curve and leaves the chain. A merged piece lists the
        // section at each of its inner joints twice, once for each segment
        // meeting there, at one parameter: that is no turning back.
        if (segment->GetOrientation() == -1) {
            // Parameters 5, 3, 3, 1 become -5, -3, -3, -1, which rise in the same order as the
            // points, so the points need no reordering.
            for (double& p : parameters) p = -p;
        }
        // Comparing the ends rejects a list of equal parameters, which the step-by-step test alone
        // would let through because it accepts equal neighbours.
        bool rising = parameters.size() >= 4 && parameters.back() > parameters.front();
        for (size_t i = 1; i < parameters.size() && rising; ++i) rising = parameters[i] >= parameters[i - 1];
        if (!rising) {
            if (k < static_cast<int>(junctionFlags.size())) junctionFlags.erase(junctionFlags.begin() + k);
            segments.erase(segments.begin() + k);
            // The following piece has moved into this index, so k steps back to let the loop visit
            // it.
            --k;
            continue;
        }
        const int samples = static_cast<int>(parameters.size());
        HevKrRefPtr<KrxNurbsMonoForm> best, taken;
        int controlCheck = 1;
        bool relax = false;
        // Up to three fits, each judged by its control points. With radius 2 the tolerance is 2,
        // then 100 if the first curve fails, then 2 again with the skip check value at 0, this
        // last one only when parameterCorrection is at least 1.
        for (int attempt = 0; attempt < 3 && !taken; ++attempt) {
            const KrxKnotVector knots(4, parameters.front(), parameters.back(), 0.001);
            KrxMonoFormFitting fitting(knots, 3, 1, samples, parameters, points,
                                       config ? config->GetFirst() : 1);
            fitting.SetSmoothing(50.0, 0, 4);
            fitting.SetEndCondition1(startTangent, endTangent);
            fitting.SetSkipCheck(static_cast<unsigned char>(controlCheck));
            fitting.SetParameterCorrectionMode(1);
            const double tolerance = relax ? 50.0 * radius : radius;
            fitting.FitToTolerance(tolerance, nullptr, nullptr, nullptr, nullptr, 0, 0, kHevKrFilletHalfDegree, 0.1, 0,
                                   true);
            HevKrRefPtr<KrxNurbsMonoForm> curve;
            fitting.GetResult(curve);
            if (!curve) break;
            int reversals = 0;
            if (curve->CheckControlPoints(false, &reversals)) {
                taken = curve;
            } else if (attempt == 0) {
                best = curve;
                relax = true;
            } else if (attempt == 1 && parameterCorrection >= 1) {
                controlCheck = 0;
                relax = false;
            } else {
                // When no try passes, the first curve is taken, as it was fitted to the tighter
                // tolerance than the relaxed second one.
                taken = best ? best : curve;
            }
        }
        if (taken) curves.push_back(HevKrRefPtr<KrxCurve>(taken));
    }
    if (curves.empty()) return;

    // ---- neighbouring curves meet with a common tangent; the end that
    // bends more is moved
    const int count = static_cast<int>(curves.size());
    // Three curves of a closed chain give the pairs 0-1, 1-2 and 2-0, an open chain only the first
    // two. The count > 1 test keeps a single closed curve from being matched to itself.
    const int pairs = closed ? count : count - 1;
    for (int k = 0; k < pairs && count > 1; ++k) {
        HevKrRefPtr<KrxCurve>& a = curves[size_t(k)];
        HevKrRefPtr<KrxCurve>& b = curves[size_t((k + 1) % count)];
        auto* fa = dynamic_cast<KrxNurbsMonoForm*>(a.Get());
        auto* fb = dynamic_cast<KrxNurbsMonoForm*>(b.Get());
        if (fa == nullptr || fb == nullptr) continue;
        const double ka = std::fabs(fa->CurvatureAt(fa->GetEndParameter(), 0));
        const double kb = std::fabs(fb->CurvatureAt(fb->GetStartParameter(), 0));
        double p[3], d[3];
        Krx3DVector bend;
        // The flatter curve supplies the point and tangent, and on equal curvature the earlier
        // curve is moved. With ka 0.5 and kb 0.1, the start of b stays and the end of a is fitted
        // to it.
        if (kb <= ka) {
            fb->Evaluate(fb->GetStartParameter(), p, d);
            // MatchCurveStart works on a start, so a is reversed to bring its end there and turned
            // back afterwards. Reversed, it leaves the joint against the chain, hence the negated
            // tangent: (1,0,0) is passed as (-1,0,0).
            a->Reverse();
            MatchCurveStart(1, -1, a, Krx3DPoint(p), bend, Krx3DVector(-d[0], -d[1], -d[2]), 0.0, 0.0, false, true);
            a->Reverse();
        } else {
            fa->Evaluate(fa->GetEndParameter(), p, d);
            MatchCurveStart(1, -1, b, Krx3DPoint(p), bend, Krx3DVector(d[0], d[1], d[2]), 0.0, 0.0, false, true);
        }
    }

    // The wire is made only after the matching, so it takes the adjusted curves, and it is
    // parametrised before the caller gets it.
    HevKrRefPtr<KrxWire> wire = HevKrMakeRef<KrxWire>(curves);
    wire->BuildFullParametrisation(false, true);
    spine = wire;
}
