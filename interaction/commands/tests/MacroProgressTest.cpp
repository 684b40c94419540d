// Progress windows asked for while a macro runs: the progress goes to the
// command history as lines, a tenth at a time, and the window the installed
// factory makes (the Qt one in zorhost) is shown beside them with every
// step; outside a macro run the factory's window alone reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interaction/commands/HevKrMacroProgress.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/zh_input.h"

namespace {

// What the factory's windows were told, in order.
std::vector<std::string> g_progressShown;

class ProgressRecordingWindow : public HevKrProgressCallbackInterface {
public:
    bool SetProgress(double fraction) override
    {
        g_progressShown.push_back("fraction " + std::to_string(static_cast<int>(100 * fraction + 0.5)));
        return false;
    }
    bool SetProgressSteps(int done, int total) override
    {
        g_progressShown.push_back("steps " + std::to_string(done) + "/" + std::to_string(total));
        return false;
    }
    void SetTitle(const char* title) override { g_progressShown.push_back(std::string("title ") + title); }
    void SetLabel(const char* label) override { g_progressShown.push_back(std::string("label ") + label); }
    void DisableCancel() override { g_progressShown.push_back("no cancel"); }
};

class ProgressRecordingFactory : public HevKrProgressWindowFactory {
public:
    HevKrProgressCallbackInterface* Create() override { return new ProgressRecordingWindow; }
};

// Long work in 20 steps under one title and label.
class ProgressStepsCommand : public CRhinoCommand {
public:
    ProgressStepsCommand() : CRhinoCommand(u"TestProgressSteps", ON_UuidFromString("4b2c9e61-7f3a-4d58-9c1e-2a6b8d0f3e57")) {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        std::unique_ptr<HevKrProgressCallbackInterface> window = CreateProgressWindow();
        if (!window) return nothing;
        window->SetTitle("Work");
        window->SetLabel("Faces");
        for (int done = 0; done <= 20; ++done) window->SetProgressSteps(done, 20);
        return success;
    }
};

std::vector<std::string> ProgressHistoryLines()
{
    std::vector<std::string> lines;
    for (const std::u16string& text : zh::App::PrintedTexts()) {
        const std::string s(text.begin(), text.end());
        if (s.rfind("Work: Faces", 0) == 0) lines.push_back(s);
    }
    return lines;
}

class MacroProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zh::App::NewDocument();
        zh::App::ClearPrintedTexts();
        g_progressShown.clear();
    }
    void TearDown() override { SetProgressWindowFactory(nullptr); }
};

TEST_F(MacroProgressTest, AMacroRunPrintsEachTenthOnceAndShowsTheFactorysWindowBeside)
{
    ProgressStepsCommand command;
    std::vector<std::string> expectedLines;
    for (int tenth = 0; tenth <= 10; ++tenth) expectedLines.push_back("Work: Faces " + std::to_string(10 * tenth) + " %\n");
    for (const bool withFactory : {false, true}) {
        SCOPED_TRACE(withFactory ? "factory installed" : "no factory");
        SetProgressWindowFactory(withFactory ? new ProgressRecordingFactory : nullptr);
        zh::App::ClearPrintedTexts();
        g_progressShown.clear();
        EXPECT_TRUE(zh::RunMacro("_TestProgressSteps\n", "m"));
        EXPECT_EQ(ProgressHistoryLines(), expectedLines);
        if (!withFactory) {
            EXPECT_TRUE(g_progressShown.empty());
            continue;
        }
        ASSERT_EQ(g_progressShown.size(), 2u + 21u);
        EXPECT_EQ(g_progressShown[0], "title Work");
        EXPECT_EQ(g_progressShown[1], "label Faces");
        for (int done = 0; done <= 20; ++done)
            EXPECT_EQ(g_progressShown[2 + done], "steps " + std::to_string(done) + "/20");
    }
}

// Work shared out over threads reports its counts as they come: a jump
// from a quarter to the end, or one that never reports the end exactly,
// leaves the same lines as a run that reported every step, so that the
// history a macro leaves does not depend on the threads' timing. A label
// that starts with the title is not prefixed with it again.
TEST_F(MacroProgressTest, EveryTenthIsPrintedOnceWhateverStepsTheWorkReports)
{
    std::vector<std::string> everyTenth;
    for (int tenth = 0; tenth <= 10; ++tenth) everyTenth.push_back("Work: Faces " + std::to_string(10 * tenth) + " %\n");
    const std::vector<std::vector<double>> runs = {{0.25, 1.0}, {0.37, 0.88, 1.0}, {1.0}, {0.0, 0.5, 0.5, 1.0}};
    for (const std::vector<double>& fractions : runs) {
        zh::App::ClearPrintedTexts();
        HevKrMacroProgress progress;
        progress.SetTitle("Work");
        progress.SetLabel("Faces");
        for (double f : fractions) progress.SetProgress(f);
        EXPECT_EQ(ProgressHistoryLines(), everyTenth);
    }
    zh::App::ClearPrintedTexts();
    HevKrMacroProgress meshes;
    meshes.SetTitle("Work");
    meshes.SetLabel("Work: Faces ...");
    meshes.SetProgress(1.0);
    const std::vector<std::string> lines = ProgressHistoryLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Work: Faces ... 0 %\n");
}

TEST_F(MacroProgressTest, OutsideAMacroRunOnlyTheFactorysWindowReports)
{
    EXPECT_EQ(CreateProgressWindow(), nullptr) << "no factory, no macro: the work runs silently";
    SetProgressWindowFactory(new ProgressRecordingFactory);
    std::unique_ptr<HevKrProgressCallbackInterface> window = CreateProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(dynamic_cast<ProgressRecordingWindow*>(window.get()), nullptr);
    window->SetTitle("Work");
    window->SetLabel("Faces");
    window->SetProgress(0.5);
    EXPECT_TRUE(ProgressHistoryLines().empty());
    EXPECT_EQ(g_progressShown, (std::vector<std::string>{"title Work", "label Faces", "fraction 50"}));
}

}  // namespace
