#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "framework/HevKrConfig.h"
#include "framework/HevKrString.h"
#include "framework/HevKrTimer.h"
#include "testing/OrvaneTesting.h"

TEST(TimerConfigTest, ConfigPacking) {
    struct PairCase {
        int first;
        int second;
        int wantFirst;
        int wantSecond;
        std::uint32_t packed;
    };
    const PairCase pairs[] = {
        {3, 0, 3, 3, 196611u},
        {2, 5, 2, 5, 327682u},
        {1, 1, 1, 1, 65537u},
        {1, 2, 1, 2, 131073u},
    };
    for (const PairCase& c : pairs) {
        const HevKrConfig config(c.first, c.second);
        EXPECT_EQ(config.GetFirst(), c.wantFirst);
        EXPECT_EQ(config.GetSecond(), c.wantSecond);
        EXPECT_EQ(config.GetPacked(), c.packed);
        // The packed form gives the pair back.
        const HevKrConfig unpacked(config.GetPacked());
        EXPECT_EQ(unpacked.GetFirst(), c.wantFirst);
        EXPECT_EQ(unpacked.GetSecond(), c.wantSecond);
    }

    struct PackedCase {
        std::uint32_t packed;
        int first;
        int second;
        std::uint32_t kept;
    };
    const PackedCase packedCases[] = {
        {7u, 7, 7, 458759u},
        {131073u, 1, 2, 131073u},
        {65537u, 1, 1, 65537u},
    };
    for (const PackedCase& c : packedCases) {
        const HevKrConfig config(c.packed);
        EXPECT_EQ(config.GetFirst(), c.first);
        EXPECT_EQ(config.GetSecond(), c.second);
        EXPECT_EQ(config.GetPacked(), c.kept);
    }

    const HevKrConfig fresh;
    EXPECT_EQ(fresh.GetFirst(), 1);
    EXPECT_EQ(fresh.GetSecond(), 1);
    EXPECT_EQ(fresh.GetPacked(), 65537u);
}

TEST(TimerConfigTest, PackAndUnpack) {
    HevKrConfig config(2, 5);
    config.SetSecond(0);
    EXPECT_EQ(config.Pack(), 2u * 65537u);
    EXPECT_EQ(config.GetSecond(), 2);

    config.SetPacked(4u + (9u << 16));
    config.Unpack();
    EXPECT_EQ(config.GetFirst(), 4);
    EXPECT_EQ(config.GetSecond(), 9);

    config.SetPacked(6u);
    config.Unpack();
    EXPECT_EQ(config.GetSecond(), 6);
    EXPECT_EQ(config.GetPacked(), 6u * 65537u);
}

TEST(TimerConfigTest, CurrentConfigInstallAndRestore) {
    // No feature build runs in this executable; tests that install one
    // restore the previous one.
    const HevKrRefPtr<HevKrConfig> before = GetCurrentConfig();
    EXPECT_TRUE(before.IsNull());
    HevKrRefPtr<HevKrConfig> built = HevKrMakeRef<HevKrConfig>(2, 3);
    SetCurrentConfig(built);
    EXPECT_EQ(GetCurrentConfig(), built);
    EXPECT_EQ(built->GetRefCount(), 2);  // the test's and the process-wide holder's
    SetCurrentConfig(built);             // already installed: nothing changes
    EXPECT_EQ(built->GetRefCount(), 2);
    SetCurrentConfig(before);
    EXPECT_EQ(GetCurrentConfig(), before);
    EXPECT_EQ(built->GetRefCount(), 1);
}

TEST(TimerConfigTest, TimerReadingsAreMonotonic) {
    HevKrTimer timer;
    double between = -1.0;
    const double first = timer.GetElapsedSeconds();
    volatile double sink = 0.0;
    for (int i = 0; i < 100000; ++i) {
        sink = sink + i;
    }
    const double second = timer.GetElapsedSeconds(&between);
    EXPECT_GE(first, 0.0);
    EXPECT_GE(second, first);
    EXPECT_GE(between, 0.0);
    // The out value is the time between the two readings.
    EXPECT_NEAR(between, second - first, 1e-9);
}

