// The plug-in data block written from a model and read back: the record
// sequence, every stored category, references and construction-plane
// indexes, display lists, views and construction-plane settings, through the
// block alone and through the whole document file.
#include "model/document/HevKrPlugInStream.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "platform/host/document/zh_document_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <limits>

namespace {

class PlugInStream : public PlugInStreamTest::StreamFixture {
protected:
    // Two features with results and one without, every category set, input
    // items on a face, on an edge and by construction-plane index, a failed
    // feature, two display lists, two views, construction-plane settings.
    void BuildModel() {
        box = AddBox();
        line = AddSegment(0);
        first = MakeStreamFeature(1, box, AddSegment(5));
        auto* op = static_cast<PlugInStreamTest::StreamOperator*>(first->GetOperator().Get());
        op->input->RemoveAllBRepAccesses();
        auto onFace = HevKrMakeRef<HevKrBRepAccess>();
        onFace->SetFeatureInfo(Ref(box).Get());
        ON_COMPONENT_INDEX face(ON_COMPONENT_INDEX::brep_face, 2);
        onFace->SetReplacementInfo(HevKrFeatureInfo::FromComponent(box, face).Get());
        ASSERT_TRUE(op->input->AddBRepAccess(onFace.Get()));
        auto byPlane = HevKrMakeRef<HevKrBRepAccess>();
        byPlane->SetStoredCPlaneIndex(1);
        ASSERT_TRUE(op->input->AddBRepAccess(byPlane.Get()));
        ElementInput(op, 0)->SetSingleFeatureInfo(Ref(line).Get());
        ElementInput(op, 1)->SetSingleFeatureInfo(
            HevKrFeatureInfo::FromComponent(box, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 3)).Get());
        second = MakeStreamFeature(2, line, AddSegment(6));
        second->SetStatus(2);
        third = MakeStreamFeature(3, line, nullptr);
        Manager().SetUpdateLevel(3);
        MakeAnalysis(1, box);
        MakeAnalysis(2, line);
        HevKrDisplayListManager::GetInstance().NewList(HevKrWString(u"List"));
        HevKrDisplayListManager::GetInstance().NewList(HevKrWString(u"List"));
        HevKrViewManager::GetInstance().NewView(HevKrWString(u"View"));
        HevKrViewManager::GetInstance().NewView(HevKrWString(u"View"));
        HevKrCPlanesManagerImpl::Instance().SetVisible(1, true);
        HevKrCPlanesManagerImpl::Instance().SetShowPlanes(false);
    }

    static std::string StateText(const HevKrCPlanesState& state) {
        std::ostringstream out;
        for (bool b : state.viewVisibility) out << b;
        out << "|";
        for (bool b : state.namedVisibility) out << b;
        out << "|" << state.currentKind << "|" << state.currentIndex << "|" << state.show;
        return out.str();
    }

    CRhinoObject* box = nullptr;
    CRhinoObject* line = nullptr;
    HevKrRefPtr<HevKrFeatureDefinition> first, second, third;
};

TEST_F(PlugInStream, EmptyModelWritesTheRecordSequence) {
    bool ok = false;
    std::vector<HevKrDocumentIO::Report> reports;
    const std::vector<std::uint8_t> bytes = WriteBlock(&ok, &reports);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(reports.empty());

    // Parsed with the archive's own reads, not the stream reader.
    zh::MemoryArchive in(bytes);
    ON_String text;
    int number = 0;
    auto tag = [&](const char* expected) {
        ASSERT_TRUE(in.ReadString(text));
        EXPECT_STREQ(text.Array(), expected);
    };
    tag("Version");
    ASSERT_TRUE(in.ReadInt(&number));
    EXPECT_EQ(number, 100);
    tag("OrvaneBuildId");
    ASSERT_TRUE(in.ReadString(text));
    ASSERT_EQ(text.Length(), 40);
    for (int i = 0; i < 40; ++i) {
        const char c = text.Array()[i];
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f')) << c;
    }
    tag("FeatureManager");
    ASSERT_TRUE(in.ReadInt(&number));
    EXPECT_EQ(number, Manager().GetUpdateLevel());
    ASSERT_TRUE(in.ReadInt(&number));
    EXPECT_EQ(number, 0);
    tag("AnalysisManager");
    ASSERT_TRUE(in.ReadInt(&number));
    EXPECT_EQ(number, 0);
    tag("CPlaneAttr");
    ON_SimpleArray<bool> flags;
    bool show = false;
    ASSERT_TRUE(in.ReadArray(flags));
    ASSERT_TRUE(in.ReadArray(flags));
    ASSERT_TRUE(in.ReadInt(&number));
    ASSERT_TRUE(in.ReadInt(&number));
    ASSERT_TRUE(in.ReadBool(&show));
    tag("DisplayListManager");
    ASSERT_TRUE(in.ReadInt(&number));
    EXPECT_EQ(number, 0);
    tag("ViewManager");
    ASSERT_TRUE(in.ReadInt(&number));
    EXPECT_EQ(number, 0);
    tag("End");
    EXPECT_EQ(in.BytesLeft(), 0u);

    // And it reads back without a report.
    bool read = false;
    EXPECT_TRUE(ReadBlock(bytes, &read).empty());
    EXPECT_TRUE(read);
}

