// A command from start to end against the real model access and the stand-in
// document: activation, Apply, the preview task states, local undo and redo,
// OK, cancel, the postponed End, and a failing build.
#include "interaction/commands/HevKrQuickAnalysisControl.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "model/features/HevKrFeatureDefinition.h"

namespace CommandTest {
namespace {

class CommandFlowTest : public CommandFixture {};

// Counts the starter's CommandStoped and keeps the last name.
class StopCounter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS_NAMED(StopCounter, HevKrEventSubscriber, "StopCounter")
public:
    explicit StopCounter(int* count) : m_count(count) {}
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (HevKrIsA<HevKrCommandStarter::CommandStoped>(&event)) {
            name = static_cast<HevKrCommandStarter::CommandEvent&>(event).name;
            ++*m_count;
        }
    }
    HevKrString name;

private:
    int* m_count;
};

// Counts the publications of the message handler.
class MessageCounter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS_NAMED(MessageCounter, HevKrEventSubscriber, "MessageCounter")
public:
    explicit MessageCounter(int* count) : m_count(count) {}
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (HevKrIsA<HevKrErrorMessageEvent>(&event)) {
            ++*m_count;
        }
    }

private:
    int* m_count;
};

double OffsetOf(const HevKrCommand& command) {
    return command.GetParameterList()->GetDouble(HevKrWString(u"Offset"));
}

void SetOffset(const HevKrCommand& command, double value) {
    command.GetParameterList()->SetDouble(HevKrWString(u"Offset"), value);
}

TEST_F(CommandFlowTest, StartActivatesWithDialogAndInitialTransaction) {
    HevKrRefPtr<StubCommand> command = Start();
    ASSERT_TRUE(command);
    EXPECT_EQ(command->activations, 1);
    EXPECT_EQ(HevKrCommand::GetActiveCommand(), command.Get());
    EXPECT_TRUE(command->dialog->IsShown());
    EXPECT_EQ(command->dialog->GetSetupCount(), 1);
    EXPECT_EQ(command->dialog->GetCommandId(), command->GetId());
    EXPECT_TRUE(command->IsCreatedFeature());
    ASSERT_NE(command->GetModelAccess(), nullptr);
    ASSERT_NE(command->GetFeatureRep(), nullptr);
    // The initial transaction, closed: nothing built yet.
    EXPECT_EQ(command->GetModelAccess()->GetTransactions().size(), 1u);
    EXPECT_EQ(LiveObjectCount(Doc()), 1);
    EXPECT_EQ(HevKrString(command->GetName()), HevKrString("Stub"));
    EXPECT_EQ(command->GetParameterList()->GetInt(HevKrWString(u"FeatureConfigKey")), 1);
}

TEST_F(CommandFlowTest, IdsFollowTheCounter) {
    // The quick-analysis control takes a number when it is made, by the
    // first activation at the latest: made beforehand, it takes none here.
    HevKrQuickAnalysisControl::GetInstance();
    HevKrRefPtr<StubCommand> first = Start(u"A");
    HevKrRefPtr<StubCommand> second = Start(u"B");
    EXPECT_EQ(second->GetId(), first->GetId() + 1);
    // The quick-analysis control's number sits between two commands.
    const int taken = HevKrCommand::TakeCommandNumber();
    EXPECT_EQ(taken, second->GetId() + 1);
    HevKrRefPtr<StubCommand> third = Start(u"C");
    EXPECT_EQ(third->GetId(), second->GetId() + 2);
}

TEST_F(CommandFlowTest, ApplyMakesOneTransactionAndOneUndoRecord) {
    HevKrRefPtr<StubCommand> command = Start();
    const std::size_t transactions = command->GetModelAccess()->GetTransactions().size();
    const int records = Doc()->UndoRecordCount();
    command->dialog->PressApply();
    // The step closes its own undo record: nothing is left for idle time.
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    zh::App::RunIdle();
    EXPECT_EQ(command->GetModelAccess()->GetTransactions().size(), transactions + 1);
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    ASSERT_TRUE(command->GetFeatureRep()->GetResultInfo());
    EXPECT_TRUE(command->GetFeatureRep()->GetResultInfo()->IsValid());
    EXPECT_EQ(LiveObjectCount(Doc()), 2);
    // A curve was made: the views are asked to show curves.
    EXPECT_EQ(m_view.calls, (std::vector<std::string>{"curves"}));
    // The result entered the record with the parameters it was built from.
    const int serial = command->GetFeatureRep()->GetResultInfo()->GetRuntimeSerialNumber();
    EXPECT_TRUE(command->GetResultRecord().Contains(serial));
    EXPECT_FALSE(command->IsRecordDirty());
    // The command keeps running.
    EXPECT_TRUE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
}

