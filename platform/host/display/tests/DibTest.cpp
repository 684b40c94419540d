// The bitmap reader: the framework's own bitmaps, every bit depth written
// byte by byte, and damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "framework/HevKrDspTexture.h"
#include "framework/HevKrString.h"
#include "platform/host/display/rhinoSdkDib.h"
#include "testing/OrvaneTesting.h"

namespace {

// Checks CRhinoDib against bitmaps whose pixels are known beforehand. Some are written by the
// framework's texture class; the others are built in memory by MakeBmp, which uses Put32 and Put16
// to store numbers low byte first whatever the machine's own order. One pixel function supplies
// both the file content and the expected colours, so the two cannot drift apart. The damage test
// starts from a file that reads well and then shortens it or changes one field at a time, which
// ties each refusal to one cause.
void Put32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Put16(std::string& s, std::uint16_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

struct Rgb {
    int r, g, b;
};

// A bitmap file of the given depth. pixel(x, y) with y from the top gives a
// palette index (depth <= 8) or a colour; rows are written bottom-up unless
// top_down.
std::string MakeBmp(int width, int height, int bits, bool top_down, const std::vector<Rgb>& palette,
                    const std::function<std::uint32_t(int, int)>& pixel)
{
    // Rows are padded to whole groups of four bytes. For a width of 13, 1 bit gives (13 + 31) / 32
    // = 1 group or 4 bytes, 4 bits give 8 bytes and 24 bits give 40 bytes.
    const std::uint32_t stride = ((static_cast<std::uint32_t>(width) * bits + 31) / 32) * 4;
    // Pixels start after a 14-byte file header, a 40-byte info header and four bytes per palette
    // entry, so two colours give 62.
    const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(palette.size());
    std::string s = "BM";
    Put32(s, offset + stride * height);
    Put32(s, 0);
    Put32(s, offset);
    Put32(s, 40);
    Put32(s, static_cast<std::uint32_t>(width));
    // A negative height marks rows stored from the top. The cast keeps its bit pattern, so -4 is
    // written as 0xFFFFFFFC.
    Put32(s, static_cast<std::uint32_t>(top_down ? -height : height));
    Put16(s, 1);
    Put16(s, static_cast<std::uint16_t>(bits));
    Put32(s, 0);
    Put32(s, stride * height);
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, static_cast<std::uint32_t>(palette.size()));
    Put32(s, 0);
    for (const Rgb& c : palette) {
        // Palette entries are stored as blue, green, red and a zero byte.
        s.push_back(static_cast<char>(c.b));
        s.push_back(static_cast<char>(c.g));
        s.push_back(static_cast<char>(c.r));
        s.push_back(0);
    }
    for (int row = 0; row < height; ++row) {
        const int y = top_down ? row : height - 1 - row;
        // Starting from zeros sets the row padding and the fourth byte of 32-bit pixels, and lets
        // the packed depths OR their bits in.
        std::string line(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = pixel(x, y);
            if (bits >= 24) {
                const size_t at = static_cast<size_t>(x) * (bits / 8);
                line[at] = static_cast<char>(v & 0xFF);          // blue
                line[at + 1] = static_cast<char>((v >> 8) & 0xFF);
                line[at + 2] = static_cast<char>((v >> 16) & 0xFF);
            } else {
                const int bit = x * bits;
                // The leftmost pixel takes the highest bits of a byte. At 4 bits, x = 1 gives bit
                // 4 and shift 0, the low half of byte 0; at 1 bit, x = 9 lands in byte 1 with
                // shift 6.
                const int shift = 8 - bits - bit % 8;
                line[static_cast<size_t>(bit / 8)] =
                    static_cast<char>(static_cast<std::uint8_t>(line[static_cast<size_t>(bit / 8)]) | (v << shift));
            }
        }
        s += line;
    }
    return s;
}

bool Read(CRhinoDib& dib, const std::string& bytes)
{
    return dib.ReadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(Dib, FrameworkBitmapsReadBackPixelForPixel)
{
    OrvaneTesting::TempDir dir;
    // A fixed seed gives the same texels on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{17, 5}}) {
        HevKrDspTexture texture(w, h, 2, 3);
        texture.SetValid(true);
        for (size_t i = 0; i < texture.GetDataSize(); ++i) texture.GetData()[i] = static_cast<std::uint8_t>(rng());
        // The width alone names the file, so the sizes in the list need different widths.
        const std::string path = (dir.Path() / ("t" + std::to_string(w) + ".bmp")).string();
        ASSERT_TRUE(texture.WriteBmp(HevKrWString(path.c_str())));
        CRhinoDib dib;
        ASSERT_TRUE(dib.ReadFromFile(path));
        ASSERT_EQ(dib.Width(), w);
        ASSERT_EQ(dib.Height(), h);
        EXPECT_EQ(dib.BitsPerPixel(), 32);
        // The texture's first row is the bitmap's bottom row.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Flips the row: with w = 3 and h = 2, pixel (2, 0) reads texture row 1 at byte 3
                // * (1 * 3 + 2) = 15.
                const std::uint8_t* s = texture.GetData() + 3 * (static_cast<size_t>(h - 1 - y) * w + x);
                EXPECT_EQ(dib.GetPixel(x, y), ON_Color(s[0], s[1], s[2])) << x << "," << y;
            }
        }
    }
}

