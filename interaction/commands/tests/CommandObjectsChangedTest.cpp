// How a running command follows objects the host changed: its result
// re-targeted, parameters restored from the result record, or the command
// ended at the next idle call when it cannot follow.
#include "interaction/commands/tests/CommandFixture.h"
#include "model/document/HevKrDocumentEvents.h"

namespace CommandTest {
namespace {

class CommandObjectsChangedTest : public CommandFixture {
protected:
    // A command with two applied results: offset 1 then offset 2.
    HevKrRefPtr<StubCommand> StartWithTwoResults() {
        HevKrRefPtr<StubCommand> command = Start();
        command->GetParameterList()->SetDouble(HevKrWString(u"Offset"), 1.0);
        command->dialog->PressApply();
        m_first = command->GetFeatureRep()->GetResultInfo();
        command->GetParameterList()->SetDouble(HevKrWString(u"Offset"), 2.0);
        command->dialog->PressApply();
        m_second = command->GetFeatureRep()->GetResultInfo();
        zh::App::RunIdle();
        return command;
    }
    static void Send(HevKrCommand& command, const HevKrModificationList& records, bool undo, bool own = false) {
        HevKrChangeObjectsEvent event;
        event.SetObjects(records);
        event.SetUndoOrRedo(undo);
        event.SetOwnChange(own);
        command.OnObjectsChanged(event);
    }
    double Offset(const HevKrCommand& command) const {
        return command.GetParameterList()->GetDouble(HevKrWString(u"Offset"));
    }
    HevKrRefPtr<HevKrFeatureInfo> m_first;
    HevKrRefPtr<HevKrFeatureInfo> m_second;
};

// Without the replacement flag the result is re-targeted, nothing restored,
// nothing ended.
TEST_F(CommandObjectsChangedTest, PlainChangeOnlyRetargetsTheResult) {
    HevKrRefPtr<StubCommand> command = StartWithTwoResults();
    HevKrRefPtr<HevKrFeatureInfo> other = HevKrFeatureInfo::FromObject(m_input);
    Send(*command, {HevKrModificationInfo(HevKrModDeleted, command->GetFeatureRep()->GetResultInfo(), other)}, false,
         true);
    EXPECT_EQ(command->GetFeatureRep()->GetResultInfo(), other);
    EXPECT_DOUBLE_EQ(Offset(*command), 2.0);
    zh::App::RunIdle();
    EXPECT_TRUE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
}

// An undo that brings the first result back restores the parameters it was
// built from, and the command stays.
TEST_F(CommandObjectsChangedTest, UndoReplacementRestoresThatResultsParameters) {
    HevKrRefPtr<StubCommand> command = StartWithTwoResults();
    ASSERT_TRUE(m_first);
    ASSERT_TRUE(m_second);
    Send(*command, {HevKrModificationInfo(HevKrModReplaced, m_second, m_first)}, true);
    EXPECT_DOUBLE_EQ(Offset(*command), 1.0);
    zh::App::RunIdle();
    EXPECT_TRUE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
}

// A removed object the record knows restores the first snapshot (the record
// of a new feature starts at its first build) and marks the record dirty.
TEST_F(CommandObjectsChangedTest, RemovalRestoresTheFirstSnapshot) {
    HevKrRefPtr<StubCommand> command = StartWithTwoResults();
    EXPECT_FALSE(command->IsRecordDirty());
    Send(*command, {HevKrModificationInfo(HevKrModDeleted, m_second, HevKrRefPtr<HevKrFeatureInfo>())}, true);
    EXPECT_DOUBLE_EQ(Offset(*command), 1.0);
    EXPECT_TRUE(command->IsRecordDirty());
}

// A replacement none of whose objects the record contains ends the command
// (not cancelled) at the next idle call.
TEST_F(CommandObjectsChangedTest, UnknownReplacementEndsTheCommandAtIdle) {
    HevKrRefPtr<StubCommand> command = StartWithTwoResults();
    CRhinoObject* a = AddLine(ON_3dPoint(0, 5, 0), ON_3dPoint(1, 5, 0));
    CRhinoObject* b = AddLine(ON_3dPoint(0, 6, 0), ON_3dPoint(1, 6, 0));
    Send(*command,
         {HevKrModificationInfo(HevKrModReplaced, HevKrFeatureInfo::FromObject(a), HevKrFeatureInfo::FromObject(b))},
         true);
    EXPECT_TRUE(command->IsEndPending());
    EXPECT_TRUE(command->endFlags.empty());
    zh::App::RunIdle();
    EXPECT_EQ(command->endFlags, std::vector<bool>{false});
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
}

}  // namespace
}  // namespace CommandTest
