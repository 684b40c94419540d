/*
 * Rounds the corner or gap between two coplanar curves with one single-span curve and, on request,
 * trims the inputs back to it. Execute clears the old result and runs Build, which checks the
 * inputs, settles the radius, offsets both curves by it and takes the place where the offsets meet
 * as the centre. The feet of that centre on the inputs become the ends of the fillet. The working
 * radius is the "Radius" parameter times a factor for the continuity; a picked point replaces it
 * and is written back into the parameter. A build answers 0 with a result or 3 without one.
 */
#include "features/other/RynFilletCurveOperator.h"

#include "features/other/RynOperatorInputs.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxArcApproximation.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxG2G3FilletProfile.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Largest distance from the common plane, exclusive: a control point exactly this far off is
// already refused.
constexpr double kFcPlanarTolerance = 0.001;
// Decides three things in Build: whether the circle through the picked point touches the other
// curve, whether a nearest point sits at that curve's end, and whether the two offsets meet.
constexpr double kFcMeetTolerance = 0.001;
constexpr double kFcFitTolerance = 0.001;
// Bounds the radius search in Build, whose halving steps need not converge.
constexpr int kFcMaxRadiusSteps = 100;

HevKrWString FcW(const char16_t* text) { return HevKrWString(text); }

// The pointer must lead to three readable doubles; callers pass either a local array of three or a
// full triple of a coordinate list.
Krx3DPoint FcToPoint(const double* p) { return Krx3DPoint(p[0], p[1], p[2]); }

bool FcIsFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// The first edge of the body nearest to the point and its curve.
bool FcNearestEdgeCurve(const HevKrTopBody& body, const Krx3DPoint& point, HevKrRefPtr<KrxCurve>& curve) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body.GetClosestEdges(point, edges, 0.0);
    if (edges.empty() || !edges.front()) return false;
    // The caller's curve is emptied first, so the test at the end cannot pass on a curve left over
    // from an earlier call.
    curve.Reset();
    return edges.front()->GetPCurve(curve, true, false, false, 0, kFcFitTolerance) && curve;
}

// The foot parameter of the point on the curve, the nearer end where the
// perpendicular foot would lie beyond it; false when none is found.
bool FcFootParameter(KrxCurve& curve, const Krx3DPoint& point, double& t) {
    KrxNormalProjOnCrv projection(&curve);
    // Starting from NaN lets a projection that writes no parameter be told from one that finds
    // parameter 0.
    double found = std::numeric_limits<double>::quiet_NaN();
    projection.ProjectPoint(point, found);
    if (!std::isfinite(found)) return false;
    t = found;
    return true;
}

// Distance between two bodies and the closest points; false when the
// minimum-distance run fails.
bool FcMinimumDistance(const HevKrRefPtr<HevKrTopBody>& a, const HevKrRefPtr<HevKrTopBody>& b, HevKrJournal* journal,
                     double& distance, Krx3DPoint& onA, Krx3DPoint& onB) {
    HevKrTopDistMinOperator distMin(HevKrRefPtr<HevKrTopObject>(a.Get()), HevKrRefPtr<HevKrTopObject>(b.Get()),
                                    journal);
    if (!distMin.Execute()) return false;
    distance = distMin.GetDistance();
    // Written as a negated comparison so that NaN is refused together with negative distances.
    if (!(distance >= 0.0)) return false;
    Krx3DVector ta, tb;
    distMin.GetClosestPoints(onA, onB, ta, tb);
    return true;
}

}  // namespace

