// The host watcher of changed display modes: every change of a viewport's
// display mode reaches the document event watcher's host half (its target)
// as the new mode's id in text form, which publishes it as a view event.
// Registers and enables itself when made; disables and unregisters itself
// when destroyed. Without a target nothing happens.
#pragma once

#include <memory>

#include "model/document/HevKrDisplayModeWatcher.h"
#include "platform/host/document/rhinoSdkEventWatcher.h"

class HevKrOnDisplayModeChangedRHN : public CRhinoDisplayModeChanged,
                                     public CRhinoEventWatcherEx,
                                     public HevKrDisplayModeWatcher {
public:
    explicit HevKrOnDisplayModeChangedRHN(const ON_UUID& pluginId);
    ~HevKrOnDisplayModeChangedRHN() override;

    void Notify(const CRhinoDisplayModeChanged::CParameters& params) override;

    void SetEventWatcher(HevKrDocumentEventWatcherImpl* watcher) override { m_target = watcher; }
    HevKrDocumentEventWatcherImpl* GetEventWatcher() const { return m_target; }
    void Register() override { CRhinoEventWatcherEx::Register(); }
    void UnRegister() override { CRhinoEventWatcherEx::UnRegister(); }
    void Enable(bool enable) override { CRhinoEventWatcherEx::Enable(enable); }

    // The factory to register (HevKrSetDisplayModeWatcherFactory).
    static std::unique_ptr<HevKrDisplayModeWatcher> Make(const ON_UUID& pluginId);

private:
    HevKrDocumentEventWatcherImpl* m_target = nullptr;
};
