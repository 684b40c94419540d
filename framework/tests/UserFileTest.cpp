// Names printed safely and user paths checked before they are read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/HevKrUserFile.h"

namespace {

namespace fs = std::filesystem;

// Whether the text is well-formed UTF-8 (an oracle of its own, not the
// printer's decoder): every lead byte followed by its continuation bytes,
// no overlong form, no surrogate, nothing past U+10FFFF.
bool IsUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the sequence: 0xE2 shifted right by four is 0xE, so 3
        // bytes. A stray continuation byte such as 0x9B matches no pattern and gives 0. The next
        // line also refuses a sequence cut off by the end of the text.
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        // The mask keeps the payload bits of the lead byte; each continuation byte then adds six
        // more.
        unsigned long cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (std::size_t k = 1; k < n; ++k) {
            const unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // This is the smallest code point that needs n bytes, indexed by n. The bytes C0 AF decode
        // to 0x2F with n = 2, which is below 0x80, so the form is overlong and refused.
        const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

// Nothing in the printed name a terminal acts on, breaks a line at, or
// turns the text by: no C0 or DEL byte, no C1 character in its UTF-8 form,
// no line or paragraph separator, no direction mark or override.
void ExpectHarmless(const std::string& shown) {
    EXPECT_TRUE(IsUtf8(shown)) << shown;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Plain char may be signed, and a byte such as 0xC3 would then be negative and pass for a
        // control character.
        const unsigned char c = static_cast<unsigned char>(shown[i]);
        EXPECT_FALSE(c < 0x20 || c == 0x7F) << "byte " << i << " of " << shown;
        // In UTF-8, U+0080 to U+009F are C2 80 to C2 9F. From C2 A0 on the characters are
        // printable ones and allowed.
        if (c == 0xC2 && i + 1 < shown.size()) {
            const unsigned char d = static_cast<unsigned char>(shown[i + 1]);
            EXPECT_FALSE(d >= 0x80 && d <= 0x9F) << "C1 at " << i << " of " << shown;
        }
        // The bytes E2 80 start U+2000 to U+203F. The last byte then singles out U+200E, U+200F
        // and U+2028 to U+202E; for example, E2 80 AE is U+202E.
        if (c == 0xE2 && i + 2 < shown.size() && static_cast<unsigned char>(shown[i + 1]) == 0x80) {
            const unsigned char d = static_cast<unsigned char>(shown[i + 2]);
            EXPECT_FALSE(d == 0x8E || d == 0x8F || (d >= 0xA8 && d <= 0xAE)) << "mark at " << i << " of " << shown;
        }
    }
}

struct NameCase {
    const char* what;
    std::string name;
    std::string shown;
};

TEST(UserFileNames, EachHostileByteIsEscapedAndPrintableTextKept) {
    const std::vector<NameCase> cases = {
        {"plain", "model.zh3dm", "model.zh3dm"},
        {"a folder path", "/home/a b/Model 1.zh3dm", "/home/a b/Model 1.zh3dm"},
        {"CSI colour", "esc\x1b[31mred.zh3dm", "esc\\x1B[31mred.zh3dm"},
        {"OSC title with BEL", "\x1b]0;TITLE\x07.zh3dm", "\\x1B]0;TITLE\\x07.zh3dm"},
        {"newline", "we\nird.zh3dm", "we\\x0Aird.zh3dm"},
        {"carriage return", "a\rb", "a\\x0Db"},
        {"tab", "a\tb", "a\\x09b"},
        {"DEL", "a\x7f" "b", "a\\x7Fb"},
        {"C1 CSI as UTF-8", "a\xc2\x9b" "31m", "a\\x9B31m"},
        {"C1 NEL as UTF-8", "a\xc2\x85" "b", "a\\x85b"},
        {"bare C1 byte", "a\x9b" "b", "a\\x9Bb"},
        {"invalid bytes", "we\xff\xfe.zh3dm", "we\\xFF\\xFE.zh3dm"},
        {"cut sequence", "a\xe2\x82", "a\\xE2\\x82"},
        {"overlong slash", "a\xc0\xaf", "a\\xC0\\xAF"},
        {"encoded surrogate", "a\xed\xa0\x80", "a\\xED\\xA0\\x80"},
        {"past U+10FFFF", "a\xf4\x90\x80\x80", "a\\xF4\\x90\\x80\\x80"},
        {"direction override", "a\xe2\x80\xae" "b", "a\\u202Eb"},
        {"line separator", "a\xe2\x80\xa8" "b", "a\\u2028b"},
        {"byte-order mark", "\xef\xbb\xbf" "a", "\\uFEFFa"},
        {"backslash", "a\\x1B", "a\\\\x1B"},
        {"umlauts", "Kotflügel_Größe.zh3dm", "Kotflügel_Größe.zh3dm"},
        {"CJK and emoji", "\xe8\xbb\x8a\xf0\x9f\x9a\x97.zh3dm", "\xe8\xbb\x8a\xf0\x9f\x9a\x97.zh3dm"},
        {"NUL inside", std::string("a\0b", 3), "a\\x00b"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shown = HevKrPrintableName(c.name);
        // The exact text and the general rule are checked separately, so a mistake in an expected
        // text is still caught by ExpectHarmless.
        EXPECT_EQ(shown, c.shown);
        ExpectHarmless(shown);
    }
}

TEST(UserFileNames, ALongNameIsCutWithAnEllipsisAndItsLength) {
    // 2,000 bytes: a hostile head, then 1,990 letters.
    const std::string name = "\x1b[2J\n" + std::string(1995, 'A');
    ASSERT_EQ(name.size(), 2000u);
    const std::string shown = HevKrPrintableName(name);
    ExpectHarmless(shown);
    // The first characters as they print, as many as the limit, then the
    // ellipsis and the count of characters the name has.
    const std::string head = "\\x1B[2J\\x0A" + std::string(kHevKrShownNameLength - 5, 'A');
    // The limit counts characters of the name, not of the output. The five characters of the head
    // print as eleven, so the shown text can be longer than the limit.
    EXPECT_EQ(shown, head + "... (2000 characters)");
    // A name of the limit's length is printed whole.
    EXPECT_EQ(HevKrPrintableName(std::string(kHevKrShownNameLength, 'b')), std::string(kHevKrShownNameLength, 'b'));
    // A cut never splits a character.
    const std::string wide = std::string(kHevKrShownNameLength - 1, 'c') + "üüü";
    // Each "ü" is two bytes but one character. The first one fills the last place whole, and the
    // count given is the limit plus 2, not the number of bytes.
    EXPECT_EQ(HevKrPrintableName(wide), std::string(kHevKrShownNameLength - 1, 'c') + "ü... (" +
                                            std::to_string(kHevKrShownNameLength + 2) + " characters)");
}

TEST(UserFileNames, AWideNameCarryingBytesPrintsThemAsBytes) {
    // Bytes that are not UTF-8 ride in a wide name as U+DC80..U+DCFF.
    const std::u16string wide = {u'w', u'e', u'\n', 0xDCFF, 0xDCFE, u'.', 0xD83D, 0xDE97, 0xD800, u'x'};
    const std::string shown = HevKrPrintableName(wide);
    EXPECT_EQ(shown, "we\\x0A\\xFF\\xFE.\xf0\x9f\x9a\x97\\uD800x");
    ExpectHarmless(shown);
}

// A fresh folder for the file cases.
class UserFileReads : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs at the same time apart. Removing the folder first clears what
        // an earlier process with the same id may have left.
        m_dir = fs::temp_directory_path() / ("orvane_userfile_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    // Links are removed themselves and not followed, so the targets of the test's links are
    // untouched.
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path Write(const std::string& name, std::size_t bytes) {
        const fs::path p = m_dir / name;
        // The stream is a temporary that closes at the end of the statement, so the file has its
        // full size when the path is returned. Zero bytes still create the file.
        std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
        return p;
    }
    fs::path m_dir;
};

// The reason is a part of the message to look for when the file is refused; it is left empty for
// files that are read.
struct PathCase {
    const char* what;
    fs::path path;
    bool read;
    HevKrUserFileCode code;
    const char* reason;
};

TEST_F(UserFileReads, OnlyARegularFileWithinTheBoundIsReadAndNothingWaits) {
    // The bound is inclusive: 4095 and 4096 bytes are read, 4097 are refused. The message gives it
    // as 4 KiB.
    constexpr std::uint64_t kBound = 4096;
    fs::create_directories(m_dir / "folder");
    // A plain open of a pipe for reading waits until someone opens it for writing, and /dev/zero
    // never ends. Both have to be refused by their type, not by reading them.
    ASSERT_EQ(::mkfifo((m_dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", m_dir / "zero-link");
    // A link whose target is absent has a code of its own, apart from a path that does not exist
    // at all.
    fs::create_symlink(m_dir / "absent", m_dir / "broken");
    const std::vector<PathCase> cases = {
        {"a regular file", Write("small.txt", 10), true, HevKrUserFileCode::Read, ""},
        {"just below the bound", Write("below.txt", kBound - 1), true, HevKrUserFileCode::Read, ""},
        {"at the bound", Write("at.txt", kBound), true, HevKrUserFileCode::Read, ""},
        {"just above the bound", Write("above.txt", kBound + 1), false, HevKrUserFileCode::TooLarge,
         "larger than the largest test file read (4 KiB)"},
        {"an empty file", Write("empty.txt", 0), true, HevKrUserFileCode::Read, ""},
        {"a folder", m_dir / "folder", false, HevKrUserFileCode::Folder, "a folder, not a file"},
        {"a pipe nobody writes", m_dir / "pipe", false, HevKrUserFileCode::NotRegular, "not a regular file"},
        {"/dev/zero", "/dev/zero", false, HevKrUserFileCode::NotRegular, "not a regular file"},
        {"a link to /dev/zero", m_dir / "zero-link", false, HevKrUserFileCode::NotRegular, "not a regular file"},
        {"a broken link", m_dir / "broken", false, HevKrUserFileCode::BrokenLink, "a broken link"},
        {"a missing file", m_dir / "missing", false, HevKrUserFileCode::Missing, "No such file or directory"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        // The old content shows that a refusal empties the buffer and that a successful read
        // replaces it instead of appending.
        std::string bytes = "left over";
        std::string why;
        // No case expects Unreadable, so a call that failed to set the code would be noticed.
        HevKrUserFileCode code = HevKrUserFileCode::Unreadable;
        const bool read = HevKrReadUserFile(c.path, kBound, "test file", bytes, why, &code);
        std::string checkWhy;
        HevKrUserFileCode checked = HevKrUserFileCode::Unreadable;
        std::uint64_t size = 0;
        // The check must reach the same verdict as the read and reports the size without handing
        // over any content.
        const bool fine = HevKrCheckUserFile(c.path, kBound, "test file", checkWhy, &checked, &size);
        // The limit of two seconds covers both calls together.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(fine, c.read);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(checked, c.code);
        if (c.read) {
            EXPECT_EQ(bytes.size(), fs::file_size(c.path));
            EXPECT_EQ(size, fs::file_size(c.path));
            EXPECT_EQ(bytes, std::string(bytes.size(), 'x'));
            EXPECT_TRUE(why.empty());
        } else {
            EXPECT_TRUE(bytes.empty());
            // The message names the path and says why.
            EXPECT_NE(why.find(c.path.string()), std::string::npos) << why;
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
            EXPECT_NE(checkWhy.find(c.reason), std::string::npos) << checkWhy;
        }
    }
}

TEST_F(UserFileReads, ARefusalPrintsAHostileNameEscaped) {
    const std::string name = "esc\x1b]0;T\x07\nx\xff.txt";
    // A folder brings about the refusal, and with it a message that contains the name. The bound
    // of 100 plays no part.
    fs::create_directories(m_dir / name);
    std::string bytes;
    std::string why;
    EXPECT_FALSE(HevKrReadUserFile(m_dir / name, 100, "test file", bytes, why));
    EXPECT_NE(why.find("esc\\x1B]0;T\\x07\\x0Ax\\xFF.txt: a folder, not a file"), std::string::npos) << why;
    ExpectHarmless(why);
}

TEST(UserFileBounds, ABoundIsSaidInItsUnit) {
    // A larger unit is used where it divides the number exactly: 64 << 20 is 64 MiB. One byte more
    // than 1 MiB is given as 1048577 bytes, so the text never rounds a bound.
    EXPECT_EQ(HevKrByteCount(64ull << 20), "64 MiB");
    EXPECT_EQ(HevKrByteCount(256 << 10), "256 KiB");
    EXPECT_EQ(HevKrByteCount(1000), "1000 bytes");
    EXPECT_EQ(HevKrByteCount((1 << 20) + 1), "1048577 bytes");
}

}  // namespace
