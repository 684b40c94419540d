// The flange curve made usable before flange points are computed: periodic
// geometry replaced, the curve cut to the range of the law positions and
// split into its NURBS pieces with the quality of every joint measured; the
// part of the curve that lies over the support, the connection and joining
// of curve ends, and the operator's result values.
#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "operators/base/HevKrProjectionTopOperator.h"
#include "operators/base/HevKrSupportPreparation.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/flange/HevKrTopFlangeArcLength.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "operators/profile/HevKrTopTrimWireAtPoint.h"
#include "platform/host/geometry/opennurbs_curveproxy.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

// A point counts as on the support within this distance, or when it lies
// along the support normal at its foot within half a degree.
constexpr double kFlangeCurvesOnSupportDistance = 0.1;
// Radians: 0.5 * pi / 180. Besides the on-support test it is also the last argument of the line
// search in FlangeCurvesPointAlongNormal.
constexpr double kFlangeCurvesHalfDegree = 0.00872664626;

// The curve's first derivative and curvature at t.
void FlangeCurvesTangentAndCurvature(const KrxCurve& curve, double t, Krx3DVector& tangent, double& curvature) {
    double p[3] = {0.0, 0.0, 0.0};
    double d1[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p, d1);
    tangent = Krx3DVector(d1);
    curvature = curve.GetCurvature(t);
}

// Whether the point lies on the support as the projectable range counts it;
// `distance` receives its distance from the support (-1 when none answers).
bool FlangeCurvesIsOnSupport(const HevKrTopBody& support, const Krx3DPoint& point, double& distance) {
    // ClosestPoint supplies the foot and the normal at that foot, which the angle test below
    // needs; a negative distance means neither may be used.
    Krx3DPoint foot;
    Krx3DVector normal;
    distance = support.ClosestPoint(point, &foot, &normal, 0.0);
    if (distance < 0.0) {
        return false;
    }
    if (distance <= kFlangeCurvesOnSupportDistance) {
        return true;
    }
    // Distance alone does not rule a point out. A point 50 above the inside of the support still
    // counts, because its offset runs along the normal. One whose nearest support point is on the
    // border usually fails: at a height of 50, half a degree leaves about 0.44 of sideways offset.
    const Krx3DVector away = point - foot;
    return normal.Length() > 0.0 && away.LineAngleTo(normal) <= kFlangeCurvesHalfDegree;
}

// The point of the wire where the line along the normal through `point`
// passes closest; false when the two do not come near each other.
bool FlangeCurvesPointAlongNormal(KrxWire& wire, const Krx3DPoint& point, const Krx3DVector& normal, double reach,
                                  Krx3DPoint& onWire) {
    // The caller's normal stays as it is; the copy is brought to unit length so that `reach` is a
    // true distance. A zero normal gives no line to search along and is refused.
    Krx3DVector n = normal;
    n.Normalize();
    if (n.Length() <= 0.0) {
        return false;
    }
    // The search line runs to both sides of the point, so it is 2 * reach long and the direction
    // of the normal does not matter.
    auto line = HevKrMakeRef<KrxLine>(point + n * reach, point - n * reach);
    auto searchLine = HevKrMakeRef<KrxWire>(HevKrRefPtr<KrxCurve>(line.Get()));
    KrxWireContacts contacts;
    // The wire is the second argument, so its contacts are in curves2 and parameters2. Both lists
    // are checked before front() is read, and the first contact is the one used.
    if (WireWireDistance(searchLine.Get(), &wire, contacts, 0.001, false, 0.0, 0.0, kFlangeCurvesHalfDegree) < 0.0 ||
        contacts.curves2.empty() || contacts.parameters2.empty()) {
        return false;
    }
    wire.EvaluateCurveAt(contacts.parameters2.front(), contacts.curves2.front(), onWire);
    return true;
}

// The exact kernel curve of an edge whose host curve is not NURBS (an arc,
// a line, a poly curve): its NURBS form, rational kept, in the host curve's
// direction. The form must lie on the edge: checked at every span's ends
// and quarters against the edge's own closest point. Null when the host is
// NURBS already (its kernel curve is an exact copy) or no exact form holds.
constexpr double kFlangeCurvesExactFormDistance = 1e-7;

HevKrRefPtr<KrxNurbsMonoForm> FlangeCurvesExactEdgeCurve(const HevKrTopEdge& edge) {
    const HevKrTopEdgeImpl* impl = edge.GetEdgeImpl();
    if (impl == nullptr) {
        return nullptr;
    }
    // An edge without a space curve of its own falls back to its edge object; the cast then leaves
    // the host null if that object is no curve.
    const GeometryRef<ON_Object>& space = impl->GetSpaceCurve();
    const ON_Curve* host = ON_Curve::Cast(space.IsEmpty() ? impl->GetEdgeObject().object : space.object);
    if (host == nullptr || host->Dimension() != 3 || ON_NurbsCurve::Cast(host) != nullptr) {
        return nullptr;
    }
    // A proxy is no ON_NurbsCurve itself, so the test above misses one that merely wraps a NURBS
    // curve. It is looked through here and treated like a direct NURBS host.
    if (const ON_CurveProxy* proxy = ON_CurveProxy::Cast(host)) {
        if (ON_NurbsCurve::Cast(proxy->ProxyCurve()) != nullptr) {
            return nullptr;
        }
    }
    ON_NurbsCurve form;
    // GetNurbForm returns 0 when it can build no form. A positive result may still come with
    // another parametrisation than the host's, which is why the check below compares points with
    // the edge and not parameters.
    if (host->GetNurbForm(form, 0.0, nullptr) <= 0 || !form.IsValid()) {
        return nullptr;
    }
    HevKrRefPtr<KrxNurbsMonoForm> kernel;
    ONCurveToKernelCurve(&form, kernel, true, nullptr, 0, 0.001, 0, false);
    if (!kernel) {
        return nullptr;
    }
    const KrxKnotVector* knots = kernel->GetKnotVector();
    for (int k = 0; knots != nullptr && k + 1 < knots->GetNumberOfKnots(); ++k) {
        const double a = knots->GetKnot(k), b = knots->GetKnot(k + 1);
        // Five samples per knot span, both ends included: on a span from 2 to 4 these are 2, 2.5,
        // 3, 3.5 and 4.
        for (int q = 0; q <= 4; ++q) {
            double p[3] = {0.0, 0.0, 0.0};
            kernel->Evaluate(a + (b - a) * q / 4.0, p);
            const double d = edge.ClosestPoint(Krx3DPoint(p));
            // Written as a negated range so that a negative distance (no answer) and a NaN are
            // both refused along with one that is too large. One bad sample discards the whole
            // form.
            if (!(d >= 0.0 && d <= kFlangeCurvesExactFormDistance)) {
                return nullptr;
            }
        }
    }
    return kernel;
}

