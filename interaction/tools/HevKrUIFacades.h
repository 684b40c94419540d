// Facades through which the interaction layer reaches the host's views and
// display: the symmetry visualisation, the active view, the compass, the
// axis system and the datum factory of the plane tool. Each holds or shares
// a host side that the host services install; without one every query
// leaves its outputs as they were and answers false (the symmetry plane
// answers its default).
#pragma once

#include <functional>
#include <memory>

#include "framework/HevKrEventSubscriber.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/primitives/KrxMatPlane.h"

class HevKrFeatureInfo;

// What a host implementation of the symmetry visualisation offers.
class HevKrVisSymManipImplInterface {
public:
    virtual ~HevKrVisSymManipImplInterface() = default;
    virtual void SetPlane(const KrxMatPlane& plane) = 0;
    virtual KrxMatPlane GetPlane() const = 0;
    virtual void SetMode(int mode) = 0;
    virtual void SetVisible(bool visible) = 0;
};

class HevKrVisSymManip : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrVisSymManip, HevKrEventSubscriber)
    // The process-wide instance, made on first use.
    static HevKrVisSymManip& GetInstance();
    // Takes the implementation over; the previous one is deleted.
    void SetImplementation(std::unique_ptr<HevKrVisSymManipImplInterface> impl);
    HevKrVisSymManipImplInterface* GetImplementation() const { return m_impl.get(); }
    // The implementation's plane; the world XY plane without one.
    KrxMatPlane GetPlane() const;
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // The plane through the world origin normal to X (1), Z (3) or Y (any
    // other value).
    void SetAxisPlane(int axis);
    void SetVisible(int visible);
    int GetVisible() const { return m_visible; }

    HevKrVisSymManip() = default;

private:
    std::unique_ptr<HevKrVisSymManipImplInterface> m_impl;
    int m_mode = 1;
    int m_visible = 0;
};

// What the host side of the active view offers.
class HevKrCurrentViewHost {
public:
    virtual ~HevKrCurrentViewHost() = default;
    virtual void ScreenToWorld(const Krx2DPoint& screen, Krx3DPoint& world) const = 0;
    virtual void WorldToScreen(const Krx3DPoint& world, Krx2DPoint& screen) const = 0;
    virtual bool GetCameraLocation(Krx3DPoint& location) const = 0;
    virtual void GetCursorPosition(int& x, int& y) const = 0;
    virtual void GetViewPlane(KrxMatPlane& plane) const = 0;
    virtual void GetScreenSize(double& width, double& height) = 0;
    virtual void AlignViewToPlane(const KrxMatPlane& plane) = 0;
    virtual void ZoomToBox(const Krx3DBox& box) = 0;
};

class HevKrCurrentView : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCurrentView, HevKrBaseUnknown)
    // A new host side, which becomes the process-wide current one.
    HevKrCurrentView();
    // Clears the process-wide current host side.
    ~HevKrCurrentView() override;

    void ScreenToWorld(const Krx2DPoint& screen, Krx3DPoint& world) const;
    void WorldToScreen(const Krx3DPoint& world, Krx2DPoint& screen) const;
    // The frame of the view plane: origin, X, Y and the normal as Z.
    void GetViewAxis(Krx3DAxis& frame) const;
    bool GetCameraLocation(Krx3DPoint& location) const;
    void GetCursorPosition(int& x, int& y) const;
    void GetViewPlane(KrxMatPlane& plane) const;
    void GetViewportSize(double& width, double& height) const;
    void SetViewPlane(const KrxMatPlane& plane);
    // SetViewPlane with the axis's XY plane, then the matrices again.
    void SetViewAxis(const Krx3DAxis& frame);
    void ZoomToBox(const Krx3DBox& box);
    // Whether a 3D handle is hovered (false without a host).
    bool IsAnyHandleHovered() const;
    void ResetHoveredHandles();
    // Conversions with the matrices computed at the first of them (or at
    // SetViewAxis); later view changes do not refresh them.
    void ViewAxisToWorld(const Krx3DAxis& in, Krx3DAxis& out);
    void ViewVectorToWorld(Krx3DVector& out, const Krx3DVector& in);
    void WorldAxisToView(const Krx3DAxis& in, Krx3DAxis& out);
    void WorldVectorToView(Krx3DVector& out, const Krx3DVector& in);

    struct Services {
        // A new host side made the current one; null without a host.
        std::function<std::shared_ptr<HevKrCurrentViewHost>()> acquire;
        // Clears the current one.
        std::function<void()> release;
        // The number of hovered 3D handles, and setting it back to 0.
        std::function<int()> hoveredHandles;
        std::function<void()> resetHoveredHandles;
    };
    static void SetServices(Services services);

private:
    void ComputeMatrices();

    std::shared_ptr<HevKrCurrentViewHost> m_impl;
    bool m_valid = false;
    Krx3x3Matrix m_viewToWorld;
    Krx3x3Matrix m_worldToView;
};

// The compass and the axis system: the host keeps neither, so the getters
// leave the caller's frame as it was.
class HevKrCurrentCompass : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCurrentCompass, HevKrBaseUnknown)
    HevKrCurrentCompass();
    ~HevKrCurrentCompass() override = default;
    void GetAxis(Krx3DAxis& frame) const;
    void GetPlane(KrxMatPlane& plane) const;
    bool IsLocked() const { return false; }
    void SetAxis(const Krx3DAxis& frame, bool flag);
    static void SetMaker(std::function<HevKrRefPtr<HevKrBaseUnknown>()> maker);

private:
    HevKrRefPtr<HevKrBaseUnknown> m_impl;
};

class HevKrCurrentAxis : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCurrentAxis, HevKrBaseUnknown)
    HevKrCurrentAxis();
    ~HevKrCurrentAxis() override = default;
    bool GetAxis(Krx3DAxis& frame) const;
    static void SetMaker(std::function<HevKrRefPtr<HevKrBaseUnknown>()> maker);

private:
    HevKrRefPtr<HevKrBaseUnknown> m_impl;
};

// Datum creation for the plane tool; the host creates nothing, so every
// creation answers false and leaves the caller's reference as it was.
class HevKrUI3DGeoFactory : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUI3DGeoFactory, HevKrEventSubscriber)
    HevKrUI3DGeoFactory(HevKrBaseUnknown* value, HevKrBaseUnknown* handle);
    ~HevKrUI3DGeoFactory() override = default;
    bool IsAvailable() const { return false; }
    bool CreateAxis(HevKrRefPtr<HevKrFeatureInfo>& info);
    bool CreateAxisSystem(HevKrRefPtr<HevKrFeatureInfo>& info);
    bool CreatePoint(HevKrRefPtr<HevKrFeatureInfo>& info);
    using Maker = std::function<HevKrRefPtr<HevKrBaseUnknown>(HevKrBaseUnknown* value, HevKrBaseUnknown* handle)>;
    static void SetMaker(Maker maker);
    HevKrBaseUnknown* GetImplementation() const { return m_impl.Get(); }

private:
    HevKrRefPtr<HevKrBaseUnknown> m_impl;
};
