/*
 * Builds a circle from up to three picked points, an axis and a radius, as two or four polynomial
 * segments joined into one body and projected onto a support surface if there is one. The
 * parameter list is the shared state: ComputeCenter stores the radius there, and with three points
 * the axis, and ComputeCorners reads them back to lay a square around the circle. Execute turns
 * that square into segments, joins them, measures the deviation and then projects. The methods
 * that move or align the axis change the same list, so they must run before Execute to affect its
 * result.
 */
#include "features/other/RynArcCreationOperator.h"

#include "features/other/RynCreationSupport.h"
#include "framework/HevKrException.h"
#include "framework/HevKrParList.h"
#include "kernel/curves/KrxArcApproximation.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrParFactory.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrProjectionTopOperator.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kArcKnotSpacing = 0.001;
// Picked points closer than this, or three points whose triangle is this
// flat relative to its sides, fix no circle.
constexpr double kArcDegenerate = 1e-9;

Krx3DVector ArcVector(const Krx3DPoint& from, const Krx3DPoint& to) {
    return Krx3DVector(to.GetX() - from.GetX(), to.GetY() - from.GetY(), to.GetZ() - from.GetZ());
}

Krx3DPoint ArcMove(const Krx3DPoint& p, const Krx3DVector& v, double s = 1.0) {
    return Krx3DPoint(p.GetX() + s * v.GetX(), p.GetY() + s * v.GetY(), p.GetZ() + s * v.GetZ());
}

Krx3DPoint ArcMid(const Krx3DPoint& a, const Krx3DPoint& b) {
    return Krx3DPoint(0.5 * (a.GetX() + b.GetX()), 0.5 * (a.GetY() + b.GetY()), 0.5 * (a.GetZ() + b.GetZ()));
}

// Needed beside the length tests: NaN compares false with everything, so a check such as size <
// kArcDegenerate would let it through.
bool ArcFinite(const Krx3DVector& v) {
    return std::isfinite(v.GetX()) && std::isfinite(v.GetY()) && std::isfinite(v.GetZ());
}

}  // namespace

RynArcCreationOperator::RynArcCreationOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynArcCreationOperator::~RynArcCreationOperator() = default;

HevKrWString RynArcCreationOperator::GetFeatureType() const { return HevKrWString(u"HevKrXArcCreation"); }

// The other methods look these parameters up by name, so a name changed here must change there
// too. CircleMaxDeviation is an output that Execute fills. The default of 2 segments is one of the
// two counts Execute accepts, the other being 4.
void RynArcCreationOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kTransient = 0;
    constexpr int kInput = 1;
    constexpr int kLength = 4;
    f.AddFeatureInput(list, u"CirclePoint1", kInput, false, false, false, true);
    f.AddFeatureInput(list, u"CirclePoint2", kInput, false, false, false, true);
    f.AddFeatureInput(list, u"CirclePoint3", kInput, false, false, false, true);
    f.AddAxisParameter(list, u"CircleNormal", kInput, Krx3DPoint(0, 0, 0), Krx3DDirection(0, 0, 1), false);
    f.AddFeatureInput(list, u"CircleSupport", kInput, false, false, true, true);
    f.AddDoubleParameter(list, u"CircleRadius", kInput, 50.0, kLength, true, true, true);
    f.AddBoolParameter(list, u"CircleProjNormal", kInput, false, 0, true, true, true);
    f.AddIntParameter(list, u"CircleNumOfSegments", kInput, 2, 0, true, true, true);
    f.AddDoubleParameter(list, u"CircleMaxDeviation", kTransient, 0.0, kLength, true, false, true);
}

void RynArcCreationOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynArcCreationOperator::HasRequiredInputs() { return GetInputCount(HevKrWString(u"CirclePoint1")) > 0; }

// The fallback to the axis point covers an input without references only. Once a reference is
// there, the answer of InputPoint is final, so a pick that cannot be resolved is not replaced by
// the axis.
bool RynArcCreationOperator::GetCirclePoint(const char16_t* name, Krx3DPoint& point, bool fallback) {
    HevKrFeatureInput* input = RynCreation::FindInput(*this, name);
    if (input != nullptr && input->GetBRepAccessCount() > 0) {
        return RynCreation::InputPoint(GetConfig().Get(), input, point);
    }
    if (!fallback) return false;
    HevKrParValueAccess axis(GetParameterList(), HevKrWString(u"CircleNormal"));
    if (!axis.IsValid()) return false;
    Krx3DVector direction;
    axis.GetPointAndDirection(point, direction);
    return true;
}

