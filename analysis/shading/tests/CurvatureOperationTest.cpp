// The curvature operation on a document object: the faces it hands the
// mapping, the ramp it gives every material, the values it writes back and
// the limits it refuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/document/HevKrMessageFile.h"
#include "testing/OrvaneEnglishTexts.h"

#include "model/document/HevKrMessageFile.h"
#include "platform/host/document/rhinoSdkApp.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "analysis/shading/HevKrCurvatureShading.h"
#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "analysis/shading/tests/ShadingFaces.h"
#include "analysis/shading/tests/ShadingTestDoubles.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"

namespace {

namespace cof = shading_faces;

// Builds the list that the fixture hands to the operation. The tests look parameters up again by
// these exact names, and the colours and limits set here are repeated as expected values further
// down, so both places have to change together.
HevKrRefPtr<HevKrParList> CurvatureParameters() {
    HevKrParFactory& f = HevKrParFactory::Instance();
    auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"HevKrXHighlights"));
    list->AddParameter(HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Surface"), HevKrParKindFeatureInput, 1, false,
                                                       true));
    f.AddBoolParameter(list, u"InputAll", 1, false);
    f.AddIntParameter(list, u"ShadingType", 1, 0);
    f.AddDoubleParameter(list, u"CurvRadius1", 1, 45.0);
    f.AddDoubleParameter(list, u"CurvRadius2", 1, 60.0);
    f.AddDoubleParameter(list, u"CurvRadius3", 1, 6.0);
    const int red[3] = {255, 0, 0}, yellow[3] = {255, 255, 0}, green[3] = {0, 255, 0};
    f.AddIntArrayParameter(list, u"CurvRGB1", 1, 3, red);
    f.AddIntArrayParameter(list, u"CurvRGB2", 1, 3, yellow);
    f.AddIntArrayParameter(list, u"CurvRGB3", 1, 3, green);
    f.AddIntArrayParameter(list, u"CurvRGBOK", 1, 3, green);
    f.AddBoolParameter(list, u"CurvRadius2Active", 1, true);
    f.AddBoolParameter(list, u"CurvRadius3Active", 1, true);
    f.AddBoolParameter(list, u"HeadImpact", 1, false);
    f.AddDoubleParameter(list, u"HeadImpactDiameter", 1, 165.0);
    f.AddBoolParameter(list, u"CurvInvertNormals", 1, false);
    f.AddBoolParameter(list, u"ReTessellate", 1, false);
    f.AddDoubleParameter(list, u"TessellateSAG", 1, 0.01);
    f.AddBoolParameter(list, u"LightActive2", 1, false);
    // These are results, not settings: UpdateOutput() writes the range into the first two. They
    // start at 0.0, far from the 40 and 50 the range test expects, so that test cannot pass unless
    // the write happens.
    f.AddDoubleParameter(list, u"CurvMinValue", 0, 0.0);
    f.AddDoubleParameter(list, u"CurvMaxValue", 0, 0.0);
    f.AddBoolParameter(list, u"HeadImpacted", 0, false);
    f.AddCurvePointsParameter(list, u"CurvMinPos", 0);
    list->ClearChanged();
    return list;
}

// Gives each test its own document object, parameter list, mapping and operation. SetUp() stops
// short of activating, so a test can still add input or change parameters before it calls
// Activate().
class CurvatureOperationTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        shading_test::InstallRecordingServices();
        // The shading info is a process-wide instance. Dropping it first keeps an entry left by an
        // earlier test from being picked up, and the new entry has to be selected before anything
        // is activated.
        HevKrGlobalShadingInfo::DestroyInstance();
        HevKrGlobalShadingInfo::GetInstance().SelectOrCreateEntry(HevKrMakeRef<HevKrFeature>());
        parameters = CurvatureParameters();
        HevKrRefPtr<HevKrParBase> found = parameters->FindParameter(HevKrWString(u"Surface"));
        // The cast is unchecked and relies on "Surface" being created as a HevKrFeatureInput in
        // CurvatureParameters().
        input = HevKrRefPtr<HevKrFeatureInput>(static_cast<HevKrFeatureInput*>(found.Get()));
        // Two faces of known radius, 50 for the cylinder and 40 for the sphere, so the expected
        // range can be stated without computing it.
        body = cof::MakeMultiFaceBody({cof::QuarterCylinder(50.0, 80.0), cof::SphereZone(40.0)});
        object = Doc()->AddBrepObject(*body.brep);
        // A failure here ends SetUp() and gtest skips the test body, so no test runs on an input
        // without its object.
        ASSERT_NE(object, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        input->AddBRepAccess(item.Get());
        HevKrFeatureInfo::FromObject(object)->GetPartDocument(document);
        mapping = HevKrCurvatureMapping::Create();
        operation = HevKrMakeRef<HevKrCurvatureOperation>(parameters);
    }
    void TearDown() override {
        // The operation is deactivated while the global info and the host services still exist;
        // the two lines below take those away.
        operation->Deactivate(false);
        HevKrGlobalShadingInfo::DestroyInstance();
        HevKrInstallShadingHostServices(nullptr);
    }
    void Activate() {
        // The command selects the analysis by its type.
        parameters->SetInt(HevKrWString(u"ShadingType"), 3);
        // The operation gets the same mapping object through a base-class pointer, which is why
        // the tests can read its results from the fixture's own mapping.
        operation->Activate(document, HevKrRefPtr<HevKrDspMapping>(mapping), input, true, true, true, false);
    }

    HevKrRefPtr<HevKrParList> parameters;
    HevKrRefPtr<HevKrFeatureInput> input;
    cof::FaceBody body;
    const CRhinoObject* object = nullptr;
    HevKrRefPtr<HevKrPartDocument> document;
    HevKrRefPtr<HevKrCurvatureMapping> mapping;
    HevKrRefPtr<HevKrCurvatureOperation> operation;
};

