/*
 * Creates user messages, holds them in one queue and publishes them as events. The Post functions
 * build a message and pass it to QueueErrorMessage, which may drop it by kind before AddMessage
 * appends it. It stays queued until PublishMessages sends the most severe group and empties the
 * queue, PublishMessage takes out a single one, or ClearMessages discards all. Identity goes by
 * serial number, while repeats are recognised by content.
 */
#include "framework/HevKrErrorMessage.h"

#include <cstring>

#include "framework/HevKrGlobalOptions.h"

namespace {

// Serials start at 1, and each constructed message takes a new one, so two messages share a serial
// only after an assignment.
int NextSerial() {
    static int counter = 0;
    return ++counter;
}

// Compares contents, since equal literals may lie at different addresses. Null equals only null
// and never reaches strcmp.
bool SameText(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return a == b || std::strcmp(a, b) == 0;
}

// The running command's copy of the user's "SkipWarnings" setting.
bool SkippingWarnings() {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    bool skip = false;
    // Without an options object, or when GetBool returns false, nothing is skipped.
    return options && options->GetBool(u"SkipWarningsActive", skip) && skip;
}

}  // namespace

HevKrErrorMessage::HevKrErrorMessage(const char* id, const char* group, int kind)
    : m_id(id), m_group(group), m_kind(kind), m_serial(NextSerial()) {}

HevKrErrorMessage::HevKrErrorMessage(const char* id, const char* group, const std::vector<HevKrWString>& arguments,
                                     int kind)
    : m_id(id), m_group(group), m_kind(kind), m_arguments(arguments), m_serial(NextSerial()) {}

// The null id marks a message with its own text; IsDuplicateOf decides by it which members to
// compare.
HevKrErrorMessage::HevKrErrorMessage(const HevKrWString& text, int kind)
    : m_id(nullptr), m_group(nullptr), m_kind(kind), m_text(text), m_serial(NextSerial()) {}

HevKrErrorMessage& HevKrErrorMessage::operator=(const HevKrErrorMessage& other) {
    if (this != &other) {
        m_id = other.m_id;
        m_group = other.m_group;
        m_kind = other.m_kind;
        m_arguments = other.m_arguments;
        m_text = other.m_text;
        // The serial is copied too, so afterwards IsEqual holds between the two objects.
        m_serial = other.m_serial;
    }
    return *this;
}

bool HevKrErrorMessage::IsEqual(const HevKrErrorMessage& other) const {
    return m_serial == other.m_serial;
}

bool HevKrErrorMessage::IsNotEqual(const HevKrErrorMessage& other) const {
    return m_serial != other.m_serial;
}

bool HevKrErrorMessage::IsDuplicateOf(const HevKrErrorMessage& other) const {
    const bool byKey = m_id != nullptr;
    const bool otherByKey = other.m_id != nullptr;
    if (byKey != otherByKey) {
        return false;
    }
    if (!byKey) {
        return m_text == other.m_text;
    }
    // Messages by key have no text of their own: key, table and arguments
    // are what tell them apart.
    if (!SameText(m_id, other.m_id) || !SameText(m_group, other.m_group) ||
        m_arguments.size() != other.m_arguments.size()) {
        return false;
    }
    for (std::size_t i = 0; i < m_arguments.size(); ++i) {
        if (m_arguments[i] != other.m_arguments[i]) {
            return false;
        }
    }
    return true;
}

HevKrRefPtr<HevKrErrorMsgHandler> HevKrErrorMsgHandler::Instance() {
    // Holds its own first reference and is never destroyed, so messages can
    // be posted from any destructor, also at process exit.
    static HevKrErrorMsgHandler* const instance = new HevKrErrorMsgHandler();
    return HevKrRefPtr<HevKrErrorMsgHandler>(instance);
}

void HevKrErrorMsgHandler::AddMessage(const HevKrRefPtr<HevKrErrorMessage>& message) {
    if (message) {
        m_queue.push_back(message);
    }
}

// One pass finds the highest kind and collects its messages. With kinds 1, 2, 1, 3, 2 queued and a
// minimum of 1, the selection restarts at the first 2 and again at the 3, and only the 3 is
// published.
void HevKrErrorMsgHandler::PublishMessages(int minimumKind, bool keepDuplicates) {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> selection;
    int currentKind = 0;
    for (const HevKrRefPtr<HevKrErrorMessage>& message : m_queue) {
        const int kind = message->GetKind();
        if (kind < minimumKind) {
            continue;
        }
        // A more severe message makes everything collected so far irrelevant.
        if (kind > currentKind) {
            selection.clear();
            currentKind = kind;
        }
        if (kind < currentKind) {
            continue;
        }
        bool repeated = false;
        // Compares only with messages already selected, so the first of several repeats is kept
        // and the queue order is preserved.
        if (!keepDuplicates) {
            for (const HevKrRefPtr<HevKrErrorMessage>& selected : selection) {
                if (message->IsDuplicateOf(*selected)) {
                    repeated = true;
                    break;
                }
            }
        }
        if (!repeated) {
            selection.push_back(message);
        }
    }
    if (!selection.empty()) {
        HevKrErrorMessageEvent event(std::move(selection));
        Publish(event, 0);
    }
    // The whole queue goes, including messages below the minimum or of a lesser kind that were not
    // published. This happens even when nothing was selected.
    ClearMessages();
}