RynFilletCurveOperator::RynFilletCurveOperator() {
    // The list made here is dropped; the call is there for the pass through the factory's
    // template.
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynFilletCurveOperator::~RynFilletCurveOperator() { m_flange.Reset(); }

HevKrWString RynFilletCurveOperator::GetFeatureType() const { return FcW(u"HevKrFilletCurve"); }

// Handed to the factory by CreateParameterList as the callback that fills the template. The other
// methods look these parameters up by the same texts, so a name changed here must change there
// too.
void RynFilletCurveOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    constexpr int kLength = 4;
    f.AddFeatureInput(list, FcW(u"Curve1"), kInput, true, false, false, true);
    f.AddFeatureInput(list, FcW(u"Curve2"), kInput, true, false, false, true);
    // The point is optional: HasRequiredInputs does not ask for it, and without it
    // FindNearestCurve answers 0 and "Radius" is used as given.
    f.AddFeatureInput(list, FcW(u"Point"), kInput, false, false, false, true);
    f.AddBoolParameter(list, FcW(u"TrimCrv1"), kInput, false, 0, true, false, true);
    f.AddBoolParameter(list, FcW(u"TrimCrv2"), kInput, false, 0, true, false, true);
    f.AddIntParameter(list, FcW(u"Continuity"), kInput, 2, 0, true, false, true);
    // With the default continuity 2 this 5.0 works as an offset distance of 5.0 * 1.5 = 7.5.
    f.AddDoubleParameter(list, FcW(u"Radius"), kInput, 5.0, kLength, true, false, true);
    f.AddAxisParameter(list, FcW(u"Offset1"), kInput, Krx3DPoint(0, 0, 0), Krx3DDirection(0, 0, 1));
    f.AddAxisParameter(list, FcW(u"Offset2"), kInput, Krx3DPoint(0, 0, 0), Krx3DDirection(0, 0, 1));
}

void RynFilletCurveOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynFilletCurveOperator::HasRequiredInputs() {
    // Only the presence of the two bodies is tested here; their kind, plane and distance are left
    // to CheckInputs.
    return ryn_inputs::InputBody(*this, u"Curve1") && ryn_inputs::InputBody(*this, u"Curve2");
}

// Scales the offset distance, so smoother fillets start farther from the corner. For two lines at
// a right angle and "Radius" 5, the ends lie 5, 7.5 or 9.375 from the corner for continuity 1, 2
// or 3. Build divides by the same factor when it writes a radius back, so both uses must stay in
// step.
double RynFilletCurveOperator::ContinuityFactor(int continuity) {
    if (continuity == 2) return 1.5;
    if (continuity == 3) return 1.875;
    return 1.0;
}

double RynFilletCurveOperator::EffectiveRadius() const {
    const HevKrParList* list = GetParameterList();
    // Without a list the answer is 0, which CheckInputs refuses as "RadiusTooSmall".
    if (list == nullptr) return 0.0;
    return list->GetDouble(FcW(u"Radius")) * ContinuityFactor(list->GetInt(FcW(u"Continuity")));
}

// ------------------------------------------------------------ checks

