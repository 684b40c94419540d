/*
 * Measures how far a test curve or brep lies from a reference object and records the result as
 * pairs of polylines, one through the samples and one through their feet on the reference. Run
 * empties the old results, picks a measuring method from the kind of the test object and then of
 * the reference, and needs both objects set beforehand. Curves are sampled directly or over the
 * parts that face the reference, with a callback supplying the foot; breps are sampled along
 * iso-curves of their faces. These routes end in StorePair, which keeps the two result lists
 * parallel. The builder owns the stored polylines until the next Run or its destruction.
 */
#include "analysis/computations/DistancePolylineBuilder.h"

#include <cmath>
#include <memory>

#include "platform/host/base/opennurbs_plane.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "topology/HevKrHostDistanceHelpers.h"
#include "topology/HevKrHostGeometry.h"
#include "topology/HevKrONObjectHolder.h"

namespace {

// Below this, the way from a sample to its closest point counts as across the reference curve.
constexpr double kBuilderAcrossLimit = 0.01;
// The tolerance of the plane crossing that replaces a sample off the perpendicular.
constexpr double kBuilderPlaneTolerance = 0.01;
// The direction tried where the closest point of a sample lies off a trimmed face.
const ON_3dVector kBuilderGivenDirection(0.0, 0.0, 1.0);

// Finite and set: a failed evaluation leaves the unset point, which is finite but no point.
bool BuilderFinite(const ON_3dPoint& p) { return p.IsValid(); }

// The parameter of sample j of n over [a, b]: n points from a in equal steps to b (a alone for n = 1).
double BuilderSampleAt(double a, double b, int j, int n) { return n > 1 ? a + j * (b - a) / (n - 1) : a; }

// The kind tests of the dispatch.
bool BuilderIsKind(const ON_Object& object, const char* className)
{
    // The class is looked up by name at run time, so an unknown name gives false instead of an
    // error. IsKindOf also accepts derived classes: a brep trim passes as ON_Curve and a brep face
    // as ON_Surface.
    const ON_ClassId* id = ON_ClassId::ClassId(className);
    return id != nullptr && object.IsKindOf(id);
}

// A brep trim replaced by the polyline through count points on its face; any other curve stays.
// False when a trim cannot be sampled.
bool BuilderUsableCurve(const ON_Curve& curve, int count, std::unique_ptr<ON_PolylineCurve>& replacement,
                        const ON_Curve*& usable)
{
    // On return usable points either at the caller's curve or into replacement, so the caller must
    // keep replacement alive as long as it uses the pointer.
    usable = &curve;
    // A trim's own points are surface parameters (u, v), not positions in space, so distances
    // taken from them directly would mean nothing.
    if (!BuilderIsKind(curve, "ON_BrepTrim")) return true;
    ON_Polyline points;
    if (!CurveToPolyline(&curve, count, points)) return false;
    replacement = std::make_unique<ON_PolylineCurve>(points);
    usable = replacement.get();
    return true;
}

// Both points are tested before either is appended. Sample i and foot i therefore stay partners,
// and the two polylines have the same count.
void BuilderAppend(ON_Polyline& samples, ON_Polyline& feet, const ON_3dPoint& sample, const ON_3dPoint& foot)
{
    if (!BuilderFinite(sample) || !BuilderFinite(foot)) return;
    samples.Append(sample);
    feet.Append(foot);
}

// The list holds plain pointers, so emptying it alone would leak the polylines; they are deleted
// first.
void BuilderDeleteAll(ON_SimpleArray<ON_Polyline*>& list)
{
    for (int i = 0; i < list.Count(); ++i) delete list[i];
    list.Empty();
}

}  // namespace

DistancePolylineBuilder::DistancePolylineBuilder() = default;

DistancePolylineBuilder::~DistancePolylineBuilder() { Clear(); }

void DistancePolylineBuilder::SetTestObject(const ON_Object* object)
{
    // Null is ignored, so an object set earlier stays in force and cannot be unset this way.
    if (object != nullptr) m_testObject = object;
}

void DistancePolylineBuilder::SetReferenceObject(const ON_Object* object)
{
    if (object != nullptr) m_referenceObject = object;
}

void DistancePolylineBuilder::SetPointCount(int count)
{
    if (count > 0) m_pointCount = count;
}

void DistancePolylineBuilder::SetIsoCurveCount(int count)
{
    if (count > 0) m_isoCurveCount = count;
}

