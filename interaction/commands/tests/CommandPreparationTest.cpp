// The first activation of a command: the feature's inputs taken from the
// list, the checks of an edited feature (objects that are gone, sources that
// wait for an update), the datum creation flags of a new modelling feature,
// the start on a selection made for another command, and the rebuild of a
// cancelled feature.
#include "interaction/commands/tests/CommandFixture.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrFeatureDefinition.h"

namespace CommandTest {
namespace {

class CommandPreparationTest : public CommandFixture {
protected:
    // Keeps one feature through OK and answers its definition.
    HevKrRefPtr<HevKrFeatureDefinition> KeepOneFeature() {
        HevKrRefPtr<StubCommand> creating = Start();
        EXPECT_TRUE(creating);
        if (!creating) {
            return HevKrRefPtr<HevKrFeatureDefinition>();
        }
        creating->dialog->PressOK();
        zh::App::RunIdle();
        EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
        if (HevKrFeatureManager::Instance().GetFeatureCount() != 1) {
            return HevKrRefPtr<HevKrFeatureDefinition>();
        }
        return HevKrFeatureManager::Instance().GetDefinitions().front();
    }

    // Starts a command that edits the definition with its own operator.
    HevKrRefPtr<StubCommand> StartEdit(const HevKrRefPtr<HevKrFeatureDefinition>& definition) {
        HevKrCommandStarter::Instance().SetEditedDefinition(definition);
        HevKrRefPtr<StubCommand> editing;
        HevKrRefPtr<FeatureTreeTest::CopyOperator> op(
            static_cast<FeatureTreeTest::CopyOperator*>(definition->GetOperator().Get()));
        HevKrRefPtr<HevKrFeatureInfo> result = definition->GetResult();
        auto creator = std::make_unique<StubCreator>(u"Edit", [&editing, op, result] {
            editing = HevKrMakeRef<StubCommand>(op);
            // The edit reuses the kept feature instead of making a new one.
            if (result) {
                editing->FeatureCell() = HevKrMakeRef<HevKrFeature>(*result);
            }
            return HevKrRefPtr<HevKrCommand>(editing);
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return editing;
    }
};

// Records the keys of the published messages.
class PublishedKeys : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS_NAMED(PublishedKeys, HevKrEventSubscriber, "PublishedKeys")
public:
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (HevKrIsA<HevKrErrorMessageEvent>(&event)) {
            for (const auto& message : static_cast<HevKrErrorMessageEvent&>(event).GetMessages()) {
                keys.emplace_back(message->GetId());
            }
        }
    }
    std::vector<std::string> keys;
};

// A new feature takes the list's feature inputs as its own, but depends on
// nothing the recovery must restore: no recover flag.
TEST_F(CommandPreparationTest, NewFeatureTakesTheListsInputs) {
    HevKrRefPtr<StubCommand> command = Start();
    ASSERT_TRUE(command);
    HevKrFeature* feature = command->GetFeature();
    ASSERT_NE(feature, nullptr);
    auto* op = static_cast<FeatureTreeTest::CopyOperator*>(command->GetBuildOperator());
    ASSERT_EQ(feature->GetInputs().size(), 1u);
    EXPECT_EQ(feature->GetInputs().front().Get(), op->input.Get());
    EXPECT_TRUE(op->input->IsCollectedByFeature());
    EXPECT_EQ(feature->GetParameterList(), command->GetParameterList());
    EXPECT_EQ(feature->CountDependentParameters(), 1);
    EXPECT_FALSE(feature->HasInputError());
    EXPECT_FALSE(command->dialog->GetRecoverFlag());
}

// An edited feature whose input still reaches its object: no error, and its
// one dependent parameter makes the dialog start from recovery.
TEST_F(CommandPreparationTest, EditedFeatureWithItsInputsIsRecoverable) {
    HevKrRefPtr<HevKrFeatureDefinition> definition = KeepOneFeature();
    ASSERT_TRUE(definition);
    auto keys = HevKrMakeRef<PublishedKeys>();
    HevKrErrorMsgHandler::Instance()->AddListenerEvent(keys.Get(), HevKrErrorMessageEvent());
    HevKrRefPtr<StubCommand> editing = StartEdit(definition);
    HevKrErrorMsgHandler::Instance()->RemoveListener(keys.Get());
    ASSERT_TRUE(editing);
    ASSERT_NE(editing->GetFeature(), nullptr);
    EXPECT_FALSE(editing->GetFeature()->HasInputError());
    EXPECT_EQ(editing->GetFeature()->CountDependentParameters(), 1);
    EXPECT_TRUE(editing->dialog->GetRecoverFlag());
    EXPECT_TRUE(keys->keys.empty());
}

// The object an edited feature reads was deleted: the feature reports an
// input error instead of rebuilding from nothing.
TEST_F(CommandPreparationTest, EditedFeatureWhoseInputIsGoneReportsAnInputError) {
    HevKrRefPtr<HevKrFeatureDefinition> definition = KeepOneFeature();
    ASSERT_TRUE(definition);
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(m_input)));
    HevKrRefPtr<StubCommand> editing = StartEdit(definition);
    ASSERT_TRUE(editing);
    ASSERT_NE(editing->GetFeature(), nullptr);
    EXPECT_TRUE(editing->GetFeature()->HasInputError());
    EXPECT_FALSE(editing->InitialBuild());
}

