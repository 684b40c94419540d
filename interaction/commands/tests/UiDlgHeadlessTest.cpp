// The headless dialog window: what the presenter asked of it, and the
// "dialog" items of macro files pressing the buttons of the innermost one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrGeoSelControl.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/tools/HevKrUIBase.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/ui/zh_input.h"

namespace {

class RecordingDialog : public HevKrUIList {
public:
    explicit RecordingDialog(const char* name) : HevKrUIList(name) {}
    bool PostEvent(HevKrEvent& event, int code) override {
        if (!IsDispatching()) {
            return HevKrUIList::PostEvent(event, code);
        }
        events.push_back(event.GetTypeDescriptor()->name);
        return true;
    }
    std::vector<std::string> events;
};

struct Dialog {
    HevKrRefPtr<RecordingDialog> element;
    HevKrRefPtr<HevKrUiDlgBase> presenter;
    HevKrUiDlgHeadless* window;
    explicit Dialog(const char* name)
        : element(HevKrMakeRef<RecordingDialog>(name)), presenter(HevKrMakeRef<HevKrUiDlgBase>(element.Get())),
          window(HevKrUiDlgHeadless::Install(*presenter)) {}
};

TEST(UiDlgHeadless, RecordsWhatThePresenterForwards) {
    Dialog d("ZorBlend");
    d.presenter->SetVisible(true);
    d.presenter->Raise();
    d.presenter->SetEnabled(false);
    d.presenter->SetVisible(false);
    EXPECT_EQ(d.window->GetRecord(), (std::vector<std::string>{"show", "raise", "disable", "hide"}));
    EXPECT_FALSE(d.window->IsVisible());
    EXPECT_FALSE(d.window->IsEnabled());
    EXPECT_EQ(d.window->GetRaiseCount(), 1);
}

TEST(UiDlgHeadless, MacroDialogItemsPressTheInnermostDialogsButtons) {
    zh::ClearInputLog();
    Dialog outer("Outer");
    {
        Dialog inner("Inner");
        EXPECT_TRUE(zh::RunMacro("dialog Apply\ndialog preview\ndialog OK\n", "buttons"));
        EXPECT_EQ(inner.element->events,
                  (std::vector<std::string>{"HevKrUIApplyEvent", "HevKrUIPreviewEvent", "HevKrUIOKEvent"}));
        EXPECT_TRUE(outer.element->events.empty());
    }
    // The inner window went with its presenter: the outer one takes the items now.
    EXPECT_TRUE(zh::RunMacro("dialog Cancel\ndialog Close\n", "buttons"));
    EXPECT_EQ(outer.element->events, (std::vector<std::string>{"HevKrUICancelEvent", "HevKrUIDlgCloseEvent"}));
    EXPECT_EQ(outer.window->GetRecord(), (std::vector<std::string>{"button Cancel", "button Close"}));
}

// A window hidden after it was shown (its command finished while the
// command object is still held) takes no more items: they reach the window
// below it, or nobody. Shown again, it is the innermost once more.
TEST(UiDlgHeadless, AWindowHiddenAfterShowingTakesNoItems) {
    zh::ClearInputLog();
    Dialog outer("Outer");
    Dialog inner("Inner");
    inner.presenter->SetVisible(true);
    inner.presenter->SetVisible(false);
    EXPECT_TRUE(zh::RunMacro("dialog OK\n", "closed"));
    EXPECT_TRUE(inner.element->events.empty());
    EXPECT_EQ(outer.element->events, (std::vector<std::string>{"HevKrUIOKEvent"}));
    outer.presenter->SetVisible(true);
    outer.presenter->SetVisible(false);
    EXPECT_FALSE(zh::RunMacro("dialog Cancel\n", "closed"));
    EXPECT_FALSE(zh::InputLog().empty());
    EXPECT_EQ(outer.element->events.size(), 1u);
    EXPECT_TRUE(inner.element->events.empty());
    inner.presenter->SetVisible(true);
    EXPECT_TRUE(zh::RunMacro("dialog Apply\n", "again"));
    EXPECT_EQ(inner.element->events, (std::vector<std::string>{"HevKrUIApplyEvent"}));
}

TEST(UiDlgHeadless, RefusedItemsAreLoggedNotLost) {
    Dialog d("ZorBlend");
    zh::ClearInputLog();
    // A dialog whose dispatching is off refuses the press: logged.
    d.element->SetDispatching(false);
    EXPECT_FALSE(zh::RunMacro("dialog OK\n", "off"));
    EXPECT_TRUE(d.element->HasMissedEvent());
    EXPECT_FALSE(zh::InputLog().empty());
    // "set" items need the group of a dialog model; this dialog has none.
    // The refusal ends the macro: the dialog is cancelled, and the Apply
    // after it never comes.
    zh::ClearInputLog();
    d.element->SetDispatching(true);
    EXPECT_FALSE(zh::RunMacro("set Radius=5\ndialog Apply\n", "set"));
    EXPECT_FALSE(zh::InputLog().empty());
    EXPECT_EQ(d.element->events, (std::vector<std::string>{"HevKrUICancelEvent"}));
}

TEST(UiDlgHeadless, WithoutADialogWindowTheItemHasNoTaker) {
    zh::ClearInputLog();
    EXPECT_EQ(zh::InnermostDialogTarget(), nullptr);
    EXPECT_FALSE(zh::RunMacro("dialog OK\n", "none"));
    EXPECT_FALSE(zh::InputLog().empty());
}

}  // namespace

