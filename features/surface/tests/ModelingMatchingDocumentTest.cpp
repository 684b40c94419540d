// A matching run by the feature execution: action code 4 in a datum build
// writes the matched patch back into its host object under its id, leaves
// the reference object alone, and the evaluation that follows the written
// objects reports the met matching.
#include "features/surface/RynModelingCmdOperator.h"

#include "features/surface/tests/ModelingMatchingTestSupport.h"
#include "model/features/tests/FeatureRepTestSupport.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

using namespace ModelingMatchingTest;

class ModelingMatchingDocumentTest : public RepTest::RepFixture {};

HevKrRefPtr<KrxNurbsDiPar> SurfaceOf(const CRhinoObject* object) {
    HevKrRefPtr<HevKrTopObject> top;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!HevKrFeatureInfo::FromObject(object)->MakeTopObject(top)) return surface;
    auto* body = dynamic_cast<HevKrTopBody*>(top.Get());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body != nullptr) body->GetFaces(faces);
    if (faces.size() == 1) faces[0]->GetSurface(surface, true);
    return surface;
}

const CRhinoObject* LiveObject(CRhinoDoc* doc, const ON_UUID& id) {
    for (const CRhinoObject* object : doc->ObjectTable()) {
        if (object != nullptr && !object->IsDeleted() && object->ModelObjectId() == id) return object;
    }
    return nullptr;
}

TEST_F(ModelingMatchingDocumentTest, TheMatchedPatchIsWrittenBackAndEvaluatedAsMet) {
    const HevKrRefPtr<KrxNurbsDiPar> patch = Patch();
    const HevKrRefPtr<KrxNurbsDiPar> reference = Reference();
    CRhinoObject* objects[2] = {nullptr, nullptr};
    const HevKrRefPtr<KrxNurbsDiPar> surfaces[2] = {patch, reference};
    for (int k = 0; k < 2; ++k) {
        ON_Brep brep;
        GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(surfaces[k].Get());
        ASSERT_NE(host.object, nullptr);
        brep.NewFace(*host.object);
        objects[k] = Doc()->AddBrepObject(brep);
        ASSERT_NE(objects[k], nullptr);
    }
    const ON_UUID matchedId = objects[0]->ModelObjectId();
    const ON_UUID referenceId = objects[1]->ModelObjectId();

    auto op = HevKrMakeRef<RynModelingCmdOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(HevKrWString(u"MatchingParArray"), found);
    auto* matchings = dynamic_cast<HevKrParArray*>(found.Get());
    ASSERT_NE(matchings, nullptr);
    matchings->AddElement(-1, -1, false);
    HevKrRefPtr<HevKrParList> element;
    ASSERT_TRUE(matchings->GetElement(0, element));
    const char16_t* inputs[2] = {u"MatchSurfaceOnInput", u"MatchReferenceOnInput"};
    for (int k = 0; k < 2; ++k) {
        HevKrRefPtr<HevKrParBase> input;
        element->FindChild(HevKrWString(inputs[k]), input);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(objects[k]).Get());
        dynamic_cast<HevKrFeatureInput*>(input.Get())->AddBRepAccess(item.Get());
    }
    element->SetInt(HevKrWString(u"MatchContinuity"), 1);
    list->SetInt(HevKrWString(u"ExplicitMatching"), 0);
    list->SetInt(HevKrWString(u"CurrentMatching"), 0);
    op->Refresh(false);
    ASSERT_GT(list->GetDouble(HevKrWString(u"MatchResultDeviation")), 0.4);
    list->SetInt(HevKrWString(u"OperatorType"), 4);

    auto rep = HevKrMakeRef<HevKrFeatureRep>(NewFeature(u"HevKrXModelingCmd").Get());
    rep->SetParameterList(list.Get());
    rep->SetOperator(op.Get());
    op->SetDatumState(1);
    EXPECT_EQ(rep->BuildResult(0, true, true, nullptr), 0);
    EXPECT_EQ(list->GetInt(HevKrWString(u"OperatorType")), 2);

    // The patch's object holds the matched surface; the reference is as it was.
    const CRhinoObject* written = LiveObject(Doc(), matchedId);
    ASSERT_NE(written, nullptr);
    const HevKrRefPtr<KrxNurbsDiPar> matchedSurface = SurfaceOf(written);
    ASSERT_TRUE(matchedSurface);
    EXPECT_FALSE(matchedSurface->IsEqual(*patch, 1e-9));
    const Maxima after = Measure(matchedSurface, 1, reference, 2);
    EXPECT_LT(after.distance, op->GetPointTolerance());
    EXPECT_LT(after.angle * 180.0 / kPi, op->GetNormalTolerance());
    const CRhinoObject* untouched = LiveObject(Doc(), referenceId);
    ASSERT_NE(untouched, nullptr);
    const HevKrRefPtr<KrxNurbsDiPar> referenceSurface = SurfaceOf(untouched);
    ASSERT_TRUE(referenceSurface);
    EXPECT_TRUE(referenceSurface->IsEqual(*reference, 1e-9));

    // The evaluation that followed the written objects.
    EXPECT_NEAR(list->GetDouble(HevKrWString(u"MatchResultDeviation")), after.distance, 1e-6);
    EXPECT_NEAR(list->GetDouble(HevKrWString(u"MatchResultNormalDeviation")), after.angle, 1e-6);
    EXPECT_EQ(element->GetInt(HevKrWString(u"MatchTolerancesOK")), 1);
}

}  // namespace
