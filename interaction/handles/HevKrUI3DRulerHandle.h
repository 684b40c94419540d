// The 3D ruler as it is seen and measured with: the drawing holds the rulers
// (two along the screen axes, or three along the ruler's own axes) at the
// ruler's origin and, while a measurement runs, four lines and four labels
// behind them: the distance from the origin to the measured point and its
// three coordinates along the axes, in millimetres. The measuring handle is
// the point the user drags; it follows the pointer while hovered.
#pragma once

#include "interaction/handles/HevKrUI3DHandle.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"

class HevKrUI3DRulerHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DRulerHandleRep, HevKrUI3DHandleRep)
    // Starts in view mode: two screen rulers at the origin (0, 0, 0).
    HevKrUI3DRulerHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes);
    ~HevKrUI3DRulerHandleRep() override;

    // The origin; the rulers are re-placed at it (the measurement keeps
    // its drawables until its next update).
    void SetPosition(const Krx3DPoint& point) override;
    // The three axes (taken as unit); in model mode the rulers follow them.
    void SetAxes(const Krx3DVector& a1, const Krx3DVector& a2, const Krx3DVector& a3);
    // View mode (screen rulers) or model mode (rulers along the axes): a
    // change rebuilds every drawable, the measurement's included.
    void SetViewMode(bool viewMode);
    // on: shows or updates the measurement of the point (in view mode the
    // axes become the view's when a measurement starts); off: removes the
    // eight measurement drawables.
    void UpdateMeasure(const Krx3DPoint& point, bool on);
    void StopMeasure();

    // The text of a distance or coordinate label: "%5.2fmm".
    static HevKrWString FormatLength(double value);

    bool IsMeasuring() const { return m_measuring; }
    bool IsViewMode() const { return m_viewMode; }
    // The number of rulers ahead of the measurement drawables (2 or 3).
    int GetRulerCount() const { return m_rulerCount; }
    const Krx3DPoint& GetOrigin() const { return m_origin; }
    void GetAxes(Krx3DVector& a1, Krx3DVector& a2, Krx3DVector& a3) const {
        a1 = m_axes[0];
        a2 = m_axes[1];
        a3 = m_axes[2];
    }

private:
    void AddRulers();
    void PlaceMeasure(const Krx3DPoint& point, bool replace);

    bool m_measuring = false;
    bool m_viewMode = true;
    int m_rulerCount = 0;
    Krx3DPoint m_origin;
    Krx3DVector m_axes[3] = {Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)};
};

class HevKrUI3DRulerHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DRulerHandle, HevKrUI3DHandle)
    // Dragged in a plane; its frame starts with the axes X = (0, 0, 1),
    // Y = (0, 1, 0), Z = (1, 0, 0).
    HevKrUI3DRulerHandle(HevKrUI3DTool* tool, const HevKrString& name, HevKrUI3DHandleRep* rep,
                         const HevKrWString& parameterName);
    ~HevKrUI3DRulerHandle() override;

    void Disconnect() override;
    void UpdateToolAttr(HevKrParUIValue* value) override;
    // The tool is shown or hidden with the parameter, and highlighted by
    // its enabled flag.
    void UpdateVisible(HevKrParBase* parameter) override;
    void UpdateEnable(HevKrParBase* parameter) override;
    // The handle is never moved to a given frame: it follows the pointer.
    bool DragTo(const Krx3DAxis& frame) override;
    // Hovered, the frame's origin becomes the hover point.
    void Preactivate(const Krx3DPoint& point, bool hover, bool noDrawableHighlight, bool moveCursor) override;

private:
    HevKrRefPtr<HevKrUI3DTool> m_tool;
};
