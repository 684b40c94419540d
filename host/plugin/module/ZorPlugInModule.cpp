// The plug-in library itself: the one plug-in object, built when the library
// is loaded, and the plug-in exports the host reads before it calls it.
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorPlugInApp.h"
#include "host/plugin/ZorQtServices.h"
#include "host/plugin/ZorToolCommands.h"

namespace {

// The library's plug-in object: installs the Qt and UI host services and
// the built tools' command objects first,
// at load time (never while the library's statics are constructed, whose
// order across files is not fixed), then runs the load sequence.
class ZorPlugInModuleObject : public ZorPlugIn {
public:
    int OnLoadPlugIn() override {
        ZorInstallQtServices();
        ZorInstallToolCommands();
        return ZorPlugIn::OnLoadPlugIn();
    }
};

ZorPlugInModuleObject thePlugIn;

// The library's application object: the host's key and mouse messages reach
// the message filter through it.
CZorPlugInApp theApp;

}  // namespace

#define ZOR_EXPORT extern "C" __attribute__((visibility("default")))

ZOR_EXPORT const char16_t* RhinoPlugInId() { return kZorPlugInGuidWide; }
ZOR_EXPORT const char16_t* RhinoPlugInName() { return kZorPlugInName; }
ZOR_EXPORT const char* RhinoPlugInVersion() { return kZorPlugInVersion; }
ZOR_EXPORT unsigned int RhinoPlugInSdkVersion() { return 2348836105u; }
ZOR_EXPORT unsigned int RhinoPlugInSdkServiceRelease() { return 2383182089u; }
ZOR_EXPORT unsigned int RhinoPlugInMfcVersion() { return 0x0E00u; }
ZOR_EXPORT unsigned int RhinoPlugInMscVersion() { return 1929u; }
ZOR_EXPORT int RhinoPlugInUsesMfc() { return 1; }
// The developer's details: placeholders of the project until the maker's
// own are known.
ZOR_EXPORT const char16_t* RhinoPlugInDeveloperOrganization() { return u"Orvane project"; }
ZOR_EXPORT const char16_t* RhinoPlugInDeveloperAddress() { return u"n/a"; }
ZOR_EXPORT const char16_t* RhinoPlugInDeveloperCountry() { return u"n/a"; }
ZOR_EXPORT const char16_t* RhinoPlugInDeveloperEmail() { return u"n/a"; }
ZOR_EXPORT const char16_t* RhinoPlugInDeveloperWebsite() { return u"n/a"; }
ZOR_EXPORT const char16_t* RhinoPlugInUpdateURL() { return u"n/a"; }
ZOR_EXPORT const char16_t* RhinoPlugInDeveloperPhone() { return u"n/a"; }
ZOR_EXPORT const char16_t* RhinoPlugInDeveloperFax() { return u"n/a"; }