// One point is the centre itself, two are a centre and a point that sets the radius, three fix the
// circle through them. This is no plain query: on success it stores the radius and publishes the
// list, and with three points it also moves the axis. With one or two points the axis stays put,
// so it can differ from the returned centre until MoveAxisToCenter is called.
bool RynArcCreationOperator::ComputeCenter(Krx3DPoint& point) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) return false;
    HevKrParValueAccess axis(list, HevKrWString(u"CircleNormal"));
    Krx3DPoint axisPoint;
    Krx3DVector n(0.0, 0.0, 1.0);
    if (axis.IsValid()) axis.GetPointAndDirection(axisPoint, n);
    Krx3DPoint p1;
    if (!GetCirclePoint(u"CirclePoint1", p1, true) || !RynCreation::IsFinite(p1)) return false;
    Krx3DPoint p2;
    Krx3DPoint p3;
    const bool has2 = GetCirclePoint(u"CirclePoint2", p2, false);
    const bool has3 = GetCirclePoint(u"CirclePoint3", p3, false);
    Krx3DPoint centre = p1;
    double radius = list->GetDouble(HevKrWString(u"CircleRadius"));
    if (has2 && has3) {
        if (!RynCreation::IsFinite(p2) || !RynCreation::IsFinite(p3)) return false;
        const Krx3DVector d2 = ArcVector(p1, p2);
        const Krx3DVector d3 = ArcVector(p1, p3);
        // Equal or collinear points lie on no circle (or on every one).
        const double area = d2.Cross(d3).Length();
        // The cross product's length is both side lengths times the sine of their angle, so this
        // tests the angle whatever the model's scale. For d2 (1,0,0) and d3 (2,0,0) it is 0 and
        // the points are refused. The negated comparison refuses NaN as well.
        if (!(area > kArcDegenerate * d2.Length() * d3.Length()) || d2.Length() < kArcDegenerate ||
            d3.Length() < kArcDegenerate) {
            return false;
        }
        const KrxMatPlane points(p1, d2, d3);
        // Each plane halves a chord at right angles, so their common line is the circle's axis and
        // meets the plane of the points at the centre. For (0,0,0), (2,0,0) and (0,2,0) the planes
        // are x = 1 and y = 1, the centre is (1,1,0) and the radius about 1.414.
        const KrxMatPlane bisector2(ArcMove(p1, d2, 0.5), d2);
        const KrxMatPlane bisector3(ArcMove(p1, d3, 0.5), d3);
        Krx3DLine line;
        if (bisector2.IntersectPlane(bisector3, line) != 1) return false;
        double t = 0.0, u = 0.0, v = 0.0;
        if (points.IntersectLine(line, t, u, v) != 1) return false;
        Krx3DPoint onLine;
        Krx3DVector along;
        line.GetPoint(onLine);
        line.GetDirection(along);
        centre = ArcMove(onLine, along, t * line.GetLength());
        radius = centre.DistanceTo(p1);
        // With a support surface the axis keeps its direction, and only its point moves to the
        // centre.
        if (!SupportSurface()) n = along;
        if (axis.IsValid()) axis.SetAxis(centre, n);
    } else if (has2 || has3) {
        const Krx3DPoint& q = has2 ? p2 : p3;
        const double size = n.Length();
        if (!RynCreation::IsFinite(q) || !ArcFinite(n) || size < kArcDegenerate) return false;
        const Krx3DVector unit = n / size;
        const Krx3DVector chord = ArcVector(p1, q);
        // Taking away the chord's part along the normal leaves the distance from the axis through
        // p1. From (0,0,0) to (3,4,5) with normal (0,0,1) the rest is (3,4,0) and the radius 5.
        radius = (chord - unit * chord.Dot(unit)).Length();
    }
    list->SetDouble(HevKrWString(u"CircleRadius"), radius);
    list->PublishModify();
    point = centre;
    return true;
}

void RynArcCreationOperator::MoveAxisToCenter() {
    Krx3DPoint centre;
    if (!ComputeCenter(centre)) return;
    HevKrParValueAccess axis(GetParameterList(), HevKrWString(u"CircleNormal"));
    if (!axis.IsValid()) return;
    Krx3DPoint point;
    Krx3DVector direction;
    // The direction is read after ComputeCenter, since three points may just have changed it; an
    // earlier reading would put the old one back.
    axis.GetPointAndDirection(point, direction);
    axis.SetAxis(centre, direction);
    GetParameterList()->PublishModify();
}

