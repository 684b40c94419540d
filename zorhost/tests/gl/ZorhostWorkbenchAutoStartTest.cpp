// zorhost started with "START_ORVANE_UI" set, in this process under
// xvfb-run, on post-on-floor.zh3dm, its script waiting eight idle calls:
//   - the workbench's main window appears on the sixth idle call, not
//     before, and stays (one window);
//   - closed by its close button (the window's close), with the document
//     changed, it asks once whether to save (answered No by a person's
//     double that clicks the box's No), the workbench ends and zorhost exits
//     with code 0; zorhost's own question never comes;
//   - with "ORVANE_LIGHT" set as well, no workbench window appears at any
//     idle call, and zorhost closes as usual.
// The plug-in loads once per process: each case is a test program run of
// its own (CTest runs them by --gtest_filter). Without a display it fails.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <fstream>
#include <string>
#include <vector>

#include "ZorhostWindowRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkEventWatcher.h"
#include "platform/host/ui/zh_input.h"
#include "zorhost/Host.h"
#include "zorhost/MainWindow.h"

namespace {

constexpr int kZasIdleItems = 8;

QWidget* ZasWorkbenchWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits("OrvaneMainWindow")) return w;
    }
    return nullptr;
}

int ZasShownWorkbenchWindows()
{
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits("OrvaneMainWindow")) ++shown;
    }
    return shown;
}

// Notes, at each idle call after the plug-in's own watchers have been told,
// how many workbench windows show.
class ZasIdleNotes : public CRhinoIsIdle {
public:
    ZasIdleNotes() : CRhinoIsIdle(ON_nil_uuid) { Register(); }
    ~ZasIdleNotes() override { UnRegister(); }
    void Notify(const CParameters&) override { shown.push_back(ZasShownWorkbenchWindows()); }
    std::vector<int> shown;
};

// A person at the screen who answers each question box with a click on No,
// noting its text.
class ZasAnswersNo {
public:
    ZasAnswersNo()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            QAbstractButton* no = box->button(QMessageBox::No);
            texts.push_back(box->text().toStdString());
            // A click as a person makes it: the mouse's press and release go
            // through the application, as zorhost's idle calls follow them.
            if (no != nullptr) QTest::mouseClick(no, Qt::LeftButton);
            else box->reject();
        });
        m_timer.start(20);
    }
    std::vector<std::string> texts;

private:
    QTimer m_timer;
};

struct ZasRun {
    int exitCode = -1;
    std::vector<int> shown;             // workbench windows at each idle call
    std::vector<std::string> questions;  // the boxes answered No
    int hostQuestions = 0;              // zorhost's own save question
    bool closed = false;                // the workbench's window was closed
    int leftAfter = -1;                 // workbench windows left after the run
};

ZasRun ZasPlay(const QString& folder, bool reduced)
{
    ZasRun run;
    qputenv("START_ORVANE_UI", "1");
    if (reduced) {
        qputenv("ORVANE_LIGHT", "1");
    } else {
        qunsetenv("ORVANE_LIGHT");
    }
    const std::string script = (folder + "/wait.zhm").toStdString();
    {
        std::ofstream out(script, std::ios::binary);
        for (int i = 0; i < kZasIdleItems; ++i) out << "idle\n";
    }
    zorhost::HostOptions options = zorhost_test::ZwrRunOptions(folder, "post-on-floor.zh3dm", script);
    options.exitAfterScript = false;
    zorhost::Host host(*qApp, options);
    if (!host.Start()) {
        run.exitCode = host.Exec();
        return run;
    }
    ZasIdleNotes notes;
    ZasAnswersNo person;
    QPointer<zorhost::MainWindow> window = host.Window();
    window->SetSaveQuestion([&run](const QString&) {
        ++run.hostQuestions;
        return zorhost::MainWindow::SaveAnswer::Discard;
    });
    // Once the script's idle calls have run: the document changed, then the
    // workbench's window closed as its close button closes it (or, in the
    // reduced mode, zorhost's own window).
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (run.closed || static_cast<int>(notes.shown.size()) < kZasIdleItems) return;
        run.closed = true;
        if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) doc->SetModifiedFlag(!reduced);
        if (QWidget* workbench = ZasWorkbenchWindow()) {
            workbench->close();
        } else if (window) {
            window->close();
        }
    });
    closer.start(20);
    run.exitCode = host.Exec();
    closer.stop();
    run.shown = notes.shown;
    run.questions = person.texts;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    run.leftAfter = ZasShownWorkbenchWindows();
    host.Shutdown();
    return run;
}

class ZorhostWorkbenchAutoStart : public ::testing::Test {
protected:
    void Prepare()
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path();
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(m_folder, "HevKrFeatureCreationMode=\"2\"\r\n"));
        ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(m_folder, "--post-on-floor", "post-on-floor.zh3dm"));
    }
    QTemporaryDir m_dir;
    QString m_folder;
};

TEST_F(ZorhostWorkbenchAutoStart, TheWorkbenchAppearsOnTheSixthIdleCallAndItsCloseButtonQuits)
{
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const ZasRun run = ZasPlay(m_folder, false);
    ASSERT_GE(run.shown.size(), static_cast<size_t>(kZasIdleItems));
    for (int i = 0; i < kZasIdleItems; ++i) {
        EXPECT_EQ(run.shown[i], i + 1 >= 6 ? 1 : 0) << "workbench windows at idle call " << i + 1;
    }
    EXPECT_TRUE(run.closed);
    EXPECT_EQ(run.questions, std::vector<std::string>{"Save changes to post-on-floor.zh3dm?"});
    EXPECT_EQ(run.hostQuestions, 0);
    EXPECT_EQ(run.leftAfter, 0);
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(ZorhostWorkbenchAutoStart, InTheReducedModeTheWorkbenchNeverAppears)
{
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const ZasRun run = ZasPlay(m_folder, true);
    ASSERT_GE(run.shown.size(), static_cast<size_t>(kZasIdleItems));
    for (size_t i = 0; i < run.shown.size(); ++i) EXPECT_EQ(run.shown[i], 0) << "idle call " << i + 1;
    EXPECT_TRUE(run.closed);
    EXPECT_TRUE(run.questions.empty());
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    qunsetenv("ZOR_LOAD_L18N");
    if (!zhtest::UseSoftwareGlOnX()) return 1;
    QApplication app(argc, argv);
    UseProcessOwnSettingsFolder();
    return RUN_ALL_TESTS();
}
