// The dialog model under a real command, driven by macro files: the host
// command starts the tool, "dialog" items press the presenter's buttons, and
// the command hears the actions only after the controller has handled them.
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "framework/HevKrEventHubs.h"
#include "framework/HevKrEventsModel.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/handles/HevKrUI3DSelectionHandle.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"

#include <algorithm>
#include <functional>
#include <map>

namespace CommandTest {
namespace {

// A tool whose dialog is built as a dialog definition builds it.
class DialogStubCommand : public HevKrCommand {
    HEVKR_DECLARE_CLASS(DialogStubCommand, HevKrCommand)
    explicit DialogStubCommand(const HevKrRefPtr<FeatureTreeTest::CopyOperator>& op)
        : HevKrCommand(HevKrWString(u"DlgStub")) {
        SetBuildOperator(op);
        ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
        dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorDlgStub"), HevKrWString(u"Stub"), false);
        control = HevKrMakeRef<DialogTest::TestControl>(op->GetParameterList());
        dialog->SetController(control);
        dialog->SetParameterGroup(control->GetParameterList());
        presenter = HevKrMakeRef<HevKrUiDlgBase>(dialog->GetElements());
        window = HevKrUiDlgHeadless::Install(*presenter);
        dialog->SetPresenter(presenter);
        dialog->LoadSettings();
        DialogCell() = dialog;
        Connect();
        dialog->FinishSetup();
    }
    void OnDialogOK(HevKrUIActionEvent& event, HevKrEventSender& sender, int code) override {
        okBuildKinds.push_back(event.actionKind);
        okFirstFlags.push_back(event.buildFlag);
        HevKrCommand::OnDialogOK(event, sender, code);
    }
    void OnDialogApply(HevKrUIActionEvent& event, HevKrEventSender& sender, int code) override {
        applySecondFlags.push_back(event.implicitAction);
        HevKrCommand::OnDialogApply(event, sender, code);
    }
    void End(bool cancelled) override {
        endFlags.push_back(cancelled);
        HevKrCommand::End(cancelled);
    }

    HevKrRefPtr<HevKrUIDialogModel> dialog;
    HevKrRefPtr<DialogTest::TestControl> control;
    HevKrRefPtr<HevKrUiDlgBase> presenter;
    HevKrUiDlgHeadless* window = nullptr;
    std::vector<int> okBuildKinds;
    std::vector<bool> okFirstFlags;
    std::vector<bool> applySecondFlags;
    std::vector<bool> endFlags;
};

class ZorDlgStubCommand : public CRhinoCommand {
public:
    explicit ZorDlgStubCommand(std::function<HevKrRefPtr<HevKrCommand>()> make)
        : CRhinoCommand(ON_wString(u"ZorDlgStub"), ON_UUID{0x5a0b5a0c, 0x3, 0x4, {8, 7, 6, 5, 4, 3, 2, 1}}),
          m_make(std::move(make)) {}
    result RunCommand(const CRhinoCommandContext&) override {
        return HevKrCommandStarter::Instance().Start(std::make_unique<StubCreator>(u"DlgStub", m_make)) ? success
                                                                                                      : nothing;
    }

private:
    std::function<HevKrRefPtr<HevKrCommand>()> m_make;
};

class DialogCommandTest : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        m_host = std::make_unique<ZorDlgStubCommand>([this] {
            m_command = HevKrMakeRef<DialogStubCommand>(m_nextOperator ? m_nextOperator : MakeOperator());
            m_nextOperator.Reset();
            return HevKrRefPtr<HevKrCommand>(m_command);
        });
        ASSERT_TRUE(m_host->IsInCommandTable());
    }
    void TearDown() override {
        CommandFixture::TearDown();
        m_command.Reset();
        m_host.reset();
    }
    static bool RunMacro(const std::string& macro) { return zh::RunMacro(macro, "dialog-command"); }
    size_t Transactions() const { return m_command->GetModelAccess()->GetTransactions().size(); }

