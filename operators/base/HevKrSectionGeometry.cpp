/*
 * Cuts breps and meshes with a plane, optionally cuts their mirror images as well, and draws combs
 * along the brep pieces. Control runs from ComputeSectionCurves through ComputeSections, which
 * sections each input, combs each brep piece and last finds the shortest and longest tooth. A comb
 * is a pair of polylines with matching vertices, stored at the same index of two lists, and a
 * tooth joins vertex j of one to vertex j of the other. Teeth show normal curvature, its radius or
 * the distance to a reference mesh. Brep pieces are curves on a surface whose (u, v) polyline
 * supplies the sample points; mesh pieces are single line segments.
 */
#include "operators/base/HevKrSectionGeometry.h"

#include <cmath>
#include <memory>

#include "operators/base/HevKrSTLOperatorSet.h"
#include "operators/base/HevKrSharedGeometry.h"
#include "kernel/queries/KrxSTLModelOperatorProj.h"
#include "operators/base/Sections_Surface.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxCurvatureOnPlanarCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/base/opennurbs_xform.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "topology/HevKrHostGeometry.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"

namespace {

// The brep section's settings of the face tracer.
constexpr double kSampling = 1.0;
constexpr int kMaxLines = 50;
constexpr double kCrossingTolerance = 0.001;
constexpr double kTrimTolerance = 1e-4;
// Mesh segments of this length or shorter are dropped from a section.
constexpr double kShortestMeshSegment = 1e-4;
constexpr double kCurveBrepTolerance = 0.001;

ON_Plane ToPlane(const KrxMatPlane& plane)
{
    // The conversion returns a heap object, which the unique pointer frees after the copy. If
    // there is none, the default plane is used.
    std::unique_ptr<ON_Plane> p(NewONPlaneFromKrxPlane(plane));
    return p ? *p : ON_Plane();
}

ON_3dPoint ToON(const Krx3DPoint& p) { return ON_3dPoint(p[0], p[1], p[2]); }

// The vertices of the 2-D polyline of a curve on a surface, with their parameters;
// false when the piece is not such a curve or has fewer than two.
bool PieceVertices(const ON_Curve* piece, const ON_CurveOnSurface*& cos, ON_SimpleArray<ON_3dPoint>& uv,
                   ON_SimpleArray<double>& t)
{
    // The curve pointer handed out refers to the piece itself, so it is valid only while the piece
    // lives.
    cos = ON_CurveOnSurface::Cast(piece);
    if (cos == nullptr || cos->Curve2d() == nullptr || cos->Surface() == nullptr) return false;
    // IsPolyline answers the number of points, or zero for a curve that is no polyline, so one
    // comparison covers both refusals.
    return cos->Curve2d()->IsPolyline(&uv, &t) >= 2 && uv.Count() >= 2;
}

// The (u, v) direction at vertex i: forward at the first, central inside, backward at
// the last.
void DirectionAt(const ON_SimpleArray<ON_3dPoint>& uv, int i, double& du, double& dv)
{
    // With five vertices, i = 0 uses vertices 0 and 1, i = 2 uses 1 and 3, and i = 4 uses 3 and 4.
    // It needs at least two vertices, which PieceVertices guarantees. The difference is not
    // divided by the parameter step, since callers need a direction and no speed.
    const int n = uv.Count();
    const int a = i == 0 ? 0 : (i == n - 1 ? n - 2 : i - 1);
    const int b = i == 0 ? 1 : (i == n - 1 ? n - 1 : i + 1);
    du = uv[b].x - uv[a].x;
    dv = uv[b].y - uv[a].y;
}

// Tip of one tooth: base + c D, or in radius mode base + (1/c) D when c is above the
// threshold, else the base itself.
ON_3dPoint Tip(const ON_3dPoint& B, const ON_3dVector& D, double c, bool radiusMode, double threshold)
{
    if (!radiusMode) return B + c * D;
    // A curvature of 0.5 gives a tooth of length 2. The threshold keeps the division finite and
    // limits the length: with 1e-6 no tooth reaches past 1e6. A negative curvature falls below it
    // too and leaves the tip on the base.
    const double r = c > threshold ? 1.0 / c : 0.0;
    return B + r * D;
}

// The comb direction: from B towards the plane's foot of B + 10000 * away.
ON_3dVector CombDirection(const ON_Plane& plane, const ON_3dPoint& B, const ON_3dVector& away)
{
    // B must lie in the plane, otherwise its offset would enter the direction. For the plane z =
    // 0, B at the origin and away = (0.6, 0, 0.8), the far point (6000, 0, 8000) has its foot at
    // (6000, 0, 0), which gives (1, 0, 0).
    ON_3dVector D = plane.ClosestPointTo(B + 10000.0 * away) - B;
    // Happens when away stands perpendicular to the plane. The zero vector then puts the tip on
    // the base, whatever the curvature.
    if (!D.Unitize()) return ON_3dVector(0, 0, 0);
    return D;
}

void AddPair(SharedPolylineList& list1, SharedPolylineList& list2, const ON_PolylineCurve& a,
             const ON_PolylineCurve& b)
{
    // Both lists grow together, because ComputeSections later pairs them by index.
    list1.push_back(MakeSharedPolylineCurveCopy(a));
    list2.push_back(MakeSharedPolylineCurveCopy(b));
}

// The projection onto one reference mesh, made on first use and kept for
// every piece of the run.
class SectionMeshReference {
public:
    // The mesh is not owned and must outlive this object.
    explicit SectionMeshReference(const ON_Mesh* mesh) : m_mesh(mesh) {}
    const ON_Mesh* Mesh() const { return m_mesh; }
    KrxSTLModelOperatorProj* Projection()
    {
        if (!m_tried && m_mesh != nullptr && m_mesh->FaceCount() > 0) {
            // Set before the build, so that a mesh whose search cannot be built is not tried again
            // for each further piece; the answer then stays null.
            m_tried = true;
            m_model = MakeSTLModelFromMesh(*m_mesh);
            if (m_model->BuildProjectionSearch()) {
                m_projection = std::make_unique<KrxSTLModelOperatorProj>();
                m_projection->Prepare(m_model.Get());
            }
        }
        return m_projection.get();
    }

private:
    const ON_Mesh* m_mesh;
    bool m_tried = false;
    // Keeps the model alive for the projection, which was prepared with a plain pointer to it.
    // Being declared first, it is destroyed after the projection.
    HevKrRefPtr<KrxSTLModel> m_model;
    std::unique_ptr<KrxSTLModelOperatorProj> m_projection;
};

// Declared ahead because CombPiece calls it and its body stands further down in the same unnamed
// namespace.
GeometryRef<ON_PolylineCurve> NormalCurvatureComb(const ON_Curve* piece, const ON_Plane& plane, bool radiusMode,
                                                  bool turned, GeometryRef<ON_PolylineCurve>& base,
                                                  SectionCombMiss::Reason* reason);

// Combs one piece and adds the pair to the lists, or tells why there is none. The lists stay
// unchanged unless both polylines were made.
SectionCombMiss::Reason CombPiece(const ON_Curve* piece, const ON_Plane& plane, int combKind,
                                  SectionMeshReference& referenceMesh, bool mirrored, SharedPolylineList& list1,
                                  SharedPolylineList& list2)
{
    if (combKind == kSectionCombCurvature || combKind == kSectionCombRadius) {
        GeometryRef<ON_PolylineCurve> base;
        const bool radius = combKind == kSectionCombRadius;
        SectionCombMiss::Reason reason = SectionCombMiss::kCombed;
        // A mirrored piece lies on the mirrored copy of its surface, whose
        // normal the mirror has turned to the other side: combed with the
        // normal curvature against that turned normal, it carries the mirror
        // image of its original's comb, in radius mode too.
        GeometryRef<ON_PolylineCurve> tip = NormalCurvatureComb(piece, plane, radius, mirrored, base, &reason);
        if (tip && base) {
            AddPair(list1, list2, *base, *tip);
            return SectionCombMiss::kCombed;
        }
        // If no cause was recorded although a polyline is absent, the piece is reported as having
        // too few points, so a failure never comes back as kCombed.
        return reason != SectionCombMiss::kCombed ? reason : SectionCombMiss::kTooFewPoints;
    }
    if (combKind == kSectionCombMeshDistance && referenceMesh.Mesh() != nullptr) {
        GeometryRef<ON_PolylineCurve> a, b;
        // Null when the reference has no faces or its search could not be built; that is reported
        // as no hit.
        KrxSTLModelOperatorProj* projection = referenceMesh.Projection();
        if (projection != nullptr && SectionMeshDistance(piece, plane, *referenceMesh.Mesh(), *projection, a, b) &&
            a && b) {
            AddPair(list1, list2, *a, *b);
            return SectionCombMiss::kCombed;
        }
        return SectionCombMiss::kNoMeshHit;
    }
    // Reached for a kind not handled above and for mesh distance without a reference mesh. Nothing
    // is drawn, and the caller records no miss.
    return SectionCombMiss::kCombed;
}

}  // namespace

