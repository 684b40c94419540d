/*
 * Gives other layers free functions over the host application, its display engine and the window
 * system, plus one process-wide record of the plug-in's UUID and folders. The getters answer
 * copies of that record, so they depend on the matching setters having run. The other functions
 * keep no state here and ask the host or the system on each call.
 */
#include "model/document/HevKrHostUtilities.h"

#include "platform/host/display/rhinoSdkDisplayEngine_OGL.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/mfc/afxwin.h"
#include "platform/win/win_api.h"

namespace {

struct PlugInIdentity {
    ON_UUID uuid = ON_nil_uuid;
    HevKrWString folder;
    HevKrWString resources;
};

PlugInIdentity& Identity()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static PlugInIdentity identity;
    return identity;
}

// A display engine that only answers questions: nothing is drawn.
class QueryOnlyEngine : public CRhinoDisplayEngine_OGL {
public:
    bool StartDrawing() override { return true; }
    bool EndDrawing() override { return true; }
};

bool KeyDown(int vKey)
{
    // The mask drops the low bit, which reports an earlier press rather than the key's present
    // state.
    return (GetAsyncKeyState(vKey) & 0x8000) != 0;
}

}  // namespace

ON_UUID GetPlugInUuid()
{
    return Identity().uuid;
}

void SetPlugInUuid(const char* text)
{
    Identity().uuid = ON_UuidFromString(text);
}

HevKrWString GetPlugInFolder()
{
    return Identity().folder;
}

void SetPlugInFolder(const HevKrWString& folder)
{
    Identity().folder = folder;
}

HevKrWString GetResourceFolder()
{
    return Identity().resources;
}

void SetResourceFolder(const HevKrWString& folder)
{
    Identity().resources = folder;
}

CWnd* GetHostMainWindow()
{
    return CWnd::FromHandle(RhinoApp().MainWnd());
}

bool IsCtrlDown()
{
    return KeyDown(VK_CONTROL);
}

bool IsShiftDown()
{
    return KeyDown(VK_SHIFT);
}

bool IsEscapeDown()
{
    return KeyDown(VK_ESCAPE);
}

void SetArrowCursor()
{
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

void SetHostNavigationCursor(int which)
{
    HCURSOR cursor = RhinoApp().NavigationCursor(which);
    // SetCursor with a null handle would take the cursor off the screen, so without a handle the
    // present one stays.
    if (cursor) {
        SetCursor(cursor);
    }
}

int GetMaxTextureSize()
{
    try {
        QueryOnlyEngine engine;
        return engine.MaxTextureSize();
    } catch (...) {
        return -1;
    }
}

Krx3DLine ScreenToWorldLine(int x, int y)
{
    const CRhinoView* view = RhinoApp().ActiveView();
    if (!view) {
        return Krx3DLine();
    }
    const ON_Viewport vp = view->ActiveViewport().VP();
    POINT point{x, y};
    // Converts the point in place, since the frustum line is asked for in the view's client
    // coordinates.
    view->ScreenToClient(&point);
    ON_Line line;
    if (!vp.GetFrustumLine(point.x, point.y, line)) {
        return Krx3DLine();
    }
    return Krx3DLine(Krx3DPoint(line.from.x, line.from.y, line.from.z), Krx3DPoint(line.to.x, line.to.y, line.to.z));
}

void HideHostBars()
{
    RhinoApp().HideControlBars(-1, false, true, nullptr);
    RhinoApp().HideWindowBars(-1, true, nullptr);
}

bool RestoreHostBars()
{
    RhinoApp().RestoreWindowBars(0, nullptr);
    return RhinoApp().RestoreControlBars(0, nullptr);
}

void HideHostWindowBars()
{
    HideHostBars();
}

bool RestoreHostWindowBars()
{
    return RestoreHostBars();
}

void PrintToCommandLine(const HevKrWString& text)
{
    // Used as width and precision, the length prints exactly that many characters: length 3 over
    // "abcdef" gives "abc". Missing data becomes an empty literal so that no null reaches the
    // format.
    const int length = text.GetLength();
    const char16_t* data = text.GetData() ? text.GetData() : u"";
    RhinoApp().Print(u"%*.*s\n", length, length, data);
}
