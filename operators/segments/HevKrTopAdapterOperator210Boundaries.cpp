// Connection curves between the cut ends of two adapter elements, and the
// trim of a body along an assembled adapter boundary.
#include "operators/segments/HevKrTopAdapter210Casts.h"
#include "operators/segments/HevKrTopAdapterOperator210.h"

#include "kernel/blends/KrxBlendCrvOperator.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrProjectionTopOperator.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopWire.h"

#include <cmath>
#include <limits>

using adapter210::AsBody;
using adapter210::AsFace;
using adapter210::IsFinitePoint;

namespace adapter_boundaries {

using ObjectRef = HevKrTopAdapterOperator::ObjectRef;
using BodyRef = HevKrRefPtr<HevKrTopBody>;



// One end of a connection: its point, its tangent pointing out of the side
// curve into the connection, and the second derivative there.
struct ConnectionEnd {
    // Begins as the caller's point q, then becomes the nearer end of the side curve, or the foot
    // of q on the side body when that end is too far away.
    Krx3DPoint point;
    // Taken as the curve or the distance operator delivers it, without normalising here.
    Krx3DVector tangent;
    Krx3DVector second;
    // Stays false only when the side has no usable wire. The blend then gets no tangent condition
    // at this end and starts from q itself.
    bool hasTangent = false;
};

// A null body and a wire without curves both come back as null, so one test is enough before curve
// 0 or the last curve is addressed.
HevKrRefPtr<KrxWire> EdgeWire(const BodyRef& body) {
    HevKrRefPtr<KrxWire> wire;
    if (body) {
        body->GetOrientedEdgeWire(wire);
    }
    if (wire && wire->GetCurveCount() == 0) {
        wire.Reset();
    }
    return wire;
}

// Resolves one end of a connection from the side curve, with q serving only to choose where on it.
// The chosen end supplies point, tangent and second derivative together; the two later steps may
// replace the tangent, and the last one also the point, while the second derivative stays that of
// the curve end.
ConnectionEnd EndOf(const BodyRef& side, const BodyRef& cut, int directionFlag, const Krx3DPoint& q,
                    double positionTolerance) {
    ConnectionEnd end;
    end.point = q;
    HevKrRefPtr<KrxWire> wire = EdgeWire(side);
    if (!wire) {
        return end;
    }
    const int last = wire->GetCurveCount() - 1;
    double s0 = 0.0, s1 = 0.0, e0 = 0.0, e1 = 0.0;
    // Parameter ranges belong to the single curves, so the wire starts at s0 on curve 0 and ends
    // at e1 on the last curve. With one curve both calls read the same range.
    wire->GetCurveDomain(0, s0, s1);
    wire->GetCurveDomain(last, e0, e1);
    Krx3DPoint startPoint, endPoint;
    Krx3DVector startD1, startD2, endD1, endD2;
    wire->EvaluateCurveAt(s0, 0, startPoint, &startD1, &startD2);
    wire->EvaluateCurveAt(e1, last, endPoint, &endD1, &endD2);
    // With q 0.2 from the start and 7 from the end, the start is taken. On a tie the end wins,
    // because the comparison is strict.
    if (startPoint.DistanceTo(q) < endPoint.DistanceTo(q)) {
        end.point = startPoint;
        // At the start the derivative points into the side curve, so it is reversed to point out
        // into the connection. The second derivative keeps its sign, since reversing the parameter
        // changes that sign twice.
        end.tangent = startD1 * -1.0;
        end.second = startD2;
    } else {
        end.point = endPoint;
        end.tangent = endD1;
        end.second = endD2;
    }
    end.hasTangent = true;
    // Flag 1 takes the direction from the cut curve instead of the side curve, again reversed at a
    // start so that it points outwards. Without a cut wire the side's tangent remains.
    if (directionFlag == 1) {
        // The cut's own direction at its end nearer to this end point.
        HevKrRefPtr<KrxWire> cutWire = EdgeWire(cut);
        if (cutWire) {
            Krx3DVector ts, te;
            const Krx3DPoint cs = cutWire->GetStartPointAndTangent(&ts);
            const Krx3DPoint ce = cutWire->GetEndPointAndTangent(&te);
            end.tangent = cs.DistanceTo(end.point) < ce.DistanceTo(end.point) ? ts * -1.0 : te;
        }
    }
    // A curve end farther from q than the position tolerance is not the place that was asked for,
    // so the closest point on the side body replaces it. If the distance run fails or reports a
    // negative distance, the curve end is kept.
    if (end.point.DistanceTo(q) > positionTolerance) {
        HevKrTopDistMinOperator foot(q, side, nullptr);
        if (foot.Execute() && foot.GetDistance() >= 0.0) {
            Krx3DPoint p;
            Krx3DVector direction;
            foot.GetClosestPoint(p);
            foot.GetNormal(direction);
            // The operator's direction may point either way along its line; the tangent found
            // before decides which way is outwards.
            if (direction.Dot(end.tangent) < 0.0) {
                direction = direction * -1.0;
            }
            end.point = p;
            end.tangent = direction;
        }
    }
    return end;
}

// The projection settings that the adapter uses for its curves on bodies.
void SetUpProjection(HevKrProjectionTopOperator& projection, double segmentTolerance, double normalTolerance,
                     double angleTolerance, double smoothing) {
    projection.SetProjectionMode(true, true, Krx3DDirection(), true, 0, 6, true);
    projection.SetDisplayTangentDeviation(false, false);
    // The first two tolerances are fixed for both users of this helper; the segment, normal, angle
    // and smoothing values come from the caller.
    projection.SetTolerances(0.001, 0.001, segmentTolerance, normalTolerance, angleTolerance, smoothing, true, true,
                             false);
}

}  // namespace adapter_boundaries

