// The blend command started as a host command starts it: through the command
// starter, with a recording dialog factory that knows the blend dialog and a
// recording radial-menu factory. Checks what the command takes over or
// creates, what the factory is asked for, the title, the dialog's element
// cells, its context menus and what choosing their entries writes, the
// order tool's range, the dialog radial menu and its life, and that every
// text key the dialog's menus and tools show has a text in both languages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUIBlendCtrl.h"
#include "interaction/dialogs/RynBlendCmd.h"
#include "interaction/dialogs/RynBlendDlg.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/tools/HevKrRadialMenuStarter.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DCouplingTool.h"
#include "interaction/tools/HevKrUI3DFlangeTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUIArray.h"
#include "interaction/tools/HevKrUIElement.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Builds the folder with plain path joins and checks nothing on disk, so a wrong base shows up
// only later, when a text lookup fails. With the variable set to /a/b/c/d/data the base is
// /a/b/c/d, and three steps up give /a/Resources/NlsFiles/english.
std::filesystem::path BlendCmdTestMessages(const char* language) {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    // The variable names the data folder itself, hence parent_path. Without the variable, the
    // working directory must be that parent folder. A trailing slash in the variable would make
    // parent_path drop only the slash, and the climb would then end one level too low.
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::current_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / language;
}

// Copies by pointer and length, so the result does not depend on a terminator. The UTF-16 units
// stay as they are, which makes this the right form for comparing titles.
std::u16string BlendCmdTestU(const HevKrWString& text) { return std::u16string(text.GetData(), text.GetLength()); }

// Cuts each UTF-16 unit down to one char, which is correct only for ASCII. That suffices for the
// parameter names compared here; a text with umlauts would be garbled, so displayed texts go
// through BlendCmdTestU instead.
std::string BlendCmdTestNarrow(const HevKrWString& text) {
    const std::u16string wide = BlendCmdTestU(text);
    return std::string(wide.begin(), wide.end());
}

// What one radial menu made for the test was told.
struct BlendCmdTestMenuLog {
    // One inner vector per AddCommandRing call, in call order. The references keep the commands
    // alive for as long as the log holds them, even after the menu itself has been deleted.
    std::vector<std::vector<HevKrRefPtr<HevKrUiCommand>>> rings;
    std::string centre;
    // Written by the menu's destructor. The log can report it because menu and test share
    // ownership of the log, so reading it after the menu's death is valid.
    bool deleted = false;
};

// A menu without a window: what it is told goes into the shared log, and the display and mouse
// calls do nothing. Tests run its entries by executing the recorded commands directly.
class BlendCmdTestMenu : public HevKrRadialMenuInterface {
public:
    explicit BlendCmdTestMenu(std::shared_ptr<BlendCmdTestMenuLog> log) : m_log(std::move(log)) {}
    ~BlendCmdTestMenu() override { m_log->deleted = true; }
    // A null command is accepted and recorded as an empty path, the same state as a centre that
    // was never set.
    bool SetCenterCommand(const HevKrRefPtr<HevKrUiCommand>& command) override {
        m_log->centre = command ? command->GetPath() : "";
        return true;
    }
    void AddCommandRing(const std::vector<HevKrRefPtr<HevKrUiCommand>>& commands) override {
        m_log->rings.push_back(commands);
    }
    // Empties the log as well, so the rings recorded are those the menu holds now and not a
    // history of all that were ever added.
    void RemoveCommandRings() override { m_log->rings.clear(); }
    void Show(bool) override {}
    bool IsVisible() override { return false; }
    bool IsEmpty() override { return m_log->rings.empty(); }
    void SendMouseRelease() override {}
    void SendMouseMove() override {}
    void SetOuterRingUnbounded(bool) override {}

private:
    std::shared_ptr<BlendCmdTestMenuLog> m_log;
};

// Hands out menus by raw pointer and keeps none of them, so whoever calls Create must delete the
// result; the test on the menu's life checks that this happens. The logs live in the vector given
// to the constructor, which must therefore outlive the factory.
class BlendCmdTestMenuFactory : public HevKrRadialMenuFactory {
public:
    explicit BlendCmdTestMenuFactory(std::vector<std::shared_ptr<BlendCmdTestMenuLog>>& logs) : m_logs(logs) {}
    HevKrRadialMenuInterface* Create() override {
        // The log goes into the vector before its menu is made, so the vector's order is the order
        // of creation and back() is the log of the menu being built.
        m_logs.push_back(std::make_shared<BlendCmdTestMenuLog>());
        return new BlendCmdTestMenu(m_logs.back());
    }

private:
    std::vector<std::shared_ptr<BlendCmdTestMenuLog>>& m_logs;
};

