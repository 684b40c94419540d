// Stands in for the host SDK: the application settings (CRhinoAppSettings and
// its records) and profile contexts, with the INI file context.
//
// Profile layout (this stand-in's choice): sections and entries
//   [Appearance]  LanguageIdentifier (1031 German, 1033 English, ...),
//                 ViewportTabsVisibleAtStart
//   [General]     MiddleMouseMode (0 popup, 1 pan, 2 macro), MiddleMouseMacro
//   [ModelAids]   OsnapMode (bits, e.g. "Tangent" 0x200000), ObjectSnap,
//                 GridSnap
// Booleans are written "1"/"0" (read also "true"/"false"), numbers in decimal
// under the "C" locale. Loading keeps every value that is missing or cannot
// be read (letters in a number, out of range, an open quote), reporting it.
//
// INI files: UTF-8 (a byte-order mark is skipped), or UTF-16 little-endian
// after the mark FF FE (broken UTF-16 is not read), LF or CRLF, "[section]",
// "entry=value"; values are written in double quotes with \" \\ \n \r
// escaped, and read quoted or bare (trimmed). A later entry of the same name
// replaces an earlier one. Writing goes through a temporary file renamed over
// the old one: a failed write leaves the old file as it was.
#pragma once

#include <string>
#include <vector>

#include "platform/host/base/opennurbs_color.h"
#include "platform/host/base/opennurbs_string.h"

class CRhinoProfileContext {
public:
    virtual ~CRhinoProfileContext();
    virtual bool SaveProfileString(const char16_t* section, const char16_t* entry, const char16_t* value) = 0;
    // The narrow value is UTF-8.
    virtual bool SaveProfileString(const char16_t* section, const char16_t* entry, const char* value);
    // False (value untouched) when the entry is not there.
    virtual bool LoadProfileString(const char16_t* section, const char16_t* entry, ON_wString& value) const = 0;
    // Problems met while reading or writing, one text each.
    virtual void ReportProblem(const std::string& problem);
    const std::vector<std::string>& Problems() const { return m_problems; }
    // Makes what was saved lasting (the INI context writes its file); true
    // when nothing failed.
    virtual bool Flush();

private:
    std::vector<std::string> m_problems;
};

class CRhinoIniProfileContext : public CRhinoProfileContext {
public:
    // The file is the profile root's "zorhost.ini" (CRhinoFileUtilities)
    // until a name is set.
    CRhinoIniProfileContext();
    ~CRhinoIniProfileContext() override;

    void SetIniFileName(const char16_t* path);
    // The file in use (UTF-8); empty when no profile root can be found.
    std::string IniFileName() const;

    bool SaveProfileString(const char16_t* section, const char16_t* entry, const char16_t* value) override;
    using CRhinoProfileContext::SaveProfileString;
    bool LoadProfileString(const char16_t* section, const char16_t* entry, ON_wString& value) const override;
    // Writes every section and entry known (those read from the file and
    // those saved since) to the file. False when the file cannot be written;
    // the old file stays then.
    bool Flush() override;

    // Reads INI text into the context (entries of the text replace those
    // held); the file is not read after it. Problems are reported with their
    // line; their lines are skipped.
    void ReadText(const std::string& text);
    // The INI text Flush writes.
    std::string WriteText() const;

private:
    void EnsureLoaded() const;
    struct Entry {
        std::u16string name;
        std::u16string value;
    };
    struct Section {
        std::u16string name;
        std::vector<Entry> entries;
    };
    Section& SectionFor(const std::u16string& name);
    std::string m_path;
    mutable bool m_loaded = false;
    std::vector<Section> m_sections;
};

class CRhinoAppAppearanceSettings {
public:
    unsigned int m_language_identifier = 1033;
    bool ViewportTabsVisibleAtStart() const { return m_viewport_tabs; }
    void SetViewportTabsVisibleAtStart(bool b) { m_viewport_tabs = b; }

private:
    bool m_viewport_tabs = true;
};

class CRhinoAppGeneralSettings {
public:
    enum middle_mouse_mode { popup_menu = 0, pan = 1, run_macro = 2 };
    int m_middle_mouse_mode = popup_menu;
    ON_wString m_middle_mouse_macro;
};

// The interface's paint colours, in this record's declaration order (the
// order and the light-grey defaults are this stand-in's choice). Counted from
// 1: 1 the window, 7 the button face, 8 a disabled button face, 13 the text,
// 14 disabled text.
class CRhinoUiPaintColorSettings {
public:
    ON_Color m_window = ON_Color(240, 240, 240);                 // 1
    ON_Color m_window_frame = ON_Color(100, 100, 100);           // 2
    ON_Color m_title_bar = ON_Color(210, 210, 210);              // 3
    ON_Color m_title_bar_inactive = ON_Color(230, 230, 230);     // 4
    ON_Color m_title_text = ON_Color(0, 0, 0);                   // 5
    ON_Color m_title_text_inactive = ON_Color(120, 120, 120);    // 6
    ON_Color m_button_face = ON_Color(225, 225, 225);            // 7
    ON_Color m_button_face_disabled = ON_Color(204, 204, 204);   // 8
    ON_Color m_button_highlight = ON_Color(0, 120, 215);         // 9
    ON_Color m_button_shadow = ON_Color(160, 160, 160);          // 10
    ON_Color m_edit_background = ON_Color(255, 255, 255);        // 11
    ON_Color m_selection = ON_Color(0, 120, 215);                // 12
    ON_Color m_text = ON_Color(0, 0, 0);                         // 13
    ON_Color m_text_disabled = ON_Color(109, 109, 109);          // 14
    ON_Color m_selection_text = ON_Color(255, 255, 255);         // 15

    // The colour at its 1-based position; black for a position out of range.
    ON_Color ColorAt(int position) const;
};

class CRhinoAppSettings {
public:
    const CRhinoUiPaintColorSettings& UiPaintColorSettings() const { return m_paint_colors; }
    // Every setter tells the event watchers (OnAppSettingsChanged).
    void SetUiPaintColorSettings(const CRhinoUiPaintColorSettings& s);

    const CRhinoAppAppearanceSettings& AppearanceSettings() const { return m_appearance; }
    void SetAppearanceSettings(const CRhinoAppAppearanceSettings& s);
    const CRhinoAppGeneralSettings& GeneralSettings() const { return m_general; }
    void SetGeneralSettings(const CRhinoAppGeneralSettings& s);

    // Object snaps: the mode bits and the switch.
    unsigned int OsnapMode() const { return m_osnap_mode; }
    // Sets (bEnable) or clears the given bits.
    void SetOsnapMode(unsigned int osnap_bits, bool bEnable);
    bool ObjectSnap() const { return m_osnaps_on; }
    void EnableOsnaps(bool bEnable = true);
    bool GridSnap() const { return m_grid_snap; }
    void EnableGridSnap(bool bEnable = true);

    // Every setting goes to the context as a string, then the context is
    // flushed; false when it could not be written.
    bool SaveProfile(CRhinoProfileContext& context) const;
    // Reads every setting the context holds; a value that is missing or
    // cannot be read keeps its current value. False when any value was
    // refused (reported to the context).
    bool LoadProfile(CRhinoProfileContext& context);

private:
    CRhinoAppAppearanceSettings m_appearance;
    CRhinoAppGeneralSettings m_general;
    CRhinoUiPaintColorSettings m_paint_colors;
    unsigned int m_osnap_mode = 0;
    bool m_osnaps_on = false;
    bool m_grid_snap = false;
};
