// The circle answers the normal projection in closed form: the angle of the
// point's projection into the circle's plane, folded into the arc's range.
// A foot that falls off an open arc is replaced by the nearer of its ends,
// the nearest point of the arc then.
#include "kernel/curves/KrxCircle.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"

#include <cmath>

int KrxNormalProjOnCrv::ProjectOntoCircle(const Krx3DPoint& point, double& t) {
    if (!HevKrIsA<KrxCircle>(m_curve)) {
        return -1;
    }
    const KrxCircle* circle = static_cast<const KrxCircle*>(m_curve);
    bool inRange = true;
    bool unique = true;
    const double foot = circle->ClosestParameterOfPoint(point.GetData(), inRange, unique);
    if (!std::isfinite(foot)) {
        m_footKind = kFootNotFound;
        m_newton = 0;
        return 0;
    }
    if (inRange) {
        m_t = foot;
        m_newton = unique ? 1 : 0;
        m_footKind = kFootInside;
    } else {
        const double start = circle->GetStartParameter();
        const double end = circle->GetEndParameter();
        double ps[3];
        double pe[3];
        circle->Evaluate(start, ps);
        circle->Evaluate(end, pe);
        const Krx3DPoint a(ps);
        const Krx3DPoint b(pe);
        // Ties go to the start.
        m_t = point.SquaredDistanceTo(b) < point.SquaredDistanceTo(a) ? end : start;
        m_newton = 0;
        m_footKind = kFootOnBound;
    }
    t = m_t;
    return inRange ? 1 : 0;
}
