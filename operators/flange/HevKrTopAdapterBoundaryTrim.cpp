/*
 * Cuts a body along a boundary curve and keeps one piece, and separately judges whether the end
 * tangents of a blend curve point a sensible way. For the cut, a point and tangent on the boundary
 * are measured against two references; the nearer one supplies the side direction and the middle
 * point from which the pieces are compared, and the piece farther from that point wins. The
 * tangent check builds the blend as given and with tangents reversed, then compares control
 * polygon lengths, because a wrongly directed tangent tends to lengthen the curve.
 */
#include "operators/flange/HevKrTopAdapterOperator.h"

#include "kernel/blends/KrxBlendCrvOperator.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "topology/HevKrTopBody.h"

#include <memory>

namespace {

// The point and tangent at which the boundary tells the trim which side to
// keep: the wire's start, unless the wire closes with a corner there, when a
// point just inside its first curve is taken.
bool AdapterBoundarySidePoint(KrxWire& wire, double positionTolerance, Krx3DPoint& point, Krx3DVector& tangent) {
    // With an angle limit of pi no corner is too sharp, so this asks only whether the ends meet
    // within the position tolerance. The second call narrows the limit to about half a degree; a
    // wire closed here but not there has a corner at its start.
    wire.UpdateClosed(positionTolerance, 3.141592653589793);
    if (wire.IsClosed()) {
        wire.UpdateClosed(positionTolerance, 0.00872664626);
        if (!wire.IsClosed()) {
            HevKrRefPtr<KrxCurve> first;
            wire.GetCurve(first, 0);
            if (!first) {
                return false;
            }
            // Five percent into the parameter range avoids the corner, where the tangent is
            // ambiguous: a range of 2 to 6 gives 2.2. The derivative is passed on without being
            // normalised.
            const double t0 = first->GetStartParameter(), t1 = first->GetEndParameter();
            double p[3], d[3];
            first->Evaluate(t0 + 0.05 * (t1 - t0), p, d);
            point = Krx3DPoint(p[0], p[1], p[2]);
            tangent = Krx3DVector(d[0], d[1], d[2]);
            return true;
        }
    }
    wire.GetStartPointAndTangent(point, &tangent);
    return true;
}

}  // namespace

// Leaves `result` as it was when either object is not a body, the boundary has no curves or no
// side point is found. Once the trim has run, `result` is overwritten, even with an empty
// reference.
void HevKrTopAdapterOperator::TrimBodyAtBoundary(const ObjectRef& body, const ObjectRef& boundary,
                                                 const ObjectRef& firstReference, const ObjectRef& secondReference,
                                                 ObjectRef& result, HevKrJournal* journal) const {
    HevKrRefPtr<HevKrTopBody> trimmed;
    trimmed = body;
    HevKrRefPtr<HevKrTopBody> curve;
    curve = boundary;
    if (!trimmed || !curve) {
        return;
    }
    HevKrRefPtr<KrxWire> wire;
    curve->GetOrientedEdgeWire(wire);
    if (!wire || wire->GetCurveCount() == 0) {
        return;
    }
    Krx3DPoint point;
    Krx3DVector tangent;
    if (!AdapterBoundarySidePoint(*wire, m_positionTolerance, point, tangent)) {
        return;
    }

    // Distances of the side point to both references; a reference that
    // cannot be measured is farther than any measured one.
    auto measure = [&](const ObjectRef& reference, std::unique_ptr<HevKrTopDistMinOperator>& op) {
        HevKrRefPtr<HevKrTopBody> referenceBody;
        referenceBody = reference;
        op = std::make_unique<HevKrTopDistMinOperator>(point, referenceBody, nullptr);
        op->SetOption(true);
        if (!op->Execute()) {
            return -1.0;
        }
        return op->GetDistance();
    };
    std::unique_ptr<HevKrTopDistMinOperator> opA, opB;
    const double dA = measure(firstReference, opA);
    const double dB = measure(secondReference, opB);
    // The nearer reference; a tie (or nothing measured) selects the second.
    bool firstNearer = false;
    // A failed measurement is -1, so the signs are checked before comparing: -1 against 5 would
    // otherwise make the unmeasured first reference look nearer.
    if (dA >= 0.0 && dB >= 0.0) {
        firstNearer = dB > dA;
    } else if (dA >= 0.0) {
        firstNearer = true;
    }
    const ObjectRef& nearer = firstNearer ? firstReference : secondReference;
    HevKrTopDistMinOperator& nearerOp = firstNearer ? *opA : *opB;
    Krx3DVector footFirst, footSecond;
    nearerOp.GetTangentVectors(footFirst, footSecond);
    Krx3DPoint middle;
    if (const auto* nearerBody = dynamic_cast<const HevKrTopBody*>(nearer.Get())) {
        Krx3DVector unused;
        nearerBody->GetMidPoint(middle, unused);
    }
    // Perpendicular to the boundary tangent and to the first tangent vector at the nearer
    // reference; swapping the factors would reverse the side.
    const Krx3DVector side = tangent.Cross(footFirst);

    HevKrTopTrimBodyAtWire trim(trimmed, curve, journal, m_config.Get(), true, false, false);
    trim.SetSidePoint(point, side, 0);
    trim.SetTolerances(m_assembleTolerance, m_assembleTolerance);
    // Both pieces are kept: the choice below picks one.
    trim.SetSide(0);
    trim.Execute();
    std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
    trim.GetResults(pieces);
    if (pieces.size() >= 2) {
        // A missing piece counts as -1 and loses to a measured one. With distances 4 and 9 the
        // second piece is returned.
        const double first = pieces[0] ? pieces[0]->ClosestPoint(middle, nullptr, nullptr, 0.0) : -1.0;
        const double second = pieces[1] ? pieces[1]->ClosestPoint(middle, nullptr, nullptr, 0.0) : -1.0;
        // The piece away from the nearer reference; a tie keeps the second.
        result = first > second ? ObjectRef(pieces[0].Get()) : ObjectRef(pieces[1].Get());
        return;
    }
    ObjectRef single;
    trim.GetResult(single);
    result = single;
}

