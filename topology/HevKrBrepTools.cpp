/*
 * Walks the parts of a host brep, measures distances on it, and copies or cuts it, handing results
 * back as kernel points or as references that share the source's holder. The searches over trims
 * go through one helper that measures a 3-D curve directly and a 2-D trim through its surface, so
 * both kinds compete by distance in space. Cutting by a wire depends on the representative
 * direction of the brep, because the cutting fences are raised along it. Nothing is remembered
 * between calls except in the shared display container. Failure shows as an empty reference, an
 * untouched output, a non-zero code or a sentinel distance, depending on the routine.
 */
#include "topology/HevKrBrepTools.h"

#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrONConversions.h"

#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_offsetsurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Start value of the minimum searches and their return value when nothing qualified.
// FindClosestFaceTrim and FindClosestLoopTrim return -1.0 instead for an empty face or a null
// loop, so a caller has to tell both values from a real distance.
constexpr double kNoCandidate = 1e59;
constexpr double kLengthTolerance = 1e-8;
constexpr double kAreaTolerance = 1e-6;
constexpr double kFittingTolerance = 0.001;
// Largest distance at which a point on an edge may still be pulled onto the adjoining face when
// its normal is wanted.
constexpr double kEdgeFaceSearch = 0.1;
// Spread between the smallest and largest weight from which an iso-curve counts as truly rational.
// Below it the weights are nearly equal and the curve is close to a polynomial one.
constexpr double kWeightSpread = 0.001;
constexpr int kRationalFallbackOrder = 7;

Krx3DPoint ToKrx(const ON_3dPoint& p) { return Krx3DPoint(p.x, p.y, p.z); }
Krx3DVector ToKrxVector(const ON_3dVector& v) { return Krx3DVector(v.x, v.y, v.z); }
double Distance(const Krx3DPoint& a, const Krx3DPoint& b) { return a.DistanceTo(b); }

// Whether the loop is selected by a face-walk selector.
bool LoopSelected(const ON_BrepLoop* loop, const ON_BrepLoop* outer, int selector) {
    // On a face without an outer loop `outer` is null: this selector then takes every loop and the
    // outer-only one takes none. A value that is neither of the two selects all loops.
    if (selector == kAllLoopsButOuter) {
        return loop != outer;
    }
    if (selector == kOuterLoopOnly) {
        return loop == outer;
    }
    return true;
}

// The loops of a face in index order, selected.
std::vector<ON_BrepLoop*> SelectedLoops(const ON_BrepFace* face, int selector) {
    std::vector<ON_BrepLoop*> loops;
    // A null face gives an empty list, so the routines looping over the result need no null test
    // of their own.
    if (face == nullptr) {
        return loops;
    }
    const ON_BrepLoop* outer = face->OuterLoop();
    for (int i = 0; i < face->LoopCount(); ++i) {
        ON_BrepLoop* loop = face->Loop(i);
        if (loop != nullptr && LoopSelected(loop, outer, selector)) {
            loops.push_back(loop);
        }
    }
    return loops;
}

// The trim's gap to its vertices (a missing vertex counts as the origin).
double TrimVertexGap(const ON_BrepTrim* trim) {
    Krx3DPoint start;
    Krx3DPoint end;
    ONCurveEndsToPointsAndTangents(trim, start, end, nullptr, nullptr, false);
    // Both ends are compared with both vertices and the nearer one counts, so the result does not
    // depend on whether the trim runs from vertex 0 to vertex 1 or the other way. With ends 0.01
    // and 0.03 away from their nearest vertices the gap is 0.03.
    Krx3DPoint v[2];
    for (int i = 0; i < 2; ++i) {
        const ON_BrepVertex* vertex = trim->Vertex(i);
        if (vertex != nullptr) {
            v[i] = ToKrx(vertex->Point());
        }
    }
    const double atStart = std::min(Distance(start, v[0]), Distance(start, v[1]));
    const double atEnd = std::min(Distance(end, v[0]), Distance(end, v[1]));
    return std::max(atStart, atEnd);
}

// Largest vertex gap over the trims of the loop. A null loop or one without trims gives 0, the
// same value as a perfect fit.
double LoopGap(const ON_BrepLoop* loop) {
    double gap = 0.0;
    if (loop == nullptr) {
        return gap;
    }
    for (int i = 0; i < loop->TrimCount(); ++i) {
        const ON_BrepTrim* trim = loop->Trim(i);
        if (trim != nullptr) {
            gap = std::max(gap, TrimVertexGap(trim));
        }
    }
    return gap;
}

// Point and unit normal at the middle of a surface's domain, the normal
// negated when `reversed`.
void SurfaceMiddle(const ON_Surface* surface, bool reversed, Krx3DPoint& point, Krx3DVector& direction) {
    const ON_Interval du = surface->Domain(0);
    const ON_Interval dv = surface->Domain(1);
    // The middle belongs to the full parameter rectangle and takes no account of trimming, so for
    // a trimmed face the point may lie in a hole or outside the outer loop.
    const double u = du.Mid();
    const double v = dv.Mid();
    point = ToKrx(surface->PointAt(u, v));
    ON_3dVector n = surface->NormalAt(u, v);
    if (reversed) {
        n = -n;
    }
    direction = ToKrxVector(n);
}

// Normal of a face at (u, v), negated for a reversed face.
bool FaceNormal(const ON_BrepFace* face, double u, double v, ON_3dVector& normal) {
    ON_3dPoint p;
    ON_3dVector n;
    // The normal evaluated here is that of the underlying surface and ignores the face's reversal
    // flag, which is why the flag is applied afterwards. `normal` is written only on success.
    if (!face->EvNormal(u, v, p, n)) {
        return false;
    }
    normal = face->m_bRev ? -n : n;
    return true;
}

// The surface image of a 2-D curve at t.
ON_3dPoint ImageAt(const ON_Curve& curve2d, const ON_Surface& surface, double t) {
    const ON_3dPoint uv = curve2d.PointAt(t);
    return surface.PointAt(uv.x, uv.y);
}

