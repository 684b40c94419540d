// Stands in for the host SDK: CRhinoFileUtilities and the render-content loader.
#include "platform/host/document/rhinoSdkFileUtilities.h"

#include <cstdlib>

namespace {

// The setting is built on first use, so it can be written even while other static objects are
// being initialized. The caller gets the string itself, and SetProfileRoot assigns through it.
std::string& RootSetting()
{
    static std::string root;
    return root;
}

std::string& LanguageSetting()
{
    static std::string language;
    return language;
}

// The root with a trailing '/', or empty when there is none.
std::string Root()
{
    // Works on a copy, so neither the default nor the added '/' is written back to the setting.
    // With no root set, the environment is read again on every call.
    std::string root = RootSetting();
    if (root.empty()) {
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        const char* home = std::getenv("HOME");
        // A variable that is set but empty counts as not set.
        if (xdg && *xdg) {
            root = std::string(xdg) + "/zorhost";
        } else if (home && *home) {
            root = std::string(home) + "/.config/zorhost";
        } else {
            return std::string();
        }
    }
    if (root.back() != '/') root += '/';
    return root;
}

std::string Language()
{
    return LanguageSetting().empty() ? std::string("en-us") : LanguageSetting();
}

// Joins the two parts with no separator, so below_root must be empty or end with '/'. With root
// "/tmp/p" and language "de-de", the local language folder comes out as "/tmp/p/local/de-de/".
bool Answer(ON_wString& result, const std::string& below_root)
{
    const std::string root = Root();
    if (root.empty()) {
        result.Empty();
        return false;
    }
    result = ON_wString((root + below_root).c_str());
    return true;
}

}  // namespace

bool CRhinoFileUtilities::GetRhinoRoamingProfileDataFolder(ON_wString& result)
{
    return Answer(result, std::string());
}

bool CRhinoFileUtilities::GetRhinoRoamingProfileCurrentLanguageFolder(ON_wString& result)
{
    return Answer(result, Language() + "/");
}

bool CRhinoFileUtilities::GetRhinoLocalProfileDataFolder(ON_wString& result)
{
    return Answer(result, "local/");
}

bool CRhinoFileUtilities::GetRhinoLocalProfileCurrentLanguageFolder(ON_wString& result)
{
    return Answer(result, "local/" + Language() + "/");
}

const CRhRdkContent* RhRdkLoadPersistentContentFromFile(CRhinoDoc&, const char16_t*, bool)
{
    return nullptr;
}

namespace zh {

void SetProfileRoot(const std::string& root)
{
    RootSetting() = root;
}

void SetProfileLanguage(const std::string& language)
{
    LanguageSetting() = language;
}

}  // namespace zh