TEST_F(PlugInStream, ModelRoundTripsThroughTheBlock) {
    BuildModel();
    const std::string model = ModelText();
    const std::string planes = StateText(HevKrCPlanesManagerImpl::Instance().GetStoredState());
    bool ok = false;
    const std::vector<std::uint8_t> bytes = WriteBlock(&ok);
    ASSERT_TRUE(ok);

    ResetManagers();
    HevKrCPlanesManagerImpl::Instance().SetShowPlanes(true);
    ASSERT_TRUE(Manager().GetDefinitions().empty());
    bool read = false;
    EXPECT_TRUE(ReadBlock(bytes, &read).empty());
    EXPECT_TRUE(read);
    EXPECT_EQ(ModelText(), model);
    EXPECT_EQ(StateText(HevKrCPlanesManagerImpl::Instance().GetStoredState()), planes);

    // The failed feature comes back failed, the others up to date; values
    // that are not stored keep the operator's default.
    ASSERT_EQ(Manager().GetDefinitions().size(), 3u);
    EXPECT_EQ(Manager().GetDefinitions()[0]->GetStatus(), 0);
    EXPECT_EQ(Manager().GetDefinitions()[1]->GetStatus(), 2);
    EXPECT_FALSE(Manager().GetDefinitions()[2]->HasResult());
    auto* restored = static_cast<PlugInStreamTest::StreamOperator*>(Manager().GetDefinitions()[0]->GetOperator().Get());
    EXPECT_EQ(restored->FindValue(u"Transient")->GetInt(), 5);
    EXPECT_EQ(restored->loaded, 1);
    EXPECT_TRUE(restored->versions.empty());
    // The face item: the object and its component; the plane item: its index.
    ASSERT_EQ(restored->input->GetBRepAccessCount(), 2);
    HevKrBRepAccess* item = restored->input->GetBRepAccess(0).Get();
    ASSERT_NE(item->GetReplacementInfo(), nullptr);
    EXPECT_EQ(item->GetReplacementInfo()->GetComponentNumber(), 2);
    EXPECT_EQ(item->GetFeatureInfo()->GetObject(), box);
    EXPECT_EQ(restored->input->GetBRepAccess(1)->GetStoredCPlaneIndex(), 1);

    // The analyses: status, visibility, serial and list restored, then
    // computed once (mode 3) after their input mode was brought up to date.
    ASSERT_EQ(m_analysisCreator->made.size(), 2u);
    for (const auto& analysis : m_analysisCreator->made) {
        EXPECT_EQ(analysis->inputModeUpdates, 1);
        EXPECT_EQ(analysis->modes, std::vector<int>{3});
    }

    // Writing again gives the same bytes.
    EXPECT_EQ(WriteBlock(), bytes);
}

