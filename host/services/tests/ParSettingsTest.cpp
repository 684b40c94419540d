// Parameter settings files: the bytes of the format, reading back, the
// reader's rules as far as settings rely on them, values refused and kept,
// writes that fail without harm, and the locale.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrParSettingsImpl.h"
#include "model/features/HevKrParSettings.h"
#include "testing/OrvaneTesting.h"

namespace {

namespace fs = std::filesystem;

// Makes a parameter whose display hint decides what the settings code does with it. With the
// default of 2 the value is written by WriteAll() and read by ReadAll();
// ReaderRulesAndWhatIsStored passes 1 to keep a value out of both.
HevKrRefPtr<HevKrParUIValue> Stored(const char16_t* name, int kind, int flags = 2) {
    auto v = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind);
    v->SetDisplayHint(flags);
    return v;
}

// All tests of one process use the same folder name, and each test starts with the folder empty
// because TearDown() removes it. Tests that count the files in dir depend on that.
class ParSettings : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("zh_par_settings_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // remove_all needs write and search rights on the folder itself, so the owner's rights are
        // added first; the add option leaves the other permission bits as they are.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    // Every test file has a path of its own: the reader caches by path.
    fs::path Fresh(const std::string& stem) {
        // The counter is static because the folder name comes back in the next test: a counter per
        // fixture would hand out "group-1.settings" again, and the cache could answer with an
        // earlier test's values.
        static int counter = 0;
        return dir / (stem + "-" + std::to_string(++counter) + ".settings");
    }
    // Binary mode keeps "\r\n" and "\n" exactly as given. The stream closes on return, so the
    // bytes are in the file before the caller goes on. The parent folder has to exist already.
    static void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // A missing file and an empty one both give an empty string, so a comparison with non-empty
    // text fails in either case.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream o;
        o << in.rdbuf();
        return o.str();
    }
    // A group holding a double, an int vector and a string vector to store.
    struct Group {
        // The list's name also names its default file: "Group" gives Group.settings, which
        // DefaultPathAndTheInstalledSettings expects.
        HevKrRefPtr<HevKrParList> list = HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(u"Group", 5));
        HevKrRefPtr<HevKrParUIValue> radius = Stored(u"Radius", HevKrParKindDouble);
        HevKrRefPtr<HevKrParUIValue> counts = Stored(u"Counts", HevKrParKindInts);
        HevKrRefPtr<HevKrParUIValue> names = Stored(u"Names", HevKrParKindStdStrings);
        // The parameters are added in the order of the lines in HandWritten(), and the byte
        // comparisons rely on that order. EXPECT is used because the ASSERT macros return from the
        // function and cannot stand in a constructor.
        Group() {
            EXPECT_TRUE(list->AddParameter(radius));
            EXPECT_TRUE(list->AddParameter(counts));
            EXPECT_TRUE(list->AddParameter(names));
        }
    };
    // The exact bytes for radius 5.25, counts {3, -1, 7} and names {a, b"c}. A double has six
    // decimals, each int is followed by its own "|", and each string has its own quotes inside the
    // outer pair, with ";" between strings and a backslash before an inner quote. Lines end in
    // "\r\n". Changing this text also moves the offset used in
    // AFileHoldingTheBytesAlreadyIsNotReplaced.
    static std::string HandWritten() {
        return "Radius=\"5.250000\"\r\nCounts=\"3|-1|7|\"\r\nNames=\"\"a\";\"b\\\"c\"\"\r\n";
    }
    fs::path dir;
};

TEST_F(ParSettings, WriterGivesTheHandWrittenBytesAndReadsThemBack) {
    Group g;
    g.radius->SetDouble(5.25);
    g.counts->SetInts(std::vector<std::int32_t>{3, -1, 7});
    g.names->SetStdStrings(std::vector<std::string>{"a", "b\"c"});
    HevKrParSettingsImpl settings(g.list);
    const fs::path path = Fresh("group");
    settings.SetPath(path);
    ASSERT_TRUE(settings.WriteAll());
    EXPECT_EQ(Read(path), HandWritten());

    // The hand-made bytes go to a second path, since a read of the first could be answered from
    // the values just written and would then not test the parser.
    const fs::path byHand = Fresh("hand");
    Write(byHand, HandWritten());
    Group back;
    HevKrParSettingsImpl reader(back.list);
    reader.SetPath(byHand);
    EXPECT_TRUE(reader.ReadAll());
    EXPECT_EQ(back.radius->GetDouble(), 5.25);
    EXPECT_EQ(back.counts->GetInts(), (std::vector<std::int32_t>{3, -1, 7}));
    EXPECT_EQ(back.names->GetStdStrings(), (std::vector<std::string>{"a", "b\"c"}));
    EXPECT_TRUE(reader.GetProblems().empty());
}

