// Base of every event of the bus, and the event a subscriber sends to its
// listeners when it goes away.
#pragma once

#include "framework/HevKrBaseUnknown.h"

// An event is built on the stack by its publisher and lives for one
// publication (or one registration call, as a prototype where only its class
// counts). Listeners are matched to it by class through IsA, so every event
// class declares its own type descriptor.
class HevKrEvent : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrEvent, HevKrBaseUnknown)
    HevKrEvent() = default;
    ~HevKrEvent() override = default;
};

// Sent by every subscriber when it is destroyed or drops all its listeners;
// weak subscriber pointers clear themselves on it.
class HevKrInvalidateEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrInvalidateEvent, HevKrEvent)
    HevKrInvalidateEvent() = default;
    ~HevKrInvalidateEvent() override = default;
};

// An event class without payload: only its class tells what happened.
#define HEVKR_DECLARE_PLAIN_EVENT(Class, Base) \
    class Class : public Base {                \
        HEVKR_DECLARE_CLASS(Class, Base)       \
    };

// The same for a class inside a namespace, named with its qualified name.
#define HEVKR_DECLARE_PLAIN_EVENT_NAMED(Class, Base, NameText) \
    class Class : public Base {                                \
        HEVKR_DECLARE_CLASS_NAMED(Class, Base, NameText)       \
    };
