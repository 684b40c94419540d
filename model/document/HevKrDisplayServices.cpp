/*
 * Implements the construction-plane update of the active view, the pixel-sized drawing helpers and
 * a simple conduit that owns its drawables. The helpers turn pixels into world lengths through the
 * viewport's world-to-screen scale: text takes it at its own anchor, arrows and cones at the
 * middle of the frustum. The conduit keeps a list and the union of the drawables' boxes; changes
 * to the list update the union, which is reported in the bounding-box channel before the drawables
 * are drawn after the document's objects.
 */
#include "model/document/HevKrDisplayServices.h"

#include <cmath>
#include <string>

#include "framework/HevKrGlobalOptions.h"
#include "model/document/HevKrCPlanesManager.h"
#include "platform/host/display/opennurbs_textcontent.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/mesh/opennurbs_mesh.h"

void ApplyWorkPlaneToActiveView() {
    if (RhinoApp().ActiveDoc() == nullptr || RhinoApp().ActiveView() == nullptr) {
        return;
    }
    ON_Plane current;
    const bool hasCurrent = HevKrCPlanesManagerImpl::Instance().GetCurrentPlane(current);
    // The pointer refers to the local plane, which outlives the call; null leaves the viewport's
    // own plane in place.
    ApplyWorkPlaneToActiveView(hasCurrent ? &current : nullptr);
}

void ApplyWorkPlaneToActiveView(const ON_Plane* currentPlane) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    CRhinoView* view = RhinoApp().ActiveView();
    if (doc == nullptr || view == nullptr) {
        return;
    }
    // Work starts from a copy of the present construction plane, so settings not assigned below
    // survive; nothing takes effect until the copy is set back at the end.
    ON_3dmConstructionPlane cplane = view->ActiveViewport().ConstructionPlane();
    const ON_BoundingBox box = doc->TightBoundingBox(true);
    double s = 0.0;
    if (box.IsValid()) {
        // Zero is included because the extent is measured together with the world origin: objects
        // from x = 100 to 105 count as 105 wide, not 5.
        const double minX = std::fmin(box.m_min.x, 0.0);
        const double minY = std::fmin(box.m_min.y, 0.0);
        const double maxX = std::fmax(box.m_max.x, 0.0);
        const double maxY = std::fmax(box.m_max.y, 0.0);
        s = std::fmax(maxX - minX, maxY - minY);
    }
    // An empty document leaves s at 0 and so keeps the existing grid; the plane below is still
    // replaced.
    if (std::isfinite(s) && s > 0.001) {
        // For s = 45 the spacing is 10 and the count floor(5.5) = 5; for s = 105 they are 100 and
        // floor(2.05) = 2.
        const double spacing = s < 10.0 ? 1.0 : (s < 100.0 ? 10.0 : 100.0);
        cplane.m_grid_spacing = spacing;
        cplane.m_snap_spacing = spacing;
        // s / spacing is below 1e308 / 100: the count fits once capped.
        const double lines = std::floor(s / spacing + 1.0);
        cplane.m_grid_line_count = lines < 1e9 ? static_cast<int>(lines) : 1000000000;
        cplane.m_grid_thick_frequency = 5;
    }
    if (currentPlane != nullptr) {
        cplane.m_plane = *currentPlane;
    }
    view->ActiveViewport().SetConstructionPlane(cplane);
}

void DeferredRedrawActiveDoc() {
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->DeferredRedraw();
    }
}

ON_Xform ScreenTextTransform(const CRhinoDisplayPipeline& pipeline, int height, const ON_3dPoint& anchor,
                             double xOffset) {
    const ON_Viewport& vp = pipeline.VP();
    double pixelsPerUnit = 0.0;
    double unit = static_cast<double>(height);
    if (vp.GetWorldToScreenScale(anchor, &pixelsPerUnit) && std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0.0) {
        // With height 12 and 4 pixels per world unit, one text unit becomes 3 world units. The
        // scale belongs to the anchor's depth, so in a perspective view it must be taken for each
        // anchor.
        unit = height / pixelsPerUnit;
    }
    const ON_Xform frame(anchor, vp.CameraX() * unit, vp.CameraY() * unit, vp.CameraZ() * unit);
    // The translation stands on the right and so acts first, in text units: in the same example an
    // xOffset of 2 moves the text 6 world units along the camera's x axis.
    return frame * ON_Xform::TranslationTransformation(ON_3dVector(xOffset, 0.0, 0.0));
}

void DrawScreenText(CRhinoDisplayPipeline& pipeline, const ON_TextContent& text, const ON_Color& color,
                    int height, const ON_3dPoint& anchor, double xOffset, const CRhinoCacheHandle* cache) {
    pipeline.DrawString(text, ScreenTextTransform(pipeline, height, anchor, xOffset), color, cache);
}

