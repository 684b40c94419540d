#include "analysis/shading/HevKrCurvatureShading.h"

HevKrCurvatureOperation::HevKrCurvatureOperation(const HevKrRefPtr<HevKrParList>& parameters)
    : HevKrShadingOperation(parameters) {
    m_mappingFlag = true;
    m_textureWrap = true;
}
void HevKrCurvatureOperation::UpdateMapping(int, bool) {
    if (m_parameters) m_parameters->ClearChanged();
}
void HevKrCurvatureOperation::Deactivate(bool keep) { HevKrShadingOperation::Deactivate(keep); }
void HevKrCurvatureOperation::UpdateOutput() {}
void HevKrCurvatureOperation::FillRamp(int, double, double, bool, const unsigned char*, const unsigned char*,
                                       const unsigned char*, std::vector<unsigned char>& rgb) {
    rgb.clear();
}
void HevKrCurvatureOperation::CollectFaces(const HevKrParList&, std::vector<HevKrRefPtr<HevKrTopFace>>& faces,
                                           HevKrRefPtr<HevKrTopBody>& body) {
    faces.clear();
    body = nullptr;
}
HevKrCurvatureMapping* HevKrCurvatureOperation::GetCurvatureMapping() const { return nullptr; }
void HevKrCurvatureOperation::RebuildTextures() {}
bool HevKrShadingReTessellate(HevKrShadingOperation&, HevKrParList&, bool, bool, double) { return false; }