// Preview by task state: what each state leaves in the model and in
// "TaskState".
TEST_F(CommandFlowTest, PreviewTaskStates) {
    struct Case {
        std::vector<int> states;
        int objectsAfter;      // live host objects (the input line is one)
        int transactionsAdded; // kept transactions
    };
    const Case cases[] = {
        {{0}, 2, 1},
        {{1, 2, 3}, 2, 1},
        {{1, 2, 2, 3}, 2, 1},
        {{1, 5}, 1, 0},  // built and rolled back
        {{4}, 1, 0},     // stores the state only
        {{7}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.states.size());
        HevKrRefPtr<StubCommand> command = Start();
        const std::size_t before = command->GetModelAccess()->GetTransactions().size();
        for (int state : c.states) {
            command->dialog->PressPreview(state);
        }
        zh::App::RunIdle();
        EXPECT_EQ(LiveObjectCount(Doc()), c.objectsAfter);
        EXPECT_EQ(command->GetModelAccess()->GetTransactions().size(), before + c.transactionsAdded);
        if (c.states.back() != 0) {
            EXPECT_EQ(command->GetParameterList()->GetInt(HevKrWString(u"TaskState")), c.states.back());
        }
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Stub"), true);
        zh::App::RunIdle();
        EXPECT_EQ(LiveObjectCount(Doc()), 1);
    }
}

TEST_F(CommandFlowTest, LocalUndoAndRedoThroughControllerEvents) {
    HevKrRefPtr<StubCommand> command = Start();
    SetOffset(*command, 1.0);
    command->dialog->PressApply();
    SetOffset(*command, 2.0);
    command->dialog->PressApply();
    HevKrCmdCtrlBaseImpl* impl = command->GetController()->GetImplementation()->Get();
    ASSERT_NE(impl, nullptr);
    EXPECT_TRUE(impl->PublishLocalUndo(0));
    EXPECT_DOUBLE_EQ(OffsetOf(*command), 1.0);
    EXPECT_TRUE(impl->PublishLocalRedo(0));
    EXPECT_DOUBLE_EQ(OffsetOf(*command), 2.0);
    EXPECT_TRUE(command->GetModelAccess()->GetLocalRestoreDone());
}

TEST_F(CommandFlowTest, CancelAfterApplyDeletesTheResult) {
    HevKrRefPtr<StubCommand> command = Start();
    command->dialog->PressApply();
    ASSERT_EQ(LiveObjectCount(Doc()), 2);
    command->dialog->PressCancel();
    zh::App::RunIdle();
    EXPECT_EQ(LiveObjectCount(Doc()), 1);
    EXPECT_FALSE(m_input->IsDeleted());
    EXPECT_EQ(command->endFlags, std::vector<bool>{true});
    EXPECT_GE(command->cancels, 1);
    EXPECT_FALSE(command->dialog->IsShown());
    EXPECT_FALSE(command->dialog->IsConnected());
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
    EXPECT_EQ(HevKrCommand::GetActiveCommand(), nullptr);
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
}

TEST_F(CommandFlowTest, CancelWithoutBuildDeletesNothing) {
    HevKrRefPtr<StubCommand> command = Start();
    command->dialog->Close();
    zh::App::RunIdle();
    EXPECT_EQ(LiveObjectCount(Doc()), 1);
    EXPECT_EQ(command->endFlags, std::vector<bool>{true});
}

TEST_F(CommandFlowTest, OkAddsOneDefinitionAndSavesSettings) {
    HevKrRefPtr<StubCommand> command = Start();
    int stopped = 0;
    auto counter = HevKrMakeRef<StopCounter>(&stopped);
    HevKrCommandStarter::Instance().AddListenerEvent(counter.Get(), HevKrCommandStarter::CommandStoped());
    command->dialog->PressOK();
    zh::App::RunIdle();
    HevKrCommandStarter::Instance().RemoveListener(counter.Get());
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(counter->name, HevKrString("Stub"));
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    EXPECT_GE(command->dialog->GetSaveCount(), 1);
    EXPECT_EQ(LiveObjectCount(Doc()), 2);
    EXPECT_EQ(command->endFlags, std::vector<bool>{false});
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
}

