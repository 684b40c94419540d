#include "analysis/shading/HevKrShadingFaceSet.h"

#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

struct HevKrShadingFaceSet::Entry {
    int index = -1;
    Krx3DBox box;
};
HevKrShadingFaceSet::HevKrShadingFaceSet() = default;
HevKrShadingFaceSet::~HevKrShadingFaceSet() = default;
void HevKrShadingFaceSet::Prepare(const std::vector<HevKrRefPtr<HevKrTopFace>>&) {}
void HevKrShadingFaceSet::PrepareFromBody(const HevKrTopBody*) {}
void HevKrShadingFaceSet::Clear() {
    m_faces.clear();
    m_entries.clear();
}
int HevKrShadingFaceSet::GetFaceIndex(int) const { return -1; }
const Krx3DBox& HevKrShadingFaceSet::GetBox(int member) const { return m_entries[static_cast<std::size_t>(member)]->box; }
int HevKrShadingFaceSet::FindMember(int, const float*) const { return -1; }
int HevKrShadingFaceSet::FindMember(const HevKrTopFace*) const { return -1; }
bool HevKrShadingFaceSet::EvaluateSecond(int, double, double, Krx3DPoint&, Krx3DVector&, Krx3DVector&, Krx3DVector&,
                                         Krx3DVector&, Krx3DVector&) const { return false; }
bool HevKrShadingFaceSet::IsOnFace(int, double, double, double) const { return false; }
bool HevKrShadingFaceSet::ClosestPoint(int, const Krx3DPoint&, double, double&, Krx3DPoint&, double&, double&) const {
    return false;
}
