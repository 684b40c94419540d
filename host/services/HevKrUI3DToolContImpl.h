// Host side of the tool container (the display conduit of one 3D tool, its
// frame, origin and bounding sphere), and of the current compass, the
// current axis system and the geometry factory of handles, which report
// nothing in this system.
#pragma once

#include <memory>

#include "framework/HevKrEventSubscriber.h"
#include "host/services/HevKrUI3DDisplayRHN.h"
#include "interaction/tools/HevKrUI3DToolCont.h"

class HevKrUI3DToolContImpl : public HevKrUI3DToolContHost {
    HEVKR_DECLARE_CLASS(HevKrUI3DToolContImpl, HevKrUI3DToolContHost)
    explicit HevKrUI3DToolContImpl(bool viewFixed, const Krx3DPoint& origin = Krx3DPoint());
    ~HevKrUI3DToolContImpl() override;

    HevKrUI3DDisplayRHN* GetDisplay() const { return m_display.get(); }

    Krx3DPoint GetOrigin() const override { return m_origin; }
    void SetOrigin(const Krx3DPoint& origin) override { m_origin = origin; }
    // Nothing when view-fixed. The first sphere after a reset is taken with
    // ten times its radius; later ones grow the sphere to hold them.
    void ExtendBounds(const Krx3DPoint& centre, double radius, double size) override;
    void ResetBounds() override;
    void GetBounds(Krx3DPoint& centre, double& radius) const override;
    void SetBounds(const Krx3DPoint& centre, double radius, double size) override;
    double GetLargestSize() const override { return m_largestSize; }
    void Redraw() override;
    void SetDisplayEnabled(bool enabled) override;
    void ToWorld(const Krx3DPoint& local, Krx3DPoint& world) const override;
    // False-free: a degenerate frame leaves the point as it is.
    void ToLocal(const Krx3DPoint& world, Krx3DPoint& local) const override;
    // View-fixed: the frame's origin goes to the world origin, the display
    // takes it, then the origin is put on the active view's middle plane.
    void SetFrame(Krx3DAxis& frame) override;
    bool IsViewFixed() const override { return m_viewFixed; }
    void SetTextGroup(int group) override;

    bool IsChanged() const { return m_changed; }
    void ClearChanged() { m_changed = false; }
    bool IsEmpty() const { return m_empty; }
    bool IsViewPlaced() const { return m_viewPlaced; }

private:
    std::unique_ptr<HevKrUI3DDisplayRHN> m_display;
    Krx3DPoint m_origin;
    bool m_viewFixed;
    Krx3DPoint m_centre;
    double m_radius = 1.0;
    double m_largestSize = 0.0;
    bool m_changed = false;
    bool m_empty = true;
    bool m_viewPlaced = false;
};

class HevKrCurrentCompassImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCurrentCompassImpl, HevKrBaseUnknown)
    // The process-wide instance: made when there is none, with a reference
    // for the caller.
    static HevKrRefPtr<HevKrCurrentCompassImpl> Acquire();
    // Drops the process-wide reference (holders keep theirs).
    static void ReleaseShared();
    static HevKrCurrentCompassImpl* Peek();
    // Leaves the frame as given.
    void GetFrame(Krx3DAxis& frame) const { (void)frame; }
};

class HevKrCurrentAxisImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCurrentAxisImpl, HevKrBaseUnknown)
    static HevKrRefPtr<HevKrCurrentAxisImpl> Acquire();
    static void ReleaseShared();
    static HevKrCurrentAxisImpl* Peek();
    // No axis system object: both answer false.
    bool GetAxisObject() const { return false; }
    bool GetOriginObject() const { return false; }
};

class HevKrUI3DGeoFactoryImpl : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUI3DGeoFactoryImpl, HevKrEventSubscriber)
    HevKrUI3DGeoFactoryImpl(HevKrBaseUnknown* handle, HevKrBaseUnknown* tool);
    ~HevKrUI3DGeoFactoryImpl() override = default;
    // Each creation answers false and creates nothing.
    bool Create();
    bool CreatePoint();
    bool CreateLine();
    bool CreatePlane();

private:
    Krx3DPoint m_point;
    HevKrRefPtr<HevKrBaseUnknown> m_handle;
    HevKrRefPtr<HevKrBaseUnknown> m_tool;
    int m_index = -1;
};
