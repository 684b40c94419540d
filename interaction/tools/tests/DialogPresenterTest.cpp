// The dialog presenter with a recording factory window: the rules by which
// the dialog list's flags shape the action events and their dependency
// updates, the buttons' enabled states, closing, and presses without a list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/tools/HevKrUiDlgBase.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// What a window was told, in order.
class PresenterTestWindow : public HevKrUiDlgInterface {
public:
    // The window writes into a log it holds by reference, so the entries outlive the window and
    // can be read from the factory. The owner of the log must therefore outlive each window that
    // uses it.
    explicit PresenterTestWindow(std::vector<std::string>& log) : m_log(log) {}
    void SetVisible(bool v) override { m_log.push_back(v ? "visible" : "hidden"); }
    void SetEnabled(bool e) override { m_log.push_back(e ? "enabled" : "disabled"); }
    void Raise() override { m_log.push_back("raise"); }
    // The flag keeps only the latest state for a direct check, while the log keeps the order in
    // which the calls arrived.
    void EnablePreview(bool e) override {
        preview = e;
        m_log.push_back(std::string("preview ") + (e ? "on" : "off"));
    }
    void EnableOk(bool e) override {
        ok = e;
        m_log.push_back(std::string("ok ") + (e ? "on" : "off"));
    }
    void EnableApply(bool e) override {
        apply = e;
        m_log.push_back(std::string("apply ") + (e ? "on" : "off"));
    }
    // All three start as false, so reading true proves that the presenter made the call, while
    // reading false may also mean that no call came.
    bool preview = false, ok = false, apply = false;

private:
    std::vector<std::string>& m_log;
};

// Records every request and hands out a recording window.
class PresenterTestFactory : public HevKrUiDlgFactory {
public:
    // Name and context are copied into strings here, so the checks do not depend on the
    // description after this call returns. The presenter is stored as a bare pointer that is
    // compared but not owned.
    HevKrUiDlgHandle CreateDialog(const std::string& name, const HevKrUiDlgDescription* description, HevKrParUI*,
                                  HevKrUiDlgPresenterInterface* presenter) override {
        requests.push_back(name);
        // Built from a pointer and a length, so a wrong contextLength would show up as a longer or
        // shorter string in the comparison.
        contexts.emplace_back(description->context, static_cast<size_t>(description->contextLength));
        presenters.push_back(presenter);
        window = new PresenterTestWindow(log);
        // The handle owns the window and deletes it through this deleter.
        return HevKrUiDlgHandle(window, [](HevKrUiDlgInterface* w) { delete w; });
    }
    std::vector<std::string> requests;
    std::vector<std::string> contexts;
    std::vector<HevKrUiDlgPresenterInterface*> presenters;
    std::vector<std::string> log;
    // The window made last, not owned here: read it only while the presenter that holds its handle
    // is alive.
    PresenterTestWindow* window = nullptr;
};

// One heard action: its class, Kind and Record, and the dependency codes the
// list published before it.
struct PresenterTestHeard {
    std::string what;
    // Stays -1 for an event that is not an action event, which keeps it apart from the real kind
    // 0.
    int kind = -1;
    bool record = false;
    std::vector<int> updatesBefore;
};

// One object listens to two senders: the presenter's events reach OnEvent and the list's
// dependency updates reach OnUpdate. Only because both write into the same object can a test see
// which came first.
class PresenterTestListener : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(PresenterTestListener, HevKrEventSubscriber)
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        PresenterTestHeard h;
        h.what = event.GetTypeDescriptor()->name;
        if (auto* action = dynamic_cast<HevKrUIActionEvent*>(&event)) {
            h.kind = action->actionKind;
            h.record = action->buildFlag;
        }
        // The copy is taken at the moment of the event. With an update of -3 followed by the OK
        // event it holds {-3}; in the reverse order it would be empty, although updates would end
        // up the same.
        h.updatesBefore = updates;
        heard.push_back(h);
    }
    void OnUpdate(HevKrParUIUpdateDepFromUI&, HevKrEventSender&, int code) { updates.push_back(code); }
    std::vector<PresenterTestHeard> heard;
    std::vector<int> updates;
};

// Each call makes a new list, so flags set on it in one case cannot reach the next.
HevKrRefPtr<HevKrParUI> MakePresenterTestList() {
    const HevKrWString name(u"FilletDialog");
    return HevKrMakeRef<HevKrParUI>(name.GetData(), name.GetLength());
}

