// Stands in for the host SDK: ON_PointCloud, ON_SubD.
#include "platform/host/geometry/opennurbs_pointcloud.h"

#include <cmath>

#include "platform/host/geometry/opennurbs_subd.h"

// Checks, bounds and transforms a set of points. The box is built only after the validity check
// passes, so an empty cloud or a non-finite coordinate returns false and leaves the caller's box
// untouched.
ON_OBJECT_IMPLEMENT(ON_PointCloud, ON_Geometry)
ON_OBJECT_IMPLEMENT(ON_SubD, ON_Geometry)

bool ON_PointCloud::IsValid(ON_TextLog* text_log) const
{
    if (m_P.Count() < 1) {
        if (text_log) text_log->Print("ON_PointCloud: no points.\n");
        return false;
    }
    for (int i = 0; i < m_P.Count(); ++i) {
        if (!m_P[i].IsValid()) {
            if (text_log) text_log->Print("ON_PointCloud: point %d not finite.\n", i);
            return false;
        }
    }
    return true;
}

bool ON_PointCloud::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const
{
    if (!boxmin || !boxmax || !IsValid()) return false;
    for (int i = 0; i < m_P.Count(); ++i) {
        for (int k = 0; k < 3; ++k) {
            // Without bGrowBox the first point overwrites whatever the box held and later points
            // widen it. With bGrowBox the box must already hold values, since even the first point
            // is compared with them.
            if (bGrowBox || i > 0) {
                boxmin[k] = std::fmin(boxmin[k], m_P[i][k]);
                boxmax[k] = std::fmax(boxmax[k], m_P[i][k]);
            } else {
                boxmin[k] = boxmax[k] = m_P[i][k];
            }
        }
    }
    return true;
}

bool ON_PointCloud::Transform(const ON_Xform& xform)
{
    if (!xform.IsValid()) return false;
    for (int i = 0; i < m_P.Count(); ++i) m_P[i] = xform * m_P[i];
    return true;
}
