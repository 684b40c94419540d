// The circle answers the normal projection in closed form: the angle of the
// point's projection into the circle's plane, folded into the arc's range.
#include "kernel/curves/KrxCircle.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"

int KrxNormalProjOnCrv::ProjectOntoCircle(const Krx3DPoint& point, double& t) {
    if (!HevKrIsA<KrxCircle>(m_curve)) {
        return -1;
    }
    const KrxCircle* circle = static_cast<const KrxCircle*>(m_curve);
    bool inRange = true;
    bool unique = true;
    m_t = circle->ClosestParameterOfPoint(point.GetData(), inRange, unique);
    m_newton = unique ? 1 : 0;
    t = m_t;
    return inRange ? 1 : 0;
}
