/*
 * Sets up the symmetry dialog and looks after the visibility of its construction plane. The
 * constructor links four operator values into the group and prepares two picks, Surface and Plane,
 * on the same selection request. OnInitEvent then notes which plane is referenced and shows it;
 * the index and the flag it stores are what OnParameterChanged reads on code -3 to hide that plane
 * again. Ids from 0 up are changed parameters, which can end the picking or switch on Preview and
 * OK.
 */
#include "interaction/controllers/RynUISymmetryCtrl.h"

#include <iterator>

#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString SymW(const char16_t* text) { return HevKrWString(text); }

const char16_t* const kSymmetryLinked[] = {u"Surface", u"Plane", u"PlaneType", u"PlaneOffset"};

// The values kept in the command's settings file between runs.
constexpr int kOwnSettingsFile = 2;

}  // namespace

const std::vector<const char16_t*>& RynUISymmetryCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kSymmetryLinked), std::end(kSymmetryLinked));
    return names;
}

const std::vector<RynLookedUpName>& RynUISymmetryCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {{u"Surface", HevKrParKindFeatureInput},
                                                       {u"Plane", HevKrParKindFeatureInput},
                                                       {u"PlaneType", HevKrParKindInt},
                                                       {u"PlaneOffset", HevKrParKindDouble}};
    return names;
}

RynUISymmetryCtrl::RynUISymmetryCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynSymmetry", 11, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kSymmetryLinked) {
        LinkParameter(operatorList, SymW(name));
    }
    for (const char16_t* name : {u"PlaneType", u"PlaneOffset"}) {
        if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(SymW(name)).Get())) {
            value->SetDisplayHint(kOwnSettingsFile);
        }
    }
    InitDialogParameters(operatorList);
    group->storeSettings = true;

    if (auto* surface = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(SymW(u"Surface")).Get())) {
        surface->SetPrompt(SymW(u"SelectSurface"));
        surface->SetSelectionMode(1, 0, false, 0, true, false);
        surface->SetAllowedType(6);
        surface->AddAllowedType(3);
        surface->SetSelectionFlag(true);
        // The request is set before the registration, which takes no argument and relies on it.
        surface->SetSelectionRequest(GetSelectionRequest());
        surface->RegisterWithRequest();
    }
    if (auto* plane = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(SymW(u"Plane")).Get())) {
        plane->SetPrompt(SymW(u"SelectPlane"));
        plane->SetSelectionMode(1, 1, false, 2, false, false);
        // Planes are picked in the view, on objects too: the point run of
        // the plane kind.
        plane->SetPointSelection(true);
        plane->SetAllowedType(12);
        // The plane is optional: the coordinate plane stands in for it.
        plane->SetSelectionFlag(false);
        plane->SetSelectionRequest(GetSelectionRequest());
        plane->RegisterWithRequest();
    }
}

RynUISymmetryCtrl::~RynUISymmetryCtrl() = default;

// Null when there is no group, no such parameter or one of another kind, so callers test the
// result before use.
HevKrFeatureInput* RynUISymmetryCtrl::Input(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr ? dynamic_cast<HevKrFeatureInput*>(group->FindParameter(SymW(name)).Get()) : nullptr;
}

// Needs a group; both callers have checked it before.
void RynUISymmetryCtrl::SetPreviewAndOk(bool valid) {
    HevKrParUI* group = Group();
    group->SetPreviewEnabled(valid, false);
    group->SetOkEnabled(valid, false);
}

void RynUISymmetryCtrl::OnInitEvent() {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    HevKrRefPtr<HevKrParUI> hold(group);
    const HevKrFeatureInput* surface = Input(u"Surface");
    // Objects chosen before the dialog opened make Preview and OK available at once.
    SetPreviewAndOk(surface != nullptr && surface->GetBRepAccessCount() > 0);
    RefreshCPlaneNames();
    // Without a Plane parameter the defaults -1 and false stay, and nothing is hidden later.
    if (HevKrFeatureInput* plane = Input(u"Plane")) {
        KrxMatPlane unused;
        // An empty input counts as no plane, index -1. For a hidden plane with index 3, SetVisible
        // answers false below, the flag becomes true and code -3 hides plane 3 again; a plane that
        // was already visible stays shown.
        m_planeIndex = plane->GetBRepAccessCount() > 0 ? plane->GetCPlaneIndex(unused) : -1;
        // For index -1 the manager answers false, so the flag is set but
        // never acted on (OK looks at the index too).
        m_planeWasHidden = !HevKrCPlanesManagerImpl::Instance().SetVisible(m_planeIndex, true);
    }
}

void RynUISymmetryCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    HevKrRefPtr<HevKrParUI> hold(group);
    // Tested before the changed flag, so the plane is restored whatever that flag says. Index 0 is
    // a valid plane.
    if (idOrCode == -3) {
        if (m_planeWasHidden && m_planeIndex >= 0) {
            HevKrCPlanesManagerImpl::Instance().SetVisible(m_planeIndex, false);
        }
        return;
    }
    if (idOrCode < 0 || !changed) return;
    HevKrRefPtr<HevKrParBase> parameter;
    group->FindById(idOrCode, parameter, -1);
    if (!parameter) return;
    // For PlaneType and PlaneOffset this common handling is the whole reaction; the branches below
    // deal with the two picks.
    HandleCommonParameter(changed, parameter.Get());
    const HevKrWString& name = parameter->GetName();
    const HevKrFeatureInput* plane = Input(u"Plane");
    const bool hasPlane = plane != nullptr && plane->GetBRepAccessCount() > 0;
    if (name == SymW(u"Surface")) {
        if (!ValidateSelection()) return;
        // With a plane already given, nothing is left to pick and the selection ends; without one
        // it goes on, so that the optional plane can still be picked.
        if (hasPlane && GetSelectionRequest() != nullptr) GetSelectionRequest()->EndSelection();
        SetPreviewAndOk(true);
    } else if (name == SymW(u"Plane")) {
        if (hasPlane && GetSelectionRequest() != nullptr) GetSelectionRequest()->EndSelection();
    }
}
