/*
 * Holds a surface or a curve for the preview, together with the colour of each of its parts. The
 * constructors and the geometry setters copy what they are given, so later changes to the caller's
 * object do not reach the element. The copies are reference counted: the element owns one
 * reference, and each getter of the geometry adds another that the caller must release. The
 * setters here end in MarkChanged unless a null replaces nothing.
 */
#include "kernel/primitives/HevKrTmpDataGeometry.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

HevKrTmpDataDiPar::HevKrTmpDataDiPar() = default;

HevKrTmpDataDiPar::HevKrTmpDataDiPar(const KrxNurbsDiPar* surface) {
    if (surface != nullptr) {
        // The copy takes the grid-evaluation cache along.
        m_surface = new KrxNurbsDiPar(*surface, true);
    }
}

HevKrTmpDataDiPar::~HevKrTmpDataDiPar() {
    // Release instead of delete, because a caller of GetSurface may still hold a reference.
    if (m_surface != nullptr) {
        m_surface->Release();
    }
}

void HevKrTmpDataDiPar::GetColors(int& boundary, int& knotLines, int& net, int& isoLines, int& controlPoints,
                                  int& uBoundary) const {
    boundary = m_boundary;
    knotLines = m_knotLines;
    net = m_net;
    isoLines = m_isoLines;
    controlPoints = m_controlPoints;
    uBoundary = m_uBoundary;
}

void HevKrTmpDataDiPar::SetColors(int boundary, int knotLines, int net, int isoLines, int controlPoints,
                                  int uBoundary) {
    m_boundary = boundary;
    m_knotLines = knotLines;
    m_net = net;
    m_isoLines = isoLines;
    m_controlPoints = controlPoints;
    m_uBoundary = uBoundary;
    // Marks the element even when all six values equal the old ones.
    MarkChanged();
}

KrxNurbsDiPar* HevKrTmpDataDiPar::GetSurface() const {
    if (m_surface != nullptr) {
        m_surface->AddRef();
    }
    return m_surface;
}

void HevKrTmpDataDiPar::SetSurface(const KrxNurbsDiPar* surface) {
    if (surface == nullptr && m_surface == nullptr) {
        return;
    }
    // The copy is made before the old surface is released: the argument may be the held surface
    // itself, and releasing first could destroy it while it is still needed as the source.
    KrxNurbsDiPar* copy = surface != nullptr ? new KrxNurbsDiPar(*surface, true) : nullptr;
    if (m_surface != nullptr) {
        m_surface->Release();
    }
    m_surface = copy;
    MarkChanged();
}

HevKrTmpDataCurve::HevKrTmpDataCurve() = default;

HevKrTmpDataCurve::HevKrTmpDataCurve(const KrxCurve* curve) {
    if (curve != nullptr) {
        curve->Clone(m_curve);
    }
}

HevKrTmpDataCurve::~HevKrTmpDataCurve() {
    if (m_curve != nullptr) {
        m_curve->Release();
    }
}

void HevKrTmpDataCurve::GetColors(int& curve, int& knots, int& polygon, int& controlPoints) const {
    curve = m_curveColor;
    knots = m_knots;
    polygon = m_polygon;
    controlPoints = m_controlPoints;
}

void HevKrTmpDataCurve::SetColors(int curve, int knots, int polygon, int controlPoints) {
    m_curveColor = curve;
    m_knots = knots;
    m_polygon = polygon;
    m_controlPoints = controlPoints;
    MarkChanged();
}

KrxCurve* HevKrTmpDataCurve::GetCurve() const {
    if (m_curve != nullptr) {
        m_curve->AddRef();
    }
    return m_curve;
}

void HevKrTmpDataCurve::SetCurve(const KrxCurve* curve) {
    if (curve == nullptr && m_curve == nullptr) {
        return;
    }
    KrxCurve* clone = nullptr;
    if (curve != nullptr) {
        curve->Clone(clone);
    }
    // As with the surface, the old curve goes only after the clone exists, so passing in the held
    // curve works.
    if (m_curve != nullptr) {
        m_curve->Release();
    }
    m_curve = clone;
    MarkChanged();
}
