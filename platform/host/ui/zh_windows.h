// Stand-in only: the host program's toolkit windows behind window handles.
// The embedding kit (platform/qtwin) and the window functions find the widget
// of a handle here; zorhost registers its main window as RhinoApp().MainWnd().
// The widget is kept type-erased (a QWidget* in zorhost) so this module needs
// no toolkit.
#pragma once

#include "platform/win/win_types.h"

namespace zh {

// Maps the handle to the widget, replacing an earlier one; a null widget or
// handle removes the mapping.
void RegisterWindow(HWND hwnd, void* widget);
void UnregisterWindow(HWND hwnd);
// The widget registered for the handle, or null.
void* RegisteredWindow(HWND hwnd);

}  // namespace zh
