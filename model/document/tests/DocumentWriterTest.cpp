// The document writer's steps and reports: failures injected at every write
// are reported with their step, the writer goes on, and what it leaves in
// the archive always reads back; messages already queued stay queued.
#include "model/document/HevKrHostUtilities.h"
#include "model/document/HevKrPlugInStream.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "platform/host/document/rhinoSdkFileOptions.h"
#include "platform/host/document/zh_plugin_data.h"

#include <gtest/gtest.h>

namespace {

// Adds one model to the stream fixture. The tests below write it through HevKrDocumentWriter and
// read it back from the raw bytes.
class DocumentWriter : public PlugInStreamTest::StreamFixture {
protected:
    // Gives four records: two features that share one input line, a display list and a view. The
    // failure test counts on this number, since a block that loses one record must still restore
    // three.
    void BuildSmallModel() {
        CRhinoObject* line = AddSegment(0);
        MakeStreamFeature(1, line, AddSegment(1));
        MakeStreamFeature(2, line, AddSegment(2));
        HevKrDisplayListManager::GetInstance().NewList(HevKrWString(u"List"));
        HevKrViewManager::GetInstance().NewView(HevKrWString(u"View"));
    }
};

// Keeps references to the messages of each published event, so that a test can look at them after
// the publication has ended.
class MessageCollector : public HevKrEventSubscriber {
public:
    void On(HevKrErrorMessageEvent& event, HevKrEventSender&, int) {
        for (const auto& m : event.GetMessages()) {
            shown.push_back(m);
        }
    }
    std::vector<HevKrRefPtr<HevKrErrorMessage>> shown;
};

// Writes the model once without failure to learn the number and offsets of the writes, then once
// for each write with that write failing. The offsets of the first run hold for the later ones
// because the same model gives the same bytes up to the failing write.
TEST_F(DocumentWriter, EveryInjectedWriteFailureIsReportedWithItsStepAndTheBlockStillReads) {
    BuildSmallModel();
    PlugInStreamTest::FailingArchive clean(0);
    {
        HevKrArchiveWriter adapter(Doc(), clean);
        HevKrDocumentWriter writer(adapter);
        ASSERT_TRUE(writer.Write());
    }
    const std::vector<std::uint8_t> bytes = clean.Buffer();
    // Where each step's record starts, found in the bytes.
    const char* names[8] = {"Version",          "OrvaneBuildId",      "FeatureManager", "AnalysisManager",
                            "CPlaneAttr",       "DisplayListManager", "ViewManager",    "End"};
    // Offsets in the order of the steps, index 0 for step 1. The last match is taken for End, so
    // that an earlier match of that short name can't move the start of the final step.
    std::size_t stepStart[8];
    for (int i = 0; i < 8; ++i) {
        const std::vector<std::size_t> at = PlugInStreamTest::FindTag(bytes, names[i]);
        ASSERT_FALSE(at.empty()) << names[i];
        stepStart[i] = i == 7 ? at.back() : at.front();
    }
    const std::size_t firstDef = PlugInStreamTest::FindTag(bytes, "FeatureDef").front();
    const std::size_t firstList = PlugInStreamTest::FindTag(bytes, "DisplayList").front();
    const std::size_t firstView = PlugInStreamTest::FindTag(bytes, "View").back();

    struct Damaged {
        std::vector<std::uint8_t> bytes;
        bool insideRecord;
    };
    // The blocks are collected here and read only after the last write, because reading starts
    // with ResetManagers, which would take away the model the remaining runs still have to write.
    std::vector<Damaged> damaged;
    for (long n = 1; n <= clean.Writes(); ++n) {
        const std::uint64_t at = clean.starts[static_cast<std::size_t>(n - 1)];
        // Turns the offset into a step number counted from 1. An offset between stepStart[2] and
        // stepStart[3] moves step from 1 to 2 to 3 and stops there: the FeatureManager step.
        // Anything before stepStart[1] counts as step 1, and the test of step < 8 comes first so
        // that the index stays inside the array.
        int step = 1;
        while (step < 8 && stepStart[step] <= at) {
            ++step;
        }
        // A new archive and writer for each n, so the single report expected below can only come
        // from this run.
        PlugInStreamTest::FailingArchive archive(n);
        HevKrArchiveWriter adapter(Doc(), archive);
        HevKrDocumentWriter writer(adapter);
        EXPECT_FALSE(writer.Write()) << n;
        ASSERT_EQ(writer.GetReports().size(), 1u) << n;
        EXPECT_STREQ(writer.GetReports()[0].key, "PlugInWriteError");
        EXPECT_EQ(writer.GetReports()[0].number, step) << "write " << n;
        // Feature records run from the first FeatureDef to the AnalysisManager step, lists up to
        // the ViewManager step and views up to End. A failure elsewhere may hit a step's own
        // header, so only its report and the reading are checked, not how much comes back.
        const bool inside = (at >= firstDef && at < stepStart[3]) || (at >= firstList && at < stepStart[6]) ||
                            (at >= firstView && at < stepStart[7]);
        damaged.push_back({archive.Buffer(), inside});
    }
    ASSERT_FALSE(damaged.empty());
    // A write that failed inside a feature, list or view record loses that
    // record alone; the records after it read back.
    for (const Damaged& block : damaged) {
        // The managers are shared instances; without the reset, records of the block before would
        // be counted in restored.
        ResetManagers();
        ReadBlock(block.bytes);
        const std::size_t restored = Manager().GetDefinitions().size() +
                                     HevKrDisplayListManager::GetInstance().GetLists().size() +
                                     HevKrViewManager::GetInstance().GetViews().size();
        if (block.insideRecord) {
            EXPECT_GE(restored, 3u);
        }
    }
}

TEST_F(DocumentWriter, ListsTooDeepAreLeftOutAndReported) {
    CRhinoObject* line = AddSegment(0);
    auto definition = MakeStreamFeature(1, line, AddSegment(1));
    HevKrParList* parent = definition->GetOperator()->GetParameterList();
    // Nests kMaxNesting + 5 lists below the operator's own list, so the chain passes the limit
    // whatever its value is.
    for (int depth = 0; depth < HevKrPlugInStream::kMaxNesting + 5; ++depth) {
        auto child = PlugInStreamTest::SubList(u"Deep");
        parent->AddParameter(child);
        // The raw pointer is used after child has gone out of scope, which relies on the parent
        // list holding its own reference.
        parent = child.Get();
    }
    PlugInStreamTest::Value(*parent, u"Bottom", HevKrParKindInt)->SetInt(1);
    bool ok = true;
    std::vector<HevKrDocumentIO::Report> reports;
    const std::vector<std::uint8_t> bytes = WriteBlock(&ok, &reports);
    EXPECT_FALSE(ok);
    // The whole chain gives a single report, under step 3, the number of the FeatureManager step
    // in the failure test above.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].number, 3);
    // The feature itself is written and reads back with the rest of its list.
    ResetManagers();
    bool read = false;
    EXPECT_TRUE(ReadBlock(bytes, &read).empty());
    EXPECT_TRUE(read);
    ASSERT_EQ(Manager().GetDefinitions().size(), 1u);
    auto* op = static_cast<PlugInStreamTest::StreamOperator*>(Manager().GetDefinitions()[0]->GetOperator().Get());
    EXPECT_EQ(op->FindValue(u"Leaf")->GetDouble(), -1.5);
}

TEST_F(DocumentWriter, StreamErrorsKeepOtherQueuedMessages) {
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    // The handler is shared between tests; a message left from elsewhere would upset the count of
    // one checked at the end.
    handler->ClearMessages();
    PostErrorMessageText(HevKrWString(u"pending"), 3);
    auto collector = HevKrMakeRef<MessageCollector>();
    collector->Subscribe(handler.Get(), HevKrErrorMessageEvent(), &MessageCollector::On, 0);
    HevKrDocumentWriter::Report expected{"PlugInWriteError", 6};
    zh::MemoryArchive archive;
    HevKrArchiveWriter adapter(Doc(), archive);
    HevKrDocumentWriter writer(adapter);
    // Called directly, without Write, so the only message shown is this one, with the step number
    // passed on as its text argument.
    writer.PostStreamError(expected.key, expected.number);
    // Done before the checks, because a failing ASSERT leaves the test at once and would skip it.
    collector->UnsubscribeAll();

    ASSERT_EQ(collector->shown.size(), 1u);
    EXPECT_STREQ(collector->shown[0]->GetId(), "PlugInWriteError");
    EXPECT_STREQ(collector->shown[0]->GetGroup(), "ZorFeatureNLS");
    EXPECT_EQ(collector->shown[0]->GetKind(), 3);
    ASSERT_EQ(collector->shown[0]->GetArgumentCount(), 1);
    EXPECT_EQ(ToUtf8StdString(collector->shown[0]->GetArgumentList()[0]), "6");
    // The message queued before is still there; the shown one is not.
    ASSERT_EQ(handler->GetMessageCount(), 1);
    EXPECT_EQ(ToUtf8StdString(handler->GetMessage(0)->GetText()), "pending");
    handler->ClearMessages();
}

TEST_F(DocumentWriter, HooksOfferTheBlockUnderThePlugInId) {
    ASSERT_TRUE(HevKrDocumentHooks::Register());
    // Registering again also answers true, yet the single Unregister below removes the provider:
    // registrations are not counted.
    EXPECT_TRUE(HevKrDocumentHooks::Register());
    zh::DocumentDataProvider* provider = zh::FindDocumentDataProvider(GetPlugInUuid());
    ASSERT_NE(provider, nullptr);
    // Asked before the model is built, so the hook offers to write for a document without features
    // too.
    EXPECT_TRUE(provider->CallWriteDocument(*Doc(), CRhinoFileWriteOptions()));
    BuildSmallModel();
    zh::MemoryArchive archive;
    EXPECT_TRUE(provider->WriteDocument(*Doc(), archive, CRhinoFileWriteOptions()));
    // The host's path through the provider must give the same bytes as the fixture's direct
    // writing.
    EXPECT_EQ(archive.Buffer(), WriteBlock());
    HevKrDocumentHooks::Unregister();
    EXPECT_FALSE(HevKrDocumentHooks::IsRegistered());
    EXPECT_EQ(zh::FindDocumentDataProvider(GetPlugInUuid()), nullptr);
}

}  // namespace
