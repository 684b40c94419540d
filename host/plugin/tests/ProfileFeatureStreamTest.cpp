// The profile feature through the plug-in data block: the creator's row 14
// makes the profile operator again with its parameters, couplings and tools,
// a second write gives the same bytes, and the reopened feature builds its
// pipe about the spine at the stored radius.
#include "features/other/RynProfileOperator.h"
#include "host/plugin/RynCreators.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs one round trip: a profile feature is built on a straight line, written to a byte block,
// dropped with the managers, and read back into new ones. The checks go from the outside in: the
// stored parameters by name, then the bytes of a second write, then the geometry that the reopened
// operator computes. The order matters, because the geometry step empties the two arrays and so
// changes what a write would give. SetUp hands the manager the creator after the base fixture has
// set itself up.
class ProfileStream : public PlugInStreamTest::StreamFixture {
protected:
    void SetUp() override {
        StreamFixture::SetUp();
        Manager().SetFeatureCreator(HevKrMakeRef<RynFeatureCreator>());
    }
};

// The function returns void because ASSERT_TRUE needs that. A failed assertion marks the test as
// failed and leaves this helper, but the calling test goes on.
void SetInput(HevKrParList* list, const char16_t* name, const HevKrRefPtr<HevKrFeatureInfo>& info) {
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(name), child);
    ASSERT_TRUE(child && HevKrIsA<HevKrFeatureInput>(child.Get()));
    static_cast<HevKrFeatureInput*>(child.Get())->SetFeatureInfos({info});
}

// Null stands both for a missing child and for a child of another type, so the cast is reached
// only after the type check.
HevKrParArray* Array(HevKrParList* list, const char16_t* name) {
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(name), child);
    return child && HevKrIsA<HevKrParArray>(child.Get()) ? static_cast<HevKrParArray*>(child.Get()) : nullptr;
}

TEST_F(ProfileStream, TheProfileFeatureComesBackAndBuildsItsPipe) {
    RynFeatureCreator creator;
    EXPECT_EQ(creator.GetTypeCode(HevKrWString(u"HevKrXProfile")), 14);
    HevKrRefPtr<HevKrBuildOperator> op = creator.CreateOperator(HevKrWString(u"HevKrXProfile"));
    ASSERT_TRUE(op && HevKrIsA<RynProfileOperator>(op.Get()));
    HevKrParList* list = op->GetParameterList();
    const CRhinoObject* spine = Doc()->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(80, 0, 0)));
    ASSERT_NE(spine, nullptr);
    SetInput(list, u"SpineInput", Ref(spine));
    // Spine and guide refer to the same line on the x axis, which is why the distance from that
    // axis can be checked at the end.
    SetInput(list, u"GuideInput", Ref(spine));
    list->SetDouble(HevKrWString(u"ProfileRadiusB"), 8.0);
    list->SetDouble(HevKrWString(u"ProfileRotationEnd"), 0.125);
    Array(list, u"CouplingParArray")->AddElement(-1, -1, false);
    HevKrRefPtr<HevKrParList> coupling;
    ASSERT_TRUE(Array(list, u"CouplingParArray")->GetElement(0, coupling));
    // This value is not read back by name; the comparison of the two blocks is what can show a
    // change to it.
    coupling->SetDouble(HevKrWString(u"ChordalParameter1"), 0.3);
    Array(list, u"ProfileToolParArray")->AddElement(-1, -1, false);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(op, HevKrRefPtr<HevKrFeatureInfo>(), HevKrWString(u"Profile.1"), HevKrWString(u"HevKrXProfile"));
    ASSERT_TRUE(Manager().AddFeature(definition.Get()));
    FeatureTreeTest::FinishAsCommand(*definition);

    bool ok = false;
    const std::vector<std::uint8_t> bytes = WriteBlock(&ok);
    ASSERT_TRUE(ok);
    // The test lets go of its own references before the managers are reset, so that what is
    // checked below comes from the bytes.
    definition.Reset();
    op.Reset();
    ResetManagers();
    bool read = false;
    EXPECT_TRUE(ReadBlock(bytes, &read).empty());
    EXPECT_TRUE(read);
    ASSERT_EQ(Manager().GetDefinitions().size(), 1u);
    HevKrBuildOperator* back = Manager().GetDefinitions()[0]->GetOperator().Get();
    ASSERT_TRUE(HevKrIsA<RynProfileOperator>(back));
    HevKrParList* backList = back->GetParameterList();
    EXPECT_EQ(backList->GetDouble(HevKrWString(u"ProfileRadiusB")), 8.0);
    EXPECT_EQ(backList->GetDouble(HevKrWString(u"ProfileRotationEnd")), 0.125);
    ASSERT_EQ(Array(backList, u"CouplingParArray")->GetCount(), 1);
    ASSERT_EQ(Array(backList, u"ProfileToolParArray")->GetCount(), 1);
    // The second write has to come before the arrays are emptied below, or the blocks would
    // differ.
    EXPECT_EQ(WriteBlock(), bytes);

    // Without the stored coupling and tool, the reopened feature sweeps the
    // pipe of radius 8 about the x axis.
    Array(backList, u"CouplingParArray")->RemoveElements(true, false);
    Array(backList, u"ProfileToolParArray")->RemoveElements(true, false);
    ASSERT_EQ(back->Execute(3), 0);
    const auto* body = dynamic_cast<const HevKrTopBody*>(back->GetResult().Get());
    ASSERT_NE(body, nullptr);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_FALSE(faces.empty());
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        ASSERT_TRUE(face->GetTrimmedSurface(surface, true) && surface);
        double u0, u1, v0, v1;
        surface->GetDomain(u0, u1, v0, v1);
        for (int i = 0; i < 7; ++i) {
            for (int j = 0; j < 7; ++j) {
                // Dividing by 6 puts the 7 samples on both ends of the domain as well: i = 0 gives
                // u0, i = 3 the middle and i = 6 gives u1.
                const double uv[2] = {u0 + (u1 - u0) * i / 6.0, v0 + (v1 - v0) * j / 6.0};
                Krx3DPoint q;
                surface->EvaluatePointTo(uv, q);
                // The x coordinate is left out, so a point such as (40, 4.8, 6.4) passes with
                // distance 8. Every face has to lie on the pipe: a flat end cap would fail at its
                // inner points.
                EXPECT_NEAR(std::hypot(q.GetY(), q.GetZ()), 8.0, 0.01);
            }
        }
    }
}

}  // namespace