// The flange curve as a body of exact NURBS edges where some edge's host
// curve is an arc, a line or another form whose kernel curve would be a fit
// (the sections would be built on the fit, not on the curve). The edges in
// the body's order and sense; null when every edge is NURBS already or some
// edge has no exact form (the body is used as it is then).
HevKrRefPtr<HevKrTopBody> FlangeCurvesExactBody(const HevKrRefPtr<HevKrTopBody>& body) {
    if (!body) {
        return nullptr;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    std::vector<int> senses;
    body->GetEdgesWithSenses(edges, 0, &senses);
    // Runs parallel to `edges`: a null entry means that the edge gave no exact curve, not that the
    // edge is missing.
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> exact(edges.size());
    bool replaced = false;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (edges[i]) {
            exact[i] = FlangeCurvesExactEdgeCurve(*edges[i]);
            replaced = replaced || exact[i];
        }
    }
    // With nothing replaced a new body would bring no gain, so the caller is told to keep the one
    // it has.
    if (!replaced) {
        return nullptr;
    }
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i]) {
            continue;
        }
        HevKrRefPtr<KrxNurbsMonoForm> curve = exact[i];
        // An edge without an exact curve contributes its own kernel curve, so that the new wire
        // has no gap. If that kernel curve is no KrxNurbsMonoForm, the rebuild is given up as a
        // whole.
        if (!curve) {
            HevKrRefPtr<KrxCurve> kernel;
            edges[i]->GetKernelCurve(kernel, true);
            auto* form = dynamic_cast<KrxNurbsMonoForm*>(kernel.Get());
            if (form == nullptr) {
                return nullptr;
            }
            KrxCurve* copy = nullptr;
            // The kernel curve is cloned because Reverse below changes a curve in place, which
            // must not reach the curve obtained from the edge.
            form->Clone(copy);
            // Adopt takes over the reference that Clone handed out. When the cast fails there is
            // nothing to adopt, so the clone has to be released by hand.
            curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(dynamic_cast<KrxNurbsMonoForm*>(copy));
            if (!curve) {
                if (copy != nullptr) copy->Release();
                return nullptr;
            }
        }
        // A sense of -1 means that the body runs through the edge backwards. The curve is turned
        // so that each one in the wire starts where the one before it ends.
        if (i < senses.size() && senses[i] == -1) {
            curve->Reverse();
        }
        curves.emplace_back(curve.Get());
    }
    if (curves.empty()) {
        return nullptr;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(body.Get());
    if (!factory) {
        return nullptr;
    }
    auto wire = HevKrMakeRef<KrxWire>(std::move(curves));
    return factory->CreateBodyFromWire(nullptr, wire, true, 0.001, 0.001);
}

}  // namespace

// Works in three steps whose order matters: periodic geometry is split, the edges are made exact,
// then the range is cut. The first two replace the member flangeCurve itself, while the cut goes
// into `prepared` alone. Relative positions therefore keep referring to the uncut curve in
// GetParameterOfPoint, EvaluateCurvePoint and GetProjectableRange. `prepared` stays null only when
// there is no flange curve.
void HevKrTopFlangeOperator::PrepareFlangeCurve(ObjectHolder& prepared) {
    prepared = nullptr;
    if (!flangeCurve) {
        return;
    }
    // The whole curve, unless GetPositionRange sets other limits.
    double first = 0.0;
    double last = 1.0;
    GetPositionRange(first, last);

    HevKrRefPtr<HevKrTopBody> body(flangeCurve);
    if (body && body->IsPeriodic()) {
        HevKrRefPtr<HevKrTopBody> replaced;
        // If the split fails, the periodic body stays in use and the steps below go on with it.
        if (SplitPeriodicFacesAndEdges(body, replaced, true) && replaced) {
            flangeCurve = ObjectHolder(replaced);
            body = replaced;
        }
    }

    // Sections are built on the curve itself: an arc or a line is replaced
    // by its exact NURBS form before anything reads the curve.
    if (HevKrRefPtr<HevKrTopBody> exact = FlangeCurvesExactBody(body)) {
        flangeCurve = ObjectHolder(exact);
        body = exact;
    }

    ObjectHolder curve = flangeCurve;
    // A range that covers the whole curve skips the cut, so `prepared` is then flangeCurve itself.
    if (body && (first > 0.0 || last < 1.0)) {
        Krx3DPoint firstPoint;
        Krx3DPoint lastPoint;
        // Both points are taken from the uncut curve before either cut, because a cut shifts
        // relative positions. With positions counted by length, a curve 100 long and the range 0.2
        // to 0.8, the points lie at 20 and 80. Looked up after the first cut, 0.8 of the remaining
        // 80 would be 64 from the new start, which is 84 on the old curve.
        EvaluateAtRelativePositionOnWire(body, first, firstPoint);
        EvaluateAtRelativePositionOnWire(body, last, lastPoint);
        // A failing cut keeps the curve of the step before.
        const auto cutAt = [&](const Krx3DPoint& point, bool keepStart) {
            HevKrTopTrimWireAtPoint trim(curve.Get(), point, keepStart, journal.Get());
            ObjectHolder cut;
            if (trim.Execute()) {
                trim.GetResult(cut);
            }
            if (cut) {
                curve = cut;
            }
        };
        // The two cuts keep opposite sides: this one drops what lies before the first point, the
        // next one what lies after the last point. The second works on the result of the first.
        if (first > 0.0) {
            cutAt(firstPoint, false);
        }
        if (last < 1.0) {
            cutAt(lastPoint, true);
        }
    }
    prepared = curve;
}