// Counts the modifications one value publishes.
class BlendCmdTestModifyCounter : public HevKrEventSubscriber {
public:
    // Subscribes to the one value passed in; changes to other values of the group are not counted.
    // The counter is not reset here, so a test sets count to zero before each step it measures.
    void Listen(HevKrParBase* value) { Subscribe(value, HevKrParModifyEvent(), &BlendCmdTestModifyCounter::On, 0); }
    void On(HevKrParModifyEvent&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

// Records the ids whose dependants are updated as from the dialog.
class BlendCmdTestDependencyListener : public HevKrEventSubscriber {
public:
    void Listen(HevKrParUI* group) {
        // Subscribes on the whole group and not on a single value. The handler looks at nothing in
        // the event and only counts, so a test can tell that an update ran but not for which
        // value.
        Subscribe(group, HevKrParUIUpdateDepFromUI(), &BlendCmdTestDependencyListener::On, 0);
    }
    void On(HevKrParUIUpdateDepFromUI&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

// Each test starts the command through StartBlend or StartBlendDialog and inspects the command,
// the dialog, the factory's requests and the menu logs. The starter, the command list and the
// radial menu starter are process-wide singletons, so whatever a test leaves in them has to be
// undone in TearDown.
class BlendCommandTest : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        // The folder has to be set before a command starts, because the command's title is read
        // from the message table and goes into the dialog request.
        SetNlsFolder(BlendCmdTestMessages("english"));
        m_factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{"CmdDlgBlend"});
        // The centre the dialog menu asks the registry for.
        if (!HevKrUiCommandList::GetInstance().FindCommand("zorCmd/repeatLastCommand")) {
            // Added only when absent, because the command list outlives a single test. TearDown
            // leaves the entry in place, and later tests find it there.
            HevKrUiCommandList::GetInstance().AddCommand("zorCmd/repeatLastCommand",
                                                         HevKrMakeRef<HevKrUiCommand>("zorCmd/repeatLastCommand"));
        }
        // The factory keeps a reference to m_menus. TearDown withdraws it while the fixture and
        // its vector still exist.
        SetRadialMenuFactory(new BlendCmdTestMenuFactory(m_menus));
    }
    void TearDown() override {
        // Runs for every test, also when the command has already ended, as after the macro cancel
        // or in the test on the menu's life. It comes first so that command and dialog go while
        // the factory and the starter are still set up.
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Blend"), true);
        // Lets work put off to idle time finish before the singletons below are reset. The test on
        // the menu's life likewise runs idle before it checks what is gone.
        zh::App::RunIdle();
        // Without this, a definition set by one of the edit tests could carry over and turn the
        // next test's fresh start into an edit.
        HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
        HevKrRadialMenuStarter::Instance().Clear();
        SetRadialMenuFactory(nullptr);
        CommandFixture::TearDown();
    }

    // Starts the command as the host does and returns it typed; the result is null if the creator
    // was never run. The factory may be null, in which case the dialog falls back to its headless
    // window.
    HevKrRefPtr<RynBlendCmd> StartBlend(std::shared_ptr<HevKrUiDlgFactory> factory) {
        HevKrRefPtr<RynBlendCmd> made;
        auto creator = std::make_unique<CommandTest::StubCreator>(u"Blend", [&made, factory] {
            // The lambda writes through a reference to the local variable, so it has to run inside
            // Start, before this method returns. The starter and the test then hold the same
            // command object, one as the base type and the other as RynBlendCmd.
            made = HevKrMakeRef<RynBlendCmd>(factory);
            return HevKrRefPtr<HevKrCommand>(made.Get());
        });
        // EXPECT and not ASSERT, since a fatal assertion can only return from a void function.
        // Callers therefore check the returned command themselves.
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }
    RynBlendDlg* StartBlendDialog() {
        // Kept in the member because only a raw dialog pointer is returned. The command has to
        // stay referenced while a test uses that dialog.
        m_command = StartBlend(m_factory);
        // Null both when no command was made and when the dialog is of another class, so each
        // caller asserts the result before using it.
        return m_command ? dynamic_cast<RynBlendDlg*>(m_command->GetDialog()) : nullptr;
    }

    std::shared_ptr<DialogTest::RecordingDialogFactory> m_factory;
    // One log per menu the factory made, with or without rings. Tests find the dialog's menu by
    // looking for the log that has a ring.
    std::vector<std::shared_ptr<BlendCmdTestMenuLog>> m_menus;
    HevKrRefPtr<RynBlendCmd> m_command;
};

// Every parameter name bound by the element or by an element below it.
void BlendCmdTestCollectBound(HevKrUIBase* element, std::set<std::string>& names) {
    if (element == nullptr) {
        return;
    }
    // An element can carry up to two names: its own parameter here and, for a HevKrUIElement, the
    // element parameter below. Empty names mean nothing is bound and are left out.
    if (element->GetParameterName().GetLength() > 0) {
        names.insert(BlendCmdTestNarrow(element->GetParameterName()));
    }
    if (auto* handle = dynamic_cast<HevKrUIElement*>(element)) {
        if (handle->GetElementParameterName().GetLength() > 0) {
            names.insert(BlendCmdTestNarrow(handle->GetElementParameterName()));
        }
    }
    // Goes down depth first through nested lists, so a tool reports what its handles bind at any
    // depth. The names go into a set, so a value bound by several handles appears once.
    if (auto* list = dynamic_cast<HevKrUIList*>(element)) {
        for (int i = 0; i < list->GetChildCount(); ++i) {
            BlendCmdTestCollectBound(list->GetChildAt(i), names);
        }
    }
}

// The item of a menu with that text key; null when none.
const HevKrUIContextMenuImpl::Item* BlendCmdTestItem(HevKrUIContextMenu* menu, const std::string& key) {
    if (menu == nullptr || menu->GetImplementation() == nullptr) {
        return nullptr;
    }
    for (const HevKrUIContextMenuImpl::Item& item : menu->GetImplementation()->GetItems()) {
        // Compares the whole key, case included, and the first match wins. The pointer returned
        // leads into the menu's own item list and holds only while that list is unchanged.
        if (key == item.key.GetData()) {
            return &item;
        }
    }
    return nullptr;
}

// Goes the way of a user's choice: the text key gives the item, the item's id is passed to
// ChooseItem. False means either that the menu has no such key or that the choice was refused; in
// the first case the menu is not touched, as the && stops early.
bool BlendCmdTestChoose(HevKrUIContextMenu* menu, const std::string& key) {
    const HevKrUIContextMenuImpl::Item* item = BlendCmdTestItem(menu, key);
    return item != nullptr && menu->GetImplementation()->ChooseItem(item->id);
}

// ---------------------------------------------------------------- command

TEST_F(BlendCommandTest, AFreshBlendMakesItsOperatorDialogAndTitle) {
    HevKrRefPtr<RynBlendCmd> command = StartBlend(m_factory);
    ASSERT_TRUE(command);
    EXPECT_TRUE(HevKrIsA<RynBlendCmd>(command.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrCommand>(command.Get()));
    EXPECT_EQ(std::string(command->GetTypeDescriptor()->name), "RynBlendCmd");
    auto* op = dynamic_cast<RynBlendOperator*>(command->GetBuildOperator());
    ASSERT_NE(op, nullptr);
    // The operator's new list is the one command and dialog share.
    ASSERT_NE(command->GetParameterList(), nullptr);
    // Compares pointers and not contents. With two equal lists, edits in the dialog would not
    // reach the operator.
    EXPECT_EQ(command->GetParameterList(), op->GetParameterList());
    EXPECT_FALSE(command->IsEditMode());

    HevKrWString expectedTitle;
    // The expected title comes from the same table the command reads. The check against the
    // literal that follows pins the text itself, so a wrong text returned to both sides cannot
    // pass.
    ASSERT_TRUE(GetNlsText("ZorBlendDlgWnd", "Command", expectedTitle));
    EXPECT_EQ(BlendCmdTestU(expectedTitle), u"Blend");
    EXPECT_EQ(BlendCmdTestU(command->GetTitle()), BlendCmdTestU(expectedTitle));

    // Exactly one request also rules out a second dialog being asked for during the start.
    ASSERT_EQ(m_factory->requests.size(), 1u);
    const DialogTest::DialogRequest& request = m_factory->requests.front();
    EXPECT_EQ(request.qtName, "CmdDlgBlend");
    EXPECT_EQ(request.name, "ZorBlend");
    EXPECT_EQ(request.messageTable, "ZorBlendDlgWnd");
    EXPECT_EQ(request.iconPath, ":/icons/commands/Blend.svg");
    // OK, Cancel, Apply, creation-mode switch, remove morphing, variants.
    EXPECT_EQ(request.buttons, 0x01 | 0x02 | 0x04 | 0x20 | 0x40 | 0x80);
    EXPECT_EQ(request.title, BlendCmdTestU(expectedTitle));
    EXPECT_EQ(request.titleLength, 5);
    // The recorded dialog is an untyped address, hence the cast. It ties the request to the very
    // dialog the command holds.
    EXPECT_EQ(request.dialog, static_cast<const void*>(command->GetDialog()));

    auto* dialog = dynamic_cast<RynBlendDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(std::string(dialog->GetTypeDescriptor()->name), "RynBlendDlg");
    EXPECT_TRUE(dialog->HasQtDialog());
    EXPECT_EQ(dialog->GetDialogName(), HevKrString("ZorBlend"));
    ASSERT_NE(dialog->GetBlendController(), nullptr);
    EXPECT_EQ(dialog->GetBlendController()->GetMessageGroup(), HevKrString("ZorBlendDlgWnd"));
    ASSERT_NE(dialog->GetGroup(), nullptr);
    EXPECT_EQ(dialog->GetGroup()->GetName(), HevKrWString(u"RynBlend"));

    // Both outputs start with a marker text, so a call that returned true without writing them
    // would fail the comparisons below.
    HevKrWString typeName(u"old");
    std::string key = "old";
    EXPECT_TRUE(command->GetFeatureTypeNames(typeName, key));
    EXPECT_EQ(BlendCmdTestU(typeName), u"HevKrXBlend");
    EXPECT_EQ(key, "HevKrXBlend");
}

TEST_F(BlendCommandTest, EditingABlendWorksOnItsStoredListAndNamesTheTitle) {
    auto stored = HevKrMakeRef<RynBlendOperator>();
    HevKrRefPtr<HevKrParList> list;
    stored->CreateParameterList(list);
    // Creating the list only fills the local reference, so it is attached to the operator in a
    // second step. From here on the test and the stored operator speak of the same list, which the
    // pointer check after the start relies on.
    stored->SetParameterList(list);
    list->SetDouble(HevKrWString(u"TensionFactorA1"), 2.5);
    list->SetInt(HevKrWString(u"Edge2Continuity"), 0);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    // The third argument is the feature's name, which turns up in the title; the fourth is its
    // type name, the same text a blend command reports from GetFeatureTypeNames.
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(stored.Get()), HevKrRefPtr<HevKrFeatureInfo>(),
                     HevKrWString(u"Blend 3"), HevKrWString(u"HevKrXBlend"));
    // Set before the start, so that the command finds the definition while it is being set up and
    // takes over its operator.
    HevKrCommandStarter::Instance().SetEditedDefinition(definition);

    HevKrRefPtr<RynBlendCmd> command = StartBlend(m_factory);
    ASSERT_TRUE(command);
    // Identity matters here: an edit has to change the stored operator itself, not a copy with
    // equal values.
    EXPECT_EQ(command->GetBuildOperator(), stored.Get());
    EXPECT_EQ(command->GetParameterList(), list.Get()) << "no new list is made";
    EXPECT_TRUE(command->IsEditMode());
    EXPECT_EQ(BlendCmdTestU(command->GetTitle()), u"Orvane Blend 3");
    ASSERT_EQ(m_factory->requests.size(), 1u);
    EXPECT_EQ(m_factory->requests[0].title, u"Orvane Blend 3");
    // The title is the prefix "Orvane " with 7 characters plus the name "Blend 3" with 7, which
    // makes 14.
    EXPECT_EQ(m_factory->requests[0].titleLength, 14);
    // The stored values stand; no stored settings overwrite them.
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"TensionFactorA1")), 2.5);
    EXPECT_EQ(list->GetInt(HevKrWString(u"Edge2Continuity")), 0);
}

