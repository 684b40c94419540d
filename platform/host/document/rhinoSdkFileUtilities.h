// Stands in for the host SDK: CRhinoFileUtilities (the profile folders where
// the host keeps its settings and material files) and the render kit's content
// loader, which this stand-in does not have (it answers null).
//
// Folders (this stand-in's choice; each answer ends with '/'):
//   roaming data folder              <root>/
//   roaming current-language folder  <root>/<language>/
//   local data folder                <root>/local/
//   local current-language folder    <root>/local/<language>/
// The root is $XDG_CONFIG_HOME/zorhost (or ~/.config/zorhost when
// XDG_CONFIG_HOME is not set) unless a test sets one; the language is
// "en-us" unless set. The folders are named, never created.
#pragma once

#include <string>

#include "platform/host/base/opennurbs_string.h"

class CRhinoDoc;
class CRhinoObject;
class ON_Material;

class CRhinoFileUtilities {
public:
    // Each answers false (result emptied) when no root can be found (no
    // XDG_CONFIG_HOME, no HOME and none set).
    static bool GetRhinoRoamingProfileDataFolder(ON_wString& result);
    static bool GetRhinoRoamingProfileCurrentLanguageFolder(ON_wString& result);
    static bool GetRhinoLocalProfileDataFolder(ON_wString& result);
    static bool GetRhinoLocalProfileCurrentLanguageFolder(ON_wString& result);
};

// Persistent render content (a material of the render kit). The stand-in
// never makes one.
class CRhRdkContent {
public:
    virtual ~CRhRdkContent() = default;
    // Fills an ON_Material that looks like the content.
    virtual void SimulateMaterial(ON_Material& material, int usage, int index, const CRhinoObject* object) const = 0;
};

// Loads a render-content file into the document: always null here (the
// stand-in has no render kit).
const CRhRdkContent* RhRdkLoadPersistentContentFromFile(CRhinoDoc& doc, const char16_t* path, bool bAddToDocument);

namespace zh {

// The profile root (UTF-8 path); an empty root goes back to the default.
void SetProfileRoot(const std::string& root);
// The language folder's name; empty goes back to "en-us".
void SetProfileLanguage(const std::string& language);

}  // namespace zh
