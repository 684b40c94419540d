// Replaces host settings while the full-window workbench runs and gives the
// host its own settings back afterwards: the middle mouse button runs the
// macro "ZorUndoRedoToggle"; every other setting of the records takes the
// host's default, except the interface language, which stays the user's.
//
// The host stand-in keeps the general and appearance records; its mouse
// and view records do not exist yet and are left as they are.
#pragma once

#include "platform/host/ui/rhinoSdkAppSettings.h"

class OrvaneHostSettingsOverride {
public:
    // Keeps the current records, then applies the workbench's.
    OrvaneHostSettingsOverride();
    // Applies the kept records again, in the same order.
    ~OrvaneHostSettingsOverride();
    OrvaneHostSettingsOverride(const OrvaneHostSettingsOverride&) = delete;
    OrvaneHostSettingsOverride& operator=(const OrvaneHostSettingsOverride&) = delete;

private:
    CRhinoAppGeneralSettings m_general;
    CRhinoAppAppearanceSettings m_appearance;
};
