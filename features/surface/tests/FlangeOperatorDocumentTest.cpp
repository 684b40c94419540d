// The flange feature in the feature tree of a document: made as a command
// makes it, in one undo step that takes back the feature and its result; it
// follows the plate replaced by a copy moved by 10 in z (the tree's update
// rebuilds it in mode 3 into the same object, standing on the moved edge);
// saved and opened it comes back as an editable "HevKrFlange" with equal
// parameters and the deviation to five decimals, and a second save gives
// the same bytes.
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "features/surface/tests/FlangeFeatureFixture.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrPartDocument.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/zh_document_file.h"

#include <gtest/gtest.h>

namespace {

using namespace flange_feature;

// The flange operator, noting the modes it is built in.
class FlangeDocOperator : public RynFlangeOperator {
public:
    // The mode is noted before the build runs, so a build that fails is recorded as well; the
    // missing-plate test relies on this to see that an update was attempted.
    int Execute(int mode) override {
        modes.push_back(mode);
        return RynFlangeOperator::Execute(mode);
    }
    // Grows with each Execute and is never emptied here. A test that wants to see only its own
    // update clears it first, then reads the last entry.
    std::vector<int> modes;
};

// The flange row of the plug-in's feature creator: "HevKrFlange", code 1.
class FlangeDocCreator : public HevKrFeatureCreator {
public:
    // An unknown type name gives a null reference. For the flange the recording subclass is made,
    // so an operator rebuilt from a file can be cast to FlangeDocOperator and asked for its modes.
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        if (GetTypeCode(typeName) == 0) {
            return HevKrRefPtr<HevKrBuildOperator>();
        }
        return HevKrRefPtr<HevKrBuildOperator>(NewFlange<FlangeDocOperator>());
    }
    // 0 stands for "not one of ours": CreateOperator, GetCommandName and GetFlag all decide by it.
    // GetTypeName is the inverse, so the name and the code 1 have to stay paired in both.
    int GetTypeCode(const HevKrWString& typeName) override { return typeName == HevKrWString(u"HevKrFlange") ? 1 : 0; }
    HevKrWString GetCommandName(const HevKrWString& typeName) override {
        return GetTypeCode(typeName) != 0 ? HevKrWString(u"ZorFlange") : HevKrWString();
    }
    HevKrWString GetModelingCommandName() override { return HevKrWString(u"ZorModelingCmd"); }
    HevKrWString GetTypeName(int code) override { return code == 1 ? HevKrWString(u"HevKrFlange") : HevKrWString(); }
    int GetFlag(const HevKrWString& typeName) override { return GetTypeCode(typeName) != 0 ? 1 : 0; }
};

// Ids of the document's normal objects, as a set, so two snapshots compare equal whatever order
// the iterator visits the objects in.
std::set<std::string> LiveIds(CRhinoDoc* doc) {
    std::set<std::string> ids;
    CRhinoObjectIterator it(*doc, CRhinoObjectIterator::normal_objects);
    for (const CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) {
        const ON_UUID id = object->ModelObjectId();
        // The id's raw bytes become the string. The length is passed explicitly because an id may
        // contain zero bytes, which would otherwise cut the key short.
        ids.insert(std::string(reinterpret_cast<const char*>(&id), sizeof(id)));
    }
    return ids;
}

// The largest distance of the body's surface samples from the plane
// through the point with the normal, and the largest distance from the
// line along x through the point.
void Spread(const HevKrTopBody& body, const Krx3DPoint& at, double& offPlane, double& reach) {
    // Both outputs are reset here, so callers need not initialise them. A body without surfaces
    // leaves both at 0, which a check of reach against the expected width then catches.
    offPlane = 0.0;
    reach = 0.0;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body.GetSurfaces(surfaces);
    for (const auto& s : surfaces) {
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                // An 11 by 11 grid that includes both ends of each parameter range, so the
                // boundaries of the surface are sampled too; the free edge, where the reach is
                // greatest, would otherwise be missed.
                const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / 10.0,
                                      s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / 10.0};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                // The plane is y = at[1], and reach ignores x. With at = (0, 0, 10), a sample at
                // (50, 0, 30) gives offPlane 0 and reach hypot(0, 20) = 20.
                offPlane = std::max(offPlane, std::fabs(p[1] - at[1]));
                reach = std::max(reach, std::hypot(p[1] - at[1], p[2] - at[2]));
            }
        }
    }
}