bool RynFilletCurveOperator::CheckInputs() {
    // The tests run from cheap to costly and stop at the first failure. Missing bodies, bodies
    // that are not curves and a failed distance run return false without a message; the other
    // failures post one.
    HevKrRefPtr<HevKrTopBody> curve1 = ryn_inputs::InputBody(*this, u"Curve1");
    HevKrRefPtr<HevKrTopBody> curve2 = ryn_inputs::InputBody(*this, u"Curve2");
    if (!curve1 || !curve2) return false;
    // Only curves can be filleted: a surface or a point has no edge curve
    // to offset, a mesh none at all.
    if (curve1->GetDimensionKind() != 1 || curve2->GetDimensionKind() != 1) return false;

    // Control points stand in for the whole curve: if all of them lie in one plane, so does the
    // curve they define. The points of both curves go into one list, so the plane found is common
    // to both. Edges without a curve in NURBS form add nothing to it.
    std::vector<Krx3DPoint> points;
    for (const HevKrRefPtr<HevKrTopBody>& body : {curve1, curve2}) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdgesWithSenses(edges, 0);
        for (const auto& edge : edges) {
            if (!edge) continue;
            HevKrRefPtr<KrxCurve> curve;
            edge->GetKernelCurve(curve, true, false, 0, kFcFitTolerance);
            if (!curve || !HevKrIsA<KrxNurbsMonoForm>(curve.Get())) continue;
            std::vector<double> xyz;
            static_cast<KrxNurbsMonoForm*>(curve.Get())->GetAllCoordinates(xyz);
            for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) points.push_back(FcToPoint(&xyz[i]));
        }
    }
    // A control point that is not a number lies on no line and in no
    // plane: such curves are refused as collinear, before any geometry.
    for (const Krx3DPoint& p : points) {
        if (!FcIsFinite(p)) {
            PostErrorMessage("CurvesAreCollinear", kMessageTable, 3);
            return false;
        }
    }
    if (points.size() < 3) {
        PostErrorMessage("CurvesAreCollinear", kMessageTable, 3);
        return false;
    }
    const Krx3DPoint& p0 = points[0];
    const Krx3DVector v = points[1] - p0;
    std::size_t third = 2;
    // A first pair of equal points gives no direction: every other point
    // then counts as off the line only when the pair can span a plane with
    // it, which needs a direction; look for the first distinct point.
    Krx3DVector along = v;
    std::size_t start = 2;
    if (along.Length() <= 0.0) {
        for (; start < points.size(); ++start) {
            along = points[start] - p0;
            if (along.Length() > 0.0) break;
        }
        // Steps past the point that gave the direction. If points 0 and 1 coincide and point 2
        // differs, the search for the third point begins at 3. If no point differs, start ends
        // beyond the list and the test below refuses the curves.
        ++start;
    }
    // Finds the first point off the line through p0. If the loop runs to the end, all points are
    // on one line and no plane is defined.
    for (third = start; third < points.size(); ++third) {
        const Krx3DVector w = points[third] - p0;
        if (w.Length() > 0.0 && !w.IsParallelTo(along)) break;
    }
    if (along.Length() <= 0.0 || third >= points.size()) {
        PostErrorMessage("CurvesAreCollinear", kMessageTable, 3);
        return false;
    }
    const KrxMatPlane plane(p0, p0 + along, points[third]);
    // The points skipped before the third one coincide with p0 or lie along the line, so they are
    // in the plane already and need no test.
    for (std::size_t i = third + 1; i < points.size(); ++i) {
        if (!(plane.DistanceTo(points[i]) < kFcPlanarTolerance)) {
            PostErrorMessage("CurvesNotPlanar", kMessageTable, 3);
            return false;
        }
    }

    // A radius that is not a positive number makes no circle: reported as
    // too small, the value stays as it is.
    const double r = EffectiveRadius();
    // The negated comparison catches NaN as well as zero and negative values; infinity passes it
    // and needs the second test.
    if (!(r > 0.0) || !std::isfinite(r)) {
        PostErrorMessage("RadiusTooSmall", kMessageTable, 3);
        return false;
    }
    double distance = 0.0;
    Krx3DPoint a, b;
    if (!FcMinimumDistance(curve1, curve2, GetJournal().Get(), distance, a, b)) return false;
    // The gap is compared with the scaled radius: "Radius" 5 with continuity 2 lets the curves be
    // up to 7.5 apart. This also applies when a picked point replaces the radius afterwards.
    if (distance > r) {
        PostErrorMessage("RadiusTooSmall", kMessageTable, 3);
        return false;
    }
    return true;
}

