#include "analysis/shading/HevKrRadiusShading.h"

HevKrRadiusOperation::HevKrRadiusOperation(const HevKrRefPtr<HevKrParList>& parameters)
    : HevKrShadingOperation(parameters) {
    m_mappingFlag = true;
    m_textureWrap = true;
}
void HevKrRadiusOperation::UpdateMapping(int, bool) {
    if (m_parameters) m_parameters->ClearChanged();
}
void HevKrRadiusOperation::Deactivate(bool keep) { HevKrShadingOperation::Deactivate(keep); }
void HevKrRadiusOperation::UpdateOutput() {}
void HevKrRadiusOperation::RebuildTextures() {}
void HevKrRadiusOperation::ComputeRange(bool) {}
void HevKrRadiusOperation::FillTexture(int, std::vector<unsigned char>& rgb, std::vector<double>& borders) const {
    rgb.clear();
    borders.clear();
}
double HevKrRadiusOperation::IncrementForBands(double, double, int) { return 1.0; }
HevKrRadiusMapping* HevKrRadiusOperation::GetRadiusMapping() const { return nullptr; }
