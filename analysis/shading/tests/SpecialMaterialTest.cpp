/*
 * Checks the material facade, the lighting and colour rules behind it, texture loading and the
 * material list. Calls go through the facade to a recording implementation, whose fields and
 * journal are then read. That implementation is made by the installed host services, so these must
 * be in place before a material is created. The last test removes them to see the facade work
 * alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <tuple>

#include "analysis/shading/HevKrSpecialMaterial.h"
#include "analysis/shading/tests/ShadingTestDoubles.h"
#include "framework/HevKrDspTexture.h"
#include "model/document/tests/StandInDocument.h"

namespace {

// Installs fresh services for each test, so the journal's counts start at zero and its texture
// limit at the default.
class SpecialMaterialTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        shading_test::InstallRecordingServices();
    }
    void TearDown() override { HevKrInstallShadingHostServices(nullptr); }

    // The services must already be installed, because the material gets its implementation on
    // construction.
    HevKrRefPtr<HevKrSpecialMaterial> Make(const CRhinoObject* object, bool allObjects = false) {
        return HevKrRefPtr<HevKrSpecialMaterial>::Adopt(
            new HevKrSpecialMaterial(HevKrFeatureInfo::FromObject(object), allObjects));
    }

    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's files.
    std::string TempPath(const char* name) {
        return (std::filesystem::temp_directory_path() /
                (std::string("shade_") + std::to_string(::getpid()) + "_" + name))
            .string();
    }
};

// Independent HSV value: the largest channel over 255.
double ValueOf(const HevKrColor& c) { return std::max({c.GetRed(), c.GetGreen(), c.GetBlue()}) / 255.0; }

TEST_F(SpecialMaterialTest, LightingIsClampedAndARepeatIsNotForwarded) {
    auto material = Make(AddPoint(0, 0, 0));
    ASSERT_TRUE(material->HasImpl());
    shading_test::RecordingMaterialImpl* impl = shading_test::ImplOf(material);
    // Clamping gives ambient -0.5 -> 0 and specular 1.5 -> 1; the NaN transparency becomes 0.
    material->SetLighting(-0.5, 0.5, 1.5, 0.2, NAN, 0.3, HevKrColor(200, 100, 50));
    EXPECT_EQ(impl->lighting.ambient, 0.0);
    EXPECT_EQ(impl->lighting.specular, 1.0);
    EXPECT_EQ(impl->lighting.transparency, 0.0);
    EXPECT_EQ(impl->hostUpdates, 1);
    material->SetLighting(-0.5, 0.5, 1.5, 0.2, NAN, 0.3, HevKrColor(200, 100, 50));
    // Values that clamp to the stored ones are a repeat as well.
    material->SetLighting(-7.0, 0.5, 3.0, 0.2, -1.0, 0.3, HevKrColor(200, 100, 50));
    EXPECT_EQ(impl->hostUpdates, 1);
    // The numbers equal the stored ones after clamping; only blue differs, 51 against 50, and that
    // is enough for a second update.
    material->SetLighting(0.0, 0.5, 1.0, 0.2, 0.0, 0.3, HevKrColor(200, 100, 51));
    EXPECT_EQ(impl->hostUpdates, 2);
}

TEST_F(SpecialMaterialTest, HostMaterialFollowsTheLightingRule) {
    HevKrMaterialLighting lighting;
    lighting.Set(0.4, 0.9, 0.25, 0.3, 0.2, 0.7, HevKrColor(200, 100, 50));
    const HevKrHostMaterialValues with = HevKrComputeHostMaterial(lighting, true);
    // The colour is stored in bytes, so the value can be off by a rounding step of 1/255.
    EXPECT_NEAR(ValueOf(with.ambient), 0.4, 1.0 / 255);
    // The diffuse colour is brought to full value whatever the diffuse coefficient is, here 0.9:
    // (200, 100, 50) scales to about (255, 127, 64).
    EXPECT_NEAR(ValueOf(with.diffuse), 1.0, 1e-12);
    // Hue kept: channel ratios of the colour survive in the diffuse colour.
    EXPECT_NEAR(with.diffuse.GetGreen() / double(with.diffuse.GetRed()), 0.5, 0.01);
    EXPECT_NEAR(with.diffuse.GetBlue() / double(with.diffuse.GetRed()), 0.25, 0.01);
    EXPECT_EQ(with.specular.GetRed(), with.specular.GetBlue());
    EXPECT_NEAR(ValueOf(with.specular), 0.25, 1.0 / 255);
    // For roughness 0.3 the exponent is 0.3, which makes the shine about 2; the next check turns
    // it back into the roughness.
    EXPECT_NEAR(with.shine, std::pow(10.0, 1.5 - 1.2), 1e-12);
    EXPECT_NEAR(HevKrRoughnessFromShine(with.shine), 0.3, 1e-12);
    EXPECT_EQ(with.reflectivity, 0.7);
    EXPECT_EQ(with.transparency, 0.2);
    // With the second argument false the colour and the reflectivity are dropped: diffuse is white
    // although the lighting holds (200, 100, 50).
    const HevKrHostMaterialValues without = HevKrComputeHostMaterial(lighting, false);
    EXPECT_EQ(without.diffuse, HevKrColor(255, 255, 255));
    EXPECT_EQ(without.reflectivity, 0.0);
}

TEST_F(SpecialMaterialTest, RgbToHslMatchesTheStandardConversion) {
    struct Case {
        unsigned char r, g, b;
        double hue, lightness, saturation;
    };
    // Worked for (64, 128, 192): lightness is (64 + 192) / 2 / 255 = 50.196 %, saturation 128 /
    // 254 = 50.394 %, hue 60 x (4 - 64 / 128) = 210. Greys have no hue and expect 0.
    const Case cases[] = {
        {255, 0, 0, 0, 50, 100},      {0, 0, 255, 240, 50, 100},   {0, 255, 0, 120, 50, 100},
        {128, 128, 128, 0, 50.196, 0}, {0, 0, 0, 0, 0, 0},          {255, 255, 255, 0, 100, 0},
        {255, 0, 128, 329.88, 50, 100}, {64, 128, 192, 210, 50.196, 50.394},
    };
    for (const Case& c : cases) {
        // Starting at -1, outside every expected value, reveals an output that was not written.
        double h = -1, l = -1, s = -1;
        const double answer = HevKrSpecialMaterial::RgbToHsl(c.r, c.g, c.b, h, l, s);
        EXPECT_NEAR(h, c.hue, 0.01) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_NEAR(l, c.lightness, 0.01);
        EXPECT_NEAR(s, c.saturation, 0.01);
        // The saturation is also the return value.
        EXPECT_EQ(answer, s);
    }
}

TEST_F(SpecialMaterialTest, LoadTextureCutsToASquareAndRefusesOversizedImages) {
    const std::string path = TempPath("tex300x200.bmp");
    HevKrDspTexture source(300, 200, 2, 3);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            // Each pixel encodes its own position, so a shifted, flipped or channel-swapped image
            // shows up in the comparison. Values above 255 wrap, which the pixel checked below
            // avoids.
            std::uint8_t* p = source.GetData() + (y * 300 + x) * 3;
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x + y);
        }
    }
    source.SetValid(true);
    ASSERT_TRUE(source.WriteBmp(HevKrWString(path.c_str())));

    auto material = Make(AddPoint(0, 0, 0));
    auto texture = HevKrRefPtr<HevKrDspTexture>::Adopt(new HevKrDspTexture());
    texture->SetName(HevKrString(path.c_str()));
    // The 300 x 200 image is cut to its shorter side, 200 x 200.
    ASSERT_TRUE(material->LoadTexture(texture, true));
    EXPECT_EQ(texture->GetWidth(), 200);
    EXPECT_EQ(texture->GetHeight(), 200);
    // The file has three bytes a pixel; loading adds a fourth, which the check below expects to be
    // 255.
    EXPECT_EQ(texture->GetBytesPerSample(), 4);
    // The texture's rows come back as they were written; the cut keeps the
    // first 200 columns and rows.
    const std::uint8_t* p = texture->GetData() + (17 * 200 + 150) * 4;
    // Column 150, row 17: the third byte is 150 + 17 = 167.
    EXPECT_EQ(p[0], 150);
    EXPECT_EQ(p[1], 17);
    EXPECT_EQ(p[2], 167);
    EXPECT_EQ(p[3], 255);

    auto whole = HevKrRefPtr<HevKrDspTexture>::Adopt(new HevKrDspTexture());
    whole->SetName(HevKrString(path.c_str()));
    ASSERT_TRUE(material->LoadTexture(whole, false));
    EXPECT_EQ(whole->GetWidth(), 300);
    EXPECT_EQ(whole->GetHeight(), 200);

    // Above the display's largest texture squared: refused, texture intact.
    // The limit bounds the decoded image, so a square cut that would fit
    // does not let a larger image be decoded.
    shading_test::GetJournal().maxTextureSize = 244;  // 244^2 < 300 * 200
    // Its size of 4 x 4 is the witness: a refused load must not have resized it.
    auto refused = HevKrRefPtr<HevKrDspTexture>::Adopt(new HevKrDspTexture(4, 4, 2, 4));
    refused->SetName(HevKrString(path.c_str()));
    EXPECT_FALSE(material->LoadTexture(refused, false));
    EXPECT_EQ(refused->GetWidth(), 4);
    // The cut needs only 200 x 200 = 40000 pixels, under the limit of 59536, yet the whole image
    // has 60000.
    EXPECT_FALSE(material->LoadTexture(refused, true));
    EXPECT_EQ(refused->GetWidth(), 4);
    shading_test::GetJournal().maxTextureSize = 245;  // 245^2 >= 300 * 200
    EXPECT_TRUE(material->LoadTexture(refused, true));
    EXPECT_EQ(refused->GetWidth(), 200);

    // A missing file answers false and leaves the texture unchanged.
    auto missing = HevKrRefPtr<HevKrDspTexture>::Adopt(new HevKrDspTexture(4, 4, 2, 4));
    missing->SetName(HevKrString((path + ".none").c_str()));
    EXPECT_FALSE(material->LoadTexture(missing, true));
    EXPECT_EQ(missing->GetWidth(), 4);
    // An empty texture pointer is refused with false as well.
    EXPECT_FALSE(material->LoadTexture(HevKrRefPtr<HevKrDspTexture>(), true));
    std::filesystem::remove(path);
}

TEST_F(SpecialMaterialTest, ShownTwiceRegistersOnceAndCopiesKeepSettings) {
    auto material = Make(AddPoint(0, 0, 0));
    material->SetShown(true, false);
    material->SetShown(true, false);
    EXPECT_EQ(shading_test::GetJournal().registered, 1);
    material->SetQuick(true);
    material->SetLighting(0.3, 0.5, 0.6, 0.2, 0.0, 0.0, HevKrColor(1, 2, 3));
    // Copying the facade clones the implementation, so the two have separate ones with equal
    // settings.
    HevKrSpecialMaterial copy(*material);
    ASSERT_TRUE(copy.HasImpl());
    EXPECT_NE(copy.GetImpl(), material->GetImpl());
    auto* copied = static_cast<shading_test::RecordingMaterialImpl*>(copy.GetImpl());
    EXPECT_EQ(copied->name, "HevKrQuickMaterial");
    EXPECT_EQ(copied->lighting.ambient, 0.3);
    HevKrRefPtr<HevKrFeatureInfo> info;
    copy.GetFeatureInfo(info);
    ASSERT_TRUE(info);
    // The copy names the same object as the source, compared by value.
    EXPECT_TRUE(material->IsFor(info));
}

TEST_F(SpecialMaterialTest, ListRemovesDetachesAndRefreshes) {
    HevKrSpecialMaterialList list;
    list.DetachAll();
    EXPECT_EQ(shading_test::GetJournal().refreshAll, 1);  // an empty list still refreshes the display
    auto one = Make(AddPoint(0, 0, 0));
    list.Append(one);
    // Removing a material from the list leaves the object usable; it is attached and appended
    // again below.
    EXPECT_TRUE(list.RemoveAt(0));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.RemoveAt(0));
    EXPECT_FALSE(list.RemoveAt(-1));
    auto two = Make(AddPoint(1, 0, 0));
    // Attached first, so that DetachAll has a registration and an active mapping to end.
    one->Attach(false);
    two->Attach(false);
    list.Append(one);
    list.Append(two);
    HevKrSpecialMaterialList other;
    // The second list shares the same material objects rather than copying them.
    other.AppendAll(list);
    EXPECT_EQ(other.GetCount(), 2);
    EXPECT_EQ(other.GetAt(1), two);
    list.DetachAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(shading_test::ImplOf(one)->registered);
    EXPECT_FALSE(shading_test::ImplOf(two)->mappingActive);
    // Up from 1 to 2: one refresh for the whole list, not one for each of its two materials.
    EXPECT_EQ(shading_test::GetJournal().refreshAll, 2);
    // The other list still holds them.
    EXPECT_EQ(other.GetAt(0), one);
}

TEST(SpecialMaterialWithoutHost, FacadeWithoutImplementationIsHarmless) {
    // The services are global, so an implementation left installed by other tests has to be
    // removed explicitly.
    HevKrInstallShadingHostServices(nullptr);
    HevKrSpecialMaterial material(HevKrRefPtr<HevKrFeatureInfo>(), false);
    EXPECT_FALSE(material.HasImpl());
    material.Attach(true);
    material.SetLighting(1, 1, 1, 1, 1, 1, HevKrColor());
    material.UpdateMappings(nullptr);
    double a, d, s, r, t, f;
    unsigned char cr, cg, cb;
    // Only the answer is checked: without an implementation there are no values to read from the
    // arguments.
    EXPECT_FALSE(material.GetLighting(a, d, s, r, t, f, cr, cg, cb));
    HevKrSpecialMaterial copy(material);
    EXPECT_FALSE(copy.HasImpl());
}

}  // namespace
