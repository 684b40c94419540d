// Stands in for the host SDK: ON_Extrusion (BrepForm is in the document module).
#include "platform/host/geometry/opennurbs_extrusion.h"

#include <cmath>

#include "platform/host/geometry/opennurbs_nurbscurve.h"

ON_OBJECT_IMPLEMENT(ON_Extrusion, ON_Geometry)

ON_Extrusion::ON_Extrusion(const ON_Extrusion& src)
    : ON_Geometry(src), m_profile(src.m_profile ? src.m_profile->DuplicateCurve() : nullptr), m_path(src.m_path)
{
}

ON_Extrusion& ON_Extrusion::operator=(const ON_Extrusion& src)
{
    if (this != &src) {
        m_profile.reset(src.m_profile ? src.m_profile->DuplicateCurve() : nullptr);
        m_path = src.m_path;
    }
    return *this;
}

namespace {

// The unit normal of the plane of the curve's control points, and whether all
// of them lie in it within tol; false for a line-like or non-finite curve.
bool PlaneNormal(const ON_NurbsCurve& nc, ON_3dVector& normal)
{
    const int n = nc.CVCount();
    if (n < 2) return false;
    ON_3dPoint p0;
    if (!nc.GetCV(0, p0) || !p0.IsValid()) return false;
    // Farthest point from p0, then the point farthest from that chord.
    ON_3dPoint pa = p0;
    double best = 0.0;
    for (int i = 1; i < n; ++i) {
        ON_3dPoint p;
        if (!nc.GetCV(i, p) || !p.IsValid()) return false;
        const double d = p.DistanceTo(p0);
        if (d > best) { best = d; pa = p; }
    }
    if (!(best > 0.0)) return false;
    ON_3dVector chord = pa - p0;
    double bestArea = 0.0;
    for (int i = 0; i < n; ++i) {
        ON_3dPoint p;
        nc.GetCV(i, p);
        ON_3dVector c = ON_CrossProduct(chord, p - p0);
        const double a = c.Length();
        if (a > bestArea) { bestArea = a; normal = c; }
    }
    if (!(bestArea > 1e-12 * best * best) || !normal.Unitize()) return false;
    for (int i = 0; i < n; ++i) {
        ON_3dPoint p;
        nc.GetCV(i, p);
        if (std::fabs((p - p0) * normal) > 1e-9 * (1.0 + best)) return false;
    }
    return true;
}

}  // namespace

ON_Extrusion* ON_Extrusion::Create(const ON_Curve& planar_curve, double height, bool bCap, ON_Extrusion* extrusion)
{
    if (bCap || !std::isfinite(height) || height == 0.0 || !planar_curve.IsValid()) return nullptr;
    std::unique_ptr<ON_NurbsCurve> nc(planar_curve.NurbsCurve());
    if (!nc) return nullptr;
    ON_3dVector normal;
    if (!PlaneNormal(*nc, normal)) return nullptr;
    std::unique_ptr<ON_Curve> profile(planar_curve.DuplicateCurve());
    if (!profile) return nullptr;
    ON_Extrusion* result = extrusion ? extrusion : new ON_Extrusion();
    result->m_profile = std::move(profile);
    result->m_path = normal * height;
    return result;
}

bool ON_Extrusion::IsValid(ON_TextLog* text_log) const
{
    if (!m_profile || !m_profile->IsValid(text_log) || !m_path.IsValid() || m_path.IsZero()) {
        if (text_log) text_log->Print("ON_Extrusion: no valid profile or path.\n");
        return false;
    }
    return true;
}

bool ON_Extrusion::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const
{
    if (!boxmin || !boxmax || !IsValid()) return false;
    ON_BoundingBox box;
    if (!m_profile->GetBoundingBox(box)) return false;
    ON_BoundingBox swept(box.m_min + m_path, box.m_max + m_path);
    box.Union(swept);
    for (int k = 0; k < 3; ++k) {
        if (bGrowBox) {
            boxmin[k] = std::fmin(boxmin[k], box.m_min[k]);
            boxmax[k] = std::fmax(boxmax[k], box.m_max[k]);
        } else {
            boxmin[k] = box.m_min[k];
            boxmax[k] = box.m_max[k];
        }
    }
    return true;
}

bool ON_Extrusion::Transform(const ON_Xform& xform)
{
    if (!m_profile || !xform.IsValid()) return false;
    // The path is the image of its start point's offset, so shears and
    // perspective-free maps carry it along exactly.
    const ON_3dPoint start = m_profile->PointAtStart();
    const ON_3dPoint end = start + m_path;
    if (!m_profile->Transform(xform)) return false;
    m_path = (xform * end) - (xform * start);
    return true;
}
