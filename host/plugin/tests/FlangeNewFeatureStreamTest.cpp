// The newer flange as it reaches a document: no command makes one, so the
// feature is stored, and the plug-in's feature creator makes its operator
// again when the document is opened. The update then builds the flange on the
// stored inputs (a plane strip on the edge of a plate, checked against its
// closed form), follows the inputs when they move, saves to the same bytes,
// and a stored flange whose curve is gone fails its update and loses nothing.
#include "features/surface/RynFlangeNewOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "host/plugin/RynCreators.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrDocumentIO.h"
#include "host/plugin/tests/PlugInFeatureStreamSupport.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "platform/host/document/zh_document_file.h"
#include "topology/HevKrTopBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Where a strip's samples lie: the largest distance from the plane y = 0,
// the height range and the span along x.
struct FlangeNewStripExtent {
    double offPlane = 0.0;
    double zMin = 1e300, zMax = -1e300;
    double xMin = 1e300, xMax = -1e300;
    int samples = 0;
};

FlangeNewStripExtent FlangeNewMeasure(const HevKrFeatureInfo* result) {
    FlangeNewStripExtent extent;
    HevKrRefPtr<HevKrTopObject> topology;
    if (result == nullptr || !result->MakeTopObject(topology)) {
        return extent;
    }
    auto* body = dynamic_cast<HevKrTopBody*>(topology.Get());
    if (body == nullptr) {
        return extent;
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    for (const auto& s : surfaces) {
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 10; ++j) {
                const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / 20.0,
                                      s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / 10.0};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                extent.offPlane = std::max(extent.offPlane, std::fabs(p[1]));
                extent.zMin = std::min(extent.zMin, p[2]);
                extent.zMax = std::max(extent.zMax, p[2]);
                extent.xMin = std::min(extent.xMin, p[0]);
                extent.xMax = std::max(extent.xMax, p[0]);
                ++extent.samples;
            }
        }
    }
    return extent;
}

bool FlangeNewPosted(const char* id) {
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        if (std::string(handler->GetMessage(i)->GetId()) == id) {
            return true;
        }
    }
    return false;
}

class FlangeNewStream : public PlugInStreamTest::PlugInDocumentFixture {
protected:
    // The plate x in [0, 100], y in [0, 60] at height z.
    static const CRhinoObject* AddPlate(CRhinoDoc& doc, double z) {
        ON_PlaneSurface plane(ON_Plane(ON_3dPoint(0, 0, z), ON_3dVector(0, 0, 1)));
        plane.SetExtents(0, ON_Interval(0.0, 100.0), true);
        plane.SetExtents(1, ON_Interval(0.0, 60.0), true);
        ON_Brep brep;
        brep.NewFace(plane);
        return doc.AddBrepObject(brep);
    }

    static HevKrFeatureInput* Input(HevKrBuildOperator* op, const char16_t* name) {
        HevKrRefPtr<HevKrParBase> found;
        op->GetParameterList()->FindChild(HevKrWString(name), found);
        return dynamic_cast<HevKrFeatureInput*>(found.Get());
    }

    static void SetLength(HevKrBuildOperator* op, double length) {
        HevKrRefPtr<HevKrParBase> found;
        op->GetParameterList()->FindChild(HevKrWString(u"FlangeToolParArray"), found);
        auto* tools = dynamic_cast<HevKrParArray*>(found.Get());
        ASSERT_NE(tools, nullptr);
        for (int i = 0; i < tools->GetCount(); ++i) {
            HevKrRefPtr<HevKrParList> element;
            ASSERT_TRUE(tools->GetElement(i, element));
            element->SetDouble(HevKrWString(u"FlangeToolLength"), length);
        }
    }

    // A stored new flange on the plate's edge y = 0 with the plate as
    // support, 20 wide: the definition the feature manager makes through the
    // plug-in's creator, as a document keeps it, without a result yet.
    HevKrRefPtr<HevKrFeatureDefinition> StoreFlangeNew(const CRhinoObject* edge, const CRhinoObject* plate) {
        HevKrRefPtr<HevKrFeatureDefinition> definition(Manager().CreateFeatureDefinition(
            HevKrRefPtr<HevKrFeatureInfo>(), HevKrWString(u"FlangeNew.1"), HevKrWString(u"HevKrFlangeNew")));
        EXPECT_TRUE(definition);
        if (!definition) {
            return definition;
        }
        HevKrBuildOperator* op = definition->GetOperator().Get();
        EXPECT_TRUE(HevKrIsA<RynFlangeNewOperator>(op));
        Input(op, u"FlangeCurve")->SetFeatureInfos({Ref(edge)});
        Input(op, u"SupportSurface")->SetFeatureInfos({Ref(plate)});
        SetLength(op, 20.0);
        EXPECT_TRUE(Manager().AddFeature(definition.Get()));
        return definition;
    }

};

