#include "framework/HevKrString.h"

#include "testing/OrvaneTesting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

HevKrString Bytes(std::initializer_list<unsigned char> bytes) {
    std::string s;
    for (unsigned char b : bytes) {
        s.push_back(static_cast<char>(b));
    }
    return HevKrString(s.data(), static_cast<int>(s.size()));
}

std::string ToBytes(std::initializer_list<unsigned char> bytes) {
    std::string s;
    for (unsigned char b : bytes) {
        s.push_back(static_cast<char>(b));
    }
    return s;
}

}  // namespace

TEST(StringConversion, NumberTexts) {
    struct Case {
        HevKrString value;
        const char* text;
        int capacity;
    };
    const Case cases[] = {
        {HevKrString(42), "42", 30},
        {HevKrString(-7, "%2d"), "-7", 30},
        {HevKrString(3, "%2d"), " 3", 30},
        {HevKrString(5, "%i"), "5", 30},
        {HevKrString(1.5), "1.500000", 30},
        {HevKrString(1.5, "%.6lf"), "1.500000", 30},
        {HevKrString(1.5, "%7.2f"), "   1.50", 30},
        {HevKrString(12.25, "%5.1f deg"), " 12.2 deg", 30},
        {HevKrString(1.0e30, "%f"), "1000000000000000019884624838656.000000", 38},
        {HevKrString(true), "true", 30},
        {HevKrString(false), "false", 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.ToStdString(), c.text);
        EXPECT_EQ(c.value.GetLength(), static_cast<int>(std::string(c.text).size()));
        EXPECT_EQ(c.value.GetCapacity(), c.capacity) << c.text;
    }
}

TEST(StringConversion, WideNumberTextsAreTheWidenedNarrowOnes) {
    EXPECT_EQ(HevKrWString(42), u"42");
    EXPECT_EQ(HevKrWString(1.5), u"1.500000");
    EXPECT_EQ(HevKrWString(1.5, "%6.4f"), u"1.5000");
    const HevKrWString big(1.0e30);
    EXPECT_EQ(big.GetLength(), 38);
    EXPECT_EQ(big.GetCapacity(), 38);
}

TEST(StringConversion, NumberTextsIgnoreACommaLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    EXPECT_EQ(HevKrString(1.5), "1.500000");
    EXPECT_EQ(HevKrString(-0.25, "%7.2f"), "  -0.25");
    EXPECT_EQ(HevKrWString(2.5, "%.1f"), u"2.5");
}

TEST(StringConversion, StandardStringBridges) {
    const char bytes[] = {'a', '\0', 'b'};
    EXPECT_EQ(HevKrString(bytes, 3).ToStdString(), std::string(bytes, 3));
    const char16_t wide[] = {u'a', u'\0', u'b'};
    EXPECT_EQ(HevKrWString(wide, 3).ToStdWString(), std::u16string(wide, 3));
    HevKrString moved("x");
    HevKrString sink(std::move(moved));
    EXPECT_EQ(moved.ToStdString(), "");  // a moved-from string reads as empty
    EXPECT_EQ(Utf8ToStdWString(moved), u"");
    HevKrWString wmoved(u"x");
    HevKrWString wsink(std::move(wmoved));
    EXPECT_EQ(wmoved.ToStdWString(), u"");
    EXPECT_EQ(ToUtf8StdString(wmoved), "");
}

TEST(StringConversion, Utf8Decoding) {
    struct Case {
        HevKrString bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {HevKrString("plain"), u"plain"},
        {Bytes({0xC3, 0xA9}), std::u16string(1, 0x00E9)},
        {Bytes({0xE2, 0x82, 0xAC}), std::u16string(1, 0x20AC)},
        {Bytes({0xF0, 0x9F, 0x98, 0x80}), std::u16string{0xD83D, 0xDE00}},
        {Bytes({0xEF, 0xBB, 0xBF, 'a'}), std::u16string{0xFEFF, u'a'}},  // no BOM handling
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToStdWString(c.bytes), c.expected);
    }
}

TEST(StringConversion, InvalidUtf8FallsBackToWidenedBytes) {
    // Each of these is not UTF-8; the whole text then comes back byte by byte.
    const HevKrString cases[] = {
        Bytes({0xE9}),                    // Latin-1 byte
        Bytes({'a', 0xE9, 'b'}),          // Latin-1 inside ASCII
        Bytes({0x80}),                    // stray continuation byte
        Bytes({0xC3}),                    // truncated sequence
        Bytes({0xE2, 0x82}),              // truncated three-byte sequence
        Bytes({0xC0, 0xAF}),              // overlong form
        Bytes({0xE0, 0x80, 0xAF}),        // overlong three-byte form
        Bytes({0xED, 0xA0, 0x80}),        // encoded surrogate
        Bytes({0xF4, 0x90, 0x80, 0x80}),  // above U+10FFFF
        Bytes({0xFF, 'x'}),               // never valid
        Bytes({0xC3, 0xA9, 0xE9}),        // valid start, invalid end
    };
    for (const HevKrString& bytes : cases) {
        const std::u16string wide = Utf8ToStdWString(bytes);
        ASSERT_EQ(wide.size(), static_cast<std::size_t>(bytes.GetLength()));
        for (int i = 0; i < bytes.GetLength(); ++i) {
            EXPECT_EQ(wide[static_cast<std::size_t>(i)], static_cast<char16_t>(bytes.GetAt(i)));
        }
    }
}

