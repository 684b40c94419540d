// The scripts a plug-in runs in zorhost to open a file and to quit: the
// dash-form open with a quoted path and a closing Enter opens the file as
// zorhost's own open does (the recent documents show it, newest first), a
// malformed open line runs nothing, and "!_Exit" closes zorhost's window as
// its close button does: with the save question only for unsaved changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"

namespace {

std::vector<std::string> ZorhostRecentFiles()
{
    std::vector<std::string> out;
    CRhinoRecentFileList* list = RhinoApp().RecentFileList();
    list->ReadList();
    for (int i = 0; i < list->GetSize(); ++i) out.push_back((*list)[i].ToUtf8());
    return out;
}

bool RunScriptLine(const std::string& script)
{
    return RhinoApp().RunScript(0, zh::Utf8ToUtf16(script).c_str(), 0);
}

class ScriptOpenExit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        zh::App::NewDocument();
        // Two model files to open, written by zorhost's save.
        m_first = QDir(m_dir.path()).filePath("first door.zh3dm").toStdString();
        m_second = QDir(m_dir.path()).filePath("second.zh3dm").toStdString();
        ASSERT_TRUE(zh::App::SaveDocumentFile(zh::Utf8ToUtf16(m_first)));
        ASSERT_TRUE(zh::App::SaveDocumentFile(zh::Utf8ToUtf16(m_second)));
        zh::App::NewDocument();
        zh::App::ClearRecentFiles();
        zh::ClearQuitRequests();

        zorhost::HostOptions options;
        options.noPlugin = true;
        options.width = 640;
        options.height = 480;
        options.model = m_first;
        m_host = std::make_unique<zorhost::Host>(*qApp, options);
        ASSERT_TRUE(m_host->Start());
        m_window = m_host->Window();
    }
    void TearDown() override
    {
        if (m_host) m_host->Shutdown();
        m_host.reset();
        zh::App::ClearRecentFiles();
        zh::ClearQuitRequests();
        zh::ClearScriptRecord();
    }

    QTemporaryDir m_dir;
    std::string m_first;
    std::string m_second;
    std::unique_ptr<zorhost::Host> m_host;
    QPointer<zorhost::MainWindow> m_window;
};

TEST_F(ScriptOpenExit, TheDashOpenWithAQuotedPathOpensTheFileAndListsItFirst)
{
    // The model zorhost opened at start is the first recent document.
    EXPECT_EQ(ZorhostRecentFiles(), (std::vector<std::string>{m_first}));
    EXPECT_TRUE(RunScriptLine("_-Open \"" + m_second + "\" _Enter"));
    ASSERT_NE(RhinoApp().ActiveDoc(), nullptr);
    EXPECT_EQ(RhinoApp().ActiveDoc()->GetPathName().ToUtf8(), m_second);
    EXPECT_EQ(ZorhostRecentFiles(), (std::vector<std::string>{m_second, m_first}));
    // The File menu's open runs the same command: the same file again stays
    // once, at the front.
    EXPECT_TRUE(RunScriptLine("_-Open \"" + m_first + "\" _Enter"));
    EXPECT_EQ(ZorhostRecentFiles(), (std::vector<std::string>{m_first, m_second}));
    // Saved under a new name, that name comes first.
    const std::string third = QDir(m_dir.path()).filePath("third.zh3dm").toStdString();
    EXPECT_TRUE(RunScriptLine("!_SaveAs \"" + third + "\""));
    EXPECT_EQ(ZorhostRecentFiles(), (std::vector<std::string>{third, m_first, m_second}));
    // A file that no longer exists: zorhost's open message, the list and the
    // document stay.
    QFile::remove(QString::fromStdString(m_second));
    EXPECT_TRUE(RunScriptLine("_-Open \"" + m_second + "\" _Enter"));
    EXPECT_EQ(RhinoApp().ActiveDoc()->GetPathName().ToUtf8(), third);
    EXPECT_EQ(ZorhostRecentFiles(), (std::vector<std::string>{third, m_first, m_second}));
    EXPECT_TRUE(m_window->isVisible());
}

// A path ending in a quote and an exit command opens nothing and leaves
// zorhost running.
TEST_F(ScriptOpenExit, AMalformedOpenLineLeavesZorhostRunning)
{
    EXPECT_FALSE(RunScriptLine("_-Open \"" + m_second + "\" _Exit\" _Enter"));
    EXPECT_FALSE(RunScriptLine("_-Open \"" + m_second + "\" _Exit \"x\" _Enter"));
    QTest::qWait(20);
    EXPECT_EQ(zh::QuitRequestCount(), 0);
    ASSERT_FALSE(m_window.isNull());
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(RhinoApp().ActiveDoc()->GetPathName().ToUtf8(), m_first);
}

// "!_Exit" closes zorhost's window as its close button does, once the script
// has returned; unsaved changes bring the save question, changes answered
// before (the flag cleared) bring none.
TEST_F(ScriptOpenExit, ExitClosesTheWindowWithTheQuestionOnlyForUnsavedChanges)
{
    int asked = 0;
    m_window->SetSaveQuestion([&asked](const QString&) {
        ++asked;
        return zorhost::MainWindow::SaveAnswer::Cancel;
    });
    RhinoApp().ActiveDoc()->SetModifiedFlag(true);
    EXPECT_TRUE(RunScriptLine("!_Exit"));
    EXPECT_TRUE(m_window->isVisible());  // queued: the script returns first
    QTRY_COMPARE(asked, 1);
    QTest::qWait(20);
    EXPECT_TRUE(m_window->isVisible());  // Cancel keeps it open

    RhinoApp().ActiveDoc()->SetModifiedFlag(false);
    EXPECT_TRUE(RunScriptLine("!_Exit"));
    QTRY_VERIFY(!m_window->isVisible());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(zh::QuitRequestCount(), 2);
}

}  // namespace