// Holds one flange feature per test and releases it in TearDown before the base fixture is taken
// down.
class FlangeDocumentTest : public FlangeFeatureTest {
protected:
    void SetUp() override {
        FlangeFeatureTest::SetUp();
        Manager().SetFeatureCreator(HevKrMakeRef<FlangeDocCreator>());
    }
    void TearDown() override {
        // Repeated here although the tests unregister themselves: a failed ASSERT leaves a test
        // early and would otherwise carry the hooks into the next one.
        HevKrDocumentHooks::Unregister();
        m_definition.Reset();
        m_operator.Reset();
        FlangeFeatureTest::TearDown();
    }

    // The flange built as the command builds it (in one undo record), its
    // result saved as a new object and kept as a feature of the tree.
    void MakeFlangeFeature() {
        m_operator = NewFlange<FlangeDocOperator>();
        OnPlateEdge(*m_operator);
        HevKrParList* list = m_operator->GetParameterList();
        list->SetDouble(HevKrWString(u"Length1"), 20.0);
        list->SetDouble(HevKrWString(u"Length2"), 20.0);
        // The record is open from before the build until the feature is in the tree, so the new
        // object and the tree entry fall into the same undo step.
        const unsigned int record = Doc()->BeginUndoRecordEx(u"Flange");
        // A failed ASSERT returns only from this helper, not from the test. That is why each test
        // checks m_definition and its result right after the call.
        ASSERT_EQ(m_operator->Execute(0), 0) << Posted();
        HevKrRefPtr<HevKrFeatureInfo> result;
        ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(m_operator->GetResult().Get(), result, 0,
                                                                 HevKrWString(u"Flange")));
        ASSERT_TRUE(result);
        m_definition = HevKrMakeRef<HevKrFeatureDefinition>();
        // The last argument is the type name the creator is asked for, so it must match the string
        // in FlangeDocCreator::GetTypeCode; the one before it is the display text.
        m_definition->Init(HevKrRefPtr<HevKrBuildOperator>(m_operator), result, HevKrWString(u"Flange"),
                           HevKrWString(u"HevKrFlange"));
        ASSERT_TRUE(Manager().AddFeature(m_definition.Get()));
        m_definition->SetCreationSerial(m_definition->GetResult().Get());
        FeatureTreeTest::FinishAsCommand(*m_definition);
        Doc()->EndUndoRecord(record);
    }

    // The same operator that the definition holds, not a copy: its modes show what the tree's
    // updates ran.
    HevKrRefPtr<FlangeDocOperator> m_operator;
    HevKrRefPtr<HevKrFeatureDefinition> m_definition;
};

TEST_F(FlangeDocumentTest, OneUndoStepTakesTheFlangeBackAndOneRedoBringsItAgain) {
    ASSERT_GE(m_edge, 0);
    // Emptied so that the count of 1 below covers the flange alone and not records left from
    // building the plate.
    Doc()->ClearUndoRecords();
    const std::set<std::string> before = LiveIds(Doc());
    MakeFlangeFeature();
    ASSERT_TRUE(m_definition && m_definition->GetResult() && m_definition->GetResult()->GetObject());
    EXPECT_EQ(Doc()->UndoRecordCount(), 1);
    const std::set<std::string> after = LiveIds(Doc());
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(Manager().GetFeatureCount(), 1);
    EXPECT_TRUE(Doc()->Undo());
    EXPECT_TRUE(LiveIds(Doc()) == before);
    EXPECT_EQ(Manager().GetFeatureCount(), 0);
    EXPECT_TRUE(Doc()->Redo());
    // Ids are compared, not just their number: redo has to bring back the object under its old id.
    EXPECT_TRUE(LiveIds(Doc()) == after);
    EXPECT_EQ(Manager().GetFeatureCount(), 1);
}

