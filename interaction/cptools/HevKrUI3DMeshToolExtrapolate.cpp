// Extrapolation and edge modelling of the control-net tool's surface.
#include "interaction/cptools/HevKrUI3DMeshTool.h"

bool HevKrUI3DMeshTool::ExtrapolateToPoint(int state, const Krx3DPoint& target, int side, bool keepFootPoint,
                                           bool uSymmetric, bool vSymmetric) {
    (void)state, (void)target, (void)side, (void)keepFootPoint, (void)uSymmetric, (void)vSymmetric;
    return false;
}

void HevKrUI3DMeshTool::GetEdgeCornerPoint(int side, bool atStart, Krx3DPoint& point) {
    (void)side, (void)atStart, (void)point;
}

bool HevKrUI3DMeshTool::ModelEdge(int state, int side, const std::vector<Krx3DPoint>& boundaryPoints) {
    (void)state, (void)side, (void)boundaryPoints;
    return false;
}

void HevKrUI3DMeshTool::WriteExtendedSurface(KrxNurbsDiPar& surface) { (void)surface; }
