/*
 * Ties the materials of one analysis to its feature and lets events about that feature drive them.
 * The handlers first check that the event concerns the feature, then act on the material list and
 * keep m_shown in step, from which OnCheckShow answers. The dispatcher at the end is the sending
 * side: it publishes an event and reads the reply from the flags the handlers wrote into it.
 */
#include "analysis/shading/HevKrFeatureShadingInfo.h"

#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrFeature.h"

HevKrFeatureShadingInfo::~HevKrFeatureShadingInfo() = default;

void HevKrFeatureShadingInfo::SetFeature(const HevKrRefPtr<HevKrFeature>& feature) {
    if (m_feature.Get() != feature.Get()) {
        m_feature = feature;
    }
}

void HevKrFeatureShadingInfo::GetFeature(HevKrRefPtr<HevKrFeature>& cell) const {
    if (cell.Get() != m_feature.Get()) {
        cell = m_feature;
    }
}

void HevKrFeatureShadingInfo::SetMaterialList(const HevKrRefPtr<HevKrSpecialMaterialList>& list) {
    m_materials = list;
    m_shown = true;
}

void HevKrFeatureShadingInfo::GetMaterialList(HevKrRefPtr<HevKrSpecialMaterialList>& cell) const {
    if (cell.Get() != m_materials.Get()) {
        cell = m_materials;
    }
}

void HevKrFeatureShadingInfo::MarkQuick() {
    if (!m_quick) {
        // Without a feature IsFeatureResult answers false, so a quick entry leaves show/hide and
        // check-show events unanswered until SetFeature gives it one.
        m_feature.Reset();
        m_quick = true;
    }
}

void HevKrFeatureShadingInfo::Unlock() {
    m_changed = true;
    m_locked = false;
}

void HevKrFeatureShadingInfo::DetachMaterials() {
    if (m_materials) {
        // The entry keeps its reference to the list, so m_materials stays non-null after this.
        m_materials->DetachAll();
    }
    m_shown = false;
}

void HevKrFeatureShadingInfo::ShowMaterials(bool show) {
    if (m_materials) {
        m_materials->SetShown(show, false);
    }
    // Recorded even without a list, so a later check-show query reports the last requested state.
    m_shown = show;
}

void HevKrFeatureShadingInfo::SubscribeToDelete(HevKrEventSubscriber* publisher) {
    // The mark counts for the entry, not for the publisher: after the first success a different
    // publisher is ignored too. A null publisher leaves the mark clear, so a later call can still
    // subscribe.
    if (m_deleteSubscribed || publisher == nullptr) {
        return;
    }
    Subscribe(publisher, HevKrParUIDelete(), &HevKrFeatureShadingInfo::OnDelete, 0);
    m_deleteSubscribed = true;
}

void HevKrFeatureShadingInfo::SubscribeToShowHide(HevKrEventSubscriber* publisher) {
    if (m_showHideSubscribed || publisher == nullptr) {
        return;
    }
    Subscribe(publisher, HevKrParUIShowHide(), &HevKrFeatureShadingInfo::OnShowHide, 0);
    Subscribe(publisher, HevKrParUICheckShow(), &HevKrFeatureShadingInfo::OnCheckShow, 0);
    m_showHideSubscribed = true;
}

void HevKrFeatureShadingInfo::SubscribeToInitVisu(HevKrEventSubscriber* publisher) {
    if (m_initVisuSubscribed || publisher == nullptr) {
        return;
    }
    Subscribe(publisher, HevKrParUIInitVisu(), &HevKrFeatureShadingInfo::OnInitVisu, 0);
    Subscribe(publisher, HevKrInvalidateEvent(), &HevKrFeatureShadingInfo::OnInvalidate, 0);
    m_initVisuSubscribed = true;
}

void HevKrFeatureShadingInfo::OnDelete(HevKrParUIDelete& event, HevKrEventSender&, int) {
    HevKrBaseUnknown* object = event.object.Get();
    // A locked entry keeps its feature and materials even when that feature is deleted.
    if (!HevKrIsA<HevKrFeature>(object) || !m_feature || m_locked) {
        return;
    }
    auto* deleted = static_cast<HevKrFeature*>(object);
    // The event may carry another object for the same feature, so identity of the pointers is
    // tried first and IsSameFeature decides the rest.
    if (deleted != m_feature.Get() && !m_feature->IsSameFeature(deleted)) {
        return;
    }
    m_feature.Reset();
    if (m_materials) {
        m_materials->DetachAll();
    }
    m_shown = false;
}

bool HevKrFeatureShadingInfo::IsFeatureResult(const HevKrRefPtr<HevKrBaseUnknown>& object) const {
    if (!m_feature || !HevKrIsA<HevKrFeatureInfo>(object.Get())) {
        return false;
    }
    return m_feature->IsResultObject(static_cast<const HevKrFeatureInfo*>(object.Get()));
}

void HevKrFeatureShadingInfo::OnShowHide(HevKrParUIShowHide& event, HevKrEventSender&, int) {
    // The ignore mark stops show/hide requests only; OnCheckShow still answers while it is set.
    if (m_ignoreShowHide || !event.object || !IsFeatureResult(event.object)) {
        return;
    }
    ShowMaterials(event.flag1);
    // flag1 carries the wanted visibility in, flag2 tells the publisher that the request was
    // handled.
    event.flag2 = true;
}

void HevKrFeatureShadingInfo::OnCheckShow(HevKrParUICheckShow& event, HevKrEventSender&, int) {
    if (!event.object || !IsFeatureResult(event.object)) {
        return;
    }
    event.flag1 = m_shown;
    event.flag2 = true;
}

void HevKrFeatureShadingInfo::OnInitVisu(HevKrParUIInitVisu&, HevKrEventSender&, int) {
    if (!m_locked && m_materials) {
        m_materials->ReactivateMappings();
    }
}

void HevKrFeatureShadingInfo::OnInvalidate(HevKrInvalidateEvent&, HevKrEventSender&, int) {
    // Lets a later SubscribeToInitVisu subscribe again instead of returning early on the old mark.
    m_initVisuSubscribed = false;
}

// ---- HevKrShadingVisDispatcher

HevKrRefPtr<HevKrShadingVisDispatcher>& HevKrShadingVisDispatcher::GetInstance() {
    static HevKrRefPtr<HevKrShadingVisDispatcher> cell;
    if (!cell) {
        cell = HevKrMakeRef<HevKrShadingVisDispatcher>();
    }
    return cell;
}

bool HevKrShadingVisDispatcher::PublishShowHide(bool show, HevKrBaseUnknown* object) {
    HevKrParUIShowHide event(show, false, object);
    Publish(event, 0);
    return event.flag2;
}

bool HevKrShadingVisDispatcher::PublishCheckShow(HevKrBaseUnknown* object, bool& handled) {
    HevKrParUICheckShow event(object);
    Publish(event, 0);
    // The returned flag is an answer only if handled is true; otherwise no listener recognised the
    // object.
    handled = event.flag2;
    return event.flag1;
}
