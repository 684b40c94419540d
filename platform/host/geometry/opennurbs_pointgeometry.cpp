// Stands in for the host SDK: ON_Point.
#include "platform/host/geometry/opennurbs_pointgeometry.h"

#include <cmath>

// Checks, bounds and transforms one point. Bounding relies on the validity check, so a non-finite
// point leaves the box as it was.
ON_OBJECT_IMPLEMENT(ON_Point, ON_Geometry)

bool ON_Point::IsValid(ON_TextLog* text_log) const
{
    if (point.IsValid()) return true;
    if (text_log) text_log->Print("ON_Point: coordinates not finite.\n");
    return false;
}

bool ON_Point::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const
{
    if (!boxmin || !boxmax || !IsValid()) return false;
    for (int k = 0; k < 3; ++k) {
        // Growing reads the incoming corners, so they must be set; otherwise both corners become
        // the point, a box of zero size.
        if (bGrowBox) {
            boxmin[k] = std::fmin(boxmin[k], point[k]);
            boxmax[k] = std::fmax(boxmax[k], point[k]);
        } else {
            boxmin[k] = boxmax[k] = point[k];
        }
    }
    return true;
}

bool ON_Point::Transform(const ON_Xform& xform)
{
    if (!xform.IsValid()) return false;
    point = xform * point;
    return true;
}
