// The mouse events of the host views and their process-wide listener:
// publishing only while enabled, subscribers dropped by a disable, one
// redraw per request, the best score reset per dispatch and the key states
// of construction.
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/services/HevKrMouseEventListenerRHN.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/win/win_api.h"

namespace {

// Sends hand-built mouse events through the process-wide listener and checks what a subscriber
// receives and what Dispatch leaves behind. The recorder notes what arrives, then writes its
// preset answers into the event, from which Dispatch takes its result and the redraw. As the
// listener outlives a single test, the fixture enables it before and disables it after. Disable
// drops the subscriptions, so a recorder that lived through one hears nothing until it calls
// Listen again.
class MouseListenerRecorder : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(MouseListenerRecorder, HevKrEventSubscriber)
    MouseListenerRecorder() { Listen(); }
    ~MouseListenerRecorder() override = default;
    void Listen() {
        Subscribe(&HevKrMouseEventListenerRHN::GetInstance(), HevKrMouseEventListenerRHN::GetInstance().GetKey(),
                  &MouseListenerRecorder::OnMouse, 0);
    }
    void OnMouse(HevKrMouseEventRHN& event, HevKrEventSender&, int) {
        ++calls;
        // Noted before the next line lowers it: without a reset, a second dispatch of the same
        // event would show 5 here.
        scoresSeen.push_back(event.bestScore);
        event.bestScore = 5.0;
        event.redrawRequest = request;
        event.handled = handle;
        shiftSeen = event.shift;
        // Thrown last, so the redraw request is already in the event when the handler fails.
        if (fail) {
            throw std::runtime_error("handler failed");
        }
    }
    int calls = 0;
    std::vector<double> scoresSeen;
    int request = 0;
    bool handle = false;
    bool shiftSeen = false;
    bool fail = false;
};

class MouseListener : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        // Redraw requests are counted from zero, whatever was asked for before.
        zh::App::ClearRedrawRequests();
        listener.Enable();
    }
    void TearDown() override {
        listener.Disable();
        // Key states set by a test would otherwise reach the events of the next one.
        zh::ResetInputState();
    }
    HevKrMouseEventListenerRHN& listener = HevKrMouseEventListenerRHN::GetInstance();
};

TEST_F(MouseListener, PublishesOnlyWhileEnabledAndDisableDropsSubscribers) {
    const auto recorder = HevKrMakeRef<MouseListenerRecorder>();
    recorder->handle = true;
    HevKrMouseEventRHN move(HevKrMouseEventRHN::kMove, false, 10, 20);
    // Dispatch answers true because the recorder set handled, not merely because someone listened.
    EXPECT_TRUE(listener.Dispatch(move));
    EXPECT_EQ(recorder->calls, 1);
    listener.Disable();
    EXPECT_FALSE(listener.IsEnabled());
    HevKrMouseEventRHN again(HevKrMouseEventRHN::kMove, false, 10, 20);
    EXPECT_FALSE(listener.Dispatch(again));
    EXPECT_EQ(recorder->calls, 1);
    listener.Enable();
    EXPECT_FALSE(listener.Dispatch(again));  // nobody listens any more
    EXPECT_EQ(recorder->calls, 1);
    recorder->Listen();
    EXPECT_TRUE(listener.Dispatch(again));
    EXPECT_EQ(recorder->calls, 2);
}

TEST_F(MouseListener, EveryDispatchStartsAtTheHighestScoreAndRedrawsOncePerRequest) {
    const auto recorder = HevKrMakeRef<MouseListenerRecorder>();
    recorder->request = HevKrMouseEventRHN::kRedrawView;
    HevKrMouseEventRHN down(HevKrMouseEventRHN::kLeftDown, true, 0, 0);
    EXPECT_FALSE(listener.Dispatch(down));
    EXPECT_EQ(zh::App::RedrawRequests().size(), 1u);
    // The request is cleared once served, so it cannot cause another redraw when the object is
    // dispatched again.
    EXPECT_EQ(down.redrawRequest, 0);
    listener.Dispatch(down);  // the same object again
    ASSERT_EQ(recorder->scoresSeen.size(), 2u);
    EXPECT_EQ(recorder->scoresSeen[0], 1e30);
    EXPECT_EQ(recorder->scoresSeen[1], 1e30);
    EXPECT_EQ(zh::App::RedrawRequests().size(), 2u);
    recorder->request = HevKrMouseEventRHN::kNoRedraw;
    listener.Dispatch(down);
    EXPECT_EQ(zh::App::RedrawRequests().size(), 2u);

    // A handler that fails still gets its redraw; the failure passes on.
    recorder->request = HevKrMouseEventRHN::kRedrawDocument;
    recorder->fail = true;
    EXPECT_THROW(listener.Dispatch(down), std::runtime_error);
    // The third redraw was asked for before the exception left Dispatch.
    EXPECT_EQ(zh::App::RedrawRequests().size(), 3u);
    EXPECT_EQ(down.redrawRequest, 0);
}

TEST_F(MouseListener, KeyStatesAreThoseOfConstruction) {
    const auto recorder = HevKrMakeRef<MouseListenerRecorder>();
    zh::SetKeyDown(VK_SHIFT, true);
    zh::SetKeyDown(VK_RMENU, true);
    HevKrMouseEventRHN event(HevKrMouseEventRHN::kLeftUp, false, 3, 4);
    // Released before the dispatch, so the recorder can see shift only if the event kept it from
    // its construction.
    zh::SetKeyDown(VK_SHIFT, false);
    zh::SetKeyDown(VK_RMENU, false);
    // The right Alt key alone is enough to set alt.
    EXPECT_TRUE(event.alt);
    EXPECT_FALSE(event.ctrl);
    listener.Dispatch(event);
    EXPECT_TRUE(recorder->shiftSeen);
    const HevKrMouseEventRHN later(HevKrMouseEventRHN::kLeftUp, false, 3, 4);
    EXPECT_FALSE(later.shift);
}

}  // namespace
