// A small plug-in for zorhost's tests: two commands, a menu, an application
// object that takes some keys, and a document block. Variants (compile
// definitions) break one thing each: the SDK numbers, an export, the id.
// The environment variable ZH_TEST_PLUGIN_LOAD set to "0" or "throw" makes
// the load fail; ZH_TEST_PLUGIN_TRACE names a file the plug-in appends its
// load, unload and document events to.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkEventWatcher.h"
#include "platform/host/ui/rhinoSdkGet.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/mfc/afxwin.h"

#ifndef ZH_TEST_PLUGIN_ID
#define ZH_TEST_PLUGIN_ID "5b3c1e2a-0d4f-4a8e-9b7c-1a2b3c4d5e6f"
#endif
#ifndef ZH_TEST_EXPORTED_ID
#define ZH_TEST_EXPORTED_ID u"5b3c1e2a-0d4f-4a8e-9b7c-1a2b3c4d5e6f"
#endif
#ifndef ZH_TEST_SDK_VERSION
#define ZH_TEST_SDK_VERSION RHINO_SDK_VERSION
#endif

namespace {

void Trace(const std::string& line)
{
    const char* path = std::getenv("ZH_TEST_PLUGIN_TRACE");
    if (!path || !*path) return;
    if (std::FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

class HelloCommand : public CRhinoCommand {
public:
    HelloCommand() : CRhinoCommand(u"ZhTestHello", ON_UuidFromString("0b1e7c1a-43a5-4c7e-8a0f-6a1d2c3b4e01")) {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        RhinoApp().Print("hello from the test plug-in\n");
        return success;
    }
} g_hello;

// Waits for a text and prints it back.
class AskCommand : public CRhinoCommand {
public:
    AskCommand() : CRhinoCommand(u"ZhTestAsk", ON_UuidFromString("0b1e7c1a-43a5-4c7e-8a0f-6a1d2c3b4e02")) {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        CRhinoGetString gs;
        gs.SetCommandPrompt(u"Text to echo");
        if (gs.GetString() != CRhinoGet::string) {
            RhinoApp().Print("ZhTestAsk cancelled\n");
            Trace("ask cancelled");
            return cancel;
        }
        RhinoApp().Print(u"echo: %s\n", gs.String());
        Trace("ask answered " + zh::Utf16ToUtf8(gs.String()));
        return success;
    }
} g_ask;

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp(u"ZhTestPlugIn") {}
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_F9) {
            RhinoApp().Print("F9 taken by the test plug-in\n");
            return TRUE;
        }
        // F8 asks a second, nested question while another may wait.
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_F8) {
            CRhinoGetString gs;
            gs.SetCommandPrompt(u"Inner question");
            const bool answered = gs.GetString() == CRhinoGet::string;
            Trace(answered ? "inner answered " + zh::Utf16ToUtf8(gs.String()) : std::string("inner cancelled"));
            return TRUE;
        }
        return CWinApp::PreTranslateMessage(msg);
    }
} g_app;

class DocumentTrace : public CRhinoEventWatcher {
public:
    void OnCloseDocument(CRhinoDoc&) override { Trace("close document"); }
};

class TestPlugIn : public CRhinoUtilityPlugIn {
public:
    ON_UUID PlugInID() const override { return ON_UuidFromString(ZH_TEST_PLUGIN_ID); }
    const char16_t* PlugInName() const override { return u"ZhTest"; }
    const char16_t* PlugInVersion() const override { return u"0.1"; }

    int OnLoadPlugIn() override
    {
        const char* mode = std::getenv("ZH_TEST_PLUGIN_LOAD");
        if (mode && std::string(mode) == "0") return 0;
        if (mode && std::string(mode) == "throw") throw std::runtime_error("the test plug-in refuses to load");
        ON_wString folder;
        if (GetPlugInFolder(folder)) Trace("folder " + zh::Utf16ToUtf8(folder.Str()));
        m_root.CreateMenu();
        CMenu popup;
        popup.CreatePopupMenu();
        popup.AppendMenu(MF_STRING, 100, u"Say Hello");
        popup.AppendMenu(MF_SEPARATOR);
        popup.AppendMenu(MF_STRING, 101, u"Mark");
        m_root.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), u"Zh Test");
        InsertPlugInMenuToRhinoMenu(m_root.GetSafeHmenu(), 0);
        m_watcher.Register();
        m_watcher.Enable(true);
        Trace("load");
        return 1;
    }
    void OnUnloadPlugIn() override
    {
        m_watcher.Enable(false);
        Trace("unload");
    }
    bool OnPlugInMenuCommand(WPARAM wParam) override
    {
        const UINT id = LOWORD(wParam);
        if (id == 100) {
            RhinoApp().Print("hello from the menu\n");
            return true;
        }
        if (id == 101) {
            const UINT state = m_root.GetMenuState(101, MF_BYCOMMAND);
            m_root.CheckMenuItem(101, (state & MF_CHECKED) ? MF_UNCHECKED : MF_CHECKED);
            return true;
        }
        return false;
    }
    bool CallWriteDocument(const CRhinoDoc&, const CRhinoFileWriteOptions&) override { return true; }
    bool WriteDocument(CRhinoDoc&, ON_BinaryArchive& archive, const CRhinoFileWriteOptions&) override
    {
        Trace("write document");
        return archive.WriteInt(0x5A54) && archive.WriteString("test block");
    }
    bool ReadDocument(CRhinoDoc&, ON_BinaryArchive& archive, const CRhinoFileReadOptions&) override
    {
        int magic = 0;
        ON_String text;
        const bool ok = archive.ReadInt(&magic) && archive.ReadString(text) && magic == 0x5A54;
        Trace(ok ? "read document " + std::string(text.Array()) : std::string("read document failed"));
        return ok;
    }

private:
    CMenu m_root;
    DocumentTrace m_watcher;
} g_plugin;

}  // namespace

RHINO_PLUG_IN_EXPORT const char16_t* RhinoPlugInId() { return ZH_TEST_EXPORTED_ID; }
#ifndef ZH_TEST_OMIT_NAME
RHINO_PLUG_IN_EXPORT const char16_t* RhinoPlugInName() { return u"ZhTest"; }
#endif
RHINO_PLUG_IN_EXPORT const char* RhinoPlugInVersion() { return "0.1"; }
RHINO_PLUG_IN_EXPORT unsigned int RhinoPlugInSdkVersion() { return ZH_TEST_SDK_VERSION; }
RHINO_PLUG_IN_EXPORT unsigned int RhinoPlugInSdkServiceRelease() { return RHINO_SDK_SERVICE_RELEASE; }
RHINO_PLUG_IN_EXPORT unsigned int RhinoPlugInMfcVersion() { return 0x0E00; }
RHINO_PLUG_IN_EXPORT unsigned int RhinoPlugInMscVersion() { return 1929; }
RHINO_PLUG_IN_EXPORT int RhinoPlugInUsesMfc() { return 1; }
RHINO_PLUG_IN_EXPORT const char16_t* RhinoPlugInDeveloperPhone() { return u"n/a"; }
RHINO_PLUG_IN_EXPORT const char16_t* RhinoPlugInDeveloperFax() { return u"n/a"; }

#undef ZH_TEST_PLUGIN_ID
#undef ZH_TEST_EXPORTED_ID
#undef ZH_TEST_SDK_VERSION
