/*
 * Turns a screen point into a pick line through the active view and finds the object, point, edge,
 * control point, feature or analysis that the line meets or passes closely. The request carries
 * the kind, radius and screen point in, and PickObject puts the component it found back into it.
 * Candidates are first narrowed by type and bounding box, then measured exactly; distances are in
 * model units and are compared with a pixel radius converted at the point in question. Among
 * several hits the front-most one usually wins, judged by the parameter of its foot on the pick
 * line. Without an active view there is no pick line, and the picks report nothing found.
 */
#include "host/services/HevKrPickRequest.h"

#include <algorithm>
#include <cmath>

#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrDisplayGlobalAttributes.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "topology/HevKrTopObject.h"
#include "topology/HevKrTopObjectImpl.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_intersect.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "platform/win/win_api.h"

namespace {

// Stands for "nothing found yet" in the distance searches and is what DistanceToCursorRay returns
// when it has no distance. It has to exceed any real distance.
constexpr double kFar = 1e59;
// Samples per curve, both ends included, so a curve is cut into 49 spans. NearestOnCurve and
// AppendPolylines both use it.
constexpr int kCurveSamples = 50;
constexpr int kLineSamples = 100;

// Bits for the host iterator's object filter, joined with "|". The values have to stay those of
// the host's object types.
enum TypeBits : unsigned int {
    kPointBit = 1,
    kCurveBit = 4,
    kSurfaceBit = 8,
    kPolysurfaceBit = 16,
    kMeshBit = 32,
    kSubDBit = 0x40000,
    kVertexBit = 0x100000,
    kEdgeBit = 0x400000
};

CRhinoView* ActiveView() { return RhinoApp().ActiveView(); }

// Parameter of the point's foot on the pick line: larger is nearer.
double DepthParameter(const ON_Line& line, const ON_3dPoint& p) {
    // t stays 0 when the line has no direction to measure along.
    double t = 0.0;
    line.ClosestPointTo(p, &t);
    return t;
}

// Distance to the infinite line, not to the segment: the foot may lie before from or after to. A
// line without a direction is treated as the point from.
double LineDistance(const ON_Line& line, const ON_3dPoint& p) {
    double t = 0.0;
    if (!line.ClosestPointTo(p, &t)) {
        return p.DistanceTo(line.from);
    }
    return p.DistanceTo(line.PointAt(t));
}

// Index of the front-most point (largest line parameter; first on ties).
int FrontMost(const ON_Line& line, const std::vector<ON_3dPoint>& points) {
    // The result is -1 for an empty list, so callers that use it as an index must have at least
    // one point. Testing best < 0 lets the first point in even with a negative depth. Depths 0.2,
    // 0.7, 0.7 give index 1.
    int best = -1;
    double depth = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const double d = DepthParameter(line, points[i]);
        if (best < 0 || d > depth) {
            best = static_cast<int>(i);
            depth = d;
        }
    }
    return best;
}

// The curve's point nearest to the infinite pick line: the polyline of
// samples, each of its local minima refined by golden sections between its
// neighbours.
double NearestOnCurve(const ON_Curve& curve, const ON_Line& line, ON_3dPoint& point, double* parameter = nullptr) {
    const ON_Interval dom = curve.Domain();
    const double a = dom[0], b = dom[1];
    // Written as a negation so that a domain with NaN ends also lands here, besides an empty or
    // reversed one. The curve is then judged by a single point.
    if (!(b > a)) {
        point = curve.PointAt(a);
        return LineDistance(line, point);
    }
    // Sample 0 falls on a and sample 49 on b, because the division is by the number of spans.
    auto at = [&](int i) { return a + (b - a) * i / (kCurveSamples - 1); };
    auto dist = [&](double t) { return LineDistance(line, curve.PointAt(t)); };
    double samples[kCurveSamples];
    for (int i = 0; i < kCurveSamples; ++i) {
        samples[i] = dist(at(i));
    }
    double bestT = a, bestD = kFar;
    for (int i = 0; i < kCurveSamples; ++i) {
        // An end sample is compared with its single neighbour, so a minimum at a curve end is
        // found too. Equal neighbours count as low, so a flat stretch is not lost.
        const bool low = (i == 0 || samples[i] <= samples[i - 1]) &&
                         (i == kCurveSamples - 1 || samples[i] <= samples[i + 1]);
        if (!low) {
            continue;
        }
        // The sample itself enters the contest before refinement, so the refined point replaces it
        // only when it is really nearer.
        if (samples[i] < bestD) {
            bestD = samples[i];
            bestT = at(i);
        }
        double lo = at(std::max(0, i - 1)), hi = at(std::min(kCurveSamples - 1, i + 1));
        // The inverse golden ratio lets one inner point be kept in each step, so a step costs one
        // new distance. From 0 to 1 the inner points are 0.382 and 0.618; if the first is nearer,
        // hi becomes 0.618, the old 0.382 serves as x2 and only x1 = 0.236 is computed.
        const double g = 0.6180339887498949;
        double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        double f1 = dist(x1), f2 = dist(x2);
        // The span shrinks by the factor g per step. The relative limit stops it near the
        // precision of a double, and the cap of 80 ends the loop even if rounding keeps the span
        // above that limit.
        for (int k = 0; k < 80 && hi - lo > 1e-15 * (1.0 + std::fabs(hi)); ++k) {
            if (f1 < f2) {
                hi = x2;
                x2 = x1;
                f2 = f1;
                x1 = hi - g * (hi - lo);
                f1 = dist(x1);
            } else {
                lo = x1;
                x1 = x2;
                f1 = f2;
                x2 = lo + g * (hi - lo);
                f2 = dist(x2);
            }
        }
        const double t = 0.5 * (lo + hi);
        const double d = dist(t);
        if (d < bestD) {
            bestD = d;
            bestT = t;
        }
    }
    point = curve.PointAt(bestT);
    if (parameter != nullptr) {
        *parameter = bestT;
    }
    return bestD;
}

// Whether the segment meets the box (slabs).
bool SegmentMeetsBox(const ON_Line& line, const ON_BoundingBox& box) {
    // t0 to t1 is the part of the segment inside the slabs handled so far, starting with the whole
    // segment. If x allows 0.2 to 0.4 and y allows 0.6 to 0.8, t0 becomes 0.6 and t1 stays 0.4, so
    // the box is missed.
    double t0 = 0.0, t1 = 1.0;
    const double p[3] = {line.from.x, line.from.y, line.from.z};
    const double d[3] = {line.to.x - line.from.x, line.to.y - line.from.y, line.to.z - line.from.z};
    const double lo[3] = {box.m_min.x, box.m_min.y, box.m_min.z};
    const double hi[3] = {box.m_max.x, box.m_max.y, box.m_max.z};
    for (int i = 0; i < 3; ++i) {
        // A segment running parallel to a slab cannot be divided by its direction. It either lies
        // between the two sides for its whole length or misses the box.
        if (std::fabs(d[i]) < 1e-300) {
            if (p[i] < lo[i] || p[i] > hi[i]) {
                return false;
            }
            continue;
        }
        double a = (lo[i] - p[i]) / d[i], b = (hi[i] - p[i]) / d[i];
        // With a negative direction the upper side is met first, so the two parameters are put in
        // rising order.
        if (a > b) {
            std::swap(a, b);
        }
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) {
            return false;
        }
    }
    return true;
}

