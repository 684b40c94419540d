#include "operators/surfaces/HevKrTopMatchCrvOperator.h"

#include "kernel/continuity/KrxCurveStartMatching.h"
#include "kernel/continuity/KrxEndControlPoints.h"
#include "kernel/continuity/KrxReferenceCurveData.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrExtractCurve.h"
#include "operators/profile/HevKrAdapterRoutines.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Below this length a reference has no direction to match.
constexpr double kMatchCrvTinyLength = 1e-9;
// The end that is not matched stays where it is, to this share of the
// curve's size.
constexpr double kMatchCrvKeptEnd = 1e-9;

// Length of the polyline through samples of the curve: zero only for a curve
// that does not leave its start point.
double MatchCrvPolylineLength(const KrxCurve& curve) {
    const int samples = 32;
    const double a = curve.GetStartParameter();
    const double b = curve.GetEndParameter();
    std::vector<double> buffer(static_cast<std::size_t>(KrxCurveEvaluationWidth(curve)) + 3, 0.0);
    double length = 0.0;
    Krx3DPoint previous;
    for (int i = 0; i <= samples; ++i) {
        curve.Evaluate(a + (b - a) * i / samples, buffer.data());
        const Krx3DPoint p(buffer.data());
        if (i > 0) {
            length += p.DistanceTo(previous);
        }
        previous = p;
    }
    return length;
}

// A curve on surface of its own: new copies of the parameter curve and of
// the surface, so that rescaling its surface touches nobody else.
HevKrRefPtr<KrxCurve> MatchCrvIndependentCopy(const KrxCurve& curve) {
    if (curve.GetKind() == KrxCurve::kPCurve) {
        const auto& onSurface = static_cast<const KrxNurbsPCurve&>(curve);
        if (onSurface.GetParameterCurvePtr() != nullptr && onSurface.GetSurfacePtr() != nullptr) {
            return HevKrRefPtr<KrxCurve>::Adopt(
                new KrxNurbsPCurve(*onSurface.GetParameterCurvePtr(), *onSurface.GetSurfacePtr()));
        }
    }
    KrxCurve* copy = nullptr;
    curve.Clone(copy);
    return HevKrRefPtr<KrxCurve>::Adopt(copy);
}

}  // namespace

