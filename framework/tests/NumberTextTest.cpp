/*
 * Checks that number formatting, scanning and parsing follow the C locale whatever locale the
 * process runs in. The expected results sit in two helpers, and both helpers run once plainly and
 * once behind a comma-locale guard, so a difference between the runs points to the locale. The
 * other tests cover long results, truncation, stream output and the answers to null or empty
 * input.
 */
#include "framework/HevKrNumberText.h"

#include "testing/OrvaneTesting.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

// The texts that must come out the same whatever the process locale.
struct FormatCase {
    const char* format;
    double value;
    const char* text;
};

// With width 14 and 12 significant digits the g conversion drops trailing zeros, so 0.1 takes
// three characters and gets eleven spaces in front.
const FormatCase kFormatCases[] = {
    {"%f", 1.5, "1.500000"},
    {"%.6lf", -2.25, "-2.250000"},
    {"%14.12lg", 0.1, "           0.1"},
    {"%.12lg", 1.0 / 3.0, "0.333333333333"},
    {"%14.12lg", 1234.5, "        1234.5"},
    {"%lg", 1e-20, "1e-20"},
    {"%e", 12345.678, "1.234568e+04"},
    {"%7.2f", 3.14159, "   3.14"},
};

void ExpectFormats() {
    for (const FormatCase& c : kFormatCases) {
        EXPECT_EQ(HevKrFormatC(c.format, c.value), c.text) << c.format;
    }
}

void ExpectScans() {
    double x = 0, y = 0, z = 0;
    // The result counts converted fields: 3 means the literal text between the numbers matched as
    // well.
    EXPECT_EQ(HevKrScanC("PX = 1.25, PY = -0.5, PZ = 1e3", "PX = %lg, PY = %lg, PZ = %lg", &x, &y, &z), 3);
    EXPECT_EQ(x, 1.25);
    EXPECT_EQ(y, -0.5);
    EXPECT_EQ(z, 1000.0);
    // A comma is no decimal separator: the scan stops before it.
    double w = 0;
    EXPECT_EQ(HevKrScanC("1,5", "%lg", &w), 1);
    EXPECT_EQ(w, 1.0);
    char* end = nullptr;
    const char* text = "2.75rest";
    // Parsing stops at the r, four characters in, and end is left pointing there.
    EXPECT_EQ(HevKrStrtodC(text, &end), 2.75);
    EXPECT_EQ(end, text + 4);
}

}  // namespace

TEST(NumberText, FormatsUnderTheCLocale) { ExpectFormats(); }

TEST(NumberText, FormatsTheSameUnderACommaLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    // The process really is in a comma locale: plain printf writes a comma.
    char plain[32];
    std::snprintf(plain, sizeof plain, "%.1f", 1.5);
    ASSERT_STREQ(plain, "1,5");
    ExpectFormats();
    // The thread's locale is given back afterwards.
    std::snprintf(plain, sizeof plain, "%.1f", 1.5);
    EXPECT_STREQ(plain, "1,5");
}

TEST(NumberText, ScansUnderTheCLocale) { ExpectScans(); }

TEST(NumberText, ScansTheSameUnderACommaLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    ExpectScans();
}

TEST(NumberText, FormatsLongTexts) {
    const std::string text = HevKrFormatC("%f", 1.0e300);
    // 1e300 has 301 digits before the point; the point and six decimals add the other 7.
    EXPECT_EQ(text.size(), 301u + 7u);
    EXPECT_EQ(text.substr(text.size() - 7), ".000000");
    // The 7 is right-aligned in 200 columns, so it lands at index 199 and the bar at index 200.
    const std::string padded = HevKrFormatC("%200d|", 7);
    EXPECT_EQ(padded.size(), 201u);
    EXPECT_EQ(padded.substr(199), "7|");
}

TEST(NumberText, SnprintfMeasuresAndTruncates) {
    // A null buffer of size 0 only measures: the result is the length without the terminator.
    EXPECT_EQ(HevKrSnprintfC(nullptr, 0, "%d", 12345), 5);
    char small[4];
    // Four bytes hold three digits and the terminator, yet the result is still the full length, 5.
    EXPECT_EQ(HevKrSnprintfC(small, sizeof small, "%d", 12345), 5);
    EXPECT_STREQ(small, "123");
}

TEST(NumberText, FprintfWritesToAStream) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    OrvaneTesting::TempDir dir;
    const auto path = dir.File("numbers.txt");
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(HevKrFprintfC(f, "%.3f;%d\n", 0.5, 3), 8);
    // Closing flushes the buffered text, so it has to come before the file is read back.
    std::fclose(f);
    EXPECT_EQ(OrvaneTesting::ReadFileBytes(path), "0.500;3\n");
}

TEST(NumberText, NullArgumentsFailQuietly) {
    const char* none = nullptr;
    double x = 4;
    EXPECT_EQ(HevKrScanC(none, "%lg", &x), EOF);
    EXPECT_EQ(x, 4);
    // Input that ends before the first conversion gives EOF, while "abc" has input that does not
    // match and gives 0.
    EXPECT_EQ(HevKrScanC("", "%lg", &x), EOF);
    EXPECT_EQ(HevKrScanC("abc", "%lg", &x), 0);
    EXPECT_EQ(HevKrFprintfC(nullptr, "%d", 1), -1);
    // Starts out non-null, so the null found below must have been written by the call.
    char* end = reinterpret_cast<char*>(&x);
    EXPECT_EQ(HevKrStrtodC(nullptr, &end), 0.0);
    EXPECT_EQ(end, nullptr);
}
