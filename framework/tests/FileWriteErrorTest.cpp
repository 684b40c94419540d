// Write errors of files are reported, and files own what they read and write.
#include "framework/HevKrFile.h"

#include "testing/OrvaneTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>

namespace {

// A device on which every write fails with "no space left".
constexpr const char* kFullDevice = "/dev/full";

bool HaveFullDevice() {
    std::error_code ec;
    return std::filesystem::exists(kFullDevice, ec);
}

// Files own their stream and a read buffer may read its own content: a copy
// would close the same stream twice or read through a pointer into another
// object.
static_assert(!std::is_copy_constructible_v<HevKrFile>, "a file is not copyable");
static_assert(!std::is_copy_assignable_v<HevKrFile>, "a file is not copy-assignable");
static_assert(!std::is_copy_constructible_v<HevKrFileReadBuffer>, "a read buffer is not copyable");
static_assert(!std::is_copy_assignable_v<HevKrFileReadBuffer>, "a read buffer is not copy-assignable");

TEST(FileWriteErrors, AFullDeviceMakesFlushAndCloseFail) {
    if (!HaveFullDevice()) {
        GTEST_SKIP() << "no " << kFullDevice;
    }
    struct Case {
        bool binary;
        bool modeFlag;
        bool flushFirst;
    };
    for (const Case& c : {Case{false, false, false}, Case{false, false, true}, Case{false, true, true},
                          Case{true, true, false}, Case{true, false, true}}) {
        SCOPED_TRACE(::testing::Message() << c.binary << c.modeFlag << c.flushFirst);
        auto file = HevKrMakeRef<HevKrFile>(kFullDevice, false, c.binary, c.modeFlag);
        ASSERT_TRUE(file->IsOpen());
        // A short line may sit in the stream's buffer: the failure shows when
        // it is written out, at the latest when the file is closed.
        file->WriteLine("a short line");
        file->Write(HevKrString("more"));
        if (c.flushFirst) {
            EXPECT_FALSE(file->Flush());
            // Once lost, the file stays in error: later calls say so too.
            EXPECT_FALSE(file->WriteLine("after the failure"));
            EXPECT_FALSE(file->Flush());
        }
        EXPECT_FALSE(file->Close());
        EXPECT_TRUE(file->HasWriteError());
        EXPECT_FALSE(file->IsOpen());
        EXPECT_FALSE(file->Close()) << "the error stays reported after closing";
    }
}

TEST(FileWriteErrors, AWriteLargerThanTheBufferFailsAtOnce) {
    if (!HaveFullDevice()) {
        GTEST_SKIP() << "no " << kFullDevice;
    }
    auto file = HevKrMakeRef<HevKrFile>(kFullDevice, false, false, false);
    ASSERT_TRUE(file->IsOpen());
    const std::string big(1 << 20, 'x');
    EXPECT_FALSE(file->WriteLine(big));
    EXPECT_FALSE(file->Write(HevKrString(big.c_str())));
    EXPECT_FALSE(file->Close());
}

TEST(FileWriteErrors, ReopeningStartsWithoutTheError) {
    if (!HaveFullDevice()) {
        GTEST_SKIP() << "no " << kFullDevice;
    }
    auto file = HevKrMakeRef<HevKrFile>(kFullDevice, false, false, false);
    file->WriteLine("lost");
    EXPECT_FALSE(file->Close());
    file->Reopen();
    ASSERT_TRUE(file->IsOpen());
    EXPECT_FALSE(file->HasWriteError());
    // Nothing written: nothing lost.
    EXPECT_TRUE(file->Flush());
    EXPECT_TRUE(file->Close());
}

TEST(FileWriteErrors, AnOrdinaryFileReportsSuccess) {
    OrvaneTesting::TempDir dir;
    const auto path = dir.File("fine.txt");
    auto file = HevKrMakeRef<HevKrFile>(path.c_str(), false, false, false);
    EXPECT_TRUE(file->WriteLine("one"));
    EXPECT_TRUE(file->Write(HevKrString("two")));
    EXPECT_TRUE(file->Flush());
    EXPECT_EQ(OrvaneTesting::ReadFileBytes(path), "one\ntwo");
    EXPECT_TRUE(file->Close());
    EXPECT_FALSE(file->HasWriteError());
    // Closing a closed file and closing a file read from lose nothing.
    EXPECT_TRUE(file->Close());
    auto in = HevKrMakeRef<HevKrFile>(path.c_str(), true, false, false);
    EXPECT_TRUE(in->Flush());
    EXPECT_TRUE(in->Close());
    // A file that could not be opened has nothing pending either.
    auto missing = HevKrMakeRef<HevKrFile>((dir.File("no/such/folder.txt")).c_str(), false, false, false);
    EXPECT_FALSE(missing->IsOpen());
    EXPECT_FALSE(missing->WriteLine("x"));
    EXPECT_TRUE(missing->Flush());
    EXPECT_TRUE(missing->Close());
}

}  // namespace