namespace {

// The kernel's curvature on planar curves of one surface, made once for all
// the vertices of a piece. The kernel evaluates rational nets as such.
class SectionCurvatureEvaluator {
public:
    explicit SectionCurvatureEvaluator(const ON_Surface& surface)
    {
        ON_NurbsSurface nurbs;
        // Leaves both members empty, which HasForm reports and At answers with false.
        if (surface.NurbsSurface(&nurbs) == nullptr) return;
        m_kernel = HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(&nurbs));
        if (m_kernel) m_curvature = HevKrMakeRef<KrxCurvatureOnPlanarCurve>(m_kernel.Get());
    }
    bool HasForm() const { return static_cast<bool>(m_curvature); }
    bool At(double u, double v, double du, double dv, double& curvature, ON_3dVector& normal) const
    {
        // The comparison is negated so that a direction containing NaN is refused along with a
        // zero one.
        if (!m_curvature || !(std::fabs(du) + std::fabs(dv) > 0.0)) return false;
        const double uv[2] = {u, v};
        m_curvature->SetPointAndDirection(uv, true, true, du, dv);
        double n[3];
        m_curvature->GetNormal(n);
        const ON_3dVector N(n[0], n[1], n[2]);
        const double c = m_curvature->GetCurvature();
        // Curvature and normal are accepted together or not at all: a normal of length 0.999 is
        // refused even if the curvature is finite. The outputs are written only after this test.
        if (!std::isfinite(c) || !std::isfinite(N.x) || !std::isfinite(N.y) || !std::isfinite(N.z) ||
            std::fabs(N.Length() - 1.0) > 1e-6)
            return false;
        curvature = c;
        normal = N;
        return true;
    }

private:
    HevKrRefPtr<KrxNurbsDiPar> m_kernel;
    HevKrRefPtr<KrxCurvatureOnPlanarCurve> m_curvature;
};

}  // namespace