TEST(Dib, EveryDepthBothRowOrders)
{
    const std::vector<Rgb> two = {{0, 0, 0}, {255, 255, 255}};
    std::vector<Rgb> sixteen, full;
    // Runs from {0, 255, 0} to {240, 15, 15}, so every component stays within a byte and no two
    // entries are equal.
    for (int i = 0; i < 16; ++i) sixteen.push_back({i * 16, 255 - i * 16, i});
    for (int i = 0; i < 256; ++i) full.push_back({i, (i * 7) % 256, 255 - i});
    struct Case {
        int bits;
        const std::vector<Rgb>* palette;
    };
    const Case cases[] = {{1, &two}, {4, &sixteen}, {8, &full}, {24, nullptr}, {32, nullptr}};
    const std::vector<Rgb> none;
    for (const Case& c : cases) {
        for (bool top_down : {false, true}) {
            // With 13 pixels, both 1-bit and 4-bit rows end partway through a byte, which covers
            // the partly filled last byte.
            const int w = 13, h = 4;
            const std::vector<Rgb>& pal = c.palette ? *c.palette : none;
            auto value = [&](int x, int y) -> std::uint32_t {
                // The modulo keeps each index inside the palette. At (12, 3) the sum is 51, which
                // gives index 1 of 2, 3 of 16 or 51 of 256.
                if (c.bits <= 8) return static_cast<std::uint32_t>((x * 3 + y * 5) % static_cast<int>(pal.size()));
                // Packs blue in the low byte, then green, then red. Pixel (12, 3) has blue 228,
                // green 120 and red 135, so swapped channels would show.
                return static_cast<std::uint32_t>(((x * 19) & 0xFF) | (((y * 40) & 0xFF) << 8) | (((x + y) * 9 & 0xFF) << 16));
            };
            CRhinoDib dib;
            ASSERT_TRUE(Read(dib, MakeBmp(w, h, c.bits, top_down, pal, value))) << c.bits;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const std::uint32_t v = value(x, y);
                    const ON_Color want = c.bits <= 8 ? ON_Color(pal[v].r, pal[v].g, pal[v].b)
                                                      : ON_Color((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
                    EXPECT_EQ(dib.GetPixel(x, y), want) << c.bits << " " << x << "," << y;
                }
            }
            ON_Color outside;
            // Valid columns are 0 to w - 1, so w is the first one outside.
            EXPECT_FALSE(dib.GetPixel(w, 0, outside));
            EXPECT_FALSE(dib.GetPixel(0, -1, outside));
        }
    }
}

TEST(Dib, DamagedFilesAreRefusedWithoutAllocatingBeyondThem)
{
    const std::vector<Rgb> pal = {{1, 2, 3}, {4, 5, 6}};
    const std::string good = MakeBmp(9, 3, 8, false, pal, [](int x, int) { return static_cast<std::uint32_t>(x % 2); });
    CRhinoDib dib;
    // The refusals below mean something only if the unchanged file is accepted.
    ASSERT_TRUE(Read(dib, good));
    // The file has 62 + 3 * 12 = 98 bytes, and each shorter prefix must fail. At n = 0 the dib
    // still holds the good image, so that refusal must also empty it.
    for (size_t n = 0; n < good.size(); ++n) {
        EXPECT_FALSE(Read(dib, good.substr(0, n))) << n;
        EXPECT_TRUE(dib.IsEmpty());
    }
    auto patched = [&](size_t at, std::uint32_t v, int bytes) {
        std::string s = good;
        for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    // Offsets count from the start of the file. The smallest height, 0x80000000, has no positive
    // counterpart in 32 bits, so it cannot simply be negated like other top-down heights. The
    // 30000 rows would need 360000 bytes where 36 are present, and 300 palette entries would need
    // 1200 bytes, more than the whole file.
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"magic", patched(0, 'X', 1)},
        {"compression", patched(30, 1, 4)},
        {"zero width", patched(18, 0, 4)},
        {"negative width", patched(18, 0xFFFFFFFFu, 4)},
        {"zero height", patched(22, 0, 4)},
        {"smallest height", patched(22, 0x80000000u, 4)},
        {"huge", patched(18, 0x7FFFFFFFu, 4)},
        {"huge within the edge limit", patched(22, 30000, 4)},
        {"bits", patched(28, 16, 2)},
        {"planes", patched(26, 2, 2)},
        {"header size", patched(14, 12, 4)},
        {"palette beyond", patched(46, 300, 4)},
        {"data offset past the end", patched(10, 0xFFFFFF00u, 4)},
        // Pixel 1 of every row uses index 1 of a palette that now has one entry.
        {"index beyond the palette", patched(46, 1, 4)},
    };
    for (const auto& [what, bytes] : bad) {
        EXPECT_FALSE(Read(dib, bytes)) << what;
        EXPECT_TRUE(dib.IsEmpty()) << what;
    }
    EXPECT_FALSE(dib.ReadFromFile(std::string("/nonexistent/file.bmp")));
    // The cast selects the char16_t overload; a null path must return false.
    EXPECT_FALSE(dib.ReadFromFile(static_cast<const char16_t*>(nullptr)));
}

}  // namespace
