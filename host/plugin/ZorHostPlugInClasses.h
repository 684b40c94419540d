// Stands in for the host SDK's plug-in classes until the host's user-interface
// module provides them: CRhinoPlugIn and CRhinoUtilityPlugIn with the
// virtuals the plug-in object overrides, in the host's slot order, and the
// plug-in's registration as the document's data provider.
//
// The classes live in their own namespace so that they cannot collide with
// the host module's classes of the same names; the names the plug-in code
// uses are the using-declarations at the end. When the host module offers
// the classes, this header becomes an include of its header.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/base/opennurbs_string.h"
#include "platform/host/base/opennurbs_uuid.h"
#include "platform/host/document/zh_plugin_data.h"
#include "platform/win/win_types.h"

class CRhinoDoc;

namespace zplug_host {

class CRhinoPlugIn : public zh::DocumentDataProvider {
public:
    enum plugin_load_time { load_plugin_when_needed = 0, load_plugin_at_startup = 1 };

    CRhinoPlugIn() = default;
    CRhinoPlugIn(const CRhinoPlugIn&) = delete;
    CRhinoPlugIn& operator=(const CRhinoPlugIn&) = delete;
    ~CRhinoPlugIn() override;

    // Slots in the host's order.
    ON_UUID PlugInID() const override = 0;
    virtual const char16_t* PlugInName() const = 0;
    virtual const char16_t* PlugInVersion() const = 0;
    // The host's default load answers 1 (loaded).
    virtual int OnLoadPlugIn();
    virtual void OnUnloadPlugIn();
    virtual plugin_load_time PlugInLoadTime();
    virtual bool AddToPlugInHelpMenu() const;
    // The host's default shows nothing and answers false.
    virtual bool OnDisplayPlugInHelp(HWND hWnd) const;
    // The menu command id comes in the low 16 bits of the parameter.
    virtual bool OnPlugInMenuCommand(std::uintptr_t wParam);
    bool CallWriteDocument(const CRhinoDoc& doc, const CRhinoFileWriteOptions& options) override;
    bool WriteDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileWriteOptions& options) override;
    bool ReadDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileReadOptions& options) override;

    // The folder of the file the plug-in was loaded from (the shared object
    // that holds this code, found by dladdr), without a trailing separator.
    ON_wString GetPlugInFolder() const;
    // Inserts the plug-in's menu into the host's menu bar at the position.
    // The host's menu bar is not offered yet: answers false, inserting nothing.
    bool InsertPlugInMenuToRhinoMenu(void* hMenu, int position);

    // Becomes the document's data provider for the plug-in's id (the id must
    // be known, so the plug-in object calls this once constructed); false
    // when another provider holds the id.
    bool RegisterAsDataProvider();
    void UnregisterAsDataProvider();

private:
    bool m_registered = false;
};

class CRhinoUtilityPlugIn : public CRhinoPlugIn {};

}  // namespace zplug_host

using zplug_host::CRhinoPlugIn;
using zplug_host::CRhinoUtilityPlugIn;
