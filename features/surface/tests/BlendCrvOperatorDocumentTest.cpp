// The blend-curve feature on a document through the feature core: built and
// kept as a feature in one undo step, rebuilt in mode 3 when an input is
// replaced by a moved copy, saved and opened again as an editable feature
// with equal values, and saved once more to the same bytes.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "features/surface/tests/BlendCrvFixture.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrPartDocument.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/zh_document_file.h"
#include "topology/HevKrJournal.h"

namespace {

// Notes the mode of each call before handing it on, so a test can tell that a rebuild ran and in
// which mode. Because the note comes first, a call whose build fails is listed too.
class BlendCrvDocOperator : public RynBlendCrvOperator {
public:
    int Execute(int mode) override {
        modes.push_back(mode);
        return RynBlendCrvOperator::Execute(mode);
    }
    // In call order. The test empties it before an update, so whatever it holds afterwards came
    // from that update.
    std::vector<int> modes;
};

// The blend-curve row of the plug-in's creator: "HevKrXBlendCrv", code 6.
class BlendCrvDocCreator : public HevKrFeatureCreator {
public:
    // A type name without a code gives a null reference. A known one gives an operator that
    // already owns its parameter list, and it is also kept in `made`, where the test can reach it.
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        if (GetTypeCode(typeName) == 0) {
            return HevKrRefPtr<HevKrBuildOperator>();
        }
        auto op = HevKrMakeRef<BlendCrvDocOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        made.push_back(op);
        return HevKrRefPtr<HevKrBuildOperator>(op);
    }
    // Zero means an unknown type, and the methods that take a type name rely on that. GetTypeName
    // is the inverse: 6 gives the name back, any other code an empty string.
    int GetTypeCode(const HevKrWString& typeName) override {
        return typeName == HevKrWString(u"HevKrXBlendCrv") ? 6 : 0;
    }
    HevKrWString GetCommandName(const HevKrWString& typeName) override {
        return GetTypeCode(typeName) != 0 ? HevKrWString(u"ZorBlendCrv") : HevKrWString();
    }
    HevKrWString GetModelingCommandName() override { return HevKrWString(u"ZorModelingCmd"); }
    HevKrWString GetTypeName(int code) override { return code == 6 ? HevKrWString(u"HevKrXBlendCrv") : HevKrWString(); }
    int GetFlag(const HevKrWString& typeName) override { return GetTypeCode(typeName) != 0 ? 1 : 0; }
    // Holds strong references, so these operators live until the list is cleared or the creator
    // goes. Operators built directly by MakeFeature are not in it.
    std::vector<HevKrRefPtr<BlendCrvDocOperator>> made;
};

// Looks an object up by its id, since a pointer kept from before an undo, redo or replace may no
// longer be the live object. Returns null when no normal object has the id, which is how the test
// sees that an undo removed the curve.
const CRhinoObject* BlendCrvDocFindLive(CRhinoDoc* doc, const ON_UUID& id) {
    CRhinoObjectIterator it(*doc, CRhinoObjectIterator::normal_objects);
    for (const CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) {
        if (object->ModelObjectId() == id) {
            return object;
        }
    }
    return nullptr;
}

// The end points of the definition's result curve.
bool BlendCrvDocEnds(const HevKrFeatureDefinition& definition, gp_Pnt& start, gp_Pnt& end) {
    // Without a result object there is nothing to measure; start and end then keep their old
    // values, so callers must check the return value.
    if (!definition.GetResult() || !definition.GetResult()->GetObject()) {
        return false;
    }
    HevKrRefPtr<HevKrTopObject> top;
    HevKrFeatureInfo::FromObject(definition.GetResult()->GetObject())->MakeTopObject(top);
    const auto twins = blend_curve::Twins(top.Get());
    // The ends are only well defined for a single curve, so none or several count as failure.
    if (twins.size() != 1) {
        return false;
    }
    // The curve's own parameter range is used, so nothing here depends on it running from 0 to 1.
    start = twins.front()->Value(twins.front()->FirstParameter());
    end = twins.front()->Value(twins.front()->LastParameter());
    return true;
}

class BlendCrvDocumentTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        m_creator = HevKrMakeRef<BlendCrvDocCreator>();
        Manager().SetFeatureCreator(m_creator);
    }
    void TearDown() override {
        // The references are dropped before the base class tears down; as members they would
        // otherwise last until the fixture object is destroyed.
        m_definition.Reset();
        m_operator.Reset();
        m_creator.Reset();
        FeatureTreeTest::FeatureTreeFixture::TearDown();
    }

    // Built as a command builds it: the result saved as a new object and
    // kept as a feature, all in one undo record.
    void MakeFeature(const CRhinoObject* a, const CRhinoObject* b) {
        m_operator = HevKrMakeRef<BlendCrvDocOperator>();
        HevKrRefPtr<HevKrParList> list;
        m_operator->CreateParameterList(list);
        m_operator->SetParameterList(list);
        blend_curve::SetInput(*m_operator, u"BlendCrvInput1", a);
        blend_curve::SetInput(*m_operator, u"BlendCrvInput2", b);
        // Position 1 is the end of the first curve and 0 the start of the second. With the lines
        // of the test below, the blend runs from (40, 80, 0) to (60, 100, 0).
        list->SetDouble(HevKrWString(u"ToolPosPar1"), 1.0);
        list->SetDouble(HevKrWString(u"ToolPosPar2"), 0.0);
        list->SetBool(HevKrWString(u"TensionInvert2"), true);
        list->SetInt(HevKrWString(u"BlendCrvEdgeCond1"), 2);
        list->SetDouble(HevKrWString(u"TensionFactor1"), 1.25);
        m_operator->SetJournal(HevKrMakeRef<HevKrJournal>());
        // Opened before the build, so that the saved curve and the added feature fall into the
        // same record and one undo removes both.
        const unsigned int record = Doc()->BeginUndoRecordEx(u"BlendCrv");
        ASSERT_EQ(m_operator->Execute(0), 0);
        HevKrRefPtr<HevKrFeatureInfo> result;
        ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(m_operator->GetResult().Get(), result, 0,
                                                                 HevKrWString(u"BlendCrv")));
        ASSERT_TRUE(result);
        m_definition = HevKrMakeRef<HevKrFeatureDefinition>();
        // The type name must be one the creator has a code for, or no operator could be made for
        // the feature when the document is read.
        m_definition->Init(HevKrRefPtr<HevKrBuildOperator>(m_operator), result, HevKrWString(u"BlendCrv"),
                           HevKrWString(u"HevKrXBlendCrv"));
        ASSERT_TRUE(Manager().AddFeature(m_definition.Get()));
        m_definition->SetCreationSerial(m_definition->GetResult().Get());
        FeatureTreeTest::FinishAsCommand(*m_definition);
        Doc()->EndUndoRecord(record);
    }

    HevKrRefPtr<BlendCrvDocCreator> m_creator;
    HevKrRefPtr<BlendCrvDocOperator> m_operator;
    HevKrRefPtr<HevKrFeatureDefinition> m_definition;
};