void DistancePolylineBuilder::SetTolerance(double tolerance)
{
    // Smaller values, and NaN, which fails the comparison, leave the earlier tolerance in place.
    if (tolerance >= 0.001) m_tolerance = tolerance;
}

void DistancePolylineBuilder::GetResults(ON_SimpleArray<ON_Polyline*>*& feet, ON_SimpleArray<ON_Polyline*>*& samples)
{
    // The caller receives the addresses of the builder's own lists, not copies, and must not
    // delete the polylines. Mind the order: feet come first here, samples first in StorePair.
    feet = &m_feet;
    samples = &m_samples;
}

void DistancePolylineBuilder::Clear()
{
    BuilderDeleteAll(m_samples);
    BuilderDeleteAll(m_feet);
}

void DistancePolylineBuilder::StorePair(ON_Polyline* samples, ON_Polyline* feet, bool always)
{
    // Ownership of both polylines passes in here whichever branch runs. Testing the samples is
    // enough because BuilderAppend keeps the counts equal; a pair with a single sample draws no
    // line and is dropped unless always is set.
    if (always || samples->Count() > 1) {
        m_samples.Append(samples);
        m_feet.Append(feet);
    } else {
        delete samples;
        delete feet;
    }
}

bool DistancePolylineBuilder::Run()
{
    // Clearing comes before the checks, so a Run that fails leaves empty lists and not the results
    // of the previous one.
    Clear();
    if (m_testObject == nullptr) return false;
    if (BuilderIsKind(*m_testObject, "ON_Curve")) {
        if (m_referenceObject == nullptr) return false;
        return MeasureCurve(*ON_Curve::Cast(m_testObject), *m_referenceObject);
    }
    if (BuilderIsKind(*m_testObject, "ON_Brep")) {
        if (m_referenceObject == nullptr) return false;
        return MeasureBrep(*ON_Brep::Cast(m_testObject), *m_referenceObject);
    }
    return false;
}

bool DistancePolylineBuilder::MeasureCurve(const ON_Curve& curve, const ON_Object& reference)
{
    std::unique_ptr<ON_PolylineCurve> replacement;
    const ON_Curve* test = nullptr;
    // The replacement lives in this scope and so outlasts the measuring calls below, which may be
    // reading it through test.
    if (!BuilderUsableCurve(curve, m_pointCount, replacement, test)) return false;
    if (BuilderIsKind(reference, "ON_Curve")) return MeasureCurveAgainstCurve(*test, *ON_Curve::Cast(&reference));
    if (BuilderIsKind(reference, "ON_Surface"))
        return MeasureCurveAgainstSurface(*test, *ON_Surface::Cast(&reference));
    if (BuilderIsKind(reference, "ON_Brep")) return MeasureCurveAgainstBrep(*test, *ON_Brep::Cast(&reference));
    if (BuilderIsKind(reference, "ON_Mesh")) return MeasureCurveAgainstMesh(*test, *ON_Mesh::Cast(&reference));
    return false;
}

bool DistancePolylineBuilder::MeasureCurveAgainstCurve(const ON_Curve& curve, const ON_Curve& reference)
{
    ON_Polyline points;
    if (!CurveToPolyline(&curve, m_pointCount, points) || points.Count() < 2) return false;
    std::unique_ptr<ON_PolylineCurve> replacement;
    const ON_Curve* target = nullptr;
    if (!BuilderUsableCurve(reference, m_pointCount, replacement, target)) return false;
    auto samples = std::make_unique<ON_Polyline>();
    auto feet = std::make_unique<ON_Polyline>();
    for (int i = 0; i < points.Count(); ++i) {
        const ON_3dPoint& P = points[i];
        double t = 0.0;
        // A sample without a usable closest point is skipped along with its foot; the remaining
        // samples are then joined directly across the gap.
        if (!target->GetClosestPoint(P, &t) || !std::isfinite(t)) continue;
        const ON_3dPoint F = target->PointAt(t);
        if (!m_projectionMode) {
            BuilderAppend(*samples, *feet, P, F);
            continue;
        }
        const ON_3dVector tangent = target->TangentAt(t);
        // The product is the part of the way from P to F that runs along the reference. With the
        // tangent (1, 0, 0), a way of (0.005, 4, 0) gives 0.005 and is kept, while (3, 4, 0) gives
        // 3 and is not. The latter is typical where F is an end of the reference and P lies beyond
        // it.
        if (std::fabs((F - P) * tangent) < kBuilderAcrossLimit) {
            BuilderAppend(*samples, *feet, P, F);
            continue;
        }
        // The test curve's point in the plane across the reference at F.
        ON_3dPoint Q;
        // F stays and the sample moves: Q takes the place of P. Without a crossing the sample is
        // dropped.
        if (FirstCurvePlaneIntersection(&curve, ON_Plane(F, tangent), kBuilderPlaneTolerance, Q))
            BuilderAppend(*samples, *feet, Q, F);
    }
    // The pair is discarded when fewer than two samples were kept, yet the result is still true,
    // so a caller has to look at the lists to know whether there is anything to draw.
    StorePair(samples.release(), feet.release(), false);
    return true;
}

