#include "operators/flange/HevKrTopFlangeOperator.h"

#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopFace.h"

void HevKrTopFlangeOperator::BuildLaw(double, const std::vector<double>*) {}
void HevKrTopFlangeOperator::GetLawKnots(std::vector<double>& knots) const { knots.clear(); }
void HevKrTopFlangeOperator::GetPositionRange(double& first, double& last) const {
    first = 0.0;
    last = 1.0;
}
bool HevKrTopFlangeOperator::IsAngleLawOneSided() const { return true; }
void HevKrTopFlangeOperator::ComputeStartAngle(const KrxWire*) { startAngle = 0.0; }
int HevKrTopFlangeOperator::ComputeFlangePoint(const Krx3DVector*, double, Krx3DPoint*, Krx3DPoint&, Krx3DVector&,
                                               Krx3DVector&, const double*, FaceHolder&, int&, int, double&,
                                               double&, Krx2DPoint&, Krx2DPoint*, HevKrRefPtr<KrxNurbsDiPar>&,
                                               const FaceHolder&, const int*, Krx3DVector*, double*, double*,
                                               Krx3DPoint*, Krx3DVector*, Krx3DVector*, Krx3DVector*) {
    return 1;
}
void HevKrTopFlangeOperator::EvaluateAtPosition(double, Krx3DPoint&, Krx3DVector&, Krx3DVector&, double&, double&,
                                                bool) {}
void HevKrTopFlangeOperator::ComputeToolFrames(Krx3DPoint&, Krx3DVector&, Krx3DVector&, Krx3DPoint&, Krx3DVector&,
                                               Krx3DVector&, Krx3DPoint&, Krx3DVector&, int& order,
                                               int& orientation, bool& isoFlag) {
    order = 4;
    orientation = 1;
    isoFlag = false;
}
double HevKrTopFlangeOperator::InterpolatedPlaneAngle(double, const Krx3DVector&, const Krx3DVector&,
                                                      const Krx3DVector&, const Krx3DVector&, const Krx3DVector&,
                                                      const Krx3DVector&) {
    return 0.0;
}
