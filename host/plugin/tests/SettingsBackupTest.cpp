// The backup of the host settings: the file byte for byte, values that
// would break the file, the restore at the first idle, and files that are
// no backup.
#include <iostream>
#include <sstream>
#include <chrono>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorSettingsBackup.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"

namespace fs = std::filesystem;

namespace {

// UTF-16 little-endian bytes of ASCII text, written out by hand.
std::string Le(const std::string& ascii) {
    // Appends a zero high byte to each character, so "A=" becomes 41 00 3D 00. This holds for
    // ASCII only. The byte order mark is not added here; the tests put "\xFF\xFE" in front
    // themselves.
    std::string out;
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// Binary mode keeps the bytes untranslated. A file that cannot be opened comes back as an empty
// string, not as an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The length is passed on its own because UTF-16 text of ASCII letters is full of zero bytes,
    // where a C string would end.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The host settings are shared by the tests of one process, so the fixture puts the general
// settings back after each test and gives each its own folder. The appearance settings are not
// covered: a test that changes them has to restore them itself.
class SettingsBackup : public ::testing::Test {
protected:
    void SetUp() override {
        SetPlugInUuid(kZorPlugInGuid);
        // Process id and test name together keep test processes running side by side out of each
        // other's folder. The id can come round again, so an old folder of that name is removed
        // first.
        m_dir = fs::temp_directory_path() / ("zor_backup_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_saved = RhinoApp().AppSettings().GeneralSettings();
    }
    void TearDown() override {
        RhinoApp().AppSettings().SetGeneralSettings(m_saved);
        // With an error code remove_all does not throw, so a failed cleanup does not fail the
        // test.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::u16string Wide(const fs::path& p) const { return zh::Utf8ToUtf16(p.string()); }
    // Works on a copy of all general settings and changes one field, so the others go back as they
    // were.
    static void SetMacro(const char16_t* macro) {
        CRhinoAppGeneralSettings general = RhinoApp().AppSettings().GeneralSettings();
        general.m_middle_mouse_macro = macro;
        RhinoApp().AppSettings().SetGeneralSettings(general);
    }
    // The text is copied into the returned string before the statement ends, so it stays valid
    // even if GeneralSettings() returns a temporary.
    static std::u16string Macro() { return RhinoApp().AppSettings().GeneralSettings().m_middle_mouse_macro.Str(); }

    fs::path m_dir;
    CRhinoAppGeneralSettings m_saved;
};

// Keys and sections stand in the order of their first appearance: the second value of A replaces
// "1" in place, ahead of B, and does not reopen [General] after [View].
TEST_F(SettingsBackup, FileIsByteExactAndKeepsTheLastValueOfAKey) {
    BackupWriter writer;
    writer.SaveProfileString(u"General", u"A", u"1");
    writer.SaveProfileString(u"General", u"B", u"");
    writer.SaveProfileString(u"View", u"C", "x y");
    writer.SaveProfileString(u"General", u"A", u"2");
    // Missing pieces store nothing.
    writer.SaveProfileString(u"View", nullptr, u"z");
    const fs::path file = m_dir / "b.ini";
    ASSERT_TRUE(WriteBackupFile(writer, Wide(file)));
    // The mark stays outside Le, which would widen its two bytes to four. The text begins with a
    // line break and ends without one, and the empty value of B still gets its line.
    EXPECT_EQ(ReadAll(file), "\xFF\xFE" + Le("\n[General]\nA=2\nB=\n[View]\nC=x y"));

    // With nothing stored the file is the two bytes of the mark. It goes to the same path, so this
    // also shows that the longer earlier content is replaced, not overwritten in part.
    BackupWriter empty;
    ASSERT_TRUE(WriteBackupFile(empty, Wide(file)));
    EXPECT_EQ(ReadAll(file), "\xFF\xFE");
    ON_wString unused;
    EXPECT_FALSE(empty.LoadProfileString(u"General", u"A", unused));
}

TEST_F(SettingsBackup, ValuesThatWouldBreakTheFileComeBackAsTheyWere) {
    // Each value would be misread if written raw: a line break ends the entry, brackets look like
    // a section, and quotes, backslashes and outer spaces could be taken or trimmed by a reader.
    // "plain" is the control.
    const std::u16string values[] = {u"line one\nline two", u"[Section]", u"say \"hi\"", u"C:\\path\\x",
                                     u"  padded  ",         u"\r",         u"plain"};
    BackupWriter writer;
    int i = 0;
    for (const std::u16string& value : values) {
        // The names run from v0 to v6. The single digit is made by adding to '0', so the scheme
        // holds for at most ten values.
        writer.SaveProfileString(u"Tricky", (u"v" + std::u16string(1, char16_t(u'0' + i++))).c_str(),
                                 value.c_str());
    }
    // An ordinary entry behind the tricky ones: if one of them spilled over its line, this one
    // would be lost or changed.
    writer.SaveProfileString(u"Tricky", u"after", u"last");
    // Names that cannot stand in the file are left out and reported.
    writer.SaveProfileString(u"Bad]Section", u"x", u"1");
    writer.SaveProfileString(u"Tricky", u"a=b", u"1");
    writer.SaveProfileString(u"Tricky", u"new\nline", u"1");
    // One problem for each refused name: the bracket in the section, the equals sign in a key and
    // the line break in a key.
    EXPECT_EQ(writer.Problems().size(), 3u);
    const fs::path file = m_dir / "b.ini";
    ASSERT_TRUE(WriteBackupFile(writer, Wide(file)));

    // Read back with the host's own ini reader and not with BackupWriter, so the quoting has to be
    // one that the host understands.
    CRhinoIniProfileContext reader;
    reader.SetIniFileName(Wide(file).c_str());
    i = 0;
    for (const std::u16string& value : values) {
        ON_wString read;
        const std::u16string name = u"v" + std::u16string(1, char16_t(u'0' + i++));
        // The counter has already moved on when the message is built, so a failure at v0 is
        // reported with 1.
        ASSERT_TRUE(reader.LoadProfileString(u"Tricky", name.c_str(), read)) << i;
        EXPECT_EQ(read.Str(), value) << i;
    }
    ON_wString last;
    ASSERT_TRUE(reader.LoadProfileString(u"Tricky", u"after", last));
    EXPECT_EQ(last.Str(), u"last");
    EXPECT_TRUE(reader.Problems().empty());
    ON_wString none;
    EXPECT_FALSE(reader.LoadProfileString(u"Bad]Section", u"x", none));
}

TEST_F(SettingsBackup, AMissingFolderIsMadeAndAnOldFileSurvivesAFailedWrite) {
    // Only m_dir exists at this point; the folder ZorSettings has to be made by the write itself.
    const fs::path file = m_dir / "ZorSettings" / "rhinoSettingsBackup.ini";
    SetMacro(u"!_Zoom");
    ASSERT_TRUE(WriteSettingsBackup(Wide(file)));
    EXPECT_TRUE(fs::is_regular_file(file));
    const std::string before = ReadAll(file);
    EXPECT_EQ(before.substr(0, 2), "\xFF\xFE");
    // A target that cannot be replaced (a folder in its place): refused,
    // reported, and nothing half-written.
    const fs::path blocked = m_dir / "blocked.ini";
    // The inner folder keeps the target from being empty, so it cannot be cleared away like an
    // empty folder to make room.
    fs::create_directories(blocked / "inside");
    EXPECT_FALSE(WriteSettingsBackup(Wide(blocked)));
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_FALSE(fs::exists(m_dir / "blocked.ini.tmp"));
    EXPECT_EQ(ReadAll(file), before);
}

TEST_F(SettingsBackup, RestoredAtTheFirstIdleAndKeptUntilARunEnds) {
    ::setenv("APPDATA", m_dir.string().c_str(), 1);
    // Comes after APPDATA is set, since the path checked below has to lie in this test's folder.
    ASSERT_TRUE(ZorSetUpSettingsBackup());
    const fs::path file = m_dir / "ZorSettings" / "rhinoSettingsBackup.ini";
    EXPECT_EQ(BackupFilePath(), Wide(file));
    SetMacro(u"first\nsecond [x]");
    ASSERT_TRUE(WriteSettingsBackup(BackupFilePath()));
    // Without this change the macro would already hold the expected text, and the idle check would
    // pass with no restore at all.
    SetMacro(u"changed in the workbench");
    zh::App::RunIdle();
    EXPECT_EQ(Macro(), u"first\nsecond [x]");
    EXPECT_TRUE(fs::exists(file));
    // Once per start: a later idle does not restore again.
    SetMacro(u"changed after the start");
    zh::App::RunIdle();
    EXPECT_EQ(Macro(), u"changed after the start");
    // A run that ends normally removes the file; removing again is no error.
    EXPECT_TRUE(RemoveSettingsBackup());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(RemoveSettingsBackup());
    // With no file the settings stay as they are.
    EXPECT_FALSE(RestoreSettingsBackup(BackupFilePath()));
    EXPECT_EQ(Macro(), u"changed after the start");
}

TEST_F(SettingsBackup, ARefusedRemovalIsReportedNotThrown) {
    const fs::path file = m_dir / "ZorSettings" / "rhinoSettingsBackup.ini";
    // A folder with content stands where the file should be, so a plain removal fails.
    fs::create_directories(file / "not empty");
    // BackupFilePath() hands out the stored path itself, which outlives the test, so the old value
    // is kept and put back at the end.
    const std::u16string before = BackupFilePath();
    BackupFilePath() = Wide(file);
    // Starts as true so that the check below fails if the call throws before it assigns.
    bool removed = true;
    EXPECT_NO_THROW(removed = RemoveSettingsBackup());
    EXPECT_FALSE(removed);
    EXPECT_TRUE(fs::exists(file));
    BackupFilePath() = before;
}

TEST_F(SettingsBackup, FilesThatAreNoBackupAreRefusedAndChangeNothing) {
    // The same kind of content in sound form, applied at the end from the same path: the refusals
    // before it are then due to the bytes and not to the file name.
    const std::string good = "\xFF\xFE" + Le("\n[General]\nMiddleMouseMacro=from the file");
    struct Row {
        const char* name;
        std::string bytes;
    };
    std::string surrogate = "\xFF\xFE" + Le("\n[General]\nMiddleMouseMacro=");
    // The explicit length of 2 is needed because the first byte is zero. Little-endian, the pair
    // reads as D800.
    surrogate += std::string("\x00\xD8", 2);  // a high surrogate with nothing after it
    const Row rows[] = {
        {"no mark", Le("\n[General]\nMiddleMouseMacro=x")},
        {"UTF-8 text", "[General]\nMiddleMouseMacro=x"},
        {"odd size", good + "x"},
        {"lone surrogate", surrogate},
        {"line without =", "\xFF\xFE" + Le("\n[General]\nMiddleMouseMacro")},
        {"entry before any section", "\xFF\xFE" + Le("\nMiddleMouseMacro=x")},
        {"truncated section", "\xFF\xFE" + Le("\n[Gene")},
    };
    const fs::path file = m_dir / "bad.ini";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetMacro(u"kept");
        WriteAll(file, row.bytes);
        EXPECT_FALSE(RestoreSettingsBackup(Wide(file)));
        EXPECT_EQ(Macro(), u"kept");
    }
    // 100 MB (sparse): refused before it is read.
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write("\xFF\xFE", 2);
    }
    // Done after the inner block has closed the stream, so the mark is on disk before the file
    // grows. As the mark is right, it cannot be the cause of the refusal.
    fs::resize_file(file, 100u * 1024u * 1024u);
    SetMacro(u"kept");
    EXPECT_FALSE(RestoreSettingsBackup(Wide(file)));
    EXPECT_EQ(Macro(), u"kept");
    // The sound file is applied.
    WriteAll(file, good);
    EXPECT_TRUE(RestoreSettingsBackup(Wide(file)));
    EXPECT_EQ(Macro(), u"from the file");
}

// Paths that are no backup file: refused at once with the reason on the
// error output, naming the path; a file just below the bound is read (and
// refused for what it holds), nothing is changed either way.
TEST_F(SettingsBackup, APathThatIsNoFileIsRefusedAtOnceWithItsReason) {
    constexpr std::uintmax_t kBound = 16u * 1024u * 1024u;
    fs::create_directories(m_dir / "folder.ini");
    // Opening a pipe for reading normally waits for a writer, so the kind of file has to be found
    // out before it is opened.
    ASSERT_EQ(::mkfifo((m_dir / "pipe.ini").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", m_dir / "zero.ini");
    // The temporary stream closes at the end of its statement, before the resize. The sizes used
    // are 16777217 and 16777215 bytes, one on each side of the bound.
    const auto sparse = [&](const char* name, std::uintmax_t size) {
        const fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary) << "\xFF\xFE";
        fs::resize_file(p, size);
        return p;
    };
    struct Row {
        const char* what;
        fs::path path;
        const char* said;
    };
    const Row rows[] = {
        {"a pipe nobody writes", m_dir / "pipe.ini", "not a regular file"},
        {"a folder", m_dir / "folder.ini", "a folder, not a file"},
        {"a link to /dev/zero", m_dir / "zero.ini", "not a regular file"},
        {"/dev/zero", "/dev/zero", "not a regular file"},
        {"just above the bound", sparse("above.ini", kBound + 1), "larger than the largest settings backup read (16 MiB)"},
        // Read, and refused for what it holds.
        {"just below the bound", sparse("below.ini", kBound - 1), "Backup of rhino config not restored"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetMacro(u"kept");
        std::ostringstream err;
        // The error output is caught only around the call and given back before the checks, so
        // that err is no longer in use by std::cerr when it goes out of scope.
        std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
        const auto start = std::chrono::steady_clock::now();
        const bool restored = RestoreSettingsBackup(Wide(row.path));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cerr.rdbuf(old);
        EXPECT_FALSE(restored);
        EXPECT_LT(seconds, 5.0);
        EXPECT_EQ(Macro(), u"kept");
        EXPECT_NE(err.str().find(row.said), std::string::npos) << err.str();
        // For the link this is the path that was passed in, zero.ini, and not the device it points
        // to.
        EXPECT_NE(err.str().find(row.path.string()), std::string::npos) << err.str();
    }
}

// The host's settings as the backup would hold them.
std::string SettingsNow() {
    // Uses the writer in memory, without a file, so that two states of the settings can be
    // compared as plain strings.
    BackupWriter writer;
    RhinoApp().AppSettings().SaveProfile(writer);
    return writer.FileBytes();
}

// A backup holding a value the host refuses changes none of the others.
TEST_F(SettingsBackup, ARefusedValueAppliesNoneOfTheOthers) {
    const CRhinoAppAppearanceSettings appearance = RhinoApp().AppSettings().AppearanceSettings();
    SetMacro(u"kept");
    const std::string before = SettingsNow();
    const fs::path file = m_dir / "refused.ini";
    // The refused value stands behind a good one, in front of one, and in a later section than
    // one. Applying entries while reading would let a good value through in the first and third
    // row.
    const char* rows[] = {
        "\n[General]\nMiddleMouseMacro=from the file\nMiddleMouseMode=7",
        "\n[General]\nMiddleMouseMode=7\nMiddleMouseMacro=from the file",
        "\n[Appearance]\nLanguageIdentifier=1031\n[ModelAids]\nGridSnap=perhaps",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        WriteAll(file, "\xFF\xFE" + Le(row));
        EXPECT_FALSE(RestoreSettingsBackup(Wide(file)));
        EXPECT_EQ(SettingsNow(), before);
        EXPECT_EQ(Macro(), u"kept");
    }
    RhinoApp().AppSettings().SetAppearanceSettings(appearance);
}

// A backup the host wrote, cut at any point, restores nothing; whole, it
// restores every setting.
TEST_F(SettingsBackup, ABackupCutAnywhereRestoresNothing) {
    const CRhinoAppAppearanceSettings appearance = RhinoApp().AppSettings().AppearanceSettings();
    CRhinoAppAppearanceSettings language = appearance;
    language.m_language_identifier = 1033;
    RhinoApp().AppSettings().SetAppearanceSettings(language);
    SetMacro(u"first \"line\"\nsecond");
    const fs::path file = m_dir / "whole.ini";
    ASSERT_TRUE(WriteSettingsBackup(Wide(file)));
    const std::string whole = ReadAll(file);
    const std::string saved = SettingsNow();
    // What the workbench changed.
    language.m_language_identifier = 1031;
    RhinoApp().AppSettings().SetAppearanceSettings(language);
    SetMacro(u"workbench");
    const std::string changed = SettingsNow();
    // If both states were equal, the loop below would prove nothing.
    ASSERT_NE(changed, saved);
    const fs::path cut = m_dir / "cut.ini";
    // Steps of two keep each cut on a whole UTF-16 unit, so the odd size is not what gets it
    // refused. The first cut is the mark alone.
    for (std::size_t n = 2; n < whole.size(); n += 2) {
        SCOPED_TRACE(n);
        WriteAll(cut, whole.substr(0, n));
        EXPECT_FALSE(RestoreSettingsBackup(Wide(cut)));
        // Stops at the first difference, because later cuts would be compared with settings that
        // are already altered.
        ASSERT_EQ(SettingsNow(), changed);
    }
    EXPECT_TRUE(RestoreSettingsBackup(Wide(file)));
    EXPECT_EQ(SettingsNow(), saved);
    EXPECT_EQ(RhinoApp().AppSettings().AppearanceSettings().m_language_identifier, 1033u);
    RhinoApp().AppSettings().SetAppearanceSettings(appearance);
}

}  // namespace