HevKrRefPtr<KrxNurbsMonoForm> ExtractMatchCurve(HevKrTopBody* object, HevKrConfig* config, double tolerance,
                                                double smoothing, int option) {
    if (object == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<KrxWire> wire;
    object->GetOrientedEdgeWire(wire);
    if (!wire.IsNull() && wire->GetCurveCount() >= 1) {
        HevKrRefPtr<KrxCurve> first;
        wire->GetCurve(first, 0);
        if (!first.IsNull() && first->GetKind() == KrxCurve::kMonoForm) {
            return HevKrRefPtr<KrxNurbsMonoForm>(static_cast<KrxNurbsMonoForm*>(first.Get()));
        }
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    object->GetEdges(edges);
    if (edges.size() == 1 && !edges[0].IsNull()) {
        HevKrRefPtr<KrxCurve> curve;
        if (edges[0]->GetPCurve(curve, true, false) && !curve.IsNull() && curve->GetKind() == KrxCurve::kMonoForm) {
            return HevKrRefPtr<KrxNurbsMonoForm>(static_cast<KrxNurbsMonoForm*>(curve.Get()));
        }
    }
    HevKrRefPtr<HevKrExtractCurve> extraction = HevKrRefPtr<HevKrExtractCurve>::Adopt(new HevKrExtractCurve(config));
    extraction->SetInput(object, 0);
    extraction->SetFitSettings(tolerance, smoothing, option, 0);
    HevKrRefPtr<KrxNurbsMonoForm> out;
    if (extraction->Execute()) {
        extraction->GetCurve(out);
    }
    return out;
}

HevKrTopMatchCrvOperator::HevKrTopMatchCrvOperator(HevKrTopBody* curveObject, HevKrTopBody* referenceObject,
                                                   HevKrConfig* config)
    : m_config(config), m_curveObject(curveObject), m_referenceObject(referenceObject) {}

HevKrTopMatchCrvOperator::HevKrTopMatchCrvOperator(KrxCurve* curve, KrxCurve* referenceCurve, HevKrConfig* config)
    : m_config(config), m_curve(curve), m_referenceCurve(referenceCurve) {}

HevKrTopMatchCrvOperator::HevKrTopMatchCrvOperator(KrxCurve* curve, HevKrTopBody* referenceObject,
                                                   HevKrConfig* config)
    : m_config(config), m_referenceObject(referenceObject), m_curve(curve) {}

HevKrTopMatchCrvOperator::~HevKrTopMatchCrvOperator() {
    m_result.Reset();
    m_referenceFace.Reset();
    m_referenceCurve.Reset();
    m_curve.Reset();
    m_referenceObject.Reset();
    m_curveObject.Reset();
    m_config.Reset();
}

void HevKrTopMatchCrvOperator::SetMatchPoints(const Krx3DPoint* first, const Krx3DPoint* second) {
    if (first != nullptr) {
        m_firstMatchPoint = *first;
    }
    if (second != nullptr) {
        m_secondMatchPoint = *second;
        m_singlePoint = 0;
    }
}

void HevKrTopMatchCrvOperator::GetResult(HevKrRefPtr<KrxCurve>& out) const { out = m_result; }

bool HevKrTopMatchCrvOperator::GetFaceReferenceData(const Krx3DPoint& query, Krx3DPoint& point,
                                                    Krx3DVector& /*tangent*/, Krx3DVector& /*normal*/,
                                                    double& /*curvature*/, double& /*curvatureDerivative*/,
                                                    double& /*further*/) {
    // No caller sets a reference face; there is nothing to measure on.
    point = query;
    return false;
}

bool HevKrTopMatchCrvOperator::ReferenceDataAt(int mode, const Krx3DPoint& query, const Krx3DVector& direction,
                                               Krx3DPoint& point, Krx3DVector& tangent, Krx3DVector& normal,
                                               double& curvature, double& curvatureDerivative, double& further,
                                               double& parameter) {
    if (m_referenceCurve.IsNull() && !m_referenceFace.IsNull()) {
        return GetFaceReferenceData(query, point, tangent, normal, curvature, curvatureDerivative, further);
    }
    if (!m_referenceCurve.IsNull()) {
        return EvaluateReferenceCurve(mode != 0, query, direction, m_referenceCurve.Get(), m_curve.Get(), point,
                                      tangent, normal, curvature, curvatureDerivative, further, parameter);
    }
    return EvaluateCurveFrameAtFoot(query, m_referenceObject.Get(), point, tangent, normal, curvature,
                                curvatureDerivative, further);
}

bool HevKrTopMatchCrvOperator::Execute() {
    if (m_curve.IsNull()) {
        m_curve = ExtractMatchCurve(m_curveObject.Get(), m_config.Get(), 0.001, 0.1, 1);
    }
    if (m_curve.IsNull()) {
        return false;
    }
    if (!m_referenceCurve.IsNull() && MatchCrvPolylineLength(*m_referenceCurve) < kMatchCrvTinyLength) {
        return false;
    }

    // The match works on a copy: the input curve, and a curve on surface's
    // surface, stay as they are. The copy's surface is rescaled to the
    // lengths of its iso-curves through the match point, so that the
    // parameter plane is measured like space, and restored at the end.
    HevKrRefPtr<KrxCurve> work = MatchCrvIndependentCopy(*m_curve);
    if (work.IsNull()) {
        return false;
    }
    double uS = 0.0, uE = 0.0, vS = 0.0, vE = 0.0;
    bool rescaled = false;
    if (work->GetKind() == KrxCurve::kPCurve) {
        auto* onSurface = static_cast<KrxNurbsPCurve*>(work.Get());
        if (onSurface->GetSurfaceDomain(uS, uE, vS, vE)) {
            rescaled = onSurface->ReparametriseSurfaceByIsoLengths(m_firstMatchPoint);
        }
    }

    Krx3DPoint startPoint, endPoint;
    Krx3DVector startTangent, endTangent;
    work->GetEndPointsAndTangents(startPoint, endPoint, &startTangent, &endTangent);
    const bool atStart = m_firstMatchPoint.DistanceTo(startPoint) < m_firstMatchPoint.DistanceTo(endPoint);
    const Krx3DVector D = atStart ? startTangent : -endTangent;

    Krx3DPoint R;
    Krx3DVector T, N;
    double c = 0.0, cPrime = 0.0, further = 0.0, parameter = 0.0;
    // The data are read against the working copy, whose parameter plane is
    // the rescaled one.
    HevKrRefPtr<KrxCurve> original = m_curve;
    m_curve = work;
    bool haveData = true;
    if (m_singlePoint != 0) {
        if (!m_referenceCurve.IsNull() || !m_referenceFace.IsNull()) {
            ReferenceDataAt(0, m_firstMatchPoint, D, R, T, N, c, cPrime, further, parameter);
        } else {
            haveData = ReferenceDataAt(0, m_firstMatchPoint, D, R, T, N, c, cPrime, further, parameter);
        }
    } else {
        haveData = ReferenceDataAt(0, m_secondMatchPoint, D, R, T, N, c, cPrime, further, parameter);
        if (haveData && !m_referenceCurve.IsNull()) {
            if (m_matchInside) {
                const Krx3DPoint& nearer = atStart ? startPoint : endPoint;
                const Krx3DPoint& farther = atStart ? endPoint : startPoint;
                if (T.Dot((nearer - farther).GetNormalized()) < 0.0) {
                    T = -T;
                    cPrime = -cPrime;
                }
            } else if (m_referenceCurve->GetEndParameter() - parameter < 0.001) {
                T = -T;
                cPrime = -cPrime;
            }
        }
    }
    m_curve = original;
    if (!haveData) {
        return false;
    }

    const double h = m_firstMatchPoint.SquaredDistanceTo(startPoint);
    const double l = m_firstMatchPoint.SquaredDistanceTo(endPoint);
    HevKrRefPtr<KrxCurve> result = work;
    const bool reversed = h > l;
    if (reversed) {
        result->Reverse();
    }
    // A match of continuity k moves the first k + 1 control points: a
    // single span with fewer than k + 2 would move the end that is kept, so
    // it is raised in order first (exactly, a Bezier in a higher order).
    if (result->GetKind() == KrxCurve::kMonoForm) {
        auto* family = static_cast<KrxNurbsMonoForm*>(result.Get());
        const int needed = m_continuity + 2 - family->GetNumberOfControlPoints();
        if (needed > 0) {
            if (family->GetNumberOfControlPoints() != family->GetOrder() || !family->ElevateOrder(needed)) {
                return false;
            }
        }
    }
    Krx3DPoint keptEnd, unused;
    result->GetEndPointsAndTangents(unused, keptEnd, nullptr, nullptr);
    const double size = std::max(1.0, startPoint.DistanceTo(endPoint) + MatchCrvPolylineLength(*result));
    MatchCurveStart(std::min(m_continuity, 1), m_blendOption, result, R, N, T, c, cPrime, false, false);
    if (m_continuity >= 1 && !m_referenceCurve.IsNull() && result->GetKind() == KrxCurve::kMonoForm) {
        auto* family = static_cast<KrxNurbsMonoForm*>(result.Get());
        Krx3DPoint s0, s1;
        Krx3DVector t0;
        result->GetEndPointsAndTangents(s0, s1, &t0, nullptr);
        if (t0.Dot(T) > 0.0 && family->GetNumberOfControlPoints() >= 2) {
            Krx3DPoint P0, P1;
            GetCartesianControlPoint(*family, 0, P0);
            GetCartesianControlPoint(*family, 1, P1);
            SetCartesianControlPoint(*family, 1, P0 + (P0 - P1));
        }
    }
    if (m_continuity >= 2) {
        MatchCurveStart(m_continuity, m_blendOption, result, R, N, T, c, cPrime, false, false);
    }
    // The other end stays (unless the blend option 0 moves the whole curve
    // with its matched end): a match that moved it answers false, and the
    // caller keeps its curve.
    Krx3DPoint keptAfter;
    result->GetEndPointsAndTangents(unused, keptAfter, nullptr, nullptr);
    if (m_blendOption != 0 && !(keptAfter.DistanceTo(keptEnd) <= kMatchCrvKeptEnd * size)) {
        return false;
    }
    if (reversed) {
        result->Reverse();
    }
    if (rescaled && result->GetKind() == KrxCurve::kPCurve) {
        static_cast<KrxNurbsPCurve*>(result.Get())->SetSurfaceDomain(uS, uE, vS, vE);
    }
    m_result = result;
    m_matchedAtStart = !reversed;
    return true;
}

void HevKrTopMatchCrvOperator::GetDeviations(double* distance, double* angle, double* curvature, double* slope,
                                             double* third) {
    for (double* out : {distance, angle, curvature, slope, third}) {
        if (out != nullptr) {
            *out = -1.0;
        }
    }
    const HevKrRefPtr<KrxCurve> measured = !m_result.IsNull() ? m_result : m_curve;
    if (measured.IsNull()) {
        return;
    }
    const Krx3DPoint& query = m_singlePoint != 0 ? m_firstMatchPoint : m_secondMatchPoint;
    Krx3DPoint startPoint, endPoint;
    Krx3DVector startTangent, endTangent;
    measured->GetEndPointsAndTangents(startPoint, endPoint, &startTangent, &endTangent);
    const bool atStart = m_firstMatchPoint.DistanceTo(startPoint) < m_firstMatchPoint.DistanceTo(endPoint);
    const Krx3DVector D = atStart ? startTangent : -endTangent;

    Krx3DPoint R, C;
    Krx3DVector T, N, TC, NC;
    double c = 0.0, cPrime = 0.0, further = 0.0, parameter = 0.0;
    double cc = 0.0, ccPrime = 0.0, ccFurther = 0.0, cParameter = 0.0;
    if (!ReferenceDataAt(1, query, D, R, T, N, c, cPrime, further, parameter)) {
        return;
    }
    // The curve's own data at its matched end (after a run; before one, the
    // end nearer to the first match point), not at the foot of the match
    // point, which can lie anywhere along it.
    const bool matchedAtStart = !m_result.IsNull() ? m_matchedAtStart : atStart;
    const Krx3DPoint& matchedEnd = matchedAtStart ? startPoint : endPoint;
    bool own = false;
    if (!m_result.IsNull() || !m_curve.IsNull()) {
        own = EvaluateReferenceCurve(true, matchedEnd, Krx3DVector(), measured.Get(), nullptr, C, TC, NC, cc,
                                     ccPrime, ccFurther, cParameter);
    } else {
        own = EvaluateCurveFrameAtFoot(matchedEnd, m_curveObject.Get(), C, TC, NC, cc, ccPrime, ccFurther);
    }
    if (!own) {
        return;
    }
    if (distance != nullptr) {
        *distance = R.DistanceTo(C);
    }
    if (angle != nullptr) {
        *angle = T.LineAngleTo(TC);
    }
    if (curvature != nullptr) {
        *curvature = (m_referenceCurve.IsNull() && !m_referenceFace.IsNull() && !m_matchInside)
                         ? 0.0
                         : 100.0 * CurvatureDifference(c, cc);
    }
    if (slope != nullptr) {
        const double referenceSlope = T.Dot(TC) < 0.0 ? -cPrime : cPrime;
        *slope = AcuteAngleBetweenSlopes(referenceSlope, ccPrime);
    }
    if (third != nullptr) {
        *third = CurvatureDifference(further, ccFurther);
    }
}
