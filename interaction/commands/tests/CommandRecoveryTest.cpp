// The recovery store (the last closed transaction of a cancelled command)
// and the interrupt store (the transaction of a command interrupted by a
// request for another command), with their events, driven by real commands:
// a command's id keys what it saves, and a command saves under its own
// parameter list's name and records its own name.
#include "model/document/HevKrRecoveryModelAccess.h"
#include "interaction/commands/tests/CommandRunner.h"

#include <gtest/gtest.h>

namespace ModelAccessTest {
namespace {

class RecoveryTest : public ModelAccessFixture {
protected:
    static HevKrRefPtr<HevKrTransaction> Made(int commandId, int state) {
        auto transaction = HevKrMakeRef<HevKrTransaction>(commandId, HevKrWString());
        transaction->SetState(state);
        return transaction;
    }
};

// The save rule on a list of transactions, case by case: which transaction
// (index into the list, -1 none) is saved.
TEST_F(RecoveryTest, SaveRuleChoosesTheLastClosedTransactionOfTheCommand) {
    constexpr int kClosed = HevKrTransaction::kStateClosed;
    constexpr int kOpen = HevKrTransaction::kStateOpen;
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> list;  // command id, state
        int current;                            // index of the current one, -1 none
        bool initialStep;
        bool preferLast;
        int saved;
    };
    const Case cases[] = {
        {"empty list", {}, -1, true, true, -1},
        {"initial only, new feature", {{1, kClosed}}, 0, false, true, -1},
        {"initial only, editing", {{1, kClosed}}, 0, true, true, 0},
        {"one step", {{1, kClosed}, {1, kClosed}}, 1, false, true, 1},
        {"other command's step", {{1, kClosed}, {2, kClosed}}, 1, false, true, -1},
        {"open step after a closed one", {{1, kClosed}, {1, kClosed}, {1, kOpen}}, 2, false, true, 1},
        {"earlier candidate when not preferring the last", {{1, kClosed}, {1, kClosed}, {1, kClosed}}, 2, false,
         false, 1},
        {"no earlier candidate at the minimum", {{1, kClosed}, {1, kClosed}}, 1, false, false, -1},
        {"walk stops at the current one", {{1, kClosed}, {1, kClosed}, {1, kClosed}}, 1, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<HevKrRefPtr<HevKrTransaction>> list;
        for (const auto& [id, state] : c.list) {
            list.push_back(Made(id, state));
        }
        HevKrRecoveryModelAccess store;
        store.SetInitialStep(c.initialStep);
        const HevKrRefPtr<HevKrTransaction> current =
            c.current >= 0 ? list[static_cast<std::size_t>(c.current)] : HevKrRefPtr<HevKrTransaction>();
        EXPECT_EQ(store.SaveTransactionsForRecover(c.preferLast, 1, list, current), c.saved >= 0);
        if (c.saved >= 0) {
            ASSERT_EQ(store.GetSaved().size(), 1u);
            EXPECT_EQ(store.GetSaved().front(), list[static_cast<std::size_t>(c.saved)]);
        } else {
            EXPECT_TRUE(store.GetSaved().empty());
        }
    }
}

// The command framework's cancel of a datum command: a new feature needs a
// step after its initial transaction; an edited feature's initial one counts.
TEST_F(RecoveryTest, CancelSavesByTheSaveIndexRule) {
    struct Case {
        bool newFeature;
        int steps;
        bool saved;
    };
    const Case cases[] = {{true, 0, false}, {true, 1, true}, {true, 2, true}, {false, 0, true}, {false, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.newFeature) + "/" + std::to_string(c.steps));
        m_events->Clear();
        HevKrRefPtr<ModelOperator> op;
        CommandRunner command(MakeFeature(u"Copy", op, true), op);
        command.Activate(m_document, c.newFeature);
        for (int step = 0; step < c.steps; ++step) {
            SetAll(command.List(), step + 1);
            ASSERT_TRUE(command.Build());
        }
        const auto atCancel = Dump(command.List());
        const int lastTan = command.Access()->GetCurrentTan();
        HevKrRecoveryModelAccess& store = command.Access()->GetRecoveryStore();
        EXPECT_EQ(command.Cancel(command.Rep()->GetResultInfo(), HevKrWString(u"CopyFeature"), c.newFeature),
                  c.saved);
        EXPECT_EQ(store.IsEnabled(), c.saved);
        ASSERT_FALSE(m_events->recovery.empty());
        EXPECT_EQ(m_events->recovery.back().enabled, c.saved);
        if (c.saved) {
            HevKrRefPtr<HevKrTransaction> saved = store.GetLastSaved();
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->GetTan(), lastTan);
            ASSERT_EQ(saved->GetSnapshot().size(), 1u);
            EXPECT_EQ(DifferingFields(Dump(saved->GetSnapshot().front().list.Get()), atCancel),
                      std::vector<std::string>());
            EXPECT_TRUE(store.GetName() == u"CopyFeature");
        } else {
            EXPECT_FALSE(store.GetLastSaved());
        }
        // The next command's first step ends the offer.
        command.Release();
        HevKrModelAccess::GetInstanceForDocument(m_document)->GetRecoveryStore().SetFrozen(false);
        HevKrModelAccess::GetInstanceForDocument(m_document)->DisableRecovery();
    }
}

