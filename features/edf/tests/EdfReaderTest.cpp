// The EDF reader on the edge cases of its grammar and on hostile input: each
// gives the grammar's reading (or the whole input refused with a message),
// never a crash, and big inputs are read in one pass.
#include "testing/OrvaneTesting.h"
#include "features/edf/HevKrEDFReader.h"

#include <sys/stat.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Ints = std::vector<int>;
using Reals = std::vector<double>;

// One row of the table. The loop asserts the four counts before it calls check, so a check may
// index any entity that its own counts promise.
struct ReaderCase {
    const char* what;
    // A std::string and not a C string, because the grammar has to cope with NUL bytes. A plain
    // literal stops at its first NUL when it is converted, so a row that holds one must be built
    // with Bytes.
    std::string text;
    // Surfaces, curves, points, meshes read.
    std::size_t counts[4];
    // May be nullptr where the counts say all there is to say.
    std::function<void(const HevKrEDFContent&)> check;
};

// Keeps embedded NULs by taking the size from the caller, which must count the bytes by hand: a
// size that is too small cuts the text, one that is too large reads past the literal.
std::string Bytes(const char* data, std::size_t size) { return std::string(data, size); }

// The table is built at the first call and shared afterwards, so the reference stays valid for the
// whole run. A new row needs its counts in the order surfaces, curves, points, meshes.
const std::vector<ReaderCase>& Cases() {
    static const std::vector<ReaderCase> cases = {
        {"empty input", "", {0, 0, 0, 0}, nullptr},
        {"white space only", " \t\r\n\v\f ", {0, 0, 0, 0}, nullptr},
        {"header alone", "HEA EDF Version XXXX.X.X.XXX\n", {0, 0, 0, 0}, nullptr},
        {"keyword directly before the next keyword",
         "ENT CPENT CA",
         {1, 1, 0, 0},
         [](const HevKrEDFContent& c) {
             // No blank separates the two records: the second ENT both ends the surface and starts
             // the curve. A record without any list is still kept, with its lists empty.
             EXPECT_TRUE(c.surfaces[0].GetNS().empty());
             EXPECT_TRUE(c.surfaces[0].GetNR().empty());
         }},
        {"order between kinds is lost",
         "ENT CQ NS=1 256\nENT CA NS=1 257\nENT CP NS=1 1\n",
         {1, 1, 1, 0},
         [](const HevKrEDFContent& c) {
             // Each kind has its own vector, so every record here is number 0 of its kind,
             // although the point came first in the text and the surface last.
             EXPECT_EQ(c.points[0].GetNS(), Ints{256});
             EXPECT_EQ(c.curves[0].GetNS(), Ints{257});
             EXPECT_EQ(c.surfaces[0].GetNS(), Ints{1});
         }},
        {"two NS lists: the first wins",
         "ENT CP NS=1 4 NS=1 5",
         {1, 0, 0, 0},
         [](const HevKrEDFContent& c) {
             // The 4 is kept; the second list with the 5 is read past and only counted, which
             // makes the repeat count 1.
             EXPECT_EQ(c.surfaces[0].GetNS(), Ints{4});
             EXPECT_EQ(c.surfaces[0].GetRepeatedListCount(), 1);
         }},
        {"a zero NS then a non-empty one",
         "ENT CP NS=0\nNS=1 5",
         {1, 0, 0, 0},
         [](const HevKrEDFContent& c) {
             // NS=0 leaves the list empty, and an empty list does not count as filled. The 5 is
             // therefore taken as the first real list and no repeat is counted.
             EXPECT_EQ(c.surfaces[0].GetNS(), Ints{5});
             EXPECT_EQ(c.surfaces[0].GetRepeatedListCount(), 0);
         }},
        {"a negative count gives an empty list, its values are skipped",
         "ENT CP NS=-2 7 8 NR=1 2.5",
         {1, 0, 0, 0},
         [](const HevKrEDFContent& c) {
             // With a count of -2 no value is taken, so 7 and 8 are stray text that is passed over
             // until NR= is found.
             EXPECT_TRUE(c.surfaces[0].GetNS().empty());
             EXPECT_EQ(c.surfaces[0].GetNR(), Reals{2.5});
         }},
        {"a short NI list before an NV list",
         "ENT CP NI=3 1 2 NV=1 9",
         {1, 0, 0, 0},
         [](const HevKrEDFContent& c) {
             // The list wants three integers and meets the N of NV after two. The whole list is
             // dropped, not kept as {1, 2}, and reading goes on at that N; if it were swallowed,
             // the NV list would be lost too.
             EXPECT_TRUE(c.surfaces[0].GetNI().empty());
             EXPECT_EQ(c.surfaces[0].GetNV(), Ints{9});
         }},
        {"an NI list in a point",
         "ENT CQ NS=1 256 NI=1 5 NR=3 1 2 3",
         {0, 0, 1, 0},
         [](const HevKrEDFContent& c) {
             // A point does not store NI, yet the list must be passed over without disturbing the
             // NR list behind it.
             EXPECT_TRUE(c.points[0].GetNI().empty());
             EXPECT_EQ(c.points[0].GetNR(), (Reals{1, 2, 3}));
         }},
        {"an NC list in a record is skipped",
         "ENT SC NC=3 a b NS=1 769",
         {0, 0, 0, 1},
         [](const HevKrEDFContent& c) { EXPECT_EQ(c.meshes[0].GetNS(), Ints{769}); }},
        {"keywords in lower case or with two blanks",
         "ent cp NS=1 1\nENT  CP NS=1 1\nENT Cp NS=1 1",
         {0, 0, 0, 0},
         nullptr},
        {"a blank before the equals sign",
         "ENT CP NS =1 1",
         {1, 0, 0, 0},
         [](const HevKrEDFContent& c) { EXPECT_TRUE(c.surfaces[0].GetNS().empty()); }},
        {"ENT with other letters ends a record and is skipped with its lists",
         "ENT CP NS=1 1\nENT XY\nNS=1 2\nNR=1 5\nENT CA NS=1 257",
         {1, 1, 0, 0},
         [](const HevKrEDFContent& c) {
             EXPECT_EQ(c.surfaces[0].GetNS(), Ints{1});
             // This is the check that proves the surface was closed by ENT XY. NS alone would
             // still be {1} with the record open, since the first list wins, but the surface would
             // then have picked up the 5 as its NR.
             EXPECT_TRUE(c.surfaces[0].GetNR().empty());
             EXPECT_EQ(c.curves[0].GetNS(), Ints{257});
         }},
        {"2147483648 drops the integer list; the smallest int is kept",
         "ENT CP NI=2 2147483648 1 NS=1 -2147483648",
         {1, 0, 0, 0},
         [](const HevKrEDFContent& c) {
             // 2147483648 is one more than the largest 32-bit int. One value that does not fit
             // drops the whole list, including the 1 after it, while NS is read as usual.
             EXPECT_TRUE(c.surfaces[0].GetNI().empty());
             EXPECT_EQ(c.surfaces[0].GetNS(), Ints{INT_MIN});
         }},
        {"nan, -inf and a dangling exponent",
         "ENT CP NR=3 nan -inf 1.5e NS=1 4",
         {1, 0, 0, 0},
         [](const HevKrEDFContent& c) {
             const Reals& r = c.surfaces[0].GetNR();
             // "1.5e" counts as the third value: without digits the exponent is no part of the
             // number, so 1.5 is taken and the e is passed over.
             ASSERT_EQ(r.size(), 3u);
             // NaN is unequal to everything, itself included, so it needs isnan where the other
             // values use EXPECT_EQ.
             EXPECT_TRUE(std::isnan(r[0]));
             EXPECT_EQ(r[1], -std::numeric_limits<double>::infinity());
             EXPECT_EQ(r[2], 1.5);
             EXPECT_EQ(c.surfaces[0].GetNS(), Ints{4});
         }},
        {"the real syntax: points at either end, infinity, nan with a text",
         "ENT CP NR=5 .5 5. +1e3 INFINITY NaN(x1)",
         {1, 0, 0, 0},
         [](const HevKrEDFContent& c) {
             // Three spellings at the edge of the syntax: ".5" has no digit before the point, "5."
             // none after it, and "+1e3" has a leading plus. Each must fill exactly one place in
             // the list.
             const Reals& r = c.surfaces[0].GetNR();
             ASSERT_EQ(r.size(), 5u);
             EXPECT_EQ(r[0], 0.5);
             EXPECT_EQ(r[1], 5.0);
             EXPECT_EQ(r[2], 1000.0);
             EXPECT_EQ(r[3], std::numeric_limits<double>::infinity());
             EXPECT_TRUE(std::isnan(r[4]));
         }},
        {"a point alone is no number", "ENT CP NR=1 . NS=1 1", {1, 0, 0, 0},
         [](const HevKrEDFContent& c) {
             // A number needs at least one digit. The point gives none, so NR has zero of its one
             // value and stays empty, and NS behind it is still found.
             EXPECT_TRUE(c.surfaces[0].GetNR().empty());
             EXPECT_EQ(c.surfaces[0].GetNS(), Ints{1});
         }},
        {"a keyword followed by a capital letter", "ENT CPX NS=1 1", {1, 0, 0, 0},
         [](const HevKrEDFContent& c) { EXPECT_EQ(c.surfaces[0].GetNS(), Ints{1}); }},
        {"a count of 2147483647 followed by three values",
         "ENT CP NI=2147483647 1 2 3\nNS=1 1",
         {1, 0, 0, 0},
         [](const HevKrEDFContent& c) {
             // The count is only a claim. Room for 2147483647 ints would be about 8 GiB, so the
             // count cannot be used to set memory aside; the list ends as a short one at the N of
             // NS.
             EXPECT_TRUE(c.surfaces[0].GetNI().empty());
             EXPECT_EQ(c.surfaces[0].GetNS(), Ints{1});
         }},
        {"NUL bytes and bytes of 128 and above are skipped",
         Bytes("\0\xff\x80\xa0" "ENT CQ\0NS=1 256\xfe NR=3 1 2 3\x85", 32),
         {0, 0, 1, 0},
         [](const HevKrEDFContent& c) {
             // The 32 bytes of this row are 4 stray bytes, "ENT CQ" (6), a NUL, "NS=1 256" (8),
             // one high byte, " NR=3 1 2 3" (11) and a last high byte. The literal is split before
             // ENT because a hex escape would otherwise take the E as one more digit.
             EXPECT_EQ(c.points[0].GetNS(), Ints{256});
             EXPECT_EQ(c.points[0].GetNR(), (Reals{1, 2, 3}));
         }},
        {"a high byte is no white space inside a list",
         "ENT CQ NR=3 1\xa0 2 3",
         {0, 0, 1, 0},
         [](const HevKrEDFContent& c) { EXPECT_TRUE(c.points[0].GetNR().empty()); }},
        {"CR LF line ends",
         "HEA EDF Version XXXX.X.X.XXX\r\nENT CQ\r\nNS=1\r\n256 \r\nNR=3\r\n1.5000000000 -0.250000000 "
         "1234.5000000 \r\n",
         {0, 0, 1, 0},
         [](const HevKrEDFContent& c) { EXPECT_EQ(c.points[0].GetNR(), (Reals{1.5, -0.25, 1234.5})); }},
        {"a UTF-8 byte-order mark",
         "\xef\xbb\xbf" "ENT CQ\nNS=1\n256 \nNR=3\n1 2 3 \n",
         {0, 0, 1, 0},
         [](const HevKrEDFContent& c) { EXPECT_EQ(c.points[0].GetNR(), (Reals{1, 2, 3})); }},
        {"cut after the digits of a number",
         "ENT CQ\nNS=1\n256 \nNR=3\n1.5 -0.25 12",
         {0, 0, 1, 0},
         [](const HevKrEDFContent& c) {
             // The end of the input ends a number as a blank would, so 12 is complete and the list
             // has its three values.
             EXPECT_EQ(c.points[0].GetNR(), (Reals{1.5, -0.25, 12}));
         }},
        {"cut after a sign", "ENT CQ\nNS=1\n256 \nNR=3\n1.5 -0.25 -", {0, 0, 1, 0},
         [](const HevKrEDFContent& c) {
             // A sign without digits is no number, so only two of three values are there and NR is
             // dropped. The NS list was complete before the cut and stays.
             EXPECT_TRUE(c.points[0].GetNR().empty());
             EXPECT_EQ(c.points[0].GetNS(), Ints{256});
         }},
        {"cut in a keyword", "ENT CQ NS=1 256\nENT C", {0, 0, 1, 0}, nullptr},
    };
    return cases;
}

