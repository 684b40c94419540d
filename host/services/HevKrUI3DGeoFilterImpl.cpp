/*
 * Finds where a cursor point snaps on a chosen wire or brep, and collects in advance where that
 * wire crosses visible document objects. SetSnapObject loads the geometry and hands it to an
 * intersection helper, which searches the document; Snap later reads the stored crossings through
 * TrySpecialPoints. Snap turns the point into a pick ray, measures it against curves or faces, and
 * leaves its outcome in members that the getters copy out. Closeness to the cursor is judged on
 * screen, crossings in model units with a 0.01 tolerance. A small direction filter at the end
 * resets and reports its own values.
 */
#include "host/services/HevKrUI3DGeoFilterImpl.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_intersect.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFactoryImpl.h"

namespace {

// Stands in for a distance when there is none. The wire search in Snap starts its best value at
// this same number, so a curve reported with it fails the less-than test and is passed over.
constexpr double kNoDistance = 1e30;

ON_3dPoint ToON(const Krx3DPoint& p) { return ON_3dPoint(p.GetX(), p.GetY(), p.GetZ()); }
Krx3DPoint ToKrx(const ON_3dPoint& p) { return Krx3DPoint(p.x, p.y, p.z); }

// The screen position of a world point in the active view.
bool ScreenOf(const Krx3DPoint& point, double& x, double& y) {
    // Both failures return before x and y are written, so a caller has to test the result before
    // using them.
    CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr) {
        return false;
    }
    ON_Xform w2s;
    if (!view->ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, w2s)) {
        return false;
    }
    const ON_3dPoint s = w2s * ToON(point);
    x = s.x;
    y = s.y;
    return true;
}

// Screen distance of two world points; 1e30 without a view.
double ScreenDistance(const Krx3DPoint& a, const Krx3DPoint& b) {
    double ax = 0, ay = 0, bx = 0, by = 0;
    // If either point has no screen position, the pair counts as far apart; comparing the zeros
    // set above would make the two points look identical.
    if (!ScreenOf(a, ax, ay) || !ScreenOf(b, bx, by)) {
        return kNoDistance;
    }
    return std::hypot(ax - bx, ay - by);
}

// Evaluates position and first derivative together. The derivative keeps its raw length, which
// depends on the curve's parametrisation, so callers must not take d1 for a unit tangent.
void EvaluateCurve(KrxCurve* curve, double t, Krx3DPoint& point, Krx3DVector& d1) {
    const int width = std::max(3, KrxCurveEvaluationWidth(*curve));
    // The buffers follow the curve's own evaluation width, because Evaluate may write more than
    // three numbers per result. A width of 4 gives four slots, of which the first three are read;
    // the minimum of 3 keeps those reads in range.
    std::vector<double> p(static_cast<size_t>(width), 0.0), d(static_cast<size_t>(width), 0.0);
    curve->Evaluate(t, p.data(), d.data());
    point = Krx3DPoint(p[0], p[1], p[2]);
    d1 = Krx3DVector(d[0], d[1], d[2]);
}

// Builds the frame from a plane through the point. Snap passes a curve derivative as the normal
// for wires and usually a face normal for breps, so the meaning of the frame's main direction
// depends on the branch taken.
Krx3DAxis FrameAt(const Krx3DPoint& point, const Krx3DVector& normal) {
    return Krx3DAxis(KrxMatPlane(point, normal));
}

// The kernel curve of a trim: its edge's 3-D curve, which is the trim's
// image on the face's surface.
HevKrRefPtr<KrxCurve> TrimCurve(const ON_BrepTrim& trim) {
    const ON_Curve* edgeCurve = trim.EdgeCurveOf();
    if (edgeCurve == nullptr) {
        return {};
    }
    ON_NurbsCurve nurbs;
    // An edge without a NURBS form yields an empty reference, as does a trim without an edge
    // curve; the edge loop in Snap skips both.
    if (!edgeCurve->GetNurbForm(nurbs)) {
        return {};
    }
    KrxNurbsMonoForm* mono = ONNurbsCurveToMonoForm(&nurbs, false);
    return HevKrRefPtr<KrxCurve>::Adopt(mono);
}

}  // namespace

// ---- intersection points ------------------------------------------------