// With the feature-creation switch off, OK keeps the result as plain
// geometry.
TEST_F(CommandFlowTest, OkWithFeatureCreationOffAddsNoDefinition) {
    HevKrCommand::SetFeatureCreation(false);
    HevKrRefPtr<StubCommand> command = Start();
    command->dialog->PressOK();
    zh::App::RunIdle();
    HevKrCommand::SetFeatureCreation(true);
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
    EXPECT_EQ(LiveObjectCount(Doc()), 2);
}

// Two End calls while a selection runs: one idle End, with the first flag.
TEST_F(CommandFlowTest, EndDuringSelectionQueuesOneIdleEnd) {
    HevKrRefPtr<StubCommand> command = Start();
    SelectionAgentDouble* agent = AgentOf(*command);
    ASSERT_NE(agent, nullptr);
    agent->running = true;
    const int pending = HevKrOnIdle::Instance().GetPendingTaskCount();
    command->End(true);
    command->End(false);
    EXPECT_TRUE(command->IsEndPending());
    EXPECT_EQ(HevKrOnIdle::Instance().GetPendingTaskCount(), pending + 1);
    EXPECT_TRUE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
    zh::App::RunIdle();
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
    // The two calls, then the idle one, which ran with the first flag.
    EXPECT_EQ(command->endFlags, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(command->cancels, 1);
}

// An operator that throws during Apply: the transaction is aborted, the
// document stays as it was, the message is posted and the command stays.
TEST_F(CommandFlowTest, ThrowingOperatorAbortsTheApply) {
    HevKrRefPtr<StubCommand> command = Start();
    command->dialog->PressApply();
    ASSERT_EQ(LiveObjectCount(Doc()), 2);
    const int serial = command->GetFeatureRep()->GetResultInfo()->GetRuntimeSerialNumber();
    const std::size_t transactions = command->GetModelAccess()->GetTransactions().size();
    const int records = Doc()->UndoRecordCount();
    static_cast<FeatureTreeTest::CopyOperator*>(command->GetBuildOperator())->raise = true;
    int published = 0;
    auto counter = HevKrMakeRef<MessageCounter>(&published);
    HevKrErrorMsgHandler::Instance()->AddListenerEvent(counter.Get(), HevKrErrorMessageEvent());
    command->dialog->PressApply();
    zh::App::RunIdle();
    HevKrErrorMsgHandler::Instance()->RemoveListener(counter.Get());
    EXPECT_EQ(published, 1);
    EXPECT_EQ(LiveObjectCount(Doc()), 2);
    EXPECT_EQ(command->GetFeatureRep()->GetResultInfo()->GetRuntimeSerialNumber(), serial);
    EXPECT_EQ(command->GetModelAccess()->GetTransactions().size(), transactions);
    EXPECT_EQ(Doc()->UndoRecordCount(), records);
    EXPECT_TRUE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
}

// A selection start the controller refuses is tried once more at the next
// idle call, and not again.
TEST_F(CommandFlowTest, RefusedSelectionStartIsRetriedOnce) {
    HevKrRefPtr<StubCommand> command = Start();
    SelectionAgentDouble* agent = AgentOf(*command);
    agent->startAnswer = false;
    command->StartSelection(command->GetBuildOperator()->GetParameterList()
                                ? HevKrRefPtr<HevKrFeatureInput>(
                                      static_cast<FeatureTreeTest::CopyOperator*>(command->GetBuildOperator())->input)
                                : HevKrRefPtr<HevKrFeatureInput>());
    EXPECT_EQ(agent->starts, 1);
    zh::App::RunIdle();
    EXPECT_EQ(agent->starts, 2);
    zh::App::RunIdle();
    EXPECT_EQ(agent->starts, 2);
    EXPECT_TRUE(agent->lastOfferUsed);
}

// A select event for an id the dialog's list does not know stops a running
// selection.
TEST_F(CommandFlowTest, SelectOfUnknownIdStopsTheSelection) {
    HevKrRefPtr<StubCommand> command = Start();
    SelectionAgentDouble* agent = AgentOf(*command);
    agent->running = true;
    command->dialog->Publish(HevKrUIDlgSelectEvent(), 987654);
    EXPECT_EQ(agent->ends, 1);
    EXPECT_FALSE(agent->running);
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

// Collects the keys of the published messages.
class MessageKeys : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS_NAMED(MessageKeys, HevKrEventSubscriber, "MessageKeys")
public:
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (!HevKrIsA<HevKrErrorMessageEvent>(&event)) {
            return;
        }
        for (const HevKrRefPtr<HevKrErrorMessage>& message : static_cast<HevKrErrorMessageEvent&>(event).GetMessages()) {
            keys.emplace_back(message->GetId());
        }
    }
    std::vector<std::string> keys;
};

