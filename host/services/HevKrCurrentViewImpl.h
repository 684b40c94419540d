// The host side of the current view (always the host's active view: its
// plane, camera, screen size, cursor and the mappings between screen and
// world; aligning it to a plane and zooming it to a box) and of the view
// manipulation, the publisher of the view events. Without an active view
// every operation leaves its outputs as they were and moves nothing.
#pragma once

#include <memory>

#include "framework/HevKrEventSubscriber.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "interaction/tools/HevKrViewManip.h"

class CRhinoView;

class HevKrCurrentViewImpl : public HevKrBaseUnknown, public HevKrCurrentViewHost {
    HEVKR_DECLARE_CLASS(HevKrCurrentViewImpl, HevKrBaseUnknown)
    // Reads the active view's screen port (width and height 0 without one).
    HevKrCurrentViewImpl();
    ~HevKrCurrentViewImpl() override;

    // The process-wide instance; a new one (reading the screen port) when
    // renew is set or none exists.
    static std::shared_ptr<HevKrCurrentViewImpl> GetShared(bool renew);
    // Drops the process-wide reference; holders keep theirs.
    static void ReleaseShared();

    bool HasActiveView() const;
    void ScreenToWorld(const Krx2DPoint& screen, Krx3DPoint& world) const override;
    void ScreenToWorld(const CRhinoView* view, const Krx2DPoint& screen, Krx3DPoint& world) const;
    void WorldToScreen(const Krx3DPoint& world, Krx2DPoint& screen) const override;
    // The smallest and largest screen x and y of the box's eight corners.
    void GetScreenBox(const Krx3DBox& box, Krx2DPoint& min, Krx2DPoint& max) const;
    // Whether the projection is perspective; false without an active view.
    bool GetCameraLocation(Krx3DPoint& location) const override;
    void GetCursorPosition(int& x, int& y) const override;
    // The view plane half-way between the near and far distances.
    void GetViewPlane(KrxMatPlane& plane) const override;
    void GetScreenSize(double& width, double& height) override;
    void AlignViewToPlane(const KrxMatPlane& plane) override;
    // The box grown by a tenth of its diagonal on every side fills the view.
    void ZoomToBox(const Krx3DBox& box) override;
    void UpdateScreenPort();

    float GetAspect() const { return m_aspect; }

private:
    float m_width = 0;
    float m_height = 0;
    float m_aspect = 1;
};

class HevKrViewManipImpl : public HevKrViewManipHost {
    HEVKR_DECLARE_CLASS(HevKrViewManipImpl, HevKrViewManipHost)
    HevKrViewManipImpl() = default;
    ~HevKrViewManipImpl() override = default;

    // Each publishes its event to the listeners. The stretched event
    // carries a flag: the size is passed as "not zero".
    void PublishViewStretched(int size);
    void PublishViewChange();
    void PublishViewParChanged();
    void PublishViewerUpdate();
    void PublishViewerDestroyed();
    void PublishEndAreaZoom();

    // Stores the flag; when on, also "HDMaxSizeOption" and "HDMaxSize" of the
    // global options (false and 1 without them).
    void SetHighDefinition(bool on);
    static bool IsHighDefinition();
    static bool GetHighDefinitionMaxSizeOption();
    static double GetHighDefinitionMaxSize();
    static double GetHighDefinitionTolerance() { return 0.001; }
};
