/*
 * Checks the trace file that the whole process shares: opening it by path or through ZOR_SRC_DIR,
 * writing labelled values to it, and flushing, closing and releasing it. The writers are free
 * functions that reach the current trace file through shared state, so the fixture releases it
 * before and after each of its tests. A typical test opens a file in a temporary folder, calls
 * some writers, flushes and compares the whole content. Closing and releasing differ: a closed
 * trace file stays installed and drops what is written, while after a release GetTraceFile gives
 * null.
 */
#include "framework/HevKrTrace.h"

#include "testing/OrvaneTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Each test starts and ends without a trace file and with "ZOR_SRC_DIR" as
// the process had it.
class Trace : public ::testing::Test {
protected:
    void SetUp() override {
        ReleaseTraceFile();
        // The value is copied, since a later setenv or unsetenv may invalidate the pointer getenv
        // returned. An empty optional means the variable was absent, which is not the same as set
        // to an empty text.
        if (const char* value = std::getenv("ZOR_SRC_DIR")) {
            m_savedVariable = value;
        }
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the trace file is let go
        // before m_dir goes.
        ReleaseTraceFile();
        if (m_savedVariable) {
            setenv("ZOR_SRC_DIR", m_savedVariable->c_str(), 1);
        } else {
            unsetenv("ZOR_SRC_DIR");
        }
    }

    // Opens a trace file in the test's folder and returns its path.
    std::filesystem::path Open() {
        const auto path = m_dir.File("trace.txt");
        // True here does not prove that the file could be created; UnopenablePathDropsEveryWrite
        // gets true for a path in a folder that does not exist.
        EXPECT_TRUE(OpenTraceFile(HevKrString(path.c_str())));
        return path;
    }

    std::string Contents(const std::filesystem::path& path) {
        // Text may still sit in a buffer, so it is flushed before the file is read. The trace file
        // stays open and a test can go on writing afterwards.
        FlushTraceFile();
        return OrvaneTesting::ReadFileBytes(path);
    }

    OrvaneTesting::TempDir m_dir;

private:
    std::optional<std::string> m_savedVariable;
};

// TraceBool and TracePoint take no newline argument and end their line themselves. The output of
// this sequence is spelled out in WritersFormatTheirValues; other tests use it to show that
// nothing is written.
void WriteOneOfEach() {
    const bool flag = true;
    const int number = 5;
    const double value = 2.5;
    const int i = 1, j = 2, k = 3;
    const double x = 1, y = 2, z = 3;
    TraceText(HevKrString("text"), true);
    TraceBool(&flag, HevKrString("b="));
    TraceInt(&number, HevKrString("n="), true);
    TraceDouble(&value, HevKrString("d="), true);
    TraceIndices(&i, &j, &k, HevKrString("ijk="), true);
    TracePoint(&x, &y, &z, HevKrString("p="));
}

}  // namespace

TEST_F(Trace, WithoutTraceFileEveryWriterDoesNothing) {
    ASSERT_EQ(GetTraceFile(), nullptr);
    WriteOneOfEach();
    FlushTraceFile();
    CloseTraceFile();
    EXPECT_EQ(GetTraceFile(), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path()));
}

TEST_F(Trace, WritersFormatTheirValues) {
    const auto path = Open();
    WriteOneOfEach();
    EXPECT_EQ(Contents(path),
              "text\n"
              "b=True\n"
              "n=5\n"
              "d=2.500000\n"
              "ijk= 1 2 3\n"
              "p=1.000000, 2.000000, 3.000000\n");
}

TEST_F(Trace, SingleBlankLabelIsNotWritten) {
    const auto path = Open();
    const bool no = false;
    TraceBool(&no, HevKrString(" "));
    const int i = 3, j = 12, none = -1, k = 7;
    // The indices come out as in fields two characters wide: 1, 2, 3 gives " 1 2 3", but 3, 12
    // gives " 312" because 12 fills its field. The third index is left out when it is -1, and 7
    // adds " 7".
    TraceIndices(&i, &j, &none, HevKrString(" "), true);
    TraceIndices(&i, &j, &k, HevKrString(" "), true);
    // The text writer takes its text as it is, a blank included.
    TraceText(HevKrString(" "), true);
    const int n = -4;
    // Two blanks are an ordinary label for this writer, so they stay in front of -4.
    TraceInt(&n, HevKrString("  "), true);
    EXPECT_EQ(Contents(path), "False\n 312\n 312 7\n \n  -4\n");
}

TEST_F(Trace, NewlineFalseKeepsTheLineOpen) {
    const auto path = Open();
    const double value = 2.5;
    const int count = 3;
    TraceDouble(&value, HevKrString("a "), false);
    TraceInt(&count, HevKrString(" b "), false);
    TraceText(HevKrString(" end"), false);
    // An empty text with the newline flag just ends the line that the three writers before it left
    // open.
    TraceText(HevKrString(""), true);
    EXPECT_EQ(Contents(path), "a 2.500000 b 3 end\n");
}

TEST_F(Trace, NumbersIgnoreACommaLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    const auto path = Open();
    // Formatting that followed the locale would give -0,125000, and the commas between a point's
    // coordinates could no longer be told from decimal ones.
    const double value = -0.125;
    const double x = 0.5, y = 1.25, z = -3.75;
    TraceDouble(&value, HevKrString("v="), true);
    TracePoint(&x, &y, &z, HevKrString(" "));
    EXPECT_EQ(Contents(path), "v=-0.125000\n0.500000, 1.250000, -3.750000\n");
}