TEST_F(BlendCommandTest, EditingAnotherFeatureMakesANewBlendOperatorButKeepsTheName) {
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    // MakeOperator comes from the base fixture and gives an operator that is no RynBlendOperator,
    // so the command cannot take it over.
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(MakeOperator().Get()), HevKrRefPtr<HevKrFeatureInfo>(),
                     HevKrWString(u"Copy 1"), HevKrWString(u"Copy"));
    HevKrCommandStarter::Instance().SetEditedDefinition(definition);
    HevKrRefPtr<RynBlendCmd> command = StartBlend(m_factory);
    ASSERT_TRUE(command);
    ASSERT_NE(dynamic_cast<RynBlendOperator*>(command->GetBuildOperator()), nullptr);
    // The stored operator stays with its definition, and the command works on one of its own. Edit
    // mode and title still follow the definition, which is why the title below reads "Copy 1" and
    // not "Blend".
    EXPECT_NE(command->GetBuildOperator(), definition->GetOperator().Get());
    EXPECT_TRUE(command->IsEditMode());
    EXPECT_EQ(BlendCmdTestU(command->GetTitle()), u"Orvane Copy 1");
}

TEST_F(BlendCommandTest, WithoutAFactoryTheCommandRunsOnTheHeadlessWindow) {
    // A null factory is a supported input: command and dialog are made as usual, and only the
    // window behind the presenter differs.
    HevKrRefPtr<RynBlendCmd> command = StartBlend(nullptr);
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynBlendDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->HasQtDialog());
    ASSERT_NE(dialog->GetPresenter(), nullptr);
    EXPECT_NE(dynamic_cast<HevKrUiDlgHeadless*>(dialog->GetPresenter()->GetInterface()), nullptr);
    // The tools are there without the Qt dialog.
    EXPECT_NE(dialog->FindTool("TensionToolA1"), nullptr);
    // The headless window takes its button presses as macro lines. Cancel ends the command at
    // once; the check that follows finds it gone without any idle run in between.
    EXPECT_TRUE(zh::RunMacro("dialog Cancel\n", "blend"));
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Blend")));
}

