// Stands in for the host's offsets, projections along a direction and retrim onto
// another surface, computed by OpenCASCADE on the converted shapes (no OpenCASCADE
// type here). Meant for the Rhino* functions to call when no prepared result waits.
//
// Conventions:
// - Offset: positive distances go along the face normal (after m_bRev). The join
//   offset is tried first, then the simple one, then every face on its own offset
//   surface sewn together; each result must keep the input's faces and open edges
//   and lie at |distance| from the input within the tolerance at sample points, or
//   the next way is tried (a sharp join, whose faces part, thus answers false). Only the first result
//   is handed out; the operation answers false when no way gives one.
// - Curve projection: along the direction's line both ways (pieces in front of and
//   behind the curve), per (brep, curve) pair, nearest pieces first.
// - Point projection: every hit on the line through the point, over all breps,
//   sorted by line parameter; hits closer than the tolerance along the line (a shared
//   edge) count once.
// - Retrim: the face's edges projected onto the new surface give the new trims; the
//   face keeps its m_bRev and its holes.
#pragma once

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_point.h"

class ON_Brep;
class ON_BrepFace;
class ON_Curve;
class ON_Surface;

namespace zh {
namespace border {

bool OffsetBrep(const ON_Brep& brep, double distance, double tolerance, ON_SimpleArray<ON_Brep*>& out);
bool ProjectCurvesToBreps(const ON_SimpleArray<const ON_Brep*>& breps, const ON_SimpleArray<const ON_Curve*>& curves,
                          const ON_3dVector& direction, ON_SimpleArray<ON_Curve*>& out,
                          ON_SimpleArray<int>& target_indices, ON_SimpleArray<int>& curve_indices, double tolerance);
bool ProjectPointsToBreps(const ON_SimpleArray<const ON_Brep*>& breps, const ON_3dPointArray& points,
                          const ON_3dVector& direction, ON_3dPointArray& out, ON_SimpleArray<int>& point_indices,
                          double tolerance);
ON_Brep* RetrimSurface(const ON_BrepFace& face, const ON_Surface& surface, double tolerance);

}  // namespace border
}  // namespace zh
