// Key presses as the host's keyboard hook hands them to the system: one
// process-wide publisher whose subscribers (the dialog controllers, the
// shortcut handler) answer whether they took the key; the hook returns that
// answer to the host.
#pragma once

#include "framework/HevKrEventSubscriber.h"

class HevKrKeyboardEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrKeyboardEvent, HevKrEvent)
    HevKrKeyboardEvent() = default;
    // The key is a Windows virtual key or a character code.
    HevKrKeyboardEvent(int keyCode, bool altDown, bool shiftDown, bool controlDown)
        : key(keyCode), alt(altDown), shift(shiftDown), control(controlDown) {}

    int key = 0;
    bool alt = false;
    bool shift = false;
    bool control = false;
    // Set by the subscriber that took the key.
    bool handled = false;
};

// A system key (with Alt, or F10) with its key number, 0 to 56.
class HevKrKeyboardSysKeyEvent : public HevKrKeyboardEvent {
    HEVKR_DECLARE_CLASS(HevKrKeyboardSysKeyEvent, HevKrKeyboardEvent)
    HevKrKeyboardSysKeyEvent() = default;
    HevKrKeyboardSysKeyEvent(int keyCode, bool altDown, bool shiftDown, bool controlDown, int number)
        : HevKrKeyboardEvent(keyCode, altDown, shiftDown, controlDown), keyNumber(number) {}

    int keyNumber = -1;
};

class HevKrKeyboardEventHandler : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrKeyboardEventHandler, HevKrEventSubscriber)
    // Made on the first call, lives until the program ends.
    static HevKrKeyboardEventHandler* Instance();

    // Publishes the event (code 0) and answers its handled flag.
    bool Dispatch(HevKrKeyboardEvent& event);

    ~HevKrKeyboardEventHandler() override = default;

private:
    HevKrKeyboardEventHandler() = default;
};
