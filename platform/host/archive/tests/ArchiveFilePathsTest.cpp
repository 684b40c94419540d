// Reading a file into an archive from paths that are no regular file, or
// that give more than the largest document file: a message, the archive as
// it was, and no exception.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/archive/zh_archive_chunks.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder holding one entry of each kind. The process id in its name keeps
// test processes that run at the same time apart.
class ArchiveFilePaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::path(::testing::TempDir()) / ("zh-archive-paths-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "folder");
        // The target is never created, so the link stays broken; the same name also serves as the
        // plain missing file.
        fs::create_symlink(dir / "absent.zh3dm", dir / "broken.zh3dm");
        // Opening a pipe that has no writer normally blocks. The reader must therefore recognise
        // the pipe without waiting on it, or the test would hang.
        ASSERT_EQ(::mkfifo((dir / "pipe.zh3dm").c_str(), 0600), 0);
        // The temporary stream is closed at the end of this statement, which puts all 1000 bytes
        // on disk.
        std::ofstream(dir / "small.zh3dm", std::ios::binary) << std::string(1000, 'x');
        fs::create_symlink(dir / "small.zh3dm", dir / "link.zh3dm");
    }
    void TearDown() override
    {
        // The bound outlives a single test, and 0 brings back the default, so a small bound set by
        // one test cannot fail the next.
        zh::SetLargestArchiveFile(0);
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(ArchiveFilePaths, NoRegularFileIsReadAndTheArchiveStaysAsItWas)
{
    struct Case {
        std::string path;
        const char* reason;
    };
    // /dev/zero never reports an end, so reading until the end would not finish; the kind of path
    // has to be settled first.
    const std::vector<Case> cases = {
        {(dir / "folder").string(), "a folder"},
        {"/dev/zero", "not a regular file"},
        {"/dev/null", "not a regular file"},
        {(dir / "pipe.zh3dm").string(), "not a regular file"},
        {(dir / "broken.zh3dm").string(), "a broken link"},
        {(dir / "absent.zh3dm").string(), "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        zh::MemoryArchive untouched(std::vector<std::uint8_t>{1, 2, 3});
        std::string error;
        // Starts as true so that a call that throws before assigning also fails the check below.
        bool read = true;
        EXPECT_NO_THROW(read = zh::ReadFileArchive(c.path, untouched, &error));
        EXPECT_FALSE(read);
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(untouched.ReadMode());
        EXPECT_EQ(untouched.BytesLeft(), 3u);
    }
}

TEST_F(ArchiveFilePaths, ALinkToAFileReadsTheFile)
{
    zh::MemoryArchive archive;
    std::string error;
    ASSERT_TRUE(zh::ReadFileArchive((dir / "link.zh3dm").string(), archive, &error)) << error;
    EXPECT_EQ(archive.BytesLeft(), 1000u);
}

// The bound holds for the size a file reports and for what it gives: a
// file of the kernel's reports size 0 and gives more than a small bound.
TEST_F(ArchiveFilePaths, AFileBeyondTheLargestSizeIsRefused)
{
    const std::string small = (dir / "small.zh3dm").string();
    // The file has 1000 bytes, so 999 refuses it and 1000 accepts it: the bound itself is still
    // allowed.
    for (const std::uint64_t bound : {999u, 1000u}) {
        SCOPED_TRACE(bound);
        zh::SetLargestArchiveFile(bound);
        EXPECT_EQ(zh::LargestArchiveFile(), bound);
        zh::MemoryArchive archive(std::vector<std::uint8_t>{7});
        std::string error;
        const bool read = zh::ReadFileArchive(small, archive, &error);
        EXPECT_EQ(read, bound >= 1000u) << error;
        // The archive starts with one byte, which must still be there after a refusal.
        EXPECT_EQ(archive.BytesLeft(), read ? 1000u : 1u);
        if (!read) {
            EXPECT_NE(error.find("larger than the largest document file"), std::string::npos) << error;
        }
    }
    const std::string reported = "/proc/self/status";
    struct stat st;
    ASSERT_EQ(::stat(reported.c_str(), &st), 0);
    ASSERT_TRUE(S_ISREG(st.st_mode));
    // The case depends on a regular file that reports size 0 yet has content, so this is asserted
    // first.
    ASSERT_EQ(st.st_size, 0);
    // The reported size 0 passes a check against 16, so the refusal has to come from counting the
    // bytes actually read.
    zh::SetLargestArchiveFile(16);
    zh::MemoryArchive archive;
    std::string error;
    EXPECT_FALSE(zh::ReadFileArchive(reported, archive, &error));
    EXPECT_NE(error.find("larger than the largest document file"), std::string::npos) << error;
    zh::SetLargestArchiveFile(0);
    EXPECT_EQ(zh::LargestArchiveFile(), zh::kLargestArchiveFile);
    EXPECT_TRUE(zh::ReadFileArchive(reported, archive, &error)) << error;
    EXPECT_GT(archive.BytesLeft(), 16u);
}

}  // namespace
