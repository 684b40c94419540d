// Transactions of the model access driven by real commands: numbering, reuse of the open transaction, local undo and redo with
// the parameter lists compared field by field, the kept interaction settings
// of modelling commands, and the failure paths of a build.
#include "interaction/commands/tests/CommandRunner.h"

#include <gtest/gtest.h>

#include <set>

namespace ModelAccessTest {
namespace {

class TransactionTest : public ModelAccessFixture {};

// Counts the publications of the error-message handler.
using CommandTransactionMessageCounter = EventCounter<HevKrErrorMessageEvent>;

TEST_F(TransactionTest, TansCountUpAndRestartAfterClean) {
    HevKrRefPtr<HevKrModelAccess> access = HevKrModelAccess::GetInstanceForDocument(m_document);
    ASSERT_TRUE(access);
    const int first = access->BeginTransaction(1, HevKrWString(u"a"), false);
    EXPECT_GE(first, 1);
    ASSERT_TRUE(access->EndTransaction(first, true));
    const int second = access->BeginTransaction(1, HevKrWString(u"b"), false);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(access->GetCurrentTan(), second);
    HevKrWString name;
    access->GetCurrentTransactionName(name);
    EXPECT_TRUE(name == u"b");

    access->Clean();
    EXPECT_EQ(access->GetCurrentTan(), 0);
    EXPECT_TRUE(access->GetTransactions().empty());
    EXPECT_EQ(access->BeginTransaction(1, HevKrWString(), false), 1);
    access->ResetTransactions();
    EXPECT_EQ(access->BeginTransaction(1, HevKrWString(), false), 1);
}

TEST_F(TransactionTest, BeginWhileOpenAnswersTheOpenTransaction) {
    HevKrRefPtr<HevKrModelAccess> access = HevKrModelAccess::GetInstanceForDocument(m_document);
    const int tan = access->BeginTransaction(3, HevKrWString(u"open"), false);
    EXPECT_EQ(access->BeginTransaction(3, HevKrWString(u"again"), false), tan);
    EXPECT_EQ(access->BeginTransaction(4, HevKrWString(u"other"), true), tan);
    ASSERT_EQ(access->GetTransactions().size(), 1u);
    HevKrWString name;
    access->GetCurrentTransactionName(name);
    EXPECT_TRUE(name == u"open");
    // Ending without closing leaves it open and reused.
    EXPECT_TRUE(access->EndTransaction(tan, false));
    EXPECT_TRUE(access->GetTransactions().front()->IsOpen());
    EXPECT_EQ(access->BeginTransaction(3, HevKrWString(), false), tan);
    // Once closed, the next begin makes a new one after it.
    EXPECT_TRUE(access->EndTransaction(tan, true));
    EXPECT_FALSE(access->EndTransaction(tan, true));  // closed: no longer open
    EXPECT_GT(access->BeginTransaction(3, HevKrWString(), false), tan);
    EXPECT_EQ(access->GetTransactions().size(), 2u);
}

// Undo restores the lists of every representation of the access to their
// values before the build, redo brings the later values back; both stop at
// the ends of the list with the direction set.
TEST_F(TransactionTest, UndoAndRedoRestoreEveryRepresentationFieldByField) {
    HevKrRefPtr<ModelOperator> op;
    HevKrRefPtr<ModelOperator> otherOp;
    CommandRunner command(MakeFeature(u"Copy", op), op);
    HevKrRefPtr<HevKrFeature> otherFeature = MakeFeature(u"Copy", otherOp, false, 3.0);
    command.Activate(m_document, true);
    // A second representation in the same access (another feature the
    // command works on).
    HevKrRefPtr<HevKrFeatureRep> otherRep = command.Access()->GetFeatureRep(otherFeature);
    ASSERT_TRUE(otherRep);
    otherRep->SetOperator(otherOp.Get());
    ASSERT_NE(otherRep->GetParameterList(), nullptr);
    ASSERT_TRUE(command.Access()->UpdateClosedSnapshot(command.Id()));

    const auto before = Dump(command.List());
    const auto otherBefore = Dump(otherRep->GetParameterList());
    SetAll(command.List(), 1);
    SetAll(otherRep->GetParameterList(), 11);
    ASSERT_TRUE(command.Build(u"step 1"));
    const auto afterFirst = Dump(command.List());
    const auto otherAfterFirst = Dump(otherRep->GetParameterList());
    SetAll(command.List(), 2);
    SetAll(otherRep->GetParameterList(), 12);
    ASSERT_TRUE(command.Build(u"step 2"));
    const auto afterSecond = Dump(command.List());
    const auto otherAfterSecond = Dump(otherRep->GetParameterList());
    ASSERT_FALSE(DifferingFields(before, afterFirst).empty());
    ASSERT_FALSE(DifferingFields(afterFirst, afterSecond).empty());
    ASSERT_EQ(command.Access()->GetTransactions().size(), 3u);

    ASSERT_TRUE(command.Undo());
    EXPECT_EQ(DifferingFields(Dump(command.List()), afterFirst), std::vector<std::string>());
    EXPECT_EQ(DifferingFields(Dump(otherRep->GetParameterList()), otherAfterFirst), std::vector<std::string>());
    EXPECT_EQ(command.Access()->GetLastDirection(), 0);
    EXPECT_TRUE(HevKrModelAccess::IsIdle());  // restoring only during the restore
    ASSERT_TRUE(command.Undo());
    EXPECT_EQ(DifferingFields(Dump(command.List()), before), std::vector<std::string>());
    EXPECT_EQ(DifferingFields(Dump(otherRep->GetParameterList()), otherBefore), std::vector<std::string>());
    // At the first transaction an undo answers false and keeps the values.
    EXPECT_FALSE(command.Undo());
    EXPECT_EQ(command.Access()->GetLastDirection(), 0);
    EXPECT_EQ(DifferingFields(Dump(command.List()), before), std::vector<std::string>());

    ASSERT_TRUE(command.Redo());
    EXPECT_EQ(DifferingFields(Dump(command.List()), afterFirst), std::vector<std::string>());
    EXPECT_EQ(command.Access()->GetLastDirection(), 1);
    ASSERT_TRUE(command.Redo());
    EXPECT_EQ(DifferingFields(Dump(command.List()), afterSecond), std::vector<std::string>());
    EXPECT_EQ(DifferingFields(Dump(otherRep->GetParameterList()), otherAfterSecond), std::vector<std::string>());
    EXPECT_FALSE(command.Redo());
    EXPECT_EQ(command.Access()->GetLastDirection(), 1);
    // The operator reads the restored list: it is the representation's.
    EXPECT_EQ(op->GetParameterList(), command.List());
    command.End(false);
    command.Release();
}

// Local undo and redo hand the restored list to the operator again, so that
// what the operator derives from its list when it takes it (here the
// largest number of separate result domains) follows the restored values.
TEST_F(TransactionTest, UndoAndRedoReloadTheOperatorFromTheRestoredList) {
    HevKrRefPtr<ModelOperator> op;
    CommandRunner command(MakeFeature(u"Copy", op), op);
    command.Activate(m_document, true);
    auto domains = HevKrMakeRef<HevKrParValue>(HevKrWString(u"MaxResultDomains"), HevKrParKindInt);
    domains->SetInt(1);
    command.List()->AddParameter(domains);
    ASSERT_TRUE(command.Access()->UpdateClosedSnapshot(command.Id()));

    command.List()->SetInt(u"MaxResultDomains", 2);
    ASSERT_TRUE(command.Build(u"step 1"));
    EXPECT_EQ(op->GetMaxResultDomains(), 2);
    command.List()->SetInt(u"MaxResultDomains", 5);
    ASSERT_TRUE(command.Build(u"step 2"));
    EXPECT_EQ(op->GetMaxResultDomains(), 5);

    ASSERT_TRUE(command.Undo());
    EXPECT_EQ(command.List()->GetInt(u"MaxResultDomains"), 2);
    EXPECT_EQ(op->GetMaxResultDomains(), 2);
    ASSERT_TRUE(command.Undo());
    EXPECT_EQ(op->GetMaxResultDomains(), 1);
    ASSERT_TRUE(command.Redo());
    EXPECT_EQ(op->GetMaxResultDomains(), 2);
    ASSERT_TRUE(command.Redo());
    EXPECT_EQ(op->GetMaxResultDomains(), 5);
    command.End(false);
    command.Release();
}

TEST_F(TransactionTest, NewStepAfterUndoDropsTheRedo) {
    HevKrRefPtr<ModelOperator> op;
    CommandRunner command(MakeFeature(u"Copy", op), op);
    command.Activate(m_document, true);
    SetAll(command.List(), 1);
    ASSERT_TRUE(command.Build());
    SetAll(command.List(), 2);
    ASSERT_TRUE(command.Build());
    const int dropped = command.Access()->GetTransactions().back()->GetTan();
    ASSERT_TRUE(command.Undo());
    SetAll(command.List(), 3);
    const auto third = Dump(command.List());
    ASSERT_TRUE(command.Build());
    EXPECT_FALSE(command.Access()->FindTransaction(dropped));
    EXPECT_EQ(command.Access()->GetTransactions().size(), 3u);
    EXPECT_FALSE(command.Redo());
    ASSERT_TRUE(command.Undo());
    ASSERT_TRUE(command.Redo());
    EXPECT_EQ(DifferingFields(Dump(command.List()), third), std::vector<std::string>());
    command.End(false);
    command.Release();
}

// The modelling commands keep their interaction settings across a local
// undo; other features restore every value. Table: feature type, whether
// the surface settings, the curve settings are kept.
TEST_F(TransactionTest, KeptSettingsSurviveUndoOnlyForModellingTypes) {
    struct Case {
        const char16_t* type;
        bool surfaceKept;
        bool curveKept;
    };
    const Case cases[] = {
        {u"HevKrXModelingCmd", true, false},
        {u"HevKrXJoinModelingCmd", true, false},
        {u"HevKrXDesign", true, false},
        {u"HevKrCrvDesign", false, true},
        {u"HevKrCrvModelingCmd", false, true},
        {u"Copy", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(HevKrWString(c.type)));
        HevKrRefPtr<ModelOperator> op;
        CommandRunner command(MakeFeature(c.type, op), op);
        command.Activate(m_document, true);
        SetAll(command.List(), 1);
        ASSERT_TRUE(command.Build());
        const auto afterFirst = Dump(command.List());
        SetAll(command.List(), 2);
        ASSERT_TRUE(command.Build());
        // The user changes every setting after the last step, then undoes.
        SetAll(command.List(), 5);
        const auto beforeUndo = Dump(command.List());
        ASSERT_TRUE(command.Undo());
        const auto restored = Dump(command.List());

        // Fields both tables keep, the surface-only ones, and values no
        // table keeps.
        const std::set<std::string> shared = {"SmoothTolerance", "ConvertMaxOrder"};
        const std::set<std::string> surfaceOnly = {"MatchingParArray[0]/MatchContinuity",
                                                   "MatchingParArray[1]/MatchContinuity"};
        for (const auto& [field, value] : restored) {
            if (field == "NurbsSrfFixRows") {
                continue;  // checked element by element below
            }
            const bool kept = (shared.count(field) != 0 && (c.surfaceKept || c.curveKept)) ||
                              (surfaceOnly.count(field) != 0 && c.surfaceKept);
            const auto& expected = kept ? beforeUndo : afterFirst;
            EXPECT_EQ(value, expected.at(field)) << field;
        }
        // Rows 0 to 3 of the fix-rows vector are kept, entry 4 is restored.
        HevKrRefPtr<HevKrParValue> rows;
        command.List()->FindValue(HevKrWString(u"NurbsSrfFixRows"), rows, -1);
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->GetInts().size(), 5u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(rows->GetInts()[static_cast<std::size_t>(i)], c.surfaceKept ? 5 + i : 1 + i) << i;
        }
        EXPECT_EQ(rows->GetInts()[4], 101);
        command.End(false);
        command.Release();
    }
}

// Every restore flips the toggle and back: it keeps the value the restore
// gave it and publishes one modify event of its own.
TEST_F(TransactionTest, UndoRedoTogglePulsesOncePerRestore) {
    HevKrRefPtr<ModelOperator> op;
    CommandRunner command(MakeFeature(u"HevKrXModelingCmd", op), op);
    command.Activate(m_document, true);
    SetAll(command.List(), 1);
    ASSERT_TRUE(command.Build());
    HevKrRefPtr<HevKrParValue> toggle;
    command.List()->FindValue(HevKrWString(u"UndoRedoToggle"), toggle, -1);
    ASSERT_TRUE(toggle);
    const bool saved = toggle->GetBool();
    for (bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo" : "redo");
        toggle->ClearModified();
        auto counter = HevKrMakeRef<ModifyCounter>();
        toggle->AddListenerEvent(counter.Get(), HevKrParModifyEvent());
        ASSERT_TRUE(undo ? command.Undo() : command.Redo());
        EXPECT_EQ(toggle->GetBool(), saved);
        EXPECT_EQ(counter->count, 1);
        toggle->RemoveListener(counter.Get());
    }
    command.End(false);
    command.Release();
}

TEST_F(TransactionTest, CreateTransactionAndUndoStepTransactionCloseAtOnce) {
    HevKrRefPtr<ModelOperator> op;
    CommandRunner command(MakeFeature(u"Copy", op), op);
    command.Activate(m_document, true);
    HevKrRefPtr<HevKrModelAccess> access = command.Access();
    EXPECT_EQ(access->GetLastDirection(), 1);  // the initial transaction closed
    ASSERT_TRUE(command.Undo() == false);
    EXPECT_EQ(access->GetLastDirection(), 0);

    SetAll(command.List(), 4);
    const int tan = access->CreateTransaction(command.Id(), HevKrWString(u"Selection"));
    ASSERT_NE(tan, 0);
    HevKrRefPtr<HevKrTransaction> made = access->FindTransaction(tan);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsClosed());
    EXPECT_EQ(access->GetLastDirection(), 1);
    ASSERT_EQ(made->GetSnapshot().size(), 1u);
    EXPECT_EQ(DifferingFields(Dump(made->GetSnapshot().front().list.Get()), Dump(command.List())),
              std::vector<std::string>());
    // The saved copy is a copy: later edits do not reach it.
    SetAll(command.List(), 6);
    EXPECT_FALSE(DifferingFields(Dump(made->GetSnapshot().front().list.Get()), Dump(command.List())).empty());

