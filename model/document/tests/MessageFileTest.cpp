// Message files: the line syntax (LF and CRLF), lookups with their fallback,
// placeholders and the text of a posted message.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrMessageFile.h"
#include "testing/OrvaneTesting.h"
#include "testing/OrvaneMessageLines.h"

namespace {

std::u16string Std(const HevKrWString& text) {
    return text.ToStdWString();
}

HevKrWString W(const std::u16string& text) {
    return HevKrWString(text.data(), static_cast<int>(text.size()));
}

// Joins lines with the given line end, every line terminated.
std::string FileBytes(const std::vector<std::string>& lines, const std::string& lineEnd) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line + lineEnd;
    }
    return bytes;
}

// Writes "<group>.ZorNls" into the folder and makes the folder the message
// folder.
void UseFile(const OrvaneTesting::TempDir& dir, const std::string& group, const std::string& bytes) {
    OrvaneTesting::WriteFileBytes(dir.File(group + ".ZorNls"), bytes);
    SetNlsFolder(dir.Path());
}

struct Lookup {
    const char* key;
    bool found;
    std::u16string text;
};

void ExpectLookups(const char* group, const std::vector<Lookup>& cases) {
    for (const Lookup& c : cases) {
        HevKrWString text;
        EXPECT_EQ(GetNlsText(group, c.key, text), c.found) << c.key;
        EXPECT_EQ(Std(text), c.text) << c.key;
    }
}

class MessageFileSyntax : public ::testing::TestWithParam<std::string> {};

TEST_P(MessageFileSyntax, EachLineFormGivesItsText) {
    const std::string lineEnd = GetParam();
    OrvaneTesting::TempDir dir;
    UseFile(dir, "Syntax",
            FileBytes({"A heading without equals sign",
                       "",
                       "Spaced Key = \"joined\"",
                       "Verbatim=   three spaces, no quotes",
                       "Equals = a=b",
                       "Empty = \"\"",
                       "Inner = \"say \"hello\" please\" ignored",
                       "Multi = \"first",
                       "second",
                       "third line",
                       "fourth\" after the close",
                       "Tab\tKey = \"tab stays in the key\"",
                       "Twice = \"old\"",
                       "Twice = \"new\"",
                       "Last = \"after the multi-line text\""},
                      lineEnd));
    ExpectLookups("Syntax", {
                                {"SpacedKey", true, u"joined"},
                                {"Spaced Key", false, u"Spaced Key"},
                                {"Verbatim", true, u"   three spaces, no quotes"},
                                {"Equals", true, u" a=b"},
                                {"Empty", true, u""},
                                {"Inner", true, u"say \"hello\" please"},
                                {"Multi", true, u"first\nsecond\nthird line\nfourth"},
                                {"Tab\tKey", true, u"tab stays in the key"},
                                {"TabKey", false, u"TabKey"},
                                {"Twice", true, u"new"},
                                {"Last", true, u"after the multi-line text"},
                            });
}

INSTANTIATE_TEST_SUITE_P(LineEnds, MessageFileSyntax, ::testing::Values(std::string("\n"), std::string("\r\n")),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param == "\n" ? std::string("LF") : std::string("CRLF");
                         });

TEST(MessageFile, LastLineWithoutLineEndAndCarriageReturnsInsideText) {
    OrvaneTesting::TempDir dir;
    // A CR that does not end a line belongs to the text; the final line needs
    // no line end.
    UseFile(dir, "Ends", "Inside = \"a\rb\"\r\nFinal = \"no line end\"");
    ExpectLookups("Ends", {{"Inside", true, u"a\rb"}, {"Final", true, u"no line end"}});
}

TEST(MessageFile, MultiLineTextRunningToTheLastLineKeepsLineBreaks) {
    OrvaneTesting::TempDir dir;
    UseFile(dir, "Runs", FileBytes({"Open = \"one", "two", "three\""}, "\r\n"));
    ExpectLookups("Runs", {{"Open", true, u"one\ntwo\nthree"}});
}