// Answers 1 or 2 for the curve nearer to the picked point, with the foot of the point on it, or 0
// when there is no usable point or a projection fails. Build takes 0 as a request to keep the
// given radius, not as an error.
int RynFilletCurveOperator::FindNearestCurve(const HevKrRefPtr<HevKrTopBody>& curve1,
                                             const HevKrRefPtr<HevKrTopBody>& curve2, double& parameter,
                                             Krx3DPoint& point) {
    HevKrFeatureInput* input = ryn_inputs::FindInput(*this, u"Point");
    if (input == nullptr || !curve1 || !curve2) return 0;
    Krx3DPoint pick;
    bool found = false;
    // A referenced body is asked first and its first vertex is the point; the free pick position
    // serves only when no vertex was found.
    if (input->GetBRepAccessCount() > 0) {
        HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(0);
        auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
        std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
        if (body != nullptr) body->GetVertices(vertices);
        if (!vertices.empty()) {
            auto* vertex = dynamic_cast<HevKrTopVertex*>(vertices.front().Get());
            if (vertex == nullptr) return 0;
            vertex->GetPoint(pick);
            found = true;
        }
    }
    if (!found && !input->GetPickPoint(pick, 0)) return 0;
    if (!FcIsFinite(pick)) return 0;

    HevKrRefPtr<KrxCurve> k[2];
    double t[2] = {0.0, 0.0};
    Krx3DPoint foot[2];
    const HevKrTopBody* bodies[2] = {curve1.Get(), curve2.Get()};
    for (int i = 0; i < 2; ++i) {
        if (!FcNearestEdgeCurve(*bodies[i], pick, k[i])) return 0;
        if (!FcFootParameter(*k[i], pick, t[i])) return 0;
        double p[3];
        k[i]->Evaluate(t[i], p);
        foot[i] = FcToPoint(p);
    }
    const double d1 = (pick - foot[0]).Length();
    const double d2 = (pick - foot[1]).Length();
    // Equal distances choose the second curve. With d1 = 2 and d2 = 5 the index is 0 and the
    // answer 1.
    const int nearer = d2 > d1 ? 0 : 1;
    parameter = t[nearer];
    point = foot[nearer];
    return nearer + 1;
}

// ------------------------------------------------------------ offsets

void RynFilletCurveOperator::ComputeOffsetCurve(HevKrRefPtr<HevKrTopBody>& out, const HevKrRefPtr<HevKrTopBody>& curve,
                                                double distance, const Krx3DVector& direction) {
    // out stays empty on each early return, and that is the only sign of failure the caller gets.
    // The offset is built as a flange of constant length along the curve, from whose faces one
    // boundary is taken.
    out.Reset();
    m_flange.Reset();
    CreateTopFlangeOperator(m_flange, GetConfig());
    if (!m_flange || !curve) return;
    m_flange->SetInputs(HevKrRefPtr<HevKrTopObject>(curve.Get()), HevKrRefPtr<HevKrTopObject>(),
                        HevKrRefPtr<HevKrTopObject>(), GetJournal());

    Krx3DPoint start, end;
    curve->GetEndPoints(start, end);
    double t0 = 0.0, t1 = 1.0;
    GetRelativePositionOnWire(start, curve, t0);
    GetRelativePositionOnWire(end, curve, t1);
    // The laws need a rising range. Ends that give equal, reversed or NaN positions, as the
    // coinciding ends of a closed curve may, fall back to 0 to 1.
    if (!(t1 > t0)) {
        t0 = 0.0;
        t1 = 1.0;
    }
    // The flange stands in the curve's plane, on the side of the direction,
    // all along the curve: its angle to that direction is 0 at both ends.
    m_flange->SetLaws({t0, t1}, {distance, distance}, {0.0, 0.0});
    m_flange->SetApproximation(10, 0, 0.001, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, 0, true);
    Krx3DPoint middle;
    Krx3DVector middleTangent;
    curve->GetMidPoint(middle, middleTangent);
    m_flange->SetFlangeParameters(0.001, 0.001, 2, false, direction, middle, true, 1, 0, 0, 0, 0, 0, 0, 1, false, 0.6,
                                  true);
    m_flange->SetConfiguration(GetConfig());
    HevKrRefPtr<HevKrTopObject> flange;
    m_flange->Run(flange);
    auto* flangeBody = dynamic_cast<HevKrTopBody*>(flange.Get());
    if (flangeBody == nullptr) return;

    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(curve.Get());
    if (!factory) return;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    flangeBody->GetFaces(faces);
    // Each face gives one piece of the offset, and faces without a surface or boundary curve are
    // passed over. Several pieces are assembled into one body, so that Build can measure the
    // distance between two whole offsets.
    std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
    for (const auto& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (!face || !face->GetSurface(surface, true) || !surface) continue;
        HevKrRefPtr<KrxCurve> edge = HevKrRefPtr<KrxCurve>::Adopt(surface->GetBoundaryCurve(2));
        if (!edge) continue;
        HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromCurve(GetConfig().Get(), edge, false);
        if (body) pieces.emplace_back(body.Get());
    }
    if (pieces.empty()) return;
    HevKrRefPtr<HevKrTopObject> joined;
    if (pieces.size() == 1) {
        joined = pieces.front();
    } else {
        HevKrTopAssembleOperator assemble(pieces, GetJournal().Get());
        assemble.Execute();
        int count = 0;
        assemble.GetResultInfo(joined, count);
    }
    if (auto* body = dynamic_cast<HevKrTopBody*>(joined.Get())) out = HevKrRefPtr<HevKrTopBody>(body);
}