using namespace adapter_boundaries;

bool HevKrTopAdapterOperator210::ConnectBoundaries(const ObjectRef& cut1, const ObjectRef& side1, int keepStart1,
                                                   int directionFlag1, double tension1, const Krx3DPoint& q1,
                                                   const ObjectRef& cut2, const ObjectRef& side2, int keepStart2,
                                                   int directionFlag2, double tension2, const Krx3DPoint& q2,
                                                   const ObjectRef& support, ObjectRef& connection,
                                                   bool& orientationOk, bool& onSupport, int connectionMode,
                                                   HevKrJournal* journal) {
    // The outputs are cleared first, so every early return leaves a defined state. An empty
    // connection can come with either answer, so a caller has to test the connection as well as
    // the return value.
    connection.Reset();
    orientationOk = false;
    onSupport = false;
    if (!IsFinitePoint(q1) || !IsFinitePoint(q2)) {
        return false;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(cut1.Get());
    const BodyRef sideBody1 = AsBody(side1);
    const BodyRef sideBody2 = AsBody(side2);
    // Both ends are resolved before the gap is measured: F is the distance between the resolved
    // points, which can differ from the distance between q1 and q2.
    const ConnectionEnd a = EndOf(sideBody1, AsBody(cut1), directionFlag1, q1, m_positionTolerance);
    const ConnectionEnd b = EndOf(sideBody2, AsBody(cut2), directionFlag2, q2, m_positionTolerance);
    const double F = a.point.DistanceTo(b.point);
    // Finite q1 and q2 do not guarantee finite resolved points, and a NaN distance would slip
    // through the comparisons below as false.
    if (!std::isfinite(F)) {
        return false;
    }
    if (F < m_approxTolerance) {
        orientationOk = true;
        return true;
    }
    // This is only reported to the caller; the curve is built whatever the check says.
    orientationOk = CheckTangentOrientation(a.hasTangent ? 1 : 0, a.point, a.tangent, b.hasTangent ? 1 : 0,
                                            b.point, b.tangent);

    const int version = m_config ? m_config->GetFirst() : 1;
    KrxBlendCrvOperator blend(a.point, b.point, version);
    // For a very short gap the tangent conditions are dropped and the blend gets just its two
    // points. This matters only with an approximation tolerance below 0.001: at 0.0005, a gap of
    // 0.0008 is joined without tangents, a gap of 0.002 with them.
    if (F > 0.001) {
        if (a.hasTangent) {
            blend.SetStartTangent(a.tangent);
            if (m_blendCurvesG2) blend.SetStartSecondDerivative(a.second);
        }
        if (b.hasTangent) {
            blend.SetEndTangent(b.tangent);
            if (m_blendCurvesG2) blend.SetEndSecondDerivative(b.second);
        }
        // Tensions scale end conditions, so they are set only when at least one end has a tangent.
        // The curvature settings follow only in the curvature continuous case.
        if (a.hasTangent || b.hasTangent) {
            blend.SetTensions(tension1, tension2);
            if (m_blendCurvesG2) {
                blend.SetCurvatureTensions(1.0, 1.0);
                blend.SetMode(1);
            }
        }
    }
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    if (blend.Compute()) {
        curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(blend.GetResult());
    }
    bool result = true;
    // The control polygon is at least as long as the curve when the weights are positive, which
    // makes it a cheap test for loops and wide swings. With F = 10 a polygon of 50 still passes
    // and one of 50.1 gives false. The work goes on in both cases, so the caller can still use the
    // curve.
    if (curve && curve->ControlPolygonLength(0, -1, -1) > 5.0 * F) {
        result = false;
    }
    // Without a factory the length has still been judged, but no body can be made from the curve.
    if (!curve || !factory) {
        return result;
    }
    BodyRef curveBody = factory->CreateBodyFromCurve(m_config.Get(), HevKrRefPtr<KrxCurve>(curve.Get()), false);
    if (!curveBody) {
        return result;
    }
    // The new edge is recorded as coming from one edge of each side body. This happens on the
    // curve body before any projection, which is given the private journal instead of this one.
    if (journal != nullptr) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        curveBody->GetEdges(edges);
        ObjectList inputs;
        // A side without a body or without edges is left out, so the record has between zero and
        // two inputs. keepStart 1 names the side's last edge, any other value its first.
        auto sideEdge = [&](const BodyRef& side, int keepStart) {
            if (!side) return;
            std::vector<HevKrRefPtr<HevKrTopEdge>> sideEdges;
            side->GetEdges(sideEdges);
            if (!sideEdges.empty()) {
                inputs.push_back(ObjectRef((keepStart == 1 ? sideEdges.back() : sideEdges.front()).Get()));
            }
        };
        sideEdge(sideBody1, keepStart1);
        sideEdge(sideBody2, keepStart2);
        if (!edges.empty()) {
            journal->Record(true, inputs, ObjectList{ObjectRef(edges.front().Get())}, 0);
        }
    }
    // A failed projection is not an error: connection stays empty here and the unprojected curve
    // takes its place below, with onSupport telling the caller which of the two was delivered.
    if (connectionMode == 1 && support) {
        HevKrRefPtr<HevKrProjectionTopOperator> projection;
        CreateProjectionTopOperator(projection, m_config.Get());
        if (projection) {
            projection->SetInput(curveBody.Get(), support.Get(), PrivateJournal());
            SetUpProjection(*projection, m_positionTolerance, m_newNormalTolerance, m_newNormalTolerance, 0.0001);
            ObjectRef projected;
            if (projection->Run(projected) && projected) {
                connection = projected;
            }
        }
    }
    if (connection) {
        onSupport = true;
    } else {
        connection = ObjectRef(curveBody.Get());
        onSupport = false;
    }
    return result;
}