TEST(StringConversion, Utf8Encoding) {
    EXPECT_EQ(ToUtf8StdString(HevKrWString(u"\u00E9")), ToBytes({0xC3, 0xA9}));
    EXPECT_EQ(ToUtf8StdString(HevKrWString(u"a\u20AC")), ToBytes({'a', 0xE2, 0x82, 0xAC}));
    const char16_t pair[] = {0xD83D, 0xDE00, 0};
    EXPECT_EQ(ToUtf8StdString(HevKrWString(pair)), ToBytes({0xF0, 0x9F, 0x98, 0x80}));
    const char16_t last[] = {0xDBFF, 0xDFFF, 0};
    EXPECT_EQ(ToUtf8StdString(HevKrWString(last)), ToBytes({0xF4, 0x8F, 0xBF, 0xBF}));
    // Round trip of every character of the basic plane outside the surrogates
    // and of pairs at both ends of the supplementary planes.
    std::u16string all;
    for (unsigned c = 1; c < 0x10000; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            all.push_back(static_cast<char16_t>(c));
        }
    }
    all += std::u16string{0xD800, 0xDC00, 0xDBFF, 0xDFFF, 0xD83D, 0xDE00};
    const HevKrWString w(all.data(), static_cast<int>(all.size()));
    const std::string utf8 = ToUtf8StdString(w);
    EXPECT_EQ(Utf8ToStdWString(HevKrString(utf8.data(), static_cast<int>(utf8.size()))), all);
}

TEST(StringConversion, LoneSurrogateFallsBackToNarrowedCharacters) {
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(ToUtf8StdString(HevKrWString(lone)), ToBytes({'a', 0x00, 'b'}));
    const char16_t swapped[] = {0xDE00, 0xD83D, 0};
    EXPECT_EQ(ToUtf8StdString(HevKrWString(swapped)), ToBytes({0x00, 0x3D}));
}

TEST(StringConversion, FromWideUtf8EncodesEveryCharacterAndNeverFails) {
    struct Case {
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"abc", "abc"},
        {std::u16string(1, 0x00E9), ToBytes({0xC3, 0xA9})},
        {std::u16string(1, 0xFFFF), ToBytes({0xEF, 0xBF, 0xBF})},
        {std::u16string{0xD83D, 0xDE00}, ToBytes({0xF0, 0x9F, 0x98, 0x80})},
        // Lone surrogates cannot be encoded: each becomes U+FFFD.
        {std::u16string{u'a', 0xD800, u'b'}, ToBytes({'a', 0xEF, 0xBF, 0xBD, 'b'})},
        {std::u16string{0xDE00, 0xD83D}, ToBytes({0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD})},
        {std::u16string(1, 0xDBFF), ToBytes({0xEF, 0xBF, 0xBD})},
    };
    for (const Case& c : cases) {
        HevKrString s;
        EXPECT_NO_THROW(s = HevKrString::FromWideUtf8(c.text.data(), static_cast<std::int64_t>(c.text.size())));
        EXPECT_EQ(s.ToStdString(), c.bytes);
        EXPECT_GE(s.GetCapacity(), 30);
    }
    // A count shorter than the text takes that many characters only.
    EXPECT_EQ(HevKrString::FromWideUtf8(u"abcdef", 3), "abc");
    EXPECT_EQ(HevKrString::FromWideUtf8(nullptr, 3).GetLength(), 0);
    // Capacity by the exact rule.
    const std::u16string longText(50, u'z');
    EXPECT_EQ(HevKrString::FromWideUtf8(longText.data(), 50).GetCapacity(), 50);
}

TEST(StringConversion, PrintWritesThroughTheFormat) {
    OrvaneTesting::TempDir dir;
    const auto path = dir.File("print.txt");
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(HevKrString("100% sure").Print(f), 9);
    EXPECT_EQ(HevKrString("x").Print(f, "[%s]\n"), 4);
    std::fclose(f);
    EXPECT_EQ(OrvaneTesting::ReadFileBytes(path), "100% sure[x]\n");
}
