/*
 * Passes a key event to the subscribers of one process-wide publisher, then returns the flag they
 * may have set on it.
 */
#include "interaction/tools/HevKrKeyboardEventHandler.h"

HevKrKeyboardEventHandler* HevKrKeyboardEventHandler::Instance() {
    static HevKrKeyboardEventHandler handler;
    return &handler;
}

bool HevKrKeyboardEventHandler::Dispatch(HevKrKeyboardEvent& event) {
    Publish(event, 0);
    return event.handled;
}