// Null for a null object as well as for geometry of another type, so callers test the result
// alone. PickEdgeSide relies on this when it hands over a failed pick.
const ON_Brep* BrepOf(const CRhinoObject* object) {
    return object != nullptr ? ON_Brep::Cast(object->Geometry()) : nullptr;
}

const ON_Curve* CurveOf(const CRhinoObject* object) {
    return object != nullptr ? ON_Curve::Cast(object->Geometry()) : nullptr;
}

const ON_Mesh* MeshOf(const CRhinoObject* object) {
    return object != nullptr ? ON_Mesh::Cast(object->Geometry()) : nullptr;
}

// One object met by the pick line. The pointer is borrowed from the host document. Hits are kept
// beside a list of their points in the same order, because FrontMost returns an index into that
// list.
struct Hit {
    const CRhinoObject* object;
    ON_3dPoint point;
    ON_COMPONENT_INDEX component;
};

// The objects worth an exact test: visible, matching the mask, and with a grown bounding box that
// the pick segment meets. serialLimit keeps objects with a smaller runtime serial number, and 0
// switches that limit off. dropLocked leaves out locked objects.
std::vector<const CRhinoObject*> Candidates(const HevKrPickRequest& request, const ON_Line& line,
                                            unsigned int mask, unsigned int serialLimit, bool dropLocked) {
    std::vector<const CRhinoObject*> out;
    CRhinoObjectIterator it(CRhinoObjectIterator::undeleted_objects,
                            CRhinoObjectIterator::active_and_reference_objects);
    it.EnableVisibleFilter(true);
    it.SetObjectFilter(mask);
    for (CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) {
        if (object->Geometry() == nullptr) {
            continue;
        }
        if (serialLimit != 0 && object->RuntimeSerialNumber() >= serialLimit) {
            continue;
        }
        if (dropLocked && object->IsLocked()) {
            continue;
        }
        ON_BoundingBox box = object->Geometry()->BoundingBox();
        if (!box.IsValid()) {
            continue;
        }
        // Growing the box by the tolerance keeps an object whose outline the line just misses,
        // such as a straight curve with a box of no thickness. The tolerance is taken once, at the
        // box centre.
        const double tol = HevKrPickTolerance(request, box.Center());
        box.m_min = box.m_min - ON_3dVector(tol, tol, tol);
        box.m_max = box.m_max + ON_3dVector(tol, tol, tol);
        if (SegmentMeetsBox(line, box)) {
            out.push_back(object);
        }
    }
    return out;
}

// The point object nearest to the line within the tolerance.
const CRhinoObject* PickPointObject(const HevKrPickRequest& request, const ON_Line& line, ON_3dPoint& point) {
    // Goes through the document itself instead of calling Candidates, and takes locked points
    // along with normal ones.
    CRhinoObjectIterator it(CRhinoObjectIterator::normal_or_locked_objects,
                            CRhinoObjectIterator::active_and_reference_objects);
    it.EnableVisibleFilter(true);
    it.SetObjectFilter(kPointBit);
    const CRhinoObject* best = nullptr;
    double bestD = kFar;
    ON_3dPoint bestP;
    for (CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) {
        const ON_Point* p = ON_Point::Cast(object->Geometry());
        if (p == nullptr) {
            continue;
        }
        const double d = LineDistance(line, p->point);
        if (d < bestD) {
            bestD = d;
            best = object;
            bestP = p->point;
        }
    }
    // Only the nearest point is checked against the tolerance, which is measured at that point.
    // The comparison is strict, so a tolerance of 0 yields no pick.
    if (best != nullptr && bestD < HevKrPickTolerance(request, bestP)) {
        point = bestP;
        return best;
    }
    return nullptr;
}

bool FrontMostMeshHit(const ON_Line& line, const ON_Mesh& mesh, ON_3dPoint& point) {
    const ON_MeshTree* tree = mesh.MeshTree();
    ON_SimpleArray<ON_CMX_EVENT> events;
    if (tree == nullptr || !tree->IntersectLine(line, events) || events.Count() == 0) {
        return false;
    }
    // Starts below any real parameter, so the first event is taken. Larger parameters are nearer
    // to the viewer, as in DepthParameter, and point is written only when there is an event.
    double bestT = -1e300;
    for (int i = 0; i < events.Count(); ++i) {
        if (events[i].m_C[0].m_t > bestT) {
            bestT = events[i].m_C[0].m_t;
            point = events[i].m_C[0].m_P;
        }
    }
    return true;
}

// The object's point nearest to the sampled pick line.
bool NearestOnObject(const HevKrPickRequest& request, const ON_Line& line, const CRhinoObject* object,
                     ON_3dPoint& point, double& distance) {
    // Walks along the pick segment and asks at each sample for the object's closest point. The
    // distance runs from a sample to the object, so it is an upper bound of the distance between
    // segment and object, and becomes closer as samples lie denser. Objects other than curves,
    // B-reps and meshes give false and kFar.
    distance = kFar;
    bool found = false;
    const ON_Curve* curve = CurveOf(object);
    const ON_Brep* brep = BrepOf(object);
    const ON_Mesh* mesh = MeshOf(object);
    if (curve == nullptr && brep == nullptr && mesh == nullptr) {
        return false;
    }
    for (int i = 0; i < kLineSamples; ++i) {
        const ON_3dPoint s = line.PointAt(static_cast<double>(i) / (kLineSamples - 1));
        ON_3dPoint q;
        bool ok = false;
        if (curve != nullptr) {
            // For the curve-end kind the two ends are the only points allowed, and the start wins
            // when both are equally far.
            if (request.GetKind() == HevKrPickRequest::kCurveEnd) {
                const ON_3dPoint a = curve->PointAtStart(), b = curve->PointAtEnd();
                q = a.DistanceTo(s) <= b.DistanceTo(s) ? a : b;
                ok = true;
            } else {
                double t = 0.0;
                ok = curve->GetClosestPoint(s, &t);
                if (ok) {
                    q = curve->PointAt(t);
                }
            }
        } else if (brep != nullptr) {
            ok = RhinoBrepClosestPoint(*brep, s, nullptr, nullptr, nullptr, &q);
        } else {
            // A mesh is measured by its vertices, not by the inside of its faces. A mesh without
            // vertices leaves ok false.
            double best = kFar;
            for (int v = 0; v < mesh->VertexCount(); ++v) {
                const double d = mesh->Vertex(v).DistanceTo(s);
                if (d < best) {
                    best = d;
                    q = mesh->Vertex(v);
                    ok = true;
                }
            }
        }
        if (ok && q.DistanceTo(s) < distance) {
            distance = q.DistanceTo(s);
            point = q;
            found = true;
        }
    }
    return found;
}

}  // namespace

