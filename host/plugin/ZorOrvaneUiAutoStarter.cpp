/*
 * Counts idle events and then calls the process-wide workbench switch once. The switch is looked
 * up only at that moment, so it may be installed after the starter is made.
 */
#include "host/plugin/ZorOrvaneUiAutoStarter.h"

#include <utility>

#include "framework/HevKrEventsGeneral.h"
#include "interaction/commands/HevKrOnIdle.h"

namespace {

std::function<void()>& WorkbenchSwitch() {
    static std::function<void()> toggle;
    return toggle;
}

}  // namespace

// Returns the former switch so that a caller can put it back later.
std::function<void()> ZorSetWorkbenchSwitch(std::function<void()> toggle) {
    std::function<void()> before = std::move(WorkbenchSwitch());
    WorkbenchSwitch() = std::move(toggle);
    return before;
}

bool ZorHasWorkbenchSwitch() { return static_cast<bool>(WorkbenchSwitch()); }

ZorOrvaneUiAutoStarter::ZorOrvaneUiAutoStarter() {
    Subscribe(&HevKrOnIdle::Instance(), HevKrIdleEvent(), nullptr, 0);
}

ZorOrvaneUiAutoStarter::~ZorOrvaneUiAutoStarter() {
    UnsubscribeAll();
}

void ZorOrvaneUiAutoStarter::OnEvent(HevKrEvent& event, HevKrEventSender&) {
    // Events of other kinds are not counted.
    if (m_switched || !event.IsA(HevKrIdleEvent::StaticTypeDescriptor())) {
        return;
    }
    if (m_toSkip > 0) {
        --m_toSkip;
        return;
    }
    // The flag is set and the subscription dropped before the switch runs, so an idle event raised
    // while switching cannot start it a second time.
    m_switched = true;
    UnsubscribeAll();
    // A copy: switching may install or remove the switch.
    const std::function<void()> toggle = WorkbenchSwitch();
    if (toggle) {
        toggle();
    }
}