// ---------------------------------------------------------------- cells

TEST_F(BlendCommandTest, TheCellsHoldTheBuildersToolsBoundToTheirValues) {
    RynBlendDlg* dialog = StartBlendDialog();
    ASSERT_NE(dialog, nullptr);
    // Written from the builder's steps: cell, class, name, values bound.
    const struct {
        RynBlendCell cell;
        const char* cls;
        const char* name;
        // The names that must be bound, not a complete list: a tool that binds further values
        // still passes.
        std::vector<std::string> bound;
    } cells[] = {
        {RynBlendCell::TensionA1, "HevKrUI3DFlangeTool", "TensionToolA1",
         {"TensionSupportA1", "AngleA1", "TensionFactorA1", "TensionScaleA1", "Edge1Boundary"}},
        {RynBlendCell::TensionA2, "HevKrUI3DFlangeTool", "TensionToolA2",
         {"TensionSupportA2", "AngleA2", "TensionFactorA2", "TensionScaleA2", "Edge2Boundary"}},
        {RynBlendCell::TensionE1, "HevKrUI3DFlangeTool", "TensionToolE1",
         {"TensionSupportE1", "AngleE1", "TensionFactorE1", "TensionScaleE1", "Edge1Boundary2"}},
        {RynBlendCell::TensionE2, "HevKrUI3DFlangeTool", "TensionToolE2",
         {"TensionSupportE2", "AngleE2", "TensionFactorE2", "TensionScaleE2", "Edge2Boundary2"}},
        {RynBlendCell::CurvatureA1, "HevKrUI3DTensionTool", "CurvatureToolA1",
         {"CurvatureFactorA1", "CurvatureSupportA1"}},
        {RynBlendCell::CurvatureA2, "HevKrUI3DTensionTool", "CurvatureToolA2",
         {"CurvatureFactorA2", "CurvatureSupportA2"}},
        {RynBlendCell::CurvatureE1, "HevKrUI3DTensionTool", "CurvatureToolE1",
         {"CurvatureFactorE1", "CurvatureSupportE1"}},
        {RynBlendCell::CurvatureE2, "HevKrUI3DTensionTool", "CurvatureToolE2",
         {"CurvatureFactorE2", "CurvatureSupportE2"}},
        {RynBlendCell::Boundary1, "HevKrUI3DPlaneTool", "Boundary1Tool", {"Boundary1Plane"}},
        {RynBlendCell::Boundary2, "HevKrUI3DPlaneTool", "Boundary2Tool", {"Boundary2Plane"}},
        {RynBlendCell::Continuity1, "HevKrUI3DActionOptionTool", "ContinuityTool1",
         {"ContToolAction1", "Edge1Continuity", "ContToolSupport1"}},
        {RynBlendCell::Continuity2, "HevKrUI3DActionOptionTool", "ContinuityTool2",
         {"ContToolAction2", "Edge2Continuity", "ContToolSupport2"}},
        {RynBlendCell::SelectionEdge1, "HevKrUI3DSelectionTool", "SelectionEdge1", {"Edge1Input"}},
        {RynBlendCell::SelectionEdge2, "HevKrUI3DSelectionTool", "SelectionEdge2", {"Edge2Input"}},
        {RynBlendCell::SelectSupport1, "HevKrUI3DSelectionTool", "SelectSupport1", {"Support1Input"}},
        {RynBlendCell::SelectSupport2, "HevKrUI3DSelectionTool", "SelectSupport2", {"Support2Input"}},
        {RynBlendCell::Order, "HevKrUI3DOrderTool", "OrderTool", {"ApproxOrder", "OrderToolSupport"}},
        {RynBlendCell::Closing, "HevKrUI3DCouplingTool", "ClosingTool", {"ClosingSupport1", "ClosingSupport2"}},
        {RynBlendCell::SupportPoint1, "HevKrUI3DPosTool", "Support1Point", {"Support1Point"}},
        {RynBlendCell::SupportPoint2, "HevKrUI3DPosTool", "Support2Point", {"Support2Point"}},
    };
    int tools = 0;
    for (const auto& c : cells) {
        HevKrUIBase* element = dialog->GetCell(c.cell);
        ASSERT_NE(element, nullptr) << c.name;
        // Compares the exact class name from the type descriptor. A dynamic_cast would also accept
        // a derived class, which this check is meant to tell apart.
        EXPECT_EQ(std::string(element->GetTypeDescriptor()->name), c.cls) << c.name;
        EXPECT_EQ(element->GetName(), HevKrString(c.name));
        EXPECT_EQ(element->GetParent(), dialog->GetElements()) << c.name << ": the dialog is its parent";
        // Lookup by name has to give the same object as lookup by cell. If two tools shared a
        // name, at least one of them would fail here.
        EXPECT_EQ(dialog->FindTool(c.name), element) << c.name;
        std::set<std::string> bound;
        BlendCmdTestCollectBound(element, bound);
        for (const std::string& name : c.bound) {
            // The names are in a set, so the count is 0 or 1, and 1 simply means bound, however
            // many handles share the value.
            EXPECT_EQ(bound.count(name), 1u) << c.name << " binds " << name;
        }
        ++tools;
    }
    // The two cells that stay empty.
    EXPECT_EQ(dialog->GetCell(RynBlendCell::Unused1), nullptr);
    EXPECT_EQ(dialog->GetCell(RynBlendCell::Unused2), nullptr);

    // The coupling array and its template: the template has no parent, is
    // hidden and binds the element values of "CouplingParArray".
    auto* array = dynamic_cast<HevKrUIArray*>(dialog->GetCell(RynBlendCell::CouplingArray));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetParent(), dialog->GetElements());
    auto* coupling = dynamic_cast<HevKrUI3DCouplingTool*>(dialog->GetCouplingTemplate());
    ASSERT_NE(coupling, nullptr);
    EXPECT_EQ(coupling->GetName(), HevKrString("CouplingTool"));
    // The array holds the template as its prototype. The checks around this one show that the
    // template itself stays out of the dialog's element tree and out of sight.
    EXPECT_EQ(array->GetPrototype(), coupling);
    EXPECT_EQ(coupling->GetParent(), nullptr);
    EXPECT_FALSE(coupling->IsVisible());
    std::set<std::string> couplingBound;
    BlendCmdTestCollectBound(coupling, couplingBound);
    for (const char* name : {"CouplingSupport1", "CouplingSupport2", "CouplingAction"}) {
        EXPECT_EQ(couplingBound.count(name), 1u) << "the coupling template binds " << name;
    }
    EXPECT_NE(array->GetArrayParameter(), nullptr) << "the array found \"CouplingParArray\" in the group";
    // The template carries two menus, one for each end of a coupling; true selects the first and
    // false the second.
    EXPECT_EQ(coupling->GetFirstMenu(), dialog->GetCouplingMenu(true));
    EXPECT_EQ(coupling->GetSecondMenu(), dialog->GetCouplingMenu(false));
    ++tools;
    // Twenty-one tools: the twenty in cells and the coupling template.
    EXPECT_EQ(tools, 21);

    // The closing tool starts hidden.
    EXPECT_FALSE(dialog->GetCell(RynBlendCell::Closing)->IsVisible());
}

