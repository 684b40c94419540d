// Rendering: the environment textures (horizon, neon bands, image) with
// their reflection alpha against the closed forms and symmetries, the image
// file read from a document path (refused files keep the generated texture
// and are reported once), the lighting on the materials, the mapping.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "analysis/shading/HevKrRenderingShading.h"
#include "analysis/shading/tests/HighlightParameters.h"
#include "analysis/shading/tests/ShadingOperationFixture.h"
#include "analysis/shading/tests/ShadingTestDoubles.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrString.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"

namespace {

constexpr int kRenderSide = 1024;

// Texels are stored row by row, four bytes each, with the alpha in byte 3. In a texture 1024 wide,
// row 1, column 2 starts at (1024 + 2) x 4 = 4104. The row is widened before the multiplication so
// that the offset is computed in size_t. There is no range check: callers keep row and column
// inside the texture, and the pointer is good only while the texture lives.
const std::uint8_t* RenderTexel(const HevKrDspTexture& texture, int row, int column) {
    return texture.GetData() + (static_cast<std::size_t>(row) * texture.GetWidth() + column) * 4;
}

// The process id in the name keeps test processes that run at the same time from overwriting each
// other's files.
std::filesystem::path RenderTempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("render-" + std::to_string(::getpid()) + "-" + name);
}

// Binary mode matters: newline translation on some platforms would alter the bytes of a PNG and
// make a good file unreadable.
void RenderWrite(const std::filesystem::path& path, const QByteArray& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.constData(), bytes.size());
}

// The bitwise form of the CRC that PNG puts at the end of each chunk. The register starts as all
// ones and is inverted at the end, so empty input gives 0.
std::uint32_t RenderCrc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied only for a set bit, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// A PNG whose header announces width x height (8-bit RGB) and whose image
// data is one empty block: what a reader sees before it allocates.
QByteArray RenderPngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    // The explicit length counts the signature's eight bytes. The hex escape ends at the P because
    // P is not a hex digit.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    // Appends one chunk: payload length, type, payload, CRC, with both numbers big-endian. The
    // length counts the payload alone while the CRC covers type and payload, which is why the two
    // are joined in body first.
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& payload) {
        std::vector<std::uint8_t> body(type, type + 4);
        body.insert(body.end(), payload.begin(), payload.end());
        const std::uint32_t length = static_cast<std::uint32_t>(payload.size());
        const std::uint32_t crc = RenderCrc32(body.data(), body.size());
        const std::uint8_t head[4] = {std::uint8_t(length >> 24), std::uint8_t(length >> 16),
                                      std::uint8_t(length >> 8), std::uint8_t(length)};
        const std::uint8_t tail[4] = {std::uint8_t(crc >> 24), std::uint8_t(crc >> 16), std::uint8_t(crc >> 8),
                                      std::uint8_t(crc)};
        bytes.append(reinterpret_cast<const char*>(head), 4);
        bytes.append(reinterpret_cast<const char*>(body.data()), static_cast<int>(body.size()));
        bytes.append(reinterpret_cast<const char*>(tail), 4);
    };
    auto be = [](std::uint32_t v) {
        return std::vector<std::uint8_t>{std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                                         std::uint8_t(v)};
    };
    std::vector<std::uint8_t> header = be(width);
    const std::vector<std::uint8_t> h = be(height);
    header.insert(header.end(), h.begin(), h.end());
    // Bit depth 8 and colour type 2 (RGB), then compression, filter and interlace method 0. With
    // the two four-byte sizes this makes the 13 bytes an IHDR must have.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk("IEND", {});
    return bytes;
}

