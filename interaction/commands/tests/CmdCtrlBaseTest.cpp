// The command controller: the six command events reach the command only
// while it is set, the documents it hands out, the host's neutral answers.
#include "interaction/commands/HevKrProductDocument.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "model/features/HevKrPartDocument.h"

namespace CommandTest {
namespace {

// Counts the operations the controller forwards; builds nothing.
class CountingCommand : public HevKrCommand {
    HEVKR_DECLARE_CLASS_NAMED(CountingCommand, HevKrCommand, "CountingCommand")
public:
    // The true makes a command without preview, which does not follow the global options.
    CountingCommand() : HevKrCommand(HevKrWString(u"Counting"), true) {}
    // None of these overrides calls the base class, so the calls are recorded in order and nothing
    // else happens.
    void Activate() override { calls.push_back("activate"); }
    void CreateFeature() override { calls.push_back("create"); }
    void Cancel() override { calls.push_back("cancel"); }
    void Deactivate() override { calls.push_back("deactivate"); }
    void LocalUndo() override { calls.push_back("undo"); }
    void LocalRedo() override { calls.push_back("redo"); }
    void OnSelectionDone() override { calls.push_back("selection"); }
    std::vector<std::string> calls;
};

class CmdCtrlBaseTest : public CommandFixture {
protected:
    void SetUp() override {
        // The base SetUp installs the selection agent maker, so it must run before the controller
        // and its implementation are made; the selection test expects exactly one agent from them.
        CommandFixture::SetUp();
        m_impl = HevKrMakeRef<HevKrCmdCtrlBaseImpl>();
        m_controller = HevKrMakeRef<HevKrCmdCtrlBase>(m_impl);
        m_command = HevKrMakeRef<CountingCommand>();
    }
    // Cancel is left out because it makes the controller forget its command; tests publish it
    // separately. The order here is the order expected in calls.
    void PublishAll() {
        m_impl->PublishActivate(0);
        m_impl->PublishFeatureCreation(0);
        m_impl->PublishDeactivate(0);
        m_impl->PublishLocalUndo(0);
        m_impl->PublishLocalRedo(0);
        m_impl->PublishSelectionDone(0);
    }
    HevKrRefPtr<HevKrCmdCtrlBaseImpl> m_impl;
    HevKrRefPtr<HevKrCmdCtrlBase> m_controller;
    HevKrRefPtr<CountingCommand> m_command;
};

TEST_F(CmdCtrlBaseTest, EventsReachTheCommandOnlyWhileItIsSet) {
    PublishAll();
    EXPECT_TRUE(m_command->calls.empty());
    m_controller->SetCommand(m_command.Get());
    PublishAll();
    EXPECT_EQ(m_command->calls,
              (std::vector<std::string>{"activate", "create", "deactivate", "undo", "redo", "selection"}));
    m_command->calls.clear();
    // Cancel is forwarded once and then the command is dropped, so the second round, including
    // another cancel, reaches nobody.
    m_impl->PublishCancel(0);
    EXPECT_EQ(m_command->calls, std::vector<std::string>{"cancel"});
    EXPECT_EQ(m_controller->GetCommand(), nullptr);
    m_command->calls.clear();
    PublishAll();
    m_impl->PublishCancel(0);
    EXPECT_TRUE(m_command->calls.empty());
}

// Only a local undo-redo event reaches the undo-redo handler's command.
TEST_F(CmdCtrlBaseTest, UndoRedoHandlerTakesOnlyItsEvent) {
    m_controller->SetCommand(m_command.Get());
    HevKrEventSender sender;
    // An activation event passed to the undo-redo handler must be ignored, although a command is
    // set.
    KrEventCmdActivate other;
    m_controller->OnLocalUndoRedo(other, sender, 1);
    EXPECT_TRUE(m_command->calls.empty());
    // The event's flag picks the direction: false is undo, true is redo.
    KrEventLocalUndoRedo undo(false);
    KrEventLocalUndoRedo redo(true);
    m_controller->OnLocalUndoRedo(undo, sender, 1);
    m_controller->OnLocalUndoRedo(redo, sender, 1);
    EXPECT_EQ(m_command->calls, (std::vector<std::string>{"undo", "redo"}));
}

TEST_F(CmdCtrlBaseTest, CommandEndedCancelsAndForgets) {
    m_controller->SetCommand(m_command.Get());
    m_controller->OnCommandEnded();
    EXPECT_EQ(m_command->calls, std::vector<std::string>{"cancel"});
    // The first call already dropped the command, so the second must not cancel it again.
    m_controller->OnCommandEnded();
    EXPECT_EQ(m_command->calls.size(), 1u);
}

TEST_F(CmdCtrlBaseTest, SetCommandCopiesTheKindCode) {
    // The second argument makes it an analysis command, which gives kind 1; the counting command
    // that replaces it brings the kind back to 0.
    HevKrRefPtr<StubCommand> analysis = HevKrMakeRef<StubCommand>(MakeOperator(), true);
    m_controller->SetCommand(analysis.Get());
    EXPECT_EQ(m_impl->GetCommandKind(), 1);
    m_controller->SetCommand(m_command.Get());
    EXPECT_EQ(m_impl->GetCommandKind(), 0);
    // This command was made without the starter, so TearDown, which ends only the starter's
    // running commands, would not end it.
    analysis->End(true);
}

TEST_F(CmdCtrlBaseTest, DocumentsAndHostAnswers) {
    HevKrRefPtr<HevKrPartDocument> a = m_controller->GetPartDocument();
    HevKrRefPtr<HevKrPartDocument> b = m_controller->GetPartDocument();
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    // Each call hands out a new object for the same host document, so compare with IsSameDocument
    // and not by pointer.
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_TRUE(a->IsSameDocument(b.Get()));
    EXPECT_EQ(a->GetImpl()->GetDocument(), Doc());
    EXPECT_TRUE(m_controller->GetProductDocument());
    EXPECT_FALSE(m_controller->GetEditedProductDocument());

    // A controller without an implementation answers with empty documents instead of failing.
    HevKrCmdCtrlBase without{HevKrRefPtr<HevKrCmdCtrlBaseImpl>()};
    EXPECT_FALSE(without.GetPartDocument());
    EXPECT_FALSE(without.GetProductDocument());
    EXPECT_FALSE(without.GetEditedProductDocument());
    without.NotifyTransactionEnded(true);  // nothing to mark: no crash

    EXPECT_FALSE(m_impl->IsChanged());
    // The controller is marked changed even when the argument is false.
    m_controller->NotifyTransactionEnded(false);
    EXPECT_TRUE(m_impl->IsChanged());

    for (const char* name : {"RynModelingCmdCmd", "Undo", "RynQuickEditCmd", ""}) {
        // Starts as true so that the check below shows RunUiCommand really writes false, for the
        // empty name as well.
        bool ran = true;
        EXPECT_FALSE(HevKrCmdCtrlBase::RunUiCommand(HevKrString(name), HevKrFeatureInfo::FromObject(m_input), &ran));
        EXPECT_FALSE(ran);
    }
}

// The agent's implementation comes from the installed maker and is shared
// with the host side; the flag is stored before each start.
TEST_F(CmdCtrlBaseTest, SelectionGoesThroughTheAgent) {
    ASSERT_EQ(m_agents.size(), 1u);
    EXPECT_EQ(m_impl->GetSelectionAgent().Get(), m_agents[0].Get());
    auto input = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Curve"), HevKrParKindFeatureInput, 1, false, true);
    // The double returns this answer from StartSelection and remembers it as running. EndSelection
    // returns that state and resets it, so the first end gives true and the second false.
    m_agents[0]->startAnswer = true;
    EXPECT_TRUE(m_controller->StartSelection(input, false));
    EXPECT_FALSE(m_agents[0]->GetStoredFlag());
    EXPECT_TRUE(m_controller->EndSelection());
    EXPECT_FALSE(m_controller->EndSelection());
    // Without a maker the host has no selection worker: nothing starts.
    HevKrSelectionAgentImpl::SetMaker(nullptr);
    // A new implementation is needed here, because m_impl already got its agent while the maker
    // was installed.
    HevKrCmdCtrlBase plain(HevKrMakeRef<HevKrCmdCtrlBaseImpl>());
    EXPECT_FALSE(plain.StartSelection(input, true));
    EXPECT_FALSE(plain.EndSelection());
}

}  // namespace
}  // namespace CommandTest
