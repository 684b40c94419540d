// The two process-wide meeting points of the bus: the model event handler, on
// which the model layer publishes its events, and the user-message dispatcher,
// through which commands send prompt texts to whatever shows them.
#pragma once

#include "framework/HevKrEventSubscriber.h"

class HevKrWString;

class HevKrModelEventHandler : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrModelEventHandler, HevKrEventSubscriber)
    // The handler, created on first use. The process-wide pointer owns the one
    // reference; the caller takes none. Long-lived holders should keep a
    // HevKrSubscriberPtr<HevKrModelEventHandler>, which is cleared if the
    // handler is ever destroyed.
    static HevKrModelEventHandler* Instance();
    // The handler if it exists, else null.
    static HevKrModelEventHandler* Get();

    // Clears the process-wide pointer before the subscriber part unlinks.
    ~HevKrModelEventHandler() override;

private:
    HevKrModelEventHandler() = default;
};

class HevKrUserMessageDispatcher : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUserMessageDispatcher, HevKrEventSubscriber)
    // The dispatcher, constructed on the first call and destroyed at unload.
    static HevKrUserMessageDispatcher* Instance();

    // Publishes a HevKrUserMessageEvent pointing at the text, code 0. The
    // text needs to live only for the call.
    void SendMessage(const HevKrWString& text);

    ~HevKrUserMessageDispatcher() override = default;

private:
    HevKrUserMessageDispatcher() = default;
};