TEST(TimerConfigTest, TimeLogEntriesWithoutTimer) {
    OrvaneTesting::TempDir dir;
    HevKrTimeLog log(true, HevKrString("%6.3f"), 60);
    // Without Start the measured time is 0, so the text is fixed.
    log.AddEntry(HevKrString("Fit"), 1, HevKrString("first"));
    EXPECT_EQ(log.GetSeconds(), 0.0);
    // 3 blanks, "Fit: ", 60 - 3 - 6 + 8 = 59 blanks, " 0.000 seconds   first"
    const std::string first = "   Fit: " + std::string(59, ' ') + " 0.000 seconds   first";
    EXPECT_EQ(log.GetText().ToStdString(), first);

    // A label wider than the column gets no padding.
    log.AddEntry(HevKrString(std::string(70, 'L').c_str()), 0, HevKrString(""));
    const std::string second = std::string(70, 'L') + ":  0.000 seconds   ";
    EXPECT_EQ(log.GetText().ToStdString(), first + second);

    const auto file = dir.File("times.txt");
    const HevKrString path(file.string().c_str());
    log.WriteTo(path);
    EXPECT_EQ(log.GetText().GetLength(), 0);
    log.AddEntry(HevKrString("B"), 0, HevKrString("x"));
    log.WriteTo(path);  // appends
    const std::string third = "B: " + std::string(60 - 1 - 6 + 8, ' ') + " 0.000 seconds   x";
    EXPECT_EQ(OrvaneTesting::ReadFileBytes(file), first + second + "\n" + third + "\n");
}

TEST(TimerConfigTest, TimeLogMeasuresAfterStart) {
    HevKrTimeLog log(true, HevKrString("%6.3f"), 60);
    log.Start();
    EXPECT_EQ(log.GetSeconds(), 0.0);
    log.Measure();
    const double first = log.GetSeconds();
    EXPECT_GE(first, 0.0);
    log.Measure();
    EXPECT_GE(log.GetSeconds(), first);
}

TEST(TimerConfigTest, DisabledTimeLogDoesNothing) {
    OrvaneTesting::TempDir dir;
    HevKrTimeLog log(false, HevKrString("%6.3f"), 60);
    log.Start();
    log.AddEntry(HevKrString("Step"), 0, HevKrString("c"));
    EXPECT_EQ(log.GetText().GetLength(), 0);
    const auto missing = dir.File("never.txt");
    log.WriteTo(HevKrString(missing.string().c_str()));
    EXPECT_FALSE(std::filesystem::exists(missing));
    const auto existing = dir.File("kept.txt");
    OrvaneTesting::WriteFileBytes(existing, "old");
    log.WriteTo(HevKrString(existing.string().c_str()));
    EXPECT_EQ(OrvaneTesting::ReadFileBytes(existing), "old");
}

TEST(TimerConfigTest, TimeLogNumbersIgnoreTheLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    HevKrTimeLog log(true, HevKrString("%6.3f"), 10);
    log.AddEntry(HevKrString("A"), 0, HevKrString(""));
    EXPECT_NE(log.GetText().ToStdString().find("0.000 seconds"), std::string::npos);
}

namespace {

// Stands in for a feature's build operator: installs the pair stored with
// the feature (packed) for the build and restores the previous
// configuration afterwards.
struct BuildDouble {
    std::uint32_t storedKey;
    bool editing;
    int versionSeenByAlgorithm = 0;

    static bool IsConfigSupported(int first, int second) { return first < 2 || second < 2; }

    void Build() {
        const HevKrRefPtr<HevKrConfig> saved = GetCurrentConfig();
        HevKrRefPtr<HevKrConfig> stored = HevKrMakeRef<HevKrConfig>(storedKey);
        HevKrRefPtr<HevKrConfig> chosen = stored;
        if (editing || !IsConfigSupported(stored->GetFirst(), stored->GetSecond())) {
            chosen = HevKrMakeRef<HevKrConfig>();
            storedKey = chosen->GetPacked();
        }
        SetCurrentConfig(chosen);
        // An algorithm created during the build takes the current pair.
        const HevKrRefPtr<HevKrConfig> taken = GetCurrentConfig();
        versionSeenByAlgorithm = taken ? taken->GetFirst() : 1;
        SetCurrentConfig(saved);
    }
};

}  // namespace

TEST(TimerConfigTest, BuildInstallsTheStoredPairAndRestores) {
    const HevKrRefPtr<HevKrConfig> before = GetCurrentConfig();
    struct Case {
        std::uint32_t stored;
        bool editing;
        int version;
        std::uint32_t storedAfter;
    };
    const Case cases[] = {
        {131073u, false, 1, 131073u},  // (1, 2): supported, kept
        {65537u, false, 1, 65537u},
        {3u, false, 1, 65537u},        // (3, 3): unsupported, replaced by (1, 1)
        {131073u, true, 1, 65537u},    // editing always uses the current release's pair
    };
    for (const Case& c : cases) {
        BuildDouble build{c.stored, c.editing};
        build.Build();
        EXPECT_EQ(build.versionSeenByAlgorithm, c.version);
        EXPECT_EQ(build.storedKey, c.storedAfter);
        EXPECT_EQ(GetCurrentConfig(), before);
    }
}