namespace {

constexpr double kIntersectionTolerance = 0.01;

// Both lists grow together, so index i in points and in parameters belongs to the same event.
// Point and parameter come from the first operand, m_A and m_a, which is the wire's curve in
// Compute. m_b is read only when trimmedBy is given, because only then does it hold the u and v of
// a surface.
void AppendPointEvents(const ON_SimpleArray<ON_X_EVENT>& events, std::vector<Krx3DPoint>& points,
                       std::vector<double>& parameters, const ON_BrepFace* trimmedBy = nullptr) {
    for (int i = 0; i < events.Count(); ++i) {
        const ON_X_EVENT& e = events[i];
        if (!e.IsPointEvent()) {
            continue;  // overlaps give no snap point
        }
        // A face's surface reaches beyond its trims: a crossing there is no
        // point of the model.
        if (trimmedBy != nullptr && !RhinoIsPointOnFace(*trimmedBy, kIntersectionTolerance, true, e.m_b[0], e.m_b[1])) {
            continue;
        }
        points.push_back(ToKrx(e.m_A[0]));
        parameters.push_back(e.m_a[0]);
    }
}

}  // namespace

// Wire and brep exclude each other: setting one drops the other. No search starts here, so
// SetSnapObject follows up with Recompute.
void HevKrUI3DIntersectionPointsImpl::SetWire(const HevKrRefPtr<KrxWire>& wire) {
    if (wire.Get() != m_wire.Get()) {
        m_wire = wire;
    }
    m_brep = nullptr;
}

// Compute works from the wire alone, so after this call a Recompute leaves both result lists
// empty.
void HevKrUI3DIntersectionPointsImpl::SetBrep(const ON_Brep* brep) {
    m_brep = brep;
    m_wire.Reset();
}

// A changed mode makes the stored crossings stale, so they are dropped at once, but the new search
// is left to the caller. Setting the mode already in force keeps the results.
void HevKrUI3DIntersectionPointsImpl::SetMode(int mode) {
    if (mode == m_mode) {
        return;
    }
    m_mode = mode;
    m_points.clear();
    m_parameters.clear();
}

// Compute only appends, so the lists must be emptied first or every run would add the same
// crossings again. The counter rises even when Compute returns at once for lack of a wire or of
// bit 4.
void HevKrUI3DIntersectionPointsImpl::Recompute() {
    ++m_recomputeCount;
    m_points.clear();
    m_parameters.clear();
    Compute();
}

void HevKrUI3DIntersectionPointsImpl::GetResults(std::vector<Krx3DPoint>& points,
                                                 std::vector<double>& parameters) const {
    points = m_points;
    parameters = m_parameters;
}

void HevKrUI3DIntersectionPointsImpl::Clear() {
    m_wire.Reset();
    m_brep = nullptr;
    m_points.clear();
    m_parameters.clear();
}

