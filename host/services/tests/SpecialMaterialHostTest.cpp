// The host material, texture loading, tessellation records, colour map and
// result visibility of the shading analyses' host side.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "analysis/shading/HevKrSpecialMaterial.h"
#include "framework/HevKrDspTexture.h"
#include "framework/HevKrString.h"
#include "host/services/HevKrShadedAnalysisModeImpl.h"
#include "host/services/HevKrSpecialMaterialImpl.h"
#include "model/document/HevKrFeatureInfo.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

// Hue (degrees), saturation and value of a colour, computed here.
void Hsv(const ON_Color& c, double& h, double& s, double& v) {
    const double r = c.Red() / 255.0, g = c.Green() / 255.0, b = c.Blue() / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    v = mx;
    // Black has no largest channel to divide by, so its saturation is set to 0.
    s = mx > 0 ? (mx - mn) / mx : 0;
    // For a grey the channel spread is 0 and the hue formulas below would divide by it, so the hue
    // is set to 0.
    if (mx == mn) {
        h = 0;
    } else if (mx == r) {
        // Adding 6 before the remainder keeps the hue from going negative when blue exceeds green:
        // (255, 0, 51) gives -0.2 + 6 = 5.8, which is 348 degrees.
        h = 60 * std::fmod((g - b) / (mx - mn) + 6, 6.0);
    } else if (mx == g) {
        h = 60 * ((b - r) / (mx - mn) + 2);
    } else {
        h = 60 * ((r - g) / (mx - mn) + 4);
    }
}

// Each test gets a new document with two objects, the box at index 0 and the cylinder with a hole
// at index 1. The twins vector runs parallel to the objects.
class SpecialMaterialHost : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        doc = RhinoApp().ActiveDoc();
        for (auto kind : {OrvaneTestBreps::Kind::Box, OrvaneTestBreps::Kind::CylinderWithHole}) {
            twins.push_back(OrvaneTestBreps::Make(kind));
            objects.push_back(doc->AddBrepObject(*twins.back().brep));
            ASSERT_NE(objects.back(), nullptr);
        }
    }
    // Runs after every test, including those that never install the host themselves.
    void TearDown() override { HevKrUninstallShadingHost(); }

    // With allObjects true the material covers the other objects of the document as well; the
    // tessellation test relies on this to see object 1 meshed through a material made from object
    // 0.
    HevKrRefPtr<HevKrSpecialMaterialImpl> Make(int index, bool allObjects) {
        HevKrRefPtr<HevKrFeatureInfo> info = HevKrFeatureInfo::FromObject(objects[static_cast<std::size_t>(index)]);
        return HevKrMakeRef<HevKrSpecialMaterialImpl>(info.Get(), allObjects);
    }

    CRhinoDoc* doc = nullptr;
    std::vector<OrvaneTestBreps::Twins> twins;
    std::vector<const CRhinoObject*> objects;
};

TEST_F(SpecialMaterialHost, ColourOnGivesTheHostMaterialOfTheColourAndLighting) {
    auto material = Make(0, false);
    material->SetMaterialColours(true);
    const ON_Material& m = material->GetMaterial();
    double h, s, v, h0, s0, v0;
    // The reference colour has a hue of about 234.7 degrees and a saturation of 114 / 126, about
    // 0.905. Diffuse and emission must keep that hue and differ in value.
    Hsv(ON_Color(12, 22, 126), h0, s0, v0);
    Hsv(m.Diffuse(), h, s, v);
    // 8-bit channels at value 0.1 keep hue and saturation to a few percent.
    EXPECT_NEAR(h, h0, 3.0);
    EXPECT_NEAR(s, s0, 0.05);
    // 0.1 * 255 is 25.5, which no 8-bit channel can hold, so one channel step of error is allowed.
    EXPECT_NEAR(v, 0.1, 1.0 / 255);
    Hsv(m.Emission(), h, s, v);
    EXPECT_NEAR(v, 1.0, 1e-12);
    EXPECT_NEAR(h, h0, 1.0);
    // Roughness 0.2 gives the exponent 0.7 here and roughness 1 gives -2.5 below; both fit 1.5 - 4
    // * roughness.
    EXPECT_NEAR(m.Shine(), std::pow(10.0, 0.7), 1e-12);

    // The readback answers the values the material was made from.
    double ambient, diffuse, specular, roughness, transparency, reflection;
    unsigned char r, g, b;
    // No lighting has been set yet, so these are the values a new material starts with. Ambient
    // and specular are allowed one 8-bit step of error, roughness practically none.
    ASSERT_TRUE(material->GetLighting(ambient, diffuse, specular, roughness, transparency, reflection, r, g, b));
    EXPECT_NEAR(ambient, 0.1, 1.0 / 255);
    EXPECT_NEAR(specular, 0.6, 1.0 / 255);
    EXPECT_NEAR(roughness, 0.2, 1e-12);

    // Roughness 1.5 stores 1; the same values again leave the material alone.
    material->SetLighting(0.1, 0.5, 0.6, 1.5, 0.25, 0.3, HevKrColor(12, 22, 126));
    EXPECT_NEAR(material->GetLightingValues().roughness, 1.0, 0.0);
    EXPECT_NEAR(material->GetMaterial().Shine(), std::pow(10.0, -2.5), 1e-15);
    // The count is taken after the clamped call. Passing 1.5 again must compare equal to the
    // stored 1, or each repeat would count as a change and update the material.
    const int updates = material->GetMaterialUpdateCount();
    const ON_Material before = material->GetMaterial();
    material->SetLighting(0.1, 0.5, 0.6, 1.5, 0.25, 0.3, HevKrColor(12, 22, 126));
    material->SetMaterialColours(true);
    EXPECT_EQ(material->GetMaterialUpdateCount(), updates);
    EXPECT_TRUE(material->GetMaterial() == before);

    // Colour off: emission white, reflectivity 0, the rest as it was.
    material->SetMaterialColours(false);
    EXPECT_EQ(material->GetMaterial().Emission(), ON_Color(255, 255, 255));
    EXPECT_EQ(material->GetMaterial().Reflectivity(), 0.0);
    EXPECT_EQ(material->GetMaterial().Diffuse(), before.Diffuse());
    EXPECT_EQ(material->GetMaterial().Transparency(), before.Transparency());

    material->SetQuick(true);
    EXPECT_EQ(material->GetName(), L"HevKrQuickMaterial");
}