// Pixel radius used for the tolerance. Edges, surface corners and curve ends get three times the
// set radius, so 5 becomes 15. The whole "||" chain is the condition, since it binds tighter than
// "?:".
int HevKrPickRequest::EffectiveRadius() const {
    return m_kind == kEdge || m_kind == kSurfaceCorner || m_kind == kCurveEnd ? 3 * m_radius : m_radius;
}

// Builds the pick line for the active view. It must succeed before the other steps, and line is to
// be used only after true.
bool HevKrPickLine(const HevKrPickRequest& request, ON_Line& line) {
    CRhinoView* view = ActiveView();
    if (view == nullptr) {
        return false;
    }
    POINT p{request.GetScreenX(), request.GetScreenY()};
    // A negative coordinate in either place means "where the cursor is now", and both are then
    // replaced.
    if (p.x < 0 || p.y < 0) {
        GetCursorPos(&p);
    }
    // The viewport expects pixels of the view's client area, so the conversion from screen
    // coordinates has to come first.
    view->ScreenToClient(&p);
    return view->ActiveViewport().VP().GetFrustumLine(p.x, p.y, line) && line.IsValid();
}

// Converts the pixel radius to model units at the given point, because in a perspective view the
// same radius covers more space farther away. At 5 pixels per unit a radius of 10 gives 2 units.
// Without a view, with a radius below 1 or with an unusable scale the tolerance is 0.
double HevKrPickTolerance(const HevKrPickRequest& request, const ON_3dPoint& point) {
    const double r = request.EffectiveRadius();
    CRhinoView* view = ActiveView();
    if (r < 1.0 || view == nullptr) {
        return 0.0;
    }
    double s = 0.0;
    if (!view->ActiveViewport().VP().GetWorldToScreenScale(point, &s) || !std::isfinite(s)) {
        return 0.0;
    }
    // A scale this small is returned as it is instead of being divided by, which avoids a huge or
    // infinite tolerance.
    return s > 1e-15 ? r / s : s;
}

// Object filter for a pick kind, reduced by what the display settings show. The point bit is set
// in any non-zero mask. When the wanted type is hidden only the point bit remains, so such objects
// do not become candidates. With curves alone shown, kObject gives 1 | 4 = 5.
unsigned int HevKrPickObjectFilter(int kind) {
    const HevKrDisplayGlobalAttributes& display = HevKrDisplayGlobalAttributes::GetInstance();
    const bool curves = display.IsCurvesShown();
    const bool surfaces = display.IsSurfacesShown();
    const bool meshes = display.IsMeshesShown();
    unsigned int mask = kPointBit;
    if (kind == HevKrPickRequest::kObject) {
        // When nothing is hidden the result is 0 instead of a set of bits, and Candidates hands it
        // to the iterator as it stands.
        if (curves && surfaces && meshes) {
            return 0;
        }
        mask |= curves ? kCurveBit : 0u;
        mask |= surfaces ? (kSurfaceBit | kPolysurfaceBit | kEdgeBit) : 0u;
        mask |= meshes ? kMeshBit : 0u;
        return mask;
    }
    if (curves && (kind == 4 || kind == 5 || kind == 13 || kind == 14)) {
        mask |= kCurveBit;
    }
    if (surfaces && (kind == 6 || kind == 7 || kind == 14)) {
        mask |= kSurfaceBit | kPolysurfaceBit | kSubDBit;
    }
    if (surfaces && (kind == 8 || kind == 12 || kind == 13)) {
        mask |= kSurfaceBit | kPolysurfaceBit | kEdgeBit;
    }
    if (meshes && kind == 9) {
        mask |= kMeshBit;
    }
    // Kind 15 adds its bit without asking the display settings.
    if (kind == 15) {
        mask |= kSubDBit;
    }
    return mask;
}

// While the display filter is active its own mode decides; the view's mode counts only without it.
// HevKrChooseEdge and PickAnalysisAt choose differently by this answer.
bool HevKrPickDisplayIsShaded() {
    const HevKrDisplayGlobalAttributes& display = HevKrDisplayGlobalAttributes::GetInstance();
    if (display.IsFilterActive()) {
        return display.IsShadedMode();
    }
    CRhinoView* view = ActiveView();
    return view != nullptr && view->ActiveViewport().DisplayModeIsShaded();
}

// Front-most point where the line goes through a face of the B-rep, with the face index and the
// line parameter. The outputs are written only when a face is hit, so read them after true.
bool HevKrPickFaceHit(const ON_Line& line, const ON_Brep& brep, ON_3dPoint& point, int& face, double& parameter) {
    bool found = false;
    for (int fi = 0; fi < brep.FaceCount(); ++fi) {
        const ON_BrepFace* f = brep.Face(fi);
        const ON_Surface* surface = f != nullptr ? f->SurfaceOf() : nullptr;
        if (surface == nullptr) {
            continue;
        }
        ON_SimpleArray<ON_X_EVENT> events;
        line.IntersectSurface(surface, events);
        for (int i = 0; i < events.Count(); ++i) {
            const ON_X_EVENT& e = events[i];
            // The intersection is made with the whole underlying surface, so a hit may lie in a
            // hole or beyond the trims. The surface parameters of the event are therefore tested
            // against the face. Events that are an overlap and not a point are skipped.
            if (!e.IsPointEvent() || !RhinoIsPointOnFace(*f, 0.01, true, e.m_b[0], e.m_b[1])) {
                continue;
            }
            // found is tested first because parameter holds the caller's value until the first
            // hit.
            if (!found || e.m_a[0] > parameter) {
                found = true;
                parameter = e.m_a[0];
                point = e.m_A[0];
                face = fi;
            }
        }
    }
    return found;
}

