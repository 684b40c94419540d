/*
 * Provides two process-wide publishers with different lifetimes: the model handler lives on the
 * heap behind a global pointer, the dispatcher is a function-local static.
 */
#include "framework/HevKrEventHubs.h"

#include "framework/HevKrEventsGeneral.h"

namespace {
HevKrModelEventHandler* g_modelEventHandler = nullptr;
}

HevKrModelEventHandler* HevKrModelEventHandler::Instance() {
    if (g_modelEventHandler == nullptr) {
        g_modelEventHandler = new HevKrModelEventHandler();
    }
    return g_modelEventHandler;
}

HevKrModelEventHandler* HevKrModelEventHandler::Get() {
    return g_modelEventHandler;
}

HevKrModelEventHandler::~HevKrModelEventHandler() {
    // Once the pointer is null, Get returns null and the next Instance call creates a new handler.
    if (g_modelEventHandler == this) {
        g_modelEventHandler = nullptr;
    }
}

HevKrUserMessageDispatcher* HevKrUserMessageDispatcher::Instance() {
    static HevKrUserMessageDispatcher dispatcher;
    return &dispatcher;
}

void HevKrUserMessageDispatcher::SendMessage(const HevKrWString& text) {
    HevKrUserMessageEvent event(&text);
    Publish(event, 0);
}