// The parameter of a 2-D curve whose image on the surface lies nearest to p:
// the host's closest point of a 2-D curve would measure (u, v, 0) against a
// point in space, so the image distance is minimised instead, over a grid
// whose local minima are refined by golden section.
bool ClosestOnImage(const ON_Curve& curve2d, const ON_Surface& surface, const ON_3dPoint& p, double& tBest) {
    constexpr int kSamples = 64;
    double t0 = 0.0;
    double t1 = 0.0;
    // An empty or reversed domain is refused, since the grid step below has to be positive.
    // `tBest` stays untouched on this path.
    if (!curve2d.GetDomain(&t0, &t1) || !(t1 > t0)) {
        return false;
    }
    double d[kSamples + 1];
    for (int i = 0; i <= kSamples; ++i) {
        d[i] = ImageAt(curve2d, surface, t0 + (t1 - t0) * i / kSamples).DistanceTo(p);
    }
    double best = kNoCandidate;
    bool found = false;
    const double step = (t1 - t0) / kSamples;
    for (int i = 0; i <= kSamples; ++i) {
        // The comparisons accept equality, so on a flat stretch, such as a trim whose image is a
        // single point, the equal samples still qualify. Strict comparisons would find no
        // candidate there.
        const bool left = i == 0 || d[i] <= d[i - 1];
        const bool right = i == kSamples || d[i] <= d[i + 1];
        if (!left || !right) {
            continue;
        }
        // The bracket reaches one grid step to either side, clamped to the domain. On the domain 0
        // to 1 the step is 1/64, so sample 10 is refined between 9/64 and 11/64, and sample 0
        // between 0 and 1/64.
        double a = std::max(t0, t0 + (i - 1) * step);
        double b = std::min(t1, t0 + (i + 1) * step);
        const double g = 0.5 * (std::sqrt(5.0) - 1.0);
        double x1 = b - g * (b - a);
        double x2 = a + g * (b - a);
        double f1 = ImageAt(curve2d, surface, x1).DistanceTo(p);
        double f2 = ImageAt(curve2d, surface, x2).DistanceTo(p);
        // Each pass shrinks the bracket to about 0.618 of its width and reuses one of the two
        // inner evaluations, so it costs a single new surface point. The tolerance grows with the
        // parameter's size, because a fixed 1e-14 could not be reached at large values; the cap of
        // 80 passes ends the loop in any case.
        for (int k = 0; k < 80 && b - a > 1e-14 * (1.0 + std::fabs(a)); ++k) {
            if (f1 < f2) {
                b = x2;
                x2 = x1;
                f2 = f1;
                x1 = b - g * (b - a);
                f1 = ImageAt(curve2d, surface, x1).DistanceTo(p);
            } else {
                a = x1;
                x1 = x2;
                f1 = f2;
                x2 = a + g * (b - a);
                f2 = ImageAt(curve2d, surface, x2).DistanceTo(p);
            }
        }
        double t = f1 < f2 ? x1 : x2;
        double f = std::min(f1, f2);
        // Golden section approaches the ends of the domain without landing on them, and it can
        // settle in the worse of two dips inside one bracket. Falling back to the grid sample
        // ensures the answer is never worse than what the grid already had.
        if (d[i] < f) {
            t = t0 + i * step;
            f = d[i];
        }
        if (f < best) {
            best = f;
            tBest = t;
            found = true;
        }
    }
    return found;
}

// The closest parameter of a searched curve to p and the point measured:
// a 3-D curve by the host's search, a 2-D trim through its surface image.
bool ClosestOnSearched(const ON_Curve& searched, const ON_BrepTrim& trim, const ON_3dPoint& p, double& t,
                       ON_3dPoint& point) {
    // `t` is a parameter of `searched`, whichever kind that is, while `point` is always in space.
    // Callers can therefore compare distances across edges and trims, but have to evaluate `t` on
    // the curve they passed in.
    if (searched.Dimension() == 2) {
        const ON_Surface* surface = trim.SurfaceOf();
        if (surface == nullptr || !ClosestOnImage(searched, *surface, p, t)) {
            return false;
        }
        point = ImageAt(searched, *surface, t);
        return true;
    }
    if (!searched.GetClosestPoint(p, &t)) {
        return false;
    }
    point = searched.PointAt(t);
    return true;
}

}  // namespace

// ---- typed views

GeometryRef<ON_BrepEdge> CastHolderToEdge(const GeometryRef<ON_Object>& holder) {
    return CastGeometryRef<ON_BrepEdge>(holder);
}

GeometryRef<ON_BrepTrim> CastHolderToTrim(const GeometryRef<ON_Object>& holder) {
    return CastGeometryRef<ON_BrepTrim>(holder);
}

GeometryRef<ON_CurveProxy> CastHolderToCurveProxy(const GeometryRef<ON_Object>& holder) {
    return CastGeometryRef<ON_CurveProxy>(holder);
}

// ---- walks

void GetBrepFaces(GeometryRef<ON_Brep> brep, std::vector<GeometryRef<ON_BrepFace>>& out, std::vector<int>* senses) {
    out.clear();
    if (senses != nullptr) {
        senses->clear();
    }
    if (!brep) {
        return;
    }
    for (int i = 0; i < brep->FaceCount(); ++i) {
        ON_BrepFace* face = brep->Face(i);
        // In openNURBS a deleted component stays in its array with index -1 until the brep is
        // compacted. Skipping it means that a position in `out` need not equal the face index;
        // read m_face_index from the face when the index matters.
        if (face == nullptr || face->m_face_index < 0) {
            continue;
        }
        out.push_back(GeometryRef<ON_BrepFace>::Share(face, brep));
        if (senses != nullptr) {
            senses->push_back(face->m_bRev ? -1 : 1);
        }
    }
}