    ASSERT_TRUE(command.Undo());  // direction 0
    const std::size_t count = access->GetTransactions().size();
    EXPECT_TRUE(access->CreateUndoStepTransaction(command.Id(), HevKrWString(u"step")));
    EXPECT_EQ(access->GetLastDirection(), 0);
    EXPECT_TRUE(access->GetTransactions().back()->IsClosed());
    // The undo-step transaction dropped the redo branch and was appended.
    EXPECT_EQ(access->GetTransactions().size(), count);
    command.End(false);
    command.Release();
}

TEST_F(TransactionTest, DoTransactionOnlyBuildsInTheOpenCurrentTransaction) {
    HevKrRefPtr<ModelOperator> op;
    CommandRunner command(MakeFeature(u"Copy", op), op);
    command.Activate(m_document, true);
    HevKrRefPtr<HevKrModelAccess> access = command.Access();
    const int closed = access->GetCurrentTan();
    const int builds = op->builds;
    EXPECT_FALSE(access->DoTransaction(closed, command.Rep(), 0, true, true, true, HevKrBuildProgress()));
    EXPECT_FALSE(access->DoTransaction(closed + 1000, command.Rep(), 0, true, true, true, HevKrBuildProgress()));
    const int open = access->BeginTransaction(command.Id(), HevKrWString(), false);
    EXPECT_FALSE(access->DoTransaction(closed, command.Rep(), 0, true, true, true, HevKrBuildProgress()));
    EXPECT_FALSE(access->DoTransaction(open, nullptr, 0, true, true, true, HevKrBuildProgress()));
    EXPECT_EQ(op->builds, builds);
    EXPECT_TRUE(access->DoTransaction(open, command.Rep(), 0, true, true, true, HevKrBuildProgress()));
    EXPECT_EQ(op->builds, builds + 1);
    EXPECT_EQ(access->GetTransactions().back()->GetFeatureReps().size(), 1u);
    // A second build in the same transaction touches the representation once.
    EXPECT_TRUE(access->DoTransaction(open, command.Rep(), 0, true, true, true, HevKrBuildProgress()));
    EXPECT_EQ(access->GetTransactions().back()->GetFeatureReps().size(), 1u);
    EXPECT_TRUE(access->GetTransactions().back()->HasResult());
    command.End(false);
    command.Release();
}

