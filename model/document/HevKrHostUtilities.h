// Thin wrappers around single calls into the host application, its display
// engine and the window system, used by many layers: modifier keys, cursors,
// the main window and its bars, the texture limit, the pick line through a
// screen point, command-line printing, and the plug-in's identity and folders.
// The three stored values are written once while the plug-in loads.
#pragma once

#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DLine.h"
#include "platform/host/base/opennurbs_uuid.h"

class CWnd;

// The plug-in's UUID: the host's identification of the plug-in and the
// application id of the system's user data. Nil until set.
ON_UUID GetPlugInUuid();
// Parses the text (ON_UuidFromString) and stores the result; a text that is
// not a UUID stores the nil UUID.
void SetPlugInUuid(const char* text);

// The folder of the plug-in file; empty until set.
HevKrWString GetPlugInFolder();
void SetPlugInFolder(const HevKrWString& folder);
// The folder "Resources" in the plug-in folder; empty until set.
HevKrWString GetResourceFolder();
void SetResourceFolder(const HevKrWString& folder);

// The host's main window as a window object.
CWnd* GetHostMainWindow();

// True while the key is down (high bit of GetAsyncKeyState).
bool IsCtrlDown();
bool IsShiftDown();
bool IsEscapeDown();

// Makes the standard arrow cursor current.
void SetArrowCursor();
// Makes the host's navigation cursor 1, 2 or 3 current; other numbers do nothing.
void SetHostNavigationCursor(int which);

// The largest texture size of the host's display engine; -1 when asking fails.
int GetMaxTextureSize();

// The pick line through the screen point (x, y) in the active view: from the
// far to the near end of the view's frustum. Without an active view, or for a
// viewport that cannot give the line, the default line (from the origin along
// X, length 1).
Krx3DLine ScreenToWorldLine(int x, int y);

// Hides the host's control bars, then its window bars.
void HideHostBars();
// Restores the window bars, then the control bars; the control bars' result.
bool RestoreHostBars();
// The same two as the full-window workbench calls them: it takes the host's
// bars away while it runs and gives back exactly those that were shown.
void HideHostWindowBars();
bool RestoreHostWindowBars();

// Prints the text and a line break on the host's command line; the text's
// length bounds what is printed (it need not end with a zero).
void PrintToCommandLine(const HevKrWString& text);
