/*
 * Checks the two process-wide event hubs: the model event handler, which comes into being on first
 * use and can be destroyed and made again, and the dispatcher that passes user messages on. Two
 * listener doubles register themselves in their constructors and record what is published, so a
 * test publishes on a hub and then reads the double's fields. The hubs outlive a single test, so
 * tests that need a fresh handler drop it first, and the dispatcher tests need earlier receivers
 * to have unlinked.
 */
#include "framework/HevKrEventHubs.h"
#include "framework/HevKrEventsGeneral.h"
#include "framework/HevKrEventsModel.h"
#include "framework/HevKrString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the Qt side's message receiver: registers with AddListener
// and keeps the texts it is handed.
class MessageReceiverDouble : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(EventHubsTestMessageReceiver, HevKrEventSubscriber)
    MessageReceiverDouble() {
        HevKrUserMessageDispatcher::Instance()->AddListener(this, HevKrUserMessageEvent(),
                                                            &MessageReceiverDouble::OnMessage, 0);
    }
    void OnMessage(HevKrUserMessageEvent& event, HevKrEventSender& sender, int code) {
        // On a null text this records a failure and returns from the handler, so the dereference
        // below is not reached.
        ASSERT_NE(event.text, nullptr);
        // The text is copied into a string of the double's own, so it can still be compared after
        // the sender's string has gone out of scope.
        texts.push_back(event.text->ToStdWString());
        lastSender = sender.Get();
        lastCode = code;
    }
    std::vector<std::u16string> texts;
    HevKrEventSubscriber* lastSender = nullptr;
    int lastCode = -1;
};

// Stands in for the global controller: listens for feature-creating commands
// on the model event handler, keeping it through a weak pointer.
class ControllerDouble : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(EventHubsTestController, HevKrEventSubscriber)
    ControllerDouble() : handler(HevKrModelEventHandler::Instance()) {
        // The handler member is initialised before this body runs, so Get already yields the hub
        // that Instance created or found.
        Subscribe(handler.Get(), HevKrCreateFeatCmdEvent(), &ControllerDouble::OnCreateFeatCmd, 0);
    }
    void OnCreateFeatCmd(HevKrCreateFeatCmdEvent& event, HevKrEventSender& sender, int) {
        // Built from pointer and length, so the copy does not depend on a terminator.
        names.emplace_back(event.text.GetData(), static_cast<std::size_t>(event.text.GetLength()));
        flags.push_back(event.flag);
        lastSender = sender.Get();
    }
    // Holds no reference: one Release of the hub destroys it even while a controller lives, and
    // this pointer then reads as null.
    HevKrSubscriberPtr<HevKrModelEventHandler> handler;
    std::vector<std::string> names;
    std::vector<bool> flags;
    HevKrEventSubscriber* lastSender = nullptr;
};

// Destroys the process-wide model event handler, if any, so a test starts
// from the state before first use.
void DropModelEventHandler() {
    // Get, unlike Instance, creates nothing, so dropping an absent handler does nothing. A single
    // Release is enough only while nobody else holds a reference.
    if (HevKrModelEventHandler* handler = HevKrModelEventHandler::Get()) {
        handler->Release();
    }
}

}  // namespace

TEST(EventHubs, ModelEventHandlerIsCreatedOnceOnFirstUse) {
    // Another test in the same process may already have created the handler, which would make the
    // null check below fail.
    DropModelEventHandler();
    EXPECT_EQ(HevKrModelEventHandler::Get(), nullptr);
    HevKrModelEventHandler* first = HevKrModelEventHandler::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(HevKrModelEventHandler::Instance(), first);
    EXPECT_EQ(HevKrModelEventHandler::Get(), first);
    EXPECT_EQ(first->GetRefCount(), 1);  // the caller takes no reference
    EXPECT_TRUE(HevKrIsA<HevKrEventSubscriber>(first));
    EXPECT_TRUE(HevKrIsA<HevKrModelEventHandler>(first));
}