// Every row expects true: odd or broken lists are skipped and do not make the parse fail. False is
// kept for input that is refused as a whole, as in the tests on hostile input below.
TEST(EdfReader, ReadsEveryCaseOfTheTable) {
    for (const ReaderCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        HevKrEDFContent content;
        EXPECT_TRUE(ParseEdfText(c.text, content));
        // ASSERT and not EXPECT, because the checks index the vectors without looking at their
        // size. A wrong count ends the whole test, so the rows after it do not run.
        ASSERT_EQ(content.surfaces.size(), c.counts[0]);
        ASSERT_EQ(content.curves.size(), c.counts[1]);
        ASSERT_EQ(content.points.size(), c.counts[2]);
        ASSERT_EQ(content.meshes.size(), c.counts[3]);
        // Calling an empty std::function throws std::bad_function_call, hence the test.
        if (c.check) {
            c.check(content);
        }
        // The stream entry point reads the same.
        std::istringstream in(c.text);
        HevKrEDFContent streamed;
        EXPECT_TRUE(ParseEdfStream(in, streamed));
        // Comparing the written texts covers all four kinds at once, and also works for the rows
        // with NaN, whose values would never compare equal.
        EXPECT_EQ(streamed.ToText(), content.ToText());
    }
}

TEST(EdfReader, AppendsToTheContentItIsGiven) {
    HevKrEDFContent content;
    // Parsing does not clear its target. A caller who wants only the new records has to call Clear
    // first, as the long-line test does.
    ASSERT_TRUE(ParseEdfText("ENT CQ NS=1 256 NR=3 1 2 3", content));
    ASSERT_TRUE(ParseEdfText("ENT CQ NS=1 256 NR=3 4 5 6", content));
    ASSERT_EQ(content.points.size(), 2u);
    EXPECT_EQ(content.points[1].GetNR(), (Reals{4, 5, 6}));
}

