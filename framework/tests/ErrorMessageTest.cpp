/*
 * Follows error messages from posting, through the process-wide queue, to the event a display
 * receives. The posting functions build a message and queue it; PublishMessages selects the
 * messages of the most severe queued kind, sends them in one event and leaves the queue empty.
 * Kinds 1, 2 and 3 are used here as information, warning and error. Because the handler is shared
 * by the whole process, the fixture empties its queue before and after each test and watches it
 * through a recording display. Serial numbers identify single messages, while repeats are
 * recognised by content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrString.h"

namespace {

// Stands in for the message display: records every published selection.
class MessageDisplay : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(MessageDisplay, HevKrEventSubscriber)

    void OnMessages(HevKrErrorMessageEvent& event, HevKrEventSender& sender, int code) {
        // The recorded holders keep the messages alive after the queue has let go of them, so
        // tests can still read serials and ids.
        events.push_back(event.GetMessages());
        senders.push_back(sender.Get());
        codes.push_back(code);
        // Runs after the recording, so a callback that changes the queue cannot alter what was
        // noted for this event.
        if (onEvent) {
            onEvent();
        }
    }

    // The three lists run in parallel: one entry in each for every event received.
    std::vector<std::vector<HevKrRefPtr<HevKrErrorMessage>>> events;
    std::vector<HevKrEventSubscriber*> senders;
    std::vector<int> codes;
    // A plain function pointer takes only lambdas without captures, so a callback has to reach the
    // handler through Instance().
    void (*onEvent)() = nullptr;
};

// Every test starts and ends with an empty process-wide queue and a display
// registered with the handler.
class ErrorMessageTest : public ::testing::Test {
protected:
    // The queue is emptied before the display subscribes, so nothing left by earlier code can show
    // up in the recorded events. The temporary event object only names the class to listen for.
    void SetUp() override {
        handler = HevKrErrorMsgHandler::Instance();
        handler->ClearMessages();
        display = HevKrMakeRef<MessageDisplay>();
        display->Subscribe(handler.Get(), HevKrErrorMessageEvent(), &MessageDisplay::OnMessages, 0);
    }
    // The handler lives on after the test, so both the queued messages and the link to this
    // display have to be removed from it.
    void TearDown() override {
        handler->ClearMessages();
        display->Unsubscribe(handler.Get());
    }

    // Reduces one recorded event to its serials, in published order. An event index that was never
    // recorded makes at() throw, which fails the test instead of reading past the end.
    std::vector<int> PublishedSerials(std::size_t event) const {
        std::vector<int> serials;
        for (const auto& message : display->events.at(event)) {
            serials.push_back(message->GetSerial());
        }
        return serials;
    }

    // Queues a message and still returns a holder to it. QueueErrorMessage empties the holder it
    // is given, so a second one is taken first; the kind is read through that one as well.
    HevKrRefPtr<HevKrErrorMessage> Queue(HevKrRefPtr<HevKrErrorMessage> message) {
        HevKrRefPtr<HevKrErrorMessage> kept = message;
        QueueErrorMessage(message, kept->GetKind());
        return kept;
    }

    HevKrRefPtr<HevKrErrorMsgHandler> handler;
    HevKrRefPtr<MessageDisplay> display;
};

// Builds a message that carries its own text and has neither id nor group.
HevKrRefPtr<HevKrErrorMessage> Text(const char16_t* text, int kind) {
    return HevKrMakeRef<HevKrErrorMessage>(HevKrWString(text), kind);
}

// Builds a message found by id in a group, with optional arguments. Its own text stays empty, and
// the group may be null.
HevKrRefPtr<HevKrErrorMessage> Key(const char* id, const char* group, int kind,
                                   std::vector<HevKrWString> arguments = {}) {
    return HevKrMakeRef<HevKrErrorMessage>(id, group, arguments, kind);
}

}  // namespace

TEST_F(ErrorMessageTest, EmptyQueuePublishesNothing) {
    handler->PublishMessages(1, false);
    EXPECT_TRUE(display->events.empty());
    // With nothing queued the highest kind is 0.
    EXPECT_EQ(handler->GetHighestKind(), 0);
}

TEST_F(ErrorMessageTest, MessageWithArgumentsKeepsThemInOrder) {
    // The format "%6.2f" pads 6.00 to six characters, which is why the first argument is expected
    // with two leading blanks.
    PostErrorMessageWithArguments("RadiusOverCrowningUpdated", "ZorFlangeDlgWnd",
                                  {HevKrWString(HevKrString(6.0, "%6.2f")), HevKrWString(u"b")}, 2);
    ASSERT_EQ(handler->GetMessageCount(), 1);
    const HevKrRefPtr<HevKrErrorMessage> m = handler->GetMessage(0);
    EXPECT_STREQ(m->GetId(), "RadiusOverCrowningUpdated");
    EXPECT_STREQ(m->GetGroup(), "ZorFlangeDlgWnd");
    EXPECT_EQ(m->GetKind(), 2);
    ASSERT_EQ(m->GetArgumentCount(), 2);
    EXPECT_TRUE(m->GetArgumentList()[0] == u"  6.00");
    EXPECT_TRUE(m->GetArgumentList()[1] == u"b");
}

TEST_F(ErrorMessageTest, OnlyTheMostSevereKindIsPublishedOnce) {
    PostErrorMessage("RadiusOverCrowningFailed", "ZorFlangeDlgWnd", 2);
    PostErrorMessageText(HevKrWString(u"B"), 2);
    PostErrorMessage("ResultCreationFailed", "ZorFeatureNLS", 3);
    // The serial has to be read before publishing, because the queue is empty afterwards.
    const int errorSerial = handler->GetMessage(2)->GetSerial();
    // The two warnings also reach the minimum of 2, yet they are dropped: only the highest queued
    // kind, 3, is sent.
    handler->PublishMessages(2, false);
    ASSERT_EQ(display->events.size(), 1u);
    EXPECT_EQ(PublishedSerials(0), std::vector<int>{errorSerial});
    EXPECT_EQ(display->codes[0], 0);
    EXPECT_EQ(display->senders[0], handler.Get());
    EXPECT_EQ(handler->GetMessageCount(), 0);
}

TEST_F(ErrorMessageTest, SelectionByMinimumKind) {
    struct Case {
        std::vector<int> kinds;
        int minimum;
        // An empty list means that no event may be sent at all, not an event without messages.
        std::vector<int> selected;  // positions in the queue
    };
    // The highest queued kind is chosen first and then compared with the minimum. For kinds 2, 3,
    // 2, 3 and minimum 2 the highest is 3, so positions 1 and 3 are sent. For 1, 2, 1 and minimum
    // 3 the highest is 2, which is too low, and nothing is sent.
    const Case cases[] = {
        {{2, 3, 2, 3}, 2, {1, 3}},
        {{1, 2, 1}, 3, {}},             // nothing at the minimum: nothing shown
        {{1, 2, 1}, 1, {1}},
        {{0, 0}, 0, {0, 1}},            // kind 0 only when nothing higher is queued
        {{0, 1}, 0, {1}},
        {{-1, -2}, -5, {}},             // negative kinds are never shown
        {{3, 1, 3}, 1, {0, 2}},
    };
    for (const Case& c : cases) {
        std::vector<int> serials;
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            // Each message gets a different last letter, so that the removal of repeated texts
            // cannot disturb the selection under test.
            const std::u16string text = u"message " + std::u16string(1, static_cast<char16_t>(u'a' + i));
            serials.push_back(Queue(Text(text.c_str(), c.kinds[i]))->GetSerial());
        }
        display->events.clear();
        handler->PublishMessages(c.minimum, false);
        // The queue is emptied in every case, also when nothing was severe enough to be shown.
        EXPECT_EQ(handler->GetMessageCount(), 0);
        if (c.selected.empty()) {
            EXPECT_TRUE(display->events.empty());
            continue;
        }
        ASSERT_EQ(display->events.size(), 1u);
        std::vector<int> expected;
        for (int position : c.selected) {
            // Queue positions are turned into serials, since only those can be compared with the
            // recorded event.
            expected.push_back(serials[static_cast<std::size_t>(position)]);
        }
        EXPECT_EQ(PublishedSerials(0), expected);
    }
}

TEST_F(ErrorMessageTest, RepeatedTextsAreDroppedUnlessKept) {
    for (bool keep : {false, true}) {
        // Three new messages are queued on each pass; publishing has emptied the queue of the pass
        // before. With the flag off the first of the equal texts stays and the later one goes, and
        // the order is kept.
        const int first = Queue(Text(u"Same", 2))->GetSerial();
        const int second = Queue(Text(u"Same", 2))->GetSerial();
        const int other = Queue(Text(u"Other", 2))->GetSerial();
        display->events.clear();
        handler->PublishMessages(2, keep);
        ASSERT_EQ(display->events.size(), 1u);
        EXPECT_EQ(PublishedSerials(0), keep ? (std::vector<int>{first, second, other})
                                            : (std::vector<int>{first, other}));
    }
}

// Messages by key have no text of their own. Comparing texts alone would take
// every one of them for a repeat of the first and lose the others.
TEST_F(ErrorMessageTest, MessagesByKeyAreComparedByKeyTableAndArguments) {
    const std::vector<HevKrWString> radius = {HevKrWString(u"5.0")};
    const std::vector<HevKrWString> otherRadius = {HevKrWString(u"7.5")};
    // Nine messages are queued and seven survive. Id, group and arguments all have to agree before
    // a message counts as a repeat, so the same id in another group or with another radius stays.
    const int a = Queue(Key("ResultCreationFailed", "ZorFeatureNLS", 3))->GetSerial();
    const int b = Queue(Key("FeatureSelected", "ZorModelingCmdDlgWnd", 3))->GetSerial();
    Queue(Key("ResultCreationFailed", "ZorFeatureNLS", 3));                 // repeat of a
    const int c = Queue(Key("ResultCreationFailed", "ZorFlangeDlgWnd", 3))->GetSerial();  // other table
    const int d = Queue(Key("RadiusFailed", "ZorFeatureNLS", 3, radius))->GetSerial();
    Queue(Key("RadiusFailed", "ZorFeatureNLS", 3, radius));                 // repeat of d
    const int e = Queue(Key("RadiusFailed", "ZorFeatureNLS", 3, otherRadius))->GetSerial();
    const int f = Queue(Key("RadiusFailed", "ZorFeatureNLS", 3))->GetSerial();  // no arguments
    const int g = Queue(Text(u"", 3))->GetSerial();  // own (empty) text: not a message by key
    handler->PublishMessages(3, false);
    ASSERT_EQ(display->events.size(), 1u);
    EXPECT_EQ(PublishedSerials(0), (std::vector<int>{a, b, c, d, e, f, g}));

    // Equal keys given through different pointers are the same key.
    const std::string key = "ResultCreationFailed";
    // These strings give pointers other than those of the literals below, so a comparison of
    // addresses instead of characters would fail here.
    const std::string group = "ZorFeatureNLS";
    EXPECT_TRUE(Key(key.c_str(), group.c_str(), 3)->IsDuplicateOf(*Key("ResultCreationFailed", "ZorFeatureNLS", 3)));
    // A missing group differs from any named one, but two missing groups are equal.
    EXPECT_FALSE(Key("A", nullptr, 3)->IsDuplicateOf(*Key("A", "T", 3)));
    EXPECT_TRUE(Key("A", nullptr, 3)->IsDuplicateOf(*Key("A", nullptr, 3)));
}

TEST_F(ErrorMessageTest, SerialsCopiesAndAccessors) {
    HevKrRefPtr<HevKrErrorMessage> first = Key("A", "T", 2, {HevKrWString(u"x"), HevKrWString(u"y")});
    HevKrRefPtr<HevKrErrorMessage> second = Key("B", "T", 3);
    HevKrRefPtr<HevKrErrorMessage> third = Text(u"text", 1);
    // Each new message takes the next serial, so this holds only if no other message is created in
    // between.
    EXPECT_EQ(second->GetSerial(), first->GetSerial() + 1);
    EXPECT_EQ(third->GetSerial(), second->GetSerial() + 1);
    EXPECT_GE(first->GetSerial(), 1);
    // Equality of messages means the same serial, not the same content.
    EXPECT_TRUE(first->IsNotEqual(*second));
    EXPECT_FALSE(first->IsEqual(*second));

    EXPECT_EQ(first->GetArgumentCount(), 2);
    std::vector<HevKrWString> arguments;
    // Fills the caller's vector with the arguments in their original order.
    first->GetArguments(arguments);
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_TRUE(arguments[1] == u"y");
    EXPECT_STREQ(first->GetId(), "A");
    EXPECT_STREQ(first->GetGroup(), "T");
    EXPECT_EQ(first->GetText().GetLength(), 0);
    // A message with its own text returns null for id and group, so callers have to test before
    // they use them as strings.
    EXPECT_EQ(third->GetId(), nullptr);
    EXPECT_EQ(third->GetGroup(), nullptr);
    EXPECT_TRUE(third->GetText() == u"text");

    *third = *first;
    // Assignment takes over everything including the serial, so two separate objects count as
    // equal afterwards. The kind changes from 1 to 2 along with it.
    EXPECT_EQ(third->GetSerial(), first->GetSerial());
    EXPECT_TRUE(third->IsEqual(*first));
    EXPECT_EQ(third->GetKind(), 2);
    EXPECT_EQ(third->GetArgumentCount(), 2);
    EXPECT_STREQ(third->GetId(), "A");
}

TEST_F(ErrorMessageTest, PublishOneMessage) {
    HevKrRefPtr<HevKrErrorMessage> a = Queue(Text(u"a", 2));
    HevKrRefPtr<HevKrErrorMessage> b = Queue(Text(u"b", 2));
    HevKrRefPtr<HevKrErrorMessage> c = Queue(Text(u"c", 3));

    // A message that is not queued: nothing happens.
    HevKrRefPtr<HevKrErrorMessage> stray = Text(u"b", 2);
    // The stray has the text and kind of b but a serial of its own, so it matches nothing in the
    // queue. Nothing is sent and, although the flag asks for removal, nothing is removed.
    handler->PublishMessage(stray, true);
    EXPECT_TRUE(display->events.empty());
    EXPECT_EQ(handler->GetMessageCount(), 3);

    // Found through IsEqual: a copy with the serial of b.
    HevKrRefPtr<HevKrErrorMessage> copy = Text(u"copy", 1);
    *copy = *b;
    handler->PublishMessage(copy, false);
    ASSERT_EQ(display->events.size(), 1u);
    ASSERT_EQ(display->events[0].size(), 1u);
    // The event carries the queued object itself, not the copy that was used to find it.
    EXPECT_EQ(display->events[0][0], b);
    EXPECT_EQ(handler->GetMessageCount(), 3);

    // With the flag set the message leaves the queue after it has been sent; the others keep their
    // order.
    handler->PublishMessage(b, true);
    EXPECT_EQ(display->events.size(), 2u);
    ASSERT_EQ(handler->GetMessageCount(), 2);
    EXPECT_EQ(handler->GetMessage(0), a);
    EXPECT_EQ(handler->GetMessage(1), c);
}

TEST_F(ErrorMessageTest, QueueQueries) {
    EXPECT_FALSE(HasQueuedErrorMessage(1));
    EXPECT_TRUE(handler->GetLastMessage(1).IsNull());
    HevKrRefPtr<HevKrErrorMessage> w1 = Queue(Text(u"w1", 2));
    HevKrRefPtr<HevKrErrorMessage> i1 = Queue(Text(u"i1", 1));
    // The question is whether any message has at least the given kind: kinds 2 and 1 are queued,
    // so 3 fails and 2 succeeds.
    EXPECT_FALSE(HasQueuedErrorMessage(3));
    EXPECT_TRUE(HasQueuedErrorMessage(2));
    EXPECT_EQ(handler->GetHighestKind(), 2);
    HevKrRefPtr<HevKrErrorMessage> e1 = Queue(Text(u"e1", 3));
    HevKrRefPtr<HevKrErrorMessage> w2 = Queue(Text(u"w2", 2));
    EXPECT_TRUE(HasQueuedErrorMessage(3));
    EXPECT_EQ(handler->GetHighestKind(), 3);
    EXPECT_EQ(handler->GetMessageCount(), 4);
    // The newest message of at least the given kind is returned: w2 for 1, but e1 for 3, because
    // w2 is only of kind 2.
    EXPECT_EQ(handler->GetLastMessage(1), w2);
    EXPECT_EQ(handler->GetLastMessage(3), e1);
    EXPECT_TRUE(handler->GetLastMessage(4).IsNull());
    EXPECT_EQ(handler->GetMessage(0), w1);
    // Indices past either end give a null holder.
    EXPECT_TRUE(handler->GetMessage(4).IsNull());
    EXPECT_TRUE(handler->GetMessage(-1).IsNull());

    // The vector already holds i1, to show that collecting appends instead of replacing. Only w1,
    // e1 and w2 reach kind 2, and they follow in queue order.
    std::vector<HevKrRefPtr<HevKrErrorMessage>> collected = {i1};
    handler->CollectMessages(2, collected);
    EXPECT_EQ(collected, (std::vector<HevKrRefPtr<HevKrErrorMessage>>{i1, w1, e1, w2}));

    handler->ClearMessages();
    EXPECT_EQ(handler->GetMessageCount(), 0);
    EXPECT_EQ(w1->GetRefCount(), 2);  // the test's holder and `collected`
}

namespace {
// Set by the destructor below, because the object itself cannot be asked once it is gone.
bool g_errorMessageDestroyed = false;
class TrackedMessage : public HevKrErrorMessage {
public:
    using HevKrErrorMessage::HevKrErrorMessage;
    ~TrackedMessage() override { g_errorMessageDestroyed = true; }
};
}  // namespace

TEST_F(ErrorMessageTest, QueueingTakesTheCallersHolder) {
    // Adopt takes over the reference that the new object starts with. An extra one would keep the
    // message alive after the queue is cleared, and the last check would fail.
    HevKrRefPtr<HevKrErrorMessage> message =
        HevKrRefPtr<HevKrErrorMessage>::Adopt(new TrackedMessage(HevKrWString(u"t"), 3));
    // Kept only to compare addresses; it holds no reference.
    HevKrErrorMessage* raw = message.Get();
    QueueErrorMessage(message, 3);
    EXPECT_TRUE(message.IsNull());
    ASSERT_EQ(handler->GetMessageCount(), 1);
    EXPECT_EQ(handler->GetMessage(0).Get(), raw);
    // Reset directly before clearing, so that only a destruction caused by that call can set the
    // flag.
    g_errorMessageDestroyed = false;
    handler->ClearMessages();
    EXPECT_TRUE(g_errorMessageDestroyed);
}

TEST_F(ErrorMessageTest, ListenerPostingDuringPublicationIsSafe) {
    // The callback adds a message and then clears the whole queue while the event is still being
    // delivered.
    display->onEvent = [] {
        // A display that posts and publishes again while it shows messages.
        PostErrorMessageText(HevKrWString(u"late"), 3);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    };
    Queue(Text(u"x", 3));
    Queue(Text(u"y", 3));
    handler->PublishMessages(1, false);
    ASSERT_EQ(display->events.size(), 1u);
    // Both messages arrive in spite of the clearing, and the late one is not mixed in. The list
    // being shown must therefore not depend on the queue.
    EXPECT_EQ(display->events[0].size(), 2u);
    EXPECT_EQ(handler->GetMessageCount(), 0);
}

TEST_F(ErrorMessageTest, HandlerIsOneProcessWideObject) {
    EXPECT_EQ(HevKrErrorMsgHandler::Instance(), HevKrErrorMsgHandler::Instance());
    EXPECT_TRUE(HevKrIsA<HevKrEventSubscriber>(handler.Get()));
    HevKrErrorMessageEvent event;
    EXPECT_TRUE(HevKrIsA<HevKrEvent>(&event));
    EXPECT_TRUE(event.GetMessages().empty());
}

namespace {
// Sets "SkipWarningsActive" for one test and restores it after.
class SkipWarningsActive {
public:
    // Looks the option up by name and remembers its value before changing it. If there is no such
    // option, nothing is changed and Exists() tells the test.
    explicit SkipWarningsActive(bool on)
        : m_option(HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"SkipWarningsActive"))) {
        if (m_option) {
            m_old = m_option->GetBool();
            m_option->SetBool(on);
        }
    }
    // The options are shared by the whole process, so a value left behind would filter messages in
    // later tests.
    ~SkipWarningsActive() {
        if (m_option) {
            m_option->SetBool(m_old);
        }
    }
    bool Exists() const { return !m_option.IsNull(); }

private:
    HevKrRefPtr<HevKrParUIValue> m_option;
    bool m_old = false;
};
}  // namespace

TEST_F(ErrorMessageTest, SkipWarningsActiveDropsInformationAndWarnings) {
    {
        // Filtering happens when a message is queued: kinds 1 and 2 are refused, kinds 3 and 0 get
        // through.
        SkipWarningsActive skip(true);
        ASSERT_TRUE(skip.Exists());
        PostErrorMessage("Info", "T", 1);
        PostErrorMessage("Warn", "T", std::vector<HevKrWString>{HevKrWString(u"a")}, 2);
        PostErrorMessageText(HevKrWString(u"warning"), 2);
        EXPECT_EQ(handler->GetMessageCount(), 0);
        PostErrorMessage("Error", "T", 3);
        EXPECT_EQ(handler->GetMessageCount(), 1);
        // Other kinds are not filtered.
        PostErrorMessageText(HevKrWString(u"zero"), 0);
        EXPECT_EQ(handler->GetMessageCount(), 2);

        // The dropped message is released with the caller's holder.
        HevKrRefPtr<HevKrErrorMessage> message = Text(u"dropped", 2);
        HevKrRefPtr<HevKrErrorMessage> watch = message;
        QueueErrorMessage(message, 2);
        EXPECT_TRUE(message.IsNull());
        // Only the watching holder is left: the queue took no reference, yet the caller's holder
        // was emptied just as for an accepted message.
        EXPECT_EQ(watch->GetRefCount(), 1);
        EXPECT_EQ(handler->GetMessageCount(), 2);
    }
    {
        SkipWarningsActive skip(false);
        PostErrorMessage("Warn", "T", 2);
        PostErrorMessage("Info", "T", 1);
        // Two messages remain from the block above, and with the filter off the warning and the
        // information join them.
        EXPECT_EQ(handler->GetMessageCount(), 4);
    }
    // Posting reads the active copy only, never "SkipWarnings" itself.
    HevKrRefPtr<HevKrParUIValue> user = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"SkipWarnings"));
    if (user) {
        const bool old = user->GetBool();
        user->SetBool(true);
        // The user's option is on and the active one off. The warning still gets in, which raises
        // the count from 4 to 5.
        SkipWarningsActive skip(false);
        PostErrorMessage("Warn", "T", 2);
        EXPECT_EQ(handler->GetMessageCount(), 5);
        // The checks above do not leave the test on failure, so this line is reached and the
        // shared option gets its old value back.
        user->SetBool(old);
    }
}

namespace {
// Stands in for the end of a transaction: a highest kind above 2 marks the
// update as failed; the queue is then shown from the minimum kind, or
// dropped when nothing is to be shown.
bool EndTransaction(bool show, int minimumKind) {
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    // Has to be read first, because either branch below empties the queue and the highest kind
    // would then be 0.
    const bool failed = handler->GetHighestKind() > 2;
    if (show) {
        handler->PublishMessages(minimumKind, false);
    } else {
        handler->ClearMessages();
    }
    return failed;
}
}  // namespace

TEST_F(ErrorMessageTest, TransactionEndShowsOrDropsTheQueue) {
    PostErrorMessage("FeatureSelected", "ZorModelingCmdDlgWnd", 2);
    // A single warning of kind 2 is no failure, and it lies below the minimum of 3, so it is
    // dropped unseen.
    EXPECT_FALSE(EndTransaction(true, 3));
    EXPECT_TRUE(display->events.empty());  // a warning below the minimum
    EXPECT_EQ(handler->GetMessageCount(), 0);

    PostErrorMessage("FeatureSelected", "ZorModelingCmdDlgWnd", 2);
    PostErrorMessage("ResultCreationFailed", "ZorFeatureNLS", 3);
    // The error makes the update fail and also hides the warning queued before it, although both
    // reach the minimum of 2.
    EXPECT_TRUE(EndTransaction(true, 2));
    ASSERT_EQ(display->events.size(), 1u);
    ASSERT_EQ(display->events[0].size(), 1u);
    EXPECT_STREQ(display->events[0][0]->GetId(), "ResultCreationFailed");
    EXPECT_EQ(display->events[0][0]->GetKind(), 3);

    PostErrorMessage("ResultCreationFailed", "ZorFeatureNLS", 3);
    // The failure is reported even when nothing is shown; the number of recorded events stays at
    // one.
    EXPECT_TRUE(EndTransaction(false, 2));
    EXPECT_EQ(display->events.size(), 1u);
    EXPECT_EQ(handler->GetMessageCount(), 0);
}