// Walks the oriented wire once, comparing the end of each curve with the start of the next. An
// open wire of n curves yields n - 1 joints, a closed one n. The angles and jumps are stored in
// joint order and cover curves of any kind, whereas `pieces` takes NURBS curves alone, so the
// indices of the two need not match. When no wire can be had, the lists stay empty and
// closedStateOut keeps its old value.
void HevKrTopFlangeOperator::SplitFlangeCurve(const ObjectHolder& prepared, HevKrRefPtr<KrxWire>& wire,
                                              CurveList& pieces, int& closedStateOut, std::vector<double>& jointAngles,
                                              std::vector<double>& curvatureJumps) {
    pieces.clear();
    jointAngles.clear();
    curvatureJumps.clear();
    wire = nullptr;
    if (!prepared) {
        return;
    }
    HevKrRefPtr<HevKrTopBody> body(prepared);
    if (!body) {
        return;
    }
    body->GetOrientedEdgeWire(wire);
    if (!wire) {
        return;
    }
    const bool closed = wire->IsClosed();
    closedStateOut = closed ? 1 : 0;
    const int n = wire->GetCurveCount();
    Krx3DVector endTangent;
    double endCurvature = 0.0;
    bool haveEnd = false;
    // The loop runs one step past the last curve for the sake of closed wires. That extra pass
    // takes curve 0 again and measures the joint from the last curve back to the first. With 3
    // closed curves the joints are 0-1, 1-2 and 2-0; a single closed curve is compared with
    // itself.
    for (int i = 0; i <= n; ++i) {
        if (i == n && !closed) {
            break;
        }
        HevKrRefPtr<KrxCurve> curve;
        wire->GetCurve(curve, i == n ? 0 : i);
        if (!curve) {
            continue;
        }
        currentSegmentCurve = curve;
        if (displayFlangePoints == 3) {
            curve->DisplayTmp(i - 1, -1, -1, 3, false, false, -1, false);
        }
        Krx3DVector startTangent;
        double startCurvature = 0.0;
        FlangeCurvesTangentAndCurvature(*curve, curve->GetStartParameter(), startTangent, startCurvature);
        // haveEnd guards against a wire whose leading curves are null: without it the first usable
        // curve would be compared with an end that was never evaluated.
        if (i > 0 && haveEnd) {
            const double angle = endTangent.AngleTo(startTangent);
            jointAngles.push_back(angle);
            // The member keeps the largest angle met and is not reset here, so an earlier, larger
            // value survives this call. GetResultValues reports it.
            baseTangentDeviation = std::max(baseTangentDeviation, angle);
            const double ks = std::fabs(startCurvature);
            const double ke = std::fabs(endCurvature);
            // A relative jump between 0 and 1. Curvatures of 0.01 and 0.03 give 0.02 / 0.04 = 0.5,
            // and a straight end against a curved one gives 1. Where both ends are practically
            // straight, the quotient would be 0 / 0 or mere noise, so 0 is stored.
            curvatureJumps.push_back(ks > 1e-12 || ke > 1e-12 ? std::fabs((startCurvature - endCurvature) / (ks + ke))
                                                              : 0.0);
        }
        // The closing joint is now measured; going on would add curve 0 to the pieces a second
        // time.
        if (i == n) {
            break;
        }
        FlangeCurvesTangentAndCurvature(*curve, curve->GetEndParameter(), endTangent, endCurvature);
        haveEnd = true;
        if (curve->GetKind() == KrxCurve::kMonoForm) {
            // The piece refers to the same curve object as the wire, so changing the one in place
            // changes the other.
            pieces.push_back(HevKrRefPtr<KrxNurbsMonoForm>(static_cast<KrxNurbsMonoForm*>(curve.Get())));
            if (displayFlangePoints == 4) {
                curve->DisplayTmp(i, -1, -1, 3, false, false, -1, false);
            }
        }
    }
}

// Uses the curve's midpoint as its representative, so a curve that spans several faces gets the
// one nearest to its middle. Without a curve or a support the result is 0.0 with a null face. As
// 0.0 is also the distance of a point lying on a face, callers have to test `face` and not the
// distance.
double HevKrTopFlangeOperator::FindSupportFace(const KrxCurve* curve, FaceHolder& face) {
    face = nullptr;
    HevKrRefPtr<HevKrTopBody> supportBody(support);
    if (curve == nullptr || !supportBody) {
        return 0.0;
    }
    Krx3DPoint middle;
    curve->GetMidPoint(middle);
    // A support of one untrimmed face: that face, at the distance of the
    // point's foot on it, followed from the last one's where the point lies
    // on the surface (the pieces come one after the other), the face's own
    // search otherwise; no search of the body.
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    supportBody->GetFaces(faces);
    // The shortcut is limited to an untrimmed face because a foot on the surface is then also a
    // point of the face. A negative answer from FootOnFace falls through to the search of the
    // whole body.
    if (faces.size() == 1 && faces.front() && faces.front()->IsUntrimmed(false, 1e-9)) {
        double u = 0.0, v = 0.0;
        const double d = FootOnFace(*faces.front(), middle, u, v, true);
        if (d >= 0.0) {
            face = faces.front();
            return d;
        }
    }
    return supportBody->ClosestFace(middle, face);
}