TEST(EventHubs, DestroyedHandlerIsForgottenAndRecreated) {
    HevKrModelEventHandler* first = HevKrModelEventHandler::Instance();
    HevKrSubscriberPtr<HevKrModelEventHandler> weak(first);
    first->Release();
    EXPECT_EQ(HevKrModelEventHandler::Get(), nullptr);
    EXPECT_TRUE(weak.IsNull());
    // The new address is not compared with the old one, because the allocator may hand out the
    // same memory again.
    HevKrModelEventHandler* second = HevKrModelEventHandler::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(HevKrModelEventHandler::Get(), second);
}

TEST(EventHubs, ModelEventsReachTheControllerThroughTheHandler) {
    DropModelEventHandler();
    ControllerDouble controller;
    HevKrModelEventHandler* handler = HevKrModelEventHandler::Instance();
    EXPECT_EQ(controller.handler.Get(), handler);
    handler->Publish(HevKrCreateFeatCmdEvent(HevKrString("ZorFilletCmd"), false), 0);
    // This event sits between two command events and must not reach the controller: three are
    // published, two names are recorded.
    handler->Publish(HevKrRecoveryInfoEvent(HevKrString("a"), HevKrString("b"), true), 0);
    handler->Publish(HevKrCreateFeatCmdEvent(HevKrString("ZorFilletCmd"), true), 0);
    EXPECT_EQ(controller.names, (std::vector<std::string>{"ZorFilletCmd", "ZorFilletCmd"}));
    EXPECT_EQ(controller.flags, (std::vector<bool>{false, true}));
    EXPECT_EQ(controller.lastSender, handler);
    // The handler goes away while the controller lives: the controller's
    // pointer is cleared instead of dangling, and its link is gone.
    handler->Release();
    EXPECT_TRUE(controller.handler.IsNull());
    EXPECT_TRUE(controller.GetSubscriptionEntries().empty());
}

TEST(EventHubs, DispatcherIsOneObject) {
    HevKrUserMessageDispatcher* dispatcher = HevKrUserMessageDispatcher::Instance();
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(HevKrUserMessageDispatcher::Instance(), dispatcher);
    EXPECT_TRUE(HevKrIsA<HevKrUserMessageDispatcher>(dispatcher));
    EXPECT_FALSE(HevKrIsA<HevKrModelEventHandler>(dispatcher));
}

TEST(EventHubs, SendMessageWithoutListenerDoesNothing) {
    HevKrUserMessageDispatcher* dispatcher = HevKrUserMessageDispatcher::Instance();
    // Fails if an earlier test left a receiver linked, since the dispatcher is shared by the whole
    // process.
    ASSERT_TRUE(dispatcher->GetListenerEntries().empty());
    // Compared with the count after sending, so a reference taken during the call and not given
    // back would show.
    const int count = dispatcher->GetRefCount();
    dispatcher->SendMessage(HevKrWString(u"Select a curve to edit"));
    EXPECT_EQ(dispatcher->GetRefCount(), count);
    EXPECT_TRUE(dispatcher->GetListenerEntries().empty());
}

TEST(EventHubs, SendMessageHandsTheTextToTheReceiver) {
    std::u16string last;
    {
        MessageReceiverDouble receiver;
        {
            // The prompt is destroyed at the end of this inner block, before the receiver's texts
            // are compared.
            HevKrWString prompt(u"Select a curve to edit");
            HevKrUserMessageDispatcher::Instance()->SendMessage(prompt);
        }
        HevKrUserMessageDispatcher::Instance()->SendMessage(HevKrWString(u"\u00dcberg\u00e4nge w\u00e4hlen"));
        // Stops the test on a wrong count, so the indexing below stays in range.
        ASSERT_EQ(receiver.texts.size(), 2u);
        EXPECT_EQ(receiver.texts[0], u"Select a curve to edit");
        EXPECT_EQ(receiver.texts[1], u"\u00dcberg\u00e4nge w\u00e4hlen");
        EXPECT_EQ(receiver.lastSender, HevKrUserMessageDispatcher::Instance());
        EXPECT_EQ(receiver.lastCode, 0);
    }
    // The receiver unlinked itself when it went.
    EXPECT_TRUE(HevKrUserMessageDispatcher::Instance()->GetListenerEntries().empty());
}