// A frozen store keeps what it has: Disable changes nothing, and Enable does
// not claim a save it cannot make.
TEST_F(RecoveryTest, FrozenStoreKeepsItsSaveAndPromisesNoEmptyRecovery) {
    // Frozen and empty: nothing to recover, so Enable answers false and no
    // "enabled" event goes out.
    {
        HevKrRefPtr<ModelOperator> op;
        CommandRunner command(MakeFeature(u"Copy", op, true), op);
        command.Activate(m_document, true, 0, true);
        SetAll(command.List(), 1);
        ASSERT_TRUE(command.Build());
        ASSERT_TRUE(command.Build());
        m_events->Clear();
        HevKrRecoveryModelAccess& store = command.Access()->GetRecoveryStore();
        EXPECT_FALSE(command.Cancel(command.Rep()->GetResultInfo(), HevKrWString(u"x"), true));
        EXPECT_FALSE(store.IsEnabled());
        EXPECT_FALSE(store.GetLastSaved());
        for (const auto& event : m_events->recovery) {
            EXPECT_FALSE(event.enabled);
        }
        command.Release();
    }
    // A save from an earlier command survives a frozen command: its steps,
    // cancel and an explicit disable leave the earlier save in place.
    HevKrRefPtr<HevKrTransaction> earlier;
    // A command saves under its parameter list's name.
    HevKrWString earlierName;
    {
        HevKrRefPtr<ModelOperator> op;
        CommandRunner command(MakeFeature(u"Copy", op, true), op);
        command.Activate(m_document, true);
        SetAll(command.List(), 2);
        ASSERT_TRUE(command.Build());
        ASSERT_TRUE(command.Cancel(command.Rep()->GetResultInfo(), HevKrWString(u"first"), true));
        earlier = command.Access()->GetRecoveryStore().GetLastSaved();
        earlierName = command.Access()->GetRecoveryStore().GetName();
        ASSERT_TRUE(earlier);
        command.Release();
    }
    {
        HevKrRefPtr<ModelOperator> op;
        CommandRunner command(MakeFeature(u"Copy", op, true), op);
        command.Activate(m_document, true, 0, true);
        HevKrRecoveryModelAccess& store = command.Access()->GetRecoveryStore();
        EXPECT_TRUE(store.IsFrozen());
        SetAll(command.List(), 3);
        ASSERT_TRUE(command.Build());  // a begin disables: not while frozen
        command.Access()->DisableRecovery();
        EXPECT_TRUE(store.IsEnabled());
        EXPECT_TRUE(command.Cancel(command.Rep()->GetResultInfo(), HevKrWString(u"second"), true));
        EXPECT_EQ(store.GetLastSaved(), earlier);
        EXPECT_TRUE(store.GetName() == earlierName);
        command.Release();
    }
    // An unfrozen command's first step ends the offer.
    {
        HevKrRefPtr<ModelOperator> op;
        CommandRunner command(MakeFeature(u"Copy", op, true), op);
        command.Activate(m_document, true);
        HevKrRecoveryModelAccess& store = command.Access()->GetRecoveryStore();
        EXPECT_TRUE(store.IsEnabled());
        m_events->Clear();
        ASSERT_TRUE(command.Build());
        EXPECT_FALSE(store.IsEnabled());
        EXPECT_FALSE(store.GetLastSaved());
        ASSERT_EQ(m_events->recovery.size(), 1u);
        EXPECT_FALSE(m_events->recovery.front().enabled);
        command.End(false);
        command.Release();
    }
}