TEST_F(SpecialMaterialHost, SquareLoadOfA300By200ImageGives200By200) {
    HevKrDspTexture image(300, 200, 2, 4);
    std::uint8_t* data = image.GetData();
    for (int i = 0; i < 300 * 200; ++i) {
        // The first channel repeats every 251 pixels, which does not divide the row length of 300,
        // and the second holds the row number, at most 199. A pixel taken from a wrong column or
        // row therefore shows up.
        data[4 * i] = static_cast<std::uint8_t>(i % 251);
        data[4 * i + 1] = static_cast<std::uint8_t>(i / 300);
        data[4 * i + 2] = 7;
        data[4 * i + 3] = 255;
    }
    image.SetValid(true);
    // The process id in the name keeps test runs going on at the same time from overwriting each
    // other's image.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("shd-load-" + std::to_string(::getpid()) + ".bmp");
    ASSERT_TRUE(image.WriteBmp(Utf8ToWString(path.string())));
    auto material = Make(0, false);
    auto texture = HevKrMakeRef<HevKrDspTexture>();
    texture->SetName(HevKrString(path.string().c_str()));
    // The flag asks for a square. Its side is the shorter side of the image, and the image is
    // cropped to it, not scaled.
    ASSERT_TRUE(material->LoadTexture(texture.Get(), true));
    EXPECT_EQ(texture->GetWidth(), 200);
    EXPECT_EQ(texture->GetHeight(), 200);
    // Pixel (x, y) of the square is pixel (x, y) of the image.
    for (int y : {0, 57, 199}) {
        for (int x : {0, 123, 199}) {
            // The same pixel has a different offset in each buffer, with rows of 200 here and 300
            // in the source. Pixel (123, 57) is number 11523 in the square and 17223 in the image,
            // so its first two channels are 155 and 57.
            const std::uint8_t* p = texture->GetData() + 4 * (y * 200 + x);
            const int i = y * 300 + x;
            EXPECT_EQ(p[0], i % 251);
            EXPECT_EQ(p[1], i / 300);
        }
    }
    auto missing = HevKrMakeRef<HevKrDspTexture>();
    missing->SetName(HevKrString((path.string() + ".none").c_str()));
    EXPECT_FALSE(material->LoadTexture(missing.Get(), true));
    std::filesystem::remove(path);
}

