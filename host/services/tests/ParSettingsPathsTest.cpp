// Settings and options files from paths a user gives: what is no regular
// file or far larger than any settings file is refused before it is read,
// with a message naming the path; lines that hold no value are counted and
// named; a refused read changes no value.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrParSettingsImpl.h"
#include "model/features/HevKrParSettings.h"

namespace {

namespace fs = std::filesystem;

class ParSettingsPaths : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("zh_par_settings_paths_" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_list = HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(u"Paths", 5));
        m_radius = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Radius"), HevKrParKindDouble);
        m_radius->SetDisplayHint(6);
        m_radius->SetDouble(1.5);
        m_count = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Count"), HevKrParKindInt);
        m_count->SetDisplayHint(6);
        m_count->SetInt(3);
        ASSERT_TRUE(m_list->AddParameter(m_radius));
        ASSERT_TRUE(m_list->AddParameter(m_count));
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // Each case a path of its own: the reader caches by path.
    fs::path File(const std::string& name, const std::string& bytes) {
        const fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    // A file of exactly `size` bytes: one value, then filler lines of
    // values nobody has.
    fs::path Sized(const std::string& name, std::size_t size) {
        std::string bytes = "Radius=\"7.250000\"\r\n";
        const std::string line = "Unknown=\"0\"\r\n";
        while (bytes.size() + line.size() <= size) bytes += line;
        bytes += std::string(size - bytes.size(), ' ');
        EXPECT_EQ(bytes.size(), size);
        return File(name, bytes);
    }
    fs::path m_dir;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrParUIValue> m_radius;
    HevKrRefPtr<HevKrParUIValue> m_count;
};

struct PathCase {
    const char* what;
    fs::path path;
    bool read;
    const char* reason;
};

TEST_F(ParSettingsPaths, EachPathIsReadOrRefusedAtOnceWithItsReason) {
    constexpr std::uint64_t kBound = HevKrParSettingsImpl::kMaxFileBytes;
    fs::create_directories(m_dir / "folder.orvane");
    ASSERT_EQ(::mkfifo((m_dir / "pipe.orvane").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", m_dir / "zero.orvane");
    const std::vector<PathCase> cases = {
        {"a regular file", File("plain.orvane", "Radius=\"7.250000\"\r\n"), true, ""},
        {"just below the bound", Sized("below.orvane", kBound - 1), true, ""},
        {"just above the bound", Sized("above.orvane", kBound + 1), false,
         "larger than the largest settings file read (1 MiB)"},
        {"a valid line, then one of 10 MB",
         File("long.orvane", "Radius=\"7.250000\"\r\nName=\"" + std::string(10'000'000, 'n') + "\"\r\n"), false,
         "larger than the largest settings file read"},
        {"a folder", m_dir / "folder.orvane", false, "a folder, not a file"},
        {"a pipe nobody writes", m_dir / "pipe.orvane", false, "not a regular file"},
        {"/dev/zero", "/dev/zero", false, "not a regular file"},
        {"a link to /dev/zero", m_dir / "zero.orvane", false, "not a regular file"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_radius->SetDouble(1.5);
        m_count->SetInt(3);
        const auto start = std::chrono::steady_clock::now();
        HevKrParSettingsImpl settings(m_list);
        settings.SetPath(c.path);
        const bool found = settings.ReadFlagged();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
        EXPECT_EQ(found, c.read);
        const HevKrParSettings::ReadReport& report = settings.LastRead();
        if (c.read) {
            EXPECT_TRUE(report.refused.empty()) << report.refused;
            EXPECT_DOUBLE_EQ(m_radius->GetDouble(), 7.25);
        } else {
            EXPECT_NE(report.refused.find(c.path.string()), std::string::npos) << report.refused;
            EXPECT_NE(report.refused.find(c.reason), std::string::npos) << report.refused;
            ASSERT_FALSE(settings.GetProblems().empty());
            EXPECT_NE(settings.GetProblems().back().find(c.reason), std::string::npos);
            // Nothing of the list changed.
            EXPECT_DOUBLE_EQ(m_radius->GetDouble(), 1.5);
            EXPECT_EQ(m_count->GetInt(), 3);
        }
        // The whole read, through the other operation, answers the same.
        HevKrParSettingsImpl again(m_list);
        again.SetPath(c.path);
        EXPECT_EQ(again.ReadAll(), c.read);
    }
}

TEST_F(ParSettingsPaths, LinesThatHoldNoValueAreCountedAndNamed) {
    const fs::path path = File("junk.orvane",
                               "Radius=\"7.250000\"\r\n"
                               "this is no option\r\n"
                               "\r\n"
                               "   \r\n"
                               "Count=\"9\"\r\n"
                               "junk\r\njunk\r\njunk\r\njunk\r\njunk\r\n");
    for (int pass = 0; pass < 2; ++pass) {
        // The second read comes from the cache and says the same.
        SCOPED_TRACE(pass);
        HevKrParSettingsImpl settings(m_list);
        settings.SetPath(path);
        EXPECT_TRUE(settings.ReadFlagged());
        const HevKrParSettings::ReadReport& report = settings.LastRead();
        EXPECT_TRUE(report.refused.empty());
        // Empty and blank lines are no junk; lines 2 and 6 to 10 are.
        EXPECT_EQ(report.skippedLines, 6u);
        EXPECT_EQ(report.skippedWhere, "2, 6, 7, 8, 9, ...");
        ASSERT_EQ(settings.GetProblems().size(), 1u);
        EXPECT_NE(settings.GetProblems()[0].find("junk.orvane: 6 lines hold no value (line 2, 6, 7, 8, 9, ...)"),
                  std::string::npos)
            << settings.GetProblems()[0];
        EXPECT_DOUBLE_EQ(m_radius->GetDouble(), 7.25);
        EXPECT_EQ(m_count->GetInt(), 9);
    }
    // A file written back holds values only: nothing is skipped any more.
    HevKrParSettingsImpl writer(m_list);
    writer.SetPath(path);
    ASSERT_TRUE(writer.WriteFlagged());
    HevKrParSettingsImpl reader(m_list);
    reader.SetPath(path);
    EXPECT_TRUE(reader.ReadFlagged());
    EXPECT_EQ(reader.LastRead().skippedLines, 0u);
    EXPECT_TRUE(reader.GetProblems().empty());
}

TEST_F(ParSettingsPaths, AFileThatBecomesAPipeIsRefusedAndTheValuesKept) {
    // Read once as a file, then the path is a pipe: the cached table must not
    // answer for it, and nothing waits.
    const fs::path path = File("swapped.orvane", "Radius=\"7.250000\"\r\n");
    {
        HevKrParSettingsImpl settings(m_list);
        settings.SetPath(path);
        ASSERT_TRUE(settings.ReadFlagged());
    }
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    m_radius->SetDouble(1.5);
    HevKrParSettingsImpl settings(m_list);
    settings.SetPath(path);
    EXPECT_FALSE(settings.ReadFlagged());
    EXPECT_NE(settings.LastRead().refused.find("not a regular file"), std::string::npos);
    EXPECT_DOUBLE_EQ(m_radius->GetDouble(), 1.5);
}

TEST_F(ParSettingsPaths, AHostileNameIsWrittenOutInEveryProblem) {
    const std::string name = "esc\x1b]0;T\x07\nx\xff.orvane";
    // A refused value with a control character in its text, and a junk line.
    const fs::path path = File(name, "Radius=\"big\x1b[2J\"\r\njunk\r\n");
    fs::create_directories(m_dir / (name + ".folder"));
    HevKrParSettingsImpl settings(m_list);
    settings.SetPath(path);
    EXPECT_TRUE(settings.ReadFlagged());
    settings.SetPath(m_dir / (name + ".folder"));
    EXPECT_FALSE(settings.ReadFlagged());
    const std::string shown = "esc\\x1B]0;T\\x07\\x0Ax\\xFF.orvane";
    ASSERT_EQ(settings.GetProblems().size(), 3u);
    for (const std::string& problem : settings.GetProblems()) {
        EXPECT_NE(problem.find(shown), std::string::npos) << problem;
        for (const char c : problem) {
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << problem;
        }
    }
    EXPECT_NE(settings.GetProblems()[1].find("Radius=\"big\\x1B[2J\""), std::string::npos) << settings.GetProblems()[1];
    EXPECT_DOUBLE_EQ(m_radius->GetDouble(), 1.5);
}

}  // namespace