namespace {

double AdapterPolygonLength(KrxBlendCrvOperator& blend) {
    if (!blend.Compute()) {
        return -1.0;
    }
    HevKrRefPtr<KrxNurbsMonoForm> curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(blend.GetResult());
    if (!curve) {
        return -1.0;
    }
    return curve->ControlPolygonLength(0, -1, -1);
}

}  // namespace

// Also returns true when no blend can be built with the given tangents, since there is then
// nothing to compare the alternatives with.
bool HevKrTopAdapterOperator::CheckTangentOrientation(int useStartTangent, const Krx3DPoint& startPoint,
                                                      const Krx3DVector& startTangent, int useEndTangent,
                                                      const Krx3DPoint& endPoint,
                                                      const Krx3DVector& endTangent) const {
    const int version = m_config ? m_config->GetFirst() : 1;
    KrxBlendCrvOperator blend(startPoint, endPoint, version);
    if (useStartTangent > 0) {
        blend.SetStartTangent(startTangent);
    }
    if (useEndTangent > 0) {
        blend.SetEndTangent(endTangent);
    }
    blend.SetMode(1);
    bool ok = true;
    double lengths[4] = {0.0, 0.0, 0.0, 0.0};
    int n = 0;
    HevKrRefPtr<KrxNurbsMonoForm> given;
    if (blend.Compute()) {
        given = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(blend.GetResult());
    }
    if (given) {
        given->ElevateOrder(2);
        ok = given->CheckControlPoints(false, nullptr);
        blend.SetMode(2);
        lengths[0] = given->ControlPolygonLength(0, -1, -1);
        n = 1;
    }
    auto alternative = [&]() {
        const double length = AdapterPolygonLength(blend);
        if (length >= 0.0 && n < 4) {
            lengths[n++] = length;
        }
    };
    // Each step changes one tangent and keeps the other as last set, so the order matters: with
    // both in use the variants are start reversed, both reversed, then end reversed alone.
    if (useStartTangent > 0) {
        blend.SetStartTangent(-startTangent);
        alternative();
    }
    if (useEndTangent > 0) {
        blend.SetEndTangent(-endTangent);
        alternative();
    }
    if (useStartTangent > 0 && useEndTangent > 0) {
        blend.SetStartTangent(startTangent);
        alternative();
    }
    if (!given) {
        return true;
    }
    if (n == 2) {
        return ok && !(lengths[0] > lengths[1]);
    }
    // With both tangents in use the given curve must be no longer than two of its three variants:
    // 10 against 12, 9 and 15 passes, 10 against 12, 9 and 8 fails.
    int notLonger = 0;
    for (int i = 1; i <= 3; ++i) {
        notLonger += lengths[0] > lengths[i] ? 0 : 1;
    }
    return ok && notLonger >= 2;
}
