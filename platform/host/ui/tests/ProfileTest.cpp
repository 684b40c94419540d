// Application settings saved to and loaded from INI profiles: round trips,
// the file's own shape, and bad files, where every value not read keeps
// its value.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/document/rhinoSdkFileUtilities.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "testing/OrvaneTesting.h"

namespace {

namespace fs = std::filesystem;

// Sends application settings through INI text and back and compares what returns, on real files in
// a folder of its own and on text held in memory. Changed() supplies settings unlike the defaults
// and Summary() flattens settings into one string, so a whole set is compared at once. SaveProfile
// carries values through a context into its file and LoadProfile brings them back, while ReadText
// and WriteText work without a file. The context collects what went wrong in Problems(), which the
// failure tests read.
class Profile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart. Clearing the folder first
        // removes what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("zh_ui_profile_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "settings.ini").string();
    }
    void TearDown() override
    {
        // A test that stops early may leave the folder read-only, and its content could then not
        // be deleted. The rights therefore come back first.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    // Settings that differ from the defaults everywhere.
    static CRhinoAppSettings Changed()
    {
        CRhinoAppSettings s;
        CRhinoAppAppearanceSettings a;
        a.m_language_identifier = 1031;
        a.SetViewportTabsVisibleAtStart(false);
        s.SetAppearanceSettings(a);
        CRhinoAppGeneralSettings g;
        g.m_middle_mouse_mode = CRhinoAppGeneralSettings::run_macro;
        // Quotes and a backslash are characters that a quoted value has to escape, so the round
        // trip covers them too.
        g.m_middle_mouse_macro = u"ZorUndoRedoToggle \"quoted\" \\ end";
        s.SetGeneralSettings(g);
        // 0x200000 is 2097152 and 0x40 is 64; together they make the 2097216 expected in the saved
        // text.
        s.SetOsnapMode(0x200000 | 0x40, true);
        s.EnableOsnaps(true);
        s.EnableGridSnap(true);
        return s;
    }
    // A setting takes part in the comparisons only if it is listed here. For Changed() the string
    // begins with "1031 0", the language and the hidden tabs.
    static std::string Summary(const CRhinoAppSettings& s)
    {
        std::ostringstream o;
        o << s.AppearanceSettings().m_language_identifier << " " << s.AppearanceSettings().ViewportTabsVisibleAtStart()
          << " " << s.GeneralSettings().m_middle_mouse_mode << " " << s.GeneralSettings().m_middle_mouse_macro.ToUtf8()
          << " " << s.OsnapMode() << " " << s.ObjectSnap() << " " << s.GridSnap();
        return o.str();
    }
    std::string ReadAll() const
    {
        // Binary mode keeps line ends as they are stored, so equal strings mean equal bytes.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream o;
        o << in.rdbuf();
        return o.str();
    }
    void WriteAll(const std::string& text) const
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    fs::path dir;
    std::string file;
};