    std::unique_ptr<ZorDlgStubCommand> m_host;
    HevKrRefPtr<DialogStubCommand> m_command;
    // The operator the next start takes instead of a plain stub operator.
    HevKrRefPtr<StubOperator> m_nextOperator;
};

// An operator that names its input as a piece to replace but has no new
// geometry for it: at OK the representation has nothing to put in its place.
class EmptySplitOperator : public StubOperator {
    HEVKR_DECLARE_CLASS(EmptySplitOperator, StubOperator)
    void GetSupportInputs(InfoList& references1, TopObjectList& objects1, InfoList&, TopObjectList&) override {
        references1.assign(1, piece);
        objects1.assign(1, HevKrRefPtr<HevKrTopObject>());
    }
    HevKrRefPtr<HevKrFeatureInfo> piece;
};

// The state one host undo is compared on: every live object's curve
// length by id, and the feature count.
struct UndoState {
    std::map<std::string, double> lengths;
    int features = 0;
    bool operator==(const UndoState& other) const { return lengths == other.lengths && features == other.features; }
};

UndoState StateOf(const CRhinoDoc* doc) {
    UndoState state;
    for (const CRhinoObject* object : doc->ObjectTable()) {
        if (object == nullptr || object->IsDeleted()) {
            continue;
        }
        const auto* curve = ON_Curve::Cast(object->Geometry());
        double length = -1;
        if (curve != nullptr) {
            curve->GetLength(&length);
        }
        const ON_UUID& id = object->ModelObjectId();
        state.lengths[std::string(reinterpret_cast<const char*>(&id), sizeof id)] = length;
    }
    state.features = HevKrFeatureManager::Instance().GetFeatureCount();
    return state;
}

TEST_F(DialogCommandTest, StartShowsTheDialogAndInitialisesTheController) {
    ASSERT_TRUE(RunMacro("!_ZorDlgStub\n"));
    ASSERT_TRUE(m_command);
    EXPECT_TRUE(m_command->window->IsVisible());
    EXPECT_TRUE(m_command->control->IsInitialised());
    ASSERT_FALSE(m_command->control->calls.empty());
    EXPECT_EQ(m_command->control->calls.front().id, -1);
    EXPECT_EQ(m_command->control->GetCommandId(), m_command->GetId());
}

TEST_F(DialogCommandTest, ApplyBuildsOnceAfterTheController) {
    ASSERT_TRUE(RunMacro("!_ZorDlgStub\n"));
    ASSERT_TRUE(m_command);
    const size_t before = Transactions();
    m_command->control->calls.clear();
    ASSERT_TRUE(RunMacro("dialog Apply\n"));
    EXPECT_EQ(Transactions(), before + 1);
    ASSERT_EQ(m_command->control->calls.size(), 1u);
    EXPECT_EQ(m_command->control->calls[0].id, -2);
    EXPECT_EQ(m_command->applySecondFlags, std::vector<bool>{false});
    EXPECT_FALSE(m_command->control->GetParameterList()->needsApply);
}

TEST_F(DialogCommandTest, OkAfterApplyHasNothingLeftToBuild) {
    ASSERT_TRUE(RunMacro("!_ZorDlgStub\ndialog Apply\ndialog OK\n"));
    ASSERT_TRUE(m_command);
    EXPECT_EQ(m_command->okBuildKinds, std::vector<int>{0});
    EXPECT_EQ(m_command->endFlags, std::vector<bool>{false});
    // The dialog is closed with its command.
    EXPECT_TRUE(m_command->dialog->IsClosed());
    EXPECT_FALSE(m_command->window->IsVisible());
}