TEST_F(BlendCommandTest, TheToolsCarryTheirLabelsSizesAndMenus) {
    RynBlendDlg* dialog = StartBlendDialog();
    ASSERT_NE(dialog, nullptr);
    // The three arrays run in parallel. Index 2, for example, stands for TensionToolE1,
    // TensionScaleE1, Edge1Boundary2 and RynBlendEnd::E1. The boundary names are written out
    // because they count by edge and do not contain the end's name.
    const char* boundaries[4] = {"Edge1Boundary", "Edge2Boundary", "Edge1Boundary2", "Edge2Boundary2"};
    const char* ends[4] = {"A1", "A2", "E1", "E2"};
    const RynBlendEnd endIds[4] = {RynBlendEnd::A1, RynBlendEnd::A2, RynBlendEnd::E1, RynBlendEnd::E2};
    for (int end = 0; end < 4; ++end) {
        auto* tool = dynamic_cast<HevKrUI3DFlangeTool*>(dialog->FindTool(std::string("TensionTool") + ends[end]));
        ASSERT_NE(tool, nullptr) << ends[end];
        EXPECT_DOUBLE_EQ(tool->GetSize(), 15.0);
        EXPECT_TRUE(tool->AreFrameHandlesShown());
        EXPECT_EQ(BlendCmdTestNarrow(tool->GetScaleName()), std::string("TensionScale") + ends[end]);
        EXPECT_EQ(BlendCmdTestNarrow(tool->GetOptionName()), boundaries[end]);
        EXPECT_EQ(tool->GetOptionTable(), HevKrString("ZorBlendDlgWnd"));
        std::vector<std::string> texts;
        for (const HevKrString& text : tool->GetOptionTexts()) {
            texts.push_back(text.GetData());
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"TensionTool.Point", "TensionTool.Tangent", "TensionTool.Curvature"}));
        // Texts and values pair up by position: Point is 0, Tangent 1, Curvature 2. These are the
        // same numbers the boundary menu writes, so tool and menu agree on the meaning of one
        // value.
        EXPECT_EQ(tool->GetOptionValues(), (std::vector<int>{0, 1, 2}));
        EXPECT_TRUE(tool->HasContextMenu());
        EXPECT_EQ(dialog->GetBoundaryMenu(endIds[end])->GetParent(), tool) << "the tool holds its side's menu";
    }
    // Sides count from 1, both in the tool names and in GetContinuityMenu.
    for (int side = 1; side <= 2; ++side) {
        auto* tool = dynamic_cast<HevKrUI3DActionOptionTool*>(dialog->FindTool("ContinuityTool" + std::to_string(side)));
        ASSERT_NE(tool, nullptr);
        std::vector<std::string> texts;
        for (const HevKrString& text : tool->GetOptionTexts()) {
            texts.push_back(text.GetData());
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"ContinuityTool.Continuity.Point", "ContinuityTool.Continuity.Tangent",
                                                   "ContinuityTool.Continuity.Curvature", "ContinuityTool.Continuity.G3"}));
        // The continuity has a fourth step, G3 with the value 3, which the boundary options of the
        // tension tools lack.
        EXPECT_EQ(tool->GetOptionValues(), (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(dialog->GetContinuityMenu(side)->GetParent(), tool);
    }
    auto* order = dynamic_cast<HevKrUI3DOrderTool*>(dialog->FindTool("OrderTool"));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(dialog->GetOrderMenu()->GetParent(), order);
}

// ---------------------------------------------------------------- menus

// A menu as its items stand: kind and text key, a "|" after an item
// followed by a separator.
std::vector<std::string> BlendCmdTestListing(HevKrUIContextMenu* menu) {
    std::vector<std::string> listing;
    // A missing menu yields an empty listing, which then fails against the expected entries and
    // shows the difference without a crash.
    if (menu == nullptr || menu->GetImplementation() == nullptr) {
        return listing;
    }
    for (const HevKrUIContextMenuImpl::Item& item : menu->GetImplementation()->GetItems()) {
        // An entry reads like "40 BlendTensionContext.ContEdgeCombo.Curvature |", so one
        // comparison covers kind, key, order and the place of the separators.
        listing.push_back(std::to_string(item.kind) + " " + item.key.GetData() + (item.separatorAfter ? " |" : ""));
    }
    return listing;
}

// The parameters of a menu's entries in order; a radio group's once.
std::vector<std::string> BlendCmdTestMenuParameters(HevKrUIContextMenu* menu) {
    std::vector<std::string> names;
    // The null test sits in the loop condition, so a null menu gives an empty list. All frames are
    // walked in order, and their entries end up in one flat list.
    for (int f = 0; menu != nullptr && f < menu->GetFrameCount(); ++f) {
        for (const auto& entry : menu->GetFrame(f)->GetEntries()) {
            // Separators are entries of their own at this level, while in the built items they are
            // a flag on the item before. A radio group is one entry here but several items there:
            // a boundary menu has 8 items and 6 parameters, as its three radio items share one.
            if (!entry->separator) {
                names.push_back(BlendCmdTestNarrow(entry->parameterName));
            }
        }
    }
    return names;
}

