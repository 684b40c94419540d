// Stands in for the host SDK: the point-on-face test and the closest point on a B-rep.
//
// Conventions chosen here:
// - RhinoIsPointOnFace works in the face's (u, v): the trims become polylines refined
//   until their images on the surface lie within 1e-6 of the surface's size of the real
//   ones, a point is inside when the loops' winding number about it is odd (whatever
//   the loops' orientation), and a point whose surface point lies within `tolerance` (3-D model units) of the image
//   of a boundary trim is on the face when bBoundaryCounts is true and off it when false.
//   Seam and singular trims are not boundary for that tolerance (the surface goes on
//   across them). A face whose one loop runs along its domain sides answers by the
//   domain box, with the same tolerance rule.
// - The polylines are kept per face and thread and rebuilt whenever the face's surface,
//   loops, trims or trim curves differ from what they were built from (their addresses
//   and their control data are compared on every call), so editing a brep's arrays or
//   curves directly never leaves a stale answer. A face is found by its address, and a
//   copy of a face met before (a body copied, or restored by undo) by its shape, in
//   constant time; the copy takes the region over only when all of its shape's words
//   agree.
// - Bad input answers false: a face without a brep, without a surface or without a
//   boundary loop, a loop without trims, a trim without a 2-D curve, a trim that is not
//   singular and has no edge, an index out of range, non-finite parameters.
// - RhinoBrepClosestPoint: the nearest point of the brep's faces, edges and vertices.
//   A face answers (type brep_face, s and t its surface parameters) when its nearest
//   point lies strictly inside its trims (farther from the boundary, in 3-D, than 1e-9
//   of the brep's size and than 4e-6 of the surface's size, the polylines' reach): the
//   surface's global closest point when it lies inside, else the
//   best of Newton descents from the local minima of a sample grid inside the trims.
//   Otherwise the boundary answers: an edge (type brep_edge, s the edge parameter, t
//   unset), or a vertex (type brep_vertex, s and t unset) when the edge parameter lies
//   within 1e-9 (relative to the domain length, at least 1) of an end of the edge's
//   domain; a vertex without edges answers as itself. The nearest wins; at equal
//   distances faces come before edges before vertices, and lower indices first. With
//   maximum_distance > 0 a farther answer is refused (false). Any bad face or edge
//   (see above; an edge without a curve) answers false for the whole brep.
#pragma once

#include "platform/host/brep/opennurbs_brep.h"

#include <memory>
#include <vector>

bool RhinoIsPointOnFace(const ON_BrepFace& face, double tolerance, bool bBoundaryCounts, double u, double v);

namespace zh {
class FaceqRegion;
}

// RhinoIsPointOnFace asked many times of one face that stays as it is
// meanwhile (its brep not edited, not destroyed): the face's region is
// found once, at the first question, and kept, instead of its parts being
// gathered and compared with the cached region's at every point. Every
// answer is RhinoIsPointOnFace's.
class RhinoPointOnFaceIndex {
public:
    explicit RhinoPointOnFaceIndex(const ON_BrepFace& face);
    ~RhinoPointOnFaceIndex();
    RhinoPointOnFaceIndex(const RhinoPointOnFaceIndex&) = delete;
    RhinoPointOnFaceIndex& operator=(const RhinoPointOnFaceIndex&) = delete;
    bool IsPointOnFace(double tolerance, bool bBoundaryCounts, double u, double v) const;

private:
    const ON_BrepFace& m_face;
    mutable bool m_found = false;
    mutable std::unique_ptr<zh::FaceqRegion> m_region;  // null where the face has none
};

bool RhinoBrepClosestPoint(const ON_Brep& brep, const ON_3dPoint& P, ON_COMPONENT_INDEX* ci, double* s, double* t,
                           ON_3dPoint* closest_point, double maximum_distance = 0.0);

// RhinoBrepClosestPoint asked many times of one brep that stays as it is
// meanwhile (not edited, not destroyed): the checks of its parts, its size and
// its edges' boxes are made once, its faces' boxes once each as first needed.
// Every answer is RhinoBrepClosestPoint's, found by the same steps.
// Its boxes sit in grids, so that a search reaches only the parts near
// enough to matter: the edges nearest first, in rings grown until the best
// answer is nearer than every edge left out, and the faces within the
// distance the edges and vertices found. One thread per index.
class RhinoBrepClosestPointIndex {
public:
    // `gridded` false: no grids, every search walks every part (for a
    // single search, where building them would cost more).
    explicit RhinoBrepClosestPointIndex(const ON_Brep& brep, bool gridded = true);
    bool ClosestPoint(const ON_3dPoint& P, ON_COMPONENT_INDEX* ci, double* s, double* t, ON_3dPoint* closest_point,
                      double maximum_distance = 0.0) const;

private:
    struct EdgeBox {
        int index = -1;
        bool boxed = false;
        double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
    };
    struct FaceBox {
        int state = 0;  // 0 not made yet, 1 made, 2 the surface has none
        double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
    };
    // Boxes bucketed by the cells of a regular grid over their union.
    struct Grid {
        bool built = false;
        double lo[3] = {0.0, 0.0, 0.0};
        double cell = 1.0;
        int n[3] = {1, 1, 1};
        std::vector<std::vector<int>> cells;  // indices into the boxes given to Build
        void Build(const std::vector<const double*>& los, const std::vector<const double*>& his);
        // Calls take(i) once for every box i that may lie within r of P
        // (r may be infinite).
        template <class Take>
        void Near(const ON_3dPoint& P, double r, std::vector<unsigned>& stamp, unsigned mark, Take take) const;
    };
    const ON_Brep& m_brep;
    bool m_gridded = true;
    Grid m_edgeGrid, m_faceGrid;
    std::vector<int> m_unboxedEdges;           // positions in m_edges of edges without a box
    std::vector<std::size_t> m_boxedEdges;     // position in m_edges of each box in m_edgeGrid
    std::vector<int> m_gridFaces;              // face index of each box in m_faceGrid
    std::vector<int> m_unboxedFaces;           // live faces whose surface has no box
    mutable std::vector<unsigned> m_edgeStamp, m_faceStamp;
    mutable unsigned m_mark = 0;
    bool m_bad = false;  // a part that spoils every answer (false)
    double m_strictTol = 1.0e-9;
    std::vector<EdgeBox> m_edges;
    std::vector<char> m_vertexUsed;
    mutable std::vector<FaceBox> m_faceBoxes;
};