// Number functions that follow the locale would write 5,250000 here, and on reading would stop at
// the dot of 0.5 and give 0. Both directions are therefore tested under the locale.
TEST_F(ParSettings, SameBytesUnderACommaLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(german);
    Group g;
    g.radius->SetDouble(5.25);
    g.counts->SetInts(std::vector<std::int32_t>{3, -1, 7});
    g.names->SetStdStrings(std::vector<std::string>{"a", "b\"c"});
    HevKrParSettingsImpl settings(g.list);
    const fs::path path = Fresh("german");
    settings.SetPath(path);
    ASSERT_TRUE(settings.WriteAll());
    EXPECT_EQ(Read(path), HandWritten());
    Group back;
    HevKrParSettingsImpl reader(back.list);
    reader.SetPath(Fresh("german-read"));
    // The file holds one of the group's three values, and ReadAll() still succeeds.
    Write(reader.GetPath(), "Radius=\"0.5\"\r\n");
    EXPECT_TRUE(reader.ReadAll());
    EXPECT_EQ(back.radius->GetDouble(), 0.5);
}

TEST_F(ParSettings, TextsByCategory) {
    struct Case {
        int kind;
        const char* text;
        bool accepted;
    };
    // Edges of the table: 99999999999 is above the 32-bit limit of 2147483647, and 1e999 is beyond
    // a double. In int vectors the last "|" may be left out and an empty text is an empty vector,
    // but an empty element, as in "1||2" or "|", refuses the whole text. A string vector is
    // refused when a quote stays open, while characters outside the quotes are skipped.
    const Case cases[] = {
        {HevKrParKindBool, "0", true},        {HevKrParKindBool, "false", true},
        {HevKrParKindBool, "TRUE", true},     {HevKrParKindBool, "", false},
        {HevKrParKindBool, "yes", false},     {HevKrParKindInt, "-12", true},
        {HevKrParKindInt, "12abc", false},    {HevKrParKindInt, "abc", false},
        {HevKrParKindInt, "99999999999", false}, {HevKrParKindDouble, "1e999", false},
        {HevKrParKindDouble, "NaN", false},   {HevKrParKindDouble, "1,5", false},
        {HevKrParKindDouble, "0.123457", true}, {HevKrParKindInts, "1|2", true},
        {HevKrParKindInts, "7|", true},       {HevKrParKindInts, "", true},
        {HevKrParKindInts, "1||2", false},    {HevKrParKindInts, "|", false},
        {HevKrParKindDoubles, "0.5|x|", false}, {HevKrParKindStdStrings, "\"a\";\"open", false},
        {HevKrParKindStdStrings, "junk\"a\\\\\"x\"b\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case gets a new value, so no result depends on the text parsed before it.
        auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"V"), c.kind);
        std::string why;
        EXPECT_EQ(HevKrParSettingsImpl::ParseValue(*value, c.text, why), c.accepted) << why;
    }
    auto flag = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"V"), HevKrParKindBool);
    std::string why;
    // Starts as true so that reading "false" has a visible effect.
    flag->SetBool(true);
    ASSERT_TRUE(HevKrParSettingsImpl::ParseValue(*flag, "false", why));
    EXPECT_FALSE(flag->GetBool());
    ASSERT_FALSE(HevKrParSettingsImpl::ParseValue(*flag, "", why));
    EXPECT_FALSE(flag->GetBool());

    auto ints = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"V"), HevKrParKindInts);
    ASSERT_TRUE(HevKrParSettingsImpl::ParseValue(*ints, "1|2", why));
    EXPECT_EQ(ints->GetInts(), (std::vector<std::int32_t>{1, 2}));
    ASSERT_TRUE(HevKrParSettingsImpl::ParseValue(*ints, "7|", why));
    EXPECT_EQ(ints->GetInts(), (std::vector<std::int32_t>{7}));
    // The text goes wrong after a good first element, yet {7} stays instead of becoming {1}: a
    // vector is replaced as a whole or not at all.
    ASSERT_FALSE(HevKrParSettingsImpl::ParseValue(*ints, "1||2", why));
    EXPECT_EQ(ints->GetInts(), (std::vector<std::int32_t>{7}));

    auto strings = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"V"), HevKrParKindStdStrings);
    ASSERT_TRUE(HevKrParSettingsImpl::ParseValue(*strings, "junk\"a\\\\\"x\"b\"", why));
    EXPECT_EQ(strings->GetStdStrings(), (std::vector<std::string>{"a\\", "b"}));
}

