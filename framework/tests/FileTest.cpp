/*
 * Exercises file reading and writing on real files in a temporary directory, the in-memory read
 * buffer derived from the file class, and the formatting of number lists. Most file tests write
 * known bytes, run them through the class and compare lines, return values or the bytes on disk.
 * The return value of ReadLine is the central contract: a file gives the length of the piece and 0
 * at its end, while a buffer gives -1 for the rest after the last line feed. Written files are
 * closed or flushed before their bytes are compared.
 */
#include "framework/HevKrFile.h"

#include "testing/OrvaneTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The constructor takes the path, whether to read, whether the file is binary, and a mode flag
// that matters for the writing tests below.
HevKrRefPtr<HevKrFile> OpenForReading(const std::filesystem::path& path, bool binary = false) {
    return HevKrMakeRef<HevKrFile>(path.c_str(), true, binary, false);
}

// Stops at the first 0, which a blank line returns just as the end of the file does, so it suits
// only content without blank lines. The final 0 is stored in results but adds no line.
std::vector<std::string> ReadAllLines(HevKrFile& file, std::vector<int>* results = nullptr) {
    std::vector<std::string> lines;
    HevKrString line;
    for (;;) {
        const int n = file.ReadLine(line);
        if (results != nullptr) {
            results->push_back(n);
        }
        if (n == 0) {
            break;
        }
        lines.push_back(line.ToStdString());
    }
    return lines;
}

}  // namespace

TEST(File, WritesAndReadsTextLines) {
    OrvaneTesting::TempDir dir;
    const auto path = dir.File("dump.txt");
    {
        // The block ends this object's life, which closes the file before its bytes are compared
        // below.
        auto out = HevKrMakeRef<HevKrFile>(path.c_str(), false, false, false);
        ASSERT_TRUE(out->IsOpen());
        EXPECT_TRUE(out->WriteLine("A = 1"));
        EXPECT_TRUE(out->Write(HevKrString("B = ")));
        EXPECT_TRUE(out->Write(HevKrString("2")));
        // An empty line adds just the line feed, ending the line the two Write calls began: "B = "
        // and "2" become "B = 2\n".
        EXPECT_TRUE(out->WriteLine(""));
    }
    // Written with LF line ends.
    EXPECT_EQ(OrvaneTesting::ReadFileBytes(path), "A = 1\nB = 2\n");
    auto in = OpenForReading(path);
    std::vector<int> results;
    EXPECT_EQ(ReadAllLines(*in, &results), (std::vector<std::string>{"A = 1", "B = 2"}));
    // The line end is not counted: "A = 1" gives 5, and the last 0 is the end of the file.
    EXPECT_EQ(results, (std::vector<int>{5, 5, 0}));
    EXPECT_TRUE(in->IsAtEnd());
}

TEST(File, ReadsLfAndCrLfAlike) {
    OrvaneTesting::TempDir dir;
    // With its CR such a line has 119 characters, exactly one piece, so a reader that counted the
    // CR as text would cut between CR and LF.
    const std::string long118(118, 'q');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"lf", "A = 1\nB = 2\n", {"A = 1", "B = 2"}},
        {"crlf", "A = 1\r\nB = 2\r\n", {"A = 1", "B = 2"}},
        {"mixed", "A = 1\r\nB = 2\nC", {"A = 1", "B = 2", "C"}},
        {"no final line end", "last", {"last"}},
        {"lone cr kept", "a\rb\n", {"a\rb"}},
        {"cr at end of file kept", "a\r", {"a\r"}},
        // 118 characters before CR LF are one line: the pair counts as one line end.
        {"118 crlf", long118 + "\r\n" + "next\r\n", {long118, "next"}},
        {"118 lf", long118 + "\n" + "next\n", {long118, "next"}},
    };
    for (const Case& c : cases) {
        const auto path = dir.File(std::string(c.name) + ".txt");
        OrvaneTesting::WriteFileBytes(path, c.bytes);
        auto in = OpenForReading(path);
        EXPECT_EQ(ReadAllLines(*in), c.lines) << c.name;
    }
}