// A value the listeners of its own group hear: "set" reports an edit as
// the value's widget does, through the list that holds the value. A value
// of a nested group (the direction choices of a "...GeoCtl" group) reaches
// that group's listeners, which the direction tools are; a value of the
// dialog group reaches the dialog group's. A value set to what it shows
// reports nothing.
class UiDlgHeadlessHeard : public HevKrEventSubscriber {
public:
    void Listen(HevKrParUI* group, int code) {
        Subscribe(group, HevKrParUIUpdateDepFromUI(), &UiDlgHeadlessHeard::On, code);
    }
    void On(HevKrParUIUpdateDepFromUI&, HevKrEventSender&, int code) { heard.push_back(code); }
    std::vector<int> heard;
};

TEST(UiDlgHeadless, ASetReachesTheListenersOfTheGroupHoldingTheValue) {
    zh::ClearInputLog();
    auto group = HevKrRefPtr<HevKrParUI>::Adopt(new HevKrParUI(u"Test", 4));
    auto radius = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Radius"), HevKrParKindDouble, true);
    radius->SetDouble(1.0);
    group->AddParameter(radius);
    HevKrGeoSelControl choices(HevKrWString(u"DirectionGeoCtl"));
    group->AddParameter(HevKrRefPtr<HevKrParBase>(choices.GetParameterList()));
    auto dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorTest"), HevKrWString(u"Test"), false);
    dialog->SetParameterGroup(group);
    auto presenter = HevKrMakeRef<HevKrUiDlgBase>(dialog->GetElements());
    HevKrUiDlgHeadless::Install(*presenter);
    dialog->SetPresenter(presenter);
    auto top = HevKrMakeRef<UiDlgHeadlessHeard>();
    auto nested = HevKrMakeRef<UiDlgHeadlessHeard>();
    top->Listen(group.Get(), 0);
    nested->Listen(choices.GetParameterList(), 0);
    const int setX = choices.GetParameterList()->FindParameter(HevKrWString(u"SetX"))->GetFirstId();
    const int radiusId = radius->GetFirstId();
    // SetX shows true: false is the click, true again a second one.
    EXPECT_TRUE(zh::RunMacro("set SetX=false\n", "nested"));
    EXPECT_EQ(nested->heard, std::vector<int>{setX});
    EXPECT_TRUE(top->heard.empty());
    EXPECT_TRUE(zh::RunMacro("set SetX=false\nset Radius=1\n", "unchanged"));
    EXPECT_EQ(nested->heard, std::vector<int>{setX});
    EXPECT_TRUE(top->heard.empty());
    EXPECT_TRUE(zh::RunMacro("set SetX=true\nset Radius=2.5\n", "both"));
    EXPECT_EQ(nested->heard, (std::vector<int>{setX, setX}));
    EXPECT_EQ(top->heard, std::vector<int>{radiusId});
    EXPECT_DOUBLE_EQ(group->GetDouble(HevKrWString(u"Radius")), 2.5);
    EXPECT_TRUE(zh::InputLog().empty());
    top->UnsubscribeAll();
    nested->UnsubscribeAll();
    dialog->Disconnect();
}