namespace {

// Whether the pick line meets the face of the trim.
bool LineMeetsFace(const ON_Line& line, const ON_BrepFace* face) {
    // Makes the same surface and trim test as HevKrPickFaceHit but stops at the first hit, since
    // the depth is not needed. A null face counts as missed, so callers can pass on a trim's face
    // unchecked.
    if (face == nullptr || face->SurfaceOf() == nullptr) {
        return false;
    }
    ON_SimpleArray<ON_X_EVENT> events;
    line.IntersectSurface(face->SurfaceOf(), events);
    for (int i = 0; i < events.Count(); ++i) {
        if (events[i].IsPointEvent() && RhinoIsPointOnFace(*face, 0.01, true, events[i].m_b[0], events[i].m_b[1])) {
            return true;
        }
    }
    return false;
}

bool FaceIsUntrimmed(const ON_BrepFace* face) {
    if (face == nullptr || face->LoopCount() != 1) {
        return false;
    }
    // One loop along the domain sides: its trims are the four iso-curves of
    // the domain boundary.
    const ON_BrepLoop* loop = face->OuterLoop();
    if (loop == nullptr) {
        return false;
    }
    for (int i = 0; i < loop->TrimCount(); ++i) {
        const ON_BrepTrim* trim = loop->Trim(i);
        // The iso types are ordered: those below W_iso are no iso-curve or one inside the domain,
        // and those from W_iso on lie on a side. One trim off the sides is enough to call the face
        // trimmed.
        if (trim == nullptr || trim->m_iso < ON_BrepTrim::W_iso) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool HevKrPickEdge(const HevKrPickRequest& request, const ON_Line& line, const ON_Brep& brep,
                   ON_COMPONENT_INDEX& component, ON_3dPoint& point, double& distance, bool& faceHit) {
    // Finds the B-rep's edge nearest to the infinite pick line, then checks it against the
    // tolerance, then names the component. On false the component is empty, but point and distance
    // may hold those of a rejected edge and must not be used.
    component = ON_COMPONENT_INDEX();
    faceHit = false;
    distance = kFar;
    int bestEdge = -1;
    for (int ei = 0; ei < brep.EdgeCount(); ++ei) {
        const ON_BrepEdge* edge = brep.Edge(ei);
        if (edge == nullptr) {
            continue;
        }
        ON_3dPoint q;
        const double d = NearestOnCurve(*edge, line, q);
        if (d < distance) {
            distance = d;
            point = q;
            bestEdge = ei;
        }
    }
    if (bestEdge < 0) {
        return false;
    }
    const ON_BrepEdge* edge = brep.Edge(bestEdge);
    // A corner pick moves the point to the nearer end of the edge already chosen. Ends of other
    // edges are not compared, and the distance is replaced so that the tolerance test applies to
    // the corner.
    if (request.GetKind() == HevKrPickRequest::kSurfaceCorner) {
        const ON_3dPoint a = edge->PointAtStart(), b = edge->PointAtEnd();
        const double da = LineDistance(line, a), db = LineDistance(line, b);
        point = a;
        distance = da;
        if (db < da) {
            point = b;
            distance = db;
        }
    }
    component = ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, bestEdge);
    if (distance > HevKrPickTolerance(request, point)) {
        component = ON_COMPONENT_INDEX();
        return false;
    }
    const int kind = request.GetKind();
    // An edge with one trim belongs to one face, so its side is clear and the trim becomes the
    // component even if the line misses the face; faceHit records which it was. For a corner pick
    // this holds only on an untrimmed face, otherwise the edge stays the component.
    if (edge->TrimCount() == 1) {
        const ON_BrepTrim* trim = brep.Trim(edge->m_ti[0]);
        const ON_BrepFace* face = trim != nullptr ? trim->Face() : nullptr;
        if (kind == HevKrPickRequest::kEdge ||
            (kind == HevKrPickRequest::kSurfaceCorner && FaceIsUntrimmed(face))) {
            faceHit = LineMeetsFace(line, face);
            component = ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_trim, edge->m_ti[0]);
        }
    } else if (kind == HevKrPickRequest::kEdge) {
        // Where faces share the edge, the first trim whose face the line meets tells the side. If
        // the line meets none of them, the component remains the edge itself and faceHit stays
        // false.
        for (int i = 0; i < edge->TrimCount(); ++i) {
            const ON_BrepTrim* trim = brep.Trim(edge->m_ti[i]);
            if (trim != nullptr && LineMeetsFace(line, trim->Face())) {
                faceHit = true;
                component = ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_trim, edge->m_ti[i]);
                break;
            }
        }
    }
    return true;
}

// Index of the edge to take from the candidates, or -1 when there is none or the choice stays
// open. Shaded display prefers edges with a face under the cursor, front-most first; otherwise the
// distance decides and such faces only settle ties.
int HevKrChooseEdge(const std::vector<Selected_Edge_Info>& c, const ON_Line& line, bool shaded) {
    if (c.size() == 1) {
        return 0;
    }
    auto frontMostOf = [&](const std::vector<int>& members) {
        std::vector<ON_3dPoint> points;
        for (int i : members) {
            points.push_back(c[static_cast<size_t>(i)].point);
        }
        // FrontMost counts within the points gathered here, so its index is translated back into
        // one of c.
        const int k = FrontMost(line, points);
        return k < 0 ? -1 : members[static_cast<size_t>(k)];
    };
    std::vector<int> withFace;
    for (size_t i = 0; i < c.size(); ++i) {
        if (c[i].faceHit) {
            withFace.push_back(static_cast<int>(i));
        }
    }
    if (shaded && !withFace.empty()) {
        return withFace.size() == 1 ? withFace[0] : frontMostOf(withFace);
    }
    double d = kFar;
    std::vector<int> ties;
    for (size_t i = 0; i < c.size(); ++i) {
        // Distances within 0.01 of the leading one are ties, and one smaller by more than that
        // starts a new group. For 0.50, 0.505 and 0.2 the group is first {0, 1}, then {2} alone.
        if (std::fabs(c[i].distance - d) <= 0.01) {
            ties.push_back(static_cast<int>(i));
        } else if (c[i].distance < d - 0.01) {
            d = c[i].distance;
            ties.assign(1, static_cast<int>(i));
        }
    }
    if (ties.size() == 1) {
        return ties[0];
    }
    std::vector<int> tiedFace;
    for (int i : ties) {
        if (c[static_cast<size_t>(i)].faceHit) {
            tiedFace.push_back(i);
        }
    }
    // Several edges are equally near and none has its face under the cursor, so nothing tells them
    // apart; PickObject then reports no object.
    if (tiedFace.empty()) {
        return -1;
    }
    return tiedFace.size() == 1 ? tiedFace[0] : frontMostOf(tiedFace);
}