TEST_F(BlendCommandTest, TheNineMenusHoldTheirEntries) {
    RynBlendDlg* dialog = StartBlendDialog();
    ASSERT_NE(dialog, nullptr);
    // Four boundary menus, two for the continuity sides, two for the ends of a coupling and one
    // for the order make nine.
    ASSERT_EQ(dialog->GetMenus().size(), 9u);
    // Radio 40, command 41, toggle 43.
    const std::vector<std::string> boundaryItems = {
        "40 BlendTensionContext.ContEdgeCombo.Point",   "40 BlendTensionContext.ContEdgeCombo.Tangent",
        "40 BlendTensionContext.ContEdgeCombo.Curvature |", "41 BlendTensionContext.Both",
        "41 BlendTensionContext.All |",                 "41 BlendTensionContext.AlignPosition",
        "41 BlendTensionContext.OrthogonalPosition",    "41 BlendTensionContext.TangentPosition"};
    const struct {
        RynBlendEnd end;
        std::vector<std::string> parameters;
    } boundaries[] = {
        {RynBlendEnd::A1,
         {"Edge1Boundary", "BoundaryLinkFromA1ToA2", "BoundaryLinkFromA1ToAll", "BlendAlignPositionA1",
          "BlendOrthogonalPositionA1", "BlendTangentPositionA1"}},
        {RynBlendEnd::A2,
         {"Edge2Boundary", "BoundaryLinkFromA2ToA1", "BoundaryLinkFromA2ToAll", "BlendAlignPositionA2",
          "BlendOrthogonalPositionA2", "BlendTangentPositionA2"}},
        {RynBlendEnd::E1,
         {"Edge1Boundary2", "BoundaryLinkFromE1ToE2", "BoundaryLinkFromE1ToAll", "BlendAlignPositionE1",
          "BlendOrthogonalPositionE1", "BlendTangentPositionE1"}},
        {RynBlendEnd::E2,
         {"Edge2Boundary2", "BoundaryLinkFromE2ToE1", "BoundaryLinkFromE2ToAll", "BlendAlignPositionE2",
          "BlendOrthogonalPositionE2", "BlendTangentPositionE2"}},
    };
    for (const auto& b : boundaries) {
        HevKrUIContextMenu* menu = dialog->GetBoundaryMenu(b.end);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetName(), HevKrString("BlendTensionContext"));
        // The four corners show identical items; only the parameters behind them differ. The
        // "Both" entry links to the same end of the other edge, so A1 goes with A2 and E1 with E2,
        // in either direction.
        EXPECT_EQ(BlendCmdTestListing(menu), boundaryItems);
        EXPECT_EQ(BlendCmdTestMenuParameters(menu), b.parameters);
    }
    const std::vector<std::string> continuityItems = {
        "40 ContinuityToolContext.Continuity.Point",     "40 ContinuityToolContext.Continuity.Tangent",
        "40 ContinuityToolContext.Continuity.Curvature", "40 ContinuityToolContext.Continuity.G3 |",
        "40 ContinuityToolContext.Align.Direct",         "40 ContinuityToolContext.Align.Orthogonal",
        "40 ContinuityToolContext.Align.CrossTangent",   "40 ContinuityToolContext.Align.CrossTangent2 |",
        "40 ContinuityToolContext.Tension.Project",      "40 ContinuityToolContext.Tension.LessInflect4",
        "40 ContinuityToolContext.Tension.Full |",       "43 ContinuityToolContext.Invert",
        "43 ContinuityToolContext.EdgeInvert"};
    for (int side = 1; side <= 2; ++side) {
        HevKrUIContextMenu* menu = dialog->GetContinuityMenu(side);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetName(), HevKrString("ContinuityToolContext"));
        EXPECT_EQ(BlendCmdTestListing(menu), continuityItems);
        const std::string n = std::to_string(side);
        // TensionMode and EdgeInvert carry no side number: both menus write the same value. The 13
        // items come down to 5 parameters, since the first 11 are three radio groups of 4, 4 and
        // 3.
        EXPECT_EQ(BlendCmdTestMenuParameters(menu),
                  (std::vector<std::string>{"Edge" + n + "Continuity", "BlendMode" + n, "TensionMode", "Invert" + n,
                                            "EdgeInvert"}));
    }
    for (int first = 1; first >= 0; --first) {
        HevKrUIContextMenu* menu = dialog->GetCouplingMenu(first == 1);
        ASSERT_NE(menu, nullptr);
        const std::string name = first == 1 ? "CouplingFirstContextMenu" : "CouplingSecondContextMenu";
        EXPECT_EQ(menu->GetName(), HevKrString(name.c_str()));
        // The keys are compared letter by letter, so "InsertBefor" has to stay spelled as it is
        // here, in the parameter name and in the message tables alike.
        EXPECT_EQ(BlendCmdTestListing(menu),
                  (std::vector<std::string>{"41 " + name + ".InsertBefor", "41 " + name + ".InsertAfter |",
                                            "41 " + name + ".Delete", "41 " + name + ".DeleteAll |",
                                            "41 " + name + ".AlignPosition", "41 " + name + ".OrthogonalPosition",
                                            "41 " + name + ".TangentPosition"}));
        const std::string n = first == 1 ? "1" : "2";
        // Inserting and deleting use the same four parameters from both menus; only the three
        // position entries are separate for each end and carry its number.
        EXPECT_EQ(BlendCmdTestMenuParameters(menu),
                  (std::vector<std::string>{"CouplingToolInsertBefor", "CouplingToolInsertAfter", "CouplingToolDelete",
                                            "CouplingToolDeleteAll", "CouplingToolAlign" + n,
                                            "CouplingToolOrthogonal" + n, "CouplingToolTangent" + n}));
    }
    HevKrUIContextMenu* order = dialog->GetOrderMenu();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetName(), HevKrString("BlendTabs.Extended.Parametrization"));
    const std::string p = "40 BlendTabs.Extended.Parametrization.OrderDefModeCombo.";
    EXPECT_EQ(BlendCmdTestListing(order), (std::vector<std::string>{p + "Fix", p + "Surface1", p + "Surface2",
                                                                    p + "Maximum", p + "Minimum"}));
    EXPECT_EQ(BlendCmdTestMenuParameters(order), (std::vector<std::string>{"OrderDefMode"}));
}