// Works like the face walk. An edge has no reversal of its own, so `senses` gets 1 for each edge
// and merely stays parallel to `out`.
void GetBrepEdges(GeometryRef<ON_Brep> brep, std::vector<GeometryRef<ON_BrepEdge>>& out, std::vector<int>* senses) {
    out.clear();
    if (senses != nullptr) {
        senses->clear();
    }
    if (!brep) {
        return;
    }
    for (int i = 0; i < brep->EdgeCount(); ++i) {
        ON_BrepEdge* edge = brep->Edge(i);
        if (edge == nullptr || edge->m_edge_index < 0) {
            continue;
        }
        out.push_back(GeometryRef<ON_BrepEdge>::Share(edge, brep));
        if (senses != nullptr) {
            senses->push_back(1);
        }
    }
}

// Takes the surfaces from the brep's surface array and not through its faces, so a surface used by
// two faces appears once and one used by no face appears too. Null slots are skipped, which can
// shift positions against the array's indices.
void GetBrepSurfaces(const GeometryRef<ON_Brep>& brep, std::vector<GeometryRef<ON_Surface>>& out,
                     std::vector<int>* senses) {
    out.clear();
    if (senses != nullptr) {
        senses->clear();
    }
    if (!brep) {
        return;
    }
    for (int i = 0; i < brep->m_S.Count(); ++i) {
        ON_Surface* surface = brep->m_S[i];
        if (surface == nullptr) {
            continue;
        }
        out.push_back(GeometryRef<ON_Surface>::Share(surface, brep));
        if (senses != nullptr) {
            senses->push_back(1);
        }
    }
}

// Lists edges in trim order, loop after loop. An edge met by two trims of the face, such as the
// seam of a cylinder, appears twice, and a singular trim contributes nothing because it has no
// edge.
void GetFaceLoopEdges(const GeometryRef<ON_BrepFace>& face, std::vector<GeometryRef<ON_BrepEdge>>& out,
                      int selector) {
    out.clear();
    for (const ON_BrepLoop* loop : SelectedLoops(face.Get(), selector)) {
        for (int i = 0; i < loop->TrimCount(); ++i) {
            const ON_BrepTrim* trim = loop->Trim(i);
            ON_BrepEdge* edge = trim != nullptr ? trim->Edge() : nullptr;
            if (edge != nullptr) {
                out.push_back(GeometryRef<ON_BrepEdge>::Share(edge, face));
            }
        }
    }
}

// Unlike GetFaceLoopEdges this keeps trims without an edge, so the two lists need not match by
// position. A full sphere face with two poles and a seam gives four trims but two edge entries,
// both of them the seam.
void GetFaceLoopTrims(const GeometryRef<ON_BrepFace>& face, std::vector<GeometryRef<ON_BrepTrim>>& out,
                      int selector) {
    out.clear();
    for (const ON_BrepLoop* loop : SelectedLoops(face.Get(), selector)) {
        for (int i = 0; i < loop->TrimCount(); ++i) {
            ON_BrepTrim* trim = loop->Trim(i);
            if (trim != nullptr) {
                out.push_back(GeometryRef<ON_BrepTrim>::Share(trim, face));
            }
        }
    }
}

// Follows the vertex's own edge list, which names a closed edge twice, once for each end; `out`
// then holds that edge twice. The vertex has to belong to `brep`, since its indices are looked up
// there.
void GetVertexEdges(const ON_BrepVertex* vertex, const GeometryRef<ON_Brep>& brep,
                    std::vector<GeometryRef<ON_BrepEdge>>& out) {
    out.clear();
    if (vertex == nullptr || !brep) {
        return;
    }
    for (int i = 0; i < vertex->m_ei.Count(); ++i) {
        ON_BrepEdge* edge = brep->Edge(vertex->m_ei[i]);
        if (edge != nullptr) {
            out.push_back(GeometryRef<ON_BrepEdge>::Share(edge, brep));
        }
    }
}

// Gives two entries for a non-empty edge, start first and end second. Neither is filtered, so the
// position tells which end it is; on a closed edge both refer to the same vertex.
void GetBrepEdgeVertices(const GeometryRef<ON_BrepEdge>& edge, std::vector<GeometryRef<ON_BrepVertex>>& out) {
    out.clear();
    if (!edge) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        out.push_back(GeometryRef<ON_BrepVertex>::Share(edge->Vertex(i), edge));
    }
}

// Writes an output only when its vertex exists, so callers should initialise both points
// beforehand.
void GetEdgeVertexPoints(const ON_BrepEdge* edge, Krx3DPoint& start, Krx3DPoint& end) {
    if (edge == nullptr) {
        return;
    }
    GetVertexPoint(edge->Vertex(0), start);
    GetVertexPoint(edge->Vertex(1), end);
}

void GetVertexPoint(const ON_BrepVertex* vertex, Krx3DPoint& out) {
    if (vertex != nullptr) {
        out = ToKrx(vertex->Point());
    }
}

// Finds the surface under a trim or a curve on surface; other curves give an empty reference. The
// surface is shared through the curve's holder, which keeps the object owning it alive as long as
// the result is held.
GeometryRef<ON_Surface> GetCurveSurface(const GeometryRef<ON_Curve>& curve) {
    if (!curve) {
        return GeometryRef<ON_Surface>();
    }
    if (const ON_BrepTrim* trim = ON_BrepTrim::Cast(curve.Get())) {
        return GeometryRef<ON_Surface>::Share(const_cast<ON_Surface*>(trim->SurfaceOf()), curve);
    }
    if (const ON_CurveOnSurface* onSurface = ON_CurveOnSurface::Cast(curve.Get())) {
        return GeometryRef<ON_Surface>::Share(const_cast<ON_Surface*>(onSurface->Surface()), curve);
    }
    return GeometryRef<ON_Surface>();
}

// ---- small curve tools

