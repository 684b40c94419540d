#include "model/features/HevKrClipPlaneFeature.h"

#include <cmath>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

// The plane through the kernel plane's origin spanned by its X and Y
// directions; false for axes that are not finite, zero or parallel.
bool ToHostPlane(const KrxMatPlane& plane, ON_Plane& out) {
    Krx3DPoint o;
    Krx3DVector x, y;
    plane.GetOrigin(o);
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    const double values[] = {o.GetX(), o.GetY(), o.GetZ(), x.GetX(), x.GetY(), x.GetZ(), y.GetX(), y.GetY(), y.GetZ()};
    for (double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    const ON_3dVector xv(x.GetX(), x.GetY(), x.GetZ());
    const ON_3dVector yv(y.GetX(), y.GetY(), y.GetZ());
    const double cross = ON_CrossProduct(xv, yv).Length();
    if (!(cross > 1e-12 * xv.Length() * yv.Length())) {
        return false;
    }
    out = ON_Plane(ON_3dPoint(o.GetX(), o.GetY(), o.GetZ()), xv, yv);
    return out.IsValid();
}

// Removes every record of the id from every view of the document.
void RemoveRecords(CRhinoDoc& doc, const ON_UUID& id) {
    ON_SimpleArray<CRhinoView*> views;
    const int n = doc.GetViewList(views, true, true);
    for (int i = 0; i < n; ++i) {
        if (views[i] == nullptr) {
            continue;
        }
        ON_SimpleArray<ON_ClippingPlaneInfo>& records = views[i]->ActiveViewport().ClippingPlanes();
        for (int r = records.Count() - 1; r >= 0; --r) {
            if (ON_UuidCompare(records[r].m_plane_id, id) == 0) {
                records.Remove(r);
            }
        }
    }
}

}  // namespace

HevKrClipPlaneFeatureImpl::~HevKrClipPlaneFeatureImpl() = default;

bool HevKrClipPlaneFeatureImpl::Enable() {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr) {
        return false;
    }
    ON_Plane plane;
    if (!ToHostPlane(m_plane, plane)) {
        return false;
    }
    // A second enable would otherwise leave the previous records in the
    // views for good: the next disable only knows the new id.
    if (ON_UuidIsNotNil(m_clipId)) {
        RemoveRecords(*doc, m_clipId);
    }
    ON_CreateUuid(m_clipId);
    ON_ClippingPlaneInfo record;
    record.m_plane_equation.Create(plane.origin, ON_CrossProduct(plane.xaxis, plane.yaxis));
    record.m_plane_id = m_clipId;
    record.m_bEnabled = true;
    ON_SimpleArray<CRhinoView*> views;
    const int n = doc->GetViewList(views, true, true);
    for (int i = 0; i < n; ++i) {
        if (views[i] != nullptr) {
            views[i]->ActiveViewport().ClippingPlanes().Append(record);
        }
    }
    return true;
}

bool HevKrClipPlaneFeatureImpl::Disable() {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr) {
        return false;
    }
    if (ON_UuidIsNotNil(m_clipId)) {
        RemoveRecords(*doc, m_clipId);
    }
    return true;
}

HevKrClipPlaneFeature& HevKrClipPlaneFeature::Instance() {
    // The host application first: it must outlive the feature, whose
    // destruction disables the clip in its document.
    static CRhinoApp& app = RhinoApp();
    (void)app;
    static const HevKrRefPtr<HevKrClipPlaneFeature> instance = HevKrMakeRef<HevKrClipPlaneFeature>();
    return *instance;
}

HevKrClipPlaneFeature::HevKrClipPlaneFeature() : m_impl(std::make_unique<HevKrClipPlaneFeatureImpl>()) {}

HevKrClipPlaneFeature::~HevKrClipPlaneFeature() { m_impl->Disable(); }

void HevKrClipPlaneFeature::SetPlane(const KrxMatPlane& plane) {
    m_plane = plane;
    m_impl->SetPlane(plane);
}

bool HevKrClipPlaneFeature::Enable() { return m_impl->Enable(); }

bool HevKrClipPlaneFeature::Disable() { return m_impl->Disable(); }
