// The adapter feature comes back only from stored models: two fillet
// features along the edge of a floor and a wall (radius 5 for x < 50,
// radius 8 for x > 50, each ending at x = 50) and an adapter over both with
// the planes as supports, made through the feature core and saved through
// the plug-in data block. Reopened, the creator makes the adapter operator
// again and the update builds the adapter through the topology operator.
#include "features/surface/RynAdapterOperator.h"
#include "features/surface/RynFilletOperator.h"
#include "features/surface/tests/AdapterOperatorFixture.h"
#include "host/plugin/RynCreators.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/tests/PlugInStreamSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace adapter_feature_test;

class AdapterStream : public PlugInStreamTest::StreamFixture {
protected:
    void SetUp() override {
        StreamFixture::SetUp();
        Manager().SetFeatureCreator(HevKrMakeRef<RynFeatureCreator>());
        m_corner = AddCorner(Doc());
        ASSERT_TRUE(m_corner.floor && m_corner.wall && m_corner.small && m_corner.large);
    }

    // A fillet feature between the floor and the wall whose result is the
    // strip object, as the fillet command leaves it.
    void MakeFillet(const CRhinoObject* strip, double radius, int number) {
        RynFeatureCreator creator;
        HevKrRefPtr<HevKrBuildOperator> op = creator.CreateOperator(HevKrWString(u"HevKrXFillet"));
        ASSERT_TRUE(op);
        auto* fillet = static_cast<RynFilletOperator*>(op.Get());
        fillet->FindInput(u"Surface1")->SetFeatureInfos({Ref(m_corner.floor)});
        fillet->FindInput(u"Surface2")->SetFeatureInfos({Ref(m_corner.wall)});
        HevKrParList* list = op->GetParameterList();
        list->SetDouble(HevKrWString(u"Radius"), radius);
        list->SetDouble(HevKrWString(u"Radius2"), radius);
        list->SetInt(HevKrWString(u"Continuity"), 1);
        list->SetInt(HevKrWString(u"Continuity2"), 1);
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        HevKrWString name(u"Fillet.");
        name.Append(HevKrWString(number));
        definition->Init(op, Ref(strip), name, HevKrWString(u"HevKrXFillet"));
        ASSERT_TRUE(Manager().AddFeature(definition.Get()));
        FeatureTreeTest::FinishAsCommand(*definition);
    }

    // The adapter over both fillets' results with the planes as supports,
    // made as the stored models make it (no command does). configKey 0
    // keeps the operator's own key.
    HevKrRefPtr<HevKrFeatureDefinition> MakeAdapter(int configKey = 0) {
        RynFeatureCreator creator;
        EXPECT_EQ(creator.GetTypeCode(HevKrWString(u"HevKrAdapter")), 12);
        HevKrRefPtr<HevKrBuildOperator> op = creator.CreateOperator(HevKrWString(u"HevKrAdapter"));
        EXPECT_TRUE(op && HevKrIsA<RynAdapterOperator>(op.Get()));
        if (!op) return HevKrRefPtr<HevKrFeatureDefinition>();
        DescribeCorner(*static_cast<RynAdapterOperator*>(op.Get()), m_corner);
        if (configKey != 0) {
            op->GetParameterList()->SetInt(HevKrWString(u"ConfigKey"), configKey);
        }
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(op, HevKrRefPtr<HevKrFeatureInfo>(), HevKrWString(u"Adapter.1"),
                         HevKrWString(u"HevKrAdapter"));
        EXPECT_TRUE(Manager().AddFeature(definition.Get()));
        FeatureTreeTest::FinishAsCommand(*definition);
        return definition;
    }

    void MakeModel(int configKey = 0) {
        MakeFillet(m_corner.small, 5.0, 1);
        MakeFillet(m_corner.large, 8.0, 2);
        MakeAdapter(configKey);
    }

