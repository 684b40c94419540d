/*
 * Thin wrappers pass tessellation and light calls on to implementations supplied from outside, and
 * a small colour table is served from a shared object. Without an implementation, the tessellation
 * and light calls do nothing or return false or 0, so callers need no check of their own.
 */
#include "analysis/shading/HevKrShadingFacades.h"

// ---- HevKrGlobalTessellation

HevKrGlobalTessellation::HevKrGlobalTessellation(double sag) {
    if (HevKrShadingHostServices* services = HevKrGetShadingHostServices()) {
        m_impl = services->CreateTessellation(sag);
    }
}

// A count of 1 means this wrapper holds the last reference, so the materials are detached before
// the release. Otherwise another holder still uses the implementation and its materials stay.
HevKrGlobalTessellation::~HevKrGlobalTessellation() {
    if (m_impl && m_impl->GetRefCount() == 1) {
        m_impl->ClearMaterials();
    }
    m_impl.Reset();
}

void HevKrGlobalTessellation::SetLightValue(double value) {
    if (m_impl) {
        m_impl->SetLightValue(value);
    }
}

void HevKrGlobalTessellation::SetControlRadius(double radius) {
    if (m_impl) {
        m_impl->SetControlRadius(radius);
    }
}

void HevKrGlobalTessellation::SetMaterials(const HevKrRefPtr<HevKrSpecialMaterialList>& list) {
    if (!m_impl) {
        return;
    }
    // Clearing first makes the call replace the earlier materials instead of adding to them; a
    // null list therefore leaves none attached.
    m_impl->ClearMaterials();
    if (!list) {
        return;
    }
    for (const auto& material : list->GetMaterials()) {
        if (material && material->GetImpl() != nullptr) {
            m_impl->AttachMaterial(material->GetImpl());
        }
    }
}

void HevKrGlobalTessellation::SetModified() {
    if (m_impl) {
        m_impl->SetModified();
    }
}

// ---- HevKrCurrentLights

HevKrCurrentLights& HevKrCurrentLights::GetInstance() {
    static HevKrRefPtr<HevKrCurrentLights> cell = HevKrMakeRef<HevKrCurrentLights>();
    return *cell;
}

// Takes ownership and leaves the caller's pointer empty. Passing an empty pointer removes the
// current implementation.
void HevKrCurrentLights::InstallImplementation(std::unique_ptr<HevKrCurrentLightsImplInterface>& impl) {
    m_impl = std::move(impl);
    impl.reset();
}

// Asks for the light count on every call, so an index can become usable or unusable as that count
// changes. With 2 lights, only 0 and 1 pass.
bool HevKrCurrentLights::Usable(int index) const {
    if (!m_impl || index < 0 || index >= kMaxLights) {
        return false;
    }
    return index < m_impl->GetLightCount();
}

bool HevKrCurrentLights::IsWorldLight(int index) const { return Usable(index) && m_impl->IsWorldLight(index); }

// When the index is not usable, direction keeps the caller's value and the result is false.
bool HevKrCurrentLights::GetLightDirection(int index, Krx3DVector& direction) const {
    return Usable(index) && m_impl->GetLightDirection(index, direction);
}

double HevKrCurrentLights::GetLightIntensity(int index) const {
    return Usable(index) ? m_impl->GetLightIntensity(index) : 0.0;
}

bool HevKrCurrentLights::SetLightDirection(int index, const Krx3DVector& direction) {
    return Usable(index) && m_impl->SetLightDirection(index, direction);
}

bool HevKrCurrentLights::SetLightIntensity(int index, double intensity) {
    return Usable(index) && m_impl->SetLightIntensity(index, intensity);
}

void HevKrCurrentLights::SetWorldLight(int index, bool world) {
    if (Usable(index)) {
        m_impl->SetWorldLight(index, world);
    }
}

bool HevKrCurrentLights::UpdateViewLights() { return m_impl && m_impl->GetLightCount() >= 0 && m_impl->UpdateViewLights(); }

// ---- HevKrCurrentColorMap

namespace {
// A function-local static is built on first use, which avoids depending on initialisation order
// between source files.
HevKrRefPtr<HevKrCurrentColorMapImpl>& SharedColorMap() {
    static HevKrRefPtr<HevKrCurrentColorMapImpl> cell;
    return cell;
}
}  // namespace

HevKrCurrentColorMap::HevKrCurrentColorMap() {
    HevKrRefPtr<HevKrCurrentColorMapImpl>& shared = SharedColorMap();
    if (!shared) {
        shared = HevKrMakeRef<HevKrCurrentColorMapImpl>();
    }
    m_impl = shared;
}

HevKrCurrentColorMap::~HevKrCurrentColorMap() {
    m_impl.Reset();
    SharedColorMap().Reset();
}

// Does not create the object: the result is null while the shared cell is empty.
HevKrCurrentColorMapImpl* HevKrCurrentColorMap::GetSharedImpl() { return SharedColorMap().Get(); }

void HevKrCurrentColorMapImpl::GetColor(int kind, unsigned char& red, unsigned char& green, unsigned char& blue) {
    switch (kind) {
    case 4:
        red = 255;
        green = 127;
        blue = 39;
        break;
    case 9:
        red = green = blue = 100;
        break;
    // Kinds without an entry give black.
    default:
        red = green = blue = 0;
        break;
    }
}

void HevKrCurrentColorMap::GetColor(int kind, unsigned& red, unsigned& green, unsigned& blue) const {
    // The table writes bytes, and an unsigned char reference cannot bind to an unsigned variable,
    // so the values pass through locals.
    unsigned char r = 0, g = 0, b = 0;
    HevKrCurrentColorMapImpl::GetColor(kind, r, g, b);
    red = r;
    green = g;
    blue = b;
}