TEST_F(FlangeNewStream, AStoredNewFlangeComesBackAndItsUpdateBuildsTheStrip) {
    CRhinoDoc* doc = Doc();
    const CRhinoObject* plate = AddPlate(*doc, 0.0);
    const CRhinoObject* edge = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0)));
    ASSERT_TRUE(plate != nullptr && edge != nullptr);
    ASSERT_TRUE(StoreFlangeNew(edge, plate));

    // Opened: the creator made the new flange's operator again, with every
    // stored value and reference; saving again gives the same bytes.
    std::vector<std::uint8_t> file;
    HevKrRefPtr<HevKrFeatureDefinition> definition = ReopenStored(doc, file, u"HevKrFlangeNew");
    ASSERT_TRUE(definition);
    ASSERT_TRUE(HevKrIsA<RynFlangeNewOperator>(definition->GetOperator().Get()));

    // The update builds the strip through the edge perpendicular to the
    // plate, 20 wide: in y = 0, over x in [0, 100], z from 0 to 20.
    Update(definition.Get());
    EXPECT_EQ(definition->GetStatus(), 0);
    ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
    const double tol = definition->GetParameterList()->GetDouble(HevKrWString(u"ApproxTolerance"));
    FlangeNewStripExtent extent = FlangeNewMeasure(definition->GetResult().Get());
    ASSERT_GT(extent.samples, 0);
    EXPECT_LT(extent.offPlane, tol);
    EXPECT_NEAR(extent.zMin, 0.0, tol);
    EXPECT_NEAR(extent.zMax, 20.0, tol);
    EXPECT_NEAR(extent.xMin, 0.0, tol);
    EXPECT_NEAR(extent.xMax, 100.0, tol);
    const double deviation = definition->GetParameterList()->GetDouble(HevKrWString(u"ResultDeviation"));
    EXPECT_GE(deviation, 0.0);
    EXPECT_LT(deviation, tol);

    // Built, saved and opened once more: the built flange comes back with
    // its result values, and a save after the open is the same bytes.
    const std::string built = PlugInStreamTest::DumpList(definition->GetParameterList());
    definition.Reset();
    doc = Reopen(*doc, file);
    definition = HevKrRefPtr<HevKrFeatureDefinition>(OnlyDefinition());
    ASSERT_TRUE(definition);
    ASSERT_TRUE(HevKrIsA<RynFlangeNewOperator>(definition->GetOperator().Get()));
    EXPECT_EQ(PlugInStreamTest::DumpList(definition->GetParameterList()), built);
    ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(zh::WriteDocumentBytes(*doc, again));
    EXPECT_TRUE(again == file);

    // A new length and an update: the strip is 30 wide.
    SetLength(definition->GetOperator().Get(), 30.0);
    Update(definition.Get());
    EXPECT_EQ(definition->GetStatus(), 0);
    extent = FlangeNewMeasure(definition->GetResult().Get());
    EXPECT_LT(extent.offPlane, tol);
    EXPECT_NEAR(extent.zMin, 0.0, tol);
    EXPECT_NEAR(extent.zMax, 30.0, tol);
    definition.Reset();
    PlugInStreamTest::ResetStoredManagers();
}