// The factory is declared first and so destroyed last: the presenter keeps its address, and the
// windows write into its log.
struct PresenterTestSetup {
    PresenterTestSetup() {
        list = MakePresenterTestList();
        presenter = HevKrMakeRef<HevKrUiDlgBase>(&factory, "CmdDlgFillet", "ZorFilletDlgWnd", list.Get());
        listener = HevKrMakeRef<PresenterTestListener>();
        // Subscribing to the base event with an empty handler brings OK, Apply, Preview and Cancel
        // alike into OnEvent, whatever their class.
        listener->Subscribe(presenter.Get(), HevKrEvent(), HevKrEventHandler(), 0);
        listener->Subscribe(list.Get(), HevKrParUIUpdateDepFromUI(), &PresenterTestListener::OnUpdate, 0);
    }
    PresenterTestFactory factory;
    HevKrRefPtr<HevKrParUI> list;
    HevKrRefPtr<HevKrUiDlgBase> presenter;
    HevKrRefPtr<PresenterTestListener> listener;
};

}  // namespace

TEST(DialogPresenter, TheFactoryMakesTheNamedWindowForThePresenter) {
    PresenterTestSetup s;
    // An ASSERT, because the next two checks read element 0.
    ASSERT_EQ(s.factory.requests, std::vector<std::string>{"CmdDlgFillet"});
    EXPECT_EQ(s.factory.contexts[0], "ZorFilletDlgWnd");
    EXPECT_EQ(s.factory.presenters[0], static_cast<HevKrUiDlgPresenterInterface*>(s.presenter.Get()));
    // The buttons start with the list's states, Apply with OK's.
    EXPECT_EQ(s.factory.log, (std::vector<std::string>{"ok off", "preview off", "apply off"}));
    s.presenter->SetVisible(true);
    s.presenter->Raise();
    EXPECT_EQ(s.factory.log.back(), "raise");
}

TEST(DialogPresenter, ActionRulesOfTheListFlags) {
    struct Case {
        bool ok;  // OK, else Apply
        bool applyPending, forceApplyOnOk, recordUndo;
        // Expected actionKind: 0 only for an OK with neither a pending nor a forced apply, and 2
        // in the other rows.
        int kind;
        bool record;
        int update;
    };
    // Row three, traced: recordUndo is off, which alone would give record false, but the pending
    // apply on OK then raises kind to 2 and record to true. Row five is an Apply with the same
    // recordUndo, and there record stays false, so the override belongs to OK alone.
    const Case cases[] = {
        {true, false, false, true, 0, true, -3},   // nothing to apply: nothing to build
        {true, false, false, false, 0, false, -3},  // and no undo step
        {true, true, false, false, 2, true, -3},    // the OK rule comes after the undo rule
        {true, false, true, false, 2, true, -3},
        {false, false, false, false, 2, false, -2},
        {false, true, false, true, 2, true, -2},
    };
    for (const Case& c : cases) {
        // A fresh setup for each row, since the listener's lists only grow and the size check
        // below expects exactly one event.
        PresenterTestSetup s;
        s.list->needsApply = c.applyPending;
        s.list->applyOnOk = c.forceApplyOnOk;
        s.list->recordUndo = c.recordUndo;
        if (c.ok) {
            s.presenter->OnOk();
        } else {
            s.presenter->OnApply();
        }
        ASSERT_EQ(s.listener->heard.size(), 1u);
        const PresenterTestHeard& h = s.listener->heard[0];
        EXPECT_EQ(h.what, c.ok ? "HevKrUIOKEvent" : "HevKrUIApplyEvent");
        // The streamed flags tell which row of the table failed.
        EXPECT_EQ(h.kind, c.kind) << c.ok << c.applyPending << c.forceApplyOnOk << c.recordUndo;
        EXPECT_EQ(h.record, c.record) << c.ok << c.applyPending << c.forceApplyOnOk << c.recordUndo;
        // The controller's update came first, once.
        EXPECT_EQ(h.updatesBefore, std::vector<int>{c.update});
        EXPECT_FALSE(s.presenter->IsBusy());
    }
}

TEST(DialogPresenter, PreviewAndCancelAndTheButtonStates) {
    PresenterTestSetup s;
    s.presenter->OnPreview();
    s.presenter->OnCancel();
    ASSERT_EQ(s.listener->heard.size(), 2u);
    EXPECT_EQ(s.listener->heard[0].what, "HevKrUIPreviewEvent");
    EXPECT_EQ(s.listener->heard[0].updatesBefore, std::vector<int>{-2});
    // Cancel has no dependency update.
    EXPECT_EQ(s.listener->heard[1].what, "HevKrUICancelEvent");
    // Checked over the whole run rather than in the Cancel snapshot, so an update sent after the
    // Cancel event would be noticed too.
    EXPECT_EQ(s.listener->updates, std::vector<int>{-2});
    // Apply follows the preview state from now on, whatever OK does.
    s.list->SetOkEnabled(true, true);
    // Only the list is changed here; the window's flags have to follow without a call on the
    // presenter.
    s.list->SetPreviewEnabled(true, true);
    EXPECT_TRUE(s.factory.window->ok);
    EXPECT_TRUE(s.factory.window->preview);
    EXPECT_TRUE(s.factory.window->apply);
    s.list->SetPreviewEnabled(false, true);
    EXPECT_TRUE(s.factory.window->ok);
    EXPECT_FALSE(s.factory.window->preview);
    EXPECT_FALSE(s.factory.window->apply);
    // OK goes off and on again while Preview stays off. Apply must remain off, which shows that a
    // change of OK no longer reaches it.
    s.list->SetOkEnabled(false, true);
    s.list->SetOkEnabled(true, true);
    EXPECT_FALSE(s.factory.window->apply);
}

