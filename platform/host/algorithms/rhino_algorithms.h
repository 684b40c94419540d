// Stands in for the host SDK: the heavy geometry operations on breps, curves and
// meshes (split, trim, join, offset, intersect, merge, project, retrim) and the
// tessellation of a brep into render meshes.
//
// Conventions chosen by this stand-in:
// - No operation modifies or deletes its inputs (the brep-into-brep join changes
//   only its target, and only on success). In particular the array forms of
//   RhinoJoinBreps never consume or remove the breps they are given.
// - Every object handed out (pieces, curves, joined, offset and retrimmed breps,
//   meshes) is new, made with new, and belongs to the caller. Output arrays get
//   the new objects appended; what they held before is left alone.
// - Split, trim, join, the two intersections, the tessellation, the offset, the
//   projections of curves and points onto breps and the retrim are computed by
//   OpenCASCADE on the breps converted at the border (platform/host/algorithms/src,
//   the last four in src/zh_border_ops2.h), on every call. RhinoMergeCurves chains
//   the curves itself (rhino_merge_curves.h). The projections onto meshes are our
//   own code on the mesh tree (zh_mesh_projection.h states their conventions).
// - Bad input gets the failure value with the output arrays left as they were:
//   breps that fail IsValid or have a face without area (below tolerance^2),
//   geometry farther than 1e5 from the origin or not finite, weights <= 0,
//   tolerances that are not in (0, 1], cutters that miss the body, empty arrays.
//   No exception leaves these functions.
// - Split: the pieces are the brep's faces cut by the cutter, grouped by connection
//   through edges that were not cut and by the side of the cutter they lie on (an
//   open cutter shorter than the body leaves one piece with a slit). Faces of area
//   below tolerance^2 are dropped. bRaisedTolerance is always false.
// - Trim keeps the pieces BEHIND the cutter, on the side opposite its normal (a
//   plane's zaxis; a brep cutter's face normal, reversed where m_bRev), and every
//   connected part of the brep the cutter never touches. Per kept piece,
//   piece_face_indices lists for each of its faces the brep face it came from, and
//   piece_cutter_indices the cutter faces along its cut edges (0 for a plane).
// - Join sews the breps' faces at the tolerance: the result keeps the input faces in
//   input order (orientations made consistent); faces that would merge or an edge
//   shared by more than two faces fail the join.
// - Intersections: brep-brep curves are chained section edges, one curve per chain,
//   isolated points go to points; curve-brep points and overlap curves come sorted
//   by the curve's parameter. No intersection is a success with nothing appended.
// - A null entry in an input array is ignored; non-finite tolerances, distances
//   or directions give the failure value.
//
// Test seam (namespace zh): a test prepares the result of the next call of a named
// operation with zh::PrepareNextResult. That call consumes the prepared result:
// it answers the prepared value and hands the prepared objects to its outputs as
// if it had made them (ownership passes to the caller), then the seam is empty
// again for that operation and the following call behaves as usual. Prepared
// objects never consumed are deleted by zh::ClearPreparedResults (and at exit).
// Only the members that the operation's outputs use are handed out; objects in
// the other members are deleted when the call consumes the result.
//
//   zh::PreparedResult r;
//   r.value = 1;
//   r.breps.Append(new ON_Brep(first));      // output breps, in order
//   r.blends.Append(new ON_Brep(blend));     // offset only
//   zh::PrepareNextResult(zh::HostOp::OffsetBrep, std::move(r));
//   RhinoOffsetBrep(...);                    // answers true with those outputs
//
// Which members each operation reads:
//   BrepSplit       value (bool), breps (pieces), flag (*bRaisedTolerance when asked)
//   BrepTrim        value (count; both cutter forms), breps, index_arrays[0..1]
//   CurveBrepIntersect value (bool), curves, points
//   IntersectBreps  value (bool), curves, points (when asked)
//   JoinBreps       array -> brep: breps[0] (null result when empty);
//                   array -> array: value (bool), breps;
//                   brep into brep: value (bool), breps[0] replaces the target's content
//   MergeCurves     value (count), curves, indices[0] (when asked)
//   OffsetBrep      value (bool), breps, blends, walls
//   ProjectCurvesToBreps / ToMeshes  value (bool), curves, indices[0], indices[1]
//   ProjectPointsToBreps / ToMeshes  value (bool), points, indices[0]
//   RetrimSurface   breps[0] (null result when empty)
//   MeshBrepFaces   value (bool), meshes
// inspect_breps, when set, is called once with the call's input breps (for the
// retrim, the face's brep; for the array forms of the join, with the very array the caller passed, so that a test
// can simulate a host that consumes joined entries).
#pragma once

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_plane.h"
#include "platform/host/base/opennurbs_point.h"

#include <functional>
#include <vector>

