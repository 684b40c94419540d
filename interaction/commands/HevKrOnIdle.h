// Work moved out of a callback onto the host's next idle call: on every idle
// notification the queue publishes an idle event to its listeners, then runs
// the tasks queued since the previous idle call, in order. A task queued
// while the tasks run (also by one of them) waits for the next idle call.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "platform/host/document/rhinoSdkEventWatcher.h"

class HevKrOnIdleRHN;

class HevKrOnIdle : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrOnIdle, HevKrEventSubscriber)
    using Task = std::function<void()>;

    // The process-wide queue, made on first use; from then on its host idle
    // watcher is registered and enabled.
    static HevKrOnIdle& Instance();

    // Appends the task to the queue.
    void Post(Task task);
    // One idle step: the idle event (code 0) to the listeners, then the
    // queued tasks. An empty task is skipped and reported (trace), never
    // called. Called from the idle hook.
    void ProcessIdle();
    // A new subscriber, owned by a new queued task that on the next idle call
    // publishes the event (a plain HevKrEvent when none is given) through it
    // with the code; the task and the subscriber then go, unlinking the
    // subscriber's listeners. The caller subscribes its handler to it.
    HevKrEventSubscriber* createSingleShotSubscriber(const std::shared_ptr<HevKrEvent>& event, int code);

    // Tasks waiting for the next idle call.
    int GetPendingTaskCount() const { return static_cast<int>(m_tasks.size()); }
    // Empty tasks met since the start of the process.
    static int GetSkippedEmptyTaskCount();
    // The host watcher that calls ProcessIdle.
    const HevKrOnIdleRHN* GetWatcher() const;

    ~HevKrOnIdle() override;

    // The idle hook: the host watcher and the callback it calls.
    struct IdleHook {
        std::unique_ptr<HevKrOnIdleRHN> watcher;
        std::function<void()> callback;
    };

private:
    HevKrOnIdle();

    std::unique_ptr<IdleHook> m_hook;
    std::vector<Task> m_tasks;
};

// The host-side watcher of idle notifications: registered and enabled for the
// plug-in when made; calls the hook's callback on each notification.
class HevKrOnIdleRHN : public CRhinoIsIdle {
public:
    explicit HevKrOnIdleRHN(const ON_UUID& plugin_id);
    ~HevKrOnIdleRHN() override;

    void SetHook(HevKrOnIdle::IdleHook* hook) { m_hook = hook; }
    // Disables and unregisters the watcher and forgets the hook.
    void Detach();
    // Calls the hook's callback; nothing without a hook. An empty callback
    // is an error: nothing is called.
    void Notify(const CParameters& params) override;

private:
    HevKrOnIdle::IdleHook* m_hook = nullptr;
};