// OK after an Apply on a tool that modifies its inputs but has nothing to
// replace them with leaves no undo record open, and one host undo takes back
// the step the OK made, as it does for a tool that modifies nothing.
TEST_F(DialogCommandTest, OkWithNothingToSplitLeavesNoUndoRecordOpen) {
    for (const bool modifies : {false, true}) {
        SCOPED_TRACE(modifies ? "modifies its inputs" : "modifies nothing");
        auto op = HevKrMakeRef<EmptySplitOperator>();
        op->piece = HevKrFeatureInfo::FromObject(m_input);
        op->input->SetSingleFeatureInfo(op->piece.Get());
        auto modify = HevKrMakeRef<HevKrParValue>(HevKrWString(u"ModifyReferences"), HevKrParKindBool);
        modify->SetBool(modifies);
        op->GetParameterList()->AddParameter(modify);
        m_nextOperator = op;
        const UndoState before = StateOf(Doc());

        ASSERT_TRUE(RunMacro("!_ZorDlgStub\ndialog Apply\n"));
        ASSERT_TRUE(m_command);
        ASSERT_EQ(m_command->GetBuildOperator(), op.Get());
        ASSERT_TRUE(RunMacro("dialog OK\n"));
        EXPECT_EQ(m_command->okBuildKinds, std::vector<int>{0});
        EXPECT_EQ(m_command->endFlags, std::vector<bool>{false});
        EXPECT_FALSE(Doc()->UndoRecordingIsActive());
        EXPECT_EQ(HevKrPartDocumentImpl::OpenUndoRecordCount(), 0);
        const UndoState done = StateOf(Doc());
        EXPECT_EQ(done.features, 1);
        EXPECT_EQ(done.lengths.size(), before.lengths.size() + 1);

        ASSERT_TRUE(RunMacro("!_Undo\n"));
        EXPECT_TRUE(StateOf(Doc()) == before) << "one undo takes back the whole step";
        ASSERT_TRUE(RunMacro("!_Redo\n"));
        EXPECT_TRUE(StateOf(Doc()) == done);
        ASSERT_TRUE(RunMacro("!_Undo\n"));
        HevKrFeatureManager::Instance().RemoveAllFeatures(false);
        m_command.Reset();
    }
}