TEST_F(RecoveryTest, EnableOnAnEnabledStoreChangesNothing) {
    std::vector<HevKrRefPtr<HevKrTransaction>> list = {Made(1, HevKrTransaction::kStateClosed),
                                                       Made(1, HevKrTransaction::kStateClosed)};
    HevKrRecoveryModelAccess store;
    m_events->Clear();
    ASSERT_TRUE(store.Enable(1, false, nullptr, nullptr, list, list.back(), HevKrWString(u"one")));
    EXPECT_EQ(store.GetLastSaved(), list.back());
    ASSERT_EQ(m_events->recovery.size(), 1u);
    EXPECT_TRUE(m_events->recovery.front().enabled);

    list.push_back(Made(1, HevKrTransaction::kStateClosed));
    EXPECT_TRUE(store.Enable(1, false, nullptr, nullptr, list, list.back(), HevKrWString(u"two")));
    EXPECT_EQ(store.GetLastSaved(), list[1]);
    EXPECT_TRUE(store.GetName() == u"one");
    EXPECT_EQ(m_events->recovery.size(), 1u);

    store.Disable();
    EXPECT_FALSE(store.GetLastSaved());
    EXPECT_TRUE(store.GetSaved().empty());
    ASSERT_EQ(m_events->recovery.size(), 2u);
    EXPECT_FALSE(m_events->recovery.back().enabled);
    store.Disable();  // already disabled: nothing published
    EXPECT_EQ(m_events->recovery.size(), 2u);
}

// A command started in recovery mode takes the saved parameters, rebuilds
// from them and ends with a "disabled" recovery event.
TEST_F(RecoveryTest, RecoveryModeRebuildsFromTheSavedTransaction) {
    HevKrRefPtr<ModelOperator> firstOp;
    CommandRunner first(MakeFeature(u"Copy", firstOp, true), firstOp);
    first.Activate(m_document, true);
    SetAll(first.List(), 5);
    ASSERT_TRUE(first.Build());
    const auto saved = Dump(first.List());
    ASSERT_TRUE(first.Cancel(first.Rep()->GetResultInfo(), HevKrWString(u"CopyFeature"), true));
    first.Release();

    HevKrRefPtr<ModelOperator> op;
    CommandRunner second(MakeFeature(u"Copy", op, true, 4.0), op);
    m_events->Clear();
    const int builds = op->builds;
    second.Activate(m_document, true, 1);
    EXPECT_EQ(DifferingFields(Dump(second.List()), saved), std::vector<std::string>());
    EXPECT_GT(op->builds, builds);
    EXPECT_EQ(op->lastMode, 2);  // the recovery build
    ASSERT_FALSE(m_events->recovery.empty());
    EXPECT_FALSE(m_events->recovery.back().enabled);
    HevKrRefPtr<HevKrTransaction> initial = HevKrModelAccess::GetCurrentTransaction();
    ASSERT_TRUE(initial);
    EXPECT_TRUE(initial->IsClosed());
    ASSERT_EQ(initial->GetFeatureReps().size(), 1u);
    EXPECT_EQ(initial->GetFeatureReps().front(), second.Rep());
    // The recovered state is the initial one: undo has nowhere to go.
    EXPECT_FALSE(second.Undo());
    second.End(false);
    second.Release();
}

// Without a saved transaction the recovery mode builds nothing and still
// tells that no recovery is offered.
TEST_F(RecoveryTest, RecoveryModeWithoutSaveBuildsNothing) {
    HevKrRefPtr<ModelOperator> op;
    CommandRunner command(MakeFeature(u"Copy", op, true), op);
    const auto before = Dump(op->GetParameterList());
    m_events->Clear();
    command.Activate(m_document, true, 1);
    EXPECT_EQ(op->builds, 0);
    EXPECT_EQ(DifferingFields(Dump(command.List()), before), std::vector<std::string>());
    ASSERT_FALSE(m_events->recovery.empty());
    EXPECT_FALSE(m_events->recovery.back().enabled);
    command.End(false);
    command.Release();
}

