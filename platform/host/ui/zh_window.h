// Stand-in host (namespace zh): window handles of the host program's widgets.
// The host program (zorhost, a Qt program) registers its windows here so that
// code holding an HWND (the main window, RhinoApp().MainWnd(); a parent for
// QWinWidget) reaches the widget behind it. The widget is opaque here: this
// module knows no Qt.
#pragma once

#include "platform/win/win_types.h"

namespace zh {

// Gives the widget a new handle (the same handle when it has one already).
// Null for a null widget.
HWND RegisterWindow(void* widget);
// Puts the widget behind an existing handle (zorhost: its main window behind
// RhinoApp().MainWnd()); a widget registered under another handle keeps that
// one too. False for a null handle.
bool RegisterWindow(HWND hwnd, void* widget);
// A new handle with no widget behind it yet (a host window whose widget the
// host program may register later; headless it stays without one).
HWND NewWindowHandle();
// Forgets the handle (the handle stays unused afterwards).
void UnregisterWindow(HWND hwnd);
// The widget behind a handle; null when none is registered.
void* WindowWidget(HWND hwnd);
// A handle of a registered widget; null when none.
HWND WindowHandle(const void* widget);

}  // namespace zh
