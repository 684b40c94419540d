#include "analysis/shading/HevKrDepthShading.h"

HevKrDepthOperation::HevKrDepthOperation(const HevKrRefPtr<HevKrParList>& parameters)
    : HevKrShadingOperation(parameters) {
    m_textureWrap = true;
    m_mappingFlag = false;
}
void HevKrDepthOperation::UpdateMapping(int, bool) {
    if (m_parameters) m_parameters->ClearChanged();
}
void HevKrDepthOperation::Deactivate(bool keep) { HevKrShadingOperation::Deactivate(keep); }
void HevKrDepthOperation::UpdateOutput() {}
void HevKrDepthOperation::FillTexture(int, const double*, const unsigned char (*)[3], std::vector<unsigned char>& rgb) {
    rgb.clear();
}
HevKrDepthMapping* HevKrDepthOperation::GetDepthMapping() const { return nullptr; }