// Values at the ends of their ranges come back as they were written and are
// written again to the same bytes: 32-bit integers (single, list and pair),
// doubles at their extremes, the negative zero and the smallest subnormal.
TEST_F(PlugInStream, ValuesAtTheirLimitsComeBackUnchanged) {
    using Int = std::numeric_limits<std::int32_t>;
    using Real = std::numeric_limits<double>;
    const CRhinoObject* line = AddSegment(0);
    const std::vector<std::int32_t> ints = {Int::min(), Int::max(), -1, 0, Int::min() + 1, Int::max() - 1, 32767, 32768,
                                            -32768, -32769, 65535, 65536};
    const std::vector<double> doubles = {Real::max(), Real::lowest(), Real::min(), Real::denorm_min(), -0.0, 1.0};
    for (std::int32_t single : {Int::min(), Int::max()}) {
        ResetManagers();
        HevKrRefPtr<HevKrFeatureDefinition> feature = MakeStreamFeature(1, line, AddSegment(1));
        auto* op = static_cast<PlugInStreamTest::StreamOperator*>(feature->GetOperator().Get());
        op->FindValue(u"CreateFeature")->SetInt(single);
        op->FindValue(u"Count")->SetInt(single == Int::min() ? Int::max() : Int::min());
        op->FindValue(u"Indices")->SetInts(ints);
        op->FindValue(u"Pair")->SetInts({single, ~single});
        op->FindValue(u"Weights")->SetDoubles(doubles);
        bool ok = false;
        const std::vector<std::uint8_t> bytes = WriteBlock(&ok);
        ASSERT_TRUE(ok);

        ResetManagers();
        bool read = false;
        EXPECT_TRUE(ReadBlock(bytes, &read).empty());
        ASSERT_TRUE(read);
        ASSERT_EQ(Manager().GetDefinitions().size(), 1u);
        auto* back = static_cast<PlugInStreamTest::StreamOperator*>(Manager().GetDefinitions()[0]->GetOperator().Get());
        EXPECT_EQ(back->FindValue(u"CreateFeature")->GetInt(), single);
        EXPECT_EQ(back->FindValue(u"Count")->GetInt(), single == Int::min() ? Int::max() : Int::min());
        EXPECT_EQ(back->FindValue(u"Indices")->GetInts(), ints);
        EXPECT_EQ(back->FindValue(u"Pair")->GetInts(), (std::vector<std::int32_t>{single, ~single}));
        const std::vector<double>& weights = back->FindValue(u"Weights")->GetDoubles();
        ASSERT_EQ(weights.size(), doubles.size());
        for (std::size_t i = 0; i < doubles.size(); ++i) {
            // Bit for bit: the sign of zero and the subnormal included.
            EXPECT_EQ(std::memcmp(&weights[i], &doubles[i], sizeof(double)), 0) << "double " << i;
        }
        EXPECT_EQ(WriteBlock(), bytes);
    }
}

TEST_F(PlugInStream, ModelRoundTripsThroughTheDocumentFile) {
    ASSERT_TRUE(HevKrDocumentHooks::Register());
    BuildModel();
    const std::string model = ModelText();
    const std::vector<std::uint8_t> block = WriteBlock();
    std::vector<std::uint8_t> file;
    ASSERT_TRUE(zh::WriteDocumentBytes(*Doc(), file));

    ResetManagers();
    CRhinoDoc* reopened = zh::App::NewDocument();
    zh::DocumentFileReport report;
    const bool opened = zh::ReadDocumentBytes(*reopened, file.data(), file.size(), report);
    HevKrDocumentHooks::Unregister();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(report.messages.empty());
    // References are resolved in the reopened document by the objects' ids.
    EXPECT_EQ(ModelText(), model);
    EXPECT_EQ(WriteBlock(), block);
    ASSERT_TRUE(HevKrDocumentHooks::Register());
    std::vector<std::uint8_t> again;
    EXPECT_TRUE(zh::WriteDocumentBytes(*reopened, again));
    HevKrDocumentHooks::Unregister();
    EXPECT_TRUE(again == file);
}

TEST_F(PlugInStream, OtherVersionReachesEveryRestoredOperator) {
    BuildModel();
    std::vector<std::uint8_t> bytes = WriteBlock();
    const std::size_t version = PlugInStreamTest::FindTag(bytes, "Version").at(0) + 4 + 7;
    ASSERT_EQ(PlugInStreamTest::GetInt(bytes, version), 100);
    for (int stored : {100, 101}) {
        PlugInStreamTest::PutInt(bytes, version, stored);
        ResetManagers();
        EXPECT_TRUE(ReadBlock(bytes).empty());
        ASSERT_EQ(m_analysisCreator->made.size(), 2u);
        for (const auto& op : m_analysisCreator->made) {
            EXPECT_EQ(op->versions, stored == 100 ? std::vector<int>{} : std::vector<int>{101});
        }
        ASSERT_EQ(m_creator->made.size(), 3u);
        for (const auto& op : m_creator->made) {
            if (stored == 100) {
                EXPECT_TRUE(op->versions.empty());
            } else {
                EXPECT_EQ(op->versions, std::vector<int>{101});
            }
            EXPECT_EQ(op->loaded, 1);
        }
    }
}

