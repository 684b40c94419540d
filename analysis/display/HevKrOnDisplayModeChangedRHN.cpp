/*
 * Passes the host's display mode notifications on to one target as text ids. The constructor
 * registers first and then enables, the destructor undoes both in reverse, and Notify drops
 * whatever arrives while no target is set.
 */
#include "analysis/display/HevKrOnDisplayModeChangedRHN.h"

#include "model/document/HevKrDocumentEventWatcherImpl.h"

HevKrOnDisplayModeChangedRHN::HevKrOnDisplayModeChangedRHN(const ON_UUID& pluginId)
    : CRhinoEventWatcherEx(pluginId) {
    CRhinoEventWatcherEx::Register();
    CRhinoEventWatcherEx::Enable(true);
}

HevKrOnDisplayModeChangedRHN::~HevKrOnDisplayModeChangedRHN() {
    CRhinoEventWatcherEx::Enable(false);
    CRhinoEventWatcherEx::UnRegister();
}

void HevKrOnDisplayModeChangedRHN::Notify(const CRhinoDisplayModeChanged::CParameters& params) {
    if (m_target == nullptr) {
        return;
    }
    // A UUID in text form has 36 characters; the 37th place holds the terminating zero.
    char text[37] = {};
    ON_UuidToString(params.m_changed_display_mode_id, text);
    m_target->OnDisplayModeChanged(std::string(text));
}

std::unique_ptr<HevKrDisplayModeWatcher> HevKrOnDisplayModeChangedRHN::Make(const ON_UUID& pluginId) {
    return std::make_unique<HevKrOnDisplayModeChangedRHN>(pluginId);
}