void RynArcCreationOperator::AlignNormalToChord() {
    Krx3DPoint p1;
    Krx3DPoint q;
    if (!GetCirclePoint(u"CirclePoint1", p1, true)) return;
    if (!GetCirclePoint(u"CirclePoint2", q, false) && !GetCirclePoint(u"CirclePoint3", q, false)) return;
    HevKrParValueAccess axis(GetParameterList(), HevKrWString(u"CircleNormal"));
    if (!axis.IsValid()) return;
    Krx3DPoint point;
    Krx3DVector n;
    axis.GetPointAndDirection(point, n);
    const Krx3DVector d = ArcVector(p1, q);
    // The double cross product is the part of n perpendicular to d, times the square of d's
    // length. For d (2,0,0) and n (1,0,1) it is (0,0,4), scaled below to (0,0,1). The chord then
    // lies in the circle's plane, so with two points its full length becomes the radius.
    const Krx3DVector aligned = d.Cross(n.Cross(d));
    const double size = aligned.Length();
    // A chord along the normal leaves no perpendicular part to keep.
    if (!std::isfinite(size) || size < kArcDegenerate) return;
    axis.SetAxis(point, aligned / size);
    GetParameterList()->PublishModify();
}

HevKrRefPtr<HevKrTopObject> RynArcCreationOperator::SupportSurface() {
    HevKrFeatureInput* input = RynCreation::FindInput(*this, u"CircleSupport");
    HevKrRefPtr<HevKrTopObject> object = RynCreation::InputTopObject(GetConfig().Get(), input);
    const HevKrTopBody* body = RynCreation::AsBody(object);
    // Anything but a non-mesh body of dimension kind 2 counts as no support. The normal then
    // follows the three points and the circle stays unprojected.
    if (body == nullptr || body->IsMesh() || body->GetDimensionKind() != 2) return HevKrRefPtr<HevKrTopObject>();
    return object;
}

void RynArcCreationOperator::AlignNormalToSupport() {
    HevKrRefPtr<HevKrTopObject> support = SupportSurface();
    if (!support) return;
    Krx3DPoint centre;
    // The support's normal is taken at the place nearest to this centre. The call may also move
    // the axis point, so the axis is read only afterwards and that point is kept.
    if (!ComputeCenter(centre)) return;
    HevKrRefPtr<HevKrTopBody> body(RynCreation::AsBody(support));
    HevKrTopDistMinOperator distance(centre, body, nullptr);
    if (!distance.Execute()) return;
    Krx3DVector normal;
    distance.GetNormal(normal);
    if (!ArcFinite(normal) || !(normal.Length() > 0.001)) return;
    HevKrParValueAccess axis(GetParameterList(), HevKrWString(u"CircleNormal"));
    if (!axis.IsValid()) return;
    Krx3DPoint point;
    Krx3DVector direction;
    axis.GetPointAndDirection(point, direction);
    axis.SetAxis(point, normal);
    GetParameterList()->PublishModify();
}

// Gives the square of side 2r around the circle, in its plane, and the unit normal. The centre
// comes from the axis; ComputeCenter is called for what it stores, and its point is ignored. With
// the centre at the origin, r 50 and normal (0,0,1), the corners are (50,50), (50,-50), (-50,-50)
// and (-50,50). BuildSegment relies on this order round the square.
bool RynArcCreationOperator::ComputeCorners(Krx3DPoint corners[4], Krx3DPoint& centre, Krx3DVector& normal) {
    Krx3DPoint ignored;
    if (!ComputeCenter(ignored)) return false;
    HevKrParList* list = GetParameterList();
    const double r = list->GetDouble(HevKrWString(u"CircleRadius"));
    if (!(r >= kMinRadius) || !std::isfinite(r)) return false;
    HevKrParValueAccess axis(list, HevKrWString(u"CircleNormal"));
    if (!axis.IsValid()) return false;
    Krx3DVector n;
    axis.GetPointAndDirection(centre, n);
    const double size = n.Length();
    if (!RynCreation::IsFinite(centre) || !ArcFinite(n) || size < kArcDegenerate) return false;
    n = n / size;
    Krx3DVector y = n.Cross(Krx3DVector(1.0, 0.0, 0.0));
    // A normal along X has no cross product with X to normalise, so Y takes its place.
    if (y.Length() < 1e-8) y = n.Cross(Krx3DVector(0.0, 1.0, 0.0));
    y = y / y.Length();
    Krx3DVector x = y.Cross(n);
    x = x / x.Length();
    corners[0] = ArcMove(ArcMove(centre, x, r), y, r);
    corners[1] = ArcMove(ArcMove(centre, x, r), y, -r);
    corners[2] = ArcMove(ArcMove(centre, x, -r), y, -r);
    corners[3] = ArcMove(ArcMove(centre, x, -r), y, r);
    normal = n;
    return true;
}

