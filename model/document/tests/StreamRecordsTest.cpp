// The plug-in data block read back as it was written: values of every
// parameter kind, counts that promise one record fewer than follow, and many
// features of types the reading release does not know.
#include "model/document/tests/PlugInStreamSupport.h"

#include "framework/HevKrErrorMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every kind a plain value can have, outside the feature input, the list and
// the array (which are not values), each with a value set when its category
// stores one; a last int follows them all.
const int kValueKinds[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                           20, 21, 22, 23, 24, 28, 29, 30, 31, 35, 39, 40, 41, 42, 43, 50, 99, 1000};

class KindsOperator : public FeatureTreeTest::CopyOperator {
    HEVKR_DECLARE_CLASS(KindsOperator, FeatureTreeTest::CopyOperator)

    KindsOperator() {
        auto list = PlugInStreamTest::SubList(u"KindsFeature");
        PlugInStreamTest::Value(*list, u"CreateFeature", HevKrParKindInt)->SetInt(4);
        PlugInStreamTest::Value(*list, u"MorphingFeature", HevKrParKindBool)->SetBool(false);
        for (int kind : kValueKinds) {
            HevKrWString name(u"Kind");
            name.Append(HevKrWString(kind));
            PlugInStreamTest::Value(*list, name.GetData(), kind);
        }
        PlugInStreamTest::Value(*list, u"After", HevKrParKindInt)->SetInt(0);
        input = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Input"), HevKrParKindFeatureInput, 1, false, true);
        list->AddParameter(input);
        SetParameterList(list);
    }

    // Values that differ from the defaults, by the value's category.
    void Fill(int seed) {
        HevKrParList* list = GetParameterList();
        for (int i = 0; i < list->GetChildCount(); ++i) {
            HevKrParBase* child = list->GetChildAt(i);
            if (!HevKrIsA<HevKrParValue>(child) || child->GetName() == HevKrWString(u"CreateFeature") ||
                child->GetName() == HevKrWString(u"MorphingFeature")) {
                continue;
            }
            auto* value = static_cast<HevKrParValue*>(child);
            switch (value->GetCategory()) {
                case 0: value->SetBool(true); break;
                case 1: value->SetInt(seed * 1000 + i); break;
                case 3: value->SetDouble(seed + i / 7.0); break;
                case 4: value->SetWString(HevKrWString(u"wide ") + HevKrWString(i)); break;
                case 18: value->SetBools(std::vector<bool>{true, false, true}); break;
                case 19: value->SetInts(std::vector<std::int32_t>{i, -i, seed}); break;
                case 20: value->SetDoubles(std::vector<double>{0.5 * i, -1e-300, 1e300}); break;
                case 23: value->SetStdStrings(std::vector<std::string>{"a", "", std::to_string(i)}); break;
                case 24: value->SetWStrings(std::vector<HevKrWString>{HevKrWString(i), HevKrWString()}); break;
                case 40: value->SetString(HevKrString(std::to_string(i).c_str())); break;
                default: break;
            }
        }
        FindAfter()->SetInt(17 + seed);
    }

    HevKrParValue* FindAfter() const {
        HevKrRefPtr<HevKrParValue> value;
        GetParameterList()->FindValue(HevKrWString(u"After"), value);
        return value.Get();
    }
};

class KindsCreator : public FeatureTreeTest::TestCreator {
    HEVKR_DECLARE_CLASS(KindsCreator, FeatureTreeTest::TestCreator)

    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        if (typeName == u"Kinds") {
            return HevKrMakeRef<KindsOperator>();
        }
        if (typeName == u"Future" && knowsFuture) {
            return HevKrMakeRef<KindsOperator>();
        }
        return nullptr;
    }
    int GetFlag(const HevKrWString& typeName) override {
        return typeName == u"Kinds" || (knowsFuture && typeName == u"Future") ? 1 : 0;
    }
    bool knowsFuture = false;
};

class StreamRecordsMessageCollector : public HevKrEventSubscriber {
public:
    void On(HevKrErrorMessageEvent& event, HevKrEventSender&, int) {
        for (const auto& m : event.GetMessages()) {
            shown.push_back(m);
        }
    }
    std::vector<HevKrRefPtr<HevKrErrorMessage>> shown;
};

class StreamRecords : public PlugInStreamTest::StreamFixture {
protected:
    HevKrRefPtr<HevKrFeatureDefinition> MakeKindsFeature(int seed, const char16_t* type = u"Kinds") {
        auto op = HevKrMakeRef<KindsOperator>();
        op->Fill(seed);
        CRhinoObject* input = AddSegment(seed);
        op->input->SetSingleFeatureInfo(Ref(input).Get());
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        HevKrWString name(u"Kinds.");
        name.Append(HevKrWString(seed));
        definition->Init(op, Ref(AddSegment(seed)), name, HevKrWString(type));
        EXPECT_TRUE(Manager().AddFeature(definition.Get()));
        FeatureTreeTest::FinishAsCommand(*definition);
        return definition;
    }
};