namespace {

// The point lies halfway between the near and far planes, for example 5 units ahead for near 1 and
// far 9. Without a usable camera direction it is the camera location.
ON_3dPoint ViewportTarget(const ON_Viewport& vp) {
    ON_3dVector dir = vp.CameraDirection();
    const double len = dir.Length();
    if (!(len > 0.0) || !std::isfinite(len)) {
        return vp.CameraLocation();
    }
    dir = dir * (1.0 / len);
    return vp.CameraLocation() + dir * (0.5 * (vp.FrustumNear() + vp.FrustumFar()));
}

// A scale of 4 pixels per unit gives 0.5. Tiny scales are returned as they are, which avoids a
// division by zero; a failed scale query thus ends as length 0, which the work plane's HitTest
// rejects.
double TwoPixelsFromScale(double s) {
    if (!std::isfinite(s)) {
        return 0.0;
    }
    return s > 1e-15 ? 2.0 / s : s;
}

bool Usable(const ON_3dVector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && v.Length() > 0.0;
}

}  // namespace

double TwoPixelLength(const ON_Viewport& viewport) {
    double s = 0.0;
    if (!viewport.GetWorldToScreenScale(ViewportTarget(viewport), &s)) {
        s = 0.0;
    }
    return TwoPixelsFromScale(s);
}

double TwoPixelLength(const CRhinoDisplayPipeline& pipeline) { return TwoPixelLength(pipeline.VP()); }

ON_2dPoint ScreenPosition(const ON_Viewport& viewport, const ON_3dPoint& point) {
    ON_Xform w2s;
    if (!viewport.GetXform(ON::world_cs, ON::screen_cs, w2s)) {
        return ON_2dPoint(0.0, 0.0);
    }
    // The product includes the perspective division, so x and y are final screen coordinates.
    const ON_3dPoint p = w2s * point;
    return ON_2dPoint(p.x, p.y);
}

void DrawArrowHead(CRhinoDisplayPipeline& pipeline, const ON_3dPoint& point, const ON_3dVector& direction,
                   double size, const ON_Color& color) {
    if (!Usable(direction) || !std::isfinite(size)) {
        return;
    }
    // Made once and kept for the process: the unit triangle and its
    // lighting-free material.
    static const ON_Mesh* triangle = [] {
        auto* m = new ON_Mesh(1, 3, false, false);
        m->SetVertex(0, ON_3dPoint(0, -1, 0));
        m->SetVertex(1, ON_3dPoint(1, 0, 0));
        m->SetVertex(2, ON_3dPoint(0, 1, 0));
        m->SetTriangle(0, 0, 1, 2);
        return m;
    }();
    const ON_3dVector dir = direction * (1.0 / direction.Length());
    const double length = size * TwoPixelLength(pipeline);
    // Not normalised on purpose of the shape: its length is the sine of the angle between the
    // direction and the camera's z axis, and this narrows the base.
    const ON_3dVector side = ON_CrossProduct(dir, pipeline.VP().CameraZ());
    CDisplayPipelineMaterial material;
    // Both faces get the same material, so the triangle looks alike whichever side faces the
    // viewer.
    for (CDisplayAttributeMaterial* m : {&material.m_FrontMaterial, &material.m_BackMaterial}) {
        m->m_ambient = ON_Color(111, 111, 111);
        m->m_emission = ON_Color(0, 0, 0);
        m->m_specular = ON_Color(0, 0, 0);
        m->m_diffuse = color;
        m->m_bCustom = true;
    }
    // (1, 0, 0) to the apex offset, (0, 1, 0) to the half base.
    const ON_Xform xform(point, dir * length, side * (0.3 * length), ON_CrossProduct(dir, side));
    pipeline.PushModelTransform(xform);
    pipeline.DrawShadedMesh(*triangle, &material);
    // The pop must match the push above, otherwise everything drawn later would inherit this
    // transform.
    pipeline.PopModelTransform();
}

void DrawConeArrow(CRhinoDisplayPipeline& pipeline, const ON_3dPoint& point, const ON_3dVector& direction,
                   double size, const ON_Color& color) {
    if (!pipeline.SupportsShading() || !Usable(direction) || !std::isfinite(size)) {
        return;
    }
    const ON_3dVector axis = direction * (1.0 / direction.Length());
    const double length = size * TwoPixelLength(pipeline);
    const double radius = 0.2 * length;
    // The helper axis is chosen well away from the cone's axis: a cross product of nearly parallel
    // vectors would be close to zero and could not be normalised below.
    ON_3dVector u = std::fabs(axis.x) < 0.9 ? ON_CrossProduct(axis, ON_3dVector(1, 0, 0))
                                            : ON_CrossProduct(axis, ON_3dVector(0, 1, 0));
    u = u * (1.0 / u.Length());
    const ON_3dVector v = ON_CrossProduct(axis, u);
    constexpr int kSegments = 10;
    // Vertices 0 to 9 form the base ring, 10 is the apex and 11 the base centre; each segment adds
    // one side and one base triangle, 20 faces in all.
    ON_Mesh cone(2 * kSegments, kSegments + 2, false, false);
    for (int i = 0; i < kSegments; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / kSegments;
        cone.SetVertex(i, point + (u * std::cos(a) + v * std::sin(a)) * radius);
    }
    cone.SetVertex(kSegments, point + axis * length);
    cone.SetVertex(kSegments + 1, point);
    for (int i = 0; i < kSegments; ++i) {
        // The remainder closes the ring: segment 9 joins vertex 9 to vertex 0.
        const int j = (i + 1) % kSegments;
        cone.SetTriangle(cone.FaceCount(), i, j, kSegments);
        // The ring vertices are swapped against the side triangle, so that the base faces away
        // from the apex and both orientations point outward.
        cone.SetTriangle(cone.FaceCount(), j, i, kSegments + 1);
    }
    CDisplayPipelineMaterial material;
    HevKrDisplayManagerAttributes::GetInstance().SetUpMaterial(material, color, ON_Color(255, 255, 255), 52.0, 0.0);
    pipeline.DrawShadedMesh(cone, &material);
}