QByteArray RenderPng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class RenderingTest : public shading_test::OperationFixture<HevKrRenderingMapping, HevKrRenderingOperation> {
protected:
    // The base SetUp calls this after it has made the highlight list and before it constructs the
    // operation, so the operation sees these entries from its first read.
    void AddOperationParameters() override {
        HevKrParFactory& f = HevKrParFactory::Instance();
        f.AddDoubleParameter(parameters, u"Refraction", 1, 1.51);
        f.AddBoolParameter(parameters, u"DistReflection", 1, false);
        f.AddIntParameter(parameters, u"ReflImageType", 1, 0);
        f.AddStringParameter(parameters, u"ImagePathName", 1, HevKrWString());
        f.AddIntParameter(parameters, u"NumberNeonLights", 1, 10);
        f.AddBoolParameter(parameters, u"UseStandardColor", 1, false);
        // Starts from a list with no pending changes, so what counts as changed later is what a
        // test sets itself.
        parameters->ClearChanged();
    }
    // The message handler is one shared instance. It is emptied before and after each test so that
    // ImageReports counts from zero and no report leaks into the next test.
    void SetUp() override {
        OperationFixture::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override {
        OperationFixture::TearDown();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void Activate() {
        parameters->SetInt(HevKrWString(u"ShadingType"), 4);
        operation->Activate(document, HevKrRefPtr<HevKrDspMapping>(mapping), input, true, true, true, false);
    }
    // Counts the unread-image reports since SetUp. Collecting has to leave the messages in the
    // handler, because the image test expects the count to grow from file to file.
    int ImageReports() const {
        std::vector<HevKrRefPtr<HevKrErrorMessage>> all;
        HevKrErrorMsgHandler::Instance()->CollectMessages(0, all);
        int n = 0;
        for (const auto& m : all) {
            n += std::string(m->GetId()) == "ImageNotRead" && std::string(m->GetGroup()) == "ZorHighlightsDlgWnd";
        }
        return n;
    }
};

TEST_F(RenderingTest, HorizonTextureAndItsReflectionAlpha) {
    // Set before Activate so that the first texture is already built with it. The value is a
    // percentage: 40 becomes the fraction 0.4 in the material.
    parameters->SetDouble(HevKrWString(u"Reflection"), 40.0);
    Activate();
    HevKrRefPtr<HevKrDspTexture> texture = operation->GetTexture();
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->GetWidth(), kRenderSide);
    ASSERT_EQ(texture->GetHeight(), kRenderSide);
    ASSERT_EQ(texture->GetBytesPerSample(), 4);
    // Without distance reflection every alpha is trunc(0.4 x 255) = 102; the
    // upper half is the constant 44, 45, 43; the last row is the horizon's
    // end colour (u = 1/512 above 0: k = u^4, l = 1 - k).
    const double u = 1.0 - 511.0 / 512.0, k = u * u * u * u, l = 1.0 - k;
    // The conversion truncates, so the tiny k still shows. With k = 2^-36 the sums are just above
    // 158, just below 158 and just below 255, which gives 158, 157 and 254. Rounding instead would
    // give 158, 158 and 255.
    const int last[3] = {int(250 * k + 158 * l), int(128 * k + 158 * l), int(std::min(255.0, 255 * l + 128 * k))};
    // Mismatches are counted and checked once after the loops, so a broken texture gives one
    // failure line and not up to a million.
    int badAlpha = 0, badTop = 0;
    for (int row = 0; row < kRenderSide; ++row) {
        for (int column = 0; column < kRenderSide; ++column) {
            const std::uint8_t* t = RenderTexel(*texture, row, column);
            badAlpha += t[3] != 102;
            // Row 512 is the centre line, where the vertical coordinate is 0, and it still belongs
            // to the constant part.
            if (row <= kRenderSide / 2) {
                badTop += t[0] != 44 || t[1] != 45 || t[2] != 43;
            }
        }
    }
    EXPECT_EQ(badAlpha, 0);
    EXPECT_EQ(badTop, 0);
    const std::uint8_t* bottom = RenderTexel(*texture, kRenderSide - 1, 77);
    EXPECT_EQ(bottom[0], last[0]);
    EXPECT_EQ(bottom[1], last[1]);
    EXPECT_EQ(bottom[2], last[2]);
    // The lit part of the material: rendering mode, the colours, the
    // lighting fractions.
    const auto* impl = shading_test::ImplOf(operation->GetMaterials()->GetAt(0));
    EXPECT_TRUE(impl->renderingMode);
    EXPECT_TRUE(impl->materialColours);
    // Compares pointers: the material must hold the very texture the operation returns, not an
    // equal copy.
    EXPECT_EQ(impl->texture.Get(), texture.Get());
    EXPECT_DOUBLE_EQ(impl->lighting.ambient, 0.1);
    EXPECT_DOUBLE_EQ(impl->lighting.reflection, 0.4);

    // With distance reflection the alpha rises from R0 x reflection at the
    // centre to the reflection itself on the unit circle (rho^5 weighted).
    parameters->SetBool(HevKrWString(u"DistReflection"), true);
    parameters->SetInt(HevKrWString(u"ReflImageType"), 0);
    operation->BuildEnvironmentTexture();
    texture = operation->GetTexture();
    // The reflectance at normal incidence, ((n - 1) / (n + 1))^2 for n = 1.51, about 0.0413. The
    // centre alpha is then trunc(0.0413 x 102) = 4.
    const double r0 = (0.51 / 2.51) * (0.51 / 2.51);
    EXPECT_EQ(RenderTexel(*texture, 512, 512)[3], static_cast<int>(std::trunc(r0 * 0.4 * 255.0)));
    EXPECT_EQ(RenderTexel(*texture, 512, 0)[3], static_cast<int>(std::trunc(0.4 * 255.0)));
    // (768 - 512) / 512 = 0.5. The weight is 0.03125 x 0.9587 + 0.0413 = 0.0712, and times 102 it
    // truncates to 7.
    const double rho = 0.5;  // column 768, row 512
    EXPECT_EQ(RenderTexel(*texture, 512, 768)[3],
              static_cast<int>(std::trunc((std::pow(rho, 5) * (1 - r0) + r0) * 0.4 * 255.0)));
    // Out of range and not-a-number values still give bytes.
    EXPECT_EQ(HevKrRenderingOperation::ReflectionAlphaByte(3, 4, kRenderSide, 1.5, 1.51, false), 255);
    // Converting a NaN to an integer is undefined in C++, so it has to be caught before the cast;
    // the agreed result is 0.
    EXPECT_EQ(HevKrRenderingOperation::ReflectionAlphaByte(3, 4, kRenderSide, NAN, 1.51, true), 0);
    // An index of -1 makes the divisor n + 1 zero. The expected byte is the full reflection, 0.4 x
    // 255 = 102.
    EXPECT_EQ(HevKrRenderingOperation::ReflectionAlphaByte(512, 512, kRenderSide, 0.4, -1.0, true), 102);
}

TEST_F(RenderingTest, NeonBandsFollowTheirAxis) {
    Activate();
    // The results of several calls are held and compared side by side. That needs each build to
    // leave a new texture: if one were refilled in place, the comparisons would set a texture
    // against itself.
    auto neon = [&](int type, int lights) {
        parameters->SetInt(HevKrWString(u"ReflImageType"), type);
        parameters->SetInt(HevKrWString(u"NumberNeonLights"), lights);
        operation->BuildEnvironmentTexture();
        return operation->GetTexture();
    };
    const auto first = neon(2, 10);
    const auto five = neon(5, 10);
    const auto second = neon(1, 10);
    const auto third = neon(3, 10);
    // Every third row and column is sampled, 342 x 342 texels, which keeps the test quick.
    int differ25 = 0, notTransposed = 0, notSymmetric = 0, notGrey = 0, outside = 0, banded = 0;
    for (int row = 0; row < kRenderSide; row += 3) {
        for (int column = 0; column < kRenderSide; column += 3) {
            const std::uint8_t* a = RenderTexel(*first, row, column);
            differ25 += a[0] != RenderTexel(*five, row, column)[0];
            // Bands along the second component are those along the first
            // with rows and columns swapped.
            notTransposed += RenderTexel(*second, column, row)[0] != a[0];
            // Bands along the view axis are round: mirror symmetric both ways.
            if (row > 0 && column > 0) {
                // Mirroring about the centre 512 sends row r to 1024 - r: row 3 pairs with 1021,
                // while row 0 would land on 1024, past the last row. Hence the guard above.
                const std::uint8_t* c = RenderTexel(*third, row, column);
                notSymmetric += c[0] != RenderTexel(*third, column, row)[0] ||
                                c[0] != RenderTexel(*third, kRenderSide - row, column)[0];
            }
            notGrey += a[0] != a[1] || a[1] != a[2];
            // Maps texel indices to the unit square's coordinates: 0 gives -1, 512 gives 0, and
            // 1023 gives just under 1.
            const double x = (column - 512) / 512.0, y = (row - 512) / 512.0;
            if (x * x + y * y > 1.0) {
                outside += a[0] != 0;
            } else {
                banded += a[0] < 100;
            }
        }
    }
    EXPECT_EQ(differ25, 0);
    EXPECT_EQ(notTransposed, 0);
    EXPECT_EQ(notSymmetric, 0);
    EXPECT_EQ(notGrey, 0);
    EXPECT_EQ(outside, 0);
    // Roughly 92,000 samples lie in the disc, so 1000 is a loose floor. It shows that dark gaps
    // exist, not how wide they are.
    EXPECT_GT(banded, 1000) << "ten lights give dark gaps";
    // No lights: white inside the disc, black outside.
    const auto none = neon(2, 0);
    EXPECT_EQ(RenderTexel(*none, 512, 512)[0], 255);
    // A second point, off both axes but inside the disc (x = 0.37, y = -0.41), so that a white
    // centre alone does not pass.
    EXPECT_EQ(RenderTexel(*none, 300, 700)[0], 255);
    EXPECT_EQ(RenderTexel(*none, 0, 0)[0], 0);
}

TEST_F(RenderingTest, AnImageFromTheDocumentIsReadOnlyWhenItIsARegularFileTheDisplayTakes) {
    parameters->SetDouble(HevKrWString(u"Reflection"), 40.0);
    Activate();
    // A good image: its square part, with the reflection alpha.
    QImage image(300, 200, QImage::Format_RGB32);
    // Each pixel's colour tells its position: red is the column, green the row. Red wraps at 256,
    // but the 200-wide square taken from the image stays below that. PNG is lossless, so exact
    // bytes can be expected.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            image.setPixel(x, y, qRgb(x % 256, y, 7));
        }
    }
    const std::filesystem::path good = RenderTempPath("good.png");
    RenderWrite(good, RenderPng(image));
    parameters->SetWString(HevKrWString(u"ImagePathName"), Utf8ToWString(good.string()));
    parameters->SetInt(HevKrWString(u"ReflImageType"), 4);
    operation->UpdateMapping(0, false);
    HevKrRefPtr<HevKrDspTexture> texture = operation->GetTexture();
    ASSERT_EQ(texture->GetWidth(), 200);
    ASSERT_EQ(texture->GetHeight(), 200);
    // Texture row 0 is the image's bottom row.
    const std::uint8_t* t = RenderTexel(*texture, 10, 150);
    // Column 150 keeps red 150, so the square starts at the image's left edge; a centred cut would
    // give 200. Row 10 counted from the bottom is y = 199 - 10 = 189.
    EXPECT_EQ(t[0], 150);
    EXPECT_EQ(t[1], 189);
    EXPECT_EQ(t[2], 7);
    EXPECT_EQ(t[3], 102);
    EXPECT_EQ(ImageReports(), 0);

    // Refused: a folder, a missing file, a truncated PNG, an image far
    // larger than the display's largest texture (its header alone says so).
    const std::filesystem::path folder = RenderTempPath("folder");
    // The folder does exist, so a mere existence check would let it through.
    std::filesystem::create_directories(folder);
    const std::filesystem::path truncated = RenderTempPath("truncated.png");
    const QByteArray whole = RenderPng(image);
    // The first half still holds the intact header with a plausible 300 x 200, so this file can
    // only be refused when its image data is read.
    RenderWrite(truncated, whole.left(whole.size() / 2));
    const std::filesystem::path huge = RenderTempPath("huge.png");
    // The file is only 65 bytes long, yet at four bytes a pixel the announced image would need 1.6
    // GB. It must be refused on the announced size, before decoding.
    RenderWrite(huge, RenderPngHeaderOnly(20000, 20000));
    const std::filesystem::path missing = RenderTempPath("missing.png");
    int reports = 0;
    for (const std::filesystem::path& path : {folder, missing, truncated, huge}) {
        SCOPED_TRACE(path.string());
        parameters->SetWString(HevKrWString(u"ImagePathName"), Utf8ToWString(path.string()));
        operation->UpdateMapping(0, false);
        texture = operation->GetTexture();
        // Back from 200 to the generated side: the picture read earlier must not stay on after a
        // refusal.
        ASSERT_EQ(texture->GetWidth(), kRenderSide);
        ASSERT_EQ(texture->GetHeight(), kRenderSide);
        int wrong = 0;
        for (int row = 0; row < kRenderSide; row += 7) {
            for (int column = 0; column < kRenderSide; column += 7) {
                const std::uint8_t* p = RenderTexel(*texture, row, column);
                // For this image type the generated texture is black, and it still carries the
                // reflection alpha of 102.
                wrong += p[0] != 0 || p[1] != 0 || p[2] != 0 || p[3] != 102;
            }
        }
        EXPECT_EQ(wrong, 0);
        // Raises the expected total by one per file, from 1 to 4, so a missing report and a
        // doubled one both fail.
        EXPECT_EQ(ImageReports(), ++reports);
        // The same path again: rebuilt, not reported again.
        parameters->SetInt(HevKrWString(u"NumberNeonLights"), 3 + reports);
        operation->UpdateMapping(0, false);
        EXPECT_EQ(ImageReports(), reports);
    }
    std::filesystem::remove_all(folder);
    std::filesystem::remove(good);
    std::filesystem::remove(truncated);
    std::filesystem::remove(huge);
}