TEST(MessageFile, UnterminatedQuoteEndsWithItsLine) {
    // Without a closing quote anywhere after it, the text would otherwise
    // swallow every definition below it.
    for (const std::string& lineEnd : {std::string("\n"), std::string("\r\n")}) {
        OrvaneTesting::TempDir dir;
        UseFile(dir, "Unterminated",
                FileBytes({"Before = \"fine\"", "Open = \"never closed", "After = plain", "Last = also plain"}, lineEnd));
        ExpectLookups("Unterminated", {
                                          {"Before", true, u"fine"},
                                          {"Open", true, u"never closed"},
                                          {"After", true, u" plain"},
                                          {"Last", true, u" also plain"},
                                      });
    }
}

TEST(MessageFile, InvalidUtf8IsTakenBytePerCharacterLineByLine) {
    OrvaneTesting::TempDir dir;
    UseFile(dir, "Bytes",
            FileBytes({"Latin = \"caf\xE9\"", "Good = \"Fl\xC3\xA4" "che \xE2\x82\xAC\"", "Cut = \"x\xE2\x82\"",
                       "Overlong = \"\xC0\xAF\""},
                      "\n"));
    ExpectLookups("Bytes", {
                               {"Latin", true, u"caf\u00E9"},
                               {"Good", true, u"Fl\u00E4che \u20AC"},
                               {"Cut", true, std::u16string(u"x") + char16_t(0xE2) + char16_t(0x82)},
                               {"Overlong", true, std::u16string() + char16_t(0xC0) + char16_t(0xAF)},
                           });
}

// A plain reading of the line rules, one line at a time, every value
// decoded as a whole: the reference the parser must agree with.
HevKrNlsTable ReferenceTable(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(bytes[i]);
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    const auto decode = [](const std::string& text) {
        const std::u16string wide = Utf8ToStdWString(HevKrString(text.data(), static_cast<int>(text.size())));
        return std::u16string(wide);
    };
    HevKrNlsTable table;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t equals = lines[i].find('=');
        if (equals == std::string::npos) {
            continue;
        }
        std::string key = lines[i].substr(0, equals);
        key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
        const std::string rest = lines[i].substr(equals + 1);
        const std::size_t open = rest.find('"');
        const std::size_t close = rest.rfind('"');
        std::u16string text;
        if (open == std::string::npos) {
            text = decode(rest);
        } else if (close != open) {
            text = decode(rest.substr(open + 1, close - open - 1));
        } else {
            text = decode(rest.substr(open + 1));
            std::size_t end = i + 1;
            while (end < lines.size() && lines[end].find('"') == std::string::npos) {
                ++end;
            }
            if (end < lines.size()) {
                for (std::size_t j = i + 1; j < end; ++j) {
                    text += u"\n" + decode(lines[j]);
                }
                text += u"\n" + decode(lines[end].substr(0, lines[end].rfind('"')));
                i = end;
            }
        }
        table[key] = W(text);
    }
    return table;
}

TEST(MessageFile, ParserAgreesWithALineByLineReadingOnMixedFiles) {
    // A file in the shape a user's editor leaves behind: byte order mark,
    // CR LF, a key given twice, backslash-escaped quotes, a text over lines.
    const std::string handMade =
        "\xEF\xBB\xBF" "First = \"one\"\r\n"
        "Radius=\"5.250000\"\r\n"
        "Ints=\"3|-1|7|\"\r\n"
        "Names=\"\\\"a\\\";\\\"b\\\\\\\"c\\\"\"\r\n"
        "Radius=\"6.5\"\r\n"
        "Long = \"first\r\n"
        "second \xC3\xA4\r\n"
        "third\"\r\n"
        "  Spaced Key  =  bare text \r\n";
    const HevKrNlsTable parsed = ParseNlsText(handMade);
    EXPECT_EQ(parsed, ReferenceTable(handMade));
    ASSERT_EQ(parsed.count("Radius"), 1u);
    EXPECT_EQ(Std(parsed.at("Radius")), u"6.5");
    EXPECT_EQ(Std(parsed.at("Long")), u"first\nsecond \u00E4\nthird");
    EXPECT_EQ(parsed.count("First"), 0u);  // the mark stays part of the first key
    EXPECT_EQ(parsed.count("\xEF\xBB\xBF" "First"), 1u);

    // Files pieced together from fragments that matter to the line rules.
    const std::vector<std::string> pieces = {"Key", "K2", " ", "=", "\"", "\\\"", "\r", "\n", "\r\n",
                                             "\xEF\xBB\xBF", "\xC3\xA4", "\xE9", "\xE2\x82", std::string(1, '\0'),
                                             "|", "value", "x=\"y\"\n"};
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int file = 0; file < 400; ++file) {
        std::string bytes;
        const int count = static_cast<int>(next() % 40);
        for (int k = 0; k < count; ++k) {
            bytes += pieces[next() % pieces.size()];
        }
        EXPECT_EQ(ParseNlsText(bytes), ReferenceTable(bytes)) << "file " << file;
    }
}