// OK on an edited feature whose input would depend on its own result: the
// update cycle is reported and the command stays with its dialog open.
TEST_F(CommandFlowTest, OkThatWouldCreateAnUpdateCycleKeepsTheCommand) {
    HevKrRefPtr<StubCommand> creating = Start();
    creating->dialog->PressOK();
    zh::App::RunIdle();
    ASSERT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    HevKrRefPtr<HevKrFeatureDefinition> definition = HevKrFeatureManager::Instance().GetDefinitions().front();
    ASSERT_TRUE(definition->GetResult());
    // The feature now reads its own result.
    auto* op = static_cast<FeatureTreeTest::CopyOperator*>(definition->GetOperator().Get());
    op->CurrentInput()->SetSingleFeatureInfo(definition->GetResult().Get());
    HevKrFeatureManager::Instance().RemoveFeature(definition.Get(), true, false);
    ASSERT_TRUE(HevKrFeatureManager::Instance().AddFeature(definition.Get()));
    ASSERT_TRUE(HevKrFeatureManager::Instance().HasUpdateCycle(definition.Get()));

    HevKrCommandStarter::Instance().SetEditedDefinition(definition);
    HevKrRefPtr<StubCommand> editing = Start(u"Edit");
    ASSERT_TRUE(editing);
    EXPECT_TRUE(editing->IsEditMode());
    auto keys = HevKrMakeRef<MessageKeys>();
    HevKrErrorMsgHandler::Instance()->AddListenerEvent(keys.Get(), HevKrErrorMessageEvent());
    editing->dialog->PressOK();
    zh::App::RunIdle();
    HevKrErrorMsgHandler::Instance()->RemoveListener(keys.Get());
    EXPECT_EQ(keys->keys, std::vector<std::string>{"FeatureCreatesUpdateCycle"});
    EXPECT_TRUE(editing->endFlags.empty());
    EXPECT_TRUE(editing->dialog->IsShown());
    EXPECT_TRUE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Edit")));
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

// A command that never got a controller (made outside the starter) is still
// released by its End: nobody else would cancel it.
TEST_F(CommandFlowTest, EndWithoutControllerStillReleases) {
    auto command = HevKrMakeRef<StubCommand>(MakeOperator());
    EXPECT_TRUE(command->dialog->IsConnected());
    command->End(true);
    EXPECT_EQ(command->cancels, 1);
    EXPECT_FALSE(command->dialog->IsConnected());
    EXPECT_EQ(LiveObjectCount(Doc()), 1);
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

// A command interrupted by a command started for its input: activated again,
// it takes the nested command's result into that input, unless the nested
// command ended cancelled, which leaves the input as it was.
TEST_F(CommandFlowTest, ResumeTakesTheNestedResultUnlessCancelled) {
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled);
        HevKrCommandStack* stack = HevKrCommandStack::Instance();
        stack->StartCommand(HevKrString("Outer"), HevKrCommandStack::StartNew, true);
        HevKrRefPtr<StubCommand> outer = Start(u"Outer");
        ASSERT_TRUE(outer);
        stack->SetSelection(HevKrWString(u"Input"));
        stack->StartCommand(HevKrString("Inner"), HevKrCommandStack::StartForResult, true);
        outer->Deactivate();
        EXPECT_TRUE(outer->IsInterrupted());
        EXPECT_FALSE(outer->dialog->IsShown());

        // The nested command runs on a line of its own.
        CRhinoObject* line = AddLine(ON_3dPoint(0, 3, 0), ON_3dPoint(2, 3, 0));
        auto op = HevKrMakeRef<StubOperator>("inner");
        op->input->SetSingleFeatureInfo(HevKrFeatureInfo::FromObject(line).Get());
        auto inner = HevKrMakeRef<StubCommand>(op);
        auto controller = HevKrMakeRef<HevKrCmdCtrlBase>(HevKrMakeRef<HevKrCmdCtrlBaseImpl>());
        inner->SetController(controller);
        controller->SetCommand(inner.Get());
        inner->Activate();
        if (cancelled) {
            inner->dialog->PressApply();
            inner->dialog->PressCancel();
        } else {
            inner->dialog->PressOK();
        }
        HevKrRefPtr<HevKrFeatureInfo> nestedResult = inner->GetFeatureRep()->GetResultInfo();

        outer->Activate();
        EXPECT_FALSE(outer->IsInterrupted());
        EXPECT_TRUE(outer->dialog->IsShown());
        const auto infos = static_cast<FeatureTreeTest::CopyOperator*>(outer->GetBuildOperator())
                               ->CurrentInput()
                               ->GetFeatureInfos(false, false);
        ASSERT_EQ(infos.size(), 1u);
        if (cancelled) {
            EXPECT_EQ(infos.front()->GetObject(), m_input);
        } else {
            ASSERT_TRUE(nestedResult);
            EXPECT_TRUE(infos.front()->IsSameObject(nestedResult.Get()));
        }
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Outer"), true);
        zh::App::RunIdle();
    }
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

// The feature kept by OK owns the operator and its parameters: the command
// going away afterwards leaves them as they were built.
TEST_F(CommandFlowTest, KeptFeatureKeepsItsParametersWhenTheCommandGoes) {
    HevKrRefPtr<StubCommand> command = Start();
    command->GetParameterList()->SetDouble(HevKrWString(u"Offset"), 4.5);
    command->dialog->PressOK();
    zh::App::RunIdle();
    ASSERT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    HevKrRefPtr<HevKrFeatureDefinition> definition = HevKrFeatureManager::Instance().GetDefinitions().front();
    command.Reset();
    ASSERT_NE(definition->GetParameterList(), nullptr);
    EXPECT_DOUBLE_EQ(definition->GetParameterList()->GetDouble(HevKrWString(u"Offset")), 4.5);
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

// A task of Apply steps (first, intermediate ones, last) is one transaction
// and one host undo record; a step kind the command does not know builds
// nothing and answers false.
TEST_F(CommandFlowTest, ApplyTaskStepsMakeOneTransactionAndOneRecord) {
    HevKrRefPtr<StubCommand> command = Start();
    const std::size_t transactions = command->GetModelAccess()->GetTransactions().size();
    const int records = Doc()->UndoRecordCount();
    for (int kind : {1, 2, 2, 3}) {
        HevKrUIApplyEvent step;
        step.actionCode = kind;
        command->GetParameterList()->SetDouble(HevKrWString(u"Offset"), kind);
        EXPECT_TRUE(command->Apply(step, false, false)) << kind;
    }
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_EQ(command->GetModelAccess()->GetTransactions().size(), transactions + 1);
    EXPECT_EQ(LiveObjectCount(Doc()), 2);

    HevKrUIApplyEvent unknown;
    unknown.actionCode = 7;
    EXPECT_FALSE(command->Apply(unknown, false, false));
    EXPECT_EQ(command->GetModelAccess()->GetTransactions().size(), transactions + 1);
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

// The host objects of the document as (id, start, end) of their curves: the
// model a command must leave as it found it.
struct LiveCurve {
    ON_UUID id;
    ON_3dPoint start, end;
};

std::vector<LiveCurve> LiveCurves(const CRhinoDoc* doc) {
    std::vector<LiveCurve> curves;
    for (const CRhinoObject* object : doc->ObjectTable()) {
        if (object == nullptr || object->IsDeleted()) {
            continue;
        }
        const ON_Curve* curve = ON_Curve::Cast(object->Geometry());
        curves.push_back({object->ModelObjectId(), curve != nullptr ? curve->PointAtStart() : ON_3dPoint::UnsetPoint,
                          curve != nullptr ? curve->PointAtEnd() : ON_3dPoint::UnsetPoint});
    }
    return curves;
}

void ExpectSameModel(const std::vector<LiveCurve>& before, const std::vector<LiveCurve>& after) {
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_TRUE(after[i].id == before[i].id) << i;
        EXPECT_EQ(after[i].start.DistanceTo(before[i].start), 0.0) << i;
        EXPECT_EQ(after[i].end.DistanceTo(before[i].end), 0.0) << i;
    }
}

// The stub operator that refuses its build (failure code 3, as an operator
// answers an input it cannot build) once told to.
class RefusingOperator : public StubOperator {
    HEVKR_DECLARE_CLASS(RefusingOperator, StubOperator)
    int Execute(int mode) override { return refuse ? 3 : StubOperator::Execute(mode); }
    bool refuse = false;
};

// A command whose preview built a result, ended by an OK whose build is
// refused or by Cancel: the document holds the objects it held before the
// command, with their geometry, no feature is kept, the command has ended
// as cancelled and its dialog is gone. After previews alone the undo
// history is the one before the command; after an Apply the model as
// applied is the designer's step and the refusal takes it back as a Cancel
// does.
TEST_F(CommandFlowTest, ARefusedOkLeavesTheModelAsBeforeTheCommand) {
    enum class Step { Preview, Apply, TaskPreview };
    struct Case {
        const char* name;
        std::vector<Step> steps;  // what ran before the end, each built
        bool refusedOk;           // true: OK with a failing build; false: Cancel
    };
    const Case cases[] = {
        {"preview, refused OK", {Step::Preview}, true},
        {"two previews, refused OK", {Step::Preview, Step::Preview}, true},
        {"task preview, refused OK", {Step::TaskPreview}, true},
        {"apply, refused OK", {Step::Apply}, true},
        {"preview, then apply, refused OK", {Step::Preview, Step::Apply}, true},
        {"preview, cancel", {Step::Preview}, false},
        {"two previews, cancel", {Step::Preview, Step::Preview}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LiveCurve> before = LiveCurves(Doc());
        const int records = Doc()->UndoRecordCount();
        HevKrRefPtr<StubCommand> command;
        auto op = HevKrMakeRef<RefusingOperator>();
        op->input->SetSingleFeatureInfo(HevKrFeatureInfo::FromObject(m_input).Get());
        ASSERT_TRUE(HevKrCommandStarter::Instance().Start(std::make_unique<StubCreator>(u"Stub", [&command, op] {
            command = HevKrMakeRef<StubCommand>(op);
            return HevKrRefPtr<HevKrCommand>(command);
        })));
        ASSERT_TRUE(command);
        bool applied = false;
        for (const Step step : c.steps) {
            SetOffset(*command, OffsetOf(*command) + 1.0);
            if (step == Step::Preview) {
                command->dialog->PressPreview(0);
            } else if (step == Step::TaskPreview) {
                command->dialog->PressPreview(1);
                command->dialog->PressPreview(3);
            } else {
                command->dialog->PressApply();
                applied = true;
            }
            zh::App::RunIdle();
            ASSERT_EQ(LiveObjectCount(Doc()), static_cast<int>(before.size()) + 1) << "the build made its result";
        }
        if (c.refusedOk) {
            op->refuse = true;
            command->dialog->PressOK();
        } else {
            command->dialog->PressCancel();
        }
        zh::App::RunIdle();
        ExpectSameModel(before, LiveCurves(Doc()));
        EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
        EXPECT_EQ(command->endFlags, std::vector<bool>{true});
        EXPECT_FALSE(command->dialog->IsShown());
        EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
        EXPECT_FALSE(Doc()->UndoRecordingIsActive());
        if (!applied) {
            EXPECT_EQ(Doc()->UndoRecordCount(), records);
        } else {
            // Undo goes to the model as applied, Redo back to the model as
            // before the command: never to a half of either.
            ASSERT_TRUE(Doc()->Undo());
            EXPECT_EQ(LiveObjectCount(Doc()), static_cast<int>(before.size()) + 1);
            ASSERT_TRUE(Doc()->Redo());
            ExpectSameModel(before, LiveCurves(Doc()));
        }
    }
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

// The input's visibility as the document holds it, with each live object's
// id: what the designer sees.
std::vector<std::pair<std::string, bool>> Shown(const CRhinoDoc* doc) {
    std::vector<std::pair<std::string, bool>> shown;
    for (const CRhinoObject* object : doc->ObjectTable()) {
        if (object == nullptr || object->IsDeleted()) continue;
        char id[40] = {};
        ON_UuidToString(object->ModelObjectId(), id);
        shown.emplace_back(id, object->Attributes().IsVisible());
    }
    return shown;
}

// An operator that treats its input as a support, as a fillet does: the
// trim after each build hides the support a build trimmed (the result
// stands in its place) and shows again the one a refused build leaves
// untrimmed.
class SupportHidingOperator : public StubOperator {
    HEVKR_DECLARE_CLASS(SupportHidingOperator, StubOperator)
    int Execute(int mode) override {
        const int answer = refuse ? 3 : StubOperator::Execute(mode);
        trimmed = answer == 0;
        return answer;
    }
    void ApplyTrim(int) override {
        input->SetHighlighted(trimmed);
        ApplyInputVisibility(input.Get());
    }
    bool refuse = false;
    bool trimmed = false;
};

// After a step of the designer's own, a command whose preview built its
// result and hid its support, ended by an OK whose build is refused: the
// document shows what it showed before the command, and the command leaves
// no undo step, not even one that changes nothing: the undo list is as
// before, Undo takes back the step before the command, Redo brings it back.
// With an Apply before the refused OK, the model as applied stays one step
// (the refusal takes it back as a Cancel does, in a step of its own).
TEST_F(CommandFlowTest, ARefusedOkWhoseTrimShowsTheSupportAgainLeavesNoUndoStep) {
    struct Case {
        const char* name;
        bool preview;  // a preview (else an Apply) built before the OK: the
                       // build the dialog runs once its inputs are complete
    };
    for (const Case& c : {Case{"preview", true}, Case{"apply", false}}) {
        SCOPED_TRACE(c.name);
        // The designer's step: a line of its own.
        const std::vector<std::pair<std::string, bool>> beforeStep = Shown(Doc());
        const unsigned int record = Doc()->BeginUndoRecordEx(u"Line");
        AddLine(ON_3dPoint(0, 1, 0), ON_3dPoint(1, 1, 0));
        Doc()->EndUndoRecord(record);
        const std::vector<std::pair<std::string, bool>> before = Shown(Doc());
        const int records = Doc()->UndoRecordCount();
        HevKrRefPtr<StubCommand> command;
        auto op = HevKrMakeRef<SupportHidingOperator>();
        op->input->SetSingleFeatureInfo(HevKrFeatureInfo::FromObject(m_input).Get());
        ASSERT_TRUE(HevKrCommandStarter::Instance().Start(std::make_unique<StubCreator>(u"Stub", [&command, op] {
            command = HevKrMakeRef<StubCommand>(op);
            return HevKrRefPtr<HevKrCommand>(command);
        })));
        ASSERT_TRUE(command);
        SetOffset(*command, 1.0);
        if (c.preview) {
            command->dialog->PressImplicitApply();
        } else {
            command->dialog->PressApply();
        }
        zh::App::RunIdle();
        ASSERT_EQ(LiveObjectCount(Doc()), static_cast<int>(before.size()) + 1) << "the build made its result";
        ASSERT_FALSE(m_input->Attributes().IsVisible()) << "the build hid its support";
        op->refuse = true;
        command->dialog->PressOK();
        zh::App::RunIdle();
        EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
        EXPECT_EQ(Shown(Doc()), before);
        EXPECT_FALSE(Doc()->UndoRecordingIsActive());
        if (c.preview) {
            EXPECT_EQ(Doc()->UndoRecordCount(), records);
            ASSERT_TRUE(Doc()->Undo());
            EXPECT_EQ(Shown(Doc()), beforeStep);
            ASSERT_TRUE(Doc()->Redo());
            EXPECT_EQ(Shown(Doc()), before);
        } else {
            // The applied model and the refusal's step: Undo brings back the
            // model as applied, support hidden; once more, the model before
            // the command; then the step before it.
            EXPECT_EQ(Doc()->UndoRecordCount(), records + 2);
            ASSERT_TRUE(Doc()->Undo());
            EXPECT_EQ(LiveObjectCount(Doc()), static_cast<int>(before.size()) + 1);
            EXPECT_FALSE(m_input->Attributes().IsVisible());
            ASSERT_TRUE(Doc()->Undo());
            EXPECT_EQ(Shown(Doc()), before);
            ASSERT_TRUE(Doc()->Undo());
            EXPECT_EQ(Shown(Doc()), beforeStep);
            for (int k = 0; k < 3; ++k) ASSERT_TRUE(Doc()->Redo());
            EXPECT_EQ(Shown(Doc()), before);
        }
    }
}

}  // namespace
}  // namespace CommandTest