bool SectionNormalCurvature(const ON_Surface& surface, double u, double v, double du, double dv, double& curvature,
                            ON_3dVector& normal)
{
    // Converts the surface again on each call. For many points on one surface it is cheaper to
    // keep one evaluator, as NormalCurvatureComb does.
    return SectionCurvatureEvaluator(surface).At(u, v, du, dv, curvature, normal);
}

std::vector<GeometryRef<ON_CurveOnSurface>> SectionBrepByPlane(const GeometryRef<ON_Brep>& brep,
                                                               const ON_Plane& plane)
{
    std::vector<GeometryRef<ON_CurveOnSurface>> pieces;
    // The box test spares tracing every face of a brep that the plane does not reach.
    if (!brep || !PlaneCutsGeometryBox(brep.object, plane)) return pieces;
    for (int fi = 0; fi < brep->FaceCount(); ++fi) {
        ON_BrepFace* face = brep->Face(fi);
        if (face == nullptr) continue;
        Sections_Surface tracer;
        // The face belongs to the brep, so it is shared with the brep as its holder and cannot
        // outlive its owner.
        tracer.SetFace(GeometryRef<ON_Surface>::Share(face, brep));
        tracer.SetPlane(plane);
        tracer.SetSampling(kSampling, kMaxLines);
        tracer.SetTolerances(kCrossingTolerance, kTrimTolerance);
        // A face whose tracing fails adds nothing, and the remaining faces are still cut.
        if (!tracer.Compute(false)) continue;
        for (const GeometryRef<ON_CurveOnSurface>& c : tracer.GetCurves()) pieces.push_back(c);
    }
    return pieces;
}