TEST_F(BlendCommandTest, ChoosingABoundaryEntryWritesItsCornersBoundary) {
    RynBlendDlg* dialog = StartBlendDialog();
    ASSERT_NE(dialog, nullptr);
    HevKrParUI* group = dialog->GetGroup();
    // Choice, corner menu, the value it leaves in that corner's boundary.
    const struct {
        // A1 is set to Tangent before Point, so the 0 expected for Point follows a 1 and must have
        // been written by the choice. E2 moves from 0 to 2 in the same way.
        RynBlendEnd end;
        const char16_t* boundary;
        const char* choice;
        int expected;
    } cases[] = {
        {RynBlendEnd::A1, u"Edge1Boundary", "Tangent", 1},   {RynBlendEnd::A1, u"Edge1Boundary", "Point", 0},
        {RynBlendEnd::A2, u"Edge2Boundary", "Curvature", 2}, {RynBlendEnd::E1, u"Edge1Boundary2", "Tangent", 1},
        {RynBlendEnd::E2, u"Edge2Boundary2", "Point", 0},    {RynBlendEnd::E2, u"Edge2Boundary2", "Curvature", 2},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(BlendCmdTestChoose(dialog->GetBoundaryMenu(c.end),
                                       std::string("BlendTensionContext.ContEdgeCombo.") + c.choice))
            << c.choice;
        // Read back from the group and not from the menu, which shows that the choice reached the
        // value the operator's list holds under that name.
        EXPECT_EQ(group->GetInt(HevKrWString(c.boundary)), c.expected) << c.choice;
    }
}

TEST_F(BlendCommandTest, FullOnEitherSideSetsTheSharedTensionMode) {
    RynBlendDlg* dialog = StartBlendDialog();
    ASSERT_NE(dialog, nullptr);
    HevKrParUI* group = dialog->GetGroup();
    for (int side = 1; side <= 2; ++side) {
        // Project comes first to move the shared value away from Full. In the second pass this
        // resets the 2 left by side 1, so the 2 found afterwards can only come from the menu of
        // side 2.
        ASSERT_TRUE(BlendCmdTestChoose(dialog->GetContinuityMenu(side), "ContinuityToolContext.Tension.Project"));
        EXPECT_EQ(group->GetInt(HevKrWString(u"TensionMode")), 0) << side;
        ASSERT_TRUE(BlendCmdTestChoose(dialog->GetContinuityMenu(side), "ContinuityToolContext.Tension.Full"));
        EXPECT_EQ(group->GetInt(HevKrWString(u"TensionMode")), 2) << side;
    }
    // With individual continuities each side's continuity is its own (without
    // them the controller lets the two follow each other).
    group->SetBool(HevKrWString(u"IndividualContinuities"), true);
    ASSERT_TRUE(BlendCmdTestChoose(dialog->GetContinuityMenu(2), "ContinuityToolContext.Continuity.G3"));
    EXPECT_EQ(group->GetInt(HevKrWString(u"Edge2Continuity")), 3);
    // Side 2 already stands at 3 when side 1 is set to 0. Reading both afterwards shows that
    // neither followed the other.
    ASSERT_TRUE(BlendCmdTestChoose(dialog->GetContinuityMenu(1), "ContinuityToolContext.Continuity.Point"));
    EXPECT_EQ(group->GetInt(HevKrWString(u"Edge1Continuity")), 0);
    EXPECT_EQ(group->GetInt(HevKrWString(u"Edge2Continuity")), 3);
}

