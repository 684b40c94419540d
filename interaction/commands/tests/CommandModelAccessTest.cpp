// The process-wide side of the model access: its instance per document, the
// mode queries the feature code asks, the representation table and the
// cleaning of an access that no command holds any more, with real commands
// holding it.
#include "interaction/commands/tests/CommandRunner.h"

#include <gtest/gtest.h>

namespace ModelAccessTest {
namespace {

class ModelAccessTest : public ModelAccessFixture {};

// Records the mode queries at the moment a parameter publishes.
class ModeProbe : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ModeProbe, HevKrEventSubscriber)
    void OnEvent(HevKrEvent& event, HevKrEventSender& /*sender*/) override {
        if (HevKrIsA<HevKrParModifyEvent>(&event)) {
            ++calls;
            idle = HevKrModelAccess::IsIdle();
            notRestoring = HevKrModelAccess::IsNotRestoring();
            allowsUpdate = HevKrModelAccess::AllowsUpdate(0);
        }
    }
    int calls = 0;
    bool idle = true;
    bool notRestoring = true;
    bool allowsUpdate = true;
};

TEST_F(ModelAccessTest, ModeQueriesWithoutAccess) {
    EXPECT_FALSE(HevKrModelAccess::Instance());
    EXPECT_FALSE(HevKrModelAccess::IsIdle());
    EXPECT_TRUE(HevKrModelAccess::IsNotRestoring());
    EXPECT_TRUE(HevKrModelAccess::AllowsUpdate(0));
    EXPECT_FALSE(HevKrModelAccess::AllowsUpdate(1));
    EXPECT_FALSE(HevKrModelAccess::IsRestartActive());
    EXPECT_FALSE(HevKrModelAccess::GetCurrentTransaction());
    HevKrModelAccess::ClearInstance();  // nothing to clear: no crash
    HevKrModelAccess::MarkGlobalUpdateFeatures(true);
}

// While a snapshot is restored the access is not idle and refuses updates;
// before and after it is.
TEST_F(ModelAccessTest, ModeQueriesDuringARestore) {
    HevKrRefPtr<ModelOperator> op;
    CommandRunner command(MakeFeature(u"Copy", op), op);
    command.Activate(m_document, true);
    EXPECT_TRUE(HevKrModelAccess::IsIdle());
    EXPECT_TRUE(HevKrModelAccess::IsNotRestoring());
    EXPECT_TRUE(HevKrModelAccess::AllowsUpdate(1));
    SetAll(command.List(), 1);
    ASSERT_TRUE(command.Build());

    HevKrRefPtr<HevKrParValue> toggle;
    command.List()->FindValue(HevKrWString(u"UndoRedoToggle"), toggle, -1);
    auto probe = HevKrMakeRef<ModeProbe>();
    toggle->AddListenerEvent(probe.Get(), HevKrParModifyEvent());
    ASSERT_TRUE(command.Undo());
    toggle->RemoveListener(probe.Get());
    ASSERT_GE(probe->calls, 1);
    EXPECT_FALSE(probe->idle);
    EXPECT_FALSE(probe->notRestoring);
    EXPECT_FALSE(probe->allowsUpdate);
    EXPECT_TRUE(HevKrModelAccess::IsIdle());
    EXPECT_TRUE(HevKrModelAccess::IsNotRestoring());
    command.End(false);
    command.Release();
}

TEST_F(ModelAccessTest, OneAccessPerDocument) {
    EXPECT_FALSE(HevKrModelAccess::GetInstanceForDocument(nullptr));
    m_events->Clear();
    HevKrRefPtr<HevKrModelAccess> access = HevKrModelAccess::GetInstanceForDocument(m_document);
    ASSERT_TRUE(access);
    EXPECT_EQ(HevKrModelAccess::Instance(), access);
    EXPECT_EQ(access->GetPartDocument(), m_document);
    // A new access tells that no recovery is offered.
    ASSERT_EQ(m_events->recovery.size(), 1u);
    EXPECT_FALSE(m_events->recovery.front().enabled);
    // Another handle of the same document gets the same access.
    EXPECT_EQ(HevKrModelAccess::GetInstanceForDocument(HevKrPartDocument::GetCurrent()), access);
    EXPECT_EQ(access->GetMode(), HevKrModelAccess::kModeNormal);
    EXPECT_TRUE(access->GetReportWarnings());
    EXPECT_FALSE(access->GetErrorSeen());
    EXPECT_FALSE(access->GetFailed());
    EXPECT_EQ(access->GetLastDirection(), -1);
}

