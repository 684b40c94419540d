/*
 * Forwards calls of the interaction layer to host objects obtained through installed callbacks,
 * and falls back to doing nothing or to a default when there are none. The callbacks live in
 * function-local statics, shared by the whole process. View, compass, axis and datum facades ask
 * for their host side once, in the constructor, so a callback installed later serves only facades
 * made after it. The symmetry facade is instead one shared object whose implementation can be
 * swapped in use. The view facade also keeps two matrices of its own for converting directions
 * between view and world.
 */
#include "interaction/tools/HevKrUIFacades.h"

namespace {

HevKrCurrentView::Services& ViewServices() {
    static HevKrCurrentView::Services services;
    return services;
}

std::function<HevKrRefPtr<HevKrBaseUnknown>()>& CompassMaker() {
    static std::function<HevKrRefPtr<HevKrBaseUnknown>()> maker;
    return maker;
}

std::function<HevKrRefPtr<HevKrBaseUnknown>()>& AxisMaker() {
    static std::function<HevKrRefPtr<HevKrBaseUnknown>()> maker;
    return maker;
}

HevKrUI3DGeoFactory::Maker& GeoFactoryMaker() {
    static HevKrUI3DGeoFactory::Maker maker;
    return maker;
}

// X (1,0,0) and Y (0,1,0) span the plane, so its normal is (0,0,1).
KrxMatPlane DefaultSymmetryPlane() {
    return KrxMatPlane(Krx3DPoint(), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
}

}  // namespace

// ---------------------------------------------------------------- symmetry

HevKrVisSymManip& HevKrVisSymManip::GetInstance() {
    // Held for the whole process: listeners may keep references to it.
    static HevKrVisSymManip* instance = [] {
        // This extra reference is never released, so the count cannot reach 0 when listeners drop
        // theirs. The static's initialiser runs once, even if several threads make the first call
        // together.
        auto* made = new HevKrVisSymManip();
        made->AddRef();
        return made;
    }();
    return *instance;
}

void HevKrVisSymManip::SetImplementation(std::unique_ptr<HevKrVisSymManipImplInterface> impl) {
    m_impl = std::move(impl);
}

KrxMatPlane HevKrVisSymManip::GetPlane() const {
    return m_impl ? m_impl->GetPlane() : DefaultSymmetryPlane();
}

void HevKrVisSymManip::SetMode(int mode) {
    // The mode is recorded only when an implementation receives it, so GetMode stays at 1 until
    // then. SetVisible records its value with or without one.
    if (m_impl) {
        m_impl->SetMode(mode);
        m_mode = mode;
    }
}

void HevKrVisSymManip::SetAxisPlane(int axis) {
    if (!m_impl) {
        return;
    }
    KrxMatPlane plane = DefaultSymmetryPlane();
    // Only the normal is replaced; the origin comes from the default plane. For example, 3 gives
    // (0,0,1), while 2 and 0 both give (0,1,0).
    plane.SetNormal(axis == 1 ? Krx3DVector(1, 0, 0) : axis == 3 ? Krx3DVector(0, 0, 1) : Krx3DVector(0, 1, 0));
    m_impl->SetPlane(plane);
}

void HevKrVisSymManip::SetVisible(int visible) {
    m_visible = visible;
    if (m_impl) {
        m_impl->SetVisible(visible != 0);
    }
}

// ---------------------------------------------------------------- view

void HevKrCurrentView::SetServices(Services services) { ViewServices() = std::move(services); }

HevKrCurrentView::HevKrCurrentView() {
    // Calling an empty std::function throws std::bad_function_call, so here and in the other
    // constructors the callback is tested first.
    if (ViewServices().acquire) {
        m_impl = ViewServices().acquire();
    }
}

HevKrCurrentView::~HevKrCurrentView() {
    // A view that was given no host side leaves the current one alone.
    if (m_impl && ViewServices().release) {
        ViewServices().release();
    }
}

void HevKrCurrentView::ScreenToWorld(const Krx2DPoint& screen, Krx3DPoint& world) const {
    if (m_impl) {
        m_impl->ScreenToWorld(screen, world);
    }
}

void HevKrCurrentView::WorldToScreen(const Krx3DPoint& world, Krx2DPoint& screen) const {
    if (m_impl) {
        m_impl->WorldToScreen(world, screen);
    }
}

void HevKrCurrentView::GetViewAxis(Krx3DAxis& frame) const {
    // Without this return the caller's frame would be overwritten from the default-made local
    // plane.
    if (!m_impl) {
        return;
    }
    KrxMatPlane plane;
    m_impl->GetViewPlane(plane);
    Krx3DPoint origin;
    Krx3DVector x, y, n;
    plane.GetOrigin(origin);
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    plane.GetNormal(n);
    frame.SetOrigin(origin);
    frame.SetAxes(x, y, n);
}

bool HevKrCurrentView::GetCameraLocation(Krx3DPoint& location) const {
    return m_impl && m_impl->GetCameraLocation(location);
}

void HevKrCurrentView::GetCursorPosition(int& x, int& y) const {
    if (m_impl) {
        m_impl->GetCursorPosition(x, y);
    }
}

void HevKrCurrentView::GetViewPlane(KrxMatPlane& plane) const {
    if (m_impl) {
        m_impl->GetViewPlane(plane);
    }
}

void HevKrCurrentView::GetViewportSize(double& width, double& height) const {
    if (m_impl) {
        // The host's method is not const; this const method can still call it because the
        // constness of a shared_ptr does not extend to its object.
        m_impl->GetScreenSize(width, height);
    }
}

void HevKrCurrentView::SetViewPlane(const KrxMatPlane& plane) {
    if (m_impl) {
        m_impl->AlignViewToPlane(plane);
    }
}

void HevKrCurrentView::SetViewAxis(const Krx3DAxis& frame) {
    Krx3DPoint origin;
    Krx3DVector x, y, z;
    frame.GetOrigin(origin);
    frame.GetAxes(x, y, z);
    // The frame's z is not passed on; the plane is built from the origin, x and y alone.
    SetViewPlane(KrxMatPlane(origin, x, y));
    // Runs even if the matrices are already valid, and reads the plane back from the host, so they
    // follow the plane the host reports. SetViewPlane alone leaves them as they were.
    ComputeMatrices();
}

void HevKrCurrentView::ZoomToBox(const Krx3DBox& box) {
    if (m_impl) {
        m_impl->ZoomToBox(box);
    }
}

void HevKrCurrentView::ComputeMatrices() {
    KrxMatPlane plane;
    GetViewPlane(plane);
    Krx3DVector x, y, n;
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    plane.GetNormal(n);
    // With the plane's vectors as columns, a view vector (a, b, c) becomes a*x + b*y + c*n in
    // world coordinates. With n = (1,0,0), the view direction (0,0,1) becomes (1,0,0).
    m_viewToWorld.SetColumns(x, y, n);
    Krx3x3Matrix inverse;
    if (m_viewToWorld.Invert(inverse)) {
        m_worldToView = inverse;
    } else {
        // If the inversion fails, both directions of conversion use the same matrix.
        m_worldToView = m_viewToWorld;
    }
    // Set after a failed inversion too, so the conversions do not try again; only SetViewAxis
    // recomputes from here on.
    m_valid = true;
}

namespace {

Krx3DVector Times(const Krx3x3Matrix& m, const Krx3DVector& v) {
    // The product goes to a separate buffer, so callers may use the same vector as input and
    // output.
    double out[3];
    m.Multiply(v.GetData(), out);
    return Krx3DVector(out);
}

// Turns the three directions only and copies the origin: an origin at (5,0,0) stays there whatever
// the matrix. The input is read in full before the output is written, so both may be the same
// axis.
void TurnAxis(const Krx3x3Matrix& m, const Krx3DAxis& in, Krx3DAxis& out) {
    Krx3DPoint origin;
    Krx3DVector x, y, z;
    in.GetOrigin(origin);
    in.GetAxes(x, y, z);
    out.SetOrigin(origin);
    out.SetAxes(Times(m, x), Times(m, y), Times(m, z));
}

}  // namespace

void HevKrCurrentView::ViewAxisToWorld(const Krx3DAxis& in, Krx3DAxis& out) {
    if (!m_valid) {
        ComputeMatrices();
    }
    TurnAxis(m_viewToWorld, in, out);
}

// The output comes first here and in WorldVectorToView, whereas the two axis conversions take the
// input first.
void HevKrCurrentView::ViewVectorToWorld(Krx3DVector& out, const Krx3DVector& in) {
    if (!m_valid) {
        ComputeMatrices();
    }
    out = Times(m_viewToWorld, in);
}

void HevKrCurrentView::WorldAxisToView(const Krx3DAxis& in, Krx3DAxis& out) {
    if (!m_valid) {
        ComputeMatrices();
    }
    TurnAxis(m_worldToView, in, out);
}

void HevKrCurrentView::WorldVectorToView(Krx3DVector& out, const Krx3DVector& in) {
    if (!m_valid) {
        ComputeMatrices();
    }
    out = Times(m_worldToView, in);
}

// ---------------------------------------------------------------- compass, axis

void HevKrCurrentCompass::SetMaker(std::function<HevKrRefPtr<HevKrBaseUnknown>()> maker) {
    CompassMaker() = std::move(maker);
}

HevKrCurrentCompass::HevKrCurrentCompass() {
    if (CompassMaker()) {
        m_impl = CompassMaker()();
    }
}

void HevKrCurrentCompass::GetAxis(Krx3DAxis&) const {}

void HevKrCurrentCompass::GetPlane(KrxMatPlane&) const {}

void HevKrCurrentCompass::SetAxis(const Krx3DAxis&, bool) {}

void HevKrCurrentAxis::SetMaker(std::function<HevKrRefPtr<HevKrBaseUnknown>()> maker) {
    AxisMaker() = std::move(maker);
}

HevKrCurrentAxis::HevKrCurrentAxis() {
    if (AxisMaker()) {
        m_impl = AxisMaker()();
    }
}

bool HevKrCurrentAxis::GetAxis(Krx3DAxis&) const { return false; }

// ---------------------------------------------------------------- datum factory

void HevKrUI3DGeoFactory::SetMaker(Maker maker) { GeoFactoryMaker() = std::move(maker); }

HevKrUI3DGeoFactory::HevKrUI3DGeoFactory(HevKrBaseUnknown* value, HevKrBaseUnknown* handle) {
    if (GeoFactoryMaker()) {
        // Both pointers are only passed through to the maker and not kept here. The maker may
        // return null, so GetImplementation can be null even with a maker installed.
        m_impl = GeoFactoryMaker()(value, handle);
    }
}

bool HevKrUI3DGeoFactory::CreateAxis(HevKrRefPtr<HevKrFeatureInfo>&) { return false; }

bool HevKrUI3DGeoFactory::CreateAxisSystem(HevKrRefPtr<HevKrFeatureInfo>&) { return false; }

bool HevKrUI3DGeoFactory::CreatePoint(HevKrRefPtr<HevKrFeatureInfo>&) { return false; }

bool HevKrCurrentView::IsAnyHandleHovered() const {
    const Services& services = ViewServices();
    // Asks the shared services at each call instead of m_impl, so the answer does not depend on
    // this view having a host side.
    return services.hoveredHandles && services.hoveredHandles() > 0;
}

void HevKrCurrentView::ResetHoveredHandles() {
    // The services are shared by all views, so the reset is not limited to this one.
    if (ViewServices().resetHoveredHandles) {
        ViewServices().resetHoveredHandles();
    }
}
