// The host's recent documents: every file opened or saved, newest first,
// each once, as a full path; a file that could not be opened or saved is not
// among them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> RecentList()
{
    std::vector<std::string> out;
    CRhinoRecentFileList* list = RhinoApp().RecentFileList();
    if (!list) return out;
    list->ReadList();
    for (int i = 0; i < list->GetSize(); ++i) out.push_back((*list)[i].ToUtf8());
    return out;
}

class RecentFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("zh_recent_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        zh::App::NewDocument();
        zh::App::ClearRecentFiles();
    }
    void TearDown() override
    {
        zh::App::ClearRecentFiles();
        zh::App::NewDocument();
        fs::remove_all(m_dir);
    }
    std::string File(const std::string& name) const { return (m_dir / name).string(); }
    bool Save(const std::string& path) { return zh::App::SaveDocumentFile(zh::Utf8ToUtf16(path)); }
    bool Open(const std::string& path) { return zh::App::OpenDocumentFile(zh::Utf8ToUtf16(path)) != nullptr; }

    fs::path m_dir;
};

TEST_F(RecentFiles, OpenedAndSavedFilesComeNewestFirstEachOnce)
{
    EXPECT_TRUE(RecentList().empty());
    const std::string a = File("a.zh3dm");
    const std::string b = File("b door.zh3dm");
    const std::string c = File("c.zh3dm");
    ASSERT_TRUE(Save(a));
    ASSERT_TRUE(Save(b));
    EXPECT_EQ(RecentList(), (std::vector<std::string>{b, a}));
    ASSERT_TRUE(Open(a));
    EXPECT_EQ(RecentList(), (std::vector<std::string>{a, b}));
    ASSERT_TRUE(Save(c));
    ASSERT_TRUE(Open(b));
    EXPECT_EQ(RecentList(), (std::vector<std::string>{b, c, a}));
    // The same file again stays once, at the front.
    ASSERT_TRUE(Open(b));
    EXPECT_EQ(RecentList(), (std::vector<std::string>{b, c, a}));
    // Outside the list: an empty entry.
    EXPECT_TRUE((*RhinoApp().RecentFileList())[3].IsEmpty());
    EXPECT_TRUE((*RhinoApp().RecentFileList())[-1].IsEmpty());
}

// A relative path or one with "." and ".." is kept as the full path, so the
// same file never shows twice.
TEST_F(RecentFiles, PathsAreKeptInFull)
{
    const std::string a = File("a.zh3dm");
    ASSERT_TRUE(Save(a));
    const fs::path before = fs::current_path();
    fs::current_path(m_dir);
    fs::create_directories(m_dir / "sub");
    const bool relative = Open("a.zh3dm");
    const bool dotted = Open("./sub/../a.zh3dm");
    fs::current_path(before);
    ASSERT_TRUE(relative);
    ASSERT_TRUE(dotted);
    EXPECT_EQ(RecentList(), (std::vector<std::string>{a}));
}

// What could not be opened or saved stays out; so do documents that were
// never a file.
TEST_F(RecentFiles, FailedOpensAndSavesAreLeftOut)
{
    const std::string a = File("a.zh3dm");
    ASSERT_TRUE(Save(a));
    const std::string text = File("text.zh3dm");
    std::ofstream(text) << "just text\n";
    EXPECT_FALSE(Open(text));
    EXPECT_FALSE(Open(File("absent.zh3dm")));
    EXPECT_FALSE(Save(File("no folder/x.zh3dm")));
    zh::App::OpenDocument(zh::Utf8ToUtf16(File("memory.zh3dm")), nullptr);
    EXPECT_EQ(RecentList(), (std::vector<std::string>{a}));
}

// Watchers told of the open already see the file in the list.
TEST_F(RecentFiles, TheListIsUpToDateWhenTheOpenIsAnnounced)
{
    const std::string a = File("a.zh3dm");
    ASSERT_TRUE(Save(a));
    ASSERT_TRUE(Save(File("b.zh3dm")));
    class Seen : public CRhinoEventWatcher {
    public:
        void OnEndOpenDocument(CRhinoDoc&, const char16_t*, bool, bool) override { first = RecentList().front(); }
        std::string first;
    } seen;
    seen.Register();
    seen.Enable(true);
    ASSERT_TRUE(Open(a));
    seen.Enable(false);
    seen.UnRegister();
    EXPECT_EQ(seen.first, a);
}

}  // namespace