// Interruption: recorded while a command runs, made restartable by its
// cancel, used and removed by the restart.
TEST_F(RecoveryTest, InterruptedCommandIsRestartedWithItsParameters) {
    bool featureTest = true;
    EXPECT_FALSE(HevKrModelAccess::RecordInterruption());  // no access
    EXPECT_FALSE(HevKrModelAccess::GetInterruptState(featureTest));
    EXPECT_TRUE(featureTest);
    EXPECT_FALSE(HevKrModelAccess::IsRestartActive());

    HevKrRefPtr<ModelOperator> firstOp;
    CommandRunner first(MakeFeature(u"Copy", firstOp), firstOp);
    first.Activate(m_document, true);
    SetAll(first.List(), 7);
    ASSERT_TRUE(first.Build());
    const auto interrupted = Dump(first.List());
    m_events->Clear();
    ASSERT_TRUE(first.RequestOtherCommand("OtherCommand"));
    HevKrInterruptStore& store = first.Access()->GetInterruptStore();
    ASSERT_EQ(store.GetCount(), 1);
    HevKrRefPtr<HevKrInterruptModelAccessData> entry = store.GetCurrent();
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->pending);
    EXPECT_FALSE(entry->restartable);
    EXPECT_EQ(entry->commandId, first.Id());
    EXPECT_EQ(entry->transaction->GetTan(), first.Access()->GetCurrentTan());
    ASSERT_TRUE(entry->result);
    EXPECT_TRUE(entry->result->IsSameObject(first.Rep()->GetResultInfo().Get()));
    ASSERT_EQ(m_events->interrupts.size(), 1u);
    EXPECT_FALSE(m_events->interrupts.front().busy);
    EXPECT_FALSE(m_events->interrupts.front().restartable);
    EXPECT_EQ(m_events->interrupts.front().display, Narrow(entry->displayName));
    ASSERT_EQ(m_events->commands.size(), 1u);
    EXPECT_EQ(m_events->commands.front().name, "OtherCommand");
    EXPECT_TRUE(m_events->commands.front().flag);
    EXPECT_TRUE(HevKrModelAccess::GetInterruptState(featureTest));

    // Cancel while interrupted: the entry becomes restartable.
    first.Cancel(first.Rep()->GetResultInfo(), HevKrWString(u"CopyFeature"), true);
    EXPECT_FALSE(entry->pending);
    EXPECT_TRUE(entry->restartable);
    EXPECT_FALSE(entry->busy);
    EXPECT_TRUE(entry->newFeature);
    EXPECT_TRUE(entry->name == u"CopyFeature");
    // The command records its own name.
    EXPECT_EQ(Narrow(entry->commandName), first.Name());
    EXPECT_TRUE(HevKrModelAccess::IsRestartActive());
    EXPECT_FALSE(HevKrModelAccess::GetInterruptState(featureTest));
    // Busy stays false while the entry is restartable.
    first.Access()->SetInterruptBusy(true);
    EXPECT_FALSE(entry->busy);
    first.Release();

    HevKrRefPtr<ModelOperator> op;
    CommandRunner restarted(MakeFeature(u"Copy", op, false, 5.0), op);
    m_events->Clear();
    restarted.Activate(m_document, true, 2);
    EXPECT_EQ(DifferingFields(Dump(restarted.List()), interrupted), std::vector<std::string>());
    EXPECT_EQ(restarted.Access()->GetInterruptStore().GetCount(), 0);
    EXPECT_FALSE(HevKrModelAccess::IsRestartActive());
    ASSERT_FALSE(m_events->interrupts.empty());
    EXPECT_TRUE(m_events->interrupts.front().restartable);
    restarted.End(false);
    restarted.Release();
}