TEST(MessageFile, MissingKeyOrFileGivesTheFallbackEveryTime) {
    OrvaneTesting::TempDir dir;
    UseFile(dir, "Present", "Known = \"known\"\n");
    const std::vector<Lookup> cases = {
        {"Menu.Edit.Undo", false, u".Undo"},
        {"NoDot", false, u"NoDot"},
        {"Ends.", false, u"."},
        {".Lead", false, u".Lead"},
    };
    for (const char* group : {"Present", "Absent"}) {
        ExpectLookups(group, cases);
        ExpectLookups(group, cases);  // remembered, still not defined by the file
    }
    ExpectLookups("Present", {{"Known", true, u"known"}});
    // A file written after its group was first used is not read again.
    OrvaneTesting::WriteFileBytes(dir.File("Absent.ZorNls"), "NoDot = \"late\"\n");
    ExpectLookups("Absent", {{"NoDot", false, u"NoDot"}});
}

TEST(MessageFile, FolderAndEmptyKeys) {
    OrvaneTesting::TempDir dir;
    std::filesystem::create_directories(dir.File("sub dir"));
    OrvaneTesting::WriteFileBytes(dir.File("sub dir") / "Group.ZorNls", "Key = \"in the folder\"\n");
    const std::string folder = (dir.File("sub dir")).string();
    SetNlsFolder(W(std::u16string(folder.begin(), folder.end())));
    HevKrWString text;
    EXPECT_TRUE(GetNlsText("Group", "Key", text));
    EXPECT_EQ(Std(text), u"in the folder");
    // The group names the file exactly, case included.
    EXPECT_FALSE(GetNlsText("group", "Key", text));
    text = HevKrWString(u"stale");
    EXPECT_FALSE(GetNlsText("Group", HevKrString(""), text));
    EXPECT_EQ(Std(text), u"");
    EXPECT_FALSE(GetNlsText("Group", static_cast<const char*>(nullptr), text));
    EXPECT_FALSE(GetNlsText(nullptr, "Key", text));
}

// The placeholder of argument n as an independent reference: "/P" and two
// digits, or all digits from 100 on.
std::u16string Placeholder(int n) {
    std::string digits = std::to_string(n);
    if (digits.size() < 2) {
        digits = "0" + digits;
    }
    return u"/P" + std::u16string(digits.begin(), digits.end());
}

std::u16string ArgumentText(int n) {
    const std::string s = "<" + std::to_string(n) + ">";
    return std::u16string(s.begin(), s.end());
}

TEST(MessageFile, PlaceholdersUpToAHundredArguments) {
    std::u16string text;
    std::u16string expected;
    std::vector<HevKrWString> arguments;
    for (int n = 1; n <= 100; ++n) {
        text += Placeholder(n) + u"|";
        expected += ArgumentText(n) + u"|";
        arguments.push_back(W(ArgumentText(n)));
    }
    EXPECT_EQ(Std(FillNlsPlaceholders(W(text), arguments.data(), 100)), expected);
}

