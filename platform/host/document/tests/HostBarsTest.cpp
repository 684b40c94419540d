// The host's control and window bars through the host program's presenter:
// hiding remembers the bars that were shown, restoring shows exactly those.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/document/rhinoSdkApp.h"

namespace {

using Kind = zh::BarPresenter::Kind;

// Bars by name, each of one kind, shown or hidden.
class FakeBars : public zh::BarPresenter {
public:
    struct Bar {
        Kind kind;
        bool shown;
    };
    std::map<std::string, Bar> bars;
    std::vector<std::string> calls;

    // Flips only the bars of the asked kind that are shown and returns just their names, so a bar
    // that was hidden already is missing from the result. In the fixture a first hide of the
    // control kind returns "command line" and "dock Display Options" but not "dock Layers".
    std::vector<std::string> HideBars(Kind kind) override {
        calls.push_back(kind == Kind::Control ? "hide control" : "hide window");
        std::vector<std::string> hidden;
        for (auto& [name, bar] : bars) {
            if (bar.kind == kind && bar.shown) {
                bar.shown = false;
                hidden.push_back(name);
            }
        }
        return hidden;
    }
    // Keys that name no bar, or a bar of the other kind, are passed over silently. The call is
    // logged before the keys are looked at, so even an empty list leaves an entry in calls.
    void ShowBars(Kind kind, const std::vector<std::string>& keys) override {
        calls.push_back(kind == Kind::Control ? "show control" : "show window");
        for (const std::string& key : keys) {
            auto it = bars.find(key);
            if (it != bars.end() && it->second.kind == kind) it->second.shown = true;
        }
    }
    // Returns a copy, so a snapshot taken before a hide stays comparable after the bars change.
    std::map<std::string, bool> Shown() const {
        std::map<std::string, bool> out;
        for (const auto& [name, bar] : bars) out[name] = bar.shown;
        return out;
    }
};

class HostBars : public ::testing::Test {
protected:
    // Each kind has at least one shown and one hidden bar, so a restore that simply showed
    // everything would be noticed. The presenter is registered by address and must be taken back
    // before the fixture ends.
    void SetUp() override {
        fake.bars = {{"dock Display Options", {Kind::Control, true}},
                     {"dock Layers", {Kind::Control, false}},
                     {"command line", {Kind::Control, true}},
                     {"menu bar", {Kind::Window, true}},
                     {"status bar", {Kind::Window, false}}};
        zh::App::SetBarPresenter(&fake);
    }
    void TearDown() override {
        // Nothing stays hidden for the next test.
        RhinoApp().RestoreWindowBars(0);
        RhinoApp().RestoreControlBars(0);
        // Comes after both restores, which still need the fake to show its bars. The pointer must
        // not outlive fake, a member that is destroyed with the fixture.
        zh::App::SetBarPresenter(nullptr);
    }
    FakeBars fake;
};

TEST_F(HostBars, RestoreGivesBackExactlyTheBarsThatWereShown) {
    const auto before = fake.Shown();
    EXPECT_TRUE(RhinoApp().HideControlBars(-1, false, true));
    EXPECT_TRUE(RhinoApp().HideWindowBars(-1, true));
    for (const auto& [name, shown] : fake.Shown()) EXPECT_FALSE(shown) << name;

    EXPECT_TRUE(RhinoApp().RestoreWindowBars(0));
    // Built from the first snapshot: of the five bars only "menu bar" is true here, since "status
    // bar" and "dock Layers" were hidden from the start.
    auto afterWindow = before;
    afterWindow["dock Display Options"] = false;
    afterWindow["command line"] = false;
    EXPECT_EQ(fake.Shown(), afterWindow);  // the control bars wait for their own restore

    EXPECT_TRUE(RhinoApp().RestoreControlBars(0));
    EXPECT_EQ(fake.Shown(), before);  // the bars hidden before stay hidden
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{"hide control", "hide window", "show window", "show control"}));
}

TEST_F(HostBars, RestoringTwiceOrWithoutHidingShowsNothing) {
    EXPECT_FALSE(RhinoApp().RestoreControlBars(0));
    EXPECT_FALSE(RhinoApp().RestoreWindowBars(0));
    // A restore with nothing to restore returns false without reaching the presenter at all.
    EXPECT_TRUE(fake.calls.empty());

    RhinoApp().HideControlBars(-1, false, true);
    EXPECT_TRUE(RhinoApp().RestoreControlBars(0));
    // The user closes the command line; a second restore does not bring it back.
    fake.bars["command line"].shown = false;
    // The first restore used up what was remembered, so this one has nothing left to show.
    EXPECT_FALSE(RhinoApp().RestoreControlBars(0));
    EXPECT_FALSE(fake.bars["command line"].shown);
    EXPECT_TRUE(fake.bars["dock Display Options"].shown);
}

TEST_F(HostBars, ASecondHideAddsToWhatIsRemembered) {
    RhinoApp().HideControlBars(-1, false, true);
    // Shown while the bars were away, hidden by the second hide.
    fake.bars["dock Layers"].shown = true;
    // This hide finds only "dock Layers" shown. If its result replaced the remembered list instead
    // of joining it, the other two bars would stay hidden after the restore.
    RhinoApp().HideControlBars(-1, false, true);
    EXPECT_FALSE(fake.bars["dock Layers"].shown);
    RhinoApp().RestoreControlBars(0);
    EXPECT_TRUE(fake.bars["dock Display Options"].shown);
    EXPECT_TRUE(fake.bars["dock Layers"].shown);
    EXPECT_TRUE(fake.bars["command line"].shown);
}

TEST_F(HostBars, WithoutSavingTheStateTheRestoreShowsNothing) {
    RhinoApp().HideControlBars(-1, false, false);
    EXPECT_FALSE(fake.bars["command line"].shown);
    // True although no bar comes back: the result tells that a hide was pending, not that
    // something was shown. Without any hide the same call returns false.
    EXPECT_TRUE(RhinoApp().RestoreControlBars(0));
    EXPECT_FALSE(fake.bars["command line"].shown);
    EXPECT_FALSE(fake.bars["dock Display Options"].shown);
}

TEST_F(HostBars, AHostProgramGoneBetweenHideAndRestoreIsNotCalled) {
    RhinoApp().HideControlBars(-1, false, true);
    RhinoApp().HideWindowBars(-1, true);
    zh::App::SetBarPresenter(nullptr);
    // Drops the two hide entries, so the check at the end sees only calls made after the presenter
    // was removed.
    fake.calls.clear();
    EXPECT_TRUE(RhinoApp().RestoreWindowBars(0));
    EXPECT_TRUE(RhinoApp().RestoreControlBars(0));
    EXPECT_TRUE(fake.calls.empty());
}

}  // namespace
