/*
 * Answers questions about one host brep face, held through a shared reference, and can put a new
 * surface under it. Evaluations go straight to the host surface, while questions about the inside
 * of the trims pass through one point-on-face test that takes a short way for a face filling its
 * whole domain. That verdict is kept in two members and reused until a caller forces a new one, so
 * an earlier call can decide what a later unforced one answers. Nearest-boundary questions share
 * one trim search, and the edges and vertices handed out share the face's holder. ReplaceSurface
 * edits an existing brep and may first move the face reference to a copy, so raw pointers into the
 * old brep must not be kept across it.
 */
#include "topology/HevKrTopFaceImpl.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrBrepTools.h"
#include "topology/HevKrCurveImpl.h"
#include "topology/HevKrHostGeometry.h"
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopVertexImpl.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Must equal the value the trim search answers for a face without trims, because Found()
// recognises "nothing there" by comparing with it.
constexpr double kNoTrimDistance = 1e59;

// Rejects NaN and infinity only. The host library's marker for an unset coordinate is a huge
// finite number and passes.
bool IsFinitePoint(const ON_3dPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

Krx3DPoint ToKrx(const ON_3dPoint& p) { return Krx3DPoint(p.x, p.y, p.z); }
Krx3DVector ToKrx(const ON_3dVector& v) { return Krx3DVector(v.x, v.y, v.z); }
ON_3dPoint ToON(const Krx3DPoint& p) { return ON_3dPoint(p[0], p[1], p[2]); }

void ToList(const ON_3dPoint& p, std::vector<double>& out) {
    out.resize(3);
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}
void ToList(const ON_3dVector& v, std::vector<double>& out) {
    out.resize(3);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The trim's ends in space: a 2-D trim evaluated on its surface.
bool TrimEndsInSpace(const ON_BrepTrim* trim, ON_3dPoint& start, ON_3dPoint& end) {
    const ON_Surface* surface = trim->SurfaceOf();
    const ON_Interval domain = trim->Domain();
    const ON_3dPoint a = trim->PointAt(domain[0]);
    const ON_3dPoint b = trim->PointAt(domain[1]);
    // The points of a 2-D trim are (u, v) pairs and have to be lifted onto the surface before they
    // can be compared with vertices. Those of any other trim are taken as space points already.
    if (trim->Dimension() == 2) {
        if (surface == nullptr) {
            return false;
        }
        start = surface->PointAt(a.x, a.y);
        end = surface->PointAt(b.x, b.y);
    } else {
        start = a;
        end = b;
    }
    // The ends have been written by now even when the answer is false, so a caller must not use
    // them without looking at the result.
    return IsFinitePoint(start) && IsFinitePoint(end);
}

// A trim without a vertex answers the origin.
ON_3dPoint VertexPointOf(const ON_BrepTrim* trim, int which) {
    const ON_BrepVertex* vertex = trim->Vertex(which);
    return vertex != nullptr ? vertex->Point() : ON_3dPoint(0.0, 0.0, 0.0);
}

// The nearest trim of a face (all loops or the outer loop only): distance
// (1e59 without trims, -1 without face), its edge (sharing the face's
// holder), the parameter on the searched curve, the boundary point and the
// direction into the face there.
struct NearestTrim {
    double distance = kNoTrimDistance;
    GeometryRef<ON_BrepEdge> edge;
    double parameter = 0.0;
    ON_3dPoint point;
    ON_3dVector inward;
    // Excludes both special distances, -1 and 1e59, and NaN as well since every comparison with it
    // fails. The point, direction, edge and parameter mean something only when this holds.
    bool Found() const { return distance >= 0.0 && distance < kNoTrimDistance; }
};

NearestTrim FindNearestTrim(const GeometryRef<ON_BrepFace>& face, const ON_3dPoint& p, bool outerLoopOnly) {
    NearestTrim best;
    best.distance = FindClosestFaceTrim(outerLoopOnly, p, face, best.point, best.inward, best.edge, best.parameter);
    return best;
}

// Drops the surface a face was changed away from when no face uses it any
// more: the new surface (just appended at newIndex) moves into its slot.
// Unlike a full compaction this never moves faces, edges, trims or vertices,
// which shared references of this and other implementations point to.
void CullReplacedSurface(ON_Brep& brep, int oldIndex, int newIndex) {
    // The new surface has to be the last one, because its old slot is removed by shortening the
    // array. With five surfaces, old index 2 and new index 4, surface 4 moves to slot 2 and the
    // count becomes 4; no other index changes.
    if (oldIndex < 0 || oldIndex >= brep.m_S.Count() || newIndex != brep.m_S.Count() - 1 || oldIndex == newIndex) {
        return;
    }
    for (int f = 0; f < brep.m_F.Count(); ++f) {
        // A face marked as deleted has index -1 and does not count as a user of the old surface.
        if (brep.m_F[f].m_face_index >= 0 && brep.m_F[f].SurfaceIndexOf() == oldIndex) {
            return;  // still in use
        }
    }
    ON_Surface* old = brep.m_S[oldIndex];
    brep.m_S[oldIndex] = brep.m_S[newIndex];
    // The slot is cleared before the array is shortened, so the same pointer never stands in two
    // slots that the brep would delete.
    brep.m_S[newIndex] = nullptr;
    brep.m_S.SetCount(newIndex);
    // Deleted faces are included here on purpose of the index alone: a face still naming newIndex
    // would point past the end of the array.
    for (int f = 0; f < brep.m_F.Count(); ++f) {
        if (brep.m_F[f].SurfaceIndexOf() == newIndex) {
            // Only the index needs correcting. The surface object keeps its address, so the
            // pointer the face holds to it stays right.
            brep.m_F[f].m_si = oldIndex;
        }
    }
    delete old;
}

}  // namespace

// ---------------------------------------------------------------- construction

HevKrTopFaceImpl::HevKrTopFaceImpl() = default;

HevKrTopFaceImpl::HevKrTopFaceImpl(GeometryRef<ON_BrepFace>&& face) : m_face(std::move(face)) {}

// Only the stored untrimmed verdict is taken from the template face; none of its trims are. The
// new face lies on the full domain of the surface. When the conversion or the face creation fails,
// the implementation stays without a face and its operations answer their neutral values.
HevKrTopFaceImpl::HevKrTopFaceImpl(const KrxNurbsDiPar& surface, const HevKrTopFaceImpl& templateFace)
    : m_untrimmedKnown(templateFace.m_untrimmedKnown), m_untrimmed(templateFace.m_untrimmed) {
    GeometryRef<ON_NurbsSurface> converted = DiParToONNurbsSurface(&surface);
    if (!converted) {
        return;
    }
    // The brep gets its owner before the face is made. The face lives inside the brep, so the face
    // reference has to share that owner or it would point into freed memory once this constructor
    // ends.
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(new ON_Brep());
    // NewFace copies the surface it is given and builds a complete outer loop along the domain
    // sides, so the converted surface may be released at the end of the constructor.
    ON_BrepFace* face = brep->NewFace(*converted.Get());
    if (face != nullptr) {
        m_face = GeometryRef<ON_BrepFace>::Share(face, brep);
    }
}

HevKrTopFaceImpl::~HevKrTopFaceImpl() = default;

// ---------------------------------------------------------------- virtual operations

GeometryRef<ON_Object> HevKrTopFaceImpl::GetONObject() const { return GeometryRef<ON_Object>(m_face); }

// The former face is let go in either case. When the cast finds no brep face in the object, the
// implementation is left empty and the answer is false.
bool HevKrTopFaceImpl::SetONObject(const GeometryRef<ON_Object>& object) {
    m_face = CastGeometryRef<ON_BrepFace>(object);
    return static_cast<bool>(m_face);
}

// The box keeps what it held when there is no face or no valid host box, so the caller should
// start from a box it can recognise as unset.
void HevKrTopFaceImpl::GetBoundingBox(Krx3DBox& box) const {
    if (!m_face) {
        return;
    }
    ON_BoundingBox b;
    if (!m_face->GetBoundingBox(b) || !b.IsValid()) {
        return;
    }
    box = Krx3DBox(ToKrx(b.m_min), ToKrx(b.m_max), true);
}

const ON_Surface* HevKrTopFaceImpl::GetFaceSurface() const { return m_face ? m_face->SurfaceOf() : nullptr; }

// ---------------------------------------------------------------- point tests

namespace {

// Where a trim's 2-D box lies against the face's domain sides: flags for the
// sides u = u0, u = u1, v = v0, v = v1 (the whole box within the tolerance of
// the side), and the box and domain for further tests. False for a trim
// without a 2-D curve or box.
struct TrimSides {
    ON_BoundingBox box;
    ON_Interval du, dv;
    bool onUA = false, onUB = false, onVA = false, onVB = false;
    bool Any() const { return onUA || onUB || onVA || onVB; }
};

// A side counts when the lowest and the highest coordinate of the trim's box are both near it,
// which keeps the whole curve in a thin strip. With u from 0 to 10 and tolerance 0.001, a box from
// 9.9995 to 10.0002 lies on u = u1. The tolerance is in parameter units and the comparison is
// strict, so a tolerance of 0 matches nothing. The sides are valid only when the answer is true.
bool MeasureTrimSides(const ON_BrepTrim* trim, const ON_BrepFace* face, double tolerance, TrimSides& sides) {
    if (trim == nullptr || face == nullptr) {
        return false;
    }
    const ON_Curve* curve2d = trim->TrimCurveOf();
    if (curve2d == nullptr || curve2d->Dimension() != 2 || !curve2d->GetBoundingBox(sides.box)) {
        return false;
    }
    sides.du = face->Domain(0);
    sides.dv = face->Domain(1);
    auto near = [tolerance](double a, double b) { return std::fabs(a - b) < tolerance; };
    const ON_BoundingBox& box = sides.box;
    sides.onUA = near(box.m_min.x, sides.du[0]) && near(box.m_max.x, sides.du[0]);
    sides.onUB = near(box.m_min.x, sides.du[1]) && near(box.m_max.x, sides.du[1]);
    sides.onVA = near(box.m_min.y, sides.dv[0]) && near(box.m_max.y, sides.dv[0]);
    sides.onVB = near(box.m_min.y, sides.dv[1]) && near(box.m_max.y, sides.dv[1]);
    return true;
}

}  // namespace

// A trim covering just a part of a side is enough here. On u = 0 with v from 0 to 10, a trim from
// v = 2 to v = 5 passes this test but fails TrimRunsAlongSide, which also wants the corners
// reached.
bool HevKrTopFaceImpl::TrimLiesOnSide(const ON_BrepTrim* trim, const ON_BrepFace* face, double tolerance) {
    TrimSides sides;
    return MeasureTrimSides(trim, face, tolerance, sides) && sides.Any();
}

bool HevKrTopFaceImpl::TrimRunsAlongSide(const ON_BrepTrim* trim, const ON_BrepFace* face, double tolerance) {
    TrimSides sides;
    if (!MeasureTrimSides(trim, face, tolerance, sides)) {
        return false;
    }
    auto near = [tolerance](double a, double b) { return std::fabs(a - b) < tolerance; };
    const ON_BoundingBox& box = sides.box;
    const ON_Interval& du = sides.du;
    const ON_Interval& dv = sides.dv;
    bool startOk = false;
    bool endOk = false;
    // For a side of constant u the box's v range tells where the trim starts and ends. Each end
    // may match either end of the domain, so the trim's direction plays no part.
    if (sides.onUA || sides.onUB) {
        startOk = near(box.m_min.y, dv[0]) || near(box.m_min.y, dv[1]);
        endOk = near(box.m_max.y, dv[0]) || near(box.m_max.y, dv[1]);
    }
    // A box shrunk into a corner is on a side in both directions. This second block then decides,
    // and such a trim passes because both its u ends are near the same corner.
    if (sides.onVA || sides.onVB) {
        startOk = near(box.m_min.x, du[0]) || near(box.m_min.x, du[1]);
        endOk = near(box.m_max.x, du[0]) || near(box.m_max.x, du[1]);
    }
    return sides.Any() && startOk && endOk;
}

// The verdict is stored as known and trimmed before anything is examined, so each early return
// below leaves a complete answer, also for an implementation without a face.
void HevKrTopFaceImpl::ComputeUntrimmed(double tolerance) {
    m_untrimmedKnown = 1;
    m_untrimmed = 0;
    // A second loop means a hole, which rules out the plain rectangle whatever the outer loop
    // looks like.
    if (!m_face || m_face->LoopCount() != 1) {
        return;
    }
    const ON_BrepLoop* loop = m_face->OuterLoop();
    // A full rectangle needs a trim for each of its four sides. A side collapsed to a point, such
    // as a pole of a sphere, has a trim of its own and counts too.
    if (loop == nullptr || loop->TrimCount() < 4) {
        return;
    }
    for (int i = 0; i < loop->TrimCount(); ++i) {
        const ON_BrepTrim* trim = loop->Trim(i);
        // Each trim has to span a side from corner to corner. A side split into two trims
        // therefore makes the face count as trimmed, even though nothing is cut away.
        if (trim == nullptr || !TrimRunsAlongSide(trim, m_face.Get(), tolerance)) {
            return;
        }
    }
    m_untrimmed = 1;
}

// The tolerance matters only when the verdict is computed. An unforced call returns the stored
// verdict even if that was found with another tolerance, for instance the 0.001 of the point test;
// a caller that depends on its own tolerance has to force.
bool HevKrTopFaceImpl::IsUntrimmed(bool force, double tolerance) {
    if (m_untrimmedKnown != 0 && !force) {
        return m_untrimmed != 0;
    }
    ComputeUntrimmed(tolerance);
    return m_untrimmed != 0;
}

bool HevKrTopFaceImpl::IsPointOnFace(double u, double v, bool force, bool useToleranceForBox, double tolerance) {
    return IsPointOnFaceBy(u, v, force, useToleranceForBox, tolerance, nullptr);
}

// For many points on one face: the caller keeps the index between calls. It is built from the face
// of the first call that needs it and is not compared with the face later, so it must be dropped
// when the face changes.
bool HevKrTopFaceImpl::IsPointOnFace(double u, double v, bool useToleranceForBox, double tolerance,
                                     std::unique_ptr<RhinoPointOnFaceIndex>& held) {
    return IsPointOnFaceBy(u, v, false, useToleranceForBox, tolerance, &held);
}

// Two ways to the answer: a face known to fill its domain needs only a comparison of u and v with
// the domain, any other goes to the host's test against the trims. Parameters that are not finite
// are refused first, since they would make the comparisons and clamping below meaningless.
bool HevKrTopFaceImpl::IsPointOnFaceBy(double u, double v, bool force, bool useToleranceForBox, double tolerance,
                                       std::unique_ptr<RhinoPointOnFaceIndex>* held) {
    if (!m_face || !std::isfinite(u) || !std::isfinite(v)) {
        return false;
    }
    // This 0.001 is in parameter units and serves the untrimmed verdict alone. The caller's
    // tolerance is a model distance and must not be used in its place.
    if (force || m_untrimmedKnown == 0) {
        ComputeUntrimmed(0.001);
    }
    if (m_untrimmed != 0) {
        const ON_Interval du = m_face->Domain(0);
        const ON_Interval dv = m_face->Domain(1);
        // The caller's tolerance reaches the domain test only on request. The common call with
        // (true, false, 0.01) thus allows 0.001 on an untrimmed face but 0.01 on a trimmed one.
        const double margin = useToleranceForBox ? tolerance : 0.001;
        // Inside the domain no margin widens anything: the speeds are not
        // evaluated.
        if (!(margin < 0.0) && u >= du.Min() && u <= du.Max() && v >= dv.Min() && v <= dv.Max()) {
            return true;
        }
        // The tolerance is a distance in model space: it becomes a parameter
        // margin per direction through the surface's speed at the point
        // clamped into the domain. A zero speed widens nothing.
        const double cu = std::min(std::max(u, du.Min()), du.Max());
        const double cv = std::min(std::max(v, dv.Min()), dv.Max());
        ON_3dPoint p;
        ON_3dVector su, sv;
        double marginU = 0.0;
        double marginV = 0.0;
        // Dividing the distance by the speed gives the parameter step that covers it. A surface
        // 100 long over u from 0 to 1 has speed 100, so a margin of 0.01 becomes 0.0001: u =
        // 1.00005 is accepted and u = 1.0002 is not.
        if (margin > 0.0 && m_face->Ev1Der(cu, cv, p, su, sv)) {
            const double speedU = su.Length();
            const double speedV = sv.Length();
            if (speedU > 0.0 && std::isfinite(speedU)) {
                marginU = margin / speedU;
            }
            if (speedV > 0.0 && std::isfinite(speedV)) {
                marginV = margin / speedV;
            }
        }
        // With a margin that is zero or negative, or when the derivatives cannot be evaluated,
        // both parameter margins are still 0 and the bare domain decides.
        return u >= du.Min() - marginU && u <= du.Max() + marginU && v >= dv.Min() - marginV &&
               v <= dv.Max() + marginV;
    }
    // The index is created at the first point that gets this far, so an untrimmed face never pays
    // for one.
    if (held != nullptr) {
        if (!*held) *held = std::make_unique<RhinoPointOnFaceIndex>(*m_face.Get());
        return (*held)->IsPointOnFace(tolerance, true, u, v);
    }
    double pu = u;
    double pv = v;
    // The leading :: is required. Inside the class the plain name finds the member functions and
    // hides the host's free function.
    return ::IsPointOnFace(m_face.Get(), tolerance, true, pu, pv);
}

// Finds the foot on the whole surface first and, when that falls outside the trims, moves it to
// the nearest boundary point. Take a plane reaching x = 20 but trimmed at x = 10: for (13, 4, 2)
// the foot (13, 4, 0) is off the face, the boundary gives (10, 4, 0), and the distance is the root
// of 9 + 4, about 3.606. On failure the answer is -1 and u and v are left alone.
double HevKrTopFaceImpl::ClosestPoint(const Krx3DPoint& point, double* uOut, double* vOut) {
    if (!m_face) {
        return -1.0;
    }
    const ON_3dPoint p = ToON(point);
    if (!IsFinitePoint(p)) {
        return -1.0;
    }
    double u = 0.0, v = 0.0;
    if (!m_face->GetClosestPoint(p, &u, &v)) {
        return -1.0;
    }
    // Forcing recomputes the untrimmed verdict, so this call also refreshes what later unforced
    // questions will use.
    if (!IsPointOnFace(u, v, true, false, 0.01)) {
        const NearestTrim nearest = FindNearestTrim(m_face, p, false);
        if (nearest.Found()) {
            // Separate variables keep the first foot intact: if the boundary point cannot be
            // brought back to parameters, the foot on the untrimmed surface stands.
            double bu = u, bv = v;
            if (m_face->GetClosestPoint(nearest.point, &bu, &bv)) {
                u = bu;
                v = bv;
            }
        }
    }
    // The distance is measured to the surface at the final parameters, not taken from the trim
    // search, so that it agrees with the u and v handed out even where an edge runs slightly off
    // the surface.
    const ON_3dPoint foot = m_face->PointAt(u, v);
    if (uOut != nullptr) {
        *uOut = u;
    }
    if (vOut != nullptr) {
        *vOut = v;
    }
    return foot.DistanceTo(p);
}

// The point is both input and output: it is read as the search point and then replaced by its
// foot. If the derivatives fail, the distance is still returned and the point and vectors stay as
// they were.
double HevKrTopFaceImpl::ClosestPointWithDerivatives(Krx3DPoint& point, Krx3DVector& du, Krx3DVector& dv) {
    double u = 0.0, v = 0.0;
    const double d = ClosestPoint(point, &u, &v);
    // A distance of 0 or more also proves that there is a face, which is what makes the use of
    // m_face below valid.
    if (d >= 0.0) {
        ON_3dPoint p;
        ON_3dVector su, sv;
        if (m_face->Ev1Der(u, v, p, su, sv)) {
            point = ToKrx(p);
            du = ToKrx(su);
            dv = ToKrx(sv);
        }
    }
    return d;
}

bool HevKrTopFaceImpl::EvaluateSecond(double u, double v, std::vector<double>& point, std::vector<double>& du,
                                      std::vector<double>& dv, std::vector<double>& duu, std::vector<double>& duv,
                                      std::vector<double>& dvv, bool check) {
    // A refused point empties all six lists, so values from an earlier evaluation cannot be taken
    // for this one.
    if (!m_face || (check && !IsPointOnFace(u, v, true, false, 0.01))) {
        point.clear();
        du.clear();
        dv.clear();
        duu.clear();
        duv.clear();
        dvv.clear();
        return false;
    }
    ON_3dPoint p;
    ON_3dVector su, sv, suu, suv, svv;
    const bool ok = m_face->Ev2Der(u, v, p, su, sv, suu, suv, svv);
    // The lists are filled with three numbers each even when the host evaluation fails. Only the
    // returned value tells the two cases apart, not the list sizes.
    ToList(p, point);
    ToList(su, du);
    ToList(sv, dv);
    ToList(suu, duu);
    ToList(suv, duv);
    ToList(svv, dvv);
    return ok;
}

bool HevKrTopFaceImpl::EvaluateFirst(double u, double v, std::vector<double>& point, std::vector<double>& du,
                                     std::vector<double>& dv, bool check) {
    if (!m_face || (check && !IsPointOnFace(u, v, true, false, 0.01))) {
        point.clear();
        du.clear();
        dv.clear();
        return false;
    }
    ON_3dPoint p;
    ON_3dVector su, sv;
    const bool ok = m_face->Ev1Der(u, v, p, su, sv);
    ToList(p, point);
    ToList(su, du);
    ToList(sv, dv);
    return ok;
}

bool HevKrTopFaceImpl::EvaluatePoint(double u, double v, std::vector<double>& point, bool check) {
    if (!m_face || (check && !IsPointOnFace(u, v, true, false, 0.01))) {
        point.clear();
        return false;
    }
    ON_3dPoint p;
    const bool ok = m_face->EvPoint(u, v, p);
    ToList(p, point);
    return ok;
}

// Unlike the list form, this one writes its outputs only after a successful evaluation and
// otherwise leaves all six untouched.
bool HevKrTopFaceImpl::EvaluateSecondTo(double u, double v, Krx3DPoint& point, Krx3DVector& du, Krx3DVector& dv,
                                        Krx3DVector& duu, Krx3DVector& duv, Krx3DVector& dvv, bool check) {
    if (!m_face || (check && !IsPointOnFace(u, v, true, false, 0.01))) {
        return false;
    }
    ON_3dPoint p;
    ON_3dVector su, sv, suu, suv, svv;
    if (!m_face->Ev2Der(u, v, p, su, sv, suu, suv, svv)) {
        return false;
    }
    point = ToKrx(p);
    du = ToKrx(su);
    dv = ToKrx(sv);
    duu = ToKrx(suu);
    duv = ToKrx(suv);
    dvv = ToKrx(svv);
    return true;
}

// There is no test against the trims: a point in a hole still gets its surface point and normal.
// Without a face, or when the evaluation fails, the outputs keep their values.
void HevKrTopFaceImpl::EvaluatePointAndNormal(double u, double v, Krx3DPoint& point, Krx3DVector& normal) const {
    if (!m_face) {
        return;
    }
    ON_3dPoint p;
    ON_3dVector n;
    if (m_face->EvNormal(u, v, p, n)) {
        point = ToKrx(p);
        normal = ToKrx(n);
    }
}

bool HevKrTopFaceImpl::IsPeriodic() const {
    // Only a host surface that is itself NURBS can answer true. A surface of revolution, for
    // instance, fails the cast and answers false although it may close on itself.
    const ON_NurbsSurface* nurbs = ON_NurbsSurface::Cast(GetFaceSurface());
    return nurbs != nullptr && (nurbs->IsPeriodic(0) || nurbs->IsPeriodic(1));
}

double HevKrTopFaceImpl::GetArea() const {
    if (!m_face) {
        return 0.0;
    }
    return GetSurfaceArea(m_face.Get());
}

// ---------------------------------------------------------------- boundary and edges

double HevKrTopFaceImpl::ClosestEdge(const Krx3DPoint& point, HevKrRefPtr<HevKrTopEdgeImpl>& edge, int,
                                     double* parameter) {
    // Without a face the edge reference is left as it was. With one it receives a new object even
    // if no trim was found, and that object then wraps an empty reference, so the returned
    // distance has to be tested rather than the pointer.
    if (!m_face) {
        return -1.0;
    }
    const NearestTrim nearest = FindNearestTrim(m_face, ToON(point), false);
    GeometryRef<ON_Object> edgeRef;
    if (nearest.Found()) {
        edgeRef = GeometryRef<ON_Object>(nearest.edge);
        if (parameter != nullptr) {
            *parameter = nearest.parameter;
        }
    }
    edge = HevKrRefPtr<HevKrTopEdgeImpl>::Adopt(new HevKrTopEdgeImpl(edgeRef));
    return nearest.distance;
}

// Gives at most one edge, the nearest, with flag 1. Ties are not gathered, and what the lists held
// before is lost even when there is no face.
double HevKrTopFaceImpl::ClosestEdges(const Krx3DPoint& point, std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& edges,
                                      std::vector<int>& flags, int, int) {
    edges.clear();
    flags.clear();
    HevKrRefPtr<HevKrTopEdgeImpl> edge;
    const double d = ClosestEdge(point, edge, 0, nullptr);
    if (edge) {
        edges.push_back(edge);
        flags.push_back(1);
    }
    return d;
}

void HevKrTopFaceImpl::ClosestBoundaryDirection(const Krx3DPoint& point, Krx3DPoint& boundaryPoint,
                                                Krx3DVector& direction) {
    if (!m_face) {
        return;
    }
    const NearestTrim nearest = FindNearestTrim(m_face, ToON(point), false);
    // A face without trims sets both outputs to default values, while a missing face leaves them
    // alone.
    if (!nearest.Found()) {
        boundaryPoint = Krx3DPoint();
        direction = Krx3DVector();
        return;
    }
    boundaryPoint = ToKrx(nearest.point);
    direction = ToKrx(nearest.inward);
}

void HevKrTopFaceImpl::ClosestBoundaryTangent(bool outerLoopOnly, const Krx3DPoint& point, Krx3DPoint& boundaryPoint,
                                              Krx3DVector& tangent) {
    if (!m_face) {
        return;
    }
    const NearestTrim nearest = FindNearestTrim(m_face, ToON(point), outerLoopOnly);
    // A trim on a collapsed side has no edge and so no tangent to offer. The outputs then stay as
    // they were, as they do when no trim is found.
    if (!nearest.Found() || !nearest.edge) {
        return;
    }
    // The edge's own tangent (not turned to the trim's direction).
    ON_3dPoint p;
    ON_3dVector t;
    if (nearest.edge->EvTangent(nearest.parameter, p, t)) {
        boundaryPoint = ToKrx(p);
        tangent = ToKrx(t);
    }
}

// The edge list is emptied but the senses are only appended, so the two lists match by index when
// the caller passes an empty senses list.
void HevKrTopFaceImpl::GetOuterLoopEdges(std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& edges, int,
                                         std::vector<int>* senses) {
    edges.clear();
    const ON_BrepLoop* loop = m_face ? m_face->OuterLoop() : nullptr;
    if (loop == nullptr) {
        return;
    }
    for (int i = 0; i < loop->TrimCount(); ++i) {
        const ON_BrepTrim* trim = loop->Trim(i);
        // Trims on collapsed sides have no edge and are skipped before either list grows, which
        // keeps edges and senses in step. The result can therefore be shorter than the loop's trim
        // count.
        if (trim == nullptr || trim->Edge() == nullptr) {
            continue;
        }
        edges.push_back(HevKrRefPtr<HevKrTopEdgeImpl>::Adopt(
            new HevKrTopEdgeImpl(GeometryRef<ON_Object>::Share(trim->Edge(), m_face))));
        if (senses != nullptr) {
            // The sense is -1 where the trim runs against its edge. A seam edge is listed twice,
            // once for each of its trims: a full cylinder side gives four entries for three edges,
            // the seam once with 1 and once with -1.
            senses->push_back(trim->m_bRev3d ? -1 : 1);
        }
    }
}

void HevKrTopFaceImpl::GetOuterLoopEdgesAndSenses(std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& edges,
                                                  std::vector<int>& senses, double) {
    GetOuterLoopEdges(edges, 0, &senses);
}

void HevKrTopFaceImpl::GetOuterLoopVertices(std::vector<HevKrRefPtr<HevKrTopVertexImpl>>& vertices) {
    vertices.clear();
    const ON_BrepLoop* loop = m_face ? m_face->OuterLoop() : nullptr;
    if (loop == nullptr) {
        return;
    }
    for (int i = 0; i < loop->TrimCount(); ++i) {
        const ON_BrepTrim* trim = loop->Trim(i);
        // Taking only each trim's start vertex is enough, because in a closed loop the end of one
        // trim is the start of the next. A collapsed side starts and ends at the same vertex,
        // which then appears twice: a full sphere gives each pole two times.
        ON_BrepVertex* vertex = trim != nullptr ? trim->Vertex(0) : nullptr;
        if (vertex == nullptr) {
            continue;
        }
        vertices.push_back(HevKrRefPtr<HevKrTopVertexImpl>::Adopt(
            new HevKrTopVertexImpl(GeometryRef<ON_BrepVertex>::Share(vertex, m_face))));
    }
}

void HevKrTopFaceImpl::GetEdgesAtVertex(const HevKrTopVertexImpl* vertex,
                                        std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& edges) {
    edges.clear();
    if (!m_face || vertex == nullptr || !vertex->GetBrepVertex()) {
        return;
    }
    // Vertices are compared by address, so the vertex must come from the very brep this face lies
    // in. One from a copy matches nothing, even at the same position.
    const ON_BrepVertex* target = vertex->GetBrepVertex().Get();
    for (int l = 0; l < m_face->LoopCount(); ++l) {
        const ON_BrepLoop* loop = m_face->Loop(l);
        if (loop == nullptr) {
            continue;
        }
        for (int i = 0; i < loop->TrimCount(); ++i) {
            const ON_BrepTrim* trim = loop->Trim(i);
            ON_BrepEdge* edge = trim != nullptr ? trim->Edge() : nullptr;
            if (edge == nullptr) {
                continue;
            }
            // The walk goes by trims, not by edges, so a seam edge that touches the vertex is
            // added once for each of its two trims.
            if (edge->Vertex(0) == target || edge->Vertex(1) == target) {
                edges.push_back(HevKrRefPtr<HevKrTopEdgeImpl>::Adopt(
                    new HevKrTopEdgeImpl(GeometryRef<ON_Object>::Share(edge, m_face))));
            }
        }
    }
}

double HevKrTopFaceImpl::GetVertexAngle(const HevKrTopVertexImpl* vertex) {
    std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> edges;
    GetEdgesAtVertex(vertex, edges);
    // Anything but two entries has no single angle and answers 0. The test also covers a null
    // vertex, for which no edges are collected, so the call on the vertex below is reached only
    // with a real one.
    if (edges.size() != 2) {
        return 0.0;
    }
    double gap = -1.0;
    double angle = 0.0;
    vertex->CompareEdgesAtVertex(edges[0].Get(), edges[1].Get(), gap, angle, nullptr);
    return angle;
}

int HevKrTopFaceImpl::GetLoopCount() const { return m_face ? m_face->LoopCount() : 0; }

// An index outside 0 to the loop count less one answers 0 instead of reaching the host.
int HevKrTopFaceImpl::GetTrimCount(int loopIndex) const {
    if (!m_face || loopIndex < 0 || loopIndex >= m_face->LoopCount()) {
        return 0;
    }
    const ON_BrepLoop* loop = m_face->Loop(loopIndex);
    return loop != nullptr ? loop->TrimCount() : 0;
}

void HevKrTopFaceImpl::GetTrimCurves(std::vector<HevKrRefPtr<HevKrCurveImpl>>& curves) const {
    curves.clear();
    if (!m_face) {
        return;
    }
    for (int l = 0; l < m_face->LoopCount(); ++l) {
        const ON_BrepLoop* loop = m_face->Loop(l);
        if (loop == nullptr) {
            continue;
        }
        for (int i = 0; i < loop->TrimCount(); ++i) {
            const ON_BrepTrim* trim = loop->Trim(i);
            const ON_Curve* curve2d = trim != nullptr ? trim->TrimCurveOf() : nullptr;
            const ON_Surface* surface = trim != nullptr ? trim->SurfaceOf() : nullptr;
            // Both the 2-D curve and the surface are needed to describe the trim in space. A trim
            // lacking either is passed over, so positions in the list do not always equal trim
            // indices.
            if (curve2d == nullptr || surface == nullptr) {
                continue;
            }
            // Copies are made so that the resulting curves do not depend on the brep, which may be
            // edited or released while they are in use.
            ON_Curve* c2 = curve2d->DuplicateCurve();
            ON_Surface* s = surface->DuplicateSurface();
            // Either copy may have failed alone. Deleting a null pointer does nothing, so both can
            // be released without asking which one exists.
            if (c2 == nullptr || s == nullptr) {
                delete c2;
                delete s;
                continue;
            }
            // A curve on surface deletes the curve and surface it holds, so the two copies must
            // not be freed here.
            GeometryRef<ON_CurveOnSurface> cos = MakeCurveOnSurfaceRef(c2, nullptr, s);
            auto impl = HevKrRefPtr<HevKrCurveImpl>::Adopt(new HevKrCurveImpl(GeometryRef<ON_Curve>(cos), false));
            const ON_Interval domain = trim->Domain();
            // The copy is the whole 2-D curve, while a trim may use just a piece of it. Without
            // this restriction the result could run past the trim's ends.
            impl->SetSubDomain(domain[0], domain[1]);
            curves.push_back(impl);
        }
    }
}

void HevKrTopFaceImpl::DisplayTmp(int colour, int) const {
    if (m_face) {
        DisplayONObjectTmp(m_face.Get(), colour, 1, false);
    }
}

// ---------------------------------------------------------------- trim tests

bool HevKrTopFaceImpl::AreTrimGapsBelow(double tolerance) const {
    // The comparison is strict: a gap equal to the tolerance answers false.
    return m_face && tolerance > GetFaceTrimVertexGap(m_face.Get());
}

// Looser than the untrimmed test, because a side may be made of several pieces. Two trims on u = 0
// meeting at v = 5 pass here, yet the same face does not count as untrimmed.
bool HevKrTopFaceImpl::AreAllTrimsOnSides(double tolerance) const {
    if (!m_face || m_face->LoopCount() != 1) {
        return false;
    }
    const ON_BrepLoop* loop = m_face->OuterLoop();
    if (loop == nullptr) {
        return false;
    }
    for (int i = 0; i < loop->TrimCount(); ++i) {
        const ON_BrepTrim* trim = loop->Trim(i);
        if (trim == nullptr || !TrimLiesOnSide(trim, m_face.Get(), tolerance)) {
            return false;
        }
    }
    return true;
}

const ON_BrepTrim* HevKrTopFaceImpl::FindTrimOf(const HevKrTopObjectImpl* edgeOrTrim) const {
    if (!m_face || edgeOrTrim == nullptr) {
        return nullptr;
    }
    const GeometryRef<ON_Object> object = edgeOrTrim->GetONObject();
    // A trim is taken as given, whichever face it belongs to; only an edge is searched for a trim
    // on this face.
    if (const ON_BrepTrim* trim = ON_BrepTrim::Cast(object.Get())) {
        return trim;
    }
    const ON_BrepEdge* edge = ON_BrepEdge::Cast(object.Get());
    if (edge == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < edge->TrimCount(); ++i) {
        const ON_BrepTrim* trim = edge->Trim(i);
        // The first match wins. A seam edge has two trims on this face, and the callers then judge
        // the edge by the first of them alone.
        if (trim != nullptr && trim->Face() == m_face.Get()) {
            return trim;
        }
    }
    return nullptr;
}

bool HevKrTopFaceImpl::IsEdgeAlongSide(const HevKrTopObjectImpl* edgeOrTrim) const {
    const ON_BrepTrim* trim = FindTrimOf(edgeOrTrim);
    // Finding a trim implies that there is a face, so m_face can be used without another test. The
    // tolerance is the parameter tolerance that the point test uses for its untrimmed verdict.
    return trim != nullptr && TrimRunsAlongSide(trim, m_face.Get(), 0.001);
}

bool HevKrTopFaceImpl::IsEdgeOnSide(const HevKrTopObjectImpl* edgeOrTrim, double tolerance) const {
    const ON_BrepTrim* trim = FindTrimOf(edgeOrTrim);
    return trim != nullptr && TrimLiesOnSide(trim, m_face.Get(), tolerance);
}

// ---------------------------------------------------------------- surface access

bool HevKrTopFaceImpl::GetSurface(HevKrRefPtr<KrxNurbsDiPar>& out, bool keepRational, bool restrictToTrims, bool,
                                  bool, bool, int& status) const {
    // The status is set to 1 before the surface is looked for, so it says nothing about success.
    status = 1;
    const ON_Surface* surface = GetFaceSurface();
    if (surface == nullptr) {
        return false;
    }
    ON_Interval intervalU;
    ON_Interval intervalV;
    bool haveIntervals = false;
    if (restrictToTrims) {
        Krx2DBox box;
        GetParameterBox(box, true);
        // When the trims yield no usable box the intervals are not passed, and the conversion is
        // given the surface without limits rather than none at all.
        if (!box.IsEmpty()) {
            double u0, u1, v0, v1;
            box.Get(u0, u1, v0, v1);
            intervalU.Set(u0, u1);
            intervalV.Set(v0, v1);
            haveIntervals = true;
        }
    }
    const int code = ONSurfaceToDiPar(surface, out, haveIntervals ? &intervalU : nullptr,
                                      haveIntervals ? &intervalV : nullptr, keepRational, restrictToTrims);
    // A surface whose NURBS form is exact (a plane) is taken over exactly
    // through that form, though the conversion reports the form as such.
    if (code == 0 && out && ON_NurbsSurface::Cast(surface) == nullptr && surface->HasNurbForm() == 1) {
        return true;
    }
    // False does not mean that there is no surface. The conversion may have filled the output in a
    // form that is not an exact take-over, so callers have to look at the output as well.
    return code == 1;
}

bool HevKrTopFaceImpl::ReplaceSurface(const KrxNurbsDiPar* surface) {
    if (!m_face || surface == nullptr || m_face->Brep() == nullptr) {
        return false;
    }
    // The conversion comes before any change, so a surface that cannot be converted leaves both
    // the face and its brep as they were.
    GeometryRef<ON_NurbsSurface> converted = DiParToONNurbsSurface(surface);
    if (!converted) {
        return false;
    }
    // A brep this implementation does not own belongs to someone else (a
    // document object): editing it in place would change that object's
    // geometry behind its owner's back. Work on a copy and move the face
    // reference over to the copy's face.
    if (m_face.holder != nullptr && m_face.holder->notOwned != 0) {
        // The index is read while the reference still names the old face. Duplicating a brep keeps
        // its face indices, so the same number finds the same face in the copy.
        const int faceIndex = m_face->m_face_index;
        GeometryRef<ON_Brep> copy = GeometryRef<ON_Brep>::Owning(m_face->Brep()->Duplicate());
        ON_BrepFace* copiedFace = copy ? copy->Face(faceIndex) : nullptr;
        if (copiedFace == nullptr) {
            return false;
        }
        // From here on this implementation works on the copy. Edges and vertices handed out
        // earlier still belong to the former brep and will not see the new surface.
        m_face = GeometryRef<ON_BrepFace>::Share(copiedFace, copy);
    }
    ON_Brep* brep = m_face->Brep();
    // The old index has to be read now, because changing the surface overwrites it and the culling
    // below needs it.
    const int oldIndex = m_face->SurfaceIndexOf();
    const int index = brep->AddSurface(converted.Get());
    if (index < 0) {
        return false;
    }
    // The brep owns the surface now.
    converted.holder->SetNotOwned(1);
    const bool changed = m_face->ChangeSurface(index, true);
    if (changed) {
        // Culling has to happen while the new surface is still the last in the array, otherwise it
        // would do nothing and the old surface would stay behind.
        CullReplacedSurface(*brep, oldIndex, index);
        // The edges still follow the old surface, so they are rebuilt from the trims on the new
        // one. Shared edges and the vertices are included, which means that neighbouring faces can
        // see their boundary move.
        brep->RebuildEdges(*m_face.Get(), 0.001, true, true);
    }
    converted.Reset();
    return changed;
}

// With fromTrims the box is gathered from the loops, falling back step by step where 2-D trims and
// vertices disagree: the loop's own box, then the trim's box, then the trim cut back to its
// vertices, and last the edge projected onto the surface. The box keeps its old value without a
// face and when no trim yields anything.
void HevKrTopFaceImpl::GetParameterBox(Krx2DBox& box, bool fromTrims) const {
    if (!m_face) {
        return;
    }
    const ON_Interval du = m_face->Domain(0);
    const ON_Interval dv = m_face->Domain(1);
    if (!fromTrims) {
        box.Set(du[0], du[1], dv[0], dv[1]);
        return;
    }
    Krx2DBox result;
    result.SetEmpty();
    auto addBox = [&result](const ON_BoundingBox& b) {
        if (!b.IsValid()) {
            return;
        }
        Krx2DBox part(b.m_min.x, b.m_max.x, b.m_min.y, b.m_max.y);
        // The first part replaces the empty box instead of being united with it, so the union
        // never has to give a meaning to an empty box.
        if (result.IsEmpty()) {
            result = part;
        } else {
            result.Union(part);
        }
    };
    auto addPoint = [&result](double u, double v) {
        if (!std::isfinite(u) || !std::isfinite(v)) {
            return;
        }
        if (result.IsEmpty()) {
            result = Krx2DBox(u, u, v, v);
        } else {
            result.AddPoint(Krx2DPoint(u, v));
        }
    };
    const ON_Surface* surface = m_face->SurfaceOf();
    for (int l = 0; l < m_face->LoopCount(); ++l) {
        const ON_BrepLoop* loop = m_face->Loop(l);
        if (loop == nullptr) {
            continue;
        }
        // A loop whose trims meet their vertices within 0.01 is trusted as a whole. Only a worse
        // one is examined trim by trim, and there with the tighter limit of 0.001.
        if (GetLoopTrimVertexGap(loop) <= 0.01) {
            ON_BoundingBox b;
            if (loop->GetBoundingBox(b)) {
                addBox(b);
            }
            continue;
        }
        for (int i = 0; i < loop->TrimCount(); ++i) {
            const ON_BrepTrim* trim = loop->Trim(i);
            if (trim == nullptr) {
                continue;
            }
            ON_3dPoint s, e;
            if (!TrimEndsInSpace(trim, s, e)) {
                continue;
            }
            const ON_3dPoint ps = VertexPointOf(trim, 0);
            const ON_3dPoint pe = VertexPointOf(trim, 1);
            // Each end is compared with both vertices and the smaller gap counts, so a trim stored
            // against the order of its vertices is not mistaken for a bad one.
            const double startGap = std::min(s.DistanceTo(ps), s.DistanceTo(pe));
            const double endGap = std::min(e.DistanceTo(ps), e.DistanceTo(pe));
            if (startGap <= 0.001 && endGap <= 0.001) {
                ON_BoundingBox b;
                if (trim->GetBoundingBox(b)) {
                    addBox(b);
                }
                continue;
            }
            bool done = false;
            // A trim whose ends meet in space cannot be cut between two vertices, since both cuts
            // would fall at the same place. It goes to the edge projection below.
            if (s.DistanceTo(e) > 0.001 && surface != nullptr) {
                // Cut the trim back onto its vertices.
                double us = 0.0, vs = 0.0, ue = 0.0, ve = 0.0, ts = 0.0, te = 0.0;
                // Each vertex is pulled onto the surface, and its (u, v) is then pulled onto the
                // 2-D trim. That gives the trim parameters ts and te where the curve should have
                // started and ended.
                if (surface->GetClosestPoint(ps, &us, &vs) && surface->GetClosestPoint(pe, &ue, &ve) &&
                    trim->GetClosestPoint(ON_3dPoint(us, vs, 0.0), &ts) &&
                    trim->GetClosestPoint(ON_3dPoint(ue, ve, 0.0), &te)) {
                    const ON_3dPoint a = trim->PointAt(ts);
                    const ON_3dPoint b = trim->PointAt(te);
                    // The cut is believed only if both cut points, lifted back to the surface, lie
                    // within 0.001 of their vertices and the piece has some length. A trim that
                    // misses a vertex altogether fails here and is left to its edge.
                    if (surface->PointAt(a.x, a.y).DistanceTo(ps) < 0.001 &&
                        surface->PointAt(b.x, b.y).DistanceTo(pe) < 0.001 && std::fabs(te - ts) > 0.0) {
                        // A duplicate of the 2-D curve cut to the piece
                        // between the vertices; its box stands for the trim.
                        const double t0 = std::min(ts, te);
                        // The cut parameters can come out in reverse order, and trimming a curve
                        // needs an increasing interval.
                        const double t1 = std::max(ts, te);
                        const ON_Curve* c2 = trim->TrimCurveOf();
                        std::unique_ptr<ON_NurbsCurve> piece(ON_NurbsCurve::Cast(c2) != nullptr
                                                                 ? ON_NurbsCurve::Cast(c2)->Duplicate()
                                                                 : nullptr);
                        ON_BoundingBox b;
                        // The box of a NURBS curve is taken over its control points, so it can be
                        // somewhat larger than the piece. The sampled box in the other branch can
                        // be slightly smaller than the curve between two samples.
                        if (piece && piece->Trim(ON_Interval(t0, t1)) && piece->GetBoundingBox(b)) {
                            addBox(b);
                        } else {
                            // Not a NURBS trim: its points over the piece.
                            constexpr int kSamples = 64;
                            for (int k = 0; k <= kSamples; ++k) {
                                // The 65 samples include both ends: k = 0 gives t0 and k = 64
                                // gives t1, and a piece from 0 to 2 is sampled every 0.03125. The
                                // product is formed first and in floating point, so no integer
                                // division occurs.
                                const ON_3dPoint q = trim->PointAt(t0 + (t1 - t0) * k / kSamples);
                                addPoint(q.x, q.y);
                            }
                        }
                        done = true;
                    }
                }
            }
            if (done) {
                continue;
            }
            // The trim cannot be trusted: project its edge's samples.
            const ON_Curve* edgeCurve = trim->Edge();
            // A trim on a collapsed side has no edge, so once it reaches this point it adds
            // nothing to the box.
            if (edgeCurve == nullptr || surface == nullptr) {
                continue;
            }
            std::vector<HevKrRefPtr<KrxNurbsMonoForm>> pieces;
            ONCurveToKernelCurves(edgeCurve, pieces, true, 0, 0.001);
            for (const auto& curve : pieces) {
                if (!curve) {
                    continue;
                }
                std::vector<double> parameters;
                curve->GetKnotVector()->GetSampleParameters(parameters, 1, false, 0, 0);
                std::vector<double> value;
                for (double t : parameters) {
                    curve->EvaluateForm(t, 0, value);
                    // Three coordinates are read below, so a shorter result has to be skipped.
                    if (value.size() < 3) {
                        continue;
                    }
                    double u = 0.0, v = 0.0;
                    if (surface->GetClosestPoint(ON_3dPoint(value[0], value[1], value[2]), &u, &v)) {
                        addPoint(u, v);
                    }
                }
            }
        }
    }
    if (!result.IsEmpty()) {
        box = result;
    }
}

// Starts from the middle of the domain, which may lie in a hole or outside the outer loop. With
// moveInside such a point is replaced, first by stepping inward from the nearest boundary, and if
// that fails by the middle between two boundary points. When both fail, the domain middle remains
// as the point. Without a face or surface the outputs are untouched.
void HevKrTopFaceImpl::GetMidPoint(Krx3DPoint& point, bool moveInside, Krx3DVector* normal) {
    if (!m_face || m_face->SurfaceOf() == nullptr) {
        return;
    }
    const ON_Interval du = m_face->Domain(0);
    const ON_Interval dv = m_face->Domain(1);
    const double uc = 0.5 * (du[0] + du[1]);
    const double vc = 0.5 * (dv[0] + dv[1]);
    ON_3dPoint p = m_face->PointAt(uc, vc);
    ON_3dVector n = m_face->NormalAt(uc, vc);
    if (moveInside && !IsPointOnFace(uc, vc, true, false, 0.01)) {
        const NearestTrim first = FindNearestTrim(m_face, p, false);
        if (first.Found()) {
            const ON_3dPoint b = first.point;
            // The step is three times the inward direction in model units and does not adapt to
            // the face, so on a narrow face it can overshoot the opposite boundary. The tests
            // below catch that.
            const ON_3dPoint q = b + 3.0 * first.inward;
            double u = 0.0, v = 0.0;
            const double x = ClosestPoint(ToKrx(q), &u, &v);
            n = m_face->NormalAt(u, v);
            bool accepted = false;
            bool skipToAverage = false;
            if (x > 0.001) {
                const ON_3dPoint s = m_face->PointAt(u, v);
                const Krx3DVector qs = ToKrx(q) - ToKrx(s);
                // When q is off the surface, the way back to a true foot runs along the surface
                // normal. A different direction shows that the closest-point search was held at a
                // boundary, so that foot is not used as an inside point.
                if (qs.LineAngleTo(ToKrx(n)) > 0.01) {
                    skipToAverage = true;
                }
            }
            // A distance of -1 means the search failed and u and v are still 0, so they must not
            // be used as a foot.
            if (!skipToAverage && x >= 0.0 && IsPointOnFace(u, v, true, false, 0.01)) {
                p = m_face->PointAt(u, v);
                accepted = true;
            }
            if (!accepted) {
                // Searching again from q finds the boundary that was overshot. On a plane with
                // parameters equal to coordinates, let a hole end at x = 5 and the face at x = 7:
                // with a unit inward direction q is at 8, the second boundary point at 7, and the
                // middle at x = 6 lies on the face.
                const NearestTrim second = FindNearestTrim(m_face, q, false);
                double u1 = 0.0, v1 = 0.0, u2 = 0.0, v2 = 0.0;
                if (second.Found() && m_face->GetClosestPoint(b, &u1, &v1) &&
                    m_face->GetClosestPoint(second.point, &u2, &v2)) {
                    // The middle is taken in parameters, not in space, so that the point lies on a
                    // curved surface as well.
                    const double um = 0.5 * (u1 + u2);
                    const double vm = 0.5 * (v1 + v2);
                    p = m_face->PointAt(um, vm);
                    n = m_face->NormalAt(um, vm);
                }
            }
        }
    }
    point = ToKrx(p);
    if (normal != nullptr) {
        Krx3DDirection direction(n.x, n.y, n.z);
        // The normal is brought to unit length before it is handed out.
        direction.Normalize();
        *normal = direction;
    }
}

// ---------------------------------------------------------------- fixed answers

bool HevKrTopFaceImpl::ReservedListQuery(const Krx2DBox&, int, std::vector<double>& list) const {
    // The list is emptied although the answer is fixed, so a caller reusing it does not read
    // points from an earlier query.
    list.clear();
    return false;
}

bool HevKrTopFaceImpl::ReservedPairQuery(const HevKrTopObjectImpl*, const HevKrTopObjectImpl*) const { return false; }

void HevKrTopFaceImpl::ReservedFlagsQuery(const HevKrTopObjectImpl*, bool& flagA, bool& flagB, int& count) const {
    // The inputs are not looked at, but the three outputs are written on each call, so callers may
    // pass uninitialised variables.
    flagA = false;
    flagB = false;
    count = 0;
}

void HevKrTopFaceImpl::ReservedCurveListQuery(std::vector<HevKrRefPtr<HevKrCurveImpl>>& curves) const {
    curves.clear();
}

bool HevKrTopFaceImpl::ReservedDirectionsQuery(double, double, const Krx2DVector&, const Krx2DVector&) const {
    return false;
}
