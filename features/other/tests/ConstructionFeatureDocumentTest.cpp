// The curve trim, join and curve join features on a document through the
// feature core: each built and kept as a feature in one undo step, rebuilt
// in mode 3 when an input is replaced by a moved copy, saved and opened
// again with equal values through the creator of its type code, saved once
// more to the same bytes. Results are measured on their host geometry (the
// curves' ends and lengths) and on OpenCASCADE's form of the bodies (areas
// by BRepGProp).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "features/other/RynJoinOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/RynTrimCrvOperator.h"
#include "features/other/tests/FeatureDocumentSupport.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrPartDocument.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrJournal.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>

namespace {

using feature_document_support::Recording;
using feature_document_support::RowCreator;

// The rows of the plug-in's creator for the three types.
HevKrRefPtr<RowCreator> MakeConstructionCreator() {
    using feature_document_support::MakeRecording;
    return HevKrMakeRef<RowCreator>(std::vector<feature_document_support::CreatorRow>{
        {u"HevKrTrimCrv", 19, u"ZorTrimCrv", MakeRecording<RynTrimCrvOperator>()},
        {u"HevKrJoin", 20, u"ZorTrimCrv", MakeRecording<RynJoinOperator>(0)},
        {u"HevKrCurveJoin", 21, u"ZorTrimCrv", MakeRecording<RynJoinOperator>(1)}});
}

std::vector<int> ModesOf(HevKrBuildOperator* op) {
    if (auto* a = dynamic_cast<Recording<RynTrimCrvOperator>*>(op)) return a->modes;
    if (auto* b = dynamic_cast<Recording<RynJoinOperator>*>(op)) return b->modes;
    return {};
}

const CRhinoObject* CfdFindLive(CRhinoDoc* doc, const ON_UUID& id) { return CRhinoObject::FromId(doc->RuntimeSerialNumber(), id); }

// The square [x0, x0 + a] x [0, a] at z = 0.
ON_NurbsSurface CfdSquare(double x0, double a) { return construction_curves::PlanePatch(x0, x0 + a, 0.0, a); }

CRhinoObject* CfdAddSquare(CRhinoDoc& doc, double x0, double a) {
    ON_Brep brep;
    brep.NewFace(CfdSquare(x0, a));
    return doc.AddBrepObject(brep);
}

HevKrRefPtr<HevKrFeatureInfo> CfdRef(const CRhinoObject* object) { return HevKrFeatureInfo::FromObject(object); }

// What a result measures: a curve's length, or a body's area.
double CfdMeasure(const CRhinoObject* object) {
    if (object == nullptr) return -1.0;
    if (const ON_Curve* curve = ON_Curve::Cast(object->Geometry())) {
        double length = -1.0;
        curve->GetLength(&length);
        return length;
    }
    const ON_Brep* brep = ON_Brep::Cast(object->Geometry());
    TopoDS_Shape shape;
    if (brep == nullptr || !zh::ToShape(*brep, 1e-6, shape)) return -1.0;
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props, 1e-9);
    return props.Mass();
}

class ConstructionFeatureDocumentTest : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        m_creator = MakeConstructionCreator();
        Manager().SetFeatureCreator(m_creator);
    }
    void TearDown() override {
        m_creator.Reset();
        FeatureTreeTest::FeatureTreeFixture::TearDown();
    }
    HevKrRefPtr<RowCreator> m_creator;
};

struct Case {
    const char* what;
    const char16_t* type;
    // Adds the inputs, fills the list; answers the object that moves later.
    std::function<const CRhinoObject*(CRhinoDoc&, HevKrParList&)> inputs;
    // The moved copy written over that object.
    std::function<void(CRhinoDoc&, const CRhinoObject*)> move;
    double before, after;  // the result's measure
};