// ------------------------------------------------------------ the fillet

bool RynFilletCurveOperator::FilletControlPoints(int continuity, const KrxCurve& k1, double t1, const KrxCurve& k2,
                                                 double t2, std::vector<Krx3DPoint>& points) {
    // Fills points with the control points of the fillet from H on the first curve to E on the
    // second. Their number depends on the continuity (2, 6, 6 or 8) and sets the order of the
    // curve in Build.
    double h[3], e[3], d1[3], d2[3];
    k1.Evaluate(t1, h, d1);
    k2.Evaluate(t2, e, d2);
    const Krx3DPoint H = FcToPoint(h), E = FcToPoint(e);
    const Krx3DVector T1(d1[0], d1[1], d1[2]), T2(d2[0], d2[1], d2[2]);
    points.clear();
    if (continuity == 0) {
        points = {H, E};
        return true;
    }
    if (continuity == 1) {
        // The tangent of the first curve may run away from E, so it is turned to the side of E.
        // With H = (0,0,0), E = (1,1,0) and T1 = (-2,0,0) the dot product is -2 and S = H - T1 =
        // (2,0,0).
        const Krx3DPoint S = (E - H).Dot(T1) > 0.0 ? H + T1 : H - T1;
        Krx3DPoint a = S, b2, b3, b4;
        KrxOrder6Circle circle;
        circle.ComputeControlPoints(H, a, b2, b3, b4, E);
        points = {H, a, b2, b3, b4, E};
        return true;
    }
    auto normalOf = [&H, &E](const KrxCurve& curve, double t, const Krx3DVector& tangent) {
        Krx3DVector n;
        // GetKnotVector needs a non-const curve; only the order is read from it.
        auto& mutableCurve = const_cast<KrxCurve&>(curve);
        const KrxKnotVector* knots = mutableCurve.GetKnotVector();
        if (knots != nullptr && knots->GetOrder() == 2) {
            // A curve of order 2 is straight and has no principal normal. The double cross product
            // gives a vector perpendicular to the tangent in the plane of tangent and chord: chord
            // (1,1,0) and tangent (1,0,0) give (0,0,-1) and then (0,-1,0).
            n = (E - H).Cross(tangent).Cross(tangent);
        } else {
            curve.GetPrincipalNormal(t, n);
        }
        n.Normalize();
        return n;
    };
    const Krx3DVector n1 = normalOf(k1, t1, T1);
    const Krx3DVector n2 = normalOf(k2, t2, T2);
    // dkdt is only a place for a value that is not used, so both calls may share it; g1 and g2
    // matter only to the G3 profile.
    double dkdt = 0.0, g1 = 0.0, g2 = 0.0;
    const double c1 = k1.GetCurvatureAndDerivative(t1, dkdt, g1);
    const double c2 = k2.GetCurvatureAndDerivative(t2, dkdt, g2);
    KrxG2G3FilletProfile profile;
    Krx3DPoint p[6];
    if (continuity == 2) {
        profile.InitG2(h, e, n1, n2, c1, c2, true);
        profile.Compute();
        profile.GetControlPointsG2(p[0], p[1], p[2], p[3]);
        points = {H, p[0], p[1], p[2], p[3], E};
    } else {
        profile.InitG3(h, e, n1, n2, c1, c2, g1, g2, true);
        profile.Compute();
        profile.GetControlPointsG3(p[0], p[1], p[2], p[3], p[4], p[5]);
        points = {H, p[0], p[1], p[2], p[3], p[4], p[5], E};
    }
    // A profile with a NaN or infinite coordinate makes no curve; Build then returns 3 without a
    // message.
    for (const Krx3DPoint& q : points) {
        if (!FcIsFinite(q)) return false;
    }
    return true;
}