TEST_F(ParSettings, DoublesKeepTheirPrecisionAndOldTextsStayReadable) {
    // Six decimals would turn 0.1234567891 into 0.123457 and 1e-7 into 0.000000, so the formatter
    // has to use more digits where they are needed. 5.25 still becomes 5.250000, as HandWritten()
    // shows. The comparison below counts 0.0 and -0.0 as equal.
    for (double v : {0.1234567891, 1e-7, -3e-9, 5.25, 1e300, 0.0, -0.0}) {
        SCOPED_TRACE(v);
        auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"V"), HevKrParKindDouble);
        value->SetDouble(v);
        std::string text;
        ASSERT_TRUE(HevKrParSettingsImpl::FormatValue(*value, text));
        auto back = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"V"), HevKrParKindDouble);
        std::string why;
        ASSERT_TRUE(HevKrParSettingsImpl::ParseValue(*back, text, why));
        EXPECT_EQ(back->GetDouble(), v) << text;
    }
    auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"V"), HevKrParKindDouble);
    std::string why;
    // A text with six decimals has to give the double nearest to it, the same one the compiler
    // makes of the literal 0.123457.
    ASSERT_TRUE(HevKrParSettingsImpl::ParseValue(*value, "0.123457", why));
    EXPECT_EQ(value->GetDouble(), 0.123457);
}

TEST_F(ParSettings, ReaderRulesAndWhatIsStored) {
    auto list = HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(u"Rules", 5));
    auto radius = Stored(u"Radius", HevKrParKindDouble);
    auto note = Stored(u"Note", HevKrParKindWString);
    auto quoted = Stored(u"Quoted", HevKrParKindWString);
    auto multi = Stored(u"Multi", HevKrParKindWString);
    auto hidden = Stored(u"Hidden", HevKrParKindInt, 1);
    // A HevKrParValue instead of a HevKrParUIValue, with no display hint set: it takes values from
    // the file but is left out when the list is written.
    auto plain = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Plain"), HevKrParKindInt);
    // Differs from the 9 in the file, so a read that ignored the storage flag would show.
    hidden->SetInt(5);
    // The vector's type is spelled out because the pointers have different types; a bare braced
    // list could not deduce a common one.
    for (const HevKrRefPtr<HevKrParBase>& p : std::vector<HevKrRefPtr<HevKrParBase>>{
             radius, note, quoted, multi, hidden, plain}) {
        ASSERT_TRUE(list->AddParameter(p));
    }
    const fs::path path = Fresh("rules");
    // Note has no quotes and is taken as it stands. Quoted runs from the first quote to the last
    // on its line, giving a"b without the x and y around it. Multi has no closing quote on its
    // first line, so it goes on to the line that has one, and the tail after it is dropped. The
    // last line has no "=" and does not make the read fail.
    Write(path, " Ra dius =\"1.5\"\nRadius=\"2.5\"\nNote=bare text\nQuoted=x\"a\"b\"y\nMulti=\"one\ntwo\nthree\" tail\n"
                "Hidden=\"9\"\nPlain=\"4\"\nno equals here\n");
    HevKrParSettingsImpl settings(list);
    settings.SetPath(path);
    EXPECT_TRUE(settings.ReadAll());
    EXPECT_EQ(radius->GetDouble(), 2.5);  // the later line wins
    EXPECT_TRUE(note->GetWString() == u"bare text");
    EXPECT_TRUE(quoted->GetWString() == u"a\"b");
    EXPECT_TRUE(multi->GetWString() == u"one\ntwo\nthree");
    EXPECT_EQ(hidden->GetInt(), 5);  // storage flag 1: neither read nor written
    EXPECT_EQ(plain->GetInt(), 4);   // plain values are read...
    const fs::path out = Fresh("rules-out");
    // A new path, so the bytes checked below come from this write alone and not from the hand-made
    // input.
    settings.SetPath(out);
    ASSERT_TRUE(settings.WriteAll());
    const std::string written = Read(out);
    EXPECT_EQ(written.find("Hidden"), std::string::npos);
    EXPECT_EQ(written.find("Plain"), std::string::npos);  // ...but never written
    EXPECT_NE(written.find("Radius=\"2.500000\"\r\n"), std::string::npos);
}

// WriteAll() also updates what the reader has cached for the path. Removing the file does not drop
// that cache, whereas a file with new content does, as the next test shows.
TEST_F(ParSettings, WrittenValuesAreSeenWithoutTheFile) {
    Group g;
    const fs::path path = Fresh("cached");
    Write(path, "Radius=\"1\"\r\n");
    HevKrParSettingsImpl settings(g.list);
    settings.SetPath(path);
    EXPECT_TRUE(settings.ReadAll());
    g.radius->SetDouble(8.5);
    ASSERT_TRUE(settings.WriteAll());
    fs::remove(path);
    // Clears the value so that 8.5 can come back only through the read.
    g.radius->SetDouble(0);
    EXPECT_TRUE(settings.ReadAll());
    EXPECT_EQ(g.radius->GetDouble(), 8.5);
}