void GetCurveMidPoint2d(const ON_Curve* curve, double out[2]) {
    out[0] = 0.0;
    out[1] = 0.0;
    if (curve == nullptr) {
        return;
    }
    double t0 = 0.0;
    double t1 = 0.0;
    curve->GetDomain(&t0, &t1);
    // The middle is taken in the parameter domain, which is not the middle by arc length unless
    // the curve has constant speed. For a 2-D trim x and y are the surface parameters u and v; for
    // a 3-D curve z is dropped.
    const ON_3dPoint p = curve->PointAt(0.5 * (t0 + t1));
    out[0] = p.x;
    out[1] = p.y;
}

void GetCurveEndPointsAndTangents(const ON_Curve* curve, Krx3DPoint& start, Krx3DPoint& end,
                                  Krx3DVector* startTangent, Krx3DVector* endTangent) {
    ONCurveEndsToPointsAndTangents(curve, start, end, startTangent, endTangent, false);
}

// Returns 0 for a null curve and for a failed measurement, so 0 does not by itself mean a
// degenerate curve. The tolerance is relative to the length, not an absolute distance.
double GetCurveLength(const ON_Curve* curve) {
    double length = 0.0;
    if (curve == nullptr || !curve->GetLength(&length, kLengthTolerance)) {
        return 0.0;
    }
    return length;
}

// Returns 0 on success and 1 for a null trim, leaving the intervals untouched then. The box is the
// one stored in the trim and is not recomputed here, so it has to be up to date after the trim
// curve was changed.
int GetTrimParameterIntervals(const ON_BrepTrim* trim, const void* /*unused*/, ON_Interval& u, ON_Interval& v) {
    if (trim == nullptr) {
        return 1;
    }
    u = ON_Interval(trim->m_pbox.m_min.x, trim->m_pbox.m_max.x);
    v = ON_Interval(trim->m_pbox.m_min.y, trim->m_pbox.m_max.y);
    return 0;
}

// ---- measures and searches

double GetFaceTrimVertexGap(const ON_BrepFace* face) {
    double gap = 0.0;
    if (face == nullptr) {
        return gap;
    }
    for (int i = 0; i < face->LoopCount(); ++i) {
        gap = std::max(gap, LoopGap(face->Loop(i)));
    }
    return gap;
}

double GetLoopTrimVertexGap(const ON_BrepLoop* loop) { return LoopGap(loop); }

// Returns 0 both for a null surface and when the mass properties cannot be computed.
double GetSurfaceArea(const ON_Surface* surface) {
    if (surface == nullptr) {
        return 0.0;
    }
    ON_MassProperties mp;
    // A face measures its trimmed area, any other surface its whole domain.
    bool ok = false;
    if (const ON_BrepFace* face = ON_BrepFace::Cast(surface)) {
        ok = face->AreaMassProperties(mp, true, true, true, true, kAreaTolerance, kAreaTolerance);
    } else {
        ok = surface->AreaMassProperties(mp, true, true, true, true, kAreaTolerance, kAreaTolerance);
    }
    return ok ? mp.Area() : 0.0;
}

// Returns the distance to the nearest vertex, or kNoCandidate with `out` untouched when the brep
// is empty or has no live vertex. Of equally near vertices the one with the lowest index wins,
// because the comparison is strict.
double FindNearestBrepVertex(const Krx3DPoint& point, const GeometryRef<ON_Brep>& brep,
                             GeometryRef<ON_BrepVertex>& out) {
    if (!brep) {
        return kNoCandidate;
    }
    double best = kNoCandidate;
    ON_BrepVertex* bestVertex = nullptr;
    for (int i = 0; i < brep->VertexCount(); ++i) {
        ON_BrepVertex* vertex = brep->Vertex(i);
        if (vertex == nullptr || vertex->m_vertex_index < 0) {
            continue;
        }
        const double d = Distance(point, ToKrx(vertex->Point()));
        if (d < best) {
            best = d;
            bestVertex = vertex;
        }
    }
    if (bestVertex != nullptr) {
        out = GeometryRef<ON_BrepVertex>::Share(bestVertex, brep);
    }
    return best;
}

// Returns the distance to the brep, or -1 with the outputs untouched when there is no brep or no
// closest point. The normal is written only when it can be evaluated on a face, so a hit on a
// vertex leaves it as the caller set it.
double BrepClosestPointAndNormal(const ON_3dPoint& point, const ON_Brep* brep, ON_3dPoint& closest,
                                 ON_3dVector* normal) {
    if (brep == nullptr) {
        return -1.0;
    }
    ON_COMPONENT_INDEX ci;
    double s = 0.0;
    double t = 0.0;
    ON_3dPoint q;
    if (!RhinoBrepClosestPoint(*brep, point, &ci, &s, &t, &q, 0.0)) {
        return -1.0;
    }
    closest = q;
    if (normal != nullptr) {
        // What `s` and `t` mean depends on the component hit: on a face they are its u and v, on
        // an edge `s` is the edge's own parameter and `t` is not used.
        if (ci.m_type == ON_COMPONENT_INDEX::brep_face) {
            const ON_BrepFace* face = brep->Face(ci.m_index);
            ON_3dVector n;
            if (face != nullptr && FaceNormal(face, s, t, n)) {
                *normal = n;
            }
        } else if (ci.m_type == ON_COMPONENT_INDEX::brep_edge) {
            const ON_BrepEdge* edge = brep->Edge(ci.m_index);
            // An edge between two faces has two possible normals; the face of the edge's first
            // trim decides. The edge parameter says nothing about u and v on that face, so the
            // point is evaluated in space and searched again on the face.
            const ON_BrepTrim* trim = edge != nullptr && edge->TrimCount() > 0 ? edge->Trim(0) : nullptr;
            const ON_BrepFace* face = trim != nullptr ? trim->Face() : nullptr;
            if (face != nullptr) {
                const ON_3dPoint onEdge = edge->PointAt(s);
                double u = 0.0;
                double v = 0.0;
                ON_3dVector n;
                if (face->GetClosestPoint(onEdge, &u, &v, kEdgeFaceSearch) && FaceNormal(face, u, v, n)) {
                    *normal = n;
                }
            }
        }
    }
    return point.DistanceTo(q);
}

