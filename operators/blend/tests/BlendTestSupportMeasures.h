// Independent measures of a finished blend, taken on the border's
// OpenCASCADE twins of the result and of the supports (GeomLProp_SLProps,
// GeomLProp_CLProps, BRepExtrema_DistShapeShape), never with the blend
// computation's own measures.
#pragma once

#include "operators/blend/tests/BlendTestSupport.h"

#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <array>
#include <string>
#include <vector>

namespace BlendTest {

// The faces of a result shape that lie on neither support (the blend's own
// faces), as a compound and one by one.
struct BlendFaces {
    TopoDS_Shape compound;
    std::vector<TopoDS_Face> faces;
};
BlendFaces FindBlendFaces(const TopoDS_Shape& result, const BlendPair& pair);

// Distance from a point to a shape; the foot's face and its parameters when
// the foot lies on a face.
struct BlendFoot {
    double distance = -1.0;
    TopoDS_Face face;
    bool onFace = false;
    double u = 0.0, v = 0.0;
};
BlendFoot NearestOnShape(const TopoDS_Shape& shape, const Point3& point);

// Unit normal of a face at (u, v), turned by the face's orientation.
Point3 FaceNormal(const TopoDS_Face& face, double u, double v);
// Normal curvature of a face's surface at (u, v) in the tangent direction d
// (d need not lie exactly in the tangent plane: its projection counts),
// signed against the given normal.
double NormalCurvature(const TopoDS_Face& face, double u, double v, const Point3& direction, const Point3& normal);

// Per station along a rail: the distance to the blend, the angle (radians,
// acute) between the blend's and the support's normals, the blend's and the
// support's normal curvature across the rail, and the largest curvature of
// the blend's section through that station.
struct RailStation {
    double t = 0.0;
    double distance = -1.0;
    double angle = -1.0;
    double blendCurvature = 0.0, supportCurvature = 0.0;
    double sectionMaxCurvature = 0.0;
    // Curvature derivative across the rail by finite differences, on the
    // blend and on the support.
    double blendCurvatureSlope = 0.0, supportCurvatureSlope = 0.0;
};
// Side 1 or 2 of the pair.
std::vector<RailStation> MeasureRail(const BlendFaces& blend, const BlendPair& pair, int side, int stations);

// A cross-section of the blend: the iso-curves across it of the blend faces
// chained from support 1 to support 2 (a face split across the blend is
// followed by the face at its far boundary), sampled.
struct BlendSection {
    std::vector<Point3> points;
    std::vector<double> curvatures;  // GeomLProp_CLProps along the iso-curve
    Point3 startTangent{}, endTangent{};
    Point3 startPoint{}, endPoint{};
};
// `count` sections per chain of faces at evenly spread fractions along the
// blend (the middles of `count` equal steps, or from end to end with
// `withEnds`), `samples` points per face each; the section runs from the
// side-1 support to the side-2 support.
std::vector<BlendSection> CrossSections(const BlendFaces& blend, const BlendPair& pair, int count, int samples,
                                        bool withEnds = false);

// `count` + 1 sections per face at the fractions k / count, k = 0 … count:
// the face's end sections included, where a blend's sharpest bend often
// lies.
std::vector<BlendSection> CrossSectionsWithEnds(const BlendFaces& blend, const BlendPair& pair, int count,
                                                int samples);

// The sections of every chain of faces at the fraction f along the blend.
std::vector<BlendSection> SectionsAt(const BlendFaces& blend, const BlendPair& pair, double f, int samples);

// The largest distance of the blend's boundary on the side (1 or 2) from
// that side's rail, at stations + 1 points along every face: the other half
// of "the boundary lies on the rail", which the distance from the rail
// points to the blend does not see where the boundary strays across the
// rail along the support's tangent plane. -1 without a support face.
double BoundaryDistanceFromRail(const BlendFaces& blend, const BlendPair& pair, int side, int stations);

// The smallest radius (1 / largest curvature) over the sections.
double SmallestSectionRadius(const std::vector<BlendSection>& sections);

}  // namespace BlendTest
