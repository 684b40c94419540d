// Stands in for the host SDK: projections of points and curves along a direction onto
// meshes, our own code on the mesh tree (no OpenCASCADE). Conventions chosen here:
// - The line through a point runs both ways along the direction. Every hit of a point on
//   any of the meshes is handed out, sorted by its parameter along the direction, hits
//   closer than the tolerance along the line counted once.
// - A curve is first taken as a polyline within half the tolerance of it (a polyline
//   curve exactly). Its projection is exact for that polyline: the strip it sweeps along
//   the direction cut by every triangle the direction does not see edge-on. The pieces
//   are chained where they meet, layer by layer, so a curve over a folded mesh gives one
//   polyline curve per sheet it crosses; a closed curve projected whole closes.
// - Per (mesh, curve) pair the projected polylines come nearest first (by the distance
//   along the direction from the curve to the middle point of each), with the index of
//   the mesh and of the curve in the index arrays.
// - Zero, non-finite or huge tolerances, zero or non-finite directions, null meshes or
//   curves answer false with the outputs untouched; meshes without valid faces give
//   nothing.
#pragma once

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_point.h"

class ON_Curve;
class ON_Mesh;

namespace zh {

bool ProjectPointsToMeshes(const ON_SimpleArray<const ON_Mesh*>& meshes, const ON_3dPointArray& points,
                           const ON_3dVector& direction, ON_3dPointArray& out, ON_SimpleArray<int>& point_indices,
                           double tolerance);

bool ProjectCurvesToMeshes(const ON_SimpleArray<const ON_Mesh*>& meshes, const ON_SimpleArray<const ON_Curve*>& curves,
                           const ON_3dVector& direction, ON_SimpleArray<ON_Curve*>& out,
                           ON_SimpleArray<int>& target_indices, ON_SimpleArray<int>& curve_indices, double tolerance);

// The polyline that stands for curve within tolerance (its own points for a polyline);
// false when the curve cannot be evaluated.
bool CurveToProjectionPolyline(const ON_Curve& curve, double tolerance, ON_3dPointArray& points);

}  // namespace zh