TEST(File, LongLinesComeBackInPiecesOf119) {
    OrvaneTesting::TempDir dir;
    // 200 characters come back as 119 and 81; the change of letter shows that the cut neither
    // loses nor repeats a character.
    const std::string line200 = std::string(119, 'a') + std::string(81, 'b');
    for (const char* end : {"\n", "\r\n"}) {
        const auto path = dir.File("long.txt");
        OrvaneTesting::WriteFileBytes(path, line200 + end + "x" + end);
        auto in = OpenForReading(path);
        HevKrString piece;
        EXPECT_EQ(in->ReadLine(piece), 119);
        EXPECT_EQ(piece.ToStdString(), std::string(119, 'a'));
        EXPECT_EQ(in->ReadLine(piece), 81);
        EXPECT_EQ(piece.ToStdString(), std::string(81, 'b'));
        EXPECT_EQ(in->ReadLine(piece), 1);
        EXPECT_EQ(piece, "x");
        EXPECT_EQ(in->ReadLine(piece), 0);
    }
    // A line of exactly 119 characters fills a piece; its line end comes next
    // as an empty piece.
    for (const char* end : {"\n", "\r\n"}) {
        const auto path = dir.File("exact.txt");
        OrvaneTesting::WriteFileBytes(path, std::string(119, 'c') + end + "y" + end);
        auto in = OpenForReading(path);
        HevKrString piece;
        EXPECT_EQ(in->ReadLine(piece), 119);
        // This 0 is the leftover line end and not the end of the file: the next call still returns
        // "y". A caller must not take 0 alone as the end.
        EXPECT_EQ(in->ReadLine(piece), 0);
        EXPECT_EQ(piece.GetLength(), 0);
        EXPECT_EQ(in->ReadLine(piece), 1);
        EXPECT_EQ(piece, "y");
    }
}

TEST(File, FileThatCannotBeOpenedFailsQuietly) {
    OrvaneTesting::TempDir dir;
    const auto missingDir = dir.Path() / "no" / "such" / "dir" / "file.txt";
    auto out = HevKrMakeRef<HevKrFile>(missingDir.c_str(), false, false, false);
    EXPECT_FALSE(out->IsOpen());
    // A file that is not open counts as at its end, so a loop that reads until the end stops at
    // once.
    EXPECT_TRUE(out->IsAtEnd());
    EXPECT_FALSE(out->Write(HevKrString("x")));
    EXPECT_FALSE(out->WriteLine("x"));
    out->Flush();
    // Reopen tries the same path again; the missing folders are not created, so it stays closed.
    out->Reopen();
    EXPECT_FALSE(out->IsOpen());
    EXPECT_FALSE(std::filesystem::exists(missingDir));

    auto in = OpenForReading(dir.File("missing.txt"));
    EXPECT_FALSE(in->IsOpen());
    HevKrString line("stale");
    EXPECT_EQ(in->ReadLine(line), 0);
    int value = 7;
    EXPECT_EQ(in->ReadInt32(value), 0);
    // A failed read leaves the caller's variable as it was.
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.txt")));
}

TEST(File, ReadAndWriteRefuseTheWrongDirection) {
    OrvaneTesting::TempDir dir;
    const auto path = dir.File("a.txt");
    OrvaneTesting::WriteFileBytes(path, "line\n");
    auto in = OpenForReading(path);
    EXPECT_FALSE(in->WriteLine("x"));
    EXPECT_FALSE(in->Write(HevKrString("x")));
    auto out = HevKrMakeRef<HevKrFile>(dir.File("b.txt").c_str(), false, false, false);
    HevKrString line;
    EXPECT_EQ(out->ReadLine(line), 0);
    std::uint8_t byte = 0;
    EXPECT_EQ(out->ReadByte(byte), 0);
    // The refused writes must not have touched the file that is open for reading.
    EXPECT_EQ(OrvaneTesting::ReadFileBytes(path), "line\n");
}

TEST(File, OpenModesTruncateOrAppend) {
    OrvaneTesting::TempDir dir;
    struct Case {
        bool binary;
        // The flag has opposite meanings in the two modes: true appends to a text file but
        // truncates a binary one.
        bool flag;
        const char* result;  // after "old" is in the file and "new" is written
    };
    const Case cases[] = {
        {false, false, "new"},     // "w"
        {false, true, "oldnew"},   // "a"
        {true, true, "new"},       // "wb"
        {true, false, "oldnew"},   // "ab"
    };
    for (const Case& c : cases) {
        const auto path = dir.File("mode.txt");
        OrvaneTesting::WriteFileBytes(path, "old");
        {
            // Destroyed at the end of the block, so the new bytes are on disk when the file is
            // read back.
            auto out = HevKrMakeRef<HevKrFile>(HevKrString(path.c_str()), false, c.binary, c.flag);
            EXPECT_TRUE(out->Write(HevKrString("new")));
        }
        EXPECT_EQ(OrvaneTesting::ReadFileBytes(path), c.result) << c.binary << c.flag;
    }
}

