#include "model/document/HevKrCPlanesManager.h"

#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrDisplayRHN.h"
#include "platform/host/document/rhinoSdk.h"
#include "topology/HevKrONConversions.h"

namespace {

// Named construction planes probed at most.
constexpr int kMaxNamedPlanes = 1000;

HevKrWString ToWString(const ON_wString& text) {
    return text.Length() > 0 ? HevKrWString(text.Array(), text.Length()) : HevKrWString();
}

}  // namespace

HevKrCPlanesManagerImpl& HevKrCPlanesManagerImpl::Instance() {
    static const HevKrRefPtr<HevKrCPlanesManagerImpl> instance = [] {
        HevKrRefPtr<HevKrCPlanesManagerImpl> made = HevKrMakeRef<HevKrCPlanesManagerImpl>();
        std::vector<bool> visibility;
        int viewPlanes = 0;
        made->ListPlanes(visibility, viewPlanes);
        made->m_current = static_cast<int>(made->m_names.size()) - 1;
        return made;
    }();
    return *instance;
}

HevKrCPlanesManagerImpl::HevKrCPlanesManagerImpl() : m_display(HevKrDisplayRHN::Create()) {
    if (m_display) {
        m_display->SetDrawingMode(0);
    }
}

HevKrCPlanesManagerImpl::~HevKrCPlanesManagerImpl() = default;

const std::vector<HevKrWString>& HevKrCPlanesManagerImpl::ListPlanes(std::vector<bool>& visibility,
                                                                      int& viewPlaneCount) {
    m_names.clear();
    viewPlaneCount = 0;
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr) {
        visibility = m_visibility;
        return m_names;
    }
    ON_SimpleArray<CRhinoView*> views;
    const int n = doc->GetViewList(views, true, true);
    const int listed = n - m_viewOffset;
    if (listed == 3) {
        m_names.emplace_back(u"X = 0");
        m_names.emplace_back(u"Y = 0");
        m_names.emplace_back(u"Z = 0");
    } else {
        for (int i = m_viewOffset; i < n; ++i) {
            const CRhinoView* view = views[i];
            m_names.push_back(view != nullptr ? ToWString(view->ActiveViewport().Name()) : HevKrWString());
        }
    }
    for (int i = 0; i < kMaxNamedPlanes; ++i) {
        const ON_3dmConstructionPlane* named = doc->Properties().NamedConstructionPlane(i);
        if (named == nullptr) {
            break;
        }
        m_names.push_back(ToWString(named->m_name));
    }
    m_visibility.resize(m_names.size(), false);
    if (m_current >= static_cast<int>(m_names.size())) {
        m_current = static_cast<int>(m_names.size()) - 1;
    }
    visibility = m_visibility;
    viewPlaneCount = listed > 0 ? listed : 0;
    return m_names;
}

bool HevKrCPlanesManagerImpl::GetPlane(int index, ON_Plane& plane) const {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr || index < 0) {
        return false;
    }
    ON_SimpleArray<CRhinoView*> views;
    const int n = doc->GetViewList(views, true, true);
    const int listed = n - m_viewOffset;
    if (index < listed) {
        const int viewIndex = listed == 3 ? n - (index + m_viewOffset) : index + m_viewOffset;
        const CRhinoView* view = viewIndex >= 0 && viewIndex < n ? views[viewIndex] : nullptr;
        if (view == nullptr) {
            return false;
        }
        plane = view->ActiveViewport().ConstructionPlane().m_plane;
        return true;
    }
    const ON_3dmConstructionPlane* named =
        doc->Properties().NamedConstructionPlane(index - listed);
    if (named == nullptr) {
        return false;
    }
    plane = named->m_plane;
    return true;
}

bool HevKrCPlanesManagerImpl::GetPlane(int index, KrxMatPlane& plane) const {
    ON_Plane host;
    if (!GetPlane(index, host)) {
        return false;
    }
    KrxMatPlane read;
    if (!ONPlaneToMatPlane(host, read)) {
        return false;
    }
    plane = read;
    return true;
}

HevKrWString HevKrCPlanesManagerImpl::GetName(int index) const {
    if (index < 0 || index >= static_cast<int>(m_names.size())) {
        return HevKrWString();
    }
    return m_names[static_cast<size_t>(index)];
}