void HevKrTopAdapterOperator210::TrimBodyAlongBoundary(const ObjectRef& body, const ObjectRef& wire,
                                                       const ObjectRef& strip, ObjectRef& result, int side) {
    // The side to keep is expressed by the sign of one normal N at the point P. N is measured on
    // the body, turned by comparison with the strip, then handed to up to two trims: first with
    // the projected boundary, then with the boundary itself. Each early return leaves the result
    // empty.
    result.Reset();
    const BodyRef target = AsBody(body);
    const BodyRef boundary = AsBody(wire);
    HevKrRefPtr<KrxWire> curves = EdgeWire(boundary);
    if (!target || !curves || target->GetDimensionKind() != 2) {
        return;
    }
    Krx3DVector tangent;
    Krx3DPoint P = curves->GetStartPointAndTangent(&tangent);
    const Krx3DPoint endPoint = curves->GetEndPointAndTangent(nullptr);
    bool closed = false;
    if (P.DistanceTo(endPoint) < m_approxTolerance) {
        // A closed boundary: its start is no better than any of its points,
        // so the side is judged a little way along it.
        closed = true;
        double total = 0.0;
        for (int i = 0; i < curves->GetCurveCount(); ++i) {
            double s = 0.0, e = 0.0;
            curves->GetCurveDomain(i, s, e);
            total += e - s;
        }
        // One percent of the summed parameter ranges, not of the length. With ranges 0.05 and 9.95
        // the total is 10 and remaining is 0.1: the first curve uses up 0.05, and P lies 0.05 into
        // the second.
        double remaining = 0.01 * total;
        for (int i = 0; i < curves->GetCurveCount(); ++i) {
            double s = 0.0, e = 0.0;
            curves->GetCurveDomain(i, s, e);
            // The last curve is accepted in any case and the step is cut to its range, so rounding
            // in the sum cannot leave the loop without a new P.
            if (remaining <= e - s || i == curves->GetCurveCount() - 1) {
                curves->EvaluateCurveAt(s + std::min(remaining, e - s), i, P, &tangent);
                break;
            }
            remaining -= e - s;
        }
    }
    if (!IsFinitePoint(P)) {
        return;
    }

    // Side direction: the body's normal at the start, turned to the side of
    // the reference strip.
    Krx3DVector N;
    // The boundary edge nearest the strip, with its tangent in the sense of
    // the boundary (none measured: zero tangent).
    Krx3DPoint stripFoot;
    Krx3DVector edgeTangent;
    {
        // N is measured at P on the body to be trimmed; from here on only its sign changes.
        HevKrTopDistMinOperator foot(P, target, nullptr);
        if (foot.Execute()) {
            foot.GetNormal(N);
        }
    }
    const BodyRef stripBody = AsBody(strip);
    HevKrRefPtr<HevKrTopWire> outer;
    boundary->GetOuterWire(outer, 0);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    std::vector<int> edgeSenses;
    boundary->GetEdgesWithSenses(edges, 0, &edgeSenses);
    if (outer && stripBody && !edges.empty()) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        std::vector<int> faceSenses;
        stripBody->GetFaces(faces, &faceSenses);
        // Each edge midpoint is measured against each strip face and the closest pair wins; on
        // equal distances the first pair found stays. The values stored with it must all come from
        // the same pair, as they are compared with each other below.
        double best = std::numeric_limits<double>::max();
        Krx3DVector faceNormal, surfaceNormal;
        Krx3DPoint footPoint;
        HevKrRefPtr<HevKrTopFace> bestFace;
        for (std::size_t e = 0; e < edges.size(); ++e) {
            Krx3DPoint mid;
            Krx3DVector t;
            edges[e]->GetMidPointAndTangent(mid, &t);
            // Edges may run against the boundary, so their tangents are turned into the boundary's
            // sense before they are compared.
            if (e < edgeSenses.size() && edgeSenses[e] == -1) t = t * -1.0;
            for (std::size_t f = 0; f < faces.size(); ++f) {
                HevKrTopDistMinOperator op(mid, faces[f], nullptr);
                if (!op.Execute() || op.GetDistance() < 0.0 || op.GetDistance() >= best) continue;
                best = op.GetDistance();
                op.GetNormal(surfaceNormal);
                // Both normals are kept: the unturned surface normal gives the loop direction,
                // while the one turned by the face sense is compared with the body's normal.
                faceNormal = surfaceNormal;
                if (f < faceSenses.size() && faceSenses[f] == -1) faceNormal = faceNormal * -1.0;
                op.GetClosestPoint(footPoint);
                edgeTangent = t;
                bestFace = faces[f];
            }
        }
        // Without a strip body or a measurable face, N keeps the direction of the body's normal
        // and edgeTangent stays zero.
        if (bestFace) {
            // The boundary's tangent in the sense of its trim: loops run
            // counterclockwise about the surface normal, so the tangent is
            // the direction into the face crossed with that normal. (The
            // direction into the face alone is square to a cut that bounds
            // the strip, and says nothing about its sense.)
            stripFoot = footPoint;
            Krx3DPoint boundaryPoint;
            Krx3DVector inward;
            bestFace->ClosestBoundaryPoint(footPoint, boundaryPoint, inward);
            // With the surface normal (0,0,1) and the face lying towards (0,1,0), the product is
            // (1,0,0): a counterclockwise loop runs along +x on its lower edge.
            const Krx3DVector boundaryTangent = inward.Cross(surfaceNormal);
            HevKrTopDistMinOperator toBody(boundaryPoint, target, nullptr);
            Krx3DVector M;
            if (toBody.Execute()) toBody.GetNormal(M);
            // The two tests are independent and each turns N once, so two turns cancel. Dot
            // products of 0.9 here and 0.8 below turn N once; 0.9 and -0.8 turn it twice and leave
            // it as measured.
            if (M.Dot(faceNormal) > 0.0) N = N * -1.0;
            if (edgeTangent.Dot(boundaryTangent) < 0.0) N = N * -1.0;
        }
    }
    // Applied after the strip has been judged, so -1 means the opposite of the strip's side. Other
    // values keep the judged side.
    if (side == -1) N = N * -1.0;

    // A closed boundary skips the projection and goes straight to the direct trim at the end.
    if (!closed) {
        HevKrRefPtr<HevKrProjectionTopOperator> projection;
        CreateProjectionTopOperator(projection, m_config.Get());
        ObjectRef projected;
        if (projection) {
            projection->SetInput(boundary.Get(), target.Get(), FeatureJournal());
            SetUpProjection(*projection, 0.5, 0.00872664626, 0.00017453292519943296, 0.0);
            // A failed run must not pass on whatever it may have left in the output.
            if (!projection->Run(projected)) projected.Reset();
        }
        const BodyRef projectedBody = AsBody(projected);
        // The projection keeps only what lies over the body and may run the
        // other way than the boundary; the side direction was judged for the
        // boundary's sense, so it turns with the projected curve.
        Krx3DVector projectedN = N;
        HevKrRefPtr<KrxWire> projectedCurves = EdgeWire(projectedBody);
        // A zero edge tangent means that no sense was measured, so there is nothing to compare and
        // N is used unchanged.
        if (projectedCurves && edgeTangent.Length() > 0.0) {
            projectedCurves->BuildFullParametrisation(false, true);
            Krx3DPoint foot;
            Krx3DVector along;
            // The directions are compared near the strip, where edgeTangent was taken, since a
            // curved boundary can point elsewhere at another place. A negative distance counts as
            // no measurement.
            if (projectedCurves->DistanceAndFoot(stripFoot, &foot, along) >= 0.0 && along.Dot(edgeTangent) < 0.0) {
                projectedN = N * -1.0;
            }
        }
        if (projectedBody) {
            HevKrTopTrimBodyAtWire trim(target, projectedBody, FeatureJournal(), m_config.Get(), false, false, false);
            trim.SetSidePoint(P, projectedN, 0);
            trim.SetTolerances(m_assembleTolerance, m_assembleTolerance);
            if (trim.Execute()) {
                BodyRef trimmed;
                trim.GetTrimmedBody(trimmed);
                if (trimmed) result = ObjectRef(trimmed.Get());
            }
        }
    }
    // Reached for a closed boundary, a missing projection or a first trim without a body. The
    // boundary is used in its own sense here, so N applies and not projectedN.
    if (!result) {
        HevKrTopTrimBodyAtWire trim(target, boundary, FeatureJournal(), m_config.Get(), true, false, false);
        trim.SetSidePoint(P, N, 0);
        trim.SetTolerances(m_assembleTolerance, m_assembleTolerance);
        if (trim.Execute()) {
            BodyRef trimmed;
            trim.GetTrimmedBody(trimmed);
            if (trimmed) result = ObjectRef(trimmed.Get());
        }
    }
}