// Whatever the kind of a stored value, the block the writer writes reads
// back whole: a value whose category stores no field is its header alone on
// both sides, and the values after it are read.
TEST_F(StreamRecords, ValuesOfEveryKindReadBackAsWritten) {
    auto creator = HevKrMakeRef<KindsCreator>();
    Manager().SetFeatureCreator(creator);
    MakeKindsFeature(1);
    MakeKindsFeature(2);
    const std::string model = ModelText();
    ASSERT_NE(model.find("[After k1 19]"), std::string::npos) << model;
    std::vector<HevKrDocumentIO::Report> written;
    bool wrote = false;
    const std::vector<std::uint8_t> bytes = WriteBlock(&wrote, &written);
    EXPECT_TRUE(wrote);
    EXPECT_TRUE(written.empty());
    // Every stored value is in the block.
    for (int kind : kValueKinds) {
        const std::string name = "Kind" + std::to_string(kind);
        std::vector<std::uint8_t> wide;
        for (char c : name) {
            wide.push_back(static_cast<std::uint8_t>(c));
            wide.push_back(0);
        }
        EXPECT_NE(std::search(bytes.begin(), bytes.end(), wide.begin(), wide.end()), bytes.end()) << name;
    }

    ResetManagers();
    bool read = false;
    const auto reports = ReadBlock(bytes, &read);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(read);
    ASSERT_EQ(Manager().GetFeatureCount(), 2);
    EXPECT_EQ(ModelText(), model);
    Manager().SetFeatureCreator(m_creator);
}

// A manager's count one below the records that follow: the last record is
// still read, and the count is reported once, with the manager's tag.
TEST_F(StreamRecords, CountOneBelowTheRecordsIsReported) {
    CRhinoObject* line = AddSegment(0);
    for (int seed = 1; seed <= 3; ++seed) {
        MakeStreamFeature(seed, line, AddSegment(seed));
        MakeAnalysis(seed, line);
        HevKrDisplayListManager::GetInstance().NewList(HevKrWString(u"List"));
        HevKrViewManager::GetInstance().NewView(HevKrWString(u"View"));
    }
    const std::string model = ModelText();
    const std::vector<std::uint8_t> bytes = WriteBlock();
    for (const auto& m : PlugInStreamTest::kManagerCountFields) {
        const std::size_t countAt = PlugInStreamTest::ManagerCountOffset(bytes, m);
        ASSERT_EQ(PlugInStreamTest::GetInt(bytes, countAt), 3) << m.tag;
        std::vector<std::uint8_t> damaged = bytes;
        PlugInStreamTest::PutInt(damaged, countAt, 2);
        ResetManagers();
        bool read = true;
        const auto reports = ReadBlock(damaged, &read);
        EXPECT_FALSE(read) << m.tag;
        ASSERT_EQ(reports.size(), 1u) << m.tag;
        EXPECT_STREQ(reports[0].key, "PlugInReadError");
        EXPECT_EQ(reports[0].number, m.id) << m.tag;
        EXPECT_EQ(ModelText(), model) << m.tag;
    }
}

// Forty features of a type this release cannot make give one message, with
// their number, not one each; the known features around them are read.
TEST_F(StreamRecords, UnknownFeatureTypesAreToldOnceWithTheirNumber) {
    auto creator = HevKrMakeRef<KindsCreator>();
    creator->knowsFuture = true;
    Manager().SetFeatureCreator(creator);
    MakeKindsFeature(1);
    for (int seed = 2; seed < 42; ++seed) {
        MakeKindsFeature(seed, u"Future");
    }
    MakeKindsFeature(42);
    const std::vector<std::uint8_t> bytes = WriteBlock();
    ResetManagers();
    creator->knowsFuture = false;

    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    auto collector = HevKrMakeRef<StreamRecordsMessageCollector>();
    collector->Subscribe(handler.Get(), HevKrErrorMessageEvent(), &StreamRecordsMessageCollector::On, 0);
    bool read = true;
    const auto reports = ReadBlock(bytes, &read);
    collector->UnsubscribeAll();
    EXPECT_FALSE(read);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_STREQ(reports[0].key, "PlugInUnknownFeatures");
    EXPECT_EQ(reports[0].number, 40);
    ASSERT_EQ(collector->shown.size(), 1u);
    EXPECT_STREQ(collector->shown[0]->GetId(), "PlugInUnknownFeatures");
    ASSERT_EQ(Manager().GetFeatureCount(), 2);
    EXPECT_TRUE(Manager().GetDefinitions()[0]->GetName() == u"Kinds.1");
    EXPECT_TRUE(Manager().GetDefinitions()[1]->GetName() == u"Kinds.42");

    // A second read counts afresh.
    ResetManagers();
    const auto again = ReadBlock(bytes);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].number, 40);
    Manager().SetFeatureCreator(m_creator);
}

}  // namespace