    // Writes the block, resets the managers and reads it back; the
    // reopened adapter definition.
    HevKrFeatureDefinition* Reopen(std::vector<std::uint8_t>* written = nullptr,
                                   std::vector<HevKrDocumentIO::Report>* reports = nullptr) {
        bool ok = false;
        const std::vector<std::uint8_t> bytes = WriteBlock(&ok);
        EXPECT_TRUE(ok);
        if (written != nullptr) *written = bytes;
        ResetManagers();
        EXPECT_TRUE(Manager().GetDefinitions().empty());
        bool read = false;
        std::vector<HevKrDocumentIO::Report> got = ReadBlock(bytes, &read);
        EXPECT_TRUE(read);
        if (reports != nullptr) *reports = got;
        return FindAdapter();
    }

    static HevKrFeatureDefinition* FindAdapter() {
        for (const auto& d : Manager().GetDefinitions()) {
            if (d && d->GetTypeName() == HevKrWString(u"HevKrAdapter")) return d.Get();
        }
        return nullptr;
    }

    static std::string AdapterDump() {
        HevKrFeatureDefinition* adapter = FindAdapter();
        return adapter != nullptr ? PlugInStreamTest::DumpList(adapter->GetParameterList()) : std::string();
    }

    Corner m_corner;
};

TEST_F(AdapterStream, TheStoredAdapterComesBackAndTheUpdateBuildsIt) {
    MakeModel();
    const std::string stored = AdapterDump();
    ASSERT_FALSE(stored.empty());
    std::vector<std::uint8_t> bytes;
    HevKrFeatureDefinition* adapter = Reopen(&bytes);
    ASSERT_NE(adapter, nullptr);
    ASSERT_EQ(Manager().GetDefinitions().size(), 3u);

    // The creator made the adapter operator again, with the stored values.
    auto* op = dynamic_cast<RynAdapterOperator*>(adapter->GetOperator().Get());
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->HasRequiredInputs());
    EXPECT_EQ(AdapterDump(), stored);
    // Save, open, save: the same bytes.
    EXPECT_EQ(WriteBlock(), bytes);

    // The update builds the adapter through the topology operator.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    adapter->SetStatus(1);
    Manager().UpdateFeature(adapter);
    EXPECT_EQ(adapter->GetStatus(), 0) << Posted();
    HevKrTopAdapterOperator* top = op->GetTopAdapterOperator();
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(adapter->GetResult() && adapter->GetResult()->GetObject());
    HevKrRefPtr<HevKrTopObject> topology;
    ASSERT_TRUE(adapter->GetResult()->MakeTopObject(topology));
    BodyRef body(dynamic_cast<HevKrTopBody*>(topology.Get()));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetNumberOfFaces(), 5);

    // The fill meets both strips and both planes: along each of its four
    // boundaries the faces of the stored result lie within ApproxTolerance
    // and their kernel normals agree within NewNormalTolerance.
    HevKrParList* list = adapter->GetParameterList();
    HevKrTopAdapterOperator::ObjectList boundaries;
    top->GetBoundaries(boundaries);
    ASSERT_EQ(boundaries.size(), 4u);
    adapter210_test::ExpectSmoothAlongBoundaries(body, boundaries, list->GetDouble(HevKrWString(u"ApproxTolerance")),
                                                 list->GetDouble(HevKrWString(u"NewNormalTolerance")));

    // The trim states as the topology operator reports them.
    std::vector<int> filletStates, supportStates;
    top->GetResult(&filletStates, &supportStates);
    ASSERT_EQ(filletStates.size(), 2u);
    ASSERT_EQ(supportStates.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ElementOf(list, u"FilletDataArray", i)->GetBool(HevKrWString(u"AdapterFilletTrimDone")),
                  filletStates[i] == 1)
            << i;
        EXPECT_EQ(ElementOf(list, u"SupportDataArray", i)->GetBool(HevKrWString(u"AdapterSuppTrimDone")),
                  supportStates[i] == 1)
            << i;
    }
}