TEST(EdfReader, ListEntryPoints) {
    const std::string ni = "NI=3 1 -2 +3 4";
    // The 9 is there to show that the list is appended to what the vector holds. The count of 3
    // takes 1, -2 and +3 and leaves the 4 unread.
    Ints ints = {9};
    ASSERT_TRUE(ParseEdfNiList(ni.data(), ni.data() + ni.size(), ints));
    EXPECT_EQ(ints, (Ints{9, 1, -2, 3}));
    const std::string shortList = "NI=3 1 2";
    Ints none;
    // Two values for a count of three: the call fails and the output stays untouched, without the
    // 1 and 2 already read.
    EXPECT_FALSE(ParseEdfNiList(shortList.data(), shortList.data() + shortList.size(), none));
    EXPECT_TRUE(none.empty());
    // Both exponent letters and both exponent signs: 1e-3 is 0.001 and -2.5E+2 is -250.
    const std::string nr = "NR=2 1e-3 -2.5E+2";
    Reals reals;
    ASSERT_TRUE(ParseEdfNrList(nr.data(), nr.data() + nr.size(), reals));
    EXPECT_EQ(reals, (Reals{1e-3, -250.0}));
    // Blanks and tabs are characters of an NC list; line ends are not.
    const std::string nc = "NC=4\n a\n\tb";
    std::string chars;
    ASSERT_TRUE(ParseEdfNcList(nc.data(), nc.data() + nc.size(), chars));
    // The four characters counted are blank, a, tab and b. The line feed after NC=4 and the one
    // after the a are passed over without being counted.
    EXPECT_EQ(chars, " a\tb");
}