// Failures of a build: an operator failure or an exception records nothing
// and leaves the transaction open; an error of kind 4 blocks further builds
// until the next begin; warnings are dropped or published by the
// report-warnings flag.
TEST_F(TransactionTest, FailedBuildsRecordNothingAndKindFourBlocks) {
    HevKrRefPtr<ModelOperator> op;
    CommandRunner command(MakeFeature(u"Copy", op), op);
    command.Activate(m_document, true);
    HevKrRefPtr<HevKrModelAccess> access = command.Access();
    HevKrRefPtr<HevKrErrorMsgHandler> messages = HevKrErrorMsgHandler::Instance();

    op->raise = true;
    int tan = access->BeginTransaction(command.Id(), HevKrWString(), false);
    EXPECT_FALSE(access->DoTransaction(tan, command.Rep(), 0, true, true, true, HevKrBuildProgress()));
    EXPECT_TRUE(access->FindTransaction(tan)->IsOpen());
    EXPECT_TRUE(access->FindTransaction(tan)->GetFeatureReps().empty());
    op->raise = false;

    // Kind 4 during the build: failed, error seen, blocked until a begin.
    op->postKind = 4;
    EXPECT_FALSE(access->DoTransaction(tan, command.Rep(), 0, true, true, true, HevKrBuildProgress()));
    EXPECT_TRUE(access->GetFailed());
    EXPECT_TRUE(access->GetErrorSeen());
    EXPECT_EQ(messages->GetMessageCount(), 0);  // published
    op->postKind = 0;
    const int builds = op->builds;
    EXPECT_FALSE(access->DoTransaction(tan, command.Rep(), 0, true, true, true, HevKrBuildProgress()));
    EXPECT_EQ(op->builds, builds);
    EXPECT_EQ(access->BeginTransaction(command.Id(), HevKrWString(), false), tan);
    EXPECT_FALSE(access->GetFailed());
    EXPECT_TRUE(access->DoTransaction(tan, command.Rep(), 0, true, true, true, HevKrBuildProgress()));
    EXPECT_EQ(access->FindTransaction(tan)->GetFeatureReps().size(), 1u);

    // Warnings with report-warnings off vanish; on, they are published; the
    // step is recorded either way.
    for (bool report : {false, true}) {
        SCOPED_TRACE(report ? "reported" : "dropped");
        access->SetReportWarnings(report);
        op->postKind = HevKrMessageWarning;
        auto published = HevKrMakeRef<CommandTransactionMessageCounter>();
        messages->AddListenerEvent(published.Get(), HevKrErrorMessageEvent());
        EXPECT_TRUE(access->DoTransaction(tan, command.Rep(), 0, true, true, true, HevKrBuildProgress()));
        messages->RemoveListener(published.Get());
        EXPECT_EQ(messages->GetMessageCount(), 0);
        EXPECT_EQ(published->count, report ? 1 : 0);
        EXPECT_FALSE(access->GetFailed());
    }
    // A build that fails without a word is said to have made nothing; one
    // that published why it failed is not followed by a second message.
    access->SetReportWarnings(false);
    for (bool saidWhy : {false, true}) {
        SCOPED_TRACE(saidWhy ? "said why" : "silent");
        op->raise = !saidWhy;
        op->failSaidWhy = saidWhy;
        auto published = HevKrMakeRef<CommandTransactionMessageCounter>();
        messages->AddListenerEvent(published.Get(), HevKrErrorMessageEvent());
        EXPECT_FALSE(access->DoTransaction(tan, command.Rep(), 0, true, true, true, HevKrBuildProgress()));
        messages->RemoveListener(published.Get());
        EXPECT_EQ(published->count, 1);
        EXPECT_EQ(messages->GetMessageCount(), 0);
    }
    op->raise = false;
    op->failSaidWhy = false;
    // Mode 1 leaves the queue alone.
    op->postKind = HevKrMessageWarning;
    EXPECT_TRUE(access->DoTransaction(tan, command.Rep(), 1, true, true, true, HevKrBuildProgress()));
    EXPECT_GE(messages->GetMessageCount(), 1);
    messages->ClearMessages();
    op->postKind = 0;
    command.End(false);
    command.Release();
}