TEST_F(ParSettings, AFileReplacedSinceItWasReadOrWrittenIsReadAgain) {
    Group g;
    const fs::path path = Fresh("replaced");
    Write(path, "Radius=\"1\"\r\n");
    HevKrParSettingsImpl settings(g.list);
    settings.SetPath(path);
    EXPECT_TRUE(settings.ReadAll());
    EXPECT_EQ(g.radius->GetDouble(), 1.0);
    // Replaced by another program.
    Write(path, "Radius=\"2.5\"\r\nCounts=\"4|\"\r\n");
    // The same settings object reads the same path again; answering from the cache of the first
    // read would give 1.0 here.
    EXPECT_TRUE(settings.ReadAll());
    EXPECT_EQ(g.radius->GetDouble(), 2.5);
    EXPECT_EQ(g.counts->GetInts(), (std::vector<std::int32_t>{4}));
    // Written here, then replaced by a file with one value only: the values
    // written here are no longer in the file.
    g.radius->SetDouble(8.5);
    ASSERT_TRUE(settings.WriteAll());
    Write(path, "Names=\"\"x\"\"\r\n");
    g.radius->SetDouble(0.0);
    EXPECT_TRUE(settings.ReadAll());
    // The new file has no Radius line, so the 0.0 set just before stays. An 8.5 here would mean
    // that cached values had been mixed with those of the file.
    EXPECT_EQ(g.radius->GetDouble(), 0.0);
    EXPECT_EQ(g.names->GetStdStrings(), (std::vector<std::string>{"x"}));
    // Written and read again untouched: what was written.
    g.radius->SetDouble(6.0);
    ASSERT_TRUE(settings.WriteAll());
    g.radius->SetDouble(0.0);
    EXPECT_TRUE(settings.ReadAll());
    EXPECT_EQ(g.radius->GetDouble(), 6.0);
}

TEST_F(ParSettings, AFileThatAppearsLaterIsRead) {
    Group g;
    const fs::path path = Fresh("later");
    HevKrParSettingsImpl settings(g.list);
    settings.SetPath(path);
    // A missing file makes the read fail, and that result must not be kept for the path: the next
    // read has to look at the disk again.
    EXPECT_FALSE(settings.ReadAll());
    Write(path, "Radius=\"3.25\"\r\n");
    EXPECT_TRUE(settings.ReadAll());
    EXPECT_EQ(g.radius->GetDouble(), 3.25);
}

TEST_F(ParSettings, FailedWritesKeepTheOldFile) {
    Group g;
    g.radius->SetDouble(2);
    // A missing folder is made.
    HevKrParSettingsImpl settings(g.list);
    settings.SetPath(dir / "new" / "deeper" / "g.settings");
    EXPECT_TRUE(settings.WriteAll());
    EXPECT_TRUE(fs::exists(dir / "new" / "deeper" / "g.settings"));
    // A folder that cannot be made: a file is in its place.
    Write(dir / "blocker", "keep");
    // The parent of this path is a regular file, so no folder can be created there.
    settings.SetPath(dir / "blocker" / "g.settings");
    EXPECT_FALSE(settings.WriteAll());
    EXPECT_EQ(Read(dir / "blocker"), "keep");
    // A target that cannot be replaced stays, and no temporary file is left.
    fs::create_directories(dir / "taken.settings" / "inside");
    // A directory with content stands at the target path, and a file cannot take its place.
    settings.SetPath(dir / "taken.settings");
    EXPECT_FALSE(settings.WriteAll());
    EXPECT_TRUE(fs::is_directory(dir / "taken.settings" / "inside"));
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        files += e.is_regular_file() ? 1 : 0;
    }
    // The one regular file is "blocker". The iterator does not go into subfolders, so the file
    // under new/deeper is not counted; a second file here would be a temporary one left behind by
    // a failed write.
    EXPECT_EQ(files, 1);
    // One problem for each of the two failed writes; the successful one adds none.
    EXPECT_EQ(settings.GetProblems().size(), 2u);
}

