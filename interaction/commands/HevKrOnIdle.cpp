#include "interaction/commands/HevKrOnIdle.h"

#include "framework/HevKrEventsGeneral.h"
#include "framework/HevKrString.h"
#include "framework/HevKrTrace.h"

// The plug-in's id (model/document/HevKrHostUtilities.h, whose other
// declarations clash with the trace's).
ON_UUID GetPlugInUuid();

namespace {

int g_skippedEmptyTasks = 0;

}  // namespace

HevKrOnIdle& HevKrOnIdle::Instance() {
    static HevKrOnIdle instance;
    return instance;
}

HevKrOnIdle::HevKrOnIdle() {
    m_hook = std::make_unique<IdleHook>();
    m_hook->watcher = std::make_unique<HevKrOnIdleRHN>(GetPlugInUuid());
    m_hook->callback = [this] { ProcessIdle(); };
    m_hook->watcher->SetHook(m_hook.get());
}

HevKrOnIdle::~HevKrOnIdle() {
    // Queued tasks go without running; then the callback, then the watcher
    // (which disables and unregisters itself).
    m_tasks.clear();
    if (m_hook) {
        m_hook->callback = nullptr;
        m_hook->watcher.reset();
        m_hook.reset();
    }
}

void HevKrOnIdle::Post(Task task) {
    m_tasks.push_back(std::move(task));
}

void HevKrOnIdle::ProcessIdle() {
    Publish(HevKrIdleEvent(), 0);
    if (m_tasks.empty()) {
        return;
    }
    // Moving the queue out first is what lets tasks post again: their tasks
    // go into the new queue and wait for the next idle call.
    std::vector<Task> running;
    running.swap(m_tasks);
    for (Task& task : running) {
        if (!task) {
            ++g_skippedEmptyTasks;
            TraceText(HevKrString("HevKrOnIdle: an empty task was skipped"), true);
            continue;
        }
        task();
    }
}

HevKrEventSubscriber* HevKrOnIdle::createSingleShotSubscriber(const std::shared_ptr<HevKrEvent>& event, int code) {
    auto subscriber = std::make_shared<HevKrRefPtr<HevKrEventSubscriber>>(
        HevKrRefPtr<HevKrEventSubscriber>::Adopt(new HevKrEventSubscriber()));
    HevKrEventSubscriber* result = subscriber->Get();
    Post([subscriber, event, code] {
        HevKrEventSubscriber* publisher = subscriber->Get();
        if (event) {
            publisher->Publish(*event, code);
        } else {
            HevKrEvent plain;
            publisher->Publish(plain, code);
        }
        // The listeners are let go quietly: a handler registered for every
        // event is called once, with the given event, not a second time
        // with the invalidation a dying publisher sends.
        const std::vector<HevKrSubscriberEntryRef> links = publisher->GetListenerEntries();
        for (const HevKrSubscriberEntryRef& link : links) {
            link->GetListener()->Unsubscribe(publisher);
        }
    });
    return result;
}

int HevKrOnIdle::GetSkippedEmptyTaskCount() {
    return g_skippedEmptyTasks;
}

const HevKrOnIdleRHN* HevKrOnIdle::GetWatcher() const {
    return m_hook ? m_hook->watcher.get() : nullptr;
}

HevKrOnIdleRHN::HevKrOnIdleRHN(const ON_UUID& plugin_id) : CRhinoIsIdle(plugin_id) {
    Register();
    Enable(true);
}

HevKrOnIdleRHN::~HevKrOnIdleRHN() {
    Detach();
}

void HevKrOnIdleRHN::Detach() {
    Enable(false);
    UnRegister();
    m_hook = nullptr;
}

void HevKrOnIdleRHN::Notify(const CParameters&) {
    if (m_hook == nullptr || !m_hook->callback) {
        return;
    }
    m_hook->callback();
}