// Builds piece i of n between two points where the circle touches the square, from the corner that
// follows the start. In the example of ComputeCorners, piece 0 of 4 runs from (50,0) to (0,-50)
// with the corner (50,-50), and piece 0 of 2 from (50,0) to (-50,0) with the same corner. Null
// means another n, a failed computation or a point that is not finite.
HevKrRefPtr<HevKrTopObject> RynArcCreationOperator::BuildSegment(int i, int n, const Krx3DPoint corners[4]) {
    HevKrRefPtr<HevKrTopObject> none;
    // Indices pass 3 for the last pieces and wrap: piece 3 of 4 ends midway between Q(4) and Q(5),
    // which is where piece 0 began.
    auto Q = [corners](int k) { return corners[((k % 4) + 4) % 4]; };
    std::vector<Krx3DPoint> points;
    try {
        if (n == 4) {
            const Krx3DPoint start = ArcMid(Q(i), Q(i + 1));
            const Krx3DPoint end = ArcMid(Q(i + 1), Q(i + 2));
            Krx3DPoint a = Q(i + 1);
            Krx3DPoint b2, b3, b4;
            KrxOrder6Circle::Compute(start, a, b2, b3, b4, end);
            points = {start, a, b2, b3, b4, end};
        } else if (n == 2) {
            const Krx3DPoint start = ArcMid(Q(2 * i), Q(2 * i + 1));
            const Krx3DPoint end = ArcMid(Q(2 * i + 2), Q(2 * i + 3));
            Krx3DPoint a = Q(2 * i + 1);
            Krx3DPoint b2, b3, b4, b5, b6;
            KrxOrder8Circle::Compute(start, a, b2, b3, b4, b5, b6, end, false);
            points = {start, a, b2, b3, b4, b5, b6, end};
        } else {
            return none;
        }
    } catch (const HevKrException&) {
        return none;
    }
    std::vector<double> values;
    for (const Krx3DPoint& p : points) {
        if (!RynCreation::IsFinite(p)) return none;
        values.push_back(p.GetX());
        values.push_back(p.GetY());
        values.push_back(p.GetZ());
    }
    // The order equals the number of control points, 6 or 8, so the curve is a single polynomial
    // span over 0 to 1. It only approximates the arc, which is why Execute measures the deviation.
    const int order = static_cast<int>(points.size());
    HevKrRefPtr<KrxCurve> curve(
        HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(order, 0.0, 1.0, kArcKnotSpacing), 3, 1, false));
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    return factory ? HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromCurve(GetConfig().Get(), curve, false)) : none;
}

// Null means that the projection could not be created, failed or gave an invalid object. Execute
// then keeps the unprojected circle and still succeeds.
HevKrRefPtr<HevKrTopObject> RynArcCreationOperator::Project(const HevKrRefPtr<HevKrTopObject>& circle,
                                                            const HevKrRefPtr<HevKrTopObject>& support,
                                                            const Krx3DVector& normal) {
    HevKrRefPtr<HevKrTopObject> none;
    const bool alongNormal = GetParameterList()->GetBool(HevKrWString(u"CircleProjNormal"));
    HevKrRefPtr<HevKrProjectionTopOperator> projection;
    CreateProjectionTopOperator(projection, GetConfig().Get());
    if (!projection) return none;
    projection->SetInput(circle.Get(), support.Get(), GetJournal().Get());
    projection->SetProjectionMode(alongNormal, alongNormal, Krx3DDirection(normal), false, 1, 6, true);
    projection->SetDisplayTangentDeviation(false, false);
    projection->SetExtrapolation(false, 0.3);
    projection->SetSampleDensity(1);
    projection->SetTolerances(0.1, 0.1, 0.5, 0.00872664626, 0.00017453292519943296, 0.0, true, true, false);
    HevKrRefPtr<HevKrTopObject> projected;
    try {
        if (!projection->Run(projected)) return none;
    } catch (const HevKrException&) {
        return none;
    }
    if (!projected || !projected->IsValid()) return none;
    return projected;
}