// A dialog stores its settings at every OK: a file that already holds the
// bytes is not replaced (no new inode, no flush), any other content is.
TEST_F(ParSettings, AFileHoldingTheBytesAlreadyIsNotReplaced) {
    // Tells a replaced file from an untouched one: a new file put in its place has another inode
    // number, while equal bytes alone would not show the difference. EXPECT is used because ASSERT
    // cannot return from a lambda that returns a value.
    const auto inode = [](const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_ino;
    };
    Group g;
    g.radius->SetDouble(5.25);
    g.counts->SetInts(std::vector<std::int32_t>{3, -1, 7});
    g.names->SetStdStrings(std::vector<std::string>{"a", "b\"c"});
    HevKrParSettingsImpl settings(g.list);
    const fs::path path = Fresh("unchanged");
    settings.SetPath(path);
    ASSERT_TRUE(settings.WriteAll());
    const ino_t first = inode(path);
    // Finding the bytes already in place counts as success, so the write still returns true.
    ASSERT_TRUE(settings.WriteAll());
    EXPECT_EQ(inode(path), first);
    EXPECT_EQ(Read(path), HandWritten());
    EXPECT_TRUE(settings.GetProblems().empty());

    // Same length, other bytes; a longer file that starts with the bytes; a
    // changed value: each is written out whole.
    std::string other = HandWritten();
    // Index 9 is the decimal point in Radius="5.250000", so the held file says 53250000 at the
    // same length. A check of the size alone would take it for unchanged.
    other[9] = '3';
    // The second text starts with all the right bytes, so comparing just the first part of the
    // file would wrongly skip the write.
    for (const std::string& held : {other, HandWritten() + "Extra=\"1\"\r\n"}) {
        Write(path, held);
        ASSERT_TRUE(settings.WriteAll());
        EXPECT_EQ(Read(path), HandWritten());
    }
    g.radius->SetDouble(6.5);
    const ino_t before = inode(path);
    ASSERT_TRUE(settings.WriteAll());
    // The numbers must differ because the old file still exists while its replacement is being
    // written, and two existing files on one file system do not share an inode.
    EXPECT_NE(inode(path), before);
    Group back;
    HevKrParSettingsImpl reader(back.list);
    // Read through a copy at a new path, so that 6.5 comes from the bytes and not from the
    // writer's cache.
    reader.SetPath(Fresh("unchanged-copy"));
    Write(reader.GetPath(), Read(path));
    EXPECT_TRUE(reader.ReadAll());
    EXPECT_EQ(back.radius->GetDouble(), 6.5);
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        // Temporary files carry ".tmp-" in their names; none may remain after successful writes.
        files += e.path().filename().string().find(".tmp-") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(files, 0);
}

TEST_F(ParSettings, BadFilesKeepEveryValueNotRead) {
    const std::string good = HandWritten();
    // Tries every cut from the empty file to the full text. The result of ReadAll() is not
    // checked, as short cuts hold no value at all.
    for (size_t n = 0; n <= good.size(); ++n) {
        SCOPED_TRACE(n);
        Group g;
        g.radius->SetDouble(-1);
        g.counts->SetInts(std::vector<std::int32_t>{42});
        const fs::path path = Fresh("cut");
        Write(path, good.substr(0, n));
        HevKrParSettingsImpl settings(g.list);
        settings.SetPath(path);
        settings.ReadAll();
        const double r = g.radius->GetDouble();
        // A cut inside the number may leave a shorter one: nine bytes end in Radius="5, which may
        // be read as 5. The value may also stay at -1 or be 0, but nothing outside these is
        // accepted.
        EXPECT_TRUE(r == -1 || (r >= 5 && r <= 5.25) || r == 0) << r;
        const std::vector<std::int32_t> c = g.counts->GetInts();
        // The empty check has to come before c[0], which is not valid on an empty vector.
        EXPECT_TRUE(c == std::vector<std::int32_t>{42} || c.empty() || c[0] == 3) << c.size();
    }
    Group g;
    g.radius->SetDouble(-1);
    const fs::path path = Fresh("garbage");
    // 40,000 lines (about 700 kB, within the bound of a settings file).
    std::string garbage = "\xFF\xFE\x01 junk\nRadius=\"\x80\x81\"\n";
    for (int i = 0; i < 40000; ++i) {
        // Every line sets the same key again and the last one wins, hence the {39999} expected
        // below.
        garbage += "Counts=\"" + std::to_string(i) + "|\"\n";
    }
    Write(path, garbage);
    HevKrParSettingsImpl settings(g.list);
    settings.SetPath(path);
    settings.ReadAll();
    // The two bytes given for Radius are no number, so the value set before the read stays.
    EXPECT_EQ(g.radius->GetDouble(), -1);
    EXPECT_EQ(g.counts->GetInts(), (std::vector<std::int32_t>{39999}));
    // The refused radius, and the junk line named.
    ASSERT_EQ(settings.GetProblems().size(), 2u);
    EXPECT_NE(settings.GetProblems()[0].find("1 line holds no value (line 1)"), std::string::npos)
        << settings.GetProblems()[0];
    // The same garbage past the bound (100,000 lines, about 1.9 MB) is
    // refused whole: no value changes.
    for (int i = 40000; i < 100000; ++i) {
        garbage += "Counts=\"" + std::to_string(i) + "|\"\n";
    }
    const fs::path large = Fresh("garbage");
    Write(large, garbage);
    // A second settings object starts with an empty problem list, so the refusal is counted apart
    // from the two problems above.
    HevKrParSettingsImpl refusing(g.list);
    refusing.SetPath(large);
    EXPECT_FALSE(refusing.ReadAll());
    // Still the last value of the first file; had any part of the large one been taken, the vector
    // would have changed.
    EXPECT_EQ(g.counts->GetInts(), (std::vector<std::int32_t>{39999}));
    ASSERT_EQ(refusing.GetProblems().size(), 1u);
    EXPECT_NE(refusing.GetProblems()[0].find("larger than the largest settings file read"), std::string::npos);
}