void HevKrUI3DIntersectionPointsImpl::Compute() {
    // Bit 4 is the one TrySpecialPoints tests before it reads the crossings. A mode of 3 gives 3 &
    // 4 = 0 and skips the whole document search; a mode of 5 runs it.
    if (!m_wire || (m_mode & 4) == 0) {
        return;
    }
    const int count = m_wire->GetCurveCount();
    for (int i = 0; i < count; ++i) {
        HevKrRefPtr<KrxCurve> curve;
        m_wire->GetCurve(curve, i);
        // Curves of another type are skipped, and the wire loop in Snap applies the same test.
        if (dynamic_cast<KrxNurbsMonoForm*>(curve.Get()) == nullptr) {
            continue;
        }
        // The converted copy is owned here and freed at the end of each pass. The parameters found
        // below belong to this copy; TrySpecialPoints evaluates them on the kernel curve and
        // checks the point before trusting them.
        const std::unique_ptr<ON_NurbsCurve> c(KernelCurveToONNurbsCurve(curve.Get()));
        if (!c || c->m_cv_count <= 0) {
            continue;
        }
        // The curve's box: its control points, grown by the tolerance.
        Krx3DBox curveBox;
        // With positive weights a NURBS curve stays inside the hull of its control points, so this
        // box encloses the curve without sampling it. It may be larger than the curve, which costs
        // an extra test but loses no crossing.
        for (int k = 0; k < c->m_cv_count; ++k) {
            ON_3dPoint p;
            if (c->GetCV(k, p)) {
                curveBox.AddPoint(ToKrx(p));
            }
        }
        curveBox.Inflate(kIntersectionTolerance);
        CRhinoObjectIterator it(CRhinoObjectIterator::undeleted_objects,
                                CRhinoObjectIterator::active_and_reference_objects);
        it.EnableVisibleFilter(true);
        for (CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) {
            const ON_Geometry* geometry = object->Geometry();
            // The limit itself is excluded: with a limit of 100, an object with serial 99 is
            // searched and one with serial 100 is not.
            if (geometry == nullptr || object->RuntimeSerialNumber() >= m_serialLimit) {
                continue;
            }
            const ON_BoundingBox bb = geometry->BoundingBox();
            if (!bb.IsValid()) {
                continue;
            }
            Krx3DBox objectBox(bb.m_min.x, bb.m_max.x, bb.m_min.y, bb.m_max.y, bb.m_min.z, bb.m_max.z);
            objectBox.Inflate(kIntersectionTolerance);
            // A cheap rejection before the costly intersections. Both boxes were grown by 0.01, so
            // a gap of 0.015 along one axis still passes and the intersector decides.
            if (!objectBox.Intersects(curveBox, 0.0)) {
                continue;
            }
            if (const ON_Brep* brep = ON_Brep::Cast(geometry)) {
                for (int f = 0; f < brep->m_F.Count(); ++f) {
                    const ON_BrepFace& face = brep->m_F[f];
                    ON_SimpleArray<ON_X_EVENT> events;
                    // The intersection runs on the face's full surface; passing the face to
                    // AppendPointEvents is what removes crossings outside its trims.
                    c->IntersectSurface(&face, events, kIntersectionTolerance, 0.0);
                    AppendPointEvents(events, m_points, m_parameters, &face);
                    // The boundary is tested as curves too. One crossing can thus be stored
                    // several times, through the face and through each trim sharing the edge. The
                    // lists are not cleaned of duplicates; in TrySpecialPoints a later match
                    // simply overwrites an earlier one.
                    for (int l = 0; l < face.m_li.Count(); ++l) {
                        const ON_BrepLoop& loop = brep->m_L[face.m_li[l]];
                        for (int t = 0; t < loop.m_ti.Count(); ++t) {
                            // The trim's image on the surface: its edge's curve.
                            const ON_Curve* edgeCurve = brep->m_T[loop.m_ti[t]].EdgeCurveOf();
                            if (edgeCurve == nullptr) {
                                continue;
                            }
                            ON_SimpleArray<ON_X_EVENT> trimEvents;
                            c->IntersectCurve(edgeCurve, trimEvents, kIntersectionTolerance, 0.0);
                            AppendPointEvents(trimEvents, m_points, m_parameters);
                        }
                    }
                }
            } else if (const ON_Curve* other = ON_Curve::Cast(geometry)) {
                // No trim check applies between two curves. Objects that are neither brep nor
                // curve add nothing.
                ON_SimpleArray<ON_X_EVENT> events;
                c->IntersectCurve(other, events, kIntersectionTolerance, 0.0);
                AppendPointEvents(events, m_points, m_parameters);
            }
        }
    }
}

// ---- geometry filter ----------------------------------------------------

HevKrUI3DGeoFilterImpl::HevKrUI3DGeoFilterImpl() : m_intersections(HevKrMakeRef<HevKrUI3DIntersectionPointsImpl>()) {}

HevKrUI3DGeoFilterImpl::~HevKrUI3DGeoFilterImpl() = default;