TEST(MessageFile, TenArgumentsFromAFile) {
    OrvaneTesting::TempDir dir;
    UseFile(dir, "Ten", "Ten = \"/P01 /P02 /P03 /P04 /P05 /P06 /P07 /P08 /P09 /P10 and /P01 again, /P11 stays\"\n");
    std::vector<HevKrWString> arguments;
    for (int n = 1; n <= 10; ++n) {
        arguments.push_back(W(ArgumentText(n)));
    }
    HevKrWString text;
    FormatNlsText("Ten", "Ten", arguments, text);
    EXPECT_EQ(Std(text), u"<1> <2> <3> <4> <5> <6> <7> <8> <9> <10> and <1> again, /P11 stays");
    // A missing key is formatted through its fallback.
    FormatNlsText("Ten", "Missing./P01", arguments, text);
    EXPECT_EQ(Std(text), u".<1>");
}

TEST(MessageFile, ArgumentTextsAreNeverRewritten) {
    struct Case {
        std::u16string text;
        std::vector<std::u16string> arguments;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        // The first argument's own text names the second placeholder.
        {u"/P01-/P02", {u"/P02", u"x"}, u"/P02-x"},
        // An argument and the text after it together spell a placeholder.
        {u"/P012", {u"/P0", u"y"}, u"/P02"},
        // Arguments without placeholder are dropped, placeholders without
        // argument stay, and a lone "/P" is plain text.
        {u"a /P03 b /P c /P1", {u"1", u"2"}, u"a /P03 b /P c /P1"},
        {u"/P00 /P02", {u"1", u"2"}, u"/P00 2"},
    };
    for (const Case& c : cases) {
        std::vector<HevKrWString> arguments;
        for (const std::u16string& a : c.arguments) {
            arguments.push_back(W(a));
        }
        EXPECT_EQ(Std(FillNlsPlaceholders(W(c.text), arguments.data(), static_cast<int>(arguments.size()))),
                  c.expected);
    }
}

std::filesystem::path RepositoryMessages() {
    // The test runner names this folder's data; __FILE__ may be relative to the build folder (compiler caches
    // rewrite it), so it is only the fallback.
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::path(__FILE__).parent_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles";
}

// Replaces every "/P01" in a copy of the text.
std::u16string ReplaceFirstPlaceholder(std::u16string text, const std::u16string& argument) {
    for (std::size_t at = text.find(u"/P01"); at != std::u16string::npos;
         at = text.find(u"/P01", at + argument.size())) {
        text.replace(at, 4, argument);
    }
    return text;
}

TEST(MessageFile, PostedMessagesGetTheTitleOfTheirKind) {
    SetNlsFolder(RepositoryMessages() / "english");
    const struct {
        int kind;
        const char* titleKey;
    } kinds[] = {{1, "InformationMessage"}, {2, "WarningMessage"}, {3, "ErrorMessage"}, {4, "ErrorMessage"},
                 {0, "ErrorMessage"}};
    for (const auto& k : kinds) {
        HevKrWString expectedTitle;
        ASSERT_TRUE(GetNlsText("ZorFeatureNLS", k.titleKey, expectedTitle)) << k.titleKey;
        HevKrWString raw;
        ASSERT_TRUE(GetNlsText("ZorFeatureNLS", "PlugInReadError", raw));
        const auto message = HevKrMakeRef<HevKrErrorMessage>("PlugInReadError", "ZorFeatureNLS",
                                                             std::vector<HevKrWString>{HevKrWString(17)}, k.kind);
        HevKrWString text;
        HevKrWString title;
        GetErrorMessageText(*message, text, title);
        EXPECT_EQ(Std(title), Std(expectedTitle)) << k.kind;
        EXPECT_EQ(Std(text), ReplaceFirstPlaceholder(Std(raw), u"17"));
        EXPECT_NE(Std(text).find(u"17"), std::u16string::npos);
        EXPECT_EQ(Std(text).find(u"/P01"), std::u16string::npos);
    }
    // A message with its own text shows that text.
    const auto own = HevKrMakeRef<HevKrErrorMessage>(HevKrWString(u"ready /P01 text"), 2);
    HevKrWString text;
    HevKrWString title;
    FormatErrorMessage(*own, text, title);
    EXPECT_EQ(Std(text), u"ready /P01 text");
    HevKrWString warning;
    GetNlsText("ZorFeatureNLS", "WarningMessage", warning);
    EXPECT_EQ(Std(title), Std(warning));
}