TEST_F(ParSettings, DefaultPathAndTheInstalledSettings) {
    const char* before = std::getenv("APPDATA");
    // Copied because setenv may invalidate the text getenv points to. Afterwards the pointer
    // serves just to tell an unset variable from an empty one when the environment is restored.
    const std::string saved = before ? before : "";
    setenv("APPDATA", dir.c_str(), 1);
    Group g;
    HevKrParSettingsImpl settings(g.list);
    EXPECT_EQ(settings.GetPath(), dir / "ZorSettings" / "Group.settings");
    // With APPDATA gone, the default folder is taken from XDG_CONFIG_HOME, which is set below.
    unsetenv("APPDATA");
    const char* xdgBefore = std::getenv("XDG_CONFIG_HOME");
    const std::string xdgSaved = xdgBefore ? xdgBefore : "";
    setenv("XDG_CONFIG_HOME", (dir / "xdg").c_str(), 1);
    EXPECT_EQ(HevKrParSettingsImpl::DefaultFolder(), dir / "xdg" / "ZorSettings");
    if (xdgBefore) {
        setenv("XDG_CONFIG_HOME", xdgSaved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }

    // Registers the maker that HevKrParSettings::Open(), WriteOnce() and ReadOnce() depend on. It
    // is shared by the whole process, so the test clears it again at its end.
    HevKrInstallParSettings();
    // WriteFlagged() writes the values with hint 4. Counts and Names keep 2, and the exact bytes
    // compared below prove that they stay out.
    g.radius->SetDisplayHint(4);
    g.radius->SetDouble(6.5);
    HevKrRefPtr<HevKrParSettings> open = HevKrParSettings::Open(g.list.Get());
    ASSERT_TRUE(open);
    const std::string variant = (dir / "variant.settings").string();
    // Widens the path one char at a time, which is right for ASCII paths.
    const HevKrWString path(std::u16string(variant.begin(), variant.end()).c_str());
    ASSERT_TRUE(open->WriteFlagged(path));
    EXPECT_EQ(Read(dir / "variant.settings"), "Radius=\"6.500000\"\r\n");
    g.radius->SetDouble(0);
    EXPECT_TRUE(open->LoadVariant(path));
    EXPECT_EQ(g.radius->GetDouble(), 6.5);

    // One-shot writes and reads at the list's own file.
    setenv("APPDATA", (dir / "once").c_str(), 1);
    // Back to the hint for the list's own file; with 4 the radius would not be expected in what
    // WriteOnce() stores.
    g.radius->SetDisplayHint(2);
    EXPECT_TRUE(HevKrParSettings::WriteOnce(g.list.Get()));
    // rfind with position 0 can match only at the start of the text, so this checks that the file
    // begins with the radius line.
    EXPECT_EQ(Read(dir / "once" / "ZorSettings" / "Group.settings").rfind("Radius=\"6.500000\"\r\n", 0), 0u);
    g.radius->SetDouble(1);
    EXPECT_TRUE(HevKrParSettings::ReadOnce(g.list.Get()));
    EXPECT_EQ(g.radius->GetDouble(), 6.5);
    // Without a maker no settings object can be made, and ReadOnce() reports that by returning
    // false.
    HevKrParSettings::SetMaker(nullptr);
    EXPECT_FALSE(HevKrParSettings::ReadOnce(g.list.Get()));
    if (before) {
        setenv("APPDATA", saved.c_str(), 1);
    } else {
        unsetenv("APPDATA");
    }
}

}  // namespace