class ON_Brep;
class ON_BrepFace;
class ON_Curve;
class ON_Surface;
class ON_Mesh;
class ON_MeshParameters;

// Splits brep along the cutter. Pieces are appended to pieces. bRaisedTolerance,
// when given, tells whether the tolerance had to be raised to succeed.
bool RhinoBrepSplit(const ON_Brep& brep, const ON_Brep& cutter, double tolerance,
                    ON_SimpleArray<ON_Brep*>& pieces, bool* bRaisedTolerance = nullptr);

// Trims brep with a cutting brep or a plane; answers the number of pieces kept
// (appended to pieces). The optional arrays receive, per piece, the indices of
// the brep's faces the piece's faces came from (first) and of the cutter's faces
// that cut it (second).
int RhinoBrepTrim(const ON_Brep& brep, const ON_Brep& cutter, double tolerance,
                  ON_SimpleArray<ON_Brep*>& pieces,
                  ON_ClassArray<ON_SimpleArray<int>>* piece_face_indices = nullptr,
                  ON_ClassArray<ON_SimpleArray<int>>* piece_cutter_indices = nullptr);
int RhinoBrepTrim(const ON_Brep& brep, const ON_Plane& cutter, double tolerance,
                  ON_SimpleArray<ON_Brep*>& pieces,
                  ON_ClassArray<ON_SimpleArray<int>>* piece_face_indices = nullptr,
                  ON_ClassArray<ON_SimpleArray<int>>* piece_cutter_indices = nullptr);

// Curve against brep: overlap curves appended to curves, crossing points to points.
bool RhinoCurveBrepIntersect(const ON_Curve& curve, const ON_Brep& brep, double tolerance,
                             ON_SimpleArray<ON_Curve*>& curves, ON_3dPointArray& points);

// Brep against brep: intersection curves appended to curves, isolated points to
// points when given.
bool RhinoIntersectBreps(const ON_Brep& brep0, const ON_Brep& brep1, double tolerance,
                         ON_SimpleArray<ON_Curve*>& curves, ON_3dPointArray* points = nullptr);
// The same for callers that measure the curves themselves: two whole surfaces
// by their surface intersection where its curves are the section's (without
// the section's grid of reached tolerances), else as RhinoIntersectBreps. Its
// curves may have other spans than the section's.
bool RhinoIntersectSurfaces(const ON_Brep& brep0, const ON_Brep& brep1, double tolerance,
                            ON_SimpleArray<ON_Curve*>& curves, ON_3dPointArray* points = nullptr);

// Joins the breps into one new brep (null when they do not join into one). The
// array and its breps are left as they were.
ON_Brep* RhinoJoinBreps(ON_SimpleArray<ON_Brep*>& breps, double tolerance);
// Joins the breps into as few new breps as they allow, appended to joined.
bool RhinoJoinBreps(const ON_SimpleArray<ON_Brep*>& breps, ON_SimpleArray<ON_Brep*>& joined,
                    double tolerance);
// Joins brep_to_add into target (target changes only on success). bCompact asks
// for the target's unused parts to be removed afterwards.
bool RhinoJoinBreps(ON_Brep& target, const ON_Brep& brep_to_add, double tolerance, bool bCompact);

// Chains the curves into merged curves (appended to merged); answers their count.
// key, when given, receives for every input curve the index of the merged curve
// it went into (-1 for none).
int RhinoMergeCurves(const ON_SimpleArray<const ON_Curve*>& curves, ON_SimpleArray<ON_Curve*>& merged,
                     double tolerance, bool bPreserveDirection, ON_SimpleArray<int>* key = nullptr);

// Offsets brep by distance along its face normals. Offset breps go to out, the
// blends between offset faces to blends, side walls to walls (all appended).
// bLoose keeps the offset surfaces' control structure instead of fitting them;
// bSolid closes the offset into a solid with the walls.
bool RhinoOffsetBrep(const ON_Brep& brep, double distance, double tolerance, bool bLoose, bool bSolid,
                     ON_SimpleArray<ON_Brep*>& out, ON_SimpleArray<ON_Brep*>& blends,
                     ON_SimpleArray<ON_Brep*>& walls);

// Projects the curves along direction onto the breps (meshes). For every projected
// curve (appended to out) target_indices gets the index of the brep (mesh) it
// lies on and curve_indices the index of the input curve it came from.
bool RhinoProjectCurvesToBreps(const ON_SimpleArray<const ON_Brep*>& breps,
                               const ON_SimpleArray<const ON_Curve*>& curves, const ON_3dVector& direction,
                               ON_SimpleArray<ON_Curve*>& out, ON_SimpleArray<int>& target_indices,
                               ON_SimpleArray<int>& curve_indices, double tolerance);
