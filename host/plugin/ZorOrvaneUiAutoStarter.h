// Starts the full-window workbench by itself a little after the host has
// come up: made at load in full mode when "START_ORVANE_UI" is set, it lets
// five idle events of the idle queue (HevKrOnIdle) pass, and on the sixth
// stops listening and switches to the workbench, once. The switch is reached
// through ZorSetWorkbenchSwitch: the workbench switch installs itself there;
// while nothing is installed the sixth event switches nothing.
#pragma once

#include <functional>

#include "framework/HevKrEventSubscriber.h"

class ZorOrvaneUiAutoStarter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ZorOrvaneUiAutoStarter, HevKrEventSubscriber)
    // Subscribes to the idle queue's idle events; five to skip.
    ZorOrvaneUiAutoStarter();
    ~ZorOrvaneUiAutoStarter() override;

    // Counts an idle event; the sixth switches to the workbench.
    void OnEvent(HevKrEvent& event, HevKrEventSender& sender) override;

    // Idle events still to skip (5 down to 0).
    int GetIdleEventsToSkip() const { return m_toSkip; }
    // Whether the sixth event came (and the switch was asked for).
    bool HasSwitched() const { return m_switched; }

private:
    int m_toSkip = 5;
    bool m_switched = false;
};

// The workbench switch the auto-starter turns (an empty function removes
// it). Answers the one installed before.
std::function<void()> ZorSetWorkbenchSwitch(std::function<void()> toggle);
bool ZorHasWorkbenchSwitch();