const CRhinoObject* PickObject(HevKrPickRequest& request, ON_3dPoint& point, unsigned int serialLimit) {
    // Clears the component before anything can fail, so a result from an earlier pick does not
    // remain in the request.
    request.SetComponentIndex(ON_COMPONENT_INDEX());
    ON_Line line;
    if (!HevKrPickLine(request, line)) {
        return nullptr;
    }
    const int kind = request.GetKind();
    if (kind == HevKrPickRequest::kPoint) {
        return PickPointObject(request, line, point);
    }
    if (kind == HevKrPickRequest::kSurface) {
        // A surface pick takes B-reps alone, keeps locked ones and ignores serialLimit. Faces
        // under the cursor come first, and the edge search below runs only when no face is hit.
        const std::vector<const CRhinoObject*> breps = Candidates(request, line, kPolysurfaceBit, 0, false);
        std::vector<Hit> hits;
        std::vector<ON_3dPoint> points;
        for (const CRhinoObject* object : breps) {
            const ON_Brep* brep = BrepOf(object);
            ON_3dPoint p;
            int face = -1;
            double t = 0.0;
            if (brep != nullptr && HevKrPickFaceHit(line, *brep, p, face, t)) {
                hits.push_back({object, p, ON_COMPONENT_INDEX()});
                points.push_back(p);
            }
        }
        if (!hits.empty()) {
            const Hit& h = hits[static_cast<size_t>(FrontMost(line, points))];
            point = h.point;
            return h.object;
        }
        const CRhinoObject* best = nullptr;
        double bestD = kFar;
        ON_3dPoint bestP;
        for (const CRhinoObject* object : breps) {
            const ON_Brep* brep = BrepOf(object);
            ON_COMPONENT_INDEX ci;
            ON_3dPoint p;
            double d = kFar;
            bool faceHit = false;
            // The nearest edge lets a surface be picked by its outline when the line passes just
            // beside it. Its component is dropped, because the surface as a whole is the result.
            if (brep != nullptr && HevKrPickEdge(request, line, *brep, ci, p, d, faceHit) && d < bestD) {
                bestD = d;
                best = object;
                bestP = p;
            }
        }
        if (best != nullptr && bestD < HevKrPickTolerance(request, bestP)) {
            point = bestP;
            return best;
        }
        return nullptr;
    }

    const std::vector<const CRhinoObject*> candidates =
        Candidates(request, line, HevKrPickObjectFilter(kind), serialLimit, true);

    if (kind == HevKrPickRequest::kEdge || kind == HevKrPickRequest::kSurfaceCorner) {
        std::vector<Selected_Edge_Info> edges;
        for (size_t i = 0; i < candidates.size(); ++i) {
            const ON_Brep* brep = BrepOf(candidates[i]);
            Selected_Edge_Info info;
            bool faceHit = false;
            if (brep != nullptr &&
                HevKrPickEdge(request, line, *brep, info.component, info.point, info.distance, faceHit)) {
                // The position in candidates is stored, so the chosen edge leads back to its
                // object after HevKrChooseEdge has picked from the shorter list.
                info.objectIndex = static_cast<int>(i);
                info.faceHit = faceHit ? 1 : 0;
                edges.push_back(info);
            }
        }
        // Both an empty list and an undecided choice end as -1, which means no pick.
        const int chosen = edges.empty() ? -1 : HevKrChooseEdge(edges, line, HevKrPickDisplayIsShaded());
        if (chosen >= 0) {
            const Selected_Edge_Info& info = edges[static_cast<size_t>(chosen)];
            point = info.point;
            request.SetComponentIndex(info.component);
            return candidates[static_cast<size_t>(info.objectIndex)];
        }
        return nullptr;
    }

    if (kind == HevKrPickRequest::kSegment) {
        const CRhinoObject* best = nullptr;
        double bestD = kFar;
        ON_3dPoint bestP;
        int bestSegment = -1;
        for (const CRhinoObject* object : candidates) {
            const ON_PolyCurve* poly = ON_PolyCurve::Cast(object->Geometry());
            if (poly == nullptr) {
                continue;
            }
            for (int s = 0; s < poly->SegmentCount(); ++s) {
                const ON_Curve* segment = poly->SegmentCurve(s);
                ON_3dPoint p;
                // A missing segment gets kFar and so fails the tolerance test, whatever p holds.
                const double d = segment != nullptr ? NearestOnCurve(*segment, line, p) : kFar;
                if (d < HevKrPickTolerance(request, p) && d < bestD) {
                    bestD = d;
                    best = object;
                    bestP = p;
                    bestSegment = s;
                }
            }
        }
        // Without a polycurve segment in reach the pick does not end here but goes on to the
        // general tests below.
        if (best != nullptr) {
            point = bestP;
            request.SetComponentIndex(ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::polycurve_segment, bestSegment));
            return best;
        }
    }

    std::vector<Hit> hits;
    std::vector<ON_3dPoint> points;
    // The kind number decides which tests run: kind 1 tries curves and faces, the others listed
    // try one of the two. A kind in neither list gathers no hits.
    const bool curves = kind == 1 || kind == 4 || kind == 5 || kind == 13;
    const bool faces = kind == 1 || kind == 7 || kind == 9 || kind == 15;
    for (const CRhinoObject* object : candidates) {
        if (curves) {
            if (const ON_Curve* curve = CurveOf(object)) {
                ON_3dPoint p;
                const double d = NearestOnCurve(*curve, line, p);
                if (d < HevKrPickTolerance(request, p)) {
                    hits.push_back({object, p, ON_COMPONENT_INDEX()});
                    points.push_back(p);
                }
            }
        }
        if (faces) {
            // A mesh is tried only for an object that is no B-rep. Its hit carries no component,
            // while a B-rep hit names its face except for kind 1.
            if (const ON_Brep* brep = BrepOf(object)) {
                ON_3dPoint p;
                int face = -1;
                double t = 0.0;
                if (HevKrPickFaceHit(line, *brep, p, face, t)) {
                    hits.push_back({object, p,
                                    kind != 1 ? ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, face)
                                              : ON_COMPONENT_INDEX()});
                    points.push_back(p);
                }
            } else if (const ON_Mesh* mesh = MeshOf(object)) {
                ON_3dPoint p;
                if (FrontMostMeshHit(line, *mesh, p)) {
                    hits.push_back({object, p, ON_COMPONENT_INDEX()});
                    points.push_back(p);
                }
            }
        }
    }
    if (!hits.empty()) {
        // Curves and faces compete by depth here, not by distance to the cursor: a curve right
        // under the cursor loses to a face in front of it. points has an entry for each hit, so
        // the index fits both lists.
        const Hit& h = hits[static_cast<size_t>(FrontMost(line, points))];
        point = h.point;
        if (kind == HevKrPickRequest::kPatch) {
            request.SetComponentIndex(h.component);
        }
        return h.object;
    }
    // Last resort for a large radius: no curve or face was hit, but boxes were. The candidate with
    // the smallest box is taken, provided its nearest point is within the tolerance.
    if (request.GetRadius() > 200 && kind == HevKrPickRequest::kObject && !candidates.empty()) {
        const CRhinoObject* smallest = nullptr;
        double volume = 0.0;
        for (const CRhinoObject* object : candidates) {
            const ON_BoundingBox box = object->Geometry()->BoundingBox();
            const ON_3dVector size = box.m_max - box.m_min;
            // A flat box has volume 0 and so beats any solid one: 10 x 10 x 0 wins over 1 x 1 x 1.
            const double v = size.x * size.y * size.z;
            if (smallest == nullptr || v < volume) {
                smallest = object;
                volume = v;
            }
        }
        ON_3dPoint p;
        double d = kFar;
        if (NearestOnObject(request, line, smallest, p, d) && d < HevKrPickTolerance(request, p)) {
            point = p;
            return smallest;
        }
    }
    return nullptr;
}