// 10^8 bytes of "ENT CP": held in memory, the text is refused once it holds
// more records than the reader takes, with nothing appended; as a file it is
// refused by its size before it is read.
TEST(EdfReader, HostileKeywordRunsAreRefused) {
    std::string text;
    text.reserve(100000000);
    // Adds whole keywords only and stops at 16,666,666 of them, which is 99,999,996 bytes, so the
    // text never ends inside a keyword.
    while (text.size() + 6 <= 100000000) {
        text += "ENT CP";
    }
    HevKrEDFContent content;
    HevKrEDFReadStatus status;
    EXPECT_FALSE(ParseEdfText(text, content, status));
    EXPECT_EQ(status.code, HevKrEDFReadCode::TooManyRecords);
    EXPECT_FALSE(status.message.empty());
    EXPECT_EQ(content.GetEntityCount(), 0u);

    const OrvaneTesting::TempDir temp;
    const std::filesystem::path path = temp.File("edf-hostile-keywords.edf");
    {
        // The inner block closes the stream, which flushes it, before the reader asks for the
        // file's size.
        std::ofstream out(path, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    EXPECT_FALSE(ReadEdfFile(path, content, status));
    // The same bytes gave TooManyRecords from memory. Here the size bound comes first: 64 MiB is
    // 67,108,864 bytes, less than the file holds.
    EXPECT_EQ(status.code, HevKrEDFReadCode::TooLarge);
    EXPECT_NE(status.message.find("64 MiB"), std::string::npos);
    EXPECT_EQ(content.GetEntityCount(), 0u);
    std::filesystem::remove(path);

    std::istringstream in(text);
    // The stream entry point has no file size to go by, so it must refuse the text for its records
    // and also leave the content empty.
    EXPECT_FALSE(ParseEdfStream(in, content));
    EXPECT_EQ(content.GetEntityCount(), 0u);
}

// A 10^8-byte line without a line feed: refused as a file by its size; a
// tenth of it, held in memory, is read in one pass (a number of ten million
// digits, and ten million bytes of unknown text).
TEST(EdfReader, LongLinesAreReadInOnePass) {
    const OrvaneTesting::TempDir temp;
    const std::filesystem::path path = temp.File("edf-long-line.edf");
    {
        std::ofstream out(path, std::ios::binary);
        // 96 chunks of 1,048,576 bytes make 100,663,296 bytes, without building the whole line in
        // memory.
        const std::string chunk(1 << 20, '7');
        for (int i = 0; i < 96; ++i) {
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        }
    }
    // If the file came out short, the TooLarge check below would say nothing about the bound.
    ASSERT_GE(std::filesystem::file_size(path), 100000000u);
    HevKrEDFContent content;
    HevKrEDFReadStatus status;
    EXPECT_FALSE(ReadEdfFile(path, content, status));
    EXPECT_EQ(status.code, HevKrEDFReadCode::TooLarge);
    std::filesystem::remove(path);

    // Going back over the digits for each new one would cost about 5 * 10^13 steps here. No time
    // is asserted, so such a reader would show as a test that does not end. What the huge third
    // value becomes is not checked either, only that NS survives.
    const std::string digits = "ENT CQ NS=1 256 NR=3 1 2 " + std::string(10000000, '7');
    ASSERT_TRUE(ParseEdfText(digits, content));
    ASSERT_EQ(content.points.size(), 1u);
    EXPECT_EQ(content.points[0].GetNS(), Ints{256});

    // Without this the next parse would append and the size below would be 2.
    content.Clear();
    // N is the first letter of the list keywords, so each of the ten million bytes could start one
    // and has to be ruled out after a short look ahead.
    const std::string garbage = "ENT CQ " + std::string(10000000, 'N') + " NS=1 256";
    ASSERT_TRUE(ParseEdfText(garbage, content));
    ASSERT_EQ(content.points.size(), 1u);
    EXPECT_EQ(content.points[0].GetNS(), Ints{256});
}

// Files: a missing path, a folder and a file the reader can open.
TEST(EdfReader, FilesAreCheckedBeforeReading) {
    HevKrEDFContent content;
    HevKrEDFReadStatus status;
    const OrvaneTesting::TempDir temp;
    const std::filesystem::path dir = temp.Path();
    // The same content and status serve all three calls, so each call has to set the code anew.
    EXPECT_FALSE(ReadEdfFile(dir / "edf-no-such-file.edf", content, status));
    EXPECT_EQ(status.code, HevKrEDFReadCode::Missing);
    EXPECT_FALSE(ReadEdfFile(dir, content, status));
    EXPECT_EQ(status.code, HevKrEDFReadCode::NotAFile);
    const std::filesystem::path path = dir / "edf-reader-file.edf";
    {
        std::ofstream out(path, std::ios::binary);
        out << "HEA EDF Version XXXX.X.X.XXX\nENT CQ\nNS=1\n256 \nNR=3\n1 2 3 \n";
    }
    EXPECT_TRUE(ReadEdfFile(path, content, status));
    EXPECT_EQ(status.code, HevKrEDFReadCode::Ok);
    // One point also shows that the two refused calls before added nothing.
    EXPECT_EQ(content.points.size(), 1u);
    std::filesystem::remove(path);
}

// Paths a user may give that are no EDF file: each refused at once with its
// reason, before a byte is read, the content left as it was; a file just
// below the bound is read.
TEST(EdfReader, PathsThatAreNoFileAreRefusedAtOnce) {
    const OrvaneTesting::TempDir temp;
    const std::filesystem::path dir = temp.Path();
    // Opening a pipe for reading normally blocks until someone opens it for writing. The reader
    // must therefore look at the kind of file before it opens it, or this test would hang.
    ASSERT_EQ(::mkfifo((dir / "pipe.edf").c_str(), 0600), 0);
    // The kind has to be that of the link's target. A size check would not help here, since a
    // device has no useful file size and this one never runs out of bytes.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.edf");
    // Writes a small valid file and stretches it to the size with zero bytes, which most file
    // systems store as a hole. The unnamed stream is closed at the end of its statement, so its
    // text is on file before the resize.
    const auto sparse = [&](const char* name, std::uint64_t size) {
        const std::filesystem::path p = dir / name;
        std::ofstream(p, std::ios::binary) << "HEA EDF\nENT CQ\nNS=1\n256 \nNR=3\n1 2 3 \n";
        std::filesystem::resize_file(p, size);
        return p;
    };
    struct Row {
        const char* what;
        std::filesystem::path path;
        HevKrEDFReadCode code;
        // A part of the message, looked for anywhere in it, so the rest of the wording is free to
        // change.
        const char* reason;
    };
    const Row rows[] = {
        {"a pipe nobody writes", dir / "pipe.edf", HevKrEDFReadCode::NotAFile, "not a regular file"},
        {"a link to /dev/zero", dir / "zero.edf", HevKrEDFReadCode::NotAFile, "not a regular file"},
        {"/dev/zero", "/dev/zero", HevKrEDFReadCode::NotAFile, "not a regular file"},
        {"a folder", dir, HevKrEDFReadCode::NotAFile, "a folder"},
        {"just above the bound", sparse("above.edf", kEdfMaxFileBytes + 1), HevKrEDFReadCode::TooLarge,
         "larger than the largest EDF file read (64 MiB)"},
        {"just below the bound", sparse("below.edf", kEdfMaxFileBytes - 1), HevKrEDFReadCode::Ok, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // New for each row, so that the point count at the end speaks for this row alone.
        HevKrEDFContent content;
        HevKrEDFReadStatus status;
        const auto start = std::chrono::steady_clock::now();
        const bool read = ReadEdfFile(row.path, content, status);
        // Catches a reader that goes through the data before refusing it; a call that blocks for
        // good never gets here. The steady clock is not moved by changes to the system time.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
        EXPECT_EQ(status.code, row.code);
        EXPECT_EQ(read, row.code == HevKrEDFReadCode::Ok);
        EXPECT_NE(status.message.find(row.reason), std::string::npos) << status.message;
        // Refused: nothing was read into the content.
        EXPECT_EQ(content.points.size(), read ? 1u : 0u);
    }
}

} // namespace

namespace {

// Inputs the fuzzer once failed on (tests/data/fuzz-*.edf): read, written,
// read again and written again, the two texts are the same bytes.
TEST(EdfReaderFuzzFindings, WrittenTwiceGiveTheSameBytes) {
    // Found from the path of this source at build time, so the source tree must still be in place
    // when the test runs.
    const std::filesystem::path data = std::filesystem::path(__FILE__).parent_path() / "data";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the prefix.
        if (entry.path().filename().string().rfind("fuzz-", 0) != 0) {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        HevKrEDFContent first;
        // The result is not looked at, since such an input may be refused. The input's own bytes
        // are not compared either, because reading drops unknown text; from the first written text
        // on, nothing may change.
        ParseEdfText(s.str(), first);
        const std::string written = first.ToText();
        HevKrEDFContent second;
        ASSERT_TRUE(ParseEdfText(written, second));
        EXPECT_EQ(second.ToText(), written);
    }
    // Without this the test would pass with nothing compared if no file had the prefix.
    EXPECT_GT(files, 0);
}

} // namespace
