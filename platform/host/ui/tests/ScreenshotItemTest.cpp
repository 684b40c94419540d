// The "screenshot" item headless: one frame of the active view written as
// the text of its recorded draw calls, a handler taking over, and the cases
// where nobody can take it.
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "platform/host/display/zh_draw_text.h"
#include "platform/host/ui/tests/UiTestSupport.h"
#include "platform/win/win_api.h"
#include "platform/win/win_window.h"

namespace {

namespace fs = std::filesystem;

class ScreenshotItem : public UiTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        folder = fs::temp_directory_path() / ("zh_screenshot_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        zh::SetScreenshotFolder(std::string());
        zh::SetScreenshotHandler(nullptr);
        zh::SetScreenScreenshotHandler(nullptr);
        zh::SetScreenDumpHandler(nullptr);
        zh::ResetWindowStates();
        zh::ClearWindowCalls();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        Fixture::TearDown();
    }
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path folder;
};

TEST_F(ScreenshotItem, WritesTheActiveViewsFrameAsText)
{
    zh::SetScreenshotFolder(folder.string());
    EXPECT_TRUE(zh::RunMacro("screenshot front\n", "test")) << zh::InputLog().back();
    const fs::path written = folder / "front.txt";
    ASSERT_TRUE(fs::exists(written));
    EXPECT_FALSE(fs::exists(folder / "front.txt.part"));
    const std::string text = Read(written);
    // Each of the three objects drawn, the point where it stands.
    EXPECT_NE(text.find("object=\"Plate\""), std::string::npos);
    EXPECT_NE(text.find("object=\"Rail\""), std::string::npos);
    EXPECT_NE(text.find("object=\"Pin\""), std::string::npos);
    EXPECT_NE(text.find("points 1  1 2 3\n"), std::string::npos) << text.substr(0, 2000);
    // The same frame drawn again gives the same text.
    EXPECT_EQ(text, zh::ViewFrameText(*RhinoApp().ActiveView()));
}

TEST_F(ScreenshotItem, AHandlerTakesItAndItsRefusalIsLogged)
{
    zh::SetScreenshotFolder(folder.string());
    std::string seen;
    zh::SetScreenshotHandler([&seen](const std::string& name, std::string& why) {
        seen += name + ";";
        why = "the grab failed";
        return name != "bad";
    });
    EXPECT_TRUE(zh::RunMacro("screenshot good\n", "test"));
    EXPECT_FALSE(zh::RunMacro("idle\nscreenshot bad\n", "test"));
    EXPECT_EQ(seen, "good;bad;");
    EXPECT_TRUE(LogHas("test:2: screenshot bad: the grab failed"));
    // The handler wrote nothing; the headless writer was not asked.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(ScreenshotItem, NobodyToTakeItIsLoggedWithItsLine)
{
    EXPECT_FALSE(zh::RunMacro("idle\nscreenshot lost\n", "test"));
    EXPECT_TRUE(LogHas("test:2: screenshot lost: no screenshot folder"));
    // A folder that is not there: nothing written, nothing left behind.
    zh::SetScreenshotFolder((folder / "missing").string());
    EXPECT_FALSE(zh::RunMacro("screenshot lost\n", "test"));
    EXPECT_TRUE(LogHas("test:1: screenshot lost: cannot write"));
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

// Window operations as the workbench makes them on the host's window.
void ScreenshotItemWindowCalls()
{
    zh::ResetWindowStates();
    zh::ClearWindowCalls();
    HWND other = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5150));
    ShowWindow(RhinoApp().MainWnd(), SW_HIDE);
    SetParent(RhinoApp().MainWnd(), other);
    SetParent(RhinoApp().MainWnd(), nullptr);
}