TEST_F(TransactionTest, AbortAndRestoreRemoveOnlyOpenTransactions) {
    HevKrRefPtr<ModelOperator> op;
    CommandRunner command(MakeFeature(u"Copy", op), op);
    command.Activate(m_document, true);
    HevKrRefPtr<HevKrModelAccess> access = command.Access();
    const int initial = access->GetCurrentTan();
    SetAll(command.List(), 1);
    ASSERT_TRUE(command.Build());
    const int step = access->GetCurrentTan();
    const auto afterStep = Dump(command.List());

    // Aborting a closed transaction removes nothing.
    EXPECT_TRUE(access->AbortTransaction(step));
    EXPECT_EQ(access->GetTransactions().size(), 2u);
    EXPECT_FALSE(access->AbortTransaction(step + 1000));
    EXPECT_FALSE(access->AbortTransaction(HevKrRefPtr<HevKrTransaction>()));

    // An open current transaction goes and its predecessor becomes current.
    const int open = access->BeginTransaction(command.Id(), HevKrWString(), false);
    EXPECT_TRUE(access->AbortTransaction(open));
    EXPECT_EQ(access->GetCurrentTan(), step);
    EXPECT_FALSE(access->FindTransaction(open));

    // Restoring while a transaction is open removes it first.
    const int again = access->BeginTransaction(command.Id(), HevKrWString(), false);
    SetAll(command.List(), 9);
    EXPECT_TRUE(access->RestoreTransaction(initial));
    EXPECT_FALSE(access->FindTransaction(again));
    EXPECT_EQ(access->GetCurrentTan(), initial);
    EXPECT_TRUE(access->RestoreTransaction(step));
    EXPECT_EQ(DifferingFields(Dump(command.List()), afterStep), std::vector<std::string>());
    EXPECT_FALSE(access->RestoreTransaction(step + 1000));
    EXPECT_FALSE(access->RestoreTransaction(HevKrRefPtr<HevKrTransaction>()));

    // Neighbours at the ends and for unknown transactions.
    EXPECT_FALSE(access->GetPreviousTransaction(access->FindTransaction(initial)));
    EXPECT_FALSE(access->GetNextTransaction(access->FindTransaction(step)));
    EXPECT_FALSE(access->GetNextTransaction(HevKrRefPtr<HevKrTransaction>()));
    command.End(false);
    EXPECT_TRUE(access->GetTransactions().empty());
    EXPECT_EQ(access->GetCurrentTan(), 0);
    command.Release();
}