// Replaces the snap target and derives either a wire or a brep from it, never both. An object
// equal to the current one returns early, keeping the loaded geometry and the stored crossings.
void HevKrUI3DGeoFilterImpl::SetSnapObject(HevKrTopObject* object) {
    if (object == m_snapObject.Get() || (object != nullptr && m_snapObject && object->IsEqual(m_snapObject.Get()))) {
        return;
    }
    m_snapObject = HevKrRefPtr<HevKrTopObject>(object);
    // The helper was given the old wire or brep, so it is cleared before the members holding that
    // geometry are replaced below.
    m_intersections->Clear();
    m_resultObject.Reset();
    if (object == nullptr) {
        m_snapWire.Reset();
        m_brep = GeometryRef<ON_Brep>();
        return;
    }
    auto* body = dynamic_cast<HevKrTopBody*>(object);
    // Kind 1 is handled as a wire and kind 2 as a brep. An object that is no body gets -1 and ends
    // with neither, so Snap has nothing to test and returns false.
    const int kind = body != nullptr ? body->GetDimensionKind() : -1;
    if (kind == 1) {
        HevKrRefPtr<KrxWire> wire;
        body->GetOrientedEdgeWire(wire);
        // The parametrisation is built once here, ahead of the CurveToWireParameter call in Snap.
        if (wire) {
            wire->BuildFullParametrisation(false, true);
        }
        m_snapWire = wire;
        m_brep = GeometryRef<ON_Brep>();
        m_intersections->SetWire(m_snapWire);
    } else if (kind == 2) {
        HevKrRefPtr<HevKrTopObjectImpl> impl;
        object->GetImpl(impl);
        auto* bodyImpl = dynamic_cast<HevKrTopBodyImpl*>(impl.Get());
        m_brep = bodyImpl != nullptr ? bodyImpl->GetBrep() : GeometryRef<ON_Brep>();
        m_snapWire.Reset();
        m_intersections->SetBrep(m_brep.object);
    } else {
        m_snapWire.Reset();
        m_brep = GeometryRef<ON_Brep>();
    }
    // Runs last, since Compute needs the wire set above. For a brep or an unsupported kind it just
    // leaves the lists empty.
    m_intersections->Recompute();
}

// Builds the line through the point's screen position, so the depth of the point itself does not
// matter. On the result, parameter 0 lies at the viewer's end and 1 at the far end. Without an
// active view it fails and Snap finds nothing.
bool HevKrUI3DGeoFilterImpl::PickRay(const Krx3DPoint& point, Krx3DLine& ray) {
    CRhinoView* view = RhinoApp().ActiveView();
    double x = 0, y = 0;
    if (view == nullptr || !ScreenOf(point, x, y)) {
        return false;
    }
    ON_Line line;
    if (!view->ActiveViewport().VP().GetFrustumLine(x, y, line)) {
        return false;
    }
    // The host's frustum line runs from far to near; the snap counts line
    // parameters from the viewer.
    ray = Krx3DLine(ToKrx(line.to), ToKrx(line.from));
    // A line of zero length has no direction to measure with and counts as failure.
    return ray.GetLength() > 0.0;
}

// The comparison is strict: a point exactly one radius away does not snap, and a radius of 0 turns
// snapping off altogether.
bool HevKrUI3DGeoFilterImpl::IsWithinSnapRadius(const Krx3DPoint& a, const Krx3DPoint& b) const {
    return ScreenDistance(a, b) < m_snapRadius;
}