HevKrWString IntToWString(int value) {
    // Through a wider type: the negative of the smallest int does not fit.
    long long v = value;
    const bool negative = v < 0;
    if (negative) {
        v = -v;
    }
    std::u16string digits;
    // The loop runs at least once, so 0 gives "0". Digits come out lowest first and are inserted
    // in front: 305 yields 5, then 05, then 305.
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
        v /= 10;
    } while (v != 0);
    if (negative) {
        digits.insert(digits.begin(), u'-');
    }
    return HevKrWString(digits.c_str(), static_cast<int>(digits.size()));
}

// Only these two channels are requested, matching the two branches of ExecConduit; a new branch
// there needs its flag here.
HevKrHostDisplayRHN::HevKrHostDisplayRHN()
    : CRhinoDisplayConduit(CRhinoDisplayConduit::SC_CALCBOUNDINGBOX | CRhinoDisplayConduit::SC_POSTDRAWOBJECTS) {}

HevKrHostDisplayRHN::~HevKrHostDisplayRHN() = default;

std::unique_ptr<HevKrDisplayRHN> HevKrHostDisplayRHN::Make() { return std::make_unique<HevKrHostDisplayRHN>(); }

void HevKrHostDisplayRHN::Clear() {
    m_drawables.clear();
    m_box = ON_BoundingBox();
    Disable();
}

int HevKrHostDisplayRHN::Add(std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable) {
    if (!drawable) {
        return -1;
    }
    const int id = GetCount();
    drawable->SetDisplayId(id);
    // The box is read before the move below empties the pointer. Drawables with an invalid box are
    // still listed but do not widen the union.
    const ON_BoundingBox box = drawable->GetBoundingBox();
    if (box.IsValid()) {
        m_box.Set(box.m_min, true);
        m_box.Set(box.m_max, true);
    }
    m_drawables.push_back(std::move(drawable));
    Enable();
    return id;
}

bool HevKrHostDisplayRHN::Contains(int id) const {
    for (const auto& d : m_drawables) {
        if (d->GetDisplayId() == id) {
            return true;
        }
    }
    return false;
}

bool HevKrHostDisplayRHN::Replace(int id, std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable) {
    if (!drawable) {
        return false;
    }
    for (auto& d : m_drawables) {
        if (d->GetDisplayId() == id) {
            // The id is set before the move, since the parameter is null afterwards.
            drawable->SetDisplayId(id);
            d = std::move(drawable);
            UpdateBox();
            return true;
        }
    }
    return false;
}

bool HevKrHostDisplayRHN::Remove(int id) {
    for (auto it = m_drawables.begin(); it != m_drawables.end(); ++it) {
        if ((*it)->GetDisplayId() == id) {
            m_drawables.erase(it);
            // A union cannot be shrunk, so it is rebuilt from the drawables that remain. The
            // conduit stays enabled even if the list is now empty; Clear is what disables it.
            UpdateBox();
            return true;
        }
    }
    return false;
}

const HevKrDisplayRHN_BaseObject* HevKrHostDisplayRHN::GetAt(int position) const {
    if (position < 0 || position >= GetCount()) {
        return nullptr;
    }
    return m_drawables[static_cast<size_t>(position)].get();
}

void HevKrHostDisplayRHN::UpdateBox() {
    m_box = ON_BoundingBox();
    for (const auto& d : m_drawables) {
        const ON_BoundingBox box = d->GetBoundingBox();
        if (box.IsValid()) {
            m_box.Set(box.m_min, true);
            m_box.Set(box.m_max, true);
        }
    }
}

bool HevKrHostDisplayRHN::ExecConduit(CRhinoDisplayPipeline& pipeline, unsigned int channel, bool&) {
    if (channel == CRhinoDisplayConduit::SC_CALCBOUNDINGBOX) {
        // Reporting the box lets the pipeline fit its clipping planes around the drawables, which
        // could otherwise be cut off outside the document's own extents.
        if (m_pChannelAttrs != nullptr && m_box.IsValid()) {
            m_pChannelAttrs->m_BoundingBox.Set(m_box.m_min, true);
            m_pChannelAttrs->m_BoundingBox.Set(m_box.m_max, true);
        }
    } else if (channel == CRhinoDisplayConduit::SC_POSTDRAWOBJECTS) {
        // Later drawables are drawn after earlier ones, in list order.
        for (const auto& d : m_drawables) {
            d->Draw(pipeline);
        }
    }
    return true;
}