// Finds the boundary point of the face nearest to `point` and a direction at right angles to the
// boundary that points into the face. With no usable trim it returns kNoCandidate and writes no
// output.
double FindClosestFaceTrim(bool outerLoopOnly, const ON_3dPoint& point, const GeometryRef<ON_BrepFace>& face,
                           ON_3dPoint& closest, ON_3dVector& inFace, GeometryRef<ON_BrepEdge>& edge,
                           double& parameter) {
    if (!face) {
        return -1.0;
    }
    double best = kNoCandidate;
    const ON_BrepTrim* bestTrim = nullptr;
    const ON_Curve* bestCurve = nullptr;
    double bestT = 0.0;
    for (const ON_BrepLoop* loop : SelectedLoops(face.Get(), outerLoopOnly ? kOuterLoopOnly : kAllLoops)) {
        for (int i = 0; i < loop->TrimCount(); ++i) {
            const ON_BrepTrim* trim = loop->Trim(i);
            if (trim == nullptr) {
                continue;
            }
            const ON_BrepEdge* trimEdge = trim->Edge();
            const ON_Curve* searched = trim;
            // The 3-D edge is preferred because it can be searched directly in space. The trim
            // itself is used when there is no such edge, as at a singular trim, and is then
            // measured through its surface.
            if (trim->Dimension() == 2 && trimEdge != nullptr && trimEdge->Dimension() == 3) {
                searched = trimEdge;
            }
            double t = 0.0;
            ON_3dPoint p;
            if (!ClosestOnSearched(*searched, *trim, point, t, p)) {
                continue;
            }
            const double d = point.DistanceTo(p);
            if (d < best) {
                best = d;
                bestTrim = trim;
                bestCurve = searched;
                bestT = t;
            }
        }
    }
    if (bestTrim == nullptr) {
        return best;
    }
    // `edge` comes from the winning trim even if the trim curve was searched, in which case
    // `parameter` belongs to the trim and not to an edge.
    edge = GeometryRef<ON_BrepEdge>::Share(bestTrim->Edge(), face);
    parameter = bestT;
    ON_3dPoint p;
    ON_3dVector tangent;
    bestCurve->EvTangent(bestT, p, tangent);
    if (bestCurve->Dimension() == 2) {
        // Carry a trim's point and tangent into space through its surface.
        const ON_Surface* surface = bestTrim->SurfaceOf();
        ON_3dPoint sp;
        ON_3dVector su;
        ON_3dVector sv;
        if (surface != nullptr && surface->Ev1Der(p.x, p.y, sp, su, sv)) {
            // Chain rule: the 2-D tangent's components weight the surface derivatives. No reversal
            // is applied, since the trim curve already runs along its loop; an edge curve may run
            // against it, hence the flip by m_bRev3d in the other branch.
            tangent = su * tangent.x + sv * tangent.y;
            tangent.Unitize();
            p = sp;
        }
    } else if (bestTrim->m_bRev3d) {
        tangent = -tangent;
    }
    closest = p;
    ON_3dVector normal(0.0, 0.0, 0.0);
    double u = 0.0;
    double v = 0.0;
    if (face->GetClosestPoint(p, &u, &v)) {
        ON_3dPoint sp;
        face->EvNormal(u, v, sp, normal);
    }
    // Loops run counter-clockwise around the surface's own normal on the outer boundary and
    // clockwise around holes, so the face lies to the left of the tangent. With normal (0,0,1) and
    // tangent (1,0,0) the result is (0,1,0). The normal is deliberately not flipped for a reversed
    // face, as the loop direction follows the surface and not the flag.
    inFace = ON_CrossProduct(normal, tangent);
    // If no normal was found the cross product is zero; it then stays zero instead of being
    // scaled.
    if (inFace.Length() > 0.001) {
        inFace.Unitize();
    }
    return best;
}

// Searches one loop, either along its trims or, without `useTrims`, along its edges, where trims
// without an edge are skipped. `vector` receives the first derivative along the loop at full
// length, not a unit tangent, so a caller needing a direction has to normalise it.
double FindClosestLoopTrim(const ON_3dPoint& point, const ON_BrepLoop* loop, ON_3dPoint& closest,
                           ON_3dVector* vector, bool useTrims) {
    if (loop == nullptr) {
        return -1.0;
    }
    double best = kNoCandidate;
    const ON_BrepTrim* bestTrim = nullptr;
    const ON_Curve* bestCurve = nullptr;
    double bestT = 0.0;
    for (int i = 0; i < loop->TrimCount(); ++i) {
        const ON_BrepTrim* trim = loop->Trim(i);
        if (trim == nullptr) {
            continue;
        }
        const ON_Curve* searched = trim;
        if (!useTrims) {
            searched = trim->Edge();
            if (searched == nullptr) {
                continue;
            }
        }
        double t = 0.0;
        ON_3dPoint p;
        if (!ClosestOnSearched(*searched, *trim, point, t, p)) {
            continue;
        }
        const double d = point.DistanceTo(p);
        if (d < best) {
            best = d;
            bestTrim = trim;
            bestCurve = searched;
            bestT = t;
        }
    }
    if (bestTrim == nullptr) {
        return best;
    }
    if (bestCurve->Dimension() == 3) {
        ON_3dPoint p;
        ON_3dVector d1;
        bestCurve->Ev1Der(bestT, p, d1);
        if (bestTrim->m_bRev3d) {
            d1 = -d1;
        }
        closest = p;
        if (vector != nullptr) {
            *vector = d1;
        }
    } else {
        ON_3dPoint uv;
        ON_3dVector duv;
        bestCurve->Ev1Der(bestT, uv, duv);
        const ON_Surface* surface = bestTrim->SurfaceOf();
        ON_3dPoint sp;
        ON_3dVector su;
        ON_3dVector sv;
        if (surface != nullptr && surface->Ev1Der(uv.x, uv.y, sp, su, sv)) {
            closest = sp;
            // The same chain rule as in FindClosestFaceTrim but without scaling. With su =
            // (2,0,0), sv = (0,3,0) and duv = (1,1) the vector is (2,3,0).
            if (vector != nullptr) {
                *vector = su * duv.x + sv * duv.y;
            }
        }
    }
    return best;
}