// The counterpart of EvaluateCurvePoint: point in, relative position on the whole flangeCurve out.
// The integer argument is not used.
void HevKrTopFlangeOperator::GetParameterOfPoint(const Krx3DPoint& point, int, double& parameter) {
    GetRelativePositionOnWire(point, HevKrRefPtr<HevKrTopBody>(flangeCurve), parameter);
}

// Turns a relative position back into a point, on the whole flangeCurve and not on the cut one.
// `point` is written on success alone, so a caller keeps its old value when the result is false.
bool HevKrTopFlangeOperator::EvaluateCurvePoint(double parameter, Krx3DPoint& point) const {
    if (!std::isfinite(parameter)) {
        return false;
    }
    // The wire as GetParameterOfPoint measures it: every edge, parametrised
    // by length.
    const HevKrRefPtr<HevKrTopBody> body(flangeCurve);
    HevKrRefPtr<KrxWire> wire;
    if (body) {
        body->GetOrientedEdgeWire(wire);
    }
    // The parametrisation has to be built before GetEndParameter is read below, since the relative
    // position is scaled by that value.
    if (!wire || wire->GetCurveCount() == 0 || !wire->BuildFullParametrisation(false, true)) {
        return false;
    }
    double p[3] = {0.0, 0.0, 0.0};
    double d[3] = {0.0, 0.0, 0.0};
    // With an end parameter of 200, a position of 0.25 is evaluated at 50. The position is not
    // clamped to 0..1 here.
    wire->EvaluateSide(parameter * wire->GetEndParameter(), false, p, d);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
        return false;
    }
    point = Krx3DPoint(p[0], p[1], p[2]);
    return true;
}

// Copies the members as they stand and computes nothing, so the values are those left by the steps
// run so far.
void HevKrTopFlangeOperator::GetResultValues(double& fittingDeviationOut, double& internalDeviationOut,
                                             double& angleDeviationOut, double& normalDeviationOut,
                                             int& segmentCountOut, int& faceCountOut, int& controlPointCountOut,
                                             double& baseNormalDeviationOut, double& baseTangentDeviationOut,
                                             double& targetDeviationOut, int& polygonsNotOkOut,
                                             double& junctionDeviation1Out, double& flangeAngleDeviationOut,
                                             double& supportPointDeviationOut) const {
    fittingDeviationOut = fittingDeviation;
    internalDeviationOut = internalDeviation;
    angleDeviationOut = angleDeviation;
    normalDeviationOut = normalDeviation;
    segmentCountOut = segmentCount;
    faceCountOut = faceCount;
    controlPointCountOut = controlPointCount;
    baseNormalDeviationOut = baseNormalDeviation;
    baseTangentDeviationOut = baseTangentDeviation;
    targetDeviationOut = targetDeviation;
    polygonsNotOkOut = polygonsNotOk;
    junctionDeviation1Out = junctionDeviation1;
    flangeAngleDeviationOut = flangeAngleDeviation;
    supportPointDeviationOut = supportPointDeviation;
}

namespace {

// Whether two non-rational curves are the same curve: order, knots and
// control points alike.
bool FlangeSameCurve(const KrxNurbsMonoForm& a, const KrxNurbsMonoForm& b) {
    // Rational curves count as different because the weights are not compared below. The counts
    // are matched first so that the loops can index both curves with the limits of `a`.
    if (a.IsRational() || b.IsRational() || a.GetOrder() != b.GetOrder() || a.GetDimension() != b.GetDimension() ||
        a.GetNumberOfForms() != b.GetNumberOfForms() || a.GetNumberOfControlPoints() != b.GetNumberOfControlPoints())
        return false;
    const KrxKnotVector& ka = a.GetKnotVectorConst();
    const KrxKnotVector& kb = b.GetKnotVectorConst();
    if (ka.GetNumberOfKnots() != kb.GetNumberOfKnots()) return false;
    // Knots and control points are compared without a tolerance: a match lets JoinCurves reuse a
    // stored length, so nearly equal is not enough.
    for (int i = 0; i < ka.GetNumberOfKnots(); ++i)
        if (ka.GetKnot(i) != kb.GetKnot(i) || ka.GetMultiplicity(i) != kb.GetMultiplicity(i)) return false;
    std::vector<double> pa(static_cast<std::size_t>(a.GetDimension()) + 1), pb(pa.size());
    for (int f = 0; f < a.GetNumberOfForms(); ++f)
        for (int i = 0; i < a.GetNumberOfControlPoints(); ++i) {
            a.GetControlPointRaw(f, i, pa.data());
            b.GetControlPointRaw(f, i, pb.data());
            for (int k = 0; k < a.GetDimension(); ++k)
                if (pa[static_cast<std::size_t>(k)] != pb[static_cast<std::size_t>(k)]) return false;
        }
    return true;
}

}  // namespace

