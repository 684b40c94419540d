#include "analysis/shading/HevKrDepthMapping.h"

#include "topology/HevKrTopObject.h"

HevKrRefPtr<HevKrDepthMapping> HevKrDepthMapping::Create() { return HevKrMakeRef<HevKrDepthMapping>(); }
HevKrDepthMapping::HevKrDepthMapping() { m_firstFlag = true; }
HevKrDepthMapping::~HevKrDepthMapping() = default;
void HevKrDepthMapping::computeMapping(int, int, const float*, int, const float*, int, const double*, float*, int,
                                       HevKrTopFace*) {}
bool HevKrDepthMapping::UpdateForView() { return m_viewDependent; }
bool HevKrDepthMapping::TakeWorldFrameChange() { return false; }
void HevKrDepthMapping::ResetRange() { HevKrDspMapping::ResetRange(); }
bool HevKrDepthMapping::SetDistances(const double*) { return false; }
void HevKrDepthMapping::GetDistances(double distances[5]) const {
    for (int i = 0; i < 5; ++i) distances[i] = m_distances[i];
}
void HevKrDepthMapping::SetPlane(const KrxMatPlane& plane, bool, bool) { m_plane = plane; }
void HevKrDepthMapping::SetReferenceBody(const HevKrRefPtr<HevKrTopObject>& body) { m_referenceBody = body; }
void HevKrDepthMapping::RequestMeasuring() {}
void HevKrDepthMapping::SetViewDependent(bool on, bool) { m_viewDependent = on; }
void HevKrDepthMapping::SetViewAxes(const Krx3DDirection&, const Krx3DDirection&) {}
void HevKrDepthMapping::ComputeViewAxes() {}
double HevKrDepthMapping::GetReferenceLevel() const { return m_referenceLevel; }
double HevKrDepthMapping::GetLargestDepth() const { return m_largestDepth; }
Krx3DPoint HevKrDepthMapping::GetLargestDepthPosition() const { return m_largestDepthAt; }
void HevKrDepthMapping::ClearCollectedPoints() {}
void HevKrDepthMapping::StartVectorFromBox() {}
int HevKrDepthMapping::SolveBestDirection() { return 0; }
void HevKrDepthDeviation::Evaluate(const double*, KrxNDVector&) {}
Krx3DVector HevKrDepthDeviation::DirectionAt(double, double) { return Krx3DVector(0.0, 0.0, 1.0); }
