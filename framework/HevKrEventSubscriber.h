// The synchronous event bus. Every model, parameter, command and UI object is
// a subscriber: it publishes events to the subscribers registered with it (its
// listeners) and listens to the publishers it registered with. Registrations
// match events by class through IsA, so a registration for a class also
// receives the classes derived from it.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrEvent.h"

class HevKrEventSubscriber;

// The sender handed to handlers: a holder of the publishing subscriber, empty
// while the publisher is being destroyed. Handlers must accept it empty.
using HevKrEventSender = HevKrRefPtr<HevKrEventSubscriber>;

// A handler is a member function of the listener's class taking
// (event, sender, code); its result, if any, is ignored. The event parameter
// may be any event class that the registered class derives from, e.g.
//     void OnChanged(HevKrParModifyEvent& e, HevKrEventSender& sender, int code);
// and it may be a virtual member function. The handler object keeps the
// member-function pointer and a small call adapter; it is copied by value,
// so calling it allocates nothing.
class HevKrEventHandler {
public:
    HevKrEventHandler() = default;
    HevKrEventHandler(std::nullptr_t) {}

    template <class L, class R, class E, class S>
    HevKrEventHandler(R (L::*function)(E&, S, int)) {
        using Event = std::remove_const_t<E>;
        static_assert(std::is_base_of_v<HevKrEvent, Event>, "a handler takes an event class");
        static_assert(std::is_base_of_v<HevKrEventSubscriber, L>, "a handler belongs to a subscriber class");
        static_assert(std::is_convertible_v<HevKrEventSender&, S>, "the sender parameter takes HevKrEventSender&");
        using Function = R (L::*)(E&, S, int);
        static_assert(sizeof(Function) <= sizeof(m_function), "member-function pointer too large");
        if (function == nullptr) {
            return;
        }
        std::memcpy(m_function, &function, sizeof(Function));
        m_eventDescriptor = &Event::StaticTypeDescriptor();
        m_fitsListener = [](HevKrEventSubscriber* listener) { return dynamic_cast<L*>(listener) != nullptr; };
        m_call = [](const unsigned char* stored, HevKrEventSubscriber* listener, HevKrEvent& event,
                    HevKrEventSender& sender, int code) {
            Function f;
            std::memcpy(&f, stored, sizeof(Function));
            (static_cast<L*>(listener)->*f)(static_cast<Event&>(event), sender, code);
        };
    }

    bool IsNull() const { return m_call == nullptr; }
    explicit operator bool() const { return m_call != nullptr; }

    // The event class the handler's event parameter names (null for a null
    // handler). A registration's class must be that class or derived from it.
    const HevKrTypeDescriptor* GetEventDescriptor() const { return m_eventDescriptor; }
    // Whether the listener is of the class the handler belongs to (checked
    // when a handler is registered).
    bool FitsListener(HevKrEventSubscriber* listener) const {
        return m_fitsListener == nullptr || m_fitsListener(listener);
    }

    void Invoke(HevKrEventSubscriber* listener, HevKrEvent& event, HevKrEventSender& sender, int code) const {
        m_call(m_function, listener, event, sender, code);
    }

private:
    using Call = void (*)(const unsigned char*, HevKrEventSubscriber*, HevKrEvent&, HevKrEventSender&, int);

    Call m_call = nullptr;
    const HevKrTypeDescriptor* m_eventDescriptor = nullptr;
    bool (*m_fitsListener)(HevKrEventSubscriber*) = nullptr;
    unsigned char m_function[2 * sizeof(void*)] = {};  // read and written with memcpy only
};

// One registered event class of a link, with its handler and code.
struct HevKrEventRecord {
    HevKrTypeDescriptor descriptor;  // a copy: the prototype may be a temporary
    HevKrEventHandler handler;       // null: the listener's OnEvent is called
    int code = 0;                    // 0 for records added without handler
};

// The link between one publisher and one listener, shared by the publisher's
// listener list and the listener's subscription list, so that either side can
// go first without leaving a dangling link. Holds no reference to either.
class HevKrSubscriberEntry {
public:
    HevKrSubscriberEntry(HevKrEventSubscriber* publisher, HevKrEventSubscriber* listener);

    // True when the entry accepts every event, or the event is of the class of
    // some record.
    bool Accepts(const HevKrEvent& event) const;
    // The handler of the first record whose class the event is of, its code
    // stored in code; null (code untouched) when the entry accepts all.
    HevKrEventHandler FindHandler(const HevKrEvent& event, int& code) const;
    // Removes the first record whose class the prototype is of; nothing when
    // the entry accepts all.
    void RemoveEvent(const HevKrEvent& prototype);
    // True when there are no records, whatever accept-all says.
    bool IsEmpty() const { return m_records.empty(); }

