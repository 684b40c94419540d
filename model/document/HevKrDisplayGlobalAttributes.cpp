/*
 * Hides and shows whole kinds of objects through their visibility attribute and remembers which
 * ones it hid. The switches and RefreshFilters lead to Refresh, which either shows and empties the
 * list of a kind or collects the visible objects of that kind and hides them. The three lists
 * share one document serial number, which is checked before listed objects are shown, hidden or
 * exchanged. ApplyFilterModifications keeps the lists in step when the document replaces or
 * deletes objects.
 */
#include "model/document/HevKrDisplayGlobalAttributes.h"

#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/document/HevKrPartIteratorImpl.h"
#include "model/features/HevKrPartDocument.h"

#include "platform/host/document/rhinoSdk.h"

#include <algorithm>

namespace {

// Host object-type bits of the kinds the filter switches.
constexpr unsigned int kCurveObjects = ON::curve_object;
constexpr unsigned int kSurfaceObjects = ON::surface_object | ON::brep_object;
constexpr unsigned int kMeshObjects = ON::mesh_object;

// Compares the references by value, not by pointer: each walk through the document makes new info
// objects, so a pointer test would never find an object listed earlier.
bool Contains(const HevKrDisplayGlobalAttributes::InfoList& list, const HevKrFeatureInfo& info) {
    return std::any_of(list.begin(), list.end(), [&](const HevKrRefPtr<HevKrFeatureInfo>& entry) {
        return entry && *entry == info;
    });
}

}  // namespace

HevKrDisplayGlobalAttributes& HevKrDisplayGlobalAttributes::GetInstance() {
    static HevKrDisplayGlobalAttributes instance;
    return instance;
}

HevKrDisplayGlobalAttributes::HevKrDisplayGlobalAttributes() = default;

HevKrDisplayGlobalAttributes::~HevKrDisplayGlobalAttributes() = default;

void HevKrDisplayGlobalAttributes::SetFilterActive(bool active) {
    if (active == m_active) {
        return;
    }
    // Refresh tests m_active, so the order matters. From false to true the three calls return at
    // once; from true to false they still run, because the new value is stored last.
    RefreshCurves();
    RefreshSurfaces();
    RefreshMeshes();
    m_active = active;
}

void HevKrDisplayGlobalAttributes::SetCurvesShown(bool shown) {
    if (shown != m_curvesShown) {
        m_curvesShown = shown;
        RefreshCurves();
    }
}

void HevKrDisplayGlobalAttributes::SetSurfacesShown(bool shown) {
    if (shown != m_surfacesShown) {
        m_surfacesShown = shown;
        RefreshSurfaces();
    }
}

// Since there is no test for a change, calling this again with false while the filter is in force
// also hides meshes that have become visible since the last refresh.
void HevKrDisplayGlobalAttributes::SetMeshesShown(bool shown) {
    m_meshesShown = shown;
    RefreshMeshes();
}

void HevKrDisplayGlobalAttributes::RefreshFilters() {
    if (!m_active) {
        return;
    }
    if (!m_curvesShown) {
        RefreshCurves();
    }
    if (!m_surfacesShown) {
        RefreshSurfaces();
    }
    if (!m_meshesShown) {
        RefreshMeshes();
    }
}

// Leaves the switches and m_active as they are, so a later RefreshFilters while in force hides the
// switched-off kinds again.
void HevKrDisplayGlobalAttributes::ShowAllHidden() {
    ForgetClosedDocument();
    ShowAndClear(m_hiddenCurves);
    ShowAndClear(m_hiddenSurfaces);
    ShowAndClear(m_hiddenMeshes);
}

// The switches keep their values; only the lists, the serial number and the active state go back
// to the start.
void HevKrDisplayGlobalAttributes::ResetFilter() {
    m_hiddenCurves.clear();
    m_hiddenSurfaces.clear();
    m_hiddenMeshes.clear();
    m_documentSerial = 0;
    m_active = false;
}

void HevKrDisplayGlobalAttributes::RefreshCurves() { Refresh(m_curvesShown, kCurveObjects, m_hiddenCurves); }