void HevKrErrorMsgHandler::PublishMessage(const HevKrRefPtr<HevKrErrorMessage>& message, bool remove) {
    if (!message) {
        return;
    }
    // A counted reference of its own keeps the message alive while listeners run, even if one of
    // them empties the queue.
    HevKrRefPtr<HevKrErrorMessage> queued;
    for (const HevKrRefPtr<HevKrErrorMessage>& candidate : m_queue) {
        if (candidate == message || candidate->IsEqual(*message)) {
            queued = candidate;
            break;
        }
    }
    if (!queued) {
        return;
    }
    HevKrErrorMessageEvent event(std::vector<HevKrRefPtr<HevKrErrorMessage>>{queued});
    Publish(event, 0);
    if (remove) {
        // Looked up again: a listener may have changed the queue.
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            // Compares the object, not the serial, so exactly the message that was published is
            // taken out.
            if (*it == queued) {
                m_queue.erase(it);
                break;
            }
        }
    }
}

void HevKrErrorMsgHandler::ClearMessages() {
    // The queue is emptied before the messages are released at the end of the scope. A destructor
    // that posts a message then appends to a valid queue, not to one in the middle of being
    // cleared.
    std::vector<HevKrRefPtr<HevKrErrorMessage>> released;
    released.swap(m_queue);
}

int HevKrErrorMsgHandler::GetHighestKind() const {
    int highest = 0;
    bool first = true;
    for (const HevKrRefPtr<HevKrErrorMessage>& message : m_queue) {
        // The first message sets the value whatever its kind, so a queue holding only negative
        // kinds does not report 0.
        if (first || message->GetKind() > highest) {
            highest = message->GetKind();
            first = false;
        }
    }
    return highest;
}

HevKrRefPtr<HevKrErrorMessage> HevKrErrorMsgHandler::GetLastMessage(int minimumKind) const {
    // Walks from the back, so the newest message that qualifies wins.
    for (auto it = m_queue.rbegin(); it != m_queue.rend(); ++it) {
        if ((*it)->GetKind() >= minimumKind) {
            return *it;
        }
    }
    return HevKrRefPtr<HevKrErrorMessage>();
}

HevKrRefPtr<HevKrErrorMessage> HevKrErrorMsgHandler::GetMessage(int index) const {
    if (index < 0 || index >= static_cast<int>(m_queue.size())) {
        return HevKrRefPtr<HevKrErrorMessage>();
    }
    return m_queue[static_cast<std::size_t>(index)];
}

// Appends without clearing the caller's list, and leaves the queue as it is.
void HevKrErrorMsgHandler::CollectMessages(int minimumKind,
                                           std::vector<HevKrRefPtr<HevKrErrorMessage>>& messages) const {
    for (const HevKrRefPtr<HevKrErrorMessage>& message : m_queue) {
        if (message->GetKind() >= minimumKind) {
            messages.push_back(message);
        }
    }
}

void PostErrorMessage(const char* id, const char* group, int kind) {
    QueueErrorMessage(HevKrMakeRef<HevKrErrorMessage>(id, group, kind), kind);
}

void PostErrorMessage(const char* id, const char* group, const std::vector<HevKrWString>& arguments, int kind) {
    QueueErrorMessage(HevKrMakeRef<HevKrErrorMessage>(id, group, arguments, kind), kind);
}

void PostErrorMessageWithArguments(const char* id, const char* group, const std::vector<HevKrWString>& arguments,
                                   int kind) {
    PostErrorMessage(id, group, arguments, kind);
}

void PostErrorMessageText(const HevKrWString& text, int kind) {
    QueueErrorMessage(HevKrMakeRef<HevKrErrorMessage>(text, kind), kind);
}

void QueueErrorMessage(HevKrRefPtr<HevKrErrorMessage>& message, int kind) {
    // The kind argument decides here, not the message's own kind, so callers must pass the two in
    // agreement. The option is looked up only for information and warnings.
    const bool drop = (kind == HevKrMessageInformation || kind == HevKrMessageWarning) && SkippingWarnings();
    if (!drop) {
        HevKrErrorMsgHandler::Instance()->AddMessage(message);
    }
    // The caller's holder is emptied even when the message was dropped, so it cannot tell from it
    // whether the message was queued.
    message.Reset();
}

void QueueErrorMessage(HevKrRefPtr<HevKrErrorMessage>&& message, int kind) {
    // A named rvalue reference is an lvalue, so this reaches the overload above and does not call
    // itself.
    QueueErrorMessage(message, kind);
}

bool HasQueuedErrorMessage(int minimumKind) {
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        if (handler->GetMessage(i)->GetKind() >= minimumKind) {
            return true;
        }
    }
    return false;
}