void HevKrTopAdapterOperator210::TrimSupport(const ObjectRef& support, const ObjectRef& boundary,
                                             const ObjectRef& reference, ObjectRef& result) {
    // Side 1 leaves the judged direction as it is.
    TrimBodyAlongBoundary(support, boundary, reference, result, 1);
}

bool HevKrTopAdapterOperator210::CreateBlendCurve(const ObjectRef& first, const ObjectRef& second,
                                                  const ObjectRef& /*firstFace*/, const ObjectRef& /*secondFace*/,
                                                  ObjectRef& curve, bool& coincident, bool& orientationOk) {
    curve.Reset();
    coincident = false;
    orientationOk = false;
    const BodyRef a = AsBody(first);
    const BodyRef b = AsBody(second);
    if (!a || !b) {
        return false;
    }
    // ae and bs only point at the ends to be joined; ConnectBoundaries resolves the exact points
    // and tangents from the bodies.
    Krx3DPoint as, ae, bs, be;
    a->GetEndPoints(as, ae);
    b->GetEndPoints(bs, be);
    bool onSupport = false;
    // Each body serves as both cut and side, and direction flag 0 keeps the tangents of the curves
    // themselves. Both tensions are 1, and without a journal no origin is recorded for the new
    // edge.
    const bool ok = ConnectBoundaries(first, first, 1, 0, 1.0, ae, second, second, 1, 0, 1.0, bs, ObjectRef(), curve,
                                      orientationOk, onSupport, 0, nullptr);
    coincident = ok && !curve;
    // An overlong curve makes the answer false although curve is filled, so a filled curve alone
    // does not mean success.
    return ok && (curve || coincident);
}