TEST_F(RenderingTest, LightingAndColourReachTheMaterials) {
    Activate();
    // Taken before the update on purpose: the checks below hold only if UpdateMapping changes the
    // existing material and does not replace it.
    const auto* impl = shading_test::ImplOf(operation->GetMaterials()->GetAt(0));
    parameters->SetDouble(HevKrWString(u"Ambient"), 30.0);
    parameters->SetDouble(HevKrWString(u"Specular"), 70.0);
    parameters->SetDouble(HevKrWString(u"Transparent"), 25.0);
    // The hue is in degrees, lightness and saturation are in percent.
    parameters->SetDouble(HevKrWString(u"DiffuseH"), 120.0);
    parameters->SetDouble(HevKrWString(u"DiffuseL"), 50.0);
    parameters->SetDouble(HevKrWString(u"DiffuseS"), 100.0);
    parameters->SetBool(HevKrWString(u"UseStandardColor"), true);
    operation->UpdateMapping(0, false);
    EXPECT_DOUBLE_EQ(impl->lighting.ambient, 0.3);
    EXPECT_DOUBLE_EQ(impl->lighting.specular, 0.7);
    EXPECT_DOUBLE_EQ(impl->lighting.transparency, 0.25);
    // HSL (120, 50, 100) is pure green.
    EXPECT_EQ(impl->lighting.colour, HevKrColor(0, 255, 0));
    EXPECT_TRUE(impl->mixWithMaterial);
    EXPECT_TRUE(impl->renderingMode);
}