// Splits the curve at the fillet's end and keeps the part the fillet does not run along.
// tangentPoint is the control point next to that end, so it shows the direction in which the
// fillet leaves. The answer can be empty, and Build then adds no piece.
HevKrRefPtr<HevKrTopBody> RynFilletCurveOperator::KeptPiece(const HevKrRefPtr<HevKrTopBody>& curve,
                                                            const Krx3DPoint& split, const Krx3DPoint& tangentPoint) {
    HevKrRefPtr<HevKrTopBody> kept;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(curve.Get());
    if (!curve || !factory) return kept;
    HevKrRefPtr<KrxWire> first;
    curve->GetOrientedEdgeWire(first);
    if (!first) return kept;
    HevKrRefPtr<KrxWire> second;
    // From here on first holds one part and second the other; second may stay empty when the split
    // leaves nothing beyond it.
    first->SplitAt(split, second, true);
    HevKrRefPtr<HevKrTopBody> firstBody = factory->CreateBodyFromWire(GetConfig().Get(), first, true, 0.02, 0.001);
    HevKrRefPtr<HevKrTopBody> secondBody;
    if (second) secondBody = factory->CreateBodyFromWire(GetConfig().Get(), second, true, 0.02, 0.001);
    if (!firstBody) return secondBody;
    Krx3DPoint middle;
    Krx3DVector tangent;
    firstBody->GetMidPoint(middle, tangent);
    // The kept part lies against the fillet's direction. With split (0,0,0), tangentPoint (1,0,0)
    // and the first part's middle at (-3,0,0), the product is -3 and the first part stays; a
    // middle at (3,0,0) would choose the second.
    return (tangentPoint - split).Dot(middle - split) < 0.0 ? firstBody : secondBody;
}

// The mode has no influence. Only HevKrException is turned into a message and code 3; other
// exceptions pass on to the caller.
int RynFilletCurveOperator::Execute(int /*mode*/) {
    // A failed build leaves no result, whatever the earlier one was.
    SetResult(HevKrRefPtr<HevKrTopObject>());
    try {
        return Build();
    } catch (const HevKrException&) {
        // The order-6 arc refuses a degenerate chord (its ends together, or
        // the tangent pointing back along it): no fillet can be made.
        SetResult(HevKrRefPtr<HevKrTopObject>());
        PostErrorMessage("FilletImpossible", kMessageTable, 3);
        return 3;
    }
}

