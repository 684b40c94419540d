// Messages for the user, posted by the operations that fail or want to tell
// something, queued in one process-wide handler and published together at the
// end of a command or transaction.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrEvent.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"

// Message kinds; a larger kind is more severe.
enum {
    HevKrMessageInformation = 1,
    HevKrMessageWarning = 2,
    HevKrMessageError = 3
};

class HevKrErrorMessage : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrErrorMessage, HevKrBaseUnknown)

    // A message by key: `id` names the text in the message table `group`.
    // Both are texts of static lifetime (string literals); never copied.
    HevKrErrorMessage(const char* id, const char* group, int kind);
    // The same with argument texts for the numbered placeholders.
    HevKrErrorMessage(const char* id, const char* group, const std::vector<HevKrWString>& arguments, int kind);
    // A message that carries its own ready text.
    HevKrErrorMessage(const HevKrWString& text, int kind);
    HevKrErrorMessage(const HevKrErrorMessage&) = delete;
    ~HevKrErrorMessage() override = default;

    // Copies id, group, kind, arguments, text and serial.
    virtual HevKrErrorMessage& operator=(const HevKrErrorMessage& other);
    // Same serial.
    virtual bool IsEqual(const HevKrErrorMessage& other) const;
    virtual bool IsNotEqual(const HevKrErrorMessage& other) const;

    int GetKind() const { return m_kind; }
    int GetArgumentCount() const { return static_cast<int>(m_arguments.size()); }
    void GetArguments(std::vector<HevKrWString>& arguments) const { arguments = m_arguments; }
    const std::vector<HevKrWString>& GetArgumentList() const { return m_arguments; }
    const char* GetId() const { return m_id; }
    const char* GetGroup() const { return m_group; }
    const HevKrWString& GetText() const { return m_text; }
    int GetSerial() const { return m_serial; }

    // True when showing both would tell the user the same thing twice:
    // messages with their own text repeat when the texts are equal; messages
    // by key when key, table and arguments are equal. A message by key never
    // repeats a message with its own text.
    bool IsDuplicateOf(const HevKrErrorMessage& other) const;

private:
    const char* m_id;
    const char* m_group;
    int m_kind;
    std::vector<HevKrWString> m_arguments;
    HevKrWString m_text;
    int m_serial;
};

// Published by the handler with the messages selected for display.
class HevKrErrorMessageEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrErrorMessageEvent, HevKrEvent)

    HevKrErrorMessageEvent() = default;
    explicit HevKrErrorMessageEvent(std::vector<HevKrRefPtr<HevKrErrorMessage>> messages)
        : m_messages(std::move(messages)) {}
    ~HevKrErrorMessageEvent() override = default;

    const std::vector<HevKrRefPtr<HevKrErrorMessage>>& GetMessages() const { return m_messages; }

private:
    std::vector<HevKrRefPtr<HevKrErrorMessage>> m_messages;
};

// The process-wide queue of posted messages. Listeners subscribe to it for
// HevKrErrorMessageEvent.
class HevKrErrorMsgHandler : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrErrorMsgHandler, HevKrEventSubscriber)

    // Created on first use and never destroyed.
    static HevKrRefPtr<HevKrErrorMsgHandler> Instance();

    // Appends the message to the queue.
    void AddMessage(const HevKrRefPtr<HevKrErrorMessage>& message);
    // Publishes, in one event, the queued messages of the most severe kind at
    // or above the minimum kind (repeats dropped unless keepDuplicates), then
    // empties the queue.
    void PublishMessages(int minimumKind, bool keepDuplicates);
    // Publishes the one message when it is queued (same object or IsEqual),
    // then takes it out of the queue when remove is set.
    void PublishMessage(const HevKrRefPtr<HevKrErrorMessage>& message, bool remove);
    void ClearMessages();
    // The largest queued kind; 0 for an empty queue.
    int GetHighestKind() const;
    // The last queued message of at least the minimum kind; empty when none.
    HevKrRefPtr<HevKrErrorMessage> GetLastMessage(int minimumKind) const;
    // Empty when the index is out of range.
    HevKrRefPtr<HevKrErrorMessage> GetMessage(int index) const;
    // Appends the queued messages of at least the minimum kind, in order.
    void CollectMessages(int minimumKind, std::vector<HevKrRefPtr<HevKrErrorMessage>>& messages) const;
    int GetMessageCount() const { return static_cast<int>(m_queue.size()); }

protected:
    HevKrErrorMsgHandler() = default;
    ~HevKrErrorMsgHandler() override = default;

private:
    std::vector<HevKrRefPtr<HevKrErrorMessage>> m_queue;
};

// Posting. Information and warnings are dropped while the option
// "SkipWarningsActive" is on; errors are always queued.
void PostErrorMessage(const char* id, const char* group, int kind);
void PostErrorMessage(const char* id, const char* group, const std::vector<HevKrWString>& arguments, int kind);
// The same by its other name: the arguments fill the text's placeholders
// "/P01", "/P02", ... in order when the message is shown.
void PostErrorMessageWithArguments(const char* id, const char* group, const std::vector<HevKrWString>& arguments,
                                   int kind);
void PostErrorMessageText(const HevKrWString& text, int kind);
// Takes the caller's message over: the holder is empty afterwards.
void QueueErrorMessage(HevKrRefPtr<HevKrErrorMessage>& message, int kind);
void QueueErrorMessage(HevKrRefPtr<HevKrErrorMessage>&& message, int kind);
// True when a queued message has at least the minimum kind.
bool HasQueuedErrorMessage(int minimumKind);
