// The constants built at library load.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/plugin/ZorLoadConstants.h"

TEST(LoadConstants, KeyNamesFollowTheGermanLayout) {
    // The table is one flat array read by index: 0 to 11 hold the function keys, 12 to 46 the
    // letter rows and 47 to 56 the digits, so inserting a name shifts all that follow it.
    const auto& keys = ZorLoadConstants::KeyNames();
    // The set drops duplicates, so equal sizes mean that no name occurs twice.
    std::set<std::u16string> distinct(keys.begin(), keys.end());
    EXPECT_EQ(distinct.size(), keys.size());
    for (int i = 0; i < 12; ++i) {
        const std::string expected = "F" + std::to_string(i + 1);
        EXPECT_EQ(keys[i], std::u16string(expected.begin(), expected.end()));
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(keys[47 + i], std::u16string(1, static_cast<char16_t>(u'0' + i)));
    }
    // The three letter rows, umlauts and signs where a German keyboard has them.
    const std::u16string rows[] = {u"QWERTZUIOP\u00DC+", u"ASDFGHJKL\u00D6\u00C4#", u"<YXCVBNM,.-"};
    // Runs on across the rows, which hold 12, 12 and 11 keys: 12 + 35 = 47, the index where the
    // digits begin.
    std::size_t at = 12;
    for (const std::u16string& row : rows) {
        for (char16_t key : row) {
            EXPECT_EQ(keys[at++], std::u16string(1, key));
        }
    }
    EXPECT_EQ(at, 47u);
}

TEST(LoadConstants, PickPositionNamesAndFlags) {
    EXPECT_EQ(std::u16string(ZorLoadConstants::InputPickPositionNames().pickPos), u"PickPosInput");
    EXPECT_TRUE(ZorLoadConstants::InputPickPositionNames().flag);
    EXPECT_EQ(std::u16string(ZorLoadConstants::ReferencePickPositionNames().trimCurveInvert), u"TrimCrvInvertReference");
    EXPECT_FALSE(ZorLoadConstants::ReferencePickPositionNames().flag);
}

TEST(LoadConstants, DisplayGeometryIsAnOrthonormalFrameAtTheOrigin) {
    const auto& g = ZorLoadConstants::DisplayGeometry();
    // A sum of squares is zero only when each coordinate is, so this pins the origin.
    EXPECT_EQ(g[0].x * g[0].x + g[0].y * g[0].y + g[0].z * g[0].z, 0.0);
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            const double dot = g[i].x * g[j].x + g[i].y * g[j].y + g[i].z * g[j].z;
            // Compared without a tolerance, so the axes must be exact, not merely normalised to
            // rounding.
            EXPECT_EQ(dot, i == j ? 1.0 : 0.0);
        }
    }
    // Right-handed: X cross Y is Z.
    EXPECT_EQ(g[1].y * g[2].z - g[1].z * g[2].y, g[3].x);
    EXPECT_EQ(g[1].x * g[2].y - g[1].y * g[2].x, g[3].z);
}
