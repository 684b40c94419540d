// One entry of the registry of shaded analyses: the materials of one analysis
// feature (or of the quick analyses, without feature) with the marks the
// highlight-line command sets, answering deletion and show/hide queries of
// its feature. HevKrShadingVisDispatcher publishes those queries.
#pragma once

#include "analysis/shading/HevKrSpecialMaterial.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"

class HevKrFeature;

class HevKrFeatureShadingInfo : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrFeatureShadingInfo, HevKrEventSubscriber)

    HevKrFeatureShadingInfo() = default;
    HevKrFeatureShadingInfo(const HevKrFeatureShadingInfo&) = delete;
    HevKrFeatureShadingInfo& operator=(const HevKrFeatureShadingInfo&) = delete;
    ~HevKrFeatureShadingInfo() override;

    void SetFeature(const HevKrRefPtr<HevKrFeature>& feature);
    void GetFeature(HevKrRefPtr<HevKrFeature>& cell) const;
    const HevKrRefPtr<HevKrFeature>& GetFeatureRef() const { return m_feature; }
    // Takes the list; the materials count as shown.
    void SetMaterialList(const HevKrRefPtr<HevKrSpecialMaterialList>& list);
    void GetMaterialList(HevKrRefPtr<HevKrSpecialMaterialList>& cell) const;
    // When not quick: drops the feature and becomes the quick entry.
    void MarkQuick();
    bool IsQuick() const { return m_quick; }
    void ClearQuick() { m_quick = false; }
    void SetLocked(bool locked) { m_locked = locked; }
    bool IsLocked() const { return m_locked; }
    void SetIgnoreShowHide(bool ignore) { m_ignoreShowHide = ignore; }
    bool IsIgnoringShowHide() const { return m_ignoreShowHide; }
    // Clears the locked mark and sets the changed mark.
    void Unlock();
    bool IsChangedMark() const { return m_changed; }
    void SetShadingType(int type) { m_shadingType = type; }
    int GetShadingType() const { return m_shadingType; }
    bool IsShown() const { return m_shown; }
    // The list detaches and empties itself; not shown.
    void DetachMaterials();
    // The list shows or hides every material.
    void ShowMaterials(bool show);

    // Each subscribes once.
    void SubscribeToDelete(HevKrEventSubscriber* publisher);
    void SubscribeToShowHide(HevKrEventSubscriber* publisher);
    void SubscribeToInitVisu(HevKrEventSubscriber* publisher);

    void OnDelete(HevKrParUIDelete& event, HevKrEventSender& sender, int code);
    void OnShowHide(HevKrParUIShowHide& event, HevKrEventSender& sender, int code);
    void OnCheckShow(HevKrParUICheckShow& event, HevKrEventSender& sender, int code);
    void OnInitVisu(HevKrParUIInitVisu& event, HevKrEventSender& sender, int code);
    void OnInvalidate(HevKrInvalidateEvent& event, HevKrEventSender& sender, int code);

protected:
    // Whether the object (a HevKrFeatureInfo) is a result of the feature, as
    // the feature reports it.
    virtual bool IsFeatureResult(const HevKrRefPtr<HevKrBaseUnknown>& object) const;

private:

    HevKrRefPtr<HevKrSpecialMaterialList> m_materials;
    int m_shadingType = 0;
    HevKrRefPtr<HevKrFeature> m_feature;
    bool m_quick = false;
    bool m_showHideSubscribed = false;
    bool m_deleteSubscribed = false;
    bool m_initVisuSubscribed = false;
    bool m_shown = false;
    bool m_locked = false;
    bool m_ignoreShowHide = false;
    bool m_changed = false;
};

// The process-wide publisher of show/hide and check-show queries.
class HevKrShadingVisDispatcher : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrShadingVisDispatcher, HevKrEventSubscriber)

    static HevKrRefPtr<HevKrShadingVisDispatcher>& GetInstance();

    // Answers whether a listener handled the request.
    bool PublishShowHide(bool show, HevKrBaseUnknown* object);
    // Answers the shown flag; handled receives whether a listener answered.
    bool PublishCheckShow(HevKrBaseUnknown* object, bool& handled);
};