    // Ends accept-all; appends a record unless the prototype is of the class
    // of a record already there (the first handler stays). A handler that
    // could not take the registered events or this entry's listener (its
    // event parameter names a class the prototype is not of, or it belongs to
    // a class the listener is not of) is refused: nothing changes and the
    // result is false.
    bool AddEvent(const HevKrEvent& prototype, const HevKrEventHandler& handler, int code);
    // Whether the handler may be registered for the prototype's class on
    // the listener: the handler's event class is the prototype's class or a
    // base of it, and the listener is of the handler's class.
    static bool HandlerFits(const HevKrEvent& prototype, const HevKrEventHandler& handler,
                            HevKrEventSubscriber* listener);

    HevKrEventSubscriber* GetListener() const { return m_listener; }
    HevKrEventSubscriber* GetPublisher() const { return m_publisher; }
    bool IsAcceptAll() const { return m_acceptAll; }
    const std::vector<HevKrEventRecord>& GetRecords() const { return m_records; }
    // Creation order of links, process-wide: a publisher's listener list is
    // always sorted by it, which lets a publication find its place again
    // after handlers removed links.
    std::uint64_t GetSequence() const { return m_sequence; }

private:
    std::vector<HevKrEventRecord> m_records;
    HevKrEventSubscriber* m_listener;
    HevKrEventSubscriber* m_publisher;
    bool m_acceptAll = true;
    std::uint64_t m_sequence;
};

using HevKrSubscriberEntryRef = std::shared_ptr<HevKrSubscriberEntry>;

// One side of a subscriber's links (its listeners, or the publishers it
// listens to), in creation order, each link keyed by the subscriber on the
// other side. Small lists are searched; once a list grows long it keeps a
// position per key, and a link removed from it leaves an empty slot that is
// squeezed out once the slots outnumber the links, so that finding, adding
// and removing a link cost the same however many links a popular publisher
// (a template every copy listens to) has.
class HevKrSubscriberLinks {
public:
    enum class Key { Listener, Publisher };

    explicit HevKrSubscriberLinks(Key key) : m_keyIsListener(key == Key::Listener) {}
    HevKrSubscriberLinks(const HevKrSubscriberLinks&) = delete;
    HevKrSubscriberLinks& operator=(const HevKrSubscriberLinks&) = delete;

    // The position of the link to `other`; -1 when there is none.
    std::ptrdiff_t Find(const HevKrEventSubscriber* other) const;
    void Append(const HevKrSubscriberEntryRef& entry);
    // Removes the link at the position, keeping the order of the others.
    void EraseAt(std::size_t position);
    // Hands out every link (the caller skips empty slots) and leaves none.
    std::vector<HevKrSubscriberEntryRef> TakeAll();
    // The links without empty slots.
    const std::vector<HevKrSubscriberEntryRef>& Compacted() const;

    // Slots, some possibly empty (a null entry).
    std::size_t SlotCount() const { return m_entries.size(); }
    HevKrSubscriberEntry* SlotAt(std::size_t position) const { return m_entries[position].get(); }
    bool IsEmpty() const { return m_entries.size() == (m_index ? m_index->holes : 0); }

private:
    struct Index {
        std::unordered_map<const HevKrEventSubscriber*, std::size_t> position;
        std::size_t holes = 0;
    };
    // A list this long keeps positions.
    static constexpr std::size_t kIndexFrom = 16;

    const HevKrEventSubscriber* KeyOf(const HevKrSubscriberEntry& entry) const;
    void BuildIndex() const;
    void Squeeze() const;

    mutable std::vector<HevKrSubscriberEntryRef> m_entries;
    mutable std::unique_ptr<Index> m_index;
    bool m_keyIsListener;
};

