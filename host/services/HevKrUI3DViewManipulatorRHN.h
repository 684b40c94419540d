// Turning, panning, zooming and rolling the active view with the mouse
// while Alt is held, independent of the host's own navigation: Alt with the
// left button rotates about a centre picked on the geometry under the
// cursor, the middle button pans, the right button zooms (vertical motion)
// and rolls (horizontal motion). The host's message filter hands it every
// mouse message while its switch is on.
#pragma once

#include <memory>

#include "host/services/HevKrMouseEventListenerRHN.h"
#include "platform/host/base/opennurbs_point.h"
#include "platform/host/geometry/opennurbs_viewport.h"

class HevKrDisplayRHN;

class HevKrUI3DViewManipulatorRHN {
public:
    enum Mode { kIdle = 0, kRotate = 1, kPan = 2, kZoomRoll = 3 };

    static HevKrUI3DViewManipulatorRHN& GetInstance();
    HevKrUI3DViewManipulatorRHN();
    virtual ~HevKrUI3DViewManipulatorRHN();
    HevKrUI3DViewManipulatorRHN(const HevKrUI3DViewManipulatorRHN&) = delete;
    HevKrUI3DViewManipulatorRHN& operator=(const HevKrUI3DViewManipulatorRHN&) = delete;

    // Whether the event was handled (its handled flag); false without one.
    bool OnMouseEvent(HevKrMouseEventRHN* event);
    void SetPickCentre(bool pick) { m_pickCentre = pick; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }

    int GetMode() const { return m_mode; }
    double GetBaseSpeed() const { return m_baseSpeed; }
    double GetSpeed() const { return m_speed; }
    const ON_3dPoint& GetCentre() const { return m_centre; }
    bool IsCentrePicked() const { return m_centrePicked; }
    // The centre marker's drawables (one point while a mode is active).
    int GetMarkerCount() const;

    // World units per pixel at the point in the active view (1 without one).
    static double GetUnitsPerPixel(const ON_3dPoint& point);

private:
    // The active view's viewport and the pointer's step since the last one,
    // the centre taken from the view unless one was picked; false without a
    // view.
    bool BeginStep(ON_Viewport& vp, int& dx, int& dy);
    void Rotate();
    void Pan();
    void ZoomRoll();
    void ShowCentre();
    bool PickCentre(int x, int y);
    void StartDrag(const HevKrMouseEventRHN& event);
    void EndDrag();
    void ToggleFineSpeed();
    void Reset();
    // The drag's pixel motion, restricted to the dominant axis when locked.
    void Delta(int& dx, int& dy);
    // Sets the stepped viewport on the view and keeps it.
    void Commit(const ON_Viewport& vp);
    void ClearMarker();

    bool m_enabled = true;
    int m_mode = kIdle;
    ON_Viewport m_viewport;
    bool m_axisDecided = false;
    bool m_horizontalDominant = true;
    int m_startX = -1;
    int m_startY = -1;
    int m_currentX = -1;
    int m_currentY = -1;
    bool m_pickCentre = true;
    ON_3dPoint m_centre{0.0, 0.0, 0.0};
    bool m_axisLock = false;
    bool m_centrePicked = false;
    double m_baseSpeed = 2.0;
    double m_speed = 2.0;
    // A drag that ends without a step commits nothing.
    bool m_stepped = false;
    std::unique_ptr<HevKrDisplayRHN> m_display;
};