// A definition the edited one reads that still waits for its update is
// brought up to date when the edit is prepared.
TEST_F(CommandPreparationTest, SourceFeatureWaitingForUpdateIsUpdatedFirst) {
    HevKrRefPtr<HevKrFeatureDefinition> source = KeepOneFeature();
    ASSERT_TRUE(source);
    ASSERT_TRUE(source->GetResult());
    // A second feature reads the first one's result.
    HevKrRefPtr<StubCommand> second = Start(u"Second");
    ASSERT_TRUE(second);
    auto* op = static_cast<FeatureTreeTest::CopyOperator*>(second->GetBuildOperator());
    op->input->SetSingleFeatureInfo(source->GetResult().Get());
    second->dialog->PressOK();
    zh::App::RunIdle();
    ASSERT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 2);
    HevKrRefPtr<HevKrFeatureDefinition> reader = HevKrFeatureManager::Instance().GetDefinitions().back();
    ASSERT_NE(reader, source);
    source->SetStatus(1);
    ASSERT_EQ(source->GetStatus(), 1) << "the source feature must be able to wait for an update";
    HevKrRefPtr<StubCommand> editing = StartEdit(reader);
    ASSERT_TRUE(editing);
    EXPECT_EQ(source->GetStatus(), 0);
}

// An operator that asks for individual datum creation.
class ModellingOperator : public StubOperator {
    HEVKR_DECLARE_CLASS_NAMED(ModellingOperator, StubOperator, "ModellingOperator")
public:
    ModellingOperator() {
        HevKrParList* list = GetParameterList();
        auto modelling = HevKrMakeRef<HevKrParValue>(HevKrWString(u"CreateModellingFeature"), HevKrParKindBool);
        list->AddParameter(modelling);
        auto datum = HevKrMakeRef<HevKrParValue>(HevKrWString(u"DatumCreationMode"), HevKrParKindInt);
        list->AddParameter(datum);
    }
    bool IsIndividualDatumCreation() override { return individual; }
    bool individual = true;
};

