// The host watcher of changed display modes, seen from the document event
// watcher. The analysis display makes it (registering its factory at
// start-up), so that the model never links the analysis display; without a
// registered factory the document event watcher runs without one.
#pragma once

#include <memory>

#include "platform/host/base/opennurbs_uuid.h"

class HevKrDocumentEventWatcherImpl;

class HevKrDisplayModeWatcher {
public:
    virtual ~HevKrDisplayModeWatcher() = default;

    // Binds the watcher to the document event watcher's host half (null
    // unbinds). While bound, every host notification of a changed display
    // mode calls OnDisplayModeChanged on it with the mode's id in the host's
    // text form.
    virtual void SetEventWatcher(HevKrDocumentEventWatcherImpl* watcher) = 0;
    virtual void Register() = 0;
    virtual void UnRegister() = 0;
    virtual void Enable(bool enable) = 0;
};

// Makes the display-mode watcher of the plug-in with the given id.
using HevKrDisplayModeWatcherFactory = std::unique_ptr<HevKrDisplayModeWatcher> (*)(const ON_UUID& pluginId);

// Registers the factory (null removes it); the watcher's start uses the one
// registered at that moment.
void HevKrSetDisplayModeWatcherFactory(HevKrDisplayModeWatcherFactory factory);
HevKrDisplayModeWatcherFactory HevKrGetDisplayModeWatcherFactory();