// Appends `second` to the end of `first`; the opposite ends are not tried and neither curve is
// turned round. On success `first` points to a new curve and joinedLength holds its length. On
// failure `first` is untouched and joinedLength is -1.
bool HevKrTopFlangeOperator::JoinCurves(HevKrRefPtr<KrxNurbsMonoForm>& first, const KrxNurbsMonoForm* second, double,
                                        double& joinedLength, double tolerance) {
    joinedLength = -1.0;
    if (!first || second == nullptr) {
        return false;
    }
    Krx3DPoint firstStart;
    Krx3DPoint firstEnd;
    Krx3DPoint secondStart;
    Krx3DPoint secondEnd;
    first->GetEndControlPoints(firstStart, firstEnd);
    second->GetEndControlPoints(secondStart, secondEnd);
    // The comparison is strict, so a tolerance of 0 refuses even ends that coincide exactly. The
    // negated form refuses a NaN distance too.
    if (!(firstEnd.DistanceTo(secondStart) < tolerance)) {
        return false;
    }
    // The join works on copies, so that a failure leaves the first curve as
    // it was.
    auto joined = HevKrMakeRef<KrxNurbsMonoForm>(*first);
    KrxNurbsMonoForm appended(*second);
    // Both curves need the same order for the join, so the lower one is raised, which leaves its
    // shape unchanged. Orders 4 and 6 mean raising the first by 2.
    if (joined->GetOrder() < appended.GetOrder()) {
        joined->ElevateOrder(appended.GetOrder() - joined->GetOrder());
    } else if (appended.GetOrder() < joined->GetOrder()) {
        appended.ElevateOrder(joined->GetOrder() - appended.GetOrder());
    }
    double junction = 0.0;
    // The orders are compared once more in case the elevation did not reach the wanted order; Join
    // reports failure with 0.
    if (joined->GetOrder() != appended.GetOrder() || joined->Join(appended, junction) == 0) {
        return false;
    }
    // Where the second curve starts on the first one's last control point
    // (neither rational), the joined curve is the two as they were: its
    // length is their lengths summed, the first one's known where it is the
    // curve the last join made (a chain joined piece by piece measures each
    // piece once).
    if (!first->IsRational() && !appended.IsRational() && firstEnd.DistanceTo(secondStart) == 0.0) {
        double firstLength = -1.0;
        // The curves are compared by their data and not by pointer, so a copy of the last result
        // is recognised as well. For pieces of length 10, 20 and 30, the first join measures 10
        // and 20 and stores 30; the second measures just the last piece and gets 60.
        if (lastJoinedCurve && FlangeSameCurve(*lastJoinedCurve, *first)) firstLength = lastJoinedLength;
        if (!(firstLength >= 0.0)) firstLength = HevKrFlangeArcLength(first.Get()).GetTotalLength();
        joinedLength = firstLength + HevKrFlangeArcLength(&appended).GetTotalLength();
    } else {
        joinedLength = HevKrFlangeArcLength(joined.Get()).GetTotalLength();
    }
    first = joined;
    // These two belong together: the stored length is valid for this curve alone, so they have to
    // be set as a pair.
    lastJoinedCurve = joined;
    lastJoinedLength = joinedLength;
    return true;
}

// The points returned lie on the input curve, not on the support: they are where the curve passes
// over the ends of its projection. A projection that falls into several wires is refused, as it
// has no single start and end. The result is true when at least one end found a support face; an
// output whose end found none keeps the caller's value.
bool HevKrTopFlangeOperator::ProjectCurveOnSupport(const ObjectHolder& curve, const ObjectHolder& supportObject,
                                                   double searchDistance, Krx3DPoint& startPoint,
                                                   Krx3DPoint& endPoint) {
    HevKrRefPtr<HevKrTopBody> curveBody(curve);
    HevKrRefPtr<HevKrTopBody> supportBody(supportObject);
    if (!curveBody || !supportBody) {
        return false;
    }
    // The normal projection of the curve onto the support.
    HevKrRefPtr<HevKrProjectionTopOperator> projection;
    CreateProjectionTopOperator(projection, configuration.Get());
    if (!projection) {
        return false;
    }
    projection->SetInput(curveBody.Get(), supportBody.Get(), journal.Get());
    projection->SetProjectionMode(true, true, Krx3DDirection(), false, 0, 4, true);
    ObjectHolder projected;
    if (!projection->Run(projected) || !projected) {
        return false;
    }
    HevKrRefPtr<HevKrTopBody> projectedBody(projected);
    if (!projectedBody || projectedBody->GetNumberOfWires() != 1) {
        return false;
    }
    HevKrRefPtr<KrxWire> projectedWire;
    projectedBody->GetOrientedEdgeWire(projectedWire);
    HevKrRefPtr<KrxWire> inputWire;
    curveBody->GetOrientedEdgeWire(inputWire);
    if (!projectedWire || !inputWire || projectedWire->GetCurveCount() == 0) {
        return false;
    }
    // Gives the input wire one parameter running over all its curves, which the fallback below
    // uses to find and evaluate the nearest point.
    inputWire->BuildFullParametrisation(false, true);

    // The normal line must be long enough to get from the support back to the curve, hence the
    // caller's distance. The lower limit of 0.1 also covers the -1 that stands for an unknown
    // distance.
    const double reach = std::max(0.1, searchDistance);
    bool foundFace = false;
    const Krx3DPoint ends[2] = {projectedWire->GetStartPointAndTangent(nullptr),
                                projectedWire->GetEndPointAndTangent(nullptr)};
    Krx3DPoint* outputs[2] = {&startPoint, &endPoint};
    for (int side = 0; side < 2; ++side) {
        FaceHolder face;
        std::pair<double, double> uv(0.0, 0.0);
        if (supportBody->ClosestFace(ends[side], face, &uv) < 0.0 || !face) {
            continue;
        }
        foundFace = true;
        Krx3DPoint foot;
        Krx3DVector normal;
        // The normal is taken at the face parameters ClosestFace has just returned, because the
        // way back to the curve has to follow the support's normal at the projected end.
        face->EvaluatePointAndNormal(uv.first, uv.second, foot, normal);
        Krx3DPoint onCurve;
        if (FlangeCurvesPointAlongNormal(*inputWire, ends[side], normal, reach, onCurve)) {
            *outputs[side] = onCurve;
        } else {
            // No crossing within the tolerance: the input curve's point
            // nearest to the projected end.
            double w = 0.0;
            inputWire->ClosestParameter(ends[side].GetData(), w);
            double p[3];
            inputWire->Evaluate(w, p);
            *outputs[side] = Krx3DPoint(p);
        }
    }
    return foundFace;
}

