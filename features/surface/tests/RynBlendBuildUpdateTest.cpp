// The blend feature in the feature tree: built between two plates and kept
// as a feature, it follows a plate replaced by a moved copy (the tree's
// update rebuilds it in mode 3 into the same result object, its rails on the
// moved plate's edge), and a stored blend whose first edge's object is gone
// answers 3 on the update and loses nothing.
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "features/surface/RynBlendOperator.h"
#include "features/surface/tests/BlendPlatesFixture.h"
#include "framework/HevKrErrorMessage.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/features/HevKrPartDocument.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

#include <gtest/gtest.h>

namespace {

// The blend operator, noting the modes it is built in.
class BlendUpdateOperator : public RynBlendOperator {
public:
    int Execute(int mode) override {
        modes.push_back(mode);
        return RynBlendOperator::Execute(mode);
    }
    std::vector<int> modes;
};

// The blend row of the plug-in's feature creator: "HevKrXBlend", code 4.
class BlendUpdateCreator : public HevKrFeatureCreator {
public:
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        if (GetTypeCode(typeName) == 0) {
            return HevKrRefPtr<HevKrBuildOperator>();
        }
        return HevKrRefPtr<HevKrBuildOperator>(blend_plates::NewBlend<BlendUpdateOperator>());
    }
    int GetTypeCode(const HevKrWString& typeName) override { return typeName == HevKrWString(u"HevKrXBlend") ? 4 : 0; }
    HevKrWString GetCommandName(const HevKrWString& typeName) override {
        return GetTypeCode(typeName) != 0 ? HevKrWString(u"ZorBlend") : HevKrWString();
    }
    HevKrWString GetModelingCommandName() override { return HevKrWString(u"ZorModelingCmd"); }
    HevKrWString GetTypeName(int code) override { return code == 4 ? HevKrWString(u"HevKrXBlend") : HevKrWString(); }
    int GetFlag(const HevKrWString& typeName) override { return GetTypeCode(typeName) != 0 ? 1 : 0; }
};

// The ids of the document's live objects.
std::set<std::string> BlendUpdateLiveIds(CRhinoDoc* doc) {
    std::set<std::string> ids;
    CRhinoObjectIterator it(*doc, CRhinoObjectIterator::normal_objects);
    for (const CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) {
        const ON_UUID id = object->ModelObjectId();
        ids.insert(std::string(reinterpret_cast<const char*>(&id), sizeof(id)));
    }
    return ids;
}

class BlendUpdateTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    static constexpr double kLength = blend_plates::kLength;
    static constexpr double kWidth = blend_plates::kWidth;
    static constexpr double kGap = blend_plates::kGap;

    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        Manager().SetFeatureCreator(HevKrMakeRef<BlendUpdateCreator>());
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        m_plate2Plane = blend_plates::PlatePlane(1);
        const ON_Brep plate1 = blend_plates::Plate(0);
        const ON_Brep plate2 = blend_plates::Plate(1);
        m_plates[0] = Doc()->AddBrepObject(plate1);
        m_plates[1] = Doc()->AddBrepObject(plate2);
        m_edges[0] = blend_plates::EdgeAt(plate1, blend_plates::NearEdgeMiddle(0));
        m_edges[1] = blend_plates::EdgeAt(plate2, blend_plates::NearEdgeMiddle(1));
    }
    void TearDown() override {
        m_definition.Reset();
        m_operator.Reset();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        FeatureTreeTest::FeatureTreeFixture::TearDown();
    }

    // The blend between the plates built as a command builds it, its result
    // saved as a new object and kept as a feature of the tree.
    void MakeBlendFeature() {
        m_operator = HevKrMakeRef<BlendUpdateOperator>();
        HevKrRefPtr<HevKrParList> list;
        m_operator->CreateParameterList(list);
        m_operator->SetParameterList(list);
        const char16_t* edges[2] = {u"Edge1Input", u"Edge2Input"};
        const char16_t* supports[2] = {u"Support1Input", u"Support2Input"};
        for (int side = 0; side < 2; ++side) {
            Input(edges[side])->SetFeatureInfos({HevKrFeatureInfo::FromComponent(
                m_plates[side], ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, m_edges[side]))});
            Input(supports[side])->SetFeatureInfos({HevKrFeatureInfo::FromObject(m_plates[side])});
        }
        list->SetInt(HevKrWString(u"Edge1Continuity"), 2);
        list->SetInt(HevKrWString(u"Edge2Continuity"), 2);
        list->SetBool(HevKrWString(u"Invert2"), true);
        m_operator->SetJournal(HevKrMakeRef<HevKrJournal>());
        ASSERT_EQ(m_operator->Execute(0), 0) << blend_plates::Posted();
        HevKrRefPtr<HevKrFeatureInfo> result;
        ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(m_operator->GetResult().Get(), result, 0,
                                                                 HevKrWString(u"Blend")));
        ASSERT_TRUE(result);
        m_definition = HevKrMakeRef<HevKrFeatureDefinition>();
        m_definition->Init(HevKrRefPtr<HevKrBuildOperator>(m_operator), result, HevKrWString(u"Blend"),
                           HevKrWString(u"HevKrXBlend"));
        ASSERT_TRUE(Manager().AddFeature(m_definition.Get()));
        m_definition->SetCreationSerial(m_definition->GetResult().Get());
        FeatureTreeTest::FinishAsCommand(*m_definition);
    }

    HevKrFeatureInput* Input(const char16_t* name) { return blend_plates::Input(*m_operator, name); }

    const CRhinoObject* m_plates[2] = {nullptr, nullptr};
    int m_edges[2] = {-1, -1};
    ON_Plane m_plate2Plane;
    HevKrRefPtr<BlendUpdateOperator> m_operator;
    HevKrRefPtr<HevKrFeatureDefinition> m_definition;
};

TEST_F(BlendUpdateTest, TheBlendFollowsAPlateReplacedByAMovedCopy) {
    ASSERT_GE(m_edges[0], 0);
    ASSERT_GE(m_edges[1], 0);
    MakeBlendFeature();
    ASSERT_TRUE(m_definition && m_definition->GetResult() && m_definition->GetResult()->GetObject());
    const ON_UUID resultId = m_definition->GetResult()->GetObject()->ModelObjectId();
    const std::size_t objects = BlendUpdateLiveIds(Doc()).size();
    HevKrParList* list = m_definition->GetParameterList();
    ASSERT_EQ(list, m_operator->GetParameterList());
    // A trim state the update must keep (only an interactive build writes
    // it).
    list->SetInt(HevKrWString(u"ResultTrimDone"), 1);

    // Plate2 replaced by a copy moved by 5 along its normal.
    const ON_3dVector normal = ON_CrossProduct(m_plate2Plane.xaxis, m_plate2Plane.yaxis);
    const ON_3dVector move = 5.0 * normal;
    {
        ON_Plane moved = m_plate2Plane;
        moved.origin = moved.origin + move;
        const unsigned int record = Doc()->BeginUndoRecordEx(u"Move");
        ASSERT_NE(Doc()->ReplaceObject(CRhinoObjRef(m_plates[1]), blend_plates::Plate(moved, kLength, kWidth)), nullptr);
        Doc()->EndUndoRecord(record);
    }
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    m_operator->modes.clear();
    zh::App::RunIdle();
    if (m_definition->GetStatus() != 0) {
        Manager().UpdateFeatures(true, 3);
    }
    EXPECT_EQ(m_definition->GetStatus(), 0) << blend_plates::Posted();
    ASSERT_FALSE(m_operator->modes.empty());
    EXPECT_EQ(m_operator->modes.back(), 3);
    // No transition warning in an update.
    EXPECT_EQ(blend_plates::Posted(), "");
    EXPECT_EQ(list->GetInt(HevKrWString(u"ResultTrimDone")), 1);
    // One feature, its result in the same object, no object added.
    EXPECT_EQ(Manager().GetFeatureCount(), 1);
    EXPECT_EQ(BlendUpdateLiveIds(Doc()).size(), objects);
    ASSERT_TRUE(m_definition->GetResult() && m_definition->GetResult()->GetObject());
    EXPECT_TRUE(m_definition->GetResult()->GetObject()->ModelObjectId() == resultId);
    // The rails: the moved edge and Plate1's edge lie on the rebuilt blend.
    HevKrRefPtr<HevKrTopBody> blend = blend_plates::Body(m_definition->GetResult()->GetObject());
    ASSERT_TRUE(blend);
    const double tolerance = list->GetDouble(HevKrWString(u"ApproxTolerance"));
    for (int i = 0; i <= 20; ++i) {
        const double y = kWidth * i / 20.0;
        const Krx3DPoint edge1(0.0, y, 0.0);
        const Krx3DPoint edge2(kGap + move.x, y, move.z);
        EXPECT_LT(blend->ClosestPoint(edge1, nullptr, nullptr, 0.0), tolerance) << "Plate1 at y " << y;
        EXPECT_LT(blend->ClosestPoint(edge2, nullptr, nullptr, 0.0), tolerance) << "moved Plate2 at y " << y;
    }
}