// ---- representative point, display, order, copy and trim

void GetRepresentativePointAndDirection(const ON_Object* object, Krx3DPoint& point, Krx3DVector& direction) {
    if (object == nullptr) {
        return;
    }
    // The type tests are ordered: edges and trims are curves too, so they end in this branch, and
    // a trim is replaced by its 3-D edge curve because its own points are surface parameters. A
    // null object or an unsupported type leaves both outputs unchanged.
    if (const ON_Curve* curve = ON_Curve::Cast(object)) {
        double sign = 1.0;
        if (const ON_BrepTrim* trim = ON_BrepTrim::Cast(object)) {
            curve = trim->EdgeCurveOf();
            if (curve == nullptr) {
                return;
            }
            if (trim->m_bRev3d) {
                sign = -1.0;
            }
        }
        double t0 = 0.0;
        double t1 = 0.0;
        curve->GetDomain(&t0, &t1);
        const double t = (t0 + t1) * 0.5;
        point = ToKrx(curve->PointAt(t));
        direction = ToKrxVector(curve->TangentAt(t) * sign);
        return;
    }
    // A point has no direction, so `direction` keeps whatever the caller put there.
    if (const ON_Point* p = ON_Point::Cast(object)) {
        point = ToKrx(p->point);
        return;
    }
    if (const ON_Brep* brep = ON_Brep::Cast(object)) {
        std::vector<const ON_BrepFace*> faces;
        for (int i = 0; i < brep->FaceCount(); ++i) {
            const ON_BrepFace* face = brep->Face(i);
            if (face != nullptr && face->m_face_index >= 0) {
                faces.push_back(face);
            }
        }
        if (!faces.empty()) {
            // Takes the middle one of the live faces in index order: index 2 out of five, and also
            // index 2 out of four. A brep without live faces writes nothing, which TrimBrepByWire
            // relies on to detect a missing direction.
            const ON_BrepFace* face = faces[faces.size() / 2];
            SurfaceMiddle(face, face->m_bRev, point, direction);
        }
        return;
    }
    if (const ON_Surface* surface = ON_Surface::Cast(object)) {
        const ON_BrepFace* face = ON_BrepFace::Cast(object);
        SurfaceMiddle(surface, face != nullptr && face->m_bRev, point, direction);
        return;
    }
    if (const ON_BrepLoop* loop = ON_BrepLoop::Cast(object)) {
        if (loop->TrimCount() == 0) {
            return;
        }
        // The middle trim stands for the loop. If that trim has no edge the outputs stay
        // unchanged; its neighbours are not tried.
        const ON_BrepTrim* trim = loop->Trim(loop->TrimCount() / 2);
        const ON_BrepEdge* edge = trim != nullptr ? trim->Edge() : nullptr;
        if (edge == nullptr) {
            return;
        }
        double t0 = 0.0;
        double t1 = 0.0;
        edge->GetDomain(&t0, &t1);
        const double t = (t0 + t1) * 0.5;
        point = ToKrx(edge->PointAt(t));
        ON_3dVector tangent = edge->TangentAt(t);
        if (trim->m_bRev3d) {
            tangent = -tangent;
        }
        direction = ToKrxVector(tangent);
    }
}

// Draws the curve as four straight segments through five samples evenly spaced in the parameter. A
// positive `directionMark` adds a point at the second sample, a quarter of the way from the start,
// so the nearer end shows where the curve begins; -1 runs the samples from end to start.
void DisplayONCurveTmp(const ON_Curve* curve, int colour, int directionMark) {
    if (curve == nullptr) {
        return;
    }
    const ON_Surface* surface = nullptr;
    if (curve->Dimension() == 2) {
        if (const ON_BrepTrim* trim = ON_BrepTrim::Cast(curve)) {
            surface = trim->SurfaceOf();
        } else if (const ON_CurveOnSurface* onSurface = ON_CurveOnSurface::Cast(curve)) {
            surface = onSurface->Surface();
        }
        // The points of a 2-D curve are surface parameters, so without a surface there is no place
        // in space to draw them.
        if (surface == nullptr) {
            return;
        }
    }
    double t0 = 0.0;
    double t1 = 0.0;
    curve->GetDomain(&t0, &t1);
    Krx3DPoint samples[5];
    for (int i = 0; i < 5; ++i) {
        double x = i / 4.0;
        if (directionMark == -1) {
            x = 1.0 - x;
        }
        ON_3dPoint p = curve->PointAt(t0 + x * (t1 - t0));
        if (surface != nullptr) {
            surface->EvPoint(p.x, p.y, p);
        }
        samples[i] = ToKrx(p);
    }
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    for (int i = 0; i + 1 < 5; ++i) {
        HevKrRefPtr<HevKrTmpDataLine> line = HevKrRefPtr<HevKrTmpDataLine>::Adopt(
            new HevKrTmpDataLine(samples[i], samples[i + 1]));
        line->color = colour;
        container->AddElement(line);
    }
    if (directionMark > 0) {
        HevKrRefPtr<HevKrTmpDataPoint> mark = HevKrRefPtr<HevKrTmpDataPoint>::Adopt(new HevKrTmpDataPoint(samples[1]));
        mark->color = colour;
        container->AddElement(mark);
    }
    container->NotifyModified();
}