// Walks the pieces in wire order and classifies each by its two ends. A piece with one end on the
// support and one off marks a border crossing, which ProjectCurveOnSupport locates. For pieces
// on/on, on/off, off/off the range runs from the start of the first piece to the crossing in the
// second. The result stays 0 to 1 when an input is missing or no crossing was located.
void HevKrTopFlangeOperator::GetProjectableRange(double& first, double& last) {
    first = 0.0;
    last = 1.0;
    HevKrRefPtr<HevKrTopBody> supportBody(support);
    HevKrRefPtr<HevKrTopBody> curveBody(flangeCurve);
    if (!supportBody || !curveBody) {
        return;
    }
    HevKrRefPtr<KrxWire> wire;
    curveBody->GetOrientedEdgeWire(wire);
    if (!wire) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(curveBody.Get());

    bool started = false;
    bool found = false;
    bool endSet = false;
    // The end of the last piece seen on the support: where the range ends
    // when no piece closes it.
    bool haveLastOnSupport = false;
    Krx3DPoint startPoint;
    Krx3DPoint endPoint;
    Krx3DPoint lastOnSupport;
    for (int i = 0; i < wire->GetCurveCount() && !endSet; ++i) {
        HevKrRefPtr<KrxCurve> piece;
        wire->GetCurve(piece, i);
        if (!piece) {
            continue;
        }
        Krx3DPoint pieceStart;
        Krx3DPoint pieceEnd;
        piece->GetEndPointsAndTangents(pieceStart, pieceEnd, nullptr, nullptr);
        // Until something lies on the support, the start candidate moves along with each piece. An
        // on/on piece then freezes it at its own start.
        if (!started) {
            startPoint = pieceStart;
        }
        double startDistance = -1.0;
        double endDistance = -1.0;
        const bool startOn = FlangeCurvesIsOnSupport(*supportBody, pieceStart, startDistance);
        const bool endOn = FlangeCurvesIsOnSupport(*supportBody, pieceEnd, endDistance);
        if (startOn && endOn) {
            started = true;
            lastOnSupport = pieceEnd;
            haveLastOnSupport = true;
            continue;
        }
        // Equal flags at this point mean that both ends are off, which says nothing about a
        // border. Without a factory a crossing piece cannot be projected either.
        if (startOn == endOn || !factory) {
            continue;
        }
        HevKrRefPtr<HevKrTopBody> pieceBody = factory->CreateBodyFromCurve(configuration.Get(), piece, false);
        Krx3DPoint projectedStart;
        Krx3DPoint projectedEnd;
        // The larger of the two distances is normally that of the end that is off the support, so
        // the search line is long enough for that end.
        if (!pieceBody || !ProjectCurveOnSupport(ObjectHolder(pieceBody), support, std::max(startDistance, endDistance),
                                                 projectedStart, projectedEnd)) {
            continue;
        }
        found = true;
        // A crossing after a part on the support closes the range and ends the walk. A crossing
        // met first opens the range, and its projected end serves as the provisional end in case
        // no later piece moves it.
        if (started) {
            endPoint = projectedEnd;
            endSet = true;
        } else {
            startPoint = projectedStart;
            started = true;
            lastOnSupport = projectedEnd;
            haveLastOnSupport = true;
        }
    }
    if (!found) {
        return;
    }
    if (!endSet) {
        // The walk did not close the range: it ends where the curve last
        // lay on the support.
        endPoint = haveLastOnSupport ? lastOnSupport : wire->GetEndPointAndTangent(nullptr);
    }
    // The points become positions on the whole flange curve, on the same scale that
    // GetParameterOfPoint uses.
    GetRelativePositionOnWire(startPoint, curveBody, first);
    GetRelativePositionOnWire(endPoint, curveBody, last);
}