bool DistancePolylineBuilder::MeasureCurveOverParts(const ON_Curve& curve, const ON_SimpleArray<ON_Interval>& parts,
                                                    const std::function<bool(const ON_3dPoint&, ON_3dPoint&)>& footOf)
{
    const int count = parts.Count();
    // The points are shared among the parts: 20 points over 3 parts give 20 / 3 + 1 = 7 each. The
    // inner test only avoids a division by zero when there are no parts, and the + 1 keeps n at 1
    // or more when parts outnumber points.
    const int n = count == 1 ? m_pointCount : m_pointCount / (count > 0 ? count : 1) + 1;
    for (int k = 0; k < count; ++k) {
        // Each part gets its own pair, so no polyline bridges the gap between two parts.
        auto samples = std::make_unique<ON_Polyline>();
        auto feet = std::make_unique<ON_Polyline>();
        for (int j = 0; j < n; ++j) {
            const ON_3dPoint P = curve.PointAt(BuilderSampleAt(parts[k][0], parts[k][1], j, n));
            ON_3dPoint foot;
            if (footOf(P, foot)) BuilderAppend(*samples, *feet, P, foot);
        }
        StorePair(samples.release(), feet.release(), false);
    }
    // Run emptied the lists beforehand, so their count tells whether this measurement kept a pair.
    return m_samples.Count() > 0;
}

bool DistancePolylineBuilder::MeasureCurveAgainstSurface(const ON_Curve& curve, const ON_Surface& surface)
{
    return MeasureCurveOverParts(curve, CurveIntervalsOverSurface(&curve, &surface, m_tolerance),
                                 [&](const ON_3dPoint& P, ON_3dPoint& foot) {
                                     // In projection mode the foot comes from the projection;
                                     // otherwise it is the surface evaluated at the parameters of
                                     // the closest point.
                                     if (m_projectionMode)
                                         return ProjectPointToSurface(P, &surface, foot, true, kBuilderGivenDirection);
                                     double u = 0.0, v = 0.0;
                                     if (!surface.GetClosestPoint(P, &u, &v)) return false;
                                     foot = surface.PointAt(u, v);
                                     return true;
                                 });
}

bool DistancePolylineBuilder::MeasureCurveAgainstBrep(const ON_Curve& curve, const ON_Brep& brep)
{
    // A brep with one face is measured as a surface, which is the only brep route here where the
    // projection mode changes how the foot is found.
    if (brep.m_F.Count() == 1 && brep.Face(0) != nullptr) return MeasureCurveAgainstSurface(curve, *brep.Face(0));
    return MeasureCurveOverParts(curve, CurveIntervalsOverBrep(&curve, &brep, m_tolerance),
                                 [&](const ON_3dPoint& P, ON_3dPoint& foot) {
                                     return ProjectPointToBrep(P, &brep, foot, true, kBuilderGivenDirection);
                                 });
}

bool DistancePolylineBuilder::MeasureCurveAgainstMesh(const ON_Curve& curve, const ON_Mesh& mesh)
{
    return MeasureCurveOverParts(curve, CurveIntervalsOverMesh(&curve, &mesh, m_tolerance),
                                 [&](const ON_3dPoint& P, ON_3dPoint& foot) {
                                     int face = -1;
                                     return mesh.GetClosestPoint(P, &foot, &face);
                                 });
}

bool DistancePolylineBuilder::MeasureBrep(const ON_Brep& brep, const ON_Object& reference)
{
    if (BuilderIsKind(reference, "ON_Brep")) return MeasureFacesAgainstBrep(brep, *ON_Brep::Cast(&reference));
    if (BuilderIsKind(reference, "ON_Mesh")) return MeasureFacesAgainstMesh(brep, *ON_Mesh::Cast(&reference));
    if (BuilderIsKind(reference, "ON_Curve")) {
        // The roles swap: the curve is sampled against the brep.
        std::unique_ptr<ON_PolylineCurve> replacement;
        const ON_Curve* curve = nullptr;
        if (!BuilderUsableCurve(*ON_Curve::Cast(&reference), m_pointCount, replacement, curve)) return false;
        // In the stored pairs the samples now lie on the reference curve and the feet on the test
        // brep.
        return MeasureCurveAgainstBrep(*curve, brep);
    }
    return false;
}