TEST_F(ScreenshotItem, TheWholeScreenHeadlessIsTheDumpersTextThenTheWindowCalls)
{
    zh::SetScreenshotFolder(folder.string());
    ScreenshotItemWindowCalls();
    // Without a dumper: the window calls alone, the host's window by name.
    EXPECT_TRUE(zh::RunMacro("screenshot bare screen\n", "test")) << zh::InputLog().back();
    EXPECT_EQ(Read(folder / "bare.txt"), "ShowWindow main 0\nSetParent main #1\nSetParent main null\n");
    int dumps = 0;
    {
        const zh::ScreenDumpHandlerScope workbench([&dumps] {
            ++dumps;
            return std::string("QMainWindow \"OrvaneMainWindow\" 0 0 800 600 visible");
        });
        EXPECT_TRUE(zh::RunMacro("screenshot bench SCREEN\n", "test")) << zh::InputLog().back();
    }
    EXPECT_EQ(dumps, 1);
    // A line end is added after the dumper's last line.
    EXPECT_EQ(Read(folder / "bench.txt"), "QMainWindow \"OrvaneMainWindow\" 0 0 800 600 visible\n"
                                          "ShowWindow main 0\nSetParent main #1\nSetParent main null\n");
    EXPECT_FALSE(fs::exists(folder / "bench.txt.part"));
    // The scope gave the empty dumper back.
    EXPECT_TRUE(zh::RunMacro("screenshot after screen\n", "test"));
    EXPECT_EQ(dumps, 1);
    EXPECT_EQ(Read(folder / "after.txt"), Read(folder / "bare.txt"));
    // The view's screenshot is as it was.
    EXPECT_TRUE(zh::RunMacro("screenshot view\n", "test"));
    EXPECT_NE(Read(folder / "view.txt").find("object=\"Plate\""), std::string::npos);
}

TEST_F(ScreenshotItem, TheWholeScreenGoesToItsOwnHandlerAndFailuresAreLogged)
{
    std::string seen;
    zh::SetScreenScreenshotHandler([&seen](const std::string& name, std::string& why) {
        seen += "screen:" + name + ";";
        why = "the screen gives no picture";
        return name != "bad";
    });
    zh::SetScreenshotHandler([&seen](const std::string& name, std::string&) {
        seen += "view:" + name + ";";
        return true;
    });
    EXPECT_TRUE(zh::RunMacro("screenshot a screen\nscreenshot b\n", "test"));
    EXPECT_FALSE(zh::RunMacro("screenshot bad screen\n", "test"));
    EXPECT_EQ(seen, "screen:a;view:b;screen:bad;");
    EXPECT_TRUE(LogHas("test:1: screenshot bad screen: the screen gives no picture"));
    // Headless without a folder, and with a dumper that fails.
    zh::SetScreenScreenshotHandler(nullptr);
    EXPECT_FALSE(zh::RunMacro("screenshot lost screen\n", "test"));
    EXPECT_TRUE(LogHas("test:1: screenshot lost screen: no screenshot folder"));
    zh::SetScreenshotFolder(folder.string());
    zh::SetScreenDumpHandler([]() -> std::string { throw std::runtime_error("no main window"); });
    EXPECT_FALSE(zh::RunMacro("screenshot broken screen\n", "test"));
    EXPECT_TRUE(LogHas("test:1: screenshot broken screen: the text of the windows could not be made (no main window)"));
    EXPECT_FALSE(fs::exists(folder / "broken.txt"));
}

TEST_F(ScreenshotItem, TakenWhileAPromptWaitsLeavesThePromptItsInput)
{
    zh::SetScreenshotFolder(folder.string());
    Queue("screenshot during\npick Rail\n");
    CRhinoGetObject go;
    go.SetGeometryFilter(CRhinoGetObject::curve_object);
    ASSERT_EQ(go.GetObjects(1, 1), CRhinoGet::object);
    EXPECT_EQ(go.Object(0).Object(), railObject);
    EXPECT_TRUE(fs::exists(folder / "during.txt"));
    EXPECT_EQ(LogCount(), 0) << zh::InputLog().front();
}

}  // namespace