namespace {

TEST_F(ParSettings, ImportOfAFileWithoutExportMarksReadsNothingAndChangesNothing) {
    Group g;
    g.radius->SetDouble(2.5);
    // A file written from the list's stored (not exported) values.
    const fs::path file = Fresh("no-export");
    {
        HevKrParSettingsImpl writer(g.list);
        writer.SetPath(file);
        ASSERT_TRUE(writer.WriteAll());
    }
    ASSERT_NE(Read(file).find("Radius="), std::string::npos);
    // Differs from the 2.5 in the file, so the checks below can tell whether a value was taken
    // from it.
    g.radius->SetDouble(9.0);
    HevKrInstallParSettings();
    const HevKrRefPtr<HevKrParSettings> settings = HevKrParSettings::Open(g.list.Get());
    ASSERT_TRUE(settings);
    const std::string narrow = file.string();
    const HevKrWString path(std::u16string(narrow.begin(), narrow.end()).c_str());
    const std::string before = Read(file);
    // Import() looks for values marked for export and this list has none, so it has to fail
    // without touching the list or the file.
    EXPECT_FALSE(settings->Import(path));
    EXPECT_EQ(g.radius->GetDouble(), 9.0);
    EXPECT_EQ(Read(file), before);
    // The same file read as the list's own settings takes the value.
    EXPECT_TRUE(settings->ReadFrom(path));
    EXPECT_EQ(g.radius->GetDouble(), 2.5);
    HevKrParSettings::SetMaker(nullptr);
}

}  // namespace

namespace {

// A list holding a radius and a string of each kind, all stored in the list's own file.
struct Texts {
    HevKrRefPtr<HevKrParList> list = HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(u"Texts", 5));
    // The radius is stored ahead of the strings on purpose. Later lines win, so a Radius="99" line
    // breaking out of one of the strings would replace the 5 and be noticed.
    HevKrRefPtr<HevKrParUIValue> radius = Stored(u"Radius", HevKrParKindDouble);
    HevKrRefPtr<HevKrParUIValue> wide = Stored(u"Wide", HevKrParKindWString);
    HevKrRefPtr<HevKrParUIValue> narrow = Stored(u"Narrow", HevKrParKindString);
    HevKrRefPtr<HevKrParUIValue> names = Stored(u"Names", HevKrParKindStdStrings);
    Texts() {
        for (const HevKrRefPtr<HevKrParUIValue>& p : {radius, wide, narrow, names}) {
            EXPECT_TRUE(list->AddParameter(p));
        }
    }
};

// Passes the length along, so the conversion does not have to look for the end of the text.
std::u16string Utf16(const std::string& s) {
    return Utf8ToStdWString(HevKrString(s.c_str(), static_cast<int>(s.size())));
}

}  // namespace

// Whatever a string holds (quotes, line breaks, backslashes, the vector's
// separator, a crafted line of another key), it reads back as it was written,
// and the other values keep theirs.
TEST_F(ParSettings, AnyStringReadsBackAsWrittenAndInjectsNothing) {
    // The last text is split into two literals because a hex escape takes every hex digit that
    // follows, and the "e" would become part of it.
    std::vector<std::string> cases = {
        "plain",
        "a \"quote\"\nand a line",
        "x\nRadius=\"99\"",
        "\"\nRadius=\"99\"\n\"",
        "ends in a break\r\n",
        "\r",
        "back\\slash \\n not a break \\\" \\\\",
        "semi;colon\";\"and | bar",
        "",
        "\"",
        "\\",
        "Gr\xc3\xbc\xc3\x9f" "e\n\xe2\x82\xac",
    };
    // Random strings over the characters that matter.
    std::uint32_t seed = 12345;
    // Holds "n" next to the backslash so that the random strings also contain a backslash and an n
    // that are not a line break.
    const char alphabet[] = "ab\"\\\n\r;|= n";
    for (int k = 0; k < 200; ++k) {
        std::string s;
        // The fixed seed gives the same strings on every run. The top four bits make a length of 0
        // to 15; the high bits are used because the low ones of such a generator repeat after few
        // steps.
        const int len = static_cast<int>((seed = seed * 1664525u + 1013904223u) >> 28);
        for (int i = 0; i < len; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // sizeof also counts the terminating zero, so one is taken off: the index runs from 0
            // to 10 over the eleven characters.
            s += alphabet[(seed >> 24) % (sizeof alphabet - 1)];
        }
        cases.push_back(s);
    }
    for (const std::string& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c));
        Texts t;
        t.radius->SetDouble(5);
        t.wide->SetWString(HevKrWString(Utf16(c).c_str()));
        t.narrow->SetString(HevKrString(c.c_str(), static_cast<int>(c.size())));
        // The text stands first and last with a plain one between, so a quote or separator that
        // leaks out would change the neighbours or the number of strings.
        t.names->SetStdStrings(std::vector<std::string>{c, "next", c});
        HevKrParSettingsImpl writer(t.list);
        const fs::path path = Fresh("texts");
        writer.SetPath(path);
        ASSERT_TRUE(writer.WriteAll());
        // Read from the bytes, not from the writer's cache.
        const fs::path copy = Fresh("texts-copy");
        Write(copy, Read(path));
        Texts back;
        // A value other than the 5 in the file, so the check below proves that the radius line was
        // read.
        back.radius->SetDouble(-1);
        HevKrParSettingsImpl reader(back.list);
        reader.SetPath(copy);
        EXPECT_TRUE(reader.ReadAll());
        EXPECT_EQ(back.radius->GetDouble(), 5.0);
        EXPECT_EQ(std::u16string(back.wide->GetWString().GetData()), Utf16(c));
        const HevKrString& narrow = back.narrow->GetString();
        EXPECT_EQ(std::string(narrow.GetData(), static_cast<size_t>(narrow.GetLength())), c);
        EXPECT_EQ(back.names->GetStdStrings(), (std::vector<std::string>{c, "next", c}));
        EXPECT_TRUE(reader.GetProblems().empty());
        // The writer's cache gives the same.
        Texts cached;
        // A new object with a new list at the writer's path: what was cached belongs to the path
        // and not to the object that wrote it.
        HevKrParSettingsImpl again(cached.list);
        again.SetPath(path);
        EXPECT_TRUE(again.ReadAll());
        EXPECT_EQ(cached.names->GetStdStrings(), back.names->GetStdStrings());
        EXPECT_EQ(std::u16string(cached.wide->GetWString().GetData()), Utf16(c));
    }
}