// Makes the end of `first` and the start of `second` meet by moving control points. State 3 merely
// puts each end on its own target, so a gap between the two targets remains. Otherwise both ends
// go to one common point and the move fades out along each curve. Mode 3 measures that move from
// the old end and can follow a neighbour curve; other modes measure it from the target. The
// neighbours and plane normals may be null.
void HevKrTopFlangeOperator::ConnectCurveEnds(int mode, int state, KrxNurbsMonoForm& first, const Krx3DPoint& endPoint,
                                              KrxNurbsMonoForm& second, const Krx3DPoint& startPoint,
                                              const KrxNurbsMonoForm* neighbourFirst,
                                              const KrxNurbsMonoForm* neighbourSecond, double targetDistance,
                                              const Krx3DVector* planeNormalFirst, const Krx3DVector* planeNormalLast) {
    if (mode <= 0) {
        return;
    }
    // Taken before any change so that both curves can be restored if the result is unusable.
    const KrxNurbsMonoForm firstCopy(first);
    const KrxNurbsMonoForm secondCopy(second);
    const bool firstWasOk = first.CheckControlPoints(false, nullptr);
    const bool secondWasOk = second.CheckControlPoints(false, nullptr);
    const int na = first.GetNumberOfControlPoints();
    const int nb = second.GetNumberOfControlPoints();

    if (state == 3) {
        if (na > 0) {
            first.SetControlPoint(0, na - 1, endPoint);
        }
        if (nb > 0) {
            second.SetControlPoint(0, 0, startPoint);
        }
    } else if (na >= 2 && nb >= 2) {
        // lambda places the common point: 0 is endPoint, 1 is startPoint, 0.5 the middle. In mode
        // 3 the candidate whose distance from the neighbour's last control point comes closest to
        // targetDistance wins. For a target of 10 and distances of 10.0, 10.4 and 10.2 (middle),
        // the errors are 0, 0.4 and 0.2, so endPoint is taken. A tie for the smallest error keeps
        // the middle.
        double lambda = 0.5;
        if (targetDistance > 0.0 && neighbourFirst != nullptr && mode == 3 &&
            neighbourFirst->GetNumberOfControlPoints() > 0) {
            Krx3DPoint reference;
            neighbourFirst->GetControlPoint(0, neighbourFirst->GetNumberOfControlPoints() - 1, reference);
            const Krx3DPoint middle = endPoint * 0.5 + startPoint * 0.5;
            const double errorA = std::fabs(reference.DistanceTo(endPoint) - targetDistance);
            const double errorB = std::fabs(reference.DistanceTo(startPoint) - targetDistance);
            const double errorM = std::fabs(reference.DistanceTo(middle) - targetDistance);
            if (errorA < errorB && errorA < errorM) {
                lambda = 0.0;
            } else if (errorB < errorA && errorB < errorM) {
                lambda = 1.0;
            }
        }
        const Krx3DPoint common = endPoint * (1.0 - lambda) + startPoint * lambda;

        // Spreads the move of one curve's end over its inner control points;
        // `atEnd` walks the curve from its last control point.
        auto spread = [&](KrxNurbsMonoForm& curve, const Krx3DPoint& endTarget, bool atEnd,
                          const KrxNurbsMonoForm* neighbour, const Krx3DVector* planeNormal) {
            const int n = curve.GetNumberOfControlPoints();
            // Counts from the moved end in both directions, so k = 0 is always the end at the
            // joint and n - 1 the far end.
            auto index = [&](int k) { return atEnd ? n - 1 - k : k; };
            Krx3DPoint previousEnd;
            curve.GetControlPoint(0, index(0), previousEnd);
            curve.SetControlPoint(0, index(0), endTarget);
            const Krx3DPoint reference = mode == 3 ? previousEnd : endTarget;
            const Krx3DVector move = common - reference;
            // Points are paired with the neighbour's by index, which needs equal counts. Otherwise
            // the straight spread below is used, still with the move measured from the old end.
            if (mode == 3 && neighbour != nullptr && neighbour->GetNumberOfControlPoints() == n) {
                const double w = curve.ControlPolygonLength(0, -1, -1);
                if (w <= 0.0) {
                    return;
                }
                Krx3DPoint neighbourEnd;
                Krx3DPoint curveEnd;
                neighbour->GetControlPoint(0, index(0), neighbourEnd);
                curve.GetControlPoint(0, index(0), curveEnd);
                const Krx3DVector across = curveEnd - neighbourEnd;
                double walked = 0.0;
                Krx3DPoint before = curveEnd;
                for (int k = 1; k <= n - 2; ++k) {
                    Krx3DPoint p;
                    curve.GetControlPoint(0, index(k), p);
                    walked += p.DistanceTo(before);
                    before = p;
                    Krx3DPoint q;
                    neighbour->GetControlPoint(0, index(k), q);
                    // Each point moves along its own line from the neighbour's matching point, so
                    // the gap between the curves widens or narrows without the points sliding
                    // sideways.
                    Krx3DVector direction = p - q;
                    direction.Normalize();
                    double f = move.Length();
                    // The length alone has no sign: a move back towards the neighbour has to
                    // narrow the gap, so it is made negative.
                    if (move.Dot(across) < 0.0) {
                        f = -f;
                    }
                    // The weight falls with the polygon length walked. With w = 100, 25 walked and
                    // a move of 2, the point shifts by 2 * 75 / 100 = 1.5. `before` holds unmoved
                    // points, so shifts already made do not affect the weights.
                    Krx3DPoint moved = p + direction * (f * (w - walked) / w);
                    if (k == 1 && planeNormal != nullptr && planeNormal->Length() > 0.0) {
                        Krx3DVector unit = *planeNormal;
                        unit.Normalize();
                        // Takes out the part of the offset from the neighbour's end that runs
                        // along the normal, which puts the point next to the end into the plane
                        // through that end. It comes after the shift, since the shift could lead
                        // out of the plane again.
                        moved = moved - unit * (moved - neighbourEnd).Dot(unit);
                    }
                    curve.SetControlPoint(0, index(k), moved);
                }
            } else {
                // Straight spread over the inner control points, walking the
                // polygon from the second control point to the end.
                const double g =
                    atEnd ? curve.ControlPolygonLength(0, 1, n - 1) : curve.ControlPolygonLength(0, 0, n - 2);
                if (g <= 0.0) {
                    return;
                }
                double walked = 0.0;
                Krx3DPoint before;
                curve.GetControlPoint(0, index(0), before);
                // Stops at n - 3, so the far end and the point beside it stay put and the end
                // tangent there is kept. With 6 points and legs of 10, g is 40 and the three moved
                // points get the weights 0.75, 0.5 and 0.25. With 3 points or fewer no inner point
                // moves.
                for (int k = 1; k <= n - 3; ++k) {
                    Krx3DPoint p;
                    curve.GetControlPoint(0, index(k), p);
                    walked += p.DistanceTo(before);
                    before = p;
                    curve.SetControlPoint(0, index(k), p + move * ((g - walked) / g));
                }
            }
        };
        spread(first, endPoint, true, neighbourFirst, planeNormalFirst);
        spread(second, startPoint, false, neighbourSecond, planeNormalLast);
        // The spread left each end on its own target, because the polygon lengths are measured
        // from there; the ends are brought together only now.
        first.SetControlPoint(0, na - 1, common);
        second.SetControlPoint(0, 0, common);
    }

    const bool firstOk = first.CheckControlPoints(false, nullptr);
    const bool secondOk = second.CheckControlPoints(false, nullptr);
    // A curve that failed the check before the change does not block it. If either one went from
    // good to bad, both are restored, because restoring one alone would leave the ends apart.
    if ((!firstOk && firstWasOk) || (!secondOk && secondWasOk)) {
        first.CopyFrom(firstCopy);
        second.CopyFrom(secondCopy);
    }
}

