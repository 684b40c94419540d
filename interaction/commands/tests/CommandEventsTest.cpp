// The command's smaller reactions to its dialog, its controller and the
// document: undo steps, morphing switched off, a finished selection, a
// closed document, and the titles and names it makes.
#include "interaction/commands/tests/CommandFixture.h"
#include "framework/HevKrGlobalOptions.h"
#include "model/features/HevKrFeatureDefinition.h"

namespace CommandTest {
namespace {

class CommandEventsTest : public CommandFixture {};

TEST_F(CommandEventsTest, UndoStepRecordsOrRefreshes) {
    HevKrRefPtr<StubCommand> command = Start();
    HevKrModelAccess* access = command->GetModelAccess();
    HevKrCmdCtrlBaseImpl* impl = command->GetController()->GetImplementation()->Get();
    const std::size_t before = access->GetTransactions().size();
    EXPECT_FALSE(impl->IsChanged());
    // Refresh only: the current transaction takes the values again.
    command->GetParameterList()->SetDouble(HevKrWString(u"Offset"), 3.0);
    command->dialog->Publish(HevKrUIUndoStepEvent(true, HevKrWString()), 0);
    EXPECT_EQ(access->GetTransactions().size(), before);
    EXPECT_FALSE(impl->IsChanged());
    // A named step: a transaction of its own, and the controller told.
    command->dialog->Publish(HevKrUIUndoStepEvent(false, HevKrWString(u"Drag")), 0);
    ASSERT_EQ(access->GetTransactions().size(), before + 1);
    EXPECT_TRUE(access->GetTransactions().back()->GetName() == u"Drag");
    EXPECT_TRUE(impl->IsChanged());
    // Undoing the step gives back the refreshed value.
    command->GetParameterList()->SetDouble(HevKrWString(u"Offset"), 9.0);
    command->dialog->Publish(HevKrUIUndoStepEvent(false, HevKrWString(u"Drag 2")), 0);
    command->LocalUndo();
    EXPECT_DOUBLE_EQ(command->GetParameterList()->GetDouble(HevKrWString(u"Offset")), 3.0);
}

TEST_F(CommandEventsTest, RemoveMorphingAndSelectionDone) {
    HevKrRefPtr<StubCommand> command = Start();
    command->GetParameterList()->SetBool(HevKrWString(u"MorphingFeature"), true);
    command->dialog->Publish(HevKrUIRemoveMorphingEvent(), 0);
    EXPECT_FALSE(command->GetParameterList()->GetBool(HevKrWString(u"MorphingFeature")));

    const std::size_t before = command->GetModelAccess()->GetTransactions().size();
    command->GetController()->GetImplementation()->Get()->PublishSelectionDone(0);
    ASSERT_EQ(command->GetModelAccess()->GetTransactions().size(), before + 1);
    EXPECT_TRUE(command->GetModelAccess()->GetTransactions().back()->GetName() == u"Selection");
}

// A closed document ends the command cancelled without touching the objects
// of the document that goes.
TEST_F(CommandEventsTest, ClosedDocumentEndsTheCommand) {
    HevKrRefPtr<StubCommand> command = Start();
    command->dialog->PressApply();
    zh::App::NewDocument();
    EXPECT_TRUE(command->IsDocumentClosed());
    EXPECT_EQ(command->endFlags, std::vector<bool>{true});
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
}

TEST_F(CommandEventsTest, TitlesAndFeatureNames) {
    HevKrRefPtr<StubCommand> command = Start();
    EXPECT_TRUE(command->GetTitle() == u"Command");
    // A key the message files do not hold gives no text.
    EXPECT_EQ(command->SetTitleFromText("NoSuchGroup", "NoSuchKey").GetLength(), 0);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrMakeRef<FeatureTreeTest::CopyOperator>("named"), HevKrRefPtr<HevKrFeatureInfo>(),
                     HevKrWString(u"Blend.3"), HevKrWString(u"Copy"));
    EXPECT_TRUE(command->SetTitle(HevKrRefPtr<HevKrBaseUnknown>(definition), "NoSuchGroup", "NoSuchKey") ==
                u"Orvane Blend.3");
    EXPECT_TRUE(command->SetTitle(HevKrRefPtr<HevKrBaseUnknown>(HevKrMakeRef<HevKrFeatureRep>(nullptr)),
                                  "NoSuchGroup", "NoSuchKey") == u"Orvane ");
    // Without a prefix and without type names the feature name is empty.
    EXPECT_EQ(command->MakeFeatureName().GetLength(), 0);
    command->SetCreationMode(2);
    EXPECT_EQ(command->GetCreationMode(), 2);
    EXPECT_EQ(command->GetParameterList()->GetInt(HevKrWString(u"CreateFeature")), 2);
}

// OK in a creation mode that keeps plain geometry adds no feature.
TEST_F(CommandEventsTest, OkInPlainModeKeepsGeometryOnly) {
    HevKrRefPtr<StubCommand> command = Start();
    command->SetCreationMode(0);
    command->dialog->PressOK();
    zh::App::RunIdle();
    EXPECT_EQ(command->endFlags, std::vector<bool>{false});
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
    EXPECT_EQ(LiveObjectCount(Doc()), 2);
}

TEST_F(CommandEventsTest, BringToFrontShowsAnalysesAndRaises) {
    HevKrRefPtr<StubCommand> analysis = Start(u"Section", true);
    HevKrRefPtr<StubCommand> plain = Start(u"Blend");
    analysis->dialog->Show(false);
    plain->dialog->Show(false);
    HevKrCommandStarter::Instance().BringToFront(HevKrWString(u"Section"));
    HevKrCommandStarter::Instance().BringToFront(HevKrWString(u"Blend"));
    HevKrCommandStarter::Instance().BringToFront(HevKrWString(u"Missing"));
    EXPECT_TRUE(analysis->dialog->IsShown());
    EXPECT_FALSE(plain->dialog->IsShown());
    EXPECT_EQ(analysis->dialog->GetRaiseCount(), 1);
    EXPECT_EQ(plain->dialog->GetRaiseCount(), 1);
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

// Editing a kept feature: the edit command works on the feature's own
// operator; its OK stores the new state into the same feature, which keeps
// its name and type.
TEST_F(CommandEventsTest, EditingAKeptFeatureUpdatesIt) {
    HevKrRefPtr<StubCommand> creating = Start();
    creating->GetParameterList()->SetDouble(HevKrWString(u"Offset"), 1.0);
    creating->dialog->PressOK();
    zh::App::RunIdle();
    ASSERT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    HevKrRefPtr<HevKrFeatureDefinition> definition = HevKrFeatureManager::Instance().GetDefinitions().front();
    const HevKrWString name = definition->GetName();
    const HevKrWString type = definition->GetTypeName();

    HevKrCommandStarter::Instance().SetEditedDefinition(definition);
    HevKrRefPtr<StubCommand> editing;
    HevKrRefPtr<FeatureTreeTest::CopyOperator> op(
        static_cast<FeatureTreeTest::CopyOperator*>(definition->GetOperator().Get()));
    auto creator = std::make_unique<StubCreator>(u"Edit", [&editing, op] {
        editing = HevKrMakeRef<StubCommand>(op);
        return HevKrRefPtr<HevKrCommand>(editing);
    });
    ASSERT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
    ASSERT_TRUE(editing);
    EXPECT_TRUE(editing->IsEditMode());
    EXPECT_TRUE(editing->GetTitle() == name);
    editing->GetParameterList()->SetDouble(HevKrWString(u"Offset"), 2.0);
    editing->dialog->PressOK();
    zh::App::RunIdle();
    EXPECT_EQ(editing->endFlags, std::vector<bool>{false});
    ASSERT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    EXPECT_EQ(HevKrFeatureManager::Instance().GetDefinitions().front(), definition);
    EXPECT_TRUE(definition->GetName() == name);
    EXPECT_TRUE(definition->GetTypeName() == type);
    EXPECT_DOUBLE_EQ(definition->GetParameterList()->GetDouble(HevKrWString(u"Offset")), 2.0);
    ASSERT_TRUE(definition->GetResult());
    EXPECT_TRUE(definition->GetResult()->IsValid());
    EXPECT_EQ(LiveObjectCount(Doc()), 2);
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

bool ListensToTheOptions(const HevKrCommand* command) {
    for (const auto& entry : HevKrGlobalOptions::Instance()->GetListenerEntries()) {
        if (entry && entry->GetListener() == command) {
            return true;
        }
    }
    return false;
}

// A command follows the global options (for its preview) unless made
// without preview; it stops following them when it is cancelled.
TEST_F(CommandEventsTest, OnlyCommandsWithPreviewFollowTheOptions) {
    auto plain = HevKrMakeRef<StubCommand>(MakeOperator());
    EXPECT_TRUE(ListensToTheOptions(plain.Get()));
    class Quiet : public HevKrCommand {
    public:
        Quiet() : HevKrCommand(HevKrWString(u"Quiet"), true) {}
    };
    auto quiet = HevKrMakeRef<Quiet>();
    EXPECT_FALSE(ListensToTheOptions(quiet.Get()));
    plain->End(true);
    EXPECT_FALSE(ListensToTheOptions(plain.Get()));
}

}  // namespace
}  // namespace CommandTest