TEST_F(TransactionTest, RemoveCommandTransactionsKeepsOtherCommands) {
    HevKrRefPtr<HevKrModelAccess> access = HevKrModelAccess::GetInstanceForDocument(m_document);
    const int a1 = access->CreateTransaction(1, HevKrWString());
    const int b1 = access->CreateTransaction(2, HevKrWString());
    access->CreateTransaction(1, HevKrWString());
    access->RemoveCommandTransactions(1);
    ASSERT_EQ(access->GetTransactions().size(), 1u);
    EXPECT_EQ(access->GetCurrentTan(), b1);
    EXPECT_FALSE(access->FindTransaction(a1));
    access->RemoveCommandTransactions(2);
    EXPECT_EQ(access->GetCurrentTan(), 0);
    EXPECT_FALSE(access->UpdateClosedSnapshot(2));
}

// A representation the access has let go of keeps its list through later
// restores: it no longer belongs to a running command.
TEST_F(TransactionTest, RemovedRepresentationIsLeftOutOfRestores) {
    HevKrRefPtr<ModelOperator> op;
    HevKrRefPtr<ModelOperator> otherOp;
    CommandRunner command(MakeFeature(u"Copy", op), op);
    HevKrRefPtr<HevKrFeature> otherFeature = MakeFeature(u"Copy", otherOp, false, 2.0);
    command.Activate(m_document, true);
    HevKrRefPtr<HevKrFeatureRep> otherRep = command.Access()->GetFeatureRep(otherFeature);
    otherRep->SetOperator(otherOp.Get());
    EXPECT_EQ(command.Access()->GetFeatureRep(otherFeature), otherRep);  // one per feature
    SetAll(command.List(), 1);
    SetAll(otherRep->GetParameterList(), 1);
    ASSERT_TRUE(command.Build());
    SetAll(command.List(), 2);
    SetAll(otherRep->GetParameterList(), 2);
    ASSERT_TRUE(command.Build());

    EXPECT_FALSE(command.Access()->RemoveFeatureRep(otherRep));  // the command's one is left
    EXPECT_TRUE(otherRep->IsMarkedRemoved());
    SetAll(otherRep->GetParameterList(), 3);
    const auto otherNow = Dump(otherRep->GetParameterList());
    ASSERT_TRUE(command.Undo());
    EXPECT_EQ(DifferingFields(Dump(otherRep->GetParameterList()), otherNow), std::vector<std::string>());
    // The command's own representation was restored.
    EXPECT_DOUBLE_EQ(command.List()->GetDouble(HevKrWString(u"Weight")), 2.0);
    command.End(false);
    command.Release();
}

}  // namespace
}  // namespace ModelAccessTest