TEST_F(Profile, SaveAndLoadRoundTrip)
{
    const CRhinoAppSettings changed = Changed();
    {
        // The writing context ends with this scope. Loading goes through a new one, so the values
        // must come from the file and not from memory.
        CRhinoIniProfileContext ini;
        ini.SetIniFileName(zh::Utf8ToUtf16(file).c_str());
        ASSERT_TRUE(changed.SaveProfile(ini));
    }
    CRhinoAppSettings loaded;
    // If the defaults already equalled the saved settings, the comparison after loading would
    // prove nothing.
    ASSERT_NE(Summary(loaded), Summary(changed));
    CRhinoIniProfileContext ini;
    ini.SetIniFileName(zh::Utf8ToUtf16(file).c_str());
    EXPECT_TRUE(loaded.LoadProfile(ini));
    EXPECT_EQ(Summary(loaded), Summary(changed));
    EXPECT_TRUE(ini.Problems().empty());
    // Saving again gives the same bytes.
    const std::string first = ReadAll();
    ASSERT_TRUE(loaded.SaveProfile(ini));
    EXPECT_EQ(ReadAll(), first);
    EXPECT_NE(first.find("[ModelAids]\nOsnapMode=\"2097216\"\n"), std::string::npos) << first;
    // No temporary file is left behind.
    int files = 0;
    // The saved file alone gives 1; a leftover temporary file would make it 2.
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(Profile, HandWrittenFileWithCrLfBomAndBareValues)
{
    // Puts the three bytes of a UTF-8 mark before a comment line and mixes spaces around the
    // equals sign, bare and quoted values, and one key given twice.
    WriteAll("\xEF\xBB\xBF; written by hand\r\n[Appearance]\r\nLanguageIdentifier = 1031\r\n"
             "ViewportTabsVisibleAtStart=false\r\n[General]\r\nMiddleMouseMacro=  spaced out  \r\n"
             "[ModelAids]\r\nOsnapMode=64\r\nOsnapMode=\"512\"\r\n");
    CRhinoAppSettings s;
    CRhinoIniProfileContext ini;
    ini.SetIniFileName(zh::Utf8ToUtf16(file).c_str());
    EXPECT_TRUE(s.LoadProfile(ini));
    EXPECT_EQ(s.AppearanceSettings().m_language_identifier, 1031u);
    EXPECT_FALSE(s.AppearanceSettings().ViewportTabsVisibleAtStart());
    // Spaces around a bare value are dropped, those inside it stay.
    EXPECT_EQ(s.GeneralSettings().m_middle_mouse_macro.ToUtf8(), "spaced out");
    EXPECT_EQ(s.OsnapMode(), 512u);  // the later entry wins
}

TEST_F(Profile, BadValuesKeepTheirs)
{
    // The problem is a piece of text that at least one reported problem must contain, not the
    // whole message.
    struct Case {
        const char* text;
        const char* problem;
    };
    // Covers numbers with trailing text, out of range or negative, words that are no truth value,
    // damaged lines and invalid bytes. The twenty nines exceed even an unsigned 64-bit number, so
    // a reader that wrapped around would be caught.
    const Case cases[] = {
        {"[Appearance]\nLanguageIdentifier=10x33\n", "LanguageIdentifier"},
        {"[Appearance]\nLanguageIdentifier=1e999\n", "LanguageIdentifier"},
        {"[Appearance]\nLanguageIdentifier=NaN\n", "LanguageIdentifier"},
        {"[Appearance]\nLanguageIdentifier=99999999999999999999\n", "LanguageIdentifier"},
        {"[Appearance]\nLanguageIdentifier=\"1031\n", "open quote"},
        {"[Appearance]\nViewportTabsVisibleAtStart=maybe\n", "ViewportTabsVisibleAtStart"},
        {"[General]\nMiddleMouseMode=7\n", "MiddleMouseMode"},
        {"[ModelAids]\nOsnapMode=1||2\n", "OsnapMode"},
        {"[ModelAids]\nOsnapMode=-1\n", "OsnapMode"},
        {"[ModelAids\nGridSnap=1\n", "broken section"},
        {"GridSnap=1\n", "outside any section"},
        {"[ModelAids]\nGridSnap\n", "not an entry"},
        {"[ModelAids]\nGridSnap=\xFF\n", "invalid text"},
        {"\x01\x02garbage\xFE", "invalid text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteAll(c.text);
        // Starts from changed settings, because falling back to a default would otherwise go
        // unseen: a bad LanguageIdentifier must leave 1031, not bring back 1033.
        CRhinoAppSettings s = Changed();
        const std::string before = Summary(s);
        CRhinoIniProfileContext ini;
        ini.SetIniFileName(zh::Utf8ToUtf16(file).c_str());
        s.LoadProfile(ini);
        EXPECT_EQ(Summary(s), before);
        bool named = false;
        // Any one of the problems may match, whatever their number or order.
        for (const std::string& p : ini.Problems()) named |= p.find(c.problem) != std::string::npos;
        EXPECT_TRUE(named) << (ini.Problems().empty() ? std::string("no problem reported") : ini.Problems()[0]);
    }
}

TEST_F(Profile, TruncatedAtEveryOffset)
{
    const CRhinoAppSettings changed = Changed();
    {
        CRhinoIniProfileContext ini;
        ini.SetIniFileName(zh::Utf8ToUtf16(file).c_str());
        ASSERT_TRUE(changed.SaveProfile(ini));
    }
    const std::string whole = ReadAll();
    const CRhinoAppSettings defaults;
    // Runs from the empty text up to and including the whole one.
    for (size_t n = 0; n <= whole.size(); ++n) {
        SCOPED_TRACE(n);
        CRhinoIniProfileContext ini;
        // Parses from memory, so no file is written for each length.
        ini.ReadText(whole.substr(0, n));
        // New settings for each length, so a value read from a longer or shorter cut cannot carry
        // over.
        CRhinoAppSettings s;
        s.LoadProfile(ini);
        // Values are quoted, so a cut value has an open quote and is not
        // read: each setting is either untouched or the saved one.
        const bool tabs = s.AppearanceSettings().ViewportTabsVisibleAtStart();
        EXPECT_TRUE(tabs == defaults.AppearanceSettings().ViewportTabsVisibleAtStart() ||
                    tabs == changed.AppearanceSettings().ViewportTabsVisibleAtStart());
        const unsigned int language = s.AppearanceSettings().m_language_identifier;
        // A cut inside the number leaves for example "10 without its closing quote. It must be
        // dropped, not taken as language 10.
        EXPECT_TRUE(language == 1033u || language == 1031u) << language;
        EXPECT_TRUE(s.OsnapMode() == 0u || s.OsnapMode() == changed.OsnapMode());
        const std::string macro = s.GeneralSettings().m_middle_mouse_macro.ToUtf8();
        EXPECT_TRUE(macro.empty() || macro == changed.GeneralSettings().m_middle_mouse_macro.ToUtf8());
    }
}

TEST_F(Profile, ManyDuplicateKeysReadFast)
{
    std::string text = "[ModelAids]\n";
    // Searching all earlier entries for every new line would take about 5 billion comparisons
    // here, so lookup by key has to stay cheap.
    for (int i = 0; i < 100000; ++i) text += "OsnapMode=" + std::to_string(i) + "\n";
    CRhinoIniProfileContext ini;
    ini.ReadText(text);
    CRhinoAppSettings s;
    EXPECT_TRUE(s.LoadProfile(ini));
    EXPECT_EQ(s.OsnapMode(), 99999u);
    // The 100000 entries have become one, holding the last value, and the bare number is written
    // back in quotes.
    EXPECT_EQ(ini.WriteText(), "[ModelAids]\nOsnapMode=\"99999\"\n");
}

TEST_F(Profile, ReadOnlyFolderKeepsTheOldFile)
{
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    WriteAll("[Appearance]\nLanguageIdentifier=1031\n");
    const std::string old = ReadAll();
    // Without the write right no new file can be made in the folder, though the existing one could
    // still be written to. The save is expected to fail rather than overwrite it in place.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    CRhinoIniProfileContext ini;
    ini.SetIniFileName(zh::Utf8ToUtf16(file).c_str());
    EXPECT_FALSE(Changed().SaveProfile(ini));
    EXPECT_FALSE(ini.Problems().empty());
    // Given back before the checks, so that they and the clean-up work on an ordinary folder.
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(ReadAll(), old);
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(Profile, UnwritablePlacesAnswerFalseAndLeaveNoTrace)
{
    // A folder that cannot be made: its place is taken by a file.
    WriteAll("not a folder");
    CRhinoIniProfileContext blocked;
    // The path runs through settings.ini as if it were a folder, so the missing folder sub cannot
    // be made.
    blocked.SetIniFileName(zh::Utf8ToUtf16(file + "/sub/settings.ini").c_str());
    EXPECT_FALSE(Changed().SaveProfile(blocked));
    EXPECT_FALSE(blocked.Problems().empty());
    EXPECT_EQ(ReadAll(), "not a folder");
    // A target that cannot be replaced (a folder with content): it stays,
    // and the temporary file is removed.
    const fs::path folder = dir / "taken.ini";
    // The inner folder makes taken.ini non-empty, and a file cannot be renamed over a folder with
    // content.
    fs::create_directories(folder / "inside");
    CRhinoIniProfileContext taken;
    taken.SetIniFileName(zh::Utf8ToUtf16(folder.string()).c_str());
    EXPECT_FALSE(Changed().SaveProfile(taken));
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
    // Only settings.ini from the first half counts; taken.ini is a folder and is not a regular
    // file.
    EXPECT_EQ(files, 1);
}

TEST_F(Profile, DefaultFileSitsUnderTheProfileRoot)
{
    // Set before the context is asked for its name, since a context given no file name takes the
    // default under this root. The folder does not exist yet; the save has to create it.
    zh::SetProfileRoot((dir / "root").string());
    CRhinoIniProfileContext ini;
    EXPECT_EQ(ini.IniFileName(), (dir / "root" / "zorhost.ini").string());
    EXPECT_TRUE(Changed().SaveProfile(ini));
    EXPECT_TRUE(fs::exists(dir / "root" / "zorhost.ini"));
    // The root is not part of the fixture. Left in place, it would send later contexts to a folder
    // that TearDown deletes.
    zh::SetProfileRoot("");
}

TEST_F(Profile, NumbersIgnoreTheProcessLocale)
{
    // Some locales group digits and would turn 2097216 into 2.097.216, which could not be read
    // back as the same number.
    ORVANE_REQUIRE_COMMA_LOCALE(german);
    const CRhinoAppSettings changed = Changed();
    CRhinoIniProfileContext ini;
    ini.SetIniFileName(zh::Utf8ToUtf16(file).c_str());
    ASSERT_TRUE(changed.SaveProfile(ini));
    CRhinoAppSettings loaded;
    // A second context, so that the text is read from the file under the same locale.
    CRhinoIniProfileContext again;
    again.SetIniFileName(zh::Utf8ToUtf16(file).c_str());
    EXPECT_TRUE(loaded.LoadProfile(again));
    EXPECT_EQ(Summary(loaded), Summary(changed));
}

}  // namespace
