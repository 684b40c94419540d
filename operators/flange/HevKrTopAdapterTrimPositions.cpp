/*
 * Turns a pair of trim parameters on a fillet strip into cut positions in space. Each parameter is
 * a fraction from 0 to 1 of one of the strip's two side wires. The strip comes from the operator's
 * matching working element or from a fresh extraction, and both answer the same cross-section
 * query. Each selected wire is then handled on its own: its parameter may be moved, and the
 * section there gives end points, normals and directions. A last step compares the two wires to
 * choose a junction fraction and a segment index for each.
 */
#include "operators/flange/HevKrTopAdapterOperator.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "operators/segments/HevKrExtractGeometry.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <cmath>
#include <memory>

namespace {

// What one trim wire gives for its position.
struct AdapterWirePosition {
    bool done = false;
    double parameter = 0.0;
    double length = 0.0;
    int curveCount = 0;
    int segment = 0;
    // The bounds of the wire curve that holds the position, as fractions of the whole wire like
    // `parameter`, so the two can be compared directly.
    double below = 0.0;
    double above = 0.0;
    // 1 when the position sits on the start junction of its curve, 2 on the end junction, 0 in
    // between.
    int junctionCode = 0;
};

Krx3DPoint AdapterPoint(const double* p) { return Krx3DPoint(p[0], p[1], p[2]); }
Krx3DVector AdapterVector(const double* v) { return Krx3DVector(v[0], v[1], v[2]); }

}  // namespace

