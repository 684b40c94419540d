// The edits of a control polygon that work on its drawable's state.
#include "interaction/cphandles/HevKrUI3DPolyHandleRep.h"

void HevKrUI3DPolyHandleRep::ActiveRange(int& first, int& last) const {
    first = m_fixed ? m_fixedLeading : 0;
    last = m_fixed ? m_pointCount - m_fixedTrailing - 1 : m_pointCount - 1;
}
bool HevKrUI3DPolyHandleRep::InFixedRange(int i) const {
    return i < m_fixedLeading || i > m_pointCount - m_fixedTrailing - 1;
}
void HevKrUI3DPolyHandleRep::Commit(const std::vector<Krx3DPoint>&) {}
void HevKrUI3DPolyHandleRep::MoveSelectedPoints(int, const Krx3DPoint&, bool, bool) {}
void HevKrUI3DPolyHandleRep::MovePolygon(int, const Krx3DPoint&, bool) {}
void HevKrUI3DPolyHandleRep::ComputeParameters() {}
bool HevKrUI3DPolyHandleRep::ComputeMovedPosition(int, int, const Krx3DVector&, double, Krx3DPoint&, double) {
    return false;
}
void HevKrUI3DPolyHandleRep::AdjustDisplacement(int, Krx3DVector&) const {}
double HevKrUI3DPolyHandleRep::RotationAngle(const Krx3DPoint&, const Krx3DPoint&) const { return 0.0; }
void HevKrUI3DPolyHandleRep::RotateAboutAxis(Krx3DPoint&, double) const {}
bool HevKrUI3DPolyHandleRep::IsOnRotatingSide(int, int, const Krx3DPoint&, const Krx3DPoint&) { return false; }
void HevKrUI3DPolyHandleRep::SetEndPoints(const Krx3DPoint&, const Krx3DPoint&) {}
void HevKrUI3DPolyHandleRep::AlignPolygon(int) {}
bool HevKrUI3DPolyHandleRep::ComputeAlignPlane(const std::vector<Krx3DPoint>&, int, double, const Krx3DVector&,
                                               KrxMatPlane&) const {
    return false;
}
void HevKrUI3DPolyHandleRep::ComputeAlignLine(const std::vector<Krx3DPoint>&, int, double, Krx3DLine&) const {}
bool HevKrUI3DPolyHandleRep::BestFitPlane(const std::vector<Krx3DPoint>&, KrxMatPlane&) const { return false; }
void HevKrUI3DPolyHandleRep::FitParabola(int) {}
void HevKrUI3DPolyHandleRep::AlignPointToLine(int, int, bool) {}
void HevKrUI3DPolyHandleRep::ProjectPointToBestPlane(int) {}
void HevKrUI3DPolyHandleRep::ProjectPointToSelectionPlane(int) {}
void HevKrUI3DPolyHandleRep::MirrorHalf(bool) {}
