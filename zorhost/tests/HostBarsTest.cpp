// zorhost's bars under the host's hide and restore calls: the control bars
// (dock widgets, command line) and the window bars (menu bar, status bar)
// come back exactly as they were shown before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "zorhost/CommandLine.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"

namespace {

// Starts a fresh host with its own plug-in copy for each test, so bars hidden or added in one test
// are not there in the next.
class HostBarsInZorhost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        zorhost::HostOptions options;
        options.plugin = zhtest::CopyPlugIn("zh_test_plugin", m_dir.path(), "ZorPlugin.so").toStdString();
        options.width = 800;
        options.height = 600;
        m_host = std::make_unique<zorhost::Host>(*qApp, options);
        ASSERT_TRUE(m_host->Start());
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp has failed, and m_host may still be null
        // then.
        if (m_host) m_host->Shutdown();
        m_host.reset();
    }

    // Holds the plug-in copy the host loads; declared before m_host, so it is destroyed after it.
    QTemporaryDir m_dir;
    std::unique_ptr<zorhost::Host> m_host;
};

TEST_F(HostBarsInZorhost, HideAndRestoreGiveBackExactlyTheBarsThatWereShown)
{
    zorhost::MainWindow* window = m_host->Window();
    auto* first = new QDockWidget("First", window);
    first->setObjectName("FirstDock");
    auto* second = new QDockWidget("Second", window);
    second->setObjectName("SecondDock");
    window->addDockWidget(Qt::RightDockWidgetArea, first);
    window->addDockWidget(Qt::LeftDockWidgetArea, second);
    QStatusBar* status = window->statusBar();
    std::map<std::string, QWidget*> bars = {{"first dock", first},
                                            {"second dock", second},
                                            {"command line", window->Commands()},
                                            {"menu bar", window->menuBar()},
                                            {"status bar", status}};
    using Shown = std::map<std::string, bool>;
    // Which bars the person had shown before the workbench came.
    const Shown starts[] = {
        {{"first dock", true}, {"second dock", false}, {"command line", true}, {"menu bar", true}, {"status bar", true}},
        {{"first dock", false}, {"second dock", true}, {"command line", false}, {"menu bar", true}, {"status bar", false}},
    };
    // isHidden() reads the bar's own flag, not whether it is on screen, so the result does not
    // depend on the main window being shown.
    auto shown = [&] {
        Shown out;
        for (const auto& [name, widget] : bars) out[name] = !widget->isHidden();
        return out;
    };
    // Both rounds use the same host. The second starts with only the second dock and the menu bar
    // shown, so anything still remembered from the first round would wrongly bring back the first
    // dock, the command line or the status bar.
    for (const Shown& start : starts) {
        for (const auto& [name, on] : start) bars[name]->setVisible(on);
        // Makes sure the start state really took hold; otherwise the comparison after the restore
        // would prove nothing.
        ASSERT_EQ(shown(), start);

        EXPECT_TRUE(RhinoApp().HideControlBars(-1, false, true));
        EXPECT_TRUE(RhinoApp().HideWindowBars(-1, true));
        // All five must be hidden now, including those that already were before the two calls.
        for (const auto& [name, on] : shown()) EXPECT_FALSE(on) << name;

        EXPECT_TRUE(RhinoApp().RestoreWindowBars(0));
        EXPECT_TRUE(RhinoApp().RestoreControlBars(0));
        EXPECT_EQ(shown(), start);
    }
}

TEST_F(HostBarsInZorhost, ABarGoneWhileHiddenIsLeftOut)
{
    zorhost::MainWindow* window = m_host->Window();
    auto* dock = new QDockWidget("Passing", window);
    dock->setObjectName("PassingDock");
    window->addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->show();
    window->Commands()->show();
    RhinoApp().HideControlBars(-1, false, true);
    EXPECT_TRUE(window->Commands()->isHidden());
    // The dock dies between hide and restore, and its destructor takes it out of the window's
    // children. The restore must pass over it, still report success and bring back the command
    // line.
    delete dock;
    EXPECT_TRUE(RhinoApp().RestoreControlBars(0));
    EXPECT_FALSE(window->Commands()->isHidden());
}

}  // namespace