class HevKrEventSubscriber : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrEventSubscriber, HevKrBaseUnknown)
    HevKrEventSubscriber() = default;
    // A copy has no links.
    HevKrEventSubscriber(const HevKrEventSubscriber& other);
    ~HevKrEventSubscriber() override;

    // Copies nothing: links belong to the object, not to its value.
    virtual HevKrEventSubscriber& operator=(const HevKrEventSubscriber& other);

    // The link to the listener, created (accepting all events) when missing.
    virtual HevKrSubscriberEntry* GetSubscriberEntry(HevKrEventSubscriber* listener);
    // Registers the listener for the prototype's class; its OnEvent is called.
    virtual void AddListenerEvent(HevKrEventSubscriber* listener, const HevKrEvent& prototype);
    // Registers the listener for the prototype's class with a handler of the
    // listener's class and a code. A handler whose event parameter is not
    // the prototype's class (or a base of it), or that belongs to a class
    // the listener is not of, would be called with an object of the wrong
    // class: the call is refused and registers nothing.
    virtual void AddListener(HevKrEventSubscriber* listener, const HevKrEvent& prototype,
                             const HevKrEventHandler& handler, int code);
    virtual void RemoveListener(HevKrEventSubscriber* listener);
    virtual void RemoveListenerEvent(HevKrEventSubscriber* listener, const HevKrEvent& prototype);
    // The same registrations seen from the listener: this object listens to
    // the publisher.
    virtual void Subscribe(HevKrEventSubscriber* publisher, const HevKrEvent& prototype,
                           const HevKrEventHandler& handler, int code);
    virtual void UnsubscribeEvent(HevKrEventSubscriber* publisher, const HevKrEvent& prototype);
    virtual void Unsubscribe(HevKrEventSubscriber* publisher);
    // Default handler for registrations without handler and for links that
    // accept all events; does nothing here.
    virtual void OnEvent(HevKrEvent& event, HevKrEventSender& sender);
    // Calls the listeners, the one registered last first, each at most once.
    // A code other than 0 replaces the registered codes.
    virtual void Publish(HevKrEvent& event, int code);
    // Sends HevKrInvalidateEvent to the listeners, then drops every link to them.
    virtual void RemoveAllListeners();

    // For events built in the call: Publish(HevKrParModifyEvent(), 0).
    void Publish(HevKrEvent&& event, int code) { Publish(event, code); }

    // Drops every link to the publishers this object listens to.
    void UnsubscribeAll();

    const std::vector<HevKrSubscriberEntryRef>& GetListenerEntries() const;
    const std::vector<HevKrSubscriberEntryRef>& GetSubscriptionEntries() const;

private:
    struct LinkSides {
        HevKrSubscriberLinks listeners{HevKrSubscriberLinks::Key::Listener};
        HevKrSubscriberLinks subscriptions{HevKrSubscriberLinks::Key::Publisher};
    };

    void PublishFrom(HevKrEvent& event, int code, bool withSender);
    // Removes the link to the other subscriber from the list, if any; the
    // order of the others is kept.
    static void EraseLinkTo(HevKrSubscriberLinks& list, const HevKrEventSubscriber* other);
    // The link lists, made with the first link and kept from then on.
    LinkSides& Links();
    // The link lists; null while this object has never linked.
    LinkSides* LinksIfAny() const;

    // Most subscribers (the values of a parameter list) never link: their
    // link lists live in a table beside the objects, made with the first
    // link, and the object itself carries only this flag.
    bool m_hasLinks = false;
};

// Base of the weak subscriber pointer: listens to its target for
// HevKrInvalidateEvent and is told when the target goes away.
class HevKrSubscriberPtrBase : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrSubscriberPtrBase, HevKrEventSubscriber)
    explicit HevKrSubscriberPtrBase(HevKrEventSubscriber* target);
    ~HevKrSubscriberPtrBase() override = default;

    void OnEvent(HevKrEvent& event, HevKrEventSender& sender) override;
    virtual void OnTargetInvalidated() = 0;
};

// Weak reference to a subscriber: holds no count, and becomes null when the
// target publishes HevKrInvalidateEvent (on its destruction or when it drops
// all its listeners). T may be const for a read-only pointer.
template <class T>
class HevKrSubscriberPtr : public HevKrSubscriberPtrBase {
public:
    HevKrSubscriberPtr() : HevKrSubscriberPtrBase(nullptr) {}
    HevKrSubscriberPtr(T* target) : HevKrSubscriberPtrBase(AsSubscriber(target)), m_target(target) {}
    HevKrSubscriberPtr(const HevKrSubscriberPtr& other)
        : HevKrSubscriberPtrBase(AsSubscriber(other.m_target)), m_target(other.m_target) {}
    ~HevKrSubscriberPtr() override {
        Detach(m_target);
        m_target = nullptr;
    }

    HevKrSubscriberPtr& operator=(const HevKrSubscriberPtr& other) {
        Assign(other.m_target);
        return *this;
    }
    HevKrSubscriberPtr& operator=(T* target) {
        Assign(target);
        return *this;
    }

    // Unlinks from the old target, then links to the new one.
    void Assign(T* target) {
        T* old = m_target;
        Detach(old);
        m_target = target;
        Attach(target);
    }

    T* Get() const { return m_target; }
    T* operator->() const { return m_target; }
    T& operator*() const { return *m_target; }
    explicit operator bool() const { return m_target != nullptr; }
    bool IsNull() const { return m_target == nullptr; }

    void OnTargetInvalidated() override { m_target = nullptr; }

private:
    static HevKrEventSubscriber* AsSubscriber(T* target) { return const_cast<std::remove_const_t<T>*>(target); }

    void Attach(T* target) {
        if (target != nullptr) {
            AsSubscriber(target)->AddListenerEvent(this, HevKrInvalidateEvent());
        }
    }
    void Detach(T* target) {
        if (target != nullptr) {
            AsSubscriber(target)->RemoveListener(this);
        }
    }

    T* m_target = nullptr;
};