// Does the work of ConnectCurveEnds for two chains of curves, spreading the move over whole index
// ranges instead of one curve on each side. The ranges are inclusive, and the caller gets them
// back clamped: 0 to 2 for -1 to 7 on a wire of 3 curves. `mode` merely switches the method on
// when positive.
void HevKrTopFlangeOperator::ConnectWireEnds(int mode, int state, int& firstBegin, int& firstEnd, KrxWire& firstWire,
                                             const Krx3DPoint& endPoint, int& secondBegin, int& secondEnd,
                                             KrxWire& secondWire, const Krx3DPoint& startPoint) {
    if (mode <= 0) {
        return;
    }
    const int n1 = firstWire.GetCurveCount();
    const int n2 = secondWire.GetCurveCount();
    firstBegin = std::max(0, firstBegin);
    secondBegin = std::max(0, secondBegin);
    firstEnd = std::min(firstEnd, n1 - 1);
    secondEnd = std::min(secondEnd, n2 - 1);
    if (firstBegin > firstEnd || secondBegin > secondEnd) {
        return;
    }
    // The curves of both ranges as NURBS curves (others are left alone).
    auto formsOf = [](KrxWire& wire, int begin, int end) {
        std::vector<KrxNurbsMonoForm*> forms;
        for (int i = begin; i <= end; ++i) {
            // The pointers lead to the wires' own curves, which are edited in place; ownership
            // stays with the wires.
            KrxCurve* curve = wire.GetCurves()[static_cast<std::size_t>(i)];
            if (curve != nullptr && curve->GetKind() == KrxCurve::kMonoForm) {
                forms.push_back(static_cast<KrxNurbsMonoForm*>(curve));
            }
        }
        return forms;
    };
    std::vector<KrxNurbsMonoForm*> firstForms = formsOf(firstWire, firstBegin, firstEnd);
    std::vector<KrxNurbsMonoForm*> secondForms = formsOf(secondWire, secondBegin, secondEnd);
    if (firstForms.empty() || secondForms.empty()) {
        return;
    }
    // Copies of all the curves in both ranges, in the same order as the pointer lists, since the
    // spread can change any of them.
    std::vector<KrxNurbsMonoForm> firstCopies;
    std::vector<KrxNurbsMonoForm> secondCopies;
    for (KrxNurbsMonoForm* form : firstForms) firstCopies.emplace_back(*form);
    for (KrxNurbsMonoForm* form : secondForms) secondCopies.emplace_back(*form);
    KrxNurbsMonoForm& lastOfFirst = *firstForms.back();
    KrxNurbsMonoForm& firstOfSecond = *secondForms.front();
    const bool lastWasOk = lastOfFirst.CheckControlPoints(false, nullptr);
    const bool firstWasOk = firstOfSecond.CheckControlPoints(false, nullptr);

    if (state == 3) {
        lastOfFirst.SetControlPoint(0, lastOfFirst.GetNumberOfControlPoints() - 1, endPoint);
        firstOfSecond.SetControlPoint(0, 0, startPoint);
    } else {
        // The spread adds a move to the control points and does not set the ends outright. They
        // meet in the middle if the end control points stand on endPoint and startPoint to begin
        // with.
        const Krx3DPoint middle = endPoint * 0.5 + startPoint * 0.5;
        // Every control point of a range moves by the end's move, weighted
        // down linearly with the polygon length walked from the moved end.
        auto spread = [](std::vector<KrxNurbsMonoForm*>& forms, const Krx3DVector& move, bool fromEnd) {
            double total = 0.0;
            for (KrxNurbsMonoForm* form : forms) total += form->ControlPolygonLength(0, -1, -1);
            if (total <= 0.0) {
                return;
            }
            double walked = 0.0;
            // `before` is carried from one curve to the next. Where two curves share a joint, the
            // distance there is 0, so both control points get the same weight and stay together.
            // With polygons of 70 and then 30 from the moved end, both points at the joint move by
            // 0.3 of the full amount.
            bool haveBefore = false;
            Krx3DPoint before;
            const int count = static_cast<int>(forms.size());
            for (int c = 0; c < count; ++c) {
                KrxNurbsMonoForm& form = *forms[static_cast<std::size_t>(fromEnd ? count - 1 - c : c)];
                const int n = form.GetNumberOfControlPoints();
                for (int k = 0; k < n; ++k) {
                    const int index = fromEnd ? n - 1 - k : k;
                    Krx3DPoint p;
                    form.GetControlPoint(0, index, p);
                    if (haveBefore) walked += p.DistanceTo(before);
                    before = p;
                    haveBefore = true;
                    // Gaps between the curves add to the length walked but not to the total, so
                    // the weight is held at 0 to keep it from turning negative.
                    form.SetControlPoint(0, index, p + move * (std::max(0.0, total - walked) / total));
                }
            }
        };
        spread(firstForms, middle - endPoint, true);
        spread(secondForms, middle - startPoint, false);
    }
    // The check looks at the two curves at the joint, but a failure restores both ranges
    // completely: the chain was moved as a whole, and putting back a part of it would open its
    // inner joints.
    if ((!lastOfFirst.CheckControlPoints(false, nullptr) && lastWasOk) ||
        (!firstOfSecond.CheckControlPoints(false, nullptr) && firstWasOk)) {
        for (std::size_t i = 0; i < firstForms.size(); ++i) firstForms[i]->CopyFrom(firstCopies[i]);
        for (std::size_t i = 0; i < secondForms.size(); ++i) secondForms[i]->CopyFrom(secondCopies[i]);
    }
}