TEST(MessageFile, RepositoryLanguagesDefineTheSameKeysAndPlaceholders) {
    for (const char* group :
         {"ZorFeatureNLS", "HevKrFeatureNLS", "ZorTrimDlgWnd", "ZorProjectionDlgWnd", "ZorBlendDlgWnd",
          "ZorFlangeDlgWnd", "ZorMatchingDlgWnd", "ZorSectionDlgWnd", "ZorDynSectionDlgWnd", "ZorDeviationDlgWnd",
          "ZorCurvatureDlgWnd", "ZorConnectCheckerDlgWnd", "ZorTopologyDlgWnd", "ZorSplitlinesDlgWnd",
          "ZorInflectionsDlgWnd", "ZorReflectionsDlgWnd", "ZorHighlightsDlgWnd",
          "ZorAnalysisManagerDlgWnd", "ZorDisplayListsDlgWnd", "ZorViewsDlgWnd", "ZorMaterialEditorDlgWnd",
          "ZorViewCompass", "ZorProgress", "HevOrderTool"}) {
        const std::string file = std::string(group) + ".ZorNls";
        const HevKrNlsTable english = LoadNlsFile(RepositoryMessages() / "english" / file);
        const HevKrNlsTable german = LoadNlsFile(RepositoryMessages() / "german" / file);
        ASSERT_FALSE(english.empty()) << file;
        ASSERT_EQ(english.size(), german.size()) << file;
        for (const auto& [key, text] : english) {
            const auto other = german.find(key);
            ASSERT_NE(other, german.end()) << key;
            EXPECT_FALSE(text.GetLength() == 0) << key;
            EXPECT_FALSE(other->second.GetLength() == 0) << key;
            EXPECT_EQ(orvane_test::MessagePlaceholders(Std(text)),
                      orvane_test::MessagePlaceholders(Std(other->second)))
                << key;
            // Keys carry no spaces the parser would have removed by accident.
            EXPECT_EQ(key.find(' '), std::string::npos);
        }
    }
    // The titles of the message kinds exist in both languages, and the German
    // file is valid UTF-8 (an umlaut decodes to one character).
    for (const char* language : {"english", "german"}) {
        SetNlsFolder(RepositoryMessages() / language);
        HevKrWString text;
        for (const char* key : {"InformationMessage", "WarningMessage", "ErrorMessage"}) {
            EXPECT_TRUE(GetNlsText("ZorFeatureNLS", key, text)) << language << " " << key;
        }
    }
    // The keys the trim and projection operators hand to their callers.
    for (const char* language : {"english", "german"}) {
        SetNlsFolder(RepositoryMessages() / language);
        HevKrWString text;
        for (const char* key : {"TrimOperationFailed", "ApproximationFailed"}) {
            EXPECT_TRUE(GetNlsText("ZorTrimDlgWnd", key, text)) << language << " " << key;
        }
        for (const char* key : {"ProjectionImpossible", "InternalProjectionError"}) {
            EXPECT_TRUE(GetNlsText("ZorProjectionDlgWnd", key, text)) << language << " " << key;
        }
        for (const char* key :
             {"NoResultInconsistentInput", "BlendInitializationFails_AutomaticCoupling",
              "BlendInitializationFails_ManualCoupling", "NotAllBoundariesSet", "RailModeFailed",
              "RailModeNotPossible", "NoResultDueToOrientation", "ReducedResultDueToOrientation",
              "Alignment12violated", "Alignment1violated", "Alignment2violated"}) {
            EXPECT_TRUE(GetNlsText("ZorBlendDlgWnd", key, text)) << language << " " << key;
        }
        EXPECT_TRUE(GetNlsText("ZorMatchingDlgWnd", "MultipleInputIgnored", text)) << language;
    }
    // The base names of the stored analyses, from which their names are
    // composed, in both languages; the German ones decode their umlauts.
    for (const char* language : {"english", "german"}) {
        SetNlsFolder(RepositoryMessages() / language);
        HevKrWString text;
        for (const char* key : {"HevKrSection", "HevKrDeviation", "HevKrCurvature", "HevKrConnectChecker",
                                "HevKrSplitlines", "HevKrInflections", "HevKrReflections"}) {
            EXPECT_TRUE(GetNlsText("HevKrFeatureNLS", key, text)) << language << " " << key;
        }
    }
    SetNlsFolder(RepositoryMessages() / "german");
    HevKrWString curvature;
    ASSERT_TRUE(GetNlsText("HevKrFeatureNLS", "HevKrCurvature", curvature));
    EXPECT_EQ(Std(curvature), u"Kr\u00FCmmung");
    HevKrWString prefix;
    ASSERT_TRUE(GetNlsText("HevKrFeatureNLS", "SurfacePrefix", prefix));
    EXPECT_EQ(Std(prefix), u"Fl\u00E4che");
}

