// Temporary display elements that carry kernel geometry with the colours the
// preview shows it in: a surface with its control net, boundaries, knot lines
// and iso-lines, and a curve with its knots, control polygon and control
// points. Colours follow the container's convention; the values named "off"
// switch a part of the preview off. Each element owns its own copy of the
// geometry.
#pragma once

#include "kernel/primitives/HevKrTmpDataContainer.h"

class KrxCurve;
class KrxNurbsDiPar;

class HevKrTmpDataDiPar : public HevKrTmpDataElement {
    HEVKR_DECLARE_CLASS(HevKrTmpDataDiPar, HevKrTmpDataElement)
    HevKrTmpDataDiPar();
    // Keeps its own copy of the surface (none for null).
    explicit HevKrTmpDataDiPar(const KrxNurbsDiPar* surface);
    ~HevKrTmpDataDiPar() override;

    // Boundary (0 or below off), knot lines, net, iso-lines (below 0 off),
    // control points (below 0 off; shown only with the net), U boundaries
    // (0 or above: instead of the boundary colour).
    void GetColors(int& boundary, int& knotLines, int& net, int& isoLines, int& controlPoints, int& uBoundary) const;
    void SetColors(int boundary, int knotLines, int net, int isoLines, int controlPoints, int uBoundary);
    // The held surface with a reference added (null when none).
    KrxNurbsDiPar* GetSurface() const;
    // A surface replaces the held one by a new copy; null releases it. The
    // element is marked changed, except when null finds nothing to release.
    void SetSurface(const KrxNurbsDiPar* surface);

    int isoLineCount = 0;        // n > 0: n inside every knot span; -1: at the Greville abscissae
    int sampleFlag = 1;          // 1 or more: midpoints between Greville abscissae too
    bool stateFlag = true;       // state 4 when set, 6 when clear
    bool orientationMarks = false;

private:
    KrxNurbsDiPar* m_surface = nullptr;
    int m_boundary = 0;
    int m_knotLines = -1;
    int m_net = -1;
    int m_isoLines = -1;
    int m_controlPoints = 0;
    int m_uBoundary = -1;
};

class HevKrTmpDataCurve : public HevKrTmpDataElement {
    HEVKR_DECLARE_CLASS(HevKrTmpDataCurve, HevKrTmpDataElement)
    HevKrTmpDataCurve();
    // Keeps a clone of the curve (none for null).
    explicit HevKrTmpDataCurve(const KrxCurve* curve);
    ~HevKrTmpDataCurve() override;

    // Curve (0 or below off), knots, polygon (below 0 off), control points
    // (below 0 off; shown only with the polygon).
    void GetColors(int& curve, int& knots, int& polygon, int& controlPoints) const;
    void SetColors(int curve, int knots, int polygon, int controlPoints);
    // The held curve with a reference added (null when none).
    KrxCurve* GetCurve() const;
    // A curve replaces the held one by its clone; null releases it. The
    // element is marked changed, except when null finds nothing to release.
    void SetCurve(const KrxCurve* curve);

    int sampleFlag = 1;
    bool stateFlag = true;

private:
    KrxCurve* m_curve = nullptr;
    int m_curveColor = 0;
    int m_knots = -1;
    int m_polygon = -1;
    int m_controlPoints = 0;
};