TEST_F(BlendUpdateTest, AStoredBlendWhoseFirstEdgeIsGoneLosesNothingOnUpdate) {
    ASSERT_GE(m_edges[0], 0);
    ASSERT_GE(m_edges[1], 0);
    MakeBlendFeature();
    ASSERT_TRUE(m_definition && m_definition->GetResult() && m_definition->GetResult()->GetObject());
    const ON_UUID resultId = m_definition->GetResult()->GetObject()->ModelObjectId();
    // Plate1 deleted while nobody watched the document, so the stored
    // references still name it; the file saved and opened again.
    HevKrDocumentEventWatcher::Instance().Stop();
    const bool deleted = Doc()->DeleteObject(CRhinoObjRef(m_plates[0]));
    HevKrDocumentEventWatcher::Instance().Start();
    Manager().SubscribeToWatcher();
    ASSERT_TRUE(deleted);
    ASSERT_TRUE(HevKrDocumentHooks::Register());
    std::vector<std::uint8_t> file;
    ASSERT_TRUE(zh::WriteDocumentBytes(*Doc(), file));
    m_definition.Reset();
    m_operator.Reset();
    PlugInStreamTest::ResetStoredManagers();
    CRhinoDoc* doc = zh::App::NewDocument();
    zh::DocumentFileReport report;
    ASSERT_TRUE(zh::ReadDocumentBytes(*doc, file.data(), file.size(), report));
    HevKrDocumentHooks::Unregister();
    const auto& definitions = Manager().GetDefinitions();
    ASSERT_EQ(definitions.size(), 1u);
    HevKrRefPtr<HevKrFeatureDefinition> definition = definitions.front();
    auto* op = dynamic_cast<BlendUpdateOperator*>(definition->GetOperator().Get());
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
    EXPECT_TRUE(definition->GetResult()->GetObject()->ModelObjectId() == resultId);
    const std::set<std::string> before = BlendUpdateLiveIds(doc);
    const std::string values = PlugInStreamTest::DumpList(definition->GetParameterList());

    HevKrErrorMsgHandler::Instance()->ClearMessages();
    definition->SetStatus(1);
    Manager().UpdateFeature(definition.Get());
    ASSERT_FALSE(op->modes.empty());
    EXPECT_EQ(op->modes.back(), 3);
    EXPECT_NE(definition->GetStatus(), 0);
    EXPECT_EQ(blend_plates::Posted(), " NoResultCheckInput");
    // The operator holds no result; the document keeps the old one, the
    // other plate and every value.
    EXPECT_FALSE(op->GetResult());
    EXPECT_EQ(Manager().GetFeatureCount(), 1);
    EXPECT_TRUE(BlendUpdateLiveIds(doc) == before);
    ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
    EXPECT_TRUE(definition->GetResult()->GetObject()->ModelObjectId() == resultId);
    EXPECT_EQ(PlugInStreamTest::DumpList(definition->GetParameterList()), values);
    definition.Reset();
    PlugInStreamTest::ResetStoredManagers();
}

}  // namespace