// Both parameters are read and written back in place, so a caller sees the moved or snapped value.
// A wire that is skipped leaves its parameter alone and contributes zeros to the final comparison.
// Apart from the trim edges, outputs are not cleared here: what no wire supplies keeps the value
// it had in `out`.
int HevKrTopAdapterOperator::ComputeTrimPositions(const ObjectRef& fillet, const ObjectRef& reference,
                                                  double& parameter1, double& parameter2, int wireSelector,
                                                  int snapMode, double snappingTolerance, int orientationSign,
                                                  int directionSwitch1, int directionSwitch2, bool swapUV,
                                                  TrimPositionOutputs& out, int /*evaluationIndex*/,
                                                  const Krx3DPoint* target, bool forceExtraction) {
    const auto* filletBody = dynamic_cast<const HevKrTopBody*>(fillet.Get());
    if (filletBody == nullptr) {
        return 0;
    }
    // A body of this kind has no side wires to cut: its own end points and middle are the answer,
    // and the parameters stay as given.
    if (filletBody->GetDimensionKind() == 1) {
        Krx3DVector unused;
        filletBody->GetEndPoints(out.firstNearEnd, out.secondNearEnd);
        filletBody->GetMidPoint(out.point, unused);
        out.segmentIndex1 = 0;
        out.segmentIndex2 = 0;
        return 0;
    }

    // The strip: the working element of the fillet, or a fresh extraction.
    ElementRef element = FindElement(fillet, reference);
    std::unique_ptr<HevKrExtractGeometry> extraction;
    out.trimEdge1.Reset();
    out.trimEdge2.Reset();
    if (!element || forceExtraction) {
        // Emptied also when an element was found but extraction is forced, because the
        // cross-section query below picks its source by testing `element`.
        element.Reset();
        extraction = std::make_unique<HevKrExtractGeometry>(m_config.Get());
        HevKrRefPtr<HevKrTopBody> body;
        body = fillet;
        extraction->SetBody(body.Get());
        HevKrRefPtr<HevKrTopFace> referenceFace;
        referenceFace = reference;
        extraction->SetReferenceFace(referenceFace.Get(), 1, -1);
        extraction->SetTolerances(m_positionTolerance, m_newNormalTolerance, m_curvatureTolerance,
                                  m_assembleTolerance);
        if (!extraction->IsChainMode()) {
            ObjectList filletFaces;
            CollectFilletFaces(fillet, reference, filletFaces, nullptr, nullptr, false);
            std::vector<HevKrRefPtr<HevKrTopFace>> filter;
            for (const ObjectRef& face : filletFaces) {
                HevKrRefPtr<HevKrTopFace> f;
                f = face;
                if (f) {
                    filter.push_back(f);
                }
            }
            extraction->SetFaceFilter(filter);
        }
        extraction->SetReverseSingle(swapUV);
        // If the extraction fails, both trim edges stay null, the loop below skips both wires and
        // the result is 0.
        if (extraction->Run()) {
            HevKrRefPtr<HevKrTopBody> first, second;
            extraction->GetSideCurves(first, second);
            out.trimEdge1 = ObjectRef(first.Get());
            out.trimEdge2 = ObjectRef(second.Get());
        }
    } else {
        int snap1 = 0, snap2 = 0;
        element->GetTrimEdges(out.trimEdge1, out.trimEdge2, snap1, snap2);
    }
    // Exactly one of `element` and `extraction` is set from here on, so the fallback never meets a
    // null extraction.
    auto crossSection = [&](const Krx3DPoint& at, HevKrRefPtr<KrxNurbsMonoForm>& curve, Krx3DVector& direction,
                            Krx3DPoint& start, Krx3DVector& startNormal, Krx3DPoint& end, Krx3DVector& endNormal,
                            int& index) {
        if (element) {
            return element->GetCrossSection(at, curve, direction, start, startNormal, end, endNormal, index);
        }
        return extraction->GetCrossSection(at, curve, direction, start, startNormal, end, endNormal, index);
    };

    int result = 0;
    AdapterWirePosition positions[2];
    Krx3DPoint pointSum;
    int pointCount = 0;
    for (int i = 0; i < 2; ++i) {
        // Selector 0 handles the first wire only, 1 the second only, and other values handle both.
        if ((i == 0 && wireSelector == 1) || (i == 1 && wireSelector == 0)) {
            continue;
        }
        const ObjectRef& edge = i == 0 ? out.trimEdge1 : out.trimEdge2;
        const auto* edgeBody = dynamic_cast<const HevKrTopBody*>(edge.Get());
        if (edgeBody == nullptr) {
            continue;
        }
        HevKrRefPtr<KrxWire> wire;
        edgeBody->GetOrientedEdgeWire(wire);
        if (!wire || wire->GetCurveCount() == 0 || !wire->BuildFullParametrisation(false, true)) {
            continue;
        }
        double& parameter = i == 0 ? parameter1 : parameter2;
        // A position outside the wire (or not a number) is no position.
        if (!(parameter >= 0.0 && parameter <= 1.0)) {
            continue;
        }
        const double E = wire->GetEndParameter();
        double F = E * parameter;
        // The length guard keeps the division by E meaningful. The closest parameter is clamped to
        // the wire, and a result that is not finite leaves the old position in place.
        if (target && E > 0.001) {
            wire->BuildProjectors(1e-8, false);
            double w = F;
            const double p[3] = {(*target)[0], (*target)[1], (*target)[2]};
            wire->ClosestParameter(p, w);
            if (std::isfinite(w)) {
                F = std::min(std::max(w, 0.0), E);
                parameter = F / E;
                result = 1;
            }
        }
        const int m = wire->GetCurveCount();
        int nearest = 0;
        double nearestDistance = std::fabs(wire->GetJunctionParameter(0) - F);
        // A wire of m curves has m + 1 junctions, both ends included, hence the inclusive bound.
        // On a tie the lower junction wins.
        for (int j = 1; j <= m; ++j) {
            const double d = std::fabs(wire->GetJunctionParameter(j) - F);
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = j;
            }
        }
        out.junctionDistance = nearestDistance;
        // Snap mode 1 concerns the first wire, 2 the second, and a target rules snapping out. The
        // tolerance is a fraction of the wire: with E = 200 and 0.05 the reach is 10, so F = 55
        // snaps to a junction at 60 and the parameter becomes 0.3.
        if (!target && snapMode == i + 1 && E * snappingTolerance > nearestDistance && E > 0.0) {
            F = wire->GetJunctionParameter(nearest);
            parameter = F / E;
            out.junctionDistance = 0.0;
            result = 2;
        }
        double wp[3] = {0.0, 0.0, 0.0};
        wire->Evaluate(F, wp);
        const Krx3DPoint wirePoint = AdapterPoint(wp);
        int curveIndex = 0;
        wire->WireToCurveParameter(F, curveIndex);
        // Keeps both the curve and the junction after it in range, also for a position at the very
        // end of the wire.
        curveIndex = std::min(std::max(curveIndex, 0), m - 1);
        const double start = wire->GetJunctionParameter(curveIndex);
        const double end = wire->GetJunctionParameter(curveIndex + 1);
        AdapterWirePosition& position = positions[i];
        position.done = true;
        position.parameter = parameter;
        position.length = E;
        position.curveCount = m;
        position.below = E > 0.0 ? start / E : 0.0;
        position.above = E > 0.0 ? end / E : 0.0;
        // The 0.001 is measured in wire parameter, not as a fraction. The start is tested first,
        // so it wins on a very short curve.
        position.junctionCode = std::fabs(start - F) < 0.001 ? 1 : (std::fabs(end - F) < 0.001 ? 2 : 0);

        Krx3DPoint curveMiddle;
        wire->GetCurveMidPoint(curveIndex, curveMiddle);
        HevKrRefPtr<KrxNurbsMonoForm> curve;
        Krx3DVector direction, startNormal, endNormal;
        Krx3DPoint startPoint, endPoint;
        int stripIndex = -1;
        // The strip index is looked up at the middle of the wire curve, since the position itself
        // may lie on a junction between two curves. The index found is then handed to the query at
        // the position.
        crossSection(curveMiddle, curve, direction, startPoint, startNormal, endPoint, endNormal, stripIndex);
        position.segment = stripIndex < 0 ? 0 : stripIndex;
        if (stripIndex < 0 ||
            !crossSection(wirePoint, curve, direction, startPoint, startNormal, endPoint, endNormal, stripIndex) ||
            !curve) {
            continue;
        }
        out.normalDirection = direction;
        const double c0 = curve->GetStartParameter(), c1 = curve->GetEndParameter();
        double cp[3], d0[3], d1[3], e0[3];
        curve->Evaluate(0.5 * (c0 + c1), cp);
        pointSum = pointSum + AdapterVector(cp);
        ++pointCount;
        curve->Evaluate(c0, e0, d0);
        Krx3DVector startTangent = AdapterVector(d0);
        curve->Evaluate(c1, e0, d1);
        Krx3DVector endTangent = AdapterVector(d1);
        // The first wire's near end is the start, the second wire's the end.
        const bool startNearer = (startPoint - wirePoint).Length() <= (endPoint - wirePoint).Length();
        // Point, normal and tangent must be swapped together, or the outputs would mix the two
        // ends of the section.
        if ((i == 0 && !startNearer) || (i == 1 && startNearer)) {
            std::swap(startPoint, endPoint);
            std::swap(startNormal, endNormal);
            std::swap(startTangent, endTangent);
        }
        if (i == 0) {
            out.firstNearEnd = startPoint;
            out.firstNearVector = startNormal;
            out.firstFarEnd = endPoint;
            Krx3DVector t = startTangent;
            t.Normalize();
            out.furtherDirection1 = t;
        } else {
            out.secondNearEnd = endPoint;
            out.secondNearVector = endNormal;
            out.secondFarEnd = startPoint;
            Krx3DVector t = endTangent;
            t.Normalize();
            // Negated so that, for a section running from the first wire to the second, both
            // further directions point inward from their wires.
            out.furtherDirection2 = -t;
        }
    }
    if (pointCount > 0) {
        out.point = pointSum * (1.0 / pointCount);
    }
    // Must come before the two switches below, which copy the direction with its final sign.
    if (orientationSign == 1) {
        out.normalDirection = -out.normalDirection;
    }
    if (directionSwitch1 != 1) {
        out.furtherDirection1 = out.normalDirection;
    }
    if (directionSwitch2 != 1) {
        out.furtherDirection2 = out.normalDirection;
    }

    // Nearest-junction fractions and segment indices.
    const AdapterWirePosition& a = positions[0];
    const AdapterWirePosition& b = positions[1];
    int s0 = a.segment, s1 = b.segment;
    const double p0 = a.parameter, p1 = b.parameter;
    auto nearer = [](double lo, double hi, double p) { return std::fabs(lo - p) < std::fabs(hi - p) ? lo : hi; };
    // Both positions lie in the same segment, so each takes the closer bound of its own curve:
    // bounds 0.25 and 0.55 with a parameter of 0.35 give 0.25. A tie takes the upper bound.
    if (s0 == s1) {
        out.firstJunctionFraction = nearer(a.below, a.above, p0);
        out.secondJunctionFraction = nearer(b.below, b.above, p1);
    } else {
        const int m0 = a.curveCount, m1 = b.curveCount;
        // Segments at opposite ends of the numbering may be neighbours across the seam. With
        // segments 0 and 7 of 8 and parameters 0.02 and 0.97, the direct gap is 0.95 but the way
        // across is 0.05, so the direction is turned round.
        const bool wraps = (s0 <= 1 && s1 >= m1 - 2) || (s0 >= m0 - 2 && s1 <= 1);
        bool directionA = s0 > s1;
        if (wraps) {
            const double across = s0 < s1 ? p0 + 1.0 - p1 : p1 + 1.0 - p0;
            if (std::fabs(p0 - p1) > across) {
                directionA = s0 < s1;
            }
        }
        // Each wire takes the bound facing the other's segment: here the first goes down and the
        // second up, and the other branch mirrors this. A position already on that bound counts as
        // belonging to the neighbouring segment, so its index moves by one.
        if (directionA) {
            if (a.junctionCode == 1) {
                s0 = s0 - 1;
            }
            if (b.junctionCode == 2) {
                s1 = s1 + 1;
            }
            out.firstJunctionFraction = a.below;
            out.secondJunctionFraction = b.above;
        } else {
            if (b.junctionCode == 1) {
                s1 = s1 - 1;
            }
            if (a.junctionCode == 2) {
                s0 = s0 + 1;
            }
            out.firstJunctionFraction = a.above;
            out.secondJunctionFraction = b.below;
        }
    }
    out.segmentIndex1 = s0;
    out.segmentIndex2 = s1;
    return result;
}