TEST_F(SpecialMaterialHost, SecondRecordWithTheSameToleranceRebuildsNothing) {
    HevKrShadingHostServicesImpl services;
    auto material = Make(0, true);
    material->Attach(false);
    // Counts the mesh requests on object 1, from which the material was not made, so a rise also
    // shows that the record reaches the whole document.
    const std::size_t start = zh::ObjectMeshRequests(*objects[1]).size();
    auto first = services.CreateTessellation(0.2);
    const std::size_t afterFirst = zh::ObjectMeshRequests(*objects[1]).size();
    EXPECT_GT(afterFirst, start);
    EXPECT_GT(objects[1]->MeshCount(ON::analysis_mesh), 0);
    // The tolerance differs by 0.000005, which is close enough to count as the same, so the
    // existing meshes serve the second record too.
    auto second = services.CreateTessellation(0.2 + 0.5e-5);
    EXPECT_EQ(zh::ObjectMeshRequests(*objects[1]).size(), afterFirst);

    // Tying and untying: a material tied to another record is left alone.
    auto* a = static_cast<HevKrGlobalTessellationImpl*>(first.Get());
    auto* b = static_cast<HevKrGlobalTessellationImpl*>(second.Get());
    auto other = Make(1, false);
    a->AttachMaterial(material.Get());
    a->AttachMaterial(other.Get());
    // The material is now in the list of the first record but tied to the second. Clearing the
    // first must empty its list without cutting this newer tie.
    b->TieMaterial(other.Get());
    a->ClearMaterials();
    EXPECT_EQ(material->GetTessellation(), nullptr);
    EXPECT_EQ(other->GetTessellation(), b);
    EXPECT_TRUE(a->GetMaterials().empty());
    // A detached material lets go of its record: the record and the
    // materials it lists no longer hold each other.
    const int held = b->GetRefCount();
    other->Detach(0);
    EXPECT_EQ(other->GetTessellation(), nullptr);
    // The count falls by exactly the one reference the material held on its record.
    EXPECT_EQ(b->GetRefCount(), held - 1);
}

TEST(CurrentColorMap, KindsFourAndNineHaveTheirColoursOthersBlack) {
    struct Case {
        int kind, r, g, b;
    };
    // Besides the two coloured kinds, the cases cover an unlisted kind inside the range and values
    // far outside it, negative ones included.
    for (const Case c : {Case{4, 255, 127, 39}, Case{9, 100, 100, 100}, Case{0, 0, 0, 0}, Case{5, 0, 0, 0},
                         Case{-1, 0, 0, 0}, Case{1000, 0, 0, 0}}) {
        // Starting from 1 shows that black is really written and not just left over from zeroed
        // variables.
        unsigned char r = 1, g = 1, b = 1;
        HevKrCurrentColorMapImpl::GetColor(c.kind, r, g, b);
        EXPECT_EQ(r, c.r) << c.kind;
        EXPECT_EQ(g, c.g) << c.kind;
        EXPECT_EQ(b, c.b) << c.kind;
    }
}

TEST_F(SpecialMaterialHost, DisplaysCompareByObjectOrDocument) {
    HevKrFeatureDisplayImpl a(objects[0]), b(objects[1]), a2(objects[0]);
    EXPECT_TRUE(a.IsSameDisplay(a2));
    EXPECT_FALSE(a.IsSameDisplay(b));
    auto info0 = HevKrFeatureInfo::FromObject(objects[0]);
    auto info1 = HevKrFeatureInfo::FromObject(objects[1]);
    // Built from a feature info with the flag set, a display stands for the whole document, so two
    // made from different objects of one document are the same display. The last one is empty.
    HevKrFeatureDisplayImpl wide0(info0.Get(), true), wide1(info1.Get(), true), none;
    EXPECT_TRUE(wide0.IsSameDisplay(wide1));
    EXPECT_TRUE(wide0.IsForObject(*objects[1]));
    // An empty display matches nothing, not even itself, so this comparison is not reflexive.
    EXPECT_FALSE(none.IsSameDisplay(none));
    // Both come from object 0, but a display of the document and a display of one object never
    // match.
    EXPECT_FALSE(wide0.IsSameDisplay(a));
    EXPECT_TRUE(a.IsSameFeature(info0.Get()));
    EXPECT_FALSE(a.IsSameFeature(info1.Get()));
}

TEST_F(SpecialMaterialHost, ResultVisibilityGoesThroughTheDocument) {
    // Must come first: the display properties and the facade below reach the document through the
    // installed host services.
    HevKrInstallShadingHost();
    auto info = HevKrFeatureInfo::FromObject(objects[1]);
    HevKrFeatDispProperties properties(info);
    // Starts as false so that the first check can pass only if the call writes the result.
    bool visible = false;
    ASSERT_TRUE(properties.IsVisible(visible));
    EXPECT_TRUE(visible);
    properties.SetVisible(false);
    // Read from the object's own attributes, which shows that the change reached the document and
    // was not just remembered by the properties object.
    EXPECT_FALSE(objects[1]->Attributes().IsVisible());
    ASSERT_TRUE(properties.IsVisible(visible));
    EXPECT_FALSE(visible);
    properties.SetVisible(true);
    EXPECT_TRUE(objects[1]->Attributes().IsVisible());

    HevKrFeatDispProperties empty{HevKrRefPtr<HevKrFeatureInfo>()};
    // Without a feature there is nothing to ask, and the query reports failure through its return
    // value.
    EXPECT_FALSE(empty.IsVisible(visible));
    // The analysis facade reaches the host material through the services.
    HevKrSpecialMaterial facade(info, false);
    EXPECT_TRUE(facade.HasImpl());
}

}  // namespace
