// Events of the framework itself: idle calls, user prompts and the global
// visibility switch of the analysis display.
#pragma once

#include "framework/HevKrEvent.h"

class HevKrWString;

// Sent on each host idle call.
class HevKrIdleEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrIdleEvent, HevKrEvent)
};

// A prompt text for whatever shows user messages. The text belongs to the
// publisher and lives only for the publication.
class HevKrUserMessageEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrUserMessageEvent, HevKrEvent)
    HevKrUserMessageEvent() = default;
    explicit HevKrUserMessageEvent(const HevKrWString* message) : text(message) {}

    const HevKrWString* text = nullptr;  // not owned
};

namespace HevKrEventsGeneral {

// The global visibility of shaded analyses changed.
class VisibleChanged : public HevKrEvent {
    HEVKR_DECLARE_CLASS_NAMED(VisibleChanged, HevKrEvent, "HevKrEventsGeneral::VisibleChanged")
};

}  // namespace HevKrEventsGeneral