// Returns the model distance between ray and curve, but only for an acceptable closest pair: on
// each of the two, the pair must sit at an end or the gap must be nearly perpendicular. Otherwise
// the result is 1e30. The flags say whether this curve's start or end is an open end of the wire.
// t stays untouched for a null curve or a failed query, yet is set when the pair is rejected.
double HevKrUI3DGeoFilterImpl::RayCurveDistance(const Krx3DLine& ray, KrxCurve* curve, bool atFirstCurve,
                                                bool atLastCurve, double& t) const {
    if (curve == nullptr) {
        return kNoDistance;
    }
    double r = 0.0;
    double ct = 0.0;
    // Squared distance, r as a fraction of the ray; negative on failure.
    const double d = LineCurveDistance(ray, curve, r, ct, false, 0.02);
    // Written as a negation so that NaN is rejected together with negative values.
    if (!(d >= 0.0)) {
        return kNoDistance;
    }
    t = ct;
    const double start = curve->GetStartParameter();
    const double end = curve->GetEndParameter();
    bool rayEnd = r < 0.001 || r > 0.999;
    // Only open ends count here. On a wire of three curves, the end of the first is a joint, so a
    // closest point there has to pass the tests further down.
    bool wireEnd = (atFirstCurve && ct < start + 0.001) || (atLastCurve && ct > end - 0.001);
    if (rayEnd && wireEnd) {
        // The query gives a squared distance: 0.25 becomes 0.5.
        return std::sqrt(d);
    }
    Krx3DPoint c;
    Krx3DVector dc;
    EvaluateCurve(curve, ct, c, dc);
    Krx3DPoint q;
    ray.PointAt(r, q);
    Krx3DVector direction;
    ray.GetDirection(direction);
    const Krx3DVector w = q - c;
    const double a = std::fabs(w.Dot(direction));
    // dc is not normalised, so b grows with the curve's speed as well as with the gap and its
    // slant.
    const double b = std::fabs(w.Dot(dc));
    // Each condition only ever turns true here: an open end of the wire
    // stays acceptable however the ray passes it.
    rayEnd = rayEnd || a < 0.1;
    Krx3DPoint startPoint, endPoint;
    Krx3DVector unused;
    EvaluateCurve(curve, start, startPoint, unused);
    EvaluateCurve(curve, end, endPoint, unused);
    const bool nearCurveEnd = c.DistanceTo(startPoint) < 0.001 || c.DistanceTo(endPoint) < 0.001;
    // At either end of the curve, joints included, the limit on b loosens from 0.1 to 1.0,
    // provided a is small. For example, b = 0.4 and a = 0.05 is accepted within 0.001 of an end
    // and refused in mid-curve.
    wireEnd = wireEnd || b < 0.1 || (nearCurveEnd && b < 1.0 && a < 0.1);
    return rayEnd && wireEnd ? std::sqrt(d) : kNoDistance;
}

// Intersects the ray with each face's full surface and drops hits outside the trims. point, normal
// and uv are written only for an accepted hit, so they keep the caller's values when the result is
// false.
bool HevKrUI3DGeoFilterImpl::RayBrepHit(const Krx3DLine& ray, const ON_Brep* brep, Krx3DPoint& point,
                                        Krx3DVector& normal, double uv[2]) const {
    if (brep == nullptr) {
        return false;
    }
    Krx3DPoint from, to;
    ray.PointAt(0.0, from);
    ray.PointAt(1.0, to);
    const ON_Line line(ToON(from), ToON(to));
    bool found = false;
    double best = -1.0;
    for (int f = 0; f < brep->m_F.Count(); ++f) {
        const ON_BrepFace& face = brep->m_F[f];
        ON_SimpleArray<ON_X_EVENT> events;
        if (line.IntersectSurface(&face, events, 0.0, 0.0) <= 0) {
            continue;
        }
        for (int e = 0; e < events.Count(); ++e) {
            const ON_X_EVENT& x = events[e];
            const double u = x.m_b[0], v = x.m_b[1];
            if (!RhinoIsPointOnFace(face, 0.01, true, u, v)) {
                continue;
            }
            if (found && !(x.m_a[0] > best)) {
                continue;
            }
            ON_3dPoint p;
            ON_3dVector du, dv;
            // Evaluated before best is updated, so a hit whose derivatives fail cannot displace
            // one already accepted.
            if (!face.Ev1Der(u, v, p, du, dv)) {
                continue;
            }
            du.Unitize();
            dv.Unitize();
            // The normal follows the surface's own u and v directions; unitising first keeps the
            // product independent of how fast the surface is parametrised.
            ON_3dVector n = ON_CrossProduct(du, dv);
            n.Unitize();
            found = true;
            best = x.m_a[0];
            point = ToKrx(p);
            normal = Krx3DVector(n.x, n.y, n.z);
            uv[0] = u;
            uv[1] = v;
        }
    }
    return found;
}