// Binding to another document replaces the access: the old one's recovery
// offer ends even while a command keeps its store frozen, and its
// restartable interruption is dropped.
TEST_F(ModelAccessTest, SwitchingDocumentsEndsTheOldStores) {
    HevKrRefPtr<ModelOperator> op;
    CommandRunner command(MakeFeature(u"Copy", op, true), op);
    command.Activate(m_document, true);
    SetAll(command.List(), 1);
    ASSERT_TRUE(command.Build());
    ASSERT_TRUE(HevKrModelAccess::RecordInterruption());
    HevKrRefPtr<HevKrModelAccess> old = command.Access();
    ASSERT_TRUE(old->SetRestartInfo(command.Id(), command.Rep()->GetResultInfo(), HevKrWString(u"n"), HevKrString("c"), true));
    ASSERT_TRUE(old->SaveForRecovery(command.Id(), command.Rep()->GetResultInfo(), nullptr, HevKrWString(u"CopyFeature")));
    old->GetRecoveryStore().SetFrozen(true);
    const int tanBefore = old->GetCurrentTan();

    m_events->Clear();
    // A part document of no host document is never the same document.
    auto other = HevKrMakeRef<HevKrPartDocument>(static_cast<HevKrPartDocumentImpl*>(nullptr));
    HevKrRefPtr<HevKrModelAccess> replaced = HevKrModelAccess::GetInstanceForDocument(other);
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced, old);
    EXPECT_EQ(HevKrModelAccess::Instance(), replaced);
    EXPECT_FALSE(old->GetRecoveryStore().IsEnabled());
    EXPECT_FALSE(old->GetRecoveryStore().GetLastSaved());
    EXPECT_EQ(old->GetInterruptStore().GetCount(), 0);
    EXPECT_FALSE(HevKrModelAccess::IsRestartActive());
    bool sawDisabled = false;
    for (const auto& event : m_events->recovery) {
        sawDisabled = sawDisabled || !event.enabled;
    }
    EXPECT_TRUE(sawDisabled);
    // The old access lives on while held; cleaning it leaves the numbering
    // and the current transaction of the new instance alone.
    const int tan = replaced->BeginTransaction(9, HevKrWString(), false);
    EXPECT_GT(tan, tanBefore);
    old->Clean();
    EXPECT_EQ(replaced->GetCurrentTan(), tan);
    ASSERT_TRUE(replaced->EndTransaction(tan, true));
    EXPECT_GT(replaced->CreateTransaction(9, HevKrWString()), tan);
    // And back: the first document gets a new access again.
    HevKrRefPtr<HevKrModelAccess> back = HevKrModelAccess::GetInstanceForDocument(m_document);
    EXPECT_NE(back, replaced);
    EXPECT_NE(back, old);
}

// ClearInstance cleans only an access no command holds; the access stays the
// instance either way.
TEST_F(ModelAccessTest, ClearInstanceCleansOnlyAnUnheldAccess) {
    HevKrRefPtr<ModelOperator> op;
    CommandRunner command(MakeFeature(u"Copy", op), op);
    command.Activate(m_document, true);
    ASSERT_TRUE(command.Build());
    HevKrModelAccess* access = command.Access().Get();
    const std::size_t count = access->GetTransactions().size();
    HevKrModelAccess::ClearInstance();
    EXPECT_EQ(access->GetLastDirection(), -1);
    EXPECT_EQ(access->GetTransactions().size(), count);
    EXPECT_NE(access->GetCurrentTan(), 0);

    HevKrRefPtr<HevKrFeatureRep> rep = command.Rep();
    command.Release();  // the last command lets go: the access is cleaned
    EXPECT_EQ(HevKrModelAccess::Instance().Get(), access);
    EXPECT_TRUE(access->GetTransactions().empty());
    EXPECT_EQ(access->GetCurrentTan(), 0);
    EXPECT_EQ(access->GetFeatureRepTable().GetCount(), 0u);
    EXPECT_TRUE(rep->IsMarkedRemoved());
    EXPECT_EQ(access->BeginTransaction(3, HevKrWString(), false), 1);
}

TEST_F(ModelAccessTest, RepresentationTableHasOneEntryPerFeature) {
    HevKrRefPtr<HevKrModelAccess> access = HevKrModelAccess::GetInstanceForDocument(m_document);
    EXPECT_FALSE(access->GetFeatureRep(nullptr));
    EXPECT_FALSE(access->RemoveFeatureRep(nullptr));
    std::vector<HevKrRefPtr<HevKrFeature>> features;
    std::vector<HevKrRefPtr<HevKrFeatureRep>> reps;
    // Enough features for the table to search by bisection.
    for (int i = 0; i < 9; ++i) {
        features.push_back(HevKrMakeRef<HevKrFeature>(HevKrWString(u"Copy"), m_document.Get(), true));
    }
    for (int i = 8; i >= 0; --i) {
        reps.push_back(access->GetFeatureRep(features[static_cast<std::size_t>(i)]));
    }
    const HevKrFeatureRepTable& table = access->GetFeatureRepTable();
    ASSERT_EQ(table.GetCount(), 9u);
    for (std::size_t i = 1; i < table.GetCount(); ++i) {
        EXPECT_LT(table.GetAt(i - 1).key, table.GetAt(i).key);
    }
    for (std::size_t i = 0; i < features.size(); ++i) {
        HevKrRefPtr<HevKrFeatureRep> again = access->GetFeatureRep(features[i]);
        EXPECT_EQ(again, reps[features.size() - 1 - i]);
        EXPECT_EQ(again->GetFeature(), features[i].Get());
    }
    EXPECT_EQ(table.GetCount(), 9u);
    for (std::size_t i = 0; i < reps.size(); ++i) {
        EXPECT_EQ(access->RemoveFeatureRep(reps[i]), i + 1 == reps.size());
        EXPECT_TRUE(reps[i]->IsMarkedRemoved());
    }
    // A removed feature gets a new representation.
    EXPECT_NE(access->GetFeatureRep(features[0]), reps.back());
}

}  // namespace
}  // namespace ModelAccessTest