TEST(File, CloseAndReopen) {
    OrvaneTesting::TempDir dir;
    const auto path = dir.File("log.txt");
    // As a text file with the flag set, this one is opened for appending; the later Reopen still
    // truncates it, so "first" is gone.
    auto out = HevKrMakeRef<HevKrFile>(path.c_str(), false, false, true);
    EXPECT_TRUE(out->WriteLine("first"));
    out->Close();
    EXPECT_FALSE(out->IsOpen());
    EXPECT_FALSE(out->WriteLine("dropped"));
    EXPECT_EQ(OrvaneTesting::ReadFileBytes(path), "first\n");
    // Reopening a write file truncates it.
    out->Reopen();
    EXPECT_TRUE(out->IsOpen());
    EXPECT_TRUE(out->WriteLine("second"));
    // The file is still open, so without this the line could be waiting in the stream's buffer
    // when the bytes are compared.
    out->Flush();
    EXPECT_EQ(OrvaneTesting::ReadFileBytes(path), "second\n");
    EXPECT_EQ(out->GetPath(), HevKrString(path.c_str()));

    auto in = OpenForReading(path);
    HevKrString line;
    EXPECT_EQ(in->ReadLine(line), 6);
    in->Close();
    in->Reopen();
    // Reopening a read file starts again at the beginning: the same six characters of "second"
    // come back.
    EXPECT_EQ(in->ReadLine(line), 6);
    EXPECT_EQ(line, "second");
}

TEST(File, BinaryReadersAreLittleEndian) {
    OrvaneTesting::TempDir dir;
    const auto path = dir.File("data.bin");
    // Despite the name, the value is 3.25, which a float holds exactly, so the result can be
    // compared for equality.
    const float pi = 3.25f;
    std::uint32_t piBits;
    std::memcpy(&piBits, &pi, 4);
    // One byte 7F, then 34 12 for 0x1234, then FE FF FF FF for -2.
    std::string bytes = {'\x7F', '\x34', '\x12', '\xFE', '\xFF', '\xFF', '\xFF'};
    for (int i = 0; i < 4; ++i) {
        // Takes the low byte first whatever the order of the host: 3.25f has the bits 0x40500000,
        // so 00 00 50 40 is appended.
        bytes.push_back(static_cast<char>((piBits >> (8 * i)) & 0xFF));
    }
    OrvaneTesting::WriteFileBytes(path, bytes);
    auto in = OpenForReading(path, true);
    std::uint8_t b = 0;
    int u16 = -1, i32 = 0;
    float f = 0;
    EXPECT_EQ(in->ReadByte(b), 1);
    EXPECT_EQ(b, 0x7F);
    // The result is the number of values read and not of bytes: 1 for two bytes here and 1 for
    // four bytes below.
    EXPECT_EQ(in->ReadUInt16(u16), 1);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(in->ReadInt32(i32), 1);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(in->ReadFloat(f), 1);
    EXPECT_EQ(f, pi);
    EXPECT_TRUE(in->IsAtEnd());
}

TEST(File, BinaryReadersReportTheEndOfTheFile) {
    OrvaneTesting::TempDir dir;
    const auto path = dir.File("short.bin");
    OrvaneTesting::WriteFileBytes(path, std::string("\x01\x02\x03", 3));
    auto in = OpenForReading(path, true);
    int value = 42;
    EXPECT_EQ(in->ReadInt32(value), 0);  // only three bytes left
    EXPECT_EQ(value, 42);
    float f = 1.5f;
    EXPECT_EQ(in->ReadFloat(f), 0);
    EXPECT_EQ(f, 1.5f);
    int u16 = 9;
    // Two bytes would have sufficed, but the earlier four-byte attempts have already used up the
    // three that were there.
    EXPECT_EQ(in->ReadUInt16(u16), 0);
    EXPECT_EQ(u16, 9);
    std::uint8_t byte = 5;
    EXPECT_EQ(in->ReadByte(byte), 0);
    EXPECT_EQ(byte, 5);
}