int RynFilletCurveOperator::Build() {
    if (!CheckInputs()) return 3;
    HevKrParList* list = GetParameterList();
    HevKrRefPtr<HevKrTopBody> curve1 = ryn_inputs::InputBody(*this, u"Curve1");
    HevKrRefPtr<HevKrTopBody> curve2 = ryn_inputs::InputBody(*this, u"Curve2");
    Krx3DPoint axisPoint;
    Krx3DVector u1(0, 0, 1), u2(0, 0, 1);
    // Only the directions are used, to tell on which side each curve is offset; axisPoint is
    // overwritten by the second call.
    HevKrParValueAccess(list, FcW(u"Offset1")).GetPointAndDirection(axisPoint, u1);
    HevKrParValueAccess(list, FcW(u"Offset2")).GetPointAndDirection(axisPoint, u2);
    const int continuity = list->GetInt(FcW(u"Continuity"));
    double r = EffectiveRadius();

    // The radius through the picked point.
    double footParameter = 0.0;
    Krx3DPoint q;
    const int nearer = FindNearestCurve(curve1, curve2, footParameter, q);
    if (nearer == 1 || nearer == 2) {
        const HevKrRefPtr<HevKrTopBody>& chosen = nearer == 1 ? curve1 : curve2;
        const HevKrRefPtr<HevKrTopBody>& other = nearer == 1 ? curve2 : curve1;
        const Krx3DVector& u = nearer == 1 ? u1 : u2;
        HevKrRefPtr<KrxCurve> curve;
        double t = 0.0;
        // If the foot cannot be found again, the radius from the parameter stays in force and the
        // build goes on.
        if (FcNearestEdgeCurve(*chosen, q, curve) && FcFootParameter(*curve, q, t)) {
            Krx3DVector m;
            curve->GetPrincipalNormal(t, m);
            // A straight curve has no principal normal: the side direction
            // made normal to the curve stands in for it.
            if (!(m.Length() > 0.5) || !std::isfinite(m.Length())) {
                double p[3], d[3];
                curve->Evaluate(t, p, d);
                const Krx3DVector tangent(d[0], d[1], d[2]);
                // Takes away the part of u along the tangent, dividing by the squared length
                // because the tangent is not a unit vector. For u = (1,1,0) and tangent (2,0,0)
                // this leaves (0,1,0).
                m = u - tangent * (u.Dot(tangent) / tangent.SquaredLength());
            }
            m.Normalize();
            // A principal normal points to the inside of the bend, which may be the side not asked
            // for.
            if (m.Dot(u) < 0.0) m = m * -1.0;
            double a = r;
            double distance = 0.0;
            Krx3DPoint onA, onB;
            if (FcMinimumDistance(curve1, curve2, GetJournal().Get(), distance, onA, onB)) {
                const Krx3DPoint mid((onA[0] + onB[0]) / 2.0, (onA[1] + onB[1]) / 2.0, (onA[2] + onB[2]) / 2.0);
                a = (q - mid).Length();
            }
            Krx3DPoint otherStart, otherEnd;
            other->GetEndPoints(otherStart, otherEnd);
            Krx3DPoint f;
            // Looks for a circle that touches the chosen curve at q and also the other curve: its
            // centre is q + m * a, and h, the distance from there to the other curve, must equal
            // a. The start value is the distance from q to the middle of the gap.
            double h = other->ClosestPoint(q + m * a, &f, nullptr, 0.0);
            for (int step = 0; std::fabs(h - a) > kFcMeetTolerance && step < kFcMaxRadiusSteps;) {
                a = a + 0.5 * (h - a);
                h = other->ClosestPoint(q + m * a, &f, nullptr, 0.0);
                // A nearest point at an end of the other curve means the circle reaches the end
                // instead of touching the curve from the side, so the search stops; the test below
                // decides whether the radius already fits.
                if ((f - otherStart).Length() < kFcMeetTolerance || (f - otherEnd).Length() < kFcMeetTolerance) break;
                ++step;
            }
            if (!(std::fabs(h - a) <= kFcMeetTolerance) || !(a > 0.0)) {
                PostErrorMessage("FilletImpossible", kMessageTable, 3);
                // Drops the objects referenced by the point, so that a later build does not take
                // the same vertex again.
                if (HevKrFeatureInput* point = ryn_inputs::FindInput(*this, u"Point")) point->RemoveAllBRepAccesses();
                return 3;
            }
            r = a;
            // Stored without the factor, so that EffectiveRadius yields a again: a = 6 with
            // continuity 2 is written as 4.
            list->SetDouble(FcW(u"Radius"), a / ContinuityFactor(continuity));
        }
    }

    HevKrRefPtr<HevKrTopBody> o1, o2;
    // Points at distance r from both curves are where the offsets meet. For lines along the x and
    // y axes and r = 5 the offsets cross at (5,5), whose feet (5,0) and (0,5) become H and E.
    ComputeOffsetCurve(o1, curve1, r, u1);
    ComputeOffsetCurve(o2, curve2, r, u2);
    if (!o1 || !o2) return 3;
    double distance = 0.0;
    Krx3DPoint c1, c2;
    if (!FcMinimumDistance(o1, o2, GetJournal().Get(), distance, c1, c2)) return 3;
    // Offsets that do not reach each other have no common centre.
    if (distance > kFcMeetTolerance) {
        PostErrorMessage("RadiusTooBig", kMessageTable, 3);
        return 3;
    }

    HevKrRefPtr<KrxCurve> k1, k2;
    if (!FcNearestEdgeCurve(*curve1, c1, k1) || !FcNearestEdgeCurve(*curve2, c2, k2)) return 3;
    double t1 = 0.0, t2 = 0.0;
    if (!FcFootParameter(*k1, c1, t1) || !FcFootParameter(*k2, c2, t2)) return 3;
    std::vector<Krx3DPoint> points;
    if (!FilletControlPoints(continuity, *k1, t1, *k2, t2, points)) return 3;

    // As many control points as the order make a single Bezier span: 2 points give degree 1, 6
    // give degree 5 and 8 give degree 7.
    const int order = static_cast<int>(points.size());
    KrxKnotVector knots(order, 0.0, 1.0, 0.001);
    HevKrRefPtr<KrxNurbsMonoForm> fillet = HevKrMakeRef<KrxNurbsMonoForm>(std::move(knots), 3, 1, false);
    for (int i = 0; i < order; ++i) fillet->SetControlPoint(0, i, points[static_cast<std::size_t>(i)]);
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(curve1.Get());
    if (!factory) return 3;
    HevKrRefPtr<HevKrTopBody> filletBody =
        factory->CreateBodyFromCurve(GetConfig().Get(), HevKrRefPtr<KrxCurve>(fillet.Get()), false);
    if (!filletBody) return 3;

    const Krx3DPoint& H = points.front();
    const Krx3DPoint& E = points.back();
    // The neighbours of the end points give the fillet's direction there. With continuity 0 there
    // are only two points, so A is E and B is H, and the chord itself is the direction.
    const Krx3DPoint& A = points[1];
    const Krx3DPoint& B = points[points.size() - 2];
    // The fillet must stay first in the list: it is the result when nothing is trimmed, and also
    // when assembling leaves no result.
    TopObjectList results{HevKrRefPtr<HevKrTopObject>(filletBody.Get())};
    const bool trim1 = list->GetBool(FcW(u"TrimCrv1"));
    const bool trim2 = list->GetBool(FcW(u"TrimCrv2"));
    if (trim1) {
        HevKrRefPtr<HevKrTopBody> kept = KeptPiece(curve1, H, A);
        if (kept) results.emplace_back(kept.Get());
    }
    if (trim2) {
        HevKrRefPtr<HevKrTopBody> kept = KeptPiece(curve2, E, B);
        if (kept) results.emplace_back(kept.Get());
    }
    if (results.size() == 1) {
        SetResult(results.front());
    } else if (!AssembleResult(results)) {
        // Pieces that do not join still make the result side by side.
        if (!GetResult()) SetResult(results.front());
    }

    // A trimmed input is hidden: its kept piece is part of the result.
    HevKrFeatureInput* input1 = ryn_inputs::FindInput(*this, u"Curve1");
    HevKrFeatureInput* input2 = ryn_inputs::FindInput(*this, u"Curve2");
    if (input1 != nullptr) {
        // Set for both values of the flag, so that switching the trimming off also takes back the
        // state of an earlier build.
        input1->SetHighlighted(trim1);
        ApplyInputVisibility(input1);
    }
    if (input2 != nullptr) {
        input2->SetHighlighted(trim2);
        ApplyInputVisibility(input2);
    }
    return GetResult() ? 0 : 3;
}