// "set Name[row]=value" edits one row of a list value, as a table's cell
// does: the row written, the others kept, the list's change heard once; a
// row beyond the list, a value of the wrong kind, a bracket without a row
// number or a value that is no list is refused and logged, changing nothing.
TEST(UiDlgHeadless, ASetOfOneRowWritesThatRowOfTheList) {
    auto group = HevKrRefPtr<HevKrParUI>::Adopt(new HevKrParUI(u"Rows", 4));
    auto names = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Names"), HevKrParKindWStrings, true);
    names->SetWStrings({HevKrWString(u"A"), HevKrWString(u"B")});
    auto shown = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Shown"), HevKrParKindBools, true);
    shown->SetBools(std::vector<bool>{true, true});
    auto colors = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Colors"), HevKrParKindInts, true);
    colors->SetInts({1, 2});
    auto radius = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Radius"), HevKrParKindDouble, true);
    for (const auto& v : {names, shown, colors, radius}) group->AddParameter(v);
    auto dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorRows"), HevKrWString(u"Rows"), false);
    dialog->SetParameterGroup(group);
    auto presenter = HevKrMakeRef<HevKrUiDlgBase>(dialog->GetElements());
    HevKrUiDlgHeadless::Install(*presenter);
    dialog->SetPresenter(presenter);
    auto heard = HevKrMakeRef<UiDlgHeadlessHeard>();
    heard->Listen(group.Get(), 0);

    zh::ClearInputLog();
    EXPECT_TRUE(zh::RunMacro("set Names[1]=\"Post sections\"\nset Shown[0]=0\nset Colors[1]=16711680\n", "rows"));
    EXPECT_TRUE(zh::InputLog().empty());
    EXPECT_EQ(names->GetWStrings(), (std::vector<HevKrWString>{HevKrWString(u"A"), HevKrWString(u"Post sections")}));
    EXPECT_EQ(shown->GetBools(), (std::vector<bool>{false, true}));
    EXPECT_EQ(colors->GetInts(), (std::vector<std::int32_t>{1, 16711680}));
    EXPECT_EQ(heard->heard, (std::vector<int>{names->GetFirstId(), shown->GetFirstId(), colors->GetFirstId()}));
    // The row as it is: nothing heard.
    EXPECT_TRUE(zh::RunMacro("set Shown[0]=false\n", "same"));
    EXPECT_EQ(heard->heard.size(), 3u);

    for (const char* refused : {"set Names[2]=C\n", "set Colors[0]=red\n", "set Shown[1]=maybe\n", "set Names[]=C\n",
                                "set Names[x]=C\n", "set Radius[0]=1\n", "set Missing[0]=1\n"}) {
        SCOPED_TRACE(refused);
        zh::ClearInputLog();
        EXPECT_FALSE(zh::RunMacro(refused, "refused"));
        EXPECT_FALSE(zh::InputLog().empty());
    }
    EXPECT_EQ(names->GetWStrings(), (std::vector<HevKrWString>{HevKrWString(u"A"), HevKrWString(u"Post sections")}));
    EXPECT_EQ(colors->GetInts(), (std::vector<std::int32_t>{1, 16711680}));
    EXPECT_EQ(heard->heard.size(), 3u);
    heard->UnsubscribeAll();
    dialog->Disconnect();
}

// A dialog "ZorKeys" of one byte-string value (a key's command path),
// shown headless.
struct UiDlgHeadlessKeys {
    explicit UiDlgHeadlessKeys(const char16_t* name) {
        group->AddParameter(key = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), HevKrParKindString, true));
        dialog->SetParameterGroup(group);
        presenter = HevKrMakeRef<HevKrUiDlgBase>(dialog->GetElements());
        HevKrUiDlgHeadless::Install(*presenter);
        dialog->SetPresenter(presenter);
    }
    ~UiDlgHeadlessKeys() { dialog->Disconnect(); }
    HevKrRefPtr<HevKrParUI> group = HevKrRefPtr<HevKrParUI>::Adopt(new HevKrParUI(u"Keys", 1));
    HevKrRefPtr<HevKrParUIValue> key;
    HevKrRefPtr<HevKrUIDialogModel> dialog =
        HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorKeys"), HevKrWString(u"Keys"), false);
    HevKrRefPtr<HevKrUiDlgBase> presenter;
};