// A stored adapter whose support was deleted while nobody watched: reopened,
// the update posts "InconsistentData", the feature is not up to date and
// nothing is lost (its values and the other objects stay).
TEST_F(AdapterStream, AnAdapterWhoseSupportWasDeletedKeepsWhatItHad) {
    MakeModel();
    HevKrFeatureDefinition* adapter = Reopen();
    ASSERT_NE(adapter, nullptr);
    adapter->SetStatus(1);
    Manager().UpdateFeature(adapter);
    ASSERT_EQ(adapter->GetStatus(), 0) << Posted();
    ASSERT_TRUE(adapter->GetResult() && adapter->GetResult()->GetObject());
    const ON_UUID resultId = adapter->GetResult()->GetObject()->ModelObjectId();

    HevKrDocumentEventWatcher::Instance().Stop();
    const bool deleted = Doc()->DeleteObject(CRhinoObjRef(m_corner.wall));
    HevKrDocumentEventWatcher::Instance().Start();
    Manager().SubscribeToWatcher();
    ASSERT_TRUE(deleted);
    adapter = Reopen();
    ASSERT_NE(adapter, nullptr);
    const std::string values = AdapterDump();
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    adapter->SetStatus(1);
    Manager().UpdateFeature(adapter);
    EXPECT_NE(Posted().find("InconsistentData:3"), std::string::npos) << Posted();
    EXPECT_NE(adapter->GetStatus(), 0);
    ASSERT_TRUE(adapter->GetResult() && adapter->GetResult()->GetObject());
    EXPECT_TRUE(adapter->GetResult()->GetObject()->ModelObjectId() == resultId);
    EXPECT_EQ(AdapterDump(), values);
    EXPECT_EQ(Manager().GetDefinitions().size(), 3u);
}

// Bad input on reopening: an adapter whose fillet no longer resolves, and an
// adapter stored by a newer release (told, loaded as stored).
TEST_F(AdapterStream, AStoredAdapterWithoutItsFilletTellsInconsistentData) {
    MakeModel();
    HevKrDocumentEventWatcher::Instance().Stop();
    const bool deleted = Doc()->DeleteObject(CRhinoObjRef(m_corner.large));
    HevKrDocumentEventWatcher::Instance().Start();
    Manager().SubscribeToWatcher();
    ASSERT_TRUE(deleted);
    HevKrFeatureDefinition* adapter = Reopen();
    ASSERT_NE(adapter, nullptr);
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    adapter->SetStatus(1);
    Manager().UpdateFeature(adapter);
    EXPECT_NE(Posted().find("InconsistentData:3"), std::string::npos) << Posted();
    EXPECT_NE(adapter->GetStatus(), 0);
    EXPECT_FALSE(adapter->GetResult() && adapter->GetResult()->GetObject());
}

// An adapter stored by a newer release is loaded as stored: its values and
// its configuration key come back unchanged and survive a save; it is built
// with this release's configuration.
TEST_F(AdapterStream, ANewerStoredAdapterIsLoadedAsStored) {
    MakeModel(0x20002);
    const std::string stored = AdapterDump();
    std::vector<std::uint8_t> bytes;
    HevKrFeatureDefinition* adapter = Reopen(&bytes);
    ASSERT_NE(adapter, nullptr);
    HevKrBuildOperator* op = adapter->GetOperator().Get();
    ASSERT_TRUE(HevKrIsA<RynAdapterOperator>(op));
    EXPECT_EQ(AdapterDump(), stored);
    EXPECT_EQ(adapter->GetParameterList()->GetInt(HevKrWString(u"ConfigKey")), 0x20002);
    EXPECT_EQ(WriteBlock(), bytes);
    ASSERT_TRUE(op->GetConfig());
    EXPECT_EQ(op->GetConfig()->GetPacked(), 65537u);
    adapter->SetStatus(1);
    Manager().UpdateFeature(adapter);
    EXPECT_EQ(adapter->GetStatus(), 0) << Posted();
    EXPECT_EQ(adapter->GetParameterList()->GetInt(HevKrWString(u"ConfigKey")), 0x20002);
}

}  // namespace