// Files without line breaks in their texts keep their old bytes, and files
// written before are read as they always were (a backslash is a backslash).
TEST_F(ParSettings, PlainTextsKeepTheirBytesAndOldFilesTheirMeaning) {
    Texts t;
    t.radius->SetDouble(5);
    t.wide->SetWString(HevKrWString(u"C:\\new \"q\""));
    // A backslash followed by an n, not a line break, so this text does not cause the file to be
    // escaped.
    t.narrow->SetString(HevKrString("a\\nb"));
    t.names->SetStdStrings(std::vector<std::string>{"x\\n"});
    HevKrParSettingsImpl writer(t.list);
    const fs::path path = Fresh("plain");
    writer.SetPath(path);
    ASSERT_TRUE(writer.WriteAll());
    // Backslashes in Wide and Narrow are written as they are, but in Names they are doubled,
    // because a string vector has its own escapes: x\n becomes x\\n.
    EXPECT_EQ(Read(path),
              "Radius=\"5.000000\"\r\nWide=\"C:\\new \"q\"\"\r\nNarrow=\"a\\nb\"\r\nNames=\"\"x\\\\n\"\"\r\n");
    const fs::path old = Fresh("old");
    Write(old, Read(path));
    Texts back;
    HevKrParSettingsImpl reader(back.list);
    reader.SetPath(old);
    EXPECT_TRUE(reader.ReadAll());
    // Without the mark at its start the file is read literally; undoing escapes here would turn
    // the \n of C:\new into a line break.
    EXPECT_TRUE(back.wide->GetWString() == u"C:\\new \"q\"");
    const HevKrString& narrow = back.narrow->GetString();
    EXPECT_EQ(std::string(narrow.GetData(), static_cast<size_t>(narrow.GetLength())), "a\\nb");
    EXPECT_EQ(back.names->GetStdStrings(), (std::vector<std::string>{"x\\n"}));
    // Once a text holds a line break, the same path is written escaped and
    // marked; written plain again, it loses the mark in the cache as well.
    t.wide->SetWString(HevKrWString(u"two\nlines \\"));
    ASSERT_TRUE(writer.WriteAll());
    const std::string escaped = Read(path);
    // The mark has to be the first line. In a marked file the line break becomes \n and the
    // backslash at the end is doubled, so the two can be told apart on reading.
    EXPECT_EQ(escaped.rfind("#ZorSettingsText=\"escaped\"\r\n", 0), 0u) << escaped;
    EXPECT_NE(escaped.find("Wide=\"two\\nlines \\\\\"\r\n"), std::string::npos) << escaped;
    t.wide->SetWString(HevKrWString(u"one \\n"));
    ASSERT_TRUE(writer.WriteAll());
    EXPECT_EQ(Read(path).find("#ZorSettingsText"), std::string::npos);
    Texts cached;
    HevKrParSettingsImpl again(cached.list);
    again.SetPath(path);
    EXPECT_TRUE(again.ReadAll());
    // If the cache still carried the mark, the backslash and n of this text would come back as a
    // line break.
    EXPECT_TRUE(cached.wide->GetWString() == u"one \\n");
}
