/*
 * Both host records are copied before either is written, and the destructor writes the copies
 * back, so a change made to them in between is lost.
 */
#include "host/plugin/OrvaneHostSettingsOverride.h"

#include "platform/host/document/rhinoSdkApp.h"

OrvaneHostSettingsOverride::OrvaneHostSettingsOverride() {
    CRhinoAppSettings& settings = RhinoApp().AppSettings();
    m_general = settings.GeneralSettings();
    m_appearance = settings.AppearanceSettings();

    CRhinoAppGeneralSettings general;
    general.m_middle_mouse_mode = CRhinoAppGeneralSettings::run_macro;
    general.m_middle_mouse_macro = ON_wString(u"ZorUndoRedoToggle");
    CRhinoAppAppearanceSettings appearance;
    // The language comes from the saved copy, since the default-built record would replace the
    // user's choice.
    appearance.m_language_identifier = m_appearance.m_language_identifier;
    settings.SetGeneralSettings(general);
    settings.SetAppearanceSettings(appearance);
}

OrvaneHostSettingsOverride::~OrvaneHostSettingsOverride() {
    CRhinoAppSettings& settings = RhinoApp().AppSettings();
    settings.SetGeneralSettings(m_general);
    settings.SetAppearanceSettings(m_appearance);
}