TEST(RenderingMapping, WritesZeroForEveryVertexItCovers) {
    auto mapping = HevKrRenderingMapping::Create();
    // Ten normals and vertices of three floats, and ten output pairs. The output starts at 5 so
    // that an untouched float differs from a written 0, and the inputs are non-zero so that a
    // copied value would show.
    std::vector<float> normals(30, 1.0f), vertices(30, 2.0f), out(20, 5.0f);
    mapping->computeMapping(0, 1, normals.data(), 10, vertices.data(), 0, nullptr, out.data(), 0, nullptr);
    for (float v : out) {
        EXPECT_EQ(v, 0.0f);
    }
    std::fill(out.begin(), out.end(), 5.0f);
    // With 4 as the second argument only the first four pairs, floats 0 to 7, are written; with 1
    // above, all ten were.
    mapping->computeMapping(0, 4, normals.data(), 10, vertices.data(), 0, nullptr, out.data(), 0, nullptr);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(out[i], i < 8 ? 0.0f : 5.0f) << i;
    }
    // More normals than vertices: never past the output.
    std::vector<float> small(4, 5.0f);
    // The buffer holds exactly two pairs, so the count of 2 must win over the 10; ten pairs would
    // run past its end.
    mapping->computeMapping(0, 10, normals.data(), 2, vertices.data(), 0, nullptr, small.data(), 0, nullptr);
    EXPECT_EQ(small, std::vector<float>(4, 0.0f));
}

}  // namespace
