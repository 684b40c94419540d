// Mouse input of the host views as framework events: the host's message hook
// makes a HevKrMouseEventRHN of each mouse message and hands it to the
// process-wide listener, which publishes it to the host sides of the 3D
// handles, then carries out the redraw they asked for.
#pragma once

#include <memory>
#include <vector>

#include "framework/HevKrEvent.h"
#include "framework/HevKrEventSubscriber.h"

class HevKrMouseEventRHN : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrMouseEventRHN, HevKrEvent)
    enum Kind {
        kMove = 1,
        kLeftDown = 2,
        kLeftUp = 3,
        kLeftDouble = 4,
        kRightDown = 5,
        kRightUp = 6,
        kRightDouble = 7,
        kMiddleDown = 8,
        kMiddleUp = 9,
        kMiddleDouble = 10
    };
    enum Redraw { kNoRedraw = 0, kRedrawView = 1, kRedrawDocument = 2 };

    // The key states are read here, at construction.
    HevKrMouseEventRHN();
    HevKrMouseEventRHN(int kind, bool buttonDown, int x, int y);
    ~HevKrMouseEventRHN() override = default;

    int kind = 0;
    int x = 0;  // screen coordinates
    int y = 0;
    bool handled = false;
    bool buttonDown = false;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    // The lowest pick score claimed by a handle so far in this dispatch.
    double bestScore = 1e30;
    int redrawRequest = kNoRedraw;

private:
    void ReadKeys();
};

struct MSG;

// The mouse event of a view's window message (kind 0 for other messages).
HevKrMouseEventRHN HevKrMouseEventFromMessage(const MSG& message);
// The views' message hook: mouse messages go to the mouse listener; true
// when a subscriber handled the event.
bool HevKrPreTranslateViewMessage(const MSG& message);

class HevKrMouseEventListenerRHN : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrMouseEventListenerRHN, HevKrEventSubscriber)
    static HevKrMouseEventListenerRHN& GetInstance();

    void Enable() { m_enabled = true; }
    // Also drops every subscriber: they subscribe again after Enable.
    void Disable();
    void SetEnabled(bool enabled) { enabled ? Enable() : Disable(); }
    bool IsEnabled() const { return m_enabled; }
    // Publishes the event (best score reset to 1e30), carries out its redraw
    // request and answers whether a subscriber handled it; false, nothing
    // published, while disabled.
    bool Dispatch(HevKrMouseEventRHN& event);
    // The event-class key for subscribing.
    const HevKrMouseEventRHN& GetKey() const { return m_key; }
    // Also notes the links of subscribers other than the handles' host
    // sides, which a drag move must still reach.
    HevKrSubscriberEntry* GetSubscriberEntry(HevKrEventSubscriber* listener) override;

    HevKrMouseEventListenerRHN() = default;
    ~HevKrMouseEventListenerRHN() override = default;

private:
    // Whether a drag move may go to the one host side being dragged alone:
    // no other subscriber is linked, and that host side is linked and
    // listening. The same calls as a publication to everyone, since every
    // other host side passes over a drag move.
    bool DeliverDragMove(HevKrMouseEventRHN& event);

    bool m_enabled = false;
    HevKrMouseEventRHN m_key;
    // The links of the subscribers that are not handles' host sides (weak:
    // the link goes when either side drops it).
    std::vector<std::weak_ptr<HevKrSubscriberEntry>> m_others;
};