// A macro's "set" reaches the controller as a widget's edit, and only when
// it changes the value: given the value it holds, a widget reports nothing,
// so an OK after an Apply still has nothing left to build.
TEST_F(DialogCommandTest, ASetThatChangesNothingLeavesOkNothingToBuild) {
    struct Case {
        double offset;  // from the value the dialog shows
        int okBuildKind;
        bool controllerHears;
    };
    const Case cases[] = {{0.0, 0, false}, {1.5, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        ASSERT_TRUE(RunMacro("!_ZorDlgStub\ndialog Apply\n"));
        ASSERT_TRUE(m_command);
        const double shown = m_command->control->GetParameterList()->GetDouble(HevKrWString(u"Radius"));
        m_command->control->calls.clear();
        ASSERT_TRUE(RunMacro("set Radius=" + std::to_string(shown + c.offset) + "\n"));
        EXPECT_EQ(!m_command->control->calls.empty(), c.controllerHears);
        EXPECT_EQ(m_command->window->GetRecord().back(), "set Radius");
        ASSERT_TRUE(RunMacro("dialog OK\n"));
        EXPECT_EQ(m_command->okBuildKinds, std::vector<int>{c.okBuildKind});
        EXPECT_EQ(m_command->endFlags, std::vector<bool>{false});
        ASSERT_TRUE(RunMacro("!_Undo\n"));
        HevKrFeatureManager::Instance().RemoveAllFeatures(false);
        m_command.Reset();
    }
}

TEST_F(DialogCommandTest, OkWithUnappliedChangesKeepsItsBuildKind) {
    ASSERT_TRUE(RunMacro("!_ZorDlgStub\n"));
    ASSERT_TRUE(m_command);
    m_command->control->GetParameterList()->needsApply = true;
    ASSERT_TRUE(RunMacro("dialog OK\n"));
    EXPECT_EQ(m_command->okBuildKinds, std::vector<int>{2});
    EXPECT_EQ(m_command->okFirstFlags, std::vector<bool>{true});
    EXPECT_EQ(m_command->endFlags, std::vector<bool>{false});
}

TEST_F(DialogCommandTest, CancelEndsTheCommandAndClosesTheDialog) {
    ASSERT_TRUE(RunMacro("!_ZorDlgStub\ndialog Apply\ndialog Cancel\n"));
    ASSERT_TRUE(m_command);
    EXPECT_EQ(m_command->endFlags, std::vector<bool>{true});
    EXPECT_TRUE(m_command->dialog->IsClosed());
    EXPECT_EQ(m_command->dialog->GetController(), nullptr);
    // The closed dialog takes no more buttons while its command object is
    // still held: a later press finds no dialog and is logged.
    EXPECT_FALSE(RunMacro("dialog OK\n"));
    EXPECT_EQ(m_command->okBuildKinds.size(), 0u);
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

class CreateRequestRecorder : public HevKrEventSubscriber {
public:
    CreateRequestRecorder() {
        Subscribe(HevKrModelEventHandler::Instance(), HevKrCreateFeatCmdEvent(), &CreateRequestRecorder::OnRequest, 0);
    }
    ~CreateRequestRecorder() override { Unsubscribe(HevKrModelEventHandler::Instance()); }
    void OnRequest(HevKrCreateFeatCmdEvent& event, HevKrEventSender&, int) {
        names.push_back(event.text.ToStdString());
        flags.push_back(event.flag);
    }
    std::vector<std::string> names;
    std::vector<bool> flags;
};

TEST_F(DialogCommandTest, ElementsRequestOtherToolsThroughTheCommandStack) {
    ASSERT_TRUE(RunMacro("!_ZorDlgStub\n"));
    ASSERT_TRUE(m_command);
    HevKrCommandStack* stack = HevKrCommandStack::Instance();
    ASSERT_NE(stack, nullptr);
    // The running tool's own entry, which the requests mark.
    stack->StartCommand(HevKrString("ZorDlgStub"), HevKrCommandStack::StartNew, true);
    auto recorder = HevKrMakeRef<CreateRequestRecorder>();
    HevKrUIDialogRoot* root = m_command->dialog->GetElements();

    // Kinds 4 and 5 ask for a start in mode 5 and pass the result on.
    root->RequestAction(HevKrString("ZorBlend"), 4, nullptr);
    EXPECT_EQ(stack->GetRequestedMode(), 5);
    EXPECT_EQ(stack->GetPendingKind(), 4);
    EXPECT_TRUE(stack->GetPassResult(0));
    EXPECT_FALSE(stack->GetStarting());
    // Kind 3 without an object keeps the result.
    root->RequestAction(HevKrString("ZorBlend"), 3, nullptr);
    EXPECT_EQ(stack->GetPendingKind(), 3);
    EXPECT_FALSE(stack->GetPassResult(0));
    // Another kind pushes a start entry of mode 2 with that kind.
    const int top = stack->GetTop();
    root->RequestAction(HevKrString("ZorFillet"), 1, nullptr);
    EXPECT_EQ(stack->GetTop(), top + 1);
    EXPECT_EQ(stack->GetTopName(), HevKrString("ZorFillet"));
    EXPECT_EQ(stack->GetTopKind(), 1);
    EXPECT_EQ(stack->GetRequestedMode(), 2);
    EXPECT_EQ(recorder->names, (std::vector<std::string>{"ZorBlend", "ZorBlend", "ZorFillet"}));
    EXPECT_EQ(recorder->flags, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(stack->GetStarting());
    // The entry below the pushed one was told to take the result.
    EXPECT_TRUE(stack->GetPassResult(-1));
    stack->RequestClear();
    stack->EndCommand(true, false);
    EXPECT_TRUE(stack->GetEntries().empty() || stack->GetTop() < 0);
    stack->SetRequestedMode(0);
    stack->SetPendingKind(0);
}

TEST_F(DialogCommandTest, RequestsWithoutARunningCommandDoNothing) {
    HevKrCommandStack* stack = HevKrCommandStack::Instance();
    const int top = stack->GetTop();
    auto recorder = HevKrMakeRef<CreateRequestRecorder>();
    auto dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorLonely"), HevKrWString(u"Lonely"), false);
    dialog->GetElements()->RequestAction(HevKrString("ZorBlend"), 1, nullptr);
    EXPECT_EQ(stack->GetTop(), top);
    EXPECT_TRUE(recorder->names.empty());
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

TEST_F(DialogCommandTest, AnEditedDefinitionGivesItsOwnCreationMode) {
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(MakeOperator(), HevKrFeatureInfo::FromObject(m_input), HevKrWString(), HevKrWString(u"Copy"));
    HevKrParList* list = definition->GetParameterList();
    ASSERT_NE(list, nullptr);
    const bool hasMode = static_cast<bool>(list->GetValue(HevKrWString(u"CreateFeature")));
    if (hasMode) {
        list->SetInt(HevKrWString(u"CreateFeature"), 3);
    }
    HevKrCommandStarter::Instance().SetEditedDefinition(definition);
    auto op = MakeOperator();
    auto control = HevKrMakeRef<DialogTest::TestControl>(op->GetParameterList());
    // Whatever the global creation mode, the edited feature's own mode
    // (0 when its list has none).
    EXPECT_EQ(control->GetParameterList()->GetInt(HevKrWString(u"CreateFeature")), hasMode ? 3 : 0);
    HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
    control->ReleaseParameterList();
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

// A tool started on a selection whose result it must not take asks its
// dialog for an Apply: the set-up of the dialog then builds once.
TEST_F(DialogCommandTest, StartOnASelectionWithoutItsResultAppliesOnce) {
    for (const bool take : {true, false}) {
        SCOPED_TRACE(take);
        HevKrCommandStack* stack = HevKrCommandStack::Instance();
        stack->StartCommand(HevKrString("ZorDlgStub"), HevKrCommandStack::StartNew, true);
        stack->StartCommand(HevKrString("ZorDlgStub"), HevKrCommandStack::StartModeFour, true);
        stack->SetSelection(HevKrWString(u"Input"));
        stack->SetTopPassResult(take);
        ASSERT_TRUE(RunMacro("!_ZorDlgStub\n"));
        ASSERT_TRUE(m_command);
        ASSERT_NE(m_command->GetFeatureRep(), nullptr);
        EXPECT_EQ(static_cast<bool>(m_command->GetFeatureRep()->GetResultInfo()), !take);
        EXPECT_EQ(LiveObjectCount(Doc()), take ? 1 : 2);
        ASSERT_TRUE(RunMacro("dialog Cancel\n"));
        zh::App::RunIdle();
        stack->EndCommand(true, false);
        m_command.Reset();
    }
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

// A request of kind 0 settles the model before the other command starts: an
// open step is closed and kept; with none open the access starts afresh.
TEST_F(DialogCommandTest, KindZeroRequestSettlesTheOpenStep) {
    ASSERT_TRUE(RunMacro("!_ZorDlgStub\n"));
    ASSERT_TRUE(m_command);
    HevKrCommandStack* stack = HevKrCommandStack::Instance();
    stack->StartCommand(HevKrString("ZorDlgStub"), HevKrCommandStack::StartNew, true);
    HevKrModelAccess* access = m_command->GetModelAccess();
    ASSERT_NE(access, nullptr);
    ASSERT_TRUE(m_command->BeginCommandTransaction(HevKrWString(u"Step")));
    const size_t open = Transactions();
    ASSERT_TRUE(HevKrModelAccess::GetCurrentTransaction()->IsOpen());
    HevKrUIDialogRoot* root = m_command->dialog->GetElements();
    root->RequestAction(HevKrString("ZorFillet"), 0, nullptr);
    EXPECT_EQ(Transactions(), open);
    ASSERT_TRUE(HevKrModelAccess::GetCurrentTransaction());
    EXPECT_FALSE(HevKrModelAccess::GetCurrentTransaction()->IsOpen());
    EXPECT_EQ(stack->GetTopKind(), 0);
    EXPECT_EQ(stack->GetRequestedMode(), 2);
    // Nothing open now: the access starts afresh.
    root->RequestAction(HevKrString("ZorFillet"), 0, nullptr);
    EXPECT_TRUE(access->GetTransactions().empty());
    EXPECT_EQ(access->GetCurrentTan(), 0);
    // Another kind leaves the transactions alone.
    ASSERT_GT(access->BeginTransaction(m_command->GetId(), HevKrWString(u"Again"), false), 0);
    root->RequestAction(HevKrString("ZorFillet"), 1, nullptr);
    EXPECT_TRUE(HevKrModelAccess::GetCurrentTransaction()->IsOpen());
    access->EndTransaction(access->GetCurrentTan(), true);
    stack->RequestClear();
    while (stack->GetTop() >= 0) {
        stack->EndCommand(true, false);
    }
    stack->SetRequestedMode(0);
    stack->SetPendingKind(0);
}

// A dialog is never copied, nor is the root of its elements.
TEST_F(DialogCommandTest, DialogsAreNeverCloned) {
    ASSERT_TRUE(RunMacro("!_ZorDlgStub\n"));
    ASSERT_TRUE(m_command);
    HevKrRefPtr<HevKrUIBase> out = HevKrMakeRef<HevKrUIBase>(HevKrString("Filled"));
    m_command->dialog->Clone(out);
    EXPECT_FALSE(out);
    out = HevKrMakeRef<HevKrUIBase>(HevKrString("Filled"));
    m_command->dialog->GetElements()->Clone(out);
    EXPECT_FALSE(out);
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

// Names every edited feature's command "ZorLabelEdit": the UI command
// "zorCmd/edit/LabelEdit".
class LabelEditCreator : public FeatureTreeTest::TestCreator {
    HEVKR_DECLARE_CLASS_NAMED(LabelEditCreator, FeatureTreeTest::TestCreator, "LabelEditCreator")
    HevKrWString GetCommandName(const HevKrWString&) override { return HevKrWString(u"ZorLabelEdit"); }
};

// The UI command the starter runs for the edit: it does what the test
// puts in its cell.
class LabelEditUiCommand : public HevKrUiCommand {
    HEVKR_DECLARE_CLASS_NAMED(LabelEditUiCommand, HevKrUiCommand, "LabelEditUiCommand")
public:
    static std::function<void()>& Action() {
        static std::function<void()> action;
        return action;
    }
    bool DoExecute() override {
        ++runs;
        if (Action()) {
            Action()();
        }
        return true;
    }
    int runs = 0;
};

// Records the feature manager's edit requests. Subscribed after the
// command starter, it hears each request before the starter does.
class LabelEditRequests : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS_NAMED(LabelEditRequests, HevKrEventSubscriber, "LabelEditRequests")
public:
    void OnEdit(HevKrFeatureEditEvent& event, HevKrEventSender&, int) {
        definitions.push_back(event.definition);
        statuses.push_back(event.definition ? event.definition->GetStatus() : -1);
        if (order != nullptr) {
            order->push_back("edit request");
        }
    }
    std::vector<HevKrRefPtr<HevKrFeatureDefinition>> definitions;
    std::vector<int> statuses;
    std::vector<std::string>* order = nullptr;
};

// A click on a selection tool's label edits the feature behind the selected
// object: the feature manager's edit request, then the command starter,
// which ends the running tool and starts the feature's command in edit
// mode. With an empty selection the click does nothing.
TEST_F(DialogCommandTest, ASelectionLabelClickStartsTheEditOfTheSelectedObjectsFeature) {
    HevKrFeatureManager::Instance().SetFeatureCreator(HevKrMakeRef<LabelEditCreator>());
    // Registered once per process: the registry keeps the first command of
    // a path; the cell is emptied however the test leaves.
    static const HevKrRefPtr<LabelEditUiCommand> ui = [] {
        auto command = HevKrMakeRef<LabelEditUiCommand>();
        HevKrUiCommandList::GetInstance().AddCommand("zorCmd/edit/LabelEdit", command);
        return command;
    }();
    ui->runs = 0;
    HevKrRefPtr<StubCommand> edit;
    std::vector<std::string> order;
    LabelEditUiCommand::Action() = [&] {
        order.push_back("starter");
        edit = Start(u"LabelEdit");
        if (edit) {
            order.push_back(edit->IsEditMode() ? "edit mode" : "new");
        }
    };
    struct ClearLabelEditAction {
        ~ClearLabelEditAction() { LabelEditUiCommand::Action() = nullptr; }
    } clearAction;

    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(MakeOperator(), HevKrFeatureInfo::FromObject(m_input), HevKrWString(u"Copy.1"),
                     HevKrWString(u"Copy"));
    ASSERT_TRUE(HevKrFeatureManager::Instance().AddFeature(definition.Get()));
    auto requests = HevKrMakeRef<LabelEditRequests>();
    requests->order = &order;
    requests->Subscribe(&HevKrFeatureManager::Instance(), HevKrFeatureEditEvent(), &LabelEditRequests::OnEdit, 0);

    ASSERT_TRUE(RunMacro("!_ZorDlgStub\n"));
    ASSERT_TRUE(m_command);
    const HevKrRefPtr<DialogStubCommand> running = m_command;
    // The label's selection sits in a list of the dialog's element tree.
    auto group = HevKrMakeRef<HevKrParList>(HevKrWString(u"LabelGroup"));
    auto selection = HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(u"Surface1"), HevKrParKindFeatureInput, true);
    group->AddParameter(selection);
    auto holder = HevKrMakeRef<HevKrUIList>(HevKrString("LabelHolder"));
    running->dialog->GetElements()->AddChild(holder.Get());
    auto tool = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString("SelectSurface1"), HevKrWString(u"Surface1"));
    holder->AddChild(tool.Get());
    holder->Connect(group.Get());

    // Nothing selected: nothing asked, nothing started.
    tool->OnHandleClick(tool->GetSelectionHandle());
    EXPECT_TRUE(requests->definitions.empty());
    EXPECT_EQ(ui->runs, 0);
    EXPECT_TRUE(running->endFlags.empty());

    const HevKrRefPtr<HevKrFeatureInfo> object = HevKrFeatureInfo::FromObject(m_input);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(object.Get());
    ASSERT_TRUE(selection->AddBRepAccess(item.Get()));
    tool->OnHandleClick(tool->GetSelectionHandle());
    ASSERT_EQ(requests->definitions.size(), 1u);
    EXPECT_EQ(requests->definitions[0], definition);
    EXPECT_EQ(requests->statuses[0], 4);  // being edited when the request went out
    EXPECT_EQ(ui->runs, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"edit request", "starter", "edit mode"}));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->GetEditedDefinition(), definition);
    // The running tool ended, not cancelled.
    EXPECT_EQ(running->endFlags, std::vector<bool>{false});
    requests->Unsubscribe(&HevKrFeatureManager::Instance());
    holder->Disconnect();
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

// The implicit preview a dialog asks for when its dependencies update.
void RequestImplicitPreview(HevKrParUI& group) {
    group.RequestApply(HevKrWString(u"Apply"));
    group.UpdateDependencies(group.GetFirstId(), true);
}

// The largest distance between the curves at 101 parameters spread evenly
// over each one's own domain.
double LargestCurveGap(const ON_Curve& a, const ON_Curve& b) {
    double largest = 0.0;
    for (int i = 0; i <= 100; ++i) {
        const double s = i / 100.0;
        const ON_Interval da = a.Domain(), db = b.Domain();
        largest = std::max(largest, a.PointAt(da.ParameterAt(s)).DistanceTo(b.PointAt(db.ParameterAt(s))));
    }
    return largest;
}

// A preview asked for again while its inputs and parameters are as the last
// preview left them is not built again; a changed value, another input or an
// input object edited in the model is. After OK the feature's result is the
// geometry a fresh build of the inputs gives.
TEST_F(DialogCommandTest, AnImplicitPreviewBuildsAgainOnlyWhenItsInputsOrValuesChanged) {
    struct Case {
        const char* what;
        std::function<void(StubOperator& op, CRhinoObject*& input)> change;
        bool builds;
    };
    const Case cases[] = {
        {"nothing changed", [](StubOperator&, CRhinoObject*&) {}, false},
        {"a value changed", [](StubOperator& op, CRhinoObject*&) {
             op.GetParameterList()->SetDouble(HevKrWString(u"Offset"), 2.5);
         }, true},
        {"another input object", [this](StubOperator& op, CRhinoObject*& input) {
             input = AddLine(ON_3dPoint(0, 2, 0), ON_3dPoint(3, 2, 0));
             op.input->SetSingleFeatureInfo(HevKrFeatureInfo::FromObject(input).Get());
         }, true},
        {"the input object edited", [this](StubOperator&, CRhinoObject*& input) {
             const ON_LineCurve longer(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 1, 0));
             input = Doc()->ReplaceObject(CRhinoObjRef(input), longer);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto op = MakeOperator();
        m_nextOperator = op;
        ASSERT_TRUE(RunMacro("!_ZorDlgStub\n"));
        ASSERT_TRUE(m_command);
        HevKrParUI& group = *m_command->control->GetParameterList();
        RequestImplicitPreview(group);
        const int first = op->builds;
        ASSERT_GE(first, 1);
        // A second request at once finds the preview current.
        RequestImplicitPreview(group);
        EXPECT_EQ(op->builds, first);

        CRhinoObject* input = m_input;
        c.change(*op, input);
        ASSERT_NE(input, nullptr);
        // The host tells of its edits when idle.
        zh::App::RunIdle();
        RequestImplicitPreview(group);
        EXPECT_EQ(op->builds > first, c.builds);

        ASSERT_TRUE(RunMacro("dialog OK\n"));
        EXPECT_EQ(m_command->endFlags, std::vector<bool>{false});
        const auto& definitions = HevKrFeatureManager::Instance().GetDefinitions();
        ASSERT_EQ(definitions.size(), 1u);
        const HevKrRefPtr<HevKrFeatureInfo>& result = definitions.front()->GetResult();
        ASSERT_TRUE(result && result->GetObject() != nullptr);
        const ON_Curve* made = ON_Curve::Cast(result->GetObject()->Geometry());
        ASSERT_NE(made, nullptr);
        // The copy's fresh build is the shape of the object its input holds.
        const HevKrFeatureInfo* held = op->input->GetBRepAccess(0)->GetFeatureInfo();
        ASSERT_TRUE(held != nullptr && held->GetObject() != nullptr);
        const ON_Curve* source = ON_Curve::Cast(held->GetObject()->Geometry());
        ASSERT_NE(source, nullptr);
        EXPECT_LT(LargestCurveGap(*made, *source), 1e-9);

        ASSERT_TRUE(RunMacro("!_Undo\n"));
        HevKrFeatureManager::Instance().RemoveAllFeatures(false);
        m_command.Reset();
    }
}

}  // namespace
}  // namespace CommandTest
