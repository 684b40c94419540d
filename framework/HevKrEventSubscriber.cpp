#include "framework/HevKrEventSubscriber.h"

#include <memory>
#include <mutex>
#include <unordered_map>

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
// HevKrSubscriberLinks

const HevKrEventSubscriber* HevKrSubscriberLinks::KeyOf(const HevKrSubscriberEntry& entry) const {
    return m_keyIsListener ? entry.GetListener() : entry.GetPublisher();
}

void HevKrSubscriberLinks::BuildIndex() const {
    if (!m_index) {
        m_index = std::make_unique<Index>();
    }
    m_index->position.clear();
    m_index->position.reserve(m_entries.size());
    m_index->holes = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i]) {
            m_index->position.emplace(KeyOf(*m_entries[i]), i);
        } else {
            ++m_index->holes;
        }
    }
}

void HevKrSubscriberLinks::Squeeze() const {
    if (!m_index || m_index->holes == 0) {
        return;
    }
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), nullptr), m_entries.end());
    BuildIndex();
}

std::ptrdiff_t HevKrSubscriberLinks::Find(const HevKrEventSubscriber* other) const {
    if (m_index) {
        const auto it = m_index->position.find(other);
        return it == m_index->position.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (KeyOf(*m_entries[i]) == other) {
            return static_cast<std::ptrdiff_t>(i);
        }
    }
    return -1;
}

void HevKrSubscriberLinks::Append(const HevKrSubscriberEntryRef& entry) {
    m_entries.push_back(entry);
    if (m_index) {
        m_index->position.emplace(KeyOf(*entry), m_entries.size() - 1);
    } else if (m_entries.size() >= kIndexFrom) {
        BuildIndex();
    }
}

void HevKrSubscriberLinks::EraseAt(std::size_t position) {
    if (!m_index) {
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
        return;
    }
    m_index->position.erase(KeyOf(*m_entries[position]));
    m_entries[position].reset();
    ++m_index->holes;
    if (2 * m_index->holes > m_entries.size()) {
        Squeeze();
    }
}

std::vector<HevKrSubscriberEntryRef> HevKrSubscriberLinks::TakeAll() {
    std::vector<HevKrSubscriberEntryRef> all;
    all.swap(m_entries);
    m_index.reset();
    return all;
}

const std::vector<HevKrSubscriberEntryRef>& HevKrSubscriberLinks::Compacted() const {
    Squeeze();
    return m_entries;
}

// ---------------------------------------------------------------------------
// HevKrEventSubscriber

namespace {

// In the link to `other`, removes the prototype's event when the link
// accepts it, and then the link itself once it holds no event.
void RemoveEventFromLink(HevKrSubscriberLinks& links, const HevKrEventSubscriber* other,
                         const HevKrEvent& prototype) {
    const std::ptrdiff_t at = links.Find(other);
    if (at < 0) {
        return;
    }
    HevKrSubscriberEntry* entry = links.SlotAt(static_cast<std::size_t>(at));
    if (entry->Accepts(prototype)) {
        entry->RemoveEvent(prototype);
    }
    if (entry->IsEmpty()) {
        links.EraseAt(static_cast<std::size_t>(at));
    }
}

}  // namespace

namespace {

// The link lists of the subscribers that have linked, by subscriber. Guarded,
// as every subscriber of the process shares it; never destroyed, so that
// subscribers of static lifetime may end their entries after every other
// static is gone. An entry's lists stay where they are while it exists, so
// they are used outside the lock.
struct LinkTable {
    std::mutex mutex;
    std::unordered_map<const void*, std::unique_ptr<void, void (*)(void*)>> sides;
};

LinkTable& TheLinkTable() {
    static LinkTable* table = new LinkTable();
    return *table;
}

}  // namespace

HevKrEventSubscriber::HevKrEventSubscriber(const HevKrEventSubscriber& other) : HevKrBaseUnknown(other) {
    operator=(other);
}

HevKrEventSubscriber& HevKrEventSubscriber::operator=(const HevKrEventSubscriber&) {
    return *this;
}

HevKrEventSubscriber::~HevKrEventSubscriber() {
    if (!m_hasLinks) {
        return;  // never linked: nobody to tell
    }
    // Stop listening first, so nothing reaches this half-destroyed object.
    UnsubscribeAll();
    // Tell the listeners. The sender is always empty here: a handler must not
    // get hold of an object that is going away (a stack or static subscriber
    // still has count 1 at this point).
    HevKrInvalidateEvent invalidate;
    PublishFrom(invalidate, 0, false);
    for (const HevKrSubscriberEntryRef& entry : LinksIfAny()->listeners.TakeAll()) {
        if (entry) {
            EraseLinkTo(entry->GetListener()->Links().subscriptions, this);
        }
    }
    // The lists go with the object; released outside the lock, as nothing
    // links to this object any more.
    std::unique_ptr<void, void (*)(void*)> gone(nullptr, [](void*) {});
    {
        LinkTable& table = TheLinkTable();
        std::lock_guard<std::mutex> lock(table.mutex);
        auto found = table.sides.find(this);
        gone = std::move(found->second);
        table.sides.erase(found);
    }
    m_hasLinks = false;
}


HevKrEventSubscriber::LinkSides* HevKrEventSubscriber::LinksIfAny() const {
    if (!m_hasLinks) {
        return nullptr;
    }
    LinkTable& table = TheLinkTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return static_cast<LinkSides*>(table.sides.at(this).get());
}