std::vector<GeometryRef<ON_LineCurve>> IntersectMeshWithPlane(const ON_Mesh* mesh, const ON_Plane& plane)
{
    std::vector<GeometryRef<ON_LineCurve>> lines;
    if (mesh == nullptr) return lines;
    ON_SimpleArray<ON_Line> segments;
    const ON_3dVector n = plane.Normal();
    // The constant term makes the equation zero on the plane: normal (0, 0, 1) and origin (0, 0,
    // 5) give z - 5 = 0.
    const ON_PlaneEquation e(n.x, n.y, n.z, -(n.x * plane.origin.x + n.y * plane.origin.y + n.z * plane.origin.z));
    if (!mesh->IntersectPlane(e, segments)) return lines;
    for (int i = 0; i < segments.Count(); ++i) {
        GeometryRef<ON_LineCurve> line = MakeSharedLineCurve(segments[i]);
        double length = 0.0;
        // A segment whose length cannot be measured is dropped like one that is too short. The
        // segments are not joined, so a mesh section is a list of separate lines.
        if (line && line->GetLength(&length, 1e-8) && length > kShortestMeshSegment) lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<GeometryRef<ON_LineCurve>> SectionMeshByPlane(const ON_Mesh* mesh, const ON_Plane& plane)
{
    // Adds the box test to the plain intersection, so a mesh away from the plane costs no pass
    // over its faces.
    if (mesh == nullptr || !PlaneCutsGeometryBox(mesh, plane)) return {};
    return IntersectMeshWithPlane(mesh, plane);
}

GeometryRef<ON_PolylineCurve> SectionCurvatureComb(const ON_Curve* piece, const ON_Plane& plane, bool radiusMode,
                                                   GeometryRef<ON_PolylineCurve>& base,
                                                   SectionCombMiss::Reason* reason)
{
    // The piece lies on its original surface, so the normal is taken as it stands.
    return NormalCurvatureComb(piece, plane, radiusMode, false, base, reason);
}

namespace {

// The comb of the surface's normal curvature along the piece; with `turned`
// the normal and the curvature are taken to the other side.
GeometryRef<ON_PolylineCurve> NormalCurvatureComb(const ON_Curve* piece, const ON_Plane& plane, bool radiusMode,
                                                  bool turned, GeometryRef<ON_PolylineCurve>& base,
                                                  SectionCombMiss::Reason* reason)
{
    // Records the cause if the caller wants one and returns an empty curve. The base is assigned
    // only at the end, so a miss leaves it untouched.
    const auto miss = [reason](SectionCombMiss::Reason why) {
        if (reason != nullptr) *reason = why;
        return GeometryRef<ON_PolylineCurve>();
    };
    const ON_CurveOnSurface* cos = nullptr;
    ON_SimpleArray<ON_3dPoint> uv;
    ON_SimpleArray<double> t;
    if (!PieceVertices(piece, cos, uv, t)) return miss(SectionCombMiss::kTooFewPoints);
    if (cos->Surface()->HasNurbForm() == 0) return miss(SectionCombMiss::kNoNurbsForm);
    const ON_Surface& srf = *cos->Surface();
    // One evaluator serves all vertices, so the surface is converted to its kernel form once per
    // piece.
    const SectionCurvatureEvaluator curvature(srf);
    if (!curvature.HasForm()) return miss(SectionCombMiss::kNoNurbsForm);
    ON_3dPointArray bases(uv.Count()), tips(uv.Count());
    for (int i = 0; i < uv.Count(); ++i) {
        double du, dv, c = 0.0;
        DirectionAt(uv, i, du, dv);
        ON_3dVector N;
        // One vertex without a usable normal gives up the whole comb, because the polylines must
        // keep one point per vertex.
        if (!curvature.At(uv[i].x, uv[i].y, du, dv, c, N)) return miss(SectionCombMiss::kNoNormal);
        if (turned) {
            // In curvature mode the two sign changes cancel in c times D. In radius mode the sign
            // decides whether a tooth is drawn: -0.5 against the turned normal becomes 0.5 and
            // gives length 2, where -0.5 would leave the tip on the base.
            c = -c;
            N = -N;
        }
        // The base is moved into the section plane, as a traced vertex may lie slightly off it and
        // CombDirection expects a point in the plane.
        const ON_3dPoint B = plane.ClosestPointTo(srf.PointAt(uv[i].x, uv[i].y));
        // A positive curvature therefore draws its tooth on the side away from the normal, a
        // negative one on the normal's side.
        const ON_3dVector D = CombDirection(plane, B, -N);
        bases.Append(B);
        tips.Append(Tip(B, D, c, radiusMode, 1e-6));
    }
    base = MakeSharedPolylineCurve(bases);
    return MakeSharedPolylineCurve(tips);
}

}  // namespace

// Combs with the curvature of the section curve itself instead of the surface's normal curvature.
// That value is a vector length and never negative, so the side comes from the curvature vector
// alone. A derivative that cannot be evaluated at any vertex ends the comb with an empty result.
GeometryRef<ON_PolylineCurve> SectionCurvatureCombByCurve(const ON_Curve* piece, const ON_Plane& plane,
                                                          bool radiusMode, GeometryRef<ON_PolylineCurve>& base)
{
    const ON_CurveOnSurface* cos = nullptr;
    ON_SimpleArray<ON_3dPoint> uv;
    ON_SimpleArray<double> t;
    if (!PieceVertices(piece, cos, uv, t)) return {};
    ON_3dPointArray bases(uv.Count()), tips(uv.Count());
    for (int i = 0; i < uv.Count(); ++i) {
        // The curve on the surface through its (u, v) curve, whatever 3-D polyline it
        // carries: C' = Su u' + Sv v', C'' = Suu u'^2 + 2 Suv u' v' + Svv v'^2 + Su u'' + Sv v''.
        ON_3dPoint q, P;
        ON_3dVector q1, q2, Su, Sv, Suu, Suv, Svv;
        // At a corner of the polyline the derivatives are taken from the segment after it; the
        // last vertex has none after it and uses the one before.
        const int side = i == uv.Count() - 1 ? -1 : 1;
        if (!cos->Curve2d()->Ev2Der(t[i], q, q1, q2, side)) return {};
        if (!cos->Surface()->Ev2Der(q.x, q.y, P, Su, Sv, Suu, Suv, Svv)) return {};
        const ON_3dVector d1 = q1.x * Su + q1.y * Sv;
        const ON_3dVector d2 = (q1.x * q1.x) * Suu + (2.0 * q1.x * q1.y) * Suv + (q1.y * q1.y) * Svv + q2.x * Su + q2.y * Sv;
        // Curvature vector: the part of the second derivative across the tangent over |d1|^2.
        const double l2 = d1 * d1;
        // A point where the curve stands still has no tangent to divide by. NaN fails the
        // comparison too.
        if (!(l2 > 0.0)) return {};
        // For d1 = (2, 0, 0) and d2 = (1, 4, 0), l2 is 4 and the part along the tangent is (1, 0,
        // 0). What remains is (0, 4, 0) / 4 = (0, 1, 0), a curvature of 1.
        const ON_3dVector K = (d2 - ((d2 * d1) / l2) * d1) / l2;
        const double c = K.Length();
        const ON_3dPoint B = plane.ClosestPointTo(P);
        // The curvature vector points to the centre of curvature, so the teeth stand on the outer
        // side. On a straight stretch it is zero and the tip falls on the base.
        const ON_3dVector D = CombDirection(plane, B, -K);
        bases.Append(B);
        // The threshold is larger than in NormalCurvatureComb: a radius of 10000 or more is drawn
        // as no tooth.
        tips.Append(Tip(B, D, c, radiusMode, 1e-4));
    }
    base = MakeSharedPolylineCurve(bases);
    return MakeSharedPolylineCurve(tips);
}

// For a single piece. It builds the mesh model and its search for this one call; a run over many
// pieces uses the overload with a prepared projection.
bool SectionMeshDistance(const ON_Curve* piece, const ON_Plane& plane, const ON_Mesh& mesh,
                         GeometryRef<ON_PolylineCurve>& a, GeometryRef<ON_PolylineCurve>& b)
{
    if (mesh.FaceCount() == 0) return false;
    HevKrRefPtr<KrxSTLModel> model = MakeSTLModelFromMesh(mesh);
    if (!model->BuildProjectionSearch()) return false;
    KrxSTLModelOperatorProj projection;
    projection.Prepare(model.Get());
    return SectionMeshDistance(piece, plane, mesh, projection, a, b);
}

bool SectionMeshDistance(const ON_Curve* piece, const ON_Plane& plane, const ON_Mesh& mesh,
                         KrxSTLModelOperatorProj& projection, GeometryRef<ON_PolylineCurve>& a,
                         GeometryRef<ON_PolylineCurve>& b)
{
    const ON_CurveOnSurface* cos = nullptr;
    ON_SimpleArray<ON_3dPoint> uv;
    ON_SimpleArray<double> t;
    if (mesh.FaceCount() == 0 || !PieceVertices(piece, cos, uv, t)) return false;
    // Hits count only within a tenth of the mesh's box diagonal. A box of 30 by 40 by 0 has a
    // diagonal of 50, so a hit at distance 5 or more is ignored.
    const double L = 0.1 * mesh.BoundingBox().Diagonal().Length();
    ON_3dPointArray hits, points;
    for (int i = 0; i < uv.Count(); ++i) {
        const ON_Surface& srf = *cos->Surface();
        const ON_3dPoint P = srf.PointAt(uv[i].x, uv[i].y);
        // The search line follows the part of the surface normal that lies in the section plane,
        // so that the teeth stay in the drawing of the section.
        ON_3dVector N = DirectionInPlane(srf.NormalAt(uv[i].x, uv[i].y), plane);
        // No direction is left when the normal is perpendicular to the section plane; the vertex
        // is skipped.
        if (!N.Unitize()) continue;
        // The hit nearest to P of the whole line, on either side of P.
        Krx3DPoint H;
        double best = 0.0;
        if (!projection.ProjectAlong(H, best, Krx3DPoint(P.x, P.y, P.z), Krx3DVector(N.x, N.y, N.z))) continue;
        // Hit and surface point are added together, which keeps the two polylines in step when
        // vertices are skipped. The curves then run straight across the skipped stretch.
        if (best < L) {
            hits.Append(ON_3dPoint(H[0], H[1], H[2]));
            points.Append(P);
        }
    }
    // A polyline needs two points; with fewer, both outputs stay as they were.
    if (hits.Count() < 2) return false;
    a = MakeSharedPolylineCurve(hits);
    b = MakeSharedPolylineCurve(points);
    return true;
}

// Adds to the lists it is given without clearing them, so a caller wanting one section alone
// passes empty ones. Each piece gets one flag in the same order, 0 from a brep and 1 from a mesh.
// For each input the pieces of the original come before those of its mirror image.
void ComputeSections(const HevKrTopObjectList& inputs, const KrxMatPlane& sectionPlane,
                     std::vector<unsigned char>& meshFlags, bool combOn, int combKind,
                     const HevKrTopObject* referenceMesh, bool mirrorOn, const KrxMatPlane& mirrorPlane,
                     SharedPieceList& pieces, SharedPolylineList& combList1, SharedPolylineList& combList2,
                     CombExtremes& extremes, std::vector<SectionCombMiss>* misses)
{
    const auto note = [misses](const ON_Curve* piece, SectionCombMiss::Reason reason) {
        // Pieces that were combed, or that needed no comb, leave no entry.
        if (misses == nullptr || reason == SectionCombMiss::kCombed || piece == nullptr) return;
        SectionCombMiss miss;
        miss.reason = reason;
        miss.start = piece->PointAtStart();
        miss.end = piece->PointAtEnd();
        misses->push_back(miss);
    };
    // A plane without a normal (zero or not finite axes) cuts nothing.
    Krx3DVector normal;
    sectionPlane.GetNormal(normal);
    const double length = normal.Length();
    // The negated comparison also catches NaN. Returning here leaves all outputs untouched.
    if (!(length > 1e-12) || !std::isfinite(length)) return;
    const ON_Plane plane = ToPlane(sectionPlane);
    GeometryRef<ON_Mesh> reference;
    // The reference is looked up for the distance comb alone; the other kinds work without it.
    if (combKind == kSectionCombMeshDistance && referenceMesh != nullptr)
        reference = CastSharedToMesh(GetONObjectOf(referenceMesh));
    ON_Xform mirror;
    GeometryRef<ON_Mesh> mirroredReference;
    if (mirrorOn) {
        Krx3DPoint o;
        Krx3DVector n;
        mirrorPlane.GetOrigin(o);
        mirrorPlane.GetNormal(n);
        // A mirror plane without a normal mirrors nothing.
        if (!(n.Length() > 1e-12) || !std::isfinite(n.Length())) mirrorOn = false;
        mirror = ON_Xform::MirrorTransformation(ToON(o), ON_3dVector(n[0], n[1], n[2]));
        if (reference) {
            // The mirror is applied to a copy, so the caller's reference mesh stays where it is.
            mirroredReference = MakeSharedMeshCopy(*reference);
            mirroredReference->Transform(mirror);
        }
    }
    // Both stand outside the loop so that each search is built at most once for all inputs, and
    // not at all if no piece asks for it. They point to the two meshes held above, which outlive
    // them.
    SectionMeshReference referenceProjection(reference.object);
    SectionMeshReference mirroredProjection(mirroredReference.object);
    for (const HevKrRefPtr<HevKrTopObject>& input : inputs) {
        if (!input) continue;
        const GeometryRef<ON_Object> object = GetONObjectOf(input.Get());
        if (!object) continue;
        const GeometryRef<ON_Brep> brep = CastSharedToBrep(object);
        const GeometryRef<ON_Mesh> mesh = CastSharedToMesh(object);
        if (brep) {
            for (GeometryRef<ON_CurveOnSurface>& piece : SectionBrepByPlane(brep, plane)) {
                // The comb has to be made before the piece is moved into the list below.
                if (combOn) {
                    note(piece.object,
                         CombPiece(piece.object, plane, combKind, referenceProjection, false, combList1, combList2));
                }
                pieces.push_back(GeometryRef<ON_Curve>(std::move(piece)));
                meshFlags.push_back(0);
            }
        } else if (mesh) {
            for (GeometryRef<ON_LineCurve>& line : SectionMeshByPlane(mesh.object, plane)) {
                pieces.push_back(GeometryRef<ON_Curve>(std::move(line)));
                meshFlags.push_back(1);
            }
        }
        // The geometry is mirrored and cut again with the same section plane; mirroring the
        // finished pieces would move them out of that plane unless the two planes suit each other.
        if (!mirrorOn) continue;
        if (brep) {
            const GeometryRef<ON_Brep> copy = GeometryRef<ON_Brep>::Owning(new ON_Brep(*brep));
            // If the copy cannot be transformed, this input goes without a mirror image, while its
            // own section stays.
            if (!copy->Transform(mirror)) continue;
            for (GeometryRef<ON_CurveOnSurface>& piece : SectionBrepByPlane(copy, plane)) {
                if (combOn) {
                    // The mirrored piece is measured against the mirrored reference, so both sides
                    // of the distance have moved together.
                    note(piece.object,
                         CombPiece(piece.object, plane, combKind, mirroredProjection, true, combList1, combList2));
                }
                const ON_Curve* c3 = piece->Curve3d();
                // The 3-D polyline of the piece, kept alive by the piece's holder.
                pieces.push_back(c3 != nullptr ? GeometryRef<ON_Curve>::Share(const_cast<ON_Curve*>(c3), piece)
                                               : GeometryRef<ON_Curve>(std::move(piece)));
                meshFlags.push_back(0);
            }
        } else if (mesh) {
            // A local copy is enough, as the lines are built from the segments' end points and do
            // not refer to the mesh.
            ON_Mesh copy(*mesh);
            if (!copy.Transform(mirror)) continue;
            for (GeometryRef<ON_LineCurve>& line : SectionMeshByPlane(&copy, plane)) {
                pieces.push_back(GeometryRef<ON_Curve>(std::move(line)));
                meshFlags.push_back(1);
            }
        }
    }
    // Without combs the extremes keep the values the caller gave them.
    if (!combOn || combList1.empty()) return;
    // The starting values are the wrong way round on purpose: a first tooth of length 2 replaces
    // both. If no tooth is found, the minimum stays above the maximum.
    extremes.minimum = 999999.9;
    extremes.maximum = -999999.9;
    for (size_t i = 0; i < combList1.size() && i < combList2.size(); ++i) {
        if (!combList1[i] || !combList2[i]) continue;
        ON_SimpleArray<ON_3dPoint> p1, p2;
        combList1[i]->IsPolyline(&p1);
        combList2[i]->IsPolyline(&p2);
        for (int j = 0; j < p1.Count() && j < p2.Count(); ++j) {
            // The tooth length is the size of the curvature, the radius or the mesh distance,
            // depending on the kind; it carries no sign.
            const double d = p1[j].DistanceTo(p2[j]);
            // Strict comparison, so among teeth of equal length the first one keeps its place.
            if (d > extremes.maximum) {
                extremes.maximum = d;
                // The place is taken from the first list. For the curvature kinds that is the base
                // on the section, for the mesh distance the hit on the reference mesh.
                extremes.maxX = p1[j].x;
                extremes.maxY = p1[j].y;
                extremes.maxZ = p1[j].z;
            }
            if (d < extremes.minimum) {
                extremes.minimum = d;
                extremes.minX = p1[j].x;
                extremes.minY = p1[j].y;
                extremes.minZ = p1[j].z;
            }
        }
    }
}

// Runs ComputeSections and wraps its curves into bodies. The comb lists and the flags are added
// to, while the section bodies are returned.
HevKrTopObjectList ComputeSectionCurves(const HevKrTopObjectList& inputs, const KrxMatPlane& sectionPlane,
                                        std::vector<unsigned char>& meshFlags, bool combOn, int combKind,
                                        const HevKrTopObject* referenceMesh, bool mirrorOn,
                                        const KrxMatPlane& mirrorPlane, HevKrTopObjectList& combList1,
                                        HevKrTopObjectList& combList2, CombExtremes& extremes,
                                        std::vector<SectionCombMiss>* misses)
{
    SharedPieceList pieces;
    SharedPolylineList list1, list2;
    ComputeSections(inputs, sectionPlane, meshFlags, combOn, combKind, referenceMesh, mirrorOn, mirrorPlane, pieces,
                    list1, list2, extremes, misses);
    HevKrTopObjectList result;
    for (const GeometryRef<ON_Curve>& piece : pieces) {
        if (!piece) continue;
        HevKrRefPtr<HevKrTopBody> body = MakeBodyFromObject(GeometryRef<ON_Object>(piece));
        // A piece from which no body can be made is left out of the result.
        if (body) result.push_back(body);
    }
    // The combs are passed on only when the two lists pair up, since a curve without its partner
    // describes no teeth.
    if (combOn && !list1.empty() && list1.size() == list2.size()) {
        for (size_t i = 0; i < list1.size(); ++i) {
            if (!list1[i] || !list2[i]) continue;
            HevKrRefPtr<HevKrTopBody> b1 = MakeBodyFromObject(GeometryRef<ON_Object>(list1[i]));
            HevKrRefPtr<HevKrTopBody> b2 = MakeBodyFromObject(GeometryRef<ON_Object>(list2[i]));
            if (b1) combList1.push_back(b1);
            if (b2) combList2.push_back(b2);
        }
    }
    if (meshFlags.size() < result.size()) meshFlags.resize(result.size(), 0);
    return result;
}

bool IntersectCurveBodyWithBrep(const HevKrTopObject* curveBody, const HevKrTopObject* brepBody, Krx3DPoint& point)
{
    if (curveBody == nullptr || brepBody == nullptr) return false;
    const GeometryRef<ON_Curve> curve = CastSharedToCurve(GetONObjectOf(curveBody));
    const GeometryRef<ON_Brep> brep = CastSharedToBrep(GetONObjectOf(brepBody));
    // An input that holds no curve or no brep, in its respective place, answers false and leaves
    // the point untouched.
    if (!curve || !brep) return false;
    std::vector<GeometryRef<ON_Curve>> overlaps;
    ON_3dPointArray points;
    if (!IntersectCurveWithBrep(curve.object, brep.object, kCurveBrepTolerance, overlaps, points)) return false;
    // Single crossing points take precedence over overlaps. The first one reported is used, which
    // need not be the one nearest to the curve's start.
    if (points.Count() > 0) {
        point = Krx3DPoint(points[0].x, points[0].y, points[0].z);
        return true;
    }
    if (!overlaps.empty() && overlaps[0]) {
        // When the curve runs along the brep there may be no single point, so the start of the
        // first overlap stands for it.
        const ON_3dPoint p = overlaps[0]->PointAt(overlaps[0]->Domain()[0]);
        point = Krx3DPoint(p.x, p.y, p.z);
        return true;
    }
    return false;
}

// Gives the reflection in a plane, or false with the transformation unchanged. It tests the normal
// as ComputeSections does and the origin as well, because a NaN in either would spread into the
// whole matrix.
bool MirrorOfPlane(const KrxMatPlane& plane, ON_Xform& mirror) {
    Krx3DPoint origin;
    Krx3DVector normal;
    plane.GetOrigin(origin);
    plane.GetNormal(normal);
    const double length = normal.Length();
    if (!(length > 1e-12) || !std::isfinite(length) || !std::isfinite(origin[0]) || !std::isfinite(origin[1]) ||
        !std::isfinite(origin[2])) {
        return false;
    }
    // For the plane z = 5 with normal (0, 0, 1), the point (1, 2, 7) goes to (1, 2, 3), and points
    // in the plane stay in place.
    mirror = ON_Xform::MirrorTransformation(ON_3dPoint(origin[0], origin[1], origin[2]),
                                            ON_3dVector(normal[0], normal[1], normal[2]));
    return true;
}