TEST_F(Trace, WritesAfterCloseAreDropped) {
    const auto path = Open();
    TraceText(HevKrString("kept"), true);
    CloseTraceFile();
    // A pointer that is not null therefore does not mean the file is open; IsOpen has to be asked
    // as well.
    ASSERT_NE(GetTraceFile(), nullptr);
    EXPECT_FALSE(GetTraceFile()->IsOpen());
    WriteOneOfEach();
    FlushTraceFile();
    CloseTraceFile();
    // The file is read without Contents, as the first close must already have brought "kept" to
    // disk. The second close must change nothing.
    EXPECT_EQ(OrvaneTesting::ReadFileBytes(path), "kept\n");
}

TEST_F(Trace, UnopenablePathDropsEveryWrite) {
    const auto path = m_dir.Path() / "missing" / "folder" / "trace.txt";
    EXPECT_TRUE(OpenTraceFile(HevKrString(path.c_str())));
    ASSERT_NE(GetTraceFile(), nullptr);
    EXPECT_FALSE(GetTraceFile()->IsOpen());
    WriteOneOfEach();
    FlushTraceFile();
    CloseTraceFile();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Trace, OpeningAgainReplacesTheTraceFileAndTruncates) {
    const auto first = Open();
    TraceText(HevKrString("one"), true);
    const auto second = m_dir.File("second.txt");
    // The first file is neither flushed nor closed by the test, so replacing it has to write out
    // its pending "one".
    EXPECT_TRUE(OpenTraceFile(HevKrString(second.c_str())));
    TraceText(HevKrString("two"), true);
    EXPECT_EQ(Contents(second), "two\n");
    EXPECT_EQ(OrvaneTesting::ReadFileBytes(first), "one\n");
    // A fresh open of the same path starts the file again.
    EXPECT_TRUE(OpenTraceFile(HevKrString(second.c_str())));
    TraceText(HevKrString("three"), true);
    EXPECT_EQ(Contents(second), "three\n");
}

TEST_F(Trace, StartUpOpensTheFileNamedByTheEnvironment) {
    // The variable's value is followed directly by the file name, no separator.
    const std::string prefix = (m_dir.Path() / "src").string();
    // With the value ".../src" the file becomes ".../src_ZOR_TraceFile_R6.txt". It lies beside the
    // name "src", not inside it, so no folder of that name is needed.
    ASSERT_EQ(setenv("ZOR_SRC_DIR", prefix.c_str(), 1), 0);
    EXPECT_TRUE(OpenTraceFileFromEnvironment());
    const int n = 1;
    TraceInt(&n, HevKrString("n="), true);
    const std::filesystem::path expected = prefix + "_ZOR_TraceFile_R6.txt";
    EXPECT_EQ(Contents(expected),
              "-------------------------------------------\n"
              "Start of Debug/Trace Output\n"
              "-------------------------------------------\n"
              "n=1\n");
}

TEST_F(Trace, StartUpWithoutTheVariableOpensNothing) {
    ASSERT_EQ(unsetenv("ZOR_SRC_DIR"), 0);
    EXPECT_FALSE(OpenTraceFileFromEnvironment());
    EXPECT_EQ(GetTraceFile(), nullptr);
}

TEST(PlugInFolder, KeepsTheTextSet) {
    // The folder text outlives the test, so a copy is kept and put back at the end.
    const std::u16string previous = GetPlugInFolder();
    SetPlugInFolder(u"/opt/plug-in/\u00E9");
    EXPECT_EQ(GetPlugInFolder(), u"/opt/plug-in/\u00E9");
    SetPlugInFolder(previous);
}

TEST_F(Trace, OperatorWritersTakeTheValueFirstAndSkipPlaceholderLabels) {
    const auto path = Open();
    WriteTraceValue(2.5, HevKrString(" After Fitting     :"), true);
    // A label of four blanks is dropped just like the single blank in the next call. As the line
    // stays open, the two numbers run together as "-0.1250001.000000".
    WriteTraceValue(-0.125, HevKrString("    "), false);
    WriteTraceValue(1.0, HevKrString(" "), true);
    WriteTraceInteger(12, HevKrString("      kp :"), true);
    WriteTraceInteger(-3, HevKrString("    "), true);
    WriteTraceIndices(4, 11, -1, HevKrString(" Fillet"), true);
    WriteTraceIndices(4, 11, 7, HevKrString(" Fillet"), false);
    // This continues the line the call before left open. A third index of 0 is still printed,
    // unlike -1, so the line ends in " 0 0 0".
    WriteTraceIndices(0, 0, 0, HevKrString("    "), true);
    EXPECT_EQ(Contents(path),
              " After Fitting     :2.500000\n"
              "-0.1250001.000000\n"
              "      kp :12\n"
              "-3\n"
              " Fillet 411\n"
              " Fillet 411 7 0 0 0\n");
}

TEST_F(Trace, OperatorWritersUseThePointUnderACommaLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    const auto path = Open();
    // A value above a thousand also shows that no grouping character gets in.
    WriteTraceValue(1234.5, HevKrString("v="), true);
    EXPECT_EQ(Contents(path), "v=1234.500000\n");
}

TEST_F(Trace, OperatorWritersWithoutTraceFileDoNothing) {
    ASSERT_EQ(GetTraceFile(), nullptr);
    WriteTraceValue(1.0, HevKrString("a"), true);
    WriteTraceInteger(1, HevKrString("a"), true);
    WriteTraceIndices(1, 2, 3, HevKrString("a"), true);
    EXPECT_EQ(GetTraceFile(), nullptr);
    // After closing, the object stays and drops every write.
    const auto path = Open();
    CloseTraceFile();
    WriteTraceValue(1.0, HevKrString("a"), true);
    // Opening by path writes no heading, unlike opening from the environment, so the file is empty
    // here.
    EXPECT_EQ(OrvaneTesting::ReadFileBytes(path), "");
}
