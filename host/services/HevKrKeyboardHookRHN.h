// The host side of key presses: the views' pre-translation hook hands key
// downs here; mapped keys become keyboard events on the process-wide
// publisher, and the hook consumes the key when a subscriber took it.
#pragma once

#include "platform/win/win_types.h"

// The key code (0..56, German key positions) of a virtual key; -1 for a key
// without one.
int HevKrKeyCodeFromVirtualKey(int virtualKey);

// For WM_KEYDOWN and WM_SYSKEYDOWN of a mapped key: first a plain keyboard
// event (not for F1 to F12), then, when nobody took that, the system-key
// event with the code; the modifier states are read as the event is made.
// True when a subscriber took the key. Other messages: false.
bool HevKrPreTranslateKeyMessage(const MSG& message);