TEST_F(CurvatureOperationTest, ActivationHandsTheFacesAndTheRampAndOutputWritesTheRange) {
    Activate();
    ASSERT_EQ(mapping->GetFaces().size(), 2u);
    EXPECT_EQ(mapping->GetRadius1(), 45.0);
    EXPECT_EQ(mapping->GetRadius2(), 60.0);
    ASSERT_TRUE(operation->GetMaterials());
    ASSERT_EQ(operation->GetMaterials()->GetMaterials().size(), 1u);
    // The downcast holds because SetUp() installed the recording services, whose material
    // implementation keeps the texture it was given.
    auto* impl = static_cast<shading_test::RecordingMaterialImpl*>(
        operation->GetMaterials()->GetMaterials()[0]->GetImpl());
    ASSERT_NE(impl, nullptr);
    ASSERT_TRUE(impl->texture);
    ASSERT_EQ(impl->texture->GetWidth(), 2048);
    EXPECT_TRUE(impl->textureWrap);
    // The same colours as CurvRGB1, CurvRGB2 and CurvRGBOK in the parameter list. The expected
    // ramp is built from them and compared byte for byte, so a change on one side only fails the
    // test.
    const unsigned char c1[3] = {255, 0, 0}, c2[3] = {255, 255, 0}, ok[3] = {0, 255, 0};
    std::vector<unsigned char> ramp;
    HevKrCurvatureOperation::FillRamp(2048, 45.0, 60.0, false, c1, c2, ok, ramp);
    EXPECT_EQ(0, std::memcmp(impl->texture->GetData(), ramp.data(), ramp.size()));

    // The two faces' meshes, mapped with their face indices, give the range
    // 40 (sphere) to 50 (cylinder).
    auto meshes = cof::Meshes(*body.brep, 0.5);
    ASSERT_EQ(meshes.size(), 2u);
    // Starts the range afresh, so that only the vertices mapped below count towards it.
    mapping->ResetRange();
    // The index serves both as position in the mesh list and as face index, so the meshes have to
    // come in the order of the faces.
    for (int f = 0; f < 2; ++f) {
        ON_Mesh& m = *meshes[static_cast<std::size_t>(f)];
        // Two texture coordinates per vertex: a mesh of 100 vertices needs 200 floats.
        std::vector<float> out(2 * static_cast<std::size_t>(m.m_V.Count()));
        // The arrays go in as plain numbers starting at the first element's x: three floats for
        // each normal and vertex, two doubles for each surface parameter pair.
        mapping->computeMapping(0, m.m_N.Count(), &m.m_N.Array()->x, m.m_V.Count(), &m.m_V.Array()->x,
                                m.m_S.Count(), &m.m_S.Array()->x, out.data(), f, nullptr);
    }
    // Has to follow the loop, since the range it writes is gathered while the vertices are mapped.
    operation->UpdateOutput();
    EXPECT_NEAR(parameters->GetDouble(HevKrWString(u"CurvMinValue")), 40.0, 1e-6);
    EXPECT_NEAR(parameters->GetDouble(HevKrWString(u"CurvMaxValue")), 50.0, 1e-6);
    EXPECT_FALSE(parameters->GetBool(HevKrWString(u"HeadImpacted")));
}

TEST_F(CurvatureOperationTest, AMeshInTheInputIsLeftUnshadedAndTheUserTold) {
    // The curvature is read from surfaces: a mesh object in the input gets
    // no shading of it, and one line on the command line says how many were
    // left out.
    const orvane_test::EnglishTexts english;
    // Lines printed by earlier tests would otherwise be counted too.
    zh::App::ClearPrintedTexts();
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(AddMesh()).Get());
    // The input now holds the body from SetUp() and one mesh, hence the "1" in the expected text.
    input->AddBRepAccess(item.Get());
    Activate();
    HevKrWString expected;
    FormatNlsText("ZorHighlightsDlgWnd", "MeshesNeedSurfaces", {HevKrWString(u"1")}, expected);
    // Guards the search below: an empty text is found in every string, so a message that failed to
    // load could otherwise match unrelated lines.
    ASSERT_GT(expected.GetLength(), 20);
    int told = 0;
    for (const std::u16string& text : zh::App::PrintedTexts()) {
        // Adds 1 for each printed text that contains the message, wherever in the text it stands.
        told += text.find(expected.ToStdWString()) != std::u16string::npos;
    }
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(mapping->NeedsSurfaces());
}

// Limits the coordinate would be divided by (0, negative, not a number) are
// refused: the mapping keeps the last valid ones.
TEST_F(CurvatureOperationTest, LimitsThatCannotDivideAreRefused) {
    // Puts 45 and 60 into the mapping; these are the valid limits that must survive the loop.
    Activate();
    // Not a number needs its own case because every ordered comparison with it is false, so a test
    // such as "value <= 0" alone would let it through.
    for (double bad : {0.0, -2.0, std::nan("")}) {
        parameters->SetDouble(HevKrWString(u"CurvRadius2"), bad);
        parameters->SetDouble(HevKrWString(u"CurvRadius1"), bad);
        operation->UpdateMapping(0, false);
        EXPECT_EQ(mapping->GetRadius2(), 60.0) << bad;
        EXPECT_EQ(mapping->GetRadius1(), 45.0) << bad;
    }
    // CurvRadius1 still holds the last bad value here, so this also shows that a valid limit is
    // accepted while the other is refused.
    parameters->SetDouble(HevKrWString(u"CurvRadius2"), 7.5);
    operation->UpdateMapping(0, false);
    EXPECT_EQ(mapping->GetRadius2(), 7.5);
}

}  // namespace
