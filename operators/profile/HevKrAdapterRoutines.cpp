#include "operators/profile/HevKrAdapterRoutines.h"

void SplitWireAtCorners(const HevKrTopBody* /*object*/, std::vector<HevKrRefPtr<HevKrTopBody>>& out,
                        double /*angleLimit*/, double /*unused*/) {
    out.clear();
}

void SampleEdgePoints(const HevKrTopBody* /*object*/, int /*count*/, std::vector<Krx3DPoint>& /*out*/) {}

bool EvaluateCurveFrameAtFoot(const Krx3DPoint& query, const HevKrTopBody* /*object*/, Krx3DPoint& foot,
                              Krx3DVector& /*tangent*/, Krx3DVector& /*normal*/, double& /*curvature*/,
                              double& /*curvatureDerivative*/, double& /*torsion*/) {
    foot = query;
    return false;
}
