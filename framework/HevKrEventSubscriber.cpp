#include "framework/HevKrEventSubscriber.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// HevKrSubscriberEntry

namespace {
std::uint64_t g_nextEntrySequence = 0;
}

HevKrSubscriberEntry::HevKrSubscriberEntry(HevKrEventSubscriber* publisher, HevKrEventSubscriber* listener)
    : m_listener(listener), m_publisher(publisher), m_sequence(g_nextEntrySequence++) {}

bool HevKrSubscriberEntry::Accepts(const HevKrEvent& event) const {
    if (m_acceptAll) {
        return true;
    }
    for (const HevKrEventRecord& record : m_records) {
        if (event.IsA(record.descriptor)) {
            return true;
        }
    }
    return false;
}

HevKrEventHandler HevKrSubscriberEntry::FindHandler(const HevKrEvent& event, int& code) const {
    if (m_acceptAll) {
        return HevKrEventHandler();
    }
    for (const HevKrEventRecord& record : m_records) {
        if (event.IsA(record.descriptor)) {
            code = record.code;
            return record.handler;
        }
    }
    return HevKrEventHandler();
}

void HevKrSubscriberEntry::RemoveEvent(const HevKrEvent& prototype) {
    if (m_acceptAll) {
        return;
    }
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if (prototype.IsA(it->descriptor)) {
            m_records.erase(it);
            return;
        }
    }
}

bool HevKrSubscriberEntry::HandlerFits(const HevKrEvent& prototype, const HevKrEventHandler& handler,
                                       HevKrEventSubscriber* listener) {
    if (handler.IsNull()) {
        return true;
    }
    // The handler is called with the event cast to its parameter's class and
    // on the listener cast to the handler's class: both casts must hold for
    // every event the record will accept.
    return handler.GetEventDescriptor() != nullptr && prototype.IsA(*handler.GetEventDescriptor()) &&
           listener != nullptr && handler.FitsListener(listener);
}

bool HevKrSubscriberEntry::AddEvent(const HevKrEvent& prototype, const HevKrEventHandler& handler, int code) {
    if (!HandlerFits(prototype, handler, m_listener)) {
        return false;
    }
    m_acceptAll = false;
    for (const HevKrEventRecord& record : m_records) {
        if (prototype.IsA(record.descriptor)) {
            return true;
        }
    }
    HevKrEventRecord record;
    record.descriptor = *prototype.GetTypeDescriptor();
    record.handler = handler;
    record.code = code;
    m_records.push_back(record);
    return true;
}

// ---------------------------------------------------------------------------
// HevKrEventSubscriber

namespace {

// In the first entry that `matches` picks, removes the prototype's event when
// the entry accepts it, and then the entry itself once it holds no event.
template <class Match>
void RemoveEventFromFirst(std::vector<HevKrSubscriberEntryRef>& entries, const HevKrEvent& prototype, Match matches) {
    const auto it = std::find_if(entries.begin(), entries.end(), matches);
    if (it == entries.end()) {
        return;
    }
    if ((*it)->Accepts(prototype)) {
        (*it)->RemoveEvent(prototype);
    }
    if ((*it)->IsEmpty()) {
        entries.erase(it);
    }
}

}  // namespace

HevKrEventSubscriber::HevKrEventSubscriber(const HevKrEventSubscriber& other) : HevKrBaseUnknown(other) {
    operator=(other);
}

HevKrEventSubscriber& HevKrEventSubscriber::operator=(const HevKrEventSubscriber&) {
    return *this;
}

HevKrEventSubscriber::~HevKrEventSubscriber() {
    // Stop listening first, so nothing reaches this half-destroyed object.
    UnsubscribeAll();
    // Tell the listeners. The sender is always empty here: a handler must not
    // get hold of an object that is going away (a stack or static subscriber
    // still has count 1 at this point).
    HevKrInvalidateEvent invalidate;
    PublishFrom(invalidate, 0, false);
    std::vector<HevKrSubscriberEntryRef> listeners;
    listeners.swap(m_listeners);
    for (const HevKrSubscriberEntryRef& entry : listeners) {
        EraseFirstWithPublisher(entry->GetListener()->m_subscriptions, this);
    }
}

