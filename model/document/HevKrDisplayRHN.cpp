#include "model/document/HevKrDisplayRHN.h"

#include <cmath>

#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

HevKrDisplayRHN::Creator& CreatorSlot() {
    static HevKrDisplayRHN::Creator creator = nullptr;
    return creator;
}

bool IsFinite(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool IsFinite(const ON_3dVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// World units of kHalfSizePixels at the point in the active view.
double ScreenHalfSize(const ON_3dPoint& at) {
    const CRhinoView* view = RhinoApp().ActiveView();
    double pixelsPerUnit = 0.0;
    if (view != nullptr && view->ActiveViewport().VP().GetWorldToScreenScale(at, &pixelsPerUnit) &&
        std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0.0) {
        return HevKrDisplayRHN_WorkPlane::kHalfSizePixels / pixelsPerUnit;
    }
    return HevKrDisplayRHN_WorkPlane::kHalfSizePixels;
}

}  // namespace

void HevKrDisplayRHN::SetCreator(Creator creator) { CreatorSlot() = creator; }

std::unique_ptr<HevKrDisplayRHN> HevKrDisplayRHN::Create() {
    Creator creator = CreatorSlot();
    return creator != nullptr ? creator() : nullptr;
}

HevKrDisplayRHN_WorkPlane::HevKrDisplayRHN_WorkPlane(const ON_Plane& plane)
    : HevKrDisplayRHN_WorkPlane(plane, ScreenHalfSize(plane.origin)) {}

HevKrDisplayRHN_WorkPlane::HevKrDisplayRHN_WorkPlane(const ON_Plane& plane, double halfSize)
    : m_plane(plane), m_halfSize(std::fabs(halfSize)) {
    if (!(m_halfSize > 0.0) || !std::isfinite(m_halfSize)) {
        m_halfSize = kHalfSizePixels;
    }
}

void HevKrDisplayRHN_WorkPlane::GetCorners(ON_3dPoint corners[4]) const {
    const double h = m_halfSize;
    corners[0] = m_plane.PointAt(-h, -h);
    corners[1] = m_plane.PointAt(h, -h);
    corners[2] = m_plane.PointAt(h, h);
    corners[3] = m_plane.PointAt(-h, h);
}

bool HevKrDisplayRHN_WorkPlane::HitTest(const ON_3dPoint& point, const ON_3dVector& direction, double& t) const {
    if (!IsFinite(point) || !IsFinite(direction) || !IsFinite(m_plane.origin)) {
        return false;
    }
    const ON_3dVector normal = ON_CrossProduct(m_plane.xaxis, m_plane.yaxis);
    const double along = direction * normal;
    const double scale = direction.Length() * normal.Length();
    if (!(scale > 0.0) || std::fabs(along) <= 1e-12 * scale) {
        return false;
    }
    const double hit = ((m_plane.origin - point) * normal) / along;
    if (!std::isfinite(hit) || hit < 0.0) {
        return false;
    }
    const ON_3dVector offset = (point + direction * hit) - m_plane.origin;
    const double s = offset * m_plane.xaxis;
    const double u = offset * m_plane.yaxis;
    // Tolerance relative to the square's size: a ray through an edge counts.
    const double tolerance = 1e-12 * (m_halfSize + m_plane.origin.DistanceTo(ON_3dPoint(0, 0, 0)));
    if (std::fabs(s) > m_halfSize + tolerance || std::fabs(u) > m_halfSize + tolerance) {
        return false;
    }
    t = hit;
    return true;
}

ON_BoundingBox HevKrDisplayRHN_WorkPlane::GetBoundingBox() const {
    return ON_BoundingBox(m_plane.origin, m_plane.origin);
}

void HevKrDisplayRHN_WorkPlane::Draw(CRhinoDisplayPipeline& pipeline) const {
    ON_3dPoint corners[4];
    GetCorners(corners);
    ON_Polyline outline;
    for (const ON_3dPoint& c : corners) {
        outline.Append(c);
    }
    outline.Append(corners[0]);
    const bool noDepth = GetDepthMode() == 1;
    if (noDepth) {
        pipeline.EnableDepthTesting(false);
    }
    pipeline.DrawPolyline(outline, GetColor(), IsHighlighted() ? 2 * GetLineWidth() : GetLineWidth());
    if (noDepth) {
        pipeline.EnableDepthTesting(true);
    }
}