HevKrEventSubscriber::LinkSides& HevKrEventSubscriber::Links() {
    if (LinkSides* sides = LinksIfAny()) {
        return *sides;
    }
    auto made = std::make_unique<LinkSides>();
    LinkSides* sides = made.get();
    {
        LinkTable& table = TheLinkTable();
        std::lock_guard<std::mutex> lock(table.mutex);
        table.sides.emplace(this, std::unique_ptr<void, void (*)(void*)>(
                                      made.release(), [](void* p) { delete static_cast<LinkSides*>(p); }));
    }
    m_hasLinks = true;
    return *sides;
}

namespace {
const std::vector<HevKrSubscriberEntryRef>& NoEntries() {
    static const std::vector<HevKrSubscriberEntryRef> none;
    return none;
}
}  // namespace

const std::vector<HevKrSubscriberEntryRef>& HevKrEventSubscriber::GetListenerEntries() const {
    const LinkSides* sides = LinksIfAny();
    return sides != nullptr ? sides->listeners.Compacted() : NoEntries();
}

const std::vector<HevKrSubscriberEntryRef>& HevKrEventSubscriber::GetSubscriptionEntries() const {
    const LinkSides* sides = LinksIfAny();
    return sides != nullptr ? sides->subscriptions.Compacted() : NoEntries();
}

void HevKrEventSubscriber::EraseLinkTo(HevKrSubscriberLinks& list, const HevKrEventSubscriber* other) {
    const std::ptrdiff_t at = list.Find(other);
    if (at >= 0) {
        list.EraseAt(static_cast<std::size_t>(at));
    }
}

HevKrSubscriberEntry* HevKrEventSubscriber::GetSubscriberEntry(HevKrEventSubscriber* listener) {
    if (listener == nullptr) {
        return nullptr;
    }
    HevKrSubscriberLinks& listeners = Links().listeners;
    const std::ptrdiff_t at = listeners.Find(listener);
    if (at >= 0) {
        return listeners.SlotAt(static_cast<std::size_t>(at));
    }
    HevKrSubscriberEntryRef entry = std::make_shared<HevKrSubscriberEntry>(this, listener);
    listeners.Append(entry);
    listener->Links().subscriptions.Append(entry);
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
    if (listener == nullptr || !m_hasLinks || !listener->m_hasLinks) {
        return;  // without lists there is no link
    }
    EraseLinkTo(listener->LinksIfAny()->subscriptions, this);
    EraseLinkTo(LinksIfAny()->listeners, listener);
}

void HevKrEventSubscriber::RemoveListenerEvent(HevKrEventSubscriber* listener, const HevKrEvent& prototype) {
    if (listener == nullptr || !m_hasLinks || !listener->m_hasLinks) {
        return;  // without lists there is no link
    }
    // The entry is shared, so each side removes one matching record: when two
    // records match, both go.
    RemoveEventFromLink(listener->LinksIfAny()->subscriptions, this, prototype);
    RemoveEventFromLink(LinksIfAny()->listeners, listener, prototype);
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
    LinkSides* sides = LinksIfAny();
    if (sides == nullptr) {
        return;  // no listener
    }
    HevKrSubscriberLinks& listeners = sides->listeners;
    HevKrEventSender sender;
    if (withSender && GetRefCount() > 0) {
        sender = this;
    }
    // Handlers may add or remove links while we walk. Links are appended, so
    // the slots stay sorted by creation: the ones still to visit are exactly
    // those created before the link just served. When the slot of the link
    // just served no longer holds it (links below it were removed and the
    // list squeezed, or it was removed itself), the walk resumes at the first
    // link older than it, so nobody is skipped and nobody is called twice;
    // links added meanwhile wait for the next publication. Empty slots are
    // passed over.
    std::ptrdiff_t i = static_cast<std::ptrdiff_t>(listeners.SlotCount()) - 1;
    while (i >= 0) {
        HevKrSubscriberEntry* entry = listeners.SlotAt(static_cast<std::size_t>(i));
        if (entry == nullptr || !entry->Accepts(event)) {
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
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(listeners.SlotCount());
        if (i < n) {
            const HevKrSubscriberEntry* now = listeners.SlotAt(static_cast<std::size_t>(i));
            if (now != nullptr && now->GetSequence() == served) {
                --i;  // nothing squeezed at or below the current link
                continue;
            }
        }
        if (i >= n) {
            i = n - 1;
        }
        while (i >= 0) {
            const HevKrSubscriberEntry* below = listeners.SlotAt(static_cast<std::size_t>(i));
            if (below != nullptr && below->GetSequence() < served) {
                break;
            }
            --i;
        }
    }
}

void HevKrEventSubscriber::RemoveAllListeners() {
    HevKrInvalidateEvent invalidate;
    Publish(invalidate, 0);
    LinkSides* sides = LinksIfAny();
    if (sides == nullptr) {
        return;
    }
    for (const HevKrSubscriberEntryRef& entry : sides->listeners.TakeAll()) {
        if (entry) {
            EraseLinkTo(entry->GetListener()->Links().subscriptions, this);
        }
    }
}

void HevKrEventSubscriber::UnsubscribeAll() {
    LinkSides* sides = LinksIfAny();
    if (sides == nullptr) {
        return;
    }
    for (const HevKrSubscriberEntryRef& entry : sides->subscriptions.TakeAll()) {
        if (entry) {
            EraseLinkTo(entry->GetPublisher()->Links().listeners, this);
        }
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