namespace {

// Kind 14: the control point nearest to the pick line among the NURBS forms
// of the candidates' faces and curves, within the tolerance at it. Hits
// within 0.01 of the nearest one are equal: the front-most of them wins.
bool PickControlPoint(const HevKrPickRequest& request, const ON_Line& line, ON_3dPoint& point) {
    std::vector<ON_3dPoint> cvs;
    // Locked objects stay in and no serial limit applies, unlike the candidates of PickObject.
    const std::vector<const CRhinoObject*> candidates =
        Candidates(request, line, HevKrPickObjectFilter(HevKrPickRequest::kControlPoint), 0, false);
    for (const CRhinoObject* object : candidates) {
        if (const ON_Brep* brep = BrepOf(object)) {
            for (int fi = 0; fi < brep->FaceCount(); ++fi) {
                const ON_BrepFace* face = brep->Face(fi);
                ON_NurbsSurface nurbs;
                // The NURBS form is that of the face's whole surface, so control points outside
                // the trimmed region count as well. Faces that have no such form are skipped.
                if (face == nullptr || face->SurfaceOf() == nullptr || face->SurfaceOf()->GetNurbForm(nurbs) <= 0) {
                    continue;
                }
                for (int i = 0; i < nurbs.CVCount(0); ++i) {
                    for (int j = 0; j < nurbs.CVCount(1); ++j) {
                        ON_3dPoint cv;
                        if (nurbs.GetCV(i, j, cv)) {
                            cvs.push_back(cv);
                        }
                    }
                }
            }
        } else if (const ON_Curve* curve = CurveOf(object)) {
            ON_NurbsCurve nurbs;
            if (curve->GetNurbForm(nurbs) > 0) {
                for (int i = 0; i < nurbs.CVCount(); ++i) {
                    ON_3dPoint cv;
                    if (nurbs.GetCV(i, cv)) {
                        cvs.push_back(cv);
                    }
                }
            }
        }
    }
    double nearest = kFar;
    for (const ON_3dPoint& cv : cvs) {
        const double d = LineDistance(line, cv);
        // The tolerance is taken anew at each control point, since it depends on the depth; a
        // point farther from the line may pass where a nearer one fails.
        if (d <= HevKrPickTolerance(request, cv)) {
            nearest = std::min(nearest, d);
        }
    }
    if (nearest >= kFar) {
        return false;
    }
    std::vector<ON_3dPoint> equal;
    for (const ON_3dPoint& cv : cvs) {
        const double d = LineDistance(line, cv);
        // The point that set nearest passes both tests again, so equal is not empty and FrontMost
        // gives a valid index. With nearest 0.30, a point at 0.305 takes part and one at 0.32 does
        // not.
        if (d <= HevKrPickTolerance(request, cv) && d <= nearest + 0.01) {
            equal.push_back(cv);
        }
    }
    point = equal[static_cast<size_t>(FrontMost(line, equal))];
    return true;
}

}  // namespace

bool PickPoint(HevKrPickRequest& request, ON_3dPoint& point, int* planeIndex) {
    ON_Line line;
    if (!HevKrPickLine(request, line)) {
        return false;
    }
    const int kind = request.GetKind();
    if (kind == HevKrPickRequest::kPlanePoint) {
        // ActiveView() needs no test here, because HevKrPickLine has just succeeded with it.
        const ON_Plane& plane = ActiveView()->ActiveViewport().ConstructionPlane().m_plane;
        const ON_3dVector d = line.to - line.from;
        const double denom = d * plane.zaxis;
        // Solves for the line parameter at which the distance to the plane is 0; "*" between
        // vectors is the dot product. From z = 10 to z = -10 with the plane at 0, t is -10 / -20 =
        // 0.5. For a line parallel to the plane t stays 0 and the line's start is returned.
        double t = 0.0;
        if (std::fabs(denom) > 1e-300) {
            t = ((plane.origin - line.from) * plane.zaxis) / denom;
        }
        point = line.PointAt(t);
        if (planeIndex != nullptr) {
            *planeIndex = -1;
        }
        return true;
    }
    if (kind == HevKrPickRequest::kPoint) {
        if (PickPointObject(request, line, point) != nullptr) {
            return true;
        }
    }
    if (kind == HevKrPickRequest::kControlPoint) {
        return PickControlPoint(request, line, point);
    }
    // The other kinds: the object pick's point.
    HevKrPickRequest copy = request;
    // PickObject writes the component into the copy, so the caller's request stays as it was, and
    // point changes only on a hit.
    ON_3dPoint p;
    if (PickObject(copy, p) != nullptr) {
        point = p;
        return true;
    }
    return false;
}

// Distance in model units between the object and the sampled pick line, with the curve-end rule of
// NearestOnObject applied by the request's kind. It is kFar for a null object, without a pick line
// or when nothing can be measured.
double DistanceToCursorRay(const HevKrPickRequest& request, const CRhinoObject* object) {
    ON_Line line;
    if (object == nullptr || !HevKrPickLine(request, line)) {
        return kFar;
    }
    ON_3dPoint p;
    double d = kFar;
    // The result needs no check, because NearestOnObject sets d to kFar before it looks for
    // anything.
    NearestOnObject(request, line, object, p, d);
    return d;
}

// ---------------------------------------------------------------------------
// What the user points at: the feature result and the analysis curve.

