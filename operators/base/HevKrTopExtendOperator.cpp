/*
 * Grows strips of new surface outward from a support along a boundary curve and joins them into
 * one result. The setters only store inputs and tolerances; a run cuts the boundary into segments,
 * orients them as a chain, merges neighbours, samples and fits one strip per segment, slips corner
 * patches between them, evens out neighbouring patches, then builds oriented bodies and joins
 * them. The segment lists, directions and joint lists are parallel and indexed by chain position,
 * so they must be changed together. In a strip, U runs along the boundary and V across it, and the
 * pair matching relies on that. Inputs and extension must be set before the run.
 */
#include "operators/base/HevKrTopExtendOperator.h"

#include "framework/HevKrConfig.h"
#include "kernel/continuity/KrxNDiParsC0ToG1.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "operators/base/HevKrExtendPieces.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>

namespace {

// Floor for the assembly tolerance in both setters: a ratio of 2 with an approximation tolerance
// of 0.002 would give 0.004, which is raised to 0.01.
constexpr double kMinAssemblyTolerance = 0.01;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

HevKrTopExtendOperator::HevKrTopExtendOperator(HevKrConfig* config) : m_config(config) {}

HevKrTopExtendOperator::~HevKrTopExtendOperator() = default;

void HevKrTopExtendOperator::SetConfig(HevKrConfig* config) { m_config = config; }

void HevKrTopExtendOperator::SetInputs(HevKrTopObject* boundaryCurve, HevKrTopObject* support) {
    m_boundaryCurve = boundaryCurve;
    m_support = support;
}

// The length is stored unchecked; a run with a length that is not finite or not positive produces
// no patches.
void HevKrTopExtendOperator::SetExtension(int mode, double length, int matchFlag) {
    m_extensionMode = mode;
    m_extensionLength = length;
    m_matchFlag = matchFlag;
}

void HevKrTopExtendOperator::SetJournal(HevKrJournal* journal) {
    if (m_journal.Get() != journal) {
        m_journal = journal;
    }
}

// The ratio has to be taken before the approximation tolerance is overwritten below. With the
// defaults, 0.01 / 0.01 gives 1, so a new approximation tolerance of 0.05 yields an assembly
// tolerance of 0.05. An old approximation tolerance under 0.001 is not divided by; 2.0 is used
// instead.
void HevKrTopExtendOperator::SetParameters(int order, int orderMode, double approximationTolerance,
                                           double smoothingFactor, int parametrisation, double segmentTolerance,
                                           double normalTolerance, double secondNormalTolerance,
                                           int parameterCorrection) {
    // The assembly tolerance keeps its ratio to the approximation tolerance.
    const double ratio =
        m_approximationTolerance >= 0.001 ? m_assemblyTolerance / m_approximationTolerance : 2.0;
    m_order = order;
    m_orderMode = orderMode;
    m_approximationTolerance = approximationTolerance;
    m_smoothingFactor = smoothingFactor;
    m_parametrisation = parametrisation;
    m_segmentTolerance = segmentTolerance;
    m_normalTolerance = normalTolerance;
    m_secondNormalTolerance = secondNormalTolerance;
    m_parameterCorrection = parameterCorrection;
    m_assemblyTolerance = std::max(kMinAssemblyTolerance, ratio * m_approximationTolerance);
}

// Uses the approximation tolerance stored at the time of the call. A later SetParameters rescales
// from the value after the floor: ratio 0.5 at 0.01 gives 0.005, is stored as 0.01, and from then
// on counts as ratio 1.
double HevKrTopExtendOperator::SetTolerances(double ratio, double positionTolerance, double spare1, double spare2) {
    m_assemblyTolerance = std::max(kMinAssemblyTolerance, ratio * m_approximationTolerance);
    m_positionTolerance = positionTolerance;
    m_spare1 = spare1;
    m_spare2 = spare2;
    return m_assemblyTolerance;
}

namespace {

// Point and tangent of a segment's parameter-space curve on its surface.
bool SegmentPoint(const KrxNurbsPCurve& curve, double t, Krx3DPoint& point, Krx3DVector& tangent) {
    // The outputs are written only when both the curve and the surface exist and the curve yields
    // two coordinates; on false, the caller's point and tangent keep what they held.
    KrxNurbsMonoForm* c = curve.GetParameterCurvePtr();
    KrxNurbsDiPar* s = curve.GetSurfacePtr();
    if (c == nullptr || s == nullptr) return false;
    std::vector<double> P, D;
    c->EvaluateForms(t, P, D);
    if (P.size() < 2 || D.size() < 2) return false;
    const double uv[2] = {P[0], P[1]};
    Krx3DVector su, sv;
    s->EvaluatePointTo(uv, point);
    s->EvaluateFirstTo(uv, su, sv);
    // Chain rule: the space tangent combines the surface's partial derivatives with the parameter
    // curve's derivative. Where the curve runs along constant u, D is (0, d) and the tangent is d
    // times sv.
    tangent = su * D[0] + sv * D[1];
    return true;
}

// Gap and normal angle along the edge where the first patch's U end meets
// the second's U start, at matching fractions of their V domains; false when
// the two do not meet there within the tolerance.
bool MeasurePairDeviation(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second, double tolerance, double& gap,
                          double& angle) {
    double a0 = 0.0, a1 = 0.0, av0 = 0.0, av1 = 0.0, b0 = 0.0, b1 = 0.0, bv0 = 0.0, bv1 = 0.0;
    first.GetDomain(a0, a1, av0, av1);
    second.GetDomain(b0, b1, bv0, bv1);
    gap = 0.0;
    angle = 0.0;
    constexpr int kSamples = 11;
    for (int i = 0; i < kSamples; ++i) {
        const double f = static_cast<double>(i) / (kSamples - 1);
        // Both patches are sampled at the same fraction of their own V range, not at the same V
        // value. With ranges 0 to 2 and 0 to 10, fraction 0.5 compares v = 1 with v = 5.
        const double ua[2] = {a1, av0 + f * (av1 - av0)};
        const double ub[2] = {b0, bv0 + f * (bv1 - bv0)};
        Krx3DPoint pa, pb;
        Krx3DVector na, nb;
        first.EvaluatePointTo(ua, pa);
        second.EvaluatePointTo(ub, pb);
        // Only the two end samples decide whether the patches meet; gaps in between merely raise
        // the maximum. The negated comparison also turns away a distance that is not a number.
        if ((i == 0 || i == kSamples - 1) && !(pa.DistanceTo(pb) < tolerance)) return false;
        first.EvaluateNormal(ua, na);
        second.EvaluateNormal(ub, nb);
        gap = std::max(gap, pa.DistanceTo(pb));
        // A zero normal, as at a degenerate point, has no direction, so that sample adds nothing
        // to the angle.
        if (na.Length() > 0.0 && nb.Length() > 0.0) angle = std::max(angle, std::fabs(na.AngleTo(nb)));
    }
    return true;
}

// One strip or corner patch waiting to be matched and turned into a body. The directions are the
// extension directions at its two ends in chain order, and the segment numbers index the merged
// segment lists. A previousSegment of 0 or more marks a corner patch.
struct ExtendPatch {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    Krx3DVector startDirection, endDirection;
    int segment = -1;
    // A corner patch: the segment before it.
    int previousSegment = -1;
};

}  // namespace

// Rebuilds the directions and joint lists from scratch. Joint k lies between segments k and k + 1,
// an indexing that MergeSegments and Run depend on. A single segment gets direction 1, no joints,
// and is not tested for closure.
void HevKrTopExtendOperator::PrepareExtendSegments() {
    m_directions.clear();
    m_closed = 0;
    m_jointDistances.clear();
    m_jointAngles.clear();
    CollectExtendSegments(m_boundaryCurve.Get(), m_support.Get(), m_segments);
    const std::size_t n = m_segments.curves2D.size();
    if (n == 0) return;
    std::vector<Krx3DPoint> starts(n), ends(n);
    std::vector<Krx3DVector> startTangents(n), endTangents(n);
    for (std::size_t i = 0; i < n; ++i) {
        const KrxNurbsPCurve& c = *m_segments.curves2D[i];
        const KrxNurbsMonoForm* pc = c.GetParameterCurvePtr();
        SegmentPoint(c, pc->GetStartParameter(), starts[i], startTangents[i]);
        SegmentPoint(c, pc->GetEndParameter(), ends[i], endTangents[i]);
    }
    m_directions.assign(n, 1);
    if (n < 2) return;
    // The first segment's direction from its nearest ends to the second.
    const double ee = ends[0].DistanceTo(ends[1]), es = ends[0].DistanceTo(starts[1]);
    const double ss = starts[0].DistanceTo(starts[1]), se = starts[0].DistanceTo(ends[1]);
    // The first segment runs forward when its end, not its start, is nearest to the second
    // segment. For pieces from 0 to 10 and 10 to 20, es is 0 and ss is 10, so it is forward;
    // stored from 10 to 0 instead, es is 10 and ss is 0, giving -1.
    const bool forward = (ee < es && ee < ss && ee < se) || (es < ss && es <= se);
    m_directions[0] = forward ? 1 : -1;
    // These helpers read a segment in chain order. For direction -1 they swap its ends and negate
    // the tangents, so two smoothly joined segments give an angle near 0 and not near pi.
    auto farEnd = [&](std::size_t i) { return m_directions[i] > 0 ? ends[i] : starts[i]; };
    auto nearEnd = [&](std::size_t i) { return m_directions[i] > 0 ? starts[i] : ends[i]; };
    auto outTangent = [&](std::size_t i) { return m_directions[i] > 0 ? endTangents[i] : startTangents[i] * -1.0; };
    auto inTangent = [&](std::size_t i) { return m_directions[i] > 0 ? startTangents[i] : endTangents[i] * -1.0; };
    auto recordJoint = [&](std::size_t a, std::size_t b) {
        m_jointDistances.push_back(farEnd(a).DistanceTo(nearEnd(b)));
        const Krx3DVector t1 = outTangent(a), t2 = inTangent(b);
        const double angle = t1.Length() > 0.0 && t2.Length() > 0.0 ? std::fabs(t1.AngleTo(t2)) : 0.0;
        m_jointAngles.push_back(angle);
        m_jointAngle = std::max(m_jointAngle, angle);
    };
    for (std::size_t i = 1; i < n; ++i) {
        const Krx3DPoint running = farEnd(i - 1);
        // Each further segment starts at whichever end is closer to the chain's current end, so
        // the directions must be settled in ascending order. A tie gives -1.
        m_directions[i] = starts[i].DistanceTo(running) < ends[i].DistanceTo(running) ? 1 : -1;
        recordJoint(i - 1, i);
    }
    // A closed chain gets one extra joint, from the last segment back to the first, stored last.
    // It therefore has as many joints as segments, and an open chain has one fewer.
    if (nearEnd(0).DistanceTo(farEnd(n - 1)) < m_positionTolerance) {
        m_closed = 1;
        recordJoint(n - 1, 0);
    }
}

// After a successful merge the index stays where it is, so the grown segment is tried against its
// new neighbour and a whole run can collapse into one. The joint between the last and the first
// segment of a closed chain is not tried.
void HevKrTopExtendOperator::MergeSegments() {
    for (std::size_t i = 0; i + 1 < m_segments.curves2D.size();) {
        const std::size_t j = i + 1;
        const HevKrRefPtr<KrxNurbsPCurve>& first = m_segments.curves2D[i];
        const HevKrRefPtr<KrxNurbsPCurve>& second = m_segments.curves2D[j];
        int sideA = 0, sideB = 0;
        bool startA = true, startB = true;
        if (first) HevKrExtendBoundarySide(*first, sideA, startA);
        if (second) HevKrExtendBoundarySide(*second, sideB, startB);
        if (!first || !second || first->GetParameterCurvePtr() == nullptr || second->GetParameterCurvePtr() == nullptr ||
            !HevKrExtendSameFace(m_segments.faces[i], m_segments.faces[j]) || sideA != sideB || startA != startB) {
            ++i;
            continue;
        }
        // Reversal and order elevation work on local copies, so a failed join leaves the stored
        // segments as they were. Both copies are turned into chain order first, so that the end of
        // one faces the start of the other.
        KrxNurbsMonoForm a(*first->GetParameterCurvePtr());
        KrxNurbsMonoForm b(*second->GetParameterCurvePtr());
        if (m_directions[i] < 0) a.Reverse();
        if (m_directions[j] < 0) b.Reverse();
        // Both curves are brought to the higher of the two orders before they are joined; the
        // straight-line case below is tested on that common order.
        if (a.GetOrder() < b.GetOrder()) a.ElevateOrder(b.GetOrder() - a.GetOrder());
        if (b.GetOrder() < a.GetOrder()) b.ElevateOrder(a.GetOrder() - b.GetOrder());
        const double angle = i < m_jointAngles.size() ? m_jointAngles[i] : 0.0;
        bool merged = false;
        if (a.GetOrder() == 2 && angle < 0.00872664626 && a.GetNumberOfControlPoints() == 2 &&
            b.GetNumberOfControlPoints() == 2) {
            // One straight piece: the first grows to the second's end.
            std::vector<double> end;
            b.GetControlPoint(0, 1, end);
            std::vector<double> start;
            a.GetControlPoint(0, 0, start);
            // The parameter lengths are added: ranges 0 to 4 and 2 to 5 become 0 to 7. The point
            // between the two lines is dropped, which is acceptable only because the angle test
            // has found them nearly aligned.
            const double a0 = a.GetStartParameter();
            const double length = (a.GetEndParameter() - a0) + (b.GetEndParameter() - b.GetStartParameter());
            KrxNurbsMonoForm grown(std::vector<double>{start[0], start[1], end[0], end[1]},
                                   KrxKnotVector(2, a0, a0 + length, 0.0), 2, 1, false);
            a = grown;
            merged = true;
        } else {
            double junction = 0.0;
            merged = a.Join(b, junction) != 0;
        }
        if (!merged) {
            ++i;
            continue;
        }
        // The merged curve already runs in chain order, so its direction becomes 1 even if both
        // parts were stored reversed.
        m_segments.curves2D[i] = HevKrMakeRef<KrxNurbsPCurve>(a, *m_segments.surfaces[i]);
        m_directions[i] = 1;
        auto eraseAt = [](auto& list, std::size_t k) {
            if (k < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
        };
        eraseAt(m_segments.curves2D, j);
        eraseAt(m_segments.surfaces, j);
        eraseAt(m_segments.faces, j);
        eraseAt(m_segments.sources, j);
        eraseAt(m_segments.first, j);
        eraseAt(m_segments.second, j);
        eraseAt(m_directions, j);
        // The joint lists lose entry i, while the segment lists lose entry j. When segments 0 and
        // 1 of three merge, joint 0 disappears and the old joint 1 moves to index 0, between the
        // merged segment and the last one.
        eraseAt(m_jointDistances, i);
        eraseAt(m_jointAngles, i);
    }
}

bool HevKrTopExtendOperator::Run(int& status) {
    // The previous result is dropped before any check, so a run that fails early leaves a null
    // result behind.
    status = 0;
    m_result.Reset();
    if (!m_support || !m_boundaryCurve) {
        return false;
    }
    auto* supportBody = dynamic_cast<HevKrTopBody*>(m_support.Get());
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(m_support.Get());
    // Merging needs the directions and joint angles that the preparation records, and the side
    // list further down is sized from the merged segments.
    PrepareExtendSegments();
    MergeSegments();

    std::vector<ExtendPatch> patches;
    // A length or a tolerance that is not a positive number extends nothing.
    const bool usableLength = std::isfinite(m_extensionLength) && m_extensionLength > 0.0 &&
                              std::isfinite(m_approximationTolerance) && m_approximationTolerance > 0.0 &&
                              std::isfinite(m_smoothingFactor);
    const HevKrRefPtr<HevKrConfig> config = m_config;
    std::vector<HevKrExtendPieceSide> sides(m_segments.curves2D.size());
    // Adds a corner patch between two segments on different sides of one
    // face whose ends meet.
    auto addCorner = [&](std::size_t before, std::size_t after) {
        const HevKrExtendPieceSide& a = sides[before];
        const HevKrExtendPieceSide& b = sides[after];
        // Segments on the same side need no corner, because their strips already share an edge
        // direction. The negated distance test also refuses a gap that is not a number.
        if (!a.valid || !b.valid || a.side == b.side || !HevKrExtendSameFace(m_segments.faces[before], m_segments.faces[after]) ||
            !(a.lastPoint.DistanceTo(b.firstPoint) < m_positionTolerance) || !m_segments.surfaces[after]) {
            return;
        }
        ExtendPatch corner;
        corner.surface = HevKrExtendCornerSurface(*m_segments.surfaces[after], a, b, m_extensionMode);
        if (!corner.surface) return;
        corner.segment = static_cast<int>(after);
        corner.previousSegment = static_cast<int>(before);
        corner.startDirection = a.lastDirection;
        corner.endDirection = b.firstDirection;
        const KrxKnotVector& ku = corner.surface->GetKnotVectorU();
        const KrxKnotVector& kv = corner.surface->GetKnotVectorV();
        // Only one direction of a corner patch enters the statistics: the one with more control
        // points, with U taken on a tie.
        const KrxKnotVector& richer = ku.GetNumberOfControlPoints() >= kv.GetNumberOfControlPoints() ? ku : kv;
        m_spans += richer.GetNumberOfKnots() - 1;
        m_controlPoints += richer.GetNumberOfControlPoints();
        ++m_patches;
        patches.push_back(corner);
    };
    for (std::size_t i = 0; usableLength && i < m_segments.curves2D.size(); ++i) {
        const HevKrRefPtr<KrxNurbsPCurve>& segment = m_segments.curves2D[i];
        const HevKrRefPtr<KrxNurbsDiPar>& surface = m_segments.surfaces[i];
        if (!segment || !surface || segment->GetParameterCurvePtr() == nullptr) continue;
        const KrxNurbsMonoForm& curve2D = *segment->GetParameterCurvePtr();
        int side = 0;
        bool atStart = true;
        HevKrExtendBoundarySide(*segment, side, atStart);
        // Along the boundary: v when u is constant, else u.
        const KrxKnotVector& alongKnots = side == 0 ? surface->GetKnotVectorV() : surface->GetKnotVectorU();
        std::vector<double> samples;
        alongKnots.GetSampleParameters(samples, curve2D.GetNumberOfControlPoints() > 4 ? 2 : 1, true, 0, 0);
        if (samples.size() < 2) continue;
        // The samples lie in the surface's parameter range along the boundary, so a copy is mapped
        // to the curve's own range. For a segment of direction -1 it is then reversed, for example
        // 2, 4, 6 to 6, 4, 2, so rows and side data follow the chain.
        std::vector<double> onCurve = samples;
        if (!RescaleParameterVector(onCurve, curve2D.GetStartParameter(), curve2D.GetEndParameter())) continue;
        if (m_directions[i] < 0) std::reverse(onCurve.begin(), onCurve.end());

        HevKrExtendRows rows;
        if (!HevKrSampleExtendRows(curve2D, *surface, onCurve, side, atStart, m_extensionLength, m_extensionMode,
                                   sides[i], rows)) {
            continue;
        }
        ExtendPatch patch;
        patch.segment = static_cast<int>(i);
        patch.startDirection = sides[i].firstDirection;
        patch.endDirection = sides[i].lastDirection;
        // The corner goes in before this segment's strip is appended, which keeps the patches in
        // chain order: strip, corner, strip. It needs the side data of both segments, so it must
        // follow the sampling above. The corner stays even if the strip's fit fails afterwards.
        if (i > 0) addCorner(i - 1, i);
        std::vector<double>& rowParameters = rows.parameters;
        if (!RescaleParameterVector(rowParameters, alongKnots.GetFirstKnot(), alongKnots.GetLastKnot())) continue;
        // The first row's knots and point count stand for all rows, so the rows have to agree on
        // both. The fit treats the rows' control points as its data: nine rows of four points make
        // a grid of 36, fitted along the boundary while the cross knots are kept.
        const KrxKnotVector crossKnots(rows.rows.front()->GetKnotVectorConst());
        const int crossCount = rows.rows.front()->GetNumberOfControlPoints();
        const std::vector<double> points = rows.ControlPoints();
        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, alongKnots, crossKnots, 3, crossCount, static_cast<int>(rows.rows.size()),
                           rowParameters, points, &config);
        if (!fitting) continue;
        // Along a boundary of order 3 the smoothing is capped at 0.001, so the default factor 0.5
        // applies in full only to other orders.
        fitting->SetSmoothing(alongKnots.GetOrder() == 3 ? std::min(m_smoothingFactor, 0.001) : m_smoothingFactor, 0,
                              4);
        fitting->SetParameterCorrectionMode(m_parameterCorrection);
        if (!fitting->FitSurface(m_approximationTolerance, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0,
                                 0.00872664626, 0.1, 0.0, 1)) {
            continue;
        }
        double deviation1 = -1.0, deviation2 = -1.0;
        fitting->GetResultSurface(patch.surface, &deviation1, &deviation2);
        if (!patch.surface) continue;
        m_fitDeviation1 = std::max(m_fitDeviation1, deviation1);
        m_fitDeviation2 = std::max(m_fitDeviation2, deviation2);
        // Plausibility: the cross iso-curves may not be much longer than the
        // extension.
        if (!HevKrExtendCrossPolygonsShort(*patch.surface, m_extensionLength)) continue;
        const KrxKnotVector& kept = patch.surface->GetKnotVectorU();
        m_spans += kept.GetNumberOfKnots() - 1;
        m_controlPoints += kept.GetNumberOfControlPoints();
        ++m_patches;
        patches.push_back(patch);
    }
    // The closing corner waits until the loop has filled the sides of both the last and the first
    // segment. Appended at the end, it sits between them when the pairs wrap around.
    if (m_closed && sides.size() >= 2) addCorner(sides.size() - 1, 0);

    // Direction statistic: neighbouring extension directions should be
    // parallel (or opposite).
    if (!patches.empty()) m_directionDeviation = 0.0;
    // Four patches give three neighbouring pairs on an open chain and four on a closed one, where
    // the last patch is paired with the first.
    const std::size_t pairCount = patches.size() < 2 ? 0 : (m_closed ? patches.size() : patches.size() - 1);
    for (std::size_t k = 0; k < pairCount; ++k) {
        const ExtendPatch& a = patches[k];
        const ExtendPatch& b = patches[(k + 1) % patches.size()];
        const double angle = std::fabs(a.endDirection.AngleTo(b.startDirection));
        // Opposite directions count as parallel: an angle of 3.10 is about 0.04 away from pi and
        // contributes 0.04.
        m_directionDeviation = std::max(m_directionDeviation, std::min(angle, std::fabs(angle - kPi)));
    }

    // Tangent continuity between neighbours that meet along the first's U
    // end and the second's U start (consecutive strips); the pairs are
    // measured before and after, and the largest remaining deviations kept.
    if (patches.size() >= 2) {
        m_g1Angle = 0.0;
        m_g1Position = 0.0;
        HevKrRefPtr<KrxNDiParsC0ToG1> g1;
        CreateNDiParsC0ToG1(g1, m_config, m_normalTolerance, m_secondNormalTolerance, 3);
        for (std::size_t k = 0; k < pairCount; ++k) {
            ExtendPatch& a = patches[k];
            ExtendPatch& b = patches[(k + 1) % patches.size()];
            double gap = 0.0, angle = 0.0;
            if (!MeasurePairDeviation(*a.surface, *b.surface, m_positionTolerance, gap, angle)) continue;
            // The boundary's own joint between the two segments.
            double jointGap = 0.0, jointAngle = 0.0;
            // The joint after a segment describes a pair only when both patches are strips. With a
            // corner patch involved both values stay 0, so the match test treats the boundary
            // there as smooth and gapless.
            if (a.previousSegment < 0 && b.previousSegment < 0 && a.segment >= 0 &&
                static_cast<std::size_t>(a.segment) < m_jointAngles.size()) {
                jointGap = m_jointDistances[static_cast<std::size_t>(a.segment)];
                jointAngle = m_jointAngles[static_cast<std::size_t>(a.segment)];
            }
            // A crease is smoothed only where the boundary itself is smooth and matching is
            // switched on; a boundary joint of 0.3 keeps its crease. A gap above 0.001 that the
            // boundary does not have is treated even with the match flag at 0.
            const bool match = (angle > m_normalTolerance && jointAngle < m_normalTolerance && m_matchFlag > 0) ||
                               (gap > 0.001 && jointGap < 0.001);
            if (match && g1) {
                // The matching runs on copies, so a rejected result leaves both patches unchanged.
                // Their orders across the boundary are made equal first: orders 4 and 6 raise the
                // first patch by 2.
                KrxNurbsDiPar first(*a.surface), second(*b.surface);
                const int orderA = first.GetKnotVectorV().GetOrder(), orderB = second.GetKnotVectorV().GetOrder();
                if (orderA < orderB) first.ElevateOrderV(orderB - orderA);
                if (orderB < orderA) second.ElevateOrderV(orderA - orderB);
                int flag = 1;
                double newGap = gap;
                const double newAngle = g1->MakePairG1(flag, first, second, 0, &newGap);
                // All three conditions must hold for a rejection. With a tolerance of 0.0087 and
                // an old angle of 0.05, a new angle of 0.045 is refused only if the gap also grew
                // by more than 0.001, while 0.03 passes whatever the gap. A negative or non-finite
                // angle is refused separately.
                const bool worse = newAngle > m_normalTolerance && newAngle > 0.8 * angle && newGap > gap + 0.001;
                if (!worse && std::isfinite(newAngle) && newAngle >= 0.0) {
                    *a.surface = first;
                    *b.surface = second;
                    MeasurePairDeviation(*a.surface, *b.surface, m_positionTolerance, gap, angle);
                }
            }
            m_g1Angle = std::max(m_g1Angle, angle);
            m_g1Position = std::max(m_g1Position, gap);
        }
    }

    // Bodies oriented like the support, recorded in the journal.
    std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
    for (const ExtendPatch& patch : patches) {
        if (!factory) break;
        int sense = 1;
        if (supportBody != nullptr) {
            double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
            patch.surface->GetDomain(u0, u1, v0, v1);
            // The patch corner closest to the support decides the orientation, because farther out
            // the nearest support point may lie on an unrelated face. With corner distances 0, 10,
            // 0 and 10 the first one decides, and later ties do not replace it.
            double nearest = 1e300;
            for (const std::pair<double, double>& corner :
                 {std::make_pair(u0, v0), std::make_pair(u1, v0), std::make_pair(u0, v1), std::make_pair(u1, v1)}) {
                const double uv[2] = {corner.first, corner.second};
                Krx3DPoint p;
                Krx3DVector normal;
                patch.surface->EvaluatePointTo(uv, p);
                patch.surface->EvaluateNormal(uv, normal);
                Krx3DPoint foot;
                Krx3DVector supportNormal(0.0, 0.0, 0.0);
                const double d = supportBody->ClosestPoint(p, &foot, &supportNormal, 0.0);
                if (d >= 0.0 && d < nearest) {
                    nearest = d;
                    // Opposed normals flip the body, and perpendicular ones keep sense 1. If the
                    // support is not a body, or no corner finds a foot, the sense also stays 1.
                    sense = supportNormal.Dot(normal) < 0.0 ? -1 : 1;
                }
            }
        }
        HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(m_config.Get(), patch.surface, sense);
        if (!body) continue;
        if (m_journal) {
            std::vector<HevKrRefPtr<HevKrTopObject>> sources;
            // A corner patch names the faces of both its segments as sources; a strip has
            // previousSegment -1 and names just its own.
            for (int source : {patch.previousSegment, patch.segment}) {
                if (source >= 0 && m_segments.faces[source]) sources.push_back(m_segments.faces[source]);
            }
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFaces(faces);
            HevKrRefPtr<HevKrTopObject> target =
                faces.size() == 1 ? HevKrRefPtr<HevKrTopObject>(faces.front()) : HevKrRefPtr<HevKrTopObject>(body);
            // The face, or the whole body if it does not have exactly one face, is recorded under
            // index -1, and the edges are numbered from 1, so a body with four edges uses 1 to 4.
            m_journal->Record(false, sources, {target}, -1);
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            body->GetEdgesWithSenses(edges, 0);
            for (std::size_t j = 0; j < edges.size(); ++j) {
                m_journal->Record(false, sources, {HevKrRefPtr<HevKrTopObject>(edges[j])}, static_cast<int>(j) + 1);
            }
        }
        bodies.push_back(HevKrRefPtr<HevKrTopObject>(body));
    }

    // The support joins the result only when it is to be kept; otherwise a null handle is passed.
    // The run's success depends solely on whether this join returns an object.
    m_result = HevKrJoinExtendBodies(bodies, m_keepSupport > 0 ? m_support : HevKrRefPtr<HevKrTopObject>(),
                                     m_journal.Get(), m_assemblyTolerance);
    return static_cast<bool>(m_result);
}

// The fit and continuity figures start at -1, meaning not yet measured: the fit values need a
// fitted strip, and the continuity values a run with at least two patches.
void HevKrTopExtendOperator::GetStatistics(double& fitDeviation1, double& fitDeviation2, double& g1Angle,
                                           double& g1Position, int& patches, int& spans, int& controlPoints,
                                           int& failedNetChecks, double& jointAngle,
                                           double& directionDeviation) const {
    fitDeviation1 = m_fitDeviation1;
    fitDeviation2 = m_fitDeviation2;
    g1Angle = m_g1Angle;
    g1Position = m_g1Position;
    patches = m_patches;
    spans = m_spans;
    controlPoints = m_controlPoints;
    failedNetChecks = m_failedNetChecks;
    jointAngle = m_jointAngle;
    directionDeviation = m_directionDeviation;
}

HevKrRefPtr<HevKrTopExtendOperator>& CreateTopExtendOperator(HevKrRefPtr<HevKrTopExtendOperator>& holder,
                                                            HevKrConfig* config) {
    // The holder receives the derived operator, so a virtual Run through it reaches the override
    // and not the base version above.
    holder = HevKrRefPtr<HevKrTopExtendOperator>::Adopt(new HevKrTopExtendOperator310(config));
    return holder;
}
