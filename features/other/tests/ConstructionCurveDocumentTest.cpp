// The fillet-curve, curve-offset and curve-projection features in a
// document through the feature core: each is built and kept as a feature in
// one undo step, rebuilt in mode 3 when an input is replaced by a moved
// copy (the result follows the move, checked against the closed form),
// saved and opened again as a feature with equal values, and saved once
// more to the same bytes.
#include "features/other/RynCrvOffsetOperator.h"
#include "features/other/RynFilletCurveOperator.h"
#include "features/other/RynProjectionOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/FeatureDocumentSupport.h"

#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrPartDocument.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/zh_document_file.h"
#include "topology/HevKrJournal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace construction_curve_document_test {

using namespace construction_curves;

using feature_document_support::FindLive;
using feature_document_support::Recording;
using feature_document_support::RowCreator;

// The rows of the plug-in's creator for the three features.
HevKrRefPtr<RowCreator> MakeCurveCreator() {
    using feature_document_support::MakeRecording;
    return HevKrMakeRef<RowCreator>(std::vector<feature_document_support::CreatorRow>{
        {u"HevKrFilletCurve", 7, u"ZorFilletCurve", MakeRecording<RynFilletCurveOperator>()},
        {u"RynXCrvOffset", 15, u"ZorCrvOffset", MakeRecording<RynCrvOffsetOperator>()},
        {u"HevKrXProjection", 17, u"ZorProjection", MakeRecording<RynProjectionOperator>()}});
}

std::vector<int>& ModesOf(HevKrBuildOperator* op) {
    static std::vector<int> none;
    if (auto* a = dynamic_cast<Recording<RynFilletCurveOperator>*>(op)) return a->modes;
    if (auto* b = dynamic_cast<Recording<RynCrvOffsetOperator>*>(op)) return b->modes;
    if (auto* c = dynamic_cast<Recording<RynProjectionOperator>*>(op)) return c->modes;
    return none;
}

// The samples of the definition's result object.
std::vector<Krx3DPoint> ResultSamples(const HevKrFeatureDefinition& definition) {
    if (!definition.GetResult() || !definition.GetResult()->GetObject()) return {};
    HevKrRefPtr<HevKrTopObject> top;
    HevKrFeatureInfo::FromObject(definition.GetResult()->GetObject())->MakeTopObject(top);
    return Samples(top, 20);
}

// One feature of the three: its inputs, how to set it up, the input that
// moves and where to, and what its result must satisfy before and after.
struct Case {
    const char* name;
    const char16_t* type;
    std::function<void(HevKrBuildOperator&, std::vector<const CRhinoObject*>&, CRhinoDoc&)> setUp;
    // Index of the input object that is moved, and its moved geometry.
    std::size_t moved;
    std::function<std::unique_ptr<ON_Geometry>()> movedGeometry;
    std::function<void(const std::vector<Krx3DPoint>&, bool moved)> check;
};

void SetInput(HevKrBuildOperator& op, const char16_t* name, const CRhinoObject* object) {
    HevKrFindFeatureInput(op.GetParameterList(), name)->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back(Case{
        "fillet curve",
        u"HevKrFilletCurve",
        [](HevKrBuildOperator& op, std::vector<const CRhinoObject*>& inputs, CRhinoDoc& doc) {
            inputs.push_back(doc.AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(40, 0, 0))));
            inputs.push_back(doc.AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 40, 0))));
            SetInput(op, u"Curve1", inputs[0]);
            SetInput(op, u"Curve2", inputs[1]);
            HevKrParList* list = op.GetParameterList();
            list->SetInt(W(u"Continuity"), 1);
            list->SetDouble(W(u"Radius"), 10.0);
            HevKrParValueAccess(list, W(u"Offset1")).SetAxis(Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0));
            HevKrParValueAccess(list, W(u"Offset2")).SetAxis(Krx3DPoint(0, 0, 0), Krx3DVector(1, 0, 0));
        },
        1,
        [] { return std::make_unique<ON_LineCurve>(ON_3dPoint(5, 0, 0), ON_3dPoint(5, 40, 0)); },
        [](const std::vector<Krx3DPoint>& samples, bool moved) {
            // On the circle of radius 10 in the corner, which moves by 5.
            const double x0 = moved ? 5.0 : 0.0;
            ASSERT_FALSE(samples.empty());
            for (const Krx3DPoint& p : samples) EXPECT_NEAR(Distance(p, x0 + 10, 10, 0), 10.0, 2e-3);
            EXPECT_LT(Distance(samples.front(), x0 + 10, 0, 0), 2e-3);
        }});
    cases.push_back(Case{
        "curve offset",
        u"RynXCrvOffset",
        [](HevKrBuildOperator& op, std::vector<const CRhinoObject*>& inputs, CRhinoDoc& doc) {
            inputs.push_back(doc.AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0))));
            SetInput(op, u"InputCurve", inputs[0]);
            HevKrParList* list = op.GetParameterList();
            list->SetDouble(W(u"OffsetValue1"), 5.0);
            list->SetDouble(W(u"OffsetValue2"), 10.0);
            HevKrParValueAccess(list, W(u"InputDirection")).SetAxis(Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0));
        },
        0,
        [] { return std::make_unique<ON_LineCurve>(ON_3dPoint(0, 0, 10), ON_3dPoint(100, 0, 10)); },
        [](const std::vector<Krx3DPoint>& samples, bool moved) {
            ASSERT_FALSE(samples.empty());
            for (const Krx3DPoint& p : samples) {
                EXPECT_NEAR(p[2], moved ? 10.0 : 0.0, 0.01);
                EXPECT_NEAR(p[1], 5.0 + 5.0 * p[0] / 100.0, 0.01);
            }
        }});
    cases.push_back(Case{
        "curve projection",
        u"HevKrXProjection",
        [](HevKrBuildOperator& op, std::vector<const CRhinoObject*>& inputs, CRhinoDoc& doc) {
            inputs.push_back(doc.AddCurveObject(ON_LineCurve(ON_3dPoint(50, -15, 50), ON_3dPoint(50, 15, 50))));
            ON_Brep brep;
            brep.NewFace(HalfCylinder(20.0, 100.0));
            inputs.push_back(doc.AddBrepObject(brep));
            SetInput(op, u"InputCurve", inputs[0]);
            SetInput(op, u"Support", inputs[1]);
            HevKrParList* list = op.GetParameterList();
            list->SetBool(W(u"Normal"), false);
            list->SetBool(W(u"Nearest"), false);
            HevKrParValueAccess(list, W(u"Direction")).SetAxis(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, -1));
        },
        0,
        [] { return std::make_unique<ON_LineCurve>(ON_3dPoint(60, -15, 50), ON_3dPoint(60, 15, 50)); },
        [](const std::vector<Krx3DPoint>& samples, bool moved) {
            ASSERT_FALSE(samples.empty());
            for (const Krx3DPoint& p : samples) {
                EXPECT_NEAR(p[0], moved ? 60.0 : 50.0, 0.01);
                EXPECT_NEAR(std::hypot(p[1], p[2]), 20.0, 0.01);
            }
        }});
    return cases;
}

class ConstructionCurveDocumentTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        m_creator = MakeCurveCreator();
        Manager().SetFeatureCreator(m_creator);
    }
    void TearDown() override {
        m_creator.Reset();
        FeatureTreeTest::FeatureTreeFixture::TearDown();
    }

    HevKrRefPtr<RowCreator> m_creator;
};

TEST_F(ConstructionCurveDocumentTest, EachFeatureIsOneUndoStepFollowsAMovedInputAndComesBackEditable) {
    ASSERT_TRUE(HevKrDocumentHooks::Register());
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        CRhinoDoc* doc = zh::App::NewDocument();
        PlugInStreamTest::ResetStoredManagers();
        m_creator->made.clear();

        // Built as a command builds it, in one undo record.
        HevKrRefPtr<HevKrBuildOperator> op = m_creator->CreateOperator(W(c.type));
        ASSERT_TRUE(op);
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
        std::vector<const CRhinoObject*> inputs;
        c.setUp(*op, inputs, *doc);
        HevKrRefPtr<HevKrFeatureDefinition> definition =
            feature_document_support::BuildAsCommand(*doc, op, c.type, u"Curve", u"Curve", u"Construction");
        ASSERT_TRUE(definition);
        c.check(ResultSamples(*definition), false);
        const ON_UUID resultId = definition->GetResult()->GetObject()->ModelObjectId();

        // One undo takes the feature and its curve back; one redo brings both.
        ASSERT_TRUE(doc->Undo());
        EXPECT_EQ(Manager().GetFeatureCount(), 0);
        EXPECT_EQ(FindLive(doc, resultId), nullptr);
        ASSERT_TRUE(doc->Redo());
        EXPECT_EQ(Manager().GetFeatureCount(), 1);
        ASSERT_NE(FindLive(doc, resultId), nullptr);
        ASSERT_EQ(Manager().GetDefinitions().size(), 1u);
        definition = Manager().GetDefinitions().front();

        // The input replaced by a moved copy: rebuilt in mode 3 into the
        // same object.
        ModesOf(definition->GetOperator().Get()).clear();
        {
            const CRhinoObject* live = FindLive(doc, inputs[c.moved]->ModelObjectId());
            ASSERT_NE(live, nullptr);
            const unsigned int move = doc->BeginUndoRecordEx(u"Move");
            const std::unique_ptr<ON_Geometry> geometry = c.movedGeometry();
            ASSERT_NE(doc->ReplaceObject(CRhinoObjRef(live), *static_cast<ON_Curve*>(geometry.get())), nullptr);
            doc->EndUndoRecord(move);
        }
        zh::App::RunIdle();
        if (definition->GetStatus() != 0) Manager().UpdateFeatures(true, 3);
        EXPECT_EQ(definition->GetStatus(), 0);
        ASSERT_FALSE(ModesOf(definition->GetOperator().Get()).empty());
        EXPECT_EQ(ModesOf(definition->GetOperator().Get()).back(), 3);
        ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
        EXPECT_TRUE(definition->GetResult()->GetObject()->ModelObjectId() == resultId);
        c.check(ResultSamples(*definition), true);

        // Saved and opened again: the creator makes the operator, the values
        // are equal, a second save gives the same bytes, and an update
        // builds the moved result again.
        op.Reset();
        HevKrRefPtr<HevKrFeatureDefinition> back =
            feature_document_support::SaveAndReopen(*doc, definition, *m_creator, c.type);
        ASSERT_TRUE(back);
        back->GetOperator()->SetJournal(HevKrMakeRef<HevKrJournal>());
        back->SetStatus(1);
        Manager().UpdateFeature(back.Get());
        EXPECT_EQ(back->GetStatus(), 0);
        c.check(ResultSamples(*back), true);
        back.Reset();
        PlugInStreamTest::ResetStoredManagers();
    }
    HevKrDocumentHooks::Unregister();
}

}  // namespace construction_curve_document_test