void HevKrEventSubscriber::EraseFirstWithPublisher(std::vector<HevKrSubscriberEntryRef>& list,
                                                   const HevKrEventSubscriber* publisher) {
    auto it = std::find_if(list.begin(), list.end(),
                           [publisher](const HevKrSubscriberEntryRef& e) { return e->GetPublisher() == publisher; });
    if (it != list.end()) {
        list.erase(it);
    }
}

void HevKrEventSubscriber::EraseFirstWithListener(std::vector<HevKrSubscriberEntryRef>& list,
                                                  const HevKrEventSubscriber* listener) {
    auto it = std::find_if(list.begin(), list.end(),
                           [listener](const HevKrSubscriberEntryRef& e) { return e->GetListener() == listener; });
    if (it != list.end()) {
        list.erase(it);
    }
}

HevKrSubscriberEntry* HevKrEventSubscriber::GetSubscriberEntry(HevKrEventSubscriber* listener) {
    if (listener == nullptr) {
        return nullptr;
    }
    for (const HevKrSubscriberEntryRef& entry : m_listeners) {
        if (entry->GetListener() == listener) {
            return entry.get();
        }
    }
    HevKrSubscriberEntryRef entry = std::make_shared<HevKrSubscriberEntry>(this, listener);
    m_listeners.push_back(entry);
    listener->m_subscriptions.push_back(entry);
    return entry.get();
}

void HevKrEventSubscriber::AddListenerEvent(HevKrEventSubscriber* listener, const HevKrEvent& prototype) {
    HevKrSubscriberEntry* entry = GetSubscriberEntry(listener);
    if (entry == nullptr) {
        return;
    }
    entry->AddEvent(prototype, HevKrEventHandler(), 0);
}

void HevKrEventSubscriber::AddListener(HevKrEventSubscriber* listener, const HevKrEvent& prototype,
                                       const HevKrEventHandler& handler, int code) {
    // Refused before any link is made: an unfitting handler must not leave
    // behind a link that accepts every event.
    if (listener == nullptr || !HevKrSubscriberEntry::HandlerFits(prototype, handler, listener)) {
        return;
    }
    HevKrSubscriberEntry* entry = GetSubscriberEntry(listener);
    if (entry == nullptr) {
        return;
    }
    entry->AddEvent(prototype, handler, code);
}

void HevKrEventSubscriber::RemoveListener(HevKrEventSubscriber* listener) {
    if (listener == nullptr) {
        return;
    }
    EraseFirstWithPublisher(listener->m_subscriptions, this);
    EraseFirstWithListener(m_listeners, listener);
}

void HevKrEventSubscriber::RemoveListenerEvent(HevKrEventSubscriber* listener, const HevKrEvent& prototype) {
    if (listener == nullptr) {
        return;
    }
    // The entry is shared, so each side removes one matching record: when two
    // records match, both go.
    RemoveEventFromFirst(listener->m_subscriptions, prototype,
                         [this](const HevKrSubscriberEntryRef& e) { return e->GetPublisher() == this; });
    RemoveEventFromFirst(m_listeners, prototype,
                         [listener](const HevKrSubscriberEntryRef& e) { return e->GetListener() == listener; });
}

void HevKrEventSubscriber::Subscribe(HevKrEventSubscriber* publisher, const HevKrEvent& prototype,
                                     const HevKrEventHandler& handler, int code) {
    if (publisher != nullptr) {
        publisher->AddListener(this, prototype, handler, code);
    }
}

void HevKrEventSubscriber::UnsubscribeEvent(HevKrEventSubscriber* publisher, const HevKrEvent& prototype) {
    if (publisher != nullptr) {
        publisher->RemoveListenerEvent(this, prototype);
    }
}