void HevKrDisplayGlobalAttributes::RefreshSurfaces() {
    Refresh(m_surfacesShown, kSurfaceObjects, m_hiddenSurfaces);
}

void HevKrDisplayGlobalAttributes::RefreshMeshes() { Refresh(m_meshesShown, kMeshObjects, m_hiddenMeshes); }

// Example with curves switched off: the list holds A, which the user has shown again, and B, still
// hidden, while C is a new visible curve. A is not listed twice, C is added, and all three are
// hidden at the end.
void HevKrDisplayGlobalAttributes::Refresh(bool shown, unsigned int typeMask, InfoList& list) {
    if (!m_active) {
        return;
    }
    ForgetClosedDocument();
    if (shown) {
        ShowAndClear(list);
        return;
    }
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    const HevKrRefPtr<HevKrPartDocumentImpl>& impl = document->GetImpl();
    if (impl && impl->GetDocument() != nullptr) {
        // Everything of the kind, hidden objects included (the iterator
        // without the visible filter); only the visible ones are taken.
        HevKrPartIteratorImpl walk(impl.Get());
        walk.Reset(false, false);
        walk.SetObjectFilter(typeMask);
        for (;;) {
            // Made anew for each round, because the one from the round before went into an info
            // that the list may now hold.
            auto reference = HevKrMakeRef<HevKrFeatureInfoImpl>();
            if (!walk.GetNext(reference.Get())) {
                break;
            }
            auto info = HevKrMakeRef<HevKrFeatureInfo>(reference);
            // An object the user showed again after the filter hid it is
            // visible and still listed: list it once.
            if (info->IsNotHidden() && !Contains(list, *info)) {
                list.push_back(info);
            }
        }
        // Recorded only when something is listed, since the number is needed just to tell whether
        // the listed objects still have their document.
        if (!list.empty()) {
            m_documentSerial = impl->GetDocument()->RuntimeSerialNumber();
        }
    }
    HideAll(list);
}

void HevKrDisplayGlobalAttributes::ShowAndClear(InfoList& list) {
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : list) {
        if (info) {
            info->SetAttributeVisible(true);
        }
    }
    list.clear();
}

void HevKrDisplayGlobalAttributes::HideAll(const InfoList& references) {
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : references) {
        if (info) {
            info->SetAttributeVisible(false);
        }
    }
}

// The caller must have checked that the record has an old object, as it is dereferenced here. True
// means the old object was in this list, even when no new one took its place.
bool HevKrDisplayGlobalAttributes::TakeOut(InfoList& list, const HevKrModificationInfo& record) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const HevKrRefPtr<HevKrFeatureInfo>& entry) {
        return entry && *entry == *record.GetOld();
    });
    if (found == list.end()) {
        return false;
    }
    // The erase comes before the append, because push_back could invalidate the iterator.
    list.erase(found);
    if (record.GetNew() && record.GetNew()->GetObject() != nullptr) {
        list.push_back(HevKrMakeRef<HevKrFeatureInfo>(*record.GetNew()));
    }
    return true;
}

void HevKrDisplayGlobalAttributes::ApplyFilterModifications(const HevKrModificationList& modifications) {
    ForgetClosedDocument();
    for (const HevKrModificationInfo& record : modifications) {
        const std::int32_t kind = record.GetKind();
        if ((kind != 2 && kind != 3) || !record.GetOld()) {
            continue;
        }
        // The search stops at the first list that held the object, so a replacement found among
        // the surfaces is not looked for among curves or meshes.
        if (!TakeOut(m_hiddenSurfaces, record) && !TakeOut(m_hiddenCurves, record)) {
            TakeOut(m_hiddenMeshes, record);
        }
    }
}

void HevKrDisplayGlobalAttributes::ForgetClosedDocument() {
    // A serial number of 0 means no document was recorded, so the host is not asked.
    if (m_documentSerial != 0 && CRhinoDoc::FromRuntimeSerialNumber(m_documentSerial) == nullptr) {
        // The objects went with their document: release the references
        // without asking them anything.
        m_hiddenCurves.clear();
        m_hiddenSurfaces.clear();
        m_hiddenMeshes.clear();
        m_documentSerial = 0;
    }
}
