#include "analysis/shading/HevKrRadiusMapping.h"

HevKrRefPtr<HevKrRadiusMapping> HevKrRadiusMapping::Create() { return HevKrMakeRef<HevKrRadiusMapping>(); }
HevKrRadiusMapping::HevKrRadiusMapping() {}
HevKrRadiusMapping::~HevKrRadiusMapping() = default;
void HevKrRadiusMapping::computeMapping(int, int, const float*, int, const float*, int, const double*, float*, int,
                                        HevKrTopFace*) {}
void HevKrRadiusMapping::ResetRadiusRange() {}
void HevKrRadiusMapping::SetFaces(const std::vector<HevKrRefPtr<HevKrTopFace>>&) {}
void HevKrRadiusMapping::ClearVertexBox() {}
double HevKrRadiusMapping::GetMinimumRadius() const { return m_minimum; }
double HevKrRadiusMapping::GetMaximumRadius() const { return m_maximum; }
Krx3DBox HevKrRadiusMapping::GetVertexBox() const { return m_vertexBox; }
void HevKrRadiusMapping::GetIsoPoints(std::vector<Krx3DPoint>& points) const { points = m_isoPoints; }
void HevKrRadiusMapping::GetIsoValues(std::vector<double>& values) const { values = m_isoValues; }
void HevKrRadiusMapping::GetMinMaxPositions(Krx3DPoint& minimum, Krx3DPoint& maximum) const {
    minimum = m_minimumAt;
    maximum = m_maximumAt;
}
double HevKrRadiusMapping::RadiusAt(int, double, double, const Krx3DVector&) const { return 1.0e30; }