void HevKrEventSubscriber::Unsubscribe(HevKrEventSubscriber* publisher) {
    if (publisher != nullptr) {
        publisher->RemoveListener(this);
    }
}

void HevKrEventSubscriber::OnEvent(HevKrEvent&, HevKrEventSender&) {}

void HevKrEventSubscriber::Publish(HevKrEvent& event, int code) {
    PublishFrom(event, code, true);
}

void HevKrEventSubscriber::PublishFrom(HevKrEvent& event, int code, bool withSender) {
    // The sender holder keeps this publisher alive until the loop is done,
    // even when a handler drops its last other reference.
    HevKrEventSender sender;
    if (withSender && GetRefCount() > 0) {
        sender = this;
    }
    // Handlers may add or remove links while we walk. Links are appended, so
    // the list stays sorted by creation: the ones still to visit are exactly
    // those created before the link just served. When a handler removed links
    // below the current one (or the current one itself), the walk resumes at
    // the first link older than the one just served, so nobody is skipped and
    // nobody is called twice; links added meanwhile wait for the next
    // publication.
    std::ptrdiff_t i = static_cast<std::ptrdiff_t>(m_listeners.size()) - 1;
    while (i >= 0) {
        HevKrSubscriberEntry* entry = m_listeners[static_cast<std::size_t>(i)].get();
        if (!entry->Accepts(event)) {
            --i;
            continue;
        }
        int registeredCode = 0;
        // A copy: the handler may change the entry's records.
        const HevKrEventHandler handler = entry->FindHandler(event, registeredCode);
        HevKrEventSubscriber* listener = entry->GetListener();
        if (listener->GetRefCount() < 1) {
            // Being destroyed: not called.
            --i;
            continue;
        }
        const std::uint64_t served = entry->GetSequence();
        {
            const HevKrRefPtr<HevKrEventSubscriber> keepListener(listener);
            if (!handler.IsNull()) {
                handler.Invoke(listener, event, sender, code != 0 ? code : registeredCode);
            } else {
                listener->OnEvent(event, sender);
            }
        }
        // entry may be gone now: only its sequence number is used below.
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(m_listeners.size());
        if (i < n && m_listeners[static_cast<std::size_t>(i)]->GetSequence() == served) {
            --i;  // nothing removed at or below the current link
            continue;
        }
        if (i >= n) {
            i = n - 1;
        }
        while (i >= 0 && m_listeners[static_cast<std::size_t>(i)]->GetSequence() >= served) {
            --i;
        }
    }
}

void HevKrEventSubscriber::RemoveAllListeners() {
    HevKrInvalidateEvent invalidate;
    Publish(invalidate, 0);
    std::vector<HevKrSubscriberEntryRef> listeners;
    listeners.swap(m_listeners);
    for (const HevKrSubscriberEntryRef& entry : listeners) {
        EraseFirstWithPublisher(entry->GetListener()->m_subscriptions, this);
    }
}

void HevKrEventSubscriber::UnsubscribeAll() {
    std::vector<HevKrSubscriberEntryRef> subscriptions;
    subscriptions.swap(m_subscriptions);
    for (const HevKrSubscriberEntryRef& entry : subscriptions) {
        EraseFirstWithListener(entry->GetPublisher()->m_listeners, this);
    }
}

// ---------------------------------------------------------------------------
// HevKrSubscriberPtrBase

HevKrSubscriberPtrBase::HevKrSubscriberPtrBase(HevKrEventSubscriber* target) {
    if (target != nullptr) {
        target->AddListenerEvent(this, HevKrInvalidateEvent());
    }
}

void HevKrSubscriberPtrBase::OnEvent(HevKrEvent& event, HevKrEventSender&) {
    if (HevKrIsA<HevKrInvalidateEvent>(&event)) {
        OnTargetInvalidated();
    }
}