int RynArcCreationOperator::Execute(int /*mode*/) {
    // Clearing first means that a failed run, which returns 3, leaves no earlier result behind.
    SetResult(HevKrRefPtr<HevKrTopObject>());
    HevKrParList* list = GetParameterList();
    if (list == nullptr) return 3;
    Krx3DPoint corners[4];
    Krx3DPoint centre;
    Krx3DVector normal;
    // This comes before the radius is read below, because it may store a new one.
    if (!ComputeCorners(corners, centre, normal)) return 3;
    const int n = list->GetInt(HevKrWString(u"CircleNumOfSegments"));
    if (n != 2 && n != 4) return 3;
    std::vector<HevKrRefPtr<HevKrTopObject>> segments;
    for (int i = 0; i < n; ++i) {
        HevKrRefPtr<HevKrTopObject> segment = BuildSegment(i, n, corners);
        // A circle with a piece missing is no circle.
        if (!segment) return 3;
        segments.push_back(segment);
    }
    HevKrTopAssembleOperator assemble(segments, GetJournal().Get());
    assemble.SetTolerances(0.01, 0.001);
    assemble.SetMode(true);
    HevKrRefPtr<HevKrTopObject> result;
    if (!assemble.Execute()) return 3;
    assemble.GetResult(result);
    const auto* body = RynCreation::AsBody(result);
    if (body == nullptr) return 3;

    // The largest radial error, sampled evenly over every edge.
    const double r = list->GetDouble(HevKrWString(u"CircleRadius"));
    // With one edge per piece both cases take 200 samples round the circle, 4 times 50 or 2 times
    // 100, and dividing by m - 1 includes both ends of an edge. The measuring precedes the
    // projection, since a curve laid on the support need not keep the radius.
    const int m = n == 4 ? 50 : 100;
    double deviation = 0.0;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) continue;
        HevKrRefPtr<KrxCurve> curve;
        edge->GetKernelCurve(curve, true);
        if (!curve) continue;
        const double t0 = curve->GetStartParameter();
        const double t1 = curve->GetEndParameter();
        for (int j = 0; j < m; ++j) {
            const double s = static_cast<double>(j) / (m - 1);
            double p[3] = {0.0, 0.0, 0.0};
            curve->Evaluate((1.0 - s) * t0 + s * t1, p);
            deviation = std::max(deviation, std::fabs(centre.DistanceTo(Krx3DPoint(p[0], p[1], p[2])) - r));
        }
    }
    list->SetDouble(HevKrWString(u"CircleMaxDeviation"), deviation);

    if (HevKrRefPtr<HevKrTopObject> support = SupportSurface()) {
        if (HevKrRefPtr<HevKrTopObject> projected = Project(result, support, normal)) result = projected;
    }
    // The circle's vertices are new: relation kind 0, no inputs. A curve
    // body keeps them at its edges' ends (a closed circle shares them);
    // edges without vertex cells report none.
    const HevKrRefPtr<HevKrJournal>& journal = GetJournal();
    if (const HevKrTopBody* made = RynCreation::AsBody(result); journal && made != nullptr) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> resultEdges;
        made->GetEdges(resultEdges);
        std::vector<HevKrRefPtr<HevKrTopObject>> vertices;
        for (const HevKrRefPtr<HevKrTopEdge>& edge : resultEdges) {
            HevKrRefPtr<HevKrTopVertex> ends[2];
            if (edge) edge->GetVertices(ends[0], ends[1]);
            for (const HevKrRefPtr<HevKrTopVertex>& vertex : ends) {
                if (!vertex) continue;
                bool known = false;
                // Edges that meet both report their common vertex. A circle of two halves gives
                // four ends but two vertices, and each is recorded once.
                for (const auto& seen : vertices) known = known || seen->IsEqual(vertex.Get());
                if (!known) vertices.emplace_back(vertex.Get());
            }
        }
        for (const HevKrRefPtr<HevKrTopObject>& vertex : vertices) {
            journal->Record(false, HevKrJournal::ObjectList(), HevKrJournal::ObjectList{vertex}, 0);
        }
    }
    SetResult(result);
    return 0;
}