TEST_F(ConstructionFeatureDocumentTest, EachFeatureIsOneUndoStepFollowsAMovedInputAndComesBackEditable) {
    const Case cases[] = {
        {"curve trim", u"HevKrTrimCrv",
         [](CRhinoDoc& doc, HevKrParList& list) {
             const CRhinoObject* curve = doc.AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)));
             const CRhinoObject* cross = doc.AddCurveObject(ON_LineCurve(ON_3dPoint(4, -5, 0), ON_3dPoint(4, 5, 0)));
             HevKrFindFeatureInput(&list, u"TrimCrvInputCrv")->SetFeatureInfos({CfdRef(curve)});
             HevKrFindFeatureInput(&list, u"TrimCrvReference")->SetFeatureInfos({CfdRef(cross)});
             HevKrParValueAccess(&list, HevKrWString(u"PickPosInput")).SetPoint(Krx3DPoint(1, 0, 0));
             return cross;
         },
         [](CRhinoDoc& doc, const CRhinoObject* live) {
             doc.ReplaceObject(CRhinoObjRef(live), ON_LineCurve(ON_3dPoint(6, -5, 0), ON_3dPoint(6, 5, 0)));
         },
         4.0, 6.0},
        {"join", u"HevKrJoin",
         [](CRhinoDoc& doc, HevKrParList& list) {
             const CRhinoObject* a = CfdAddSquare(doc, 0, 10);
             const CRhinoObject* b = CfdAddSquare(doc, 10.005, 10);
             HevKrFindFeatureInput(&list, u"Surfaces")->SetFeatureInfos({CfdRef(a), CfdRef(b)});
             return b;
         },
         [](CRhinoDoc& doc, const CRhinoObject* live) {
             ON_Brep brep;
             brep.NewFace(CfdSquare(10.005, 20));
             doc.ReplaceObject(CRhinoObjRef(live), brep);
         },
         200.0, 500.0},
        {"curve join", u"HevKrCurveJoin",
         [](CRhinoDoc& doc, HevKrParList& list) {
             const CRhinoObject* a = doc.AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(5, 0, 0)));
             const CRhinoObject* b = doc.AddCurveObject(ON_LineCurve(ON_3dPoint(5, 0, 0), ON_3dPoint(5, 4, 0)));
             HevKrFindFeatureInput(&list, u"Curves")->SetFeatureInfos({CfdRef(a), CfdRef(b)});
             return b;
         },
         [](CRhinoDoc& doc, const CRhinoObject* live) {
             doc.ReplaceObject(CRhinoObjRef(live), ON_LineCurve(ON_3dPoint(5, 0, 0), ON_3dPoint(5, 8, 0)));
         },
         9.0, 13.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document and tree for each feature.
        HevKrCloseDocumentEvent close(0);
        Manager().OnCloseDocument(close, m_sender, 0);
        PlugInStreamTest::ResetStoredManagers();
        Manager().SetFeatureCreator(m_creator);
        CRhinoDoc* d = zh::App::NewDocument();
        m_creator->made.clear();

        HevKrRefPtr<HevKrBuildOperator> op = m_creator->CreateOperator(HevKrWString(c.type));
        ASSERT_TRUE(op);
        const CRhinoObject* moving = c.inputs(*d, *op->GetParameterList());
        const ON_UUID movingId = moving->ModelObjectId();
        op->SetJournal(HevKrMakeRef<HevKrJournal>());

        // Built as a command builds it: one undo record.
        HevKrRefPtr<HevKrFeatureDefinition> definition = feature_document_support::BuildAsCommand(
            *d, op, c.type, u"Construction", u"Construction", u"Construction");
        ASSERT_TRUE(definition);
        const ON_UUID resultId = definition->GetResult()->GetObject()->ModelObjectId();
        EXPECT_NEAR(CfdMeasure(CfdFindLive(d, resultId)), c.before, 1e-3 * c.before);
        ASSERT_TRUE(d->Undo());
        EXPECT_EQ(Manager().GetFeatureCount(), 0);
        EXPECT_EQ(CfdFindLive(d, resultId), nullptr);
        ASSERT_TRUE(d->Redo());
        ASSERT_EQ(Manager().GetDefinitions().size(), 1u);
        definition = Manager().GetDefinitions().front();

        // The input replaced by a moved copy: rebuilt in mode 3 into the
        // same object.
        {
            const CRhinoObject* live = CfdFindLive(d, movingId);
            ASSERT_NE(live, nullptr);
            const unsigned int move = d->BeginUndoRecordEx(u"Move");
            c.move(*d, live);
            d->EndUndoRecord(move);
        }
        zh::App::RunIdle();
        if (definition->GetStatus() != 0) Manager().UpdateFeatures(true, 3);
        EXPECT_EQ(definition->GetStatus(), 0);
        const std::vector<int> modes = ModesOf(definition->GetOperator().Get());
        ASSERT_FALSE(modes.empty());
        EXPECT_EQ(modes.back(), 3);
        ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
        EXPECT_TRUE(definition->GetResult()->GetObject()->ModelObjectId() == resultId);
        EXPECT_NEAR(CfdMeasure(CfdFindLive(d, resultId)), c.after, 1e-3 * c.after);

        // Saved and opened again: the creator makes the operator of the
        // type, the values are equal, a second save gives the same bytes.
        ASSERT_TRUE(HevKrDocumentHooks::Register());
        op.Reset();
        HevKrRefPtr<HevKrFeatureDefinition> reopened =
            feature_document_support::SaveAndReopen(*d, definition, *m_creator, c.type);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->GetOperator()->GetFeatureType(), HevKrWString(c.type));
        // And it builds again from what was stored.
        reopened->SetStatus(1);
        Manager().UpdateFeature(reopened.Get());
        EXPECT_EQ(reopened->GetStatus(), 0);
        EXPECT_NEAR(CfdMeasure(reopened->GetResult()->GetObject()), c.after, 1e-3 * c.after);
        HevKrDocumentHooks::Unregister();
    }
}

}  // namespace
