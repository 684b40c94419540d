// The evaluations the flange dialog places its 3D tools with: the point,
// frame, length and angle at a relative position of the flange curve, and
// the frames at the curve's start, end and middle.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "operators/base/HevKrEdgeSurfaceOrder.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxLengthOp.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/flange/HevKrTopFlangeLawsInternal.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "topology/HevKrTopEdge.h"

namespace {

// The unit normal (and the tangent, which special rotation turns) at a curve
// point without a support: the fixed direction made perpendicular to the
// tangent, the best-fitting normal turned by the start angle (normal mode
// 3), the transport frame in its simple form (mode 2); without the normal
// type the fixed direction itself. A rebuilt frame starts at this tangent.
void FlangeFrameWithoutSupport(HevKrTopFlangeOperator& op, const Krx3DPoint& point, Krx3DVector& tangent,
                               Krx3DVector& normal, bool rebuildFrame) {
    const Krx3DVector d = op.direction;
    if (op.normalType) {
        // Starting value for every normal mode: modes 3 and 2 replace it below, any other mode
        // keeps it.
        normal = hfl::Unit(hfl::PerpendicularPart(tangent, d));
        // Mode 3 reads bestFittingPlane and startAngle from the operator, so both have to be up to
        // date before a frame is asked for. ComputeToolFrames fits the plane and computes the
        // angle first for this reason.
        if (op.normalMode == 3) {
            Krx3DVector b;
            op.bestFittingPlane.GetNormal(b);
            normal = hfl::Unit(hfl::Rotate(hfl::Unit(hfl::PerpendicularPart(tangent, b)), tangent, op.startAngle));
        } else if (op.normalMode == 2) {
            // The stored tangent and normal are shared by later calls, so all frames refer to one
            // starting frame. A call with rebuildFrame replaces the pair; without it the pair is
            // only created when one of the two is absent.
            if (rebuildFrame || !op.initialTangent || !op.initialNormal) {
                const Krx3DVector t0 = hfl::Unit(tangent);
                op.initialTangent = std::make_unique<Krx3DVector>(t0);
                op.initialNormal = std::make_unique<Krx3DVector>(hfl::Unit(hfl::PerpendicularPart(t0, d)));
            }
            normal = *op.initialNormal;
            // The stored normal is carried over in one step from the initial tangent, not point by
            // point along the curve, so it depends only on the two tangents. Up to an angle of
            // 0.001 it is used unturned.
            if (op.initialTangent->AngleTo(tangent) > 0.001) {
                normal = hfl::Unit(hfl::Transport(normal, *op.initialTangent, tangent));
            }
        }
    } else {
        normal = hfl::Unit(d);
        if (op.specialRotation > 0) {
            // Foot of the point on the axis through directionOrigin; the formula relies on d
            // having unit length. With the origin at zero, d = (0, 0, 1) and the point (3, 0, 5),
            // the foot is (0, 0, 5) and the tangent becomes (0, 1, 0), the direction of rotation
            // about the axis.
            const Krx3DPoint foot = op.directionOrigin + d * (point - op.directionOrigin).Dot(d);
            const Krx3DVector turned = d.Cross(point - foot);
            // A point on the axis has no direction of rotation, so within 0.001 of it the curve's
            // own tangent stays.
            if (turned.Length() > 0.001) tangent = hfl::Unit(turned);
        }
    }
}

// The face normal at (u, v) with the face's sense in the support applied,
// and the face point there.
void FlangeFaceFrame(const HevKrTopBody& supportBody, HevKrTopFace& face, double u, double v, Krx3DPoint& point,
                     Krx3DVector& normal) {
    face.EvaluatePointAndNormal(u, v, point, normal);
    if (supportBody.GetFaceSense(&face) < 0) normal = -normal;
    normal = hfl::Unit(normal);
}

// The relative position along the law range mapped to a length over the
// total length: (x - p0) / (p_last - p0) when the range spans more than
// 0.001, else x itself.
double FlangeLengthOfPosition(const std::vector<double>& positions, double x, double total) {
    double w = x;
    if (positions.size() >= 2) {
        const double span = positions.back() - positions.front();
        // With positions from 2 to 6 and a total of 80, x = 3 gives 0.25 and so the length 20. The
        // result is not clamped: an x past the range gives a length past the total, which the
        // caller has to handle.
        if (span > 0.001) w = (x - positions.front()) / span;
    }
    return w * total;
}

// Cumulative arc lengths of the curves (tolerance 0.001).
std::vector<double> FlangeCumulativeLengths(const HevKrTopFlangeOperator::CurveList& curves) {
    std::vector<double> out;
    double total = 0.0;
    for (const HevKrRefPtr<KrxNurbsMonoForm>& c : curves) {
        if (c) {
            KrxCurveLength length(c.Get(), 0, 0.001);
            total += length.ComputeTotalLength();
        }
        // A null curve adds no length but still gets an entry, so indices match those of the curve
        // list: lengths 3, null, 5 give 3, 3, 8.
        out.push_back(total);
    }
    return out;
}

// Iso flag of the tool frames: every piece of the wire runs along an iso
// line of its nearest support face (the u or the v values of 10 projected
// points stay within 0.001).
bool FlangeWireFollowsIsoLines(const HevKrTopBody& supportBody, const KrxWire& wire) {
    if (wire.GetCurveCount() == 0) return false;
    for (int i = 0; i < wire.GetCurveCount(); ++i) {
        double a = 0.0, b = 0.0;
        wire.GetCurveDomain(i, a, b);
        Krx3DPoint middle;
        // The face is chosen once per piece, at the middle of its domain, and all ten points are
        // projected onto that one face so that their u and v values can be compared.
        wire.EvaluateCurveAt(0.5 * (a + b), i, middle);
        HevKrRefPtr<HevKrTopFace> face;
        supportBody.ClosestFace(middle, face);
        if (!face) return false;
        double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
        for (int k = 0; k < 10; ++k) {
            Krx3DPoint p;
            wire.EvaluateCurveAt(a + (b - a) * k / 9.0, i, p);
            double u = 0.0, v = 0.0;
            face->ClosestPoint(p, &u, &v);
            uMin = std::min(uMin, u);
            uMax = std::max(uMax, u);
            vMin = std::min(vMin, v);
            vMax = std::max(vMax, v);
        }
        // One nearly constant parameter is enough: u from 0.2 to 0.2004 with v from 0 to 1 passes,
        // while a diagonal with both running from 0 to 1 fails. Each piece is judged alone, so one
        // may follow u and the next v.
        if (uMax - uMin > 0.001 && vMax - vMin > 0.001) return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- evaluation at a position

void HevKrTopFlangeOperator::EvaluateAtPosition(double x, Krx3DPoint& point, Krx3DVector& normal,
                                                Krx3DVector& tangent, double& length, double& angle, bool prepare) {
    ObjectHolder curve;
    if (prepare) {
        PrepareFlangeCurve(curve);
    } else {
        curve = flangeCurve;
    }
    // This and the other early returns come before any output is written, so the caller's point,
    // vectors, length and angle keep their old values.
    if (!curve) return;
    HevKrRefPtr<KrxWire> wire = hfl::ParametrisedWire(curve);

    Krx3DPoint p;
    Krx3DVector t;
    double total = -1.0;
    if (prepare) {
        // Pieces and segments are kept in members between calls. The split runs again only when
        // there are no pieces or the two counts differ, so emptying either list forces a rebuild.
        if (curvePieces.empty() || curvePieces.size() != segmentCurves.size()) {
            HevKrRefPtr<KrxWire> split;
            std::vector<double> jointAngles, jumps;
            SplitFlangeCurve(curve, split, curvePieces, closedState, jointAngles, jumps);
            pieceLengths = FlangeCumulativeLengths(curvePieces);
            const std::size_t n = curvePieces.size();
            std::vector<double> relative = lawPositions;
            if (relative.size() >= 2) {
                // The first position is copied before the loop because the loop overwrites it.
                // Positions 2, 3, 6 become 0, 0.25, 1; a span of 0.001 or less is only shifted to
                // begin at 0.
                const double p0 = relative.front(), span = relative.back() - p0;
                for (double& r : relative) r = span > 0.001 ? (r - p0) / span : r - p0;
            }
            std::vector<std::vector<double>> jointPositions(n), sections(n), positions(n);
            std::vector<std::vector<int>> flags1(n), flags2(n);
            std::vector<int> groups(n, -1);
            if (n > 0) {
                ComputeFlangeCurves(curvePieces, relative, pieceLengths, jointAngles, jointPositions, groups,
                                    segmentCurves, sections, positions, flags1, flags2);
            }
        }
        // Lengths are then measured on the pieces themselves. After this line there is a segment
        // for each piece index, which the lookup below depends on.
        if (segmentCurves.size() < curvePieces.size() || tangentMode != 0) segmentCurves = curvePieces;
        segmentLengths = FlangeCumulativeLengths(segmentCurves);
        const std::size_t count = std::min(curvePieces.size(), segmentLengths.size());
        if (count == 0) return;
        total = segmentLengths.back();
        double w = FlangeLengthOfPosition(lawPositions, x, total);
        // Finds the first segment whose cumulative length exceeds w. With 3, 3, 8 a w of 3 selects
        // index 2: a joint belongs to the following piece and a piece without length is skipped. A
        // w of 8 runs past the last index.
        std::size_t index = 0;
        while (index < count && !(segmentLengths[index] > w)) ++index;
        const KrxNurbsMonoForm* piece = nullptr;
        double parameter = 0.0;
        if (index < count) {
            // Makes w local to the segment: with 3, 3, 8 a w of 5 becomes 2 along the third one.
            if (index > 0) w -= segmentLengths[index - 1];
            KrxCurveLength along(segmentCurves[index].Get(), 0, 0.001);
            // The parameter is found on the segment but evaluated on the piece of the same index,
            // so the two must share their parametrisation.
            parameter = along.ParameterAtLengthFromStart(w);
            piece = curvePieces[index].Get();
        } else {
            // At or beyond the total length (position 1): the end of the
            // flange curve, not the start of its first piece.
            piece = curvePieces[count - 1].Get();
            if (piece != nullptr) parameter = piece->GetEndParameter();
        }
        if (piece == nullptr) return;
        hfl::CurvePointAndTangent(*piece, parameter, p, t);
    } else {
        if (!wire) return;
        // Here x is a plain fraction of the wire's end parameter; the mapping through lawPositions
        // applies only to the prepared path.
        total = wire->GetEndParameter();
        hfl::WirePointAndTangent(*wire, x * total, p, t);
    }
    t = hfl::Unit(t);

    // The law over the total length, evaluated across the law range.
    length = 0.0;
    angle = 0.0;
    // The law is built over the total length, so it has to follow the computation of total and
    // precede the evaluation below.
    BuildLaw(total);
    // One weight is needed per length and per angle. If the counts disagree, length and angle stay
    // 0.
    if (law && law->GetWeightCount() == static_cast<int>(lengths.size()) &&
        law->GetWeightCount() == static_cast<int>(angles.size())) {
        double first = 0.0, last = 1.0;
        GetPositionRange(first, last);
        std::vector<double> weights(lengths.size(), 0.0);
        // Maps x from the law range to a length: for a range from 2 to 6 and a total of 80, x = 3
        // is evaluated at 20.
        law->Evaluate((x - first) * total / (last - first), true, weights.data());
        for (std::size_t i = 0; i < weights.size(); ++i) {
            length += weights[i] * lengths[i];
            angle += weights[i] * angles[i];
        }
        // Treats the length as measured square to the flange direction and stretches it along the
        // slope: 10 at an angle of pi/3 becomes 20. The absolute value keeps the sign of the
        // length.
        if (oneSidedAngleLaw) length /= std::fabs(std::cos(angle));
    }

    // The normal.
    Krx3DVector n;
    const HevKrRefPtr<HevKrTopBody> supportBody = hfl::AsBody(support);
    if (supportBody) {
        HevKrRefPtr<HevKrTopFace> face;
        std::pair<double, double> uv(0.0, 0.0);
        const double d1 = supportBody->ClosestFace(p, face, &uv);
        // An end point may lie on an edge shared by two faces, where the closest face is
        // ambiguous. A probe one percent inside the wire shows which face the curve really runs
        // on, and that face wins if it is about as near.
        if (face && (x < 0.001 || x > 0.999) && wire) {
            Krx3DPoint probe;
            Krx3DVector probeTangent;
            hfl::WirePointAndTangent(*wire, (x < 0.001 ? 0.01 : 0.99) * wire->GetEndParameter(), probe, probeTangent);
            HevKrRefPtr<HevKrTopFace> probeFace;
            std::pair<double, double> probeUV(0.0, 0.0);
            const double d2 = supportBody->ClosestFace(probe, probeFace, &probeUV);
            if (probeFace && !face->HasSameImpl(probeFace.Get()) && d2 < d1 + 0.001) {
                face = probeFace;
                uv = probeUV;
            }
        }
        if (face) {
            Krx3DPoint onFace;
            FlangeFaceFrame(*supportBody, *face, uv.first, uv.second, onFace, n);
            if (usePointOnSupport == 1) p = onFace;
            if (tangentMode > 0) {
                Krx3DVector su, sv;
                hfl::FacePartialsAlong(*face, uv.first, uv.second, t, su, sv);
                // The partial that runs across the curve, crossed with the normal, gives a tangent
                // lying in the face: normal (0, 0, 1) and cross direction (1, 0, 0) give (0, 1,
                // 0).
                const Krx3DVector cross = hfl::FirstPartialIsCross(su, sv, t) ? su : sv;
                t = hfl::Unit(hfl::TurnAlong(n.Cross(cross), t));
            }
        }
    } else {
        FlangeFrameWithoutSupport(*this, p, t, n, false);
    }
    point = p;
    normal = n;
    tangent = t;
}

// ---------------------------------------------------------------- tool frames

void HevKrTopFlangeOperator::ComputeToolFrames(Krx3DPoint& startPoint, Krx3DVector& startNormal,
                                               Krx3DVector& startTangent, Krx3DPoint& endPoint,
                                               Krx3DVector& endNormal, Krx3DVector& endTangent,
                                               Krx3DPoint& middlePoint, Krx3DVector& middleDirection, int& order,
                                               int& orientation, bool& isoFlag) {
    // Set before the first return, so a curve without a wire still yields defined values here; the
    // points and vectors are then left unwritten.
    order = 4;
    orientation = 1;
    isoFlag = false;
    ObjectHolder curve;
    PrepareFlangeCurve(curve);
    const HevKrRefPtr<KrxWire> wire = hfl::ParametrisedWire(curve);
    if (!wire) return;
    wire->UpdateClosed(1e-6, 1e-4);
    wire->FitPlane(bestFittingPlane);
    ComputeStartAngle(wire.Get());

    double length = 0.0, angle = 0.0;
    Krx3DVector spare;
    EvaluateAtPosition(0.0, startPoint, startNormal, startTangent, length, angle, false);
    EvaluateAtPosition(1.0, endPoint, endNormal, endTangent, length, angle, false);
    EvaluateAtPosition(0.1, middlePoint, middleDirection, spare, length, angle, false);

    const HevKrRefPtr<HevKrTopBody> supportBody = hfl::AsBody(support);
    // Both are set in the pass for the start and read in the pass for the end, so the start must
    // be handled first.
    HevKrRefPtr<HevKrTopFace> startFace;
    int startDirection = 0;  // 1 the first partial is the cross direction, 2 the second
    for (int end = 0; end < 2; ++end) {
        Krx3DPoint p;
        Krx3DVector t;
        if (end == 0) {
            wire->GetStartPointAndTangent(p, &t);
        } else {
            wire->GetEndPointAndTangent(p, &t);
        }
        t = hfl::Unit(t);
        Krx3DVector n;
        if (supportBody) {
            HevKrRefPtr<HevKrTopFace> face;
            std::pair<double, double> uv(0.0, 0.0);
            const double d1 = supportBody->ClosestFace(p, face, &uv);
            Krx3DPoint probe;
            Krx3DVector probeNormal, probeTangent;
            double probeLength = 0.0, probeAngle = 0.0;
            EvaluateAtPosition(end == 0 ? 0.01 : 0.99, probe, probeNormal, probeTangent, probeLength, probeAngle,
                               false);
            HevKrRefPtr<HevKrTopFace> probeFace;
            supportBody->ClosestFace(probe, probeFace);
            if (face && probeFace && !face->HasSameImpl(probeFace.Get())) {
                double u = 0.0, v = 0.0;
                // The end point itself is projected onto the probe's face, so u and v belong to
                // that point and not to the probe. A negative distance never selects the face;
                // with d1 = 0, a distance of 0.0004 does and 0.002 does not.
                const double own = probeFace->ClosestPoint(p, &u, &v);
                if (own >= 0.0 && own < d1 + 0.001) {
                    face = probeFace;
                    uv = {u, v};
                }
            }
            if (face) {
                Krx3DPoint onFace;
                FlangeFaceFrame(*supportBody, *face, uv.first, uv.second, onFace, n);
                if (usePointOnSupport == 1) p = onFace;
                HevKrRefPtr<KrxNurbsDiPar> surface;
                face->GetSurface(surface, true);
                if (tangentMode > 0 && surface) {
                    double u0 = 0.0, u1 = 1.0, v0 = 0.0, v1 = 1.0;
                    surface->GetDomain(u0, u1, v0, v1);
                    Krx3DPoint at;
                    Krx3DVector su, sv;
                    face->EvaluateFirstTo(uv.first, uv.second, at, su, sv);
                    su = hfl::Unit(su);
                    sv = hfl::Unit(sv);
                    // Outward along each parameter direction from the nearer
                    // end of the domain.
                    const Krx3DVector outU = uv.first - u0 < u1 - uv.first ? -su : su;
                    const Krx3DVector outV = uv.second - v0 < v1 - uv.second ? -sv : sv;
                    su = hfl::TurnAlong(su, t);
                    sv = hfl::TurnAlong(sv, t);
                    Krx3DVector cross;
                    // On the same face the end reuses the parameter direction chosen at the start,
                    // so both frames follow the same family of iso lines even if the curve bends
                    // in between.
                    if (end == 1 && startFace && !AreDifferent(startFace.Get(), face.Get()) && startDirection != 0) {
                        cross = startDirection == 1 ? su : sv;
                    } else if (end == 0) {
                        // The partial along the tangent is the other one.
                        startDirection = sv.Dot(t) > su.Dot(t) ? 1 : 2;
                        cross = startDirection == 1 ? su : sv;
                    } else {
                        cross = hfl::FirstPartialIsCross(su, sv, t) ? su : sv;
                    }
                    const Krx3DVector turned = hfl::Unit(hfl::TurnAlong(n.Cross(cross), t));
                    if (end == 0) {
                        const Krx3DVector& outward = startDirection == 1 ? outU : outV;
                        // With normal (0, 0, 1) and tangent (0, 1, 0) the product is (-1, 0, 0),
                        // so an outward direction of (1, 0, 0) gives -1. Only the start decides
                        // this; without a support face or with tangentMode 0 the value stays 1.
                        if (n.Cross(turned).Dot(outward) < 0.0) orientation = -1;
                    }
                    t = turned;
                }
                if (end == 0) startFace = face;
            }
        } else {
            // The start rebuilds the stored transport frame and the end is then carried over from
            // it, which again needs the start to come first.
            FlangeFrameWithoutSupport(*this, p, t, n, end == 0);
        }
        if (end == 0) {
            startPoint = p;
            startNormal = n;
            startTangent = t;
        } else {
            endPoint = p;
            endNormal = n;
            endTangent = t;
        }
    }

    // The middle: the first curve at its parameter 0.2.
    Krx3DVector d1;
    // The direction returned for the middle is the curve's tangent, not a normal as at the two
    // ends.
    wire->EvaluateCurveAt(0.2, 0, middlePoint, &d1);
    middleDirection = hfl::Unit(d1);

    // The order: at least 4, raised to the orders of the surfaces the
    // curve's edges run on.
    const HevKrRefPtr<HevKrTopBody> curveBody = hfl::AsBody(curve);
    if (curveBody) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        curveBody->GetEdges(edges);
        // Surface orders 3 and 6 give 6, while 3 alone leaves the minimum of 4.
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) order = std::max(order, GetEdgeSurfaceOrder(curveBody, edge));
    }

    if (supportBody) isoFlag = FlangeWireFollowsIsoLines(*supportBody, *wire);
}