// A new modelling feature whose datum creation mode is still 0 takes the
// operator's creation flags, marked with 0x20; otherwise the mode stays.
TEST_F(CommandPreparationTest, NewModellingFeatureTakesTheDatumCreationFlags) {
    struct Case {
        bool modelling;
        int mode;
        bool individual;
        bool changed;
    };
    const Case cases[] = {{true, 0, true, true}, {false, 0, true, false}, {true, 3, true, false},
                          {true, 0, false, false}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(round);
        auto op = HevKrMakeRef<ModellingOperator>();
        op->input->SetSingleFeatureInfo(HevKrFeatureInfo::FromObject(m_input).Get());
        op->GetParameterList()->SetBool(HevKrWString(u"CreateModellingFeature"), c.modelling);
        op->GetParameterList()->SetInt(HevKrWString(u"DatumCreationMode"), c.mode);
        op->individual = c.individual;
        const int flags = op->GetDatumCreationFlags();
        HevKrRefPtr<StubCommand> made;
        const std::u16string name = u"Modelling" + std::u16string(1, static_cast<char16_t>(u'A' + round++));
        ASSERT_TRUE(HevKrCommandStarter::Instance().Start(std::make_unique<StubCreator>(name.c_str(), [&made, op] {
            made = HevKrMakeRef<StubCommand>(op);
            return HevKrRefPtr<HevKrCommand>(made);
        })));
        ASSERT_TRUE(made);
        const int now = op->GetParameterList()->GetInt(HevKrWString(u"DatumCreationMode"));
        if (c.changed) {
            EXPECT_EQ(now, flags | 0x20);
            EXPECT_NE(now & 0x20, 0);
        } else {
            EXPECT_EQ(now, c.mode);
        }
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(name.c_str()), true);
        zh::App::RunIdle();
    }
}

// A command started on a selection made for another command continues that
// selection in its own dialog; only start mode 3 marks the representation.
TEST_F(CommandPreparationTest, StartOnASelectionContinuesIt) {
    for (const int mode : {HevKrCommandStack::StartModeThree, HevKrCommandStack::StartModeFour}) {
        SCOPED_TRACE(mode);
        HevKrCommandStack* stack = HevKrCommandStack::Instance();
        stack->StartCommand(HevKrString("Stub"), HevKrCommandStack::StartNew, true);
        stack->StartCommand(HevKrString("Stub"), mode, true);
        stack->SetSelection(HevKrWString(u"Input"));
        stack->SetTopPassResult(true);
        HevKrRefPtr<StubCommand> command = Start();
        ASSERT_TRUE(command);
        ASSERT_NE(command->GetFeatureRep(), nullptr);
        EXPECT_EQ(command->GetFeatureRep()->IsStartedFromSelection(), mode == HevKrCommandStack::StartModeThree);
        SelectionAgentDouble* agent = AgentOf(*command);
        ASSERT_NE(agent, nullptr);
        EXPECT_GE(agent->starts, 1);
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Stub"), true);
        zh::App::RunIdle();
        stack->EndCommand(true, false);
    }
}

// A fresh start marks nothing.
TEST_F(CommandPreparationTest, FreshStartIsNotMarkedAsStartedFromASelection) {
    HevKrCommandStack::Instance()->StartCommand(HevKrString("Stub"), HevKrCommandStack::StartNew, true);
    HevKrRefPtr<StubCommand> command = Start();
    ASSERT_TRUE(command);
    ASSERT_NE(command->GetFeatureRep(), nullptr);
    EXPECT_FALSE(command->GetFeatureRep()->IsStartedFromSelection());
    HevKrCommandStack::Instance()->EndCommand(true, false);
}

// A list that asks for it has the representation replace the geometry of the
// inputs at the final Apply; without split pieces nothing is replaced and
// the step still succeeds.
TEST_F(CommandPreparationTest, ModifyReferencesAtOkLeavesTheStepWhole) {
    HevKrRefPtr<StubCommand> command = Start();
    ASSERT_TRUE(command);
    auto modify = HevKrMakeRef<HevKrParValue>(HevKrWString(u"ModifyReferences"), HevKrParKindBool);
    command->GetParameterList()->AddParameter(modify);
    command->GetParameterList()->SetBool(HevKrWString(u"ModifyReferences"), true);
    const int undoBefore = Doc()->UndoRecordCount();
    command->dialog->PressOK();
    zh::App::RunIdle();
    EXPECT_EQ(command->endFlags, std::vector<bool>{false});
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
    EXPECT_GE(Doc()->UndoRecordCount(), undoBefore + 1);
}

}  // namespace
}  // namespace CommandTest