// Draws a curve itself, the live edges of a brep, or the edges around a face; other objects draw
// nothing. Each drawn curve already notifies the container, so `notify` adds one more notification
// at the end, which also happens when nothing was drawn.
void DisplayONObjectTmp(const ON_Object* object, int colour, int directionMark, bool notify) {
    if (object == nullptr) {
        return;
    }
    if (const ON_Curve* curve = ON_Curve::Cast(object)) {
        DisplayONCurveTmp(curve, colour, directionMark);
    }
    if (const ON_Brep* brep = ON_Brep::Cast(object)) {
        for (int i = 0; i < brep->EdgeCount(); ++i) {
            const ON_BrepEdge* edge = brep->Edge(i);
            if (edge != nullptr && edge->m_edge_index >= 0) {
                DisplayONCurveTmp(edge, colour, directionMark);
            }
        }
    }
    if (const ON_BrepFace* face = ON_BrepFace::Cast(object)) {
        for (int i = 0; i < face->LoopCount(); ++i) {
            const ON_BrepLoop* loop = face->Loop(i);
            for (int j = 0; loop != nullptr && j < loop->TrimCount(); ++j) {
                const ON_BrepTrim* trim = loop->Trim(j);
                const ON_BrepEdge* edge = trim != nullptr ? trim->Edge() : nullptr;
                if (edge != nullptr) {
                    DisplayONCurveTmp(edge, colour, directionMark);
                }
            }
        }
    }
    if (notify) {
        HevKrTmpDataContainer::GetInstance()->NotifyModified();
    }
}

// Gives the order to use for the surface in one direction, u for direction 1 and v otherwise,
// never below `minimumOrder`. `spanCount` is filled for NURBS surfaces and stays 0 for the others.
int SurfaceOrderFromON(int direction, const ON_Surface* surface, bool keepOffset, int* spanCount, int minimumOrder) {
    if (spanCount != nullptr) {
        *spanCount = 0;
    }
    if (surface == nullptr) {
        return minimumOrder;
    }
    bool wasOffset = false;
    if (const ON_OffsetSurface* offset = ON_OffsetSurface::Cast(surface)) {
        // Unless the offset is to be kept, the base surface is examined in its place, so every
        // later test, including the plane test, sees the base.
        if (!keepOffset && offset->BaseSurface() != nullptr) {
            surface = offset->BaseSurface();
            wasOffset = true;
        }
    }
    int order = minimumOrder;
    bool replacedByNurbs = false;
    const int dir = direction == 1 ? 0 : 1;
    if (const ON_NurbsSurface* nurbs = ON_NurbsSurface::Cast(surface)) {
        replacedByNurbs = wasOffset;
        HevKrRefPtr<KrxNurbsDiPar> kernel = HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(nurbs));
        if (kernel) {
            const KrxKnotVector knots(dir == 0 ? kernel->GetKnotVectorU() : kernel->GetKnotVectorV());
            order = knots.GetOrder();
            if (spanCount != nullptr) {
                *spanCount = knots.GetNumberOfKnots() - 1;
            }
        }
        if (nurbs->IsRational()) {
            // The weights along the first iso-curve across the direction decide
            // whether a polynomial form of this order can carry the surface.
            const int otherDir = 1 - dir;
            // An iso-curve in `dir` holds the other parameter fixed, here at the start of that
            // parameter's domain.
            const double c = surface->Domain(otherDir)[0];
            // The iso-curve is a temporary of this test: owned here, freed here.
            std::unique_ptr<ON_Curve> iso(surface->IsoCurve(dir, c));
            const ON_NurbsCurve* isoNurbs = ON_NurbsCurve::Cast(iso.get());
            if (isoNurbs == nullptr) {
                order = kRationalFallbackOrder;
            } else if (isoNurbs->IsRational()) {
                double wMin = 0.0;
                double wMax = 0.0;
                for (int i = 0; i < isoNurbs->CVCount(); ++i) {
                    ON_4dPoint cv;
                    isoNurbs->GetCV(i, cv);
                    if (i == 0) {
                        wMin = wMax = cv.w;
                    } else {
                        wMin = std::min(wMin, cv.w);
                        wMax = std::max(wMax, cv.w);
                    }
                }
                // A quarter arc has weights 1, 0.707 and 1, a spread of about 0.29, so order 7 is
                // asked for. Along the straight direction of a cylinder the weights are equal and
                // the order of the knot vector stands.
                if (wMax - wMin >= kWeightSpread) {
                    order = kRationalFallbackOrder;
                }
            }
        }
    } else if (ON_PlaneSurface::Cast(surface) != nullptr) {
        order = 2;
    } else {
        order = surface->Degree(dir) + 1;
    }
    int result = std::max(order, minimumOrder);
    // An offset of a curved NURBS surface is not a NURBS surface of the base's order, so one more
    // order is allowed for, up to a limit of 10. A base of order 4 gives 5 with a minimum of 3; a
    // base of order 2 gets no extra.
    if (replacedByNurbs && order > 2 && result < 10) {
        result += 1;
    }
    return result;
}

// Makes a one-face brep from the face. `mode` alone decides the orientation: -1 reverses the copy
// and any other value leaves it unreversed, whatever the source face's own flag says.
void CopyFaceAsBrep(GeometryRef<ON_Brep>& out, const GeometryRef<ON_BrepFace>& face, int mode,
                    const ON_BrepFaceCopies* copies) {
    out.Reset();
    if (!face) {
        return;
    }
    const ON_Brep* brep = face->Brep();
    if (brep == nullptr) {
        return;
    }
    const int index = face->m_face_index;
    // The prepared copies are used only if they were made for this very brep, since the face index
    // would pick an unrelated face from another one. Otherwise the face is extracted directly.
    ON_Brep* copy = copies != nullptr && &copies->Brep() == brep ? copies->Copy(index) : brep->SubBrep(1, &index);
    if (copy == nullptr) {
        return;
    }
    // The copy belongs to the new holder, which also keeps the source's holder
    // alive: the copy is freed with its last reference, never with the source.
    out = GeometryRef<ON_Brep>::Owning(copy);
    out.holder->AddDependent(face.holder);
    if (ON_BrepFace* first = copy->Face(0)) {
        first->m_bRev = mode == -1;
    }
}

