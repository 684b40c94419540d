#include "analysis/shading/HevKrCurvatureMapping.h"

HevKrRefPtr<HevKrCurvatureMapping> HevKrCurvatureMapping::Create() { return HevKrMakeRef<HevKrCurvatureMapping>(); }
HevKrCurvatureMapping::HevKrCurvatureMapping() {}
HevKrCurvatureMapping::~HevKrCurvatureMapping() = default;
void HevKrCurvatureMapping::computeMapping(int, int, const float*, int, const float*, int, const double*, float*, int,
                                           HevKrTopFace*) {}
void HevKrCurvatureMapping::ResetRange() { m_resetPending = true; }
void HevKrCurvatureMapping::SetFaces(const std::vector<HevKrRefPtr<HevKrTopFace>>&) {}
void HevKrCurvatureMapping::SetBody(const HevKrRefPtr<HevKrTopBody>& body) { m_body = body; }
double HevKrCurvatureMapping::GetMinimumValue() const { return m_minimum; }
double HevKrCurvatureMapping::GetMaximumValue() const { return m_maximum; }
Krx3DPoint HevKrCurvatureMapping::GetMinimumPosition() const { return m_minimumAt; }
Krx3DPoint HevKrCurvatureMapping::GetMaximumPosition() const { return m_maximumAt; }
bool HevKrCurvatureMapping::IsHeadImpacted() const { return m_impacted; }
bool HevKrCurvatureMapping::FindNormalAtMinimum(Krx3DVector&) { return false; }
double HevKrCurvatureMapping::RadiusFromDerivatives(const Krx3DVector&, const Krx3DVector&, const Krx3DVector&,
                                                    const Krx3DVector&, const Krx3DVector&) { return 0.0; }
bool HevKrCurvatureMapping::HeadTest(const Krx3DPoint&, const Krx3DVector&, double, double& q, double& d) const {
    q = 0.1; d = 1e30; return false; }