TEST_F(FlangeNewStream, TheReopenedFlangeFollowsItsMovedInputs) {
    CRhinoDoc* doc = Doc();
    const CRhinoObject* plate = AddPlate(*doc, 0.0);
    const CRhinoObject* edge = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0)));
    ASSERT_TRUE(plate != nullptr && edge != nullptr);
    const ON_UUID plateId = plate->ModelObjectId();
    const ON_UUID edgeId = edge->ModelObjectId();
    ASSERT_TRUE(StoreFlangeNew(edge, plate));
    std::vector<std::uint8_t> file;
    doc = Reopen(*doc, file);
    HevKrRefPtr<HevKrFeatureDefinition> definition(OnlyDefinition());
    ASSERT_TRUE(definition);
    Update(definition.Get());
    ASSERT_EQ(definition->GetStatus(), 0);

    // Plate and edge replaced by copies 10 higher, in one undo record: the
    // tree's update rebuilds the flange on them.
    auto live = [doc](const ON_UUID& id) -> const CRhinoObject* {
        for (const CRhinoObject* object : doc->ObjectTable()) {
            if (object != nullptr && !object->IsDeleted() && object->ModelObjectId() == id) {
                return object;
            }
        }
        return nullptr;
    };
    ASSERT_NE(live(plateId), nullptr);
    ASSERT_NE(live(edgeId), nullptr);
    {
        ON_PlaneSurface plane(ON_Plane(ON_3dPoint(0, 0, 10), ON_3dVector(0, 0, 1)));
        plane.SetExtents(0, ON_Interval(0.0, 100.0), true);
        plane.SetExtents(1, ON_Interval(0.0, 60.0), true);
        ON_Brep brep;
        brep.NewFace(plane);
        const unsigned int record = doc->BeginUndoRecordEx(u"Move");
        ASSERT_NE(doc->ReplaceObject(CRhinoObjRef(live(plateId)), brep), nullptr);
        ASSERT_NE(doc->ReplaceObject(CRhinoObjRef(live(edgeId)),
                                     ON_LineCurve(ON_3dPoint(0, 0, 10), ON_3dPoint(100, 0, 10))),
                  nullptr);
        doc->EndUndoRecord(record);
    }
    zh::App::RunIdle();
    if (definition->GetStatus() != 0) {
        Manager().UpdateFeatures(true, 3);
    }
    EXPECT_EQ(definition->GetStatus(), 0);
    ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
    const double tol = definition->GetParameterList()->GetDouble(HevKrWString(u"ApproxTolerance"));
    const FlangeNewStripExtent extent = FlangeNewMeasure(definition->GetResult().Get());
    EXPECT_LT(extent.offPlane, tol);
    EXPECT_NEAR(extent.zMin, 10.0, tol);
    EXPECT_NEAR(extent.zMax, 30.0, tol);
    definition.Reset();
    PlugInStreamTest::ResetStoredManagers();
}

TEST_F(FlangeNewStream, AStoredFlangeWhoseCurveIsGoneFailsItsUpdateAndLosesNothing) {
    CRhinoDoc* doc = Doc();
    const CRhinoObject* plate = AddPlate(*doc, 0.0);
    const CRhinoObject* edge = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0)));
    ASSERT_TRUE(plate != nullptr && edge != nullptr);
    const ON_UUID edgeId = edge->ModelObjectId();
    ASSERT_TRUE(StoreFlangeNew(edge, plate));
    // Built once as the document stands.
    Update(OnlyDefinition());
    ASSERT_EQ(OnlyDefinition()->GetStatus(), 0);
    ASSERT_TRUE(OnlyDefinition()->GetResult() && OnlyDefinition()->GetResult()->GetObject());

    // The curve deleted while nobody watched the document: the stored
    // reference still names it.
    const CRhinoObject* stored = nullptr;
    for (const CRhinoObject* object : doc->ObjectTable()) {
        if (object != nullptr && !object->IsDeleted() && object->ModelObjectId() == edgeId) {
            stored = object;
        }
    }
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(DeleteUnwatched(*doc, stored));
    std::vector<std::uint8_t> file;
    doc = Reopen(*doc, file);
    HevKrRefPtr<HevKrFeatureDefinition> definition(OnlyDefinition());
    ASSERT_TRUE(definition);
    ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
    const ON_UUID resultId = definition->GetResult()->GetObject()->ModelObjectId();
    const std::string values = PlugInStreamTest::DumpList(definition->GetParameterList());
    std::size_t objects = 0;
    for (const CRhinoObject* object : doc->ObjectTable()) {
        objects += (object != nullptr && !object->IsDeleted()) ? 1 : 0;
        EXPECT_FALSE(object != nullptr && !object->IsDeleted() && object->ModelObjectId() == edgeId);
    }

    HevKrErrorMsgHandler::Instance()->ClearMessages();
    Update(definition.Get());
    EXPECT_NE(definition->GetStatus(), 0);
    EXPECT_TRUE(FlangeNewPosted("NoResult"));
    EXPECT_EQ(Manager().GetFeatureCount(), 1);
    ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
    EXPECT_TRUE(definition->GetResult()->GetObject()->ModelObjectId() == resultId);
    std::size_t after = 0;
    for (const CRhinoObject* object : doc->ObjectTable()) {
        after += (object != nullptr && !object->IsDeleted()) ? 1 : 0;
    }
    EXPECT_EQ(after, objects);
    EXPECT_EQ(PlugInStreamTest::DumpList(definition->GetParameterList()), values);
    definition.Reset();
    PlugInStreamTest::ResetStoredManagers();
}

}  // namespace