TEST_F(BlendCrvDocumentTest, TheFeatureIsOneUndoStepFollowsAMovedInputAndComesBackEditable) {
    const CRhinoObject* a = AddLine(ON_3dPoint(0, 80, 0), ON_3dPoint(40, 80, 0));
    const CRhinoObject* b = AddLine(ON_3dPoint(60, 100, 0), ON_3dPoint(100, 100, 0));
    const ON_UUID idB = b->ModelObjectId();
    const int steps = Doc()->UndoRecordCount();
    MakeFeature(a, b);
    // A fatal assertion inside MakeFeature leaves only that helper, so the outcome is checked here
    // before it is dereferenced.
    ASSERT_TRUE(m_definition && m_definition->GetResult() && m_definition->GetResult()->GetObject());
    EXPECT_EQ(Doc()->UndoRecordCount(), steps + 1);
    EXPECT_EQ(m_definition->GetStatus(), 0);
    const ON_UUID resultId = m_definition->GetResult()->GetObject()->ModelObjectId();
    gp_Pnt start;
    gp_Pnt end;
    ASSERT_TRUE(BlendCrvDocEnds(*m_definition, start, end));
    EXPECT_LT(blend_curve::Distance(start, 40, 80, 0), 1e-9);
    EXPECT_LT(blend_curve::Distance(end, 60, 100, 0), 1e-9);

    // One undo takes the feature and its curve back; one redo brings both.
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(Manager().GetFeatureCount(), 0);
    EXPECT_EQ(BlendCrvDocFindLive(Doc(), resultId), nullptr);
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(Manager().GetFeatureCount(), 1);
    ASSERT_NE(BlendCrvDocFindLive(Doc(), resultId), nullptr);
    ASSERT_EQ(Manager().GetDefinitions().size(), 1u);
    // Taken from the manager again, because the redo need not bring back the same definition and
    // operator objects the test held before.
    m_definition = Manager().GetDefinitions().front();
    m_operator = HevKrRefPtr<BlendCrvDocOperator>(dynamic_cast<BlendCrvDocOperator*>(m_definition->GetOperator().Get()));
    ASSERT_TRUE(m_operator);

    // B replaced by a copy moved by 10 in y: the update rebuilds the blend
    // in mode 3 into the same object, now ending at the moved start.
    m_operator->modes.clear();
    {
        const CRhinoObject* live = BlendCrvDocFindLive(Doc(), idB);
        ASSERT_NE(live, nullptr);
        const unsigned int record = Doc()->BeginUndoRecordEx(u"Move");
        ASSERT_NE(Doc()->ReplaceObject(CRhinoObjRef(live), ON_LineCurve(ON_3dPoint(60, 110, 0), ON_3dPoint(100, 110, 0))),
                  nullptr);
        Doc()->EndUndoRecord(record);
    }
    zh::App::RunIdle();
    // The idle pass may already have updated the feature. The explicit update runs only if the
    // status is still nonzero.
    if (m_definition->GetStatus() != 0) {
        Manager().UpdateFeatures(true, 3);
    }
    EXPECT_EQ(m_definition->GetStatus(), 0);
    ASSERT_FALSE(m_operator->modes.empty());
    EXPECT_EQ(m_operator->modes.back(), 3);
    ASSERT_TRUE(m_definition->GetResult() && m_definition->GetResult()->GetObject());
    // The rebuild must keep the object's id, so that references to the curve by id still hold.
    EXPECT_TRUE(m_definition->GetResult()->GetObject()->ModelObjectId() == resultId);
    ASSERT_TRUE(BlendCrvDocEnds(*m_definition, start, end));
    EXPECT_LT(blend_curve::Distance(start, 40, 80, 0), 1e-9);
    EXPECT_LT(blend_curve::Distance(end, 60, 110, 0), 1e-9);

    // Saved and opened again: the creator makes the operator, the values
    // are equal, and a second save gives the same bytes.
    ASSERT_TRUE(HevKrDocumentHooks::Register());
    // Dumped as text now, because the definition is released before the file is read.
    const std::string stored = PlugInStreamTest::DumpList(m_definition->GetParameterList());
    std::vector<std::uint8_t> file;
    ASSERT_TRUE(zh::WriteDocumentBytes(*Doc(), file));
    m_definition.Reset();
    m_operator.Reset();
    // Emptied so that the single entry expected after reading is the operator made for the stored
    // feature.
    m_creator->made.clear();
    PlugInStreamTest::ResetStoredManagers();
    CRhinoDoc* doc = zh::App::NewDocument();
    zh::DocumentFileReport report;
    ASSERT_TRUE(zh::ReadDocumentBytes(*doc, file.data(), file.size(), report));
    EXPECT_TRUE(report.messages.empty());
    ASSERT_EQ(Manager().GetDefinitions().size(), 1u);
    HevKrRefPtr<HevKrFeatureDefinition> definition = Manager().GetDefinitions().front();
    EXPECT_TRUE(definition->GetTypeName() == HevKrWString(u"HevKrXBlendCrv"));
    ASSERT_EQ(m_creator->made.size(), 1u);
    // The same pointer, not just an equal operator: the definition works with the very one the
    // creator returned.
    EXPECT_EQ(definition->GetOperator().Get(), m_creator->made.front().Get());
    EXPECT_EQ(PlugInStreamTest::DumpList(definition->GetParameterList()), stored);
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(zh::WriteDocumentBytes(*doc, again));
    EXPECT_TRUE(again == file);

    // Editable: continuity 0 at the start and an update; the blend still
    // joins the same points but leaves A otherwise.
    HevKrRefPtr<HevKrTopObject> before;
    HevKrFeatureInfo::FromObject(definition->GetResult()->GetObject())->MakeTopObject(before);
    const auto beforeTwins = blend_curve::Twins(before.Get());
    ASSERT_EQ(beforeTwins.size(), 1u);
    definition->GetParameterList()->SetInt(HevKrWString(u"BlendCrvEdgeCond1"), 0);
    m_creator->made.front()->modes.clear();
    // The value was changed directly in the list, so the status is set to nonzero by hand before
    // the update; 0 afterwards shows that it succeeded.
    definition->SetStatus(1);
    Manager().UpdateFeature(definition.Get());
    EXPECT_EQ(definition->GetStatus(), 0);
    ASSERT_FALSE(m_creator->made.front()->modes.empty());
    EXPECT_EQ(m_creator->made.front()->modes.back(), 3);
    ASSERT_TRUE(BlendCrvDocEnds(*definition, start, end));
    EXPECT_LT(blend_curve::Distance(start, 40, 80, 0), 1e-9);
    EXPECT_LT(blend_curve::Distance(end, 60, 110, 0), 1e-9);
    HevKrRefPtr<HevKrTopObject> after;
    HevKrFeatureInfo::FromObject(definition->GetResult()->GetObject())->MakeTopObject(after);
    const auto afterTwins = blend_curve::Twins(after.Get());
    ASSERT_EQ(afterTwins.size(), 1u);
    // The end points are the same for continuity 2 and 0, so the differing pole count is what
    // shows that the edit reached the curve.
    EXPECT_NE(afterTwins.front()->NbPoles(), beforeTwins.front()->NbPoles());
    HevKrDocumentHooks::Unregister();
    // The local reference is released before the managers are reset.
    definition.Reset();
    PlugInStreamTest::ResetStoredManagers();
}

}  // namespace