bool DistancePolylineBuilder::MeasureFacesAgainstBrep(const ON_Brep& test, const ON_Brep& reference)
{
    for (int fi = 0; fi < test.m_F.Count(); ++fi) {
        // Exactly one of the two reference pointers is set. MeasureFace relies on this: it uses
        // the mesh whenever the brep is null.
        if (const ON_BrepFace* face = test.Face(fi)) MeasureFace(*face, &reference, nullptr);
    }
    return true;
}

bool DistancePolylineBuilder::MeasureFacesAgainstMesh(const ON_Brep& test, const ON_Mesh& reference)
{
    for (int fi = 0; fi < test.m_F.Count(); ++fi) {
        if (const ON_BrepFace* face = test.Face(fi)) MeasureFace(*face, nullptr, &reference);
    }
    return true;
}

void DistancePolylineBuilder::MeasureFace(const ON_BrepFace& face, const ON_Brep* brep, const ON_Mesh* mesh)
{
    const ON_Surface* surface = face.SurfaceOf();
    if (surface == nullptr) return;
    ON_Interval u, v;
    // The face is wrapped without ownership, so the temporary reference does not delete it. The
    // box limits only the positions of the iso-curves; each one is sampled along its whole domain.
    FaceParameterBox(GeometryRef<ON_Surface>::NotOwned(const_cast<ON_BrepFace*>(&face)), u, v);
    const ON_Interval range = m_isoDirection ? v : u;
    if (!range.IsValid()) return;
    const int n = m_isoCurveCount;
    for (int k = 0; k < n; ++k) {
        // A single iso-curve goes through the middle, where BuilderSampleAt alone would put it on
        // the edge. Over 0 to 10, one curve lies at 5 and three lie at 0, 5 and 10.
        const double c = n == 1 ? 0.5 * (range[0] + range[1]) : BuilderSampleAt(range[0], range[1], k, n);
        auto samples = std::make_unique<ON_Polyline>();
        auto feet = std::make_unique<ON_Polyline>();
        // Direction 0 runs along u at constant v, so c must come from the v range in that case,
        // matching the choice of range above. The host returns a new curve, which is owned here.
        const std::unique_ptr<ON_Curve> iso(surface->IsoCurve(m_isoDirection ? 0 : 1, c));
        const ON_Interval d = iso ? iso->Domain() : ON_Interval();
        // Without an iso-curve or a valid domain the loop does not run, and an empty pair is
        // stored below.
        for (int j = 0; iso && d.IsValid() && j < m_pointCount; ++j) {
            const ON_3dPoint P = iso->PointAt(BuilderSampleAt(d[0], d[1], j, m_pointCount));
            if (!BuilderFinite(P)) continue;
            ON_3dPoint foot;
            bool hit = false;
            if (!m_projectionMode) {
                // The closest point of the reference, as for curves: the
                // distance a designer reads is the least one from the sample.
                if (brep != nullptr) {
                    ON_COMPONENT_INDEX ci;
                    double s = 0.0, t = 0.0;
                    hit = RhinoBrepClosestPoint(*brep, P, &ci, &s, &t, &foot);
                } else {
                    int index = -1;
                    hit = mesh->GetClosestPoint(P, &foot, &index);
                }
            } else {
                // In projection mode the foot is sought along the surface normal at the sample, so
                // the sample's parameters on the surface are needed first.
                double su = 0.0, sv = 0.0;
                if (!surface->GetClosestPoint(P, &su, &sv)) continue;
                const ON_3dVector N = surface->NormalAt(su, sv);
                hit = brep != nullptr ? ProjectPointToBrep(P, brep, foot, false, N)
                                      : IntersectMeshAlongDirection(P, mesh, foot, false, N);
            }
            if (hit && BuilderFinite(foot)) BuilderAppend(*samples, *feet, P, foot);
        }
        // Pairs are kept even when empty, so each face that reaches this loop adds exactly
        // m_isoCurveCount pairs and a pair's place in the lists still tells its iso-curve.
        StorePair(samples.release(), feet.release(), true);
    }
}
