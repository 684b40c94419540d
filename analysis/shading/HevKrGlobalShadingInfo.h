// The process-wide registry of what the shading analyses show: one entry per
// shaded analysis (the highlight-line command's feature, and a quick entry
// while quick analyses run), one of them current. Shows and hides the
// shading as a whole, keeps the materials in step with document changes and
// recomputes all mappings. User-interface thread only.
#pragma once

#include <vector>

#include "analysis/shading/HevKrFeatureShadingInfo.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"

class HevKrChangeObjectsEvent;
class HevKrFeature;
class HevKrFeatureInput;

class HevKrGlobalShadingInfo : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrGlobalShadingInfo, HevKrEventSubscriber)

    // Published once the shading of a document that ended opening has been
    // let go of: what a shading kept in that document shows comes after it.
    HEVKR_DECLARE_PLAIN_EVENT_NAMED(DocumentOpenedEvent, HevKrEvent, "HevKrGlobalShadingInfo::DocumentOpenedEvent")

    // Built on first use; subscribed to the model event handler's
    // HevKrParUIInitWB.
    static HevKrGlobalShadingInfo& GetInstance();
    // Drops the process-wide registry (the next GetInstance builds a new one).
    static void DestroyInstance();

    void SelectOrCreateEntry(const HevKrRefPtr<HevKrFeature>& feature);
    void SelectQuickEntry();
    void ReleaseQuickEntry();
    void GetCurrentEntry(HevKrRefPtr<HevKrFeatureShadingInfo>& cell) const;
    void SubscribeCurrentToDelete(HevKrEventSubscriber* publisher);
    void SubscribeCurrentToShowHide(HevKrEventSubscriber* publisher);
    void GetCurrentMaterialList(HevKrRefPtr<HevKrSpecialMaterialList>& cell) const;
    void SetCurrentMaterialList(const HevKrRefPtr<HevKrSpecialMaterialList>& list);
    void SetCurrentShadingType(int type);
    int GetCurrentShadingType() const;
    void SetCurrentLocked(bool locked);
    void SetCurrentIgnoreShowHide(bool ignore);
    void UnlockCurrent();
    void DetachCurrentMaterials(bool first = false, bool second = false);
    void SetVisible(bool visible, bool second = false);
    void ToggleVisible();
    bool IsVisible() const { return m_visible; }
    void UpdateAllMappings();
    // The target input receives, in order, the source's objects that are not
    // hidden, containers replaced by their members (recursively). Source and
    // target may be the same input.
    static void CopyVisibleInput(const HevKrRefPtr<HevKrFeatureInput>& source,
                                 const HevKrRefPtr<HevKrFeatureInput>& target);
    void SetDocumentWide(bool on) { m_documentWide = on; }
    bool IsDocumentWide() const { return m_documentWide; }

    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    int GetCurrentIndex() const { return m_current; }
    HevKrRefPtr<HevKrFeatureShadingInfo> GetEntryAt(int index) const;

    void OnDocumentEvent(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnInitWorkbench(HevKrParUIInitWB& event, HevKrEventSender& sender, int code);

    HevKrGlobalShadingInfo();
    ~HevKrGlobalShadingInfo() override;

private:
    HevKrFeatureShadingInfo* Current() const;
    void RemoveCurrentIfUnused();
    void SubscribeToDocumentEvents();
    void UnsubscribeFromDocumentEvents();
    void OnChangeObjects(const HevKrChangeObjectsEvent& event);

    std::vector<HevKrRefPtr<HevKrFeatureShadingInfo>> m_entries;
    int m_current = -1;
    bool m_documentWide = false;
    bool m_visible = true;
    bool m_documentSubscribed = false;
};
