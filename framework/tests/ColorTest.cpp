/*
 * Pins HevKrColor's named values, its component access and its conversions to and from a single
 * int. The two packings differ: ToPackedRgb limits the components and adds 256, while ToArgb sets
 * the top byte to 255. The constructor from one int reads the lower 24 bits as RGB, so it undoes
 * ToArgb directly and ToPackedRgb once 256 is taken off.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/HevKrColor.h"

TEST(ColorTest, NamedColoursAndStandardList) {
    EXPECT_EQ(HevKrColor::LightGray, HevKrColor(211, 211, 211));
    EXPECT_EQ(HevKrColor::DarkGray, HevKrColor(169, 169, 169));
    EXPECT_EQ(HevKrColor::Orange, HevKrColor(255, 165, 0));
    const std::vector<HevKrColor> expected = {
        HevKrColor(0, 0, 0),     HevKrColor(255, 255, 255), HevKrColor(255, 0, 0),
        HevKrColor(0, 255, 0),   HevKrColor(0, 0, 255),     HevKrColor(255, 165, 0),
        HevKrColor(0, 255, 255), HevKrColor(255, 0, 255),   HevKrColor(211, 211, 211),
        HevKrColor(255, 255, 0), HevKrColor(128, 128, 128)};
    EXPECT_EQ(HevKrColor::GetStandardColors(), expected);
    // Built once: the same list on every call.
    EXPECT_EQ(&HevKrColor::GetStandardColors(), &HevKrColor::GetStandardColors());
}

TEST(ColorTest, PackedRgbOfTheTemporaryDisplay) {
    struct Case {
        HevKrColor color;
        int packed;
    };
    // In the row (300, -1, 0) the two ends are treated differently: 300 is cut to 255, while -1 is
    // not raised to 0 but masked to its low byte, which is 255 too.
    const Case cases[] = {
        {HevKrColor(255, 0, 0), 255 * 65536 + 256},
        {HevKrColor(0, 0, 0), 256},
        {HevKrColor(300, -1, 0), 255 * 65536 + 255 * 256 + 0 + 256},
        {HevKrColor(255, 255, 255), 255 * 65536 + 255 * 256 + 255 + 256},
        {HevKrColor(1, 2, 3), 65536 + 2 * 256 + 3 + 256},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.color.ToPackedRgb(), c.packed);
        // Never within the palette range 0 to 255.
        EXPECT_GT(c.color.ToPackedRgb(), 255);
        // Decoding subtracts 256 first and gives the limited components back.
        const HevKrColor decoded(c.color.ToPackedRgb() - 256);
        for (int i = 0; i < 3; ++i) {
            const int component = c.color.GetComponent(i);
            // The same rule as the packing: cut above 255 first, then keep the low byte. Masking
            // alone would turn 300 into 44.
            EXPECT_EQ(decoded.GetComponent(i), (component > 255 ? 255 : component) & 0xFF);
        }
    }
}

TEST(ColorTest, ArgbBytesAndItsInverse) {
    const HevKrColor color(1, 2, 3);
    const std::uint32_t argb = color.ToArgb();
    EXPECT_EQ((argb >> 24) & 0xFFu, 255u);
    EXPECT_EQ((argb >> 16) & 0xFFu, 1u);
    EXPECT_EQ((argb >> 8) & 0xFFu, 2u);
    EXPECT_EQ(argb & 0xFFu, 3u);
    for (const HevKrColor& c : HevKrColor::GetStandardColors()) {
        // With 255 in the top byte the value is negative as an int; the constructor must ignore
        // that byte for the colours to be equal.
        EXPECT_EQ(HevKrColor(static_cast<int>(c.ToArgb())), c);
    }
    // The RGB-int constructor is not the inverse of the display packing.
    EXPECT_NE(HevKrColor(HevKrColor::Black.ToPackedRgb()), HevKrColor::Black);
}

TEST(ColorTest, ComponentsAccessAndConstructors) {
    HevKrColor color(10, 20, 30);
    color[0] = 11;
    color[1] = 21;
    color[2] = 31;
    EXPECT_EQ(color, HevKrColor(11, 21, 31));
    color.SetGreen(99);
    EXPECT_EQ(color.GetGreen(), 99);
    EXPECT_NE(color, HevKrColor(11, 21, 31));

    EXPECT_EQ(HevKrColor(std::vector<int>{4, 5, 6}), HevKrColor(4, 5, 6));
    // A short list gives no read beyond its end.
    EXPECT_EQ(HevKrColor(std::vector<int>{7}), HevKrColor(7, 0, 0));
    EXPECT_EQ(HevKrColor(0x123456), HevKrColor(0x12, 0x34, 0x56));
}
