// The display filter of the plug-in's own display modes: switches that show
// or hide all curves, all surfaces (surface and polysurface objects) and all
// meshes of the model. The filter carries a switch out by hiding the visible
// objects of a switched-off kind itself and remembering them, so that it can
// show exactly those again; objects the user had hidden stay hidden.
//
// One instance per process (GetInstance). The view controller sets the
// switches and forwards change-objects events; the object getters ask the
// switches so that objects of a hidden kind cannot be picked while the filter
// is in force. While the filter is not in force every "shown" question
// answers true.
//
// The lists hold references only; the objects belong to the host document.
// References kept from a document that has since been closed are dropped
// without being touched (their objects are gone with it).
//
// User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "model/document/HevKrDocumentEvents.h"

#include <vector>

class HevKrFeatureInfo;

class HevKrDisplayGlobalAttributes {
public:
    using InfoList = std::vector<HevKrRefPtr<HevKrFeatureInfo>>;

    // The process-wide filter, made on the first call.
    static HevKrDisplayGlobalAttributes& GetInstance();

    // Not in force, every kind switched on, not shaded, nothing hidden.
    HevKrDisplayGlobalAttributes();
    virtual ~HevKrDisplayGlobalAttributes();
    HevKrDisplayGlobalAttributes(const HevKrDisplayGlobalAttributes&) = delete;
    HevKrDisplayGlobalAttributes& operator=(const HevKrDisplayGlobalAttributes&) = delete;

    bool IsFilterActive() const { return m_active; }
    // A change first refreshes curves, surfaces and meshes under the old
    // value, then stores the new one: switching on hides nothing by itself
    // (RefreshFilters applies the switches), switching off applies the
    // switches once more. Nothing when the value is unchanged.
    void SetFilterActive(bool active);

    // The switch while the filter is in force; true otherwise.
    bool IsCurvesShown() const { return !m_active || m_curvesShown; }
    bool IsSurfacesShown() const { return !m_active || m_surfacesShown; }
    bool IsMeshesShown() const { return !m_active || m_meshesShown; }
    bool IsSurfaceEdgesShown() const { return !m_active || m_surfaceEdgesShown; }

    // A changed value is stored and the kind refreshed.
    void SetCurvesShown(bool shown);
    void SetSurfacesShown(bool shown);
    // Stored and refreshed, also when unchanged.
    void SetMeshesShown(bool shown);
    // Stored; nothing else.
    void SetSurfaceEdgesShown(bool shown) { m_surfaceEdgesShown = shown; }

    bool IsShadedMode() const { return m_shadedMode; }
    void SetShadedMode(bool shaded) { m_shadedMode = shaded; }

    // While in force: refreshes each kind that is switched off, curves, then
    // surfaces, then meshes.
    void RefreshFilters();
    // Shows the objects of the curve, surface and mesh lists, in this order,
    // and empties them, whether in force or not.
    void ShowAllHidden();
    // Forgets the hidden objects without showing them; not in force after.
    void ResetFilter();
    // Follows deletions (kind 2) and replacements (kind 3): the old object is
    // removed from the first list holding it (surfaces, curves, meshes) and
    // the new one, when there is one, appended to that same list. Other
    // records are ignored.
    void ApplyFilterModifications(const HevKrModificationList& modifications);
    // Hides every object of the list (null entries skipped).
    void HideAll(const InfoList& references);

    // One kind, while in force: switched on, its hidden objects are shown
    // and forgotten; switched off, every visible object of that kind in the
    // current document is listed and hidden.
    void RefreshCurves();
    void RefreshSurfaces();
    void RefreshMeshes();

    // The objects this filter hid, per kind.
    const InfoList& GetHiddenCurves() const { return m_hiddenCurves; }
    const InfoList& GetHiddenSurfaces() const { return m_hiddenSurfaces; }
    const InfoList& GetHiddenMeshes() const { return m_hiddenMeshes; }

private:
    void Refresh(bool shown, unsigned int typeMask, InfoList& list);
    void ShowAndClear(InfoList& list);
    // Drops the lists when the document their objects belonged to is gone.
    void ForgetClosedDocument();
    static bool TakeOut(InfoList& list, const HevKrModificationInfo& record);

    bool m_active = false;
    bool m_curvesShown = true;
    bool m_surfacesShown = true;
    bool m_meshesShown = true;
    bool m_surfaceEdgesShown = true;
    bool m_shadedMode = false;
    InfoList m_hiddenCurves;
    InfoList m_hiddenSurfaces;
    InfoList m_hiddenMeshes;
    // The runtime serial number of the host document the listed objects
    // belong to; 0 while nothing was listed.
    unsigned int m_documentSerial = 0;
};