// Tries crossings, then ends, then the midpoint, each behind its mask bit (4, 1, 2). A later match
// overwrites an earlier one: with mask 7 and all three in range, the kind ends as 2. On a match,
// parameter becomes the special point's parameter on this curve; without one it is left alone.
// m_specialHit is only ever raised here, and Snap lowers it at the start of each call.
bool HevKrUI3DGeoFilterImpl::TrySpecialPoints(KrxCurve* curve, const Krx3DPoint& candidate, double& parameter) {
    if (!m_specialSnapping || curve == nullptr) {
        return false;
    }
    bool hit = false;
    if ((m_specialMask & 4) != 0) {
        std::vector<Krx3DPoint> points;
        std::vector<double> parameters;
        m_intersections->GetResults(points, parameters);
        for (size_t i = 0; i < points.size() && i < parameters.size(); ++i) {
            if (!IsWithinSnapRadius(points[i], candidate)) {
                continue;
            }
            // A parameter is one on the wire's curve the point lies on: on
            // another curve of the wire it means nothing.
            Krx3DPoint onCurve;
            Krx3DVector unused;
            // The small margin keeps a crossing at the very end of the curve from being lost to
            // rounding.
            if (parameters[i] < curve->GetStartParameter() - 1e-9 ||
                parameters[i] > curve->GetEndParameter() + 1e-9) {
                continue;
            }
            // The same parameter may be valid on several curves of the wire. Evaluating it tells
            // them apart: only a curve passing within 0.01 of the stored point accepts it.
            EvaluateCurve(curve, parameters[i], onCurve, unused);
            if (onCurve.DistanceTo(points[i]) > kIntersectionTolerance) {
                continue;
            }
            hit = true;
            m_specialKind = 4;
            parameter = parameters[i];
            m_snappedPoint = points[i];
        }
    }
    if ((m_specialMask & 1) != 0) {
        const double ends[2] = {curve->GetStartParameter(), curve->GetEndParameter()};
        // The start is tried first and the loop stops at a match, so the start wins when both ends
        // are in range, as on a closed curve.
        for (double end : ends) {
            Krx3DPoint p;
            Krx3DVector d;
            EvaluateCurve(curve, end, p, d);
            if (IsWithinSnapRadius(p, candidate)) {
                hit = true;
                m_specialKind = 1;
                parameter = end;
                m_snappedPoint = p;
                break;
            }
        }
    }
    if ((m_specialMask & 2) != 0) {
        // A temporary wire of this one curve supplies the midpoint. Half is taken in the wire's
        // parameter, so an end of 8 gives 4, and WireToCurveParameter maps that back to the curve.
        // The two values can differ, and the caller needs the curve's own. index is not used, as
        // the wire has a single curve.
        HevKrRefPtr<KrxWire> wire = HevKrMakeRef<KrxWire>(*curve);
        if (wire->BuildFullParametrisation(false, true)) {
            const double half = 0.5 * wire->GetEndParameter();
            double p[3] = {0, 0, 0};
            if (wire->Evaluate(half, p)) {
                const Krx3DPoint mid(p[0], p[1], p[2]);
                if (IsWithinSnapRadius(mid, candidate)) {
                    int index = 0;
                    hit = true;
                    m_specialKind = 2;
                    parameter = wire->WireToCurveParameter(half, index);
                    m_snappedPoint = mid;
                }
            }
        }
    }
    if (hit) {
        m_specialHit = true;
    }
    return hit;
}