TEST(DialogPresenter, ClosingIsOkOnlyWithTheOptionAndOkEnabled) {
    HevKrRefPtr<HevKrParUIValue> option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"DialogClose"));
    ASSERT_TRUE(option);
    // The option belongs to the global options instance, so its value is kept and put back for
    // tests that run later in the same process.
    const bool old = option->GetBool();
    struct Case {
        bool option, okEnabled;
        const char* heard;
    };
    // The first row lacks only the enabled OK and the third only the option, so each condition is
    // shown to be needed on its own.
    const Case cases[] = {{true, false, "HevKrUICancelEvent"},
                          {true, true, "HevKrUIOKEvent"},
                          {false, true, "HevKrUICancelEvent"}};
    for (const Case& c : cases) {
        // Set before the presenter exists, so the case holds whether the option is read at
        // construction or at closing.
        option->SetBool(c.option);
        PresenterTestSetup s;
        s.list->SetOkEnabled(c.okEnabled, true);
        // The answer is false in each row, even where OK is heard: the request to close is turned
        // into an action event.
        EXPECT_FALSE(s.presenter->QueryClose());
        ASSERT_EQ(s.listener->heard.size(), 1u);
        EXPECT_EQ(s.listener->heard[0].what, c.heard) << c.option << c.okEnabled;
    }
    option->SetBool(old);
}

TEST(DialogPresenter, WithoutAListAPressIsLostAndTheCallerHearsIt) {
    PresenterTestFactory factory;
    const auto presenter = HevKrMakeRef<HevKrUiDlgBase>(&factory, "CmdDlgFillet", "ZorFilletDlgWnd", nullptr);
    const auto listener = HevKrMakeRef<PresenterTestListener>();
    listener->Subscribe(presenter.Get(), HevKrEvent(), HevKrEventHandler(), 0);
    HevKrUIApplyEvent apply;
    // The false result is how a caller of PostAction learns that nothing was sent. OnOk and
    // OnCancel below are judged only by the listener staying empty.
    EXPECT_FALSE(presenter->PostAction(apply, 0));
    presenter->OnOk();
    presenter->OnCancel();
    EXPECT_TRUE(listener->heard.empty());
    // Without a factory there is no window; the operations still run.
    const auto list = MakePresenterTestList();
    const auto bare = HevKrMakeRef<HevKrUiDlgBase>(nullptr, "CmdDlgFillet", "ZorFilletDlgWnd", list.Get());
    EXPECT_EQ(bare->GetInterface(), nullptr);
    bare->SetVisible(true);
    HevKrUIPreviewEvent preview;
    // Nobody has subscribed to this presenter, and the result is still true: it reports that the
    // action was posted, not that somebody heard it.
    EXPECT_TRUE(bare->PostAction(preview, 0));
}

TEST(DialogPresenter, AListenerMayEndThePresenterWhileItHears) {
    PresenterTestFactory factory;
    const auto list = MakePresenterTestList();
    auto presenter = HevKrMakeRef<HevKrUiDlgBase>(&factory, "CmdDlgFillet", "ZorFilletDlgWnd", list.Get());
    // The command drops the dialog (and its presenter) on OK.
    class Dropper : public HevKrEventSubscriber {
    public:
        // A pointer to the test's own variable, not a second reference. A counted copy here would
        // keep the presenter alive and the test would prove nothing.
        HevKrRefPtr<HevKrUiDlgBase>* held = nullptr;
        int heard = 0;
        void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
            if (HevKrIsA<HevKrUIOKEvent>(&event)) {
                ++heard;
                held->Reset();
            }
        }
    };
    const auto dropper = HevKrMakeRef<Dropper>();
    dropper->held = &presenter;
    dropper->Subscribe(presenter.Get(), HevKrEvent(), HevKrEventHandler(), 0);
    // The reference is emptied in the middle of this call, so the presenter has to stay valid
    // until OnOk returns without the test holding it.
    presenter->OnOk();
    EXPECT_EQ(dropper->heard, 1);
    EXPECT_FALSE(presenter);
}
