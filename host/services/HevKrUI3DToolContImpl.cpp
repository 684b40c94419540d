/*
 * Keeps one 3D tool's frame in its display conduit together with a bounding sphere and a largest
 * size, and hands out the shared compass and axis objects. ExtendBounds, SetBounds and ResetBounds
 * steer the sphere through an empty flag and raise a changed flag when they alter it. A view-fixed
 * container ignores ExtendBounds and SetBounds and takes its centre from the view plane in
 * SetFrame instead. ToWorld and ToLocal both read the frame last given to the display.
 */
#include "host/services/HevKrUI3DToolContImpl.h"

#include <cmath>

#include "host/services/HevKrCurrentViewImpl.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"

namespace {

void DeferredRedrawActiveDocument() {
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->DeferredRedraw();
    }
}

}  // namespace

HevKrUI3DToolContImpl::HevKrUI3DToolContImpl(bool viewFixed, const Krx3DPoint& origin)
    : m_display(std::make_unique<HevKrUI3DDisplayRHN>()), m_origin(origin), m_viewFixed(viewFixed), m_centre(origin) {}

HevKrUI3DToolContImpl::~HevKrUI3DToolContImpl() = default;

void HevKrUI3DToolContImpl::ExtendBounds(const Krx3DPoint& p, double r, double s) {
    if (m_viewFixed) {
        return;
    }
    // The first sphere replaces the centre outright. With r = 2 the stored radius becomes 20, so
    // nearby spheres that follow often change nothing.
    if (m_empty) {
        m_centre = p;
        m_radius = r * 10.0;
        m_largestSize = s;
        m_changed = true;
        m_empty = false;
        return;
    }
    const Krx3DVector v = p - m_centre;
    const double d = std::sqrt(v.Dot(v));
    // Radius of the smallest sphere around both. With m_radius = 10, d = 20 and r = 2 it is 16;
    // the far ends lie at -10 and 22 on the joining line, so the centre moves to 6. A new sphere
    // already inside gives a value no larger than m_radius.
    const double grown = (m_radius + d + r) / 2.0;
    if (grown > m_radius) {
        // Here the new sphere holds the old one whole, so it is taken as it stands.
        if (r > grown) {
            m_centre = p;
            m_radius = r;
        } else {
            // d > 0 here: with d = 0 the sphere would hold the new one or
            // the new one's radius would exceed the grown radius.
            const Krx3DVector u = v * (1.0 / d);
            const Krx3DPoint far1 = m_centre - u * m_radius;
            const Krx3DPoint far2 = p + u * r;
            m_centre = Krx3DPoint((far1.GetX() + far2.GetX()) / 2.0, (far1.GetY() + far2.GetY()) / 2.0,
                                  (far1.GetZ() + far2.GetZ()) / 2.0);
            m_radius = grown;
        }
        m_changed = true;
    }
    if (s > m_largestSize) {
        m_largestSize = s;
        m_changed = true;
    }
}

// Raises the empty flag, so the next ExtendBounds starts afresh and does not grow this unit
// sphere.
void HevKrUI3DToolContImpl::ResetBounds() {
    m_centre = Krx3DPoint();
    m_radius = 1.0;
    m_largestSize = 0.0;
    m_changed = true;
    m_empty = true;
}

void HevKrUI3DToolContImpl::GetBounds(Krx3DPoint& centre, double& radius) const {
    centre = m_centre;
    radius = m_radius;
}

// Clears the empty flag, so a later ExtendBounds grows exactly this sphere, without the tenfold
// start.
void HevKrUI3DToolContImpl::SetBounds(const Krx3DPoint& centre, double radius, double size) {
    if (m_viewFixed) {
        return;
    }
    m_centre = centre;
    m_radius = radius;
    m_largestSize = size;
    m_changed = true;
    m_empty = false;
}

void HevKrUI3DToolContImpl::Redraw() { DeferredRedrawActiveDocument(); }

void HevKrUI3DToolContImpl::SetDisplayEnabled(bool enabled) { m_display->SetVisible(enabled); }

// The axes are used at their own length, so a frame with a longer axis also scales.
void HevKrUI3DToolContImpl::ToWorld(const Krx3DPoint& local, Krx3DPoint& world) const {
    const Krx3DAxis& frame = m_display->GetAxis();
    Krx3DPoint origin;
    Krx3DVector x, y, z;
    frame.GetOrigin(origin);
    frame.GetAxes(x, y, z);
    world = origin + x * local.GetX() + y * local.GetY() + z * local.GetZ();
}