// Runs one snap from the given point, or from m_inputPoint when it is null. A loaded wire takes
// precedence over a brep, and without a pick ray the result is false. State 1 means a curve or
// edge, 2 a face, and -1 nothing.
bool HevKrUI3DGeoFilterImpl::Snap(bool surfaceSnappingOff, const Krx3DPoint* point) {
    m_state = -1;
    m_specialHit = false;
    m_resultObject.Reset();
    const Krx3DPoint input = point != nullptr ? *point : m_inputPoint;
    bool success = false;
    Krx3DLine ray;
    const bool haveRay = PickRay(input, ray);
    if (m_snapWire && haveRay) {
        double best = kNoDistance;
        int bestIndex = -1;
        double bestT = 0.0;
        Krx3DAxis bestFrame;
        const int count = m_snapWire->GetCurveCount();
        for (int i = 0; i < count; ++i) {
            HevKrRefPtr<KrxCurve> curve;
            m_snapWire->GetCurve(curve, i);
            if (dynamic_cast<KrxNurbsMonoForm*>(curve.Get()) == nullptr) {
                continue;
            }
            double t = 0.0;
            const double distance = RayCurveDistance(ray, curve.Get(), i == 0, i == count - 1, t);
            // Ties keep the earlier curve, and a curve reported as 1e30 never gets in.
            if (!(distance < best)) {
                continue;
            }
            best = distance;
            bestIndex = i;
            Krx3DPoint p;
            Krx3DVector d;
            EvaluateCurve(curve.Get(), t, p, d);
            // A special point moves t, so position and derivative must be evaluated again or the
            // frame would stay at the old place.
            if (TrySpecialPoints(curve.Get(), p, t)) {
                EvaluateCurve(curve.Get(), t, p, d);
            }
            bestT = t;
            bestFrame = FrameAt(p, d);
            // The curve is offered as a result object only if its point is near the cursor on
            // screen. State and frame are set for the closest curve regardless of that radius.
            if (IsWithinSnapRadius(p, input)) {
                m_resultObject = curve;
            }
            m_state = 1;
        }
        if (bestIndex >= 0) {
            m_resultFrame = bestFrame;
            // bestT belongs to one curve; m_u reports it in the parameter of the whole wire.
            m_u = m_snapWire->CurveToWireParameter(bestIndex, bestT);
            if (!m_specialHit) {
                // Without a special point, the snapped point is the origin of the winning frame.
                // After a special hit, TrySpecialPoints has already stored it.
                m_resultFrame.GetOrigin(m_snappedPoint);
            }
            success = true;
        }
    } else if (m_brep.object != nullptr && haveRay) {
        const ON_Brep& brep = *m_brep.object;
        Krx3DPoint hitPoint;
        Krx3DVector hitNormal;
        double uv[2] = {0, 0};
        const bool surfaceHit = RayBrepHit(ray, &brep, hitPoint, hitNormal, uv);
        if (surfaceHit && !surfaceSnappingOff) {
            m_state = 2;
            m_resultFrame = FrameAt(hitPoint, hitNormal);
            m_u = uv[0];
            m_v = uv[1];
        }
        // Starts above 1e30, so an edge that RayCurveDistance rejected can still be taken while no
        // better one has been seen.
        double best = 1e60;
        bool edgeFound = false;
        Krx3DAxis edgeFrame;
        double edgeT = 0.0;
        for (int f = 0; f < brep.m_F.Count(); ++f) {
            const ON_BrepFace& face = brep.m_F[f];
            for (int l = 0; l < face.m_li.Count(); ++l) {
                const ON_BrepLoop& loop = brep.m_L[face.m_li[l]];
                for (int k = 0; k < loop.m_ti.Count(); ++k) {
                    const ON_BrepTrim& trim = brep.m_T[loop.m_ti[k]];
                    HevKrRefPtr<KrxCurve> curve = TrimCurve(trim);
                    if (!curve) {
                        continue;
                    }
                    double t = 0.0;
                    // Each edge is treated as a wire of its own, so both of its ends count as
                    // open.
                    const double distance = RayCurveDistance(ray, curve.Get(), true, true, t);
                    if (!(distance < best)) {
                        continue;
                    }
                    best = distance;
                    edgeFound = true;
                    Krx3DPoint p;
                    Krx3DVector d;
                    EvaluateCurve(curve.Get(), t, p, d);
                    // With a surface hit, special points are measured from the hit; otherwise from
                    // the closest point on the edge.
                    if (TrySpecialPoints(curve.Get(), surfaceHit ? hitPoint : p, t)) {
                        EvaluateCurve(curve.Get(), t, p, d);
                    }
                    Krx3DVector normal = d;
                    double fu = 0, fv = 0;
                    // The frame takes the face normal at the edge point. With surface snapping
                    // off, or if no closest point is found, it keeps the edge's derivative as
                    // normal.
                    if (!surfaceSnappingOff && face.GetClosestPoint(ToON(p), &fu, &fv, 0.0)) {
                        const ON_3dVector n = face.NormalAt(fu, fv);
                        normal = Krx3DVector(n.x, n.y, n.z);
                    }
                    edgeFrame = FrameAt(p, normal);
                    edgeT = t;
                    // Unlike in the wire branch, state 1 requires the point to lie within the
                    // screen radius; otherwise the state set by the surface hit stands.
                    if (IsWithinSnapRadius(p, input)) {
                        m_resultObject = curve;
                        m_state = 1;
                    }
                }
            }
        }
        // The edge supplies the frame only when the ray missed the faces. m_u is then a parameter
        // of that edge's curve, not of a wire.
        if (edgeFound && !surfaceHit) {
            m_resultFrame = edgeFrame;
            m_u = edgeT;
            if (!m_specialHit) {
                m_resultFrame.GetOrigin(m_snappedPoint);
            }
        }
        // Having a brep and a ray is enough for true; callers learn from the state whether
        // something was found, since it is still -1 if nothing was.
        success = true;
    }
    m_index1 = -1;
    return success;
}