TEST_F(FlangeDocumentTest, TheFlangeFollowsThePlateMovedUpAndComesBackFromTheFile) {
    ASSERT_GE(m_edge, 0);
    MakeFlangeFeature();
    ASSERT_TRUE(m_definition && m_definition->GetResult() && m_definition->GetResult()->GetObject());
    const ON_UUID resultId = m_definition->GetResult()->GetObject()->ModelObjectId();
    const std::size_t objects = LiveIds(Doc()).size();
    HevKrParList* list = m_definition->GetParameterList();
    // Definition and operator share one list, so values read through this pointer after an update
    // are those the rebuild left there.
    ASSERT_EQ(list, m_operator->GetParameterList());
    const double tolerance = list->GetDouble(HevKrWString(u"ApproxTolerance"));

    // The plate replaced by a copy moved by 10 in z.
    {
        ON_Plane moved = ON_Plane::World_xy;
        moved.origin = ON_3dPoint(0, 0, 10);
        const unsigned int record = Doc()->BeginUndoRecordEx(u"Move");
        ASSERT_NE(Doc()->ReplaceObject(CRhinoObjRef(m_plate), Plate(moved)), nullptr);
        Doc()->EndUndoRecord(record);
    }
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    // Drops the mode 0 of the first build, so that whatever is recorded from here on comes from
    // following the plate.
    m_operator->modes.clear();
    zh::App::RunIdle();
    // The idle pass may already have rebuilt the flange. Only if the status is still not 0 is the
    // update asked for directly; either way the last mode has to be 3.
    if (m_definition->GetStatus() != 0) {
        Manager().UpdateFeatures(true, 3);
    }
    EXPECT_EQ(m_definition->GetStatus(), 0) << Posted();
    ASSERT_FALSE(m_operator->modes.empty());
    EXPECT_EQ(m_operator->modes.back(), 3);
    EXPECT_EQ(Posted(), "");
    EXPECT_EQ(Manager().GetFeatureCount(), 1);
    // An unchanged object count together with the unchanged id below shows that the rebuild
    // replaced the flange in place, rather than adding a second one or deleting and recreating it.
    EXPECT_EQ(LiveIds(Doc()).size(), objects);
    ASSERT_TRUE(m_definition->GetResult() && m_definition->GetResult()->GetObject());
    EXPECT_TRUE(m_definition->GetResult()->GetObject()->ModelObjectId() == resultId);
    {
        HevKrRefPtr<HevKrTopBody> flange = Body(m_definition->GetResult()->GetObject());
        ASSERT_TRUE(flange);
        // Upright on the moved edge: in y = 0, 20 wide from z = 10, and the
        // moved edge on it.
        double offPlane = 0.0, reach = 0.0;
        Spread(*flange, Krx3DPoint(0, 0, 10), offPlane, reach);
        EXPECT_LE(offPlane, tolerance);
        EXPECT_NEAR(reach, 20.0, tolerance);
        // Reach has no sign and ignores x, so a strip covering only part of the edge would pass
        // it. These eleven points, x = 0 to 100 in steps of 10, make sure the whole moved edge
        // lies on the flange.
        for (int i = 0; i <= 10; ++i) {
            EXPECT_LE(flange->ClosestPoint(Krx3DPoint(10.0 * i, 0, 10), nullptr, nullptr, 0.0), tolerance);
        }
    }
    const double deviation = list->GetDouble(HevKrWString(u"ResultDeviation"));
    // Rounds to the nearest 0.00001 and expects no change, which holds only for a value already
    // rounded: 0.001234 would become floor(123.9) / 100000 = 0.00123 and fail.
    EXPECT_EQ(deviation, std::floor(deviation * 100000.0 + 0.5) / 100000.0);

    // Saved and opened: the creator makes the flange again, editable, with
    // equal parameters; a second save is the same.
    ASSERT_TRUE(HevKrDocumentHooks::Register());
    // Taken while the operator is still held. The list is a borrowed pointer that may not outlive
    // the references released below, so what is compared later is copied out first.
    const std::string stored = PlugInStreamTest::DumpList(list);
    std::vector<std::uint8_t> file;
    ASSERT_TRUE(zh::WriteDocumentBytes(*Doc(), file));
    // The old definition, operator and managers are let go before reading, so what is found
    // afterwards can only come from the file.
    m_definition.Reset();
    m_operator.Reset();
    PlugInStreamTest::ResetStoredManagers();
    CRhinoDoc* doc = zh::App::NewDocument();
    zh::DocumentFileReport report;
    ASSERT_TRUE(zh::ReadDocumentBytes(*doc, file.data(), file.size(), report));
    EXPECT_TRUE(report.messages.empty());
    const auto& definitions = Manager().GetDefinitions();
    ASSERT_EQ(definitions.size(), 1u);
    HevKrRefPtr<HevKrFeatureDefinition> definition = definitions.front();
    EXPECT_TRUE(definition->GetTypeName() == HevKrWString(u"HevKrFlange"));
    // The cast succeeds only if the operator was made by this fixture's creator.
    auto* reopened = dynamic_cast<FlangeDocOperator*>(definition->GetOperator().Get());
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->HasRequiredInputs());
    EXPECT_EQ(PlugInStreamTest::DumpList(definition->GetParameterList()), stored);
    EXPECT_EQ(definition->GetParameterList()->GetDouble(HevKrWString(u"ResultDeviation")), deviation);
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(zh::WriteDocumentBytes(*doc, again));
    EXPECT_TRUE(again == file);

    // Edited: length 30 and an update widen the flange to 30.
    definition->GetParameterList()->SetDouble(HevKrWString(u"Length1"), 30.0);
    definition->GetParameterList()->SetDouble(HevKrWString(u"Length2"), 30.0);
    reopened->modes.clear();
    // Status 1 marks the feature as due for an update; success brings it back to 0.
    definition->SetStatus(1);
    Manager().UpdateFeature(definition.Get());
    EXPECT_EQ(definition->GetStatus(), 0) << Posted();
    ASSERT_FALSE(reopened->modes.empty());
    EXPECT_EQ(reopened->modes.back(), 3);
    ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
    {
        HevKrRefPtr<HevKrTopBody> flange = Body(definition->GetResult()->GetObject());
        ASSERT_TRUE(flange);
        double offPlane = 0.0, reach = 0.0;
        // The edge is still at z = 10, since the file was written after the plate had moved.
        Spread(*flange, Krx3DPoint(0, 0, 10), offPlane, reach);
        EXPECT_NEAR(reach, 30.0, tolerance);
    }
    // Hooks first, then the last reference to the definition, then the managers; reopened is
    // borrowed from the definition and is not used past this point.
    HevKrDocumentHooks::Unregister();
    definition.Reset();
    PlugInStreamTest::ResetStoredManagers();
}

