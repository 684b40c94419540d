/*
 * Carries geometry from one frame of the implementation object to the other. TransformVector does
 * the turning, TransformPoint adds the two origins, and axes and planes are mapped through these
 * two.
 */
#include "interaction/commands/HevKrCurrentPartTransfo.h"

HevKrCurrentPartTransfo::HevKrCurrentPartTransfo() : m_impl(std::make_unique<HevKrCurrentPartTransfoImpl>()) {}

HevKrCurrentPartTransfo::~HevKrCurrentPartTransfo() = default;

HevKrCurrentPartTransfo& HevKrCurrentPartTransfo::Instance() {
    static HevKrCurrentPartTransfo facade;
    return facade;
}

void HevKrCurrentPartTransfo::Reset() {
    Instance().m_impl = std::make_unique<HevKrCurrentPartTransfoImpl>();
}

// Takes the components of v along the first frame's axes and rebuilds them on the second's. The
// dot products give true components only while the first axes are unit length and perpendicular.
Krx3DVector HevKrCurrentPartTransfo::TransformVector(const Krx3DVector& v) const {
    Krx3DVector fx, fy, fz, tx, ty, tz;
    m_impl->m_from.GetAxes(fx, fy, fz);
    m_impl->m_to.GetAxes(tx, ty, tz);
    return tx * v.Dot(fx) + ty * v.Dot(fy) + tz * v.Dot(fz);
}

Krx3DPoint HevKrCurrentPartTransfo::TransformPoint(const Krx3DPoint& p) const {
    Krx3DPoint from, to;
    m_impl->m_from.GetOrigin(from);
    m_impl->m_to.GetOrigin(to);
    // With equal axes, origins (1,0,0) and (0,0,5) take (3,0,0) to (2,0,5).
    return to + TransformVector(p - from);
}

Krx3DAxis HevKrCurrentPartTransfo::TransformAxis(const Krx3DAxis& axis) const {
    Krx3DPoint o;
    Krx3DVector x, y, z;
    axis.GetOrigin(o);
    axis.GetAxes(x, y, z);
    return Krx3DAxis(TransformPoint(o), TransformVector(x), TransformVector(y), TransformVector(z));
}

KrxMatPlane HevKrCurrentPartTransfo::TransformPlane(const KrxMatPlane& plane) const {
    Krx3DPoint o;
    Krx3DVector x, y;
    plane.GetOrigin(o);
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    return KrxMatPlane(TransformPoint(o), TransformVector(x), TransformVector(y));
}