void HevKrUI3DGeoFilterImpl::GetResult(int& state, int& reserved, int& index1, int& index2, double& u,
                                       double& v) const {
    state = m_state;
    reserved = m_reserved;
    index1 = m_index1;
    index2 = m_index2;
    u = m_u;
    v = m_v;
}

// Same values under other names: index receives the state, i1 the reserved value, i2 and i3 the
// two indices, d1 and d2 the parameters u and v.
void HevKrUI3DGeoFilterImpl::GetSnapInfo(int& index, int& i1, int& i2, int& i3, double& d1, double& d2) const {
    GetResult(index, i1, i2, i3, d1, d2);
}

// The point is written in either case; the return value tells whether it is a special point.
bool HevKrUI3DGeoFilterImpl::GetSnappedPoint(Krx3DPoint& point) const {
    point = m_snappedPoint;
    return m_specialHit;
}

// kind is meaningful only when the result is true, because Snap clears the hit flag but not the
// kind.
bool HevKrUI3DGeoFilterImpl::GetSpecialSnap(int& kind) const {
    kind = m_specialKind;
    return m_specialHit;
}

// Wraps the snapped kernel curve in a new body and returns that body's first edge. out is emptied
// first, so it stays empty when no curve was in range, the body cannot be made, or it has no
// edges.
void HevKrUI3DGeoFilterImpl::GetResultObject(HevKrRefPtr<HevKrTopObject>& out) const {
    out.Reset();
    if (!m_resultObject) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    if (!factory->IsBound() || factory->GetImpl() == nullptr) {
        // The factory makes bodies of the kind of the object it is bound to.
        HevKrTopBody empty;
        factory->Bind(&empty, true);
    }
    HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromCurve(nullptr, m_resultObject, false);
    if (!body) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdgesWithSenses(edges, 0, nullptr);
    if (!edges.empty()) {
        out = HevKrRefPtr<HevKrTopObject>(edges.front().Get());
    }
}

void HevKrUI3DGeoFilterImpl::SetSpecialPointMask(int mask) {
    if (mask == m_specialMask) {
        return;
    }
    m_specialMask = mask;
    // The mode must be set before Recompute, because Compute reads it to decide whether to search.
    m_intersections->SetMode(mask);
    m_intersections->Recompute();
}

// Does not itself start a search; RecomputeIntersections does.
void HevKrUI3DGeoFilterImpl::SetSerialLimit(unsigned int serial) { m_intersections->SetSerialLimit(serial); }

// Crossings are a snapshot of the document. Objects added, moved or hidden later have no effect on
// them until a search runs, through this call, a new snap object or a changed mask.
void HevKrUI3DGeoFilterImpl::RecomputeIntersections() { m_intersections->Recompute(); }

// Drops geometry, crossings and special-point status. State, frame, u and v keep the values of the
// last Snap, and the mask stays in force.
void HevKrUI3DGeoFilterImpl::Clear() {
    m_intersections->Clear();
    m_snapWire.Reset();
    m_brep = GeometryRef<ON_Brep>();
    m_snapObject.Reset();
    m_resultObject.Reset();
    m_specialHit = false;
    m_specialKind = 0;
}

// ---- direction filter ---------------------------------------------------

void HevKrUI3DGeoDirFilterImpl::ResetDirection() {
    // Returns to the start direction and clears indices and values, with -1 as the first index,
    // the same value Snap leaves in its own. The state is not reset.
    m_direction = m_startDirection;
    m_index1 = -1;
    m_index2 = 0;
    m_value1 = 0.0;
    m_value2 = 0.0;
}

void HevKrUI3DGeoDirFilterImpl::GetResult(int& state, int& reserved, int& index1, int& index2, double& value1,
                                          double& value2) const {
    state = m_state;
    reserved = m_reserved;
    index1 = m_index1;
    index2 = m_index2;
    value1 = m_value1;
    value2 = m_value2;
}
