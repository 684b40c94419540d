#include "operators/surfaces/HevKrTopInternalReference.h"

#include "framework/HevKrConfig.h"
#include "topology/HevKrTopObject.h"

HevKrTopInternalReference::HevKrTopInternalReference(const HevKrRefPtr<HevKrConfig>& config) : m_config(config) {}

HevKrTopInternalReference::~HevKrTopInternalReference() = default;

void HevKrTopInternalReference::SetInput(const HevKrRefPtr<HevKrTopObject>& edge1,
                                         const HevKrRefPtr<HevKrTopObject>& face1,
                                         const HevKrRefPtr<HevKrTopObject>& edge2,
                                         const HevKrRefPtr<HevKrTopObject>& face2) {
    m_edge1 = edge1;
    m_face1 = face1;
    m_edge2 = edge2;
    m_face2 = face2;
}

void HevKrTopInternalReference::SetKind(int kind, int continuity) {
    m_kind = kind;
    m_continuity = continuity;
}

bool HevKrTopInternalReference::Run() {
    m_surface.Reset();
    m_curve.Reset();
    // The reference surface between the two boundaries is not built yet:
    // whatever the inputs, there is no reference to hand out.
    return false;
}

void HevKrTopInternalReference::GetResults(HevKrRefPtr<HevKrTopObject>& surface,
                                           HevKrRefPtr<HevKrTopObject>& curve) const {
    surface = m_surface;
    curve = m_curve;
}

HevKrRefPtr<HevKrTopInternalReference> CreateTopInternalReference(const HevKrRefPtr<HevKrConfig>& config) {
    if (!config) {
        return HevKrRefPtr<HevKrTopInternalReference>();
    }
    return HevKrMakeRef<HevKrTopInternalReference>(config);
}