namespace {

Krx3DPoint ToKrx(const ON_3dPoint& p) { return Krx3DPoint(p.x, p.y, p.z); }

// The first object selected in the host, leaving out curves while the
// display filter hides curves and surfaces while it hides surfaces; with
// notSurface only objects that are no surface, B-rep or mesh.
HevKrRefPtr<HevKrFeatureInfo> FirstSelected(bool notSurface) {
    const HevKrDisplayGlobalAttributes& display = HevKrDisplayGlobalAttributes::GetInstance();
    CRhinoObjectIterator it(CRhinoObjectIterator::undeleted_objects,
                            CRhinoObjectIterator::active_and_reference_objects);
    // "First" means the order of the iterator, not the order in which the user selected.
    for (CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) {
        if (object->IsSelected() == 0 || object->Geometry() == nullptr) {
            continue;
        }
        HevKrRefPtr<HevKrFeatureInfo> info = HevKrFeatureInfo::FromObject(object);
        const int type = info ? info->GetObjectType() : -1;
        if ((type == 1 && !display.IsCurvesShown()) || (type == 2 && !display.IsSurfacesShown())) {
            continue;
        }
        if (notSurface && type == 2) {
            continue;
        }
        return info;
    }
    return HevKrRefPtr<HevKrFeatureInfo>();
}

// The selected object with its point along the pick line (the line's far
// end when the line misses it).
HevKrRefPtr<HevKrFeatureInfo> WithPointAlong(const HevKrRefPtr<HevKrFeatureInfo>& info, const Krx3DLine& line,
                                             Krx3DPoint& point) {
    // An empty info passes through with point untouched, so the caller can hand over a selection
    // that was not found.
    if (info && !info->PickPoint(line, point, true, 1.0)) {
        line.GetPoint(point);
    }
    return info;
}

// The pick of one kind at the screen point: a new reference to the whole
// object found, with the picked point.
HevKrRefPtr<HevKrFeatureInfo> PickWhole(int kind, int x, int y, Krx3DPoint& point) {
    // The request is local, so a segment or other component found by the pick is dropped and only
    // the object and point leave.
    HevKrPickRequest request;
    request.SetKind(kind);
    request.SetScreenPoint(x, y);
    ON_3dPoint p;
    const CRhinoObject* object = PickObject(request, p);
    if (object == nullptr) {
        return HevKrRefPtr<HevKrFeatureInfo>();
    }
    point = ToKrx(p);
    return HevKrFeatureInfo::FromObject(object);
}

// The edge-side pick: an edge pick whose component is an edge side; the
// point moves to where a segment from the pick line's start, 100 units
// along it, meets a face of that edge, nearest to the picked edge point.
HevKrRefPtr<HevKrFeatureInfo> PickEdgeSide(int x, int y, const ON_Line& line, Krx3DPoint& point) {
    HevKrPickRequest request;
    request.SetKind(HevKrPickRequest::kEdge);
    request.SetScreenPoint(x, y);
    ON_3dPoint picked;
    const CRhinoObject* object = PickObject(request, picked);
    const ON_Brep* brep = BrepOf(object);
    const ON_COMPONENT_INDEX ci = request.GetComponentIndex();
    // PickObject reports a trim only when the side of the edge is known. An edge component, as for
    // a shared edge with no face under the cursor, ends the edge-side pick here.
    if (brep == nullptr || ci.m_type != ON_COMPONENT_INDEX::brep_trim || ci.m_index < 0 ||
        ci.m_index >= brep->m_T.Count()) {
        return HevKrRefPtr<HevKrFeatureInfo>();
    }
    // The direction is brought to length 1 so that the factor 100 below is a length in model
    // units, whatever the length of the pick line.
    ON_3dVector along = line.to - line.from;
    if (!along.Unitize()) {
        return HevKrRefPtr<HevKrFeatureInfo>();
    }
    const ON_Line segment(line.from, line.from + 100.0 * along);
    // The picked edge point remains the answer when the segment meets no face of this edge.
    ON_3dPoint best = picked;
    double bestDistance = kFar;
    const int edge = brep->m_T[ci.m_index].m_ei;
    if (edge >= 0 && edge < brep->m_E.Count()) {
        const ON_BrepEdge& e = brep->m_E[edge];
        for (int t = 0; t < e.m_ti.Count(); ++t) {
            const int trim = e.m_ti[t];
            if (trim < 0 || trim >= brep->m_T.Count()) {
                continue;
            }
            const ON_BrepFace* face = brep->m_T[trim].Face();
            if (face == nullptr) {
                continue;
            }
            // The segment's front-most face hit, when it lies on this face.
            ON_3dPoint hit;
            int faceIndex = -1;
            double parameter = 0.0;
            // The search covers the whole B-rep, so a face of this edge that lies behind another
            // face does not count. The hit is the same in each round; only the face it is compared
            // with changes.
            if (!HevKrPickFaceHit(segment, *brep, hit, faceIndex, parameter) || faceIndex != face->m_face_index) {
                continue;
            }
            const double d = hit.DistanceTo(picked);
            if (d < bestDistance) {
                bestDistance = d;
                best = hit;
            }
        }
    }
    point = ToKrx(best);
    return HevKrFeatureInfo::FromObject(object);
}

}  // namespace

// Applies a fixed order of preference. In shaded mode the selection wins over a pick. Otherwise a
// selected object that is no surface comes first, then a curve segment, an edge side and a whole
// object under the cursor, and last any other selection. line is set once the pick line exists;
// point has a meaning only when the result is not empty.
HevKrRefPtr<HevKrFeatureInfo> PickFeatureInfoAt(int x, int y, Krx3DPoint& point, Krx3DLine& line) {
    HevKrPickRequest request;
    request.SetScreenPoint(x, y);
    ON_Line pickLine;
    if (!HevKrPickLine(request, pickLine)) {
        return HevKrRefPtr<HevKrFeatureInfo>();
    }
    line = Krx3DLine(ToKrx(pickLine.from), ToKrx(pickLine.to));
    const HevKrDisplayGlobalAttributes& display = HevKrDisplayGlobalAttributes::GetInstance();
    const HevKrRefPtr<HevKrFeatureInfo> selected = FirstSelected(false);
    if (display.IsShadedMode()) {
        if (selected) {
            return WithPointAlong(selected, line, point);
        }
        return PickWhole(HevKrPickRequest::kObject, x, y, point);
    }
    if (display.IsCurvesShown()) {
        // A selected surface is left out here so that a curve or edge under the cursor can come
        // before it.
        if (HevKrRefPtr<HevKrFeatureInfo> curve = FirstSelected(true)) {
            return WithPointAlong(curve, line, point);
        }
    }
    if (HevKrRefPtr<HevKrFeatureInfo> found = PickWhole(HevKrPickRequest::kSegment, x, y, point)) {
        return found;
    }
    if (HevKrRefPtr<HevKrFeatureInfo> found = PickEdgeSide(x, y, pickLine, point)) {
        return found;
    }
    if (HevKrRefPtr<HevKrFeatureInfo> found = PickWhole(HevKrPickRequest::kObject, x, y, point)) {
        return found;
    }
    // Nothing was found under the cursor, so the selection put aside at the start is used, and the
    // result is empty if there was none.
    return WithPointAlong(selected, line, point);
}

