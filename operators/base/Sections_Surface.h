// The section of one brep face by a plane, as polylines: the face is sampled on a
// (u, v) grid, every grid segment whose ends lie on different sides of the plane is
// refined to a point near the plane, neighbouring crossings are chained into pieces
// (open ones from face border to face border first, then closed loops), and for a
// trimmed face each piece is cut to its stretches inside the trims. Every piece is an
// ON_CurveOnSurface: the 2-D polyline of its (u, v) points, the 3-D polyline of the
// surface points projected into the plane, and a proxy of the face, whose holder the
// piece keeps alive.
#pragma once

#include <vector>

#include "platform/host/base/opennurbs_bounding_box.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_plane.h"
#include "topology/HevKrONObjectHolder.h"

class ON_BrepFace;
class ON_CurveOnSurface;
class ON_Geometry;
class ON_Surface;

// One crossing of a grid segment.
struct Sections_Surface_Line {
    unsigned char direction = 0;  // 0: on a line of constant u (runs along v); 1: constant v
    int lineIndex = 0;
    unsigned char boundary = 0;   // the first or last line of its family
    double startU = 0.0, startV = 0.0, endU = 0.0, endV = 0.0;
    double length = 0.0;          // 3-D distance of the surface points at the ends
};

class Sections_Surface {
public:
    Sections_Surface() = default;
    Sections_Surface(const Sections_Surface&) = delete;
    Sections_Surface& operator=(const Sections_Surface&) = delete;

    // The face (an ON_Surface; a trimmed ON_BrepFace is clipped by its trims). The
    // intervals become the surface's domains, or the outer loop's box for a trimmed
    // face whose box differs from the domain by more than 0.001.
    void SetFace(const GeometryRef<ON_Surface>& face);
    void SetPlane(const ON_Plane& plane) { m_plane = plane; }
    // Spacing taken when at least 0.001, count when in [3, 500].
    void SetSampling(double spacing, int maximumCount);
    // Each taken when at least 1e-6.
    void SetTolerances(double crossingTolerance, double trimTolerance);
    // With cutTestOnly: whether the plane crosses the face's grid. Otherwise builds the
    // curves; false when the box fails, is a line or a point, or is not cut.
    bool Compute(bool cutTestOnly);
    const std::vector<GeometryRef<ON_CurveOnSurface>>& GetCurves() const { return m_curves; }
    // The box test of Compute alone.
    bool CutsBoundingBox() const;

    // Read access for callers and tests.
    const ON_Interval& UInterval() const { return m_u; }
    const ON_Interval& VInterval() const { return m_v; }
    bool IsTrimmed() const { return m_trimmed; }
    int MaximumLineCount() const { return m_maxLines; }
    double TargetSpacing() const { return m_spacing; }
    double CrossingTolerance() const { return m_crossTol; }
    double TrimTolerance() const { return m_trimTol; }

    // The grid: nu and nv intervals and the smallest point spacing m.
    void ComputeGridCounts(int& nu, int& nv, double& m) const;

private:
    struct Point {
        double u, v;
        ON_3dPoint P;
    };
    bool ComputeBox();
    Point RefineCrossing(const Sections_Surface_Line& line) const;
    int FindNextCrossing(const std::vector<Sections_Surface_Line>& lines, const Sections_Surface_Line& c) const;
    GeometryRef<ON_CurveOnSurface> MakeSectionCurve(const std::vector<Point>& points) const;
    void ClipByTrims(const std::vector<Point>& piece, std::vector<GeometryRef<ON_CurveOnSurface>>& out) const;
    ON_3dPoint At(double u, double v) const;

    GeometryRef<ON_Surface> m_face;
    GeometryRef<ON_BrepFace> m_trimmedFace;
    ON_Plane m_plane;
    bool m_trimmed = false;
    ON_Interval m_u, m_v;
    ON_BoundingBox m_box;
    int m_minLines = 5;
    int m_maxLines = 20;
    double m_spacing = 1.0;
    double m_crossTol = 0.01;
    double m_trimTol = 0.02;
    std::vector<GeometryRef<ON_CurveOnSurface>> m_curves;
};

// The plane-box test: the plane cuts the box unless the distances fail, the box lies
// in the plane (both extreme distances within 0.001) or lies wholly on one side. A box
// that only touches the plane counts as cut.
bool PlaneCutsBox(const ON_BoundingBox& box, const ON_Plane& plane);
// The box test of Sections_Surface::Compute on any geometry's box (false without one).
bool PlaneCutsGeometryBox(const ON_Geometry* geometry, const ON_Plane& plane);
