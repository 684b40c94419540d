// zorhost's window code and the plug-in in this process under a German host:
// the host language German (1031) and ZOR_LOAD_L18N set before the plug-in
// loads, so the plug-in chooses the German message files and installs its
// German catalogue, found in the translations folder below ZorPlugin.so.
// The macro (testing/macros/german-dialogs.zhm) opens ZorModeling's Qt
// dialog "CmdDlgControlPoints" on patches.zh3dm and cancels it. While it
// shows, its caption is the German title of the command and its pages carry
// their German names. Without a display it fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

#include <string>

#include "ZorhostWindowRun.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_macro.h"
#include "zorhost/Host.h"

namespace {

struct ZgdRun {
    int exitCode = -1;
    bool seen = false;
    std::string caption;
    std::string pages;  // the page names, " | " between them
    bool closed = false;
};

void ZgdSetHostLanguage(unsigned int id)
{
    CRhinoAppAppearanceSettings appearance = RhinoApp().AppSettings().AppearanceSettings();
    appearance.m_language_identifier = id;
    RhinoApp().AppSettings().SetAppearanceSettings(appearance);
}

ZgdRun ZgdRunTheMacro(const QString& folder)
{
    ZgdRun run;
    const zorhost::HostOptions options = zorhost_test::ZwrRunOptions(folder, "patches.zh3dm", ZH_GERMAN_MACRO);
    const auto host = zorhost_test::ZwrStartHost(options, run.exitCode);
    if (!host) return run;
    // Each item is heard before it runs: at "dialog Cancel" the dialog that
    // "!ZorModeling" opened shows.
    zh::SetMacroItemListener([&run](const zh::InputItem& item) {
        if (zh::WriteMacroItem(item) != "dialog Cancel") return;
        QWidget* dialog = zorhost_test::ZwrShownDialog("CmdDlgControlPoints");
        if (dialog == nullptr) return;
        run.seen = true;
        run.caption = dialog->windowTitle().toStdString();
        if (auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabWidget")))
            for (int i = 0; i < tabs->count(); ++i)
                run.pages += (i > 0 ? " | " : "") + tabs->tabText(i).toStdString();
    });
    run.exitCode = host->Exec();
    zh::SetMacroItemListener(nullptr);
    run.closed = zorhost_test::ZwrShownDialog("CmdDlgControlPoints") == nullptr;
    host->Shutdown();
    return run;
}

TEST(ZorhostGermanDialogsRun, TheControlPointsDialogShowsItsGermanCaptionAndPages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrPrepareWindowRun(folder, ""));
    ASSERT_NO_FATAL_FAILURE(zorhost_test::ZwrWriteModel(folder, "--patches", "patches.zh3dm"));
    ZgdSetHostLanguage(1031);
    qputenv("ZOR_LOAD_L18N", "1");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    const ZgdRun run = ZgdRunTheMacro(folder);
    QDir::setCurrent(before);
    qunsetenv("ZOR_LOAD_L18N");
    ZgdSetHostLanguage(1033);
    ASSERT_EQ(run.exitCode, 0) << "the script failed or zorhost did not start (see the output above)";
    ASSERT_TRUE(run.seen) << "no dialog \"CmdDlgControlPoints\" showed for ZorModeling";
    EXPECT_EQ(run.caption, "Kontrollpunkte");
    EXPECT_EQ(run.pages, "Kontrollpunkte | Anpassung | Optionen");
    EXPECT_TRUE(run.closed) << "the dialog stays after Cancel";
}

}  // namespace

int main(int argc, char** argv)
{
    return zorhost_test::ZwrRunGlTests(argc, argv);
}
