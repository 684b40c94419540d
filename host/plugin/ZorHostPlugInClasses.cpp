/*
 * Gives the plug-in base class its default answers, finds the folder its code was loaded from and
 * keeps track of its registration as a document data provider. The flag m_registered pairs each
 * registration with one removal, and the destructor withdraws a registration that is still in
 * place.
 */
#include "host/plugin/ZorHostPlugInClasses.h"

#include <dlfcn.h>

#include <filesystem>

namespace {
// An address inside the plug-in's own code.
void PlugInCodeMarker() {}
}  // namespace

namespace zplug_host {

CRhinoPlugIn::~CRhinoPlugIn() { UnregisterAsDataProvider(); }

int CRhinoPlugIn::OnLoadPlugIn() { return 1; }
void CRhinoPlugIn::OnUnloadPlugIn() {}
CRhinoPlugIn::plugin_load_time CRhinoPlugIn::PlugInLoadTime() { return load_plugin_when_needed; }
bool CRhinoPlugIn::AddToPlugInHelpMenu() const { return false; }
bool CRhinoPlugIn::OnDisplayPlugInHelp(HWND) const { return false; }
bool CRhinoPlugIn::OnPlugInMenuCommand(std::uintptr_t) { return false; }
bool CRhinoPlugIn::CallWriteDocument(const CRhinoDoc&, const CRhinoFileWriteOptions&) { return false; }
bool CRhinoPlugIn::WriteDocument(CRhinoDoc&, ON_BinaryArchive&, const CRhinoFileWriteOptions&) { return false; }
bool CRhinoPlugIn::ReadDocument(CRhinoDoc&, ON_BinaryArchive&, const CRhinoFileReadOptions&) { return false; }

ON_wString CRhinoPlugIn::GetPlugInFolder() const {
    Dl_info info{};
    // Any address of this code names the shared object (or program) it is in.
    if (dladdr(reinterpret_cast<void*>(&PlugInCodeMarker), &info) == 0 ||
        info.dli_fname == nullptr) {
        return ON_wString();
    }
    // The reported name may be relative, so it is resolved against the current directory; if that
    // fails, the name is used as reported. For example, /opt/app/libplug.so gives /opt/app.
    std::error_code error;
    std::filesystem::path file = std::filesystem::absolute(info.dli_fname, error);
    if (error) {
        file = info.dli_fname;
    }
    return ON_wString(file.parent_path().u8string().c_str());
}

bool CRhinoPlugIn::InsertPlugInMenuToRhinoMenu(void*, int) { return false; }

bool CRhinoPlugIn::RegisterAsDataProvider() {
    // While registered, a further call answers true without registering twice. A failed attempt
    // leaves the flag false, so the next call tries again.
    if (!m_registered) {
        m_registered = zh::RegisterDocumentDataProvider(*this);
    }
    return m_registered;
}

void CRhinoPlugIn::UnregisterAsDataProvider() {
    if (m_registered) {
        zh::UnregisterDocumentDataProvider(*this);
        m_registered = false;
    }
}

}  // namespace zplug_host