// Builds a file that holds the flange but not its plate, opens it and forces an update. The update
// must fail and leave the feature, its result object and its parameters as they were.
TEST_F(FlangeDocumentTest, AStoredFlangeWhosePlateIsGoneFailsItsUpdateAndLosesNothing) {
    ASSERT_GE(m_edge, 0);
    MakeFlangeFeature();
    ASSERT_TRUE(m_definition && m_definition->GetResult() && m_definition->GetResult()->GetObject());
    const ON_UUID resultId = m_definition->GetResult()->GetObject()->ModelObjectId();
    // With the watcher stopped the deletion is not reported to the feature tree, so the flange is
    // written as it stood. The result of the deletion is asserted only after the restart, so a
    // failure cannot leave the watcher stopped.
    HevKrDocumentEventWatcher::Instance().Stop();
    const bool deleted = Doc()->DeleteObject(CRhinoObjRef(m_plate));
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
    auto* op = dynamic_cast<FlangeDocOperator*>(definition->GetOperator().Get());
    ASSERT_NE(op, nullptr);
    // Taken from the opened document just before the update, so the comparisons below show the
    // effect of the failed build alone.
    const std::set<std::string> before = LiveIds(doc);
    const std::string values = PlugInStreamTest::DumpList(definition->GetParameterList());
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    definition->SetStatus(1);
    Manager().UpdateFeature(definition.Get());
    // The operator was newly made while reading, so nothing needs clearing. An entry here proves
    // that the failure came from a build that was tried, not from an update that was skipped.
    ASSERT_FALSE(op->modes.empty());
    EXPECT_EQ(op->modes.back(), 3);
    EXPECT_NE(definition->GetStatus(), 0);
    EXPECT_EQ(Manager().GetFeatureCount(), 1);
    EXPECT_TRUE(LiveIds(doc) == before);
    ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
    // The result from before the plate was lost is still attached under its original id, across
    // both the file and the failed update.
    EXPECT_TRUE(definition->GetResult()->GetObject()->ModelObjectId() == resultId);
    EXPECT_EQ(PlugInStreamTest::DumpList(definition->GetParameterList()), values);
    definition.Reset();
    PlugInStreamTest::ResetStoredManagers();
}

}  // namespace
