/*
 * Fills small textures with known samples, writes them as bitmaps into a temporary folder and
 * compares the files byte by byte. SetSample stores red, green, blue in memory, while the pixel
 * checks expect blue, green, red and rows padded to four bytes, so both layouts are pinned without
 * a bitmap reader. Further tests require that a refused or failed write leaves the target as it
 * was, and fix how ids, copies and reallocation behave. The host double at the end relies on those
 * ids to decide when a bitmap has to be written again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "framework/HevKrDspTexture.h"
#include "framework/HevKrString.h"
#include "testing/OrvaneTesting.h"

namespace {

// The narrow path string is taken as UTF-8 and widened to UTF-16. The file names used in these
// tests are plain ASCII, so they read the same in either encoding.
HevKrWString WidePath(const std::filesystem::path& path) {
    const std::u16string wide = Utf8ToStdWString(HevKrString(path.string().c_str()));
    return HevKrWString(wide.c_str(), static_cast<int>(wide.size()));
}

// Joins four bytes, lowest first. Each byte passes through unsigned char because plain char may be
// signed: 0x80 would otherwise widen to 0xFFFFFF80 and spoil the higher bytes. Nothing checks the
// range, so the caller must know that at + 3 lies inside the string.
std::uint32_t ReadUInt32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24);
}

// The result is widened to 32 bits so that it compares with unsigned literals without a sign
// warning.
std::uint32_t ReadUInt16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

// The index counts samples, not bytes, row after row: with 4 bytes per sample, index 3 starts at
// byte 12. Alpha is stored only for 4-byte samples and ignored otherwise. At least three bytes are
// written, so a texture with one byte per sample must not be passed.
void SetSample(HevKrDspTexture& texture, int index, std::uint8_t r, std::uint8_t g, std::uint8_t b,
               std::uint8_t a = 0) {
    std::uint8_t* sample = texture.GetData() + index * texture.GetBytesPerSample();
    sample[0] = r;
    sample[1] = g;
    sample[2] = b;
    if (texture.GetBytesPerSample() == 4) {
        sample[3] = a;
    }
}

}  // namespace

TEST(DspTextureTest, TwoSampleBitmapExactBytes) {
    OrvaneTesting::TempDir dir;
    // Two samples of 3 bytes make a 6-byte row, padded to 8; with the 54 header bytes the file has
    // 62.
    HevKrDspTexture texture(2, 1, 2, 3);
    SetSample(texture, 0, 255, 0, 0);
    SetSample(texture, 1, 0, 0, 255);
    const auto file = dir.File("two.bmp");
    ASSERT_TRUE(texture.WriteBmp(WidePath(file)));

    std::string expected;
    const unsigned char header[54] = {
        'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,       // file header
        40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,     // size, width, rows, planes, bits
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // compression, image size, resolutions
        0, 0, 0, 0, 0, 0, 0, 0};                              // colours used, important colours
    expected.assign(reinterpret_cast<const char*>(header), sizeof(header));
    // Red (255, 0, 0) is stored as 0, 0, 255 and blue (0, 0, 255) as 255, 0, 0. The last two zeros
    // are the row padding.
    const unsigned char pixels[8] = {0, 0, 255, 255, 0, 0, 0, 0};
    expected.append(reinterpret_cast<const char*>(pixels), sizeof(pixels));
    const std::string bytes = OrvaneTesting::ReadFileBytes(file);
    ASSERT_EQ(bytes.size(), 62u);
    EXPECT_EQ(bytes, expected);
    // Nothing else is left in the folder (no temporary file).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(DspTextureTest, HeaderFieldsRowsAndAlpha) {
    OrvaneTesting::TempDir dir;
    // The last member is the number of rows expected in the file, which for dimension 1 differs
    // from the height.
    struct Case {
        int width;
        int height;
        int dimension;
        int bytesPerSample;
        int rows;
    };
    // Row lengths in the file: width 5 needs 15 bytes and gets 16, width 3 needs 9 and gets 12,
    // width 4 needs exactly 12. The whole files are therefore 70, 78 and 90 bytes long.
    const Case cases[] = {
        {5, 7, 1, 3, 1},  // dimension 1: one row whatever the height
        {3, 2, 2, 4, 2},  // alpha dropped
        {4, 3, 2, 3, 3},  // no padding needed
    };
    for (const Case& c : cases) {
        HevKrDspTexture texture(c.width, c.height, c.dimension, c.bytesPerSample);
        // Every channel value is unique within a texture: i stays below 12, so i + 200 is at most
        // 211 and nothing wraps. Swapped channels, rows or columns would therefore show. The alpha
        // value 77 must not reach the file.
        for (int i = 0; i < c.width * c.rows; ++i) {
            SetSample(texture, i, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i + 100),
                      static_cast<std::uint8_t>(i + 200), 77);
        }
        // The widths differ between the cases, so no case overwrites the file of another.
        const auto file = dir.File("t" + std::to_string(c.width) + ".bmp");
        ASSERT_TRUE(texture.WriteBmp(WidePath(file)));
        const std::string bytes = OrvaneTesting::ReadFileBytes(file);
        // Rounds up to a multiple of four: (15 + 3) / 4 * 4 is 16, while (12 + 3) / 4 * 4 stays
        // 12.
        const std::size_t stride = (static_cast<std::size_t>(c.width) * 3 + 3) / 4 * 4;
        ASSERT_EQ(bytes.size(), 54 + stride * c.rows);
        EXPECT_EQ(ReadUInt32(bytes, 2), bytes.size());
        EXPECT_EQ(ReadUInt32(bytes, 10), 54u);
        EXPECT_EQ(ReadUInt32(bytes, 14), 40u);
        EXPECT_EQ(ReadUInt32(bytes, 18), static_cast<std::uint32_t>(c.width));
        // A positive height in a bitmap means that the rows run from bottom to top. The loop below
        // expects texture row 0 first in the file, so it is the lowest line of the picture.
        EXPECT_EQ(ReadUInt32(bytes, 22), static_cast<std::uint32_t>(c.rows));
        EXPECT_EQ(ReadUInt16(bytes, 26), 1u);
        EXPECT_EQ(ReadUInt16(bytes, 28), 24u);
        for (int row = 0; row < c.rows; ++row) {
            for (int column = 0; column < c.width; ++column) {
                const int i = row * c.width + column;
                const std::size_t at = 54 + row * stride + column * 3;
                EXPECT_EQ(static_cast<unsigned char>(bytes[at]), static_cast<unsigned char>(i + 200));
                EXPECT_EQ(static_cast<unsigned char>(bytes[at + 1]), static_cast<unsigned char>(i + 100));
                EXPECT_EQ(static_cast<unsigned char>(bytes[at + 2]), static_cast<unsigned char>(i));
            }
            for (std::size_t pad = c.width * 3; pad < stride; ++pad) {
                EXPECT_EQ(bytes[54 + row * stride + pad], '\0');
            }
        }
    }
}

TEST(DspTextureTest, RefusedTexturesLeaveTheTargetUntouched) {
    OrvaneTesting::TempDir dir;
    const auto file = dir.File("existing.bmp");
    // Text that is no bitmap, so that even a partial write would change what is read back.
    OrvaneTesting::WriteFileBytes(file, "previous picture");

    HevKrDspTexture oneByte(2, 2, 2, 1);
    HevKrDspTexture invalid(2, 2, 2, 3);
    invalid.SetValid(false);
    HevKrDspTexture empty;  // width 0
    HevKrDspTexture noRows(3, 0, 2, 3);
    HevKrDspTexture otherDimension(3, 3, 3, 3);  // no data
    // The five refusals have different causes: sample size, validity flag, zero width, zero height
    // and an unsupported dimension.
    const HevKrDspTexture* refused[] = {&oneByte, &invalid, &empty, &noRows, &otherDimension};
    for (const HevKrDspTexture* texture : refused) {
        EXPECT_FALSE(texture->WriteBmp(WidePath(file)));
        EXPECT_EQ(OrvaneTesting::ReadFileBytes(file), "previous picture");
    }
    // A refused write to a new path creates nothing.
    const auto fresh = dir.File("fresh.bmp");
    EXPECT_FALSE(oneByte.WriteBmp(WidePath(fresh)));
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

TEST(DspTextureTest, UnwritableTargetReportsFailure) {
    OrvaneTesting::TempDir dir;
    HevKrDspTexture texture(2, 1, 1, 3);
    // The folder does not exist.
    EXPECT_FALSE(texture.WriteBmp(WidePath(dir.Path() / "missing" / "x.bmp")));
    // The target is a folder: nothing may replace it.
    std::filesystem::create_directory(dir.File("folder.bmp"));
    EXPECT_FALSE(texture.WriteBmp(WidePath(dir.File("folder.bmp"))));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.bmp")));
    // Only the folder made above is left: the failed writes created neither the missing parent nor
    // a temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_FALSE(texture.WriteBmp(HevKrWString()));
}

TEST(DspTextureTest, AnExistingBitmapIsReplaced) {
    OrvaneTesting::TempDir dir;
    const auto file = dir.File("replace.bmp");
    OrvaneTesting::WriteFileBytes(file, std::string(500, 'x'));
    HevKrDspTexture texture(1, 1, 1, 3);
    SetSample(texture, 0, 1, 2, 3);
    ASSERT_TRUE(texture.WriteBmp(WidePath(file)));
    const std::string bytes = OrvaneTesting::ReadFileBytes(file);
    // One 3-byte sample padded to 4 gives 54 + 4 bytes. The size also proves that nothing of the
    // 500 old bytes remains behind the new picture.
    ASSERT_EQ(bytes.size(), 58u);
    // The explicit length 4 is needed because the text ends in a zero byte, which would otherwise
    // be cut off.
    EXPECT_EQ(bytes.substr(54), std::string("\x03\x02\x01\x00", 4));
}

TEST(DspTextureTest, IdsCopiesAndLayout) {
    HevKrDspTexture first;
    HevKrDspTexture second;
    // Ids are handed out one after the other, so this holds only while no other texture is created
    // between the two.
    EXPECT_EQ(second.GetId(), first.GetId() + 1);

    HevKrDspTexture source(2, 2, 2, 4);
    SetSample(source, 3, 9, 8, 7, 6);
    source.SetName(HevKrString("Highlights"));
    // A copy is a new texture with an id of its own, an empty name and its own sample buffer
    // holding the same bytes.
    const HevKrDspTexture copy(source);
    EXPECT_NE(copy.GetId(), source.GetId());
    EXPECT_EQ(copy.GetId(), source.GetId() + 1);
    EXPECT_EQ(copy.GetName().GetLength(), 0);
    EXPECT_EQ(copy.GetWidth(), 2);
    EXPECT_EQ(copy.GetHeight(), 2);
    EXPECT_EQ(copy.GetBytesPerSample(), 4);
    ASSERT_EQ(copy.GetDataSize(), 16u);
    EXPECT_NE(copy.GetData(), source.GetData());
    EXPECT_EQ(copy.GetData()[12], 9);
    EXPECT_EQ(copy.GetData()[15], 6);

    HevKrDspTexture texture;
    EXPECT_EQ(texture.GetDataSize(), 0u);
    texture.SetChanged(false);
    texture.Allocate(5, 9, 1, 3);
    EXPECT_TRUE(texture.IsChanged());
    // Dimension 1 ignores the height: 5 * 3 bytes. Dimension 2 below uses it: 5 * 9 * 3 is 135.
    EXPECT_EQ(texture.GetDataSize(), 15u);
    texture.Allocate(5, 9, 2, 3);
    EXPECT_EQ(texture.GetDataSize(), 135u);
    texture.Allocate(5, 9, 0, 3);
    EXPECT_EQ(texture.GetDataSize(), 0u);
    EXPECT_EQ(texture.GetData(), nullptr);

    texture.SetChanged(false);
    texture.SetValid(true);  // unchanged value
    EXPECT_FALSE(texture.IsChanged());
    texture.SetValid(false);
    EXPECT_TRUE(texture.IsChanged());
    EXPECT_FALSE(texture.IsValid());
}

namespace {
// Stands in for the host display's texture conversion: writes the bitmap
// again only when the texture's id differs from the one written last.
struct HostTextureDouble {
    std::filesystem::path folder;
    // No texture has been written yet, so the first one is expected to differ from this value.
    int lastId = -1;
    int writes = 0;

    bool Make(const HevKrDspTexture& texture) {
        if (texture.GetId() == lastId) {
            return true;
        }
        if (!texture.WriteBmp(WidePath(folder / "HighlightsTexture.bmp"))) {
            return false;
        }
        // Set only after a successful write. Setting it earlier would make the next call report
        // success for a texture that never reached the disk.
        lastId = texture.GetId();
        ++writes;
        return true;
    }
};
}  // namespace

TEST(DspTextureTest, HostWritesAgainOnlyForANewTexture) {
    OrvaneTesting::TempDir dir;
    HostTextureDouble host{dir.Path()};
    HevKrDspTexture stripes(4, 1, 1, 3);
    EXPECT_TRUE(host.Make(stripes));
    EXPECT_TRUE(host.Make(stripes));
    EXPECT_EQ(host.writes, 1);
    // Same samples but a new id, and the id alone decides, so the copy is written again.
    const HevKrDspTexture recomputed(stripes);
    EXPECT_TRUE(host.Make(recomputed));
    EXPECT_EQ(host.writes, 2);
    EXPECT_EQ(OrvaneTesting::ReadFileBytes(dir.File("HighlightsTexture.bmp")).size(), 54u + 12u);

    // A texture that cannot be written keeps the last good bitmap and is
    // tried again next time.
    HevKrDspTexture invalid(4, 1, 1, 3);
    invalid.SetValid(false);
    EXPECT_FALSE(host.Make(invalid));
    EXPECT_EQ(host.lastId, recomputed.GetId());
    EXPECT_EQ(OrvaneTesting::ReadFileBytes(dir.File("HighlightsTexture.bmp")).size(), 54u + 12u);
}