// Settings are also written from destructors that run while a thread ends
// (at exit, for the main thread), after the thread's own objects are gone:
// a parse there must still read and decode its texts, and damage no memory
// that was released before it.
HevKrNlsTable& MessageFileParsedAtThreadEnd() {
    static HevKrNlsTable table;
    return table;
}

struct MessageFileParseAtThreadEnd {
    ~MessageFileParseAtThreadEnd() {
        // Longer than anything parsed before in the thread, so that a buffer
        // left from those parses would have to grow.
        MessageFileParsedAtThreadEnd() =
            ParseNlsText("Late = \"" + std::string(300, 'x') + "\"\nShort = \"ab\"\n");
    }
};

TEST(MessageFile, ParsesInDestructorsThatRunWhileTheThreadEnds) {
    MessageFileParsedAtThreadEnd().clear();
    std::thread worker([] {
        // Made before the first parse in this thread, so it is destroyed
        // after whatever that parse leaves to the thread.
        static thread_local MessageFileParseAtThreadEnd atEnd;
        (void)atEnd;
        const HevKrNlsTable early = ParseNlsText("Early = \"a text of twenty\"\n");
        EXPECT_EQ(Std(early.at("Early")), u"a text of twenty");
    });
    worker.join();
    const HevKrNlsTable& late = MessageFileParsedAtThreadEnd();
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(Std(late.at("Late")), std::u16string(300, u'x'));
    EXPECT_EQ(Std(late.at("Short")), u"ab");
}

}  // namespace

namespace {

// A message folder's file is a user's file too: what is no regular file or
// larger than any message file gives the empty table at once, nothing waits.
TEST(MessageFilePaths, WhatIsNoMessageFileGivesAnEmptyTableAtOnce) {
    const OrvaneTesting::TempDir temp;
    const std::filesystem::path dir = temp.Path();
    ASSERT_EQ(::mkfifo((dir / "pipe.ZorNls").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.ZorNls");
    std::filesystem::create_directories(dir / "folder.ZorNls");
    const auto sized = [&](const char* name, std::uint64_t size) {
        std::string bytes = "Key = \"text\"\n";
        bytes += std::string(size - bytes.size(), '\n');
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    };
    struct Row {
        const char* what;
        std::filesystem::path path;
        bool read;
    };
    const Row rows[] = {
        {"a pipe nobody writes", dir / "pipe.ZorNls", false},
        {"a link to /dev/zero", dir / "zero.ZorNls", false},
        {"/dev/zero", "/dev/zero", false},
        {"a folder", dir / "folder.ZorNls", false},
        {"just above the bound", sized("above.ZorNls", kMaxNlsFileBytes + 1), false},
        {"just below the bound", sized("below.ZorNls", kMaxNlsFileBytes - 1), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto start = std::chrono::steady_clock::now();
        const HevKrNlsTable table = LoadNlsFile(row.path);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
        EXPECT_EQ(table.count("Key"), row.read ? 1u : 0u);
        HevKrNlsTable checked;
        std::string why;
        EXPECT_EQ(ReadNlsFile(row.path, kMaxNlsFileBytes, "message file", checked, why), row.read);
        if (!row.read) {
            EXPECT_NE(why.find(row.path.string()), std::string::npos) << why;
        }
    }
}

}  // namespace