// A value held as a byte string (a key's command path) takes its text as
// written, in UTF-8; the change is heard once, the same text again is not.
TEST(UiDlgHeadless, ASetOfAByteStringValueWritesItsText) {
    UiDlgHeadlessKeys keys(u"FunctionKeyCommandF5");
    const HevKrRefPtr<HevKrParUIValue>& key = keys.key;
    const HevKrRefPtr<HevKrParUI>& group = keys.group;
    auto heard = HevKrMakeRef<UiDlgHeadlessHeard>();
    heard->Listen(group.Get(), 0);

    zh::ClearInputLog();
    EXPECT_TRUE(zh::RunMacro("set FunctionKeyCommandF5=\"zorCmd/surfaces/Fillet\"\n", "keys"));
    EXPECT_TRUE(zh::InputLog().empty());
    EXPECT_TRUE(key->GetString() == "zorCmd/surfaces/Fillet");
    EXPECT_EQ(heard->heard.size(), 1u);
    EXPECT_TRUE(zh::RunMacro("set FunctionKeyCommandF5=\"zorCmd/surfaces/Fillet\"\n", "again"));
    EXPECT_EQ(heard->heard.size(), 1u);
    EXPECT_TRUE(zh::RunMacro("set FunctionKeyCommandF5=\"Fläche\"\n", "utf8"));
    EXPECT_TRUE(key->GetString() == "Fl\xc3\xa4" "che");
    heard->UnsubscribeAll();
}

// A byte-string value whose listener puts the old text back (the options
// controller refusing a path that names no command) is a refused set: the
// macro's line says so, the old text stays.
class UiDlgHeadlessRestorer : public HevKrEventSubscriber {
public:
    void Listen(HevKrParUI* group, HevKrParUIValue* value) {
        m_value = value;
        m_kept = value->GetString();
        Subscribe(group, HevKrParUIUpdateDepFromUI(), &UiDlgHeadlessRestorer::On, 0);
    }
    void On(HevKrParUIUpdateDepFromUI&, HevKrEventSender&, int) {
        if (m_value->GetString() == "no/such/command") m_value->SetString(m_kept);
        else m_kept = m_value->GetString();
    }

private:
    HevKrParUIValue* m_value = nullptr;
    HevKrString m_kept;
};

TEST(UiDlgHeadless, ASetWhoseByteStringTheControllerPutsBackIsRefused) {
    UiDlgHeadlessKeys keys(u"FunctionKeyCommandF6");
    const HevKrRefPtr<HevKrParUIValue>& key = keys.key;
    key->SetString(HevKrString("zorCmd/surfaces/Fillet"));
    auto restorer = HevKrMakeRef<UiDlgHeadlessRestorer>();
    restorer->Listen(keys.group.Get(), key.Get());

    zh::ClearInputLog();
    EXPECT_FALSE(zh::RunMacro("set FunctionKeyCommandF6=\"no/such/command\"\n", "refused"));
    ASSERT_FALSE(zh::InputLog().empty());
    EXPECT_NE(zh::InputLog()[0].find("\"FunctionKeyCommandF6\" was not taken; it keeps \"zorCmd/surfaces/Fillet\""),
              std::string::npos)
        << zh::InputLog()[0];
    EXPECT_TRUE(key->GetString() == "zorCmd/surfaces/Fillet");
    zh::ClearInputLog();
    EXPECT_TRUE(zh::RunMacro("set FunctionKeyCommandF6=\"zorCmd/surfaces/Blend\"\n", "taken"));
    EXPECT_TRUE(zh::InputLog().empty());
    EXPECT_TRUE(key->GetString() == "zorCmd/surfaces/Blend");
    restorer->UnsubscribeAll();
}