TEST_F(RecoveryTest, RestartInfoForAnotherCommandKeepsTheTexts) {
    HevKrRefPtr<ModelOperator> op;
    CommandRunner command(MakeFeature(u"Copy", op), op);
    command.Activate(m_document, true);
    HevKrRefPtr<HevKrModelAccess> access = command.Access();
    // Without entry nothing happens and nothing is published.
    m_events->Clear();
    EXPECT_FALSE(access->SetRestartInfo(command.Id(), nullptr, HevKrWString(u"n"), HevKrString("c"), true));
    EXPECT_TRUE(m_events->interrupts.empty());
    EXPECT_FALSE(access->ClearInterruptOfCommand(command.Id()));

    ASSERT_TRUE(command.Build());
    ASSERT_TRUE(HevKrModelAccess::RecordInterruption());
    HevKrRefPtr<HevKrInterruptModelAccessData> entry = access->GetInterruptStore().GetCurrent();
    ASSERT_TRUE(entry);
    const HevKrWString name = entry->name;
    const HevKrWString display = entry->displayName;
    EXPECT_TRUE(access->SetRestartInfo(999, nullptr, HevKrWString(u"other"), HevKrString("other"), false));
    EXPECT_TRUE(entry->restartable);
    EXPECT_TRUE(entry->pending);
    EXPECT_TRUE(entry->name == name);
    EXPECT_TRUE(entry->displayName == display);
    EXPECT_EQ(entry->commandId, command.Id());

    EXPECT_FALSE(access->ClearInterruptOfCommand(999));
    EXPECT_TRUE(access->ClearInterruptOfCommand(command.Id()));
    EXPECT_FALSE(entry->result);
    command.End(false);
    command.Release();
}

// Two interruptions in a row: removing the current entry makes the earlier
// one current again and publishes it.
TEST_F(RecoveryTest, InactiveEntryIsRemovedAndThePreviousOnePublished) {
    HevKrRefPtr<ModelOperator> op;
    CommandRunner command(MakeFeature(u"Copy", op), op);
    command.Activate(m_document, true);
    ASSERT_TRUE(command.Build());
    ASSERT_TRUE(HevKrModelAccess::RecordInterruption());
    ASSERT_TRUE(command.Build());
    ASSERT_TRUE(HevKrModelAccess::RecordInterruption());
    HevKrInterruptStore& store = command.Access()->GetInterruptStore();
    ASSERT_EQ(store.GetCount(), 2);
    EXPECT_EQ(store.GetCurrentIndex(), 1);
    command.Access()->SetInterruptBusy(true);
    EXPECT_TRUE(store.GetCurrent()->busy);

    // A pending entry made inactive stays.
    store.SetCurrentActive(false);
    EXPECT_EQ(store.GetCount(), 2);
    // A restartable one made inactive goes.
    store.SetCurrentActive(true);
    EXPECT_TRUE(store.GetCurrent()->restartable);
    EXPECT_FALSE(store.GetCurrent()->busy);
    m_events->Clear();
    store.SetCurrentActive(false);
    EXPECT_EQ(store.GetCount(), 1);
    EXPECT_EQ(store.GetCurrentIndex(), 0);
    ASSERT_EQ(m_events->interrupts.size(), 1u);
    EXPECT_FALSE(m_events->interrupts.front().restartable);
    EXPECT_EQ(m_events->interrupts.front().display, Narrow(store.GetCurrent()->displayName));
    store.SetCurrentActive(true);
    store.SetCurrentActive(false);
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_EQ(store.GetCurrentIndex(), -1);
    EXPECT_FALSE(store.GetCurrent());
    command.End(false);
    command.Release();
}

// Without a current transaction an interruption records nothing and marks
// the current entry not busy.
TEST_F(RecoveryTest, InterruptionWithoutTransactionRecordsNothing) {
    HevKrRefPtr<ModelOperator> op;
    CommandRunner command(MakeFeature(u"Copy", op), op);
    command.Activate(m_document, true);
    ASSERT_TRUE(command.Build());
    ASSERT_TRUE(HevKrModelAccess::RecordInterruption());
    HevKrRefPtr<HevKrInterruptModelAccessData> entry = command.Access()->GetInterruptStore().GetCurrent();
    // The command's transactions go (as its end removes them; the end
    // itself also lets go of the access).
    command.Access()->RemoveCommandTransactions(command.Id());
    EXPECT_EQ(command.Access()->GetCurrentTan(), 0);
    command.Access()->SetInterruptBusy(true);
    EXPECT_TRUE(entry->busy);
    EXPECT_FALSE(HevKrModelAccess::RecordInterruption());
    EXPECT_FALSE(entry->busy);
    EXPECT_EQ(command.Access()->GetInterruptStore().GetCount(), 1);
    command.Release();
}

}  // namespace
}  // namespace ModelAccessTest