namespace {

// The host geometry of a topology object (none without one).
GeometryRef<ON_Object> GeometryOfTop(const HevKrRefPtr<HevKrTopObject>& object) {
    // A missing object, a missing implementation and missing geometry give the same empty
    // reference, so callers need one test.
    if (!object) {
        return GeometryRef<ON_Object>();
    }
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    object->GetImpl(impl);
    return impl ? impl->GetONObject() : GeometryRef<ON_Object>();
}

// The polylines a result object is drawn with: a curve's, or each edge's of
// a B-rep, 50 points each.
void AppendPolylines(const ON_Object* object, std::vector<ON_Polyline>& out) {
    // Adds to out without clearing it, so several objects can gather in one list. The parameter i
    // / 49 runs from 0 to 1 and puts the first and last points on the curve's ends.
    auto sample = [&out](const ON_Curve& curve) {
        ON_Polyline polyline;
        const ON_Interval d = curve.Domain();
        for (int i = 0; i < kCurveSamples; ++i) {
            polyline.Append(curve.PointAt(d.ParameterAt(i / double(kCurveSamples - 1))));
        }
        out.push_back(polyline);
    };
    // A null object fits neither cast and adds nothing.
    if (const ON_Curve* curve = ON_Curve::Cast(object)) {
        sample(*curve);
    } else if (const ON_Brep* brep = ON_Brep::Cast(object)) {
        for (int e = 0; e < brep->m_E.Count(); ++e) {
            sample(brep->m_E[e]);
        }
    }
}

// A point a topology object stands for: a point's location, else its box
// centre (as the comb is drawn).
bool CombPoint(const HevKrRefPtr<HevKrTopObject>& object, ON_3dPoint& point) {
    // The reference is held in a local so that the geometry stays alive while p and g point into
    // it.
    const GeometryRef<ON_Object> host = GeometryOfTop(object);
    if (const ON_Point* p = ON_Point::Cast(host.Get())) {
        point = p->point;
        return true;
    }
    if (const ON_Geometry* g = ON_Geometry::Cast(host.Get())) {
        const ON_BoundingBox box = g->BoundingBox();
        if (box.IsValid()) {
            point = box.Center();
            return true;
        }
    }
    return false;
}

// The point of the polyline nearest to the line, with its distance.
double NearestOnPolyline(const ON_Polyline& polyline, const ON_Line& line, ON_3dPoint& point) {
    // Tries the segments one by one against the infinite pick line. An empty polyline returns kFar
    // and leaves point untouched.
    double best = kFar;
    for (int i = 0; i + 1 < polyline.Count(); ++i) {
        const ON_Line segment(polyline[i], polyline[i + 1]);
        double a = 0.0, b = 0.0;
        ON_3dPoint p = polyline[i];
        if (ON_Intersect(segment, line, &a, &b)) {
            // The crossing is computed for endless lines, so its parameter is held to the segment:
            // a = 1.7 becomes 1, the segment's end.
            p = segment.PointAt(std::min(1.0, std::max(0.0, a)));
        }
        // The two ends are tried as well, which covers a segment parallel to the pick line, where
        // no crossing is found.
        for (const ON_3dPoint& q : {p, polyline[i], polyline[i + 1]}) {
            const double d = LineDistance(line, q);
            if (d < best) {
                best = d;
                point = q;
            }
        }
    }
    // A single point has no segment and would be missed by the loop. A comb with one usable tip
    // gives such a polyline.
    if (polyline.Count() == 1) {
        point = polyline[0];
        best = LineDistance(line, point);
    }
    return best;
}

}  // namespace

// The analysis whose drawn result curve or comb is under the cursor, or null. The pointer is
// borrowed from the analysis held by the manager, so the caller must not delete it.
HevKrAnalysisDefinition* PickAnalysisAt(int x, int y) {
    HevKrPickRequest request;
    request.SetScreenPoint(x, y);
    ON_Line line;
    if (!HevKrPickLine(request, line)) {
        return nullptr;
    }
    // These three lists grow together: the same index gives the point, its distance and the
    // analysis it belongs to. An analysis appears once for each of its polylines in reach.
    std::vector<ON_3dPoint> points;
    std::vector<double> distances;
    std::vector<HevKrAnalysisDefinition*> owners;
    for (const auto& analysis : HevKrAnalysisManager::Instance().GetAnalyses()) {
        if (!analysis) {
            continue;
        }
        HevKrAnalysisDefinition::ResultList results;
        analysis->GetResults(results, true);
        for (const auto& result : results) {
            // This test is what makes the static_cast below valid; results of other types are
            // passed over.
            if (!HevKrIsA<HevKrAnalysisResultCurve>(result.Get())) {
                continue;
            }
            const auto& curve = static_cast<const HevKrAnalysisResultCurve&>(*result);
            std::vector<ON_Polyline> polylines;
            for (const HevKrRefPtr<HevKrTopObject>& object : curve.GetTopObjectList()) {
                AppendPolylines(GeometryOfTop(object).Get(), polylines);
            }
            HevKrAnalysisResultCurve::TopObjectList bases, tips;
            // Bases and tips are paired by index, so lists of different length are not used.
            if (curve.GetGraph(bases, tips) && bases.size() == tips.size()) {
                // The comb's tips, scaled as drawn.
                const double scale = curve.GetGraphScale();
                ON_Polyline comb;
                for (std::size_t i = 0; i < bases.size(); ++i) {
                    ON_3dPoint base, tip;
                    if (CombPoint(bases[i], base) && CombPoint(tips[i], tip)) {
                        // The tip is moved along its tooth by the drawing scale, so the pick
                        // matches the picture: base 0, tip 2 and scale 3 give 6. A pair without a
                        // point for either end is left out, and its neighbours are joined
                        // directly.
                        comb.Append(base + (tip - base) * scale);
                    }
                }
                if (comb.Count() > 0) {
                    polylines.push_back(comb);
                }
            }
            for (const ON_Polyline& polyline : polylines) {
                ON_3dPoint p;
                const double d = NearestOnPolyline(polyline, line, p);
                if (d < HevKrPickTolerance(request, p)) {
                    points.push_back(p);
                    distances.push_back(d);
                    owners.push_back(analysis.Get());
                }
            }
        }
    }
    if (points.empty()) {
        return nullptr;
    }
    // In shaded display the front-most hit wins, as it hides those behind it; otherwise the one
    // nearest to the pick line wins, the first on equal distances. points is not empty here, so
    // FrontMost gives a valid index.
    if (HevKrPickDisplayIsShaded()) {
        return owners[static_cast<std::size_t>(FrontMost(line, points))];
    }
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < distances.size(); ++i) {
        if (distances[i] < distances[nearest]) {
            nearest = i;
        }
    }
    return owners[nearest];
}
