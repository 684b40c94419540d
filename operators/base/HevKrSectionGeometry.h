// Where a plane cuts bodies and meshes: section pieces as host curves turned into
// topology bodies, optionally with the sections of a mirrored copy, one comb per piece
// (curvature, radius of curvature, or distance to a reference mesh) and the smallest
// and largest comb value. Also the first point where a curve body meets a brep body.
//
// A brep face gives an ON_CurveOnSurface (2-D polyline in the face's (u, v), 3-D
// polyline in the plane, a proxy of the face; Sections_Surface), a mesh one
// ON_LineCurve per cut triangle.
#pragma once

class KrxSTLModelOperatorProj;

#include <vector>

#include "operators/base/HevKrSectionServices.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_plane.h"
#include "topology/HevKrONObjectHolder.h"

class HevKrTopBody;
class KrxMatPlane;
class ON_Brep;
class ON_Curve;
class ON_CurveOnSurface;
class ON_LineCurve;
class ON_Mesh;
class ON_PolylineCurve;
class ON_Surface;
class ON_Xform;
class Krx3DPoint;

// The smallest and largest comb value (the distance between the two points of equal
// index of a comb pair) with the list-1 point where each occurs.
struct CombExtremes {
    double minimum = 0.0;
    double minX = 0.0, minY = 0.0, minZ = 0.0;
    double maximum = 0.0;
    double maxX = 0.0, maxY = 0.0, maxZ = 0.0;
};

// Comb kinds.
enum SectionCombKind { kSectionCombCurvature = 0, kSectionCombRadius = 1, kSectionCombMeshDistance = 2 };

using SharedPieceList = std::vector<GeometryRef<ON_Curve>>;
using SharedPolylineList = std::vector<GeometryRef<ON_PolylineCurve>>;

// A section piece that got no comb, and why: where it runs (its end points)
// and the reason.
struct SectionCombMiss {
    enum Reason {
        kCombed = 0,
        // The face's surface has no NURBS form to measure the curvature on.
        kNoNurbsForm,
        // The surface has no normal at a point of the piece (a pole, a
        // collapsed edge).
        kNoNormal,
        // The piece has fewer than two points.
        kTooFewPoints,
        // No point of the piece meets the reference mesh.
        kNoMeshHit,
    };
    Reason reason = kCombed;
    ON_3dPoint start, end;
};

// The entry: a new list of bodies, one per section piece, in the order of the pieces
// (for each input its own pieces, then its mirrored ones). meshFlags gets a 1 per
// piece from a mesh, else 0, and is padded with 0 up to the result count. With combs
// on, comb pairs are appended as bodies to combList1 and combList2 and the extremes
// written (untouched when no pair results).
HevKrTopObjectList ComputeSectionCurves(const HevKrTopObjectList& inputs, const KrxMatPlane& sectionPlane,
                                        std::vector<unsigned char>& meshFlags, bool combOn, int combKind,
                                        const HevKrTopObject* referenceMesh, bool mirrorOn,
                                        const KrxMatPlane& mirrorPlane, HevKrTopObjectList& combList1,
                                        HevKrTopObjectList& combList2, CombExtremes& extremes,
                                        std::vector<SectionCombMiss>* misses = nullptr);

// The same, handing out the shared pieces and comb polylines themselves.
void ComputeSections(const HevKrTopObjectList& inputs, const KrxMatPlane& sectionPlane,
                     std::vector<unsigned char>& meshFlags, bool combOn, int combKind,
                     const HevKrTopObject* referenceMesh, bool mirrorOn, const KrxMatPlane& mirrorPlane,
                     SharedPieceList& pieces, SharedPolylineList& combList1, SharedPolylineList& combList2,
                     CombExtremes& extremes, std::vector<SectionCombMiss>* misses = nullptr);

// The pieces of every face of the brep in face order (none when the plane misses the
// brep's box). Pieces are never joined across faces.
std::vector<GeometryRef<ON_CurveOnSurface>> SectionBrepByPlane(const GeometryRef<ON_Brep>& brep,
                                                               const ON_Plane& plane);
// One line per cut triangle; nothing when the plane misses the mesh's box.
std::vector<GeometryRef<ON_LineCurve>> SectionMeshByPlane(const ON_Mesh* mesh, const ON_Plane& plane);
// The same without the box test; segments of length 1e-4 or less are dropped.
std::vector<GeometryRef<ON_LineCurve>> IntersectMeshWithPlane(const ON_Mesh* mesh, const ON_Plane& plane);

// The curvature comb of a piece (one tooth per vertex of its 2-D polyline): the tip
// polyline, with the base polyline written to base; empty when the piece cannot be
// combed, with the reason in `reason` when given. The surface's normal curvature
// along the section comes from SectionNormalCurvature, rational surfaces included.
GeometryRef<ON_PolylineCurve> SectionCurvatureComb(const ON_Curve* piece, const ON_Plane& plane, bool radiusMode,
                                                   GeometryRef<ON_PolylineCurve>& base,
                                                   SectionCombMiss::Reason* reason = nullptr);
// The same from the curvature vector of the curve on the surface itself.
GeometryRef<ON_PolylineCurve> SectionCurvatureCombByCurve(const ON_Curve* piece, const ON_Plane& plane,
                                                          bool radiusMode, GeometryRef<ON_PolylineCurve>& base);
// The mesh points (a) and section points (b) where the surface normals, turned into
// the plane, meet the mesh; false with fewer than two.
bool SectionMeshDistance(const ON_Curve* piece, const ON_Plane& plane, const ON_Mesh& mesh,
                         GeometryRef<ON_PolylineCurve>& a, GeometryRef<ON_PolylineCurve>& b);
// The same through a projection operator prepared with the kernel mesh of
// `mesh` (the hits come from the operator, the limit from the host mesh's box).
bool SectionMeshDistance(const ON_Curve* piece, const ON_Plane& plane, const ON_Mesh& mesh,
                         KrxSTLModelOperatorProj& projection, GeometryRef<ON_PolylineCurve>& a,
                         GeometryRef<ON_PolylineCurve>& b);
// The first point where the curve of the first body meets the faces of the brep of the
// second; false when either is not such a body or nothing is found.
bool IntersectCurveBodyWithBrep(const HevKrTopObject* curveBody, const HevKrTopObject* brepBody, Krx3DPoint& point);

// The signed normal curvature of the surface at (u, v) along the (u, v) direction
// (du, dv), and its unit normal: the kernel's curvature on planar curves on the
// surface's kernel form (direction form, both side flags set; a rational net as
// such). False for a surface without a NURBS form, a zero direction or a
// degenerate point.
bool SectionNormalCurvature(const ON_Surface& surface, double u, double v, double du, double dv, double& curvature,
                            ON_3dVector& normal);

// The mirror transformation at the plane; false, mirror untouched, for a
// plane without a normal or with a non-finite origin (such a plane mirrors
// nothing).
bool MirrorOfPlane(const KrxMatPlane& plane, ON_Xform& mirror);