TEST_F(BlendCommandTest, MinimumSetsOrderModeMinusOneAndTheOrderToolOffersThreeToSixteen) {
    RynBlendDlg* dialog = StartBlendDialog();
    ASSERT_NE(dialog, nullptr);
    HevKrParUI* group = dialog->GetGroup();
    const struct {
        const char* choice;
        // The value is not simply the item's position. Fix, Surface2 and Maximum give 0, 2 and 3
        // as their places suggest, but Minimum, the fifth item, gives -1.
        int expected;
    } cases[] = {{"Maximum", 3}, {"Minimum", -1}, {"Surface2", 2}, {"Fix", 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(BlendCmdTestChoose(dialog->GetOrderMenu(),
                                       std::string("BlendTabs.Extended.Parametrization.OrderDefModeCombo.") + c.choice));
        EXPECT_EQ(group->GetInt(HevKrWString(u"OrderDefMode")), c.expected) << c.choice;
    }
    auto* order = dynamic_cast<HevKrUI3DOrderTool*>(dialog->FindTool("OrderTool"));
    ASSERT_NE(order, nullptr);
    // First order and option count together fix the range: 14 options from 3 on end at 3 + 14 - 1
    // = 16.
    EXPECT_EQ(order->GetFirstOrder(), 3);
    ASSERT_NE(order->GetOptionHandle(), nullptr);
    // 3, 4, ..., 16.
    EXPECT_EQ(order->GetOptionHandle()->GetOptionCount(), 14);
}

// ---------------------------------------------------------------- radial menu

TEST_F(BlendCommandTest, TheDialogRadialMenuSetsTheFirstSidesContinuity) {
    RynBlendDlg* dialog = StartBlendDialog();
    ASSERT_NE(dialog, nullptr);
    HevKrRadialMenuStarter& starter = HevKrRadialMenuStarter::Instance();
    // The starter remembers which dialog its menu belongs to. The test on the menu's life relies
    // on this entry being cleared again.
    EXPECT_EQ(starter.GetMenuDialog(), dialog);
    ASSERT_NE(starter.GetDialogMenu(), nullptr);
    // The menu the dialog built: one ring of four, the repeat in the centre.
    std::shared_ptr<BlendCmdTestMenuLog> built;
    // The factory may have made further menus that hold no ring, so the dialog's menu is picked
    // out by its content and not by its place in the vector.
    for (const auto& log : m_menus) {
        if (!log->rings.empty()) {
            EXPECT_FALSE(built) << "one menu only";
            built = log;
        }
    }
    ASSERT_TRUE(built);
    EXPECT_FALSE(built->deleted);
    EXPECT_EQ(built->centre, "zorCmd/repeatLastCommand");
    ASSERT_EQ(built->rings.size(), 1u);
    ASSERT_EQ(built->rings[0].size(), 4u);
    std::vector<std::string> captions;
    for (const auto& item : built->rings[0]) {
        ASSERT_TRUE(item);
        captions.push_back(item->GetCaption());
    }
    // Place in the ring, number in the caption and value written all agree: the third entry is
    // "Continuity 2" and sets 2. The picks below count on that.
    EXPECT_EQ(captions, (std::vector<std::string>{"Continuity 0", "Continuity 1", "Continuity 2", "Continuity 3"}));

    HevKrParUI* group = dialog->GetGroup();
    HevKrRefPtr<HevKrParBase> continuity = group->FindParameter(HevKrWString(u"Edge1Continuity"), -1);
    ASSERT_TRUE(continuity);
    // Both listeners are attached before the first pick and held by reference for the rest of the
    // test, so no notification is missed.
    auto modifications = HevKrMakeRef<BlendCmdTestModifyCounter>();
    modifications->Listen(continuity.Get());
    auto dependants = HevKrMakeRef<BlendCmdTestDependencyListener>();
    dependants->Listen(group);
    const struct {
        int item;
        // No two picks in a row ask for the same value, so each one after the first is a real
        // change. Going 2, 0, 3, 1 also keeps the ring's order from passing as the cause.
        int expected;
    } picks[] = {{2, 2}, {0, 0}, {3, 3}, {1, 1}};
    for (const auto& pick : picks) {
        // Reset before each pick, so that the counts below belong to that pick alone.
        modifications->count = 0;
        dependants->count = 0;
        EXPECT_TRUE(built->rings[0][static_cast<size_t>(pick.item)]->Execute());
        EXPECT_EQ(group->GetInt(HevKrWString(u"Edge1Continuity")), pick.expected);
        // The value must be published exactly once, whereas the update of dependants may run more
        // than once, so that check only asks for at least one.
        EXPECT_EQ(modifications->count, 1) << "published once";
        EXPECT_GE(dependants->count, 1) << "its dependants were updated";
    }
    // The second side stays as it was.
    EXPECT_NE(dialog->GetGroup()->FindParameter(HevKrWString(u"Edge2Continuity"), -1), nullptr);
}

TEST_F(BlendCommandTest, TheDialogMenuGoesWithItsDialogAndItsEntriesThenDoNothing) {
    RynBlendDlg* dialog = StartBlendDialog();
    ASSERT_NE(dialog, nullptr);
    HevKrRadialMenuStarter& starter = HevKrRadialMenuStarter::Instance();
    ASSERT_NE(starter.GetDialogMenu(), nullptr);
    std::shared_ptr<BlendCmdTestMenuLog> built;
    for (const auto& log : m_menus) {
        if (!log->rings.empty()) {
            built = log;
        }
    }
    ASSERT_TRUE(built);
    ASSERT_EQ(built->rings.size(), 1u);
    // An entry kept beyond the dialog's life.
    const HevKrRefPtr<HevKrUiCommand> kept = built->rings[0][2];
    // Drops the log's references to the ring's commands, so that the one kept above is the only
    // one this test still holds.
    built->rings.clear();
    // The order counts: the command is ended, idle work is run, and only then is the test's own
    // reference released. While m_command still held the command, its dialog could live on and the
    // checks below would say nothing.
    HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Blend"), true);
    zh::App::RunIdle();
    m_command.Reset();
    EXPECT_EQ(starter.GetDialogMenu(), nullptr) << "dropped with its dialog";
    EXPECT_EQ(starter.GetMenuDialog(), nullptr);
    // Read from the log, which outlives the menu. It shows that the menu was really destroyed and
    // not merely forgotten by the starter.
    EXPECT_TRUE(built->deleted);
    ASSERT_TRUE(kept);
    // An entry may outlive the value it sets. Execute then has to report false and write nothing.
    EXPECT_FALSE(kept->Execute()) << "its value went with the dialog";
}

// ---------------------------------------------------------------- texts

// Every text key the dialog's menus and 3D tools show, with its table.
std::vector<std::pair<std::string, std::string>> BlendCmdTestShownKeys(RynBlendDlg& dialog) {
    // Pairs of table and key, in which repeats are kept: the four boundary menus, for example, add
    // the same eight keys each. The dialog must be fully built, with all its menus and tools in
    // place.
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& menu : dialog.GetMenus()) {
        for (const HevKrUIContextMenuImpl::Item& item : menu->GetImplementation()->GetItems()) {
            keys.emplace_back(item.messageTable.GetData(), item.key.GetData());
        }
    }
    for (const char* end : {"A1", "A2", "E1", "E2"}) {
        auto* tool = dynamic_cast<HevKrUI3DFlangeTool*>(dialog.FindTool(std::string("TensionTool") + end));
        for (const HevKrString& text : tool->GetOptionTexts()) {
            keys.emplace_back(tool->GetOptionTable().GetData(), text.GetData());
        }
    }
    for (const char* side : {"1", "2"}) {
        auto* tool = dynamic_cast<HevKrUI3DActionOptionTool*>(dialog.FindTool(std::string("ContinuityTool") + side));
        for (const HevKrString& text : tool->GetOptionTexts()) {
            // Table and key are paired by hand here, as for the selection labels and the title
            // below, while the menu items and tension tools name their own table.
            keys.emplace_back("ZorBlendDlgWnd", text.GetData());
        }
    }
    for (const char* label : {"BlendTabs.Base.Edge1.SelectEdge", "BlendTabs.Base.Edge2.SelectEdge",
                              "BlendTabs.Base.Edge1.SelectSupport", "BlendTabs.Base.Edge2.SelectSupport"}) {
        keys.emplace_back("ZorBlendDlgWnd", label);
    }
    keys.emplace_back("ZorBlendDlgWnd", "Command");
    return keys;
}

TEST_F(BlendCommandTest, EveryShownKeyHasATextInEnglishAndGerman) {
    RynBlendDlg* dialog = StartBlendDialog();
    ASSERT_NE(dialog, nullptr);
    // Collected once for both languages: keys do not depend on the language, only the texts found
    // for them do.
    const auto keys = BlendCmdTestShownKeys(*dialog);
    // Guards against a nearly empty collection, with which the loops below would pass without
    // checking much. The menus alone give 4 x 8 + 2 x 13 + 2 x 7 + 5 = 77 keys, and tools, labels
    // and title add 25 more.
    ASSERT_GT(keys.size(), 60u);
    for (const char* language : {"english", "german"}) {
        // Switches the folder under the running dialog. The lookups below then read the texts of
        // this language.
        SetNlsFolder(BlendCmdTestMessages(language));
        for (const auto& key : keys) {
            EXPECT_EQ(key.first, "ZorBlendDlgWnd") << key.second;
            HevKrWString text;
            EXPECT_TRUE(GetNlsText(key.first.c_str(), key.second.c_str(), text) && text.GetLength() > 0)
                << language << ": " << key.second;
        }
    }
    // Back to English, the language the dialog was started with, before TearDown ends the command.
    SetNlsFolder(BlendCmdTestMessages("english"));
}

}  // namespace