TEST_F(PlugInStream, OlderBuildIdentifierTagIsRead) {
    EXPECT_EQ(HevKrPlugInStream::TagId("TAVIKBuildId"), HevKrPlugInStream::TagBuildId);
    EXPECT_EQ(HevKrPlugInStream::TagId("OrvaneBuildId"), HevKrPlugInStream::TagBuildId);
    EXPECT_EQ(HevKrPlugInStream::TagId("Nonsense"), 0);
    zh::MemoryArchive out;
    out.WriteString("Version");
    out.WriteInt(100);
    out.WriteString("TAVIKBuildId");
    out.WriteString("3d2c1b0a3d2c1b0a3d2c1b0a3d2c1b0a3d2c1b0a");
    out.WriteString("FeatureManager");
    out.WriteInt(2);
    out.WriteInt(0);
    out.WriteString("End");
    bool read = false;
    EXPECT_TRUE(ReadBlock(out.Buffer(), &read).empty());
    EXPECT_TRUE(read);
    EXPECT_EQ(Manager().GetUpdateLevel(), 2);
}

TEST_F(PlugInStream, NewerParameterListsLoadWhatIsKnown) {
    BuildModel();
    const std::vector<std::uint8_t> bytes = WriteBlock();
    ResetManagers();
    // The reading release renamed "Offset" and made "Count" a double.
    m_creator->variant = PlugInStreamTest::Variant::renamed;
    bool read = false;
    EXPECT_TRUE(ReadBlock(bytes, &read).empty());
    EXPECT_TRUE(read);
    ASSERT_EQ(Manager().GetDefinitions().size(), 3u);
    auto* op = static_cast<PlugInStreamTest::StreamOperator*>(Manager().GetDefinitions()[1]->GetOperator().Get());
    EXPECT_EQ(op->FindValue(u"OffsetNew")->GetDouble(), -2.0);
    EXPECT_EQ(op->FindValue(u"Count")->GetDouble(), -1.0);
    // Entries after the changed ones still read.
    EXPECT_EQ(op->FindValue(u"Leaf")->GetDouble(), -2.5);
    EXPECT_EQ(op->FindValue(u"Narrow")->GetString().ToStdString(), "narrow");
    EXPECT_EQ(op->Sections()->GetCount(), 2);
}

}  // namespace

namespace {

using PlugInStreamManyFeatures = PlugInStreamTest::StreamFixture;

// A model of many features whose lists all come from one operator type (so
// their parameters share names), each with its own values, saved to a
// document file, opened in a fresh document and saved again: the second
// file is the first byte for byte, and the model reads back as it was.
TEST_F(PlugInStreamManyFeatures, SavedAgainAfterOpeningGivesTheSameFile) {
    ASSERT_TRUE(HevKrDocumentHooks::Register());
    std::vector<CRhinoObject*> inputs;
    for (int i = 0; i < 8; ++i) {
        inputs.push_back(AddSegment(i));
    }
    constexpr int kFeatures = 400;
    for (int i = 0; i < kFeatures; ++i) {
        const HevKrRefPtr<HevKrFeatureDefinition> feature =
            MakeStreamFeature(i + 1, inputs[static_cast<std::size_t>(i) % inputs.size()], AddSegment(10 + i));
        ASSERT_TRUE(feature);
        if (i % 7 == 3) {
            feature->SetStatus(2);
        }
    }
    ASSERT_EQ(Manager().GetDefinitions().size(), static_cast<std::size_t>(kFeatures));
    const std::string model = ModelText();
    std::vector<std::uint8_t> file;
    ASSERT_TRUE(zh::WriteDocumentBytes(*Doc(), file));

    ResetManagers();
    CRhinoDoc* reopened = zh::App::NewDocument();
    zh::DocumentFileReport report;
    const bool opened = zh::ReadDocumentBytes(*reopened, file.data(), file.size(), report);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(report.messages.empty());
    ASSERT_EQ(Manager().GetDefinitions().size(), static_cast<std::size_t>(kFeatures));
    EXPECT_EQ(ModelText(), model);
    std::vector<std::uint8_t> again;
    EXPECT_TRUE(zh::WriteDocumentBytes(*reopened, again));
    HevKrDocumentHooks::Unregister();
    ASSERT_EQ(again.size(), file.size());
    EXPECT_TRUE(again == file);
}

}  // namespace