bool RhinoProjectCurvesToMeshes(const ON_SimpleArray<const ON_Mesh*>& meshes,
                                const ON_SimpleArray<const ON_Curve*>& curves, const ON_3dVector& direction,
                                ON_SimpleArray<ON_Curve*>& out, ON_SimpleArray<int>& target_indices,
                                ON_SimpleArray<int>& curve_indices, double tolerance);

// Projects the points along direction (both ways) onto the breps (meshes). Every
// hit is appended to out and the index of the input point it came from to
// point_indices.
bool RhinoProjectPointsToBreps(const ON_SimpleArray<const ON_Brep*>& breps, const ON_3dPointArray& points,
                               const ON_3dVector& direction, ON_3dPointArray& out,
                               ON_SimpleArray<int>& point_indices, double tolerance);
bool RhinoProjectPointsToMeshes(const ON_SimpleArray<const ON_Mesh*>& meshes, const ON_3dPointArray& points,
                                const ON_3dVector& direction, ON_3dPointArray& out,
                                ON_SimpleArray<int>& point_indices, double tolerance);

// A new one-face brep over surface trimmed by the face's trims mapped onto it;
// null on failure. The caller owns the brep.
ON_Brep* RhinoRetrimSurface(const ON_BrepFace& face, const ON_Surface& surface, double tolerance);

namespace zh {

// Tessellation: one new mesh per face of brep, in face order, appended to meshes
// (serially, by OpenCASCADE's incremental mesher). m_S holds each vertex's surface
// parameters, vertices and normals are the face surface's there; winding and normals
// are reversed where the face has m_bRev. The sag is m_tolerance; when it is 0,
// m_relative_tolerance times the brep's box diagonal, and when that is 0 too, 0.001
// times the diagonal. A negative or non-finite sag, an angle not in (0, pi] or a bad
// brep gives false with meshes untouched.
bool MeshBrepFaces(const ON_Brep& brep, const ON_MeshParameters& parameters, ON_SimpleArray<ON_Mesh*>& meshes);

// The diagonal of the box around the breps that can be meshed (finite boxes
// within the border's range); 0 when there is none. The scale of a model.
double MeshModelScale(const ON_Brep* const* breps, int count);

// The meshes of many breps: meshes[i] and ok[i] (resized to count) for breps[i]
// with parameters[i], each as MeshBrepFaces gives it, except that a relative
// (or the default) sag is taken against modelScale when it is > 0 instead of
// each brep's own size. Breps are meshed on up to `threads` threads at once;
// every brep's meshes are the same whatever the count. While a prepared result
// waits, or with one thread, the breps go one by one through MeshBrepFaces.
void MeshBrepsFaces(const ON_Brep* const* breps, const ON_MeshParameters* parameters, int count, double modelScale,
                    int threads, std::vector<ON_SimpleArray<ON_Mesh*>>& meshes, std::vector<char>& ok);

enum class HostOp {
    BrepSplit,
    BrepTrim,
    CurveBrepIntersect,
    IntersectBreps,
    JoinBreps,
    MergeCurves,
    OffsetBrep,
    ProjectCurvesToBreps,
    ProjectCurvesToMeshes,
    ProjectPointsToBreps,
    ProjectPointsToMeshes,
    RetrimSurface,
    MeshBrepFaces
};

// The prepared outcome of one call (see the header comment). It owns the objects
// it holds until a call hands them out; destroying it deletes those left.
struct PreparedResult {
    PreparedResult() = default;
    PreparedResult(PreparedResult&& other) noexcept;
    PreparedResult& operator=(PreparedResult&& other) noexcept;
    PreparedResult(const PreparedResult&) = delete;
    PreparedResult& operator=(const PreparedResult&) = delete;
    ~PreparedResult();

    // Deletes every object held and empties the arrays.
    void Clear();

    int value = 0;
    bool flag = false;
    ON_SimpleArray<ON_Brep*> breps;
    ON_SimpleArray<ON_Brep*> blends;
    ON_SimpleArray<ON_Brep*> walls;
    ON_SimpleArray<ON_Curve*> curves;
    ON_SimpleArray<ON_Mesh*> meshes;
    ON_3dPointArray points;
    ON_SimpleArray<int> indices[2];
    ON_ClassArray<ON_SimpleArray<int>> index_arrays[2];
    std::function<void(ON_SimpleArray<ON_Brep*>& inputs)> inspect_breps;
};

// Prepares the result of the next call of op, replacing (and deleting) one still
// pending for it.
void PrepareNextResult(HostOp op, PreparedResult&& result);
// True while a prepared result for op waits for its call.
bool HasPreparedResult(HostOp op);
// Deletes every pending prepared result.
void ClearPreparedResults();
// Number of calls of op made so far (prepared or not), for tests that check a call happened.
int CallCount(HostOp op);

}  // namespace zh
