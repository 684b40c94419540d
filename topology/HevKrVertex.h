// The framework's point object.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"

// Holds one kernel point by value behind the framework's base object. The point is handed in and
// out by copy, so callers get no reference into the vertex; the array forms work on three doubles
// and ignore a null pointer.
class HevKrVertex : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrVertex, HevKrBaseUnknown)
    // At the origin.
    HevKrVertex() = default;
    explicit HevKrVertex(const Krx3DPoint& point) : m_point(point) {}
    ~HevKrVertex() override = default;

    void GetPoint(Krx3DPoint& out) const { out = m_point; }
    Krx3DPoint GetPoint() const { return m_point; }
    // From three coordinates.
    void SetPoint(const double* coordinates);
    void SetPoint(const Krx3DPoint& point) { m_point = point; }
    // Writes three coordinates.
    void GetCoordinates(double* coordinates) const;

private:
    Krx3DPoint m_point;
};