TEST(File, IsAFileObject) {
    auto buffer = HevKrMakeRef<HevKrFileReadBuffer>(std::string("x"));
    EXPECT_TRUE(HevKrIsA<HevKrFile>(buffer.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrFileReadBuffer>(buffer.Get()));
    HevKrRefPtr<HevKrFile> asFile = buffer;
    EXPECT_EQ(asFile.Get(), buffer.Get());
    EXPECT_FALSE(HevKrIsA<HevKrFileReadBuffer>(HevKrMakeRef<HevKrFile>("", true, false, false).Get()));
}

TEST(FileReadBuffer, ReadsLinesAndRepeatsTheRest) {
    // There is no terminator, so the length passed below alone marks the end of the text.
    const char text[] = {'x', '\n', 'y'};
    HevKrFileReadBuffer buffer(text, 3);
    HevKrString line;
    EXPECT_EQ(buffer.ReadLine(line), 1);
    EXPECT_EQ(line, "x");
    // The rest after the last line feed comes with -1 although the line is filled, and reading
    // again gives the same rest. A caller must use the text before stopping on -1.
    EXPECT_EQ(buffer.ReadLine(line), -1);
    EXPECT_EQ(line, "y");
    EXPECT_EQ(buffer.ReadLine(line), -1);
    EXPECT_EQ(line, "y");
}

TEST(FileReadBuffer, ReadsOwnedContentWithLfOrCrLf) {
    HevKrFileReadBuffer buffer(std::string("one\r\ntwo\n\nthree\n"));
    HevKrString line;
    EXPECT_EQ(buffer.ReadLine(line), 3);
    EXPECT_EQ(line, "one");
    EXPECT_EQ(buffer.ReadLine(line), 3);
    EXPECT_EQ(line, "two");
    // Here 0 can only be a blank line, because the end of a buffer is reported as -1.
    EXPECT_EQ(buffer.ReadLine(line), 0);
    EXPECT_EQ(buffer.ReadLine(line), 5);
    EXPECT_EQ(line, "three");
    EXPECT_EQ(buffer.ReadLine(line), -1);
    EXPECT_EQ(line.GetLength(), 0);
    // No line is longer than the text: nothing is cut into pieces.
    HevKrFileReadBuffer longBuffer(std::string(300, 'z') + "\n");
    EXPECT_EQ(longBuffer.ReadLine(line), 300);
}

TEST(FileReadBuffer, WriteLinePutsTheLineFeedFirst) {
    // Braces are needed: with parentheses this would declare a function instead of a buffer.
    HevKrFileReadBuffer buffer{std::string()};
    EXPECT_TRUE(buffer.WriteLine("a"));
    EXPECT_TRUE(buffer.WriteLine(HevKrString("b")));
    EXPECT_EQ(buffer.GetContent(), "\na\nb");
    const char bytes[] = {'c', '\0', 'd'};
    EXPECT_TRUE(buffer.Write(HevKrString(bytes, 3)));
    // Seven bytes, the zero included, so the length has to be given for the comparison to see past
    // it.
    EXPECT_EQ(buffer.GetContent(), std::string("\na\nbc\0d", 7));
    HevKrString line;
    // The content begins with a line feed, so the first line read is empty and "a" is the second.
    EXPECT_EQ(buffer.ReadLine(line), 0);
    EXPECT_EQ(buffer.ReadLine(line), 1);
    EXPECT_EQ(line, "a");
}

TEST(FileReadBuffer, PositionPastTheEndReadsAsTheEnd) {
    // Reading a caller's text, then writing: the content written replaces the
    // text being read, which is shorter than the position already reached.
    const std::string outside = "first line\nsecond\n";
    HevKrFileReadBuffer buffer(outside.data(), outside.size());
    HevKrString line;
    // After the two reads the position is 18, past 10 + 1 + 6 + 1 characters, while the content
    // written next has only 2.
    EXPECT_EQ(buffer.ReadLine(line), 10);
    EXPECT_EQ(buffer.ReadLine(line), 6);
    EXPECT_TRUE(buffer.Write(HevKrString("ab")));
    EXPECT_NO_THROW(EXPECT_EQ(buffer.ReadLine(line), -1));
    EXPECT_EQ(line.GetLength(), 0);
    EXPECT_FALSE(buffer.IsOpen());
    EXPECT_TRUE(buffer.IsAtEnd());
}

TEST(ListToString, FormatsEachValueAndTheSeparator) {
    EXPECT_EQ(ListToString(std::vector<int>{}), "-");
    EXPECT_EQ(ListToString(std::vector<double>{}, HevKrString(";")), "-");
    EXPECT_EQ(ListToString(std::vector<int>{1, 2}), "1.000000 2.000000 ");
    // The separator follows the last value too, and an 8-bit integer is printed as a number, not
    // as a character.
    EXPECT_EQ(ListToString(std::vector<std::int8_t>{-3}, HevKrString(", ")), "-3.000000, ");
    EXPECT_EQ(ListToString(std::vector<float>{0.5f, 0.25f}, HevKrString("|")), "0.500000|0.250000|");
    EXPECT_EQ(ListToString(std::vector<double>{1e6}), "1000000.000000 ");
}

TEST(ListToString, IgnoresACommaLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    // The decimal sign stays a point although the locale set above writes a comma.
    EXPECT_EQ(ListToString(std::vector<double>{1.5, -2.5}), "1.500000 -2.500000 ");
}