// Cuts the brep with fences raised along the wire's curves and keeps the first piece. Returns 0
// with the piece in `result`, or 1 with `result` untouched. One direction, the normal at the
// middle face, serves the whole wire, so `halfHeight` has to be large enough for the fences to
// pass through the brep along it.
int TrimBrepByWire(const ON_Brep* brep, const KrxWire* wire, GeometryRef<ON_Brep>& result, double trimTolerance,
                   double joinTolerance, double halfHeight) {
    if (brep == nullptr || wire == nullptr) {
        return 1;
    }
    Krx3DPoint centre;
    Krx3DVector up(0.0, 0.0, 0.0);
    GetRepresentativePointAndDirection(brep, centre, up);
    // For a unit normal and a half height of 5 the fence reaches from 5 below the wire to 5 above
    // it. Extending to both sides lets the fence cross the brep when the wire lies on it.
    const Krx3DVector down = up * -halfHeight;
    const Krx3DVector rise = up * halfHeight;
    // Without a direction (a brep without faces writes none) or a height the
    // fences would be flat ribbons of zero height: no fence can be made, and
    // the host trim is not asked with a cutter that cannot cut.
    const double height = rise.Length();
    if (!(height > 0.0) || !std::isfinite(height)) {
        return 1;
    }

    // One one-face brep per fence; freed when this routine returns.
    std::vector<std::unique_ptr<ON_Brep>> fences;
    for (int i = 0; i < wire->GetCurveCount(); ++i) {
        HevKrRefPtr<KrxCurve> curve;
        wire->GetCurve(curve, i);
        if (!curve) {
            continue;
        }
        HevKrRefPtr<KrxNurbsMonoForm> form;
        // A curve already in the needed form is used directly; other kinds make a detour through a
        // host curve and are fitted back with kFittingTolerance.
        if (curve->GetKind() == KrxCurve::kMonoForm) {
            form = static_cast<KrxNurbsMonoForm*>(curve.Get());
        } else {
            std::unique_ptr<ON_Curve> host(KernelCurveToONCurve(curve.Get()));
            if (host) {
                ONCurveToKernelCurve(host.get(), form, true, nullptr, 0, kFittingTolerance, 0, false);
            }
        }
        if (!form) {
            continue;
        }
        // Two separate copies are moved, so the wire's own curve keeps its control points. Both
        // share the degree and knots of one form, which makes the ruled surface between them run
        // straight along the fence direction.
        KrxNurbsMonoForm lower(*form);
        KrxNurbsMonoForm upper(*form);
        // Control points are counted across all segments but addressed by segment and position.
        // With four per segment, k = 6 means segment 1, position 2. The lower bound of 1 prevents
        // a division by zero.
        const int perForm = std::max(1, form->GetNumberOfControlPoints());
        for (int k = 0; k < form->GetTotalNumberOfControlPoints(); ++k) {
            const int f = k / perForm;
            const int j = k % perForm;
            Krx3DPoint p;
            lower.GetControlPoint(f, j, p);
            lower.SetControlPoint(f, j, p + down);
            upper.GetControlPoint(f, j, p);
            upper.SetControlPoint(f, j, p + rise);
        }
        std::unique_ptr<ON_NurbsCurve> a(KernelCurveToONNurbsCurve(&lower));
        std::unique_ptr<ON_NurbsCurve> b(KernelCurveToONNurbsCurve(&upper));
        if (!a || !b) {
            continue;
        }
        ON_NurbsSurface* ruled = ON_NurbsSurface::CreateRuledSurface(*a, *b);
        if (ruled == nullptr) {
            continue;
        }
        std::unique_ptr<ON_Brep> fence(ON_Brep::New());
        ON_BrepFace* face = fence->NewFace(*ruled);
        // NewFace puts its own copy of the surface into the brep, so the ruled surface still
        // belongs to this routine and is freed here.
        delete ruled;
        if (face != nullptr) {
            fences.push_back(std::move(fence));
        }
    }
    if (fences.empty()) {
        return 1;
    }
    // A single fence cuts as it is. Several are joined first, so that the trim sees one connected
    // cutter; the array lends the fences to the join, and they remain owned by `fences`.
    const ON_Brep* cutter = fences.front().get();
    std::unique_ptr<ON_Brep> joined;
    if (fences.size() > 1) {
        ON_SimpleArray<ON_Brep*> parts;
        for (const auto& fence : fences) {
            parts.Append(fence.get());
        }
        joined.reset(RhinoJoinBreps(parts, joinTolerance));
        if (!joined) {
            return 1;
        }
        cutter = joined.get();
    }
    ON_SimpleArray<ON_Brep*> pieces;
    RhinoBrepTrim(*brep, *cutter, trimTolerance, pieces);
    int code = 1;
    for (int i = 0; i < pieces.Count(); ++i) {
        ON_Brep* piece = pieces[i];
        // The pieces belong to this routine after the trim. The first one passes to the new holder
        // and the others are deleted here; which part comes first is decided by the host's trim.
        if (i == 0 && piece != nullptr) {
            if (result.Get() != piece) {
                result = GeometryRef<ON_Brep>::Owning(piece);
            }
            code = 0;
        } else {
            delete piece;
        }
    }
    return code;
}

int TrimBrepByWireRef(const ON_Brep* brep, const HevKrRefPtr<KrxWire>& wire, GeometryRef<ON_Brep>& result,
                      double trimTolerance, double joinTolerance, double halfHeight) {
    if (!wire) {
        return 1;
    }
    return TrimBrepByWire(brep, wire.Get(), result, trimTolerance, joinTolerance, halfHeight);
}
