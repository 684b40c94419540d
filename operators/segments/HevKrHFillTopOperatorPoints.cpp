// The fill's interior points (lift, reference objects, scan meshes, face
// samples) and the continuity measurement along its sides.
#include "operators/segments/HevKrHFillTopOperator.h"

void HevKrHFillTopOperator::AddLiftPoints() {}

void HevKrHFillTopOperator::CollectReferencePoints(const std::vector<HevKrHFillEdgeInfo>&) {}

void HevKrHFillTopOperator::CollectFacePoints(HevKrTopObject*, HevKrTopObject*, double, double, double,
                                              std::vector<Krx3DPoint>&) {}

void HevKrHFillTopOperator::MeasureSideContinuity(const std::vector<HevKrHFillEdgeInfo>&, HevKrTopObject*,
                                                  double& maxTangent, double& maxCurvature,
                                                  std::vector<double>& position, std::vector<double>& tangent,
                                                  std::vector<double>& curvature) {
    maxTangent = 0.0;
    maxCurvature = 0.0;
    position.clear();
    tangent.clear();
    curvature.clear();
}

void HevKrHFillTopOperator::RemeasureContinuity(HevKrTopObject*) {}