void HevKrUI3DToolContImpl::ToLocal(const Krx3DPoint& world, Krx3DPoint& local) const {
    const Krx3DAxis& frame = m_display->GetAxis();
    Krx3DPoint origin;
    Krx3DVector x, y, z;
    frame.GetOrigin(origin);
    frame.GetAxes(x, y, z);
    // Solves origin + a x + b y + c z = world by Cramer's rule, so that axes
    // that are not orthonormal map back too.
    const Krx3DVector w = world - origin;
    const double det = x.Dot(y.Cross(z));
    // Written as a negated comparison so that a NaN determinant also takes this way out.
    if (!(std::fabs(det) > 1e-300)) {
        local = world;
        return;
    }
    local = Krx3DPoint(w.Dot(y.Cross(z)) / det, x.Dot(w.Cross(z)) / det, x.Dot(y.Cross(w)) / det);
}

// The frame is both input and output: a view-fixed caller gets it back with its origin on the view
// plane, while the display was given the world origin.
void HevKrUI3DToolContImpl::SetFrame(Krx3DAxis& frame) {
    if (m_viewFixed) {
        frame.SetOrigin(Krx3DPoint());
    }
    m_display->SetAxis(frame);
    if (m_viewFixed) {
        const std::shared_ptr<HevKrCurrentViewImpl> view = HevKrCurrentViewImpl::GetShared(true);
        KrxMatPlane plane;
        view->GetViewPlane(plane);
        Krx3DPoint planeOrigin;
        plane.GetOrigin(planeOrigin);
        // Done on the first call only; later calls leave the centre and the size alone.
        if (!m_viewPlaced) {
            m_largestSize = 1.0;
            m_centre = planeOrigin;
            m_viewPlaced = true;
        }
        frame.SetOrigin(planeOrigin);
        HevKrCurrentViewImpl::ReleaseShared();
    }
    DeferredRedrawActiveDocument();
}

namespace {

// One cell for each type T, made on first use and empty until Acquire fills it.
template <class T>
HevKrRefPtr<T>& SharedCell() {
    static HevKrRefPtr<T> cell;
    return cell;
}

}  // namespace

HevKrRefPtr<HevKrCurrentCompassImpl> HevKrCurrentCompassImpl::Acquire() {
    HevKrRefPtr<HevKrCurrentCompassImpl>& cell = SharedCell<HevKrCurrentCompassImpl>();
    if (!cell) {
        cell = HevKrMakeRef<HevKrCurrentCompassImpl>();
    }
    return cell;
}

void HevKrCurrentCompassImpl::ReleaseShared() { SharedCell<HevKrCurrentCompassImpl>().Reset(); }

// Creates nothing, so the result is null before the first Acquire and after ReleaseShared.
HevKrCurrentCompassImpl* HevKrCurrentCompassImpl::Peek() { return SharedCell<HevKrCurrentCompassImpl>().Get(); }

HevKrRefPtr<HevKrCurrentAxisImpl> HevKrCurrentAxisImpl::Acquire() {
    HevKrRefPtr<HevKrCurrentAxisImpl>& cell = SharedCell<HevKrCurrentAxisImpl>();
    if (!cell) {
        cell = HevKrMakeRef<HevKrCurrentAxisImpl>();
    }
    return cell;
}

void HevKrCurrentAxisImpl::ReleaseShared() { SharedCell<HevKrCurrentAxisImpl>().Reset(); }

HevKrCurrentAxisImpl* HevKrCurrentAxisImpl::Peek() { return SharedCell<HevKrCurrentAxisImpl>().Get(); }

HevKrUI3DGeoFactoryImpl::HevKrUI3DGeoFactoryImpl(HevKrBaseUnknown* handle, HevKrBaseUnknown* tool)
    : m_handle(handle), m_tool(tool) {}

bool HevKrUI3DGeoFactoryImpl::Create() {
    const HevKrRefPtr<HevKrBaseUnknown> held(m_tool);
    return false;
}

bool HevKrUI3DGeoFactoryImpl::CreatePoint() { return Create(); }

bool HevKrUI3DGeoFactoryImpl::CreateLine() { return Create(); }

bool HevKrUI3DGeoFactoryImpl::CreatePlane() { return Create(); }

void HevKrUI3DToolContImpl::SetTextGroup(int group) {
    m_display->SetTextGroup(group);
}
